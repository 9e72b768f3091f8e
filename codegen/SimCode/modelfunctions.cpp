// The functions of the model: every function the equation system calls or
// refers to, followed through the calls inside the functions, each
// instantiated on its own and turned into a function record; with the
// libraries of the external functions and external objects.
#include <algorithm>

#include "base/Builtin.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/SimCode.hpp"
#include "frontend/Inst.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "model/DAEUtil.hpp"
#include "model/Error.hpp"
#include "model/Exp.hpp"
#include "model/ModUtil.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace SimCode {

namespace {

bool pathIn(const Absyn::Path& p, const std::vector<Absyn::Path>& ps) {
  for (const Absyn::Path& q : ps)
    if (ModUtil::pathEqual(p, q)) return true;
  return false;
}

std::string pathsText(const std::vector<Absyn::Path>& paths) {
  std::vector<std::string> names;
  names.reserve(paths.size());
  for (const Absyn::Path& p : paths) names.push_back(Absyn::pathString(p));
  return Util::stringDelimitList(names, ", ");
}

}  // namespace

std::vector<Absyn::Path> removeDuplicatePaths(const std::vector<Absyn::Path>& paths) {
  std::vector<Absyn::Path> out;
  for (const Absyn::Path& p : paths)
    if (!pathIn(p, out)) out.push_back(p);
  return out;
}

std::vector<Absyn::Path> removePathFromList(const std::vector<Absyn::Path>& paths, const Absyn::Path& path) {
  std::vector<Absyn::Path> out;
  for (const Absyn::Path& p : paths)
    if (!ModUtil::pathEqual(p, path)) out.push_back(p);
  return out;
}

std::pair<std::vector<Absyn::Path>, std::vector<Absyn::Path>> appendNonpresentPaths(
    const std::vector<Absyn::Path>& paths, const std::vector<Absyn::Path>& seen,
    const std::vector<Absyn::Path>& worklist) {
  std::vector<Absyn::Path> seen2 = seen;
  std::vector<Absyn::Path> work2 = worklist;
  for (const Absyn::Path& p : paths) {
    if (pathIn(p, seen2)) continue;
    seen2.push_back(p);
    work2.push_back(p);
  }
  return {std::move(seen2), std::move(work2)};
}

bool isNotBuiltinCall(const DAE::Exp& e) {
  const auto* c = e.is<DAE::CALL>();
  return c && !c->builtin;
}

Absyn::Path getCallPath(const DAE::Exp& e) {
  if (const auto* c = e.is<DAE::CALL>()) return c->path;
  if (const auto* c = e.is<DAE::CREF>()) return Exp::crefToPath(c->componentRef);
  fail();
}

Absyn::ComponentRef getCrefFromExp(const DAE::Exp& e) {
  try {
    if (const auto* c = e.is<DAE::CREF>()) return Exp::unelabCref(c->componentRef);
  } catch (const Failure&) {
  }
  ::print("SimCode.getCrefFromExp failed: input was not of type DAE.CREF");
  fail();
}

std::vector<DAE::Element> getFunctionElementsList(const DAE::Element& function) {
  // A record constructor has no body of its own to search.
  if (function.is<DAE::RECORD_CONSTRUCTOR>()) return {};
  if (const auto* f = function.is<DAE::FUNCTION>(); f && f->definitions.size() == 1) {
    if (const auto* b = f->definitions.front().is<DAE::FUNCTION_DEF>()) return b->body;
    if (const auto* b = f->definitions.front().is<DAE::FUNCTION_EXT>()) return b->body;
  }
  fail();
}

Absyn::Path getFunctionRefVarPath(const DAE::Element& var) {
  if (const auto* v = var.is<DAE::VAR>(); v && v->type.kind.is<Types::T_FUNCTION>() && v->type.path)
    return *v->type.path;
  fail();
}

std::vector<Absyn::Path> getCalledFunctions(const DAELow::DAELow& dlow) {
  // A function may be called in a when condition only.
  std::vector<DAE::Exp> exps = DAELow::getAllExps(dlow);
  for (DAE::Exp& e : DAELow::getEventExps(dlow)) exps.push_back(std::move(e));
  std::vector<Absyn::Path> paths;
  for (const DAE::Exp& c : getMatchingExpsList(exps, matchCallsOpt))
    if (isNotBuiltinCall(c)) paths.push_back(getCallPath(c));
  for (const DAE::Exp& r : getMatchingExpsList(exps, matchFnRefsOpt)) paths.push_back(getCallPath(r));
  return removeDuplicatePaths(paths);
}

std::vector<Absyn::Path> getCalledFunctionsInFunctions(const std::vector<Absyn::Path>& paths,
                                                       const std::vector<Absyn::Path>& visited,
                                                       const DAE::DAElist& dae) {
  std::vector<Absyn::Path> acc = visited;
  for (const Absyn::Path& p : paths) acc = getCalledFunctionsInFunction(p, acc, dae);
  return acc;
}

std::vector<Absyn::Path> getCalledFunctionsInFunction(const Absyn::Path& path, const std::vector<Absyn::Path>& visited,
                                                      const DAE::DAElist& dae) {
  auto withPath = [&]() {
    std::vector<Absyn::Path> out;
    out.reserve(visited.size() + 1);
    out.push_back(path);
    out.insert(out.end(), visited.begin(), visited.end());
    return out;
  };
  try {
    const std::vector<DAE::Element> elements = DAEUtil::getNamedFunction(path, dae.elements);
    // A function the searched one calls is not in its flat model: it is
    // recorded as found by its full path and instantiated and searched in its
    // own turn of the worklist. Nothing is wrong, so nothing is queued.
    if (elements.empty()) {
      Debug::fprintln("failtrace", "SimCode.getCalledFunctionsInFunction: Class " + Absyn::pathString(path) +
                                       " not found in global scope.");
      return withPath();
    }
    if (std::find(visited.begin(), visited.end(), path) != visited.end()) return visited;
    const std::vector<DAE::Exp> exps = DAEUtil::getAllExps(elements);
    std::vector<Absyn::Path> callPaths;
    for (const DAE::Exp& c : getMatchingExpsList(exps, matchCallsOpt))
      if (isNotBuiltinCall(c)) callPaths.push_back(getCallPath(c));
    std::vector<Absyn::Path> candidates;
    for (const DAE::Exp& r : getMatchingExpsList(exps, matchFnRefsOpt))
      candidates.push_back(Absyn::crefToPath(getCrefFromExp(r)));
    candidates.insert(candidates.end(), callPaths.begin(), callPaths.end());
    candidates = removeDuplicatePaths(candidates);
    std::vector<Absyn::Path> varRefPaths;
    for (const DAE::Element& fn : elements)
      for (const DAE::Element& e : getFunctionElementsList(fn))
        if (DAEUtil::isFunctionRefVar(e)) varRefPaths.push_back(getFunctionRefVarPath(e));
    const std::vector<Absyn::Path> toVisit = Util::listSetDifference(candidates, varRefPaths);
    std::vector<Absyn::Path> result = getCalledFunctionsInFunctions(toVisit, withPath(), dae);
    Debug::fprint("info", "Found variable function refs to ignore: " + pathsText(varRefPaths) + "\n");
    Debug::fprint("info", "Found called functions: " + pathsText(result) + "\n");
    return result;
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "SimCode.getCalledFunctionsInFunction failed\n");
  fail();
}

namespace {

// One path of the worklist instantiated into its function element (its
// path set, one definition kept), with the paths its body calls.
std::pair<DAE::Element, std::vector<Absyn::Path>> instantiateOne(const SCode::Program& program,
                                                                 const Absyn::Path& path) {
  Inst::EnvDaeResult r =
      Inst::instantiateFunctionImplicit(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy, program, path);
  if (r.dae.elements.size() != 1) fail();
  const DAE::Element& el = r.dae.elements.front();
  std::optional<DAE::Element> element;
  if (const auto* f = el.is<DAE::FUNCTION>()) {
    if (f->definitions.empty()) fail();
    const DAE::FunctionDefinition& first = f->definitions.front();
    if (!first.is<DAE::FUNCTION_DEF>() && !first.is<DAE::FUNCTION_EXT>()) fail();
    DAE::FUNCTION g = *f;
    g.path = path;
    g.definitions = {first};
    element = DAE::Element{std::move(g)};
  } else if (const auto* rc = el.is<DAE::RECORD_CONSTRUCTOR>()) {
    element = DAE::Element{DAE::RECORD_CONSTRUCTOR{path, rc->type, rc->source}};
  } else {
    fail();
  }
  std::vector<Absyn::Path> found = getCalledFunctionsInFunction(path, {}, DAE::DAElist{{*element}, r.dae.functions});
  return {std::move(*element), std::move(found)};
}

}  // namespace

// First in, first out; each path is instantiated once. When one cannot be,
// its line is printed, then that of every path processed before it, the
// latest first, and the whole list fails.
std::vector<DAE::Element> generateFunctions3(const SCode::Program& program, const std::vector<Absyn::Path>& worklist,
                                             const std::vector<Absyn::Path>& seen) {
  std::vector<Absyn::Path> work = worklist;
  std::vector<Absyn::Path> seen2 = seen;
  std::vector<DAE::Element> processed;
  for (size_t k = 0; k < work.size(); ++k) {
    const Absyn::Path path = work[k];
    try {
      auto [element, found] = instantiateOne(program, path);
      processed.push_back(std::move(element));
      std::vector<Absyn::Path> rest;  // appendNonpresentPaths appends to the end of the queue
      auto [s, w] = appendNonpresentPaths(found, seen2, rest);
      seen2 = std::move(s);
      work.insert(work.end(), w.begin(), w.end());
    } catch (const Failure&) {
      for (size_t i = k + 1; i-- > 0;) ::print("SimCode.generateFunctions3 failed: " + Absyn::pathString(work[i]) + "\n");
      fail();
    }
  }
  std::reverse(processed.begin(), processed.end());
  return processed;
}

std::pair<std::vector<Function>, Strings> createFunctions(const SCode::Program& program, const DAELow::DAELow& dlow) {
  bool refused = false;
  try {
    const std::vector<Absyn::Path> paths = getCalledFunctions(dlow);
    const std::vector<DAE::Element> elements = generateFunctions3(program, paths, paths);
    if (const std::optional<Absyn::Path> f = Codegen::functionWithRecordArray(elements, paths)) {
      Error::addMessage(Error::FUNCTION_CODE_NOT_GENERATED, {Absyn::pathString(*f)});
      refused = true;
      fail();
    }
    // The package constants that the functions and the equations read (a
    // media package's data records), as on the default road: the functions
    // file defines them and the expression templates read them by their C
    // names.
    // The functions' input types: a model instance given for a record input
    // is passed as the input's structure.
    Codegen::setFunctionSignatures(elements);
    Codegen::resetPackageConstants();
    const Codegen::PackageScope scope = [&program] {
      return Inst::makeEnvFromProgram(Env::emptyCache(), program, Absyn::Path{Absyn::IDENT{""}});
    };
    // In the order the functions were found, as on the default road: the
    // first lookup in a package may fail where a later one succeeds.
    Codegen::addPackageConstantsOfFunctions(scope, std::vector<DAE::Element>(elements.rbegin(), elements.rend()));
    std::vector<DAE::ComponentRef> variables;
    for (const DAELow::Variables* vars : {&dlow.orderedVars, &dlow.knownVars, &dlow.externalObjects})
      for (const DAELow::Var& v : DAELow::varList(*vars)) variables.push_back(v.varName);
    const std::vector<DAE::Exp> exps = DAELow::getAllExps(dlow);
    Codegen::addPackageConstants(scope, exps, variables);
    Codegen::addModelConstants(dlow, exps);
    auto [includes, extObjLibs] = generateExternalObjectIncludes(dlow);
    (void)includes;
    std::vector<Function> functions = elaborateFunctions(elements);
    Strings libs = Util::listUnion(extObjLibs, extractLibs(functions));
    return {std::move(functions), std::move(libs)};
  } catch (const Failure&) {
    if (!refused) Error::addMessage(Error::INTERNAL_ERROR, {"Creation of Modelica functions failed. "});
    fail();
  }
}

}  // namespace SimCode
