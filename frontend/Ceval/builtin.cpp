// The builtin rule of evaluation: calls of builtin operators, found by name
// in one table, and size expressions. An operator's evaluation function gets
// the call's argument expressions unevaluated.
#include <array>
#include <string_view>
#include <unordered_map>

#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Ceval/internal.hpp"
#include "model/ValuesUtil.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Ceval {

namespace {

// One row of the builtin table: the name as a call writes it and the function that evaluates the
// call.
struct BuiltinEntry {
  std::string_view name;
  BuiltinFunction function;
  // The entry applies only while the Tarsk grammar is accepted.
  bool tarskOnly;
};

// Several names may share one function: asin and arcsin both lead to cevalBuiltinAsin, and the
// qvx_ names all lead to cevalNoBoxUnbox. The array length is written out, so an added row needs
// the number raised here and in the static_assert below.
constexpr std::array<BuiltinEntry, 57> builtinTable{{
    {"ceil", cevalBuiltinCeil, false},
    {"sqrt", cevalBuiltinSqrt, false},
    {"sin", cevalBuiltinSin, false},
    {"tan", cevalBuiltinTan, false},
    {"cosh", cevalBuiltinCosh, false},
    {"asin", cevalBuiltinAsin, false},
    {"atan", cevalBuiltinAtan, false},
    {"log", cevalBuiltinLog, false},
    {"arcsin", cevalBuiltinAsin, false},
    {"arctan", cevalBuiltinAtan, false},
    {"mod", cevalBuiltinMod, false},
    {"min", cevalBuiltinMin, false},
    {"diagonal", cevalBuiltinDiagonal, false},
    {"differentiate", cevalBuiltinDifferentiate, false},
    {"sign", cevalBuiltinSign, false},
    {"noEvent", cevalBuiltinNoevent, false},
    {"cat", cevalBuiltinCat, false},
    {"promote", cevalBuiltinPromote, false},
    {"linspace", cevalBuiltinLinspace, false},
    {"rooted", cevalBuiltinRooted, false},
    {"print", cevalBuiltinPrint, true},
    {"intString", cevalIntString, true},
    {"realString", cevalRealString, true},
    {"intStringChar", cevalIntStringChar, true},
    {"stringListStringChar", cevalStringListStringChar, true},
    {"qvx_mk_icon", cevalNoBoxUnbox, true},
    {"qvx_mk_scon", cevalNoBoxUnbox, true},
    {"qvx_unbox_real", cevalNoBoxUnbox, true},
    {"qvx_unbox_string", cevalNoBoxUnbox, true},
    {"qvx_unbox_integer", cevalNoBoxUnbox, true},
    {"qvx_mk_rcon", cevalNoBoxUnbox, true},
    {"listStringCharString", cevalListStringCharString, true},
    {"stringInt", cevalStringInt, true},
    {"stringCharInt", cevalStringCharInt, true},
    {"realInt", cevalRealInt, true},
    {"intReal", cevalIntReal, true},
    {"cross", cevalBuiltinCross, false},
    {"Integer", cevalBuiltinIntegerEnumeration, false},
    {"String", cevalBuiltinString, false},
    {"identity", cevalBuiltinIdentity, false},
    {"cardinality", cevalBuiltinCardinality, false},
    {"exp", cevalBuiltinExp, false},
    {"simplify", cevalBuiltinSimplify, false},
    {"transpose", cevalBuiltinTranspose, false},
    {"rem", cevalBuiltinRem, false},
    {"max", cevalBuiltinMax, false},
    {"integer", cevalBuiltinInteger, false},
    {"arccos", cevalBuiltinAcos, false},
    {"log10", cevalBuiltinLog10, false},
    {"atan2", cevalBuiltinAtan2, false},
    {"acos", cevalBuiltinAcos, false},
    {"tanh", cevalBuiltinTanh, false},
    {"sinh", cevalBuiltinSinh, false},
    {"cos", cevalBuiltinCos, false},
    {"div", cevalBuiltinDiv, false},
    {"abs", cevalBuiltinAbs, false},
    {"floor", cevalBuiltinFloor, false},
}};
static_assert(builtinTable.size() == 57);

}  // namespace

namespace {

// The first entry of each name, by name (every call evaluated asks).
const std::unordered_map<std::string_view, const BuiltinEntry*>& builtinsByName() {
  // Built on the first call and kept until the program ends. The keys are views of string literals
  // and the values point into the static table, so neither can dangle.
  static const auto* byName = [] {
    auto* m = new std::unordered_map<std::string_view, const BuiltinEntry*>();
    // emplace leaves an existing key alone, which is what makes the first entry of a repeated name
    // win.
    for (const BuiltinEntry& e : builtinTable) m->emplace(e.name, &e);
    return m;
  }();
  return *byName;
}

// The handler of the name, or null (after the debug note) when there is none.
BuiltinFunction findBuiltinHandler(std::string_view name) {
  const auto& byName = builtinsByName();
  if (auto it = byName.find(name); it != byName.end()) {
    const BuiltinEntry& e = *it->second;
    // The grammar option is asked at each lookup and not when the map is built, so a change of the
    // option takes effect at once. With the grammar off, "print" is treated like an unknown name.
    if (!e.tarskOnly || ZubOptions::acceptTarskGrammar()) return e.function;
  }
  // The note's texts are made only when it is written (every call of a
  // user function evaluated passes here).
  if (ZubOptions::debugFlag("ceval")) {
    Debug::fprint("ceval", "No Ceval.cevalBuiltinHandler found for: ");
    Debug::fprintln("ceval", std::string(name));
  }
  return nullptr;
}

}  // namespace

// The variant for callers that need a handler: a missing one is a Failure here, not a null
// pointer.
BuiltinFunction cevalBuiltinHandler(const std::string& name) {
  if (BuiltinFunction f = findBuiltinHandler(name)) return f;
  fail();
}

// Has three outcomes: a result, nullopt when this rule does not settle the call, or a Failure
// thrown by the fallback at the end. Callers must tell nullopt from a Failure.
std::optional<Result> detail::tryCevalBuiltinCall(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp,
                                                  const DAE::CALL& call, bool impl, const SymbolTable& st,
                                                  ReportMode mode) {
  const std::string* id = singleIdent(call.path);
  // When singleIdent gives no identifier, the text of the whole path is looked up instead.
  if (const BuiltinFunction f = id ? findBuiltinHandler(*id) : findBuiltinHandler(Absyn::pathString(call.path))) {
    try {
      // A Failure of the handler is not final: it is swallowed, and the call goes on to the test
      // below as if no handler had been found.
      return f(cache, env, call.arguments, impl, st, mode);
    } catch (const Failure&) {
    }
  }
  // A call marked builtin that the table does not evaluate is called like
  // any function, outside the interactive session.
  if (!call.builtin || st) return std::nullopt;
  // The arguments are evaluated here starting from the cache received, because whatever a failed
  // handler had computed is lost with its Failure. This stands outside the try, so a Failure now
  // reaches the caller.
  auto [c1, args] = cevalList(cache, env, call.arguments, impl, st, mode);
  return cevalCallFunction(c1, env, exp, args, impl, std::nullopt);
}

Result cevalBuiltin(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp, bool impl,
                    const SymbolTable& st, const std::optional<long>& endSize, ReportMode mode) {
  // Size expressions are settled first and do not touch the table. With a dimension one size is
  // asked for; without it the form for all sizes is used. endSize goes no further than this
  // function, as the handlers have no parameter for it.
  if (const auto* s = exp.is<DAE::SIZE>()) {
    if (s->dimension) return cevalBuiltinSize(cache, env, s->array, *s->dimension, impl, st, mode);
    return cevalBuiltinSizeMatrix(cache, env, s->array, impl, st, mode);
  }
  const auto* call = exp.is<DAE::CALL>();
  if (!call) fail();
  // nullopt from the call rule is turned into a Failure just below, so callers of this function
  // see either a result or a Failure.
  if (std::optional<Result> r = detail::tryCevalBuiltinCall(cache, env, exp, *call, impl, st, mode)) return *r;
  fail();
}

// Evaluates in an empty environment with no symbol table, so the expression cannot lean on
// surrounding declarations. A Failure of the evaluation passes through to the caller.
std::string getValueString(const DAE::Exp& exp) {
  auto [c, v, st] = ceval(Env::emptyCache(), Env::emptyEnv, exp, true, std::nullopt, std::nullopt,
                          ReportMode::REPORT);
  // A string is returned as its bare text; other values go through printValStr.
  if (const auto* s = v.is<Values::STRING>()) return s->string;
  return ValuesUtil::printValStr(v);
}

}  // namespace Ceval
