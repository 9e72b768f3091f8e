// Algorithms in the equation list: one ALGORITHM equation per output, each
// with the unknowns the algorithm reads and what it assigns.
#include "backend/DAELow.hpp"
#include "model/Exp.hpp"
#include "model/Algorithm.hpp"
#include "util/Util.hpp"

namespace DAELow {

namespace {

using Exps = std::vector<DAE::Exp>;
using InOut = std::pair<Exps, Exps>;

Exps unionExp(const Exps& a, const Exps& b) { return Util::listUnionOnTrue(a, b, Exp::expEqual); }
Exps unionOfLists(const std::vector<Exps>& lists) { return Util::listListUnionOnTrue(lists, Exp::expEqual); }
Exps concat(Exps a, const Exps& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

bool isLoopDependent(const DAE::Exp& e, const DAE::Exp& iterator) {
  auto a = e.is<DAE::ASUB>();
  if (!a) return false;
  for (const DAE::Exp& s : a->subscripts)
    if (tryCall([&] { return Exp::expContains(s, iterator); }).value_or(false)) return true;
  return false;
}

DAE::Exp tryAsubToCref(const DAE::Exp& e) {
  auto a = e.is<DAE::ASUB>();
  if (!a) return e;
  auto c = a->array.is<DAE::CREF>();
  if (!c) return e;
  auto i = c->componentRef.is<DAE::CREF_IDENT>();
  if (!i) return e;
  for (const DAE::Exp& s : a->subscripts)
    if (Exp::isNotConst(s)) return e;
  std::vector<DAE::Subscript> subs;
  for (const DAE::Exp& s : a->subscripts) subs.push_back(Exp::makeIndexSubscript(Exp::simplify(s)));
  return DAE::CREF{DAE::CREF_IDENT{i->ident, i->type, subs}, c->type};
}

Exps explodeArrayVars(const DAE::Exp& x, const DAE::Exp& iterator, const DAE::Exp& range, const Variables& vars) {
  auto a = x.is<DAE::ASUB>();
  if (!a) fail();
  if (auto values = range.is<DAE::ARRAY>()) {
    Exps out;
    for (const DAE::Exp& v : values->elements) out.push_back(tryAsubToCref(Exp::replaceExp(x, iterator, v).first));
    return out;
  }
  auto c = a->array.is<DAE::CREF>();
  if (!c) fail();
  Exps out;
  for (const Var& v : getVar(c->componentRef, vars).first) out.push_back(Exp::crefExp(varCref(v)));
  return out;
}

InOut statementsInOut(const Variables& vars, const std::vector<Algorithm::Statement>& stmts);

InOut elseInOut(const Variables& vars, const Algorithm::Else& e) {
  if (auto ei = e.is<Algorithm::ELSEIF>()) {
    InOut nested = elseInOut(vars, ei->elseBranch);
    InOut body = statementsInOut(vars, ei->statements);
    return {unionOfLists({nested.first, body.first, statesAndVarsExp(ei->condition, vars)}),
            unionExp(nested.second, body.second)};
  }
  if (auto el = e.is<Algorithm::ELSE>()) return statementsInOut(vars, el->statements);
  return {};
}

InOut statementInOut(const Variables& vars, const Algorithm::Statement& s) {
  auto sv = [&](const DAE::Exp& e) { return statesAndVarsExp(e, vars); };
  if (auto a = s.is<Algorithm::STMT_ASSIGN>()) return {sv(a->rhs), {a->lhs}};
  if (auto t = s.is<Algorithm::STMT_TUPLE_ASSIGN>()) {
    Exps outs;
    for (const DAE::Exp& e : t->lhsExps)
      for (const DAE::ComponentRef& c : Exp::getCrefFromExp(e)) outs.push_back(Exp::makeCrefExp(c, DAE::ET_OTHER{}));
    return {sv(t->rhs), outs};
  }
  if (auto a = s.is<Algorithm::STMT_ASSIGN_ARR>()) return {sv(a->rhs), {DAE::CREF{a->componentRef, a->type}}};
  if (auto i = s.is<Algorithm::STMT_IF>()) {
    InOut body = statementsInOut(vars, i->statements);
    InOut el = elseInOut(vars, i->elseBranch);
    return {unionOfLists({body.first, el.first, sv(i->condition)}), unionExp(body.second, el.second)};
  }
  if (auto f = s.is<Algorithm::STMT_FOR>()) {
    InOut body = statementsInOut(vars, f->statements);
    const DAE::Exp iterator = DAE::CREF{DAE::CREF_IDENT{f->iterator, DAE::ET_INT{}, {}}, DAE::ET_INT{}};
    Exps dependent, others;
    for (const DAE::Exp& o : body.second) (isLoopDependent(o, iterator) ? dependent : others).push_back(o);
    Exps expanded;
    for (const DAE::Exp& o : dependent) expanded = concat(expanded, explodeArrayVars(o, iterator, f->range, vars));
    return {Util::listUnion(body.first, sv(f->range)), Util::listUnion(others, expanded)};
  }
  if (auto w = s.is<Algorithm::STMT_WHILE>()) {
    InOut body = statementsInOut(vars, w->statements);
    return {Util::listUnion(body.first, sv(w->condition)), body.second};
  }
  if (auto w = s.is<Algorithm::STMT_WHEN>()) {
    InOut body = statementsInOut(vars, w->statements);
    Exps in = concat(sv(w->condition), body.first);
    Exps out = body.second;
    if (w->elseWhen) {
      InOut el = statementInOut(vars, *w->elseWhen);
      in = concat(in, el.first);
      out = concat(out, el.second);
    }
    return {in, out};
  }
  if (auto a = s.is<Algorithm::STMT_ASSERT>()) return {unionExp(sv(a->condition), sv(a->message)), {}};
  fail();
}

InOut statementsInOut(const Variables& vars, const std::vector<Algorithm::Statement>& stmts) {
  // (in1 u in2, out1 u out2) with the first statement's lists first; built
  // from the last statement back.
  InOut acc;
  for (size_t k = stmts.size(); k-- > 0;) {
    InOut one = statementInOut(vars, stmts[k]);
    acc = {unionExp(one.first, acc.first), unionExp(one.second, acc.second)};
  }
  return acc;
}

}  // namespace

std::pair<std::vector<DAE::Exp>, std::vector<DAE::Exp>> lowerAlgorithmInputsOutputs(
    const Variables& vars, const std::vector<Algorithm::Statement>& stmts) {
  return statementsInOut(vars, stmts);
}

std::pair<std::vector<Equation>, long> lowerAlgorithms2(const Variables& vars,
                                                         const std::vector<Algorithm::Algorithm>& algs, long first) {
  std::vector<Equation> out;
  long i = first;
  for (const Algorithm::Algorithm& a : algs) {
    auto [in, outs] = statementsInOut(vars, a.statementLst);
    for (size_t c = 0; c < outs.size(); ++c) out.push_back(ALGORITHM{i, in, outs, DAE::emptyElementSource});
    ++i;
  }
  return {out, i};
}

}  // namespace DAELow
