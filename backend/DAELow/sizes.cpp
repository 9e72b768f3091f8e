// The counts of variables that generated code needs: states, algebraic
// variables, parameters, zero crossings, external objects, and the String
// algebraic variables and parameters.
#include "backend/DAELow.hpp"
#include "runtime/Builtin.hpp"

namespace DAELow {

std::tuple<long, long, long, long, long, long, long> calculateSizes(const DAELow& dlow) {
  const std::vector<Var> vars = varList(dlow.orderedVars);
  const std::vector<Var> known = varList(dlow.knownVars);
  const long extObjs = static_cast<long>(varList(dlow.externalObjects).size());
  const auto [params, stringParams] = calculateParamSizes(known);
  const long zeroCrossings = static_cast<long>(dlow.eventInfo.zeroCrossingLst.size());
  auto [s, a, t] = calculateVarSizes(vars, 0, 0, 0);
  std::tie(s, a, t) = calculateVarSizes(known, s, a, t);
  return {s, a, params, zeroCrossings, extObjs, t, stringParams};
}

// Known variables are counted too: an algebraic kind counts as algebraic, a
// state as a state.
std::tuple<long, long, long> calculateVarSizes(const std::vector<Var>& vs, long states, long algebraic,
                                               long stringAlgebraic) {
  for (const Var& v : vs) {
    const VarKind& k = v.varKind;
    if (k.is<STATE>())
      ++states;
    else if (k.is<VARIABLE>() || k.is<DISCRETE>() || k.is<DUMMY_DER>() || k.is<DUMMY_STATE>())
      ++(v.varType.is<STRING>() ? stringAlgebraic : algebraic);
  }
  return {states, algebraic, stringAlgebraic};
}

std::pair<long, long> calculateParamSizes(const std::vector<Var>& vs) {
  long p = 0, q = 0;
  for (const Var& v : vs) {
    if (isStringParam(v))
      ++q;
    else if (isParam(v))
      ++p;
  }
  return {p, q};
}

}  // namespace DAELow
