// Filling a class's scope before its elements are instantiated: local
// classes, imports and unit definitions, components entered untyped, the
// classes of a whole program; and the check that a component declared twice
// (once directly, once inherited) is declared the same way both times.
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "util/Debug.hpp"
#include "util/Error.hpp"

namespace Inst {

EnvResult addProgramToEnv(const Env::Cache& cache, const Env::Env& env,
                          const InstanceHierarchy::InstanceHierarchy& ih,
                          const SCode::Program& program, const Absyn::Path& path) {
  EnvDaeResult r = instClassDecls(cache, env, ih, program, path);
  return EnvResult{std::move(r.cache), std::move(r.env), std::move(r.ih)};
}

bool checkMultiplyDeclared(const Env::Cache& cache, const Env::Env& env, const Types::Mod&,
                           const Prefix::Prefix&, const Connect::Sets&, const ClassInf::State&,
                           const ElementMod& component, const InstDims&, bool) {
  // No error-queue checkpoint is taken here: nothing would ever remove it.
  if (auto c = component.first.is<SCode::COMPONENT>()) {
    std::optional<Lookup::IdentResult> found;
    try {
      found = Lookup::lookupIdentLocal(cache, env, c->name);
    } catch (const Failure&) {
    }
    if (!found || !found->declaration) return false;
    try {
      checkMultipleElementsIdentical(*found->declaration, component);
      return found->status == Env::InstStatus::INSTANTIATED;
    } catch (const Failure&) {
    }
  }
  Debug::fprint("failtrace", "-Inst.checkMultiplyDeclared failed\n");
  fail();
}

void checkMultipleElementsIdentical(const ElementMod& oldElement, const ElementMod& newElement) {
  const SCode::Element& o = oldElement.first;
  const SCode::Element& n = newElement.first;
  if (SCode::elementEqual(o, n)) return;
  // An outer declaration may repeat an element and add a modifier.
  const SCode::COMPONENT* oc = o.is<SCode::COMPONENT>();
  const SCode::COMPONENT* nc = n.is<SCode::COMPONENT>();
  if (oc != nullptr && nc != nullptr && Absyn::isOuter(nc->innerOuter) &&
      !Absyn::isInner(nc->innerOuter) && oc->baseClassPath == nc->baseClassPath) {
    SCode::COMPONENT unmodified = *nc;
    unmodified.modifications = SCode::NOMOD{};
    if (SCode::elementEqual(o, SCode::Element(std::move(unmodified)))) return;
  }
  Error::addMessage(Error::DUPLICATE_ELEMENTS_NOT_IDENTICAL,
                    {SCode::unparseElementStr(o), SCode::unparseElementStr(n)});
  fail();
}

std::pair<Env::Cache, Env::Env> updateEnumerationEnvironment1(
    const Env::Cache& cache, const Env::Env& env, const std::string&,
    const std::vector<std::string>& names, const std::vector<Types::Var>& vars,
    const Env::Env&) {
  if (names.size() > vars.size()) fail();
  Env::Cache cache1 = cache;
  Env::Env env1 = env;
  for (size_t i = 0; i < names.size(); ++i) {
    Lookup::IdentResult r = Lookup::lookupIdentLocal(cache1, env1, names[i]);
    Types::Var var = r.variable;
    var.type = vars[i].type;
    env1 = Env::updateFrameV(env1, var, Env::InstStatus::INSTANTIATED, r.componentEnv);
    cache1 = std::move(r.cache);
  }
  return {std::move(cache1), std::move(env1)};
}

}  // namespace Inst
