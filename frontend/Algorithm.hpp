// Algorithm sections: the flat, typed statements every stage after
// instantiation reads (the flat model's algorithm elements hold them, the
// printers print them, function evaluation interprets them, the code
// generators translate them, each by the statement's constructor index).
//
// The handles `Statement` and `Else` and the section record `ALGORITHM` are
// declared with the expression and flat-model records in backend/DAE.hpp
// (one recursive family); the statement records are here.
#pragma once

#include "backend/DAE.hpp"

namespace Algorithm {

#define ZUB_ALGORITHM_EMPTY_RECORD(R)          \
  struct R {                                   \
    bool operator==(const R&) const = default; \
  }

// lhs is a CREF (of WILD when the value is only evaluated) or an ASUB; type
// is the expression type of the target.
struct STMT_ASSIGN {
  DAE::ExpType type;
  DAE::Exp lhs;
  DAE::Exp rhs;
  bool operator==(const STMT_ASSIGN&) const = default;
};
struct STMT_TUPLE_ASSIGN {
  DAE::ExpType type;
  std::vector<DAE::Exp> lhsExps;
  DAE::Exp rhs;
  bool operator==(const STMT_TUPLE_ASSIGN&) const = default;
};
// An assignment to a whole array.
struct STMT_ASSIGN_ARR {
  DAE::ExpType type;
  DAE::ComponentRef componentRef;
  DAE::Exp rhs;
  bool operator==(const STMT_ASSIGN_ARR&) const = default;
};
struct STMT_IF {
  DAE::Exp condition;
  std::vector<Statement> statements;
  Else elseBranch;
  bool operator==(const STMT_IF&) const = default;
};
// type is that of one element of the range; isArray tells that it is an
// array type itself.
struct STMT_FOR {
  DAE::ExpType type;
  bool isArray;
  std::string iterator;
  DAE::Exp range;
  std::vector<Statement> statements;
  bool operator==(const STMT_FOR&) const = default;
};
struct STMT_WHILE {
  DAE::Exp condition;
  std::vector<Statement> statements;
  bool operator==(const STMT_WHILE&) const = default;
};
// elseWhen is another STMT_WHEN; helpVarIndices are filled by the
// simulation-code generator.
struct STMT_WHEN {
  DAE::Exp condition;
  std::vector<Statement> statements;
  std::optional<Statement> elseWhen;
  std::vector<long> helpVarIndices;
  bool operator==(const STMT_WHEN&) const = default;
};
struct STMT_ASSERT {
  DAE::Exp condition;
  DAE::Exp message;
  bool operator==(const STMT_ASSERT&) const = default;
};
struct STMT_TERMINATE {
  DAE::Exp message;
  bool operator==(const STMT_TERMINATE&) const = default;
};
struct STMT_REINIT {
  DAE::Exp variable;
  DAE::Exp value;
  bool operator==(const STMT_REINIT&) const = default;
};
// A CALL of a function without result.
struct STMT_NORETCALL {
  DAE::Exp callExp;
  bool operator==(const STMT_NORETCALL&) const = default;
};
ZUB_ALGORITHM_EMPTY_RECORD(STMT_RETURN);
ZUB_ALGORITHM_EMPTY_RECORD(STMT_BREAK);
struct STMT_TRY {
  std::vector<Statement> statements;
  bool operator==(const STMT_TRY&) const = default;
};
struct STMT_CATCH {
  std::vector<Statement> statements;
  bool operator==(const STMT_CATCH&) const = default;
};
ZUB_ALGORITHM_EMPTY_RECORD(STMT_THROW);
struct STMT_GOTO {
  std::string labelName;
  bool operator==(const STMT_GOTO&) const = default;
};
struct STMT_LABEL {
  std::string labelName;
  bool operator==(const STMT_LABEL&) const = default;
};
// The elaborated expressions of a compiled match.
struct STMT_MATCHCASES {
  std::vector<DAE::Exp> caseExps;
  bool operator==(const STMT_MATCHCASES&) const = default;
};

ZUB_ALGORITHM_EMPTY_RECORD(NOELSE);
struct ELSEIF {
  DAE::Exp condition;
  std::vector<Statement> statements;
  Else elseBranch;
  bool operator==(const ELSEIF&) const = default;
};
struct ELSE {
  std::vector<Statement> statements;
  bool operator==(const ELSE&) const = default;
};

#undef ZUB_ALGORITHM_EMPTY_RECORD

static_assert(Statement::numCtors == 19);
static_assert(ctorIndex<Statement, STMT_RETURN>() == 11);
static_assert(ctorIndex<Statement, STMT_MATCHCASES>() == 18);
static_assert(Else::numCtors == 3);

// Runs once, then initialises the modules Algorithm uses.
void initModule();

// The expressions of a section or of statements, in statement order (a
// statement's governing expression before its body); fail with a failtrace
// line on an assignment whose target is neither a reference nor a subscript.
std::vector<DAE::Exp> getAllExps(const Algorithm& algorithm);
std::vector<DAE::Exp> getAllExpsStmts(const std::vector<Statement>& statements);
std::vector<DAE::Exp> getAllExpsStmt(const Statement& statement);
std::vector<DAE::Exp> getAllExpsElse(const Else& elseBranch);

}  // namespace Algorithm
