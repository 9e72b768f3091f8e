// Sorting the matched equations into strongly connected blocks in block
// lower triangular order.
#include <algorithm>
#include <string>

#include "backend/DAELow.hpp"
#include "runtime/Builtin.hpp"
#include "runtime/DAEExt.hpp"
#include "util/Error.hpp"
#include "util/Debug.hpp"

namespace DAELow {

std::vector<long> reachableNodes(long e, const IncidenceMatrix& /*m*/, const IncidenceMatrixT& mt,
                                 const std::vector<long>& /*ass1*/, const std::vector<long>& ass2) {
  try {
    if (e < 1 || static_cast<size_t>(e) > ass2.size()) fail();
    const long v = ass2[static_cast<size_t>(e - 1)];
    std::vector<long> l = removeNegative(mt.get(v));
    for (size_t i = 0; i < l.size(); ++i) {
      if (l[i] != e) continue;
      l.erase(l.begin() + static_cast<long>(i));
      return l;
    }
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "-reachable_nodes failed, eqn: ");
  Debug::fprint("failtrace", intString(e));
  Debug::fprint("failtrace", "\n");
  fail();
}

}  // namespace DAELow

namespace DAELow {

namespace {

// One visit under way: the equation, its successors and how far the walk
// over them has come.
struct Frame {
  long v;
  std::vector<long> successors;
  size_t next = 0;
};

// Tarjan's search from equation root, an explicit stack of visits in place
// of the recursion. A successor whose own successors cannot be computed is
// passed over as the recursive form would: it keeps its number, leaves the
// stack and the counter is taken back. A failure at the root fails.
void strongConnect(long root, const IncidenceMatrix& m, const IncidenceMatrixT& mt, const std::vector<long>& ass1,
                   const std::vector<long>& ass2, long& counter, std::vector<long>& stack, std::vector<char>& onStack,
                   std::vector<std::vector<long>>& comps) {
  auto enter = [&](long v) -> Frame {
    ++counter;
    DAEExt::setNumber(v, counter);
    DAEExt::setLowLink(v, counter);
    stack.push_back(v);
    onStack[static_cast<size_t>(v)] = 1;
    try {
      return Frame{v, reachableNodes(v, m, mt, ass1, ass2)};
    } catch (const Failure&) {
      Debug::fprint("failtrace", "-strong_connect failed\n");
      stack.pop_back();
      onStack[static_cast<size_t>(v)] = 0;
      --counter;
      throw;
    }
  };
  std::vector<Frame> frames;
  frames.push_back(enter(root));
  while (!frames.empty()) {
    Frame& f = frames.back();
    if (f.next < f.successors.size()) {
      const long w = f.successors[f.next++];
      const long v = f.v;
      if (DAEExt::getNumber(w) == 0) {
        try {
          frames.push_back(enter(w));
        } catch (const Failure&) {
        }
        continue;
      }
      if (DAEExt::getNumber(w) < DAEExt::getNumber(v) && onStack[static_cast<size_t>(w)])
        DAEExt::setLowLink(v, std::min(DAEExt::getLowLink(v), DAEExt::getNumber(w)));
      continue;
    }
    // All successors walked: close a component at its root.
    const long v = f.v;
    if (DAEExt::getLowLink(v) == DAEExt::getNumber(v)) {
      std::vector<long> comp;
      const long nv = DAEExt::getNumber(v);
      while (!stack.empty() && DAEExt::getNumber(stack.back()) >= nv) {
        comp.push_back(stack.back());
        onStack[static_cast<size_t>(stack.back())] = 0;
        stack.pop_back();
      }
      if (!comp.empty()) comps.push_back(std::move(comp));
    }
    frames.pop_back();
    if (!frames.empty()) {
      const long p = frames.back().v;
      DAEExt::setLowLink(p, std::min(DAEExt::getLowLink(p), DAEExt::getLowLink(v)));
    }
  }
}

}  // namespace

std::vector<std::vector<long>> strongComponents(const IncidenceMatrix& m, const IncidenceMatrixT& mt,
                                                const std::vector<long>& ass1, const std::vector<long>& ass2) {
  const long n = static_cast<long>(m.size());
  try {
    DAEExt::initLowLink(n);
    DAEExt::initNumber(n);
    long counter = 0;
    std::vector<long> stack;
    std::vector<char> onStack(static_cast<size_t>(n) + 1, 0);
    // Closed components are collected in closing order; each goes in front
    // of the earlier ones, so the result is that list reversed.
    std::vector<std::vector<long>> comps;
    for (long w = 1; w <= n; ++w)
      if (DAEExt::getNumber(w) == 0) strongConnect(w, m, mt, ass1, ass2, counter, stack, onStack, comps);
    std::reverse(comps.begin(), comps.end());
    return comps;
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "strong_components failed\n");
  Error::addMessage(Error::INTERNAL_ERROR, {"sorting equations(strong components failed)"});
  fail();
}

}  // namespace DAELow
