// The plot road through the real programs: zub's plot commands reach a test
// receiver on the data port set by the script, or start bin/ext when nobody
// listens, which draws the plot into a PNG named in its log; a simulation
// with enableSendData streams its rows; plot2 runs bin/doPlot; the viewer
// draws every kind of stream and the drawing commands.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "senddata/SendData.hpp"
#include "tests/support/PlotReceiver.hpp"
#include "tests/support/PlotViewers.hpp"

namespace fs = std::filesystem;
using plottest::Message;
using plottest::Receiver;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The number of pixels of an image that are not white (-1 when it cannot be
// read).
long inkedPixels(const fs::path& png) {
  QImage image;
  if (!image.load(QString::fromStdString(png.string()))) return -1;
  long n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) ++n;
  return n;
}

// The pixels of the first curve's colour (a deep blue).
long bluePixels(const fs::path& png) {
  QImage image;
  if (!image.load(QString::fromStdString(png.string()))) return -1;
  long n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qBlue(p) > 150 && qRed(p) < 90 && qGreen(p) < 90) ++n;
    }
  return n;
}

// Waits up to 20 s for a file to hold a text.
bool waitForText(const fs::path& p, const std::string& text) {
  for (int i = 0; i < 400; ++i) {
    if (slurp(p).find(text) != std::string::npos) return true;
    ::usleep(50000);
  }
  return false;
}

const std::string resultFile =
    "#Ptolemy Plot file\n#IntervalSize=3\nTitleText: M\n\n"
    "DataSet: time\n0,0\n1,1\n2,2\nDataSet: x\n0,0\n1,10\n2,40\nDataSet: y\n0,5\n1,6\n2,7\n";

class PlotRoad : public testing::Test {
 protected:
  fs::path dir, build;

  void SetUp() override {
    const char* b = std::getenv("ZUB_BUILD_DIR");
    ASSERT_NE(b, nullptr) << "ZUB_BUILD_DIR must be set";
    build = fs::canonical(b);
    dir = fs::temp_directory_path() / ("zub-plotroad-" + std::to_string(::getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    dir = fs::canonical(dir);
  }
  void TearDown() override {
    stopViewersIn(dir);
    fs::remove_all(dir);
  }
  // Runs a script in the test's directory with the build tree as the
  // installation and the directory as the temporary one; its standard
  // output.
  std::string script(const std::string& text, int* status = nullptr) {
    std::ofstream(dir / "s.mos") << text;
    const std::string cmd = "cd '" + dir.string() + "' && VORAZAZOVAV='" + build.string() + "' TMPDIR='" +
                            dir.string() + "' '" + (build / "bin" / "zub").string() + "' s.mos >out.txt 2>err.txt";
    const int rc = std::system(cmd.c_str());
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return slurp(dir / "out.txt");
  }
  // Ends the viewers this test started: those working in its directory
  // (also after it was removed).
  void stopViewersIn(const fs::path& cwd) { plottest::stopViewersIn(cwd, build / "bin" / "ext"); }
};

// The script of the example: the receiver at the port the script sets gets
// the description and the three rows.
TEST_F(PlotRoad, ScriptPlotReachesTheDataPort) {
  Receiver receiver;
  ASSERT_TRUE(receiver.listening());
  std::ofstream(dir / "M_res.plt") << resultFile;
  const std::string out = script("setDataPort(" + std::to_string(receiver.port()) +
                                 ");\nplot(M, {x, y}, title = \"T1\", legend = false, logY = true, yLabel = \"Y\");\n");
  EXPECT_EQ(out, "true\ntrue\n") << slurp(dir / "err.txt");
  ASSERT_TRUE(receiver.waitClosed(1));
  std::vector<Message> f = receiver.connections()[0];
  ASSERT_EQ(f.size(), 5u);
  EXPECT_EQ(f[0].text(), "ptolemyDataStream-1.2");
  Message& d = f[1];
  EXPECT_EQ(d.text(), "T1");
  EXPECT_EQ(d.text(), "time");
  EXPECT_EQ(d.text(), "Y");
  EXPECT_EQ((std::vector<int>{d.i32(), d.i32(), d.i32(), d.i32()}), (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(d.text(), "linear");
  EXPECT_EQ(d.i32(), 0);
  d.text();  // the ranges
  ASSERT_EQ(d.i32(), 3);
  for (const char* name : {"time", "x", "y"}) {
    EXPECT_EQ(d.text(), name);
    EXPECT_EQ(d.colour(), (Message::Colour{1, 65535, 65535, 65535, 65535, 0}));
  }
  EXPECT_TRUE(d.atEnd());
  const double rows[3][3] = {{0, 0, 5}, {1, 10, 6}, {2, 40, 7}};
  for (int i = 0; i < 3; ++i) {
    Message m = f[2 + i];
    ASSERT_EQ(m.i32(), 3);
    for (int j = 0; j < 3; ++j) {
      m.text();
      EXPECT_EQ(m.f64(), rows[i][j]) << "row " << i << " column " << j;
    }
  }
}

// Nobody listens: zub starts bin/ext, which draws the plot into plot1.png in
// the temporary directory and names it in its log.
TEST_F(PlotRoad, NobodyListeningStartsTheViewer) {
  std::ofstream(dir / "M_res.plt") << resultFile;
  const int port = plottest::unusedPortPair();
  const std::string out =
      script("setDataPort(" + std::to_string(port) + ");\nplot(M, {x, y}, title = \"T1\", yLabel = \"Y\");\n");
  EXPECT_EQ(out, "true\ntrue\n") << slurp(dir / "err.txt");
  const fs::path png = dir / "plot1.png";
  EXPECT_TRUE(waitForText(dir / "Kestova-PlotViewer.log", "Wrote " + png.string() + "\n"))
      << slurp(dir / "Kestova-PlotViewer.log");
  EXPECT_GT(inkedPixels(png), 2000);
  EXPECT_GT(bluePixels(png), 100);
}

// The images of the pixels of two PNGs are the same.
bool samePixels(const fs::path& a, const fs::path& b) {
  QImage x, y;
  return x.load(QString::fromStdString(a.string())) && y.load(QString::fromStdString(b.string())) && x == y;
}

// A viewer started in a folder that holds images of an earlier one numbers
// past the highest of them and writes over none; a parametric plot labels
// its horizontal axis with the data set drawn along it, where no label is
// given: the same image as with that label given, another than with
// another label.
TEST_F(PlotRoad, ViewerNumbersPastEarlierImagesAndLabelsParametricAxis) {
  std::ofstream(dir / "M_res.plt") << resultFile;
  for (const char* name : {"plot2.png", "plot9.png", "plot010.png", "plotx.png", "plot99999999999.png"})
    std::ofstream(dir / name) << "earlier";
  const int port = plottest::unusedPortPair();
  const std::string out = script("setDataPort(" + std::to_string(port) + ");\nplotParametric(M, x, y);\n"
                                 "plotParametric(M, x, y, xLabel = \"x\");\nplotParametric(M, x, y, xLabel = \"q\");\n");
  EXPECT_EQ(out, "true\ntrue\ntrue\ntrue\n") << slurp(dir / "err.txt");
  for (int k : {10, 11, 12})
    EXPECT_TRUE(waitForText(dir / "Kestova-PlotViewer.log",
                            "Wrote " + (dir / ("plot" + std::to_string(k) + ".png")).string() + "\n"))
        << slurp(dir / "Kestova-PlotViewer.log");
  for (const char* name : {"plot2.png", "plot9.png", "plot010.png"}) EXPECT_EQ(slurp(dir / name), "earlier") << name;
  EXPECT_GT(bluePixels(dir / "plot10.png"), 100);
  EXPECT_TRUE(samePixels(dir / "plot10.png", dir / "plot11.png"));
  EXPECT_FALSE(samePixels(dir / "plot10.png", dir / "plot12.png"));
}

// A script run in a folder with the build tree as the installation and the
// temporary directory given; its standard output (bounded in time).
std::string sessionIn(const fs::path& build, const fs::path& cwd, const fs::path& tmp, const std::string& text) {
  std::ofstream(cwd / "s.mos") << text;
  const std::string cmd = "cd '" + cwd.string() + "' && VORAZAZOVAV='" + build.string() + "' TMPDIR='" +
                          tmp.string() + "' timeout 120 '" + (build / "bin" / "zub").string() +
                          "' s.mos >out.txt 2>err.txt";
  std::system(cmd.c_str());
  return slurp(cwd / "out.txt");
}

// The number of lines of a text that are the line given.
int countLines(const std::string& text, const std::string& line) {
  int n = 0;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) n += l == line;
  return n;
}

// Two sessions in one temporary folder, each with its own data port and so
// its own viewer, plotting in turns while the other's viewer is alive: each
// image takes the next free number when it is written, none is written
// over, and the log keeps the lines of both viewers.
TEST_F(PlotRoad, TwoViewersInOneFolderWriteOverNoImage) {
  std::ofstream(dir / "M_res.plt") << resultFile;
  const int portA = plottest::unusedPortPair();
  int portB = plottest::unusedPortPair();
  for (int i = 0; i < 20 && std::abs(portB - portA) < 2; ++i) portB = plottest::unusedPortPair();
  ASSERT_GE(std::abs(portB - portA), 2);
  const std::string a = "setDataPort(" + std::to_string(portA) + ");\nplot(M, {x}, title = \"A\");\n";
  const std::string b = "setDataPort(" + std::to_string(portB) + ");\nplot(M, {y}, title = \"B\");\n";
  const fs::path log = dir / "Kestova-PlotViewer.log";
  auto png = [&](int k) { return dir / ("plot" + std::to_string(k) + ".png"); };
  auto wrote = [&](int k) { return "Wrote " + png(k).string(); };
  EXPECT_EQ(sessionIn(build, dir, dir, a), "true\ntrue\n") << slurp(dir / "err.txt");
  ASSERT_TRUE(waitForText(log, wrote(1) + "\n")) << slurp(log);
  EXPECT_EQ(sessionIn(build, dir, dir, b), "true\ntrue\n") << slurp(dir / "err.txt");
  ASSERT_TRUE(waitForText(log, wrote(2) + "\n")) << slurp(log);
  EXPECT_EQ(sessionIn(build, dir, dir, a), "true\ntrue\n") << slurp(dir / "err.txt");
  ASSERT_TRUE(waitForText(log, wrote(3) + "\n")) << slurp(log);
  const std::string lines = slurp(log);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(countLines(lines, wrote(k)), 1) << lines;
  EXPECT_FALSE(fs::exists(png(4)));
  // A's two plots are one image; B's, another curve and title, is kept.
  EXPECT_TRUE(samePixels(png(1), png(3)));
  EXPECT_FALSE(samePixels(png(1), png(2)));
  EXPECT_GT(bluePixels(png(2)), 100);
}

// A viewer of another session (its own temporary folder) already listening
// on the port receives the plot into its folder: the reply stays true, and
// a WARNING line of the session names that folder, as the viewer's line
// naming the image does. Plotting to its own viewer says nothing more.
TEST_F(PlotRoad, AnotherSessionsViewerNamesItsFolder) {
  const fs::path a = dir / "a", b = dir / "b";
  for (const fs::path& d : {a, b}) {
    fs::create_directories(d / "tmp");
    std::ofstream(d / "M_res.plt") << resultFile;
  }
  const int port = plottest::unusedPortPair();
  const std::string plot = "setDataPort(" + std::to_string(port) + ");\nplot(M, {x, y});\n";
  EXPECT_EQ(sessionIn(build, a, a / "tmp", plot), "true\ntrue\n") << slurp(a / "err.txt");
  const fs::path log = a / "tmp" / "Kestova-PlotViewer.log";
  ASSERT_TRUE(waitForText(log, "Wrote " + (a / "tmp" / "plot1.png").string() + "\n")) << slurp(log);
  EXPECT_EQ(sessionIn(build, b, b / "tmp", plot),
            " WARNING: the plot went to the plot viewer of another session listening on the data port: its "
            "image is written in " + (a / "tmp").string() + "\ntrue\ntrue\n")
      << slurp(b / "err.txt");
  EXPECT_TRUE(waitForText(log, "Wrote " + (a / "tmp" / "plot2.png").string() + "\n")) << slurp(log);
  EXPECT_FALSE(fs::exists(b / "tmp" / "Kestova-PlotViewer.log"));
  EXPECT_EQ(sessionIn(build, a, a / "tmp", plot), "true\ntrue\n") << slurp(a / "err.txt");
  EXPECT_TRUE(waitForText(log, "Wrote " + (a / "tmp" / "plot3.png").string() + "\n")) << slurp(log);
  stopViewersIn(a / "tmp");
}

// A temporary folder that is a file takes no image: no viewer starts there,
// plot and plotAll answer the plot commands' failure text, and the messages
// name the folder.
TEST_F(PlotRoad, TemporaryFolderThatIsAFileIsNamed) {
  std::ofstream(dir / "M_res.plt") << resultFile;
  std::ofstream(dir / "afile") << "a file";
  const int port = plottest::unusedPortPair();
  const std::string out = sessionIn(build, dir, dir / "afile",
                                    "setDataPort(" + std::to_string(port) +
                                        ");\nplot(M, {x});\nplotAll(M);\ngetErrorString();\n");
  EXPECT_EQ(countLines(out, "\"Unknown error while plotting\""), 2) << out << slurp(dir / "err.txt");
  EXPECT_NE(out.find("\"Error: The plot was not drawn: the plot viewer cannot write its image in " +
                     (dir / "afile").string() + " (it is not a folder)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(slurp(dir / "err.txt").find("the plot viewer cannot start in " + (dir / "afile").string()),
            std::string::npos);
}

// A temporary folder that does not exist takes no image either: no viewer
// starts (one would work in the session's own folder), the plot commands
// answer their failure text, the messages name the folder, and no image is
// written in the session's folder.
TEST_F(PlotRoad, TemporaryFolderThatDoesNotExistIsNamed) {
  std::ofstream(dir / "M_res.plt") << resultFile;
  const fs::path missing = dir / "nothere";
  const int port = plottest::unusedPortPair();
  const std::string out =
      sessionIn(build, dir, missing,
                "setDataPort(" + std::to_string(port) +
                    ");\nplot(M, {x});\nplotAll(M);\nplotParametric(M, time, x);\ngetErrorString();\n");
  EXPECT_EQ(countLines(out, "\"Unknown error while plotting\""), 3) << out << slurp(dir / "err.txt");
  EXPECT_NE(out.find("\"Error: The plot was not drawn: the plot viewer cannot write its image in " + missing.string() +
                     " (the folder does not exist)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(slurp(dir / "err.txt").find("the plot viewer cannot start in " + missing.string() + ": the folder does not exist"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(missing));
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_NE(entry.path().extension(), ".png") << entry.path();
}

// A session whose temporary folder it cannot write (run as another user
// than root where the test runs as root, as root does write there) starts
// a viewer there that can write no image: plot and plotAll answer the plot
// commands' failure text and the messages name the folder. A second
// session whose plot goes to that viewer is told the same, not that its
// image is written there.
TEST_F(PlotRoad, TemporaryFolderThatCannotBeWrittenIsNamed) {
  const fs::path ro = dir / "ro", b = dir / "b";
  fs::create_directories(b);
  fs::create_directories(ro);
  std::ofstream(dir / "M_res.plt") << resultFile;
  fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(dir, fs::perms::all);
  // As root, the session runs as nobody.
  const std::string as = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const std::string zub = (build / "bin" / "zub").string();
  if (std::system((as + "test -x '" + zub + "' -a ! -w '" + ro.string() + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no user here for whom " << ro << " cannot be written and who can run " << zub;
  const int port = plottest::unusedPortPair();
  const std::string plot =
      "setDataPort(" + std::to_string(port) + ");\nplot(M, {x});\nplotAll(M);\ngetErrorString();\n";
  std::ofstream(dir / "s.mos") << plot;
  const std::string cmd = "cd '" + dir.string() + "' && " + as + "env VORAZAZOVAV='" + build.string() + "' TMPDIR='" +
                          ro.string() + "' timeout 120 '" + zub + "' s.mos >out.txt 2>err.txt";
  std::system(cmd.c_str());
  const std::string named = "\"Error: The plot was not drawn: the plot viewer cannot write its image in " +
                            ro.string() + " (the folder cannot be written)\n";
  std::string out = slurp(dir / "out.txt");
  EXPECT_EQ(countLines(out, "\"Unknown error while plotting\""), 2) << out << slurp(dir / "err.txt");
  EXPECT_NE(out.find(named), std::string::npos) << out;
  out = sessionIn(build, dir, b, plot);
  EXPECT_EQ(countLines(out, "\"Unknown error while plotting\""), 2) << out << slurp(dir / "err.txt");
  EXPECT_NE(out.find(named), std::string::npos) << out;
  EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
  stopViewersIn(ro);
  EXPECT_TRUE(fs::is_empty(ro));
  EXPECT_FALSE(fs::exists(b / "plot1.png"));
  fs::permissions(ro, fs::perms::owner_all);
}

// The plot images and plot files in the root folder, where a viewer whose
// folder was removed, or a plot file without a folder, would put them.
std::vector<fs::path> plotFilesInRoot() {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/", ec)) {
    const std::string name = e.path().filename().string();
    if ((name.rfind("plot", 0) == 0 && e.path().extension() == ".png") || name.rfind("tmpPlot_", 0) == 0)
      found.push_back(e.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Those of now that were not there before: none is expected, and any is
// removed (the test wrote it).
void expectNoNewPlotFilesInRoot(const std::vector<fs::path>& before) {
  for (const fs::path& p : plotFilesInRoot())
    if (std::find(before.begin(), before.end(), p) == before.end()) {
      ADD_FAILURE() << "written in the root folder: " << p;
      std::error_code ec;
      fs::remove(p, ec);
    }
}

// The files of plots (images, plot files and their logs) under a folder.
std::vector<fs::path> plotFilesUnder(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() == ".png" || name.rfind("tmpPlot_", 0) == 0) found.push_back(e.path());
  }
  return found;
}

const std::string decayModel = "model D Real x(start = 1, fixed = true); equation der(x) = -x; end D;\n";

// A session that plotted, whose temporary folder is then removed (a cleaner
// of the temporary folders, the user): its viewer is still listening there,
// but every later plot replies the plot commands' failure text and names
// the folder, plot2 and plotParametric2 as well, and no image or plot file
// is written anywhere (the viewer wrote into / for want of a working
// directory).
TEST_F(PlotRoad, TemporaryFolderRemovedAfterAPlotIsNamed) {
  const std::vector<fs::path> before = plotFilesInRoot();
  const fs::path t = dir / "t";
  fs::create_directories(t);
  std::ofstream(dir / "D.mo") << decayModel;
  const int port = plottest::unusedPortPair();
  const std::string out = sessionIn(
      build, dir, t,
      "setDataPort(" + std::to_string(port) + "); loadFile(\"D.mo\"); simulate(D); plot(x); getErrorString();\n"
      "system(\"rm -rf " + t.string() + "\");\n"
      "plot(x); getErrorString(); plotAll(); getErrorString(); plotParametric(time, x); getErrorString();\n"
      "plot(D, {x}); getErrorString();\n"
      "plot2(x); getErrorString(); plotParametric2(time, x); getErrorString();\n");
  stopViewersIn(t);
  const std::string gone = "\"Error: The plot was not drawn: the plot viewer cannot write its image in " + t.string() +
                           " (the folder does not exist)\n\"\n";
  const std::string noFile = "\"Error: The plot was not drawn: its plot file cannot be written in " + t.string() +
                             "/zub-" + std::to_string(::getuid()) + " (the folder does not exist)\n\"\n";
  const std::string failed = "\"Unknown error while plotting\"\n";
  EXPECT_EQ(out, "true\ntrue\nrecord SimulationResult\n    resultFile = \"D_res.plt\"\nend SimulationResult;\n"
                 "true\n\"\"\n0\n" +
                     failed + gone + failed + gone + failed + gone + failed + gone + failed + noFile + failed + noFile)
      << slurp(dir / "err.txt");
  EXPECT_NE(slurp(dir / "err.txt").find("the plot viewer cannot write its image in " + t.string() +
                                        ": the folder does not exist"),
            std::string::npos)
      << slurp(dir / "err.txt");
  EXPECT_FALSE(fs::exists(t));
  EXPECT_TRUE(plotFilesUnder(dir).empty());
  expectNoNewPlotFilesInRoot(before);
}

// plot2 and plotParametric2 in a session whose TMPDIR does not exist (it
// has no private temporary directory) write no plot file anywhere, and
// name the folder.
TEST_F(PlotRoad, Plot2WithATemporaryFolderThatDoesNotExistIsNamed) {
  const std::vector<fs::path> before = plotFilesInRoot();
  const fs::path missing = dir / "nothere";
  std::ofstream(dir / "D.mo") << decayModel;
  const std::string out =
      sessionIn(build, dir, missing,
                "loadFile(\"D.mo\"); simulate(D); plot2(x); getErrorString(); plotParametric2(time, x); "
                "getErrorString(); setTempDirectoryPath(\"\"); plot2(x); getErrorString();\n");
  const std::string named = "\"Unknown error while plotting\"\n\"Error: The plot was not drawn: its plot file "
                            "cannot be written in " + missing.string() + " (the folder does not exist)\n\"\n";
  // Once the user sets the folder, the problem of the start is no longer
  // the one named.
  const std::string unset = "true\n\"Unknown error while plotting\"\n\"Error: The plot was not drawn: its plot "
                            "file cannot be written in the temporary directory (none is set)\n\"\n";
  EXPECT_EQ(out, "Error setting temppath in Kernel\ntrue\nrecord SimulationResult\n    resultFile = \"D_res.plt\"\n"
                 "end SimulationResult;\n" + named + named + unset)
      << slurp(dir / "err.txt");
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(plotFilesUnder(dir).empty());
  expectNoNewPlotFilesInRoot(before);
}

// A simulation with enableSendData streams its rows through the filter to
// the data port; plot2 of its result draws a PNG with bin/doPlot.
TEST_F(PlotRoad, SimulationStreamsRowsAndPlot2Draws) {
  Receiver receiver;
  ASSERT_TRUE(receiver.listening());
  int status = -1;
  std::ofstream(dir / "Decay.mo") << "model Decay\n  Real x(start = 1);\nequation\n  der(x) = -x;\nend Decay;\n";
  const std::string out = script(
      "loadFile(\"Decay.mo\");\n"
      "setDataPort(" + std::to_string(receiver.port()) + ");\nsetVariableFilter({x});\nenableSendData(true);\n"
      "simulate(Decay, stopTime = 1, numberOfIntervals = 4);\nplot2({x});\n", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("resultFile = \"Decay_res.plt\""), std::string::npos) << out << slurp(dir / "err.txt");
  EXPECT_EQ(out.substr(out.size() < 5 ? 0 : out.size() - 5), "true\n") << out;
  ASSERT_TRUE(receiver.waitClosed(1));
  std::vector<Message> f = receiver.connections()[0];
  ASSERT_EQ(f.size(), 7u);
  EXPECT_EQ(f[0].text(), "simulationDataStream-1.2");
  EXPECT_EQ(f[1].i32(), 2);
  EXPECT_EQ(f[1].text(), "time");
  EXPECT_EQ(f[1].text(), "x");
  for (int i = 0; i < 5; ++i) {
    Message m = f[2 + i];
    EXPECT_EQ(m.text(), "time");
    EXPECT_NEAR(m.f64(), 0.25 * i, 1e-12);
    EXPECT_EQ(m.text(), "x");
    EXPECT_NEAR(m.f64(), std::exp(-0.25 * i), 1e-3);
    EXPECT_TRUE(m.atEnd());
  }
  // The plot script drew the data sets into a PNG beside the plot file and
  // named it in the file's log.
  std::vector<fs::path> images;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().filename().string().rfind("tmpPlot_", 0) == 0 && e.path().extension() == ".png")
      images.push_back(e.path());
  ASSERT_EQ(images.size(), 1u);
  fs::path log = images[0];
  log.replace_extension(".log");
  EXPECT_EQ(slurp(log).find(images[0].string() + "\n") != std::string::npos, true) << slurp(log);
  EXPECT_GT(inkedPixels(images[0]), 2000);
  EXPECT_GT(bluePixels(images[0]), 100);
}

// The viewer itself: every stream kind, hold and the drawing commands, each
// image named on its standard output.
TEST_F(PlotRoad, ViewerDrawsEveryStream) {
  const int port = plottest::unusedPortPair();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::setenv("sendDataPort", std::to_string(port).c_str(), 1);
    if (!std::freopen("viewer.out", "w", stdout) || !std::freopen("viewer.err", "w", stderr)) ::_exit(126);
    ::execl((build / "bin" / "ext").c_str(), "ext", (char*)nullptr);
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  ::setenv("sendDataPort", std::to_string(port).c_str(), 1);
  ::setenv("VORAZAZOVAV", dir.c_str(), 1);  // no viewer to start there
  const fs::path out = dir / "viewer.out";
  auto wrote = [&](int k, int times) {
    const std::string line = "Wrote " + (dir / ("plot" + std::to_string(k) + ".png")).string() + "\n";
    for (int i = 0; i < 400; ++i) {
      const std::string text = slurp(out);
      int n = 0;
      for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
      if (n >= times) return true;
      ::usleep(50000);
    }
    return false;
  };
  // It listens once started.
  bool up = false;
  for (int i = 0; i < 200 && !up; ++i) {
    up = SendData::send_ptolemy_plot2("visual", "DataSet: a\n0,1\n1,3\n2,2\n");
    if (!up) ::usleep(50000);
  }
  ASSERT_TRUE(up) << slurp(dir / "viewer.err");
  EXPECT_TRUE(wrote(1, 1)) << slurp(out);
  const char* states[] = {"x"};
  const char* derivatives[] = {"der(x)"};
  ::setenv("sendDataFilter", "x", 1);
  SendData::open_simulation_stream(1, 0, states, derivatives, nullptr);
  for (int i = 0; i < 5; ++i) SendData::send_simulation_row("time " + std::to_string(i) + " x " + std::to_string(i * i));
  SendData::close_simulation_stream();
  ::unsetenv("sendDataFilter");
  EXPECT_TRUE(wrote(2, 1)) << slurp(out);
  // With hold on the next plot joins the current one; a drawing redraws it.
  EXPECT_EQ(SendData::send_hold(1), 1);
  EXPECT_TRUE(SendData::send_ptolemy_plot("DataSet: b\n0,5\n4,1\n", "held", "time", "", "linear", 1, 1, 0, 0, 1,
                                          "0.0,0.0,0.0,0.0"));
  EXPECT_TRUE(wrote(2, 2)) << slurp(out);
  EXPECT_EQ(SendData::send_draw_rect(1, 1, 3, 8, "red", -1, -1, -1, "yellow", -1, -1, -1), 1);
  EXPECT_TRUE(wrote(2, 3)) << slurp(out);
  EXPECT_EQ(SendData::send_hold(0), 1);
  const double values[] = {0, 1, 1, 2, 2, 0};
  EXPECT_EQ(SendData::stream_value_matrix(values, 3, 2), 1);
  EXPECT_TRUE(wrote(3, 1)) << slurp(out);
  for (int k = 1; k <= 3; ++k) EXPECT_GT(bluePixels(dir / ("plot" + std::to_string(k) + ".png")), 100) << k;
  EXPECT_EQ(slurp(dir / "viewer.err").find("ext:"), std::string::npos) << slurp(dir / "viewer.err");
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  ::unsetenv("sendDataPort");
  ::unsetenv("VORAZAZOVAV");
}

}  // namespace
