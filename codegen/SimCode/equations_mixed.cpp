// Mixed blocks: blocks that couple continuous and discrete unknowns. Their
// recognition, their split into a continuous part and the discrete
// equations, and the table of the values the discrete variables can take.
#include "codegen/SimCode.hpp"

#include "base/Builtin.hpp"
#include "model/Error.hpp"
#include "model/Exp.hpp"

namespace SimCode {

namespace {

bool isContinuousKind(const DAELow::VarKind& k) {
  return k.is<DAELow::VARIABLE>() || k.is<DAELow::STATE>() || k.is<DAELow::DUMMY_DER>() ||
         k.is<DAELow::DUMMY_STATE>();
}

const std::string integerMixedText =
    "Mixed system of equations with dicrete variables of type Integer not supported. Try to rewrite using "
    "Boolean variables.";

// The values of each discrete variable and their numbers. Only the types
// count: a Boolean has "1.0" and "0.0", an Integer is reported, anything
// else fails quietly.
std::pair<std::vector<Strings>, std::vector<long>> possibleValues(const std::vector<DAELow::Var>& discVars) {
  std::vector<Strings> values;
  std::vector<long> dims;
  for (const DAELow::Var& v : discVars) {
    const DAELow::Type& t = DAELow::varType(v);
    if (t.is<DAELow::BOOLEAN>()) {
      values.push_back({"1.0", "0.0"});
      dims.push_back(2);
      continue;
    }
    if (t.is<DAELow::INTEGER>()) Error::addMessage(Error::INTERNAL_ERROR, {integerMixedText});
    fail();
  }
  return {std::move(values), std::move(dims)};
}

// Every combination of one value per variable, the first variable changing
// slowest; one value list stands for itself. Built from the last variable
// forwards, each value put in front of every combination of the later ones.
std::vector<Strings> combinationValues(const std::vector<Strings>& values) {
  if (values.empty()) fail();
  if (values.size() == 1) return values;
  std::vector<Strings> combos;
  for (const std::string& x : values.back()) combos.push_back({x});
  for (size_t i = values.size() - 1; i-- > 0;) {
    std::vector<Strings> next;
    next.reserve(values[i].size() * combos.size());
    for (const std::string& x : values[i])
      for (const Strings& c : combos) {
        Strings n;
        n.reserve(c.size() + 1);
        n.push_back(x);
        n.insert(n.end(), c.begin(), c.end());
        next.push_back(std::move(n));
      }
    combos = std::move(next);
  }
  return combos;
}

}  // namespace

bool hasDiscreteVar(const std::vector<DAELow::Var>& vars) {
  for (const DAELow::Var& v : vars)
    if (v.varKind.is<DAELow::DISCRETE>() || v.varType.is<DAELow::INTEGER>() || v.varType.is<DAELow::BOOLEAN>())
      return true;
  return false;
}

bool hasContinousVar(const std::vector<DAELow::Var>& vars) {
  for (const DAELow::Var& v : vars)
    if (isContinuousKind(v.varKind)) return true;
  return false;
}

bool isMixedSystem(const std::vector<DAELow::Var>& vars, const std::vector<DAELow::Equation>& eqns) {
  if (succeeds([&] { singleAlgorithmSection2(eqns); })) return false;
  return hasDiscreteVar(vars) && hasContinousVar(vars);
}

bool skipPreOperator(const DAE::Exp& e) {
  if (const auto* c = e.is<DAE::CALL>())
    if (const auto* id = c->path.is<Absyn::IDENT>(); id && id->name == "pre") return false;
  return true;
}

DAELow::Equation findDiscreteEquation(const DAELow::Var& v, const std::vector<DAELow::Equation>& eqns) {
  const DAE::ComponentRef& cr = DAELow::varCref(v);
  auto isVar = [&cr](const DAE::Exp& e) {
    const auto* c = e.is<DAE::CREF>();
    return c && Exp::crefEqual(c->componentRef, cr);
  };
  for (const DAELow::Equation& eq : eqns)
    if (const auto* e = eq.is<DAELow::EQUATION>(); e && (isVar(e->exp) || isVar(e->scalar))) return eq;
  // The search reports at its end and again at each equation it passed.
  const std::string line = "findDiscreteEquation failed, searching for " + Exp::printComponentRefStr(cr) + "\n";
  for (size_t k = 0; k <= eqns.size(); ++k) ::print(line);
  fail();
}

MixedSplit splitMixedEquations(const std::vector<DAELow::Equation>& eqns, const std::vector<DAELow::Var>& vars) {
  std::vector<DAELow::Var> discVars;
  std::vector<DAELow::Var> contVars;
  for (const DAELow::Var& v : vars)
    if (DAELow::isVarDiscrete(v)) discVars.push_back(v);
  for (const DAELow::Var& v : vars) {
    bool discrete = false;
    for (const DAELow::Var& d : discVars)
      if (DAELow::varEqual(v, d)) {
        discrete = true;
        break;
      }
    if (!discrete) contVars.push_back(v);
  }
  std::vector<DAELow::Equation> discEqns;
  discEqns.reserve(discVars.size());
  for (const DAELow::Var& d : discVars) discEqns.push_back(findDiscreteEquation(d, eqns));
  std::vector<DAELow::Equation> contEqns;
  for (const DAELow::Equation& e : eqns) {
    bool discrete = false;
    for (const DAELow::Equation& d : discEqns)
      if (DAELow::equationEqual(e, d)) {
        discrete = true;
        break;
      }
    if (!discrete) contEqns.push_back(e);
  }
  return {std::move(contEqns), std::move(contVars), std::move(discEqns), std::move(discVars)};
}

std::vector<SimEqSystem> extractDiscEqs(const std::vector<DAELow::Equation>& eqns,
                                        const std::vector<DAELow::Var>& vars) {
  std::vector<SimEqSystem> out;
  out.reserve(eqns.size());
  for (size_t i = 0; i < eqns.size(); ++i) {
    const auto* e = eqns[i].is<DAELow::EQUATION>();
    if (!e || i >= vars.size()) fail();
    const DAE::ComponentRef& cr = DAELow::varCref(vars[i]);
    out.push_back(SIMEQ_ASSIGN{cr, Exp::solve(e->exp, e->scalar, DAE::CREF{cr, DAE::ET_REAL{}})});
  }
  return out;
}

// ---------------------------------------------------------------------------
// Discrete value tables.

std::pair<Strings, std::vector<long>> extractValuesAndDims(const std::vector<DAELow::Equation>&,
                                                           const std::vector<DAELow::Var>&,
                                                           const std::vector<DAELow::Equation>&,
                                                           const std::vector<DAELow::Var>& discVars) {
  // The table depends on the types of the discrete variables alone; the
  // relations of the block do not enter it.
  auto [values, dims] = possibleValues(discVars);
  Strings flat;
  for (const Strings& c : combinationValues(values)) flat.insert(flat.end(), c.begin(), c.end());
  return {std::move(flat), std::move(dims)};
}

std::vector<DAE::Exp> mixedCollectRelations(const std::vector<DAELow::Equation>& contEqs,
                                            const std::vector<DAELow::Equation>& discEqs) {
  std::vector<DAE::Exp> out = mixedCollectRelations2(contEqs);
  std::vector<DAE::Exp> disc = mixedCollectRelations2(discEqs);
  out.insert(out.end(), disc.begin(), disc.end());
  return out;
}

std::vector<DAE::Exp> mixedCollectRelations2(const std::vector<DAELow::Equation>& eqns) {
  // The walk stops at the first equation of another form (or whose
  // relations cannot be collected): what follows it is not examined.
  std::vector<DAE::Exp> out;
  for (const DAELow::Equation& eq : eqns) {
    std::optional<std::vector<DAE::Exp>> found = tryCall([&eq]() -> std::vector<DAE::Exp> {
      if (const auto* e = eq.is<DAELow::EQUATION>()) {
        std::vector<DAE::Exp> r = Exp::getRelations(e->exp);
        std::vector<DAE::Exp> r2 = Exp::getRelations(e->scalar);
        r.insert(r.end(), r2.begin(), r2.end());
        return r;
      }
      if (const auto* s = eq.is<DAELow::SOLVED_EQUATION>()) return Exp::getRelations(s->exp);
      fail();
    });
    if (!found) break;
    out.insert(out.end(), found->begin(), found->end());
  }
  return out;
}

}  // namespace SimCode
