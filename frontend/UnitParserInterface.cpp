#include "frontend/UnitParserInterface.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Builtin.hpp"
#include "runtime/Union.hpp"

namespace UnitParserInterface {

namespace {

// What the unit parser knows beyond its base units: the weights registered
// for derived units. Never changed once shared; a change copies it first.
struct ParserState {
  std::vector<std::pair<std::string, double>> unitWeights;
};

std::shared_ptr<const ParserState>& current() {
  static std::shared_ptr<const ParserState> state = std::make_shared<const ParserState>();
  return state;
}

std::vector<std::shared_ptr<const ParserState>>& saved() {
  static std::vector<std::shared_ptr<const ParserState>> stack;
  return stack;
}

}  // namespace

void initModule() { resetState(); }

void checkpoint() { saved().push_back(current()); }

void rollback() {
  auto& stack = saved();
  if (stack.empty()) {
    print("Error, rollback on empty stack");
    fail();
  }
  current() = std::move(stack.back());
  stack.pop_back();
}

std::size_t stackDepth() { return saved().size(); }

void resetState() {
  saved().clear();
  current() = std::make_shared<const ParserState>();
}

}  // namespace UnitParserInterface
