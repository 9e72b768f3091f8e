// Algorithm sections: each instantiated, statement by statement, in the scope
// it was written in (the class itself or the base class it came from), and
// made one flat algorithm element.
#include "backend/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "util/Debug.hpp"

namespace Inst {

namespace {

SectionResult instAlgorithmSection(const Env::Cache& cache, const Env::Env& env,
                                    const InstanceHierarchy::InstanceHierarchy& ih,
                                    const Prefix::Prefix& pre, const Connect::Sets& csets,
                                    const ClassInf::State& state,
                                    const SCode::Algorithm& algorithm, bool implicit,
                                    const ConnectionGraph::ConnectionGraph& graph,
                                    SCode::Initial initial) {
  EnvResult derived = getDerivedEnv(cache, env, ih, algorithm.baseClassPath);
  StatementsResult stmts =
      instStatements(derived.cache, derived.env, pre, algorithm.statements, initial, implicit);
  DAE::ElementSource source = DAEUtil::createElementSource(
      Env::getEnvPath(env), Prefix::prefixToCrefOpt(pre), std::nullopt, std::nullopt);
  // A function's statements run only when it is called.
  if (!state.is<ClassInf::FUNCTION>()) checkStatementPositions(stmts.statements);
  Algorithm::Algorithm section{std::move(stmts.statements)};
  DAE::Element element = initial == SCode::Initial::INITIAL
                             ? DAE::Element(DAE::INITIALALGORITHM{std::move(section), source})
                             : DAE::Element(DAE::ALGORITHM{std::move(section), source});
  // The section's element comes before whatever its statements produced.
  DAE::DAElist dae =
      DAEUtil::joinDaes(DAE::DAElist{{std::move(element)}, DAEUtil::avlTreeNew()}, stmts.dae);
  return SectionResult{std::move(stmts.cache), env, std::move(derived.ih), std::move(dae),
                        csets, state, graph};
}

}  // namespace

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

StatementsResult instStatements(const Env::Cache& cache, const Env::Env& env,
                                const Prefix::Prefix& pre,
                                const std::vector<Absyn::Algorithm>& statements,
                                SCode::Initial initial, bool implicit) {
  StatementsResult out{cache, {}, DAEUtil::emptyDae};
  if (statements.empty()) return out;
  std::vector<DAE::DAElist> daes;
  daes.reserve(statements.size());
  out.statements.reserve(statements.size());
  for (const Absyn::Algorithm& s : statements) {
    StatementResult r = instStatement(out.cache, env, pre, s, initial, implicit);
    out.cache = std::move(r.cache);
    out.statements.push_back(std::move(r.statement));
    daes.push_back(std::move(r.dae));
  }
  if (!daes.empty()) out.dae = DAEUtil::joinDaeLst(daes);
  return out;
}

}  // namespace Inst
