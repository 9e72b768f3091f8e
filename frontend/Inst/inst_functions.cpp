// Class declarations entered into a scope, and functions instantiated into
// flat function elements: ordinary and external functions, record
// constructors, overloads, their derivative and inline annotations, and
// the flat external declaration of an external function.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "model/DAEUtil.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/element_messages.hpp"
#include "frontend/Inst/function_watch.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "frontend/UnitAbsyn.hpp"
#include "frontend/UnitAbsynBuilder.hpp"
#include "base/Effects.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "util/ScopedValue.hpp"

namespace Inst {

EnvDaeResult instClassDecl(const Env::Cache& cache, const Env::Env& env,
                           const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod&,
                           const Prefix::Prefix& pre, const Connect::Sets& sets,
                           const SCode::Class& cls, const InstDims& instDims) {
  try {
    Env::Env env1 = Env::extendFrameC(env, cls);
    return implicitInstantiation(cache, env1, ih, Types::NOMOD{}, pre, sets, cls, instDims);
  } catch (const Failure&) {
    Debug::fprint("failtrace", "- Inst.instClassDecl failed\n");
    fail();
  }
}

EnvDaeResult implicitInstantiation(const Env::Cache& cache, const Env::Env& env,
                                   const InstanceHierarchy::InstanceHierarchy& ih,
                                   const Types::Mod&, const Prefix::Prefix&,
                                   const Connect::Sets&, const SCode::Class& cls,
                                   const InstDims&) {
  if (cls->restriction.is<SCode::TYPE>()) {
    if (const SCode::ENUMERATION* e = cls->classDef.is<SCode::ENUMERATION>()) {
      try {
        SCode::Class enumClass = instEnumeration(cls->name, e->enumLiterals, e->comment);
        return EnvDaeResult{cache, Env::extendFrameC(env, enumClass), ih, DAEUtil::emptyDae};
      } catch (const Failure&) {
      }
    }
  }
  return EnvDaeResult{cache, env, ih, DAEUtil::emptyDae};
}

namespace {

long functionsInstantiated = 0;

DAE::ElementSource functionSource(const Env::Env& env, const Prefix::Prefix& pre) {
  return DAEUtil::createElementSource(Env::getEnvPath(env), Prefix::prefixToCrefOpt(pre),
                                      std::nullopt, std::nullopt);
}

void traceFunctionFailure(const SCode::Class& cls, const Env::Env& env) {
  if (!ZubOptions::debugFlag("failtrace")) return;
  Debug::traceln("- Inst.implicitFunctionInstantiation failed " + cls->name);
  Debug::traceln("  Scope: " + Env::printEnvPathStr(env));
}

// A function has at most one algorithm section, its own or inherited: the
// sections of a function and of its bases would all run, one after the
// other, where the text reads as one body replacing another.
void refuseSeveralAlgorithms(const DAE::DAElist& dae, const Env::Env& env, const SCode::Class& cls) {
  long sections = 0;
  for (const DAE::Element& e : DAEUtil::daeElements(dae))
    if (e.is<DAE::ALGORITHM>()) ++sections;
  if (sections <= 1) return;
  const std::optional<Absyn::Path> scope = Env::getEnvPath(env);
  const std::string name = Absyn::pathString(Absyn::joinPathsOpt(scope, Absyn::IDENT{cls->name}));
  Error::addMessage(Error::GENERIC_TRANSLATION_ERROR,
                    {"function " + name + " has " + std::to_string(sections) +
                     " algorithm sections; a function has at most one algorithm section or "
                     "external function interface, which may be inherited"});
  fail();
}

}  // namespace

namespace {

EnvDaeResult instantiateFunctionClass(const Env::Cache& cache, const Env::Env& env,
                                      const InstanceHierarchy::InstanceHierarchy& ih,
                                      const Types::Mod& mod, const Prefix::Prefix& pre,
                                      const Connect::Sets& sets, const SCode::Class& cls,
                                      const InstDims& instDims);

// The functions of a span of reuse, by what their instantiation reads: the
// class and the scope frames (by identity), the names of the functions the
// cache records as instantiated (sorted), and the recursion guards held.
struct ReuseKey {
  const void* cls;
  std::vector<const void*> frames;
  std::vector<std::string> instantiated;
  std::uint64_t guards;
  bool operator==(const ReuseKey&) const = default;
};

struct ReuseKeyHash {
  std::size_t operator()(const ReuseKey& k) const {
    std::size_t h = std::hash<const void*>{}(k.cls) ^ (k.guards * 0x9e3779b97f4a7c15ULL);
    for (const void* f : k.frames) h = h * 31 + std::hash<const void*>{}(f);
    for (const std::string& n : k.instantiated) h = h * 31 + std::hash<std::string>{}(n);
    return h;
  }
};

// A kept result, with the functions its instantiation recorded in the cache
// beyond those of the key.
struct Reused {
  // The key's frames and class stay alive with it, so that their addresses
  // are not taken by other frames or classes.
  Env::Env env;
  SCode::Class cls;
  EnvDaeResult result;
  std::vector<Absyn::ComponentRef> recorded;
};

struct ReuseState {
  long depth = 0;
  long reused = 0;
  std::unordered_map<ReuseKey, Reused, ReuseKeyHash> kept;
};

constexpr size_t maxKeptInSpan = 20000;

ReuseState& reuseState() {
  static ReuseState s;
  return s;
}

std::vector<std::string> recordedNames(const HashTable5::HashTable& functions) {
  std::vector<std::string> names;
  for (const Absyn::ComponentRef& c : HashTable5::hashTableKeyList(functions))
    names.push_back(Absyn::printComponentRefStr(c));
  std::sort(names.begin(), names.end());
  return names;
}

// The key of an instantiation that may be kept, when there is a span and
// the instantiation reads nothing the key leaves out.
std::optional<ReuseKey> reuseKey(const Env::Cache& cache, const Env::Env& env,
                                 const InstanceHierarchy::InstanceHierarchy& ih,
                                 const Types::Mod& mod, const Prefix::Prefix& pre,
                                 const Connect::Sets& sets, const SCode::Class& cls,
                                 const InstDims& instDims) {
  if (reuseState().depth == 0 || OptionsMap::getOption("envCache") ||
      ZubOptions::debugFlag("failtrace"))
    return std::nullopt;
  if (!mod.is<Types::NOMOD>() || !pre.is<Prefix::NOPRE>() || !ih.empty() || !instDims.empty() ||
      !(sets == Connect::emptySet))
    return std::nullopt;
  ReuseKey key{cls.identity(), {}, recordedNames(cache->instantiatedFunctions),
               Effects::guardsHeld()};
  key.frames.reserve(env.size());
  for (const Env::Frame& f : env) key.frames.push_back(f.identity());
  return key;
}

// The functions instantiated in a modified instance that its path names
// (modifiedInstanceKey), by that key, the scope inside the instance and the
// function's name: every scope of the instance holds the same classes and
// values, whichever frames it was built in. Kept with the class (compared
// by value), the names of the functions the cache records as instantiated,
// the recursion guards held and whether the environment cache is on, all
// of which must be the same at a reuse, and the bindings whose cycle guard
// the instantiation asked about, none of which may be under way then. Only
// an instantiation that wrote, queued and recorded nothing, read no earlier
// message or component attempt, met no binding under way and left the
// guards and the current component as it found them is kept. The keys of
// one set of instance notes and one top-level scope are kept; with the next
// the table starts anew.
struct KeptFunction {
  SCode::Class cls;
  std::vector<std::string> instantiated;
  std::uint64_t guards;
  bool envCache;
  Ceval::BindingReads bindings;
  EnvDaeResult result;
  std::vector<Absyn::ComponentRef> recorded;
};

struct KeptFunctions {
  std::string notes;
  // The top-level scope they belong to: another program forgets them.
  std::optional<Env::Frame> top;
  std::unordered_map<std::string, std::vector<KeptFunction>> byKey;
};

constexpr size_t maxKeptPerKey = 8;
constexpr size_t maxKeyedFunctions = 20000;

KeptFunctions& keptFunctions() {
  static KeptFunctions k;
  return k;
}

// Those kept by the path of a plain scope while no flat model is built.
struct PlainScopes {
  long depth = 0;
  KeptFunctions functions;
};

PlainScopes& plainScopes() {
  static PlainScopes p;
  return p;
}

// The key of an instantiation in a plain scope (in no modified instance, as
// keptFunctionKey has found, and no component's scope) while no flat model
// is built. A function reads only
// classes and constants outside itself, which every instance of the scope's
// class holds alike, whether instantiated in part or in whole; so the scope's
// path names what it sees, as it does for the environment cache.
std::optional<std::string> plainScopeKey(const Env::Env& env, const SCode::Class& cls) {
  PlainScopes& p = plainScopes();
  if (p.depth == 0 || env.empty() || env.node()->inComponentScope) return std::nullopt;
  if (!p.functions.top || !p.functions.top->sameNode(env.back()) ||
      p.functions.byKey.size() >= maxKeyedFunctions) {
    p.functions.byKey.clear();
    p.functions.top = env.back();
  }
  const std::optional<Absyn::Path> scope = Env::getEnvPath(env);
  return (scope ? Absyn::pathString(*scope) : std::string()) + "\n" + cls->name;
}

// The key of an instantiation that may be kept: in a modified instance
// named by its path (or in a plain scope, see plainScopeKey), a call
// without modifier, prefix, hierarchy, sets or dimensions, and nothing
// traced.
std::optional<std::string> keptFunctionKey(const Env::Env& env,
                                           const InstanceHierarchy::InstanceHierarchy& ih,
                                           const Types::Mod& mod, const Prefix::Prefix& pre,
                                           const Connect::Sets& sets, const SCode::Class& cls,
                                           const InstDims& instDims) {
  if (ZubOptions::debugFlag("noCache") || ZubOptions::debugFlag("failtrace") ||
      ZubOptions::debugFlag("insttr"))
    return std::nullopt;
  if (!mod.is<Types::NOMOD>() || !pre.is<Prefix::NOPRE>() || !ih.empty() || !instDims.empty() ||
      !(sets == Connect::emptySet))
    return std::nullopt;
  if (!Env::inModifiedInstance(env)) return plainScopeKey(env, cls);
  std::optional<std::string> instance = modifiedInstanceKey(env);
  // The functions of an instance whose modifier sets nothing (its key's
  // instance path is empty) are not kept here: they are the class's own.
  if (!instance || instance->find("##") != std::string::npos) return std::nullopt;
  KeptFunctions& k = keptFunctions();
  const std::string notes = instance->substr(0, instance->find('#'));
  if (notes != k.notes || !k.top || !k.top->sameNode(env.back()) || k.byKey.size() >= maxKeyedFunctions) {
    k.byKey.clear();
    k.notes = notes;
    k.top = env.back();
  }
  return *instance + "\n" + cls->name;
}


// The instantiation, or the kept one that stands for it.
EnvDaeResult keptFunctionInstantiation(const Env::Cache& cache, const Env::Env& env,
                                       const InstanceHierarchy::InstanceHierarchy& ih,
                                       const Types::Mod& mod, const Prefix::Prefix& pre,
                                       const Connect::Sets& sets, const SCode::Class& cls,
                                       const InstDims& instDims) {
  const std::optional<std::string> key = keptFunctionKey(env, ih, mod, pre, sets, cls, instDims);
  if (!key) return instantiateFunctionClass(cache, env, ih, mod, pre, sets, cls, instDims);
  const std::vector<std::string> instantiated = recordedNames(cache->instantiatedFunctions);
  const bool envCache = OptionsMap::getOption("envCache");
  KeptFunctions& k = Env::inModifiedInstance(env) ? keptFunctions() : plainScopes().functions;
  if (auto it = k.byKey.find(*key); it != k.byKey.end()) {
    const std::uint64_t guards = Effects::guardsHeld();
    for (const KeptFunction& f : it->second) {
      if (f.guards != guards || f.envCache != envCache || f.instantiated != instantiated || !(f.cls == cls) ||
          !Ceval::bindingReadsHold(f.bindings))
        continue;
      Ceval::replayBindingReads(f.bindings);
      HashTable5::HashTable functions = cache->instantiatedFunctions;
      for (const Absyn::ComponentRef& c : f.recorded) functions = HashTable5::add({c, 0}, functions);
      return EnvDaeResult{Env::CACHE{cache->scopeTree, f.result.cache->initialEnv, functions}, f.result.env,
                          f.result.ih, f.result.dae};
    }
  }
  FunctionWatch watch;
  EnvDaeResult r = instantiateFunctionClass(cache, env, ih, mod, pre, sets, cls, instDims);
  std::optional<Ceval::BindingReads> bindings = watch.succeeded();
  if (!bindings) return r;
  std::vector<Absyn::ComponentRef> recorded;
  for (const Absyn::ComponentRef& c : HashTable5::hashTableKeyList(r.cache->instantiatedFunctions))
    if (!std::binary_search(instantiated.begin(), instantiated.end(), Absyn::printComponentRefStr(c)))
      recorded.push_back(c);
  std::vector<KeptFunction>& alike = k.byKey[*key];
  if (alike.size() >= maxKeptPerKey) alike.erase(alike.begin());
  alike.push_back(KeptFunction{cls, instantiated, Effects::guardsHeld(), envCache, std::move(*bindings), r,
                               std::move(recorded)});
  return r;
}

}  // namespace

FunctionWatch::FunctionWatch()
    : writes_(Effects::writes()), guards_(Effects::guardsHeld()), component_(ErrorQueue::currentComponent()) {
  ErrorQueue::beginReads();
  beginElementReads();
  Ceval::beginBindingReads();
}

FunctionWatch::~FunctionWatch() {
  if (ended_) return;
  Ceval::endBindingReads();
  discardElementReads();
  ErrorQueue::discardReads();
}

std::optional<FunctionWatch::Reads> FunctionWatch::ended(bool repeat) {
  ended_ = true;
  Ceval::BindingReads bindings = Ceval::endBindingReads();
  const ElementReads elements = endElementReads();
  ErrorQueue::QueueReads reads = ErrorQueue::endReads();
  if (Effects::writes() != writes_ || Effects::guardsHeld() != guards_ ||
      (!repeat && !(ErrorQueue::currentComponent() == component_)) || bindings.metUnderway ||
      elements.spoiled || !elements.seen.empty() || !elements.touched.empty() || reads.spoiled ||
      (!repeat && (!reads.queued.empty() || !reads.newest.empty())) || !reads.added.empty())
    return std::nullopt;
  return Reads{std::move(bindings), std::move(reads)};
}

std::optional<Ceval::BindingReads> FunctionWatch::succeeded() {
  std::optional<Reads> reads = ended(false);
  if (!reads) return std::nullopt;
  return std::move(reads->bindings);
}

std::optional<FunctionWatch::Reads> FunctionWatch::succeededForRepeat() { return ended(true); }

WithoutFlatModel::WithoutFlatModel() { ++plainScopes().depth; }

WithoutFlatModel::~WithoutFlatModel() {
  PlainScopes& p = plainScopes();
  if (--p.depth == 0) p.functions = KeptFunctions{};
}

bool WithoutFlatModel::active() { return plainScopes().depth > 0; }

FunctionReuseSpan::FunctionReuseSpan() { ++reuseState().depth; }

FunctionReuseSpan::~FunctionReuseSpan() {
  ReuseState& s = reuseState();
  // The results stay for later calls: their keys hold the frames and
  // classes they were made from. A long session forgets them now and then.
  if (--s.depth == 0 && s.kept.size() > 50000) s.kept.clear();
}

long FunctionReuseSpan::reused() { return reuseState().reused; }

long functionInstantiations() { return functionsInstantiated; }

EnvDaeResult implicitFunctionInstantiation(const Env::Cache& cache, const Env::Env& env,
                                           const InstanceHierarchy::InstanceHierarchy& ih,
                                           const Types::Mod& mod, const Prefix::Prefix& pre,
                                           const Connect::Sets& sets, const SCode::Class& cls,
                                           const InstDims& instDims) {
  std::optional<ReuseKey> key = reuseKey(cache, env, ih, mod, pre, sets, cls, instDims);
  if (!key) return keptFunctionInstantiation(cache, env, ih, mod, pre, sets, cls, instDims);
  ReuseState& s = reuseState();
  if (auto it = s.kept.find(*key); it != s.kept.end()) {
    // The cache as the instantiation would leave it: the caller's, with the
    // functions it records added.
    HashTable5::HashTable functions = cache->instantiatedFunctions;
    for (const Absyn::ComponentRef& c : it->second.recorded)
      functions = HashTable5::add({c, 0}, functions);
    const EnvDaeResult& kept = it->second.result;
    ++s.reused;
    return EnvDaeResult{Env::CACHE{cache->scopeTree, kept.cache->initialEnv, functions},
                        kept.env, kept.ih, kept.dae};
  }
  const long writes = Effects::writes();
  EnvDaeResult r = keptFunctionInstantiation(cache, env, ih, mod, pre, sets, cls, instDims);
  if (Effects::writes() == writes) {
    std::vector<Absyn::ComponentRef> recorded;
    for (const Absyn::ComponentRef& c : HashTable5::hashTableKeyList(r.cache->instantiatedFunctions))
      if (!std::binary_search(key->instantiated.begin(), key->instantiated.end(),
                              Absyn::printComponentRefStr(c)))
        recorded.push_back(c);
    // A long evaluation meets fresh scopes with every interpreted call, and
    // their results are never asked for again: past the bound the kept
    // results are forgotten here too, not only when the span ends, so that
    // memory stays bounded (a forgotten result is instantiated again).
    if (s.kept.size() >= maxKeptInSpan) s.kept.clear();
    s.kept.emplace(std::move(*key), Reused{env, cls, r, std::move(recorded)});
  }
  return r;
}

namespace {

EnvDaeResult instantiateFunctionClass(const Env::Cache& cache, const Env::Env& env,
                                      const InstanceHierarchy::InstanceHierarchy& ih,
                                      const Types::Mod& mod, const Prefix::Prefix& pre,
                                      const Connect::Sets& sets, const SCode::Class& cls,
                                      const InstDims& instDims) {
  ++functionsInstantiated;
  const SCode::Restriction& restriction = cls->restriction;
  if (restriction.is<SCode::FUNCTION>()) {
    try {
      DAE::InlineType inlineType = isInlineFunc2(cls);
      ClassInstanceResult r = instClass(cache, env, ih, UnitAbsynBuilder::emptyInstStore(), mod,
                                        pre, sets, cls, instDims, true, CallingScope::NESTED_CALL,
                                        ConnectionGraph::EMPTY);
      refuseSeveralAlgorithms(r.dae, env, cls);
      Env::Env env1 = Env::extendFrameC(env, cls);
      auto [cache1, path] = makeFullyQualified(r.cache, env1, Absyn::IDENT{cls->name});
      std::vector<DAE::FunctionDefinition> derivatives =
          getDeriveAnnotation(cls->classDef, path, cache1, env, pre);
      auto [cache2, derivDae] = instantiateDerivativeFuncs(cache1, env, r.ih, derivatives, path);
      Types::Type type = setFullyQualifiedTypename(r.type, path);
      Env::Env env2 = Env::extendFrameT(env1, cls->name, type);
      std::vector<DAE::FunctionDefinition> definitions{DAE::FUNCTION_DEF{DAEUtil::daeElements(r.dae)}};
      definitions.insert(definitions.end(), derivatives.begin(), derivatives.end());
      DAE::DAElist fn{{DAE::FUNCTION{path, std::move(definitions), std::move(type),
                                     cls->partialPrefix, inlineType, functionSource(env, pre)}},
                      DAEUtil::daeFunctionTree(r.dae)};
      return EnvDaeResult{std::move(cache2), std::move(env2), r.ih,
                          DAEUtil::joinDaes(fn, derivDae)};
    } catch (const Failure&) {
    }
    if (const SCode::OVERLOAD* o = cls->classDef.is<SCode::OVERLOAD>()) {
      try {
        return instOverloadedFunctions(cache, env, ih, cls->name, o->functionNames);
      } catch (const Failure&) {
      }
    }
  } else if (restriction.is<SCode::RECORD>()) {
    try {
      auto [constructor, recordEnv] =
          Lookup::lookupRecordConstructorClass(env, Absyn::IDENT{cls->name});
      EnvDaeResult r = implicitFunctionInstantiation(cache, recordEnv, ih, mod, pre, sets,
                                                     constructor, instDims);
      const std::vector<DAE::Element>& elements = DAEUtil::daeElements(r.dae);
      require(elements.size() == 1);
      const DAE::FUNCTION& f = elements.front().as<DAE::FUNCTION>();
      require(!f.partial);
      DAE::DAElist rc{{DAE::RECORD_CONSTRUCTOR{f.path, f.type, f.source}},
                      DAEUtil::daeFunctionTree(r.dae)};
      return EnvDaeResult{r.cache, r.env, r.ih, std::move(rc)};
    } catch (const Failure&) {
    }
  } else if (restriction.is<SCode::EXTFUNCTION>() && cls->classDef.is<SCode::PARTS>()) {
    try {
      ClassInstanceResult r = instClass(cache, env, ih, UnitAbsynBuilder::emptyInstStore(), mod,
                                        pre, sets, cls, instDims, true, CallingScope::NESTED_CALL,
                                        ConnectionGraph::EMPTY);
      auto [cache1, path] = makeFullyQualified(r.cache, r.env, Absyn::IDENT{cls->name});
      std::vector<DAE::FunctionDefinition> derivatives =
          getDeriveAnnotation(cls->classDef, path, cache1, env, pre);
      auto [cache2, derivDae] = instantiateDerivativeFuncs(cache1, env, r.ih, derivatives, path);
      Types::Type type = setFullyQualifiedTypename(r.type, path);
      Env::Env env1 = Env::extendFrameT(r.env, cls->name, type);
      InstClassResult body = instClassdef(
          cache2, env1, r.ih, UnitAbsyn::noStore, mod, pre, r.sets, ClassInf::FUNCTION{path},
          cls->name, cls->classDef, cls->restriction, false, instDims, true,
          ConnectionGraph::EMPTY, std::nullopt);
      ExtDeclResult ext = instExtDecl(body.cache, body.env, body.ih, cls->name, cls->classDef, true);
      DAE::DAElist fn{
          {DAE::FUNCTION{path,
                         {DAE::FUNCTION_EXT{DAEUtil::daeElements(r.dae), ext.decl}},
                         std::move(type),
                         cls->partialPrefix,
                         DAE::InlineType::NO_INLINE,
                         functionSource(env, pre)}},
          DAEUtil::daeFunctionTree(r.dae)};
      return EnvDaeResult{ext.cache, std::move(env1), ext.ih, DAEUtil::joinDaes(fn, derivDae)};
    } catch (const Failure&) {
    }
  }
  traceFunctionFailure(cls, env);
  fail();
}

}  // namespace

namespace {

// The functions whose types are being instantiated, each as often as it is
// on the way down. A function whose declarations call the function itself
// (an input's default, a dimension) needs its own type to build its type:
// past a few such levels the recursion is refused with a message instead of
// going on until the stack is gone.
constexpr std::size_t maxSameFunctionTypeOnPath = 16;

std::unordered_multiset<std::string>& functionTypesOnPath() {
  static std::unordered_multiset<std::string> set;
  return set;
}

// The functions refused so: met inside themselves again on the same way
// down, they are refused at once, so that the cases tried on the way back
// up do not descend the whole way once more.
std::unordered_set<std::string>& recursiveFunctionTypes() {
  static std::unordered_set<std::string> set;
  return set;
}

// Where a refused recursion closes: the call being elaborated when the
// function was refused the first time, and the component it stands in.
struct RecursionSite {
  std::optional<std::string> call;
  std::optional<Absyn::Info> info;
};

std::unordered_map<std::string, RecursionSite>& recursionSites() {
  static std::unordered_map<std::string, RecursionSite> sites;
  return sites;
}

long& recursionsRefused() {
  static long n = 0;
  return n;
}

// The one message of a refused recursion: the function, the call that
// closes the cycle and its position, where they are known.
void reportRecursion(const std::string& key) {
  ++recursionsRefused();
  const auto it = recursionSites().find(key);
  if (it == recursionSites().end() || !it->second.call) {
    Error::addMessage(Error::RECURSIVE_DEFINITION, {key});
    return;
  }
  const RecursionSite& site = it->second;
  const std::string token = key + " (through the call " + *site.call + ")";
  if (site.info) Error::addSourceMessage(Error::RECURSIVE_DEFINITION, {token}, *site.info);
  else Error::addMessage(Error::RECURSIVE_DEFINITION, {token});
}

struct FunctionTypeOnPath {
  Util::ScopedCount<std::string> count;
  explicit FunctionTypeOnPath(const std::string& key) : count(functionTypesOnPath(), key) {
    const std::size_t n = count.before();
    if (n >= maxSameFunctionTypeOnPath || (n > 0 && recursiveFunctionTypes().count(key) != 0)) {
      if (recursiveFunctionTypes().insert(key).second)
        recursionSites().emplace(key, RecursionSite{Static::callUnderWayText(),
                                               declarationUnderWay() ? std::optional<Absyn::Info>(*declarationUnderWay())
                                                                     : std::nullopt});
      fail();
    }
  }
  FunctionTypeOnPath(const FunctionTypeOnPath&) = delete;
  FunctionTypeOnPath& operator=(const FunctionTypeOnPath&) = delete;
  ~FunctionTypeOnPath() {
    if (functionTypesOnPath().size() == 1) {
      recursiveFunctionTypes().clear();
      recursionSites().clear();
    }
  }
  bool outermost() const { return count.before() == 0; }
};

EnvResult functionTypeInstantiation(const Env::Cache& cache, const Env::Env& env,
                                    const InstanceHierarchy::InstanceHierarchy& ih,
                                    const SCode::Class& cls);

}  // namespace

long functionRecursionsRefused() { return recursionsRefused(); }

EnvResult implicitFunctionTypeInstantiation(const Env::Cache& cache, const Env::Env& env,
                                            const InstanceHierarchy::InstanceHierarchy& ih,
                                            const SCode::Class& cls) {
  const std::string key = classKeyIn(env, cls);
  const FunctionTypeOnPath onPath(key);
  if (!onPath.outermost()) return functionTypeInstantiation(cache, env, ih, cls);
  // The messages of the levels of a refused recursion say only that each
  // level failed: one message for the function replaces them.
  ErrorQueue::setCheckpoint();
  try {
    EnvResult r = functionTypeInstantiation(cache, env, ih, cls);
    ErrorQueue::deleteCheckpoint();
    return r;
  } catch (const Failure&) {
    if (recursiveFunctionTypes().count(key) == 0) {
      ErrorQueue::deleteCheckpoint();
      throw;
    }
    ErrorQueue::rollBack();
    reportRecursion(key);
    throw;
  }
}

namespace {

EnvResult functionTypeInstantiation(const Env::Cache& cache, const Env::Env& env,
                                    const InstanceHierarchy::InstanceHierarchy& ih,
                                    const SCode::Class& cls) {
  try {
    if (const SCode::DERIVED* d = cls->classDef.is<SCode::DERIVED>()) {
      const Absyn::TPATH& tp = d->typeSpec.as<Absyn::TPATH>();
      Lookup::ClassResult base = Lookup::lookupClass(cache, env, tp.path, true);
      auto [cache1, mod, modDae] =
          Mod::elabMod(base.cache, env, Prefix::NOPRE{}, d->modifications, false);
      // The named function's body means what it says where that function was
      // written: it is instantiated in the scope it was found in, not in the
      // scope of the short definition.
      ClassInstanceResult r =
          instClass(cache1, base.env, ih, UnitAbsynBuilder::emptyInstStore(), mod,
                    Prefix::NOPRE{}, Connect::emptySet, base.cls, {}, true,
                    CallingScope::NESTED_CALL, ConnectionGraph::EMPTY);
      Env::Env env1 = Env::extendFrameC(env, base.cls);
      auto [cache2, found] = makeFullyQualified(r.cache, env1, Absyn::IDENT{cls->name});
      // A class entered into a scope ahead of its turn (an inherited class
      // redeclared, entered before the inherited elements are typed) is not
      // yet seen from its own definition's scope: it is named by that scope.
      const Absyn::Path path = found.is<Absyn::IDENT>()
                                   ? Absyn::Path(Absyn::FULLYQUALIFIED{Absyn::joinPathsOpt(
                                         Env::getEnvPath(env), Absyn::IDENT{cls->name})})
                                   : found;
      Types::Type type = setFullyQualifiedTypename(r.type, path);
      Env::Env env2 = Env::extendFrameT(env1, cls->name, type);
      return EnvResult{std::move(cache2), std::move(env2), r.ih};
    }
    if (const SCode::PARTS* p = cls->classDef.is<SCode::PARTS>()) {
      // The function's type without the default values of its outputs.
      std::vector<SCode::Element> elements;
      elements.reserve(p->elements.size());
      for (const SCode::Element& e : p->elements) elements.push_back(stripFuncOutputsMod(e));
      SCode::Class stripped = SCode::CLASS{
          cls->name, cls->partialPrefix, cls->encapsulatedPrefix, cls->restriction,
          SCode::PARTS{std::move(elements), {}, {}, {}, {}, p->externalDecl, p->annotations,
                       std::nullopt}};
      EnvDaeResult r = implicitFunctionInstantiation(cache, env, ih, Types::NOMOD{},
                                                     Prefix::NOPRE{}, Connect::emptySet,
                                                     stripped, {});
      return EnvResult{cache, r.env, r.ih};
    }
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "- Inst.implicitFunctionTypeInstantiation failed");
  fail();
}

}  // namespace

std::pair<Env::Cache, DAE::DAElist> instantiateDerivativeFuncs(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const std::vector<DAE::FunctionDefinition>& derivatives, const Absyn::Path& path) {
  return instantiateDerivativeFuncs2(cache, env, ih, DAEUtil::getDerivativePaths(derivatives),
                                     path);
}

DAE::InlineType isInlineFunc2(const SCode::Class& cls) {
  if (const SCode::PARTS* p = cls->classDef.is<SCode::PARTS>()) return isInlineFunc3(p->annotations);
  if (const SCode::CLASS_EXTENDS* c = cls->classDef.is<SCode::CLASS_EXTENDS>())
    return isInlineFunc3(c->annotations);
  return DAE::InlineType::NO_INLINE;
}

DAE::InlineType isInlineFunc3(const std::vector<SCode::Annotation>& annotations) {
  for (const SCode::Annotation& a : annotations) {
    if (const SCode::MOD* m = a.modification.is<SCode::MOD>()) {
      DAE::InlineType t = isInlineFunc4(m->subModLst);
      if (DAEUtil::convertInlineTypeToBool(t)) return t;
    }
  }
  return DAE::InlineType::NO_INLINE;
}

SCode::Element stripFuncOutputsMod(const SCode::Element& element) {
  const SCode::COMPONENT* c = element.is<SCode::COMPONENT>();
  if (!c || c->attributes.direction != Absyn::Direction::OUTPUT) return element;
  const SCode::MOD* m = c->modifications.is<SCode::MOD>();
  if (!m || !m->binding) return element;
  SCode::COMPONENT stripped = *c;
  SCode::MOD noBinding = *m;
  noBinding.binding = std::nullopt;
  stripped.modifications = noBinding;
  return stripped;
}

bool isNotFunction(const SCode::Class& cls) { return !SCode::isFunction(cls); }

// ---------------------------------------------------------------------------
// External declarations.

namespace {

// Whether the direction test holds for the element (tests that answer and
// tests that fail alike).
template <class Test>
bool holds(Test test, const SCode::Element& e) {
  if constexpr (std::is_same_v<decltype(test(e)), bool>) {
    try {
      return test(e);
    } catch (const Failure&) {
      return false;
    }
  } else {
    return succeeds([&] { test(e); });
  }
}

}  // namespace

ExtDeclResult instExtDecl(const Env::Cache& cache, const Env::Env& env,
                          const InstanceHierarchy::InstanceHierarchy& ih,
                          const std::string& name, const SCode::ClassDef& classDef, bool impl) {
  try {
    const SCode::PARTS& parts = classDef.as<SCode::PARTS>();
    require(parts.externalDecl.has_value());
    const Absyn::ExternalDecl& written = *parts.externalDecl;
    auto build = [&](const Absyn::ExternalDecl& decl) {
      std::string fname = instExtGetFname(decl, name);
      auto [cache1, args] = instExtGetFargs(cache, env, decl, impl);
      auto [cache2, ret] = instExtGetRettype(cache1, env, decl, impl);
      std::string lang = instExtGetLang(decl);
      return ExtDeclResult{cache2, ih,
                           DAE::EXTERNALDECL{std::move(fname), std::move(args), std::move(ret),
                                             std::move(lang), instExtGetAnnotation(written)}};
    };
    bool explicitCall = true;
    try {
      isExtExplicitCall(written);
    } catch (const Failure&) {
      explicitCall = false;
    }
    if (explicitCall) return build(written);
    return build(instExtMakeExternaldecl(name, parts.elements, written));
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "#-- Inst.instExtDecl failed");
  fail();
}

Absyn::ExternalDecl instExtMakeExternaldecl(const std::string& name,
                                            const std::vector<SCode::Element>& elements,
                                            const Absyn::ExternalDecl& decl) {
  auto argsOf = [&](auto keep) {
    std::vector<Absyn::Exp> args;
    for (const SCode::Element& e : elements)
      if (holds(keep, e))
        for (Absyn::Exp& x : instExtMakeCrefs(e)) args.push_back(std::move(x));
    return args;
  };
  try {
    std::vector<const SCode::Element*> outputs;
    for (const SCode::Element& e : elements)
      if (holds(&isOutputVar, e)) outputs.push_back(&e);
    require(outputs.size() == 1);
    std::vector<Absyn::Exp> args = argsOf(&isInputVar);
    std::vector<Absyn::Exp> out = instExtMakeCrefs(*outputs.front());
    require(out.size() == 1);
    const Absyn::CREF& ref = out.front().as<Absyn::CREF>();
    return Absyn::EXTERNALDECL{name, decl.lang, ref.componentRef, std::move(args), std::nullopt};
  } catch (const Failure&) {
  }
  try {
    return Absyn::EXTERNALDECL{name, decl.lang, std::nullopt, argsOf(&isInoutVar), std::nullopt};
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "#-- Inst.instExtMakeExternaldecl failed");
  fail();
}

// ---------------------------------------------------------------------------
// Record constructor inputs.

RecordConstructorEltResult instRecordConstructorElt(const Env::Cache& cache, const Env::Env& env,
                                                    const InstanceHierarchy::InstanceHierarchy& ih,
                                                    const SCode::Element& element,
                                                    const Types::Mod& outerMod, bool impl) {
  try {
    const SCode::COMPONENT& c = element.as<SCode::COMPONENT>();
    const Absyn::TPATH& tp = c.typeSpec.as<Absyn::TPATH>();
    Lookup::ClassResult cls = Lookup::lookupClass(cache, env, tp.path, true);
    auto [cache1, own, ownDae] = Mod::elabMod(cls.cache, env, Prefix::NOPRE{}, c.modifications, impl);
    Types::Mod merged = Mod::merge(outerMod, own, cls.env, Prefix::NOPRE{});
    ElabArraydimResult dims =
        elabArraydim(cache1, cls.env, Absyn::CREF_IDENT{c.name, {}}, tp.path,
                     c.attributes.arrayDims, std::nullopt, false, std::nullopt, true);
    const SCode::Attributes& a = c.attributes;
    SCode::Attributes inputAttr{a.arrayDims,    a.flowPrefix, a.streamPrefix, a.accessibility,
                                SCode::Variability::VAR, Absyn::Direction::INPUT};
    InstVarResult v = instVar(dims.cache, cls.env, ih, UnitAbsyn::noStore,
                              ClassInf::FUNCTION{Absyn::IDENT{""}}, merged, Prefix::NOPRE{},
                              Connect::emptySet, c.name, cls.cls, inputAttr, c.protectedPrefix,
                              dims.dims, {}, {}, impl, c.comment, c.innerOuter, c.finalPrefix,
                              c.info, ConnectionGraph::EMPTY);
    if (ZubOptions::debugFlag("recconst")) {
      Debug::fprint("recconst", Types::printTypeStr(v.type));
      Debug::fprint("recconst", Mod::printModStr(merged));
    }
    auto [cache2, binding] = makeBinding(v.cache, env, inputAttr, merged, v.type);
    Types::Var var{c.name,
                   Types::Attributes{a.flowPrefix, a.streamPrefix, a.accessibility,
                                     SCode::Variability::VAR, Absyn::Direction::INPUT,
                                     Absyn::InnerOuter::UNSPECIFIED},
                   c.protectedPrefix, v.type, binding};
    return RecordConstructorEltResult{cache2, v.ih, std::move(var)};
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace",
                "- instRecordConstructorElt failed.,elt:" + SCode::printElementStr(element) + "\n");
  fail();
}

}  // namespace Inst
