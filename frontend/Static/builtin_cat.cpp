// The concatenation built-ins cat(k, a1, a2, ...) and array(a1, a2, ...).
#include <string>
#include <vector>

#include "backend/DAEUtil.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Static.hpp"
#include "frontend/Types.hpp"
#include "runtime/Union.hpp"
#include "util/Error.hpp"

namespace Static {

using callsDetail::builtinCall;
using callsDetail::printAbsynExps;
using callsDetail::realType;

namespace {

// The type of the first array with its k-th dimension multiplied by n.
Types::Type elabBuiltinCat2(const Types::Type& t, long k, long n) {
  const auto& a = t.kind.as<Types::T_ARRAY>();
  if (k == 1 && a.dimension)
    return Types::Type{Types::T_ARRAY{*a.dimension * n, a.elementType}, t.path};
  if (k <= 1) fail();
  return Types::Type{Types::T_ARRAY{a.dimension, elabBuiltinCat2(a.elementType, k - 1, n)},
                     t.path};
}

}  // namespace

BuiltinResult elabBuiltinCat(const Env::Cache& cache, const Env::Env& env,
                             const std::vector<Absyn::Exp>& args,
                             const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.empty()) fail();
  auto [c1, dim, dprops, st, dae1] = elabExp(cache, env, args.front(), impl, std::nullopt, true);
  const auto* dp = dprops.is<Types::PROP>();
  if (!dp || !dp->type.kind.is<Types::T_INTEGER>()) {
    Error::addMessage(Error::ARGUMENT_MUST_BE_INTEGER, {"First", "cat"});
    fail();
  }
  const std::vector<Absyn::Exp> arrays(args.begin() + 1, args.end());
  try {
    auto [c2, v, st2] = Ceval::ceval(c1, env, dim, false, std::nullopt, std::nullopt,
                                     Ceval::ReportMode::REPORT);
    const long k = v.as<Values::INTEGER>().integer;
    auto [c3, es, props, st3, dae2] = elabExpList(c2, env, arrays, impl, std::nullopt, true);
    if (!sameDimensions(props)) fail();
    const Types::Const c = Types::constAnd(dp->constness, elabArrayConst(props));
    const Types::Type t = elabBuiltinCat2(props.front().as<Types::PROP>().type, k,
                                          static_cast<long>(props.size()));
    std::vector<DAE::Exp> callArgs{dim};
    callArgs.insert(callArgs.end(), es.begin(), es.end());
    return {std::move(c3), builtinCall("cat", std::move(callArgs), Types::elabType(t)),
            Types::PROP{t, c}, DAEUtil::joinDaes(dae1, dae2)};
  } catch (const Failure&) {
  }
  try {
    auto [c3, es, props, st3, dae2] = elabExpList(c1, env, arrays, impl, std::nullopt, true);
    if (!sameDimensions(props))
      Error::addMessage(Error::DIFFERENT_DIM_SIZE_IN_ARGUMENTS, {"cat(" + printAbsynExps(args) + ")"});
  } catch (const Failure&) {
  }
  fail();
}

BuiltinResult elabBuiltinArray(const Env::Cache& cache, const Env::Env& env,
                               const std::vector<Absyn::Exp>& args,
                               const std::vector<Absyn::NamedArg>&, bool impl) {
  auto [c, es, props, st, dae] = elabExpList(cache, env, args, impl, std::nullopt, true);
  if (props.empty()) fail();
  if (!sameDimensions(props)) {
    Error::addMessage(Error::DIFFERENT_DIM_SIZE_IN_ARGUMENTS, {"array"});
  }
  // Every argument converted to Real when one is Real, else to the first
  // argument's type; the array has the converted type and the least
  // constness of all arguments.
  std::vector<Types::Type> types;
  for (const Types::Properties& p : props) types.push_back(Types::getPropType(p));
  std::vector<Types::Properties> expected;
  if (Types::containReal(types))
    expected.push_back(Types::PROP{realType(), Types::Const::C_VAR});
  expected.push_back(props.front());
  for (const Types::Properties& ex : expected) {
    try {
      std::vector<DAE::Exp> converted;
      std::optional<Types::Type> t;
      Types::Const k = Types::Const::C_CONST;
      for (size_t i = 0; i < es.size(); ++i) {
        auto [e2, p2] = Types::matchProp(es[i], props[i], ex, true);
        converted.push_back(std::move(e2));
        if (!t) t = Types::getPropType(p2);
        k = Types::constAnd(k, Types::propAllConst(props[i]));
      }
      const Types::Type at = Types::Type{
          Types::T_ARRAY{static_cast<long>(args.size()), *t}, std::nullopt};
      return {std::move(c),
              DAE::ARRAY{Types::elabType(at), !Types::isArray(*t), std::move(converted)},
              Types::PROP{at, k}, std::move(dae)};
    } catch (const Failure&) {
    }
  }
  fail();
}

}  // namespace Static
