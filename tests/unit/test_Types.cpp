// The type system on hand-built types: predicates and dimensions,
// construction and expression types, subtyping and supertypes, the two
// texts of a type, constness, matching with promotion, conversion (casts,
// arrays, matrices, ranges, boxing under +g=Tarsk), polymorphic bindings,
// types of values and modifier removal.
#include "model/Types.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Exp.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace {

using namespace Types;
namespace V = Values;

// Builds a type without a path. Use tyP where the path matters, since several functions carry it
// from an argument to their result and the expected value then has to hold it too.
Type ty(TType k) { return Type{std::move(k), std::nullopt}; }
Type tyP(TType k, const std::string& p) { return Type{std::move(k), Absyn::Path(Absyn::IDENT{p})}; }
const Type I = ty(T_INTEGER{{}});
const Type R = ty(T_REAL{{}});
const Type S = ty(T_STRING{{}});
const Type B = ty(T_BOOL{{}});
const Type NT = ty(T_NOTYPE{});
const Type ANY = ty(T_ANYTYPE{});
// Adds one dimension on the outside, so nested calls read from the outermost size inwards: arr(2,
// arr(3, R)) is Real[2, 3]. A dimension of std::nullopt means an unknown size, which the texts
// show as a colon.
Type arr(ArrayDim d, const Type& t) { return ty(T_ARRAY{d, t}); }
Type list(const Type& t) { return ty(T_LIST{t}); }
Type opt(const Type& t) { return ty(T_METAOPTION{t}); }
Type boxed(const Type& t) { return ty(T_BOXED{t}); }
Type poly(const std::string& n) { return ty(T_POLYMORPHIC{n}); }
// The first field, left empty here, is the index. Without one the value stands for the enumeration
// type itself; with one, as in ty(T_ENUM{1L, ...}), it is a single literal, and the predicates
// treat the two differently.
Type enumT(std::vector<std::string> names) { return ty(T_ENUM{std::nullopt, Absyn::IDENT{""}, std::move(names), {}}); }
// Shared by the components that var makes. Its VAR reappears in printed types, as in "Real() x VAR
// UNBOUND", so changing it here changes expected texts. A test that needs inputs or outputs edits
// the attributes of its own Var.
const Attributes kAttr{false, false, SCode::Accessibility::READ_WRITE, SCode::Variability::VAR, Absyn::Direction::BIDIR,
                       Absyn::InnerOuter::UNSPECIFIED};
Var var(const std::string& n, const Type& t, Binding b = UNBOUND{}) { return Var{n, kAttr, false, t, std::move(b)}; }
// The path is used twice: as the name in the class state and as the path of the type. Expected
// values must therefore be built with the same path.
Type record(const std::string& path, std::vector<Var> vars) {
  return tyP(T_COMPLEX{ClassInf::RECORD{Absyn::IDENT{path}}, std::move(vars), std::nullopt, std::nullopt}, path);
}
// A class named T with no components of its own, whose third field holds the base type. It shows
// which functions look through a base type: extending(R) behaves as a Real in subtype, yet prints
// as "(T type bc:Real)".
Type extending(const Type& base) {
  return ty(T_COMPLEX{ClassInf::TYPE{Absyn::IDENT{"T"}}, {}, base, std::nullopt});
}
Type fn(std::vector<FuncArg> args, const Type& r) { return ty(T_FUNCTION{std::move(args), r, DAE::InlineType::NO_INLINE}); }
// The type argument goes to the whole reference; the inner identifier keeps ET_OTHER. Two
// references made here with the same name and the default type therefore compare equal.
DAE::Exp cref(const std::string& n, DAE::ExpType t = DAE::ET_OTHER{}) {
  return DAE::CREF{DAE::CREF_IDENT{n, DAE::ET_OTHER{}, {}}, std::move(t)};
}
DAE::Exp ic(long i) { return DAE::ICONST{i}; }
// The form expected whenever an Integer expression is turned into a Real one: the expression stays
// whole inside the cast, even when it is a literal.
DAE::Exp castR(const DAE::Exp& e) { return DAE::CAST{DAE::ET_REAL{}, e}; }

// Options, error queue and print buffer are static state shared by the tests in this process.
// SetUp clears all three, so a test can compare the whole error text. TearDown resets the options
// again so that switches set by flags do not reach tests outside this fixture.
class TypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZubOptions::resetState();
    ErrorQueue::resetState();
    PrintBuffer::resetState();
  }
  void TearDown() override { ZubOptions::resetState(); }
  // The switches count from this call on. Several tests first check behaviour with the reset
  // options and then call it, so the place of the call among the checks matters.
  static void flags(const std::vector<std::string>& args) { ZubOptions::parseArgs(args); }
};

// ---------------------------------------------------------------------------
// Predicates and accessors.

TEST_F(TypesTest, PredicatesLookThroughBaseTypesOnlyWhereSaid) {
  // A class extending Real[3] shows the split. isArray and ndims see the base, while arrayType is
  // false and arrayElementType returns the class unchanged. getDimensions joins the sizes on both
  // sides of the class: 2 outside and 3 in the base give {2, 3}.
  const Type extArr = extending(arr(3, R));
  EXPECT_EQ(arrayElementType(extArr), extArr);
  EXPECT_TRUE(isArray(extArr));
  EXPECT_FALSE(arrayType(extArr));
  EXPECT_EQ(ndims(extArr), 1);
  EXPECT_EQ(getDimensions(ty(T_ARRAY{2, extArr})), (std::vector<ArrayDim>{2, 3}));
  // isReal accepts an array of Reals, but isString does not accept an array of Strings, so the two
  // predicates cannot be swapped by analogy.
  EXPECT_TRUE(isReal(arr(3, R)));
  EXPECT_FALSE(isString(arr(3, S)));
  EXPECT_FALSE(dimensionsKnown(R));
  // With an empty component list a record does not count as complex, yet it does count as having
  // only Reals, because no component contradicts that.
  EXPECT_FALSE(isComplexType(record("P", {})));
  EXPECT_TRUE(isRecordWithOnlyReals(record("P", {})));
  EXPECT_TRUE(isBoxedType(list(I)));
  EXPECT_FALSE(isBoxedType(ty(T_TUPLE{{I}})));

  // Real[2, :, 3] separates three ways of listing sizes. getDimensionSizes gives just {2}, with
  // nothing from the unknown size on. flattenArrayType leaves the unknown size out and lists the
  // innermost first, {3, 2}. flattenArrayTypeOpt keeps all three, outermost first.
  const Type a = arr(2, arr(std::nullopt, arr(3, R)));
  EXPECT_EQ(getDimensionSizes(a), (std::vector<long>{2}));
  EXPECT_EQ(flattenArrayType(a).second, (std::vector<long>{3, 2}));
  EXPECT_EQ(flattenArrayTypeOpt(a).second, (std::vector<std::optional<long>>{2, std::nullopt, 3}));
  // An unknown size compares equal to a known one, and adding to it stays unknown. A true result
  // from dimensionsEqual thus means the sizes may agree, not that they are known to.
  EXPECT_TRUE(dimensionsEqual(std::nullopt, 4));
  EXPECT_EQ(dimensionsAdd(std::nullopt, 4), std::nullopt);
  EXPECT_EQ(dimensionsAdd(2, 4), ArrayDim(6));

  // The index 1 makes this a literal. basicType accepts it but not the enumeration type,
  // simpleType fails for both, and discreteType accepts the literal.
  const Type lit = ty(T_ENUM{1L, Absyn::IDENT{""}, {"a"}, {}});
  EXPECT_FALSE(basicType(enumT({"a"})));
  EXPECT_TRUE(basicType(lit));
  EXPECT_FALSE(succeeds([&] { simpleType(lit); }));
  EXPECT_FALSE(succeeds([&] { simpleType(enumT({"a"})); }));
  EXPECT_TRUE(succeeds([&] { discreteType(lit); }));
  EXPECT_FALSE(basicType(list(I)));
  // For a boxed type basicType fails instead of answering false, so the call has to be wrapped,
  // unlike the one for a list just above.
  EXPECT_FALSE(succeeds([&] { basicType(boxed(I)); }));
  // The Real is hidden behind both an array and a base type, so containReal has to look through
  // the two in turn.
  EXPECT_TRUE(containReal({I, arr(2, extending(R))}));
  EXPECT_FALSE(containReal({I, S}));
}

TEST_F(TypesTest, FixedAttribute) {
  // An attribute named fixed without a binding is a failure, not a default. With a binding, the
  // answer comes from a value or from a constant expression, and the attribute is found even when
  // start stands before it. A type without the attribute fails as well.
  EXPECT_FALSE(succeeds([&] { getFixedVarAttribute(ty(T_REAL{{var("fixed", B)}})); }));
  EXPECT_FALSE(getFixedVarAttribute(ty(T_REAL{{var("fixed", B, VALBOUND{V::BOOL{false}})}})));
  EXPECT_TRUE(getFixedVarAttribute(
      ty(T_INTEGER{{var("start", I), var("fixed", B, EQBOUND{DAE::BCONST{true}, std::nullopt, Const::C_CONST})}})));
  EXPECT_FALSE(succeeds([&] { getFixedVarAttribute(S); }));
}

// ---------------------------------------------------------------------------
// Construction and expression types.

TEST_F(TypesTest, ExpressionTypes) {
  // Nested array types collapse into one ET_ARRAY with a list of sizes, outermost first. An
  // unknown size stays in the list as std::nullopt, so the number of dimensions is kept.
  EXPECT_EQ(elabType(arr(2, arr(3, R))), DAE::ExpType(DAE::ET_ARRAY{DAE::ET_REAL{}, {2, 3}}));
  EXPECT_EQ(elabType(arr(2, arr(std::nullopt, R))), DAE::ExpType(DAE::ET_ARRAY{DAE::ET_REAL{}, {2, std::nullopt}}));
  // An element that extends an array: its base's dimensions join the list,
  // the element expression type is the base's array type.
  EXPECT_EQ(elabType(arr(2, extending(arr(3, R)))),
            DAE::ExpType(DAE::ET_ARRAY{DAE::ET_ARRAY{DAE::ET_REAL{}, {3}}, {2, 3}}));
  EXPECT_EQ(elabType(ty(T_META_ARRAY{I})), elabType(list(I)));
  EXPECT_EQ(elabType(ty(T_TUPLE{{I}})), DAE::ExpType(DAE::ET_OTHER{}));

  EXPECT_EQ(expTypetoTypesType(DAE::ET_ARRAY{DAE::ET_INT{}, {2, 3}}), arr(2, arr(3, I)));

  // A structured type's expression type is made once and shared; a changed
  // copy of the type gets its own, and the type still equals a fresh one.
  const Type inner = record("In", {var("x", R)});
  const Type outer = record("Out", {var("i", inner), var("n", I)});
  const DAE::ExpType innerEt = DAE::ET_COMPLEX{Absyn::IDENT{"In"}, {DAE::ExpVar{"x", DAE::ET_REAL{}}},
                                               ClassInf::RECORD{Absyn::IDENT{"In"}}};
  const DAE::ExpType outerEt = elabType(outer);
  EXPECT_EQ(outerEt, DAE::ExpType(DAE::ET_COMPLEX{Absyn::IDENT{"Out"},
                                                  {DAE::ExpVar{"i", innerEt}, DAE::ExpVar{"n", DAE::ET_INT{}}},
                                                  ClassInf::RECORD{Absyn::IDENT{"Out"}}}));
  // identity must match between two calls on the same type: the second call hands out the
  // expression type already made, not an equal new one.
  EXPECT_EQ(elabType(outer).identity(), outerEt.identity());
  // The copied kind comes from a type whose expression type has already been made. After one of
  // its two components is dropped the result must have one variable; handing on the stored
  // expression type would give two.
  T_COMPLEX fewer = outer.kind.as<T_COMPLEX>();
  fewer.components.pop_back();
  EXPECT_EQ(elabType(ty(fewer)).as<DAE::ET_COMPLEX>().variables.size(), 1u);
  // The right side has never been given an expression type, so a stored one must not take part in
  // the comparison of types.
  EXPECT_EQ(outer, record("Out", {var("i", record("In", {var("x", R)})), var("n", I)}));
  flags({"+d=failtrace"});
  // The second of the two sizes is unknown, which has no counterpart in this conversion. The
  // failtrace line is expected exactly twice for these two dimensions, so the comparison also
  // fixes how often it is reported.
  EXPECT_FALSE(succeeds([&] { expTypetoTypesType(DAE::ET_ARRAY{DAE::ET_INT{}, {2, std::nullopt}}); }));
  const std::string line = "-Types.expTypetoTypesType Conversion of all Exp types not yet implemented\n";
  EXPECT_EQ(PrintBuffer::errorContents(), line + line);
  EXPECT_FALSE(succeeds([&] { expTypetoTypesType(DAE::ET_OTHER{}); }));

  const Type rp = tyP(T_REAL{{}}, "p");
  // The new dimension goes innermost: Real[2] lifted by 3 becomes Real[2, 3], not Real[3, 2]. When
  // a scalar is lifted, its path moves to the new array type and the element is left without one.
  EXPECT_EQ(liftArrayRight(rp, 3), tyP(T_ARRAY{3, R}, "p"));
  EXPECT_EQ(liftArrayRight(arr(2, R), 3), arr(2, arr(3, R)));
  EXPECT_FALSE(succeeds([&] { unliftArray(R); }));
  // For a function type the dimension is taken off the result type, and that reduced result is
  // returned, not a function type.
  EXPECT_EQ(unliftArray(fn({}, arr(2, R))), R);
  // One box is removed per call, so a doubly boxed type is still boxed afterwards.
  EXPECT_EQ(unboxedType(boxed(boxed(I))), boxed(I));
  EXPECT_EQ(resTypeToListTypes(R), (std::vector<Type>{R}));
  EXPECT_EQ(boxIfUnboxedType(I), boxed(I));
  // A list already counts as boxed, as isBoxedType says, so it must not get a second box.
  EXPECT_EQ(boxIfUnboxedType(list(I)), list(I));
}

TEST_F(TypesTest, EnumerationAndFunctionTypes) {
  // The literals come from the component names in order, and their indices start at 1: the loop
  // expects a at 1, b at 2 and c at 3, while the vector itself is indexed from 0.
  const Type e = makeEnumerationType(Absyn::Path(Absyn::IDENT{"E"}), {var("a", NT), var("b", NT), var("c", NT)});
  const auto& k = e.kind.as<T_ENUM>();
  EXPECT_EQ(k.names, (std::vector<std::string>{"a", "b", "c"}));
  for (long i = 0; i < 3; ++i) {
    const auto& lit = k.literals[static_cast<size_t>(i)].type.kind.as<T_ENUM>();
    EXPECT_EQ(lit.index, i + 1);
    EXPECT_EQ(lit.names, k.names);
    // Every literal type holds the type's own list, not a copy of it.
    EXPECT_TRUE(lit.names.sameList(k.names));
  }
  // The expression types of the type and of a literal keep that list too.
  const DAE::ExpType et = elabType(e);
  EXPECT_TRUE(et.as<DAE::ET_ENUM>().names.sameList(k.names));
  ASSERT_EQ(et.as<DAE::ET_ENUM>().variables.size(), 3u);
  EXPECT_TRUE(et.as<DAE::ET_ENUM>().variables[1].type.as<DAE::ET_ENUM>().names.sameList(k.names));
  EXPECT_TRUE(expTypetoTypesType(et).kind.as<T_ENUM>().names.sameList(k.names));
  // Asked again for the same type (every reference to a component of it),
  // the expression type with its literal variables is not made again.
  EXPECT_TRUE(elabType(e).sameNode(et));
  EXPECT_TRUE(makeEnumerationType(std::nullopt, {}).kind.as<T_ENUM>().names.empty());

  // Arguments are the public inputs: h is an input too but is protected, so it is left out. The
  // single output y gives the result type directly, with no tuple around it. Without an output the
  // result is T_NORETCALL.
  Var in = var("x", R), hidden = var("h", I), out = var("y", R);
  in.attributes.direction = Absyn::Direction::INPUT;
  hidden.attributes.direction = Absyn::Direction::INPUT;
  hidden.protected_ = true;
  out.attributes.direction = Absyn::Direction::OUTPUT;
  const Type f = makeFunctionType(Absyn::Path(Absyn::IDENT{"f"}), {in, hidden, out}, DAE::InlineType::NORMAL_INLINE);
  const auto& fk = f.kind.as<T_FUNCTION>();
  EXPECT_EQ(fk.arguments, (std::vector<FuncArg>{{"x", R}}));
  EXPECT_EQ(fk.resultType, R);
  EXPECT_EQ(makeFunctionType(std::nullopt, {in}, DAE::InlineType::NO_INLINE).kind.as<T_FUNCTION>().resultType,
            ty(T_NORETCALL{}));
}

// ---------------------------------------------------------------------------
// Subtyping and supertypes.

// A shared list of literal names compares as the list of strings it holds.
TEST_F(TypesTest, EnumerationNamesCompareByContents) {
  // A copy shares the list, whereas a list built from the same strings is a separate one. The test
  // keeps the two questions apart: == asks about contents and order, sameList about sharing.
  const DAE::EnumNames abc{"a", "b", "c"};
  const DAE::EnumNames copy = abc;
  struct Case {
    DAE::EnumNames a, b;
    bool equal;
  };
  const Case cases[] = {
      {abc, copy, true},
      {abc, DAE::EnumNames{"a", "b", "c"}, true},
      {abc, DAE::EnumNames{"a", "b"}, false},
      {abc, DAE::EnumNames{"a", "c", "b"}, false},
      {abc, DAE::EnumNames{}, false},
      {DAE::EnumNames{}, DAE::EnumNames(std::vector<std::string>{}), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.a.size() << " " << c.b.size();
    EXPECT_EQ(c.a.vec() == c.b.vec(), c.equal);
  }
  EXPECT_TRUE(copy.sameList(abc));
  EXPECT_FALSE(DAE::EnumNames(abc.vec()).sameList(abc));
  EXPECT_EQ(abc.size(), 3u);
  EXPECT_EQ(abc.front() + abc[1] + abc.back(), "abc");
  EXPECT_EQ(std::vector<std::string>(abc.begin(), abc.end()), (std::vector<std::string>{"a", "b", "c"}));
  // A default-constructed list must still hand out a valid empty vector, since vec returns the
  // strings for direct use.
  EXPECT_TRUE(DAE::EnumNames{}.vec().empty());
  // Enumeration types of equal names and literals are equal whether or not
  // they share one list.
  EXPECT_EQ(enumT({"a", "b"}), enumT({"a", "b"}));
  EXPECT_NE(enumT({"a", "b"}), enumT({"a"}));
}

TEST_F(TypesTest, SubtypePairs) {
  // The three records have different names on purpose. The expected answers then rest on the
  // component names and types: neither the record name nor the order of the components decides.
  const Type xy = record("A", {var("x", R), var("y", R)});
  const Type x = record("B", {var("x", R)});
  const Type yx = record("C", {var("y", R), var("x", R)});
  // Both uniontypes have the path U and differ just in the record they list, so the false answer
  // expected for the pair comes from the list and not from the type's own path.
  const Type u1 = tyP(T_UNIONTYPE{{Absyn::IDENT{"R1"}}}, "U");
  const Type u2 = tyP(T_UNIONTYPE{{Absyn::IDENT{"R2"}}}, "U");
  // sub is the answer for a below b in that direction only. Where the relation is not symmetric,
  // the swapped pair has a row of its own.
  struct Case {
    const char* what;
    Type a, b;
    bool sub;
  };
  // Enumerations compare from the front: {a, c} fails against {a, b, c} at the second literal,
  // while an empty one fits in both directions. An unknown array size also fits both ways.
  // T_NOTYPE inside a list is accepted on either side, but inside an option only on the left.
  const std::vector<Case> cases = {
      {"Integer < Real", I, R, false},
      {"Real < Integer", R, I, false},
      {"Real with unit < Real", ty(T_REAL{{var("unit", S)}}), R, true},
      {"enum prefix", enumT({"a", "b"}), enumT({"a", "b", "c"}), true},
      {"enum longer", enumT({"a", "b", "c"}), enumT({"a", "b"}), false},
      {"enum other literal", enumT({"a", "c"}), enumT({"a", "b", "c"}), false},
      {"enum empty", enumT({}), enumT({"q"}), true},
      {"enum to any enumeration", enumT({"a", "b"}), enumT({}), true},
      {"Real[3] < Real[:]", arr(3, R), arr(std::nullopt, R), true},
      {"Real[:] < Real[3]", arr(std::nullopt, R), arr(3, R), true},
      {"Real[3] < Real[4]", arr(3, R), arr(4, R), false},
      {"Integer[3] < Real[3]", arr(3, I), arr(3, R), false},
      {"record more fields", xy, x, true},
      {"record fewer fields", x, xy, false},
      {"record order free", xy, yx, true},
      {"extends Real < Real", extending(R), R, true},
      {"Real < extends Real", R, extending(R), true},
      {"list notype", list(NT), list(I), true},
      {"list to notype", list(I), list(NT), true},
      {"option notype", opt(NT), opt(I), true},
      {"option to notype", opt(I), opt(NT), false},
      {"uniontypes equal paths", u1, u1, true},
      {"uniontypes other paths", u1, u2, false},
      {"functions by argument types", fn({{"a", I}}, R), fn({{"b", I}}, R), true},
      {"functions argument count", fn({{"a", I}}, R), fn({}, R), false},
      {"boxed Integer", boxed(I), boxed(I), true},
      {"boxed list < list", boxed(list(I)), list(I), true},
      {"list < boxed list", list(I), boxed(list(I)), true},
      {"Integer < boxed Integer", I, boxed(I), false},
      {"anytype left", ANY, list(I), true},
      {"anytype right", fn({}, R), ANY, true},
      {"notype", NT, R, true},
      {"polymorphic same name", poly("A"), poly("A"), true},
      {"polymorphic other name", poly("A"), poly("B"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(subtype(c.a, c.b), c.sub) << c.what;

  // equivtypes accepts 3 against an unknown size, as subtype holds both ways for that pair.
  EXPECT_TRUE(equivtypes(arr(3, R), arr(std::nullopt, R)));
  // semiEquivTypes ignores different known sizes, such as 3 and 4, but not a known size against an
  // unknown one, and both types need the same number of dimensions. It is therefore neither
  // stricter nor looser than equivtypes.
  EXPECT_TRUE(semiEquivTypes(arr(3, R), arr(4, R)));
  EXPECT_FALSE(semiEquivTypes(arr(3, R), arr(std::nullopt, R)));
  EXPECT_FALSE(semiEquivTypes(arr(2, arr(3, R)), arr(3, R)));
  EXPECT_FALSE(semiEquivTypes(arr(3, R), R));
  EXPECT_TRUE(isIntegerOrSubTypeInteger(arr(3, I)));
  EXPECT_TRUE(isIntegerOrSubTypeInteger(extending(I)));
  EXPECT_FALSE(isIntegerOrSubTypeInteger(R));
  EXPECT_TRUE(isIntegerOrRealOrSubTypeOfEither(R));
}

TEST_F(TypesTest, SuperTypePairs) {
  // R1 is both the record listed in the uniontype and the path of the metarecord. That link is
  // what lets the uniontype serve as their common type.
  const Type u = tyP(T_UNIONTYPE{{Absyn::IDENT{"R1"}}}, "U");
  const Type r1 = tyP(T_METARECORD{0, {}}, "R1");
  struct Case {
    const char* what;
    Type a, b;
    // An empty value means the call is expected to fail; tryCall turns that failure into an empty
    // optional, so a single comparison covers both outcomes.
    std::optional<Type> super;
  };
  // The order of arguments matters: uniontype then record gives the uniontype, record then
  // uniontype fails. Attributes do not survive, so a Real with u and a plain Real give a plain
  // Real. A missing element type is filled from the other side, as with the tuple holding Integer
  // and the metatuple holding T_NOTYPE.
  const std::vector<Case> cases = {
      {"Integer and Real", I, R, std::nullopt},
      {"Real and Real", ty(T_REAL{{var("u", S)}}), R, R},
      {"lists with notype", list(NT), list(I), list(I)},
      {"uniontype and its record", u, r1, u},
      {"record and its uniontype", r1, u, std::nullopt},
      {"notype and anytype", NT, ANY, NT},
      {"tuples of other lengths", ty(T_TUPLE{{I}}), ty(T_TUPLE{{I, I}}), std::nullopt},
      {"tuple and metatuple", ty(T_TUPLE{{I}}), ty(T_METATUPLE{{NT}}), ty(T_METATUPLE{{I}})},
      {"anything and a type variable", I, poly("A"), poly("A")},
  };
  for (const Case& c : cases) {
    auto r = tryCall([&] { return superType(c.a, c.b); });
    EXPECT_EQ(r, c.super) << c.what;
  }
}

// ---------------------------------------------------------------------------
// The two texts of a type.

TEST_F(TypesTest, TypeTexts) {
  const Type start1 = ty(T_INTEGER{{var("start", I, EQBOUND{ic(1), std::nullopt, Const::C_CONST})}});
  const Type model = ty(T_COMPLEX{ClassInf::MODEL{Absyn::IDENT{"M"}}, {}, std::nullopt, std::nullopt});
  // The class state says just R while the path says A.R. The unparsed text takes its name from the
  // path, in the heading and in the end line; the printed text shows no name at all.
  const Type rec = Type{T_COMPLEX{ClassInf::RECORD{Absyn::IDENT{"R"}}, {var("x", R), var("n", I)}, std::nullopt,
                                  std::nullopt},
                        Absyn::Path(Absyn::QUALIFIED{"A", Absyn::IDENT{"R"}})};
  // unparsed is the result of unparseType and printed that of printTypeStr. Both are compared to
  // the last character, including the line breaks and the trailing blanks after composite.
  struct Case {
    const char* what;
    Type t;
    const char* unparsed;
    const char* printed;
  };
  // The two texts treat arrays differently: unparseType gathers the sizes into one bracket,
  // Real[3, :], while printTypeStr nests one array text per dimension. A type neither can render
  // yields a fixed text and not a failure, as for the uniontype without a path.
  const std::vector<Case> cases = {
      {"Integer", I, "Integer", "Integer()"},
      {"start attribute", start1, "Integer(start=1)", "Integer(Integer() start VAR DAE.EQBOUND(1,NONE C_CONST))"},
      {"option of notype", opt(NT), "Option<Any>", "Option<NOTYPE>"},
      {"option of Integer", opt(I), "Option<Integer>", "Option<Integer()>"},
      {"enumeration", enumT({"a", "b", "c"}), "enumeration(a, b, c)", "Enumeration()"},
      {"enumeration literal", ty(T_ENUM{2L, Absyn::IDENT{""}, {"a"}, {}}), "#DAE.T_ENUM#", "EnumType"},
      {"uniontype without path", ty(T_UNIONTYPE{{}}), "Internal error unparse_type: not implemented yet\n",
       "printTypeStr failed"},
      {"uniontype with path", tyP(T_UNIONTYPE{{}}, "U"), "#uniontype U#", "#U#"},
      {"record", rec, "record A.R\nReal x;\nInteger n;\nend A.R;",
       "composite(Real() x VAR UNBOUND, Integer() n VAR UNBOUND) "},
      {"model", model, "M model", "composite() "},
      {"extends Real", extending(R), "(T type bc:Real)", "composite() ::derived From::Real()"},
      {"function", fn({{"x", R}, {"n", I}}, R), "function(x:Real, n:Integer) => Real",
       "function(x :: Real() * n :: Integer()) => Real()"},
      {"function without arguments", fn({}, R), "function() => Real", "function() => Real()"},
      {"metatuple", ty(T_METATUPLE{{I, R}}), "(Integer, Real)", "(Integer(), Real())"},
      {"array of unknown size", arr(std::nullopt, R), "Real[:]", "array[:, of type Real()]"},
      {"array 3 by unknown", arr(3, arr(std::nullopt, R)), "Real[3, :]", "array[3, of type array[:, of type Real()]]"},
      {"noretcall with path", tyP(T_NORETCALL{}, "A"), "#NORETCALL#", "#A#"},
      {"boxed", boxed(I), "#boxed(Integer)#", "boxed<Integer()>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unparseType(c.t), c.unparsed) << c.what;
    EXPECT_EQ(printTypeStr(c.t), c.printed) << c.what;
  }

  EXPECT_EQ(unparseTupleconst(TUPLE_CONST{{SINGLE_CONST{Const::C_CONST},
                                           TUPLE_CONST{{SINGLE_CONST{Const::C_PARAM}, SINGLE_CONST{Const::C_VAR}}}}}),
            "(C_CONST, (C_PARAM, C_VAR))");
  EXPECT_EQ(unparseOptionEqMod(std::nullopt), "NONE()");
  EXPECT_EQ(printBindingStr(EQBOUND{cref("x"), std::nullopt, Const::C_PARAM}), "DAE.EQBOUND(x,NONE C_PARAM)");
  EXPECT_EQ(printBindingStr(EQBOUND{cref("x"), V::Value(V::INTEGER{1}), Const::C_CONST}),
            "DAE.EQBOUND(x,SOME(1), C_CONST)");
  EXPECT_EQ(printBindingStr(VALBOUND{V::BOOL{true}}), "");
  EXPECT_EQ(printPropStr(PROP{R, Const::C_VAR}), "DAE.PROP(Real, C_VAR)");
  EXPECT_EQ(printDimensionsStr({2, std::nullopt, 3}), "2,:,3");
  // getTypeName names the element type of a list, leaves the brackets empty for an unknown size,
  // and writes sizes innermost first, the order flattenArrayType uses.
  EXPECT_EQ(getTypeName(list(R)), "Real");
  EXPECT_EQ(getTypeName(arr(std::nullopt, R)), "Real[]");
  EXPECT_EQ(getTypeName(arr(2, arr(3, R))), "Real[3, 2]");
  for (const Type& t : {enumT({"a"}), ty(T_TUPLE{{I}}), fn({}, R), opt(I), poly("A")})
    EXPECT_EQ(getTypeName(t), "Not nameable type or no type");
  // The true in the class state marks the connector as expandable and gives the comment before its
  // name. The second text lists the component names without their types; for a type that is no
  // connector both texts are empty.
  const Type conn = ty(T_COMPLEX{ClassInf::CONNECTOR{Absyn::IDENT{"C"}, true}, {var("v", R), var("i", R)},
                                 std::nullopt, std::nullopt});
  EXPECT_EQ(printConnectorTypeStr(conn), (std::pair<std::string, std::string>{"/* expandable */ C", "{v, i}"}));
  EXPECT_EQ(printConnectorTypeStr(R), (std::pair<std::string, std::string>{"", ""}));
}

// ---------------------------------------------------------------------------
// Constness.

TEST_F(TypesTest, Constness) {
  const Const C = Const::C_CONST, P = Const::C_PARAM, X = Const::C_VAR;
  // Rows and columns follow the order constant, parameter, variable. constAnd gives the less
  // constant of its two arguments and constOr the more constant: for C_CONST and C_PARAM, the
  // first gives C_PARAM and the second C_CONST.
  const std::vector<std::vector<Const>> andTable = {{C, P, X}, {P, P, X}, {X, X, X}};
  const std::vector<std::vector<Const>> orTable = {{C, C, C}, {C, P, P}, {C, P, X}};
  const Const all[] = {C, P, X};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(constAnd(all[i], all[j]), andTable[i][j]) << i << "," << j;
      EXPECT_EQ(constOr(all[i], all[j]), orTable[i][j]) << i << "," << j;
    }
  auto tup = [](std::vector<TupleConst> l) { return TupleConst(TUPLE_CONST{std::move(l)}); };
  auto one = [](Const c) { return TupleConst(SINGLE_CONST{c}); };
  // An empty list gives C_CONST, which leaves the other argument of constAnd unchanged. One
  // variable part is enough to make the whole variable, even inside a tuple.
  EXPECT_EQ(elabTypePropToConst({}), C);
  EXPECT_EQ(elabTypePropToConst({PROP{R, P}, PROP_TUPLE{R, tup({one(C), one(X)})}}), X);
  // A property gives one constness however deeply its tuple is nested: C_CONST joined with the
  // inner pair of C_PARAM and C_CONST makes C_PARAM.
  EXPECT_EQ(getConstList({PROP_TUPLE{R, tup({one(C), tup({one(P), one(C)})})}}), (std::vector<Const>{P}));
  EXPECT_EQ(propAllConst(PROP_TUPLE{R, tup({one(C), one(P), one(X)})}), P);
  EXPECT_EQ(propAnyConst(PROP_TUPLE{R, tup({one(P), one(X)})}), X);
  EXPECT_EQ(propAnyConst(PROP_TUPLE{R, tup({one(X), one(P)})}), P);
  EXPECT_EQ(propAnyConst(PROP_TUPLE{R, tup({one(X), one(C), one(P)})}), C);

  // A single property comes back as it is, even a tuple one. Two are joined only if their types
  // agree, and then take the joined constness: constant and parameter give parameter. An empty
  // list fails, as there is no type to return.
  const Properties pt = PROP_TUPLE{ty(T_TUPLE{{I}}), tup({one(C)})};
  EXPECT_EQ(propsAnd({pt}), pt);
  EXPECT_EQ(propsAnd({PROP{I, C}, PROP{I, P}}), Properties(PROP{I, P}));
  EXPECT_FALSE(succeeds([&] { propsAnd({PROP{I, C}, PROP{R, C}}); }));
  EXPECT_FALSE(succeeds([&] { propsAnd({}); }));
  // The answer depends on the form of the property, not on its type: a PROP holding a metatuple is
  // not a tuple property.
  EXPECT_FALSE(isPropTuple(PROP{ty(T_METATUPLE{{I}}), C}));
  EXPECT_EQ(setTypeInProps(R, pt), Properties(PROP_TUPLE{R, tup({one(C)})}));
}

// ---------------------------------------------------------------------------
// Matching and promotion.

TEST_F(TypesTest, MatchTypeKeepsASubtypeAndReportsFailures) {
  // The type given is already a subtype of the one expected, so matchType returns the expression
  // without a cast and the given type with its start attribute, not the plain expected type.
  const Type rStart = ty(T_REAL{{var("start", R)}});
  auto [e, t] = matchType(cref("x"), rStart, R, true);
  EXPECT_EQ(e, cref("x"));
  EXPECT_EQ(t, rStart);

  // The report needs both this switch and a true last argument. The first failing call passes
  // false and must leave the buffer empty; if it wrote anything, the comparison after the second
  // call would fail too.
  flags({"+d=types"});
  EXPECT_FALSE(succeeds([&] { matchType(cref("s"), S, I, false); }));
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  EXPECT_FALSE(succeeds([&] { matchType(cref("s"), S, I, true); }));
  EXPECT_EQ(PrintBuffer::errorContents(),
            "- Types.matchTypeRegular failed on:s  type:String() differs from expected\n  type:Integer()\n");

  PrintBuffer::clearError();
  // Type and constness agree here. The match fails because one side is a PROP and the other a
  // PROP_TUPLE.
  EXPECT_FALSE(succeeds([&] { matchProp(cref("x"), PROP{I, Const::C_VAR}, PROP_TUPLE{I, SINGLE_CONST{Const::C_VAR}}, true); }));
  EXPECT_EQ(PrintBuffer::errorContents(),
            "- Types.matchProp failed on exp: x\nDAE.PROP(Integer, C_VAR) != \nDAE.PROP_TUPLE(Integer, C_VAR)\n");
  auto [pe, pp] = matchProp(ic(1), PROP{I, Const::C_CONST}, PROP{R, Const::C_PARAM}, false);
  EXPECT_EQ(pe, castR(ic(1)));
  EXPECT_EQ(pp, Properties(PROP{R, Const::C_PARAM}));
}

TEST_F(TypesTest, MatchTypeTupleLines) {
  flags({"+d=failtrace"});
  // Empty lists match trivially and hand back the bindings passed in. Lists of unequal length
  // fail, as with two expressions and one type.
  auto [a, b, c] = matchTypeTuple({}, {}, {}, {{"A", I}}, matchTypeRegular, true);
  EXPECT_EQ(c, (PolymorphicBindings{{"A", I}}));
  EXPECT_FALSE(succeeds([&] { matchTypeTuple({cref("x"), cref("y")}, {I}, {I}, {}, matchTypeRegular, true); }));
  EXPECT_EQ(PrintBuffer::errorContents(), "- Types.matchTypeTuple failed\n");
  PrintBuffer::clearError();
  // The last argument is false, yet the line is still written: here it depends on failtrace and
  // not on that argument.
  EXPECT_FALSE(succeeds([&] { listMatchSuperType({}, {I}, {}, matchTypeRegular, false); }));
  EXPECT_EQ(PrintBuffer::errorContents(), "- Types.listMatchSuperType failed\n");
  // With nothing to match there is no common type to compute, so the result is T_NOTYPE.
  auto [es, st, sb] = listMatchSuperType({}, {}, {}, matchTypeRegular, false);
  EXPECT_EQ(st, NT);
}

TEST_F(TypesTest, MatchWithPromote) {
  const Type rU = tyP(T_REAL{{var("unit", S)}}, "q");
  const Type iP = tyP(T_INTEGER{{}}, "p");
  struct Case {
    const char* what;
    Type a, b;
    bool promote;
    std::optional<Type> result;
  };
  // Promotion makes Real even out of two Integers. The result takes the second type's path if it
  // has one and otherwise keeps the first's: q and p give p. Sizes of two arrays are not compared,
  // and the first array is kept. Against a scalar, an array of one element matches but one of two
  // does not.
  const std::vector<Case> cases = {
      {"Integer Integer promoted", I, I, true, R},
      {"Integer Real promoted", I, rU, true, rU},
      {"path from the second", rU, iP, true, tyP(T_REAL{{var("unit", S)}}, "p")},
      {"Integer Real unpromoted", I, R, false, std::nullopt},
      {"Integer Integer unpromoted", I, I, false, I},
      {"dimensions not compared", arr(3, I), arr(2, I), false, arr(3, I)},
      {"one-element array and scalar", tyP(T_ARRAY{1, R}, "a"), R, false, tyP(T_ARRAY{1, R}, "a")},
      {"two-element array and scalar", arr(2, R), R, false, std::nullopt},
      {"extends Real", extending(R), R, true, R},
      {"two Booleans promoted", B, B, true, std::nullopt},
      // A declared Integer carries attributes and a path; literals do not.
      {"Integer with attributes and a literal", tyP(T_INTEGER{{var("start", I)}}, "p"), I, false,
       tyP(T_INTEGER{{var("start", I)}}, "p")},
      {"Boolean and Integer unpromoted", B, iP, false, std::nullopt},
  };
  for (const Case& c : cases) {
    // The two sides are constant and parameter, so every successful row must come out as C_PARAM,
    // whatever its type.
    auto r = tryCall([&] { return matchWithPromote(PROP{c.a, Const::C_CONST}, PROP{c.b, Const::C_PARAM}, c.promote); });
    if (!c.result) {
      EXPECT_FALSE(r.has_value()) << c.what;
      continue;
    }
    ASSERT_TRUE(r.has_value()) << c.what;
    EXPECT_EQ(*r, Properties(PROP{*c.result, Const::C_PARAM})) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Conversion.

MatchResult convert(const DAE::Exp& e, const Type& a, const Type& b) { return typeConvert(e, a, b, {}, matchTypeRegular, false); }

TEST_F(TypesTest, ConvertCastsAndArrays) {
  // The converted type is a mixture: Real from the expected type along with its path p, but the
  // attributes of the Integer.
  const Type iAttr = ty(T_INTEGER{{var("start", I)}});
  auto [e1, t1, b1] = convert(ic(1), iAttr, tyP(T_REAL{{}}, "p"));
  EXPECT_EQ(e1, castR(ic(1)));
  EXPECT_EQ(t1, tyP(T_REAL{{var("start", I)}}, "p"));

  // A variable of Integer[2, 3] to Real[2, 3]: the cast carries the sizes.
  auto [e2, t2, b2] = convert(cref("x"), arr(2, arr(3, I)), arr(2, arr(3, R)));
  EXPECT_EQ(e2, DAE::Exp(DAE::CAST{DAE::ET_ARRAY{DAE::ET_REAL{}, {2, 3}}, cref("x")}));
  EXPECT_EQ(t2, arr(2, arr(3, R)));

  // {1, 2, 3} to Real[3].
  const DAE::Exp lit = DAE::ARRAY{DAE::ET_ARRAY{DAE::ET_INT{}, {3}}, true, {ic(1), ic(2), ic(3)}};
  // Conversion of an array literal goes into the elements: each gets its own cast and the array's
  // expression type changes from Integer to Real. The binding for A has no part in it and must
  // come back untouched.
  auto [e3, t3, b3] = typeConvert(lit, arr(3, I), arr(3, R), {{"A", I}}, matchTypeRegular, false);
  EXPECT_EQ(e3, DAE::Exp(DAE::ARRAY{DAE::ET_ARRAY{DAE::ET_REAL{}, {3}}, true, {castR(ic(1)), castR(ic(2)), castR(ic(3))}}));
  EXPECT_EQ(b3, (PolymorphicBindings{{"A", I}}));
  // Nested literals: the outer flag false, the inner ones true.
  const DAE::ExpType row = DAE::ET_ARRAY{DAE::ET_INT{}, {2}};
  const DAE::Exp nested = DAE::ARRAY{DAE::ET_ARRAY{DAE::ET_INT{}, {2, 2}}, false,
                                     {DAE::ARRAY{row, true, {ic(1), ic(2)}}, DAE::ARRAY{row, true, {ic(3), ic(4)}}}};
  auto [e4, t4, b4] = convert(nested, arr(2, arr(2, I)), arr(2, arr(2, R)));
  const auto& outer = e4.as<DAE::ARRAY>();
  EXPECT_FALSE(outer.scalar);
  EXPECT_TRUE(outer.elements[0].as<DAE::ARRAY>().scalar);
  // An unknown size converted to a known one keeps the unknown dimension.
  auto [e5, t5, b5] = convert(DAE::ARRAY{DAE::ET_OTHER{}, true, {}}, arr(std::nullopt, I), arr(3, R));
  EXPECT_EQ(t5, arr(std::nullopt, R));
  EXPECT_TRUE(e5.as<DAE::ARRAY>().elements.empty());
  // A known size of 3 does not convert to a known size of 4. Equal types fail as well: typeConvert
  // handles only types that differ, so a caller must settle the case of a fitting type before
  // trying it.
  EXPECT_FALSE(succeeds([&] { convert(cref("x"), arr(3, I), arr(4, R)); }));
  EXPECT_FALSE(succeeds([&] { convert(cref("x"), R, R); }));
}

TEST_F(TypesTest, ConvertMatricesAndRanges) {
  // Each entry pairs an expression with a flag. The conversion casts the expression and keeps the
  // flag. The sizes still have to agree, so two columns do not convert to three.
  const DAE::Exp m = DAE::MATRIX{DAE::ET_ARRAY{DAE::ET_INT{}, {2, 2}}, 2,
                                 {{{ic(1), true}, {ic(2), true}}, {{ic(3), true}, {ic(4), true}}}};
  auto [e, t, b] = convert(m, arr(2, arr(2, I)), arr(2, arr(2, R)));
  const auto& mx = e.as<DAE::MATRIX>();
  EXPECT_EQ(mx.type, DAE::ExpType(DAE::ET_ARRAY{DAE::ET_REAL{}, {2, 2}}));
  EXPECT_EQ(mx.rows[1][0], (DAE::MatrixEntry{castR(ic(3)), true}));
  EXPECT_EQ(t, arr(2, arr(2, R)));
  EXPECT_FALSE(succeeds([&] { convert(m, arr(2, arr(2, I)), arr(2, arr(3, R))); }));

  // The bounds are cast one by one, and a missing step stays missing. The size 3 comes from the
  // type, and converting to Real[4] fails although the bounds themselves could be cast.
  const DAE::Exp r = DAE::RANGE{DAE::ET_ARRAY{DAE::ET_INT{}, {3}}, ic(1), std::nullopt, ic(3)};
  auto [re, rt, rb] = convert(r, arr(3, I), arr(3, R));
  EXPECT_EQ(re, DAE::Exp(DAE::RANGE{DAE::ET_ARRAY{DAE::ET_REAL{}, {3}}, castR(ic(1)), std::nullopt, castR(ic(3))}));
  EXPECT_FALSE(succeeds([&] { convert(r, arr(3, I), arr(4, R)); }));
}

TEST_F(TypesTest, ConvertBoxingUnderTarsk) {
  // Boxing and unboxing need no Tarsk switch; lists do.
  auto [e, t, b] = convert(ic(1), I, boxed(I));
  EXPECT_EQ(e, DAE::Exp(DAE::CALL{Absyn::IDENT{"qvx_mk_icon"}, {ic(1)}, false, true, DAE::ET_BOXED{DAE::ET_INT{}},
                                  DAE::InlineType::NO_INLINE}));
  EXPECT_EQ(t, boxed(I));
  // A Boolean is unboxed through the Integer function; the call's expression type, ET_BOOL, is
  // what marks the result as a Boolean.
  auto [ub, ubt, ubb] = convert(cref("b"), boxed(B), B);
  EXPECT_EQ(ub, DAE::Exp(DAE::CALL{Absyn::IDENT{"qvx_unbox_integer"}, {cref("b")}, false, true, DAE::ET_BOOL{},
                                   DAE::InlineType::NO_INLINE}));
  EXPECT_FALSE(succeeds([&] { convert(cref("r"), ty(T_REAL{{var("start", R)}}), boxed(R)); }));

  const DAE::Exp emptyList = DAE::LIST{DAE::ET_OTHER{}, {}};
  // The same conversion is tried before and after the switch is set, so the order of these lines
  // is the test. Once it succeeds, the empty list has no element to take a type from and the
  // result is list(NT), not the expected list of Real.
  EXPECT_FALSE(succeeds([&] { convert(emptyList, list(I), list(R)); }));
  flags({"+g=Tarsk"});
  auto [le, lt, lb] = convert(emptyList, list(I), list(R));
  EXPECT_EQ(le, emptyList);
  EXPECT_EQ(lt, list(NT));
  // A record constructor call to a boxed record.
  const Type rec = record("P", {var("a", I), var("b", R)});
  // The call's path equals the record's path P, whereas the later call of f returns the same type
  // but is refused. The field names of the boxed record come from the type, since the call holds
  // just the values 1 and 2.0.
  const DAE::Exp call = DAE::CALL{Absyn::IDENT{"P"}, {ic(1), DAE::RCONST{2.0}}, false, false, elabType(rec),
                                  DAE::InlineType::NO_INLINE};
  auto [re, rt, rb] = convert(call, rec, boxed(rec));
  const auto& mr = re.as<DAE::METARECORDCALL>();
  EXPECT_EQ(mr.fieldNames, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(mr.index, 0);
  EXPECT_EQ(rt, boxed(rec));
  // A call of another function returning the record: the failtrace line.
  flags({"+g=Tarsk", "+d=failtrace"});
  const DAE::Exp other = DAE::CALL{Absyn::IDENT{"f"}, {}, false, false, elabType(rec), DAE::InlineType::NO_INLINE};
  EXPECT_FALSE(succeeds([&] { convert(other, rec, boxed(rec)); }));
  EXPECT_EQ(PrintBuffer::errorContents(),
            "- Not yet implemented: Converting record calls (not constructor) into boxed records\n");
}

// ---------------------------------------------------------------------------
// Polymorphic types.

TEST_F(TypesTest, PolymorphicBindings) {
  // The type variable is bound to the boxed Integer, not to the plain one, and the type returned
  // is boxed as well.
  auto [e1, t1, b1] = matchTypePolymorphic(ic(1), I, poly("A"), {}, false);
  EXPECT_EQ(t1, boxed(I));
  EXPECT_EQ(b1, (PolymorphicBindings{{"A", boxed(I)}}));
  // Matching A again with a String does not replace the first binding. Both entries remain, hence
  // the size of 2, and the lookup must find the newer one.
  auto [e2, t2, b2] = matchTypePolymorphic(DAE::SCONST{"s"}, S, poly("A"), b1, false);
  ASSERT_EQ(b2.size(), 2u);
  EXPECT_EQ(polymorphicBindingsLookup("A", b2), boxed(S));
  EXPECT_EQ(polymorphicBindingsLookup("L", {{"L", list(I)}}), list(I));
  // The lookup boxes a plain type on the way out, while a list, already boxed, is returned as it
  // stands. A name without a binding is a failure.
  EXPECT_EQ(polymorphicBindingsLookup("X", {{"X", R}}), boxed(R));
  EXPECT_FALSE(succeeds([&] { polymorphicBindingsLookup("Z", {}); }));

  // A variable without a binding stays as it is. Inside a list it is replaced by the bound type
  // exactly as stored, without the box that polymorphicBindingsLookup would add. A tuple comes
  // back unchanged.
  EXPECT_EQ(fixPolymorphicRestype(poly("A"), {}), poly("A"));
  EXPECT_EQ(fixPolymorphicRestype(list(poly("A")), {{"A", R}}), list(R));
  EXPECT_EQ(fixPolymorphicRestype(ty(T_TUPLE{{poly("A")}}), {{"A", R}}), ty(T_TUPLE{{poly("A")}}));

  // Real[2, 3] does not fit a Real, so its dimensions are peeled off until the element does, and
  // they are returned outermost first. A scalar that fits at once gives an empty list.
  auto [ve, vt, dims, vb] = vectorizableType(cref("x"), arr(2, arr(3, R)), R);
  EXPECT_EQ(vt, R);
  EXPECT_EQ(dims, (std::vector<ArrayDim>{2, 3}));
  EXPECT_TRUE(vb.empty());
  EXPECT_TRUE(std::get<2>(vectorizableType(cref("x"), R, R)).empty());

  EXPECT_FALSE(succeeds([&] { makeFunctionPolymorphicReference(fn({}, R)); }));
  // The reference gets boxed arguments and loses its inlining, but a T_NORETCALL result stays
  // unboxed, as there is no value to box. A function without arguments, as in the check above,
  // fails.
  const Type f = tyP(T_FUNCTION{{{"x", I}}, ty(T_NORETCALL{}), DAE::InlineType::NORMAL_INLINE}, "f");
  const Type ref = makeFunctionPolymorphicReference(f);
  const auto& rk = ref.kind.as<T_FUNCTION>();
  EXPECT_EQ(rk.resultType, ty(T_NORETCALL{}));
  EXPECT_EQ(rk.inlineType, DAE::InlineType::NO_INLINE);
  EXPECT_EQ(rk.arguments, (std::vector<FuncArg>{{"x", boxed(I)}}));
}

// ---------------------------------------------------------------------------
// Types of values.

TEST_F(TypesTest, TypeOfValue) {
  auto vi = [](long i) { return V::Value(V::INTEGER{i}); };
  EXPECT_EQ(typeOfValue(vi(1)), I);
  const V::Value lit = V::ENUM{2, Absyn::IDENT{"E"}, {"a", "b"}};
  EXPECT_EQ(typeOfValue(lit), ty(T_ENUM{2L, Absyn::IDENT{"E"}, {"a", "b"}, {}}));
  // The element type comes from the first row: the second row is empty, yet the whole is
  // Integer[2, 2]. An array with no elements gets size 0 and T_NOTYPE.
  EXPECT_EQ(typeOfValue(V::ARRAY{{V::ARRAY{{vi(1), vi(2)}}, V::ARRAY{{}}}}), arr(2, arr(2, I)));
  EXPECT_EQ(typeOfValue(V::ARRAY{{}}), arr(0, NT));
  EXPECT_EQ(typeOfValue(V::LIST{{}}), list(NT));
  EXPECT_EQ(typeOfValue(V::OPTION{std::nullopt}), opt(NT));
  EXPECT_EQ(typeOfValue(V::LIST{{vi(1), vi(2)}}), list(I));
  // The last field selects the kind of type: -1 gives an ordinary record, while 3 gives a
  // metarecord that keeps this index.
  const V::Value rec = V::RECORD{Absyn::IDENT{"P"}, {vi(1)}, {"a"}, -1};
  EXPECT_EQ(typeOfValue(rec), record("P", {var("a", I)}));
  EXPECT_EQ(typeOfValue(V::RECORD{Absyn::IDENT{"P"}, {vi(1)}, {"a"}, 3}), tyP(T_METARECORD{3, {var("a", I)}}, "P"));
  EXPECT_TRUE(valuesToVars({}, {}).empty());

  flags({"+d=failtrace"});
  // Two values meet one field name. The first pair matches and the second value has no partner, so
  // the pairing fails one level down.
  EXPECT_FALSE(succeeds([&] { typeOfValue(V::RECORD{Absyn::IDENT{"P"}, {vi(1), vi(2)}, {"a"}, -1}); }));
  // One line per level of the pairing passed, then the record's own line.
  EXPECT_EQ(PrintBuffer::errorContents().rfind("-values_to_vars failed\n-values_to_vars failed\n- Types.typeOfValue failed: ", 0), 0u);
  PrintBuffer::clearError();
  // An empty meta array fails, whereas the empty list above has the type list(NT). A list mixing
  // Integer and Real fails too, in line with superType, which finds no common type for the two.
  EXPECT_FALSE(succeeds([&] { typeOfValue(V::META_ARRAY{{}}); }));
  EXPECT_FALSE(succeeds([&] { typeOfValue(V::LIST{{vi(1), V::REAL{2.0}}}); }));
}

// ---------------------------------------------------------------------------
// Modifier removal.

Mod eq(long i) { return MOD{false, Absyn::Each::NON_EACH, {}, EqMod(UNTYPED{Absyn::Exp(Absyn::INTEGER{i})})}; }
SubMod named(const std::string& n, const Mod& m) { return NAMEMOD{n, m}; }
// Groups submodifiers under one modifier, with an optional binding of its own. Checks on removal
// look at both, because the binding must survive when submodifiers go.
Mod mod(std::vector<SubMod> subs, std::optional<EqMod> binding = std::nullopt) {
  return MOD{false, Absyn::Each::NON_EACH, std::move(subs), std::move(binding)};
}

TEST_F(TypesTest, ModifierRemoval) {
  // The name x occurs twice, with 1 and with 3, so removing it has to drop both entries. The outer
  // binding 9 is unrelated to the name and stays.
  const Mod xy = mod({named("x", eq(1)), named("y", eq(2)), named("x", eq(3))}, EqMod(UNTYPED{Absyn::Exp(Absyn::INTEGER{9})}));
  EXPECT_EQ(removeMod(xy, "x"), mod({named("y", eq(2))}, EqMod(UNTYPED{Absyn::Exp(Absyn::INTEGER{9})})));
  EXPECT_EQ(removeMod(xy, "z"), xy);
  // Removing the last submodifier leaves an empty MOD, not NOMOD. The two compare as different
  // values.
  EXPECT_EQ(removeMod(mod({named("x", eq(1))}), "x"), mod({}));
  EXPECT_EQ(removeModList(xy, {}), xy);
  EXPECT_EQ(removeModList(xy, {"x", "y"}), mod({}, EqMod(UNTYPED{Absyn::Exp(Absyn::INTEGER{9})})));

  // A component named x, complete enough to stand in a redeclaration; removeMod finds it by that
  // name.
  const SCode::Element el = SCode::COMPONENT{"x", Absyn::InnerOuter::UNSPECIFIED, false, false, false,
                                             SCode::ATTR{{}, false, false, SCode::Accessibility::READ_WRITE,
                                                         SCode::Variability::VAR, Absyn::Direction::BIDIR},
                                             Absyn::TPATH{Absyn::IDENT{"Real"}, std::nullopt}, SCode::NOMOD{},
                                             std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                             std::nullopt};
  const Mod redecl = REDECL{false, {{el, NOMOD{}}}};
  // Here the redeclared element was the only one, so the whole modifier becomes NOMOD; a name that
  // does not occur leaves it as it was.
  EXPECT_EQ(removeMod(redecl, "x"), Mod(NOMOD{}));
  EXPECT_EQ(removeMod(redecl, "y"), redecl);

  // What remains decides the result. With no submodifier and no binding left it is NOMOD, with a
  // binding it is an empty MOD carrying that binding, and other submodifiers such as k stay.
  const Mod allRedecl = mod({named("r", redecl)});
  EXPECT_EQ(removeFirstSubsRedecl(allRedecl), Mod(NOMOD{}));
  const EqMod binding = UNTYPED{Absyn::Exp(Absyn::INTEGER{5})};
  EXPECT_EQ(removeFirstSubsRedecl(mod({named("r", redecl)}, binding)), mod({}, binding));
  EXPECT_EQ(removeFirstSubsRedecl(mod({named("r", redecl), named("k", eq(1))})), mod({named("k", eq(1))}));
  // The redeclaration sits under an index modifier instead of a named one, and there it is left in
  // place.
  const SubMod idx = IDXMOD{{1}, redecl};
  EXPECT_EQ(removeFirstSubsRedecl(mod({idx})), mod({idx}));
  EXPECT_EQ(removeFirstSubsRedecl(NOMOD{}), Mod(NOMOD{}));
  EXPECT_EQ(stripSubmod(NOMOD{}), Mod(NOMOD{}));
  // stripSubmod drops the submodifiers whatever their names but keeps the modifier's own binding,
  // here 9.
  EXPECT_EQ(stripSubmod(xy), mod({}, EqMod(UNTYPED{Absyn::Exp(Absyn::INTEGER{9})})));
}

}  // namespace
