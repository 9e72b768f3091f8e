// Argument and option values adapted to the types their receivers expect,
// Text values to be matched, superfluous options and template constants in
// a value context.
#include "template/TplAbsyn/Internal.hpp"

namespace TplAbsyn {

using namespace detail;

// Adapts the arguments left to right, passing the type-variable bindings from each call of
// typeAdaptKXArg to the next, so a variable fixed by an early argument constrains the later ones.
// Argument types are de-aliased here, while parameter types are handed on as they are. The result
// has one expression per parameter plus the final bindings; a type mismatch or a differing count
// ends in failure.
std::pair<std::vector<KXExp>, TypeBindings> typeAdaptKXArgsForFun(const std::vector<ArgValue>& args,
                                                                  const TypedIdents& params,
                                                                  const std::vector<Ident>& typeVars,
                                                                  const TypeBindings& bindings,
                                                                  const std::vector<TypeView>& views) {
  std::vector<KXExp> exps;
  exps.reserve(params.size());
  TypeBindings b = bindings;
  // Only the common prefix is adapted before the counts are compared, so a type mismatch there is
  // reported ahead of a wrong count.
  const size_t n = std::min(args.size(), params.size());
  // The elements before the first that fails each trace once more, as the
  // recursive walk does on its way back.
  size_t i = 0;
  try {
    for (; i < n; ++i) {
      auto [e, b1] = typeAdaptKXArg(args[i].first, deAliasedType(args[i].second, views), params[i].second, typeVars,
                                    b, views);
      exps.push_back(std::move(e));
      b = std::move(b1);
    }
    if (args.size() > params.size()) {
      if (failtrace()) trace("Error - less number of arguments expected for a function.\n");
      fail();
    }
    if (params.size() > args.size()) {
      if (failtrace()) trace("Error - more arguments expected for a function.\n");
      fail();
    }
  } catch (const Failure&) {
    // With the third argument failing, i is 2 and the line is traced three times. On a count
    // mismatch i equals n, which gives n + 1 traces.
    if (failtrace())
      for (size_t k = 0; k <= i && k <= n; ++k) trace("!!! - typeAdaptKXArgsForFun failed\n");
    fail();
  }
  return {std::move(exps), std::move(b)};
}

// Tries conversions in a fixed order and returns the first whose resulting type matches the
// parameter. Each attempt starts from the bindings passed in, so a rejected one leaves no trace in
// the result.
std::pair<KXExp, TypeBindings> typeAdaptKXArg(const KXExp& exp, const TypeSignature& argType,
                                              const TypeSignature& paramType, const std::vector<Ident>& typeVars,
                                              const TypeBindings& bindings, const std::vector<TypeView>& views) {
  auto matches = [&](const TypeSignature& t) -> std::optional<TypeBindings> {
    try {
      return typesEqual(paramType, t, typeVars, bindings, views);
    } catch (const Failure&) {
      return std::nullopt;
    }
  };
  // The type is matched before convert runs, and a failure in either step just moves on to the
  // next attempt.
  auto attempt = [&](auto&& convert, const TypeSignature& t) -> std::optional<std::pair<KXExp, TypeBindings>> {
    auto b = matches(t);
    if (!b) return std::nullopt;
    try {
      return std::pair<KXExp, TypeBindings>{convert(), *b};
    } catch (const Failure&) {
      return std::nullopt;
    }
  };
  const TypeSignature str = STRING_TYPE{};
  const TypeSignature text = TEXT_TYPE{};
  // Text and string tokens try String before their own type, so a parameter that would accept both
  // receives a string. The unchanged expression comes next.
  if (argType.is<TEXT_TYPE>())
    if (auto r = attempt([&] { return kxExpToString(exp, argType); }, str)) return *r;
  if (argType.is<STRING_TOKEN_TYPE>())
    if (auto r = attempt([&] { return kxExpToString(exp, argType); }, str)) return *r;
  if (auto r = attempt([&] { return exp; }, argType)) return *r;
  if (auto r = attempt([&] { return kxExpToString(exp, argType); }, str)) return *r;
  // A token goes to Text directly; the general route below builds a string first and wraps that.
  if (argType.is<STRING_TOKEN_TYPE>())
    if (auto r = attempt([&] { return tplCall("strTokText", {exp}); }, text)) return *r;
  if (auto r = attempt([&] { return tplCall("stringText", {kxExpToString(exp, argType)}); }, text)) return *r;
  if (failtrace()) trace("Error - typeAdaptKXArg failed\n");
  fail();
}

// Options have no type variables, so matching starts with empty bindings and the resulting ones
// are dropped. If the ordinary adaptation fails, the string token and optional targets are tried
// in turn.
std::tuple<KXExp, KXStmts, Locals> typeAdaptKXOption(const KXExp& exp, const TypeSignature& expType,
                                                     const TypeSignature& optionType, const KXStmts& stmts,
                                                     const Locals& locals, const std::vector<TypeView>& views) {
  RuntimeOptions::enter("TplAbsyn.typeAdaptKXOption");
  try {
    auto [e1, ignored] = typeAdaptKXArg(exp, deAliasedType(expType, views), optionType, {}, {}, views);
    return kxEnsureNonFunctionArg(e1, optionType, stmts, locals);
  } catch (const Failure&) {
  }
  try {
    if (expType.is<TEXT_TYPE>() && optionType.is<STRING_TOKEN_TYPE>())
      return kxEnsureNonFunctionArg(tplCall("textStrTok", {exp}), STRING_TOKEN_TYPE{}, stmts, locals);
  } catch (const Failure&) {
  }
  try {
    if (optionType.is<STRING_TOKEN_TYPE>()) {
      // The string is bound to a local first if it is a call, so ST_STRING wraps a plain name.
      auto [s1, stmts1, locals1] = kxEnsureNonFunctionArg(kxExpToString(exp, expType), STRING_TYPE{}, stmts, locals);
      return {tplCall("ST_STRING", {s1}), stmts1, locals1};
    }
  } catch (const Failure&) {
  }
  try {
    // Peels one option layer per recursion and wraps the result in SOME, so a doubly optional
    // target yields SOME(SOME(x)). Statements and locals added by the inner call are carried out
    // with it.
    if (const auto* o = optionType.is<OPTION_TYPE>()) {
      auto [e1, stmts1, locals1] =
          typeAdaptKXOption(exp, expType, deAliasedType(o->ofType, views), stmts, locals, views);
      return {KX_FN_CALL{IDENT{"SOME"}, {e1}}, stmts1, locals1};
    }
  } catch (const Failure&) {
  }
  if (failtrace()) trace("Error - typeAdaptKXArg failed\n");
  fail();
}

// Replaces a call by a fresh local and puts its assignment at the head of stmts; other expressions
// pass through untouched. With three locals the name is ret_3, so callers must pass on the
// returned locals for the next number to differ.
std::tuple<KXExp, KXStmts, Locals> kxEnsureNonFunctionArg(const KXExp& exp, const TypeSignature& type,
                                                          const KXStmts& stmts, const Locals& locals) {
  if (!exp.is<KX_FN_CALL>()) return {exp, stmts, locals};
  const Ident name = "ret_" + std::to_string(locals.size());
  Locals locals1 = addLocalValue(name, type, locals);
  return {identExp(name), KXStmts::cons(KX_ASSIGN{{name}, exp}, stmts), locals1};
}

// Unlike kxEnsureNonFunctionArg, this binds a local for every Text value, call or not. Other
// types, and values whose conversion fails, come back unchanged with the original statements and
// locals.
std::tuple<ArgValue, KXStmts, Locals> adaptTextToString(const ArgValue& value, const KXStmts& stmts,
                                                        const Locals& locals, const TemplatePackage& pkg) {
  try {
    if (deAliasedType(value.second, pkg.typeViews).is<TEXT_TYPE>()) {
      const Ident name = "str_" + std::to_string(locals.size());
      Locals locals1 = addLocalValue(name, STRING_TYPE{}, locals);
      KXExp s = kxExpToString(value.first, TEXT_TYPE{});
      return {ArgValue{identExp(name), STRING_TYPE{}}, KXStmts::cons(KX_ASSIGN{{name}, s}, stmts), locals1};
    }
  } catch (const Failure&) {
  }
  return {value, stmts, locals};
}

void warnIfSomeOptions(const Options& options) {
  if (options.empty()) return;
  // Leftover options raise a failure when failtrace is off; when it is on, they are only traced
  // and the caller continues.
  if (!failtrace()) fail();
  trace("Warning - more options specified than expected for an expression (first option is '" +
        options.front().first + "').\n");
}

// A literal is inlined with its own type, while a token constant is referred to by name, so sep
// becomes c_sep.
ArgValue makeKXExpFromTemplateConstant(const TemplateDefinition& def, const Ident& name) {
  if (const auto* l = def.is<LITERAL_CONSTANT>()) return {KX_LITERAL{l->value}, l->litType};
  if (def.is<TOKEN_CONSTANT>()) return {identExp("c_" + name), STRING_TOKEN_TYPE{}};
  // A template used as a value does not fail here: the message travels in the unresolved type.
  if (def.is<TEMPLATE_FUNCTION>())
    return {identExp(name), UNRESOLVED_TYPE{"Unresolved identifier - the template '" + name +
                                            "'in a value context found (missing parenthesis ?) ."}};
  if (failtrace()) trace("-!!!makeKXExpFromTemplateConstant failed\n");
  fail();
}

}  // namespace TplAbsyn
