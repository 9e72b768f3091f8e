// Assignments rewritten before they are typed: an iterator call that is not
// a builtin reduction over one range becomes loops inside a value block
// (filling the target in place, or a temporary array the function is
// applied to), an array constructor assigned to a list becomes a list, and
// a match expression becomes the code the match compiler gives, assigned to
// the wildcard.
#include <string>
#include <utility>
#include <vector>

#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "frontend/MetaUtil.hpp"
#include "frontend/Patternm.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/Static.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Inst {

namespace {

// Builds untyped syntax for an assignment and then has it typed, either directly through Static or
// by handing a new assignment to instStatement. Both iterator functions use the same value block
// layout: declarations of temporaries, their initialisations, then the nested loops. They differ
// in what the loops fill, which is the target itself or the array VEC__ that
// createForIteratorArray declares. Where evaluating the block already does the storing, as for a
// match or an in-place fill, the resulting statement assigns to the wildcard below.
const DAE::Exp wildcardTarget = DAE::CREF{DAE::WILD{}, DAE::ET_OTHER{}};

// A generated declaration: a plain variable component of the type.
Absyn::ElementItem declaration(const Absyn::TypeSpec& type, const std::string& name,
                               std::vector<Absyn::Subscript> dims) {
  Absyn::ElementSpec spec = Absyn::COMPONENTS{
      Absyn::ATTR{false, false, Absyn::Variability::VAR, Absyn::Direction::BIDIR, {}}, type,
      {Absyn::COMPONENTITEM{Absyn::COMPONENT{name, std::move(dims), std::nullopt}, std::nullopt,
                            std::nullopt}}};
  return Absyn::ELEMENTITEM{Absyn::ELEMENT{false, std::nullopt, Absyn::InnerOuter::UNSPECIFIED,
                                           "component", std::move(spec),
                                           Absyn::INFO{"f", false, 0, 0, 0, 0, Static::timeStamp},
                                           std::nullopt}};
}

template <class T>
void append(std::vector<T>& to, const std::vector<T>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

// Finds the element type of the temporary array by typing the iterated expression in a scratch
// scope where the iterators are declared as components. Only the type, the DAE and the cache of
// that trial are kept; the typed expression itself is dropped, as the loops are built from the
// untyped one.
ForIteratorArray createForIteratorArray(const Env::Cache& cache, const Env::Env& env,
                                        const Absyn::Exp& exp,
                                        const std::vector<Absyn::Subscript>& dimensions,
                                        const std::vector<Absyn::ElementItem>& iterators) {
  Env::Env env1 = Env::openScope(env, false, std::nullopt);
  std::vector<ElementMod> pairs =
      addNomod(componentElts(SCodeUtil::translateEitemlist(iterators, false)));
  const ClassInf::State state = ClassInf::UNKNOWN{Absyn::IDENT{"temp"}};
  // Two steps in a fixed order: the components are first entered in the scope, then instantiated
  // with the cache, environment and hierarchy which that returned.
  EnvDaeResult entered =
      addComponentsToEnv(cache, env1, InstanceHierarchy::emptyInstHierarchy, Types::NOMOD{},
                         Prefix::NOPRE{}, Connect::emptySet, state, pairs, {}, {}, {}, false);
  InstElementResult inst = instElementList(entered.cache, entered.env, entered.ih, UnitAbsyn::noStore,
                                           Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, state,
                                           pairs, {}, false, ConnectionGraph::EMPTY);
  auto [cache1, e, props, st, dae] =
      Static::elabExp(inst.cache, inst.env, exp, false, std::nullopt, false);
  // Only a single PROP supplies the one type the declaration needs; any other form of properties
  // fails.
  const Types::PROP* p = props.is<Types::PROP>();
  if (p == nullptr) fail();
  // This is the type of one element, with the dimensions put on the name instead. A scalar Real
  // body with dimensions 2 and 3 is declared as Real VEC__[2, 3].
  Absyn::TypeSpec type = Absyn::TPATH{convertType(p->type), std::nullopt};
  // The iterators are locals of the temporary scope: only the functions
  // their instantiation needed go on, never their variables.
  return ForIteratorArray{std::move(cache1), declaration(type, "VEC__", dimensions),
                          DAEUtil::joinDaes(DAE::DAElist{{}, inst.dae.functions}, dae)};
}

// Accepts only an assignment whose value is a match expression, and only with the extended grammar
// switched on; anything else fails at once, without a trace. The targets are given to the match
// compiler rather than kept on the left side, so the generated code has to do the storing.
std::pair<Env::Cache, Algorithm::Statement> createMatchStatement(const Env::Cache& cache,
                                                                 const Env::Env& env,
                                                                 const Prefix::Prefix& pre,
                                                                 const Absyn::Algorithm& statement,
                                                                 bool implicit) {
  if (!ZubOptions::acceptTarskGrammar()) fail();
  const auto* assign = statement.is<Absyn::ALG_ASSIGN>();
  if (assign == nullptr || !assign->value.is<Absyn::MATCHEXP>()) fail();
  const Absyn::ALG_ASSIGN& a = *assign;
  // Compiles the match for the given targets, types the generated code, then prefixes it.
  // Prefixing works on the typed expression, so it comes last, and each step takes the cache of
  // the one before.
  auto typed = [&](const std::vector<Absyn::Exp>& targets) {
    auto [cache1, code] = Patternm::matchMain(a.value, targets, cache, env);
    auto [cache2, e, props, st, dae] = Static::elabExp(cache1, env, code, implicit, std::nullopt, true);
    auto [cache3, e1] = Prefix::prefixExp(cache2, env, e, pre);
    return std::pair<Env::Cache, Algorithm::Statement>{
        std::move(cache3), Algorithm::STMT_ASSIGN{DAE::ET_OTHER{}, wildcardTarget, std::move(e1)}};
  };
  const Absyn::CREF* ref = a.assignComponent.is<Absyn::CREF>();
  // A wildcard is first tried as no target at all. If that fails, control falls through and the
  // match is compiled again with the wildcard as its single target.
  if (ref != nullptr && ref->componentRef.is<Absyn::WILD>()) {
    try {
      return typed({});
    } catch (const Failure&) {
    }
  }
  try {
    if (ref != nullptr) return typed({a.assignComponent});
    // Each member of a tuple becomes a target of its own: (a, b) gives two targets, where a plain
    // reference gives one.
    if (const auto* t = a.assignComponent.is<Absyn::TUPLE>()) return typed(t->expressions);
  } catch (const Failure&) {
  }
  // Reached when the attempts failed, or when the left side is neither a reference nor a tuple.
  Debug::fprintln("matchcase", "- Inst.createMatchStatement failed");
  fail();
}

// Lets the loops write each element directly into the target, so no temporary array is needed.
StatementResult instIteratorArrayInPlace(const Env::Cache& cache, const Env::Env& env,
                                         const Absyn::ComponentRef& target,
                                         const Absyn::FOR_ITER_FARG& iter, bool implicit) {
  TempLoopVars loop = createTempLoopVars(iter.iterators, {}, {}, {}, 1);
  auto [loops, loopDae] =
      createForIteratorAlgorithm(iter.exp, iter.iterators, loop.names, loop.names, target);
  // The initialisations must precede the loops, which use the names they set up.
  std::vector<Absyn::AlgorithmItem> body = loop.initialisations;
  append(body, loops);
  // A value block has to yield a value. The constant true serves for that, which is why the
  // assignment below has boolean type.
  Absyn::Exp block = Absyn::VALUEBLOCK{loop.declarations, Absyn::VALUEBLOCKALGORITHMS{std::move(body)},
                                       Absyn::BOOL{true}};
  auto [cache1, e, props, st, dae] = Static::elabExp(cache, env, block, implicit, std::nullopt, true);
  return StatementResult{std::move(cache1),
                         Algorithm::STMT_ASSIGN{DAE::ET_BOOL{}, wildcardTarget, std::move(e)},
                         DAEUtil::joinDaes(loopDae, dae)};
}

// Collects the values in VEC__ and applies the function to the whole array. For example, x :=
// f(2*i for i in 1:3) becomes an assignment to x of a block that fills VEC__ with 2, 4 and 6 and
// results in f(VEC__).
StatementResult instIteratorCallTemp(const Env::Cache& cache, const Env::Env& env, const Prefix::Prefix& pre,
                                     const Absyn::Exp& target, const Absyn::ComponentRef& function,
                                     const Absyn::FOR_ITER_FARG& iter, SCode::Initial initial,
                                     bool implicit) {
  TempLoopVars loop = createTempLoopVars(iter.iterators, {}, {}, {}, 1);
  ArrayDimTempVars dims = deriveArrayDimAndTempVars(cache, env, iter.iterators, implicit, {}, {});
  // Continues from the cache of the dimension step, whose dimensions and declarations it needs to
  // declare the array.
  ForIteratorArray vec = createForIteratorArray(dims.cache, env, iter.exp, dims.dimensions, dims.declarations);
  std::vector<Absyn::ElementItem> decls{vec.declaration};
  append(decls, loop.declarations);
  const Absyn::ComponentRef vecRef = Absyn::CREF_IDENT{"VEC__", {}};
  auto [loops, loopDae] = createForIteratorAlgorithm(iter.exp, iter.iterators, loop.names, loop.names, vecRef);
  std::vector<Absyn::AlgorithmItem> body = loop.initialisations;
  append(body, loops);
  // The call is the block's result, not part of its body, so it is evaluated after the loops have
  // filled the array.
  Absyn::Exp result = Absyn::CALL{function, Absyn::FUNCTIONARGS{{Absyn::CREF{vecRef}}, {}}};
  Absyn::Exp block = Absyn::VALUEBLOCK{std::move(decls), Absyn::VALUEBLOCKALGORITHMS{std::move(body)},
                                       std::move(result)};
  // The rewritten assignment goes back through the ordinary statement path, which types the target
  // and the block together. Its value is now a value block, no longer an iterator call.
  StatementResult r = instStatement(vec.cache, env, pre, Absyn::ALG_ASSIGN{target, std::move(block)},
                                    initial, implicit);
  // The typed statement does not contain what the helper steps produced, so their DAEs are joined
  // in front of its own.
  r.dae = DAEUtil::joinDaeLst({dims.dae, vec.dae, loopDae, r.dae});
  return r;
}

// Types the target first, because its list type decides whether the rewrite applies and is then
// what the elements are typed against. A target that is not a list fails before any element is
// looked at.
StatementResult instListAssignment(const Env::Cache& cache, const Env::Env& env, const Prefix::Prefix& pre,
                                   const Absyn::ComponentRef& target, const std::vector<Absyn::Exp>& elements,
                                   SCode::Initial initial, bool implicit) {
  if (!ZubOptions::acceptTarskGrammar()) fail();
  auto [cache1, lhs, lhsProp, access, daeL] = Static::elabCref(cache, env, target, implicit, false);
  if (!MetaUtil::isList(lhsProp)) fail();
  auto [cache2, lhs1] = Prefix::prefixExp(cache1, env, lhs, pre);
  // The reference and its type are both needed below, so the prefixed target must still be a
  // component reference.
  const DAE::CREF* c = lhs1.is<DAE::CREF>();
  if (c == nullptr) fail();
  auto [cache3, canon] = Static::canonCref(cache2, env, c->componentRef, implicit);
  // Nested array constructors among the elements are turned into list constructors before typing,
  // so {{1, 2}, {3}} is typed as a list of lists, whose rows may differ in length.
  auto [cache4, v, vProp, st] = Static::elabListExp(
      cache3, env, MetaUtil::transformArrayNodesToListNodes(elements, {}), lhsProp, implicit, std::nullopt, true);
  auto [cache5, v1] = Prefix::prefixExp(cache4, env, v, pre);
  // Combines the canonical reference with the type of the prefixed one, and passes both sides'
  // properties along with the target's access.
  Algorithm::Statement s =
      Algorithm::makeAssignment(DAE::CREF{canon, c->type}, lhsProp, v1, vProp, access, initial);
  return StatementResult{std::move(cache5), std::move(s), DAEUtil::emptyDae};
}

}  // namespace Inst
