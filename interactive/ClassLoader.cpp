#include "interactive/ClassLoader.hpp"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <tuple>

#include "frontend/SCodeUtil.hpp"
#include "frontend/SCodeUtil/skipped.hpp"
#include "interactive/Interactive.hpp"
#include "interactive/Main/steps.hpp"
#include "parser/Parser.hpp"
#include "base/Builtin.hpp"
#include "base/ErrorQueue.hpp"
#include "model/Error.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace ClassLoader {
namespace {

using Debug::fprint;

const Absyn::PROGRAM& prog(const Absyn::Program& p) { return p.as<Absyn::PROGRAM>(); }

Absyn::Program emptyProgram() { return Absyn::PROGRAM{{}, Absyn::TOP{}, Absyn::TimeStamp{0.0, 0.0}}; }

// Entries of the library path: ";" separates them, and on this platform ":"
// does too. Fails when there is none.
std::vector<std::string> splitLibraryPath(const std::string& libraryPath) {
  return System::strtok(libraryPath, System::groupDelimiter() + ":");
}

// A class name that names one file or directory inside an entry: not empty,
// no "/", not "." or "..".
void requireLoadableName(const std::string& name) {
  require(!name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos);
}

Absyn::Within withinJoined(const Absyn::Within& within, const std::string& pack) {
  if (auto w = within.is<Absyn::WITHIN>()) return Absyn::WITHIN{Absyn::joinPaths(w->path, Absyn::IDENT{pack})};
  return Absyn::WITHIN{Absyn::IDENT{pack}};
}

// The package directories being loaded, by canonical name: a directory that
// links back into one of its own ancestors is loaded once, not forever.
std::set<std::string>& activePackages() {
  static std::set<std::string> s;
  return s;
}

class ActivePackage {
  std::string dir_;

 public:
  explicit ActivePackage(const std::string& dir) {
    std::error_code ec;
    auto canonical = std::filesystem::canonical(dir, ec);
    require(!ec);
    dir_ = canonical.string();
    require(activePackages().insert(dir_).second);
  }
  ~ActivePackage() { activePackages().erase(dir_); }
  ActivePackage(const ActivePackage&) = delete;
  ActivePackage& operator=(const ActivePackage&) = delete;
};

// --- files parsed ahead ------------------------------------------------------
// A whole package is read in a defined order, one file after another. Before
// that walk starts, the files it may read are parsed on worker threads; the
// walk then takes each file's result where it would have parsed the file
// (Parser::parseFileWith), so the program, the messages and their order are
// those of a load without workers. Results that the walk does not take are
// dropped unseen. When asked, each worker also translates the classes it
// parsed to simplified classes (SCodeUtil::translateAhead); the walk
// registers them with the parse it takes.

unsigned& workerSetting() {
  static unsigned n = 0;
  return n;
}

bool& translateAheadSetting() {
  static bool on = false;
  return on;
}

unsigned workerCount() {
  if (workerSetting() != 0) return workerSetting();
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(cores, 1u, 8u);
}

// The stack of the compiler thread, which every worker gets too.
size_t compilerStackBytes() {
  const unsigned long words =
      RuntimeOptions::params().stackSize ? RuntimeOptions::params().stackSize : RuntimeOptions::defaultSize;
  return std::max<size_t>(static_cast<size_t>(words) * RuntimeOptions::bytesPerStackWord, 256 * 1024);
}

// A file's parse done ahead and the classes translated with it.
struct Parsed {
  std::shared_ptr<Parser::DetachedParse> parse;
  std::shared_ptr<SCodeUtil::TranslatedAhead> translated;
};

class Prefetch {
 public:
  Prefetch(std::vector<std::string> files, unsigned workers, bool translate)
      : files_(std::move(files)), translate_(translate), slots_(files_.size()) {
    for (size_t i = 0; i < files_.size(); ++i) index_.emplace(files_[i], i);
    const size_t stack = compilerStackBytes();
    workers = std::min<unsigned>(workers, static_cast<unsigned>(files_.size()));
    for (unsigned w = 0; w < workers; ++w) {
      pthread_attr_t attr;
      pthread_attr_init(&attr);
      pthread_attr_setstacksize(&attr, stack);
      pthread_t thread;
      if (pthread_create(&thread, &attr, &Prefetch::run, this) == 0) threads_.push_back(thread);
      pthread_attr_destroy(&attr);
    }
  }
  ~Prefetch() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    for (pthread_t t : threads_) pthread_join(t, nullptr);
  }
  Prefetch(const Prefetch&) = delete;
  Prefetch& operator=(const Prefetch&) = delete;

  // The parse of the file, once it is done, if it was collected and not
  // taken before; no parse when no worker has started on it (the caller
  // parses it itself) or for another file.
  Parsed take(const std::string& file) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = index_.find(file);
    if (it == index_.end()) return {};
    Slot& slot = slots_[it->second];
    index_.erase(it);
    if (slot.state == Slot::Waiting) {
      slot.state = Slot::Taken;
      return {};
    }
    done_.wait(lock, [&slot] { return slot.state == Slot::Done; });
    slot.state = Slot::Taken;
    return std::move(slot.result);
  }

 private:
  struct Slot {
    enum State { Waiting, Parsing, Done, Taken } state = Waiting;
    Parsed result;
  };

  static void* run(void* self) {
    static_cast<Prefetch*>(self)->work();
    return nullptr;
  }

  void work() {
    // A parse deeper than this is given up and left to the compiler thread.
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* low = nullptr;
      size_t size = 0;
      pthread_attr_getstack(&attr, &low, &size);
      pthread_attr_destroy(&attr);
      const size_t margin = std::max<size_t>(size / 8, 64 * 1024);
      Parser::setDetachedStackLimit(reinterpret_cast<uintptr_t>(low) + margin);
    }
    for (;;) {
      size_t i;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        while (next_ < slots_.size() && slots_[next_].state != Slot::Waiting) ++next_;
        if (stopping_ || next_ >= slots_.size()) return;
        i = next_++;
        slots_[i].state = Slot::Parsing;
      }
      Parsed result;
      result.parse = Parser::parseFileDetached(files_[i]);
      if (translate_) {
        if (const Absyn::Program* program = Parser::detachedProgram(*result.parse))
          result.translated = SCodeUtil::translateAhead((*program)->classes);
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slots_[i].result = std::move(result);
        slots_[i].state = Slot::Done;
      }
      done_.notify_all();
    }
  }

  const std::vector<std::string> files_;
  const bool translate_;
  std::vector<Slot> slots_;
  std::multimap<std::string, size_t> index_;
  std::vector<pthread_t> threads_;
  std::mutex mutex_;
  std::condition_variable done_;
  size_t next_ = 0;
  bool stopping_ = false;
};

Prefetch*& activePrefetch() {
  static Prefetch* p = nullptr;
  return p;
}

// The files that loading package `pack` from `dir` may parse, in the order
// of the load: the package.mo, then the sub-packages, then the class files.
void collectPackageFiles(const std::string& pack, const std::string& dir, std::set<std::string>& visited,
                         std::vector<std::string>& files) {
  if (pack.empty() || pack == "." || pack == ".." || pack.find('/') != std::string::npos) return;
  const std::string packageDir = dir + System::pathDelimiter() + pack;
  const std::string packageFile = packageDir + System::pathDelimiter() + "package.mo";
  if (System::regularFileExists(packageFile) != 0) return;
  std::error_code ec;
  const auto canonical = std::filesystem::canonical(packageDir, ec);
  if (ec || !visited.insert(canonical.string()).second) return;
  files.push_back(packageFile);
  for (const auto& d : System::subDirectories(packageDir)) collectPackageFiles(d, packageDir, visited, files);
  for (const auto& f : System::moFiles(packageDir)) files.push_back(packageDir + System::pathDelimiter() + f);
  visited.erase(canonical.string());
}

// Parses the files of a package load ahead for the span of the load, unless
// a load is already doing so, one worker is asked for, or a debug flag wants
// the parses' own output. Under "+dd", where every flag test is reported, and
// under -trace the load parses as it goes, so that it tests no flag and
// traces no function that a load with one worker would not.
class PrefetchScope {
 public:
  PrefetchScope(const std::string& pack, const std::string& dir) {
    if (activePrefetch() != nullptr || workerCount() <= 1 || ZubOptions::debugFlagReport() ||
        RuntimeOptions::traceFlag() || Parser::parseDebugFlagSet())
      return;
    std::set<std::string> visited;
    std::vector<std::string> files;
    collectPackageFiles(pack, dir, visited, files);
    if (files.size() < 2) return;
    // The translation ahead is made without its debug output, so none may be
    // asked for.
    const bool translate = translateAheadSetting() && !ZubOptions::debugFlag("translate") &&
                           !ZubOptions::debugFlag("failtrace");
    own_ = std::make_unique<Prefetch>(std::move(files), workerCount(), translate);
    activePrefetch() = own_.get();
  }
  ~PrefetchScope() {
    if (own_) activePrefetch() = nullptr;
  }
  PrefetchScope(const PrefetchScope&) = delete;
  PrefetchScope& operator=(const PrefetchScope&) = delete;

 private:
  std::unique_ptr<Prefetch> own_;
};

bool sameClasses(const Absyn::Program& a, const Absyn::Program& b) {
  const auto& x = prog(a).classes;
  const auto& y = prog(b).classes;
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (!x[i].sameNode(y[i])) return false;
  return true;
}

ReadRecord*& activeRecord() {
  static ReadRecord* record = nullptr;
  return record;
}

// The parse of a file, noted in the active record.
Absyn::Program recorded(Absyn::Program program) {
  if (ReadRecord* r = activeRecord()) r->parsed(program);
  return program;
}

Absyn::Program parseOrTake(const std::string& file) {
  if (Prefetch* p = activePrefetch()) {
    if (Parsed parsed = p->take(file); parsed.parse) {
      Absyn::Program program = Parser::parseFileWith(file, parsed.parse);
      const Absyn::Program* ahead = Parser::detachedProgram(*parsed.parse);
      if (parsed.translated && ahead && sameClasses(program, *ahead)) SCodeUtil::useTranslatedAhead(parsed.translated);
      return recorded(program);
    }
  }
  return recorded(Main::steps::parseFile(file));
}

// The library files the loader could not parse at all (real names), in the
// order it met them (see unparsedFilesSince).
std::vector<std::string>& unparsedFiles() {
  static auto* files = new std::vector<std::string>();
  return *files;
}

// The line of the first syntax error of each file in unparsedFiles.
std::map<std::string, long>& unparsedLines() {
  static auto* lines = new std::map<std::string, long>();
  return *lines;
}

// The library files a load parsed in part (see partlyParsedFile), by real
// name.
std::map<std::string, PartlyParsed>& partlyParsedFiles() {
  static auto* files = new std::map<std::string, PartlyParsed>();
  return *files;
}

// The text of the file after a byte-order mark, as the session's record of a
// file takes its digest; empty when it cannot be read.
std::string fileText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return text;
}

// parseFile as the loader calls it: the result of a parse done ahead where
// there is one, with its classes translated ahead when the program taken is
// the one they were translated from. A syntax error the parse recovered from
// skipped part of the text: the class around it is noted as such, so that it
// is refused when instantiated (the file is loaded all the same, its
// messages queued). A file that does not parse at all is noted in
// unparsedFiles, and the load of its package fails.
// Where the last file that did not parse at all failed: the file as named,
// and the position of its first syntax error (line 1 when none was queued).
struct Unparsed {
  std::string file;
  long line = 1, column = 1;
};

Unparsed& lastUnparsed() {
  static auto* u = new Unparsed();
  return *u;
}

Absyn::Program parseLibraryFile(const std::string& file) {
  const long before = ErrorQueue::syntaxErrorCount();
  std::optional<Absyn::Program> parsed;
  // The parser's messages are read for the position of a failure.
  ErrorQueue::setCheckpoint();
  try {
    parsed = parseOrTake(file);
    ErrorQueue::deleteCheckpoint();
  } catch (const Failure&) {
    const std::vector<ErrorQueue::ErrorMessage> added = ErrorQueue::takeSinceCheckpoint();
    ErrorQueue::putBack(added);
    unparsedFiles().push_back(Parser::absoluteFileName(file));
    Unparsed u{file};
    for (const ErrorQueue::ErrorMessage& m : added)
      if (m.severity == "Error" && m.startLine > 0) {
        u.line = m.startLine;
        u.column = std::max(1L, m.startColumn);
        break;
      }
    unparsedLines()[unparsedFiles().back()] = u.line;
    lastUnparsed() = std::move(u);
    throw;
  } catch (...) {
    ErrorQueue::putBack(ErrorQueue::takeSinceCheckpoint());
    throw;
  }
  Absyn::Program program = std::move(*parsed);
  std::vector<std::pair<long, long>> positions;
  long firstLine = 0;
  for (const ErrorQueue::ErrorMessage& m : ErrorQueue::syntaxErrorsSince(before)) {
    positions.emplace_back(m.startLine, m.startColumn);
    if (firstLine == 0 && m.startLine > 0) firstLine = m.startLine;
  }
  SCodeUtil::noteSkippedText(program, file, positions);
  // A file read whole now holds no text that the session never loaded.
  const std::string real = Parser::absoluteFileName(file);
  unparsedLines().erase(real);
  if (positions.empty())
    partlyParsedFiles().erase(real);
  else
    partlyParsedFiles()[real] = PartlyParsed{std::max(1L, firstLine), Session::textDigest(fileText(file))};
  return program;
}

}  // namespace

ReadRecord::ReadRecord()
    : previous_(activeRecord()), observer_(Parser::setReadObserver(&ReadRecord::read, this)) {
  activeRecord() = this;
}

ReadRecord::~ReadRecord() {
  activeRecord() = previous_;
  Parser::setReadObserver(observer_.first, observer_.second);
}

void ReadRecord::read(void* self, const std::string& absolute, const std::string& text) {
  auto* r = static_cast<ReadRecord*>(self);
  r->lastFile_ = absolute;
  r->lastDigest_ = Session::textDigest(text);
}

void ReadRecord::parsed(const Absyn::Program& program) {
  if (lastFile_.empty()) return;
  files_[lastFile_] = Session::SourceFile{lastDigest_, program};
  lastFile_.clear();
}

Absyn::Program noteParsed(Absyn::Program program) { return recorded(std::move(program)); }

namespace {

// The class that stands for a file of a package folder that did not parse at
// all (the last one parseLibraryFile met): empty, named after the file (the
// package of a package.mo), placed at the file's first error and noted as
// not loaded whole, so that it is refused when used, changed by no edit and
// written by no save, while the rest of its package loads.
Absyn::Program standInForUnparsed(const std::string& name, bool package) {
  const Unparsed& u = lastUnparsed();
  const Absyn::Info info{Absyn::FileName(u.file, Parser::absoluteFileName(u.file)), false, u.line, u.column,
                         u.line, u.column, Absyn::TIMESTAMP{0.0, 0.0}};
  const Absyn::Restriction restriction =
      package ? Absyn::Restriction(Absyn::R_PACKAGE{}) : Absyn::Restriction(Absyn::R_CLASS{});
  const Absyn::Class cls =
      Absyn::CLASS{name, false, false, false, restriction, Absyn::PARTS{{Absyn::PUBLIC{{}}}, std::nullopt}, info};
  SCodeUtil::noteUnparsedFile(cls, SCodeUtil::SkippedText{u.file, u.line, true});
  return Absyn::PROGRAM{{cls}, Absyn::TOP{}, Absyn::TimeStamp{0.0, 0.0}};
}

// The class name a file of a package folder holds ("" for another file).
std::string classOfFile(const std::string& file) {
  if (file.size() <= 3 || file.compare(file.size() - 3, 3, ".mo") != 0) return "";
  const std::string name = file.substr(0, file.size() - 3);
  return name == "package" ? "" : name;
}

}  // namespace

Session::Symboltable withReadFiles(Session::Symboltable st, const ReadRecord& record) {
  if (record.files().empty()) return st;
  Session::SourceFiles files = st.sourceFiles ? *st.sourceFiles : Session::SourceFiles{};
  for (const auto& [name, file] : record.files()) files[name] = file;
  st.sourceFiles = std::make_shared<const Session::SourceFiles>(std::move(files));
  return st;
}

namespace {

void collectFiles(const Absyn::Class& cls, std::set<std::string>& files) {
  files.insert(Absyn::classFileOnDisk(cls));
  if (const std::vector<Absyn::ClassPart>* parts = Session::classParts(cls))
    for (const Absyn::ELEMENT* el : Session::sectionElements(*parts))
      if (const auto* cd = el->specification.is<Absyn::CLASSDEF>()) collectFiles(cd->class_, files);
}

}  // namespace

Session::Symboltable forgetUnheldFiles(Session::Symboltable st) {
  if (!st.sourceFiles || st.sourceFiles->empty()) return st;
  std::set<std::string> held;
  for (const Absyn::Class& cls : prog(st.program).classes) collectFiles(cls, held);
  for (const Session::DeletedClass& d : st.deletedClasses) held.insert(d.fileName);
  Session::SourceFiles files;
  for (const auto& [name, file] : *st.sourceFiles)
    if (held.count(name)) files.emplace(name, file);
  if (files.size() == st.sourceFiles->size()) return st;
  st.sourceFiles = std::make_shared<const Session::SourceFiles>(std::move(files));
  return st;
}

size_t unparsedFileMark() { return unparsedFiles().size(); }

std::optional<long> unparsedFileLine(const std::string& file) {
  const auto found = unparsedLines().find(Parser::absoluteFileName(file));
  if (found == unparsedLines().end()) return std::nullopt;
  return found->second;
}

std::optional<PartlyParsed> partlyParsedFile(const std::string& file) {
  const auto found = partlyParsedFiles().find(Parser::absoluteFileName(file));
  if (found == partlyParsedFiles().end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> filesWithTextNeverLoaded() {
  std::set<std::string> files;
  for (const auto& [file, line] : unparsedLines()) files.insert(file);
  for (const auto& [file, partly] : partlyParsedFiles()) files.insert(file);
  return std::vector<std::string>(files.begin(), files.end());
}

std::vector<std::string> unparsedFilesSince(size_t mark) {
  const std::vector<std::string>& files = unparsedFiles();
  const auto from = files.begin() + static_cast<std::ptrdiff_t>(std::min(mark, files.size()));
  return std::vector<std::string>(from, files.end());
}

namespace {

// The files the class and the classes in it are read from (real names).
void filesOf(const Absyn::Class& cls, std::set<std::string>& files, int depth = 0) {
  files.insert(Absyn::classFileOnDisk(cls));
  if (depth >= 256) return;
  if (const std::vector<Absyn::ClassPart>* parts = Session::classParts(cls))
    for (const Absyn::ELEMENT* el : Session::sectionElements(*parts))
      if (const auto* cd = el->specification.is<Absyn::CLASSDEF>()) filesOf(cd->class_, files, depth + 1);
}

// The classes of the session's program `before` at the path and in it that
// the new program lacks, where a file they are read from held a syntax error
// in this load (`brokenFiles`, real names): a file that does not parse at all
// leaves out its classes, and the loader leaves out the package of its
// folder, which the load would otherwise take from the session.
void lostByBrokenFiles(const Absyn::Class& held, const Absyn::Path& path, const Absyn::Program& now,
                       const std::set<std::string>& brokenFiles, std::vector<Absyn::Path>& lost, int depth = 0) {
  bool there = true;
  try {
    Interactive::getPathedClassInProgram(path, now);
  } catch (const Failure&) {
    there = false;
  }
  if (!there) {
    std::set<std::string> files;
    filesOf(held, files);
    for (const std::string& f : files)
      if (brokenFiles.count(f)) {
        lost.push_back(path);
        return;
      }
    return;
  }
  if (depth >= 256) return;
  if (const std::vector<Absyn::ClassPart>* parts = Session::classParts(held))
    for (const Absyn::ELEMENT* el : Session::sectionElements(*parts))
      if (const auto* cd = el->specification.is<Absyn::CLASSDEF>())
        lostByBrokenFiles(cd->class_, Absyn::joinPaths(path, Absyn::IDENT{cd->class_->name}), now, brokenFiles, lost,
                          depth + 1);
}

}  // namespace

long syntaxErrorMark() { return ErrorQueue::syntaxErrorCount(); }

std::set<std::string> LoadMarks::brokenFiles() const {
  std::set<std::string> files;
  for (const ErrorQueue::ErrorMessage& m : ErrorQueue::syntaxErrorsSince(syntaxErrors))
    if (!m.filename.empty()) files.insert(Parser::absoluteFileName(m.filename));
  for (std::string& f : unparsedFilesSince(unparsed)) files.insert(std::move(f));
  return files;
}

Session::Symboltable storeLibrary(const Session::Symboltable& before, Session::Symboltable st,
                                  const Absyn::Program& loaded, const LoadMarks& marks) {
  // A class placed inside one not loaded whole leaves that one noted.
  SCodeUtil::keepNotLoadedWhole(before.program, st.program, SCodeUtil::classPaths(loaded));
  if (!marks.broken()) return forgetUnheldFiles(std::move(st));
  const Absyn::Program merged = st.program;
  std::vector<Absyn::Path> keep;
  for (const SCodeUtil::NotLoadedWhole& n : SCodeUtil::notLoadedWhole(loaded)) keep.push_back(n.path);
  const std::set<std::string> brokenFiles = marks.brokenFiles();
  const auto* within = loaded->within_.is<Absyn::WITHIN>();
  for (const Absyn::Class& cls : loaded->classes) {
    const Absyn::Path path = within ? Absyn::joinPaths(within->path, Absyn::IDENT{cls->name})
                                    : Absyn::Path(Absyn::IDENT{cls->name});
    try {
      lostByBrokenFiles(Interactive::getPathedClassInProgram(path, before.program), path, st.program, brokenFiles,
                        keep);
    } catch (const Failure&) {
    }
  }
  std::optional<Session::SourceFiles> records;
  for (const Absyn::Path& path : keep) {
    std::optional<Absyn::Class> held;
    try {
      held = Interactive::getPathedClassInProgram(path, before.program);
      st.program = Interactive::updateProgram(
          Absyn::PROGRAM{{*held}, Interactive::buildWithin(path), st.program->globalBuildTimes}, st.program);
    } catch (const Failure&) {
      continue;
    }
    if (!records) records = st.sourceFiles ? *st.sourceFiles : Session::SourceFiles{};
    std::set<std::string> files;
    filesOf(*held, files);
    for (const std::string& file : files) {
      const auto old = before.sourceFiles ? before.sourceFiles->find(file) : Session::SourceFiles::const_iterator{};
      if (before.sourceFiles && old != before.sourceFiles->end())
        (*records)[file] = old->second;
      else
        records->erase(file);
    }
  }
  if (records) st.sourceFiles = std::make_shared<const Session::SourceFiles>(std::move(*records));
  // The session's copies put back leave the load's classes around them
  // noted where the load noted them; the copies themselves stay as held.
  SCodeUtil::keepNotLoadedWhole(merged, st.program, keep);
  return forgetUnheldFiles(std::move(st));
}

void setParseWorkers(unsigned workers) { workerSetting() = workers; }

void setTranslateAhead(bool on) { translateAheadSetting() = on; }

unsigned parseWorkers() { return workerCount(); }

void existDirectoryFile(const std::string& name) { require(System::directoryExists(name) == 0); }

void existRegularFile(const std::string& name) { require(System::regularFileExists(name) == 0); }

namespace {

// A load's result with the classes its parses noted as not loaded whole
// noted by their nodes (see SCodeUtil::settleSkippedText); a load that fails
// forgets what its parses noted.
template <class Load>
Absyn::Program settled(Load load) {
  SCodeUtil::forgetPendingSkippedText();
  try {
    Absyn::Program program = load();
    SCodeUtil::settleSkippedText(program);
    return program;
  } catch (...) {
    SCodeUtil::forgetPendingSkippedText();
    throw;
  }
}

Absyn::Program loadClassUnsettled(const Absyn::Path& path, const std::string& libraryPath);
Absyn::Program loadFileUnsettled(const std::string& fileName, const Absyn::Program* stored, bool* throughLibrary);

}  // namespace

Absyn::Program loadClass(const Absyn::Path& path, const std::string& libraryPath) {
  return settled([&] { return loadClassUnsettled(path, libraryPath); });
}

Absyn::Program loadFile(const std::string& fileName, const Absyn::Program* stored, bool* throughLibrary) {
  return settled([&] { return loadFileUnsettled(fileName, stored, throughLibrary); });
}

namespace {

Absyn::Program loadClassUnsettled(const Absyn::Path& path, const std::string& libraryPath) {
  RuntimeOptions::enter("ClassLoader.loadClass");
  if (auto id = path.is<Absyn::IDENT>()) {
    try {
      return loadClassFromMps(id->name, splitLibraryPath(libraryPath));
    } catch (const Failure&) {
    }
  } else if (auto q = path.is<Absyn::QUALIFIED>()) {
    try {
      return loadClassFromMps(q->name, splitLibraryPath(libraryPath));
    } catch (const Failure&) {
    }
    // Fallback search: the directory form only, entries untrimmed.
    try {
      return loadCompletePackageFromMps(q->name, splitLibraryPath(libraryPath), Absyn::TOP{}, emptyProgram());
    } catch (const Failure&) {
    }
  }
  fprint("failtrace", "ClassLoader.loadClass failed\n");
  fail();
}

}  // namespace

Absyn::Program loadClassFromMps(const std::string& name, const std::vector<std::string>& entries) {
  for (const auto& entry : entries) {
    try {
      return loadClassFromMp(name, entry);
    } catch (const Failure&) {
    }
  }
  fail();
}

Absyn::Program loadClassFromMp(const std::string& name, const std::string& entry) {
  try {
    requireLoadableName(name);
    const std::string dir = System::trim(entry, " \"\t");
    const std::string file = dir + System::pathDelimiter() + name + ".mo";
    existRegularFile(file);
    return parseLibraryFile(file);
  } catch (const Failure&) {
  }
  try {
    requireLoadableName(name);
    const std::string dir = System::trim(entry, " \"\t");
    const std::string packageDir = dir + System::pathDelimiter() + name;
    existDirectoryFile(packageDir);
    existRegularFile(packageDir + System::pathDelimiter() + "package.mo");
    PrintBuffer::append("Class is package stored in a directory, loading whole package(incl. subdir)\n");
    return loadCompletePackageFromMp(name, dir, Absyn::TOP{}, emptyProgram());
  } catch (const Failure&) {
  }
  fprint("failtrace", "ClassLoader.loadClassFromMp failed\n");
  fail();
}

Absyn::Program loadCompletePackageFromMps(const std::string& pack, const std::vector<std::string>& entries,
                                          const Absyn::Within& within, const Absyn::Program& program) {
  for (const auto& entry : entries) {
    try {
      return loadCompletePackageFromMp(pack, entry, within, program);
    } catch (const Failure&) {
    }
  }
  fail();
}

Absyn::Program loadCompletePackageFromMp(const std::string& pack, const std::string& dir,
                                         const Absyn::Within& within, const Absyn::Program& program) {
  RuntimeOptions::enter("ClassLoader.loadCompletePackageFromMp");
  requireLoadableName(pack);
  const std::string packageDir = dir + System::pathDelimiter() + pack;
  const std::string packageFile = packageDir + System::pathDelimiter() + "package.mo";
  existRegularFile(packageFile);
  PrefetchScope prefetch(pack, dir);
  ActivePackage active(packageDir);
  // A package.mo that does not parse at all leaves its package as a stand-in
  // refused when used, which holds the classes of the package's folder.
  const size_t unparsed = unparsedFiles().size();
  Absyn::Program parsed = [&] {
    try {
      return parseLibraryFile(packageFile);
    } catch (const Failure&) {
      require(unparsedFiles().size() != unparsed);
      return standInForUnparsed(pack, true);
    }
  }();
  const auto& p1 = prog(parsed);
  PrintBuffer::append("loading " + packageFile + "\n");
  // A top-level package keeps the file's own within clause; a sub-package is
  // placed within its parent whatever the file states.
  Absyn::Within w = within.is<Absyn::TOP>() ? p1.within_ : within;
  Absyn::Program merged =
      Interactive::updateProgram(Absyn::PROGRAM{p1.classes, w, p1.globalBuildTimes},
                                 Absyn::PROGRAM{prog(program).classes, Absyn::TOP{}, p1.globalBuildTimes});
  Absyn::Program withSubdirs = loadCompleteSubdirs(System::subDirectories(packageDir), pack, packageDir, within, merged);
  return loadCompleteSubfiles(pack, packageDir, within, withSubdirs);
}

Absyn::Program loadCompleteSubdirs(const std::vector<std::string>& dirs, const std::string& pack,
                                   const std::string& packageDir, const Absyn::Within& within,
                                   const Absyn::Program& program) {
  Absyn::Program current = program;
  const Absyn::Within inner = withinJoined(within, pack);
  for (const auto& d : dirs) {
    // A sub-directory that is no package, or fails to load, is skipped.
    try {
      current = loadCompletePackageFromMp(d, packageDir, inner, current);
    } catch (const Failure&) {
    }
  }
  const auto& r = prog(current);
  return Absyn::PROGRAM{r.classes, r.within_, r.globalBuildTimes};
}

Absyn::Program loadCompleteSubfiles(const std::string& pack, const std::string& packageDir,
                                    const Absyn::Within& within, const Absyn::Program& program) {
  try {
    return loadSubpackageFiles(System::moFiles(packageDir), packageDir, withinJoined(within, pack), program);
  } catch (const Failure&) {
  }
  print("ClassLoader.loadCompleteSubfiles failed\n");
  fail();
}

Absyn::Program loadSubpackageFiles(const std::vector<std::string>& files, const std::string& packageDir,
                                   const Absyn::Within& within, const Absyn::Program& program) {
  Absyn::Program current = program;
  for (size_t i = 0; i < files.size(); ++i) {
    try {
      const size_t unparsed = unparsedFiles().size();
      // A file that does not parse at all leaves a stand-in for its class.
      Absyn::Program parsed = [&] {
        try {
          return parseLibraryFile(packageDir + System::pathDelimiter() + files[i]);
        } catch (const Failure&) {
          require(unparsedFiles().size() != unparsed && !classOfFile(files[i]).empty());
          return standInForUnparsed(classOfFile(files[i]), false);
        }
      }();
      const Absyn::TimeStamp bt = prog(current).globalBuildTimes;
      // The classes of a class file always go into the package of its
      // directory, whatever within clause the file states.
      current = Interactive::updateProgram(Absyn::PROGRAM{prog(parsed).classes, within, bt},
                                           Absyn::PROGRAM{prog(current).classes, Absyn::TOP{}, bt});
    } catch (const Failure&) {
      // The failure passes back through one level per file walked so far,
      // and each level reports it.
      for (size_t k = 0; k <= i; ++k) print("ClassLoader.loadSubpackageFiles failed\n");
      fail();
    }
  }
  const auto& r = prog(current);
  return Absyn::PROGRAM{r.classes, r.within_, r.globalBuildTimes};
}

namespace {

// The package of a package.mo whose within clause places it in the stored
// package `within`: loaded (with its folder) into that package, and given as
// a program of the class with that within clause.
Absyn::Program loadSubPackage(const Absyn::Program& parsed, const Absyn::Path& within, const std::string& parentDir,
                              const Absyn::Program* stored) {
  try {
    require(stored != nullptr);
    Interactive::getPathedClassInProgram(within, *stored);
  } catch (const Failure&) {
    Error::addMessage(Error::LOOKUP_ERROR, {Absyn::pathString(within), "global"});
    throw;
  }
  const auto& p = prog(parsed);
  std::vector<Absyn::Class> classes;
  for (const Absyn::Class& cls : p.classes) {
    const Absyn::Program whole = loadCompletePackageFromMp(cls->name, parentDir, Absyn::WITHIN{within}, *stored);
    classes.push_back(Interactive::getPathedClassInProgram(Absyn::joinPaths(within, Absyn::IDENT{cls->name}), whole));
  }
  return Absyn::PROGRAM{std::move(classes), Absyn::WITHIN{within}, p.globalBuildTimes};
}

Absyn::Program loadFileUnsettled(const std::string& fileName, const Absyn::Program* stored, bool* throughLibrary) {
  RuntimeOptions::enter("ClassLoader.loadFile");
  if (throughLibrary) *throughLibrary = false;
  std::optional<Absyn::Program> parsed;
  std::string dir;
  try {
    existRegularFile(fileName);
    std::string file;
    std::tie(dir, file) = Util::getAbsoluteDirectoryAndFile(fileName);
    require(file == "package.mo");
    parsed = recorded(Main::steps::parseFile(fileName));
  } catch (const Failure&) {
  }
  if (parsed) {
    const std::string parentDir = dir + System::pathDelimiter() + "..";
    if (const auto* within = prog(*parsed).within_.is<Absyn::WITHIN>()) {
      Absyn::Program loaded = loadSubPackage(*parsed, within->path, parentDir, stored);
      if (throughLibrary) *throughLibrary = true;
      return loaded;
    }
    try {
      Absyn::Program loaded = loadModelFromEachClass(*parsed, parentDir);
      if (throughLibrary) *throughLibrary = true;
      return loaded;
    } catch (const Failure&) {
    }
  }
  try {
    existRegularFile(fileName);
    return recorded(Main::steps::parseFile(fileName));
  } catch (const Failure&) {
  }
  fprint("failtrace", "ClassLoader.loadFile failed\n");
  fail();
}

}  // namespace

Absyn::Program loadModelFromEachClass(const Absyn::Program& program, const std::string& libraryPath) {
  const auto& p = prog(program);
  if (p.classes.empty()) return Absyn::PROGRAM{{}, p.within_, p.globalBuildTimes};
  try {
    Absyn::Program first = loadClass(Absyn::IDENT{p.classes.front()->name}, libraryPath);
    Absyn::Program rest = loadModelFromEachClass(
        Absyn::PROGRAM{std::vector<Absyn::Class>(p.classes.begin() + 1, p.classes.end()), p.within_,
                       p.globalBuildTimes},
        libraryPath);
    return Interactive::updateProgram(first, rest);
  } catch (const Failure&) {
  }
  fprint("failtrace", "ClassLoader.loadModelFromEachClass failed\n");
  fail();
}

}  // namespace ClassLoader
