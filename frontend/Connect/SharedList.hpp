// A list of values, newest first, whose copies share one buffer: putting a
// value in front is constant time and never changes the lists it was made
// from. Used for the lists that the connection graph and the connection sets
// grow one entry at a time while a model is instantiated.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

namespace Connect {

template <class T>
class SharedList {
 public:
  SharedList() = default;
  // The values in list order (the first is the newest).
  SharedList(std::initializer_list<T> values) : SharedList(std::vector<T>(values)) {}
  explicit SharedList(const std::vector<T>& values) {
    if (values.empty()) return;
    buf_ = std::make_shared<std::vector<T>>(values.rbegin(), values.rend());
    len_ = values.size();
  }

  size_t size() const { return len_; }
  bool empty() const { return len_ == 0; }
  // The newest value; the list must not be empty.
  const T& front() const { return (*buf_)[len_ - 1]; }
  // The list with value in front. The buffer is stored oldest first; a list
  // that ends where its buffer ends appends in place, since every other
  // holder of the buffer reads only its own length of it.
  SharedList pushFront(const T& value) const {
    SharedList out;
    if (buf_ && buf_->size() == len_) {
      out.buf_ = buf_;
    } else {
      out.buf_ = std::make_shared<std::vector<T>>();
      out.buf_->reserve(len_ + 1);
      if (buf_) out.buf_->assign(buf_->begin(), buf_->begin() + static_cast<std::ptrdiff_t>(len_));
    }
    out.buf_->push_back(value);
    out.len_ = len_ + 1;
    return out;
  }
  // The list without its newest value; the list must not be empty.
  SharedList rest() const {
    SharedList out = *this;
    --out.len_;
    if (out.len_ == 0) out.buf_.reset();
    return out;
  }

  using const_iterator = typename std::vector<T>::const_reverse_iterator;
  // Newest first.
  const_iterator begin() const {
    return buf_ ? const_iterator(buf_->begin() + static_cast<std::ptrdiff_t>(len_)) : const_iterator();
  }
  const_iterator end() const { return buf_ ? buf_->crend() : const_iterator(); }
  std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }

  friend bool operator==(const SharedList& a, const SharedList& b) {
    if (a.len_ != b.len_) return false;
    if (a.buf_ == b.buf_) return true;
    for (size_t i = 0; i < a.len_; ++i)
      if (!((*a.buf_)[i] == (*b.buf_)[i])) return false;
    return true;
  }

 private:
  std::shared_ptr<std::vector<T>> buf_;
  size_t len_ = 0;
};

}  // namespace Connect
