// Benchmark: the ladder converters varnet_04 and varnox_04 on generated ladders of N = 10^4
// and 10^5 rungs (labels, contacts, parallels, on-edge contacts, coils, a
// function block every tenth rung, jumps), each with its dictionary and
// connections file. It prints the best time of a few runs for each size and
// the ratio of the two (about 10 when the cost grows linearly) for each
// converter, and fails when a ratio passes 12.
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
double timeConverter(const char* name, const std::string& program, const fs::path& folder) {
  double times[2] = {0, 0};
  const int sizes[2] = {10000, 100000};
  for (int k = 0; k < 2; ++k) {
    writeLadder(folder, sizes[k]);
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
      auto start = Clock::now();
      if (!convert(program, folder)) {
        std::fprintf(stderr, "ladder_bench: %s: the conversion of %d rungs failed\n", name, sizes[k]);
        return -1;
      }
      best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    times[k] = best;
    std::printf("%s %6d rungs: %8.3f s  (%ld bytes of LASM)\n", name, sizes[k], best,
                (long)fs::file_size(folder / "plant.lasm"));
  }
  double ratio = times[1] / times[0];
  std::printf("%s ratio 10^5 / 10^4: %.2f (within 12: %s)\n", name, ratio, ratio <= 12 ? "yes" : "no");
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
  for (int k = 0; k < 2; ++k) {
    double ratio = timeConverter(names[k], programs[k], folder);
    if (ratio < 0) {
      fs::remove_all(folder);
      return 2;
    }
    fine = fine && ratio <= 12;
  }
  fs::remove_all(folder);
  return fine ? 0 : 1;
}
