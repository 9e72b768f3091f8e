// The expansion of der() of expressions: each call is replaced by the
// simplified time derivative of its argument, and the variables under der()
// in the result become states. The variable container is threaded through
// every expression in order.
#include "backend/DAELow.hpp"
#include "model/Derive.hpp"
#include "model/Exp.hpp"
#include "backend/DAELow/lookup.hpp"
#include "backend/DAELow/passes.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

#include <type_traits>

namespace DAELow {

namespace {

bool isDerCall(const DAE::Exp& e) {
  auto c = e.is<DAE::CALL>();
  if (!c || c->arguments.size() != 1 || c->tuple || !c->builtin) return false;
  auto i = c->path.is<Absyn::IDENT>();
  return i && i->name == "der";
}

bool stateDerivative(const DAE::CALL& c, const Variables& vars);

// Every der() call of e expanded; an expression without one is e itself,
// and so is one whose every der() call expands to itself (see
// stateDerivative): the walk would give each node back and leave the
// container as it is.
DAE::Exp traverse(const DAE::Exp& e, Variables& vars, long* walks) {
  auto expands = [&](const DAE::Exp& x) { return isDerCall(x) && !stateDerivative(x.as<DAE::CALL>(), vars); };
  if (!maySeeNode(e, expands)) return e;
  if (walks) ++*walks;
  auto r = Exp::traverseExp(e, expandDerExp, vars);
  vars = std::move(r.second);
  return std::move(r.first);
}

std::vector<DAE::Exp> expandDerExps(const std::vector<DAE::Exp>& es, Variables& vars, long* walks) {
  std::vector<DAE::Exp> out;
  for (const DAE::Exp& e : es) {
    if (walks) ++*walks;
    auto r = expandDerExp({e, vars});
    vars = std::move(r.second);
    out.push_back(std::move(r.first));
  }
  return out;
}

Algorithm::Statement expandDerOperatorStmt(const Algorithm::Statement& s, Variables& vars, long* walks);

std::vector<Algorithm::Statement> expandStmts(const std::vector<Algorithm::Statement>& stmts, Variables& vars,
                                              long* walks) {
  std::vector<Algorithm::Statement> out;
  out.reserve(stmts.size());
  for (const Algorithm::Statement& s : stmts) out.push_back(expandDerOperatorStmt(s, vars, walks));
  return out;
}

Algorithm::Else expandElse(const Algorithm::Else& e, Variables& vars, long* walks) {
  if (auto ei = e.is<Algorithm::ELSEIF>()) {
    DAE::Exp c = traverse(ei->condition, vars, walks);
    std::vector<Algorithm::Statement> ss = expandStmts(ei->statements, vars, walks);
    Algorithm::Else rest = expandElse(ei->elseBranch, vars, walks);
    return Algorithm::ELSEIF{c, ss, rest};
  }
  if (auto el = e.is<Algorithm::ELSE>()) return Algorithm::ELSE{expandStmts(el->statements, vars, walks)};
  return e;
}

// One statement; a failing step gives the statement and the container back
// as they came.
Algorithm::Statement expandDerOperatorStmt(const Algorithm::Statement& s, Variables& vars, long* walks) {
  Variables v = vars;
  try {
    Algorithm::Statement out = s;
    if (auto a = s.is<Algorithm::STMT_ASSIGN>()) {
      DAE::Exp rhs = traverse(a->rhs, v, walks);
      DAE::Exp lhs = traverse(a->lhs, v, walks);
      out = Algorithm::STMT_ASSIGN{a->type, lhs, rhs};
    } else if (auto t = s.is<Algorithm::STMT_TUPLE_ASSIGN>()) {
      DAE::Exp rhs = traverse(t->rhs, v, walks);
      std::vector<DAE::Exp> lhs = expandDerExps(t->lhsExps, v, walks);
      out = Algorithm::STMT_TUPLE_ASSIGN{t->type, lhs, rhs};
    } else if (auto a = s.is<Algorithm::STMT_ASSIGN_ARR>()) {
      out = Algorithm::STMT_ASSIGN_ARR{a->type, a->componentRef, traverse(a->rhs, v, walks)};
    } else if (auto i = s.is<Algorithm::STMT_IF>()) {
      DAE::Exp c = traverse(i->condition, v, walks);
      std::vector<Algorithm::Statement> ss = expandStmts(i->statements, v, walks);
      Algorithm::Else el = expandElse(i->elseBranch, v, walks);
      out = Algorithm::STMT_IF{c, ss, el};
    } else if (auto f = s.is<Algorithm::STMT_FOR>()) {
      std::vector<Algorithm::Statement> ss = expandStmts(f->statements, v, walks);
      DAE::Exp range = traverse(f->range, v, walks);
      out = Algorithm::STMT_FOR{f->type, f->isArray, f->iterator, range, ss};
    } else if (auto w = s.is<Algorithm::STMT_WHILE>()) {
      std::vector<Algorithm::Statement> ss = expandStmts(w->statements, v, walks);
      out = Algorithm::STMT_WHILE{traverse(w->condition, v, walks), ss};
    } else if (auto w = s.is<Algorithm::STMT_WHEN>()) {
      std::vector<Algorithm::Statement> ss = expandStmts(w->statements, v, walks);
      std::optional<Algorithm::Statement> elseWhen;
      if (w->elseWhen) elseWhen = expandDerOperatorStmt(*w->elseWhen, v, walks);
      out = Algorithm::STMT_WHEN{traverse(w->condition, v, walks), ss, elseWhen, w->helpVarIndices};
    } else if (auto a = s.is<Algorithm::STMT_ASSERT>()) {
      DAE::Exp c = traverse(a->condition, v, walks);
      out = Algorithm::STMT_ASSERT{c, traverse(a->message, v, walks)};
    } else if (auto t = s.is<Algorithm::STMT_TERMINATE>()) {
      out = Algorithm::STMT_TERMINATE{traverse(t->message, v, walks)};
    } else if (auto r = s.is<Algorithm::STMT_REINIT>()) {
      DAE::Exp variable = traverse(r->variable, v, walks);
      out = Algorithm::STMT_REINIT{variable, traverse(r->value, v, walks)};
    }
    vars = std::move(v);
    return out;
  } catch (const Failure&) {
    return s;
  }
}

std::string eqnText(const Equation& e) { return equationStr(e); }

std::pair<WhenEquation, Variables> expandWhen(const WhenEquation& weq, const Variables& vars, long* walks);

Equation expandDerOperatorEqn(const Equation& eq, Variables& vars, long* walks) {
  try {
    Variables v = vars;
    Equation out = eq;
    // An equation whose sides come back as they were is kept as it is.
    if (auto e = eq.is<EQUATION>()) {
      DAE::Exp l = traverse(e->exp, v, walks);
      DAE::Exp r = traverse(e->scalar, v, walks);
      if (!l.sameNode(e->exp) || !r.sameNode(e->scalar)) out = EQUATION{std::move(l), std::move(r), e->source};
    } else if (auto s = eq.is<SOLVED_EQUATION>()) {
      DAE::Exp x = traverse(s->exp, v, walks);
      if (!x.sameNode(s->exp)) out = SOLVED_EQUATION{s->componentRef, std::move(x), s->source};
    } else if (auto r = eq.is<RESIDUAL_EQUATION>()) {
      DAE::Exp x = traverse(r->exp, v, walks);
      if (!x.sameNode(r->exp)) out = RESIDUAL_EQUATION{std::move(x), r->source};
    } else if (auto w = eq.is<WHEN_EQUATION>()) {
      auto [weq, v2] = expandWhen(w->whenEquation, v, walks);
      v = std::move(v2);
      out = WHEN_EQUATION{weq, w->source};
    } else if (auto c = eq.is<COMPLEX_EQUATION>()) {
      DAE::Exp l = traverse(c->lhs, v, walks);
      DAE::Exp r = traverse(c->rhs, v, walks);
      if (!l.sameNode(c->lhs) || !r.sameNode(c->rhs)) out = COMPLEX_EQUATION{c->index, std::move(l), std::move(r), c->source};
    }
    vars = std::move(v);
    return out;
  } catch (const Failure&) {
    if (ZubOptions::debugFlag("failtrace")) {
      Debug::fprint("failtrace", "- DAELow.expandDerOperatorEqn, eqn =");
      Debug::fprint("failtrace", eqnText(eq));
      Debug::fprint("failtrace", " failed\n");
    }
    throw;
  }
}

// A list operation whose n-th element fails writes its text n times: once
// for each pending level.
// With each, every result is given to it as soon as it is made.
// Each walk of an expression that may change the container counts one in
// *walks when walks is given.
template <class T, class F>
std::vector<T> expandList(const std::vector<T>& xs, Variables& vars, const char* failText, F&& one, long* walks,
                          const ExpandedEquation* each = nullptr) {
  std::vector<T> out;
  out.reserve(xs.size());
  for (size_t k = 0; k < xs.size(); ++k) {
    try {
      out.push_back(one(xs[k], vars, walks));
    } catch (const Failure&) {
      for (size_t n = 0; n <= k; ++n) Debug::fprint("failtrace", failText);
      throw;
    }
    if constexpr (std::is_same_v<T, Equation>)
      if (each) (*each)(k, out.back(), vars);
  }
  return out;
}

// Whether der(x) expands to itself and leaves the container as it is: x a
// reference of one identifier without slices (not time), found as one
// variable of that name that is a state already, and the call built as the
// time derivative builds it (a Real builtin, not inlined). The time
// derivative then gives der(x) again, which simplifies to itself and makes
// the one state it names a state again. Not under the traces, which show
// each of those steps.
bool stateDerivative(const DAE::CALL& c, const Variables& vars) {
  if (!c.type.is<DAE::ET_REAL>() || c.inlineType != DAE::InlineType::NO_INLINE) return false;
  const auto* x = c.arguments.front().is<DAE::CREF>();
  const auto* id = x ? x->componentRef.is<DAE::CREF_IDENT>() : nullptr;
  if (!id || (id->ident == "time" && id->subscripts.empty())) return false;
  for (const DAE::Subscript& s : id->subscripts)
    if (s.is<DAE::SLICE>()) return false;
  if (RuntimeOptions::traceFlag() || ZubOptions::debugFlag("failtrace")) return false;
  // The numbers go to a list kept from call to call, and the variable is
  // read in place: a copy would touch each of its fields.
  thread_local std::vector<long> found;
  if (!getVarNumbersInto(x->componentRef, vars, found) || found.size() != 1) return false;
  const Var& v = varAtNumber(vars, found.front());
  return v.varKind.is<STATE>() && v.varName == x->componentRef;
}

}  // namespace

DAE::Exp differentiateExpTime(const DAE::Exp& e, const Variables& vars) {
  // A dummy state when the lookup gives exactly one variable of that kind.
  return Derive::differentiateExpTime(e, [&vars](const DAE::ComponentRef& cr) {
    auto found = getVarOpt(cr, vars);
    if (!found) return Derive::TimeVar::NOT_FOUND;
    if (found->first.size() == 1 && found->first.front().varKind.is<DUMMY_STATE>()) return Derive::TimeVar::DUMMY_STATE;
    return Derive::TimeVar::FOUND;
  });
}

std::pair<DAE::Exp, Variables> expandDerExp(const std::pair<DAE::Exp, Variables>& in) {
  if (!isDerCall(in.first)) return in;
  if (stateDerivative(in.first.as<DAE::CALL>(), in.second)) return in;
  try {
    const DAE::Exp& arg = in.first.as<DAE::CALL>().arguments.front();
    DAE::Exp d = differentiateExpTime(arg, in.second);
    DAE::Exp s = Exp::simplify(d);
    std::vector<DAE::ComponentRef> crefs = bintreeToList(statesExp(s, emptyReferenceTree)).first;
    return {s, updateStatesVars(in.second, crefs)};
  } catch (const Failure&) {
    return in;
  }
}

Variables updateStatesVars(const Variables& vars, const std::vector<DAE::ComponentRef>& crefs) {
  Variables out = vars;
  for (const DAE::ComponentRef& cr : crefs) {
    std::optional<Variables> added;
    if (auto f = getVarOpt(cr, out); f && !f->first.empty())
      added = tryCall([&] { return addVar(setVarKind(f->first.front(), STATE{}), out); });
    if (added)
      out = std::move(*added);
    else
      ::print("Internal error, variable " + Exp::printComponentRefStr(cr) + "not found in variables.\n");
  }
  return out;
}

std::pair<std::vector<Algorithm::Statement>, Variables> expandDerOperatorStmts(
    const std::vector<Algorithm::Statement>& stmts, const Variables& vars) {
  Variables v = vars;
  std::vector<Algorithm::Statement> out = expandStmts(stmts, v, nullptr);
  return {std::move(out), std::move(v)};
}

std::pair<WhenEquation, Variables> expandDerOperatorWhenEqn(const WhenEquation& weq, const Variables& vars) {
  return expandWhen(weq, vars, nullptr);
}

namespace {

std::pair<WhenEquation, Variables> expandWhen(const WhenEquation& weq, const Variables& vars, long* walks) {
  Variables v = vars;
  if (!weq->elsewhenPart) {
    DAE::Exp right = traverse(weq->right, v, walks);
    return {WHEN_EQ{weq->index, weq->left, right, std::nullopt}, std::move(v)};
  }
  // Trace of the walk down the else-when chain, for the lowering's trace flag.
  const bool trace = ZubOptions::debugFlag("failtrace");
  if (trace) ::print("A1\n");
  DAE::Exp right = traverse(weq->right, v, walks);
  if (trace) ::print("A2\n");
  auto [elsePart, v2] = expandWhen(*weq->elsewhenPart, v, walks);
  if (trace) ::print("A3\n");
  return {WHEN_EQ{weq->index, weq->left, right, elsePart}, std::move(v2)};
}

}  // namespace

std::pair<std::vector<Equation>, Variables> expandDerOperatorEqns(const std::vector<Equation>& eqns,
                                                                  const Variables& vars) {
  Variables v = vars;
  std::vector<Equation> out =
      expandList(eqns, v, "-DAELow.expandDerOperatorEqns failed\n", expandDerOperatorEqn, nullptr);
  return {std::move(out), std::move(v)};
}

// The four lists of the system expanded in order, the container threaded
// through them: (equations, initial equations, array equations, algorithms).
std::tuple<std::vector<Equation>, std::vector<Equation>, std::vector<MultiDimEquation>,
           std::vector<Algorithm::Algorithm>, Variables>
expandDerOperator(const Variables& vars, const std::vector<Equation>& eqns, const std::vector<Equation>& ieqns,
                  const std::vector<MultiDimEquation>& aeqns, const std::vector<Algorithm::Algorithm>& algs) {
  return expandDerOperatorEach(vars, eqns, ieqns, aeqns, algs, ExpandedEquation(), nullptr);
}

std::tuple<std::vector<Equation>, std::vector<Equation>, std::vector<MultiDimEquation>,
           std::vector<Algorithm::Algorithm>, Variables>
expandDerOperatorEach(const Variables& vars, const std::vector<Equation>& eqns, const std::vector<Equation>& ieqns,
                      const std::vector<MultiDimEquation>& aeqns, const std::vector<Algorithm::Algorithm>& algs,
                      const ExpandedEquation& each, long* walks) {
  Variables v = vars;
  std::vector<Equation> e1 = expandList(eqns, v, "-DAELow.expandDerOperatorEqns failed\n", expandDerOperatorEqn,
                                        walks, each ? &each : nullptr);
  std::vector<Equation> e2 =
      expandList(ieqns, v, "-DAELow.expandDerOperatorEqns failed\n", expandDerOperatorEqn, walks);
  std::vector<MultiDimEquation> a = expandList(aeqns, v, "-DAELow.expandDerOperatorArrEqns failed\n",
                                               [](const MultiDimEquation& m, Variables& vs, long* w) {
                                                 DAE::Exp l = traverse(m.left, vs, w);
                                                 DAE::Exp r = traverse(m.right, vs, w);
                                                 return MultiDimEquation{m.dimSize, l, r, m.source};
                                               },
                                               walks);
  std::vector<Algorithm::Algorithm> al = expandList(algs, v, "-DAELow.expandDerOperatorAlgs failed\n",
                                                    [](const Algorithm::Algorithm& alg, Variables& vs, long* w) {
                                                      return Algorithm::Algorithm{expandStmts(alg.statementLst, vs, w)};
                                                    },
                                                    walks);
  return {std::move(e1), std::move(e2), std::move(a), std::move(al), std::move(v)};
}

}  // namespace DAELow
