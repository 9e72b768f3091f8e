// The plot data sender against a test receiver: the frames of the plot
// streams, the live stream of a simulation with its filter, the drawing
// commands, the names of plot files, and the connection when no viewer is
// installed or one starts late.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "senddata/SendData.hpp"
#include "tests/support/EnvGuard.hpp"
#include "tests/support/PlotReceiver.hpp"

namespace fs = std::filesystem;
using plottest::Message;
using plottest::Receiver;

namespace {

using Row = std::vector<std::pair<std::string, double>>;

// A row message of a plot stream: the count, then (name, value) pairs.
Row countedRow(Message m) {
  Row r;
  const int n = m.i32();
  for (int i = 0; i < n; ++i) {
    std::string name = m.text();
    r.emplace_back(name, m.f64());
  }
  EXPECT_TRUE(m.atEnd());
  return r;
}

// A row of the live stream: pairs without a count.
Row pairs(Message m) {
  Row r;
  while (!m.atEnd()) {
    std::string name = m.text();
    r.emplace_back(name, m.f64());
  }
  return r;
}

const Message::Colour white{1, 65535, 65535, 65535, 65535, 0};

// Every test runs in a directory of its own, with the data port at a
// receiver's and the installation in that directory (no viewer there).
class SendDataTest : public testing::Test {
 protected:
  fs::path dir, oldCwd;
  Receiver receiver;
  std::optional<EnvGuard> port, home, filter;

  void SetUp() override {
    ASSERT_TRUE(receiver.listening());
    oldCwd = fs::current_path();
    dir = fs::temp_directory_path() / ("zub-senddata-" + std::to_string(::getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    port.emplace("sendDataPort", std::to_string(receiver.port()).c_str());
    home.emplace("VORAZAZOVAV", dir.c_str());
    filter.emplace("sendDataFilter", nullptr);
  }
  void TearDown() override {
    fs::current_path(oldCwd);
    fs::remove_all(dir);
  }
  static void put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // The frames of the one connection the receiver got, once it closed.
  std::vector<Message> onlyConnection() {
    EXPECT_TRUE(receiver.waitClosed(1));
    auto all = receiver.connections();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? std::vector<Message>{} : all[0];
  }
};

TEST_F(SendDataTest, PlotStreamDescriptionAndRows) {
  ASSERT_TRUE(SendData::send_ptolemy_plot("DataSet: x\n0,1\n1,2\n2,3\n", "T", "time", "Y", "linear", 1, 0, 0, 1, 1,
                                          "0.0,0.0,0.0,0.0"));
  std::vector<Message> f = onlyConnection();
  ASSERT_EQ(f.size(), 5u);
  EXPECT_EQ(f[0].text(), "ptolemyDataStream-1.2");
  EXPECT_TRUE(f[0].atEnd());
  // No viewer answers for its folder: none is named.
  EXPECT_EQ(SendData::foreign_plot_folder(), "");
  Message& d = f[1];
  EXPECT_EQ(d.text(), "T");
  EXPECT_EQ(d.text(), "time");
  EXPECT_EQ(d.text(), "Y");
  EXPECT_EQ((std::vector<int>{d.i32(), d.i32(), d.i32(), d.i32()}), (std::vector<int>{1, 0, 0, 1}));
  EXPECT_EQ(d.text(), "linear");
  EXPECT_EQ(d.i32(), 1);
  EXPECT_EQ(d.text(), "0.0,0.0,0.0,0.0");
  EXPECT_EQ(d.i32(), 2);
  EXPECT_EQ(d.text(), "time");
  EXPECT_EQ(d.colour(), white);
  EXPECT_EQ(d.text(), "x");
  EXPECT_EQ(d.colour(), white);
  EXPECT_TRUE(d.atEnd());
  EXPECT_EQ(countedRow(f[2]), (Row{{"time", 0}, {"x", 1}}));
  EXPECT_EQ(countedRow(f[3]), (Row{{"time", 1}, {"x", 2}}));
  EXPECT_EQ(countedRow(f[4]), (Row{{"time", 2}, {"x", 3}}));
}

// How plot texts are parsed into names and rows.
TEST_F(SendDataTest, PlotTextParsing) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
    std::vector<Row> rows;
  };
  const std::vector<Case> cases = {
      // The time values come from the first data set only.
      {"DataSet: a\n0,1\n1,2\nDataSet: b\n5,10\n6,20\n", {"time", "a", "b"},
       {{{"time", 0}, {"a", 1}, {"b", 10}}, {{"time", 1}, {"a", 2}, {"b", 20}}}},
      // Comments and title lines anywhere, blanks around lines.
      {"#Ptolemy Plot\nTitleText: t\n  DataSet: a  \n#c\n 0,1 \nTitleText: u\n\n1,2\n", {"time", "a"},
       {{{"time", 0}, {"a", 1}}, {{"time", 1}, {"a", 2}}}},
      // More than two fields: the first is the time, the last the value.
      {"DataSet: a\n3,4,5\n", {"time", "a"}, {{{"time", 3}, {"a", 5}}}},
      // Only comments: the time alone and no rows.
      {"#one\nTitleText: two\n", {"time"}, {}},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].text);
    ASSERT_TRUE(SendData::send_ptolemy_plot(cases[k].text, "", "", "", "linear", 0, 0, 0, 0, 0, ""));
    ASSERT_TRUE(receiver.waitClosed(k + 1));
    std::vector<Message> f = receiver.connections()[k];
    ASSERT_EQ(f.size(), 2 + cases[k].rows.size());
    Message d = f[1];
    for (int i = 0; i < 3; ++i) d.text();
    for (int i = 0; i < 4; ++i) d.i32();
    d.text(), d.i32(), d.text();
    std::vector<std::string> names;
    for (int n = d.i32(); n > 0; --n) names.push_back(d.text()), d.colour();
    EXPECT_EQ(names, cases[k].names);
    for (size_t i = 0; i < cases[k].rows.size(); ++i) EXPECT_EQ(countedRow(f[2 + i]), cases[k].rows[i]);
  }
}

// A data set shorter than the time vector: rows only as far as every data
// set reaches, and a line that says so.
TEST_F(SendDataTest, ShortDataSetCutsRows) {
  testing::internal::CaptureStderr();
  ASSERT_TRUE(SendData::send_ptolemy_plot("DataSet: a\n0,1\n1,2\n2,3\nDataSet: b\n0,7\n", "", "", "", "", 0, 0, 0,
                                          0, 0, ""));
  std::vector<Message> f = onlyConnection();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "simulation runtime: data set b has fewer values than the time vector\n");
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(countedRow(f[2]), (Row{{"time", 0}, {"a", 1}, {"b", 7}}));
}

TEST_F(SendDataTest, SecondPlotStream) {
  ASSERT_TRUE(SendData::send_ptolemy_plot2("label", "DataSet: x\n0,1\n1,2\n"));
  std::vector<Message> f = onlyConnection();
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0].text(), "ptolemyDataStream");
  EXPECT_EQ(f[1].text(), "label");
  EXPECT_EQ(f[1].i32(), 2);
  EXPECT_EQ(f[1].text(), "time");
  EXPECT_EQ(f[1].text(), "x");
  EXPECT_TRUE(f[1].atEnd());
  EXPECT_EQ(countedRow(f[3]), (Row{{"time", 1}, {"x", 2}}));
}

TEST_F(SendDataTest, VariableNamesOfPlotFiles) {
  put(dir / "two.plt", "#Ptolemy\nDataSet: ab\n0,1\nDataSet: c\n0,2\n");
  EXPECT_EQ(SendData::count_ptolemy_variable_names("two.plt"), 5);
  char buffer[6] = "?????";
  EXPECT_EQ(SendData::read_ptolemy_variable_names("two.plt", buffer), 1);
  EXPECT_STREQ(buffer, "ab c");
  // The current directory wins over the installation's tmp folder, which
  // is the second place looked at.
  put(dir / "tmp" / "two.plt", "DataSet: other\n");
  put(dir / "tmp" / "only.plt", "DataSet: q\n");
  EXPECT_EQ(SendData::resolve_plot_file("two.plt"), (dir / "two.plt").string());
  EXPECT_EQ(SendData::resolve_plot_file("only.plt"), (dir / "tmp" / "only.plt").string());
  EXPECT_EQ(SendData::count_ptolemy_variable_names("only.plt"), 2);
  // An absolute name is the file itself.
  EXPECT_EQ(SendData::count_ptolemy_variable_names((dir / "tmp" / "two.plt").string()), 6);
  // Missing files and files without data sets.
  put(dir / "none.plt", "#nothing\n0,1\n");
  EXPECT_EQ(SendData::count_ptolemy_variable_names("none.plt"), 0);
  EXPECT_EQ(SendData::count_ptolemy_variable_names("missing.plt"), 0);
  char untouched[4] = "abc";
  EXPECT_EQ(SendData::read_ptolemy_variable_names("missing.plt", untouched), 0);
  EXPECT_STREQ(untouched, "abc");
}

// One variable of a result file, found under the installation's tmp folder
// (the current simulation's when no file is named).
TEST_F(SendDataTest, ResultVariablePlot) {
  put(dir / "tmp" / "currentSimulation", "R\n");
  put(dir / "tmp" / "R_res.plt", "#Ptolemy Plot file\n#IntervalSize=2\nTitleText: R\n\nDataSet: time\n0,0\n1,1\n"
                                 "DataSet: x\n0,0.5\n1,2.25,9\nDataSet: y\n0,7\n1,8\n");
  EXPECT_EQ(SendData::plot_result_variable("x", "", "T", "t", "v", true, false, false, false, "linear", false, "r"), 1);
  EXPECT_EQ(SendData::plot_result_variable("nope", "R", "T", "t", "v", true, false, false, false, "linear", false, "r"), 1);
  ASSERT_TRUE(receiver.waitClosed(2));
  std::vector<Message> x = receiver.connections()[0];
  ASSERT_EQ(x.size(), 4u);
  EXPECT_EQ(countedRow(x[2]), (Row{{"time", 0}, {"x", 0.5}}));
  EXPECT_EQ(countedRow(x[3]), (Row{{"time", 1}, {"x", 2.25}}));
  // A variable the file does not hold: its name and no rows.
  std::vector<Message> nope = receiver.connections()[1];
  ASSERT_EQ(nope.size(), 2u);
  Message d = nope[1];
  for (int i = 0; i < 3; ++i) d.text();
  for (int i = 0; i < 4; ++i) d.i32();
  d.text(), d.i32(), d.text();
  EXPECT_EQ(d.i32(), 2);
  EXPECT_EQ(d.text(), "time");
  d.colour();
  EXPECT_EQ(d.text(), "nope");
}

// The live stream: the filter decides which names are announced and which
// pairs of a row are sent.
TEST_F(SendDataTest, LiveStreamFilter) {
  const char* states[] = {"x", "z"};
  const char* derivatives[] = {"der(x)", "der(z)"};
  const char* algebraics[] = {"y"};
  struct Case {
    const char* filter;
    std::vector<std::string> names;
    Row row;
  };
  const std::vector<Case> cases = {
      {nullptr, {"time"}, {{"time", 0}}},
      {"x|y", {"time", "x", "y"}, {{"time", 0}, {"x", 1}, {"y", 3}}},
      {"der(z)", {"time", "der(z)"}, {{"time", 0}}},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].filter ? cases[k].filter : "unset");
    EnvGuard f("sendDataFilter", cases[k].filter);
    SendData::open_simulation_stream(2, 1, states, derivatives, algebraics);
    SendData::send_simulation_row("time 0 x 1 z 2 y 3");
    // A name without its number ends the row.
    SendData::send_simulation_row("time 0.5 x");
    SendData::close_simulation_stream();
    ASSERT_TRUE(receiver.waitClosed(k + 1));
    std::vector<Message> m = receiver.connections()[k];
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].text(), "simulationDataStream-1.2");
    std::vector<std::string> names;
    for (int n = m[1].i32(); n > 0; --n) names.push_back(m[1].text());
    EXPECT_EQ(names, cases[k].names);
    EXPECT_EQ(pairs(m[2]), cases[k].row);
    EXPECT_EQ(pairs(m[3]), (Row{{"time", 0.5}}));
  }
  // The filter x|y with the states x and z: time and x.
  EnvGuard f("sendDataFilter", "x|y");
  SendData::open_simulation_stream(2, 0, states, derivatives, nullptr);
  SendData::send_simulation_row("time 0 x 1 z 2");
  SendData::close_simulation_stream();
  ASSERT_TRUE(receiver.waitClosed(cases.size() + 1));
  std::vector<Message> m = receiver.connections().back();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[1].i32(), 2);
  EXPECT_EQ(pairs(m[2]), (Row{{"time", 0}, {"x", 1}}));
}

TEST_F(SendDataTest, Ports) {
  EXPECT_EQ(SendData::data_port(), receiver.port());
  EXPECT_EQ(SendData::command_port(), receiver.port() + 1);
  {
    // Unset, the port set last (7778 at first) and the fixed command port.
    EnvGuard unset("sendDataPort", nullptr);
    SendData::set_data_port(7790);
    EXPECT_EQ(SendData::data_port(), 7790);
    EXPECT_EQ(SendData::command_port(), 7779);
    SendData::set_data_port(7778);
  }
  EnvGuard other("sendDataPort", "7800");
  EXPECT_EQ(SendData::data_port(), 7800);
  EXPECT_EQ(SendData::command_port(), 7801);
}

TEST_F(SendDataTest, Colours) {
  using C = SendData::Color;
  EXPECT_EQ(SendData::make_color("Red", -1, -1, -1), (C{255, 0, 0, 255}));
  EXPECT_EQ(SendData::make_color("red", 300, -5, 128), (C{255, 0, 128, 255}));
  EXPECT_EQ(SendData::make_color("red", -1, -1, 0), (C{0, 0, 0, 255}));
  EXPECT_EQ(SendData::color_from_name("purple"), (C{0, 0, 0, 255}));
  EXPECT_EQ(SendData::color_from_name("DarkYellow"), (C{128, 128, 0, 255}));
  EXPECT_EQ(SendData::color_from_name("gray"), (C{160, 160, 164, 255}));
  EXPECT_EQ(SendData::color_from_name("transparent"), (C{0, 0, 0, 0}));
}

// Hold and drawing commands go to the command port (the data port + 1) on
// one long-lived connection; a matrix of values goes to the data port.
TEST_F(SendDataTest, CommandsAndValueMatrix) {
  std::optional<Receiver> data, commands;
  for (int tries = 0; tries < 20 && !(commands && commands->listening()); ++tries) {
    data.emplace();
    commands.emplace(data->port() + 1);
  }
  ASSERT_TRUE(commands->listening());
  EnvGuard p("sendDataPort", std::to_string(data->port()).c_str());
  EXPECT_EQ(SendData::send_hold(1), 1);
  EXPECT_EQ(SendData::send_draw_line(0, 1, 2, 3, "red", -1, -1, -1, "", 0, 128, 300), 1);
  EXPECT_EQ(SendData::send_draw_rect(1, 1, 2, 2, "blue", -1, -1, -1, "white", -1, -1, -1), 1);
  EXPECT_EQ(SendData::send_draw_ellipse(0, 0, 1, 1, "black", -1, -1, -1, "transparent", -1, -1, -1), 1);
  ASSERT_TRUE(commands->waitFor([](const auto& c, size_t) { return c.size() == 1 && c[0].size() == 4; }));
  std::vector<Message> m = commands->connections()[0];
  EXPECT_EQ(m[0].text(), "hold-1.1");
  EXPECT_EQ(m[0].i32(), 1);
  EXPECT_TRUE(m[0].atEnd());
  EXPECT_EQ(m[1].text(), "drawLine-1.1");
  EXPECT_EQ((std::vector<double>{m[1].f64(), m[1].f64(), m[1].f64(), m[1].f64()}), (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(m[1].colour(), (Message::Colour{1, 65535, 65535, 0, 0, 0}));
  EXPECT_EQ(m[1].colour(), (Message::Colour{1, 65535, 0, 128 * 257, 65535, 0}));
  EXPECT_TRUE(m[1].atEnd());
  EXPECT_EQ(m[2].text(), "drawRect-1.1");
  EXPECT_EQ(m[3].text(), "drawEllipse-1.1");
  for (int i = 0; i < 4; ++i) m[3].f64();
  m[3].colour();
  EXPECT_EQ(m[3].colour(), (Message::Colour{1, 0, 0, 0, 0, 0}));

  const double values[] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(SendData::stream_value_matrix(values, 2, 3), 1);
  ASSERT_TRUE(data->waitClosed(1));
  std::vector<Message> v = data->connections()[0];
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].text(), "ptolemyDataStream-1.2");
  Message& d = v[1];
  EXPECT_EQ(d.text(), "title");
  EXPECT_EQ(d.text(), "xLabel");
  EXPECT_EQ(d.text(), "yLabel");
  EXPECT_EQ((std::vector<int>{d.i32(), d.i32(), d.i32(), d.i32()}), (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ(d.text(), "linear");
  EXPECT_EQ(d.i32(), 1);
  EXPECT_EQ(d.text(), "0.0,0.0,0.0,0.0");
  EXPECT_EQ(d.i32(), 3);
  for (const char* name : {"1", "2", "3"}) {
    EXPECT_EQ(d.text(), name);
    EXPECT_EQ(d.colour(), white);
  }
  EXPECT_EQ(countedRow(v[2]), (Row{{"1", 1}, {"2", 2}, {"3", 3}}));
  EXPECT_EQ(countedRow(v[3]), (Row{{"1", 4}, {"2", 5}, {"3", 6}}));
}

// Nobody listens and no viewer is installed: one line, no attempts after it.
TEST_F(SendDataTest, NoViewerInstalled) {
  EnvGuard p("sendDataPort", std::to_string(plottest::unusedPort()).c_str());
  testing::internal::CaptureStderr();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(SendData::send_ptolemy_plot("DataSet: x\n0,1\n", "", "", "", "", 0, 0, 0, 0, 0, ""));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  const std::string ext = (dir / "bin" / "ext").string();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "simulation runtime: the plot viewer: " + ext + " doesn't exist!\n"
            "simulation runtime: error, could not connect to Plot Viewer socket!\n"
            "simulation runtime: please try to run the Plot Viewer manually: " + ext + "\n");
  // The live stream says it has no plotter, and its rows go nowhere.
  testing::internal::CaptureStderr();
  const char* states[] = {"x"};
  SendData::open_simulation_stream(1, 0, states, states, nullptr);
  SendData::send_simulation_row("time 0 x 1");
  SendData::close_simulation_stream();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "simulation runtime: the plot viewer: " + ext + " doesn't exist!\n"
            "simulation runtime: error, could not open socket to plotter!\n");
  // Without an installation nothing is sent.
  EnvGuard none("VORAZAZOVAV", nullptr);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SendData::send_ptolemy_plot2("l", "DataSet: x\n0,1\n"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "simulation runtime: Could not find environment variable VORAZAZOVAV\n");
}

// A viewer that listens only a while after it was started is still reached:
// the attempts after the start are spread out. The stand-in viewer waits,
// then listens with the receiver's port handed over.
TEST_F(SendDataTest, LateViewerIsReached) {
  const int port = plottest::unusedPort();
  EnvGuard p("sendDataPort", std::to_string(port).c_str());
  const fs::path ext = dir / "bin" / "ext";
  put(ext, "#!/bin/sh\nls /proc/$$/fd > " + (dir / "fds").string() + "\nsleep 1\nexec python3 -c '\n"
           "import socket\ns = socket.socket()\ns.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
           "s.bind((\"127.0.0.1\", " + std::to_string(port) + "))\ns.listen(1)\n"
           "c, _ = s.accept()\nd = b\"\"\nwhile True:\n  b = c.recv(4096)\n  if not b: break\n  d += b\n"
           "open(\"" + (dir / "got").string() + "\", \"wb\").write(d)\n'\n");
  fs::permissions(ext, fs::perms::owner_all);
  EnvGuard tmp("TMPDIR", dir.c_str());
  // The log is truncated; a descriptor of this process that would survive
  // an exec is not handed to the viewer.
  put(dir / "Kestova-PlotViewer.log", "an old log\n");
  const int inherited = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(inherited, 3);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(SendData::send_ptolemy_plot("DataSet: x\n0,1\n", "", "", "", "", 0, 0, 0, 0, 0, ""));
  ::close(inherited);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Could not connect to socket because: "), std::string::npos);
  EXPECT_EQ(err.find("could not connect to Plot Viewer"), std::string::npos) << err;
  for (int i = 0; i < 100 && !fs::exists(dir / "got"); ++i) ::usleep(50000);
  EXPECT_TRUE(fs::exists(dir / "got"));
  std::ifstream fds(dir / "fds");
  std::vector<int> open;
  for (int fd; fds >> fd;) open.push_back(fd);
  EXPECT_FALSE(open.empty());
  EXPECT_EQ(std::find(open.begin(), open.end(), inherited), open.end());
  std::ifstream log(dir / "Kestova-PlotViewer.log");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "");
}

// The log's fixed name in a shared temporary directory: a link planted
// there is not followed.
TEST_F(SendDataTest, ViewerLogFollowsNoLink) {
  EnvGuard p("sendDataPort", std::to_string(plottest::unusedPort()).c_str());
  EnvGuard tmp("TMPDIR", dir.c_str());
  put(dir / "victim", "keep me\n");
  fs::create_symlink(dir / "victim", dir / "Kestova-PlotViewer.log");
  put(dir / "bin" / "ext", "#!/bin/sh\necho viewer output\nsleep 1\n");
  fs::permissions(dir / "bin" / "ext", fs::perms::owner_all);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(SendData::start_plot_viewer());
  testing::internal::GetCapturedStderr();
  ::usleep(200000);
  std::ifstream victim(dir / "victim");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep me\n");
}

}  // namespace
