// Instance prefixes: extending, turning into references and paths,
// stripping and printing.
#include "model/ClassInf.hpp"
#include "frontend/Prefix.hpp"
#include "frontend/Prefix/shared_reference.hpp"
#include "base/PrintBuffer.hpp"

namespace Prefix {

namespace {

// The type of every part of a reference built from a prefix: the complex
// type of the empty path, in the state UNKNOWN of that path.
// Constants are built on first use and never destroyed: a release at exit
// would come after the value core's per-thread release queue is gone.
const DAE::ExpType& prefixPartType() {
  static const DAE::ExpType& t0 = *new DAE::ExpType(DAE::ET_COMPLEX{Absyn::IDENT{""}, {}, ClassInf::UNKNOWN{Absyn::IDENT{""}}});
  return t0;
}

std::vector<DAE::Subscript> indexSubscripts(const std::vector<long>& indices) {
  std::vector<DAE::Subscript> subs;
  subs.reserve(indices.size());
  for (long i : indices) subs.push_back(DAE::INDEX{DAE::ICONST{i}});
  return subs;
}

// The reference of the components from pre outwards, with acc after the
// innermost one.
DAE::ComponentRef buildCref(const PRE* pre, std::optional<DAE::ComponentRef> acc) {
  for (;;) {
    std::vector<DAE::Subscript> subs = indexSubscripts(pre->indices);
    if (acc)
      acc = DAE::ComponentRef(DAE::CREF_QUAL{pre->name, prefixPartType(), std::move(subs), std::move(*acc)});
    else
      acc = DAE::ComponentRef(DAE::CREF_IDENT{pre->name, prefixPartType(), std::move(subs)});
    pre = pre->next.is<PRE>();
    if (!pre) return *acc;
  }
}

// The components of the instances being made, innermost last, each with
// its reference once something asked for it.
struct SharedChain {
  ComponentPrefix chain;
  std::optional<DAE::ComponentRef> cref;
};
thread_local std::vector<SharedChain> sharedChains;

// The reference of the chain alone, shared while an instance of the chain
// is being made.
DAE::ComponentRef chainCref(const ComponentPrefix& chain) {
  for (auto it = sharedChains.rbegin(); it != sharedChains.rend(); ++it) {
    if (!it->chain.sameNode(chain)) continue;
    if (!it->cref) it->cref = buildCref(&chain.as<PRE>(), std::nullopt);
    return *it->cref;
  }
  return buildCref(&chain.as<PRE>(), std::nullopt);
}

const PRE& firstComponent(const Prefix& prefix) { return prefix.as<PREFIX>().compPre.as<PRE>(); }

}  // namespace

SharedReference::SharedReference(const Prefix& prefix) {
  const PREFIX* p = prefix.is<PREFIX>();
  sharedChains.push_back({p ? p->compPre : ComponentPrefix(NOCOMPPRE{}), std::nullopt});
}

SharedReference::~SharedReference() { sharedChains.pop_back(); }

Prefix prefixAdd(const std::string& name, const std::vector<long>& indices, const Prefix& prefix,
                 SCode::Variability classPrefix) {
  ComponentPrefix next = NOCOMPPRE{};
  if (auto p = prefix.is<PREFIX>()) next = p->compPre;
  return PREFIX{PRE{name, indices, next}, classPrefix};
}

DAE::ComponentRef prefixToCref2(const Prefix& prefix, const std::optional<DAE::ComponentRef>& acc) {
  const PREFIX* p = prefix.is<PREFIX>();
  const PRE* pre = p ? p->compPre.is<PRE>() : nullptr;
  if (pre) return acc ? buildCref(pre, acc) : chainCref(p->compPre);
  if (!acc) fail();
  return *acc;
}

std::optional<DAE::ComponentRef> prefixToCrefOpt2(const Prefix& prefix,
                                                  const std::optional<DAE::ComponentRef>& acc) {
  const PREFIX* p = prefix.is<PREFIX>();
  if (!p) return acc;
  if (const PRE* pre = p->compPre.is<PRE>()) return acc ? buildCref(pre, acc) : chainCref(p->compPre);
  if (!acc) fail();
  return acc;
}

DAE::ComponentRef prefixCref(const Prefix& prefix, const DAE::ComponentRef& cref) {
  return prefixToCref2(prefix, cref);
}

std::vector<DAE::ComponentRef> prefixCrefList(const Prefix& prefix,
                                              const std::vector<DAE::ComponentRef>& crefs) {
  std::vector<DAE::ComponentRef> out;
  out.reserve(crefs.size());
  for (const auto& c : crefs) out.push_back(prefixCref(prefix, c));
  return out;
}

DAE::ComponentRef prefixToCref(const Prefix& prefix) { return prefixToCref2(prefix, std::nullopt); }

std::optional<DAE::ComponentRef> prefixToCrefOpt(const Prefix& prefix) {
  return prefixToCrefOpt2(prefix, std::nullopt);
}

Absyn::Path prefixPath(const Absyn::Path& path, const Prefix& prefix) {
  if (prefix.is<NOPRE>()) return path;
  Absyn::Path result = path;
  for (const PRE* pre = &firstComponent(prefix); pre; pre = pre->next.is<PRE>())
    result = Absyn::QUALIFIED{pre->name, result};
  return result;
}

Prefix prefixFirst(const Prefix& prefix) {
  const PRE& pre = firstComponent(prefix);
  return PREFIX{PRE{pre.name, pre.indices, NOCOMPPRE{}}, prefix.as<PREFIX>().classPrefix};
}

Prefix prefixLast(const Prefix& prefix) {
  const PRE* pre = &firstComponent(prefix);
  while (const PRE* next = pre->next.is<PRE>()) pre = next;
  return PREFIX{*pre, prefix.as<PREFIX>().classPrefix};
}

ComponentPrefix compPreStripLast(const ComponentPrefix& compPre) {
  // The chain without its last record, rebuilt from the inside out.
  std::vector<const PRE*> kept;
  for (const PRE* pre = compPre.is<PRE>(); pre && pre->next.is<PRE>(); pre = pre->next.is<PRE>())
    kept.push_back(pre);
  ComponentPrefix result = NOCOMPPRE{};
  for (auto it = kept.rbegin(); it != kept.rend(); ++it)
    result = PRE{(*it)->name, (*it)->indices, result};
  return result;
}

Prefix prefixStripLast(const Prefix& prefix) {
  const PREFIX* p = prefix.is<PREFIX>();
  if (!p) return prefix;
  return PREFIX{compPreStripLast(p->compPre), p->classPrefix};
}

Absyn::Path prefixToPath(const Prefix& prefix) {
  std::vector<const PRE*> chain;
  for (const PRE* pre = &firstComponent(prefix); pre; pre = pre->next.is<PRE>()) chain.push_back(pre);
  Absyn::Path path = Absyn::IDENT{chain.back()->name};
  for (size_t i = chain.size() - 1; i-- > 0;) path = Absyn::QUALIFIED{chain[i]->name, path};
  return path;
}

std::string printPrefixStr(const Prefix& prefix) {
  if (prefix.is<NOPRE>()) return "<NOPRE>";
  std::vector<const PRE*> chain;
  for (const PRE* pre = &firstComponent(prefix); pre; pre = pre->next.is<PRE>()) chain.push_back(pre);
  std::string text;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) text += ".";
    text += (*it)->name;
    if (!(*it)->indices.empty()) text += "[]";
  }
  return text;
}

void printPrefix(const Prefix& prefix) { PrintBuffer::append(printPrefixStr(prefix)); }

}  // namespace Prefix
