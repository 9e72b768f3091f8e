// Replacement-set operations that are not built yet: each fails.
#include "backend/VarTransform.hpp"

namespace VarTransform {

VariableReplacements addReplacement(const VariableReplacements&, const DAE::ComponentRef&,
                                    const DAE::Exp&) {
  fail();  // not built yet
}

DAE::Exp getReplacement(const VariableReplacements&, const DAE::ComponentRef&) {
  fail();  // not built yet
}

DAE::Exp replaceExp(const DAE::Exp&, const VariableReplacements&,
                    std::optional<ReplaceCondition>) {
  fail();  // not built yet
}

DAE::DAElist applyReplacementsDAE(const DAE::DAElist&, const VariableReplacements&,
                                  std::optional<ReplaceCondition>) {
  fail();  // not built yet
}

std::vector<Algorithm::Statement> replaceEquationsStmts(const std::vector<Algorithm::Statement>&,
                                                        const VariableReplacements&,
                                                        std::optional<ReplaceCondition>) {
  fail();  // not built yet
}

}  // namespace VarTransform
