// The list of connection sets: the sets ordered by a position key (the
// newest set has the largest), and an index from the text of each member's
// reference to the keys of the sets that hold it.
#include <algorithm>

#include "model/Exp.hpp"
#include "frontend/Connect.hpp"
#include "frontend/Connect/PersistentMap.hpp"

namespace Connect {

// Keeps the connection sets in order and finds the set of a reference without walking the whole
// list. A lookup goes from the reference's text through the index to candidate keys, and from a
// key to a set whose members are then compared by sameCref. A change copies the Impl, edits the
// copy and wraps it in a new list, so lists already handed out keep their contents; the sets and
// the index have to be changed together. sameCref walks both references part by part and gives
// false for a form that is neither qualified nor a single identifier, even against itself.
bool sameCref(const DAE::ComponentRef& a, const DAE::ComponentRef& b) {
  const DAE::ComponentRef* x = &a;
  const DAE::ComponentRef* y = &b;
  for (;;) {
    if (auto qa = x->is<DAE::CREF_QUAL>()) {
      auto qb = y->is<DAE::CREF_QUAL>();
      if (!qb || qa->ident != qb->ident || !Exp::subscriptEqual(qa->subscripts, qb->subscripts))
        return false;
      x = &qa->rest;
      y = &qb->rest;
    } else if (auto ia = x->is<DAE::CREF_IDENT>()) {
      auto ib = y->is<DAE::CREF_IDENT>();
      return ib && ia->ident == ib->ident && Exp::subscriptEqual(ia->subscripts, ib->subscripts);
    } else {
      return false;
    }
  }
}

// Never empty: the empty list has no Impl. first is at least and last at
// most every key in use, so a set put in front or appended gets a key of its
// own.
struct SetList::Impl {
  // The descending key order makes forEach yield the front set first, which toVector and entries
  // rely on.
  PersistentMap<long, Set, std::greater<long>> sets;
  // Per member text, the keys of the sets holding it, in descending order.
  PersistentMap<std::string, std::vector<long>> index;
  // Removing a set leaves both bounds as they are, so they may lie outside the keys still in use.
  long first = 0;
  long last = 0;
};

namespace {

template <class F>
void forEachMember(const Set& set, F&& f) {
  if (auto e = set.is<EQU>()) {
    for (const auto& m : e->members) f(m.cref);
  } else {
    for (const auto& m : set.as<FLOW>().members) f(m.cref);
  }
}

bool holds(const Set& set, const DAE::ComponentRef& cref) {
  bool found = false;
  forEachMember(set, [&](const DAE::ComponentRef& c) { found = found || sameCref(c, cref); });
  return found;
}

std::string keyText(const DAE::ComponentRef& cref) { return Exp::printComponentRefStr(cref); }

// A set can hold the same reference twice, for instance a flow member with each face, so a key
// already listed is left alone. Otherwise it goes before the first smaller key: 3 put into {5, 2}
// gives {5, 3, 2}.
void addMemberToIndex(SetList::Impl& impl, const DAE::ComponentRef& c, long key) {
  std::string text = keyText(c);
  const std::vector<long>* old = impl.index.find(text);
  std::vector<long> keys = old ? *old : std::vector<long>{};
  if (std::find(keys.begin(), keys.end(), key) != keys.end()) return;
  keys.insert(std::upper_bound(keys.begin(), keys.end(), key, std::greater<long>()), key);
  impl.index = impl.index.insert(text, keys);
}

void addToIndex(SetList::Impl& impl, const Set& set, long key) {
  forEachMember(set, [&](const DAE::ComponentRef& c) { addMemberToIndex(impl, c, key); });
}

// When two members share a text, the second finds the key already gone, which does no harm. A text
// left without keys is dropped from the index.
void removeFromIndex(SetList::Impl& impl, const Set& set, long key) {
  forEachMember(set, [&](const DAE::ComponentRef& c) {
    std::string text = keyText(c);
    const std::vector<long>* old = impl.index.find(text);
    if (!old) return;
    std::vector<long> keys = *old;
    keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
    impl.index = keys.empty() ? impl.index.erase(text) : impl.index.insert(text, keys);
  });
}

}  // namespace

SetList::SetList() = default;

SetList::SetList(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

SetList::SetList(const std::vector<Set>& sets) : SetList(SetList().append(sets)) {}

size_t SetList::size() const { return impl_ ? impl_->sets.size() : 0; }

bool SetList::empty() const { return size() == 0; }

std::vector<Set> SetList::toVector() const {
  std::vector<Set> out;
  if (!impl_) return out;
  out.reserve(impl_->sets.size());
  impl_->sets.forEach([&](long, const Set& s) { out.push_back(s); });
  return out;
}

// Equal text only nominates a set; holds confirms it member by member. As the keys are in
// descending order, the set nearest the front wins when several hold the reference.
std::optional<SetList::Entry> SetList::findEntry(const DAE::ComponentRef& cref) const {
  if (!impl_) return std::nullopt;
  if (const std::vector<long>* keys = impl_->index.find(keyText(cref))) {
    for (long key : *keys) {
      const Set* s = impl_->sets.find(key);
      if (s && holds(*s, cref)) return Entry{key, *s};
    }
  }
  return std::nullopt;
}

std::optional<Set> SetList::find(const DAE::ComponentRef& cref) const {
  if (auto e = findEntry(cref)) return e->set;
  return std::nullopt;
}

SetList SetList::pushFront(const Set& set) const {
  auto impl = impl_ ? std::make_shared<Impl>(*impl_) : std::make_shared<Impl>();
  // With keys 0, -1 and -2 in use, the new front set gets 1.
  long key = impl_ ? impl->first + 1 : 0;
  if (!impl_) impl->last = 0;
  impl->first = key;
  impl->sets = impl->sets.insert(key, set);
  addToIndex(*impl, set, key);
  return SetList(std::shared_ptr<const Impl>(std::move(impl)));
}

SetList SetList::append(const std::vector<Set>& more) const {
  if (more.empty()) return *this;
  auto impl = impl_ ? std::make_shared<Impl>(*impl_) : std::make_shared<Impl>();
  if (!impl_) {
    impl->first = 0;
    // One above the first key to be given, since the loop decrements before use: three sets
    // appended to an empty list get 0, -1 and -2 and keep their order.
    impl->last = 1;
  }
  for (const auto& s : more) {
    long key = --impl->last;
    impl->sets = impl->sets.insert(key, s);
    addToIndex(*impl, s, key);
  }
  return SetList(std::shared_ptr<const Impl>(std::move(impl)));
}

// The other sets keep their keys, so an entry found earlier can still be used on the resulting
// list. An unknown key changes nothing.
SetList SetList::removeKey(long key) const {
  if (!impl_) return *this;
  const Set* s = impl_->sets.find(key);
  if (!s) return *this;
  auto impl = std::make_shared<Impl>(*impl_);
  removeFromIndex(*impl, *s, key);
  impl->sets = impl->sets.erase(key);
  // Returning to the list without an Impl keeps the rule that an Impl is not empty; numbering then
  // starts again at 0.
  if (impl->sets.empty()) return SetList();
  return SetList(std::shared_ptr<const Impl>(std::move(impl)));
}

std::vector<SetList::Entry> SetList::entries() const {
  std::vector<Entry> out;
  if (!impl_) return out;
  out.reserve(impl_->sets.size());
  impl_->sets.forEach([&](long key, const Set& s) { out.push_back(Entry{key, s}); });
  return out;
}

// Only added is entered in the index, so set must hold the members of the old set plus added. Any
// other new member would not be found by findEntry.
SetList SetList::replaceKeyAdding(long key, const Set& set, const DAE::ComponentRef& added) const {
  if (!impl_ || !impl_->sets.find(key)) return *this;
  auto impl = std::make_shared<Impl>(*impl_);
  impl->sets = impl->sets.insert(key, set);
  addMemberToIndex(*impl, added, key);
  return SetList(std::shared_ptr<const Impl>(std::move(impl)));
}

// Keys are not compared: lists built by different steps are equal when they hold equal sets in the
// same order.
bool operator==(const SetList& a, const SetList& b) {
  if (a.impl_ == b.impl_) return true;
  return a.toVector() == b.toVector();
}

}  // namespace Connect
