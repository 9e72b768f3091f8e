// Benchmark: the flat-model utilities on a hand-built model of N variables,
// N equations, N/10 when-equations and 50 functions, run on a thread with an
// ordinary 8 MiB stack: joining N one-element models, the flat text in both
// families, a renaming traversal and the expression collection. Every step
// should grow about linearly: 10x the model, about 10x the time.
//
//   flat_bench [N ...]
#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "base/PrintBuffer.hpp"

namespace {

using namespace DAE;
using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

ComponentRef name(long i) { return CREF_IDENT{"x" + std::to_string(i), ET_REAL{}, {}}; }
Exp ref(long i) { return CREF{name(i), ET_REAL{}}; }

// The one-element model for index i. For i = 20 it holds the variable x20, the equation x20 = x21
// + 1.0, a when-equation that sets x22 to 0.0 on x20 > 0.5, and the function f20; for i = 57 just
// the variable and its equation, with an empty function tree.
DAElist piece(long i) {
  Types::Type real{Types::T_REAL{{}}, std::nullopt};
  std::vector<Element> els;
  els.push_back(VAR{name(i), VarKind::VARIABLE, VarDirection::BIDIR, VarProtection::PUBLIC, real, std::nullopt, {},
                    Flow::NON_CONNECTOR, Stream::NON_STREAM_CONNECTOR, emptyElementSource, std::nullopt,
                    std::nullopt, Absyn::InnerOuter::UNSPECIFIED});
  els.push_back(EQUATION{ref(i), BINARY{ref(i + 1), ADD{ET_REAL{}}, RCONST{1.0}}, emptyElementSource});
  if (i % 10 == 0) {
    els.push_back(WHEN_EQUATION{RELATION{ref(i), GREATER{ET_REAL{}}, RCONST{0.5}},
                                {EQUATION{ref(i + 2), RCONST{0.0}, emptyElementSource}}, std::nullopt,
                                emptyElementSource});
  }
  AvlTree functions = DAEUtil::avlTreeNew();
  if (i < 50) {
    Absyn::Path p = Absyn::IDENT{"f" + std::to_string(i)};
    functions = DAEUtil::avlTreeAdd(functions, p,
                                    FUNCTION{p, {FUNCTION_DEF{{}}}, real, false, InlineType::NO_INLINE,
                                             emptyElementSource});
  }
  return DAElist{els, functions};
}

std::pair<Exp, long> count(const Exp& e, long n) { return {e, n + 1}; }

// Each clock reading ends one step and starts the next, so whatever stands between two readings is
// charged to that step: wrapping the elements in M counts towards dumpStr, and the first buffer
// clear towards dump. The pieces are built before t0 and are not timed. Returns 1 if the text came
// out empty, else 0.
int run(long n) {
  std::vector<DAElist> pieces;
  pieces.reserve(static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) pieces.push_back(piece(i));
  const auto t0 = Clock::now();
  DAElist body = DAEUtil::joinDaeLst(pieces);
  const auto t1 = Clock::now();
  // Copies the joined elements rather than moving them, since getAllExps reads body again below.
  DAElist model{{COMP{"M", body.elements, emptyElementSource}}, body.functions};
  std::string text = DAEUtil::dumpStr(model);
  const auto t2 = Clock::now();
  PrintBuffer::clear();
  DAEUtil::dump(model);
  const auto t3 = Clock::now();
  auto visited = DAEUtil::traverseDAE(model, count, 0L);
  const auto t4 = Clock::now();
  std::vector<Exp> exps = DAEUtil::getAllExps(body.elements);
  const auto t5 = Clock::now();
  std::printf("N=%-7ld join %8.1f ms  dumpStr %8.1f ms  dump %8.1f ms  traverse %8.1f ms  getAllExps %8.1f ms"
              "  (%zu bytes, %ld visits, %zu expressions)\n",
              n, ms(t0, t1), ms(t1, t2), ms(t2, t3), ms(t3, t4), ms(t4, t5), text.size(), visited.second,
              exps.size());
  // Drops the dumped text so that it does not stay in the buffer into the next size.
  PrintBuffer::clear();
  return text.empty() ? 1 : 0;
}

// Lives on main's stack and is shared with the worker thread without a lock: main fills sizes
// before the thread starts and reads rc only after joining it.
struct Job {
  std::vector<long> sizes;
  int rc = 0;
};

void* runAll(void* arg) {
  Job* job = static_cast<Job*>(arg);
  // The results are or-ed, so one failing size leaves rc at 1 while the remaining sizes still run.
  for (long n : job->sizes) job->rc |= run(n);
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  Job job;
  for (int i = 1; i < argc; ++i) job.sizes.push_back(std::atol(argv[i]));
  if (job.sizes.empty()) job.sizes = {10000, 100000};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // 8u << 20 is 8388608 bytes. Setting it explicitly keeps the stack size independent of the
  // platform's default for new threads.
  pthread_attr_setstacksize(&attr, 8u << 20);
  pthread_t thread;
  // Exit code 2 means the thread could not be started, as opposed to 1 from a run.
  if (pthread_create(&thread, &attr, runAll, &job) != 0) return 2;
  pthread_join(thread, nullptr);
  return job.rc;
}
