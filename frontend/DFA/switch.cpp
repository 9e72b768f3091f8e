// The value block of a match expression: the declared types of its inputs,
// the shadowing check of its local declarations, and one case block per
// case (and for an else branch) inside one ALG_MATCHCASES statement. match
// and matchcontinue give the same code: a case whose tests or equations fail
// hands over to the next case in both.
#include <string>
#include <utility>
#include <vector>

#include "frontend/DFA.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/MetaUtil.hpp"
#include "frontend/Patternm/trace.hpp"
#include "model/Dump.hpp"
#include "model/Error.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace DFA {

namespace {

using Patternm::detail::matchcase;
using Patternm::detail::printLevels;

Absyn::AlgorithmItem item(Absyn::Algorithm a) { return Absyn::ALGORITHMITEM{std::move(a), std::nullopt}; }

// The wildcard is a CREF whose componentRef is WILD. Such an expression names no variable, so
// addVarsToDfaEnv skips it and createLastAssignments may leave it without a value.
bool isWild(const Absyn::Exp& e) {
  const auto* c = e.is<Absyn::CREF>();
  return c != nullptr && c->componentRef.is<Absyn::WILD>() != nullptr;
}

// Only the plain, unqualified identifier counts, and the arguments are not looked at. A call
// through a qualified name is treated as an ordinary result expression.
bool isFailCall(const Absyn::Exp& e) {
  const auto* c = e.is<Absyn::CALL>();
  if (c == nullptr) return false;
  const auto* id = c->function_.is<Absyn::CREF_IDENT>();
  return id != nullptr && id->name == "fail";
}

// Gives the result as a list that can be paired with the result variables: (1, 2) becomes two
// expressions, a single x becomes a list of one, and () becomes an empty list.
std::vector<Absyn::Exp> resultExpsOf(const Absyn::Exp& result) {
  if (const auto* t = result.is<Absyn::TUPLE>()) return t->expressions;
  return {result};
}

// The block's own value is the constant true. The results of a case leave through the assignments
// in last, which stand after the tests and equations.
Absyn::Exp caseBlock(std::vector<Absyn::ElementItem> decls, std::vector<Absyn::AlgorithmItem> tests,
                     std::vector<Absyn::EquationItem> equations, std::vector<Absyn::AlgorithmItem> last) {
  return Absyn::VALUEBLOCK{std::move(decls),
                           Absyn::VALUEBLOCKMATCHCASE{std::move(tests), std::move(equations), std::move(last)},
                           Absyn::BOOL{true}};
}

}  // namespace

// A name may be appended more than once. emplace leaves an existing index alone, so first_ keeps
// pointing at the earliest entry while entries_ holds them all.
void DfaEnv::append(const std::string& name, const Absyn::TypeSpec& type) {
  first_.emplace(name, entries_.size());
  entries_.emplace_back(name, type);
}

// With duplicates the earliest entry wins; an unknown name gives nullptr. The pointer refers to an
// element inside entries_, so it must not be used once truncate has removed that entry.
const Absyn::TypeSpec* DfaEnv::find(const std::string& name) const {
  auto it = first_.find(name);
  return it == first_.end() ? nullptr : &entries_[it->second].second;
}

// Goes back to an earlier size by removing entries from the end; an n at or above the current size
// changes nothing.
void DfaEnv::truncate(size_t n) {
  while (entries_.size() > n) {
    auto it = first_.find(entries_.back().first);
    // The index entry goes only if it points at the entry being removed. With x at positions 0 and
    // 3, truncating to 2 removes position 3 but leaves x findable at 0.
    if (it != first_.end() && it->second == entries_.size() - 1) first_.erase(it);
    entries_.pop_back();
  }
}

// Drops at most one list, and only at the end. Empty lists elsewhere stay, so the positions of the
// remaining lists do not shift.
std::vector<std::vector<Patternm::PathPattern>> matrixFix(std::vector<std::vector<Patternm::PathPattern>> lists) {
  if (!lists.empty() && lists.back().empty()) lists.pop_back();
  return lists;
}

// Looks up each expression in turn and appends its name and converted type to acc, passing the
// cache of one lookup on to the next. On failure acc keeps the entries appended so far, while the
// updated cache is lost with the exception.
Env::Cache addVarsToDfaEnv(const std::vector<Absyn::Exp>& exps, DfaEnv& acc, const Env::Cache& cache,
                           const Env::Env& env) {
  Env::Cache c = cache;
  for (size_t i = 0; i < exps.size(); ++i) {
    const Absyn::Exp& e = exps[i];
    if (isWild(e)) continue;
    try {
      const auto* ref = e.is<Absyn::CREF>();
      // Only a plain variable name without subscripts is accepted: x passes, while x[1], a.b or a
      // literal fails.
      if (ref == nullptr) fail();
      const auto* id = ref->componentRef.is<Absyn::CREF_IDENT>();
      if (id == nullptr || !id->subscripts.empty()) fail();
      Lookup::IdentResult found = Lookup::lookupIdent(c, env, id->name);
      Absyn::TypeSpec type = MetaUtil::typeConvert(found.variable.type);
      acc.append(id->name, type);
      // The cache is moved out last, after the type has been read from the same lookup result.
      c = std::move(found.cache);
    } catch (const Failure&) {
      // The line of this element, then one for every element before it.
      if (matchcase())
        for (size_t k = i + 1; k-- > 0;)
          Debug::fprintln("matchcase", "- DFA.addVarsToDfaEnv failed " + Dump::printExpStr(exps[k]));
      throw;
    }
  }
  return c;
}

// One COMPONENTS specification can declare several names, as in Real x, y, which gives x and y in
// order. Any other kind of specification is a failure, not an empty list.
std::vector<std::string> getElementSpecComponentNames(const Absyn::ElementSpec& spec) {
  const auto* comps = spec.is<Absyn::COMPONENTS>();
  if (comps == nullptr) {
    Debug::fprintln("matchcase", "- DFA.getElementName failed");
    fail();
  }
  std::vector<std::string> names;
  names.reserve(comps->components.size());
  for (const Absyn::ComponentItem& c : comps->components) names.push_back(c.component.name);
  return names;
}

// Compares the names of every declaration with the names already taken by inputs and result
// variables. The first clash queues one error at the position of the declaring element and fails,
// so later clashes are not reported. An item that is not an element declaration fails without a
// message of its own.
void checkShadowing(const std::vector<Absyn::ElementItem>& decls, const std::vector<std::string>& invalidDecls) {
  for (const Absyn::ElementItem& d : decls) {
    const auto* ei = d.is<Absyn::ELEMENTITEM>();
    if (ei == nullptr) fail();
    const auto* el = ei->element.is<Absyn::ELEMENT>();
    if (el == nullptr) fail();
    for (const std::string& name : getElementSpecComponentNames(el->specification)) {
      for (const std::string& invalid : invalidDecls) {
        if (name != invalid) continue;
        Error::addSourceMessage(Error::MATCH_SHADOWING, {name}, el->info);
        fail();
      }
    }
  }
}

// Pairs result variables and expressions by position: (a, b) with (1, 2) gives a := 1 and b := 2.
// Lists of different length fail, apart from the early exits inside the loop.
std::vector<Absyn::AlgorithmItem> createLastAssignments(const std::vector<Absyn::Exp>& resultVars,
                                                        const std::vector<Absyn::Exp>& resultExps) {
  std::vector<Absyn::AlgorithmItem> acc;
  size_t i = 0;
  while (true) {
    // The number of variables still left at position i. The min keeps the unsigned subtraction
    // from wrapping when i is past the end of the shorter list.
    const size_t vars = resultVars.size() - std::min(i, resultVars.size());
    const size_t exps = resultExps.size() - std::min(i, resultExps.size());
    if (vars == 0 && exps == 0) return acc;
    // An assignment left to the wildcard alone, a case ending in () and a
    // case ending in fail() drop what came before.
    if (vars == 1 && exps == 0 && isWild(resultVars[i])) return {};
    if (exps > 0) {
      const auto* t = resultExps[i].is<Absyn::TUPLE>();
      if (t && t->expressions.empty()) return {};
      // fail() counts only as the last expression. The result (1, fail()) gives a lone break, and
      // the assignment already made for 1 is discarded.
      if (exps == 1 && isFailCall(resultExps[i])) return {item(Absyn::ALG_BREAK{})};
    }
    if (vars > 0 && exps > 0) {
      acc.push_back(item(Absyn::ALG_ASSIGN{resultVars[i], resultExps[i]}));
      ++i;
      continue;
    }
    printLevels(i + 1, "- DFA.createLastAssignments failed");
    fail();
  }
}

// Builds one block per pattern row and, if there is one declaration list more, a block for the
// else branch. The cache runs through all rows, and each row's failure is traced with its number
// before it is thrown on.
std::pair<Env::Cache, std::vector<Absyn::Exp>> matchContinueToSwitch2(
    const Patternm::PatternMatrix& rows, const std::vector<std::vector<Absyn::ElementItem>>& caseLocalDecls,
    const std::vector<Absyn::Exp>& inputs, const std::vector<Absyn::Exp>& resultVars,
    const std::vector<Patternm::RightHandSide>& rightHandSides, const std::optional<Patternm::RightHandSide>& elseBranch,
    const Env::Cache& cache, const Env::Env& env, const std::vector<std::string>& invalidDecls,
    const DfaEnv& dfaEnv) {
  Env::Cache c = cache;
  std::vector<Absyn::Exp> blocks;
  blocks.reserve(rows.size() + 1);
  const size_t n = rows.size();
  // Lists that do not run out together fail; an else branch stands for the
  // one declaration list more.
  const size_t decls = caseLocalDecls.size();
  // For three rows there must be three right-hand sides and either three declaration lists, or
  // four together with an else branch.
  const bool lengthsFit = rightHandSides.size() == n && (decls == n || (decls == n + 1 && elseBranch));
  for (size_t k = 0; k < n; ++k) {
    try {
      // Tested inside the try block so that a length mismatch is traced like any other failure of
      // the first row.
      if (!lengthsFit) fail();
      const Patternm::RHS_BODY& rhs = rightHandSides[k];
      checkShadowing(caseLocalDecls[k], invalidDecls);
      std::vector<Absyn::AlgorithmItem> last = createLastAssignments(resultVars, resultExpsOf(rhs.result));
      // Every case starts from the same types: those of the inputs.
      DfaEnv caseEnv = dfaEnv;
      // Turns the row's patterns into the declarations and test statements of the block. caseEnv
      // is a private copy, so types added for this row do not reach the next one.
      PathVarCode code = generatePathVarDeclarationsList(rows[k], inputs, c, env, caseEnv);
      c = std::move(code.cache);
      std::vector<Absyn::ElementItem> blockDecls = std::move(code.declarations);
      // The declarations made for the pattern paths come first, and the case's own locals follow
      // them.
      blockDecls.insert(blockDecls.end(), caseLocalDecls[k].begin(), caseLocalDecls[k].end());
      blocks.push_back(caseBlock(std::move(blockDecls), std::move(code.statements), rhs.equations, std::move(last)));
    } catch (PatternFault& f) {
      // The fault is caught by reference, so the zero-based row stored here travels on with the
      // rethrow. The trace below counts from one.
      f.row = k;
      printLevels(k + 1, "- DFA.matchContinueToSwitch2 failed");
      throw;
    } catch (const Failure&) {
      printLevels(k + 1, "- DFA.matchContinueToSwitch2 failed");
      throw;
    }
  }
  try {
    // Needed again for a matrix without rows, where the loop above never runs and so never tests
    // the lengths.
    if (!lengthsFit) fail();
    if (decls == n + 1) {
      // The else branch: taken when no case before it succeeded; it tests
      // nothing.
      checkShadowing(caseLocalDecls[n], invalidDecls);
      std::vector<Absyn::AlgorithmItem> last = createLastAssignments(resultVars, resultExpsOf(elseBranch->result));
      blocks.push_back(caseBlock(caseLocalDecls[n], {}, elseBranch->equations, std::move(last)));
    }
  } catch (const Failure&) {
    printLevels(n + 1, "- DFA.matchContinueToSwitch2 failed");
    throw;
  }
  return {std::move(c), std::move(blocks)};
}

// Collects the names and types of results and inputs, checks the shared local declarations, builds
// the case blocks, and wraps them in an outer block that declares those locals. The cache goes
// through these steps in order, and the last one is returned.
std::pair<Env::Cache, Absyn::Exp> matchContinueToSwitch(const Patternm::PatternMatrix& matrix,
                                                        const std::vector<std::vector<Absyn::ElementItem>>& caseLocalDecls,
                                                        const std::vector<Absyn::Exp>& inputs,
                                                        const std::vector<Absyn::ElementItem>& localDecls,
                                                        const std::vector<Absyn::Exp>& resultVars,
                                                        const std::vector<Patternm::RightHandSide>& rightHandSides,
                                                        const Env::Cache& cache, const Env::Env& env,
                                                        const std::optional<Patternm::RightHandSide>& elseBranch) {
  // Only the names of the result variables are used later, for the shadowing check. The types
  // handed to the cases are those of the inputs, which is why the two sets are kept apart.
  DfaEnv resultEntries;
  Env::Cache cache1 = addVarsToDfaEnv(resultVars, resultEntries, cache, env);
  DfaEnv inputEntries;
  Env::Cache cache2 = addVarsToDfaEnv(inputs, inputEntries, cache1, env);
  std::vector<std::string> invalidDecls;
  invalidDecls.reserve(resultEntries.size() + inputEntries.size());
  // A variable that is both result and input is listed twice, which does no harm to the
  // comparison. Wildcards were skipped earlier and add no name.
  for (const auto& e : resultEntries.entries()) invalidDecls.push_back(e.first);
  for (const auto& e : inputEntries.entries()) invalidDecls.push_back(e.first);
  checkShadowing(localDecls, invalidDecls);
  auto [cache3, caseBlocks] = matchContinueToSwitch2(matrix, caseLocalDecls, inputs, resultVars, rightHandSides,
                                                     elseBranch, cache2, env, invalidDecls, inputEntries);
  // localDecls sit in the outer block and so are in scope for every case, while each case's own
  // declarations stay inside its block.
  Absyn::Exp block = Absyn::VALUEBLOCK{
      localDecls,
      Absyn::VALUEBLOCKALGORITHMS{{item(Absyn::ALG_MATCHCASES{std::move(caseBlocks)})}},
      Absyn::BOOL{true}};
  return {std::move(cache3), std::move(block)};
}

}  // namespace DFA
