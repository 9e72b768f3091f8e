// Simple equations: which equations are aliases or constant assignments at
// the elimination level of "+e=", which variables may be eliminated, and the
// count of candidates that the model check reports.
#include "backend/DAELow.hpp"
#include "backend/DAELow/lookup.hpp"
#include "backend/DAELow/passes.hpp"
#include "model/Exp.hpp"
#include "base/ZubOptions.hpp"

namespace DAELow {

namespace {

using Result = std::tuple<DAE::Exp, DAE::Exp, DAE::ElementSource>;

bool isRef(const DAE::Exp& e) { return e.is<DAE::CREF>() != nullptr; }

// -x: the operand and the type of the UMINUS when e is a negation.
const DAE::UNARY* negation(const DAE::Exp& e) {
  auto u = e.is<DAE::UNARY>();
  return u && u->op.is<DAE::UMINUS>() ? u : nullptr;
}
const DAE::UNARY* negatedRef(const DAE::Exp& e) {
  auto u = negation(e);
  return u && isRef(u->operand) ? u : nullptr;
}
DAE::ExpType uminusType(const DAE::UNARY& u) { return u.op.as<DAE::UMINUS>().type; }
DAE::Exp negate(const DAE::ExpType& t, const DAE::Exp& e) { return DAE::UNARY{DAE::UMINUS{t}, e}; }

// r1 op r2 with both operands references.
template <class Op>
const DAE::BINARY* refPair(const DAE::Exp& e) {
  auto b = e.is<DAE::BINARY>();
  return b && b->op.is<Op>() && isRef(b->left) && isRef(b->right) ? b : nullptr;
}
// (-r1) - r2.
const DAE::BINARY* negRefMinusRef(const DAE::Exp& e) {
  auto b = e.is<DAE::BINARY>();
  return b && b->op.is<DAE::SUB>() && negatedRef(b->left) && isRef(b->right) ? b : nullptr;
}

DAE::ExpType addType(const DAE::BINARY& b) { return b.op.as<DAE::ADD>().type; }

}  // namespace

std::optional<std::tuple<DAE::Exp, DAE::Exp, DAE::ElementSource>> trySimpleEquation(const Equation& eq, bool swap) {
  auto q = eq.is<EQUATION>();
  if (!q) return std::nullopt;
  return trySimpleSides(q->exp, q->scalar, q->source, swap);
}

std::optional<std::tuple<DAE::Exp, DAE::Exp, DAE::ElementSource>> trySimpleSides(const DAE::Exp& lhs,
                                                                              const DAE::Exp& rhs,
                                                                              const DAE::ElementSource& src,
                                                                              bool swap) {
  auto aliasLevel = [] {
    long l = ZubOptions::eliminationLevel();
    return l > 0 && l != 3;
  };
  auto fullLevel = [] {
    long l = ZubOptions::eliminationLevel();
    return l > 1 && l != 3;
  };
  // 1: r1 = r2.
  if (isRef(lhs) && isRef(rhs) && aliasLevel()) return Result{lhs, rhs, src};
  // 2, 3: r1 - r2 = 0.
  if (auto b = refPair<DAE::SUB>(lhs); b && aliasLevel() && Exp::isZero(rhs))
    return swap ? Result{b->right, b->left, src} : Result{b->left, b->right, src};
  // 4: 0 = r1 - r2.
  if (auto b = refPair<DAE::SUB>(rhs); b && !swap && aliasLevel() && Exp::isZero(lhs))
    return Result{b->left, b->right, src};
  // 5, 6: r1 + r2 = 0.
  if (auto b = refPair<DAE::ADD>(lhs); b && fullLevel() && Exp::isZero(rhs))
    return swap ? Result{b->right, negate(addType(*b), b->left), src}
                : Result{b->left, negate(addType(*b), b->right), src};
  // 7, 8: 0 = r1 + r2.
  if (auto b = refPair<DAE::ADD>(rhs); b && fullLevel() && Exp::isZero(lhs))
    return swap ? Result{b->right, negate(addType(*b), b->left), src}
                : Result{b->left, negate(addType(*b), b->right), src};
  // 9: r1 = -r2.
  if (isRef(lhs) && negatedRef(rhs) && fullLevel()) return Result{lhs, rhs, src};
  // 10: -r1 = r2.
  if (auto n = negatedRef(lhs); n && isRef(rhs) && fullLevel())
    return Result{n->operand, negate(uminusType(*n), rhs), src};
  // 11: -r1 = -r2.
  if (auto n = negatedRef(lhs), m = negatedRef(rhs); n && m && fullLevel()) return Result{n->operand, m->operand, src};
  // 12, 13: (-r1) - r2 = 0.
  if (auto b = negRefMinusRef(lhs); b && fullLevel() && Exp::isZero(rhs)) {
    const DAE::UNARY* n = negatedRef(b->left);
    return swap ? Result{n->operand, negate(uminusType(*n), b->right), src} : Result{b->right, b->left, src};
  }
  // 14, 15: 0 = (-r1) - r2.
  if (auto b = negRefMinusRef(rhs); b && fullLevel() && Exp::isZero(lhs)) {
    const DAE::UNARY* n = negatedRef(b->left);
    return swap ? Result{n->operand, negate(uminusType(*n), b->right), src} : Result{b->right, b->left, src};
  }
  // 16: r1 = constant.
  if (isRef(lhs) && ZubOptions::eliminationLevel() > 1 && Exp::isConst(rhs)) return Result{lhs, rhs, src};
  // 17: -r1 = constant.
  if (auto n = negatedRef(lhs); n && ZubOptions::eliminationLevel() > 1 && Exp::isConst(rhs))
    return Result{n->operand, negate(uminusType(*n), rhs), src};
  return std::nullopt;
}

std::tuple<DAE::Exp, DAE::Exp, DAE::ElementSource> simpleEquation(const Equation& eq, bool swap) {
  if (auto r = trySimpleEquation(eq, swap)) return std::move(*r);
  fail();
}

namespace {

// The kinds that isVariableOrDummy accepts in the variables and in the
// known variables.
bool eliminableKind(const VarKind& k) {
  return k.is<VARIABLE>() || k.is<STATE>() || k.is<DUMMY_STATE>() || k.is<DUMMY_DER>();
}
bool eliminableKnownKind(const VarKind& k) { return k.is<VARIABLE>() || k.is<DUMMY_DER>() || k.is<DUMMY_STATE>(); }

// The directions that isTopLevelInputOrOutput refuses.
bool topLevelOutput(const Var& v) {
  return v.varDirection == DAE::VarDirection::OUTPUT && v.origVarName.is<DAE::CREF_IDENT>();
}
bool knownInput(const Var& v) { return v.varDirection == DAE::VarDirection::INPUT; }

// The first number getVarNumbers gives, or nothing where it gives nothing
// or no number.
std::optional<long> firstVarNumber(const DAE::ComponentRef& cr, const Variables& vars) {
  thread_local std::vector<long> found;
  if (!getVarNumbersInto(cr, vars, found) || found.empty()) return std::nullopt;
  return found.front();
}

}  // namespace

bool isVariableOrDummy(const DAE::ComponentRef& cr, const Variables& vars, const Variables& knownVars) {
  if (auto f = getVarNumbers(cr, vars); f && !f->empty())
    if (eliminableKind(varAtNumber(vars, f->front()).varKind)) return true;
  if (auto f = getVarNumbers(cr, knownVars); f && !f->empty())
    if (eliminableKnownKind(varAtNumber(knownVars, f->front()).varKind)) return true;
  return false;
}

void isVariable(const DAE::ComponentRef& cr, const Variables& vars, const Variables& knownVars) {
  if (!isVariableOrDummy(cr, vars, knownVars)) fail();
}

bool isTopLevelInputOrOutput(const DAE::ComponentRef& cr, const Variables& vars, const Variables& knownVars) {
  if (auto f = getVarNumbers(cr, vars); f && !f->empty())
    if (topLevelOutput(varAtNumber(vars, f->front()))) return true;
  if (auto f = getVarNumbers(cr, knownVars); f && !f->empty())
    if (knownInput(varAtNumber(knownVars, f->front()))) return true;
  return false;
}

// A lookup changes nothing, so each container's answer is kept for the
// second question; each is first asked where the two functions one after
// the other would first ask it, so that a failing read fails at the same
// point (answering false in the first question, failing in the second).
bool mayEliminateVariable(const DAE::ComponentRef& cr, const Variables& vars, const Variables& knownVars) {
  std::optional<std::optional<long>> inVars, inKnown;
  auto number = [&](std::optional<std::optional<long>>& kept, const Variables& vs) {
    if (!kept) kept = firstVarNumber(cr, vs);
    return *kept;
  };
  const bool variable = tryCall([&] {
                          if (auto n = number(inVars, vars); n && eliminableKind(varAtNumber(vars, *n).varKind))
                            return true;
                          if (auto n = number(inKnown, knownVars);
                              n && eliminableKnownKind(varAtNumber(knownVars, *n).varKind))
                            return true;
                          return false;
                        }).value_or(false);
  if (!variable) return false;
  if (auto n = number(inVars, vars); n && topLevelOutput(varAtNumber(vars, *n))) return false;
  if (auto n = number(inKnown, knownVars); n && knownInput(varAtNumber(knownVars, *n))) return false;
  return true;
}

// Counted at level 2 whatever "+e=" says; the level is restored on every
// exit.
long countSimpleEquations(const EquationArray& eqns) {
  const long saved = ZubOptions::eliminationLevel();
  struct Restore {
    long level;
    ~Restore() { ZubOptions::setEliminationLevel(level); }
  } restore{saved};
  ZubOptions::setEliminationLevel(2);
  long count = 0;
  for (const Equation& e : equationList(eqns)) {
    if (trySimpleEquation(e, false) || trySimpleEquation(e, true)) ++count;
  }
  return count;
}

}  // namespace DAELow
