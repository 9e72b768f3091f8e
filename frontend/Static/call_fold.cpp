// Folding of elaborated expressions by their constness, and two type helpers
// of the built-in operators.
#include <tuple>

#include "backend/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Static.hpp"
#include "frontend/Types.hpp"
#include "runtime/Builtin.hpp"
#include "runtime/ErrorRetry.hpp"
#include "runtime/OptionsMap.hpp"
#include "runtime/Union.hpp"
#include "util/Error.hpp"

namespace Static {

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
        return {std::move(c), valueExp(v), props};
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
