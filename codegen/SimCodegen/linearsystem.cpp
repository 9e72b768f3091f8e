// The choice of form for the code of a block system, and its linear form:
// the block written as A x = b, filled from the symbolic Jacobian and the
// unknown-free parts of the equations, solved by the runtime; with the
// replacement of the unknowns by the solver's vector that the residual
// functions use.
#include "model/Exp.hpp"
#include "model/VarTransform.hpp"
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/systems.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace SimCodegen {

// Turns one block of simultaneous equations into C code. generateOdeSystem2 tries the forms in a
// fixed order: a single array equation, a single algorithm section, then the linear or the
// nonlinear form as the Jacobian's type says. generateOdeSystem2Linear puts the linear form
// together from declarations, the filling of A and b, the solver call and the copying back, which
// share the number k in the names of A and b. cgId runs through the steps that generate
// expressions, A before b. The makeResidualReplacements pair stands apart and maps the unknowns to
// elements of xloc.
VarTransform::VariableReplacements makeResidualReplacements2(const VarTransform::VariableReplacements& repl,
                                                             const std::vector<DAE::ComponentRef>& crefs,
                                                             long first) {
  VarTransform::VariableReplacements out = repl;
  long j = first;
  for (const DAE::ComponentRef& r : crefs) {
    // The whole text, brackets included, is one identifier without subscripts, so it prints as a C
    // element access. The order of crefs fixes the slots: for x, y and first 0, x becomes xloc[0]
    // and y becomes xloc[1].
    const DAE::Exp target =
        DAE::CREF{DAE::CREF_IDENT{"xloc[" + intString(j) + "]", DAE::ET_REAL{}, {}}, DAE::ET_REAL{}};
    out = VarTransform::addReplacement(out, r, target);
    ++j;
  }
  return out;
}

VarTransform::VariableReplacements makeResidualReplacements(const std::vector<DAE::ComponentRef>& crefs) {
  return makeResidualReplacements2(VarTransform::emptyReplacements(), crefs, 0);
}

// False only for a call whose path is the plain identifier pre; a qualified path, another call or
// any other expression gives true.
bool skipPreOperator(const DAE::Exp& e) {
  if (const auto* c = e.is<DAE::CALL>())
    if (const auto* id = c->path.is<Absyn::IDENT>(); id && id->name == "pre") return false;
  return true;
}

// The block number in the names keeps several systems apart in one generated function: n 2 and k 3
// give declare_matrix(A3,2,2); and declare_vector(b3,2);.
Codegen::CFunction generateOdeSystem2Declaration(long n, long k) {
  const std::string ks = intString(k), ns = intString(n);
  return Codegen::cAddStatements(Codegen::cEmptyFunction,
                                 {"declare_matrix(A" + ks + "," + ns + "," + ns + ");",
                                  "declare_vector(b" + ks + "," + ns + ");"});
}

// The entries count equations and variables from one, the generated code from zero: equation 2,
// variable 1 with n 3 and k 5 writes element 1, 0 of A5. An entry must hold its derivative as a
// residual equation, else the step fails. Positions missing from jac get no statement here.
Codegen::StmtResult generateOdeSystem2PopulateA(const std::vector<DAELow::JacobianEntry>& jac,
                                                const DAELow::Variables& /*vars*/,
                                                const DAELow::EquationArray& eqns, long k, long cgId) {
  const long n = DAELow::equationSize(eqns);
  std::vector<Codegen::CFunction> parts;
  for (size_t j = 0; j < jac.size(); ++j) {
    try {
      const DAELow::JacobianEntry& entry = jac[j];
      const auto* d = entry.eq.is<DAELow::RESIDUAL_EQUATION>();
      if (!d) fail();
      auto [f, text, cg] = Codegen::generateExpression(d->exp, cgId, Codegen::simContext);
      parts.push_back(Codegen::cAddStatements(
          f, {"set_matrix_elt(A" + intString(k) + "," + intString(entry.eqn - 1) + ", " + intString(entry.var - 1) +
                  ", " + intString(n) + ", " + text + ");"}));
      cgId = cg;
    } catch (const Failure&) {
      // One pair of lines for the failing entry and each before it.
      for (size_t m = 0; m <= j; ++m) {
        Debug::fprint("failtrace", "generateOdeSystem2PopulateA2 failed\n");
        Debug::fprint("failtrace", "generateOdeSystem2PopulateA failed\n");
      }
      throw;
    }
  }
  return {Codegen::cMergeFns(parts), cgId};
}

Codegen::StmtResult generateOdeSystem2PopulateB2(const std::vector<DAELow::Equation>& eqns,
                                                 const DAELow::Variables& vars, long row, long k, long cgId) {
  std::vector<Codegen::CFunction> parts;
  long equationForms = 0;  // equations lhs = rhs reached so far
  for (size_t j = 0; j < eqns.size(); ++j) {
    const DAELow::Equation& eq = eqns[j];
    try {
      // b holds minus the unknown-free part of the residual, for both forms
      // (an equation enters as its residual lhs - rhs).
      DAE::Exp residual = DAE::RCONST{0.0};
      DAE::ExpType t = DAE::ET_REAL{};
      if (const auto* r = eq.is<DAELow::RESIDUAL_EQUATION>()) {
        residual = r->exp;
        t = Exp::typeof(r->exp);
      } else if (const auto* e = eq.is<DAELow::EQUATION>()) {
        // Counted before anything can fail, so a failing lhs = rhs equation is included in the
        // number of trace lines below; residual equations add none.
        ++equationForms;
        t = Exp::typeof(e->exp);
        residual = DAE::BINARY{e->exp, DAE::SUB{t}, e->scalar};
      } else {
        fail();
      }
      // A holds the derivatives of the residual, so A x + c = 0 becomes A x = -c. For x + 2*y = u
      // + 3 the residual is x + 2*y - (u + 3), its unknown-free part is -(u + 3), and b gets u +
      // 3.
      const DAE::Exp v = Exp::simplify(DAE::UNARY{DAE::UMINUS{t}, DAELow::getEqnsysRhsExp(residual, vars)});
      auto [f, text, cg] = Codegen::generateExpression(v, cgId, Codegen::simContext);
      // An equation's place in the list is its row, so the list must have the order that the
      // Jacobian entries number from one.
      parts.push_back(Codegen::cAddStatements(
          f, {"set_vector_elt(b" + intString(k) + "," + intString(row + static_cast<long>(j)) + ", " + text + ");"}));
      cgId = cg;
    } catch (const Failure&) {
      for (long m = 0; m < equationForms; ++m) Debug::fprint("failtrace", "generateOdeSystem2PopulateB2 failed\n");
      throw;
    }
  }
  return {Codegen::cMergeFns(parts), cgId};
}

Codegen::CFunction generateOdeSystem2SolveCall(bool mixed, long n, long k) {
  const std::string ks = intString(k);
  return Codegen::cAddStatements(Codegen::cEmptyFunction,
                                 {std::string("solve_linear_equation_system") + (mixed ? "_mixed" : "") + "(A" + ks +
                                  ",b" + ks + "," + intString(n) + "," + ks + ");"});
}

// The solution is read out of b itself, so these statements belong after the solver call. They
// come out last name first: x, y with k 3 give y from element 1 of b3, then x from element 0.
Codegen::CFunction generateOdeSystem2CollectResults2(const std::vector<std::string>& names, long first, long k) {
  std::vector<std::string> stmts;
  for (size_t j = names.size(); j-- > 0;)
    stmts.push_back(names[j] + " = get_vector_elt(b" + intString(k) + "," + intString(first + static_cast<long>(j)) +
                    ");");
  return Codegen::cAddStatements(Codegen::cEmptyFunction, stmts);
}

BlockCode generateOdeSystem2Linear(bool mixed, const DAELow::DAELow& sub, const std::vector<DAELow::JacobianEntry>& jac,
                                   long cgId) {
  const DAELow::EquationArray& eqns = sub.orderedEqs;
  const DAELow::Variables& vars = sub.orderedVars;
  const long n = DAELow::equationSize(eqns);
  // Taken once and handed to all the steps below; a second tick() would give names that do not
  // match the declarations.
  const long k = tick();
  const Codegen::CFunction decl = generateOdeSystem2Declaration(n, k);
  Codegen::CFunction ab;
  long cg2 = cgId;
  try {
    auto [fa, cg1] = generateOdeSystem2PopulateA(jac, vars, eqns, k, cgId);
    Codegen::CFunction fb;
    try {
      // b continues from cg1, the number A stopped at, so the two parts can be merged without
      // sharing temporaries.
      std::tie(fb, cg2) = generateOdeSystem2PopulateB2(DAELow::equationList(eqns), vars, 0, k, cg1);
    } catch (const Failure&) {
      Debug::fprint("failtrace", "generateOdeSystem2PopulateB2 failed\n");
      throw;
    }
    ab = Codegen::cMergeFns({fa, fb});
  } catch (const Failure&) {
    Debug::fprint("failtrace", "generateOdeSystem2PopulateAb failed\n");
    throw;
  }
  const Codegen::CFunction call = generateOdeSystem2SolveCall(mixed, n, k);
  std::vector<std::string> names;
  Codegen::CFunction collect;
  try {
    // The list order must be the column order of the Jacobian, since name j receives element j of
    // the solution.
    for (const DAELow::Var& v : DAELow::varList(vars)) names.push_back(Exp::printComponentRefStr(DAELow::varCref(v)));
    collect = generateOdeSystem2CollectResults2(names, 0, k);
  } catch (const Failure&) {
    Debug::fprint("failtrace", "generateOdeSystem2CollectResults failed\n");
    throw;
  }
  return {Codegen::cMergeFns({decl, ab, call, collect}), cg2, {}};
}

namespace {

// A block of one array equation whose value side (the side opposite the
// whole-array reference) reads its own unknowns, as in A = f(A, u): it is a
// loop, not an assignment, and an assignment would read the stored values.
bool arrayEquationReadsItsUnknowns(const DAELow::DAELow& sub) {
  const std::vector<DAELow::Equation> eqns = DAELow::equationList(sub.orderedEqs);
  if (eqns.empty()) return false;
  const auto* a = eqns.front().is<DAELow::ARRAY_EQUATION>();
  if (!a) return false;
  // The equation's index counts from zero while get counts from one.
  const DAELow::MultiDimEquation& md = sub.arrayEqs.get(a->index + 1);
  // When both sides are plain references, the left one is taken as the target and the right one as
  // the value. With no reference on either side there is no value side to test, and the answer is
  // false.
  const DAE::Exp* value = md.left.is<DAE::CREF>() ? &md.right : md.right.is<DAE::CREF>() ? &md.left : nullptr;
  if (!value) return false;
  const std::vector<DAELow::Var> vars = DAELow::varList(sub.orderedVars);
  for (const DAE::ComponentRef& cr : Exp::getCrefFromExp(*value))
    for (const DAELow::Var& v : vars)
      if (Exp::crefEqual(cr, v.varName)) return true;
  return false;
}

}  // namespace

BlockCode generateOdeSystem2(bool mixed, bool genDiscrete, const DAELow::DAELow& sub,
                             const std::optional<std::vector<DAELow::JacobianEntry>>& jac,
                             DAELow::JacobianType jacType, long cgId) {
  using JT = DAELow::JacobianType;
  // The two direct forms may fail without harm to the result: the Failure is swallowed and the
  // next form is tried with the original cgId.
  if (singleArrayEquation(sub) && !arrayEquationReadsItsUnknowns(sub)) {
    try {
      auto [code, cg] = generateSingleArrayEqnCode(sub, cgId);
      return {code, cg, {}};
    } catch (const Failure&) {
    }
  }
  if (singleAlgorithmSection(sub)) {
    try {
      auto [code, cg] = generateSingleAlgorithmCode(genDiscrete, sub, cgId);
      return {code, cg, {}};
    } catch (const Failure&) {
    }
  }
  try {
    // A constant Jacobian gets the code of a time-varying one.
    if (jac && (jacType == JT::JACOBIAN_CONSTANT || jacType == JT::JACOBIAN_TIME_VARYING))
      return generateOdeSystem2Linear(mixed, sub, *jac, cgId);
    // Other pairings, such as a missing Jacobian with a linear type, match neither test and end in
    // the failure below.
    if ((jac && jacType == JT::JACOBIAN_NONLINEAR) || (!jac && jacType == JT::NO_JACOBIAN)) {
      std::vector<DAE::ComponentRef> unknowns;
      std::vector<std::string> dummies;
      for (const DAELow::Var& v : DAELow::varList(sub.orderedVars)) {
        unknowns.push_back(DAELow::varCrefPrefixStates(v));
        if (DAELow::isDummyStateVar(v)) dummies.push_back(DAELow::varOrigName(v));
      }
      // A system that solves for dummy states fails where the states kept
      // in their place do not determine them: the choice is made once,
      // before the run, and the message says so.
      std::string note;
      if (!dummies.empty())
        note = "it solves for " + Util::stringDelimitList(dummies, ", ") +
               ", which index reduction took out of the states; the states chosen in their place, once for the "
               "whole run, do not determine them here";
      return generateOdeSystem2NonlinearResiduals(mixed, unknowns, DAELow::equationList(sub.orderedEqs), sub.arrayEqs,
                                                  cgId, note);
    }
  } catch (const Failure&) {
  }
  // Also reached when the chosen linear or nonlinear form failed: neither is tried as a
  // replacement for the other.
  Debug::fprint("failtrace", "-generate_ode_system2 failed \n");
  fail();
}

}  // namespace SimCodegen
