// Benchmark: the run-time value operations on result-sized data, each at N
// and 2N elements, on a thread with an ordinary 8 MiB stack: the value text
// of an array of reals, the plot data-set text of two columns (time and one
// variable), element-wise addition of two arrays and the sum of a list. It
// prints the best time of a few runs for each size and the ratio of the two
// (about 2 when the cost grows linearly).
//
//   values_bench [scale]   (scale multiplies every N; default 1)
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "model/ValuesUtil.hpp"
#include "base/Settings.hpp"

using namespace Values;
using Clock = std::chrono::steady_clock;

namespace {

double scale = 1.0;

std::vector<Value> reals(size_t n, double start, double step) {
  std::vector<Value> v;
  v.reserve(n);
  for (size_t i = 0; i < n; ++i) v.push_back(REAL{start + step * static_cast<double>(i)});
  return v;
}

// The best of a few runs, in seconds.
double best(const std::function<void()>& run) {
  double bestTime = 1e30;
  for (int i = 0; i < 9; ++i) {
    auto a = Clock::now();
    run();
    double t = std::chrono::duration<double>(Clock::now() - a).count();
    if (t < bestTime) bestTime = t;
  }
  return bestTime;
}

// Measures one operation at n and 2n; setup builds the data of a size and
// gives the run.
void measure(const char* name, size_t n, const std::function<std::function<void()>(size_t)>& setup) {
  n = static_cast<size_t>(static_cast<double>(n) * scale);
  double t1 = best(setup(n));
  double t2 = best(setup(2 * n));
  std::printf("%-34s N=%-8zu %9.2f ms   2N %9.2f ms   ratio %.2f\n", name, n, t1 * 1e3, t2 * 1e3, t2 / t1);
}

size_t sink = 0;

void* benchmarks(void*) {
  measure("valString, array of reals", 1000000, [](size_t n) {
    Value a = ARRAY{reals(n, 0.1, 1.37)};
    return [a] { sink += ValuesUtil::valString(a).size(); };
  });
  measure("plot text, 2 columns (points)", 100000, [](size_t n) {
    Value time = ARRAY{reals(n, 0.0, 0.001)};
    std::vector<Value> columns{ARRAY{reals(n, 1.5, -0.25)}};
    return [time, columns] { sink += ValuesUtil::unparsePtolemyValues(time, columns, {"x"}).size(); };
  });
  Settings::initModule();
  const std::string file = Settings::getTempDirectoryPath() + "values_bench_" + std::to_string(getpid()) + ".plt";
  measure("plot file written, 2 columns", 100000, [&file](size_t n) {
    Value data = ARRAY{{ARRAY{reals(n, 0.0, 0.001)}, ARRAY{reals(n, 1.5, -0.25)}}};
    return [data, &file] { sink += ValuesUtil::writePtolemyplotDataset(file, data, {"time", "x"}, "Plot by Kestova"); };
  });
  unlink(file.c_str());
  measure("addElementwiseArrayelt (reals)", 1000000, [](size_t n) {
    auto a = reals(n, 1.0, 0.5);
    auto b = reals(n, -2.0, 0.25);
    return [a, b] { sink += ValuesUtil::addElementwiseArrayelt(a, b).size(); };
  });
  measure("addElementwiseArrayelt (1000 rows)", 1000000, [](size_t n) {
    std::vector<Value> rows(1000, ARRAY{reals(n / 1000, 1.0, 0.5)});
    return [rows] { sink += ValuesUtil::addElementwiseArrayelt(rows, rows).size(); };
  });
  measure("sumArrayelt (reals)", 1000000, [](size_t n) {
    auto a = reals(n, 1.0, 0.5);
    return [a] { sink += ValuesUtil::sumArrayelt(a).is<REAL>() != nullptr; };
  });
  measure("sumArrayelt (integers)", 1000000, [](size_t n) {
    std::vector<Value> a(n, INTEGER{3});
    return [a] { sink += ValuesUtil::sumArrayelt(a).is<INTEGER>() != nullptr; };
  });
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) scale = std::atof(argv[1]);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8u << 20);
  pthread_t thread;
  if (pthread_create(&thread, &attr, benchmarks, nullptr) != 0) return 1;
  pthread_join(thread, nullptr);
  std::printf("(checksum %zu)\n", sink);
  return 0;
}
