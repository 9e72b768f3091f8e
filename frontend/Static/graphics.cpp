// Expressions of graphical annotations: the records of the graphics
// package, typed without evaluation and with arrays whose element types are
// not compared. Every failing level writes a line to the error buffer.
#include <string>
#include <vector>

#include "model/Dump.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Static {

namespace {

using Types::Const;
using Types::Type;

using GraphicsResult = std::tuple<Env::Cache, DAE::Exp, Types::Properties>;

Type basic(const Types::TType& kind) { return Type{kind, std::nullopt}; }

// Fails for the properties of a tuple. The result refers into the argument, so the argument must
// outlive it; callers either copy it or keep the properties in a local.
const Types::PROP& single(const Types::Properties& p) {
  const auto* prop = p.is<Types::PROP>();
  if (!prop) fail();
  return *prop;
}

GraphicsResult constant(const Env::Cache& cache, const DAE::Exp& e, const Types::TType& kind) {
  return {cache, e, Types::PROP{basic(kind), Const::C_CONST}};
}

// R is the expression node to build, so arithmetic, logical and relational operators share one
// path. The cache from each step feeds the next, and a tuple-valued operand fails before the
// operator is looked up.
template <class R>
GraphicsResult binary(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& whole, const Absyn::Exp& exp1,
                      Absyn::Operator op, const Absyn::Exp& exp2, bool impl) {
  auto [cache1, e1, props1] = elabGraphicsExp(cache, env, exp1, impl);
  const Types::PROP p1 = single(props1);
  auto [cache2, e2, props2] = elabGraphicsExp(cache1, env, exp2, impl);
  const Types::PROP p2 = single(props2);
  auto [cache3, candidates] = operators(cache2, op, env, p1.type, p2.type);
  auto [op2, args, resultType] = deoverload(candidates, {{e1, p1.type}, {e2, p2.type}}, whole);
  if (args.size() != 2) fail();
  // Built from the operands deoverload returns, not from e1 and e2, so that a conversion made
  // while choosing the operator is kept.
  return {cache3, R{args[0], op2, args[1]}, Types::PROP{resultType, Types::constAnd(p1.constness, p2.constness)}};
}

template <class R>
GraphicsResult unary(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& whole, Absyn::Operator op,
                     const Absyn::Exp& operand, bool impl) {
  auto [cache1, e, props] = elabGraphicsExp(cache, env, operand, impl);
  const Types::PROP p = single(props);
  // The operator lookup takes two operand types; T_NOTYPE fills the place of the second.
  auto [cache2, candidates] = operators(cache1, op, env, p.type, basic(Types::T_NOTYPE{}));
  auto [op2, args, resultType] = deoverload(candidates, {{e, p.type}}, whole);
  if (args.size() != 1) fail();
  return {cache2, R{op2, args[0]}, Types::PROP{resultType, p.constness}};
}

// Picks the typing by the kind of expression. A kind without a case reaches the final fail, which
// elabGraphicsExp turns into an error line.
GraphicsResult graphicsCases(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& exp, bool impl) {
  if (const auto* i = exp.is<Absyn::INTEGER>()) return constant(cache, DAE::ICONST{i->value}, Types::T_INTEGER{{}});
  if (const auto* r = exp.is<Absyn::REAL>()) return constant(cache, DAE::RCONST{r->value}, Types::T_REAL{{}});
  if (const auto* s = exp.is<Absyn::STRING>()) return constant(cache, DAE::SCONST{s->value}, Types::T_STRING{{}});
  if (const auto* b = exp.is<Absyn::BOOL>()) return constant(cache, DAE::BCONST{b->value}, Types::T_BOOL{{}});
  if (const auto* c = exp.is<Absyn::CREF>()) {
    Debug::fprint("tcvt", "before Static.elabCref in elabGraphicsExp\n");
    auto [cache1, e, props, acc, dae] = elabCref(cache, env, c->componentRef, impl, true);
    Debug::fprint("tcvt", "after Static.elabCref in elabGraphicsExp\n");
    return {cache1, e, props};
  }
  if (const auto* b = exp.is<Absyn::BINARY>()) return binary<DAE::BINARY>(cache, env, exp, b->exp1, b->op, b->exp2, impl);
  if (const auto* b = exp.is<Absyn::LBINARY>())
    return binary<DAE::LBINARY>(cache, env, exp, b->exp1, b->op, b->exp2, impl);
  if (const auto* b = exp.is<Absyn::RELATION>())
    return binary<DAE::RELATION>(cache, env, exp, b->exp1, b->op, b->exp2, impl);
  if (const auto* u = exp.is<Absyn::UNARY>()) return unary<DAE::UNARY>(cache, env, exp, u->op, u->exp, impl);
  if (const auto* u = exp.is<Absyn::LUNARY>()) return unary<DAE::LUNARY>(cache, env, exp, u->op, u->exp, impl);
  if (const auto* f = exp.is<Absyn::IFEXP>()) {
    // Both branches are elaborated before the condition is looked at, so a failure in either one
    // fails the whole expression, even when the condition is constant. elabIfexp may then return
    // just the chosen branch instead of an IFEXP.
    auto [cache1, cond, condProps] = elabGraphicsExp(cache, env, f->ifExp, impl);
    auto [cache2, t, tProps] = elabGraphicsExp(cache1, env, f->trueBranch, impl);
    auto [cache3, e, eProps] = elabGraphicsExp(cache2, env, f->elseBranch, impl);
    return elabIfexp(cache3, env, cond, condProps, t, tProps, e, eProps, impl, std::nullopt);
  }
  if (const auto* c = exp.is<Absyn::CALL>()) {
    const auto& args = c->functionArgs.as<Absyn::FUNCTIONARGS>();
    // The caller's impl is not passed on: elabCall gets a fixed true here.
    auto [cache1, e, props, st, dae] = elabCall(cache, env, c->function_, args.args, args.argNames, true, std::nullopt);
    return {cache1, e, props};
  }
  if (const auto* a = exp.is<Absyn::ARRAY>()) {
    auto [cache1, es, props] = elabGraphicsArray(cache, env, a->arrayExp, impl);
    // A one-element array can come back with tuple properties, because elabGraphicsArray returns a
    // lone element's properties as they are. This call is what rejects it.
    const Types::PROP& p = single(props);
    const long n = static_cast<long>(es.size());
    // The element's own expression type and flag, as annotations read them.
    return {cache1, DAE::ARRAY{Types::elabType(p.type), Types::isArray(p.type), es},
            Types::PROP{basic(Types::T_ARRAY{n, p.type}), p.constness}};
  }
  if (const auto* m = exp.is<Absyn::MATRIX>()) {
    // This first pass only collects the entry types; its expressions are not used. elabMatrixSemi
    // needs to know beforehand whether an entry is Real and the largest dimension count, and it
    // then elaborates the matrix again.
    auto [cache1, rows, propertyRows, st, dae] = elabExpListList(cache, env, m->matrix, impl, std::nullopt, true);
    std::vector<Type> types;
    for (const auto& row : propertyRows)
      for (const Types::Properties& p : row) types.push_back(Types::getPropType(p));
    MatrixResult r = elabMatrixSemi(cache1, env, m->matrix, impl, std::nullopt, Types::containReal(types),
                                    matrixConstrMaxDim(types), true);
    const Types::PROP& p = single(r.properties);
    // Two dimensions are stripped to reach the entry type, and the result type is wrapped again
    // using the row and column sizes that elabMatrixSemi reports.
    const Type t2 = Types::unliftArray(Types::unliftArray(p.type));
    return {r.cache, elabMatrixToMatrixExp(r.exp),
            Types::PROP{basic(Types::T_ARRAY{r.dim1, basic(Types::T_ARRAY{r.dim2, t2})}), p.constness}};
  }
  if (const auto* r = exp.is<Absyn::RANGE>()) {
    auto [cache1, s, sProps] = elabGraphicsExp(cache, env, r->start, impl);
    const Types::PROP ps = single(sProps);
    // Without a step, the cache and constness come from the start alone; a step replaces the cache
    // and adds its constness before the stop is elaborated.
    Env::Cache c2 = cache1;
    std::optional<std::pair<DAE::Exp, Type>> step;
    Const c = ps.constness;
    if (r->step) {
      auto [cache2, d, dProps] = elabGraphicsExp(cache1, env, *r->step, impl);
      const Types::PROP pd = single(dProps);
      c2 = cache2;
      step = std::pair{d, pd.type};
      c = Types::constAnd(c, pd.constness);
    }
    auto [cache3, e, eProps] = elabGraphicsExp(c2, env, r->stop, impl);
    const Types::PROP pe = single(eProps);
    c = Types::constAnd(c, pe.constness);
    auto [s2, step2, e2, et] = deoverloadRange({s, ps.type}, step, {e, pe.type});
    // The step must survive overload resolution exactly when one was given.
    if (step2.has_value() != step.has_value()) fail();
    auto [cache4, t] = elabRangeType(cache3, env, s2, step2, e2, c, et, impl);
    return {cache4, DAE::RANGE{et, s2, step2, e2}, Types::PROP{t, c}};
  }
  // Elements go through elabTuple and so through the ordinary elabExp, not back through this
  // function. An empty tuple is left to the final fail.
  if (const auto* t = exp.is<Absyn::TUPLE>(); t && !t->expressions.empty()) {
    auto [cache1, es, props, dae] = elabTuple(cache, env, t->expressions, impl, false);
    auto [types, consts] = splitProps(props);
    return {cache1, DAE::TUPLE{es}, Types::PROP_TUPLE{basic(Types::T_TUPLE{types}), Types::TUPLE_CONST{consts}}};
  }
  fail();
}

void graphicsArrayFailed() { Error::addMessage(Error::INTERNAL_ERROR, {"Static.elabGraphicsArray failed\n"}); }

}  // namespace

// Failures are reported at each nesting level, innermost first: if a fails in -(a + b), lines are
// written for a, for a + b and for the whole. Only Failure is caught; other exceptions pass
// through without a line.
std::tuple<Env::Cache, DAE::Exp, Types::Properties> elabGraphicsExp(const Env::Cache& cache, const Env::Env& env,
                                                                    const Absyn::Exp& exp, bool impl) {
  RuntimeOptions::enter("Static.elabGraphicsExp");
  try {
    return graphicsCases(cache, env, exp, impl);
  } catch (const Failure&) {
  }
  PrintBuffer::appendError("- elab_graphics_exp failed: ");
  PrintBuffer::appendError(Dump::printExpStr(exp));
  PrintBuffer::appendError("\n");
  fail();
}

std::tuple<Env::Cache, std::vector<DAE::Exp>, Types::Properties> elabGraphicsArray(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& elements, bool impl) {
  // The list is walked as nested sublists: each sublist that starts at or
  // before a failing element reports once. A one-element sublist whose
  // element failed is not elaborated a second time.
  const size_t n = elements.size();
  if (n == 0) {
    graphicsArrayFailed();
    fail();
  }
  // Does not return, which is why the loop may dereference r right after the check. With zero
  // levels it fails without a message.
  auto failAt = [&](size_t levels) {
    for (size_t i = 0; i < levels; ++i) graphicsArrayFailed();
    fail();
  };
  Env::Cache c = cache;
  std::vector<DAE::Exp> es;
  es.reserve(n);
  std::optional<Type> firstType;
  Const constness = Const::C_CONST;
  for (size_t i = 0; i < n; ++i) {
    // If the second of three elements fails, i is 1 and two messages are written, one for each
    // sublist starting at or before it. Elaboration stops there.
    std::optional<GraphicsResult> r = tryCall([&] { return elabGraphicsExp(c, env, elements[i], impl); });
    if (!r) failAt(i + 1);
    auto& [c1, e, props] = *r;
    c = c1;
    es.push_back(e);
    if (n == 1) return {c, es, props};
    // In a list of three, a tuple at index 1 reports two levels, and a tuple at index 2 also
    // reports two, where an ordinary failure at index 2 would report three.
    const auto* p = props.is<Types::PROP>();
    // A tuple-valued element fails the level that starts with it, or, as the
    // last element, the level before.
    if (!p) failAt(i + 1 < n ? i + 1 : i);
    if (!firstType) firstType = p->type;
    constness = Types::constAnd(constness, p->constness);
  }
  // The first element alone decides the type, while constness is combined over all of them.
  // firstType is set here, since an empty list and a lone element have already left the function.
  return {c, es, Types::PROP{*firstType, constness}};
}

}  // namespace Static
