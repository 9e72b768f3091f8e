// Inheritance queries: the count of base classes, the n-th base class by its
// full name (looked up in the program's environment) or as written, and the
// extends clauses of a class in their two orders.
#include "interactive/Interactive.hpp"
#include "interactive/Interactive/variables.hpp"
#include "base/Union.hpp"
#include "model/ModUtil.hpp"

namespace Interactive {

namespace {

long countBaseClassesFromElts(const std::vector<Absyn::ElementItem>& items) {
  long n = 0;
  for (const Absyn::ElementItem& item : items) {
    const auto* ei = item.is<Absyn::ELEMENTITEM>();
    const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
    if (el && el->specification.is<Absyn::EXTENDS>()) ++n;
  }
  return n;
}

// Protected extends clauses are not counted; baseClassesFromParts likewise reads only public
// sections, so the count and the numbering of resolved bases start from the same clauses.
long countBaseClassesFromParts(const std::vector<Absyn::ClassPart>& parts) {
  long n = 0;
  for (const Absyn::ClassPart& part : parts)
    if (const auto* pub = part.is<Absyn::PUBLIC>()) n += countBaseClassesFromElts(pub->contents);
  return n;
}

// A short definition counts as one base, and a CLASS_EXTENDS body as one for the class it extends
// plus its public clauses: with two such clauses the count is 3.
long countBaseClasses(const Absyn::Class& cls) {
  if (const auto* p = cls->body.is<Absyn::PARTS>()) return countBaseClassesFromParts(p->classParts);
  if (cls->body.is<Absyn::DERIVED>()) return 1;
  if (const auto* p = cls->body.is<Absyn::CLASS_EXTENDS>()) return 1 + countBaseClassesFromParts(p->parts);
  return 0;
}

// Appends to out without clearing it, so callers can gather several sections into one list.
void extendsOfItems(const std::vector<Absyn::ElementItem>& items, std::vector<Absyn::EXTENDS>& out) {
  for (const Absyn::ElementItem& item : items) {
    const auto* ei = item.is<Absyn::ELEMENTITEM>();
    const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
    if (const auto* ext = el ? el->specification.is<Absyn::EXTENDS>() : nullptr) out.push_back(*ext);
  }
}

// The full name of a base class found from the environment: the scope it
// was found in joined with its last name, or the name as written when found
// at the top. The lookup reports a class it does not find.
std::optional<Absyn::Path> fullBaseName(const Absyn::Path& base, const Env::Env& env, bool topAllowed) {
  try {
    const Lookup::ClassResult found = Lookup::lookupClass(Env::emptyCache(), env, base, true);
    const std::optional<Absyn::Path> scope = Env::getEnvPath(found.env);
    if (!scope) return topAllowed ? std::optional<Absyn::Path>(base) : std::nullopt;
    // Only the last name is joined to the scope, since the scope found already covers the rest:
    // R.B found in P.R gives P.R.B, not P.R.R.B.
    return Absyn::joinPaths(*scope, Absyn::IDENT{Absyn::pathLastIdent(base)});
  } catch (const Failure&) {
    return std::nullopt;
  }
}

void baseClassesFromParts(const std::vector<Absyn::ClassPart>& parts, const Env::Env& env,
                          std::vector<Absyn::Path>& out) {
  for (const Absyn::ClassPart& part : parts) {
    const auto* pub = part.is<Absyn::PUBLIC>();
    if (!pub) continue;
    std::vector<Absyn::EXTENDS> exts;
    extendsOfItems(pub->contents, exts);
    // A base that is not found is left out and the ones after it move up, so the list can be
    // shorter than the count from countBaseClasses.
    for (const Absyn::EXTENDS& e : exts)
      if (auto p = fullBaseName(e.path, env, true)) out.push_back(*p);
  }
}

std::vector<Absyn::Path> getBaseClasses(const Absyn::Class& cls, const Env::Env& env) {
  std::vector<Absyn::Path> out;
  if (const auto* p = cls->body.is<Absyn::PARTS>()) {
    baseClassesFromParts(p->classParts, env, out);
  } else if (const auto* d = cls->body.is<Absyn::DERIVED>()) {
    // Only a plain type path names a base here; another type specification leaves the list empty.
    if (const auto* tp = d->typeSpec.is<Absyn::TPATH>())
      if (auto b = fullBaseName(tp->path, env, true)) out.push_back(*b);
  } else if (const auto* ce = cls->body.is<Absyn::CLASS_EXTENDS>()) {
    auto b = fullBaseName(Absyn::IDENT{ce->baseClassName}, env, false);
    // The extended class has to be the first entry. Without it the list stays empty, rather than
    // letting the first clause of the sections take its number.
    if (!b) return {};
    out.push_back(*b);
    baseClassesFromParts(ce->parts, env, out);
  }
  return out;
}

}  // namespace

long getInheritanceCount(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  try {
    return countBaseClasses(getPathedClassInProgram(Absyn::crefToPath(cref), program));
  } catch (const Failure&) {
    // A class that is not found counts 0, the same as a class without bases.
    return 0;
  }
}

// A section with the clauses A and B followed by one with C gives C, A, B. Protected sections are
// read too, unlike in baseClassesFromParts.
std::vector<Absyn::EXTENDS> getExtendsInParts(const std::vector<Absyn::ClassPart>& parts) {
  // Later sections first, the clauses of one section in source order.
  std::vector<Absyn::EXTENDS> out;
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (const auto* p = part->is<Absyn::PUBLIC>()) extendsOfItems(p->contents, out);
    if (const auto* p = part->is<Absyn::PROTECTED>()) extendsOfItems(p->contents, out);
  }
  return out;
}

// Fails for a short definition or any other body without sections; getExtendsElementspecInClass
// handles the first itself and turns the rest into an empty list.
std::vector<Absyn::EXTENDS> getExtendsInClass(const Absyn::Class& cls) {
  if (const auto* p = cls->body.is<Absyn::PARTS>()) return getExtendsInParts(p->classParts);
  if (const auto* p = cls->body.is<Absyn::CLASS_EXTENDS>()) return getExtendsInParts(p->parts);
  fail();
}

std::vector<Absyn::EXTENDS> getExtendsElementspecInClass(const Absyn::Class& cls) {
  if (const auto* d = cls->body.is<Absyn::DERIVED>()) {
    // A short definition is given the form of an extends clause, with its arguments as the
    // modifiers, so callers can treat both alike.
    if (const auto* tp = d->typeSpec.is<Absyn::TPATH>()) return {Absyn::EXTENDS{tp->path, d->arguments, std::nullopt}};
    return {};
  }
  try {
    return getExtendsInClass(cls);
  } catch (const Failure&) {
    return {};
  }
}

// The spec must hold an EXTENDS; testing for that kind is left to the caller.
bool extendsElementspecNamed(const Absyn::ElementSpec& spec, const Absyn::Path& path) {
  return ModUtil::pathEqual(path, spec.as<Absyn::EXTENDS>().path);
}

// Counting n from 1, this tries the bases resolved from the scope holding the class, then those
// resolved from inside the class, then the names as written. A list shorter than n leads to the
// next source; a failed lookup of the class goes straight to the written names.
std::string getNthInheritedClass(const Absyn::ComponentRef& cref, const Absyn::Program& program, long n) {
  try {
    const Absyn::Path path = Absyn::crefToPath(cref);
    const Absyn::Class cls = getPathedClassInProgram(path, program);
    const ProgramEnv programEnv = makeProgramEnv(program);
    const Lookup::ClassResult found = Lookup::lookupClass(programEnv.cache, programEnv.env, path, false);
    // In the scope that holds the class, then inside the class itself.
    std::vector<Absyn::Path> bases = getBaseClasses(cls, found.env);
    if (n >= 1 && n <= static_cast<long>(bases.size())) return Absyn::pathString(bases[n - 1]);
    try {
      bases = getBaseClasses(cls, partialClassEnv(programEnv, path).second);
      if (n >= 1 && n <= static_cast<long>(bases.size())) return Absyn::pathString(bases[n - 1]);
    } catch (const Failure&) {
    }
  } catch (const Failure&) {
  }
  try {
    const Absyn::Class cls = getPathedClassInProgram(Absyn::crefToPath(cref), program);
    // Here n follows the order of getExtendsInParts, later sections first. A short definition
    // fails at this call and ends in the Error reply.
    const std::vector<Absyn::EXTENDS> written = getExtendsInClass(cls);
    if (n >= 1 && n <= static_cast<long>(written.size())) return Absyn::pathString(written[n - 1].path);
  } catch (const Failure&) {
  }
  return "Error";
}

}  // namespace Interactive
