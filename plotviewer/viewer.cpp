// The plot viewer: listens on the loopback address for the plot streams of
// the compiler and of running simulations (data port) and for the hold and
// drawing commands (command port), and draws each plot into "plot<k>.png" in
// its working directory, naming each image it writes on standard output.
// Each new plot takes the next number past the highest of the images there
// when it is written, claimed by creating its file, so that no viewer (of
// an earlier session, or of another session in the same folder) has an
// image written over.
// The command "folder-1.0" is answered with the viewer's folder and whether
// it can write images there, so that a session whose plot went to the
// viewer of another session can say where its image is (the line naming
// the image names it too), and a session whose image cannot be written
// says so. A folder removed while the viewer runs takes no image: the
// viewer writes nothing (nowhere else either) and answers that the folder
// does not exist.
// It ends after 60 s without a connection.
//
// The ports: sendDataPort and sendDataPort + 1 when that is set, else 7778
// and 7779.
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <tuple>
#include <memory>

#include "plotviewer/Plot.hpp"

using namespace PlotViewer;

namespace {

const int idleMs = 60000;
// A frame larger than this is no frame of a plot stream.
const quint32 maxFrame = 256u << 20;

// What one connection has sent so far.
struct Connection {
  QByteArray pending;
  enum Kind { unknown, ptolemy, ptolemy2, simulation, commands } kind = unknown;
  int messages = 0;  // after the header
  Plot plot;
  QVector<QString> names;
  QVector<QVector<double>> columns;
};

class Viewer {
 public:
  Viewer(quint16 dataPort, quint16 commandPort);
  bool listen();

 private:
  void accept(QTcpServer& server, bool commands);
  void readFrames(QTcpSocket* socket);
  void message(QTcpSocket* socket, Connection& c, QDataStream& in);
  void plotMessage(Connection& c, QDataStream& in);
  void command(QTcpSocket* socket, QDataStream& in, const QString& header);
  void finished(Connection& c);
  void newImage();
  void write();
  void touch();

  quint16 dataPort_, commandPort_;
  QTcpServer data_, commands_;
  std::map<QTcpSocket*, std::unique_ptr<Connection>> open_;
  QTimer idle_;
  bool hold_ = false;
  bool havePlot_ = false;
  int count_ = 0;
  QString path_;  // the image of the current plot
  Plot current_;
};

// The highest k of the "plot<k>.png" files of the working directory; 0 for
// none.
int highestImageNumber() {
  int highest = 0;
  const QStringList names = QDir::current().entryList({"plot*.png"}, QDir::Files | QDir::System | QDir::Hidden);
  for (const QString& name : names) {
    const QString digits = name.mid(4, name.size() - 8);
    if (digits.isEmpty() || digits.front() == '0') continue;
    bool ok = true;
    for (QChar ch : digits) ok = ok && ch >= '0' && ch <= '9';
    if (!ok) continue;
    const int k = digits.toInt(&ok);
    // A number that leaves no room for a next one is no image of ours.
    if (ok && k < std::numeric_limits<int>::max()) highest = std::max(highest, k);
  }
  return highest;
}

Viewer::Viewer(quint16 dataPort, quint16 commandPort)
    : dataPort_(dataPort), commandPort_(commandPort) {
  idle_.setSingleShot(true);
  QObject::connect(&idle_, &QTimer::timeout, [this] {
    if (open_.empty())
      QCoreApplication::quit();
    else
      idle_.start(idleMs);
  });
}

bool Viewer::listen() {
  for (auto [server, port, commands] : {std::tuple{&data_, dataPort_, false}, std::tuple{&commands_, commandPort_, true}}) {
    if (!server->listen(QHostAddress(QHostAddress::LocalHost), port)) {
      std::fprintf(stderr, "ext: cannot listen on 127.0.0.1:%u: %s\n", (unsigned)port,
                   server->errorString().toLocal8Bit().constData());
      // Without its command port the viewer still draws the data streams.
      if (!commands) return false;
      continue;
    }
    QTcpServer* s = server;
    const bool c = commands;
    QObject::connect(s, &QTcpServer::newConnection, [this, s, c] { accept(*s, c); });
  }
  idle_.start(idleMs);
  return true;
}

void Viewer::touch() { idle_.start(idleMs); }

void Viewer::accept(QTcpServer& server, bool commands) {
  while (QTcpSocket* socket = server.nextPendingConnection()) {
    touch();
    auto c = std::make_unique<Connection>();
    if (commands) c->kind = Connection::commands;
    open_[socket] = std::move(c);
    QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { readFrames(socket); });
    QObject::connect(socket, &QTcpSocket::disconnected, [this, socket] {
      readFrames(socket);
      auto it = open_.find(socket);
      if (it != open_.end()) {
        finished(*it->second);
        open_.erase(it);
      }
      socket->deleteLater();
      touch();
    });
  }
}

void Viewer::readFrames(QTcpSocket* socket) {
  auto it = open_.find(socket);
  if (it == open_.end()) return;
  Connection& c = *it->second;
  c.pending += socket->readAll();
  while (c.pending.size() >= 4) {
    const uchar* b = reinterpret_cast<const uchar*>(c.pending.constData());
    const quint32 size = (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
    if (size > maxFrame) {
      std::fprintf(stderr, "ext: a message of %u bytes: connection closed\n", size);
      c.pending.clear();
      socket->abort();
      return;
    }
    if ((quint32)c.pending.size() < 4 + size) return;
    const QByteArray payload = c.pending.mid(4, size);
    c.pending.remove(0, 4 + size);
    QDataStream in(payload);
    in.setVersion(8);
    message(socket, c, in);
  }
}

// The folder the viewer was started in, as a sender compares it with its
// own; named so also after it was removed.
const QString& folder() {
  static const QString started = QDir::current().canonicalPath();
  return started;
}

// Whether the folder the viewer works in was removed (a cleaner of the
// temporary folders, the user): its directory has no link left, or its
// name now names another folder or nothing.
bool folderGone() {
  struct stat here {}, named {};
  if (::stat(".", &here) != 0 || here.st_nlink == 0) return true;
  const QByteArray path = QFile::encodeName(folder());
  return path.isEmpty() || ::stat(path.constData(), &named) != 0 || named.st_dev != here.st_dev ||
         named.st_ino != here.st_ino;
}

// The answer to "folder-1.0" about writing there: 1 a file can be created
// in it, 0 not, -1 the folder does not exist any more.
qint32 folderState() {
  if (folderGone()) return -1;
  return ::access(".", W_OK | X_OK) == 0 ? 1 : 0;
}

// The image named in the viewer's folder (its name, not the working
// directory's, which a removed folder no longer has).
QString imagePath(int k) { return folder() + QString("/plot%1.png").arg(k); }

void Viewer::message(QTcpSocket* socket, Connection& c, QDataStream& in) {
  if (c.kind == Connection::commands) {
    QString header;
    in >> header;
    command(socket, in, header);
    return;
  }
  if (c.kind == Connection::unknown) {
    QString header;
    in >> header;
    if (header == "ptolemyDataStream-1.2")
      c.kind = Connection::ptolemy;
    else if (header == "ptolemyDataStream")
      c.kind = Connection::ptolemy2;
    else if (header == "simulationDataStream-1.2")
      c.kind = Connection::simulation;
    else
      std::fprintf(stderr, "ext: unknown stream \"%s\"\n", header.toLocal8Bit().constData());
    return;
  }
  plotMessage(c, in);
  ++c.messages;
}

void Viewer::plotMessage(Connection& c, QDataStream& in) {
  if (c.messages == 0) {
    qint32 n = 0;
    if (c.kind == Connection::ptolemy) {
      qint32 legend, grid, logX, logY, points;
      in >> c.plot.title >> c.plot.xLabel >> c.plot.yLabel >> legend >> grid >> logX >> logY >>
          c.plot.interpolation >> points >> c.plot.range >> n;
      c.plot.legend = legend, c.plot.grid = grid, c.plot.logX = logX, c.plot.logY = logY, c.plot.points = points;
    } else if (c.kind == Connection::ptolemy2) {
      in >> c.plot.title >> n;
    } else {
      in >> n;
    }
    for (qint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
      QString name;
      in >> name;
      if (c.kind == Connection::ptolemy) {
        QColor color;
        in >> color;
      }
      c.names << name;
    }
    c.columns.resize(c.names.size());
    return;
  }
  // A row: a count and (name, value) pairs, or pairs alone in the live
  // stream; each value goes to the column of its name.
  qint32 n = std::numeric_limits<qint32>::max();
  if (c.kind != Connection::simulation) in >> n;
  for (qint32 i = 0; i < n && !in.atEnd() && in.status() == QDataStream::Ok; ++i) {
    QString name;
    double value = 0;
    in >> name >> value;
    if (in.status() != QDataStream::Ok) break;
    // By position first: a parametric plot may draw a data set along both
    // axes, under one name.
    const qsizetype j = i < c.names.size() && c.names[i] == name ? i : c.names.indexOf(name);
    if (j >= 0) c.columns[j] << value;
  }
}

void Viewer::command(QTcpSocket* socket, QDataStream& in, const QString& header) {
  if (header == "folder-1.0") {
    // The answer: one frame holding the viewer's folder and whether a file
    // can be created in it (folderState).
    QByteArray reply;
    QDataStream out(&reply, QIODevice::WriteOnly);
    out.setVersion(8);
    out << quint32(0) << folder() << folderState();
    const quint32 size = (quint32)(reply.size() - 4);
    for (int i = 0; i < 4; ++i) reply[i] = (char)((size >> (24 - 8 * i)) & 0xff);
    socket->write(reply);
    socket->flush();
    return;
  }
  if (header == "hold-1.1") {
    qint32 flag = 0;
    in >> flag;
    hold_ = flag != 0;
    return;
  }
  Shape s;
  if (header == "drawLine-1.1")
    s.kind = Shape::line;
  else if (header == "drawRect-1.1")
    s.kind = Shape::rect;
  else if (header == "drawEllipse-1.1")
    s.kind = Shape::ellipse;
  else {
    std::fprintf(stderr, "ext: unknown command \"%s\"\n", header.toLocal8Bit().constData());
    return;
  }
  in >> s.x1 >> s.y1 >> s.x2 >> s.y2 >> s.lineColor >> s.fillColor;
  if (in.status() != QDataStream::Ok) return;
  if (!havePlot_) {
    current_ = Plot{};
    newImage();
    havePlot_ = true;
  }
  current_.shapes << s;
  write();
}

// A finished stream is a new plot, or more curves of the current one while
// hold is on.
void Viewer::finished(Connection& c) {
  if (c.kind == Connection::commands || c.kind == Connection::unknown || c.messages == 0) return;
  if (hold_ && havePlot_) {
    Plot more;
    addColumns(more, c.names, c.columns);
    current_.curves << more.curves;
  } else {
    current_ = c.plot;
    // A parametric plot has no time among its data sets: the default label
    // of the horizontal axis gives way to the name of the data set drawn
    // along it.
    if (current_.xLabel == "time" && !c.names.isEmpty() && !c.names.contains("time")) current_.xLabel = c.names.front();
    addColumns(current_, c.names, c.columns);
    newImage();
    havePlot_ = true;
  }
  write();
}

// Claims the image of a new plot: the next number past the highest image
// of the folder and past this viewer's last, its file created here so that
// no other viewer takes it meanwhile.
void Viewer::newImage() {
  if (folderGone()) {
    // Nothing to claim: the write says why.
    path_.clear();
    return;
  }
  int k = std::max(count_, highestImageNumber());
  for (int tries = 0; tries < 1000 && k < std::numeric_limits<int>::max(); ++tries) {
    ++k;
    const QString path = imagePath(k);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      count_ = k;
      path_ = path;
      return;
    }
    if (!file.exists()) break;
  }
  // Nothing could be claimed (a folder not writable): the write reports it.
  count_ = k;
  path_ = imagePath(k);
}

void Viewer::write() {
  const QString& path = path_;
  if (path.isEmpty() || folderGone()) {
    std::fprintf(stderr, "ext: cannot write the image of the plot in %s: the folder does not exist\n",
                 folder().toLocal8Bit().constData());
    std::fflush(stderr);
    return;
  }
  QString error;
  if (writePng(current_, path, &error))
    std::printf("Wrote %s\n", path.toLocal8Bit().constData());
  else
    std::fprintf(stderr, "ext: cannot write %s: %s\n", path.toLocal8Bit().constData(), error.toLocal8Bit().constData());
  std::fflush(stdout);
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  chooseHeadlessPlatform();
  QGuiApplication app(argc, argv);
  const char* port = std::getenv("sendDataPort");
  quint16 dataPort = 7778, commandPort = 7779;
  if (port && *port) {
    dataPort = (quint16)QByteArray(port).toInt();
    commandPort = (quint16)(dataPort + 1);
  }
  // The folder is named as it is at the start, before anything can remove it.
  folder();
  Viewer viewer(dataPort, commandPort);
  if (!viewer.listen()) return 1;
  return app.exec();
}
