// The small operations of expression elaboration that need no environment:
// array addressing, reference equality and paths, filled subscripts,
// user-defined operators as calls, the Real equality warning, if-expression
// typing of typed parts, flat equations as statements, and the compiled
// function bookkeeping.
#include <gtest/gtest.h>

#include <fstream>

#include "model/DAEUtil.hpp"
#include "frontend/Convert.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"

namespace {

using Types::Type;

// These tests call the elaboration helpers directly on small hand-built expressions, types and
// references, and compare the returned trees by value. The builders below keep those trees short,
// with Real as the default expression type. Several helpers also report through global state,
// namely the message queue and the print buffers, so the fixture empties both and resets the
// options before each test. Where a test provokes several reports in a row, the order of reading
// and clearing matters, because each expected text is compared as a whole.
const Type intT{Types::T_INTEGER{{}}, std::nullopt};
const Type realT{Types::T_REAL{{}}, std::nullopt};
const Type boolT{Types::T_BOOL{{}}, std::nullopt};

DAE::Exp ic(long i) { return DAE::ICONST{i}; }
// Builds an unqualified reference; without further arguments it has no subscripts and type Real,
// so Integer and Boolean references must pass their type explicitly.
DAE::ComponentRef ident(const std::string& n, std::vector<DAE::Subscript> subs = {},
                        const DAE::ExpType& t = DAE::ET_REAL{}) {
  return DAE::CREF_IDENT{n, t, std::move(subs)};
}
// The type given here belongs to the expression node and is independent of the one stored inside
// the reference, so a non-Real reference needs it in both places.
DAE::Exp cref(const DAE::ComponentRef& c, const DAE::ExpType& t = DAE::ET_REAL{}) { return DAE::CREF{c, t}; }
DAE::Subscript idx(const DAE::Exp& e) { return DAE::INDEX{e}; }

// Wraps from the last dimension inwards out, so the first entry ends up outermost: {3, 4} on Real
// first gives Real[4], then an array of 3 of those. An empty list returns the element type itself.
Type arrayOf(const Type& t, std::vector<std::optional<long>> dims) {
  Type out = t;
  for (auto it = dims.rbegin(); it != dims.rend(); ++it) out = Type{Types::T_ARRAY{*it, out}, std::nullopt};
  return out;
}

class StaticHelpers : public ::testing::Test {
 protected:
  // All three stores are global. Leftover messages or printed text from an earlier test would
  // break the exact text comparisons below.
  void SetUp() override {
    ZubOptions::resetState();
    ErrorQueue::resetState();
    PrintBuffer::resetState();
  }
  void TearDown() override { ZubOptions::resetState(); }
  // Reading also empties the queue, so each call returns only what was reported since the previous
  // one.
  static std::string messages() { return ErrorQueue::printMessagesStr(); }
};

TEST_F(StaticHelpers, ArrayAddressingIndices) {
  const DAE::Exp i = cref(ident("i", {}, DAE::ET_INT{}), DAE::ET_INT{});
  const DAE::Exp jk = cref(ident("j", {idx(cref(ident("k", {}, DAE::ET_INT{}), DAE::ET_INT{}))}, DAE::ET_INT{}),
                           DAE::ET_INT{});
  // Literals and plain references pass through as they are, while the subscripted j[k] is taken
  // apart into an ASUB of the bare j with index k.
  const std::vector<DAE::Exp> got = Static::makeASUBArrayAdressing2({idx(ic(2)), idx(i), idx(jk)});
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], ic(2));
  EXPECT_EQ(got[1], i);
  EXPECT_EQ(got[2], DAE::Exp(DAE::ASUB{cref(ident("j", {}, DAE::ET_INT{}), DAE::ET_INT{}),
                                       {cref(ident("k", {}, DAE::ET_INT{}), DAE::ET_INT{})}}));

  // The failure texts checked below are written only with this flag on; TearDown switches it off
  // again.
  ZubOptions::parseArgs({"+d=failtrace"});
  // A whole dimension first fails without a text; after indices, every index
  // before it writes its text, the nearest first.
  EXPECT_FALSE(succeeds([] { Static::makeASUBArrayAdressing2({DAE::WHOLEDIM{}}); }));
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  // The whole dimension is the last of three, so the failure passes back through i and then
  // through 1, which gives the two lines in that order.
  EXPECT_FALSE(succeeds([&] { Static::makeASUBArrayAdressing2({idx(ic(1)), idx(i), DAE::WHOLEDIM{}}); }));
  EXPECT_EQ(PrintBuffer::errorContents(),
            "- Static.makeASUBArrayAdressing2 failed for INDEX(i)\n"
            "- Static.makeASUBArrayAdressing2 failed for INDEX(1)\n");
  // Without this the two lines above would still stand in front of the next expected text.
  PrintBuffer::clearError();
  // A qualified reference such as r.x is not accepted as an index, even without subscripts; being
  // the failing index itself, it does write its text.
  const DAE::Exp qualified = cref(DAE::CREF_QUAL{"r", DAE::ET_OTHER{}, {}, ident("x", {}, DAE::ET_INT{})}, DAE::ET_INT{});
  EXPECT_FALSE(succeeds([&] { Static::makeASUBArrayAdressing2({idx(qualified)}); }));
  EXPECT_EQ(PrintBuffer::errorContents(), "- Static.makeASUBArrayAdressing2 failed for INDEX(r.x)\n");
}

TEST_F(StaticHelpers, ReferenceEqualityPathsAndFilling) {
  const DAE::ComponentRef a1 = ident("a", {idx(ic(1))}, DAE::ET_INT{});
  const DAE::ComponentRef a1r = ident("a", {idx(ic(1))}, DAE::ET_REAL{});
  const DAE::ComponentRef slice = ident("a", {DAE::SLICE{ic(1)}});
  // One pair of references and whether the comparison is expected to succeed. Inequality is
  // signalled by failure of the call, not by a returned value.
  struct Case {
    DAE::ComponentRef x, y;
    bool equal;
  };
  const std::vector<Case> cases = {
      {a1, a1r, true},  // types are not compared
      {slice, slice, false},
      {ident("a", {DAE::WHOLEDIM{}}), ident("a", {DAE::WHOLEDIM{}}), true},
      {ident("a"), ident("b"), false},
      {a1, ident("a", {idx(ic(2))}), false},
      {a1, ident("a", {idx(ic(1)), idx(ic(1))}), false},
      {DAE::CREF_QUAL{"r", DAE::ET_OTHER{}, {}, a1}, DAE::CREF_QUAL{"r", DAE::ET_REAL{}, {}, a1r}, true},
      {DAE::CREF_QUAL{"r", DAE::ET_OTHER{}, {}, a1}, a1, false},
      {DAE::WILD{}, DAE::WILD{}, false},
  };
  // The case number is printed on failure, since the references themselves would not identify the
  // row.
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(succeeds([&] { Static::eqCref(cases[i].x, cases[i].y); }), cases[i].equal) << i;

  // Subscripts on the qualifier are dropped, so a[1].b becomes the path a.b. A subscript on the
  // last part, as in the next check, makes the conversion fail.
  EXPECT_EQ(Static::componentRefToPath(DAE::CREF_QUAL{"a", DAE::ET_OTHER{}, {idx(ic(1))}, ident("b")}),
            Absyn::Path(Absyn::QUALIFIED{"a", Absyn::IDENT{"b"}}));
  EXPECT_FALSE(succeeds([&] { Static::componentRefToPath(DAE::CREF_QUAL{"a", DAE::ET_OTHER{}, {}, a1}); }));
  EXPECT_FALSE(succeeds([] { Static::componentRefToPath(DAE::WILD{}); }));

  // One index on a Real[3,4]: a whole dimension added; no subscripts: none
  // added; qualified: only the last part.
  const Type r34 = arrayOf(realT, {3, 4});
  EXPECT_EQ(Static::fillCrefSubscripts(ident("b", {idx(ic(1))}), r34),
            DAE::ComponentRef(ident("b", {idx(ic(1)), DAE::WHOLEDIM{}})));
  EXPECT_EQ(Static::fillCrefSubscripts(ident("b"), r34), DAE::ComponentRef(ident("b")));
  // The qualifier r[2] keeps its single subscript; the Real[3,4] type describes only b, whose [1]
  // is filled up to [1,:].
  EXPECT_EQ(Static::fillCrefSubscripts(DAE::CREF_QUAL{"r", DAE::ET_OTHER{}, {idx(ic(2))}, ident("b", {idx(ic(1))})}, r34),
            DAE::ComponentRef(DAE::CREF_QUAL{"r", DAE::ET_OTHER{}, {idx(ic(2))}, ident("b", {idx(ic(1)), DAE::WHOLEDIM{}})}));
  // Two subscripts on a one-dimensional array: surplus subscripts are returned unchanged and do
  // not cause a failure.
  EXPECT_EQ(Static::fillSubscripts({idx(ic(1)), idx(ic(2))}, arrayOf(realT, {3})),
            (std::vector<DAE::Subscript>{idx(ic(1)), idx(ic(2))}));
}

TEST_F(StaticHelpers, ArrayReferencesAsElementReferences) {
  const DAE::ExpType r = DAE::ET_REAL{};
  // An array without elements and of type ET_OTHER stands for "nothing built yet". Applying a
  // subscript to it creates the first reference from the given name.
  const DAE::Exp empty = DAE::ARRAY{DAE::ET_OTHER{}, false, {}};
  EXPECT_EQ(Static::flattenSubscript({}, "x", r), cref(ident("x")));
  const DAE::Exp x3 = Static::applySubscript(ic(3), empty, "x", r);
  EXPECT_EQ(x3, cref(ident("x", {idx(ic(3))})));
  // A new subscript goes in front of those already present, x[3] becoming x[1,3], so a subscript
  // list has to be applied from its last entry to its first.
  EXPECT_EQ(Static::applySubscript(ic(1), x3, "x", r), cref(ident("x", {idx(ic(1)), idx(ic(3))})));
  // With an array the subscript is applied to each element. The second element keeps its own name
  // y, which shows that the name argument matters only for the starting value.
  const DAE::Exp pair = DAE::ARRAY{DAE::ET_ARRAY{r, {2}}, true, {x3, cref(ident("y", {idx(ic(3))}))}};
  EXPECT_EQ(Static::applySubscript(ic(1), pair, "x", r),
            DAE::Exp(DAE::ARRAY{DAE::ET_ARRAY{r, {2}}, true,
                                {cref(ident("x", {idx(ic(1)), idx(ic(3))})), cref(ident("y", {idx(ic(1)), idx(ic(3))}))}}));
  // The empty selection.
  EXPECT_EQ(Static::applySubscript(ic(0), x3, "x", r), DAE::Exp(DAE::ARRAY{DAE::ET_ARRAY{r, {0}}, true, {}}));
  // Index 0 on an array of three puts a zero dimension in front of the existing one, giving
  // dimensions {0, 3} and no elements.
  const DAE::Exp three = DAE::ARRAY{DAE::ET_ARRAY{r, {3}}, true, {ic(1), ic(2), ic(3)}};
  EXPECT_EQ(Static::applySubscript(ic(0), three, "x", r), DAE::Exp(DAE::ARRAY{DAE::ET_ARRAY{r, {0, 3}}, true, {}}));
  // An array that is already an empty selection stays as it is whatever index follows, here 5.
  const DAE::Exp zero = DAE::ARRAY{DAE::ET_ARRAY{r, {0}}, true, {}};
  EXPECT_EQ(Static::applySubscript(ic(5), zero, "x", r), zero);
  // Here the index is the reference n, not a literal or an array of literals, and the call fails.
  EXPECT_FALSE(succeeds([&] { Static::applySubscript(cref(ident("n")), empty, "x", r); }));

  // A slice {1,2} then the index 3: x[1,3] and x[2,3].
  const DAE::Exp sl = Static::flattenSubscript(
      {DAE::SLICE{DAE::ARRAY{DAE::ET_ARRAY{DAE::ET_INT{}, {2}}, true, {ic(1), ic(2)}}}, idx(ic(3))}, "x", r);
  EXPECT_EQ(sl, DAE::Exp(DAE::ARRAY{DAE::ET_ARRAY{r, {2}}, true,
                                    {cref(ident("x", {idx(ic(1)), idx(ic(3))})), cref(ident("x", {idx(ic(2)), idx(ic(3))}))}}));

  // Qualifier levels outermost: a[1].b, a[2].b.
  const DAE::Exp quals = DAE::ARRAY{DAE::ET_ARRAY{r, {2}}, true, {cref(ident("a", {idx(ic(1))})), cref(ident("a", {idx(ic(2))}))}};
  const DAE::Exp merged = Static::mergeQualWithRest(quals, cref(ident("b")), r);
  const auto& m = merged.as<DAE::ARRAY>();
  ASSERT_EQ(m.elements.size(), 2u);
  // The subscript 2 stays on the qualifier part and is not moved to b.
  EXPECT_EQ(m.elements[1], cref(DAE::CREF_QUAL{"a", DAE::ET_REAL{}, {idx(ic(2))}, ident("b")}));
  // The pair is refused because one of its references, a.c, already has a qualifier.
  EXPECT_FALSE(succeeds([&] {
    Static::mergeQualWithRest2(cref(ident("b")), cref(DAE::CREF_QUAL{"a", r, {}, ident("c")}));
  }));
}

TEST_F(StaticHelpers, UntypedReferences) {
  // Nothing is looked up: a need not exist.
  auto [cache, cr] = Static::elabUntypedCref(
      Env::emptyCache(), {},
      Absyn::CREF_QUAL{"a", {}, Absyn::CREF_IDENT{"b", {Absyn::SUBSCRIPT{Absyn::INTEGER{2}}}}}, false);
  // Each part carries ET_OTHER, since no type is known without a lookup.
  EXPECT_EQ(cr, DAE::ComponentRef(DAE::CREF_QUAL{"a", DAE::ET_OTHER{}, {},
                                                 DAE::CREF_IDENT{"b", DAE::ET_OTHER{}, {idx(ic(2))}}}));
  // The wildcard has no untyped counterpart here and fails.
  EXPECT_FALSE(succeeds([] { Static::elabUntypedCref(Env::emptyCache(), {}, Absyn::WILD{}, false); }));
}

TEST_F(StaticHelpers, UserDefinedOperatorsBecomeCalls) {
  // The same two expected calls serve five operator node kinds: the binary, logical and relational
  // forms pass both operands in order, the two unary forms pass one.
  const Absyn::Path f = Absyn::IDENT{"F"};
  const DAE::Exp a = cref(ident("a")), b = cref(ident("b"));
  const DAE::Exp call2 = DAE::CALL{f, {a, b}, false, false, DAE::ET_OTHER{}, DAE::InlineType::NO_INLINE};
  const DAE::Exp call1 = DAE::CALL{f, {a}, false, false, DAE::ET_OTHER{}, DAE::InlineType::NO_INLINE};
  const DAE::Operator u = DAE::USERDEFINED{f};
  const auto c = Types::Const::C_VAR;
  EXPECT_EQ(Static::replaceOperatorWithFcall(DAE::BINARY{a, u, b}, c), call2);
  EXPECT_EQ(Static::replaceOperatorWithFcall(DAE::LBINARY{a, u, b}, c), call2);
  EXPECT_EQ(Static::replaceOperatorWithFcall(DAE::RELATION{a, u, b}, c), call2);
  EXPECT_EQ(Static::replaceOperatorWithFcall(DAE::UNARY{u, a}, c), call1);
  EXPECT_EQ(Static::replaceOperatorWithFcall(DAE::LUNARY{u, a}, c), call1);
  // A built-in operator leaves the expression untouched, so the function may be applied to
  // expressions of either kind.
  const DAE::Exp plain = DAE::BINARY{a, DAE::ADD{DAE::ET_REAL{}}, b};
  EXPECT_EQ(Static::replaceOperatorWithFcall(plain, c), plain);
  // Only the outermost expression is looked at.
  const DAE::Exp nested = DAE::UNARY{DAE::UMINUS{DAE::ET_REAL{}}, DAE::BINARY{a, u, b}};
  EXPECT_EQ(Static::replaceOperatorWithFcall(nested, c), nested);
}

TEST_F(StaticHelpers, RealEqualityWarning) {
  const DAE::Exp x = cref(ident("x")), one = DAE::RCONST{1.0};
  const DAE::Operator eq = DAE::EQUAL{DAE::ET_REAL{}}, ne = DAE::NEQUAL{DAE::ET_REAL{}};
  using C = Types::Const;
  // A warning needs variable constness, an equality or inequality operator, and a Real on at least
  // one side; the next call has an Integer on the left and still warns.
  Static::warnUnsafeRelations(C::C_VAR, realT, realT, x, one, eq);
  Static::warnUnsafeRelations(C::C_VAR, intT, realT, cref(ident("i")), x, ne);
  // No warning: parameters, order relations, Integers only.
  Static::warnUnsafeRelations(C::C_PARAM, realT, realT, x, one, eq);
  // An order relation on Reals gives no warning even at variable constness.
  Static::warnUnsafeRelations(C::C_VAR, realT, realT, x, one, DAE::LESS{DAE::ET_REAL{}});
  // The operands are the Real ones from above, but both types passed are Integer: the type
  // arguments decide, not the expressions.
  Static::warnUnsafeRelations(C::C_VAR, intT, intT, x, one, eq);
  // Compares the whole queue, so the three silent calls are covered by this one check as well.
  EXPECT_EQ(messages(),
            "Warning: In x == 1.0,  ==  on Reals is only allowed inside functions.\n"
            "Warning: In i <> x,  <>  on Reals is only allowed inside functions.\n");
}

TEST_F(StaticHelpers, IfExpressionsOfTypedParts) {
  const auto c = Types::Const::C_VAR;
  const DAE::Exp b = cref(ident("b", {}, DAE::ET_BOOL{}), DAE::ET_BOOL{});
  // Three properties with deliberately different constness: the condition and the Real branch are
  // variable, the Integer branch is constant.
  const Types::Properties pb = Types::PROP{boolT, c};
  const Types::Properties pi = Types::PROP{intT, Types::Const::C_CONST};
  const Types::Properties pr = Types::PROP{realT, c};
  // Integer then-branch converted to the Real else-branch; constness the
  // least constant.
  auto [cache, e, p] = Static::elabIfexp(Env::emptyCache(), {}, b, pb, ic(1), pi, DAE::RCONST{2.0}, pr, false,
                                         std::nullopt);
  // The Integer 1 gets a cast to Real, while the branch that is Real already is left without one.
  EXPECT_EQ(e, DAE::Exp(DAE::IFEXP{b, DAE::CAST{DAE::ET_REAL{}, ic(1)}, DAE::RCONST{2.0}}));
  EXPECT_EQ(p, Types::Properties(Types::PROP{realT, c}));

  // An Integer condition; then branches that cannot be reconciled.
  EXPECT_FALSE(succeeds([&] { Static::elabIfexp(Env::emptyCache(), {}, ic(1), pi, ic(1), pi, ic(2), pi, false, std::nullopt); }));
  const Types::Properties ps = Types::PROP{Type{Types::T_STRING{{}}, std::nullopt}, c};
  EXPECT_FALSE(succeeds([&] {
    Static::elabIfexp(Env::emptyCache(), {}, b, pb, ic(1), pi, DAE::SCONST{"a"}, ps, false, std::nullopt);
  }));
  // This read also empties the queue, which the searches further down depend on.
  EXPECT_EQ(messages(),
            "Error: Type error in conditional ( 1). Expected Boolean, got Integer.\n"
            "Error: Type mismatch in if-expression, true branch: 1 has type Integer,  false branch: \"a\" has type "
            "String\n");
  // Each of the two failures also leaves one line in the print buffer, apart from its message in
  // the queue.
  EXPECT_EQ(PrintBuffer::contents(), "- elab_ifexp failed\n- elab_ifexp failed\n");

  // A constant condition without a value: branches that convert fail on the
  // condition alone; branches that cannot be reconciled still mismatch.
  PrintBuffer::clear();
  // Same Boolean type as before, but constant, so the value of b is needed to choose a branch, and
  // the empty environment cannot supply it.
  const Types::Properties pbc = Types::PROP{boolT, Types::Const::C_CONST};
  EXPECT_FALSE(succeeds([&] {
    Static::elabIfexp(Env::emptyCache(), {}, b, pbc, ic(1), pi, DAE::RCONST{2.0}, pr, false, std::nullopt);
  }));
  // The Integer and Real branches are compatible, so a mismatch text must not appear. The check is
  // meaningful only because the earlier mismatch has already been read out of the queue.
  EXPECT_EQ(messages().find("Type mismatch"), std::string::npos);
  EXPECT_FALSE(succeeds([&] {
    Static::elabIfexp(Env::emptyCache(), {}, b, pbc, ic(1), pi, DAE::SCONST{"a"}, ps, false, std::nullopt);
  }));
  // With Integer and String the branch types are compared even though the condition has no value,
  // so the mismatch is reported again.
  EXPECT_NE(messages().find("Type mismatch in if-expression, true branch: 1 has type Integer"), std::string::npos);

  // Constant condition, parameter and constant branches: the least constant of the three,
  // parameter, wins.
  EXPECT_EQ(Static::constIfexp(b, Types::Const::C_CONST, Types::Const::C_PARAM, Types::Const::C_CONST),
            Types::Const::C_PARAM);
  // Types and constness are split into two lists of equal length and order; a plain property
  // becomes a SINGLE_CONST, and a tuple constness is passed on as it is.
  auto [types, consts] = Static::splitProps({pi, Types::PROP_TUPLE{intT, Types::TUPLE_CONST{{}}}});
  EXPECT_EQ(types, (std::vector<Type>{intT, intT}));
  EXPECT_EQ(consts, (std::vector<Types::TupleConst>{Types::SINGLE_CONST{Types::Const::C_CONST}, Types::TUPLE_CONST{{}}}));
}

TEST_F(StaticHelpers, FlatEquationsAsAssignments) {
  // An empty source suffices, as the assignments produced carry none and the elements left over
  // are compared with this same one.
  const DAE::ElementSource src = DAE::ELEMENT_SOURCE{{}, {}, {}, {}};
  const DAE::ComponentRef ab =
      DAE::CREF_QUAL{"a", DAE::ET_OTHER{}, {}, DAE::CREF_IDENT{"b", DAE::ET_BOOL{}, {idx(ic(2))}}};
  // Two equations can be turned into assignments: literals on the right, and on the left a plain
  // name or a qualified one with a literal index.
  const DAE::Element eq1 = DAE::EQUATION{cref(ident("x")), ic(3), src};
  const DAE::Element eq2 = DAE::EQUATION{cref(ab, DAE::ET_BOOL{}), DAE::BCONST{true}, src};
  // Stays an equation because its right side is a sum and not a simple value.
  const DAE::Element sum = DAE::EQUATION{cref(ident("x")), DAE::BINARY{cref(ident("y")), DAE::ADD{DAE::ET_REAL{}}, ic(1)}, src};
  // Stays an equation because of the slice in its left reference.
  const DAE::Element sliced = DAE::EQUATION{cref(ident("a", {DAE::SLICE{ic(1)}})), cref(ident("b")), src};
  const DAE::Element other = DAE::ASSERT{DAE::BCONST{true}, DAE::SCONST{""}, src};
  // The convertible equations are mixed with the others, so the checks below also show that both
  // results keep the input order.
  const DAE::DAElist in{{eq1, sum, eq2, sliced, other}, DAEUtil::emptyDae.functions};
  auto [items, rest] = Convert::fromDAEEqsToAbsynAlg(in);
  const Absyn::Exp x = Absyn::CREF{Absyn::CREF_IDENT{"x", {}}};
  const Absyn::Exp abx =
      Absyn::CREF{Absyn::CREF_QUAL{"a", {}, Absyn::CREF_IDENT{"b", {Absyn::SUBSCRIPT{Absyn::INTEGER{2}}}}}};
  // x = 3 and a.b[2] = true become assignments without comments; the Boolean literal and the
  // subscript are carried over to the Absyn form.
  EXPECT_EQ(items, (std::vector<Absyn::AlgorithmItem>{
                       Absyn::ALGORITHMITEM{Absyn::ALG_ASSIGN{x, Absyn::INTEGER{3}}, std::nullopt},
                       Absyn::ALGORITHMITEM{Absyn::ALG_ASSIGN{abx, Absyn::BOOL{true}}, std::nullopt}}));
  EXPECT_EQ(rest.elements, (std::vector<DAE::Element>{sum, sliced, other}));
  // With nothing to convert, the assignment list is empty and the elements come back unchanged.
  auto [none, same] = Convert::fromDAEEqsToAbsynAlg(DAE::DAElist{{other}, in.functions});
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(same.elements, std::vector<DAE::Element>{other});
  EXPECT_FALSE(succeeds([] { Convert::fromExpCrefToAbsynCref(DAE::WILD{}); }));
}

TEST_F(StaticHelpers, CompiledFunctionBookkeeping) {
  const Absyn::Path f = Absyn::QUALIFIED{"P", Absyn::IDENT{"f"}};
  // A function not in the list gives false with -1 for both numbers and an empty file name, so
  // callers must look at the flag first.
  EXPECT_EQ(Static::isFunctionInCflist({}, f), std::make_tuple(false, -1L, -1.0, std::string()));
  // P.f is entered twice on purpose: the search returns the first match, number 2 with "a.mo", and
  // not the later entry from "b.mo".
  const std::vector<Session::CompiledCFunction> fs = {
      {Absyn::IDENT{"g"}, intT, 1, 1.0, "g.mo"}, {f, intT, 2, 2.0, "a.mo"}, {f, intT, 3, 3.0, "b.mo"}};
  EXPECT_EQ(Static::isFunctionInCflist(fs, f), std::make_tuple(true, 2L, 2.0, std::string("a.mo")));

  const std::string file = ::testing::TempDir() + "zub_static_rebuild.mo";
  { std::ofstream(file) << "x"; }
  const double t = *System::getFileModificationTime(file);
  // Empty file names demand a rebuild even with a build time far in the future.
  EXPECT_TRUE(Static::needToRebuild("", "", 1e12));
  // The two file names must agree: a build newer than the file by 10 seconds does not help when
  // the names differ.
  EXPECT_TRUE(Static::needToRebuild(file, file + "x", t + 10));
  // The only case without a rebuild: same name, file present, and build time later than the last
  // change.
  EXPECT_FALSE(Static::needToRebuild(file, file, t + 10));
  EXPECT_TRUE(Static::needToRebuild(file, file, t));  // built in the second of the change
  EXPECT_TRUE(Static::needToRebuild(file, file, t - 10));
  // Removed before the last check, so that the missing file alone forces the rebuild with
  // arguments that needed none above.
  std::remove(file.c_str());
  EXPECT_TRUE(Static::needToRebuild(file, file, t + 10));  // the file is gone

  EXPECT_EQ(Static::nDims(arrayOf(realT, {2, 3})), 2);
  // A complex type that has an array as its underlying type: the dimensions are counted through
  // it, so Real[3] gives 1.
  const Type record = Type{Types::T_COMPLEX{ClassInf::UNKNOWN{Absyn::IDENT{"R"}}, {}, arrayOf(realT, {3}), std::nullopt},
                           std::nullopt};
  EXPECT_EQ(Static::nDims(record), 1);
  // An enumeration type is not counted as zero-dimensional here; the call fails.
  EXPECT_FALSE(succeeds([] { Static::nDims(Type{Types::T_ENUM{std::nullopt, Absyn::IDENT{"E"}, {}, {}}, std::nullopt}); }));
}

}  // namespace
