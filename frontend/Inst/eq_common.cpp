// The entry for every kind of equation: the section items, the order of the
// cases, the steps they share, connect clauses, equalities and array
// constructors with iterators, the report of an equation no case takes, and
// the refusal of a position computed below 1 in the equations an item gives.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/DAEUtil.hpp"
#include "backend/Exp.hpp"
#include "frontend/Algorithm.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Static.hpp"
#include "frontend/Types.hpp"
#include "runtime/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "util/Error.hpp"

namespace Inst {

using eqcases::Elaborated;
using eqcases::EquationArgs;

DAE::ElementSource equationSource(const Env::Env& env, const Prefix::Prefix& prefix) {
  return DAEUtil::createElementSource(Env::getEnvPath(env), Prefix::prefixToCrefOpt(prefix), std::nullopt,
                                      std::nullopt);
}

SectionResult instEquationList(const Env::Cache& cache, const Env::Env& env,
                                const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
                                const Prefix::Prefix& prefix, const Connect::Sets& sets,
                                const ClassInf::State& state, const std::vector<SCode::EEquation>& equations,
                                SCode::Initial initial, bool impl, const ConnectionGraph::ConnectionGraph& graph) {
  SectionResult acc{cache, env, ih, DAEUtil::emptyDae, sets, state, graph};
  if (equations.empty()) return acc;
  std::vector<DAE::DAElist> daes;
  daes.reserve(equations.size());
  for (const SCode::EEquation& eq : equations) {
    SectionResult r = initial == SCode::Initial::INITIAL
                           ? instEInitialequation(acc.cache, acc.env, acc.ih, mod, prefix, acc.sets, acc.state, eq,
                                                  impl, acc.graph)
                           : instEEquation(acc.cache, acc.env, acc.ih, mod, prefix, acc.sets, acc.state, eq, impl,
                                           acc.graph);
    daes.push_back(std::move(r.dae));
    acc = SectionResult{std::move(r.cache), std::move(r.env), std::move(r.ih), DAEUtil::emptyDae,
                         std::move(r.sets),  std::move(r.state), std::move(r.graph)};
  }
  // Joined as each item's model meets the rest's, so the function tree
  // grows as it would item by item from the last.
  acc.dae = DAEUtil::joinDaeLst(daes);
  return acc;
}

namespace {

// The first level of the reference with a position below 1 is reported.
void checkPositionsInRef(const DAE::ComponentRef& cref) {
  const DAE::ComponentRef* cur = &cref;
  while (true) {
    const DAE::ExpType* type = nullptr;
    const std::vector<DAE::Subscript>* subs = nullptr;
    const DAE::ComponentRef* next = nullptr;
    if (const auto* q = cur->is<DAE::CREF_QUAL>()) {
      type = &q->type;
      subs = &q->subscripts;
      next = &q->rest;
    } else if (const auto* i = cur->is<DAE::CREF_IDENT>()) {
      type = &i->type;
      subs = &i->subscripts;
    } else {
      return;
    }
    for (const DAE::Subscript& sub : *subs) {
      const auto* index = sub.is<DAE::INDEX>();
      const auto* k = index ? index->exp.is<DAE::ICONST>() : nullptr;
      if (k == nullptr || k->value >= 1) continue;
      std::string text;
      for (const DAE::Subscript& s : *subs) text += (text.empty() ? "" : ",") + Exp::printSubscriptStr(s);
      const auto* a = type->is<DAE::ET_ARRAY>();
      Error::addMessage(Error::ILLEGAL_SUBSCRIPT,
                        {"[" + text + "]", a ? Types::printDimensionsStr(a->dimensions) : std::string()});
      fail();
    }
    if (next == nullptr) return;
    cur = next;
  }
}

}  // namespace

// A reference whose position was computed below 1 names no element. Such a
// position is legal where it may go unevaluated, so the walk leaves out the
// branches of an if-expression that stayed and the operands of and/or;
// the if-expressions whose condition was known are folded already.
void checkComputedPositions(const DAE::Exp& e) {
  // The undecided branches are cut away first, then the references are seen.
  auto cut = [](const std::pair<DAE::Exp, int>& p) -> std::pair<DAE::Exp, int> {
    if (p.first.is<DAE::IFEXP>() || p.first.is<DAE::LBINARY>()) return {DAE::BCONST{true}, p.second};
    return p;
  };
  const DAE::Exp decided = Exp::traverseExp(e, cut, 0).first;
  auto look = [](const std::pair<DAE::Exp, int>& p) -> std::pair<DAE::Exp, int> {
    if (const auto* c = p.first.is<DAE::CREF>()) checkPositionsInRef(c->componentRef);
    return p;
  };
  Exp::traverseExp(decided, look, 0);
}

namespace {

// The iterators of the for statements around a statement whose values are
// fixed for the pass being checked; the innermost last.
using IteratorValues = std::vector<std::pair<std::string, long>>;

// The reference with each position simplified.
DAE::ComponentRef simplifiedPositions(const DAE::ComponentRef& cref) {
  auto simplified = [](const std::vector<DAE::Subscript>& subs) {
    std::vector<DAE::Subscript> out = subs;
    for (DAE::Subscript& sub : out)
      if (const auto* index = sub.is<DAE::INDEX>()) sub = DAE::INDEX{Exp::simplify(index->exp)};
    return out;
  };
  if (const auto* q = cref.is<DAE::CREF_QUAL>())
    return DAE::CREF_QUAL{q->ident, q->type, simplified(q->subscripts), simplifiedPositions(q->rest)};
  if (const auto* i = cref.is<DAE::CREF_IDENT>()) return DAE::CREF_IDENT{i->ident, i->type, simplified(i->subscripts)};
  return cref;
}

// The reference with subscripts put after those of its last part.
DAE::ComponentRef withLastIndices(const DAE::ComponentRef& cref, const std::vector<DAE::Subscript>& subs) {
  if (const auto* q = cref.is<DAE::CREF_QUAL>())
    return DAE::CREF_QUAL{q->ident, q->type, q->subscripts, withLastIndices(q->rest, subs)};
  if (const auto* i = cref.is<DAE::CREF_IDENT>()) {
    std::vector<DAE::Subscript> all = i->subscripts;
    all.insert(all.end(), subs.begin(), subs.end());
    return DAE::CREF_IDENT{i->ident, i->type, std::move(all)};
  }
  return cref;
}

// e with the iterators given their values, simplified so that positions
// computed from them are constants.
DAE::Exp withIterators(const DAE::Exp& e, const IteratorValues& values) {
  if (values.empty()) return e;
  DAE::Exp out = e;
  std::vector<std::string> done;
  for (size_t k = values.size(); k-- > 0;) {
    const auto& [name, value] = values[k];
    if (std::find(done.begin(), done.end(), name) != done.end()) continue;  // shadowed
    done.push_back(name);
    const DAE::Exp iterator = DAE::CREF{DAE::CREF_IDENT{name, DAE::ET_INT{}, {}}, DAE::ET_INT{}};
    out = Exp::replaceExp(out, iterator, DAE::ICONST{value}).first;
  }
  // A subscripted reference x[i - 1] is taken as the reference x[0] it
  // names, with the dimensions of x.
  auto positions = [](const std::pair<DAE::Exp, int>& p) -> std::pair<DAE::Exp, int> {
    if (const auto* c = p.first.is<DAE::CREF>())
      return {DAE::CREF{simplifiedPositions(c->componentRef), c->type}, p.second};
    if (const auto* a = p.first.is<DAE::ASUB>()) {
      std::vector<DAE::Subscript> subs;
      for (const DAE::Exp& x : a->subscripts) {
        DAE::Exp k = Exp::simplify(x);
        if (!k.is<DAE::ICONST>()) return p;
        subs.push_back(DAE::INDEX{k});
      }
      if (const auto* c = a->array.is<DAE::CREF>()) return {DAE::CREF{withLastIndices(c->componentRef, subs), c->type}, p.second};
    }
    return p;
  };
  return Exp::traverseExp(Exp::simplify(out), positions, 0).first;
}

void checkWith(const DAE::Exp& e, const IteratorValues& values) { checkComputedPositions(withIterators(e, values)); }

// Of a long range the values at its two ends are seen, where positions
// computed from the iterator are most often out of bounds; what is refused
// is still refused for a pass that runs.
constexpr long endsSeen = 32;

// The values of a range known from its text (integer constants, as a range
// or an array) that are seen; none when it is not known.
std::optional<std::vector<long>> knownRange(const DAE::Exp& range) {
  auto constant = [](const DAE::Exp& e) -> std::optional<long> {
    if (const auto* k = e.is<DAE::ICONST>()) return k->value;
    return std::nullopt;
  };
  std::vector<long> out;
  if (const auto* a = range.is<DAE::ARRAY>()) {
    for (const DAE::Exp& x : a->elements) {
      std::optional<long> v = constant(x);
      if (!v) return std::nullopt;
      out.push_back(*v);
    }
    if (out.size() > static_cast<size_t>(2 * endsSeen)) out.erase(out.begin() + endsSeen, out.end() - endsSeen);
    return out;
  }
  const auto* r = range.is<DAE::RANGE>();
  if (r == nullptr) return std::nullopt;
  std::optional<long> first = constant(r->start), last = constant(r->stop);
  std::optional<long> step = r->step ? constant(*r->step) : std::optional<long>(1);
  if (!first || !last || !step || *step == 0) return std::nullopt;
  const __int128 span = static_cast<__int128>(*last) - *first;
  if ((span < 0 && *step > 0) || (span > 0 && *step < 0)) return out;
  const __int128 count = span / *step + 1;
  for (__int128 k = 0; k < count; ++k) {
    if (k == endsSeen && count > 2 * endsSeen) k = count - endsSeen;
    out.push_back(static_cast<long>(*first + k * *step));
  }
  return out;
}

enum class Ended { NO, BREAK, RETURN };

Ended checkStatements(const std::vector<Algorithm::Statement>& statements, IteratorValues& values);

bool mayLeave(const Algorithm::Statement& st);

bool mayLeaveAny(const std::vector<Algorithm::Statement>& statements) {
  for (const Algorithm::Statement& st : statements)
    if (mayLeave(st)) return true;
  return false;
}

bool mayLeaveElse(const Algorithm::Else& e) {
  if (const auto* b = e.is<Algorithm::ELSEIF>()) return mayLeaveAny(b->statements) || mayLeaveElse(b->elseBranch);
  if (const auto* b = e.is<Algorithm::ELSE>()) return mayLeaveAny(b->statements);
  return false;
}

// Whether a statement may leave the statements after it unrun: a return,
// break or jump anywhere inside it (a break of an inner loop counts too).
bool mayLeave(const Algorithm::Statement& st) {
  if (const auto* a = st.is<Algorithm::STMT_IF>()) return mayLeaveAny(a->statements) || mayLeaveElse(a->elseBranch);
  if (const auto* a = st.is<Algorithm::STMT_FOR>()) return mayLeaveAny(a->statements);
  if (const auto* a = st.is<Algorithm::STMT_WHILE>()) return mayLeaveAny(a->statements);
  if (const auto* a = st.is<Algorithm::STMT_WHEN>())
    return mayLeaveAny(a->statements) || (a->elseWhen && mayLeave(*a->elseWhen));
  return st.is<Algorithm::STMT_RETURN>() || st.is<Algorithm::STMT_BREAK>() || st.is<Algorithm::STMT_GOTO>() ||
         st.is<Algorithm::STMT_TRY>() || st.is<Algorithm::STMT_CATCH>() || st.is<Algorithm::STMT_MATCHCASES>();
}

// A for statement whose range is known runs its body once for each value;
// the body's own top is certainly run then.
Ended checkFor(const Algorithm::STMT_FOR& f, IteratorValues& values) {
  const DAE::Exp range = withIterators(f.range, values);
  checkComputedPositions(range);
  std::optional<std::vector<long>> known = knownRange(range);
  if (!known) return Ended::NO;
  for (long v : *known) {
    values.emplace_back(f.iterator, v);
    Ended e = checkStatements(f.statements, values);
    values.pop_back();
    if (e == Ended::RETURN) return e;
    if (e == Ended::BREAK) break;
  }
  return Ended::NO;
}

Ended checkStatements(const std::vector<Algorithm::Statement>& statements, IteratorValues& values) {
  for (const Algorithm::Statement& st : statements) {
    if (const auto* a = st.is<Algorithm::STMT_ASSIGN>()) {
      checkWith(a->lhs, values);
      checkWith(a->rhs, values);
    } else if (const auto* a = st.is<Algorithm::STMT_TUPLE_ASSIGN>()) {
      for (const DAE::Exp& e : a->lhsExps) checkWith(e, values);
      checkWith(a->rhs, values);
    } else if (const auto* a = st.is<Algorithm::STMT_ASSIGN_ARR>()) {
      checkWith(DAE::CREF{a->componentRef, a->type}, values);
      checkWith(a->rhs, values);
    } else if (const auto* a = st.is<Algorithm::STMT_NORETCALL>()) {
      checkWith(a->callExp, values);
    } else if (const auto* a = st.is<Algorithm::STMT_ASSERT>()) {
      checkWith(a->condition, values);
    } else if (const auto* a = st.is<Algorithm::STMT_IF>()) {
      checkWith(a->condition, values);
      // What follows a branch that may leave is not certainly run.
      if (mayLeave(st)) return Ended::RETURN;
    } else if (const auto* a = st.is<Algorithm::STMT_WHILE>()) {
      checkWith(a->condition, values);
      if (mayLeave(st)) return Ended::RETURN;
    } else if (st.is<Algorithm::STMT_WHEN>()) {
      if (mayLeave(st)) return Ended::RETURN;
    } else if (const auto* a = st.is<Algorithm::STMT_FOR>()) {
      if (checkFor(*a, values) == Ended::RETURN) return Ended::RETURN;
    } else if (st.is<Algorithm::STMT_RETURN>()) {
      return Ended::RETURN;
    } else if (st.is<Algorithm::STMT_BREAK>()) {
      return Ended::BREAK;
    }
  }
  return Ended::NO;
}

}  // namespace

// Only the statements at the top of a section run whenever it does, and the
// top of a for statement's body once for each value of a range known from
// its text; those inside if, while and when may not, so of an if or while
// only the first condition is seen. A return ends what is certainly run, a
// break the loop it is in.
void checkStatementPositions(const std::vector<Algorithm::Statement>& statements) {
  IteratorValues values;
  checkStatements(statements, values);
}

namespace {

// The environment an item was written in: the class's own for an item of
// the class itself, the base class's for an inherited one.
struct DerivedEnv {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
};
DerivedEnv derivedEnv(const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
                      const SCode::BaseClassPath& inherited) {
  if (!inherited) return {cache, env, ih};
  auto r = getDerivedEnv(cache, env, ih, inherited);
  return {r.cache, r.env, r.ih};
}

// Checks the two sides of an element of one of the kinds whose sides are
// lhs and rhs: true when el is one of them.
template <class... Kinds>
bool checkSides(const DAE::Element& el) {
  auto one = [&el](const auto* q) {
    if (q == nullptr) return false;
    checkComputedPositions(q->lhs);
    checkComputedPositions(q->rhs);
    return true;
  };
  return (one(el.is<Kinds>()) || ...);
}

// The same for the kinds that define a reference by an expression.
template <class... Kinds>
bool checkDefinition(const DAE::Element& el) {
  auto one = [&el](const auto* q) {
    if (q == nullptr) return false;
    checkPositionsInRef(q->componentRef);
    checkComputedPositions(q->exp);
    return true;
  };
  return (one(el.is<Kinds>()) || ...);
}

// The equations an item gave outside conditional equations: each of them
// holds whenever the model does.
void checkElementPositions(const std::vector<DAE::Element>& elements) {
  for (const DAE::Element& el : elements) {
    if (checkSides<DAE::EQUATION, DAE::INITIALEQUATION, DAE::ARRAY_EQUATION, DAE::COMPLEX_EQUATION,
                   DAE::INITIAL_COMPLEX_EQUATION>(el) ||
        checkDefinition<DAE::DEFINE, DAE::INITIALDEFINE>(el))
      continue;
    if (const auto* q = el.is<DAE::WHEN_EQUATION>()) {
      // A when-equation's body is evaluated whenever its condition fires;
      // the positions there do not depend on the condition.
      checkComputedPositions(q->condition);
      checkElementPositions(q->equations);
      if (q->elsewhen) checkElementPositions({*q->elsewhen});
    }
  }
}

void checkItemPositions(const DAE::DAElist& dae) { checkElementPositions(dae.elements); }

SectionResult instItem(const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
                        const Types::Mod& mod, const Prefix::Prefix& prefix, const Connect::Sets& sets,
                        const ClassInf::State& state, const SCode::Equation& item, SCode::Initial initial, bool impl,
                        const ConnectionGraph::ConnectionGraph& graph) {
  DerivedEnv d = derivedEnv(cache, env, ih, item.baseClassPath);
  SectionResult r =
      instEquationCommon(d.cache, d.env, d.ih, mod, prefix, sets, state, item.eEquation, initial, impl, graph);
  checkItemPositions(r.dae);
  r.env = env;
  return r;
}

// The equation's text for a trace; "" when it has none.
std::string equationText(const SCode::EEquation& eq) {
  try {
    return SCode::equationStr(eq);
  } catch (const Failure&) {
    return "";
  }
}

}  // namespace

SectionResult instEquation(const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
                            const Types::Mod& mod, const Prefix::Prefix& prefix, const Connect::Sets& sets,
                            const ClassInf::State& state, const SCode::Equation& item, bool impl,
                            const ConnectionGraph::ConnectionGraph& graph) {
  try {
    return instItem(cache, env, ih, mod, prefix, sets, state, item, SCode::Initial::NON_INITIAL, impl, graph);
  } catch (const Failure&) {
    if (ZubOptions::debugFlag("failtrace")) {
      Debug::fprint("failtrace", "- instEquation failed eqn:");
      Debug::fprint("failtrace", equationText(item.eEquation));
      Debug::fprint("failtrace", "\n");
    }
    fail();
  }
}

SectionResult instInitialequation(const Env::Cache& cache, const Env::Env& env,
                                   const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
                                   const Prefix::Prefix& prefix, const Connect::Sets& sets,
                                   const ClassInf::State& state, const SCode::Equation& item, bool impl,
                                   const ConnectionGraph::ConnectionGraph& graph) {
  try {
    return instItem(cache, env, ih, mod, prefix, sets, state, item, SCode::Initial::INITIAL, impl, graph);
  } catch (const Failure&) {
    Debug::fprint("failtrace", "- instInitialequation failed\n");
    fail();
  }
}

SectionResult instEEquation(const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
                             const Types::Mod& mod, const Prefix::Prefix& prefix, const Connect::Sets& sets,
                             const ClassInf::State& state, const SCode::EEquation& eq, bool impl,
                             const ConnectionGraph::ConnectionGraph& graph) {
  SectionResult r =
      instEquationCommon(cache, env, ih, mod, prefix, sets, state, eq, SCode::Initial::NON_INITIAL, impl, graph);
  r.env = env;
  return r;
}

SectionResult instEInitialequation(const Env::Cache& cache, const Env::Env& env,
                                    const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
                                    const Prefix::Prefix& prefix, const Connect::Sets& sets,
                                    const ClassInf::State& state, const SCode::EEquation& eq, bool impl,
                                    const ConnectionGraph::ConnectionGraph& graph) {
  SectionResult r =
      instEquationCommon(cache, env, ih, mod, prefix, sets, state, eq, SCode::Initial::INITIAL, impl, graph);
  r.env = env;
  return r;
}

namespace {

SectionResult connectEquation(const EquationArgs& a, const SCode::EQ_CONNECT& c) {
  auto r = instConnect(a.cache, a.sets, a.env, a.ih, a.prefix, c.crefLeft, c.crefRight, a.impl, a.graph);
  ClassInf::State state = instEquationCommonCiTrans(a.state, a.initial);
  return {r.cache, a.env, r.ih, r.dae, r.sets, state, r.graph};
}

// x = array(e for i in r1, j in r2) as nested for-equations around
// x[i, j] = e.
SectionResult arrayConstructorEquation(const EquationArgs& a, const SCode::EQ_EQUALS& eq) {
  const auto* lhs = eq.expLeft.is<Absyn::CREF>();
  const auto* call = eq.expRight.is<Absyn::CALL>();
  if (!lhs || !call) fail();
  const auto* name = call->function_.is<Absyn::CREF_IDENT>();
  const auto* iter = call->functionArgs.is<Absyn::FOR_ITER_FARG>();
  if (!name || name->name != "array" || !name->subscripts.empty() || !iter) fail();
  std::vector<std::string> names = extractLoopVars(iter->iterators, {});
  auto [loops, dae] = createForIteratorEquations(iter->exp, iter->iterators, names, lhs->componentRef);
  SectionResult r = instEquationCommon(a.cache, a.env, a.ih, a.mod, a.prefix, a.sets, a.state, loops, a.initial,
                                        a.impl, a.graph);
  r.dae = DAEUtil::joinDaes(dae, r.dae);
  return r;
}

SectionResult equality(const EquationArgs& a, const SCode::EQ_EQUALS& eq) {
  Elaborated l = eqcases::elabEquationExp(a.cache, a.env, eq.expLeft, a.impl, true);
  Elaborated r = eqcases::elabEquationExp(l.cache, a.env, eq.expRight, a.impl, true);
  CondenseResult c =
      condenseArrayEquation(r.cache, a.env, eq.expLeft, eq.expRight, l.exp, r.exp, l.prop, r.prop, a.impl);
  auto [cache1, lhs] = Prefix::prefixExp(c.cache, a.env, c.lhs, a.prefix);
  auto [cache2, rhs] = Prefix::prefixExp(cache1, a.env, c.rhs, a.prefix);
  DAE::ElementSource source = equationSource(a.env, a.prefix);
  DAE::DAElist d = instEqEquation(lhs, c.lprop, rhs, r.prop, source, a.initial);
  DAE::DAElist dae = DAEUtil::joinDaeLst({d, l.dae, r.dae, c.dae});
  ClassInf::State state = instEquationCommonCiTrans(a.state, a.initial);
  return {cache2, a.env, a.ih, dae, a.sets, state, a.graph};
}

}  // namespace

Elaborated eqcases::elabEquationExp(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& exp, bool impl,
                                    bool vectorise) {
  auto [cache1, e, prop, st, dae] = Static::elabExp(cache, env, exp, impl, std::nullopt, vectorise);
  return {cache1, e, prop, dae};
}

SectionResult instEquationCommon(const Env::Cache& cache, const Env::Env& env,
                                  const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
                                  const Prefix::Prefix& prefix, const Connect::Sets& sets,
                                  const ClassInf::State& state, const SCode::EEquation& eq, SCode::Initial initial,
                                  bool impl, const ConnectionGraph::ConnectionGraph& graph) {
  const EquationArgs a{cache, env, ih, mod, prefix, sets, state, initial, impl, graph};
  // The cases of one kind of equation in their order; kinds never compete.
  try {
    if (const auto* c = eq.is<SCode::EQ_CONNECT>()) return connectEquation(a, *c);
    if (const auto* c = eq.is<SCode::EQ_IF>()) return eqcases::ifEquation(a, *c);
    if (const auto* c = eq.is<SCode::EQ_WHEN>()) return eqcases::whenEquation(a, *c);
    if (const auto* c = eq.is<SCode::EQ_TERMINATE>()) return eqcases::terminateEquation(a, *c);
    if (const auto* c = eq.is<SCode::EQ_NORETCALL>()) return eqcases::callEquation(a, *c);
    if (const auto* c = eq.is<SCode::EQ_REINIT>()) return eqcases::reinitEquation(a, *c);
    if (const auto* c = eq.is<SCode::EQ_ASSERT>()) return eqcases::assertEquation(a, *c);
    if (const auto* c = eq.is<SCode::EQ_FOR>()) return eqcases::forEquation(a, *c);
    if (const auto* c = eq.is<SCode::EQ_EQUALS>()) {
      try {
        return arrayConstructorEquation(a, *c);
      } catch (const Failure&) {
      }
      return equality(a, *c);
    }
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("failtrace")) {
    Debug::fprint("failtrace", "- instEquationCommon failed for eqn: ");
    Debug::fprint("failtrace", equationText(eq) + " in scope:" + Env::getScopeName(env) + "\n");
  }
  fail();
}

}  // namespace Inst
