// Inlining of calls: the body's single assignment with the arguments in
// place of the inputs; calls that stay calls (not marked, unknown, wrong
// arity, no single assignment, names of the function left free).
#include <gtest/gtest.h>

#include "model/Exp.hpp"
#include "backend/Inline.hpp"
#include "base/ZubOptions.hpp"

namespace {

// Gives every reference the type Real, so expected and actual trees in this file never differ in a
// type chosen here. Without subscripts it names the whole variable; cr("x",
// {DAE::INDEX{DAE::ICONST{2}}}) stands for x[2].
DAE::ComponentRef cr(const std::string& n, std::vector<DAE::Subscript> subs = {}) {
  return DAE::CREF_IDENT{n, DAE::ET_REAL{}, std::move(subs)};
}
// Wraps an existing reference, subscripted or qualified, as an expression; the string overload
// below goes through cr and so covers plain names only.
DAE::Exp ref(const DAE::ComponentRef& c) { return DAE::CREF{c, DAE::ET_REAL{}}; }
DAE::Exp ref(const std::string& n) { return ref(cr(n)); }
DAE::Exp real(double v) { return DAE::RCONST{v}; }
// Builds the tree as given and folds nothing, so add(ref("a"), real(0)) stays a + 0. The rows for
// g depend on this to show that inlining does not simplify either.
DAE::Exp add(DAE::Exp a, DAE::Exp b) { return DAE::BINARY{std::move(a), DAE::ADD{DAE::ET_REAL{}}, std::move(b)}; }
DAE::Exp mul(DAE::Exp a, DAE::Exp b) { return DAE::BINARY{std::move(a), DAE::MUL{DAE::ET_REAL{}}, std::move(b)}; }
// The inline mark k belongs to this one call, not to the function called. function() marks every
// definition NORMAL_INLINE, so passing NO_INLINE here is how a row gets an unmarked call to a
// function that could be inlined.
DAE::Exp call(const std::string& f, std::vector<DAE::Exp> args, DAE::InlineType k = DAE::InlineType::NORMAL_INLINE) {
  return DAE::CALL{Absyn::IDENT{f}, std::move(args), false, false, DAE::ET_REAL{}, k};
}

// Only the name, direction and protection vary between the variables of these tests. Protection
// defaults to public, so a protected local has to ask for it.
DAE::Element var(const std::string& n, DAE::VarDirection dir,
                 DAE::VarProtection prot = DAE::VarProtection::PUBLIC) {
  return DAE::VAR{cr(n), DAE::VarKind::VARIABLE, dir, prot, Types::Type(Types::T_REAL{{}}), std::nullopt, {},
                  DAE::Flow::NON_CONNECTOR, DAE::Stream::NON_STREAM_CONNECTOR, DAE::emptyElementSource, std::nullopt,
                  std::nullopt, Absyn::InnerOuter::UNSPECIFIED};
}
// One call makes one algorithm section. A function body with two sections needs two calls, and
// that differs from one section with two statements, as "later" and "multi" show.
DAE::Element algorithm(std::vector<Algorithm::Statement> ss) {
  return DAE::ALGORITHM{Algorithm::ALGORITHM{std::move(ss)}, DAE::emptyElementSource};
}
Algorithm::Statement assign(const std::string& v, DAE::Exp e) {
  return Algorithm::STMT_ASSIGN{DAE::ET_REAL{}, ref(v), std::move(e)};
}
// The body lists variables and algorithm sections together, in declaration order; a function of
// several inputs, such as "two", declares them in the order its arguments would come.
DAE::Element function(const std::string& name, std::vector<DAE::Element> body) {
  return DAE::FUNCTION{Absyn::IDENT{name}, {DAE::FUNCTION_DEF{std::move(body)}}, Types::Type(Types::T_REAL{{}}), false,
                       DAE::InlineType::NORMAL_INLINE, DAE::emptyElementSource};
}

// Protected locals take neither of these; they are declared with BIDIR, so they count as neither
// input nor output.
const DAE::VarDirection IN = DAE::VarDirection::INPUT, OUT = DAE::VarDirection::OUTPUT;

TEST(Inline, Calls) {
  // "later" and "multi" form a pair: both have a section with two assignments, but "later" adds a
  // second section with exactly one, and that one supplies the result. "prot" and "field" have a
  // single assignment too, yet it reads a local the caller does not have.
  const std::vector<DAE::Element> fns{
      function("f", {var("x", IN), var("y", OUT), algorithm({assign("y", mul(ref("x"), real(2)))})}),
      function("g", {var("x", IN), var("y", OUT), algorithm({assign("y", add(ref("x"), real(0)))})}),
      function("two", {var("a", IN), var("b", IN), var("y", OUT), algorithm({assign("y", add(ref("a"), ref("b")))})}),
      function("later", {var("x", IN), var("y", OUT), algorithm({assign("y", ref("x")), assign("y", ref("x"))}),
                         algorithm({assign("y", call("f", {ref("x")}))})}),
      function("multi", {var("x", IN), var("y", OUT), algorithm({assign("y", ref("x")), assign("y", ref("x"))})}),
      function("prot", {var("x", IN), var("y", OUT), var("c", DAE::VarDirection::BIDIR, DAE::VarProtection::PROTECTED),
                        algorithm({assign("y", add(mul(ref("x"), real(2)), ref("c")))})}),
      function("elem", {var("x", IN), var("y", OUT), algorithm({assign("y", ref(cr("x", {DAE::INDEX{DAE::ICONST{2}}})))})}),
      function("field", {var("x", IN), var("y", OUT), var("d", DAE::VarDirection::BIDIR, DAE::VarProtection::PROTECTED),
                         algorithm({assign("y", add(ref("x"), ref(DAE::CREF_QUAL{"d", DAE::ET_OTHER{}, {}, cr("a")})))})}),
  };
  // Each row holds a call and the whole tree expected for it. For f(a + 1), the body x * 2 with x
  // replaced gives (a + 1) * 2. Where the call must stay, out repeats in, mark and arguments
  // included; "two" stays because one argument is given for two inputs.
  const struct {
    DAE::Exp in, out;
  } rows[] = {
      {call("f", {add(ref("a"), real(1))}), mul(add(ref("a"), real(1)), real(2))},
      // No simplification; arguments first, the substituted body not again.
      {call("g", {ref("a")}), add(ref("a"), real(0))},
      {call("f", {call("g", {ref("z")})}), mul(add(ref("z"), real(0)), real(2))},
      {call("later", {ref("a")}), call("f", {ref("a")})},
      {call("f", {ref("a")}, DAE::InlineType::NO_INLINE), call("f", {ref("a")}, DAE::InlineType::NO_INLINE)},
      {call("unknown", {ref("a")}), call("unknown", {ref("a")})},
      {call("two", {ref("a")}), call("two", {ref("a")})},
      {call("multi", {ref("a")}), call("multi", {ref("a")})},
      // A protected variable would be a free name in the caller.
      {call("prot", {ref("a")}), call("prot", {ref("a")})},
      // So would a field of a protected record (d.a).
      {call("field", {ref("a")}), call("field", {ref("a")})},
      // x[2] of an input: onto a reference argument, else the call stays.
      {call("elem", {ref("v")}), ref(cr("v", {DAE::INDEX{DAE::ICONST{2}}}))},
      {call("elem", {add(ref("v"), ref("w"))}), call("elem", {add(ref("v"), ref("w"))})},
  };
  // A mismatch does not stop the loop, so one run reports all failing rows, each with its printed
  // input.
  for (const auto& r : rows) EXPECT_EQ(Inline::inlineExp(r.in, fns), r.out) << Exp::printExpStr(r.in);
}

TEST(Inline, Helpers) {
  // A variable that is not an input yields the wildcard instead of a reference, and removeWilds
  // answers false for that wildcard.
  EXPECT_TRUE(Inline::getInputCrefs(var("x", OUT)).is<DAE::WILD>());
  EXPECT_EQ(Inline::getInputCrefs(var("x", IN)), cr("x"));
  EXPECT_FALSE(Inline::removeWilds(DAE::WILD{}));
  // With no elements there is no right-hand side to return, and that is reported by throwing
  // Failure, not by an empty expression.
  EXPECT_THROW(Inline::getRhsExp({}), Failure);
  // The lookup ignores the subscript: x[1] finds the entry for x and yields its argument 1.0 as it
  // stands.
  EXPECT_EQ(Inline::getExpFromArgMap({{cr("x"), real(1)}}, cr("x", {DAE::INDEX{DAE::ICONST{1}}})), real(1));
  EXPECT_THROW(Inline::getExpFromArgMap({{cr("x"), real(1)}}, cr("y")), Failure);
}

}  // namespace

namespace {

// One call, c, is placed wherever an expression can sit in these elements and in the system, and
// must become d in each place.
TEST(Inline, ElementsAndSystem) {
  const std::vector<DAE::Element> fns{
      function("f", {var("x", IN), var("y", OUT), algorithm({assign("y", mul(ref("x"), real(2)))})})};
  const DAE::Exp c = call("f", {ref("a")});
  const DAE::Exp d = mul(ref("a"), real(2));
  // The for statement holds the call in its range and again in its nested body, so both must be
  // visited. The EQUEQUATION and the break hold no expression to inline and must come through
  // unchanged, in their places.
  const std::vector<DAE::Element> in{
      DAE::EQUATION{c, ref("b"), DAE::emptyElementSource}, DAE::EQUEQUATION{cr("a"), cr("b"), DAE::emptyElementSource},
      algorithm({Algorithm::STMT_FOR{DAE::ET_INT{}, false, "i", c, {assign("z", c)}}, Algorithm::STMT_BREAK{}})};
  const std::vector<DAE::Element> out{
      DAE::EQUATION{d, ref("b"), DAE::emptyElementSource}, DAE::EQUEQUATION{cr("a"), cr("b"), DAE::emptyElementSource},
      algorithm({Algorithm::STMT_FOR{DAE::ET_INT{}, false, "i", d, {assign("z", d)}}, Algorithm::STMT_BREAK{}})};
  EXPECT_EQ(Inline::inlineDAEElements(in, fns), out);
  // The equation system: equations, when clauses and zero crossings.
  DAELow::DAELow s{DAELow::emptyVars(), DAELow::emptyVars(), DAELow::emptyVars(),
                   DAELow::listEquation({DAELow::EQUATION{c, ref("b"), DAE::emptyElementSource}}),
                   DAELow::listEquation({}), DAELow::listEquation({}), Array<DAELow::MultiDimEquation>(),
                   Array<Algorithm::Algorithm>(),
                   DAELow::EventInfo{{DAELow::WhenClause{c, {}, std::nullopt}}, {DAELow::ZeroCrossing{c, {1}, {}}}}, {}};
  // The result is a system of its own, so s can still be compared with its original equation at
  // the end.
  DAELow::DAELow r = Inline::inlineCalls(fns, s);
  EXPECT_EQ(DAELow::equationNth(r.orderedEqs, 0), DAELow::Equation(DAELow::EQUATION{d, ref("b"), DAE::emptyElementSource}));
  EXPECT_EQ(r.eventInfo.whenClauseLst.front().condition, d);
  EXPECT_EQ(r.eventInfo.zeroCrossingLst.front().relation, d);
  // The input system keeps its call.
  EXPECT_EQ(DAELow::equationNth(s.orderedEqs, 0), DAELow::Equation(DAELow::EQUATION{c, ref("b"), DAE::emptyElementSource}));
}

}  // namespace
