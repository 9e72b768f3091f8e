// Guards that change a variable for the extent of a scope and undo the
// change when the scope is left, by return or by failure.
#pragma once

#include <cstddef>
#include <optional>
#include <unordered_set>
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

// Holds one count of a key in a multiset while the guard lives, so that the
// key's count is the number of its guards under way; a guard knows how many
// were under way when it was taken.
template <class Key>
class ScopedCount {
 public:
  ScopedCount(std::unordered_multiset<Key>& set, Key key)
      : set_(set), key_(std::move(key)), before_(set_.count(key_)) {
    set_.insert(key_);
  }
  ~ScopedCount() {
    if (auto it = set_.find(key_); it != set_.end()) set_.erase(it);
  }
  ScopedCount(const ScopedCount&) = delete;
  ScopedCount& operator=(const ScopedCount&) = delete;

  std::size_t before() const { return before_; }

 private:
  std::unordered_multiset<Key>& set_;
  Key key_;
  std::size_t before_;
};

}  // namespace Util
