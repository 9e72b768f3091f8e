// Component variables: the class of a component instantiated under its
// prefix, its flat variable declared with binding, start value and
// attributes, its binding equations, and arrays handed to the element walk.
#include "frontend/Inst.hpp"

#include "frontend/Mod.hpp"
#include "frontend/Types.hpp"

namespace Inst {

std::optional<DAE::Exp> makeVariableBinding(const Types::Type& type, const Types::Mod& mod) {
  // An external object keeps its binding as written.
  if (auto c = type.kind.is<Types::T_COMPLEX>(); c && c->state.is<ClassInf::EXTERNAL_OBJ>()) {
    if (auto m = mod.is<Types::MOD>(); m && m->eqModOption) {
      if (auto t = m->eqModOption->is<Types::TYPED>()) return t->exp;
    }
  }
  try {
    std::optional<Types::EqMod> eq = Mod::modEquation(mod);
    if (eq) {
      if (auto t = eq->is<Types::TYPED>()) {
        return Types::matchProp(t->exp, t->properties, Types::PROP{type, Types::Const::C_VAR}, true).first;
      }
    }
  } catch (const Failure&) {
  }
  return std::nullopt;
}

Types::Mod extractEnumerationClassModifier(const Types::Mod& mod, const SCode::Class& cls) {
  if (!cls->restriction.is<SCode::ENUMERATION_>()) return mod;
  try {
    return Types::removeModList(mod, {"min", "max", "start", "fixed", "quantity"});
  } catch (const Failure&) {
    return mod;
  }
}

std::optional<DAE::Exp> instStartBindingExp(const Types::Mod& mod, const Types::Type& type,
                                            const std::vector<long>& /*indices: not used*/) {
  return instBinding(mod, {}, Types::arrayElementType(type), {}, "start", false);
}

}  // namespace Inst
