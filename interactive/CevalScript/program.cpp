// The program, file and script commands: loading and saving classes,
// listing the stored program, running scripts, reading files, the working
// directory, the help text, echo, resetting the session and the message
// queue, timing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "frontend/Ceval.hpp"
#include "model/Dump.hpp"
#include "model/Types.hpp"
#include "interactive/ClassLoader.hpp"
#include "interactive/CevalScript/internal.hpp"
#include "frontend/Session/instantiated.hpp"
#include "frontend/SCodeUtil/skipped.hpp"
#include "parser/Parser.hpp"
#include "base/Builtin.hpp"
#include "base/ErrorQueue.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"
#include "model/Error.hpp"
#include "model/ModUtil.hpp"
#include "util/Util.hpp"

namespace CevalScript::detail {

namespace {

std::string forwardSlashes(std::string s) {
  for (char& ch : s)
    if (ch == '\\') ch = '/';
  return s;
}

// A library whose files held syntax errors is stored all the same, as
// ClassLoader::storeLibrary keeps it, and answers false with the parser's messages: the
// failure is reported, and the classes that parsed stay usable.
Answer loadModel(const Command& c) {
  requireArity(c, 1);
  const Absyn::Path& path = classArg(c, 0);
  try {
    const std::string libraryPath = Settings::getModelicaPath();
    const ClassLoader::LoadMarks marks;
    const ClassLoader::ReadRecord record;
    const Absyn::Program loaded = ClassLoader::loadClass(path, libraryPath);
    const bool broken = marks.broken();
    // The classes instantiated before may name replaced classes: forgotten.
    Interactive::Symboltable st = ClassLoader::withReadFiles(Interactive::withInstantiatedClasses(c.st, {}), record);
    st.program = Interactive::updateProgram(loaded, c.st.program);
    return c.answer(Values::BOOL{!broken}, ClassLoader::storeLibrary(c.st, std::move(st), loaded, marks));
  } catch (const Failure&) {
  }
  try {
    Error::addMessage(Error::LOAD_MODEL_ERROR, {Absyn::pathString(path)});
  } catch (const Failure&) {
  }
  return c.answer(Values::BOOL{false});
}

// The classes of a file with a within clause inserted one by one into the
// package it names, as the merge does; when one cannot be placed (no such
// package is stored), queues that the package was not found and fails, so
// that nothing is stored.
Absyn::Program insertWithin(const Absyn::PROGRAM& loaded, const Absyn::Program& stored) {
  Absyn::Program merged = stored;
  for (const Absyn::Class& cls : loaded.classes) {
    try {
      merged = Interactive::insertClassInProgram(cls, loaded.within_, merged);
    } catch (const Failure&) {
      Error::addMessage(Error::LOOKUP_ERROR, {Absyn::pathString(loaded.within_.as<Absyn::WITHIN>().path), "global"});
      throw;
    }
  }
  return merged;
}

// A file's classes merged into the stored program; false when the file does
// not parse, a syntax error the parser recovered from included (its classes
// would be stored with parts silently dropped), or when its classes cannot be
// placed where its within clause says. A library's package.mo, which loads
// the library through the library search, is stored as loadModel stores a
// library: what parses, answering false where a file held syntax errors.
Answer loadFile(const Command& c) {
  requireArity(c, 1);
  const std::string& file = stringArg(c, 0);
  try {
    const ClassLoader::LoadMarks marks;
    const ClassLoader::ReadRecord record;
    bool library = false;
    const Absyn::Program loaded = ClassLoader::loadFile(file, &c.st.program, &library);
    const bool broken = marks.broken();
    require(library || !broken);
    Interactive::Symboltable st = ClassLoader::withReadFiles(c.st, record);
    const auto& p = loaded.as<Absyn::PROGRAM>();
    st.program = p.within_.is<Absyn::WITHIN>() ? insertWithin(p, c.st.program)
                                                : Interactive::updateProgram(loaded, c.st.program);
    Interactive::Symboltable stored = ClassLoader::storeLibrary(c.st, std::move(st), loaded, marks);
    return c.answer(Values::BOOL{!broken}, Interactive::forgetInstantiatedIfReplaced(c.st.program, std::move(stored)));
  } catch (const Failure&) {
  }
  // The loader reads no file that is not there: named as the parser names
  // a file it cannot open.
  if (System::regularFileExists(file) != 0) Parser::reportUnopenableFile(file);
  return c.answer(Values::BOOL{false});
}

// The table after the session wrote `text`, the classes of `written`, to the
// file: where it keeps a record of the file (by its real name), the record
// names what the file holds now, so that the next save finds no change on
// disk but the session's own.
Interactive::Symboltable afterWrite(Interactive::Symboltable st, const std::string& file, const std::string& text,
                                    const Absyn::Program& written) {
  if (!st.sourceFiles) return st;
  const std::string name = Parser::absoluteFileName(file);
  if (st.sourceFiles->find(name) == st.sourceFiles->end()) return st;
  Session::SourceFiles files = *st.sourceFiles;
  files[name] = Session::SourceFile{Session::textDigest(text), written};
  st.sourceFiles = std::make_shared<const Session::SourceFiles>(std::move(files));
  return st;
}

// The message that nothing was saved, as the file would hold a class not
// loaded whole (the first of `found`); false when `found` is empty.
bool refusedNotWhole(const std::string& file, const std::vector<SCodeUtil::NotLoadedWhole>& found) {
  if (found.empty()) return false;
  const SCodeUtil::NotLoadedWhole& n = found.front();
  Error::addMessage(Error::SAVE_NOT_LOADED_WHOLE,
                    {file, Absyn::pathString(n.path), n.where.file, std::to_string(n.where.line)});
  return true;
}

// Whether the two names name one file: the same real name, or one file on
// disk reached by either.
bool sameFile(const std::string& a, const std::string& b) {
  if (Parser::absoluteFileName(a) == Parser::absoluteFileName(b)) return true;
  std::error_code ec;
  const bool same = std::filesystem::equivalent(a, b, ec);
  return !ec && same;
}

// The classes not loaded whole that a write of `written` (at `path`) to the
// file would lose: those it holds, else those of the program read from that
// file, which the write would put an end to.
std::vector<SCodeUtil::NotLoadedWhole> lostByWrite(const std::string& file,
                                                   std::vector<SCodeUtil::NotLoadedWhole> written,
                                                   const Absyn::Program& program) {
  if (!written.empty() || !SCodeUtil::anyNotLoadedWhole()) return written;
  for (SCodeUtil::NotLoadedWhole& n : SCodeUtil::notLoadedWhole(program))
    if (sameFile(n.fileOnDisk, file)) return {std::move(n)};
  return {};
}

Answer saveModel(const Command& c) {
  requireArity(c, 2);
  const std::string& file = stringArg(c, 0);
  const Absyn::Path& path = classArg(c, 1);
  try {
    const Absyn::Class cls = storedClass(path, c.st);
    if (refusedNotWhole(file, lostByWrite(file, SCodeUtil::notLoadedWhole(cls, path), c.st.program)))
      return c.answer(Values::BOOL{false});
    const Absyn::Program written = oneClassProgram(cls);
    const std::string text = Dump::unparseStr(written);
    System::writeFile(file, text);
    return c.answer(Values::BOOL{true}, afterWrite(c.st, file, text, written));
  } catch (const Failure&) {
  }
  Error::addMessage(Error::LOOKUP_ERROR, {Absyn::pathString(path), "global"});
  return c.answer(Values::BOOL{false});
}

// ---- the classes a file holds ------------------------------------------------

// getContainedClassAndFile with the file's absolute name as it was when it
// was read, which a change of the working directory since leaves in place.
std::pair<Absyn::Program, std::string> containedClassAndFile(const Absyn::Path& path, const Absyn::Program& program) {
  Absyn::Program contents = Interactive::getContainedClassAndFile(path, program).first;
  return {contents, Absyn::classFileOnDisk(Interactive::getPathedClassInProgram(path, program))};
}

// The program a save writes to `file` for the outermost class of that file
// (`contents`, as getContainedClassAndFile gives it): every other class of
// the same scope read from that file beside it, in the order the file has
// them, so that a save of one class keeps the others of its file.
Absyn::Program withFileSiblings(const Absyn::Program& contents, const std::string& file,
                                const Absyn::Program& program) {
  if (file.empty() || contents->classes.size() != 1) return contents;
  const Absyn::Class& top = contents->classes.front();
  std::vector<Absyn::Class> scope;
  if (const auto* within = contents->within_.is<Absyn::WITHIN>()) {
    try {
      if (const std::vector<Absyn::ClassPart>* parts =
              Session::classParts(Interactive::getPathedClassInProgram(within->path, program)))
        for (const Absyn::ELEMENT* el : Session::sectionElements(*parts))
          if (const auto* cd = el->specification.is<Absyn::CLASSDEF>()) scope.push_back(cd->class_);
    } catch (const Failure&) {
      return contents;
    }
  } else {
    scope = program->classes;
  }
  std::vector<Absyn::Class> classes;
  for (const Absyn::Class& cls : scope) {
    if (cls->name == top->name) {
      classes.push_back(top);
    } else if (Absyn::classFileOnDisk(cls) == file) {
      try {
        classes.push_back(Session::classParts(cls) ? Interactive::removeInnerDiffFiledClass(cls) : cls);
      } catch (const Failure&) {
        classes.push_back(cls);
      }
    }
  }
  if (classes.size() < 2) return contents;
  std::stable_sort(classes.begin(), classes.end(), [](const Absyn::Class& a, const Absyn::Class& b) {
    return std::pair(a->info.lineNumberStart, a->info.columnNumberStart) <
           std::pair(b->info.lineNumberStart, b->info.columnNumberStart);
  });
  return Absyn::PROGRAM{std::move(classes), contents->within_, contents->globalBuildTimes};
}

// ---- one save's changes of the disk -------------------------------------------
//
// A save runs twice. The first run changes nothing on the disk: it notes each
// file it would write (or remove, or move) whose classes the session changed
// while the file was changed on disk since the session read or wrote it.
// Only where it noted none does the second run change the disk; else the save
// answers false, naming each such file, and nothing is written. A file the
// session keeps a record of (see Session::SourceFile) and whose classes the
// session did not change is left as it is on disk.

// Why a save refused a file: the message and its arguments.
struct Refusal {
  Error::ErrorID id;
  std::vector<std::string> args;
};

struct SaveRun {
  bool dry = false;
  Session::SourceFiles files;  // the session's record, as the writes leave it
  std::vector<std::string> conflicts, written;
  std::vector<Refusal> refusals;  // one per conflict
  // The files (by real name) that hold a class of the session's program that
  // a load kept with part of its text skipped, each with the first such class.
  std::map<std::string, SCodeUtil::NotLoadedWhole> notWhole;
};

// SaveRun::notWhole for the program.
std::map<std::string, SCodeUtil::NotLoadedWhole> filesNotWhole(const Absyn::Program& program) {
  std::map<std::string, SCodeUtil::NotLoadedWhole> files;
  for (SCodeUtil::NotLoadedWhole& n : SCodeUtil::notLoadedWhole(program)) files.emplace(n.fileOnDisk, std::move(n));
  return files;
}

SaveRun*& activeRun() {
  static SaveRun* run = nullptr;
  return run;
}

// The text of the file now, after a byte-order mark; nullopt when it is no
// regular file.
std::optional<std::string> textOnDisk(const std::string& file) {
  if (System::regularFileExists(file) != 0) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return text;
}

// Whether the file, of which the session keeps a record, was changed on disk
// since (or is gone); false for a file of no record.
bool changedOnDisk(const std::string& file) {
  const SaveRun& run = *activeRun();
  const auto found = run.files.find(file);
  if (found == run.files.end()) return false;
  const std::optional<std::string> text = textOnDisk(file);
  return !text || Session::textDigest(*text) != found->second.digest;
}

// Notes the file as one the save must not change, with the message why
// (queued at once in the second run, which finds it only when the file
// changed between the runs); by default, as one changed on disk.
void refuse(const std::string& file, Refusal why) {
  SaveRun& run = *activeRun();
  if (std::find(run.conflicts.begin(), run.conflicts.end(), file) != run.conflicts.end()) return;
  run.conflicts.push_back(file);
  if (!run.dry) Error::addMessage(why.id, why.args);
  run.refusals.push_back(std::move(why));
}

void refuse(const std::string& file) { refuse(file, Refusal{Error::SAVE_REFUSED, {file}}); }

// Notes the file as one the save must not change when it holds a class a
// load kept with part of its text skipped (SaveRun::notWhole).
bool refusedNotWholeFile(const std::string& file) {
  const SaveRun& run = *activeRun();
  const auto found = run.notWhole.find(file);
  if (found == run.notWhole.end()) return false;
  const SCodeUtil::NotLoadedWhole& n = found->second;
  refuse(file, Refusal{Error::SAVE_NOT_LOADED_WHOLE,
                       {file, Absyn::pathString(n.path), n.where.file, std::to_string(n.where.line)}});
  return true;
}

// Where the file holds text that no load gave the session, as the session's
// record of the file stands: the line of its first syntax error, and whether
// it did not parse at all (no record then) or parsed in part (the record is
// of the text read then). nullopt for a file read whole or written since.
struct NeverLoaded {
  long line = 1;
  bool wholeFile = false;
};

std::optional<NeverLoaded> textNeverLoaded(const std::string& file) {
  const SaveRun& run = *activeRun();
  const auto record = run.files.find(file);
  if (const std::optional<ClassLoader::PartlyParsed> partly = ClassLoader::partlyParsedFile(file))
    if (record != run.files.end() && record->second.digest == partly->digest) return NeverLoaded{partly->line, false};
  if (const std::optional<long> line = ClassLoader::unparsedFileLine(file); line && record == run.files.end())
    return NeverLoaded{*line, true};
  return std::nullopt;
}

std::string classesText(const Absyn::Program& p) {
  return Dump::unparseStr(Absyn::PROGRAM{p->classes, Absyn::TOP{}, p->globalBuildTimes});
}

bool differsFromFile(const Absyn::Program& contents, const std::string& file);

// Writes the classes (the program a save writes, with its within clause) to
// the file, unless the session did not change them since it read or wrote
// the file (for a file of no record: unless the file holds them as they are)
// and the write is not `forced`. Refused where they changed and so did the
// file on disk. False when refused or when the write failed.
bool writeClasses(const std::string& file, const Absyn::Program& contents, bool forced) {
  SaveRun& run = *activeRun();
  // A file that did not parse at all is left as it is when what the save
  // would write there is the class that stands for it, which no edit
  // changes.
  if (const auto found = run.notWhole.find(file); found != run.notWhole.end() && found->second.where.wholeFile &&
                                                 contents->classes.size() == 1 &&
                                                 contents->classes.front()->name ==
                                                     Absyn::pathLastIdent(found->second.path))
    return true;
  // A file holding a class a load kept with part of its text skipped is
  // never written, changed or not: it would lose that text.
  if (refusedNotWholeFile(file)) return false;
  if (std::find(run.written.begin(), run.written.end(), file) != run.written.end()) return true;
  const auto found = run.files.find(file);
  if (found != run.files.end()) {
    if (!forced && classesText(contents) == classesText(found->second.classes)) return true;
    if (changedOnDisk(file)) {
      refuse(file);
      return false;
    }
    // A file that parsed in part, none of whose classes not loaded whole
    // the session holds any longer (a class retyped in their place): the
    // write would lose the text the load skipped.
    if (const std::optional<NeverLoaded> never = textNeverLoaded(file); never && !never->wholeFile) {
      const auto* within = contents->within_.is<Absyn::WITHIN>();
      const Absyn::Path written = within ? Absyn::joinPaths(within->path, Absyn::IDENT{contents->classes.front()->name})
                                         : Absyn::Path(Absyn::IDENT{contents->classes.front()->name});
      refuse(file, Refusal{Error::SAVE_PARTLY_PARSED_FILE,
                           {file, std::to_string(never->line), Absyn::pathString(written)}});
      return false;
    }
  } else if (!forced && !differsFromFile(contents, file)) {
    return true;
  }
  run.written.push_back(file);
  if (run.dry) return true;
  const std::string text = Dump::unparseStr(contents);
  try {
    System::writeFile(file, text);
  } catch (const Failure&) {
    return false;
  }
  run.files[file] = Session::SourceFile{Session::textDigest(text), contents};
  return true;
}

// A file that is no class file (a package order file) written whole.
void writeText(const std::string& file, const std::string& text) {
  if (!activeRun()->dry) System::writeFile(file, text);
}

// ---- the files of deleted classes ------------------------------------------

// The folder part of a file name ("" when it has none), without the slash.
std::string folderOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? "" : file.substr(0, slash);
}

std::string baseOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

std::string inFolder(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

bool stored(const Absyn::Path& path, const Absyn::Program& program) {
  try {
    Interactive::getPathedClassInProgram(path, program);
    return true;
  } catch (const Failure&) {
    return false;
  }
}

// Removes a file as a save would replace it: a file without write permission
// (any write bit, and the caller's own) stays, with the writer's message. A
// file that is gone already counts as removed.
bool removeFile(const std::string& file) {
  if (refusedNotWholeFile(file)) return false;
  if (changedOnDisk(file)) {
    refuse(file);
    return false;
  }
  if (activeRun()->dry) return true;
  activeRun()->files.erase(file);
  struct stat st;
  if (::lstat(file.c_str(), &st) != 0) return errno == ENOENT;
  const bool writable = S_ISLNK(st.st_mode) || ((st.st_mode & 0222) != 0 && ::access(file.c_str(), W_OK) == 0);
  if (writable && ::unlink(file.c_str()) == 0) return true;
  Error::addMessage(Error::WRITING_FILE_ERROR, {file});
  return false;
}

// The Modelica files of a package folder and of its sub-package folders
// (class files, package.mo, package.order), and each folder that is empty
// then; other files, and the folders that hold them, stay. Links are not
// followed.
bool removePackageFolder(const std::string& folder) {
  if (activeRun()->dry) {
    bool ok = true;
    for (const auto& [file, record] : activeRun()->files)
      if (file.rfind(folder + "/", 0) == 0 && changedOnDisk(file)) {
        refuse(file);
        ok = false;
      }
    return ok;
  }
  std::vector<std::string> files, packages;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec == std::errc::no_such_file_or_directory) return true;  // gone already
  for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::file_status s = it->symlink_status(ec);
    if (ec) break;
    const std::string name = it->path().filename().string();
    const std::string path = inFolder(folder, name);
    if (std::filesystem::is_directory(s)) {
      if (System::regularFileExists(inFolder(path, "package.mo")) == 0) packages.push_back(path);
    } else if (name == "package.order" || (name.size() > 3 && name.compare(name.size() - 3, 3, ".mo") == 0)) {
      files.push_back(path);
    }
  }
  if (ec) {
    Error::addMessage(Error::WRITING_FILE_ERROR, {folder});
    return false;
  }
  bool ok = true;
  for (const std::string& p : packages) ok = removePackageFolder(p) && ok;
  // package.mo last: while it is there, the folder is still a package.
  std::stable_partition(files.begin(), files.end(), [](const std::string& f) { return baseOf(f) != "package.mo"; });
  for (const std::string& f : files) ok = removeFile(f) && ok;
  ::rmdir(folder.c_str());  // kept when it holds other files
  return ok;
}

// The package order file of the folder with the line naming the class
// dropped, or naming `replacement` instead (dropped too when a line names
// that already); true when there is no such file or line.
bool editOrder(const std::string& folder, const std::string& name, const std::string& replacement = "") {
  const std::string order = inFolder(folder, "package.order");
  if (System::regularFileExists(order) != 0) return true;
  const std::string text = System::readFile(order);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, next - start));
    start = next;
  }
  auto names = [](std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return System::trim(line, " \t");
  };
  bool listed = false;
  for (const std::string& line : lines) listed = listed || (!replacement.empty() && names(line) == replacement);
  std::string kept;
  bool edited = false;
  for (const std::string& line : lines) {
    if (names(line) != name) {
      kept += line;
      continue;
    }
    edited = true;
    if (replacement.empty() || listed) continue;
    const size_t at = line.find(name);
    kept += line.substr(0, at) + replacement + line.substr(at + name.size());
    listed = true;
  }
  if (!edited) return true;
  try {
    writeText(order, kept);
    return true;
  } catch (const Failure&) {
    return false;
  }
}

bool dropFromOrder(const std::string& folder, const std::string& name) { return editOrder(folder, name); }

// The package order file of the folder, when there is one, with a last line
// naming the class unless a line names it already.
bool addToOrder(const std::string& folder, const std::string& name) {
  const std::string order = inFolder(folder, "package.order");
  if (System::regularFileExists(order) != 0) return true;
  std::string text = System::readFile(order);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (System::trim(line, " \t") == name) return true;
    start = end + 1;
  }
  if (!text.empty() && text.back() != '\n') text += "\n";
  try {
    writeText(order, text + name + "\n");
    return true;
  } catch (const Failure&) {
    return false;
  }
}

// Whether a class directly in the package at `path` is read from the file.
bool heldByPackageClass(const Absyn::Path& path, const std::string& file, const Absyn::Program& program) {
  try {
    if (const std::vector<Absyn::ClassPart>* parts =
            Session::classParts(Interactive::getPathedClassInProgram(path, program)))
      for (const Absyn::ELEMENT* el : Session::sectionElements(*parts)) {
        const auto* cd = el->specification.is<Absyn::CLASSDEF>();
        if (cd && Absyn::classFileOnDisk(cd->class_) == file) return true;
      }
  } catch (const Failure&) {
  }
  return false;
}

// What a save of the file `file`, which holds the class at `saved` and the
// classes in it, owes the classes deleted from them since they were loaded:
// a file that held only a deleted class goes (a package folder with its
// Modelica files), a file that holds other classes too is written anew
// without it, and the package order file of the folder no longer names it.
// The deletions done (or no longer due: the class is stored again) leave the
// table's list; false when a file could not be removed or written.
bool settleDeletions(const Absyn::Path& saved, const std::string& file, Interactive::Symboltable& st) {
  const std::string inside = Absyn::pathString(saved) + ".";
  bool ok = true;
  std::vector<Interactive::DeletedClass> pending;
  for (const Interactive::DeletedClass& d : st.deletedClasses) {
    if (Absyn::pathString(d.path).rfind(inside, 0) != 0) {
      pending.push_back(d);
      continue;
    }
    if (stored(d.path, st.program)) continue;
    if (d.fileName == file) {
      // Written anew without it; the package order file of the folder whose
      // package.mo held it inline no longer names it (names its new name,
      // for a class renamed there).
      if (baseOf(file) == "package.mo" && !d.path.is<Absyn::IDENT>()) {
        const Absyn::Path parent = Absyn::stripLast(d.path);
        bool packageOfFolder = parent.is<Absyn::IDENT>();
        if (!packageOfFolder) {
          try {
            packageOfFolder =
                Absyn::classFileOnDisk(Interactive::getPathedClassInProgram(Absyn::stripLast(parent), st.program)) != file;
          } catch (const Failure&) {
            packageOfFolder = true;
          }
        }
        if (packageOfFolder && !editOrder(folderOf(file), Absyn::pathLastIdent(d.path), d.renamedTo)) {
          ok = false;
          pending.push_back(d);
        }
      }
      continue;
    }
    // The innermost enclosing class read from the same file holds it there.
    std::optional<Absyn::Path> holder;
    for (Absyn::Path p = Absyn::stripLast(d.path);; p = Absyn::stripLast(p)) {
      try {
        if (Absyn::classFileOnDisk(Interactive::getPathedClassInProgram(p, st.program)) == d.fileName) {
          holder = p;
          break;
        }
      } catch (const Failure&) {
      }
      if (p.is<Absyn::IDENT>()) break;
    }
    // A renamed class whose file could not be written under its new name
    // still holds the old file.
    if (!holder && heldByPackageClass(Absyn::stripLast(d.path), d.fileName, st.program)) {
      pending.push_back(d);
      continue;
    }
    bool done = true;
    if (holder) {
      try {
        auto [contents, holderFile] = containedClassAndFile(*holder, st.program);
        done = writeClasses(holderFile, withFileSiblings(contents, holderFile, st.program), false);
      } catch (const Failure&) {
        done = false;
      }
    } else {
      const bool folderPackage = baseOf(d.fileName) == "package.mo";
      done = folderPackage ? removePackageFolder(folderOf(d.fileName)) : removeFile(d.fileName);
      // The folder that held the class's file or folder, when it is the
      // folder of the enclosing package.
      const std::string folder = folderPackage ? folderOf(folderOf(d.fileName)) : folderOf(d.fileName);
      try {
        const Absyn::Path parent = Absyn::stripLast(d.path);
        if (Absyn::classFileOnDisk(Interactive::getPathedClassInProgram(parent, st.program)) ==
            inFolder(folder, "package.mo"))
          done = dropFromOrder(folder, Absyn::pathLastIdent(d.path)) && done;
      } catch (const Failure&) {
      }
    }
    if (!done) {
      ok = false;
      pending.push_back(d);
    }
  }
  st.deletedClasses = std::move(pending);
  return ok;
}

// ---- the classes of a package kept in a folder -----------------------------

// The folder whose package.mo holds, as the folder's package, the class
// that directly encloses the class at `path`.
std::optional<std::string> holdingFolder(const Absyn::Path& path, const Absyn::Program& program) {
  if (path.is<Absyn::IDENT>()) return std::nullopt;
  try {
    const Absyn::Path parent = Absyn::stripLast(path);
    const std::string file = Absyn::classFileOnDisk(Interactive::getPathedClassInProgram(parent, program));
    if (baseOf(file) != "package.mo") return std::nullopt;
    // A class written inline in the package.mo holds its classes inline.
    if (!parent.is<Absyn::IDENT>() &&
        Absyn::classFileOnDisk(Interactive::getPathedClassInProgram(Absyn::stripLast(parent), program)) == file)
      return std::nullopt;
    return folderOf(file);
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// The file of its own that a class of a package folder is written to: for
// a class made in the session (`fresh`) or renamed since (`previous` is the
// file it leaves) the file in the folder named by the class, else the file
// it was read from. nullopt for a class written inline in the package.mo, a
// sub-package kept in a folder and a class read from a file elsewhere: those
// keep the file they came from as a save has it.
struct OwnFile {
  std::string file, previous;
  bool fresh = false;
};

std::optional<OwnFile> ownFile(const Absyn::Path& path, const Interactive::Symboltable& st) {
  const Absyn::Program& program = st.program;
  const std::optional<std::string> folder = holdingFolder(path, program);
  if (!folder) return std::nullopt;
  const Absyn::Class cls = Interactive::getPathedClassInProgram(path, program);
  const std::string read = Absyn::classFileOnDisk(cls);
  const std::string file = inFolder(*folder, cls->name + ".mo");
  if (read.empty()) return OwnFile{file, "", true};
  if (folderOf(read) != *folder || baseOf(read) == "package.mo") return std::nullopt;
  if (read.size() < 3 || read.compare(read.size() - 3, 3, ".mo") != 0) return std::nullopt;
  // A class read from a file of another name moves only when renamed in the
  // session (renameClass notes the file it leaves).
  bool renamed = false;
  if (read != file)
    for (const Interactive::DeletedClass& d : st.deletedClasses) renamed = renamed || d.fileName == read;
  // A file that holds another class of the package as well stays its file.
  if (renamed)
    if (const std::vector<Absyn::ClassPart>* parts =
            Session::classParts(Interactive::getPathedClassInProgram(Absyn::stripLast(path), program)))
      for (const Absyn::ELEMENT* el : Session::sectionElements(*parts))
        if (const auto* cd = el->specification.is<Absyn::CLASSDEF>();
            cd && cd->class_->name != cls->name && Absyn::classFileOnDisk(cd->class_) == read)
          renamed = false;
  if (!renamed) return OwnFile{read, "", false};
  return OwnFile{file, read, false};
}

// Whether the class at `path`, of a package kept in a folder, was given
// another file of that folder than its own by setSourceFile (whose source
// information names the file and no place in it): a new session would read
// the class from its own file or the package's package.mo, and the other file
// would hold a second copy. Refused then, naming the rule.
bool refusedOtherFolderFile(const Absyn::Path& path, const OwnFile& own, const Absyn::Program& program) {
  if (own.fresh || !own.previous.empty()) return false;
  const Absyn::Class cls = Interactive::getPathedClassInProgram(path, program);
  const std::string named = inFolder(folderOf(own.file), cls->name + ".mo");
  if (own.file == named || cls->info.lineNumberStart != 0) return false;
  refuse(own.file, Refusal{Error::SAVE_OTHER_FOLDER_FILE, {Absyn::pathString(path), own.file, named}});
  return true;
}

// A name that stands for one entry of a folder: not empty, no "/" and no
// NUL, not "." or "..".
bool plainEntryName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// Whether the classes the file holds, as parsed now (after a byte-order
// mark), print otherwise than those of `contents` (a file that is gone or
// does not parse does).
bool differsFromFile(const Absyn::Program& contents, const std::string& file) {
  if (System::regularFileExists(file) != 0) return true;
  const long syntaxErrorsBefore = ErrorQueue::syntaxErrorCount();
  auto [parsed, status] = Parser::parseString(*textOnDisk(file));
  if (status != "Ok" || ErrorQueue::syntaxErrorCount() != syntaxErrorsBefore) return true;
  auto classes = [](const Absyn::Program& p) {
    return Dump::unparseStr(Absyn::PROGRAM{p->classes, Absyn::TOP{}, p->globalBuildTimes});
  };
  return classes(parsed) != classes(contents);
}

// The class with the file it is read from set to `to`, and so are the
// classes nested in it that were read from the same file as it.
Absyn::Class movedToFile(const Absyn::Class& cls, const std::string& to) {
  return Interactive::movedToFile(cls, Absyn::FileName(to));
}

// Writes the class at `path` to its own file of the package folder (see
// OwnFile), unless `onlyChanged` and the file holds it as it is. A class made
// in the session gets a line in the package order file; a renamed class
// takes the order file's line of its old name, and its old file goes unless a
// class of that name is stored again. The stored class then names its file.
// False when a file could not be written or removed.
bool saveOwnFile(const Absyn::Path& path, const OwnFile& own, Absyn::Program& program, bool onlyChanged) {
  // A file named by the class: the name must stand for one file of the folder.
  if ((own.fresh || !own.previous.empty()) && !plainEntryName(Absyn::pathLastIdent(path) + ".mo")) {
    Error::addMessage(Error::WRITING_FILE_ERROR, {own.file});
    return false;
  }
  // The file of a class made or renamed in the session replaces no file that
  // came there since the session read the folder (another session's save):
  // refused as a file changed on disk.
  if (own.fresh || !own.previous.empty()) {
    const SaveRun& run = *activeRun();
    std::error_code ec;
    if (run.files.find(own.file) == run.files.end() &&
        std::find(run.written.begin(), run.written.end(), own.file) == run.written.end() &&
        std::filesystem::exists(std::filesystem::symlink_status(own.file, ec))) {
      // A file a load met not parsing at all holds text the session never
      // had: the class would replace it, which no change on disk caused.
      if (const std::optional<long> line = ClassLoader::unparsedFileLine(own.file); line && own.fresh)
        refuse(own.file, Refusal{Error::SAVE_UNPARSED_FILE,
                                 {own.file, std::to_string(*line), Absyn::pathString(path)}});
      else
        refuse(own.file);
      return false;
    }
  }
  // Every class of the package read from the same file is written with it.
  const Absyn::Program contents =
      withFileSiblings(containedClassAndFile(path, program).first, own.file, program);
  if (!writeClasses(own.file, contents, !onlyChanged || own.fresh || !own.previous.empty())) return false;
  const std::string folder = folderOf(own.file);
  const std::string name = Absyn::pathLastIdent(path);
  bool ok = true;
  if (own.fresh) {
    ok = addToOrder(folder, name);
  } else if (!own.previous.empty()) {
    const std::string old = baseOf(own.previous).substr(0, baseOf(own.previous).size() - 3);
    ok = editOrder(folder, old, name);
    if (!stored(Absyn::joinPaths(Absyn::stripLast(path), Absyn::IDENT{old}), program))
      ok = removeFile(own.previous) && ok;
  }
  program = Interactive::updateStoredProgram(
      Absyn::PROGRAM{{movedToFile(Interactive::getPathedClassInProgram(path, program), own.file)},
                     Interactive::buildWithin(path), program->globalBuildTimes},
      program);
  return ok;
}

// The class with every file name under the folder `from` set under `to`
// instead, and so the classes nested in it.
Absyn::Class refiled(const Absyn::Class& cls, const std::string& from, const std::string& to) {
  Absyn::CLASS c = *cls.operator->();
  const std::string file = Absyn::classFileOnDisk(cls);
  if (file.rfind(from + "/", 0) == 0) c.info.fileName = to + file.substr(from.size());
  const Absyn::Class moved = c;
  const std::vector<Absyn::ClassPart>* parts = Session::classParts(moved);
  if (!parts) return moved;
  std::vector<Absyn::ClassPart> out = *parts;
  for (Absyn::ClassPart& part : out) {
    const bool isPublic = part.is<Absyn::PUBLIC>() != nullptr;
    if (!isPublic && !part.is<Absyn::PROTECTED>()) continue;
    std::vector<Absyn::ElementItem> items =
        isPublic ? part.as<Absyn::PUBLIC>().contents : part.as<Absyn::PROTECTED>().contents;
    for (Absyn::ElementItem& item : items) {
      const auto* ei = item.is<Absyn::ELEMENTITEM>();
      const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
      const auto* cd = el ? el->specification.is<Absyn::CLASSDEF>() : nullptr;
      if (!cd) continue;
      Absyn::ELEMENT ne = *el;
      ne.specification = Absyn::CLASSDEF{cd->replaceable_, refiled(cd->class_, from, to)};
      item = Absyn::ELEMENTITEM{ne};
    }
    if (isPublic)
      part = Absyn::PUBLIC{std::move(items)};
    else
      part = Absyn::PROTECTED{std::move(items)};
  }
  return Session::withParts(moved, std::move(out));
}

// The records of the files whose names begin with `from` take names that
// begin with `to` instead (a file or folder moved; nothing in the first run).
void moveRecords(const std::string& from, const std::string& to) {
  SaveRun& run = *activeRun();
  if (run.dry) return;
  Session::SourceFiles moved;
  for (auto it = run.files.begin(); it != run.files.end();) {
    if (it->first.rfind(from, 0) == 0) {
      moved.emplace(to + it->first.substr(from.size()), std::move(it->second));
      it = run.files.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [name, record] : moved) run.files[name] = std::move(record);
}

// A package kept in a folder of its own whose folder is due to move to the
// folder of its new name: a sub-package of a package folder renamed in the
// session, or a top-level package renamed in the session (renameClass notes
// the package.mo it renamed).
struct FolderMove {
  Absyn::Class cls;
  std::string file, oldFolder, oldName, newFolder;
  std::optional<std::string> holder;  // the folder of the enclosing package
};

std::optional<FolderMove> folderMoveDue(const Absyn::Path& path, const Interactive::Symboltable& st) {
  std::optional<Absyn::Class> cls;
  try {
    cls = Interactive::getPathedClassInProgram(path, st.program);
  } catch (const Failure&) {
    return std::nullopt;
  }
  const std::string file = Absyn::classFileOnDisk(*cls);
  const std::string oldFolder = folderOf(file);
  const std::string oldName = baseOf(oldFolder);
  if (baseOf(file) != "package.mo" || oldFolder.empty() || oldName == (*cls)->name) return std::nullopt;
  std::optional<std::string> holder;
  if (path.is<Absyn::IDENT>()) {
    bool renamed = false;
    for (const Interactive::DeletedClass& d : st.deletedClasses)
      renamed = renamed || (d.path.is<Absyn::IDENT>() && d.fileName == file && !d.renamedTo.empty());
    if (!renamed) return std::nullopt;
  } else {
    holder = holdingFolder(path, st.program);
    if (!holder || *holder != folderOf(oldFolder)) return std::nullopt;
  }
  return FolderMove{*cls, file, oldFolder, oldName, inFolder(folderOf(oldFolder), (*cls)->name), holder};
}

// Renames the folder `from` to `to` unless a file or folder `to` is there
// (the test and the rename are one step where the system offers it).
bool renameFolderNoReplace(const std::string& from, const std::string& to) {
  if (activeRun()->dry) return true;
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) return false;
  std::filesystem::rename(from, to, ec);
  return !ec;
}

// A package kept in a folder of its own and renamed in the session (see
// folderMoveDue): its folder, with every file in it, moves to the folder of
// its new name, the package order file of the enclosing package names the
// new name, and the stored classes name their files there (the caller writes
// them anew, as their within clauses changed). nullopt for any other class;
// false, with the writer's message and nothing moved, when the folder cannot
// move (a file or folder of the new name is there, or the new name is no
// plain folder name).
std::optional<bool> moveRenamedFolder(const Absyn::Path& path, Interactive::Symboltable& st) {
  const std::optional<FolderMove> due = folderMoveDue(path, st);
  if (!due) return std::nullopt;
  const auto& [cls, file, oldFolder, oldName, newFolder, holder] = *due;
  if (!plainEntryName(cls->name)) {
    Error::addMessage(Error::WRITING_FILE_ERROR, {newFolder});
    return false;
  }
  std::error_code ec;
  for (const std::string& taken : {newFolder, newFolder + ".mo"})
    if (std::filesystem::exists(std::filesystem::symlink_status(taken, ec))) {
      Error::addMessage(Error::WRITING_FILE_ERROR, {taken});
      return false;
    }
  // Every class file of the folder is written anew: none may have been
  // changed on disk since the session read it.
  bool changed = false;
  for (const auto& [name, record] : activeRun()->files)
    if (name.rfind(oldFolder + "/", 0) == 0 && changedOnDisk(name)) {
      refuse(name);
      changed = true;
    }
  if (changed) return false;
  if (!renameFolderNoReplace(oldFolder, newFolder)) {
    Error::addMessage(Error::WRITING_FILE_ERROR, {newFolder});
    return false;
  }
  moveRecords(oldFolder + "/", newFolder + "/");
  st.program = Interactive::updateStoredProgram(
      Absyn::PROGRAM{{refiled(cls, oldFolder, newFolder)}, Interactive::buildWithin(path),
                     st.program->globalBuildTimes},
      st.program);
  // The rename is settled here; deletions noted inside the folder follow it.
  const Absyn::Path oldPath = path.is<Absyn::IDENT>() ? Absyn::Path(Absyn::IDENT{oldName})
                                                      : Absyn::joinPaths(Absyn::stripLast(path), Absyn::IDENT{oldName});
  const std::string oldText = Absyn::pathString(oldPath);
  std::vector<Interactive::DeletedClass> pending;
  for (Interactive::DeletedClass d : st.deletedClasses) {
    // The notes of the renames of the package itself (one or several).
    if (d.fileName == file && !d.renamedTo.empty() && d.path.is<Absyn::IDENT>() == path.is<Absyn::IDENT>() &&
        (path.is<Absyn::IDENT>() || ModUtil::pathEqual(Absyn::stripLast(d.path), Absyn::stripLast(path))))
      continue;
    if (d.fileName == file && Absyn::pathString(d.path) == oldText) continue;
    if (d.fileName.rfind(oldFolder + "/", 0) == 0) {
      d.fileName = newFolder + d.fileName.substr(oldFolder.size());
      if (Absyn::pathString(d.path).rfind(oldText + ".", 0) == 0) {
        Absyn::Path tail = d.path;
        for (size_t n = Absyn::pathToStringList(path).size(); n > 0; --n) tail = Absyn::stripFirst(tail);
        d.path = Absyn::joinPaths(path, tail);
      }
    }
    pending.push_back(std::move(d));
  }
  st.deletedClasses = std::move(pending);
  return holder ? editOrder(*holder, oldName, cls->name) : true;
}

// The outermost package enclosing the class at `path` (or the class itself)
// whose folder is due to move: a save of a class inside it saves it whole,
// so that the files of its folder move together and all take the within
// clauses of its new name.
Absyn::Path packageToMoveFirst(const Absyn::Path& path, const Interactive::Symboltable& st) {
  std::vector<std::string> names = Absyn::pathToStringList(path);  // last first
  std::reverse(names.begin(), names.end());
  Absyn::Path prefix = Absyn::IDENT{names.front()};
  for (size_t i = 1; i < names.size(); prefix = Absyn::joinPaths(prefix, Absyn::IDENT{names[i++]}))
    if (folderMoveDue(prefix, st)) return prefix;
  return path;
}

// The public classes declared in the class at `path`, each with the file it
// is read from (its name and file, in the order of the class). Fails when no
// class is at `path`.
std::vector<std::pair<std::string, std::string>> publicNestedClasses(const Absyn::Path& path,
                                                                     const Absyn::Program& program) {
  std::vector<std::pair<std::string, std::string>> nested;
  if (const std::vector<Absyn::ClassPart>* parts =
          Session::classParts(Interactive::getPathedClassInProgram(path, program)))
    for (const Absyn::ClassPart& part : *parts)
      if (const auto* pub = part.is<Absyn::PUBLIC>())
        for (const Absyn::ElementItem& item : pub->contents) {
          const auto* ei = item.is<Absyn::ELEMENTITEM>();
          const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
          const auto* cd = el ? el->specification.is<Absyn::CLASSDEF>() : nullptr;
          if (cd) nested.emplace_back(cd->class_->name, Absyn::classFileOnDisk(cd->class_));
        }
  return nested;
}

// The files of the folder of the package at `package` that hold text no load
// gave the session (see textNeverLoaded) and whose class the package no
// longer holds (retyped in the session, then deleted or renamed): the save
// would have to remove the file, and with it that text, or leave it to bring
// the class back to the next session. Each is refused; false when there was
// one.
bool refusedGoneOverNeverLoaded(const Absyn::Path& package, const std::string& folder,
                                const Absyn::Program& program) {
  std::set<std::string> held;
  try {
    if (const std::vector<Absyn::ClassPart>* parts =
            Session::classParts(Interactive::getPathedClassInProgram(package, program)))
      for (const Absyn::ELEMENT* el : Session::sectionElements(*parts))
        if (const auto* cd = el->specification.is<Absyn::CLASSDEF>()) held.insert(cd->class_->name);
  } catch (const Failure&) {
    return false;
  }
  bool refused = false;
  for (const std::string& file : ClassLoader::filesWithTextNeverLoaded()) {
    std::string name;
    if (folderOf(file) == folder && baseOf(file) != "package.mo" && baseOf(file).size() > 3 &&
        baseOf(file).compare(baseOf(file).size() - 3, 3, ".mo") == 0)
      name = baseOf(file).substr(0, baseOf(file).size() - 3);
    else if (baseOf(file) == "package.mo" && folderOf(folderOf(file)) == folder)
      name = baseOf(folderOf(file));
    if (name.empty() || held.count(name)) continue;
    const std::optional<NeverLoaded> never = textNeverLoaded(file);
    if (!never) continue;
    refuse(file, Refusal{Error::SAVE_UNLOADED_TEXT_OF_GONE_CLASS,
                         {file, std::to_string(never->line),
                          never->wholeFile ? "left the whole file out" : "skipped part of it",
                          Absyn::pathString(Absyn::joinPaths(package, Absyn::IDENT{name}))}});
    refused = true;
  }
  return refused;
}

// What a save of a package kept in a folder owes the classes it holds in
// files of their own: each one whose text changed since it was read (or that
// is new or renamed) written to its own file, and each sub-package kept in a
// folder saved so in turn; with `all`, every one of them is written. A
// renamed sub-package moves to the folder of its new name first. False when
// a write failed.
bool saveFolderClasses(const Absyn::Path& package, const std::string& packageFile, Interactive::Symboltable& st,
                       bool all) {
  Absyn::Program& program = st.program;
  std::vector<std::string> names;
  for (const auto& [name, file] : publicNestedClasses(package, program))
    if (file != packageFile) names.push_back(name);
  const std::string folder = folderOf(packageFile);
  bool ok = !refusedGoneOverNeverLoaded(package, folder, program);
  for (const std::string& name : names) {
    const Absyn::Path path = Absyn::joinPaths(package, Absyn::IDENT{name});
    if (const std::optional<OwnFile> own = ownFile(path, st)) {
      ok = !refusedOtherFolderFile(path, *own, program) && saveOwnFile(path, *own, program, !all) && ok;
      continue;
    }
    std::string file = Absyn::classFileOnDisk(Interactive::getPathedClassInProgram(path, program));
    if (file.empty()) continue;
    if (baseOf(file) != "package.mo" || folderOf(folderOf(file)) != folder) {
      // A class placed in the package from a file elsewhere keeps that file,
      // written as a save of the class writes it.
      if (folderOf(file) == folder) continue;
      const Absyn::Program contents = containedClassAndFile(path, program).first;
      ok = writeClasses(file, withFileSiblings(contents, file, program), all) && ok;
      continue;
    }
    const std::optional<bool> moved = moveRenamedFolder(path, st);
    if (moved && !*moved) {
      ok = false;
      continue;
    }
    if (moved) file = Absyn::classFileOnDisk(Interactive::getPathedClassInProgram(path, program));
    const Absyn::Program contents = containedClassAndFile(path, program).first;
    ok = writeClasses(file, contents, all || moved.has_value()) && ok;
    ok = saveFolderClasses(path, file, st, all || moved) && ok;
  }
  return ok;
}

// A top-level class of a file named after it (One.mo holding only the class
// One), renamed in the session (renameClass notes the file it renamed): the
// file moves to the file of its new name, so that the library loads by that
// name, and the stored classes name it. The move is one rename that replaces
// nothing. nullopt for any other class; false, with the writer's message and
// nothing moved, where a file or folder of the new name is there or the new
// name is no plain file name.
std::optional<bool> moveRenamedFile(const Absyn::Path& path, const std::string& file, const Absyn::Program& contents,
                                    Interactive::Symboltable& st) {
  if (!path.is<Absyn::IDENT>() || contents->classes.size() != 1 || contents->within_.is<Absyn::WITHIN>())
    return std::nullopt;
  const Absyn::Class& cls = contents->classes.front();
  if (baseOf(file) == cls->name + ".mo" || baseOf(file) == "package.mo") return std::nullopt;
  bool renamed = false;
  for (const Interactive::DeletedClass& d : st.deletedClasses)
    renamed = renamed || (d.path.is<Absyn::IDENT>() && d.fileName == file && !d.renamedTo.empty());
  if (!renamed) return std::nullopt;
  const std::string newFile = inFolder(folderOf(file), cls->name + ".mo");
  if (!plainEntryName(cls->name + ".mo")) {
    Error::addMessage(Error::WRITING_FILE_ERROR, {newFile});
    return false;
  }
  std::error_code ec;
  for (const std::string& taken : {newFile, inFolder(folderOf(file), cls->name)})
    if (std::filesystem::exists(std::filesystem::symlink_status(taken, ec))) {
      Error::addMessage(Error::WRITING_FILE_ERROR, {taken});
      return false;
    }
  if (changedOnDisk(file)) {
    refuse(file);
    return false;
  }
  if (!renameFolderNoReplace(file, newFile)) {
    Error::addMessage(Error::WRITING_FILE_ERROR, {newFile});
    return false;
  }
  SaveRun& run = *activeRun();
  if (!run.dry)
    if (auto node = run.files.extract(file)) {
      node.key() = newFile;
      run.files.insert(std::move(node));
    }
  st.program = Interactive::updateStoredProgram(
      Absyn::PROGRAM{{movedToFile(Interactive::getPathedClassInProgram(path, st.program), newFile)}, Absyn::TOP{},
                     st.program->globalBuildTimes},
      st.program);
  std::vector<Interactive::DeletedClass> pending;
  for (Interactive::DeletedClass& d : st.deletedClasses)
    if (!(d.path.is<Absyn::IDENT>() && d.fileName == file && !d.renamedTo.empty())) pending.push_back(std::move(d));
  st.deletedClasses = std::move(pending);
  return true;
}

// What a save of the file `file`, which holds the class at `path`, owes the
// public classes nested in it that are read from files of their own (a class
// given a file of its own by setSourceFile, a class placed in the package by
// a file with a within clause): each one written as a save of it writes it,
// when its classes changed, and so the classes nested in those in turn. A
// package kept in a folder does the same through saveFolderClasses (a class
// of a package.mo is left to it). False when a write failed or was refused.
bool saveClassesElsewhere(const Absyn::Path& path, const std::string& file, Interactive::Symboltable& st) {
  std::vector<std::pair<std::string, std::string>> nested;  // name, file
  try {
    nested = publicNestedClasses(path, st.program);
  } catch (const Failure&) {
    return true;
  }
  bool ok = true;
  for (const auto& [name, nestedFile] : nested) {
    if (nestedFile.empty() || baseOf(nestedFile) == "package.mo") continue;
    const Absyn::Path inner = Absyn::joinPaths(path, Absyn::IDENT{name});
    if (nestedFile != file) {
      try {
        const Absyn::Program contents = containedClassAndFile(inner, st.program).first;
        ok = writeClasses(nestedFile, withFileSiblings(contents, nestedFile, st.program), false) && ok;
      } catch (const Failure&) {
        // A short class definition or the like: its file is written by a
        // save of it.
        continue;
      }
    }
    ok = saveClassesElsewhere(inner, nestedFile, st) && ok;
  }
  return ok;
}

// One run of a save (see SaveRun): false when a write failed or was refused.
bool saveOnce(const Absyn::Path& named, Interactive::Symboltable& st) {
  const Absyn::Path path = packageToMoveFirst(named, st);
  bool ok = true;
  Absyn::Path saved = path;
  std::string file;
  // A renamed sub-package of a folder takes the folder of its new name.
  const std::optional<bool> moved = moveRenamedFolder(path, st);
  if (moved && !*moved) return false;
  const std::optional<OwnFile> own = ownFile(path, st);
  if (own && refusedOtherFolderFile(path, *own, st.program)) return false;
  if (own && (own->fresh || !own->previous.empty())) {
    // A class of a package folder made or renamed in the session goes to
    // the file of its name.
    ok = saveOwnFile(path, *own, st.program, false);
    file = own->file;
  } else {
    Absyn::Program contents;
    try {
      std::tie(contents, file) = containedClassAndFile(path, st.program);
    } catch (const Failure&) {
      contents = Interactive::getSurroundingPackage(path, st.program);
      require(!Session::classParts(contents->classes.front()));
      file = Absyn::classFileOnDisk(Interactive::getPathedClassInProgram(path, st.program));
    }
    require(!file.empty());
    const Absyn::Class& top = contents->classes.front();
    const auto* within = contents->within_.is<Absyn::WITHIN>();
    saved = within ? Absyn::joinPaths(within->path, Absyn::IDENT{top->name}) : Absyn::Path(Absyn::IDENT{top->name});
    const bool folderPackage = baseOf(file) == "package.mo" && ModUtil::pathEqual(saved, path);
    contents = withFileSiblings(contents, file, st.program);
    // A renamed library of one file takes the file of its new name.
    const std::optional<bool> fileMoved = moveRenamedFile(saved, file, contents, st);
    if (fileMoved && !*fileMoved) return false;
    if (fileMoved) std::tie(contents, file) = containedClassAndFile(saved, st.program);
    // Each file, the package.mo of a folder and every file of the folder, is
    // written only when its classes changed, and so are the classes the
    // package holds in files of their own.
    ok = writeClasses(file, contents, moved.has_value() || fileMoved.has_value());
    if (folderPackage)
      ok = saveFolderClasses(saved, file, st, moved.has_value()) && ok;
    else if (baseOf(file) != "package.mo" && !ownFile(saved, st))
      ok = saveClassesElsewhere(saved, file, st) && ok;
  }
  if (!st.deletedClasses.empty()) ok = settleDeletions(saved, file, st) && ok;
  return ok;
}

// The file the named class was loaded from, written anew (at the absolute
// name it had when it was read): it holds the outermost class stored in that
// file (with the within clause that places it), without the classes nested
// in it that came from files of their own, so that a class of a package kept
// in a directory rewrites its own file and no other. A file whose outermost
// class is a short definition, an enumeration or the like holds no other
// class and is written as it is. The classes deleted from the saved class
// since they were loaded take their files with them (see settleDeletions).
// A file whose classes the session did not change since it read or wrote the
// file is left as it is on disk; where the session changed the classes of a
// file that was changed on disk since, the save answers false, naming the
// file, and writes nothing (see SaveRun).
Answer save(const Command& c) {
  requireArity(c, 1);
  const Absyn::Path named = classArg(c, 0);
  struct Active {
    SaveRun* outer = activeRun();
    ~Active() { activeRun() = outer; }
  } active;
  const Session::SourceFiles files = c.st.sourceFiles ? *c.st.sourceFiles : Session::SourceFiles{};
  SaveRun dry{true, files, {}, {}, {}, filesNotWhole(c.st.program)};
  activeRun() = &dry;
  ErrorQueue::setCheckpoint();
  try {
    Interactive::Symboltable st = c.st;
    // One more holder of the program, so that no change of the first run is
    // made in place in the session's program.
    const Absyn::Program held = c.st.program;
    saveOnce(named, st);
  } catch (const Failure&) {
  }
  ErrorQueue::rollBack();
  if (!dry.conflicts.empty()) {
    for (const Refusal& why : dry.refusals) Error::addMessage(why.id, why.args);
    return c.answer(Values::BOOL{false});
  }
  SaveRun run{false, files, {}, {}, {}, dry.notWhole};
  activeRun() = &run;
  try {
    Interactive::Symboltable st = c.st;
    const bool ok = saveOnce(named, st);
    st.sourceFiles = std::make_shared<const Session::SourceFiles>(std::move(run.files));
    // The classes a save gives the files they were written to are new
    // nodes: those not loaded whole stay so.
    SCodeUtil::keepNotLoadedWhole(c.st.program, st.program);
    return c.answer(Values::BOOL{ok}, st);
  } catch (const Failure&) {
  }
  return c.answer(Values::BOOL{false});
}

Answer saveAll(const Command& c) {
  requireArity(c, 1);
  const std::string& file = stringArg(c, 0);
  if (refusedNotWhole(file, SCodeUtil::notLoadedWhole(c.st.program))) return c.answer(Values::BOOL{false});
  const std::string text = Dump::unparseStr(c.st.program);
  System::writeFile(file, text);
  return c.answer(Values::BOOL{true}, afterWrite(c.st, file, text, c.st.program));
}

Answer saveTotalModel(const Command& c) {
  requireArity(c, 2);
  const std::string& file = stringArg(c, 0);
  const Absyn::Path& path = classArg(c, 1);
  storedClass(path, c.st);
  const Absyn::Program written = Interactive::getTotalProgram(path, c.st.program);
  const std::vector<SCodeUtil::NotLoadedWhole> held = SCodeUtil::notLoadedWhole(written);
  if (!held.empty()) {
    const SCodeUtil::NotLoadedWhole& n = held.front();
    Error::addMessage(Error::SAVE_TOTAL_NOT_LOADED_WHOLE, {Absyn::pathString(path), Absyn::pathString(n.path),
                                                           n.where.file, std::to_string(n.where.line)});
    return c.answer(Values::BOOL{false});
  }
  if (refusedNotWhole(file, lostByWrite(file, {}, c.st.program))) return c.answer(Values::BOOL{false});
  const std::string text = Dump::unparseStr(written);
  System::writeFile(file, text);
  return c.answer(Values::BOOL{true}, afterWrite(c.st, file, text, written));
}

Answer list(const Command& c) {
  if (c.args.empty()) return c.answer(Values::STRING{Dump::unparseStr(c.st.program)});
  requireArity(c, 1);
  const Absyn::Class cls = storedClass(classArg(c, 0), c.st);
  return c.answer(Values::STRING{Dump::unparseStr(oneClassProgram(cls))});
}

// The script's statements against the table: their replies and "\ntrue",
// or false (table unchanged) when the file cannot be read, does not parse or
// a statement fails. The name comes escaped as a string literal of a command
// (the driver's -s road builds one) and is un-escaped first.
Answer runScript(const Command& c) {
  requireArity(c, 1);
  const std::string file = Util::rawStringToInputString(stringArg(c, 0));
  try {
    require(System::regularFileExists(file) == 0);
    noteScriptRun(file);
    const std::string text = System::readFile(file);
    auto [statements, status] = Parser::parseExpString(text);
    require(status == "Ok");
    auto [reply, st] = Interactive::evaluate(statements, c.st, true);
    return c.answer(Values::STRING{reply + "\ntrue"}, st);
  } catch (const Failure&) {
  }
  // A script that is not there is named as loadFile names a missing file.
  if (System::regularFileExists(file) != 0) Parser::reportUnopenableFile(file);
  return c.answer(Values::BOOL{false});
}

Answer cd(const Command& c) {
  if (c.args.empty()) return c.answer(Values::STRING{forwardSlashes(System::pwd())});
  requireArity(c, 1);
  const std::string& dir = stringArg(c, 0);
  if (System::cd(dir) == 0) return c.answer(Values::STRING{forwardSlashes(System::pwd())});
  if (System::directoryExists(dir) != 0)
    return c.answer(Values::STRING{"Error, directory " + dir + " does not exist,"});
  fail();
}

Answer help(const Command& c) {
  requireArity(c, 0);
  const std::string dir = System::trim(Settings::getInstallationDirectoryPath(), "\"");
  const std::string file =
      dir + System::pathDelimiter() + "bin" + System::pathDelimiter() + "zub_helptext.txt";
  print(file);
  return c.answer(Values::STRING{System::readFile(file)});
}

Answer echo(const Command& c) {
  requireArity(c, 1);
  auto [cache, v, st] = Ceval::ceval(c.cache, c.env, c.args[0], true, c.st, std::nullopt, c.mode);
  const auto* b = v.is<Values::BOOL>();
  if (!b || !st) fail();
  Settings::setEcho(b->boolean ? 1 : 0);
  return {cache, v, c.st};
}

Answer timing(const Command& c) {
  requireArity(c, 1);
  const double t1 = System::cpuTime();
  auto [cache, v, st] = Ceval::ceval(c.cache, c.env, c.args[0], true, c.st, std::nullopt, c.mode);
  if (!st) fail();
  const double t2 = System::cpuTime();
  return {cache, Values::REAL{t2 - t1}, *st};
}

}  // namespace

std::optional<Answer> programCommand(const std::string& name, const Command& c) {
  if (name == "loadModel") return loadModel(c);
  if (name == "loadFile") return loadFile(c);
  if (name == "saveModel") return saveModel(c);
  if (name == "save") return save(c);
  if (name == "saveAll") return saveAll(c);
  if (name == "saveTotalModel") return saveTotalModel(c);
  if (name == "list") return list(c);
  if (name == "runScript") return runScript(c);
  if (name == "readFile" || name == "readFileNoNumeric") {
    requireArity(c, 1);
    const std::string& file = stringArg(c, 0);
    return c.answer(
        Values::STRING{name == "readFile" ? System::readFile(file) : System::readFileNoNumeric(file)});
  }
  if (name == "cd") return cd(c);
  if (name == "system") {
    requireArity(c, 1);
    return c.answer(Values::INTEGER{System::systemCall(stringArg(c, 0))});
  }
  if (name == "help") return help(c);
  if (name == "echo") return echo(c);
  if (name == "clear") {
    requireArity(c, 0);
    return c.answer(Values::BOOL{true}, Interactive::emptySymboltable());
  }
  if (name == "clearVariables") {
    requireArity(c, 0);
    Interactive::Symboltable st = c.st;
    st.variables.clear();
    return c.answer(Values::BOOL{true}, st);
  }
  if (name == "clearCache") {
    requireArity(c, 0);
    return c.answer(Values::BOOL{true}, Interactive::withInstantiatedClasses(c.st, {}));
  }
  if (name == "getErrorString" || name == "getMessagesString") {
    requireArity(c, 0);
    return c.answer(Values::STRING{ErrorQueue::printMessagesStr()});
  }
  if (name == "getMessagesStringInternal") {
    requireArity(c, 0);
    return c.answer(Values::STRING{ErrorQueue::getMessagesStr()});
  }
  if (name == "clearMessages") {
    requireArity(c, 0);
    ErrorQueue::clearMessages();
    return c.answer(Values::BOOL{true});
  }
  if (name == "timing") return timing(c);
  if (name == "typeOf") {
    // The type of the session variable, printed as source.
    requireArity(c, 1);
    const auto* code = c.args[0].is<DAE::CODE>();
    if (!code) fail();
    const auto* var = code->code.is<Absyn::C_VARIABLENAME>();
    if (!var) fail();
    const auto* id = var->componentRef.is<Absyn::CREF_IDENT>();
    if (!id) fail();
    for (const Interactive::InteractiveVariable& v : c.st.variables)
      if (v.name == id->name) return c.answer(Values::STRING{Types::unparseType(*v.type)});
    fail();
  }
  return std::nullopt;
}

}  // namespace CevalScript::detail
