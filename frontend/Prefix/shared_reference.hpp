// The reference of an instance's prefix, shared while the instance is made.
#pragma once

#include "frontend/Prefix.hpp"

namespace Prefix {

// While it lives, prefixToCref and prefixToCrefOpt build the reference of
// the prefix's components once and hand the same one to every caller: the
// instance's variables, equations and connections all ask for it. Scopes
// nest with the instances being made; nothing is kept after a scope ends.
class SharedReference {
 public:
  explicit SharedReference(const Prefix& prefix);
  ~SharedReference();
  SharedReference(const SharedReference&) = delete;
  SharedReference& operator=(const SharedReference&) = delete;
};

}  // namespace Prefix
