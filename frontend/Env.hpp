// Environments: the stack of scopes that instantiation, elaboration,
// evaluation and lookup carry, innermost scope first, and the environment
// cache that remembers the environments of instantiated classes.
//
// Everything here is an immutable value. An operation that changes the
// innermost frame builds a new frame record and a new list in front of the
// unchanged rest; a change inside a frame's tree copies only the nodes on the
// path to the changed entry. Old environments stay valid and share what did
// not change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Absyn.hpp"
#include "frontend/Connect/RefList.hpp"
#include "model/HashTable5.hpp"
#include "model/SCode.hpp"
#include "model/ClassInf.hpp"
#include "base/Union.hpp"

namespace Env {

using Ident = std::string;

struct FRAME;
struct VAR;
struct CLASS;
struct TYPE;
struct IMPORT;
struct AVL_NODE;
struct SCOPE_NODE;
struct CACHE;

// One scope: its classes and variables, function types, imports, base-class
// frames, connection references, encapsulated flag and unit definitions.
struct Frame : Union<FRAME> {
  using Union::Union;
  const FRAME* operator->() const;
  const FRAME& operator*() const { return as<FRAME>(); }
};

struct ENV_NODE;

// The stack of scopes, innermost frame first; the empty stack is the empty
// environment. A persistent list: a copy is one handle, opening a scope adds
// one node in front of the shared rest, and replacing the innermost frame
// makes one new node. Read like a sequence of frames. Indexing walks from
// the innermost frame, or on from the frame indexed last when that lies
// before: a loop over the indices costs one step a frame.
class Env {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Frame;
    using difference_type = std::ptrdiff_t;
    using pointer = const Frame*;
    using reference = const Frame&;
    const_iterator() noexcept = default;
    // At the innermost frame of env (the end when env is empty).
    explicit const_iterator(const Env* env) noexcept : env_(env && !env->empty() ? env : nullptr) {}
    reference operator*() const noexcept;
    pointer operator->() const noexcept { return &**this; }
    const_iterator& operator++() noexcept;
    const_iterator operator++(int) noexcept {
      const_iterator r = *this;
      ++*this;
      return r;
    }
    // Advances n frames (n >= 0).
    const_iterator operator+(difference_type n) const noexcept {
      const_iterator r = *this;
      while (n-- > 0) ++r;
      return r;
    }
    bool operator==(const const_iterator&) const = default;
    // The environment from this frame outwards (empty at the end).
    const Env& env() const noexcept;
    const ENV_NODE* node() const noexcept;

   private:
    const Env* env_ = nullptr;
  };
  using iterator = const_iterator;
  using value_type = Frame;
  using size_type = size_t;
  using reference = const Frame&;
  using const_reference = const Frame&;

  Env() noexcept = default;
  Env(std::initializer_list<Frame> frames);
  // The frames first .. last: the shared rest of an environment when last
  // is its end.
  Env(const_iterator first, const_iterator last);
  template <class It>
    requires(!std::is_same_v<It, const_iterator>)
  Env(It first, It last) : Env(fromFrames(std::vector<Frame>(first, last))) {}
  explicit Env(const std::vector<Frame>& frames) : Env(fromFrames(frames)) {}
  // frame in front of rest; rest is shared.
  Env(Frame frame, const Env& rest);
  // The frames first .. last in front of rest.
  Env(const_iterator first, const_iterator last, const Env& rest);

  bool empty() const noexcept { return node_.empty(); }
  size_t size() const noexcept;
  // These fail on the empty environment; operator[] and from fail past the
  // end.
  const Frame& front() const;
  const Frame& back() const;
  const Frame& operator[](size_t i) const;
  const_iterator begin() const noexcept;
  const_iterator end() const noexcept { return const_iterator(); }
  // The environment from frame i outwards (empty for i = size()).
  Env from(size_t i) const;
  // Without the innermost frame; the empty environment stays empty.
  Env rest() const;
  // The innermost frame replaced by frame.
  Env withFront(Frame frame) const;
  // Frame i replaced by frame: the frames in front of it get new nodes.
  Env withFrame(size_t i, Frame frame) const;
  // The frames as a vector, innermost first.
  std::vector<Frame> frames() const { return std::vector<Frame>(begin(), end()); }
  const ENV_NODE* node() const noexcept;
  bool sameNode(const Env& o) const noexcept { return node_.sameNode(o.node_); }
  // Frame for frame, as the frames' own ==; shared rests are equal at once.
  friend bool operator==(const Env& a, const Env& b);

 private:
  static Env fromFrames(const std::vector<Frame>& frames);
  // The handle of frame i (i >= 1) in the node before it, for indexing.
  const Env& at(size_t i) const;
  Union<ENV_NODE> node_;
  // The frame indexed last (past 0): its position and the handle that holds
  // it in the node before it, reachable from node_. Meaningless once node_
  // is empty (moved from).
  mutable size_t cursorIndex_ = 0;
  mutable const Env* cursor_ = nullptr;
};

// What a frame holds under a name.
struct Item : Union<VAR, CLASS, TYPE, IMPORT> {
  using Union::Union;
};

// A node of the persistent balanced tree of a frame; the empty tree is a node
// without entry, of height 0.
struct AvlTree : Union<AVL_NODE> {
  using Union::Union;
  const AVL_NODE* operator->() const;
  const AVL_NODE& operator*() const { return as<AVL_NODE>(); }
};

struct AVL_ENTRY {
  Ident key;
  Item item;
  bool operator==(const AVL_ENTRY&) const = default;
};
using AvlEntry = AVL_ENTRY;

enum class InstStatus : uint8_t { UNTYPED, TYPED, INSTANTIATED };

// The component references of a scope's connect equations and the reference
// of the instance that owns the scope. The list is shared with the
// connection sets it was taken from, so a frame copy does not copy it.
using ConnectionRefs = std::pair<Connect::RefList, DAE::ComponentRef>;

struct FRAME {
  std::optional<Ident> scopeName;
  AvlTree classesAndVars;
  AvlTree functionTypes;
  std::vector<Item> imports;
  Env baseClassFrames;
  ConnectionRefs connectionRefs;
  std::vector<SCode::Element> unitDefinitions;
  bool encapsulated;
  // The scope of a class instantiated through a short definition with a
  // modifier (package W = P(k = 1)): it carries the path of the class it
  // names but not that class's values, so neither it nor any scope inside
  // it is stored in or read from the cache by that path.
  bool modifiedInstance = false;
  // Whether instancePath (below) runs through an instance path (further
  // below): no lookup from the top-level scope reaches it, so the functions
  // named by it are kept in the table of instance functions.
  bool instanceThroughComponent = false;
  // Whether a modified instance without instancePath came of a modifier that
  // sets nothing (package W = P): its scope holds the class's own values.
  bool ownValues = false;
  // The path of a modified instance's scope through the short definition
  // (W), when the definition has one: functions instantiated inside the
  // instance are named by it, apart from those of the class it names.
  std::optional<Absyn::Path> instancePath = std::nullopt;
  // The scope of a class instantiated for a component under a modifier
  // (M m(c = 5)), or of a base class extended under a modifier in a model:
  // the path of that instance (m below the class instantiated, Top.m, or T
  // for model T extends M(c = 5)). A
  // class declared in the scope may differ from the one the class declares
  // there, so a modified instance declared in it is named through this path.
  std::optional<Absyn::Path> componentPath = std::nullopt;
  // The short class definitions declared in such a component's class that
  // its modifier cannot change: they are named as in a plain instance.
  std::vector<Ident> plainClasses = {};
  // Those that read an outer element standing for an inner declared in an
  // enclosing instance: named as in a plain instance, below the path of
  // that instance (innerInstance), which every instance reaching the same
  // inners shares.
  std::vector<Ident> innerClasses = {};
  std::optional<Absyn::Path> innerInstance = std::nullopt;
  // The functions and records declared in such a component's class that
  // read what its modifier changes: the functions are named through the
  // component's path (M.m.f); both are found in the component's scope.
  std::vector<Ident> instanceFunctions = {};
  bool operator==(const FRAME&) const = default;
};
inline const FRAME* Frame::operator->() const { return &as<FRAME>(); }

// What getEnvPath remembers in a node met as an enclosing scope: the paths
// of the scopes directly inside it. A node's outer nodes never change, so
// what it remembers holds as long as it lives.
struct ScopeMemo;

inline const Env emptyEnv{};

struct ENV_NODE {
  Frame frame;
  Env next;
  size_t size;
  // The outermost node of the list.
  const ENV_NODE* last;
  // The number of named frames when the list is named frames above one
  // unnamed outermost frame, else 0.
  size_t namedFrames;
  // Whether some frame of the list is the scope of a modified instance.
  bool inModifiedInstance;
  // Whether some frame of the list has a component path.
  bool inComponentScope;
  mutable std::shared_ptr<ScopeMemo> memo = nullptr;
};

inline const ENV_NODE* Env::node() const noexcept {
  return node_.empty() ? nullptr : &node_.as<ENV_NODE>();
}
inline const ENV_NODE* Env::const_iterator::node() const noexcept {
  return env_ ? env_->node() : nullptr;
}
inline const Env& Env::const_iterator::env() const noexcept { return env_ ? *env_ : emptyEnv; }
inline const Frame& Env::const_iterator::operator*() const noexcept { return env_->node()->frame; }
inline Env::const_iterator& Env::const_iterator::operator++() noexcept {
  env_ = &env_->node()->next;
  if (env_->empty()) env_ = nullptr;
  return *this;
}
inline size_t Env::size() const noexcept { return node_.empty() ? 0 : node()->size; }
inline Env::const_iterator Env::begin() const noexcept { return const_iterator(this); }
inline const Frame& Env::front() const {
  if (empty()) fail();
  return node()->frame;
}
inline const Frame& Env::back() const {
  if (empty()) fail();
  return node()->last->frame;
}

// The declaring element of a variable with its modifier.
using Declaration = std::pair<SCode::Element, Types::Mod>;

struct VAR {
  Types::Var variable;
  std::optional<Declaration> declaration;
  InstStatus status;
  Env componentEnv;
  // For an array of records (or of other structured components): the
  // modifier its elements were instantiated with. The component environment
  // holds the parts of one element only; this gives each element's own
  // bindings (arr[2].g of arr(g = {1, 2})).
  std::optional<Types::Mod> elementsMod = std::nullopt;
  bool operator==(const VAR&) const = default;
};
struct CLASS {
  SCode::Class classDef;
  Env definitionEnv;
  // For a class inherited through an extends clause: that base class and the
  // clause's modifier, whose scope the class's body belongs to.
  SCode::BaseClassPath inheritedFrom{};
  bool operator==(const CLASS&) const = default;
};
// Every function type declared under one name, newest first.
struct TYPE {
  std::vector<Types::Type> overloads;
  bool operator==(const TYPE&) const = default;
};
struct IMPORT {
  Absyn::Import importClause;
  bool operator==(const IMPORT&) const = default;
};

struct AVL_NODE {
  std::optional<AvlEntry> entry;
  long height;
  std::optional<AvlTree> left;
  std::optional<AvlTree> right;
  bool operator==(const AVL_NODE&) const = default;
};
inline const AVL_NODE* AvlTree::operator->() const { return &as<AVL_NODE>(); }

static_assert(ctorIndex<Item, VAR>() == 0);
static_assert(ctorIndex<Item, IMPORT>() == 3);

// The tree of cached scope environments: the node for the path A.B is the
// child named B of the root's child named A.
struct ScopeTree : Union<SCOPE_NODE> {
  using Union::Union;
  const SCOPE_NODE* operator->() const;
  const SCOPE_NODE& operator*() const { return as<SCOPE_NODE>(); }
};
struct SCOPE_NODE {
  Ident nodeName;
  // Shared by the copies of the node that a store makes on its way down to
  // a new scope, so that a store costs the depth of the path, not the sizes
  // of the environments along it.
  std::shared_ptr<const Env> nodeEnv;
  std::vector<ScopeTree> children;
  bool operator==(const SCOPE_NODE& o) const {
    return nodeName == o.nodeName && (nodeEnv == o.nodeEnv || *nodeEnv == *o.nodeEnv) && children == o.children;
  }
};
inline const SCOPE_NODE* ScopeTree::operator->() const { return &as<SCOPE_NODE>(); }

// The environment cache. The one-element array of the scope tree is shared by
// every cache value derived from one emptyCache() and updated in place.
struct Cache : Union<CACHE> {
  using Union::Union;
  const CACHE* operator->() const;
  const CACHE& operator*() const { return as<CACHE>(); }
};
struct CACHE {
  Array<std::optional<ScopeTree>> scopeTree;
  std::optional<Env> initialEnv;
  HashTable5::HashTable instantiatedFunctions;
};
inline const CACHE* Cache::operator->() const { return &as<CACHE>(); }

// Runs once, then initialises the modules Env uses.
void initModule();

// Whether two environments are equal, field for field, as the structural ==
// tells; it compares each distinct pair of shared frames, tree nodes and
// items once, so it costs the size of the graphs, not the number of their
// paths.
bool sameEnv(const Env& a, const Env& b);

// ---------------------------------------------------------------------------
// Constants.

inline const char* const forScopeName = "$for loop scope$";
inline const char* const valueBlockScopeName = "$valueblock scope$";

// ---------------------------------------------------------------------------
// Scopes.

Frame newFrame(bool encapsulated);
Env openScope(const Env& env, bool encapsulated, const std::optional<Ident>& name);
// The outermost frame; fails on the empty environment.
Frame topFrame(const Env& env);
Env enclosingScopeEnv(const Env& env);
// Drops the leading "$for loop scope$" frames.
Env stripForLoopScope(const Env& env);

// ---------------------------------------------------------------------------
// Adding and updating entries. Each returns a new environment whose innermost
// frame (for updateFrameV: the frame that holds the variable) changed.

Env extendFrameC(const Env& env, const SCode::Class& cls,
                 const SCode::BaseClassPath& inheritedFrom = {});
Env extendFrameClasses(const Env& env, const std::vector<SCode::Class>& classes);
Env extendFrameV(const Env& env, const Types::Var& variable,
                 const std::optional<Declaration>& declaration, InstStatus status,
                 const Env& componentEnv);
Env extendFrameForIterator(const Env& env, const Ident& name, const Types::Type& type,
                           const Types::Binding& binding, SCode::Variability variability);
Env extendFrameT(const Env& env, const Ident& name, const Types::Type& type);
Env extendFrameI(const Env& env, const Absyn::Import& import);
bool memberImportList(const std::vector<Item>& items, const Absyn::Import& import);
Env extendFrameDefunit(const Env& env, const SCode::Element& element);
Env addBcFrame(const Env& env, const Env& baseEnv);

Env updateFrameV(const Env& env, const Types::Var& variable, InstStatus status,
                 const Env& componentEnv,
                 const std::optional<Types::Mod>& elementsMod = std::nullopt);
Env updateEnvClasses(const Env& env, const Env& classEnv);
AvlTree updateEnvClassesInTree(const AvlTree& tree, const Env& classEnv);
std::optional<AvlTree> updateEnvClassesInTreeOpt(const std::optional<AvlTree>& tree,
                                                 const Env& classEnv);

// ---------------------------------------------------------------------------
// Names and paths.

// The scope path: the names of the frames above the unnamed top-level frame,
// outermost first; absent for the top-level scope.
std::optional<Absyn::Path> getEnvPath(const Env& env);
Absyn::Path joinEnvPath(const Env& env, const Absyn::Path& path);
Absyn::Path getEnvName(const Env& env);
// getEnvName as the path of a class state; for a deep scope a shared scope
// path, whose prefix the states of the scopes around it share.
ClassInf::StatePath getEnvStatePath(const Env& env);
Ident getScopeName(const Env& env);
Ident getClassName(const Env& env);
std::vector<Ident> getScopeNames(const Env& env);
// env with its innermost frame marked as the scope of a modified instance
// reached through the short definition at instancePath; ownValues when the
// modifier sets nothing (see FRAME::ownValues).
Env markModifiedInstance(const Env& env, const std::optional<Absyn::Path>& instancePath,
                         bool throughComponent = false, bool ownValues = false);
// Whether the innermost marked frame of env that has an instance path has
// one through a component's scope.
bool instanceThroughComponent(const Env& env);
// env with its innermost frame marked as the scope of the instance at path,
// with the classes its modifier cannot change.
Env markComponentScope(const Env& env, const Absyn::Path& path,
                       std::vector<Ident> plainClasses = {}, std::vector<Ident> innerClasses = {},
                       std::optional<Absyn::Path> innerInstance = std::nullopt,
                       std::vector<Ident> instanceFunctions = {});
// The table of functions named through a component's scope
// (m.Medium.g): the scope each was first found in and its class (a later
// lookup may come from an instance cut down to one wanted element, which
// lacks the function's body). The table is emptied when an entry is made
// under another top-level scope, and when an instantiation starts or a
// program is translated (forgetInstanceFunctions): such names are those of
// the components of one instantiation.
void addInstanceFunction(const Absyn::Path& path, const Env& env, const SCode::Class& cls);
std::optional<std::pair<Env, SCode::Class>> findInstanceFunction(const Absyn::Path& path);
void forgetInstanceFunctions();
// The class a top-level instantiation instantiates (P.M), set when it
// starts and kept until the next one. The scope of a component's class is
// marked with the component's path below it (P.M.m), so the functions named
// through the component (P.M.m.f, P.M.m.Medium.g) have no class's path: the
// component m is an element of P.M, so no class P.M.m exists (a package m's
// function m.f keeps its own).
void setInstantiatedClass(const Absyn::Path& path);
// A component's path (m) below the class instantiated (P.M.m).
Absyn::Path belowInstantiatedClass(const Absyn::Path& path);
// Whether some frame of env is the scope of a modified instance.
bool inModifiedInstance(const Env& env);
// The scope path under which the cache holds what env sees: getEnvPath,
// absent inside a modified instance.
std::optional<Absyn::Path> getCacheScopePath(const Env& env);
// The scope path with the innermost marked frame and the frames outside it
// replaced by that frame's instance path: W.Sub for Sub inside
// package W = P(k = 1). getEnvPath where no marked frame has an instance
// path.
std::optional<Absyn::Path> getInstancePath(const Env& env);
bool isTyped(InstStatus status);
// A number for the text of a path, the same for every path of that text:
// a key for tables of paths that costs no text of the path's length. 0 is
// the number of the absent path. The numbers hold for the life of the
// process (the table of them grows with the distinct paths numbered).
long pathTextNumber(const std::optional<Absyn::Path>& path);
// The number of the text of getInstancePath(env); for a plain scope path
// taken from the memos of env's scopes.
long instancePathNumber(const Env& env);

// ---------------------------------------------------------------------------
// The frame-content tree.

AvlTree avlTreeNew();
AvlTree avlTreeAdd(const AvlTree& tree, const Ident& key, const Item& item);
// Fails when the key is absent.
Item avlTreeGet(const AvlTree& tree, const Ident& key);
// The same search without failing (lookups miss often).
const Item* avlTreeFind(const AvlTree& tree, const Ident& key);

AvlTree createEmptyAvlIfNone(const std::optional<AvlTree>& tree);
AvlTree balance(const AvlTree& node);
AvlTree doBalance(long difference, const AvlTree& node);
AvlTree doBalance2(long difference, const AvlTree& node);
AvlTree doBalance3(const AvlTree& node);
AvlTree doBalance4(const AvlTree& node);
AvlTree rotateLeft(const AvlTree& node);
AvlTree rotateRight(const AvlTree& node);
AvlTree exchangeLeft(const AvlTree& child, const AvlTree& node);
AvlTree exchangeRight(const AvlTree& child, const AvlTree& node);
AvlTree setLeft(const AvlTree& node, const std::optional<AvlTree>& left);
AvlTree setRight(const AvlTree& node, const std::optional<AvlTree>& right);
std::optional<AvlTree> leftNode(const AvlTree& node);
std::optional<AvlTree> rightNode(const AvlTree& node);
long getHeight(const std::optional<AvlTree>& tree);
AvlTree computeHeight(const AvlTree& node);
long differenceInHeight(const AvlTree& node);
AvlTree getOption(const std::optional<AvlTree>& tree);

// ---------------------------------------------------------------------------
// The environment cache (option envCache switches storing and finding).

Cache emptyCache();
Cache addCachedEnv(const Cache& cache, const std::string& id, const Env& env);
Cache cacheAdd(const Absyn::Path& path, const Cache& cache, const Env& env);
ScopeTree cacheAddEnv(const Absyn::Path& path, const ScopeTree& tree, const Env& env);
std::vector<ScopeTree> cacheAddEnv2(const Absyn::Path& path,
                                    const std::vector<ScopeTree>& children, const Env& env);
// The environment stored for the class path inside scope; fails on a miss.
Env cacheGet(const Absyn::Path& scope, const Absyn::Path& path, const Cache& cache);
// The same search without failing.
std::optional<Env> cacheFind(const Absyn::Path& scope, const Absyn::Path& path, const Cache& cache);
Env cacheGetEnv(const Absyn::Path& scope, const Absyn::Path& path, const ScopeTree& tree);
Env cacheGetEnv2(const Absyn::Path& scope, const Absyn::Path& path, const ScopeTree& tree);
Env cacheGetEnv3(const Absyn::Path& path, const std::vector<ScopeTree>& children);
Cache addCachedInstFunc(const Cache& cache, const Absyn::Path& path);
// Succeeds when the function's path was recorded.
void getCachedInstFunc(const Cache& cache, const Absyn::Path& path);
Env getCachedInitialEnv(const Cache& cache);
Cache setCachedInitialEnv(const Cache& cache, const Env& env);
std::string printCacheStr(const Cache& cache);
std::string printCacheTreeStr(const ScopeTree& node, long indent);

// ---------------------------------------------------------------------------
// Printing.

// The dotted scope path, "<global scope>" for the top-level scope.
std::string printEnvPathStr(const Env& env);
std::string printEnvStr(const Env& env);
std::string printFrameStr(const Frame& frame);
std::string printAvlTreeStr(const AvlTree& tree);
std::string valueStr(const Item& item);
std::string printImportsStr(const std::vector<Item>& items);
std::string printFrameElementStr(const std::pair<Ident, Item>& element);
std::string printFrameVarsStr(const Frame& frame);
std::string keyStr(const Ident& key);
void printEnv(const Env& env);
void printEnvPath(const Env& env);
void printEnvConnectionCrefs(const Env& env);

template <class T, class F>
std::string getOptionStr(const std::optional<T>& opt, F&& printer) {
  return opt ? printer(*opt) : std::string();
}

// ---------------------------------------------------------------------------
// Flow variables of the connectors of the innermost scope, for the default
// zero-flow equations.

// A component of a basic type (or an array of one) whose type carries a
// class path, as the elements of a short connector definition do
// (connector F = flow Real): the reference relative to the scope, the path
// and the component's own flow prefix. Whether the class is a flow
// connector is for the caller to look up.
struct BasicConnector {
  DAE::ComponentRef ref;
  Absyn::Path path;
  bool flowPrefix;
};
// Those declared in the innermost scope (outside true), or those of its
// sub-components and of the elements of its arrays of sub-components.
std::vector<BasicConnector> localBasicConnectors(const Env& env, bool outside);
std::vector<DAE::ComponentRef> localOutsideConnectorFlowvars(const Env& env);
std::vector<DAE::ComponentRef> localInsideConnectorFlowvars(const Env& env);
std::vector<DAE::ComponentRef> localOutsideConnectorFlowvars2(const std::optional<AvlTree>& tree);
std::vector<DAE::ComponentRef> localInsideConnectorFlowvars2(const std::optional<AvlTree>& tree);
std::vector<DAE::ComponentRef> localInsideConnectorFlowvars3(const std::vector<Types::Var>& vars,
                                                             const Ident& name);
std::vector<DAE::ComponentRef> localInsideConnectorFlowvars3_2(
    const std::vector<Types::Var>& vars, const Ident& name,
    const std::vector<std::vector<DAE::Subscript>>& tuples);
std::vector<DAE::ComponentRef> localInsideConnectorFlowvars3_3(
    const std::vector<Types::Var>& vars, const DAE::ComponentRef& base,
    const std::vector<std::vector<DAE::Subscript>>& tuples);
std::vector<std::vector<DAE::Subscript>> createSubs(const std::vector<long>& sizes);
std::vector<std::vector<DAE::Subscript>> createSubs2(
    const std::vector<DAE::Subscript>& subs, const std::vector<std::vector<DAE::Subscript>>& tuples);
std::vector<std::vector<DAE::Subscript>> createSubs3(
    const DAE::Subscript& sub, const std::vector<std::vector<DAE::Subscript>>& tuples);
DAE::Subscript integer2Subscript(long i);

}  // namespace Env
