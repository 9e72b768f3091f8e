// The plot streams of the compiler's plot commands: a plot text parsed into
// columns and sent as a description and one message per time value.
#include <QColor>
#include <QDir>
#include <QHostAddress>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "senddata/SendData.hpp"
#include "senddata/SendData/internal.hpp"

namespace SendData {

using namespace detail;

namespace {

// The columns of a plot text; the first is the horizontal axis, the time
// unless the text names another data set for it.
struct Parsed {
  std::vector<std::string> names{"time"};
  std::vector<std::vector<double>> columns{1};
};

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string trimmed(const std::string& s) {
  const char* blanks = " \t\r\n\v\f";
  const size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// A number in the C locale; a text that is not one gives 0.
double number(const std::string& s) {
  bool ok = false;
  const double v = QByteArray::fromStdString(trimmed(s)).toDouble(&ok);
  return ok ? v : 0.0;
}

// The time values come from the data lines of the first data set that has
// any; every data set contributes the value after the last comma of its
// lines.
Parsed parse(const std::string& text) {
  Parsed p;
  bool timeOpen = true;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = trimmed(text.substr(at, end - at));
    at = end + 1;
    // The name of the horizontal column where it is not the time.
    if (startsWith(line, "#HorizontalDataSet: ")) {
      const std::string name = trimmed(line.substr(20));
      if (!name.empty()) p.names[0] = name;
      continue;
    }
    if (line.empty() || startsWith(line, "#") || startsWith(line, "TitleText")) continue;
    if (startsWith(line, "DataSet")) {
      const size_t colon = line.rfind(": ");
      p.names.push_back(colon == std::string::npos ? line : line.substr(colon + 2));
      p.columns.emplace_back();
      if (!p.columns[0].empty()) timeOpen = false;
      continue;
    }
    if (timeOpen) p.columns[0].push_back(number(line.substr(0, line.find(','))));
    const size_t last = line.rfind(',');
    p.columns.back().push_back(number(last == std::string::npos ? line : line.substr(last + 1)));
  }
  return p;
}

// The number of rows: the time values, cut to the shortest data set, each
// one that is shorter named on standard error.
size_t rowCount(const Parsed& p) {
  size_t rows = p.columns[0].size();
  for (size_t j = 1; j < p.columns.size(); ++j)
    if (p.columns[j].size() < p.columns[0].size()) {
      report("simulation runtime: data set " + p.names[j] + " has fewer values than the time vector\n");
      if (p.columns[j].size() < rows) rows = p.columns[j].size();
    }
  return rows;
}

// "%.15g" in the C locale.
std::string shortest(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  return std::string(buf, r.ptr);
}

void appendRow(Frame& f, const Parsed& p, size_t i) {
  f.out() << (qint32)p.names.size();
  for (size_t j = 0; j < p.names.size(); ++j) f.out() << latin1(p.names[j]) << p.columns[j][i];
}

void reportNoViewer() {
  std::string path;
  try {
    path = plot_viewer_path();
  } catch (const NoInstallation&) {
  }
  report("simulation runtime: error, could not connect to Plot Viewer socket!\n"
         "simulation runtime: please try to run the Plot Viewer manually: " + path + "\n");
}

// The viewer's socket for one plot, or nullptr after the report.
QTcpSocket* open(Socket& slot) {
  QTcpSocket* socket = nullptr;
  try {
    socket = connect_to_viewer(slot);
  } catch (const NoInstallation& e) {
    report("simulation runtime: " + e.message + "\n");
    return nullptr;
  }
  if (!socket) reportNoViewer();
  return socket;
}

// This process's folder of images: the one a viewer it starts works in.
QString ownFolder() { return QDir(QDir::tempPath()).canonicalPath(); }

// The folder of the viewer that received the last plot, when it is not this
// process's own; empty otherwise.
std::string& foreignFolder() {
  static std::string folder;
  return folder;
}

// A viewer's answer to the question for its folder: the folder (empty
// when none came in time, a viewer that does not answer), whether it can
// write an image there (taken as so when the answer does not say), and
// whether the folder is still there (it may have been removed while the
// viewer ran).
struct ViewerFolder {
  QString folder;
  bool writable = true;
  bool exists = true;
};

ViewerFolder answeredFolder(QTcpSocket& socket) {
  QByteArray bytes;
  for (int waits = 0; waits < 5; ++waits) {
    bytes += socket.readAll();
    if (bytes.size() >= 4) {
      const uchar* b = reinterpret_cast<const uchar*>(bytes.constData());
      const quint32 size = (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
      if (size > (1u << 20)) return {};
      if ((quint32)bytes.size() >= 4 + size) {
        QDataStream in(bytes.mid(4, size));
        in.setVersion(8);
        ViewerFolder answer;
        in >> answer.folder;
        if (in.status() != QDataStream::Ok) return {};
        // 1 writable, 0 not, -1 the folder does not exist any more.
        qint32 writable = 1;
        in >> writable;
        answer.writable = in.status() != QDataStream::Ok || writable > 0;
        answer.exists = in.status() != QDataStream::Ok || writable >= 0;
        return answer;
      }
    }
    if (socket.state() != QAbstractSocket::ConnectedState) break;
    socket.waitForReadyRead(100);
  }
  return {};
}

// The folder of the viewer listening on the command port, asked on a
// connection of its own (the plot stream stays as it is); empty when
// nobody answers there.
ViewerFolder viewerFolder() {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress(QHostAddress::LocalHost), (quint16)command_port(), QIODevice::ReadWrite);
  if (!socket.waitForConnected(500)) return {};
  Frame f;
  f.out() << QString("folder-1.0");
  if (write_frame(socket, f) != 0) return {};
  const ViewerFolder answer = answeredFolder(socket);
  socket.disconnectFromHost();
  if (socket.state() == QAbstractSocket::ConnectedState) socket.waitForDisconnected(500);
  return answer;
}

// Writes one message; a failure is reported with the numbers of its two
// steps and the socket's error text.
bool send(QTcpSocket& socket, Frame& f, int writeCode) {
  const int failed = write_frame(socket, f);
  if (failed)
    report("simulation runtime: error writing to socket " + std::to_string(writeCode + failed - 1) + ": " +
           socket.errorString().toStdString() + "!\n");
  return failed == 0;
}

}  // namespace

bool send_ptolemy_plot(const std::string& text, const std::string& title, const std::string& xLabel,
                       const std::string& yLabel, const std::string& interpolation, int legend, int grid,
                       int logX, int logY, int points, const std::string& range) {
  unwritable_folder() = {};
  Socket slot;
  QTcpSocket* socket = open(slot);
  if (!socket) return false;
  const Parsed p = parse(text);
  const size_t rows = rowCount(p);
  if (!socket->isValid())
    report("simulation runtime: Socket doesn't appear to be valid: " + socket->errorString().toStdString() + "!\n");
  Frame f;
  f.out() << QString("ptolemyDataStream-1.2");
  bool ok = send(*socket, f, 1);
  f.out() << latin1(title) << latin1(xLabel) << latin1(yLabel) << (qint32)legend << (qint32)grid << (qint32)logX
          << (qint32)logY << latin1(interpolation) << (qint32)points << latin1(range) << (qint32)p.names.size();
  for (const std::string& name : p.names) f.out() << latin1(name) << QColor(Qt::color0);
  ok = send(*socket, f, 3) && ok;
  for (size_t i = 0; i < rows; ++i) {
    appendRow(f, p, i);
    ok = send(*socket, f, 5) && ok;
  }
  socket->disconnectFromHost();
  if (socket->state() == QAbstractSocket::ConnectedState) socket->waitForDisconnected(-1);
  const ViewerFolder answer = ok ? viewerFolder() : ViewerFolder{};
  if (!answer.folder.isEmpty() && !answer.writable) {
    // Nothing is written there: no folder to point to, but the one to name.
    const std::string why = answer.exists ? "the folder cannot be written" : "the folder does not exist";
    report("simulation runtime: the plot viewer cannot write its image in " + answer.folder.toStdString() + ": " +
           why + "\n");
    unwritable_folder() = {answer.folder.toStdString(), why};
  }
  foreignFolder() = answer.writable && !answer.folder.isEmpty() && answer.folder != ownFolder()
                        ? answer.folder.toStdString()
                        : std::string();
  return ok;
}

std::string foreign_plot_folder() { return foreignFolder(); }

UnwritableFolder unwritable_plot_folder() { return {unwritable_folder().folder, unwritable_folder().why}; }

bool send_ptolemy_plot2(const std::string& label, const std::string& text) {
  Socket slot;
  QTcpSocket* socket = open(slot);
  if (!socket) return false;
  const Parsed p = parse(text);
  const size_t rows = rowCount(p);
  Frame f;
  f.out() << QString("ptolemyDataStream");
  bool ok = write_frame(*socket, f) == 0;
  f.out() << latin1(label) << (qint32)p.names.size();
  for (const std::string& name : p.names) f.out() << latin1(name);
  ok = write_frame(*socket, f) == 0 && ok;
  for (size_t i = 0; i < rows; ++i) {
    appendRow(f, p, i);
    ok = write_frame(*socket, f) == 0 && ok;
  }
  finish(*socket);
  return ok;
}

int plot_result_variable(const std::string& variable, const std::string& fileName, const std::string& title,
                         const std::string& xLabel, const std::string& yLabel, bool legend, bool grid, bool logX,
                         bool logY, const std::string& interpolation, bool points, const std::string& range) {
  const char* home = std::getenv("VORAZAZOVAV");
  std::string folder = home && *home ? home : ".";
  if (QDir(QString::fromStdString(folder + "/tmp")).exists()) folder += "/tmp";
  std::string result = fileName;
  if (result.empty()) {
    std::ifstream current(folder + "/currentSimulation", std::ios::binary);
    std::getline(current, result);
    result = trimmed(result);
  }
  std::string text = "#Ptolemy Plot generated by Kestova\nTitleText: Plot by Kestova\nDataSet: " + variable + "\n";
  std::ifstream in(folder + "/" + result + "_res.plt", std::ios::binary);
  std::string current;
  for (std::string raw; std::getline(in, raw);) {
    const std::string line = trimmed(raw);
    if (line.empty() || startsWith(line, "#") || startsWith(line, "TitleText:") || startsWith(line, "XLabel:") ||
        startsWith(line, "YLabel:"))
      continue;
    if (startsWith(line, "DataSet:")) {
      const size_t first = line.find(": ");
      const size_t second = first == std::string::npos ? first : line.find(": ", first + 2);
      current = first == std::string::npos ? ""
                : second == std::string::npos ? line.substr(first + 2)
                                              : line.substr(first + 2, second - first - 2);
      continue;
    }
    if (current != variable) continue;
    const size_t c1 = line.find(',');
    const size_t c2 = c1 == std::string::npos ? c1 : line.find(',', c1 + 1);
    const double x = number(line.substr(0, c1));
    const double y = c1 == std::string::npos ? 0.0 : number(line.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1));
    text += shortest(x);
    text += ',';
    text += shortest(y);
    text += '\n';
  }
  send_ptolemy_plot(text, title, xLabel, yLabel, interpolation, legend ? 1 : 0, grid ? 1 : 0, logX ? 1 : 0,
                    logY ? 1 : 0, points ? 1 : 0, range);
  return 1;
}

}  // namespace SendData
