// The list of connect-equation references: the references by position, and
// an index from the first identifier of each (cut at its first '.' or '[')
// to the positions holding it.
//
// Two references that Exp::crefEqual or Exp::crefPrefixOf (with a single
// identifier as the prefix) relate have the same cut first identifier: the
// identifiers are compared as they are, or as the texts of the references,
// which begin with the first identifier followed by '.', '[' or nothing. Only
// the references of that key are therefore tested. The texts of the Modelica
// output mode join the parts differently, so there every reference is tested.
#include <algorithm>

#include "backend/Exp.hpp"
#include "frontend/Connect.hpp"
#include "frontend/Connect/PersistentMap.hpp"
#include "runtime/ZubOptions.hpp"

namespace Connect {

struct RefList::Impl {
  PersistentMap<long, DAE::ComponentRef> refs;
  // Per key, the positions holding it, the largest first.
  PersistentMap<std::string, SharedList<long>> index;
};

namespace {

std::string keyOf(const DAE::ComponentRef& cref) {
  const std::string* ident = nullptr;
  if (auto q = cref.is<DAE::CREF_QUAL>()) ident = &q->ident;
  else if (auto i = cref.is<DAE::CREF_IDENT>()) ident = &i->ident;
  if (!ident) return std::string();
  return ident->substr(0, ident->find_first_of(".["));
}

void addToIndex(RefList::Impl& impl, const std::string& key, long pos) {
  const SharedList<long>* old = impl.index.find(key);
  impl.index = impl.index.insert(key, (old ? *old : SharedList<long>()).pushFront(pos));
}

void append(RefList::Impl& impl, const DAE::ComponentRef& cref) {
  long pos = static_cast<long>(impl.refs.size());
  impl.refs = impl.refs.insert(pos, cref);
  addToIndex(impl, keyOf(cref), pos);
}

// The positions that may hold a reference related to cref, ascending.
std::vector<long> candidates(const RefList::Impl& impl, const DAE::ComponentRef& cref) {
  std::vector<long> out;
  if (ZubOptions::modelicaOutput()) {
    out.reserve(impl.refs.size());
    for (size_t i = 0; i < impl.refs.size(); ++i) out.push_back(static_cast<long>(i));
    return out;
  }
  const SharedList<long>* positions = impl.index.find(keyOf(cref));
  if (!positions) return out;
  out.assign(positions->begin(), positions->end());
  // A position may also be listed out of order, under a second key.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

RefList::RefList() = default;

RefList::RefList(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

RefList::RefList(std::initializer_list<DAE::ComponentRef> refs)
    : RefList(std::vector<DAE::ComponentRef>(refs)) {}

RefList::RefList(const std::vector<DAE::ComponentRef>& refs) {
  if (refs.empty()) return;
  auto impl = std::make_shared<Impl>();
  for (const auto& r : refs) append(*impl, r);
  impl_ = std::move(impl);
}

size_t RefList::size() const { return impl_ ? impl_->refs.size() : 0; }

bool RefList::empty() const { return size() == 0; }

DAE::ComponentRef RefList::operator[](size_t i) const { return *impl_->refs.find(static_cast<long>(i)); }

std::vector<DAE::ComponentRef> RefList::toVector() const {
  std::vector<DAE::ComponentRef> out;
  if (!impl_) return out;
  out.reserve(impl_->refs.size());
  impl_->refs.forEach([&](long, const DAE::ComponentRef& c) { out.push_back(c); });
  return out;
}

RefList RefList::pushBack(const DAE::ComponentRef& cref) const {
  auto impl = impl_ ? std::make_shared<Impl>(*impl_) : std::make_shared<Impl>();
  append(*impl, cref);
  return RefList(std::shared_ptr<const Impl>(std::move(impl)));
}

RefList RefList::update(const DAE::ComponentRef& cref) const {
  if (!impl_) return *this;
  std::shared_ptr<Impl> impl;
  for (long pos : candidates(*impl_, cref)) {
    const DAE::ComponentRef& old = *impl_->refs.find(pos);
    if (!Exp::crefEqual(old, cref) || old == cref) continue;
    if (!impl) impl = std::make_shared<Impl>(*impl_);
    impl->refs = impl->refs.insert(pos, cref);
    // Equal references have equal keys, except in the texts of the Modelica
    // output mode: there the position is listed under the new key as well.
    std::string key = keyOf(cref);
    if (key != keyOf(old)) addToIndex(*impl, key, pos);
  }
  if (!impl) return *this;
  return RefList(std::shared_ptr<const Impl>(std::move(impl)));
}

RefList RefList::withPrefix(const DAE::ComponentRef& prefix) const {
  if (!impl_) return *this;
  auto impl = std::make_shared<Impl>();
  for (long pos : candidates(*impl_, prefix)) {
    const DAE::ComponentRef& r = *impl_->refs.find(pos);
    if (Exp::crefPrefixOf(prefix, r)) append(*impl, r);
  }
  if (impl->refs.empty()) return RefList();
  return RefList(std::shared_ptr<const Impl>(std::move(impl)));
}

bool operator==(const RefList& a, const RefList& b) {
  if (a.impl_ == b.impl_) return true;
  return a.toVector() == b.toVector();
}

}  // namespace Connect
