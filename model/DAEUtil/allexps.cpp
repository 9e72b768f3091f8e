// Every expression a list of flat-model elements holds, as one list in a
// fixed order, for callers that search them (the code generators). Nothing
// is rebuilt and the expressions are not looked into.
#include "model/DAEUtil.hpp"
#include "model/Algorithm.hpp"
#include "model/Types.hpp"
#include "util/Debug.hpp"

namespace DAEUtil {

namespace {

// Dispatches on the kind of each element and gathers the expressions it holds, depth first.
// getAllExps joins the results of getAllExpsElement, which wraps elementExps, and elementExps
// calls getAllExps again for nested element lists. Component references pass through crefToExp, so
// callers get one uniform list. A single element that cannot be handled makes the whole collection
// fail.
void append(std::vector<DAE::Exp>& out, const std::vector<DAE::Exp>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

std::vector<DAE::Exp> elementExps(const DAE::Element& e) {
  std::vector<DAE::Exp> out;
  if (auto v = e.is<DAE::VAR>()) {
    // The order is binding, dimension subscripts, reference: x with one INDEX subscript 2 and
    // binding 5 gives 5, 2, x.
    if (v->binding) out.push_back(*v->binding);
    for (const DAE::Subscript& s : v->dims) append(out, getAllExpsSubscript(s));
    out.push_back(crefToExp(v->componentRef));
    return out;
  }
  if (auto d = e.is<DAE::DEFINE>()) return {crefToExp(d->componentRef), d->exp};
  if (auto d = e.is<DAE::INITIALDEFINE>()) return {crefToExp(d->componentRef), d->exp};
  if (auto q = e.is<DAE::EQUATION>()) return {q->lhs, q->rhs};
  if (auto q = e.is<DAE::INITIALEQUATION>()) return {q->lhs, q->rhs};
  if (auto a = e.is<DAE::ASSERT>()) return {a->condition, a->message};
  if (auto q = e.is<DAE::EQUEQUATION>()) return {crefToExp(q->cref1), crefToExp(q->cref2)};
  if (auto w = e.is<DAE::WHEN_EQUATION>()) {
    out.push_back(w->condition);
    std::vector<DAE::Element> body = w->equations;
    // The elsewhen is itself an element, so adding it to a copy of the body lets the recursion
    // walk the whole chain, with its condition after this body's expressions.
    if (w->elsewhen) body.push_back(*w->elsewhen);
    append(out, getAllExps(body));
    return out;
  }
  auto ifExps = [&](const auto& q) {
    // All conditions come before all branches, so two conditions give c1, c2, branch 1, branch 2,
    // else; a condition does not stand next to its own branch.
    out = q.conditions;
    for (const auto& b : q.trueBranches) append(out, getAllExps(b));
    append(out, getAllExps(q.elseBranch));
    return out;
  };
  if (auto q = e.is<DAE::IF_EQUATION>()) return ifExps(*q);
  if (auto q = e.is<DAE::INITIAL_IF_EQUATION>()) return ifExps(*q);
  if (auto a = e.is<DAE::ALGORITHM>()) return Algorithm::getAllExps(a->algorithm);
  if (auto a = e.is<DAE::INITIALALGORITHM>()) return Algorithm::getAllExps(a->algorithm);
  if (auto c = e.is<DAE::COMP>()) return getAllExps(c->elements);
  if (auto f = e.is<DAE::FUNCTION>()) {
    // Must come before front(), which is undefined on an empty vector. Only the first definition
    // is read, so later ones add nothing to the result.
    if (f->definitions.empty()) fail();
    const DAE::FunctionDefinition& first = f->definitions.front();
    if (auto d = first.is<DAE::FUNCTION_DEF>()) {
      out = getAllExps(d->body);
      append(out, Types::getAllExps(f->type));
      return out;
    }
    const DAE::FUNCTION_EXT& x = first.as<DAE::FUNCTION_EXT>();
    out = getAllExps(x.body);
    append(out, Types::getAllExps(f->type));
    append(out, getAllExpsExtarg(x.externalDecl.returnArg));
    for (const DAE::ExtArg& a : x.externalDecl.args) append(out, getAllExpsExtarg(a));
    return out;
  }
  if (e.is<DAE::RECORD_CONSTRUCTOR>()) return {};
  if (auto c = e.is<DAE::NORETCALL>())
    return {DAE::CALL{c->path, c->args, false, false, DAE::ET_OTHER{}, DAE::InlineType::NO_INLINE}};
  // An element kind not listed above is a failure, not an empty result.
  fail();
}

}  // namespace

std::vector<DAE::Exp> getAllExps(const std::vector<DAE::Element>& elements) {
  std::vector<DAE::Exp> out;
  for (const DAE::Element& e : elements) append(out, getAllExpsElement(e));
  return out;
}

std::vector<DAE::Exp> getAllExpsElement(const DAE::Element& element) {
  try {
    return elementExps(element);
  } catch (const Failure&) {
    // Nested lists come back through this function, so the line is logged once per level: a bad
    // element in a when-equation inside a COMP logs it three times.
    Debug::fprintln("failtrace", "- DAEUtil.getAllExpsElement failed");
    throw;
  }
}

std::vector<DAE::Exp> getAllExpsExtarg(const DAE::ExtArg& arg) {
  try {
    std::vector<DAE::Exp> out;
    if (auto a = arg.is<DAE::EXTARG>()) {
      out.push_back(crefToExp(a->componentRef));
      append(out, Types::getAllExps(a->type));
    } else if (auto a = arg.is<DAE::EXTARGEXP>()) {
      out.push_back(a->exp);
      append(out, Types::getAllExps(a->type));
    } else if (auto a = arg.is<DAE::EXTARGSIZE>()) {
      out.push_back(crefToExp(a->componentRef));
      append(out, Types::getAllExps(a->type));
      out.push_back(a->exp);
    }
    // An argument of a kind not tested above ends here with an empty list and does not fail.
    return out;
  } catch (const Failure&) {
    Debug::fprintln("failtrace", "- DAEUtil.getAllExpsExtarg failed");
    throw;
  }
}

std::vector<DAE::Exp> getAllExpsSubscript(const DAE::Subscript& sub) {
  if (auto s = sub.is<DAE::SLICE>()) return {s->exp};
  if (auto i = sub.is<DAE::INDEX>()) return {i->exp};
  return {};
}

}  // namespace DAEUtil
