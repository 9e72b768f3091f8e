// System: the current directory, whole-file reading and writing, file times
// and the directory listings of the library loader.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/ErrorQueue.hpp"
#include "platform/System.hpp"
#include "platform/System/directories.hpp"
#include "base/Union.hpp"

namespace System {

namespace {

void queueFileMessage(int id, const char* tmpl, const std::string& file) {
  const char* tokens[] = {file.c_str()};
  c_add_message(id, "SCRIPTING", "Error", tmpl, tokens, 1);
}

// Writes all bytes, retrying after interruptions and short writes.
bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Reads exactly size bytes; false on an error or a short read.
bool readAll(int fd, std::string& out, size_t size) {
  out.resize(size);
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, out.data() + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// The content of a file for readFile and readFileNoNumeric, or the reason it
// could not be read.
enum class ReadResult { ok, noSuchFile, failed };

ReadResult readWhole(const std::string& file, std::string& content) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) {
    queueFileMessage(85, "Error opening file %s.", file);
    return ReadResult::noSuchFile;
  }
  // Not blocking on a pipe that has no writer.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ReadResult::failed;
  bool ok = readAll(fd, content, static_cast<size_t>(st.st_size));
  ::close(fd);
  return ok ? ReadResult::ok : ReadResult::failed;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry names of a directory in name order ("." and ".." included); false
// when it cannot be listed.
bool listDirectory(const std::string& dir, std::vector<std::string>& names) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  while (struct dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return true;
}

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

int createFile(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

int replaceFile(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(path.c_str()) != 0) return -1;
  return createFile(path);
}

long cd(const std::string& dir) { return ::chdir(dir.c_str()) == 0 ? 0 : -1; }

// The path as the system gives it: its separators are "/" already, and a
// backslash is an ordinary character of a name here, which must stay so
// that the path can be entered again.
std::string pwd() {
  std::error_code ec;
  std::string dir = std::filesystem::current_path(ec).string();
  if (ec) return "";
  return dir;
}

namespace {

// Opens the file itself for writing, truncating it: the road for what cannot
// be replaced by a rename (a pipe, a device, a dangling link). Not blocking
// on a pipe that has no reader (the open then fails); once open, the writes
// wait as usual.
bool writeInPlace(const std::string& file, const std::string& text) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  bool ok = fd >= 0;
  if (ok) {
    const int flags = ::fcntl(fd, F_GETFL);
    ok = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
  }
  if (ok) {
    ok = writeAll(fd, text.data(), text.size());
    if (::close(fd) != 0) ok = false;
  }
  return ok;
}

// The regular file a write replaces: the file itself, or the file that a
// symbolic link names (the link stays a link). False when the file is
// something else, or a link that leads nowhere.
bool replaceableTarget(const std::string& file, std::string& target, std::optional<mode_t>& mode) {
  struct stat st;
  if (::lstat(file.c_str(), &st) != 0) {
    if (errno != ENOENT) return false;
    target = file;
    mode.reset();
    return true;
  }
  if (S_ISLNK(st.st_mode)) {
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    char* resolved = ::realpath(file.c_str(), nullptr);
    if (!resolved) return false;
    target = resolved;
    std::free(resolved);
  } else if (S_ISREG(st.st_mode)) {
    target = file;
  } else {
    return false;
  }
  mode = st.st_mode & 07777;
  return true;
}

enum class Replace { done, failed, noTemporary };

// Writes the text to a new file beside the target and renames it over the
// target once written, flushed to the disk and closed, so the target holds
// either its old or its whole new content. On failure the new file is
// removed.
Replace writeReplacing(const std::string& target, std::optional<mode_t> mode, const std::string& text) {
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  static unsigned long counter = 0;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = dir + "." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp";
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return errno == EACCES || errno == EPERM ? Replace::noTemporary : Replace::failed;
  bool ok = !mode || ::fchmod(fd, *mode) == 0;
  ok = ok && writeAll(fd, text.data(), text.size());
  ok = ok && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return Replace::failed;
  }
  return Replace::done;
}

// Whether an existing file may be written at all: the rename that replaces
// it asks only the folder, so the file's own permission is asked here. A file
// without any write bit counts as read-only for every user, the superuser
// too, whom access() would let through.
bool mayWrite(const std::string& target, std::optional<mode_t> mode) {
  if (!mode) return true;
  return (*mode & 0222) != 0 && ::access(target.c_str(), W_OK) == 0;
}

}  // namespace

// A regular file is replaced whole; a folder that takes no new file (the
// user may still write the file itself) and what is not a regular file are
// written in place, as before. A read-only file is left as it is.
void writeFile(const std::string& file, const std::string& text) {
  std::string target;
  std::optional<mode_t> mode;
  bool ok = false;
  if (replaceableTarget(file, target, mode)) {
    if (mayWrite(target, mode)) {
      switch (writeReplacing(target, mode, text)) {
        case Replace::done: ok = true; break;
        case Replace::failed: ok = false; break;
        case Replace::noTemporary: ok = writeInPlace(file, text); break;
      }
    }
  } else {
    ok = writeInPlace(file, text);
  }
  if (!ok) {
    queueFileMessage(21, "Error writing to file %s.", file);
    fail();
  }
}

namespace {
// The file's text up to its first zero byte; false with the reply text in
// `content` when the file is missing or cannot be read.
bool readText(const std::string& file, std::string& content) {
  switch (readWhole(file, content)) {
    case ReadResult::noSuchFile: content = "No such file"; return false;
    case ReadResult::failed: content = "Failed while reading file"; return false;
    case ReadResult::ok: break;
  }
  size_t zero = content.find('\0');
  if (zero != std::string::npos) content.resize(zero);
  return true;
}
}  // namespace

std::string readFile(const std::string& file) {
  std::string content;
  readText(file, content);
  return content;
}

std::string readFileNoNumeric(const std::string& file) {
  std::string content;
  if (!readText(file, content)) return content;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::string kept;
  long runs = 0;
  bool inRun = false;
  for (size_t i = 0; i < content.size(); ++i) {
    char c = content[i];
    bool numeric = isDigit(c);
    if (c == '.') {
      bool before = i > 0 && isDigit(content[i - 1]);
      bool after = i + 1 < content.size() && isDigit(content[i + 1]);
      numeric = before || after;
    }
    if (numeric) {
      if (!inRun) ++runs;
      inRun = true;
    } else {
      kept += c;
      inRun = false;
    }
  }
  return kept + "\nFilter count from numberic domain: " + std::to_string(runs);
}

std::optional<double> getFileModificationTime(const std::string& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) * 1e-9;
}

std::string fileVersion(const std::string& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
         std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
}

std::vector<std::string> subDirectories(const std::string& dir) {
  std::vector<std::string> names, result;
  if (!listDirectory(dir, names)) return result;
  for (const std::string& n : names)
    if (n != "." && n != ".." && isDirectory(join(dir, n))) result.push_back(n);
  std::reverse(result.begin(), result.end());
  return result;
}

std::vector<std::string> moFiles(const std::string& dir) {
  std::vector<std::string> names, result;
  if (!listDirectory(dir, names)) return result;
  for (const std::string& n : names)
    if (endsWith(n, ".mo") && n != "package.mo") result.push_back(n);
  std::reverse(result.begin(), result.end());
  return result;
}

long directoryExists(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 1;
  return S_ISDIR(st.st_mode) ? 0 : 1;
}

long makePrivateDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return 0;
  if (errno != EEXIST) return -1;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return -1;
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return -1;
  return 0;
}

std::string makeUniqueDirectory(const std::string& prefix) {
  std::string name = prefix + "XXXXXX";
  // mkdtemp makes the directory with mode 0700 and fails rather than take
  // one that exists.
  if (name.find('\0') != std::string::npos || ::mkdtemp(name.data()) == nullptr) return "";
  return name;
}

long removeDirectoryTree(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  return ec ? -1 : 0;
}

long regularFileExists(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 1;
  return S_ISDIR(st.st_mode) ? 1 : 0;
}

long removeFile(const std::string& file) { return ::unlink(file.c_str()) == 0 ? 0 : -1; }

void isSameFile(const std::string& a, const std::string& b) {
  std::error_code ea, eb;
  std::filesystem::path ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ea), ea);
  std::filesystem::path cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, eb), eb);
  if (ea || eb || a.empty() || b.empty()) {
    std::printf("Error, fileName1 =%s, fileName2 = %s couldn't be canonicalized\n", a.c_str(),
                b.c_str());
    std::fflush(stdout);
    fail();
  }
  std::string sa = stringReplace(ca.string(), "//", "/");
  std::string sb = stringReplace(cb.string(), "//", "/");
  require(sa == sb);
}

bool filesEqual(const std::string& a, const std::string& b) {
  int fa = ::open(a.c_str(), O_RDONLY | O_CLOEXEC);
  if (fa < 0) {
    // A missing first file is created holding "empty"; an existing one that
    // cannot be read is left alone.
    int fd = createFile(a);
    if (fd >= 0) {
      writeAll(fd, "empty", 5);
      ::close(fd);
    }
    fa = ::open(a.c_str(), O_RDONLY | O_CLOEXEC);
    if (fa < 0) return false;
  }
  int fb = ::open(b.c_str(), O_RDONLY | O_CLOEXEC);
  if (fb < 0) {
    ::close(fa);
    return false;
  }
  struct stat sa, sb;
  bool equal = ::fstat(fa, &sa) == 0 && ::fstat(fb, &sb) == 0 && sa.st_size == sb.st_size;
  std::string ca, cb;
  if (equal) {
    size_t size = static_cast<size_t>(sa.st_size);
    equal = readAll(fa, ca, size) && readAll(fb, cb, size) && ca == cb;
  }
  ::close(fa);
  ::close(fb);
  return equal;
}

std::string subDirectoriesWithFile(const std::string& dir, const std::string& name) {
  std::vector<std::string> names;
  if (!listDirectory(dir, names)) {
    std::printf(" invalid");
    std::fflush(stdout);
    return "";
  }
  std::string out;
  for (const std::string& n : names) {
    std::string sub = join(dir, n);
    if (!isDirectory(sub)) continue;
    struct stat st;
    if (::stat(join(sub, name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    if (!out.empty()) out += ',';
    out += n;
  }
  return out;
}

}  // namespace System
