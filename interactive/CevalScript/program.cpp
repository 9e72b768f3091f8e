// The program, file and script commands: loading and saving classes,
// listing the stored program, running scripts, reading files, the working
// directory, the help text, echo, resetting the session and the message
// queue, timing.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <tuple>

#include "frontend/Ceval.hpp"
#include "model/Dump.hpp"
#include "model/Types.hpp"
#include "interactive/ClassLoader.hpp"
#include "interactive/CevalScript/internal.hpp"
#include "frontend/Session/instantiated.hpp"
#include "parser/Parser.hpp"
#include "base/Builtin.hpp"
#include "base/ErrorQueue.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

namespace CevalScript::detail {

namespace {

std::string forwardSlashes(std::string s) {
  for (char& ch : s)
    if (ch == '\\') ch = '/';
  return s;
}

// A library whose files held syntax errors is stored all the same (the
// classes around the errors are refused when instantiated) but answers
// false, as loadFile answers for a file, its messages kept.
Answer loadModel(const Command& c) {
  requireArity(c, 1);
  const Absyn::Path& path = classArg(c, 0);
  try {
    const std::string libraryPath = Settings::getModelicaPath();
    const long syntaxErrorsBefore = ErrorQueue::syntaxErrorCount();
    const Absyn::Program loaded = ClassLoader::loadClass(path, libraryPath);
    // The classes instantiated before may name replaced classes: forgotten.
    Interactive::Symboltable st = Interactive::withInstantiatedClasses(c.st, {});
    st.program = Interactive::updateProgram(loaded, c.st.program);
    return c.answer(Values::BOOL{ErrorQueue::syntaxErrorCount() == syntaxErrorsBefore}, st);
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
// placed where its within clause says.
Answer loadFile(const Command& c) {
  requireArity(c, 1);
  const std::string& file = stringArg(c, 0);
  try {
    const long syntaxErrorsBefore = ErrorQueue::syntaxErrorCount();
    const Absyn::Program loaded = ClassLoader::loadFile(file);
    require(ErrorQueue::syntaxErrorCount() == syntaxErrorsBefore);
    Interactive::Symboltable st = c.st;
    const auto& p = loaded.as<Absyn::PROGRAM>();
    st.program = p.within_.is<Absyn::WITHIN>() ? insertWithin(p, c.st.program)
                                                : Interactive::updateProgram(loaded, c.st.program);
    return c.answer(Values::BOOL{true}, st);
  } catch (const Failure&) {
  }
  return c.answer(Values::BOOL{false});
}

Answer saveModel(const Command& c) {
  requireArity(c, 2);
  const std::string& file = stringArg(c, 0);
  const Absyn::Path& path = classArg(c, 1);
  try {
    const Absyn::Class cls = storedClass(path, c.st);
    System::writeFile(file, Dump::unparseStr(oneClassProgram(cls)));
    return c.answer(Values::BOOL{true});
  } catch (const Failure&) {
  }
  Error::addMessage(Error::LOOKUP_ERROR, {Absyn::pathString(path), "global"});
  return c.answer(Values::BOOL{false});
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

// The package order file of the folder without the line naming the class.
bool dropFromOrder(const std::string& folder, const std::string& name) {
  const std::string order = inFolder(folder, "package.order");
  if (System::regularFileExists(order) != 0) return true;
  const std::string text = System::readFile(order);
  std::string kept;
  bool dropped = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (System::trim(line, " \t") == name)
      dropped = true;
    else
      kept += text.substr(start, next - start);
    start = next;
  }
  if (!dropped) return true;
  try {
    System::writeFile(order, kept);
    return true;
  } catch (const Failure&) {
    return false;
  }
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
    if (stored(d.path, st.program) || d.fileName == file) continue;
    // The innermost enclosing class read from the same file holds it there.
    std::optional<Absyn::Path> holder;
    for (Absyn::Path p = Absyn::stripLast(d.path);; p = Absyn::stripLast(p)) {
      try {
        if (Absyn::classFilename(Interactive::getPathedClassInProgram(p, st.program)) == d.fileName) {
          holder = p;
          break;
        }
      } catch (const Failure&) {
      }
      if (p.is<Absyn::IDENT>()) break;
    }
    bool done = true;
    if (holder) {
      try {
        auto [contents, holderFile] = Interactive::getContainedClassAndFile(*holder, st.program);
        System::writeFile(holderFile, Dump::unparseStr(contents));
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
        if (Absyn::classFilename(Interactive::getPathedClassInProgram(parent, st.program)) ==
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

// The file the named class was loaded from, written anew: it holds the
// outermost class stored in that file (with the within clause that places
// it), without the classes nested in it that came from files of their own,
// so that a class of a package kept in a directory rewrites its own file and
// no other. A file whose outermost class is a short definition, an
// enumeration or the like holds no other class and is written as it is.
// The classes deleted from the saved class since they were loaded take their
// files with them (see settleDeletions).
Answer save(const Command& c) {
  requireArity(c, 1);
  const Absyn::Path& path = classArg(c, 0);
  try {
    Absyn::Program contents;
    std::string file;
    try {
      std::tie(contents, file) = Interactive::getContainedClassAndFile(path, c.st.program);
    } catch (const Failure&) {
      contents = Interactive::getSurroundingPackage(path, c.st.program);
      require(!Session::classParts(contents->classes.front()));
      file = Absyn::classFilename(storedClass(path, c.st));
    }
    require(!file.empty());
    System::writeFile(file, Dump::unparseStr(contents));
    if (c.st.deletedClasses.empty()) return c.answer(Values::BOOL{true});
    const Absyn::Class& top = contents->classes.front();
    const auto* within = contents->within_.is<Absyn::WITHIN>();
    const Absyn::Path saved = within ? Absyn::joinPaths(within->path, Absyn::IDENT{top->name})
                                     : Absyn::Path(Absyn::IDENT{top->name});
    Interactive::Symboltable st = c.st;
    const bool settled = settleDeletions(saved, file, st);
    return c.answer(Values::BOOL{settled}, st);
  } catch (const Failure&) {
  }
  return c.answer(Values::BOOL{false});
}

Answer saveAll(const Command& c) {
  requireArity(c, 1);
  System::writeFile(stringArg(c, 0), Dump::unparseStr(c.st.program));
  return c.answer(Values::BOOL{true});
}

Answer saveTotalModel(const Command& c) {
  requireArity(c, 2);
  const std::string& file = stringArg(c, 0);
  const Absyn::Path& path = classArg(c, 1);
  storedClass(path, c.st);
  System::writeFile(file, Dump::unparseStr(Interactive::getTotalProgram(path, c.st.program)));
  return c.answer(Values::BOOL{true});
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
    const std::string text = System::readFile(file);
    auto [statements, status] = Parser::parseExpString(text);
    require(status == "Ok");
    auto [reply, st] = Interactive::evaluate(statements, c.st, true);
    return c.answer(Values::STRING{reply + "\ntrue"}, st);
  } catch (const Failure&) {
  }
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
