// The function types of the signature tables: every entry's notation turned
// into a function type once, equal signatures sharing one type value.
#include <map>

#include "frontend/Builtin.hpp"
#include "frontend/Builtin/internal.hpp"
#include "frontend/Builtin/notation.hpp"
#include "model/ClassInf.hpp"

namespace Builtin {

namespace {

using notation::SigNote;
using notation::TypeNote;

// Leaves the second field of the type empty, so types made here are told apart by their kind
// alone.
Types::Type plain(const Types::TType& kind) { return Types::Type{kind, std::nullopt}; }

// The attribute variable "unit" bound to the constant string u.
std::vector<Types::Var> unitAttribute(const std::optional<std::string>& unit) {
  // No unit gives no attributes at all, which unitText prints as nothing: "Real" rather than
  // "Real" with an empty unit.
  if (!unit) return {};
  Types::Attributes attributes{false,
                               false,
                               SCode::Accessibility::READ_WRITE,
                               SCode::Variability::PARAM,
                               Absyn::Direction::BIDIR,
                               Absyn::InnerOuter::UNSPECIFIED};
  // The unit is stored twice, as expression and as value; unitText reads only the expression, so
  // the two must stay equal.
  Types::Binding binding =
      Types::EQBOUND{DAE::SCONST{*unit}, Values::Value(Values::STRING{*unit}), Types::Const::C_CONST};
  return {Types::Var{"unit", attributes, false, plain(Types::T_STRING{{}}), binding}};
}

// Works from the inside out: an element type is converted first by recursion, otherwise the atom
// picks the base kind and a dimension wraps it last. Atom "Real" with dim "3" becomes T_ARRAY{3,
// T_REAL}.
Types::Type toType(const TypeNote& t) {
  const std::string& a = t.atom;
  if (!t.element.empty()) {
    Types::Type e = toType(t.element.front());
    if (a == "list of") return plain(Types::T_LIST{e});
    if (a == "option of") return plain(Types::T_METAOPTION{e});
    if (a == "array of") return plain(Types::T_META_ARRAY{e});
    // Takes every remaining atom that has an element, so a new wrapper word needs its own test
    // above this line or it silently becomes a boxed type.
    return plain(Types::T_BOXED{e});
  }
  Types::Type base;
  // Only the four scalar kinds Integer, Real, String and Boolean carry these on; the other atoms
  // ignore the unit.
  std::vector<Types::Var> attrs = unitAttribute(t.unit);
  // An atom outside this chain fails, so base is set whenever the code below runs. The words match
  // those typeText prints; a new atom belongs in both.
  if (a == "Integer") base = plain(Types::T_INTEGER{attrs});
  else if (a == "Real") base = plain(Types::T_REAL{attrs});
  else if (a == "String") base = plain(Types::T_STRING{attrs});
  else if (a == "Boolean") base = plain(Types::T_BOOL{attrs});
  else if (a == "enumeration") base = plain(Types::T_ENUM{std::nullopt, Absyn::IDENT{""}, {}, {}});
  else if (a == "connector" || a == "expandable connector")
    base = plain(Types::T_ANYTYPE{ClassInf::State(
        ClassInf::CONNECTOR{Absyn::IDENT{"$dummy$"}, a == "expandable connector"})});
  else if (a == "anytype") base = plain(Types::T_ANYTYPE{std::nullopt});
  else if (a == "any") base = plain(Types::T_NOTYPE{});
  else if (a == "no result") base = plain(Types::T_NORETCALL{});
  else if (a == "'Type_A") base = plain(Types::T_POLYMORPHIC{"Type_A"});
  else if (a == "'A") base = plain(Types::T_POLYMORPHIC{"A"});
  else fail();
  if (!t.dim) return base;
  // Stays empty for ":", the dimension of unknown size, which typeText prints as "[:]".
  std::optional<long> size;
  if (*t.dim != ":") size = std::stol(*t.dim);
  return plain(Types::T_ARRAY{size, base});
}

Types::Type functionType(const SigNote& sig) {
  std::vector<Types::FuncArg> args;
  for (const auto& arg : sig.args) args.emplace_back(arg.name, toType(arg.type));
  return plain(Types::T_FUNCTION{args, toType(sig.result), DAE::InlineType::NO_INLINE});
}

// Entries keep the order of the rows and of each row's expansion, and a name with several
// signatures gets one entry for each.
internal::FunctionEntries buildEntries(const std::vector<SignatureRow>& rows) {
  // Keyed by the printed signature, so two signatures count as equal exactly when their texts are.
  // The map lives for one call: types are shared within a table, not between tables.
  std::map<std::string, Types::Type> shared;
  internal::FunctionEntries entries;
  for (const SignatureRow& row : rows) {
    for (const auto& [name, sig] : notation::expandRow(notation::parseRow(row.names, row.overloads))) {
      std::string text = notation::printSignature(sig);
      auto it = shared.find(text);
      // The type is built only for a text not met before; later names with that text take the
      // stored one.
      if (it == shared.end()) it = shared.emplace(text, functionType(sig)).first;
      entries.emplace_back(name, it->second);
    }
  }
  return entries;
}

std::string typeText(const Types::Type& t);

// Reverses unitAttribute: unit m prints as {unit "m"}. Any other attribute, or more than one,
// fails.
std::string unitText(const std::vector<Types::Var>& attrs) {
  if (attrs.empty()) return "";
  require(attrs.size() == 1 && attrs[0].name == "unit");
  const auto& b = attrs[0].binding.as<Types::EQBOUND>();
  return "{unit \"" + b.exp.as<DAE::SCONST>().value + "\"}";
}

// Reverses toType, in the notation's words. Array sizes follow the element text, so nested arrays
// print the inner size first: size 2 over size 3 of Real gives "Real[3][2]". Kinds that toType
// never makes, such as a function type, fail.
std::string typeText(const Types::Type& t) {
  const Types::TType& k = t.kind;
  if (auto x = k.is<Types::T_INTEGER>()) return "Integer" + unitText(x->attributes);
  if (auto x = k.is<Types::T_REAL>()) return "Real" + unitText(x->attributes);
  if (auto x = k.is<Types::T_STRING>()) return "String" + unitText(x->attributes);
  if (auto x = k.is<Types::T_BOOL>()) return "Boolean" + unitText(x->attributes);
  if (k.is<Types::T_ENUM>()) return "enumeration";
  if (auto x = k.is<Types::T_ARRAY>())
    return typeText(x->elementType) + "[" +
           (x->dimension ? std::to_string(*x->dimension) : std::string(":")) + "]";
  if (auto x = k.is<Types::T_ANYTYPE>()) {
    if (!x->anyClassType) return "anytype";
    return x->anyClassType->as<ClassInf::CONNECTOR>().isExpandable ? "expandable connector" : "connector";
  }
  if (k.is<Types::T_NOTYPE>()) return "any";
  if (k.is<Types::T_NORETCALL>()) return "no result";
  if (auto x = k.is<Types::T_POLYMORPHIC>()) return "'" + x->name;
  if (auto x = k.is<Types::T_LIST>()) return "list of " + typeText(x->elementType);
  if (auto x = k.is<Types::T_METAOPTION>()) return "option of " + typeText(x->elementType);
  if (auto x = k.is<Types::T_META_ARRAY>()) return "array of " + typeText(x->elementType);
  if (auto x = k.is<Types::T_BOXED>()) return "boxed " + typeText(x->type);
  fail();
}

}  // namespace

namespace internal {

// Constants are built on first use and never destroyed: a release at exit
// would come after the value core's per-thread release queue is gone.
const FunctionEntries& functionEntries() {
  // The table is built once, on the first call; if building throws, the static stays uninitialised
  // and the next call tries again.
  static const FunctionEntries& entries = *new FunctionEntries(buildEntries(signatureRows()));
  return entries;
}

const FunctionEntries& tarskFunctionEntries() {
  static const FunctionEntries& entries = *new FunctionEntries(buildEntries(tarskSignatureRows()));
  return entries;
}

}  // namespace internal

// Accepts only a function type. Two Real arguments x and y with a Real result print as "(x: Real,
// y: Real) -> Real"; no arguments leave "()".
std::string printFunctionType(const Types::Type& type) {
  const auto& f = type.kind.as<Types::T_FUNCTION>();
  std::string s = "(";
  for (size_t i = 0; i < f.arguments.size(); ++i) {
    if (i) s += ", ";
    s += f.arguments[i].first + ": " + typeText(f.arguments[i].second);
  }
  return s + ") -> " + typeText(f.resultType);
}

}  // namespace Builtin
