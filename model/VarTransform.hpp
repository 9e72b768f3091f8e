// Replacement sets: rules from component references to expressions, kept
// transitive, and their application to flat models and statements.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/HashTable2.hpp"
#include "model/HashTable3.hpp"

namespace VarTransform {

struct AliasGroups;

// The rules (source to target) and, for each variable, the sources whose
// targets mentioned it when they were stored (oldest first). Both tables change in place:
// continue with the set an adding operation returns.
//
// A rule whose target is a plain reference (an alias) is kept in a group
// of the rules with that same target (`aliases`): when the referenced
// variable gets a rule, the group follows it at once instead of each of
// its rules in turn, so that a chain of aliases added last first costs
// what its length does. The forward table's entry of such a rule holds its
// first target, and the inverse table records its source only under that
// first target (and again under its current one when it leaves the group);
// the lookups and listings below give the current target. The rules are
// the same as those of a set without groups. A second rule for a source
// writes every group out into the tables, and the set keeps no groups from
// then on. A set made with emptyReplacements has the groups; a
// default-made set (or one made with a null `aliases`) has none.
struct VariableReplacements {
  HashTable2::HashTable forwardTable;
  HashTable3::HashTable inverseTable;
  std::shared_ptr<AliasGroups> aliases;
};

VariableReplacements emptyReplacements();
// Adds source -> target, substituting it into the older rules and the older
// rules into it; prints "-add_replacement failed\n" and fails when it fails.
VariableReplacements addReplacement(const VariableReplacements& repl,
                                    const DAE::ComponentRef& source, const DAE::Exp& target);
// Stores source -> target as given (no substitution, no simplification) and
// records the source under every reference of the target; prints
// "-add_replacement failed\n" and fails when it fails.
VariableReplacements addReplacementNoTransitive(const VariableReplacements& repl,
                                                const DAE::ComponentRef& source, const DAE::Exp& target);
// The target for cref; fails when there is no rule.
DAE::Exp getReplacement(const VariableReplacements& repl, const DAE::ComponentRef& cref);
// The target of the rule for key (taken as it is, without the enumeration
// conversion), or nothing; the second form is given the text hash of the
// key (GenericHashTable::textHash of its printed form).
std::optional<DAE::Exp> findReplacement(const VariableReplacements& repl, const DAE::ComponentRef& key);
std::optional<DAE::Exp> findReplacementHashed(const VariableReplacements& repl, const DAE::ComponentRef& key,
                                              uint64_t hash);
// All sources and all targets, in listing order.
std::pair<std::vector<DAE::ComponentRef>, std::vector<DAE::Exp>> getAllReplacements(
    const VariableReplacements& repl);
// n independent empty sets; prints an internal error and fails for a
// negative n.
std::vector<VariableReplacements> emptyReplacementsArray2(long n);
Array<VariableReplacements> emptyReplacementsArray(long n);

// The dump of a set: "Replacements: (" N ")", a rule of equals signs, one
// entry per rule (source, " -> ", target in their debug forms), "\n".
void dumpReplacements(const VariableReplacements& repl);
std::string dumpReplacementsStr(const VariableReplacements& repl);
std::string printReplacementTupleStr(const std::pair<DAE::ComponentRef, DAE::Exp>& rule);
// The sources, in the order they first received a rule.
std::vector<DAE::ComponentRef> replacementSources(const VariableReplacements& repl);
// The references in the targets, in the same order, duplicates kept.
std::vector<DAE::ComponentRef> replacementTargets(const VariableReplacements& repl);

// A condition that a reference must meet to be replaced.
using ReplaceCondition = bool (*)(const DAE::Exp& exp);

// exp with every replaced reference substituted, in one pass and without
// simplification. Where the condition is false an expression is kept whole
// (a relation is always entered); never fails.
DAE::Exp replaceExp(const DAE::Exp& exp, const VariableReplacements& repl,
                    std::optional<ReplaceCondition> cond);
// replaceExp with the rule of a reference given by lookup (no rule: absent).
using CrefLookup = std::function<std::optional<DAE::Exp>(const DAE::ComponentRef&)>;
DAE::Exp replaceExpWith(const DAE::Exp& exp, const CrefLookup& lookup, std::optional<ReplaceCondition> cond);
std::optional<DAE::Exp> replaceExpOpt(const std::optional<DAE::Exp>& exp, const VariableReplacements& repl,
                                      std::optional<ReplaceCondition> cond);
std::vector<std::vector<DAE::MatrixEntry>> replaceExpMatrix(const std::vector<std::vector<DAE::MatrixEntry>>& rows,
                                                            const VariableReplacements& repl,
                                                            std::optional<ReplaceCondition> cond);
std::vector<DAE::MatrixEntry> replaceExpMatrix2(const std::vector<DAE::MatrixEntry>& row,
                                                const VariableReplacements& repl,
                                                std::optional<ReplaceCondition> cond);
// True without a condition; otherwise the condition's answer (its failure
// is a failure here).
bool replaceExpCond(std::optional<ReplaceCondition> cond, const DAE::Exp& exp);
// A target CREF(cr, ET_OTHER) takes the type of the reference it replaces.
DAE::Exp avoidDoubleHashLookup(const DAE::Exp& target, const DAE::ExpType& type);
// At most maxPasses passes of replaceExp, stopping after one that changes
// nothing.
DAE::Exp replaceExpRepeated(const DAE::Exp& exp, const VariableReplacements& repl,
                            std::optional<ReplaceCondition> cond, long maxPasses);
DAE::Exp replaceExpRepeated2(const DAE::Exp& exp, const VariableReplacements& repl,
                             std::optional<ReplaceCondition> cond, long maxPasses, long pass, bool unchanged);
// The references after replacement; fail when one becomes something other
// than a reference.
std::pair<DAE::ComponentRef, DAE::ComponentRef> applyReplacements(const VariableReplacements& repl,
                                                                  const DAE::ComponentRef& cr1,
                                                                  const DAE::ComponentRef& cr2);
std::vector<DAE::ComponentRef> applyReplacementList(const VariableReplacements& repl,
                                                    const std::vector<DAE::ComponentRef>& crefs);
// Both expressions replaced, then simplified.
std::pair<DAE::Exp, DAE::Exp> applyReplacementsExp(const VariableReplacements& repl, const DAE::Exp& e1,
                                                   const DAE::Exp& e2);
// The flat model with the references of its elements replaced.
DAE::DAElist applyReplacementsDAE(const DAE::DAElist& dae, const VariableReplacements& repl,
                                  std::optional<ReplaceCondition> cond);
// The elements with the replacements applied, same length and order; the
// list itself when the set is empty. Never fails.
std::vector<DAE::Element> applyReplacementsDAEElts(const std::vector<DAE::Element>& elts,
                                                   const VariableReplacements& repl,
                                                   std::optional<ReplaceCondition> cond);
// Fails for enumeration attributes.
std::optional<DAE::VariableAttributes> applyReplacementsVarAttr(const std::optional<DAE::VariableAttributes>& attr,
                                                                const VariableReplacements& repl,
                                                                std::optional<ReplaceCondition> cond);
std::vector<std::pair<Absyn::Path, DAE::Element>> applyReplacementsDAEFuncLst(
    const std::vector<std::pair<Absyn::Path, DAE::Element>>& funcs, const VariableReplacements& repl,
    std::optional<ReplaceCondition> cond);
std::vector<Algorithm::Statement> replaceEquationsStmts(
    const std::vector<Algorithm::Statement>& stmts, const VariableReplacements& repl,
    std::optional<ReplaceCondition> cond);
Algorithm::Else replaceEquationsElse(const Algorithm::Else& e, const VariableReplacements& repl,
                                     std::optional<ReplaceCondition> cond);
std::optional<Algorithm::Statement> replaceOptEquationsStmts(const std::optional<Algorithm::Statement>& s,
                                                             const VariableReplacements& repl,
                                                             std::optional<ReplaceCondition> cond);

}  // namespace VarTransform
