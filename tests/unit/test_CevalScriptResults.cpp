// The scripting commands of model builds, simulation results and plots: the
// data sets, interval counts and values at times of a hand-written result
// file, the plot replies by case order with a test sender that reports
// delivery or not, the plot file for a fake doPlot, checks, builds and
// simulations with a fake Compile, and the fixed texts of compiled-function
// files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/PlotReceiver.hpp"
#include "InstRoad.hpp"
#include "frontend/Static.hpp"
#include "interactive/CevalScript.hpp"
#include "interactive/Interactive.hpp"
#include "interactive/Interactive/variables.hpp"
#include "parser/Parser.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"

namespace fs = std::filesystem;

namespace {

using instroad::pathOf;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void put(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// x = 10 t^2 at the points 0, 1, 2 (so 25 at 1.5 by the straight line), y
// = 5 + t.
const char* const resultText =
    "#Ptolemy Plot file\n#IntervalSize=3\nTitleText: M\n"
    "DataSet: time\n0,0\n1,1\n2,2\n"
    "DataSet: x\n0,0\n1,10\n2,40\n"
    "DataSet: y\n0,5\n1,6\n2,7\n";

DAE::Exp code(const std::string& dotted) { return DAE::CODE{Absyn::C_TYPENAME{pathOf(dotted)}, DAE::ET_OTHER{}}; }
DAE::Exp var(const std::string& name) {
  return DAE::CODE{Absyn::C_VARIABLENAME{Absyn::CREF_IDENT{name, {}}}, DAE::ET_OTHER{}};
}
DAE::Exp vars(const std::vector<std::string>& names) {
  std::vector<DAE::Exp> codes;
  for (const std::string& n : names) codes.push_back(var(n));
  return DAE::ARRAY{DAE::ET_OTHER{}, false, codes};
}
DAE::Exp r(double v) { return DAE::RCONST{v}; }
DAE::Exp i(long v) { return DAE::ICONST{v}; }
DAE::Exp s(const std::string& v) { return DAE::SCONST{v}; }
DAE::Exp b(bool v) { return DAE::BCONST{v}; }
DAE::Exp reals(const std::vector<double>& xs) {
  std::vector<DAE::Exp> es;
  for (double x : xs) es.push_back(r(x));
  return DAE::ARRAY{DAE::ET_REAL{}, true, es};
}
// The eleven plot options at their defaults.
std::vector<DAE::Exp> options() {
  return {s("linear"), s("Plot by Kestova"), b(true), b(true), b(false), b(false),
          s("time"),   s(""),                b(false), reals({0, 0}), reals({0, 0})};
}
std::vector<DAE::Exp> with(std::vector<DAE::Exp> front, const std::vector<DAE::Exp>& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

Values::Value realArray(const std::vector<double>& xs) {
  std::vector<Values::Value> vs;
  for (double x : xs) vs.push_back(Values::REAL{x});
  return Values::ARRAY{vs};
}

class ResultCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    instroad::resetCompiler();
    st = Interactive::emptySymboltable();
    char tmpl[] = "/tmp/zub-results-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    root = tmpl;
    fs::create_directories(root / "work");
    fs::create_directories(root / "tmp");
    fs::create_directories(root / "home" / "bin");
    oldDir = fs::current_path();
    fs::current_path(root / "work");
    put(root / "work" / "M_res.plt", resultText);
    Settings::setTempDirectoryPath((root / "tmp").string());
    if (const char* old = std::getenv("VORAZAZOVAV")) oldHome = old;
    ::setenv("VORAZAZOVAV", (root / "home").string().c_str(), 1);
    System::setPlotSender([this](const System::PlotSend& p) {
      sent.push_back(p);
      return deliver;
    });
  }
  void TearDown() override {
    System::setPlotSender({});
    fs::current_path(oldDir);
    if (oldHome)
      ::setenv("VORAZAZOVAV", oldHome->c_str(), 1);
    else
      ::unsetenv("VORAZAZOVAV");
    fs::remove_all(root);
  }

  // The session after a simulation whose result file is the name given.
  void simulated(const std::string& resultFile) {
    const Values::Value record =
        Values::RECORD{Absyn::IDENT{"SimulationResult"}, {Values::STRING{resultFile}}, {"resultFile"}, -1};
    st = Interactive::addVarToSymboltable("currentSimulationResult", record,
                                          Types::Type{Types::T_NOTYPE{}, std::nullopt}, st);
  }

  Values::Value run(const std::string& name, std::vector<DAE::Exp> args) {
    DAE::Exp call = DAE::CALL{Absyn::IDENT{name}, std::move(args), false, true, DAE::ET_OTHER{},
                              DAE::InlineType::NO_INLINE};
    // The session's variables are seen through its environment.
    auto [cache, value, table] = CevalScript::cevalInteractiveFunctions(
        Env::emptyCache(), Interactive::buildEnvFromSymboltable(st), call, st, Ceval::ReportMode::REPORT);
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
  // Types the command text as the session does and runs the typed call.
  Values::Value runTyped(const std::string& text) {
    auto [statements, status] = Parser::parseExpString(text);
    EXPECT_EQ(status, "Ok") << text;
    const Absyn::Exp& exp = statements.statements.front().as<Interactive::IEXP>().expression;
    const Env::Env env = Interactive::buildEnvFromSymboltable(st);
    auto [cache, call, props, table, dae] = Static::elabExp(Env::emptyCache(), env, exp, true, st, true);
    auto [cache1, value, table1] = CevalScript::cevalInteractiveFunctions(cache, env, call, *table,
                                                                          Ceval::ReportMode::REPORT);
    st = table1;
    return value;
  }
  std::vector<std::string> messages() { return instroad::takeMessages(); }
  // The names of the data sets of the last plot sent, in order.
  std::vector<std::string> sentNames() {
    std::vector<std::string> names;
    std::istringstream in(sent.back().data);
    for (std::string line; std::getline(in, line);)
      if (line.compare(0, 9, "DataSet: ") == 0) names.push_back(line.substr(9));
    return names;
  }

  Interactive::Symboltable st;
  fs::path root, oldDir;
  std::optional<std::string> oldHome;
  std::vector<System::PlotSend> sent;
  bool deliver = true;
};

TEST_F(ResultCommandsTest, ReadSimulationResultTakesTheFilesOwnSizeOrAnEqualOne) {
  const Values::Value xy = Values::ARRAY{{realArray({0, 10, 40}), realArray({5, 6, 7})}};
  EXPECT_EQ(run("readSimulationResult", {s("M_res.plt"), vars({"x", "y"}), i(0)}), xy);
  EXPECT_EQ(run("readSimulationResult", {s("M_res.plt"), vars({"x", "y"}), i(3)}), xy);
  // An absolute name is read as given.
  EXPECT_EQ(run("readSimulationResult", {s((root / "work" / "M_res.plt").string()), vars({"y"}), i(0)}),
            (Values::Value{Values::ARRAY{{realArray({5, 6, 7})}}}));
  EXPECT_TRUE(messages().empty());

  // The command's own message alone; the reader's reason is on standard
  // error and in the error buffer.
  put(root / "work" / "Falls_res.plt",
      "#IntervalSize=2\nDataSet: time\n0,1\n1,0\nDataSet: x\n0,0\n1,10\n");
  const std::string missing = (root / "work" / "none.plt").string();
  const struct {
    std::vector<DAE::Exp> args;
    std::string reason;
  } refused[] = {
      {{s("M_res.plt"), vars({"x"}), i(4)}, "intervalsize not matching data size."},  // another size than the file's
      {{s("M_res.plt"), vars({"nope"}), i(0)}, "variable nope  not found in simulation result."},
      {{s("none.plt"), vars({"x"}), i(0)}, "Error opening result file " + missing},
      {{s("Falls_res.plt"), vars({"x"}), i(0)},
       "result file damaged: line 2 of data set time (\"1,0\") holds a time before that of the line above it: its "
       "times fall back."},
      {{s("M_res.plt"), vars({"x"}), s("0")}, ""},  // a size that is no Integer: no read
  };
  for (const auto& c : refused) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(fails("readSimulationResult", c.args));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.reason.empty() ? "" : c.reason + "\n");
    const std::vector<std::string> m = messages();
    ASSERT_EQ(m.size(), 1u) << c.reason;
    EXPECT_NE(m[0].find("Error reading simulation result."), std::string::npos) << m[0];
  }
  // A call of another shape fails without a message.
  EXPECT_TRUE(fails("readSimulationResult", {s("M_res.plt"), var("x"), i(0)}));
  EXPECT_TRUE(messages().empty());
}

TEST_F(ResultCommandsTest, ReadSimulationResultSize) {
  EXPECT_EQ(run("readSimulationResultSize", {s("M_res.plt")}), (Values::Value{Values::INTEGER{3}}));
  EXPECT_EQ(run("readSimulationResultSize", {s((root / "work" / "M_res.plt").string())}),
            (Values::Value{Values::INTEGER{3}}));
  EXPECT_EQ(run("readSimulationResultSize", {s("none.plt")}), (Values::Value{Values::INTEGER{0}}));
  EXPECT_TRUE(messages().empty());
}

TEST_F(ResultCommandsTest, ValInterpolatesTheCurrentResult) {
  // Before any simulation every query fails.
  EXPECT_TRUE(fails("val", {var("x"), r(1.5)}));
  EXPECT_EQ(run("val", {vars({"x"})}), (Values::Value{Values::STRING{"Error, check variable name and time variables"}}));

  simulated("M_res.plt");
  EXPECT_EQ(run("val", {var("x"), r(1.5)}), (Values::Value{Values::REAL{25.0}}));
  EXPECT_EQ(run("val", {var("x"), i(1)}), (Values::Value{Values::REAL{10.0}}));
  // Times in the order given, not sorted; Integer and Real elements.
  EXPECT_EQ(run("val", {var("y"), DAE::ARRAY{DAE::ET_REAL{}, true, {r(1.5), i(0)}}}), realArray({6.5, 5.0}));
  EXPECT_EQ(run("val", {var("y"), DAE::ARRAY{DAE::ET_REAL{}, true, {}}}), realArray({}));
  EXPECT_TRUE(fails("val", {var("nope"), r(1.0)}));
  EXPECT_TRUE(fails("val", {var("x"), s("1.0")}));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(fails("val", {var("x"), r(3.0)}));  // after the last point
  testing::internal::GetCapturedStdout();

  // The full path a storeInTemp run records.
  fs::rename(root / "work" / "M_res.plt", root / "tmp" / "M_res.plt");
  simulated((root / "tmp" / "M_res.plt").string());
  EXPECT_EQ(run("val", {var("x"), r(2.0)}), (Values::Value{Values::REAL{40.0}}));
}

// The typed calls reach the executor's branches with their arguments where
// it reads them.
TEST_F(ResultCommandsTest, TypedCallsRunOnTheResult) {
  simulated("M_res.plt");
  EXPECT_EQ(runTyped("val(x, 1.5)"), (Values::Value{Values::REAL{25.0}}));
  EXPECT_EQ(runTyped("val(x, 1)"), (Values::Value{Values::REAL{10.0}}));
  EXPECT_EQ(runTyped("val(y, {1.5, 0})"), realArray({6.5, 5.0}));
  EXPECT_EQ(runTyped("readSimulationResult(\"M_res.plt\", {x, y}, 3)"),
            (Values::Value{Values::ARRAY{{realArray({0, 10, 40}), realArray({5, 6, 7})}}}));
  EXPECT_EQ(runTyped("readSimulationResultSize(\"M_res.plt\")"), (Values::Value{Values::INTEGER{3}}));

  const Values::Value yes = Values::BOOL{true};
  EXPECT_EQ(runTyped("plot(x, title = \"T\", logY = true, xRange = {0, 2})"), yes);
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"x"}));
  EXPECT_EQ(sent.back().title, "T");
  EXPECT_TRUE(sent.back().logY);
  EXPECT_FALSE(sent.back().logX);
  EXPECT_EQ(sent.back().range, "{0.0,2.0} {0.0,0.0}");
  EXPECT_EQ(runTyped("plot(M, {x, y})"), yes);
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(runTyped("plotAll()"), yes);
  EXPECT_EQ(runTyped("plotAll(M)"), yes);
  EXPECT_EQ(runTyped("plotParametric(x, y)"), yes);
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"y"}));
  EXPECT_EQ(runTyped("plotParametric(M, x, y)"), yes);
  EXPECT_EQ(runTyped("plotParametric(x)"),
            (Values::Value{Values::STRING{"Error: Less than two variables given to plotParametric."}}));
}

TEST_F(ResultCommandsTest, PlotRepliesByCaseOrder) {
  const auto plotOf = [](const std::vector<std::string>& names) { return with({vars(names)}, options()); };
  const Values::Value yes = Values::BOOL{true};
  const auto text = [](const char* t) { return Values::Value{Values::STRING{t}}; };

  EXPECT_EQ(run("plot", plotOf({"x"})), text("No simulation result to plot."));
  simulated("M_res.plt");
  EXPECT_EQ(run("plot", plotOf({"x"})), yes);
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"x"}));  // time is the axis, unnamed
  EXPECT_EQ(sent.back().title, "Plot by Kestova");
  EXPECT_EQ(sent.back().range, "{0.0,0.0} {0.0,0.0}");
  // With "time" given, the given order stands: x becomes the axis.
  EXPECT_EQ(run("plot", plotOf({"x", "time"})), yes);
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"time"}));
  EXPECT_EQ(run("plot", plotOf({"nope"})), text("Error reading the simulation result."));
  // No viewer reached is no plot.
  deliver = false;
  EXPECT_EQ(run("plot", plotOf({"x"})), text("Unknown error while plotting"));
  // The class form reads the class's own result file and fails on a failed send.
  EXPECT_TRUE(fails("plot", with({code("M"), vars({"x"})}, options())));
  deliver = true;
  EXPECT_EQ(run("plot", with({code("M"), vars({"x"})}, options())), yes);
  EXPECT_EQ(run("plot", with({code("Other"), vars({"x"})}, options())), text("Error reading the simulation result."));
  // A removed result file.
  fs::remove(root / "work" / "M_res.plt");
  EXPECT_EQ(run("plot", plotOf({"x"})), text("Error reading the simulation result."));
}

TEST_F(ResultCommandsTest, PlotAllSendsEveryDataSetOfTheFile) {
  EXPECT_TRUE(fails("plotAll", options()));  // no simulation: no reply text
  simulated("M_res.plt");
  EXPECT_EQ(run("plotAll", options()), (Values::Value{Values::BOOL{true}}));
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"x", "y"}));
  put(root / "work" / "Empty_res.plt", "#IntervalSize=1\n0,1\n");
  EXPECT_EQ(run("plotAll", with({code("Empty")}, options())),
            (Values::Value{Values::STRING{"Error reading the simulation result."}}));
  deliver = false;
  EXPECT_TRUE(fails("plotAll", with({code("M")}, options())));
}

TEST_F(ResultCommandsTest, ParametricPlotsCountNamesAndResults) {
  const auto text = [](const char* t) { return Values::Value{Values::STRING{t}}; };
  // plotParametric2 reports the name count before a missing result.
  EXPECT_EQ(run("plotParametric2", {var("x")}), text("Error: Less than two variables given to plotParametric."));
  EXPECT_EQ(run("plotParametric2", {var("x"), var("y")}), text("No simulation result to plot."));
  // plotParametric's typed form of one variable.
  EXPECT_EQ(run("plotParametric", with({vars({"x"})}, options())), text("Unknown error while plotting"));
  // Its list of names alone is never plotted; a missing result comes first.
  EXPECT_EQ(run("plotParametric", {var("x")}), text("No simulation result to plot."));
  simulated("M_res.plt");
  EXPECT_EQ(run("plotParametric", {var("x")}), text("Error: Less than two variables given to plotParametric."));
  EXPECT_EQ(run("plotParametric", {var("x"), var("nope")}), text("Error reading the simulation result."));
  EXPECT_EQ(run("plotParametric", {var("x"), var("y")}), text("Unknown error while plotting"));
  EXPECT_EQ(run("plotParametric", with({vars({"x", "y"})}, options())), (Values::Value{Values::BOOL{true}}));
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"y"}));  // x is the axis
}

// Without a test sender the plot data sender reaches no viewer: the plot is
// not delivered and says so on standard error.
TEST_F(ResultCommandsTest, PlotWithoutViewerIsNoPlot) {
  System::setPlotSender({});
  // Nobody listens at the data port, and the installation has no viewer.
  ::setenv("sendDataPort", std::to_string(plottest::unusedPort()).c_str(), 1);
  simulated("M_res.plt");
  testing::internal::CaptureStderr();
  EXPECT_EQ(run("plot", with({vars({"x"})}, options())),
            (Values::Value{Values::STRING{"Unknown error while plotting"}}));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("could not connect to Plot Viewer"), std::string::npos);
  EXPECT_FALSE(System::plotDelivered());
  ::unsetenv("sendDataPort");
}

// A library is loaded from the directory it was built in by absolute path
// only; names that reach another directory are refused.
TEST_F(ResultCommandsTest, LibrariesLoadFromTheirDirectory) {
  for (const auto& [dir, name] : std::vector<std::pair<std::string, std::string>>{
           {"relative", "f"}, {"", "f"}, {(root / "tmp").string(), "../f"}, {(root / "tmp").string(), "a/f"},
           {(root / "tmp").string(), "missing"}})
    EXPECT_THROW(System::loadLibraryFrom(dir, name), Failure) << dir << " " << name;
}

// A doPlot that records its arguments and exits with the status in the
// file "status" of the working directory.
TEST_F(ResultCommandsTest, ScriptPlotsWriteToTheTemporaryDirectory) {
  const fs::path doPlot = root / "home" / "bin" / "doPlot";
  put(doPlot, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> " + (root / "args.txt").string() +
                  "\nif [ -f status ]; then exit $(cat status); fi\nexit 0\n");
  ::chmod(doPlot.c_str(), 0755);
  const auto text = [](const char* t) { return Values::Value{Values::STRING{t}}; };

  EXPECT_EQ(run("plot2", {vars({"x"})}), text("No simulation result to plot."));
  simulated("M_res.plt");
  EXPECT_EQ(run("plot2", {vars({"x"})}), (Values::Value{Values::BOOL{true}}));
  EXPECT_EQ(run("plotParametric2", {var("x"), var("y")}), (Values::Value{Values::BOOL{true}}));
  std::vector<std::string> files;
  std::istringstream in(slurp(root / "args.txt"));
  for (std::string line; std::getline(in, line);) files.push_back(line);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_NE(files[0], files[1]);
  for (const std::string& f : files) {
    EXPECT_EQ(fs::path(f).parent_path(), root / "tmp");
    EXPECT_EQ(fs::path(f).filename().string().rfind("tmpPlot_", 0), 0u) << f;
  }
  EXPECT_NE(slurp(files[0]).find("DataSet: x\n0.0,0.0\n1.0,10.0\n2.0,40.0\n"), std::string::npos);

  // A script that ends non-zero plotted nothing.
  put(root / "work" / "status", "3\n");
  EXPECT_EQ(run("plot2", {vars({"x"})}), text("Unknown error while plotting"));
  EXPECT_EQ(run("plotParametric2", {var("x"), var("y")}), text("Unknown error while plotting"));
  fs::remove(root / "work" / "status");
  EXPECT_EQ(run("plot2", {vars({"nope"})}), text("Error reading the simulation result."));

  // No installation: nothing is written.
  ::unsetenv("VORAZAZOVAV");
  const size_t before = static_cast<size_t>(std::distance(fs::directory_iterator(root / "tmp"), {}));
  EXPECT_EQ(run("plot2", {vars({"x"})}), text("Unknown error while plotting"));
  EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(root / "tmp"), {})), before);
  // No file of the plots lands in the current directory.
  for (const auto& e : fs::directory_iterator(root / "work"))
    EXPECT_EQ(e.path().filename().string().rfind("tmpPlot_", 0), std::string::npos) << e.path();
}

// Shell characters in the installation directory reach the script as part of
// its path, never a shell.
TEST_F(ResultCommandsTest, ScriptPlotRunsNoShell) {
  const fs::path home = root / "h; touch hacked; \"x";
  fs::create_directories(home / "bin");
  put(home / "bin" / "doPlot", "#!/bin/sh\nexit 0\n");
  ::chmod((home / "bin" / "doPlot").c_str(), 0755);
  ::setenv("VORAZAZOVAV", home.string().c_str(), 1);
  simulated("M_res.plt");
  EXPECT_EQ(run("plot2", {vars({"x"})}), (Values::Value{Values::BOOL{true}}));
  EXPECT_FALSE(fs::exists(root / "work" / "hacked"));
  EXPECT_FALSE(fs::exists(root / "tmp" / "hacked"));
}

// A check lowers at elimination level 0 and puts the level in force back; a
// failed check replies the queued messages; the session is returned
// unchanged.
TEST_F(ResultCommandsTest, CheckModelRestoresTheEliminationLevel) {
  auto [program, status] = Parser::parseString(
      "model Ok Real x(start = 1); equation der(x) = -x; end Ok;\n"
      "model Bad Real x = undefinedName; end Bad;\n");
  ASSERT_EQ(status, "Ok");
  st.program = program;
  const Interactive::Symboltable before = st;
  ZubOptions::setEliminationLevel(2);
  const Values::Value ok = run("checkModel", {code("Ok")});
  EXPECT_NE(ok.as<Values::STRING>().string.find("Class Ok has 1 equation(s) and 1 variable(s)."), std::string::npos);
  EXPECT_EQ(ZubOptions::eliminationLevel(), 2);
  const Values::Value bad = run("checkModel", {code("Bad")});
  EXPECT_EQ(bad.as<Values::STRING>().string.rfind("Error: ", 0), 0u) << bad.as<Values::STRING>().string;
  EXPECT_EQ(ZubOptions::eliminationLevel(), 2);
  EXPECT_TRUE(st == before);
}

// Model builds in a scratch installation root whose fake Compile notes its
// arguments and directory, exits with the status in the file "status" of
// the root (0 when absent) and, on success, leaves an executable P that
// writes P_res.plt in the directory it runs in.
class BuildCommandsTest : public ResultCommandsTest {
 protected:
  void SetUp() override {
    ResultCommandsTest::SetUp();
    const fs::path compile = root / "home" / "bin" / "Compile";
    put(compile, "#!/bin/sh\n"
                 "printf '%s\\n' \"$@\" >> \"" + (root / "compile.txt").string() + "\"\n"
                 "pwd >> \"" + (root / "dirs.txt").string() + "\"\n"
                 "if [ -f \"" + (root / "status").string() + "\" ]; then echo build failed; exit $(cat \"" +
                 (root / "status").string() + "\"); fi\n"
                 "printf '#!/bin/sh\\necho ran > \"%s_res.plt\"\\n' \"$1\" > \"./$1\"\n"
                 "chmod 755 \"./$1\"\n");
    ::chmod(compile.c_str(), 0755);
    auto [program, status] = Parser::parseString(
        "package P model M Real x(start = 1); equation der(x) = -x; end M; end P;\n"
        "model M Real x(start = 1); equation der(x) = -x; end M;\n"
        "model 'a; touch t1; \"' Real x(start = 1); equation der(x) = -x; end 'a; touch t1; \"';\n");
    ASSERT_EQ(status, "Ok");
    st.program = program;
  }
  static std::vector<DAE::Exp> buildArgs(const std::string& cls, const std::string& prefix, double stop = 1.0,
                                         long intervals = 500, bool toTemp = false, DAE::Exp noClean = b(false)) {
    return {code(cls), r(0.0), r(stop), i(intervals), r(1e-06), s("dassl"), s(prefix), b(toTemp), noClean, s("")};
  }
  static Values::Value pair(const std::string& a, const std::string& c) {
    return Values::ARRAY{{Values::STRING{a}, Values::STRING{c}}};
  }
  std::string compiled() {
    std::string text = slurp(root / "compile.txt");
    fs::remove(root / "compile.txt");
    return text;
  }
  std::string resultFile(const Values::Value& record) {
    return record.as<Values::RECORD>().values.at(0).as<Values::STRING>().string;
  }
};

TEST_F(BuildCommandsTest, BuildModelWritesTheFilesOfThePrefix) {
  EXPECT_EQ(run("buildModel", buildArgs("P.M", "P.M")), pair("P.M", "P.M_init.txt"));
  for (const char* f : {"P.M.cpp", "P.M_functions.cpp", "P.M.makefile", "P.M_init.txt", "P.M.libs"})
    EXPECT_TRUE(fs::exists(root / "work" / f)) << f;
  EXPECT_EQ(compiled(), "P.M\n");
  EXPECT_EQ(slurp(root / "work" / "P.M_init.txt").rfind("0.0 // start value\n1.0 // stop value\n", 0), 0u);
  // A second build translates and writes the new stop time; the literal true
  // of noClean reaches the script, an expression that is true does not.
  EXPECT_EQ(run("buildModel", buildArgs("P.M", "P.M", 2.0, 500, false, b(true))), pair("P.M", "P.M_init.txt"));
  EXPECT_EQ(slurp(root / "work" / "P.M_init.txt").rfind("0.0 // start value\n2.0 // stop value\n", 0), 0u);
  EXPECT_EQ(compiled(), "P.M\nnoclean\n");
  EXPECT_EQ(run("buildModel", buildArgs("P.M", "P.M", 1.0, 500, false, DAE::LUNARY{DAE::NOT{}, b(false)})),
            pair("P.M", "P.M_init.txt"));
  EXPECT_EQ(compiled(), "P.M\n");
  // No intervals: the initial-values file cannot be written; the code files stay.
  fs::remove(root / "work" / "M.cpp");
  EXPECT_EQ(run("buildModel", buildArgs("M", "M", 1.0, 0)), pair("", ""));
  EXPECT_TRUE(fs::exists(root / "work" / "M.cpp"));
  EXPECT_EQ(compiled(), "");
  EXPECT_EQ(run("buildModel", buildArgs("Nope", "Nope")), pair("", ""));
  EXPECT_TRUE(fails("buildModelGrivel", buildArgs("Nope", "Nope")));
}

TEST_F(BuildCommandsTest, BuildsComeBackToTheirDirectory) {
  put(root / "status", "1\n");
  EXPECT_EQ(run("buildModel", buildArgs("M", "M", 1.0, 500, true)), pair("", ""));
  EXPECT_EQ(fs::current_path(), root / "work");
  EXPECT_EQ(slurp(root / "dirs.txt"), (root / "tmp").string() + "\n");
  EXPECT_EQ(compiled(), "M\n");
  fs::remove(root / "status");
  EXPECT_EQ(run("buildModelGrivel", buildArgs("M", "M", 1.0, 500, true, b(true))), pair("M", ""));
  EXPECT_EQ(fs::current_path(), root / "work");
  EXPECT_EQ(compiled(), "M\nM\nnoclean\n");  // first without, then with the word
  EXPECT_FALSE(fs::exists(root / "work" / "M.cpp"));
}

TEST_F(BuildCommandsTest, SimulateAnswersItsFourRecords) {
  const auto simulate = [this](const std::string& cls, const std::string& prefix, bool toTemp = false) {
    return resultFile(run("simulate", buildArgs(cls, prefix, 1.0, 500, toTemp)));
  };
  EXPECT_EQ(simulate("Nope", "Nope"),
            "Simulation Failed. Model: Nope does not exists! Please load it first before simulation.");
  EXPECT_TRUE(fails("val", {var("x"), r(0.0)}));
  EXPECT_EQ(simulate("M", "M"), "M_res.plt");
  EXPECT_EQ(slurp(root / "work" / "M_res.plt"), "ran\n");
  EXPECT_TRUE(fs::exists(root / "work" / "output.log"));
  const std::string current = resultFile(std::get<Values::Value>(
      Ceval::ceval(Env::emptyCache(), Interactive::buildEnvFromSymboltable(st),
                   DAE::CREF{DAE::CREF_IDENT{"currentSimulationResult", DAE::ET_OTHER{}, {}}, DAE::ET_OTHER{}}, true,
                   st, std::nullopt, Ceval::ReportMode::QUIET)));
  EXPECT_EQ(current, "M_res.plt");

  put(root / "status", "2\n");
  const std::string failed = simulate("M", "M");
  EXPECT_EQ(failed.rfind("Simulation failed.\n", 0), 0u) << failed;
  EXPECT_NE(failed.find("Buildlog: build failed"), std::string::npos) << failed;
  EXPECT_TRUE(messages().empty());
  ::unsetenv("VORAZAZOVAV");
  EXPECT_EQ(simulate("M", "M"), "Simulation Failed. Environment variable VORAZAZOVAV not set.");
}

// Under storeInTemp the build and the run stay in the temporary directory
// and the result is named by its full path; a quoted class name reaches
// files and the build script only in its encoded form.
TEST_F(BuildCommandsTest, SimulateInTheTemporaryDirectoryAndWithoutAShell) {
  const std::vector<fs::path> before{fs::directory_iterator(root / "work"), {}};
  EXPECT_EQ(resultFile(run("simulate", buildArgs("M", "M", 1.0, 500, true))), (root / "tmp" / "M_res.plt").string());
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(root / "work"), {}), before);
  EXPECT_TRUE(fs::exists(root / "tmp" / "output.log"));
  EXPECT_TRUE(fails("val", {var("x"), r(0.0)}));  // the fake result holds no data

  const std::string quoted = "'a; touch t1; \"'";
  const std::string prefix = CevalScript::defaultFilePrefix(Absyn::IDENT{quoted});
  EXPECT_EQ(resultFile(run("simulate", buildArgs(quoted, prefix))), prefix + "_res.plt");
  EXPECT_FALSE(fs::exists(root / "work" / "t1"));
  EXPECT_EQ(compiled(), "M\n" + prefix + "\n");

  const fs::path odd = root / "w; touch t2; \"";
  fs::create_directories(odd);
  fs::current_path(odd);
  EXPECT_EQ(resultFile(run("simulate", buildArgs("M", "M"))), "M_res.plt");
  EXPECT_EQ(slurp(odd / "M_res.plt"), "ran\n");
  fs::current_path(root / "work");
  EXPECT_FALSE(fs::exists(odd / "t2"));
  EXPECT_FALSE(fs::exists(root / "t2"));
}

TEST(CompiledFunctionTexts, HeaderAndMakefile) {
  instroad::resetCompiler();
  const std::string header = CevalScript::functionFileHeader();
  std::vector<std::string> lines;
  std::istringstream in(header);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(header.back(), '\n');
  for (size_t empty : {5u, 11u, 18u, 19u}) EXPECT_EQ(lines[empty - 1], "") << empty;
  EXPECT_EQ(lines[0], "#include \"modelica.h\"");
  EXPECT_EQ(lines[6], "  #define DLLExport   __declspec( dllexport )");
  EXPECT_EQ(lines[12],
            "  #define MODELICA_ASSERT(cond,msg) { if (!(cond)) fprintf(stderr,\"Modelica Assert: %s!\\n\", msg); }");
  EXPECT_EQ(lines[15],
            "  #define MODELICA_TERMINATE(msg) { fprintf(stderr,\"Modelica Terminate: %s!\\n\", msg); fflush(stderr); }");

  ::setenv("VORAZAZOVAV", "/opt/k", 1);
  const std::string makefile = CevalScript::functionMakefile("P_f", {"-la", "-lb", "-la", "-lc"});
  const std::string tail =
      "\n.PHONY: P_f\nP_f: P_f.c\n\t $(LINK) -fPIC $(CFLAGS) -o P_f$(DLLEXT) P_f.c $(LDFLAGS) -lb -la -lc -lm \n";
  EXPECT_EQ(makefile, CevalScript::generateMakefileHeader() + tail);
  EXPECT_EQ(CevalScript::functionMakefile("f", {}),
            CevalScript::generateMakefileHeader() + "\n.PHONY: f\nf: f.c\n\t $(LINK) -fPIC $(CFLAGS) -o f$(DLLEXT) f.c $(LDFLAGS)  -lm \n");
  // The folders of the external functions' files are its run-time search
  // path, after the folders it is linked from.
  EXPECT_EQ(CevalScript::functionMakefile("f", {"-lexs"}, {"/w", "/w/sub"}, {"/w/sub"}),
            CevalScript::generateMakefileHeader() +
                "\n.PHONY: f\nf: f.c\n\t $(LINK) -fPIC $(CFLAGS) -I\"/w\" -I\"/w/sub\" -o f$(DLLEXT) f.c -L\"/w\" "
                "-L\"/w/sub\" -Xlinker -rpath -Xlinker \"/w/sub\" $(LDFLAGS) -lexs -lm \n");
  // Under the Tarsk grammar the file is compiled as C++ (match code throws
  // and catches), the libraries after it by their own kind.
  ZubOptions::parseArgs({"+g=Tarsk"});
  EXPECT_EQ(CevalScript::functionMakefile("f", {"-la"}),
            CevalScript::generateMakefileHeader() +
                "\n.PHONY: f\nf: f.c\n\t $(LINK) -fPIC $(CFLAGS) -o f$(DLLEXT) -x c++ f.c -x none $(LDFLAGS) -la -lm \n");
  ZubOptions::resetState();
  ::unsetenv("VORAZAZOVAV");
}

TEST(CompiledFunctionTexts, NogenWritesNothing) {
  instroad::resetCompiler({"+d=nogen"});
  char tmpl[] = "/tmp/zub-nogen-XXXXXX";
  ASSERT_TRUE(::mkdtemp(tmpl));
  EXPECT_THROW(CevalScript::cevalGenerateFunction(Env::emptyCache(), Env::Env{}, pathOf("f"), tmpl), Failure);
  EXPECT_TRUE(fs::is_empty(tmpl));
  fs::remove_all(tmpl);
  instroad::resetCompiler();
}

}  // namespace
