// What the parts of the plot data sender share: the sockets to the viewer
// and the framing of messages.
#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QTcpSocket>

#include <memory>
#include <string>

namespace SendData::detail {

// The viewer's two ports: data streams and drawing commands.
enum class Port { data, command };

// A socket owned by the operation that opened it.
using Socket = std::unique_ptr<QTcpSocket>;

// Creates a socket into the slot and connects it to the viewer on the data
// port, starting the viewer when nobody listens; the connected socket, or
// nullptr (the slot then holds an unconnected socket or none). Throws
// NoInstallation when the viewer must be started and cannot be found.
QTcpSocket* connect_to_viewer(Socket& slot);
// The process-wide socket of a port, created unconnected on first use.
QTcpSocket& long_lived(Port which);
// True when that socket is connected or on its way; connects it (starting
// the viewer when needed) otherwise. Throws NoInstallation.
bool ensure_connected(Port which);

// One message: a 32-bit big-endian payload length, then the fields as
// QDataStream writes them in version 8.
class Frame {
 public:
  Frame();
  QDataStream& out() { return out_; }
  // The whole message with its length field.
  const QByteArray& bytes();
  void clear();

 private:
  QByteArray buffer_;
  QDataStream out_;
};

// Writes the message, flushes and waits until every byte is written; the
// step that failed (1 the write, 2 the wait) or 0.
int write_frame(QTcpSocket& socket, Frame& frame);
// Flushes, waits until all is written, disconnects and waits for the
// disconnection.
void finish(QTcpSocket& socket);

// The folder the image of the plot being sent cannot be written in, and
// why (empty folder when nothing stands in its way).
struct Unwritable {
  std::string folder, why;
};
Unwritable& unwritable_folder();

// An 8-bit text as a stream text.
inline QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), (qsizetype)s.size()); }
// Reports on standard error, at once.
void report(const std::string& text);

}  // namespace SendData::detail
