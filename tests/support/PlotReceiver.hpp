// A stand-in for the plot viewer in tests: listens on the loopback address
// at a port the system chooses (or at a given one), keeps every frame of
// every connection, and decodes the fields of a frame as the plot streams
// write them (QDataStream version 8, big-endian).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace plottest {

// One frame's payload, read field by field.
struct Message {
  std::string bytes;
  size_t at = 0;

  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | (unsigned char)take(1)[0];
    return v;
  }
  int32_t i32() { return (int32_t)u32(); }
  uint16_t u16() {
    const std::string b = take(2);
    return (uint16_t)(((unsigned char)b[0] << 8) | (unsigned char)b[1]);
  }
  double f64() {
    uint64_t v = ((uint64_t)u32() << 32);
    v |= u32();
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
  }
  // A text of Latin-1 characters (UTF-16 on the wire).
  std::string text() {
    const uint32_t n = u32();
    if (n == 0xffffffffu) return "<null>";
    std::string out;
    for (uint32_t i = 0; i < n / 2; ++i) out += (char)(u16() & 0xff);
    return out;
  }
  // A colour: its form (1 for RGB), then alpha, red, green, blue and pad as
  // 16-bit values.
  struct Colour {
    int form, alpha, red, green, blue, pad;
    bool operator==(const Colour&) const = default;
  };
  Colour colour() {
    Colour c;
    c.form = (unsigned char)take(1)[0];
    c.alpha = u16(), c.red = u16(), c.green = u16(), c.blue = u16(), c.pad = u16();
    return c;
  }
  bool atEnd() const { return at >= bytes.size(); }
  std::string take(size_t n) {
    if (at + n > bytes.size()) throw std::runtime_error("message ends early");
    std::string s = bytes.substr(at, n);
    at += n;
    return s;
  }
};

class Receiver {
 public:
  // Listens at the port, or at one the system chooses when it is 0.
  explicit Receiver(int port = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons((uint16_t)port);
    if (::bind(fd_, (sockaddr*)&a, sizeof a) != 0 || ::listen(fd_, 16) != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    socklen_t len = sizeof a;
    ::getsockname(fd_, (sockaddr*)&a, &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~Receiver() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  bool listening() const { return fd_ >= 0; }
  int port() const { return port_; }

  // The frames of each connection so far, in the order they were accepted.
  std::vector<std::vector<Message>> connections() {
    std::lock_guard<std::mutex> lock(mutex_);
    return conns_;
  }
  // Waits (at most 20 s) until the test holds for the connections, closed
  // ones counted in `closed`.
  bool waitFor(const std::function<bool(const std::vector<std::vector<Message>>&, size_t closed)>& done) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return done(conns_, closed_); });
  }
  bool waitClosed(size_t n) {
    return waitFor([n](const auto&, size_t closed) { return closed >= n; });
  }

 private:
  void run() {
    std::vector<pollfd> fds{{fd_, POLLIN, 0}};
    std::vector<std::string> pending;
    std::vector<size_t> index;
    while (!stop_) {
      if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
          fds.push_back({c, POLLIN, 0});
          pending.emplace_back();
          std::lock_guard<std::mutex> lock(mutex_);
          index.push_back(conns_.size());
          conns_.emplace_back();
          changed_.notify_all();
        }
      }
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[65536];
        const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
        std::lock_guard<std::mutex> lock(mutex_);
        if (n > 0) {
          std::string& p = pending[i - 1];
          p.append(buf, (size_t)n);
          while (p.size() >= 4) {
            Message m{p.substr(0, 4)};
            const uint32_t size = m.u32();
            if (p.size() < 4 + size) break;
            conns_[index[i - 1]].push_back(Message{p.substr(4, size)});
            p.erase(0, 4 + size);
          }
        } else {
          ::close(fds[i].fd);
          fds.erase(fds.begin() + (long)i);
          pending.erase(pending.begin() + (long)(i - 1));
          index.erase(index.begin() + (long)(i - 1));
          ++closed_;
          --i;
        }
        changed_.notify_all();
      }
    }
    for (size_t i = 1; i < fds.size(); ++i) ::close(fds[i].fd);
  }

  int fd_ = -1, port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::vector<Message>> conns_;
  size_t closed_ = 0;
};

// A port nobody listens at (bound and let go at once).
inline int unusedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, (sockaddr*)&a, sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, (sockaddr*)&a, &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// A port nobody listens at whose next port is free too (the viewer's data
// and command ports).
inline int unusedPortPair() {
  for (int tries = 0; tries < 50; ++tries) {
    const int port = unusedPort();
    if (port >= 65535) continue;
    Receiver probe(port + 1);
    if (probe.listening()) return port;
  }
  return unusedPort();
}

}  // namespace plottest
