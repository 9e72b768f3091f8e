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
#include "platform/System.hpp"

#include <climits>
#include <optional>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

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
  // A last part "." or ".." names a folder, not a file.
  const std::string last = prefix.substr(prefix.rfind('/') + 1);
  bool plain = !prefix.empty() && prefix.front() != '-' && prefix.back() != '/' && last != "." && last != "..";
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

namespace {

using FileId = std::pair<dev_t, ino_t>;

std::optional<FileId> fileId(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

// The scripts runScript ran in this process (the script of the command line
// too), by file.
std::set<FileId>& scriptsRun() {
  static std::set<FileId> files;
  return files;
}

bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

[[noreturn]] void refuse(const std::string& prefix, const std::string& reason) {
  Error::addMessage(Error::FILE_PREFIX_NOT_WRITABLE, {prefix, reason});
  fail();
}

}  // namespace

void noteScriptRun(const std::string& file) {
  if (const std::optional<FileId> id = fileId(file)) scriptsRun().insert(*id);
}

void requireWritablePrefix(const std::string& prefix, const Interactive::Symboltable& st, bool build) {
  if (build && !prefix.empty() && prefix.front() == '/')
    refuse(prefix, "a build names its files from its directory, and an absolute prefix names none there");
  const size_t slash = prefix.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : prefix.substr(0, slash);
  const std::string base = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
  if (!folder.empty() && System::directoryExists(folder) != 0) refuse(prefix, "the folder " + folder + " does not exist");
  // The longest name of a build is the temporary copy of the result file
  // (".P_res.plt.PID-N.tmp"), of a translation P_functions.cpp.
  const size_t longest = build ? 24 : 14;
  const long nameMax = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  const size_t names = nameMax > 0 ? static_cast<size_t>(nameMax) : 255;
  if (base.size() + longest > names)
    refuse(prefix, "the names of its files would be too long for the system (the prefix's last part takes at most " +
                       std::to_string(names > longest ? names - longest : 0) + " bytes here)");
  const size_t path = (!prefix.empty() && prefix.front() == '/' ? 0 : System::pwd().size() + 1) + prefix.size();
  if (path + longest >= PATH_MAX)
    refuse(prefix, "the paths of its files would be too long for the system (at most " +
                       std::to_string(PATH_MAX - 1) + " bytes)");
  std::vector<std::string> files{prefix + ".cpp", prefix + "_functions.cpp", prefix + ".makefile"};
  if (build) {
    for (const char* source : {".mo", ".mos", ".mof"})
      if (endsWith(prefix, source))
        refuse(prefix, "the build would write its program as " + prefix +
                           ", a name ending in .mo, .mos or .mof (a file of Modelica text or a script)");
    for (const char* end : {"", ".log", ".libs", "_init.txt", "_res.plt"}) files.push_back(prefix + end);
  }
  // The files the session read its classes from and the scripts it ran.
  std::set<FileId> loaded = scriptsRun();
  if (st.sourceFiles)
    for (const auto& entry : *st.sourceFiles)
      if (const std::optional<FileId> id = fileId(entry.first)) loaded.insert(*id);
  for (const Interactive::LoadedFile& f : st.loadedFiles)
    if (const std::optional<FileId> id = fileId(f.fileName)) loaded.insert(*id);
  for (const std::string& file : files) {
    const std::optional<FileId> id = fileId(file);
    if (id && loaded.count(*id))
      refuse(prefix, std::string(build ? "the build" : "the translation") + " would write " + file +
                         ", a file this session loaded");
  }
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
  const DAELow::DAELow indexed = DAELow::calculateValues(DAELow::translateDae(DAELow::algorithmsFromStartValues(matched.dlow)));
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
