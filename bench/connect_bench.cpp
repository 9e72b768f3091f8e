// Benchmark: a chain of N connections c[k].n to c[k+1].p of pins (a
// potential v and a flow i), recorded into connection sets and turned into
// their equations, and a connection graph of N connections in a chain with a
// definite root at its start and a potential root at its end, whose roots
// and broken connections are chosen; and N connections of an outer pin w
// with c[k].p, recorded as outer connections and then carried into the sets
// of the pin that w stands for, as where its inner is declared. Times per
// connection in microseconds; 10^3 and 10^4 should cost about the same per
// connection.
//
//   connect_bench [N ...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/DAEUtil.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"

namespace {

// c[k].pin.var
DAE::ComponentRef pinVar(long k, const char* pin, const char* var) {
  DAE::ComponentRef v = DAE::CREF_IDENT{var, DAE::ET_REAL{}, {}};
  DAE::ComponentRef p = DAE::CREF_QUAL{pin, DAE::ET_OTHER{}, {}, v};
  return DAE::CREF_QUAL{"c", DAE::ET_OTHER{}, {DAE::Subscript(DAE::INDEX{DAE::ICONST{k}})}, p};
}
DAE::ComponentRef frame(long k) {
  return DAE::CREF_QUAL{"c", DAE::ET_OTHER{}, {DAE::Subscript(DAE::INDEX{DAE::ICONST{k}})},
                        DAE::CREF_IDENT{"frame", DAE::ET_OTHER{}, {}}};
}

using Clock = std::chrono::steady_clock;

double usPer(Clock::time_point t0, Clock::time_point t1, long n) {
  return std::chrono::duration<double, std::micro>(t1 - t0).count() / static_cast<double>(n);
}

int run(long n) {
  const auto t0 = Clock::now();
  Connect::Sets sets = Connect::emptySet;
  for (long k = 1; k <= n; ++k) {
    sets = Connect::addEqu(sets, pinVar(k, "n", "v"), pinVar(k + 1, "p", "v"), DAE::emptyElementSource);
    sets = Connect::addFlow(sets, pinVar(k, "n", "i"), Connect::Face::INSIDE, pinVar(k + 1, "p", "i"),
                            Connect::Face::INSIDE, DAE::emptyElementSource);
  }
  const auto t1 = Clock::now();
  DAE::DAElist eqs = Connect::equations(sets, Prefix::NOPRE{});
  const auto t2 = Clock::now();

  ConnectionGraph::ConnectionGraph g = ConnectionGraph::addDefiniteRoot(ConnectionGraph::EMPTY, frame(1));
  g = ConnectionGraph::addPotentialRoot(g, frame(n + 1), 1.0);
  for (long k = 1; k <= n; ++k) g = ConnectionGraph::addConnection(g, frame(k), frame(k + 1), {});
  // One more connection closes the chain into a cycle.
  g = ConnectionGraph::addConnection(g, frame(n + 1), frame(1), {});
  const auto t3 = Clock::now();
  ConnectionGraph::ResultGraph result = ConnectionGraph::findResultGraph(g);
  const auto t4 = Clock::now();

  using IO = Absyn::InnerOuter;
  const DAE::ComponentRef w = DAE::CREF_IDENT{"w", DAE::ET_OTHER{}, {}};
  Connect::Sets outer = Connect::emptySet;
  for (long k = 1; k <= n; ++k) {
    DAE::ComponentRef p = DAE::CREF_QUAL{"c", DAE::ET_OTHER{}, {DAE::Subscript(DAE::INDEX{DAE::ICONST{k}})},
                                         DAE::CREF_IDENT{"p", DAE::ET_OTHER{}, {}}};
    outer = Connect::addOuterConnection(Prefix::NOPRE{}, outer, w, p, IO::OUTER, IO::UNSPECIFIED,
                                        Connect::Face::OUTSIDE, Connect::Face::INSIDE, DAE::emptyElementSource);
  }
  const auto t5 = Clock::now();
  const DAE::ComponentRef wv = DAE::CREF_QUAL{"w", DAE::ET_OTHER{}, {}, DAE::CREF_IDENT{"v", DAE::ET_REAL{}, {}}};
  const DAE::ComponentRef wi = DAE::CREF_QUAL{"w", DAE::ET_OTHER{}, {}, DAE::CREF_IDENT{"i", DAE::ET_REAL{}, {}}};
  Connect::Sets inner = Connect::addEqu(Connect::emptySet, wv, pinVar(0, "p", "v"), DAE::emptyElementSource);
  inner = Connect::addFlow(inner, wi, Connect::Face::OUTSIDE, pinVar(0, "p", "i"), Connect::Face::INSIDE,
                           DAE::emptyElementSource);
  Connect::SetList carried = inner.setList;
  for (const Connect::OuterConnect& oc : outer.outerConnections)
    carried = Connect::addOuterConnectToSets(oc.ref1, oc.ref2, oc.innerOuter1, oc.innerOuter2, oc.face1,
                                             oc.face2, carried, {})
                  .sets;
  const auto t6 = Clock::now();

  if (eqs.elements.size() != static_cast<size_t>(2 * n) || sets.setList.size() != static_cast<size_t>(2 * n) ||
      result.roots.size() != 1 || outer.outerConnections.size() != static_cast<size_t>(n) || carried.size() != 2) {
    std::fprintf(stderr, "connect_bench: wrong result for N=%ld\n", n);
    return 1;
  }
  std::printf("N=%-7ld sets %7.2f us/conn   equations %7.2f us/conn   graph %7.2f us/conn   roots %7.2f us/conn"
              "   outer %7.2f us/conn   carried %7.2f us/conn\n",
              n, usPer(t0, t1, n), usPer(t1, t2, n), usPer(t2, t3, n), usPer(t3, t4, n), usPer(t4, t5, n),
              usPer(t5, t6, n));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
  if (sizes.empty()) sizes = {1000, 10000};
  int rc = 0;
  for (long n : sizes) rc |= run(n);
  return rc;
}
