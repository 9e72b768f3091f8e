// The backend the task graph is sent to: the task-graph builder, or one a
// test installs.
#include "codegen/TaskGraph/internal.hpp"
#include "codegen/TaskGraphBackend.hpp"

namespace TaskGraph {

namespace {

struct External final : Backend {
  long newTask(const std::string& t) override { return TaskGraphBackend::newTask(t); }
  void addEdge(long a, long b, const std::string& n, long p) override { TaskGraphBackend::addEdge(a, b, n, p); }
  long getTask(const std::string& n) override { return TaskGraphBackend::getTask(n); }
  void storeResult(const std::string& n, long t, bool c, const std::string& o) override {
    TaskGraphBackend::storeResult(n, t, c, o);
  }
  void registerStartStop(long s, long e) override { TaskGraphBackend::registerStartStop(s, e); }
  void markStartEndTask(long t, double v) override { TaskGraphBackend::markStartEndTask(t, v); }
  void setTaskProperty(long t, long k) override { TaskGraphBackend::setTaskProperty(t, k); }
  void buildInitsOp1(long i, const std::string& v, const std::string& o) override {
    TaskGraphBackend::buildInitsOp1(i, v, o);
  }
  void buildInitsOp2(long i, const std::string& v, const std::string& o) override {
    TaskGraphBackend::buildInitsOp2(i, v, o);
  }
  void buildInitsOp3(long i, const std::string& v, const std::string& o) override {
    TaskGraphBackend::buildInitsOp3(i, v, o);
  }
};

std::shared_ptr<Backend>& installed() {
  static std::shared_ptr<Backend> b;
  return b;
}

}  // namespace

void setBackend(std::shared_ptr<Backend> b) { installed() = std::move(b); }

Backend& backend() {
  static External external;
  if (installed()) return *installed();
  return external;
}

}  // namespace TaskGraph
