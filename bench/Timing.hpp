// The wall clock of the benchmarks: how long one call of a function takes.
#pragma once

#include <chrono>

namespace bench {

using Clock = std::chrono::steady_clock;

template <class F>
double seconds(F&& f) {
  auto t0 = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace bench
