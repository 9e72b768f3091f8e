// Folding of elaborated expressions by their constness, and two type helpers
// of the built-in operators.
#include <tuple>

#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "base/ErrorRetry.hpp"
#include "base/OptionsMap.hpp"
#include "base/Union.hpp"
#include "model/Error.hpp"

namespace Static {

namespace {

// Whether an array type has a level of unknown size.
bool hasUnknownDimension(const Types::Type& t) {
  for (const Types::Type* l = &t; const auto* a = l->kind.is<Types::T_ARRAY>(); l = &a->elementType)
    if (!a->dimension) return true;
  return false;
}

// The type with each unknown size taken from the value at its level; fails
// when the value does not have the type's shape.
Types::Type sizedByValue(const Types::Type& t, const Values::Value& v) {
  const auto* a = t.kind.is<Types::T_ARRAY>();
  if (!a) return t;
  const auto& arr = v.as<Values::ARRAY>();
  const long n = static_cast<long>(arr.elements.size());
  if (a->dimension && *a->dimension != n) fail();
  if (n == 0) return Types::Type{Types::T_ARRAY{n, a->elementType}, t.path};
  return Types::Type{Types::T_ARRAY{n, sizedByValue(a->elementType, arr.elements.front())}, t.path};
}

// The properties of a folded constant: a type of unknown size (a function
// that sizes its output from an input) takes the sizes of the value, as a
// parameter call takes the type of its value.
Types::Properties sizedProperties(const Types::Properties& props, const Values::Value& v) {
  const auto* p = props.is<Types::PROP>();
  if (!p || !hasUnknownDimension(p->type)) return props;
  try {
    return Types::PROP{sizedByValue(p->type, v), p->constness};
  } catch (const Failure&) {
    return props;
  }
}

}  // namespace

std::tuple<Env::Cache, DAE::Exp, Types::Properties> cevalIfConstant(
    const Env::Cache& cache, const DAE::Exp& exp, const Types::Properties& props,
    Types::Const constness, bool impl, const Env::Env& env) {
  switch (constness) {
    case Types::Const::C_VAR:
      break;
    case Types::Const::C_PARAM: {
      if (!OptionsMap::getOption("cevalEquation")) {
        if (const auto* p = props.is<Types::PROP>())
          return {cache, exp, Types::PROP{p->type, Types::Const::C_VAR}};
        print(" tuple non constant evaluation not implemented yet\n");
      }
      // A parameter call keeps its form and takes the type of its value,
      // which fixes, for example, the sizes of an array result.
      if (const auto* call = exp.is<DAE::CALL>()) {
        try {
          auto [c, v, st] =
              Ceval::ceval(cache, env, exp, true, std::nullopt, std::nullopt, Ceval::ReportMode::REPORT);
          const Types::Type tv = Types::typeOfValue(v);
          DAE::CALL typedCall = *call;
          typedCall.type = Types::elabType(tv);
          // A call of several results stays tuple-valued.
          if (const auto* t = props.is<Types::PROP_TUPLE>())
            return {cache, DAE::Exp(std::move(typedCall)), Types::PROP_TUPLE{tv, t->tupleConst}};
          return {cache, DAE::Exp(std::move(typedCall)), Types::PROP{tv, Types::Const::C_PARAM}};
        } catch (const Failure&) {
        }
      }
      break;
    }
    case Types::Const::C_CONST: {
      if (impl) {
        try {
          return {cache, Exp::simplify(exp), props};
        } catch (const Failure&) {
        }
      }
      // A constant of a size known only from its value (a function that
      // sizes its output from an input) folds as any other; a range too large
      // to build fails at once with its message.
      // Evaluation is tried for the value only: when it fails the expression
      // stays, and what the evaluator said on the way goes with the attempt.
      ErrorQueue::setCheckpoint();
      try {
        auto [c, v, st] =
            Ceval::ceval(cache, env, exp, impl, std::nullopt, std::nullopt, Ceval::ReportMode::REPORT);
        ErrorQueue::deleteCheckpoint();
        Types::Properties sized = sizedProperties(props, v);
        DAE::Exp folded = valueExp(v);
        // An empty array value names no element type of its own (a range
        // that runs no pass, 3:1): it takes the expression's, and one of
        // one dimension holds scalars.
        if (const auto* a = folded.is<DAE::ARRAY>(); a && a->elements.empty())
          if (const auto* p = sized.is<Types::PROP>()) {
            DAE::ExpType type = Types::elabType(p->type);
            const auto* at = type.is<DAE::ET_ARRAY>();
            const bool scalar = at && at->dimensions.size() == 1 && !at->elementType.is<DAE::ET_ARRAY>();
            folded = DAE::ARRAY{std::move(type), scalar, {}};
          }
        return {std::move(c), std::move(folded), std::move(sized)};
      } catch (const Failure&) {
        Error::rollBackKeepingFaults();
      }
      break;
    }
  }
  return {cache, Exp::simplify(exp), props};
}

Types::Type elementType(const Types::Type& type) {
  const Types::Type* t = &type;
  for (;;) {
    if (t->kind.is<Types::T_INTEGER>() || t->kind.is<Types::T_REAL>() ||
        t->kind.is<Types::T_STRING>() || t->kind.is<Types::T_BOOL>())
      return *t;
    if (const auto* a = t->kind.is<Types::T_ARRAY>()) {
      t = &a->elementType;
    } else if (const auto* c = t->kind.is<Types::T_COMPLEX>(); c && c->baseType) {
      t = &*c->baseType;
    } else {
      fail();
    }
  }
}

long dimSize(const Types::Type& type, long n) {
  const Types::Type* t = &type;
  for (;;) {
    if (const auto* a = t->kind.is<Types::T_ARRAY>()) {
      if (n == 1 && a->dimension) return *a->dimension;
      if (n <= 1) fail();
      t = &a->elementType;
      --n;
    } else if (const auto* c = t->kind.is<Types::T_COMPLEX>(); c && c->baseType) {
      t = &*c->baseType;
    } else {
      fail();
    }
  }
}

}  // namespace Static
