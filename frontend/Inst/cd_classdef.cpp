// The body of a class: its parts (local classes, what it inherits, its
// components, equations and algorithm sections, each in its own order), a
// short class definition instantiated as the class it names, and the
// meta-language type forms.
#include "model/DAEUtil.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/element_messages.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "model/Types.hpp"
#include "frontend/Static/relation_scope.hpp"
#include "frontend/UnitAbsynBuilder.hpp"
#include "frontend/UnitChecker.hpp"
#include "platform/UnitParserInterface.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "base/ErrorRetry.hpp"
#include "base/OptionsMap.hpp"
#include "util/Util.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_set>

namespace Inst {

namespace {

// Saves the unit parser for the span of a class's instantiation and restores
// it on every exit, so a failing class leaves neither its saved state on the
// stack nor its changes current.
class UnitParserCheckpoint {
 public:
  UnitParserCheckpoint() { UnitParserInterface::checkpoint(); }
  UnitParserCheckpoint(const UnitParserCheckpoint&) = delete;
  UnitParserCheckpoint& operator=(const UnitParserCheckpoint&) = delete;
  ~UnitParserCheckpoint() {
    if (!done_) {
      try {
        UnitParserInterface::rollback();
      } catch (const Failure&) {
      }
    }
  }
  void rollback() {
    done_ = true;
    UnitParserInterface::rollback();
  }

 private:
  bool done_ = false;
};

// A class that extends a basic type and has no sections of its own; no
// result for a class whose elements have no such shape.
std::optional<InstClassResult> instBasicTypeExtension(const Env::Cache& cache, const Env::Env& env,
                                       const InstanceHierarchy::InstanceHierarchy& ih,
                                       const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                                       const Prefix::Prefix& pre, const Connect::Sets& csets,
                                       const ClassInf::State& state, const SCode::PARTS& parts,
                                       const InstDims& instDims, bool implicit,
                                       const ConnectionGraph::ConnectionGraph& graph) {
  SplitElements split = splitElts(parts.elements);
  if (!split.classExtends.empty() || split.extendsClauses.empty()) return std::nullopt;
  auto [env1, ih1] = addClassdefsToEnv(env, ih, split.classDefs, implicit, mod);
  std::vector<ElementMod> defs = addNomod(split.classDefs);
  auto [cache2, env2, ih2, defs2, csets2, daeDefs] =
      updateCompeltsMods(cache, env1, ih1, pre, defs, state, csets, implicit);
  auto [cache3, env3, ih3, store3, dae3, csets3, state3, vars3, graph3] = instElementList(
      cache2, env2, ih2, store, mod, pre, csets2, state, defs2, instDims, implicit, graph);
  Types::Mod mod1 = Types::removeFirstSubsRedecl(mod);
  // The trial instantiates the base without a prefix; its components are
  // this instance's, which instantiates them again when the trial fails.
  auto keyBase = std::make_unique<ElementKeyBase>(pre);
  BasictypeResult basic = instBasictypeBaseclass(cache3, env3, ih3, store3, split.extendsClauses,
                                                 split.components, mod1, instDims);
  keyBase.reset();
  EqualityConstraint eqConstraint = equalityConstraint(basic.cache, env, parts.elements);
  Connect::Sets csetsOut = csets;
  csetsOut.setList = Connect::emptySet.setList;
  return InstClassResult{std::move(basic.cache), env,          std::move(basic.ih),
                         std::move(basic.store), daeDefs,      std::move(csetsOut),
                         state,                  basic.vars,   basic.type,
                         std::nullopt,           eqConstraint, graph3};
}

// No result for a class that is not an external object.
std::optional<InstClassResult> instExternalObjectClass(const Env::Cache& cache, const Env::Env& env,
                                        const InstanceHierarchy::InstanceHierarchy& ih,
                                        const UnitAbsyn::InstStore& store,
                                        const SCode::PARTS& parts, bool implicit,
                                        const ConnectionGraph::ConnectionGraph& graph) {
  if (!isExternalObject(parts.elements)) return std::nullopt;
  ExternalObjectResult r = instantiateExternalObject(cache, env, ih, parts.elements, implicit);
  return InstClassResult{std::move(r.cache), std::move(r.env), std::move(r.ih), store,
                         std::move(r.dae),   Connect::emptySet, std::move(r.state), {},
                         std::nullopt,       std::nullopt,      std::nullopt,       graph};
}

template <class T>
std::vector<T> ownThenInherited(const std::vector<T>& own, std::vector<T> inherited) {
  std::vector<T> out = own;
  out.insert(out.end(), inherited.begin(), inherited.end());
  return out;
}

namespace {

// Whether the class extends another class of the inherited list by its
// plain name (the parent a class-extends definition made): it is left to
// its turn, when that class stands in the scope too.
bool extendsInherited(const SCode::CLASSDEF& cd, const std::vector<ElementMod>& inherited) {
  const SCode::PARTS* parts = cd.class_->classDef.is<SCode::PARTS>();
  if (parts == nullptr) return false;
  for (const SCode::Element& e : parts->elements) {
    const SCode::EXTENDS* ext = e.is<SCode::EXTENDS>();
    const Absyn::IDENT* id = ext != nullptr ? ext->path.is<Absyn::IDENT>() : nullptr;
    if (id == nullptr) continue;
    for (const ElementMod& p : inherited)
      if (const SCode::CLASSDEF* other = p.first.is<SCode::CLASSDEF>(); other != nullptr && other->name == id->name)
        return true;
  }
  return false;
}

}  // namespace

// The classes a package inherits, entered into its scope before its elements
// are instantiated, as they will stand once the elements are done: a
// constant bound to a call of an inherited function declared after it then
// calls the package's own copy, which sees the package's constants and
// redeclared classes, not the base's. A class the package declares itself
// (entered already, or left out with the elements a lookup does not need)
// is never covered by an inherited one. Each class is declared as its own
// element will declare it, a redeclaration in the class's modifier replacing
// a replaceable one. With onlyRedeclared, only the classes the modifier
// redeclares are entered: a model's inherited elements are typed before
// its elements are instantiated, and a function they call that reads a
// redeclared class (twice, calling f of redeclare function f = g2) must
// find the class received, not the base's. So are the classes a
// redeclaration put in place of the base's further in (a base's own
// redeclare function f = g2, or one of its extends modifier): the base's
// scope, where the inherited elements were declared, holds the replaced one.
Env::Env enterInheritedClasses(const Env::Cache& cache, const Env::Env& env,
                               const InstanceHierarchy::InstanceHierarchy& ih,
                               const std::vector<ElementMod>& inherited,
                               const std::vector<SCode::Element>& ownElements,
                               const Types::Mod& mod, bool onlyRedeclared = false) {
  // A class-extends definition is not among them: the class it makes is in
  // the inherited list, beside its parent.
  std::unordered_set<std::string> own;
  for (const SCode::Element& e : ownElements)
    if (const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>();
        cd && !cd->class_->classDef.is<SCode::CLASS_EXTENDS>())
      own.insert(cd->name);
  Env::Env out = env;
  for (const ElementMod& p : inherited) {
    const SCode::CLASSDEF* cd = p.first.is<SCode::CLASSDEF>();
    if (!cd || own.count(cd->name) > 0) continue;
    const SCode::CLASSDEF* redeclared = redeclaredReplaceable(*cd, mod);
    if (onlyRedeclared && redeclared == nullptr && !(cd->redeclarePrefix && !extendsInherited(*cd, inherited)))
      continue;
    out = instClassDecl(cache, out, ih, Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet,
                        redeclared ? redeclared->class_ : cd->class_, {})
              .env;
  }
  return out;
}

namespace {

// A base class reached through a replaceable class of the class itself
// (replaceable package M = P; extends M.C) is an error of the model: the
// class the path names would change with every redeclaration of M.
void refuseBaseThroughReplaceable(const std::vector<SCode::Element>& extendsClauses,
                                  const std::vector<SCode::Element>& classDefs, const std::string& className) {
  for (const SCode::Element& e : extendsClauses) {
    const SCode::EXTENDS* ext = e.is<SCode::EXTENDS>();
    const Absyn::QUALIFIED* q = ext != nullptr ? ext->path.is<Absyn::QUALIFIED>() : nullptr;
    if (q == nullptr) continue;
    for (const SCode::Element& d : classDefs) {
      const SCode::CLASSDEF* cd = d.is<SCode::CLASSDEF>();
      if (cd == nullptr || cd->name != q->name || !cd->replaceablePrefix) continue;
      Error::addMessage(Error::GENERIC_TRANSLATION_ERROR,
                        {"the base class " + Absyn::pathString(ext->path) + " of " + className +
                         " is reached through the replaceable class " + q->name +
                         ", which is not allowed: a base class and the classes on its path must not be replaceable"});
      fail();
    }
  }
}

// A class written with redeclare among a class's own elements replaces the
// inherited class of its name, as the same redeclaration in the extends
// modifier would: the inherited one leaves the inherited elements, so that
// the class's own stands for it in the scope where the inherited
// components are instantiated. A class that is not replaceable, or final,
// is not replaced: the redeclaration is refused.
void replaceInheritedClasses(std::vector<ElementMod>& inherited,
                             const std::vector<SCode::Element>& classDefs, const std::string& className) {
  for (const SCode::Element& e : classDefs) {
    const SCode::CLASSDEF* own = e.is<SCode::CLASSDEF>();
    if (own == nullptr || !own->redeclarePrefix || own->class_->classDef.is<SCode::CLASS_EXTENDS>()) continue;
    for (auto it = inherited.begin(); it != inherited.end(); ++it) {
      const SCode::CLASSDEF* cd = it->first.is<SCode::CLASSDEF>();
      if (cd == nullptr || cd->name != own->name) continue;
      if (!cd->replaceablePrefix || cd->finalPrefix) {
        Error::addMessage(Error::REDECLARE_NON_REPLACEABLE, {className + "." + own->name});
        fail();
      }
      inherited.erase(it);
      break;
    }
  }
}

}  // namespace

}  // namespace

namespace {

// Whether an inherited pair is an element the class inherits, not one of
// its own that stands among them (a base's own elements stand in its list).
bool inheritedNamed(const ElementMod& p, const std::string& name, const SCode::Element& own) {
  return SCode::elementName(p.first) == name && (p.first.is<SCode::COMPONENT>() || p.first.is<SCode::CLASSDEF>()) &&
         !(p.first == own);
}

}  // namespace

void refuseRedeclarationsOfNothing(const std::vector<ElementMod>& inherited,
                                   const std::vector<SCode::Element>& ownElements, const std::string& className) {
  for (const SCode::Element& e : ownElements) {
    const SCode::COMPONENT* c = e.is<SCode::COMPONENT>();
    const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>();
    if (c != nullptr ? !c->redeclarePrefix
                     : cd == nullptr || !cd->redeclarePrefix || cd->class_->classDef.is<SCode::CLASS_EXTENDS>())
      continue;
    const std::string& name = SCode::elementName(e);
    if (std::any_of(inherited.begin(), inherited.end(),
                    [&](const ElementMod& p) { return inheritedNamed(p, name, e); }))
      continue;
    Error::addMessage(Error::UNUSED_MODIFIER,
                      {" redeclare(" + name + "), class or component " + name + " not found in <" + className + ">"});
    fail();
  }
}

std::optional<Types::Mod> redeclaredComponents(const Env::Cache& cache, const Env::Env& env,
                                               const std::vector<ElementMod>& inherited,
                                               std::vector<SCode::Element>& ownElements) {
  std::vector<SCode::SubMod> subs;
  for (auto own = ownElements.begin(); own != ownElements.end();) {
    const SCode::COMPONENT* c = own->is<SCode::COMPONENT>();
    if (c == nullptr || !c->redeclarePrefix ||
        std::none_of(inherited.begin(), inherited.end(), [&](const ElementMod& p) {
          return p.first.is<SCode::COMPONENT>() && inheritedNamed(p, c->name, *own);
        })) {
      ++own;
      continue;
    }
    // The class it names is written out as seen from where it is written,
    // as a redeclaration in a modifier is. The redeclaration keeps its
    // mark: the component's instantiation checks that the declaration
    // allows it, and names it as inherited.
    SCode::COMPONENT redeclared = *c;
    if (redeclared.typeSpec.is<Absyn::TPATH>())
      redeclared.typeSpec = Mod::elabModQualifyTypespec(cache, env, redeclared.typeSpec).second;
    subs.push_back(SCode::NAMEMOD{c->name, SCode::REDECL{false, {SCode::Element(std::move(redeclared))}}});
    own = ownElements.erase(own);
  }
  if (subs.empty()) return std::nullopt;
  return Mod::elabUntypedMod(SCode::MOD{false, Absyn::Each::NON_EACH, std::move(subs), std::nullopt}, env,
                             Prefix::NOPRE{});
}

namespace {

InstClassResult instParts(const Env::Cache& cache, const Env::Env& env,
                          const InstanceHierarchy::InstanceHierarchy& ih,
                          const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                          const Prefix::Prefix& pre, const Connect::Sets& csets,
                          const ClassInf::State& state, const std::string& className,
                          const SCode::PARTS& parts, const InstDims& instDims, bool implicit,
                          const ConnectionGraph::ConnectionGraph& graph,
                          const std::optional<DAE::ComponentRef>& singleCref) {
  UnitParserCheckpoint unitParser;
  ClassInf::State st1 = ClassInf::trans(state, ClassInf::Event::NEWDEF);
  std::vector<SCode::Element> els =
      extractConstantPlusDeps(parts.elements, singleCref, {}, className);
  SplitElements split = splitElts(els);
  checkOwnComponentsDistinct(split.components);
  refuseBaseThroughReplaceable(split.extendsClauses, split.classDefs, className);
  auto [env1, ih1] = addClassdefsToEnv(env, ih, split.classDefs, implicit, mod);
  ExtendsResult ext = instExtendsAndClassExtendsList(cache, env1, ih1, mod, split.extendsClauses,
                                                     split.classExtends, state, className,
                                                     implicit, &pre);
  refuseRedeclarationsOfNothing(ext.inherited, els, className);
  replaceInheritedClasses(ext.inherited, split.classDefs, className);
  if (std::optional<Types::Mod> redeclared = redeclaredComponents(cache, env1, ext.inherited, split.components)) {
    ext = instExtendsAndClassExtendsList(cache, env1, ih1, Mod::merge(mod, *redeclared, env1, Prefix::NOPRE{}),
                                         split.extendsClauses, split.classExtends, state, className,
                                         implicit, &pre);
    replaceInheritedClasses(ext.inherited, split.classDefs, className);
  }
  std::vector<ElementMod> compPairs = addNomod(split.components);
  std::vector<ElementMod> defPairs = addNomod(split.classDefs);
  std::vector<ElementMod> all1 = ext.inherited;
  all1.insert(all1.end(), compPairs.begin(), compPairs.end());
  all1.insert(all1.end(), defPairs.begin(), defPairs.end());
  // The class's own sections come first, the inherited ones after them.
  std::vector<SCode::Equation> eqs1 = ownThenInherited(parts.equations, ext.equations);
  std::vector<SCode::Equation> ieqs1 =
      ownThenInherited(parts.initialEquations, ext.initialEquations);
  std::vector<SCode::Algorithm> algs1 = ownThenInherited(parts.algorithms, ext.algorithms);
  std::vector<SCode::Algorithm> ialgs1 =
      ownThenInherited(parts.initialAlgorithms, ext.initialAlgorithms);
  Connect::Sets fsets = filterConnectionSetCrefs(csets, pre);
  Connect::Sets csets1 = addConnectionCrefs(csets, eqs1);
  Connect::Sets fsets1 = addConnectionCrefs(fsets, eqs1);
  auto [env3, ih3] = addConnectionSetToEnv(fsets1, pre, ext.env, ext.ih);
  EnvDaeResult comps = addComponentsToEnv(ext.cache, env3, ih3, ext.mod, pre, csets1, state, all1,
                                          all1, eqs1, instDims, implicit);
  // The classes redeclared by the class's modifier or by an extends
  // modifier (extends F1(redeclare function f = fb)).
  const Types::Mod redeclaring = Mod::merge(mod, ext.mod, comps.env, Prefix::NOPRE{});
  const Env::Env env4 = state.is<ClassInf::PACKAGE>() || !redeclaring.is<Types::MOD>()
                            ? comps.env
                            : enterInheritedClasses(comps.cache, comps.env, comps.ih, ext.inherited,
                                                    parts.elements, redeclaring, true);
  auto [cache5, env5, ih5, inh2, csets2, daeUpd] = updateCompeltsMods(
      comps.cache, env4, comps.ih, pre, ext.inherited, state, csets1, implicit);
  std::vector<ElementMod> all2 = inh2;
  all2.insert(all2.end(), compPairs.begin(), compPairs.end());
  all2.insert(all2.end(), defPairs.begin(), defPairs.end());
  std::vector<SCode::Element> all2Elements;
  all2Elements.reserve(all2.size());
  for (const ElementMod& p : all2) all2Elements.push_back(p.first);
  // Instantiated for one wanted element, the class still declares the others
  // that its modifier may name.
  if (els.size() != parts.elements.size())
    for (const SCode::Element& e : parts.elements)
      if (e.is<SCode::COMPONENT>() || e.is<SCode::CLASSDEF>()) all2Elements.push_back(e);
  // The class's modifier takes precedence over what the extends left.
  Types::Mod mod2 = Mod::merge(mod, ext.mod, env5, Prefix::NOPRE{});
  matchModificationToComponents(all2Elements, mod2, className);
  const Env::Env env5b = state.is<ClassInf::PACKAGE>()
                             ? enterInheritedClasses(cache5, env5, ih5, inh2, parts.elements, mod2)
                             : env5;
  auto [cache6, env6, ih6, store1, daeElts, csets6, st6, vars, graph6] = instElementList(
      cache5, env5b, ih5, store, mod2, pre, csets2, st1, all2, instDims, implicit, graph);
  // The causality of the class's connection sets is judged once all its
  // equations are in, and also when one of them is refused.
  CausalConnections causal;
  std::optional<SectionResult> equations;
  try {
    equations.emplace(instList(cache6, env6, ih6, mod2, pre, csets6, st6,
                               ItemInstantiator<SCode::Equation>(&instEquation), eqs1, implicit, graph6));
  } catch (const Failure&) {
    causal.check();
    throw;
  }
  causal.check();
  SectionResult eqR = std::move(*equations);
  SectionResult ieqR = instList(eqR.cache, env6, eqR.ih, mod2, pre, eqR.sets, eqR.state,
                                 ItemInstantiator<SCode::Equation>(&instInitialequation), ieqs1,
                                 implicit, eqR.graph);
  SectionResult algR = instList(ieqR.cache, env6, ieqR.ih, mod2, pre, ieqR.sets, ieqR.state,
                                 ItemInstantiator<SCode::Algorithm>(&instAlgorithm), algs1,
                                 implicit, ieqR.graph);
  SectionResult ialgR = instList(algR.cache, env6, algR.ih, mod2, pre, algR.sets, algR.state,
                                  ItemInstantiator<SCode::Algorithm>(&instInitialalgorithm),
                                  ialgs1, implicit, algR.graph);
  DAE::DAElist dae = DAEUtil::joinDaeLst(
      {daeElts, eqR.dae, ieqR.dae, algR.dae, ialgR.dae, daeUpd, comps.dae});
  auto [dae2, csets3, graph3] = changeOuterReferences(dae, ialgR.sets, ialgR.graph);
  // The connection equations are built for the unit check only.
  UnitAbsyn::InstStore storeOut = store1;
  if (!UnitAbsyn::isNoStore(store1) && OptionsMap::getOption("unitChecking")) {
    DAE::DAElist daeU = DAEUtil::joinDaeLst(
        {Connect::equations(csets3, pre), eqR.dae, ieqR.dae, algR.dae, ialgR.dae});
    // A unit check that cannot be done does not fail the class: it keeps
    // the store of its variables, without a check result.
    try {
      UnitAbsynBuilder::UnitTermsResult terms =
          UnitAbsynBuilder::instBuildUnitTerms(env, daeU, daeElts, store1);
      UnitAbsynBuilder::registerUnitWeights(ialgR.cache, env, daeElts);
      storeOut = UnitChecker::check(terms.terms, terms.store);
    } catch (const Failure&) {
      const UnitAbsyn::INSTSTORE& s = store1.as<UnitAbsyn::INSTSTORE>();
      storeOut = UnitAbsyn::INSTSTORE{s.store, s.ht, std::nullopt};
    }
  } else {
    storeOut = UnitAbsynBuilder::instBuildUnitTerms(env, DAEUtil::emptyDae, daeElts, store1).store;
  }
  unitParser.rollback();
  EqualityConstraint eqConstraint = equalityConstraint(ialgR.cache, env, els);
  return InstClassResult{std::move(ialgR.cache), std::move(env6), std::move(ialgR.ih),
                         std::move(storeOut),    std::move(dae2), std::move(csets3),
                         std::move(ialgR.state), std::move(vars), std::nullopt,
                         std::nullopt,           eqConstraint,    std::move(graph3)};
}

}  // namespace

InstClassResult instClassdef(const Env::Cache& cache, const Env::Env& env,
                             const InstanceHierarchy::InstanceHierarchy& ih,
                             const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                             const Prefix::Prefix& pre, const Connect::Sets& csets,
                             const ClassInf::State& state, const std::string& className,
                             const SCode::ClassDef& classDef, const SCode::Restriction& restriction,
                             bool prot, const InstDims& instDims, bool implicit,
                             const ConnectionGraph::ConnectionGraph& graph,
                             const std::optional<DAE::ComponentRef>& singleCref) {
  const Static::FunctionBodyScope body(state.is<ClassInf::FUNCTION>() != nullptr);
  if (auto parts = classDef.is<SCode::PARTS>()) {
    // A package is never a new name for a basic type, so its base is not
    // instantiated whole to find out: for a package asked for one of its
    // constants, that would evaluate every constant of the base (and the
    // functions their bindings call) before the package's own turn, and
    // leave the messages of that failed attempt behind.
    auto otherCases = [&]() -> InstClassResult {
      try {
        if (std::optional<InstClassResult> r =
                instExternalObjectClass(cache, env, ih, store, *parts, implicit, graph))
          return std::move(*r);
      } catch (const Failure&) {
      }
      return instParts(cache, env, ih, store, mod, pre, csets, state, className, *parts, instDims,
                       implicit, graph, singleCref);
    };
    if (!restriction.is<SCode::PACKAGE>() && parts->equations.empty() &&
        parts->initialEquations.empty() && parts->algorithms.empty() &&
        parts->initialAlgorithms.empty()) {
      // A failed trial of a base that is not a builtin class leaves its
      // messages; the other cases instantiate that base again, in the
      // class's own scope, and report the same faults themselves.
      ErrorQueue::setCheckpoint();
      try {
        if (std::optional<InstClassResult> r = instBasicTypeExtension(
                cache, env, ih, store, mod, pre, csets, state, *parts, instDims, implicit, graph)) {
          ErrorQueue::deleteCheckpoint();
          return std::move(*r);
        }
      } catch (const Failure&) {
      }
      // A base of basic type beside components of the class's own is
      // reported by the trial alone: that report stays whatever the other
      // cases make of the class.
      std::vector<ErrorQueue::ErrorMessage> trial = ErrorQueue::takeSinceCheckpoint();
      std::vector<ErrorQueue::ErrorMessage> kept;
      std::vector<ErrorQueue::ErrorMessage> rest;
      for (ErrorQueue::ErrorMessage& m : trial)
        (m.id == Error::INHERIT_BASIC_WITH_COMPS ? kept : rest).push_back(std::move(m));
      ErrorQueue::putBack(kept);
      ErrorQueue::setCheckpoint();
      ErrorQueue::putBack(rest);
      try {
        return ErrorQueue::fallbackAfterTrial(otherCases);
      } catch (const Failure&) {
      }
    } else {
      try {
        return otherCases();
      } catch (const Failure&) {
      }
    }
  } else if (classDef.is<SCode::DERIVED>()) {
    try {
      return instDerivedClassdef(cache, env, ih, store, mod, pre, csets, state, className,
                                 classDef.as<SCode::DERIVED>(), restriction, prot, instDims,
                                 implicit, graph, singleCref);
    } catch (const Failure&) {
    }
  }
  if (ZubOptions::debugFlag("failtrace")) {
    Debug::traceln("- Inst.instClassdef failed");
    Debug::traceln("  class :" + Env::printEnvPathStr(env));
  }
  fail();
}

}  // namespace Inst
