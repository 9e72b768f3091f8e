// The coordinate system of a component's class, read from the class's
// annotation in either form (Coordsys for both layers, or a layer's own
// coordinateSystem), for placing the component relative to it.
#include "frontend/Ceval/compiled.hpp"
#include "frontend/Inst/instantiation.hpp"
#include "interactive/Interactive.hpp"
#include "interactive/Refactor/internal.hpp"
#include "model/Error.hpp"

namespace Refactor {

using namespace detail;

namespace {

// Used when an annotation exists but gives no readable extent; a class without any annotation
// fails instead.
Extent defaultExtent() {
  return {realExp(-100.0), realExp(-100.0), realExp(100.0), realExp(100.0)};
}

// The extent of the first argument named extent of the given shape.
std::optional<Extent> firstExtent(const Args& args, bool arrays) {
  for (const Absyn::ElementArg& a : args) {
    if (!hasName(a, "extent")) continue;
    // An extent in the other notation, or not two by two, is passed over and the search goes on.
    if (const Absyn::Exp* v = value(a))
      if (auto e = extentOf(*v, arrays)) return e;
  }
  return std::nullopt;
}

std::optional<Extent> coordsFromLayerArgs(const Args& args) {
  for (const Absyn::ElementArg& a : args) {
    if (!hasName(a, "coordinateSystem")) continue;
    if (const Absyn::CLASSMOD* cm = classMod(a))
      if (auto e = firstExtent(cm->elementArgLst, true)) return e;
  }
  return std::nullopt;
}

// Never fails: an annotation that says nothing about coordinates gives the
// default extent.
Extent getCoordsInAnnList(const Args& args, const std::string& layer) {
  for (const Absyn::ElementArg& a : args) {
    auto n = named(a);
    const Absyn::CLASSMOD* cm = classMod(a);
    if (!n || !cm) continue;
    std::optional<Extent> e;
    // An old Coordsys serves either layer and must hold a matrix extent, while a layer record
    // counts only under the requested name and must hold an array extent. The first argument that
    // yields an extent wins; one that yields none does not end the search.
    if (n->name == "Coordsys") e = firstExtent(cm->elementArgLst, false);
    else if (n->name == layer) e = coordsFromLayerArgs(cm->elementArgLst);
    if (e) return *e;
  }
  return defaultExtent();
}

// The first class-level annotation item decides.
std::optional<Extent> getCoordsFromParts(const std::vector<Absyn::ClassPart>& parts, const std::string& layer) {
  for (const Absyn::ClassPart& part : parts) {
    const std::vector<Absyn::ElementItem>* elts = nullptr;
    if (const auto* p = part.is<Absyn::PUBLIC>()) elts = &p->contents;
    if (const auto* p = part.is<Absyn::PROTECTED>()) elts = &p->contents;
    if (elts) {
      // The return ends the whole search even when this annotation says nothing about coordinates:
      // the result is then the default extent, and later annotations are not read. The equation
      // and algorithm sections below work the same way.
      for (const Absyn::ElementItem& item : *elts)
        if (const auto* a = item.is<Absyn::ANNOTATIONITEM>())
          return getCoordsInAnnList(a->annotation_.elementArgs, layer);
      continue;
    }
    const std::vector<Absyn::EquationItem>* eqs = nullptr;
    if (const auto* p = part.is<Absyn::EQUATIONS>()) eqs = &p->contents;
    if (const auto* p = part.is<Absyn::INITIALEQUATIONS>()) eqs = &p->contents;
    if (eqs) {
      for (const Absyn::EquationItem& item : *eqs)
        if (const auto* a = item.is<Absyn::EQUATIONITEMANN>())
          return getCoordsInAnnList(a->annotation_.elementArgs, layer);
      continue;
    }
    const std::vector<Absyn::AlgorithmItem>* algs = nullptr;
    if (const auto* p = part.is<Absyn::ALGORITHMS>()) algs = &p->contents;
    if (const auto* p = part.is<Absyn::INITIALALGORITHMS>()) algs = &p->contents;
    if (algs) {
      for (const Absyn::AlgorithmItem& item : *algs)
        if (const auto* a = item.is<Absyn::ALGORITHMITEMANN>())
          return getCoordsInAnnList(a->annotation_.elementArgs, layer);
    }
  }
  // Reached only when no section examined above holds an annotation item, which getCoordsInClass
  // turns into a failure.
  return std::nullopt;
}

Extent getCoordsInClass(const Absyn::Class& cls, const std::string& layer) {
  if (const auto* parts = cls->body.is<Absyn::PARTS>()) {
    if (auto e = getCoordsFromParts(parts->classParts, layer)) return *e;
    fail();
  }
  // A class defined by derivation has no sections; its annotation hangs on its comment. Without
  // one, control falls to the failure below, as it does for the remaining kinds of body.
  if (const auto* d = cls->body.is<Absyn::DERIVED>())
    if (d->comment && d->comment->annotation_)
      return getCoordsInAnnList(d->comment->annotation_->elementArgs, layer);
  fail();
}

std::vector<std::string> identifiers(const Absyn::Path& path) {
  std::vector<std::string> ids;
  Absyn::Path p = path;
  if (const auto* fq = p.is<Absyn::FULLYQUALIFIED>()) p = fq->path;
  while (const auto* q = p.is<Absyn::QUALIFIED>()) {
    ids.push_back(q->name);
    // q points into p, so the remaining path is copied out before p is overwritten.
    const Absyn::Path next = q->path;
    p = next;
  }
  ids.push_back(p.as<Absyn::IDENT>().name);
  return ids;
}

}  // namespace

Absyn::Path fixPaths(const Absyn::Path& classPath, const Absyn::Path& typePath) {
  // A fully qualified type name needs no resolving.
  if (typePath.is<Absyn::FULLYQUALIFIED>()) return typePath;
  const std::vector<std::string> cs = identifiers(classPath);
  // Only the first identifier of the type is compared with the enclosing names; the rest of the
  // type path is carried along untouched.
  const std::string t = identifiers(typePath).front();
  // Runs from the innermost name outwards, so the nearest match wins. With classPath A.B.C and
  // type B.X, C does not match, B does at k = 2, the prefix is A and the result A.B.X. k stays one
  // above the index, so the unsigned counter stops at 0.
  for (std::size_t k = cs.size(); k >= 1; --k) {
    if (cs[k - 1] != t) continue;
    // A match on the outermost name has nothing to put in front, so the type path already starts
    // at the top.
    if (k == 1) return typePath;
    Absyn::Path prefix = Absyn::IDENT{cs[k - 2]};
    // Puts the names further out in front of the prefix, from the inside out. For k = 2 the prefix
    // is already complete and the loop does not run.
    for (std::size_t i = k - 2; i-- > 0;) prefix = Absyn::QUALIFIED{cs[i], prefix};
    return Absyn::joinPaths(prefix, typePath);
  }
  return typePath;
}

Absyn::Class findComponentClass(const Absyn::Path& classPath, const Absyn::Path& typePath,
                                const Absyn::Program& program, const Env::Env& env, int way) {
  // Way 1 works on names alone and needs no environment; any other value resolves the type through
  // env. Both fail if the class lookup in the program fails.
  if (way == 1) return Interactive::getPathedClassInProgram(fixPaths(classPath, typePath), program);
  const Absyn::Path full = Inst::makeFullyQualified(Env::emptyCache(), env, typePath).second;
  return Interactive::getPathedClassInProgram(full, program);
}

Extent getCoordsInPath(const Absyn::Path& classPath, const Absyn::Path& typePath,
                       const Absyn::Program& program, const std::string& layer,
                       const Env::Env& env) {
  // The catch covers the reading of the annotation as well as the lookup, so a class found by name
  // but without an annotation also leads to the second way.
  try {
    return getCoordsInClass(findComponentClass(classPath, typePath, program, env, 1), layer);
  } catch (const Failure&) {
  }
  // Stands outside the try, so a failure of the second way reaches the caller.
  return getCoordsInClass(findComponentClass(classPath, typePath, program, env, 2), layer);
}

}  // namespace Refactor
