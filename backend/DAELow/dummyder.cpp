// Putting the dummy derivative in place of der(s) for the state s that index
// reduction turns into a dummy state, and naming derivatives of variables
// that are no states.
#include "backend/DAELow.hpp"
#include "model/Derive.hpp"
#include "model/Exp.hpp"
#include "base/Builtin.hpp"

namespace DAELow {

// Rewrites equations after a state s has been turned into a dummy state, so that der(s) becomes a
// plain reference to the variable d. replaceDummyDer drives the work: it first cleans the initial
// equations, then takes each listed equation through replaceDummyDer2, which substitutes d, and
// through replaceDummyDerOthers, which gives remaining derivatives variables of their own. The
// second step adds variables, so the variable table is threaded through each call and the newest
// one must be passed on. Problems travel as Failure, and several functions print a line before
// failing again.
DAE::ComponentRef createDummyVar(const DAE::ComponentRef& s) {
  if (const auto* i = s.is<DAE::CREF_IDENT>()) {
    try {
      return DAE::CREF_IDENT{Derive::changeNameForDerivative(Exp::printComponentRefStr(s)), i->type, {}};
    } catch (const Failure&) {
    }
    return DAE::CREF_IDENT{Derive::changeNameForDerivative(i->ident), i->type, {}};
  }
  if (const auto* q = s.is<DAE::CREF_QUAL>())
    return DAE::CREF_IDENT{Derive::changeNameForDerivative(Exp::printComponentRefStr(s)), q->type, {}};
  fail();
}

// What is not overwritten here (type, dimensions, attributes, source, comment, flow) is inherited
// from the variable being differentiated. Its binding is dropped because it gives the value of
// that variable, not of its derivative.
Var dummyDerVar(const DAE::ComponentRef& name, const Var& of) {
  Var v = of;
  v.varName = name;
  v.varKind = DUMMY_DER{};
  v.bindExp = std::nullopt;
  v.bindValue = std::nullopt;
  v.index = 0;
  v.origVarName = name;
  // The start of the variable it is the derivative of is no initial
  // condition of the derivative: a fixed start is not handed on.
  if (fixedAttribute(v.values).value_or(false)) v = setVarFixed(v, false);
  return v;
}

namespace {

// Matches only a one-argument call of the unqualified name der whose argument is directly a
// reference equal to s. So der(der(s)) does not match as a whole, only its inner call does.
bool isDerOf(const DAE::Exp& e, const DAE::ComponentRef& s) {
  const auto* c = e.is<DAE::CALL>();
  if (c == nullptr || c->arguments.size() != 1) return false;
  const auto* id = c->path.is<Absyn::IDENT>();
  if (id == nullptr || id->name != "der") return false;
  const auto* a = c->arguments.front().is<DAE::CREF>();
  return a != nullptr && Exp::crefEqual(a->componentRef, s);
}

// traverseExp threads a state value through the visitor. Nothing is counted here, so the 0 is
// handed along untouched and dropped at the end.
DAE::Exp replaceDer(const DAE::Exp& e, const DAE::ComponentRef& s, const DAE::Exp& d) {
  auto visit = [&](const std::pair<DAE::Exp, int>& in) -> std::pair<DAE::Exp, int> {
    if (isDerOf(in.first, s)) return {d, in.second};
    return in;
  };
  return Exp::traverseExp(e, visit, 0).first;
}

// The result points into e and is valid only while e lives. Null means that e is no der call on a
// plain reference; der(a + b), for example, gives null.
const DAE::ComponentRef* plainDerArgument(const DAE::Exp& e) {
  const auto* c = e.is<DAE::CALL>();
  if (c == nullptr || c->arguments.size() != 1) return nullptr;
  const auto* id = c->path.is<Absyn::IDENT>();
  if (id == nullptr || id->name != "der") return nullptr;
  if (const auto* a = c->arguments.front().is<DAE::CREF>()) return &a->componentRef;
  return nullptr;
}

// The first variable a reference names, read in place; fails when it names
// none.
const Var& firstVar(const DAE::ComponentRef& r, const Variables& vars) {
  // A reference can stand for several variables, in which case the first number represents them
  // all. The returned reference points into vars, which must stay alive and unchanged while it is
  // used.
  const std::optional<std::vector<long>> numbers = getVarNumbers(r, vars);
  if (!numbers || numbers->empty()) fail();
  return varAtNumber(vars, numbers->front());
}

}  // namespace

// Handles one equation and leaves the variable table alone. Kinds without a branch here leave the
// try block and reach the message and fail() at the end.
Equation replaceDummyDer2(const DAE::ComponentRef& s, const DAE::ComponentRef& d, const Equation& eq) {
  const DAE::Exp dexp = DAE::CREF{d, DAE::ET_REAL{}};
  try {
    if (const auto* q = eq.is<EQUATION>()) {
      DAE::Exp l = replaceDer(q->exp, s, dexp);
      return EQUATION{std::move(l), replaceDer(q->scalar, s, dexp), q->source};
    }
    if (const auto* q = eq.is<WHEN_EQUATION>()) {
      const WHEN_EQ& w = q->whenEquation.as<WHEN_EQ>();
      // Only the right side is rewritten; the left of a when-equation is the reference being
      // assigned and is copied as it is.
      DAE::Exp right = replaceDer(w.right, s, dexp);
      if (!w.elsewhenPart) return WHEN_EQUATION{WHEN_EQ{w.index, w.left, std::move(right), std::nullopt}, q->source};
      // An elsewhen part is wrapped as a when-equation of its own so that this function can
      // recurse, then unwrapped again. Each level catches and prints, so a failure in the second
      // elsewhen of a chain writes three lines.
      Equation e2 = replaceDummyDer2(s, d, WHEN_EQUATION{*w.elsewhenPart, q->source});
      const auto* r = e2.is<WHEN_EQUATION>();
      if (r == nullptr) fail();
      return WHEN_EQUATION{WHEN_EQ{w.index, w.left, std::move(right), r->whenEquation}, r->source};
    }
    // These hold an index to an entry kept in another list, so the equation itself passes through
    // as it is.
    if (eq.is<ARRAY_EQUATION>() || eq.is<ALGORITHM>()) return eq;
  } catch (const Failure&) {
  }
  print("-DAELow.replaceDummyDer2 failed\n");
  fail();
}

std::vector<Equation> replaceDummyDerEqns(const std::vector<Equation>& eqs, const DAE::ComponentRef& s,
                                          const DAE::ComponentRef& d) {
  std::vector<Equation> out;
  out.reserve(eqs.size());
  for (const Equation& q : eqs) out.push_back(replaceDummyDer2(s, d, q));
  return out;
}

// Returns the rewritten expression with the table that includes the variables it had to create.
// When nothing matches, both come back as given.
std::pair<DAE::Exp, Variables> replaceDummyDerOthersExp(const DAE::Exp& x, const Variables& vars) {
  Variables v = vars;
  // Each recursive call starts from the table the previous one left in v. Without that, variables
  // created in the left operand would be lost when the right operand is done.
  auto rec = [&](const DAE::Exp& e) {
    auto [e2, v2] = replaceDummyDerOthersExp(e, v);
    v = v2;
    return e2;
  };
  if (const auto* b = x.is<DAE::BINARY>()) {
    DAE::Exp l = rec(b->left);
    // Braced initialisers are evaluated from left to right, so rec has updated v before v is
    // copied into the pair. Swapping this for a call in parentheses would lose that guarantee.
    return {DAE::BINARY{std::move(l), b->op, rec(b->right)}, v};
  }
  if (const auto* b = x.is<DAE::LBINARY>()) {
    DAE::Exp l = rec(b->left);
    return {DAE::LBINARY{std::move(l), b->op, rec(b->right)}, v};
  }
  if (const auto* b = x.is<DAE::RELATION>()) {
    DAE::Exp l = rec(b->left);
    return {DAE::RELATION{std::move(l), b->op, rec(b->right)}, v};
  }
  if (const auto* u = x.is<DAE::UNARY>()) return {DAE::UNARY{u->op, rec(u->operand)}, v};
  if (const auto* u = x.is<DAE::LUNARY>()) return {DAE::LUNARY{u->op, rec(u->operand)}, v};
  if (const auto* i = x.is<DAE::IFEXP>()) {
    DAE::Exp c = rec(i->condition);
    DAE::Exp t = rec(i->thenBranch);
    return {DAE::IFEXP{std::move(c), std::move(t), rec(i->elseBranch)}, v};
  }
  if (const auto* c = x.is<DAE::CALL>()) {
    try {
      const auto* id = c->path.is<Absyn::IDENT>();
      if (id != nullptr && id->name == "der" && c->arguments.size() == 1) {
        // der(der(r)) of a state r: the variable der(der(r)).
        if (const DAE::ComponentRef* r = plainDerArgument(c->arguments.front())) {
          // found refers into v, so v must not be reassigned before dummyDerVar has copied from
          // it.
          const Var& found = firstVar(*r, v);
          if (found.varKind.is<STATE>()) {
            DAE::ComponentRef n = createDummyVar(createDummyVar(*r));
            return {DAE::CREF{n, DAE::ET_REAL{}}, addVar(dummyDerVar(n, found), v)};
          }
        }
        if (const DAE::ComponentRef* r = plainDerArgument(x)) {
          const Var& found = firstVar(*r, v);
          const VarKind& k = found.varKind;
          // For a variable or dummy derivative r, der(r) becomes a new variable. For a STATE
          // nothing is replaced, since der of a state remains a legitimate derivative.
          if (k.is<VARIABLE>() || k.is<DUMMY_DER>()) {
            DAE::ComponentRef n = createDummyVar(*r);
            return {DAE::CREF{n, DAE::ET_REAL{}}, addVar(dummyDerVar(n, found), v)};
          }
        }
      }
    } catch (const Failure&) {
    }
  }
  return {x, vars};
}

std::pair<Equation, Variables> replaceDummyDerOthers(const Equation& eq, const Variables& vars) {
  try {
    if (const auto* q = eq.is<EQUATION>()) {
      auto [l, v1] = replaceDummyDerOthersExp(q->exp, vars);
      // The right side starts from v1, so it sees the variables made for the left side.
      auto [r, v2] = replaceDummyDerOthersExp(q->scalar, v1);
      return {EQUATION{l, r, q->source}, v2};
    }
    if (const auto* q = eq.is<WHEN_EQUATION>()) {
      const WHEN_EQ& w = q->whenEquation.as<WHEN_EQ>();
      auto [right, v1] = replaceDummyDerOthersExp(w.right, vars);
      if (!w.elsewhenPart) return {WHEN_EQUATION{WHEN_EQ{w.index, w.left, right, std::nullopt}, q->source}, v1};
      auto [e2, v2] = replaceDummyDerOthers(WHEN_EQUATION{*w.elsewhenPart, q->source}, v1);
      const auto* r = e2.is<WHEN_EQUATION>();
      if (r == nullptr) fail();
      return {WHEN_EQUATION{WHEN_EQ{w.index, w.left, right, r->whenEquation}, r->source}, v2};
    }
    if (eq.is<ARRAY_EQUATION>()) return {eq, vars};
  } catch (const Failure&) {
  }
  print("-DAELow.replaceDummyDerOthers failed\n");
  fail();
}

std::tuple<DAELow, IncidenceMatrix, IncidenceMatrixT> replaceDummyDer(const DAE::ComponentRef& s,
                                                                       const DAE::ComponentRef& d,
                                                                       const DAELow& dlow, const IncidenceMatrix& m,
                                                                       const IncidenceMatrixT& mt,
                                                                       const std::vector<long>& eqns) {
  // With no equations listed, even the initial equations stay as they are.
  if (eqns.empty()) return {dlow, m, mt};
  // The initial equations are rewritten once: later passes over them would
  // find nothing left to replace.
  DAELow S = dlow;
  // Declared outside the try block so that the handler can tell how far the loop came.
  size_t k = 0;
  try {
    S.initialEqs = listEquation(replaceDummyDerEqns(equationList(dlow.initialEqs), s, d));
    for (; k < eqns.size(); ++k) {
      const long e = eqns[k];
      // The numbers in eqns count from 1 while equationNth counts from 0, so equation 3 is read
      // and stored at position 2.
      Equation eq = equationNth(S.orderedEqs, e - 1);
      // der(s) has to be replaced first: der(der(s)) then reaches the next step as der(d), which
      // becomes a variable of its own when d is a dummy derivative.
      Equation eq1 = replaceDummyDer2(s, d, eq);
      auto [eq2, v1] = replaceDummyDerOthers(eq1, S.orderedVars);
      S.orderedEqs = equationSetnth(S.orderedEqs, e - 1, eq2);
      S.orderedVars = v1;
    }
    // The incidence matrices are returned as they were given; they are not updated for the changed
    // equations here.
    return {S, m, mt};
  } catch (const Failure&) {
  }
  // One line for the failing element and each one before it.
  for (size_t j = 0; j <= k && j < eqns.size(); ++j) print("-replace_dummy_der failed\n");
  fail();
}

}  // namespace DAELow
