// Replacements applied to algorithm statements: every expression rewritten,
// nested bodies included; statements without a rewriting kept whole with a
// warning on standard output.
#include <gtest/gtest.h>

#include "model/VarTransform.hpp"
#include "model/Algorithm.hpp"

namespace {

using Algorithm::Statement;

// All builders here use the Real type and no subscripts. The expected trees are compared with ==,
// so a builder that set another type on one side would fail rows whose names are right.
DAE::ComponentRef cr(const std::string& n) { return DAE::CREF_IDENT{n, DAE::ET_REAL{}, {}}; }
DAE::Exp ref(const std::string& n) { return DAE::CREF{cr(n), DAE::ET_REAL{}}; }
DAE::Exp rc(double v) { return DAE::RCONST{v}; }
DAE::Exp add(DAE::Exp a, DAE::Exp b) { return DAE::BINARY{std::move(a), DAE::ADD{DAE::ET_REAL{}}, std::move(b)}; }
DAE::Exp mul(DAE::Exp a, DAE::Exp b) { return DAE::BINARY{std::move(a), DAE::MUL{DAE::ET_REAL{}}, std::move(b)}; }
DAE::Exp neg(DAE::Exp a) { return DAE::UNARY{DAE::UMINUS{DAE::ET_REAL{}}, std::move(a)}; }
Statement assign(DAE::Exp l, DAE::Exp r) { return Algorithm::STMT_ASSIGN{DAE::ET_REAL{}, std::move(l), std::move(r)}; }

// Adds the rules in the order given, feeding each returned set into the next call. An empty list
// gives the empty set, which the empty-statement check relies on.
VarTransform::VariableReplacements repl(const std::vector<std::pair<std::string, DAE::Exp>>& rules) {
  VarTransform::VariableReplacements r = VarTransform::emptyReplacements();
  for (const auto& [from, to] : rules) r = VarTransform::addReplacement(r, cr(from), to);
  return r;
}

struct Replaced {
  std::vector<Statement> out;
  std::string printed;
};
// Returns the rewritten statements with the text printed while rewriting. The capture must start
// before the call and be read after it; gtest allows one stdout capture at a time, so calls to
// this helper can't overlap.
Replaced run(const std::vector<Statement>& in, const VarTransform::VariableReplacements& r) {
  testing::internal::CaptureStdout();
  std::vector<Statement> out = VarTransform::replaceEquationsStmts(in, r, std::nullopt);
  return Replaced{std::move(out), testing::internal::GetCapturedStdout()};
}

// Compared for equality and not searched for, so a test expecting this text also proves that the
// warning was printed exactly once.
const std::string warning = "Warning, not implemented in replace_equations_stmts\n";

TEST(VarTransformStmts, AssignmentsReplaceValueAndTarget) {
  // The statement is x := y + 1. Each row gives one rule: y -> 2 * z changes the value to 2 * z +
  // 1, and x -> w changes only the target.
  const Statement s = assign(ref("x"), add(ref("y"), rc(1)));
  const struct {
    std::vector<std::pair<std::string, DAE::Exp>> rules;
    Statement out;
  } rows[] = {
      {{{"y", mul(rc(2), ref("z"))}}, assign(ref("x"), add(mul(rc(2), ref("z")), rc(1)))},
      {{{"x", ref("w")}}, assign(ref("w"), add(ref("y"), rc(1)))},
      // Nothing checks that the target stays a reference.
      {{{"x", rc(3)}}, assign(rc(3), add(ref("y"), rc(1)))},
  };
  for (const auto& r : rows) {
    Replaced got = run({s}, repl(r.rules));
    EXPECT_EQ(got.out, (std::vector<Statement>{r.out}));
    EXPECT_EQ(got.printed, "");
  }
  EXPECT_EQ(run({}, repl({})).out, (std::vector<Statement>{}));
  // The target a has no rule and must come back unchanged next to b -> c, while the right side
  // follows y -> z.
  const Statement tuple = Algorithm::STMT_TUPLE_ASSIGN{DAE::ET_REAL{}, {ref("a"), ref("b")}, ref("y")};
  EXPECT_EQ(run({tuple}, repl({{"b", ref("c")}, {"y", ref("z")}})).out,
            (std::vector<Statement>{Algorithm::STMT_TUPLE_ASSIGN{DAE::ET_REAL{}, {ref("a"), ref("c")}, ref("z")}}));
}

TEST(VarTransformStmts, ArrayTargetThatStopsBeingAReferenceIsKeptWhole) {
  const Statement arr = Algorithm::STMT_ASSIGN_ARR{DAE::ET_REAL{}, cr("a"), ref("y")};
  // The rule a -> -b leaves no reference to store in the array target. The statement is then kept
  // whole: its right side stays y although y -> z applies, and the assignment after it is still
  // rewritten.
  Replaced kept = run({arr, assign(ref("x"), ref("y"))}, repl({{"a", neg(ref("b"))}, {"y", ref("z")}}));
  EXPECT_EQ(kept.out, (std::vector<Statement>{arr, assign(ref("x"), ref("z"))}));
  EXPECT_EQ(kept.printed, warning);
  // With a -> b the target is still a reference, so the same statement is rewritten normally.
  EXPECT_EQ(run({arr}, repl({{"a", ref("b")}})).out,
            (std::vector<Statement>{Algorithm::STMT_ASSIGN_ARR{DAE::ET_REAL{}, cr("b"), ref("y")}}));
}

TEST(VarTransformStmts, NestedBodiesAreRewrittenAndTryIsKept) {
  // The body mentions y, which the rule below would turn into z. Finding it unchanged shows that
  // the try body is not entered.
  const Statement inner = Algorithm::STMT_TRY{{assign(ref("x"), ref("y"))}};
  const Statement loop = Algorithm::STMT_WHILE{ref("y"), {assign(ref("x"), ref("y")), inner, Algorithm::STMT_BREAK{}}};
  Replaced got = run({loop}, repl({{"y", ref("z")}}));
  EXPECT_EQ(got.out, (std::vector<Statement>{Algorithm::STMT_WHILE{
                         ref("z"), {assign(ref("x"), ref("z")), inner, Algorithm::STMT_BREAK{}}}}));
  // A single warning, from the try inside the loop; the break beside it is kept without one.
  EXPECT_EQ(got.printed, warning);

  // The iterator name stays; references named like it in the body do not.
  const Statement forLoop = Algorithm::STMT_FOR{DAE::ET_INT{}, false, "i", ref("n"), {assign(ref("x"), ref("i"))}};
  // The iterator is a plain string and the body holds a reference, so i -> k reaches only the
  // body, giving x := k under an iterator still called i. The range follows n -> m.
  EXPECT_EQ(run({forLoop}, repl({{"i", ref("k")}, {"n", ref("m")}})).out,
            (std::vector<Statement>{
                Algorithm::STMT_FOR{DAE::ET_INT{}, false, "i", ref("m"), {assign(ref("x"), ref("k"))}}}));

  // The name c stands in both conditions, in two assigned values and as the target in the else
  // branch, so a branch the rewriting skipped would still show c.
  const Statement ifs = Algorithm::STMT_IF{
      ref("c"), {assign(ref("x"), ref("c"))},
      Algorithm::ELSEIF{ref("c"), {assign(ref("x"), ref("c"))}, Algorithm::ELSE{{assign(ref("c"), rc(0))}}}};
  EXPECT_EQ(run({ifs}, repl({{"c", ref("d")}})).out,
            (std::vector<Statement>{Algorithm::STMT_IF{
                ref("d"), {assign(ref("x"), ref("d"))},
                Algorithm::ELSEIF{ref("d"), {assign(ref("x"), ref("d"))},
                                  Algorithm::ELSE{{assign(ref("d"), rc(0))}}}}}));
}

TEST(VarTransformStmts, WhenChainsAndSimpleStatements) {
  // The expected chain below is the same tree written out with d for c. The integer lists {4} and
  // {1, 2} are equal in both, so they must pass through untouched.
  const Statement elseWhen = Algorithm::STMT_WHEN{ref("c"), {assign(ref("x"), ref("c"))}, std::nullopt, {4}};
  const Statement when = Algorithm::STMT_WHEN{ref("c"), {Algorithm::STMT_REINIT{ref("c"), ref("c")}}, elseWhen, {1, 2}};
  const Statement elseWhen2 = Algorithm::STMT_WHEN{ref("d"), {assign(ref("x"), ref("d"))}, std::nullopt, {4}};
  const Statement when2 =
      Algorithm::STMT_WHEN{ref("d"), {Algorithm::STMT_REINIT{ref("d"), ref("d")}}, elseWhen2, {1, 2}};
  const auto r = repl({{"c", ref("d")}});
  EXPECT_EQ(run({when}, r).out, (std::vector<Statement>{when2}));

  // An else-when without a rewriting is kept, the rest of the chain is not.
  const Statement keptElse = Algorithm::STMT_GOTO{"l"};
  // A goto in the else-when place has no rewriting. It comes back as it was with one warning,
  // while the condition around it still becomes d.
  Replaced got = run({Algorithm::STMT_WHEN{ref("c"), {}, keptElse, {}}}, r);
  EXPECT_EQ(got.out, (std::vector<Statement>{Algorithm::STMT_WHEN{ref("d"), {}, keptElse, {}}}));
  EXPECT_EQ(got.printed, warning);

  // The assert has c in both of its fields, so replacing just one would fail. Return and break
  // hold no expression and come back without a warning, unlike the goto above.
  Replaced simple = run({Algorithm::STMT_ASSERT{ref("c"), ref("c")}, Algorithm::STMT_TERMINATE{ref("c")},
                    Algorithm::STMT_NORETCALL{ref("c")}, Algorithm::STMT_RETURN{}, Algorithm::STMT_BREAK{}},
                   r);
  EXPECT_EQ(simple.out, (std::vector<Statement>{Algorithm::STMT_ASSERT{ref("d"), ref("d")},
                                                Algorithm::STMT_TERMINATE{ref("d")},
                                                Algorithm::STMT_NORETCALL{ref("d")}, Algorithm::STMT_RETURN{},
                                                Algorithm::STMT_BREAK{}}));
  EXPECT_EQ(simple.printed, "");
}

}  // namespace
