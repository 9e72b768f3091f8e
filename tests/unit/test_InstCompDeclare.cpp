// Flat declarations of variables from hand-built values: the VAR element each
// type gives (plain builtin types, enumerations, arrays, records, types that
// extend a builtin type, function-typed components), the builtin attributes
// from modifiers and types, the propagation of a component's prefixes into
// its instance and the bindings that binding equations hand to variables.
#include "frontend/Inst.hpp"

#include <gtest/gtest.h>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"

namespace {

using Types::Type;
// Hand-built types, modifiers and flat elements go straight into single Inst functions, and the
// returned values are compared whole or field by field, so no source text is parsed. The helpers
// above the fixture build the inputs; declare wraps Inst::daeDeclare and yields the resulting
// element list, from which var() picks the one variable. The later tests call the attribute,
// binding and prefix functions directly with the same building blocks. The error queue is shared
// state: the fixture empties it before each test, because several tests count its messages or
// compare its text.
const Type REAL{Types::T_REAL{{}}, std::nullopt};
const Type INT{Types::T_INTEGER{{}}, std::nullopt};
const Type BOOL{Types::T_BOOL{{}}, std::nullopt};
const Types::Attributes kVarAttr{false, false, SCode::Accessibility::READ_WRITE,
                                 SCode::Variability::VAR, Absyn::Direction::BIDIR,
                                 Absyn::InnerOuter::UNSPECIFIED};
// The class state handed to daeDeclare for every declaration made through declare.
const ClassInf::State kModel = ClassInf::MODEL{Absyn::IDENT{"M"}};

// The reference itself is typed Real whatever it names. The type of a declared variable comes from
// the separate type argument, so ident("n") can also name an Integer.
DAE::ComponentRef ident(const std::string& n) { return DAE::CREF_IDENT{n, DAE::ET_REAL{}, {}}; }
// Puts one name in front of an existing reference, so longer names are built from the back:
// qual("a", ident("x")) is a.x.
DAE::ComponentRef qual(const std::string& a, const DAE::ComponentRef& rest) {
  return DAE::CREF_QUAL{a, DAE::ET_OTHER{}, {}, rest};
}
DAE::Subscript sub(long i) { return DAE::INDEX{DAE::ICONST{i}}; }
// With no arguments this is a plain variable: no dimensions, read-write, no direction. Tests
// override just the prefix they are about.
SCode::Attributes attrs(SCode::Variability v = SCode::Variability::VAR,
                        Absyn::Direction d = Absyn::Direction::BIDIR) {
  return SCode::ATTR{{}, false, false, SCode::Accessibility::READ_WRITE, v, d};
}
// An attribute variable as a builtin type carries it, bound to a constant. Its declared type is
// Real even when the value is an Integer literal, so tests that read it back compare the bound
// expression and not the type.
Types::Var attrVar(const std::string& name, const DAE::Exp& value) {
  return Types::Var{name, kVarAttr, false, REAL, Types::EQBOUND{value, std::nullopt, Types::Const::C_CONST}};
}
// An elaborated constant binding without an evaluated value. The type is given separately from the
// expression, which lets a test offer an Integer to a Real or Boolean variable.
Types::EqMod typed(const DAE::Exp& e, const Type& t) {
  return Types::TYPED{e, std::nullopt, Types::PROP{t, Types::Const::C_CONST}};
}
Types::Mod bindMod(const Types::EqMod& eq) { return Types::MOD{false, Absyn::Each::NON_EACH, {}, eq}; }
// A modifier that has submodifiers but no binding of its own, the counterpart of bindMod.
Types::Mod subMod(std::vector<Types::SubMod> subs) {
  return Types::MOD{false, Absyn::Each::NON_EACH, std::move(subs), std::nullopt};
}

// Keeps the returned element list together with access to its single variable, so that a test can
// check either "one variable" or "nothing declared".
struct Declared {
  DAE::DAElist dae;
  // Null unless the list holds exactly one element and that element is a VAR. Asserting on it
  // therefore also excludes extra elements. The pointer refers into dae, so the Declared must live
  // as long as the pointer is used.
  const DAE::VAR* var() const { return dae.elements.size() == 1 ? dae.elements[0].is<DAE::VAR>() : nullptr; }
};

// The defaults describe an ordinary public, non-final scalar x. Arguments are positional, so a
// test that needs a late one, such as complex or va, has to spell out those before it.
Declared declare(const Type& t, const DAE::ComponentRef& cref = ident("x"),
                 const SCode::Attributes& a = attrs(), bool prot = false, bool final = false,
                 const Inst::InstDims& dims = {}, bool complex = false,
                 const std::optional<DAE::VariableAttributes>& va = std::nullopt) {
  return {Inst::daeDeclare(cref, kModel, t, a, prot, std::nullopt, dims, std::nullopt, va, std::nullopt,
                           Absyn::InnerOuter::UNSPECIFIED, final, DAE::emptyElementSource, complex)};
}

class InstCompDeclareTest : public testing::Test {
 protected:
  // Messages left by an earlier test would otherwise be counted by getNumMessages or show up in
  // the printed text.
  void SetUp() override { ErrorQueue::resetState(); }
};

TEST_F(InstCompDeclareTest, BuiltinTypesArePlainAndCarryTheFinalFlag) {
  // A derived Integer type loses its class path and attribute variables.
  Type derivedInt{Types::T_INTEGER{{attrVar("min", DAE::ICONST{0})}}, Absyn::Path(Absyn::IDENT{"Count"})};
  // The two trues are the protected and the final prefix. Together with PARAM they check that each
  // prefix reaches its own field of the element.
  Declared d = declare(derivedInt, ident("n"), attrs(SCode::Variability::PARAM), true, true);
  ASSERT_TRUE(d.var());
  // INT has no path and no attribute variables, so equality shows that both Count and the min
  // entry are gone.
  EXPECT_EQ(d.var()->type, INT);
  EXPECT_EQ(d.var()->kind, DAE::VarKind::PARAM);
  EXPECT_EQ(d.var()->protection, DAE::VarProtection::PROTECTED);
  EXPECT_EQ(d.var()->direction, DAE::VarDirection::BIDIR);
  EXPECT_EQ(d.var()->flow, DAE::Flow::NON_CONNECTOR);
  ASSERT_TRUE(d.var()->attributes);
  // No attributes were passed in, so the flag arrives in a REAL_ATTRIBUTES value although the
  // variable is an Integer. A check for an Integer variant here would fail.
  const auto* ia = d.var()->attributes->is<DAE::REAL_ATTRIBUTES>();
  ASSERT_TRUE(ia);
  EXPECT_EQ(ia->finalFlag, std::optional<bool>(true));
  // Without the final prefix the flag is still present, false.
  Declared f = declare(REAL);
  // Both the variable and its attributes are checked before the pointer is used below.
  ASSERT_TRUE(f.var() && f.var()->attributes);
  const auto* ra = f.var()->attributes->is<DAE::REAL_ATTRIBUTES>();
  ASSERT_TRUE(ra);
  // An engaged optional holding false differs from an empty one; code that tests for presence
  // alone would treat the two alike.
  EXPECT_EQ(ra->finalFlag, std::optional<bool>(false));
}

// Goes through the kinds of type one by one. Those that give no variable must give an empty list
// and no message, which the count at the end confirms for all of them together.
TEST_F(InstCompDeclareTest, DeclarationByType) {
  // The first field separates the two enumeration values: without an index this is the enumeration
  // type, while the next one, with index 1, stands for a single literal.
  Type enumType{Types::T_ENUM{std::nullopt, Absyn::IDENT{"E"}, {"a", "b"}, {}}, Absyn::Path(Absyn::IDENT{"E"})};
  Type literal{Types::T_ENUM{1, Absyn::IDENT{"E"}, {}, {}}, std::nullopt};
  Type record{Types::T_COMPLEX{ClassInf::RECORD{Absyn::IDENT{"R"}}, {}, std::nullopt, std::nullopt},
              Absyn::Path(Absyn::IDENT{"R"})};
  // Three elements of Real[2], with both sizes known.
  Type array{Types::T_ARRAY{3, Type{Types::T_ARRAY{2, REAL}, std::nullopt}}, std::nullopt};
  Type fn{Types::T_FUNCTION{{}, REAL, DAE::InlineType::NO_INLINE}, Absyn::Path(Absyn::IDENT{"g"})};

  // Unlike the derived Integer above, an enumeration keeps its whole type, path included.
  EXPECT_EQ(declare(enumType).var()->type, enumType);
  // A literal is a value and not a component, so it yields no element.
  EXPECT_TRUE(declare(literal).dae.elements.empty());
  // A record is declared only when asked (function variables), and then with
  // the attributes exactly as given.
  EXPECT_TRUE(declare(record).dae.elements.empty());
  // The last argument asks for the record to be declared. Final is set as well, to show below that
  // it does not create attributes.
  Declared r = declare(record, ident("r"), attrs(), false, true, {}, true);
  ASSERT_TRUE(r.var());
  EXPECT_EQ(r.var()->type, record);
  // None were passed, so none are present, even with the final prefix set. For builtin types the
  // same call would have produced a value holding the flag.
  EXPECT_FALSE(r.var()->attributes);
  // An array with known sizes is one variable of the element type; its
  // instance dimensions are flattened.
  Declared a = declare(array, ident("x"), attrs(), false, false, {{sub(1)}, {sub(2), sub(3)}});
  ASSERT_TRUE(a.var());
  EXPECT_EQ(a.var()->type, REAL);
  // The groups {1} and {2,3} become one list in the same order. The sizes 3 and 2 of the type do
  // not appear, so the dimensions come from the argument and not from the array type.
  EXPECT_EQ(a.var()->dims, (std::vector<DAE::Subscript>{sub(1), sub(2), sub(3)}));
  // A function-typed component takes its flat name as the type's path; with
  // subscripts in the name nothing is declared.
  DAE::ComponentRef af = qual("a", DAE::CREF_IDENT{"f", DAE::ET_OTHER{}, {}});
  Declared f = declare(fn, af);
  ASSERT_TRUE(f.var());
  // The path g given with the type is replaced by a.f, the name of the component.
  EXPECT_EQ(f.var()->type.path, std::optional<Absyn::Path>(Absyn::QUALIFIED{"a", Absyn::IDENT{"f"}}));
  // Here the subscript sits on the qualifier, a[1].f, not on the last name.
  DAE::ComponentRef a1f = DAE::CREF_QUAL{"a", DAE::ET_OTHER{}, {sub(1)}, DAE::CREF_IDENT{"f", DAE::ET_OTHER{}, {}}};
  EXPECT_TRUE(declare(fn, a1f).dae.elements.empty());
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

// An array level without a size cannot be turned into a declaration. The call returns normally
// with an empty list, so the message is the one sign of the problem.
TEST_F(InstCompDeclareTest, UnknownArrayDimensionIsReportedAndDeclaresNothing) {
  Type open{Types::T_ARRAY{std::nullopt, REAL}, std::nullopt};
  EXPECT_TRUE(declare(open, qual("a", ident("x"))).dae.elements.empty());
  // The name in the message is the full flat reference, which is why the test uses a qualified
  // one.
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Dimensions must be parameter or constant expression (in a.x).\n");
}

// Covers a class that extends Real: the complex type is reduced to its builtin base, and the
// attributes stored in that base become the variable's attributes.
TEST_F(InstCompDeclareTest, TypeExtendingRealTakesItsBaseAttributes) {
  Type base{Types::T_REAL{{Types::Var{"unit", kVarAttr, false, Type{Types::T_STRING{{}}, std::nullopt},
                                      Types::EQBOUND{DAE::SCONST{"m"}, std::nullopt, Types::Const::C_CONST}}}},
            std::nullopt};
  // The state TYPE_REAL and the base type in the third field mark the class as an extension of
  // Real. It has no components of its own.
  Type len{Types::T_COMPLEX{ClassInf::TYPE_REAL{Absyn::IDENT{"Length"}}, {}, base, std::nullopt},
           Absyn::Path(Absyn::IDENT{"Length"})};
  // The attributes passed in are not used.
  DAE::VariableAttributes passed = DAE::REAL_ATTRIBUTES{DAE::Exp(DAE::SCONST{"q"}), {}, {}, {}, {}, {}, {},
                                                        {}, {}, {}, {}};
  // The passed attributes set quantity to "q", a field the base leaves open, so any use of them
  // would show.
  Declared d = declare(len, ident("l"), attrs(), false, true, {}, false, passed);
  ASSERT_TRUE(d.var());
  // The path Length and the unit entry are both gone from the type; the unit is found in the
  // attributes instead.
  EXPECT_EQ(d.var()->type, REAL);
  const auto* ra = d.var()->attributes->is<DAE::REAL_ATTRIBUTES>();
  ASSERT_TRUE(ra);
  EXPECT_EQ(ra->unit, std::optional<DAE::Exp>(DAE::SCONST{"m"}));
  // Had the two sources been merged, "q" would appear here, because the base gives no quantity to
  // compete with it.
  EXPECT_FALSE(ra->quantity);
  EXPECT_EQ(ra->finalFlag, std::optional<bool>(true));
}

// ---------------------------------------------------------------------------
// Builtin attributes and attribute bindings.

TEST_F(InstCompDeclareTest, AttributesFromModifierThenType) {
  // Two attributes come from the modifier and, below, a third from the type, so each can be traced
  // to its source.
  Types::Mod m = subMod({Types::NAMEMOD{"start", bindMod(typed(DAE::ICONST{1}, INT))},
                         Types::NAMEMOD{"unit", bindMod(typed(DAE::SCONST{"s"}, Type{Types::T_STRING{{}}, std::nullopt}))}});
  // The type gives a nominal value; the modifier's start is converted to Real.
  Type real{Types::T_REAL{{attrVar("nominal", DAE::RCONST{2.0})}}, std::nullopt};
  // The call returns the cache together with the attributes, and the attributes are empty for a
  // type that has none.
  auto [cache, attr] = Inst::instDaeVariableAttributes(Env::emptyCache(), Env::emptyEnv, m, real, {});
  ASSERT_TRUE(attr);
  const auto* ra = attr->is<DAE::REAL_ATTRIBUTES>();
  ASSERT_TRUE(ra);
  // The conversion wraps the literal in a CAST and does not fold it, so the expected value is
  // Real(1) and not the literal 1.0.
  EXPECT_EQ(ra->start, std::optional<DAE::Exp>(DAE::CAST{DAE::ET_REAL{}, DAE::ICONST{1}}));
  EXPECT_EQ(ra->unit, std::optional<DAE::Exp>(DAE::SCONST{"s"}));
  // The modifier does not mention nominal, so the lookup falls through to the variable stored in
  // the type.
  EXPECT_EQ(ra->nominal, std::optional<DAE::Exp>(DAE::RCONST{2.0}));
  // Attributes named in neither place stay empty; no default is filled in.
  EXPECT_FALSE(ra->minMax.first || ra->minMax.second || ra->fixed || ra->quantity || ra->stateSelect);
}

// stateSelect is translated from a reference to an enumeration literal into the DAE::StateSelect
// value, while Boolean attributes are kept as expressions.
TEST_F(InstCompDeclareTest, StateSelectAndBooleanAttributes) {
  // Builds the reference StateSelect.name as a typed enumeration literal. The name is free, so an
  // unknown literal can be made as well.
  auto literal = [](const std::string& name) {
    DAE::ExpType et = DAE::ET_ENUM{1, Absyn::IDENT{"StateSelect"}, {}, {}};
    return DAE::Exp(DAE::CREF{DAE::CREF_QUAL{"StateSelect", DAE::ET_OTHER{}, {}, DAE::CREF_IDENT{name, et, {}}}, et});
  };
  Type ssType{Types::T_ENUM{std::nullopt, Absyn::IDENT{""}, {}, {}}, std::nullopt};
  // Two literals with different results show that the name decides, since all else in the modifier
  // is the same.
  for (const auto& [name, want] : std::vector<std::pair<std::string, DAE::StateSelect>>{
           {"prefer", DAE::StateSelect::PREFER}, {"never", DAE::StateSelect::NEVER}}) {
    Types::Mod m = subMod({Types::NAMEMOD{"stateSelect", bindMod(typed(literal(name), ssType))}});
    const auto result = Inst::instDaeVariableAttributes(Env::emptyCache(), Env::emptyEnv, m, REAL, {});
    const auto& attr = result.second;
    ASSERT_TRUE(attr);
    EXPECT_EQ(attr->as<DAE::REAL_ATTRIBUTES>().stateSelect, std::optional<DAE::StateSelect>(want)) << name;
  }
  // A name that is not a state select literal gives an empty result and not a failure.
  EXPECT_FALSE(Inst::getStateSelectFromExpOption(literal("sometimes")));
  // Boolean start and fixed are converted to the variable's own type.
  Types::Mod b = subMod({Types::NAMEMOD{"start", bindMod(typed(DAE::BCONST{true}, BOOL))},
                         Types::NAMEMOD{"fixed", bindMod(typed(DAE::BCONST{true}, BOOL))}});
  auto battr = Inst::instDaeVariableAttributes(Env::emptyCache(), Env::emptyEnv, b, BOOL, {}).second;
  ASSERT_TRUE(battr);
  // Both attributes already have type Boolean, so no CAST is added, unlike the Integer start of a
  // Real above. The attributes not modified stay empty.
  EXPECT_EQ(*battr, DAE::VariableAttributes(DAE::BOOL_ATTRIBUTES{std::nullopt, DAE::Exp(DAE::BCONST{true}),
                                                                 DAE::Exp(DAE::BCONST{true}), std::nullopt,
                                                                 std::nullopt, std::nullopt}));
  // A record has no builtin attributes.
  Type record{Types::T_COMPLEX{ClassInf::RECORD{Absyn::IDENT{"R"}}, {}, std::nullopt, std::nullopt}, std::nullopt};
  // The same modifier with start and fixed is passed, yet the result is empty and, as the count
  // below shows, silent.
  EXPECT_FALSE(Inst::instDaeVariableAttributes(Env::emptyCache(), Env::emptyEnv, b, record, {}).second);
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

// instBinding takes an index path and an attribute name. It searches the modifier first, then the
// variables of the type, and gives an empty result when neither supplies a value.
TEST_F(InstCompDeclareTest, BindingOfOneArrayElement) {
  // start = {10, 20, 30} as index submodifiers of the attribute.
  Types::Mod start = Types::MOD{false, Absyn::Each::NON_EACH,
                                {Types::IDXMOD{{1}, bindMod(typed(DAE::ICONST{10}, INT))},
                                 Types::IDXMOD{{2}, bindMod(typed(DAE::ICONST{20}, INT))},
                                 Types::IDXMOD{{3}, bindMod(typed(DAE::ICONST{30}, INT))}},
                                std::nullopt};
  Types::Mod m = subMod({Types::NAMEMOD{"start", start}});
  // Index path {2} selects the submodifier with index 2, hence 20.
  EXPECT_EQ(Inst::instBinding(m, {}, INT, {2}, "start", false), std::optional<DAE::Exp>(DAE::ICONST{20}));
  // Deeper than the modifier goes: none, and the type is not consulted.
  EXPECT_EQ(Inst::instBinding(m, {attrVar("start", DAE::ICONST{7})}, INT, {2, 1}, "start", false), std::nullopt);
  // No modifier entry: the type's variable of that name.
  EXPECT_EQ(Inst::instBinding(Types::NOMOD{}, {attrVar("min", DAE::ICONST{0}), attrVar("start", DAE::ICONST{7})},
                              INT, {}, "start", false),
            std::optional<DAE::Exp>(DAE::ICONST{7}));
  // The evaluated value is preferred only when asked for.
  Types::EqMod withValue = Types::TYPED{DAE::BINARY{DAE::ICONST{1}, DAE::ADD{DAE::ET_INT{}}, DAE::ICONST{1}},
                                        Values::Value(Values::INTEGER{2}), Types::PROP{INT, Types::Const::C_CONST}};
  Types::Mod v = subMod({Types::NAMEMOD{"start", bindMod(withValue)}});
  // The binding is 1 + 1 with the stored value 2. With the flag set, the value is turned back into
  // the literal 2; without it, the unevaluated sum is returned.
  EXPECT_EQ(Inst::instBinding(v, {}, INT, {}, "start", true), std::optional<DAE::Exp>(DAE::ICONST{2}));
  EXPECT_EQ(Inst::instBinding(v, {}, INT, {}, "start", false), std::optional<DAE::Exp>(withValue.as<Types::TYPED>().exp));
}

// The first half looks up one reference in a list of equations; the second half applies that
// lookup to a list of elements.
TEST_F(InstCompDeclareTest, CorrespondingBindingAndPropagatedBinding) {
  DAE::ComponentRef a = ident("a"), b = ident("b"), c = ident("c");
  DAE::ElementSource s = DAE::emptyElementSource;
  // The equations are a = b, c = 1.0 and c = 2.0. They cover both element kinds and a reference
  // that is bound twice.
  std::vector<DAE::Element> eqs = {DAE::EQUEQUATION{a, b, s},
                                   DAE::EQUATION{DAE::CREF{c, DAE::ET_REAL{}}, DAE::RCONST{1.0}, s},
                                   DAE::EQUATION{DAE::CREF{c, DAE::ET_REAL{}}, DAE::RCONST{2.0}, s}};
  EXPECT_EQ(Inst::findCorrespondingBinding(a, eqs), std::optional<DAE::Exp>(Exp::crefExp(b)));
  // b stands only on the right of a = b, and the lookup matches left-hand sides, so the result
  // depends on how an equation is written.
  EXPECT_EQ(Inst::findCorrespondingBinding(b, eqs), std::nullopt);
  EXPECT_EQ(Inst::findCorrespondingBinding(c, eqs), std::optional<DAE::Exp>(DAE::RCONST{1.0}));
  // Unbound variables take the first binding found; bound ones and other
  // elements stay as they are, in place.
  auto var = [&](const DAE::ComponentRef& cr, std::optional<DAE::Exp> bnd) {
    // A Real parameter that differs between calls just in its name and binding, so whole elements
    // can be compared.
    return DAE::Element(DAE::VAR{cr, DAE::VarKind::PARAM, DAE::VarDirection::BIDIR, DAE::VarProtection::PUBLIC,
                                 REAL, std::move(bnd), {}, DAE::Flow::NON_CONNECTOR,
                                 DAE::Stream::NON_STREAM_CONNECTOR, s, std::nullopt, std::nullopt,
                                 Absyn::InnerOuter::UNSPECIFIED});
  };
  // Unbound c, an equation, and a already bound to 5.0: one case each for filling, passing through
  // and leaving alone.
  DAE::DAElist vars{{var(c, std::nullopt), eqs[0], var(a, DAE::Exp(DAE::RCONST{5.0}))}, DAEUtil::avlTreeNew()};
  DAE::DAElist out = Inst::propagateBinding(vars, DAE::DAElist{eqs, DAEUtil::avlTreeNew()});
  ASSERT_EQ(out.elements.size(), 3u);
  // c has two candidate equations; the earlier one, with 1.0, is used.
  EXPECT_EQ(out.elements[0], var(c, DAE::Exp(DAE::RCONST{1.0})));
  EXPECT_EQ(out.elements[1], eqs[0]);
  // The equations do offer b for a, but the existing 5.0 has priority.
  EXPECT_EQ(out.elements[2], vars.elements[2]);
}

TEST_F(InstCompDeclareTest, VariableBindingAndEnumerationClassModifier) {
  Types::Mod intBound = bindMod(typed(DAE::ICONST{2}, INT));
  // Matched to the variable's type; a binding that does not match gives no
  // binding, not a failure.
  EXPECT_EQ(Inst::makeVariableBinding(REAL, intBound), std::optional<DAE::Exp>(DAE::CAST{DAE::ET_REAL{}, DAE::ICONST{2}}));
  // Integer does not convert to Boolean. The count at the end of the test shows that no message is
  // left either.
  EXPECT_EQ(Inst::makeVariableBinding(BOOL, intBound), std::nullopt);
  // A modifier that changes only start has no binding for the variable itself, so the inner 2 must
  // not be taken for one.
  EXPECT_EQ(Inst::makeVariableBinding(REAL, subMod({Types::NAMEMOD{"start", intBound}})), std::nullopt);
  // An external object keeps its binding as written.
  Type ext{Types::T_COMPLEX{ClassInf::EXTERNAL_OBJ{Absyn::IDENT{"X"}}, {}, std::nullopt, std::nullopt}, std::nullopt};
  // No CAST is added and no match is tried, although the literal's type is not that of the object.
  EXPECT_EQ(Inst::makeVariableBinding(ext, intBound), std::optional<DAE::Exp>(DAE::ICONST{2}));
  // The class of an enumeration-typed component is instantiated without
  // the attribute modifiers; other classes keep them.
  Types::Mod m = subMod({Types::NAMEMOD{"start", intBound}, Types::NAMEMOD{"min", intBound},
                         Types::NAMEMOD{"other", intBound}});
  // The class body is an enumeration whatever restriction is given, so the restriction alone
  // explains the different results below.
  auto classOf = [](SCode::Restriction r) {
    return SCode::Class(SCode::CLASS{"E", false, false, r, SCode::ENUMERATION{{}, std::nullopt}});
  };
  // start and min are enumeration attributes and are removed; other is not one and stays.
  EXPECT_EQ(Inst::extractEnumerationClassModifier(m, classOf(SCode::ENUMERATION_{})),
            subMod({Types::NAMEMOD{"other", intBound}}));
  // The restriction here is TYPE, so the modifier returns whole although the body is still an
  // enumeration.
  EXPECT_EQ(Inst::extractEnumerationClassModifier(m, classOf(SCode::TYPE{})), m);
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

// ---------------------------------------------------------------------------
// Prefix propagation.

DAE::Element flatVar(const std::string& n, DAE::VarKind k, DAE::VarDirection d, Absyn::InnerOuter io) {
  // A Real variable inside component c, so that the message about y names it as c.y. The
  // parameters are the prefixes that propagation may change.
  return DAE::VAR{qual("c", ident(n)), k, d, DAE::VarProtection::PUBLIC, REAL, std::nullopt, {},
                  DAE::Flow::NON_CONNECTOR, DAE::Stream::NON_STREAM_CONNECTOR, DAE::emptyElementSource,
                  std::nullopt, std::nullopt, io};
}

// Applies direction, inner/outer and variability to a list holding variables, an equation and a
// nested component. Each call starts from the same els, so the results do not build on each other.
TEST_F(InstCompDeclareTest, PrefixesReachTheVariablesInside) {
  using K = DAE::VarKind;
  using D = DAE::VarDirection;
  const auto U = Absyn::InnerOuter::UNSPECIFIED;
  DAE::Element x = flatVar("x", K::VARIABLE, D::BIDIR, U);
  // y brings its own prefixes, output and inner, which must survive the ones handed down.
  DAE::Element y = flatVar("y", K::DISCRETE, D::OUTPUT, Absyn::InnerOuter::INNER);
  DAE::Element k = flatVar("k", K::CONST, D::BIDIR, U);
  DAE::Element eq = DAE::EQUATION{DAE::RCONST{1.0}, DAE::RCONST{1.0}, DAE::emptyElementSource};
  // The nested component holds a copy of x, so recursion shows up as the same change one level
  // down.
  DAE::Element comp = DAE::COMP{"sub", {x}, DAE::emptyElementSource};
  std::vector<DAE::Element> els = {x, y, eq, k, comp};
  // Condenses a list to one string: the number of each variable's kind (0 variable, 1 discrete, 2
  // parameter, 3 constant), e for an equation, and the first variable of a nested component in
  // parentheses. Inserting a new DAE::VarKind before these would shift the expected texts.
  auto kinds = [](const std::vector<DAE::Element>& es) {
    std::string out;
    for (const auto& e : es) {
      if (auto v = e.is<DAE::VAR>()) out += std::to_string(static_cast<int>(v->kind));
      else if (auto c = e.is<DAE::COMP>()) out += "(" + std::to_string(static_cast<int>(c->elements[0].as<DAE::VAR>().kind)) + ")";
      else out += "e";
    }
    return out;
  };
  // Variability: parameter keeps constants, constant makes everything
  // constant, discrete changes nothing.
  EXPECT_EQ(kinds(Inst::propagateAllAttributes2(els, Absyn::Direction::BIDIR, U, SCode::Variability::PARAM)), "22e3(2)");
  EXPECT_EQ(kinds(Inst::propagateAllAttributes2(els, Absyn::Direction::BIDIR, U, SCode::Variability::CONST)), "33e3(3)");
  EXPECT_EQ(kinds(Inst::propagateAllAttributes2(els, Absyn::Direction::BIDIR, U, SCode::Variability::DISCRETE)), "01e3(0)");
  // input: x becomes an input, y keeps its output with a message; outer
  // reaches the variables without a prefix of their own.
  std::vector<DAE::Element> in = Inst::propagateAllAttributes2(els, Absyn::Direction::INPUT,
                                                               Absyn::InnerOuter::OUTER, SCode::Variability::VAR);
  EXPECT_EQ(in[0].as<DAE::VAR>().direction, D::INPUT);
  EXPECT_EQ(in[0].as<DAE::VAR>().innerOuter, Absyn::InnerOuter::OUTER);
  // The conflict is reported but does not stop the call: y keeps output and the elements after it
  // are still handled.
  EXPECT_EQ(in[1].as<DAE::VAR>().direction, D::OUTPUT);
  EXPECT_EQ(in[1].as<DAE::VAR>().innerOuter, Absyn::InnerOuter::INNER);
  EXPECT_EQ(in[4].as<DAE::COMP>().elements[0].as<DAE::VAR>().direction, D::INPUT);
  // One message only, as x, k and the nested x have no direction of their own to clash with.
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: Component declared as Absyn.INPUT when having the variable c.y declared as input\n");
  // No prefixes: everything unchanged.
  EXPECT_EQ(Inst::propagateAllAttributes2(els, Absyn::Direction::BIDIR, U, SCode::Variability::VAR), els);
}

// Variability of the enclosing class prefix combined with that of the component. In the cases
// below the more restrictive of the two is kept, so an enclosing prefix never loosens a component.
TEST_F(InstCompDeclareTest, ClassPrefixOfNestedComponents) {
  // The variability is stored in the prefix beside the component part, which is a single name p
  // without subscripts.
  auto pre = [](SCode::Variability v) {
    return Prefix::Prefix(Prefix::PREFIX{Prefix::PRE{"p", {}, Prefix::NOCOMPPRE{}}, v});
  };
  EXPECT_EQ(Inst::propagateClassPrefix(attrs(), pre(SCode::Variability::PARAM)).variability, SCode::Variability::PARAM);
  EXPECT_EQ(Inst::propagateClassPrefix(attrs(SCode::Variability::CONST), pre(SCode::Variability::PARAM)).variability,
            SCode::Variability::CONST);
  // A parameter inside an ordinary variable component stays a parameter; copying the prefix
  // blindly would turn it into a variable.
  EXPECT_EQ(Inst::propagateClassPrefix(attrs(SCode::Variability::PARAM), pre(SCode::Variability::VAR)).variability,
            SCode::Variability::PARAM);
  // Without a prefix there is nothing to combine, and the attributes keep their variability.
  EXPECT_EQ(Inst::propagateClassPrefix(attrs(SCode::Variability::PARAM), Prefix::NOPRE{}).variability,
            SCode::Variability::PARAM);
}

}  // namespace
