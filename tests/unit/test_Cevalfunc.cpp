// Tests of the function interpreter's parts that work on values and
// environments built by hand: record replacement rules, the declaration of
// inputs and outputs, default values, value update and record fields,
// assignment into variables and records, output collection and the call
// frame's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EnvTestValues.hpp"
#include "model/Exp.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Cevalfunc.hpp"
#include "frontend/Cevalfunc/internal.hpp"
#include "frontend/Lookup.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "tests/support/ModuleState.hpp"

using namespace envtest;
using Values::Value;

namespace {

Value vi(long n) { return Values::INTEGER{n}; }
Value vr(double x) { return Values::REAL{x}; }
Value vs(const std::string& s) { return Values::STRING{s}; }
Value va(std::vector<Value> es) { return Values::ARRAY{std::move(es)}; }
Value rec(const std::string& path, std::vector<Value> values, std::vector<std::string> names) {
  return Values::RECORD{Absyn::IDENT{path}, std::move(values), std::move(names), -1};
}

DAE::ComponentRef qual(const std::string& a, const std::string& b, std::vector<DAE::Subscript> subs = {}) {
  return DAE::CREF_QUAL{a, DAE::ET_OTHER{}, {}, DAE::CREF_IDENT{b, DAE::ET_OTHER{}, std::move(subs)}};
}
DAE::Subscript idx(long n) { return DAE::INDEX{DAE::ICONST{n}}; }

SCode::Element comp(const std::string& name, Absyn::Direction dir, const std::string& type = "Real") {
  return SCode::COMPONENT{name,
                          Absyn::InnerOuter::UNSPECIFIED,
                          false,
                          false,
                          false,
                          SCode::ATTR{{}, false, false, SCode::Accessibility::READ_WRITE,
                                      SCode::Variability::VAR, dir},
                          Absyn::TPATH{Absyn::IDENT{type}, std::nullopt},
                          SCode::NOMOD{},
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt};
}

class CevalfuncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::resetOptionsAndMessages();
    Lookup::initModule();
    Ceval::initModule();
    auto [c, builtin] = Builtin::initialEnv(Env::emptyCache());
    env = Env::openScope(builtin, false, std::string("cevalfunc_f"));
  }
  void TearDown() override {
    ZubOptions::resetState();
    OptionsMap::initModule();
    Cevalfunc::resetEvaluationLimits();
  }
  static std::string debugText() {
    std::string s = PrintBuffer::errorContents();
    PrintBuffer::clearError();
    return s;
  }
  Value valueOf(const Env::Env& e, const std::string& name) {
    return Lookup::lookupVar(Env::emptyCache(), e, DAE::CREF_IDENT{name, DAE::ET_OTHER{}, {}})
        .binding.as<Types::VALBOUND>()
        .value;
  }

  Env::Env env;
};

TEST_F(CevalfuncTest, ReplacementRulesOfRecordArguments) {
  const Value r = rec("R", {vr(1.5), vi(2), va({vi(1), vi(2), vi(3)}), rec("Q", {vs("y")}, {"s"})},
                      {"x", "n", "v", "q"});
  const std::vector<SCode::Element> elements{comp("r", Absyn::Direction::INPUT)};
  const auto rules = Cevalfunc::createReplacementRules({r}, elements);
  ASSERT_EQ(rules.size(), 6u);
  const auto table = Cevalfunc::generateHashMap(rules, HashTable2::emptyHashTable());
  EXPECT_EQ(HashTable2::get(qual("r", "x"), table), DAE::Exp(DAE::RCONST{1.5}));
  EXPECT_EQ(HashTable2::get(qual("r", "v", {idx(2)}), table), DAE::Exp(DAE::ICONST{2}));
  const DAE::ComponentRef rqs =
      DAE::CREF_QUAL{"r", DAE::ET_OTHER{}, {}, DAE::CREF_QUAL{"q", DAE::ET_OTHER{}, {}, DAE::CREF_IDENT{"s", DAE::ET_OTHER{}, {}}}};
  EXPECT_EQ(HashTable2::get(rqs, table), DAE::Exp(DAE::SCONST{"y"}));

  // Typed references of the body match the keys; a whole record is not
  // replaced.
  const DAE::Exp rx = DAE::CREF{DAE::CREF_QUAL{"r", DAE::ET_OTHER{}, {}, DAE::CREF_IDENT{"x", DAE::ET_REAL{}, {}}},
                                DAE::ET_REAL{}};
  const DAE::Exp whole = DAE::CREF{DAE::CREF_IDENT{"r", DAE::ET_OTHER{}, {}}, DAE::ET_OTHER{}};
  const DAE::Exp sum = DAE::BINARY{rx, DAE::ADD{DAE::ET_REAL{}}, whole};
  EXPECT_EQ(Cevalfunc::replaceComplex(sum, table),
            DAE::Exp(DAE::BINARY{DAE::RCONST{1.5}, DAE::ADD{DAE::ET_REAL{}}, whole}));

  // A record with a field that has no literal contributes nothing; values
  // that are not records still advance the pairing.
  const Value withEnum = rec("R", {vr(1.0), Values::ENUM{1, Absyn::IDENT{"a"}, {"a"}}}, {"x", "e"});
  const std::vector<SCode::Element> two{comp("a", Absyn::Direction::INPUT), comp("b", Absyn::Direction::INPUT)};
  EXPECT_TRUE(Cevalfunc::createReplacementRules({withEnum, vi(1)}, two).empty());
  const auto second = Cevalfunc::createReplacementRules({vi(1), rec("R", {vi(4)}, {"k"})}, two);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].first, qual("b", "k"));
  EXPECT_THROW(Cevalfunc::createReplacementRules({vi(1), vi(2), vi(3)}, two), Failure);
  EXPECT_TRUE(Cevalfunc::createReplacementRulesRecordArray({va({})}, {}, qual("r", "v"), 0).empty());
}

TEST_F(CevalfuncTest, DefaultValues) {
  EXPECT_EQ(Cevalfunc::typeOfValue(intType()), vi(0));
  EXPECT_EQ(Cevalfunc::typeOfValue(realType()), vr(0.0));
  EXPECT_EQ(Cevalfunc::typeOfValue({Types::T_STRING{{}}, std::nullopt}), vs(""));
  EXPECT_EQ(Cevalfunc::typeOfValue({Types::T_BOOL{{}}, std::nullopt}), Value(Values::BOOL{false}));
  const Types::Type record{Types::T_COMPLEX{ClassInf::RECORD{Absyn::IDENT{"R"}}, {}, std::nullopt, std::nullopt},
                           std::nullopt};
  EXPECT_EQ(Cevalfunc::typeOfValue(record), rec("R", {}, {}));
  // An enumeration without a literal starts at its first literal, named by
  // the type's class path, else by the kind's own path; without literal
  // names (enumeration(:)) or any name of the enumeration there is none.
  const Absyn::Path pe = Absyn::QUALIFIED{"P", Absyn::IDENT{"E"}};
  EXPECT_EQ(Cevalfunc::typeOfValue({Types::T_ENUM{std::nullopt, Absyn::IDENT{""}, {"a", "b"}, {}}, pe}),
            Value(Values::ENUM{1, Absyn::QUALIFIED{"P", Absyn::QUALIFIED{"E", Absyn::IDENT{"a"}}}, {"a", "b"}}));
  EXPECT_EQ(Cevalfunc::typeOfValue({Types::T_ENUM{std::nullopt, Absyn::IDENT{"E"}, {"a"}, {}}, std::nullopt}),
            Value(Values::ENUM{1, Absyn::QUALIFIED{"E", Absyn::IDENT{"a"}}, {"a"}}));
  // The value of a type or of a literal type holds the type's list of names.
  const DAE::EnumNames ab{"a", "b"};
  for (const std::optional<long> index : {std::optional<long>(), std::optional<long>(2)})
    EXPECT_TRUE(Cevalfunc::typeOfValue({Types::T_ENUM{index, Absyn::QUALIFIED{"E", Absyn::IDENT{"b"}}, ab, {}}, pe})
                    .as<Values::ENUM>()
                    .names.sameList(ab));
  ZubOptions::parseArgs({"+d=failtrace"});
  for (const Types::Type& none : {Types::Type{Types::T_ENUM{std::nullopt, Absyn::IDENT{"E"}, {}, {}}, pe},
                                  Types::Type{Types::T_ENUM{std::nullopt, Absyn::IDENT{""}, {"a"}, {}}, std::nullopt}}) {
    EXPECT_THROW(Cevalfunc::typeOfValue(none), Failure);
    EXPECT_EQ(debugText(), "- Cevalfunc.typeOfValue failed might not be complete implemented\n");
  }

  const Types::Type m23{Types::T_ARRAY{2, Types::Type{Types::T_ARRAY{3, realType()}, std::nullopt}}, std::nullopt};
  EXPECT_EQ(Cevalfunc::instFunctionArray(m23, std::nullopt),
            va({va({vr(0.0), vr(0.0), vr(0.0)}), va({vr(0.0), vr(0.0), vr(0.0)})}));
  EXPECT_EQ(Cevalfunc::instFunctionArray(m23, vr(1.0)),
            va({va({vr(1.0), vr(1.0), vr(1.0)}), va({vr(1.0), vr(1.0), vr(1.0)})}));
  EXPECT_EQ(Cevalfunc::instFunctionArray2({0}, realType(), std::nullopt), va({}));
}

TEST_F(CevalfuncTest, ValueUpdate) {
  const Types::Type ints{Types::T_ARRAY{3, intType()}, std::nullopt};
  EXPECT_EQ(Cevalfunc::checkValueTypes(vr(2.7), intType()), vi(2));
  EXPECT_EQ(Cevalfunc::checkValueTypes(vr(-2.5), intType()), vi(-3));
  EXPECT_EQ(Cevalfunc::checkValueTypes(vi(5), realType()), vr(5.0));
  EXPECT_EQ(Cevalfunc::checkValueTypes(va({vi(1), vr(2.5)}), realType()), va({vr(1.0), vr(2.5)}));
  EXPECT_EQ(Cevalfunc::checkValueTypes(Values::BOOL{true}, realType()), Value(Values::BOOL{true}));
  EXPECT_EQ(Cevalfunc::checkValueTypes(vr(1e30), intType()), vr(1e30));

  const std::vector<Absyn::Subscript> colon{Absyn::NOSUB{}};
  EXPECT_EQ(Cevalfunc::mergeValues(va({vi(1), vi(2)}), va({vi(7), vi(8)}), colon, env, ints), va({vi(7), vi(8)}));
  EXPECT_THROW(Cevalfunc::mergeValues(va({vi(1), vi(2)}), va({vi(7)}), colon, env, ints), Failure);
  EXPECT_EQ(Cevalfunc::mergeValues(va({vi(1), vi(2), vi(3)}), va({vi(1), vi(2), vi(3), vi(4)}), {}, env, ints),
            va({vi(1), vi(2), vi(3), vi(4)}));
  EXPECT_EQ(Cevalfunc::mergeValues(va({vr(1.0)}), va({vi(3)}), colon, env, realType()), va({vr(3.0)}));
  EXPECT_THROW(Cevalfunc::mergeValues(vi(1), vi(3), colon, env, intType()), Failure);
}

TEST_F(CevalfuncTest, RecordFieldsTakeTheValuesByName) {
  auto field = [](const std::string& n, const Types::Binding& b) {
    return Types::Var{n, attrs(), false, realType(), b};
  };
  const std::vector<Types::Var> fields{field("x", Types::UNBOUND{}), field("y", Types::UNBOUND{})};
  const auto set = Cevalfunc::setValuesInRecord(fields, {"x", "y"}, {vr(1.0), vr(2.0)});
  EXPECT_EQ(set[1].binding, Types::Binding(Types::VALBOUND{vr(2.0)}));
  // A field whose name lies before its own position is not found: it takes
  // its type's default when unbound.
  const auto swapped = Cevalfunc::setValuesInRecord(fields, {"y", "x"}, {vr(2.0), vr(1.0)});
  EXPECT_EQ(swapped[0].binding, Types::Binding(Types::VALBOUND{vr(1.0)}));
  EXPECT_EQ(swapped[1].binding, Types::Binding(Types::VALBOUND{vr(0.0)}));
  EXPECT_THROW(Cevalfunc::setValuesInRecord(fields, {"x"}, {vr(1.0)}), Failure);
}

TEST_F(CevalfuncTest, InputsAndOutputsAreDeclared) {
  const std::vector<SCode::Element> elements{comp("x", Absyn::Direction::INPUT),
                                             comp("v", Absyn::Direction::INPUT),
                                             comp("y", Absyn::Direction::OUTPUT),
                                             comp("s", Absyn::Direction::OUTPUT, "String")};
  const Env::Env e = Cevalfunc::extendEnvWithInputArgs(env, elements, {vi(2), va({vr(1.0), vr(2.0)})},
                                                        {DAE::ICONST{2}, DAE::ICONST{0}},
                                                        HashTable2::emptyHashTable());
  // An input takes its value and the value's type, without conversion.
  EXPECT_EQ(valueOf(e, "x"), vi(2));
  const auto v = Lookup::lookupVar(Env::emptyCache(), e, DAE::CREF_IDENT{"v", DAE::ET_OTHER{}, {}});
  EXPECT_EQ(Types::getDimensionSizes(v.type), std::vector<long>{2});
  EXPECT_EQ(valueOf(e, "y"), vr(0.0));
  EXPECT_EQ(valueOf(e, "s"), vs(""));
  EXPECT_EQ(Cevalfunc::getOutputVarValues(elements, e), (std::vector<Value>{vr(0.0), vs("")}));
  EXPECT_EQ(Cevalfunc::convertOutputVarValues({vi(1)}), vi(1));
  EXPECT_EQ(Cevalfunc::convertOutputVarValues({}), Value(Values::TUPLE{{}}));
}

TEST_F(CevalfuncTest, ALaterDeclarationThatFailsFailsTheWalk) {
  // Once x is declared from its argument, the failure of r's type ends the
  // walk: x is not declared again with a default while its argument is
  // handed to a later input.
  ZubOptions::parseArgs({"+d=failtrace"});
  const std::vector<SCode::Element> elements{comp("x", Absyn::Direction::INPUT),
                                             comp("r", Absyn::Direction::OUTPUT, "NoSuchType")};
  EXPECT_THROW(Cevalfunc::extendEnvWithInputArgs(env, elements, {vr(1.0)}, {DAE::RCONST{1.0}},
                                                 HashTable2::emptyHashTable()),
               Failure);
  EXPECT_EQ(debugText(), "- Cevalfunc.getTypeFromName failed, unmatched type\n");
}

TEST_F(CevalfuncTest, AssignmentsIntoVariablesAndRecords) {
  Env::Env e = Cevalfunc::extendEnvWithInputArgs(env, {comp("x", Absyn::Direction::OUTPUT, "Integer")}, {}, {},
                                                  HashTable2::emptyHashTable());
  const Absyn::Exp x = Absyn::CREF{Absyn::CREF_IDENT{"x", {}}};
  e = Cevalfunc::setValue(vi(3), e, x);
  EXPECT_EQ(valueOf(e, "x"), vi(3));
  e = Cevalfunc::setValue(vr(2.5), e, x);
  EXPECT_EQ(valueOf(e, "x"), vi(2));

  ZubOptions::parseArgs({"+d=failtrace"});
  EXPECT_THROW(Cevalfunc::setValue(vi(1), e, Absyn::CREF{Absyn::CREF_IDENT{"nowhere", {}}}), Failure);
  EXPECT_EQ(debugText(), "- Cevalfunc.setValue failed for nowhere\n");
  EXPECT_THROW(Cevalfunc::setValues({x, x}, {intType()}, {vi(1), vi(2)}, e), Failure);
  EXPECT_EQ(debugText(), "- Cevalfunc.setValues failed\n- Cevalfunc.setValues failed\n");

  // A record variable with a record environment: a field assignment changes
  // the field and the record's own value with it.
  const Types::Var fx{"x", attrs(), false, realType(), Types::UNBOUND{}};
  const Types::Type rt{Types::T_COMPLEX{ClassInf::RECORD{Absyn::IDENT{"R"}}, {fx}, std::nullopt, std::nullopt},
                       std::nullopt};
  const Value r1 = rec("R", {vr(1.0)}, {"x"});
  Env::Env withRecord = Env::extendFrameV(e, Types::Var{"r", attrs(), false, rt, Types::VALBOUND{r1}},
                                          std::nullopt, Env::InstStatus::TYPED, {});
  withRecord = Cevalfunc::setValue(r1, withRecord, Absyn::CREF{Absyn::CREF_IDENT{"r", {}}});
  const Absyn::Exp rx = Absyn::CREF{Absyn::CREF_QUAL{"r", {}, Absyn::CREF_IDENT{"x", {}}}};
  const Env::Env after = Cevalfunc::setValue(vr(5.0), withRecord, rx);
  EXPECT_EQ(valueOf(after, "r"), rec("R", {vr(5.0)}, {"x"}));
  const auto& entry = Env::avlTreeFind(after[0]->classesAndVars, "r")->as<Env::VAR>();
  EXPECT_EQ(valueOf(entry.componentEnv, "x"), vr(5.0));
  // The record's value follows the field as the field stores it (converted
  // to the field's type).
  EXPECT_EQ(valueOf(Cevalfunc::setValue(vi(2), after, rx), "r"), rec("R", {vr(2.0)}, {"x"}));
  // A record variable declared without a record environment (the default
  // value of an output record) takes no field assignment.
  Env::Env bare = Env::extendFrameV(e, Types::Var{"r", attrs(), false, rt, Types::VALBOUND{rec("R", {}, {})}},
                                    std::nullopt, Env::InstStatus::TYPED, {});
  EXPECT_THROW(Cevalfunc::setValue(vr(5.0), bare, rx), Failure);
  // Three parts never match.
  const Absyn::Exp abc =
      Absyn::CREF{Absyn::CREF_QUAL{"r", {}, Absyn::CREF_QUAL{"x", {}, Absyn::CREF_IDENT{"c", {}}}}};
  EXPECT_THROW(Cevalfunc::setValue(vr(1.0), withRecord, abc), Failure);
  debugText();
}

TEST_F(CevalfuncTest, RangeLoopsEndOnEveryStep) {
  const auto table = HashTable2::emptyHashTable();
  auto run = [&](const Value& start, const Value& step, const Value& stop) {
    const Env::Env scope = Cevalfunc::addForLoopScope(env, "i", start);
    return valueOf(Cevalfunc::evaluateForLoopRange(scope, "i", {}, start, step, stop, table), "i");
  };
  EXPECT_EQ(run(vi(1), vi(2), vi(6)), vi(5));
  EXPECT_EQ(run(vi(1), vi(1), vi(0)), vi(0));  // no pass: the default stays
  // A zero step runs what the range gives: one pass at start = stop, none
  // past it; towards stop it would never end and fails.
  EXPECT_EQ(run(vi(3), vi(0), vi(3)), vi(3));
  EXPECT_EQ(run(vi(5), vi(0), vi(3)), vi(0));
  EXPECT_THROW(run(vi(1), vi(0), vi(5)), Failure);
  EXPECT_THROW(run(vr(0.0), vr(std::nan("")), vr(1.0)), Failure);
  // A step that no longer changes the counter fails; leaving the Integer
  // range ends the loop.
  EXPECT_THROW(run(vr(1e20), vr(1.0), vr(2e20)), Failure);
  const long max = std::numeric_limits<long>::max();
  EXPECT_EQ(run(vi(max - 1), vi(1), vi(max)), vi(max));
}

TEST_F(CevalfuncTest, CallFrameRefusesWhatItCannotInterpret) {
  const DAE::Exp call = DAE::CALL{Absyn::IDENT{"f"}, {}, false, false, DAE::ET_OTHER{}, DAE::InlineType::NORMAL_INLINE};
  const SCode::Class model = cls("f", SCode::MODEL{});
  const SCode::Class partial = SCode::CLASS{"f", true, false, SCode::FUNCTION{}, SCode::PARTS{}};
  ZubOptions::parseArgs({"+d=failtrace"});
  EXPECT_TRUE(OptionsMap::setOption("envCache", false));
  for (const SCode::Class& c : {model, partial})
    EXPECT_THROW(Cevalfunc::cevalUserFunc(env, call, {}, c, {}), Failure);
  // Refused at once: no text, and the cache option as it was.
  EXPECT_EQ(debugText(), "");
  EXPECT_FALSE(OptionsMap::getOption("envCache"));
}

TEST_F(CevalfuncTest, CallOfAFunctionWithoutStatements) {
  // function f input Integer a; output Integer b; output Real c; end f;
  const SCode::Class f = cls("f", SCode::FUNCTION{},
                             {comp("a", Absyn::Direction::INPUT, "Integer"),
                              comp("b", Absyn::Direction::OUTPUT, "Integer"),
                              comp("c", Absyn::Direction::OUTPUT)});
  const DAE::Exp call = DAE::CALL{Absyn::IDENT{"f"}, {DAE::ICONST{1}}, false, false, DAE::ET_OTHER{},
                                  DAE::InlineType::NORMAL_INLINE};
  ErrorQueue::addMessage(1, "TRANSLATION", "Error", "before the call", {});
  EXPECT_EQ(Cevalfunc::cevalUserFunc(env, call, {vi(1)}, f, {}), Value(Values::TUPLE{{vi(0), vr(0.0)}}));
  EXPECT_TRUE(OptionsMap::getOption("envCache"));
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
}

// A plain name that the leading loop scopes or the call's scope declare is
// read from the frame, as the lookup finds it there; any other name is left
// to the lookup (null).
TEST_F(CevalfuncTest, InterpreterVariablesAreReadWhereTheLookupFindsThem) {
  const std::vector<SCode::Element> elements{comp("x", Absyn::Direction::INPUT, "Integer"),
                                             comp("y", Absyn::Direction::OUTPUT)};
  const Env::Env call = Cevalfunc::extendEnvWithInputArgs(env, elements, {vi(2)}, {DAE::ICONST{2}},
                                                           HashTable2::emptyHashTable());
  // An iterator holds its type's default until a pass sets it.
  const Env::Env loop = Cevalfunc::setValue(vi(7), Cevalfunc::addForLoopScope(call, "i", vi(1)),
                                            Absyn::CREF{Absyn::CREF_IDENT{"i", {}}});
  const Env::Env inner = Cevalfunc::addForLoopScope(loop, "x", vr(0.5));
  const Env::Env plain = Env::openScope(call, false, std::string("M"));
  struct Case {
    const Env::Env* scope;
    std::string name;
    std::optional<Value> value;  // none: left to the lookup
  };
  const std::vector<Case> cases{
      {&call, "x", vi(2)},        {&call, "y", vr(0.0)},   {&loop, "i", vi(7)},
      {&loop, "x", vi(2)},        {&inner, "x", vr(0.0)},  {&inner, "i", vi(7)},
      {&call, "time", std::nullopt},  // a variable of the scopes around the call
      {&call, "nothing", std::nullopt},
      {&plain, "x", std::nullopt},  // behind a scope of another kind
      {&env, "x", std::nullopt},
  };
  for (const Case& c : cases) {
    const Types::Var* v = Cevalfunc::interpreterVariable(*c.scope, c.name);
    ASSERT_EQ(v != nullptr, c.value.has_value()) << c.name;
    if (!v) continue;
    const Lookup::VarResult found =
        Lookup::lookupVar(Env::emptyCache(), *c.scope, DAE::CREF_IDENT{c.name, DAE::ET_OTHER{}, {}});
    EXPECT_EQ(v->binding, found.binding) << c.name;
    EXPECT_EQ(v->type, found.type) << c.name;
    EXPECT_EQ(v->binding.as<Types::VALBOUND>().value, *c.value) << c.name;
  }
}

// Declarations that read the variables before them (a size, a binding) see
// them declared; the environment is the one that declaring the variables
// one at a time makes.
TEST_F(CevalfuncTest, DeclarationsReadTheVariablesBeforeThem) {
  const Absyn::Exp n = Absyn::CREF{Absyn::CREF_IDENT{"n", {}}};
  // Real v[n]; Integer m = n + 1;
  SCode::COMPONENT v = comp("v", Absyn::Direction::OUTPUT).as<SCode::COMPONENT>();
  v.attributes.arrayDims = {Absyn::SUBSCRIPT{n}};
  SCode::COMPONENT m = comp("m", Absyn::Direction::BIDIR, "Integer").as<SCode::COMPONENT>();
  m.modifications = SCode::MOD{
      false, Absyn::Each::NON_EACH, {},
      std::make_pair(Absyn::Exp(Absyn::BINARY{n, Absyn::Operator::ADD, Absyn::INTEGER{1}}), false)};
  const std::vector<SCode::Element> elements{comp("n", Absyn::Direction::INPUT, "Integer"), v, m,
                                             comp("s", Absyn::Direction::OUTPUT, "String")};
  const Env::Env e = Cevalfunc::extendEnvWithInputArgs(env, elements, {vi(3)}, {DAE::ICONST{3}},
                                                        HashTable2::emptyHashTable());
  EXPECT_EQ(valueOf(e, "v"), va({vr(0.0), vr(0.0), vr(0.0)}));
  EXPECT_EQ(valueOf(e, "m"), vi(4));
  EXPECT_EQ(valueOf(e, "s"), vs(""));
  // One declaration at a time: each in the environment the last one gave.
  Env::Env one = env;
  for (const SCode::Element& el : elements)
    one = Cevalfunc::extendEnvWithInputArgs(one, {el}, el.as<SCode::COMPONENT>().name == "n" ? std::vector<Value>{vi(3)}
                                                                                            : std::vector<Value>{},
                                            {DAE::ICONST{3}}, HashTable2::emptyHashTable());
  EXPECT_TRUE(Env::sameEnv(e, one));
  EXPECT_EQ(e.size(), env.size());
}

// A step's cache that the step left as it was made serves a later step; a
// cache held by a running step is not handed to a step nested in it, and one
// that a function was entered into is not handed out again.
TEST_F(CevalfuncTest, StepCachesServeLaterStepsOnlyAsMade) {
  using Cevalfunc::detail::StepCache;
  auto node = [](const StepCache& s) { return static_cast<const Env::Cache&>(s).identity(); };
  Cevalfunc::detail::forgetSpareCaches();
  const void* first = nullptr;
  {
    const StepCache outer;
    first = node(outer);
    const StepCache nested;
    EXPECT_NE(node(nested), first);
  }
  // The caches handed out stay alive here, so that no other takes a node's
  // address.
  std::vector<Env::Cache> held;
  const void* changed = nullptr;
  {
    const StepCache again;
    EXPECT_EQ(node(again), first);
    held.push_back(again);
    held.push_back(Env::addCachedInstFunc(again, Absyn::IDENT{"f"}));
    changed = node(again);
  }
  for (int k = 0; k < 3; ++k) {
    const StepCache later;
    EXPECT_NE(node(later), changed);
    held.push_back(later);
    EXPECT_THROW(Env::getCachedInstFunc(later, Absyn::IDENT{"f"}), Failure);
    EXPECT_EQ(Env::printCacheStr(later), "EMPTY CACHE\n");
  }
  Cevalfunc::detail::forgetSpareCaches();
}

}  // namespace

// ---------------------------------------------------------------------------
// Functions through the real road: parsed, translated, looked up,
// instantiated and interpreted.

#include "frontend/Inst.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/Static.hpp"
#include "model/ValuesUtil.hpp"
#include "parser/Parser.hpp"
#include "base/Effects.hpp"
#include "tests/support/LargeStack.hpp"

namespace {

class CevalfuncRoadTest : public CevalfuncTest {
 protected:
  void load(const std::string& text) {
    auto [program, status] = Parser::parseString(text);
    ASSERT_EQ(status, "Ok") << text;
    SCodeUtil::initModule();
    const SCode::Program classes = SCodeUtil::translateAbsyn2SCode(program);
    auto [c, builtin] = Builtin::initialEnv(Env::emptyCache());
    cache = c;
    Env::Env e = Env::extendFrameClasses(builtin, classes);
    top = Env::updateEnvClasses(e, e);
  }
  Value callf(const std::string& name, std::vector<DAE::Exp> args,
              const DAE::ExpType& type = DAE::ET_OTHER{}) {
    const DAE::Exp call = DAE::CALL{Absyn::IDENT{name}, std::move(args), false, false, type,
                                    DAE::InlineType::NORMAL_INLINE};
    return std::get<1>(Ceval::ceval(cache, top, call, false, std::nullopt, std::nullopt,
                                    Ceval::ReportMode::REPORT));
  }
  // The function interpreted in the scope that defines it.
  Value interpret(const std::string& name, const std::vector<Value>& args) {
    const SCode::Class f = Env::avlTreeGet(top[0]->classesAndVars, name).as<Env::CLASS>().classDef;
    const std::vector<DAE::Exp> argExps(args.size(), DAE::ICONST{0});
    const DAE::Exp call = DAE::CALL{Absyn::IDENT{name}, argExps, false, false, DAE::ET_OTHER{},
                                    DAE::InlineType::NORMAL_INLINE};
    return Cevalfunc::cevalUserFunc(top, call, args, f, {});
  }
  Env::Cache cache = Env::emptyCache();
  Env::Env top;
};

TEST_F(CevalfuncRoadTest, LoopsConditionsAndOutputs) {
  load(
      "function sum1 input Integer n; output Integer s = 0; algorithm for i in 1:n loop s := s + i; end for; end sum1;"
      "function upTo input Integer n; output Integer k = 0; algorithm while k < n loop k := k + 2; end while; end upTo;"
      "function sgn input Real x; output Integer s; algorithm if x > 0 then s := 1; elseif x < 0 then s := -1;"
      " else s := 0; end if; end sgn;"
      "function two input Real x; output Real a; output Real b; algorithm a := x; b := 2*x; end two;");
  EXPECT_EQ(interpret("sum1", {vi(4)}), vi(10));
  EXPECT_EQ(interpret("sum1", {vi(0)}), vi(0));
  EXPECT_EQ(interpret("upTo", {vi(5)}), vi(6));
  EXPECT_EQ(interpret("sgn", {vr(-2.0)}), vi(-1));
  EXPECT_EQ(interpret("sgn", {vr(0.0)}), vi(0));
  EXPECT_EQ(interpret("two", {vr(1.5)}), Value(Values::TUPLE{{vr(1.5), vr(3.0)}}));
  EXPECT_TRUE(OptionsMap::getOption("envCache"));
}

// A record output or local declared without a binding starts with the
// bindings of the record's fields and of its own modifier, in declaration
// order; the other fields at their kinds' start values.
TEST_F(CevalfuncRoadTest, RecordVariablesStartAtTheBindingsOfTheirFields) {
  load(
      "record D Real a = 5; Real b; end D;"
      "record D2 Real a; Real b = 2 * a; end D2;"
      "record N Real x = 3; D2 d(a = x); Real v[2] = {1, x}; String s = \"s\"; end N;"
      "function plain input Real u; output Real y; protected D d; algorithm d.b := u; y := d.a + d.b; end plain;"
      "function part input Real u; output D r; algorithm r.b := u; end part;"
      "function nested input Real u; output Real y; protected N n; algorithm n.v[1] := u;"
      " y := n.x + 10 * n.d.a + 100 * n.d.b + 1000 * n.v[1] + 10000 * n.v[2] + (if n.s == \"s\" then 100000 else 0);"
      " end nested;"
      "function readsField input Real u; output Real y; protected D2 d; algorithm d.a := u; y := d.b; end readsField;"
      "function modified input Real u; input Real b; output Real y; protected D2 d(a = b); D e(a = u, b = 2 * u);"
      " algorithm y := d.b + 100 * e.a + 1000 * e.b; end modified;");
  EXPECT_EQ(interpret("plain", {vr(1.0)}), vr(6.0));
  EXPECT_EQ(interpret("part", {vr(1.0)}), rec("D", {vr(5.0), vr(1.0)}, {"a", "b"}));
  EXPECT_EQ(interpret("nested", {vr(1.0)}), vr(3.0 + 30 + 600 + 1000 + 30000 + 100000));
  // b was bound where d was declared, with a at its start value then.
  EXPECT_EQ(interpret("readsField", {vr(1.0)}), vr(0.0));
  // The modifier's b is the input, not the field d.b.
  EXPECT_EQ(interpret("modified", {vr(1.0), vr(3.0)}), vr(6.0 + 100 + 2000));
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

TEST_F(CevalfuncRoadTest, FailedCallsLeaveNoMessages) {
  load(
      "function chk input Integer n; output Integer m; algorithm assert(n > 0, \"n must be positive\"); m := n; end chk;"
      "function root input Real x; output Real y; protected Real r = sqrt(x); algorithm y := r; end root;");
  EXPECT_EQ(interpret("chk", {vi(2)}), vi(2));
  EXPECT_THROW(interpret("chk", {vi(0)}), Failure);
  // A declaration that fails does not send the argument on to a retry with a
  // default input: sqrt of a negative number fails the call.
  EXPECT_THROW(interpret("root", {vr(-1.0)}), Failure);
  EXPECT_EQ(interpret("root", {vr(4.0)}), vr(2.0));
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  EXPECT_TRUE(OptionsMap::getOption("envCache"));
}

// A callee met again in a loop, and in a later call, is instantiated once:
// the values still follow the arguments, and nothing is left behind.
TEST_F(CevalfuncRoadTest, CalleesMetAgainAreNotInstantiatedAgain) {
  load(
      "function sq input Real x; output Real y; algorithm y := x*x; end sq;"
      "function sumsq input Integer n; output Real s = 0; algorithm"
      " for i in 1:n loop s := s + sq(i); end for; end sumsq;");
  const long before = Inst::FunctionReuseSpan::reused();
  EXPECT_EQ(interpret("sumsq", {vi(3)}), vr(14.0));
  const long inFirst = Inst::FunctionReuseSpan::reused() - before;
  EXPECT_GT(inFirst, 0);
  EXPECT_EQ(interpret("sumsq", {vi(4)}), vr(30.0));
  EXPECT_GT(Inst::FunctionReuseSpan::reused() - before, inFirst);
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  EXPECT_TRUE(OptionsMap::getOption("envCache"));
}

// An expression's elaboration is taken again only in scopes of the same
// shape: the sizes and number kinds of the inputs change what it is (size(x,
// 1) is a number of the type), the values of the variables do not. Calls one
// after another, nested in one evaluation, and passes of one loop all see
// their own arguments.
TEST_F(CevalfuncRoadTest, KeptElaborationsFollowTheShapeOfTheScope) {
  load(
      "function total input Real x[:]; output Real s = 0; algorithm"
      " for i in 1:size(x, 1) loop s := s + x[i]; end for; end total;"
      "function next input Real x; output Real y; algorithm y := x + 1; end next;"
      "function both input Real a; output Real y; algorithm y := total({a, a, a}) + total({a}) + next(a); end both;"
      "record R Real a; Real b; end R;"
      "function diff input R r; output Real d; algorithm d := r.a - r.b; end diff;"
      "function steps input Integer n; output Real s = 0; protected Real x[n]; algorithm"
      " for i in 1:n loop x[i] := i; end for; s := total(x); end steps;");
  EXPECT_EQ(interpret("total", {va({vr(1), vr(2)})}), vr(3));
  EXPECT_EQ(interpret("total", {va({vr(1), vr(2), vr(3)})}), vr(6));
  EXPECT_EQ(interpret("total", {va({})}), vr(0));
  EXPECT_EQ(ValuesUtil::printValStr(interpret("next", {vi(3)})), "4.0");
  EXPECT_EQ(interpret("next", {vr(2.5)}), vr(3.5));
  EXPECT_EQ(interpret("both", {vr(2)}), vr(11));
  EXPECT_EQ(interpret("diff", {rec("R", {vr(5), vr(3)}, {"a", "b"})}), vr(2));
  EXPECT_EQ(interpret("diff", {rec("R", {vr(1), vr(4)}, {"a", "b"})}), vr(-3));
  EXPECT_EQ(interpret("steps", {vi(3)}), vr(6));
  EXPECT_EQ(interpret("steps", {vi(4)}), vr(10));
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

// The guards in progress read as a multiset of keys: the order they were
// taken in does not count, a key taken twice does, and a guard's own tag
// keeps its keys apart from another guard's.
TEST(Effects, GuardsHeldReadAsAMultiset) {
  Effects::reset();
  const std::uint64_t none = Effects::guardsHeld();
  Effects::guardEntered("g", "a");
  Effects::guardEntered("g", "b");
  const std::uint64_t ab = Effects::guardsHeld();
  Effects::guardLeft("g", "a");
  Effects::guardLeft("g", "b");
  EXPECT_EQ(Effects::guardsHeld(), none);
  Effects::guardEntered("g", "b");
  Effects::guardEntered("g", "a");
  EXPECT_EQ(Effects::guardsHeld(), ab);
  Effects::guardEntered("g", "a");
  EXPECT_NE(Effects::guardsHeld(), ab);
  Effects::guardLeft("g", "a");
  Effects::guardLeft("g", "a");
  Effects::guardEntered("h", "a");
  EXPECT_NE(Effects::guardsHeld(), ab);
  Effects::reset();
}

}  // namespace

namespace {

// An evaluation that recurses or loops without end stops at its limits with
// one warning naming the function; the limits hold for each evaluation anew.
TEST_F(CevalfuncRoadTest, EndlessEvaluationsStopAtTheirLimits) {
  // 256 nested interpreted calls, on the stack the compiler runs on.
  onLargeStack([&] {
    load(
        "function down input Integer n; output Integer y; algorithm y := down(n + 1); end down;"
        "function spin input Integer n; output Integer y = 0; algorithm while true loop y := y + n; end while; end spin;"
        "function count input Integer n; output Integer y = 0; algorithm"
        " for i in 1:n loop y := y + 1; end for; end count;"
        "function fib input Integer n; output Integer y; algorithm"
        " if n < 2 then y := n; else y := fib(n - 1) + fib(n - 2); end if; end fib;");
    struct Case {
      const char* function;
      long argument;
      std::string warning;
    };
    // The pass limit lowered: the real one allows seconds of work.
    Cevalfunc::setEvaluationLimits(Cevalfunc::maxCallDepth, 2000);
    const Case cases[] = {
        {"down", 1, "The evaluation of down was given up: more than 256 nested function calls"},
        {"spin", 1, "The evaluation of spin was given up: more than 2000 calls and loop passes"},
        {"count", 2500, "The evaluation of count was given up: more than 2000 calls and loop passes"},
        {"fib", 16, "The evaluation of fib was given up: more than 2000 calls and loop passes"},
    };
    for (const Case& c : cases) {
      ErrorQueue::clearMessages();
      EXPECT_THROW(interpret(c.function, {vi(c.argument)}), Failure) << c.function;
      EXPECT_EQ(ErrorQueue::getNumMessages(), 1) << c.function;
      EXPECT_NE(ErrorQueue::printMessagesStr().find(c.warning), std::string::npos)
          << c.function << ": " << ErrorQueue::printMessagesStr();
      EXPECT_TRUE(OptionsMap::getOption("envCache"));
    }
    ErrorQueue::clearMessages();
    // Just inside the limits: 255 calls deep below the outermost, and many
    // calls in all that are never deeper than a few.
    load(
        "function depth input Integer n; output Integer y; algorithm"
        " if n <= 1 then y := 1; else y := 1 + depth(n - 1); end if; end depth;"
        "function count input Integer n; output Integer y = 0; algorithm"
        " for i in 1:n loop y := y + 1; end for; end count;"
        "function fib input Integer n; output Integer y; algorithm"
        " if n < 2 then y := n; else y := fib(n - 1) + fib(n - 2); end if; end fib;");
    EXPECT_EQ(interpret("depth", {vi(256)}), vi(256));
    EXPECT_THROW(interpret("depth", {vi(257)}), Failure);
    ErrorQueue::clearMessages();
    // fib(12) makes 465 calls, fib(15) 1973: each evaluation counts anew.
    EXPECT_EQ(interpret("fib", {vi(12)}), vi(144));
    EXPECT_EQ(interpret("fib", {vi(15)}), vi(610));
    EXPECT_EQ(interpret("count", {vi(1999)}), vi(1999));
    EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  });
  Cevalfunc::resetEvaluationLimits();
}

}  // namespace
