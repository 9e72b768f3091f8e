// External object classes (an opaque value made by a constructor and
// released by a destructor) and overloaded functions.
#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/UnitAbsynBuilder.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"

namespace Inst {

namespace {

// The one element of a function's flat model.
DAE::Element onlyElement(const DAE::DAElist& dae) {
  if (dae.elements.size() != 1) fail();
  return dae.elements.front();
}

}  // namespace

// The result carries the cache and instance hierarchy as they stand after both functions. The
// returned environment differs from env only in its enclosing frame, which gains the constructor's
// type.
ExternalObjectResult instantiateExternalObject(const Env::Cache& cache, const Env::Env& env,
                                               const InstanceHierarchy::InstanceHierarchy& ih,
                                               const std::vector<SCode::Element>& elements,
                                               bool implicit) {
  try {
    // With implicit set, neither function is looked for or instantiated. The environment comes
    // back unchanged with an empty model, and only the class state names the external object by
    // its path.
    if (implicit) {
      std::optional<Absyn::Path> path = Env::getEnvPath(env);
      if (!path) fail();
      return ExternalObjectResult{cache, env, ih, DAEUtil::emptyDae, ClassInf::EXTERNAL_OBJ{*path}};
    }
    SCode::Class destructor = getExternalObjectDestructor(elements);
    SCode::Class constructor = getExternalObjectConstructor(elements);
    // The destructor goes first because its cache and hierarchy are the input of the constructor's
    // instantiation. Changing the order means rewiring these arguments, or the updates of one of
    // the two are lost.
    ExternalObjectDestructor d = instantiateExternalObjectDestructor(cache, env, ih, destructor);
    ExternalObjectConstructor c =
        instantiateExternalObjectConstructor(d.cache, env, d.ih, constructor);
    const std::string className = Env::getClassName(env);
    std::optional<Absyn::Path> path = Env::getEnvPath(env);
    // A second frame is needed because the type is entered in the scope around the class. With a
    // single frame, rest would be empty.
    if (!path || env.size() < 2) fail();
    // The constructor's type is known under the class name where the class
    // is defined.
    Env::Env rest(env.begin() + 1, env.end());
    rest = Env::extendFrameT(rest, className, c.type);
    // The class's own frame goes back on top of the changed scope. From frames [C, P, top], rest
    // is [P, top], P gains the entry, and env1 is again three frames deep.
    Env::Env env1(env.front(), rest);
    DAE::ElementSource source = DAEUtil::addElementSourcePartOfOpt(DAE::emptyElementSource, path);
    DAE::DAElist dae{{DAE::EXTOBJECTCLASS{*path, c.function, d.function, source}},
                     DAEUtil::avlTreeNew()};
    return ExternalObjectResult{std::move(c.cache), std::move(env1), std::move(c.ih),
                                std::move(dae), ClassInf::EXTERNAL_OBJ{*path}};
  } catch (const Failure&) {
  }
  // A failing constructor or destructor has already printed its own message by now, so two lines
  // appear, the inner one first.
  print("Inst.instantiateExternalObject failed\n");
  fail();
}

// Besides the function element, the caller gets the function's type, which it enters under the
// class name.
ExternalObjectConstructor instantiateExternalObjectConstructor(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const SCode::Class& constructor) {
  try {
    EnvDaeResult r = implicitFunctionInstantiation(cache, env, ih, Types::NOMOD{},
                                                   Prefix::NOPRE{}, Connect::emptySet,
                                                   constructor, {});
    DAE::Element e = onlyElement(r.dae);
    const DAE::FUNCTION& f = e.as<DAE::FUNCTION>();
    // The empty test must stay first, since front() on an empty vector is undefined. A constructor
    // whose first definition is not external is refused.
    if (f.definitions.empty() || !f.definitions.front().is<DAE::FUNCTION_EXT>()) fail();
    return ExternalObjectConstructor{std::move(r.cache), std::move(r.ih), e, f.type};
  } catch (const Failure&) {
  }
  print("Inst.instantiateExternalObjectConstructor failed\n");
  fail();
}

ExternalObjectDestructor instantiateExternalObjectDestructor(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const SCode::Class& destructor) {
  try {
    EnvDaeResult r = implicitFunctionInstantiation(cache, env, ih, Types::NOMOD{},
                                                   Prefix::NOPRE{}, Connect::emptySet,
                                                   destructor, {});
    // Zero elements, or more than one, make onlyElement fail, and the catch below turns that into
    // this function's message. Moving the cache and hierarchy out of r leaves r.dae readable.
    return ExternalObjectDestructor{std::move(r.cache), std::move(r.ih), onlyElement(r.dae)};
  } catch (const Failure&) {
  }
  print("Inst.instantiateExternalObjectDestructor failed\n");
  fail();
}

// Cache, environment and hierarchy are threaded from one function to the next, and each function
// adds one element to the model. One failure gives up the whole set, so no partial result reaches
// the caller.
EnvDaeResult instOverloadedFunctions(const Env::Cache& cache, const Env::Env& env,
                                     const InstanceHierarchy::InstanceHierarchy& ih,
                                     const std::string& name,
                                     const std::vector<Absyn::Path>& functions) {
  Env::Cache cache1 = cache;
  Env::Env env1 = env;
  InstanceHierarchy::InstanceHierarchy ih1 = ih;
  std::vector<DAE::DAElist> daes;
  for (size_t i = 0; i < functions.size(); ++i) {
    try {
      // The lookup uses env1, so from the second function on it sees the scope in which name has
      // already been entered.
      Lookup::ClassResult found = Lookup::lookupClass(cache1, env1, functions[i], true);
      const SCode::Class& c = found.cls;
      if (SCode::restrString(c->restriction) != "FUNCTION") fail();
      ClassInstanceResult r =
          instClass(found.cache, found.env, ih1, UnitAbsynBuilder::emptyInstStore(),
                    Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, c, {}, true,
                    CallingScope::NESTED_CALL, ConnectionGraph::EMPTY);
      if (!r.type.kind.is<Types::T_FUNCTION>()) fail();
      // Two paths are kept apart. For name f and functions g1 and g2, both generated elements are
      // called by the path of f, while their types carry the paths of g1 and g2. The function's
      // own path is qualified in the environment where its class was found.
      auto [cache2, overloadPath] = makeFullyQualified(r.cache, env1, Absyn::IDENT{name});
      auto [cache3, functionPath] = makeFullyQualified(cache2, found.env, Absyn::IDENT{c->name});
      Types::Type type{r.type.kind, functionPath};
      env1 = Env::extendFrameT(env1, name, type);
      DAE::ElementSource source =
          DAEUtil::addElementSourcePartOfOpt(DAE::emptyElementSource, Env::getEnvPath(env));
      daes.push_back(DAE::DAElist{
          {DAE::FUNCTION{overloadPath, {DAE::FUNCTION_DEF{r.dae.elements}}, type,
                         c->partialPrefix, DAE::InlineType::NO_INLINE, source}},
          r.dae.functions});
      // The environment in r is not taken over: env1 grows only by the type entered above.
      cache1 = std::move(cache3);
      ih1 = std::move(r.ih);
    } catch (const Failure&) {
      // One line for the failing function and one for each before it.
      for (size_t j = 0; j <= i; ++j)
        Debug::fprint("failtrace", "-Inst.instOverloaded_functions failed\n");
      fail();
    }
  }
  // With no functions there is nothing to join, and the inputs come back unchanged with an empty
  // model.
  DAE::DAElist dae = daes.empty() ? DAEUtil::emptyDae : DAEUtil::joinDaeLst(daes);
  return EnvDaeResult{std::move(cache1), std::move(env1), std::move(ih1), std::move(dae)};
}

}  // namespace Inst
