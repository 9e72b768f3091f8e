// Colours, the hold and drawing commands, and a matrix of values as a plot:
// the messages on the process-wide sockets.
#include <QColor>

#include <algorithm>
#include <cctype>

#include "senddata/SendData.hpp"
#include "senddata/SendData/internal.hpp"

namespace SendData {

using namespace detail;

namespace {

// Entries with three numbers leave alpha to Color's own default; only transparent sets it, to 0.
struct Named {
  const char* name;
  Color color;
};
// Tried in this order.
const Named namedColors[] = {
    {"white", {255, 255, 255}},   {"black", {0, 0, 0}},         {"red", {255, 0, 0}},
    {"darkred", {128, 0, 0}},     {"green", {0, 255, 0}},       {"darkgreen", {0, 128, 0}},
    {"blue", {0, 0, 255}},        {"darkblue", {0, 0, 128}},    {"cyan", {0, 255, 255}},
    {"darkcyan", {0, 128, 128}},  {"magenta", {255, 0, 255}},   {"darkmagenta", {128, 0, 128}},
    {"yellow", {255, 255, 0}},    {"darkyellow", {128, 128, 0}}, {"gray", {160, 160, 164}},
    {"darkgray", {128, 128, 128}}, {"lightgray", {192, 192, 192}}, {"transparent", {0, 0, 0, 0}},
};

QColor qcolor(const Color& c) { return QColor(c.red, c.green, c.blue, c.alpha); }

// Connects the socket of the port; false without a viewer (reported when the
// installation is unknown).
bool ready(Port which) {
  // ensure_connected throws when the viewer must be started and cannot be found; caught here, that
  // becomes a report and false, so no exception for it leaves the commands below.
  try {
    return ensure_connected(which);
  } catch (const NoInstallation& e) {
    report("simulation runtime: " + e.message + "\n");
    return false;
  }
}

// Returns 1 with or without a viewer, and write_frame's result is dropped, so the value says
// nothing about delivery.
int draw(const char* header, double x1, double y1, double x2, double y2, const Color& line, const Color& fill) {
  if (!ready(Port::command)) return 1;
  Frame f;
  // The order of the fields is the message format. The header is wrapped in QString because
  // QDataStream writes a plain char pointer in another form, as counted bytes with the closing
  // zero.
  f.out() << QString(header) << x1 << y1 << x2 << y2 << qcolor(line) << qcolor(fill);
  write_frame(long_lived(Port::command), f);
  return 1;
}

}  // namespace

Color color_from_name(const std::string& name) {
  std::string lower = name;
  // The parameter is unsigned char because tolower is undefined for negative values, which a plain
  // char above 127 can be.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return (char)std::tolower(c); });
  for (const Named& n : namedColors)
    if (lower == n.name) return n.color;
  // An unknown or empty name gives the default Color instead of an error.
  return Color{};
}

Color make_color(const std::string& name, int red, int green, int blue) {
  // The name counts only when all three numbers are -1. Otherwise it is ignored and each number is
  // clamped: (-1, 300, 20) becomes (0, 255, 20) with alpha 255.
  if (red == -1 && green == -1 && blue == -1) return color_from_name(name);
  auto limit = [](int v) { return std::clamp(v, 0, 255); };
  return Color{limit(red), limit(green), limit(blue), 255};
}

int send_hold(int flag) {
  if (!ready(Port::command)) return 1;
  Frame f;
  f.out() << QString("hold-1.1") << (qint32)flag;
  write_frame(long_lived(Port::command), f);
  return 1;
}

int send_draw_line(double x1, double y1, double x2, double y2, const std::string& lineName, int lineRed,
                   int lineGreen, int lineBlue, const std::string& fillName, int fillRed, int fillGreen,
                   int fillBlue) {
  return draw("drawLine-1.1", x1, y1, x2, y2, make_color(lineName, lineRed, lineGreen, lineBlue),
              make_color(fillName, fillRed, fillGreen, fillBlue));
}

int send_draw_rect(double x1, double y1, double x2, double y2, const std::string& lineName, int lineRed,
                   int lineGreen, int lineBlue, const std::string& fillName, int fillRed, int fillGreen,
                   int fillBlue) {
  return draw("drawRect-1.1", x1, y1, x2, y2, make_color(lineName, lineRed, lineGreen, lineBlue),
              make_color(fillName, fillRed, fillGreen, fillBlue));
}

int send_draw_ellipse(double x1, double y1, double x2, double y2, const std::string& lineName, int lineRed,
                      int lineGreen, int lineBlue, const std::string& fillName, int fillRed, int fillGreen,
                      int fillBlue) {
  return draw("drawEllipse-1.1", x1, y1, x2, y2, make_color(lineName, lineRed, lineGreen, lineBlue),
              make_color(fillName, fillRed, fillGreen, fillBlue));
}

// Reads values row by row, so it must hold rows * columns doubles. Returns 0 when no connection is
// made, else 1, whatever the writes gave.
int stream_value_matrix(const double* values, int rows, int columns) {
  if (!ready(Port::data)) return 0;
  QTcpSocket& socket = long_lived(Port::data);
  // A socket still on its way is connected before the first message.
  if (socket.state() != QAbstractSocket::ConnectedState && !socket.waitForConnected(5000)) return 0;
  // Nothing here clears f between messages, so the code relies on write_frame leaving it empty.
  Frame f;
  f.out() << QString("ptolemyDataStream-1.2");
  write_frame(socket, f);
  // Same field order as in send_ptolemy_plot: legend and grid on, both logarithmic axes off,
  // linear interpolation, points on, the range, then the number of columns described next.
  f.out() << QString("title") << QString("xLabel") << QString("yLabel") << (qint32)1 << (qint32)1 << (qint32)0
          << (qint32)0 << QString("linear") << (qint32)1 << QString("0.0,0.0,0.0,0.0") << (qint32)columns;
  for (int j = 0; j < columns; ++j) f.out() << QString::number(j + 1) << QColor(Qt::white);
  write_frame(socket, f);
  for (int i = 0; i < rows; ++i) {
    f.out() << (qint32)columns;
    // The index is widened before multiplying, so a large matrix does not overflow int. With 3
    // columns, i = 2 and j = 1 read values[7], sent under the name "2".
    for (int j = 0; j < columns; ++j) f.out() << QString::number(j + 1) << values[(size_t)i * columns + j];
    write_frame(socket, f);
  }
  // This disconnects the process-wide socket, so a later call has to connect it again through
  // ready.
  finish(socket);
  return 1;
}

}  // namespace SendData
