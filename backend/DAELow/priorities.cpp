// State-selection priorities of the candidates of index reduction, and the
// flat position of an array element.
#include "backend/DAELow/analysis.hpp"
#include "runtime/Builtin.hpp"

namespace DAELow {

long calcPlace(const std::vector<long>& subscripts, const std::vector<long>& dimensions) {
  if (subscripts.empty() && dimensions.empty()) return 0;
  if (subscripts.size() == 1) return subscripts.front();
  // Row-major position: the first size is never needed.
  if (subscripts.size() >= 2 && dimensions.size() >= subscripts.size()) {
    long p = subscripts[0];
    for (size_t k = 1; k < subscripts.size(); ++k) p = p * dimensions[k] + subscripts[k];
    return p;
  }
  print("-calcPlace failed\n");
  fail();
}

}  // namespace DAELow
