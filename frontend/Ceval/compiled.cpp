// The last way of evaluating a call: the function generated as C, built
// into a shared library, loaded and run. Inside the session the loaded
// function stays in the symbol table's list and runs again while its class
// is unchanged. Files are written and built in the session's own folder in
// the private temporary directory, never in the user's current directory.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_set>

#include "frontend/Ceval.hpp"
#include "frontend/Ceval/compiled.hpp"
#include "frontend/Session/instantiated.hpp"
#include "frontend/Ceval/later.hpp"
#include "frontend/Cevalfunc.hpp"
#include "model/Dump.hpp"
#include "model/Error.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "base/Builtin.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"
#include "platform/System/directories.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/ModUtil.hpp"
#include "model/ValuesUtil.hpp"

namespace Ceval {

namespace {

// Handles: the table index in the low bits, the generation above.
constexpr int indexBits = 20;
constexpr long indexMask = (1L << indexBits) - 1;

// A class a compiled function was built from: the function, a function it
// calls, or a class that holds one of them, with the file it came from at
// the build ("" for a class defined in the session).
struct BuiltFrom {
  Absyn::Path path;
  std::string file;
};

struct Held {
  long generation = 0;
  bool live = false;
  // What the handle's library was built from, besides the function's own
  // class.
  std::vector<BuiltFrom> builtFrom;
};

std::vector<Held>& held() {
  static auto* h = new std::vector<Held>(static_cast<size_t>(indexMask) + 1);
  return *h;
}

}  // namespace

long holdCompiledFunction(long functionIndex) {
  if (functionIndex < 0 || functionIndex > indexMask) fail();
  Held& h = held()[static_cast<size_t>(functionIndex)];
  ++h.generation;
  h.live = true;
  h.builtFrom.clear();
  return (h.generation << indexBits) | functionIndex;
}

std::optional<long> liveCompiledFunction(long handle) {
  if (handle < 0) return std::nullopt;
  const long index = handle & indexMask;
  const Held& h = held()[static_cast<size_t>(index)];
  if (!h.live || h.generation != (handle >> indexBits)) return std::nullopt;
  return index;
}

void releaseCompiledFunction(long handle) {
  const std::optional<long> index = liveCompiledFunction(handle);
  if (!index) fail();
  Held& h = held()[static_cast<size_t>(*index)];
  h.live = false;
  h.builtFrom.clear();
  System::freeFunction(*index);
}

std::string compiledFunctionName(const Absyn::Path& path) {
  const std::string dotted = ModUtil::pathStringReplaceDot(path, "_");
  std::string name;
  for (unsigned char c : dotted) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
      name += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "_%02X", c);
      name += hex;
    }
  }
  return name;
}

namespace {

// The classes a library was built from, each once: for every function it
// holds, the function's class and the classes that hold it (a package's
// constants and modifiers), with their files.
std::vector<BuiltFrom> builtFrom(const std::vector<Absyn::Path>& functions, const Absyn::Program& program) {
  std::vector<BuiltFrom> out;
  std::unordered_set<std::string> seen;
  for (const Absyn::Path& function : functions) {
    std::optional<Absyn::Path> p = function;
    while (p) {
      if (!seen.insert(Absyn::pathString(*p)).second) break;
      // A name no class of the program stands for (a function of the
      // compiler's own) has nothing to compare.
      if (std::optional<Absyn::Class> cls = tryCall([&] { return Session::definingClassInProgram(*p, program); }))
        out.push_back(BuiltFrom{*p, (*cls)->info.fileName});
      p = tryCall([&] { return Absyn::stripLast(*p); });
    }
  }
  return out;
}

// Whether the classes the library was built from are as they were then: a
// class from a file is still read from that file, which is older than the
// build; a class defined in the session still is, and the program was not
// edited since.
bool builtFromUnchanged(const std::vector<BuiltFrom>& from, const Absyn::Program& program, double buildTime) {
  for (const BuiltFrom& b : from) {
    std::optional<Absyn::Class> cls = tryCall([&] { return Session::definingClassInProgram(b.path, program); });
    if (!cls) return false;
    const std::string& file = (*cls)->info.fileName;
    if (file.empty() != b.file.empty()) return false;
    if (file.empty() ? !realGt(buildTime, program->globalBuildTimes.lastEditTime)
                     : Static::needToRebuild(file, b.file, buildTime))
      return false;
  }
  return true;
}

}  // namespace

std::optional<long> reusableCompiledFunction(const std::vector<Session::CompiledCFunction>& functions,
                                             const Absyn::Program& program, const Absyn::Path& path) {
  const auto [found, handle, buildTime, file] = Static::isFunctionInCflist(functions, path);
  if (!found) return std::nullopt;
  // A function a package inherits is judged by the class that declares it.
  std::optional<Absyn::Class> cls;
  try {
    cls = Session::definingClassInProgram(path, program);
  } catch (const Failure&) {
    return std::nullopt;
  }
  if (!(*cls)->restriction.is<Absyn::R_FUNCTION>()) return std::nullopt;
  const Absyn::Info& info = (*cls)->info;
  const bool unchanged =
      info.fileName.empty()
          ? realGe(buildTime, info.buildTimes.lastBuildTime) &&
                realGt(buildTime, program->globalBuildTimes.lastEditTime)
          : !Static::needToRebuild(info.fileName, file, buildTime);
  if (!unchanged) return std::nullopt;
  const std::optional<long> index = liveCompiledFunction(handle);
  // The functions it calls, and the classes that hold them, unchanged too.
  if (!index || !builtFromUnchanged(held()[static_cast<size_t>(*index)].builtFrom, program, buildTime))
    return std::nullopt;
  return index;
}

namespace {

// Reuse (class from a file, or defined in the session) of the session's
// compiled function.
Result reuse(const Env::Cache& cache, const Absyn::Path& path, const std::vector<Values::Value>& args,
             const Session::Symboltable& st) {
  const std::optional<long> index = reusableCompiledFunction(Session::compiledFunctionsOf(st), st.program, path);
  if (!index) fail();
  Debug::fprintln("dynload", "CALL: About to execute function present in CF list: " + compiledFunctionName(path));
  return {cache, later::executeFunction(*index, args), st};
}

// The function's class stamped with the build time, merged into the stored
// program with the program's build time; the session's list gets the new
// entry in front.
Session::Symboltable recordBuild(const Session::Symboltable& st, std::vector<Session::CompiledCFunction> list,
                                     const Absyn::Path& path, long handle, double buildTime) {
  std::optional<Absyn::Class> own = tryCall([&] { return Session::getPathedClassInProgram(path, st.program); });
  if (!own) {
    // A function a package inherits (package P3 extends P0, or P2 =
    // P0(c = 2)) has no class of its own at the path to stamp: the entry
    // bears the file of the class that declares it.
    const Absyn::Class declared = Session::definingClassInProgram(path, st.program);
    if (!declared->restriction.is<Absyn::R_FUNCTION>()) fail();
    list.insert(list.begin(), Session::CompiledCFunction{path, Types::Type{Types::T_NOTYPE{}, path}, handle, buildTime,
                                                         Absyn::getFileNameFromInfo(declared->info)});
    return Session::withCompiledFunctions(st, std::move(list));
  }
  const Absyn::Class& cls = *own;
  if (!cls->restriction.is<Absyn::R_FUNCTION>()) fail();
  const Absyn::Info info = Absyn::setBuildTimeInInfo(buildTime, cls->info);
  const Absyn::TimeStamp times = Absyn::setTimeStampBuild(st.program->globalBuildTimes, buildTime);
  const Absyn::Within within = Session::buildWithin(path);
  Debug::fprintln("dynload", "Updating build time for function path: " + Absyn::pathString(path) +
                                 " within: " + Dump::unparseWithin(0, within) + "\n");
  const Absyn::Class stamped = Absyn::CLASS{cls->name, cls->partialPrefix, cls->finalPrefix, cls->encapsulatedPrefix,
                                            cls->restriction, cls->body, info};
  Session::Symboltable out = st;
  out.program = Session::updateProgram(Absyn::PROGRAM{{stamped}, within, times}, st.program);
  list.insert(list.begin(), Session::CompiledCFunction{path, Types::Type{Types::T_NOTYPE{}, path}, handle,
                                                           buildTime, Absyn::getFileNameFromInfo(info)});
  return Session::withCompiledFunctions(out, std::move(list));
}

// For the span of a scope: the messages queued and the error text written
// in it are taken back unless the scope's work succeeded.
class QuietFailure {
 public:
  QuietFailure() : errorText_(PrintBuffer::errorContents()) { ErrorQueue::setCheckpoint(); }
  ~QuietFailure() {
    if (succeeded_) {
      ErrorQueue::deleteCheckpoint();
      return;
    }
    ErrorQueue::rollBack();
    if (PrintBuffer::errorContents() != errorText_) {
      PrintBuffer::clearError();
      PrintBuffer::appendError(errorText_);
    }
  }
  void succeeded() { succeeded_ = true; }
  QuietFailure(const QuietFailure&) = delete;
  QuietFailure& operator=(const QuietFailure&) = delete;

 private:
  std::string errorText_;
  bool succeeded_ = false;
};

// The session's own build folder inside the temporary directory (the user's
// private one unless the user named another): made at the first compiled
// call with a name no other session has or gets, only the user may enter
// it, and it is removed with everything in it when the session ends. Sessions
// side by side (runs in parallel, a server beside a script) thus never
// write, build or load each other's libraries. A temporary directory the
// user sets later gets a folder of its own.
class SessionFolders {
 public:
  static SessionFolders& folders();
  std::string in(const std::string& temp) {
    for (const auto& [parent, folder] : folders_)
      if (parent == temp) return folder;
    const std::string folder = System::makeUniqueDirectory(temp + "/session-");
    if (folder.empty()) fail();
    if (folders_.empty()) {
      owner_ = ::getpid();
      std::atexit([] { folders().removeAll(); });
    }
    folders_.emplace_back(temp, folder);
    return folder;
  }

 private:
  // At the end of the process that made them (not of a child it forked).
  void removeAll() {
    if (::getpid() != owner_) return;
    for (const auto& entry : folders_) System::removeDirectoryTree(entry.second);
    folders_.clear();
  }

  std::vector<std::pair<std::string, std::string>> folders_;
  pid_t owner_ = 0;
};

SessionFolders& SessionFolders::folders() {
  // Never destroyed: the removal at exit runs after static destructors may
  // have run.
  static auto* f = new SessionFolders;
  return *f;
}

std::string sessionFolder(const std::string& temp) { return SessionFolders::folders().in(temp); }

// The folder of the function's library inside the session's build folder:
// one of its own, so that a file its C code includes by a name relative to
// the model ("f.c") is never taken from what other builds left there (the
// C file of a compiled function f), which the compiler would search first.
std::string libraryDirectory(const Absyn::Path& path) {
  std::string temp = Settings::getTempDirectoryPath();
  while (temp.size() > 1 && temp.back() == '/') temp.pop_back();
  const std::string directory = sessionFolder(temp) + "/" + compiledFunctionName(path) + ".call";
  if (System::makePrivateDirectory(directory) != 0) fail();
  return directory;
}

// The folders the function's included files are read from, as the build of
// a model reads them: the current directory, where a model is built, and
// the folder of the file the function was loaded from (a relative one taken
// from the current directory, since the library is built elsewhere).
std::vector<std::string> includeDirectories(const Absyn::Path& path, const SymbolTable& st) {
  std::vector<std::string> dirs{System::pwd()};
  if (!st) return dirs;
  try {
    const std::string file = Session::definingClassInProgram(path, st->program)->info.fileName;
    const size_t last = file.rfind('/');
    if (last != std::string::npos && last > 0) {
      std::string dir = file.substr(0, last);
      if (dir.front() != '/') dir = dirs.front() + "/" + dir;
      if (dir != dirs.front()) dirs.push_back(std::move(dir));
    }
  } catch (const Failure&) {
  }
  return dirs;
}

// Where the loader refused the library built (a symbol its code needs that
// none of the libraries defines), the reason, without the folder.
void reportLoadFailure(const std::string& directory) {
  std::string reason = System::lastLoadError();
  if (reason.empty()) return;
  if (reason.compare(0, directory.size() + 1, directory + "/") == 0) reason.erase(0, directory.size() + 1);
  Error::addMessage(Error::SIMULATOR_BUILD_ERROR, {reason});
}

// Build and run: the library is generated and built in its folder in the
// private temporary directory and loaded from there by its absolute path (without a
// session, a generation repeated within one translation is not made
// again: CevalScript::cevalGenerateFunctionOnce). In the
// session the entries of the path are removed (their handles released)
// first, and the loaded function stays in the list; without a session both
// handles are released after the call.
Result buildAndRun(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path,
                   const std::vector<Values::Value>& args, const SymbolTable& st) {
  // The settings are the session's as they stand (the driver set them up at
  // start): setting them up again here would undo the user's compile command
  // and temporary directory at every call.
  // A function called in the session cannot be built without the
  // installation: the call fails with the reason instead of an empty reply.
  // A name that is no function (a scripting command tried here first)
  // fails as before, without a message.
  if (st) {
    bool installed = true;
    try {
      Settings::getInstallationDirectoryPath();
    } catch (const Failure&) {
      installed = false;
    }
    bool function = false;
    if (!installed) {
      try {
        const SCode::Restriction& r = Lookup::lookupClass(cache, env, path, false).cls->restriction;
        function = r.is<SCode::FUNCTION>() || r.is<SCode::EXTFUNCTION>();
      } catch (const Failure&) {
      }
    }
    if (function) {
      Error::addMessage(Error::INSTALLATION_VARIABLE_NOT_SET, {"VORAZAZOVAV", Absyn::pathString(path)});
      fail();
    }
  }
  std::vector<Session::CompiledCFunction> list;
  if (st) list = Session::removeCf(path, Session::compiledFunctionsOf(*st));
  const std::string directory = libraryDirectory(path);
  const std::vector<std::string> includes = includeDirectories(path, st);
  std::optional<Env::Cache> cache1;
  std::string name;
  long library = 0, function = 0;
  std::vector<Absyn::Path> functions;
  {
    // Without a session the call is evaluated for the model's sake (while
    // it is flattened): a function that cannot be built or loaded leaves
    // the call as written, and the failure is the business of the build of
    // the model's own code, which reports it. A session's call reports it.
    std::optional<QuietFailure> quiet;
    if (!st) quiet.emplace();
    if (st) {
      // A function whose code could not be made fails its call with its
      // name where nothing said why, never as an empty reply; a name that
      // is no function fails as before.
      const ErrorQueue::QueueMark mark = ErrorQueue::queueEnd();
      try {
        std::tie(cache1, name) =
            later::cevalGenerateFunction(cache, env, path, directory, includes, &st->program, &functions);
      } catch (const Failure&) {
        if (!ErrorQueue::errorQueuedSince(mark)) {
          bool function = false;
          try {
            const SCode::Restriction& r = Lookup::lookupClass(cache, env, path, false).cls->restriction;
            function = r.is<SCode::FUNCTION>() || r.is<SCode::EXTFUNCTION>();
          } catch (const Failure&) {
          }
          if (function) Error::addMessage(Error::FUNCTION_CODE_NOT_GENERATED, {Absyn::pathString(path)});
        }
        throw;
      }
    } else {
      std::tie(cache1, name) = later::cevalGenerateFunctionOnce(cache, env, path, directory, includes);
    }
    Debug::fprintln("dynload", "cevalCallFunction: about to execute " + name);
    try {
      library = System::loadLibraryFrom(directory, name);
    } catch (const Failure&) {
      reportLoadFailure(directory);
      throw;
    }
    function = System::lookupFunction(library, "in_" + name);
    if (quiet) quiet->succeeded();
  }
  const Values::Value value = later::executeFunction(function, args);
  if (!st) {
    System::freeFunction(function);
    System::freeLibrary(library);
    return {*cache1, value, std::nullopt};
  }
  System::freeLibrary(library);
  const long handle = holdCompiledFunction(function);
  const double buildTime = System::getCurrentTime();
  std::optional<Session::Symboltable> recorded =
      tryCall([&] { return recordBuild(*st, list, path, handle, buildTime); });
  if (!recorded) {
    // The call ran: it answers its value even where the session cannot keep
    // the function (no class of the program stands for the path), which is
    // then built again at its next call.
    releaseCompiledFunction(handle);
    return {*cache1, value, Session::withCompiledFunctions(*st, std::move(list))};
  }
  held()[static_cast<size_t>(function)].builtFrom = builtFrom(functions, recorded->program);
  return {*cache1, value, std::move(*recorded)};
}

// Whether compiled code's value holds an Integer: the only form in which
// it gives back an enumeration literal.
bool holdsInteger(const Values::Value& v) {
  if (v.is<Values::INTEGER>()) return true;
  const std::vector<Values::Value>* parts = nullptr;
  if (const auto* a = v.is<Values::ARRAY>()) parts = &a->elements;
  if (const auto* t = v.is<Values::TUPLE>()) parts = &t->elements;
  if (const auto* r = v.is<Values::RECORD>(); r && r->index == -1) parts = &r->values;
  if (!parts) return false;
  for (const Values::Value& p : *parts)
    if (holdsInteger(p)) return true;
  return false;
}

// Whether a type holds an enumeration (also in an element, output or
// field).
bool holdsEnumeration(const Types::Type& type) {
  const Types::TType& k = type.kind;
  if (k.is<Types::T_ENUM>()) return true;
  if (const auto* a = k.is<Types::T_ARRAY>()) return holdsEnumeration(a->elementType);
  if (const auto* t = k.is<Types::T_TUPLE>()) {
    for (const Types::Type& e : t->elementTypes)
      if (holdsEnumeration(e)) return true;
    return false;
  }
  if (const auto* c = k.is<Types::T_COMPLEX>()) {
    if (c->baseType) return holdsEnumeration(*c->baseType);
    for (const Types::Var& field : c->components)
      if (holdsEnumeration(field.type)) return true;
  }
  return false;
}

// The value of compiled code as a value of the declared type: where the
// type is an enumeration, the ordinal the code gave back is its literal
// (an ordinal that names no literal fails the call); arrays, several
// outputs and record fields go by their parts' types.
class DeclaredType {
 public:
  DeclaredType(const Env::Cache& cache, const Env::Env& env) : cache_(cache), top_{Env::topFrame(env)} {}

  Values::Value of(const Values::Value& v, const Types::Type& type) {
    const Types::TType& k = type.kind;
    if (const auto* c = k.is<Types::T_COMPLEX>(); c && c->baseType) return of(v, *c->baseType);
    if (const auto* e = k.is<Types::T_ENUM>()) {
      const auto* i = v.is<Values::INTEGER>();
      if (!i) return v;
      const std::optional<Absyn::Path> enumeration = enumerationOf(type, *e);
      std::optional<Values::Value> literal =
          enumeration ? ValuesUtil::enumerationLiteral(*enumeration, e->names, i->integer) : std::nullopt;
      if (!literal) {
        Debug::fprintln("failtrace", "- Ceval: compiled code gave " + std::to_string(i->integer) +
                                         " for an enumeration, which names no literal");
        fail();
      }
      return *literal;
    }
    if (const auto* a = k.is<Types::T_ARRAY>()) {
      const auto* values = v.is<Values::ARRAY>();
      if (!values) return v;
      Values::ARRAY out;
      out.elements.reserve(values->elements.size());
      for (const Values::Value& e : values->elements) out.elements.push_back(of(e, a->elementType));
      return out;
    }
    if (const auto* t = k.is<Types::T_TUPLE>()) {
      const auto* values = v.is<Values::TUPLE>();
      if (!values) return v;
      Values::TUPLE out;
      for (size_t n = 0; n < values->elements.size(); ++n)
        out.elements.push_back(n < t->elementTypes.size() ? of(values->elements[n], t->elementTypes[n])
                                                          : values->elements[n]);
      return out;
    }
    if (const auto* c = k.is<Types::T_COMPLEX>()) {
      const auto* r = v.is<Values::RECORD>();
      if (!r || r->index != -1) return v;
      Values::RECORD out = *r;
      for (size_t n = 0; n < out.values.size() && n < out.names.size(); ++n)
        for (const Types::Var& field : c->components)
          if (field.name == out.names[n]) {
            out.values[n] = of(out.values[n], field.type);
            break;
          }
      return out;
    }
    return v;
  }

 private:
  static Absyn::Path unqualified(const Absyn::Path& p) {
    const auto* fq = p.is<Absyn::FULLYQUALIFIED>();
    return fq ? fq->path : p;
  }

  // The class that declares the enumeration, as evaluation names its
  // literals: the type's class path, through a short definition (type A =
  // E) to the enumeration it stands for; the kind's own path when the type
  // came without one.
  std::optional<Absyn::Path> enumerationOf(const Types::Type& type, const Types::T_ENUM& e) {
    if (!type.path) {
      const auto* id = e.path.is<Absyn::IDENT>();
      if (id && id->name.empty()) return std::nullopt;
      return e.path;
    }
    const Absyn::Path path = unqualified(*type.path);
    const std::string key = Absyn::pathString(path);
    if (auto it = declared_.find(key); it != declared_.end()) return it->second;
    Absyn::Path found = path;
    try {
      Absyn::Path name = path;
      Env::Env scope = top_;
      for (int depth = 0; depth < 64; ++depth) {
        const Lookup::ClassResult c = Lookup::lookupClass(cache_, scope, name, false);
        if (c.cls->restriction.is<SCode::ENUMERATION_>()) {
          const std::optional<Absyn::Path> outer = Env::getEnvPath(c.env);
          found = outer ? Absyn::joinPaths(*outer, Absyn::IDENT{c.cls->name}) : Absyn::Path(Absyn::IDENT{c.cls->name});
          break;
        }
        const auto* d = c.cls->classDef.is<SCode::DERIVED>();
        const auto* spec = d ? d->typeSpec.is<Absyn::TPATH>() : nullptr;
        if (!spec) break;
        name = spec->path;
        scope = c.env;
      }
    } catch (const Failure&) {
    }
    declared_.emplace(key, found);
    return found;
  }

  Env::Cache cache_;
  Env::Env top_;
  std::map<std::string, Absyn::Path> declared_;
};

// The result of the compiled call with its declared type (see
// DeclaredType); the function's type is looked up only for a result that
// holds an Integer.
Result typedResult(Result result, const Env::Env& env, const Absyn::Path& path) {
  const Values::Value& value = std::get<1>(result);
  if (!holdsInteger(value)) return result;
  std::optional<Types::Type> type;
  try {
    type = Lookup::lookupType(std::get<0>(result), env, path, false).type;
  } catch (const Failure&) {
    Debug::fprintln("failtrace", "- Ceval: no type of the compiled function " + Absyn::pathString(path));
    return result;
  }
  const auto* fn = type->kind.is<Types::T_FUNCTION>();
  if (!fn || !holdsEnumeration(fn->resultType)) return result;
  std::get<1>(result) = DeclaredType(std::get<0>(result), env).of(value, fn->resultType);
  return result;
}

}  // namespace

Result cevalCompiledFunction(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path,
                             const std::vector<Values::Value>& argValues, const SymbolTable& st) {
  if (!ZubOptions::debugFlag("nogen")) {
    bool constructor = true;
    try {
      cevalIsExternalObjectConstructor(cache, path, env);
    } catch (const Failure&) {
      constructor = false;
    }
    if (!constructor) {
      // The result gets its declared type after the run: a failure there
      // fails the call, never runs it again.
      std::optional<Result> result;
      if (st) {
        try {
          result = reuse(cache, path, argValues, *st);
        } catch (const Failure&) {
        }
      }
      if (!result) {
        try {
          result = buildAndRun(cache, env, path, argValues, st);
        } catch (const Failure&) {
        }
      }
      if (result) return typedResult(std::move(*result), env, path);
    }
    fail();
  }
  Debug::fprint("failtrace", "- codegeneration is turned off. switch \"nogen\" flag off\n");
  fail();
}

}  // namespace Ceval
