// The entry points through which the driver, the scripting commands and
// the session start an instantiation: a named class or the last class of a
// program as the model, one function, or just the environment of a program.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/element_messages.hpp"
#include "frontend/Inst/instantiation.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "frontend/UnitAbsynBuilder.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "base/ErrorQueue.hpp"

namespace Inst {

namespace {

// The flat model as one COMP element named after the instantiated class.
DAE::DAElist asComponent(const std::string& name, const Env::Env& initialEnv,
                         const DAE::DAElist& dae) {
  DAE::ElementSource source =
      DAEUtil::addElementSourcePartOfOpt(DAE::emptyElementSource, Env::getEnvPath(initialEnv));
  return DAE::DAElist{{DAE::COMP{name, DAEUtil::daeElements(dae), std::move(source)}},
                      DAEUtil::daeFunctionTree(dae)};
}

// The name of a flat variable without its subscripts (a[1].x is a.x).
std::string unsubscripted(const DAE::ComponentRef& cref) {
  return Exp::printComponentRefStr(Exp::crefStripSubs(cref));
}

void collectVariables(const std::vector<DAE::Element>& elements, std::vector<const DAE::VAR*>& out) {
  for (const DAE::Element& e : elements) {
    if (const DAE::VAR* v = e.is<DAE::VAR>()) out.push_back(v);
    else if (const DAE::COMP* c = e.is<DAE::COMP>()) collectVariables(c->elements, out);
  }
}

// A parameter or constant of the flat model bound to an expression that
// reads a variable (or time) is refused, naming the component and its
// binding: the language types such a binding as an error, and taken as it
// stands the component gets a value that nothing computes. A reference
// names a variable when it names one of the flat model's variables, or a
// record or array that holds one; a reduction's iterator names none.
void refuseVaryingBindings(const DAE::DAElist& dae) {
  std::vector<const DAE::VAR*> vars;
  collectVariables(DAEUtil::daeElements(dae), vars);
  std::unordered_set<std::string> varying{"time"};
  for (const DAE::VAR* v : vars) {
    if (v->kind != DAE::VarKind::VARIABLE && v->kind != DAE::VarKind::DISCRETE) continue;
    std::string name = unsubscripted(v->componentRef);
    while (varying.insert(name).second) {
      const size_t dot = name.rfind('.');
      if (dot == std::string::npos) break;
      name.erase(dot);
    }
  }
  for (const DAE::VAR* v : vars) {
    if ((v->kind != DAE::VarKind::PARAM && v->kind != DAE::VarKind::CONST) || !v->binding) continue;
    // The iterators first: a name one of them takes is the iterator
    // throughout the binding.
    auto iterators = [](const std::pair<DAE::Exp, std::vector<std::string>>& in) {
      std::pair<DAE::Exp, std::vector<std::string>> out = in;
      if (const DAE::REDUCTION* r = in.first.is<DAE::REDUCTION>()) out.second.push_back(r->iterator);
      return out;
    };
    const std::vector<std::string> names = Exp::traverseExp(*v->binding, iterators, std::vector<std::string>{}).second;
    auto reads = [&varying, &names](const std::pair<DAE::Exp, bool>& in) -> std::pair<DAE::Exp, bool> {
      const DAE::CREF* ref = in.first.is<DAE::CREF>();
      if (ref == nullptr || in.second) return in;
      const DAE::CREF_IDENT* id = ref->componentRef.is<DAE::CREF_IDENT>();
      if (id != nullptr && std::find(names.begin(), names.end(), id->ident) != names.end()) return in;
      return {in.first, varying.count(unsubscripted(ref->componentRef)) != 0};
    };
    if (!Exp::traverseExp(*v->binding, reads, false).second) continue;
    const std::string kind = v->kind == DAE::VarKind::PARAM ? "parameter" : "constant";
    Error::addMessage(Error::GENERIC_TRANSLATION_ERROR,
                      {kind + " " + Exp::printComponentRefStr(v->componentRef) + " is bound to " +
                       Exp::printExpStr(*v->binding) + ", an expression of higher variability than " + kind});
    fail();
  }
}

// The paths of the functions that the expressions call (not the builtin
// operators), each once.
void calledPaths(const std::vector<DAE::Exp>& exps, std::vector<Absyn::Path>& out,
                 std::unordered_set<std::string>& seen) {
  auto visit = [&](const std::pair<DAE::Exp, int>& in) {
    if (const auto* c = in.first.is<DAE::CALL>(); c && !c->builtin)
      if (seen.insert(Absyn::pathString(c->path)).second) out.push_back(c->path);
    return in;
  };
  for (const DAE::Exp& e : exps) Exp::traverseExp(e, visit, 0);
}

// The flat model with the constructor of every record it calls and does
// not define. A record constant folded into an expression (into a function
// body, g(d, x) with d a package constant) stands as its constructor's call,
// and the elaboration that folded it brings no function along. The
// constructors are instantiated where the records are declared (the paths
// are full names), until the functions they bring call nothing undefined.
DAE::DAElist withCalledRecordConstructors(const Env::Cache& cache, const Env::Env& env, const DAE::DAElist& dae) {
  DAE::DAElist out = dae;
  std::unordered_set<std::string> tried;
  for (int round = 0; round < 16; ++round) {
    std::unordered_set<std::string> defined;
    std::vector<DAE::Element> functions;
    for (const DAEUtil::AvlEntry& f : DAEUtil::avlTreeToList(DAEUtil::daeFunctionTree(out))) {
      defined.insert(Absyn::pathString(f.first));
      functions.push_back(f.second);
    }
    std::vector<DAE::Exp> exps;
    const std::vector<DAE::Element>& elements = DAEUtil::daeElements(out);
    for (const std::vector<DAE::Element>* list : {&elements, static_cast<const std::vector<DAE::Element>*>(&functions)})
      for (const DAE::Element& e : *list)
        if (std::optional<std::vector<DAE::Exp>> more = tryCall([&] { return DAEUtil::getAllExpsElement(e); }))
          exps.insert(exps.end(), more->begin(), more->end());
    std::vector<Absyn::Path> called;
    std::unordered_set<std::string> seen;
    calledPaths(exps, called, seen);
    std::vector<DAE::DAElist> added;
    for (const Absyn::Path& path : called) {
      const std::string name = Absyn::pathString(path);
      if (defined.count(name) > 0 || !tried.insert(name).second) continue;
      // A name that is no class, or none the lookup can find from the top,
      // is left as it is, with nothing said.
      ErrorQueue::setCheckpoint();
      try {
        const Absyn::Path full = path.is<Absyn::FULLYQUALIFIED>() ? path : Absyn::Path(Absyn::FULLYQUALIFIED{path});
        const Lookup::ClassResult r = Lookup::lookupClass(cache, env, full, false);
        if (!r.cls->restriction.is<SCode::RECORD>()) fail();
        EnvDaeResult ir = implicitFunctionInstantiation(r.cache, r.env, InstanceHierarchy::emptyInstHierarchy,
                                                        Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, r.cls, {});
        added.push_back(DAEUtil::addDaeFunction(ir.dae));
        ErrorQueue::deleteCheckpoint();
      } catch (const Failure&) {
        ErrorQueue::rollBack();
      }
    }
    if (added.empty()) break;
    // Only the functions: the model's elements stay as they are.
    for (const DAE::DAElist& a : added)
      out = DAE::DAElist{DAEUtil::daeElements(out),
                         DAEUtil::joinAvlTrees(DAEUtil::daeFunctionTree(out), DAEUtil::daeFunctionTree(a))};
  }
  return out;
}

struct InstantiationCount {
  long number = 0;
  long depth = 0;
};

InstantiationCount& instantiationCount() {
  static InstantiationCount c;
  return c;
}

// One instantiation of a class or program, however deeply nested.
class InstantiationSpan {
 public:
  InstantiationSpan() {
    if (instantiationCount().depth++ == 0) ++instantiationCount().number;
  }
  ~InstantiationSpan() {
    if (--instantiationCount().depth == 0) ++instantiationCount().number;
  }
  InstantiationSpan(const InstantiationSpan&) = delete;
  InstantiationSpan& operator=(const InstantiationSpan&) = delete;
};

// Looks up a qualified class a command names. A class that is not there is
// named, as one missing at the top level is, unless the lookup said why it
// failed, or kept the cause a scope on the way could not be built for (a
// package constant of no size, PD.M of package PD extends PE(k = 6)): that
// cause is the report, the class is not said to be missing.
Lookup::ClassResult lookupNamingMissing(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path,
                                        const Env::Env& topEnv) {
  const ErrorQueue::QueueMark mark = ErrorQueue::queueEnd();
  const long causes = Error::keptCauseMark();
  try {
    return Lookup::lookupClass(cache, env, path, true);
  } catch (const Failure&) {
    if (!ErrorQueue::errorQueuedSince(mark) && !Error::addCauseKeptSince(causes))
      Error::addMessage(Error::LOOKUP_ERROR, {Absyn::pathString(path), Env::printEnvPathStr(topEnv)});
    throw;
  }
}

}  // namespace

std::optional<long> instantiationUnderWay() {
  const InstantiationCount& c = instantiationCount();
  if (c.depth == 0) return std::nullopt;
  return c.number;
}

void forgetInstantiations() {
  System::addToRoots("instantiationCache", emptyInstHashTable());
  forgetIncompleteScopes();
  forgetFailedInstances();
  forgetExpandedBases();
  Env::forgetInstanceFunctions();
}

EnvDaeResult instantiateClass(const Env::Cache& cache,
                              const InstanceHierarchy::InstanceHierarchy& ih,
                              const SCode::Program& program, const Absyn::Path& path) {
  const InstantiationSpan span;
  forgetElementMessages();
  forgetInstantiations();
  Mod::forgetFailingReports();
  try {
    if (program.empty()) {
      Error::addMessage(Error::NO_CLASSES_LOADED, {});
      fail();
    }
    if (const Absyn::IDENT* id = path.is<Absyn::IDENT>()) {
      auto [cache1, env] = Builtin::initialEnv(cache);
      const SCode::Class* target = nullptr;
      for (const SCode::Class& c : program)
        if (target == nullptr && c->name == id->name) target = &c;
      if (target == nullptr) {
        // Nothing to instantiate: say so rather than return an empty model.
        Error::addMessage(Error::LOOKUP_ERROR, {id->name, Env::printEnvPathStr(env)});
        fail();
      }
      EnvDaeResult decls = instClassDecls(cache1, env, ih, program, path);
      // The model's own class is not declared, but the global frame knows
      // it, so that the full names of its local classes (made while
      // instantiating it) can be looked up.
      decls.env = Env::extendFrameC(decls.env, *target);
      EnvDaeResult r = instClassInProgram(decls.cache, decls.env, decls.ih, program, path);
      if (Mod::failingReportQueued()) fail();
      refuseVaryingBindings(r.dae);
      const DAE::DAElist complete = withCalledRecordConstructors(r.cache, decls.env, r.dae);
      return EnvDaeResult{r.cache, r.env, r.ih, asComponent(id->name, env, complete)};
    }
    if (path.is<Absyn::QUALIFIED>()) {
      auto [cache1, env] = Builtin::initialEnv(cache);
      EnvDaeResult decls = instClassDecls(cache1, env, ih, program, path);
      Lookup::ClassResult c = lookupNamingMissing(decls.cache, decls.env, path, env);
      ClassInstanceResult r = instClass(
          c.cache, c.env, decls.ih, UnitAbsynBuilder::emptyInstStore(), Types::NOMOD{},
          Prefix::NOPRE{}, Connect::emptySet, c.cls, {}, false, CallingScope::TOP_LEVEL_CALL,
          ConnectionGraph::EMPTY);
      if (Mod::failingReportQueued()) fail();
      refuseVaryingBindings(r.dae);
      DAE::DAElist handled = withCalledRecordConstructors(
          r.cache, decls.env, ConnectionGraph::handleOverconstrainedConnections(r.graph, r.dae));
      return EnvDaeResult{r.cache, r.env, r.ih, asComponent(Absyn::pathString(path), env, handled)};
    }
  } catch (const Failure&) {
  }
  Error::addMessage(Error::ERROR_FLATTENING, {Absyn::pathString(path)});
  fail();
}

ProgramResult instantiate(const Env::Cache& cache, const InstanceHierarchy::InstanceHierarchy& ih,
                          const SCode::Program& program) {
  const InstantiationSpan span;
  forgetElementMessages();
  forgetInstantiations();
  Mod::forgetFailingReports();
  SCode::Program models, functions;
  for (const SCode::Class& c : program) {
    if (isNotFunction(c)) models.push_back(c);
    if (SCode::isFunction(c)) functions.push_back(c);
  }
  auto [cache1, env] = Builtin::initialEnv(cache);
  Env::Env env1 = Env::extendFrameClasses(env, program);
  EnvDaeResult f = instProgramImplicit(cache1, env1, ih, functions);
  ProgramResult m = instProgram(f.cache, f.env, f.ih, models);
  if (Mod::failingReportQueued()) fail();
  refuseVaryingBindings(m.dae);
  return ProgramResult{m.cache, m.ih, DAEUtil::joinDaes(f.dae, m.dae)};
}

EnvDaeResult instantiateFunctionImplicit(const Env::Cache& cache,
                                         const InstanceHierarchy::InstanceHierarchy& ih,
                                         const SCode::Program& program, const Absyn::Path& path) {
  // A function named through a component's scope (m.f, m.Medium.g) has no
  // path from the top-level scope: it is instantiated in the scope it was
  // found in while the model was instantiated.
  if (std::optional<std::pair<Env::Env, SCode::Class>> f = Env::findInstanceFunction(path)) {
    try {
      Env::Env env2 = Env::extendFrameC(f->first, f->second);
      return implicitFunctionInstantiation(cache, env2, ih, Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet,
                                           f->second, {});
    } catch (const Failure&) {
    }
  }
  if (const Absyn::FULLYQUALIFIED* fq = path.is<Absyn::FULLYQUALIFIED>()) {
    try {
      return instantiateFunctionImplicit(cache, ih, program, fq->path);
    } catch (const Failure&) {
    }
  }
  try {
    if (program.empty()) {
      Error::addMessage(Error::NO_CLASSES_LOADED, {});
      fail();
    }
    if (path.is<Absyn::IDENT>()) {
      auto [cache1, env] = Builtin::initialEnv(cache);
      EnvDaeResult decls = instClassDecls(cache1, env, ih, program, path);
      return instFunctionInProgramImplicit(decls.cache, decls.env, decls.ih, program, path);
    }
    if (path.is<Absyn::QUALIFIED>()) {
      auto [cache1, env] = Builtin::initialEnv(cache);
      EnvDaeResult decls = instClassDecls(cache1, env, ih, program, path);
      Lookup::ClassResult c = lookupNamingMissing(decls.cache, decls.env, path, env);
      Env::Env env2 = Env::extendFrameC(c.env, c.cls);
      return implicitFunctionInstantiation(c.cache, env2, decls.ih, Types::NOMOD{},
                                           Prefix::NOPRE{}, Connect::emptySet, c.cls, {});
    }
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace",
                "-Inst.instantiateFunctionImplicit " + Absyn::pathString(path) + " failed\n");
  fail();
}

std::pair<Env::Cache, Env::Env> makeEnvFromProgram(const Env::Cache& cache,
                                                   const SCode::Program& program,
                                                   const Absyn::Path& path) {
  auto [cache1, env] = Builtin::initialEnv(cache);
  EnvResult r = addProgramToEnv(cache1, env, InstanceHierarchy::emptyInstHierarchy, program, path);
  return {r.cache, r.env};
}

std::pair<Env::Cache, Env::Env> makeSimpleEnvFromProgram(const Env::Cache& cache,
                                                         const SCode::Program& program,
                                                         const Absyn::Path& path) {
  Env::Env env = Builtin::simpleInitialEnv();
  EnvResult r = addProgramToEnv(cache, env, InstanceHierarchy::emptyInstHierarchy, program, path);
  return {r.cache, r.env};
}

}  // namespace Inst
