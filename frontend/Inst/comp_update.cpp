// The late update of components: before a component whose modifier,
// dimensions or condition name other components of its scope is
// instantiated, those components are typed (after, first, what they depend
// on) and stored typed in the environment. The dependent-modifier update of a
// class's elements runs on it.
#include "frontend/Inst.hpp"
#include "frontend/Inst/element_messages.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Mod/internal.hpp"
#include "frontend/UnitAbsyn.hpp"
#include "base/ErrorQueue.hpp"
#include "base/ErrorRetry.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Inst {

namespace {

// The references whose full update runs on the current path of the update,
// with how often. A cycle through modifiers ends at the pending table; one
// through dimensions or conditions (Real x[size(y, 1)], Real y[size(x, 1)])
// would not, so a reference already twice on the path gets no further full
// update.
struct UpdatePath {
  std::unordered_map<std::string, int> running;
  // The instance prefix of the class whose components are updated, when the
  // caller knows it: an outer component is then updated with the modifier of
  // its inner.
  Prefix::Prefix pre = Prefix::NOPRE{};
  static std::string key(const Absyn::ComponentRef& ref) { return HashTable5::Traits::keyText(ref); }
  bool mayUpdate(const Absyn::ComponentRef& ref) const {
    auto it = running.find(key(ref));
    return it == running.end() || it->second < 2;
  }
};

// Counts one full update of ref on the path while it runs.
struct OnPath {
  UpdatePath& path;
  std::string key;
  OnPath(UpdatePath& p, const Absyn::ComponentRef& ref) : path(p), key(UpdatePath::key(ref)) { ++path.running[key]; }
  ~OnPath() {
    if (--path.running[key] == 0) path.running.erase(key);
  }
};

UpdateComponentsInEnv2Result updateList(const Env::Cache& cache, const Env::Env& env,
                                        const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
                                        const std::vector<Absyn::ComponentRef>& refs,
                                        const ClassInf::State& ciState, const Connect::Sets& sets, bool impl,
                                        const PendingTable& pending, UpdatePath& path);

UpdateComponentsInEnv2Result unchanged(const Env::Cache& cache, const Env::Env& env,
                                       const InstanceHierarchy::InstanceHierarchy& ih, const Connect::Sets& sets,
                                       const PendingTable& pending) {
  return {cache, env, ih, sets, pending, DAEUtil::emptyDae};
}

// The full update of component c of class cls with the given modifiers,
// instantiated as instIo says.
UpdateComponentsInEnv2Result fullUpdateWith(const Lookup::ClassResult& cls, const Env::Env& env,
                                            const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& outerMod,
                                            const Types::Mod& entryMod, const SCode::Mod& elementMod,
                                            const SCode::COMPONENT& c, const Absyn::TPATH& tp,
                                            const Absyn::ComponentRef& ref, const ClassInf::State& ciState,
                                            const Connect::Sets& sets, bool impl, const PendingTable& added,
                                            UpdatePath& path, bool qualified, Absyn::InnerOuter instIo) {
  const SCode::COMPONENT* comp = &c;
  const Absyn::TPATH* tpath = &tp;
  try {
    // Dependencies first.
    UpdateComponentsInEnv2Result deps{cls.cache, env, ih, sets, added, DAEUtil::emptyDae};
    DAE::DAElist dimDeps = DAEUtil::emptyDae;
    if (!qualified) {
      std::vector<Absyn::ComponentRef> refs = getCrefFromMod(elementMod);
      std::vector<Absyn::ComponentRef> d = getCrefFromDim(comp->attributes.arrayDims);
      refs.insert(refs.end(), d.begin(), d.end());
      std::vector<Absyn::ComponentRef> c = getCrefFromCond(comp->condition);
      refs.insert(refs.end(), c.begin(), c.end());
      refs = removeCrefFromCrefs(refs, ref);
      deps = updateList(cls.cache, env, ih, outerMod, refs, ciState, sets, impl, added, path);
    } else {
      deps = updateList(cls.cache, env, ih, outerMod, getCrefFromMod(elementMod), ciState, sets, impl, added, path);
      UpdateComponentsInEnv2Result byDims =
          updateList(deps.cache, deps.env, deps.ih, outerMod, getCrefFromDim(comp->attributes.arrayDims), ciState,
                     deps.sets, impl, deps.pending, path);
      dimDeps = byDims.dae;
      byDims.dae = deps.dae;
      deps = byDims;
    }
    const Env::Env& env2 = deps.env;
    const Prefix::Prefix nopre = Prefix::NOPRE{};
    // The declaration's own modifier, elaborated quietly: the messages of a
    // successful elaboration go.
    ErrorQueue::setCheckpoint();
    Env::Cache cache4 = deps.cache;
    Types::Mod m1 = Types::NOMOD{};
    DAE::DAElist d2 = DAEUtil::emptyDae;
    try {
      std::tie(cache4, m1, d2) = Mod::elabMod(deps.cache, env2, nopre, elementMod, impl);
    } catch (const Failure&) {
      // A modifier that reads the component itself cannot be elaborated
      // before the component exists: the component is brought up to date
      // with the rest of it (x(start = 1/c.p) of c left out, c(use = true)
      // kept, so that what its conditions remove is what its own turn
      // removes). When that fails too, its own turn instantiates it first
      // and says what is wrong, the cause before what follows from it.
      const std::vector<Absyn::ComponentRef> read = getCrefFromMod(elementMod);
      const bool readsItself = std::any_of(read.begin(), read.end(), [comp](const Absyn::ComponentRef& r) {
        return Absyn::crefFirstIdent(r) == comp->name;
      });
      std::optional<std::tuple<Env::Cache, Types::Mod, DAE::DAElist>> rest;
      if (readsItself)
        rest = tryCall([&] {
          return Mod::elabMod(deps.cache, env2, nopre, modWithoutSelfReads(elementMod, comp->name), impl);
        });
      if (rest) {
        std::tie(cache4, m1, d2) = std::move(*rest);
      } else {
        if (readsItself)
          ErrorQueue::rollBack();
        else
          ErrorQueue::deleteCheckpoint();
        throw;
      }
    }
    ErrorQueue::rollBack();
    Types::Mod byType = Mod::lookupModificationP(outerMod, tpath->path);
    Types::Mod byName = Mod::lookupCompModification(outerMod, comp->name);
    Types::Mod merged = Mod::merge(byType, byName, env2, nopre);
    merged = Mod::merge(merged, m1, env2, nopre);
    // An untyped binding of the entry over submodifiers of the declaration
    // is typed first: when it binds a whole record, the merge drops the
    // declaration's field modifiers it overrides, which it can tell only
    // from the binding's type.
    Types::Mod entry = entryMod;
    DAE::DAElist dEntry = DAEUtil::emptyDae;
    const Types::MOD* em = entryMod.is<Types::MOD>();
    const Types::MOD* mm = merged.is<Types::MOD>();
    if (em && em->eqModOption && em->eqModOption->is<Types::UNTYPED>() && mm && !mm->subModLst.empty()) {
      ErrorQueue::setCheckpoint();
      if (auto typed = tryCall([&] { return Mod::updateMod(cache4, env2, nopre, entryMod, impl); })) {
        ErrorQueue::deleteCheckpoint();
        std::tie(cache4, entry, dEntry) = *typed;
      } else {
        ErrorQueue::rollBack();
      }
    }
    merged = Mod::merge(entry, merged, env2, nopre);
    auto [cache5, finalMod, d3u] = Mod::updateMod(cache4, env2, nopre, merged, impl);
    const DAE::DAElist d3 = DAEUtil::joinDaeLst({dEntry, d3u});
    std::optional<Types::EqMod> eq = Mod::modEquation(finalMod);
    Absyn::ComponentRef dimRef = qualified ? Absyn::ComponentRef(Absyn::CREF_IDENT{comp->name, {}}) : ref;
    // As in a first instantiation, a function input's default fixes no size.
    if (ciState.is<ClassInf::FUNCTION>() && comp->attributes.direction == Absyn::Direction::INPUT)
      eq = std::nullopt;
    // The sizes a redeclaration standing in the declaration's place writes
    // come first (redeclare Real x[2, 3] for Real x[:, :]).
    const SCode::COMPONENT* redeclared = Mod::redeclaredComponent(entryMod, comp->name);
    const std::vector<Absyn::Subscript>* arrayDims =
        redeclared ? &redeclared->attributes.arrayDims : &comp->attributes.arrayDims;
    ElabArraydimResult dims =
        elabArraydim(cache5, env2, dimRef, tpath->path, *arrayDims, eq, impl, std::nullopt, true);
    // A component of the class being instantiated (inherited into a class
    // nested in its base) is refused here as where it is declared, before it
    // is instantiated without end.
    checkRecursiveDefinition(env2, tpath->path, ciState, cls.cls);
    InstVarResult inst = instVar(dims.cache, cls.env, deps.ih, UnitAbsyn::noStore, ciState, finalMod, nopre,
                                 deps.sets, comp->name, cls.cls, comp->attributes, comp->protectedPrefix, dims.dims,
                                 {}, {}, qualified ? false : impl, std::nullopt, instIo, comp->finalPrefix,
                                 comp->info, ConnectionGraph::EMPTY);
    auto [cache8, binding] = makeBinding(inst.cache, env2, comp->attributes, finalMod, inst.type);
    const SCode::Attributes& a = comp->attributes;
    Types::Var var{comp->name,
                   Types::Attributes{a.flowPrefix, a.streamPrefix, a.accessibility, a.variability, a.direction,
                                     comp->innerOuter},
                   comp->protectedPrefix, inst.type, binding};
    Env::Env env3 =
        Env::updateFrameV(env2, var, Env::InstStatus::TYPED, inst.env, elementsModifier(inst.type, finalMod));
    PendingTable done = HashTable5::delete_(ref, deps.pending);
    // The functions the instantiation needed, then the modifier and dimension
    // elaborations, then the dependencies.
    DAE::DAElist functions{{}, inst.dae.functions};
    DAE::DAElist dae = qualified ? DAEUtil::joinDaeLst({functions, deps.dae, dimDeps, d2, dims.dae})
                                 : DAEUtil::joinDaeLst({functions, d2, d3, dims.dae, deps.dae});
    // The connections to outer connectors the update's instantiation met
    // are recorded by the component's own instantiation in the element
    // list; kept from here, they would be taken as recorded before the
    // component, which then would count its connectors as unconnected.
    Connect::Sets sets1 = inst.sets;
    sets1.outerConnections = deps.sets.outerConnections;
    return {cache8, env3, inst.ih, std::move(sets1), done, dae};
  } catch (const Failure&) {
    // A failed update leaves nothing pending: the pair added above is taken
    // out of the shared table before the caller goes on with its own.
    HashTable5::delete_(ref, added);
    throw;
  }
}

// The class of a component that an update instantiates. An inherited
// component's type names what the base that declares it sees (constant
// Common.DataRecord data, Common a package around the base only): where the
// scope holding the component finds no class of that name, it is looked up
// with the scope of that base inherited, as the component's own turn does.
Lookup::ClassResult updatedComponentClass(const Env::Cache& cache, const Env::Env& env,
                                          const InstanceHierarchy::InstanceHierarchy& ih,
                                          const SCode::COMPONENT& comp, const Absyn::Path& path) {
  if (!comp.baseClassPath) return Lookup::lookupClass(cache, env, path, false);
  if (auto here = tryCall([&] { return Lookup::lookupClass(cache, env, path, false); })) return *here;
  ErrorQueue::setCheckpoint();
  auto inBase = tryCall([&] {
    EnvResult derived = getDerivedEnv(cache, env, ih, comp.baseClassPath);
    return Lookup::lookupClass(derived.cache, derived.env, path, false);
  });
  if (!inBase) {
    ErrorQueue::rollBack();
    fail();
  }
  ErrorQueue::deleteCheckpoint();
  return *inBase;
}

// The full update of the component that ref names; qualified is true for a
// reference with more parts (only its first part is updated).
UpdateComponentsInEnv2Result fullUpdate(const Lookup::IdentResult& found, const Env::Env& env,
                                        const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
                                        const Absyn::ComponentRef& ref, const ClassInf::State& ciState,
                                        const Connect::Sets& sets, bool impl, const PendingTable& pending,
                                        UpdatePath& path, bool qualified) {
  if (!found.declaration || !path.mayUpdate(ref)) fail();
  const auto* comp = found.declaration->first.is<SCode::COMPONENT>();
  if (!comp) fail();
  const auto* tpath = comp->typeSpec.is<Absyn::TPATH>();
  if (!tpath) fail();
  OnPath onPath(path, ref);
  Lookup::ClassResult cls = updatedComponentClass(found.cache, env, ih, *comp, tpath->path);
  auto [outerMod, entryMod0, elementMod0] =
      noModForUpdatedComponents(pending, ref, mod, found.declaration->second, comp->modifications);
  PendingTable added = HashTable5::add({ref, 0}, pending);
  // An outer component takes its inner's modifier, as its instantiation
  // will; when that cannot be elaborated here, it is updated with its own.
  // Its class is then instantiated as a plain component: the check against
  // modifiers on outer components finds the inner by the instance prefix,
  // which this update does not instantiate with, and would refuse the
  // inner's own modifier.
  if (comp->innerOuter == Absyn::InnerOuter::OUTER && !path.pre.is<Prefix::NOPRE>() && !ih.empty()) {
    auto onInner = tryCall([&] { return lookupModificationsOnInner(ih.front(), path.pre, comp->name); });
    if (onInner && !(onInner->first.is<SCode::NOMOD>() && onInner->second.is<Types::NOMOD>())) {
      ErrorQueue::setCheckpoint();
      try {
        UpdateComponentsInEnv2Result r =
            fullUpdateWith(cls, env, ih, outerMod, Mod::merge(onInner->second, entryMod0, env, Prefix::NOPRE{}),
                           onInner->first, *comp, *tpath, ref, ciState, sets, impl, added, path, qualified,
                           Absyn::InnerOuter::UNSPECIFIED);
        ErrorQueue::deleteCheckpoint();
        return r;
      } catch (const Failure&) {
        ErrorQueue::rollBack();
        added = HashTable5::add({ref, 0}, pending);
      }
    }
  }
  return fullUpdateWith(cls, env, ih, outerMod, entryMod0, elementMod0, *comp, *tpath, ref, ciState, sets, impl,
                        added, path, qualified, comp->innerOuter);
}


UpdateComponentsInEnv2Result updateOne(const Env::Cache& cache, const Env::Env& env,
                                       const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
                                       const Absyn::ComponentRef& ref, const ClassInf::State& ciState,
                                       const Connect::Sets& sets, bool impl, const PendingTable& pending,
                                       UpdatePath& path) {
  std::optional<Lookup::IdentResult> found;
  const auto* id = ref.is<Absyn::CREF_IDENT>();
  const auto* q = ref.is<Absyn::CREF_QUAL>();
  if (id || q) found = Lookup::tryLookupIdent(cache, env, id ? id->name : q->name);
  if (found) {
    // A variable of an enclosing scope (a constant of the package around the
    // class) that is instantiated already keeps its value: updated from here
    // it would be instantiated again with this class's modifier, without the
    // one its own scope gave it, and replace the entry of that scope.
    if (id && Env::isTyped(found->status) &&
        !Lookup::tryLookupIdentLocal(cache, env, id->name))
      return unchanged(found->cache, env, ih, sets, pending);
    // The component's own turn in the element list instantiates it again
    // and says the same things, or an earlier attempt did, whether this
    // update names the component itself or a part of it: each is reported
    // once.
    const SCode::COMPONENT* comp =
        found->declaration ? found->declaration->first.is<SCode::COMPONENT>() : nullptr;
    const std::string key =
        comp ? elementKey(path.pre.is<Prefix::NOPRE>() ? currentUpdatePrefix() : path.pre, *comp)
             : std::string();
    auto attempt = [&](bool qualified) {
      ErrorQueue::setCheckpoint();
      auto r = tryCall([&] { return fullUpdate(*found, env, ih, mod, ref, ciState, sets, impl, pending, path, qualified); });
      if (comp && r)
        dropRepeatsOfElement(key);
      else if (comp)
        dropRepeatsOfFailedUpdate(key);
      else
        ErrorQueue::deleteCheckpoint();
      return r;
    };
    if (id) {
      if (auto r = attempt(false)) return *r;
      if (Env::isTyped(found->status)) return unchanged(found->cache, env, ih, sets, pending);
    } else {
      if (Env::isTyped(found->status)) return unchanged(found->cache, env, ih, sets, pending);
      if (auto r = attempt(true)) return *r;
    }
  }
  // A reference whose first part names a class, such as a package constant.
  try {
    Lookup::ClassResult c = Lookup::lookupClass(cache, env, Absyn::IDENT{Absyn::crefFirstIdent(ref)}, false);
    return unchanged(c.cache, env, ih, sets, pending);
  } catch (const Failure&) {
  }
  return unchanged(cache, env, ih, sets, pending);
}

// A reference whose component already carries a value or an equation
// binding in the innermost frame needs no update.
bool alreadyBound(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& ref) {
  auto found = Lookup::tryLookupIdentLocal(cache, env, Absyn::printComponentRefStr(ref));
  if (!found || !found->declaration) return false;
  const Types::Binding& b = found->variable.binding;
  return b.is<Types::VALBOUND>() || b.is<Types::EQBOUND>();
}

UpdateComponentsInEnv2Result updateList(const Env::Cache& cache, const Env::Env& env,
                                        const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
                                        const std::vector<Absyn::ComponentRef>& refs,
                                        const ClassInf::State& ciState, const Connect::Sets& sets, bool impl,
                                        const PendingTable& pending, UpdatePath& path) {
  UpdateComponentsInEnv2Result r = unchanged(cache, env, ih, sets, pending);
  // The flat models are joined as the list's recursion would: each
  // reference's in front of those of the references after it.
  std::vector<DAE::DAElist> parts;
  for (const auto& ref : refs) {
    if (alreadyBound(r.cache, r.env, ref)) continue;
    UpdateComponentsInEnv2Result one = updateOne(r.cache, r.env, r.ih, mod, ref, ciState, r.sets, impl, r.pending, path);
    parts.push_back(one.dae);
    r = one;
  }
  DAE::DAElist dae = DAEUtil::emptyDae;
  for (size_t k = parts.size(); k-- > 0;) dae = DAEUtil::joinDaes(parts[k], dae);
  r.dae = dae;
  return r;
}

}  // namespace

namespace {

// The pending set of one update: it holds the references on the update's
// path, a few at a time.
PendingTable emptyPending() { return HashTable5::Ops::emptyHashTableSized(64); }

}  // namespace

UpdateComponentsInEnv2Result updateComponentsInEnv2(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const Types::Mod& mod, const std::vector<Absyn::ComponentRef>& refs,
    const ClassInf::State& ciState, const Connect::Sets& sets, bool impl,
    const PendingTable& pending) {
  UpdatePath path;
  return updateList(cache, env, ih, mod, refs, ciState, sets, impl, pending, path);
}

UpdateComponentsInEnv2Result updateComponentInEnv(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const Types::Mod& mod, const Absyn::ComponentRef& ref, const ClassInf::State& ciState,
    const Connect::Sets& sets, bool impl, const PendingTable& pending) {
  UpdatePath path;
  return updateOne(cache, env, ih, mod, ref, ciState, sets, impl, pending, path);
}

UpdateComponentsResult updateComponentsInEnv(const Env::Cache& cache, const Env::Env& env,
                                             const InstanceHierarchy::InstanceHierarchy& ih,
                                             const Types::Mod& mod,
                                             const std::vector<Absyn::ComponentRef>& refs,
                                             const ClassInf::State& ciState,
                                             const Connect::Sets& sets, bool impl) {
  UpdateComponentsInEnv2Result r =
      updateComponentsInEnv2(cache, env, ih, mod, refs, ciState, sets, impl, emptyPending());
  return {r.cache, r.env, r.ih, r.sets, r.dae};
}

UpdateComponentsResult updateComponentsInEnv(const Env::Cache& cache, const Env::Env& env,
                                             const InstanceHierarchy::InstanceHierarchy& ih,
                                             const Types::Mod& mod,
                                             const std::vector<Absyn::ComponentRef>& refs,
                                             const ClassInf::State& ciState,
                                             const Connect::Sets& sets, bool impl, const Prefix::Prefix& pre) {
  UpdatePath path;
  path.pre = pre;
  UpdateComponentsInEnv2Result r =
      updateList(cache, env, ih, mod, refs, ciState, sets, impl, emptyPending(), path);
  return {r.cache, r.env, r.ih, r.sets, r.dae};
}

// ---------------------------------------------------------------------------
// Dependent modifiers of a class's elements.

namespace {

using ElementMods = std::vector<std::pair<SCode::Element, Types::Mod>>;

// The references an element's modifier and dimensions name: the modifier's
// in front, each new one put first, then the dimensions'.
bool holdsCref(const std::vector<Absyn::ComponentRef>& refs, const Absyn::ComponentRef& r) {
  return std::any_of(refs.begin(), refs.end(), [&](const Absyn::ComponentRef& o) { return Absyn::crefEqual(o, r); });
}

// The references the subscripts of a modifier's indexed submodifiers read
// (k in j[k] = 1), at any depth.
void addSubscriptRefs(const SCode::Mod& mod, std::vector<Absyn::ComponentRef>& out) {
  const SCode::MOD* m = mod.is<SCode::MOD>();
  if (m == nullptr) return;
  for (const SCode::SubMod& sub : m->subModLst) {
    if (const SCode::NAMEMOD* n = sub.is<SCode::NAMEMOD>()) {
      addSubscriptRefs(n->modification, out);
      continue;
    }
    const SCode::IDXMOD& i = sub.as<SCode::IDXMOD>();
    for (const Absyn::Subscript& s : i.subscripts)
      if (const auto* e = s.is<Absyn::SUBSCRIPT>())
        if (auto refs = tryCall([&] { return Absyn::getCrefFromExp(e->subScript, true); }))
          for (const Absyn::ComponentRef& r : *refs)
            if (!holdsCref(out, r)) out.push_back(r);
    addSubscriptRefs(i.modification, out);
  }
}

std::vector<Absyn::ComponentRef> dependencies(const SCode::Element& e, const Types::Mod& m) {
  std::vector<Absyn::ComponentRef> out = getCrefFromCompDim(e);
  SCode::Mod written = Mod::unelabMod(m);
  for (const auto& r : getCrefFromMod(written))
    if (!holdsCref(out, r)) out.insert(out.begin(), r);
  // An element that an indexed part addresses by names (j[k] = 1) is known
  // only once they have their values.
  addSubscriptRefs(written, out);
  return out;
}

// The first names of the references that the bindings of a modifier hold,
// typed or not, into names; false when they cannot be told.
bool addModNames(const Types::Mod& mod, std::unordered_set<std::string>& names) {
  auto addRefs = [&](const std::vector<Absyn::ComponentRef>& refs) {
    for (const Absyn::ComponentRef& r : refs) names.insert(Absyn::crefFirstIdent(r));
  };
  if (const Types::REDECL* r = mod.is<Types::REDECL>()) {
    for (const auto& [el, m] : r->elements) {
      if (const SCode::COMPONENT* comp = el.is<SCode::COMPONENT>()) addRefs(getCrefFromMod(comp->modifications));
      if (!addModNames(m, names)) return false;
    }
    return true;
  }
  const Types::MOD* m = mod.is<Types::MOD>();
  if (m == nullptr) return true;
  for (const Types::SubMod& sub : m->subModLst) {
    const Types::NAMEMOD* n = sub.is<Types::NAMEMOD>();
    if (!addModNames(n ? n->modification : sub.as<Types::IDXMOD>().modification, names)) return false;
  }
  if (!m->eqModOption) return true;
  if (const Types::TYPED* t = m->eqModOption->is<Types::TYPED>()) {
    for (const DAE::ComponentRef& r : Exp::getCrefFromExp(t->exp)) {
      std::vector<std::string> ids = Exp::crefIdents(r);
      if (!ids.empty()) names.insert(ids.front());
    }
    return true;
  }
  auto refs = tryCall([&] { return Absyn::getCrefFromExp(m->eqModOption->as<Types::UNTYPED>().exp, true); });
  if (!refs) return false;
  addRefs(*refs);
  return true;
}

// Whether a modifier gives its element, or a part of it, a value that
// another element may read: a binding of its own or of a part other than an
// attribute of the builtin types (start, min, stateSelect, ...).
bool givesValue(const Types::Mod& mod) {
  static const std::unordered_set<std::string>& attributes = *new std::unordered_set<std::string>{
      "quantity", "unit", "displayUnit", "min", "max", "start", "fixed", "nominal", "stateSelect"};
  const Types::MOD* m = mod.is<Types::MOD>();
  if (m == nullptr) return false;
  if (m->eqModOption) return true;
  for (const Types::SubMod& sub : m->subModLst) {
    if (const Types::NAMEMOD* n = sub.is<Types::NAMEMOD>()) {
      if (attributes.count(n->ident) == 0 && givesValue(n->modification)) return true;
    } else if (givesValue(sub.as<Types::IDXMOD>().modification)) {
      return true;
    }
  }
  return false;
}

// The references an element's own declaration reads in its modifier and
// condition.
std::vector<Absyn::ComponentRef> declarationRefs(const SCode::Element& el) {
  const SCode::COMPONENT* comp = el.is<SCode::COMPONENT>();
  if (comp == nullptr) return {};
  std::vector<Absyn::ComponentRef> out = getCrefFromMod(comp->modifications);
  std::vector<Absyn::ComponentRef> cond = getCrefFromCond(comp->condition);
  out.insert(out.end(), cond.begin(), cond.end());
  return out;
}

// For each element of the list, whether its own modifier gives it a value
// and either an element after it names it in its declaration, dimensions,
// condition or modifier, or it is a constant: a constant may be read by a
// function of the class that an earlier constant's binding calls, and that
// function is instantiated once, with what the environment holds for the
// constant then. declRefs holds each element's declarationRefs.
std::vector<bool> namedLater(const ElementMods& elements,
                             const std::vector<std::vector<Absyn::ComponentRef>>& declRefs) {
  std::vector<bool> named(elements.size(), false);
  std::unordered_set<std::string> names;
  bool all = false;
  for (size_t k = elements.size(); k-- > 0;) {
    const auto& [el, m] = elements[k];
    const SCode::COMPONENT* comp = el.is<SCode::COMPONENT>();
    if (comp == nullptr) continue;
    named[k] = (all || names.count(comp->name) > 0 || SCode::isConstant(comp->attributes.variability)) &&
               givesValue(m);
    for (const auto& refs : {declRefs[k], getCrefFromCompDim(el)})
      for (const Absyn::ComponentRef& r : refs) names.insert(Absyn::crefFirstIdent(r));
    if (!addModNames(m, names)) all = true;
  }
  return named;
}

// The modifiers that the pairs after an element hold for the siblings its
// own declaration reads (declRefs; its dimensions are among its
// dependencies already).
Types::Mod declarationDepMods(const SCode::Element& el, const std::vector<Absyn::ComponentRef>& declRefs,
                              std::span<const ElementMod> rest, const Env::Env& env, const Prefix::Prefix& pre) {
  Types::Mod out = Types::NOMOD{};
  if (rest.empty() || declRefs.empty()) return out;
  const std::string name = SCode::elementName(el);
  for (const Absyn::ComponentRef& r : declRefs) {
    if (Absyn::crefFirstIdent(r) == name) continue;
    // Only a modifier that gives the sibling a value: one of builtin
    // attributes alone (start, stateSelect, ...) is left to the sibling's own
    // turn, since typing it here as well costs its lookups twice.
    const Types::Mod dep = getModsForDep(r, rest);
    const Types::MOD* m = dep.is<Types::MOD>();
    if (m == nullptr || !givesValue(m->subModLst.front().as<Types::NAMEMOD>().modification)) continue;
    out = Mod::merge(out, dep, env, pre);
  }
  return out;
}

// The dependencies with the references of the modifier's indexed
// submodifiers after them.
std::vector<Absyn::ComponentRef> withIndexedRefs(const std::vector<Absyn::ComponentRef>& deps,
                                                 const Types::Mod& m) {
  std::vector<Absyn::ComponentRef> refs = getCrefFromModIndexed(Mod::unelabMod(m));
  std::vector<Absyn::ComponentRef> out = deps;
  for (const Absyn::ComponentRef& r : refs)
    if (!holdsCref(out, r)) out.push_back(r);
  return out;
}

// Whether one of the references names a component of the innermost frame
// that is not typed yet.
bool namesUntyped(const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::ComponentRef>& refs) {
  for (const Absyn::ComponentRef& r : refs) {
    auto found = Lookup::tryLookupIdentLocal(cache, env, Absyn::crefFirstIdent(r));
    if (found && found->declaration && !Env::isTyped(found->status)) return true;
  }
  return false;
}

// An element's modifier typed, with the element's name for the messages
// about the indexed parts of the modifier.
std::tuple<Env::Cache, Types::Mod, DAE::DAElist> updateElementMod(const Env::Cache& cache, const Env::Env& env,
                                                                  const Prefix::Prefix& pre, const SCode::Element& el,
                                                                  const Types::Mod& m, bool impl) {
  const std::string name = SCode::elementName(el);
  Mod::internal::ModifiedName named(name);
  return Mod::updateMod(cache, env, pre, m, impl);
}

// The binding that an element's modifier from the element list gives a
// parameter or constant when it names the element itself (extends Base(k =
// 2*k)); nothing otherwise. That binding replaces the declaration's own, so
// the element has no other value to be read with while it is typed.
std::optional<Absyn::Exp> bindingNamingItself(const SCode::Element& el, const Types::Mod& m) {
  const SCode::COMPONENT* comp = el.is<SCode::COMPONENT>();
  const Types::MOD* mod = m.is<Types::MOD>();
  if (comp == nullptr || mod == nullptr || !mod->eqModOption ||
      !SCode::isParameterOrConst(comp->attributes.variability))
    return std::nullopt;
  const Types::UNTYPED* untyped = mod->eqModOption->is<Types::UNTYPED>();
  if (untyped == nullptr) return std::nullopt;
  auto refs = tryCall([&] { return Absyn::getCrefFromExp(untyped->exp, true); });
  if (!refs || std::none_of(refs->begin(), refs->end(), [&](const Absyn::ComponentRef& r) {
        return Absyn::crefFirstIdent(r) == comp->name;
      }))
    return std::nullopt;
  return untyped->exp;
}

// The parameters and constants of the list whose modifier binds them,
// untyped, to an expression naming another parameter or constant of the
// list: those that may be bound to each other through the modifiers.
std::vector<std::pair<std::string, Absyn::Exp>> bindingsNamingSiblings(
    const std::vector<std::pair<SCode::Element, Types::Mod>>& elements) {
  std::vector<std::string> parameters;
  for (const auto& [el, m] : elements)
    if (const SCode::COMPONENT* comp = el.is<SCode::COMPONENT>();
        comp != nullptr && SCode::isParameterOrConst(comp->attributes.variability))
      parameters.push_back(comp->name);
  std::vector<std::pair<std::string, Absyn::Exp>> out;
  if (parameters.size() < 2) return out;
  for (const auto& [el, m] : elements) {
    const SCode::COMPONENT* comp = el.is<SCode::COMPONENT>();
    const Types::MOD* mod = m.is<Types::MOD>();
    if (comp == nullptr || mod == nullptr || !mod->eqModOption ||
        !SCode::isParameterOrConst(comp->attributes.variability))
      continue;
    const Types::UNTYPED* untyped = mod->eqModOption->is<Types::UNTYPED>();
    if (untyped == nullptr) continue;
    auto refs = tryCall([&] { return Absyn::getCrefFromExp(untyped->exp, false); });
    if (refs && std::any_of(refs->begin(), refs->end(), [&](const Absyn::ComponentRef& r) {
          const std::string first = Absyn::crefFirstIdent(r);
          return first != comp->name && std::find(parameters.begin(), parameters.end(), first) != parameters.end();
        }))
      out.emplace_back(comp->name, untyped->exp);
  }
  return out;
}

}  // namespace

UpdateCompeltsModsResult updateCompeltsMods(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const Prefix::Prefix& pre, const std::vector<std::pair<SCode::Element, Types::Mod>>& elements,
    const ClassInf::State& ciState, const Connect::Sets& sets, bool impl) {
  // One element after the other; the flat models are joined as the list's
  // recursion would (each element's parts around those of the rest).
  const UpdatePrefixScope updating(pre);
  const std::vector<std::pair<std::string, Absyn::Exp>> listedBindings = bindingsNamingSiblings(elements);
  const Mod::ElementListBindings listed(env, listedBindings);
  Env::Cache c = cache;
  Env::Env e = env;
  InstanceHierarchy::InstanceHierarchy h = ih;
  Connect::Sets s = sets;
  ElementMods out;
  out.reserve(elements.size());
  // Per element: its parts before the rest's flat model, and after it.
  std::vector<std::pair<std::vector<DAE::DAElist>, std::vector<DAE::DAElist>>> around;
  std::vector<std::vector<Absyn::ComponentRef>> declRefs;
  declRefs.reserve(elements.size());
  for (const auto& p : elements) declRefs.push_back(declarationRefs(p.first));
  const std::vector<bool> named = namedLater(elements, declRefs);
  for (size_t k = 0; k < elements.size(); ++k) {
    // Named references, not a structured binding: a lambda below reads m.
    const SCode::Element& el = elements[k].first;
    const Types::Mod& m = elements[k].second;
    // The pairs after the element, read in place.
    const std::span<const ElementMod> rest(elements.data() + k + 1, elements.size() - k - 1);
    std::vector<Absyn::ComponentRef> deps = dependencies(el, m);
    std::vector<Absyn::ComponentRef> self = getCrefFromComp(el);
    // Bound by its modifier to an expression naming itself, the element is
    // no dependency of its own: brought up to date first, it would get the
    // declaration's binding that the modifier replaces, and the modifier
    // would be typed and evaluated with that value.
    const std::optional<Absyn::Exp> selfBinding = bindingNamingItself(el, m);
    if (selfBinding && !self.empty()) deps = removeCrefFromCrefs(deps, self.front());
    Types::Mod folded = Types::NOMOD{};
    folded = Mod::merge(folded, m, e, pre);
    // The modifiers the dependencies get from the rest of the list. The
    // element's own modifier addresses its own parts, not its siblings: in
    // Real s(stateSelect = stateSelect) the first name is an attribute of s,
    // and handing it to the sibling parameter would bind that to itself.
    Types::Mod depMods = Types::NOMOD{};
    for (const auto& d : deps) {
      folded = Mod::merge(folded, getModsForDep(d, rest), e, pre);
      depMods = Mod::merge(depMods, getModsForDep(d, rest), e, pre);
    }
    bool done = false;
    if (auto r = m.is<Types::REDECL>(); r && r->elements.size() == 1) {
      try {
        UpdateComponentsResult u1 = updateComponentsInEnv(c, e, h, folded, deps, ciState, s, impl);
        ErrorQueue::setCheckpoint();
        UpdateComponentsResult u2 = [&] {
          try {
            return updateComponentsInEnv(u1.cache, u1.env, u1.ih, Types::NOMOD{}, self, ciState, u1.sets, impl);
          } catch (const Failure&) {
            ErrorQueue::deleteCheckpoint();
            throw;
          }
        }();
        ErrorQueue::rollBack();
        auto [c3, m1, d3] = updateElementMod(u2.cache, u2.env, pre, el, m, impl);
        c = c3;
        e = u2.env;
        h = u2.ih;
        s = u2.sets;
        out.emplace_back(el, m1);
        around.push_back({{u1.dae, u2.dae, d3}, {}});
        done = true;
      } catch (const Failure&) {
      }
    }
    if (done) continue;
    const SCode::BaseClassPath& base = SCode::elementBaseClassPath(el);
    ErrorQueue::setCheckpoint();
    std::optional<EnvResult> derived = tryCall([&] { return getDerivedEnv(c, e, h, base); });
    // The base is instantiated with the extends modifier typed where the
    // clause stands. A component of this class that the modifier names is
    // not typed yet, so the base cannot check it against a declared size
    // (extends Base(names = data), data[2] declared here). Then the
    // dependencies are brought up to date here first; the first attempt's
    // messages go when the second one succeeds, and are all that is left
    // when it fails too.
    // An indexed part of the modifier (extends Base(j[1] = own)) names its
    // components too.
    std::optional<UpdateComponentsResult> early;
    const std::vector<Absyn::ComponentRef> earlyDeps =
        derived ? deps : tryCall([&] { return withIndexedRefs(deps, m); }).value_or(deps);
    if (derived || !namesUntyped(c, e, earlyDeps)) {
      ErrorQueue::deleteCheckpoint();
      if (!derived) fail();
    } else {
      derived = ErrorQueue::retryAfterFailure([&] {
        Types::Mod earlyMods = depMods;
        for (size_t j = deps.size(); j < earlyDeps.size(); ++j)
          earlyMods = Mod::merge(earlyMods, getModsForDep(earlyDeps[j], rest), e, pre);
        early = updateComponentsInEnv(c, e, h, earlyMods, earlyDeps, ciState, s, impl);
        return getDerivedEnv(early->cache, early->env, early->ih, base);
      });
    }
    std::optional<Mod::AheadOfTurn> ahead;
    if (!listedBindings.empty()) ahead.emplace(env);
    UpdateComponentsResult u1 = updateComponentsInEnv(derived->cache, derived->env, derived->ih, depMods, deps,
                                                      ciState, early ? early->sets : s, impl);
    ahead.reset();
    if (selfBinding && !self.empty()) {
      // As for a declaration whose own binding names itself, the element is
      // entered typed and unbound while its modifier is typed there, and the
      // modifier is the binding it is being bound to; then it is entered
      // with that modifier for the siblings after it, whose messages go since
      // they repeat those of the modifier.
      const SCode::COMPONENT& comp = el.as<SCode::COMPONENT>();
      const Absyn::TPATH* tp = comp.typeSpec.is<Absyn::TPATH>();
      SelfReferenceResult entered =
          tp ? removeSelfReferenceAndUpdate(u1.cache, u1.env, u1.ih, UnitAbsyn::noStore, self, comp.name, tp->path,
                                            comp.attributes, comp.protectedPrefix, comp.innerOuter, comp.finalPrefix,
                                            comp.info, ciState, Prefix::NOPRE{}, u1.sets, {}, impl)
             : SelfReferenceResult{u1.cache, u1.env, u1.ih, UnitAbsyn::noStore, {}};
      std::optional<Mod::BindingWrittenHere> here(std::in_place, entered.env, comp.name, *selfBinding);
      auto [c3, m1, d3] = updateElementMod(entered.cache, entered.env, pre, el, m, impl);
      here.reset();
      const Env::Cache& modCache = c3;
      const Types::Mod selfMod = getModsForDep(self.front(), std::span<const ElementMod>(&elements[k], 1));
      const Types::Mod declMods = declarationDepMods(el, declRefs[k], rest, e, pre);
      ErrorQueue::setCheckpoint();
      std::optional<UpdateComponentsResult> withMod = tryCall([&] {
        return updateComponentsInEnv(modCache, entered.env, entered.ih, Mod::merge(selfMod, declMods, e, pre), self,
                                     ciState, u1.sets, impl);
      });
      ErrorQueue::rollBack();
      c = withMod ? withMod->cache : c3;
      e = withMod ? withMod->env : entered.env;
      h = withMod ? withMod->ih : entered.ih;
      s = withMod ? withMod->sets : u1.sets;
      out.emplace_back(el, m1);
      DAE::DAElist d2 = withMod ? withMod->dae : DAEUtil::emptyDae;
      if (early)
        around.push_back({{d3}, {early->dae, u1.dae, d2}});
      else
        around.push_back({{d3}, {u1.dae, d2}});
      continue;
    }
    // An element that a later one names, and a constant, is entered typed
    // with the value its modifier gives it, which the environment does not
    // hold for an inherited element: a sibling after it whose modifier names
    // it (extends Base(j = own) under extends Medium(own = 7)), or a function
    // that an earlier constant's binding calls (h = f(1) before c under
    // extends Mid(c = 4), f reading c), reads its value from there. The
    // messages of this update go, since the modifier is typed again just
    // below; an element that cannot be entered with its modifier is entered
    // as declared.
    const Types::Mod selfMod = self.empty() || !named[k]
                                   ? Types::Mod(Types::NOMOD{})
                                   : getModsForDep(self.front(), std::span<const ElementMod>(&elements[k], 1));
    // The siblings after the element that its own declaration reads (a = b
    // with extends Base(b = 2)) are typed by this update, before their own
    // turn: they get the modifiers the list holds for them, as the
    // dependencies of the element's modifier do.
    const Types::Mod declMods = declarationDepMods(el, declRefs[k], rest, e, pre);
    std::optional<UpdateComponentsResult> withMod;
    if (!selfMod.is<Types::NOMOD>() || !declMods.is<Types::NOMOD>()) {
      ErrorQueue::setCheckpoint();
      withMod = tryCall([&] {
        return updateComponentsInEnv(u1.cache, u1.env, u1.ih, Mod::merge(selfMod, declMods, e, pre), self,
                                     ciState, u1.sets, impl);
      });
      if (withMod && selfMod.is<Types::NOMOD>())
        ErrorQueue::deleteCheckpoint();
      else
        ErrorQueue::rollBack();
    }
    // An inherited constant of a package bound to a call is left to its own
    // turn in the element list, when the package's inherited classes are in
    // its scope: entered here, its call would name the function of the base
    // the constant was declared in, not the package's own (redeclared) one.
    // A sibling that names it still brings it up to date as a dependency.
    const SCode::COMPONENT* comp = el.is<SCode::COMPONENT>();
    const bool ownTurn = !withMod && ciState.is<ClassInf::PACKAGE>() && comp != nullptr &&
                         SCode::isConstant(comp->attributes.variability) &&
                         constantBindsWithCall(elements[k]);
    UpdateComponentsResult u2 =
        withMod ? std::move(*withMod)
        : ownTurn
            ? UpdateComponentsResult{u1.cache, u1.env, u1.ih, u1.sets, DAEUtil::emptyDae}
            : updateComponentsInEnv(u1.cache, u1.env, u1.ih, Types::NOMOD{}, self, ciState, u1.sets, impl);
    auto [c3, m1, d3] = updateElementMod(u2.cache, u2.env, pre, el, m, impl);
    c = c3;
    e = u2.env;
    h = u2.ih;
    s = u2.sets;
    out.emplace_back(el, m1);
    if (early)
      around.push_back({{d3}, {early->dae, u1.dae, u2.dae}});
    else
      around.push_back({{d3}, {u1.dae, u2.dae}});
  }
  DAE::DAElist dae = DAEUtil::emptyDae;
  for (size_t k = around.size(); k-- > 0;) {
    std::vector<DAE::DAElist> parts = around[k].first;
    parts.push_back(dae);
    parts.insert(parts.end(), around[k].second.begin(), around[k].second.end());
    dae = DAEUtil::joinDaeLst(parts);
  }
  return {c, e, h, std::move(out), s, dae};
}

// ---------------------------------------------------------------------------
// The constants a wanted constant depends on.

std::vector<SCode::Element> extractConstantPlusDeps3(const std::vector<Absyn::ComponentRef>& crefs,
                                                     const std::vector<SCode::Element>& elements,
                                                     const std::string& className,
                                                     const std::vector<std::string>& taken) {
  std::vector<std::string> names = taken;
  std::vector<SCode::Element> out;
  for (const Absyn::ComponentRef& first : crefs) {
    Absyn::ComponentRef ref = first;
    if (auto q = ref.is<Absyn::CREF_QUAL>()) {
      if (q->name != className) {
        // A reference into a component of the class (r.a, data[i].a)
        // depends on that component.
        bool component = false;
        for (const SCode::Element& e : elements)
          if (const auto* c = e.is<SCode::COMPONENT>(); c && c->name == q->name) component = true;
        if (!component) continue;
        ref = Absyn::CREF_IDENT{q->name, {}};
      } else {
        // A reference qualified by the class's own name is taken without it.
        if (!q->componentRef.is<Absyn::CREF_IDENT>()) fail();
        ref = q->componentRef;
      }
    }
    const auto* id = ref.is<Absyn::CREF_IDENT>();
    if (!id) fail();
    bool isTaken = false;
    for (const auto& n : names)
      if (n == id->name) isTaken = true;
    if (isTaken) continue;
    std::vector<SCode::Element> local = extractConstantPlusDeps2(
        elements, DAE::ComponentRef(DAE::CREF_IDENT{id->name, DAE::ET_OTHER{}, {}}), {}, className, names);
    std::vector<std::string> found = SCode::componentNamesFromElts(local);
    names.insert(names.end(), found.begin(), found.end());
    out.insert(out.end(), local.begin(), local.end());
  }
  return out;
}

}  // namespace Inst
