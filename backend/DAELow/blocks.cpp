// Sorting the matched equations into strongly connected blocks in block
// lower triangular order.
#include <string>

#include "backend/DAELow/analysis.hpp"
#include "runtime/Builtin.hpp"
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
