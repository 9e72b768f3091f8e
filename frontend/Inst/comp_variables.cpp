// Component variables: the class of a component instantiated under its
// prefix, its flat variable declared with binding, start value and
// attributes, its binding equations, and arrays handed to the element walk.
#include "frontend/Inst.hpp"

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Mod.hpp"
#include "model/Types.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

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

DAE::DAElist instModEquation(const DAE::ComponentRef& cref, const Types::Type& type,
                             const Types::Mod& mod, const DAE::ElementSource& source, bool impl) {
  const auto* m = mod.is<Types::MOD>();
  if (!m || !m->eqModOption) return DAEUtil::emptyDae;
  try {
    const auto* typed = m->eqModOption->is<Types::TYPED>();
    if (!typed) fail();
    // A record bound to a constant gets no binding equation: its fields take
    // their bindings from the constant's value. Without a value (a function
    // the interpreter cannot run) the equation is all that keeps the binding.
    if (auto p = typed->properties.is<Types::PROP>();
        p && p->constness == Types::Const::C_CONST && typed->value) {
      if (auto c = type.kind.is<Types::T_COMPLEX>(); c && c->state.is<ClassInf::RECORD>()) return DAEUtil::emptyDae;
    }
    // The variable on the left, typed as a variable of the declared type.
    DAE::Exp lhs = DAE::CREF{cref, Types::elabType(type)};
    return instEqEquation(lhs, Types::PROP{type, Types::Const::C_VAR}, typed->exp, typed->properties, source,
                          SCode::Initial::NON_INITIAL);
  } catch (const Failure&) {
    if (ZubOptions::debugFlag("failtrace")) {
      Debug::fprint("failtrace", "- Inst.instModEquation failed\n type: ");
      Debug::fprint("failtrace", Types::printTypeStr(type));
      Debug::fprint("failtrace", "\n  cref: ");
      Debug::fprint("failtrace", Exp::printComponentRefStr(cref));
      Debug::fprint("failtrace", "\n mod:");
      Debug::fprint("failtrace", Mod::printModStr(mod));
      Debug::fprint("failtrace", "\n");
    }
    fail();
  }
}

}  // namespace Inst
