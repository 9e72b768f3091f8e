// The messages of a component instantiated more than once in the same
// instance (see element_messages.cpp).
#pragma once
// Include after frontend/Inst.hpp.

#include <string>

#include "frontend/Prefix.hpp"
#include "frontend/SCode.hpp"
#include "util/ScopedValue.hpp"

namespace Inst {

// Messages of a component instantiated more than once in the same instance.
// The key names the component of an instance (the instance prefix, the name
// and the declaration's position).
std::string elementKey(const Prefix::Prefix& pre, const SCode::COMPONENT& comp);
// Called after an attempt at the component, with the checkpoint set before
// the attempt still set: takes the attempt's messages, drops those that
// repeat exactly a message an earlier attempt at the same component queued
// and that is still queued, and queues the rest again.
void dropRepeatsOfElement(const std::string& key);
// Forgets the attempts (a new instantiation starts).
void forgetElementMessages();
// The instance prefix of the class whose elements the late update types,
// for the keys of the components it updates.
struct UpdatePrefixScope : Util::ScopedValue<Prefix::Prefix> {
  explicit UpdatePrefixScope(const Prefix::Prefix& pre);
};
const Prefix::Prefix& currentUpdatePrefix();

// A base class instantiated as a trial without a prefix stands for the class
// whose instance has the given prefix: the components it instantiates are
// keyed as that instance's, while the scope lives.
struct ElementKeyBase : Util::ScopedValue<std::string> {
  explicit ElementKeyBase(const Prefix::Prefix& pre);
};

}  // namespace Inst
