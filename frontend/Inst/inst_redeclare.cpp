// Redeclarations applied to the element they concern, final modifiers, and
// the direction of a component combined with its class's.
#include "model/DAEUtil.hpp"
#include "frontend/Connect.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "model/Types.hpp"
#include "model/Error.hpp"

namespace Inst {

namespace {

// A redeclared component that writes none of the type prefixes (flow,
// stream, discrete, parameter, constant, input, output) keeps those of the
// declaration it replaces; one that writes any of them keeps its own.
SCode::Element withReplacedPrefixes(const SCode::COMPONENT& redeclared, const SCode::COMPONENT& old) {
  const SCode::Attributes& a = redeclared.attributes;
  if (a.flowPrefix || a.streamPrefix || a.variability != SCode::Variability::VAR ||
      a.direction != Absyn::Direction::BIDIR)
    return redeclared;
  SCode::COMPONENT out = redeclared;
  out.attributes.flowPrefix = old.attributes.flowPrefix;
  out.attributes.streamPrefix = old.attributes.streamPrefix;
  out.attributes.variability = old.attributes.variability;
  out.attributes.direction = old.attributes.direction;
  return out;
}

// The components of the constraining class of old, a replaceable component
// that a redeclaration replaces. A constraining class that is not found
// fails the redeclaration with a message, rather than leaving the
// replaced declaration in its place; a base of it that is not found is
// reported where it is looked for and fails the flattening.
std::vector<SCode::Element> constrainingComponents(const SCode::COMPONENT& old, const Env::Env& env,
                                                   bool& refused) {
  try {
    return extractConstrainingComps(old.constrainClass, env);
  } catch (const Failure&) {
  }
  const auto* ext = old.constrainClass->elementSpec.is<Absyn::EXTENDS>();
  if (ext != nullptr && !tryCall([&] { return Lookup::lookupClass(Env::emptyCache(), env, ext->path, false); })) {
    Error::addMessage(Error::LOOKUP_ERROR, {Absyn::pathString(ext->path), Env::printEnvPathStr(env)});
    refused = true;
  }
  fail();
}

}  // namespace

RedeclareResult redeclareType(const Env::Cache& cache, const Env::Env& env,
                              const InstanceHierarchy::InstanceHierarchy& ih,
                              const Types::Mod& mod, const SCode::Element& element,
                              const Prefix::Prefix& pre, const ClassInf::State& state,
                              const Connect::Sets& sets, bool impl, const Types::Mod& elementMod) {
  const Types::REDECL* redecl = mod.is<Types::REDECL>();
  if (!redecl) return RedeclareResult{cache, env, ih, element, mod, sets, DAEUtil::emptyDae};
  // The first entry that applies wins; the entries before it are skipped.
  bool refused = false;
  for (const auto& [redeclared, m] : redecl->elements) {
    try {
      if (const SCode::CLASSDEF* rc = redeclared.is<SCode::CLASSDEF>()) {
        const SCode::CLASSDEF* ec = element.is<SCode::CLASSDEF>();
        const SCode::COMPONENT* comp = element.is<SCode::COMPONENT>();
        const bool classOfClass = ec && ec->name == rc->name;
        const bool classOfComponent =
            comp && Absyn::typeSpecPathString(comp->typeSpec) == rc->name;
        if (!classOfClass && !classOfComponent) continue;
        UpdateComponentsResult u = updateComponentsInEnv(
            cache, env, ih, Types::NOMOD{}, {Absyn::CREF_IDENT{rc->name, {}}}, state, sets, impl);
        return RedeclareResult{u.cache, u.env,  u.ih,   classOfClass ? redeclared : element,
                               m,       u.sets, u.dae};
      }
      const SCode::COMPONENT* r = redeclared.is<SCode::COMPONENT>();
      const SCode::COMPONENT* old = element.is<SCode::COMPONENT>();
      if (!r || !old || old->name != r->name || old->finalPrefix) continue;
      std::vector<SCode::Element> constraining;
      if (old->constrainClass) constraining = constrainingComponents(*old, env, refused);
      UpdateComponentsResult u = updateComponentsInEnv(cache, env, ih, Types::NOMOD{},
                                                       getCrefFromMod(r->modifications), state,
                                                       sets, impl);
      auto [cache1, newMod, daeB] = Mod::elabMod(u.cache, u.env, pre, r->modifications, impl);
      auto [cache2, oldMod, daeC] = Mod::elabMod(cache1, u.env, pre, old->modifications, impl);
      Types::Mod result;
      SCode::Element newElement = withReplacedPrefixes(*r, *old);
      if (old->constrainClass) {
        // Only what the constraining class declares survives of the
        // replaced declaration and of its accompanying modifier.
        Types::Mod keptOld = keepConstrainingTypeModifersOnly(oldMod, constraining);
        Types::Mod keptElement = keepConstrainingTypeModifersOnly(elementMod, constraining);
        Types::Mod x = Mod::merge(newMod, keptOld, u.env, pre);
        Types::Mod y = Mod::merge(m, keptElement, u.env, pre);
        result = Mod::merge(y, x, u.env, pre);
        SCode::COMPONENT withConstraint = newElement.as<SCode::COMPONENT>();
        withConstraint.constrainClass = old->constrainClass;
        newElement = withConstraint;
      } else {
        Types::Mod x = Mod::merge(m, newMod, u.env, pre);
        result = Mod::merge(x, oldMod, u.env, pre);
      }
      return RedeclareResult{cache2, u.env,  u.ih, std::move(newElement), std::move(result),
                             u.sets, DAEUtil::joinDaeLst({u.dae, daeB, daeC})};
    } catch (const Failure&) {
      if (refused) fail();
    }
  }
  return RedeclareResult{cache, env, ih, element, Types::NOMOD{}, sets, DAEUtil::emptyDae};
}

SCode::Mod traverseModAddFinal(const SCode::Mod& mod, bool finalPrefix) {
  if (!finalPrefix) return mod;
  try {
    return traverseModAddFinal2(mod);
  } catch (const Failure&) {
    print(" we failed with traverseModAddFinal\n");
    fail();
  }
}

Absyn::Direction propagateAbSCDirection(Absyn::Direction direction,
                                        const std::optional<Absyn::ElementAttributes>& classAttr) {
  if (!classAttr) return direction;
  const Absyn::Direction classDirection = classAttr->direction;
  if (direction == Absyn::Direction::BIDIR) return classDirection;
  if (classDirection == Absyn::Direction::BIDIR || classDirection == direction) return direction;
  print(" failure in propagateAbSCDirection, Absyn.DIRECTION mismatch");
  Error::addMessage(Error::COMPONENT_INPUT_OUTPUT_MISMATCH, {"", ""});
  fail();
}

}  // namespace Inst
