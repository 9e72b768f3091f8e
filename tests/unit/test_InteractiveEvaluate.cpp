// The session's evaluation of interactive input, through the real road: the
// text parsed as a command, evaluated against the table, the reply and the
// queued messages compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstRoad.hpp"
#include "model/Types.hpp"
#include "interactive/Interactive.hpp"
#include "interactive/Interactive/variables.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/Settings.hpp"
#include "model/Error.hpp"

namespace {

using Interactive::Symboltable;

// Each test starts from an empty symbol table in st, and run() threads it from one input to the
// next, so later inputs see the variables of earlier ones. Echo is a global setting: it is put
// back to 1 before and after each test, so that a test that turns it off does not silence the next
// one.
class EvaluateTest : public testing::Test {
 protected:
  void SetUp() override {
    instroad::resetCompiler();
    Settings::setEcho(1);
    st = Interactive::emptySymboltable();
  }
  void TearDown() override { Settings::setEcho(1); }

  // The reply to the text, the table moving on; "FAIL" when the input fails
  // (the table then stays).
  std::string run(const std::string& text, bool verbose = false) {
    // Inputs expected to fail must still parse. The status check keeps a syntax error from passing
    // as an expected "FAIL" of the evaluation.
    auto [statements, status] = Parser::parseExpString(text);
    EXPECT_EQ(status, "Ok") << text;
    try {
      auto [reply, next] = Interactive::evaluate(statements, st, verbose);
      // A throw from evaluate skips this assignment, which is how a failing input leaves st as it
      // was.
      st = next;
      return reply;
    } catch (const Failure&) {
      // Only Failure becomes a reply; another exception escapes and fails the test.
      return "FAIL";
    }
  }
  // Takes the queue empty and joins the non-empty texts with "|". Comparing the result with one
  // message thus also shows that no second one was queued.
  std::string messages() {
    std::vector<std::string> m = instroad::takeMessages();
    std::string out;
    for (const std::string& s : m)
      if (!s.empty()) out += (out.empty() ? "" : "|") + s;
    return out;
  }
  std::string value(const std::string& name) { return run(name); }

  Symboltable st;
};

TEST_F(EvaluateTest, RepliesBySemicolonVerboseAndEcho) {
  struct Row {
    const char* text;
    bool verbose;
    const char* reply;
  };
  // The semicolon after the last statement decides for the whole input: "1+2; 3*4" replies to both
  // statements, "1+2; 3*4;" to neither, and verbose brings the replies back.
  const Row rows[] = {
      {"1+2", false, "3\n"},
      {"1+2;", false, ""},
      {"1+2;", true, "3\n"},
      {"1+2; 3*4", false, "3\n12\n"},
      {"1+2; 3*4;", false, ""},
      {"1+2; 3*4;", true, "3\n12\n"},
      {"undefinedName", false, "\n"},
      {"getVersion()", false, "\"1.5.0\""},
  };
  for (const Row& r : rows) EXPECT_EQ(run(r.text, r.verbose), r.reply) << r.text << " verbose " << r.verbose;
  // Echo 0 outranks both verbose and a missing final semicolon.
  Settings::setEcho(0);
  EXPECT_EQ(run("1+2", true), "");
  EXPECT_EQ(run("x := 4", false), "");
}

TEST_F(EvaluateTest, SessionVariables) {
  EXPECT_EQ(run("listVariables()"), "{}\n");
  EXPECT_EQ(run("x := 1 + 2"), "3\n");
  EXPECT_EQ(run("y := x * 2"), "6\n");
  // Assigning again replaces both value and type, here Integer by Real, and x keeps its single
  // place in the list.
  EXPECT_EQ(run("x := 2.5"), "2.5\n");
  EXPECT_EQ(run("listVariables()"), "{x, y}\n");
  EXPECT_EQ(run("x"), "2.5\n");
  // A failing statement after a good one: nothing of the input is kept.
  EXPECT_EQ(run("z := 1; q := undefinedName"), "FAIL");
  EXPECT_EQ(run("listVariables()"), "{x, y}\n");
  // listVariables with an argument is not the session command.
  EXPECT_EQ(run("listVariables(1)"), "\n");
}

TEST_F(EvaluateTest, IfAndWhile) {
  // The reply has one line per statement: 0 for the assignment, an empty one for the if, then the
  // value of x.
  EXPECT_EQ(run("x := 0; if false then x := 1; end if; x"), "0\n\n0\n");
  // x is still 0 from the input before, so 0 > 0 is false and the elseif branch sets y to 2.
  EXPECT_EQ(run("if x > 0 then y := 1; elseif x == 0 then y := 2; else y := 3; end if; y"), "\n2\n");
  EXPECT_EQ(run("if 1 then y := 1; end if"), "FAIL");
  EXPECT_EQ(messages(), "Error: Type error in conditional ( 1). Expected Boolean, got Integer.");
  EXPECT_EQ(run("if true then q := undefinedName; end if"), "FAIL");
  // The condition was a proper Boolean, so the failing body must not be reported as a type error
  // of the condition.
  EXPECT_EQ(messages().find("Type error"), std::string::npos);
  EXPECT_EQ(run("n := 0; while n < 5 loop n := n + 1; end while; n"), "0\n\n5\n");
  // n keeps the 5 of the previous loop because the body is not entered.
  EXPECT_EQ(run("while false loop n := 100; end while; n"), "\n5\n");
  EXPECT_EQ(run("while 1 loop n := 100; end while"), "FAIL");
  EXPECT_EQ(messages(), "Error: Type error in while conditional (1). Expected Boolean got Integer.");
  // A body statement that fails fails the loop with its reason; the
  // session keeps what it had before the loop.
  EXPECT_EQ(run("while n < 8 loop n := n + 1; if n == 7 then m := undefinedName; end if; end while; n"), "FAIL");
  EXPECT_NE(messages().find("Variable undefinedName not found"), std::string::npos);
  // The loop had raised n to 7 before its body failed, yet the session still holds 5.
  EXPECT_EQ(run("n"), "5\n");
}

TEST_F(EvaluateTest, ForLoops) {
  // The iterator i is gone after the loop: only x is listed.
  EXPECT_EQ(run("for i in 1:3 loop x := i; end for; x; listVariables()"), "\n3\n{x}\n");
  // The iterator hides the session's i during the loop, and the 10 is back afterwards.
  EXPECT_EQ(run("i := 10; for i in 1:3 loop x := i; end for; i; x"), "10\n\n10\n3\n");
  EXPECT_EQ(run("s := 0; for i in 5:1 loop s := s + i; end for; s"), "0\n\n0\n");
  // s records the order of the values: 3, then 32, then 321.
  EXPECT_EQ(run("s := 0; for i in 3:-1:1 loop s := s * 10 + i; end for; s"), "0\n\n321\n");
  // The upper bound is included: 1 + 1.5 + 2 gives 4.5.
  EXPECT_EQ(run("s := 0.0; for i in 1:0.5:2 loop s := s + i; end for; s"), "0.0\n\n4.5\n");
  EXPECT_EQ(run("s := 0; for i in {1, 2, 3} loop s := s + i; end for; s"), "0\n\n6\n");
  // The second iteration fails: so does the loop, with its reason.
  EXPECT_EQ(run("s := 0; for i in 1:3 loop s := i; if i == 2 then t := undefinedName; end if; end for; s"), "FAIL");
  EXPECT_NE(messages().find("Variable undefinedName not found"), std::string::npos);
  EXPECT_EQ(run("for i in 7 loop x := i; end for"), "FAIL");
  EXPECT_EQ(messages(), "Error: Expression 7 in for-statement must be an array type");
  // A step that cannot move the value never ends: each is refused with the
  // range's text, whatever the bounds.
  for (const char* range : {"1:0:3", "2:0:2", "3:0:1", "1:0.0:3", "1.0:1e-300:2.0"}) {
    // In the last range the step is not zero, but adding 1e-300 to 1.0 rounds back to 1.0, so it
    // stands still just the same.
    EXPECT_EQ(run(std::string("for i in ") + range + " loop x := i; end for"), "FAIL") << range;
    EXPECT_NE(messages().find("in for-statement must be an array type"), std::string::npos) << range;
  }
}

// Tuple assignment and assert, built by hand: the command parser reads
// neither as a statement.
TEST_F(EvaluateTest, TupleTargetsAndAssert) {
  auto item = [](const Absyn::Algorithm& alg) -> Absyn::AlgorithmItem {
    return Absyn::ALGORITHMITEM{alg, std::nullopt};
  };
  auto cref = [](const char* n) -> Absyn::Exp { return Absyn::CREF{Absyn::CREF_IDENT{n, {}}}; };
  // A literal is no assignable target, so a tuple that holds one has to fail.
  const Absyn::Exp notCref = Absyn::INTEGER{1};
  EXPECT_THROW(Interactive::evaluateAlgStmt(
                   item(Absyn::ALG_ASSIGN{Absyn::TUPLE{{cref("a"), notCref}}, cref("undefinedName")}), st),
               Failure);
  // Empties the queue so that the last check of this test speaks of the asserts alone.
  messages();
  auto assertCall = [&](const Absyn::Exp& cond, const Absyn::Exp& msg) {
    return item(Absyn::ALG_NORETCALL{Absyn::CREF_IDENT{"assert", {}}, Absyn::FUNCTIONARGS{{cond, msg}, {}}});
  };
  EXPECT_EQ(Interactive::evaluateAlgStmt(assertCall(Absyn::BOOL{true}, Absyn::STRING{"no"}), st).first, "");
  // A violated assert does not throw: its message comes back as the reply. Only a message that is
  // not a string fails.
  EXPECT_EQ(Interactive::evaluateAlgStmt(assertCall(Absyn::BOOL{false}, Absyn::STRING{"boom"}), st).first, "boom");
  EXPECT_THROW(Interactive::evaluateAlgStmt(assertCall(Absyn::BOOL{false}, Absyn::INTEGER{1}), st), Failure);
  EXPECT_EQ(messages(), "");
}

}  // namespace

namespace {

Absyn::Program parseProgram(const std::string& text) {
  auto [program, status] = Parser::parseString(text);
  EXPECT_EQ(status, "Ok") << text;
  return program;
}

TEST_F(EvaluateTest, FunctionCheckOfNewInput) {
  EXPECT_NO_THROW(Interactive::typeCheckFunction(
      parseProgram("model M Real x; end M; function f input Real a; output Real b; algorithm b := 2*a; end f;"), st));
  // b is Real but is assigned a string. The model in front of g must not keep the check from
  // reaching the function.
  EXPECT_THROW(Interactive::typeCheckFunction(
                   parseProgram("model M end M; function g input Real a; output Real b; algorithm b := "
                                "\"text\"; end g;"),
                   st),
               Failure);
  EXPECT_NO_THROW(Interactive::typeCheckFunction(parseProgram("record R Real x; end R; package P end P;"), st));
  EXPECT_THROW(Interactive::typeCheckFunction(parseProgram(""), st), Failure);
  instroad::takeMessages();
}

TEST_F(EvaluateTest, ScopeOfNewClasses) {
  const Absyn::Program plain = parseProgram("model M end M;");
  const Absyn::Program within = parseProgram("within C; model M end M;");
  EXPECT_EQ(Interactive::addScope(plain, st.variables), plain);
  run("scope := 3");
  // A variable named scope counts only when it holds a type name; the Integer 3 changes nothing.
  EXPECT_EQ(Interactive::addScope(plain, st.variables), plain);
  Symboltable scoped = st;
  // The stored type is that of an Integer, so it is the CODE value that makes this a scope.
  scoped.variables = {Interactive::IVAR{"scope", Values::CODE{Absyn::C_TYPENAME{instroad::pathOf("A.B")}},
                                        std::make_shared<const Types::Type>(Types::typeOfValue(Values::INTEGER{0}))}};
  auto withinOf = [](const Absyn::Program& p) {
    return Absyn::pathString(p.as<Absyn::PROGRAM>().within_.as<Absyn::WITHIN>().path);
  };
  EXPECT_EQ(withinOf(Interactive::addScope(plain, scoped.variables)), "A.B");
  // The scope goes in front of the program's own within clause: A.B and C give A.B.C.
  EXPECT_EQ(withinOf(Interactive::addScope(within, scoped.variables)), "A.B.C");
}

}  // namespace
