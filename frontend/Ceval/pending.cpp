// Stand-ins for the parts of the evaluator that are not built yet: each
// fails, so a caller goes on without a value.
#include "frontend/Ceval.hpp"
#include "runtime/Union.hpp"

namespace Ceval {

Values::Value cevalBuiltinSize3(const std::vector<Inst::DimExp>& dims, long dim) {
  fail();  // not built yet
}

}  // namespace Ceval
