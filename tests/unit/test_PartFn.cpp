// Partial evaluation of function arguments: a call passing a partially
// applied function becomes a call of a specialised function, built from the
// called function's body with the bound inputs added and the calls of the
// function-valued input redirected.
#include <gtest/gtest.h>

#include "ExpTestTrees.hpp"
#include "model/Exp.hpp"
#include "backend/PartFn.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace {

// The tests that compare failure messages call failtrace() first and clear the print buffer, so
// that the buffer holds only the text of the calls that follow.
class PartFnTest : public exptest::FreshState {
 protected:
  static void failtrace() { flags({"+d=failtrace"}); }
};

const DAE::VarDirection IN = DAE::VarDirection::INPUT, OUT = DAE::VarDirection::OUTPUT;

// The name is taken as one identifier even if it has a dot in it: "Q.sine_A" is a single name
// here, not a component of Q.
DAE::ComponentRef cr(const std::string& n) { return DAE::CREF_IDENT{n, DAE::ET_REAL{}, {}}; }
DAE::Exp ref(const std::string& n, DAE::ExpType t = DAE::ET_REAL{}) { return DAE::CREF{cr(n), std::move(t)}; }
DAE::Exp real(double v) { return DAE::RCONST{v}; }
Absyn::Path path(const std::string& a, const std::string& b) { return Absyn::QUALIFIED{a, Absyn::IDENT{b}}; }
// The result type takes part in the comparisons below, so the default ET_REAL is what makes an
// expected call an unboxed one.
DAE::Exp call(Absyn::Path p, std::vector<DAE::Exp> args, DAE::ExpType t = DAE::ET_REAL{}) {
  return DAE::CALL{std::move(p), std::move(args), false, false, std::move(t), DAE::InlineType::NO_INLINE};
}
Types::Type realType() { return Types::Type{Types::T_REAL{{}}, std::nullopt}; }
// The result is always Real; only the names and types of the inputs can be chosen.
Types::Type fnType(std::vector<Types::FuncArg> args) {
  return Types::Type{Types::T_FUNCTION{std::move(args), realType(), DAE::InlineType::NO_INLINE}, std::nullopt};
}
DAE::Element var(const std::string& n, DAE::VarDirection dir, Types::Type t = realType()) {
  return DAE::VAR{cr(n), DAE::VarKind::VARIABLE, dir, DAE::VarProtection::PUBLIC, std::move(t), std::nullopt, {},
                  DAE::Flow::NON_CONNECTOR, DAE::Stream::NON_STREAM_CONNECTOR, DAE::emptyElementSource, std::nullopt,
                  std::nullopt, Absyn::InnerOuter::UNSPECIFIED};
}
DAE::Element algorithm(std::vector<Algorithm::Statement> ss) {
  return DAE::ALGORITHM{Algorithm::ALGORITHM{std::move(ss)}, DAE::emptyElementSource};
}
Algorithm::Statement assign(const std::string& v, DAE::Exp e) {
  return Algorithm::STMT_ASSIGN{DAE::ET_REAL{}, ref(v), std::move(e)};
}
// The body and the type are passed separately and nothing here ties them together. The caller has
// to list the same inputs in the same order in both.
DAE::Element function(Absyn::Path p, std::vector<DAE::Element> body, Types::Type t) {
  return DAE::FUNCTION{std::move(p), {DAE::FUNCTION_DEF{std::move(body)}}, std::move(t), false,
                       DAE::InlineType::NO_INLINE, DAE::emptyElementSource};
}
// Elements that are not variables are skipped, so an algorithm section never shows up in the
// compared lists.
std::vector<std::string> names(const std::vector<DAE::Element>& body) {
  std::vector<std::string> out;
  for (const DAE::Element& e : body)
    if (const auto* v = e.is<DAE::VAR>()) out.push_back(Exp::printComponentRefStr(v->componentRef));
  return out;
}

// P.integrate(a, b, func) calls func(t); Q.sine(x, A).
PartFn::Functions library() {
  // The input func takes one Real, but Q.sine takes x and A. A value for A has to be bound before
  // Q.sine fits.
  Types::Type funcT = fnType({{"x", realType()}});
  // The algorithm must stay the last element, as the worked example finds it with body.back(). Its
  // two assignments cover the two uses of func: being called, with a boxed result, and being
  // handed on to a recursive call.
  DAE::Element integrate = function(
      path("P", "integrate"),
      {var("a", IN), var("b", IN), var("func", IN, funcT), var("y", OUT),
       algorithm({assign("y", call(Absyn::IDENT{"func"}, {ref("t")}, DAE::ET_BOXED{DAE::ET_REAL{}})),
                  assign("y", call(path("P", "integrate"), {ref("a"), ref("b"), ref("func", DAE::ET_FUNCTION{})}))})},
      fnType({{"a", realType()}, {"b", realType()}, {"func", funcT}}));
  DAE::Element sine = function(path("Q", "sine"), {var("x", IN), var("A", IN), var("y", OUT)},
                               fnType({{"x", realType()}, {"A", realType()}}));
  return {integrate, sine};
}

// One value for two inputs: 2.0 is bound to the trailing A, and x is left open for the caller of
// func.
DAE::Exp partial() { return DAE::PARTEVALFUNCTION{path("Q", "sine"), {real(2.0)}, DAE::ET_FUNCTION{}}; }

TEST_F(PartFnTest, SpecialisesTheWorkedExample) {
  const PartFn::Functions fns = library();
  // In integrate(0, 1, partial) the third argument gives way to the value it binds, so the new
  // call is (0, 1, 2.0) and no function is passed any more.
  auto [e, out] = PartFn::elabExp({call(path("P", "integrate"), {real(0), real(1), partial()}), fns});
  EXPECT_EQ(e, call(Absyn::IDENT{"P.integrate_Q.sine"}, {real(0), real(1), real(2.0)}));
  // The specialisation is put in front of the two library functions, which follow as they were.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1], fns[0]);
  const auto& f = out[0].as<DAE::FUNCTION>();
  EXPECT_EQ(f.path, Absyn::Path(Absyn::IDENT{"P.integrate_Q.sine"}));
  const auto& body = f.definitions.front().as<DAE::FUNCTION_DEF>().body;
  // func is gone and the bound input, named after its function, stands behind the last remaining
  // input and before the output y.
  EXPECT_EQ(names(body), (std::vector<std::string>{"a", "b", "Q.sine_A", "y"}));
  // The function type has to change along with the body, or calls would be checked against inputs
  // that no longer exist.
  std::vector<std::string> argNames;
  for (const auto& [n, t] : f.type.kind.as<Types::T_FUNCTION>().arguments) argNames.push_back(n);
  EXPECT_EQ(argNames, (std::vector<std::string>{"a", "b", "Q.sine_A"}));
  const auto& stmts = body.back().as<DAE::ALGORITHM>().algorithm.statementLst;
  // func(t) becomes Q.sine(t, Q.sine_A), unboxed; the recursive call goes to
  // the specialisation with the bound input in place of the reference.
  EXPECT_EQ(stmts[0].as<Algorithm::STMT_ASSIGN>().rhs, call(path("Q", "sine"), {ref("t"), ref("Q.sine_A")}));
  EXPECT_EQ(stmts[1].as<Algorithm::STMT_ASSIGN>().rhs,
            call(Absyn::IDENT{"P.integrate_Q.sine"}, {ref("a"), ref("b"), ref("Q.sine_A")}));
}

TEST_F(PartFnTest, CallsThatStay) {
  const PartFn::Functions fns = library();
  failtrace();
  PrintBuffer::clearError();
  // No partial application: unchanged, no message.
  DAE::Exp plain = call(path("P", "integrate"), {real(0), real(1)});
  // Comparing the pair covers the function list too: a call that stays must not add a function.
  EXPECT_EQ(PartFn::elabExp({plain, fns}), std::make_pair(plain, fns));
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  // The called function is not in the list: unchanged, one message.
  DAE::Exp missing = call(path("R", "nothere"), {partial()});
  EXPECT_EQ(PartFn::elabExp({missing, fns}), std::make_pair(missing, fns));
  EXPECT_EQ(PrintBuffer::errorContents(), "PartFn.buildNewFunction failed\n");
  reset();
  PrintBuffer::clearError();
  // Two partial applications in one statement list: the second function in front.
  auto [stmts, out] = PartFn::elabStmts(
      {assign("y", call(path("P", "integrate"), {real(0), real(1), partial()})),
       Algorithm::STMT_ASSIGN_ARR{DAE::ET_REAL{}, cr("z"), call(path("P", "integrate"), {real(0), real(1), partial()})},
       assign("w", call(path("P", "integrate"), {real(5), real(6), partial()}))},
      fns);
  // Two library functions and one specialisation for each of the two plain assignments make four;
  // the equal partial applications are not merged. The array assignment in between comes back with
  // its partial application still in place.
  EXPECT_EQ(out.size(), 4u);
  EXPECT_EQ(stmts[1], (Algorithm::Statement(Algorithm::STMT_ASSIGN_ARR{
                          DAE::ET_REAL{}, cr("z"), call(path("P", "integrate"), {real(0), real(1), partial()})})));
}

TEST_F(PartFnTest, Helpers) {
  const DAE::Element a = var("a", IN), b = var("b", IN), y = var("y", OUT), c = var("c", IN), n = var("n", IN);
  // New elements go behind the first run of inputs: n lands after b, and the input c behind the
  // output y does not count. With nothing to add, a list that ends in an input is fine.
  const struct {
    std::vector<DAE::Element> in, added;
    std::vector<std::string> out;
  } rows[] = {
      {{a, b, y, c}, {n}, {"a", "b", "n", "y", "c"}},
      {{a}, {}, {"a"}},
  };
  for (const auto& r : rows) EXPECT_EQ(names(PartFn::insertAfterInputs(r.in, r.added)), r.out);
  failtrace();
  PrintBuffer::clearError();
  // The list must begin with an input. {y, a} fails although a is one, and so does an empty list.
  EXPECT_THROW(PartFn::insertAfterInputs({y, a}, {n}), Failure);
  EXPECT_THROW(PartFn::insertAfterInputs({}, {n}), Failure);
  // Two calls leave three equal lines, so the number of lines is part of what is checked.
  EXPECT_EQ(PrintBuffer::errorContents(), "PartFn.insertAfterInputs failed - no inputs found\n"
                                           "PartFn.insertAfterInputs failed - no inputs found\n"
                                           "PartFn.insertAfterInputs failed - no inputs found\n");
  PrintBuffer::clearError();
  // Only an input can be renamed, so the output y fails.
  EXPECT_THROW(PartFn::renameInput(y, "Q.sine"), Failure);
  reset();
  PrintBuffer::clearError();
  EXPECT_EQ(names({PartFn::renameInput(var("x", IN), "Q.sine")}), std::vector<std::string>{"Q.sine_x"});
  // Asking for five of three inputs gives the three, without a failure.
  EXPECT_EQ(PartFn::getFirstNInputs({a, b, c}, 5).size(), 3u);
  EXPECT_TRUE(PartFn::getFirstNInputs({a, b, c}, 0).empty());
  // Only the first function-pointer reference is replaced.
  const DAE::Exp fp = ref("f", DAE::ET_FUNCTION{}), fq = ref("g", DAE::ET_FUNCTION_NAME{});
  // One reference can become several arguments: f is replaced by 7 and 8, and the list grows from
  // three to four. Without a function reference the call fails.
  EXPECT_EQ(PartFn::replaceFnRef({real(1), fp, fq}, {real(7), real(8)}),
            (std::vector<DAE::Exp>{real(1), real(7), real(8), fq}));
  EXPECT_THROW(PartFn::replaceFnRef({real(1)}, {real(7)}), Failure);
  // A single scalar argument is simple, even when its type is boxed; two arguments or one array
  // are not.
  EXPECT_TRUE(PartFn::isSimpleArg({DAE::ICONST{1}}));
  EXPECT_TRUE(PartFn::isSimpleArg({call(path("Q", "h"), {}, DAE::ET_BOXED{DAE::ET_INT{}})}));
  EXPECT_FALSE(PartFn::isSimpleArg({real(1), real(2)}));
  EXPECT_FALSE(PartFn::isSimpleArg({ref("v", DAE::ET_ARRAY{DAE::ET_REAL{}, {std::optional<long>(3)}})}));
  // Only inputs of function type are dropped.
  const Types::Type ft = fnType({});
  EXPECT_FALSE(PartFn::isNotFunctionInput(var("f", IN, ft)));
  EXPECT_TRUE(PartFn::isNotFunctionInput(var("f", OUT, ft)));
}

// The failure passes through three levels and each adds its line, so the messages run from the
// innermost function outwards.
TEST_F(PartFnTest, EquationSystemFailsOnComplexEquations) {
  DAELow::DAELow dlow{};
  dlow.orderedEqs = DAELow::listEquation({DAELow::COMPLEX_EQUATION{0, real(1), real(2), DAE::emptyElementSource}});
  failtrace();
  PrintBuffer::clearError();
  EXPECT_THROW(PartFn::partEvalDAELow({}, dlow), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(),
            "- PartFn.partEvalEqs failed\n- PartFn.partEvalEqArr failed\n- PartFn.partEvalDAELow failed\n");
  reset();
  PrintBuffer::clearError();
}

}  // namespace
