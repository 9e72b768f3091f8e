// The incidence matrix of the equation system, its transpose and the
// small row helpers.
#include "backend/DAELow/analysis.hpp"

namespace DAELow {

std::vector<long> removeNegative(const std::vector<long>& l) {
  std::vector<long> out;
  out.reserve(l.size());
  for (long x : l)
    if (x >= 0) out.push_back(x);
  return out;
}

}  // namespace DAELow
