// The numbering of delay() calls into their four-argument form, and the
// turning of derivative names back into der() calls.
#include "backend/DAELow.hpp"
#include "backend/DAELow/passes.hpp"
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "base/Builtin.hpp"

#include <initializer_list>
#include <optional>
#include <set>
#include <vector>

namespace DAELow {

namespace {

// Matches a plain identifier path only; a call whose path has another form is never taken for the
// named one.
bool isCallOf(const DAE::CALL& c, const char* name) {
  auto i = c.path.is<Absyn::IDENT>();
  return i && i->name == name;
}

// Visitor for Exp::traverseExp; the long is the next free number, threaded from node to node. With
// k = 3, delay(x, T) becomes delay(3, x, T, T) and delay(x, T, M) becomes delay(3, x, T, M), both
// passing on 4. Any other argument count comes back unchanged and uses up no number, so a call
// already in the four-argument form keeps the number it has.
std::pair<DAE::Exp, long> transformDelayExpression(const std::pair<DAE::Exp, long>& in) {
  const auto* c = in.first.is<DAE::CALL>();
  if (!c || !isCallOf(*c, "delay")) return in;
  const std::vector<DAE::Exp>& a = c->arguments;
  const long k = in.second;
  std::vector<DAE::Exp> args;
  if (a.size() == 2)
    args = {DAE::ICONST{k}, a[0], a[1], a[1]};
  else if (a.size() == 3)
    args = {DAE::ICONST{k}, a[0], a[1], a[2]};
  else
    return in;
  return {DAE::CALL{c->path, std::move(args), c->tuple, c->builtin, c->type, c->inlineType}, k + 1};
}

bool isDelayCall(const DAE::Exp& x) {
  const auto* c = x.is<DAE::CALL>();
  return c && isCallOf(*c, "delay");
}

// An absent expression holds no call.
bool mayHoldDelay(const std::optional<DAE::Exp>& e) { return e && maySeeNode(*e, isDelayCall); }

bool mayHoldDelay(const std::optional<DAE::VariableAttributes>& a) {
  if (!a) return false;
  if (auto r = a->is<DAE::REAL_ATTRIBUTES>())
    return mayHoldDelay(r->quantity) || mayHoldDelay(r->unit) || mayHoldDelay(r->displayUnit) ||
           mayHoldDelay(r->minMax.first) || mayHoldDelay(r->minMax.second) || mayHoldDelay(r->start) ||
           mayHoldDelay(r->fixed) || mayHoldDelay(r->nominal) || mayHoldDelay(r->boundStartEquation);
  if (auto r = a->is<DAE::INT_ATTRIBUTES>())
    return mayHoldDelay(r->quantity) || mayHoldDelay(r->minMax.first) || mayHoldDelay(r->minMax.second) ||
           mayHoldDelay(r->start) || mayHoldDelay(r->fixed) || mayHoldDelay(r->boundStartEquation);
  if (auto r = a->is<DAE::BOOL_ATTRIBUTES>())
    return mayHoldDelay(r->quantity) || mayHoldDelay(r->start) || mayHoldDelay(r->fixed) ||
           mayHoldDelay(r->boundStartEquation);
  if (auto r = a->is<DAE::STRING_ATTRIBUTES>())
    return mayHoldDelay(r->quantity) || mayHoldDelay(r->start) || mayHoldDelay(r->boundStartEquation);
  if (auto r = a->is<DAE::ENUM_ATTRIBUTES>())
    return mayHoldDelay(r->quantity) || mayHoldDelay(r->minMax.first) || mayHoldDelay(r->minMax.second) ||
           mayHoldDelay(r->start) || mayHoldDelay(r->fixed) || mayHoldDelay(r->boundStartEquation);
  // An attribute kind not listed above counts as possibly holding a call, which costs a full
  // traversal but misses nothing.
  return true;
}

}  // namespace

bool mayHoldDelay(const DAE::DAElist& dae) { return mayHoldDelayVisiting(dae, nullptr); }

// The kinds holdsDelay below opens (every case but its default).
bool delayWalkOpens(const DAE::Element& e) {
  // Keep these cases in step with the switch in holdsDelay: a kind added to or removed from one
  // belongs in the other too.
  switch (e.ctor()) {
    case ctorIndex<DAE::Element, DAE::VAR>():
    case ctorIndex<DAE::Element, DAE::DEFINE>():
    case ctorIndex<DAE::Element, DAE::INITIALDEFINE>():
    case ctorIndex<DAE::Element, DAE::EQUATION>():
    case ctorIndex<DAE::Element, DAE::INITIALEQUATION>():
    case ctorIndex<DAE::Element, DAE::COMPLEX_EQUATION>():
    case ctorIndex<DAE::Element, DAE::INITIAL_COMPLEX_EQUATION>():
    case ctorIndex<DAE::Element, DAE::ARRAY_EQUATION>():
    case ctorIndex<DAE::Element, DAE::EQUEQUATION>():
    case ctorIndex<DAE::Element, DAE::ASSERT>():
    case ctorIndex<DAE::Element, DAE::TERMINATE>():
    case ctorIndex<DAE::Element, DAE::WHEN_EQUATION>():
    case ctorIndex<DAE::Element, DAE::COMP>():
      return true;
    default:
      return false;
  }
}

namespace {

// The lists still to walk (the model's and its COMPs', which are visited,
// and those of when-equations, which are not) and the single elements
// (else-when branches).
using PendingLists = std::vector<std::pair<const std::vector<DAE::Element>*, bool>>;
using PendingElements = std::vector<const DAE::Element*>;

bool anyMayHoldDelay(std::initializer_list<const DAE::Exp*> es) {
  for (const DAE::Exp* e : es)
    if (maySeeNode(*e, isDelayCall)) return true;
  return false;
}

// Whether element e's own expressions may hold a delay() call, or e is an
// element the walk does not open; what lies within it goes to pending.
bool holdsDelay(const DAE::Element& e, PendingLists& pending, PendingElements& single) {
  switch (e.ctor()) {
    case ctorIndex<DAE::Element, DAE::VAR>(): {
      const auto& v = e.as<DAE::VAR>();
      return mayHoldDelay(v.binding) || mayHoldDelay(v.attributes);
    }
    case ctorIndex<DAE::Element, DAE::DEFINE>(): return anyMayHoldDelay({&e.as<DAE::DEFINE>().exp});
    case ctorIndex<DAE::Element, DAE::INITIALDEFINE>(): return anyMayHoldDelay({&e.as<DAE::INITIALDEFINE>().exp});
    case ctorIndex<DAE::Element, DAE::EQUATION>(): {
      const auto& q = e.as<DAE::EQUATION>();
      return anyMayHoldDelay({&q.lhs, &q.rhs});
    }
    case ctorIndex<DAE::Element, DAE::INITIALEQUATION>(): {
      const auto& q = e.as<DAE::INITIALEQUATION>();
      return anyMayHoldDelay({&q.lhs, &q.rhs});
    }
    case ctorIndex<DAE::Element, DAE::COMPLEX_EQUATION>(): {
      const auto& q = e.as<DAE::COMPLEX_EQUATION>();
      return anyMayHoldDelay({&q.lhs, &q.rhs});
    }
    case ctorIndex<DAE::Element, DAE::INITIAL_COMPLEX_EQUATION>(): {
      const auto& q = e.as<DAE::INITIAL_COMPLEX_EQUATION>();
      return anyMayHoldDelay({&q.lhs, &q.rhs});
    }
    case ctorIndex<DAE::Element, DAE::ARRAY_EQUATION>(): {
      const auto& q = e.as<DAE::ARRAY_EQUATION>();
      return anyMayHoldDelay({&q.lhs, &q.rhs});
    }
    case ctorIndex<DAE::Element, DAE::EQUEQUATION>(): return false;
    case ctorIndex<DAE::Element, DAE::ASSERT>(): {
      const auto& a = e.as<DAE::ASSERT>();
      return anyMayHoldDelay({&a.condition, &a.message});
    }
    case ctorIndex<DAE::Element, DAE::TERMINATE>(): return anyMayHoldDelay({&e.as<DAE::TERMINATE>().message});
    case ctorIndex<DAE::Element, DAE::WHEN_EQUATION>(): {
      const auto& w = e.as<DAE::WHEN_EQUATION>();
      // The body and the else-when branch are queued only if the condition leaves the answer open,
      // since a true result ends the walk anyway.
      if (anyMayHoldDelay({&w.condition})) return true;
      // The pending entries are pointers into the element, so the model has to stay alive and
      // unchanged until the walk ends.
      pending.push_back({&w.equations, false});
      if (w.elsewhen) single.push_back(&*w.elsewhen);
      return false;
    }
    // A component has no expressions tested here. Returning false lets the caller show the
    // component itself to the visitor before its queued elements are reached.
    case ctorIndex<DAE::Element, DAE::COMP>(): pending.push_back({&e.as<DAE::COMP>().elements, true}); return false;
    // A kind that is not opened is answered with true, so the walk errs only towards doing the
    // full traversal.
    default: return true;
  }
}

// True at the first element of the pending lists and elements that may
// hold a delay() call.
bool mayHoldDelayIn(PendingLists& pending, PendingElements& single,
                    const std::function<void(const DAE::Element&)>* visit) {
  // Both stacks are last in, first out, with single elements drained before the next list. For the
  // elements A, P{B}, Q{C}, D, where P and Q are components, the visitor sees A, P, Q, D, then C,
  // then B.
  while (!pending.empty() || !single.empty()) {
    if (!single.empty()) {
      const DAE::Element* e = single.back();
      single.pop_back();
      if (holdsDelay(*e, pending, single)) return true;
      continue;
    }
    // The pair is copied before the pop, because holdsDelay pushes onto this same vector while the
    // list is being walked and a reference into it would not survive that.
    const auto [list, visited] = pending.back();
    pending.pop_back();
    for (const DAE::Element& e : *list) {
      if (holdsDelay(e, pending, single)) return true;
      // An element is shown only after its own test came out false. When the walk ends with true,
      // the visitor has seen just the elements before that point, so what it gathered is partial.
      if (visit && visited) (*visit)(e);
    }
  }
  return false;
}

}  // namespace

// Function bodies are not searched: one function in the tree is enough for true, and so is a
// failure to list them.
bool functionsMayHoldDelay(const DAE::DAElist& dae) {
  const auto functions = tryCall([&] { return DAEUtil::avlTreeToList(dae.functions); });
  return !functions || !functions->empty();
}

bool mayHoldDelayVisiting(const DAE::DAElist& dae, const std::function<void(const DAE::Element&)>* visit) {
  // Tested before the walk starts, so with functions present the visitor is never called.
  if (functionsMayHoldDelay(dae)) return true;
  PendingLists pending{{&dae.elements, true}};
  PendingElements single;
  return mayHoldDelayIn(pending, single, visit);
}

bool elementMayHoldDelay(const DAE::Element& e, const std::function<void(const DAE::Element&)>* visit) {
  // A component is answered with false without a look at its elements; a caller that needs them
  // covered has to walk them itself.
  if (e.is<DAE::COMP>()) return false;
  PendingLists pending;
  PendingElements single;
  if (holdsDelay(e, pending, single)) return true;
  return mayHoldDelayIn(pending, single, visit);
}

// A model in which the walk can meet no delay() call (and can fail on
// nothing) is the model itself.
DAE::DAElist processDelayExpressions(const DAE::DAElist& dae) {
  if (!mayHoldDelay(dae)) return dae;
  // One counter, starting at 0, runs through the whole model, so no two calls numbered here share
  // a number.
  return DAEUtil::traverseDAE(dae, [](const DAE::Exp& e, long k) { return transformDelayExpressions(e, k); }, 0L)
      .first;
}

// The second part of the result is the next free number, to be handed to the following call; it
// equals next when nothing was rewritten.
std::pair<DAE::Exp, long> transformDelayExpressions(const DAE::Exp& e, long next) {
  // An expression without a delay() call is given back as it is.
  if (!maySeeNode(e, isDelayCall)) return {e, next};
  return Exp::traverseExp(e, transformDelayExpression, next);
}

std::vector<DAE::Exp> findDelaySubExpressions(const DAE::Exp& e) {
  using Found = std::vector<DAE::Exp>;
  auto collect = [](const std::pair<DAE::Exp, Found>& in) -> std::pair<DAE::Exp, Found> {
    const auto* c = in.first.is<DAE::CALL>();
    if (!c || !isCallOf(*c, "delay")) return in;
    // Each call found goes in front of the earlier ones, so the list is in reverse order of the
    // traversal: meeting d1 and then d2 gives {d2, d1}.
    Found out{in.first};
    out.insert(out.end(), in.second.begin(), in.second.end());
    return {in.first, std::move(out)};
  };
  return Exp::traverseExp(e, collect, Found{}).second;
}

std::vector<DAE::Exp> delayCalls(const DAELow& dlow) {
  std::vector<DAE::Exp> out;
  // Shared by both collect calls below, so a numbered call met among the equations is not listed
  // again from the events.
  std::set<long> numbers;
  auto collect = [&](const std::vector<DAE::Exp>& exps) {
    for (const DAE::Exp& e : exps)
      for (DAE::Exp& d : findDelaySubExpressions(e)) {
        const auto& c = d.as<DAE::CALL>();
        const auto* k = c.arguments.empty() ? nullptr : c.arguments[0].is<DAE::ICONST>();
        // Only four-argument calls with a constant integer in front are compared by number, the
        // first one met being kept. Calls in another form are all listed, repeats included.
        if (k && c.arguments.size() == 4 && !numbers.insert(k->value).second) continue;
        out.push_back(std::move(d));
      }
  };
  collect(getAllExps(dlow));
  collect(getEventExps(dlow));
  return out;
}

std::pair<DAE::Exp, std::string> renameDerivativesExp(const std::pair<DAE::Exp, std::string>& in) {
  const std::string& prefix = in.second;
  const auto* c = in.first.is<DAE::CREF>();
  if (!c) return in;
  const auto* i = c->componentRef.is<DAE::CREF_IDENT>();
  // An identifier shorter than the prefix compares unequal here and is returned unchanged.
  if (!i || i->ident.compare(0, prefix.size(), prefix) != 0) return in;
  std::string name = i->ident;
  // Every occurrence of the prefix is removed, not just the leading one: with prefix "$D", "$Dx"
  // gives der(x) and "$Da$Db" gives der(ab). The test for an empty prefix is needed because find
  // would then succeed at 0 for ever while erase removes nothing.
  if (!prefix.empty())
    for (size_t pos; (pos = name.find(prefix)) != std::string::npos;) name.erase(pos, prefix.size());
  DAE::Exp arg = DAE::CREF{DAE::CREF_IDENT{name, i->type, i->subscripts}, c->type};
  // Built as a non-tuple builtin Real call that is not inlined, the form that isDerCall and
  // stateDerivative in derivatives.cpp test for.
  return {DAE::CALL{Absyn::IDENT{"der"}, {arg}, false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE}, prefix};
}

}  // namespace DAELow
