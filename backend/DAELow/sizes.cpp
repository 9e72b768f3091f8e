// The counts of variables that generated code needs: states, algebraic
// variables, parameters, zero crossings, external objects, and the String
// algebraic variables and parameters.
#include "backend/DAELow.hpp"
#include "backend/DAELow/varwalk.hpp"
#include "base/Builtin.hpp"

namespace DAELow {

namespace {

void countVar(const Var& v, long& states, long& algebraic, long& stringAlgebraic) {
  const VarKind& k = v.varKind;
  if (k.is<STATE>())
    ++states;
  else if (k.is<VARIABLE>() || k.is<DISCRETE>() || k.is<DUMMY_DER>() || k.is<DUMMY_STATE>())
    ++(v.varType.is<STRING>() ? stringAlgebraic : algebraic);
}

void countParam(const Var& v, long& p, long& q) {
  if (isStringParam(v))
    ++q;
  else if (isParam(v))
    ++p;
}

}  // namespace

std::tuple<long, long, long, long, long, long, long> calculateSizes(const DAELow& dlow) {
  long extObjs = 0;
  eachVar(dlow.externalObjects, [&](const Var&) { ++extObjs; });
  long params = 0, stringParams = 0;
  eachVar(dlow.knownVars, [&](const Var& v) { countParam(v, params, stringParams); });
  const long zeroCrossings = static_cast<long>(dlow.eventInfo.zeroCrossingLst.size());
  long s = 0, a = 0, t = 0;
  eachVar(dlow.orderedVars, [&](const Var& v) { countVar(v, s, a, t); });
  eachVar(dlow.knownVars, [&](const Var& v) { countVar(v, s, a, t); });
  return {s, a, params, zeroCrossings, extObjs, t, stringParams};
}

// Known variables are counted too: an algebraic kind counts as algebraic, a
// state as a state.
std::tuple<long, long, long> calculateVarSizes(const std::vector<Var>& vs, long states, long algebraic,
                                               long stringAlgebraic) {
  for (const Var& v : vs) countVar(v, states, algebraic, stringAlgebraic);
  return {states, algebraic, stringAlgebraic};
}

std::pair<long, long> calculateParamSizes(const std::vector<Var>& vs) {
  long p = 0, q = 0;
  for (const Var& v : vs) countParam(v, p, q);
  return {p, q};
}

}  // namespace DAELow
