// Class-definition operations that are not built yet: each fails, so the
// calling case falls through as for any failure.
#include "frontend/Inst.hpp"

namespace Inst {






































ForIteratorArray createForIteratorArray(const Env::Cache& cache, const Env::Env& env,
                                        const Absyn::Exp& exp,
                                        const std::vector<Absyn::Subscript>& dimensions,
                                        const std::vector<Absyn::ElementItem>& iterators) {
  fail();  // not built yet
}

std::pair<Env::Cache, Algorithm::Statement> createMatchStatement(const Env::Cache& cache,
                                                                 const Env::Env& env,
                                                                 const Prefix::Prefix& pre,
                                                                 const Absyn::Algorithm& statement,
                                                                 bool implicit) {
  fail();  // not built yet
}






















































}  // namespace Inst
