// The list of deleted conditional components: the components newest first,
// and an index of them by identKey, which a reference they are a prefix of
// shares (in the Modelica output mode every one is tested).
#include "model/Exp.hpp"
#include "frontend/Connect.hpp"
#include "frontend/Connect/PersistentMap.hpp"
#include "frontend/Connect/ident_key.hpp"
#include "base/ZubOptions.hpp"

namespace Connect {

struct DeletedList::Impl {
  SharedList<DAE::ComponentRef> all;
  PersistentMap<std::string, SharedList<DAE::ComponentRef>> byKey;
};

DeletedList::DeletedList() = default;

DeletedList::DeletedList(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

DeletedList::DeletedList(std::initializer_list<DAE::ComponentRef> crefs) {
  // The first given is the newest.
  std::vector<DAE::ComponentRef> v(crefs);
  DeletedList out;
  for (auto it = v.rbegin(); it != v.rend(); ++it) out = out.pushFront(*it);
  impl_ = out.impl_;
}

size_t DeletedList::size() const { return impl_ ? impl_->all.size() : 0; }

bool DeletedList::empty() const { return size() == 0; }

std::vector<DAE::ComponentRef> DeletedList::toVector() const {
  return impl_ ? impl_->all.toVector() : std::vector<DAE::ComponentRef>{};
}

DeletedList DeletedList::pushFront(const DAE::ComponentRef& cref) const {
  auto impl = impl_ ? std::make_shared<Impl>(*impl_) : std::make_shared<Impl>();
  impl->all = impl->all.pushFront(cref);
  std::string key = identKey(cref);
  const SharedList<DAE::ComponentRef>* old = impl->byKey.find(key);
  impl->byKey = impl->byKey.insert(key, (old ? *old : SharedList<DAE::ComponentRef>()).pushFront(cref));
  return DeletedList(std::shared_ptr<const Impl>(std::move(impl)));
}

namespace {

// Whether the removed component d is cref or a prefix of it. A removed
// array of components is named without subscripts and covers its elements.
bool under(const DAE::ComponentRef& d, const DAE::ComponentRef& cref) {
  if (Exp::crefPrefixOf(d, cref)) return true;
  const DAE::ComponentRef* p = &d;
  const DAE::ComponentRef* c = &cref;
  while (true) {
    const std::string* pIdent;
    const std::vector<DAE::Subscript>* pSubs;
    if (const auto* ip = p->is<DAE::CREF_IDENT>()) {
      pIdent = &ip->ident;
      pSubs = &ip->subscripts;
    } else if (const auto* qp = p->is<DAE::CREF_QUAL>()) {
      pIdent = &qp->ident;
      pSubs = &qp->subscripts;
    } else {
      return false;
    }
    const std::string* cIdent;
    const std::vector<DAE::Subscript>* cSubs;
    const DAE::ComponentRef* cRest = nullptr;
    if (const auto* ic = c->is<DAE::CREF_IDENT>()) {
      cIdent = &ic->ident;
      cSubs = &ic->subscripts;
    } else if (const auto* qc = c->is<DAE::CREF_QUAL>()) {
      cIdent = &qc->ident;
      cSubs = &qc->subscripts;
      cRest = &qc->rest;
    } else {
      return false;
    }
    if (*pIdent != *cIdent || !(pSubs->empty() || Exp::subscriptEqual(*pSubs, *cSubs))) return false;
    const auto* qp = p->is<DAE::CREF_QUAL>();
    if (qp == nullptr) return true;
    if (cRest == nullptr) return false;
    p = &qp->rest;
    c = cRest;
  }
}

}  // namespace

bool DeletedList::covers(const DAE::ComponentRef& cref) const {
  if (!impl_) return false;
  const SharedList<DAE::ComponentRef>* candidates =
      ZubOptions::modelicaOutput() ? &impl_->all : impl_->byKey.find(identKey(cref));
  if (!candidates) return false;
  for (const DAE::ComponentRef& d : *candidates)
    if (under(d, cref)) return true;
  return false;
}

bool operator==(const DeletedList& a, const DeletedList& b) {
  if (a.impl_ == b.impl_) return true;
  return a.toVector() == b.toVector();
}

}  // namespace Connect
