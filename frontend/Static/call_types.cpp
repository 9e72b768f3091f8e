// The candidate function types of a call, the instantiation of the called
// function into the flat model's function tree and the properties of a call
// result.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/DAEUtil.hpp"
#include "frontend/Env.hpp"
#include "frontend/Connect.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/function_watch.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "frontend/Prefix.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "base/ErrorQueue.hpp"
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
//
// A function of a plain scope (one in no modified instance and no
// component's scope) whose instantiation wrote, queued and read nothing is
// also given from here, not instantiated again, while the instantiation it
// was made in runs, where it is found in the same frames (equal field for
// field where they are not the very same): a function reads only the
// classes and constants of its scope, which an attempt whose flat model was
// dropped sees as the next one does, so a
// package whose constants call a library's functions, instantiated to look
// a class up in it once for every such lookup, does not instantiate those
// functions each time. Only where none of the bindings whose cycle guard
// the instantiation asked about is under way; a repeat asks them again,
// sets the current component the instantiation left and records what it
// recorded. A tree is complete when no function it calls was met under way
// (a recursion, whose caller is not entered again) and no incomplete tree
// was taken into it: only a complete tree is kept.
struct KeptInstantiation {
  long instantiation;
  Env::Env scope;
  Inst::FunctionWatch::Reads reads;
  ErrorQueue::CurrentComponent left;
  std::vector<Absyn::ComponentRef> recorded;
  std::optional<Env::Env> initialEnv;
};

struct InstantiatedFunction {
  SCode::Class cls;  // keeps the class alive, so that its address names it
  DAE::DAElist functions;
  bool complete = true;
  std::optional<KeptInstantiation> kept = std::nullopt;
};

// The number of function trees given without all their functions so far.
long& incompleteTrees() {
  static long n = 0;
  return n;
}

constexpr std::size_t maxInstantiatedFunctions = 20000;

std::unordered_map<std::string, InstantiatedFunction>& instantiatedFunctions() {
  static std::unordered_map<std::string, InstantiatedFunction> table;
  return table;
}

std::string instantiatedKey(const SCode::Class& cls, const Absyn::Path& fq) {
  return std::to_string(reinterpret_cast<std::uintptr_t>(cls.identity())) + " " + Absyn::pathString(fq);
}

// Whether a function found in env may be kept: env is a plain scope, and
// nothing is traced.
bool keepable(const Env::Env& env) {
  return !env.empty() && !env.node()->inModifiedInstance && !env.node()->inComponentScope &&
         Inst::instantiationUnderWay() && !ZubOptions::debugFlag("noCache") &&
         !ZubOptions::debugFlag("failtrace") && !ZubOptions::debugFlag("insttr");
}

using FunctionTree = std::pair<Env::Cache, DAE::DAElist>;

// The kept tree of the function f, found in env and named fq, with the
// cache c of its lookup as instantiating it would leave it; none where
// there is none or it does not hold now.
std::optional<FunctionTree> keptTree(const InstantiatedFunction& f, const Env::Env& env, const Env::Cache& c,
                                     const Absyn::Path& fq) {
  if (!f.kept || !keepable(env)) return std::nullopt;
  const KeptInstantiation& kept = *f.kept;
  if (kept.instantiation != *Inst::instantiationUnderWay() || !Env::sameEnv(kept.scope, env) ||
      !Ceval::bindingReadsHold(kept.reads.bindings) || !ErrorQueue::readsHold(kept.reads.messages))
    return std::nullopt;
  Ceval::replayBindingReads(kept.reads.bindings);
  ErrorQueue::restoreCurrentComponent(kept.left);
  HashTable5::HashTable functions = Env::addCachedInstFunc(c, fq)->instantiatedFunctions;
  for (const Absyn::ComponentRef& r : kept.recorded) functions = HashTable5::add({r, 0}, functions);
  std::optional<Env::Env> initialEnv = c->initialEnv ? c->initialEnv : kept.initialEnv;
  return FunctionTree{Env::CACHE{c->scopeTree, std::move(initialEnv), std::move(functions)}, f.functions};
}

// Whether the cache records the function as instantiated.
bool recorded(const Env::Cache& cache, const Absyn::Path& fq) {
  try {
    Env::getCachedInstFunc(cache, fq);
    return true;
  } catch (const Failure&) {
    return false;
  }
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
    const long incompleteBefore = incompleteTrees();
    std::optional<Inst::FunctionWatch> watch;
    if (keepable(r.env)) watch.emplace();
    Inst::EnvDaeResult ir = Inst::implicitFunctionInstantiation(
        c, r.env, InstanceHierarchy::emptyInstHierarchy, Types::NOMOD{}, noPrefix,
        Connect::emptySet, r.cls, {});
    DAE::DAElist functions = DAEUtil::addDaeFunction(ir.dae);
    InstantiatedFunction entry{r.cls, functions, incompleteTrees() == incompleteBefore};
    if (watch && entry.complete) {
      if (std::optional<Inst::FunctionWatch::Reads> reads = watch->succeededForRepeat()) {
        std::vector<Absyn::ComponentRef> recorded;
        for (const Absyn::ComponentRef& f : HashTable5::hashTableKeyList(ir.cache->instantiatedFunctions))
          if (!HashTable5::Ops::find(f, c->instantiatedFunctions)) recorded.push_back(f);
        entry.kept = KeptInstantiation{*Inst::instantiationUnderWay(), r.env, std::move(*reads),
                                       ErrorQueue::currentComponent(), std::move(recorded), ir.cache->initialEnv};
      }
    }
    std::unordered_map<std::string, InstantiatedFunction>& table = instantiatedFunctions();
    if (table.size() >= maxInstantiatedFunctions) table.clear();
    table.insert_or_assign(instantiatedKey(r.cls, fq), std::move(entry));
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
  // The function instantiated before, or kept; what finding it out said is
  // replaced when the function is instantiated now.
  std::vector<ErrorQueue::ErrorMessage> lookedUp;
  ErrorQueue::setCheckpoint();
  const ErrorQueue::QueueMark mark = ErrorQueue::queueEnd();
  try {
    Lookup::ClassResult r = Lookup::lookupClass(cache, env, fn, false);
    auto [c, fq] = Inst::makeFullyQualified(r.cache, r.env, fn);
    const auto it = instantiatedFunctions().find(instantiatedKey(r.cls, fq));
    if (!recorded(c, fq)) {
      // A tree kept where the lookup said nothing.
      const ErrorQueue::QueueMark end = ErrorQueue::queueEnd();
      std::optional<FunctionTree> kept;
      if (!cls && it != instantiatedFunctions().end() && end.messages == mark.messages && end.dropped == mark.dropped)
        kept = keptTree(it->second, r.env, c, fq);
      if (!kept) fail();
      ErrorQueue::deleteCheckpoint();
      return std::move(*kept);
    }
    ErrorQueue::deleteCheckpoint();
    if (it != instantiatedFunctions().end()) {
      if (!it->second.complete) ++incompleteTrees();
      return {std::move(c), it->second.functions};
    }
    ++incompleteTrees();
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
