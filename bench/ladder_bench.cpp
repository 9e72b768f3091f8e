// Benchmark: the ladder converters varnet_04 and varnox_04 on generated ladders of N = 10^4
// and 10^5 rungs, each with its dictionary and connections file, in two
// projects: "plant" (labels, contacts, parallels, on-edge contacts, coils, a
// function block every tenth rung, jumps forward) and "shapes" (four rung
// shapes in turn: two contacts into a coil, a parallel into a coil, a
// negated contact into a coil, a negated contact into a jump back to the
// first rung; an ADD of a counter every tenth rung; every rung labelled).
// It prints the best time of a few runs for each size and the ratio of the
// two (about 10 when the cost grows linearly) for each converter and
// project, and fails when a ratio passes 12.
//
//   ladder_bench [path of varnet_04 [path of varnox_04]]
//       (default: ../bin/varnet_04 and ../bin/varnox_04 beside this
//       program's folder)
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

void writeLadder(const fs::path& folder, int rungs) {
  std::ofstream out(folder / "plant.xml", std::ios::binary);
  out << "<?xml version=\"1.0\"?>\n<p:ladderDiagram program=\"plant\" project=\"bench\">\n";
  for (int r = 0; r < rungs; ++r) {
    out << "<p:rung label=\"L" << r << "\">\n<p:body>\n<p:parallel>\n<p:contact type=\"HL\" variable=\"in1\"/>\n"
        << "<p:series>\n<p:contact type=\"HL\" variable=\"x" << r % 10 << "\"/>\n"
        << "<p:contact type=\"LL\" variable=\"in2\"/>\n</p:series>\n</p:parallel>\n"
        << "<p:contact type=\"PET\" variable=\"x" << r % 4 << "\"/>\n";
    if (r % 10 == 0)
      out << "<p:functionBlock type=\"ADD\">\n<p:inputs>\n<p:connection name=\"a\" variable=\"count\"/>\n"
          << "<p:connection name=\"b\" variable=\"step\"/>\n</p:inputs>\n<p:outputs>\n"
          << "<p:connection name=\"o\" variable=\"count\"/>\n</p:outputs>\n</p:functionBlock>\n";
    out << "</p:body>\n<p:queue>\n<p:coil type=\"HL\" variable=\"x" << (r + 2) % 10 << "\"/>\n"
        << "<p:coil type=\"HL\" variable=\"out" << r % 3 + 1 << "\"/>\n";
    if (r % 7 == 0 && r + 1 < rungs) out << "<p:jump label=\"L" << r + 1 << "\"/>\n";
    out << "</p:queue>\n</p:rung>\n";
  }
  out << "</p:ladderDiagram>\n";
  std::ofstream dic(folder / "plant_Dic.xml", std::ios::binary);
  dic << "<?xml version=\"1.0\"?>\n<d:dictionary>\n";
  for (int i = 1; i <= 3; ++i) dic << "<d:input type=\"B\" name=\"in" << i << "\" value=\"0\" comment=\"\"/>\n";
  for (int i = 1; i <= 3; ++i) dic << "<d:output type=\"B\" name=\"out" << i << "\" value=\"0\" comment=\"\"/>\n";
  for (int i = 0; i < 10; ++i) dic << "<d:internal type=\"B\" name=\"x" << i << "\" value=\"0\" comment=\"\"/>\n";
  dic << "<d:internal type=\"I\" name=\"count\" value=\"0\" comment=\"\"/>\n"
      << "<d:constant type=\"I\" name=\"step\" value=\"1\" comment=\"\"/>\n</d:dictionary>\n";
  std::ofstream con(folder / "plant_Con.xml", std::ios::binary);
  con << "<?xml version=\"1.0\"?>\n<c:connections>\n";
  for (int i = 1; i <= 3; ++i) con << "<c:input variable=\"in" << i << "\" pin=\"" << i << "\"/>\n";
  for (int i = 1; i <= 3; ++i) con << "<c:output variable=\"out" << i << "\" pin=\"" << i << "\"/>\n";
  con << "</c:connections>\n";
}

void writeShapes(const fs::path& folder, int rungs) {
  std::ofstream out(folder / "plant.xml", std::ios::binary);
  out << "<?xml version=\"1.0\"?>\n<ld:ladderDiagram program=\"plant\" project=\"shapes\">\n";
  const char* hl = "<ld:contact type=\"HL\" variable=\"";
  const char* ll = "<ld:contact type=\"LL\" variable=\"";
  for (int r = 0; r < rungs; ++r) {
    out << "<ld:rung label=\"L" << r << "\">\n<ld:body>\n";
    const char* queue = "";
    switch (r % 4) {
      case 0:
        out << hl << "a\"/>\n" << ll << "b\"/>\n";
        queue = "<ld:coil type=\"HL\" variable=\"lamp\"/>\n";
        break;
      case 1:
        out << "<ld:parallel>\n" << hl << "a\"/>\n" << hl << "x\"/>\n</ld:parallel>\n";
        queue = "<ld:coil type=\"HL\" variable=\"x\"/>\n";
        break;
      case 2:
        out << ll << "x\"/>\n";
        queue = "<ld:coil type=\"HL\" variable=\"y\"/>\n";
        break;
      default:
        out << ll << "x\"/>\n";
        queue = "<ld:jump label=\"L0\"/>\n";
    }
    if (r % 10 == 0)
      out << "<ld:functionBlock type=\"ADD\">\n<ld:inputs>\n<ld:connection name=\"IN1\" variable=\"count\"/>\n"
          << "<ld:connection name=\"IN2\" variable=\"step\"/>\n</ld:inputs>\n<ld:outputs>\n"
          << "<ld:connection name=\"OUT\" variable=\"count\"/>\n</ld:outputs>\n</ld:functionBlock>\n";
    out << "</ld:body>\n<ld:queue>\n" << queue << "</ld:queue>\n</ld:rung>\n";
  }
  out << "</ld:ladderDiagram>\n";
  std::ofstream dic(folder / "plant_Dic.xml", std::ios::binary);
  dic << "<?xml version=\"1.0\"?>\n<ld:dictionary>\n"
      << "<ld:input type=\"B\" name=\"a\" value=\"0\" comment=\"\"/>\n"
      << "<ld:input type=\"B\" name=\"b\" value=\"0\" comment=\"\"/>\n"
      << "<ld:output type=\"B\" name=\"lamp\" value=\"0\" comment=\"\"/>\n"
      << "<ld:internal type=\"B\" name=\"x\" value=\"0\" comment=\"\"/>\n"
      << "<ld:internal type=\"B\" name=\"y\" value=\"0\" comment=\"\"/>\n"
      << "<ld:internal type=\"I\" name=\"count\" value=\"0\" comment=\"\"/>\n"
      << "<ld:constant type=\"I\" name=\"step\" value=\"1\" comment=\"\"/>\n</ld:dictionary>\n";
  std::ofstream con(folder / "plant_Con.xml", std::ios::binary);
  con << "<?xml version=\"1.0\"?>\n<ld:connections>\n<ld:input variable=\"a\" pin=\"1\"/>\n"
      << "<ld:input variable=\"b\" pin=\"2\"/>\n<ld:output variable=\"lamp\" pin=\"1\"/>\n</ld:connections>\n";
}

using Writer = void (*)(const fs::path&, int);

// One run of the converter in `folder`; false when it did not convert.
bool convert(const std::string& program, const fs::path& folder) {
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0 || !freopen("/dev/null", "w", stdout)) _exit(127);
    execl(program.c_str(), program.c_str(), "plant.xml", "-errors", (char*)nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(folder / "plant.lasm");
}

// Times one converter on both sizes; gives the ratio, or -1 when a
// conversion failed.
double timeConverter(const char* name, const char* project, Writer write, const std::string& program,
                     const fs::path& folder) {
  double times[2] = {0, 0};
  const int sizes[2] = {10000, 100000};
  for (int k = 0; k < 2; ++k) {
    write(folder, sizes[k]);
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
      auto start = Clock::now();
      if (!convert(program, folder)) {
        std::fprintf(stderr, "ladder_bench: %s: the conversion of %d rungs of %s failed\n", name, sizes[k], project);
        return -1;
      }
      best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    times[k] = best;
    std::printf("%s %-6s %6d rungs: %8.3f s  (%ld bytes of LASM)\n", name, project, sizes[k], best,
                (long)fs::file_size(folder / "plant.lasm"));
  }
  double ratio = times[1] / times[0];
  std::printf("%s %-6s ratio 10^5 / 10^4: %.2f (within 12: %s)\n", name, project, ratio, ratio <= 12 ? "yes" : "no");
  return ratio;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path bin = fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin";
  const char* names[2] = {"varnet_04", "varnox_04"};
  std::string programs[2] = {argc > 1 ? argv[1] : (bin / names[0]).string(), argc > 2 ? argv[2] : (bin / names[1]).string()};
  for (const std::string& program : programs)
    if (!fs::exists(program)) {
      std::fprintf(stderr, "ladder_bench: %s not found (build varnet_04 and varnox_04 first)\n", program.c_str());
      return 2;
    }
  fs::path folder = fs::temp_directory_path() / ("ladder_bench." + std::to_string(getpid()));
  fs::create_directories(folder);
  bool fine = true;
  const char* projects[2] = {"plant", "shapes"};
  const Writer writers[2] = {writeLadder, writeShapes};
  for (int p = 0; p < 2; ++p)
    for (int k = 0; k < 2; ++k) {
      double ratio = timeConverter(names[k], projects[p], writers[p], programs[k], folder);
      if (ratio < 0) {
        fs::remove_all(folder);
        return 2;
      }
      fine = fine && ratio <= 12;
    }
  fs::remove_all(folder);
  return fine ? 0 : 1;
}
