// System: small process-wide state (flags of the simplified-class
// translation, the template counter, class names, the root slot, trace), the
// clocks, value interpolation in a result timeline and the plot hand-off.
#include <cmath>
#include <charconv>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "base/RuntimeOptions.hpp"
#include "senddata/SendData.hpp"
#include "platform/System.hpp"
#include "platform/System/internal.hpp"
#include "base/Union.hpp"

namespace System {

namespace {

struct ProcessState {
  bool hasExpandableConnectors = false;
  bool hasInnerOuterDefinitions = false;
  long tmpCounter = 0;
  std::optional<std::string> classNamesForSimulation;
  std::any root = 0L;
};

ProcessState& state() {
  static ProcessState s;
  return s;
}

// "%f" in the C locale, whatever locale a library has set.
std::string fixed6(double x) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 6);
  return std::string(buf, r.ptr);
}

}  // namespace

void detail::resetProcessState() { state() = ProcessState{}; }

namespace {

struct PlotHandOff {
  std::function<bool(const PlotSend&)> sender;
  bool delivered = false;
  std::string folderElsewhere;
  UnwritablePlotFolder unwritable;
};

PlotHandOff& plotHandOff() {
  static auto* h = new PlotHandOff;
  return *h;
}

}  // namespace

void resetState() {
  plotHandOff() = PlotHandOff{};
  detail::clearHandleTable(true);
  detail::resetCompilerSettings();
  detail::resetProcessState();
}

void setHasExpandableConnectors(bool b) { state().hasExpandableConnectors = b; }
bool getHasExpandableConnectors() { return state().hasExpandableConnectors; }
void setHasInnerOuterDefinitions(bool b) { state().hasInnerOuterDefinitions = b; }
bool getHasInnerOuterDefinitions() { return state().hasInnerOuterDefinitions; }

long tmpTick() { return state().tmpCounter++; }
void tmpTickReset(long n) { state().tmpCounter = n; }

void setClassNamesForSimulation(const std::string& names) {
  state().classNamesForSimulation = names;
}

std::string getClassNamesForSimulation() {
  const auto& names = state().classNamesForSimulation;
  return names ? *names : std::string("{}");
}

void addToRoots(const std::string& /*name*/, std::any value) {
  if (RuntimeOptions::traceFlag()) {
    std::fputs("System__addToRoots\n", stderr);
    std::fflush(stderr);
  }
  state().root = std::move(value);
}

std::any getFromRoots(const std::string& /*name*/) {
  if (RuntimeOptions::traceFlag()) {
    std::fputs("System__getFromRoots\n", stderr);
    std::fflush(stderr);
  }
  return state().root;
}

void enableTrace() {
  RuntimeOptions::setTraceFlag(true);
  std::fputs("System__enableTrace\n", stderr);
  std::fflush(stderr);
}

void disableTrace() {
  if (RuntimeOptions::traceFlag()) {
    std::fputs("System__disableTrace\n", stderr);
    std::fflush(stderr);
  }
  RuntimeOptions::setTraceFlag(false);
}

double cpuTime() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double getCurrentTime() {
  struct timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::string getCurrentTimeStr() {
  std::time_t now = std::time(nullptr);
  struct tm local;
  char buf[64];
  if (!::localtime_r(&now, &local) || !::asctime_r(&local, buf)) return "\n";
  return buf;
}

double getVariableValue(double t, const std::vector<double>& times,
                        const std::vector<double>& values) {
  // The walk interpolates between two rows of the run: a time before the
  // first row is outside the run as a time after the last one is (the run
  // need not start at 0, and it had no value before its start). An event
  // writes two rows at its time, the values before it and after it: at that
  // time the value is the one after it, the last row of the time. The time
  // of an event is where the integrator located it, which may lie a few
  // rounding units after the time asked for it (time >= 0.75 found at
  // 0.750000000000018): a time that close before an event is the event's.
  // A time as close past the last row is the stop time's (0.1*3 after a
  // run to 0.3, as a sweep adding 0.1 meets it).
  double pt = 0.0, pv = 0.0;
  size_t n = std::min(times.size(), values.size());
  const double span = n > 0 ? std::fabs(times[n - 1] - times[0]) : 0.0;
  for (size_t i = 0; i + 1 < n; ++i)
    if (t < times[i] && times[i + 1] == times[i] && times[i] - t <= 1e-12 * (std::fabs(times[i]) + span)) {
      t = times[i];
      break;
    }
  if (n > 0 && t > times[n - 1] && t - times[n - 1] <= 1e-12 * (std::fabs(times[n - 1]) + span)) t = times[n - 1];
  for (size_t i = 0; i < n; ++i) {
    double tn = times[i], vn = values[i];
    if (t == tn) {
      while (i + 1 < n && times[i + 1] == tn) vn = values[++i];
      return vn;
    }
    if (i > 0 && pt <= t && t <= tn) return pv + (vn - pv) / (tn - pt) * (t - pt);
    pt = tn;
    pv = vn;
  }
  std::string warning = "\n WARNING: timestamp(" + fixed6(t) + ") outside simulation timeline \n";
  std::fputs(warning.c_str(), stdout);
  std::fflush(stdout);
  fail();
}

namespace {

bool handOff(const PlotSend& plot) {
  PlotHandOff& h = plotHandOff();
  h.delivered = false;
  h.folderElsewhere.clear();
  h.unwritable = {};
  if (h.sender) {
    h.delivered = h.sender(plot);
  } else if (plot.visual) {
    h.delivered = SendData::send_ptolemy_plot2(plot.data, plot.text);
  } else {
    h.delivered = SendData::send_ptolemy_plot(plot.data, plot.title, plot.xLabel, plot.yLabel, plot.interpolation,
                                    plot.legend ? 1 : 0, plot.grid ? 1 : 0, plot.logX ? 1 : 0,
                                    plot.logY ? 1 : 0, plot.points ? 1 : 0, plot.range);
    if (h.delivered) h.folderElsewhere = SendData::foreign_plot_folder();
    const SendData::UnwritableFolder unwritable = SendData::unwritable_plot_folder();
    h.unwritable = {unwritable.folder, unwritable.why};
  }
  return h.delivered;
}

}  // namespace

bool sendPtolemyplotDataset(const std::string& a1, const std::string& a2, const std::string& a3,
                            bool a4, bool a5, bool a6, bool a7, const std::string& a8,
                            const std::string& a9, bool a10, const std::string& a11) {
  PlotSend plot;
  plot.data = a1;
  plot.interpolation = a2;
  plot.title = a3;
  plot.legend = a4;
  plot.grid = a5;
  plot.logX = a6;
  plot.logY = a7;
  plot.xLabel = a8;
  plot.yLabel = a9;
  plot.points = a10;
  plot.range = a11;
  return handOff(plot);
}

bool sendPtolemyplotDataset2(const std::string& a1, const std::string& a2) {
  PlotSend plot;
  plot.visual = true;
  plot.data = a1;
  plot.text = a2;
  return handOff(plot);
}

bool plotDelivered() { return plotHandOff().delivered; }

std::string plotFolderElsewhere() { return plotHandOff().folderElsewhere; }

UnwritablePlotFolder plotFolderUnwritable() { return plotHandOff().unwritable; }

void setPlotSender(std::function<bool(const PlotSend&)> sender) { plotHandOff().sender = std::move(sender); }

std::string getVariableNames(const std::string& file) {
  const long size = SendData::count_ptolemy_variable_names(file);
  require(size > 0);
  std::vector<char> buffer((size_t)size + 1, '\0');
  SendData::read_ptolemy_variable_names(file, buffer.data());
  return buffer.data();
}

void enableSendData(bool enable) { ::setenv("enableSendData", enable ? "1" : "0", 1); }

void setDataPort(long port) { ::setenv("sendDataPort", std::to_string(port).c_str(), 1); }

void setVariableFilter(const std::string& filter) {
  ::setenv("sendDataFilter", filter.c_str(), 1);
}

}  // namespace System
