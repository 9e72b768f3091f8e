// The concatenation built-ins cat(k, a1, a2, ...) and array(a1, a2, ...).
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Union.hpp"
#include "model/Error.hpp"

namespace Static {

using callsDetail::builtinCall;
using callsDetail::printAbsynExps;
using callsDetail::realType;

namespace {

// Whether the arrays can be joined along dimension k: all have the same
// number of dimensions, and every dimension other than the k-th agrees, an
// unknown size agreeing with any. A k of 0 asks all dimensions to agree.
bool catDimensionsAgree(const std::vector<Types::Properties>& props, long k) {
  std::vector<std::vector<Types::ArrayDim>> dims;
  dims.reserve(props.size());
  for (const Types::Properties& p : props)
    dims.push_back(Types::getDimensions(Types::getPropType(p)));
  for (const auto& d : dims) {
    if (d.size() != dims.front().size()) return false;
    for (size_t i = 0; i < d.size(); ++i) {
      if (static_cast<long>(i) + 1 == k) continue;
      if (d[i] && dims.front()[i] && *d[i] != *dims.front()[i]) return false;
    }
  }
  return true;
}

// The size of the result in dimension i (0-based): along k the sizes add (an
// unknown one making it unknown), elsewhere the first known size.
Types::ArrayDim catDimension(const std::vector<std::vector<Types::ArrayDim>>& dims, size_t i,
                             long k) {
  if (static_cast<long>(i) + 1 == k) {
    Types::ArrayDim sum = 0L;
    for (const auto& d : dims) sum = Types::dimensionsAdd(sum, d[i]);
    return sum;
  }
  for (const auto& d : dims)
    if (d[i]) return d[i];
  return std::nullopt;
}

// The type of the first array with its dimensions replaced by the result's.
Types::Type catLevel(const Types::Type& t, const std::vector<std::vector<Types::ArrayDim>>& dims,
                     size_t i, long k) {
  const auto& a = t.kind.as<Types::T_ARRAY>();
  Types::Type inner = static_cast<long>(i) + 1 < k ? catLevel(a.elementType, dims, i + 1, k)
                                                   : a.elementType;
  return Types::Type{Types::T_ARRAY{catDimension(dims, i, k), std::move(inner)}, t.path};
}

// The result type of joining the arrays along dimension k (1-based).
Types::Type catResultType(const std::vector<Types::Properties>& props, long k) {
  std::vector<std::vector<Types::ArrayDim>> dims;
  dims.reserve(props.size());
  for (const Types::Properties& p : props)
    dims.push_back(Types::getDimensions(Types::getPropType(p)));
  if (k < 1 || static_cast<size_t>(k) > dims.front().size()) fail();
  const Types::Type& t1 = props.front().as<Types::PROP>().type;
  if (!t1.kind.is<Types::T_ARRAY>()) fail();
  return catLevel(t1, dims, 0, k);
}

// The type with Real elements in place of its innermost element type.
Types::Type withRealElements(const Types::Type& t) {
  if (const auto* a = t.kind.is<Types::T_ARRAY>())
    return Types::Type{Types::T_ARRAY{a->dimension, withRealElements(a->elementType)}, t.path};
  return realType();
}

// The arguments brought to one element type: Real when any is Real, each
// converted as a binding would be; otherwise as they are.
void promoteToReal(std::vector<DAE::Exp>& es, std::vector<Types::Properties>& props) {
  std::vector<Types::Type> types;
  for (const Types::Properties& p : props) types.push_back(Types::arrayElementType(Types::getPropType(p)));
  if (!Types::containReal(types)) return;
  for (size_t i = 0; i < es.size(); ++i) {
    const Types::Type& t = Types::getPropType(props[i]);
    if (Types::isRealOrSubTypeReal(Types::arrayElementType(t))) continue;
    const Types::Properties expected = Types::PROP{withRealElements(t), Types::propAllConst(props[i])};
    auto [e2, p2] = Types::matchProp(es[i], props[i], expected, true);
    es[i] = std::move(e2);
    props[i] = std::move(p2);
  }
}

// Whether every array has the element type of the first (after promotion
// to Real): Integer and Boolean arrays, or arrays of different enumerations
// or records, are not joined.
bool sameElementType(const std::vector<Types::Properties>& props) {
  const Types::Type first = Types::arrayElementType(Types::getPropType(props.front()));
  for (const Types::Properties& p : props)
    if (!Types::equivtypes(Types::arrayElementType(Types::getPropType(p)), first)) return false;
  return true;
}

}  // namespace

BuiltinResult elabBuiltinCat(const Env::Cache& cache, const Env::Env& env,
                             const std::vector<Absyn::Exp>& args,
                             const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.empty()) fail();
  auto [c1, dim, dprops, st, dae1] = elabExp(cache, env, args.front(), impl, callsDetail::argumentSymbolTable(), true);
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
    auto [c3, es, props, st3, dae2] = elabExpList(c2, env, arrays, impl, callsDetail::argumentSymbolTable(), true);
    if (props.empty() || !catDimensionsAgree(props, k)) fail();
    if (!props.front().is<Types::PROP>()) fail();
    // The result's element type is the one all arguments promote to.
    promoteToReal(es, props);
    if (!sameElementType(props)) fail();
    const Types::Const c = Types::constAnd(dp->constness, elabArrayConst(props));
    const Types::Type t = catResultType(props, k);
    std::vector<DAE::Exp> callArgs{dim};
    callArgs.insert(callArgs.end(), es.begin(), es.end());
    return {std::move(c3), builtinCall("cat", std::move(callArgs), Types::elabType(t)),
            Types::PROP{t, c}, DAEUtil::joinDaes(dae1, dae2)};
  } catch (const Failure&) {
  }
  try {
    auto [c3, es, props, st3, dae2] = elabExpList(c1, env, arrays, impl, callsDetail::argumentSymbolTable(), true);
    long k = 0;
    try {
      const auto [c4, v, st4] = Ceval::ceval(c3, env, dim, false, std::nullopt, std::nullopt,
                                             Ceval::ReportMode::QUIET);
      if (const auto* i = v.is<Values::INTEGER>()) k = i->integer;
    } catch (const Failure&) {
    }
    if (!catDimensionsAgree(props, k))
      Error::addMessage(Error::DIFFERENT_DIM_SIZE_IN_ARGUMENTS, {"cat(" + printAbsynExps(args) + ")"});
  } catch (const Failure&) {
  }
  fail();
}

BuiltinResult elabBuiltinArray(const Env::Cache& cache, const Env::Env& env,
                               const std::vector<Absyn::Exp>& args,
                               const std::vector<Absyn::NamedArg>&, bool impl) {
  auto [c, es, props, st, dae] = elabExpList(cache, env, args, impl, callsDetail::argumentSymbolTable(), true);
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
