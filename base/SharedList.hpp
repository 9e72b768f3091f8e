// A list whose copies and extensions share their cells.
//
// Adding an entry in front makes one cell and keeps the rest of the list, so
// lists that grow one entry at a time from one another (the class paths a
// flat-model element gathers on its way out of nested instances, one for
// every enclosing level, with every level's result kept) take memory and
// time in proportion to their entries, not to the sum of their lengths.
// Equality is by contents, identity first; the walks over a list are loops.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "base/Union.hpp"

template <class T>
class SharedList;

namespace shared_list_detail {
template <class T>
struct Cell {
  T head;
  SharedList<T> tail;
  size_t size;  // the entries from this cell to the end
};
}  // namespace shared_list_detail

template <class T>
class SharedList {
  using Cell = shared_list_detail::Cell<T>;
  Union<Cell> cells_;  // empty for the empty list

  explicit SharedList(Union<Cell> cells) : cells_(std::move(cells)) {}
  const Cell* first() const noexcept { return cells_.empty() ? nullptr : cells_.template is<Cell>(); }

 public:
  class const_iterator {
    const Cell* cell_ = nullptr;

   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    const_iterator() = default;
    explicit const_iterator(const Cell* cell) : cell_(cell) {}
    const T& operator*() const { return cell_->head; }
    const T* operator->() const { return &cell_->head; }
    const_iterator& operator++() {
      cell_ = cell_->tail.first();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.cell_ == b.cell_; }
  };

  SharedList() = default;
  SharedList(std::initializer_list<T> entries) : SharedList(entries.begin(), entries.end()) {}
  explicit SharedList(const std::vector<T>& entries) : SharedList(entries.begin(), entries.end()) {}
  template <class It>
  SharedList(It begin, It end) {
    std::vector<T> v(begin, end);
    for (size_t i = v.size(); i-- > 0;) *this = cons(std::move(v[i]), std::move(*this));
  }

  // The list with head in front of tail, which it shares.
  static SharedList cons(T head, SharedList tail) {
    const size_t n = tail.size() + 1;
    return SharedList(Union<Cell>(Cell{std::move(head), std::move(tail), n}));
  }

  bool empty() const noexcept { return cells_.empty(); }
  size_t size() const noexcept { return empty() ? 0 : first()->size; }
  const T& front() const {
    if (empty()) fail();
    return first()->head;
  }
  const_iterator begin() const { return const_iterator(first()); }
  const_iterator end() const { return const_iterator(); }

  std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }

  // The entries of a followed by those of b; b's cells are shared.
  static SharedList concat(const SharedList& a, const SharedList& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    std::vector<const T*> front;
    front.reserve(a.size());
    for (const T& x : a) front.push_back(&x);
    SharedList out = b;
    for (size_t i = front.size(); i-- > 0;) out = cons(*front[i], std::move(out));
    return out;
  }

  friend bool operator==(const SharedList& a, const SharedList& b) {
    if (a.size() != b.size()) return false;
    const Cell* x = a.first();
    const Cell* y = b.first();
    while (x != y) {
      if (!(x->head == y->head)) return false;
      x = x->tail.first();
      y = y->tail.first();
    }
    return true;
  }
};
