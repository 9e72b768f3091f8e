// The violated-assert runs shared by the simulation tests of both code roads:
// one built model Asserts whose parameter c (a line "... // c" of its
// initial-values file) picks the check that may fail.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

inline std::string readWhole(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the program in dir once per violated check: each run ends with exit
// status 1 and the check's message with the time of the failure (k reaches
// 5 at an event, whose time is that of its root up to the integrator's
// rounding). The initial-values file is put back afterwards.
inline void expectViolatedAssertsEndTheRun(const std::filesystem::path& dir) {
  const std::string init = readWhole(dir / "Asserts_init.txt");
  const struct {
    const char* c;
    const char* message;
    double time;
  } cases[] = {{"1", "Error: y too large at time ", 1.0}, {"2", "Error: k reached 5 at time ", 0.5}};
  for (const auto& k : cases) {
    std::istringstream in(init);
    std::string text;
    for (std::string l; std::getline(in, l);)
      text += (l.size() > 5 && l.substr(l.size() - 5) == " // c" ? k.c + std::string(" // c") : l) + "\n";
    std::ofstream(dir / "Asserts_init.txt") << text;
    const int rc = std::system(("cd '" + dir.string() + "' && ./Asserts >run.out 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1) << k.c;
    const std::string out = readWhole(dir / "run.out");
    const std::string head = k.message;
    ASSERT_EQ(out.substr(0, head.size()), head) << out;
    ASSERT_EQ(out.back(), '\n') << out;
    EXPECT_NEAR(std::stod(out.substr(head.size())), k.time, 1e-12) << out;
  }
  std::ofstream(dir / "Asserts_init.txt") << init;
}

}  // namespace testsupport
