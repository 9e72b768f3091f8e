// The entry of the template road: the class through the front and back end,
// the assembly of the data model, and the call of the target template.
#include "base/Builtin.hpp"
#include "base/ZubOptions.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/SimCode.hpp"
#include "codegen/SimCodeCSharp.hpp"
#include "codegen/SimCodeC.hpp"
#include "frontend/Inst.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "frontend/SCodeUtil.hpp"
#include "model/DAEUtil.hpp"
#include "model/Error.hpp"
#include "util/Debug.hpp"

namespace SimCode {

namespace {

// The installed hooks live in a function-local static, created on first use, so installServices
// can run during static initialisation of another source file. installServices writes through the
// returned reference and translateModel reads through it.
Services& services() {
  static Services s;
  return s;
}

// The C target: the three files of SimCodeC, named by the file prefix.
std::string cTarget(const SimCode& simCode, const std::string& filePrefix) {
  return Tpl::tplString2(SimCodeC::translateModel, simCode, filePrefix);
}

Targets& targets() {
  // The null C# entry is meaningful: callTargetTemplates takes it as the sign to use the built-in
  // SimCodeCSharp.
  static Targets t{&cTarget, nullptr};
  return t;
}

}  // namespace

// The whole set is replaced, so a hook left empty here removes an earlier one, and translateModel
// fails while either of its two hooks is empty.
void installServices(const Services& s) { services() = s; }

// A target left unset keeps the built-in one (the C target's SimCodeC).
void installTargets(const Targets& t) {
  // Installing only a C# target f ends with c = cTarget and csharp = f: f runs under the CSharp
  // flag and cTarget without it. A null csharp stays null and selects the built-in C# target.
  targets() = t;
  if (!targets().c) targets().c = &cTarget;
}

std::string callTargetTemplates(const SimCode& simCode, const std::string& filePrefix) {
  // The C# target is built in; an installed one takes its place.
  if (ZubOptions::debugFlag("CSharp") && !targets().csharp)
    return SimCodeCSharp::translateTarget(simCode, filePrefix);
  // With the CSharp flag set, this point is reached only when a C# target is installed, because
  // the null case has already returned.
  const TargetTemplate target = ZubOptions::debugFlag("CSharp") ? targets().csharp : targets().c;
  if (!target) {
    Error::addMessage(Error::INTERNAL_ERROR, {"target template not available in this build"});
    fail();
  }
  return target(simCode, filePrefix);
}

// Builds the data model from an already matched and sorted system. A failure in any step,
// including the two calls inside the return expression, ends in the one general message below and
// is passed on as a failure.
SimCode createSimCode(const DAE::DAElist& flatModel, const DAELow::DAELow& dlow, const std::vector<long>& ass1,
                      const std::vector<long>& ass2, const DAELow::IncidenceMatrix& m,
                      const DAELow::IncidenceMatrixT& mt, const Blocks& blocks, const Absyn::Path& className,
                      const std::string& fileDir, const std::vector<Function>& functions, const Strings& libs) {
  try {
    auto [stateBlocks, otherBlocks] = DAELow::generateStatePartition(blocks, dlow, ass1, ass2, m, mt);
    // From here on the steps read dlow2 in place of dlow, while blocks, ass1, ass2, m and mt still
    // come from the caller. Their equation and variable numbers must therefore stay valid for
    // dlow2.
    auto [helpVarInfo, dlow2] = generateHelpVarInfo(dlow, blocks);
    std::vector<SimEqSystem> residualEquations = createResidualEquations(dlow2, ass2);
    // The counts are taken while the lists are still filled; both lists are moved into the result
    // at the end, and the model information needs the counts before that.
    const long numResiduals = static_cast<long>(residualEquations.size());
    const long numHelpVars = static_cast<long>(helpVarInfo.size());
    ExtObjInfo extObjInfo = createExtObjInfo(dlow2);
    ModelInfo modelInfo = createModelInfo(className, dlow2, fileDir, numHelpVars, numResiduals);
    std::vector<SimEqSystem> allEquations = createEquations(false, true, dlow2, ass2, blocks);
    std::vector<SimEqSystem> stateEquations = createEquations(false, false, dlow2, ass2, stateBlocks);
    // The blocks outside the state partition are divided once more, so that the discrete ones can
    // be generated with the event setting.
    auto [contBlocks, discBlocks] = splitOutputBlocks(dlow2, ass1, ass2, m, mt, otherBlocks);
    // The continuous output equations read the discrete values of this
    // instant: the discrete blocks they read are computed with them, first.
    std::vector<SimEqSystem> outputContEquations = createEquations(
        false, true, dlow2, ass2, DAELow::continuousOutputBlocks(otherBlocks, contBlocks, dlow2, ass2, m));
    // Under the noevents flag the first argument becomes false, the value the other
    // createEquations calls here pass.
    std::vector<SimEqSystem> outputDiscEquations = createEquations(useZerocrossing(), true, dlow2, ass2, discBlocks);
    std::vector<SimEqSystem> initialEquations = createInitialEquations(dlow2);
    std::vector<SimEqSystem> parameterEquations = createParameterEquations(dlow2);
    std::vector<SimEqSystem> removedEquations = createRemovedEquations(dlow2);
    std::vector<Algorithm::Statement> asserts = createAlgorithmAndEquationAsserts(dlow2);
    // This is a copy, since the list is moved into the result later while dlow2 is still read by
    // the steps in between and by the last two initialisers.
    std::vector<DAELow::ZeroCrossing> zeroCrossings = dlow2.eventInfo.zeroCrossingLst;
    std::vector<std::vector<SimVar>> needSave =
        createZeroCrossingsNeedSave(zeroCrossings, flatModel, dlow2, ass1, ass2, blocks);
    std::vector<SimWhenClause> whenClauses = createSimWhenClausesWithEqs(dlow2.eventInfo.whenClauseLst, dlow2, 0);
    std::vector<DAE::ComponentRef> discreteModelVars = extractDiscreteModelVars(dlow2, mt);
    MakefileParams makefileParams = createMakefileParams(libs);
    std::vector<DAE::Exp> delayedExps = DAELow::delayCalls(dlow2);
    // The fields are filled by position. The eight equation lists stand side by side with the same
    // type, so two of them swapped would still compile and put equations in the wrong section.
    return SIMULATION_CODE{std::move(modelInfo),
                           functions,
                           std::move(allEquations),
                           std::move(stateEquations),
                           std::move(outputContEquations),
                           std::move(outputDiscEquations),
                           std::move(residualEquations),
                           std::move(initialEquations),
                           std::move(parameterEquations),
                           std::move(removedEquations),
                           std::move(asserts),
                           std::move(zeroCrossings),
                           std::move(needSave),
                           std::move(helpVarInfo),
                           std::move(whenClauses),
                           std::move(discreteModelVars),
                           std::move(extObjInfo),
                           std::move(makefileParams),
                           std::move(delayedExps),
                           createResidualNames(dlow2, ass2),
                           createBoundToInitialParameterEquations(dlow2)};
  } catch (const Failure&) {
    Error::addMessage(Error::INTERNAL_ERROR, {"Generation of simulation using code using templates failed"});
    fail();
  }
}

Translation translateModel(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& className,
                           const Session::Symboltable& st, Ceval::ReportMode mode, const DAE::Exp& fileNamePrefix,
                           bool addDummy) {
  const Services& svc = services();
  // Both hooks are checked before any work, although fileDir is first called only after matching
  // and sorting.
  if (!svc.totalProgram || !svc.fileDir) fail();
  auto [cache1, prefixValue, st1] = Ceval::ceval(cache, env, fileNamePrefix, true, st, std::nullopt, mode);
  const auto* prefix = prefixValue.is<Values::STRING>();
  // The file name prefix has to evaluate to a string; any other value fails before the class is
  // instantiated.
  if (!prefix || !st1) fail();
  const std::string filePrefix = prefix->string;
  // Instantiation sees the program that totalProgram returns for this class, while the directory
  // lookups further down read the full st.program.
  const SCode::Program program = SCodeUtil::translateAbsyn2SCode(svc.totalProgram(className, st.program));
  Inst::EnvDaeResult inst =
      Inst::instantiateClass(cache1, InstanceHierarchy::emptyInstHierarchy, program, className);
  const DAE::DAElist dae = DAEUtil::transformIfEqToExpr(inst.dae, false);
  // An error queued while the model is lowered or its code generated (an
  // element that lowering drops, such as an initial algorithm) fails the
  // translation; the target templates write nothing after such a lowering.
  const ErrorQueue::QueueMark mark = ErrorQueue::queueEnd();
  const DAELow::DAELow lowered = DAELow::lower(dae, addDummy, true);
  require(!ErrorQueue::errorQueuedSince(mark));
  // The titles of the dumps go where the dumps go, standard output, so that
  // each stands in front of its dump.
  if (ZubOptions::debugFlag("bltdump")) {
    ::print("Lowered DAE:\n");
    DAELow::dump(lowered);
  }
  const DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(lowered);
  const DAELow::IncidenceMatrixT mt = DAELow::transposeMatrix(m);
  // Index reduction can change the system, so the matching returns its own system, matrices and
  // assignments. Later steps use those of matched, not lowered, m or mt.
  const DAELow::MatchingResult matched = DAELow::matchingAlgorithm(
      lowered, m, mt,
      DAELow::MatchingOptions{DAELow::IndexReductionChoice::WITH_INDEX_REDUCTION, DAELow::SizeCheckChoice::CHECK_SIZES,
                              DAELow::RematchChoice::REMATCH});
  const Blocks blocks = DAELow::sortedBlocks(matched);
  // The passes run from the inside out: start value algorithms, translateDae, then
  // calculateValues. The blocks and assignments were computed before them and are used with
  // indexed afterwards, so the passes must keep the numbering of equations and variables.
  const DAELow::DAELow indexed = DAELow::calculateValues(DAELow::translateDae(DAELow::algorithmsFromStartValues(matched.dlow)));
  if (ZubOptions::debugFlag("bltdump")) {
    ::print("indexed DAE:\n");
    DAELow::dumpIncidenceMatrix(matched.m);
    DAELow::dumpIncidenceMatrixT(matched.mt);
    DAELow::dump(indexed);
    DAELow::dumpMatching(matched.ass1);
  }
  Debug::fprintln("dynload", "translateModel: Generating simulation code and functions.");
  const std::string fileDir = svc.fileDir(Absyn::pathToCref(className), st.program);
  // The package constants and the functions' input types that the
  // functions are found with serve these files only.
  struct ResetTables {
    // The destructor also runs when a later step fails, so the tables of one translation do not
    // reach the next. The object is declared before createFunctions and lives until after the
    // templates have run.
    ~ResetTables() {
      Codegen::resetPackageConstants();
      Codegen::resetFunctionSignatures();
    }
  } resetTables;
  auto [functions, libs] = createFunctions(program, indexed);
  SimCode simCode = createSimCode(dae, indexed, matched.ass1, matched.ass2, matched.m, matched.mt, blocks, className,
                                  fileDir, functions, libs);
  {
    std::vector<Absyn::Path> paths;
    for (const Function& f : functions)
      if (const auto* e = f.is<SIM_EXTERNAL_FUNCTION>()) paths.push_back(e->name);
    for (const DAELow::ExternalObjectClass& c : indexed.extObjClasses) paths.push_back(c.path);
    // The directories are filled in here because they need st.program, which createSimCode does
    // not receive. They cover the external functions and the external object classes.
    simCode.makefileParams.functionDirs = Codegen::classFileDirectories(paths, st.program);
  }
  // Code generation can queue an error without failing; this check stops before the target
  // template is called.
  require(!ErrorQueue::errorQueuedSince(mark));
  // The returned text is dropped; the call is made for what the template does while it runs.
  callTargetTemplates(simCode, filePrefix);
  // The same mark is tested again, so an error queued by a template that returned normally still
  // fails the translation.
  require(!ErrorQueue::errorQueuedSince(mark));
  // The cache returned is that of the instantiation, which started from the one left by evaluating
  // the prefix.
  return Translation{inst.cache, Values::STRING{"SimCode: The model has been translated"}, st, indexed, libs,
                     fileDir};
}

}  // namespace SimCode
