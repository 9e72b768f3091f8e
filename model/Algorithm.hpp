// Algorithm sections: the flat, typed statements every stage after
// instantiation reads (the flat model's algorithm elements hold them, the
// printers print them, function evaluation interprets them, the code
// generators translate them, each by the statement's constructor index).
//
// The handles `Statement` and `Else` and the section record `ALGORITHM` are
// declared with the expression and flat-model records in model/DAE.hpp
// (one recursive family); the statement records are here.
#pragma once

#include <tuple>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/SCode.hpp"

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

// The statements without data, one shared value each.
extern const Statement& stmtReturn;
extern const Statement& stmtBreak;
extern const Statement& stmtThrow;

// An elseif branch before it is checked: condition, its properties, body.
using ElseIfBranch = std::tuple<DAE::Exp, Types::Properties, std::vector<Statement>>;

// The constructors check types and constness, report what the language
// forbids through the error queue and fail.

// STMT_ASSIGN or STMT_ASSIGN_ARR of the value converted to the target's type.
Statement makeAssignment(const DAE::Exp& lhs, const Types::Properties& lhsProp,
                         const DAE::Exp& rhs, const Types::Properties& rhsProp,
                         SCode::Accessibility accessibility, SCode::Initial initial);
Statement makeAssignment2(const DAE::Exp& lhs, const Types::Properties& lhsProp,
                          const DAE::Exp& rhs, const Types::Properties& rhsProp);
Statement makeTupleAssignment(const std::vector<DAE::Exp>& lhs,
                              const std::vector<Types::Properties>& lhsProps, const DAE::Exp& rhs,
                              const Types::Properties& rhsProp, SCode::Initial initial);
Statement makeIf(const DAE::Exp& condition, const Types::Properties& prop,
                 const std::vector<Statement>& statements,
                 const std::vector<ElseIfBranch>& elseIfs,
                 const std::vector<Statement>& elseStatements);
Else makeElse(const std::vector<ElseIfBranch>& elseIfs,
              const std::vector<Statement>& elseStatements);
Statement makeFor(const std::string& iterator, const DAE::Exp& range, const Types::Properties& prop,
                  const std::vector<Statement>& statements);
Statement makeWhile(const DAE::Exp& condition, const Types::Properties& prop,
                    const std::vector<Statement>& statements);
Statement makeWhenA(const DAE::Exp& condition, const Types::Properties& prop,
                    const std::vector<Statement>& statements,
                    const std::optional<Statement>& elseWhen);
Statement makeReinit(const DAE::Exp& variable, const DAE::Exp& value,
                     const Types::Properties& variableProp, const Types::Properties& valueProp);
Statement makeAssert(const DAE::Exp& condition, const DAE::Exp& message,
                     const Types::Properties& conditionProp, const Types::Properties& messageProp);
Statement makeTerminate(const DAE::Exp& message, const Types::Properties& prop);

// The expressions of a section or of statements, in statement order (a
// statement's governing expression before its body); fail with a failtrace
// line on an assignment whose target is neither a reference nor a subscript.
std::vector<DAE::Exp> getAllExps(const Algorithm& algorithm);
std::vector<DAE::Exp> getAllExpsStmts(const std::vector<Statement>& statements);
std::vector<DAE::Exp> getAllExpsStmt(const Statement& statement);
std::vector<DAE::Exp> getAllExpsElse(const Else& elseBranch);
// The references the section uses, each once.
std::vector<DAE::ComponentRef> getCrefFromAlg(const Algorithm& algorithm);
bool algorithmEmpty(const Algorithm& algorithm);
// Whether the section only checks: it holds an assert, and every statement
// is an assert or an if, for, while or when statement whose bodies only
// check (an empty body does), so that it assigns nothing.
bool checksOnly(const Algorithm& algorithm);
// The sections split into one-statement sections: the reinits first, the
// others second, each in input order.
std::pair<std::vector<Algorithm>, std::vector<Algorithm>> splitReinits(
    const std::vector<Algorithm>& algorithms);
// A CREF of type ET_OTHER.
DAE::Exp crefToExp(const DAE::ComponentRef& cref);
DAE::ExpType getPropExpType(const Types::Properties& prop);
// The scalar expression type of a builtin type or an enumeration or an
// array of one, else ET_OTHER; never fails.
DAE::ExpType getTypeExpType(const Types::Type& type);

}  // namespace Algorithm
