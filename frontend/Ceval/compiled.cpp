// The last way of evaluating a call: the function generated as C, built
// into a shared library, loaded and run.
#include "frontend/Ceval.hpp"
#include "frontend/Ceval/later.hpp"
#include "runtime/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Ceval {

Result cevalCompiledFunction(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path,
                             const std::vector<Values::Value>& argValues,
                             const SymbolTable& st) {
  if (!ZubOptions::debugFlag("nogen")) {
    try {
      cevalIsExternalObjectConstructor(cache, path, env);
    } catch (const Failure&) {
      auto [cache1, name] = later::cevalGenerateFunction(cache, env, path, "");
      (void)name;
      (void)cache1;
      (void)argValues;
      (void)st;
    }
    fail();
  }
  Debug::fprint("failtrace", "- codegeneration is turned off. switch \"nogen\" flag off\n");
  fail();
}

}  // namespace Ceval
