// Calls typed end to end in a small hand-built scope over the built-in
// environment: the built-in operators, calls of built-in functions with
// vectorisation, and the reports of wrong calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Exp.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Env.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "model/Error.hpp"
#include "tests/support/ModuleState.hpp"

namespace {

using Types::Type;

Type realT() { return Type{Types::T_REAL{}, std::nullopt}; }
Type intT() { return Type{Types::T_INTEGER{}, std::nullopt}; }
Type boolT() { return Type{Types::T_BOOL{}, std::nullopt}; }
Type arr(Types::ArrayDim d, const Type& t) { return Type{Types::T_ARRAY{d, t}, std::nullopt}; }

Types::Attributes attrs(SCode::Variability v) {
  return Types::Attributes{false, false, SCode::Accessibility::READ_WRITE, v,
                           Absyn::Direction::BIDIR, Absyn::InnerOuter::UNSPECIFIED};
}

// The typed call: its text, its properties.
struct Typed {
  std::string text;
  Types::Properties props;
};

class CallBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::resetOptionsAndMessages();
    Lookup::initModule();
    Ceval::initModule();
    auto [c, builtin] = Builtin::initialEnv(Env::emptyCache());
    cache = c;
    env = Env::openScope(builtin, false, std::string("M"));
    declare("x", realT());
    declare("i", intT());
    declare("b", boolT());
    declare("v", arr(3, realT()));
    declare("w", arr(25, realT()));
    declare("ws", arr(25, realT()));
    declare("p", realT(), Types::VALBOUND{Values::REAL{2.0}}, SCode::Variability::PARAM);
    declare("n", intT(), Types::VALBOUND{Values::INTEGER{3}}, SCode::Variability::PARAM);
  }
  void TearDown() override {
    ZubOptions::resetState();
    OptionsMap::initModule();
  }

  void declare(const std::string& name, const Type& t, const Types::Binding& b = Types::UNBOUND{},
               SCode::Variability var = SCode::Variability::VAR) {
    env = Env::extendFrameV(env, Types::Var{name, attrs(var), false, t, b}, std::nullopt,
                            Env::InstStatus::TYPED, {});
  }

  // The call in the text, typed by the call entry (in a session when a
  // symbol table is given).
  Typed elab(const std::string& text, bool impl = false,
             const std::optional<Session::Symboltable>& session = std::nullopt) {
    auto [stmts, reply] = Parser::parseExpString(text);
    EXPECT_EQ(reply, "Ok") << text;
    const auto& call = stmts.statements.at(0).as<Absyn::IEXP>().expression.as<Absyn::CALL>();
    const auto& fargs = call.functionArgs.as<Absyn::FUNCTIONARGS>();
    auto [c, e, p, st, dae] =
        Static::elabCall(cache, env, call.function_, fargs.args, fargs.argNames, impl, session);
    last = e;
    return Typed{Exp::printExpStr(e), p};
  }
  // The expression of the last call typed.
  DAE::Exp last = DAE::ICONST{0};
  // The messages a call that fails leaves, one line each.
  std::string failure(const std::string& text) {
    EXPECT_THROW(elab(text), Failure) << text;
    return messages();
  }
  static std::string messages() { return Error::printMessagesStr(); }
  Env::Cache cache = Env::emptyCache();
  Env::Env env;
};

Types::Properties prop(const Type& t, Types::Const c) { return Types::PROP{t, c}; }
constexpr Types::Const C = Types::Const::C_CONST;
constexpr Types::Const P = Types::Const::C_PARAM;
constexpr Types::Const V = Types::Const::C_VAR;

// The shape of properties: element kind, dimensions and constness (the
// result types of the built-in functions carry their declared units).
std::string shape(const Types::Properties& p) {
  const Types::PROP& q = p.as<Types::PROP>();
  auto [elt, dims] = Types::flattenArrayTypeOpt(q.type);
  std::string s = elt.kind.is<Types::T_REAL>() ? "Real" : elt.kind.is<Types::T_INTEGER>() ? "Integer" : "?";
  for (const auto& d : dims) s += "[" + (d ? std::to_string(*d) : std::string(":")) + "]";
  return s + " " + Types::unparseConst(q.constness);
}

TEST_F(CallBuiltins, BuiltinFunctionsAndVectorisation) {
  struct Case {
    const char* call;
    const char* text;
    const char* shape;
  };
  const Case cases[] = {
      {"sin(x)", "sin(x)", "Real C_VAR"},
      {"sin(v)", "{sin(v[1]),sin(v[2]),sin(v[3])}", "Real[3] C_VAR"},
      {"der(x)", "der(x)", "Real C_VAR"},
      {"der(v)", "{der(v[1]),der(v[2]),der(v[3])}", "Real[3] C_VAR"},
      {"abs(i)", "abs(i)", "Integer C_VAR"},
      {"sqrt(2.0)", "sqrt(2.0)", "Real C_CONST"},
  };
  for (const Case& c : cases) {
    const Typed t = elab(c.call);
    EXPECT_EQ(t.text, c.text) << c.call;
    EXPECT_EQ(shape(t.props), c.shape) << c.call;
  }
  EXPECT_EQ(messages(), "");
  // A reference too large to be expanded is subscripted in each element call.
  const Typed big = elab("sin(w)");
  EXPECT_EQ(shape(big.props), "Real[25] C_VAR");
  EXPECT_NE(big.text.find("sin(w[25])}"), std::string::npos) << big.text;
}

TEST_F(CallBuiltins, VectorisationOverUnknownSizes) {
  // Inputs of unknown size, as inside a function: an element call for each
  // index of the argument, and a reduction of such a vector reduces over the
  // same range.
  declare("u", arr(std::nullopt, realT()));
  declare("m", arr(std::nullopt, arr(std::nullopt, realT())));
  struct Case {
    const char* call;
    const char* text;
    const char* shape;
  };
  const Case cases[] = {
      {"abs(u)", "<reduction>array(abs(u[i]) for i in 1:(size(u,1)))", "Real[:] C_VAR"},
      {"sin(u)", "<reduction>array(sin(u[i]) for i in 1:(size(u,1)))", "Real[:] C_VAR"},
      {"max(abs(u))", "<reduction>max(abs(u[i]) for i in 1:(size(u,1)))", "Real C_VAR"},
      {"min(abs(u))", "<reduction>min(abs(u[i]) for i in 1:(size(u,1)))", "Real C_VAR"},
      {"sum(abs(u))", "<reduction>sum(abs(u[i]) for i in 1:(size(u,1)))", "Real C_VAR"},
      {"product(abs(u))", "<reduction>product(abs(u[i]) for i in 1:(size(u,1)))", "Real C_VAR"},
      // The divisor names i: the iterator takes another name.
      {"div(u, i)", "<reduction>array(div(u[i1],Real(i)) for i1 in 1:(size(u,1)))", "Real[:] C_VAR"},
      // A matrix is not reduced over one range: the call stays.
      {"max(abs(m))",
       "max(<reduction>array(<reduction>array(abs(m[i][i1]) for i1 in 1:(size(m[i],1))) for i in 1:(size(m,1))))",
       "Real C_VAR"},
  };
  for (const Case& c : cases) {
    const Typed t = elab(c.call);
    EXPECT_EQ(t.text, c.text) << c.call;
    EXPECT_EQ(shape(t.props), c.shape) << c.call;
  }
  EXPECT_EQ(messages(), "");
}

TEST_F(CallBuiltins, ArgumentsAreTypedInTheCallsSession) {
  // In a session a scripting command inside the arguments of a built-in
  // operator or function is that command, at any depth; in a model the same
  // call is no command.
  const std::optional<Session::Symboltable> session = Session::emptySymboltable();
  const char* const calls[] = {"abs(val(x, 0.3))", "sqrt(abs(val(x, 0.3)))", "max(val(x, 0.3), 1.0)",
                               "sin(2 * val(x, 0.3))"};
  for (const char* c : calls) {
    const Typed t = elab(c, false, session);
    EXPECT_EQ(shape(t.props), "Real C_VAR") << c;
    EXPECT_NE(t.text.find("val("), std::string::npos) << c << ": " << t.text;
  }
  EXPECT_EQ(messages(), "");
  EXPECT_THROW(elab("abs(val(x, 0.3))"), Failure);
}

TEST_F(CallBuiltins, WrongCallsAreReported) {
  struct Case {
    const char* call;
    const char* messages;
  };
  const Case cases[] = {
      {"der(1, 2)", "Error: Wrong type or wrong number of arguments to der(1, 2)'.\n\n"},
      {"der(i)",
       "Error: Illegal derivative. der(i) where i is of type Integer, which is not a subtype of "
       "Real\nError: Wrong type or wrong number of arguments to der(i)'.\n\n"},
      {"der(p)",
       "Error: der operator applied to constant expression der(p)\nError: Wrong type or wrong "
       "number of arguments to der(p)'.\n\n"},
      {"der(2.0)",
       "Error: der operator applied to constant expression der(2.0)\nError: Wrong type or wrong "
       "number of arguments to der(2.0)'.\n\n"},
      // The record constructor case looks the name up as a type, with its
      // messages, before the unknown name is reported.
      {"nosuchfunction(1)",
       "Error: Class nosuchfunction (its type)  not found in scope M.\n"
       "Error: Class nosuchfunction not found in scope M.\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(failure(c.call), c.messages) << c.call;
}

TEST_F(CallBuiltins, DimensionQueries) {
  struct Case {
    const char* call;
    const char* text;
    Types::Properties props;
  };
  const Case cases[] = {
      {"size(w, 1)", "size(w,1)", prop(intT(), C)},
      {"size(w, n)", "size(w,n)", prop(intT(), P)},
      {"size(w)", "size(w)", prop(arr(1, intT()), C)},
      {"ndims(w)", "1", prop(intT(), C)},
      {"ndims(1.0)", "0", prop(intT(), C)},
  };
  for (const Case& c : cases) {
    const Typed t = elab(c.call);
    EXPECT_EQ(t.text, c.text) << c.call;
    EXPECT_EQ(t.props, c.props) << c.call << ": " << Types::printPropStr(t.props);
  }
  for (const char* bad : {"size(v, 1, 2)", "size()", "scalar(x)"})
    EXPECT_THROW(elab(bad), Failure) << bad;
  EXPECT_EQ(elab("scalar({5})").text, "5");
  EXPECT_EQ(elab("scalar({5})").props, prop(intT(), C));
  EXPECT_THROW(elab("scalar({1, 2})"), Failure);
}

// Calls whose arguments are of the right types but outside what the
// operator takes: a constant dimension of size that names none of the
// array's, more than one argument to sum, and a known linspace count below
// 2. The neighbours inside the range still type.
TEST_F(CallBuiltins, ArgumentsOutsideTheirRange) {
  declare("k", intT(), Types::VALBOUND{Values::INTEGER{2}}, SCode::Variability::CONST);
  declare("one", intT(), Types::VALBOUND{Values::INTEGER{1}}, SCode::Variability::PARAM);
  struct Case {
    const char* call;
    const char* messages;
  };
  const Case refused[] = {
      {"size(w, 2)", "Error: Wrong type or wrong number of arguments to size(w, 2)'.\n\n"},
      {"size(w, k)", "Error: Wrong type or wrong number of arguments to size(w, k)'.\n\n"},
      {"size(w, 0)", "Error: Wrong type or wrong number of arguments to size(w, 0)'.\n\n"},
      {"size(w, -1)", "Error: Wrong type or wrong number of arguments to size(w,  -1)'.\n\n"},
      {"size(x, 1)", "Error: Wrong type or wrong number of arguments to size(x, 1)'.\n\n"},
      {"size({{1, 2}}, 3)", "Error: Wrong type or wrong number of arguments to size({{1,2}}, 3)'.\n\n"},
      {"sum(1.0, 2.0)", "Error: Wrong type or wrong number of arguments to sum(1.0, 2.0)'.\n\n"},
      {"sum(w, w)", "Error: Wrong type or wrong number of arguments to sum(w, w)'.\n\n"},
      {"linspace(0, 1, 1)",
       "Error: In expression linspace(0.0, 1.0, 1), third argument to linspace must be >= 2\n"
       "Error: Wrong type or wrong number of arguments to linspace(0, 1, 1)'.\n\n"},
      {"linspace(0, 1, 0)",
       "Error: In expression linspace(0.0, 1.0, 0), third argument to linspace must be >= 2\n"
       "Error: Wrong type or wrong number of arguments to linspace(0, 1, 0)'.\n\n"},
      {"linspace(0, 1, one)",
       "Error: In expression linspace(0.0, 1.0, one), third argument to linspace must be >= 2\n"
       "Error: Wrong type or wrong number of arguments to linspace(0, 1, one)'.\n\n"},
  };
  for (const Case& c : refused) EXPECT_EQ(failure(c.call), c.messages) << c.call;

  struct Typed_ {
    const char* call;
    const char* text;
    Types::Properties props;
  };
  const Typed_ accepted[] = {
      {"size({{1, 2}}, k)", "size({{1,2}},2)", prop(intT(), C)},
      // A count or dimension only known when the model runs is not judged here.
      {"size(w, i)", "size(w,i)", prop(intT(), V)},
      {"linspace(0, 1, 2)", "linspace(0.0,1.0,2)", prop(arr(2, realT()), C)},
      {"linspace(0, 1, i)", "linspace(0.0,1.0,i)", prop(arr(std::nullopt, realT()), V)},
  };
  for (const Typed_& c : accepted) {
    const Typed t = elab(c.call);
    EXPECT_EQ(t.text, c.text) << c.call;
    EXPECT_EQ(t.props, c.props) << c.call << ": " << Types::printPropStr(t.props);
  }
  EXPECT_EQ(messages(), "");
}

TEST_F(CallBuiltins, FilledArrays) {
  struct Case {
    const char* call;
    const char* text;
    Types::Properties props;
  };
  const Case cases[] = {
      {"fill(2.5, 3)", "{2.5,2.5,2.5}", prop(arr(3, realT()), C)},
      {"fill(x, 2, 2)", "{{x,x},{x,x}}", prop(arr(2, arr(2, realT())), V)},
      {"fill(7, 0)", "{}", prop(arr(0, intT()), C)},
      {"zeros(2)", "{0,0}", prop(arr(2, intT()), C)},
      {"ones(n)", "{1,1,1}", prop(arr(3, intT()), P)},
      {"identity(3)", "identity(3)", prop(arr(3, arr(3, intT())), C)},
      {"identity(i)", "identity(i)", prop(arr(std::nullopt, arr(std::nullopt, intT())), V)},
      {"linspace(0, 1, 5)", "linspace(0.0,1.0,5)", prop(arr(5, realT()), C)},
  };
  for (const Case& c : cases) {
    const Typed t = elab(c.call);
    EXPECT_EQ(t.text, c.text) << c.call;
    EXPECT_EQ(t.props, c.props) << c.call << ": " << Types::printPropStr(t.props);
  }
  // A negative or non-Integer size is refused, not expanded.
  EXPECT_EQ(failure("fill(0, -1)"),
            "Error: Internal error elab_builtin_fill_2 failed\n"
            "Error: Wrong type or wrong number of arguments to fill(0,  -1)'.\n\n");
  EXPECT_EQ(failure("fill(1.5)"),
            "Error: Internal error elab_builtin_fill_2 failed\n"
            "Error: Wrong type or wrong number of arguments to fill(1.5)'.\n\n");
}

// Per nesting level of an expanded fill, from the outermost: whether that
// array constructor holds scalars ("s") or arrays ("a"). Code generation
// builds each level by this flag.
std::string scalarLevels(const DAE::Exp& e) {
  std::string s;
  for (const DAE::Exp* x = &e; const auto* a = x->is<DAE::ARRAY>();) {
    s += a->scalar ? "s" : "a";
    if (a->elements.empty()) break;
    x = &a->elements.front();
  }
  return s;
}

TEST_F(CallBuiltins, FilledArraysHoldScalarsOnlyInTheInnermostLevel) {
  const std::pair<const char*, const char*> cases[] = {
      {"fill(i, 3)", "s"},       {"fill(i, 3, 2)", "as"}, {"fill(b, 2, 3)", "as"},
      {"fill(2.5, 3, 2)", "as"}, {"zeros(2, 3, 2)", "aas"}, {"ones(3, 2)", "as"},
      {"fill(v, 2)", "as"},      {"fill(v, 2, 2)", "aas"},
  };
  for (const auto& [call, levels] : cases) {
    elab(call);
    EXPECT_EQ(scalarLevels(last), levels) << call;
  }
  EXPECT_EQ(messages(), "");
}

TEST_F(CallBuiltins, ReductionsAndConcatenation) {
  struct Case {
    const char* call;
    const char* text;
    Types::Properties props;
  };
  const Case cases[] = {
      // v is expanded into its elements, w (Real[25]) stays a reference.
      {"sum(v)", "v[1] + (v[2] + v[3])", prop(realT(), V)},
      {"product(v)", "v[1] * (v[2] * v[3])", prop(realT(), V)},
      {"sum(w)", "sum(w)", prop(realT(), V)},
      {"min(1, 2.5)", "min(1.0,2.5)", prop(realT(), C)},
      {"max(i, 2)", "max(i,2)", prop(intT(), V)},
      {"max(w)", "max(w)", prop(realT(), V)},
      {"cat(1, w, ws)", "cat(1,w,ws)", prop(arr(50, realT()), V)},
      // Along the joined dimension the sizes add.
      {"cat(1, w, v)", "cat(1,w,{v[1],v[2],v[3]})", prop(arr(28, realT()), V)},
  };
  for (const Case& c : cases) {
    const Typed t = elab(c.call);
    EXPECT_EQ(t.text, c.text) << c.call;
    EXPECT_EQ(t.props, c.props) << c.call << ": " << Types::printPropStr(t.props);
  }
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(elab("sum(3)").props, prop(intT(), C));
  EXPECT_EQ(messages(), "Warning: Function \"sum\" has scalar as argument in sum(3)\n");
  EXPECT_EQ(failure("product(w, w)"),
            "Error: Wrong type or wrong number of arguments to product(w, w)'.\n\n");
  EXPECT_EQ(failure("min(b, b)"), "Error: Wrong type or wrong number of arguments to min(b, b)'.\n\n");
  EXPECT_EQ(failure("cat(1.5, w, ws)"),
            "Error: First argument to cat must be Integer expression\n"
            "Error: Wrong type or wrong number of arguments to cat(1.5, w, ws)'.\n\n");
  EXPECT_EQ(failure("cat(1, w, x)"),
            "Error: Different dimension sizes in arguments to cat(1, w, x)\n"
            "Error: Wrong type or wrong number of arguments to cat(1, w, x)'.\n\n");
  EXPECT_EQ(failure("cat(1, {{1, 2}}, {{3, 4, 5}})"),
            "Error: Different dimension sizes in arguments to cat(1, {{1,2}}, {{3,4,5}})\n"
            "Error: Wrong type or wrong number of arguments to cat(1, {{1,2}}, {{3,4,5}})'.\n\n");
  // Element types that do not promote to one another are not joined.
  const std::pair<const char*, const char*> mixed[] = {
      {"cat(1, {1, 2}, {true, false})", "cat(1, {1,2}, {true,false})"},
      {"cat(1, {true}, {1})", "cat(1, {true}, {1})"},
      {"cat(1, {b}, v)", "cat(1, {b}, v)"},
      {"cat(1, {\"a\"}, {1.5})", "cat(1, {\"a\"}, {1.5})"},
  };
  for (const auto& [call, printed] : mixed)
    EXPECT_EQ(failure(call), std::string("Error: Wrong type or wrong number of arguments to ") +
                                 printed + "'.\n\n")
        << call;

  const Case literals[] = {
      {"sum({1, 2, 3})", "1 + (2 + 3)", prop(intT(), C)},
      {"product({2, 3})", "2 * 3", prop(intT(), C)},
      // A literal of arrays keeps the call: its sum is no scalar expression.
      {"sum({w, ws})", "sum({w,ws})", prop(realT(), V)},
      {"cat(1, {1, 2}, {3, 4})", "cat(1,{1,2},{3,4})", prop(arr(4, intT()), C)},
      {"cat(2, {{1}, {2}}, {{3, 4}, {5, 6}})", "cat(2,{{1},{2}},{{3,4},{5,6}})",
       prop(arr(2, arr(3, intT())), C)},
      // array takes the converted type and the least constness.
      {"array(1, 2.0)", "{1.0,2.0}", prop(arr(2, realT()), C)},
      {"array(1, i)", "{1,i}", prop(arr(2, intT()), V)},
  };
  for (const Case& c : literals) {
    const Typed t = elab(c.call);
    EXPECT_EQ(t.text, c.text) << c.call;
    EXPECT_EQ(t.props, c.props) << c.call << ": " << Types::printPropStr(t.props);
  }
}

TEST_F(CallBuiltins, EventOperatorsAndString) {
  struct Case {
    const char* call;
    const char* text;
    Types::Properties props;
  };
  const Case cases[] = {
      {"pre(x)", "pre(x)", prop(realT(), V)},
      {"edge(b)", "edge(b)", prop(boolT(), V)},
      {"edge(true)", "false", prop(boolT(), C)},
      {"change(i)", "change(i)", prop(boolT(), V)},
      {"sample(0, 1)", "sample(0,1)", prop(boolT(), V)},
      {"initial()", "initial()", prop(boolT(), V)},
      {"noEvent(x > 0)", "noEvent(x > 0.0)", prop(boolT(), V)},
      {"delay(x, 0.1)", "delay(x,0.1,0.1)", prop(realT(), V)},
      {"smooth(0, x)", "x", prop(realT(), V)},
      {"String(x)", "String(x,0,true,6)", prop(Type{Types::T_STRING{}, std::nullopt}, V)},
      {"String(i, 3)", "String(i,3,true,6)", prop(Type{Types::T_STRING{}, std::nullopt}, V)},
      {"String(1.5, significantDigits = 10)", "String(1.5,0,true,10)",
       prop(Type{Types::T_STRING{}, std::nullopt}, C)},
  };
  for (const Case& c : cases) {
    const Typed t = elab(c.call);
    EXPECT_EQ(t.text, c.text) << c.call;
    EXPECT_EQ(t.props, c.props) << c.call << ": " << Types::printPropStr(t.props);
  }
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(failure("change(x)"),
            "Error: First argument to change must be discrete variable\n"
            "Error: First argument to change must be a variable\n"
            "Error: Wrong type or wrong number of arguments to change(x)'.\n\n");
  EXPECT_EQ(failure("delay(x, i)"),
            "Error: Builtin function delay(expr,delayTime,delayMax*) failed: delay(x, i) where "
            "argument #2 has to be paramter or constant expression.\n"
            "Error: Builtin function delay(expr,delayTime,delayMax*) failed:  use of delay: \n"
            " delay(real, real, real as parameter/constant)\n or delay(real, real as "
            "parameter/constant).\n"
            "Error: Wrong type or wrong number of arguments to delay(x, i)'.\n\n");
}

}  // namespace
