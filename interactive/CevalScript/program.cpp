// The program, file and script commands: loading and saving classes,
// listing the stored program, running scripts, reading files, the working
// directory, the help text, echo, resetting the session and the message
// queue, timing.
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

// The file the named class was loaded from, written anew: it holds the
// outermost class stored in that file (with the within clause that places
// it), without the classes nested in it that came from files of their own,
// so that a class of a package kept in a directory rewrites its own file and
// no other. A file whose outermost class is a short definition, an
// enumeration or the like holds no other class and is written as it is.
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
    return c.answer(Values::BOOL{true});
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
