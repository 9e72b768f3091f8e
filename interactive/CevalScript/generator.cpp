// The scripting road to the simulation-code generator: the functions file,
// the inlining of calls, the model file and the makefile of a translated
// class, and the initial-values file of a build.
#include "backend/Inline.hpp"
#include "codegen/SimCodegen.hpp"
#include "interactive/CevalScript/internal.hpp"

namespace CevalScript::detail {

// Each step feeds the next: function generation gives back a changed system, inlining rewrites
// that one, and the model file is written from the inlined result. The matching and comps come
// from the caller and are passed on as they are, so they must still fit the system after both
// steps.
GeneratedModel generateModelFiles(const Env::Cache& cache, const Env::Env& env, const SCode::Program& program,
                                  const DAE::DAElist& dae, const DAELow::DAELow& indexed,
                                  const DAELow::MatchingResult& matched, const std::vector<std::vector<long>>& comps,
                                  const Absyn::Path& path, const ModelFiles& files,
                                  const Absyn::Program& sourceProgram) {
  const SimCodegen::FunctionsResult fr =
      SimCodegen::generateFunctions(cache, env, program, dae, indexed, path, files.functionsFile);
  // Works on fr.dae, not on indexed: the latter lacks the changes function generation made.
  DAELow::DAELow inlined = Inline::inlineCalls(fr.functions, fr.dae);
  SimCodegen::generateSimulationCode(fr.flatModel, inlined, matched.ass1, matched.ass2, matched.m, matched.mt, comps,
                                     path, files.modelFile, files.functionsFile, files.fileDir);
  // The folders of external functions are collected from fr.dae, the system before inlining.
  SimCodegen::generateMakefile(files.makefile, files.prefix, fr.libs, files.fileDir,
                               SimCodegen::externalFileDirectories(fr.functions, fr.dae, sourceProgram));
  // The move comes last because the model file is written from inlined first.
  return GeneratedModel{fr.cache, fr.libs, std::move(inlined)};
}

// Passes its values on unchecked; intervals is a count held as a double.
void generateInitData(const DAELow::DAELow& dlow, const Absyn::Path& path, const std::string& prefix,
                      const std::string& initFile, double startTime, double stopTime, double intervals,
                      double tolerance, const std::string& method, const std::string& options) {
  SimCodegen::generateInitData(dlow, path, prefix, initFile, startTime, stopTime, intervals, tolerance, method,
                               options);
}

}  // namespace CevalScript::detail
