// Prefixing of unqualified component references: the bindings of a short
// function class's modifier, written inside the class of a component a, seen
// from the scope of a call a.f(...).
#include <string>
#include <vector>

#include "model/Absyn.hpp"
#include "frontend/SCodeUtil.hpp"

namespace SCodeUtil {

// Works by recursion: each case takes one kind of node, prefixes its subexpressions and returns a
// new node, leaving the argument unchanged. With prefix a, x + b.y becomes a.x + b.y. A second
// pass with the same prefix changes nothing, since a.x is already qualified.
Absyn::Exp prefixUnqualifiedCrefsFromExp(const Absyn::Exp& exp, const SCode::Ident& prefix) {
  using namespace Absyn;
  auto pre = [&](const Exp& e) { return prefixUnqualifiedCrefsFromExp(e, prefix); };
  auto preLst = [&](const std::vector<Exp>& es) {
    return prefixUnqualifiedCrefsFromExpLst(es, prefix);
  };
  if (auto c = exp.is<CREF>()) {
    // The old reference becomes the tail of the new one, whole, so whatever it carries besides its
    // name is kept; the prefix itself gets an empty second field.
    if (c->componentRef.is<CREF_IDENT>())
      return crefExp(CREF_QUAL{prefix, {}, c->componentRef});
    return exp;  // already qualified, or the wildcard
  }
  if (auto b = exp.is<BINARY>()) return BINARY{pre(b->exp1), b->op, pre(b->exp2)};
  if (auto b = exp.is<LBINARY>()) return LBINARY{pre(b->exp1), b->op, pre(b->exp2)};
  if (auto b = exp.is<RELATION>()) return RELATION{pre(b->exp1), b->op, pre(b->exp2)};
  if (auto u = exp.is<UNARY>()) return UNARY{u->op, pre(u->exp)};
  if (auto u = exp.is<LUNARY>()) return LUNARY{u->op, pre(u->exp)};
  if (auto i = exp.is<IFEXP>()) {
    // Each pair is a condition and its value, and both may hold references, so both go through
    // prefixTuple; the order of the branches decides which one applies and is kept.
    std::vector<std::pair<Exp, Exp>> elseIfs;
    elseIfs.reserve(i->elseIfBranch.size());
    for (const auto& branch : i->elseIfBranch) elseIfs.push_back(prefixTuple(branch, prefix));
    return IFEXP{pre(i->ifExp), pre(i->trueBranch), pre(i->elseBranch), std::move(elseIfs)};
  }
  if (auto c = exp.is<CALL>()) {
    // The called name is never prefixed; a call in the iterator form stays.
    if (!c->functionArgs.is<FUNCTIONARGS>()) return exp;
    return CALL{c->function_, prefixFunctionArgs(c->functionArgs, prefix)};
  }
  if (auto c = exp.is<PARTEVALFUNCTION>()) {
    // This test must come before prefixFunctionArgs, which fails for the iterator form.
    if (!c->functionArgs.is<FUNCTIONARGS>()) return exp;
    return PARTEVALFUNCTION{c->function_, prefixFunctionArgs(c->functionArgs, prefix)};
  }
  if (auto a = exp.is<ARRAY>()) return ARRAY{preLst(a->arrayExp)};
  if (auto m = exp.is<MATRIX>()) {
    // Rows are rebuilt one by one, so the matrix keeps its shape: [x, 1; y, 2] becomes [a.x, 1;
    // a.y, 2].
    std::vector<std::vector<Exp>> rows;
    rows.reserve(m->matrix.size());
    for (const auto& row : m->matrix) rows.push_back(preLst(row));
    return MATRIX{std::move(rows)};
  }
  if (auto r = exp.is<RANGE>())
    return RANGE{pre(r->start), prefixUnqualifiedCrefsFromExpOpt(r->step, prefix), pre(r->stop)};
  if (auto t = exp.is<TUPLE>()) return TUPLE{preLst(t->expressions)};
  if (auto l = exp.is<LIST>()) return LIST{preLst(l->exps)};
  if (auto c = exp.is<CONS>()) return CONS{pre(c->head), pre(c->rest)};
  // The id is a plain name and not an expression, so it stays; just the expression beside it is
  // prefixed.
  if (auto a = exp.is<AS>()) return AS{a->id, pre(a->exp)};
  // Literals, end, quoted code, match expressions and value blocks stay.
  return exp;
}

// The result has the length and order of the input, which positional arguments depend on; an empty
// list gives an empty list.
std::vector<Absyn::Exp> prefixUnqualifiedCrefsFromExpLst(const std::vector<Absyn::Exp>& exps,
                                                         const SCode::Ident& prefix) {
  std::vector<Absyn::Exp> result;
  result.reserve(exps.size());
  for (const Absyn::Exp& e : exps) result.push_back(prefixUnqualifiedCrefsFromExp(e, prefix));
  return result;
}

std::optional<Absyn::Exp> prefixUnqualifiedCrefsFromExpOpt(const std::optional<Absyn::Exp>& exp,
                                                           const SCode::Ident& prefix) {
  // An absent expression stays absent: the range 1:n, which has no step, becomes 1:a.n and gains
  // none.
  if (!exp) return std::nullopt;
  return prefixUnqualifiedCrefsFromExp(*exp, prefix);
}

std::pair<Absyn::Exp, Absyn::Exp> prefixTuple(const std::pair<Absyn::Exp, Absyn::Exp>& pair,
                                               const SCode::Ident& prefix) {
  return {prefixUnqualifiedCrefsFromExp(pair.first, prefix),
          prefixUnqualifiedCrefsFromExp(pair.second, prefix)};
}

Absyn::FunctionArgs prefixFunctionArgs(const Absyn::FunctionArgs& args,
                                       const SCode::Ident& prefix) {
  // The reference points into args, which outlives it here as the caller's object.
  const auto& fa = args.as<Absyn::FUNCTIONARGS>();  // fails for the iterator form
  return Absyn::FUNCTIONARGS{prefixUnqualifiedCrefsFromExpLst(fa.args, prefix), fa.argNames};
}

}  // namespace SCodeUtil
