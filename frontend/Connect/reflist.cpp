// The list of connect-equation references: the references by position, and
// an index of the positions by the first identifier of each reference (cut at
// its first '.' or '['), and within one identifier by the integer constants
// subscripting a qualified reference's first part.
//
// Two references that Exp::crefEqual relates, or Exp::crefPrefixOf with a
// prefix of one part, have the same cut first identifier: the identifiers are
// compared as they are, or the texts of the references, which begin with the
// first identifier followed by '.', '[' or nothing. A reference whose first
// identifier is plain (no '.' or '[') and subscripted by integer constants
// only (or not at all) is related only to references with the same constants
// there, or to references of other forms: the constants are compared as
// expressions, a single identifier is compared with a qualified reference by
// their texts, of which only the qualified one holds a '.', and an
// enumeration literal subscript is not of that form. So only those positions
// are tested. The texts of the Modelica output mode join the parts
// differently: there every reference is tested.
#include <algorithm>
#include <optional>

#include "model/Exp.hpp"
#include "frontend/Connect.hpp"
#include "frontend/Connect/PersistentMap.hpp"
#include "frontend/Connect/ident_key.hpp"
#include "base/ZubOptions.hpp"

namespace Connect {

namespace {

// Where a reference is listed: its cut first identifier, and the constants
// of its first part when it is of the indexed form.
struct Placement {
  std::string ident;
  std::optional<std::vector<long>> indices;
  bool operator==(const Placement&) const = default;
};

using Positions = SharedList<long>;  // the largest first
using IndexKey = std::pair<std::string, std::vector<long>>;

// The identifier and subscripts of a reference's first part; null for WILD.
const std::string* firstPart(const DAE::ComponentRef& cref, const std::vector<DAE::Subscript>*& subs) {
  if (auto q = cref.is<DAE::CREF_QUAL>()) {
    subs = &q->subscripts;
    return &q->ident;
  }
  if (auto i = cref.is<DAE::CREF_IDENT>()) {
    subs = &i->subscripts;
    return &i->ident;
  }
  return nullptr;
}

std::optional<std::vector<long>> constantIndices(const std::vector<DAE::Subscript>& subs) {
  std::vector<long> out;
  out.reserve(subs.size());
  for (const DAE::Subscript& s : subs) {
    const auto* index = s.is<DAE::INDEX>();
    const auto* value = index ? index->exp.is<DAE::ICONST>() : nullptr;
    if (!value) return std::nullopt;
    out.push_back(value->value);
  }
  return out;
}

Placement placementOf(const DAE::ComponentRef& cref) {
  const std::vector<DAE::Subscript>* subs = nullptr;
  const std::string* ident = firstPart(cref, subs);
  if (!ident) return {};
  Placement p{identKey(cref), std::nullopt};
  if (p.ident.size() == ident->size()) p.indices = constantIndices(*subs);
  return p;
}

}  // namespace

// A list taken from another by withPrefix is kept as the list it is taken
// from and the prefix until it is read, when its references are taken once
// (an instance's frame gets such a list for each of its components, and
// most are never read); then as a plain vector (flat) until an operation
// needs its index, which is then built once: most such lists are only read
// whole, by cardinality.
struct RefList::Impl {
  struct Taking {
    std::shared_ptr<const Impl> from;
    DAE::ComponentRef prefix;
  };
  mutable std::optional<Taking> taking;
  mutable std::optional<std::vector<DAE::ComponentRef>> flat;
  mutable std::shared_ptr<const Impl> built;
  // Per identKey, the reference of the last update of these references by
  // a reference of that key, and the last position it saw: up to it, no
  // position related to it holds a reference it would change. A later
  // update by an equal reference looks only after it (the same connector is
  // typed again by every instance of a class). An update changes only
  // positions of its own key.
  struct UpdateSeen {
    DAE::ComponentRef cref;
    long upTo;
    bool all;
  };
  mutable PersistentMap<std::string, UpdateSeen> seen;
  PersistentMap<long, DAE::ComponentRef> refs;
  // Every position by identifier; those not of the indexed form by
  // identifier; those of the indexed form by identifier and constants.
  PersistentMap<std::string, Positions> all;
  PersistentMap<std::string, Positions> general;
  PersistentMap<IndexKey, Positions> indexed;
};

namespace {

template <class K>
void addTo(PersistentMap<K, Positions>& map, const K& key, long pos) {
  const Positions* old = map.find(key);
  map = map.insert(key, (old ? *old : Positions()).pushFront(pos));
}

void list(RefList::Impl& impl, const Placement& p, long pos) {
  addTo(impl.all, p.ident, pos);
  if (p.indices)
    addTo(impl.indexed, IndexKey{p.ident, *p.indices}, pos);
  else
    addTo(impl.general, p.ident, pos);
}

void append(RefList::Impl& impl, const DAE::ComponentRef& cref) {
  long pos = static_cast<long>(impl.refs.size());
  impl.refs = impl.refs.insert(pos, cref);
  list(impl, placementOf(cref), pos);
}

// The positions after `after` that may hold a reference related to cref,
// ascending. A list of positions is newest first, and the positions above
// `after` were listed after every position up to it when `after` comes from
// the last update (see RefList::update); otherwise `after` is -1.
std::vector<long> candidates(const RefList::Impl& impl, const DAE::ComponentRef& cref, long after = -1) {
  std::vector<long> out;
  if (ZubOptions::modelicaOutput()) {
    for (long i = after + 1; i < static_cast<long>(impl.refs.size()); ++i) out.push_back(i);
    return out;
  }
  Placement p = placementOf(cref);
  auto take = [&](const Positions* positions) {
    if (!positions) return;
    for (long pos : *positions) {
      if (pos <= after) break;
      out.push_back(pos);
    }
  };
  if (p.indices) {
    take(impl.general.find(p.ident));
    take(impl.indexed.find(IndexKey{p.ident, *p.indices}));
  } else {
    take(impl.all.find(p.ident));
  }
  // A position may be listed twice, when an update changed its placement.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The references under the prefix, in order.
std::vector<DAE::ComponentRef> takeUnder(const RefList::Impl& source, const DAE::ComponentRef& prefix);

// The list with its references taken, when it is taken from another.
const RefList::Impl& taken(const RefList::Impl& impl) {
  if (impl.taking) {
    impl.flat = takeUnder(*impl.taking->from, impl.taking->prefix);
    impl.taking.reset();
  }
  return impl;
}

// The list with its index: the list itself, or the one built from its
// vector.
const RefList::Impl& withIndex(const RefList::Impl& impl) {
  taken(impl);
  if (!impl.flat) return impl;
  if (!impl.built) {
    auto made = std::make_shared<RefList::Impl>();
    for (const auto& r : *impl.flat) append(*made, r);
    impl.built = std::move(made);
  }
  return *impl.built;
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

size_t RefList::size() const {
  if (!impl_) return 0;
  taken(*impl_);
  return impl_->flat ? impl_->flat->size() : impl_->refs.size();
}

bool RefList::empty() const { return size() == 0; }

DAE::ComponentRef RefList::operator[](size_t i) const {
  taken(*impl_);
  if (impl_->flat) return (*impl_->flat)[i];
  return *impl_->refs.find(static_cast<long>(i));
}

std::vector<DAE::ComponentRef> RefList::toVector() const {
  std::vector<DAE::ComponentRef> out;
  if (!impl_) return out;
  taken(*impl_);
  if (impl_->flat) return *impl_->flat;
  out.reserve(impl_->refs.size());
  impl_->refs.forEach([&](long, const DAE::ComponentRef& c) { out.push_back(c); });
  return out;
}

RefList RefList::pushBack(const DAE::ComponentRef& cref) const {
  auto impl = impl_ ? std::make_shared<Impl>(withIndex(*impl_)) : std::make_shared<Impl>();
  append(*impl, cref);
  return RefList(std::shared_ptr<const Impl>(std::move(impl)));
}

RefList RefList::update(const DAE::ComponentRef& cref) const {
  if (!impl_) return *this;
  const Impl& source = withIndex(*impl_);
  const bool all = ZubOptions::modelicaOutput();
  const std::string key = identKey(cref);
  const Impl::UpdateSeen* last = source.seen.find(key);
  const bool again = last && last->all == all && last->cref == cref;
  std::shared_ptr<Impl> impl;
  for (long pos : candidates(source, cref, again ? last->upTo : -1)) {
    const DAE::ComponentRef& old = *source.refs.find(pos);
    if (!Exp::crefEqual(old, cref) || old == cref) continue;
    if (!impl) impl = std::make_shared<Impl>(source);
    impl->refs = impl->refs.insert(pos, cref);
    // Equal references may be of different forms: the position is then
    // listed where the new one belongs as well.
    Placement p = placementOf(cref);
    if (!(p == placementOf(old))) list(*impl, p, pos);
  }
  const Impl& result = impl ? *impl : source;
  result.seen = result.seen.insert(key, Impl::UpdateSeen{cref, static_cast<long>(source.refs.size()) - 1, all});
  if (!impl) return *this;
  return RefList(std::shared_ptr<const Impl>(std::move(impl)));
}

namespace {

std::vector<DAE::ComponentRef> takeUnder(const RefList::Impl& from, const DAE::ComponentRef& prefix) {
  const RefList::Impl& source = withIndex(from);
  std::vector<DAE::ComponentRef> out;
  for (long pos : candidates(source, prefix)) {
    const DAE::ComponentRef& r = *source.refs.find(pos);
    if (Exp::crefPrefixOf(prefix, r)) out.push_back(r);
  }
  return out;
}

}  // namespace

RefList RefList::withPrefix(const DAE::ComponentRef& prefix) const {
  if (!impl_) return *this;
  auto impl = std::make_shared<Impl>();
  impl->taking = Impl::Taking{impl_, prefix};
  return RefList(std::shared_ptr<const Impl>(std::move(impl)));
}

bool operator==(const RefList& a, const RefList& b) {
  if (a.impl_ == b.impl_) return true;
  // Taken alike from one list, and neither read yet.
  if (a.impl_ && b.impl_ && a.impl_->taking && b.impl_->taking && a.impl_->taking->from == b.impl_->taking->from &&
      a.impl_->taking->prefix == b.impl_->taking->prefix)
    return true;
  return a.toVector() == b.toVector();
}

}  // namespace Connect
