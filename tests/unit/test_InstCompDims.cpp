// Dimensions, array types, dependency references and modifier checks from
// hand-built values: the reconciliation of declared and binding dimensions,
// their texts and subscripts, the types of array components, the references
// a declaration depends on (in their orders), final marking, constraining
// modifiers, a component modified twice and a modifier naming no element.
#include "frontend/Inst.hpp"

#include <gtest/gtest.h>

#include "model/Exp.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"

namespace {

using Inst::DimExp;
using Inst::DIMEXP;
using Inst::DIMSIZE;
using Types::Type;
using OptDim = std::optional<DimExp>;

// Small hand-built inputs are passed to the Inst helpers for dimensions, dependency references and
// modifiers, and the results are compared as values or as short texts. An optional DimExp stands
// for one dimension throughout, with the empty optional meaning an open one written as a colon.
// Failure is an expected outcome in many cases: succeeds and tryCall turn it into a value to
// check, and the error queue tells whether it was reported or silent. Printing the messages also
// empties the queue, so successive checks inside one test see only what is new, and the fixture
// clears it between tests.
const Type REAL{Types::T_REAL{{}}, std::nullopt};
const Type BOOL{Types::T_BOOL{{}}, std::nullopt};
DimExp size(long n) { return DIMSIZE{n}; }
// The explicit whole dimension, the form an open one takes once it is completed.
DimExp whole() { return DIMEXP{DAE::WHOLEDIM{}, std::nullopt}; }
// A dimension given by an Integer variable, whose size is therefore not known as a number.
DimExp expDim(const std::string& n) {
  return DIMEXP{DAE::INDEX{DAE::CREF{DAE::CREF_IDENT{n, DAE::ET_INT{}, {}}, DAE::ET_INT{}}}, std::nullopt};
}
// Holds the same number as size(n) but in the expression form. The two compare unequal, which the
// table of reconciled dimensions depends on.
DimExp indexOf(long n) { return DIMEXP{DAE::INDEX{DAE::ICONST{n}}, std::nullopt}; }
// Adds one outer level around t, so arr(2, arr(3, REAL)) is two elements of three Reals. An empty
// d makes the level's size unknown.
Type arr(Types::ArrayDim d, const Type& t) { return Type{Types::T_ARRAY{d, t}, std::nullopt}; }
Absyn::Exp acref(const std::string& n) { return Absyn::CREF{Absyn::CREF_IDENT{n, {}}}; }
Absyn::ComponentRef aident(const std::string& n) { return Absyn::CREF_IDENT{n, {}}; }
// Joins the references with blanks in the order given, so one string checks both content and
// order. An empty list gives an empty text.
std::string names(const std::vector<Absyn::ComponentRef>& crefs) {
  std::string out;
  for (const auto& c : crefs) out += (out.empty() ? "" : " ") + Absyn::printComponentRefStr(c);
  return out;
}
// An elaborated Integer constant; v serves as a tag by which a test recognises which modifier it
// got back.
Types::EqMod typedInt(long v) {
  return Types::TYPED{DAE::ICONST{v}, std::nullopt, Types::PROP{Type{Types::T_INTEGER{{}}, std::nullopt}, Types::Const::C_CONST}};
}
Types::Mod bind(long v) { return Types::MOD{false, Absyn::Each::NON_EACH, {}, typedInt(v)}; }
Types::Mod subs(std::vector<Types::SubMod> s) {
  return Types::MOD{false, Absyn::Each::NON_EACH, std::move(s), std::nullopt};
}
// The modifier before elaboration, with untyped expressions, in contrast to bind and subs, which
// build the typed kind.
SCode::Mod smod(std::vector<SCode::SubMod> s, std::optional<Absyn::Exp> b = std::nullopt) {
  std::optional<std::pair<Absyn::Exp, bool>> binding;
  if (b) binding = std::make_pair(*b, false);
  return SCode::MOD{false, Absyn::Each::NON_EACH, std::move(s), binding};
}
SCode::Element component(const std::string& name, const SCode::Mod& m = SCode::NOMOD{},
                         std::vector<Absyn::Subscript> dims = {}) {
  return SCode::COMPONENT{name, Absyn::InnerOuter::UNSPECIFIED, false, false, false,
                          SCode::ATTR{std::move(dims), false, false, SCode::Accessibility::READ_WRITE,
                                      SCode::Variability::VAR, Absyn::Direction::BIDIR},
                          Absyn::TPATH{Absyn::IDENT{"Real"}, std::nullopt}, m, std::nullopt, std::nullopt,
                          std::nullopt, std::nullopt, std::nullopt};
}
// A model with an empty body; the tests use only its name and the fact that it is a class and not
// a component.
SCode::Element classdef(const std::string& name, bool replaceable = false) {
  SCode::Class cls = SCode::CLASS{name, false, false, SCode::MODEL{},
                                  SCode::PARTS{{}, {}, {}, {}, {}, std::nullopt, {}, std::nullopt}};
  return SCode::CLASSDEF{name, false, replaceable, cls, std::nullopt, std::nullopt};
}

class InstCompDimsTest : public testing::Test {
 protected:
  void SetUp() override { ErrorQueue::resetState(); }
};

// compatibleArraydim merges the dimensions a component declares with those of its binding,
// position by position, and fails when they cannot agree.
TEST_F(InstCompDimsTest, DeclaredAgainstBindingDimensions) {
  struct Row {
    std::vector<OptDim> declared, binding;
    // Empty means that the call is expected to fail, which differs from the successful empty list
    // of the first row.
    std::optional<std::vector<DimExp>> result;
  };
  // Equal sizes stay as they are and 2 against 3 fails. A known size beside an expression wins
  // from either side, but comes back as a constant index, hence indexOf. Of two expressions the
  // declared one is kept. An open side takes the other one, two open sides give the whole
  // dimension, and lists of unequal length fail.
  const std::vector<Row> rows = {
      {{}, {}, std::vector<DimExp>{}},
      {{size(3)}, {size(3)}, std::vector<DimExp>{size(3)}},
      {{size(2)}, {size(3)}, std::nullopt},
      {{expDim("n")}, {size(3)}, std::vector<DimExp>{indexOf(3)}},
      {{size(4)}, {expDim("m")}, std::vector<DimExp>{indexOf(4)}},
      {{expDim("n")}, {expDim("m")}, std::vector<DimExp>{expDim("n")}},
      {{size(2)}, {std::nullopt}, std::vector<DimExp>{size(2)}},
      {{std::nullopt}, {size(3)}, std::vector<DimExp>{size(3)}},
      {{std::nullopt}, {std::nullopt}, std::vector<DimExp>{whole()}},
      {{size(2)}, {}, std::nullopt},
  };
  for (size_t k = 0; k < rows.size(); ++k) {
    // tryCall maps a failure to an empty optional, so results and failures are compared in the
    // same way.
    auto r = tryCall([&] { return Inst::compatibleArraydim(rows[k].declared, rows[k].binding); });
    EXPECT_EQ(r, rows[k].result) << "row " << k;
  }
  // Completion touches only the open entry; the known 2 and the order are unchanged.
  EXPECT_EQ(Inst::completeArraydim({std::nullopt, size(2)}), (std::vector<DimExp>{whole(), size(2)}));
}

TEST_F(InstCompDimsTest, DimensionTexts) {
  EXPECT_EQ(Inst::printDimStr({}), "");
  EXPECT_EQ(Inst::printDimStr({std::nullopt}), ":");
  EXPECT_EQ(Inst::printDimStr({std::nullopt, size(3)}), ":,3");
  // Numbers, expressions and open dimensions can be mixed in one list, joined by commas without
  // blanks.
  EXPECT_EQ(Inst::printDimStr({size(2), expDim("n"), std::nullopt}), "2,n,:");
}

// Each dimension becomes a subscript. The Boolean argument decides whether a whole dimension is
// accepted, as the two forms of the call below show.
TEST_F(InstCompDimsTest, DimensionsToSubscripts) {
  DAE::Subscript n = expDim("n").as<DIMEXP>().subscript;
  // Size 0 is a real size and converts to index 0; it must not be confused with an unknown
  // dimension.
  EXPECT_EQ(Inst::instDimExp(size(0), false), DAE::Subscript(DAE::INDEX{DAE::ICONST{0}}));
  EXPECT_EQ(Inst::instDimExp(expDim("n"), false), n);
  EXPECT_EQ(Inst::instDimExp(whole(), true), DAE::Subscript(DAE::WHOLEDIM{}));
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  // A slice fails even with the flag set, and in that case without a message.
  EXPECT_FALSE(succeeds([] { Inst::instDimExp(DIMEXP{DAE::SLICE{DAE::ICONST{1}}, std::nullopt}, true); }));
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  // The later dimensions are converted first: the unknown last one is
  // reported before the slice.
  DimExp slice = DIMEXP{DAE::SLICE{DAE::ICONST{7}}, std::nullopt};
  // Both entries are unusable, so the text tells which was tried first: it names the colon and not
  // the 7.
  EXPECT_FALSE(succeeds([&] { Inst::instDimExpLst({slice, whole()}, false); }));
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Dimensions must be parameter or constant expression (in :).\n");
  // Now the slice is last. With the flag off it is reported under its expression, 7, while the
  // known 2 causes no trouble.
  EXPECT_FALSE(succeeds([&] { Inst::instDimExpLst({size(2), slice}, false); }));
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Dimensions must be parameter or constant expression (in 7).\n");
  // When everything converts, the list keeps its original order although the work runs from the
  // back.
  EXPECT_EQ(Inst::instDimExpLst({size(2), expDim("n")}, false),
            (std::vector<DAE::Subscript>{DAE::INDEX{DAE::ICONST{2}}, n}));
  EXPECT_EQ(Inst::instdimsIntOptList({DAE::INDEX{DAE::ICONST{4}}}), (std::vector<std::optional<long>>{4}));
  // One unknown entry fails the whole list; the 4 before it is not returned alone.
  EXPECT_FALSE(succeeds([] { Inst::instdimsIntOptList({DAE::INDEX{DAE::ICONST{4}}, DAE::WHOLEDIM{}}); }));
}

// Reads the dimensions of a component from the type of its binding, one array level for each
// declared dimension.
TEST_F(InstCompDimsTest, DimensionsOfTheBindingType) {
  Absyn::ArrayDim two = {Absyn::NOSUB{}, Absyn::NOSUB{}};
  Type t = arr(3, arr(std::nullopt, REAL));
  // The outer level gives 3, and the inner level without a size gives an open dimension, not a
  // failure.
  EXPECT_EQ(Inst::elabArraydimType2(t, two), (std::vector<OptDim>{size(3), std::nullopt}));
  // The declared list sets how many levels are read: with none declared, the array levels of t are
  // ignored.
  EXPECT_EQ(Inst::elabArraydimType2(t, {}), std::vector<OptDim>{});
  // Three declared dimensions ask for one level more than t has, which fails.
  EXPECT_FALSE(succeeds([&] { Inst::elabArraydimType2(t, {Absyn::NOSUB{}, Absyn::NOSUB{}, Absyn::NOSUB{}}); }));
  // Fewer levels in the binding than declared: error 97 with the class and
  // its dimensions.
  Absyn::Exp three = Absyn::INTEGER{3};
  Absyn::ArrayDim declared = {Absyn::SUBSCRIPT{three}, Absyn::SUBSCRIPT{Absyn::INTEGER{2}}};
  // A scalar Real has no level to offer for the declared [3,2]. The binding expression is passed
  // along so that the message can show it.
  EXPECT_FALSE(succeeds([&] { Inst::elabArraydimType(REAL, declared, DAE::RCONST{1.0}, Absyn::IDENT{"Real"}); }));
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: Type mismatch in modifier, declared type Real[3,2], got modifier 1.0 of type Real\n");
  // Real x[:] = {1, 2, 3}: the open dimension takes the binding's size.
  Types::EqMod b = Types::TYPED{DAE::ICONST{0}, std::nullopt, Types::PROP{arr(3, REAL), Types::Const::C_CONST}};
  Inst::ElabArraydimResult r = Inst::elabArraydim(Env::emptyCache(), Env::emptyEnv, aident("x"), Absyn::IDENT{"Real"},
                                                  {Absyn::NOSUB{}}, b, false, std::nullopt, true);
  // The binding's expression is the scalar 0 while its type is Real[3], so the 3 can only have
  // come from the type.
  EXPECT_EQ(r.dims, std::vector<DimExp>{size(3)});
  // This holds because printing the mismatch above emptied the queue.
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

// The functions here differ in which end of the size list becomes the outermost level, so the
// expected nesting has to be checked for each.
TEST_F(InstCompDimsTest, ArrayTypes) {
  Type named{Types::T_REAL{{}}, Absyn::Path(Absyn::IDENT{"Length"})};
  Type t = Inst::makeArrayType({size(2), whole()}, named);
  // The first dimension is outermost here, 2 around an open level. Each array level also takes the
  // path Length of the element type.
  EXPECT_EQ(t, (Type{Types::T_ARRAY{2, Type{Types::T_ARRAY{std::nullopt, named}, named.path}}, named.path}));
  // The last size ends outermost.
  EXPECT_EQ(Inst::arrayBasictypeBaseclass2({3, 2}, REAL), arr(2, arr(3, REAL)));
  EXPECT_EQ(Inst::liftNonBasicTypesNDimensions(REAL, {3, 2}), arr(2, arr(3, REAL)));
  Type extendsReal{Types::T_COMPLEX{ClassInf::TYPE_REAL{Absyn::IDENT{"L"}}, {}, REAL, std::nullopt}, std::nullopt};
  // A type that extends Real is a complex type and comes back without any array level, whatever
  // sizes are passed.
  EXPECT_EQ(Inst::liftNonBasicTypesNDimensions(extendsReal, {3, 2}), extendsReal);
  EXPECT_EQ(Inst::arrayBasictypeBaseclass({}, REAL), std::nullopt);
  // No dimensions gave an empty result above, but a dimension of unknown size is a failure.
  EXPECT_FALSE(succeeds([] { Inst::arrayBasictypeBaseclass({{DAE::WHOLEDIM{}}}, REAL); }));
  EXPECT_EQ(Inst::makeCrefBaseType(REAL, {}), DAE::ExpType(DAE::ET_REAL{}));
  // The array level is looked through, and the state follows from the element type Boolean.
  EXPECT_EQ(Inst::arrayTTypeToClassInfState(arr(2, BOOL).kind), ClassInf::State(ClassInf::TYPE_BOOL{Absyn::IDENT{""}}));
  Type e{Types::T_ENUM{std::nullopt, Absyn::IDENT{"E"}, {}, {}}, std::nullopt};
  // An enumeration has no matching state here, so the call fails.
  EXPECT_FALSE(succeeds([&] { Inst::arrayTTypeToClassInfState(e.kind); }));
  EXPECT_EQ(Inst::getOptPath(Absyn::IDENT{""}), std::nullopt);
  EXPECT_EQ(Inst::getOptPath(Absyn::IDENT{"A"}), std::optional<Absyn::Path>(Absyn::IDENT{"A"}));
}

// ---------------------------------------------------------------------------
// Dependency references.

TEST_F(InstCompDimsTest, ReferencesOfDeclarations) {
  Absyn::Exp kPlus1 = Absyn::BINARY{acref("k"), Absyn::Operator::ADD, Absyn::INTEGER{1}};
  SCode::Mod start = smod({}, acref("s"));
  // The reference k from the modifier's own binding comes before s from its submodifier.
  EXPECT_EQ(names(Inst::getCrefFromMod(smod({SCode::NAMEMOD{"start", start}}, kPlus1))), "k s");
  // An indexed submodifier hides every reference of its level.
  EXPECT_EQ(names(Inst::getCrefFromMod(
                smod({SCode::IDXMOD{{Absyn::SUBSCRIPT{Absyn::INTEGER{1}}}, start}}, kPlus1))),
            "");
  // Two redeclared components: the later one's references first.
  SCode::Mod redecl = SCode::REDECL{false, {component("p", smod({}, acref("a"))), component("q", smod({}, acref("b")))}};
  // Each component contributes the references of its modifier, not its own name: p and q do not
  // appear.
  EXPECT_EQ(names(Inst::getCrefFromMod(redecl)), "b a");
  // The last dimension's references first; a colon names nothing.
  EXPECT_EQ(names(Inst::getCrefFromDim({Absyn::SUBSCRIPT{acref("n")}, Absyn::NOSUB{}, Absyn::SUBSCRIPT{acref("m")}})),
            "m n");
  EXPECT_EQ(names(Inst::getCrefFromCond(acref("c"))), "c");
  // Four references that start alike or differ: x, x.y, x[1] and z.
  std::vector<Absyn::ComponentRef> list = {aident("x"), Absyn::CREF_QUAL{"x", {}, aident("y")},
                                           Absyn::CREF_IDENT{"x", {Absyn::SUBSCRIPT{Absyn::INTEGER{1}}}},
                                           aident("z")};
  // Removing x takes out x itself and x.y, which starts with it. The x left in the text is x[1],
  // because the printed form omits subscripts; the next check confirms that by value.
  EXPECT_EQ(names(Inst::removeCrefFromCrefs(list, aident("x"))), "x z");
  EXPECT_EQ(Inst::removeCrefFromCrefs(list, aident("x"))[0], list[2]);
  EXPECT_EQ(names(Inst::getCrefFromComp(component("v"))), "v");
  // The reference is found inside the sum n + 1, and the literal adds nothing.
  EXPECT_EQ(names(Inst::getCrefFromCompDim(component("v", SCode::NOMOD{}, {Absyn::SUBSCRIPT{
                                                              Absyn::BINARY{acref("n"), Absyn::Operator::ADD, Absyn::INTEGER{1}}}}))),
            "n");
  // A class definition has no dimensions, so it gives an empty list and not a failure.
  EXPECT_EQ(names(Inst::getCrefFromCompDim(classdef("C"))), "");
}

TEST_F(InstCompDimsTest, ModifierOfADependency) {
  std::vector<std::pair<SCode::Element, Types::Mod>> pairs = {
      {component("q"), bind(1)}, {component("p"), Types::NOMOD{}}, {component("p"), bind(3)}};
  // The first entry for p has no modifier and is passed over; the second gives 3. The result is
  // wrapped under the name p, as if written from the enclosing scope.
  EXPECT_EQ(Inst::getModsForDep(aident("p"), pairs),
            Types::Mod(subs({Types::NAMEMOD{"p", bind(3)}})));
  // A name without an entry gives no modifier.
  EXPECT_EQ(Inst::getModsForDep(aident("r"), pairs), Types::Mod(Types::NOMOD{}));
  // A reference into a component depends on the component it starts with.
  EXPECT_EQ(Inst::getModsForDep(Absyn::CREF_QUAL{"p", {}, aident("x")}, pairs),
            Types::Mod(subs({Types::NAMEMOD{"p", bind(3)}})));
  Inst::PendingTable pending = HashTable5::emptyHashTable();
  // Marks p as pending; noModForUpdatedComponents looks the reference up in this table.
  pending = HashTable5::add({aident("p"), 0}, pending);
  // p is in the table, so all three modifiers are replaced by empty ones, the untyped one
  // included.
  auto [a, b, c] = Inst::noModForUpdatedComponents(pending, aident("p"), bind(1), bind(2), smod({}));
  EXPECT_EQ(a, Types::Mod(Types::NOMOD{}));
  EXPECT_EQ(b, Types::Mod(Types::NOMOD{}));
  EXPECT_EQ(c, SCode::Mod(SCode::NOMOD{}));
  // q is not in the table and gets its three modifiers back unchanged. The values 1 and 2 also
  // show that they are not swapped.
  auto [d, e, f] = Inst::noModForUpdatedComponents(pending, aident("q"), bind(1), bind(2), smod({}));
  EXPECT_EQ(d, bind(1));
  EXPECT_EQ(e, bind(2));
  EXPECT_EQ(f, smod({}));
}

// ---------------------------------------------------------------------------
// Modifier checks.

TEST_F(InstCompDimsTest, FinalMarking) {
  SCode::Mod inner = smod({}, Absyn::INTEGER{1});
  SCode::Mod m = smod({SCode::NAMEMOD{"x", inner}});
  SCode::Mod f = Inst::traverseModAddFinal2(m);
  const auto& fm = f.as<SCode::MOD>();
  EXPECT_TRUE(fm.finalPrefix);
  // The mark goes down into the submodifier and is not limited to the outer level.
  EXPECT_TRUE(fm.subModLst[0].as<SCode::NAMEMOD>().modification.as<SCode::MOD>().finalPrefix);
  EXPECT_EQ(Inst::traverseModAddFinal2(SCode::NOMOD{}), SCode::Mod(SCode::NOMOD{}));
  // After an extends element the elements are not treated.
  SCode::Element ext = SCode::EXTENDS{Absyn::IDENT{"B"}, m, std::nullopt};
  // The order of the two elements matters: the extends element stands first and ends the traversal
  // of the list.
  SCode::Mod r = Inst::traverseModAddFinal2(SCode::REDECL{false, {ext, component("c", m)}});
  const auto& els = r.as<SCode::REDECL>().elements;
  EXPECT_TRUE(els[0].as<SCode::EXTENDS>().modifications.as<SCode::MOD>().finalPrefix);
  // Both elements carry the same modifier m, so the difference to the line above comes from their
  // position alone.
  EXPECT_FALSE(els[1].as<SCode::COMPONENT>().modifications.as<SCode::MOD>().finalPrefix);
  // A unit definition among the redeclared elements: the failure is printed
  // at each level it passes.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(succeeds([&] {
    Inst::traverseModAddFinal2(SCode::REDECL{false, {SCode::DEFINEUNIT{"u", std::nullopt, std::nullopt}}});
  }));
  // The inner function fails first and prints first, then the outer one as the failure passes
  // through it.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " we failed with traverseModAddFinal3\n we failed with traverseModAddFinal2\n");
}

TEST_F(InstCompDimsTest, ConstrainingAndClassModifiers) {
  // Two submodifiers and a binding of the modifier itself, so that it can be seen which parts are
  // filtered.
  Types::Mod m = Types::MOD{false, Absyn::Each::NON_EACH,
                            {Types::NAMEMOD{"x", bind(1)}, Types::NAMEMOD{"y", bind(2)}}, typedInt(9)};
  // Submodifiers are kept by the names of the given elements: y is dropped, while the binding 9
  // belongs to no name and stays.
  EXPECT_EQ(Inst::keepConstrainingTypeModifersOnly(m, {component("x")}),
            Types::Mod(Types::MOD{false, Absyn::Each::NON_EACH, {Types::NAMEMOD{"x", bind(1)}}, typedInt(9)}));
  // An empty element list means no restriction, and not that every submodifier is dropped.
  EXPECT_EQ(Inst::keepConstrainingTypeModifersOnly(m, {}), m);
  std::vector<Types::SubMod> acb = {Types::NAMEMOD{"a", bind(1)}, Types::NAMEMOD{"C", bind(2)},
                                    Types::NAMEMOD{"b", bind(3)}};
  // The entry for C is taken out of the middle, and a and b keep their order. The modifier comes
  // back without its name.
  auto [c, rest] = Inst::extractCorrectClassMod2(acb, "C", {});
  EXPECT_EQ(c, bind(2));
  EXPECT_EQ(rest, (std::vector<Types::SubMod>{acb[0], acb[2]}));
  // A class that is not modified gives an empty modifier and leaves the list as it was.
  auto [none, all] = Inst::extractCorrectClassMod2(acb, "D", {});
  EXPECT_EQ(none, Types::Mod(Types::NOMOD{}));
  EXPECT_EQ(all, acb);
}

TEST_F(InstCompDimsTest, ComponentModifiedTwice) {
  std::vector<Types::SubMod> twice = {Types::NAMEMOD{"x", bind(1)}, Types::NAMEMOD{"x", bind(2)}};
  // The top-level prefix selects the wording "from top scope"; the prefix c below selects "from
  // calling scope".
  EXPECT_FALSE(succeeds([&] { Inst::verifySingleMod2(twice, {}, Prefix::NOPRE{}); }));
  Prefix::Prefix inC = Prefix::PREFIX{Prefix::PRE{"c", {}, Prefix::NOCOMPPRE{}}, SCode::Variability::VAR};
  EXPECT_FALSE(succeeds([&] { Inst::verifySingleMod2(twice, {}, inC); }));
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: Multiple modifers in same scope for element x, from top scope\n"
            "Error: Multiple modifers in same scope for element x, from calling scope: c\n");
  // Different names pass. The call returns nothing to check, so a failure would surface as an
  // exception from the test itself.
  Inst::verifySingleMod2({Types::NAMEMOD{"x", bind(1)}, Types::NAMEMOD{"y", bind(2)}}, {}, Prefix::NOPRE{});
  // An index submodifier has no name to compare and is refused, this time without a message.
  EXPECT_FALSE(succeeds([] { Inst::verifySingleMod2({Types::IDXMOD{{1}, bind(1)}}, {}, Prefix::NOPRE{}); }));
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

TEST_F(InstCompDimsTest, ModifierNamingNoElementIsReportedOnce) {
  // Twenty local class definitions before the components: the misspelt
  // part is reported once, at once.
  std::vector<SCode::Element> els;
  for (int k = 0; k < 20; ++k) els.push_back(classdef("C" + std::to_string(k)));
  els.push_back(component("x"));
  // x names a component and C3 a class definition, both valid. Only xx has no counterpart, so it
  // alone may appear in the message.
  Types::Mod m = subs({Types::NAMEMOD{"x", bind(1)}, Types::NAMEMOD{"xx", bind(2)}, Types::NAMEMOD{"C3", bind(3)}});
  EXPECT_FALSE(succeeds([&] { Inst::matchModificationToComponents(els, m, "M"); }));
  // The value is printed with the same function as in the message, so the check does not depend on
  // how a typed binding is written out.
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: In modifier (xx = " + Types::unparseEqMod(typedInt(2)) +
                "), class or component xx not found in <M>\n");
  // Parts for elements only, or a binding alone, pass.
  Inst::matchModificationToComponents(els, subs({Types::NAMEMOD{"x", bind(1)}}), "M");
  // A binding without submodifiers names no element, so there is nothing to look up.
  Inst::matchModificationToComponents(els, bind(4), "M");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

TEST_F(InstCompDimsTest, ExtendsModifierHandedToComponents) {
  SCode::Element imp = SCode::IMPORT{Absyn::QUAL_IMPORT{Absyn::IDENT{"P"}}};
  // One element without a modifier, an import that carries one although it cannot be modified, and
  // one component already modified.
  std::vector<std::pair<SCode::Element, Types::Mod>> els = {
      {component("a"), Types::NOMOD{}}, {imp, bind(7)}, {component("b"), bind(5)}};
  Types::Mod m = subs({Types::NAMEMOD{"a", bind(1)}, Types::NAMEMOD{"b", bind(2)}, Types::NAMEMOD{"c", bind(3)}});
  // Returns the updated elements in their order, and the part of the modifier that no element
  // used.
  auto [out, left] = Inst::updateComponents(els, m, Env::emptyEnv);
  EXPECT_EQ(out[0].second, bind(1));
  // The 7 is discarded: an import comes back without a modifier.
  EXPECT_EQ(out[1].second, Types::Mod(Types::NOMOD{}));
  // The modifier handed in overrides the earlier 5 of the component.
  EXPECT_EQ(out[2].second, bind(2));
  // What remains keeps its form as a modifier, so it can be passed on to look for c elsewhere.
  EXPECT_EQ(left, subs({Types::NAMEMOD{"c", bind(3)}}));
  // A class definition of a two-part path matches only its whole text.
  auto [hit, miss] = Inst::modifyInstantiateClass2({{classdef("P.Q"), Types::NOMOD{}}, {classdef("Q"), Types::NOMOD{}}},
                                                   Absyn::QUALIFIED{"P", Absyn::IDENT{"Q"}});
  // Guards the access to the first element below.
  ASSERT_EQ(hit.size(), 1u);
  EXPECT_EQ(SCode::elementName(hit[0].first), "P.Q");
  // The class named just Q, the last part of the path, does not match and ends up here.
  EXPECT_EQ(miss.size(), 1u);
}

}  // namespace
