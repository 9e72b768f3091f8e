// A match expression to its pattern matrix: one row per case, one column per
// matched input; the patterns are named into path variables (rename.cpp)
// and the matrix handed to DFA::matchContinueToSwitch.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/DFA.hpp"
#include "frontend/Patternm.hpp"
#include "frontend/Patternm/trace.hpp"
#include "model/Dump.hpp"
#include "model/Error.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace Patternm {

namespace {

using detail::matchcase;
using detail::printLevels;

// The root path variable of an input: its dotted name. An input with
// subscripts has none (two elements of one array would share one name and
// the tests of one column read the other's value).
std::string rootPathVar(const Absyn::Exp& input) {
  const auto* c = input.is<Absyn::CREF>();
  // An input that is not a component reference, such as a literal or a call, has no name to build
  // path variables from, so the whole match fails.
  if (c == nullptr) fail();
  return Absyn::pathString(Absyn::crefToPath(c->componentRef));
}

}  // namespace

const std::vector<Absyn::ElementItem>& getCaseDecls(const Absyn::Case& c) {
  if (const auto* k = c.is<Absyn::CASE>()) return k->localDecls;
  return c.as<Absyn::ELSE>().localDecls;
}

// With one input a tuple pattern (a, b) is a single pattern for that input and stays whole; with
// two inputs it is split into a and b.
std::vector<Absyn::Exp> extractListFromTuple(const Absyn::Exp& exp, long count) {
  if (const auto* t = exp.is<Absyn::TUPLE>(); t && count != 1) return t->expressions;
  return {exp};
}

ExtractedCases extractFromMatchAST(const std::vector<Absyn::Case>& cases, std::vector<RightHandSide> rhsAcc,
                                   std::vector<Absyn::Exp> patternAcc, long k, const Env::Cache& cache,
                                   const Env::Env&) {
  ExtractedCases out{cache, std::move(rhsAcc), std::move(patternAcc), std::nullopt};
  for (size_t i = 0; i < cases.size(); ++i) {
    if (const auto* c = cases[i].is<Absyn::CASE>()) {
      // The right-hand side and the pattern are appended together, so both lists keep the same
      // length and order, which fillMatrix and addAsBindings pair by position.
      out.rhs.push_back(RHS_BODY{c->localDecls, c->equations, c->result, k++});
      out.patterns.push_back(c->pattern);
      continue;
    }
    const auto& e = cases[i].as<Absyn::ELSE>();
    if (i + 1 == cases.size()) {
      // Number 0 cannot clash with the cases, which matchMain numbers from 1. The branch goes into
      // neither list, so it gets no matrix row.
      out.elseBranch = RHS_BODY{e.localDecls, e.equations, e.result, 0};
      return out;
    }
    // An else branch before another case: this case's line, then one for
    // every case in front of it, innermost first.
    if (matchcase())
      for (size_t j = i + 1; j-- > 0;)
        Debug::fprintln("matchcase", "- Patternm.extractFromMatchAST failed: " + Dump::printCaseStr(cases[j]));
    fail();
  }
  return out;
}

AddedRow addRow(std::vector<Absyn::EquationItem> bindings, const std::vector<Absyn::Exp>& inputs, long j,
                const std::vector<Absyn::Exp>& rowPatterns, std::vector<std::vector<PathPattern>> columns,
                const Env::Cache& cache, const Env::Env& env, ConstTagTable table) {
  AddedRow out{cache, std::move(columns), std::move(bindings), std::move(table)};
  // Turns the column counted from 1 into an index: j = 1 starts at inputs[0].
  size_t input = static_cast<size_t>(j - 1);
  for (size_t p = 0; p < rowPatterns.size(); ++p, ++input) {
    try {
      // Catches a row with more patterns than inputs. A row with fewer passes here and is caught
      // by the count in fillMatrix.
      if (input >= inputs.size() || input >= out.columns.size()) fail();
      const std::string pathVar = rootPathVar(inputs[input]);
      // The cache and the tag table go in and are taken back for each pattern, so a constructor
      // keeps one tag across all columns and rows. The bindings start empty and are appended below
      // in column order.
      Renamed r = renameMain(rowPatterns[p], pathVar, {}, out.cache, env, std::move(out.table));
      out.cache = std::move(r.cache);
      out.table = std::move(r.table);
      out.bindings.insert(out.bindings.end(), r.bindings.begin(), r.bindings.end());
      out.columns[input].push_back(std::move(r.pattern));
    } catch (const Failure&) {
      printLevels(p + 1, "- Patternm.addRow failed");
      throw;
    }
  }
  return out;
}

// Each round moves the columns and the table into addRow and takes them back, so a row that fails
// leaves them unusable; the failure therefore ends the whole matrix.
FilledMatrix fillMatrix(long i, std::vector<std::vector<Absyn::EquationItem>> bindings,
                        const std::vector<Absyn::Exp>& inputs, const std::vector<Absyn::Exp>& patterns,
                        std::vector<std::vector<PathPattern>> columns, const Env::Cache& cache,
                        const Env::Env& env, ConstTagTable table) {
  FilledMatrix out{cache, std::move(columns), std::move(bindings), std::move(table)};
  const long n = static_cast<long>(inputs.size());
  for (size_t r = 0; r < patterns.size(); ++r) {
    try {
      const std::vector<Absyn::Exp> rowPatterns = extractListFromTuple(patterns[r], n);
      AddedRow added = addRow({}, inputs, 1, rowPatterns, std::move(out.columns), out.cache, env,
                              std::move(out.table));
      out.cache = std::move(added.cache);
      out.columns = std::move(added.columns);
      out.table = std::move(added.table);
      // The count is tested after the row was added.
      if (static_cast<long>(rowPatterns.size()) != n) fail();
      // With i = 1 the third pattern (r = 2) fills bindings[2], the slot of the third right-hand
      // side.
      const size_t row = static_cast<size_t>(i - 1) + r;
      if (row >= out.bindings.size()) fail();
      out.bindings[row] = std::move(added.bindings);
    } catch (const Failure&) {
      if (matchcase())
        for (size_t k = r + 1; k-- > 0;)
          Debug::fprintln("matchcase", "- fillMatrix failed: " + Dump::printExpStr(patterns[k]));
      throw;
    }
  }
  return out;
}

std::vector<RightHandSide> addAsBindings(const std::vector<RightHandSide>& rhs,
                                         const std::vector<std::vector<Absyn::EquationItem>>& bindings) {
  if (rhs.size() != bindings.size()) {
    // For lengths 3 and 2 the count passed is 3: the two pairs that fit and the step where one
    // list has run out.
    printLevels(std::min(rhs.size(), bindings.size()) + 1, "- Patternm.addAsBindings failed");
    fail();
  }
  std::vector<RightHandSide> out;
  out.reserve(rhs.size());
  for (size_t i = 0; i < rhs.size(); ++i) {
    if (bindings[i].empty()) {
      out.push_back(rhs[i]);
      continue;
    }
    RHS_BODY b = rhs[i];
    // The pattern's bindings go first, so the variables they set come before the case's own
    // equations that may use them.
    b.equations = bindings[i];
    b.equations.insert(b.equations.end(), rhs[i].equations.begin(), rhs[i].equations.end());
    out.push_back(std::move(b));
  }
  return out;
}

// Works in two stages, each with its own handler: building the matrix, then handing it to DFA. The
// results of the first are declared outside its try because the second needs them, and the failure
// lines differ by stage.
std::pair<Env::Cache, Absyn::Exp> matchMain(const Absyn::Exp& exp, const std::vector<Absyn::Exp>& lhs,
                                            const Env::Cache& cache, const Env::Env& env) {
  auto failed = [&](bool matrix) {
    if (!matchcase()) return;
    const std::string text = Dump::printExpStr(exp);
    if (matrix)
      Debug::fprintln("matchcase",
                      "- Patternm.ASTtoMatrixForm failed, non-matching patterns in matchcase or zero input "
                      "variables: " + text);
    Debug::fprintln("matchcase", "- Patternm.matchMain failed: " + text);
  };
  const auto* m = exp.is<Absyn::MATCHEXP>();
  if (m == nullptr) {
    failed(true);
    fail();
  }
  std::optional<FilledMatrix> filled;
  std::vector<RightHandSide> rhs;
  std::optional<RightHandSide> elseBranch;
  std::vector<Absyn::Exp> inputs;
  std::vector<Absyn::Exp> casePatterns;
  try {
    ExtractedCases cases = extractFromMatchAST(m->cases(), {}, {}, 1, cache, env);
    // Kept as written for the fault message below, since the matrix holds only the named patterns.
    casePatterns = cases.patterns;
    // The count 0 is never 1, so a tuple input is always split into its elements; an empty tuple
    // then fails on the next line.
    inputs = extractListFromTuple(m->inputExp, 0);
    if (inputs.empty()) fail();
    std::vector<std::vector<PathPattern>> columns(inputs.size());
    // One slot per case without the else branch, matching the rows fillMatrix writes and the
    // length addAsBindings demands.
    std::vector<std::vector<Absyn::EquationItem>> bindings(cases.rhs.size());
    filled = fillMatrix(1, std::move(bindings), inputs, cases.patterns, std::move(columns), cases.cache, env,
                        ConstTagTable{});
    rhs = addAsBindings(cases.rhs, filled->bindings);
    elseBranch = std::move(cases.elseBranch);
  } catch (const Failure&) {
    failed(true);
    fail();
  }
  try {
    std::vector<std::vector<Absyn::ElementItem>> caseDecls;
    caseDecls.reserve(m->cases().size());
    // Read from the cases themselves, so an else branch adds a last entry here that rhs does not
    // have.
    for (const Absyn::Case& c : m->cases()) caseDecls.push_back(getCaseDecls(c));
    // The matrix was filled by column, and DFA takes rows: two inputs and three cases turn two
    // columns of three into three rows of two. Only the columns are moved out, so filled->cache
    // can still be used below.
    const PatternMatrix matrix = Util::listlistTranspose(DFA::matrixFix(std::move(filled->columns)));
    return DFA::matchContinueToSwitch(matrix, caseDecls, inputs, m->localDecls(), lhs, rhs, filled->cache, env,
                                      elseBranch);
  } catch (const DFA::PatternFault& f) {
    // The pattern as written when it is a whole pattern of the case.
    std::string text = f.pattern;
    // A row outside the cases keeps the pattern text the fault brought along.
    if (f.row < casePatterns.size()) {
      const std::vector<Absyn::Exp> row =
          extractListFromTuple(casePatterns[f.row], static_cast<long>(inputs.size()));
      // Both bounds are needed because c indexes the row and the inputs. The loop does not stop at
      // a hit, so when one name is matched twice the later column gives the text.
      for (size_t c = 0; c < row.size() && c < inputs.size(); ++c) {
        try {
          // The names are computed as in addRow, so they are equal only for a fault at the root of
          // a column. A fault deeper in a pattern has a longer path variable and keeps its own
          // text.
          if (rootPathVar(inputs[c]) == f.pathVar) text = Dump::printExpStr(row[c]);
        } catch (const Failure&) {
        }
      }
    }
    if (f.type)
      Error::addMessage(Error::META_PATTERN_TYPE_MISMATCH, {text, *f.type});
    else
      Error::addMessage(Error::META_PATTERN_UNTESTABLE, {text});
    // The matrix was formed by now, so only the matchMain line is written.
    failed(false);
    fail();
  } catch (const Failure&) {
    // Other failures of this stage add no error message here, just the trace line under
    // "matchcase".
    failed(false);
    fail();
  }
}

}  // namespace Patternm
