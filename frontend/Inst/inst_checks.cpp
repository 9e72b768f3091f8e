// The checks a component declaration passes before it is instantiated:
// references to itself, redeclarations of its type, recursive definitions,
// modification of protected elements; and conditional declarations.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Connect.hpp"
#include "model/Dump.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "base/ErrorQueue.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Inst {

// Decides whether and how a component declaration may be instantiated, and prepares what that
// needs. Modifiers are cut down or split by modWithoutSelfReads and modifyInstantiateClass, and
// removeSelfReferenceAndUpdate uses a modifier free of self references for a provisional
// instantiation that enters the component's type in the environment. The recursion, protection and
// condition checks queue a message for the errors they recognise and end in fail(), whereas a
// failed provisional instantiation is swallowed. Environments, caches and connection sets are
// threaded through arguments and results; the error queue is the state shared outside them.
SelfReferenceResult removeSelfReferenceAndUpdate(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const UnitAbsyn::InstStore& store, const std::vector<Absyn::ComponentRef>& refs,
    const std::string& name, const Absyn::Path& typePath, const SCode::Attributes& attr,
    bool protected_, Absyn::InnerOuter innerOuter, bool finalPrefix,
    const std::optional<Absyn::Info>& info, const ClassInf::State& state,
    const Prefix::Prefix& pre, const Connect::Sets& sets, const InstDims& instDims, bool impl,
    const Types::Mod& selfMod) {
  const Absyn::ComponentRef own = Absyn::CREF_IDENT{name, {}};
  std::vector<Absyn::ComponentRef> refs1 = removeCrefFromCrefs(refs, own);
  // The list gets shorter exactly when it held the component's own name, so equal sizes mean there
  // is no self reference and everything goes back as it came.
  if (refs1.size() == refs.size()) return SelfReferenceResult{cache, env, ih, store, refs1};
  // The declaration refers to the component itself: instantiate it once
  // with the parts of its modifier that do not (selfMod), so that its type
  // and its parameters are known when the rest is elaborated. Its own turn
  // instantiates it again with all of its modifier and says what there is
  // to say; the messages of this one go when it succeeds.
  ErrorQueue::setCheckpoint();
  try {
    Lookup::ClassResult c = Lookup::lookupClass(cache, env, typePath, true);
    // The dimensions are elaborated in the environment the class lookup returned, while the result
    // is entered in the caller's env further down.
    ElabArraydimResult d = elabArraydim(c.cache, c.env, own, typePath, attr.arrayDims,
                                        Mod::modEquation(selfMod), impl, std::nullopt, true);
    InstVarResult v = instVar(d.cache, c.env, ih, store, state, selfMod, pre, sets, name,
                              c.cls, attr, protected_, d.dims, {}, instDims, true, std::nullopt,
                              innerOuter, finalPrefix, info, ConnectionGraph::EMPTY);
    // The entry is TYPED but UNBOUND: later elaboration can find the component's type, while its
    // own binding is still to come.
    Types::Var var{name,
                   Types::Attributes{attr.flowPrefix, attr.streamPrefix, attr.accessibility,
                                     attr.variability, attr.direction, innerOuter},
                   protected_, v.type, Types::UNBOUND{}};
    Env::Env env2 = Env::updateFrameV(env, var, Env::InstStatus::TYPED, v.env);
    // After setCheckpoint exactly one of rollBack, on success, and deleteCheckpoint, after a
    // Failure, must run, or the checkpoints no longer pair up.
    ErrorQueue::rollBack();
    return SelfReferenceResult{v.cache, std::move(env2), v.ih, v.store, std::move(refs1)};
  } catch (const Failure&) {
  }
  ErrorQueue::deleteCheckpoint();
  // A failed attempt is no error here: the inputs come back unchanged, but with the own name gone
  // from the references.
  return SelfReferenceResult{cache, env, ih, store, std::move(refs1)};
}

// Keeps the parts of a modifier that do not mention name as the first identifier of a reference.
// For component c, (a = 1, b = c.a) keeps a = 1 and drops b. A part is judged whole: p(x = 1, y =
// c.a) loses p altogether, x included.
SCode::Mod modWithoutSelfReads(const SCode::Mod& mod, const std::string& name) {
  const SCode::MOD* m = mod.is<SCode::MOD>();
  auto readsSelf = [&](const SCode::Mod& part) {
    for (const Absyn::ComponentRef& r : getCrefFromMod(part))
      if (Absyn::crefFirstIdent(r) == name) return true;
    return false;
  };
  if (m == nullptr) return readsSelf(mod) ? SCode::Mod(SCode::NOMOD{}) : mod;
  SCode::MOD kept = *m;
  // The binding is wrapped in an otherwise empty modifier so that it is judged apart from the
  // submodifiers.
  if (kept.binding && readsSelf(SCode::MOD{false, Absyn::Each::NON_EACH, {}, kept.binding})) kept.binding.reset();
  kept.subModLst.clear();
  for (const SCode::SubMod& sub : m->subModLst) {
    const SCode::Mod* part = nullptr;
    if (const auto* n = sub.is<SCode::NAMEMOD>()) part = &n->modification;
    // An indexed part reads names in its subscripts too: it is kept only
    // when nothing in it names anything.
    if (const auto* i = sub.is<SCode::IDXMOD>()) {
      bool plain = true;
      for (const Absyn::Subscript& s : i->subscripts) {
        const auto* e = s.is<Absyn::SUBSCRIPT>();
        if (e == nullptr) continue;
        // A subscript whose references cannot be collected counts as naming something, so its part
        // is dropped.
        auto read = tryCall([&] { return Absyn::getCrefFromExp(e->subScript, true); });
        if (!read || !read->empty()) plain = false;
      }
      if (!plain) continue;
      part = &i->modification;
    }
    if (part && !readsSelf(*part)) kept.subModLst.push_back(sub);
  }
  // With nothing left the result is NOMOD, so whatever flags the modifier carried go too.
  if (!kept.binding && kept.subModLst.empty()) return SCode::NOMOD{};
  return kept;
}

// Splits a redeclaring modifier into the elements that concern typePath, first, and the rest,
// second. Both halves keep the final prefix, and an empty half becomes NOMOD. A modifier of
// another kind goes whole into the second.
std::pair<Types::Mod, Types::Mod> modifyInstantiateClass(const Types::Mod& mod,
                                                         const Absyn::Path& typePath) {
  if (const Types::REDECL* r = mod.is<Types::REDECL>()) {
    auto [ofType, rest] = modifyInstantiateClass2(r->elements, typePath);
    auto wrap = [&](std::vector<ElementMod>&& list) -> Types::Mod {
      if (list.empty()) return Types::NOMOD{};
      return Types::REDECL{r->finalPrefix, std::move(list)};
    };
    return {wrap(std::move(ofType)), wrap(std::move(rest))};
  }
  return {Types::NOMOD{}, mod};
}

void checkRecursiveDefinition(const Env::Env& env, const Absyn::Path& typePath,
                              const ClassInf::State& state, const SCode::Class& cls) {
  std::optional<Absyn::Path> scope = Env::getEnvPath(env);
  if (!scope) return;
  if (!(Absyn::pathSuffixOf(typePath, *scope) && checkRecursiveDefinitionRecConst(state, cls)))
    return;
  if (Absyn::pathSuffixOf(typePath, *scope))
    Error::addMessage(Error::RECURSIVE_DEFINITION, {Absyn::pathString(typePath)});
  if (ZubOptions::debugFlag("failtrace"))
    Debug::fprint("failtrace", "-Inst.checkRecursiveDefinition failed, envpath=" +
                                   Env::printEnvPathStr(env) + " tp :" +
                                   Absyn::pathString(typePath) + "\n");
  fail();
}

bool checkRecursiveDefinitionRecConst(const ClassInf::State& state, const SCode::Class& cls) {
  // A record constructor function holds a component of its own record type.
  return !(state.is<ClassInf::FUNCTION>() && cls->restriction.is<SCode::RECORD>());
}

// Anything but NOMOD counts as a modification, even a modifier with no content.
void checkProt(bool protected_, const Types::Mod& mod, const DAE::ComponentRef& cref) {
  if (!protected_ || mod.is<Types::NOMOD>()) return;
  Error::addMessage(Error::MODIFY_PROTECTED, {Exp::printComponentRefStr(cref)});
  fail();
}

// Strips the class's own name from the front, so with class A the path A.B becomes B; a path
// starting with another name is returned as it is.
Absyn::Path removeSelfReference(const std::string& className, const Absyn::Path& path) {
  if (Absyn::pathFirstIdent(path) == className)
    return Absyn::removePrefix(Absyn::IDENT{className}, path);
  return path;
}

// The condition must be a Boolean of parameter or constant variability that can be evaluated now;
// otherwise the function fails. On success the result holds dae or, for a false condition, the
// empty flat model, along with the flat model from elaborating the condition.
ConditionResult instConditionalDeclaration(const Env::Cache& cache, const Env::Env& env,
                                           const std::optional<Absyn::Exp>& condition,
                                           const std::string& name, const DAE::DAElist& dae,
                                           const Prefix::Prefix& pre, const Connect::Sets& sets) {
  if (!condition) return ConditionResult{cache, dae, sets, DAEUtil::emptyDae};
  // The condition is elaborated once: every case below elaborates it with
  // the same arguments.
  try {
    auto [cache1, exp, props, st, condDae] =
        Static::elabExp(cache, env, *condition, false, std::nullopt, false);
    // Properties of another kind get no message of their own and run on to the failure at the end.
    if (const Types::PROP* p = props.is<Types::PROP>()) {
      const bool isBool = Types::isBoolean(p->type);
      const bool isParam = Types::isParameterOrConstant(p->constness);
      if (isBool && isParam) {
        try {
          // This object lives until the end of the try block, so it has to be declared before the
          // ceval call it is meant to cover.
          const Ceval::StartOfUnboundParameter startTaken;
          auto [cache2, value, st2] =
              Ceval::ceval(cache1, env, exp, false, std::nullopt, std::nullopt, Ceval::ReportMode::REPORT);
          const Values::BOOL& b = value.as<Values::BOOL>();
          DAE::ComponentRef cref =
              Prefix::prefixCref(pre, DAE::CREF_IDENT{name, DAE::ET_OTHER{}, {}});
          // Called for both outcomes, with the condition's value passed along, so the sets must be
          // taken from its result even when the component stays.
          Connect::Sets sets2 = Connect::addDeletedComponent(b.boolean, cref, sets);
          return ConditionResult{cache2, b.boolean ? dae : DAEUtil::emptyDae, std::move(sets2),
                                 condDae};
        } catch (const Failure&) {
        }
      } else if (!isBool) {
        // The type is tested before the variability, so a condition wrong in both respects gets
        // only this message.
        Error::addMessage(Error::IF_CONDITION_TYPE_ERROR,
                          {Exp::printExpStr(exp), Types::unparseType(p->type)});
      } else {
        Error::addMessage(Error::COMPONENT_CONDITION_VARIABILITY, {Exp::printExpStr(exp)});
      }
    }
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("failtrace"))
    Debug::fprintln("failtrace", "- Inst.instConditionalDeclaration failed on component: " + name +
                                     " for cond: " + Dump::printExpStr(*condition));
  fail();
}

}  // namespace Inst
