// Classes that extend a basic type (a new name for Real, possibly with
// modifiers or dimensions): the class gets the base's type and variables and
// instantiates no element of its own.
#include <unordered_set>

#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/components.hpp"
#include "frontend/Inst/modified_instance.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "base/ErrorQueue.hpp"
#include "model/Error.hpp"
#include "util/ScopedValue.hpp"

namespace Inst {

namespace {

// The bases being tried as basic types, once for each trial under way.
constexpr std::size_t maxNestedTrials = 8;

std::unordered_multiset<std::string>& basesTried() {
  static std::unordered_multiset<std::string> set;
  return set;
}

// Whether the instance of a class is a structured one whatever its body
// holds: a class with its own parts under a restriction that starts no
// basic-type state ends as a complex, function or package type (the state
// only moves on from the restriction's own), never as a basic type or an
// array. A short class definition takes the state of the class it names,
// so it is not among them.
bool neverBasicType(const SCode::Class& cls) {
  if (!cls->classDef.is<SCode::PARTS>()) return false;
  const SCode::Restriction& r = cls->restriction;
  return r.is<SCode::CLASS_>() || r.is<SCode::MODEL>() || r.is<SCode::RECORD>() ||
         r.is<SCode::BLOCK>() || r.is<SCode::CONNECTOR>() || r.is<SCode::PACKAGE>() ||
         r.is<SCode::FUNCTION>() || r.is<SCode::EXTFUNCTION>();
}

}  // namespace

BasictypeResult instBasictypeBaseclass(const Env::Cache& cache, const Env::Env& env,
                                       const InstanceHierarchy::InstanceHierarchy& ih,
                                       const UnitAbsyn::InstStore& store,
                                       const std::vector<SCode::Element>& extendsClauses,
                                       const std::vector<SCode::Element>& components,
                                       const Types::Mod& mod, const InstDims& instDims) {
  if (extendsClauses.size() != 1) fail();
  const SCode::EXTENDS& ext = extendsClauses.front().as<SCode::EXTENDS>();
  if (components.empty()) {
    ErrorQueue::setCheckpoint();
    try {
      // An extends modifier that cannot be elaborated here is elaborated
      // again when the class is instantiated as it is, which reports it; its
      // messages from here would only repeat those.
      ErrorQueue::setCheckpoint();
      auto elaborated = tryCall([&] { return Mod::elabMod(cache, env, Prefix::NOPRE{}, ext.modifications, true); });
      if (!elaborated) {
        ErrorQueue::rollBack();
        fail();
      }
      ErrorQueue::deleteCheckpoint();
      auto [cache1, m1, dae1] = std::move(*elaborated);
      Types::Mod m2 = Mod::merge(mod, m1, env, Prefix::NOPRE{});
      Lookup::ClassResult found = Lookup::lookupClass(cache1, env, ext.path, true);
      // The trial follows the extends clause: a base already being followed
      // (A extends B, B extends A) ends it at once; the instantiation of the
      // class as it is reports the cycle.
      RecursionChain chain;
      chain.enter(found.env, found.cls->name);
      const Util::ScopedCount<std::string> tried(basesTried(), classKeyIn(found.env, found.cls));
      if (tried.before() >= maxNestedTrials) fail();
      BasictypeResult r = instClassBasictype(found.cache, found.env, ih, store, m2,
                                             Prefix::NOPRE{}, Connect::emptySet, found.cls,
                                             instDims, baseScopeInstance(env, ext.modifications));
      const Types::Type& t = *r.type;
      if (!Types::basicType(t) && !Types::arrayType(t) && !Types::extendsBasicType(t)) fail();
      // The messages of the base's instantiation are not the class's own.
      ErrorQueue::rollBack();
      return r;
    } catch (const Failure&) {
    }
    rollbackCheck(ext.path);
    fail();
  }
  ErrorQueue::setCheckpoint();
  return instBasictypeBaseclass2(cache, env, ih, store, extendsClauses, components, instDims);
}

BasictypeResult instClassBasictype(const Env::Cache& cache, const Env::Env& env,
                                   const InstanceHierarchy::InstanceHierarchy& ih,
                                   const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                                   const Prefix::Prefix& pre, const Connect::Sets& csets,
                                   const SCode::Class& cls, const InstDims& instDims,
                                   const std::optional<Absyn::Path>& instance) {
  Env::Env env1 = Env::openScope(env, cls->encapsulatedPrefix, cls->name);
  if (instance) env1 = Env::markComponentScope(env1, *instance);
  ClassInf::State st = ClassInf::start(cls->restriction, Env::getEnvName(env1));
  SCode::Class c = SCode::classSetPartial(cls, false);
  InstClassResult r = instClassIn(cache, env1, ih, store, mod, pre, csets, st, c, false, instDims,
                                  false, ConnectionGraph::EMPTY, std::nullopt);
  auto [cache2, fullPath] = makeFullyQualified(r.cache, r.env, Absyn::IDENT{c->name});
  DAE::DAElist dae = DAEUtil::joinDaes(DAEUtil::addComponentType(r.dae, fullPath),
                                       Connect::equations(r.sets, pre));
  auto [cache3, zeroFlow] = Connect::unconnectedFlowEquations(
      cache2, r.sets, dae, r.env, pre, isTopCall(CallingScope::NESTED_CALL), {});
  dae = DAEUtil::joinDaes(dae, zeroFlow);
  Types::Type type = mktypeWithArrays(fullPath, r.state, r.vars, r.basicType, c);
  return BasictypeResult{std::move(cache3), std::move(r.ih), std::move(r.store), std::move(dae),
                         std::move(r.vars), std::move(type)};
}

BasictypeResult instBasictypeBaseclass2(const Env::Cache& cache, const Env::Env& env,
                                        const InstanceHierarchy::InstanceHierarchy& ih,
                                        const UnitAbsyn::InstStore& store,
                                        const std::vector<SCode::Element>& extendsClauses,
                                        const std::vector<SCode::Element>& components,
                                        const InstDims& instDims) {
  bool basic = false;
  try {
    if (extendsClauses.size() != 1) fail();
    const SCode::EXTENDS& ext = extendsClauses.front().as<SCode::EXTENDS>();
    auto [cache1, m1, dae1] = Mod::elabMod(cache, env, Prefix::NOPRE{}, ext.modifications, true);
    Lookup::ClassResult found = Lookup::lookupClass(cache1, env, ext.path, true);
    RecursionChain chain;
    chain.enter(found.env, found.cls->name);
    // A base that cannot be a basic type is not instantiated to find out: in
    // a chain of classes each extending the one before, every level would
    // instantiate all the levels below it.
    if (neverBasicType(found.cls)) fail();
    SCode::Class c = SCode::classSetPartial(found.cls, false);
    ClassInstanceResult r =
        instClass(found.cache, found.env, ih, store, m1, Prefix::NOPRE{}, Connect::emptySet, c,
                  instDims, false, CallingScope::NESTED_CALL, ConnectionGraph::EMPTY,
                  baseScopeInstance(env, ext.modifications));
    basic = Types::basicType(r.type) || Types::arrayType(r.type);
  } catch (const Failure&) {
  }
  const std::string scope = basic ? Env::printEnvPathStr(env) : std::string();
  ErrorQueue::rollBack();
  if (basic) Error::addMessage(Error::INHERIT_BASIC_WITH_COMPS, {scope});
  (void)components;
  fail();
}

Types::Type mktypeWithArrays(const Absyn::Path& path, const ClassInf::State& state,
                             const std::vector<Types::Var>& vars,
                             const std::optional<Types::Type>& baseType, const SCode::Class& cls) {
  if (baseType && Types::isArray(*baseType)) {
    bool connector = true;
    try {
      ClassInf::isConnector(state);
    } catch (const Failure&) {
      connector = false;
    }
    if (!connector) return *baseType;
  }
  try {
    if (state.is<ClassInf::FUNCTION>())
      return Types::makeFunctionType(path, vars, isInlineFunc2(cls));
    if (state.is<ClassInf::ENUMERATION>()) return enumerationType(path, vars);
    std::optional<Absyn::Path> optPath = getOptPath(path);
    if (state.is<ClassInf::TYPE_INTEGER>()) return Types::Type{Types::T_INTEGER{vars}, optPath};
    if (state.is<ClassInf::TYPE_REAL>()) return Types::Type{Types::T_REAL{vars}, optPath};
    if (state.is<ClassInf::TYPE_STRING>()) return Types::Type{Types::T_STRING{vars}, optPath};
    if (state.is<ClassInf::TYPE_BOOL>()) return Types::Type{Types::T_BOOL{vars}, optPath};
    if (state.is<ClassInf::TYPE_ENUM>())
      return Types::Type{Types::T_ENUM{0, path, {}, {}}, optPath};
  } catch (const Failure&) {
  }
  try {
    return Types::Type{Types::T_COMPLEX{state, vars, baseType, std::nullopt}, getOptPath(path)};
  } catch (const Failure&) {
  }
  print("Inst.mktypeWithArrays failed\n");
  fail();
}

void rollbackCheck(const Absyn::Path& baseClass) {
  if (isBuiltInClass(Absyn::pathString(baseClass))) {
    ErrorQueue::rollBack();
    return;
  }
  // Any other base keeps its messages; its checkpoint goes all the same.
  ErrorQueue::deleteCheckpoint();
}

}  // namespace Inst
