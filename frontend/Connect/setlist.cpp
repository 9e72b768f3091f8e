// The list of connection sets.
#include "backend/Exp.hpp"
#include "frontend/Connect.hpp"

namespace Connect {

struct SetList::Impl {
  std::vector<Set> sets;
};

SetList::SetList() = default;

SetList::SetList(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

SetList::SetList(const std::vector<Set>& sets) {
  if (!sets.empty()) impl_ = std::make_shared<const Impl>(Impl{sets});
}

size_t SetList::size() const { return impl_ ? impl_->sets.size() : 0; }

bool SetList::empty() const { return size() == 0; }

std::vector<Set> SetList::toVector() const { return impl_ ? impl_->sets : std::vector<Set>{}; }

// Same identifiers with equal subscripts; the types are not compared.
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

namespace {
bool holds(const Set& set, const DAE::ComponentRef& cref) {
  if (auto e = set.is<EQU>()) {
    for (const auto& m : e->members)
      if (sameCref(m.cref, cref)) return true;
  } else {
    for (const auto& m : set.as<FLOW>().members)
      if (sameCref(m.cref, cref)) return true;
  }
  return false;
}
}  // namespace

std::optional<Set> SetList::find(const DAE::ComponentRef& cref) const {
  if (!impl_) return std::nullopt;
  for (const auto& s : impl_->sets)
    if (holds(s, cref)) return s;
  return std::nullopt;
}

SetList SetList::pushFront(const Set& set) const {
  std::vector<Set> v;
  v.reserve(size() + 1);
  v.push_back(set);
  if (impl_) v.insert(v.end(), impl_->sets.begin(), impl_->sets.end());
  return SetList(v);
}

SetList SetList::append(const std::vector<Set>& more) const {
  std::vector<Set> v = toVector();
  v.insert(v.end(), more.begin(), more.end());
  return SetList(v);
}

bool operator==(const SetList& a, const SetList& b) {
  if (a.impl_ == b.impl_) return true;
  return a.toVector() == b.toVector();
}

}  // namespace Connect
