// Value blocks: locals declared in a scope of their own, their bindings and
// the body run as statements, then the result expression typed in that
// scope. The locals' flat elements travel inside the typed expression.
#include <vector>

#include "model/DAEUtil.hpp"
#include "frontend/Convert.hpp"
#include "frontend/Inst.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"

namespace Static {

// Threads one cache through every step, each taking the cache the step before returned, while the
// caller's symbol table goes only to the typing of the result. A failure in any step is not caught
// here and so fails the whole block.
ExpResult elabValueblock(const Env::Cache& cache, const Env::Env& env, const Absyn::VALUEBLOCK& block, bool impl,
                         const SymbolTableOpt& st, bool doVect) {
  Env::Env env1 = Env::openScope(env, false, std::string(valueBlockScopeName));
  std::vector<SCode::Element> decls =
      Inst::componentElts(SCodeUtil::translateEitemlist(block.localDecls, false));
  std::vector<Inst::ElementMod> pairs = Inst::addNomod(decls);
  const ClassInf::State state = ClassInf::FUNCTION{Absyn::IDENT{"dummieFunc"}};
  // Every local is entered before any is instantiated; the instantiation below continues from the
  // cache, environment and hierarchy returned here.
  Inst::EnvDaeResult entered =
      Inst::addComponentsToEnv(cache, env1, InstanceHierarchy::emptyInstHierarchy, Types::NOMOD{},
                               Prefix::NOPRE{}, Connect::emptySet, state, pairs, {}, {}, {}, impl);
  Inst::InstElementResult inst =
      Inst::instElementList(entered.cache, entered.env, entered.ih, UnitAbsyn::noStore, Types::NOMOD{},
                            Prefix::NOPRE{}, Connect::emptySet, state, pairs, {}, impl, ConnectionGraph::EMPTY);
  auto [bodyStatements, cache1] = fromValueblockBodyToAlgs(block.body, inst.cache, inst.env);
  auto [bindingStatements, locals] = Convert::fromDAEEqsToAbsynAlg(inst.dae);
  // Bindings go ahead of the body so that it starts from bound locals: with a local n bound to 3
  // and a body n := n + 1, the result expression n gives 4.
  bindingStatements.insert(bindingStatements.end(), bodyStatements.begin(), bodyStatements.end());
  Inst::StatementsResult statements = Inst::instAlgorithmitems(cache1, inst.env, Prefix::NOPRE{}, bindingStatements,
                                                               SCode::Initial::INITIAL, true);
  // Typed in inst.env, since the caller's env does not hold the locals.
  auto [cache2, res, props, st1, dae] = elabExp(statements.cache, inst.env, block.result, impl, st, doVect);
  const auto* p = props.is<Types::PROP>();
  // A tuple result carries no PROP and fails, as the block needs one type.
  if (p == nullptr) fail();
  return {cache2,
          DAE::VALUEBLOCK{Types::elabType(p->type), locals.elements, std::move(statements.statements), res},
          props, st1, dae};
}

}  // namespace Static
