// The type-checked constructors of flat statements. Each checks what the
// language demands of its statement kind, reports a violation through the
// error queue and fails; a reporting case fails too, so later cases may add
// further messages for the same statement.
#include "model/Exp.hpp"
#include "model/Algorithm.hpp"
#include "model/Types.hpp"
#include "base/PrintBuffer.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Algorithm {

// Turns expressions and their type properties into flat statement records. Most builders take the
// single type out of a PROP, test it or coerce the expression through convert, and then fill the
// record; bodies passed in are stored as they are. Failure is an exception: a try block around a
// match lets control drop to the reporting code below it, which ends in fail. For assignments,
// makeAssignment decides whether the target may be written and makeAssignment2 picks the record,
// while makeIf leaves its remaining branches to makeElse.
const Statement& stmtReturn = *new Statement(STMT_RETURN{});
// The three references are bound during this file's static initialisation, so static initialisers
// in other files must not rely on them. The objects are never destroyed.
const Statement& stmtBreak = *new Statement(STMT_BREAK{});
const Statement& stmtThrow = *new Statement(STMT_THROW{});

namespace {

// Built on the first call and kept for the whole run, so callers may hold the reference.
const Types::Type& boolType() {
  static const Types::Type& t = *new Types::Type{Types::T_BOOL{{}}, std::nullopt};
  return t;
}

const Types::Type& realType() {
  static const Types::Type& t = *new Types::Type{Types::T_REAL{{}}, std::nullopt};
  return t;
}

// exp of type actual coerced to expected; fails when it cannot be.
DAE::Exp convert(const DAE::Exp& exp, const Types::Type& actual, const Types::Type& expected) {
  return Types::matchType(exp, actual, expected, true).first;
}

void report(Error::ErrorID id, const DAE::Exp& lhs, const DAE::Exp& rhs) {
  Error::addMessage(id, {Exp::printExpStr(lhs), Exp::printExpStr(rhs)});
}

void reportCondition(Error::ErrorID id, const DAE::Exp& condition, const Types::Type& type) {
  Error::addMessage(id, {Exp::printExpStr(condition), Types::unparseType(type)});
}

}  // namespace

// Runs in two stages: the constness and accessibility of the target decide whether building is
// tried, and whatever has not returned by then is explained by comparing the types. Reports do not
// return, so one statement can collect several messages.
Statement makeAssignment(const DAE::Exp& lhs, const Types::Properties& lhsProp,
                         const DAE::Exp& rhs, const Types::Properties& rhsProp,
                         SCode::Accessibility accessibility, SCode::Initial initial) {
  const Types::Const lhsConst = Types::propAnyConst(lhsProp);
  const bool regular = initial == SCode::Initial::NON_INITIAL;
  // Control goes on after this report. A constant target matches none of the building cases below,
  // so it still ends in a failure, possibly with a type mismatch message added.
  if (lhsConst == Types::Const::C_CONST) report(Error::ASSIGN_CONSTANT_ERROR, lhs, rhs);
  // A record parameter may be assigned in a plain algorithm section.
  if (lhsConst == Types::Const::C_PARAM && regular) {
    // When the record assignment cannot be built, the Failure is swallowed and the parameter error
    // below is reported instead.
    if (auto c = lhs.is<DAE::CREF>(); c != nullptr && Exp::isRecord(c->componentRef)) {
      try {
        return makeAssignment2(lhs, lhsProp, rhs, rhsProp);
      } catch (const Failure&) {
      }
    }
    report(Error::ASSIGN_PARAM_ERROR, lhs, rhs);
  }
  // Tested before the building case, so a read-only target reaching this point is refused even
  // when it is a variable and the types agree.
  if (accessibility == SCode::Accessibility::READ_ONLY) {
    report(Error::ASSIGN_READONLY_ERROR, lhs, rhs);
  } else if ((lhsConst == Types::Const::C_PARAM && !regular) || lhsConst == Types::Const::C_VAR) {
    // Parameters may be assigned in initial algorithm sections.
    try {
      return makeAssignment2(lhs, lhsProp, rhs, rhsProp);
    } catch (const Failure&) {
    }
  }
  const Types::Type lhsType = Types::getPropType(lhsProp);
  const Types::Type rhsType = Types::getPropType(rhsProp);
  // The types are compared only now, to explain a failure that has already happened. Equivalent
  // types mean the cause lies elsewhere, for instance in one of the errors reported above, and the
  // general text below is written instead.
  if (!Types::equivtypes(lhsType, rhsType)) {
    Error::addMessage(Error::ASSIGN_TYPE_MISMATCH_ERROR,
                      {Exp::printExpStr(lhs), Exp::printExpStr(rhs), Types::unparseType(lhsType),
                       Types::unparseType(rhsType)});
    fail();
  }
  PrintBuffer::appendError("- Algorithm.makeAssignment failed\n");
  PrintBuffer::appendError("    ");
  PrintBuffer::appendError(Exp::printExpStr(lhs));
  PrintBuffer::appendError(" := ");
  PrintBuffer::appendError(Exp::printExpStr(rhs));
  PrintBuffer::appendError("\n");
  fail();
}

// Selects the record by the form of the target and adds no message of its own; makeAssignment
// catches the Failure and reports it.
Statement makeAssignment2(const DAE::Exp& lhs, const Types::Properties& lhsProp,
                          const DAE::Exp& rhs, const Types::Properties& rhsProp) {
  // For an array target this is the type of its scalar elements, since getTypeExpType follows
  // arrays down: a target of type Real[3] gives ET_REAL.
  const DAE::ExpType type = getPropExpType(lhsProp);
  if (auto c = lhs.is<DAE::CREF>()) {
    try {
      // An array target also passes through this match, but its result is dropped and the value is
      // matched again below with the other flag.
      DAE::Exp rhs1 = Types::matchProp(rhs, rhsProp, lhsProp, true).first;
      if (!Types::isPropArray(lhsProp))
        return STMT_ASSIGN{type, DAE::CREF{c->componentRef, c->type}, std::move(rhs1)};
    } catch (const Failure&) {
    }
    DAE::Exp rhs2 = Types::matchProp(rhs, rhsProp, lhsProp, false).first;
    // The second match serves array targets alone. A scalar target arrives here only after its
    // first match failed, and must fail even if the second one succeeded.
    if (!Types::isPropArray(lhsProp)) fail();
    return STMT_ASSIGN_ARR{type, c->componentRef, std::move(rhs2)};
  }
  // A subscripted target has a single form, so a failed match goes straight to the caller without
  // a second attempt.
  if (lhs.is<DAE::ASUB>()) {
    DAE::Exp rhs1 = Types::matchProp(rhs, rhsProp, lhsProp, true).first;
    return STMT_ASSIGN{type, lhs, std::move(rhs1)};
  }
  fail();
}

Statement makeTupleAssignment(const std::vector<DAE::Exp>& lhs,
                              const std::vector<Types::Properties>& lhsProps, const DAE::Exp& rhs,
                              const Types::Properties& rhsProp, SCode::Initial initial) {
  // The constness below starts from the first target, so an empty list has to be refused before
  // front() is called.
  if (lhsProps.empty()) fail();
  // One constness is combined from all targets and decides for the whole tuple, so the messages
  // show the full target list instead of a single target.
  Types::Const lhsConst = Types::propAnyConst(lhsProps.front());
  for (size_t i = 1; i < lhsProps.size(); ++i)
    lhsConst = Types::constOr(lhsConst, Types::propAnyConst(lhsProps[i]));
  std::string lhsText = "(";
  for (size_t i = 0; i < lhs.size(); ++i) {
    if (i > 0) lhsText += ", ";
    lhsText += Exp::printExpStr(lhs[i]);
  }
  lhsText += ")";
  const std::string rhsText = Exp::printExpStr(rhs);
  if (lhsConst == Types::Const::C_CONST) {
    Error::addMessage(Error::ASSIGN_CONSTANT_ERROR, {lhsText, rhsText});
  } else if (initial == SCode::Initial::NON_INITIAL && lhsConst == Types::Const::C_PARAM) {
    Error::addMessage(Error::ASSIGN_PARAM_ERROR, {lhsText, rhsText});
  } else if (lhsConst == Types::Const::C_VAR) {
    const Types::PROP_TUPLE* tp = rhsProp.is<Types::PROP_TUPLE>();
    const Types::T_TUPLE* tt = tp != nullptr ? tp->type.kind.is<Types::T_TUPLE>() : nullptr;
    // The value must carry a tuple type together with tuple constness. Other values skip the
    // matching and fail below.
    if (tt != nullptr && tp->tupleConst.is<Types::TUPLE_CONST>() != nullptr) {
      try {
        std::vector<Types::Type> lhsTypes;
        lhsTypes.reserve(lhsProps.size());
        for (const Types::Properties& p : lhsProps) lhsTypes.push_back(Types::getPropType(p));
        // Fewer targets than outputs take the first outputs; the others are
        // not assigned. More targets than outputs are refused.
        std::vector<Types::Type> outputs = tt->elementTypes;
        // With two targets and outputs Real, Integer and Boolean, the third is erased and Real,
        // Integer are matched. Without this cut the two lists would differ in length.
        if (lhsTypes.size() < outputs.size())
          outputs.erase(outputs.begin() + static_cast<long>(lhsTypes.size()), outputs.end());
        // Called for its failure alone: the result is discarded and rhs goes into the statement
        // unconverted.
        Types::matchTypeTupleCall(rhs, outputs, lhsTypes);
        return STMT_TUPLE_ASSIGN{DAE::ET_OTHER{}, lhs, rhs};
      } catch (const Failure&) {
      }
    }
  }
  // Mismatched tuple types get no queued message from this function; with the flag off, the caller
  // sees just the failure.
  if (ZubOptions::debugFlag("failtrace"))
    Debug::traceln("- Algorithm.makeTupleAssignment failed on: " + lhsText + " = " + rhsText);
  fail();
}

// The if condition is checked before makeElse runs, so of several bad conditions the first in
// source order is the one reported.
Statement makeIf(const DAE::Exp& condition, const Types::Properties& prop,
                 const std::vector<Statement>& statements,
                 const std::vector<ElseIfBranch>& elseIfs,
                 const std::vector<Statement>& elseStatements) {
  const Types::PROP* p = prop.is<Types::PROP>();
  // Tuple properties hold no single type to check or print, so they fail here without a message.
  if (p == nullptr) fail();
  DAE::Exp condition1;
  try {
    condition1 = convert(condition, p->type, boolType());
  } catch (const Failure&) {
    // Prints the condition as it was passed in, as the conversion left no result to show.
    reportCondition(Error::IF_CONDITION_TYPE_ERROR, condition, p->type);
    fail();
  }
  // A branch further down reports its own condition; this one is valid.
  Else elseBranch = makeElse(elseIfs, elseStatements);
  return STMT_IF{std::move(condition1), statements, std::move(elseBranch)};
}

// Works in two passes: conditions are checked from the front, so the first bad one is reported,
// and the chain is then nested from the back.
Else makeElse(const std::vector<ElseIfBranch>& elseIfs,
              const std::vector<Statement>& elseStatements) {
  // Built from the last branch back, so a long chain needs no recursion.
  Else rest = elseStatements.empty() ? Else(NOELSE{}) : Else(ELSE{elseStatements});
  std::vector<DAE::Exp> conditions(elseIfs.size());
  for (size_t i = 0; i < elseIfs.size(); ++i) {
    const auto& [condition, prop, statements] = elseIfs[i];
    const Types::PROP* p = prop.is<Types::PROP>();
    if (p == nullptr) fail();
    try {
      conditions[i] = convert(condition, p->type, boolType());
    } catch (const Failure&) {
      reportCondition(Error::IF_CONDITION_TYPE_ERROR, condition, p->type);
      fail();
    }
  }
  // For branches a and b with a final else, the ELSE is wrapped by b and then by a, leaving a
  // outermost. The test precedes the decrement, so i never wraps below zero and an empty list
  // returns rest unchanged.
  for (size_t i = elseIfs.size(); i-- > 0;)
    rest = ELSEIF{std::move(conditions[i]), std::get<2>(elseIfs[i]), std::move(rest)};
  return rest;
}

Statement makeFor(const std::string& iterator, const DAE::Exp& range, const Types::Properties& prop,
                  const std::vector<Statement>& statements) {
  const Types::PROP* p = prop.is<Types::PROP>();
  if (p == nullptr) fail();
  if (auto a = p->type.kind.is<Types::T_ARRAY>()) {
    try {
      // Iterating over an array of arrays gives the iterator an array type, so isArray is true
      // there and false for a plain vector. A Failure from elabType is reported as a wrong range
      // type.
      return STMT_FOR{Types::elabType(a->elementType), Types::isArray(a->elementType), iterator,
                      range, statements};
    } catch (const Failure&) {
    }
  }
  reportCondition(Error::FOR_EXPRESSION_TYPE_ERROR, range, p->type);
  fail();
}

Statement makeWhile(const DAE::Exp& condition, const Types::Properties& prop,
                    const std::vector<Statement>& statements) {
  const Types::PROP* p = prop.is<Types::PROP>();
  if (p == nullptr) fail();
  // The type must be Boolean as it stands, and the condition is stored unconverted, whereas makeIf
  // coerces its condition first.
  if (p->type.kind.is<Types::T_BOOL>()) return STMT_WHILE{condition, statements};
  reportCondition(Error::WHILE_CONDITION_TYPE_ERROR, condition, p->type);
  fail();
}

Statement makeWhenA(const DAE::Exp& condition, const Types::Properties& prop,
                    const std::vector<Statement>& statements,
                    const std::optional<Statement>& elseWhen) {
  const Types::PROP* p = prop.is<Types::PROP>();
  if (p == nullptr) fail();
  bool ok = p->type.kind.is<Types::T_BOOL>() != nullptr;
  // One array level is looked through: a vector of Boolean conditions is accepted, but for an
  // array of arrays the element type is again an array and ok stays false.
  if (auto a = p->type.kind.is<Types::T_ARRAY>())
    ok = a->elementType.kind.is<Types::T_BOOL>() != nullptr;
  // The index list starts empty, and elseWhen is stored without a check of its statement kind.
  if (ok) return STMT_WHEN{condition, statements, elseWhen, {}};
  reportCondition(Error::WHEN_CONDITION_TYPE_ERROR, condition, p->type);
  fail();
}

Statement makeReinit(const DAE::Exp& variable, const DAE::Exp& value,
                     const Types::Properties& variableProp, const Types::Properties& valueProp) {
  const Types::PROP* pv = variableProp.is<Types::PROP>();
  const Types::PROP* pw = valueProp.is<Types::PROP>();
  // Only a variable can be given a new value.
  if (pv && Types::isParameterOrConstant(pv->constness)) {
    // Reported on its own and ahead of the try block, so that the general message at the end is
    // not added to it.
    Error::addMessage(Error::ARGUMENT_MUST_BE_VARIABLE, {"First", "reinit"});
    fail();
  }
  try {
    // Failing inside the try block sends wrong argument forms to the same message as a failed
    // conversion. The null tests must come before the types are read below.
    if (variable.is<DAE::CREF>() == nullptr || pv == nullptr || pw == nullptr) fail();
    DAE::Exp value1 = convert(value, pw->type, realType());
    // The variable has to match Real as well, and the matched expression, not the original, is
    // stored.
    DAE::Exp variable1 = convert(variable, pv->type, realType());
    return STMT_REINIT{std::move(variable1), std::move(value1)};
  } catch (const Failure&) {
  }
  Error::addMessage(Error::INTERNAL_ERROR, {"reinit called with wrong args"});
  fail();
}

Statement makeAssert(const DAE::Exp& condition, const DAE::Exp& message,
                     const Types::Properties& conditionProp, const Types::Properties& messageProp) {
  const Types::PROP* pc = conditionProp.is<Types::PROP>();
  const Types::PROP* pm = messageProp.is<Types::PROP>();
  // Both types must fit exactly, with no coercion. A mismatch fails without a message, which
  // leaves any report to the caller.
  if (pc == nullptr || pm == nullptr || !pc->type.kind.is<Types::T_BOOL>() ||
      !pm->type.kind.is<Types::T_STRING>())
    fail();
  return STMT_ASSERT{condition, message};
}

Statement makeTerminate(const DAE::Exp& message, const Types::Properties& prop) {
  const Types::PROP* p = prop.is<Types::PROP>();
  // The null test comes first because the type is read through p; a tuple property fails the same
  // way as a message that is not a String.
  if (p == nullptr || !p->type.kind.is<Types::T_STRING>()) fail();
  return STMT_TERMINATE{message};
}

}  // namespace Algorithm
