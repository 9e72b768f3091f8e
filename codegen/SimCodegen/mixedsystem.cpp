// Algebraic loops that solve for discrete and continuous variables at once:
// their recognition and split, the renaming of states to their derivatives,
// the relaxing of strict relations, and the code that tries the
// combinations of the discrete values around the continuous part.
#include "model/Exp.hpp"
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/systems.hpp"
#include "base/Builtin.hpp"
#include "model/Error.hpp"

namespace SimCodegen {

namespace {

// Handles a block whose unknowns are partly discrete and partly continuous. isMixedSystem
// recognises it, splitMixedEquations separates it, and generateMixedSystem wraps the code of
// generateOdeSystem2 in statements that store the discrete values, solve the continuous part and
// check the discrete equations. discVars and discEqns run in parallel, so entry j of one belongs
// to entry j of the other, and the check depends on that. transformXToXd and
// replaceEqnGreaterWithGreaterEq are separate rewrites that return a changed copy, or the input as
// it was when they do not apply.
bool isContinuousKind(const DAELow::VarKind& k) {
  return k.is<DAELow::VARIABLE>() || k.is<DAELow::STATE>() || k.is<DAELow::DUMMY_DER>() ||
         k.is<DAELow::DUMMY_STATE>();
}

std::string joined(const std::vector<std::string>& items, const std::string& sep) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? sep : "") + items[i];
  return out;
}

}  // namespace

// True for an empty list as well, so isMixedSystem answers false for a block without equations.
bool singleAlgorithmSection2(const std::vector<DAELow::Equation>& eqns) {
  for (const DAELow::Equation& e : eqns)
    if (!e.is<DAELow::ALGORITHM>()) return false;
  return true;
}

bool hasContinousVar(const std::vector<DAELow::Var>& vars) {
  for (const DAELow::Var& v : vars)
    if (isContinuousKind(v.varKind)) return true;
  return false;
}

// A block made up of algorithm sections alone does not count as mixed, whatever its variables are.
bool isMixedSystem(const std::vector<DAELow::Var>& vars, const std::vector<DAELow::Equation>& eqns) {
  return !singleAlgorithmSection2(eqns) && hasDiscreteVar(vars) && hasContinousVar(vars);
}

// Returns the first equation that has the variable alone on one side: for b, both b = x > 0 and x
// > 0 = b match, but not b = x > 0 with a negated left side does not. Equation kinds other than
// EQUATION are passed over.
DAELow::Equation findDiscreteEquation(const DAELow::Var& var, const std::vector<DAELow::Equation>& eqns) {
  const DAE::ComponentRef& cr = DAELow::varCref(var);
  auto isVar = [&](const DAE::Exp& e) {
    const auto* c = e.is<DAE::CREF>();
    return c && Exp::crefEqual(c->componentRef, cr);
  };
  for (const DAELow::Equation& eq : eqns)
    if (const auto* e = eq.is<DAELow::EQUATION>(); e && (isVar(e->exp) || isVar(e->scalar))) return eq;
  // Once for the end of the list and once for each equation passed over.
  const std::string text = "findDiscreteEquation failed, searching for " + Exp::printComponentRefStr(cr) + "\n";
  for (size_t k = 0; k <= eqns.size(); ++k) print(text);
  fail();
}

MixedSplit splitMixedEquations(const std::vector<DAELow::Equation>& eqns, const std::vector<DAELow::Var>& vars) {
  MixedSplit s;
  for (const DAELow::Var& v : vars)
    if (DAELow::isVarDiscrete(v)) s.discVars.push_back(v);
  for (const DAELow::Var& v : vars) {
    bool discrete = false;
    for (const DAELow::Var& d : s.discVars) discrete = discrete || DAELow::varEqual(v, d);
    if (!discrete) s.contVars.push_back(v);
  }
  // Appending in the order of discVars is what makes the two lists parallel. A discrete variable
  // without an equation of its own form makes the whole split fail.
  for (const DAELow::Var& d : s.discVars) s.discEqns.push_back(findDiscreteEquation(d, eqns));
  for (const DAELow::Equation& e : eqns) {
    bool discrete = false;
    // An equation is left out of the continuous part by equality, not by position, so a duplicate
    // of a discrete equation goes too.
    for (const DAELow::Equation& d : s.discEqns) discrete = discrete || DAELow::equationEqual(e, d);
    if (!discrete) s.contEqns.push_back(e);
  }
  return s;
}

// For a state x the copy is named with the derivative prefix followed by the printed text of x,
// and stays of kind STATE. The text becomes one identifier, so subscripts end up inside the name.
// Other kinds, and a name that cannot be printed, come back unchanged.
DAELow::Var transformXToXd(const DAELow::Var& var) {
  if (!var.varKind.is<DAELow::STATE>()) return var;
  std::string name;
  try {
    name = Exp::printComponentRefStr(var.varName);
  } catch (const Failure&) {
    return var;
  }
  DAELow::Var out = var;
  out.varName = DAE::CREF_IDENT{DAELow::derivativeNamePrefix + name, DAE::ET_REAL{}, {}};
  out.varKind = DAELow::STATE{};
  // Read from var, not from out, whose name has already been replaced.
  out.origVarName = var.varName;
  return out;
}

// x < y becomes x <= y and x > y becomes x >= y, with the operator's type kept. Everything else,
// and the flag, passes through untouched.
std::pair<DAE::Exp, bool> replaceExpGTWithGE(const std::pair<DAE::Exp, bool>& in) {
  if (const auto* r = in.first.is<DAE::RELATION>()) {
    if (const auto* o = r->op.is<DAE::LESS>()) return {DAE::RELATION{r->left, DAE::LESSEQ{o->type}, r->right}, in.second};
    if (const auto* o = r->op.is<DAE::GREATER>())
      return {DAE::RELATION{r->left, DAE::GREATEREQ{o->type}, r->right}, in.second};
  }
  return in;
}

// The traversal reaches relations nested inside both sides, not just one at the top. If a rewrite
// fails, the whole equation is returned as it was, never half changed.
DAELow::Equation replaceEqnGreaterWithGreaterEq(const DAELow::Equation& eqn) {
  auto rewrite = [](const DAE::Exp& e) { return Exp::traverseExp(e, replaceExpGTWithGE, true).first; };
  try {
    if (const auto* e = eqn.is<DAELow::EQUATION>()) return DAELow::EQUATION{rewrite(e->exp), rewrite(e->scalar), e->source};
    if (const auto* s = eqn.is<DAELow::SOLVED_EQUATION>())
      return DAELow::SOLVED_EQUATION{s->componentRef, rewrite(s->exp), s->source};
    if (const auto* r = eqn.is<DAELow::RESIDUAL_EQUATION>()) return DAELow::RESIDUAL_EQUATION{rewrite(r->exp), r->source};
  } catch (const Failure&) {
  }
  return eqn;
}

// Both results follow the order of discVars. Values are written as C doubles because they fill the
// double array of generateMixedDiscretePossibleValues; types other than Boolean fail.
std::pair<std::vector<std::vector<std::string>>, std::vector<long>> generateMixedDiscretePossibleValues2(
    const std::vector<DAELow::Var>& discVars) {
  std::vector<std::vector<std::string>> values;
  std::vector<long> counts;
  for (const DAELow::Var& v : discVars) {
    const DAELow::Type& t = DAELow::varType(v);
    if (t.is<DAELow::BOOLEAN>()) {
      values.push_back({"1.0", "0.0"});
      counts.push_back(2);
    } else if (t.is<DAELow::INTEGER>()) {
      Error::addMessage(Error::INTERNAL_ERROR,
                        {"Mixed system of equations with dicrete variables of type Integer not supported. Try to "
                         "rewrite using Boolean variables."});
      fail();
    } else {
      fail();
    }
  }
  return {values, counts};
}

std::vector<std::vector<std::string>> generateMixedDiscreteCombinationValues(
    const std::vector<std::vector<std::string>>& values) {
  if (values.empty()) fail();
  // Here the result is one list with both values, {1.0, 0.0}, rather than two lists of one. The
  // caller flattens it, so the text is the same.
  if (values.size() == 1) return values;
  // Built from the last variable forwards: each value of a variable goes in
  // front of every combination of the later ones.
  std::vector<std::vector<std::string>> combos;
  for (const std::string& x : values.back()) combos.push_back({x});
  // The first variable changes slowest. Two Booleans give 1.0 1.0, then 1.0 0.0, 0.0 1.0 and 0.0
  // 0.0. The decrement in the test starts i at the last but one variable and ends after 0.
  for (size_t i = values.size() - 1; i-- > 0;) {
    std::vector<std::vector<std::string>> next;
    for (const std::string& x : values[i])
      for (const std::vector<std::string>& c : combos) {
        std::vector<std::string> n{x};
        n.insert(n.end(), c.begin(), c.end());
        next.push_back(std::move(n));
      }
    combos = std::move(next);
  }
  return combos;
}

std::pair<Codegen::CFunction, long> generateMixedDiscretePossibleValues(const std::vector<DAELow::Var>& discVars) {
  try {
    auto [values, counts] = generateMixedDiscretePossibleValues2(discVars);
    std::vector<std::string> flat;
    for (const auto& c : generateMixedDiscreteCombinationValues(values)) flat.insert(flat.end(), c.begin(), c.end());
    std::vector<std::string> countTexts;
    for (long c : counts) countTexts.push_back(intString(c));
    // The number of array elements, not of combinations: two Booleans have 4 combinations of 2
    // values, so 8, and three have 8 of 3, so 24.
    const long v = static_cast<long>(flat.size());
    return {Codegen::cAddStatements(Codegen::cEmptyFunction,
                                    {"double values[" + intString(v) + "]={" + joined(flat, ", ") + "};",
                                     "int value_dims[" + intString(static_cast<long>(discVars.size())) + "]={" +
                                         joined(countTexts, ", ") + "};"}),
            v};
  } catch (const Failure&) {
  }
  print("generate_mixed_discrete_possible_values failed\n");
  fail();
}

// The opening statement has to come before the arrays and needs its counterpart from
// generateMixedFooter with the same count. The element count is passed on for
// check_discrete_values.
std::pair<Codegen::CFunction, long> generateMixedHeader(const std::vector<DAELow::Var>& discVars) {
  const Codegen::CFunction head = Codegen::cAddStatements(
      Codegen::cEmptyFunction, {"mixed_equation_system(" + intString(static_cast<long>(discVars.size())) + ");"});
  auto [values, v] = generateMixedDiscretePossibleValues(discVars);
  return {Codegen::cMergeFns({head, values}), v};
}

Codegen::CFunction generateMixedFooter(const std::vector<DAELow::Var>& discVars) {
  return Codegen::cAddStatements(
      Codegen::cEmptyFunction, {"mixed_equation_system_end(" + intString(static_cast<long>(discVars.size())) + ");"});
}

Codegen::StmtResult generateMixedSystemDiscretePartCheck(const std::vector<DAELow::Equation>& discEqns,
                                                         const std::vector<DAELow::Var>& discVars, long cgId,
                                                         long numValues) {
  // The elements come in list order, but the counter runs from the last
  // element to the first.
  std::vector<Codegen::CFunction> parts(discEqns.size(), Codegen::cEmptyFunction);
  for (size_t j = discEqns.size(); j-- > 0;) {
    try {
      const auto* e = discEqns[j].is<DAELow::EQUATION>();
      // Equation j is solved for variable j, so a shorter variable list or another kind of
      // equation cannot be handled.
      if (!e || j >= discVars.size()) fail();
      const DAE::ComponentRef& cr = DAELow::varCref(discVars[j]);
      const DAE::Exp solved = Exp::solve(e->exp, e->scalar, DAE::CREF{cr, DAE::ET_REAL{}});
      auto [code, text, cg] = Codegen::generateExpression(solved, cgId, Codegen::simContext);
      const std::string name = Exp::printComponentRefStr(cr);
      // The recomputed value goes to the variable and to discrete_loc2, while
      // generateMixedSystemStoreDiscrete writes discrete_loc, so the stored and the recomputed
      // values stay side by side.
      parts[j] = Codegen::cAddStatements(
          code, {name + " = " + text + ";", "discrete_loc2[" + intString(static_cast<long>(j)) + "] = " + name + ";"});
      cgId = cg;
    } catch (const Failure&) {
      for (size_t k = 0; k <= j; ++k) print("generate_mixed_system_discrete_part_check2 failed\n");
      throw;
    }
  }
  std::vector<std::string> ptrs;
  for (const DAELow::Var& v : discVars) ptrs.push_back("&" + Exp::printComponentRefStr(DAELow::varCref(v)));
  const std::string m = intString(static_cast<long>(discEqns.size()));
  // The braces limit loc_ptrs to this check. Its size comes from the equations and its contents
  // from the variables, which again requires lists of equal length.
  return {Codegen::cAddStatements(Codegen::cMergeFns(parts),
                                  {"{", "double *loc_ptrs[" + m + "]={" + joined(ptrs, ", ") + "};",
                                   "check_discrete_values(" + m + "," + intString(numValues) + ");", "}"}),
          cgId};
}

// No expression is generated, so cgId is returned as it came. The statements run from the last
// variable to the first, with variable j in slot first + j.
Codegen::StmtResult generateMixedSystemStoreDiscrete(const std::vector<DAELow::Var>& discVars, long first,
                                                     long cgId) {
  std::vector<std::string> stmts;
  for (size_t j = discVars.size(); j-- > 0;) {
    try {
      stmts.push_back("discrete_loc[" + intString(first + static_cast<long>(j)) +
                      "] = " + Exp::printComponentRefStr(DAELow::varCref(discVars[j])) + ";");
    } catch (const Failure&) {
      for (size_t k = 0; k <= j; ++k) print("generate_mixed_system_store_discrete failed\n");
      throw;
    }
  }
  return {Codegen::cAddStatements(Codegen::cEmptyFunction, stmts), cgId};
}

BlockCode generateMixedSystem(const MixedSplit& split, const DAELow::DAELow& sub,
                              const std::optional<std::vector<DAELow::JacobianEntry>>& jac,
                              DAELow::JacobianType jacType, long cgId) {
  auto [header, numValues] = generateMixedHeader(split.discVars);
  // The first true selects the solver call for mixed systems in the linear form; the second asks
  // for discrete code from an algorithm section.
  BlockCode ode = generateOdeSystem2(true, true, sub, jac, jacType, cgId);
  // The continuous part's declarations go into a block of its own, so that
  // each trial of the discrete values declares them afresh.
  const auto& d = ode.code.as<Codegen::C_DEFINITION>();
  std::vector<std::string> stmts{"{"};
  stmts.insert(stmts.end(), d.variableDecls.begin(), d.variableDecls.end());
  stmts.insert(stmts.end(), d.statementLines.begin(), d.statementLines.end());
  stmts.push_back("}");
  // The declaration list is left empty because the declarations now stand among the statements,
  // inside the braces; kept in both places they would be declared twice.
  const Codegen::CFunction cont =
      Codegen::C_DEFINITION{d.returnType, d.name, d.returnStructLines, d.argumentDecls, {}, d.initLines, stmts,
                            d.cleanupLines};
  const Codegen::CFunction footer = generateMixedFooter(split.discVars);
  auto [check, cg2] = generateMixedSystemDiscretePartCheck(split.discEqns, split.discVars, ode.cgId, numValues);
  auto [store, cg3] = generateMixedSystemStoreDiscrete(split.discVars, 0, cg2);
  // The order is the control flow of the generated code: open the system, store the discrete
  // values, solve the continuous part with them, recompute and check them, close. The numbering
  // differs from it in nothing, as cgId went through the continuous part, then the check, then the
  // store, which uses none.
  return {Codegen::cMergeFns({header, store, cont, check, footer}), cg3, ode.extra};
}

}  // namespace SimCodegen
