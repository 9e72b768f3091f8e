// Algorithm statements: each statement's expressions elaborated in the
// current scope, prefixed with the instance, and handed with their types to
// the statement constructors; compound statements instantiate their bodies
// the same way.
#include <algorithm>
#include <string>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "model/Dump.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/equations.hpp"
#include "frontend/Lookup.hpp"
#include "model/SCode.hpp"
#include "frontend/Static.hpp"
#include "frontend/Static/relation_scope.hpp"
#include "base/ErrorRetry.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Inst {

namespace {

struct Elaborated {
  Env::Cache cache;
  DAE::Exp exp;
  Types::Properties prop;
  DAE::DAElist dae;
};

// exp elaborated (vectorisation on) and prefixed.
Elaborated elabPrefixed(const Env::Cache& cache, const Env::Env& env, const Prefix::Prefix& pre,
                        const Absyn::Exp& exp, bool implicit) {
  auto [cache1, e, p, st, dae] = Static::elabExp(cache, env, exp, implicit, std::nullopt, true);
  auto [cache2, e2] = Prefix::prefixExp(cache1, env, e, pre);
  return Elaborated{std::move(cache2), std::move(e2), std::move(p), std::move(dae)};
}

StatementResult instRefAssignment(const Env::Cache& cache, const Env::Env& env, const Prefix::Prefix& pre,
                                  const Absyn::ComponentRef& targetRef, const Absyn::Exp& value,
                                  SCode::Initial initial, bool implicit, bool& severalOutputs);
StatementResult instAssignment(const Env::Cache& cache, const Env::Env& env, const Prefix::Prefix& pre,
                               const Absyn::ALG_ASSIGN& a, SCode::Initial initial, bool implicit);
bool isFunctionInput(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& ref);

// A tuple target that takes an output into an input of the function being
// instantiated is reported as the single assignment to one is; true when
// it was, and the statement is refused.
bool reportInputInTuple(const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& targets,
                        const std::vector<DAE::Exp>& lhs, const DAE::Exp& value) {
  for (const Absyn::Exp& t : targets) {
    const Absyn::CREF* r = t.is<Absyn::CREF>();
    if (r == nullptr || !isFunctionInput(cache, env, r->componentRef)) continue;
    Error::addMessage(Error::ASSIGN_READONLY_ERROR,
                      {Exp::printExpStr(DAE::TUPLE{lhs}), Exp::printExpStr(value)});
    return true;
  }
  return false;
}

// The match form of an assignment, tried only when the value is a match.
std::optional<StatementResult> tryMatchStatement(const Env::Cache& cache, const Env::Env& env,
                                                 const Prefix::Prefix& pre, const Absyn::ALG_ASSIGN& a,
                                                 bool implicit) {
  if (!a.value.is<Absyn::MATCHEXP>()) return std::nullopt;
  try {
    auto [cache1, s] = createMatchStatement(cache, env, pre, a, implicit);
    return StatementResult{std::move(cache1), std::move(s), DAEUtil::emptyDae};
  } catch (const Failure&) {
  }
  return std::nullopt;
}

// A reduction of sum, product, min or max, or an array constructor, over
// one iterator with a range: the plain assignment types it as the reduction
// itself (or the array it expands to), the form every printer shows. Filled
// in loops inside a value block it would have no Modelica text.
bool isPlainReduction(const Absyn::CALL& call, const Absyn::FOR_ITER_FARG& iter) {
  return Static::reducesIterators(call.function_) && iter.iterators.size() == 1 &&
         iter.iterators.front().second.has_value();
}

// The rewritten forms of an assignment to a reference: iterator calls and
// list constructors.
std::optional<StatementResult> tryRewrittenAssignment(const Env::Cache& cache, const Env::Env& env,
                                                      const Prefix::Prefix& pre, const Absyn::ALG_ASSIGN& a,
                                                      const Absyn::ComponentRef& target, SCode::Initial initial,
                                                      bool implicit) {
  if (const auto* call = a.value.is<Absyn::CALL>()) {
    const auto* iter = call->functionArgs.is<Absyn::FOR_ITER_FARG>();
    if (iter == nullptr) return std::nullopt;
    if (isPlainReduction(*call, *iter)) return std::nullopt;
    // Over several iterators, the elaboration of the call nests the
    // reductions, one iterator each, as the plain assignment shows them.
    if (Static::nestedReductionBody(call->function_, iter->exp, iter->iterators)) return std::nullopt;
    // Any other function takes the array of the iterator's values, which
    // the plain assignment builds; a temporary filled in a value block would
    // have no Modelica text.
    if (!Static::reducesIterators(call->function_)) return std::nullopt;
    const auto* fn = call->function_.is<Absyn::CREF_IDENT>();
    // The loops nest the first iterator outermost; an array constructor's
    // last iterator gives the first dimension ({e for i in r, j in s} is
    // {{e for i in r} for j in s}), so its loops take the iterators from the
    // last.
    Absyn::FOR_ITER_FARG loops = *iter;
    if (fn != nullptr && fn->name == "array" && fn->subscripts.empty()) {
      std::reverse(loops.iterators.begin(), loops.iterators.end());
      try {
        return instIteratorArrayInPlace(cache, env, target, loops, implicit);
      } catch (const Failure&) {
      }
    }
    try {
      return instIteratorCallTemp(cache, env, pre, a.assignComponent, call->function_, loops, initial, implicit);
    } catch (const Failure&) {
    }
  } else if (const auto* arr = a.value.is<Absyn::ARRAY>()) {
    try {
      return instListAssignment(cache, env, pre, target, arr->arrayExp, initial, implicit);
    } catch (const Failure&) {
    }
  }
  return std::nullopt;
}

// An assignment whose target is neither a component reference, a tuple of
// them nor der of one: nothing can take the value.
void reportNonReferenceTarget(const Absyn::ALG_ASSIGN& a) {
  Error::addMessage(Error::GENERIC_TRANSLATION_ERROR,
                    {"trying to assign to an expression that is not a component reference in " +
                     Dump::printExpStr(a.assignComponent) + " := " + Dump::printExpStr(a.value)});
}

// The kind of the first match expression inside a value that is not one
// itself: only the whole right side of an assignment is compiled as a match.
std::optional<Absyn::MatchType> nestedMatch(const Absyn::Exp& value) {
  if (value.is<Absyn::MATCHEXP>()) return std::nullopt;
  using Found = std::optional<Absyn::MatchType>;
  auto visit = [](const std::pair<Absyn::Exp, Found>& p) {
    std::pair<Absyn::Exp, Found> out = p;
    if (const auto* m = p.first.is<Absyn::MATCHEXP>(); m != nullptr && !out.second) out.second = m->matchTy;
    return out;
  };
  return Absyn::traverseExp(value, visit, Found{}).second;
}

// The value's text with each match expression in it shortened to its
// keyword.
std::string textAroundMatches(const Absyn::Exp& value) {
  auto shorten = [](const std::pair<Absyn::Exp, int>& p) -> std::pair<Absyn::Exp, int> {
    const auto* m = p.first.is<Absyn::MATCHEXP>();
    if (m == nullptr) return p;
    const std::string word = m->matchTy == Absyn::MatchType::MATCH ? "match" : "matchcontinue";
    return {Absyn::CREF{Absyn::CREF_IDENT{"(" + word + " ... end " + word + ")", {}}}, p.second};
  };
  return Dump::printExpStr(Absyn::traverseExp(value, shorten, 0).first);
}

// A case of a match whose patterns are fewer or more than the inputs it
// matches (a tuple of inputs takes a tuple of as many patterns; one input
// takes any pattern whole): the match is refused, the case named.
void reportCasePatternCount(const Absyn::Exp& value) {
  const auto* m = value.is<Absyn::MATCHEXP>();
  if (m == nullptr) return;
  const auto* inputs = m->inputExp.is<Absyn::TUPLE>();
  const size_t n = inputs != nullptr ? inputs->expressions.size() : 1;
  if (n < 2) return;
  for (const Absyn::Case& c : m->cases()) {
    const auto* k = c.is<Absyn::CASE>();
    if (k == nullptr) continue;
    const auto* t = k->pattern.is<Absyn::TUPLE>();
    const size_t count = t != nullptr ? t->expressions.size() : 1;
    if (count == n) continue;
    Error::addMessage(Error::META_CASE_PATTERN_COUNT,
                      {std::to_string(count) + (count == 1 ? " pattern" : " patterns"), std::to_string(n),
                       Dump::printExpStr(k->pattern)});
    fail();
  }
}

StatementResult instAssignment(const Env::Cache& cache, const Env::Env& env,
                               const Prefix::Prefix& pre, const Absyn::ALG_ASSIGN& a,
                               SCode::Initial initial, bool implicit) {
  reportCasePatternCount(a.value);
  const Absyn::Exp& target = a.assignComponent;
  const Absyn::Exp& value = a.value;
  if (const std::optional<Absyn::MatchType> m = nestedMatch(value)) {
    Error::addMessage(Error::META_MATCH_NOT_ASSIGNED,
                      {*m == Absyn::MatchType::MATCH ? "match" : "matchcontinue", textAroundMatches(value)});
    fail();
  }
  if (auto tuple = target.is<Absyn::TUPLE>()) {
    // A target that is no reference can take no output, whatever the value;
    // a match expression's tuple holds patterns instead.
    const bool allRefs = std::all_of(tuple->expressions.begin(), tuple->expressions.end(),
                                     [](const Absyn::Exp& x) { return x.is<Absyn::CREF>() != nullptr; });
    if (!allRefs && !value.is<Absyn::MATCHEXP>()) {
      Error::addMessage(Error::INVALID_TUPLE_CONTENT, {Dump::printExpStr(target)});
      fail();
    }
    // A call whose outputs are assigned.
    bool refused = false;
    try {
      Elaborated v = elabPrefixed(cache, env, pre, value, implicit);
      if (!v.exp.is<DAE::CALL>()) fail();
      auto [cache1, lhs, lhsProps, st, daeL] =
          Static::elabExpList(v.cache, env, tuple->expressions, implicit, std::nullopt, false);
      auto [cache2, lhs1] = Prefix::prefixExpList(cache1, env, lhs, pre);
      refused = reportInputInTuple(cache2, env, tuple->expressions, lhs1, v.exp);
      if (refused) fail();
      Algorithm::Statement s = Algorithm::makeTupleAssignment(lhs1, lhsProps, v.exp, v.prop, initial);
      return StatementResult{std::move(cache2), std::move(s), DAEUtil::joinDaes(v.dae, daeL)};
    } catch (const Failure&) {
      if (refused) throw;
    }
    if (auto m = tryMatchStatement(cache, env, pre, a, implicit)) return std::move(*m);
    // A constant tuple, written so or the folded value of a call with
    // constant arguments. A tuple has no value of its own, so its elements
    // are evaluated one by one.
    try {
      auto [cache1, v, vprop, st, daeV] =
          Static::elabExp(cache, env, value, implicit, std::nullopt, true);
      const DAE::TUPLE* constant = v.is<DAE::TUPLE>();
      if (constant == nullptr) fail();
      Ceval::cevalList(Env::emptyCache(), Env::emptyEnv, constant->elements, false, std::nullopt,
                       Ceval::ReportMode::QUIET);
      auto [cache2, lhs, lhsProps, st2, daeL] =
          Static::elabExpList(cache1, env, tuple->expressions, implicit, std::nullopt, false);
      auto [cache3, lhs1] = Prefix::prefixExpList(cache2, env, lhs, pre);
      refused = reportInputInTuple(cache3, env, tuple->expressions, lhs1, v);
      if (refused) fail();
      Algorithm::Statement s = Algorithm::makeTupleAssignment(lhs1, lhsProps, v, vprop, initial);
      return StatementResult{std::move(cache3), std::move(s), DAEUtil::joinDaes(daeV, daeL)};
    } catch (const Failure&) {
      if (refused) throw;
    }
    Error::addMessage(Error::TUPLE_ASSIGN_FUNCALL_ONLY, {Dump::printExpStr(value)});
    fail();
  }
  if (auto call = target.is<Absyn::CALL>()) {
    // der(x) := ... never yields a statement: makeAssignment refuses a call
    // target, with its messages.
    const Absyn::CREF_IDENT* fn = call->function_.is<Absyn::CREF_IDENT>();
    const Absyn::FUNCTIONARGS* fa = call->functionArgs.is<Absyn::FUNCTIONARGS>();
    const bool isDer = fn != nullptr && fn->name == "der" && fa != nullptr && fa->args.size() == 1 &&
                       fa->argNames.empty() && fa->args[0].is<Absyn::CREF>() != nullptr;
    if (isDer) {
      if (auto x = fa->args[0].is<Absyn::CREF>()) {
        try {
          auto [cache1, xe, xprop, xacc, daeX] =
              Static::elabCref(cache, env, x->componentRef, implicit, true);
          Elaborated t = elabPrefixed(cache1, env, pre, target, implicit);
          if (!t.exp.is<DAE::CALL>()) fail();
          Elaborated v = elabPrefixed(t.cache, env, pre, value, implicit);
          Algorithm::Statement s = Algorithm::makeAssignment(
              t.exp, xprop, v.exp, v.prop, SCode::Accessibility::READ_WRITE, initial);
          return StatementResult{std::move(v.cache), std::move(s),
                                 DAEUtil::joinDaeLst({daeX, t.dae, v.dae})};
        } catch (const Failure&) {
        }
      }
    }
    if (auto m = tryMatchStatement(cache, env, pre, a, implicit)) return std::move(*m);
    if (!isDer) reportNonReferenceTarget(a);
    fail();
  }
  const Absyn::CREF* targetRef = target.is<Absyn::CREF>();
  if (targetRef == nullptr) {
    if (auto m = tryMatchStatement(cache, env, pre, a, implicit)) return std::move(*m);
    reportNonReferenceTarget(a);
    fail();
  }
  if (auto r = tryRewrittenAssignment(cache, env, pre, a, targetRef->componentRef, initial, implicit))
    return std::move(*r);
  // A call of several outputs gives its first to a single target: the
  // target is padded with wildcards, as an equation's left side is, and
  // assigned as a tuple. When that fails too, the single assignment's
  // messages stand.
  bool severalOutputs = false;
  try {
    return ErrorQueue::attemptThenRetry(
        [&] {
          return instRefAssignment(cache, env, pre, targetRef->componentRef, value, initial, implicit,
                                   severalOutputs);
        },
        [&] {
          if (!severalOutputs) fail();
          auto [cache1, v, vprop, st, daeV] = Static::elabExp(cache, env, value, implicit, std::nullopt, true);
          auto [cache2, lhs, lprop, access, daeL] =
              Static::elabCref(cache1, env, targetRef->componentRef, implicit, false);
          const Absyn::Exp padded = expandTupleEquationWithWild(target, lprop, vprop).first;
          if (!padded.is<Absyn::TUPLE>()) fail();
          return instAssignment(cache, env, pre, Absyn::ALG_ASSIGN{padded, value}, initial, implicit);
        });
  } catch (const Failure&) {
  }
  if (auto m = tryMatchStatement(cache, env, pre, a, implicit)) return std::move(*m);
  fail();
}

// Whether the reference names an input of the function whose body is being
// instantiated, or a part of one: those keep the caller's values.
bool isFunctionInput(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& ref) {
  if (!Static::inFunctionBody()) return false;
  try {
    DAE::ComponentRef first = DAE::CREF_IDENT{Absyn::crefFirstIdent(ref), DAE::ET_OTHER{}, {}};
    return Lookup::lookupVar(cache, env, first).attributes.direction == Absyn::Direction::INPUT;
  } catch (const Failure&) {
  }
  return false;
}

// Whether a subscript of the reference is an expression of values that
// vary (a loop variable, a discrete Integer).
static bool variablePositions(const DAE::ComponentRef& cref) {
  for (const DAE::Subscript& s : Exp::crefSubs(cref)) {
    if (const auto* i = s.is<DAE::INDEX>(); i && Exp::isNotConst(i->exp)) return true;
    if (const auto* l = s.is<DAE::SLICE>(); l && Exp::isNotConst(l->exp)) return true;
  }
  return false;
}

// An assignment to a component reference, in canonical form when it is one.
StatementResult instRefAssignment(const Env::Cache& cache, const Env::Env& env, const Prefix::Prefix& pre,
                                  const Absyn::ComponentRef& targetRef, const Absyn::Exp& value,
                                  SCode::Initial initial, bool implicit, bool& severalOutputs) {
  auto [cache1, lhs, lhsProp, access, daeL] =
      Static::elabCref(cache, env, targetRef, implicit, false);
  auto [cache2, lhs1] = Prefix::prefixExp(cache1, env, lhs, pre);
  if (isFunctionInput(cache2, env, targetRef)) {
    Elaborated v = elabPrefixed(cache2, env, pre, value, implicit);
    Error::addMessage(Error::ASSIGN_READONLY_ERROR, {Exp::printExpStr(lhs1), Exp::printExpStr(v.exp)});
    fail();
  }
  // The reference in canonical form when the prefixed target is one. A
  // target at positions known only when the statement runs (m[i, :] in a
  // for loop over i) has none: its subscripts are evaluated there, and the
  // attempt's messages (no value for i) do not stand.
  if (auto c = lhs1.is<DAE::CREF>()) {
    try {
      const bool variable = variablePositions(c->componentRef);
      if (variable) ErrorQueue::setCheckpoint();
      std::optional<std::pair<Env::Cache, DAE::ComponentRef>> canonical =
          tryCall([&, &prefixedCache = cache2] {
            return Static::canonCref(prefixedCache, env, c->componentRef, implicit);
          });
      if (variable) {
        if (canonical) ErrorQueue::deleteCheckpoint();
        else ErrorQueue::rollBack();
      }
      if (!canonical) fail();
      auto& [cache3, canon] = *canonical;
      Elaborated v = elabPrefixed(cache3, env, pre, value, implicit);
      severalOutputs = Types::isPropTuple(v.prop);
      Algorithm::Statement s = Algorithm::makeAssignment(DAE::CREF{canon, c->type}, lhsProp, v.exp,
                                                         v.prop, access, initial);
      return StatementResult{std::move(v.cache), std::move(s), DAEUtil::joinDaes(daeL, v.dae)};
    } catch (const Failure&) {
    }
  }
  Elaborated v = elabPrefixed(cache2, env, pre, value, implicit);
  severalOutputs = Types::isPropTuple(v.prop);
  Algorithm::Statement s = Algorithm::makeAssignment(lhs1, lhsProp, v.exp, v.prop, access, initial);
  return StatementResult{std::move(v.cache), std::move(s), DAEUtil::joinDaes(daeL, v.dae)};
}

namespace {

// The arguments of an assert or terminate that its typing rejects, reported
// as those of any other built-in operator.
void reportBuiltinArguments(const std::string& name, const std::vector<Absyn::Exp>& args) {
  std::string text = name + "(";
  for (size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + Dump::printExpStr(args[i]);
  Error::addMessage(Error::WRONG_TYPE_OR_NO_OF_ARGS, {text + ")'.\n"});
}

}  // namespace

StatementResult instCallStatement(const Env::Cache& cache, const Env::Env& env,
                                  const Prefix::Prefix& pre, const Absyn::ALG_NORETCALL& c,
                                  bool implicit) {
  const Absyn::CREF_IDENT* fn = c.functionCall.is<Absyn::CREF_IDENT>();
  const Absyn::FUNCTIONARGS* fa = c.functionArgs.is<Absyn::FUNCTIONARGS>();
  if (fn != nullptr && fn->subscripts.empty() && fa != nullptr && fa->argNames.empty()) {
    const std::vector<Absyn::Exp>& args = fa->args;
    if (fn->name == "assert" && args.size() == 2) {
      Elaborated cond = elabPrefixed(cache, env, pre, args[0], implicit);
      Elaborated msg = elabPrefixed(cond.cache, env, pre, args[1], implicit);
      std::optional<Algorithm::Statement> made =
          tryCall([&] { return Algorithm::makeAssert(cond.exp, msg.exp, cond.prop, msg.prop); });
      if (!made) {
        reportBuiltinArguments(fn->name, args);
        fail();
      }
      Algorithm::Statement s = std::move(*made);
      return StatementResult{std::move(msg.cache), std::move(s),
                             DAEUtil::joinDaes(cond.dae, msg.dae)};
    }
    if (fn->name == "reinit" && args.size() == 2) {
      Elaborated var = elabPrefixed(cache, env, pre, args[0], implicit);
      Elaborated val = elabPrefixed(var.cache, env, pre, args[1], implicit);
      // Only a variable can be given a new value: the reference as written.
      if (const auto* vp = var.prop.is<Types::PROP>(); vp && Types::isParameterOrConstant(vp->constness)) {
        Error::addMessage(Error::REINIT_NOT_VARIABLE,
                          {Dump::printExpStr(args[0]),
                           vp->constness == Types::Const::C_CONST ? "constant" : "parameter"});
        fail();
      }
      Algorithm::Statement s = Algorithm::makeReinit(var.exp, val.exp, var.prop, val.prop);
      return StatementResult{std::move(val.cache), std::move(s), DAEUtil::joinDaes(var.dae, val.dae)};
    }
    if (fn->name == "terminate" && args.size() == 1) {
      Elaborated msg = elabPrefixed(cache, env, pre, args[0], implicit);
      std::optional<Algorithm::Statement> made =
          tryCall([&] { return Algorithm::makeTerminate(msg.exp, msg.prop); });
      if (!made) {
        reportBuiltinArguments(fn->name, args);
        fail();
      }
      Algorithm::Statement s = std::move(*made);
      return StatementResult{std::move(msg.cache), std::move(s), std::move(msg.dae)};
    }
  }
  // Any other call: its function path carries the prefix, its arguments stay
  // as elaboration gave them.
  auto [cache1, e, p, st, dae] = Static::elabExp(
      cache, env, Absyn::CALL{c.functionCall, c.functionArgs}, implicit, std::nullopt, true);
  const DAE::CALL* call = e.is<DAE::CALL>();
  if (call == nullptr) fail();
  DAE::CALL prefixed = *call;
  prefixed.path = Prefix::prefixPath(call->path, pre);
  return StatementResult{std::move(cache1), Algorithm::STMT_NORETCALL{DAE::Exp(std::move(prefixed))},
                         std::move(dae)};
}

StatementResult instWhen(const Env::Cache& cache, const Env::Env& env, const Prefix::Prefix& pre,
                         const Absyn::ALG_WHEN_A& w, SCode::Initial initial, bool implicit) {
  // A function is called without events: a when statement would never act.
  if (Static::inFunctionBody()) {
    Error::addMessage(Error::WHEN_IN_FUNCTION, {Absyn::optPathString(Env::getEnvPath(env))});
    fail();
  }
  // The elsewhen branches become a chain of when statements, the last one
  // instantiated first.
  std::optional<Algorithm::Statement> elseWhen;
  Env::Cache cache1 = cache;
  std::vector<DAE::DAElist> daes;
  for (size_t i = w.elseWhenAlgorithmBranch.size(); i-- > 0;) {
    const auto& [cond, body] = w.elseWhenAlgorithmBranch[i];
    Elaborated c = elabPrefixed(cache1, env, pre, cond, implicit);
    StatementsResult b = instAlgorithmitems(c.cache, env, pre, body, initial, implicit);
    elseWhen = Algorithm::makeWhenA(c.exp, c.prop, b.statements, elseWhen);
    cache1 = std::move(b.cache);
    daes.insert(daes.begin(), DAEUtil::joinDaes(c.dae, b.dae));
  }
  Elaborated c = elabPrefixed(cache1, env, pre, w.boolExpr, implicit);
  StatementsResult b = instAlgorithmitems(c.cache, env, pre, w.whenBody, initial, implicit);
  Algorithm::Statement s = Algorithm::makeWhenA(c.exp, c.prop, b.statements, elseWhen);
  daes.insert(daes.begin(), DAEUtil::joinDaes(c.dae, b.dae));
  return StatementResult{std::move(b.cache), std::move(s), DAEUtil::joinDaeLst(daes)};
}

StatementResult instStatement2(const Env::Cache& cache, const Env::Env& env,
                               const Prefix::Prefix& pre, const Absyn::Algorithm& statement,
                               SCode::Initial initial, bool implicit) {
  if (auto a = statement.is<Absyn::ALG_ASSIGN>())
    return instAssignment(cache, env, pre, *a, initial, implicit);
  if (auto i = statement.is<Absyn::ALG_IF>()) {
    Elaborated c = elabPrefixed(cache, env, pre, i->ifExp, implicit);
    StatementsResult t = instAlgorithmitems(c.cache, env, pre, i->trueBranch, initial, implicit);
    ElseIfsResult ei = instElseifs(t.cache, env, pre, i->elseIfAlgorithmBranch, initial, implicit);
    StatementsResult e = instAlgorithmitems(ei.cache, env, pre, i->elseBranch, initial, implicit);
    Algorithm::Statement s =
        Algorithm::makeIf(c.exp, c.prop, t.statements, ei.branches, e.statements);
    return StatementResult{std::move(e.cache), std::move(s),
                           DAEUtil::joinDaeLst({c.dae, t.dae, ei.dae, e.dae})};
  }
  if (auto f = statement.is<Absyn::ALG_FOR>())
    return instForStatement(cache, env, pre, f->iterators, f->forBody, initial, implicit);
  if (auto w = statement.is<Absyn::ALG_WHILE>()) {
    Elaborated c = elabPrefixed(cache, env, pre, w->boolExpr, implicit);
    StatementsResult b = instAlgorithmitems(c.cache, env, pre, w->whileBody, initial, implicit);
    Algorithm::Statement s = Algorithm::makeWhile(c.exp, c.prop, b.statements);
    return StatementResult{std::move(b.cache), std::move(s), DAEUtil::joinDaes(c.dae, b.dae)};
  }
  if (auto w = statement.is<Absyn::ALG_WHEN_A>())
    return instWhen(cache, env, pre, *w, initial, implicit);
  if (auto c = statement.is<Absyn::ALG_NORETCALL>())
    return instCallStatement(cache, env, pre, *c, implicit);
  if (statement.is<Absyn::ALG_RETURN>())
    return StatementResult{cache, Algorithm::stmtReturn, DAEUtil::emptyDae};
  if (statement.is<Absyn::ALG_BREAK>())
    return StatementResult{cache, Algorithm::stmtBreak, DAEUtil::emptyDae};
  if (!ZubOptions::acceptTarskGrammar()) fail();
  if (auto t = statement.is<Absyn::ALG_TRY>()) {
    StatementsResult b = instAlgorithmitems(cache, env, pre, t->tryBody, initial, implicit);
    return StatementResult{std::move(b.cache), Algorithm::STMT_TRY{std::move(b.statements)},
                           std::move(b.dae)};
  }
  if (auto c = statement.is<Absyn::ALG_CATCH>()) {
    StatementsResult b = instAlgorithmitems(cache, env, pre, c->catchBody, initial, implicit);
    return StatementResult{std::move(b.cache), Algorithm::STMT_CATCH{std::move(b.statements)},
                           std::move(b.dae)};
  }
  if (statement.is<Absyn::ALG_THROW>())
    return StatementResult{cache, Algorithm::stmtThrow, DAEUtil::emptyDae};
  if (auto m = statement.is<Absyn::ALG_MATCHCASES>()) {
    auto [cache1, exps, props, st, dae] =
        Static::elabExpList(cache, env, m->switchCases, implicit, std::nullopt, true);
    return StatementResult{std::move(cache1), Algorithm::STMT_MATCHCASES{std::move(exps)},
                           std::move(dae)};
  }
  if (auto g = statement.is<Absyn::ALG_GOTO>())
    return StatementResult{cache, Algorithm::STMT_GOTO{g->label}, DAEUtil::emptyDae};
  if (auto l = statement.is<Absyn::ALG_LABEL>())
    return StatementResult{cache, Algorithm::STMT_LABEL{l->label}, DAEUtil::emptyDae};
  fail();
}

}  // namespace

StatementResult instStatement(const Env::Cache& cache, const Env::Env& env,
                              const Prefix::Prefix& pre, const Absyn::Algorithm& statement,
                              SCode::Initial initial, bool implicit) {
  try {
    return instStatement2(cache, env, pre, statement, initial, implicit);
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("failtrace"))
    Debug::fprintln("failtrace", "- Inst.instStatement failed: " +
                                     Dump::unparseAlgorithmStr(
                                         0, Absyn::ALGORITHMITEM{statement, std::nullopt}));
  fail();
}

StatementsResult instAlgorithmitems(const Env::Cache& cache, const Env::Env& env,
                                    const Prefix::Prefix& pre,
                                    const std::vector<Absyn::AlgorithmItem>& items,
                                    SCode::Initial initial, bool implicit) {
  StatementsResult out{cache, {}, DAEUtil::emptyDae};
  std::vector<DAE::DAElist> daes;
  for (const Absyn::AlgorithmItem& item : items) {
    const Absyn::ALGORITHMITEM* a = item.is<Absyn::ALGORITHMITEM>();
    if (a == nullptr) continue;  // annotations are skipped
    StatementResult r = instStatement(out.cache, env, pre, a->algorithm_, initial, implicit);
    out.cache = std::move(r.cache);
    out.statements.push_back(std::move(r.statement));
    daes.push_back(std::move(r.dae));
  }
  if (!daes.empty()) out.dae = DAEUtil::joinDaeLst(daes);
  return out;
}

ElseIfsResult instElseifs(
    const Env::Cache& cache, const Env::Env& env, const Prefix::Prefix& pre,
    const std::vector<std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>>>& elseIfs,
    SCode::Initial initial, bool implicit) {
  ElseIfsResult out{cache, {}, DAEUtil::emptyDae};
  std::vector<DAE::DAElist> daes;
  try {
    for (const auto& [cond, body] : elseIfs) {
      Elaborated c = elabPrefixed(out.cache, env, pre, cond, implicit);
      StatementsResult b = instAlgorithmitems(c.cache, env, pre, body, initial, implicit);
      out.cache = std::move(b.cache);
      out.branches.emplace_back(std::move(c.exp), std::move(c.prop), std::move(b.statements));
      daes.push_back(std::move(c.dae));
      daes.push_back(std::move(b.dae));
    }
  } catch (const Failure&) {
    Debug::fprintln("failtrace", "- Inst.instElseifs failed");
    fail();
  }
  if (!daes.empty()) out.dae = DAEUtil::joinDaeLst(daes);
  return out;
}

namespace {

// for i in range loop body, range given.
StatementResult instForRange(const Env::Cache& cache, const Env::Env& env,
                             const Prefix::Prefix& pre, const std::string& iterator,
                             const Absyn::Exp& range,
                             const std::vector<Absyn::ForIterator>& rest,
                             const std::vector<Absyn::AlgorithmItem>& body,
                             SCode::Initial initial, bool implicit,
                             const std::optional<Types::Type>& iteratorType = std::nullopt) {
  Elaborated r = elabPrefixed(cache, env, pre, range, implicit);
  const Types::PROP* p = r.prop.is<Types::PROP>();
  const Types::T_ARRAY* a = p != nullptr ? p->type.kind.is<Types::T_ARRAY>() : nullptr;
  if (a == nullptr) {
    // A range that is no array: the statement's constructor reports it.
    if (p != nullptr) Algorithm::makeFor(iterator, r.exp, r.prop, {});
    fail();
  }
  r.exp = Static::enumerationLiteralArray(a->elementType, r.exp);
  const auto loop = [&](const Types::Type& type) {
    Env::Env loopEnv = addForLoopScope(env, iterator, type);
    if (rest.empty()) {
      StatementsResult b = instAlgorithmitems(r.cache, loopEnv, pre, body, initial, implicit);
      Algorithm::Statement s = Algorithm::makeFor(iterator, r.exp, r.prop, b.statements);
      return StatementResult{std::move(b.cache), std::move(s), DAEUtil::joinDaes(r.dae, b.dae)};
    }
    StatementResult inner = instForStatement(r.cache, loopEnv, pre, rest, body, initial, implicit);
    Algorithm::Statement s = Algorithm::makeFor(iterator, r.exp, r.prop, {inner.statement});
    return StatementResult{std::move(inner.cache), std::move(s), DAEUtil::joinDaes(r.dae, inner.dae)};
  };
  const Types::Type type = iteratorType ? *iteratorType : Static::enumerationVariableType(a->elementType);
  const Absyn::ARRAY* written = range.is<Absyn::ARRAY>();
  if (written == nullptr || !written->arrayExp.empty()) return loop(type);
  // {} has no elements to give the iterator a type: its Real element type
  // is only the constructor's default. The loop runs no step, so a body
  // that needs an Integer iterator (a position) is as valid as one that
  // takes it as Real; when the body fails with a Real iterator, it is tried
  // with an Integer one, and when that fails too the first messages stand.
  return ErrorQueue::attemptThenRetry([&] { return loop(type); },
                                      [&] { return loop(Types::Type{Types::T_INTEGER{{}}, std::nullopt}); });
}

}  // namespace

StatementResult instForStatement(const Env::Cache& cache, const Env::Env& env,
                                 const Prefix::Prefix& pre,
                                 const std::vector<Absyn::ForIterator>& iterators,
                                 const std::vector<Absyn::AlgorithmItem>& body,
                                 SCode::Initial initial, bool implicit) {
  if (iterators.empty()) fail();
  const auto& [iterator, range] = iterators.front();
  const std::vector<Absyn::ForIterator> rest(iterators.begin() + 1, iterators.end());
  if (range) {
    // A range naming an enumeration type runs over its literals: the loop
    // reads as the range from its first literal to its last, and the
    // iterator has the enumeration's type. Such a name is no range
    // expression, so a body that fails ends the loop with its own messages.
    if (auto c = range->is<Absyn::CREF>()) {
      std::optional<Absyn::Exp> literals;
      std::optional<Types::Type> noLiterals;
      try {
        Lookup::ClassResult r = Lookup::lookupClass(cache, env, Absyn::crefToPath(c->componentRef), false);
        if (const auto names = SCode::enumerationLiterals(r.cls)) {
          if (names->empty()) {
            // Nothing to run over: an empty Integer range, its iterator the
            // Integer that counts the (absent) literals.
            literals = Absyn::RANGE{Absyn::INTEGER{1}, std::nullopt, Absyn::INTEGER{0}};
            noLiterals = Static::enumerationPositionType(Absyn::FULLYQUALIFIED{
                Absyn::joinPathsOpt(Env::getEnvPath(r.env), Absyn::IDENT{r.cls->name})});
          } else {
            const auto literal = [&c](const std::string& name) -> Absyn::Exp {
              return Absyn::CREF{Absyn::joinCrefs(c->componentRef, Absyn::CREF_IDENT{name, {}})};
            };
            literals = Absyn::RANGE{literal(names->front()), std::nullopt, literal(names->back())};
          }
        }
      } catch (const Failure&) {
      }
      if (literals)
        return instForRange(cache, env, pre, iterator, *literals, rest, body, initial, implicit, noLiterals);
    }
    return instForRange(cache, env, pre, iterator, *range, rest, body, initial, implicit);
  }
  // Without a range: taken from the first use of the iterator as a
  // subscript in the body.
  std::vector<Absyn::IteratorOccurrence> uses = Absyn::findIteratorInAlgorithmItemLst(iterator, body);
  if (uses.empty()) {
    Error::addMessage(Error::IMPLICIT_ITERATOR_NOT_FOUND_IN_LOOP_BODY, {iterator});
    fail();
  }
  return instForRange(cache, env, pre, iterator, rangeExpression(uses.front()), rest, body,
                      initial, implicit);
}

Absyn::Exp rangeExpression(const std::pair<Absyn::ComponentRef, long>& arrayDim) {
  return Absyn::RANGE{
      Absyn::INTEGER{1}, std::nullopt,
      Absyn::CALL{Absyn::CREF_IDENT{"size", {}},
                  Absyn::FUNCTIONARGS{{Absyn::CREF{arrayDim.first}, Absyn::INTEGER{arrayDim.second}},
                                      {}}}};
}

}  // namespace Inst
