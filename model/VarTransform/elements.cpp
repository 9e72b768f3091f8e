// Replacements applied to flat-model elements: bindings and attributes of
// variables, equations of every kind with their nested element lists,
// algorithm sections, components, external-object classes and the bodies
// of Modelica functions. Nothing here simplifies.
#include "model/DAEUtil.hpp"
#include "model/VarTransform.hpp"

namespace VarTransform {

namespace {

// Rewrites an element tree by trying each element and keeping the original when the try fails.
// applyReplacementsDAE sends the model's elements and its functions through
// applyReplacementsDAEElts, which calls element for each one and catches its Failure. Nested lists
// go back through elts to the same function, so a failure inside a branch or a function body keeps
// only that inner element and not the whole construct. The struct holds the set by reference and
// must not outlive it.
struct EltReplacer {
  const VariableReplacements& repl;
  std::optional<ReplaceCondition> cond;

  DAE::Exp exp(const DAE::Exp& e) const { return replaceExp(e, repl, cond); }
  std::optional<DAE::Exp> opt(const std::optional<DAE::Exp>& e) const { return replaceExpOpt(e, repl, cond); }

  // A reference that must stay a reference; fails otherwise.
  DAE::ComponentRef cref(const DAE::ComponentRef& cr, const DAE::ExpType& ty) const {
    // The type ty is visible to the condition and to the type adjustment in replaceExp, but is
    // dropped from the result. With a rule x -> 3 the reference x becomes a constant, and this
    // fails; a reference that the condition refuses comes back unchanged.
    DAE::Exp x = exp(DAE::CREF{cr, ty});
    const auto* c = x.is<DAE::CREF>();
    if (c == nullptr) fail();
    return c->componentRef;
  }

  std::vector<DAE::Element> elts(const std::vector<DAE::Element>& es) const {
    return applyReplacementsDAEElts(es, repl, cond);
  }

  DAE::Element one(const DAE::Element& e) const {
    // Going through the list form gives the element its own fallback: if it cannot be rewritten it
    // comes back as it was, and the enclosing element is still rewritten.
    std::vector<DAE::Element> l = elts({e});
    if (l.size() != 1) fail();
    return l.front();
  }

  // The element rewritten; fails where the element is to stay as it is.
  DAE::Element element(const DAE::Element& e) const {
    if (const auto* v = e.is<DAE::VAR>()) {
      // Starting from a copy keeps every other field, the variable's own name included. If the
      // attributes fail, the copy is dropped and the variable also keeps its old binding.
      DAE::VAR out = *v;
      if (v->binding) out.binding = exp(*v->binding);
      out.attributes = applyReplacementsVarAttr(v->attributes, repl, cond);
      return out;
    }
    // The left side has to remain a reference. With the rules x -> 3 and y -> z, a definition of x
    // by y is kept whole, so y is not replaced in it either.
    if (const auto* d = e.is<DAE::DEFINE>()) {
      DAE::Exp x = exp(d->exp);
      return DAE::DEFINE{cref(d->componentRef, DAE::ET_OTHER{}), std::move(x), d->source};
    }
    if (const auto* d = e.is<DAE::INITIALDEFINE>()) {
      DAE::Exp x = exp(d->exp);
      return DAE::INITIALDEFINE{cref(d->componentRef, DAE::ET_OTHER{}), std::move(x), d->source};
    }
    // Both sides are expressions, so either may turn into anything: under the rules x -> 3 and y
    // -> z, x = y becomes 3 = z.
    if (const auto* q = e.is<DAE::EQUATION>()) {
      DAE::Exp l = exp(q->lhs);
      return DAE::EQUATION{std::move(l), exp(q->rhs), q->source};
    }
    // A rule that turns either reference into something else leaves both sides as they were.
    if (const auto* q = e.is<DAE::EQUEQUATION>()) {
      DAE::ComponentRef c1 = cref(q->cref1, DAE::ET_OTHER{});
      return DAE::EQUEQUATION{std::move(c1), cref(q->cref2, DAE::ET_OTHER{}), q->source};
    }
    if (const auto* q = e.is<DAE::ARRAY_EQUATION>()) {
      DAE::Exp l = exp(q->lhs);
      return DAE::ARRAY_EQUATION{q->dimensions, std::move(l), exp(q->rhs), q->source};
    }
    if (const auto* q = e.is<DAE::COMPLEX_EQUATION>()) {
      DAE::Exp l = exp(q->lhs);
      return DAE::COMPLEX_EQUATION{std::move(l), exp(q->rhs), q->source};
    }
    if (const auto* q = e.is<DAE::INITIAL_COMPLEX_EQUATION>()) {
      DAE::Exp l = exp(q->lhs);
      return DAE::INITIAL_COMPLEX_EQUATION{std::move(l), exp(q->rhs), q->source};
    }
    if (const auto* q = e.is<DAE::INITIALEQUATION>()) {
      DAE::Exp l = exp(q->lhs);
      return DAE::INITIALEQUATION{std::move(l), exp(q->rhs), q->source};
    }
    if (const auto* w = e.is<DAE::WHEN_EQUATION>()) {
      DAE::Exp c = exp(w->condition);
      std::optional<DAE::Element> elsewhen;
      // An elsewhen is itself an element, so a chain of them is rewritten by recursion.
      if (w->elsewhen) elsewhen = one(*w->elsewhen);
      return DAE::WHEN_EQUATION{std::move(c), elts(w->equations), std::move(elsewhen), w->source};
    }
    if (const auto* i = e.is<DAE::IF_EQUATION>()) return ifEquation(*i);
    if (const auto* i = e.is<DAE::INITIAL_IF_EQUATION>()) return ifEquation(*i);
    if (const auto* a = e.is<DAE::ALGORITHM>())
      return DAE::ALGORITHM{Algorithm::ALGORITHM{replaceEquationsStmts(a->algorithm.statementLst, repl, cond)},
                            a->source};
    if (const auto* a = e.is<DAE::INITIALALGORITHM>())
      return DAE::INITIALALGORITHM{
          Algorithm::ALGORITHM{replaceEquationsStmts(a->algorithm.statementLst, repl, cond)}, a->source};
    if (const auto* c = e.is<DAE::COMP>()) return DAE::COMP{c->name, elts(c->elements), c->source};
    if (const auto* f = e.is<DAE::FUNCTION>()) {
      // Only the first definition is rewritten, and it must be a FUNCTION_DEF; a function that
      // starts with another kind of definition stays as it is. Further definitions are carried
      // over by the copy.
      if (f->definitions.empty()) fail();
      const auto* body = f->definitions.front().is<DAE::FUNCTION_DEF>();
      if (body == nullptr) fail();
      DAE::FUNCTION out = *f;
      out.definitions.front() = DAE::FUNCTION_DEF{elts(body->body)};
      return out;
    }
    if (const auto* x = e.is<DAE::EXTOBJECTCLASS>()) {
      // Both functions travel as one list; the result keeps length and order, so l[0] is the
      // constructor and l[1] the destructor.
      std::vector<DAE::Element> l = elts({x->constructor, x->destructor});
      if (l.size() != 2) fail();
      return DAE::EXTOBJECTCLASS{x->path, l[0], l[1], x->source};
    }
    if (const auto* a = e.is<DAE::ASSERT>()) {
      DAE::Exp c = exp(a->condition);
      return DAE::ASSERT{std::move(c), exp(a->message), a->source};
    }
    if (const auto* t = e.is<DAE::TERMINATE>()) return DAE::TERMINATE{exp(t->message), t->source};
    if (const auto* r = e.is<DAE::REINIT>()) {
      DAE::Exp v = exp(r->exp);
      return DAE::REINIT{cref(r->componentRef, DAE::ET_REAL{}), std::move(v), r->source};
    }
    // Element kinds without a case above are kept unchanged by the caller's catch.
    fail();
  }

  template <class R>
  DAE::Element ifEquation(const R& i) const {
    // Serves both kinds of if-equation, which are built from the same four parts in the same
    // order. Conditions and branches keep their number and order, so the condition at a position
    // still belongs to the branch at that position.
    std::vector<DAE::Exp> conds;
    conds.reserve(i.conditions.size());
    for (const DAE::Exp& c : i.conditions) conds.push_back(exp(c));
    std::vector<std::vector<DAE::Element>> branches;
    branches.reserve(i.trueBranches.size());
    for (const auto& b : i.trueBranches) branches.push_back(elts(b));
    std::vector<DAE::Element> els = elts(i.elseBranch);
    return R{std::move(conds), std::move(branches), std::move(els), i.source};
  }
};

}  // namespace

std::vector<DAE::Element> applyReplacementsDAEElts(const std::vector<DAE::Element>& elts,
                                                   const VariableReplacements& repl,
                                                   std::optional<ReplaceCondition> cond) {
  // An empty set leaves the list as it is, without walking it.
  if (repl.forwardTable.entries.count == 0) return elts;
  EltReplacer r{repl, cond};
  std::vector<DAE::Element> out;
  out.reserve(elts.size());
  // One output per input, in order: the continue skips the fallback after a success, and a Failure
  // leads to the push of the original below. The rewriting works on local copies, so a failure
  // halfway leaves no partly replaced element behind. Exceptions other than Failure are passed on.
  for (const DAE::Element& e : elts) {
    try {
      out.push_back(r.element(e));
      continue;
    } catch (const Failure&) {
    }
    out.push_back(e);
  }
  return out;
}

std::optional<DAE::VariableAttributes> applyReplacementsVarAttr(const std::optional<DAE::VariableAttributes>& attr,
                                                                const VariableReplacements& repl,
                                                                std::optional<ReplaceCondition> cond) {
  if (!attr) return std::nullopt;
  // An attribute that is absent stays absent. Each case below starts from a copy, so fields it
  // does not assign keep their values.
  auto opt = [&](const std::optional<DAE::Exp>& e) { return replaceExpOpt(e, repl, cond); };
  if (const auto* a = attr->is<DAE::REAL_ATTRIBUTES>()) {
    DAE::REAL_ATTRIBUTES o = *a;
    o.quantity = opt(a->quantity);
    o.unit = opt(a->unit);
    o.displayUnit = opt(a->displayUnit);
    o.minMax.first = opt(a->minMax.first);
    o.minMax.second = opt(a->minMax.second);
    o.start = opt(a->start);
    o.fixed = opt(a->fixed);
    o.nominal = opt(a->nominal);
    return DAE::VariableAttributes(o);
  }
  if (const auto* a = attr->is<DAE::INT_ATTRIBUTES>()) {
    DAE::INT_ATTRIBUTES o = *a;
    o.quantity = opt(a->quantity);
    o.minMax.first = opt(a->minMax.first);
    o.minMax.second = opt(a->minMax.second);
    o.start = opt(a->start);
    o.fixed = opt(a->fixed);
    return DAE::VariableAttributes(o);
  }
  if (const auto* a = attr->is<DAE::BOOL_ATTRIBUTES>()) {
    DAE::BOOL_ATTRIBUTES o = *a;
    o.quantity = opt(a->quantity);
    o.start = opt(a->start);
    o.fixed = opt(a->fixed);
    return DAE::VariableAttributes(o);
  }
  if (const auto* a = attr->is<DAE::STRING_ATTRIBUTES>()) {
    DAE::STRING_ATTRIBUTES o = *a;
    o.quantity = opt(a->quantity);
    o.start = opt(a->start);
    return DAE::VariableAttributes(o);
  }
  // Reached for enumeration attributes; a VAR that has them is then kept whole by
  // applyReplacementsDAEElts.
  fail();
}

std::vector<std::pair<Absyn::Path, DAE::Element>> applyReplacementsDAEFuncLst(
    const std::vector<std::pair<Absyn::Path, DAE::Element>>& funcs, const VariableReplacements& repl,
    std::optional<ReplaceCondition> cond) {
  std::vector<std::pair<Absyn::Path, DAE::Element>> out;
  out.reserve(funcs.size());
  for (const auto& [path, fn] : funcs) {
    // The function goes in as a list of one, so a function that cannot be rewritten comes back
    // unchanged instead of failing the whole list. The paths are not touched by the replacement.
    std::vector<DAE::Element> l = applyReplacementsDAEElts({fn}, repl, cond);
    if (l.size() != 1) fail();
    out.emplace_back(path, l.front());
  }
  return out;
}

DAE::DAElist applyReplacementsDAE(const DAE::DAElist& dae, const VariableReplacements& repl,
                                  std::optional<ReplaceCondition> cond) {
  std::vector<DAE::Element> elts = applyReplacementsDAEElts(dae.elements, repl, cond);
  // The function tree is flattened, rewritten and built up again from a new tree under the same
  // paths. This happens for an empty set as well, where only the elements pass through unwalked.
  std::vector<std::pair<Absyn::Path, DAE::Element>> funcs =
      applyReplacementsDAEFuncLst(DAEUtil::avlTreeToList(dae.functions), repl, cond);
  return DAE::DAElist{std::move(elts), DAEUtil::avlTreeAddLst(funcs, DAEUtil::avlTreeNew())};
}

}  // namespace VarTransform
