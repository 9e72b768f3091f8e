// The scripting commands: the typing of command calls (argument positions,
// defaults and options), the executor's dispatch, the settings commands and
// the build helpers.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "InstRoad.hpp"
#include "frontend/Static.hpp"
#include "interactive/CevalScript.hpp"
#include "interactive/Interactive.hpp"
#include "frontend/Session/instantiated.hpp"
#include "frontend/Session/traversal.hpp"
#include "interactive/Interactive/variables.hpp"
#include "model/Dump.hpp"
#include "model/ValuesUtil.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"
#include "tests/support/NestedGraphics.hpp"

namespace {

using instroad::pathOf;

// Sets an environment variable for the span of a test and puts back what it
// was.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class CevalScriptTest : public testing::Test {
 protected:
  void SetUp() override {
    instroad::resetCompiler();
    st = Interactive::emptySymboltable();
  }

  // The typed expression of a command text, or none when elaboration fails.
  std::optional<Static::ExpResult> elab(const std::string& text) {
    auto [statements, status] = Parser::parseExpString(text);
    EXPECT_EQ(status, "Ok") << text;
    const Absyn::Exp& exp = statements.statements.front().as<Interactive::IEXP>().expression;
    try {
      return Static::elabExp(Env::emptyCache(), Interactive::buildEnvFromSymboltable(st), exp, true, st, true);
    } catch (const Failure&) {
      return std::nullopt;
    }
  }
  // The arguments of the typed command call; fails the test when the text
  // is not typed as a command.
  std::vector<DAE::Exp> commandArgs(const std::string& text) {
    std::optional<Static::ExpResult> r = elab(text);
    if (!r) {
      ADD_FAILURE() << "not typed: " << text;
      return {};
    }
    const auto* call = std::get<1>(*r).is<DAE::CALL>();
    if (!call || !call->builtin) {
      ADD_FAILURE() << "no command call: " << text;
      return {};
    }
    return call->arguments;
  }
  bool typedAsCommand(const std::string& text) {
    std::optional<Static::ExpResult> r = elab(text);
    if (!r) return false;
    const auto* call = std::get<1>(*r).is<DAE::CALL>();
    return call && call->builtin;
  }

  // Runs the command call on the table.
  Values::Value run(const std::string& name, std::vector<DAE::Exp> args) {
    DAE::Exp call = DAE::CALL{Absyn::IDENT{name}, std::move(args), false, true, DAE::ET_OTHER{},
                              DAE::InlineType::NO_INLINE};
    auto [cache, value, table] = CevalScript::cevalInteractiveFunctions(
        Env::emptyCache(), Env::Env{}, call, st, Ceval::ReportMode::REPORT);
    st = table;
    return value;
  }
  bool fails(const std::string& name, std::vector<DAE::Exp> args) {
    try {
      run(name, std::move(args));
      return false;
    } catch (const Failure&) {
      return true;
    }
  }

  Interactive::Symboltable st;
};

DAE::Exp code(const std::string& dotted) { return DAE::CODE{Absyn::C_TYPENAME{pathOf(dotted)}, DAE::ET_OTHER{}}; }
DAE::Exp r(double v) { return DAE::RCONST{v}; }
DAE::Exp i(long v) { return DAE::ICONST{v}; }
DAE::Exp s(const std::string& v) { return DAE::SCONST{v}; }
DAE::Exp b(bool v) { return DAE::BCONST{v}; }

std::vector<DAE::Exp> simulationArgs(const std::string& cls, double stop, const std::string& prefix,
                                     bool noClean = false, const std::string& options = "") {
  return {code(cls), r(0.0), r(stop), i(500), r(1e-06), s("dassl"), s(prefix), b(false), b(noClean), s(options)};
}

TEST_F(CevalScriptTest, SimulationCommandsCarryTenArgumentsInFixedPositions) {
  struct Case {
    const char* text;
    std::vector<DAE::Exp> args;
  };
  const std::vector<Case> cases = {
      {"simulate(M)", simulationArgs("M", 1.0, "M")},
      {"buildModel(P.M)", simulationArgs("P.M", 1.0, "P.M")},
      {"simulate(M, options=\"-v\", noClean=true, fileNamePrefix=\"out\")",
       simulationArgs("M", 1.0, "out", true, "-v")},
      {"simulate(M, stopTime=2.0)", simulationArgs("M", 2.0, "M")},
      // A value of the wrong type falls back to the default, an unknown name
      // is ignored, and of two values the first that converts wins.
      {"simulate(M, stopTime=\"late\")", simulationArgs("M", 1.0, "M")},
      {"simulate(M, foo=1)", simulationArgs("M", 1.0, "M")},
      {"simulate(M, numberOfIntervals=\"many\")", simulationArgs("M", 1.0, "M")},
      {"simulate(M, stopTime=2.0, stopTime=3.0)", simulationArgs("M", 2.0, "M")},
      {"simulate(M, stopTime=\"x\", stopTime=3.0)", simulationArgs("M", 3.0, "M")},
  };
  for (const Case& c : cases) EXPECT_EQ(commandArgs(c.text), c.args) << c.text;
}

TEST_F(CevalScriptTest, IntegerOptionForRealConvertsToReal) {
  const std::vector<DAE::Exp> args = commandArgs("simulate(M, stopTime=2)");
  ASSERT_EQ(args.size(), 10u);
  const auto [cache, v, table] =
      Ceval::ceval(Env::emptyCache(), Env::Env{}, args[2], true, st, std::nullopt, Ceval::ReportMode::REPORT);
  EXPECT_EQ(v, Values::Value(Values::REAL{2.0}));
}

TEST_F(CevalScriptTest, CommandsThatAreNotTyped) {
  for (const char* text : {"list(P.M[1])", "instantiateModel(M, x=1)", "checkModel(M, x=1)", "loadFile(\"a.mo\", x=1)",
                           "simulate(M, N)", "saveModel(f, M)", "loadModel(M[2])"})
    EXPECT_FALSE(typedAsCommand(text)) << text;
  for (const char* text : {"list()", "list(P.M)", "translateModel(M, x=1)", "loadModel(Modelica)",
                           "saveModel(\"f.mo\", P.M)", "echo(false)", "instantiateModel(P.M)", "checkModel(M)"})
    EXPECT_TRUE(typedAsCommand(text)) << text;
}

TEST_F(CevalScriptTest, TypedPropertiesOfCommands) {
  auto props = [&](const std::string& text) {
    std::optional<Static::ExpResult> res = elab(text);
    EXPECT_TRUE(res) << text;
    return res ? std::get<2>(*res).as<Types::PROP>() : Types::PROP{};
  };
  EXPECT_EQ(props("echo(true)").constness, Types::Const::C_CONST);
  EXPECT_TRUE(props("echo(true)").type.kind.is<Types::T_BOOL>());
  const Types::PROP sim = props("simulate(M)");
  const auto* record = sim.type.kind.is<Types::T_COMPLEX>();
  ASSERT_TRUE(record);
  ASSERT_EQ(record->components.size(), 1u);
  EXPECT_EQ(record->components[0].name, "resultFile");
  const auto* vec = props("buildModel(M)").type.kind.is<Types::T_ARRAY>();
  ASSERT_TRUE(vec);
  EXPECT_EQ(vec->dimension, std::optional<long>(2));
  EXPECT_TRUE(props("timing(1 + 2)").type.kind.is<Types::T_REAL>());
}

DAE::Exp var(const std::string& text) {
  auto [statements, status] = Parser::parseExpString(text);
  EXPECT_EQ(status, "Ok") << text;
  const Absyn::Exp& e = statements.statements.front().as<Interactive::IEXP>().expression;
  return DAE::CODE{Absyn::C_VARIABLENAME{e.as<Absyn::CREF>().componentRef}, DAE::ET_OTHER{}};
}
DAE::Exp vars(const std::vector<std::string>& texts) {
  std::vector<DAE::Exp> codes;
  for (const std::string& t : texts) codes.push_back(var(t));
  return DAE::ARRAY{DAE::ET_OTHER{}, false, codes};
}
// The eleven plot options, the title given.
std::vector<DAE::Exp> plotOptions(const std::string& title = "Plot by Kestova") {
  const DAE::Exp range = DAE::ARRAY{DAE::ET_REAL{}, false, {r(0.0), r(0.0)}};
  return {s("linear"), s(title), b(true), b(true), b(false), b(false), s("time"), s(""), b(false), range, range};
}
std::vector<DAE::Exp> with(std::vector<DAE::Exp> front, const std::vector<DAE::Exp>& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

TEST_F(CevalScriptTest, PlotAndResultCommandsCarryTheirArgumentsInFixedPositions) {
  struct Case {
    const char* text;
    std::vector<DAE::Exp> args;
  };
  const std::vector<Case> cases = {
      {"plot(x)", with({vars({"x"})}, plotOptions())},
      {"plot({x, y[2]})", with({vars({"x", "y[2]"})}, plotOptions())},
      {"plot({})", with({vars({})}, plotOptions())},
      {"plot(P.M, x)", with({code("P.M"), vars({"x"})}, plotOptions())},
      {"plot(M, {x, a.b})", with({code("M"), vars({"x", "a.b"})}, plotOptions())},
      // The first value of the option's name that has its type wins; other
      // names are not looked at.
      {"plot(x, title = 1, title = \"T\")", with({vars({"x"})}, plotOptions("T"))},
      {"plot(x, title = 1)", with({vars({"x"})}, plotOptions())},
      {"plot(x, foo = 1)", with({vars({"x"})}, plotOptions())},
      {"plot2(x)", {vars({"x"})}},
      {"plot2({})", {vars({})}},
      {"plotAll()", plotOptions()},
      {"plotAll(P.M, title = \"T\")", with({code("P.M")}, plotOptions("T"))},
      {"plotParametric(x, y)", with({vars({"x", "y"})}, plotOptions())},
      {"plotParametric(M, x, y)", with({code("M"), vars({"x", "y"})}, plotOptions())},
      // Any other count of references: the codes alone, named arguments
      // accepted; a subscripted class makes the three references codes too.
      {"plotParametric(a)", {var("a")}},
      {"plotParametric()", {}},
      {"plotParametric(a, b, c, d, title = \"T\")", {var("a"), var("b"), var("c"), var("d")}},
      {"plotParametric(M[1], x, y)", {var("M[1]"), var("x"), var("y")}},
      {"plotParametric2(a, b, c)", {var("a"), var("b"), var("c")}},
      {"visualize(P.M, title = \"T\")", {code("P.M")}},
      {"setVariableFilter({x, y.z})", {vars({"x", "y.z"})}},
      // An Integer time stays an Integer.
      {"val(x, 1)", {var("x"), i(1)}},
      {"val(a.b[2], 0.5)", {var("a.b[2]"), r(0.5)}},
      {"readSimulationResult(\"r.plt\", {x, y}, 10, foo = \"ignored\")", {s("r.plt"), vars({"x", "y"}), i(10)}},
  };
  for (const Case& c : cases) EXPECT_EQ(commandArgs(c.text), c.args) << c.text;
}

TEST_F(CevalScriptTest, PlotAndResultCommandsThatAreNotTyped) {
  for (const char* text :
       {"plot(\"x\")", "plot(M, \"x\")", "plot(M, x, y)", "plot()", "plotAll(\"M\")", "plotAll(M, N)",
        "plot2(x, title = \"T\")", "plot2({x, 1})", "plotParametric2(x, title = \"T\")", "plotParametric(x, 1)",
        "setVariableFilter({x}, title = \"T\")", "val(x, 1.0, title = \"T\")", "val(x, \"t\")", "val(x, true)",
        "val(x)", "val(\"x\", 1.0)", "plot(M[1], x)", "plotAll(M[1])", "visualize(M[1])", "visualize()",
        "readSimulationResult(\"r.plt\", {x}, 10.0)", "readSimulationResult(\"r.plt\", {x, 1}, 10)",
        "readSimulationResult(\"r.plt\", x, 10)", "readSimulationResult(f, {x}, 10)"})
    EXPECT_FALSE(typedAsCommand(text)) << text;
}

TEST_F(CevalScriptTest, PlotAndResultCommandTypes) {
  // The call's expression type and the properties.
  auto typed = [&](const std::string& text) -> std::pair<DAE::ExpType, Types::PROP> {
    std::optional<Static::ExpResult> res = elab(text);
    if (!res) {
      ADD_FAILURE() << "not typed: " << text;
      return {DAE::ET_OTHER{}, Types::PROP{}};
    }
    return {std::get<1>(*res).as<DAE::CALL>().type, std::get<2>(*res).as<Types::PROP>()};
  };
  for (const char* text : {"plot(x)", "plotAll()", "plot2(x)", "plotParametric(a)", "visualize(M)"}) {
    const auto [type, prop] = typed(text);
    EXPECT_EQ(type, DAE::ExpType(DAE::ET_BOOL{})) << text;
    EXPECT_TRUE(prop.type.kind.is<Types::T_BOOL>()) << text;
    EXPECT_EQ(prop.constness, Types::Const::C_VAR) << text;
  }
  for (const char* text : {"val(x, 1)", "val(x, 0.5)", "val(x, {0.5, 1})"}) {
    const auto [type, prop] = typed(text);
    EXPECT_EQ(type, DAE::ExpType(DAE::ET_REAL{})) << text;
    EXPECT_TRUE(prop.type.kind.is<Types::T_REAL>()) << text;
    EXPECT_EQ(prop.constness, Types::Const::C_VAR) << text;
  }
  // m variables by n points, n evaluated from the count expression.
  const auto [type, prop] = typed("readSimulationResult(\"r.plt\", {x, y}, 2 * 5)");
  EXPECT_EQ(type, DAE::ExpType(DAE::ET_ARRAY{DAE::ET_REAL{}, {2L, 10L}}));
  const auto* rows = prop.type.kind.is<Types::T_ARRAY>();
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->dimension, std::optional<long>(2));
  const auto* row = rows->elementType.kind.is<Types::T_ARRAY>();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->dimension, std::optional<long>(10));
  EXPECT_TRUE(row->elementType.kind.is<Types::T_REAL>());
}

// The call trace tells an elaboration with implicit instantiation ("elab_call
// 3") from one without ("elab_call 4: f"): val's time and
// readSimulationResult's count are typed without it, whatever the session
// passes, while echo hands the session's flag on.
TEST_F(CevalScriptTest, ValTimeAndResultCountAreTypedWithoutImplicitInstantiation) {
  instroad::resetCompiler({"+d=sei"});
  auto [program, status] = Parser::parseString(
      "function f input Real x; output Real y; algorithm y := 2 * x; end f;"
      "function n input Integer k; output Integer m; algorithm m := k + 1; end n;");
  ASSERT_EQ(status, "Ok");
  st.program = program;
  auto trace = [&](const std::string& text) {
    PrintBuffer::clearError();
    EXPECT_TRUE(typedAsCommand(text)) << text;
    return PrintBuffer::errorContents();
  };
  const std::string val = trace("val(x, f(1.0))");
  EXPECT_NE(val.find("elab_call 4: f"), std::string::npos) << val;
  EXPECT_EQ(val.find("elab_call 3"), std::string::npos) << val;
  const std::string count = trace("readSimulationResult(\"r.plt\", {x}, n(2))");
  EXPECT_NE(count.find("elab_call 4: n"), std::string::npos) << count;
  EXPECT_EQ(count.find("elab_call 3"), std::string::npos) << count;
  EXPECT_NE(trace("echo(f(1.0))").find("elab_call 3"), std::string::npos);
}

TEST_F(CevalScriptTest, TranslateModelTakesPrefixOption) {
  EXPECT_EQ(commandArgs("translateModel(P.M)"), (std::vector<DAE::Exp>{code("P.M"), s("P.M")}));
  EXPECT_EQ(commandArgs("translateModel(P.M, fileNamePrefix=\"x\")"), (std::vector<DAE::Exp>{code("P.M"), s("x")}));
}

TEST_F(CevalScriptTest, XmlDumpTypesItsOptionsAndAnswersItsErrorPair) {
  const std::vector<DAE::Exp> args = commandArgs("dumpXMLDAE(P.M, addSolvingInfo=true, storeInTemp=true)");
  EXPECT_EQ(args, (std::vector<DAE::Exp>{code("P.M"), b(false), b(false), b(true), b(false), b(false), s("P.M"),
                                         b(true)}));
  EXPECT_EQ(run("dumpXMLDAE", args),
            Values::Value(Values::ARRAY{{Values::STRING{"Xml dump error"}, Values::STRING{""}}}));
  EXPECT_TRUE(fails("exportDAEtoMatlab", {code("P.M"), s("P.M")}));
}

TEST_F(CevalScriptTest, DefaultPrefixKeepsOnlyNameBytes) {
  struct Case {
    Absyn::Path path;
    const char* prefix;
  };
  const std::vector<Case> cases = {
      {pathOf("P.M"), "P.M"},
      {Absyn::IDENT{"'a/../b'"}, "_27a_2F.._2Fb_27"},
      {Absyn::IDENT{"'-x'"}, "_27_2Dx_27"},
      {Absyn::IDENT{".hidden"}, "_2Ehidden"},
      {Absyn::QUALIFIED{"P", Absyn::IDENT{"'; touch x; '"}}, "P._27_3B_20touch_20x_3B_20_27"},
  };
  for (const Case& c : cases) EXPECT_EQ(CevalScript::defaultFilePrefix(c.path), c.prefix) << c.prefix;
}

TEST_F(CevalScriptTest, DispatchTakesExactNamesAndForms) {
  EXPECT_EQ(run("getVersion", {}), Values::Value(Values::STRING{"1.5.0"}));
  EXPECT_TRUE(fails("getVersion", {i(1)}));
  EXPECT_TRUE(fails("Simulate", simulationArgs("M", 1.0, "M")));
  EXPECT_TRUE(fails("deleteFile", {s("x")}));
  EXPECT_TRUE(fails("cd", {i(1)}));
  DAE::Exp qualified = DAE::CALL{pathOf("P.getVersion"), {}, false, true, DAE::ET_OTHER{}, DAE::InlineType::NO_INLINE};
  EXPECT_THROW(CevalScript::cevalInteractiveFunctions(Env::emptyCache(), Env::Env{}, qualified, st,
                                                     Ceval::ReportMode::REPORT),
               Failure);
}

TEST_F(CevalScriptTest, SettingsCommands) {
  EnvVar home("VORAZAZOVAV", "/opt/z");
  EnvVar lib("KESTOVALIBRARY", "/opt/lib");
  Settings::setCompileCommand("g++");
  Settings::setTempDirectoryPath("/tmp/t");
  Settings::setPlotCommand("");
  EXPECT_EQ(run("getSettings", {}),
            Values::Value(Values::STRING{"Compile command: g++\nTemp folder path: /tmp/t\nInstallation folder: "
                                         "/opt/z\nPlot command: \nModelica path: /opt/lib\n"}));
  // Paths and commands are un-escaped; the compiler setting is stored as
  // given.
  EXPECT_EQ(run("setCompileCommand", {s("cc \\\"a b\\\" c:\\\\x")}), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(Settings::getCompileCommand(), "cc \"a b\" c:\\x");
  run("setCompiler", {s("cc \\\"q\\\"")});
  EXPECT_EQ(System::getCCompiler(), "cc \\\"q\\\"");
  EXPECT_EQ(run("setDebugFlags", {s("a,")}), Values::Value(Values::BOOL{false}));
  EXPECT_EQ(run("setDebugFlags", {s("failtrace")}), Values::Value(Values::BOOL{true}));
  {
    EnvVar unset("KESTOVALIBRARY", nullptr);
    EXPECT_TRUE(fails("getSettings", {}));
  }
  EnvVar filter("sendDataFilter", nullptr);
  for (const auto& [text, joined] : std::vector<std::pair<std::string, std::string>>{
           {"setVariableFilter({x, y.z})", "x|y.z"}, {"setVariableFilter({x})", "x"}, {"setVariableFilter({})", ""}}) {
    EXPECT_EQ(run("setVariableFilter", commandArgs(text)), Values::Value(Values::BOOL{true})) << text;
    EXPECT_EQ(std::string(std::getenv("sendDataFilter") ? std::getenv("sendDataFilter") : "?"), joined) << text;
  }
}

TEST_F(CevalScriptTest, ProgramCommandsFailSoftly) {
  EnvVar unset("KESTOVALIBRARY", nullptr);
  EXPECT_EQ(run("loadModel", {code("Modelica")}), Values::Value(Values::BOOL{false}));
  EXPECT_EQ(instroad::takeMessages(), (std::vector<std::string>{"Error: Class Modelica not found"}));
  EXPECT_EQ(run("loadFile", {s("/no/such/file.mo")}), Values::Value(Values::BOOL{false}));
  EXPECT_EQ(run("runScript", {s("/no/such/script.mos")}), Values::Value(Values::BOOL{false}));
  EXPECT_TRUE(fails("list", {code("Nope")}));
  EXPECT_EQ(run("list", {}), Values::Value(Values::STRING{""}));
  EXPECT_EQ(run("clearMessages", {}), Values::Value(Values::BOOL{true}));
}

TEST_F(CevalScriptTest, FileDirOfAClass) {
  auto [program, status] = Parser::parseString("package P model M end M; end P;");
  ASSERT_EQ(status, "Ok");
  Absyn::Program stored = program;
  EXPECT_EQ(CevalScript::getFileDir(Absyn::pathToCref(pathOf("P.M")), stored), "");
  {
    EnvVar home("VORAZAZOVAV", "\"/opt/z\"");
    EXPECT_EQ(CevalScript::getFileDir(Absyn::pathToCref(pathOf("Q")), stored), "/opt/z/work");
  }
  EnvVar unset("VORAZAZOVAV", nullptr);
  EXPECT_EQ(CevalScript::getFileDir(Absyn::pathToCref(pathOf("Q")), stored), "");
}

TEST_F(CevalScriptTest, MakefileHeader) {
  EnvVar home("VORAZAZOVAV", "\"/opt/z\"");
  System::setCCompiler("gcc");
  System::setCXXCompiler("g++");
  System::setLinker("gcc -shared");
  System::setCFlags("-O2");
  System::setLDFlags("-lc_runtime");
  EXPECT_EQ(CevalScript::generateMakefileHeader(),
            "#Makefile generated by Kestova\n\nCC=gcc\nCXX=g++\nLINK=gcc -shared\nEXEEXT=\nDLLEXT=.so\n"
            "CFLAGS= -I\"/opt/z/include\" -O2\nLDFLAGS= -L\"/opt/z/lib\" -lc_runtime\n");
  EnvVar unset("VORAZAZOVAV", nullptr);
  EXPECT_THROW(CevalScript::generateMakefileHeader(), Failure);
}

TEST_F(CevalScriptTest, SmallHelpers) {
  EXPECT_EQ(CevalScript::extractNoCleanCommand(b(true)), "noclean");
  EXPECT_EQ(CevalScript::extractNoCleanCommand(b(false)), "");
  EXPECT_EQ(CevalScript::extractNoCleanCommand(s("true")), "");
  EXPECT_EQ(CevalScript::failOrSuccess("Check of M completed successfully."), "OK");
  EXPECT_EQ(CevalScript::failOrSuccess("Successfully"), "FAILED!");
  EXPECT_EQ(CevalScript::failOrSuccess(""), "FAILED!");
  EXPECT_EQ(CevalScript::getWithinStatement(pathOf("P.Q.M")), Absyn::Within(Absyn::WITHIN{pathOf("P.Q")}));
  EXPECT_EQ(CevalScript::getWithinStatement(pathOf("M")), Absyn::Within(Absyn::TOP{}));
  EXPECT_EQ(CevalScript::joinPaths("M", pathOf("P.Q")), pathOf("P.Q.M"));
  EXPECT_EQ(CevalScript::winCitation(), "");
  EXPECT_EQ(CevalScript::generateMakefilename("M"), "M.makefile");
}

}  // namespace

namespace {

class SessionCommandTest : public CevalScriptTest {
 protected:
  void load(const std::string& text) {
    auto [program, status] = Parser::parseString(text);
    ASSERT_EQ(status, "Ok");
    st.program = program;
  }
  // Evaluates the statements of the text in the session; their reply.
  std::string edit(const std::string& text) {
    auto [statements, status] = Parser::parseExpString(text);
    EXPECT_EQ(status, "Ok");
    auto [reply, next] = Interactive::evaluate(statements, st, false);
    st = next;
    return reply;
  }
  // Types the command text and runs it.
  Values::Value command(const std::string& text) {
    const std::string name = text.substr(0, text.find('('));
    return run(name, commandArgs(text));
  }
  bool commandFails(const std::string& text) {
    try {
      command(text);
      return false;
    } catch (const Failure&) {
      return true;
    }
  }
  std::vector<Absyn::Path> instantiatedPaths() const {
    std::vector<Absyn::Path> paths;
    for (const Interactive::InstantiatedClass& c : Interactive::instantiatedClassesOf(st)) paths.push_back(c.path);
    return paths;
  }
};

DAE::Exp untyped(const std::string& text) {
  auto [statements, status] = Parser::parseExpString(text);
  EXPECT_EQ(status, "Ok") << text;
  const Absyn::Exp& e = statements.statements.front().as<Interactive::IEXP>().expression;
  auto [cache, flat] = Static::elabUntypedCref(Env::emptyCache(), Env::Env{}, e.as<Absyn::CREF>().componentRef, true);
  return DAE::CREF{flat, DAE::ET_OTHER{}};
}

TEST_F(SessionCommandTest, AttributeQueriesAndJacobianAreTypedAsUntypedReferences) {
  EXPECT_EQ(commandArgs("getUnit(P.M, a.b[2])"), (std::vector<DAE::Exp>{untyped("P.M"), untyped("a.b[2]")}));
  EXPECT_EQ(commandArgs("jacobian(a.b[1], foo = 1)"), (std::vector<DAE::Exp>{untyped("a.b[1]")}));
  for (const char* text : {"getUnit(M, x, y = 1)", "getUnit(M)", "getStart(M, \"x\")", "getMin(\"M\", x)",
                           "jacobian(\"M\")", "jacobian(M, N)"})
    EXPECT_FALSE(typedAsCommand(text)) << text;
  // The properties' type of each query.
  auto type = [&](const std::string& text) {
    std::optional<Static::ExpResult> res = elab(text);
    EXPECT_TRUE(res) << text;
    if (res) EXPECT_EQ(std::get<1>(*res).as<DAE::CALL>().type, DAE::ExpType(DAE::ET_STRING{})) << text;
    return res ? std::get<2>(*res).as<Types::PROP>().type : Types::Type{Types::T_NOTYPE{}, std::nullopt};
  };
  for (const char* q : {"getUnit", "getDisplayUnit", "getQuantity"})
    EXPECT_TRUE(type(std::string(q) + "(M, x)").kind.is<Types::T_STRING>()) << q;
  for (const char* q : {"getMin", "getMax", "getStart", "getNominal"})
    EXPECT_TRUE(type(std::string(q) + "(M, x)").kind.is<Types::T_REAL>()) << q;
  EXPECT_TRUE(type("getFixed(M, x)").kind.is<Types::T_BOOL>());
  const auto* e = type("getStateSelect(M, x)").kind.is<Types::T_ENUM>();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->names, (std::vector<std::string>{"never", "avoid", "default", "prefer", "always"}));
  EXPECT_FALSE(e->index);
  EXPECT_TRUE(type("jacobian(M)").kind.is<Types::T_STRING>());
}

const char* const attributeModel =
    "model Sub Real v(unit = \"V\"); equation der(v) = 1; end Sub;"
    "model M parameter Real k = 2; Sub s;"
    "  Real x(unit = \"m\", displayUnit = \"mm\", quantity = \"Length\", start = 1.5, fixed = true, min = -1,"
    "         max = 10, nominal = 3, stateSelect = StateSelect.prefer);"
    "  Real y[2](start = {k, 1}, stateSelect = if k > 1 then StateSelect.always else StateSelect.never);"
    "  Real z;"
    "equation der(x) = -x; der(y) = -y; z = x; end M;";

TEST_F(SessionCommandTest, AttributeQueriesAnswerTheBoundValue) {
  load(attributeModel);
  struct Case {
    const char* text;
    Values::Value value;
  };
  const std::vector<Case> cases = {
      {"getUnit(M, x)", Values::STRING{"m"}},
      {"getDisplayUnit(M, x)", Values::STRING{"mm"}},
      {"getQuantity(M, x)", Values::STRING{"Length"}},
      {"getStart(M, x)", Values::REAL{1.5}},
      // An Integer written for a Real attribute is its Real.
      {"getMin(M, x)", Values::REAL{-1.0}},
      {"getMax(M, x)", Values::REAL{10.0}},
      {"getNominal(M, x)", Values::REAL{3.0}},
      {"getFixed(M, x)", Values::BOOL{true}},
      // The state selection answers the expression as written.
      {"getStateSelect(M, x)", Values::STRING{"StateSelect.prefer"}},
      {"getStateSelect(M, y)", Values::STRING{"if k > 1.0 then StateSelect.always else StateSelect.never"}},
      // A variable of a component, and the elements' attribute of an array.
      {"getUnit(M, s.v)", Values::STRING{"V"}},
      {"getStart(M, y[2])", Values::REAL{1.0}},
      {"getStart(M, y)", Values::ARRAY{{Values::REAL{2.0}, Values::REAL{1.0}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(command(c.text), c.value) << c.text;
  // No attribute given, no variable of the name, a subscripted class: no
  // answer, and the session keeps what it had.
  const Interactive::Symboltable before = st;
  for (const char* text : {"getUnit(M, z)", "getUnit(M, nope)", "getUnit(M[1], x)", "getUnit(Nope, x)",
                           "getUnit(M, x.unit)"})
    EXPECT_TRUE(commandFails(text)) << text;
  EXPECT_TRUE(st == before);
}

// The first query instantiates the class and keeps it: later queries read
// the kept instantiation (the class changed in the program since is not
// seen) until clearCache forgets it; a failed query keeps nothing.
TEST_F(SessionCommandTest, AttributeQueriesInstantiateOnce) {
  load("model M Real x(unit = \"m\"); equation der(x) = -x; end M; model N Real v; equation v = 1; end N;");
  EXPECT_TRUE(commandFails("getUnit(N, v)"));
  EXPECT_TRUE(instantiatedPaths().empty());
  EXPECT_EQ(command("getUnit(M, x)"), Values::Value(Values::STRING{"m"}));
  EXPECT_EQ(instantiatedPaths(), (std::vector<Absyn::Path>{pathOf("M")}));
  load("model M Real x(unit = \"km\", start = 4); equation der(x) = -x; end M;");
  EXPECT_EQ(command("getUnit(M, x)"), Values::Value(Values::STRING{"m"}));
  // An attribute the kept instantiation lacks is read from a new one.
  EXPECT_EQ(command("getStart(M, x)"), Values::Value(Values::REAL{4.0}));
  EXPECT_EQ(command("getUnit(M, x)"), Values::Value(Values::STRING{"km"}));
  EXPECT_EQ(instantiatedPaths(), (std::vector<Absyn::Path>{pathOf("M")}));
  EXPECT_EQ(run("clearCache", {}), Values::Value(Values::BOOL{true}));
  EXPECT_TRUE(instantiatedPaths().empty());
}

TEST_F(SessionCommandTest, InstantiatedClassesOfTheSession) {
  load("package P model M Real x; equation x = 1; end M; end P; model Bad Real y; equation y = q; end Bad;");
  command("instantiateModel(P.M)");
  command("instantiateModel(P.M)");
  command("instantiateModel(Bad)");
  EXPECT_EQ(instantiatedPaths(), (std::vector<Absyn::Path>{pathOf("P.M")}));
  // The check keeps nothing; clear forgets everything.
  command("checkModel(Bad)");
  EXPECT_EQ(instantiatedPaths(), (std::vector<Absyn::Path>{pathOf("P.M")}));
  command("clear()");
  EXPECT_TRUE(instantiatedPaths().empty());
  EXPECT_TRUE(st == Interactive::emptySymboltable());
}

// lookupClass adds "Found class " and the scope the class was found in to
// the print buffer and answers the whole buffer; a class of the global scope
// or one that is not there gives no answer.
TEST_F(SessionCommandTest, LookupClassReportsTheScopeInThePrintBuffer) {
  load("package P model M end M; package Q model N end N; end Q; end P; model Top end Top;");
  PrintBuffer::clear();
  PrintBuffer::append("earlier\n");
  EXPECT_EQ(run("lookupClass", {untyped("P.M")}), Values::Value(Values::STRING{"earlier\nFound class P\n\n"}));
  EXPECT_EQ(run("lookupClass", {untyped("P.Q.N")}),
            Values::Value(Values::STRING{"earlier\nFound class P\n\nFound class P.Q\n\n"}));
  EXPECT_TRUE(fails("lookupClass", {untyped("Top")}));
  EXPECT_TRUE(fails("lookupClass", {untyped("P.Nope")}));
  EXPECT_TRUE(fails("lookupClass", {code("P.M")}));
  EXPECT_EQ(PrintBuffer::contents(), "earlier\nFound class P\n\nFound class P.Q\n\n");
  PrintBuffer::clear();
}

TEST_F(SessionCommandTest, JacobianOfTheLoweredSystemKeepsTheInstantiation) {
  load("model M Real x; Real y; equation x = 2 * time; y = 3 * x; end M;");
  const Values::Value v = command("jacobian(M)");
  const auto* text = v.is<Values::STRING>();
  ASSERT_TRUE(text);
  EXPECT_FALSE(text->string.empty());
  EXPECT_EQ(instantiatedPaths(), (std::vector<Absyn::Path>{pathOf("M")}));
  EXPECT_TRUE(commandFails("jacobian(Nope)"));
}

// A scratch directory that the test may enter; the process is back where it
// was and the directory gone afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory() : back_(System::pwd()) {
    char tmpl[] = "/tmp/zub-script-XXXXXX";
    if (::mkdtemp(tmpl)) path_ = tmpl;
  }
  ~ScratchDirectory() {
    System::cd(back_);
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string back_;
  std::string path_;
};

TEST_F(SessionCommandTest, LoadModelForgetsTheInstantiatedClassesLoadFileKeepsThem) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  System::writeFile(dir.path() + "/L.mo", "package L model K Real k; equation k = 1; end K; end L;");
  System::writeFile(dir.path() + "/F.mo", "model F end F;");
  EnvVar lib("KESTOVALIBRARY", dir.path().c_str());
  load("model M Real x; equation x = 1; end M;");
  command("instantiateModel(M)");
  EXPECT_EQ(command("loadFile(\"" + dir.path() + "/F.mo\")"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(instantiatedPaths(), (std::vector<Absyn::Path>{pathOf("M")}));
  EXPECT_EQ(command("loadModel(L)"), Values::Value(Values::BOOL{true}));
  EXPECT_TRUE(instantiatedPaths().empty());
  EXPECT_NO_THROW(Interactive::getPathedClassInProgram(pathOf("L.K"), st.program));
  // A failed load keeps them.
  command("instantiateModel(M)");
  EXPECT_EQ(command("loadModel(Nope)"), Values::Value(Values::BOOL{false}));
  EXPECT_EQ(instantiatedPaths(), (std::vector<Absyn::Path>{pathOf("M")}));
  instroad::takeMessages();
}

// A file whose within clause names a package that is not stored is not
// loaded: false with the lookup message, the stored program as it was; once
// the package is stored the same file goes into it.
TEST_F(SessionCommandTest, LoadFileWithinAMissingPackageStoresNothing) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string file = dir.path() + "/C.mo";
  System::writeFile(file, "within P; model C Real c = 1; end C;");
  load("model X end X;");
  const Absyn::Program before = st.program;
  for (const char* within : {"P", "X.Q"}) {
    System::writeFile(file, "within " + std::string(within) + "; model C Real c = 1; end C;");
    testing::internal::CaptureStdout();
    EXPECT_EQ(command("loadFile(\"" + file + "\")"), Values::Value(Values::BOOL{false})) << within;
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Error inserting class: C within: (", 0), 0u);
    EXPECT_EQ(st.program, before) << within;
    EXPECT_EQ(instroad::takeMessages(),
              (std::vector<std::string>{"Error: Class " + std::string(within) + " not found in scope global."}));
  }
  System::writeFile(file, "within P; model C Real c = 1; end C;");
  load("package P end P; model X end X;");
  EXPECT_EQ(command("loadFile(\"" + file + "\")"), Values::Value(Values::BOOL{true}));
  EXPECT_NO_THROW(Interactive::getPathedClassInProgram(pathOf("P.C"), st.program));
  EXPECT_TRUE(instroad::takeMessages().empty());
  PrintBuffer::clear();
}

// Under a file-size limit smaller than the text, in a child process, each
// writing command answers its failure and the file it would have replaced
// keeps every byte; no other file is left beside it.
TEST_F(SessionCommandTest, FailedSaveLeavesTheFileAsItWas) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string file = dir.path() + "/Big.mo";
  std::string text = "model Big\n";
  for (int k = 0; k < 1500; ++k) text += "  Real x" + std::to_string(k) + " = 1;\n";
  text += "end Big;\n";
  ASSERT_GT(text.size(), 20000u);
  System::writeFile(file, text);
  ASSERT_EQ(command("loadFile(\"" + file + "\")"), Values::Value(Values::BOOL{true}));
  // An edit, so that the save has the file to write.
  ASSERT_EQ(edit("addComponent(extra, Real, Big)"), "true\n");
  const std::string onDisk = System::readFile(file);
  const std::vector<std::string> commands = {"save(Big)", "saveModel(\"" + file + "\", Big)",
                                             "saveAll(\"" + file + "\")", "saveTotalModel(\"" + file + "\", Big)"};
  for (const std::string& cmd : commands) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = {8192, 8192};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      int code = 0;
      try {
        code = command(cmd) == Values::Value(Values::BOOL{false}) ? 3 : 4;
      } catch (const Failure&) {
        code = 5;
      }
      const std::vector<std::string> messages = instroad::takeMessages();
      const bool told = !messages.empty() && messages.front() == "Error: Error writing to file " + file + ".";
      ::_exit(told ? code : 6);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << cmd;
    EXPECT_EQ(WEXITSTATUS(status), cmd.rfind("save(", 0) == 0 || cmd.rfind("saveModel", 0) == 0 ? 3 : 5) << cmd;
    EXPECT_TRUE(System::readFile(file) == onDisk) << cmd;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"Big.mo"}) << cmd;
  }
}

// A class deleted from a package kept in a directory stays deleted: the next
// save of the package removes the file that held only it (a package folder
// with its Modelica files; what else the folder holds stays), rewrites a
// file that holds other classes too, and takes its line out of the package
// order file, so that a new load no longer finds it. A deleted class that is
// stored again before the save keeps its file; a read-only file stays, and
// the save answers false with the writer's message.
TEST_F(SessionCommandTest, DeletedClassStaysDeletedAfterSave) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string lib = dir.path() + "/lib";
  const std::string L = lib + "/L";
  std::filesystem::create_directories(L + "/Sub");
  std::filesystem::create_directories(L + "/Gone");
  System::writeFile(L + "/package.mo", "package L end L;\n");
  System::writeFile(L + "/package.order", "A\nPin\nSub\nGone\nB\n");
  System::writeFile(L + "/A.mo", "within L; model A Real a = 1; end A;\n");
  System::writeFile(L + "/B.mo", "within L; model B Real b = 1; end B;\n");
  System::writeFile(L + "/Pin.mo", "within L; connector Pin Real v; end Pin;\n");
  System::writeFile(L + "/Sub/package.mo", "within L; package Sub model Inner end Inner; model Keep end Keep; end Sub;\n");
  System::writeFile(L + "/Gone/package.mo", "within L; package Gone end Gone;\n");
  System::writeFile(L + "/Gone/Leaf.mo", "within L.Gone; model Leaf end Leaf;\n");
  System::writeFile(L + "/Gone/data.txt", "kept");
  EnvVar path("KESTOVALIBRARY", lib.c_str());
  auto stored = [&](const char* p) {
    try {
      Interactive::getPathedClassInProgram(pathOf(p), st.program);
      return true;
    } catch (const Failure&) {
      return false;
    }
  };
  ASSERT_EQ(command("loadModel(L)"), Values::Value(Values::BOOL{true}));
  for (const char* c : {"L.Pin", "L.Sub.Inner", "L.Gone"}) EXPECT_EQ(edit(std::string("deleteClass(") + c + ")"), "true\n");
  EXPECT_EQ(command("save(L)"), Values::Value(Values::BOOL{true}));
  EXPECT_FALSE(std::filesystem::exists(L + "/Pin.mo"));
  EXPECT_EQ(System::readFile(L + "/package.order"), "A\nSub\nB\n");
  EXPECT_EQ(System::readFile(L + "/Sub/package.mo"), "within L;\npackage Sub\n  model Keep\n  end Keep;\nend Sub;\n\n");
  EXPECT_FALSE(std::filesystem::exists(L + "/Gone/package.mo"));
  EXPECT_FALSE(std::filesystem::exists(L + "/Gone/Leaf.mo"));
  EXPECT_EQ(System::readFile(L + "/Gone/data.txt"), "kept");
  EXPECT_TRUE(st.deletedClasses.empty());
  st = Interactive::emptySymboltable();
  ASSERT_EQ(command("loadModel(L)"), Values::Value(Values::BOOL{true}));
  EXPECT_FALSE(stored("L.Pin"));
  EXPECT_FALSE(stored("L.Sub.Inner"));
  EXPECT_FALSE(stored("L.Gone"));
  EXPECT_TRUE(stored("L.Sub.Keep"));
  EXPECT_TRUE(stored("L.A"));

  EXPECT_EQ(edit("deleteClass(L.A)"), "true\n");
  ASSERT_EQ(command("loadModel(L)"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(command("save(L)"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(System::readFile(L + "/A.mo"), "within L; model A Real a = 1; end A;\n");

  ASSERT_EQ(::chmod((L + "/B.mo").c_str(), 0444), 0);
  EXPECT_EQ(edit("deleteClass(L.B)"), "true\n");
  EXPECT_EQ(command("save(L)"), Values::Value(Values::BOOL{false}));
  EXPECT_EQ(instroad::takeMessages(), (std::vector<std::string>{"Error: Error writing to file " + L + "/B.mo."}));
  EXPECT_EQ(System::readFile(L + "/B.mo"), "within L; model B Real b = 1; end B;\n");
  PrintBuffer::clear();
}

// A file without write permission is not replaced by a save, although its
// folder takes new files: save answers false, saveModel false with the
// writer's and the scope message; the file keeps its bytes and mode and no
// other file is left. (A file without any write bit is read-only for the
// superuser too, so this holds whoever runs the test.) Once writable again,
// the same save replaces it.
TEST_F(SessionCommandTest, SaveLeavesAReadOnlyFileAsItWas) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string file = dir.path() + "/A.mo";
  const std::string text = "model A\n  Real x = 1;\nend A;\n";
  System::writeFile(file, text);
  ASSERT_EQ(command("loadFile(\"" + file + "\")"), Values::Value(Values::BOOL{true}));
  ASSERT_EQ(edit("setParameterValue(A, x, 2)"), "Ok\n");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  EXPECT_EQ(command("save(A)"), Values::Value(Values::BOOL{false}));
  EXPECT_EQ(instroad::takeMessages(), (std::vector<std::string>{"Error: Error writing to file " + file + "."}));
  EXPECT_EQ(command("saveModel(\"" + file + "\", A)"), Values::Value(Values::BOOL{false}));
  EXPECT_EQ(instroad::takeMessages(), (std::vector<std::string>{"Error: Error writing to file " + file + ".",
                                                                "Error: Class A not found in scope global."}));
  EXPECT_EQ(System::readFile(file), text);
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"A.mo"});
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  EXPECT_EQ(command("saveModel(\"" + file + "\", A)"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(System::readFile(file), "model A\n  Real x = 2;\nend A;\n\n");
}

// save writes the file the class came from, holding the outermost class of
// that file: in a package kept in a directory, an edit of a class of a
// sub-package's file goes to that file, every other file keeps its bytes, and
// a new load reads the edit back.
TEST_F(SessionCommandTest, SaveWritesTheClassOwnFile) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string lib = dir.path() + "/lib";
  std::filesystem::create_directories(lib + "/L/Sub");
  const std::string root = "package L model A Real x = 1; end A; end L;\n";
  const std::string order = "A\nSub\n";
  const std::string sub = "within L; package Sub model B Real y = 2; end B; end Sub;\n";
  const std::string leaf = "within L.Sub;\nmodel C\n  Real z = 3;\nprotected \n  Real p;\npublic \n  Real q;\nend C;\n";
  System::writeFile(lib + "/L/package.mo", root);
  System::writeFile(lib + "/L/package.order", order);
  System::writeFile(lib + "/L/Sub/package.mo", sub);
  System::writeFile(lib + "/L/Sub/C.mo", leaf);
  EnvVar path("KESTOVALIBRARY", lib.c_str());
  auto edit = [&](const std::string& text) {
    auto [statements, status] = Parser::parseExpString(text);
    ASSERT_EQ(status, "Ok");
    st = Interactive::evaluate(statements, st, false).second;
  };
  auto yOf = [&]() {
    return Dump::unparseStr(Absyn::PROGRAM{
        {Interactive::getPathedClassInProgram(pathOf("L.Sub.B"), st.program)}, Absyn::TOP{}, {}});
  };
  ASSERT_EQ(command("loadModel(L)"), Values::Value(Values::BOOL{true}));
  edit("setParameterValue(L.Sub.B, y, 5)");
  EXPECT_EQ(command("save(L.Sub.B)"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(System::readFile(lib + "/L/package.mo"), root);
  EXPECT_EQ(System::readFile(lib + "/L/package.order"), order);
  EXPECT_EQ(System::readFile(lib + "/L/Sub/package.mo"),
            "within L;\npackage Sub\n  model B\n    Real y = 5;\n  end B;\nend Sub;\n\n");
  EXPECT_EQ(System::readFile(lib + "/L/Sub/C.mo"), leaf);
  // A class file's own class keeps the order of its sections; unchanged, the
  // file keeps its bytes.
  EXPECT_EQ(command("save(L.Sub.C)"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(System::readFile(lib + "/L/Sub/C.mo"), leaf);
  edit("setParameterValue(L.Sub.C, z, 4)");
  EXPECT_EQ(command("save(L.Sub.C)"), Values::Value(Values::BOOL{true}));
  std::string edited = leaf;
  edited.replace(edited.find("z = 3"), 5, "z = 4");
  EXPECT_EQ(System::readFile(lib + "/L/Sub/C.mo"), edited + "\n");
  // The root file holds L without the classes of the other files.
  edit("setParameterValue(L.A, x, 7)");
  EXPECT_EQ(command("save(L.A)"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(System::readFile(lib + "/L/package.mo"),
            "package L\n  model A\n    Real x = 7;\n  end A;\nend L;\n\n");
  st = Interactive::emptySymboltable();
  ASSERT_EQ(command("loadModel(L)"), Values::Value(Values::BOOL{true}));
  EXPECT_NE(yOf().find("Real y = 5;"), std::string::npos) << yOf();
  EXPECT_NO_THROW(Interactive::getPathedClassInProgram(pathOf("L.Sub.C"), st.program));
  EXPECT_NO_THROW(Interactive::getPathedClassInProgram(pathOf("L.A"), st.program));

  // A single file holds the whole of its outermost class; a file of one short
  // class definition is written as it is; a class of no file is not saved.
  const std::string single = dir.path() + "/P.mo";
  const std::string type = dir.path() + "/T.mo";
  System::writeFile(single, "package P model M Real m = 1; end M; end P;");
  System::writeFile(type, "type T = Real(unit = \"m\");");
  for (const std::string& f : {single, type})
    ASSERT_EQ(command("loadFile(\"" + f + "\")"), Values::Value(Values::BOOL{true}));
  edit("setParameterValue(P.M, m, 2)");
  EXPECT_EQ(command("save(P.M)"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(System::readFile(single), "package P\n  model M\n    Real m = 2;\n  end M;\nend P;\n\n");
  EXPECT_EQ(command("save(T)"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(System::readFile(type), "type T = Real(unit = \"m\");");
  st.program = Interactive::updateProgram(Parser::parseString("model N end N;").first, st.program);
  EXPECT_EQ(command("save(N)"), Values::Value(Values::BOOL{false}));
  EXPECT_EQ(command("save(P.Nope)"), Values::Value(Values::BOOL{false}));
  EXPECT_TRUE(instroad::takeMessages().empty());
  PrintBuffer::clear();
}

// A save of a package kept in a folder writes every class it answers for: a
// class made in the session goes to its own file (and the package order
// file, when there is one, names it last); the package's save writes each
// class whose text changed, leaving the unchanged files' bytes, and answers
// false, with the old file whole and named, when a write fails. Deletions and
// renames take their lines out of the order file or rename them, and a
// renamed class moves to the file of its new name.
TEST_F(SessionCommandTest, SaveOfAFolderPackageWritesEveryClass) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string lib = dir.path() + "/lib";
  const std::string L = lib + "/Lib";
  EnvVar path("KESTOVALIBRARY", lib.c_str());
  auto classOf = [&](const char* p) {
    return Dump::unparseStr(
        Absyn::PROGRAM{{Interactive::getPathedClassInProgram(pathOf(p), st.program)}, Absyn::TOP{}, {}});
  };
  auto fresh = [&](const std::vector<std::pair<std::string, std::string>>& files) {
    std::filesystem::remove_all(L);
    std::filesystem::create_directories(L);
    for (const auto& [name, text] : files) System::writeFile(L + "/" + name, text);
    st = Interactive::emptySymboltable();
    ASSERT_EQ(command("loadModel(Lib)"), Values::Value(Values::BOOL{true}));
  };
  const std::string a = "within Lib;\nmodel A Real x; end A;\n";
  const std::string b = "within Lib;\nmodel B  Real y;  end B;\n";

  fresh({{"package.mo", "package Lib end Lib;\n"}, {"A.mo", a}, {"B.mo", b}});
  EXPECT_EQ(edit("createModel(Lib.New)"), "true\n");
  edit("addComponent(n, Real, Lib.New)");
  EXPECT_EQ(command("save(Lib.New)"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(System::readFile(L + "/New.mo"), "within Lib;\nmodel New\n  Real n;\nend New;\n\n");
  EXPECT_FALSE(std::filesystem::exists(L + "/package.order"));
  EXPECT_EQ(st.program->classes.size(), 1u);  // the class stays in its package
  edit("addComponent(z, Real, Lib.A)");
  EXPECT_EQ(edit("createModel(Lib.Two)"), "true\n");
  EXPECT_EQ(command("save(Lib)"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(System::readFile(L + "/A.mo"), "within Lib;\nmodel A\n  Real x;\n  Real z;\nend A;\n\n");
  EXPECT_EQ(System::readFile(L + "/B.mo"), b);
  EXPECT_EQ(System::readFile(L + "/Two.mo"), "within Lib;\nmodel Two\nend Two;\n\n");
  EXPECT_EQ(System::readFile(L + "/package.mo"), "package Lib end Lib;\n");
  st = Interactive::emptySymboltable();
  ASSERT_EQ(command("loadModel(Lib)"), Values::Value(Values::BOOL{true}));
  EXPECT_NE(classOf("Lib.New").find("Real n;"), std::string::npos);
  EXPECT_NE(classOf("Lib.A").find("Real z;"), std::string::npos);
  EXPECT_NO_THROW(classOf("Lib.Two"));
  // A failed write answers false and names the file, which keeps its bytes;
  // the others are written.
  edit("addComponent(w, Real, Lib.B)");
  edit("addComponent(w, Real, Lib.A)");
  ASSERT_EQ(::chmod((L + "/B.mo").c_str(), 0444), 0);
  instroad::takeMessages();
  EXPECT_EQ(command("save(Lib)"), Values::Value(Values::BOOL{false}));
  EXPECT_EQ(instroad::takeMessages(), (std::vector<std::string>{"Error: Error writing to file " + L + "/B.mo."}));
  EXPECT_EQ(System::readFile(L + "/B.mo"), b);
  EXPECT_NE(System::readFile(L + "/A.mo").find("Real w;"), std::string::npos);
  ASSERT_EQ(::chmod((L + "/B.mo").c_str(), 0644), 0);

  // The order file: a new class is named last, deleted ones (inline or in a
  // file of their own) leave it, a renamed one takes its line and file.
  const std::vector<std::pair<std::string, std::string>> ordered = {
      {"package.mo", "package Lib\n  model Inline Real q = 1; end Inline;\nend Lib;\n"},
      {"A.mo", a},
      {"B.mo", b},
      {"package.order", "Inline\nA\nB\n"}};
  fresh(ordered);
  edit("deleteClass(Lib.Inline)");
  edit("deleteClass(Lib.B)");
  EXPECT_EQ(command("save(Lib)"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(System::readFile(L + "/package.order"), "A\n");
  EXPECT_FALSE(std::filesystem::exists(L + "/B.mo"));
  fresh(ordered);
  EXPECT_EQ(edit("renameClass(Lib.B, C)"), "{Lib.C}\n");
  EXPECT_EQ(command("save(Lib.C)"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(System::readFile(L + "/package.order"), "Inline\nA\nC\n");
  EXPECT_FALSE(std::filesystem::exists(L + "/B.mo"));
  EXPECT_EQ(System::readFile(L + "/C.mo"), "within Lib;\nmodel C\n  Real y;\nend C;\n\n");
  // A renamed class whose new file is taken by a file that came there after
  // the load replaces nothing and keeps its old one.
  fresh(ordered);
  edit("renameClass(Lib.B, C)");
  System::writeFile(L + "/C.mo", "kept");
  instroad::takeMessages();
  EXPECT_EQ(command("save(Lib)"), Values::Value(Values::BOOL{false}));
  EXPECT_EQ(instroad::takeMessages(),
            (std::vector<std::string>{"Error: Nothing was saved: the file " + L +
                                      "/C.mo was changed on disk since it was loaded, and the session changed its "
                                      "classes."}));
  EXPECT_EQ(System::readFile(L + "/B.mo"), b);
  EXPECT_EQ(System::readFile(L + "/C.mo"), "kept");
  EXPECT_EQ(System::readFile(L + "/package.order"), "Inline\nA\nB\n");
  std::filesystem::remove(L + "/C.mo");
  EXPECT_EQ(command("save(Lib)"), Values::Value(Values::BOOL{true}));
  EXPECT_FALSE(std::filesystem::exists(L + "/B.mo"));
  EXPECT_EQ(System::readFile(L + "/package.order"), "Inline\nA\nC\n");
  edit("createModel(Lib.D)");
  EXPECT_EQ(command("save(Lib)"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(System::readFile(L + "/package.order"), "Inline\nA\nC\nD\n");
  EXPECT_EQ(System::readFile(L + "/A.mo"), a);
  // A class saved to its own file is deleted with it.
  edit("deleteClass(Lib.D)");
  EXPECT_EQ(command("save(Lib)"), Values::Value(Values::BOOL{true}));
  EXPECT_FALSE(std::filesystem::exists(L + "/D.mo"));
  EXPECT_EQ(System::readFile(L + "/package.order"), "Inline\nA\nC\n");
  // A class held inline by package.mo keeps its line under its new name.
  edit("renameClass(Lib.Inline, In2)");
  EXPECT_EQ(command("save(Lib)"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(System::readFile(L + "/package.order"), "In2\nA\nC\n");
  st = Interactive::emptySymboltable();
  ASSERT_EQ(command("loadModel(Lib)"), Values::Value(Values::BOOL{true}));
  EXPECT_NO_THROW(classOf("Lib.C"));
  EXPECT_THROW(classOf("Lib.B"), Failure);
  instroad::takeMessages();
  PrintBuffer::clear();
}

// A save writes every top-level class of the file it rewrites, in the file's
// order: an edit of one class, or a save of a class of the file that was not
// edited, keeps the others, and a new session has them all.
TEST_F(SessionCommandTest, SaveKeepsEveryClassOfItsFile) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string two = dir.path() + "/two.mo";
  const std::string p = dir.path() + "/P.mo";
  const std::string twoText = "// two models\nmodel A Real x = 1; end A;\nmodel B A a; Real y = 2; end B;\n";
  const std::string pText = "package P model A Real x = 1; end A; end P;\nmodel Top P.A a; end Top;\n";
  struct Case {
    std::string file, text, edit, save, saved, model;
    std::vector<std::string> flat;
  };
  const std::vector<Case> cases = {
      {two, twoText, "addComponent(z, Real, A)", "save(A)",
       "model A\n  Real x = 1;\n  Real z;\nend A;\nmodel B\n  A a;\n  Real y = 2;\nend B;\n\n", "B",
       {"Real a.x = 1.0;", "Real a.z;", "Real y = 2.0;"}},
      {two, twoText, "addComponent(z, Real, A)", "save(B)",
       "model A\n  Real x = 1;\n  Real z;\nend A;\nmodel B\n  A a;\n  Real y = 2;\nend B;\n\n", "B",
       {"Real a.x = 1.0;", "Real a.z;", "Real y = 2.0;"}},
      // Nothing changed: the file keeps its bytes.
      {two, twoText, "", "save(A)", twoText, "B", {"Real a.x = 1.0;", "Real y = 2.0;"}},
      {p, pText, "addComponent(w, Real, P.A)", "save(P.A)",
       "package P\n  model A\n    Real x = 1;\n    Real w;\n  end A;\nend P;\nmodel Top\n  P.A a;\nend Top;\n\n", "Top",
       {"Real a.x = 1.0;", "Real a.w;"}},
  };
  for (const Case& c : cases) {
    System::writeFile(c.file, c.text);
    st = Interactive::emptySymboltable();
    ASSERT_EQ(command("loadFile(\"" + c.file + "\")"), Values::Value(Values::BOOL{true}));
    if (!c.edit.empty()) EXPECT_EQ(edit(c.edit), "true\n") << c.edit;
    EXPECT_EQ(command(c.save), Values::Value(Values::BOOL{true})) << c.save;
    EXPECT_EQ(System::readFile(c.file), c.saved) << c.save;
    st = Interactive::emptySymboltable();
    ASSERT_EQ(command("loadFile(\"" + c.file + "\")"), Values::Value(Values::BOOL{true}));
    const std::string flat = ValuesUtil::valString(command("instantiateModel(" + c.model + ")"));
    for (const std::string& line : c.flat) EXPECT_NE(flat.find(line), std::string::npos) << c.save << "\n" << flat;
  }
  // A class deleted from the file leaves it; the others stay.
  System::writeFile(two, twoText);
  st = Interactive::emptySymboltable();
  ASSERT_EQ(command("loadFile(\"" + two + "\")"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(edit("deleteClass(B)"), "true\n");
  EXPECT_EQ(command("save(A)"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(System::readFile(two), "model A\n  Real x = 1;\nend A;\n\n");
  EXPECT_TRUE(instroad::takeMessages().empty());
  PrintBuffer::clear();
}

// A save of a package folder writes only the files whose classes changed:
// the package.mo files, with their comments, and the other class files keep
// their bytes.
TEST_F(SessionCommandTest, FolderSaveLeavesUnchangedFilesAsTheyWere) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string L = dir.path() + "/Lib";
  std::filesystem::create_directories(L + "/Sub");
  const std::vector<std::pair<std::string, std::string>> kept = {
      {"package.mo",
       "// Lib: my library\npackage Lib\n  import SI = Lib.Units;  // an import\n  package Units\n"
       "    type Length = Real(unit = \"m\");\n  end Units;\nend Lib;\n"},
      {"package.order", "Units\nA\nSub\n"},
      {"Sub/package.mo", "within Lib;\n// the sub-package\npackage Sub\n  model X Real v = 1; end X;\nend Sub;\n"},
      {"Sub/Y.mo", "within Lib.Sub;\nmodel Y  Real u; end Y;\n"},
  };
  for (const auto& [name, text] : kept) System::writeFile(L + "/" + name, text);
  System::writeFile(L + "/A.mo", "within Lib;\nmodel A\n  Real x;\nend A;\n");
  EnvVar path("KESTOVALIBRARY", dir.path().c_str());
  ASSERT_EQ(command("loadModel(Lib)"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(edit("addComponent(z, Real, Lib.A)"), "true\n");
  EXPECT_EQ(command("save(Lib)"), Values::Value(Values::BOOL{true}));
  for (const auto& [name, text] : kept) EXPECT_EQ(System::readFile(L + "/" + name), text) << name;
  EXPECT_EQ(System::readFile(L + "/A.mo"), "within Lib;\nmodel A\n  Real x;\n  Real z;\nend A;\n\n");
  // An edit of the package itself rewrites its package.mo.
  EXPECT_EQ(edit("addComponent(n, Real, Lib.Sub)"), "true\n");
  EXPECT_EQ(command("save(Lib)"), Values::Value(Values::BOOL{true}));
  EXPECT_NE(System::readFile(L + "/Sub/package.mo").find("Real n;"), std::string::npos);
  EXPECT_EQ(System::readFile(L + "/package.mo"), kept[0].second);
  PrintBuffer::clear();
}

// A renamed sub-package kept in a folder moves to the folder of its new name
// when saved, from the package's save or its own: every file of it (nested
// folders and other files too), with the within clauses of the new name, and
// the enclosing package order file names it. A new session has its classes.
// Where a folder of the new name is there, the save answers false and moves
// nothing.
TEST_F(SessionCommandTest, RenamedFolderSubPackageKeepsItsClasses) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string L = dir.path() + "/Lib";
  EnvVar path("KESTOVALIBRARY", dir.path().c_str());
  std::string names;  // of the sub-package's classes, as first loaded
  auto fresh = [&] {
    std::filesystem::remove_all(L);
    std::filesystem::create_directories(L + "/Sub/Deep");
    System::writeFile(L + "/package.mo", "package Lib end Lib;\n");
    System::writeFile(L + "/package.order", "A\nSub\n");
    System::writeFile(L + "/A.mo", "within Lib;\nmodel A Real a; end A;\n");
    System::writeFile(L + "/Sub/package.mo", "within Lib;\npackage Sub\n  model X Real v = 1; end X;\nend Sub;\n");
    System::writeFile(L + "/Sub/package.order", "X\nZ\nDeep\n");
    System::writeFile(L + "/Sub/Z.mo", "within Lib.Sub;\nmodel Z Real w; end Z;\n");
    System::writeFile(L + "/Sub/Deep/package.mo", "within Lib.Sub;\npackage Deep end Deep;\n");
    System::writeFile(L + "/Sub/Deep/D.mo", "within Lib.Sub.Deep;\nmodel D Real d = 4; end D;\n");
    System::writeFile(L + "/Sub/notes.txt", "kept");
    st = Interactive::emptySymboltable();
    ASSERT_EQ(command("loadModel(Lib)"), Values::Value(Values::BOOL{true}));
    names = edit("getClassNames(Lib.Sub)");
    ASSERT_EQ(names.front(), '{');
    ASSERT_EQ(edit("renameClass(Lib.Sub, Sub2)"), "{Lib.Sub2}\n");
  };
  for (const char* save : {"save(Lib)", "save(Lib.Sub2)"}) {
    fresh();
    EXPECT_EQ(command(save), Values::Value(Values::BOOL{true})) << save;
    EXPECT_FALSE(std::filesystem::exists(L + "/Sub")) << save;
    EXPECT_EQ(System::readFile(L + "/package.order"), "A\nSub2\n") << save;
    EXPECT_EQ(System::readFile(L + "/Sub2/package.order"), "X\nZ\nDeep\n");
    EXPECT_EQ(System::readFile(L + "/Sub2/notes.txt"), "kept");
    EXPECT_EQ(System::readFile(L + "/Sub2/Z.mo"), "within Lib.Sub2;\nmodel Z\n  Real w;\nend Z;\n\n");
    EXPECT_EQ(System::readFile(L + "/Sub2/Deep/D.mo"), "within Lib.Sub2.Deep;\nmodel D\n  Real d = 4;\nend D;\n\n");
    EXPECT_TRUE(st.deletedClasses.empty());
    st = Interactive::emptySymboltable();
    ASSERT_EQ(command("loadModel(Lib)"), Values::Value(Values::BOOL{true}));
    EXPECT_TRUE(instroad::takeMessages().empty());
    EXPECT_EQ(edit("getClassNames(Lib.Sub2)"), names) << save;
    EXPECT_NE(ValuesUtil::valString(command("instantiateModel(Lib.Sub2.Deep.D)")).find("Real d = 4.0;"), std::string::npos);
    EXPECT_EQ(System::readFile(L + "/A.mo"), "within Lib;\nmodel A Real a; end A;\n");
  }
  fresh();
  std::filesystem::create_directories(L + "/Sub2");
  EXPECT_EQ(command("save(Lib)"), Values::Value(Values::BOOL{false}));
  EXPECT_EQ(instroad::takeMessages(), (std::vector<std::string>{"Error: Error writing to file " + L + "/Sub2."}));
  EXPECT_EQ(System::readFile(L + "/Sub/Z.mo"), "within Lib.Sub;\nmodel Z Real w; end Z;\n");
  EXPECT_EQ(System::readFile(L + "/package.order"), "A\nSub\n");
  PrintBuffer::clear();
}

// renameClass refuses a new name that an element where the class is declared
// has already (a class, a component, a top-level class): "error", the reason
// queued, the program as it was. A free name is renamed as before.
TEST_F(SessionCommandTest, RenameClassRefusesANameInUse) {
  const std::string text =
      "package P model A Real x = 1; end A; model B Real y = 2; end B; model C A a; B b; end C; "
      "constant Real k = 1; end P; model T end T; model U end U;";
  struct Case {
    const char* command;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"renameClass(P.A, B)", "Error: Class P.A was not changed: the name B is in use by the class P.B."},
      {"renameClass(P.A, k)", "Error: Class P.A was not changed: the name k is in use by the component P.k."},
      {"renameClass(T, U)", "Error: Class T was not changed: the name U is in use by the class U."},
  };
  for (const Case& c : cases) {
    load(text);
    const std::string before = Dump::unparseStr(st.program);
    EXPECT_EQ(edit(c.command), "error\n") << c.command;
    EXPECT_EQ(Dump::unparseStr(st.program), before) << c.command;
    EXPECT_EQ(instroad::takeMessages(), std::vector<std::string>{c.message}) << c.command;
  }
  load(text);
  EXPECT_EQ(edit("renameClass(P.A, D)"), "{P.C,P.D}\n");
  EXPECT_TRUE(instroad::takeMessages().empty());
}

// renameComponent refuses a new name that a class nested in the renamed
// component's class reads from around it (the rename would capture it); a
// nested class that declares the name itself reads its own.
TEST_F(SessionCommandTest, RenameComponentNeverCapturesThroughANestedClass) {
  const std::string reads =
      "package P constant Real k = 5; model A parameter Real x = 2; model Inner Real yi = k; end Inner; "
      "Inner i; end A; end P;";
  load(reads);
  const std::string before = Dump::unparseStr(st.program);
  EXPECT_EQ(edit("renameComponent(P.A, x, k)"),
            "Error: class P.A.Inner already uses the name k, nothing was changed\n");
  EXPECT_EQ(Dump::unparseStr(st.program), before);
  EXPECT_NE(ValuesUtil::valString(command("instantiateModel(P.A)")).find("Real i.yi = 5.0;"), std::string::npos);
  load("package P constant Real k = 5; model A parameter Real x = 2; model Inner constant Real k = 1; "
       "Real yi = k; end Inner; Inner i; end A; end P;");
  EXPECT_EQ(edit("renameComponent(P.A, x, k)"), "{P.A}\n");
}

// The component edits of an element that is not there answer their failure
// form with the reason queued, and leave the program as it was; a component
// declared together with others is not deleted.
TEST_F(SessionCommandTest, EditsOfMissingElementsDoNotAnswerSuccess) {
  const std::string text = "model M Real x, y; parameter Real k = 1; end M;";
  const std::string noComponent = "Error: Class M was not changed: it declares no component nosuch.";
  const std::string noClass = "Error: Class NoSuch not found in scope global.";
  struct Case {
    const char* command;
    const char* reply;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"addComponent(w, Real, NoSuch)", "false\n", noClass},
      {"deleteComponent(nosuch, M)", "false\n", noComponent},
      {"deleteComponent(k, NoSuch)", "false\n", noClass},
      {"deleteComponent(x, M)", "false\n",
       "Error: Class M was not changed: the component x is declared together with other components."},
      {"setComponentModifierValue(M, nosuch.start, Code(=2))", "Error\n", noComponent},
      {"setComponentModifierValue(M, nosuch, Code(=2))", "Error\n", noComponent},
      {"setComponentModifierValue(NoSuch, x.start, Code(=2))", "Error\n", noClass},
      {"setParameterValue(M, nosuch, 3)", "Error\n", noComponent},
      {"setParameterValue(NoSuch, k, 3)", "Error\n", noClass},
      // A name inside a component is set by setComponentModifierValue.
      {"setParameterValue(M, x.start, 2*k)", "Error\n",
       "Error: Class M was not changed: setParameterValue sets the components it declares, not x.start inside its "
       "component x: use setComponentModifierValue(M, x.start, Code(=2 * k))."},
      {"setParameterValue(M, nosuch.start, 3)", "Error\n", noComponent},
      {"setParameterValue(M, x[1].start, 3)", "Error\n",
       "Error: Class M was not changed: setParameterValue sets the components it declares, not x[1].start inside "
       "its component x."},
      {"setParameterValue(M, k[1], 3)", "Error\n",
       "Error: Class M was not changed: setParameterValue takes the name of a component, without subscripts, not "
       "k[1]."},
      {"setParameterValue(NoSuch, k.start, 3)", "Error\n", noClass},
  };
  load(text);
  const std::string before = Dump::unparseStr(st.program);
  for (const Case& c : cases) {
    EXPECT_EQ(edit(c.command), c.reply) << c.command;
    EXPECT_EQ(Dump::unparseStr(st.program), before) << c.command;
    EXPECT_EQ(instroad::takeMessages(), std::vector<std::string>{c.message}) << c.command;
  }
  // The same edits of elements that are there.
  EXPECT_EQ(edit("setParameterValue(M, k, 3)"), "Ok\n");
  EXPECT_EQ(edit("setComponentModifierValue(M, x.start, Code(=2))"), "Ok\n");
  EXPECT_EQ(edit("deleteComponent(k, M)"), "true\n");
  EXPECT_EQ(edit("addComponent(w, Real, M)"), "true\n");
  EXPECT_EQ(Dump::unparseStr(st.program), "model M\n  Real x(start = 2),y;\n  Real w;\nend M;\n\n");
  EXPECT_TRUE(instroad::takeMessages().empty());
}

// The attribute queries answer from the model as it is now: an edit, and a
// load of the file again, drop the instantiation a query kept.
TEST_F(SessionCommandTest, AttributeQueriesReadTheEditedModel) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string file = dir.path() + "/M8.mo";
  System::writeFile(file, "model M Real x(start = 1, unit = \"m\"); end M;");
  const std::string load = "loadFile(\"" + file + "\")";
  ASSERT_EQ(command(load), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(ValuesUtil::valString(command("getStart(M, x)")), "1.0");
  EXPECT_EQ(ValuesUtil::valString(command("getUnit(M, x)")), "\"m\"");
  EXPECT_EQ(edit("setComponentModifierValue(M, x.start, Code(=5))"), "Ok\n");
  EXPECT_EQ(edit("setComponentModifierValue(M, x.unit, Code(=\"s\"))"), "Ok\n");
  EXPECT_EQ(ValuesUtil::valString(command("getStart(M, x)")), "5.0");
  EXPECT_EQ(ValuesUtil::valString(command("getUnit(M, x)")), "\"s\"");
  ASSERT_EQ(command(load), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(ValuesUtil::valString(command("getStart(M, x)")), "1.0");
  EXPECT_EQ(edit("renameComponent(M, x, x2)"), "{M}\n");
  EXPECT_EQ(ValuesUtil::valString(command("getStart(M, x2)")), "1.0");
}

// The paths of the classes declared in the class, at every depth, in the
// order of their declarations.
void collectClassPaths(const Absyn::Class& cls, const Absyn::Path& path, std::vector<Absyn::Path>& out) {
  out.push_back(path);
  const auto* parts = Session::classParts(cls);
  if (!parts) return;
  for (const Absyn::ELEMENT* el : Session::sectionElements(*parts))
    if (const auto* cd = el->specification.is<Absyn::CLASSDEF>())
      collectClassPaths(cd->class_, Absyn::joinPaths(path, Absyn::IDENT{cd->class_->name}), out);
}

// The standard library loaded, every class saved back to its file, and
// loaded again in a new session is the library it was, in its own layout of
// a directory per package and in one file; the directory layout keeps its
// files.
TEST_F(SessionCommandTest, StandardLibrarySavedClassByClassLoadsBackEqual) {
  const char* src = std::getenv("ZUB_SOURCE_DIR");
  const std::filesystem::path msl =
      std::filesystem::path(src ? src : "../..") / ".." / "shared" / "msl" / "3.0.1" / "Modelica";
  if (!std::filesystem::exists(msl)) GTEST_SKIP() << "library not found at " << msl;
  ScratchDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string tree = dir.path() + "/tree";
  const std::string single = dir.path() + "/single";
  std::filesystem::create_directories(tree);
  std::filesystem::create_directories(single);
  std::filesystem::copy(msl, tree + "/Modelica", std::filesystem::copy_options::recursive);
  // The copy is the user's own, writable whatever the shared library's
  // permissions are (a read-only file is not saved over).
  for (const auto& e : std::filesystem::recursive_directory_iterator(tree))
    std::filesystem::permissions(e.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  auto files = [](const std::string& root) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  auto existClass = [&](const Absyn::Path& p) {
    try {
      Interactive::getPathedClassInProgram(p, st.program);
      return true;
    } catch (const Failure&) {
      return false;
    }
  };
  auto loadLibrary = [&](const std::string& lib) {
    EnvVar path("KESTOVALIBRARY", lib.c_str());
    st = Interactive::emptySymboltable();
    EXPECT_EQ(command("loadModel(Modelica)"), Values::Value(Values::BOOL{true}));
    PrintBuffer::clear();
    return Dump::unparseStr(st.program);
  };

  const std::string loaded = loadLibrary(tree);
  const std::vector<std::string> treeFiles = files(tree);
  std::vector<Absyn::Path> paths;
  collectClassPaths(st.program->classes.front(), pathOf("Modelica"), paths);
  ASSERT_GT(paths.size(), 1000u);
  std::vector<std::string> failed;
  for (const Absyn::Path& p : paths) {
    // A replaceable class has no path in the stored program.
    if (!existClass(p)) continue;
    if (run("save", {code(Absyn::pathString(p))}) != Values::Value(Values::BOOL{true}))
      failed.push_back(Absyn::pathString(p));
  }
  EXPECT_EQ(failed, std::vector<std::string>{});
  EXPECT_EQ(files(tree), treeFiles);
  // Each file holds the classes it held, and no other (a file that is no
  // part of the library, under Images, is not touched).
  std::vector<std::string> changed;
  for (const std::string& f : treeFiles) {
    if (f.size() < 3 || f.compare(f.size() - 3, 3, ".mo") != 0) continue;
    const std::string original = msl.string() + f.substr(tree.size() + std::string("/Modelica").size());
    const std::string now = System::readFile(f);
    if (now != System::readFile(original) && now != Dump::unparseStr(Parser::parseFile(original)))
      changed.push_back(f);
  }
  EXPECT_EQ(changed, std::vector<std::string>{});
  EXPECT_EQ(loadLibrary(tree), loaded);

  // One file: every save writes the whole library, so a class of each depth
  // stands for the rest.
  ASSERT_EQ(command("saveAll(\"" + single + "/Modelica.mo\")"), Values::Value(Values::BOOL{true}));
  EXPECT_EQ(loadLibrary(single), loaded);
  for (const char* p : {"Modelica", "Modelica.Blocks", "Modelica.Blocks.Continuous.PID",
                        "Modelica.Media.Air.MoistAir.Xsaturation", "Modelica.SIunits.Voltage"})
    EXPECT_EQ(run("save", {code(p)}), Values::Value(Values::BOOL{true})) << p;
  EXPECT_EQ(files(single), std::vector<std::string>{single + "/Modelica.mo"});
  EXPECT_EQ(loadLibrary(single), loaded);
  instroad::takeMessages();
}

// translateGraphics of a nested class converts it as the conversion of the
// whole package does: the types of its components are those of its own
// package, not of an unrelated top-level class of the class's name.
TEST_F(SessionCommandTest, TranslateGraphicsOfANestedClassResolvesItsOwnTypes) {
  const std::string text = testsupport::nestedGraphicsModel;
  auto listed = [&](const char* path) { return command(std::string("list(") + path + ")"); };
  load(text);
  EXPECT_EQ(command("translateGraphics(Top)"), Values::Value(Values::STRING{"Translation of Top successful.\n"}));
  const Values::Value whole = listed("Top.P.M");
  load(text);
  const Values::Value unrelated = listed("M");
  EXPECT_EQ(command("translateGraphics(Top.P.M)"),
            Values::Value(Values::STRING{"Translation of Top.P.M successful.\n"}));
  EXPECT_EQ(listed("Top.P.M"), whole);
  EXPECT_EQ(listed("M"), unrelated);
  const std::string& converted = whole.as<Values::STRING>().string;
  EXPECT_EQ(converted.find("extent"), std::string::npos) << converted;
  EXPECT_EQ(converted.find("scale = 1.0"), std::string::npos) << converted;
  EXPECT_NE(converted.find("scale = 0.2"), std::string::npos) << converted;
  instroad::takeMessages();
}

TEST_F(SessionCommandTest, TemporaryDirectoryAndFilePrefix) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string start = System::pwd();
  Settings::setTempDirectoryPath(dir.path() + "/missing");
  CevalScript::changeToTempDirectory(true);
  EXPECT_EQ(System::pwd(), start);
  Settings::setTempDirectoryPath(dir.path());
  CevalScript::changeToTempDirectory(false);
  EXPECT_EQ(System::pwd(), start);
  CevalScript::changeToTempDirectory(true);
  EXPECT_EQ(System::pwd(), dir.path());
  auto prefix = [&](const DAE::Exp& e) {
    return CevalScript::extractFilePrefix(Env::emptyCache(), Env::Env{}, e, st, Ceval::ReportMode::REPORT).second;
  };
  EXPECT_EQ(prefix(s("out")), "out");
  EXPECT_THROW(prefix(i(1)), Failure);
}

// The build-time stamp goes to the class the target names, by its enclosing
// path and name; a class of the same name elsewhere keeps its stamp.
TEST_F(SessionCommandTest, BuildTimeVisitorStampsTheTargetOnly) {
  load("package P model M end M; end P; package Q model M end M; end Q; model M end M;");
  auto stamp = [&](const std::string& path, const Absyn::Program& program) {
    return Interactive::getPathedClassInProgram(pathOf(path), program)->info.buildTimes.lastBuildTime;
  };
  for (const char* target : {"P.M", "M"}) {
    auto [program, enclosing, extra] =
        Interactive::traverseClasses(st.program, std::nullopt, CevalScript::setBuildTimeVisitor, pathOf(target), false);
    for (const char* path : {"P", "P.M", "Q", "Q.M", "M"}) {
      if (std::string(path) == target)
        EXPECT_GT(stamp(path, program), 0.0) << target;
      else
        EXPECT_EQ(stamp(path, program), stamp(path, st.program)) << target << " " << path;
    }
    EXPECT_EQ(Absyn::Program(program)->classes.size(), 3u);
  }
}

}  // namespace
