// Elaborated modifiers from hand-built values: the debug and source-like
// texts, merging (final, message 508, equal shapes, redeclarations), lookup
// by component, path and index (each, message 121, empty arrays), equality
// and subset, insertion of new submodifiers and index submodifiers from
// subscripts.
#include "frontend/Mod.hpp"
#include "frontend/Mod/internal.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/Types.hpp"
#include "model/ValuesUtil.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"

namespace {

using Types::IDXMOD;
using Types::MOD;
using Types::NAMEMOD;
using Types::NOMOD;
using Types::REDECL;
using Mod::SubMods;

const Absyn::Each NON = Absyn::Each::NON_EACH;
const Absyn::Each EACH = Absyn::Each::EACH;
const Types::Type INT{Types::T_INTEGER{{}}, std::nullopt};

Types::Type intArray(long n) { return Types::Type{Types::T_ARRAY{n, INT}, std::nullopt}; }
Types::Properties constProp(const Types::Type& t) { return Types::PROP{t, Types::Const::C_CONST}; }

// A typed Integer binding with its value.
Types::EqMod typedInt(long v) {
  return Types::TYPED{DAE::ICONST{v}, Values::Value(Values::INTEGER{v}), constProp(INT)};
}
Types::EqMod typedNoValue(long v) { return Types::TYPED{DAE::ICONST{v}, std::nullopt, constProp(INT)}; }
Types::EqMod untyped(const std::string& name) {
  return Types::UNTYPED{Absyn::CREF{Absyn::CREF_IDENT{name, {}}}};
}
// The array binding {1, ..., n} with its value.
Types::EqMod typedArray(long n) {
  std::vector<DAE::Exp> elements;
  std::vector<Values::Value> values;
  for (long i = 1; i <= n; ++i) {
    elements.push_back(DAE::ICONST{i});
    values.push_back(Values::INTEGER{i});
  }
  DAE::ExpType t = DAE::ET_ARRAY{DAE::ET_INT{}, {n}};
  return Types::TYPED{DAE::ARRAY{t, true, elements}, Values::Value(Values::ARRAY{values}),
                      constProp(intArray(n))};
}

Types::Mod bind(const Types::EqMod& b, bool final = false) { return MOD{final, NON, {}, b}; }
Types::Mod subs(SubMods s, bool final = false) { return MOD{final, NON, std::move(s), std::nullopt}; }
Types::SubMod named(const std::string& n, const Types::Mod& m) { return NAMEMOD{n, m}; }
Types::SubMod idx(std::vector<long> is, const Types::Mod& m) { return IDXMOD{std::move(is), m}; }

const Env::Env top = Env::emptyEnv;
const Prefix::Prefix nopre = Prefix::NOPRE{};

std::string prop(const Types::Properties& p) { return Types::printPropStr(p); }

class ModTest : public testing::Test {
 protected:
  void SetUp() override {
    ErrorQueue::resetState();
    PrintBuffer::resetState();
  }
};

// Debug texts written from their definition; the neighbours' printers give
// the expression, property and value texts.
TEST_F(ModTest, DebugText) {
  EXPECT_EQ(Mod::printModStr(NOMOD{}), "()");
  EXPECT_EQ(Mod::printModStr(MOD{false, NON, {}, std::nullopt}), "");
  EXPECT_EQ(Mod::printModStr(MOD{true, EACH, {}, std::nullopt}), " final");
  const std::string one = Exp::printExpStr(DAE::ICONST{1});
  const std::string p = prop(constProp(INT));
  EXPECT_EQ(Mod::printModStr(bind(typedNoValue(1))), " = (typed)" + one + p);
  EXPECT_EQ(Mod::printModStr(bind(typedInt(1))),
            " = (typed)" + one + " " + p + ", E_VALUE: " + ValuesUtil::valString(Values::INTEGER{1}));
  EXPECT_EQ(Mod::printModStr(bind(untyped("q"))), " =(untyped) q");
  Types::Mod ab = subs({named("a", bind(untyped("u"))), named("b", MOD{false, NON, {}, std::nullopt})});
  EXPECT_EQ(Mod::printModStr(ab), " {a =(untyped) u,b} ");
  EXPECT_EQ(Mod::printModStr(subs({idx({1, 2, 3}, bind(untyped("u"))), idx({}, NOMOD{}), idx({-1}, NOMOD{})})),
            " {[1,2,3] =(untyped) u,[](),[-1]()} ");
  EXPECT_EQ(Mod::printSubscripts2Str({2, 3}), ",2,3");
  // Subscripts kept as written until typing print as written, in both texts.
  const std::vector<Absyn::Subscript> written = {Absyn::SUBSCRIPT{Absyn::CREF{Absyn::CREF_IDENT{"k", {}}}},
                                                 Absyn::SUBSCRIPT{Absyn::INTEGER{2}}};
  Types::Mod kept = subs({idx({-1}, Mod::internal::keepSubscripts(written, bind(untyped("u"))))});
  EXPECT_EQ(Mod::printModStr(kept), " {[k,2] =(untyped) u} ");
  EXPECT_EQ(Mod::prettyPrintMod(kept, 0), "[k,2] = u");
  SCode::Element c = SCode::COMPONENT{"c", Absyn::InnerOuter::UNSPECIFIED, false, false, false,
                                      SCode::ATTR{{}, false, false, SCode::Accessibility::READ_WRITE,
                                                  SCode::Variability::VAR, Absyn::Direction::BIDIR},
                                      Absyn::TPATH{Absyn::IDENT{"Real"}, std::nullopt}, SCode::NOMOD{},
                                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  EXPECT_EQ(Mod::printModStr(REDECL{true, {{c, NOMOD{}}, {c, NOMOD{}}}}),
            "(redeclare( final" + SCode::printElementStr(c) + ", " + SCode::printElementStr(c) + "))");
  PrintBuffer::clear();
  Mod::printMod(ab);
  EXPECT_EQ(PrintBuffer::contents(), " {a =(untyped) u,b} ");
}

TEST_F(ModTest, PrettyText) {
  const std::string two = Types::unparseEqMod(typedInt(2));
  EXPECT_EQ(Mod::prettyPrintMod(NOMOD{}, 0), "");
  EXPECT_EQ(Mod::prettyPrintMod(bind(typedInt(2)), 0), two);
  EXPECT_EQ(Mod::prettyPrintMod(subs({named("x", bind(typedInt(2))), named("y", NOMOD{})}), 0),
            "(x = " + two + "), class or component x");
  EXPECT_EQ(Mod::prettyPrintMod(subs({named("x", subs({named("y", bind(typedInt(1)))}))}), 0),
            "(x), class or component x");
  EXPECT_EQ(Mod::prettyPrintMod(subs({idx({2}, bind(typedInt(5)))}), 0),
            "[2] = " + Types::unparseEqMod(typedInt(5)));
  EXPECT_EQ(Mod::prettyPrintMod(subs({named("x", REDECL{false, {}})}), 0),
            " redeclare(x), class or component x");
  EXPECT_EQ(Mod::prettyPrintMod(REDECL{false, {}}, 7), "redeclare...");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(succeeds([] { Mod::prettyPrintMod(subs({}), 2); }));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " failed prettyPrintMod\n");
}

TEST_F(ModTest, MergeOuterWinsFinalInnerGuards) {
  Types::Mod a = named("a", bind(untyped("u"))).as<NAMEMOD>().modification;
  EXPECT_EQ(Mod::merge(bind(typedInt(2)), NOMOD{}, top, nopre), bind(typedInt(2)));
  EXPECT_EQ(Mod::merge(NOMOD{}, bind(typedInt(1), true), top, nopre), bind(typedInt(1), true));
  // The outer binding wins, the inner submodifier stays.
  Types::Mod inner = MOD{false, NON, {named("a", a)}, typedInt(1)};
  EXPECT_EQ(Mod::merge(bind(typedInt(2)), inner, top, nopre), Types::Mod(MOD{false, NON, {named("a", a)}, typedInt(2)}));
  // A final inner binding: another binding or a non-final outer one is
  // refused with the scope path; an equal final one is accepted.
  Env::Env scope = Env::openScope(Env::openScope(Env::emptyEnv, false, std::nullopt), false, std::string("M"));
  EXPECT_FALSE(succeeds([&] { Mod::merge(bind(typedInt(2)), bind(typedInt(1), true), scope, nopre); }));
  EXPECT_FALSE(succeeds([&] { Mod::merge(bind(typedInt(1)), bind(typedInt(1), true), top, nopre); }));
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: trying to override final variable in class: M\n"
            "Error: trying to override final variable in class: \n");
  EXPECT_EQ(Mod::merge(bind(typedInt(1), true), bind(typedInt(1), true), top, nopre), bind(typedInt(1), true));
  // A final inner binding accepts a final outer modifier without binding:
  // its submodifiers are added.
  EXPECT_EQ(Mod::merge(subs({named("a", a)}, true), bind(typedInt(1), true), top, nopre),
            Types::Mod(MOD{true, NON, {named("a", a)}, typedInt(1)}));
  EXPECT_FALSE(succeeds([&] { Mod::merge(subs({named("a", a)}), bind(typedInt(1), true), top, nopre); }));
  // Modifiers of different kinds: no message.
  ErrorQueue::resetState();
  EXPECT_FALSE(succeeds([&] { Mod::merge(REDECL{false, {}}, bind(typedInt(1), true), top, nopre); }));
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

// A class redeclared twice: the outer redeclaration replaces an inner one
// that left the class replaceable; over one that left it not replaceable,
// or final, the merge is refused with a message naming the class.
TEST_F(ModTest, MergeClassRedeclarations) {
  auto redecl = [](bool packageClass, bool replaceable, bool final) -> Types::Mod {
    SCode::Restriction r = packageClass ? SCode::Restriction(SCode::PACKAGE{}) : SCode::Restriction(SCode::MODEL{});
    SCode::Class cls = SCode::CLASS{"P", false, false, r,
                                    SCode::PARTS{{}, {}, {}, {}, {}, std::nullopt, {}, std::nullopt}};
    return REDECL{false, {{SCode::CLASSDEF{"P", final, replaceable, cls, std::nullopt, std::nullopt}, NOMOD{}}}};
  };
  const Types::Mod outer = redecl(true, false, false);
  EXPECT_EQ(Mod::merge(outer, redecl(false, true, false), top, nopre), outer);
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  for (const Types::Mod& inner : {redecl(false, false, false), redecl(false, true, true)}) {
    ErrorQueue::resetState();
    EXPECT_FALSE(succeeds([&] { Mod::merge(outer, inner, top, nopre); }));
    EXPECT_EQ(ErrorQueue::printMessagesStr(),
              "Error: Trying to redeclare class P but class not declared as repleacable\n");
  }
  // The same redeclaration twice is one redeclaration.
  EXPECT_EQ(Mod::merge(outer, outer, top, nopre), outer);
}

TEST_F(ModTest, MergeSubmodifierLists) {
  auto m = [](long v) { return bind(typedInt(v)); };
  SubMods merged = Mod::mergeSubs({named("b", m(1)), named("a", m(2))}, {named("a", m(3)), named("c", m(4))}, top, nopre);
  EXPECT_EQ(merged, (SubMods{named("b", m(1)), named("a", m(2)), named("c", m(4))}));
  // Index submodifiers merge only when the whole index lists are equal.
  SubMods byIndex = Mod::mergeSubs({idx({1}, m(1))}, {idx({1, 2}, m(2)), idx({1}, subs({named("z", m(3))}))}, top, nopre);
  EXPECT_EQ(byIndex, (SubMods{idx({1}, MOD{false, NON, {named("z", m(3))}, typedInt(1)}), idx({1, 2}, m(2))}));
  EXPECT_FALSE(Mod::verifySubMerge(named("a", m(1)), named("a", m(2))));
  EXPECT_TRUE(Mod::verifySubMerge(named("a", m(1)), idx({1}, m(2))));
}

TEST_F(ModTest, InsertSubmods) {
  auto m = [](long v) { return bind(typedInt(v)); };
  SubMods existing{named("a", m(2)), named("b", m(3)), named("a", m(4))};
  // The new entry is merged into a namesake in front only.
  EXPECT_EQ(Mod::insertSubmod(named("a", subs({named("z", m(1))})), existing, top, nopre),
            (SubMods{named("a", MOD{false, NON, {named("z", m(1))}, typedInt(2)}), named("b", m(3)),
                     named("a", m(4))}));
  EXPECT_EQ(Mod::insertSubmod(named("b", m(1)), existing, top, nopre).size(), 4u);
  // No new submodifiers (a slice x[{}]) leave the existing ones.
  EXPECT_EQ(Mod::insertSubmods({}, existing, top, nopre), existing);
  // Several new ones keep their order in front.
  EXPECT_EQ(Mod::insertSubmods({idx({1}, m(5)), idx({3}, m(6))}, {named("b", m(3))}, top, nopre),
            (SubMods{idx({1}, m(5)), idx({3}, m(6)), named("b", m(3))}));
}

TEST_F(ModTest, IndexSubmodifiersFromSubscripts) {
  auto index = [](long i) { return DAE::Subscript(DAE::INDEX{DAE::ICONST{i}}); };
  Types::Mod one = bind(typedInt(1));
  EXPECT_EQ(Mod::makeIdxmods({index(2), index(3)}, one), (SubMods{idx({2, 3}, one)}));
  // x[{1, 3}] = {5, 6}: one entry per slice element, each with its element.
  DAE::ExpType t2 = DAE::ET_ARRAY{DAE::ET_INT{}, {2}};
  Types::Mod pair = bind(Types::TYPED{DAE::ARRAY{t2, true, {DAE::ICONST{5}, DAE::ICONST{6}}},
                                      Values::Value(Values::ARRAY{{Values::INTEGER{5}, Values::INTEGER{6}}}),
                                      constProp(intArray(2))});
  DAE::Subscript slice = DAE::SLICE{DAE::ARRAY{t2, true, {DAE::ICONST{1}, DAE::ICONST{3}}}};
  SubMods expanded = Mod::makeIdxmods({slice}, pair);
  EXPECT_EQ(expanded, (SubMods{idx({1}, bind(typedInt(5))), idx({3}, bind(typedInt(6)))}));
  EXPECT_EQ(PrintBuffer::contents(), "= expand_slice\n");
  // x[{}] gives nothing and no message.
  DAE::Subscript none = DAE::SLICE{DAE::ARRAY{DAE::ET_ARRAY{DAE::ET_INT{}, {0}}, true, {}}};
  EXPECT_EQ(Mod::makeIdxmods({none}, pair), SubMods{});
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  // x[:] is not handled; an untyped slice binding is message 61.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(succeeds([&] { Mod::makeIdxmods({DAE::WHOLEDIM{}}, one); }));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "# Sorry, [:] slices are not handled in modifications\nMod.makeIdxmods failed for mod:" +
                Mod::printModStr(one) + "\nsubs =:\n");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(succeeds([&] { Mod::makeIdxmods({slice}, bind(untyped("v"))); }));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Illegal slice modification  =(untyped) v\n");
  EXPECT_FALSE(succeeds([&] { Mod::prefixIdxmods({named("a", one)}, 1); }));
}

TEST_F(ModTest, LookupByComponentAndPath) {
  auto m = [](long v) { return bind(typedInt(v)); };
  Types::Mod mod = subs({idx({1}, m(0)), named("x", m(1)), named("x", m(2)), named("y", subs({named("z", m(3))}))});
  EXPECT_EQ(Mod::lookupCompModification(mod, "x"), m(1));  // the first wins
  EXPECT_EQ(Mod::lookupCompModification(mod, "w"), Types::Mod(NOMOD{}));
  EXPECT_EQ(Mod::lookupCompModification(REDECL{false, {}}, "x"), Types::Mod(NOMOD{}));
  Absyn::Path yz = Absyn::QUALIFIED{"y", Absyn::IDENT{"z"}};
  EXPECT_EQ(Mod::lookupModificationP(mod, yz), m(3));
  EXPECT_EQ(Mod::lookupModificationP(mod, Absyn::FULLYQUALIFIED{yz}), m(3));
  EXPECT_EQ(Mod::lookupCompModification12(mod, "x"), m(1));
  EXPECT_EQ(Mod::lookupCompModification12(mod, "y"),
            Types::Mod(subs({named("y", subs({named("z", m(3))}))})));
  EXPECT_EQ(Mod::modEquation(m(4)), std::optional<Types::EqMod>(typedInt(4)));
  EXPECT_FALSE(Mod::modEquation(NOMOD{}).has_value());
}

// A long modifier asked about again and again (once per component of its
// instance) is looked up by an index from the second time on: the answers
// stay those of the search in order.
TEST_F(ModTest, LookupInLongModifiers) {
  auto m = [](long v) { return bind(typedInt(v)); };
  SubMods entries = {idx({1}, m(0))};
  for (long k = 1; k <= 40; ++k) entries.push_back(named("p" + std::to_string(k), m(k)));
  entries.push_back(named("p5", m(500)));
  entries.push_back(named("q", subs({named("r", m(7))})));
  const Types::Mod mod = subs(entries);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(Mod::lookupCompModification(mod, "p1"), m(1)) << round;
    EXPECT_EQ(Mod::lookupCompModification(mod, "p40"), m(40)) << round;
    EXPECT_EQ(Mod::lookupCompModification(mod, "p5"), m(5)) << round;  // the first wins
    EXPECT_EQ(Mod::lookupCompModification(mod, "p41"), Types::Mod(NOMOD{})) << round;
    EXPECT_EQ(Mod::lookupModificationP(mod, Absyn::QUALIFIED{"q", Absyn::IDENT{"r"}}), m(7)) << round;
  }
  // An equal modifier of another node gives the same answers.
  const Types::Mod copy = subs(entries);
  EXPECT_EQ(Mod::lookupCompModification(copy, "p5"), m(5));
  EXPECT_EQ(Mod::lookupCompModification(copy, "p5"), m(5));
}

TEST_F(ModTest, LookupByIndex) {
  auto m = [](long v) { return bind(typedInt(v)); };
  Types::Mod forTwo = subs({idx({2}, m(7))});
  EXPECT_EQ(Mod::lookupIdxModification(forTwo, 1), subs({}));
  EXPECT_EQ(Mod::lookupIdxModification(forTwo, 2), m(7));
  // x[1, 3] searched at 1 stays for the element's own dimension.
  EXPECT_EQ(Mod::lookupIdxModification(subs({idx({1, 3}, m(8))}), 1), subs({idx({3}, m(8))}));
  // An array binding hands each element its part; each keeps it whole.
  Types::Mod array = MOD{false, NON, {named("start", bind(typedArray(3))),
                                       named("fixed", MOD{false, EACH, {}, typedArray(3)})},
                         typedArray(3)};
  Types::Mod second = Mod::lookupIdxModification(array, 2);
  const auto& s = second.as<MOD>();
  ASSERT_TRUE(s.eqModOption.has_value());
  const auto& b = s.eqModOption->as<Types::TYPED>();
  EXPECT_EQ(b.value, std::optional<Values::Value>(Values::INTEGER{2}));
  EXPECT_EQ(b.properties, constProp(INT));
  EXPECT_EQ(Exp::printExpStr(b.exp), Exp::printExpStr(DAE::ICONST{2}));
  EXPECT_EQ(Mod::lookupCompModification(second, "start").as<MOD>().eqModOption->as<Types::TYPED>().value,
            std::optional<Values::Value>(Values::INTEGER{2}));
  EXPECT_EQ(Mod::lookupCompModification(second, "fixed"), Types::Mod(MOD{false, EACH, {}, typedArray(3)}));
  // Past the end of the value fails; the empty array value gives nothing.
  EXPECT_FALSE(succeeds([&] { Mod::indexEqmod(typedArray(3), {4}); }));
  Types::EqMod empty = Types::TYPED{DAE::ARRAY{DAE::ET_ARRAY{DAE::ET_INT{}, {0}}, true, {}},
                                    Values::Value(Values::ARRAY{{}}), constProp(intArray(0))};
  EXPECT_FALSE(Mod::indexEqmod(empty, {1}).has_value());
  EXPECT_EQ(Mod::indexEqmod(untyped("u"), {}), std::optional<Types::EqMod>(untyped("u")));
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  // A scalar binding for an array element: the missing each is reported.
  EXPECT_FALSE(succeeds([&] { Mod::lookupIdxModification(bind(typedInt(5)), 1); }));
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Warning: Non-array modification '" + Exp::printExpStr(DAE::ICONST{5}) +
                "' for array component, possibly due to missing 'each'.\n\n");
}

TEST_F(ModTest, EqualityAndSubset) {
  auto m = [](long v) { return bind(typedInt(v)); };
  EXPECT_TRUE(Mod::modEqual(NOMOD{}, NOMOD{}));
  EXPECT_FALSE(Mod::modEqual(REDECL{false, {}}, REDECL{false, {}}));
  EXPECT_FALSE(succeeds([&] { Mod::modEqual(NOMOD{}, m(1)); }));
  // Values and properties are not compared.
  EXPECT_TRUE(Mod::modEqual(bind(typedInt(1)), bind(typedNoValue(1))));
  EXPECT_FALSE(Mod::modEqual(m(1), m(2)));
  EXPECT_TRUE(Mod::subModsEqual({}, {named("a", m(1))}));
  EXPECT_FALSE(Mod::subModsEqual({named("a", m(1))}, {}));
  EXPECT_FALSE(Mod::subModsEqual({idx({1, 2}, m(1))}, {idx({1}, m(1))}));
  EXPECT_FALSE(Mod::subModsEqual({named("a", m(1)), named("b", m(1))}, {named("b", m(1)), named("a", m(1))}));
  EXPECT_TRUE(Mod::modSubsetOrEqualOrNonOverlap(subs({named("a", m(1))}, true), bind(typedInt(1), true)));
  EXPECT_FALSE(Mod::modSubsetOrEqualOrNonOverlap(subs({named("a", m(1))}), bind(typedInt(1), true)));
  EXPECT_TRUE(Mod::modSubsetOrEqualOrNonOverlap(MOD{false, NON, {named("a", m(1))}, std::nullopt},
                                                MOD{false, NON, {named("a", m(1))}, typedInt(1)}));
  EXPECT_FALSE(succeeds([&] { Mod::modSubsetOrEqualOrNonOverlap(REDECL{false, {}}, m(1)); }));
}

TEST_F(ModTest, UntypedElaborationAndBack) {
  SCode::Mod written = SCode::MOD{false, NON,
                                  {SCode::NAMEMOD{"x", SCode::MOD{false, NON, {}, std::make_pair(Absyn::Exp(Absyn::INTEGER{1}), false)}},
                                   SCode::IDXMOD{{Absyn::SUBSCRIPT{Absyn::INTEGER{2}}, Absyn::SUBSCRIPT{Absyn::INTEGER{1}}},
                                                 SCode::NOMOD{}},
                                   SCode::IDXMOD{{Absyn::SUBSCRIPT{Absyn::CREF{Absyn::CREF_IDENT{"n", {}}}}}, SCode::NOMOD{}}},
                                  std::make_pair(Absyn::Exp(Absyn::INTEGER{3}), true)};
  Types::Mod m = Mod::elabUntypedMod(written, top, nopre);
  // Literal subscripts keep the element they address; any other stands as
  // -1, with the subscripts kept as written for the typing of the modifier.
  const Absyn::Subscript n = Absyn::SUBSCRIPT{Absyn::CREF{Absyn::CREF_IDENT{"n", {}}}};
  EXPECT_EQ(m, Types::Mod(MOD{false, NON,
                              {named("x", bind(Types::UNTYPED{Absyn::INTEGER{1}})), idx({2, 1}, NOMOD{}),
                               idx({-1}, MOD{false, NON,
                                             {named("$subscripts", bind(Types::UNTYPED{Absyn::ARRAY{
                                                                       {Absyn::CREF{Absyn::CREF_IDENT{"n", {}}}}}}))},
                                             std::nullopt})},
                              Types::EqMod(Types::UNTYPED{Absyn::INTEGER{3}})}));
  SCode::Mod back = Mod::unelabMod(m);
  const auto& b = back.as<SCode::MOD>();
  EXPECT_EQ(b.binding, std::make_optional(std::make_pair(Absyn::Exp(Absyn::INTEGER{3}), false)));
  EXPECT_EQ(b.subModLst[1], SCode::SubMod(SCode::IDXMOD{{Absyn::SUBSCRIPT{Absyn::INTEGER{2}}, Absyn::SUBSCRIPT{Absyn::INTEGER{1}}},
                                                        SCode::NOMOD{}}));
  EXPECT_EQ(b.subModLst[2], SCode::SubMod(SCode::IDXMOD{{n}, SCode::NOMOD{}}));
  // The untyped binding is typed again only by a typed elaboration.
  EXPECT_EQ(Mod::renameTopLevelNamedSubMod(m, "x", "y").as<MOD>().subModLst[0].as<NAMEMOD>().ident, "y");
  EXPECT_EQ(Mod::renameTopLevelNamedSubMod(NOMOD{}, "x", "y"), Types::Mod(NOMOD{}));
}

// Typed elaboration of what needs no expression typing: deferred bindings
// stay untyped, submodifiers keep the written order, and a new entry is
// merged only with the first one elaborated after it.
TEST_F(ModTest, ElaborationOrderAndDeferredBindings) {
  auto deferred = [](long v) {
    return SCode::Mod(SCode::MOD{false, NON, {}, std::make_pair(Absyn::Exp(Absyn::INTEGER{v}), true)});
  };
  auto [c0, none, dae0] = Mod::elabMod(Env::emptyCache(), top, nopre, SCode::NOMOD{}, false);
  EXPECT_EQ(none, Types::Mod(NOMOD{}));
  EXPECT_EQ(dae0, DAEUtil::emptyDae);
  SCode::Mod xyx = SCode::MOD{true, EACH,
                              {SCode::NAMEMOD{"x", deferred(1)}, SCode::NAMEMOD{"y", deferred(2)},
                               SCode::NAMEMOD{"x", deferred(3)}},
                              std::nullopt};
  auto [c1, m, dae1] = Mod::elabMod(Env::emptyCache(), top, nopre, xyx, false);
  auto u = [](long v) { return bind(Types::UNTYPED{Absyn::INTEGER{v}}); };
  EXPECT_EQ(m, Types::Mod(MOD{true, EACH, {named("x", u(1)), named("y", u(2)), named("x", u(3))}, std::nullopt}));
  EXPECT_EQ(dae1, DAEUtil::emptyDae);
  // Neighbours of one name become one entry, the first written outer.
  SCode::Mod xx = SCode::MOD{false, NON, {SCode::NAMEMOD{"x", deferred(1)}, SCode::NAMEMOD{"x", deferred(2)}},
                             std::nullopt};
  EXPECT_EQ(std::get<1>(Mod::elabMod(Env::emptyCache(), top, nopre, xx, false)),
            Types::Mod(subs({named("x", u(1))})));
  // A binding that is not deferred is typed.
  SCode::Mod typedBinding = SCode::MOD{false, NON, {}, std::make_pair(Absyn::Exp(Absyn::INTEGER{1}), false)};
  Types::Mod typed = std::get<1>(Mod::elabMod(Env::emptyCache(), top, nopre, typedBinding, false));
  ASSERT_TRUE(typed.is<MOD>() && typed.as<MOD>().eqModOption.has_value());
  EXPECT_TRUE(typed.as<MOD>().eqModOption->is<Types::TYPED>());
  // A binding that cannot be typed fails the elaboration; it does not
  // become untyped.
  SCode::Mod untypable = SCode::MOD{false, NON, {}, std::make_pair(Absyn::Exp(Absyn::CREF{Absyn::CREF_IDENT{"undeclared", {}}}), false)};
  EXPECT_FALSE(succeeds([&] { Mod::elabMod(Env::emptyCache(), top, nopre, untypable, false); }));
}

TEST_F(ModTest, UpdateLeavesTypedBindings) {
  Types::Mod m = MOD{false, NON, {named("a", bind(typedInt(1))), idx({2}, NOMOD{})}, typedInt(3)};
  auto [cache, m1, dae] = Mod::updateMod(Env::emptyCache(), top, nopre, m, false);
  EXPECT_EQ(m1, m);
  EXPECT_EQ(dae, DAEUtil::emptyDae);
  Types::Mod redecl = REDECL{false, {}};
  EXPECT_EQ(std::get<1>(Mod::updateMod(Env::emptyCache(), top, nopre, redecl, false)), redecl);
}

}  // namespace
