// The list of the references of connect equations, shared by the connection
// sets and by the frames of environments (for cardinality): copying it
// copies one handle.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "model/DAE.hpp"

namespace Connect {

// The references of the connect equations, oldest first. Copies share their
// storage; appending, replacing the references equal to one, and taking those
// under a component go through an index by first identifier, so none of them
// walks the whole list.
class RefList {
 public:
  RefList();
  RefList(std::initializer_list<DAE::ComponentRef> refs);
  explicit RefList(const std::vector<DAE::ComponentRef>& refs);
  size_t size() const;
  bool empty() const;
  // The reference at position i (0 is the oldest); i must be below size().
  DAE::ComponentRef operator[](size_t i) const;
  std::vector<DAE::ComponentRef> toVector() const;
  RefList pushBack(const DAE::ComponentRef& cref) const;
  // Each reference equal to cref by Exp::crefEqual replaced by cref (its
  // types).
  RefList update(const DAE::ComponentRef& cref) const;
  // The references that Exp::crefPrefixOf(prefix, _) holds for, in order.
  RefList withPrefix(const DAE::ComponentRef& prefix) const;
  friend bool operator==(const RefList& a, const RefList& b);

  struct Impl;

 private:
  explicit RefList(std::shared_ptr<const Impl> impl);
  std::shared_ptr<const Impl> impl_;
};

}  // namespace Connect
