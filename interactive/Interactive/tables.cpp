// The two command tables of the editor interface, as data: each command has
// its name and its forms, a form the kinds of its positional arguments, its
// rule for named arguments and the body that runs. A statement is a command
// when it is one call of a single-identifier name; the first form of the
// name whose arguments fit runs, and when it fails the table fails, so that
// the call falls through to the next table and to ordinary evaluation.
#include <functional>
#include <optional>

#include "model/Dump.hpp"
#include "interactive/ClassLoader.hpp"
#include "interactive/Interactive.hpp"
#include "interactive/Interactive/edit.hpp"
#include "interactive/Interactive/query.hpp"
#include "interactive/Refactor.hpp"
#include "frontend/SCodeUtil/skipped.hpp"
#include "frontend/Static.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "model/Error.hpp"

namespace Interactive {

namespace {

using Reply = std::pair<std::string, Symboltable>;

// Argument kinds: a reference (C), a single-identifier reference (N), a
// string (S), an integer (I) or Boolean (B) literal, any expression (E), a
// quoted modification (M), and arrays of Booleans or of one string.
enum class Kind { C, N, S, I, B, E, M, AB4, AB5, AB2, AS1 };
// Named arguments: must be absent, are not looked at, or go to the body.
enum class Named { None, Ignored, Passed };

// The arguments of one matched call.
struct Call {
  const std::vector<Absyn::Exp>& args;
  const std::vector<Absyn::NamedArg>& named;

  const Absyn::ComponentRef& cref(size_t i) const { return args[i].as<Absyn::CREF>().componentRef; }
  std::string name(size_t i) const { return cref(i).as<Absyn::CREF_IDENT>().name; }
  const std::string& str(size_t i) const { return args[i].as<Absyn::STRING>().value; }
  long integer(size_t i) const { return args[i].as<Absyn::INTEGER>().value; }
  bool flag(size_t i) const { return args[i].as<Absyn::BOOL>().value; }
  const Absyn::Exp& exp(size_t i) const { return args[i]; }
  const Absyn::Modification& mod(size_t i) const {
    return args[i].as<Absyn::CODE>().code.as<Absyn::C_MODIFICATION>().modification;
  }
  const std::vector<Absyn::Exp>& array(size_t i) const { return args[i].as<Absyn::ARRAY>().arrayExp; }
  Absyn::Path path(size_t i) const { return Absyn::crefToPath(cref(i)); }
};

using Body = std::function<Reply(const Call&, const Symboltable&)>;

struct Form {
  std::vector<Kind> kinds;
  Named named;
  Body body;
  // Matches any positional arguments (a catch-all form).
  bool anyArgs = false;
};

struct Command {
  const char* name;
  std::vector<Form> forms;
};

bool isArrayOf(const Absyn::Exp& e, size_t count, bool booleans) {
  const auto* a = e.is<Absyn::ARRAY>();
  if (!a || a->arrayExp.size() != count) return false;
  for (const Absyn::Exp& x : a->arrayExp)
    if (booleans ? !x.is<Absyn::BOOL>() : !x.is<Absyn::STRING>()) return false;
  return true;
}

bool fits(Kind k, const Absyn::Exp& e) {
  switch (k) {
    case Kind::C: return e.is<Absyn::CREF>();
    case Kind::N: {
      const auto* c = e.is<Absyn::CREF>();
      return c && c->componentRef.is<Absyn::CREF_IDENT>();
    }
    case Kind::S: return e.is<Absyn::STRING>();
    case Kind::I: return e.is<Absyn::INTEGER>();
    case Kind::B: return e.is<Absyn::BOOL>();
    case Kind::E: return true;
    case Kind::M: {
      const auto* c = e.is<Absyn::CODE>();
      return c && c->code.is<Absyn::C_MODIFICATION>();
    }
    case Kind::AB4: return isArrayOf(e, 4, true);
    case Kind::AB5: return isArrayOf(e, 5, true);
    case Kind::AB2: return isArrayOf(e, 2, true);
    case Kind::AS1: return isArrayOf(e, 1, false);
  }
  return false;
}

bool matches(const Form& f, const Absyn::FUNCTIONARGS& fa) {
  if (f.named == Named::None && !fa.argNames.empty()) return false;
  if (f.anyArgs) return true;
  if (fa.args.size() != f.kinds.size()) return false;
  for (size_t i = 0; i < fa.args.size(); ++i)
    if (!fits(f.kinds[i], fa.args[i])) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Reply and state helpers.

std::string boolText(bool b) { return b ? "true" : "false"; }

// An edit's new program: the classes instantiated before may read what it
// changed, and the attribute queries must not answer from them.
Symboltable withProgram(const Symboltable& st, Absyn::Program program) {
  Symboltable next = st;
  next.program = std::move(program);
  next.instantiatedClasses = nullptr;
  return next;
}

// After a rename: the stored program changes and the instantiated classes,
// variables and compiled functions, which may name the old names, go.
Symboltable renamed(const Symboltable& st, Absyn::Program program) {
  Symboltable next = withProgram(st, std::move(program));
  next.variables.clear();
  next.compiledFunctions = nullptr;
  return next;
}

// The class an edit names, or none with the message of its refusal queued.
std::optional<Absyn::Class> classThere(const Absyn::ComponentRef& classRef, const Absyn::Program& program) {
  try {
    return getPathedClassInProgram(Absyn::crefToPath(classRef), program);
  } catch (const Failure&) {
    Error::addMessage(Error::LOOKUP_ERROR, {Absyn::printComponentRefStr(classRef), "global"});
    return std::nullopt;
  }
}

// What an edit of a component of a class finds missing, queued as the
// message of its refusal: false when the class is not stored, or when it
// declares no component of the name in its own sections.
bool componentThere(const Absyn::ComponentRef& classRef, const std::string& name, const Absyn::Program& program) {
  const std::optional<Absyn::Class> cls = classThere(classRef, program);
  if (!cls) return false;
  if (const std::vector<Absyn::ClassPart>* parts = edit::classParts(*cls))
    for (const Absyn::ELEMENT* el : Session::sectionElements(*parts))
      if (const auto* comps = el->specification.is<Absyn::COMPONENTS>())
        for (const Absyn::ComponentItem& item : comps->components)
          if (item.component.name == name) return true;
  Error::addMessage(Error::EDIT_REFUSED, {"Class " + Absyn::printComponentRefStr(classRef),
                                          "it declares no component " + name});
  return false;
}

// The reply of addComponent: true when the component was added, else false
// with the reason queued.
Reply addComponentCommand(const Call& c, const Symboltable& st) {
  auto [program, reply] = addComponent(c.name(0), c.cref(1), c.cref(2), c.named, st.program);
  if (reply.rfind("Ok", 0) == 0) return {"true", withProgram(st, program)};
  const std::string cls = Absyn::printComponentRefStr(c.cref(2));
  bool parts = false;
  try {
    parts = edit::classParts(getPathedClassInProgram(Absyn::crefToPath(c.cref(2)), st.program)) != nullptr;
  } catch (const Failure&) {
  }
  if (reply.rfind("false", 0) == 0)
    Error::addMessage(Error::LOOKUP_ERROR, {cls, "global"});
  else if (!parts)
    Error::addMessage(Error::EDIT_REFUSED,
                      {"Class " + cls, "it holds no element list to add the component " + c.name(0) + " to"});
  else
    // The prefixes the type's annotation gives cannot be used.
    Error::addMessage(Error::EDIT_REFUSED, {"Class " + cls, "a component " + c.name(0) + " of type " +
                                                                Absyn::printComponentRefStr(c.cref(1)) +
                                                                " cannot be declared with the prefixes its type gives"});
  return {"false", st};
}

// The reply of deleteComponent: true when the declaration was removed, else
// false with the reason queued. A component declared together with others
// is not deleted (the declaration would go with them).
Reply deleteComponentCommand(const Call& c, const Symboltable& st) {
  auto [program, reply] = deleteComponent(c.name(0), c.cref(1), st.program);
  if (reply.rfind("true", 0) == 0) return {"true", withProgram(st, program)};
  if (componentThere(c.cref(1), c.name(0), st.program))
    Error::addMessage(Error::EDIT_REFUSED, {"Class " + Absyn::printComponentRefStr(c.cref(1)),
                                            "the component " + c.name(0) +
                                                " is declared together with other components"});
  return {"false", st};
}

// The reply of deleteConnection: Ok when the connection, written either way
// round, was removed, else Error with the reason queued.
Reply deleteConnectionCommand(const Call& c, const Symboltable& st) {
  auto [reply, program] = deleteConnection(c.cref(2), c.cref(0), c.cref(1), st.program);
  if (reply == "Ok") return {reply, withProgram(st, program)};
  if (classThere(c.cref(2), st.program))
    Error::addMessage(Error::EDIT_REFUSED, {"Class " + Absyn::printComponentRefStr(c.cref(2)),
                                            "it has no connection between " + Dump::printComponentRefStr(c.cref(0)) +
                                                " and " + Dump::printComponentRefStr(c.cref(1))});
  return {"Error", st};
}

// A query that elaborates annotations: its messages never reach the client,
// whether it succeeds or fails.
Body guarded(Body body) {
  return [body = std::move(body)](const Call& c, const Symboltable& st) -> Reply {
    ErrorQueue::setCheckpoint();
    try {
      Reply r = body(c, st);
      ErrorQueue::rollBack();
      return r;
    } catch (...) {
      ErrorQueue::rollBack();
      throw;
    }
  };
}

// The one marked place where a command whose query is not built yet fails,
// so that its call falls through to ordinary evaluation.
[[noreturn]] Reply queryNotAvailable() { fail(); }

Body notAvailable() {
  return [](const Call&, const Symboltable&) -> Reply { queryNotAvailable(); };
}

// A query on the stored program whose text is the reply; the state stays.
template <typename F>
Body query(F f) {
  return [f](const Call& c, const Symboltable& st) -> Reply { return {f(c, st.program), st}; };
}

Absyn::Program oneClassProgram(const Absyn::Class& cls, Absyn::Within within) {
  return Absyn::PROGRAM{{cls}, std::move(within), Absyn::TimeStamp{0.0, 0.0}};
}

Absyn::Class newModelClass(const std::string& name, const Absyn::Info& info = Absyn::dummyInfo) {
  return Absyn::CLASS{name,  false, false, false, Absyn::R_MODEL{}, Absyn::PARTS{{Absyn::PUBLIC{{}}}, std::nullopt},
                      info};
}

// A new model of createModel and newModel, merged into the package at
// `package` (among the top-level classes without one). Refused with the
// reason queued, the program unchanged, where the package is not stored or
// holds no sections, or where the name is in use there (the merge would put
// the new class in the place of a class of that name). Inside a package
// written in a file the class is of that file, so that a save of the file
// writes it; in a package kept in a folder it has no file yet, and the save
// of the package gives it a file of its own there.
Reply addNewModel(const std::string& name, const std::optional<Absyn::Path>& package, const Symboltable& st) {
  Absyn::Info info = Absyn::dummyInfo;
  if (package) {
    const std::string at = Absyn::pathString(*package);
    std::optional<Absyn::Class> enclosing;
    try {
      enclosing = getPathedClassInProgram(*package, st.program);
    } catch (const Failure&) {
      Error::addMessage(Error::LOOKUP_ERROR, {at, "global"});
      return {"false", st};
    }
    if (!edit::classParts(*enclosing)) {
      Error::addMessage(Error::EDIT_REFUSED, {"Class " + at, "it holds no element list to add the class " + name + " to"});
      return {"false", st};
    }
    const std::string file = Absyn::classFilename(*enclosing);
    const Absyn::FileName fileName = (*enclosing)->info.fileName;  // with its name on disk
    const size_t slash = file.rfind('/');
    const bool packageFile = file.substr(slash == std::string::npos ? 0 : slash + 1) == "package.mo";
    bool folder = false;
    try {
      folder = packageFile && (package->is<Absyn::IDENT>() ||
                               Absyn::classFilename(getPathedClassInProgram(Absyn::stripLast(*package), st.program)) != file);
    } catch (const Failure&) {
    }
    if (!folder) info.fileName = fileName;
  }
  if (const std::optional<std::string> user = edit::nameInUse(st.program, package, name)) {
    Error::addMessage(Error::EDIT_REFUSED, {package ? "Class " + Absyn::pathString(*package) : "The program",
                                            "the name " + name + " is in use by " + *user});
    return {"false", st};
  }
  const Absyn::Program one =
      oneClassProgram(newModelClass(name, info), package ? Absyn::Within{Absyn::WITHIN{*package}} : Absyn::TOP{});
  return {"true", withProgram(st, updateStoredProgram(one, st.program))};
}

// ---------------------------------------------------------------------------
// Bodies of the first table that are more than a query call.

// A file with a syntax error the parser recovered from stores nothing: its
// classes would be stored with the broken parts dropped, and a later save
// would write the file back without them. A library's package.mo whose
// folder holds a file that does not parse at all is stored as loadModel
// stores it (ClassLoader::storeLibrary): a class the session held there
// keeps the session's copy.
Reply loadFileInteractive(const Call& c, const Symboltable& st) {
  const std::string& file = c.str(0);
  const long syntaxErrorsBefore = ErrorQueue::syntaxErrorCount();
  const ErrorQueue::QueueMark mark = ErrorQueue::queueEnd();
  try {
    const ClassLoader::LoadMarks marks;
    const ClassLoader::ReadRecord record;
    const Absyn::Program loaded = ClassLoader::loadFile(file, &st.program);
    require(ErrorQueue::syntaxErrorCount() == syntaxErrorsBefore);
    const Absyn::Program merged = updateProgram(loaded, st.program);
    return {getTopClassnames(loaded),
            ClassLoader::storeLibrary(st, ClassLoader::withReadFiles(withProgram(st, merged), record), loaded, marks)};
  } catch (const Failure&) {
  }
  if (ErrorQueue::syntaxErrorCount() != syntaxErrorsBefore) return {"error", st};
  if (System::regularFileExists(file) != 0) return {"error", st};
  // A package that cannot be placed where its within clause says (message
  // queued by the loader).
  if (ErrorQueue::queuedSince(mark, Error::LOOKUP_ERROR)) return {"error", st};
  try {
    Parser::parseFile(file);
  } catch (const Failure&) {
    return {"error", st};
  }
  if (ErrorQueue::syntaxErrorCount() != syntaxErrorsBefore) return {"error", st};
  fail();
}

Reply getClassNames(const Call& c, const Symboltable& st) {
  try {
    if (c.args.empty()) return {getTopClassnames(st.program), st};
    if (c.args.size() == 1 && c.args[0].is<Absyn::CREF>()) return {getClassnamesInPath(c.path(0), st.program), st};
  } catch (const Failure&) {
  }
  return {"{}", st};
}

Reply createModel(const Call& c, const Symboltable& st) {
  const Absyn::ComponentRef& ref = c.cref(0);
  if (const auto* id = ref.is<Absyn::CREF_IDENT>()) return addNewModel(id->name, std::nullopt, st);
  if (!ref.is<Absyn::CREF_QUAL>()) fail();
  const Absyn::Path path = c.path(0);
  return addNewModel(Absyn::pathLastIdent(path), Absyn::stripLast(path), st);
}

// A class of a package kept in a folder, read from a file of its own there:
// renamed, it leaves that file, which the next save settles as it settles
// the file of a deleted class.
std::optional<DeletedClass> leftFile(const Absyn::Path& path, const Absyn::Program& program) {
  try {
    const std::string file = Absyn::classFileOnDisk(getPathedClassInProgram(path, program));
    const size_t slash = file.rfind('/');
    if (path.is<Absyn::IDENT>() || slash == std::string::npos || file.substr(slash + 1) == "package.mo") return std::nullopt;
    if (Absyn::classFileOnDisk(getPathedClassInProgram(Absyn::stripLast(path), program)) !=
        file.substr(0, slash) + "/package.mo")
      return std::nullopt;
    if (System::regularFileExists(file) != 0) return std::nullopt;
    return DeletedClass{path, file};
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// A deleted class is noted with its file, which the next save of the file
// that held it settles.
Reply deleteClassCommand(const Call& c, const Symboltable& st) {
  const Absyn::Path path = c.path(0);
  std::string file;
  try {
    file = Absyn::classFileOnDisk(getPathedClassInProgram(path, st.program));
  } catch (const Failure&) {
  }
  auto [reply, program] = deleteClass(path, st.program);
  Symboltable next = withProgram(st, std::move(program));
  // A class that came from no file on the disk (a command's text) owes none.
  if (reply == "true" && !file.empty() && System::regularFileExists(file) == 0)
    next.deletedClasses.push_back(DeletedClass{path, file});
  return {reply, std::move(next)};
}

Reply newModel(const Call& c, const Symboltable& st) { return addNewModel(c.name(0), c.path(1), st); }

// The component's first identifier names no component of the class: the
// command's error reply, the program unchanged.
Reply componentModifierValue(const Call& c, const Symboltable& st) {
  const Absyn::ComponentRef& comp = c.cref(1);
  const Absyn::Modification& mod = c.mod(2);
  const std::string first = comp.is<Absyn::CREF_QUAL>() ? comp.as<Absyn::CREF_QUAL>().name
                            : comp.is<Absyn::CREF_IDENT>() ? comp.as<Absyn::CREF_IDENT>().name
                                                           : "";
  if (!componentThere(c.cref(0), first, st.program)) return {"Error", st};
  if (comp.is<Absyn::CREF_IDENT>()) {
    if (mod.expOption) {
      auto [program, reply] = setParameterValue(c.cref(0), comp, *mod.expOption, st.program);
      return {reply, withProgram(st, program)};
    }
    if (!mod.elementArgLst.empty()) fail();
    auto [program, reply] =
        setComponentModifier(c.cref(0), comp, Absyn::CREF_IDENT{"", {}}, mod, st.program);
    return {reply, withProgram(st, program)};
  }
  const auto& q = comp.as<Absyn::CREF_QUAL>();
  auto [program, reply] = setComponentModifier(c.cref(0), Absyn::CREF_IDENT{q.name, {}}, q.componentRef, mod, st.program);
  return {reply, withProgram(st, program)};
}

// setParameterValue sets the binding of a component the class declares: a
// name inside one of its components (r.R), or one with subscripts, is
// refused saying why, the dotted name with the command that sets it.
Reply parameterValue(const Call& c, const Symboltable& st) {
  const Absyn::ComponentRef& comp = c.cref(1);
  const std::string cls = Absyn::printComponentRefStr(c.cref(0));
  const std::string name = Dump::printComponentRefStr(comp);
  auto refused = [&](const std::string& why) -> Reply {
    if (classThere(c.cref(0), st.program)) Error::addMessage(Error::EDIT_REFUSED, {"Class " + cls, why});
    return {"Error", st};
  };
  if (const auto* q = comp.is<Absyn::CREF_QUAL>()) {
    if (!componentThere(c.cref(0), q->name, st.program)) return {"Error", st};
    bool plain = true;
    try {
      Absyn::crefToPath(comp);
    } catch (const Failure&) {
      plain = false;
    }
    if (plain)
      return refused("setParameterValue sets the components it declares, not " + name + " inside its component " +
                     q->name + ": use setComponentModifierValue(" + cls + ", " + name + ", Code(=" +
                     Dump::printExpStr(c.exp(2)) + "))");
    return refused("setParameterValue sets the components it declares, not " + name + " inside its component " +
                   q->name);
  }
  const auto* id = comp.is<Absyn::CREF_IDENT>();
  if (id && !id->subscripts.empty())
    return refused("setParameterValue takes the name of a component, without subscripts, not " + name);
  if (id && !componentThere(c.cref(0), id->name, st.program)) return {"Error", st};
  auto [program, reply] = setParameterValue(c.cref(0), comp, c.exp(2), st.program);
  return {reply, withProgram(st, program)};
}

// The converted class goes back into its own package; the reply is its text.
Reply refactorClass(const Call& c, const Symboltable& st) {
  try {
    const Absyn::Path path = c.path(0);
    const Absyn::Class converted = Refactor::refactorClassAt(st.program, path);
    const Absyn::Program merged = updateProgram(oneClassProgram(converted, buildWithin(path)), st.program);
    return {Dump::unparseStr(oneClassProgram(converted, Absyn::TOP{})), withProgram(st, merged)};
  } catch (const Failure&) {
    return {"Failed in translating" + Dump::printComponentRefStr(c.cref(0)) +
                " to Modelica v2.0 graphicall annotations",
            st};
  }
}

Reply existModel(const Call& c, const Symboltable& st) {
  const bool exists = existClass(c.cref(0), st.program);
  const bool model = isModel(c.cref(0), st.program);
  return {boolText(exists && model), st};
}

Reply existPackage(const Call& c, const Symboltable& st) {
  const bool exists = existClass(c.cref(0), st.program);
  const bool package = isPackage(c.cref(0), st.program);
  return {boolText(exists && package), st};
}

template <bool (*Pred)(const Absyn::ComponentRef&, const Absyn::Program&)>
Body predicate() {
  return query([](const Call& c, const Absyn::Program& p) { return boolText(Pred(c.cref(0), p)); });
}

template <bool (*Pred)(const Absyn::ComponentRef&, const Absyn::ComponentRef&, const Absyn::Program&)>
Body componentPredicate() {
  return query([](const Call& c, const Absyn::Program& p) { return boolText(Pred(c.cref(0), c.cref(1), p)); });
}

// An editing operation replying (program, text).
template <typename F>
Body editing(F f) {
  return [f](const Call& c, const Symboltable& st) -> Reply {
    auto [program, reply] = f(c, st.program);
    return {reply, withProgram(st, program)};
  };
}

// An editing operation replying (text, program).
template <typename F>
Body editing2(F f) {
  return [f](const Call& c, const Symboltable& st) -> Reply {
    auto [reply, program] = f(c, st.program);
    return {reply, withProgram(st, program)};
  };
}

using K = Kind;

const std::vector<Command>& firstTable() {
  static const std::vector<Command> table{
      {"getParameterValue",
       {{{K::C, K::C}, Named::None,
         query([](const Call& c, const Absyn::Program& p) { return getComponentBinding(c.cref(0), c.cref(1), p); })}}},
      {"getParameterNames",
       {{{K::C}, Named::None, query([](const Call& c, const Absyn::Program& p) { return getParameterNames(c.cref(0), p); })}}},
      {"loadFileInteractive", {{{K::S}, Named::None, loadFileInteractive}}},
      {"addComponent", {{{K::N, K::C, K::C}, Named::Passed, addComponentCommand}}},
      {"deleteComponent", {{{K::N, K::C}, Named::Ignored, deleteComponentCommand}}},
      {"getComponentCount",
       {{{K::C}, Named::Ignored,
         query([](const Call& c, const Absyn::Program& p) { return std::to_string(getComponentCount(c.cref(0), p)); })}}},
      {"getComponents",
       {{{K::C}, Named::Ignored, query([](const Call& c, const Absyn::Program& p) { return getComponents(c.cref(0), p); })}}},
      {"getNthComponentAnnotation",
       {{{K::C, K::I}, Named::Ignored, guarded(query([](const Call& c, const Absyn::Program& p) {
           try {
             return getNthComponentAnnotation(c.cref(0), p, c.integer(1));
           } catch (const Failure&) {
             return std::string("Error");
           }
         }))}}},
      {"getInheritanceCount",
       {{{K::C}, Named::Ignored,
         query([](const Call& c, const Absyn::Program& p) { return std::to_string(getInheritanceCount(c.cref(0), p)); })}}},
      {"getConnectionCount",
       {{{K::C}, Named::Ignored, query([](const Call& c, const Absyn::Program& p) { return getConnectionCount(c.cref(0), p); })}}},
      {"setConnectionComment",
       {{{K::C, K::C, K::C, K::S}, Named::Ignored, editing([](const Call& c, const Absyn::Program& p) {
           return setConnectionComment(c.cref(0), c.cref(1), c.cref(2), c.str(3), p);
         })}}},
      {"deleteConnection", {{{K::C, K::C, K::C}, Named::Ignored, deleteConnectionCommand}}},
      {"getNthConnectionAnnotation",
       {{{K::C, K::I}, Named::Ignored, guarded(query([](const Call& c, const Absyn::Program& p) {
           return getNthConnectionAnnotation(c.cref(0), p, c.integer(1));
         }))}}},
      {"getNthConnector",
       {{{K::C, K::I}, Named::Ignored,
         query([](const Call& c, const Absyn::Program& p) { return getNthConnector(c.cref(0), p, c.integer(1)); })}}},
      {"getIconAnnotation",
       {{{K::C}, Named::Ignored,
         guarded(query([](const Call& c, const Absyn::Program& p) { return getIconAnnotation(c.path(0), p); }))}}},
      {"getNthInheritedClassIconMapAnnotation",
       {{{K::C, K::I}, Named::Ignored, guarded(query([](const Call& c, const Absyn::Program& p) {
           return getNthInheritedClassMapAnnotation(c.cref(0), p, c.integer(1), "IconMap");
         }))}}},
      {"getDocumentationAnnotation",
       {{{K::C}, Named::Ignored, guarded(query([](const Call& c, const Absyn::Program& p) {
           return getNamedAnnotation(c.path(0), p, "Documentation", getDocumentationAnnotationString);
         }))}}},
      {"getClassNamesRecursive",
       {{{K::C}, Named::Ignored, query([](const Call& c, const Absyn::Program& p) {
           std::string text = getClassNamesRecursive(c.path(0), p, "  ");
           PrintBuffer::clearError();
           return text;
         })}}},
      {"refactorDiagramAnnotation",
       {{{K::C}, Named::Ignored, query([](const Call& c, const Absyn::Program& p) {
           return getDiagramAnnotationInClass(Refactor::refactorClassAt(p, c.path(0)));
         })}}},
      {"setClassNamesForSimulation",
       {{{K::S}, Named::Ignored, [](const Call& c, const Symboltable& st) -> Reply {
           System::setClassNamesForSimulation(c.str(0));
           return {"true", st};
         }}}},
      {"getClassRestriction",
       {{{K::C}, Named::Ignored, query([](const Call& c, const Absyn::Program& p) { return getClassRestriction(c.cref(0), p); })}}},
      {"isType", {{{K::C}, Named::Ignored, predicate<isType>()}}},
      {"isModel", {{{K::C}, Named::Ignored, predicate<isModel>()}}},
      {"isBlock", {{{K::C}, Named::Ignored, predicate<isBlock>()}}},
      {"isPackage", {{{K::C}, Named::Ignored, predicate<isPackage>()}}},
      {"isParameter", {{{K::C, K::C}, Named::Ignored, componentPredicate<isParameter>()}}},
      {"isConstant", {{{K::C, K::C}, Named::Ignored, componentPredicate<isConstant>()}}},
      {"existModel", {{{K::C}, Named::Ignored, existModel}}},
      {"renameClass",
       {{{K::C, K::C}, Named::Ignored, [](const Call& c, const Symboltable& st) -> Reply {
           auto [reply, program] = renameClass(st.program, c.cref(0), c.cref(1));
           Symboltable next = renamed(st, program);
           const bool done = reply.size() > 2 && reply.front() == '{';
           if (std::optional<DeletedClass> left = leftFile(c.path(0), st.program); left && done)
             next.deletedClasses.push_back(*left);
           else if (done)
             // A class held inline by a package.mo: the package's save renames
             // its line of the package order file. A package whose package.mo
             // it is (a top-level one too): its save moves the folder. A
             // top-level class of a file named after it: its save moves the
             // file to the name of the class.
             try {
               const std::string file = Absyn::classFileOnDisk(getPathedClassInProgram(c.path(0), st.program));
               const size_t slash = file.rfind('/');
               const std::string base = file.substr(slash == std::string::npos ? 0 : slash + 1);
               if ((slash != std::string::npos && base == "package.mo") ||
                   (c.path(0).is<Absyn::IDENT>() && base == Absyn::pathLastIdent(c.path(0)) + ".mo"))
                 next.deletedClasses.push_back(DeletedClass{c.path(0), file, Absyn::pathLastIdent(c.path(1))});
             } catch (const Failure&) {
             }
           return {reply, next};
         }}}},
      {"getCrefInfo",
       {{{K::C}, Named::Ignored, query([](const Call& c, const Absyn::Program& p) { return getCrefInfo(c.cref(0), p); })}}},
      {"list",
       {{{K::C}, Named::Ignored, query([](const Call& c, const Absyn::Program& p) {
           try {
             return "\"" + listClass(c.cref(0), p) + "\"";
           } catch (const Failure&) {
             return std::string();
           }
         })}}},
      {"setOption",
       {{{K::N, K::B}, Named::Ignored, [](const Call& c, const Symboltable& st) -> Reply {
           if (!OptionsMap::setOption(c.name(0), c.flag(1))) fail();
           return {"true", st};
         }}}},
      {"getClassAttributes",
       {{{K::C}, Named::Ignored, query([](const Call& c, const Absyn::Program& p) { return getClassAttributes(c.cref(0), p); })}}},
      {"renameComponent",
       {{{K::C, K::C, K::C}, Named::Ignored, [](const Call& c, const Symboltable& st) -> Reply {
           auto [reply, program] = renameComponent(st.program, c.cref(0), c.cref(1), c.cref(2));
           return {reply, renamed(st, program)};
         }}}},
      {"existPackage", {{{K::C}, Named::Ignored, existPackage}}},
      {"existClass", {{{K::C}, Named::Ignored, predicate<existClass>()}}},
      {"isProtected", {{{K::C, K::C}, Named::Ignored, componentPredicate<isProtected>()}}},
      {"isClass", {{{K::C}, Named::Ignored, predicate<isClass>()}}},
      {"isFunction", {{{K::C}, Named::Ignored, predicate<isFunction>()}}},
      {"isRecord", {{{K::C}, Named::Ignored, predicate<isRecord>()}}},
      {"isConnector", {{{K::C}, Named::Ignored, predicate<isConnector>()}}},
      {"isPrimitive", {{{K::C}, Named::Ignored, predicate<isPrimitive>()}}},
      {"setClassComment",
       {{{K::C, K::S}, Named::Ignored,
         editing([](const Call& c, const Absyn::Program& p) { return setClassComment(c.cref(0), c.str(1), p); })}}},
      {"getClassInformation",
       {{{K::C}, Named::Ignored, query([](const Call& c, const Absyn::Program& p) {
           try {
             return getClassInformation(c.cref(0), p);
           } catch (const Failure&) {
             return std::string("error");
           }
         })}}},
      {"getClassNamesForSimulation",
       {{{}, Named::Ignored, [](const Call&, const Symboltable& st) -> Reply {
           return {System::getClassNamesForSimulation(), st};
         }}}},
      {"refactorIconAnnotation",
       {{{K::C}, Named::Ignored, query([](const Call& c, const Absyn::Program& p) {
           return getIconAnnotationInClass(Refactor::refactorClassAt(p, c.path(0)));
         })}}},
      {"refactorClass", {{{K::C}, Named::Ignored, refactorClass}}},
      {"getClassNames", {{{}, Named::Ignored, getClassNames, true}}},
      {"getPackages",
       {{{K::C}, Named::Ignored, query([](const Call& c, const Absyn::Program& p) { return getPackagesInPath(c.path(0), p); })},
        {{}, Named::Ignored, query([](const Call&, const Absyn::Program& p) { return getTopPackages(p) + "\n"; })}}},
      {"getNthInheritedClassDiagramMapAnnotation",
       {{{K::C, K::I}, Named::Ignored, guarded(query([](const Call& c, const Absyn::Program& p) {
           return getNthInheritedClassMapAnnotation(c.cref(0), p, c.integer(1), "DiagramMap");
         }))}}},
      {"getDiagramAnnotation",
       {{{K::C}, Named::Ignored,
         guarded(query([](const Call& c, const Absyn::Program& p) { return getDiagramAnnotation(c.path(0), p); }))}}},
      {"getNthConnectorIconAnnotation",
       {{{K::C, K::I}, Named::Ignored, guarded(query([](const Call& c, const Absyn::Program& p) {
           return getNthConnectorIconAnnotation(c.cref(0), p, c.integer(1));
         }))}}},
      {"getConnectorCount",
       {{{K::C}, Named::Ignored, query([](const Call& c, const Absyn::Program& p) { return getConnectorCount(c.cref(0), p); })}}},
      {"updateConnection",
       {{{K::C, K::C, K::C}, Named::Passed, [](const Call& c, const Symboltable& st) -> Reply {
           const Absyn::Program afterDelete = deleteConnection(c.cref(2), c.cref(0), c.cref(1), st.program).second;
           auto [reply, program] = addConnection(c.cref(2), c.cref(0), c.cref(1), c.named, afterDelete);
           return {reply, withProgram(st, program)};
         }}}},
      {"addConnection",
       {{{K::C, K::C, K::C}, Named::Passed, editing2([](const Call& c, const Absyn::Program& p) {
           return addConnection(c.cref(2), c.cref(0), c.cref(1), c.named, p);
         })}}},
      {"getNthConnection",
       {{{K::C, K::I}, Named::Ignored,
         query([](const Call& c, const Absyn::Program& p) { return getNthConnection(c.cref(0), p, c.integer(1)); })}}},
      {"getNthInheritedClass",
       {{{K::C, K::I}, Named::Ignored,
         query([](const Call& c, const Absyn::Program& p) { return getNthInheritedClass(c.cref(0), p, c.integer(1)); })}}},
      {"getNthComponentModification",
       {{{K::C, K::I}, Named::Ignored, query([](const Call& c, const Absyn::Program& p) {
           return getNthComponentModification(c.cref(0), p, c.integer(1));
         })}}},
      {"getComponentAnnotations",
       {{{K::C}, Named::Ignored, guarded(query([](const Call& c, const Absyn::Program& p) {
           try {
             return getComponentAnnotations(c.cref(0), p);
           } catch (const Failure&) {
             return std::string("Error");
           }
         }))}}},
      {"getNthComponent",
       {{{K::C, K::I}, Named::Ignored,
         query([](const Call& c, const Absyn::Program& p) { return getNthComponent(c.cref(0), p, c.integer(1)); })}}},
      {"addClassAnnotation",
       {{{K::C}, Named::Passed, [](const Call& c, const Symboltable& st) -> Reply {
           const Absyn::ComponentRef& ref = c.cref(0);
           if (!ref.is<Absyn::CREF_IDENT>() && !ref.is<Absyn::CREF_QUAL>()) fail();
           return {"true", withProgram(st, addClassAnnotation(ref, c.named, st.program))};
         }}}},
      {"updateComponent",
       {{{K::N, K::C, K::C}, Named::Passed, [](const Call& c, const Symboltable& st) -> Reply {
           const Absyn::ComponentRef& ref = c.cref(2);
           if (!ref.is<Absyn::CREF_IDENT>() && !ref.is<Absyn::CREF_QUAL>()) fail();
           auto [program, reply] = updateComponent(c.name(0), c.cref(1), ref, c.named, st.program);
           return {reply, withProgram(st, program)};
         }}}},
      {"deleteClass", {{{K::C}, Named::None, deleteClassCommand}}},
      {"newModel", {{{K::N, K::C}, Named::None, newModel}}},
      {"createModel", {{{K::C}, Named::None, createModel}}},
      {"setParameterValue", {{{K::C, K::C, K::E}, Named::None, parameterValue}}},
      {"setComponentModifierValue", {{{K::C, K::C, K::M}, Named::None, componentModifierValue}}},
  };
  return table;
}

// ---------------------------------------------------------------------------
// The second table.

Reply loadFile(const Call& c, const Symboltable& st, bool qualified) {
  const std::string& file = c.str(0);
  if (System::regularFileExists(file) != 0) return {"error", st};
  const ClassLoader::ReadRecord record;
  auto [reply, files, program] = checkLoadedFiles(file, st.loadedFiles, st.program, qualified);
  // The session's list of loaded files is left as it was; the record of what
  // the file held is kept as the other loads keep it.
  if (!qualified) return {reply, withProgram(st, program)};
  return {reply, ClassLoader::forgetUnheldFiles(ClassLoader::withReadFiles(withProgram(st, program), record))};
}

Reply getAstAsCorbaString(const Call& c, const Symboltable& st) {
  PrintBuffer::clear();
  if (c.args.empty()) {
    Dump::getAstAsCorbaString(st.program);
    std::string text = PrintBuffer::contents();
    PrintBuffer::clear();
    return {text, st};
  }
  try {
    Dump::getAstAsCorbaString(st.program);
    PrintBuffer::writeToFile(c.str(0));
    PrintBuffer::clear();
    return {"true", st};
  } catch (const Failure&) {
    PrintBuffer::clear();
    return {"false", st};
  }
}

// A component the class does not declare: Error with the reason queued (the
// subscripts of a one-identifier name are not looked at).
Reply componentProperties(const Call& c, const Symboltable& st) {
  const auto* id = c.cref(1).is<Absyn::CREF_IDENT>();
  if (!componentThere(c.cref(0), id ? id->name : Dump::printComponentRefStr(c.cref(1)), st.program))
    return {"Error", st};
  const std::vector<Absyn::Exp>& f = c.array(2);
  std::vector<bool> flags;
  for (const Absyn::Exp& e : f) flags.push_back(e.as<Absyn::BOOL>().value);
  // Four flags leave the third position false.
  if (flags.size() == 4) flags.insert(flags.begin() + 2, false);
  const std::vector<Absyn::Exp>& io = c.array(4);
  auto [reply, program] = Interactive::setComponentProperties(
      c.path(0), c.cref(1), flags[0], flags[1], flags[2], flags[3], flags[4],
      c.array(3)[0].as<Absyn::STRING>().value,
      {io[0].as<Absyn::BOOL>().value, io[1].as<Absyn::BOOL>().value}, c.array(5)[0].as<Absyn::STRING>().value,
      st.program);
  return {reply, withProgram(st, program)};
}

// A class that extends the base class in none of its clauses: Error with the
// reason queued.
Reply extendsModifierValue(const Call& c, const Symboltable& st) {
  auto [program, reply] = setExtendsModifierValue(c.cref(0), c.cref(1), c.cref(2), c.mod(3), st.program);
  if (reply == "Ok") return {reply, withProgram(st, program)};
  if (classThere(c.cref(0), st.program))
    Error::addMessage(Error::EDIT_REFUSED, {"Class " + Absyn::printComponentRefStr(c.cref(0)),
                                            "it extends no class " + Absyn::printComponentRefStr(c.cref(1))});
  return {"Error", st};
}

const std::vector<Command>& secondTable() {
  static const std::vector<Command> table{
      {"getExtendsModifierNames",
       {{{K::C, K::C}, Named::None, query([](const Call& c, const Absyn::Program& p) {
           return getExtendsModifierNames(c.cref(0), c.cref(1), p);
         })}}},
      {"getComponentModifierNames",
       {{{K::C, K::C}, Named::None, query([](const Call& c, const Absyn::Program& p) {
           return getComponentModifierNames(c.cref(0), c.cref(1), p);
         })}}},
      {"getDefaultComponentPrefixes",
       {{{K::C}, Named::None, query([](const Call& c, const Absyn::Program& p) {
           return getNamedAnnotation(c.path(0), p, "defaultComponentPrefixes", getDefaultComponentPrefixesModStr);
         })}}},
      {"setSourceFile",
       {{{K::C, K::S}, Named::None,
         editing2([](const Call& c, const Absyn::Program& p) { return setSourceFile(c.cref(0), c.str(1), p); })}}},
      {"getElementsInfo",
       {{{K::C}, Named::Ignored, query([](const Call& c, const Absyn::Program& p) { return getElementsInfo(c.cref(0), p); })}}},
      {"getEnvironmentVar",
       {{{K::S}, Named::None, [](const Call& c, const Symboltable& st) -> Reply {
           try {
             return {System::readEnv(c.str(0)), st};
           } catch (const Failure&) {
             return {"error", st};
           }
         }}}},
      {"setEnvironmentVar",
       {{{K::S, K::S}, Named::None, [](const Call& c, const Symboltable& st) -> Reply {
           return {System::setEnv(c.str(0), c.str(1), true) == 0 ? "Ok" : "error", st};
         }}}},
      {"loadFileInteractiveQualified",
       {{{K::S}, Named::None, [](const Call& c, const Symboltable& st) { return loadFile(c, st, true); }}}},
      {"setAnnotationVersion",
       {{{K::S}, Named::None, [](const Call& c, const Symboltable& st) -> Reply {
           try {
             ZubOptions::setAnnotationVersion(c.str(0));
             return {"true", st};
           } catch (const Failure&) {
             return {"false", st};
           }
         }}}},
      {"setNoSimplify",
       {{{K::B}, Named::None, [](const Call& c, const Symboltable& st) -> Reply {
           ZubOptions::setNoSimplify(c.flag(0));
           return {"NoSimplify = " + boolText(c.flag(0)), st};
         }}}},
      {"getErrorString",
       {{{}, Named::None, [](const Call&, const Symboltable& st) -> Reply {
           return {"\"" + Error::printMessagesStr() + "\"", st};
         }}}},
      {"parseFile",
       {{{K::S}, Named::None, [](const Call& c, const Symboltable& st) { return loadFile(c, st, false); }}}},
      {"getNoSimplify",
       {{{}, Named::None, [](const Call&, const Symboltable& st) -> Reply {
           return {"NoSimplify = " + boolText(ZubOptions::getNoSimplify()), st};
         }}}},
      {"getAnnotationVersion",
       {{{}, Named::None, [](const Call&, const Symboltable& st) -> Reply {
           return {"\"" + ZubOptions::getAnnotationVersion() + "\"", st};
         }}}},
      {"getAstAsCorbaString",
       {{{K::S}, Named::None, getAstAsCorbaString}, {{}, Named::None, getAstAsCorbaString}}},
      {"getDefinitions",
       {{{K::B}, Named::None,
         query([](const Call& c, const Absyn::Program& p) { return getDefinitions(p, c.flag(0)); })}}},
      {"getElementsOfVisType",
       {{{K::C}, Named::Ignored,
         query([](const Call& c, const Absyn::Program& p) { return getElementsOfVisType(c.path(0), p); })}}},
      {"setComponentProperties",
       {{{K::C, K::C, K::AB5, K::AS1, K::AB2, K::AS1}, Named::None, componentProperties},
        {{K::C, K::C, K::AB4, K::AS1, K::AB2, K::AS1}, Named::None, componentProperties}}},
      {"setComponentComment",
       {{{K::C, K::C, K::S}, Named::None, editing([](const Call& c, const Absyn::Program& p) {
           return setComponentComment(c.cref(0), c.cref(1), c.str(2), p);
         })}}},
      {"getSourceFile",
       {{{K::C}, Named::None, query([](const Call& c, const Absyn::Program& p) { return getSourceFile(c.cref(0), p); })}}},
      {"getComponentModifierValue",
       {{{K::C, K::C}, Named::None, query([](const Call& c, const Absyn::Program& p) {
           const Absyn::ComponentRef& r = c.cref(1);
           if (const auto* id = r.is<Absyn::CREF_IDENT>())
             return getComponentBinding(c.cref(0), Absyn::CREF_IDENT{id->name, {}}, p);
           const auto& q = r.as<Absyn::CREF_QUAL>();
           return getComponentModifierValue(c.cref(0), Absyn::CREF_IDENT{q.name, {}}, q.componentRef, p);
         })}}},
      {"getDefaultComponentName",
       {{{K::C}, Named::None, query([](const Call& c, const Absyn::Program& p) {
           return getNamedAnnotation(c.path(0), p, "defaultComponentName", getDefaultComponentNameModStr);
         })}}},
      {"getExtendsModifierValue",
       {{{K::C, K::C, K::C}, Named::None, query([](const Call& c, const Absyn::Program& p) {
           return getExtendsModifierValue(c.cref(0), c.cref(1), c.cref(2), p);
         })}}},
      {"setExtendsModifierValue", {{{K::C, K::C, K::C, K::M}, Named::None, extendsModifierValue}}},
  };
  return table;
}

// The command's reply, unless it changed a class that a library load kept
// with part of its text skipped by a syntax error (an edit of it, of a class
// around it, or one that takes it away or gives it another file): then false
// with the reason queued, and the table as it was. The loads of files are
// no edits.
Reply run(const std::string& name, const Form& form, const Call& call, const Symboltable& st) {
  if (!SCodeUtil::anyNotLoadedWhole() || name == "loadFileInteractive" || name == "loadFileInteractiveQualified" ||
      name == "parseFile")
    return form.body(call, st);
  // One more holder of the program, so that no edit changes it in place.
  const Absyn::Program held = st.program;
  Reply reply = form.body(call, st);
  if (reply.second.program.sameNode(held)) return reply;
  for (const SCodeUtil::NotLoadedWhole& n : SCodeUtil::notLoadedWhole(held)) {
    std::optional<Absyn::Class> before;
    try {
      before = getPathedClassInProgram(n.path, held);
    } catch (const Failure&) {
      continue;
    }
    bool kept = false;
    try {
      kept = getPathedClassInProgram(n.path, reply.second.program).sameNode(*before);
    } catch (const Failure&) {
    }
    if (kept) continue;
    Error::addMessage(Error::EDIT_REFUSED, {"Class " + Absyn::pathString(n.path),
                                            "it was not loaded whole (" + SCodeUtil::describe(n.where) +
                                                "), and the edit would lose that text"});
    return {"false", st};
  }
  return reply;
}

Reply dispatch(const std::vector<Command>& table, const InteractiveStmts& input, const Symboltable& st) {
  if (input.statements.size() != 1) fail();
  const auto* e = input.statements.front().is<IEXP>();
  const auto* call = e ? e->expression.is<Absyn::CALL>() : nullptr;
  const auto* id = call ? call->function_.is<Absyn::CREF_IDENT>() : nullptr;
  const auto* fa = call ? call->functionArgs.is<Absyn::FUNCTIONARGS>() : nullptr;
  if (!id || !fa) fail();
  for (const Command& command : table) {
    if (id->name != command.name) continue;
    for (const Form& form : command.forms)
      if (matches(form, *fa)) return run(command.name, form, Call{fa->args, fa->argNames}, st);
    fail();
  }
  fail();
}

}  // namespace

bool isEditorCommand(const std::string& name) {
  if (Static::namesScriptingCommand(name)) return false;
  for (const auto* table : {&firstTable(), &secondTable()})
    for (const Command& command : *table)
      if (command.name == name) return true;
  return false;
}

std::pair<std::string, Symboltable> evaluateGraphicalApi(const InteractiveStmts& input, const Symboltable& st) {
  return dispatch(firstTable(), input, st);
}

std::pair<std::string, Symboltable> evaluateGraphicalApi2(const InteractiveStmts& input, const Symboltable& st) {
  return dispatch(secondTable(), input, st);
}

}  // namespace Interactive
