// The last way of evaluating a call: the function generated as C, built
// into a shared library, loaded and run. Inside the session the loaded
// function stays in the symbol table's list and runs again while its class
// is unchanged. Files are written and built in the private temporary
// directory, never in the user's current directory.
#include <cstdio>

#include "frontend/Ceval.hpp"
#include "frontend/Ceval/compiled.hpp"
#include "frontend/Session/instantiated.hpp"
#include "frontend/Ceval/later.hpp"
#include "model/Dump.hpp"
#include "model/Error.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "base/Builtin.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/ModUtil.hpp"

namespace Ceval {

namespace {

// Handles: the table index in the low bits, the generation above.
constexpr int indexBits = 20;
constexpr long indexMask = (1L << indexBits) - 1;

struct Held {
  long generation = 0;
  bool live = false;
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
  held()[static_cast<size_t>(*index)].live = false;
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

std::optional<long> reusableCompiledFunction(const std::vector<Session::CompiledCFunction>& functions,
                                             const Absyn::Program& program, const Absyn::Path& path) {
  const auto [found, handle, buildTime, file] = Static::isFunctionInCflist(functions, path);
  if (!found) return std::nullopt;
  std::optional<Absyn::Class> cls;
  try {
    cls = Session::getPathedClassInProgram(path, program);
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
  return liveCompiledFunction(handle);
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
  const Absyn::Class cls = Session::getPathedClassInProgram(path, st.program);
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

// The folder of the function's library inside the private temporary
// directory: one of its own, so that a file its C code includes by a name
// relative to the model ("f.c") is never taken from what other builds left
// in the temporary directory (the C file of a compiled function f), which
// the compiler would search first.
std::string libraryDirectory(const Absyn::Path& path) {
  std::string directory = Settings::getTempDirectoryPath();
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  directory += "/" + compiledFunctionName(path) + ".call";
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
    const std::string& file = Session::getPathedClassInProgram(path, st->program)->info.fileName;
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
  {
    // Without a session the call is evaluated for the model's sake (while
    // it is flattened): a function that cannot be built or loaded leaves
    // the call as written, and the failure is the business of the build of
    // the model's own code, which reports it. A session's call reports it.
    std::optional<QuietFailure> quiet;
    if (!st) quiet.emplace();
    std::tie(cache1, name) = st ? later::cevalGenerateFunction(cache, env, path, directory, includes, &st->program)
                                : later::cevalGenerateFunctionOnce(cache, env, path, directory, includes);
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
  return {*cache1, value, recordBuild(*st, std::move(list), path, handle, System::getCurrentTime())};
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
      if (st) {
        try {
          return reuse(cache, path, argValues, *st);
        } catch (const Failure&) {
        }
      }
      try {
        return buildAndRun(cache, env, path, argValues, st);
      } catch (const Failure&) {
      }
    }
    fail();
  }
  Debug::fprint("failtrace", "- codegeneration is turned off. switch \"nogen\" flag off\n");
  fail();
}

}  // namespace Ceval
