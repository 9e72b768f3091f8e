// The actual arguments of a call typed against the parameters of one
// candidate function type and put into its slots: positional arguments by
// position, named ones by name, each converted to its parameter's type or
// accepted as a vectorised argument.
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Dump.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Static {

InputArgsResult elabInputArgs(const Env::Cache& cache, const Env::Env& env,
                              const std::vector<Absyn::Exp>& args,
                              const std::vector<Absyn::NamedArg>& nargs,
                              const std::vector<Slot>& slots, bool checkTypes, bool impl,
                              const Types::PolymorphicBindings& bindings) {
  if (!args.empty()) {
    ArgsFillResult pos = elabPositionalInputArgs(cache, env, args, funcargLstFromSlots(slots),
                                                 slots, checkTypes, impl, bindings);
    InputArgsResult rest =
        elabInputArgs(pos.cache, env, {}, nargs, pos.slots, checkTypes, impl, pos.bindings);
    pos.consts.insert(pos.consts.end(), rest.consts.begin(), rest.consts.end());
    rest.consts = std::move(pos.consts);
    rest.dae = DAEUtil::joinDaes(pos.dae, rest.dae);
    // The expressions are the filled values in parameter order, those of the
    // positional arguments included.
    rest.exps = expListFromSlots(rest.slots);
    return rest;
  }
  if (nargs.empty())
    return InputArgsResult{cache, {}, slots, {Types::Const::C_CONST}, bindings, DAEUtil::emptyDae};
  ArgsFillResult named = elabNamedInputArgs(cache, env, nargs, funcargLstFromSlots(slots), slots,
                                            checkTypes, impl, bindings);
  std::vector<DAE::Exp> exps = expListFromSlots(named.slots);
  return InputArgsResult{std::move(named.cache), std::move(exps),          std::move(named.slots),
                         std::move(named.consts), std::move(named.bindings), std::move(named.dae)};
}

namespace {

// One argument typed once for all the roads tried: the cache after it, its
// expression, type, constness and elements.
struct TypedArgument {
  Env::Cache cache;
  DAE::Exp exp;
  Types::Type type;
  Types::Const constness;
  DAE::DAElist dae;
};

std::optional<TypedArgument> typeArgument(const Env::Cache& cache, const Env::Env& env,
                                          const Absyn::Exp& arg, bool impl, bool requireProp) {
  try {
    // Typed once for all the roads of the call (callsDetail::CallArguments).
    auto [c, e, props, dae] =
        callsDetail::typeCallArgument(cache, env, arg, impl, callsDetail::argumentSymbolTable());
    if (requireProp && !props.is<Types::PROP>()) return std::nullopt;
    const Types::Type t = Types::getPropType(props);
    const Types::Const k = Types::propAllConst(props);
    return TypedArgument{std::move(c), std::move(e), t, k, std::move(dae)};
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// A road through one argument: the converted expression, the dimensions by
// which it exceeds its parameter and the bindings after it.
struct Road {
  DAE::Exp exp;
  std::vector<Types::ArrayDim> dims;
  Types::PolymorphicBindings bindings;
};

std::optional<Road> matchingRoad(const TypedArgument& a, const Types::Type& vt,
                                 const Types::PolymorphicBindings& bindings) {
  try {
    auto [e, t, b] = Types::matchTypePolymorphic(a.exp, a.type, vt, bindings, false);
    return Road{std::move(e), {}, std::move(b)};
  } catch (const Failure&) {
    return std::nullopt;
  }
}

std::optional<Road> vectorisingRoad(const TypedArgument& a, const Types::Type& vt) {
  try {
    auto [e, t, dims, b] = Types::vectorizableType(a.exp, a.type, vt);
    return Road{std::move(e), std::move(dims), std::move(b)};
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// fillSlot for the slot at a known position: filled in place when the slot
// there has the name and is free (the common case of positional arguments),
// otherwise through fillSlot with its search and reports.
void fillSlotAt(std::vector<Slot>& slots, size_t at, const Types::FuncArg& param,
                const DAE::Exp& exp, const std::vector<Types::ArrayDim>& dims, bool checkTypes) {
  if (at < slots.size() && !slots[at].filled && slots[at].argument.first == param.first) {
    Slot& s = slots[at];
    if (!checkTypes) s.argument.second = param.second;
    s.filled = true;
    s.value = exp;
    s.vectorDims = dims;
    return;
  }
  slots = fillSlot(param, exp, dims, slots, checkTypes);
}

template <class T>
bool contains(const std::vector<T>& list, const T& x) {
  for (const T& y : list)
    if (y == x) return true;
  return false;
}

}  // namespace

ArgsFillResult elabPositionalInputArgs(const Env::Cache& cache, const Env::Env& env,
                                       const std::vector<Absyn::Exp>& args,
                                       const std::vector<Types::FuncArg>& params,
                                       const std::vector<Slot>& slots, bool checkTypes, bool impl,
                                       const Types::PolymorphicBindings& bindings) {
  // Arguments are typed left to right, each once (with the cache the one
  // before it left); a typing failure fails the whole. More arguments than
  // parameters fail once the parameters are used up.
  const size_t n = args.size();
  std::vector<std::optional<TypedArgument>> typed(n);
  std::vector<bool> tried(n, false);
  auto cacheBefore = [&](size_t i) -> const Env::Cache& {
    return i == 0 ? cache : typed[i - 1]->cache;
  };
  auto typeAt = [&](size_t i) -> const TypedArgument* {
    if (!tried[i]) {
      tried[i] = true;
      typed[i] = typeArgument(cacheBefore(i), env, args[i], impl, false);
    }
    return typed[i] ? &*typed[i] : nullptr;
  };

  std::vector<Slot> out = slots;
  std::vector<Types::Const> consts;
  consts.reserve(n);
  DAE::DAElist dae = DAEUtil::emptyDae;
  auto collect = [&] {
    for (size_t i = 0; i < n; ++i) {
      consts.push_back(typed[i]->constness);
      dae = DAEUtil::joinDaes(dae, typed[i]->dae);
    }
  };

  if (!checkTypes) {
    // No conversion: each slot takes the argument as it is, with its type.
    for (size_t i = 0; i < n; ++i)
      if (i >= params.size() || !typeAt(i)) fail();
    for (size_t i = n; i-- > 0;)
      fillSlotAt(out, i, {params[i].first, typed[i]->type}, typed[i]->exp, {}, false);
    collect();
    return ArgsFillResult{cacheBefore(n), std::move(out), std::move(consts), bindings,
                          std::move(dae)};
  }

  // Each argument either matches its parameter (binding type variables) or
  // is vectorised over its extra dimensions; the first road whose rest of
  // the arguments succeeds wins. The rest depends only on the bindings it is
  // given, so a rest that failed with some bindings is not run again with
  // them.
  struct Level {
    Types::PolymorphicBindings in;
    bool vectorised;
    Road road;
  };
  std::vector<Level> levels;
  levels.reserve(n);
  std::vector<std::vector<Types::PolymorphicBindings>> failedWith(n + 1);

  // Tries the roads of level i from the given one on; true when one leads on.
  auto enter = [&](size_t i, const Types::PolymorphicBindings& in, bool fromVectorising) {
    const TypedArgument* a = i < params.size() ? typeAt(i) : nullptr;
    if (!a || contains(failedWith[i], in)) return false;
    const Types::Type& vt = params[i].second;
    if (!fromVectorising) {
      if (std::optional<Road> r = matchingRoad(*a, vt, in)) {
        if (!contains(failedWith[i + 1], r->bindings)) {
          levels.push_back(Level{in, false, std::move(*r)});
          return true;
        }
      }
    }
    if (std::optional<Road> r = vectorisingRoad(*a, vt)) {
      if (!contains(failedWith[i + 1], r->bindings)) {
        levels.push_back(Level{in, true, std::move(*r)});
        return true;
      }
    }
    failedWith[i].push_back(in);
    return false;
  };

  Types::PolymorphicBindings next = bindings;
  for (;;) {
    const size_t i = levels.size();
    if (i == n) break;
    if (enter(i, next, false)) {
      next = levels.back().road.bindings;
      continue;
    }
    // Back to the nearest level that still has its vectorising road.
    bool resumed = false;
    while (!levels.empty()) {
      Level top = std::move(levels.back());
      levels.pop_back();
      const size_t k = levels.size();
      if (!top.vectorised && enter(k, top.in, true)) {
        next = levels.back().road.bindings;
        resumed = true;
        break;
      }
      if (top.vectorised || !contains(failedWith[k], top.in)) failedWith[k].push_back(top.in);
    }
    if (!resumed) fail();
  }

  // Slots are filled from the last argument to the first. A matched
  // argument hands on the bindings of the arguments after it, a vectorised
  // one its own.
  Types::PolymorphicBindings result = next;
  for (size_t i = n; i-- > 0;) {
    const Level& l = levels[i];
    fillSlotAt(out, i, params[i], l.road.exp, l.road.dims, true);
    if (l.vectorised) result = l.road.bindings;
  }
  collect();
  return ArgsFillResult{cacheBefore(n), std::move(out), std::move(consts), std::move(result),
                        std::move(dae)};
}

Types::Type findNamedArgType(const std::string& name, const std::vector<Types::FuncArg>& params) {
  for (const Types::FuncArg& p : params)
    if (p.first == name) return p.second;
  fail();
}

ArgsFillResult elabNamedInputArgs(const Env::Cache& cache, const Env::Env& env,
                                  const std::vector<Absyn::NamedArg>& nargs,
                                  const std::vector<Types::FuncArg>& params,
                                  const std::vector<Slot>& slots, bool checkTypes, bool impl,
                                  const Types::PolymorphicBindings& bindings) {
  const size_t n = nargs.size();
  auto traceFailure = [&](size_t i) {
    if (!ZubOptions::debugFlag("failtrace")) return;
    std::string text = "Static.elabNamedInputArgs failed for first named argument in: (";
    for (size_t k = i; k < n; ++k) {
      if (k > i) text += ", ";
      text += Dump::printNamedArgStr(nargs[k]);
    }
    Debug::fprintln("failtrace", text + ")");
  };
  // Named arguments are typed once each, left to right.
  std::vector<std::optional<TypedArgument>> typed(n);
  std::vector<std::optional<Types::Type>> paramTypes(n);
  std::vector<bool> tried(n, false);
  auto cacheBefore = [&](size_t i) -> const Env::Cache& {
    return i == 0 ? cache : typed[i - 1]->cache;
  };
  auto typeAt = [&](size_t i) -> const TypedArgument* {
    if (!tried[i]) {
      tried[i] = true;
      typed[i] = typeArgument(cacheBefore(i), env, nargs[i].argValue, impl, true);
      if (typed[i]) {
        try {
          paramTypes[i] = findNamedArgType(nargs[i].argName, params);
        } catch (const Failure&) {
          typed[i].reset();
        }
      }
    }
    return typed[i] ? &*typed[i] : nullptr;
  };

  std::vector<Types::Const> consts;
  DAE::DAElist dae = DAEUtil::emptyDae;
  auto collect = [&] {
    for (size_t i = 0; i < n; ++i) {
      consts.push_back(typed[i]->constness);
      dae = DAEUtil::joinDaes(dae, typed[i]->dae);
    }
  };

  if (!checkTypes) {
    std::vector<Slot> out = slots;
    for (size_t i = 0; i < n; ++i) {
      try {
        const TypedArgument* a = typeAt(i);
        if (!a) fail();
        out = fillSlot({nargs[i].argName, *paramTypes[i]}, a->exp, {}, out, false);
      } catch (const Failure&) {
        for (size_t k = i + 1; k-- > 0;) traceFailure(k);
        throw;
      }
    }
    collect();
    return ArgsFillResult{cacheBefore(n), std::move(out), std::move(consts), bindings,
                          std::move(dae)};
  }

  // The same search as for positional arguments, with the slots filled in
  // argument order, so the state a rest depends on is slots and bindings.
  struct State {
    std::vector<Slot> slots;
    Types::PolymorphicBindings bindings;
    bool operator==(const State&) const = default;
  };
  struct Level {
    State in;
    bool vectorised;
    std::optional<Road> matching;
    State out;
  };
  std::vector<Level> levels;
  std::vector<std::vector<State>> failedWith(n + 1);

  auto tryRoad = [&](size_t i, const State& in, const Road& r, bool vectorised,
                     std::optional<Road> matching) {
    try {
      State out{fillSlot({nargs[i].argName, *paramTypes[i]}, r.exp, r.dims, in.slots, true),
                r.bindings};
      if (contains(failedWith[i + 1], out)) return false;
      levels.push_back(Level{in, vectorised, std::move(matching), std::move(out)});
      return true;
    } catch (const Failure&) {
      return false;
    }
  };
  auto enter = [&](size_t i, const State& in, const std::optional<Road>& triedMatching,
                   bool fromVectorising) {
    const TypedArgument* a = typeAt(i);
    if (!a || contains(failedWith[i], in)) return false;
    const Types::Type& vt = *paramTypes[i];
    std::optional<Road> m = triedMatching;
    if (!fromVectorising) {
      m = matchingRoad(*a, vt, in.bindings);
      if (m && tryRoad(i, in, *m, false, m)) return true;
    }
    // The vectorising road, unless it would fill the slot just as the
    // matching road did.
    if (std::optional<Road> v = vectorisingRoad(*a, vt)) {
      const bool same = m && v->dims.empty() && v->exp == m->exp && v->bindings == m->bindings;
      if (!same && tryRoad(i, in, *v, true, m)) return true;
    }
    failedWith[i].push_back(in);
    traceFailure(i);
    return false;
  };

  State next{slots, bindings};
  for (;;) {
    const size_t i = levels.size();
    if (i == n) break;
    if (enter(i, next, std::nullopt, false)) {
      next = levels.back().out;
      continue;
    }
    bool resumed = false;
    while (!levels.empty()) {
      Level top = std::move(levels.back());
      levels.pop_back();
      const size_t k = levels.size();
      if (!top.vectorised && enter(k, top.in, top.matching, true)) {
        next = levels.back().out;
        resumed = true;
        break;
      }
      if (!contains(failedWith[k], top.in)) {
        failedWith[k].push_back(top.in);
        traceFailure(k);
      }
    }
    if (!resumed) fail();
  }
  collect();
  return ArgsFillResult{cacheBefore(n), std::move(next.slots), std::move(consts),
                        std::move(next.bindings), std::move(dae)};
}

std::pair<Env::Cache, DAE::Exp> getOptionalNamedArg(
    const Env::Cache& cache, const Env::Env& env,
    const std::optional<Session::Symboltable>& symbolTable, bool impl, const std::string& name,
    const Types::Type& type, const std::vector<Absyn::NamedArg>& nargs, const DAE::Exp& dflt) {
  for (const Absyn::NamedArg& a : nargs) {
    if (a.argName != name) continue;
    try {
      auto [c, e, props, st, dae] = elabExp(cache, env, a.argValue, impl, symbolTable, true);
      const auto& p = props.as<Types::PROP>();
      auto [e2, t2] = Types::matchType(e, p.type, type, true);
      return {std::move(c), std::move(e2)};
    } catch (const Failure&) {
    }
  }
  return {cache, dflt};
}

std::vector<DAE::Exp> elabVariablenames(const std::vector<Absyn::Exp>& exps) {
  std::vector<DAE::Exp> out;
  out.reserve(exps.size());
  for (const Absyn::Exp& e : exps)
    out.emplace_back(DAE::CODE{Absyn::C_VARIABLENAME{e.as<Absyn::CREF>().componentRef},
                               DAE::ET_OTHER{}});
  return out;
}

bool onlyCrefExpressions(const std::vector<Absyn::Exp>& exps) {
  for (const Absyn::Exp& e : exps) {
    const auto* c = e.is<Absyn::CREF>();
    if (!c || c->componentRef.is<Absyn::WILD>()) return false;
  }
  return true;
}

}  // namespace Static
