// Whole programs: the classes declared one after the other, the last one (or
// the one a path names) instantiated as the model, and the implicit
// instantiation of a program's functions.
#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "frontend/UnitAbsynBuilder.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Inst {

namespace {

// Folds a list of classes into one result: each declaration or implicit instantiation takes the
// cache, environment and instance hierarchy the one before it returned, and the DAEs are collected
// and joined at the end. instProgram declares all classes but the last and instantiates that one
// as the model. With a path the work is split: instClassDecls leaves out the class a simple name
// refers to, and instClassInProgram instantiates just that class. The implicit variants put a
// class into the environment frame before they instantiate it.
void printTime(const std::string& text) {
  if (ZubOptions::debugFlag("execstat")) print(text + realString(clock_()) + "\n");
}

EnvDaeResult declareClass(const Env::Cache& cache, const Env::Env& env,
                          const InstanceHierarchy::InstanceHierarchy& ih, const SCode::Class& c) {
  return instClassDecl(cache, env, ih, Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, c, {});
}

// The class instantiated as the model, its overconstrained connections
// resolved.
EnvDaeResult instModel(const Env::Cache& cache, const Env::Env& env,
                       const InstanceHierarchy::InstanceHierarchy& ih, const SCode::Class& c) {
  // The model is the outermost instance, so it starts with no modifier, no prefix and empty
  // connection sets, unit store and connection graph.
  ClassInstanceResult r =
      instClass(cache, env, ih, UnitAbsynBuilder::emptyInstStore(), Types::NOMOD{},
                Prefix::NOPRE{}, Connect::emptySet, c, {}, false, CallingScope::TOP_LEVEL_CALL,
                ConnectionGraph::EMPTY);
  auto& [rcache, renv, rih, rstore, rdae, rsets, rtype, rstate, rattrs, rgraph] = r;
  // Works on the graph returned by instClass, so it has to run after the whole model has been
  // instantiated.
  DAE::DAElist dae = ConnectionGraph::handleOverconstrainedConnections(rgraph, rdae);
  return EnvDaeResult{std::move(rcache), std::move(renv), std::move(rih), std::move(dae)};
}

// True only for a simple name. A qualified path never matches, even when its last part equals the
// class name: A.B does not name a class B.
bool namedBy(const SCode::Class& c, const Absyn::Path& path) {
  const Absyn::IDENT* id = path.is<Absyn::IDENT>();
  return id != nullptr && id->name == c->name;
}

}  // namespace

ProgramResult instProgram(const Env::Cache& cache, const Env::Env& env,
                          const InstanceHierarchy::InstanceHierarchy& ih,
                          const SCode::Program& classes) {
  // Must come first, since classes.back() below needs at least one class.
  if (classes.empty()) {
    Error::addMessage(Error::NO_CLASSES_LOADED, {});
    fail();
  }
  Env::Cache cache1 = cache;
  Env::Env env1 = env;
  InstanceHierarchy::InstanceHierarchy ih1 = ih;
  std::vector<DAE::DAElist> daes;
  // Stops one short of the end: of three classes, 0 and 1 are declared here and 2 becomes the
  // model. A single class skips the loop.
  for (size_t i = 0; i + 1 < classes.size(); ++i) {
    EnvDaeResult d = declareClass(cache1, env1, ih1, classes[i]);
    cache1 = std::move(d.cache);
    env1 = std::move(d.env);
    ih1 = std::move(d.ih);
    daes.push_back(std::move(d.dae));
  }
  const SCode::Class& last = classes.back();
  printTime("*** Inst -> enter at time: ");
  // The model's scope is the one the declarations built.
  EnvDaeResult m = instModel(cache1, env1, ih1, last);
  printTime("*** Inst -> instClass finished at time: ");
  // Takes the path from the scope the declarations left, not from the environment the model's
  // instantiation returned.
  DAE::ElementSource source =
      DAEUtil::addElementSourcePartOfOpt(DAE::emptyElementSource, Env::getEnvPath(env1));
  printTime("*** Inst -> exit at time: ");
  // The model's elements are wrapped in one component named after its class, while its functions
  // stay beside it at the top level. Pushed last, it follows the declarations in the joined DAE.
  daes.push_back(DAE::DAElist{{DAE::COMP{last->name, m.dae.elements, source}}, m.dae.functions});
  return ProgramResult{std::move(m.cache), std::move(m.ih), DAEUtil::joinDaeLst(daes)};
}

// Threads the state in acc through the declarations, in list order. The form of the path is
// checked inside the loop, so an empty class list gives back the input state and an empty DAE
// whatever the path is.
EnvDaeResult instClassDecls(const Env::Cache& cache, const Env::Env& env,
                            const InstanceHierarchy::InstanceHierarchy& ih,
                            const SCode::Program& classes, const Absyn::Path& path) {
  EnvDaeResult acc{cache, env, ih, DAEUtil::emptyDae};
  std::vector<DAE::DAElist> daes;
  const bool qualified = path.is<Absyn::QUALIFIED>() != nullptr;
  for (size_t i = 0; i < classes.size(); ++i) {
    const SCode::Class& c = classes[i];
    try {
      if (!qualified && path.is<Absyn::IDENT>() == nullptr) fail();
      // Every class but the one to be instantiated is declared; for a
      // qualified path every class, the package holding the target too.
      if (!qualified && namedBy(c, path)) continue;
      EnvDaeResult d = declareClass(acc.cache, acc.env, acc.ih, c);
      acc.cache = std::move(d.cache);
      acc.env = std::move(d.env);
      acc.ih = std::move(d.ih);
      daes.push_back(std::move(d.dae));
    } catch (const Failure&) {
      // Each step the failure travels back through prints the text once.
      for (size_t j = 0; j <= i; ++j)
        print("Inst.instClassDecls failed\n ref =" + Absyn::pathString(path) + "\n");
      // Passed on after i + 1 prints: a failure at index 2 has printed the text three times.
      fail();
    }
  }
  // Nothing was declared if the list was empty or held only the named class; acc then keeps the
  // empty DAE it began with.
  if (!daes.empty()) acc.dae = DAEUtil::joinDaeLst(daes);
  return acc;
}

// Instantiates the first class the path names, in the environment given, so the other classes must
// already be declared there if the model uses them. Finding no match is not a failure: the input
// state comes back with an empty DAE. A qualified path, however, fails at the first class.
EnvDaeResult instClassInProgram(const Env::Cache& cache, const Env::Env& env,
                                const InstanceHierarchy::InstanceHierarchy& ih,
                                const SCode::Program& classes, const Absyn::Path& path) {
  for (size_t i = 0; i < classes.size(); ++i) {
    try {
      if (path.is<Absyn::IDENT>() == nullptr) fail();
      if (!namedBy(classes[i], path)) continue;
      return instModel(cache, env, ih, classes[i]);
    } catch (const Failure&) {
      // Traced once for each class reached: a failure at index 1 writes the line twice.
      for (size_t j = 0; j <= i; ++j) Debug::fprintln("failtrace", "Inst.instClassInProgram failed");
      fail();
    }
  }
  return EnvDaeResult{cache, env, ih, DAEUtil::emptyDae};
}

EnvDaeResult instProgramImplicit(const Env::Cache& cache, const Env::Env& env,
                                 const InstanceHierarchy::InstanceHierarchy& ih,
                                 const SCode::Program& classes) {
  EnvDaeResult acc{cache, env, ih, DAEUtil::emptyDae};
  std::vector<DAE::DAElist> daes;
  for (const SCode::Class& c : classes) {
    // The class must be in the frame before its instantiation starts. The environment that comes
    // back is the one the next class is added to.
    Env::Env env1 = Env::extendFrameC(acc.env, c);
    EnvDaeResult d = implicitInstantiation(acc.cache, env1, acc.ih, Types::NOMOD{},
                                           Prefix::NOPRE{}, Connect::emptySet, c, {});
    acc.cache = std::move(d.cache);
    acc.env = std::move(d.env);
    acc.ih = std::move(d.ih);
    daes.push_back(std::move(d.dae));
  }
  if (!daes.empty()) acc.dae = DAEUtil::joinDaeLst(daes);
  return acc;
}

// Handles the first class with the given name and adds only that class to the frame. Failures go
// straight to the caller with no trace, and no match returns the input state with an empty DAE.
EnvDaeResult instFunctionInProgramImplicit(const Env::Cache& cache, const Env::Env& env,
                                           const InstanceHierarchy::InstanceHierarchy& ih,
                                           const SCode::Program& classes,
                                           const Absyn::Path& path) {
  for (const SCode::Class& c : classes) {
    if (path.is<Absyn::IDENT>() == nullptr) fail();
    if (!namedBy(c, path)) continue;
    Env::Env env1 = Env::extendFrameC(env, c);
    return implicitFunctionInstantiation(cache, env1, ih, Types::NOMOD{}, Prefix::NOPRE{},
                                         Connect::emptySet, c, {});
  }
  return EnvDaeResult{cache, env, ih, DAEUtil::emptyDae};
}

EnvDaeResult instClassInProgramImplicit(const Env::Cache& cache, const Env::Env& env,
                                        const InstanceHierarchy::InstanceHierarchy& ih,
                                        const SCode::Program& classes, const Absyn::Path& path) {
  try {
    for (const SCode::Class& c : classes) {
      if (path.is<Absyn::IDENT>() == nullptr) fail();
      if (!namedBy(c, path)) continue;
      Env::Env env1 = Env::extendFrameC(env, c);
      return implicitInstantiation(cache, env1, ih, Types::NOMOD{}, Prefix::NOPRE{},
                                   Connect::emptySet, c, {});
    }
    return EnvDaeResult{cache, env, ih, DAEUtil::emptyDae};
  } catch (const Failure&) {
  }
  // Reached only through the handler above, since the try block otherwise returns. A name that
  // matches nothing therefore leaves no trace.
  Debug::fprint("failtrace", "Inst.instClassInProgramImplicit failed");
  fail();
}

}  // namespace Inst
