// Match-case equations rewritten as statements, the temporaries that take
// the results of a pattern's right side, and the type specifiers and tuple
// types behind them.
#include <gtest/gtest.h>

#include "ScopeFixture.hpp"
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/MetaUtil.hpp"
#include "frontend/Static.hpp"
#include "frontend/Static/calls.hpp"
#include "model/Types.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace {

using Types::Type;

// Each base type carries an empty inner list and no class path, so an expected specifier built
// from it can come only from the kind.
const Type intT{Types::T_INTEGER{{}}, std::nullopt};
const Type realT{Types::T_REAL{{}}, std::nullopt};
const Type stringT{Types::T_STRING{{}}, std::nullopt};
const Type boolT{Types::T_BOOL{{}}, std::nullopt};
// Wraps a kind and, where a row needs one, a class path. The path matters when the kind has no
// written form, because typeConvert then writes the path instead.
Type basic(Types::TType k, std::optional<Absyn::Path> p = std::nullopt) { return Type{std::move(k), std::move(p)}; }

Absyn::TypeSpec named(const std::string& n) { return Absyn::TPATH{Absyn::IDENT{n}, std::nullopt}; }
// Arguments are specifiers themselves, so forms nest: generic("Option", {generic("list",
// {named("Real")})}) stands for an option of a list of Real.
Absyn::TypeSpec generic(const std::string& n, std::vector<Absyn::TypeSpec> a) {
  return Absyn::TPATH_ARGS{Absyn::IDENT{n}, std::move(a), std::nullopt};
}
Absyn::Exp ref(const std::string& n) { return Absyn::CREF{Absyn::CREF_IDENT{n, {}}}; }
// The left side expected where a value is computed and then dropped.
Absyn::Exp wild() { return Absyn::CREF{Absyn::WILD{}}; }
Absyn::AlgorithmItem item(Absyn::Algorithm a) { return Absyn::ALGORITHMITEM{std::move(a), std::nullopt}; }
// The expected shape of a boolean test: one branch holding a single throw, with no else-if and no
// else. The argument is the condition that makes the test fail, so a test that b holds is written
// throwIf(notE(b)).
Absyn::AlgorithmItem throwIf(Absyn::Exp c) { return item(Absyn::ALG_IF{std::move(c), {item(Absyn::ALG_THROW{})}, {}, {}}); }
Absyn::Exp notE(Absyn::Exp e) { return Absyn::LUNARY{Absyn::Operator::NOT, std::move(e)}; }
// Arguments are positional and the named list stays empty. This overload takes a full reference so
// that a qualified function name can be used; the string overload below builds a plain name and
// forwards here.
Absyn::Exp call(const Absyn::ComponentRef& f, std::vector<Absyn::Exp> args) {
  return Absyn::CALL{f, Absyn::FUNCTIONARGS{std::move(args), {}}};
}
Absyn::Exp call(const std::string& f, std::vector<Absyn::Exp> args) {
  return call(Absyn::CREF_IDENT{f, {}}, std::move(args));
}
Absyn::Equation eq(Absyn::Exp l, Absyn::Exp r) { return Absyn::EQ_EQUALS{std::move(l), std::move(r)}; }
Absyn::Equation callEq(const Absyn::ComponentRef& f, std::vector<Absyn::Exp> args) {
  return Absyn::EQ_NORETCALL{f, Absyn::FUNCTIONARGS{std::move(args), {}}};
}
Absyn::EquationItem eqItem(Absyn::Equation e) { return Absyn::EQUATIONITEM{std::move(e), std::nullopt}; }

// The generated declaration of one temporary.
Absyn::ElementItem temp(const std::string& name, Absyn::TypeSpec type,
                        std::optional<Absyn::Modification> mod = std::nullopt) {
  // Only the name, type and modification vary. Everything else is the fixed part that generated
  // declarations are expected to share, and whole elements are compared with ==, so a change to
  // the generator's defaults has to be repeated here.
  return Absyn::ELEMENTITEM{Absyn::ELEMENT{
      false, std::nullopt, Absyn::InnerOuter::UNSPECIFIED, "component",
      Absyn::COMPONENTS{Absyn::ATTR{false, false, Absyn::Variability::VAR, Absyn::Direction::BIDIR, {}},
                        std::move(type),
                        {Absyn::COMPONENTITEM{Absyn::COMPONENT{name, {}, std::move(mod)}, std::nullopt,
                                              std::nullopt}}},
      Absyn::INFO{"f", false, 0, 0, 0, 0, Absyn::TIMESTAMP{0.0, 0.0}}, std::nullopt}};
}

// Conversion types the right side of a pattern in this scope, so a test that expects temporaries
// must use o (an option of Integer), x (Integer) or s (String) there. A name that does not type
// leads to a plain assignment instead.
class StaticMatchcase : public envtest::ScopeTest {
 protected:
  void SetUp() override {
    ScopeTest::SetUp();
    declare("o", basic(Types::T_METAOPTION{intT}));
    declare("x", intT);
    declare("s", stringT);
  }
  // Keeps only the statements, the second half of the returned pair. Every call is given the
  // fixture's own cache and scope.
  std::vector<Absyn::AlgorithmItem> convert(const Absyn::Equation& e) {
    return Static::fromEquationToAlgAssignment(e, cache, env).second;
  }
};

// Element types are converted by the same rules as the outer type, which is why the option of a
// list of Real yields a nested specifier.
TEST_F(StaticMatchcase, TypeConvertWritesEachKindAsItsSpecifier) {
  const Absyn::Path pr = Absyn::QUALIFIED{"P", Absyn::IDENT{"R"}};
  const struct {
    Type type;
    Absyn::TypeSpec spec;
  } rows[] = {
      {intT, named("Integer")},
      {realT, named("Real")},
      {stringT, named("String")},
      {boolT, named("Boolean")},
      {basic(Types::T_LIST{intT}), generic("list", {named("Integer")})},
      {basic(Types::T_METATUPLE{{intT, stringT}}), generic("tuple", {named("Integer"), named("String")})},
      {basic(Types::T_METAOPTION{basic(Types::T_LIST{realT})}),
       generic("Option", {generic("list", {named("Real")})})},
      {basic(Types::T_POLYMORPHIC{"Elem"}), named("Elem")},
      {basic(Types::T_META_ARRAY{boolT}), generic("array", {named("Boolean")})},
      // The kind decides before the class path does.
      {basic(Types::T_INTEGER{{}}, Absyn::IDENT{"Count"}), named("Integer")},
      {basic(Types::T_NOTYPE{}, pr), Absyn::TPATH{pr, std::nullopt}},
      // An element without a form falls back to the outer type's path.
      {basic(Types::T_LIST{basic(Types::T_NOTYPE{})}, Absyn::IDENT{"L"}), named("L")},
  };
  for (const auto& r : rows) EXPECT_EQ(MetaUtil::typeConvert(r.type), r.spec) << Types::unparseType(r.type);
}

// The type is nested three deep and only the innermost part has neither a form nor a path. None of
// the enclosing levels has a path to fall back on, so the failure passes through all three.
TEST_F(StaticMatchcase, TypeConvertFailureTracesEachLevelUnderMatchcase) {
  const Type bad = basic(Types::T_METAOPTION{basic(Types::T_LIST{basic(Types::T_NOTYPE{})})});
  EXPECT_FALSE(succeeds([&] { MetaUtil::typeConvert(bad); }));
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  // The flag is set between two identical calls: the first shows that failure is silent by
  // default, the second that only the flag adds the trace.
  ZubOptions::parseArgs({"+d=matchcase"});
  EXPECT_FALSE(succeeds([&] { MetaUtil::typeConvert(bad); }));
  // The expected lines are built with unparseType, so this test does not pin how the types
  // themselves are printed.
  const std::string inner = Types::unparseType(basic(Types::T_NOTYPE{}));
  const std::string middle = Types::unparseType(basic(Types::T_LIST{basic(Types::T_NOTYPE{})}));
  // Innermost first, because a level reports only after the conversion of its element has failed.
  EXPECT_EQ(PrintBuffer::errorContents(), "- MetaUtil.typeConvert failed: " + inner + "\n" +
                                              "- MetaUtil.typeConvert failed: " + middle + "\n" +
                                              "- MetaUtil.typeConvert failed: " + Types::unparseType(bad) +
                                              "\n");
}

// A single value's type comes back unchanged. For several results the T_TUPLE becomes a
// T_METATUPLE with the same elements and the same path.
TEST_F(StaticMatchcase, FixMetaTupleAndIsList) {
  const Absyn::Path p = Absyn::IDENT{"F"};
  EXPECT_EQ(MetaUtil::fixMetaTuple(Types::PROP{intT, Types::Const::C_VAR}), intT);
  const Types::Properties tuple =
      Types::PROP_TUPLE{basic(Types::T_TUPLE{{intT, realT}}, p), Types::TUPLE_CONST{{}}};
  EXPECT_EQ(MetaUtil::fixMetaTuple(tuple), basic(Types::T_METATUPLE{{intT, realT}}, p));
  // PROP_TUPLE promises a tuple type; with Integer inside there is nothing to turn into a
  // T_METATUPLE and the call fails.
  EXPECT_FALSE(succeeds([&] {
    MetaUtil::fixMetaTuple(Types::PROP_TUPLE{intT, Types::TUPLE_CONST{{}}});
  }));
  EXPECT_TRUE(MetaUtil::isList(Types::PROP{basic(Types::T_LIST{intT}), Types::Const::C_VAR}));
  EXPECT_FALSE(MetaUtil::isList(Types::PROP{intT, Types::Const::C_VAR}));
  // The list type alone is not enough: the same type that counts as a list under PROP does not
  // under PROP_TUPLE.
  EXPECT_FALSE(MetaUtil::isList(Types::PROP_TUPLE{basic(Types::T_LIST{intT}), Types::TUPLE_CONST{{}}}));
}

// The result is a pair of lists kept in step: the reference at each position names the temporary
// declared at the same position. The second argument is the number given to the first temporary.
TEST_F(StaticMatchcase, OutputVarsOnePerResult) {
  using Decls = std::vector<Absyn::ElementItem>;
  using Refs = std::vector<Absyn::Exp>;
  // A tuple of results: one temporary each, numbered from 1.
  auto [d1, r1] = Static::extractOutputVarsType({basic(Types::T_TUPLE{{intT, basic(Types::T_LIST{realT})}})}, 1,
                                                {}, {});
  EXPECT_EQ(d1, (Decls{temp("var1", named("Integer")), temp("var2", generic("list", {named("Real")}))}));
  EXPECT_EQ(r1, (Refs{ref("var1"), ref("var2")}));
  // A Tarsk tuple is one value.
  auto [d2, r2] = Static::extractOutputVarsType({basic(Types::T_METATUPLE{{intT, boolT}})}, 1, {}, {});
  // Contrast with the case above: T_TUPLE means several results and is split, T_METATUPLE is one
  // value and gets a single var1 of type tuple.
  EXPECT_EQ(d2, (Decls{temp("var1", generic("tuple", {named("Integer"), named("Boolean")}))}));
  EXPECT_EQ(r2, (Refs{ref("var1")}));
  // A tuple below the top, or a later index, is not split.
  const Type pathTuple = basic(Types::T_TUPLE{{intT}}, Absyn::IDENT{"T"});
  // Starting at 4 shows both effects of a later index: the name is var4, and the tuple stays whole
  // and is written by its path T, even though its only element could be converted.
  auto [d3, r3] = Static::extractOutputVarsType({pathTuple}, 4, {}, {});
  EXPECT_EQ(d3, (Decls{temp("var4", named("T"))}));
  // The tuple's own path serves when an element has no form.
  auto [d4, r4] = Static::extractOutputVarsType(
      {basic(Types::T_TUPLE{{intT, basic(Types::T_NOTYPE{})}}, Absyn::IDENT{"T"})}, 1, {}, {});
  // The Integer element could have had its own temporary, but a split that cannot be completed
  // leaves nothing behind: one var1 of type T stands for the whole tuple.
  EXPECT_EQ(d4, (Decls{temp("var1", named("T"))}));
  // No types is not a failure; both lists come back empty.
  EXPECT_EQ(Static::extractOutputVarsType({}, 1, {}, {}), std::make_pair(Decls{}, Refs{}));
}

// Integer and Real convert as the first and second temporaries, then the third type, with neither
// form nor path, fails. The failure travels back through the two earlier steps, giving three equal
// lines. The flag here is failtrace, not matchcase.
TEST_F(StaticMatchcase, OutputVarsFailureTracedPerLevel) {
  ZubOptions::parseArgs({"+d=failtrace"});
  EXPECT_FALSE(succeeds([&] { Static::extractOutputVarsType({intT, realT, basic(Types::T_NOTYPE{})}, 1, {}, {}); }));
  const std::string line = "- Patternm.extractOutputVarsType failed\n";
  EXPECT_EQ(PrintBuffer::errorContents(), line + line + line);
}

// An equation with a boolean literal on either side becomes a test that throws when the equation
// does not hold. So true = isEmpty(l) throws if not isEmpty(l), while f(a) = false throws if f(a),
// without a negation.
TEST_F(StaticMatchcase, EquationsBecomeTestsAssignmentsAndCalls) {
  const Absyn::Exp isEmpty = call("isEmpty", {ref("l")});
  const Absyn::Exp fa = call("f", {ref("a")});
  const Absyn::Exp t = Absyn::BOOL{true};
  const Absyn::Exp f = Absyn::BOOL{false};
  // A tuple made up of plain references can be assigned directly, so its row expects one
  // assignment and no temporaries.
  const Absyn::Exp pair = Absyn::TUPLE{{ref("a"), ref("b")}};
  // Only the unqualified name fail turns into a throw, whatever its arguments. M.fail is an
  // ordinary function and must stay a call.
  const Absyn::ComponentRef mFail = Absyn::CREF_QUAL{"M", {}, Absyn::CREF_IDENT{"fail", {}}};
  const struct {
    Absyn::Equation in;
    Absyn::AlgorithmItem out;
  } rows[] = {
      {eq(t, isEmpty), throwIf(notE(isEmpty))},
      {eq(f, ref("b")), throwIf(ref("b"))},
      {eq(fa, t), throwIf(notE(fa))},
      {eq(fa, f), throwIf(fa)},
      // A reference on the left is assigned, also from a literal.
      {eq(ref("x"), t), item(Absyn::ALG_ASSIGN{ref("x"), t})},
      {eq(ref("x"), f), item(Absyn::ALG_ASSIGN{ref("x"), f})},
      {eq(pair, call("g", {ref("x")})), item(Absyn::ALG_ASSIGN{pair, call("g", {ref("x")})})},
      // A pattern whose right side does not type falls back to assignment.
      {eq(call("SOME", {ref("y")}), ref("unknown")),
       item(Absyn::ALG_ASSIGN{call("SOME", {ref("y")}), ref("unknown")})},
      {callEq(Absyn::CREF_IDENT{"fail", {}}, {}), item(Absyn::ALG_THROW{})},
      {callEq(Absyn::CREF_IDENT{"fail", {}}, {Absyn::INTEGER{1}}), item(Absyn::ALG_THROW{})},
      {callEq(mFail, {}), item(Absyn::ALG_NORETCALL{mFail, Absyn::FUNCTIONARGS{{}, {}}})},
  };
  for (const auto& r : rows) {
    std::vector<Absyn::AlgorithmItem> got = convert(r.in);
    // Has to be an ASSERT: the next line reads got[0], which is undefined on an empty vector.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], r.out);
  }
}

// SOME(y) = o becomes an assignment to the wildcard of a block that declares var1, stores o in it
// and then matches var1 against the pattern. The type of var1, an option of Integer, comes from
// the declared type of o.
TEST_F(StaticMatchcase, PatternMatchesThroughTemporaries) {
  const Absyn::Exp pattern = call("SOME", {ref("y")});
  std::vector<Absyn::AlgorithmItem> got = convert(eq(pattern, ref("o")));
  // The match input is a tuple even for one temporary. The pattern is its only case and there is
  // no else, so a value that does not fit has nowhere else to go.
  Absyn::Exp match = Absyn::MATCHEXP{Absyn::MatchType::MATCHCONTINUE, Absyn::TUPLE{{ref("var1")}}, {},
                                     {Absyn::CASE{pattern, {}, {}, Absyn::TUPLE{{}}, std::nullopt}}, std::nullopt};
  // The order in the body matters, since the match reads var1 and the assignment must fill it
  // first. The final true only gives the block a value, which the outer wildcard drops.
  Absyn::Exp block = Absyn::VALUEBLOCK{
      {temp("var1", generic("Option", {named("Integer")}))},
      Absyn::VALUEBLOCKALGORITHMS{{item(Absyn::ALG_ASSIGN{ref("var1"), ref("o")}),
                                   item(Absyn::ALG_ASSIGN{wild(), match})}},
      Absyn::BOOL{true}};
  EXPECT_EQ(got, std::vector<Absyn::AlgorithmItem>{item(Absyn::ALG_ASSIGN{wild(), block})});

  // A tuple on the right is one Tarsk tuple value, held by one temporary.
  const Absyn::Exp lhs = Absyn::TUPLE{{ref("a"), pattern}};
  // s is a String and o an option of Integer, so var1 is expected as a tuple of those two types
  // rather than as two temporaries.
  const Absyn::Exp rhs = Absyn::TUPLE{{ref("s"), ref("o")}};
  std::vector<Absyn::AlgorithmItem> got2 = convert(eq(lhs, rhs));
  ASSERT_EQ(got2.size(), 1u);
  const auto& outer = got2[0].as<Absyn::ALGORITHMITEM>().algorithm_.as<Absyn::ALG_ASSIGN>();
  const auto& vb = outer.value.as<Absyn::VALUEBLOCK>();
  EXPECT_EQ(vb.localDecls, std::vector<Absyn::ElementItem>{temp(
                               "var1", generic("tuple", {named("String"), generic("Option", {named("Integer")})}))});
  const auto& body = vb.body.as<Absyn::VALUEBLOCKALGORITHMS>().algorithms;
  ASSERT_EQ(body.size(), 2u);
  // The whole right side is stored in one step. The match after it is only counted here; its shape
  // is checked in full for the single pattern above.
  EXPECT_EQ(body[0], item(Absyn::ALG_ASSIGN{ref("var1"), rhs}));
}

// The body of a failure equation is converted first, here to a test that throws unless b holds,
// and then wrapped so that its outcome is inverted.
TEST_F(StaticMatchcase, FailureLoopsAndUnconvertibleEquations) {
  const Absyn::Exp b = ref("b");
  std::vector<Absyn::AlgorithmItem> got = convert(Absyn::EQ_FAILURE{eqItem(eq(Absyn::BOOL{true}, b))});
  // The loop gives break a place to jump to and never runs a second round. If b is false the inner
  // test throws, the catch breaks out and execution goes on. If b is true nothing is caught and
  // the final throw is reached, so the failure equation itself fails.
  const Absyn::AlgorithmItem loop = item(Absyn::ALG_WHILE{
      Absyn::BOOL{true},
      {item(Absyn::ALG_TRY{{throwIf(notE(b))}}), item(Absyn::ALG_CATCH{{item(Absyn::ALG_BREAK{})}}),
       item(Absyn::ALG_THROW{})}});
  EXPECT_EQ(got, std::vector<Absyn::AlgorithmItem>{loop});

  // Other equation kinds fail, with a line only under matchcase.
  const Absyn::Equation connect = Absyn::EQ_CONNECT{Absyn::CREF_IDENT{"p", {}}, Absyn::CREF_IDENT{"q", {}}};
  EXPECT_FALSE(succeeds([&] { convert(connect); }));
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  ZubOptions::parseArgs({"+d=matchcase"});
  // The connect equation sits inside a failure equation, so the conversion fails at two levels and
  // the same line appears twice.
  EXPECT_FALSE(succeeds([&] { convert(Absyn::EQ_FAILURE{eqItem(connect)}); }));
  EXPECT_EQ(PrintBuffer::errorContents(),
            "Patternm.fromEquationToAlgAssignment failed\nPatternm.fromEquationToAlgAssignment failed\n");
}

TEST_F(StaticMatchcase, EquationListsKeepOrderAndRefuseAnnotations) {
  // A statement already collected before the call, there to show that new ones are added behind
  // it.
  std::vector<Absyn::AlgorithmItem> start{item(Absyn::ALG_BREAK{})};
  auto [c, all] = Static::fromEquationsToAlgAssignments(
      {eqItem(eq(ref("x"), Absyn::INTEGER{1})), eqItem(callEq(Absyn::CREF_IDENT{"fail", {}}, {}))}, start, cache,
      env);
  EXPECT_EQ(all, (std::vector<Absyn::AlgorithmItem>{item(Absyn::ALG_BREAK{}),
                                                    item(Absyn::ALG_ASSIGN{ref("x"), Absyn::INTEGER{1}}),
                                                    item(Absyn::ALG_THROW{})}));
  // With no equations the collected statements come back unchanged.
  EXPECT_EQ(Static::fromEquationsToAlgAssignments({}, start, cache, env).second, start);
  // The first equation converts on its own; the annotation after it makes the whole list fail
  // instead of being skipped.
  EXPECT_FALSE(succeeds([&] {
    Static::fromEquationsToAlgAssignments(
        {eqItem(eq(ref("x"), Absyn::INTEGER{1})), Absyn::EQUATIONITEMANN{Absyn::ANNOTATION{{}}}}, {}, cache, env);
  }));
  // A single expression stays bare, and two are wrapped in a tuple, so one result never turns into
  // a tuple of one.
  EXPECT_EQ(Static::createLhsExp({ref("a")}), ref("a"));
  EXPECT_EQ(Static::createLhsExp({ref("a"), ref("b")}), (Absyn::Exp(Absyn::TUPLE{{ref("a"), ref("b")}})));
}

TEST_F(StaticMatchcase, ValueblockTypesLocalsBodyAndResult) {
  // Integer k = 2, a function local, keeps its binding in its declaration;
  // the equation k = x becomes k := x between the leading and trailing
  // statements; the result k + 1 is typed in the block's scope.
  const Absyn::Exp k = ref("k");
  Absyn::Exp block = Absyn::VALUEBLOCK{
      {temp("k", named("Integer"), Absyn::CLASSMOD{{}, Absyn::INTEGER{2}})},
      Absyn::VALUEBLOCKMATCHCASE{{item(Absyn::ALG_ASSIGN{k, Absyn::INTEGER{3}})},
                                 {eqItem(eq(k, ref("x")))},
                                 {item(Absyn::ALG_ASSIGN{k, Absyn::INTEGER{4}})}},
      Absyn::BINARY{k, Absyn::Operator::ADD, Absyn::INTEGER{1}}};
  auto [c, e, props, st, dae] = Static::elabExp(cache, env, block, false, std::nullopt, false);
  // Typing k + 1 as Integer requires k to be found, and k is declared only inside the block.
  EXPECT_EQ(props.as<Types::PROP>().type, intT);
  const auto& vb = e.as<DAE::VALUEBLOCK>();
  EXPECT_EQ(vb.type, DAE::ExpType(DAE::ET_INT{}));
  ASSERT_EQ(vb.declarations.size(), 1u);
  const auto& local = vb.declarations[0].as<DAE::VAR>();
  EXPECT_EQ(Exp::printComponentRefStr(local.componentRef), "k");
  // The binding stays on the declaration, so the body below must not contain an extra k := 2.
  EXPECT_EQ(local.binding, std::optional<DAE::Exp>(DAE::ICONST{2}));
  std::string body;
  for (const Algorithm::Statement& s : vb.statements) body += DAEUtil::ppStatementStr(s);
  // Leading statements, converted equations and trailing statements, in that order. The distinct
  // values 3, x and 4 would expose a swapped or lost part.
  EXPECT_EQ(body, "  k := 3;\n  k := x;\n  k := 4;\n");
  EXPECT_TRUE(vb.result.is<DAE::BINARY>());
  // The locals travel inside the expression, not in the returned elements.
  EXPECT_TRUE(dae.elements.empty());
  // A tuple result is refused.
  Absyn::Exp tupleBlock = Absyn::VALUEBLOCK{{}, Absyn::VALUEBLOCKALGORITHMS{{}},
                                            Absyn::TUPLE{{ref("x"), ref("x")}}};
  // x is declared and has a type, so the refusal is due to the tuple and not to an unknown name.
  EXPECT_FALSE(succeeds([&] { Static::elabExp(cache, env, tupleBlock, false, std::nullopt, false); }));
}

}  // namespace
