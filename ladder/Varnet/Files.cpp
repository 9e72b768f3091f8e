// Output files put in place whole (no link followed) and whole-file reading.
#include "ladder/Varnet.hpp"

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace Varnet {

// A file that is still open when its holder goes is not put in place.
OutFile::~OutFile() { discard(); }

// Opens a temporary file and only remembers the target, which stays untouched until close renames
// over it. An output still open is discarded first. An empty path or a directory is refused.
bool OutFile::create(const std::string& path) {
  discard();
  failed_ = false;
  lost_ = false;
  buffer_.clear();
  if (path.empty()) return false;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
  // The new file's name: the target's, hidden, with the process and a
  // counter, in the target's folder (so that the rename stays on one file
  // system).
  const size_t slash = path.rfind('/');
  // The slash stays with the folder: "out/a.lasm" splits into "out/" and "a.lasm", and a temporary
  // name could be "out/.a.lasm.4211-1.tmp".
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  static unsigned long counter = 0;
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = dir + "." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp";
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // O_EXCL refuses a name that exists, and the next counter value is tried, up to 100 times.
    // Another error would only repeat, so it ends the loop.
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temporary_.clear();
    return false;
  }
  target_ = path;
  return true;
}

// Can be called repeatedly. failed_ and lost_ are kept, so deliverReport can still ask about a
// lost write afterwards. Memory mode just ends, with its buffer kept.
void OutFile::discard() {
  if (memory_) {
    memory_ = false;
    return;
  }
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temporary_.c_str());
  temporary_.clear();
  target_.clear();
  buffer_.clear();
}

// Unlike create, this closes an open file and so puts it in place.
void OutFile::openMemory() {
  close();
  memory_ = true;
  failed_ = false;
  buffer_.clear();
}

void OutFile::write(std::string_view text) {
  if (!isOpen()) return;
  buffer_.append(text);
  if (!memory_ && buffer_.size() >= (1u << 16)) flush();
}

void OutFile::print(const char* fmt, ...) {
  if (!isOpen()) return;
  char small[512];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(small, sizeof small, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  if ((size_t)n < sizeof small) {
    write(std::string_view(small, n));
    return;
  }
  std::string big(n, '\0');
  // The first vsnprintf used up the argument list, so it is started again. A text of 511
  // characters still fits small; 512 comes here because of the final zero.
  va_start(ap, fmt);
  std::vsnprintf(big.data(), n + 1, fmt, ap);
  va_end(ap);
  write(big);
}

void OutFile::flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t k = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      // The mark outlives the cleared buffer, so close won't put a file with a gap in place.
      failed_ = true;
      break;
    }
    done += (size_t)k;
  }
  buffer_.clear();
}

bool OutFile::close() {
  if (memory_) {
    memory_ = false;
    return !failed_;
  }
  if (fd_ < 0) return true;
  flush();
  // The data is forced to disk before the rename, so the target's name should not come to stand
  // for unwritten content.
  if (!failed_ && ::fsync(fd_) != 0) failed_ = true;
  if (::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  if (!failed_ && ::rename(temporary_.c_str(), target_.c_str()) != 0) failed_ = true;
  if (failed_) {
    ::unlink(temporary_.c_str());
    lost_ = true;
  }
  temporary_.clear();
  target_.clear();
  return !failed_;
}

bool readWholeFile(const std::string& path, std::string& out) {
  out.clear();
  if (path.empty()) return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char chunk[1 << 16];
  while (true) {
    ssize_t k = ::read(fd, chunk, sizeof chunk);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) {
      ::close(fd);
      return false;
    }
    if (k == 0) break;
    out.append(chunk, (size_t)k);
  }
  ::close(fd);
  return true;
}

// A link is removed itself, not what it points to, and an entry already gone counts as success.
bool removeEntry(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISDIR(st.st_mode)) return false;
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

// Links are followed, so two names of one file match; if either can't be examined, the path texts
// decide.
bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return a == b;
}

}  // namespace Varnet
