// The parts of call elaboration that work on typed values alone: argument
// slots, vectorised calls, promotion, references to small arrays as arrays,
// matrix joins, type helpers, function types and iterator unrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Exp.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "model/Error.hpp"

namespace {

using Types::Type;

Type realT() { return Type{Types::T_REAL{}, std::nullopt}; }
Type intT() { return Type{Types::T_INTEGER{}, std::nullopt}; }
Type arr(Types::ArrayDim d, const Type& t) { return Type{Types::T_ARRAY{d, t}, std::nullopt}; }

DAE::Exp cref(const std::string& name, const Type& t) {
  const DAE::ExpType et = Types::elabType(t);
  return DAE::CREF{DAE::CREF_IDENT{name, et, {}}, et};
}
DAE::Exp ic(long i) { return DAE::ICONST{i}; }
std::string str(const DAE::Exp& e) { return Exp::printExpStr(e); }
Types::Properties prop(const Type& t, Types::Const c = Types::Const::C_VAR) {
  return Types::PROP{t, c};
}

class CallShapes : public ::testing::Test {
 protected:
  void SetUp() override {
    ZubOptions::resetState();
    ErrorQueue::resetState();
    PrintBuffer::resetState();
  }
  // The queued messages, one line each, oldest first; empties the queue.
  static std::string messages() { return Error::printMessagesStr(); }
};

TEST_F(CallShapes, SlotsAreFilledAndPrinted) {
  EXPECT_TRUE(Static::makeEmptySlots({}).empty());
  EXPECT_EQ(Static::printSlotsStr({}), "");
  const std::vector<Static::Slot> s =
      Static::makeEmptySlots({{"a", realT()}, {"b", realT()}, {"c", realT()}});
  // Without type checks the slot takes the argument's type; the others stay.
  std::vector<Static::Slot> f = Static::fillSlot({"b", intT()}, ic(1), {}, s, false);
  EXPECT_EQ(f[0], s[0]);
  EXPECT_EQ(f[2], s[2]);
  EXPECT_EQ(Static::printSlotsStr(f),
            "SLOT(Real a, not filled, , [])\nSLOT(Integer b, filled, 1, [])\n"
            "SLOT(Real c, not filled, , [])\n");
  // A vectorised argument lists its dimensions.
  f = Static::fillSlot({"a", realT()}, cref("v", arr(3, realT())), {3L}, s, true);
  EXPECT_EQ(Static::printSlotsStr({f[0]}), "SLOT(Real a, filled, v, [3])\n");
  // The value list skips slots without a value; type checks keep the type.
  f = Static::fillSlot({"c", intT()}, ic(3), {}, Static::fillSlot({"a", intT()}, ic(1), {}, s, true),
                       true);
  EXPECT_EQ(Exp::printExpListStr(Static::expListFromSlots(f)), "1, 3");
  EXPECT_EQ(f[0].argument.second, realT());
  EXPECT_EQ(Static::funcargLstFromSlots(f).size(), 3u);
}

TEST_F(CallShapes, SlotMisuseIsReportedPerLevel) {
  const std::vector<Static::Slot> ab = Static::fillSlot(
      {"b", realT()}, ic(2), {},
      Static::fillSlot({"a", realT()}, ic(1), {},
                       Static::makeEmptySlots({{"a", realT()}, {"b", realT()}}), true),
      true);
  // The queue keeps one of several equal messages in a row.
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"a", "Error: Slot a allready filled\nError: No such argument a\n"},
      {"b", "Error: Slot b allready filled\nError: No such argument b\n"},
      {"x", "Error: No such argument x\n"},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(Static::fillSlot({c.name, realT()}, ic(5), {}, ab, true), Failure) << c.name;
    EXPECT_EQ(messages(), c.expected) << c.name;
  }
}

TEST_F(CallShapes, SlotsAgreeOnVectorDimensions) {
  auto slot = [](const char* n, std::vector<Types::ArrayDim> dims) {
    return Static::Slot{{n, realT()}, true, ic(0), std::move(dims)};
  };
  using Dims = std::vector<Types::ArrayDim>;
  EXPECT_EQ(Static::slotsVectorizable({slot("a", {}), slot("b", {})}), Dims{});
  EXPECT_EQ(Static::slotsVectorizable({slot("a", {}), slot("b", {2L, 3L}), slot("c", {2L, 3L})}),
            (Dims{2L, 3L}));
  EXPECT_EQ(Static::slotsVectorizable({slot("a", {std::nullopt}), slot("b", {std::nullopt})}),
            Dims{std::nullopt});
  for (const std::vector<Static::Slot>& bad :
       {std::vector<Static::Slot>{slot("a", {2L}), slot("b", {3L})},
        std::vector<Static::Slot>{slot("a", {2L}), slot("b", {2L, 3L})},
        std::vector<Static::Slot>{slot("a", {2L}), slot("b", {std::nullopt})}})
    EXPECT_THROW(Static::slotsVectorizable(bad), Failure);
}

TEST_F(CallShapes, VectorisedCallsExpandOutermostFirst) {
  // g(x, y) with x a Real[2,3] for the Real input a and y a Real for b.
  const Type x23 = arr(2, arr(3, realT()));
  const std::vector<Static::Slot> slots{
      Static::Slot{{"a", realT()}, true, cref("x", x23), {2L, 3L}},
      Static::Slot{{"b", realT()}, true, cref("y", realT()), {}}};
  const DAE::Exp call = DAE::CALL{Absyn::IDENT{"g"}, {cref("x", x23), cref("y", realT())}, false,
                                  false, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
  auto [e, p] = Static::vectorizeCall(call, realT(), {2L, 3L}, slots, prop(realT()));
  EXPECT_EQ(str(e),
            "{{g(x[1,1],y),g(x[1,2],y),g(x[1,3],y)},{g(x[2,1],y),g(x[2,2],y),g(x[2,3],y)}}");
  EXPECT_EQ(p, prop(x23));
  // Every array built carries its own dimensions: the rows hold the element
  // calls (scalars), the outer array holds the rows.
  const auto& outer = e.as<DAE::ARRAY>();
  EXPECT_EQ(outer.type, DAE::ExpType(DAE::ET_ARRAY{DAE::ET_REAL{}, {2L, 3L}}));
  EXPECT_FALSE(outer.scalar);
  const auto& row = outer.elements[1].as<DAE::ARRAY>();
  EXPECT_EQ(row.type, DAE::ExpType(DAE::ET_ARRAY{DAE::ET_REAL{}, {3L}}));
  EXPECT_TRUE(row.scalar);

  // No dimensions: unchanged, whatever the properties.
  const Types::Properties tuple = Types::PROP_TUPLE{realT(), Types::SINGLE_CONST{}};
  EXPECT_EQ(Static::vectorizeCall(call, realT(), {}, slots, tuple).first, call);
  // Tuple properties: no vectorisation.
  EXPECT_THROW(Static::vectorizeCall(call, realT(), {2L}, slots, tuple), Failure);
  // Size 0: no element calls, a dimension of size 0.
  auto [e0, p0] = Static::vectorizeCall(call, realT(), {0L}, slots, prop(realT()));
  EXPECT_TRUE(e0.as<DAE::ARRAY>().elements.empty());
  EXPECT_EQ(p0, prop(arr(0, realT())));
}

TEST_F(CallShapes, VectorisedCallsOverUnknownSizesBecomeArrayConstructors) {
  // g(x, y) with x of unknown sizes for the Real input a, y a Real for b: a
  // level of unknown size runs over 1:size of the argument at that level, a
  // known level inside or around it expands as usual, and no iterator
  // hides a name that an argument reads.
  const Type xu = arr(std::nullopt, arr(std::nullopt, realT()));
  struct Case {
    std::vector<Types::ArrayDim> dims;
    const char* second;  // the unvectorised argument's name
    const char* text;
    Type type;
  };
  const Case cases[] = {
      {{std::nullopt}, "y", "<reduction>array(g(x[i],y) for i in 1:(size(x,1)))", arr(std::nullopt, realT())},
      {{std::nullopt}, "i", "<reduction>array(g(x[i1],i) for i1 in 1:(size(x,1)))", arr(std::nullopt, realT())},
      {{2L, std::nullopt},
       "y",
       "{<reduction>array(g(x[1][i],y) for i in 1:(size(x[1],1))),"
       "<reduction>array(g(x[2][i],y) for i in 1:(size(x[2],1)))}",
       arr(2, arr(std::nullopt, realT()))},
      {{std::nullopt, 2L}, "y", "<reduction>array({g(x[i][1],y),g(x[i][2],y)} for i in 1:(size(x,1)))",
       arr(std::nullopt, arr(2, realT()))},
      {{std::nullopt, std::nullopt},
       "y",
       "<reduction>array(<reduction>array(g(x[i][i1],y) for i1 in 1:(size(x[i],1))) for i in 1:(size(x,1)))",
       xu},
  };
  for (const Case& c : cases) {
    const std::vector<Static::Slot> slots{Static::Slot{{"a", realT()}, true, cref("x", xu), c.dims},
                                          Static::Slot{{"b", realT()}, true, cref(c.second, realT()), {}}};
    const DAE::Exp call = DAE::CALL{Absyn::IDENT{"g"}, {cref("x", xu), cref(c.second, realT())}, false,
                                    false, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
    auto [e, p] = Static::vectorizeCall(call, realT(), c.dims, slots, prop(realT(), Types::Const::C_PARAM));
    EXPECT_EQ(str(e), c.text);
    EXPECT_EQ(p, prop(c.type, Types::Const::C_PARAM)) << c.text;
  }
}

TEST_F(CallShapes, SameDimensions) {
  struct Case {
    std::vector<Type> types;
    bool same;
  };
  const Case cases[] = {
      {{arr(2, realT()), arr(2, arr(3, realT()))}, false},
      {{arr(2, arr(3, realT())), arr(2, arr(3, intT()))}, true},
      {{realT(), intT()}, true},
      {{arr(std::nullopt, arr(3, realT())), arr(std::nullopt, arr(4, realT()))}, true},
      {{arr(2, realT()), arr(3, realT())}, false},
      {{}, true},
  };
  for (const Case& c : cases) {
    std::vector<Types::Properties> props;
    for (const Type& t : c.types) props.push_back(prop(t));
    EXPECT_EQ(Static::sameDimensions(props), c.same);
  }
}

TEST_F(CallShapes, PromotionAddsTrailingDimensions) {
  const DAE::Exp x = cref("x", realT());
  // A scalar by 2: {x}, then the literal promoted element-wise into {{x}}.
  auto [e2, p2] = Static::promoteExp(x, prop(realT()), 2);
  EXPECT_EQ(str(e2), "{{x}}");
  EXPECT_EQ(p2, prop(arr(1, arr(1, realT()))));
  // A literal vector promoted element by element gains the dimension in its
  // type, and its elements are arrays now (the generated code builds it from
  // arrays).
  const DAE::Exp ab = DAE::ARRAY{DAE::ET_ARRAY{DAE::ET_REAL{}, {2L}}, true,
                                 {cref("a", realT()), cref("b", realT())}};
  auto [e1, p1] = Static::promoteExp(ab, prop(arr(2, realT())), 1);
  EXPECT_EQ(str(e1), "{{a},{b}}");
  EXPECT_EQ(Exp::typeString(e1.as<DAE::ARRAY>().type), Exp::typeString(DAE::ET_ARRAY{DAE::ET_REAL{}, {2L, 1L}}));
  EXPECT_FALSE(e1.as<DAE::ARRAY>().scalar);
  EXPECT_FALSE(e2.as<DAE::ARRAY>().scalar);
  EXPECT_EQ(p1, prop(arr(2, arr(1, realT()))));
  // A reference too large to be expanded goes into promote calls.
  const Type v25 = arr(25, realT());
  auto [ev, pv] = Static::promoteExp(cref("v", v25), prop(v25), 2);
  EXPECT_EQ(str(ev), "promote(promote(v,2),1)");
  EXPECT_EQ(Exp::typeString(Exp::typeof(ev)), Exp::typeString(DAE::ET_ARRAY{DAE::ET_REAL{}, {25L, 1L, 1L}}));
  // A one-element vector of scalars is wrapped, not promoted by a call.
  EXPECT_EQ(str(Static::promoteExp2(cref("w", arr(1, realT())), {1, arr(1, realT())})), "{w}");
  // Counts 0 and -1 change nothing, even for tuple properties; 1 fails there.
  const Types::Properties tuple = Types::PROP_TUPLE{realT(), Types::SINGLE_CONST{}};
  for (long n : {0L, -1L, -5L}) EXPECT_EQ(Static::promoteExp(x, tuple, n).first, x);
  EXPECT_THROW(Static::promoteExp(x, tuple, 1), Failure);
  // A literal nested deeper than the count: the type stays as it is.
  const DAE::ExpType et = DAE::ET_ARRAY{DAE::ET_REAL{}, {3L}};
  for (long n : {0L, -1L, -3L}) EXPECT_EQ(Static::promoteExpType(et, n), et);
  EXPECT_EQ(Exp::typeString(Static::promoteExpType(DAE::ET_REAL{}, 2)),
            Exp::typeString(DAE::ET_ARRAY{DAE::ET_REAL{}, {1L, 1L}}));
}

TEST_F(CallShapes, SmallArrayReferencesBecomeElementArrays) {
  struct Case {
    Type type;
    std::string expected;
  };
  const std::string r19 = [] {
    std::string s = "{";
    for (int i = 1; i <= 19; ++i) s += (i > 1 ? ",x[" : "x[") + std::to_string(i) + "]";
    return s + "}";
  }();
  const Case cases[] = {
      {arr(3, realT()), "{x[1],x[2],x[3]}"},
      {arr(19, realT()), r19},
      {arr(20, realT()), "x"},
      {arr(std::nullopt, realT()), "x"},
      {arr(3, arr(std::nullopt, realT())), "x"},
      {arr(19, arr(20, realT())), "x"},
      {arr(20, arr(2, realT())), "x"},
      {arr(2, arr(3, arr(4, realT()))), "x"},
      {arr(2, arr(2, realT())), "{{x[1,1],x[1,2]},{x[2,1],x[2,2]}}"},
      {arr(0, realT()), "{}"},
      {realT(), "x"},
  };
  for (const Case& c : cases) {
    const DAE::Exp e = Static::crefVectorize(true, cref("x", c.type), c.type, std::nullopt);
    EXPECT_EQ(str(e), c.expected) << Types::unparseType(c.type);
  }
  // Not vectorising: unchanged.
  EXPECT_EQ(Static::crefVectorize(false, cref("x", arr(3, realT())), arr(3, realT()), std::nullopt),
            cref("x", arr(3, realT())));
  // A 19x19 reference is a matrix of 19 rows.
  const Type m19 = arr(19, arr(19, realT()));
  const DAE::Exp m = Static::crefVectorize(true, cref("x", m19), m19, std::nullopt);
  EXPECT_EQ(m.as<DAE::MATRIX>().rows.size(), 19u);
  EXPECT_EQ(m.as<DAE::MATRIX>().rowCount, 19);
  // A reference whose subscripts begin with an index.
  const DAE::ExpType et = DAE::ET_ARRAY{DAE::ET_REAL{}, {3L}};
  const DAE::Exp x1 = DAE::CREF{DAE::CREF_IDENT{"x", et, {DAE::INDEX{ic(1)}}}, et};
  EXPECT_EQ(str(Static::crefVectorize(true, x1, arr(3, realT()), std::nullopt)),
            "{x[1,1],x[1,2],x[1,3]}");
  // A type extending Real[3] expands as Real[3].
  const Type ext = Type{Types::T_COMPLEX{ClassInf::UNKNOWN{Absyn::IDENT{"V"}}, {},
                                         arr(3, realT()), std::nullopt},
                        std::nullopt};
  EXPECT_EQ(str(Static::crefVectorize(true, cref("x", arr(3, realT())), ext, std::nullopt)),
            "{x[1],x[2],x[3]}");
}

TEST_F(CallShapes, MatrixJoinsAndShapes) {
  auto row = [](std::vector<long> v) {
    std::vector<DAE::Exp> es;
    for (long i : v) es.push_back(ic(i));
    return DAE::Exp(DAE::ARRAY{DAE::ET_INT{}, true, std::move(es)});
  };
  auto mat = [](std::vector<DAE::Exp> rows) {
    return DAE::Exp(DAE::ARRAY{DAE::ET_INT{}, false, std::move(rows)});
  };
  // Along the second dimension row by row, along the first by stacking.
  EXPECT_EQ(str(Static::elabMatrixCatTwo({mat({row({1}), row({3})}), mat({row({2}), row({4})}),
                                          mat({row({5}), row({6})})})),
            "{{1,2,5},{3,4,6}}");
  EXPECT_EQ(str(Static::elabMatrixCatOne({mat({row({1, 2})}), mat({row({3, 4})})})),
            "{{1,2},{3,4}}");
  // Parts that are no literal arrays are joined through cat.
  const Type m22 = arr(2, arr(2, realT()));
  EXPECT_EQ(str(Static::elabMatrixCatTwo({cref("A", m22), cref("B", m22)})), "cat(2,A,B)");
  EXPECT_EQ(str(Static::elabMatrixCatOne({mat({row({1, 2})}), cref("B", m22)})), "cat(1,{{1,2}},B)");
  EXPECT_EQ(str(Static::elabMatrixCatTwo({mat({row({1}), row({2})}), mat({row({3})})})),
            "cat(2,{{1},{2}},{{3}})");

  const DAE::Exp m = Static::elabMatrixToMatrixExp(mat({row({1, 2}), row({3, 4})}));
  const auto& mx = m.as<DAE::MATRIX>();
  EXPECT_EQ(mx.rowCount, 2);
  EXPECT_TRUE(mx.rows[1][1].second);
  EXPECT_NE(Static::elabMatrixToMatrixExp(row({1, 2})).is<DAE::ARRAY>(), nullptr);
  // {} has no rows and stays the empty vector; {{}} is one empty row.
  const DAE::Exp empty = DAE::ARRAY{DAE::ET_OTHER{}, true, {}};
  EXPECT_EQ(str(Static::elabMatrixToMatrixExp(empty)), "{}");
  EXPECT_EQ(str(Static::elabMatrixToMatrixExp(DAE::ARRAY{DAE::ET_OTHER{}, false, {empty}})), "{{}}");

  using Dims = std::vector<Types::ArrayDim>;
  EXPECT_EQ(Static::extractDimensionOfChild(mat({row({1, 2}), row({3, 4})})),
            std::make_pair(Dims{2L, 2L}, false));
  EXPECT_EQ(Static::extractDimensionOfChild(DAE::ARRAY{DAE::ET_OTHER{}, true, {}}),
            std::make_pair(Dims{0L}, true));
  EXPECT_EQ(Static::extractDimensionOfChild(cref("x", realT())), std::make_pair(Dims{}, true));
  EXPECT_THROW(Static::extractDimensionOfChild(ic(1)), Failure);

  const DAE::Exp inner = DAE::ARRAY{DAE::ET_INT{}, true, {}};
  EXPECT_EQ(Static::removeDoubleEmptyArrays(DAE::ARRAY{DAE::ET_INT{}, false, {inner}}), inner);
  EXPECT_EQ(Static::matrixConstrMaxDim({}), 2);
  EXPECT_EQ(Static::matrixConstrMaxDim({realT(), arr(2, arr(2, arr(2, realT())))}), 3);
}

TEST_F(CallShapes, ElementTypeAndDimSize) {
  const Type r34 = arr(3, arr(4, realT()));
  EXPECT_EQ(Static::dimSize(r34, 1), 3);
  EXPECT_EQ(Static::dimSize(r34, 2), 4);
  EXPECT_THROW(Static::dimSize(r34, 3), Failure);
  EXPECT_THROW(Static::dimSize(r34, 0), Failure);
  EXPECT_THROW(Static::dimSize(arr(std::nullopt, arr(4, realT())), 1), Failure);
  EXPECT_EQ(Static::dimSize(arr(std::nullopt, arr(4, realT())), 2), 4);
  EXPECT_EQ(Static::elementType(arr(2, arr(3, realT()))), realT());
  const Type e = Type{Types::T_ENUM{std::nullopt, Absyn::IDENT{"E"}, {"a"}, {}}, std::nullopt};
  EXPECT_THROW(Static::elementType(e), Failure);
}

TEST_F(CallShapes, FunctionTypesAndResultProperties) {
  const Type f = Type{Types::T_FUNCTION{{{"a", realT()}, {"b", realT()}, {"c", intT()}}, realT(),
                                        DAE::InlineType::NO_INLINE},
                      Absyn::Path(Absyn::IDENT{"f"})};
  const Type s2 = Static::stripExtraArgsFromType(2, f);
  EXPECT_EQ(s2.kind.as<Types::T_FUNCTION>().arguments.size(), 1u);
  EXPECT_EQ(s2.path, f.path);
  EXPECT_EQ(Static::stripExtraArgsFromType(0, realT()), realT());
  EXPECT_THROW(Static::stripExtraArgsFromType(4, f), Failure);

  const Type tup = Type{Types::T_TUPLE{{realT(), intT()}}, std::nullopt};
  const Types::TupleConst tc = Static::elabConsts(tup, Types::Const::C_PARAM);
  EXPECT_EQ(Types::unparseTupleconst(tc), "(C_PARAM, C_PARAM)");
  EXPECT_TRUE(Static::getProperties(tup, tc).is<Types::PROP_TUPLE>());
  EXPECT_EQ(Static::getProperties(realT(), Static::elabConsts(realT(), Types::Const::C_PARAM)),
            prop(realT(), Types::Const::C_PARAM));
  // A tuple inside a tuple result is reported, then treated like the rest.
  const Type nested = Type{Types::T_TUPLE{{realT(), tup}}, std::nullopt};
  Static::elabConsts(nested, Types::Const::C_VAR);
  EXPECT_EQ(messages(), "Error: Internal error No suport for tuples built by tuples\n");

  auto [es, ts] = Static::elabArglist({realT(), realT()}, {{ic(1), intT()}, {ic(2), intT()}});
  EXPECT_EQ(ts, (std::vector<Type>{realT(), realT()}));
  EXPECT_THROW(Static::elabArglist({realT()}, {}), Failure);
  EXPECT_EQ(Static::calculateConstantness({}), Types::Const::C_CONST);
  EXPECT_EQ(Static::calculateConstantness({Types::Const::C_CONST, Types::Const::C_PARAM}),
            Types::Const::C_PARAM);
}

TEST_F(CallShapes, IteratorsUnrollNestedArrays) {
  // {i + j for i in 1:2, j in 1:3} is {{i + j for i in 1:2} for j in 1:3}:
  // three rows of two, the last iterator outermost; each row has the type
  // with one dimension less and only the rows hold scalars (compiled code
  // builds the outer level from the rows' arrays).
  const DAE::Exp i = DAE::CREF{DAE::CREF_IDENT{"i", DAE::ET_OTHER{}, {}}, DAE::ET_OTHER{}};
  const DAE::Exp j = DAE::CREF{DAE::CREF_IDENT{"j", DAE::ET_OTHER{}, {}}, DAE::ET_OTHER{}};
  const DAE::Exp body = DAE::BINARY{i, DAE::ADD{DAE::ET_INT{}}, j};
  const DAE::ExpType et = DAE::ET_ARRAY{DAE::ET_INT{}, {3L, 2L}};
  const DAE::Exp e = Static::expandArray(
      body, {{Values::INTEGER{1}, Values::INTEGER{2}},
             {Values::INTEGER{1}, Values::INTEGER{2}, Values::INTEGER{3}}},
      {"i", "j"}, true, et);
  EXPECT_EQ(str(e), "{{1 + 1,2 + 1},{1 + 2,2 + 2},{1 + 3,2 + 3}}");
  EXPECT_EQ(e.as<DAE::ARRAY>().type, et);
  EXPECT_FALSE(e.as<DAE::ARRAY>().scalar);
  EXPECT_EQ(e.as<DAE::ARRAY>().elements[0].as<DAE::ARRAY>().type, (DAE::ExpType{DAE::ET_ARRAY{DAE::ET_INT{}, {2L}}}));
  EXPECT_TRUE(e.as<DAE::ARRAY>().elements[0].as<DAE::ARRAY>().scalar);
  EXPECT_THROW(Static::elabCallReduction2(i, {Values::BOOL{true}}, "i"), Failure);
  const Type skeleton = arr(2, Type{Types::T_NOTYPE{}, std::nullopt});
  EXPECT_EQ(Static::constructArrayType(skeleton, arr(3, realT())), arr(2, arr(3, realT())));
}

TEST_F(CallShapes, ArrayElementsConvertToReal) {
  auto [es, t] = Static::elabArrayReal2({ic(1), DAE::RCONST{2.0}}, {intT(), realT()}, realT());
  EXPECT_EQ(str(es[0]), "1.0") << "an Integer literal converts to a Real one";
  EXPECT_EQ(t, realT());
  // A failed conversion is reported on standard output for its element and
  // for every element in front of it.
  testing::internal::CaptureStdout();
  const Type s = Type{Types::T_STRING{}, std::nullopt};
  EXPECT_THROW(Static::elabArrayReal2({ic(1), DAE::SCONST{"a"}}, {intT(), s}, realT()), Failure);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "elab_array_real2 failed\nexp = \"a\" type:String\n to type :Real\n"
            "elab_array_real2 failed\nexp = 1 type:Integer\n to type :Real\n");
  EXPECT_EQ(Static::elabArrayConst({prop(realT(), Types::Const::C_CONST),
                                    prop(realT(), Types::Const::C_PARAM)}),
            Types::Const::C_PARAM);
  EXPECT_THROW(Static::elabArrayConst({}), Failure);
  EXPECT_EQ(Static::elabArrayFirstPropsReal({prop(intT()), prop(arr(2, realT()))}), arr(2, realT()));
}

TEST_F(CallShapes, VariableNamesAndReferenceLists) {
  const Absyn::Exp x = Absyn::CREF{Absyn::CREF_IDENT{"x", {}}};
  const Absyn::Exp one = Absyn::INTEGER{1};
  const Absyn::Exp wild = Absyn::CREF{Absyn::WILD{}};
  EXPECT_EQ(Static::elabVariablenames({x}).front(),
            DAE::Exp(DAE::CODE{Absyn::C_VARIABLENAME{Absyn::CREF_IDENT{"x", {}}}, DAE::ET_OTHER{}}));
  EXPECT_THROW(Static::elabVariablenames({x, one}), Failure);
  EXPECT_FALSE(Static::onlyCrefExpressions({x, one}));
  EXPECT_FALSE(Static::onlyCrefExpressions({wild, x}));
  EXPECT_TRUE(Static::onlyCrefExpressions({}));
  EXPECT_TRUE(Static::onlyCrefExpressions({x, x}));
}

}  // namespace
