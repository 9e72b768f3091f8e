// Connector queries: the public components of connector classes that a
// class declares or inherits through public extends clauses, counted and
// numbered from 1 in declaration order. Base classes and types are looked up
// from the class being read. The chain of classes being read is kept, and a
// class met again on it (an inheritance cycle, or short class definitions
// that lead back) contributes no connectors, so that every query ends.
#include <algorithm>

#include "interactive/Interactive.hpp"
#include "base/Union.hpp"

namespace Interactive {

namespace {

using Chain = std::vector<std::string>;

struct Found {
  Absyn::Class cls;
  Absyn::Path path;
};

std::optional<Found> lookUp(const Absyn::Path& name, const Absyn::Path& scope, const Absyn::Program& program) {
  try {
    auto [c, p] = lookupClassdef(name, scope, program);
    return Found{c, p};
  } catch (const Failure&) {
    return std::nullopt;
  }
}

bool onChain(const Chain& chain, const Absyn::Path& path) {
  return std::find(chain.begin(), chain.end(), Absyn::pathString(path)) != chain.end();
}

const Absyn::ELEMENT* plainElement(const Absyn::ElementItem& item) {
  const auto* ei = item.is<Absyn::ELEMENTITEM>();
  const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
  return el && !el->constrainClass ? el : nullptr;
}

// The declaration's connector type, when its type is found from the scope
// and is a connector class.
const Absyn::COMPONENTS* connectorDeclaration(const Absyn::ELEMENT& el, const Absyn::Path& scope,
                                              const Absyn::Program& program, const Absyn::Path** type) {
  const auto* comps = el.specification.is<Absyn::COMPONENTS>();
  const auto* tp = comps ? comps->typeSpec.is<Absyn::TPATH>() : nullptr;
  if (!tp) return nullptr;
  const std::optional<Found> f = lookUp(tp->path, scope, program);
  if (!f) return nullptr;
  const Absyn::Restriction& r = f->cls->restriction;
  if (!r.is<Absyn::R_CONNECTOR>() && !r.is<Absyn::R_EXP_CONNECTOR>()) return nullptr;
  *type = &tp->path;
  return comps;
}

long countClass(const Absyn::Path& path, const Absyn::Program& program, const Absyn::Class& cls, Chain& chain);

// The connectors of a base class found under its full path: none when it is
// already being read.
long countBase(const Found& base, const Absyn::Program& program, Chain& chain) {
  if (onChain(chain, base.path)) return 0;
  chain.push_back(Absyn::pathString(base.path));
  long n = 0;
  try {
    n = countClass(base.path, program, base.cls, chain);
  } catch (const Failure&) {
    chain.pop_back();
    throw;
  }
  chain.pop_back();
  return n;
}

long countItems(const Absyn::Path& path, const Absyn::Program& program, const std::vector<Absyn::ElementItem>& items,
                Chain& chain) {
  long n = 0;
  for (const Absyn::ElementItem& item : items) {
    const Absyn::ELEMENT* el = plainElement(item);
    if (!el) continue;
    if (const auto* ext = el->specification.is<Absyn::EXTENDS>()) {
      if (const std::optional<Found> base = lookUp(ext->path, path, program)) {
        try {
          n += countBase(*base, program, chain);
        } catch (const Failure&) {
        }
      }
      continue;
    }
    const Absyn::Path* type = nullptr;
    if (const auto* comps = connectorDeclaration(*el, path, program, &type))
      n += static_cast<long>(comps->components.size());
  }
  return n;
}

long countClass(const Absyn::Path& path, const Absyn::Program& program, const Absyn::Class& cls, Chain& chain) {
  const std::vector<Absyn::ClassPart>* parts = nullptr;
  if (const auto* p = cls->body.is<Absyn::PARTS>()) parts = &p->classParts;
  if (const auto* p = cls->body.is<Absyn::CLASS_EXTENDS>()) parts = &p->parts;
  if (parts) {
    long n = 0;
    for (const Absyn::ClassPart& part : *parts)
      if (const auto* pub = part.is<Absyn::PUBLIC>()) n += countItems(path, program, pub->contents, chain);
    return n;
  }
  const auto* d = cls->body.is<Absyn::DERIVED>();
  const auto* tp = d ? d->typeSpec.is<Absyn::TPATH>() : nullptr;
  if (!tp) fail();
  const std::optional<Found> base = lookUp(tp->path, path, program);
  if (!base) fail();
  return countBase(*base, program, chain);
}

using Connector = std::pair<std::string, Absyn::Path>;

std::optional<Connector> nthInClass(const Absyn::Path& path, const Absyn::Class& cls, const Absyn::Program& program,
                                    long& n, Chain& chain);

// The n-th connector of the items; otherwise n is lowered by the connectors
// the items hold (unless that takes it below 1: then a connector that was
// counted could not be reached, and the later items are searched with n).
std::optional<Connector> nthInItems(const Absyn::Path& path, const Absyn::Program& program,
                                    const std::vector<Absyn::ElementItem>& items, long& n, Chain& chain) {
  for (const Absyn::ElementItem& item : items) {
    const Absyn::ELEMENT* el = plainElement(item);
    if (!el) continue;
    long held = 0;
    if (const auto* ext = el->specification.is<Absyn::EXTENDS>()) {
      const std::optional<Found> base = lookUp(ext->path, path, program);
      if (!base || onChain(chain, base->path)) continue;
      chain.push_back(Absyn::pathString(base->path));
      long inner = n;
      std::optional<Connector> r;
      try {
        r = nthInClass(base->path, base->cls, program, inner, chain);
      } catch (const Failure&) {
      }
      chain.pop_back();
      if (r) return r;
      try {
        held = countBase(*base, program, chain);
      } catch (const Failure&) {
        continue;
      }
    } else {
      const Absyn::Path* type = nullptr;
      const auto* comps = connectorDeclaration(*el, path, program, &type);
      if (!comps) continue;
      held = static_cast<long>(comps->components.size());
      if (n >= 1 && n <= held) return Connector{getNthCompname(comps->components, n), *type};
    }
    if (n - held >= 1) n -= held;
  }
  return std::nullopt;
}

std::optional<Connector> nthInClass(const Absyn::Path& path, const Absyn::Class& cls, const Absyn::Program& program,
                                    long& n, Chain& chain) {
  const std::vector<Absyn::ClassPart>* parts = nullptr;
  if (const auto* p = cls->body.is<Absyn::PARTS>()) parts = &p->classParts;
  if (const auto* p = cls->body.is<Absyn::CLASS_EXTENDS>()) parts = &p->parts;
  if (!parts) fail();
  for (const Absyn::ClassPart& part : *parts)
    if (const auto* pub = part.is<Absyn::PUBLIC>())
      if (auto r = nthInItems(path, program, pub->contents, n, chain)) return r;
  return std::nullopt;
}

}  // namespace

long countPublicConnectors(const Absyn::Path& classPath, const Absyn::Program& program, const Absyn::Class& cls) {
  Chain chain{Absyn::pathString(classPath)};
  return countClass(classPath, program, cls, chain);
}

std::pair<std::string, Absyn::Path> getNthPublicConnectorStr(const Absyn::Path& classPath, const Absyn::Class& cls,
                                                             const Absyn::Program& program, long n) {
  if (n < 1) fail();
  Chain chain{Absyn::pathString(classPath)};
  if (auto r = nthInClass(classPath, cls, program, n, chain)) return *r;
  fail();
}

std::string getConnectorCount(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  try {
    const Absyn::Path path = Absyn::crefToPath(cref);
    return std::to_string(countPublicConnectors(path, program, getPathedClassInProgram(path, program)));
  } catch (const Failure&) {
    return "Error";
  }
}

std::string getNthConnector(const Absyn::ComponentRef& cref, const Absyn::Program& program, long n) {
  try {
    const Absyn::Path path = Absyn::crefToPath(cref);
    auto [name, type] = getNthPublicConnectorStr(path, getPathedClassInProgram(path, program), program, n);
    return name + "," + Absyn::pathString(type);
  } catch (const Failure&) {
    return "Error";
  }
}

}  // namespace Interactive
