// Class lookup: a class path resolved through the scopes of an environment,
// base-class frames, imports, encapsulated scopes, the built-in environment
// and the packages on a qualified path (taken from the environment cache or
// partially instantiated).
#include <algorithm>
#include <unordered_set>

#include "model/Exp.hpp"
#include "model/ModUtil.hpp"
#include "frontend/Builtin.hpp"
#include "model/ClassInf.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/instantiation.hpp"
#include "frontend/Inst/recursion_fresh.hpp"
#include "frontend/Env/scope_queries.hpp"
#include "frontend/Lookup/internal.hpp"
#include "util/Util.hpp"
#include "base/Effects.hpp"
#include "base/ErrorQueue.hpp"
#include "model/Error.hpp"

namespace Lookup {

namespace {

bool initialised = false;

std::optional<ClassResult> tryLookupClass2(const Env::Cache& cache, const Env::Env& env,
                                           const Absyn::Path& path, bool msg) {
  try {
    return detail::tryLookupClass(cache, env, path, msg);
  } catch (const Failure&) {
    return std::nullopt;
  }
}

std::optional<ClassResult> tryLookupClassInEnvFrom(const Env::Cache& cache, const Env::Env& env,
                                                   size_t i, const Absyn::Path& path, bool msg);

ClassResult lookupClassInEnvFrom(const Env::Cache& cache, const Env::Env& env, size_t i,
                                 const Absyn::Path& path, bool msg) {
  return Util::getOption(tryLookupClassInEnvFrom(cache, env, i, path, msg));
}

std::optional<ClassResult> tryInBuiltinEnv(const Env::Cache& cache, const Absyn::Path& path,
                                           bool msg) {
  auto [cache2, builtin] = Builtin::initialEnv(cache);
  return tryLookupClassInEnvFrom(cache2, builtin, 0, path, msg);
}

// Step 1 of lookupClass2: the class's scope is cached as seen from the
// scope of env (read by the scope's path only outside a modified instance,
// whose scope bears the path of the plain class).
// Whether the first name of path may be a function or record that a
// component's class declares and that the component's modifier changes: the
// cache holds the scope of the class's own under the same path.
bool mayNameInstanceFunction(const Env::Env& env, const Absyn::Path& path) {
  if (env.empty() || !env.node()->inComponentScope) return false;
  const std::string& first = Absyn::pathFirstIdent(path);
  for (const Env::Frame& f : env)
    if (f->componentPath &&
        std::find(f->instanceFunctions.begin(), f->instanceFunctions.end(), first) != f->instanceFunctions.end())
      return true;
  return false;
}

std::optional<ClassResult> fromCachedScope(const Env::Cache& cache, const Env::Env& env,
                                           const Absyn::Path& path, bool msg) {
  if (mayNameInstanceFunction(env, path)) return std::nullopt;
  std::optional<Env::Env> e = Env::cacheFindIn(env, path, cache);
  if (!e || e->empty()) return std::nullopt;
  try {
    return tryLookupClassInEnvFrom(cache, *e, 1, Absyn::IDENT{Absyn::pathLastIdent(path)}, msg);
  } catch (const Failure&) {
  }
  return std::nullopt;
}

// A class named through the modified instance that env lies in (T.M.f0
// for a function of package M = P(k = 2), named so while M's constants are
// instantiated): the class that the instance's scope declares, found from
// that scope. From the top-level scope the instance would be built again
// inside itself, without the constants under way, for every such name.
std::optional<ClassResult> inEnclosingModifiedInstance(const Env::Cache& cache, const Env::Env& env,
                                                       const Absyn::Path& path, bool msg) {
  for (size_t i = 0; i < env.size(); ++i) {
    if (!env[i]->modifiedInstance) continue;
    const std::optional<Absyn::Path>& instance = env[i]->instancePath;
    if (!instance || !Absyn::pathPrefixOf(*instance, path) ||
        Absyn::pathString(*instance) == Absyn::pathString(path))
      return std::nullopt;
    return tryLookupClass2(cache, detail::envFrom(env, i), Absyn::removePrefix(*instance, path), msg);
  }
  return std::nullopt;
}

// Whether lookupClassInFrame could find id in the frame: a class of that name
// in it, or base classes or imports to search.
bool frameMayHoldClass(const Env::Frame& f, const Ident& id) {
  if (!f->baseClassFrames.empty() || !f->imports.empty()) return true;
  const Env::Item* item = Env::avlTreeFind(f->classesAndVars, id);
  return item && item->is<Env::CLASS>();
}

// lookupClassInFrame, with no result where it fails.
std::optional<ClassResult> tryLookupClassInFrame(const Env::Cache& cache, const Env::Frame& frame,
                                                 const Env::Env& env, const Ident& id) {
  if (const Env::Item* item = Env::avlTreeFind(frame->classesAndVars, id))
    if (const Env::CLASS* c = item->is<Env::CLASS>()) {
      // A class inherited through an extends clause names what the base
      // class it was written in sees: it is instantiated here, with the
      // base's scope searched behind this frame's own members.
      if (c->inheritedFrom && !env.empty()) {
        ErrorQueue::setCheckpoint();
        try {
          Inst::EnvResult derived = Inst::getDerivedEnv(
              cache, env, InstanceHierarchy::emptyInstHierarchy, c->inheritedFrom);
          ErrorQueue::deleteCheckpoint();
          return ClassResult{std::move(derived.cache), c->classDef, std::move(derived.env)};
        } catch (const Failure&) {
        }
        ErrorQueue::rollBack();
      }
      return ClassResult{cache, c->classDef, env};
    }
  if (!frame->baseClassFrames.empty())
    if (std::optional<ClassResult> r =
            tryLookupClass2(cache, frame->baseClassFrames, Absyn::IDENT{id}, false)) {
      // A function or record of a component's class that the component's
      // modifier changes reads the component's own elements, inherited ones
      // too: it is seen from the component's scope, with the base's searched
      // behind.
      if (frame->componentPath &&
          (SCode::isFunctionOrExtFunction(r->cls->restriction) || r->cls->restriction.is<SCode::RECORD>()) &&
          std::find(frame->instanceFunctions.begin(), frame->instanceFunctions.end(), id) !=
              frame->instanceFunctions.end())
        return ClassResult{std::move(r->cache), std::move(r->cls), env};
      return *r;
    }
  if (frame->imports.empty()) return std::nullopt;
  if (std::optional<ClassResult> r = detail::tryQualifiedImportedClass(cache, frame->imports, env, id))
    return r;
  std::optional<UnqualifiedClassResult> r =
      detail::tryUnqualifiedImportedClass(cache, frame->imports, env, id);
  if (!r) return std::nullopt;
  reportSeveralNamesError(r->unique, id);
  return ClassResult{std::move(r->cache), std::move(r->cls), std::move(r->env)};
}

// The frames of env from position i outwards, without copying the list until
// a class is found. No result when no frame holds the class; the built-in
// environment behind an encapsulated scope may still fail.
std::optional<ClassResult> tryLookupClassInEnvFrom(const Env::Cache& cache, const Env::Env& env,
                                                   size_t i, const Absyn::Path& path, bool msg) {
  const Absyn::IDENT* ident = path.is<Absyn::IDENT>();
  for (; i < env.size(); ++i) {
    const Env::Frame& f = env[i];
    if (!ident) {
      // A path of several identifiers is never found here.
      if (f->encapsulated) return std::nullopt;
      continue;
    }
    // Most frames on the way out neither hold the name nor have base classes
    // or imports to search: they are passed without raising a failure.
    if (frameMayHoldClass(f, ident->name))
      if (std::optional<ClassResult> r =
              tryLookupClassInFrame(cache, f, detail::envFrom(env, i), ident->name))
        return r;
    if (!f->encapsulated) continue;
    if (f->scopeName) {
      // An encapsulated class may refer to itself by its own name.
      if (ident->name == *f->scopeName) {
        try {
          if (std::optional<ClassResult> r = tryLookupClassInEnvFrom(cache, env, i + 1, path, true))
            return r;
        } catch (const Failure&) {
        }
      }
      if (msg) {
        bool builtinHas = false;
        try {
          builtinHas = tryInBuiltinEnv(cache, path, false).has_value();
        } catch (const Failure&) {
        }
        if (!builtinHas)
          Error::addMessage(Error::LOOKUP_ERROR,
                            {ident->name, Env::printEnvPathStr(detail::envFrom(env, i))});
        return tryInBuiltinEnv(cache, path, true);
      }
      return tryInBuiltinEnv(cache, path, false);
    }
    return tryInBuiltinEnv(cache, path, msg);
  }
  return std::nullopt;
}

}  // namespace

void initModule() {
  if (initialised) return;
  initialised = true;
  Env::initModule();
}

namespace detail {

namespace {

// Instantiating a class for lookup keeps its environment but drops its flat
// model, so the functions instantiated on the way (say for a constant's
// binding) are not delivered anywhere: forget them again, so that the model
// calling one of them later instantiates it into its own function tree.
// A class instantiated for lookup whose constants need a lookup through the
// class itself (a constant bound to a call of a function that names its own
// package) would be instantiated again inside its own instantiation, without
// end: the inner lookup fails instead, and the outer instantiation goes on.
class InProgress {
 public:
  explicit InProgress(std::string key) : key_(std::move(key)) {
    if (!keys().insert(key_).second) fail();
    Effects::guardEntered("instantiate", key_);
  }
  InProgress(const InProgress&) = delete;
  InProgress& operator=(const InProgress&) = delete;
  ~InProgress() {
    keys().erase(key_);
    Effects::guardLeft("instantiate", key_);
  }

 private:
  static std::unordered_set<std::string>& keys() {
    static std::unordered_set<std::string> set;
    return set;
  }
  std::string key_;
};

// The scopes of the classes whose bases are being looked up, by name, once
// for each lookup under way. A lookup of the bases of a class may have to
// look into the class itself again (and so up its bases), but not without
// end.
constexpr std::size_t maxNestedBaseLookups = 8;

std::unordered_multiset<std::string>& basesLookedUp() {
  static std::unordered_multiset<std::string> set;
  return set;
}

// Where no flat model is built, the functions stay recorded: their
// instantiations serve the constants of the next lookup as well.
Env::Cache keepInstantiatedFunctions(const Env::Cache& after, const Env::Cache& before) {
  if (Inst::WithoutFlatModel::active()) return after;
  return Env::CACHE{after->scopeTree, after->initialEnv, before->instantiatedFunctions};
}

}  // namespace

// The classes partially instantiated for lookup, by scope and name, once
// for each instantiation under way. A class whose building looks a path up
// through itself from the top-level scope would be built again inside its
// own building: past a few such instantiations of one class at once the
// next one fails, and so does the lookup that asked for it.
constexpr std::size_t maxNestedPartialInstantiations = 8;

std::pair<Env::Cache, Env::Env> partialInstantiate(const Env::Cache& cache, const Env::Env& env,
                                                   const SCode::Class& cls, const Types::Mod& mod) {
  static auto* const underWay = new std::unordered_multiset<std::string>();
  // The scope by the number of its path's text: a deep scope's path is not
  // written out for every instantiation.
  const std::string key = std::to_string(Env::instancePathNumber(env)) + "." + cls->name;
  const Util::ScopedCount<std::string> count(*underWay, key);
  struct Nested {
    const std::string* key = nullptr;
    ~Nested() {
      if (key) Effects::guardLeft("partial", *key);
    }
  } nested;
  if (count.before() > 0) {
    if (count.before() >= maxNestedPartialInstantiations) fail();
    Effects::guardEntered("partial", key);
    nested.key = &key;
  }
  const Inst::FreshRecursionChain chain;
  Env::Env e1 = Env::openScope(env, cls->encapsulatedPrefix, cls->name);
  ClassInf::State st = ClassInf::start(cls->restriction, Env::getEnvStatePath(e1));
  Inst::PartialInstResult r =
      Inst::partialInstClassIn(cache, e1, InstanceHierarchy::emptyInstHierarchy, mod,
                               Prefix::NOPRE{}, Connect::emptySet, st, cls, false, {});
  return {keepInstantiatedFunctions(r.cache, cache), std::move(r.env)};
}

std::pair<Env::Cache, Env::Env> implicitInstantiate(const Env::Cache& cache, const Env::Env& env,
                                                    const SCode::Class& cls,
                                                    const std::optional<DAE::ComponentRef>& wanted) {
  InProgress guard("full " + Env::printEnvPathStr(env) + "." + cls->name +
                   (wanted ? "/" + Exp::printComponentRefStr(*wanted) : std::string()));
  const Inst::FreshRecursionChain chain;
  Env::Env e1 = Env::openScope(env, cls->encapsulatedPrefix, cls->name);
  ClassInf::State st = ClassInf::start(cls->restriction, Env::getEnvStatePath(e1));
  Inst::InstClassResult r = Inst::instClassIn(
      cache, e1, InstanceHierarchy::emptyInstHierarchy, UnitAbsyn::noStore, Types::NOMOD{},
      Prefix::NOPRE{}, Connect::emptySet, st, cls, false, {}, false, ConnectionGraph::EMPTY, wanted);
  return {keepInstantiatedFunctions(r.cache, cache), std::move(r.env)};
}

}  // namespace detail

namespace {

std::string scopeKey(const Env::Env& env) {
  std::optional<Absyn::Path> scope = Env::getEnvPath(env);
  return scope ? Absyn::pathString(*scope) : std::string();
}

}  // namespace

BaseLookup::BaseLookup(const Env::Env& env) : count_(detail::basesLookedUp(), scopeKey(env)) {
  if (count_.before() >= detail::maxNestedBaseLookups) fail();
}

namespace {

// A class named by the path of a scope that env lies in and a last name
// that scope declares (P.f0 looked up inside P.f1, as the calls of a
// function's body name the functions they call): that scope holds it. The
// package is not instantiated anew for it, with every constant bound to a
// call of one of its functions. Only where no scope but the top-level one
// declares the path's first name (for a path not written from the top),
// so that the path names what it says, and not in a modified instance that
// another path reaches.
std::optional<ClassResult> inEnclosingScope(const Env::Cache& cache, const Env::Env& env,
                                            const Absyn::Path& path, bool msg, bool absolute) {
  const Absyn::QUALIFIED* q = path.is<Absyn::QUALIFIED>();
  if (q == nullptr || env.size() < 2) return std::nullopt;
  if (!absolute)
    for (size_t i = 0; i + 1 < env.size(); ++i)
      if (Env::avlTreeFind(env[i]->classesAndVars, q->name) != nullptr) return std::nullopt;
  // Made only past the test above: a package path is looked up one name at
  // a time, and copying the rest of a long path at every step costs the
  // square of its length.
  const Absyn::Path qualifier = Absyn::stripLast(path);
  const Absyn::IDENT last{Absyn::pathLastIdent(path)};
  for (size_t i = 0; i + 1 < env.size(); ++i) {
    const Env::Env here = detail::envFrom(env, i);
    const std::optional<Absyn::Path> scope = Env::getEnvPath(here);
    if (!scope || !ModUtil::pathEqual(*scope, qualifier)) continue;
    if (Env::inModifiedInstance(here)) {
      const std::optional<Absyn::Path> instance = Env::getInstancePath(here);
      if (!instance || !ModUtil::pathEqual(*instance, *scope)) return std::nullopt;
    }
    // Only the scope of a package of its own elements: one that extends
    // others is built from them, and its scope may not hold all they give.
    // Or a class that the scope's class declares itself (Rb.B written for
    // the local model B of Rb while Rb is built, as a redeclaration names
    // it): from the top-level scope, Rb would be built again inside itself,
    // without end.
    if (!here.front()->scopeName) return std::nullopt;
    const Env::Item* item = Env::avlTreeFind(env[i + 1]->classesAndVars, *here.front()->scopeName);
    const Env::CLASS* c = item != nullptr ? item->is<Env::CLASS>() : nullptr;
    const SCode::PARTS* parts = c != nullptr ? c->classDef->classDef.is<SCode::PARTS>() : nullptr;
    if (parts == nullptr) return std::nullopt;
    const bool ownPackage =
        c->classDef->restriction.is<SCode::PACKAGE>() && here.front()->baseClassFrames.empty() &&
        std::none_of(parts->elements.begin(), parts->elements.end(),
                     [](const SCode::Element& e) { return e.is<SCode::EXTENDS>() != nullptr; });
    const bool ownClass = std::any_of(parts->elements.begin(), parts->elements.end(), [&](const SCode::Element& e) {
      const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>();
      return cd != nullptr && cd->name == last.name;
    });
    if (!ownPackage && !ownClass) return std::nullopt;
    if (Env::avlTreeFind(here.front()->classesAndVars, last.name) == nullptr) return std::nullopt;
    std::optional<ClassResult> r = detail::tryLookupClass(cache, here, last, msg);
    if (!r) return std::nullopt;
    const std::optional<Absyn::Path> where = Env::getEnvPath(r->env);
    if (!where || !ModUtil::pathEqual(*where, qualifier)) return std::nullopt;
    return r;
  }
  return std::nullopt;
}

}  // namespace

ClassResult lookupClass(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path,
                        bool msg) {
  return lookupClass2(cache, env, path, msg);
}

ClassResult lookupClass2(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path,
                         bool msg) {
  // 1. The class's scope is cached as seen from this scope.
  if (std::optional<ClassResult> r = fromCachedScope(cache, env, path, msg)) return std::move(*r);
  if (const Absyn::FULLYQUALIFIED* fq = path.is<Absyn::FULLYQUALIFIED>()) {
    // A function named through a component's scope is found where it was named.
    if (std::optional<std::pair<Env::Env, SCode::Class>> f = Env::findInstanceFunction(path))
      return ClassResult{cache, f->second, f->first};
    // So is a class named through the modified instance the scope lies in.
    if (std::optional<ClassResult> r = inEnclosingModifiedInstance(cache, env, fq->path, msg))
      return std::move(*r);
    // 2. Relative to the current scope, then 3. from the global frame.
    auto [isPrefix, rest] = scopePrefixOf(env, fq->path);
    if (isPrefix)
      if (std::optional<ClassResult> r = tryLookupClass2(cache, env, rest, msg)) return *r;
    if (std::optional<ClassResult> r = inEnclosingScope(cache, env, fq->path, msg, true)) return *r;
    return lookupClass2(cache, detail::globalEnv(env), fq->path, msg);
  }
  if (path.is<Absyn::IDENT>()) return lookupClassInEnvFrom(cache, env, 0, path, msg);
  const Absyn::QUALIFIED& q = path.as<Absyn::QUALIFIED>();
  // 5. The package's environment is cached.
  {
    std::optional<Env::Env> e2 = Env::cacheFindIn(env, Absyn::IDENT{q.name}, cache);
    if (e2)
      if (std::optional<ClassResult> r = tryLookupClass2(cache, *e2, q.path, msg)) return *r;
  }
  // 6. Inside the current scope the rest is searched here; otherwise the
  // package is found and partially instantiated, and the rest searched in it.
  auto [isPrefix, rest] = scopePrefixOf(env, path);
  if (isPrefix) return lookupClass2(cache, env, rest, msg);
  if (std::optional<ClassResult> r = inEnclosingScope(cache, env, path, msg, false)) return *r;
  ClassResult pack = lookupClass2(cache, env, Absyn::IDENT{q.name}, msg);
  auto [cache4, e4] = detail::partialInstantiate(pack.cache, pack.env, pack.cls, Types::NOMOD{});
  return lookupClass2(cache4, e4, q.path, msg);
}

std::optional<ClassResult> detail::tryLookupClass(const Env::Cache& cache, const Env::Env& env,
                                                  const Absyn::Path& path, bool msg) {
  if (!path.is<Absyn::IDENT>()) return lookupClass2(cache, env, path, msg);
  if (std::optional<ClassResult> r = fromCachedScope(cache, env, path, msg))
    return r;
  return tryLookupClassInEnvFrom(cache, env, 0, path, msg);
}

ClassResult lookupClassInEnv(const Env::Cache& cache, const Env::Env& env,
                             const Absyn::Path& path, bool msg) {
  return lookupClassInEnvFrom(cache, env, 0, path, msg);
}

ClassResult lookupClassInFrame(const Env::Cache& cache, const Env::Frame& frame,
                               const Env::Env& env, const Ident& id) {
  return Util::getOption(tryLookupClassInFrame(cache, frame, env, id));
}

std::pair<bool, Absyn::Path> scopePrefixOf(const Env::Env& env, const Absyn::Path& path) {
  try {
    // A path whose first identifier is not the scope path's is no extension
    // of it: told without making the scope path, which is long for a deep
    // scope.
    const Env::Ident* first = Env::firstScopeName(env);
    if (first == nullptr || *first != Absyn::pathFirstIdent(path)) return {false, path};
    if (std::optional<Absyn::Path> sp = Env::getEnvPath(env))
      if (Absyn::pathPrefixOf(*sp, path)) return {true, Absyn::removePrefix(*sp, path)};
  } catch (const Failure&) {
  }
  return {false, path};
}

}  // namespace Lookup
