// Expression elaboration on hand-built environments: literals, references
// by variability and binding, operators with overload resolution and
// folding, subscripts, if-expressions, ranges and the diagnostic traces.
#include <gtest/gtest.h>

#include "ScopeFixture.hpp"
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"

namespace {

using Types::Const;
using Types::Type;

const Type intT{Types::T_INTEGER{{}}, std::nullopt};
const Type realT{Types::T_REAL{{}}, std::nullopt};
const Type boolT{Types::T_BOOL{{}}, std::nullopt};
const Type stringT{Types::T_STRING{{}}, std::nullopt};

Type arrayOf(const Type& t, std::vector<std::optional<long>> dims) {
  Type out = t;
  for (auto it = dims.rbegin(); it != dims.rend(); ++it) out = Type{Types::T_ARRAY{*it, out}, std::nullopt};
  return out;
}

class StaticElab : public envtest::ScopeTest {
 protected:
  Static::ExpResult elab(const std::string& text, bool doVect = false) {
    return Static::elabExp(cache, env, parse(text), false, std::nullopt, doVect);
  }
  // The expression and type texts, and the constness, of a typed text.
  std::string typed(const std::string& text, bool doVect = false) {
    auto [c, e, props, st, dae] = elab(text, doVect);
    const auto& p = props.as<Types::PROP>();
    static const char* const consts[] = {"C_CONST", "C_PARAM", "C_VAR"};
    return Exp::printExpStr(e) + " : " + Types::unparseType(p.type) + " " + consts[static_cast<int>(p.constness)];
  }
  bool elaborates(const std::string& text) {
    return succeeds([&] { elab(text); });
  }
  static std::string messages() { return ErrorQueue::printMessagesStr(); }
};

TEST_F(StaticElab, Literals) {
  auto [c, e, props, st, dae] = Static::elabExp(cache, env, Absyn::INTEGER{1}, false, Session::emptySymboltable(), true);
  EXPECT_EQ(e, DAE::Exp(DAE::ICONST{1}));
  EXPECT_EQ(props, Types::Properties(Types::PROP{intT, Const::C_CONST}));
  EXPECT_EQ(st, std::optional(Session::emptySymboltable()));
  EXPECT_EQ(dae, DAEUtil::emptyDae);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1.5", "1.5 : Real C_CONST"},
      {"\"a\"", "\"a\" : String C_CONST"},
      {"true", "true : Boolean C_CONST"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(typed(text), expected) << text;
}

TEST_F(StaticElab, OperatorsResolveAndFold) {
  declare("x", realT);
  declare("i", intT);
  declare("p", realT, SCode::Variability::PARAM, Types::EQBOUND{DAE::RCONST{2.0}, std::nullopt, Const::C_CONST});
  declare("v", arrayOf(realT, {3}));
  declare("w", arrayOf(realT, {2}));
  declare("m", arrayOf(realT, {2, 3}));
  declare("sq", arrayOf(realT, {2, 2}));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"2 + 3 * 4", "14 : Integer C_CONST"},
      {"x + 1", "1.0 + x : Real C_VAR"},
      {"-p * x", "(-p) * x : Real C_VAR"},
      {"i / 2", "Real(i) / 2.0 : Real C_VAR"},
      {"v * v", "v * v : Real C_VAR"},
      {"m * v", "m * v : Real[2] C_VAR"},
      {"-v", "-v : Real[3] C_VAR"},
      {"sq ^ 2", "sq ^ 2 : Real[2, 2] C_VAR"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(typed(text), expected) << text;
  EXPECT_EQ(messages(), "");
  // A size not known when the product is typed (an input x[:]) is checked
  // when the call runs; the sizes known give the result's.
  declare("u", arrayOf(realT, {std::nullopt}));
  declare("mu", arrayOf(realT, {std::nullopt, std::nullopt}));
  const std::vector<std::pair<std::string, std::string>> unknown = {
      {"m * u", "m * u : Real[2] C_VAR"},
      {"u * sq", "u * sq : Real[2] C_VAR"},
      {"mu * v", "mu * v : Real[:] C_VAR"},
      {"mu * m", "mu * m : Real[:, 3] C_VAR"},
  };
  for (const auto& [text, expected] : unknown) EXPECT_EQ(typed(text), expected) << text;
  EXPECT_EQ(messages(), "");
  // Vectorised, a whole array reference is the array of its elements.
  EXPECT_EQ(typed("v", true), "{v[1],v[2],v[3]} : Real[3] C_VAR");
}

TEST_F(StaticElab, OperatorErrors) {
  declare("v", arrayOf(realT, {3}));
  declare("w", arrayOf(realT, {2}));
  declare("m", arrayOf(realT, {2, 3}));
  declare("b", boolT);
  EXPECT_FALSE(elaborates("w + v"));
  EXPECT_EQ(messages(),
            "Error: Incompatible argument types to operation vector addition, left type: Real[2], right type: Real[3]\n"
            "Error: Cannot resolve type of expression w + v (expressions :w, v types: Real[2], Real[3])\n");
  EXPECT_FALSE(elaborates("m * w"));
  EXPECT_EQ(messages(),
            "Error: Incompatible argument types to operation matrix multiplication, left type: Real[2, 3], right type: "
            "Real[2]\n"
            "Error: Cannot resolve type of expression m * w (expressions :m, w types: Real[2, 3], Real[2])\n");
  EXPECT_FALSE(elaborates("b + 1"));
  EXPECT_EQ(messages(), "Error: Cannot resolve type of expression b + 1 (expressions :b, 1 types: Boolean, Integer)\n");
  // A non-square matrix has no power.
  EXPECT_FALSE(elaborates("m ^ 2"));
  EXPECT_EQ(messages(), "Error: Cannot resolve type of expression m ^ 2 (expressions :m, 2 types: Real[2, 3], Integer)\n");
}

TEST_F(StaticElab, UnknownNamesAndTraces) {
  EXPECT_FALSE(elaborates("y"));
  EXPECT_EQ(messages(), "Error: Class y not found in scope M.\nError: Variable y not found in scope M\n");
  EXPECT_FALSE(elaborates("y[1]"));
  EXPECT_EQ(messages(), "Error: Variable y[1] not found in scope M\n");

  declare("a", realT);
  declare("b", realT);
  ZubOptions::parseArgs({"+d=failtrace"});
  PrintBuffer::clearError();
  EXPECT_FALSE(elaborates("a + (b + c)"));
  const std::string trace = PrintBuffer::errorContents();
  // One pair per level, innermost first.
  const std::string c = "- Static.elabExp failed: c\n  Scope: M\n";
  const std::string bc = "- Static.elabExp failed: b + c\n  Scope: M\n";
  const std::string abc = "- Static.elabExp failed: a + (b + c)\n  Scope: M\n";
  const size_t pc = trace.find(c), pbc = trace.find(bc), pabc = trace.find(abc);
  ASSERT_NE(pc, std::string::npos) << trace;
  ASSERT_NE(pbc, std::string::npos) << trace;
  ASSERT_NE(pabc, std::string::npos) << trace;
  EXPECT_LT(pc, pbc);
  EXPECT_LT(pbc, pabc);
}

TEST_F(StaticElab, LongChainsElaborateAsLevelByLevel) {
  // Long sums and products go through a loop that builds the result once;
  // under failtrace each level is elaborated by itself. Both give the same
  // expression, type, constness and messages.
  for (int k = 1; k <= 40; ++k) declare("x" + std::to_string(k), realT);
  for (int k = 1; k <= 20; ++k) declare("i" + std::to_string(k), intT);
  for (int k = 1; k <= 20; ++k)
    declare("p" + std::to_string(k), realT, SCode::Variability::PARAM,
            Types::EQBOUND{DAE::RCONST{1.0 * k}, std::nullopt, Const::C_CONST});
  for (int k = 1; k <= 20; ++k) declare("s" + std::to_string(k), stringT);
  declare("b", boolT);
  declare("v", arrayOf(realT, {3}));
  const auto chain = [](const std::string& name, int from, int to, const std::string& op) {
    std::string out;
    for (int k = from; k <= to; ++k) out += (out.empty() ? "" : " " + op + " ") + name + std::to_string(k);
    return out;
  };
  const std::vector<std::string> texts = {
      chain("x", 1, 40, "+"),
      chain("x", 1, 40, "*"),
      chain("x", 1, 30, "+") + " + x3 + 2.0 * x5",
      chain("x", 1, 30, "*") + " * x3 * 2.0",
      "1 + " + chain("x", 1, 30, "+") + " + 2.5",
      chain("i", 1, 20, "+") + " + " + chain("x", 1, 20, "+"),
      chain("x", 1, 20, "*") + " * " + chain("i", 1, 20, "*"),
      chain("p", 1, 20, "+") + " + " + chain("x", 1, 20, "+"),
      chain("x", 1, 20, "+") + " + " + chain("p", 1, 20, "+"),
      chain("i", 1, 20, "+"),
      chain("s", 1, 20, "+"),
      chain("x", 1, 20, "+") + " + v",
      chain("x", 1, 20, "+") + " + b + x21",
      chain("x", 1, 20, "*") + " * y",
  };
  std::vector<std::string> results;
  for (const std::string& text : texts) {
    std::string r;
    try {
      r = typed(text);
    } catch (const Failure&) {
      r = "failed";
    }
    results.push_back(r + "\n" + messages());
  }
  // Two by hand: the sum nests to the right; the Boolean operand is
  // reported with the simplified sum before it.
  EXPECT_EQ(results[0].substr(0, 30), "x1 + (x2 + (x3 + (x4 + (x5 + (");
  EXPECT_NE(results[12].find("(expressions :x1 + (x2 + (x3 + "), std::string::npos) << results[12];
  ZubOptions::parseArgs({"+d=failtrace"});
  for (size_t k = 0; k < texts.size(); ++k) {
    std::string r;
    try {
      r = typed(texts[k]);
    } catch (const Failure&) {
      r = "failed";
    }
    EXPECT_EQ(r + "\n" + messages(), results[k]) << texts[k];
  }
}

TEST_F(StaticElab, ReferencesByVariabilityAndBinding) {
  using V = SCode::Variability;
  declare("x", realT);
  declare("d", intT, V::DISCRETE);
  declare("k", realT, V::CONST, Types::EQBOUND{DAE::RCONST{4.0}, Values::Value(Values::REAL{4.0}), Const::C_CONST});
  declare("p", realT, V::PARAM, Types::VALBOUND{Values::REAL{2.0}});
  declare("q", realT, V::PARAM, Types::EQBOUND{DAE::RCONST{3.0}, std::nullopt, Const::C_CONST});
  declare("u", realT, V::PARAM);
  declare("c", realT, V::CONST);
  struct Row {
    const char* text;
    const char* expected;
    const char* messages;
  };
  const std::vector<Row> rows = {
      {"x", "x : Real C_VAR", ""},
      {"d", "d : Integer C_VAR", ""},
      {"k", "4.0 : Real C_CONST", ""},
      {"p", "p : Real C_PARAM", ""},
      {"q", "q : Real C_PARAM", ""},
      {"u", "u : Real C_PARAM", "Warning: Parameter u has no value, and is fixed during initialization (fixed=true)\n"},
      {"c", "c : Real C_CONST", "Error: No constant value for variable c in scope M.\n"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(typed(r.text), r.expected) << r.text;
    EXPECT_EQ(messages(), r.messages) << r.text;
  }
  // Parameters read as variables when parameter expressions are not
  // evaluated; their values with evalparam.
  OptionsMap::setOption("cevalEquation", false);
  EXPECT_EQ(typed("p"), "p : Real C_VAR");
  OptionsMap::setOption("cevalEquation", true);
  ZubOptions::parseArgs({"+d=evalparam"});
  EXPECT_EQ(typed("p"), "2.0 : Real C_PARAM");
  EXPECT_EQ(typed("q"), "3.0 : Real C_PARAM");
}

TEST_F(StaticElab, SubscriptsOnlyTheDimensionMessageSurvives) {
  declare("a", arrayOf(realT, {3}));
  declare("n", intT, SCode::Variability::PARAM, Types::VALBOUND{Values::INTEGER{2}});
  declare("i", intT);
  declare("r", realT);
  // The properties carry the type of the element the reference names.
  EXPECT_EQ(typed("a[2]"), "a[2] : Real C_VAR");
  EXPECT_EQ(typed("a[n]"), "a[2] : Real C_VAR");
  EXPECT_EQ(typed("a[i]"), "a[i] : Real C_VAR");
  // A variable subscript addresses the unsubscripted array.
  EXPECT_TRUE(std::get<1>(elab("a[i]")).is<DAE::ASUB>());
  EXPECT_TRUE(std::get<1>(elab("a[n]")).is<DAE::CREF>());
  EXPECT_FALSE(elaborates("a[1, 2]"));
  EXPECT_EQ(messages(), "Error: Illegal subscript [1,2] for dimensions 3\nError: Variable a[1,2] not found in scope M\n");
  EXPECT_FALSE(elaborates("a[r]"));
  EXPECT_EQ(messages(), "Error: Illegal subscript [r] for dimensions 3\nError: Variable a[r] not found in scope M\n");

  auto [c, subs, constness, dae] =
      Static::elabSubscripts(cache, env, {Absyn::NOSUB{}, Absyn::SUBSCRIPT{parse("i")}}, false);
  EXPECT_EQ(constness, Const::C_VAR);
  EXPECT_EQ(subs.front(), DAE::Subscript(DAE::WHOLEDIM{}));
  EXPECT_EQ(std::get<2>(Static::elabSubscripts(cache, env, {}, false)), Const::C_CONST);
  EXPECT_FALSE(succeeds([&] { Static::elabSubscripts(cache, env, {Absyn::SUBSCRIPT{parse("r")}}, false); }));
  EXPECT_EQ(messages(), "Error: Subscript is not an integer or integer array in r which is of type Real\n");
}

// A failing argument nested in calls or subscripts is typed and reported
// once, not again on every road of each level around it (which cost and
// reported 2^d typings). Under failtrace each typing of the unknown name
// writes one trace line, so the trace counts the typings.
TEST_F(StaticElab, NestedFailuresAreTypedOnce) {
  declare("v", arrayOf(intT, {2}));
  const std::string unknownY = "Error: Class y not found in scope M.\nError: Variable y not found in scope M\n";
  struct Row {
    const char* text;
    std::string messages;
  };
  const std::vector<Row> rows = {
      {"sin(y)", unknownY},
      {"sin(sin(sin(sin(y))))", unknownY},
      // The failing argument first or last of several.
      {"atan2(sin(sin(y)), 1.0)", unknownY},
      {"atan2(1.0, atan2(1.0, atan2(1.0, y)))", unknownY},
      {"v[v[v[y]]]", "Error: Illegal subscript [v[v[y]]] for dimensions 2\nError: Variable v[v[v[y]]] not found in scope M\n"},
      // Built-in operators with a typing rule of their own: each level
      // refuses its argument once, after the unknown name (the refusal's
      // text ends in a line break of its own).
      {"abs(sqrt(y))", unknownY + "Error: Wrong type or wrong number of arguments to sqrt(y)'.\n\n"
                                  "Error: Wrong type or wrong number of arguments to abs(sqrt(y))'.\n\n"},
      {"div(abs(y), 2)", unknownY + "Error: Wrong type or wrong number of arguments to abs(y)'.\n\n"
                                    "Error: Wrong type or wrong number of arguments to div(abs(y), 2)'.\n\n"},
  };
  for (const Row& r : rows) {
    EXPECT_FALSE(elaborates(r.text)) << r.text;
    EXPECT_EQ(messages(), r.messages) << r.text;
  }
  ZubOptions::parseArgs({"+d=failtrace"});
  for (const char* text : {"sin(sin(sin(sin(y))))", "atan2(1.0, atan2(1.0, atan2(1.0, y)))", "abs(abs(abs(y)))",
                           "sign(der(sqrt(y)))"}) {
    PrintBuffer::clearError();
    EXPECT_FALSE(elaborates(text)) << text;
    EXPECT_EQ(messages().substr(0, unknownY.size()), unknownY) << text;
    const std::string trace = PrintBuffer::errorContents();
    const std::string typing = "- Static.elabExp failed: y\n";
    size_t count = 0;
    for (size_t at = trace.find(typing); at != std::string::npos; at = trace.find(typing, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << text << "\n" << trace;
  }
}

// The operators that type their argument, guard its type and then type the
// call as the declared function give what one typing gives, on the Real and
// on the Integer road.
TEST_F(StaticElab, NestedBuiltinOperatorsTypeAsBefore) {
  declare("x", realT);
  declare("i", intT);
  declare("v", arrayOf(realT, {2}));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"abs(abs(abs(x)))", "abs(abs(abs(x))) : Real C_VAR"},
      {"abs(abs(abs(i)))", "abs(abs(abs(i))) : Integer C_VAR"},
      // sign is declared on Real; sqrt's output has the unit of a root.
      {"sqrt(abs(sign(x)))", "sqrt(abs(sign(x))) : Real(unit=\"'p(1/2)\") C_VAR"},
      {"sign(sign(i))", "sign(sign(Real(i))) : Real C_VAR"},
      {"div(div(i, 2), div(i, 3))", "div(div(i,2),div(i,3)) : Integer C_VAR"},
      {"floor(ceil(abs(x)))", "floor(ceil(abs(x))) : Real C_VAR"},
      {"integer(abs(x))", "integer(abs(x)) : Integer C_VAR"},
      {"abs(v)", "{abs(v[1]),abs(v[2])} : Real[2] C_VAR"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(typed(text), expected) << text;
  EXPECT_EQ(messages(), "");
  // Neither guard takes a String or a Boolean.
  for (const char* text : {"abs(\"a\")", "sqrt(true)", "abs(abs(true))"}) EXPECT_FALSE(elaborates(text)) << text;
}

// An argument whose typing succeeds with a warning is typed once per level,
// and each road that takes it queues its warnings again, as typing it again
// did: sum(abs(a)) types a once as abs's argument and twice more as the
// argument of each declared abs, so the warnings of a level are those of the
// level inside three times, then its own (a repeat of the newest message is
// dropped). The trace of elabExp's entries counts the typings.
TEST_F(StaticElab, NestedWarningsAreTypedOnceAndSaidAsBefore) {
  declare("x", realT);
  auto warning = [](const std::string& arg) {
    return "Warning: Function \"sum\" has scalar as argument in sum(" + arg + ")\n";
  };
  struct Row {
    int depth;
    std::string expression;
    std::string messages;
  };
  // The queue's text of these lines in order, a repeat of the line before
  // left out.
  auto queued = [](const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i)
      if (i == 0 || lines[i] != lines[i - 1]) out += lines[i];
    return out;
  };
  std::vector<Row> rows = {{0, "sum(x)", warning("x")}};
  std::string e = "x";
  std::vector<std::string> said;
  for (int d = 1; d <= 6; ++d) {
    e = "abs(" + e + ")";
    const std::vector<std::string> inner = said;
    said.clear();
    for (int road = 0; road < 3; ++road) said.insert(said.end(), inner.begin(), inner.end());
    said.push_back(warning(e));
    e = "sum(" + e + ")";
    rows.push_back({d, e, queued(said)});
  }
  ASSERT_EQ(rows[2].messages, warning("abs(x)") + warning("abs(sum(abs(x)))"));
  for (const Row& r : rows) {
    RuntimeOptions::setTraceFlag(true);
    testing::internal::CaptureStderr();
    std::string result;
    try {
      result = typed(r.expression);
    } catch (...) {
    }
    RuntimeOptions::setTraceFlag(false);
    const std::string trace = testing::internal::GetCapturedStderr();
    std::string abs = "x";
    for (int d = 0; d < r.depth; ++d) abs = "abs(" + abs + ")";
    EXPECT_EQ(result, abs + " : Real C_VAR") << r.expression;
    EXPECT_EQ(messages(), r.messages) << r.expression;
    size_t typings = 0;
    for (size_t at = trace.find("Static.elabExp\n"); at != std::string::npos; at = trace.find("Static.elabExp\n", at + 1))
      ++typings;
    // A few typings a level, not three times those of the level inside.
    EXPECT_LE(typings, 4u * static_cast<size_t>(r.depth) + 8) << r.expression;
  }
}

TEST_F(StaticElab, RangeSizes) {
  declare("u", intT, SCode::Variability::PARAM);
  declare("x", realT);
  declare("big", intT, SCode::Variability::PARAM, Types::VALBOUND{Values::INTEGER{9223372036854775807L}});
  declare("small", intT, SCode::Variability::PARAM, Types::VALBOUND{Values::INTEGER{-9223372036854775807L}});
  declare("hugeReal", realT, SCode::Variability::PARAM, Types::VALBOUND{Values::REAL{1e300}});
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1:5", "Integer[5]"},     {"3:3", "Integer[1]"},     {"4:3", "Integer[0]"},
      {"5:1", "Integer[0]"},     {"1:2:6", "Integer[3]"},   {"6:-2:1", "Integer[3]"},
      {"1:2:0", "Integer[0]"},   {"1:0:1", "Integer[1]"},   {"2:0:1", "Integer[0]"},
      {"1.0:0.0:1.0", "Real[1]"}, {"1.0:0.5:2.0", "Real[3]"},
      {"0.0:0.3:1.0", "Real[4]"}, {"0.5:2.7", "Real[3]"},   {"1:2.5", "Real[2]"},
      {"1:u", "Integer[:]"},     {"x:3", "Real[:]"},
      // Sizes past the 64-bit range stay unknown.
      {"small:big", "Integer[:]"},
      {"big-1:big", "Integer[2]"},
      {"0.0:hugeReal", "Real[:]"},
  };
  for (const auto& [text, expected] : cases) {
    auto [c, e, props, st, dae] = elab(text);
    EXPECT_EQ(Types::unparseType(Types::getPropType(props)), expected) << text;
  }
  EXPECT_FALSE(elaborates("false:true"));
  EXPECT_FALSE(elaborates("\"a\":\"b\""));
  messages();
  // A zero step short of the stop never ends: an error of the range. With a
  // stop known only when the model runs, the size is unknown.
  EXPECT_FALSE(elaborates("1:0:5"));
  EXPECT_EQ(messages(), "Error: The range 1:0:5 has step zero and never reaches its end\n");
  EXPECT_TRUE(elaborates("0.0:0.0:x"));
  EXPECT_EQ(messages(), "");
}

TEST_F(StaticElab, ArraysAndReductions) {
  declare("x", realT);
  declare("v", arrayOf(realT, {3}));
  declare("n", intT);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{1, 2}", "{1,2} : Integer[2] C_CONST"},
      {"{1, 2.5}", "{1.0,2.5} : Real[2] C_CONST"},
      {"{1, x}", "{1.0,x} : Real[2] C_VAR"},
      // The iterators take the constant values of their ranges, so the body
      // is as constant as it is with those values; one reading a variable
      // stays a variable.
      {"{i for i in 1:3}", "{1,2,3} : Integer[3] C_CONST"},
      // The last iterator outermost: {{i * j for i in 1:2} for j in 1:3}.
      {"{i * j for i in 1:2, j in 1:3}", "{{1,2},{2,4},{3,6}} : Integer[3, 2] C_CONST"},
      {"{i - j for i in 1:3, j in 1:3}", "{{0,1,2},{-1,0,1},{-2,-1,0}} : Integer[3, 3] C_CONST"},
      {"{i * x for i in 1:2}", "{x,2.0 * x} : Real[2] C_VAR"},
      {"sum(v[i] for i in 1:n)", "<reduction>sum(v[i] for i in 1:n) : Real C_VAR"},
      // An array constructor kept as a reduction is an array, and a
      // reduction over it reduces over the constructor's range.
      {"{v[i] for i in 1:n}", "<reduction>array(v[i] for i in 1:n) : Real[:] C_VAR"},
      {"sum({v[i] for i in 1:n})", "<reduction>sum(v[i] for i in 1:n) : Real C_VAR"},
      {"max({v[i] for i in 1:n})", "<reduction>max(v[i] for i in 1:n) : Real C_VAR"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(typed(text), expected) << text;
  // A range over a variable is not unrolled, and the attempt leaves no
  // message of the value n does not have.
  EXPECT_EQ(messages(), "");
}

TEST_F(StaticElab, ReductionsOverSeveralIteratorsNest) {
  declare("v", arrayOf(realT, {3}));
  declare("n", intT);
  // One iterator each: a reduction nests the first outermost; an array
  // constructor the last ({e for i in r, j in s} is
  // {{e for i in r} for j in s}), whose range gives the first dimension.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"sum(v[i] * j for i in 1:n, j in 1:2)",
       "<reduction>sum(<reduction>sum(v[i] * Real(j) for j in {1,2}) for i in 1:n) : Real C_VAR"},
      {"1 + min(v[i] - j for i in 1:3, j in 1:n)",
       "1.0 + (<reduction>min(<reduction>min(v[i] - Real(j) for j in 1:n) for i in {1,2,3})) : Real C_VAR"},
      {"{v[i] * j for i in 1:n, j in 1:2}",
       "{<reduction>array(v[i] * 1.0 for i in 1:n),<reduction>array(v[i] * 2.0 for i in 1:n)} : Real[2, :] C_VAR"},
      {"array(v[i] * j for i in 1:2, j in 1:n)",
       "<reduction>array({v[1] * Real(j),v[2] * Real(j)} for j in 1:n) : Real[:, 2] C_VAR"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(typed(text), expected) << text;
  messages();
  // The forms that are not built say so.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"sum(v[i] for i in 1:3, j in 1:i)",
       "Error: The language feature a range naming an earlier iterator (j in 1:i) in sum(...) is not supported. "
       "Suggested workaround: nest the calls, one iterator each\n"},
      // Nested, the range of an array constructor's iterator would see the
      // iterators after it.
      {"{v[i] for i in 1:j, j in 1:n}",
       "Error: The language feature a range naming a later iterator (i in 1:j) in array(...) is not supported. "
       "Suggested workaround: nest the calls, one iterator each\n"},
      {"max(v[i] for i)",
       "Error: The language feature an iterator without a range (i) in max(...) is not supported. "
       "Suggested workaround: give it a range, such as i in 1:n\n"},
  };
  for (const auto& [text, expected] : refused) {
    EXPECT_FALSE(elaborates(text)) << text;
    EXPECT_EQ(messages(), expected) << text;
  }
  // A range naming a later iterator is typed where the call stands, as
  // every range is.
  declare("j", intT, SCode::Variability::PARAM, Types::VALBOUND{Values::INTEGER{2}});
  EXPECT_EQ(typed("sum(v[i] * j for i in 1:j, j in 1:3)"),
            "<reduction>sum(<reduction>sum(v[i] * Real(j) for j in {1,2,3}) for i in 1:j) : Real C_VAR");
}

TEST_F(StaticElab, ListConstructorsAgainstTheirTarget) {
  const Types::Properties listOfInt = Types::PROP{Type{Types::T_LIST{intT}, std::nullopt}, Const::C_VAR};
  auto [c0, e0, p0, st0] = Static::elabListExp(cache, env, {}, listOfInt, false, std::nullopt, true);
  EXPECT_EQ(e0, DAE::Exp(DAE::LIST{DAE::ET_OTHER{}, {}}));
  EXPECT_EQ(p0, listOfInt);
  // The elements' common type, the target's constness.
  auto [c1, e1, p1, st1] =
      Static::elabListExp(cache, env, {parse("1"), parse("2")}, listOfInt, false, std::nullopt, true);
  EXPECT_EQ(e1, DAE::Exp(DAE::LIST{DAE::ET_INT{}, {DAE::ICONST{1}, DAE::ICONST{2}}}));
  EXPECT_EQ(p1, Types::Properties(Types::PROP{Type{Types::T_LIST{intT}, std::nullopt}, Const::C_VAR}));
  EXPECT_FALSE(succeeds([&] {
    Static::elabListExp(cache, env, {parse("1")}, Types::PROP{intT, Const::C_VAR}, false, std::nullopt, true);
  }));
}

TEST_F(StaticElab, ConsInFrontOfAList) {
  declare("x", realT);
  const Absyn::Exp one = Absyn::INTEGER{1};
  const Absyn::Exp rest = Absyn::ARRAY{{Absyn::INTEGER{2}, Absyn::INTEGER{3}}};
  auto [c, e, p, st, dae] = Static::elabExp(cache, env, Absyn::CONS{one, rest}, false, std::nullopt, true);
  // The rest's array is a list, so the result is one list of three.
  EXPECT_EQ(e, DAE::Exp(DAE::LIST{DAE::ET_INT{}, {DAE::ICONST{1}, DAE::ICONST{2}, DAE::ICONST{3}}}));
  EXPECT_EQ(p, Types::Properties(Types::PROP{Type{Types::T_LIST{intT}, std::nullopt}, Const::C_CONST}));
  EXPECT_FALSE(succeeds([&] {
    Static::elabExp(cache, env, Absyn::CONS{one, Absyn::CREF{Absyn::CREF_IDENT{"x", {}}}}, false, std::nullopt, true);
  }));
}

TEST_F(StaticElab, GraphicsArrays) {
  auto graphics = [&](const std::string& text) { return Static::elabGraphicsExp(cache, env, parse(text), false); };
  auto [c1, e1, p1] = graphics("{1, 2.5}");
  // The first element's type stands for the array; elements keep theirs.
  EXPECT_EQ(p1, Types::Properties(Types::PROP{arrayOf(intT, {2}), Const::C_CONST}));
  EXPECT_EQ(e1, DAE::Exp(DAE::ARRAY{DAE::ET_INT{}, false, {DAE::ICONST{1}, DAE::RCONST{2.5}}}));
  EXPECT_FALSE(succeeds([&] { Static::elabGraphicsArray(cache, env, {}, false); }));
  EXPECT_EQ(messages(), "Error: Internal error Static.elabGraphicsArray failed\n\n");
  // An element failing at the third place (the queue keeps one of the
  // repeated messages of the enclosing levels).
  EXPECT_FALSE(succeeds([&] { Static::elabGraphicsArray(cache, env, {parse("1"), parse("2"), parse("y")}, false); }));
  const std::string internal = "Error: Internal error Static.elabGraphicsArray failed\n\n";
  const std::string unknown = "Error: Class y not found in scope M.\nError: Variable y not found in scope M\n";
  EXPECT_EQ(messages(), unknown + internal);
  // Nested one-element arrays: each level tries its element once.
  PrintBuffer::clearError();
  EXPECT_FALSE(succeeds([&] { graphics("{{{y}}}"); }));
  EXPECT_EQ(messages(), unknown + internal);
  EXPECT_EQ(PrintBuffer::errorContents(),
            "- elab_graphics_exp failed: y\n- elab_graphics_exp failed: {y}\n- elab_graphics_exp failed: {{y}}\n"
            "- elab_graphics_exp failed: {{{y}}}\n");
}

TEST_F(StaticElab, RelationsAndIfExpressions) {
  declare("x", realT);
  declare("y", realT);
  declare("b", boolT);
  EXPECT_EQ(typed("x == y"), "x == y : Boolean C_VAR");
  EXPECT_EQ(messages(), "Warning: In x == y,  ==  on Reals is only allowed inside functions.\n");
  EXPECT_EQ(typed("x < y"), "x < y : Boolean C_VAR");
  EXPECT_EQ(typed("b == b"), "b == b : Boolean C_VAR");
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(typed("if b then 1 else x"), "if b then 1.0 else x : Real C_VAR");
  EXPECT_FALSE(elaborates("if 1 then x else y"));
  EXPECT_EQ(messages(), "Error: Type error in conditional ( 1). Expected Boolean, got Integer.\n");
  EXPECT_EQ(PrintBuffer::contents(), "- elab_ifexp failed\n");
}

}  // namespace
