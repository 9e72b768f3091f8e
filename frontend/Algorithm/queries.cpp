// The expressions of algorithm statements, in statement order, for callers
// that search a section's expressions (the flat-model collection, the code
// generators).
#include "frontend/Algorithm.hpp"
#include "util/Debug.hpp"

namespace Algorithm {

namespace {

void append(std::vector<DAE::Exp>& out, const std::vector<DAE::Exp>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

DAE::Exp crefExp(const DAE::ComponentRef& cref) { return DAE::CREF{cref, DAE::ET_OTHER{}}; }

// The result is a flat list in pre-order: a statement's own expressions first, then those of its
// body, collected by recursing through getAllExpsStmts, getAllExpsStmt and getAllExpsElse. Only
// whole expressions are listed; their subexpressions are not opened here.
std::vector<DAE::Exp> statementExps(const Statement& s) {
  std::vector<DAE::Exp> out;
  if (auto a = s.is<STMT_ASSIGN>()) {
    // A component target is rebuilt by crefExp with type ET_OTHER, so the type stored on the
    // left-hand side does not reach the caller. An ASUB target passes unchanged, and any other
    // kind of target fails.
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
    append(out, getAllExpsElse(i->elseBranch));
    return out;
  }
  if (auto f = s.is<STMT_FOR>()) {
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
    // The else-when is itself a statement, so a chain unrolls by recursion: condition a, body of
    // a, condition b, body of b.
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
  // The last alternative is taken without a test, so a new statement kind needs its own branch
  // above this line.
  return s.as<STMT_MATCHCASES>().caseExps;
}

}  // namespace

std::vector<DAE::Exp> getAllExps(const Algorithm& algorithm) { return getAllExpsStmts(algorithm.statementLst); }

std::vector<DAE::Exp> getAllExpsStmts(const std::vector<Statement>& statements) {
  std::vector<DAE::Exp> out;
  for (const Statement& s : statements) append(out, getAllExpsStmt(s));
  return out;
}

std::vector<DAE::Exp> getAllExpsStmt(const Statement& statement) {
  // The rethrow passes through each enclosing statement: a failing assignment in a for inside an
  // if is traced three times.
  try {
    return statementExps(statement);
  } catch (const Failure&) {
    Debug::fprintln("failtrace", "- Algorithm.getAllExpsStmt failed");
    throw;
  }
}

std::vector<DAE::Exp> getAllExpsElse(const Else& elseBranch) {
  // An elseif chain is walked by recursion, which ends at an ELSE or, with no else part, at the
  // empty list.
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
