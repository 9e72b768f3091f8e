// Benchmark of createModel as a script file fills a package: the file
// `createModel(P); createModel(P.M1); ... createModel(P.MN); getClassNames(P);`
// run by the driver's script road (`zub script.mos`, one statement at a time,
// the replies to a file), for N = 2000 and 20000, each the best of three
// runs. Each new class is checked against the names its package declares,
// which must not walk the package: at ten times N the run may cost at most
// 15 times as much (0.005 s as the floor of the smaller run), every reply
// of createModel must be true and getClassNames must list all N classes.
// The exit status is 1 when any of that fails.
//
//   create_model_bench
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Timing.hpp"
#include "frontend/Inst.hpp"
#include "interactive/Main.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/ZubOptions.hpp"

namespace {

struct Run {
  double seconds = 0;
  long trues = 0;
  std::string last;  // the last reply
};

// The script run by the driver, its replies read back.
Run runScript(const std::string& text) {
  const std::string file = "create_model_bench_" + std::to_string(::getpid()) + ".mos";
  const std::string replies = file + ".out";
  {
    std::ofstream out(file);
    out << text;
  }
  Run run;
  run.seconds = bench::best(
      [&] {
        std::fflush(stdout);
        const int saved = ::dup(1);
        const int out = ::open(replies.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        Main::translateFile({file});
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(out);
        ::close(saved);
      },
      3);
  std::remove(file.c_str());
  std::ifstream in(replies);
  for (std::string line; std::getline(in, line);) {
    run.trues += line == "true";
    if (!line.empty()) run.last = line;
  }
  std::remove(replies.c_str());
  return run;
}

// Whether the reply is the list {M1,...,MN} in some order.
bool listsAll(const std::string& reply, long n, const std::string& prefix) {
  if (reply.size() < 2 || reply.front() != '{' || reply.back() != '}') return false;
  std::vector<char> seen(static_cast<size_t>(n) + 1, 0);
  std::istringstream in(reply.substr(1, reply.size() - 2));
  long count = 0;
  for (std::string name; std::getline(in, name, ',');) {
    if (name.rfind(prefix, 0) != 0) return false;
    const long i = std::atol(name.c_str() + prefix.size());
    if (i < 1 || i > n || seen[static_cast<size_t>(i)] || name != prefix + std::to_string(i)) return false;
    seen[static_cast<size_t>(i)] = 1;
    ++count;
  }
  return count == n;
}

}  // namespace

int main() {
  ZubOptions::resetState();
  OptionsMap::initModule();
  Inst::initModule();
  bool ok = true;
  double small = 0;
  for (long n : {2000L, 20000L}) {
    std::string script = "createModel(P);\n";
    for (long i = 1; i <= n; ++i) script += "createModel(P.M" + std::to_string(i) + ");\n";
    script += "getClassNames(P);\n";
    const Run run = runScript(script);
    const bool listed = listsAll(run.last, n, "M");
    std::printf("%6ld createModel into a package %8.3f s (%ld of %ld replies true, getClassNames %s)\n", n,
                run.seconds, run.trues, n + 1, listed ? "lists all of them" : "is incomplete");
    ok = ok && listed && run.trues == n + 1;
    if (n == 2000) {
      small = run.seconds;
    } else {
      const double ratio = run.seconds / std::max(small, 0.005);
      std::printf("  ten times the classes: %.1f times the time (bound 15)\n", ratio);
      ok = ok && ratio <= 15;
    }
  }
  ErrorQueue::clearMessages();
  std::printf("%s\n", ok ? "ok" : "FAILED");
  return ok ? 0 : 1;
}
