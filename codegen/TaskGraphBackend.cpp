#include "codegen/TaskGraphBackend.hpp"

#include <cstdio>

#include "base/Union.hpp"

namespace TaskGraphBackend {

namespace {
[[noreturn]] void disabled() {
  std::fputs(
      "SKELP disabled. Configure with --with-BOOST=boostdir and --with-SKELP and recompile for "
      "enabling.\n",
      stderr);
  std::fflush(stderr);
  fail();
}
}  // namespace

void initModule() {}

long newTask(const std::string&) { disabled(); }
void addEdge(long, long, const std::string&, long) { disabled(); }
long getTask(const std::string&) { disabled(); }
void storeResult(const std::string&, long, bool, const std::string&) { disabled(); }
void registerStartStop(long, long) { disabled(); }
void markStartEndTask(long, double) { disabled(); }
void setTaskProperty(long, long) { disabled(); }
void buildInitsOp1(long, const std::string&, const std::string&) { disabled(); }
void buildInitsOp2(long, const std::string&, const std::string&) { disabled(); }
void buildInitsOp3(long, const std::string&, const std::string&) { disabled(); }
void dumpGraph(const std::string&) { disabled(); }
void merge(double, double) { disabled(); }
void dumpMergedGraph(const std::string&) { disabled(); }
void schedule(long) { disabled(); }
void generateCode(long, long, long) { disabled(); }

}  // namespace TaskGraphBackend
