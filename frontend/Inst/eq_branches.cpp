// If- and when-equations: an if-equation with evaluable conditions keeps the
// chosen branch; one with varying conditions becomes one if-element that
// keeps every branch; a when-equation becomes one when-element whose
// elsewhen clauses form a chain of nested when-elements. The function trees
// of every branch and body reach the result, so a function first called
// there is part of the flat model.
#include <algorithm>
#include <optional>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "model/Dump.hpp"
#include "frontend/Env.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"
#include "base/ErrorQueue.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

namespace Inst {

namespace {

bool isBoolProp(const Types::Properties& p) {
  const auto* pp = p.is<Types::PROP>();
  return pp && pp->type.kind.is<Types::T_BOOL>();
}

// The trees of the models joined as their models would be, the first first.
DAE::AvlTree joinedTrees(const std::vector<DAE::AvlTree>& trees) {
  if (trees.empty()) return DAEUtil::avlTreeNew();
  std::vector<DAE::DAElist> parts;
  parts.reserve(trees.size());
  for (const DAE::AvlTree& t : trees) parts.push_back(DAE::DAElist{{}, t});
  return DAEUtil::joinDaeLst(parts).functions;
}

std::string branchText(const std::vector<SCode::EEquation>& branch) {
  std::string out;
  for (size_t i = 0; i < branch.size(); ++i) {
    if (i) out += "\n";
    try {
      out += SCode::equationStr(branch[i]);
    } catch (const Failure&) {
    }
  }
  return out;
}

// An if-equation of a when-equation whose branches hold only reinit calls
// is refused by the check of the when-equation's body (its branches assign
// nothing); its reason, with the reinit calls written as one each whose
// value chooses by the conditions. The text is that of the equations as
// written where each such if-equation of the body (one whose conditions
// vary) is one written.
template <class If, class Branch, class Reinit>
std::string reinitWayOut(const If& ifeq, const std::vector<Branch>& thenBranches, const Branch& elseBranch,
                         const std::vector<std::string>& conditions, Reinit reinitOf) {
  std::vector<std::string> targets;
  auto collect = [&](const Branch& b) {
    for (const auto& e : b)
      if (auto r = reinitOf(e); r && std::find(targets.begin(), targets.end(), r->first) == targets.end())
        targets.push_back(r->first);
  };
  for (const Branch& b : thenBranches) collect(b);
  collect(elseBranch);
  // The value a branch gives a target: that of its last reinit of it, or
  // the target itself.
  auto value = [&](const Branch& b, const std::string& t) {
    std::string v = t;
    for (const auto& e : b)
      if (auto r = reinitOf(e); r && r->first == t) v = r->second;
    return v;
  };
  std::string way;
  for (const std::string& t : targets) {
    std::string choice;
    for (size_t i = 0; i < conditions.size() && i < thenBranches.size(); ++i)
      choice += std::string(i ? " elseif " : "if ") + conditions[i] + " then " + value(thenBranches[i], t);
    choice += " else " + value(elseBranch, t);
    way += std::string(way.empty() ? "write " : "; ") + "reinit(" + t + ", " + choice + ")";
  }
  (void)ifeq;
  return way;
}

bool onlyReinitBranches(const DAE::IF_EQUATION& ifeq) {
  bool any = false;
  auto branch = [&](const std::vector<DAE::Element>& b) {
    for (const DAE::Element& e : b) {
      if (!e.is<DAE::REINIT>()) return false;
      any = true;
    }
    return true;
  };
  for (const auto& b : ifeq.trueBranches)
    if (!branch(b)) return false;
  return branch(ifeq.elseBranch) && any;
}

bool onlyReinitBranches(const SCode::EQ_IF& ifeq) {
  bool any = false;
  auto branch = [&](const std::vector<SCode::EEquation>& b) {
    for (const SCode::EEquation& e : b) {
      if (!e.is<SCode::EQ_REINIT>()) return false;
      any = true;
    }
    return true;
  };
  for (const auto& b : ifeq.thenBranches)
    if (!branch(b)) return false;
  return branch(ifeq.elseBranch) && any;
}

void reportReinitInIfEquation(const std::vector<SCode::EEquation>& written, const std::vector<DAE::Element>& body,
                              const Absyn::Exp& condition, const Env::Env& env) {
  std::vector<const DAE::IF_EQUATION*> refused;
  for (const DAE::Element& e : body)
    if (const auto* ifeq = e.is<DAE::IF_EQUATION>(); ifeq && onlyReinitBranches(*ifeq)) refused.push_back(ifeq);
  if (refused.empty()) return;
  std::vector<const SCode::EQ_IF*> sources;
  for (const SCode::EEquation& e : written)
    if (const auto* ifeq = e.is<SCode::EQ_IF>(); ifeq && onlyReinitBranches(*ifeq)) sources.push_back(ifeq);
  std::string way;
  if (sources.size() == refused.size()) {
    const SCode::EQ_IF& s = *sources.front();
    std::vector<std::string> conditions;
    for (const Absyn::Exp& c : s.conditions) conditions.push_back(Dump::printExpStr(c));
    way = reinitWayOut(s, s.thenBranches, s.elseBranch, conditions,
                       [](const SCode::EEquation& e) -> std::optional<std::pair<std::string, std::string>> {
                         const auto* r = e.is<SCode::EQ_REINIT>();
                         if (!r) return std::nullopt;
                         return std::make_pair(Dump::printComponentRefStr(r->cref), Dump::printExpStr(r->expReinit));
                       });
  } else {
    const DAE::IF_EQUATION& d = *refused.front();
    std::vector<std::string> conditions;
    for (const DAE::Exp& c : d.conditions) conditions.push_back(Exp::printExpStr(c));
    way = reinitWayOut(d, d.trueBranches, d.elseBranch, conditions,
                       [](const DAE::Element& e) -> std::optional<std::pair<std::string, std::string>> {
                         const auto* r = e.is<DAE::REINIT>();
                         if (!r) return std::nullopt;
                         return std::make_pair(Exp::printComponentRefStr(r->componentRef), Exp::printExpStr(r->exp));
                       });
  }
  Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                    {"reinit in an if-equation of the when-equation of " + Absyn::optPathString(Env::getEnvPath(env)) +
                         " (when " + Dump::printExpStr(condition) + ")",
                     way});
}

// The first connect clause among the equations, nested ones included.
const SCode::EQ_CONNECT* firstConnect(const std::vector<SCode::EEquation>& equations) {
  for (const SCode::EEquation& eq : equations) {
    if (const auto* c = eq.is<SCode::EQ_CONNECT>()) return c;
    const SCode::EQ_CONNECT* found = nullptr;
    if (const auto* i = eq.is<SCode::EQ_IF>()) {
      for (const auto& branch : i->thenBranches)
        if (!found) found = firstConnect(branch);
      if (!found) found = firstConnect(i->elseBranch);
    } else if (const auto* f = eq.is<SCode::EQ_FOR>()) {
      found = firstConnect(f->equations);
    } else if (const auto* w = eq.is<SCode::EQ_WHEN>()) {
      found = firstConnect(w->equations);
      for (const auto& branch : w->elseBranches)
        if (!found) found = firstConnect(branch.second);
    }
    if (found) return found;
  }
  return nullptr;
}

// A connect clause where connections cannot stand (their sets hold for the
// whole simulation) is refused, naming the clause and the class.
void refuseConnect(const SCode::EQ_CONNECT* c, Error::ErrorID id, const Env::Env& env) {
  if (!c) return;
  Error::addMessage(id, {Absyn::optPathString(Env::getEnvPath(env)), Dump::printComponentRefStr(c->crefLeft),
                         Dump::printComponentRefStr(c->crefRight)});
  fail();
}

}  // namespace

IfBranchesResult instIfTrueBranches(const Env::Cache& cache, const Env::Env& env,
                                    const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
                                    const Prefix::Prefix& prefix, const Connect::Sets& sets,
                                    const ClassInf::State& state,
                                    const std::vector<std::vector<SCode::EEquation>>& branches, bool initial,
                                    bool impl, const ConnectionGraph::ConnectionGraph& graph) {
  IfBranchesResult acc{cache, env, ih, {}, DAEUtil::avlTreeNew(), sets, state, graph};
  SCode::Initial section = initial ? SCode::Initial::INITIAL : SCode::Initial::NON_INITIAL;
  std::vector<DAE::AvlTree> trees;
  for (size_t k = 0; k < branches.size(); ++k) {
    try {
      SectionResult r = instEquationList(acc.cache, acc.env, acc.ih, mod, prefix, acc.sets, acc.state, branches[k],
                                          section, impl, acc.graph);
      acc.branches.push_back(std::move(r.dae.elements));
      trees.push_back(std::move(r.dae.functions));
      acc.cache = std::move(r.cache);
      acc.env = std::move(r.env);
      acc.ih = std::move(r.ih);
      acc.sets = std::move(r.sets);
      acc.state = std::move(r.state);
      acc.graph = std::move(r.graph);
    } catch (const Failure&) {
      // The failing branch's line, then one for each branch before it, as
      // each step of the walk over the branches gives up in turn.
      if (ZubOptions::debugFlag("failtrace"))
        for (size_t j = k + 1; j-- > 0;)
          Debug::fprintln("failtrace", "Inst.instIfTrueBranches failed on equations: " + branchText(branches[j]));
      fail();
    }
  }
  acc.functions = joinedTrees(trees);
  return acc;
}

namespace eqcases {

namespace {

// The messages of typing the conditions past the first, each behind a
// checkpoint of its own: typing a parameter call may evaluate it, and what
// that says belongs to a condition that a branch taken before it never
// reaches. Settled once: the messages of the first keep conditions stay,
// the others go; all stay unless settled otherwise.
class ConditionMessages {
 public:
  void open() {
    ErrorQueue::setCheckpoint();
    ++opened_;
  }
  void settle(size_t keep) {
    for (size_t i = opened_; i > 0; --i) {
      if (i >= keep) ErrorQueue::rollBack();
      else ErrorQueue::deleteCheckpoint();
    }
    opened_ = 0;
  }
  ~ConditionMessages() {
    for (; opened_ > 0; --opened_) ErrorQueue::deleteCheckpoint();
  }

 private:
  size_t opened_ = 0;
};

}  // namespace

SectionResult ifEquation(const EquationArgs& a, const SCode::EQ_IF& eq) {
  Env::Cache cache1 = a.cache;
  std::vector<DAE::Exp> conditions;
  std::vector<Types::Properties> props;
  DAE::DAElist dae1 = DAEUtil::emptyDae;
  ConditionMessages messages;
  for (size_t i = 0; i < eq.conditions.size(); ++i) {
    if (i > 0) messages.open();
    auto [c, es, ps, st, d] = Static::elabExpList(cache1, a.env, {eq.conditions[i]}, a.impl, std::nullopt, true);
    cache1 = std::move(c);
    conditions.insert(conditions.end(), es.begin(), es.end());
    props.insert(props.end(), ps.begin(), ps.end());
    dae1 = DAEUtil::joinDaes(dae1, d);
  }
  const std::vector<Types::Properties>& allProps = props;
  std::optional<Types::Properties> combined = tryCall([&] { return Types::propsAnd(allProps); });
  if (!combined || !isBoolProp(*combined)) {
    // A condition that is no Boolean (if 1 then) is the writer's mistake,
    // reported as the same condition of an if-statement is.
    for (size_t i = 0; i < conditions.size() && i < props.size(); ++i)
      if (const auto* p = props[i].is<Types::PROP>(); p && !p->type.kind.is<Types::T_BOOL>())
        Error::addMessage(Error::IF_CONDITION_TYPE_ERROR,
                          {Exp::printExpStr(conditions[i]), Types::unparseType(p->type)});
    fail();
  }
  const Types::Properties& prop = *combined;
  const bool varying = prop.as<Types::PROP>().constness == Types::Const::C_VAR;
  // Conditions known now: the chosen branch alone.
  bool evaluated = false;
  try {
    std::vector<bool> known;
    Env::Cache cache2 = cache1;
    if (varying) {
      auto [c, values] = Ceval::cevalList(cache1, a.env, conditions, a.impl, std::nullopt, Ceval::ReportMode::QUIET);
      cache2 = std::move(c);
      known.reserve(values.size());
      for (const Values::Value& v : values) known.push_back(ValuesUtil::valueBool(v));
    } else {
      // Parameter conditions are evaluated in order up to the first that
      // holds: those after it choose nothing, and may not be computable
      // where the branch they guard is not taken (elseif 10 / n > 2 after
      // if n == 0).
      for (size_t i = 0; i < conditions.size(); ++i) {
        std::optional<Ceval::CacheValue> v;
        try {
          auto [c, value, st2] =
              Ceval::ceval(cache2, a.env, conditions[i], a.impl, std::nullopt, std::nullopt, Ceval::ReportMode::QUIET);
          v = Ceval::CacheValue{std::move(c), std::move(value)};
        } catch (const Failure&) {
        }
        if (!v) {
          // The evaluation is done again with its messages, which tell why.
          const Env::Cache& cache = cache2;
          const DAE::Exp& cond = conditions[i];
          tryCall([&] {
            return Ceval::ceval(cache, a.env, cond, a.impl, std::nullopt, std::nullopt, Ceval::ReportMode::REPORT);
          });
          fail();
        }
        cache2 = std::move(v->first);
        known.push_back(ValuesUtil::valueBool(v->second));
        if (known.back()) break;
      }
      messages.settle(known.size());
      known.resize(conditions.size(), false);
    }
    messages.settle(conditions.size());
    evaluated = true;
    std::vector<SCode::EEquation> chosen = selectList(known, eq.thenBranches, eq.elseBranch);
    SectionResult r = instEquationList(cache2, a.env, a.ih, a.mod, a.prefix, a.sets, a.state, chosen, a.initial,
                                        a.impl, a.graph);
    r.dae = DAEUtil::joinDaes(r.dae, dae1);
    return r;
  } catch (const Failure&) {
  }
  // Conditions that vary: every branch kept in one element.
  if (!varying) {
    // Parameter conditions must be known here; when one is not, its
    // evaluation was done again above with its messages, which tell why.
    fail();
  }
  for (const std::vector<SCode::EEquation>& branch : eq.thenBranches)
    refuseConnect(firstConnect(branch), Error::CONNECT_IN_VARYING_IF, a.env);
  refuseConnect(firstConnect(eq.elseBranch), Error::CONNECT_IN_VARYING_IF, a.env);
  auto [cache2, prefixed] = Prefix::prefixExpList(cache1, a.env, conditions, a.prefix);
  DAE::ElementSource source = equationSource(a.env, a.prefix);
  bool initial = a.initial == SCode::Initial::INITIAL;
  IfBranchesResult b =
      instIfTrueBranches(cache2, a.env, a.ih, a.mod, a.prefix, a.sets, a.state, eq.thenBranches, initial, a.impl, a.graph);
  SectionResult e = instEquationList(b.cache, b.env, b.ih, a.mod, a.prefix, a.sets, a.state, eq.elseBranch,
                                      a.initial, a.impl, b.graph);
  DAE::Element element = initial ? DAE::Element(DAE::INITIAL_IF_EQUATION{prefixed, b.branches, e.dae.elements, source})
                                 : DAE::Element(DAE::IF_EQUATION{prefixed, b.branches, e.dae.elements, source});
  // The branches' and the else part's functions stay with the element.
  DAE::DAElist own{{element}, joinedTrees({b.functions, e.dae.functions})};
  return {e.cache, b.env, e.ih, DAEUtil::joinDaes(own, dae1), a.sets, b.state, e.graph};
}

namespace {

// The when-clause at position k of the chain (0: the when part, k: the k-th
// elsewhen part) with the clauses after it as its else part. The clauses
// are read in place: no level copies the rest of the chain.
SectionResult whenClauses(const EquationArgs& a, const SCode::EQ_WHEN& eq, size_t k) {
  const Absyn::Exp& conditionExp = k == 0 ? eq.condition : eq.elseBranches[k - 1].first;
  const std::vector<SCode::EEquation>& equations = k == 0 ? eq.equations : eq.elseBranches[k - 1].second;
  Elaborated c = elabEquationExp(a.cache, a.env, conditionExp, a.impl, true);
  auto [cache2, condition] = Prefix::prefixExp(c.cache, a.env, c.exp, a.prefix);
  DAE::ElementSource source = equationSource(a.env, a.prefix);
  SectionResult body = instEquationList(cache2, a.env, a.ih, a.mod, a.prefix, a.sets, a.state, equations,
                                         SCode::Initial::NON_INITIAL, a.impl, a.graph);
  // The body's own elements are checked, a when-equation among them
  // refused wherever it stands, the first place included.
  std::vector<DAE::ComponentRef> assigned;
  try {
    assigned = DAEUtil::verifyWhenEquationStatements(body.dae.elements);
  } catch (const Failure&) {
    print("-verify_When_Equation FAILED\n");
    reportReinitInIfEquation(equations, body.dae.elements, conditionExp, a.env);
    throw;
  }
  if (k == eq.elseBranches.size()) {
    ClassInf::State state = instEquationCommonCiTrans(a.state, SCode::Initial::NON_INITIAL);
    DAE::DAElist own{{DAE::WHEN_EQUATION{condition, body.dae.elements, std::nullopt, source}}, body.dae.functions};
    return {body.cache, body.env, body.ih, DAEUtil::joinDaes(own, c.dae), a.sets, state, body.graph};
  }
  // The elsewhen chain as a when-equation of its own, from the next clause.
  // Under the failure trace it goes through the equation dispatch, which
  // reports the failing rest of the chain as an equation of its own.
  SectionResult chain = [&] {
    if (ZubOptions::debugFlag("failtrace")) {
      SCode::EQ_WHEN rest{eq.elseBranches[k].first, eq.elseBranches[k].second,
                          {eq.elseBranches.begin() + static_cast<long>(k) + 1, eq.elseBranches.end()}, std::nullopt};
      return instEquationCommon(body.cache, body.env, body.ih, a.mod, a.prefix, a.sets, a.state, rest,
                                SCode::Initial::NON_INITIAL, a.impl, body.graph);
    }
    const EquationArgs next{body.cache, body.env, body.ih, a.mod,  a.prefix,
                            a.sets,     a.state,  SCode::Initial::NON_INITIAL, a.impl, body.graph};
    return whenClauses(next, eq, k + 1);
  }();
  const std::vector<DAE::Element>& v = chain.dae.elements;
  if (v.empty()) fail();
  std::vector<DAE::ComponentRef> assignedElse = DAEUtil::verifyWhenEquation(v);
  // The chain assigns no variable the first clause does not.
  if (Util::listUnionOnTrue(assigned, assignedElse, Exp::crefEqual).size() != assigned.size()) fail();
  ClassInf::State state = instEquationCommonCiTrans(chain.state, SCode::Initial::NON_INITIAL);
  // The body's and the chain's functions stay with the element.
  DAE::DAElist own{{DAE::WHEN_EQUATION{condition, body.dae.elements, v.front(), source}},
                   joinedTrees({body.dae.functions, chain.dae.functions})};
  return {chain.cache, chain.env, chain.ih, DAEUtil::joinDaes(own, c.dae), a.sets, state, chain.graph};
}

}  // namespace

SectionResult whenEquation(const EquationArgs& a, const SCode::EQ_WHEN& eq) {
  // When-equations stand only in ordinary sections.
  if (a.initial == SCode::Initial::INITIAL) fail();
  // Every clause of the chain is checked here, once.
  refuseConnect(firstConnect(eq.equations), Error::CONNECT_IN_WHEN, a.env);
  for (const auto& branch : eq.elseBranches) refuseConnect(firstConnect(branch.second), Error::CONNECT_IN_WHEN, a.env);
  return whenClauses(a, eq, 0);
}

}  // namespace eqcases

}  // namespace Inst
