// The environment cache: the environments of instantiated classes keyed by
// their scope paths, the set of instantiated functions and the built-in
// environment once built. The option envCache is read at every store and
// every get, so switching it at run time takes effect at once.
//
// The scope tree sits in a one-element array that every cache value derived
// from one emptyCache() shares, and nothing else holds its nodes: a store
// adds its nodes in place. A node's children keep their names unique and
// their order of insertion. The root carries an index of the tree (see
// TreeIndex), so that a store or a find costs the length of the names it
// follows, each step a hash lookup, not a scan of the children, and a scope
// path met again costs one identity test.
#include <functional>
#include <string_view>
#include <unordered_map>

#include "frontend/Env.hpp"
#include "frontend/Env/internal.hpp"
#include "frontend/Env/scope_queries.hpp"
#include "base/Builtin.hpp"
#include "base/OptionsMap.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace Env {

namespace {

bool envCacheOn() { return OptionsMap::getOption("envCache"); }

// The number of the next tree made.
uint64_t nextTree = 1;

// The index of one scope tree, kept with its root node.
struct TreeIndex {
  // Links to nodes of this tree name it by this number.
  uint64_t tree = nextTree++;
  // The child of a node by name. The name's text is the child's own
  // nodeName, which never changes while the tree lives.
  struct ChildKey {
    const SCOPE_NODE* parent;
    std::string_view name;
    bool operator==(const ChildKey&) const = default;
  };
  struct ChildKeyHash {
    size_t operator()(const ChildKey& k) const noexcept {
      return std::hash<std::string_view>()(k.name) ^
             (std::hash<const void*>()(k.parent) * 0x9e3779b97f4a7c15ULL);
    }
  };
  std::unordered_map<ChildKey, const SCOPE_NODE*, ChildKeyHash> children;
  // Qualified paths stored or found, by the identity of the path's node:
  // the scope path of an environment is one shared value while its frames
  // stay (for scopes up to internal::plainPathDepth deep: see slotPath). A slot holds its path, so that the address is not reused while
  // the slot names it; a path whose slot another one took is searched from
  // the root again. The slots grow with the tree, twice its nodes at most.
  // What a slot says stays true: nodes are only added, never changed or
  // removed.
  struct Resolved {
    Absyn::Path path;
    // The path's node.
    const SCOPE_NODE* node = nullptr;
    // Whether a find for the path as a scope reaches the node: each scope
    // on the way is the first child of the one before, which it is from its
    // making on or never.
    bool reachable = false;
  };
  std::vector<Resolved> resolved = std::vector<Resolved>(64);

  // A path has two slots side by side.
  size_t slotIndex(const void* id) const {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(id) * 0x9e3779b97f4a7c15ULL) >> 32) &
           (resolved.size() - 2);
  }
  // The slot that holds path, or null.
  const Resolved* find(const Absyn::Path& path) const {
    const size_t i = slotIndex(path.identity());
    for (size_t j = i; j < i + 2; ++j)
      if (resolved[j].node && resolved[j].path.sameNode(path)) return &resolved[j];
    return nullptr;
  }
  // A new path takes a free slot of its two, or the first, whose path
  // moves to the second.
  void put(Resolved r) {
    const size_t i = slotIndex(r.path.identity());
    for (size_t j = i; j < i + 2; ++j)
      if (!resolved[j].node || resolved[j].path.sameNode(r.path)) {
        resolved[j] = std::move(r);
        return;
      }
    resolved[i + 1] = std::move(resolved[i]);
    resolved[i] = std::move(r);
  }
  // Called for every node added: four slots a node.
  void grow() {
    if (children.size() * 4 <= resolved.size()) return;
    std::vector<Resolved> old = std::move(resolved);
    resolved = std::vector<Resolved>(old.size() * 2);
    for (Resolved& r : old)
      if (r.node) put(std::move(r));
  }
};

// Held as the deleter of the root's environment, so that the index lives
// and dies with the root.
struct RootIndex {
  TreeIndex* index;
  void operator()(const Env* env) const noexcept {
    delete env;
    delete index;
  }
};

ScopeTree newRoot() {
  return SCOPE_NODE{"$global", std::shared_ptr<const Env>(new Env(), RootIndex{new TreeIndex()}), {}};
}

TreeIndex* indexOf(const ScopeTree& root) {
  const RootIndex* d = std::get_deleter<RootIndex>(root->nodeEnv);
  return d ? d->index : nullptr;
}

// The child of node named name, or null.
const SCOPE_NODE* childNamed(const TreeIndex* index, const SCOPE_NODE& node, const Ident& name) {
  if (index == nullptr || node.children.size() <= 4) {
    for (const ScopeTree& c : node.children)
      if (c->nodeName == name) return &*c;
    return nullptr;
  }
  auto it = index->children.find({&node, name});
  return it == index->children.end() ? nullptr : it->second;
}

// The child of node named name, added with env when there is none.
const SCOPE_NODE& addChild(TreeIndex* index, const SCOPE_NODE& node, const Ident& name,
                           const Env& env) {
  if (const SCOPE_NODE* c = childNamed(index, node, name)) return *c;
  // The node is held only by its tree, which this store changes: no value
  // seen before changes but the tree's.
  std::vector<ScopeTree>& children = const_cast<SCOPE_NODE&>(node).children;
  children.push_back(SCOPE_NODE{name, std::make_shared<const Env>(env), {}});
  const SCOPE_NODE& c = *children.back();
  if (index) {
    index->children.emplace(TreeIndex::ChildKey{&node, c.nodeName}, &c);
    index->grow();
  }
  return c;
}

// Whether the slots of the index may hold path: a slot keeps its path, and
// the plain paths of deeper scopes are each made afresh (see paths.cpp),
// so slots for them would keep D * D / 2 nodes for D nested scopes.
bool slotPath(const Absyn::Path& path) {
  if (!path.is<Absyn::QUALIFIED>()) return false;
  size_t n = 1;
  for (const Absyn::Path* p = &path; const Absyn::QUALIFIED* q = p->is<Absyn::QUALIFIED>(); p = &q->path)
    if (++n > internal::plainPathDepth) return false;
  return true;
}

// Whether path is identifiers only (no fully qualified part).
bool plainPath(const Absyn::Path& path) {
  const Absyn::Path* p = &path;
  while (const Absyn::QUALIFIED* q = p->is<Absyn::QUALIFIED>()) p = &q->path;
  return p->is<Absyn::IDENT>() != nullptr;
}

// Stores env under the plain path below the root, the scopes on the way
// made with the empty environment; an existing node keeps its environment.
void addInPlace(const ScopeTree& root, const Absyn::Path& path, const Env& env) {
  TreeIndex* index = indexOf(root);
  const bool slotted = index && slotPath(path);
  if (slotted) {
    // Stored before: the first store stays.
    if (index->find(path)) return;
  }
  const SCOPE_NODE* node = &*root;
  // Whether each node on the way so far is the first child of the one
  // before it.
  bool firstChildren = true;
  const Absyn::Path* p = &path;
  while (const Absyn::QUALIFIED* q = p->is<Absyn::QUALIFIED>()) {
    const SCOPE_NODE& c = addChild(index, *node, q->name, emptyEnv);
    firstChildren = firstChildren && &*node->children.front() == &c;
    node = &c;
    p = &q->path;
  }
  node = &addChild(index, *node, p->as<Absyn::IDENT>().name, env);
  // (The slots may have grown on the way.)
  if (slotted) index->put(TreeIndex::Resolved{path, node, firstChildren});
}

// Stores env (of n named frames) under its scope path below the root, as
// addInPlace does. The memo entries of env's scopes keep links to their
// nodes: the store starts from the innermost scope that has one into this
// tree, and links the scopes it passes on the way in.
void addLinked(const ScopeTree& root, const Env& env, size_t n) {
  TreeIndex* index = indexOf(root);
  if (index == nullptr) {
    addInPlace(root, *getEnvPath(env), env);
    return;
  }
  const SCOPE_NODE* node = &*root;
  bool firstChildren = true;
  // The nodes of env's scopes from the innermost outwards, up to the first
  // with a link into this tree (or all named ones).
  std::vector<const ENV_NODE*> scopes;
  size_t j = 0;
  const ENV_NODE* e = env.node();
  for (; j + 1 < n; ++j, e = e->next.node()) {
    const internal::CacheLink& link = *internal::scopeEntry(e).link;
    if (link.tree == index->tree) {
      node = link.node;
      firstChildren = link.firstChildren;
      break;
    }
    scopes.push_back(e);
  }
  if (j + 1 >= n) {
    j = n;
    scopes.push_back(e);
  }
  // node is the scope of frames j.. (the root for j = n); the ones inside
  // it follow.
  for (size_t k = j; k-- > 0;) {
    const ENV_NODE* s = scopes[k];
    const Ident& name = *s->frame->scopeName;
    const SCOPE_NODE& c = addChild(index, *node, name, k == 0 ? env : emptyEnv);
    // A find for this scope reaches it when the scopes above it are first
    // children.
    const bool reachable = firstChildren;
    firstChildren = firstChildren && &*node->children.front() == &c;
    if (k + 1 < n) {
      const internal::ScopeEntry e = internal::scopeEntry(s);
      *e.link = internal::CacheLink{index->tree, &c, firstChildren};
      if (e.path) index->put(TreeIndex::Resolved{*e.path, &c, reachable});
    }
    node = &c;
  }
}

// The node of scope as the cache reads it: below every identifier but the
// last only the first child is followed; the last is any child. Null when
// there is none.
const SCOPE_NODE* resolveScope(const ScopeTree& root, const Absyn::Path& scope) {
  TreeIndex* index = indexOf(root);
  const bool slotted = index && slotPath(scope);
  if (slotted)
    if (const TreeIndex::Resolved* r = index->find(scope)) return r->reachable ? r->node : nullptr;
  const SCOPE_NODE* node = &*root;
  const Absyn::Path* p = &scope;
  while (const Absyn::QUALIFIED* q = p->is<Absyn::QUALIFIED>()) {
    if (node->children.empty() || node->children.front()->nodeName != q->name) return nullptr;
    node = &*node->children.front();
    p = &q->path;
  }
  const Absyn::IDENT* id = p->is<Absyn::IDENT>();
  if (id == nullptr) return nullptr;
  node = childNamed(index, *node, id->name);
  if (node && slotted) index->put(TreeIndex::Resolved{scope, node, true});
  return node;
}

// The environment stored for path below node, or null.
const Env* findBelow(const TreeIndex* index, const SCOPE_NODE* node, const Absyn::Path& path) {
  const Absyn::Path* p = &path;
  while (const Absyn::QUALIFIED* q = p->is<Absyn::QUALIFIED>()) {
    node = childNamed(index, *node, q->name);
    if (node == nullptr) return nullptr;
    p = &q->path;
  }
  const Absyn::IDENT* id = p->is<Absyn::IDENT>();
  if (id == nullptr) return nullptr;
  node = childNamed(index, *node, id->name);
  return node ? node->nodeEnv.get() : nullptr;
}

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
  if (!env.empty() && env.node()->inComponentScope) return cache;
  if (const size_t n = internal::namedFrames(env)) {
    if (!cache->scopeTree.get(1)) cache->scopeTree.set(1, newRoot());
    addLinked(*cache->scopeTree.get(1), env, n);
    return cache;
  }
  if (ZubOptions::debugFlag("env"))
    Debug::fprintln("env", "<<<< Env.addCachedEnv - failed to add env to cache for: " +
                               printEnvPathStr(env) + " [" + id + "]");
  return cache;
}

Cache cacheAdd(const Absyn::Path& path, const Cache& cache, const Env& env) {
  if (!envCacheOn()) return cache;
  if (plainPath(path)) {
    const std::optional<ScopeTree>& old = cache->scopeTree.get(1);
    if (!old) cache->scopeTree.set(1, newRoot());
    addInPlace(*cache->scopeTree.get(1), path, env);
    return cache;
  }
  // A fully qualified part is never stored; the search for its place tells
  // where it failed.
  try {
    const std::optional<ScopeTree>& old = cache->scopeTree.get(1);
    ScopeTree t = old ? *old : newRoot();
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
  const SCOPE_NODE* node = resolveScope(*t, scope);
  if (node == nullptr) return std::nullopt;
  if (const Env* e = findBelow(indexOf(*t), node, path)) return *e;
  return std::nullopt;
}

std::optional<Env> cacheFindIn(const Env& scopeEnv, const Absyn::Path& path, const Cache& cache) {
  if (!envCacheOn()) return std::nullopt;
  const size_t n = internal::namedFrames(scopeEnv);
  if (n == 0 || inModifiedInstance(scopeEnv)) return std::nullopt;
  const std::optional<ScopeTree>& t = cache->scopeTree.get(1);
  if (!t) return std::nullopt;
  TreeIndex* index = indexOf(*t);
  const SCOPE_NODE* node = nullptr;
  // The scope's node as its link tells, when each node on the way is a
  // first child; otherwise (or unlinked) the search by the path decides.
  const internal::CacheLink* link = n >= 2 && index ? internal::scopeEntry(scopeEnv.node()).link : nullptr;
  if (link && link->tree == index->tree && link->firstChildren)
    node = link->node;
  else
    node = resolveScope(*t, *getEnvPath(scopeEnv));
  if (node == nullptr) return std::nullopt;
  if (const Env* e = findBelow(index, node, path)) return *e;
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
