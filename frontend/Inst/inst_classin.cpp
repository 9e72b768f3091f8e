// The contents of a class instantiated in its own scope, with the
// instantiation cache in front; and partial instantiation, which builds only
// the scope (classes, imports, base classes and constants) that name lookup
// needs.
#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/element_messages.hpp"
#include "frontend/Inst/modified_instance.hpp"
#include "frontend/Inst/recursion_fresh.hpp"
#include "frontend/Inst/unbuilt_constants.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Static.hpp"
#include "frontend/UnitAbsyn.hpp"
#include "base/CallStart.hpp"
#include "base/Effects.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Inst {

namespace {

// The cache key of a class: the path of its scope's enclosing scopes joined
// with its name (env's innermost frame is the class's own scope already).
// Inside a modified instance (package W = P(k = 1)) the scopes bear P's
// path but hold W's values, so the path through W is taken.
// A class inside the scope of a component under a modifier (or of a base
// extended under one) may see other values than the class its path names:
// it is keyed through the instance's path, under a name no class has.
// The cache compares keys by their text; a key stands for that path's text
// by the number of the text of the path in front of the class name, so
// that it is two identifiers long however deep the scope lies.
Absyn::Path cacheKey(const Env::Env& env, const SCode::Class& cls) {
  const std::string own = SCode::className(cls);
  const auto key = [&](long scope) {
    return Absyn::Path(Absyn::QUALIFIED{"$scope" + std::to_string(scope), Absyn::IDENT{own}});
  };
  // The names of the frames from 1 inwards of the one at hand.
  std::vector<const std::string*> inner;
  Env::Env::const_iterator it = env.begin();
  if (it != env.end()) ++it;
  if (it != env.end() && !it.node()->inComponentScope) it = env.end();
  for (; it != env.end(); ++it) {
    const Env::Frame& f = *it;
    if (f->modifiedInstance || !f->scopeName) break;
    if (!f->componentPath) {
      inner.push_back(&*f->scopeName);
      continue;
    }
    Absyn::Path p = Absyn::QUALIFIED{"$instance", *f->componentPath};
    for (size_t j = inner.size(); j-- > 0;) p = Absyn::joinPaths(p, Absyn::IDENT{*inner[j]});
    return key(Env::pathTextNumber(p));
  }
  return key(Env::instancePathNumber(env));
}

// The items stored for key when there are any and the cache is switched on.
const InstCacheValue* cachedItems(const Absyn::Path& key, InstHashTable& table) {
  if (ZubOptions::debugFlag("noCache")) return nullptr;
  std::any slot = System::getFromRoots("instantiationCache");
  const InstHashTable* t = std::any_cast<InstHashTable>(&slot);
  if (!t) return nullptr;
  table = *t;
  const std::any* value = InstHashOps::lookup(key, table);
  if (!value) return nullptr;
  const InstCacheValue* items = std::any_cast<InstCacheValue>(value);
  if (!items || items->size() < 2) return nullptr;
  return items;
}

// The item stored for key at index 0 (full), 1 (partial) or 2 (partial,
// of a call with a modifier), when there is one and the cache is switched on.
const InstCacheItem* cachedItem(const Absyn::Path& key, size_t index, InstHashTable& table) {
  const InstCacheValue* items = cachedItems(key, table);
  if (!items || index >= items->size() || !(*items)[index]) return nullptr;
  return &*(*items)[index];
}

// A scope built while constants of its class, or of a class enclosing it,
// are being instantiated sees that class without them. It must not go into
// the caches that outlive the instantiation: the complete class made after
// it would never take its place there, and later lookups through the class
// would miss the constants. Whether env's innermost frame is such a scope.
bool isIncompleteScope(const Env::Env& env);

// What a set-up of a class's constants for lookup starts from. A set-up
// that failed is tried again by the next lookup through the class; one from
// equal inputs builds the same scopes.
struct ConstantsSetUp {
  Env::Env env;
  SCode::Class cls;
  Types::Mod mod;
  Prefix::Prefix pre;
  Connect::Sets sets;
  InstDims instDims;
  bool operator==(const ConstantsSetUp& o) const {
    return cls == o.cls && mod == o.mod && pre == o.pre && sets == o.sets && instDims == o.instDims &&
           Env::sameEnv(env, o.env);
  }
};

// The set-ups of classes' constants for lookup, kept with the instantiation
// cache and emptied with it.
struct ConstantsSetUps {
  // The constants of one class under way: one name for each instantiation
  // of it that has begun and not ended, the sets of names under which the
  // class's constants could not be instantiated, and the number that tells
  // this set-up of the class from other ones under the same names (with
  // other modifiers, say).
  struct Scope {
    std::multiset<std::string> names;
    std::set<std::string> failed;
    long instantiation = 0;
  };
  // A partial instance of a scope built while constants are under way, with
  // the numbers of the set-ups its tag names.
  struct Stored {
    PARTIAL_INSTANCE instance;
    std::vector<long> setUps;
  };
  // By the printed path of the class's scope.
  std::unordered_map<std::string, Scope> underWay;
  long instantiations = 0;
  // By tag, recursion guards held and cache key: a lookup repeated inside a
  // set-up, or inside a retry of a failed one, takes its instance from here.
  std::unordered_map<std::string, Stored> incomplete;
  // The set-ups that failed, with their numbers, by the printed path of the
  // class's scope.
  std::unordered_map<std::string, std::vector<std::pair<ConstantsSetUp, long>>> failedSetUps;
  // The numbers of the failed set-ups, and of the outer set-ups still
  // running: their stored instances stay when no constants are under way.
  std::set<long> failedNumbers;
  std::multiset<long> running;

  // Drops the stored instances of set-ups that are neither failed nor
  // running, once no constants are under way.
  void dropUnkept() {
    if (!underWay.empty()) return;
    std::erase_if(incomplete, [&](const auto& item) {
      return std::any_of(item.second.setUps.begin(), item.second.setUps.end(), [&](long n) {
        return failedNumbers.count(n) == 0 && running.count(n) == 0;
      });
    });
  }
  // Forgets the stored instances and the failed set-ups (the classes they
  // were built from are gone); the set-ups under way stay.
  void forget() {
    incomplete.clear();
    failedSetUps.clear();
    failedNumbers.clear();
  }
};

ConstantsSetUps constantsSetUps;

// The scope of a package declared in scope, with the constants that the
// lookups through it have taken so far.
struct PackageForConstants {
  SCode::Class cls;
  Env::Env scope;
  Env::Env instance;
  std::unordered_set<std::string> taken;
  // The package's components by name, and the names of its classes.
  std::unordered_map<std::string, SCode::Element> components;
  std::unordered_set<std::string> classNames;
};

struct PackagesForConstants {
  // By the printed path of the package.
  std::unordered_map<std::string, std::vector<PackageForConstants>> byPath;
  // The packages a constant is being added to: a lookup made meanwhile
  // through the same package builds its own instance.
  std::unordered_set<std::string> growing;
};

PackagesForConstants packagesForConstants;

// The tag of an incomplete scope: the constants under way in the classes
// around it, with the numbers of the set-ups it names.
struct IncompleteTag {
  std::string text;
  std::vector<long> setUps;
};
std::optional<IncompleteTag> incompleteScopeTagOf(const Env::Env& env);

// Whether a modifier changes nothing of the class it applies to.
bool setsNothing(const Types::Mod& mod) {
  if (mod.is<Types::NOMOD>()) return true;
  const Types::MOD* m = mod.is<Types::MOD>();
  return m != nullptr && m->subModLst.empty() && !m->eqModOption;
}

// Stores env in the environment cache unless it is an incomplete scope.
Env::Cache cacheCompleteEnv(const Env::Cache& cache, const std::string& name,
                            const Env::Env& env) {
  if (isIncompleteScope(env)) return cache;
  return Env::addCachedEnv(cache, name, env);
}

// The indices of the full items of a class: 0, then 3 on (after the two
// partial ones). The lookups of a package's constants instantiate the
// package once for each constant wanted, and they take turns (nX, nXi, nX,
// ...); each wanted element keeps its own item, or one item would be
// replaced at every turn and the package built again each time. A slot of
// an index in the list may be empty.
constexpr size_t kFullItems = 8;
const std::vector<size_t>& fullIndices() {
  static const std::vector<size_t> indices = [] {
    std::vector<size_t> v{0};
    for (size_t i = 3; i < 3 + kFullItems - 1; ++i) v.push_back(i);
    return v;
  }();
  return indices;
}

// Whether a full instance made for one wanted element (the lookup of a
// constant of a package) serves a call for another. The instantiation reads
// only the element's name (and its subscripts' text), not the type its
// reference was elaborated with, so references of one constant elaborated
// with different types share the item instead of replacing it at every turn
// with the package built again. Not when either scope lies in a modified
// instance, which bears the path of the plain class: there the reference
// must be the same.
bool sameWanted(const Env::Env& storedEnv, const std::optional<DAE::ComponentRef>& stored,
                const Env::Env& env, const std::optional<DAE::ComponentRef>& wanted) {
  if (!stored || !wanted) return !stored && !wanted;
  if (*stored == *wanted) return true;
  return stored->is<DAE::CREF_IDENT>() && wanted->is<DAE::CREF_IDENT>() &&
         !Env::inModifiedInstance(env) && !Env::inModifiedInstance(storedEnv) &&
         Exp::printComponentRefStr(*stored) == Exp::printComponentRefStr(*wanted);
}

// Where partial instantiation keeps its item for a call with this modifier.
// A class is partially instantiated for two kinds of caller that take turns:
// a lookup through it (a package named in a path) passes no modifier, the
// scope of an inherited element passes the modifier of its extends clause
// (an empty one for a plain `extends B;`). One item for both would be
// replaced at every turn and the class built again each time; each kind
// keeps its own.
size_t partialIndex(const Types::Mod& mod) { return mod.is<Types::NOMOD>() ? 1 : 2; }

// A failed instantiation of a class, kept so that the same call in the same
// state fails at once. The state is what the instantiation reads beyond its
// arguments: the recursion guards held, the start of the keys of the
// components it makes, the current component of the messages, and the
// messages and component attempts queued before it; the reads of the last
// two are checked again at each repeat. A repeat queues the messages the
// first call left and records its component attempts.
struct FailedInstance {
  FullInstanceInputs inputs;
  std::uint64_t guards;
  std::string keyContext;
  ErrorQueue::CurrentComponent componentBefore;
  ErrorQueue::CurrentComponent componentAfter;
  ErrorQueue::QueueReads reads;
  ElementReads elementReads;
  // Whether the call cleared the print buffer, and what it appended after
  // its last clear (or in all, without one): with the clears, its only
  // writes.
  bool cleared;
  std::string printed;
};

// By the text of the cache key; a few calls per key.
std::unordered_map<std::string, std::vector<FailedInstance>>& failedInstances() {
  static std::unordered_map<std::string, std::vector<FailedInstance>> t;
  return t;
}

bool constantsUnderWay();

// Whether failures may be kept and repeated now.
bool keepsFailures() {
  return !ZubOptions::debugFlag("noCache") && !ZubOptions::debugFlag("failtrace") &&
         !ZubOptions::debugFlag("insttr") && !constantsUnderWay();
}

// Whether two calls have the same arguments. The instance hierarchy is
// compared by its top instances' paths; the cache, which only saves work,
// is not compared, as for the kept instances.
bool sameCall(const FullInstanceInputs& a, const FullInstanceInputs& b) {
  if (a.ih.size() != b.ih.size()) return false;
  for (size_t i = 0; i < a.ih.size(); ++i)
    if (a.ih[i].path != b.ih[i].path) return false;
  return a.cls == b.cls && a.mod == b.mod && a.pre == b.pre && a.sets == b.sets && a.state == b.state &&
         a.instDims == b.instDims && a.impl == b.impl && a.flag == b.flag && a.wanted == b.wanted &&
         a.store == b.store && a.graph == b.graph && Env::sameEnv(a.env, b.env);
}

// Repeats a kept failure of the call when one stands for it: true when the
// call is to fail at once.
bool repeatsFailure(const std::string& key, const FullInstanceInputs& in) {
  auto it = failedInstances().find(key);
  if (it == failedInstances().end()) return false;
  for (const FailedInstance& f : it->second) {
    if (!sameCall(f.inputs, in) || f.guards != Effects::guardsHeld() || f.keyContext != elementKeyContext() ||
        !(f.componentBefore == ErrorQueue::currentComponent()))
      continue;
    if (!ErrorQueue::readsHold(f.reads) || !elementReadsHold(f.elementReads)) continue;
    applyElementReads(f.elementReads);
    ErrorQueue::putBack(f.reads.added);
    if (f.cleared) {
      // Clearing an empty buffer changes nothing, and writes nothing there.
      Effects::QuietPrintReads quiet;
      if (PrintBuffer::length() > 0) PrintBuffer::clear();
    }
    if (!f.printed.empty()) PrintBuffer::append(f.printed);
    ErrorQueue::restoreCurrentComponent(f.componentAfter);
    return true;
  }
  return false;
}

// Reads the state while a call runs, to keep the call's failure. What the
// call compares at a repeat and that is the same at its end as at its start
// (its arguments, and the start of the component keys, which only scoped
// values change) is taken when it has failed, so that a call that succeeds
// pays for no more than the readings.
class FailureReading {
 public:
  FailureReading() {
    Effects::beginPrintWatch();
    ErrorQueue::beginReads();
    beginElementReads();
  }
  ~FailureReading() {
    if (ended_) return;
    Effects::endPrintWatch();
    discardElementReads();
    ErrorQueue::discardReads();
  }
  FailureReading(const FailureReading&) = delete;
  FailureReading& operator=(const FailureReading&) = delete;
  void succeeded() {
    ended_ = true;
    Effects::endPrintWatch();
    discardElementReads();
    ErrorQueue::discardReads();
  }
  void failed(const Absyn::Path& key, FullInstanceInputs inputs) {
    ended_ = true;
    // A read of the print buffer that may have seen text from before the
    // call makes the call depend on that text.
    const bool readBefore = Effects::endPrintWatch();
    const long clears = start_.clearsSince();
    if (readBefore || !start_.wroteOnlyPrints() || !keepsFailures()) {
      discardElementReads();
      ErrorQueue::discardReads();
      return;
    }
    ElementReads elementReads = endElementReads();
    ErrorQueue::QueueReads reads = ErrorQueue::endReads();
    if (reads.spoiled || elementReads.spoiled) return;
    std::vector<FailedInstance>& kept = failedInstances()[Absyn::pathString(key)];
    if (kept.size() >= 8) kept.erase(kept.begin());
    kept.push_back(FailedInstance{std::move(inputs), start_.guards, elementKeyContext(), start_.component,
                                  ErrorQueue::currentComponent(), std::move(reads), std::move(elementReads),
                                  clears > 0, start_.printedSince(clears > 0)});
  }

 private:
  CallStart start_;
  bool ended_ = false;
};

// The connection sets with their list of sets emptied.
Connect::Sets emptiedSets(const Connect::Sets& sets) {
  return Connect::Sets{Connect::SetList{}, sets.connectionRefs, sets.deletedComponents,
                       sets.outerConnections};
}

}  // namespace

void forgetFailedInstances() {
  failedInstances().clear();
  forgetModifiedInstances();
}

InstClassResult instClassIn(const Env::Cache& cache, const Env::Env& env,
                            const InstanceHierarchy::InstanceHierarchy& ih,
                            const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                            const Prefix::Prefix& pre, const Connect::Sets& sets,
                            const ClassInf::State& state, const SCode::Class& cls, bool flag,
                            const InstDims& instDims, bool impl,
                            const ConnectionGraph::ConnectionGraph& graph,
                            const std::optional<DAE::ComponentRef>& wanted) {
  RuntimeOptions::enter("Inst.instClassIn");
  if (cls->partialPrefix && cls->restriction.is<SCode::PACKAGE>()) {
    try {
      PartialInstResult p =
          partialInstClassIn(cache, env, ih, mod, pre, sets, state, cls, flag, instDims);
      return InstClassResult{p.cache, p.env,        p.ih,         store,        DAEUtil::emptyDae,
                             sets,    p.state,      {},           std::nullopt, std::nullopt,
                             std::nullopt, graph};
    } catch (const Failure&) {
    }
  }
  const Absyn::Path key = cacheKey(env, cls);
  size_t fullIndex = 0;
  {
    InstHashTable table;
    std::optional<size_t> free;
    const InstCacheValue* items = cachedItems(key, table);
    for (size_t index : fullIndices()) {
      if (items == nullptr) break;
      const FULL_INSTANCE* full = index < items->size() && (*items)[index]
                                      ? (*items)[index]->is<FULL_INSTANCE>()
                                      : nullptr;
      if (full == nullptr) {
        if (!free) free = index;
        continue;
      }
      const FullInstanceInputs& in = full->inputs;
      if (!sameWanted(in.env, in.wanted, env, wanted)) continue;
      // Identity first: the class and most modifiers are shared nodes.
      if (in.cls == cls && in.mod == mod && in.pre == pre && in.sets == sets &&
          in.state == state && in.instDims == instDims && in.impl == impl) {
        InstClassResult r = full->outputs;
        r.cache = cache;
        return r;
      }
      // The newer call of this wanted element takes its place.
      fullIndex = index;
      free.reset();
      break;
    }
    if (free) fullIndex = *free;
  }
  std::optional<FailureReading> reading;
  if (keepsFailures()) {
    if (!failedInstances().empty() &&
        repeatsFailure(Absyn::pathString(key), FullInstanceInputs{cache, env, ih, store, mod, pre, sets, state, cls,
                                                                  flag, instDims, impl, graph, wanted}))
      fail();
    reading.emplace();
  }
  try {
    InstClassResult r = instClassIn_dispatch(cache, env, ih, store, mod, pre, sets, state, cls,
                                             flag, instDims, impl, graph, wanted);
    if (reading) reading->succeeded();
    FullInstanceInputs in{cache, env,  ih,       r.store, mod,  pre,   sets,
                          state, cls,  flag,     instDims, impl, graph, wanted};
    addToInstCacheAt(key, fullIndex, InstCacheItem(FULL_INSTANCE{std::move(in), r}));
    return r;
  } catch (const Failure&) {
    if (reading)
      reading->failed(key, FullInstanceInputs{cache, env, ih, store, mod, pre, sets, state, cls, flag, instDims,
                                              impl, graph, wanted});
  }
  if (ZubOptions::debugFlag("insttr"))
    Debug::fprintln("insttr", "- Inst.instClassIn failed on class:" + cls->name +
                                  " in environment: " + Env::printEnvPathStr(env));
  fail();
}

InstClassResult instClassIn_dispatch(const Env::Cache& cache, const Env::Env& env,
                                     const InstanceHierarchy::InstanceHierarchy& ih,
                                     const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                                     const Prefix::Prefix& pre, const Connect::Sets& sets,
                                     const ClassInf::State& state, const SCode::Class& cls,
                                     bool flag, const InstDims& instDims, bool impl,
                                     const ConnectionGraph::ConnectionGraph& graph,
                                     const std::optional<DAE::ComponentRef>& wanted) {
  const std::string& name = cls->name;
  // The builtin classes, whatever their body.
  using Builder = std::vector<Types::Var> (*)(const Env::Cache&, const Env::Env&,
                                              const Types::Mod&, const Prefix::Prefix&);
  struct BuiltinCase {
    const char* name;
    Builder build;
    Types::TType (*kind)(std::vector<Types::Var>);
  };
  static const BuiltinCase builtins[] = {
      {"Real", instRealClass, [](std::vector<Types::Var> v) -> Types::TType { return Types::T_REAL{std::move(v)}; }},
      {"String", instStringClass, [](std::vector<Types::Var> v) -> Types::TType { return Types::T_STRING{std::move(v)}; }},
      {"Boolean", instBooleanClass, [](std::vector<Types::Var> v) -> Types::TType { return Types::T_BOOL{std::move(v)}; }},
      {"Integer", instIntegerClass, [](std::vector<Types::Var> v) -> Types::TType { return Types::T_INTEGER{std::move(v)}; }},
  };
  for (const BuiltinCase& b : builtins) {
    if (name != b.name) continue;
    try {
      std::vector<Types::Var> vars = b.build(cache, env, mod, pre);
      std::optional<Types::Type> basicType =
          arrayBasictypeBaseclass(instDims, Types::Type{b.kind(vars), std::nullopt});
      return InstClassResult{cache,        env,          ih,    store, DAEUtil::emptyDae,
                             emptiedSets(sets), state,   std::move(vars), std::move(basicType),
                             std::nullopt, std::nullopt, graph};
    } catch (const Failure&) {
    }
    break;
  }
  if (cls->restriction.is<SCode::ENUMERATION_>()) {
    if (const SCode::PARTS* parts = cls->classDef.is<SCode::PARTS>()) {
      try {
        std::vector<Types::Var> baseVars = instEnumerationClass(cache, env, mod, pre);
        ClassInf::State st1 = ClassInf::trans(state, ClassInf::Event::NEWDEF);
        std::vector<ElementMod> elements = addNomod(parts->elements);
        EnvDaeResult entered = addComponentsToEnv(cache, env, ih, mod, pre, sets, st1, elements,
                                                  elements, {}, instDims, impl);
        InstElementResult inst =
            instElementList(entered.cache, entered.env, entered.ih, store, mod, pre, sets, st1,
                            elements, instDims, impl, graph);
        auto [cache1, fullPath] = makeFullyQualified(inst.cache, inst.env, Absyn::IDENT{name});
        EqualityConstraint eqConstraint = equalityConstraint(cache1, inst.env, parts->elements);
        std::optional<Types::Type> basicType = arrayBasictypeBaseclass(
            instDims, Types::Type{Types::T_ENUM{std::nullopt, Absyn::IDENT{""},
                                                SCode::componentNames(cls), inst.vars},
                                  std::nullopt});
        Types::Type type = mktype(fullPath, inst.state, inst.vars, basicType, eqConstraint, cls);
        auto [cache2, env2] = updateEnumerationEnvironment(cache1, inst.env, type, inst.state);
        std::vector<Types::Var> vars = std::move(baseVars);
        vars.insert(vars.end(), inst.vars.begin(), inst.vars.end());
        return InstClassResult{std::move(cache2), std::move(env2), inst.ih,     inst.store,
                               entered.dae,       emptiedSets(sets), inst.state, std::move(vars),
                               std::move(basicType), std::nullopt, std::nullopt, inst.graph};
      } catch (const Failure&) {
      }
    }
  }
  if (!impl && SCode::isFunction(cls))
    return InstClassResult{cache,        env,          ih,          store, DAEUtil::emptyDae,
                           emptiedSets(sets), state,   {},          std::nullopt,
                           std::nullopt, std::nullopt, graph};
  require(!isBuiltInClass(name));
  InstClassResult r = instClassdef(cache, env, ih, store, mod, pre, sets, state, name,
                                   cls->classDef, cls->restriction, flag, instDims, impl, graph,
                                   wanted);
  r.cache = cacheCompleteEnv(r.cache, name, r.env);
  return r;
}

std::pair<Env::Cache, Env::Env> updateEnumerationEnvironment(const Env::Cache& cache,
                                                             const Env::Env& env,
                                                             const Types::Type& type,
                                                             const ClassInf::State& state) {
  const Types::T_ENUM* e = type.kind.is<Types::T_ENUM>();
  const ClassInf::ENUMERATION* st = state.is<ClassInf::ENUMERATION>();
  if (e && !e->index && type.path && st) {
    try {
      return updateEnumerationEnvironment1(cache, env, Absyn::pathString(st->path), e->names,
                                           e->literals, env);
    } catch (const Failure&) {
    }
  }
  return {cache, env};
}

namespace {

// Whether a call is one of the built-in operators (size, fill, sum, ...):
// they read only their arguments, no function of the class.
bool callsBuiltinOperator(const Absyn::CALL& call) { return Static::namesBuiltinOperator(call.function_); }

// Whether a modifier binds with an expression that calls a function other
// than a built-in operator.
bool bindsWithCall(const SCode::Mod& mod) {
  const SCode::MOD* m = mod.is<SCode::MOD>();
  if (m == nullptr || !m->binding) return false;
  bool found = false;
  auto visit = [&](const std::pair<Absyn::Exp, int>& p) {
    if (const Absyn::CALL* call = p.first.is<Absyn::CALL>(); call != nullptr && !callsBuiltinOperator(*call))
      found = true;
    return p;
  };
  Absyn::traverseExp(m->binding->first, visit, 0);
  return found;
}


// The constants of the classes whose constants are being instantiated for
// lookup that are under way. While any is under way, the sets of names under
// which the class's constants could not be instantiated are remembered, so
// that the lookups repeated inside one instantiation do not try again.
class ConstantsUnderWay {
 public:
  using Scope = ConstantsSetUps::Scope;
  explicit ConstantsUnderWay(std::string scope) : scope_(std::move(scope)) {}
  bool holds(const SCode::Element& e) const {
    const Scope* s = find();
    return s != nullptr && s->names.count(name(e)) > 0;
  }
  bool any() const { return find() != nullptr; }
  bool failedBefore() const {
    const Scope* s = find();
    return s != nullptr && s->failed.count(signature(*s)) > 0;
  }
  void recordFailure() const {
    if (Scope* s = find())
      if (const std::string sig = signature(*s); s->failed.insert(sig).second)
        Effects::guardEntered("constants failed " + scope_, sig);
  }
  const std::string& scope() const { return scope_; }

  // A constant under way while the entry lives. The first entry of a scope
  // begins a set-up of its class: under the given number, or a new one.
  class Entry {
   public:
    Entry(const ConstantsUnderWay& u, const SCode::Element& e, long setUp = 0)
        : scope_(u.scope_), name_(name(e)) {
      auto [it, began] = constantsSetUps.underWay.try_emplace(scope_);
      if (began) it->second.instantiation = setUp != 0 ? setUp : ++constantsSetUps.instantiations;
      it->second.names.insert(name_);
      Effects::guardEntered("constants " + scope_, name_);
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() {
      auto& table = constantsSetUps.underWay;
      auto it = table.find(scope_);
      it->second.names.erase(it->second.names.find(name_));
      Effects::guardLeft("constants " + scope_, name_);
      if (it->second.names.empty()) {
        for (const std::string& sig : it->second.failed)
          Effects::guardLeft("constants failed " + scope_, sig);
        table.erase(it);
        constantsSetUps.dropUnkept();
      }
    }

   private:
    std::string scope_;
    std::string name_;
  };

  static std::string signature(const Scope& s) {
    std::string out;
    for (const std::string& n : s.names) out += n + "\n";
    return out;
  }

 private:
  static std::string name(const SCode::Element& e) { return e.as<SCode::COMPONENT>().name; }
  Scope* find() const {
    auto& table = constantsSetUps.underWay;
    auto it = table.find(scope_);
    return it == table.end() ? nullptr : &it->second;
  }
  std::string scope_;
};

// The outer set-up of a class's constants (none of them under way yet)
// while it lives. A retry of a set-up that failed takes the failed one's
// number, so its lookups find the scopes the failed one built; when the
// set-up fails, its scopes stay for the next retry.
class OuterSetUp {
 public:
  OuterSetUp(const std::string& scope, ConstantsSetUp inputs)
      : scope_(scope), inputs_(std::move(inputs)) {
    const auto& failed = constantsSetUps.failedSetUps;
    if (auto it = failed.find(scope_); it != failed.end())
      for (const auto& [known, n] : it->second)
        if (known == inputs_) {
          number_ = n;
          retry_ = true;
        }
    if (!retry_) number_ = ++constantsSetUps.instantiations;
    constantsSetUps.running.insert(number_);
  }
  OuterSetUp(const OuterSetUp&) = delete;
  OuterSetUp& operator=(const OuterSetUp&) = delete;
  ~OuterSetUp() {
    ConstantsSetUps& setUps = constantsSetUps;
    setUps.running.erase(setUps.running.find(number_));
    if (failed_ && !retry_) {
      setUps.failedSetUps[scope_].emplace_back(inputs_, number_);
      setUps.failedNumbers.insert(number_);
    }
    if (!failed_ && retry_) {
      std::vector<std::pair<ConstantsSetUp, long>>& failed = setUps.failedSetUps[scope_];
      std::erase_if(failed, [&](const auto& known) { return known.second == number_; });
      if (failed.empty()) setUps.failedSetUps.erase(scope_);
      setUps.failedNumbers.erase(number_);
    }
    setUps.dropUnkept();
  }
  long number() const { return number_; }
  void failed() { failed_ = true; }

 private:
  std::string scope_;
  ConstantsSetUp inputs_;
  long number_ = 0;
  bool retry_ = false;
  bool failed_ = false;
};

bool constantsUnderWay() { return !constantsSetUps.underWay.empty(); }

std::optional<IncompleteTag> incompleteScopeTagOf(const Env::Env& env) {
  const auto& underWay = constantsSetUps.underWay;
  if (underWay.empty()) return std::nullopt;
  const std::string path = Env::printEnvPathStr(env);
  std::vector<std::pair<std::string, long>> parts;
  for (const auto& [scope, s] : underWay) {
    const bool within = path.size() >= scope.size() && path.compare(0, scope.size(), scope) == 0 &&
                        (path.size() == scope.size() || path[scope.size()] == '.');
    if (!within) continue;
    std::string part = scope + "#" + std::to_string(s.instantiation) + ":" + ConstantsUnderWay::signature(s);
    for (const std::string& f : s.failed) part += "!" + f;
    parts.emplace_back(std::move(part), s.instantiation);
  }
  if (parts.empty()) return std::nullopt;
  std::sort(parts.begin(), parts.end());
  IncompleteTag tag;
  for (const auto& [part, n] : parts) {
    tag.text += part + "\n";
    tag.setUps.push_back(n);
  }
  return tag;
}

bool isIncompleteScope(const Env::Env& env) { return incompleteScopeTagOf(env).has_value(); }

}  // namespace

// Whether a constant is bound, by its declaration or by the modifier that
// comes with it, to an expression that calls a function.
bool constantBindsWithCall(const ElementMod& constant) {
  const SCode::COMPONENT* c = constant.first.is<SCode::COMPONENT>();
  if (c == nullptr) return false;
  if (const Types::MOD* m = constant.second.is<Types::MOD>(); m && m->eqModOption)
    return bindsWithCall(Mod::unelabMod(constant.second));
  return bindsWithCall(c->modifications);
}

// ---------------------------------------------------------------------------
// Partial instantiation.

PartialInstResult partialInstClassIn(const Env::Cache& cache, const Env::Env& env,
                                     const InstanceHierarchy::InstanceHierarchy& ih,
                                     const Types::Mod& mod, const Prefix::Prefix& pre,
                                     const Connect::Sets& sets, const ClassInf::State& state,
                                     const SCode::Class& cls, bool flag,
                                     const InstDims& instDims) {
  RuntimeOptions::enter("Inst.partialInstClassIn");
  const Absyn::Path key = cacheKey(env, cls);
  {
    InstHashTable table;
    if (const InstCacheItem* item = cachedItem(key, partialIndex(mod), table)) {
      if (const PARTIAL_INSTANCE* partial = item->is<PARTIAL_INSTANCE>()) {
        const PartialInstanceInputs& in = partial->inputs;
        if (in.cls == cls && in.mod == mod && in.pre == pre && in.sets == sets &&
            in.state == state && in.instDims == instDims)
          return PartialInstResult{cache, partial->outputs.env, partial->outputs.ih,
                                   partial->outputs.state};
      }
    }
  }
  try {
    if (std::optional<IncompleteTag> tag = incompleteScopeTagOf(env)) {
      // The recursion guards held decide what the instance could find.
      const std::string incompleteKey = tag->text + std::to_string(Effects::guardsHeld()) + "\n" +
                                        Absyn::pathString(key) + "/" +
                                        std::to_string(partialIndex(mod));
      auto& items = constantsSetUps.incomplete;
      if (auto it = items.find(incompleteKey); it != items.end()) {
        const PARTIAL_INSTANCE& stored = it->second.instance;
        const PartialInstanceInputs& in = stored.inputs;
        if (in.cls == cls && in.mod == mod && in.pre == pre && in.sets == sets &&
            in.state == state && in.instDims == instDims)
          return PartialInstResult{cache, stored.outputs.env, stored.outputs.ih,
                                   stored.outputs.state};
      }
      PartialInstResult r =
          partialInstClassIn_dispatch(cache, env, ih, mod, pre, sets, state, cls, flag, instDims);
      PartialInstanceInputs in{cache, env, ih, mod, pre, sets, state, cls, flag, instDims};
      items.insert_or_assign(incompleteKey,
                             ConstantsSetUps::Stored{PARTIAL_INSTANCE{std::move(in), r},
                                                     std::move(tag->setUps)});
      return r;
    }
    PartialInstResult r =
        partialInstClassIn_dispatch(cache, env, ih, mod, pre, sets, state, cls, flag, instDims);
    PartialInstanceInputs in{cache, env, ih, mod, pre, sets, state, cls, flag, instDims};
    InstCacheItem item(PARTIAL_INSTANCE{std::move(in), r});
    addToInstCacheAt(key, partialIndex(mod), std::move(item));
    return r;
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("insttr"))
    Debug::fprintln("insttr", "- Inst.partialInstClassIn failed on class:" + cls->name +
                                  " in environment: " + Env::printEnvPathStr(env));
  fail();
}

namespace {

struct UnbuiltConstant {
  std::string scope;
  SCode::Element declaration;
  ErrorQueue::ErrorMessage cause;
};

std::vector<UnbuiltConstant>& unbuiltConstants() {
  static auto* noted = new std::vector<UnbuiltConstant>();
  return *noted;
}

const UnbuiltConstant* unbuiltConstant(const std::string& scope, const std::string& name,
                                       const SCode::Element* declaration) {
  for (const UnbuiltConstant& u : unbuiltConstants())
    if (u.scope == scope && SCode::elementName(u.declaration) == name &&
        (declaration == nullptr || u.declaration == *declaration))
      return &u;
  return nullptr;
}

}  // namespace

void noteUnbuiltConstant(const std::string& scope, const SCode::Element& declaration,
                         const ErrorQueue::ErrorMessage& cause) {
  if (unbuiltConstant(scope, SCode::elementName(declaration), &declaration)) return;
  unbuiltConstants().push_back(UnbuiltConstant{scope, declaration, cause});
}

bool refusedUnbuiltConstant(const Env::Env& env, const Absyn::ComponentRef& cref) {
  if (unbuiltConstants().empty()) return false;
  const UnbuiltConstant* found = nullptr;
  if (cref.is<Absyn::CREF_IDENT>()) {
    // The innermost scope that declares the name decides.
    const std::string name = Absyn::crefFirstIdent(cref);
    for (size_t i = 0; i < env.size() && !found; ++i) {
      const Env::Item* item = Env::avlTreeFind(env[i]->classesAndVars, name);
      if (item == nullptr) continue;
      const Env::VAR* var = item->is<Env::VAR>();
      if (var == nullptr || !var->declaration || var->status == Env::InstStatus::INSTANTIATED) return false;
      found = unbuiltConstant(Env::printEnvPathStr(env.from(i)), name, &var->declaration->first);
      if (!found) return false;
    }
  } else {
    // A path, read from the scope or one enclosing it (P.c, O.P.c[1]); the
    // subscripts do not matter.
    std::vector<std::string> names;
    const Absyn::ComponentRef* at0 = &cref;
    while (const auto* q = at0->is<Absyn::CREF_QUAL>()) {
      names.push_back(q->name);
      at0 = &q->componentRef;
    }
    const auto* last = at0->is<Absyn::CREF_IDENT>();
    if (last == nullptr) return false;
    const std::string name = last->name;
    std::string written;
    for (const std::string& n : names) written += (written.empty() ? "" : ".") + n;
    std::optional<Absyn::Path> at = Env::getEnvPath(env);
    for (;;) {
      found = unbuiltConstant(at ? Absyn::pathString(*at) + "." + written : written, name, nullptr);
      if (found || !at) break;
      at = at->is<Absyn::QUALIFIED>() ? std::optional<Absyn::Path>(Absyn::stripLast(*at)) : std::nullopt;
    }
  }
  if (!found) return false;
  ErrorQueue::putBack({found->cause});
  return true;
}

void forgetIncompleteScopes() {
  constantsSetUps.forget();
  packagesForConstants.byPath.clear();
}

namespace {

// The elements declared into the scope of a class of the given restriction
// and instantiated there, without modifier, prefix or connection sets.
InstElementResult instElementsWithoutModifier(const Env::Cache& cache, const Env::Env& scope,
                                              const SCode::Restriction& restriction,
                                              const std::vector<SCode::Element>& elements, bool impl) {
  const ClassInf::State state = ClassInf::start(restriction, Env::getEnvName(scope));
  const std::vector<ElementMod> list = addNomod(elements);
  EnvDaeResult entered =
      addComponentsToEnv(cache, scope, InstanceHierarchy::emptyInstHierarchy, Types::NOMOD{},
                         Prefix::NOPRE{}, Connect::emptySet, state, list, list, {}, {}, false);
  return instElementList(entered.cache, entered.env, entered.ih, UnitAbsyn::noStore, Types::NOMOD{},
                         Prefix::NOPRE{}, Connect::emptySet,
                         ClassInf::trans(state, ClassInf::Event::NEWDEF), list, {}, impl,
                         ConnectionGraph::EMPTY);
}

}  // namespace

PartialInstResult instPartialPackageConstant(const Env::Cache& cache, const Env::Env& env,
                                             const SCode::Class& cls,
                                             const SCode::Element& constant) {
  // Constants that name each other in a cycle end in a missing name.
  const ConstantsUnderWay underWay(Env::printEnvPathStr(env));
  if (underWay.holds(constant)) fail();
  const ConstantsUnderWay::Entry entry(underWay, constant);
  InstElementResult inst = instElementsWithoutModifier(cache, env, cls->restriction, {constant}, true);
  return PartialInstResult{inst.cache, inst.env, inst.ih, inst.state};
}

PartialInstResult partialInstClassIn_dispatch(const Env::Cache& cache, const Env::Env& env,
                                              const InstanceHierarchy::InstanceHierarchy& ih,
                                              const Types::Mod& mod, const Prefix::Prefix& pre,
                                              const Connect::Sets& sets,
                                              const ClassInf::State& state,
                                              const SCode::Class& cls, bool flag,
                                              const InstDims& instDims) {
  if (isBuiltInClass(cls->name)) return PartialInstResult{cache, env, ih, state};
  PartialInstResult r =
      partialInstClassdef(cache, env, ih, mod, pre, sets, state, cls, flag, instDims);
  // A class instantiated under a modifier (the base of extends Base(c = 2),
  // seen from the class that extends it) is not the class as declared: its
  // scope is not stored under the class's path, where every plain use of
  // the class, and the functions found in it, would take its values.
  if (setsNothing(mod)) r.cache = cacheCompleteEnv(r.cache, cls->name, r.env);
  return r;
}

PartialInstResult partialInstClassdef(const Env::Cache& cache, const Env::Env& env,
                                      const InstanceHierarchy::InstanceHierarchy& ih,
                                      const Types::Mod& mod, const Prefix::Prefix& pre,
                                      const Connect::Sets& sets, const ClassInf::State& state,
                                      const SCode::Class& cls, bool flag,
                                      const InstDims& instDims) {
  if (const SCode::PARTS* parts = cls->classDef.is<SCode::PARTS>()) {
    ClassInf::State st1 = ClassInf::trans(state, ClassInf::Event::NEWDEF);
    SplitElements split = splitElts(parts->elements);
    // A replaceable class that the class's modifier redeclares (package P2 =
    // P(redeclare model A = B), looked into as P2.A) enters as the redeclared
    // class, as the full instantiation declares it.
    for (SCode::Element& e : split.classDefs)
      if (const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>())
        if (const SCode::CLASSDEF* redeclared = redeclaredReplaceable(*cd, mod))
          e = SCode::Element(*redeclared);
    auto [env1, ih1] = addClassdefsToEnv(env, ih, split.classDefs, true, std::nullopt);
    PartialExtendsResult ext =
        partialInstExtendsAndClassExtendsList(cache, env1, ih1, mod, split.extendsClauses,
                                              split.classExtends, state, cls->name, true);
    // A partial class enters its inherited classes too: its own classes (and
    // the classes its class-extends definitions make) are declared in terms
    // of them.
    auto [inheritedClasses, inheritedConstants] = classdefElts2(ext.components, false);
    // A class the class declares itself (a redeclaration of an inherited
    // replaceable one) stays in front of the inherited class of its name.
    std::unordered_set<std::string> ownClasses;
    for (const SCode::Element& e : split.classDefs)
      if (const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>()) ownClasses.insert(cd->name);
    inheritedClasses.erase(std::remove_if(inheritedClasses.begin(), inheritedClasses.end(),
                                          [&](const SCode::Element& e) {
                                            return ownClasses.count(SCode::elementName(e)) > 0;
                                          }),
                           inheritedClasses.end());
    // An inherited replaceable class that the extends modifiers (or the
    // class's modifier) redeclare enters as the redeclared class, the one the
    // full instantiation declares: a name qualified to this class
    // (redeclare package Medium = Medium, written in an extending model)
    // then means the same class from here.
    for (SCode::Element& e : inheritedClasses)
      if (const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>())
        if (const SCode::CLASSDEF* redeclared = redeclaredReplaceable(*cd, ext.mod))
          e = SCode::Element(*redeclared);
    // The constants of a class that is not partial, the inherited ones (with
    // the modifiers of their extends clauses) before its own: the classes it
    // holds or inherits refer to them as names of their enclosing scope.
    std::vector<ElementMod> constants;
    // The class's own constants, which a failing one of may be left unbuilt
    // (see instConstants) where the class is instantiated as declared, and
    // those it inherits through extends clauses that modify nothing (package
    // PD extends PE; end PD); one under a modifier fails the class as before.
    std::unordered_set<std::string> ownConstants;
    if (mod.is<Types::NOMOD>()) {
      for (const SCode::Element& e : constantEls(parts->elements)) ownConstants.insert(SCode::elementName(e));
      bool plainExtends = split.classExtends.empty();
      for (const SCode::Element& e : split.extendsClauses)
        if (const SCode::EXTENDS* x = e.is<SCode::EXTENDS>()) {
          const SCode::MOD* m = x->modifications.is<SCode::MOD>();
          if (!x->modifications.is<SCode::NOMOD>() && !(m && m->subModLst.empty() && !m->binding))
            plainExtends = false;
        }
      if (plainExtends)
        for (const ElementMod& c : inheritedConstants)
          if (c.second.is<Types::NOMOD>()) ownConstants.insert(SCode::elementName(c.first));
    }
    if (!cls->partialPrefix) {
      constants = std::move(inheritedConstants);
      std::vector<ElementMod> own = addNomod(constantEls(parts->elements));
      // An inherited constant bound to a call (h_default = enthalpy(...))
      // comes after the other inherited constants and the class's own: the
      // function it calls may be one the class redeclares, reading
      // constants declared after it or by the class (data, nX, X[Water]),
      // which its binding does not name. A constant that a binding names
      // is instantiated when that binding needs it, whatever the order.
      const auto callBound = std::stable_partition(
            constants.begin(), constants.end(),
            [](const ElementMod& constant) { return !constantBindsWithCall(constant); });
      constants.insert(callBound, own.begin(), own.end());
    }
    // The scope's text keys the constants under way; without constants here
    // or under way none is read (and the text of a deep scope is long).
    ConstantsUnderWay underWay(constantsUnderWay() || !constants.empty() ? Env::printEnvPathStr(env)
                                                                          : std::string());
    // Named values, not a structured binding: the lambda below captures them.
    const auto entered2 = addClassdefsToEnv(ext.env, ext.ih, inheritedClasses, true, std::nullopt);
    const Env::Env& env2 = entered2.first;
    const InstanceHierarchy::InstanceHierarchy& ih2 = entered2.second;
    // The number of the outer set-up, for all its constants; a nested one
    // runs under the number its scope has.
    long setUpNumber = 0;
    auto instConstants = [&](std::vector<ElementMod> list) {
      EnvDaeResult entered = addComponentsToEnv(ext.cache, env2, ih2, mod, pre, sets, state, list,
                                                list, {}, instDims, false);
      // An extends modifier may name constants of this class (mediumName =
      // data.name, with data declared here or set by an outer extends
      // modifier). Such a modifier is typed here, in the class's scope, once
      // the constants it names are up to date with the modifiers the list
      // gives them; left untyped it would be elaborated in the scope of the
      // constant's type, where those names mean nothing.
      Env::Cache cache3 = entered.cache;
      Env::Env env3 = entered.env;
      InstanceHierarchy::InstanceHierarchy ih3 = entered.ih;
      Connect::Sets sets3 = sets;
      std::unordered_set<std::string> constantNames;
      for (const ElementMod& c : list) constantNames.insert(SCode::elementName(c.first));
      for (size_t k = 0; k < list.size(); ++k) {
        auto& [el, m] = list[k];
        if (m.is<Types::NOMOD>()) continue;
        const std::string& self = SCode::elementName(el);
        std::vector<Absyn::ComponentRef> deps;
        for (const Absyn::ComponentRef& r : getCrefFromMod(Mod::unelabMod(m))) {
          const std::string first = Absyn::crefFirstIdent(r);
          if (first != self && constantNames.count(first)) deps.push_back(r);
        }
        if (deps.empty()) continue;
        const std::span<const ElementMod> rest(list.data() + k + 1, list.size() - k - 1);
        Types::Mod depMods = Types::NOMOD{};
        for (const Absyn::ComponentRef& d : deps)
          depMods = Mod::merge(depMods, getModsForDep(d, rest), env3, pre);
        UpdateComponentsResult u =
            updateComponentsInEnv(cache3, env3, ih3, depMods, deps, state, sets3, true);
        auto [cache4, typed, dae4] = Mod::updateMod(u.cache, u.env, pre, m, true);
        m = std::move(typed);
        cache3 = std::move(cache4);
        env3 = std::move(u.env);
        ih3 = std::move(u.ih);
        sets3 = std::move(u.sets);
      }
      // A constant whose declaration reads a later one that the list
      // modifies (c = c0 * 2 with extends Base(c0 = 4)) gets that one typed
      // with its modifier first: on its own turn it would type the later
      // constant as declared. When that cannot be done here, the constant's
      // turn does it as before.
      for (size_t k = 0; k < list.size(); ++k) {
        const SCode::COMPONENT* comp = list[k].first.is<SCode::COMPONENT>();
        if (comp == nullptr) continue;
        const std::span<const ElementMod> rest(list.data() + k + 1, list.size() - k - 1);
        std::vector<Absyn::ComponentRef> deps;
        Types::Mod depMods = Types::NOMOD{};
        for (const Absyn::ComponentRef& r : getCrefFromMod(comp->modifications)) {
          const std::string first = Absyn::crefFirstIdent(r);
          if (first == comp->name || constantNames.count(first) == 0) continue;
          const Types::Mod dep = getModsForDep(r, rest);
          if (dep.is<Types::NOMOD>()) continue;
          deps.push_back(r);
          depMods = Mod::merge(depMods, dep, env3, pre);
        }
        if (deps.empty()) continue;
        ErrorQueue::setCheckpoint();
        if (auto u = tryCall([&] { return updateComponentsInEnv(cache3, env3, ih3, depMods, deps, state, sets3, true); })) {
          ErrorQueue::deleteCheckpoint();
          cache3 = std::move(u->cache);
          env3 = std::move(u->env);
          ih3 = std::move(u->ih);
          sets3 = std::move(u->sets);
        } else {
          ErrorQueue::rollBack();
        }
      }
      InstElementResult inst{cache3, env3, ih3, UnitAbsyn::noStore,
                             DAEUtil::emptyDae, sets3, st1, {}, ConnectionGraph::EMPTY};
      for (const ElementMod& constant : list) {
        ConstantsUnderWay::Entry entry(underWay, constant.first, setUpNumber);
        // A constant of the class's own that gets no size since its
        // binding's call sizes its output by the call's arguments stays
        // declared and unbuilt: the class's other elements are looked up
        // all the same, and a reference to it names that cause.
        if (!ownConstants.count(SCode::elementName(constant.first))) {
          inst = instElementList(inst.cache, inst.env, inst.ih, inst.store, mod, pre, inst.sets,
                                 inst.state, {constant}, instDims, true, inst.graph);
          continue;
        }
        const long causes = Error::keptCauseMark();
        ErrorQueue::setCheckpoint();
        try {
          inst = instElementList(inst.cache, inst.env, inst.ih, inst.store, mod, pre, inst.sets,
                                 inst.state, {constant}, instDims, true, inst.graph);
          ErrorQueue::deleteCheckpoint();
        } catch (const Failure&) {
          // Asked before the cause is queued: with no cause the attempt's
          // messages stay; with one they are rolled back first, so the cause
          // is not taken for a repeat of one of them.
          if (!Error::keptCauseSince(causes)) {
            ErrorQueue::deleteCheckpoint();
            throw;
          }
          ErrorQueue::rollBack();
          ErrorQueue::setCheckpoint();
          Error::addCauseKeptSince(causes);
          const std::vector<ErrorQueue::ErrorMessage> cause = ErrorQueue::takeSinceCheckpoint();
          if (!cause.empty()) noteUnbuiltConstant(underWay.scope(), constant.first, cause.front());
        }
      }
      return PartialInstResult{inst.cache, inst.env, inst.ih, inst.state};
    };
    // A lookup made while a constant is instantiated (one bound to a call of
    // a function of the class) may need the class once more: it gets the
    // class with every constant but those under way, so the classes it finds
    // there see the constants they are declared with, and a constant that
    // needs itself ends in a missing name instead of recursing without end.
    // When those constants cannot be instantiated, it gets the classes alone.
    if (!underWay.any() && constants.empty()) return instConstants({});
    if (!underWay.any()) {
      OuterSetUp outer(underWay.scope(), ConstantsSetUp{env, cls, mod, pre, sets, instDims});
      setUpNumber = outer.number();
      try {
        return instConstants(std::move(constants));
      } catch (const Failure&) {
        outer.failed();
        throw;
      }
    }
    std::erase_if(constants, [&](const ElementMod& c) { return underWay.holds(c.first); });
    if (!underWay.failedBefore()) {
      ErrorQueue::setCheckpoint();
      try {
        PartialInstResult r = instConstants(constants);
        ErrorQueue::deleteCheckpoint();
        return r;
      } catch (const Failure&) {
        ErrorQueue::rollBack();
        underWay.recordFailure();
      }
    }
    return instConstants({});
  }
  if (const SCode::DERIVED* derived = cls->classDef.is<SCode::DERIVED>()) {
    const Absyn::TPATH* tp = derived->typeSpec.is<Absyn::TPATH>();
    if (!tp) fail();
    try {
      // A short definition met again on the way (type A = B; type B = A)
      // is reported instead of followed without end.
      RecursionChain chain;
      chain.enter(Env::enclosingScopeEnv(env), cls->name);
      Lookup::ClassResult base = Lookup::lookupClass(cache, env, tp->path, true);
      Env::Env baseEnv =
          Env::openScope(base.env, base.cls->encapsulatedPrefix, base.cls->name);
      auto [cache1, own, ownDae] = Mod::elabMod(base.cache, env, pre, derived->modifications, false);
      ClassInf::State st = ClassInf::start(base.cls->restriction, Env::getEnvName(baseEnv));
      Types::Mod merged = Mod::merge(mod, own, baseEnv, pre);
      baseEnv = namedClassScope(baseEnv, env, merged, base.cls);
      return partialInstClassIn(cache1, baseEnv, ih, merged, pre, sets, st, base.cls, flag,
                                instDims);
    } catch (const Failure&) {
    }
    try {
      Lookup::lookupClass(cache, env, tp->path, false);
    } catch (const Failure&) {
      Error::addMessage(Error::LOOKUP_ERROR,
                        {Absyn::pathString(tp->path), Env::printEnvPathStr(env)});
    }
    fail();
  }
  fail();
}

// ---------------------------------------------------------------------------
// One scope of a plain package for the lookups of its constants.

namespace {

constexpr size_t kPackagesPerPath = 4;

// Whether lookups through a package declared in scope may share its
// instance now: not under the traces, nor while constants of some class are
// under way (their scopes stay out of the caches), nor inside an instance
// under a modifier.
bool sharesPackagesNow(const Env::Env& scope) {
  if (ZubOptions::debugFlag("noCache") || ZubOptions::debugFlag("failtrace") ||
      ZubOptions::debugFlag("insttr") || constantsUnderWay() || Env::inModifiedInstance(scope))
    return false;
  for (const Env::Frame& f : scope)
    if (f->componentPath) return false;
  return true;
}

// Whether the instance of cls for one wanted constant is its classes, that
// constant and the constants it reads, whatever the constant: a package
// that is not partial, with no base classes and every class, import and
// unit definition before its first component, and only constants of
// distinct names.
bool plainPackage(const SCode::Class& cls) {
  if (!cls->restriction.is<SCode::PACKAGE>() || cls->partialPrefix) return false;
  const SCode::PARTS* parts = cls->classDef.is<SCode::PARTS>();
  if (parts == nullptr || !parts->equations.empty() || !parts->initialEquations.empty() ||
      !parts->algorithms.empty() || !parts->initialAlgorithms.empty() || parts->externalDecl)
    return false;
  bool componentSeen = false;
  std::unordered_set<std::string> names;
  for (const SCode::Element& e : parts->elements) {
    if (const SCode::COMPONENT* c = e.is<SCode::COMPONENT>()) {
      if (c->attributes.variability != SCode::Variability::CONST || !names.insert(c->name).second)
        return false;
      componentSeen = true;
      continue;
    }
    if (componentSeen || e.is<SCode::EXTENDS>()) return false;
    if (const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>();
        cd != nullptr && cd->class_->classDef.is<SCode::CLASS_EXTENDS>())
      return false;
  }
  return true;
}

std::string packageKey(const Env::Env& scope, const SCode::Class& cls) {
  return Absyn::pathString(Absyn::joinPathsOpt(Env::getEnvPath(scope), Absyn::IDENT{cls->name}));
}

// Whether a constant's declaration, beside its modifier, reads no name: no
// condition and no dimension that names anything. Only the modifier's
// references (and the fields of a type of the package) tell the constants
// an instance for one constant takes with it; one whose dimension reads
// another (v[n]) finds n there only when n was taken for itself, and so it
// is left to an instance of its own.
bool declarationReadsNothing(const SCode::COMPONENT& c) {
  if (c.condition) return false;
  auto readsNothing = [](const std::vector<Absyn::Subscript>& subs) {
    for (const Absyn::Subscript& sub : subs)
      if (const Absyn::SUBSCRIPT* x = sub.is<Absyn::SUBSCRIPT>())
        if (!Absyn::getCrefFromExp(x->subScript, true).empty()) return false;
    return true;
  };
  const Absyn::TPATH* tp = c.typeSpec.is<Absyn::TPATH>();
  if (tp == nullptr) return false;
  try {
    return readsNothing(c.attributes.arrayDims) && (!tp->arrayDim || readsNothing(*tp->arrayDim));
  } catch (const Failure&) {
    return false;
  }
}

// The constant named id of a kept package, alone, when it reads nothing:
// its modifier names no reference and calls nothing, and its type is no
// class of the package. The instance for it then holds no other constant.
std::optional<SCode::Element> readsNothing(const PackageForConstants& kept, const std::string& id) {
  auto it = kept.components.find(id);
  if (it == kept.components.end()) return std::nullopt;
  const SCode::COMPONENT& c = it->second.as<SCode::COMPONENT>();
  if (const Absyn::TPATH* tp = c.typeSpec.is<Absyn::TPATH>())
    if (kept.classNames.count(Absyn::pathFirstIdent(tp->path)) > 0) return std::nullopt;
  try {
    if (!getCrefFromMod(c.modifications).empty()) return std::nullopt;
    if (const SCode::MOD* m = c.modifications.is<SCode::MOD>(); m != nullptr && m->binding) {
      Absyn::getCrefFromExp(m->binding->first, true);
      bool calls = false;
      auto visit = [&](const std::pair<Absyn::Exp, int>& p) {
        if (p.first.is<Absyn::CALL>()) calls = true;
        return p;
      };
      Absyn::traverseExp(m->binding->first, visit, 0);
      if (calls) return std::nullopt;
    }
  } catch (const Failure&) {
    return std::nullopt;
  }
  return it->second;
}

// The components an instance of cls for wanted instantiates, in the order
// it instantiates them; none when it instantiates the whole class (a
// constant bound to a call of the class's own function) or wanted is not
// one of its components.
std::optional<std::vector<SCode::Element>> componentsFor(const SCode::Class& cls,
                                                         const DAE::ComponentRef& wanted) {
  const DAE::CREF_IDENT* id = wanted.is<DAE::CREF_IDENT>();
  if (id == nullptr) return std::nullopt;
  const std::vector<SCode::Element>& elements = cls->classDef.as<SCode::PARTS>().elements;
  std::vector<SCode::Element> found;
  try {
    found = extractConstantPlusDeps(elements, wanted, {}, cls->name);
  } catch (const Failure&) {
    return std::nullopt;
  }
  if (found.size() == elements.size()) return std::nullopt;
  std::vector<SCode::Element> components;
  bool hasWanted = false;
  for (const SCode::Element& e : found)
    if (const SCode::COMPONENT* c = e.is<SCode::COMPONENT>()) {
      hasWanted = hasWanted || c->name == id->ident;
      components.push_back(e);
    }
  if (!hasWanted) return std::nullopt;
  return components;
}

PackageForConstants* keptPackage(const Env::Env& scope, const SCode::Class& cls,
                                 const std::string& key) {
  auto it = packagesForConstants.byPath.find(key);
  if (it == packagesForConstants.byPath.end()) return nullptr;
  for (PackageForConstants& p : it->second)
    if (p.cls == cls && Env::sameEnv(p.scope, scope)) return &p;
  return nullptr;
}

class Growing {
 public:
  explicit Growing(std::string key) : key_(std::move(key)) {
    packagesForConstants.growing.insert(key_);
  }
  Growing(const Growing&) = delete;
  Growing& operator=(const Growing&) = delete;
  ~Growing() { packagesForConstants.growing.erase(key_); }

 private:
  std::string key_;
};

}  // namespace

std::optional<std::pair<Env::Cache, Env::Env>> packageWithConstant(const Env::Cache& cache,
                                                                   const Env::Env& scope,
                                                                   const SCode::Class& cls,
                                                                   const DAE::ComponentRef& wanted) {
  if (packagesForConstants.byPath.empty() || !sharesPackagesNow(scope)) return std::nullopt;
  const DAE::CREF_IDENT* id = wanted.is<DAE::CREF_IDENT>();
  if (id == nullptr) return std::nullopt;
  const std::string key = packageKey(scope, cls);
  if (packagesForConstants.growing.count(key) > 0) return std::nullopt;
  PackageForConstants* kept = keptPackage(scope, cls, key);
  if (kept == nullptr) return std::nullopt;
  std::optional<std::vector<SCode::Element>> components;
  if (kept->taken.count(id->ident) > 0) components.emplace();
  else if (std::optional<SCode::Element> alone = readsNothing(*kept, id->ident))
    components = std::vector<SCode::Element>{*alone};
  else components = componentsFor(cls, wanted);
  if (!components) return std::nullopt;
  std::vector<SCode::Element> missing;
  for (const SCode::Element& e : *components) {
    const SCode::COMPONENT& c = e.as<SCode::COMPONENT>();
    if (kept->taken.count(c.name) > 0) continue;
    // A type of the package (a short one above all) may read constants
    // that the search for what the constant reads does not see.
    if (!declarationReadsNothing(c) ||
        kept->classNames.count(Absyn::pathFirstIdent(c.typeSpec.as<Absyn::TPATH>().path)) > 0)
      return std::nullopt;
    missing.push_back(e);
  }
  if (missing.empty()) return std::make_pair(cache, kept->instance);
  // The constants are instantiated into the kept scope as the package's
  // instance for the constant instantiates them after its classes.
  const Env::Env instance = kept->instance;
  const Growing growing(key);
  const FreshRecursionChain chain;
  ErrorQueue::setCheckpoint();
  try {
    InstElementResult inst = instElementsWithoutModifier(cache, instance, cls->restriction, missing, false);
    ErrorQueue::deleteCheckpoint();
    // The lookups made meanwhile may have changed the table.
    if (PackageForConstants* p = keptPackage(scope, cls, key)) {
      p->instance = inst.env;
      for (const SCode::Element& e : missing) p->taken.insert(e.as<SCode::COMPONENT>().name);
    }
    return std::make_pair(
        Env::Cache(Env::CACHE{inst.cache->scopeTree, inst.cache->initialEnv, cache->instantiatedFunctions}),
        std::move(inst.env));
  } catch (const Failure&) {
    ErrorQueue::rollBack();
  }
  return std::nullopt;
}

void keepPackageForConstants(const Env::Env& scope, const SCode::Class& cls,
                             const DAE::ComponentRef& wanted, const Env::Env& instance) {
  if (!sharesPackagesNow(scope) || !plainPackage(cls)) return;
  const std::string key = packageKey(scope, cls);
  if (packagesForConstants.growing.count(key) > 0 || keptPackage(scope, cls, key) != nullptr) return;
  std::optional<std::vector<SCode::Element>> components = componentsFor(cls, wanted);
  if (!components) return;
  PackageForConstants kept{cls, scope, instance, {}, {}, {}};
  for (const SCode::Element& e : *components) kept.taken.insert(e.as<SCode::COMPONENT>().name);
  for (const SCode::Element& e : cls->classDef.as<SCode::PARTS>().elements) {
    if (const SCode::COMPONENT* c = e.is<SCode::COMPONENT>()) kept.components.emplace(c->name, e);
    else if (const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>()) kept.classNames.insert(cd->name);
  }
  std::vector<PackageForConstants>& list = packagesForConstants.byPath[key];
  if (list.size() >= kPackagesPerPath) list.erase(list.begin());
  list.push_back(std::move(kept));
}

}  // namespace Inst
