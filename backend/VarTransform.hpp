// Replacement sets: rules from component references to expressions, kept
// transitive, and their application to flat models and statements.
#pragma once

#include <optional>
#include <vector>

#include "backend/DAE.hpp"
#include "frontend/HashTable2.hpp"
#include "frontend/HashTable3.hpp"

namespace VarTransform {

// The rules (source to target) and, for each variable, the sources whose
// targets mentioned it when they were stored. Both tables change in place:
// continue with the set an adding operation returns.
struct VariableReplacements {
  HashTable2::HashTable forwardTable;
  HashTable3::HashTable inverseTable;
};

VariableReplacements emptyReplacements();
// Adds source -> target, substituting it into the older rules and the older
// rules into it; prints "-add_replacement failed\n" and fails when it fails.
VariableReplacements addReplacement(const VariableReplacements& repl,
                                    const DAE::ComponentRef& source, const DAE::Exp& target);
// The target for cref; fails when there is no rule.
DAE::Exp getReplacement(const VariableReplacements& repl, const DAE::ComponentRef& cref);
// The sources, in the order they first received a rule.
std::vector<DAE::ComponentRef> replacementSources(const VariableReplacements& repl);
// The references in the targets, in the same order, duplicates kept.
std::vector<DAE::ComponentRef> replacementTargets(const VariableReplacements& repl);

// A condition that a reference must meet to be replaced.
using ReplaceCondition = bool (*)(const DAE::Exp& exp);

// exp with every replaced reference substituted.
DAE::Exp replaceExp(const DAE::Exp& exp, const VariableReplacements& repl,
                    std::optional<ReplaceCondition> cond);
// The flat model with the references of its elements replaced.
DAE::DAElist applyReplacementsDAE(const DAE::DAElist& dae, const VariableReplacements& repl,
                                  std::optional<ReplaceCondition> cond);
std::vector<Algorithm::Statement> replaceEquationsStmts(
    const std::vector<Algorithm::Statement>& stmts, const VariableReplacements& repl,
    std::optional<ReplaceCondition> cond);

}  // namespace VarTransform
