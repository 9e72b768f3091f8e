// The search for the uses of a for-loop iterator as a subscript in
// simplified equations.
#include <string>
#include <vector>

#include "model/Absyn.hpp"
#include "model/SCode.hpp"

namespace SCode {

namespace {

// Collects the uses of one loop iterator as a subscript by walking equations recursively. A list
// of equations is visited one by one; each equation hands its expressions, component references
// and call arguments to the Absyn searches and its nested equations back to the list functions.
// The functions share no state: each builds its own vector, and append moves a finished partial
// result onto the end of the caller's. The result thus keeps visiting order, and a use found twice
// is listed twice.
void append(std::vector<IteratorUse>& to, std::vector<IteratorUse> from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Gives the uses within one equation, including those in equations nested inside it. An equation
// with no use gives an empty vector, not a failure.
std::vector<IteratorUse> findIteratorInEEquation(const Ident& iterator, const EEquation& eq) {
  std::vector<IteratorUse> uses;
  if (auto e = eq.is<EQ_IF>()) {
    // All conditions are searched before any branch, so for "if a then X elseif b then Y" the uses
    // come in the order a, b, X, Y.
    append(uses, Absyn::findIteratorInExpLst(iterator, e->conditions));
    append(uses, findIteratorInEEquationLstLst(iterator, e->thenBranches));
    append(uses, findIteratorInEEquationLst(iterator, e->elseBranch));
  } else if (auto e = eq.is<EQ_EQUALS>()) {
    append(uses, Absyn::findIteratorInExp(iterator, e->expLeft));
    append(uses, Absyn::findIteratorInExp(iterator, e->expRight));
  } else if (auto e = eq.is<EQ_CONNECT>()) {
    append(uses, Absyn::findIteratorInCRef(iterator, e->crefLeft));
    append(uses, Absyn::findIteratorInCRef(iterator, e->crefRight));
  } else if (auto e = eq.is<EQ_FOR>()) {
    // The range is evaluated outside the inner loop's scope, so it is searched even when the inner
    // loop reuses the name: in "for i in 1:n[i]" the subscript still means the outer i.
    append(uses, Absyn::findIteratorInExp(iterator, e->range));
    // An inner loop over the same name hides the outer iterator in its body.
    if (e->index != iterator) append(uses, findIteratorInEEquationLst(iterator, e->equations));
  } else if (auto e = eq.is<EQ_WHEN>()) {
    append(uses, Absyn::findIteratorInExp(iterator, e->condition));
    append(uses, findIteratorInEEquationLst(iterator, e->equations));
    append(uses, findIteratorInElsewhen(iterator, e->elseBranches));
  } else if (auto e = eq.is<EQ_ASSERT>()) {
    append(uses, Absyn::findIteratorInExp(iterator, e->condition));
    append(uses, Absyn::findIteratorInExp(iterator, e->message));
  } else if (auto e = eq.is<EQ_TERMINATE>()) {
    append(uses, Absyn::findIteratorInExp(iterator, e->message));
  } else if (auto e = eq.is<EQ_REINIT>()) {
    append(uses, Absyn::findIteratorInCRef(iterator, e->cref));
    append(uses, Absyn::findIteratorInExp(iterator, e->expReinit));
  } else {
    // Whatever matched no test above is read as EQ_NORETCALL, so a new equation kind needs its own
    // branch before this one.
    const auto& c = eq.as<EQ_NORETCALL>();
    append(uses, Absyn::findIteratorInFunctionArgs(iterator, c.functionArgs));
  }
  return uses;
}

}  // namespace

std::vector<IteratorUse> findIteratorInEEquationLst(const Ident& iterator,
                                                    const std::vector<EEquation>& equations) {
  std::vector<IteratorUse> uses;
  for (const EEquation& eq : equations) append(uses, findIteratorInEEquation(iterator, eq));
  return uses;
}

std::vector<IteratorUse> findIteratorInEEquationLstLst(
    const Ident& iterator, const std::vector<std::vector<EEquation>>& branches) {
  std::vector<IteratorUse> uses;
  for (const auto& branch : branches) append(uses, findIteratorInEEquationLst(iterator, branch));
  return uses;
}

std::vector<IteratorUse> findIteratorInElsewhen(
    const Ident& iterator,
    const std::vector<std::pair<Absyn::Exp, std::vector<EEquation>>>& elseBranches) {
  std::vector<IteratorUse> uses;
  // Unlike the branches of an if, each condition here is followed directly by the uses in its own
  // equations.
  for (const auto& [cond, eqs] : elseBranches) {
    append(uses, Absyn::findIteratorInExp(iterator, cond));
    append(uses, findIteratorInEEquationLst(iterator, eqs));
  }
  return uses;
}

}  // namespace SCode
