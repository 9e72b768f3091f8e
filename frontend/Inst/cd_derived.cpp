// Short class definitions: instantiated as the class they name, in that
// class's scope, with the defining class's modifier over the definition's
// own and the definition's dimensions appended; and the meta-language type
// constructors applied to type arguments.
#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/modified_instance.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Static.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

namespace Inst {

namespace {

// The named class instantiated in its own scope (cenv2, or the scope that
// holds an enumeration's literals) with the merged modifier and the
// definition's dimensions.
InstClassResult instNamedClass(const Env::Cache& cache, const Env::Env& defEnv,
                               const Env::Env& scopeEnv, const InstanceHierarchy::InstanceHierarchy& ih,
                               const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                               const Prefix::Prefix& pre, const Connect::Sets& csets,
                               const SCode::Class& c, const Absyn::Path& cn1,
                               const SCode::DERIVED& derived, const ClassInf::State& st,
                               const SCode::Restriction& restriction, bool prot,
                               const InstDims& instDims, bool implicit,
                               const ConnectionGraph::ConnectionGraph& graph,
                               const std::optional<DAE::ComponentRef>& singleCref,
                               const Env::Env& modEnv, bool markModified) {
  const Absyn::TPATH& tp = derived.typeSpec.as<Absyn::TPATH>();
  auto [cache1, m1, daeMod] = Mod::elabMod(cache, modEnv, pre, derived.modifications, implicit);
  Types::Mod m2 = Mod::merge(mod, m1, scopeEnv, pre);
  const Env::Env classEnv = markModified ? namedClassScope(scopeEnv, defEnv, m2, c) : scopeEnv;
  std::optional<Types::EqMod> eq = Mod::modEquation(m2);
  ElabArraydimResult dims =
      elabArraydimOpt(cache1, scopeEnv, Absyn::CREF_IDENT{"", {}}, cn1, tp.arrayDim, eq, implicit,
                      std::nullopt, true);
  InstDims instDims1 =
      Util::listListAppendLast(instDims, instDimExpLst(dims.dims, implicit));
  InstClassResult r = instClassIn(dims.cache, classEnv, ih, store, m2, pre, csets, st, c, prot,
                                  instDims1, implicit, graph, singleCref);
  auto& [rcache, renv, rih, rstore, rdae, rsets, rstate, rvars, rtype, rattrs, req, rgraph] = r;
  ClassInf::assertValid(rstate, restriction);
  rattrs = Absyn::mergeElementAttributes(derived.attributes, rattrs);
  rdae = DAEUtil::joinDaeLst({rdae, daeMod, dims.dae});
  return r;
}

// The state and type of a meta-language type constructor.
InstClassResult instTarskType(const Env::Cache& cache, const Env::Env& env,
                              const InstanceHierarchy::InstanceHierarchy& ih,
                              const UnitAbsyn::InstStore& store, const Prefix::Prefix& pre,
                              const Connect::Sets& csets, const std::string& className,
                              const SCode::DERIVED& derived, const Absyn::TPATH_ARGS& args,
                              const InstDims& instDims, bool implicit,
                              const ConnectionGraph::ConnectionGraph& graph) {
  const Absyn::IDENT* id = args.path.is<Absyn::IDENT>();
  if (id == nullptr || !ZubOptions::acceptTarskGrammar()) fail();
  const std::string& name = id->name;
  if (name == "polymorphic") {
    // Only "subtypeof Any" is accepted.
    const Absyn::TPATH* any = args.typeSpecs.size() == 1 ? args.typeSpecs[0].is<Absyn::TPATH>()
                                                          : nullptr;
    const Absyn::IDENT* anyId = any != nullptr ? any->path.is<Absyn::IDENT>() : nullptr;
    if (anyId == nullptr || anyId->name != "Any" || any->arrayDim) {
      Error::addMessage(Error::META_POLYMORPHIC, {className});
      fail();
    }
  } else if (name != "list" && name != "tuple" && name != "array" && name != "Option") {
    fail();
  }
  const std::vector<Absyn::TypeSpec> specs =
      name == "polymorphic" ? std::vector<Absyn::TypeSpec>{} : args.typeSpecs;
  ClassDefHelperResult h =
      instClassDefHelper(cache, env, ih, specs, pre, instDims, implicit, {}, csets);
  const Absyn::Path empty = Absyn::IDENT{""};
  const Absyn::Path own = Absyn::IDENT{className};
  Types::TType kind;
  ClassInf::State state;
  if (name == "list") {
    if (h.types.empty()) fail();
    kind = Types::T_LIST{h.types.front()};
    state = ClassInf::META_LIST{empty};
  } else if (name == "tuple") {
    kind = Types::T_METATUPLE{h.types};
    state = ClassInf::META_TUPLE{empty};
  } else if (name == "polymorphic") {
    kind = Types::T_POLYMORPHIC{className};
    state = ClassInf::META_POLYMORPHIC{own};
  } else if (name == "array") {
    if (h.types.size() != 1) fail();
    kind = Types::T_META_ARRAY{h.types.front()};
    state = ClassInf::META_ARRAY{own};
  } else {
    if (h.types.size() != 1) fail();
    kind = Types::T_METAOPTION{h.types.front()};
    state = ClassInf::META_OPTION{empty};
  }
  Types::Type type{std::move(kind), std::nullopt};
  return InstClassResult{std::move(h.cache),
                         env,
                         std::move(h.ih),
                         store,
                         DAEUtil::emptyDae,
                         std::move(h.sets),
                         std::move(state),
                         {},
                         std::move(type),
                         Absyn::mergeElementAttributes(derived.attributes, h.attributes),
                         std::nullopt,
                         graph};
}

}  // namespace

InstClassResult instDerivedClassdef(const Env::Cache& cache, const Env::Env& env,
                                    const InstanceHierarchy::InstanceHierarchy& ih,
                                    const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                                    const Prefix::Prefix& pre, const Connect::Sets& csets,
                                    const ClassInf::State& state, const std::string& className,
                                    const SCode::DERIVED& derived,
                                    const SCode::Restriction& restriction, bool prot,
                                    const InstDims& instDims, bool implicit,
                                    const ConnectionGraph::ConnectionGraph& graph,
                                    const std::optional<DAE::ComponentRef>& singleCref) {
  if (auto args = derived.typeSpec.is<Absyn::TPATH_ARGS>())
    return instTarskType(cache, env, ih, store, pre, csets, className, derived, *args, instDims,
                         implicit, graph);
  const Absyn::TPATH& tp = derived.typeSpec.as<Absyn::TPATH>();
  const Absyn::Path& cn = tp.path;
  // A short definition may not give one element or attribute two values.
  if (std::optional<std::string> repeated = repeatedModifierTarget(derived.modifications)) {
    // The scope is the definition's own, opened for it.
    const std::optional<Absyn::Path> scope = Env::getEnvPath(env);
    const Absyn::Path own = scope && Absyn::pathLastIdent(*scope) == className
                                ? *scope
                                : Absyn::joinPathsOpt(scope, Absyn::IDENT{className});
    Error::addMessage(Error::MULTIPLE_MODIFIER, {*repeated, "in class " + Absyn::pathString(own)});
    fail();
  }
  // Cases 4 and 5 share the lookup of the named class.
  std::optional<Lookup::ClassResult> found;
  Absyn::Path cn1 = cn;
  try {
    cn1 = removeSelfReference(className, cn);
    found = Lookup::lookupClass(cache, env, cn1, true);
  } catch (const Failure&) {
  }
  if (found) {
    const SCode::Class& c = found->cls;
    // The named class is refused where a load kept it with part of its text
    // skipped, as it is where a component or an extends clause names it.
    refuseSkippedText(found->env, c);
    // A chain of short definitions that comes back to itself is reported.
    RecursionChain chain;
    chain.enter(found->env, c->name);
    Env::Env cenv2 = Env::openScope(found->env, c->encapsulatedPrefix, c->name);
    // A model may extend a block: a model defined as a block (model M =
    // B(k = 2)) is instantiated as the model that extends it, in the state
    // of a model.
    const bool modelOfBlock = restriction.is<SCode::MODEL>() && c->restriction.is<SCode::BLOCK>();
    ClassInf::State st = ClassInf::start(modelOfBlock ? restriction : c->restriction, Env::getEnvName(cenv2));
    // An enumeration is instantiated on its own first, so the definition's
    // modifier is elaborated where its literals are visible.
    if (c->restriction.is<SCode::ENUMERATION_>()) {
      try {
        InstClassResult e = instClassIn(
            found->cache, cenv2, InstanceHierarchy::emptyInstHierarchy, UnitAbsyn::noStore,
            Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, st, c, false, {}, false,
            ConnectionGraph::EMPTY, std::nullopt);
        auto& [ecache, envE, eih, estore, edae, esets, estate, evars, etype, eattrs, eeq, egraph] =
            e;
        return instNamedClass(ecache, env, envE, ih, store, mod, pre, csets, c, cn1, derived, st,
                              restriction, prot, instDims, implicit, graph, singleCref, envE, false);
      } catch (const Failure&) {
      }
    }
    try {
      return instNamedClass(found->cache, env, cenv2, ih, store, mod, pre, csets, c, cn1, derived,
                            st, restriction, prot, instDims, implicit, graph, singleCref, env,
                            true);
    } catch (const Failure&) {
    }
    fail();
  }
  // The named class does not exist.
  bool exists = true;
  try {
    Lookup::lookupClass(cache, env, cn, false);
  } catch (const Failure&) {
    exists = false;
  }
  // A class read through one not loaded whole may be text that was skipped:
  // that class's refusal is the report.
  if (!exists && Static::refusedThroughNotWhole(cache, env, cn)) fail();
  if (!exists) {
    Error::addMessage(Error::LOOKUP_ERROR, {Absyn::pathString(cn), Env::printEnvPathStr(env)});
    if (ZubOptions::debugFlag("failtrace")) {
      Debug::fprint("failtrace", "- Inst.instClassdef DERIVED( ");
      Debug::fprint("failtrace", Absyn::pathString(cn));
      Debug::fprint("failtrace", ") lookup failed\n ENV:");
      Debug::fprint("failtrace", Env::printEnvStr(env));
    }
  }
  fail();
}

}  // namespace Inst
