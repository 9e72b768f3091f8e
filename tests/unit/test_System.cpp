/*
 * Exercises the System functions against the real operating system: temporary files, pipes,
 * symbolic links, child processes, a C compiler, shared libraries and environment variables. Much
 * of what is tested is process-wide (current directory, environment, error queue, handle table),
 * so the fixtures reset System before and after a test, and environment changes are held in scoped
 * EnvGuard objects. Two ways of reporting trouble run side by side: some functions throw Failure,
 * while others return a status in which 0 means yes or done. File failures may also leave a
 * message in ErrorQueue, which the tests read back word for word. The library tests depend on the
 * exact order of calls, because table entries are handed out lowest free index first.
 */
#include "platform/System.hpp"
#include "tests/support/EnvGuard.hpp"
#include "tests/support/PlotReceiver.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/ErrorQueue.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// A fresh directory that is the current directory for the test's duration.
class InTempDir : public testing::Test {
 protected:
  // oldCwd is where TearDown returns to; dir is the resolved absolute path of the scratch
  // directory.
  fs::path dir, oldCwd;
  void SetUp() override {
    // Saved before the assertion below, because TearDown runs even when SetUp stops there and
    // needs a directory to go back to.
    oldCwd = fs::current_path();
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable
    // string.
    std::string tmpl = (fs::temp_directory_path() / "zub-system-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    // Symbolic links in the temporary path are resolved, so that comparing with System::pwd()
    // holds even where the temporary directory is itself reached through a link.
    dir = fs::canonical(tmpl);
    fs::current_path(dir);
    ErrorQueue::resetState();
    System::resetState();
  }
  // State is reset first, then the process leaves the directory before it is deleted; otherwise
  // later tests would start in a directory that no longer exists.
  void TearDown() override {
    System::resetState();
    ErrorQueue::resetState();
    ZubOptions::resetState();
    fs::current_path(oldCwd);
    fs::remove_all(dir);
  }
  // Writes by length in binary mode, so embedded zero bytes survive; an existing file of that name
  // is overwritten.
  static void put(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
  }
};

// ---- strings, hashing, platform names, mathematics ----

TEST(SystemStrings, Strtok) {
  // Neighbouring delimiters count as one and yield no empty tokens. The second argument is a set
  // of characters: with "; " both the semicolon and the blank split the text.
  EXPECT_EQ(System::strtok("a;;b;", ";"), (Strings{"a", "b"}));
  EXPECT_EQ(System::strtok(";x y;z", "; "), (Strings{"x", "y", "z"}));
  // Text without a single token is a Failure, not an empty list.
  EXPECT_THROW(System::strtok(";;;", ";"), Failure);
  EXPECT_THROW(System::strtok("", ";"), Failure);
}

TEST(SystemStrings, TrimFindReplace) {
  // The second column is a set of characters taken off both ends; blanks inside the text stay, as
  // in "a b".
  const struct {
    std::string text, set, expected;
  } trims[] = {
      {"  x  ", " ", "x"}, {"x", " ", "x"}, {"   ", " ", ""}, {"", " ", ""},
      {"\"q r\"", "\"", "q r"}, {" \t a b\n", " \t\n", "a b"},
  };
  for (const auto& c : trims) EXPECT_EQ(System::trim(c.text, c.set), c.expected) << c.text;

  // Positions count from zero: "ca" starts at index 2 of "abcabc". No match gives -1, and an empty
  // pattern matches at 0.
  EXPECT_EQ(System::stringFind("abcabc", "ca"), 2);
  EXPECT_EQ(System::stringFind("ab", "abc"), -1);
  EXPECT_EQ(System::stringFind("ab", ""), 0);

  // Inserted text is not searched again, so "aa" with "a" replaced by "aa" ends after two
  // replacements as "aaaa". An empty source leaves the text alone.
  const struct {
    std::string text, source, target, expected;
  } replaces[] = {
      {"a.b.c", ".", "__", "a__b__c"},
      {"a.b", "", "x", "a.b"},
      {"a///b", "//", "/", "a//b"},  // the search resumes after the insert
      {"aa", "a", "aa", "aaaa"},
      {"xyz", "q", "r", "xyz"},
  };
  for (const auto& c : replaces)
    EXPECT_EQ(System::stringReplace(c.text, c.source, c.target), c.expected) << c.text;
  // The C-style variant hands back a heap buffer that the caller releases with free, not delete.
  char* r = string_replace_all("C:\\a\\b", "\\", "/");
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r, "C:/a/b");
  std::free(r);
}

TEST(SystemStrings, CompareHashAndSmallHelpers) {
  // The hash is the sum of the byte values: 97 + 98 = 195.
  EXPECT_EQ(System::hash("ab"), 195);
  EXPECT_EQ(System::hash(""), 0);
  // Bytes count as signed here, so 233 contributes 233 - 256 = -23. The comparison of byte 200
  // below treats bytes as unsigned instead.
  EXPECT_EQ(System::hash(std::string(1, static_cast<char>(233))), -23);
  // Only the first n bytes take part: two are equal, while the third compares 'c' with 'x'. Tests
  // look at the sign of the result, not its size.
  EXPECT_EQ(System::strncmp("abcd", "abxy", 2), 0);
  EXPECT_LT(System::strncmp("abcd", "abxy", 3), 0);
  EXPECT_LT(System::strcmp("a", "b"), 0);
  EXPECT_EQ(System::strcmp("same", "same"), 0);
  EXPECT_GT(System::strcmp(std::string(1, static_cast<char>(200)), "a"), 0);  // bytes unsigned
  EXPECT_LT(System::strcmp("ab", "abc"), 0);
  // Only the ends are trimmed; the x between a and b stays.
  EXPECT_EQ(System::trimChar("xxaxbxx", "x"), "axb");
  EXPECT_EQ(System::trimChar("xxx", "xy"), "");
  EXPECT_EQ(System::toUpperCase("aBc1"), "ABC1");
  EXPECT_EQ(System::removeFirstAndLastChar("abc"), "b");
  // With a single character, first and last are the same one, and the result is empty.
  EXPECT_EQ(System::removeFirstAndLastChar("a"), "");
}

TEST(SystemStrings, PlatformNamesAndMathematics) {
  {
    // With OS unset the built-in name is returned; a value that is set wins over it, as the next
    // block shows.
    EnvGuard os("OS", nullptr);
    EXPECT_EQ(System::os(), "linux");
  }
  {
    EnvGuard os("OS", "Other");
    EXPECT_EQ(System::os(), "Other");
  }
  EXPECT_EQ(System::pathDelimiter(), "/");
  EXPECT_EQ(System::groupDelimiter(), ";");
  EXPECT_EQ(System::getExeExt(), "");
  EXPECT_EQ(System::getDllExt(), ".so");
  EXPECT_NE(System::platform(), "WIN32");
  EXPECT_DOUBLE_EQ(System::atan2(1.0, 0.0), M_PI / 2);
  // Arguments outside a function's domain give the IEEE results, NaN here and minus infinity
  // below, rather than a Failure.
  EXPECT_TRUE(std::isnan(System::asin(2.0)));
  EXPECT_EQ(System::log(0.0), -INFINITY);
  EXPECT_EQ(System::realCeil(1.2), 2.0);
  EXPECT_DOUBLE_EQ(System::log10(1000.0), 3.0);
}

// ---- start-up, compiler settings, environment, commands ----

TEST_F(InTempDir, InitModuleSetsDefaultsAndPath) {
  EXPECT_THROW(System::getLinker(), Failure);  // unset before start-up
  // initModule changes PATH and reads the installation root, so both are pinned to known values
  // before the call.
  EnvGuard home("VORAZAZOVAV", "/opt/k");
  EnvGuard path("PATH", "/usr/bin:/bin");
  EnvGuard libs("SENDDATALIBS", nullptr);
  System::initModule();
  EXPECT_EQ(System::getCCompiler(), "gcc");
  EXPECT_EQ(System::getCXXCompiler(), "g++");
  EXPECT_EQ(System::getLinker(), "gcc -shared -export-dynamic");
  // The environment reference stays unexpanded in the stored flags; it is resolved when a file is
  // compiled.
  EXPECT_EQ(System::getCFlags(), "-msse2 -mfpmath=sse ${MODELICAUSERCFLAGS}");
  EXPECT_EQ(System::getLDFlags(), "-lc_runtime");
  // Two directories under the installation root go in front of the old search path, mingw/bin
  // before lib.
  EXPECT_STREQ(std::getenv("PATH"), "/opt/k/mingw/bin:/opt/k/lib:/usr/bin:/bin");
  System::initModule();  // already in front: unchanged
  EXPECT_STREQ(std::getenv("PATH"), "/opt/k/mingw/bin:/opt/k/lib:/usr/bin:/bin");
  EXPECT_NE(std::getenv("SENDDATALIBS"), nullptr);
  System::setLinker("ld");
  EXPECT_EQ(System::getLinker(), "ld");
}

TEST_F(InTempDir, PathUntouchedWithoutAbsoluteInstallationRoot) {
  EnvGuard path("PATH", "/usr/bin:/bin");
  // The cast gives all three list elements the type const char*, without which the list type could
  // not be deduced. The cases are an unset, an empty and a relative root.
  for (const char* home : {static_cast<const char*>(nullptr), "", "relative/k"}) {
    EnvGuard h("VORAZAZOVAV", home);
    EnvGuard libs("SENDDATALIBS", nullptr);
    System::initModule();
    EXPECT_STREQ(std::getenv("PATH"), "/usr/bin:/bin");
    // The root decides only about PATH; SENDDATALIBS is set regardless.
    EXPECT_NE(std::getenv("SENDDATALIBS"), nullptr);
  }
}

TEST_F(InTempDir, EnvironmentAndCommands) {
  EnvGuard a("ZUB_TEST_A", nullptr);
  EXPECT_THROW(System::readEnv("ZUB_TEST_A"), Failure);
  EXPECT_EQ(System::setEnv("ZUB_TEST_A", "1", false), 0);  // overwrite flag ignored
  EXPECT_EQ(System::readEnv("ZUB_TEST_A"), "1");
  EXPECT_EQ(System::setEnv("ZUB_TEST_A", "2", false), 0);
  EXPECT_EQ(System::readEnv("ZUB_TEST_A"), "2");
  // A name that contains '=' or is empty cannot be an environment variable, and is reported as -1
  // rather than by throwing.
  EXPECT_EQ(System::setEnv("ZUB_TEST_A=B", "x", true), -1);
  EXPECT_EQ(System::setEnv("", "x", true), -1);
  EXPECT_EQ(System::systemCall("true"), 0);
  // The result is the command's own exit code, 3, and not the raw wait status, which would be 768
  // (3 * 256) on Linux.
  EXPECT_EQ(System::systemCall("exit 3"), 3);
  // The shell inherits what setEnv stored and runs in the current directory, which is why out.txt
  // holds the newer value 2.
  EXPECT_EQ(System::systemCall("echo \"$ZUB_TEST_A\" > out.txt"), 0);
  EXPECT_EQ(System::readFile("out.txt"), "2\n");
}

TEST_F(InTempDir, CompileCFile) {
  EXPECT_THROW(System::compileCFile("prog.c"), Failure);  // settings unset
  System::initModule();
  // Starts unset so that the check further down can see what compiling does to the variable.
  EnvGuard user("MODELICAUSERCFLAGS", nullptr);
  // A file name with shell characters reaches the compiler as one argument.
  put("p;q.c", "int main(void) { return 0; }\n");
  // compileCFile returns nothing: success is the absence of Failure. The program is named after
  // the source without its ".c".
  System::compileCFile("p;q.c");
  EXPECT_EQ(System::regularFileExists("p;q"), 0);
  // Compiling has a side effect on the environment: an unset variable is left holding two blanks.
  EXPECT_STREQ(std::getenv("MODELICAUSERCFLAGS"), "  ");
  put("bad.c", "this is not C\n");
  EXPECT_THROW(System::compileCFile("bad.c"), Failure);
  // The compiler's complaints end up in compilelog.txt in the current directory.
  EXPECT_NE(System::readFile("compilelog.txt").find("bad.c"), std::string::npos);
  // The C flags expand environment references into words.
  EnvGuard flags("MODELICAUSERCFLAGS", "-DANSWER=42 -DOTHER");
  // This source compiles only if both macros arrive separately. Passed as one word, "-DANSWER=42
  // -DOTHER" would leave OTHER undefined and reach the #error line.
  put("answer.c", "#if ANSWER != 42 || !defined(OTHER)\n#error flags\n#endif\nint main(void){return 0;}\n");
  System::compileCFile("answer.c");
  EXPECT_EQ(System::regularFileExists("answer"), 0);
}

// The compile log is made anew: a symbolic link planted in its place is
// replaced, not written through, and the log is the user's alone. A file name
// beginning with "-" is compiled as a file, not taken for an option.
TEST_F(InTempDir, CompileCFileLogAndOptionLikeNames) {
  System::initModule();
  EnvGuard user("MODELICAUSERCFLAGS", nullptr);
  put("victim.txt", "keep");
  // The link's target is relative, so it points at victim.txt beside it; a log written through the
  // link would destroy "keep".
  ASSERT_EQ(::symlink("victim.txt", "compilelog.txt"), 0);
  put("-v.c", "int main(void) { return 0; }\n");
  System::compileCFile("-v.c");
  EXPECT_EQ(System::regularFileExists("-v"), 0);
  EXPECT_EQ(System::readFile("victim.txt"), "keep");
  struct stat st;
  // lstat examines the entry itself. stat would follow a link left in place and see victim.txt, a
  // regular file too.
  ASSERT_EQ(::lstat("compilelog.txt", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(InTempDir, CreatedFilesAreNewAndPrivate) {
  // The descriptor belongs to the caller, who must close it; -1 means that no file was made.
  int fd = System::createFile("new.txt");
  ASSERT_GE(fd, 0);
  ::close(fd);
  struct stat st;
  ASSERT_EQ(::stat("new.txt", &st), 0);
  // Read and write for the owner alone, with no bits for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(System::createFile("new.txt"), -1);  // exists already
  put("target.txt", "keep");
  ASSERT_EQ(::symlink("target.txt", "link.txt"), 0);
  // A dangling link is the subtle case: an ordinary creating open would follow it and bring
  // nowhere.txt into being. The name counts as taken although its target does not exist.
  ASSERT_EQ(::symlink("nowhere.txt", "dangling.txt"), 0);
  EXPECT_EQ(System::createFile("link.txt"), -1);
  EXPECT_EQ(System::createFile("dangling.txt"), -1);
  EXPECT_FALSE(fs::exists("nowhere.txt"));
  // Replacing removes the link and makes a file of its own.
  fd = System::replaceFile("link.txt");
  ASSERT_GE(fd, 0);
  ::close(fd);
  // Replacing acts on the name: the link goes, and the file it pointed to keeps its text.
  EXPECT_EQ(System::readFile("target.txt"), "keep");
  ASSERT_EQ(::lstat("link.txt", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  fs::create_directory("dir");
  // A directory is not removed to make room for a file; the call reports -1 and leaves it in
  // place.
  EXPECT_EQ(System::replaceFile("dir"), -1);
  EXPECT_TRUE(fs::is_directory("dir"));
}

// ---- files and directories ----

TEST_F(InTempDir, ReadFile) {
  // Read errors come back as the returned text, not as an exception, so a caller cannot tell them
  // from a file that holds the same words.
  EXPECT_EQ(System::readFile("missing.txt"), "No such file");
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Error opening file missing.txt.\n");
  // The explicit length 5 is needed, as a plain literal would end at its zero byte. readFile
  // itself returns only what precedes that byte.
  put("zero.bin", std::string("ab\0cd", 5));
  EXPECT_EQ(System::readFile("zero.bin"), "ab");
  put("empty.txt", "");
  EXPECT_EQ(System::readFile("empty.txt"), "");
  fs::create_directory("sub");
  EXPECT_EQ(System::readFile("sub"), "Failed while reading file");
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  EXPECT_EQ(System::readFile("pipe"), "");  // no writer: nothing to read, no wait
  // Printing the earlier message emptied the queue, and neither the directory nor the pipe has
  // added one since.
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

TEST_F(InTempDir, ReadFileNoNumeric) {
  // A number is a run of digits with its points, and each one removed is counted. In "1.5e-3" the
  // runs are "1.5" and "3", so "e-" remains and the count is 2. A point without digits, as in
  // "end.", is kept.
  const struct {
    std::string content, expected;
  } cases[] = {
      {"a1.x end.", "ax end.\nFilter count from numberic domain: 1"},
      {"x = 1.5e-3;", "x = e-;\nFilter count from numberic domain: 2"},
      {".5 and 7.", " and \nFilter count from numberic domain: 2"},
      {"no digits.", "no digits.\nFilter count from numberic domain: 0"},
  };
  for (const auto& c : cases) {
    put("f.txt", c.content);
    EXPECT_EQ(System::readFileNoNumeric("f.txt"), c.expected) << c.content;
  }
  EXPECT_EQ(System::readFileNoNumeric("missing"), "No such file");
}

TEST_F(InTempDir, WriteFile) {
  // Four bytes including a zero one: the text is written by its length, not up to a terminator.
  System::writeFile("out.txt", std::string("x\0y\n", 4));
  // Read back through a stream, because System::readFile would stop at the zero byte.
  std::ifstream in("out.txt", std::ios::binary);
  std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, std::string("x\0y\n", 4));
  // The shorter text replaces the whole file; nothing of the earlier content remains behind it.
  System::writeFile("out.txt", "short");
  EXPECT_EQ(System::readFile("out.txt"), "short");
  // Missing parent folders are not created.
  EXPECT_THROW(System::writeFile("nofolder/out.txt", "x"), Failure);
  EXPECT_EQ(ErrorQueue::getMessagesStr(),
            "{{\"Error: Error writing to file nofolder/out.txt.\", \"SCRIPTING\", \"Error\", \"21\"}}");
}

// A named pipe with no reader is refused at once instead of blocking the
// session; with a reader the text goes through.
TEST_F(InTempDir, WriteFileToAPipe) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  EXPECT_THROW(System::writeFile("pipe", "x"), Failure);
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Error writing to file pipe.\n");
  // Without O_NONBLOCK this open would wait for a writer, and the only writer is this same thread,
  // further down.
  int reader = ::open("pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  System::writeFile("pipe", "through");
  // The buffer is zeroed and larger than the seven bytes expected, so it stays terminated when
  // turned into a string.
  char buf[16] = {};
  EXPECT_EQ(::read(reader, buf, sizeof buf), 7);
  EXPECT_EQ(std::string(buf), "through");
  ::close(reader);
}

TEST_F(InTempDir, WriteFileReportsFullDisk) {
  if (System::regularFileExists("/dev/full") != 0) GTEST_SKIP() << "no /dev/full";
  // The device opens normally and refuses the data with "no space left", so the failure has to be
  // noticed at writing or closing, not at opening.
  EXPECT_THROW(System::writeFile("/dev/full", "data"), Failure);
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Error writing to file /dev/full.\n");
}

// The names in the current directory, in name order.
Strings entries() {
  // Directory iteration has no defined order, so the names are sorted to make comparisons with a
  // fixed list possible.
  Strings names;
  for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Returns all the bytes, zero ones included, without going through the functions under test.
std::string contents(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Under a file-size limit smaller than the text (the signal of the limit
// ignored, so the write itself reports it) the write fails in a child
// process; the file it would replace keeps every byte and no other file is
// left. The child's exit status tells whether it failed with the message.
TEST_F(InTempDir, FailedWriteLeavesTheFileAsItWas) {
  // Both texts are longer than the 8192-byte limit set in the child, so the write breaks off part
  // way rather than before the first byte.
  const std::string old(20000, 'o');
  put("big.mo", old);
  const std::string text(23000, 'n');
  // One name replaces an existing file, the other creates a new one; after both, the directory
  // must hold big.mo alone.
  for (const char* name : {"big.mo", "new.mo"}) {
    // The limit is set in a child because a lowered hard limit cannot be raised again by an
    // ordinary process, and would hamper the tests that follow.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = {8192, 8192};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      try {
        System::writeFile(name, text);
      } catch (const Failure&) {
        // Exit code 3 means a Failure with the expected message, 4 a Failure with another text,
        // and 0 a write that wrongly succeeded. _exit ends the child without exit handlers and
        // without flushing stdio buffers copied from the parent.
        const bool told = ErrorQueue::printMessagesStr() == "Error: Error writing to file " + std::string(name) + ".\n";
        ::_exit(told ? 3 : 4);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal, such as the one for the size limit, is caught here, before its
    // exit code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << name;
    EXPECT_EQ(entries(), Strings{"big.mo"}) << name;
    // Compared as a plain truth value, so that a mismatch does not print 20000 characters.
    EXPECT_TRUE(contents("big.mo") == old) << name;
  }
}

// A replaced file keeps its permissions; a link keeps being a link to the
// file that now holds the text.
TEST_F(InTempDir, WriteFileKeepsModeAndLinks) {
  put("f.txt", "old");
  // 0640 differs from the 0600 that createFile gives, so a replacement that did not carry the mode
  // over would show.
  ASSERT_EQ(::chmod("f.txt", 0640), 0);
  System::writeFile("f.txt", "new text");
  struct stat st;
  ASSERT_EQ(::stat("f.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  fs::create_directory("real");
  put("real/t.txt", "old");
  fs::create_symlink("real/t.txt", "link.txt");
  System::writeFile("link.txt", "through the link");
  EXPECT_TRUE(fs::is_symlink("link.txt"));
  EXPECT_EQ(contents("real/t.txt"), "through the link");
  // The listing also proves that no helper file stays beside the target after a successful write.
  EXPECT_EQ(entries(), (Strings{"f.txt", "link.txt", "real"}));
  EXPECT_EQ(contents("f.txt"), "new text");
  // A directory as target fails like any other write, and leaves no extra entry either.
  EXPECT_THROW(System::writeFile("real", "x"), Failure);
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Error writing to file real.\n");
  EXPECT_EQ(entries(), (Strings{"f.txt", "link.txt", "real"}));
}

TEST_F(InTempDir, ExistenceTestsAndRemoval) {
  put("file", "x");
  fs::create_directory("dir");
  // These tests answer 0 for yes and 1 for no, so a result must not be used directly as a truth
  // value.
  EXPECT_EQ(System::directoryExists("dir"), 0);
  EXPECT_EQ(System::directoryExists("dir/"), 0);
  EXPECT_EQ(System::directoryExists("file"), 1);
  EXPECT_EQ(System::directoryExists("missing"), 1);
  EXPECT_EQ(System::regularFileExists("file"), 0);
  EXPECT_EQ(System::regularFileExists("dir"), 1);
  EXPECT_EQ(System::regularFileExists("missing"), 1);
  EXPECT_EQ(System::regularFileExists("fil*"), 1);  // no wildcard patterns
  EXPECT_EQ(System::removeFile("file"), 0);
  // Removing a missing file and removing a directory both give -1.
  EXPECT_EQ(System::removeFile("file"), -1);
  EXPECT_EQ(System::removeFile("dir"), -1);
  // Seconds since the Unix epoch, so a present-day clock gives more than 1.0e9; a missing path
  // yields no value instead of an error number.
  auto t = System::getFileModificationTime("dir");
  ASSERT_TRUE(t.has_value());
  EXPECT_GT(*t, 1.0e9);
  EXPECT_FALSE(System::getFileModificationTime("missing").has_value());
}

TEST_F(InTempDir, DirectoryListings) {
  fs::create_directories("pkg/Sub1");
  fs::create_directories("pkg/Sub2");
  // A directory whose name ends in .mo appears in both lists: moFiles goes by the name and does
  // not ask for a regular file.
  fs::create_directories("pkg/Dir.mo");
  for (const char* f : {"pkg/package.mo", "pkg/A.mo", "pkg/B.mo", "pkg/notes.txt", "pkg/Sub2/package.mo"})
    put(f, "");
  // Names come in descending order, and package.mo is left out.
  EXPECT_EQ(System::moFiles("pkg"), (Strings{"Dir.mo", "B.mo", "A.mo"}));
  EXPECT_EQ(System::subDirectories("pkg"), (Strings{"Sub2", "Sub1", "Dir.mo"}));
  EXPECT_EQ(System::subDirectories("pkg/"), (Strings{"Sub2", "Sub1", "Dir.mo"}));
  EXPECT_EQ(System::subDirectories("missing"), Strings{});
  EXPECT_EQ(System::moFiles("missing"), Strings{});
  // The "." stands for pkg itself, which holds the file, followed by the matching subdirectories
  // joined with commas. Sub1 has no package.mo and is absent.
  EXPECT_EQ(System::subDirectoriesWithFile("pkg", "package.mo"), ".,Sub2");
  // For a missing folder the result is empty, and the complaint goes to standard output, not into
  // the error queue.
  testing::internal::CaptureStdout();
  EXPECT_EQ(System::subDirectoriesWithFile("missing", "package.mo"), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " invalid");
}

TEST_F(InTempDir, CurrentDirectory) {
  fs::create_directory("m");
  EXPECT_EQ(System::cd("m"), 0);
  EXPECT_EQ(System::pwd(), (dir / "m").string());
  // A failed change returns -1 and leaves the current directory where it was.
  EXPECT_EQ(System::cd("nowhere"), -1);
  EXPECT_EQ(System::pwd(), (dir / "m").string());
  // A backslash is part of a directory's name: the path can be entered again.
  fs::create_directory("a\\b");
  EXPECT_EQ(System::cd("a\\b"), 0);
  const std::string inside = System::pwd();
  EXPECT_EQ(inside, (dir / "m" / "a\\b").string());
  EXPECT_EQ(System::cd(".."), 0);
  EXPECT_EQ(System::cd(inside), 0);
}

TEST_F(InTempDir, SameFileAndFilesEqual) {
  put("a.txt", "abc");
  fs::create_directory("d");
  // There is no return value to check: the same file means a normal return, different files mean
  // Failure. A relative path and an absolute one to the same file agree.
  System::isSameFile("a.txt", "d/../a.txt");
  System::isSameFile("a.txt", (dir / "a.txt").string());
  // This must precede the creation of b.txt below, as it covers a name that does not exist yet.
  EXPECT_THROW(System::isSameFile("a.txt", "b.txt"), Failure);

  put("b.txt", "abc");
  put("c.txt", "abd");
  EXPECT_TRUE(System::filesEqual("a.txt", "b.txt"));
  EXPECT_FALSE(System::filesEqual("a.txt", "c.txt"));
  EXPECT_FALSE(System::filesEqual("a.txt", "missing"));
  // The two arguments are not treated alike: a missing second file just compares unequal, while a
  // missing first file is created and then compared.
  put("e.txt", "empty");
  EXPECT_TRUE(System::filesEqual("new.txt", "e.txt"));  // created holding "empty"
  EXPECT_EQ(System::readFile("new.txt"), "empty");
}

// ---- shared libraries and function handles ----

class Libraries : public InTempDir {
 protected:
  // The base set-up goes first, because it creates dir, the destination of the copy. ZUB_BUILD_DIR
  // must name a build tree that contains the test library.
  void SetUp() override {
    InTempDir::SetUp();
    const char* build = std::getenv("ZUB_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    fs::copy_file(fs::path(build) / "tests/unit/system_testlib.so", dir / "libA.so");
    System::initModule();
  }
};

TEST_F(Libraries, LoadLookupCallFree) {
  // The name is given without ".so" and is found in the current directory. The result is an index
  // into the handle table, not an address.
  long a = System::loadLibrary("libA");
  EXPECT_EQ(a, 0);
  long f = System::lookupFunction(a, "zub_test_twice");
  // Libraries and functions share one table, so the function gets the next free entry after the
  // library's 0.
  EXPECT_EQ(f, 1);
  // One use for the load and one for the function looked up in it.
  EXPECT_EQ(lookup_ptr(a)->use_count, 2);
  handle_entry* fe = lookup_ptr(f);
  EXPECT_EQ(fe->library_index, 0);
  EXPECT_EQ(fe->use_count, 1);
  // The table holds an untyped address. The signature in the cast must match the exported
  // function, as nothing checks it.
  auto twice = reinterpret_cast<int (*)(int)>(fe->handle);
  EXPECT_EQ(twice(21), 42);
  System::freeFunction(f);
  EXPECT_EQ(lookup_ptr(a)->use_count, 1);
  EXPECT_EQ(lookup_ptr(f)->use_count, 0);
  // A freed entry can still be inspected: its count is 0 and its handle null.
  EXPECT_EQ(lookup_ptr(f)->handle, nullptr);
  System::freeLibrary(a);
  EXPECT_EQ(lookup_ptr(a)->use_count, 0);
  EXPECT_EQ(lookup_ptr(a)->handle, nullptr);
  EXPECT_EQ(System::loadLibrary("libA"), 0);  // lowest free entry again
}

TEST_F(Libraries, LibraryStaysUntilLastUserIsFreed) {
  long a = System::loadLibrary("libA");
  long f = System::lookupFunction(a, "zub_test_answer");
  System::freeLibrary(a);
  // Load and lookup made two uses and freeLibrary took one away. The function's use keeps the code
  // mapped.
  EXPECT_EQ(lookup_ptr(a)->use_count, 1);
  auto answer = reinterpret_cast<int (*)()>(lookup_ptr(f)->handle);
  EXPECT_EQ(answer(), 42);  // still loaded
  // Freeing the last function gives up the library's remaining use as well, which frees its entry
  // too.
  System::freeFunction(f);
  EXPECT_EQ(lookup_ptr(a)->use_count, 0);
  EXPECT_EQ(lookup_ptr(f)->use_count, 0);
}

TEST_F(Libraries, RefusedNamesAndMissingExports) {
  EXPECT_THROW(System::loadLibrary("missing"), Failure);
  // Only a bare name is accepted: a relative path and an absolute one are refused even though both
  // name a library.
  EXPECT_THROW(System::loadLibrary("../libA"), Failure);
  EXPECT_THROW(System::loadLibrary((dir / "libA").string()), Failure);
  EXPECT_THROW(System::loadLibrary(""), Failure);
  long a = System::loadLibrary("libA");
  EXPECT_THROW(System::lookupFunction(a, "no_such_function"), Failure);
  // The symbol is resolved before an entry counts as used, so a failed lookup leaks no slot and
  // adds no use to the library.
  EXPECT_EQ(lookup_ptr(1)->use_count, 0);  // no entry taken
  EXPECT_EQ(lookup_ptr(a)->use_count, 1);
}

TEST_F(Libraries, BadIndicesFail) {
  long a = System::loadLibrary("libA");
  long f = System::lookupFunction(a, "zub_test_answer");
  // Valid indices run from 0 to MAX_PTR_INDEX - 1, so MAX_PTR_INDEX itself is the first one too
  // large.
  for (long bad : {-1L, MAX_PTR_INDEX, MAX_PTR_INDEX + 5}) {
    EXPECT_THROW(System::freeFunction(bad), Failure);
    EXPECT_THROW(System::freeLibrary(bad), Failure);
    EXPECT_THROW(System::lookupFunction(bad, "zub_test_answer"), Failure);
    EXPECT_THROW(lookup_ptr(bad), Failure);
  }
  // An index of the wrong kind is refused and changes nothing.
  EXPECT_THROW(System::freeFunction(a), Failure);
  EXPECT_THROW(System::freeLibrary(f), Failure);
  EXPECT_THROW(System::lookupFunction(f, "zub_test_answer"), Failure);
  // Still one load plus one lookup: the refused calls took nothing away.
  EXPECT_EQ(lookup_ptr(a)->use_count, 2);
  EXPECT_EQ(lookup_ptr(f)->use_count, 1);
}

// A caller that releases a library once too often leaves its functions with a
// stale link: freeing such a function fails and leaves alone whatever entry
// took the library's place.
TEST_F(Libraries, StaleLibraryLinkOfAFunctionFails) {
  // A copy is a file of its own, so the loader treats libB as a separate library with its own
  // lifetime.
  fs::copy_file(dir / "libA.so", dir / "libB.so");
  ASSERT_EQ(System::loadLibrary("libA"), 0);
  ASSERT_EQ(System::lookupFunction(0, "zub_test_twice"), 1);
  ASSERT_EQ(System::loadLibrary("libB"), 2);
  // Drops the count from 2 to 1; the next call takes away the use that belonged to the function in
  // entry 1.
  System::freeLibrary(0);
  System::freeLibrary(0);  // one too many: unloads A under its function
  ASSERT_EQ(System::lookupFunction(2, "zub_test_answer"), 0);  // takes A's old entry
  // Entry 1 still names entry 0 as its library, but entry 0 now holds a function, so the link is
  // recognised as stale. The call throws and yet clears entry 1.
  EXPECT_THROW(System::freeFunction(1), Failure);
  EXPECT_EQ(lookup_ptr(1)->use_count, 0);  // the stale function entry is gone
  EXPECT_EQ(lookup_ptr(0)->use_count, 1);  // the new function entry is untouched
  EXPECT_EQ(reinterpret_cast<int (*)()>(lookup_ptr(0)->handle)(), 42);
  // Library B has its load and the function in entry 0; freeing that function below brings it to
  // 1.
  EXPECT_EQ(lookup_ptr(2)->use_count, 2);
  System::freeFunction(0);
  EXPECT_EQ(lookup_ptr(2)->use_count, 1);

  // A link to a library entry that was freed and taken again by a library.
  long c = System::loadLibrary("libA");  // entry 0
  long f = System::lookupFunction(c, "zub_test_answer");
  System::freeLibrary(c);
  System::freeLibrary(c);
  // The harder case: the index is the same and it holds a library again, so neither index nor kind
  // reveals that the function's link is old.
  EXPECT_EQ(System::loadLibrary("libA"), c);
  EXPECT_THROW(System::freeFunction(f), Failure);
  // The count is that of the new load alone; the stale function must not use it up.
  EXPECT_EQ(lookup_ptr(c)->use_count, 1);
}

TEST_F(Libraries, FreeingAFreeEntryReportsAndSucceeds) {
  testing::internal::CaptureStderr();
  // Nothing was loaded, so entry 7 is free. The call writes to standard error without throwing,
  // and the count stays at 0 instead of going negative.
  System::freeLibrary(7);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "System.freeLibrary error code: 1 while unloading dll.\n");
  EXPECT_EQ(lookup_ptr(7)->use_count, 0);
}

TEST_F(Libraries, DynloadTraces) {
  // The flag switches the traces on for this test; the base TearDown resets the options.
  ZubOptions::parseArgs({"+d=dynload"});
  testing::internal::CaptureStderr();
  long a = System::loadLibrary("libA");
  std::string load = testing::internal::GetCapturedStderr();
  // rfind with start position 0 tests for a prefix. The rest of the line is the handle, which
  // differs from run to run.
  EXPECT_EQ(load.rfind("LIB LOAD name[" + (dir / "libA.so").string() + "] index[0] handle[", 0), 0u)
      << load;
  EXPECT_EQ(load.back(), '\n');
  testing::internal::CaptureStderr();
  System::freeLibrary(a);
  std::string unload = testing::internal::GetCapturedStderr();
  EXPECT_EQ(unload.rfind("LIB UNLOAD handle[", 0), 0u) << unload;
  EXPECT_EQ(std::count(unload.begin(), unload.end(), '\n'), 1);
}

TEST_F(Libraries, FullTable) {
  long a = System::loadLibrary("libA");
  // The library occupies entry 0 and each lookup takes the next one, until entry MAX_PTR_INDEX - 1
  // fills the table.
  for (long i = 1; i < MAX_PTR_INDEX; ++i) ASSERT_EQ(System::lookupFunction(a, "zub_test_answer"), i);
  // Loading a library that is already loaded still needs an entry of its own, so it fails too.
  EXPECT_THROW(System::loadLibrary("libA"), Failure);
  EXPECT_THROW(System::lookupFunction(a, "zub_test_answer"), Failure);
  // One load plus MAX_PTR_INDEX - 1 lookups; the failed attempts left no use behind.
  EXPECT_EQ(lookup_ptr(a)->use_count, MAX_PTR_INDEX);
  // A gap in the middle is found and filled again.
  System::freeFunction(5);
  EXPECT_EQ(System::lookupFunction(a, "zub_test_twice"), 5);
}

// ---- process flags, counters, roots, time ----

class Process : public testing::Test {
 protected:
  // The trace flag is kept in RuntimeOptions, so it is switched off separately from the System
  // state, both before and after a test.
  void SetUp() override {
    System::resetState();
    RuntimeOptions::setTraceFlag(false);
  }
  void TearDown() override {
    System::resetState();
    RuntimeOptions::setTraceFlag(false);
  }
};

TEST_F(Process, FlagsCounterNamesRoots) {
  EXPECT_FALSE(System::getHasExpandableConnectors());
  System::setHasExpandableConnectors(true);
  EXPECT_TRUE(System::getHasExpandableConnectors());
  EXPECT_FALSE(System::getHasInnerOuterDefinitions());
  System::setHasInnerOuterDefinitions(true);
  EXPECT_TRUE(System::getHasInnerOuterDefinitions());

  // The counter returns its value and then advances; a reset to 7 therefore makes 7 the next value
  // returned.
  EXPECT_EQ(System::tmpTick(), 0);
  EXPECT_EQ(System::tmpTick(), 1);
  EXPECT_EQ(System::tmpTick(), 2);
  System::tmpTickReset(7);
  EXPECT_EQ(System::tmpTick(), 7);

  EXPECT_EQ(System::getClassNamesForSimulation(), "{}");
  System::setClassNamesForSimulation("{A,B}");
  EXPECT_EQ(System::getClassNamesForSimulation(), "{A,B}");

  // The untouched slot holds a long zero. any_cast needs the exact type, so asking for int would
  // throw.
  EXPECT_EQ(std::any_cast<long>(System::getFromRoots("instantiationCache")), 0);
  System::addToRoots("instantiationCache", std::string("cache"));
  // The name plays no part in the lookup: there is a single slot, and a different name returns the
  // same object.
  EXPECT_EQ(std::any_cast<std::string>(System::getFromRoots("any name")), "cache");
}

TEST_F(Process, Trace) {
  testing::internal::CaptureStderr();
  System::disableTrace();  // off already: silent
  // Made while tracing is off, so it must leave no line in the captured output.
  System::getFromRoots("x");
  System::enableTrace();
  System::addToRoots("x", 1L);
  System::getFromRoots("x");
  EXPECT_TRUE(RuntimeOptions::traceFlag());
  System::disableTrace();
  EXPECT_FALSE(RuntimeOptions::traceFlag());
  // Switching on and switching off both announce themselves, so the two calls between them are
  // framed by their lines.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "System__enableTrace\nSystem__addToRoots\nSystem__getFromRoots\nSystem__disableTrace\n");
}

TEST_F(Process, GetVariableValue) {
  // Values between rows are interpolated linearly: 1.5 lies halfway from 1 to 2, which gives 10 +
  // 0.5 * 10 = 15.
  const std::vector<double> times = {1, 2}, values = {10, 20};
  const struct {
    double t, expected;
  } cases[] = {{1.5, 15}, {2, 20}, {1, 10}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(System::getVariableValue(c.t, times, values), c.expected) << c.t;
  // An event writes two rows at its time, the values before it and after
  // it: on either side the value is that side's, at the time the one after.
  const std::vector<double> stepTimes = {0, 0.5, 0.5, 1}, stepValues = {0, 0, 1, 1};
  for (const auto& c : {std::pair{0.45, 0.0}, std::pair{0.55, 1.0}, std::pair{0.5, 1.0}, std::pair{1.0, 1.0}})
    EXPECT_DOUBLE_EQ(System::getVariableValue(c.first, stepTimes, stepValues), c.second) << c.first;
  // An event located a few rounding units after the time asked for it is
  // the event of that time; a time further before it reads the value before.
  const double located = 0.750000000000018;
  const std::vector<double> lateTimes = {0.7, located, located, 0.8}, lateValues = {0, 0, 2, 2};
  for (const auto& c : {std::pair{0.75, 2.0}, std::pair{located, 2.0}, std::pair{0.7499, 0.0}, std::pair{0.7, 0.0},
                        std::pair{0.75 - 1e-9, 0.0}})
    EXPECT_DOUBLE_EQ(System::getVariableValue(c.first, lateTimes, lateValues), c.second) << c.first;
  // A row of its own just before an event, no event itself, gives way too.
  const std::vector<double> rowTimes = {0.7, 0.75, located, located}, rowValues = {0, 0, 0, 2};
  // The row at exactly 0.75 holds 0, yet the event just after it decides and the answer is 2.
  EXPECT_DOUBLE_EQ(System::getVariableValue(0.75, rowTimes, rowValues), 2.0);
  // A time a few rounding units past the last row is the stop time's (0.1*3
  // after a run to 0.3); 2.0000004 and 0.05 past stay outside (below).
  const std::vector<double> stopTimes = {0, 0.15, 0.3}, stopValues = {1, 2, 3};
  // In double arithmetic 0.1 * 3 is 0.30000000000000004, slightly more than the last row's 0.3.
  EXPECT_DOUBLE_EQ(System::getVariableValue(0.1 * 3, stopTimes, stopValues), 3.0);
  // nextafter gives the smallest double above 2.0, the narrowest possible overshoot of the last
  // row.
  EXPECT_DOUBLE_EQ(System::getVariableValue(std::nextafter(2.0, 3.0), times, values), 20.0);
  // The time is written as "%f" writes it in the C locale.
  const struct {
    double t;
    const char* text;
  } outside[] = {
      {3.0, "3.000000"},
      // Before the first row: the run had no value there.
      {0.5, "0.500000"},
      {0.0, "0.000000"},
      {-1.0, "-1.000000"},
      {-1e-7, "-0.000000"},
      {2.0000004, "2.000000"},
      {2.05, "2.050000"},
      {1e20, "100000000000000000000.000000"},
      {INFINITY, "inf"},
  };
  // The warning goes to standard output and the call also throws. Six decimals can hide the
  // reason: 2.0000004 is outside but prints as 2.000000, and -1e-7 keeps only its sign.
  for (const auto& c : outside) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(System::getVariableValue(c.t, times, values), Failure);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("\n WARNING: timestamp(") + c.text + ") outside simulation timeline \n");
  }
  // Empty series have no timeline at all and fail as well; the output is captured only to keep it
  // out of the test log.
  testing::internal::CaptureStdout();
  EXPECT_THROW(System::getVariableValue(0.0, {}, {}), Failure);
  testing::internal::GetCapturedStdout();
}

TEST_F(Process, TimeAndSendDataSettings) {
  double c0 = System::cpuTime();
  EXPECT_GE(c0, 0.0);
  EXPECT_GT(System::getCurrentTime(), 1.0e9);
  std::string now = System::getCurrentTimeStr();
  // The classic ctime layout: 24 characters of date and time, then a newline.
  EXPECT_EQ(now.size(), 25u);
  EXPECT_EQ(now.back(), '\n');

  // The setters below store their values in these environment variables, so the guards must exist
  // before the first call.
  EnvGuard e("enableSendData", nullptr), p("sendDataPort", nullptr), f("sendDataFilter", nullptr);
  System::enableSendData(false);
  EXPECT_STREQ(std::getenv("enableSendData"), "0");
  System::enableSendData(true);
  EXPECT_STREQ(std::getenv("enableSendData"), "1");
  System::setDataPort(7000);
  EXPECT_STREQ(std::getenv("sendDataPort"), "7000");
  System::setVariableFilter("x.*");
  EXPECT_STREQ(std::getenv("sendDataFilter"), "x.*");
}

TEST_F(InTempDir, VariableNamesAndPlotHandOff) {
  // Each "DataSet: " line contributes one name, in file order and joined by a blank; the title and
  // data rows are passed over.
  put("plot.plt", "#Ptolemy Plot\nTitleText: t\nDataSet: x\n0,1\nDataSet: a.b\n0,2\n");
  EXPECT_EQ(System::getVariableNames("plot.plt"), "x a.b");
  put("none.plt", "#Ptolemy Plot\n0,1\n");
  // A readable file without data sets is a Failure, just as a missing file or an empty name is.
  EXPECT_THROW(System::getVariableNames("none.plt"), Failure);
  EXPECT_THROW(System::getVariableNames("missing.plt"), Failure);
  EXPECT_THROW(System::getVariableNames(""), Failure);

  // Nobody at the data port and no viewer installed: not delivered.
  EnvGuard home("VORAZAZOVAV", "/opt/k");
  EnvGuard port("sendDataPort", std::to_string(plottest::unusedPort()).c_str());
  testing::internal::CaptureStderr();
  // Failing to deliver is reported by the result false and not by throwing. The viewer's path in
  // the messages is the VORAZAZOVAV root followed by /bin/ext.
  EXPECT_FALSE(System::sendPtolemyplotDataset2("label", "DataSet: x\n0,1\n"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "simulation runtime: the plot viewer: /opt/k/bin/ext doesn't exist!\n"
            "simulation runtime: error, could not connect to Plot Viewer socket!\n"
            "simulation runtime: please try to run the Plot Viewer manually: /opt/k/bin/ext\n");
}

}  // namespace
