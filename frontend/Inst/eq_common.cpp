// The entry for every kind of equation: the section items, the order of the
// cases, the steps they share, connect clauses, equalities and array
// constructors with iterators, the report of an equation no case takes, and
// the refusal of a position computed below 1 in the equations an item gives.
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

// Only the statements at the top of a section run whenever it does: those
// inside if, while, when and for may not (a loop's body is not unrolled),
// so of an if or while only the first condition is seen. A return or break
// ends what is certainly run.
void checkStatementPositions(const std::vector<Algorithm::Statement>& statements) {
  for (const Algorithm::Statement& st : statements) {
    if (const auto* a = st.is<Algorithm::STMT_ASSIGN>()) {
      checkComputedPositions(a->lhs);
      checkComputedPositions(a->rhs);
    } else if (const auto* a = st.is<Algorithm::STMT_TUPLE_ASSIGN>()) {
      for (const DAE::Exp& e : a->lhsExps) checkComputedPositions(e);
      checkComputedPositions(a->rhs);
    } else if (const auto* a = st.is<Algorithm::STMT_ASSIGN_ARR>()) {
      checkPositionsInRef(a->componentRef);
      checkComputedPositions(a->rhs);
    } else if (const auto* a = st.is<Algorithm::STMT_NORETCALL>()) {
      checkComputedPositions(a->callExp);
    } else if (const auto* a = st.is<Algorithm::STMT_ASSERT>()) {
      checkComputedPositions(a->condition);
    } else if (const auto* a = st.is<Algorithm::STMT_IF>()) {
      checkComputedPositions(a->condition);
    } else if (const auto* a = st.is<Algorithm::STMT_WHILE>()) {
      checkComputedPositions(a->condition);
    } else if (st.is<Algorithm::STMT_RETURN>() || st.is<Algorithm::STMT_BREAK>()) {
      return;
    }
  }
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
