// The builtin classes Real, Integer, String, Boolean and the enumerations:
// the attributes a component's modifier sets become typed parameter
// variables of the component's type; anything else the modifier names is
// reported.
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Mod.hpp"
#include "model/Types.hpp"
#include "model/ValuesUtil.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Inst {

namespace {

Types::Type scalarType(Types::TType kind) { return Types::Type{std::move(kind), std::nullopt}; }

// This and the type functions below build one shared object on first use and never delete it. The
// attribute tables keep plain pointers to these objects, so they must stay at one address for the
// whole run.
const Types::Type& stringType() {
  static const Types::Type& t = *new Types::Type(scalarType(Types::T_STRING{{}}));
  return t;
}
const Types::Type& realType() {
  static const Types::Type& t = *new Types::Type(scalarType(Types::T_REAL{{}}));
  return t;
}
const Types::Type& integerType() {
  static const Types::Type& t = *new Types::Type(scalarType(Types::T_INTEGER{{}}));
  return t;
}
const Types::Type& boolType() {
  static const Types::Type& t = *new Types::Type(scalarType(Types::T_BOOL{{}}));
  return t;
}

// The enumeration of the state-selection literals, numbered from 1.
const Types::Type& stateSelectType() {
  static const Types::Type& t = *[] {
    const std::vector<std::string> names{"never", "avoid", "default", "prefer", "always"};
    std::vector<Types::Var> literals;
    for (size_t i = 0; i < names.size(); ++i) {
      // Each literal has its own type carrying its position: i = 2 gives "default" the number 3.
      Types::Type literalType = scalarType(
          Types::T_ENUM{static_cast<long>(i + 1), Absyn::IDENT{""}, names, {}});
      literals.push_back(Types::Var{names[i],
                                    Types::Attributes{false, false,
                                                      SCode::Accessibility::READ_WRITE,
                                                      SCode::Variability::VAR,
                                                      Absyn::Direction::BIDIR,
                                                      Absyn::InnerOuter::UNSPECIFIED},
                                    false, std::move(literalType), Types::UNBOUND{}});
    }
    // The enumeration as a whole has no position, which sets it apart from the types of its
    // literals.
    return new Types::Type(
        scalarType(Types::T_ENUM{std::nullopt, Absyn::IDENT{""}, names, std::move(literals)}));
  }();
  return t;
}

// The value type of an enumeration's min, max and start.
const Types::Type& enumValueType() {
  // The list of literals is left empty because one table serves all enumerations, whatever their
  // literals are.
  static const Types::Type& t =
      *new Types::Type(scalarType(Types::T_ENUM{std::nullopt, Absyn::IDENT{""}, {}, {}}));
  return t;
}

using AttributeTable = std::vector<std::pair<std::string, const Types::Type*>>;

// An unknown name gives nullptr, which the caller turns into an unused-modifier report.
const Types::Type* attributeType(const AttributeTable& table, const std::string& name) {
  for (const auto& [n, t] : table)
    if (n == name) return t;
  return nullptr;
}

// The attributes of a builtin class from its modifier. The attributes are
// made last to first, and a failure at the k-th sub-modifier reports the
// modifier from there on and then each longer tail up to the whole modifier:
// one message per sub-modifier a failure passes back over.
std::vector<Types::Var> instBuiltinClassAttributes(const Env::Cache& cache, const Env::Env& env,
                                                   const Types::Mod& mod,
                                                   const AttributeTable& table,
                                                   const std::string& className) {
  // No modifier means no attribute variables; defaults are not filled in here. A redeclaration
  // fails without a message of its own.
  if (mod.is<Types::NOMOD>()) return {};
  if (mod.is<Types::REDECL>()) fail();
  const Types::MOD& m = mod.as<Types::MOD>();
  const std::vector<Types::SubMod>& subs = m.subModLst;
  auto reportFrom = [&](size_t k) {
    // The test runs before the decrement, so the unsigned index takes the values k down to 0
    // without wrapping. With sub-modifiers a, b, c and k = 1, the messages show (b, c) and then
    // (a, b, c).
    for (size_t i = k + 1; i-- > 0;) {
      Types::Mod tail = Types::MOD{m.finalPrefix, m.eachPrefix,
                                   std::vector<Types::SubMod>(subs.begin() + static_cast<long>(i),
                                                              subs.end()),
                                   m.eqModOption};
      Error::addMessage(Error::UNUSED_MODIFIER, {Mod::prettyPrintMod(tail, 0) +
                                                     ", not found in the built-in class " +
                                                     className});
    }
    // This lambda never returns normally. The code after its call in the first loop relies on that
    // when it dereferences nm and stores typed and t.
    fail();
  };
  // The pointers refer into the modifier and the table and own nothing, so an Attr must not
  // outlive this call. Entry i belongs to sub-modifier i.
  struct Attr {
    const std::string* name;
    const Types::TYPED* binding;
    const Types::Type* type;
  };
  std::vector<Attr> attrs;
  attrs.reserve(subs.size());
  for (size_t i = 0; i < subs.size(); ++i) {
    const Types::NAMEMOD* nm = subs[i].is<Types::NAMEMOD>();
    const Types::Type* t = nm != nullptr ? attributeType(table, nm->ident) : nullptr;
    const Types::MOD* inner = nm != nullptr ? nm->modification.is<Types::MOD>() : nullptr;
    // A missing binding and one that is not yet typed both give nullptr here, and are reported in
    // the same way as an unknown attribute name.
    const Types::TYPED* typed = inner != nullptr && inner->eqModOption
                                    ? inner->eqModOption->is<Types::TYPED>()
                                    : nullptr;
    // All names and bindings are checked before any attribute is made. In (min = "x", foo = 1) on
    // a Real, foo is reported and the type of min is never looked at.
    if (typed == nullptr || t == nullptr) reportFrom(i);
    attrs.push_back(Attr{&nm->ident, typed, t});
  }
  // The result has its full size from the start, so filling it from the back still leaves the
  // variables in the modifier's order.
  std::vector<Types::Var> vars(subs.size());
  for (size_t i = subs.size(); i-- > 0;) {
    try {
      vars[i] = instBuiltinAttribute(cache, env, *attrs[i].name, attrs[i].binding->value,
                                     attrs[i].binding->exp, *attrs[i].type,
                                     attrs[i].binding->properties);
    } catch (const Failure&) {
      // By now instBuiltinAttribute has queued its type error, if there was one, and the modifier
      // messages follow it. As reportFrom fails, the attributes before i are not made.
      reportFrom(i);
    }
  }
  return vars;
}

// Attributes are read-only parameters bound to their expression. The value may be absent, in which
// case the binding holds the expression alone.
Types::Var attributeVar(const std::string& name, const Types::Type& type, const DAE::Exp& exp,
                        std::optional<Values::Value> value) {
  return Types::Var{name,
                    Types::Attributes{false, false, SCode::Accessibility::READ_ONLY,
                                      SCode::Variability::PARAM, Absyn::Direction::BIDIR,
                                      Absyn::InnerOuter::UNSPECIFIED},
                    false, type, Types::EQBOUND{exp, std::move(value), Types::Const::C_PARAM}};
}

}  // namespace

// Matches the binding's type against the attribute's, then looks for a value: the one given, else
// one computed here, else none. Only a failed match or properties other than PROP make it fail; a
// missing value does not.
Types::Var instBuiltinAttribute(const Env::Cache& cache, const Env::Env& env,
                                const std::string& name, const std::optional<Values::Value>& value,
                                const DAE::Exp& exp, const Types::Type& expectedType,
                                const Types::Properties& prop) {
  if (auto p = prop.is<Types::PROP>()) {
    // The match yields the expression and type to use from here on, which may differ from those
    // passed in. Keeping it outside the try separates a type mismatch from a failed evaluation
    // further down.
    std::optional<std::pair<DAE::Exp, Types::Type>> matched;
    try {
      matched = Types::matchType(exp, p->type, expectedType, true);
    } catch (const Failure&) {
    }
    if (matched) {
      // A value that came with the binding is kept, and nothing is evaluated.
      if (value) return attributeVar(name, matched->second, matched->first, value);
      // The value is computed in a copy of the cache: the caller's stays.
      try {
        // Evaluation is quiet because a binding without a computable value is accepted: the
        // Failure is dropped and the attribute is returned with its expression only.
        Values::Value v = std::get<1>(Ceval::ceval(cache, env, matched->first, false, std::nullopt,
                                                   std::nullopt, Ceval::ReportMode::QUIET));
        return attributeVar(name, matched->second, matched->first, std::move(v));
      } catch (const Failure&) {
      }
      return attributeVar(name, matched->second, matched->first, std::nullopt);
    }
    // Reached only when the types did not match; properties of another kind skip this message and
    // fail with nothing but the trace.
    Error::addMessage(Error::TYPE_ERROR,
                      {"builtin attribute " + name + " of type " + Types::unparseType(p->type),
                       Types::unparseType(expectedType)});
  }
  if (ZubOptions::debugFlag("failtrace")) {
    const std::string rest = " binding: " + Exp::printExpStr(exp) +
                             " expected type: " + Types::printTypeStr(expectedType) +
                             " type props: " + Types::printPropStr(prop);
    if (value)
      Debug::fprintln("failtrace", "instBuiltinAttribute failed for: " + name +
                                       " value binding: " + ValuesUtil::printValStr(*value) + rest);
    Debug::fprintln("failtrace", "instBuiltinAttribute failed for: " + name +
                                     " value binding: NONE()" + rest);
  }
  // The Failure makes instBuiltinClassAttributes add its unused-modifier messages.
  fail();
}

// The table only says which names are allowed and what type each must have. The result follows the
// modifier instead: (start = 1, unit = "m") gives start and then unit, and attributes that are not
// set are left out.
std::vector<Types::Var> instRealClass(const Env::Cache& cache, const Env::Env& env,
                                      const Types::Mod& mod, const Prefix::Prefix&) {
  static const AttributeTable& table = *new AttributeTable{
      {"quantity", &stringType()}, {"unit", &stringType()},    {"displayUnit", &stringType()},
      {"min", &realType()},        {"max", &realType()},       {"start", &realType()},
      {"fixed", &boolType()},      {"nominal", &realType()},   {"stateSelect", &stateSelectType()}};
  return instBuiltinClassAttributes(cache, env, mod, table, "Real");
}

// Integer has no unit, displayUnit or stateSelect, so setting one of them is reported as not found
// in the built-in class. Its nominal is an Integer, unlike the Real one above.
std::vector<Types::Var> instIntegerClass(const Env::Cache& cache, const Env::Env& env,
                                         const Types::Mod& mod, const Prefix::Prefix&) {
  static const AttributeTable& table = *new AttributeTable{
      {"quantity", &stringType()}, {"min", &integerType()},   {"max", &integerType()},
      {"start", &integerType()},   {"fixed", &boolType()},    {"nominal", &integerType()}};
  return instBuiltinClassAttributes(cache, env, mod, table, "Integer");
}

// Only quantity and start are accepted, so min, max and fixed are reported on a String.
std::vector<Types::Var> instStringClass(const Env::Cache& cache, const Env::Env& env,
                                        const Types::Mod& mod, const Prefix::Prefix&) {
  static const AttributeTable& table =
      *new AttributeTable{{"quantity", &stringType()}, {"start", &stringType()}};
  return instBuiltinClassAttributes(cache, env, mod, table, "String");
}

// The start value must match Boolean, and there is no min or max.
std::vector<Types::Var> instBooleanClass(const Env::Cache& cache, const Env::Env& env,
                                         const Types::Mod& mod, const Prefix::Prefix&) {
  static const AttributeTable& table = *new AttributeTable{
      {"quantity", &stringType()}, {"start", &boolType()}, {"fixed", &boolType()}};
  return instBuiltinClassAttributes(cache, env, mod, table, "Boolean");
}

std::vector<Types::Var> instEnumerationClass(const Env::Cache& cache, const Env::Env& env,
                                             const Types::Mod& mod, const Prefix::Prefix&) {
  // The table is shared by all enumerations, so min, max and start are matched against the general
  // enumeration type and not against the literals of one enumeration.
  static const AttributeTable& table = *new AttributeTable{
      {"quantity", &stringType()}, {"min", &enumValueType()}, {"max", &enumValueType()},
      {"start", &enumValueType()}, {"fixed", &boolType()}};
  return instBuiltinClassAttributes(cache, env, mod, table, "Enumeration");
}

// Turns an enumeration definition into an ordinary class whose parts are its literals, so that it
// can be handled like any class with components. It has no equations or algorithms, and it fails
// when there are no literals.
SCode::Class instEnumeration(const std::string& name, const std::vector<SCode::Enum>& literals,
                             const std::optional<SCode::Comment>& comment) {
  std::vector<SCode::Element> components = makeEnumComponents(literals);
  return SCode::CLASS{name, false, false, SCode::ENUMERATION_{},
                      SCode::PARTS{std::move(components), {}, {}, {}, {}, std::nullopt, {}, comment}};
}

std::vector<SCode::Element> makeEnumComponents(const std::vector<SCode::Enum>& literals) {
  // An enumeration without literals is refused here, before a class is built from it.
  if (literals.empty()) fail();
  std::vector<SCode::Element> out;
  out.reserve(literals.size());
  // Each literal becomes a read-only constant in the order written, with its own comment and no
  // modifier.
  for (const SCode::Enum& literal : literals)
    out.push_back(SCode::COMPONENT{
        literal.literal, Absyn::InnerOuter::UNSPECIFIED, true, false, false,
        SCode::ATTR{{}, false, false, SCode::Accessibility::READ_ONLY, SCode::Variability::CONST,
                    Absyn::Direction::BIDIR},
        Absyn::TPATH{Absyn::IDENT{"EnumType"}, std::nullopt}, SCode::NOMOD{}, std::nullopt,
        literal.comment, std::nullopt, std::nullopt, std::nullopt});
  return out;
}

}  // namespace Inst
