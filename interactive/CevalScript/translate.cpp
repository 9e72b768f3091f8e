// The translation of a class into simulation code: instantiated, lowered,
// matched, sorted and indexed, then written by the simulation-code
// generator as the model file, the functions file and the makefile of the
// file prefix, in the current directory. Under the debug flag tplmode the
// template road does the whole job instead (SimCode::translateModel).
#include "backend/DAELow.hpp"
#include "codegen/SimCode.hpp"
#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "frontend/SCodeUtil.hpp"
#include "interactive/CevalScript/internal.hpp"
#include "base/ErrorQueue.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "model/Error.hpp"
#include "util/Debug.hpp"

namespace CevalScript {

std::pair<Env::Cache, std::string> extractFilePrefix(const Env::Cache& cache0, const Env::Env& env,
                                                     const DAE::Exp& prefix, const Interactive::Symboltable& table,
                                                     ReportMode mode) {
  auto [cache, v, st] = Ceval::ceval(cache0, env, prefix, true, table, std::nullopt, mode);
  const auto* s = v.is<Values::STRING>();
  if (!s || !st) fail();
  return {cache, s->string};
}

}  // namespace CevalScript

namespace CevalScript::detail {

std::pair<Env::Cache, std::string> extractFilePrefix(const Command& c, const DAE::Exp& prefix) {
  return CevalScript::extractFilePrefix(c.cache, c.env, prefix, c.st, c.mode);
}

// The prefix names the program and stands in the build script's arguments
// and the makefile's rule and recipe, which a shell runs: only a plain file
// name (or a path of them) is taken there as it is. Anything else is refused
// with a message naming it, before a file is written.
void requireBuildablePrefix(const std::string& prefix) {
  bool plain = !prefix.empty() && prefix.front() != '-' && prefix.back() != '/';
  for (const char ch : prefix) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (!plain) break;
    plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
            c == '+' || c == '-' || c == '/' || c >= 0x80;
  }
  if (plain) return;
  Error::addMessage(Error::FILE_PREFIX_REFUSED, {prefix});
  fail();
}

Translation translateModel(const Command& c, const Absyn::Path& path, const DAE::Exp& prefixExp, bool addDummy) {
  // The template road; when it fails the translation fails, the default
  // road is not tried.
  if (ZubOptions::debugFlag("tplmode")) {
    SimCode::Translation t = SimCode::translateModel(c.cache, c.env, path, c.st, c.mode, prefixExp, addDummy);
    return Translation{std::move(t.cache), std::move(t.message), std::move(t.st),
                       std::move(t.dlow),  std::move(t.libs),    std::move(t.fileDir)};
  }
  auto [cache1, prefix] = extractFilePrefix(c, prefixExp);
  const SCode::Program simplified = totalSCodeProgram(path, c.st);
  Inst::EnvDaeResult inst = Inst::instantiateClass(cache1, InstanceHierarchy::emptyInstHierarchy, simplified, path);
  const DAE::DAElist dae = DAEUtil::transformIfEqToExpr(inst.dae, false);
  // An error queued while the model is lowered or its code generated (an
  // element that lowering drops, such as an initial algorithm) fails the
  // translation; none of the files is written after such a lowering.
  const ErrorQueue::QueueMark mark = ErrorQueue::queueEnd();
  const DAELow::DAELow dlow = DAELow::lower(dae, addDummy, true);
  require(!ErrorQueue::errorQueuedSince(mark));
  if (ZubOptions::debugFlag("bltdump")) {
    Debug::fprint("bltdump", "Lowered DAE:\n");
    Debug::fcall("bltdump", [](const DAELow::DAELow& d) { DAELow::dump(d); }, dlow);
  }
  const DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(dlow);
  const DAELow::IncidenceMatrixT mt = DAELow::transposeMatrix(m);
  const DAELow::MatchingResult matched = DAELow::matchingAlgorithm(
      dlow, m, mt,
      DAELow::MatchingOptions{DAELow::IndexReductionChoice::WITH_INDEX_REDUCTION, DAELow::SizeCheckChoice::CHECK_SIZES,
                              DAELow::RematchChoice::REMATCH});
  const std::vector<std::vector<long>> comps = DAELow::sortedBlocks(matched);
  const DAELow::DAELow indexed = DAELow::calculateValues(DAELow::translateDae(matched.dlow));
  if (ZubOptions::debugFlag("bltdump")) {
    Debug::fprint("bltdump", "indexed DAE:\n");
    DAELow::dumpIncidenceMatrix(matched.m);
    DAELow::dumpIncidenceMatrixT(matched.mt);
    DAELow::dump(indexed);
    DAELow::dumpMatching(matched.ass1);
  }
  ModelFiles files;
  files.prefix = prefix;
  files.modelFile = prefix + ".cpp";
  Debug::fprintln("dynload", "translateModel: Generating simulation code and functions.");
  files.functionsFile = prefix + "_functions.cpp";
  files.makefile = generateMakefilename(prefix);
  files.fileDir = getFileDir(Absyn::pathToCref(path), c.st.program);
  GeneratedModel generated =
      generateModelFiles(inst.cache, inst.env, simplified, dae, indexed, matched, comps, path, files, c.st.program);
  require(!ErrorQueue::errorQueuedSince(mark));
  return Translation{generated.cache, Values::STRING{"The model has been translated"}, c.st,
                     std::move(generated.dlow), std::move(generated.libs), files.fileDir};
}

}  // namespace CevalScript::detail
