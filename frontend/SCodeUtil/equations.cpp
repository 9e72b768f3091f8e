// Translation of equation and algorithm sections.
#include <string>
#include <vector>

#include "model/Absyn.hpp"
#include "model/SCode.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/SCodeUtil/internal.hpp"
#include "base/Builtin.hpp"

namespace SCodeUtil {

namespace {

// The equations of every section of one kind: a later section's equations
// come before an earlier one's, each section in its own order. A section
// holding an equation that cannot be translated is left out whole.
template <class SectionRecord>
std::vector<SCode::Equation> translateEquationSections(const std::vector<Absyn::ClassPart>& parts) {
  // Sections stay apart until all are translated, because the reversal goes by section and not by
  // equation: {e1, e2} followed by {e3} ends as {e3, e1, e2}.
  std::vector<std::vector<SCode::Equation>> sections;
  for (const Absyn::ClassPart& part : parts) {
    auto section = part.is<SectionRecord>();
    if (!section) continue;
    // A failure stops at this section, and the loop goes on with the next.
    if (auto eqs = tryCall([&] { return translateEquations(section->contents); }))
      sections.push_back(std::move(*eqs));
  }
  std::vector<SCode::Equation> result;
  for (auto it = sections.rbegin(); it != sections.rend(); ++it)
    result.insert(result.end(), it->begin(), it->end());
  return result;
}

// Unlike equations, algorithm sections keep their source order and are not merged: each gives its
// own ALGORITHM, even when it holds no statements.
template <class SectionRecord>
std::vector<SCode::Algorithm> translateAlgorithmSections(
    const std::vector<Absyn::ClassPart>& parts) {
  std::vector<SCode::Algorithm> result;
  for (const Absyn::ClassPart& part : parts) {
    if (auto section = part.is<SectionRecord>())
      result.push_back(
          SCode::ALGORITHM{translateClassdefAlgorithmitems(section->contents), std::nullopt});
  }
  return result;
}

// Conditions and branches are parallel lists, matched by index, with the else part kept apart: if
// a then X elseif b then Y else Z gives {a, b}, {X, Y} and Z.
SCode::EEquation translateIf(const Absyn::EQ_IF& eq, const std::optional<SCode::Comment>& c) {
  if (eq.elseIfBranches.empty()) {
    // The general case below would translate the same two item lists again
    // and fail the same way; trying it would only repeat the work (twice per
    // nesting level, exponential in the depth of nested if-equations) and
    // the messages of the inner equations.
    std::vector<SCode::EEquation> branch = translateEEquations(eq.equationTrueItems);
    std::vector<SCode::EEquation> elseBranch = translateEEquations(eq.equationElseItems);
    return SCode::EQ_IF{{eq.ifExp}, {std::move(branch)}, std::move(elseBranch), c};
  }
  try {
    std::vector<Absyn::Exp> conditions{eq.ifExp};
    std::vector<std::vector<SCode::EEquation>> branches{translateEEquations(eq.equationTrueItems)};
    for (const auto& [cond, items] : eq.elseIfBranches) {
      conditions.push_back(cond);
      branches.push_back(translateEEquations(items));
    }
    std::vector<SCode::EEquation> elseBranch = translateEEquations(eq.equationElseItems);
    return SCode::EQ_IF{std::move(conditions), std::move(branches), std::move(elseBranch), c};
  } catch (const Failure&) {
    // The failure is passed on after the print, so each enclosing if-equation with elseif branches
    // prints its own line as well. A detached translation prints nothing and counts the text
    // instead.
    if (!detail::withheld()) print(" failure in SCode==> translateEquation IF_EQ\n");
    throw;
  }
}

SCode::EEquation translateFor(const std::vector<Absyn::ForIterator>& iterators, size_t first,
                              const std::vector<Absyn::EquationItem>& body,
                              const std::optional<SCode::Comment>& c) {
  // Guards the index below against an empty iterator list. Recursive calls meet it already, as the
  // last iterator returns before recursing.
  require(first < iterators.size());
  const auto& [name, range] = iterators[first];
  // An iterator without a range is given END in its place, so readers of EQ_FOR must expect that
  // expression there.
  Absyn::Exp r = range ? *range : Absyn::Exp(Absyn::END{});
  if (first + 1 == iterators.size()) return SCode::EQ_FOR{name, r, translateEEquations(body), c};
  // Several iterators: a loop over the first holding the loop over the rest.
  return SCode::EQ_FOR{name, r, {translateFor(iterators, first + 1, body, c)}, c};
}

// The first condition and its equations have fields of their own, and only the elsewhen branches
// form a list of pairs, unlike the parallel lists of translateIf.
SCode::EEquation translateWhen(const Absyn::EQ_WHEN_E& eq, const std::optional<SCode::Comment>& c) {
  std::vector<SCode::EEquation> equations = translateEEquations(eq.whenEquations);
  std::vector<std::pair<Absyn::Exp, std::vector<SCode::EEquation>>> elseBranches;
  for (const auto& [cond, items] : eq.elseWhenEquations)
    elseBranches.emplace_back(cond, translateEEquations(items));
  return SCode::EQ_WHEN{eq.whenExp, std::move(equations), std::move(elseBranches), c};
}

// assert(c, m), reinit(x, e) and terminate(m) get records of their own when
// called by a plain name with positional arguments of exactly that shape.
SCode::EEquation translateCall(const Absyn::EQ_NORETCALL& eq,
                               const std::optional<SCode::Comment>& c) {
  auto name = eq.functionName.is<Absyn::CREF_IDENT>();
  auto args = eq.functionArgs.is<Absyn::FUNCTIONARGS>();
  // A call that misses one of these shapes is not an error but falls through to the general
  // record: assert with three arguments, or with a named one, stays an EQ_NORETCALL.
  if (name && args && args->argNames.empty()) {
    const std::vector<Absyn::Exp>& a = args->args;
    if (name->name == "assert" && a.size() == 2) return SCode::EQ_ASSERT{a[0], a[1], c};
    // The first argument must also be a component reference; reinit(2 * x, 0) ends as a general
    // call.
    if (name->name == "reinit" && a.size() == 2)
      if (auto cr = a[0].is<Absyn::CREF>()) return SCode::EQ_REINIT{cr->componentRef, a[1], c};
    if (name->name == "terminate" && a.size() == 1) return SCode::EQ_TERMINATE{a[0], c};
  }
  return SCode::EQ_NORETCALL{eq.functionName, eq.functionArgs, c};
}

}  // namespace

std::vector<SCode::Equation> translateClassdefEquations(const std::vector<Absyn::ClassPart>& parts) {
  return translateEquationSections<Absyn::EQUATIONS>(parts);
}

std::vector<SCode::Equation> translateClassdefInitialequations(
    const std::vector<Absyn::ClassPart>& parts) {
  return translateEquationSections<Absyn::INITIALEQUATIONS>(parts);
}

std::vector<SCode::Algorithm> translateClassdefAlgorithms(
    const std::vector<Absyn::ClassPart>& parts) {
  return translateAlgorithmSections<Absyn::ALGORITHMS>(parts);
}

std::vector<SCode::Algorithm> translateClassdefInitialalgorithms(
    const std::vector<Absyn::ClassPart>& parts) {
  return translateAlgorithmSections<Absyn::INITIALALGORITHMS>(parts);
}

// Statements are copied in their Absyn form, not translated. Items of other kinds are dropped, and
// so is what an item holds beside its statement.
std::vector<Absyn::Algorithm> translateClassdefAlgorithmitems(
    const std::vector<Absyn::AlgorithmItem>& items) {
  std::vector<Absyn::Algorithm> result;
  result.reserve(items.size());
  for (const Absyn::AlgorithmItem& item : items)
    if (auto ai = item.is<Absyn::ALGORITHMITEM>()) result.push_back(ai->algorithm_);
  return result;
}

// Items that are not equations are skipped, so the result can be shorter than the input. One
// failing equation fails the whole list, with no partial result.
std::vector<SCode::EEquation> translateEEquations(const std::vector<Absyn::EquationItem>& items) {
  std::vector<SCode::EEquation> result;
  result.reserve(items.size());
  for (const Absyn::EquationItem& item : items) {
    auto ei = item.is<Absyn::EQUATIONITEM>();
    if (!ei) continue;
    // Translated before the equation it belongs to, so messages from its annotation come ahead of
    // those from the equation.
    std::optional<SCode::Comment> comment = translateComment(ei->comment);
    result.push_back(translateEquation(ei->equation_, comment));
  }
  return result;
}

// Only the top level of a section is wrapped in EQUATION; the bodies of if, for and when take
// their equations straight from translateEEquations.
std::vector<SCode::Equation> translateEquations(const std::vector<Absyn::EquationItem>& items) {
  std::vector<SCode::EEquation> eqs = translateEEquations(items);
  std::vector<SCode::Equation> result;
  result.reserve(eqs.size());
  for (SCode::EEquation& eq : eqs) result.push_back(SCode::EQUATION{std::move(eq), std::nullopt});
  return result;
}

// The if, for and when cases come back here through translateEEquations for their bodies, where
// each nested equation brings its own comment; the one passed in belongs to the outer equation.
SCode::EEquation translateEquation(const Absyn::Equation& equation,
                                   const std::optional<SCode::Comment>& comment) {
  if (auto eq = equation.is<Absyn::EQ_IF>()) return translateIf(*eq, comment);
  if (auto eq = equation.is<Absyn::EQ_EQUALS>())
    return SCode::EQ_EQUALS{eq->leftSide, eq->rightSide, comment};
  if (auto eq = equation.is<Absyn::EQ_CONNECT>())
    return SCode::EQ_CONNECT{eq->connector1, eq->connector2, comment};
  if (auto eq = equation.is<Absyn::EQ_FOR>())
    return translateFor(eq->iterators, 0, eq->forEquations, comment);
  if (auto eq = equation.is<Absyn::EQ_WHEN_E>()) return translateWhen(*eq, comment);
  if (auto eq = equation.is<Absyn::EQ_NORETCALL>()) return translateCall(*eq, comment);
  // The failure travels up through enclosing equations to translateEquationSections, which then
  // leaves out the section.
  fail();  // EQ_FAILURE
}

}  // namespace SCodeUtil
