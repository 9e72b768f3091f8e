// Algorithm sections: each instantiated, statement by statement, in the scope
// it was written in (the class itself or the base class it came from), and
// made one flat algorithm element.
#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Inst {

namespace {

// The message for the first statement, in source order, that leaves what is
// not there to leave: a return ends a function call, a break the innermost
// loop around it. Loop bodies keep their returns; branches keep both.
std::optional<Error::ErrorID> misplacedLeave(const Absyn::Algorithm& s, bool function, bool inLoop);

// Walks the items in order and returns the first message found. Items that are not algorithm items
// are skipped.
std::optional<Error::ErrorID> misplacedLeave(const std::vector<Absyn::AlgorithmItem>& items,
                                             bool function, bool inLoop) {
  for (const Absyn::AlgorithmItem& item : items)
    if (const auto* a = item.is<Absyn::ALGORITHMITEM>())
      if (std::optional<Error::ErrorID> id = misplacedLeave(a->algorithm_, function, inLoop)) return id;
  return std::nullopt;
}

// Carries two facts down the tree: function never changes, while inLoop becomes true on entering a
// for or while body and stays true below it. A break inside an if is therefore accepted when a
// loop surrounds the if and reported as BREAK_OUTSIDE_LOOP when none does.
std::optional<Error::ErrorID> misplacedLeave(const Absyn::Algorithm& s, bool function, bool inLoop) {
  if (s.is<Absyn::ALG_RETURN>())
    return function ? std::nullopt : std::optional<Error::ErrorID>(Error::RETURN_OUTSIDE_FUNCTION);
  if (s.is<Absyn::ALG_BREAK>())
    return inLoop ? std::nullopt : std::optional<Error::ErrorID>(Error::BREAK_OUTSIDE_LOOP);
  // Stays empty for statements without a body, such as an assignment, which therefore pass.
  std::optional<Error::ErrorID> id;
  if (const auto* a = s.is<Absyn::ALG_IF>()) {
    id = misplacedLeave(a->trueBranch, function, inLoop);
    // The tests of id keep the earliest finding: once the true branch has given a message, the
    // later branches are not searched and cannot replace it.
    for (const auto& branch : a->elseIfAlgorithmBranch)
      if (!id) id = misplacedLeave(branch.second, function, inLoop);
    if (!id) id = misplacedLeave(a->elseBranch, function, inLoop);
  } else if (const auto* a = s.is<Absyn::ALG_FOR>()) {
    id = misplacedLeave(a->forBody, function, true);
  } else if (const auto* a = s.is<Absyn::ALG_WHILE>()) {
    id = misplacedLeave(a->whileBody, function, true);
  } else if (const auto* a = s.is<Absyn::ALG_WHEN_A>()) {
    id = misplacedLeave(a->whenBody, function, inLoop);
    for (const auto& branch : a->elseWhenAlgorithmBranch)
      if (!id) id = misplacedLeave(branch.second, function, inLoop);
  } else if (const auto* a = s.is<Absyn::ALG_TRY>()) {
    id = misplacedLeave(a->tryBody, function, inLoop);
  } else if (const auto* a = s.is<Absyn::ALG_CATCH>()) {
    id = misplacedLeave(a->catchBody, function, inLoop);
  } else if (const auto* a = s.is<Absyn::ALG_FAILURE>()) {
    // Holds a single item, wrapped in a list of one so that the overload for items can check it.
    id = misplacedLeave(std::vector<Absyn::AlgorithmItem>{a->equ}, function, inLoop);
  }
  return id;
}

// Shared by ordinary and initial sections. It finds the scope the section was written in, rejects
// misplaced leaves, instantiates the statements there and wraps them in one element. The initial
// argument is used twice, for typing the statements and for choosing the kind of element.
SectionResult instAlgorithmSection(const Env::Cache& cache, const Env::Env& env,
                                    const InstanceHierarchy::InstanceHierarchy& ih,
                                    const Prefix::Prefix& pre, const Connect::Sets& csets,
                                    const ClassInf::State& state,
                                    const SCode::Algorithm& algorithm, bool implicit,
                                    const ConnectionGraph::ConnectionGraph& graph,
                                    SCode::Initial initial) {
  // Names in an inherited section must be looked up in its base class, so the statements below use
  // this environment and not env.
  EnvResult derived = getDerivedEnv(cache, env, ih, algorithm.baseClassPath);
  // Runs before any statement is instantiated, so a misplaced return or break is reported ahead of
  // typing errors in the same section. At the top level of a section no loop is open, hence the
  // false.
  for (const Absyn::Algorithm& s : algorithm.statements)
    if (std::optional<Error::ErrorID> id =
            misplacedLeave(s, state.is<ClassInf::FUNCTION>() != nullptr, false)) {
      // Named by the class that wrote it, a base class for an inherited section.
      Error::addMessage(*id, {algorithm.baseClassPath ? Absyn::pathString(algorithm.baseClassPath->first)
                                                      : Absyn::optPathString(Env::getEnvPath(env))});
      fail();
    }
  StatementsResult stmts =
      instStatements(derived.cache, derived.env, pre, algorithm.statements, initial, implicit);
  // The source records the path of the class being instantiated, taken from env, even when the
  // section came from a base class.
  DAE::ElementSource source = DAEUtil::createElementSource(
      Env::getEnvPath(env), Prefix::prefixToCrefOpt(pre), std::nullopt, std::nullopt);
  // A function's statements run only when it is called.
  if (!state.is<ClassInf::FUNCTION>()) checkStatementPositions(stmts.statements);
  // Moves the statements away, so the position check has to come before it.
  Algorithm::Algorithm section{std::move(stmts.statements)};
  DAE::Element element = initial == SCode::Initial::INITIAL
                             ? DAE::Element(DAE::INITIALALGORITHM{std::move(section), source})
                             : DAE::Element(DAE::ALGORITHM{std::move(section), source});
  // The section's element comes before whatever its statements produced.
  DAE::DAElist dae =
      DAEUtil::joinDaes(DAE::DAElist{{std::move(element)}, DAEUtil::avlTreeNew()}, stmts.dae);
  // Returns the caller's env, because the derived scope served only to look up names. Connection
  // sets, state and graph pass through unchanged.
  return SectionResult{std::move(stmts.cache), env, std::move(derived.ih), std::move(dae),
                        csets, state, graph};
}

}  // namespace

// Runs the section as non-initial. A failure is caught only to leave a trace and is then raised
// again, so the caller still sees it.
SectionResult instAlgorithm(const Env::Cache& cache, const Env::Env& env,
                             const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod&,
                             const Prefix::Prefix& pre, const Connect::Sets& csets,
                             const ClassInf::State& state, const SCode::Algorithm& algorithm,
                             bool implicit, const ConnectionGraph::ConnectionGraph& graph) {
  try {
    return instAlgorithmSection(cache, env, ih, pre, csets, state, algorithm, implicit, graph,
                                SCode::Initial::NON_INITIAL);
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "- Inst.instAlgorithm failed");
  fail();
}

// Differs from instAlgorithm in passing INITIAL, which makes the result an INITIALALGORITHM
// element, and in its trace text.
SectionResult instInitialalgorithm(const Env::Cache& cache, const Env::Env& env,
                                    const InstanceHierarchy::InstanceHierarchy& ih,
                                    const Types::Mod&, const Prefix::Prefix& pre,
                                    const Connect::Sets& csets, const ClassInf::State& state,
                                    const SCode::Algorithm& algorithm, bool implicit,
                                    const ConnectionGraph::ConnectionGraph& graph) {
  try {
    return instAlgorithmSection(cache, env, ih, pre, csets, state, algorithm, implicit, graph,
                                SCode::Initial::INITIAL);
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "- Inst.instInitialAlgorithm failed");
  fail();
}

// Instantiates the statements in source order, one result for each. The cache is passed from one
// to the next, while the environment stays the same for all of them. A failing statement ends the
// whole run, and no partial list is returned.
StatementsResult instStatements(const Env::Cache& cache, const Env::Env& env,
                                const Prefix::Prefix& pre,
                                const std::vector<Absyn::Algorithm>& statements,
                                SCode::Initial initial, bool implicit) {
  StatementsResult out{cache, {}, DAEUtil::emptyDae};
  // An empty section is valid: it gives back the cache it was given, no statements and an empty
  // DAE.
  if (statements.empty()) return out;
  std::vector<DAE::DAElist> daes;
  daes.reserve(statements.size());
  out.statements.reserve(statements.size());
  for (const Absyn::Algorithm& s : statements) {
    StatementResult r = instStatement(out.cache, env, pre, s, initial, implicit);
    out.cache = std::move(r.cache);
    out.statements.push_back(std::move(r.statement));
    // Kept apart from the statements and joined once after the loop, in the same order.
    daes.push_back(std::move(r.dae));
  }
  if (!daes.empty()) out.dae = DAEUtil::joinDaeLst(daes);
  return out;
}

}  // namespace Inst
