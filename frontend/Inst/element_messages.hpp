// The instance a trial instantiation stands for, for the keys of the
// components it instantiates (see element_messages.cpp).
#pragma once
// Include after frontend/Inst.hpp.

#include <string>

#include "frontend/Prefix.hpp"

namespace Inst {

// A base class instantiated as a trial without a prefix stands for the class
// whose instance has the given prefix: the components it instantiates are
// keyed as that instance's, while the scope lives.
struct ElementKeyBase {
  explicit ElementKeyBase(const Prefix::Prefix& pre);
  ~ElementKeyBase();
  ElementKeyBase(const ElementKeyBase&) = delete;
  ElementKeyBase& operator=(const ElementKeyBase&) = delete;
  std::string saved;
};

}  // namespace Inst
