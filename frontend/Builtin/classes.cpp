// The built-in simplified classes: the six predefined type classes, Real,
// Integer, String and Boolean with their attribute components, and the
// enumeration StateSelect. Each is built once and shared.
#include "frontend/Builtin.hpp"
#include "frontend/Builtin/internal.hpp"

namespace Builtin {

namespace {

// Only the element list is ever filled; the other parts stay empty. The initialisers are matched
// by position, so a field added to PARTS shifts their meaning.
SCode::PARTS emptyParts(std::vector<SCode::Element> elements = {}) {
  return SCode::PARTS{std::move(elements), {}, {}, {}, {}, std::nullopt, {}, std::nullopt};
}

// The restriction does not identify a class: RealType and Real both carry PREDEFINED_REAL and
// differ in name and in elements, since the type classes are built with the default empty list.
SCode::Class predefined(const std::string& name, const SCode::Restriction& restriction,
                        std::vector<SCode::Element> elements = {}) {
  return SCode::CLASS{name, false, false, restriction, emptyParts(std::move(elements))};
}

// The type is kept as an unqualified name and nothing is resolved here, so a misspelt name still
// builds. The names passed below must match those given to predefined().
Absyn::TypeSpec typeNamed(const std::string& name) {
  return Absyn::TPATH{Absyn::IDENT{name}, std::nullopt};
}

// An attribute: a final parameter of the type class, with its default as
// the (not deferred) binding, or no binding.
SCode::Element attribute(const std::string& name, const std::string& typeClass,
                         std::optional<Absyn::Exp> dflt) {
  std::optional<std::pair<Absyn::Exp, bool>> binding;
  if (dflt) binding = std::make_pair(*dflt, false);
  // Filled by position: the `true` in third place is what makes the attribute final. The binding
  // goes into the modifier, so an attribute without a default still has a MOD, with an empty
  // binding, and not a NOMOD.
  return SCode::COMPONENT{name,
                          Absyn::InnerOuter::UNSPECIFIED,
                          true,
                          false,
                          false,
                          SCode::ATTR{{}, false, false, SCode::Accessibility::READ_WRITE,
                                      SCode::Variability::PARAM, Absyn::Direction::BIDIR},
                          typeNamed(typeClass),
                          SCode::MOD{false, Absyn::Each::NON_EACH, {}, binding},
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt};
}

// An enumeration literal: a final constant of EnumType without modifier.
SCode::Element literal(const std::string& name) {
  // Same layout as attribute(), but constant and read-only, and with NOMOD because a literal has
  // no value to bind.
  return SCode::COMPONENT{name,
                          Absyn::InnerOuter::UNSPECIFIED,
                          true,
                          false,
                          false,
                          SCode::ATTR{{}, false, false, SCode::Accessibility::READ_ONLY,
                                      SCode::Variability::CONST, Absyn::Direction::BIDIR},
                          typeNamed("EnumType"),
                          SCode::NOMOD{},
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt};
}

// The defaults are unevaluated Absyn literals, because a modifier's binding holds an Absyn::Exp.
Absyn::Exp emptyString() { return Absyn::STRING{""}; }
Absyn::Exp zeroReal() { return Absyn::REAL{0.0}; }
Absyn::Exp falseValue() { return Absyn::BOOL{false}; }

}  // namespace

// Constants are built on first use and never destroyed: a release at exit
// would come after the value core's per-thread release queue is gone.
const SCode::Class& rlType() {
  // The static is a reference to a heap object, so no destructor is registered for exit; a plain
  // static object would register one. Initialisation of a local static runs once even when several
  // threads make the first call together. The other accessors follow the same pattern.
  static const SCode::Class& c = *new SCode::Class(predefined("RealType", SCode::PREDEFINED_REAL{}));
  return c;
}
const SCode::Class& intType() {
  static const SCode::Class& c = *new SCode::Class(predefined("IntegerType", SCode::PREDEFINED_INT{}));
  return c;
}
const SCode::Class& strType() {
  static const SCode::Class& c = *new SCode::Class(predefined("StringType", SCode::PREDEFINED_STRING{}));
  return c;
}
const SCode::Class& boolType() {
  static const SCode::Class& c = *new SCode::Class(predefined("BooleanType", SCode::PREDEFINED_BOOL{}));
  return c;
}
const SCode::Class& ExternalObjectType() {
  // Unlike the other type classes this one has the ordinary class restriction, so code that tests
  // for PREDEFINED_ restrictions does not match it.
  static const SCode::Class& c = *new SCode::Class(predefined("ExternalObject", SCode::CLASS_{}));
  return c;
}

// Integer's min and max are of the type class RealType, with a Real default.
const SCode::Class& realType() {
  // nominal is the one attribute without a default. The default of stateSelect is the unresolved
  // reference StateSelect.default, so Real depends on the class from stateSelectClass() being in
  // the same environment, under that name and with that literal.
  static const SCode::Class& c = *new SCode::Class(predefined(
      "Real", SCode::PREDEFINED_REAL{},
      {attribute("unit", "StringType", emptyString()), attribute("quantity", "StringType", emptyString()),
       attribute("displayUnit", "StringType", emptyString()),
       attribute("min", "RealType", zeroReal()), attribute("max", "RealType", zeroReal()),
       attribute("start", "RealType", zeroReal()), attribute("fixed", "BooleanType", falseValue()),
       attribute("nominal", "RealType", std::nullopt),
       attribute("stateSelect", "StateSelect",
                 Absyn::CREF{Absyn::CREF_QUAL{"StateSelect", {}, Absyn::CREF_IDENT{"default", {}}}})}));
  return c;
}
namespace internal {

const SCode::Class& enumType() {
  // The type that literal() names for the members of StateSelect; it has no elements of its own.
  static const SCode::Class& c = *new SCode::Class(predefined("EnumType", SCode::PREDEFINED_ENUM{}));
  return c;
}
const SCode::Class& integerClass() {
  // start is the one attribute of IntegerType, and so the one with an integer literal as default.
  // Real's unit, displayUnit, nominal and stateSelect have no counterpart here.
  static const SCode::Class& c = *new SCode::Class(predefined(
      "Integer", SCode::PREDEFINED_INT{},
      {attribute("quantity", "StringType", emptyString()), attribute("min", "RealType", zeroReal()),
       attribute("max", "RealType", zeroReal()), attribute("start", "IntegerType", Absyn::INTEGER{0}),
       attribute("fixed", "BooleanType", falseValue())}));
  return c;
}
const SCode::Class& stringClass() {
  // Only quantity and start: unlike the other three basic classes, String has no fixed attribute.
  static const SCode::Class& c = *new SCode::Class(predefined("String", SCode::PREDEFINED_STRING{},
                 {attribute("quantity", "StringType", emptyString()),
                  attribute("start", "StringType", emptyString())}));
  return c;
}
const SCode::Class& booleanClass() {
  static const SCode::Class& c = *new SCode::Class(predefined(
      "Boolean", SCode::PREDEFINED_BOOL{},
      {attribute("quantity", "StringType", emptyString()), attribute("start", "BooleanType", falseValue()),
       attribute("fixed", "BooleanType", falseValue())}));
  return c;
}
const SCode::Class& stateSelectClass() {
  // The literals keep this order as the elements of the class. Renaming `default` also means
  // changing the reference in realType().
  static const SCode::Class& c = *new SCode::Class(predefined("StateSelect", SCode::ENUMERATION_{},
                 {literal("never"), literal("avoid"), literal("default"), literal("prefer"),
                  literal("always")}));
  return c;
}

const std::vector<SCode::Class>& builtinClasses() {
  // The first call builds all eleven classes, since each accessor creates its constant on demand.
  // classesFrame() adds them to the frame in this order, type classes ahead of the classes whose
  // attributes name them. Real still precedes StateSelect, which works because the link between
  // them is only a name.
  static const std::vector<SCode::Class>& classes = *new std::vector<SCode::Class>{
      rlType(),     intType(),     strType(),    boolType(),    enumType(),        ExternalObjectType(),
      realType(),   integerClass(), stringClass(), booleanClass(), stateSelectClass()};
  return classes;
}

}  // namespace internal

}  // namespace Builtin
