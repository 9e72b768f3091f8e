// Benchmark: the runtime of compiled functions, each at N and 2N: element-
// wise addition of two real vectors, the sum of a real vector, a row and a
// column slice of an N x N matrix (index specifications), and the bridge's
// round trip of a vector of N reals through a loaded wrapper (values to
// descriptions, the call, the written copy and back to values). It prints
// the best time of a few runs for each size and the ratio of the two
// (about 2 when the cost grows linearly).
//
//   c_runtime_bench [scale]   (scale multiplies every N; default 1)
//
// The round trip loads tests/unit/dynload_testlib.so of the build tree.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "c_runtime/modelica.h"
#include "frontend/DynLoad.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"

using Clock = std::chrono::steady_clock;

namespace {

double scale = 1.0;
double sink = 0;

double best(const std::function<void()>& run) {
  double bestTime = 1e30;
  for (int i = 0; i < 7; ++i) {
    const state mem = get_memory_state();
    auto a = Clock::now();
    run();
    double t = std::chrono::duration<double>(Clock::now() - a).count();
    restore_memory_state(mem);
    if (t < bestTime) bestTime = t;
  }
  return bestTime;
}

void measure(const char* name, size_t n, const std::function<std::function<void()>(size_t)>& setup) {
  n = static_cast<size_t>(static_cast<double>(n) * scale);
  const state mem = get_memory_state();
  double t1 = best(setup(n));
  restore_memory_state(mem);
  double t2 = best(setup(2 * n));
  restore_memory_state(mem);
  std::printf("%-34s N=%-8zu %9.3f ms   2N %9.3f ms   ratio %.2f\n", name, n, t1 * 1e3, t2 * 1e3,
              t2 / t1);
}

real_array vector(size_t n) {
  real_array a;
  alloc_real_array(&a, 1, static_cast<int>(n));
  for (size_t i = 0; i < n; ++i) put_real_element(0.5 * static_cast<double>(i), static_cast<int>(i), &a);
  return a;
}

real_array square(size_t n) {
  real_array a;
  alloc_real_array(&a, 2, static_cast<int>(n), static_cast<int>(n));
  for (size_t i = 0; i < n * n; ++i) put_real_element(static_cast<double>(i), static_cast<int>(i), &a);
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) scale = std::atof(argv[1]);

  measure("add_alloc_real_array", 1000000, [](size_t n) {
    real_array a = vector(n), b = vector(n);
    return [a, b] {
      real_array d;
      add_alloc_real_array(&a, &b, &d);
      sink += real_get(&d, 1);
    };
  });
  measure("sum_real_array", 1000000, [](size_t n) {
    real_array a = vector(n);
    return [a] { sink += sum_real_array(&a); };
  });
  measure("row slice of N x N (S, W)", 1000, [](size_t n) {
    real_array a = square(n);
    return [a, n] {
      for (int r = 1; r <= 100; ++r) {
        index_spec_t s;
        create_index_spec(&s, 2, 1, make_index_array(1, static_cast<int>(n) / 2), 'S', 1, 0, 'W');
        real_array d;
        index_alloc_real_array(&a, &s, &d);
        sink += real_get(&d, 0);
      }
    };
  });
  measure("column slice of N x N (W, S)", 1000, [](size_t n) {
    real_array a = square(n);
    return [a, n] {
      for (int r = 1; r <= 100; ++r) {
        index_spec_t s;
        create_index_spec(&s, 2, 1, 0, 'W', 1, make_index_array(1, static_cast<int>(n) / 2), 'S');
        real_array d;
        index_alloc_real_array(&a, &s, &d);
        sink += real_get(&d, 0);
      }
    };
  });

  // The bridge: the wrapper library of the tests, next to this program's
  // folder in the build tree.
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
  const std::filesystem::path dir = self.parent_path().parent_path() / "tests/unit";
  if (!std::filesystem::exists(dir / "dynload_testlib.so")) {
    std::printf("bridge round trip: %s not found\n", (dir / "dynload_testlib.so").c_str());
  } else {
    std::filesystem::current_path(dir);
    const long library = System::loadLibrary("dynload_testlib");
    const long echo = System::lookupFunction(library, "in_echo");
    for (size_t n : {100000, 1000000}) {
      measure("bridge round trip of N reals", n, [echo](size_t m) {
        std::vector<Values::Value> reals;
        reals.reserve(m);
        for (size_t i = 0; i < m; ++i) reals.push_back(Values::REAL{0.25 * static_cast<double>(i)});
        std::vector<Values::Value> args{Values::ARRAY{std::move(reals)}};
        return [echo, args] {
          Values::Value v = DynLoad::executeFunction(echo, args);
          sink += static_cast<double>(v.as<Values::ARRAY>().elements.size());
        };
      });
    }
  }
  std::printf("(checksum %g)\n", sink);
  return 0;
}
