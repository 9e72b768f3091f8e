// The chain of classes being followed through extends clauses and short
// class definitions, which turns a cycle into a message.
#include "frontend/Inst.hpp"
#include "frontend/Inst/recursion_fresh.hpp"
#include "base/Effects.hpp"
#include "model/Error.hpp"

namespace Inst {

namespace {

// Keeps one static list of the qualified class names being followed, and fails with a message when
// a name is entered twice. A RecursionChain counts what it entered, and its destructor removes
// that many from the end, so guards must be destroyed in reverse order of entering.
// FreshRecursionChain swaps the list for its own during its lifetime and swaps it back afterwards.
std::vector<std::string>& chain() {
  static std::vector<std::string> entries;
  return entries;
}

}  // namespace

RecursionChain::~RecursionChain() {
  std::vector<std::string>& c = chain();
  // Clamped at zero, because the unsigned subtraction would wrap if the list were shorter than the
  // count.
  const std::size_t keep = c.size() >= entered_ ? c.size() - entered_ : 0;
  for (std::size_t i = keep; i < c.size(); ++i) Effects::guardLeft("chain", c[i]);
  c.resize(keep);
}

void RecursionChain::enter(const Env::Env& scope, const std::string& className) {
  std::optional<Absyn::Path> path = Env::getEnvPath(scope);
  const std::string name = path ? Absyn::pathString(*path) + "." + className : className;
  std::vector<std::string>& c = chain();
  for (const std::string& e : c)
    if (e == name) {
      Error::addMessage(Error::RECURSIVE_DEFINITION, {name});
      fail();
    }
  // Added and counted only after the search, so a rejected name leaves nothing for the destructor
  // to remove.
  c.push_back(name);
  Effects::guardEntered("chain", name);
  ++entered_;
}

std::size_t RecursionChain::depth() { return chain().size(); }

FreshRecursionChain::FreshRecursionChain() { saved_.swap(chain()); }

FreshRecursionChain::~FreshRecursionChain() { saved_.swap(chain()); }

}  // namespace Inst
