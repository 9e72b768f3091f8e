// Residual forms, the symbolic Jacobian of a set of equations, its class,
// and the right-hand sides of linear systems.
#include <unordered_set>

#include "backend/DAELow.hpp"
#include "model/Derive.hpp"
#include "model/Exp.hpp"
#include "model/VarTransform.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"

namespace DAELow {

// Turns a = b into the single expression a - b, so x = 2*y becomes x - 2*y. The left side stays
// positive, and the Jacobian entries and right-hand sides worked out from the residual inherit
// that sign.
Equation equationToResidualForm(const Equation& eq) {
  try {
    if (const auto* e = eq.is<EQUATION>()) {
      const DAE::ExpType t = Exp::typeof(e->scalar);
      return RESIDUAL_EQUATION{Exp::simplify(DAE::BINARY{e->exp, DAE::SUB{t}, e->scalar}), e->source};
    }
    if (const auto* s = eq.is<SOLVED_EQUATION>()) {
      const DAE::ExpType t = Exp::typeof(s->exp);
      return RESIDUAL_EQUATION{Exp::simplify(DAE::BINARY{DAE::CREF{s->componentRef, t}, DAE::SUB{t}, s->exp}),
                               s->source};
    }
    // These kinds pass through unchanged. calculateJacobianRow builds the residual of an array
    // equation itself and gives no row for an algorithm.
    if (eq.is<RESIDUAL_EQUATION>() || eq.is<ARRAY_EQUATION>() || eq.is<ALGORITHM>() || eq.is<WHEN_EQUATION>())
      return eq;
  } catch (const Failure&) {
  }
  // Reached both by an equation kind not handled above and by a failure while typing or
  // simplifying the difference.
  Debug::fprintln("failtrace", "- DAELow.equationToResidualForm failed");
  fail();
}

// Works on a copy in which only the ordered equations are rewritten; their order is kept, so
// equation numbers still match.
DAELow toResidualForm(const DAELow& dlow) {
  std::vector<Equation> eqs;
  for (const Equation& q : equationList(dlow.orderedEqs)) eqs.push_back(equationToResidualForm(q));
  DAELow out = dlow;
  out.orderedEqs = listEquation(eqs);
  return out;
}

// Expects an equation already in residual form, as equationToResidualForm makes it.
DAE::Exp residualExp(const Equation& eq) { return eq.as<RESIDUAL_EQUATION>().exp; }

// Differentiates the row's residual by each listed variable, in the order of the numbers. For x*y
// - 3 in row i, with x number 1 and y number 2, the entries are (i, 1, y) and (i, 2, x). A
// derivative that simplifies to zero still gets its entry.
std::optional<std::vector<JacobianEntry>> calculateJacobianRow2(const DAE::Exp& exp, const Variables& vars, long i,
                                                                const std::vector<long>& numbers, bool flag) {
  std::vector<JacobianEntry> out;
  out.reserve(numbers.size());
  for (long v : numbers) {
    const DAE::ComponentRef cref = varCref(getVarAt(vars, v));
    DAE::Exp d = Exp::simplify(Derive::differentiateExp(exp, cref, flag));
    // The derivative is wrapped as a residual equation, the form that jacobianConstant and
    // jacobianNonlinear look for first.
    out.push_back(JacobianEntry{i, v, RESIDUAL_EQUATION{d, DAE::emptyElementSource}});
  }
  return out;
}

std::optional<std::vector<JacobianEntry>> calculateJacobianRow(const Equation& eq, const Variables& vars,
                                                               const Array<MultiDimEquation>& ae,
                                                               const IncidenceMatrix& m, const IncidenceMatrixT& /*mt*/,
                                                               long i, bool flag) {
  auto row = [&](const DAE::Exp& exp) {
    // The distinct variables of the row in the order of their first listing.
    std::vector<long> ordered;
    // A variable listed twice would otherwise give two entries for the same row and column: a
    // listing of 3, 1, 3 becomes 3, 1.
    std::unordered_set<long> seen;
    for (long v : varsInEqn(m, i))
      if (seen.insert(v).second) ordered.push_back(v);
    std::optional<std::vector<JacobianEntry>> r = calculateJacobianRow2(exp, vars, i, ordered, flag);
    if (!r) fail();
    return r;
  };
  if (const auto* r = eq.is<RESIDUAL_EQUATION>()) return row(r->exp);
  if (const auto* a = eq.is<ARRAY_EQUATION>()) {
    // The index is shifted by one for get, as in rhsConstant2; the two lookups must stay in step.
    const MultiDimEquation& md = ae.get(a->index + 1);
    return row(DAE::BINARY{md.left, DAE::SUB{DAE::ET_REAL{}}, md.right});
  }
  // One algorithm among the equations is enough for calculateJacobian to return nothing for the
  // whole set.
  if (eq.is<ALGORITHM>()) return std::nullopt;
  fail();
}

// All or nothing: a row that cannot be worked out, or a failure on the way, gives nullopt, which
// analyzeJacobian reports as NO_JACOBIAN. An empty set of equations gives an empty list instead,
// which is still a Jacobian.
std::optional<std::vector<JacobianEntry>> calculateJacobian(const Variables& vars, const EquationArray& eqns,
                                                            const Array<MultiDimEquation>& ae, const IncidenceMatrix& m,
                                                            const IncidenceMatrixT& mt, bool differentiateIfExp) {
  try {
    std::vector<Equation> residuals;
    for (const Equation& q : equationList(eqns)) residuals.push_back(equationToResidualForm(q));
    // Rows are worked out last equation first; the result lists them by
    // ascending equation, each row in the reverse of its variables' order.
    std::vector<std::vector<JacobianEntry>> rows(residuals.size());
    // The test comes before the decrement, so the unsigned counter stops cleanly at zero. With
    // three equations k runs 2, 1, 0 and the rows are numbered 3, 2, 1, since equation numbers
    // start at one.
    for (size_t k = residuals.size(); k-- > 0;) {
      std::optional<std::vector<JacobianEntry>> r =
          calculateJacobianRow(residuals[k], vars, ae, m, mt, static_cast<long>(k + 1), differentiateIfExp);
      if (!r) fail();
      rows[k] = std::move(*r);
    }
    std::vector<JacobianEntry> out;
    for (std::vector<JacobianEntry>& r : rows) out.insert(out.end(), r.rbegin(), r.rend());
    return out;
  } catch (const Failure&) {
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------

bool containAnyVar(const std::vector<DAE::ComponentRef>& crefs, const Variables& vars) {
  for (const DAE::ComponentRef& c : crefs)
    if (getVarOpt(c, vars)) return true;
  return false;
}

// An entry that still reads an unknown of the system makes the system nonlinear: x*x has the
// derivative 2*x, which reads x, while p*x with a parameter p leaves only p.
bool jacobianNonlinearExp(const DAELow& dlow, const DAE::Exp& e) {
  return containAnyVar(Exp::getCrefFromExp(e), dlow.orderedVars);
}

// Holds for an empty list too. A failure counts as not constant, so analyzeJacobian goes on to the
// other classes.
bool jacobianConstant(const std::vector<JacobianEntry>& entries) {
  try {
    for (const JacobianEntry& j : entries) {
      if (const auto* r = j.eq.is<RESIDUAL_EQUATION>()) {
        if (!Exp::isConst(r->exp)) return false;
      } else if (const auto* e = j.eq.is<EQUATION>()) {
        if (!Exp::isConst(e->exp) || !Exp::isConst(e->scalar)) return false;
      } else if (const auto* s = j.eq.is<SOLVED_EQUATION>()) {
        if (!Exp::isConst(s->exp)) return false;
      } else {
        return false;
      }
    }
    return true;
  } catch (const Failure&) {
  }
  return false;
}

// Errs towards nonlinear: a failure, or an entry that is neither a residual nor a plain equation,
// gives true.
bool jacobianNonlinear(const DAELow& dlow, const std::vector<JacobianEntry>& entries) {
  try {
    for (const JacobianEntry& j : entries) {
      if (const auto* r = j.eq.is<RESIDUAL_EQUATION>()) {
        if (jacobianNonlinearExp(dlow, r->exp)) return true;
      } else if (const auto* e = j.eq.is<EQUATION>()) {
        if (jacobianNonlinearExp(dlow, e->exp) || jacobianNonlinearExp(dlow, e->scalar)) return true;
      } else {
        return true;
      }
    }
    return false;
  } catch (const Failure&) {
  }
  return true;
}

// Maps every variable to 0.0, so that replacing in a linear expression leaves just its part
// without unknowns.
VarTransform::VariableReplacements makeZeroReplacements(const Variables& vars) {
  VarTransform::VariableReplacements r = VarTransform::emptyReplacements();
  for (const Var& v : varList(vars)) r = VarTransform::addReplacement(r, varCref(v), DAE::RCONST{0.0});
  return r;
}

// Follows nested if-expressions down their branches and zeroes the variables there, leaving the
// conditions as they are, because a zeroed condition could select another branch. If a branch
// fails, the replacement is applied to the whole expression instead.
DAE::Exp ifBranchesFreeFromVar2(const DAE::Exp& e, const VarTransform::VariableReplacements& zeros) {
  if (const auto* i = e.is<DAE::IFEXP>()) {
    try {
      DAE::Exp t = ifBranchesFreeFromVar2(i->thenBranch, zeros);
      return DAE::IFEXP{i->condition, t, ifBranchesFreeFromVar2(i->elseBranch, zeros)};
    } catch (const Failure&) {
    }
  }
  return VarTransform::replaceExp(e, zeros, std::nullopt);
}

// Collects what if-expressions inside the terms contribute once the unknowns are zero. A bare
// reference or a constant matches no case and adds nothing: x gives nothing, while if c then x + 3
// else 5 gives if c then 0.0 + 3 else 5.
std::vector<DAE::Exp> ifBranchesFreeFromVar(const std::vector<DAE::Exp>& terms, const Variables& vars) {
  std::vector<DAE::Exp> out;
  std::optional<VarTransform::VariableReplacements> zeros;
  for (const DAE::Exp& t : terms) {
    try {
      if (const auto* b = t.is<DAE::BINARY>()) {
        std::vector<DAE::Exp> l = ifBranchesFreeFromVar({b->left}, vars);
        std::vector<DAE::Exp> r = ifBranchesFreeFromVar({b->right}, vars);
        if (l.size() == 1 && r.size() == 1) out.push_back(DAE::BINARY{l[0], b->op, r[0]});
      } else if (const auto* u = t.is<DAE::UNARY>()) {
        std::vector<DAE::Exp> o = ifBranchesFreeFromVar({u->operand}, vars);
        if (o.size() == 1) out.push_back(DAE::UNARY{u->op, o[0]});
      } else if (const auto* i = t.is<DAE::IFEXP>()) {
        // Built at the first if-expression met and reused for the later terms of this call.
        if (!zeros) zeros = makeZeroReplacements(vars);
        DAE::Exp th = ifBranchesFreeFromVar2(i->thenBranch, *zeros);
        out.push_back(DAE::IFEXP{i->condition, th, ifBranchesFreeFromVar2(i->elseBranch, *zeros)});
      } else if (const auto* c = t.is<DAE::CALL>()) {
        std::vector<DAE::Exp> args = ifBranchesFreeFromVar(c->arguments, vars);
        if (!args.empty()) {
          DAE::CALL call = *c;
          call.arguments = std::move(args);
          out.push_back(call);
        }
      }
    } catch (const Failure&) {
    }
  }
  return out;
}

// Gives the part of a residual that does not depend on the unknowns, with the sign it has in the
// residual: x + 2*y - 5 gives -5, not 5.
DAE::Exp getEqnsysRhsExp(const DAE::Exp& e, const Variables& vars) {
  try {
    // The terms free of the variables, and of the others the if-branches
    // with the variables set to zero: a free if-expression is among the
    // free terms already and must not count twice.
    std::vector<DAE::Exp> parts, withVars;
    for (const DAE::Exp& t : Exp::allTerms(e)) (freeFromAnyVar(t, vars) ? parts : withVars).push_back(t);
    std::vector<DAE::Exp> ifTerms = ifBranchesFreeFromVar(withVars, vars);
    parts.insert(parts.end(), ifTerms.begin(), ifTerms.end());
    // Simplifying folds the zeros that ifBranchesFreeFromVar put in place of the variables.
    return Exp::simplify(Exp::makeSum(parts));
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "-get_eqnsys_rhs_exp failed\n");
  fail();
}

// Builds the difference itself, so equations need not be in residual form first. Solved equations,
// algorithms and when-equations give false, as does a failure; an empty list gives true.
bool rhsConstant2(const std::vector<Equation>& eqs, const DAELow& dlow) {
  try {
    for (const Equation& q : eqs) {
      // Only a starting value: each kind that reaches the test below overwrites it.
      DAE::Exp residual = DAE::RCONST{0.0};
      if (const auto* r = q.is<RESIDUAL_EQUATION>()) {
        residual = r->exp;
      } else if (const auto* e = q.is<EQUATION>()) {
        residual = DAE::BINARY{e->exp, DAE::SUB{Exp::typeof(e->exp)}, e->scalar};
      } else if (const auto* a = q.is<ARRAY_EQUATION>()) {
        const MultiDimEquation& md = dlow.arrayEqs.get(a->index + 1);
        residual = DAE::BINARY{md.left, DAE::SUB{Exp::typeof(md.left)}, md.right};
      } else {
        return false;
      }
      if (!Exp::isConst(getEqnsysRhsExp(residual, dlow.orderedVars))) return false;
    }
    return true;
  } catch (const Failure&) {
  }
  return false;
}

bool rhsConstant(const DAELow& dlow) { return rhsConstant2(equationList(dlow.orderedEqs), dlow); }

// The order of the tests matters. Constant needs both the coefficients and the right-hand sides to
// be constant: 2*x - time has the constant entry 2 but the right-hand side -time, so it is not
// constant, and as no entry reads an unknown it ends as time varying.
JacobianType analyzeJacobian(const DAELow& dlow, const std::optional<std::vector<JacobianEntry>>& jac) {
  if (!jac) return JacobianType::NO_JACOBIAN;
  if (jacobianConstant(*jac) && rhsConstant(dlow)) return JacobianType::JACOBIAN_CONSTANT;
  if (jacobianNonlinear(dlow, *jac)) return JacobianType::JACOBIAN_NONLINEAR;
  return JacobianType::JACOBIAN_TIME_VARYING;
}

// Returns a copy of the first block that lists equation n, and fails when none does.
std::vector<long> getEquationBlock(long n, const std::vector<std::vector<long>>& blocks) {
  for (const std::vector<long>& b : blocks)
    for (long e : b)
      if (e == n) return b;
  fail();
}

}  // namespace DAELow
