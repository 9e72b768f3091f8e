// The incidence matrix of the equation system, its transpose and the
// small row helpers.
#include "backend/DAELow/analysis.hpp"
#include "runtime/Builtin.hpp"

namespace DAELow {

std::vector<long> removeNegative(const std::vector<long>& l) {
  std::vector<long> out;
  out.reserve(l.size());
  for (long x : l)
    if (x >= 0) out.push_back(x);
  return out;
}

}  // namespace DAELow

namespace DAELow {

std::vector<long> varsInEqn(const IncidenceMatrix& m, long e) {
  if (e < 1 || static_cast<size_t>(e) > m.size()) {
    print("vars_in_eqn failed, indx=" + intString(e) + "\n");
    fail();
  }
  return removeNegative(m.get(e));
}

}  // namespace DAELow
