// The expressions of algorithm statements, in statement order, for callers
// that search a section's expressions (the flat-model collection, the code
// generators).
#include "model/Exp.hpp"
#include "model/Algorithm.hpp"
#include "model/Types.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace Algorithm {

namespace {

// Flattens statements into lists of expressions and answers questions about whole sections. The
// collecting functions call each other in a ring: a statement list goes statement by statement to
// statementExps, which calls back for nested bodies and else branches and joins the parts in
// order. The reference query builds on that list, while checksOnly makes its own walk with a
// counter passed by reference. The remaining functions split sections and reduce types to scalar
// expression types.
void append(std::vector<DAE::Exp>& out, const std::vector<DAE::Exp>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// The reference's own type is dropped for ET_OTHER, so callers cannot read the target's type from
// the collected list.
DAE::Exp crefExp(const DAE::ComponentRef& cref) { return DAE::CREF{cref, DAE::ET_OTHER{}}; }

std::vector<DAE::Exp> statementExps(const Statement& s) {
  std::vector<DAE::Exp> out;
  if (auto a = s.is<STMT_ASSIGN>()) {
    // The target comes before the value: x := y + 1 gives x, then y + 1 as one expression, not
    // split into its parts.
    if (auto c = a->lhs.is<DAE::CREF>()) return {crefExp(c->componentRef), a->rhs};
    if (a->lhs.is<DAE::ASUB>()) return {a->lhs, a->rhs};
    fail();
  }
  if (auto a = s.is<STMT_TUPLE_ASSIGN>()) {
    out = a->lhsExps;
    out.push_back(a->rhs);
    return out;
  }
  if (auto a = s.is<STMT_ASSIGN_ARR>()) return {crefExp(a->componentRef), a->rhs};
  if (auto i = s.is<STMT_IF>()) {
    out.push_back(i->condition);
    append(out, getAllExpsStmts(i->statements));
    // For "if c then x := 1; else y := 2;" the list is c, x, 1, y, 2.
    append(out, getAllExpsElse(i->elseBranch));
    return out;
  }
  if (auto f = s.is<STMT_FOR>()) {
    // The iterator is held as a plain name, not as an expression, so it is not listed.
    out.push_back(f->range);
    append(out, getAllExpsStmts(f->statements));
    return out;
  }
  if (auto w = s.is<STMT_WHILE>()) {
    out.push_back(w->condition);
    append(out, getAllExpsStmts(w->statements));
    return out;
  }
  if (auto w = s.is<STMT_WHEN>()) {
    out.push_back(w->condition);
    append(out, getAllExpsStmts(w->statements));
    // The elsewhen is a statement of its own, so its condition and body follow this body, and a
    // longer chain is followed by recursion.
    if (w->elseWhen) append(out, getAllExpsStmt(*w->elseWhen));
    return out;
  }
  if (auto a = s.is<STMT_ASSERT>()) return {a->condition, a->message};
  if (auto r = s.is<STMT_REINIT>()) return {r->variable, r->value};
  if (auto c = s.is<STMT_NORETCALL>()) return {c->callExp};
  // A terminate's message is an expression of the section like any other.
  if (auto t = s.is<STMT_TERMINATE>()) return {t->message};
  if (s.is<STMT_RETURN>() || s.is<STMT_BREAK>() || s.is<STMT_THROW>() || s.is<STMT_GOTO>() || s.is<STMT_LABEL>())
    return {};
  if (auto t = s.is<STMT_TRY>()) return getAllExpsStmts(t->statements);
  if (auto c = s.is<STMT_CATCH>()) return getAllExpsStmts(c->statements);
  // The tests above cover all other statement kinds, so what remains is a match. A new kind needs
  // its own test before this line.
  return s.as<STMT_MATCHCASES>().caseExps;
}

}  // namespace

namespace {

// Whether the statements only check (see checksOnly); asserts counts the
// asserts met.
bool onlyChecks(const std::vector<Statement>& statements, long& asserts);

// Conditions are not looked at, since just the bodies matter here. A missing else counts as
// checking.
bool elseOnlyChecks(const Else& branch, long& asserts) {
  if (auto i = branch.is<ELSEIF>()) return onlyChecks(i->statements, asserts) && elseOnlyChecks(i->elseBranch, asserts);
  if (auto e = branch.is<ELSE>()) return onlyChecks(e->statements, asserts);
  return true;
}

bool onlyChecks(const std::vector<Statement>& statements, long& asserts) {
  for (const Statement& s : statements) {
    if (s.is<STMT_ASSERT>()) {
      ++asserts;
      continue;
    }
    // Stays false for the kinds not tested below, so a call, a return or a terminate disqualifies
    // the section just as an assignment does.
    bool checks = false;
    if (auto i = s.is<STMT_IF>())
      checks = onlyChecks(i->statements, asserts) && elseOnlyChecks(i->elseBranch, asserts);
    else if (auto f = s.is<STMT_FOR>())
      checks = onlyChecks(f->statements, asserts);
    else if (auto w = s.is<STMT_WHILE>())
      checks = onlyChecks(w->statements, asserts);
    else if (auto w = s.is<STMT_WHEN>())
      checks = onlyChecks(w->statements, asserts) && (!w->elseWhen || onlyChecks({*w->elseWhen}, asserts));
    if (!checks) return false;
  }
  return true;
}

}  // namespace

bool checksOnly(const Algorithm& algorithm) {
  long asserts = 0;
  // The count is read after the walk has filled it, so the operands must keep this order. An empty
  // section passes the walk but holds no assert, and gives false.
  return onlyChecks(algorithm.statementLst, asserts) && asserts > 0;
}

std::vector<DAE::Exp> getAllExps(const Algorithm& algorithm) { return getAllExpsStmts(algorithm.statementLst); }

std::vector<DAE::Exp> getAllExpsStmts(const std::vector<Statement>& statements) {
  std::vector<DAE::Exp> out;
  for (const Statement& s : statements) append(out, getAllExpsStmt(s));
  return out;
}

std::vector<DAE::Exp> getAllExpsStmt(const Statement& statement) {
  try {
    return statementExps(statement);
  } catch (const Failure&) {
    // The failure passes through here once per enclosing statement: a bad target in a for inside
    // an if is traced three times.
    Debug::fprintln("failtrace", "- Algorithm.getAllExpsStmt failed");
    throw;
  }
}

std::vector<DAE::Exp> getAllExpsElse(const Else& elseBranch) {
  if (auto i = elseBranch.is<ELSEIF>()) {
    std::vector<DAE::Exp> out{i->condition};
    append(out, getAllExpsStmts(i->statements));
    append(out, getAllExpsElse(i->elseBranch));
    return out;
  }
  if (auto e = elseBranch.is<ELSE>()) return getAllExpsStmts(e->statements);
  return {};
}

}  // namespace Algorithm

namespace Algorithm {

std::vector<DAE::ComponentRef> getCrefFromAlg(const Algorithm& algorithm) {
  std::vector<std::vector<DAE::ComponentRef>> lists;
  // Assignment targets are among the expressions, so written references are included as well as
  // read ones. For x := x + y the union holds x and y once each.
  for (const DAE::Exp& e : getAllExps(algorithm)) lists.push_back(Exp::getCrefFromExp(e));
  return Util::listListUnionOnTrue(lists, [](const DAE::ComponentRef& a, const DAE::ComponentRef& b) {
    return Exp::crefEqual(a, b);
  });
}

bool algorithmEmpty(const Algorithm& algorithm) { return algorithm.statementLst.empty(); }

std::pair<std::vector<Algorithm>, std::vector<Algorithm>> splitReinits(
    const std::vector<Algorithm>& algorithms) {
  std::pair<std::vector<Algorithm>, std::vector<Algorithm>> out;
  for (const Algorithm& a : algorithms) {
    // One empty section makes the whole split fail, so callers need to drop those first.
    if (a.statementLst.empty()) fail();
    // Looks at the top level only: a reinit inside a when stays within it and goes to the second
    // list with the whole statement.
    for (const Statement& s : a.statementLst)
      (s.is<STMT_REINIT>() ? out.first : out.second).push_back(Algorithm{{s}});
  }
  return out;
}

DAE::Exp crefToExp(const DAE::ComponentRef& cref) { return DAE::CREF{cref, DAE::ET_OTHER{}}; }

DAE::ExpType getPropExpType(const Types::Properties& prop) {
  return getTypeExpType(Types::getPropType(prop));
}

DAE::ExpType getTypeExpType(const Types::Type& type) {
  // Arrays and basic-type extensions are followed to their element type.
  const Types::Type* t = &type;
  while (true) {
    const Types::TType& k = t->kind;
    if (k.is<Types::T_INTEGER>()) return DAE::ET_INT{};
    if (k.is<Types::T_REAL>()) return DAE::ET_REAL{};
    if (k.is<Types::T_STRING>()) return DAE::ET_STRING{};
    if (k.is<Types::T_BOOL>()) return DAE::ET_BOOL{};
    // An enumeration's elements are held as their ordinals: an array of
    // them is copied as an Integer array.
    if (auto e = k.is<Types::T_ENUM>()) return DAE::ET_ENUM{e->index, e->path, e->names, {}};
    // Dimensions are dropped on the way down, so an Integer matrix ends as ET_INT, just like a
    // single Integer.
    if (auto a = k.is<Types::T_ARRAY>()) {
      t = &a->elementType;
      continue;
    }
    // Followed only when the class has no components of its own; a record with components ends as
    // ET_OTHER.
    if (auto c = k.is<Types::T_COMPLEX>(); c != nullptr && c->components.empty() && c->baseType) {
      t = &*c->baseType;
      continue;
    }
    return DAE::ET_OTHER{};
  }
}

}  // namespace Algorithm
