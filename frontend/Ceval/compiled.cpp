// The last way of evaluating a call: the function generated as C, built
// into a shared library, loaded and run. Inside the session the loaded
// function stays in the symbol table's list and runs again while its class
// is unchanged. Files are written and built in the private temporary
// directory, never in the user's current directory.
#include <cstdio>

#include "frontend/Ceval.hpp"
#include "frontend/Ceval/compiled.hpp"
#include "interactive/Interactive/instantiated.hpp"
#include "frontend/Ceval/later.hpp"
#include "frontend/Static.hpp"
#include "runtime/Builtin.hpp"
#include "runtime/Settings.hpp"
#include "runtime/System.hpp"
#include "runtime/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "util/ModUtil.hpp"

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

std::optional<long> reusableCompiledFunction(const std::vector<Interactive::CompiledCFunction>& functions,
                                             const Absyn::Program& program, const Absyn::Path& path) {
  const auto [found, handle, buildTime, file] = Static::isFunctionInCflist(functions, path);
  if (!found) return std::nullopt;
  std::optional<Absyn::Class> cls;
  try {
    cls = Interactive::getPathedClassInProgram(path, program);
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
             const Interactive::Symboltable& st) {
  const std::optional<long> index = reusableCompiledFunction(Interactive::compiledFunctionsOf(st), st.program, path);
  if (!index) fail();
  Debug::fprintln("dynload", "CALL: About to execute function present in CF list: " + compiledFunctionName(path));
  return {cache, later::executeFunction(*index, args), st};
}

// Build and run; in the session the entries of the path are removed (their
// handles released) first.
Result buildAndRun(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path,
                   const std::vector<Values::Value>& args, const SymbolTable& st) {
  // The session's entries of the path are released here once the symbol
  // table keeps them (releaseCompiledFunction refuses a stale one). The
  // settings are the session's as they stand (the driver set them up at
  // start): setting them up again here would undo the user's compile command
  // and temporary directory at every call.
  auto [cache1, name] = later::cevalGenerateFunction(cache, env, path, Settings::getTempDirectoryPath());
  // Loading the library from that directory, running it and recording it in
  // the session come with code generation.
  Debug::fprintln("dynload", "cevalCallFunction: about to execute " + name);
  fail();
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
