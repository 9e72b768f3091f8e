// Benchmark: the library loader and the program store's merge on a generated
// library tree, and the print buffer's append rate. Reports seconds and
// rates; run by hand.
//
//   library_bench [packages] [classes-per-package]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "interactive/ClassLoader.hpp"
#include "interactive/Interactive.hpp"
#include "runtime/PrintBuffer.hpp"
#include "runtime/ZubOptions.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

static double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

int main(int argc, char** argv) {
  const int packages = argc > 1 ? std::atoi(argv[1]) : 50;
  const int perPackage = argc > 2 ? std::atoi(argv[2]) : 40;
  ZubOptions::initModule();

  const fs::path root = fs::temp_directory_path() / ("zub-library-bench-" + std::to_string(getpid()));
  fs::create_directories(root / "Lib");
  std::ofstream(root / "Lib" / "package.mo") << "package Lib\nend Lib;\n";
  for (int p = 0; p < packages; ++p) {
    const std::string name = "P" + std::to_string(p);
    fs::create_directories(root / "Lib" / name);
    std::ofstream(root / "Lib" / name / "package.mo") << "within Lib;\npackage " << name << "\nend " << name << ";\n";
    for (int c = 0; c < perPackage; ++c) {
      const std::string cls = "M" + std::to_string(c);
      std::ofstream(root / "Lib" / name / (cls + ".mo"))
          << "model " << cls << "\n  parameter Real k = " << c << ";\n  Real x(start = 1);\nequation\n  der(x) = -k * x;\nend "
          << cls << ";\n";
    }
  }

  auto t0 = Clock::now();
  Absyn::Program lib = ClassLoader::loadClass(Absyn::IDENT{"Lib"}, root.string());
  const double loadSeconds = since(t0);
  std::printf("load: %d packages x %d classes in %.3f s (%.0f classes/s)\n", packages, perPackage, loadSeconds,
              packages * perPackage / loadSeconds);

  std::vector<Absyn::Class> many;
  for (int i = 0; i < 100000; ++i)
    many.push_back(Absyn::CLASS{"C" + std::to_string(i), false, false, false, Absyn::R_MODEL{},
                                Absyn::PARTS{{}, std::nullopt}, Absyn::dummyInfo});
  t0 = Clock::now();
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

  fs::remove_all(root);
  return 0;
}
