// Sorting the matched equations into strongly connected blocks in block
// lower triangular order.
#include <algorithm>
#include <string>

#include "backend/DAELow.hpp"
#include "base/Builtin.hpp"
#include "backend/DAEExt.hpp"
#include "model/Error.hpp"
#include "util/Debug.hpp"

namespace DAELow {

namespace {

// The row of the transposed matrix that holds the successors of e: those
// of the variable e solves, without e itself (its first entry). Null with
// the failtrace lines of reachableNodes when e has none.
const std::vector<long>* successorRow(long e, const IncidenceMatrixT& mt, const std::vector<long>& ass2) {
  try {
    if (e < 1 || static_cast<size_t>(e) > ass2.size()) fail();
    const std::vector<long>& row = mt.get(ass2[static_cast<size_t>(e - 1)]);
    for (long x : row)
      if (x == e) return &row;
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "-reachable_nodes failed, eqn: ");
  Debug::fprint("failtrace", intString(e));
  Debug::fprint("failtrace", "\n");
  return nullptr;
}

}  // namespace

std::vector<long> reachableNodes(long e, const IncidenceMatrix& /*m*/, const IncidenceMatrixT& mt,
                                 const std::vector<long>& /*ass1*/, const std::vector<long>& ass2) {
  const std::vector<long>* row = successorRow(e, mt, ass2);
  if (row == nullptr) fail();
  std::vector<long> l;
  l.reserve(row->size());
  bool skipped = false;
  for (long x : *row) {
    if (x < 0) continue;
    if (x == e && !skipped) {
      skipped = true;
      continue;
    }
    l.push_back(x);
  }
  return l;
}

}  // namespace DAELow

namespace DAELow {

namespace {

// One visit under way: the equation, the row of its successors (read in
// place: negative entries and the first entry of the equation itself are
// passed over) and how far the walk over it has come.
struct Frame {
  long v;
  const std::vector<long>* successors;
  size_t next = 0;
  bool selfSkipped = false;
  // The next successor into w; false at the end of the row.
  bool advance(long& w) {
    const std::vector<long>& row = *successors;
    while (next < row.size()) {
      const long x = row[next++];
      if (x < 0) continue;
      if (x == v && !selfSkipped) {
        selfSkipped = true;
        continue;
      }
      w = x;
      return true;
    }
    return false;
  }
};

// Tarjan's search from equation root, an explicit stack of visits in place
// of the recursion. A successor whose own successors cannot be computed is
// passed over as the recursive form would: it keeps its number, leaves the
// stack and the counter is taken back. A failure at the root fails.
// `frames` is the stack of visits, which the caller keeps from root to root.
void strongConnect(long root, const IncidenceMatrix& m, const IncidenceMatrixT& mt, const std::vector<long>& ass1,
                   const std::vector<long>& ass2, long& counter, std::vector<long>& stack, std::vector<char>& onStack,
                   std::vector<Frame>& frames, std::vector<std::vector<long>>& comps) {
  auto enter = [&](long v) -> Frame {
    ++counter;
    DAEExt::setNumber(v, counter);
    DAEExt::setLowLink(v, counter);
    stack.push_back(v);
    onStack[static_cast<size_t>(v)] = 1;
    const std::vector<long>* row = successorRow(v, mt, ass2);
    if (row == nullptr) {
      Debug::fprint("failtrace", "-strong_connect failed\n");
      stack.pop_back();
      onStack[static_cast<size_t>(v)] = 0;
      --counter;
      fail();
    }
    return Frame{v, row};
  };
  frames.clear();
  frames.push_back(enter(root));
  while (!frames.empty()) {
    Frame& f = frames.back();
    if (long w = 0; f.advance(w)) {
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
    // The visits under way, kept from one root to the next.
    std::vector<Frame> frames;
    // Closed components are collected in closing order; each goes in front
    // of the earlier ones, so the result is that list reversed.
    std::vector<std::vector<long>> comps;
    for (long w = 1; w <= n; ++w)
      if (DAEExt::getNumber(w) == 0) strongConnect(w, m, mt, ass1, ass2, counter, stack, onStack, frames, comps);
    std::reverse(comps.begin(), comps.end());
    return comps;
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "strong_components failed\n");
  Error::addMessage(Error::INTERNAL_ERROR, {"sorting equations(strong components failed)"});
  fail();
}

}  // namespace DAELow
