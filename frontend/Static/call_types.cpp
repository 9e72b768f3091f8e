// The candidate function types of a call, the instantiation of the called
// function into the flat model's function tree and the properties of a call
// result.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/DAEUtil.hpp"
#include "frontend/Env.hpp"
#include "frontend/Connect.hpp"
#include "frontend/Inst.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "frontend/Prefix.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Static {

Types::Type createActualFunctype(const Types::Type& fnType, const std::vector<Slot>& slots,
                                 bool checkTypes) {
  if (checkTypes) return fnType;
  const auto& f = fnType.kind.as<Types::T_FUNCTION>();
  return Types::Type{Types::T_FUNCTION{funcargLstFromSlots(slots), f.resultType, f.inlineType},
                     fnType.path};
}

ElabTypesResult elabTypes(const Env::Cache& cache, const Env::Env& env,
                          const std::vector<Absyn::Exp>& args,
                          const std::vector<Absyn::NamedArg>& nargs,
                          const std::vector<Types::Type>& candidates, bool checkTypes, bool impl) {
  // The candidates in lookup order, each with the cache this call was given;
  // the first that takes the arguments wins, and a candidate that is no
  // function type ends the search.
  size_t tried = 0;
  for (const Types::Type& t : candidates) {
    const auto* f = t.kind.is<Types::T_FUNCTION>();
    if (!f) break;
    ++tried;
    try {
      InputArgsResult in = elabInputArgs(cache, env, args, nargs, makeEmptySlots(f->arguments),
                                         checkTypes, impl, {});
      std::vector<Types::ArrayDim> dims = slotsVectorizable(in.slots);
      const Types::Type r = Types::fixPolymorphicRestype(f->resultType, in.bindings);
      const Types::Type actual = createActualFunctype(
          Types::Type{Types::T_FUNCTION{f->arguments, r, f->inlineType}, t.path}, in.slots,
          checkTypes);
      return ElabTypesResult{std::move(in.cache), std::move(in.exps),  std::move(in.consts), r,
                             actual,              std::move(dims),     std::move(in.slots),
                             std::move(in.dae)};
    } catch (const Failure&) {
    }
  }
  if (ZubOptions::debugFlag("failtrace"))
    for (size_t i = 0; i <= tried; ++i) Debug::fprintln("failtrace", "- Static.elabTypes failed.");
  fail();
}

namespace {

// The function trees that instantiating a function looked up by its path
// gave, by the class and the fully qualified path. A function that the
// cache records as instantiated may have been instantiated in an attempt
// whose flat model was dropped (the constants of a package, instantiated to
// look a class up in it, bound to calls of the package's functions): a call
// of it gets the functions it needs from here, so that the flat model holds
// every function it calls.
struct InstantiatedFunction {
  SCode::Class cls;  // keeps the class alive, so that its address names it
  DAE::DAElist functions;
};

constexpr std::size_t maxInstantiatedFunctions = 20000;

std::unordered_map<std::string, InstantiatedFunction>& instantiatedFunctions() {
  static std::unordered_map<std::string, InstantiatedFunction> table;
  return table;
}

std::string instantiatedKey(const SCode::Class& cls, const Absyn::Path& fq) {
  return std::to_string(reinterpret_cast<std::uintptr_t>(cls.identity())) + " " + Absyn::pathString(fq);
}

// Instantiates the class of the function and enters its function elements
// into a function tree. A class looked up here is recorded as instantiated
// first, so that a recursive function stops at the test for functions
// instantiated before; a class given by the caller is not recorded.
std::pair<Env::Cache, DAE::DAElist> instantiateFunction(const Env::Cache& cache,
                                                        const Env::Env& env,
                                                        const Absyn::Path& fn,
                                                        const std::optional<SCode::Class>& cls) {
  const Prefix::Prefix noPrefix = Prefix::NOPRE{};
  if (!cls) {
    const Lookup::ClassResult r = Lookup::lookupClass(cache, env, fn, false);
    auto [c, fq] = Inst::makeFullyQualified(r.cache, r.env, fn);
    c = Env::addCachedInstFunc(c, fq);
    Inst::EnvDaeResult ir = Inst::implicitFunctionInstantiation(
        c, r.env, InstanceHierarchy::emptyInstHierarchy, Types::NOMOD{}, noPrefix,
        Connect::emptySet, r.cls, {});
    DAE::DAElist functions = DAEUtil::addDaeFunction(ir.dae);
    std::unordered_map<std::string, InstantiatedFunction>& table = instantiatedFunctions();
    if (table.size() >= maxInstantiatedFunctions) table.clear();
    table.insert_or_assign(instantiatedKey(r.cls, fq), InstantiatedFunction{r.cls, functions});
    return {std::move(ir.cache), std::move(functions)};
  }
  auto [c, fq] = Inst::makeFullyQualified(cache, env, fn);
  Inst::EnvDaeResult ir = Inst::implicitFunctionInstantiation(
      c, env, InstanceHierarchy::emptyInstHierarchy, Types::NOMOD{}, noPrefix, Connect::emptySet,
      *cls, {});
  return {std::move(ir.cache), DAEUtil::addDaeFunction(ir.dae)};
}

}  // namespace

std::pair<Env::Cache, DAE::DAElist> instantiateDaeFunction(const Env::Cache& cache,
                                                           const Env::Env& env,
                                                           const Absyn::Path& fn, bool builtin,
                                                           const std::optional<SCode::Class>& cls) {
  if (builtin) return {cache, DAEUtil::emptyDae};
  try {
    if (isExternalObjectFunction(cache, env, fn).second) return {cache, DAEUtil::emptyDae};
  } catch (const Failure&) {
  }
  if (!cls) {
    // A function calling itself.
    try {
      if (Absyn::pathSuffixOf(fn, Env::getEnvName(env))) return {cache, DAEUtil::emptyDae};
    } catch (const Failure&) {
    }
  }
  // The function instantiated before; what finding it out said is replaced
  // when the function is instantiated now.
  std::vector<ErrorQueue::ErrorMessage> lookedUp;
  ErrorQueue::setCheckpoint();
  try {
    Lookup::ClassResult r = Lookup::lookupClass(cache, env, fn, false);
    auto [c, fq] = Inst::makeFullyQualified(r.cache, r.env, fn);
    Env::getCachedInstFunc(c, fq);
    ErrorQueue::deleteCheckpoint();
    if (auto it = instantiatedFunctions().find(instantiatedKey(r.cls, fq)); it != instantiatedFunctions().end())
      return {std::move(c), it->second.functions};
    return {std::move(c), DAEUtil::emptyDae};
  } catch (const Failure&) {
    lookedUp = ErrorQueue::takeSinceCheckpoint();
    ErrorQueue::putBack(lookedUp);
  }
  try {
    std::pair<Env::Cache, DAE::DAElist> r = instantiateFunction(cache, env, fn, cls);
    Error::markReplaced(lookedUp);
    return r;
  } catch (const Failure&) {
    print("instantiateDaeFunction failed for " + Absyn::pathString(fn) + "\n");
    throw;
  }
}

Types::TupleConst checkConst(const Types::Type& type, Types::Const constness) {
  if (type.kind.is<Types::T_TUPLE>())
    Error::addMessage(Error::INTERNAL_ERROR, {"No suport for tuples built by tuples"});
  return Types::SINGLE_CONST{constness};
}

std::vector<Types::TupleConst> checkConsts(const std::vector<Types::Type>& types,
                                           Types::Const constness) {
  std::vector<Types::TupleConst> out;
  out.reserve(types.size());
  for (const Types::Type& t : types) out.push_back(checkConst(t, constness));
  return out;
}

Types::TupleConst elabConsts(const Types::Type& resultType, Types::Const constness) {
  if (const auto* t = resultType.kind.is<Types::T_TUPLE>())
    return Types::TUPLE_CONST{checkConsts(t->elementTypes, constness)};
  return Types::TUPLE_CONST{checkConsts({resultType}, constness)};
}

Types::Properties getProperties(const Types::Type& resultType, const Types::TupleConst& tc) {
  if (resultType.kind.is<Types::T_TUPLE>()) return Types::PROP_TUPLE{resultType, tc};
  if (const auto* s = tc.is<Types::SINGLE_CONST>()) return Types::PROP{resultType, s->constness};
  if (const auto* l = tc.is<Types::TUPLE_CONST>())
    if (l->tupleConsts.size() == 1)
      if (const auto* s = l->tupleConsts.front().is<Types::SINGLE_CONST>())
        return Types::PROP{resultType, s->constness};
  if (ZubOptions::debugFlag("failtrace")) {
    Debug::fprint("failtrace", "- get_properties failed: ");
    Debug::fprint("failtrace", Types::unparseType(resultType));
    Debug::fprint("failtrace", ", ");
    Debug::fprintln("failtrace", Types::unparseTupleconst(tc));
  }
  fail();
}

Types::Type stripExtraArgsFromType(long n, const Types::Type& fnType) {
  Types::Type t = fnType;
  for (long i = 0; i < n; ++i) {
    const auto* f = t.kind.is<Types::T_FUNCTION>();
    if (!f || f->arguments.empty()) {
      Debug::fprintln("failtrace", "- Static.stripExtraArgsFromType failed");
      fail();
    }
    std::vector<Types::FuncArg> params(f->arguments.begin(), f->arguments.end() - 1);
    t = Types::Type{Types::T_FUNCTION{std::move(params), f->resultType, f->inlineType}, t.path};
  }
  return t;
}

std::pair<std::vector<DAE::Exp>, std::vector<Types::Type>> elabArglist(
    const std::vector<Types::Type>& params,
    const std::vector<std::pair<DAE::Exp, Types::Type>>& args) {
  if (params.size() != args.size()) fail();
  std::vector<DAE::Exp> exps;
  std::vector<Types::Type> types;
  exps.reserve(args.size());
  types.reserve(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    auto [e, t] = Types::matchType(args[i].first, args[i].second, params[i], false);
    exps.push_back(std::move(e));
    types.push_back(std::move(t));
  }
  return {std::move(exps), std::move(types)};
}

}  // namespace Static
