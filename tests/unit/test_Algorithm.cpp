// The statement constructors on hand-built typed expressions: what each
// accepts, the messages it queues (in their order) when it refuses, and the
// queries over statements.
#include <gtest/gtest.h>

#include "model/Exp.hpp"
#include "model/Algorithm.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace {

using Types::Const;

// Builds types, properties and expressions by hand, passes them to the statement constructors and
// checks either the statement returned or the Failure thrown. Messages pass through a queue shared
// by the whole process, which the fixture clears before a test and which is emptied by reading it.
// A test with several refusals therefore reads the queue after one step so that the next
// comparison sees only its own text. The last test builds its statements directly, without the
// constructors, and runs the queries on them.
Types::Type realT() { return Types::Type{Types::T_REAL{{}}, std::nullopt}; }
Types::Type intT() { return Types::Type{Types::T_INTEGER{{}}, std::nullopt}; }
Types::Type boolT() { return Types::Type{Types::T_BOOL{{}}, std::nullopt}; }
Types::Type stringT() { return Types::Type{Types::T_STRING{{}}, std::nullopt}; }
// Nesting puts the outer dimension last: arrayT(arrayT(realT(), 2), 3) is three elements, each a
// vector of two Reals.
Types::Type arrayT(const Types::Type& e, long n) {
  return Types::Type{Types::T_ARRAY{n, e}, std::nullopt};
}
// Constness defaults to variable, the case that may be assigned in any section, so a test names it
// only where it matters.
Types::Properties prop(const Types::Type& t, Const c = Const::C_VAR) { return Types::PROP{t, c}; }

// The type goes into both the reference and the expression around it, so the two agree. It
// defaults to Real; array and record targets have to pass their own.
DAE::Exp cref(const std::string& name, const DAE::ExpType& t = DAE::ET_REAL{}) {
  return DAE::CREF{DAE::CREF_IDENT{name, t, {}}, t};
}
DAE::Exp rconst(double v) { return DAE::RCONST{v}; }
DAE::Exp iconst(long v) { return DAE::ICONST{v}; }
DAE::Exp bconst(bool v) { return DAE::BCONST{v}; }
DAE::Exp sconst(const std::string& s) { return DAE::SCONST{s}; }

class AlgorithmTest : public ::testing::Test {
 protected:
  // The options, the message queue and the print buffer outlive a single test, so leftovers from
  // an earlier one would show up in the exact message comparisons here.
  void SetUp() override {
    ZubOptions::resetState();
    ErrorQueue::resetState();
    PrintBuffer::resetState();
  }
  // Reading also empties the queue. A second call straight after the first gives an empty string,
  // so a test should call this once per step and compare the whole result.
  static std::string messages() { return ErrorQueue::printMessagesStr(); }
};

TEST_F(AlgorithmTest, AssignmentChecksConstnessAccessAndSection) {
  using SCode::Accessibility;
  using SCode::Initial;
  // One call of makeAssignment with its expected outcome. The target is x in all rows, and what
  // labels a failed check. An accepted row expects an empty message text.
  struct Row {
    const char* what;
    Types::Properties lhsProp;
    DAE::Exp rhs;
    Types::Properties rhsProp;
    Accessibility access;
    Initial initial;
    bool accepted;
    std::string expected;
  };
  // Shared by two rows that differ only in the section, which shows that the initial section alone
  // lifts the refusal.
  const Types::Properties realParam = prop(realT(), Const::C_PARAM);
  const std::vector<Row> rows = {
      {"variable", prop(realT()), rconst(1.0), prop(realT(), Const::C_CONST),
       Accessibility::READ_WRITE, Initial::NON_INITIAL, true, ""},
      {"parameter, plain section", realParam, rconst(1.0), prop(realT(), Const::C_CONST),
       Accessibility::READ_WRITE, Initial::NON_INITIAL, false,
       "Error: Trying to assign to parameter component in x := 1.0\n"},
      {"parameter, initial section", realParam, rconst(1.0), prop(realT(), Const::C_CONST),
       Accessibility::READ_WRITE, Initial::INITIAL, true, ""},
      // A constant read-only target of another type: 6, 8, then 9.
      {"constant, read-only, other type", prop(realT(), Const::C_CONST), sconst("a"),
       prop(stringT(), Const::C_CONST), Accessibility::READ_ONLY, Initial::NON_INITIAL, false,
       "Error: Trying to assign to constant component in x := \"a\"\n"
       "Error: Trying to assign to readonly component in x := \"a\"\n"
       "Error: Type mismatch in assignment in x := \"a\" of Real := String\n"},
      // A read-only variable is refused, not built after the message.
      {"read-only variable", prop(realT()), rconst(1.0), prop(realT(), Const::C_CONST),
       Accessibility::READ_ONLY, Initial::NON_INITIAL, false,
       "Error: Trying to assign to readonly component in x := 1.0\n"},
  };
  for (const Row& r : rows) {
    bool accepted = true;
    // Accepted and refused rows share this path, so the outcome is recorded and compared below.
    // Only Failure counts as a refusal; another exception would fail the test.
    try {
      Algorithm::Statement s =
          Algorithm::makeAssignment(cref("x"), r.lhsProp, r.rhs, r.rhsProp, r.access, r.initial);
      EXPECT_TRUE(s.is<Algorithm::STMT_ASSIGN>()) << r.what;
    } catch (const Failure&) {
      accepted = false;
    }
    EXPECT_EQ(accepted, r.accepted) << r.what;
    // Checked for accepted rows too, so a constructor that succeeds but leaves a message is
    // noticed. The read also clears the queue for the next row.
    EXPECT_EQ(messages(), r.expected) << r.what;
  }
  // The trace lines of the last case go to the error buffer.
  EXPECT_NE(PrintBuffer::errorContents().find("- Algorithm.makeAssignment failed\n    x := "),
            std::string::npos);
}

TEST_F(AlgorithmTest, AssignmentTargetsAndConversion) {
  // An Integer value assigned to a Real is converted.
  Algorithm::Statement s = Algorithm::makeAssignment(
      cref("x"), prop(realT()), iconst(1), prop(intT(), Const::C_CONST),
      SCode::Accessibility::READ_WRITE, SCode::Initial::NON_INITIAL);
  const auto& a = s.as<Algorithm::STMT_ASSIGN>();
  // The statement carries the type of the target, Real, and not the Integer type of the value.
  EXPECT_TRUE(a.type.is<DAE::ET_REAL>());
  // Only the bare Integer literal is ruled out; the form the converted value takes is left open.
  EXPECT_FALSE(a.rhs.is<DAE::ICONST>());
  // A whole array target keeps its reference.
  const DAE::ExpType arrT = DAE::ET_ARRAY{DAE::ET_REAL{}, {3}};
  Algorithm::Statement whole = Algorithm::makeAssignment(
      cref("v", arrT), prop(arrayT(realT(), 3)), cref("w", arrT), prop(arrayT(realT(), 3)),
      SCode::Accessibility::READ_WRITE, SCode::Initial::NON_INITIAL);
  // Stops the test here if the kind is wrong, since the next line reads the statement as an array
  // assignment.
  ASSERT_TRUE(whole.is<Algorithm::STMT_ASSIGN_ARR>());
  EXPECT_EQ(Exp::printComponentRefStr(whole.as<Algorithm::STMT_ASSIGN_ARR>().componentRef), "v");
  // A record parameter may be assigned in a plain section.
  const DAE::ExpType recT = DAE::ET_COMPLEX{Absyn::IDENT{"R"}, {}, ClassInf::RECORD{Absyn::IDENT{"R"}}};
  const Types::Type recType{Types::T_COMPLEX{ClassInf::RECORD{Absyn::IDENT{"R"}}, {}, std::nullopt,
                                              std::nullopt},
                            Absyn::IDENT{"R"}};
  // Same access and section as the refused Real parameter in the previous test; only the record
  // type differs.
  Algorithm::Statement rec = Algorithm::makeAssignment(
      cref("r", recT), prop(recType, Const::C_PARAM), cref("q", recT), prop(recType),
      SCode::Accessibility::READ_WRITE, SCode::Initial::NON_INITIAL);
  EXPECT_TRUE(rec.is<Algorithm::STMT_ASSIGN>());
  // One check covers the three assignments above, none of which may queue a message.
  EXPECT_EQ(messages(), "");
}

TEST_F(AlgorithmTest, TupleAssignmentNamesAllTargets) {
  const std::vector<DAE::Exp> lhs{cref("a"), cref("b")};
  const DAE::Exp call = DAE::CALL{Absyn::IDENT{"f"}, {cref("x")}, true, false, DAE::ET_OTHER{},
                                  DAE::InlineType::NO_INLINE};
  // The output types and their constness are parallel lists, so both need one entry per output of
  // f.
  const Types::Properties tupleProp =
      Types::PROP_TUPLE{Types::Type{Types::T_TUPLE{{realT(), realT()}}, std::nullopt},
                        Types::TUPLE_CONST{{Types::SINGLE_CONST{Const::C_VAR},
                                            Types::SINGLE_CONST{Const::C_VAR}}}};
  // Only the first target is constant, yet the whole assignment is refused.
  EXPECT_THROW(Algorithm::makeTupleAssignment(
                   lhs, {prop(realT(), Const::C_CONST), prop(realT())}, call, tupleProp,
                   SCode::Initial::NON_INITIAL),
               Failure);
  EXPECT_EQ(messages(), "Error: Trying to assign to constant component in (a, b) := f(x)\n");
  // The same targets and call pass once both are variables, so the constness was the only cause of
  // the refusal above.
  Algorithm::Statement s = Algorithm::makeTupleAssignment(
      lhs, {prop(realT()), prop(realT())}, call, tupleProp, SCode::Initial::NON_INITIAL);
  EXPECT_EQ(s.as<Algorithm::STMT_TUPLE_ASSIGN>().lhsExps.size(), 2u);
}

TEST_F(AlgorithmTest, TupleAssignmentTakesTheFirstOutputs) {
  const DAE::Exp call = DAE::CALL{Absyn::IDENT{"f"}, {cref("x")}, true, false, DAE::ET_OTHER{},
                                  DAE::InlineType::NO_INLINE};
  // The third output is Integer while the first two are Real, so a match by position can be told
  // from a match by count alone.
  const Types::Properties threeOutputs =
      Types::PROP_TUPLE{Types::Type{Types::T_TUPLE{{realT(), realT(), intT()}}, std::nullopt},
                        Types::TUPLE_CONST{{Types::SINGLE_CONST{Const::C_VAR}, Types::SINGLE_CONST{Const::C_VAR},
                                            Types::SINGLE_CONST{Const::C_VAR}}}};
  struct Row {
    std::vector<Types::Type> targets;
    bool accepted;
  };
  const std::vector<Row> rows{
      {{realT(), realT()}, true},                          // the first two of three
      {{realT()}, true},                                   // the first alone
      {{realT(), realT(), intT()}, true},                  // all three
      {{realT(), boolT()}, false},                         // the second has the wrong type
      {{realT(), realT(), intT(), realT()}, false},        // one target more than outputs
  };
  for (const Row& row : rows) {
    std::vector<DAE::Exp> lhs;
    std::vector<Types::Properties> props;
    // Has to hold at least as many names as the longest row has targets, four at present, because
    // the loop below indexes it by target.
    const char* names[] = {"t0", "t1", "t2", "t3"};
    for (size_t i = 0; i < row.targets.size(); ++i) {
      lhs.push_back(cref(names[i]));
      // Targets are variables in all rows, so a refusal can come only from their types or their
      // number.
      props.push_back(prop(row.targets[i]));
    }
    if (row.accepted) {
      Algorithm::Statement s =
          Algorithm::makeTupleAssignment(lhs, props, call, threeOutputs, SCode::Initial::NON_INITIAL);
      EXPECT_EQ(s.as<Algorithm::STMT_TUPLE_ASSIGN>().lhsExps.size(), row.targets.size());
    } else {
      EXPECT_THROW(
          Algorithm::makeTupleAssignment(lhs, props, call, threeOutputs, SCode::Initial::NON_INITIAL),
          Failure);
    }
    // A wrong type or a surplus target throws without queuing a message, unlike the constant
    // target in the previous test. Callers can't rely on the queue to explain this Failure.
    EXPECT_EQ(messages(), "");
  }
}

TEST_F(AlgorithmTest, ConditionsAndRanges) {
  // An Integer condition is refused with its type.
  EXPECT_THROW(Algorithm::makeIf(iconst(1), prop(intT(), Const::C_CONST), {}, {}, {}), Failure);
  // The text is compared exactly, including the blank after the opening parenthesis.
  EXPECT_EQ(messages(), "Error: Type error in conditional ( 1). Expected Boolean, got Integer.\n");
  // A bad elseif condition is reported once, not once more for the valid
  // condition around it.
  std::vector<Algorithm::ElseIfBranch> elseIfs{
      {bconst(true), prop(boolT(), Const::C_CONST), {}},
      {sconst("s"), prop(stringT(), Const::C_CONST), {}}};
  // The if condition and the first elseif are valid, so the String condition in the second elseif
  // is the sole cause.
  EXPECT_THROW(Algorithm::makeIf(bconst(true), prop(boolT(), Const::C_CONST), {}, elseIfs, {}),
               Failure);
  EXPECT_EQ(messages(),
            "Error: Type error in conditional ( \"s\"). Expected Boolean, got String.\n");
  // A chain of elseif branches ends in NOELSE without else statements.
  Algorithm::Statement chain = Algorithm::makeIf(bconst(true), prop(boolT(), Const::C_CONST), {},
                                                 {elseIfs[0], elseIfs[0]}, {});
  // Branches nest: the if holds the first elseif, which holds the second, which holds NOELSE. The
  // reference points into chain, so chain has to stay alive while it is used.
  const auto& e1 = chain.as<Algorithm::STMT_IF>().elseBranch.as<Algorithm::ELSEIF>();
  EXPECT_TRUE(e1.elseBranch.as<Algorithm::ELSEIF>().elseBranch.is<Algorithm::NOELSE>());

  // The scalar 3 is not an array, so there is nothing to iterate over, even though its type is
  // Integer.
  EXPECT_THROW(Algorithm::makeFor("i", iconst(3), prop(intT(), Const::C_CONST), {}), Failure);
  EXPECT_EQ(messages(), "Error: Type error in for expression (3). Expected array got Integer.\n");
  Algorithm::Statement f = Algorithm::makeFor(
      "i", cref("m", DAE::ET_OTHER{}), prop(arrayT(arrayT(realT(), 2), 3)), {});
  // Iterating over the 3 by 2 matrix gives vectors of two Reals, so the loop variable is itself an
  // array and the flag is set.
  EXPECT_TRUE(f.as<Algorithm::STMT_FOR>().isArray);

  // A Boolean vector is a when condition; a matrix is not.
  EXPECT_NO_THROW(Algorithm::makeWhenA(cref("c", DAE::ET_OTHER{}), prop(arrayT(boolT(), 2)), {},
                                       std::nullopt));
  EXPECT_THROW(Algorithm::makeWhenA(cref("c", DAE::ET_OTHER{}),
                                    prop(arrayT(arrayT(boolT(), 2), 2)), {}, std::nullopt),
               Failure);
  // Only the start of the message is pinned, not how the matrix type is printed. The call also
  // empties the queue, which the exact comparison for while needs.
  EXPECT_NE(messages().find("Type error in when conditional (c). Expected Boolean scalar or "
                            "vector, got "),
            std::string::npos);
  EXPECT_THROW(Algorithm::makeWhile(rconst(1.0), prop(realT(), Const::C_CONST), {}), Failure);
  EXPECT_EQ(messages(), "Error: Type error in while conditional (1.0). Expected Boolean got Real.\n");
  // Both properties are Real, so the types agree; the target is a literal where a component
  // reference is needed.
  EXPECT_THROW(Algorithm::makeReinit(rconst(1.0), rconst(2.0), prop(realT()), prop(realT())),
               Failure);
  EXPECT_EQ(messages(), "Error: Internal error reinit called with wrong args\n");
  // assert and terminate check silently.
  EXPECT_THROW(Algorithm::makeAssert(bconst(true), iconst(1), prop(boolT()), prop(intT())),
               Failure);
  // The message argument has to be a String; an Integer is refused here as it was in the assert
  // above.
  EXPECT_THROW(Algorithm::makeTerminate(iconst(1), prop(intT())), Failure);
  EXPECT_EQ(messages(), "");
}

TEST_F(AlgorithmTest, Queries) {
  const Algorithm::Algorithm section{{
      Algorithm::STMT_ASSIGN{DAE::ET_REAL{}, cref("x"), cref("y")},
      Algorithm::STMT_TERMINATE{sconst("stop")},
      Algorithm::stmtBreak,
  }};
  // terminate gives its message; break gives nothing.
  std::vector<DAE::Exp> exps = Algorithm::getAllExps(section);
  // The assignment gives x and y, terminate gives "stop" and break adds nothing, which makes
  // three. The check stops the test before exps[2] could be read out of range.
  ASSERT_EQ(exps.size(), 3u);
  EXPECT_EQ(Exp::printExpStr(exps[2]), "\"stop\"");
  // Only x and y are references; the string literal of terminate adds none.
  EXPECT_EQ(Algorithm::getCrefFromAlg(section).size(), 2u);
  EXPECT_FALSE(Algorithm::algorithmEmpty(section));
  EXPECT_TRUE(Algorithm::algorithmEmpty(Algorithm::Algorithm{{}}));

  // Types: arrays give their element, an enumeration its own (its arrays
  // are copied as Integer arrays), everything else ET_OTHER.
  EXPECT_TRUE(Algorithm::getTypeExpType(arrayT(arrayT(realT(), 2), 3)).is<DAE::ET_REAL>());
  const Types::Type enumeration{Types::T_ENUM{std::nullopt, Absyn::IDENT{"E"}, {"a"}, {}}, std::nullopt};
  EXPECT_TRUE(Algorithm::getTypeExpType(enumeration).is<DAE::ET_ENUM>());
  EXPECT_TRUE(Algorithm::getTypeExpType(arrayT(enumeration, 2)).is<DAE::ET_ENUM>());
  EXPECT_TRUE(Algorithm::getTypeExpType(Types::Type{Types::T_NORETCALL{}, std::nullopt}).is<DAE::ET_OTHER>());

  // Sections split into one-statement sections, reinits first, order kept.
  const Algorithm::Statement r1 = Algorithm::STMT_REINIT{cref("a"), rconst(1.0)};
  const Algorithm::Statement r2 = Algorithm::STMT_REINIT{cref("b"), rconst(2.0)};
  const Algorithm::Statement other = Algorithm::STMT_ASSIGN{DAE::ET_REAL{}, cref("x"), cref("y")};
  // The first section gives r1 and r2 to the reinits and its assignment to the rest; the second
  // section adds another assignment there. That makes two sections on each side.
  auto [reinits, rest] = Algorithm::splitReinits({Algorithm::Algorithm{{r1, other, r2}},
                                                  Algorithm::Algorithm{{other}}});
  ASSERT_EQ(reinits.size(), 2u);
  EXPECT_EQ(reinits[0].statementLst.front(), r1);
  EXPECT_EQ(reinits[1].statementLst.front(), r2);
  EXPECT_EQ(rest.size(), 2u);
  // A section without statements is refused, not skipped, so callers have to drop empty sections
  // first.
  EXPECT_THROW(Algorithm::splitReinits({Algorithm::Algorithm{{}}}), Failure);
}

}  // namespace
