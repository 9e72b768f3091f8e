// The functions file: the functions the model calls, collected through the
// equation system and each function's own calls, instantiated one by one and
// written by the function code generator; the includes and libraries of
// external objects; the memory-state lines of generated functions.
#include <algorithm>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/Error.hpp"
#include "backend/Inline.hpp"
#include "backend/PartFn.hpp"
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/filetext.hpp"
#include "frontend/Inst.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "frontend/Lookup.hpp"
#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "util/Debug.hpp"
#include "model/ModUtil.hpp"
#include "util/Util.hpp"

namespace SimCodegen {

namespace {

// Built-in calls are left out because no function has to be generated for them; an expression that
// is not a call gives false.
bool isNotBuiltinCall(const DAE::Exp& e) {
  const auto* c = e.is<DAE::CALL>();
  return c && !c->builtin;
}

// The function path of a call or a function reference.
Absyn::Path callPath(const DAE::Exp& e) {
  if (const auto* c = e.is<DAE::CREF>()) return Exp::crefToPath(c->componentRef);
  if (const auto* c = e.is<DAE::CALL>()) return c->path;
  fail();
}

Absyn::ComponentRef crefFromExp(const DAE::Exp& e) {
  try {
    if (const auto* c = e.is<DAE::CREF>()) return Exp::unelabCref(c->componentRef);
  } catch (const Failure&) {
  }
  print("SimCodegen.getCrefFromExp failed: input was not of DAE.CREF type");
  fail();
}

// Compares with ModUtil::pathEqual over a linear search; the duplicate removal and
// appendNonpresentPaths share this meaning of equality.
bool pathIn(const Absyn::Path& p, const std::vector<Absyn::Path>& ps) {
  for (const Absyn::Path& q : ps)
    if (ModUtil::pathEqual(p, q)) return true;
  return false;
}

// Of equal paths the first stays.
std::vector<Absyn::Path> removeDuplicatePaths(const std::vector<Absyn::Path>& paths) {
  std::vector<Absyn::Path> out;
  for (const Absyn::Path& p : paths)
    if (!pathIn(p, out)) out.push_back(p);
  return out;
}

std::string pathsText(const std::vector<Absyn::Path>& paths) {
  std::vector<std::string> s;
  for (const Absyn::Path& p : paths) s.push_back(Absyn::pathString(p));
  return Util::stringDelimitList(s, ", ");
}

// Looks only at the first definition, which holds the body. A record constructor has none and
// gives an empty list; any other element, or a function without definitions, fails.
std::vector<DAE::Element> functionElementsList(const DAE::Element& e) {
  if (e.is<DAE::RECORD_CONSTRUCTOR>()) return {};
  // A function with a derivative annotation holds its mappings after its
  // body.
  if (const auto* f = e.is<DAE::FUNCTION>(); f && !f->definitions.empty()) {
    if (const auto* d = f->definitions.front().is<DAE::FUNCTION_DEF>()) return d->body;
    if (const auto* d = f->definitions.front().is<DAE::FUNCTION_EXT>()) return d->body;
  }
  fail();
}

// Needs a variable of function type whose type carries a path, and fails for anything else.
Absyn::Path functionRefVarPath(const DAE::Element& e) {
  if (const auto* v = e.is<DAE::VAR>())
    if (v->type.kind.is<Types::T_FUNCTION>() && v->type.path) return *v->type.path;
  fail();
}

bool isExternalOnly(const DAE::Element& fn) {
  const auto* f = fn.is<DAE::FUNCTION>();
  return f && f->definitions.size() == 1 && f->definitions.front().is<DAE::FUNCTION_EXT>();
}

// The names of the model's variables.
std::vector<DAE::ComponentRef> modelVariables(const DAELow::DAELow& dae) {
  std::vector<DAE::ComponentRef> out;
  for (const DAELow::Variables* vars : {&dae.orderedVars, &dae.knownVars, &dae.externalObjects})
    for (const DAELow::Var& v : DAELow::varList(*vars)) out.push_back(v.varName);
  return out;
}

}  // namespace

// Collects the starting set for the functions file: paths of calls that are not built in, then
// paths of function references, each path once at its first place. The flat model parameter is not
// read.
std::vector<Absyn::Path> getCalledFunctions(const DAE::DAElist&, const DAELow::DAELow& dae) {
  // A function may be called in a when condition only.
  std::vector<DAE::Exp> exps = DAELow::getAllExps(dae);
  for (DAE::Exp& e : DAELow::getEventExps(dae)) exps.push_back(std::move(e));
  std::vector<DAE::Exp> found;
  for (const DAE::Exp& c : Codegen::getMatchingExpsList(exps, Codegen::matchCalls))
    if (isNotBuiltinCall(c)) found.push_back(c);
  const std::vector<DAE::Exp> refs = Codegen::getMatchingExpsList(exps, Codegen::matchFnRefs);
  found.insert(found.end(), refs.begin(), refs.end());
  std::vector<Absyn::Path> paths;
  paths.reserve(found.size());
  for (const DAE::Exp& e : found) paths.push_back(callPath(e));
  return removeDuplicatePaths(paths);
}

// Hands the growing list from one path to the next, so a function reached through an earlier path
// is not walked again through a later one.
std::vector<Absyn::Path> getCalledFunctionsInFunctions(const std::vector<Absyn::Path>& paths,
                                                       const std::vector<Absyn::Path>& found,
                                                       const DAE::DAElist& flatModel) {
  std::vector<Absyn::Path> acc = found;
  for (const Absyn::Path& p : paths) acc = getCalledFunctionsInFunction(p, acc, flatModel);
  return acc;
}

// Walks the call graph depth first and returns found with the newly reached paths put in front,
// the given path included. A function without a definition in flatModel is listed, but its calls
// cannot be followed.
std::vector<Absyn::Path> getCalledFunctionsInFunction(const Absyn::Path& path, const std::vector<Absyn::Path>& found,
                                                      const DAE::DAElist& flatModel) {
  const std::vector<DAE::Element> named = DAEUtil::getNamedFunction(path, flatModel.elements);
  if (named.empty()) {
    Debug::fprintln("failtrace", "SimCodegen.getCalledFunctionsInFunction: Class " + Absyn::pathString(path) +
                                     " not found in global scope.");
    // This branch comes before the test for presence, so such a path can appear twice in the
    // result; generateFunctions3 drops repeats through appendNonpresentPaths.
    std::vector<Absyn::Path> out{path};
    out.insert(out.end(), found.begin(), found.end());
    return out;
  }
  const bool present = std::find(found.begin(), found.end(), path) != found.end();
  if (present) return found;
  try {
    const std::vector<DAE::Exp> exps = DAEUtil::getAllExps(named);
    std::vector<Absyn::Path> calls;
    for (const DAE::Exp& c : Codegen::getMatchingExpsList(exps, Codegen::matchCalls))
      if (isNotBuiltinCall(c)) calls.push_back(callPath(c));
    std::vector<Absyn::Path> joined;
    for (const DAE::Exp& r : Codegen::getMatchingExpsList(exps, Codegen::matchFnRefs))
      joined.push_back(Absyn::crefToPath(crefFromExp(r)));
    joined.insert(joined.end(), calls.begin(), calls.end());
    joined = removeDuplicatePaths(joined);
    // Calls made through a function-valued variable of the body show up under the path of that
    // variable's type. These paths are gathered here and taken out of the walk below.
    std::vector<Absyn::Path> ignore;
    for (const DAE::Element& e : functionElementsList(named.front()))
      if (DAEUtil::isFunctionRefVar(e)) ignore.push_back(functionRefVarPath(e));
    std::vector<Absyn::Path> rest;
    for (const Absyn::Path& p : joined)
      if (std::find(ignore.begin(), ignore.end(), p) == ignore.end()) rest.push_back(p);
    // The path joins the list before its callees are visited, which is what ends the walk on
    // recursion. If f calls g and g calls f, the lists grow from {f} to {g, f}, and the second
    // visit to f returns at once.
    std::vector<Absyn::Path> start{path};
    start.insert(start.end(), found.begin(), found.end());
    std::vector<Absyn::Path> result = getCalledFunctionsInFunctions(rest, start, flatModel);
    Debug::fprint("info", "Found variable function refs to ignore: ");
    Debug::fprintln("info", pathsText(ignore));
    Debug::fprint("info", "Found called functions: ");
    Debug::fprintln("info", pathsText(result));
    return result;
  } catch (const Failure&) {
  }
  // A failure anywhere deeper in the walk is traced again at each level on its way out.
  Debug::fprint("failtrace", "SimCodegen.getCalledFunctionsInFunction failed\n");
  fail();
}

// Returns the extended known list and the extended list of additions. With known {f, g}, no
// additions so far and paths {g, h, h}, the results are {f, g, h} and {h}.
std::pair<std::vector<Absyn::Path>, std::vector<Absyn::Path>> appendNonpresentPaths(
    const std::vector<Absyn::Path>& paths, const std::vector<Absyn::Path>& known,
    const std::vector<Absyn::Path>& added) {
  std::vector<Absyn::Path> k = known, a = added;
  for (const Absyn::Path& p : paths) {
    if (pathIn(p, k)) continue;
    k.push_back(p);
    a.push_back(p);
  }
  return {k, a};
}

// Instantiates each queued function, then queues the functions its body uses. Everything in the
// queue must also be in known, or it could be queued again. The output follows the queue, and one
// function that fails ends the whole run.
std::vector<DAE::Element> generateFunctions3(const SCode::Program& program, const std::vector<Absyn::Path>& workList,
                                             const std::vector<Absyn::Path>& known) {
  // The work list is a queue: functions found join its end.
  std::vector<Absyn::Path> queue = workList;
  std::vector<Absyn::Path> knownPaths = known;
  std::vector<DAE::Element> out;
  // The size is read anew in each round because the loop body lengthens the queue. The path is
  // copied in the next line, since the insertion may move the elements and leave a reference
  // dangling.
  for (size_t q = 0; q < queue.size(); ++q) {
    const Absyn::Path path = queue[q];
    try {
      Inst::EnvDaeResult r = Inst::instantiateFunctionImplicit(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy,
                                                               program, path);
      if (r.dae.elements.size() != 1) fail();
      const DAE::Element& e = r.dae.elements.front();
      std::optional<DAE::Element> f;
      // The element is rebuilt under the requested path with its first definition only, so
      // mappings stored after the body do not reach the code generator.
      if (const auto* fn = e.is<DAE::FUNCTION>(); fn && !fn->definitions.empty()) {
        if (const auto* d = fn->definitions.front().is<DAE::FUNCTION_DEF>())
          f = DAE::Element{DAE::FUNCTION{path, {DAE::FUNCTION_DEF{d->body}}, fn->type, fn->partial, fn->inlineType,
                                         fn->source}};
        else if (const auto* x = fn->definitions.front().is<DAE::FUNCTION_EXT>())
          f = DAE::Element{DAE::FUNCTION{path, {DAE::FUNCTION_EXT{x->body, x->externalDecl}}, fn->type, fn->partial,
                                         fn->inlineType, fn->source}};
      } else if (const auto* rc = e.is<DAE::RECORD_CONSTRUCTOR>()) {
        f = DAE::Element{DAE::RECORD_CONSTRUCTOR{path, rc->type, rc->source}};
      }
      if (!f) fail();
      // The search sees only this function and those delivered with its instantiation; others come
      // back as bare paths and are followed when their own turn in the queue comes. The function's
      // own path is in the result too, but it is already known.
      const std::vector<Absyn::Path> used =
          getCalledFunctionsInFunction(path, {}, DAE::DAElist{{*f}, r.dae.functions});
      auto [k, added] = appendNonpresentPaths(used, knownPaths, {});
      knownPaths = std::move(k);
      queue.insert(queue.end(), added.begin(), added.end());
      out.push_back(*f);
      continue;
    } catch (const Failure&) {
    }
    print("SimCodegen.generateFunctions3 failed: " + Absyn::pathString(path) + "\n");
    fail();
  }
  return out;
}

std::vector<DAE::Element> generateFunctions2(const SCode::Program& program, const std::vector<Absyn::Path>& paths) {
  return generateFunctions3(program, paths, paths);
}

// Joins the includes and libraries of constructor and destructor, includes first in the pair. Both
// functions must be external, which is checked before the annotations are read.
std::pair<std::vector<std::string>, std::vector<std::string>> generateExternalObjectInclude(
    const DAELow::ExternalObjectClass& cls) {
  if (!isExternalOnly(cls.constructor) || !isExternalOnly(cls.destructor)) fail();
  auto annotation = [](const DAE::Element& fn) {
    return fn.as<DAE::FUNCTION>().definitions.front().as<DAE::FUNCTION_EXT>().externalDecl.annotation_;
  };
  auto [ci, cl] = Codegen::generateExtFunctionIncludes(annotation(cls.constructor));
  auto [di, dl] = Codegen::generateExtFunctionIncludes(annotation(cls.destructor));
  return {Util::listListUnion(std::vector<std::vector<std::string>>{ci, di}),
          Util::listListUnion(std::vector<std::vector<std::string>>{cl, dl})};
}

std::pair<std::vector<std::string>, std::vector<std::string>> generateExternalObjectIncludes(
    const DAELow::DAELow& dae) {
  std::vector<std::vector<std::string>> includes, libs;
  for (const DAELow::ExternalObjectClass& c : dae.extObjClasses) {
    auto [i, l] = generateExternalObjectInclude(c);
    includes.push_back(i);
    libs.push_back(l);
  }
  return {Util::listListUnion(includes), Util::listListUnion(libs)};
}

// The state is read before any other statement of the function and restored in its clean-up.
Codegen::CFunction addMemoryManagement(const Codegen::CFunction& fn) {
  Codegen::CFunction f = Codegen::cAddVariables(fn, {"state mem_state;"});
  f = Codegen::cPrependStatements(f, {"mem_state = get_memory_state();"});
  return Codegen::cAddCleanups(f, {"restore_memory_state(mem_state);"});
}

// Runs the whole step: collect, instantiate, specialise, inline, generate and write. The order
// matters, since each stage works on the functions or equations the one before it returned. Any
// failure ends in one error report and a Failure.
FunctionsResult generateFunctions(const Env::Cache& cache, const Env::Env& env, const SCode::Program& program,
                                  const DAE::DAElist& flatModel, const DAELow::DAELow& dae, const Absyn::Path&,
                                  const std::string& fileName) {
  // Set once a specific message has been queued, so that the general internal error is not
  // reported on top of it.
  bool refused = false;
  try {
    const std::vector<Absyn::Path> paths = getCalledFunctions(flatModel, dae);
    std::vector<DAE::Element> functions = generateFunctions2(program, paths);
    if (const std::optional<Absyn::Path> f = Codegen::functionWithRecordArray(functions, paths)) {
      Error::addMessage(Error::FUNCTION_CODE_NOT_GENERATED, {Absyn::pathString(*f)});
      refused = true;
      fail();
    }
    // Calls passing partially applied functions become calls of specialised
    // functions, in the bodies, the flat model and the equation system.
    functions = PartFn::createPartEvalFunctions(functions);
    // The function list is passed through both calls, so specialised functions made for the flat
    // model are in the list when the equation system is handled.
    auto [flat2, functions2] = PartFn::partEvalDAE(flatModel, functions);
    auto [functions3, dae2] = PartFn::partEvalDAELow(functions2, dae);
    functions = std::move(functions3);
    // Of equal definitions the last stays, at its place.
    functions = Util::listUnion(functions, functions);
    functions = Inline::inlineCallsInFunctions(functions);
    // Emptied before generation because writeToFile below writes the buffer's contents, and
    // earlier text would otherwise end up in the functions file.
    PrintBuffer::clear();
    Debug::fprintln("info", "Generating functions, call Codegen.\n");
    // Only the library half is used here; the includes are not needed for the result.
    const std::vector<std::string> extLibs = generateExternalObjectIncludes(dae2).second;
    auto [cache2, recordTypes] =
        Lookup::lookupMetarecordsRecursive(cache, env, Codegen::getUniontypePaths(functions), {});
    // The array constants of packages that the functions and the equations
    // read, defined in the functions file; they are looked up in the whole
    // program, since the environment given may be empty.
    const Codegen::PackageScope scope = [&program] {
      return Inst::makeEnvFromProgram(Env::emptyCache(), program, Absyn::Path{Absyn::IDENT{""}});
    };
    // Cleared first so that constants from an earlier run are not carried over. Everything has to
    // be registered before the generator call below, as the definitions belong in the same file.
    Codegen::resetPackageConstants();
    Codegen::addPackageConstantsOfFunctions(scope, functions);
    // Taken from the system after partial evaluation, so the constants match the equations that
    // are returned.
    const std::vector<DAE::Exp> exps = DAELow::getAllExps(dae2);
    Codegen::addPackageConstants(scope, exps, modelVariables(dae2));
    Codegen::addModelConstants(dae2, exps);
    const std::vector<std::string> fnLibs =
        Codegen::generateFunctions(DAE::DAElist{functions, flatModel.functions}, recordTypes);
    // The file is written only after all functions were generated; a failure before this point
    // writes nothing.
    PrintBuffer::writeToFile(fileName);
    // Callers have to continue with the equation system and flat model returned here, because
    // their calls may now name specialised functions that exist only in the returned list.
    // Libraries from external objects and from functions are joined without repeats.
    return FunctionsResult{cache2, Util::listUnion(extLibs, fnLibs), functions, dae2, flat2};
  } catch (const Failure&) {
  }
  if (!refused) filetext::internalError("Code generation of Modelica functions failed. ");
  fail();
}

}  // namespace SimCodegen
