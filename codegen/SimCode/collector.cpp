// The search of typed expressions for the outermost parts a matcher
// accepts, and the small reference helpers the templates call.
#include "codegen/SimCode.hpp"
#include "model/Algorithm.hpp"
#include "model/DAEUtil.hpp"
#include "model/Error.hpp"
#include "model/Exp.hpp"
#include "util/Debug.hpp"

namespace SimCode {

// ---------------------------------------------------------------------------
// Expression collector.

namespace {

// Moves the elements of more to the end of out, keeping their order. An empty out takes over the
// whole vector, so the first non-empty result costs no copying of elements.
void appendAll(std::vector<DAE::Exp>& out, std::vector<DAE::Exp>&& more) {
  if (out.empty()) {
    out = std::move(more);
    return;
  }
  out.reserve(out.size() + more.size());
  for (DAE::Exp& e : more) out.push_back(std::move(e));
}

// The results for the parts of an expression the matcher did not accept.
std::vector<DAE::Exp> searchParts(const DAE::Exp& exp, Matcher matcher) {
  using namespace DAE;
  std::vector<DAE::Exp> out;
  // Each part goes back through getMatchingExps, so the matcher is asked again at every level
  // down. Results gather in out in the order the parts are visited below.
  auto one = [&](const DAE::Exp& x) { appendAll(out, getMatchingExps(x, matcher)); };
  auto many = [&](const std::vector<DAE::Exp>& xs) {
    for (const DAE::Exp& x : xs) one(x);
  };
  if (const auto* b = exp.is<BINARY>()) {
    one(b->left);
    one(b->right);
  } else if (const auto* l = exp.is<LBINARY>()) {
    one(l->left);
    one(l->right);
  } else if (const auto* r = exp.is<RELATION>()) {
    one(r->left);
    one(r->right);
  } else if (const auto* u = exp.is<UNARY>()) {
    one(u->operand);
  } else if (const auto* lu = exp.is<LUNARY>()) {
    one(lu->operand);
  } else if (const auto* i = exp.is<IFEXP>()) {
    one(i->condition);
    one(i->thenBranch);
    one(i->elseBranch);
  } else if (const auto* c = exp.is<CALL>()) {
    many(c->arguments);
  } else if (const auto* p = exp.is<PARTEVALFUNCTION>()) {
    many(p->arguments);
  } else if (const auto* a = exp.is<ARRAY>()) {
    many(a->elements);
  } else if (const auto* m = exp.is<MATRIX>()) {
    // A matrix entry is a pair, and its first member is the expression to search.
    for (const auto& row : m->rows)
      for (const auto& entry : row) one(entry.first);
  } else if (const auto* rg = exp.is<RANGE>()) {
    one(rg->start);
    one(rg->stop);
    if (rg->step) one(*rg->step);
  } else if (const auto* t = exp.is<TUPLE>()) {
    many(t->elements);
  } else if (const auto* mt = exp.is<META_TUPLE>()) {
    many(mt->elements);
  } else if (const auto* ca = exp.is<CAST>()) {
    one(ca->operand);
  } else if (const auto* as = exp.is<ASUB>()) {
    one(as->array);
  } else if (const auto* s = exp.is<SIZE>()) {
    one(s->array);
    if (s->dimension) one(*s->dimension);
  } else if (const auto* v = exp.is<VALUEBLOCK>()) {
    // The result expression comes first, then the declarations, then the statements, and the
    // matches come out in that order.
    one(v->result);
    many(DAEUtil::getAllExps(v->declarations));
    many(Algorithm::getAllExpsStmts(v->statements));
  } else if (const auto* li = exp.is<LIST>()) {
    many(li->elements);
  } else if (const auto* co = exp.is<CONS>()) {
    one(co->head);
    one(co->tail);
  } else if (const auto* o = exp.is<META_OPTION>()) {
    if (o->value) one(*o->value);
  } else if (const auto* mr = exp.is<METARECORDCALL>()) {
    many(mr->arguments);
  } else if (const auto* rd = exp.is<REDUCTION>()) {
    // The body, then the range: a function whose body sums over a range
    // (sum(f(x[i]) for i in 1:n)) has its calls found, as on the default road.
    one(rd->body);
    one(rd->range);
  }
  // Constants, references, CODE and END hold nothing to search.
  return out;
}

}  // namespace

// Asks the matcher about the whole expression first and goes into its parts only when it declines.
// An accepted expression is not searched further here, so a matcher that also wants nested matches
// must collect them itself.
std::vector<DAE::Exp> getMatchingExps(const DAE::Exp& exp, Matcher matcher) {
  try {
    // An empty list still counts as acceptance and ends the search at this expression; only
    // nullopt or a Failure leads on to the parts.
    if (std::optional<std::vector<DAE::Exp>> r = matcher(exp)) return std::move(*r);
  } catch (const Failure&) {
    // A matcher that fails does not accept the expression.
  }
  try {
    return searchParts(exp, matcher);
  } catch (const Failure&) {
    // The failure is passed on after the trace, so one deep in an expression can leave a line for
    // each enclosing level, innermost first.
    Debug::fprintln("failtrace", "- SimCodegen.getMatchingExps failed: " + Exp::printExpStr(exp));
    fail();
  }
}

std::vector<DAE::Exp> getMatchingExpsList(const std::vector<DAE::Exp>& exps, Matcher matcher) {
  std::vector<DAE::Exp> out;
  for (const DAE::Exp& e : exps) appendAll(out, getMatchingExps(e, matcher));
  return out;
}

// Lists a call before the calls inside its arguments. For f(g(x), 1 + h(y)) the result is f(...),
// g(x), h(y): the sum is declined, so its parts are searched and h(y) turns up there.
std::optional<std::vector<DAE::Exp>> matchCallsOpt(const DAE::Exp& e) {
  const auto* c = e.is<DAE::CALL>();
  if (!c) return std::nullopt;
  std::vector<DAE::Exp> out{e};
  appendAll(out, getMatchingExpsList(c->arguments, matchCallsOpt));
  return out;
}

std::optional<std::vector<DAE::Exp>> matchFnRefsOpt(const DAE::Exp& e) {
  if (const auto* c = e.is<DAE::CREF>()) {
    if (c->type.is<DAE::ET_FUNCTION_NAME>()) return std::vector<DAE::Exp>{e};
    return std::nullopt;
  }
  if (const auto* p = e.is<DAE::PARTEVALFUNCTION>()) {
    // With another type the expression is declined, and the general search still goes through its
    // arguments.
    if (!p->type.is<DAE::ET_FUNCTION>()) return std::nullopt;
    // The partly applied function is given as a plain reference built from its path, ahead of the
    // references found in its arguments.
    std::vector<DAE::Exp> out{Exp::makeCrefExp(Exp::pathToCref(p->path), DAE::ET_FUNCTION{})};
    appendAll(out, getMatchingExpsList(p->arguments, matchFnRefsOpt));
    return out;
  }
  // The call itself is not listed. Without function references in its arguments the list is empty,
  // yet the call counts as accepted.
  if (const auto* c = e.is<DAE::CALL>()) return getMatchingExpsList(c->arguments, matchFnRefsOpt);
  return std::nullopt;
}

std::optional<std::vector<DAE::Exp>> matchMetarecordCalls(const DAE::Exp& e) {
  const auto* m = e.is<DAE::METARECORDCALL>();
  if (!m) return std::nullopt;
  std::vector<DAE::Exp> out{e};
  appendAll(out, getMatchingExpsList(m->arguments, matchMetarecordCalls));
  return out;
}

// Tests only the top expression: anything but a call fails, even if calls lie deeper inside.
std::vector<DAE::Exp> matchCalls(const DAE::Exp& e) {
  if (auto r = matchCallsOpt(e)) return std::move(*r);
  fail();
}

// Fails where matchFnRefsOpt declines, but a call without function references gives an empty list
// instead.
std::vector<DAE::Exp> matchFnRefs(const DAE::Exp& e) {
  if (auto r = matchFnRefsOpt(e)) return std::move(*r);
  fail();
}

// ---------------------------------------------------------------------------
// Component-reference helpers for the templates.

DAE::Exp buildCrefExpFromAsub(const DAE::Exp& e, const std::vector<DAE::Exp>& indices) {
  // This comes before the kind check, so without indices any expression is returned as it is; with
  // indices only a CREF will do.
  if (indices.empty()) return e;
  const auto* c = e.is<DAE::CREF>();
  if (!c) fail();
  std::vector<DAE::Subscript> subs;
  subs.reserve(indices.size());
  for (const DAE::Exp& i : indices) subs.push_back(Exp::makeIndexSubscript(i));
  // The new reference keeps the type of the original one, whatever the number of indices.
  return DAE::CREF{Exp::subscriptCref(c->componentRef, subs), c->type};
}

// Answers only for a CREF_IDENT; other forms report an internal error and fail, whereas
// crefSubIsScalar returns false for them.
bool crefNoSub(const DAE::ComponentRef& cr) {
  if (const auto* id = cr.is<DAE::CREF_IDENT>()) return id->subscripts.empty();
  Error::addMessage(Error::INTERNAL_ERROR, {""});
  fail();
}

// True when each subscript is an INDEX, which includes an empty list, so crefSubIsScalar also
// accepts a CREF_IDENT without subscripts.
bool subsToScalar(const std::vector<DAE::Subscript>& subs) {
  for (const DAE::Subscript& s : subs)
    if (!s.is<DAE::INDEX>()) return false;
  return true;
}

bool crefSubIsScalar(const DAE::ComponentRef& cr) {
  if (const auto* id = cr.is<DAE::CREF_IDENT>()) return subsToScalar(id->subscripts);
  return false;
}

}  // namespace SimCode
