// Compilation of match and matchcontinue expressions of the Tarsk grammar,
// first half: the expression becomes a pattern matrix (one row per case, one
// column per matched input) whose patterns are named into path variables;
// the second half, the code of the cases, is the module DFA.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/Absyn.hpp"
#include "frontend/Env.hpp"

namespace Patternm {

// ---------------------------------------------------------------------------
// Patterns named into path variables: every node carries the name of the
// variable that holds the value matched at its position.

struct PP_INTEGER;
struct PP_REAL;
struct PP_STRING;
struct PP_BOOL;
struct PP_CALL;
struct PP_TUPLE;
struct PP_CONS;
struct PP_WILDCARD;
struct PP_EMPTY_LIST;
struct PP_NONE;
struct PP_SOME;

struct PathPattern : Union<PP_INTEGER, PP_REAL, PP_STRING, PP_BOOL, PP_CALL, PP_TUPLE, PP_CONS, PP_WILDCARD,
                           PP_EMPTY_LIST, PP_NONE, PP_SOME> {
  using Union::Union;
};

struct PP_INTEGER {
  std::string pathVar;
  long value;
  bool operator==(const PP_INTEGER&) const = default;
};
struct PP_REAL {
  std::string pathVar;
  double value;
  bool operator==(const PP_REAL&) const = default;
};
struct PP_STRING {
  std::string pathVar;
  std::string value;
  bool operator==(const PP_STRING&) const = default;
};
struct PP_BOOL {
  std::string pathVar;
  bool value;
  bool operator==(const PP_BOOL&) const = default;
};
// A record pattern: the constructor as written, one argument per field.
struct PP_CALL {
  std::string pathVar;
  Absyn::ComponentRef constructor;
  std::vector<PathPattern> arguments;
  bool operator==(const PP_CALL&) const = default;
};
struct PP_TUPLE {
  std::string pathVar;
  std::vector<PathPattern> elements;
  bool operator==(const PP_TUPLE&) const = default;
};
struct PP_CONS {
  std::string pathVar;
  PathPattern head;
  PathPattern tail;
  bool operator==(const PP_CONS&) const = default;
};
struct PP_WILDCARD {
  std::string pathVar;
  bool operator==(const PP_WILDCARD&) const = default;
};
struct PP_EMPTY_LIST {
  std::string pathVar;
  bool operator==(const PP_EMPTY_LIST&) const = default;
};
struct PP_NONE {
  std::string pathVar;
  bool operator==(const PP_NONE&) const = default;
};
struct PP_SOME {
  std::string pathVar;
  PathPattern pattern;
  bool operator==(const PP_SOME&) const = default;
};

// One row per case, one pattern per input variable.
using PatternMatrix = std::vector<std::vector<PathPattern>>;

// What a case does once its patterns have matched; cases are numbered from 1.
struct RHS_BODY {
  std::vector<Absyn::ElementItem> localDecls;
  std::vector<Absyn::EquationItem> equations;
  Absyn::Exp result;
  long caseNumber;
  bool operator==(const RHS_BODY&) const = default;
};
using RightHandSide = RHS_BODY;

// The constructor tags of one match expression: tags 1, 2, ... in the order
// in which constructor names are first met. The entries keep that order; the
// index finds a name's (first and only) entry without walking them.
struct ConstTagTable {
  long nextTag = 1;
  std::vector<std::pair<std::string, long>> entries;
  std::unordered_map<std::string, long> index;
  bool operator==(const ConstTagTable& o) const { return nextTag == o.nextTag && entries == o.entries; }
};

// ---------------------------------------------------------------------------
// Match expression to pattern matrix.

// The cache and the expression DFA::matchContinueToSwitch gives for the
// match expression, whose results go to the targets (none for _ := ...).
// Fails when any step fails; under "matchcase" every failing step writes its
// line ("- Patternm.matchMain failed: " and the expression last).
std::pair<Env::Cache, Absyn::Exp> matchMain(const Absyn::Exp& exp, const std::vector<Absyn::Exp>& lhs,
                                            const Env::Cache& cache, const Env::Env& env);

struct ExtractedCases {
  Env::Cache cache;
  std::vector<RightHandSide> rhs;
  std::vector<Absyn::Exp> patterns;
  // The last case when it is an else branch, as case number 0.
  std::optional<RightHandSide> elseBranch;
};
// The right-hand sides (numbered from k) and the patterns of the cases, both
// appended to the accumulators; an else branch must be the last case.
ExtractedCases extractFromMatchAST(const std::vector<Absyn::Case>& cases, std::vector<RightHandSide> rhsAcc,
                                   std::vector<Absyn::Exp> patternAcc, long k, const Env::Cache& cache,
                                   const Env::Env& env);
// The elements of a tuple when count is not 1, else the one expression.
std::vector<Absyn::Exp> extractListFromTuple(const Absyn::Exp& exp, long count);

struct FilledMatrix {
  Env::Cache cache;
  std::vector<std::vector<PathPattern>> columns;
  std::vector<std::vector<Absyn::EquationItem>> bindings;
  ConstTagTable table;
};
// Adds the rows of the case patterns from row i on to the columns (indexed
// from 0 here) and their as-bindings to the binding array.
FilledMatrix fillMatrix(long i, std::vector<std::vector<Absyn::EquationItem>> bindings,
                        const std::vector<Absyn::Exp>& inputs, const std::vector<Absyn::Exp>& patterns,
                        std::vector<std::vector<PathPattern>> columns, const Env::Cache& cache,
                        const Env::Env& env, ConstTagTable table);

struct AddedRow {
  Env::Cache cache;
  std::vector<std::vector<PathPattern>> columns;
  std::vector<Absyn::EquationItem> bindings;
  ConstTagTable table;
};
// Pairs the row's patterns with the inputs from column j (counted from 1).
AddedRow addRow(std::vector<Absyn::EquationItem> bindings, const std::vector<Absyn::Exp>& inputs, long j,
                const std::vector<Absyn::Exp>& rowPatterns, std::vector<std::vector<PathPattern>> columns,
                const Env::Cache& cache, const Env::Env& env, ConstTagTable table);

// Each right-hand side with its bindings in front of its own equations;
// fails for lists of different lengths.
std::vector<RightHandSide> addAsBindings(const std::vector<RightHandSide>& rhs,
                                         const std::vector<std::vector<Absyn::EquationItem>>& bindings);
// The local declarations of a case or an else branch.
const std::vector<Absyn::ElementItem>& getCaseDecls(const Absyn::Case& c);

// ---------------------------------------------------------------------------
// Pattern naming.

struct Renamed {
  Env::Cache cache;
  PathPattern pattern;
  std::vector<Absyn::EquationItem> bindings;
  ConstTagTable table;
};
// The pattern named from the path variable v; the bindings of pattern
// variables and as names appended to the given ones. Fails on a pattern it
// cannot handle.
Renamed renameMain(const Absyn::Exp& pattern, const std::string& v, std::vector<Absyn::EquationItem> bindings,
                   const Env::Cache& cache, const Env::Env& env, ConstTagTable table);

struct RenamedList {
  Env::Cache cache;
  std::vector<PathPattern> patterns;
  std::vector<Absyn::EquationItem> bindings;
  ConstTagTable table;
};
// The patterns named prefix + "__" + i, i + 1, ...
RenamedList renamePatList(const std::vector<Absyn::Exp>& patterns, const std::string& prefix, long i,
                          std::vector<PathPattern> done, std::vector<Absyn::EquationItem> bindings,
                          const Env::Cache& cache, const Env::Env& env, ConstTagTable table);

// The tag of a constructor name, given a new one on its first use.
long getUniqueConstTag(const Absyn::Path& path, ConstTagTable& table);
// The tag of the first entry named name, 0 when there is none.
long findConstTag(const std::string& name, const std::vector<std::pair<std::string, long>>& entries);
// The list followed by the named argument of each field name, or _ where
// there is none.
std::vector<Absyn::Exp> generatePositionalArgs(const std::vector<std::string>& fieldNames,
                                               const std::vector<Absyn::NamedArg>& namedArgs,
                                               std::vector<Absyn::Exp> acc);
Absyn::Exp findFieldExpInList(const std::string& field, const std::vector<Absyn::NamedArg>& namedArgs);
// e1 :: e2 :: ... :: {}; fails for no expression.
Absyn::Exp createConsFromList(const std::vector<Absyn::Exp>& exps);

}  // namespace Patternm
