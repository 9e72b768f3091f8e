// Tracing every function of the compiler (-trace) in the trace build: the
// compiler's function-entry instrumentation calls the hook below on entry to
// each function, which checks the stack and, when tracing, prints the
// function's name in the Module.function form. The normal build has no hook
// and keeps its speed; there only the functions that call
// RuntimeOptions::enter are traced.
#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <unordered_map>

#include "base/RuntimeOptions.hpp"

namespace RuntimeOptions {

namespace {

// The end of the top-level parameter list: the "(" that matches the last ")".
size_t parameterListStart(const std::string& s) {
  if (s.empty() || s.back() != ')') return std::string::npos;
  int depth = 0;
  for (size_t i = s.size(); i-- > 0;) {
    if (s[i] == ')') ++depth;
    else if (s[i] == '(' && --depth == 0) return i;
  }
  return std::string::npos;
}

}  // namespace

std::string traceName(const std::string& demangled) {
  std::string s = demangled;
  // Qualifiers after the parameters ("const", "&") and the parameters.
  while (!s.empty() && s.back() != ')') {
    const size_t blank = s.rfind(' ');
    if (blank == std::string::npos) break;
    s.erase(blank);
  }
  const size_t params = parameterListStart(s);
  if (params != std::string::npos) s.erase(params);
  for (size_t at; (at = s.find("[abi:")) != std::string::npos;) {
    const size_t close = s.find(']', at);
    s.erase(at, close == std::string::npos ? std::string::npos : close + 1 - at);
  }
  for (const std::string anonymous : {"(anonymous namespace)::", "{anonymous}::"}) {
    for (size_t at; (at = s.find(anonymous)) != std::string::npos;) s.erase(at, anonymous.size());
  }
  // Template arguments (the "<" and ">" of an operator's name stay).
  const size_t op = s.rfind("operator");
  std::string plain;
  int angle = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (op != std::string::npos && i >= op) {
      if (angle == 0) plain += c;
      continue;
    }
    if (c == '<') {
      ++angle;
    } else if (c == '>' && angle > 0) {
      --angle;
    } else if (angle == 0) {
      plain += c;
    }
  }
  // The return type of a template function stands before the name.
  const size_t blank = plain.rfind(' ');
  if (blank != std::string::npos) plain.erase(0, blank + 1);
  for (const char* library : {"std::", "__gnu_cxx::", "__cxxabiv1::", "antlr::"})
    if (plain.rfind(library, 0) == 0) return "";
  std::string out;
  for (size_t i = 0; i < plain.size(); ++i) {
    if (plain.compare(i, 2, "::") == 0) {
      out += '.';
      ++i;
    } else {
      out += plain[i];
    }
  }
  return out;
}

}  // namespace RuntimeOptions

#ifdef ZUB_TRACE_BUILD
namespace {

// The trace name of a function address, found once per function.
__attribute__((no_instrument_function)) const std::string& nameOf(void* function) {
  static std::unordered_map<void*, std::string> names;
  auto it = names.find(function);
  if (it != names.end()) return it->second;
  std::string name;
  Dl_info info{};
  // Only a symbol that starts at this very address names it (functions
  // local to a file have no exported symbol and stay unnamed).
  if (dladdr(function, &info) != 0 && info.dli_sname && info.dli_saddr == function) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    name = RuntimeOptions::traceName(status == 0 && demangled ? demangled : info.dli_sname);
    std::free(demangled);
  }
  return names.emplace(function, std::move(name)).first->second;
}

thread_local bool inHook = false;

}  // namespace

extern "C" __attribute__((no_instrument_function)) void __cyg_profile_func_enter(void* function, void*) {
  using namespace RuntimeOptions;
  const uintptr_t sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (inHook || !(sp < detail::deepest || detail::traceOn)) return;
  inHook = true;
  detail::enterSlow(detail::traceOn ? nameOf(function).c_str() : "", sp);
  inHook = false;
}

extern "C" __attribute__((no_instrument_function)) void __cyg_profile_func_exit(void*, void*) {}
#endif
