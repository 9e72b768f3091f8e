// Calls of functions whose argument values are known. The ways are tried in
// order: a known external mathematical function computed directly, the
// interpreted body of a user function, a record constructor, and last the
// compiled function. Each attempt starts from the caller's cache and symbol
// table.
#include <array>
#include <string_view>
#include <unordered_map>

#include "backend/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Ceval/internal.hpp"
#include "frontend/Cevalfunc.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Types.hpp"
#include "runtime/Builtin.hpp"
#include "runtime/Effects.hpp"
#include "runtime/System.hpp"
#include "runtime/ZubOptions.hpp"
#include "util/ModUtil.hpp"

namespace Ceval {

using Values::Value;

namespace {

constexpr std::array<std::string_view, 13> knownExternalNames{
    "asin", "atan2", "cosh", "log", "sin", "tan", "tanh", "sinh", "log10", "exp", "cos", "atan",
    "acos"};

// The results of interpreted calls of functions named by a path from the
// top-level scope, by the printed path, with their argument values. Such a
// path means the same function wherever the call is evaluated, and a
// function's result depends on its arguments alone, so a call made again
// (a package constant bound to a call, evaluated each time its package is
// instantiated) gives the kept result. The results belong to one top-level
// scope: when it changes (another program), they are forgotten. Inside a
// modified instance (package W = P(k = 1)) the path of P's function names
// a body that sees W's values, so no result is kept or taken there.
struct KeptCalls {
  std::optional<Env::Frame> top;
  std::unordered_map<std::string, std::vector<std::pair<std::vector<Value>, Value>>> results;
};

KeptCalls& keptCalls() {
  static KeptCalls k;
  return k;
}

std::optional<std::string> keptCallKey(const Env::Env& env, const Absyn::Path& path) {
  if (env.empty() || ZubOptions::debugFlag("failtrace") || Env::inModifiedInstance(env))
    return std::nullopt;
  const Absyn::Path* p = &path;
  if (const auto* fq = p->is<Absyn::FULLYQUALIFIED>()) p = &fq->path;
  const auto* qual = p->is<Absyn::QUALIFIED>();
  if (qual == nullptr || !detail::namedFromTop(env, qual->name)) return std::nullopt;
  KeptCalls& k = keptCalls();
  if (!k.top || !k.top->sameNode(env.back())) {
    k.results.clear();
    k.top = env.back();
  }
  return Absyn::pathString(*p);
}

// The interpreted body of a user function.
Result interpretCall(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& callExp,
                     const Absyn::Path& path, const std::vector<Value>& argValues,
                     const SymbolTable& st) {
  if (ZubOptions::debugFlag("noevalfunc")) fail();
  const std::optional<std::string> key = keptCallKey(env, path);
  if (key) {
    if (auto it = keptCalls().results.find(*key); it != keptCalls().results.end())
      for (const auto& [args, result] : it->second)
        if (args == argValues) return {cache, result, st};
  }
  // A result is kept only when the lookup, the instantiation and the call
  // wrote nothing: a kept result writes nothing either.
  const long writes = Effects::writes();
  // The constructor of an external object is not interpreted.
  if (Absyn::pathLastIdent(path) == "constructor") {
    bool constructor = false;
    try {
      cevalIsExternalObjectConstructor(cache, path, env);
      constructor = true;
    } catch (const Failure&) {
    }
    if (constructor) fail();
  }
  {
    const Lookup::ClassResult found = Lookup::lookupClass(cache, env, path, true);
    const SCode::Class& cls = found.cls;
    if (cls->partialPrefix || !cls->restriction.is<SCode::FUNCTION>()) fail();
    const Env::Env fenv =
        Inst::implicitFunctionInstantiation(found.cache, found.env,
                                            InstanceHierarchy::emptyInstHierarchy, Types::NOMOD{},
                                            Prefix::NOPRE{}, Connect::emptySet, cls, {})
            .env;
    const detail::ConstantValueSpan constants;
    Value v = Cevalfunc::cevalUserFunc(fenv, callExp, argValues, cls, {});
    if (key && Effects::writes() == writes) keptCalls().results[*key].emplace_back(argValues, v);
    return {found.cache, v, st};
  }
}

// The record built by the constructor of the call's record type.
Result recordConstructor(const Env::Cache& cache, const DAE::CALL& call,
                         const std::vector<Value>& argValues, const SymbolTable& st) {
  const auto& t = call.type.as<DAE::ET_COMPLEX>();
  const auto* record = t.state.is<ClassInf::RECORD>();
  if (!record || !ModUtil::pathEqual(record->path, call.path)) fail();
  std::vector<std::string> names;
  names.reserve(t.variables.size());
  for (const DAE::ExpVar& v : t.variables) names.push_back(v.name);
  return {cache, Values::RECORD{call.path, argValues, std::move(names), -1}, st};
}

// The value of a known external function of the class (an external
// function named as its external declaration) on the arguments.
Value knownExternal(const SCode::Class& cls, const std::vector<Value>& argValues) {
  if (!cls->restriction.is<SCode::EXTFUNCTION>()) fail();
  const auto& parts = cls->classDef.as<SCode::PARTS>();
  if (!parts.externalDecl) fail();
  const std::optional<std::string>& externalName = parts.externalDecl->funcName;
  isKnownExternalFunc(cls->name, externalName);
  return cevalKnownExternalFuncs2(cls->name, externalName, argValues);
}

}  // namespace

Result cevalCallFunction(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& callExp,
                         const std::vector<Value>& argValues, bool impl, const SymbolTable& st) {
  const auto* call = callExp.is<DAE::CALL>();
  if (!call) fail();
  // A known external function is computed directly; the class is looked
  // up once for the test, and only an external function goes on.
  std::optional<Lookup::ClassResult> found;
  try {
    found = Lookup::lookupClass(cache, env, call->path, false);
  } catch (const Failure&) {
  }
  if (found && found->cls->restriction.is<SCode::EXTFUNCTION>()) {
    try {
      return {found->cache, knownExternal(found->cls, argValues), st};
    } catch (const Failure&) {
    }
  }
  try {
    return interpretCall(cache, env, callExp, call->path, argValues, st);
  } catch (const Failure&) {
  }
  try {
    return recordConstructor(cache, *call, argValues, st);
  } catch (const Failure&) {
  }
  return cevalCompiledFunction(cache, env, call->path, argValues, st);
}

CacheValue cevalKnownExternalFuncs(const Env::Cache& cache, const Env::Env& env,
                                   const Absyn::Path& path, const std::vector<Value>& argValues) {
  const Lookup::ClassResult found = Lookup::lookupClass(cache, env, path, false);
  return {found.cache, knownExternal(found.cls, argValues)};
}

void isKnownExternalFunc(const std::string& name, const std::optional<std::string>& externalName) {
  if (!externalName || *externalName != name) fail();
  for (std::string_view known : knownExternalNames)
    if (known == name) return;
  fail();
}

Value cevalKnownExternalFuncs2(const std::string& name, const std::optional<std::string>& externalName,
                               const std::vector<Value>& argValues) {
  if (!externalName || *externalName != name) fail();
  auto real = [&](size_t k) { return argValues[k].as<Values::REAL>().real; };
  if (name == "atan2") {
    if (argValues.size() != 2) fail();
    return Values::REAL{System::atan2(real(0), real(1))};
  }
  if (argValues.size() != 1) fail();
  const double x = real(0);
  if (name == "asin") return Values::REAL{System::asin(x)};
  if (name == "cosh") return Values::REAL{System::cosh(x)};
  if (name == "log") return Values::REAL{System::log(x)};
  if (name == "sin") return Values::REAL{realSin(x)};
  if (name == "tan") return Values::REAL{realDiv(realSin(x), realCos(x))};
  if (name == "tanh") return Values::REAL{System::tanh(x)};
  if (name == "sinh") return Values::REAL{System::sinh(x)};
  if (name == "log10") return Values::REAL{System::log10(x)};
  if (name == "exp") return Values::REAL{realExp(x)};
  if (name == "cos") return Values::REAL{realCos(x)};
  if (name == "atan") return Values::REAL{System::atan(x)};
  if (name == "acos") return Values::REAL{System::acos(x)};
  fail();
}

void cevalIsExternalObjectConstructor(const Env::Cache& cache, const Absyn::Path& path,
                                      const Env::Env& env) {
  if (Absyn::pathLastIdent(path) != "constructor") fail();
  const Absyn::Path objectPath = Absyn::stripLast(path);
  const Lookup::TypeResult found = Lookup::lookupType(cache, env, objectPath, true);
  Types::externalObjectConstructorType(found.type);
}

}  // namespace Ceval
