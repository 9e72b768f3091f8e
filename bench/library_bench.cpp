// Benchmark: the library loader on a generated library tree (at least 10 MB
// in at least 100 files by default) or on an existing library, loaded with
// one parse worker (single-threaded) and with the default number of workers;
// then the program store's merge and the print buffer's append rate. Reports
// seconds, MB/s and the ratio, and the sequential share of the parallel load:
// the processor time of the loading thread, which takes each file's parse in
// the load's order and merges it, while the workers parse; run by hand.
//
//   library_bench [packages] [classes-per-package]
//   library_bench --library DIR NAME      (e.g. DIR/Modelica/package.mo)
//   ZUB_BENCH_WORKERS=N library_bench ... loads with N workers only
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/ModelicaCorpus.hpp"
#include "interactive/ClassLoader.hpp"
#include "interactive/Interactive.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

static double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Processor seconds of the calling thread.
static double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Total size and number of the .mo files below a directory.
static std::pair<size_t, size_t> sourceSize(const fs::path& dir) {
  size_t bytes = 0, files = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".mo") {
      bytes += e.file_size();
      ++files;
    }
  return {bytes, files};
}

int main(int argc, char** argv) {
  // The process as the program entry sets it up.
  RuntimeOptions::setUpProcess();
  ZubOptions::initModule();
  fs::path root;
  std::string name = "Lib";
  bool generated = false;
  if (argc > 3 && std::strcmp(argv[1], "--library") == 0) {
    root = argv[2];
    name = argv[3];
  } else {
    // Packages of class files of about 24 KB each, and one sub-package each.
    const int packages = argc > 1 ? std::atoi(argv[1]) : 12;
    const int perPackage = argc > 2 ? std::atoi(argv[2]) : 36;
    generated = true;
    root = fs::temp_directory_path() / ("zub-library-bench-" + std::to_string(getpid()));
    fs::create_directories(root / "Lib");
    std::ofstream(root / "Lib" / "package.mo") << "package Lib\nend Lib;\n";
    modelica_corpus::Generator gen(7);
    for (int p = 0; p < packages; ++p) {
      const std::string pack = "P" + std::to_string(p);
      fs::create_directories(root / "Lib" / pack / "Sub");
      std::ofstream(root / "Lib" / pack / "package.mo") << "within Lib;\npackage " << pack << "\nend " << pack << ";\n";
      std::ofstream(root / "Lib" / pack / "Sub" / "package.mo")
          << "within Lib." << pack << ";\npackage Sub\n  constant Real k = 1;\nend Sub;\n";
      for (int c = 0; c < perPackage; ++c) {
        // A generated package renamed to the file's class name.
        std::string text = gen.package(24 * 1024);
        const size_t a = text.find("package ") + 8;
        const size_t b = text.find(' ', a);
        const std::string old = text.substr(a, b - a);
        const std::string cls = "C" + std::to_string(c);
        text.replace(a, b - a, cls);
        text.replace(text.rfind("end " + old + ";"), 4 + old.size(), "end " + cls);
        std::ofstream(root / "Lib" / pack / (cls + ".mo")) << text;
      }
    }
  }
  const auto [bytes, fileCount] = sourceSize(root / name);
  const double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
  std::printf("library: %s, %.2f MB in %zu files\n", (root / name).c_str(), mb, fileCount);

  double oneSeconds = 0, parallelSeconds = 0, parallelBusy = 0;
  const char* only = std::getenv("ZUB_BENCH_WORKERS");
  for (int round = 0; round < 2; ++round) {
    for (const unsigned workers : {1u, 0u}) {
      if (only != nullptr && workers != (std::atoi(only) == 1 ? 1u : 0u)) continue;
      if (only != nullptr) ClassLoader::setParseWorkers(static_cast<unsigned>(std::atoi(only)));
      if (only == nullptr) ClassLoader::setParseWorkers(workers);
      ErrorQueue::resetState();
      const double busy0 = threadSeconds();
      const auto t0 = Clock::now();
      Absyn::Program lib = ClassLoader::loadClass(Absyn::IDENT{name}, root.string());
      const double s = since(t0);
      const double busy = threadSeconds() - busy0;
      // The better of two rounds: the first also reads the files into the cache.
      double& best = workers == 1 ? oneSeconds : parallelSeconds;
      if (round == 0 || s < best) {
        best = s;
        if (workers != 1) parallelBusy = busy;
      }
      // The library goes now, and the allocator sorts its freed blocks now,
      // not in the next load's first allocations.
      lib = Absyn::Program();
      malloc_trim(0);
    }
  }
  if (only == nullptr) ClassLoader::setParseWorkers(0);
  std::printf("load, 1 worker:   %.3f s, %.2f MB/s\n", oneSeconds, mb / oneSeconds);
  std::printf("load, %u workers:  %.3f s, %.2f MB/s\n", ClassLoader::parseWorkers(), parallelSeconds,
              mb / parallelSeconds);
  std::printf("ratio: %.2f\n", oneSeconds / parallelSeconds);
  std::printf("loading thread busy in the parallel load: %.3f s of %.3f s\n", parallelBusy, parallelSeconds);
  Absyn::Program lib = ClassLoader::loadClass(Absyn::IDENT{name}, root.string());

  std::vector<Absyn::Class> many;
  for (int i = 0; i < 100000; ++i)
    many.push_back(Absyn::CLASS{"C" + std::to_string(i), false, false, false, Absyn::R_MODEL{},
                                Absyn::PARTS{{}, std::nullopt}, Absyn::dummyInfo});
  auto t0 = Clock::now();
  Absyn::Program merged = Interactive::updateProgram(Absyn::PROGRAM{many, Absyn::TOP{}, Absyn::dummyTimeStamp}, lib);
  Absyn::Program again = Interactive::updateProgram(Absyn::PROGRAM{many, Absyn::TOP{}, Absyn::dummyTimeStamp}, merged);
  std::printf("merge: 2 x %zu classes in %.3f s\n", many.size(), since(t0));
  (void)again;

  PrintBuffer::clear();
  const std::string piece = "x + y * sin(time) ";
  t0 = Clock::now();
  const long appends = 20000000;
  for (long i = 0; i < appends; ++i) PrintBuffer::append(piece);
  const double appendSeconds = since(t0);
  std::printf("print buffer: %ld appends of %zu bytes in %.3f s (%.0f MB/s)\n", appends, piece.size(), appendSeconds,
              appends * piece.size() / appendSeconds / 1e6);
  PrintBuffer::clear();

  if (generated) fs::remove_all(root);
  return 0;
}
