// Reading the variables of a container in place.
#pragma once

#include "backend/DAELow.hpp"
#include "backend/DAELow/passes.hpp"
#include "base/Builtin.hpp"

namespace DAELow {

// Calls f on each variable of the container in position order, without
// copying it; fails on an empty slot, as listing the container would.
template <class F>
void eachVar(const Variables& vars, F&& f) {
  const VariableArray& arr = vars.varArr;
  for (long p = 0; p < arr.numberOfElements; ++p) {
    const VarSlot& slot = arr.varOptArr.get(p + 1);
    if (!slot) fail();
    f(*slot);
  }
}

// Whether f holds for one of the subscript expressions (indices and slices)
// of any part of the reference, from the first part to the last.
template <class F>
bool anySubscriptExp(const DAE::ComponentRef& cr, F&& f) {
  for (const DAE::ComponentRef* part = &cr; part != nullptr;) {
    const std::vector<DAE::Subscript>* subs = nullptr;
    const DAE::ComponentRef* next = nullptr;
    if (const auto* q = part->is<DAE::CREF_QUAL>()) {
      subs = &q->subscripts;
      next = &q->rest;
    } else if (const auto* i = part->is<DAE::CREF_IDENT>()) {
      subs = &i->subscripts;
    }
    if (subs != nullptr)
      for (const DAE::Subscript& s : *subs) {
        if (const auto* x = s.is<DAE::INDEX>(); x && f(x->exp)) return true;
        if (const auto* x = s.is<DAE::SLICE>(); x && f(x->exp)) return true;
      }
    part = next;
  }
  return false;
}

// The walk of e that the readers of indexed arrays share: each component
// reference goes to onRef (the subscript expressions of its parts are then
// walked too), and each array-subscript expression of a variable whose
// subscripts vary goes to onIndexed with the variable's reference.
template <class R, class I>
void walkIndexedReads(const DAE::Exp& e, R&& onRef, I&& onIndexed) {
  detail::PendingNodes pending(&e);
  while (!pending.empty()) {
    const DAE::Exp& x = *pending.pop();
    if (const auto* c = x.is<DAE::CREF>()) {
      onRef(*c);
      anySubscriptExp(c->componentRef, [&](const DAE::Exp& s) {
        pending.push_back(&s);
        return false;
      });
      continue;
    }
    if (const auto* a = x.is<DAE::ASUB>())
      if (const auto* c = a->array.is<DAE::CREF>())
        for (const DAE::Exp& s : a->subscripts)
          if (subscriptVaries(s)) {
            onIndexed(c->componentRef);
            break;
          }
    detail::pushOperands(x, pending);
  }
}

}  // namespace DAELow
