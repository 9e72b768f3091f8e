// Entering what a class declares into the innermost frame of its scope
// before its elements are instantiated: local classes, imports and unit
// definitions, then the components as declared but not yet instantiated.
#include <algorithm>
#include <unordered_set>

#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "model/Types.hpp"
#include "base/Effects.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Inst {

SplitElements splitElts(const std::vector<SCode::Element>& elements) {
  SplitElements r;
  for (const SCode::Element& e : elements) {
    switch (e.ctor()) {
      case ctorIndex<SCode::Element, SCode::EXTENDS>():
        r.extendsClauses.push_back(e);
        break;
      case ctorIndex<SCode::Element, SCode::COMPONENT>():
        r.components.push_back(e);
        break;
      case ctorIndex<SCode::Element, SCode::CLASSDEF>():
        if (e.as<SCode::CLASSDEF>().class_->classDef.is<SCode::CLASS_EXTENDS>())
          r.classExtends.push_back(e);
        else
          r.classDefs.push_back(e);
        break;
      default:  // imports and unit definitions
        r.classDefs.push_back(e);
        break;
    }
  }
  return r;
}

std::vector<SCode::Element> componentElts(const std::vector<SCode::Element>& elements) {
  std::vector<SCode::Element> r;
  for (const SCode::Element& e : elements)
    if (e.is<SCode::COMPONENT>()) r.push_back(e);
  return r;
}

std::vector<ElementMod> addNomod(const std::vector<SCode::Element>& elements) {
  std::vector<ElementMod> r;
  r.reserve(elements.size());
  for (const SCode::Element& e : elements) r.emplace_back(e, Types::NOMOD{});
  return r;
}

std::pair<Env::Env, InstanceHierarchy::InstanceHierarchy> addClassdefsToEnv(
    const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const std::vector<SCode::Element>& classDefs, bool impl,
    const std::optional<Types::Mod>& redeclareMod) {
  try {
    auto [env1, ih1] = addClassdefsToEnv2(env, ih, classDefs, impl, redeclareMod);
    // Every local class sees the others and everything entered with them.
    Env::Env env2 = Env::updateEnvClasses(env1, env1);
    return {std::move(env2), std::move(ih1)};
  } catch (const Failure&) {
    Debug::fprint("failtrace", "- Inst.addClassdefsToEnv failed\n");
    fail();
  }
}

namespace {

bool hasOpenSize(const std::vector<Absyn::Subscript>& dims) {
  return std::any_of(dims.begin(), dims.end(), [](const Absyn::Subscript& d) { return d.is<Absyn::NOSUB>(); });
}

}  // namespace

EnvDaeResult addComponentsToEnv(const Env::Cache& cache, const Env::Env& env,
                                const InstanceHierarchy::InstanceHierarchy& ih,
                                const Types::Mod& mod, const Prefix::Prefix& pre,
                                const Connect::Sets& sets, const ClassInf::State& state,
                                const std::vector<ElementMod>& components,
                                const std::vector<ElementMod>&,
                                const std::vector<SCode::Equation>&, const InstDims& instDims,
                                bool impl) {
  // The walk is a loop; each component entered before a failure still
  // writes its failure-trace line, as one level of a recursive walk would.
  Env::Cache c = cache;
  Env::Env e = env;
  InstanceHierarchy::InstanceHierarchy h = ih;
  Connect::Sets s = sets;
  std::vector<DAE::DAElist> daes;
  size_t entered = 0;
  try {
    for (const ElementMod& pair : components) {
      const SCode::Element& element = pair.first;
      if (element.is<SCode::EXTENDS>() || element.is<SCode::CLASSDEF>() ||
          element.is<SCode::IMPORT>()) {
        ++entered;
        continue;
      }
      const SCode::COMPONENT* comp = element.is<SCode::COMPONENT>();
      if (!comp) fail();
      SCode::COMPONENT finalComp = *comp;
      finalComp.modifications = traverseModAddFinal(comp->modifications, comp->finalPrefix);
      if (const Absyn::TPATH* tp = comp->typeSpec.is<Absyn::TPATH>()) {
        Types::Mod classMod = Mod::lookupModificationP(mod, tp->path);
        RedeclareResult r = redeclareType(c, e, h, classMod, SCode::Element(finalComp), pre,
                                          state, s, impl, pair.second);
        // A redeclaration that came with an array of open sizes (extends
        // A(redeclare Real x[2, 3]) over Real x[:, :]) is entered with its
        // declaration, as one in the class's modifier is: the sizes it gives
        // are read there.
        const Types::Mod& entered = r.mod.is<Types::NOMOD>() && hasOpenSize(comp->attributes.arrayDims) &&
                                            Mod::redeclaredComponent(pair.second, comp->name) != nullptr
                                        ? pair.second
                                        : r.mod;
        EnvDaeResult r2 = addComponentsToEnv2(r.cache, r.env, r.ih, mod, pre, r.sets, state,
                                              {ElementMod{r.element, entered}}, instDims, impl);
        c = r2.cache;
        e = r2.env;
        h = r2.ih;
        s = r.sets;
        daes.push_back(r.dae);
        daes.push_back(r2.dae);
      } else {
        if (!pair.second.is<Types::NOMOD>()) fail();
        EnvDaeResult r2 =
            addComponentsToEnv2(c, e, h, mod, pre, s, state,
                                {ElementMod{SCode::Element(finalComp), Types::NOMOD{}}},
                                instDims, impl);
        c = r2.cache;
        e = r2.env;
        h = r2.ih;
        daes.push_back(r2.dae);
      }
      ++entered;
    }
  } catch (const Failure&) {
    if (ZubOptions::debugFlag("failtrace"))
      for (size_t i = 0; i <= entered; ++i) Debug::traceln("- Inst.addComponentsToEnv failed");
    fail();
  }
  return EnvDaeResult{std::move(c), std::move(e), std::move(h), daes.empty() ? DAEUtil::emptyDae : DAEUtil::joinDaeLst(daes)};
}

bool classIsExternalObject(const SCode::Class& cls) {
  if (const SCode::PARTS* parts = cls->classDef.is<SCode::PARTS>()) {
    try {
      return isExternalObject(parts->elements);
    } catch (const Failure&) {
    }
  }
  return false;
}

std::pair<bool, bool> innerOuterBooleans(Absyn::InnerOuter innerOuter) {
  switch (innerOuter) {
    case Absyn::InnerOuter::INNER:
      return {true, false};
    case Absyn::InnerOuter::OUTER:
      return {false, true};
    case Absyn::InnerOuter::INNEROUTER:
      return {true, true};
    default:
      return {false, false};
  }
}

void failExceptForCheck() { require(OptionsMap::getOption("checkModel")); }

namespace {

// The components whose dimensions are being read off their bindings, by
// scope and name: a binding that asks for the size of its own component
// (Real x[:] = ones(size(x, 1))) has none to give.
class DimensionsFromBinding {
 public:
  DimensionsFromBinding(const Env::Env& env, const std::string& name)
      : key_(Env::printEnvPathStr(env) + "\n" + name) {
    if (!active().insert(key_).second) fail();
    Effects::guardEntered("dimensions", key_);
  }
  ~DimensionsFromBinding() {
    active().erase(key_);
    Effects::guardLeft("dimensions", key_);
  }
  DimensionsFromBinding(const DimensionsFromBinding&) = delete;
  DimensionsFromBinding& operator=(const DimensionsFromBinding&) = delete;

 private:
  static std::unordered_set<std::string>& active() {
    static auto* set = new std::unordered_set<std::string>();
    return *set;
  }
  std::string key_;
};

}  // namespace

std::pair<Env::Cache, std::vector<DimExp>> elabComponentArraydimFromEnv(
    const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cref) {
  const DAE::CREF_IDENT* id = cref.is<DAE::CREF_IDENT>();
  if (!id) fail();
  const DimensionsFromBinding guard(env, id->ident);
  Lookup::IdentResult found = Lookup::lookupIdent(cache, env, id->ident);
  if (!found.declaration) fail();
  const SCode::COMPONENT& comp = found.declaration->first.as<SCode::COMPONENT>();
  // The sizes that the declaration writes, that of a redeclaration standing
  // in its place first (redeclare Real x[2, 3] for Real x[:, :]).
  const SCode::COMPONENT* declared = Mod::redeclaredComponent(found.declaration->second, id->ident);
  if (declared == nullptr) declared = &comp;
  if (!declared->attributes.arrayDims.empty()) {
    // Sizes that cannot be told here leave no message: the binding may still tell them.
    ErrorQueue::setCheckpoint();
    std::optional<ElabArraydimDeclResult> written = tryCall([&] {
      return elabArraydimDecl(cache, env, Absyn::CREF_IDENT{id->ident, {}}, declared->attributes.arrayDims, false,
                              std::nullopt, true);
    });
    ErrorQueue::rollBack();
    if (written && std::all_of(written->dims.begin(), written->dims.end(), [](const std::optional<DimExp>& d) {
          return d && d->is<DIMSIZE>();
        })) {
      std::vector<DimExp> dims;
      for (const std::optional<DimExp>& d : written->dims) dims.push_back(*d);
      return {written->cache, std::move(dims)};
    }
  }
  Types::Mod stored = Types::stripSubmod(found.declaration->second);
  auto [cache1, own, ownDae] =
      Mod::elabMod(cache, env, Prefix::NOPRE{}, SCode::stripSubmod(comp.modifications), false);
  Types::Mod merged = Mod::merge(stored, own, env, Prefix::NOPRE{});
  std::optional<Types::EqMod> eq = Mod::modEquation(merged);
  if (!eq) fail();
  const Types::TYPED& typed = eq->as<Types::TYPED>();
  const Types::PROP& prop = typed.properties.as<Types::PROP>();
  std::vector<DimExp> dims;
  for (long size : Types::getDimensionSizes(prop.type)) dims.push_back(makeDimexpFromInt(size));
  return {cache1, std::move(dims)};
}

}  // namespace Inst
