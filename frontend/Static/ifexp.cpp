// If-expressions (branch types reconciled, constant conditions folded) and
// tuples of expressions.
#include <optional>
#include <utility>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "model/Error.hpp"

namespace Static {

namespace {

struct Folded {
  Env::Cache cache;
  DAE::Exp exp;
  Types::Type type;
};

// The value of the condition when it is constant; fails when it does not
// evaluate to a Boolean. A constant condition that evaluation cannot take
// here and that says nothing against it (a call of a built-in that only
// compiled code runs, stringLength("ab") > 1 in a function body) is left to
// run time, as a condition that is not constant.
std::optional<std::pair<Env::Cache, bool>> constantCondition(const Env::Cache& cache, const Env::Env& env,
                                                             const DAE::Exp& cond, Types::Const condConst,
                                                             bool impl, const SymbolTableOpt& symbolTable) {
  if (condConst != Types::Const::C_CONST) return std::nullopt;
  const ErrorQueue::QueueMark mark = ErrorQueue::queueEnd();
  std::optional<Values::Value> value;
  Env::Cache cache1 = cache;
  try {
    auto [c, v, st] = Ceval::ceval(cache, env, cond, impl, symbolTable, std::nullopt, Ceval::ReportMode::REPORT);
    cache1 = std::move(c);
    value = std::move(v);
  } catch (const Failure&) {
    const ErrorQueue::QueueMark end = ErrorQueue::queueEnd();
    if (end.messages == mark.messages && end.dropped == mark.dropped) return std::nullopt;
    throw;
  }
  const auto* b = value->is<Values::BOOL>();
  if (!b) fail();
  return std::pair<Env::Cache, bool>{std::move(cache1), b->boolean};
}

// A constant condition folds the if-expression to the branch it chooses, and
// the result has that branch's type: the sizes of the other branch say nothing
// about it. Otherwise the if-expression stays, with the type the branches were
// brought to.
Folded foldIfexp(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& cond, Types::Const condConst,
                 const DAE::Exp& thenExp, const Types::Type& thenType, const DAE::Exp& elseExp,
                 const Types::Type& elseType, const Types::Type& joined, bool impl,
                 const SymbolTableOpt& symbolTable) {
  std::optional<std::pair<Env::Cache, bool>> c = constantCondition(cache, env, cond, condConst, impl, symbolTable);
  if (!c) return {cache, DAE::IFEXP{cond, thenExp, elseExp}, joined};
  if (c->second) return {std::move(c->first), thenExp, thenType};
  return {std::move(c->first), elseExp, elseType};
}

// The number of elements of a type whose dimensions are all known.
std::optional<long> knownTotalSize(const Types::Type& t) {
  long n = 1;
  for (const Types::ArrayDim& d : Types::getDimensions(t)) {
    if (!d) return std::nullopt;
    n *= *d;
  }
  return n;
}

// Branches of one element type fit only with the same total size, where
// both sizes are known.
bool branchTypesFit(const Types::Type& tt, const Types::Type& ft) {
  if (!Types::semiEquivTypes(tt, ft)) return false;
  const std::optional<long> a = knownTotalSize(tt);
  const std::optional<long> b = knownTotalSize(ft);
  return !a || !b || *a == *b;
}

// Whether the branches' element types agree, Integer and Real counting as
// one, whatever their sizes.
bool elementTypesAgree(const Types::Type& tt, const Types::Type& ft) {
  if (Types::semiEquivTypes(tt, ft)) return true;
  if (Types::ndims(tt) != Types::ndims(ft)) return false;
  const Types::Type a = Types::arrayElementType(tt);
  const Types::Type b = Types::arrayElementType(ft);
  auto numeric = [](const Types::Type& t) { return t.kind.is<Types::T_INTEGER>() || t.kind.is<Types::T_REAL>(); };
  return numeric(a) && numeric(b);
}

}  // namespace

std::tuple<Env::Cache, DAE::Exp, Types::Properties> elabIfexp(
    const Env::Cache& cache, const Env::Env& env, const DAE::Exp& cond, const Types::Properties& condProps,
    const DAE::Exp& thenExp, const Types::Properties& thenProps, const DAE::Exp& elseExp,
    const Types::Properties& elseProps, bool impl, const SymbolTableOpt& symbolTable) {
  const auto* pc = condProps.is<Types::PROP>();
  const auto* pt = thenProps.is<Types::PROP>();
  const auto* pf = elseProps.is<Types::PROP>();
  if (pc && pt && pf) {
    const Types::Type& ct = pc->type;
    const Types::Type& tt = pt->type;
    const Types::Type& ft = pf->type;
    const bool boolKind = ct.kind.is<Types::T_BOOL>() != nullptr;
    // Whether one branch was brought to the other's type: the if-expression
    // then failed on its constant condition, which reported why, and the
    // branches do not mismatch.
    bool converted = false;
    if (boolKind) {
      const Types::Const c = constIfexp(cond, pc->constness, pt->constness, pf->constness);
      // Branches of different sizes (an Integer one beside a Real one too): a
      // constant condition chooses one.
      const std::optional<long> nt = knownTotalSize(tt);
      const std::optional<long> nf = knownTotalSize(ft);
      if (elementTypesAgree(tt, ft) && nt && nf && *nt != *nf && pc->constness == Types::Const::C_CONST) {
        try {
          Folded f = foldIfexp(cache, env, cond, pc->constness, thenExp, tt, elseExp, ft, tt, impl, symbolTable);
          return {f.cache, f.exp, Types::PROP{f.type, c}};
        } catch (const Failure&) {
        }
      }
      try {
        if (!branchTypesFit(tt, ft)) fail();
        Folded f = foldIfexp(cache, env, cond, pc->constness, thenExp, tt, elseExp, ft, tt, impl, symbolTable);
        return {f.cache, f.exp, Types::PROP{f.type, c}};
      } catch (const Failure&) {
      }
      try {
        auto [thenExp2, t2] = Types::matchType(thenExp, tt, ft, true);
        converted = true;
        Folded f = foldIfexp(cache, env, cond, pc->constness, thenExp2, t2, elseExp, ft, t2, impl, symbolTable);
        return {f.cache, f.exp, Types::PROP{f.type, c}};
      } catch (const Failure&) {
      }
      try {
        auto [elseExp2, t3] = Types::matchType(elseExp, ft, tt, true);
        converted = true;
        Folded f = foldIfexp(cache, env, cond, pc->constness, thenExp, tt, elseExp2, t3, t3, impl, symbolTable);
        return {f.cache, f.exp, Types::PROP{f.type, c}};
      } catch (const Failure&) {
      }
    }
    // A Boolean condition with attributes (a Boolean variable) is no type
    // error: only the branches can be at fault.
    if (!boolKind)
      Error::addMessage(Error::IF_CONDITION_TYPE_ERROR, {Exp::printExpStr(cond), Types::unparseType(ct)});
    if (boolKind && !converted && !branchTypesFit(tt, ft))
      Error::addMessage(Error::TYPE_MISMATCH_IF_EXP, {Exp::printExpStr(thenExp), Types::unparseType(tt),
                                                      Exp::printExpStr(elseExp), Types::unparseType(ft)});
  }
  PrintBuffer::append("- elab_ifexp failed\n");
  fail();
}

std::pair<Env::Cache, DAE::Exp> cevalIfexpIfConstant(const Env::Cache& cache, const Env::Env& env,
                                                     const DAE::Exp& cond, const DAE::Exp& thenExp,
                                                     const DAE::Exp& elseExp, Types::Const condConst, bool impl,
                                                     const SymbolTableOpt& symbolTable) {
  std::optional<std::pair<Env::Cache, bool>> c = constantCondition(cache, env, cond, condConst, impl, symbolTable);
  if (!c) return {cache, DAE::IFEXP{cond, thenExp, elseExp}};
  return {std::move(c->first), c->second ? thenExp : elseExp};
}

Types::Const constIfexp(const DAE::Exp&, Types::Const c1, Types::Const c2, Types::Const c3) {
  return Types::constAnd(Types::constAnd(c1, c2), c3);
}

std::tuple<Env::Cache, std::vector<DAE::Exp>, std::vector<Types::Properties>, DAE::DAElist> elabTuple(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& exps, bool impl, bool doVect) {
  Env::Cache c = cache;
  std::vector<DAE::Exp> es;
  std::vector<Types::Properties> ps;
  std::vector<DAE::DAElist> daes;
  for (const Absyn::Exp& exp : exps) {
    auto [c1, e, p, st, dae] = elabExp(c, env, exp, impl, std::nullopt, doVect);
    c = std::move(c1);
    es.push_back(std::move(e));
    ps.push_back(std::move(p));
    daes.push_back(std::move(dae));
  }
  return {c, std::move(es), std::move(ps), daes.empty() ? DAEUtil::emptyDae : DAEUtil::joinDaeLst(daes)};
}

std::pair<std::vector<Types::Type>, std::vector<Types::TupleConst>> splitProps(
    const std::vector<Types::Properties>& props) {
  std::vector<Types::Type> types;
  std::vector<Types::TupleConst> consts;
  for (const Types::Properties& p : props) {
    if (const auto* s = p.is<Types::PROP>()) {
      types.push_back(s->type);
      consts.push_back(Types::SINGLE_CONST{s->constness});
    } else {
      const auto& t = p.as<Types::PROP_TUPLE>();
      types.push_back(t.type);
      consts.push_back(t.tupleConst);
    }
  }
  return {std::move(types), std::move(consts)};
}

}  // namespace Static
