// The tables from a built-in operator's name to its typing function. Names
// compare exactly; the Tarsk operators are there only with the Tarsk
// grammar.
#include <string>
#include <string_view>

#include "frontend/Static.hpp"
#include "base/ZubOptions.hpp"

namespace Static {

namespace {

// Names are views of string literals, so they stay valid for the whole run.
struct HandlerEntry {
  std::string_view name;
  BuiltinHandler handler;
  bool tarskOnly;
};

// Lookup scans from the top, so the order of rows does not affect the result as long as each name
// appears once. "integer" and "Integer" are separate rows with different handlers. A row must not
// hold a null handler, because null means not found.
constexpr HandlerEntry handlerTable[] = {
    {"abs", elabBuiltinAbs, false},
    {"array", elabBuiltinArray, false},
    {"cat", elabBuiltinCat, false},
    {"ceil", elabBuiltinCeil, false},
    {"change", elabBuiltinChange, false},
    {"clock", elabBuiltinClock, true},
    {"cross", elabBuiltinCross, false},
    {"delay", elabBuiltinDelay, false},
    {"der", elabBuiltinDer, false},
    {"diagonal", elabBuiltinDiagonal, false},
    {"differentiate", elabBuiltinDifferentiate, false},
    {"div", elabBuiltinDiv, false},
    {"edge", elabBuiltinEdge, false},
    {"fill", elabBuiltinFill, false},
    {"floor", elabBuiltinFloor, false},
    {"identity", elabBuiltinIdentity, false},
    {"if_exp", elabBuiltinIfExp, true},
    {"initial", elabBuiltinInitial, false},
    {"integer", elabBuiltinInteger, false},
    {"Integer", elabBuiltinIntegerEnum, false},
    {"linspace", elabBuiltinLinspace, false},
    {"matrix", elabBuiltinMatrix, false},
    {"max", elabBuiltinMax, false},
    {"min", elabBuiltinMin, false},
    {"mod", elabBuiltinMod, false},
    {"ndims", elabBuiltinNDims, false},
    {"noEvent", elabBuiltinNoevent, false},
    {"ones", elabBuiltinOnes, false},
    {"pre", elabBuiltinPre, false},
    {"product", elabBuiltinProduct, false},
    {"qvx_get_field", elabBuiltinQVXGetField, true},
    {"qvx_uniontype_metarecord_typedef_equal", elabBuiltinQVX_Uniontype_MetaRecord_Typedefs_Equal, true},
    {"rem", elabBuiltinRem, false},
    {"rooted", elabBuiltinRooted, false},
    {"sample", elabBuiltinSample, false},
    {"scalar", elabBuiltinScalar, false},
    {"sign", elabBuiltinSign, false},
    {"simplify", elabBuiltinSimplify, false},
    {"size", elabBuiltinSize, false},
    {"skew", elabBuiltinSkew, false},
    {"smooth", elabBuiltinSmooth, false},
    {"sqrt", elabBuiltinSqrt, false},
    {"String", elabBuiltinString, false},
    {"sum", elabBuiltinSum, false},
    {"symmetric", elabBuiltinSymmetric, false},
    {"terminal", elabBuiltinTerminal, false},
    {"transpose", elabBuiltinTranspose, false},
    {"vector", elabBuiltinVector, false},
    {"zeros", elabBuiltinZeros, false},
};
// Adding or removing a row requires changing this count too.
static_assert(std::size(handlerTable) == 49);

// The handler elabBuiltinHandler gives, or null where it fails.
BuiltinHandler findBuiltinHandler(const std::string& name) {
  for (const HandlerEntry& e : handlerTable) {
    if (e.name != name) continue;
    // With the grammar off, a Tarsk name gives the same answer as an unknown one.
    if (e.tarskOnly && !ZubOptions::acceptTarskGrammar()) return nullptr;
    return e.handler;
  }
  return nullptr;
}

}  // namespace

// For callers that need a handler: a missing one is a failure here, not a null to test for.
BuiltinHandler elabBuiltinHandler(const std::string& name) {
  if (BuiltinHandler h = findBuiltinHandler(name)) return h;
  fail();
}

// Qualified or subscripted names do not count. Neither does cardinality, which has no row in the
// table.
bool namesBuiltinOperator(const Absyn::ComponentRef& fn) {
  const auto* id = fn.is<Absyn::CREF_IDENT>();
  return id != nullptr && id->subscripts.empty() && findBuiltinHandler(id->name) != nullptr;
}

// These names have rows in the table as well, yet answeredByOperator excludes them. The comparison
// is exact, so "integer" is guarded but "Integer" is not.
bool guardsDeclaredFunction(const std::string& name) {
  for (const char* n : {"abs", "sign", "sqrt", "ceil", "floor", "integer", "div", "mod", "rem"})
    if (name == n) return true;
  return false;
}

// "der" gives true and "abs" false, although both have handlers; "clock" depends on the grammar.
// cardinality is tested by name because the table lookup would miss it.
bool answeredByOperator(const std::string& name) {
  if (name == "cardinality") return true;
  return findBuiltinHandler(name) != nullptr && !guardsDeclaredFunction(name);
}

// Covers the one operator kept outside the table; any other name fails, even one the table holds.
BuiltinHandler elabBuiltinHandlerGeneric(const std::string& name) {
  if (name == "cardinality") return elabBuiltinCardinality;
  fail();
}

}  // namespace Static
