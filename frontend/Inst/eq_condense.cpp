// Tuple and array equations whose right side calls a function: both sides
// are elaborated again with array references kept whole, and a left side
// that names fewer results than the call has is filled up with wildcards.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "util/Util.hpp"

namespace Inst {

namespace {

// Built on the first call and never deleted, so the reference stays valid until the program ends,
// whatever the order in which other statics are destroyed. The two functions after it work the
// same way.
const Absyn::Exp& wildcard() {
  static const Absyn::Exp& w = *new Absyn::Exp(Absyn::CREF{Absyn::WILD{}});
  return w;
}
const Types::Type& anyType() {
  static const Types::Type& t = *new Types::Type{Types::T_ANYTYPE{std::nullopt}, std::nullopt};
  return t;
}
const Types::TupleConst& varConst() {
  static const Types::TupleConst& c = *new Types::TupleConst(Types::SINGLE_CONST{Types::Const::C_VAR});
  return c;
}

// Works on its own copy of the list, so a caller can pass a member of a const node and leave that
// node unchanged.
template <class T>
std::vector<T> appended(std::vector<T> list, const T& x, long n) {
  std::vector<T> more = Util::listFill(x, n);
  list.insert(list.end(), more.begin(), more.end());
  return list;
}

}  // namespace

// Expressions, types and constancies are extended by the same count, because position i in each of
// them describes the same result. When the right side has no tuple properties, both inputs come
// back as they were.
std::pair<Absyn::Exp, Types::Properties> expandTupleEquationWithWild(const Absyn::Exp& lhsSyntax,
                                                                     const Types::Properties& lprop,
                                                                     const Types::Properties& rprop) {
  const Types::T_TUPLE* results = nullptr;
  if (const auto* rt = rprop.is<Types::PROP_TUPLE>()) results = rt->type.kind.is<Types::T_TUPLE>();
  if (results) {
    long n = static_cast<long>(results->elementTypes.size());
    // A single left side takes the first result. For x = f(u) with three results, n - 1 is 2,
    // which gives (x, _, _) with the types {type of x, any, any} and the constancies {that of x,
    // variable, variable}.
    if (const auto* lp = lprop.is<Types::PROP>()) {
      Absyn::Exp lhs = Absyn::TUPLE{appended(std::vector<Absyn::Exp>{lhsSyntax}, wildcard(), n - 1)};
      Types::Type type{Types::T_TUPLE{appended(std::vector<Types::Type>{lp->type}, anyType(), n - 1)}, std::nullopt};
      Types::TupleConst consts = Types::TUPLE_CONST{
          appended(std::vector<Types::TupleConst>{Types::SINGLE_CONST{lp->constness}}, varConst(), n - 1)};
      return {lhs, Types::PROP_TUPLE{type, consts}};
    }
    const auto* lt = lprop.is<Types::PROP_TUPLE>();
    const auto* es = lhsSyntax.is<Absyn::TUPLE>();
    if (lt && es) {
      const auto* lts = lt->type.kind.is<Types::T_TUPLE>();
      const auto* lcs = lt->tupleConst.is<Types::TUPLE_CONST>();
      if (lts && lcs) {
        // For (a, b) against four results k is 2. The same k also extends the types and
        // constancies, which relies on those lists being as long as the expression list.
        long k = n - static_cast<long>(es->expressions.size());
        Absyn::Exp lhs = Absyn::TUPLE{appended(es->expressions, wildcard(), k)};
        Types::Type type{Types::T_TUPLE{appended(lts->elementTypes, anyType(), k)}, lt->type.path};
        Types::TupleConst consts = Types::TUPLE_CONST{appended(lcs->tupleConsts, varConst(), k)};
        return {lhs, Types::PROP_TUPLE{type, consts}};
      }
    }
  }
  // Reached when the right side has no plain tuple type or the left side fits neither case above.
  // If the right side still has tuple properties, this ends in a failure, which
  // condenseArrayEquation catches.
  if (!Types::isPropTuple(rprop)) return {lhsSyntax, lprop};
  ::print("expand_Tuple_Equation_With_Wild failed \n");
  fail();
}

// The result is either wholly new or wholly the caller's own: the new values are returned only
// once both elaborations have succeeded.
CondenseResult condenseArrayEquation(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& lhsSyntax,
                                     const Absyn::Exp& rhsSyntax, const DAE::Exp& lhs, const DAE::Exp& rhs,
                                     const Types::Properties& lprop, const Types::Properties& rprop, bool impl) {
  try {
    if ((Types::isPropTupleArray(lprop) || Types::isPropTupleArray(rprop)) && Exp::containFunctioncall(rhs)) {
      auto [lhsSyntax1, lprop1] = expandTupleEquationWithWild(lhsSyntax, lprop, rprop);
      // Array references stay whole references this time.
      auto [cache1, e1, p1, st1, d1] = Static::elabExp(cache, env, lhsSyntax1, impl, std::nullopt, false);
      // Continues from cache1, so cache2 carries on from the elaboration of both sides.
      auto [cache2, e2, p2, st2, d2] = Static::elabExp(cache1, env, rhsSyntax, impl, std::nullopt, false);
      // The left properties handed back are the padded ones from the expansion, not the p1 that
      // the elaboration yields.
      return {cache2, e1, e2, lprop1, DAEUtil::joinDaes(d1, d2)};
    }
  } catch (const Failure&) {
  }
  return {cache, lhs, rhs, lprop, DAEUtil::emptyDae};
}

}  // namespace Inst
