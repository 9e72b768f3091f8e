// Replacement sets: closure of chains as rules are added, the dump, one-pass
// expression replacement with its condition, and application to flat-model
// elements.
#include <gtest/gtest.h>

#include "model/Exp.hpp"
#include "model/VarTransform.hpp"

namespace {

using VarTransform::VariableReplacements;

// Builds small rule sets, applies them to hand-made expressions and flat-model elements, and
// compares the outcome with literal trees or text. The helpers below give their nodes the type
// ET_REAL where a type is needed, so expected and actual trees can match exactly. A set is handled
// as a value: an addition returns a new set, which must be assigned back before the next one. The
// order of additions matters, since a new rule both rewrites older targets and is itself rewritten
// by them. Later tests run random additions against two forms of the set and build one very long
// chain.
DAE::ComponentRef cr(const std::string& n) { return DAE::CREF_IDENT{n, DAE::ET_REAL{}, {}}; }
DAE::Exp ref(const std::string& n) { return DAE::CREF{cr(n), DAE::ET_REAL{}}; }
DAE::Exp rc(double v) { return DAE::RCONST{v}; }
DAE::Exp add(DAE::Exp a, DAE::Exp b) { return DAE::BINARY{std::move(a), DAE::ADD{DAE::ET_REAL{}}, std::move(b)}; }
DAE::Exp mul(DAE::Exp a, DAE::Exp b) { return DAE::BINARY{std::move(a), DAE::MUL{DAE::ET_REAL{}}, std::move(b)}; }
DAE::Exp neg(DAE::Exp a) { return DAE::UNARY{DAE::UMINUS{DAE::ET_REAL{}}, std::move(a)}; }
// The flags and result type are fixed, so two calls built here differ only by name and arguments.
DAE::Exp call(const std::string& f, std::vector<DAE::Exp> args) {
  return DAE::CALL{Absyn::IDENT{f}, std::move(args), false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
}

// Rules go in one at a time in list order through the closing addReplacement. A Failure from an
// addition is not caught here and would end the calling test.
VariableReplacements repl(const std::vector<std::pair<std::string, DAE::Exp>>& rules) {
  VariableReplacements r = VarTransform::emptyReplacements();
  for (const auto& [from, to] : rules) r = VarTransform::addReplacement(r, cr(from), to);
  return r;
}

// The rules of a set as (source name, target) in listing order.
std::vector<std::pair<std::string, DAE::Exp>> rules(const VariableReplacements& r) {
  // Sources and targets come back as two parallel lists, paired by index. Sources are compared
  // later by printed name, targets by structure.
  auto [sources, targets] = VarTransform::getAllReplacements(r);
  std::vector<std::pair<std::string, DAE::Exp>> out;
  for (size_t i = 0; i < sources.size(); ++i) out.emplace_back(Exp::printComponentRefStr(sources[i]), targets[i]);
  return out;
}

using Rules = std::vector<std::pair<std::string, DAE::Exp>>;

TEST(VarTransform, ChainsCollapseInBothDirections) {
  // The first two rows show both directions: with a -> b stored, adding b -> c rewrites the old
  // rule to a -> c; with a -> b stored, adding c -> a stores c -> b, because the new target passes
  // through the existing rules.
  const struct {
    Rules added;
    Rules expected;
  } rows[] = {
      {{{"a", ref("b")}, {"b", ref("c")}}, {{"a", ref("c")}, {"b", ref("c")}}},
      {{{"a", ref("b")}, {"c", ref("a")}}, {{"a", ref("b")}, {"c", ref("b")}}},
      // The older rules receive the new target before it is substituted.
      {{{"p", ref("q")}, {"a", ref("s")}, {"s", add(ref("p"), rc(1))}},
       {{"p", ref("q")}, {"a", add(ref("p"), rc(1))}, {"s", Exp::simplify(add(ref("q"), rc(1)))}}},
      // A general target: x's rule is rewritten, unsimplified.
      {{{"x", add(ref("y"), ref("z"))}, {"y", mul(rc(2), ref("w"))}},
       {{"x", add(mul(rc(2), ref("w")), ref("z"))}, {"y", mul(rc(2), ref("w"))}}},
      // A second rule for a source keeps its place in the listing.
      {{{"a", ref("b")}, {"c", ref("d")}, {"a", ref("e")}}, {{"a", ref("e")}, {"c", ref("d")}}},
  };
  for (const auto& r : rows) EXPECT_EQ(rules(repl(r.added)), r.expected);
}

TEST(VarTransform, CyclesDoNotLoop) {
  // Adding y -> x * 2 puts x * 2 in place of y inside x's target. The result mentions x again but
  // is not expanded further, so x's rule ends as 1.0 + x * 2.0.
  VariableReplacements r = repl({{"x", add(ref("y"), rc(1))}, {"y", mul(ref("x"), rc(2))}});
  Rules got = rules(r);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(Exp::printExpStr(got[0].second), "1.0 + x * 2.0");
}

TEST(VarTransform, InverseTableListsEveryMention) {
  // v is mentioned by the targets of a and b. The constant target of c mentions no variable, so c
  // must not appear in v's list.
  VariableReplacements r = repl({{"a", add(ref("v"), ref("w"))}, {"b", ref("v")}, {"c", rc(1)}});
  EXPECT_EQ(VarTransform::replacementTargets(r).size(), 3u);
  // The lookup yields a pointer into the table, so the null check has to stop the test before the
  // dereference.
  const std::vector<DAE::ComponentRef>* inv = HashTable3::Ops::lookup(cr("v"), r.inverseTable);
  ASSERT_NE(inv, nullptr);
  // Kept oldest first; the rules are rewritten newest first.
  EXPECT_EQ(*inv, (std::vector<DAE::ComponentRef>{cr("a"), cr("b")}));
}

TEST(VarTransform, DumpText) {
  // A newline closes the list of rules even when the list is empty, hence the blank line after the
  // ruler.
  EXPECT_EQ(VarTransform::dumpReplacementsStr(VarTransform::emptyReplacements()),
            "Replacements: (0)\n=============\n\n");
  // A reference is printed with its type and a constant without one; a blank line separates two
  // rules.
  VariableReplacements r = repl({{"x", ref("y")}, {"z", rc(2)}});
  const std::string expected = "Replacements: (2)\n=============\nx [REAL]\n -> y [REAL]\n\nz [REAL]\n -> 2.0\n";
  EXPECT_EQ(VarTransform::dumpReplacementsStr(r), expected);
  testing::internal::CaptureStdout();
  VarTransform::dumpReplacements(r);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

TEST(VarTransform, EmptyReplacementsArray) {
  // Zero is the smallest accepted size; a negative one prints a message and then throws.
  EXPECT_EQ(VarTransform::emptyReplacementsArray2(0).size(), 0u);
  EXPECT_EQ(VarTransform::emptyReplacementsArray(3).size(), 3u);
  // Capture starts before the throwing call, since the message is written to stdout before the
  // exception leaves the function.
  testing::internal::CaptureStdout();
  EXPECT_THROW(VarTransform::emptyReplacementsArray2(-1), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Internal error, emptyReplacementsArray2 called with negative n!");
}

// Returns false just for a call whose path is exactly pre. As a replacement condition, false
// leaves that expression and its arguments untouched.
bool notPre(const DAE::Exp& e) {
  const auto* c = e.is<DAE::CALL>();
  return c == nullptr || !(c->path == Absyn::Path(Absyn::IDENT{"pre"}));
}
bool noRelations(const DAE::Exp& e) { return !e.is<DAE::RELATION>(); }

TEST(VarTransform, ReplaceExpOnePassWithCondition) {
  // The non-transitive addition keeps the target as built, so the expectations can repeat the same
  // y * 2 tree.
  VariableReplacements r = VarTransform::addReplacementNoTransitive(VarTransform::emptyReplacements(), cr("x"),
                                                                    mul(ref("y"), rc(2)));
  // The result is not simplified: x + 1 becomes (y * 2) + 1, with the nesting intact.
  EXPECT_EQ(VarTransform::replaceExp(add(ref("x"), rc(1)), r, std::nullopt), add(mul(ref("y"), rc(2)), rc(1)));
  EXPECT_EQ(VarTransform::replaceExp(call("pre", {ref("x")}), r, notPre), call("pre", {ref("x")}));
  EXPECT_EQ(VarTransform::replaceExp(call("pre", {ref("x")}), r, std::nullopt),
            call("pre", {mul(ref("y"), rc(2))}));
  // A relation is entered even when the condition refuses relations.
  DAE::Exp rel = DAE::RELATION{ref("x"), DAE::GREATER{DAE::ET_REAL{}}, rc(0)};
  // The extra parentheses around the expected value are needed because the preprocessor splits
  // macro arguments at commas inside braces.
  EXPECT_EQ(VarTransform::replaceExp(rel, r, noRelations),
            (DAE::Exp{DAE::RELATION{mul(ref("y"), rc(2)), DAE::GREATER{DAE::ET_REAL{}}, rc(0)}}));
  // Subscripts of an array access are not searched.
  DAE::Exp asub = DAE::ASUB{ref("x"), {ref("x")}};
  EXPECT_EQ(VarTransform::replaceExp(asub, r, std::nullopt), (DAE::Exp{DAE::ASUB{mul(ref("y"), rc(2)), {ref("x")}}}));
}

TEST(VarTransform, RepeatedAndUnclosedRules) {
  // Adding z -> 5 turns x -> z into x -> 5, so a single pass resolves both operands. The sum stays
  // 5 + 5 and is not folded to 10.
  VariableReplacements closed = repl({{"x", ref("z")}, {"z", rc(5)}});
  EXPECT_EQ(VarTransform::replaceExp(add(ref("x"), ref("z")), closed, std::nullopt), add(rc(5), rc(5)));
  VariableReplacements open = VarTransform::emptyReplacements();
  // Without closure x -> z stays as written. One pass over x + z gives z + 5, because the z just
  // inserted is not looked up again.
  open = VarTransform::addReplacementNoTransitive(open, cr("x"), ref("z"));
  open = VarTransform::addReplacementNoTransitive(open, cr("z"), rc(5));
  EXPECT_EQ(VarTransform::replaceExp(add(ref("x"), ref("z")), open, std::nullopt), add(ref("z"), rc(5)));
  // The last argument limits the passes: the second pass turns z + 5 into 5 + 5, while a limit of
  // 1 equals a plain replaceExp.
  EXPECT_EQ(VarTransform::replaceExpRepeated(add(ref("x"), ref("z")), open, std::nullopt, 2), add(rc(5), rc(5)));
  EXPECT_EQ(VarTransform::replaceExpRepeated(add(ref("x"), ref("z")), open, std::nullopt, 1), add(ref("z"), rc(5)));
}

TEST(VarTransform, UntypedTargetTakesTheReferenceType) {
  // The target y has type ET_OTHER and takes ET_REAL from the x it replaces. The target v already
  // has ET_INT and keeps it, although the replaced u is ET_REAL.
  VariableReplacements r = repl({{"x", DAE::CREF{cr("y"), DAE::ET_OTHER{}}}, {"u", DAE::CREF{cr("v"), DAE::ET_INT{}}}});
  EXPECT_EQ(VarTransform::replaceExp(ref("x"), r, std::nullopt), ref("y"));
  EXPECT_EQ(VarTransform::replaceExp(ref("u"), r, std::nullopt), (DAE::Exp{DAE::CREF{cr("v"), DAE::ET_INT{}}}));
}

TEST(VarTransform, ReferencesMustStayReferences) {
  VariableReplacements r = repl({{"a", ref("b")}, {"c", neg(ref("d"))}});
  // e has no rule and comes back unchanged. c maps to -d, which is no component reference, so the
  // list call fails as a whole even though a could be replaced.
  auto [p, q] = VarTransform::applyReplacements(r, cr("a"), cr("e"));
  EXPECT_EQ(p, cr("b"));
  EXPECT_EQ(q, cr("e"));
  EXPECT_THROW(VarTransform::applyReplacementList(r, {cr("a"), cr("c")}), Failure);
}

// Inputs and expected elements share this default source, so a mismatch can come only from their
// other fields.
DAE::ElementSource src() { return DAE::ElementSource{}; }

TEST(VarTransform, FlatModelElements) {
  VariableReplacements empty = VarTransform::emptyReplacements();
  // With no rules the elements must come back equal to the input.
  const std::vector<DAE::Element> some{DAE::EQUATION{ref("x"), ref("y"), src()}};
  EXPECT_EQ(VarTransform::applyReplacementsDAEElts(some, empty, std::nullopt), some);

  // In the second row x -> -y would fit the right side of the DEFINE but not its left, so neither
  // side changes. The COMP and WHEN_EQUATION rows check that nested elements, conditions and the
  // else branch are reached too.
  const struct {
    Rules rules;
    DAE::Element in;
    DAE::Element out;
  } rows[] = {
      {{{"x", ref("y")}}, DAE::DEFINE{cr("x"), ref("x"), src()}, DAE::DEFINE{cr("y"), ref("y"), src()}},
      // A reference replaced by a non-reference keeps the element whole.
      {{{"x", neg(ref("y"))}}, DAE::DEFINE{cr("x"), ref("x"), src()}, DAE::DEFINE{cr("x"), ref("x"), src()}},
      {{{"a", ref("c")}}, DAE::EQUEQUATION{cr("a"), cr("b"), src()}, DAE::EQUEQUATION{cr("c"), cr("b"), src()}},
      {{{"a", rc(2)}}, DAE::EQUEQUATION{cr("a"), cr("b"), src()}, DAE::EQUEQUATION{cr("a"), cr("b"), src()}},
      {{{"x", ref("y")}}, DAE::COMP{"m", {DAE::EQUATION{ref("x"), rc(1), src()}}, src()},
       DAE::COMP{"m", {DAE::EQUATION{ref("y"), rc(1), src()}}, src()}},
      {{{"x", ref("y")}},
       DAE::WHEN_EQUATION{ref("x"), {}, DAE::Element{DAE::WHEN_EQUATION{ref("x"), {DAE::EQUATION{ref("x"), rc(1), src()}}, std::nullopt, src()}}, src()},
       DAE::WHEN_EQUATION{ref("y"), {}, DAE::Element{DAE::WHEN_EQUATION{ref("y"), {DAE::EQUATION{ref("y"), rc(1), src()}}, std::nullopt, src()}}, src()}},
  };
  for (const auto& r : rows)
    EXPECT_EQ(VarTransform::applyReplacementsDAEElts({r.in}, repl(r.rules), std::nullopt),
              (std::vector<DAE::Element>{r.out}));
}

TEST(VarTransform, AttributesAndEnumerations) {
  VariableReplacements r = repl({{"p", ref("q")}});
  DAE::REAL_ATTRIBUTES a{};
  // Only the first bound is set; the second must remain empty after replacement rather than gain a
  // value.
  a.minMax.first = ref("p");
  a.start = add(ref("p"), rc(1));
  std::optional<DAE::VariableAttributes> got = VarTransform::applyReplacementsVarAttr(DAE::VariableAttributes(a), r, std::nullopt);
  ASSERT_TRUE(got);
  const DAE::REAL_ATTRIBUTES& g = got->as<DAE::REAL_ATTRIBUTES>();
  EXPECT_EQ(g.minMax.first, std::optional<DAE::Exp>(ref("q")));
  EXPECT_FALSE(g.minMax.second);
  EXPECT_EQ(g.start, std::optional<DAE::Exp>(add(ref("q"), rc(1))));
  // Enumeration attributes end in a Failure, even when no field is set.
  EXPECT_THROW(VarTransform::applyReplacementsVarAttr(DAE::VariableAttributes(DAE::ENUM_ATTRIBUTES{}), r, std::nullopt),
               Failure);
}

// Chains of aliases are kept in groups; a set made without them keeps
// every rule in its forward table, as sets always did. Both must give the
// same rules, the same dump and the same replacements after every addition,
// whatever the order and the kind of the rules (aliases, untyped aliases,
// negations, sums, constants, a second rule for a source, cycles).
TEST(VarTransform, GroupedAliasesGiveTheSameRules) {
  // Eight names for up to fifteen additions make repeated sources, self-references and cycles
  // frequent.
  const char* names[] = {"v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7"};
  const DAE::Exp probe = add(add(ref("v0"), ref("v3")), mul(ref("v5"), neg(ref("v7"))));
  // The fixed seed makes each run draw the same sequence, so a reported round and step can be
  // reproduced.
  uint64_t seed = 12345;
  auto next = [&seed](uint64_t n) {
    // Unsigned arithmetic wraps modulo 2^64, which this generator relies on. The shift drops the
    // low bits, which repeat with short periods; n must not be zero.
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return (seed >> 33) % n;
  };
  for (int round = 0; round < 400; ++round) {
    VariableReplacements grouped = VarTransform::emptyReplacements();
    // The null third member is what makes this set work without alias groups.
    VariableReplacements plain{HashTable2::emptyHashTable(), HashTable3::emptyHashTable(), nullptr};
    const int steps = 2 + static_cast<int>(next(14));
    for (int k = 0; k < steps; ++k) {
      const std::string from = names[next(8)];
      const std::string to = names[next(8)];
      DAE::Exp target = ref(to);
      // Four of the ten draws select a special target; the other six keep the plain alias, so that
      // chains grow.
      switch (next(10)) {
        case 0: target = DAE::CREF{cr(to), DAE::ET_OTHER{}}; break;
        case 1: target = neg(ref(to)); break;
        case 2: target = add(ref(to), ref(names[next(8)])); break;
        case 3: target = rc(static_cast<double>(next(3))); break;
        default: break;
      }
      // An optional left empty records that the addition threw, so failure itself can be compared
      // between the two forms.
      std::optional<VariableReplacements> g, q;
      testing::internal::CaptureStdout();
      try {
        g = VarTransform::addReplacement(grouped, cr(from), target);
      } catch (const Failure&) {
      }
      const std::string gOut = testing::internal::GetCapturedStdout();
      testing::internal::CaptureStdout();
      try {
        q = VarTransform::addReplacement(plain, cr(from), target);
      } catch (const Failure&) {
      }
      // Reading the second capture here also ends it, which must happen before the next step
      // starts a new one.
      ASSERT_EQ(gOut, testing::internal::GetCapturedStdout());
      ASSERT_EQ(g.has_value(), q.has_value());
      // Both forms failed alike, so the round ends here.
      if (!g) break;
      // Carrying the results forward makes the next step test the accumulated set, not a single
      // addition.
      grouped = *g;
      plain = *q;
      ASSERT_EQ(VarTransform::dumpReplacementsStr(grouped), VarTransform::dumpReplacementsStr(plain))
          << "round " << round << " step " << k;
      ASSERT_EQ(VarTransform::replaceExp(probe, grouped, std::nullopt), VarTransform::replaceExp(probe, plain, std::nullopt));
      ASSERT_EQ(VarTransform::replacementTargets(grouped), VarTransform::replacementTargets(plain));
    }
  }
}

// The chain written last first: each rule's variable is the target of the
// rule before it. Every rule ends at the last target.
TEST(VarTransform, AliasChainWrittenLastFirst) {
  const int n = 2000;
  VariableReplacements r = VarTransform::emptyReplacements();
  // Adds n - 1 rules, from x2000 -> x1999 down to x2 -> x1. The parentheses in (ref) turn off
  // argument-dependent lookup; otherwise the temporary std::string would bring in std::ref, whose
  // deleted rvalue overload matches better.
  for (int i = n; i >= 2; --i)
    r = VarTransform::addReplacement(r, cr("x" + std::to_string(i)), (ref)("x" + std::to_string(i - 1)));
  const DAE::Exp sine = call("sin", {ref("time")});
  // This last rule gives x1 a non-alias target, which has to reach all the earlier rules and
  // brings the count to n.
  r = VarTransform::addReplacement(r, cr("x1"), sine);
  Rules got = rules(r);
  ASSERT_EQ(got.size(), static_cast<size_t>(n));
  // Listing follows the order of addition, so x2000 comes first and x1 last.
  EXPECT_EQ(got.front().first, "x" + std::to_string(n));
  EXPECT_EQ(got.back().first, "x1");
  for (const auto& [name, target] : got) EXPECT_EQ(target, sine) << name;
}

}  // namespace
