// The plot commands: the data sets of variables of a result file handed to
// the plot data sender with the plot options, or written to a plot file in
// the private temporary directory for the installation's doPlot script.
// A plot answers true only when it reached a viewer (or the script ran and
// succeeded); the error replies are texts.
#include "model/Exp.hpp"
#include "model/ValuesUtil.hpp"
#include "interactive/CevalScript/internal.hpp"
// The visualisation types of a class (the query interface's own header).
#include "interactive/Interactive/query.hpp"
#include "base/Builtin.hpp"
#include "base/Settings.hpp"
#include "interactive/SimulationResults.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"
#include "util/Util.hpp"
#include "model/Error.hpp"

namespace CevalScript::detail {

namespace {

const std::string plotTitleLine = "Plot by Kestova";

Answer reply(const Command& c, const std::string& text) { return c.answer(Values::STRING{text}); }
Answer plotted(const Env::Cache& cache, const Command& c) { return {cache, Values::BOOL{true}, c.st}; }

// The eleven plot options from position first on; fails unless each
// position holds a constant of its kind (the ranges are any expression).
struct PlotOptions {
  std::string interpolation, title, xLabel, yLabel;
  bool legend, grid, logX, logY, points;
  DAE::Exp xRange, yRange;
};

PlotOptions plotOptions(const Command& c, size_t first) {
  requireArity(c, first + 11);
  return PlotOptions{stringArg(c, first),     stringArg(c, first + 1),  stringArg(c, first + 6),
                     stringArg(c, first + 7), boolArg(c, first + 2),    boolArg(c, first + 3),
                     boolArg(c, first + 4),   boolArg(c, first + 5),    boolArg(c, first + 8),
                     c.args[first + 9],       c.args[first + 10]};
}

std::vector<std::string> withTime(const std::vector<std::string>& names) {
  return Util::listUnionElt(std::string("time"), names);
}

// The data sets of the names; when they cannot be read the reader's reason
// is queued, unless quiet (a case that reads again what an earlier case
// could not).
Values::Value read(const std::string& file, const std::vector<std::string>& names, bool quiet = false) {
  try {
    return SimulationResults::readPtolemyplotDataset(file, names, 0);
  } catch (const Failure&) {
    if (!quiet) queueResultReadFailure();
    throw;
  }
}

std::string classResultFile(const Absyn::Path& path) { return Absyn::pathString(path) + "_res.plt"; }

// Hands the plot to the sender; fails when it reached no viewer, or when
// its image cannot be written (the folder named in the messages).
void send(const Values::Value& data, const std::vector<std::string>& names, const PlotOptions& o) {
  const std::string xRange = Exp::printExpStr(o.xRange);
  const std::string yRange = Exp::printExpStr(o.yRange);
  ValuesUtil::sendPtolemyplotDataset(data, names, plotTitleLine, o.interpolation, o.title, o.legend, o.grid,
                                     o.logX, o.logY, o.xLabel, o.yLabel, o.points, xRange, yRange);
  const System::UnwritablePlotFolder unwritable = System::plotFolderUnwritable();
  if (!unwritable.folder.empty()) {
    Error::addMessage(Error::PLOT_IMAGE_NOT_WRITTEN, {unwritable.folder, unwritable.why});
    fail();
  }
  require(System::plotDelivered());
  // Drawn all the same, but where the user would not look for it.
  const std::string elsewhere = System::plotFolderElsewhere();
  if (!elsewhere.empty())
    print(" WARNING: the plot went to the plot viewer of another session listening on the data port: its image is "
          "written in " + elsewhere + "\n");
}

// The folder of the plot files, the private temporary directory; fails
// with the folder named where there is none: none could be had at the
// start (a TMPDIR that does not exist), or it was removed since. The plot
// file is then written nowhere else.
std::string plotFileFolder() {
  std::string dir = Settings::getTempDirectoryPath();
  if (dir.empty()) {
    const Settings::TempDirectoryProblem p = Settings::tempDirectoryProblem();
    if (p.folder.empty())
      Error::addMessage(Error::PLOT_FILE_NOT_WRITTEN, {"the temporary directory", "none is set"});
    else
      Error::addMessage(Error::PLOT_FILE_NOT_WRITTEN, {p.folder, p.why});
    fail();
  }
  std::string named = dir;
  while (named.size() > 1 && named.back() == '/') named.pop_back();
  if (System::directoryExists(named) != 0) {
    Error::addMessage(Error::PLOT_FILE_NOT_WRITTEN,
                      {named, System::regularFileExists(named) == 0 ? "it is not a folder" : "the folder does not exist"});
    fail();
  }
  return dir;
}

// Writes the plot file and runs H/bin/doPlot on it, started with an
// argument vector, its output beside the file; fails when the installation
// is not set, the file has no folder or cannot be written, or the script
// cannot start or ends with a status other than 0.
void script(const Values::Value& data, const std::vector<std::string>& names) {
  const std::string home = System::trim(Settings::getInstallationDirectoryPath(), "\"");
  const std::string d = System::pathDelimiter();
  const std::string doPlot = home + d + "bin" + d + "doPlot";
  const std::string dir = plotFileFolder();
  const std::string stem = dir + d + "tmpPlot_" + std::to_string(tick());
  ValuesUtil::writePtolemyplotDataset(stem + ".plt", data, names, plotTitleLine);
  require(System::runProgram({doPlot, stem + ".plt"}, stem + ".log") == 0);
}

// Sends as send does; a plot whose image cannot be written is answered
// with the plot commands' failure text, any other failure fails.
std::optional<Answer> sendOrUnwritten(const Command& c, const Values::Value& data,
                                      const std::vector<std::string>& names, const PlotOptions& o) {
  try {
    send(data, names, o);
    return std::nullopt;
  } catch (const Failure&) {
    if (System::plotFolderUnwritable().folder.empty()) throw;
  }
  return reply(c, "Unknown error while plotting");
}

bool resultExists(const Command& c) {
  try {
    currentResultFile(c, ReportMode::QUIET);
    return true;
  } catch (const Failure&) {
    return false;
  }
}

// The names of the arguments, each a code-quoted variable name.
std::vector<std::string> argumentNames(const Command& c) {
  std::vector<std::string> names;
  for (const DAE::Exp& e : c.args) names.push_back(variableName(e));
  return names;
}

// The later cases of plot and plot2 (variables first): why the variables of
// the current result were not plotted.
Answer notPlotted(const Command& c) {
  try {
    const std::vector<std::string> names = withTime(variableNames(c.args[0]));
    auto [cache, file] = currentResultFile(c, c.mode);
    try {
      read(file, names, true);
    } catch (const Failure&) {
      return {cache, Values::STRING{"Error reading the simulation result."}, c.st};
    }
  } catch (const Failure&) {
  }
  try {
    withTime(variableNames(c.args[0]));
    if (!resultExists(c)) return reply(c, "No simulation result to plot.");
  } catch (const Failure&) {
  }
  return reply(c, "Unknown error while plotting");
}

// plot and plot2 of variables of the current result: the data read once
// and delivered. A result that cannot be read is answered at once (what the
// later cases would answer), so that the reader reports a missing variable
// once; any other failure goes on to those cases.
template <class Deliver>
Answer plotCurrentResult(const Command& c, Deliver deliver) {
  try {
    const std::vector<std::string> names = withTime(variableNames(c.args[0]));
    auto [cache, file] = currentResultFile(c, c.mode);
    if (const std::optional<std::string> why = stoppedWithoutRows(file)) return {cache, Values::STRING{*why}, c.st};
    Values::Value data;
    try {
      data = read(file, names);
    } catch (const Failure&) {
      return {cache, Values::STRING{"Error reading the simulation result."}, c.st};
    }
    deliver(data, names);
    return plotted(cache, c);
  } catch (const Failure&) {
  }
  return notPlotted(c);
}

Answer plotWithClass(const Command& c) {
  const Absyn::Path& path = classArg(c, 0);
  const std::vector<std::string> names = withTime(variableNames(c.args[1]));
  const PlotOptions o = plotOptions(c, 2);
  Values::Value data;
  try {
    data = read(classResultFile(path), names);
  } catch (const Failure&) {
    return reply(c, "Error reading the simulation result.");
  }
  if (std::optional<Answer> unwritten = sendOrUnwritten(c, data, names, o)) return *unwritten;
  return c.answer(Values::BOOL{true});
}

Answer plot(const Command& c) {
  if (c.args.size() == 13) return plotWithClass(c);
  const PlotOptions o = plotOptions(c, 1);
  if (!c.args[0].is<DAE::ARRAY>()) fail();
  return plotCurrentResult(c, [&o](const Values::Value& data, const std::vector<std::string>& names) {
    send(data, names, o);
  });
}

// The data-set names of a result file, in file order; the names text puts a
// blank before each name, so the empty pieces are no names.
std::vector<std::string> fileVariableNames(const std::string& file) {
  std::vector<std::string> names;
  for (std::string& n : Util::stringSplitAtChar(System::getVariableNames(file), " "))
    if (!n.empty()) names.push_back(std::move(n));
  return names;
}

Answer plotAll(const Command& c) {
  const bool hasClass = c.args.size() == 12;
  const PlotOptions o = plotOptions(c, hasClass ? 1 : 0);
  Env::Cache cache = c.cache;
  std::string file;
  if (hasClass) {
    file = classResultFile(classArg(c, 0));
  } else {
    std::tie(cache, file) = currentResultFile(c, c.mode);
    if (const std::optional<std::string> why = stoppedWithoutRows(file)) return {cache, Values::STRING{*why}, c.st};
  }
  std::vector<std::string> names;
  try {
    names = fileVariableNames(file);
  } catch (const Failure&) {
    return {cache, Values::STRING{"Error reading the simulation result."}, c.st};
  }
  // A file whose data sets cannot be read is answered as plot answers it.
  Values::Value data;
  try {
    data = read(file, names);
  } catch (const Failure&) {
    return {cache, Values::STRING{"Error reading the simulation result."}, c.st};
  }
  if (std::optional<Answer> unwritten = sendOrUnwritten(c, data, names, o))
    return {cache, std::get<1>(*unwritten), c.st};
  return plotted(cache, c);
}

Answer plot2(const Command& c) {
  requireArity(c, 1);
  return plotCurrentResult(c, script);
}

// The typed forms: (class, variables, options) and (variables, options).
Answer plotParametricTyped(const Command& c) {
  const bool hasClass = c.args.size() == 13;
  if (!hasClass && c.args.size() != 12) fail();
  const size_t vars = hasClass ? 1 : 0;
  const std::vector<std::string> names = variableNames(c.args[vars]);
  require(names.size() >= 2);
  const PlotOptions o = plotOptions(c, vars + 1);
  if (hasClass) {
    send(read(classResultFile(classArg(c, 0)), names), names, o);
    return c.answer(Values::BOOL{true});
  }
  auto [cache, file] = currentResultFile(c, c.mode);
  if (const std::optional<std::string> why = stoppedWithoutRows(file)) return {cache, Values::STRING{*why}, c.st};
  send(read(file, names), names, o);
  return plotted(cache, c);
}

// The cases of a list of variable names that report why it is not
// plotted: tried by plotParametric (missing result first) and
// plotParametric2 (name count first); each fails when its condition does
// not hold.
std::optional<Answer> noResult(const Command& c) {
  try {
    argumentNames(c);
    if (!resultExists(c)) return reply(c, "No simulation result to plot.");
  } catch (const Failure&) {
  }
  return std::nullopt;
}

std::optional<Answer> tooFewNames(const Command& c) {
  try {
    if (argumentNames(c).size() < 2) return reply(c, "Error: Less than two variables given to plotParametric.");
  } catch (const Failure&) {
  }
  return std::nullopt;
}

std::optional<Answer> unreadable(const Command& c) {
  try {
    const std::vector<std::string> names = argumentNames(c);
    auto [cache, file] = currentResultFile(c, c.mode);
    try {
      read(file, names, true);
    } catch (const Failure&) {
      return Answer{cache, Values::STRING{"Error reading the simulation result."}, c.st};
    }
  } catch (const Failure&) {
  }
  return std::nullopt;
}

Answer plotParametric(const Command& c) {
  try {
    return plotParametricTyped(c);
  } catch (const Failure&) {
  }
  if (auto a = noResult(c)) return *a;
  if (auto a = tooFewNames(c)) return *a;
  if (auto a = unreadable(c)) return *a;
  if (auto a = noResult(c)) return *a;
  return reply(c, "Unknown error while plotting");
}

Answer plotParametric2(const Command& c) {
  try {
    const std::vector<std::string> names = argumentNames(c);
    require(names.size() >= 2);
    auto [cache, file] = currentResultFile(c, c.mode);
    script(read(file, names), names);
    return plotted(cache, c);
  } catch (const Failure&) {
  }
  if (auto a = tooFewNames(c)) return *a;
  if (auto a = unreadable(c)) return *a;
  if (auto a = noResult(c)) return *a;
  return reply(c, "Unknown error while plotting");
}

// The data sets that the class's elements of the visualisation types name
// in its result file, handed to the sender's visualisation variant; fails
// when any step fails, a viewer not reached included.
Answer visualize(const Command& c) {
  requireArity(c, 1);
  const Absyn::Path& path = classArg(c, 0);
  print("visualize(model)\n");
  const std::string text = Interactive::getElementsOfVisType(path, c.st.program);
  const std::string file = classResultFile(path);
  const std::vector<std::string> names = withTime(SimulationResults::readPtolemyplotVariables(file, text));
  ValuesUtil::sendPtolemyplotDataset2(read(file, names), names, text, plotTitleLine);
  require(System::plotDelivered());
  return c.answer(Values::BOOL{true});
}

}  // namespace

std::optional<Answer> plotCommand(const std::string& name, const Command& c) {
  if (name == "plot") return plot(c);
  if (name == "plotAll") return plotAll(c);
  if (name == "plot2") return plot2(c);
  if (name == "plotParametric") return plotParametric(c);
  if (name == "plotParametric2") return plotParametric2(c);
  if (name == "visualize") return visualize(c);
  return std::nullopt;
}

}  // namespace CevalScript::detail
