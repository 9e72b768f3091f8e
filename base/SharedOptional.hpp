// An optional value held once and shared by every copy of the handle: a
// record that carries a rarely present, sizeable field keeps one pointer
// for it, and copying the record copies no part of the value. Reads as a
// std::optional (test, `*`, `->`), compares by value, and is never changed
// in place: a new value is a new handle. Like every value it lives on the
// compiler's thread (the count is not atomic).
#pragma once

#include <optional>
#include <utility>

#include "base/Union.hpp"

template <class T>
class SharedOptional {
  Union<T> value_;  // empty: no value

 public:
  SharedOptional() noexcept = default;
  SharedOptional(std::nullopt_t) noexcept {}
  SharedOptional(const T& v) : value_(T(v)) {}
  SharedOptional(T&& v) : value_(std::move(v)) {}
  SharedOptional(const std::optional<T>& v) {
    if (v) value_ = Union<T>(T(*v));
  }
  SharedOptional(std::optional<T>&& v) {
    if (v) value_ = Union<T>(std::move(*v));
  }

  bool has_value() const noexcept { return !value_.empty(); }
  explicit operator bool() const noexcept { return has_value(); }
  const T& operator*() const noexcept { return *value_.template is<T>(); }
  const T* operator->() const noexcept { return value_.template is<T>(); }

  friend bool operator==(const SharedOptional& a, const SharedOptional& b) { return a.value_ == b.value_; }
};
