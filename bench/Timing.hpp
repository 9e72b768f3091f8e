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

// The shortest of runs calls of f, in seconds.
template <class F>
double best(F&& f, int runs) {
  double bestTime = 1e30;
  for (int i = 0; i < runs; ++i) {
    const double t = seconds(f);
    if (t < bestTime) bestTime = t;
  }
  return bestTime;
}

}  // namespace bench
