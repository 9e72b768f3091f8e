// Replacement-set operations that are not built yet: each fails.
#include "backend/VarTransform.hpp"

namespace VarTransform {

std::vector<Algorithm::Statement> replaceEquationsStmts(const std::vector<Algorithm::Statement>&,
                                                        const VariableReplacements&,
                                                        std::optional<ReplaceCondition>) {
  fail();  // not built yet
}

}  // namespace VarTransform
