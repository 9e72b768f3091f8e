// Reading the variables of a container in place.
#pragma once

#include "backend/DAELow.hpp"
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

}  // namespace DAELow
