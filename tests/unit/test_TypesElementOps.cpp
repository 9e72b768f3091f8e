// The element-wise coercions, list subtyping, submodifier removal, tuple
// constness, type-variable operations and the type-match failure report of
// the type system, with hand-built types and expressions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Exp.hpp"
#include "model/Types.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

using namespace Types;

namespace {

// Wraps a bare type in the record that the type functions take, with the optional second field
// left empty. Types built this way compare equal whenever their structure is equal, so the tests
// can write expected values out in full.
Type ty(TType k) { return Type{std::move(k), std::nullopt}; }
const Type INT = ty(T_INTEGER{{}});
const Type REAL_ = ty(T_REAL{{}});
const Type BOOL_ = ty(T_BOOL{{}});
Type arrayOf(long n, const Type& t) { return ty(T_ARRAY{ArrayDim(n), t}); }
Type listOf(const Type& t) { return ty(T_LIST{t}); }
Type optionOf(const Type& t) { return ty(T_METAOPTION{t}); }
DAE::Exp ic(long i) { return DAE::ICONST{i}; }
DAE::Exp rc(double r) { return DAE::RCONST{r}; }
DAE::Exp cref(const std::string& name, const DAE::ExpType& t) {
  return DAE::CREF{DAE::CREF_IDENT{name, t, {}}, t};
}
DAE::Exp some(const DAE::Exp& e) { return DAE::META_OPTION{e}; }
DAE::Exp toReal(const DAE::Exp& e) { return DAE::CAST{DAE::ET_REAL{}, e}; }

// The match function that records what it is given, in call order. It gives
// the expression back with the expected type and puts a binding named after
// the expression in front of the bindings; it fails on an expression whose
// text is in `refuse`.
std::vector<std::string> calls;
// Compared with the printed text of an expression, not with its structure: an entry "2" makes the
// match function fail on whatever prints as 2. Like the call list it is a global, because the
// match function is passed as a plain function and has no other place for its state. The fixture
// empties both.
std::vector<std::string> refuse;
// The actual type and the flag are ignored, so a test that uses this function sees only the order
// of calls, the expected type handed in and the way bindings are threaded from one call to the
// next.
MatchResult recordingMatch(const DAE::Exp& e, const Type&, const Type& expected, const PolymorphicBindings& b,
                           bool) {
  const std::string text = Exp::printExpStr(e);
  // Recorded before the refusal check, so a refused expression still shows up in the call list.
  calls.push_back(text);
  for (const std::string& r : refuse)
    if (r == text) fail();
  PolymorphicBindings b1 = b;
  // Inserting at the front turns the binding list into a reversed call history: calls "2" then "1"
  // on top of "start" give "1", "2", "start". A callee that dropped or restarted the bindings
  // between two calls would lose names here.
  b1.insert(b1.begin(), PolymorphicBinding{text, expected});
  return {e, expected, b1};
}

// Drops the types and keeps the names in list order, since the order in which bindings were added
// is what the tests compare.
std::vector<std::string> bindingNames(const PolymorphicBindings& b) {
  std::vector<std::string> names;
  for (const auto& [n, t] : b) names.push_back(n);
  return names;
}

// Options, the error buffer and the two recording lists are shared by the whole test program, so
// they are reset both before and after a test. Without that, a debug flag or a refused text set in
// one test would change the output of the next.
class TypesElementOps : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    ZubOptions::resetState();
    PrintBuffer::resetState();
    calls.clear();
    refuse.clear();
  }
  // Takes one command line argument and may be called in the middle of a test, so the same call
  // can be checked first without a flag and then with it.
  static void flags(const std::string& f) { ZubOptions::parseArgs({f}); }
  // A non-empty starting list shows that bindings passed in come back. With an empty one, a
  // function that returned a fresh list would look the same as one that passes its input through.
  const PolymorphicBindings start{{"start", INT}};
};

// ---------------------------------------------------------------------------
// Element-wise coercion.

TEST_F(TypesElementOps, TupleElementsThatFitStayUnchanged) {
  // Integer and Real to Real and Real: the Real element needs no conversion.
  auto [es, ts, b] = typeConvertList({ic(1), rc(2.0)}, {INT, REAL_}, {REAL_, REAL_}, start, recordingMatch, false);
  // Only the Integer is wrapped in a cast. The constant 2.0 already has the expected type and
  // comes back as it went in.
  EXPECT_EQ(es, (std::vector<DAE::Exp>{toReal(ic(1)), rc(2.0)}));
  EXPECT_EQ(ts, (std::vector<Type>{REAL_, REAL_}));
  // The match function adds a binding on each successful call, so an unchanged list also shows
  // that plain Integer to Real conversion gets by without its bindings.
  EXPECT_EQ(b, start);
  // An element of a subtype keeps its own (actual) type.
  auto [es2, ts2, b2] = typeConvertList({ic(1)}, {INT}, {INT}, start, recordingMatch, false);
  EXPECT_EQ(es2, std::vector<DAE::Exp>{ic(1)});
  EXPECT_EQ(ts2, std::vector<Type>{INT});
  // The types passed beside the expressions decide, not the expressions: 1 is an integer constant,
  // but it is declared Boolean here, and Boolean does not convert to Real.
  EXPECT_THROW(typeConvertList({ic(1)}, {BOOL_}, {REAL_}, start, recordingMatch, false), Failure);
}

TEST_F(TypesElementOps, TupleElementsLastToFirst) {
  flags("+g=Tarsk");
  const Type from = optionOf(INT), to = optionOf(REAL_);
  // Two expressions, three types of each kind: the extra types are ignored.
  auto [es, ts, b] = typeConvertList({some(ic(1)), some(ic(2))}, {from, from, from}, {to, to, to}, start,
                                     recordingMatch, false);
  // The recorded texts are those of the values inside the options, because the conversion unwraps
  // an option before it calls the match function. The second element is handled first.
  EXPECT_EQ(calls, (std::vector<std::string>{"2", "1"}));
  EXPECT_EQ(bindingNames(b), (std::vector<std::string>{"1", "2", "start"}));
  // The results are in the original order although the work ran backwards. The options look
  // unchanged because the recording function returns its expression as it got it; the conversion
  // shows in the types alone.
  EXPECT_EQ(es, (std::vector<DAE::Exp>{some(ic(1)), some(ic(2))}));
  EXPECT_EQ(ts, (std::vector<Type>{to, to}));
  // Needed so that the emptiness check after the failing call speaks about that call and not about
  // the two recorded above.
  calls.clear();
  // A type list shorter than the expressions fails before any conversion.
  EXPECT_THROW(typeConvertList({some(ic(1)), some(ic(2))}, {from}, {to, to}, start, recordingMatch, false), Failure);
  EXPECT_TRUE(calls.empty());
  // Empty input is a success, not a failure: nothing is converted and the bindings come back
  // untouched.
  auto [none, noTypes, same] = typeConvertList({}, {}, {}, start, recordingMatch, false);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(same, start);
}

TEST_F(TypesElementOps, MatrixEntriesLastToFirst) {
  flags("+g=Tarsk");
  // The rows have different lengths and all flags start as false, so the checks below can tell the
  // row order from the order within a row, and a computed flag from a copied one.
  const std::vector<std::vector<DAE::MatrixEntry>> rows = {{{some(ic(1)), false}, {some(ic(2)), false}},
                                                           {{some(ic(3)), false}}};
  auto [converted, b] = typeConvertMatrix(rows, optionOf(INT), optionOf(REAL_), ArrayDim(2), ArrayDim(2), start,
                                          recordingMatch, false);
  // Backwards on both levels: the last row first, and within the first row entry 2 before entry 1.
  EXPECT_EQ(calls, (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(bindingNames(b), (std::vector<std::string>{"1", "2", "3", "start"}));
  // The scalar flags follow the expected element type, which is no array.
  ASSERT_EQ(converted.size(), 2u);
  EXPECT_EQ(converted[0], (std::vector<DAE::MatrixEntry>{{some(ic(1)), true}, {some(ic(2)), true}}));
  EXPECT_EQ(converted[1], (std::vector<DAE::MatrixEntry>{{some(ic(3)), true}}));

  // Array entries where arrays are expected: flags false, whatever they were.
  const DAE::ExpType intVector = DAE::ET_ARRAY{DAE::ET_INT{}, {2}};
  // These entries start with true, the opposite of what is expected, so a flag that was merely
  // copied would be noticed. The cast goes around the whole vector and keeps its dimension 2.
  auto [row, b2] = typeConvertMatrixRow({{cref("x", intVector), true}, {cref("y", intVector), true}},
                                        arrayOf(2, INT), arrayOf(2, REAL_), std::nullopt, std::nullopt, start,
                                        recordingMatch, false);
  const DAE::ExpType realVector = DAE::ET_ARRAY{DAE::ET_REAL{}, {2}};
  EXPECT_EQ(row, (std::vector<DAE::MatrixEntry>{{DAE::CAST{realVector, cref("x", intVector)}, false},
                                                {DAE::CAST{realVector, cref("y", intVector)}, false}}));
  EXPECT_THROW(typeConvertMatrix({{{ic(1), true}}}, BOOL_, REAL_, std::nullopt, std::nullopt, start,
                                 recordingMatch, false),
               Failure);
  // A matrix without rows succeeds for types that would otherwise need a conversion, and leaves
  // the bindings alone.
  auto [empty, same] = typeConvertMatrix({}, INT, REAL_, std::nullopt, std::nullopt, start, recordingMatch, false);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(same, start);
}

TEST_F(TypesElementOps, MatrixToListInReadingOrder) {
  const Type actual = arrayOf(2, arrayOf(2, INT));
  const Type expected = listOf(listOf(INT));
  // The second row holds one expression although the array type says 2, and the conversion still
  // succeeds: the row lengths are not held against the dimension.
  auto [lists, t, b] = typeConvertMatrixToList({{ic(1), ic(2)}, {ic(3)}}, actual, expected, start,
                                               recordingMatch, false);
  // Each element goes through the match function even though Integer is both given and expected,
  // and the walk runs forwards, unlike the element-wise conversions of tuples and matrices above.
  EXPECT_EQ(calls, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(bindingNames(b), (std::vector<std::string>{"3", "2", "1", "start"}));
  EXPECT_EQ(lists, (std::vector<DAE::Exp>{DAE::LIST{DAE::ET_INT{}, {ic(1), ic(2)}}, DAE::LIST{DAE::ET_INT{}, {ic(3)}}}));
  EXPECT_EQ(t, listOf(listOf(INT)));

  auto [none, noType, same] = typeConvertMatrixToList({}, actual, expected, start, recordingMatch, false);
  EXPECT_TRUE(none.empty());
  // Without a row there is no element type to build on, so the result has no type rather than the
  // expected list type. Code that uses the returned type has to be ready for this.
  EXPECT_EQ(noType, ty(T_NOTYPE{}));
  EXPECT_EQ(same, start);
  EXPECT_EQ(PrintBuffer::errorContents(), "");

  // A failure in the k-th row writes the text k times (under "types").
  flags("+d=types");
  // The empty second row is what fails, so k is 2 and the line comes twice. An empty list is fine
  // for matchTypeList itself, which is why none of its lines appears in front.
  EXPECT_THROW(typeConvertMatrixToList({{ic(1)}, {}}, actual, expected, start, recordingMatch, true), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(), "- typeConvertMatrixToList failed\n- typeConvertMatrixToList failed\n");
  // The buffer collects text until it is cleared, and the comparisons are exact, so it is emptied
  // between two failing calls.
  PrintBuffer::clearError();
  // One list level is missing in the expected type. This is already noticed at the first row,
  // hence a single line.
  EXPECT_THROW(typeConvertMatrixToList({{ic(1)}}, actual, listOf(INT), start, recordingMatch, true), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(), "- typeConvertMatrixToList failed\n");
  PrintBuffer::clearError();
  // The row's own match failure comes first.
  refuse = {"2"};
  // The refused 2 is the second expression of the first row: two lines from the walk along the
  // row, then one from the walk over the rows.
  EXPECT_THROW(typeConvertMatrixToList({{ic(1), ic(2)}}, actual, expected, start, recordingMatch, true), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(),
            "- matchTypeList failed\n- matchTypeList failed\n- typeConvertMatrixToList failed\n");
}

TEST_F(TypesElementOps, MatchTypeList) {
  // Here one actual type and one expected type serve for all expressions, and the result repeats
  // the type that the match function returned for each of them. The calls run first to last.
  auto [es, ts, b] = matchTypeList({ic(1), ic(2)}, INT, REAL_, start, recordingMatch, false);
  EXPECT_EQ(calls, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(es, (std::vector<DAE::Exp>{ic(1), ic(2)}));
  EXPECT_EQ(ts, (std::vector<Type>{REAL_, REAL_}));
  EXPECT_EQ(bindingNames(b), (std::vector<std::string>{"2", "1", "start"}));
  // The print flag is on, yet an empty list has nothing to report, because it is a success.
  auto [none, noTypes, same] = matchTypeList({}, INT, REAL_, start, recordingMatch, true);
  EXPECT_TRUE(none.empty() && noTypes.empty());
  EXPECT_EQ(same, start);

  flags("+d=types");
  refuse = {"3"};
  // Without the print flag nothing is written; with it, a failure at the
  // third expression is reported three times.
  EXPECT_THROW(matchTypeList({ic(1), ic(2), ic(3)}, INT, REAL_, start, recordingMatch, false), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  // The fourth expression is never reached. The number of lines tells how deep the walk was when
  // it failed, not how long the list is: three lines for four expressions.
  EXPECT_THROW(matchTypeList({ic(1), ic(2), ic(3), ic(4)}, INT, REAL_, start, recordingMatch, true), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(), "- matchTypeList failed\n- matchTypeList failed\n- matchTypeList failed\n");
}

TEST_F(TypesElementOps, ListMatchSuperType) {
  // Unlike matchTypeList this takes one actual type per expression, and it returns no types, only
  // the expressions and the bindings.
  auto [es, b] = listMatchSuperType2({ic(1), ic(2)}, {INT, INT}, REAL_, start, recordingMatch, false);
  EXPECT_EQ(calls, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(bindingNames(b), (std::vector<std::string>{"2", "1", "start"}));
  auto [none, same] = listMatchSuperType2({}, {}, REAL_, start, recordingMatch, false);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(same, start);

  flags("+d=failtrace");
  const std::string line = "- Types.listMatchSuperType2 failed: ";
  // Types left over: the level without expressions fails silently, the one
  // before it writes its expression.
  EXPECT_THROW(listMatchSuperType2({ic(7)}, {INT, INT}, REAL_, start, recordingMatch, false), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(), line + "7\n");
  PrintBuffer::clearError();
  // Expressions left over: innermost level first.
  EXPECT_THROW(listMatchSuperType2({ic(7), ic(8)}, {INT}, REAL_, start, recordingMatch, false), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(), line + "8\n" + line + "7\n");
  PrintBuffer::clearError();
  // The walk stops at 8, so 9 leaves no line. The text equals that of the case before: a refused
  // match and a missing type are reported alike.
  refuse = {"8"};
  EXPECT_THROW(listMatchSuperType2({ic(7), ic(8), ic(9)}, {INT, INT, INT}, REAL_, start, recordingMatch, false),
               Failure);
  EXPECT_EQ(PrintBuffer::errorContents(), line + "8\n" + line + "7\n");
}

TEST_F(TypesElementOps, LiftExpType) {
  // Only a cast carries a type that can be lifted here; a plain constant comes back unchanged.
  EXPECT_EQ(liftExpType(ic(1), ArrayDim(3)), ic(1));
  // The dimension is wrapped around the target type of the cast, while the operand stays as it
  // was: a cast to Real becomes a cast to an array of 3 Reals, still around the scalar 1. An
  // unknown dimension is carried along as unknown.
  EXPECT_EQ(liftExpType(toReal(ic(1)), ArrayDim(3)), DAE::Exp(DAE::CAST{DAE::ET_ARRAY{DAE::ET_REAL{}, {3}}, ic(1)}));
  EXPECT_EQ(liftExpType(toReal(ic(1)), std::nullopt),
            DAE::Exp(DAE::CAST{DAE::ET_ARRAY{DAE::ET_REAL{}, {std::nullopt}}, ic(1)}));
}

// ---------------------------------------------------------------------------
// List subtyping and modifier removal.

Var var(const std::string& name, const Type& t, Absyn::Direction dir = Absyn::Direction::BIDIR,
        bool protected_ = false, Binding binding = UNBOUND{}) {
  // The defaults describe a public variable without direction or binding, so a test names only
  // what matters to it.
  return Var{name,
             Attributes{false, false, SCode::Accessibility::READ_WRITE, SCode::Variability::VAR, dir,
                        Absyn::InnerOuter::UNSPECIFIED},
             protected_, t, std::move(binding)};
}

TEST_F(TypesElementOps, SubtypesOfLists) {
  EXPECT_TRUE(subtypeTypelist({}, {}));
  EXPECT_TRUE(subtypeTypelist({INT, REAL_}, {INT, REAL_}));
  // The lists must have the same length. Both directions are checked because in each the common
  // beginning fits, and a walk that stopped at the end of the shorter list would accept one of
  // them.
  EXPECT_FALSE(subtypeTypelist({INT}, {INT, INT}));
  EXPECT_FALSE(subtypeTypelist({INT, INT}, {INT}));
  EXPECT_FALSE(subtypeTypelist({INT, INT}, {INT, BOOL_}));
  // For variables the rule is looser than for types: the first list may have more components, and
  // in any order, but it needs each name of the second with a fitting type.
  EXPECT_TRUE(subtypeVarlist({var("a", INT)}, {}));
  EXPECT_TRUE(subtypeVarlist({var("b", REAL_), var("a", INT), var("c", BOOL_)}, {var("a", INT), var("b", REAL_)}));
  EXPECT_FALSE(subtypeVarlist({var("a", INT)}, {var("a", INT), var("missing", INT)}));
  EXPECT_FALSE(subtypeVarlist({var("a", INT)}, {var("a", BOOL_)}));
}

SCode::Element component(const std::string& name) {
  return SCode::COMPONENT{name,
                          Absyn::InnerOuter::UNSPECIFIED,
                          false,
                          false,
                          false,
                          SCode::ATTR{{}, false, false, SCode::Accessibility::READ_WRITE, SCode::Variability::VAR,
                                      Absyn::Direction::BIDIR},
                          Absyn::TPATH{Absyn::IDENT{"Real"}, std::nullopt},
                          SCode::NOMOD{},
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt};
}

TEST_F(TypesElementOps, RemovalOfSubmodifiers) {
  const Mod mod = MOD{false, Absyn::Each::NON_EACH, {}, std::nullopt};
  const Mod redecl = REDECL{false, {}};
  // The redeclaration occurs once under a name and once under an index, and "a" occurs twice with
  // different modifiers. This separates filtering by kind, by name and by content.
  const std::vector<SubMod> subs = {NAMEMOD{"a", mod}, NAMEMOD{"b", redecl}, IDXMOD{{1}, redecl},
                                    NAMEMOD{"c", NOMOD{}}, NAMEMOD{"a", NOMOD{}}};
  // Only the named redeclaration goes. The one under an index stays although it holds the same
  // modifier, and the order of the rest is kept.
  EXPECT_EQ(removeRedecl(subs),
            (std::vector<SubMod>{NAMEMOD{"a", mod}, IDXMOD{{1}, redecl}, NAMEMOD{"c", NOMOD{}}, NAMEMOD{"a", NOMOD{}}}));
  EXPECT_TRUE(removeRedecl({}).empty());
  // Every entry of the name goes, compared case-sensitively; IDXMOD stays.
  EXPECT_EQ(removeModInSubs(subs, "a"),
            (std::vector<SubMod>{NAMEMOD{"b", redecl}, IDXMOD{{1}, redecl}, NAMEMOD{"c", NOMOD{}}}));
  EXPECT_EQ(removeModInSubs(subs, "A"), subs);

  const SCode::Element unnamed = SCode::EXTENDS{Absyn::IDENT{"Base"}, SCode::NOMOD{}, std::nullopt};
  const std::vector<std::pair<SCode::Element, Mod>> pairs = {
      {component("x"), NOMOD{}}, {component("y"), mod}, {component("x"), mod}, {unnamed, NOMOD{}}};
  // Both entries for "x" go, whether their modifier is empty or not: the element's name decides,
  // and the modifier beside it plays no part.
  EXPECT_EQ(removeRedeclareMods(pairs, "x"),
            (std::vector<std::pair<SCode::Element, Mod>>{{component("y"), mod}, {unnamed, NOMOD{}}}));
  EXPECT_EQ(removeRedeclareMods(pairs, ""),
            (std::vector<std::pair<SCode::Element, Mod>>{
                {component("x"), NOMOD{}}, {component("y"), mod}, {component("x"), mod}}));
}

// ---------------------------------------------------------------------------
// Tuple constness.

TupleConst sc(Const c) { return SINGLE_CONST{c}; }
TupleConst tc(std::vector<TupleConst> elements) { return TUPLE_CONST{std::move(elements)}; }
// From most to least constant; the short names keep the table of tuples below readable.
const Const C = Const::C_CONST, P = Const::C_PARAM, V = Const::C_VAR;

TEST_F(TypesElementOps, TupleConstness) {
  using Reducer = Const (*)(const TupleConst&);
  // An empty expected value means that the call must fail. The "any" rows do not give the most
  // constant element: {P, V} gives V, the last one, while a C_CONST settles the result at once, so
  // {C, {}} never trips over the empty tuple. In the "all" rows the first element that is not
  // C_CONST decides: {C, P, V} gives P, not V.
  const struct {
    const char* name;
    Reducer reduce;
    TupleConst tuple;
    std::optional<Const> expected;
  } cases[] = {
      {"any {P, V}", propTupleAnyConst, tc({sc(P), sc(V)}), V},
      {"any {V, P}", propTupleAnyConst, tc({sc(V), sc(P)}), P},
      {"any {P, P, V}", propTupleAnyConst, tc({sc(P), sc(P), sc(V)}), V},
      {"any {V, P, C}", propTupleAnyConst, tc({sc(V), sc(P), sc(C)}), C},
      {"any {C, {}}", propTupleAnyConst, tc({sc(C), tc({})}), C},
      {"any {{V, C}}", propTupleAnyConst, tc({tc({sc(V), sc(C)})}), C},
      {"any {}", propTupleAnyConst, tc({}), std::nullopt},
      {"any single", propTupleAnyConst, sc(P), P},
      {"all {C, P, V}", propTupleAllConst, tc({sc(C), sc(P), sc(V)}), P},
      {"all {V, P}", propTupleAllConst, tc({sc(V), sc(P)}), V},
      {"all {C, C}", propTupleAllConst, tc({sc(C), sc(C)}), C},
      {"all {V, {}}", propTupleAllConst, tc({sc(V), tc({})}), V},
      {"all {C, {}}", propTupleAllConst, tc({sc(C), tc({})}), std::nullopt},
      {"all {}", propTupleAllConst, tc({}), std::nullopt},
      {"least {}", elabTypePropToConst2, tc({}), std::nullopt},
      {"least single", elabTypePropToConst2, sc(V), V},
  };
  for (const auto& c : cases) {
    // All rows share the same two assertions, so without the name in the trace a failed check
    // would not tell which row it belongs to.
    SCOPED_TRACE(c.name);
    if (c.expected)
      EXPECT_EQ(c.reduce(c.tuple), *c.expected);
    else
      EXPECT_THROW(c.reduce(c.tuple), Failure);
  }
  // An empty element list counts as constant here, whereas the empty tuple given to
  // elabTypePropToConst2 is a failure, as the table shows.
  EXPECT_EQ(elabTypePropToConst3({}), C);
  // Without failtrace the failures are silent.
  EXPECT_EQ(PrintBuffer::errorContents(), "");
}

TEST_F(TypesElementOps, LeastConstantLeaf) {
  // Leaves at any depth count: the P inside the nested tuple outweighs the two C around it.
  EXPECT_EQ(elabTypePropToConst2(tc({tc({sc(C), sc(P)}), sc(C)})), P);
  EXPECT_EQ(elabTypePropToConst2(tc({sc(C), sc(V), sc(P)})), V);
  // V is already the least constant value, but the rest is still examined, so the empty tuple
  // makes the whole call fail. The position of an empty tuple therefore does not hide it, as it
  // can in the "any" and "all" functions.
  EXPECT_THROW(elabTypePropToConst2(tc({sc(V), tc({})})), Failure);
  EXPECT_EQ(elabTypePropToConst3({sc(P), tc({sc(C)})}), P);
  EXPECT_THROW(elabTypePropToConst3({sc(P), tc({})}), Failure);
}

TEST_F(TypesElementOps, TupleConstnessFailureTrace) {
  flags("+d=failtrace");
  // Each element is evaluated once: the nested empty tuple writes its line
  // once, then each level of the walk over the outer tuple writes its own
  // tuple (the elements from that level on), innermost first.
  const TupleConst t = tc({sc(P), tc({})});
  EXPECT_THROW(propTupleAnyConst(t), Failure);
  const std::string any = "- prop_tuple_any_const failed: ";
  EXPECT_EQ(PrintBuffer::errorContents(), any + unparseTupleconst(tc({})) + "\n" + any +
                                              unparseTupleconst(tc({tc({})})) + "\n" + any + unparseTupleconst(t) +
                                              "\n");
  PrintBuffer::clearError();
  // The first element has to be C_CONST: with P or V in its place the result would be settled
  // before the empty tuple was looked at, and nothing would be written.
  EXPECT_THROW(propTupleAllConst(tc({sc(C), tc({})})), Failure);
  const std::string all = "- prop_tuple_all_const failed: ";
  EXPECT_EQ(PrintBuffer::errorContents(), all + unparseTupleconst(tc({})) + "\n" + all +
                                              unparseTupleconst(tc({tc({})})) + "\n" + all +
                                              unparseTupleconst(tc({sc(C), tc({})})) + "\n");
  PrintBuffer::clearError();
  // Nested empty tuples: one line per level, not doubled at each level.
  TupleConst deep = tc({});
  // Twenty wrappers around the first empty tuple make 21 levels, hence 21 lines. If each level
  // evaluated its element twice, the innermost tuple alone would be evaluated 2 to the power of 20
  // times.
  for (int i = 0; i < 20; ++i) deep = tc({deep});
  EXPECT_THROW(propTupleAnyConst(deep), Failure);
  const std::string trace = PrintBuffer::errorContents();
  size_t lines = 0;
  for (char ch : trace) lines += ch == '\n';
  EXPECT_EQ(lines, 21u);
  PrintBuffer::clearError();
  // This function stays silent even with failtrace on, unlike the two above.
  EXPECT_THROW(elabTypePropToConst2(tc({})), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(), "");
}

// ---------------------------------------------------------------------------
// The variables of types.

TEST_F(TypesElementOps, VariableConversions) {
  const Var v = convertFromExpToTypesVar(DAE::ExpVar{"x", DAE::ET_REAL{}});
  // The expression variable has only a name and a type, so the remaining fields take fixed values,
  // the same as the defaults of the helper: public, no direction, unbound.
  EXPECT_EQ(v, var("x", expTypetoTypesType(DAE::ET_REAL{})));
  EXPECT_EQ(convertFromTypesToExpVar(var("y", INT)), (DAE::ExpVar{"y", DAE::ET_INT{}}));

  // The failure line goes to standard output whatever the flags. The
  // expression type of a type never fails (any type gives ET_OTHER), so the
  // way from types has nothing to report.
  testing::internal::CaptureStdout();
  EXPECT_THROW(convertFromExpToTypesVar(DAE::ExpVar{"f", DAE::ET_FUNCTION_NAME{}}), Failure);
  EXPECT_EQ(convertFromTypesToExpVar(var("a", ty(T_ANYTYPE{std::nullopt}))), (DAE::ExpVar{"a", DAE::ET_OTHER{}}));
  // Ends the capture and returns all that was written since it began. The single line belongs to
  // the first call, which shows that the second wrote nothing.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "error in convertFromExpToTypesVar\n");
  EXPECT_EQ(PrintBuffer::errorContents(), "");
}

TEST_F(TypesElementOps, InputAndOutputVariables) {
  // These predicates answer by returning or by throwing, so there is no value to compare. A
  // protected variable is refused even when its direction is right.
  EXPECT_NO_THROW(isInputVar(var("u", REAL_, Absyn::Direction::INPUT)));
  EXPECT_THROW(isInputVar(var("u", REAL_, Absyn::Direction::INPUT, true)), Failure);
  EXPECT_THROW(isInputVar(var("y", REAL_, Absyn::Direction::OUTPUT)), Failure);
  EXPECT_NO_THROW(isOutputVar(var("y", REAL_, Absyn::Direction::OUTPUT)));
  EXPECT_THROW(isOutputVar(var("y", REAL_, Absyn::Direction::OUTPUT, true)), Failure);
  EXPECT_THROW(isOutputVar(var("x", REAL_)), Failure);
}

TEST_F(TypesElementOps, FunctionTypePieces) {
  EXPECT_EQ(makeReturnTypeTuple({var("a", INT), var("b", REAL_)}), (std::vector<Type>{INT, REAL_}));
  EXPECT_TRUE(makeReturnTypeTuple({}).empty());

  auto [exps, types] = makeDummyExpAndTypeLists({INT, REAL_, BOOL_});
  const DAE::Exp dummy = cref("#DummyExp#", DAE::ET_OTHER{});
  const Type boxed = ty(T_BOXED{ty(T_NOTYPE{})});
  // The types passed in only set the number of results: three different types give three equal
  // dummies and three equal boxed types.
  EXPECT_EQ(exps, (std::vector<DAE::Exp>(3, dummy)));
  EXPECT_EQ(types, (std::vector<Type>(3, boxed)));
  auto [noExps, noTypes] = makeDummyExpAndTypeLists({});
  EXPECT_TRUE(noExps.empty() && noTypes.empty());

  EXPECT_EQ(printDimensionStr(ArrayDim(3)), "3");
  EXPECT_EQ(printDimensionStr(std::nullopt), ":");
  // The name "a" is there twice with different types, so comparing the result with the first entry
  // shows that the first match wins.
  const std::vector<Var> vars = {var("a", INT), var("b", REAL_), var("a", BOOL_)};
  EXPECT_EQ(lookupComponent2(vars, "a"), vars[0]);
  EXPECT_EQ(lookupComponent2(vars, "b"), vars[1]);
  EXPECT_THROW(lookupComponent2(vars, "B"), Failure);
}

TEST_F(TypesElementOps, ExpressionsOfATypeInOrder) {
  const DAE::Exp e1 = ic(1), e2 = ic(2), e3 = ic(3), e4 = ic(4);
  // The expression sits in the binding of an attribute inside the type, not in the variable that
  // has the type. This is how the tests below give a type expressions of its own.
  const Type withStart = ty(T_REAL{{var("start", REAL_, Absyn::Direction::BIDIR, false, EQBOUND{e1, std::nullopt, C})}});
  const Var field = var("f", withStart, Absyn::Direction::BIDIR, false, EQBOUND{e2, std::nullopt, C});
  // The expressions of the type come before the variable's own binding.
  EXPECT_EQ(getAllExpsVar(field), (std::vector<DAE::Exp>{e1, e2}));
  // A binding to a value holds no expression to collect, so it adds nothing.
  EXPECT_TRUE(getAllExpsVar(var("v", INT, Absyn::Direction::BIDIR, false, VALBOUND{Values::INTEGER{1}})).empty());
  EXPECT_EQ(getAllExpsVar(var("v", INT, Absyn::Direction::BIDIR, false, EQBOUND{e3, std::nullopt, P})),
            std::vector<DAE::Exp>{e3});

  const Type argType = ty(T_INTEGER{{var("min", INT, Absyn::Direction::BIDIR, false, EQBOUND{e3, std::nullopt, C})}});
  // The expression is placed below an array, so it is found only if the walk goes on into the
  // element type.
  const Type resultType = ty(T_ARRAY{ArrayDim(2), ty(T_BOOL{{var("start", BOOL_, Absyn::Direction::BIDIR, false,
                                                                  EQBOUND{e4, std::nullopt, C})}})});
  // The result type's expressions before the arguments'.
  EXPECT_EQ(getAllExpsTt(T_FUNCTION{{{"a", argType}, {"b", withStart}}, resultType, DAE::InlineType::NO_INLINE}),
            (std::vector<DAE::Exp>{e4, e3, e1}));
  EXPECT_EQ(getAllExpsTt(T_TUPLE{{withStart, argType}}), (std::vector<DAE::Exp>{e1, e3}));
  EXPECT_EQ(getAllExpsTt(T_LIST{ty(T_BOXED{withStart})}), std::vector<DAE::Exp>{e1});
  EXPECT_TRUE(getAllExpsTt(T_NOTYPE{}).empty());
  EXPECT_TRUE(getAllExpsTt(T_POLYMORPHIC{"A"}).empty());

  // These two kinds are failures and not empty results, in contrast to the two kinds above that
  // simply hold no expressions.
  EXPECT_THROW(getAllExpsTt(T_ANYTYPE{std::nullopt}), Failure);
  EXPECT_THROW(getAllExpsTt(T_METARECORD{0, {}}), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(), "");
}

TEST_F(TypesElementOps, ExpressionsOfATypeFailureTrace) {
  flags("+d=failtrace");
  EXPECT_THROW(getAllExpsTt(T_ANYTYPE{std::nullopt}), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(),
            "-- Types.getAllExpsTt failed " + unparseType(ty(T_ANYTYPE{std::nullopt})) + "\n");
  PrintBuffer::clearError();
  // A failing part: its own line first, then the enclosing kind's.
  EXPECT_THROW(getAllExpsTt(T_LIST{ty(T_ANYTYPE{std::nullopt})}), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(),
            "-- Types.getAllExpsTt failed " + unparseType(ty(T_ANYTYPE{std::nullopt})) + "\n" +
                "-- Types.getAllExpsTt failed " + unparseType(listOf(ty(T_ANYTYPE{std::nullopt}))) + "\n");
}

// ---------------------------------------------------------------------------
// The failure report.

TEST_F(TypesElementOps, FailureReport) {
  const DAE::Exp e = cref("x", DAE::ET_INT{});
  printFailure("types", "matchTypeRegular", e, INT, BOOL_);
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  flags("+d=types");
  printFailure("types", "matchTypeRegular", e, INT, BOOL_);
  EXPECT_EQ(PrintBuffer::errorContents(), "- Types.matchTypeRegular failed on:x  type:" + printTypeStr(INT) +
                                              " differs from expected\n  type:" + printTypeStr(BOOL_) + "\n");
  PrintBuffer::clearError();
  // The flag named decides; the text goes out under "types" only.
  printFailure("failtrace", "matchTypePolymorphic", e, INT, BOOL_);
  // Only "types" is on at this point, so a report under "failtrace" is held back although its
  // output channel is open.
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  flags("+d=types,failtrace");
  // Both flags are needed for this report. The types differ from those of the first report, and
  // the order stays: the actual type first, then the expected one.
  printFailure("failtrace", "matchTypePolymorphic", e, REAL_, INT);
  EXPECT_EQ(PrintBuffer::errorContents(), "- Types.matchTypePolymorphic failed on:x  type:" + printTypeStr(REAL_) +
                                              " differs from expected\n  type:" + printTypeStr(INT) + "\n");
}

}  // namespace
