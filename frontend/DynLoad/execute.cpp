// DynLoad: the call of a compiled function through its wrapper.
#include <cstdio>

#include "c_runtime/modelica.h"
#include "frontend/DynLoad.hpp"
#include "base/ErrorQueue.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"

namespace DynLoad {

namespace {

void debugText(bool debug, const char* text) {
  if (!debug) return;
  std::fputs(text, stderr);
  std::fflush(stderr);
}

}  // namespace

Values::Value executeFunction(long handle, const std::vector<Values::Value>& args) {
  handle_entry* entry = lookup_function_ptr(handle);
  auto fn = reinterpret_cast<modelica_wrapper_fn>(entry->handle);
  if (!fn) fail();
  const bool debug = ZubOptions::debugFlag("dynload");
  // The arguments are written into the pools before the guarded call: where
  // their address space cannot be had, the call fails with the reason and
  // the session goes on.
  if (const char* reserveError = nullptr; memory_pool_reserve(&reserveError) != 0) {
    c_add_message(-1, "RUNTIME", "ERROR", reserveError, nullptr, 0);
    fail();
  }
  const state saved = get_memory_state();

  debugText(debug, "input parameters:\n");
  // One description per argument and the terminator.
  std::vector<type_description> in(args.size() + 1);
  for (size_t i = 0; i < args.size(); ++i) {
    init_type_description(&in[i]);
    const int status = value_to_type_desc(args[i], &in[i]);
    if (debug) print_type_description(&in[i]);
    if (status != 0) {
      for (size_t k = 0; k <= i; ++k) release_argument(&in[k]);
      restore_memory_state(saved);
      debugText(debug, "returning from execute function due to value_to_type_desc failure!\n");
      fail();
    }
  }
  init_type_description(&in[args.size()]);
  type_description out;
  init_type_description(&out);
  out.retval = 1;

  const char* errorText = nullptr;
  int status = -1;
  bool thrown = false;
  void* const guard = compiled_call_guard();
  try {
    status = call_compiled_function_guarded(fn, in.data(), &out, &errorText);
  } catch (...) {
    // Compiled code is foreign to the compiler: whatever it throws (match
    // code throws when no case fits) ends the call as a failed evaluation,
    // never the session.
    restore_compiled_call_guard(guard);
    thrown = true;
  }

  for (type_description& d : in) release_argument(&d);
  restore_memory_state(saved);
  if (errorText) {
    free_type_description(&out);
    c_add_message(-1, "RUNTIME", "ERROR", errorText, nullptr, 0);
    fail();
  }
  if (thrown || status != 0) {
    free_type_description(&out);
    fail();
  }
  std::optional<Values::Value> result = type_desc_to_value(&out);
  if (debug) {
    debugText(debug, "output results:\n");
    print_type_description(&out);
  }
  free_type_description(&out);
  if (!result) {
    std::printf("Unable to parse returned values.\n");
    std::fflush(stdout);
    fail();
  }
  return *result;
}

}  // namespace DynLoad
