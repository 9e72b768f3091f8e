// The live stream of a running simulation, and the sender's settings.
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "senddata/SendData.hpp"
#include "senddata/SendData/internal.hpp"

namespace SendData {

using namespace detail;

namespace {

// One stream per process, empty until opened.
struct Stream {
  // Null means that no stream is open; send_simulation_row and close_simulation_stream both test
  // for it.
  Socket socket;
  std::unique_ptr<Frame> frame;
};
Stream& stream() {
  static Stream s;
  return s;
}

std::vector<std::string>& filter() {
  static std::vector<std::string> names;
  return names;
}

// Matches whole names, case included. Until set_send_filter has run the list is empty and nothing
// passes.
bool passes(const std::string& name) {
  const std::vector<std::string>& f = filter();
  return std::find(f.begin(), f.end(), name) != f.end();
}

// Only stored for callers to ask about; opening a stream and sending rows do not look at it.
bool sendEnabled = false;

}  // namespace

void set_send_filter(const std::string& text) {
  // Putting time in front lets it pass under every filter. "x|y" gives time, x and y; an empty
  // text leaves time alone. Blanks separate names as well as bars do.
  std::string words = "time|" + text;
  std::replace(words.begin(), words.end(), '|', ' ');
  std::vector<std::string>& f = filter();
  f.clear();
  for (const QString& w : QString::fromLatin1(words.c_str()).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
    f.push_back(w.toLatin1().toStdString());
}

void open_simulation_stream(int nx, int ny, const char* const* stateNames, const char* const* derivativeNames,
                            const char* const* algebraicNames) {
  // The port has to be set before connect_to_viewer runs below.
  const char* port = std::getenv("sendDataPort");
  if (port && *port) set_data_port(QByteArray(port).toInt());
  const char* text = std::getenv("sendDataFilter");
  set_send_filter(text && *text ? text : "");
  Stream& s = stream();
  s.socket.reset();
  s.frame = std::make_unique<Frame>();
  QTcpSocket* socket = nullptr;
  try {
    socket = connect_to_viewer(s.socket);
  } catch (const NoInstallation& e) {
    report("simulation runtime: " + e.message + "\n");
  }
  // Reached both after the exception and after a plain failure. The slot may still hold an
  // unconnected socket, so it is emptied to make later rows be dropped.
  if (!socket) {
    s.socket.reset();
    report("simulation runtime: error, could not open socket to plotter!\n");
    return;
  }
  Frame& f = *s.frame;
  f.out() << QString("simulationDataStream-1.2");
  write_frame(*socket, f);
  QStringList names{"time"};
  auto add = [&](const char* const* table, int n) {
    // A null table or a null entry is skipped.
    for (int i = 0; table && i < n; ++i)
      if (table[i] && passes(table[i])) names << QString::fromLatin1(table[i]);
  };
  add(stateNames, nx);
  add(derivativeNames, nx);
  add(algebraicNames, ny);
  // The count goes before the names, which is why they are gathered first. States x and y under
  // the filter "x" give 2: time and x.
  f.out() << (qint32)names.size();
  for (const QString& name : names) f.out() << name;
  write_frame(*socket, f);
}

// A stream that found no viewer has nowhere to write: its rows are dropped.
void send_simulation_row(const std::string& row) {
  Stream& s = stream();
  if (!s.socket || !s.frame) return;
  const QStringList words = QString::fromLatin1(row.c_str()).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
  Frame& f = *s.frame;
  // A last name without its number ends the row.
  for (qsizetype i = 0; i + 1 < words.size(); i += 2) {
    const std::string name = words[i].toLatin1().toStdString();
    const double value = words[i + 1].toDouble();
    // With the filter "x", the row "time 0.5 x 1.25 y 3" sends time 0.5 and x 1.25. A value that
    // is not a number is sent as 0.
    if (passes(name)) f.out() << words[i] << value;
  }
  write_frame(*s.socket, f);
}

void close_simulation_stream() {
  Stream& s = stream();
  // The socket is finished before it is destroyed, so that rows still waiting get written.
  if (s.socket) finish(*s.socket);
  s.socket.reset();
  s.frame.reset();
}

void set_send_enabled(int value) { sendEnabled = value != 0; }
bool send_enabled() { return sendEnabled; }

int sleep_ms(int milliseconds) {
  // A negative number cast to unsigned long would become an enormous wait, so only positive ones
  // sleep.
  if (milliseconds > 0) QThread::msleep((unsigned long)milliseconds);
  return 1;
}

}  // namespace SendData
