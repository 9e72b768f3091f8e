// The environment cache: the environments of instantiated classes keyed by
// their scope paths, the set of instantiated functions and the built-in
// environment once built. The option envCache is read at every store and
// every get, so switching it at run time takes effect at once.
#include "frontend/Env.hpp"
#include "runtime/Builtin.hpp"
#include "runtime/OptionsMap.hpp"
#include "runtime/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace Env {

namespace {

bool envCacheOn() { return OptionsMap::getOption("envCache"); }

ScopeTree scopeNode(const Ident& name, const Env& env, std::vector<ScopeTree> children) {
  return SCOPE_NODE{name, std::make_shared<const Env>(env), std::move(children)};
}

ScopeTree withChildren(const ScopeTree& t, std::vector<ScopeTree> children) {
  return SCOPE_NODE{t->nodeName, t->nodeEnv, std::move(children)};
}

std::vector<ScopeTree> cacheAddEnv2From(const Absyn::Path& path,
                                        const std::vector<ScopeTree>& children, size_t from,
                                        const Env& env);

// The cases of storing under path among children[from..]; the others in
// front are kept by the caller.
std::optional<std::vector<ScopeTree>> cacheAddEnv2Cases(const Absyn::Path& path,
                                                        const std::vector<ScopeTree>& children,
                                                        size_t from, const Env& env) {
  const bool haveFirst = from < children.size();
  if (const Absyn::IDENT* id = path.is<Absyn::IDENT>()) {
    if (haveFirst && children[from]->nodeName == id->name)
      return std::vector<ScopeTree>(children.begin() + static_cast<long>(from), children.end());
    if (!haveFirst) return std::vector<ScopeTree>{scopeNode(id->name, env, {})};
  } else if (const Absyn::QUALIFIED* q = path.is<Absyn::QUALIFIED>()) {
    if (haveFirst && children[from]->nodeName == q->name) {
      const ScopeTree& c = children[from];
      try {
        std::vector<ScopeTree> r{withChildren(c, cacheAddEnv2From(q->path, c->children, 0, env))};
        r.insert(r.end(), children.begin() + static_cast<long>(from) + 1, children.end());
        return r;
      } catch (const Failure&) {
      }
    } else if (!haveFirst) {
      try {
        return std::vector<ScopeTree>{
            scopeNode(q->name, emptyEnv, cacheAddEnv2From(q->path, {}, 0, env))};
      } catch (const Failure&) {
        return std::nullopt;
      }
    }
  }
  if (haveFirst) {
    try {
      std::vector<ScopeTree> rest = cacheAddEnv2From(path, children, from + 1, env);
      rest.insert(rest.begin(), children[from]);
      return rest;
    } catch (const Failure&) {
    }
  }
  return std::nullopt;
}

std::vector<ScopeTree> cacheAddEnv2From(const Absyn::Path& path,
                                        const std::vector<ScopeTree>& children, size_t from,
                                        const Env& env) {
  if (std::optional<std::vector<ScopeTree>> r = cacheAddEnv2Cases(path, children, from, env))
    return std::move(*r);
  print("cacheAddEnv2 failed\n");
  fail();
}

const Env* cacheGetEnv3Find(const Absyn::Path& path, const std::vector<ScopeTree>& children) {
  for (const ScopeTree& c : children) {
    if (const Absyn::IDENT* id = path.is<Absyn::IDENT>()) {
      if (c->nodeName == id->name) return c->nodeEnv.get();
    } else if (const Absyn::QUALIFIED* q = path.is<Absyn::QUALIFIED>()) {
      if (c->nodeName == q->name)
        if (const Env* e = cacheGetEnv3Find(q->path, c->children)) return e;
    }
  }
  return nullptr;
}

const Env* cacheGetEnv2Find(const Absyn::Path& scope, const Absyn::Path& path,
                            const ScopeTree& tree) {
  if (const Absyn::IDENT* id = scope.is<Absyn::IDENT>()) {
    for (const ScopeTree& c : tree->children)
      if (c->nodeName == id->name)
        if (const Env* e = cacheGetEnv3Find(path, c->children)) return e;
    return nullptr;
  }
  if (const Absyn::QUALIFIED* q = scope.is<Absyn::QUALIFIED>()) {
    // Only the first child is followed on the way down a qualified scope.
    if (tree->children.empty() || tree->children.front()->nodeName != q->name) return nullptr;
    return cacheGetEnv2Find(q->path, path, tree->children.front());
  }
  return nullptr;
}

}  // namespace

Cache emptyCache() {
  return CACHE{Array<std::optional<ScopeTree>>(1, std::nullopt), std::nullopt,
               HashTable5::emptyHashTable()};
}

Cache addCachedEnv(const Cache& cache, const std::string& id, const Env& env) {
  if (!envCacheOn()) return cache;
  // A modified instance carries the path of the class it names; storing it
  // there would hand its values to every plain use of that class.
  if (inModifiedInstance(env)) return cache;
  // So does the scope of a component or base instantiated under a modifier.
  for (const Frame& f : env)
    if (f->componentPath) return cache;
  if (std::optional<Absyn::Path> p = getEnvPath(env)) {
    try {
      return cacheAdd(*p, cache, env);
    } catch (const Failure&) {
    }
  }
  if (ZubOptions::debugFlag("env"))
    Debug::fprintln("env", "<<<< Env.addCachedEnv - failed to add env to cache for: " +
                               printEnvPathStr(env) + " [" + id + "]");
  return cache;
}

Cache cacheAdd(const Absyn::Path& path, const Cache& cache, const Env& env) {
  if (!envCacheOn()) return cache;
  try {
    const std::optional<ScopeTree>& old = cache->scopeTree.get(1);
    ScopeTree t = old ? *old : scopeNode("$global", emptyEnv, {});
    ScopeTree t2 = cacheAddEnv(path, t, env);
    cache->scopeTree.set(1, std::move(t2));
    return cache;
  } catch (const Failure&) {
  }
  if (envCacheOn()) print("cacheAdd failed\n");
  fail();
}

ScopeTree cacheAddEnv(const Absyn::Path& path, const ScopeTree& tree, const Env& env) {
  try {
    if (const Absyn::IDENT* id = path.is<Absyn::IDENT>()) {
      // The environment stored first stays; a new scope goes to the end.
      for (const ScopeTree& c : tree->children)
        if (c->nodeName == id->name) return tree;
      std::vector<ScopeTree> children = tree->children;
      children.push_back(scopeNode(id->name, env, {}));
      return withChildren(tree, std::move(children));
    }
    if (path.is<Absyn::QUALIFIED>()) return withChildren(tree, cacheAddEnv2(path, tree->children, env));
  } catch (const Failure&) {
  }
  print("cacheAddEnv path=" + Absyn::pathString(path) + " failed\n");
  fail();
}

std::vector<ScopeTree> cacheAddEnv2(const Absyn::Path& path,
                                    const std::vector<ScopeTree>& children, const Env& env) {
  return cacheAddEnv2From(path, children, 0, env);
}

std::optional<Env> cacheFind(const Absyn::Path& scope, const Absyn::Path& path,
                             const Cache& cache) {
  if (!envCacheOn()) return std::nullopt;
  const std::optional<ScopeTree>& t = cache->scopeTree.get(1);
  if (!t) return std::nullopt;
  if (const Env* e = cacheGetEnv2Find(scope, path, *t)) return *e;
  return std::nullopt;
}

Env cacheGet(const Absyn::Path& scope, const Absyn::Path& path, const Cache& cache) {
  std::optional<Env> e = cacheFind(scope, path, cache);
  if (!e) fail();
  return std::move(*e);
}

Env cacheGetEnv(const Absyn::Path& scope, const Absyn::Path& path, const ScopeTree& tree) {
  if (!envCacheOn()) fail();
  return cacheGetEnv2(scope, path, tree);
}

Env cacheGetEnv2(const Absyn::Path& scope, const Absyn::Path& path, const ScopeTree& tree) {
  const Env* e = cacheGetEnv2Find(scope, path, tree);
  if (!e) fail();
  return *e;
}

Env cacheGetEnv3(const Absyn::Path& path, const std::vector<ScopeTree>& children) {
  const Env* e = cacheGetEnv3Find(path, children);
  if (!e) fail();
  return *e;
}

Cache addCachedInstFunc(const Cache& cache, const Absyn::Path& path) {
  return CACHE{cache->scopeTree, cache->initialEnv,
               HashTable5::add({Absyn::pathToCref(path), 0}, cache->instantiatedFunctions)};
}

void getCachedInstFunc(const Cache& cache, const Absyn::Path& path) {
  HashTable5::get(Absyn::pathToCref(path), cache->instantiatedFunctions);
}

Env getCachedInitialEnv(const Cache& cache) {
  if (!cache->initialEnv) fail();
  return *cache->initialEnv;
}

Cache setCachedInitialEnv(const Cache& cache, const Env& env) {
  return CACHE{cache->scopeTree, env, cache->instantiatedFunctions};
}

std::string printCacheStr(const Cache& cache) {
  const std::optional<ScopeTree>& t = cache->scopeTree.get(1);
  if (!t) return "EMPTY CACHE\n";
  std::string s = "Cache:\n";
  s += printCacheTreeStr(*t, 1);
  s += "\n";
  s += "\nInstantiated funcs: ";
  s += HashTable5::dumpHashTableStr(cache->instantiatedFunctions);
  s += "\n";
  return s;
}

std::string printCacheTreeStr(const ScopeTree& node, long indent) {
  std::string s(static_cast<size_t>(indent > 0 ? indent : 0), ' ');
  s += node->nodeName;
  s += "\n";
  std::vector<std::string> children;
  children.reserve(node->children.size());
  for (const ScopeTree& c : node->children) children.push_back(printCacheTreeStr(c, indent + 1));
  s += Util::stringDelimitList(children, "\n");
  return s;
}

}  // namespace Env
