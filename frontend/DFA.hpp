// Compilation of match expressions, second half: the pattern matrix and the
// cases become one value block whose ALG_MATCHCASES statement lists a value
// block per case, in case order. A case block declares the path variables of
// its patterns, tests the matched values and copies their parts into the
// path variables (leaving the case by break when a value does not fit), then
// runs the case's equations and assigns its result.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/Absyn.hpp"
#include "model/SCode.hpp"
#include "frontend/Env.hpp"
#include "frontend/Patternm.hpp"

namespace DFA {

// The declared types of the variables of one match: entries are only
// appended, and a name stands for the type of its first entry. The index
// finds that entry without walking the list.
class DfaEnv {
 public:
  void append(const std::string& name, const Absyn::TypeSpec& type);
  const Absyn::TypeSpec* find(const std::string& name) const;
  const std::vector<std::pair<std::string, Absyn::TypeSpec>>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  // Drops the entries from position n on (a failed case's additions).
  void truncate(size_t n);

 private:
  std::vector<std::pair<std::string, Absyn::TypeSpec>> entries_;
  std::unordered_map<std::string, size_t> first_;
};

// The empty list stays; a last empty element is dropped.
std::vector<std::vector<Patternm::PathPattern>> matrixFix(std::vector<std::vector<Patternm::PathPattern>> lists);

// The value block of a match expression (see the module comment). Fails
// without a message of its own except error 5001 (a local declaration that
// shadows an input or result variable). An else branch (its declarations are
// the last entry of caseLocalDecls) becomes the last case block.
std::pair<Env::Cache, Absyn::Exp> matchContinueToSwitch(const Patternm::PatternMatrix& matrix,
                                                        const std::vector<std::vector<Absyn::ElementItem>>& caseLocalDecls,
                                                        const std::vector<Absyn::Exp>& inputs,
                                                        const std::vector<Absyn::ElementItem>& localDecls,
                                                        const std::vector<Absyn::Exp>& resultVars,
                                                        const std::vector<Patternm::RightHandSide>& rightHandSides,
                                                        const Env::Cache& cache, const Env::Env& env,
                                                        const std::optional<Patternm::RightHandSide>& elseBranch =
                                                            std::nullopt);

// Appends an entry per variable (the wildcard skipped): a simple name and its
// declared type as a type specifier. Fails for any other expression.
Env::Cache addVarsToDfaEnv(const std::vector<Absyn::Exp>& exps, DfaEnv& acc, const Env::Cache& cache,
                           const Env::Env& env);
// Fails when a declaration declares one of the invalid names (queueing error
// 5001 for the first one met) or is no component declaration.
void checkShadowing(const std::vector<Absyn::ElementItem>& decls, const std::vector<std::string>& invalidDecls);
std::vector<std::string> getElementSpecComponentNames(const Absyn::ElementSpec& spec);

// The case blocks; the else branch, when caseLocalDecls has an entry more,
// becomes the last block, with its declarations, equations and result.
std::pair<Env::Cache, std::vector<Absyn::Exp>> matchContinueToSwitch2(
    const Patternm::PatternMatrix& rows, const std::vector<std::vector<Absyn::ElementItem>>& caseLocalDecls,
    const std::vector<Absyn::Exp>& inputs, const std::vector<Absyn::Exp>& resultVars,
    const std::vector<Patternm::RightHandSide>& rightHandSides, const std::optional<Patternm::RightHandSide>& elseBranch,
    const Env::Cache& cache, const Env::Env& env, const std::vector<std::string>& invalidDecls,
    const DfaEnv& dfaEnv);

// The assignments of the result expressions to the result variables.
std::vector<Absyn::AlgorithmItem> createLastAssignments(const std::vector<Absyn::Exp>& resultVars,
                                                        const std::vector<Absyn::Exp>& resultExps);

// ---------------------------------------------------------------------------
// Path-variable declarations and the tests and assignments of one row.

// A pattern whose test cannot be written: it does not fit the type of the
// value it stands for (type set), or its constructor gives no test (no
// type). The translation of the match fails; matchMain reports it, naming
// the pattern. A case is never left without the test of a pattern.
struct PatternFault : Failure {
  std::string pathVar;              // the pattern's path variable
  std::string pattern;              // its text, pattern variables written _
  std::optional<std::string> type;  // the type it does not fit
  size_t row = 0;                   // the case (from 0), set by the case loop
};
// The text of a path pattern as it would be written, every wildcard and
// pattern variable as _.
std::string patternText(const Patternm::PathPattern& pattern);

struct PathVarCode {
  Env::Cache cache;
  std::vector<Absyn::ElementItem> declarations;
  std::vector<Absyn::AlgorithmItem> statements;
};
// The declarations and statements of the patterns matched against exps;
// dfaEnv gets the declared path variables. Throws PatternFault for a
// constructor pattern that gives no code and for an empty-list or NONE
// pattern on a value of another type.
PathVarCode generatePathVarDeclarationsList(const std::vector<Patternm::PathPattern>& patterns,
                                            const std::vector<Absyn::Exp>& exps, const Env::Cache& cache,
                                            const Env::Env& env, DfaEnv& dfaEnv);
// One constructor pattern (cons, tuple, SOME, record); fails for other forms;
// throws PatternFault when the path variable's type is not of the kind the
// form needs.
PathVarCode generatePathVarDeclarationsNew(const Patternm::PathPattern& pattern, const Env::Cache& cache,
                                           const Env::Env& env, DfaEnv& dfaEnv);
// The test of a constant, empty-list or NONE pattern (none for other forms):
// leave the case when the value does not fit (negate) or when it does.
std::vector<Absyn::AlgorithmItem> getPatternComp(const Patternm::PathPattern& pattern, const Absyn::Exp& exp,
                                                 bool negate);
std::vector<Absyn::ElementItem> createPathVarDeclarations(const std::vector<std::string>& pathVars,
                                                          const std::vector<Absyn::TypeSpec>& types,
                                                          std::vector<Absyn::ElementItem> acc);
// pathVar_k := qvx_get_field(var, index + k - 1).
std::vector<Absyn::AlgorithmItem> createPathVarAssignments(const std::string& var,
                                                           const std::vector<std::string>& pathVars,
                                                           std::vector<Absyn::AlgorithmItem> acc, long index);
// One assignment of a field per path variable: var.field for a record,
// qvx_get_field(var, constructor, "field") for a uniontype record.
std::vector<Absyn::AlgorithmItem> createPathVarAssignmentsCall(const std::string& var,
                                                               const std::vector<std::string>& pathVars,
                                                               const std::vector<std::string>& fieldNames,
                                                               std::vector<Absyn::AlgorithmItem> acc,
                                                               const SCode::Restriction& restriction,
                                                               const Absyn::ComponentRef& constructor);
const Absyn::TypeSpec& lookupTypeOfVar(const DfaEnv& dfaEnv, const std::string& name);
const std::string& extractPathVar(const Patternm::PathPattern& pattern);
Absyn::Exp identToCrefExp(const std::string& name);
std::vector<std::pair<std::string, Absyn::TypeSpec>> mergeLists(const std::vector<std::string>& l1,
                                                                const std::vector<Absyn::TypeSpec>& l2);
std::string printPatternStr(const Patternm::PathPattern& pattern);

// The component names and type specifiers of a record class, in element
// order; fails for a class of another form or an element that is no
// component.
std::pair<std::vector<std::string>, std::vector<Absyn::TypeSpec>> extractFieldNamesAndTypes(const SCode::Class& cls);
const std::string& extractFieldName(const SCode::Element& element);
const Absyn::TypeSpec& extractFieldType(const SCode::Element& element);

}  // namespace DFA
