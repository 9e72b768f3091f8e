// Finding, starting and connecting to the plot viewer.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "senddata/SendData.hpp"
#include "senddata/SendData/internal.hpp"

namespace SendData {

namespace detail {

namespace {

int storedDataPort = 7778;

// A refused connection on the loopback address fails at once: the attempts
// after starting the viewer are spread over its start-up.
constexpr qint64 attemptSpacingMs = 50;
constexpr int attemptCount = 101;

const char* environment(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// The log of a started viewer, opened without following a link planted at
// its fixed name in the shared temporary directory; -1 when it cannot be
// opened (the viewer's output is then dropped). Each viewer holds a shared
// lock on it for its life: the log is emptied only when no viewer of the
// folder still writes it (another session's viewer keeps its lines), and
// all append to its end.
int openViewerLog() {
  const QByteArray path = QFile::encodeName(QDir::tempPath() + "/Kestova-PlotViewer.log");
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return fd;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::ftruncate(fd, 0) != 0) {
    // Not emptied: the lines of an earlier viewer stay before the new ones.
  }
  ::flock(fd, LOCK_SH);
  return fd;
}

// The temporary directory, as the viewer's folder: Qt's, which names no
// folder where the one it would name does not exist; that one is then
// TMPDIR's (from the current folder where it is relative), else /tmp.
QString temporaryFolder() {
  const QString folder = QDir::tempPath();
  if (!folder.isEmpty()) return folder;
  const char* tmp = environment("TMPDIR");
  return tmp ? QDir::cleanPath(QDir::current().absoluteFilePath(QFile::decodeName(tmp))) : QString("/tmp");
}

// Connects the socket to the loopback address at the port; true once
// connected within the time.
bool connectTo(QTcpSocket& socket, int port, int waitMs) {
  socket.abort();
  socket.connectToHost(QHostAddress(QHostAddress::LocalHost), (quint16)port, QIODevice::ReadWrite);
  return socket.state() == QAbstractSocket::ConnectedState || socket.waitForConnected(waitMs);
}

// The attempts after the viewer was started, at least attemptSpacingMs
// apart; each failure is reported when `quiet` is false.
bool retry(QTcpSocket& socket, int port, bool quiet) {
  for (int attempt = 0; attempt < attemptCount; ++attempt) {
    QElapsedTimer clock;
    clock.start();
    if (connectTo(socket, port, 5000)) return true;
    if (!quiet) report("Could not connect to socket because: " + socket.errorString().toStdString() + "\n");
    const qint64 left = attemptSpacingMs - clock.elapsed();
    if (left > 0) QThread::msleep((unsigned long)left);
  }
  return false;
}

}  // namespace

Unwritable& unwritable_folder() {
  static Unwritable folder;
  return folder;
}

void report(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

Frame::Frame() : out_(&buffer_, QIODevice::WriteOnly) {
  out_.setVersion(8);
  out_ << quint32(0);
}

const QByteArray& Frame::bytes() {
  const quint32 size = (quint32)(buffer_.size() - 4);
  for (int i = 0; i < 4; ++i) buffer_[i] = (char)((size >> (24 - 8 * i)) & 0xff);
  return buffer_;
}

void Frame::clear() {
  buffer_.clear();
  out_.device()->seek(0);
  out_ << quint32(0);
}

int write_frame(QTcpSocket& socket, Frame& frame) {
  const QByteArray& bytes = frame.bytes();
  int failed = socket.write(bytes) != bytes.size() ? 1 : 0;
  socket.flush();
  // Waiting answers false when nothing is left to write: only bytes still
  // pending after a failed wait are a failure.
  while (!failed && socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(-1) && socket.bytesToWrite() > 0) failed = 2;
  frame.clear();
  return failed;
}

void finish(QTcpSocket& socket) {
  socket.flush();
  while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(-1)) {
  }
  socket.disconnectFromHost();
  if (socket.state() == QAbstractSocket::ConnectedState) socket.waitForDisconnected(-1);
}

QTcpSocket* connect_to_viewer(Socket& slot) {
  slot = std::make_unique<QTcpSocket>();
  QTcpSocket& socket = *slot;
  const int port = data_port();
  if (connectTo(socket, port, 5000)) return &socket;
  if (!start_plot_viewer()) return nullptr;
  if (retry(socket, port, false)) return &socket;
  socket.abort();
  slot.reset();
  return nullptr;
}

QTcpSocket& long_lived(Port which) {
  // Created data socket first, destroyed in the reverse order at exit.
  struct Pair {
    QTcpSocket data, command;
  };
  static Pair sockets;
  return which == Port::data ? sockets.data : sockets.command;
}

bool ensure_connected(Port which) {
  QTcpSocket& socket = long_lived(which);
  if (socket.state() != QAbstractSocket::UnconnectedState) return true;
  const int port = which == Port::data ? data_port() : command_port();
  if (connectTo(socket, port, which == Port::data ? 500 : 5000)) return true;
  if (!start_plot_viewer()) return false;
  return retry(socket, port, true);
}

}  // namespace detail

using detail::report;

void set_data_port(int port) { detail::storedDataPort = (quint16)port; }

int data_port() {
  const char* env = detail::environment("sendDataPort");
  return env ? (quint16)QByteArray(env).toInt() : detail::storedDataPort;
}

int command_port() { return detail::environment("sendDataPort") ? (quint16)(data_port() + 1) : 7779; }

std::string plot_viewer_path() {
  const char* home = detail::environment("VORAZAZOVAV");
  if (!home) throw NoInstallation{};
  return std::string(home) + "/bin/ext";
}

bool start_plot_viewer() {
  const std::string path = plot_viewer_path();
  const QString program = QFile::decodeName(path.c_str());
  if (!QFile::exists(program)) {
    report("simulation runtime: the plot viewer: " + path + " doesn't exist!\n");
    return false;
  }
  // The viewers this process started: each goes on running when the sender
  // is done, so its handle is kept (not destroyed, which would end it); one
  // that has ended is let go at the next start, which also reaps it.
  // The list itself is never destroyed: the handles outlive the process's
  // own clean-up.
  // The viewer works in the temporary directory: one that is a file, that
  // does not exist or that cannot be entered takes no image (and no viewer
  // can start in it: a viewer started in a folder that is not there would
  // work in this process's own).
  const QString folder = detail::temporaryFolder();
  const QFileInfo info(folder);
  const char* why = !info.exists()  ? "the folder does not exist"
                    : !info.isDir() ? "it is not a folder"
                    : ::access(QFile::encodeName(folder).constData(), X_OK) != 0 ? "the folder cannot be entered"
                                                                                 : nullptr;
  if (why) {
    report("simulation runtime: the plot viewer cannot start in " + folder.toStdString() + ": " + why + "\n");
    detail::unwritable_folder() = {folder.toStdString(), why};
    return false;
  }
  static std::vector<QProcess*>* const viewers = new std::vector<QProcess*>;
  for (auto it = viewers->begin(); it != viewers->end();) {
    if ((*it)->state() == QProcess::NotRunning || (*it)->waitForFinished(0)) {
      delete *it;
      it = viewers->erase(it);
    } else {
      ++it;
    }
  }
  QProcess* process = new QProcess;
  viewers->push_back(process);
  process->setWorkingDirectory(folder);
  process->setProcessChannelMode(QProcess::MergedChannels);
  process->setStandardOutputFile(QProcess::nullDevice());
  const int log = detail::openViewerLog();
  // In the child: its output to the log, and no descriptor of this process
  // (the compiler's sockets and files, a caller's pipes) kept open in it.
  process->setChildProcessModifier([log] {
    if (log >= 0) {
      ::dup2(log, 1);
      ::dup2(log, 2);
    }
#ifdef CLOSE_RANGE_CLOEXEC
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
    const long top = ::sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (top > 0 && top < 65536 ? top : 65536); ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  });
  process->start(program, QStringList(), QIODevice::ReadWrite);
  const bool started = process->waitForStarted(500);
  if (log >= 0) ::close(log);
  if (started && process->state() != QProcess::NotRunning) {
    while (process->state() == QProcess::Starting) QThread::msleep(1);
    QThread::msleep(2);
    return true;
  }
  const std::string error = process->errorString().toStdString();
  if (started)
    report("\nsimulation runtime: the plot viewer: " + path + " doesn't want to start\n\t error: " + error + "!\n");
  else
    report("simulation runtime: the plot viewer could not start: " + path + "\n\t error: " + error + "!\n");
  return false;
}

}  // namespace SendData
