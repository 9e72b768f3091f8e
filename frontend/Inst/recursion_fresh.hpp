// A chain of classes of its own for a class instantiated for lookup.
#pragma once

#include <string>
#include <vector>

namespace Inst {

// While it lives, the chain of classes being followed through extends
// clauses and short definitions starts empty: a class instantiated for a
// lookup made while classes are followed (the start value of a Real-derived
// type that reads a package constant of another Real-derived type) meets
// those classes afresh, not as a cycle. A real cycle is still caught: the
// class a short definition names is looked up before it enters the chain.
// The chain that was under way is back when the object goes.
class FreshRecursionChain {
 public:
  FreshRecursionChain();
  FreshRecursionChain(const FreshRecursionChain&) = delete;
  FreshRecursionChain& operator=(const FreshRecursionChain&) = delete;
  ~FreshRecursionChain();

 private:
  std::vector<std::string> saved_;
};

}  // namespace Inst
