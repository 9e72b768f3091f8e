// Flat-model utilities on hand-built flat models: the function tree's shape
// and listing order, sources, attributes, the if-equation rewriting, the
// when-equation check, inner/outer naming, the traversal's visit order and
// failure reports, the expression collection and the flat Modelica text.
#include "model/DAEUtil.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Exp.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "base/Union.hpp"

namespace {

using namespace DAE;
using DAE::Exp;
using DAEUtil::OptAttributes;

Absyn::Path ident(const std::string& n) { return Absyn::IDENT{n}; }

// References are typed Real, which lets the if-equation rewriting build Real subtractions from
// them. Subscripts belong to this last name part and are empty unless given.
ComponentRef cr(const std::string& n, std::vector<Subscript> subs = {}) {
  return CREF_IDENT{n, ET_REAL{}, std::move(subs)};
}
ComponentRef qual(const std::string& n, const ComponentRef& rest) { return CREF_QUAL{n, ET_OTHER{}, {}, rest}; }
Exp ref(const std::string& n) { return CREF{cr(n), ET_REAL{}}; }
// Both the reference and the expression around it are Boolean. It serves for conditions, and for
// equation sides that cannot be turned into a difference.
Exp bref(const std::string& n) { return CREF{CREF_IDENT{n, ET_BOOL{}, {}}, ET_BOOL{}}; }
Exp real(double v) { return RCONST{v}; }
Exp integer(long v) { return ICONST{v}; }

Types::Type realType() { return Types::Type{Types::T_REAL{{}}, std::nullopt}; }

// All fields but name and binding are fixed, so two calls with the same arguments give equal
// elements. The tests rely on this when they compare whole element lists with lists built afresh.
VAR var(const std::string& n, std::optional<Exp> binding = std::nullopt) {
  return VAR{cr(n),         VarKind::VARIABLE, VarDirection::BIDIR, VarProtection::PUBLIC, realType(), binding, {},
             Flow::NON_CONNECTOR, Stream::NON_STREAM_CONNECTOR, emptyElementSource, std::nullopt, std::nullopt,
             Absyn::InnerOuter::UNSPECIFIED};
}
Element eq(const Exp& l, const Exp& r) { return EQUATION{l, r, emptyElementSource}; }

// The body is empty and the result depends on the name alone. A test that has to tell two
// functions of one name apart must change another field, as the join test does with the flag after
// the type.
Element fn(const std::string& n) {
  return FUNCTION{ident(n), {FUNCTION_DEF{{}}}, realType(), false, InlineType::NO_INLINE, emptyElementSource};
}

// The keys come in the order of avlTreeToList, which is not sorted, so a listing also tells
// something about the tree's shape.
std::vector<std::string> listing(const AvlTree& t) {
  std::vector<std::string> out;
  for (const auto& e : DAEUtil::avlTreeToList(t)) out.push_back(Absyn::pathString(e.first));
  return out;
}

class DAEUtilTest : public testing::Test {
 protected:
  // Options, print buffer and error queue are state of the whole process. They are reset before
  // each test and again after it: a failtrace flag or buffered text left over would change the
  // texts another test compares.
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    ZubOptions::resetState();
    PrintBuffer::resetState();
    ErrorQueue::resetState();
  }
  // Goes through the normal argument parser, so flags("failtrace") acts like +d=failtrace on the
  // command line. The setting lasts until the fixture resets the options.
  static void flags(const std::string& d) { ZubOptions::parseArgs({"+d=" + d}); }
};

TEST_F(DAEUtilTest, FunctionTreeShapeFollowsInsertionOrder) {
  AvlTree abc = DAEUtil::avlTreeNew();
  for (const char* n : {"A", "B", "C"}) abc = DAEUtil::avlTreeAdd(abc, ident(n), fn(n));
  AvlTree cba = DAEUtil::avlTreeNew();
  for (const char* n : {"C", "B", "A"}) cba = DAEUtil::avlTreeAdd(cba, ident(n), fn(n));
  // The listing starts at the root, followed by its left and right side. Three keys in rising or
  // falling order would form a chain of height 3 without rebalancing; B at the root with height 2
  // shows that both orders were rotated into the same tree.
  EXPECT_EQ(listing(abc), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(listing(cba), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(abc->height, 2);
  EXPECT_TRUE(DAEUtil::avlTreeToList(DAEUtil::avlTreeNew()).empty());

  // The same key again keeps one entry with the new value.
  Element other = RECORD_CONSTRUCTOR{ident("A"), realType(), emptyElementSource};
  // Adding under a key already there swaps the value and makes no new node, so the size stays 3.
  // Looking up a missing key such as D is a Failure and gives no empty result.
  AvlTree replaced = DAEUtil::avlTreeAdd(abc, ident("A"), other);
  EXPECT_EQ(DAEUtil::avlTreeToList(replaced).size(), 3u);
  EXPECT_EQ(DAEUtil::avlTreeGet(replaced, ident("A")), other);
  EXPECT_THROW(DAEUtil::avlTreeGet(replaced, ident("D")), Failure);

  // A fully qualified path and the plain one are two entries, the second left.
  AvlTree fq = DAEUtil::avlTreeAdd(DAEUtil::avlTreeNew(), ident("A"), fn("A"));
  // The wrapper is part of the key, so a function stored under one form is a different entry from
  // the other form.
  fq = DAEUtil::avlTreeAdd(fq, Absyn::FULLYQUALIFIED{ident("A")}, fn("A"));
  EXPECT_EQ(DAEUtil::avlTreeToList(fq).size(), 2u);
  EXPECT_TRUE(fq->left.has_value());
}

TEST_F(DAEUtilTest, JoinsKeepOrderAndTheSecondFunction) {
  Element f1 = fn("f");
  // Differs from f1 just in the flag after the type. Getting f2 back from the joined tree
  // therefore proves that the second operand wins when both define f.
  Element f2 = FUNCTION{ident("f"), {FUNCTION_DEF{{}}}, realType(), true, InlineType::NO_INLINE, emptyElementSource};
  DAElist a{{var("x")}, DAEUtil::avlTreeAdd(DAEUtil::avlTreeNew(), ident("f"), f1)};
  DAElist b{{var("y")}, DAEUtil::avlTreeAdd(DAEUtil::avlTreeNew(), ident("f"), f2)};
  DAElist c{{var("z")}, DAEUtil::avlTreeNew()};
  DAElist j = DAEUtil::joinDaes(a, b);
  ASSERT_EQ(j.elements.size(), 2u);
  EXPECT_EQ(DAEUtil::avlTreeGet(j.functions, ident("f")), f2);
  DAElist all = DAEUtil::joinDaeLst({a, b, c});
  EXPECT_EQ(all.elements, (std::vector<Element>{var("x"), var("y"), var("z")}));
  // Compared as whole models, functions included, so the list join has to match joining from the
  // right, a with (b with c). A single model comes back equal, while an empty list fails because
  // there is nothing to return.
  EXPECT_EQ(all, DAEUtil::joinDaes(a, DAEUtil::joinDaes(b, c)));
  EXPECT_EQ(DAEUtil::joinDaeLst({a}), a);
  EXPECT_THROW(DAEUtil::joinDaeLst({}), Failure);

  // Functions standing among the elements move into the tree, and the other elements keep their
  // place.
  DAElist moved = DAEUtil::addDaeFunction(DAElist{{var("x"), fn("g")}, DAEUtil::avlTreeNew()});
  EXPECT_EQ(moved.elements, (std::vector<Element>{var("x")}));
  EXPECT_EQ(listing(moved.functions), (std::vector<std::string>{"g"}));
  // The search covers the given list alone. g sits inside the component c, so nothing is found and
  // the result is empty, without a Failure.
  EXPECT_TRUE(DAEUtil::getNamedFunction(ident("g"), {COMP{"c", {fn("g")}, emptyElementSource}}).empty());
}

// Joined into the empty tree, a tree gives what inserting its listing one
// entry at a time gives, shape for shape: for trees of every shape the
// insertions make (keys in many orders, dotted and numbered names, a tree
// joined again) and for trees whose keys' texts are equal or out of order.
TEST_F(DAEUtilTest, JoiningIntoTheEmptyTreeIsInsertingTheListing) {
  // The reference result: take the listing and insert entry after entry into an empty tree. The
  // join may take a shortcut as long as it ends in this same tree.
  auto inserted = [](const AvlTree& t) { return DAEUtil::avlTreeAddLst(DAEUtil::avlTreeToList(t), DAEUtil::avlTreeNew()); };
  auto qualified = [](const std::string& a, const std::string& b) -> Absyn::Path {
    return Absyn::QUALIFIED{a, Absyn::IDENT{b}};
  };
  // A fixed seed gives the same keys in each run, so a failing case can be repeated. Unsigned
  // arithmetic wraps by definition. The low eight bits are dropped because they repeat quickly in
  // such a generator, and the remainder keeps the number in 0 to 99999, which fits an int. A
  // number drawn twice just replaces its entry, so a tree may hold fewer than n keys.
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 100000; };
  for (int n : {1, 2, 3, 7, 20, 64, 300}) {
    for (int order = 0; order < 4; ++order) {
      SCOPED_TRACE(std::to_string(n) + " keys, order " + std::to_string(order));
      AvlTree t = DAEUtil::avlTreeNew();
      for (int i = 0; i < n; ++i) {
        // Order 0 counts up, order 1 counts down from n to 1, and orders 2 and 3 draw numbers, the
        // last under the qualifier P. Read as text, f10 comes before f2, so even counting up does
        // not insert in text order once n exceeds 10.
        const int k = order == 0 ? i : order == 1 ? n - i : static_cast<int>(next());
        const Absyn::Path key = order == 3 ? qualified("P", "f" + std::to_string(k)) : ident("f" + std::to_string(k));
        t = DAEUtil::avlTreeAdd(t, key, fn(Absyn::pathString(key)));
      }
      // The first round joins the tree as the insertions left it. The later rounds join the result
      // again, because a listing that is not sorted may rebuild into another shape, which is then
      // a new input.
      for (int round = 0; round < 3; ++round) {
        const AvlTree joined = DAEUtil::joinAvlTrees(DAEUtil::avlTreeNew(), t);
        EXPECT_EQ(joined, inserted(t));
        // Joining the same tree a second time must give an equal tree, so a result may not depend
        // on an earlier join having taken place.
        EXPECT_EQ(DAEUtil::joinAvlTrees(DAEUtil::avlTreeNew(), t), joined);
        t = joined;
      }
    }
  }
  // Keys whose texts are equal ("P.f" as one name and as a path), and a
  // text ordered before the texts it stands after.
  AvlTree same = DAEUtil::avlTreeNew();
  for (const Absyn::Path& k : {ident("P.g"), qualified("P", "g"), ident("P.a"), qualified("P", "a"), ident("Q")})
    same = DAEUtil::avlTreeAdd(same, k, fn(Absyn::pathString(k)));
  EXPECT_EQ(DAEUtil::joinAvlTrees(DAEUtil::avlTreeNew(), same), inserted(same));
  const AvlTree low = DAEUtil::avlTreeAdd(DAEUtil::avlTreeNew(), ident("A"), fn("A"));
  // Written out by hand, with its height of 2, because insertion keeps keys in order and would
  // never put A on this side of B. A join that trusted the order of its input would differ here
  // from inserting the listing.
  const AvlTree unordered = AVLTREENODE{AVLTREEVALUE{ident("B"), fn("B")}, 2, std::nullopt, low};
  EXPECT_EQ(DAEUtil::joinAvlTrees(DAEUtil::avlTreeNew(), unordered), inserted(unordered));
}

TEST_F(DAEUtilTest, SourcesPutNewEntriesInFront) {
  // With nothing given, two lists still get an entry: partOf the top scope, and instances an empty
  // optional. connects and types stay empty. Code that counts instances has to expect that empty
  // entry.
  ElementSource s = DAEUtil::createElementSource(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(s->partOf.toVector(), (std::vector<Absyn::Within>{Absyn::TOP{}}));
  EXPECT_EQ(s->instances.toVector(), (std::vector<std::optional<ComponentRef>>{std::nullopt}));
  EXPECT_TRUE(s->connects.empty() && s->types.empty());
  ElementSource t = DAEUtil::createElementSource(ident("P"), cr("a"), std::make_pair(cr("a"), cr("b")), ident("T"));
  EXPECT_EQ(t->partOf.toVector(), (std::vector<Absyn::Within>{Absyn::WITHIN{ident("P")}}));
  // The empty source is neutral on both sides, so merging with it changes neither content nor
  // order.
  EXPECT_EQ(DAEUtil::mergeSources(t, emptyElementSource), t);
  EXPECT_EQ(DAEUtil::mergeSources(emptyElementSource, t), t);
  // A merge keeps the first source's entries before the second's, and an
  // entry added in front leaves the source it was added to as it was.
  const ElementSource merged = DAEUtil::mergeSources(t, s);
  EXPECT_EQ(merged->partOf.toVector(), (std::vector<Absyn::Within>{Absyn::WITHIN{ident("P")}, Absyn::TOP{}}));
  EXPECT_EQ(merged->instances.toVector(), (std::vector<std::optional<ComponentRef>>{cr("a"), std::nullopt}));
  EXPECT_EQ(DAEUtil::mergeSources(s, t)->instances.toVector(),
            (std::vector<std::optional<ComponentRef>>{std::nullopt, cr("a")}));
  // Both helpers return a new source with the entry in front: the top scope before P, and b before
  // a. The check on t afterwards matters because sources are shared by many elements, and an
  // extension in place would change them all.
  const ElementSource inT = DAEUtil::addElementSourceInstanceOpt(DAEUtil::addElementSourcePartOf(t, Absyn::TOP{}), cr("b"));
  EXPECT_EQ(inT->partOf.toVector(), (std::vector<Absyn::Within>{Absyn::TOP{}, Absyn::WITHIN{ident("P")}}));
  EXPECT_EQ(inT->instances.toVector(), (std::vector<std::optional<ComponentRef>>{cr("b"), cr("a")}));
  EXPECT_EQ(t->instances.toVector(), (std::vector<std::optional<ComponentRef>>{cr("a")}));
  EXPECT_NE(inT, t);
  // Rebuilt from nothing by the same steps, so equality has to come from the content and cannot
  // rest on both sides being one object.
  EXPECT_EQ(inT, DAEUtil::addElementSourceInstanceOpt(
                     DAEUtil::addElementSourcePartOf(
                         DAEUtil::createElementSource(ident("P"), cr("a"), std::make_pair(cr("a"), cr("b")), ident("T")),
                         Absyn::TOP{}),
                     cr("b")));
  EXPECT_EQ(DAEUtil::addElementSourceTypeOpt(t, std::nullopt), t);

  DAElist d{{var("x"), COMP{"c", {var("y")}, emptyElementSource}}, DAEUtil::avlTreeNew()};
  // Only the variable of the top list receives the class path. The component comes back unchanged,
  // so y inside it has no type entry either.
  DAElist typed = DAEUtil::addComponentType(d, ident("T"));
  EXPECT_EQ(DAEUtil::getClassList(typed.elements[0]), (std::vector<Absyn::Path>{ident("T")}));
  EXPECT_EQ(typed.elements[1], d.elements[1]);
}

// The class paths of enclosing instances go in front, one level at a time;
// a source extended stays as it was, sources built apart with the same paths
// are equal, and a merge keeps the first source's paths before the second's.
TEST_F(DAEUtilTest, SourceTypesGatherNewestFirst) {
  // inner is extended twice below, with B and with C. Each result has to hold its own newest entry
  // in front of A, and inner itself must still show A alone.
  const ElementSource inner = DAEUtil::addElementSourceType(emptyElementSource, ident("A"));
  const ElementSource outer = DAEUtil::addElementSourceType(inner, ident("B"));
  EXPECT_EQ(outer->types.toVector(), (std::vector<Absyn::Path>{ident("B"), ident("A")}));
  EXPECT_EQ(inner->types.toVector(), (std::vector<Absyn::Path>{ident("A")}));
  // Built without touching inner or outer, so the comparison that follows is one of content
  // between separately made chains.
  const ElementSource apart = DAEUtil::addElementSourceType(
      DAEUtil::addElementSourceType(emptyElementSource, ident("A")), ident("B"));
  EXPECT_EQ(apart, outer);
  EXPECT_NE(DAEUtil::addElementSourceType(inner, ident("C")), outer);
  EXPECT_NE(inner, outer);
  const ElementSource other = DAEUtil::addElementSourceType(emptyElementSource, ident("C"));
  EXPECT_EQ(DAEUtil::mergeSources(outer, other)->types.toVector(),
            (std::vector<Absyn::Path>{ident("B"), ident("A"), ident("C")}));
  EXPECT_EQ(DAEUtil::mergeSources(other, outer)->types.toVector(),
            (std::vector<Absyn::Path>{ident("C"), ident("B"), ident("A")}));
  // Checked again after two merges, one with outer in front and one with it behind, because a
  // merge that linked its operands together in place would lengthen this list.
  EXPECT_EQ(outer->types.toVector(), (std::vector<Absyn::Path>{ident("B"), ident("A")}));
}

TEST_F(DAEUtilTest, AttributesReadEveryKindsStart) {
  ENUM_ATTRIBUTES e{};
  e.start = integer(2);
  OptAttributes en = VariableAttributes{e};
  EXPECT_EQ(DAEUtil::getStartAttr(en), integer(2));
  EXPECT_TRUE(DAEUtil::hasStartAttr(en));
  EXPECT_EQ(DAEUtil::getStartAttrFail(en), integer(2));
  // Without attributes the plain getter falls back to the Real constant 0.0, whereas the Fail
  // variant throws. A caller that must tell a missing start from a start of zero needs
  // hasStartAttr or the Fail variant.
  EXPECT_EQ(DAEUtil::getStartAttr(std::nullopt), real(0.0));
  EXPECT_THROW(DAEUtil::getStartAttrFail(std::nullopt), Failure);

  // Setting final on a variable without attributes creates a Real attribute set holding just that
  // flag. The setter for fixed makes no such set and fails on missing attributes.
  OptAttributes fin = DAEUtil::setFinalAttr(std::nullopt, true);
  REAL_ATTRIBUTES expected{};
  expected.finalFlag = true;
  EXPECT_EQ(fin, OptAttributes(VariableAttributes{expected}));
  EXPECT_THROW(DAEUtil::setUnitAttr(VariableAttributes{INT_ATTRIBUTES{}}, SCONST{"m"}), Failure);
  EXPECT_THROW(DAEUtil::setFixedAttr(std::nullopt, BCONST{true}), Failure);
  // String attributes have no fixed entry. The setter hands them back unchanged instead of
  // failing, unlike the unit setter, which refuses Integer attributes.
  OptAttributes str = VariableAttributes{STRING_ATTRIBUTES{}};
  EXPECT_EQ(DAEUtil::setFixedAttr(str, BCONST{true}), str);
  // Boolean attributes have no range, so the list is empty. Integer attributes give two entries,
  // even with neither bound set.
  EXPECT_TRUE(DAEUtil::getMinMax(VariableAttributes{BOOL_ATTRIBUTES{}}).empty());
  EXPECT_EQ(DAEUtil::getMinMax(VariableAttributes{INT_ATTRIBUTES{}}).size(), 2u);

  testing::internal::CaptureStdout();
  // The equation in third place is what cannot be handled; b without a binding is acceptable. The
  // failure passes back through all three positions, and each prints the line once.
  EXPECT_THROW(DAEUtil::getBindings({var("a", integer(1)), var("b"), eq(ref("x"), real(1))}), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " error in getBindings \n error in getBindings \n error in getBindings \n");
}

TEST_F(DAEUtilTest, IfEquationsSelectOrBecomeResiduals) {
  // The first condition is the constant true, so its branch replaces the whole if-equation. The
  // branches may differ in length here, one equation against two, because the discarded one is
  // never paired with the chosen one.
  Element sel = IF_EQUATION{{BCONST{true}}, {{eq(ref("x"), real(1))}}, {eq(ref("x"), real(2)), eq(ref("y"), real(3))},
                            emptyElementSource};
  EXPECT_EQ(DAEUtil::ifEqToExpr(sel, false), (std::vector<Element>{eq(ref("x"), real(1))}));

  Element two = IF_EQUATION{{bref("c")},
                            {{eq(ref("x"), real(1)), eq(ref("y"), real(2))}},
                            {eq(ref("x"), real(3)), eq(ref("y"), real(4))},
                            emptyElementSource};
  // Equations pair up by position across the branches, giving one result for each pair. The first
  // pair, x = 1 and x = 3, becomes 0 = if c then x - 1 else x - 3, and the second pair does the
  // same for y with 2 and 4.
  std::vector<Element> res = DAEUtil::ifEqToExpr(two, false);
  ASSERT_EQ(res.size(), 2u);
  Operator sub = SUB{ET_REAL{}};
  EXPECT_EQ(res[0], eq(real(0.0), IFEXP{bref("c"), BINARY{ref("x"), sub, real(1)}, BINARY{ref("x"), sub, real(3)}}));

  // A leading false branch is dropped; with constant selection only, the rest
  // stays an if-equation.
  Element dropped = IF_EQUATION{{BCONST{false}, bref("c")},
                                {{eq(ref("x"), real(1))}, {eq(ref("x"), real(2))}},
                                {eq(ref("x"), real(3))},
                                emptyElementSource};
  EXPECT_EQ(DAEUtil::ifEqToExpr(dropped, true),
            (std::vector<Element>{IF_EQUATION{{bref("c")}, {{eq(ref("x"), real(2))}}, {eq(ref("x"), real(3))},
                                              emptyElementSource}}));
  // With the flag off, the branch that remains is rewritten too. One pair is left, x = 2 and x =
  // 3, so the result is a single equation.
  EXPECT_EQ(DAEUtil::ifEqToExpr(dropped, false).size(), 1u);

  // No else branch, or Boolean sides: kept, with the failtrace line.
  flags("failtrace");
  // Without an else branch there is no equation to pair with x = 1 when c is false. In the next
  // element, Boolean sides have no difference to build a residual from.
  Element noElse = IF_EQUATION{{bref("c")}, {{eq(ref("x"), real(1))}}, {}, emptyElementSource};
  Element boolean = IF_EQUATION{{bref("c")}, {{eq(bref("b"), BCONST{true})}}, {eq(bref("b"), BCONST{false})},
                                emptyElementSource};
  // The two refused if-equations stand before the one that can be reduced, so a refusal must not
  // end the walk through the component. They stay as they are, and sel still shrinks to x = 1.
  DAElist model{{COMP{"M", {noElse, boolean, sel}, emptyElementSource}}, DAEUtil::avlTreeNew()};
  DAElist out = DAEUtil::transformIfEqToExpr(model, false);
  const COMP& c = out.elements[0].as<COMP>();
  EXPECT_EQ(c.elements, (std::vector<Element>{noElse, boolean, eq(ref("x"), real(1))}));
  EXPECT_NE(PrintBuffer::errorContents().find("- DAE.ifEqToExpr failed "), std::string::npos);
}

TEST_F(DAEUtilTest, WhenCheckRefusesAndReportsInOrder) {
  // The result names what the equations write, in their order. The position of a name can matter
  // to a caller, so the tests compare lists and not sets.
  EXPECT_EQ(DAEUtil::verifyWhenEquation({WHEN_EQUATION{bref("c"), {eq(ref("x"), real(1)), eq(ref("y"), real(2))},
                                                       std::nullopt, emptyElementSource}}),
            (std::vector<ComponentRef>{cr("x"), cr("y")}));
  auto when = [](std::vector<Element> body) {
    return std::vector<Element>{WHEN_EQUATION{bref("c"), std::move(body), std::nullopt, emptyElementSource}};
  };
  // The second branch writes y before x. The branches are compared without regard to order, and
  // the result follows the first branch, x and then y.
  Element swapped = IF_EQUATION{{bref("d")},
                                {{eq(ref("x"), real(1)), eq(ref("y"), real(2))}},
                                {eq(ref("y"), real(3)), eq(ref("x"), real(4))},
                                emptyElementSource};
  EXPECT_EQ(DAEUtil::verifyWhenEquation(when({swapped})), (std::vector<ComponentRef>{cr("x"), cr("y")}));

  struct Row {
    Element body;
    std::string out;
  };
  // Where there is a specific reason, an algorithm or branches that write different variables, its
  // text comes first. The last two lines are common to all rows. The missing else branch and the
  // tuple with the product 2 * b on its left give these common lines alone, so callers cannot tell
  // those two cases apart by the output.
  std::vector<Row> rows{
      {ALGORITHM{::Algorithm::ALGORITHM{{}}, emptyElementSource},
       "ALGORITHM not implemented for use inside when equation\n When-equation inside when equation..?\n"
       "-verify_When_Equation FAILED\n"},
      {IF_EQUATION{{bref("d")}, {{eq(ref("x"), real(1))}}, {eq(ref("y"), real(2))}, emptyElementSource},
       "Error in IF-equation: \n\n \nAll branches must write to same variables \n"
       " When-equation inside when equation..?\n-verify_When_Equation FAILED\n"},
      {IF_EQUATION{{bref("d")}, {{eq(ref("x"), real(1))}}, {}, emptyElementSource},
       " When-equation inside when equation..?\n-verify_When_Equation FAILED\n"},
      {eq(TUPLE{{ref("a"), BINARY{integer(2), MUL{ET_INT{}}, ref("b")}}}, ref("f")),
       " When-equation inside when equation..?\n-verify_When_Equation FAILED\n"},
  };
  for (const Row& r : rows) {
    // Opened and read within each row, so the text of one refusal cannot run into the next.
    testing::internal::CaptureStdout();
    EXPECT_THROW(DAEUtil::verifyWhenEquation(when({r.body})), Failure);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), r.out);
  }
  // A refusal at position 3 is reported by the three elements of its list.
  flags("failtrace");
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAEUtil::verifyWhenEquationStatements({eq(ref("x"), real(1)), var("v"), fn("f")}), Failure);
  // The standard output is taken to end the capture and then dropped. The failtrace lines are
  // checked in the error part of the print buffer, a separate channel.
  testing::internal::GetCapturedStdout();
  std::string line = "- DAEUtil.verifyWhenEquationStatements failed\n";
  EXPECT_EQ(PrintBuffer::errorContents(), line + line + line);
}

TEST_F(DAEUtilTest, InnerOuterNaming) {
  ComponentRef abx = qual("a", qual("b", cr("x", {INDEX{integer(2)}})));
  // The leading colons are needed: the using declaration above makes plain Exp the expression
  // type, so the namespace of the same name is reached from the global scope. The prefix goes onto
  // the last name part, and both the qualifiers a.b and the subscript [2] stay.
  EXPECT_EQ(::Exp::printComponentRefStr(DAEUtil::nameInnerouterUniqueCref(abx)), "a.b.$unique$outer$x[2]");
  // A wildcard has no name to put the prefix on, so it fails and is not returned unchanged.
  EXPECT_THROW(DAEUtil::nameInnerouterUniqueCref(WILD{}), Failure);
  // The prefix stands on both parts and is taken off both, although naming puts it on the last
  // part alone.
  ComponentRef marked = qual("$unique$outer$a", cr("$unique$outer$x"));
  EXPECT_EQ(::Exp::printComponentRefStr(DAEUtil::unNameInnerouterUniqueCref(marked, DAEUtil::UNIQUEIO)), "a.x");

  VAR io = var("x", real(1));
  io.innerOuter = Absyn::InnerOuter::INNEROUTER;
  // The variable is called x but is found through the marked name. An inner outer variable becomes
  // two: the marked one carries the binding and no inner or outer prefix, the other one is outer
  // and unbound. The binding may stay on one side alone, or the value would be defined twice.
  DAElist split = DAEUtil::removeInnerAttr(cr("$unique$outer$x"), DAElist{{io}, DAEUtil::avlTreeNew()});
  ASSERT_EQ(split.elements.size(), 2u);
  const VAR& first = split.elements[0].as<VAR>();
  const VAR& second = split.elements[1].as<VAR>();
  EXPECT_EQ(::Exp::printComponentRefStr(first.componentRef), "$unique$outer$x");
  EXPECT_EQ(first.innerOuter, Absyn::InnerOuter::UNSPECIFIED);
  EXPECT_TRUE(first.binding.has_value());
  EXPECT_EQ(second.innerOuter, Absyn::InnerOuter::OUTER);
  EXPECT_FALSE(second.binding.has_value());

  DAElist xyx{{var("x"), var("y"), var("x", real(1))}, DAEUtil::avlTreeNew()};
  // Only the first x goes; the later x with a binding stays behind, although its name is equal.
  EXPECT_EQ(DAEUtil::removeVariable(cr("x"), xyx).elements, (std::vector<Element>{var("y"), var("x", real(1))}));
  EXPECT_EQ(DAEUtil::removeVariables(xyx, {}), xyx);

  // The declaration and the reference in the equation have to be renamed together, or the equation
  // would point at a variable that no longer exists. Renaming back restores the elements exactly.
  DAElist renamed = DAEUtil::nameUniqueOuterVars(DAElist{{var("x"), eq(ref("x"), ref("y"))}, DAEUtil::avlTreeNew()});
  EXPECT_EQ(::Exp::printComponentRefStr(renamed.elements[0].as<VAR>().componentRef), "$unique$outer$x");
  EXPECT_EQ(DAEUtil::renameUniqueOuterVars(renamed).elements,
            (std::vector<Element>{var("x"), eq(ref("x"), ref("y"))}));
}

// Removing several references at once gives what removing them one after
// the other gives: in each list the first equal variable goes, and every
// component before it is searched too; names that are equal (repeats, a text
// identifier against its parts) keep the one-by-one order.
TEST_F(DAEUtilTest, RemovingVariablesAtOnceEqualsOneByOne) {
  auto comp = [](const std::string& n, std::vector<Element> els) { return Element(COMP{n, std::move(els), emptyElementSource}); };
  // ab is built from the parts a and b, abText has the single name a.b, and x2 is x with subscript
  // 2. They put names that look alike next to plain ones, so that grouping names for one pass
  // cannot mix them up unnoticed.
  VAR ab = var("b");
  ab.componentRef = qual("a", cr("b"));
  VAR abText = var("a.b", real(3));
  VAR x2 = var("x");
  x2.componentRef = cr("x", {INDEX{integer(2)}});
  const std::vector<Element> els{var("x"), comp("c", {var("y"), var("x", real(1)), comp("d", {var("y", real(2))})}),
                                 var("y"), Element(ab), var("z"), comp("e", {var("x", real(4)), var("z", real(5))}),
                                 Element(abText), Element(x2), var("y", real(6))};
  const DAElist dae{els, DAEUtil::avlTreeNew()};
  // The rows cover names in another order than the elements, names that are absent (w and v), and
  // repeats. With y named twice, the first y takes those of c and of the top list; the second then
  // finds the y in d and the last top y, so a repeat is not redundant.
  const std::vector<std::vector<ComponentRef>> rows{
      {cr("x"), cr("y")},
      {cr("y"), cr("x"), cr("z")},
      {cr("z"), cr("w")},
      {cr("y"), cr("y"), cr("x")},
      {qual("a", cr("b")), cr("a.b")},
      {cr("x", {INDEX{integer(2)}}), cr("x")},
      {cr("w"), cr("v")},
  };
  for (const auto& names : rows) {
    // Each removal starts from the result of the one before. This slow form defines the expected
    // answer for the combined one.
    DAElist oneByOne = dae;
    for (const ComponentRef& n : names) oneByOne = DAEUtil::removeVariable(n, oneByOne);
    EXPECT_EQ(DAEUtil::removeVariables(dae, names).elements, oneByOne.elements);
  }
  // Written out: the top x comes first, so x goes from the top list only; y
  // goes from c (which comes before the top y), where its first y ends the
  // search and d keeps its y, and then from the top list; e keeps its x.
  EXPECT_EQ(DAEUtil::removeVariables(dae, {cr("x"), cr("y")}).elements,
            (std::vector<Element>{comp("c", {var("x", real(1)), comp("d", {var("y", real(2))})}), Element(ab), var("z"),
                                  comp("e", {var("x", real(4)), var("z", real(5))}), Element(abText), Element(x2),
                                  var("y", real(6))}));
}

// Taking the inner prefix off for several names gives what taking it off
// one name after the other gives, also when names repeat among others (as
// the targets of many outer references do): an inner variable loses its
// prefix, an inner outer one is split in two once, and in each list the
// first variable named ends the search.
TEST_F(DAEUtilTest, RemovingInnerAttributesOfRepeatedNamesEqualsOneByOne) {
  auto withIo = [](VAR v, Absyn::InnerOuter io) {
    v.innerOuter = io;
    return Element(v);
  };
  auto comp = [](const std::string& n, std::vector<Element> els) { return Element(COMP{n, std::move(els), emptyElementSource}); };
  const Absyn::InnerOuter inner = Absyn::InnerOuter::INNER, both = Absyn::InnerOuter::INNEROUTER;
  // c stands before the top variables and is searched on the way to them. d stands last, behind
  // both top x and top y, so a search that ends in the top list never gets there. The bindings 1
  // to 6 differ so that a mismatch shows which variable was changed.
  const std::vector<Element> els{
      comp("c", {withIo(var("x", real(1)), both), withIo(var("y"), inner), withIo(var("x", real(2)), inner)}),
      withIo(var("x", real(3)), inner), withIo(var("y", real(4)), both), withIo(var("x", real(5)), inner),
      comp("d", {withIo(var("y", real(6)), inner)})};
  const DAElist dae{els, DAEUtil::avlTreeNew()};
  // Plain and marked names are mixed because both find the same variable. After a split the marked
  // name also exists as a variable of its own, so a later repeat meets another list than the first
  // pass did.
  const std::vector<std::vector<ComponentRef>> rows{
      {cr("x"), cr("x")},
      {cr("x"), cr("y"), cr("x"), cr("y"), cr("y")},
      {cr("y"), cr("$unique$outer$y"), cr("y"), cr("$unique$outer$y"), cr("x")},
      {cr("$unique$outer$x"), cr("x"), cr("$unique$outer$x")},
  };
  for (const auto& names : rows) {
    DAElist oneByOne = dae;
    for (const ComponentRef& n : names) oneByOne = DAEUtil::removeInnerAttr(n, oneByOne);
    EXPECT_EQ(DAEUtil::removeInnerAttrs(dae, names), oneByOne) << names.size();
  }
  // Written out for x twice: c's inner outer x is split, the top inner x
  // loses its prefix, and the later x and d keep theirs.
  VAR marked = var("$unique$outer$x", real(1));
  VAR outer = var("x");
  outer.innerOuter = Absyn::InnerOuter::OUTER;
  // The second x changes nothing. In c the search ends at a piece of the variable already split,
  // so the inner x with binding 2 keeps its prefix. In the top list it ends at the x that has just
  // lost its prefix, and the x with binding 5 is not reached.
  EXPECT_EQ(DAEUtil::removeInnerAttrs(dae, {cr("x"), cr("x")}).elements,
            (std::vector<Element>{comp("c", {Element(marked), Element(outer), withIo(var("y"), inner),
                                             withIo(var("x", real(2)), inner)}),
                                  var("x", real(3)), withIo(var("y", real(4)), both), withIo(var("x", real(5)), inner),
                                  comp("d", {withIo(var("y", real(6)), inner)})}));
}

TEST_F(DAEUtilTest, InnerAndOuterVarsAsThePredicatesFindThem) {
  auto withIo = [](const std::string& n, Absyn::InnerOuter io) {
    VAR v = var(n);
    v.innerOuter = io;
    return Element(v);
  };
  DAElist dae{{withIo("i", Absyn::InnerOuter::INNER), eq(ref("x"), real(1)),
               withIo("o", Absyn::InnerOuter::OUTER), var("u"),
               COMP{"c",
                    {withIo("io", Absyn::InnerOuter::INNEROUTER), withIo("o2", Absyn::InnerOuter::OUTER), fn("f")},
                    emptyElementSource}},
              DAEUtil::avlTreeNew()};
  // The general search with two predicates serves as reference for the specialised one, for the
  // elements found and for their order.
  auto expected = DAEUtil::findAllMatchingElements(dae, DAEUtil::isInnerVar, DAEUtil::isOuterVar);
  auto found = DAEUtil::findInnerAndOuterVars(dae);
  EXPECT_EQ(found.first, expected.first);
  EXPECT_EQ(found.second, expected.second);
  // i and io make up the inner side. With o and o2 on the outer side, the inner outer io is
  // entered just once, among the inner ones. The nested component is searched as well, while u,
  // the equation and the function land on neither side.
  EXPECT_EQ(found.first.elements.size(), 2u);
  EXPECT_EQ(found.second.elements.size(), 2u);
}

TEST_F(DAEUtilTest, TraversalVisitsInOrderAndReportsFailures) {
  std::vector<std::string> seen;
  // Returns the expression unchanged and adds one to the counter, so the final counter must equal
  // the number of texts recorded. A counter that was lost or passed on twice would show up there.
  auto record = [&](const Exp& e, long n) {
    seen.push_back(::Exp::printExpStr(e));
    return std::make_pair(e, n + 1);
  };
  REAL_ATTRIBUTES a{};
  a.start = real(5);
  a.nominal = real(6);
  VAR v = var("v", real(4));
  v.attributes = VariableAttributes{a};
  Element w = WHEN_EQUATION{bref("c"), {eq(ref("p"), real(1))},
                            WHEN_EQUATION{bref("d"), {eq(ref("q"), real(2))}, std::nullopt, emptyElementSource},
                            emptyElementSource};
  auto r = DAEUtil::traverseDAE2(std::vector<Element>{v, eq(ref("l1"), ref("r1")), w}, record, 0L);
  // The variable gives its name, its binding and then the attributes that are set; unset ones
  // cause no visit. An equation goes left to right. The when equation gives its condition c, then
  // the whole elsewhen part (d, q, 2.0), and its own body last. A function that carries state from
  // visit to visit depends on this order.
  EXPECT_EQ(seen, (std::vector<std::string>{"v", "4.0", "5.0", "6.0", "l1", "r1", "c", "d", "q", "2.0", "p", "1.0"}));
  EXPECT_EQ(r.second, 12);

  // Statements: bodies before their conditions; a failing statement stays
  // and its visits are forgotten.
  seen.clear();
  using namespace Algorithm;
  Statement ifs = STMT_IF{bref("c"), {STMT_ASSIGN{ET_REAL{}, ref("x"), real(1)}},
                          ELSE{{STMT_ASSIGN{ET_REAL{}, ref("y"), real(2)}}}};
  Statement arr = STMT_ASSIGN_ARR{ET_REAL{}, cr("z"), real(3)};
  // Replaces the reference z by a constant. An array assignment needs a reference as its target,
  // so the statement cannot be rebuilt from what comes back.
  auto breakArray = [&](const Exp& e, long n) {
    seen.push_back(::Exp::printExpStr(e));
    if (e.is<CREF>() && ::Exp::printExpStr(e) == "z") return std::make_pair(Exp(real(0)), n + 1);
    return std::make_pair(e, n + 1);
  };
  testing::internal::CaptureStdout();
  auto s = DAEUtil::traverseDAEEquationsStmts(std::vector<Statement>{ifs, arr}, breakArray, 0L);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning, not implemented in replace_equations_stmts\n");
  // Within a statement the right side is visited before the target, and the else body before the
  // first body. Seven visits are recorded, but the counter ends at 5: the visits to 3.0 and z
  // belong to the failing statement, which keeps its old form and gives back the old counter.
  EXPECT_EQ(seen, (std::vector<std::string>{"2.0", "y", "1.0", "x", "c", "3.0", "z"}));
  EXPECT_EQ(s.first[1], arr);
  EXPECT_EQ(s.second, 5);

  // An element whose reference comes back as a constant fails; it and every
  // element before it report, and a call element queues its message.
  auto constant = [](const Exp& e, long n) {
    if (::Exp::printExpStr(e) == "bad") return std::make_pair(Exp(real(0)), n);
    return std::make_pair(e, n);
  };
  Element call = NORETCALL{ident("f"), {}, emptyElementSource};
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAEUtil::traverseDAE2(std::vector<Element>{call, var("bad")}, constant, 0L), Failure);
  std::string out = testing::internal::GetCapturedStdout();
  // The failing variable reports first and the call in front of it second, since the failure
  // travels back to the start of the list. Each report is followed by the element's own text.
  EXPECT_EQ(out, " failure in DAE.traverseDAE\nReal bad;\n failure in DAE.traverseDAE\nequation\n  f();\n");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);

  Element ext = FUNCTION{ident("e"), {FUNCTION_EXT{{}, EXTERNALDECL{"e", {}, NOEXTARG{}, "C", std::nullopt}}},
                         realType(), false, InlineType::NORMAL_INLINE, emptyElementSource};
  auto t = DAEUtil::traverseDAE(DAElist{{}, DAEUtil::avlTreeAdd(DAEUtil::avlTreeNew(), ident("e"), ext)}, record, 0L);
  // The function goes in with normal inlining and comes out with none, so the traversal does not
  // preserve this field for an external function. The empty element list shows that the function
  // tree is walked on its own account.
  EXPECT_EQ(DAEUtil::avlTreeGet(t.first.functions, ident("e")).as<FUNCTION>().inlineType, InlineType::NO_INLINE);
}

TEST_F(DAEUtilTest, AllExpressionsInElementOrder) {
  VAR v = var("x", BINARY{integer(2), MUL{ET_INT{}}, ref("y")});
  v.dims = {INDEX{ref("n")}, WHOLEDIM{}};
  std::vector<Exp> exps = DAEUtil::getAllExps({v, NORETCALL{ident("f"), {}, emptyElementSource}});
  // Four in all: three from the variable and one from the call. The dimension n counts as an
  // expression, while the open dimension has none to offer.
  ASSERT_EQ(exps.size(), 4u);
  EXPECT_EQ(exps[1], ref("n"));
  // The variable's own name is wrapped into a reference with the type ET_OTHER, not with its Real
  // type, so comparing it with ref("x") would fail. The call element likewise comes out as a call
  // expression.
  EXPECT_EQ(exps[2], (Exp(CREF{cr("x"), ET_OTHER{}})));
  EXPECT_TRUE(exps[3].is<CALL>());
  flags("failtrace");
  // A reinit is refused here. It sits inside a component, so two levels report, the reinit itself
  // and then the component around it.
  EXPECT_THROW(DAEUtil::getAllExps({COMP{"c", {REINIT{cr("x"), real(1), emptyElementSource}}, emptyElementSource}}),
               Failure);
  std::string line = "- DAEUtil.getAllExpsElement failed\n";
  EXPECT_EQ(PrintBuffer::errorContents(), line + line);
  // A terminate statement's message is one of its section's expressions.
  Element alg = ALGORITHM{::Algorithm::ALGORITHM{{::Algorithm::STMT_TERMINATE{SCONST{"m"}}}}, emptyElementSource};
  EXPECT_EQ(DAEUtil::getAllExps({alg}), (std::vector<Exp>{SCONST{"m"}}));
}

TEST_F(DAEUtilTest, FlatTextOfClassesInBothFamilies) {
  Element empty = COMP{"M", {}, emptyElementSource};
  EXPECT_EQ(DAEUtil::dumpStr(DAElist{{}, DAEUtil::avlTreeNew()}), "");
  EXPECT_EQ(DAEUtil::dumpStr(DAElist{{empty}, DAEUtil::avlTreeNew()}), "fclass M\nend M;\n");
  // The same empty class differs between the two families: the buffer writer puts out both
  // equation headings, while the string builder leaves out sections without content.
  DAEUtil::dump(DAElist{{empty}, DAEUtil::avlTreeNew()});
  EXPECT_EQ(PrintBuffer::contents(), "fclass M\ninitial equation\nequation\nend M;\n");

  REAL_ATTRIBUTES a{};
  a.unit = SCONST{"m"};
  VAR p = var("p", ref("q"));
  p.kind = VarKind::PARAM;
  p.attributes = VariableAttributes{a};
  p.comment = SCode::COMMENT{std::nullopt, "length"};
  ::Algorithm::Statement call = ::Algorithm::STMT_NORETCALL{CALL{ident("f"), {ref("x")}, false, false, ET_OTHER{}, InlineType::NO_INLINE}};
  // The initial equation stands behind the ordinary ones in the list but is printed before them,
  // since the text is grouped by section and keeps list order just within a section. The word
  // algorithm comes twice in the expected text although there is one algorithm element.
  Element model = COMP{"M",
                       {var("x"), p, eq(ref("x"), real(1)), TERMINATE{SCONST{"stop"}, emptyElementSource},
                        INITIALDEFINE{cr("x"), real(0), emptyElementSource},
                        ALGORITHM{::Algorithm::ALGORITHM{{call}}, emptyElementSource}},
                       emptyElementSource};
  EXPECT_EQ(DAEUtil::dumpStr(DAElist{{model}, DAEUtil::avlTreeNew()}),
            "fclass M\n"
            "Real x;\n"
            "parameter Real p(unit = \"m\") = q \"length\";\n"
            "initial equation\n"
            "  x = 0.0;\n"
            "equation\n"
            "  x = 1.0;\n"
            "  terminate(\"stop\");\n"
            "algorithm\n"
            "algorithm\n"
            "  f(x);\n"
            "end M;\n");
  // The option changes the keyword from fclass to class. It is set last because it would alter the
  // texts above; the fixture clears it afterwards.
  ZubOptions::parseArgs({"+m"});
  EXPECT_EQ(DAEUtil::dumpCompElementStr(empty), "class M\nend M;\n");
}

TEST_F(DAEUtilTest, EquationAndStatementRows) {
  Element when2 = WHEN_EQUATION{bref("c"), {eq(ref("x"), real(1))},
                                WHEN_EQUATION{bref("d"), {eq(ref("x"), real(2))}, std::nullopt, emptyElementSource},
                                emptyElementSource};
  Element ifeq = IF_EQUATION{{bref("c"), bref("d")}, {{eq(ref("x"), real(1))}, {eq(ref("x"), real(2))}},
                             {eq(ref("x"), real(3))}, emptyElementSource};
  struct Row {
    Element e;
    std::string str;
  };
  // The rows fix the exact spacing, which is not uniform: an equality of two references has no
  // indentation, other equations have two blanks, and an assert has none. In the last row there
  // are two conditions but one branch, so the printer gives up on the element and returns an empty
  // text.
  std::vector<Row> rows{
      {EQUEQUATION{cr("x"), cr("y"), emptyElementSource}, "x = y;\n"},
      {DEFINE{cr("x"), ref("e"), emptyElementSource}, "  x = e;\n"},
      {ASSERT{bref("c"), SCONST{"m"}, emptyElementSource}, "assert(c,\"m\");\n"},
      {NORETCALL{ident("f"), {ref("a"), ref("b")}, emptyElementSource}, "  f(a,b);\n"},
      {when2, "when c then\n  x = 1.0;\n  elsewhen d then\n  x = 2.0;\n  end when;\n"},
      {ifeq, "  if c then\n  x = 1.0;\n  elseif d then\n  x = 2.0;\n  else\n  x = 3.0;\n  end if;\n"},
      {IF_EQUATION{{bref("c"), bref("d")}, {{eq(ref("x"), real(1))}}, {}, emptyElementSource}, ""},
  };
  for (const Row& r : rows) EXPECT_EQ(DAEUtil::dumpEquationsStr({r.e}), r.str) << r.str;

  // Initial if-equations keep the initial equations of their elseif branches.
  Element init = INITIAL_IF_EQUATION{{bref("c"), bref("d")},
                                     {{INITIALEQUATION{ref("x"), real(1), emptyElementSource}},
                                      {INITIALEQUATION{ref("x"), real(2), emptyElementSource}}},
                                     {},
                                     emptyElementSource};
  // No element stands in the else part, yet its keyword is still written, unlike in the mismatched
  // row above, where the whole text is empty.
  EXPECT_EQ(DAEUtil::dumpInitialequationsStr({init}),
            "  if c then\n  x = 1.0;\n  elseif d then\n  x = 2.0;\n  else\n  end if;\n");

  // The buffer family lays out the same two elements differently from the string rows: the
  // equality is indented, the call is not, and its arguments are separated by a comma and a blank.
  DAEUtil::dumpEquation(EQUEQUATION{cr("x"), cr("y"), emptyElementSource});
  DAEUtil::dumpEquation(NORETCALL{ident("f"), {ref("a"), ref("b")}, emptyElementSource});
  EXPECT_EQ(PrintBuffer::contents(), "  x = y;\nf(a, b);\n");

  using namespace Algorithm;
  // The elseif and else parts form a chain in which each link holds the next one. The printer has
  // to follow it without deepening the indentation, so all keywords line up and all bodies are
  // indented by four.
  Statement ifs = STMT_IF{bref("c"), {STMT_ASSIGN{ET_REAL{}, ref("x"), real(1)}},
                          ELSEIF{bref("d"), {STMT_ASSIGN{ET_REAL{}, ref("x"), real(2)}},
                                 ELSE{{STMT_ASSIGN{ET_REAL{}, ref("x"), real(3)}}}}};
  EXPECT_EQ(DAEUtil::ppStatementStr(ifs),
            "  if c then\n    x := 1.0;\n  elseif d then\n    x := 2.0;\n  else\n    x := 3.0;\n  end if;\n");
  // A break stands where a following when statement would belong. Each family writes its own
  // fallback line instead of the statement and does not fail, so the surrounding text can still be
  // completed.
  Statement badWhen = STMT_WHEN{bref("c"), {}, Statement(STMT_BREAK{}), {}};
  EXPECT_EQ(DAEUtil::ppStatementStr(badWhen), "  **ALGORITHM COULD NOT BE GENERATED(DAE)**;\n");
  // The equations dumped above are still in the buffer and would stand in front of the expected
  // text.
  PrintBuffer::clear();
  DAEUtil::ppStatement(badWhen);
  EXPECT_EQ(PrintBuffer::contents(), "    **ALGORITHM**;\n");
  Statement assertion = STMT_ASSERT{bref("c"), SCONST{"m"}};
  EXPECT_EQ(DAEUtil::ppStatementStr(assertion), "  assert(c, \"m\");\n");

  // Call statements, terminate() and return keep their text in both
  // families, also inside an if-statement.
  Statement call = STMT_NORETCALL{CALL{ident("f"), {ref("a"), ref("b")}, false, false, ET_OTHER{}, InlineType::NO_INLINE}};
  Statement stop = STMT_TERMINATE{SCONST{"m"}};
  // Wrapping the three statements checks their indentation at the inner level, four blanks. A
  // return has no expression and the if has no else part, so neither may leave a stray line.
  Statement guarded = STMT_IF{bref("c"), {call, stop, STMT_RETURN{}}, NOELSE{}};
  const std::string guardedText = "  if c then\n    f(a,b);\n    terminate(\"m\");\n    return;\n  end if;\n";
  EXPECT_EQ(DAEUtil::ppStatementStr(guarded), guardedText);
  PrintBuffer::clear();
  DAEUtil::ppStatement(guarded);
  EXPECT_EQ(PrintBuffer::contents(), guardedText);
}

TEST_F(DAEUtilTest, FunctionsPrintTheirArrayInputsAndLeaveTheBuffer) {
  VAR u = var("u");
  u.direction = VarDirection::INPUT;
  u.dims = {INDEX{integer(3)}};
  VAR y = var("y");
  y.direction = VarDirection::OUTPUT;
  // The body lists input, output and algorithm in one element list. The printer writes each
  // declaration with its direction, and the dimension 3 follows the name as u[3].
  Element f = FUNCTION{ident("f"),
                       {FUNCTION_DEF{{u, y,
                                      ALGORITHM{::Algorithm::ALGORITHM{{::Algorithm::STMT_ASSIGN{ET_REAL{}, ref("y"),
                                                                                              real(1)}}},
                                                emptyElementSource}}}},
                       realType(), false, InlineType::NO_INLINE, emptyElementSource};
  // Text is put in beforehand because the function printer works through the shared buffer. It has
  // to hand back its own part and restore what was there, or a caller in the middle of a dump
  // would lose its output or find the function text mixed in.
  PrintBuffer::append("kept");
  EXPECT_EQ(DAEUtil::dumpFunctionStr(f),
            "function f\ninput Real u[3];\noutput Real y;\nalgorithm\n  y := 1.0;\nend f;\n\n");
  EXPECT_EQ(PrintBuffer::contents(), "kept");
}

// The buffer writers print with the print-buffer printer (a negated left
// factor unbracketed, a subscripted expression as <asub>), the string builders
// with the string printer; a function's text is the buffer writer's in both.
TEST_F(DAEUtilTest, BufferWritersUseThePrintBufferPrinter) {
  // The negation is the left factor of the product, which is where the two printers differ: one
  // writes (-a) * b and the other -a * b.
  Exp product = BINARY{UNARY{UMINUS{ET_REAL{}}, ref("a")}, MUL{ET_REAL{}}, ref("b")};
  Exp element = ASUB{ref("u"), {ref("i")}};
  Element e = eq(ref("x"), product);
  EXPECT_EQ(DAEUtil::dumpEquationsStr({e}), "  x = (-a) * b;\n");
  DAEUtil::dumpEquation(e);
  DAEUtil::dumpInitialequation(INITIALEQUATION{ref("x"), product, emptyElementSource});
  // Both calls append to the buffer, so the two lines stand one after the other. An ordinary and
  // an initial equation have the same text once the section heading is left out.
  EXPECT_EQ(PrintBuffer::contents(), "  x = -a * b;\n  x = -a * b;\n");

  using namespace Algorithm;
  // ALGORITHM needs its namespace here. The using directive just above brings in a second type of
  // that name, and the plain name would be ambiguous between the element and the section inside
  // it.
  Element f = FUNCTION{ident("f"),
                       {FUNCTION_DEF{{DAE::ALGORITHM{::Algorithm::ALGORITHM{{STMT_ASSIGN{ET_REAL{}, ref("y"), product},
                                                                     STMT_ASSIGN{ET_REAL{}, ref("z"), element}}},
                                                emptyElementSource}}}},
                       realType(), false, InlineType::NO_INLINE, emptyElementSource};
  EXPECT_EQ(DAEUtil::dumpFunctionStr(f), "function f\nalgorithm\n  y := -a * b;\n  z := u<asub>[i];\nend f;\n\n");
  // The two equation lines from before are unchanged, although the function was printed by the
  // same writer in between.
  EXPECT_EQ(PrintBuffer::contents(), "  x = -a * b;\n  x = -a * b;\n");
  // A single statement as a string takes the string printer, so the brackets are back, while the
  // same assignment inside the function text above has none.
  EXPECT_EQ(DAEUtil::ppStatementStr(STMT_ASSIGN{ET_REAL{}, ref("y"), product}), "  y := (-a) * b;\n");
}

}  // namespace
