// Compiled functions: a Modelica function and every function it calls
// collected as flat definitions, written as one C file with its makefile and
// built into a shared library by the installation's build script, in the
// directory the caller names (the private temporary directory for
// evaluation, the current one for generateCode).
#include <algorithm>
#include <optional>

#include "model/DAEUtil.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/SimCodegen.hpp"
#include "frontend/Ceval/compiled.hpp"
#include "frontend/Inst.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "interactive/CevalScript/internal.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/ModUtil.hpp"
#include "model/Error.hpp"

namespace CevalScript {

namespace {

// A linear search by pathEqual, so the cost grows with the number of functions already collected.
bool visitedPath(const Absyn::Path& path, const std::vector<Absyn::Path>& visited) {
  for (const Absyn::Path& p : visited)
    if (ModUtil::pathEqual(p, path)) return true;
  return false;
}

// The list is taken by value, so the caller's list stays as it was; the new path goes to the
// front.
std::vector<Absyn::Path> consPath(const Absyn::Path& path, std::vector<Absyn::Path> list) {
  list.insert(list.begin(), path);
  return list;
}

}  // namespace

namespace {

// Declared ahead because this function and the list version below call each other.
std::tuple<Env::Cache, DAE::DAElist, std::vector<Absyn::Path>> generateFunctionDAEs(
    const Env::Cache& cache, const Absyn::Path& path, const Env::Env& env, const std::vector<Absyn::Path>& visited,
    detail::GenerationReads* reads);

// The functions of the list collected in order, the visited list threaded
// through (a loop over the list).
std::tuple<Env::Cache, DAE::DAElist, std::vector<Absyn::Path>> generateFunctionDAEsList(
    const Env::Cache& cache, const std::vector<Absyn::Path>& paths, const Env::Env& env,
    const std::vector<Absyn::Path>& visited, detail::GenerationReads* reads) {
  // Cache and visited list pass from one function to the next. If f and g both call h, h is
  // collected with f, and g finds it in seen and adds nothing for it.
  Env::Cache c = cache;
  std::vector<Absyn::Path> seen = visited;
  std::vector<DAE::DAElist> daes;
  for (const Absyn::Path& p : paths) {
    auto [c1, dae, seen1] = generateFunctionDAEs(c, p, env, seen, reads);
    c = c1;
    seen = std::move(seen1);
    daes.push_back(std::move(dae));
  }
  DAE::DAElist joined = DAEUtil::emptyDae;
  // Joining from the back keeps the definitions in the order of the paths: for three parts the
  // result is d1 joined to (d2 joined to (d3 joined to the empty one)).
  for (auto it = daes.rbegin(); it != daes.rend(); ++it) joined = DAEUtil::joinDaes(*it, joined);
  return {c, joined, seen};
}

// Looks a function up and, if reads is given, records the outcome. A failed lookup is recorded
// too, without a result, before the failure goes on to the caller.
Lookup::ClassResult lookupFunction(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path,
                                   detail::GenerationReads* reads) {
  try {
    Lookup::ClassResult found = Lookup::lookupClass(cache, env, path, false);
    if (reads) reads->lookups.push_back(detail::FunctionLookup{path, found});
    return found;
  } catch (const Failure&) {
    if (reads) reads->lookups.push_back(detail::FunctionLookup{path, std::nullopt});
    throw;
  }
}

// Collects a function and, depth first, the functions it calls that are not yet visited. The
// function's own definition comes before those of its callees. A function already visited gives an
// empty definition and the list unchanged.
std::tuple<Env::Cache, DAE::DAElist, std::vector<Absyn::Path>> generateFunctionDAEs(
    const Env::Cache& cache, const Absyn::Path& path, const Env::Env& env, const std::vector<Absyn::Path>& visited,
    detail::GenerationReads* reads) {
  if (visitedPath(path, visited)) return {cache, DAEUtil::emptyDae, visited};
  if (ZubOptions::debugFlag("nogen")) {
    Debug::fprintln("failtrace", "/*- CevalScript.cevalGenerateFunctionDAEs failed( " + Absyn::pathString(path) +
                                     " ) set \"nogen\" flag to false */");
    fail();
  }
  // A Failure from any step below ends in the trace line after the block and a new failure, so one
  // callee that cannot be collected fails the whole collection.
  try {
    Debug::fprintln("ceval", "/*- CevalScript.cevalGenerateFunctionDAEs starting*/");
    const Lookup::ClassResult found = lookupFunction(cache, env, path, reads);
    Debug::fprintln("ceval", "/*- CevalScript.cevalGenerateFunctionDAEs instantiating*/");
    const Inst::EnvDaeResult inst =
        Inst::implicitFunctionInstantiation(found.cache, found.env, InstanceHierarchy::emptyInstHierarchy,
                                            Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, found.cls, {});
    Debug::fprint("ceval", "/*- CevalScript.cevalGenerateFunctionDAEs getting functions: ");
    const std::vector<Absyn::Path> called = SimCodegen::getCalledFunctionsInFunction(path, visited, inst.dae);
    // The function counts as visited before its callees are collected, which is what ends
    // recursion. If f calls g and g calls f, g is collected with f already in its list, so f is
    // left out of g's rest.
    const std::vector<Absyn::Path> self = consPath(path, visited);
    std::vector<Absyn::Path> rest;
    for (const Absyn::Path& p : called)
      if (!visitedPath(p, self)) rest.push_back(p);
    std::string restText;
    for (const Absyn::Path& p : rest) restText += (restText.empty() ? "" : ", ") + Absyn::pathString(p);
    Debug::fprintln("ceval", restText + "*/");
    // Callees are looked up from the caller's env, as the function itself was; the environment
    // found with the class serves its instantiation only.
    auto [cache3, daeRest, visited3] = generateFunctionDAEsList(inst.cache, rest, env, self, reads);
    Debug::fprint("ceval", "/*- CevalScript.cevalGenerateFunctionDAEs prefixing dae */");
    // visited3 already holds the path through self, so the result can name a function more than
    // once: f without calls goes from an empty list to {f} in self and to {f, f} here. Membership
    // tests are not affected, but a reader of the list must not expect distinct entries.
    return {cache3, DAEUtil::joinDaes(ModUtil::stringPrefixParams(inst.dae), daeRest), consPath(path, visited3)};
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "/*- CevalScript.cevalGenerateFunctionDAEs failed( " + Absyn::pathString(path) + " )*/");
  fail();
}

}  // namespace

// The same collection without a record of the lookups.
std::tuple<Env::Cache, DAE::DAElist, std::vector<Absyn::Path>> cevalGenerateFunctionDAEs(
    const Env::Cache& cache, const Absyn::Path& path, const Env::Env& env, const std::vector<Absyn::Path>& visited) {
  return generateFunctionDAEs(cache, path, env, visited, nullptr);
}

// The string is allocated once and never freed, so the reference stays valid even while static
// objects are destroyed at exit. The two message macros are defined only if the included header
// has not defined them already.
const std::string& functionFileHeader() {
  static const std::string& header = *new std::string(
      "#include \"modelica.h\"\n"
      "#include <stdio.h>\n"
      "#include <stdlib.h>\n"
      "#include <errno.h>\n"
      "\n"
      "#if defined(_MSC_VER)\n"
      "  #define DLLExport   __declspec( dllexport )\n"
      "#else\n"
      "  #define DLLExport /* nothing */\n"
      "#endif\n"
      "\n"
      "#if !defined(MODELICA_ASSERT)\n"
      "  #define MODELICA_ASSERT(cond,msg) { if (!(cond)) fprintf(stderr,\"Modelica Assert: %s!\\n\", msg); }\n"
      "#endif\n"
      "#if !defined(MODELICA_TERMINATE)\n"
      "  #define MODELICA_TERMINATE(msg) { fprintf(stderr,\"Modelica Terminate: %s!\\n\", msg); fflush(stderr); }\n"
      "#endif\n"
      "\n"
      "\n");
  return header;
}

// Keeps the last occurrence of each library: {"-la", "-lb", "-la"} becomes {"-lb", "-la"}. A
// linker reads static libraries from left to right, so a library must stay behind the ones that
// need it, and dropping the later entry could leave symbols unresolved.
std::vector<std::string> removeRepeatedLibraries(const std::vector<std::string>& libs) {
  std::vector<std::string> kept;
  for (size_t i = 0; i < libs.size(); ++i) {
    bool later = false;
    for (size_t j = i + 1; j < libs.size() && !later; ++j) later = libs[j] == libs[i];
    if (!later) kept.push_back(libs[i]);
  }
  return kept;
}

// Builds the makefile text with one phony target, so its recipe runs on each make even if a file
// of that name exists. The include directories are also searched for libraries when linking; the
// runtime directories only set the library's search path at run time.
std::string functionMakefile(const std::string& name, const std::vector<std::string>& libs,
                             const std::vector<std::string>& includeDirectories,
                             const std::vector<std::string>& runtimeDirectories) {
  const std::string cFile = name + ".c";
  std::string joined;
  for (const std::string& l : removeRepeatedLibraries(libs)) joined += (joined.empty() ? "" : " ") + l;
  // Match code of the Tarsk grammar needs C++ (try, catch, throw): the file is
  // compiled as C++, the libraries after it are taken by their own kind.
  const bool tarsk = ZubOptions::acceptTarskGrammar();
  const std::string source = tarsk ? "-x c++ " + cFile + " -x none" : cFile;
  // The include directories come after the flags, as the model makefile
  // names the model's folder after its own.
  // They are searched for libraries too, after the file.
  std::string includes, libraryDirs;
  // A directory whose name a recipe cannot hold (a line break) is left out.
  for (const std::string& dir : includeDirectories) {
    if (dir.empty()) continue;
    try {
      // Quoting comes before either flag is added, so a directory that cannot be quoted leaves no
      // half entry: it gets both flags or none.
      const std::string q = SimCodegen::recipeQuoted(dir);
      includes += " -I\"" + q + "\"";
      libraryDirs += " -L\"" + q + "\"";
    } catch (const Failure&) {
    }
  }
  // The source stands before the libraries in the command, because a linker takes from a static
  // library only what earlier inputs have asked for.
  return generateMakefileHeader() + "\n.PHONY: " + name + "\n" + name + ": " + cFile + "\n" + "\t $(LINK) -fPIC" +
         " $(CFLAGS)" + includes + " -o " + name + "$(DLLEXT) " + source + libraryDirs +
         SimCodegen::runtimeSearchPath(runtimeDirectories) + " $(LDFLAGS)" + " " + joined +
         " -lm \n";
}

namespace {

// Changes into a directory for the span of a scope and back on every exit;
// an empty name stays where it is.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) {
    if (dir.empty()) return;
    // If the change fails, the constructor throws and the destructor does not run; nothing needs
    // undoing then, as the directory has not changed.
    previous_ = System::pwd();
    if (System::cd(dir) != 0) fail();
  }
  ~InDirectory() {
    // Without a remembered directory there was no change, so there is nothing to go back to.
    if (previous_) System::cd(*previous_);
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace

namespace detail {

// Collects the definitions, generates the C text into the shared print buffer, writes it and the
// makefile into the directory, and builds the library. Each emptying of the buffer is counted in
// clears, which is a reference so that the caller has the count even when a later step throws. The
// parameters reads, program and functions may be null, and each then leaves out its part.
std::pair<Env::Cache, std::string> generateFunctionLibrary(const Env::Cache& cache, const Env::Env& env,
                                                           const Absyn::Path& path, const std::string& directory,
                                                           const std::string& name, int& clears,
                                                           GenerationReads* reads,
                                                           const std::vector<std::string>& includeDirectories,
                                                           const Absyn::Program* program,
                                                           std::vector<Absyn::Path>* functions) {
  // Read before the directory changes below; afterwards pwd would give the build directory, not
  // the one the call started in.
  const std::string base = program ? System::pwd() : "";
  InDirectory in(directory);
  Debug::fprintln("ceval", "/*- CevalScript.cevalGenerateFunction starting " + name + " */");
  auto [cache2, dae, visited] = generateFunctionDAEs(cache, path, env, {}, reads);
  // Filled right after the collection, so the caller has the list even if code generation or the
  // build fails later.
  if (functions) *functions = visited;
  const std::vector<Absyn::Path> uniontypes = Codegen::getUniontypePaths(DAEUtil::daeElements(dae));
  // The metarecord lookup below does not go through lookupFunction and so is missing from the
  // recorded lookups; the flag tells the caller that more was read than the record shows.
  if (reads && !uniontypes.empty()) reads->otherReads = true;
  auto [cache3, recordTypes] = Lookup::lookupMetarecordsRecursive(cache2, env, uniontypes, {});
  const std::string cFile = name + ".c";
  // Text left in the buffer would otherwise be written into the C file ahead of the header.
  PrintBuffer::clear();
  ++clears;
  Debug::fprintln("ceval", "/*- CevalScript.cevalGenerateFunction generating function string */");
  // Match code calls the grammar's built-ins by name.
  if (ZubOptions::acceptTarskGrammar()) PrintBuffer::append("#define MODELICA_META_BUILTINS\n");
  PrintBuffer::append(functionFileHeader());
  // The constants are emptied before the run's own are added, and again once the code is generated
  // or its generation fails, so that one function's constants do not reach the next library.
  Codegen::resetPackageConstants();
  // A lambda cannot capture a structured binding before C++20; the reference gives the cache an
  // ordinary name to capture.
  const Env::Cache& scopeCache = cache3;
  Codegen::addPackageConstantsOfFunctions([&] { return std::pair{scopeCache, env}; }, dae.elements);
  std::vector<std::string> libs;
  try {
    libs = Codegen::generateFunctions(dae, recordTypes);
  } catch (const Failure&) {
    Codegen::resetPackageConstants();
    // A session's call fails with the function's name, never as an empty
    // reply (a kind of value generated code does not hold: an array of
    // records).
    if (program) Error::addMessage(Error::FUNCTION_CODE_NOT_GENERATED, {Absyn::pathString(path)});
    throw;
  }
  Codegen::resetPackageConstants();
  // The buffer now holds the header and the generated functions. It has to be written out before
  // the clear that follows, and the file must exist before the build starts.
  System::writeFile(cFile, PrintBuffer::contents());
  PrintBuffer::clear();
  ++clears;
  Debug::fprintln("dynload", "CevalScript.cevalGenerateFunction: generating makefile for " + name);
  // The caller's directories are searched first, then those of the external functions' class files
  // that are not listed yet. Only the latter are passed on as runtime directories as well.
  std::vector<std::string> searched = includeDirectories;
  std::vector<std::string> external;
  if (program) external = Codegen::classFileDirectories(Codegen::externalFunctionPaths(dae.elements), *program, base);
  for (const std::string& dir : external)
    if (std::find(searched.begin(), searched.end(), dir) == searched.end()) searched.push_back(dir);
  System::writeFile(generateMakefilename(name), functionMakefile(name, libs, searched, external));
  // The library list is empty here because the makefile already names the libraries. A failed
  // build throws, so the return below is reached only with a built library.
  compileModel(name, {}, "", "");
  return {cache3, name};
}

// Fails if code generation is switched off by the "nogen" flag or if the function belongs to an
// external object. The caller's cache is replaced only when both checks pass.
void externalObjectCheck(Env::Cache& cache, const Env::Env& env, const Absyn::Path& path) {
  if (ZubOptions::debugFlag("nogen")) fail();
  auto [cache1, external] = Static::isExternalObjectFunction(cache, env, path);
  if (external) fail();
  cache = cache1;
}

}  // namespace detail

// The entry without recorded lookups: it checks that the function may be compiled, derives the
// library's name from its path and builds it in the given directory. The result is the cache and
// that name.
std::pair<Env::Cache, std::string> cevalGenerateFunction(const Env::Cache& cache, const Env::Env& env,
                                                         const Absyn::Path& path, const std::string& directory,
                                                         const std::vector<std::string>& includeDirectories,
                                                         const Absyn::Program* program,
                                                         std::vector<Absyn::Path>* functions) {
  Env::Cache cache1 = cache;
  detail::externalObjectCheck(cache1, env, path);
  const std::string name = Ceval::compiledFunctionName(path);
  // Noted before the build starts, so the entry is made even when generation fails.
  detail::noteGeneratedLibrary(path, directory);
  // The generator requires a counter; its value is not used here.
  int clears = 0;
  try {
    return detail::generateFunctionLibrary(cache1, env, path, directory, name, clears, nullptr, includeDirectories,
                                           program, functions);
  } catch (const Failure&) {
  }
  // Whatever step failed, the caller sees a plain failure; the details are in the errors queued on
  // the way and in this trace line.
  Debug::fprint("failtrace", "/*- CevalScript.cevalGenerateFunction failed(" + name + ")*/\n");
  fail();
}

}  // namespace CevalScript
