// Benchmark: varnox_04 on one rung of N and 10 N contacts in series (N =
// 300 by default), run in this process. It counts the heap: the peak of
// the bytes held at once, and the bytes and blocks taken, for each size,
// with the ratio of the peaks (about 10 when what is held grows linearly;
// 15 is the bound). The time is printed too but bounds nothing: the trace
// file that the converter writes lists every temporary with the whole
// variables map, whose names are the texts of the sub-trees they stand
// for, so its length (printed as well) grows with the square of the rung.
//
// Then one rung of B and 2 B function blocks in series (B = 10 by
// default). Each block's enable copies the rung so far, and every copy
// puts one more level of empty leaves below the last; the rung listing of
// the trace file writes one blank per empty node, so the trace doubles
// with each block and 10 B blocks cannot be written at all. What is held
// must not double with it: the bound is a peak ratio of 4 at 2 B (about 2
// when it grows linearly), where the trace has grown 2^B times.
//
//   ladder_rung_bench [N [B]]
#include "ladder/Varnox.hpp"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

namespace fs = std::filesystem;

namespace {

// Every block carries its size in front of it, so that a release knows
// what it gives back.
std::atomic<long> held{0}, peak{0}, taken{0}, blocks{0};

void* allocate(size_t n) {
  void* p = std::malloc(n + 16);
  if (!p) throw std::bad_alloc();
  *static_cast<size_t*>(p) = n;
  const long now = held += static_cast<long>(n);
  long top = peak.load();
  while (now > top && !peak.compare_exchange_weak(top, now)) {
  }
  taken += static_cast<long>(n);
  ++blocks;
  return static_cast<char*>(p) + 16;
}

void release(void* p) {
  if (!p) return;
  char* base = static_cast<char*>(p) - 16;
  held -= static_cast<long>(*reinterpret_cast<size_t*>(base));
  std::free(base);
}

}  // namespace

void* operator new(size_t n) { return allocate(n); }
void* operator new[](size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }

namespace {

const char* const kBlock =
    "<p:functionBlock type=\"ADD\"><p:inputs><p:connection name=\"a\" variable=\"n\"/>"
    "<p:connection name=\"b\" variable=\"k\"/></p:inputs><p:outputs><p:connection name=\"o\" variable=\"n\"/>"
    "</p:outputs></p:functionBlock>\n";

// A rung of `contacts` contacts and then `functionBlocks` blocks.
void writeRung(const fs::path& folder, int contacts, int functionBlocks) {
  std::ofstream out(folder / "plant.xml", std::ios::binary);
  out << "<?xml version=\"1.0\"?>\n<p:ladderDiagram program=\"plant\" project=\"bench\">\n<p:rung label=\"L0\">\n"
      << "<p:body>\n";
  for (int i = 0; i < contacts; ++i) out << "<p:contact type=\"HL\" variable=\"x" << i % 10 << "\"/>\n";
  for (int i = 0; i < functionBlocks; ++i) out << kBlock;
  out << "</p:body>\n<p:queue>\n<p:coil type=\"HL\" variable=\"out1\"/>\n</p:queue>\n</p:rung>\n</p:ladderDiagram>\n";
  std::ofstream dic(folder / "plant_Dic.xml", std::ios::binary);
  dic << "<?xml version=\"1.0\"?>\n<d:dictionary>\n<d:input type=\"B\" name=\"in1\" value=\"0\" comment=\"\"/>\n"
      << "<d:output type=\"B\" name=\"out1\" value=\"0\" comment=\"\"/>\n";
  for (int i = 0; i < 10; ++i) dic << "<d:internal type=\"B\" name=\"x" << i << "\" value=\"0\" comment=\"\"/>\n";
  dic << "<d:internal type=\"I\" name=\"n\" value=\"5\" comment=\"\"/>\n"
      << "<d:constant type=\"I\" name=\"k\" value=\"3\" comment=\"\"/>\n</d:dictionary>\n";
  std::ofstream con(folder / "plant_Con.xml", std::ios::binary);
  con << "<?xml version=\"1.0\"?>\n<c:connections>\n<c:input variable=\"in1\" pin=\"1\"/>\n"
      << "<c:output variable=\"out1\" pin=\"1\"/>\n</c:connections>\n";
}

struct Figures {
  long peak, taken, blocks;
  double seconds;
};

Figures convert(const fs::path& folder, int contacts, int functionBlocks = 0) {
  writeRung(folder, contacts, functionBlocks);
  const std::string source = (folder / "plant.xml").string();
  // The tables of the run before are given back first, not during this one.
  Varnet::resetState();
  Varnox::resetState();
  held = 0;
  peak = 0;
  taken = 0;
  blocks = 0;
  const auto start = std::chrono::steady_clock::now();
  Varnox::runMain({"varnox_04", source, "-errors"});
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Figures f{peak.load(), taken.load(), blocks.load(), s};
  if (!fs::exists(folder / "plant.lasm") || fs::exists(folder / "plant.ers")) {
    std::fprintf(stderr, "ladder_rung_bench: the rung of %d contacts and %d blocks did not convert\n", contacts,
                 functionBlocks);
    std::exit(2);
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 300;
  const int series = argc > 2 ? std::atoi(argv[2]) : 10;
  fs::path folder = fs::temp_directory_path() / ("ladder_rung_bench." + std::to_string(getpid()));
  fs::create_directories(folder);
  std::fflush(stdout);
  // The converter prints nothing on success; its output is kept apart all
  // the same.
  Figures a = convert(folder, n), b = convert(folder, n * 10);
  Figures c = convert(folder, 1, series), d = convert(folder, 1, series * 2);
  fs::remove_all(folder);
  std::printf("one rung of %5d contacts: peak held %10ld bytes, taken %12ld bytes in %9ld blocks, %.3f s\n", n, a.peak,
              a.taken, a.blocks, a.seconds);
  std::printf("one rung of %5d contacts: peak held %10ld bytes, taken %12ld bytes in %9ld blocks, %.3f s\n", n * 10,
              b.peak, b.taken, b.blocks, b.seconds);
  const double ratio = static_cast<double>(b.peak) / static_cast<double>(a.peak);
  std::printf("peak held ratio 10 N / N: %.2f (within 15: %s)\n", ratio, ratio <= 15 ? "yes" : "no");
  std::printf("one rung of %5d blocks:   peak held %10ld bytes, taken %12ld bytes in %9ld blocks, %.3f s\n", series,
              c.peak, c.taken, c.blocks, c.seconds);
  std::printf("one rung of %5d blocks:   peak held %10ld bytes, taken %12ld bytes in %9ld blocks, %.3f s\n",
              series * 2, d.peak, d.taken, d.blocks, d.seconds);
  const double blockRatio = static_cast<double>(d.peak) / static_cast<double>(c.peak);
  std::printf("peak held ratio 2 B / B: %.2f (within 4: %s; the trace grows 2^%d times)\n", blockRatio,
              blockRatio <= 4 ? "yes" : "no", series);
  return ratio <= 15 && blockRatio <= 4 ? 0 : 1;
}
