// Guards that change a variable for the extent of a scope and undo the
// change when the scope is left, by return or by failure.
#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace Util {

// Gives var a value while the guard lives; the value var had before comes
// back when it goes.
template <class T>
class ScopedValue {
 public:
  ScopedValue(T& var, T value) : var_(var), saved_(std::exchange(var, std::move(value))) {}
  ~ScopedValue() { var_ = std::move(saved_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& var_;
  T saved_;
};

// Pushes an item onto a stack while the guard lives, when there is one; it
// is popped again when the guard goes.
template <class T>
class ScopedPush {
 public:
  ScopedPush(std::vector<T>& stack, std::optional<T> item) {
    if (!item) return;
    stack.push_back(std::move(*item));
    stack_ = &stack;
  }
  ~ScopedPush() {
    if (stack_ != nullptr) stack_->pop_back();
  }
  ScopedPush(const ScopedPush&) = delete;
  ScopedPush& operator=(const ScopedPush&) = delete;

 private:
  std::vector<T>* stack_ = nullptr;
};

}  // namespace Util
