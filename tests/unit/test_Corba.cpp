// The CORBA server seen from outside, as an editor sees it: a real zub in
// server mode, started by each test with a temporary directory of its own,
// and a client built from the same interface that reads the reference file.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <omniORB4/CORBA.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ZubCommunication.hh"
#include "tests/support/PlotViewers.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string notStarted =
    "Kestova ZUB could not be started.\n"
    "Another ZUB is already running.\n\n"
    "Please stop or kill the other ZUB process first!\n"
    "Kestova ZUB will now exit.\n\n"
    "Corba.initialize()";

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// This run's folder (pid-suffixed, so concurrent suites do not meet); it is
// removed at the end unless a test failed.
const fs::path& runDir() {
  static const fs::path run = [] {
    fs::path p = fs::temp_directory_path() / ("zub-corba-test." + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
  }();
  return run;
}

struct RemoveRunDir : ::testing::Environment {
  void TearDown() override {
    if (!::testing::UnitTest::GetInstance()->Failed()) fs::remove_all(runDir());
  }
};
[[maybe_unused]] auto* const removeRunDir = ::testing::AddGlobalTestEnvironment(new RemoveRunDir);

// One folder per test, used as the server's TMPDIR and working folder.
fs::path testDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = runDir() / info->name();
  fs::create_directories(dir);
  return dir;
}

// A session name of this run.
std::string sessionName(const std::string& tag) { return "t" + std::to_string(::getpid()) + tag; }

fs::path zubProgram() {
  const char* build = std::getenv("ZUB_BUILD_DIR");
  return fs::path(build ? build : ".") / "bin" / "zub";
}

// One zub server process; killed at the end of the test if still running.
class Server {
 public:
  // The environment is this process's with TMPDIR the folder, or with the
  // variables given ("NAME=value") where they are given.
  Server(const fs::path& dir, const std::vector<std::string>& options, const std::string& tag,
         const std::vector<std::string>& given = {})
      : dir_(dir), out_(dir / (tag + ".out")), err_(dir / (tag + ".err")) {
    std::vector<std::string> args = {zubProgram().string()};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = given;
    auto isGiven = [&env](const char* e, size_t upTo) {
      for (const std::string& g : env)
        if (g.compare(0, upTo + 1, e, upTo + 1) == 0) return true;
      return false;
    };
    for (char** e = environ; *e; ++e) {
      const char* eq = std::strchr(*e, '=');
      if (std::strncmp(*e, "TMPDIR=", 7) != 0 && !(eq && isGiven(*e, eq - *e))) env.push_back(*e);
    }
    if (!isGiven("TMPDIR=", 6)) env.push_back("TMPDIR=" + dir.string());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    // The signals that end a server act by default, whatever this process
    // was started with.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&pid_, argv[0], &actions, &attr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Server() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  std::string out() const { return readText(out_); }
  std::string err() const { return readText(err_); }
  pid_t pid() const { return pid_; }

  // Waits until the four start-up lines are out (true) or the process ended.
  bool started() {
    for (auto until = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < until;) {
      const std::string text = out();
      if (std::count(text.begin(), text.end(), '\n') >= 4) return true;
      if (poll()) return false;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  // The exit status, or -1 when the process did not end in time or was
  // ended by a signal.
  int exitStatus(std::chrono::seconds limit = 30s) {
    for (auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
      if (poll()) return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }

  // The signal that ended the process, or 0 when it did not end in time or
  // ended otherwise.
  int endingSignal(std::chrono::seconds limit = 30s) {
    for (auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
      if (poll()) return WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
      std::this_thread::sleep_for(10ms);
    }
    return 0;
  }

 private:
  bool poll() {
    if (ended_) return true;
    if (pid_ <= 0) return false;
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return ended_;
  }

  fs::path dir_, out_, err_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
};

// The client's ORB; a call that gets no reply within 30 s fails (a server
// that hangs fails the test instead of stopping the suite).
CORBA::ORB_ptr clientOrb() {
  static CORBA::ORB_var orb = [] {
    // Texts of any size, as the server takes them.
    const char* options[][2] = {
        {"clientCallTimeOutPeriod", "30000"}, {"giopMaxMsgSize", "4294967295"}, {nullptr, nullptr}};
    int argc = 1;
    char name[] = "test_Corba";
    char* argv[] = {name, nullptr};
    CORBA::ORB_ptr made = CORBA::ORB_init(argc, argv, "omniORB4", options);
    // A refused call fails at once instead of being tried again.
    omniORB::installTransientExceptionHandler(
        nullptr, [](void*, CORBA::ULong, const CORBA::TRANSIENT&) -> CORBA::Boolean { return false; });
    return made;
  }();
  return orb.in();
}

// The published reference, read the way an editor reads it.
CORBA::Object_ptr referenceFrom(const fs::path& file) {
  std::string text = readText(file);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return clientOrb()->string_to_object(text.c_str());
}

ZubCommunication_ptr clientOf(const fs::path& file) {
  CORBA::Object_var obj = referenceFrom(file);
  return ZubCommunication::_narrow(obj);
}

std::string expression(ZubCommunication_ptr z, const std::string& text) {
  CORBA::String_var reply = z->sendExpression(text.c_str());
  return reply.in();
}

std::string classText(ZubCommunication_ptr z, const std::string& text) {
  CORBA::String_var reply = z->sendClass(text.c_str());
  return reply.in();
}

// --- the reference text, taken apart --------------------------------------

std::vector<unsigned char> hexBytes(const std::string& hex) {
  std::vector<unsigned char> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// Reads a CDR encapsulation (its first octet gives the byte order).
struct Cdr {
  const std::vector<unsigned char>& b;
  size_t start, pos;
  bool little;
  Cdr(const std::vector<unsigned char>& bytes, size_t from) : b(bytes), start(from), pos(from + 1), little(bytes.at(from) == 1) {}
  void align(size_t n) {
    while ((pos - start) % n) ++pos;
  }
  uint32_t ulong() {
    align(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(b.at(pos + i)) << (little ? 8 * i : 8 * (3 - i));
    pos += 4;
    return v;
  }
  std::string octets() {
    const uint32_t n = ulong();
    std::string s(b.begin() + pos, b.begin() + pos + n);
    pos += n;
    return s;
  }
};

// The first IIOP profile of an IOR text: the type id, the address, the
// object key and where the key's octets stand among the IOR's octets.
struct Profile {
  std::string type, host;
  unsigned port = 0;
  std::string key;
  size_t keyAt = 0;
};

Profile profileOf(const std::string& ior) {
  const std::vector<unsigned char> bytes = hexBytes(ior.substr(4));
  Profile out;
  Cdr outer(bytes, 0);
  out.type = outer.octets();
  out.type.pop_back();  // the NUL
  const uint32_t profiles = outer.ulong();
  for (uint32_t i = 0; i < profiles; ++i) {
    const uint32_t tag = outer.ulong();
    const uint32_t length = outer.ulong();
    const size_t body = outer.pos;
    if (tag == 0) {
      Cdr p(bytes, body);
      p.pos += 2;  // version
      out.host = p.octets();
      out.host.pop_back();
      p.align(2);
      out.port = p.little ? bytes.at(p.pos) | bytes.at(p.pos + 1) << 8 : bytes.at(p.pos) << 8 | bytes.at(p.pos + 1);
      p.pos += 2;
      const uint32_t n = p.ulong();
      out.keyAt = p.pos;
      out.key.assign(bytes.begin() + p.pos, bytes.begin() + p.pos + n);
      return out;
    }
    outer.pos = body + length;
  }
  return out;
}

std::pair<std::string, std::string> typeAndKey(const std::string& ior) {
  const Profile p = profileOf(ior);
  return {p.type, p.key};
}

// The IOR text with one octet of its object key changed.
std::string withKeyOctetChanged(const std::string& ior, size_t index) {
  const Profile p = profileOf(ior);
  std::string out = ior;
  const size_t at = 4 + 2 * (p.keyAt + index);
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", (std::stoi(ior.substr(at, 2), nullptr, 16) ^ 0x5a) & 0xff);
  out.replace(at, 2, hex);
  return out;
}

// A corbaloc reference to the server's address with the object key given.
std::string corbalocOf(const Profile& p, const std::string& key) {
  std::string out = "corbaloc:iiop:1.2@" + p.host + ":" + std::to_string(p.port) + "/";
  for (unsigned char c : key) {
    char esc[4];
    std::snprintf(esc, sizeof esc, "%%%02x", c);
    out += esc;
  }
  return out;
}

// Whether a call through the reference text is refused as naming no object.
bool namesNoObject(const std::string& reference) {
  try {
    CORBA::Object_var obj = clientOrb()->string_to_object(reference.c_str());
    ZubCommunication_var z = ZubCommunication::_unchecked_narrow(obj);
    CORBA::String_var reply = z->sendExpression("1+2");
    return false;
  } catch (const CORBA::OBJECT_NOT_EXIST&) {
    return true;
  } catch (const CORBA::SystemException& e) {
    ADD_FAILURE() << "refused with " << e._name() << " instead";
    return false;
  }
}

std::string startupLines(const fs::path& file, long thread, const std::string& session) {
  return "Created server.\nDumped Corba IOR in file: " + file.string() +
         "\nStarted the Corba ORB thread with id: " + std::to_string(thread) +
         "\nCreated Events: zub_client_request_event" + session + ", zub_return_value_ready" + session + "\n";
}

// The thread id of the third start-up line.
long threadIdOf(const std::string& out) {
  const std::string key = "Started the Corba ORB thread with id: ";
  const size_t at = out.find(key);
  return at == std::string::npos ? -1 : std::atol(out.c_str() + at + key.size());
}

void quitAndExpectEnd(Server& server, ZubCommunication_ptr client, const fs::path& file) {
  EXPECT_EQ(expression(client, "quit()"), "quit requested, shutting server down\n");
  EXPECT_EQ(server.exitStatus(), 0);
  EXPECT_FALSE(fs::exists(file));
}

// --- tests -------------------------------------------------------------------

TEST(CorbaServer, AnEditorSessionWithASessionName) {
  const fs::path dir = testDir();
  const std::string name = sessionName("abc");
  Server server(dir, {"-trace", "+d=interactiveCorba", "+c=" + name}, "server");
  ASSERT_TRUE(server.started()) << server.err();
  const fs::path file = dir / ("kestova.objid." + name);

  const long thread = threadIdOf(server.out());
  EXPECT_GT(thread, 0);
  EXPECT_NE(thread, server.pid());  // the ORB has a thread of its own
  EXPECT_EQ(server.out(), startupLines(file, thread, name));

  const std::string ior = readText(file);
  ASSERT_EQ(ior.rfind("IOR:", 0), 0u) << ior;
  EXPECT_EQ(ior.back(), '\n');
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const auto [type, key] = typeAndKey(ior.substr(0, ior.size() - 1));
  EXPECT_EQ(type, "IDL:ZubCommunication:1.0");
  EXPECT_NE(key.find(name), std::string::npos) << "object key without the session name";
  // Only a reader of the file can name the object: besides the session
  // name the key holds random octets, and a key that differs in any of them,
  // or the key without them, names no object.
  const Profile profile = profileOf(ior.substr(0, ior.size() - 1));
  const size_t nameEnd = key.find(name) + name.size();
  ASSERT_GE(key.size() - nameEnd, 16u) << "too few octets beyond the session name";
  EXPECT_TRUE(namesNoObject(withKeyOctetChanged(ior.substr(0, ior.size() - 1), key.size() - 1)));
  EXPECT_TRUE(namesNoObject(withKeyOctetChanged(ior.substr(0, ior.size() - 1), nameEnd)));
  EXPECT_TRUE(namesNoObject(corbalocOf(profile, key.substr(0, nameEnd))));
  EXPECT_TRUE(namesNoObject(corbalocOf(profile, name)));
  EXPECT_EQ(expression(ZubCommunication_var(ZubCommunication::_narrow(CORBA::Object_var(
                           clientOrb()->string_to_object(corbalocOf(profile, key).c_str())))),
                       "1+2"),
            "3\n");

  CORBA::Object_var obj = referenceFrom(file);
  EXPECT_TRUE(obj->_is_a("IDL:ZubCommunication:1.0"));
  EXPECT_FALSE(obj->_is_a("IDL:SomethingElse:1.0"));
  ZubCommunication_var client = ZubCommunication::_narrow(obj);
  ASSERT_FALSE(CORBA::is_nil(client));

  EXPECT_EQ(classText(client, "model M Real x(start = 1); equation der(x) = -x; end M;"), "{M}");
  EXPECT_EQ(expression(client, "checkModel(M)"),
            "\"Check of M completed successfully.\n\n\nClass M has 1 equation(s) and 1 variable(s).\n"
            "0 of these are trivial equation(s).\n\"\n");
  EXPECT_EQ(expression(client, "1+2"), "3\n");
  EXPECT_EQ(classText(client, "1+2"), "3\n");
  EXPECT_EQ(expression(client, "x := 5"), "5\n");
  // A statement that prints nothing replies with an empty text, which
  // arrives as one.
  EXPECT_EQ(expression(client, "x := 5;"), "");
  EXPECT_EQ(expression(client, "x * 2"), "10\n");
  // An empty text is handed over as it is, by either operation.
  EXPECT_EQ(classText(client, ""), expression(client, ""));

  // An operation the interface does not have never reaches the compiler.
  CORBA::Request_var request = obj->_request("frobnicate");
  request->add_in_arg() <<= "1+2";
  request->set_return_type(CORBA::_tc_string);
  bool refused = false;
  try {
    request->invoke();
    CORBA::Exception* e = request->env()->exception();
    const auto* system = e ? CORBA::SystemException::_downcast(e) : nullptr;
    ASSERT_NE(system, nullptr) << "the unknown operation was answered";
    refused = CORBA::BAD_OPERATION::_downcast(system) && system->completed() == CORBA::COMPLETED_NO;
  } catch (const CORBA::BAD_OPERATION& e) {
    refused = e.completed() == CORBA::COMPLETED_NO;
  }
  EXPECT_TRUE(refused);
  EXPECT_EQ(expression(client, "x + 1"), "6\n");

  // -trace names each command the main thread takes.
  EXPECT_NE(server.err().find("Corba (corbaimpl): received cmd: 1+2\n"), std::string::npos) << server.err();
  EXPECT_EQ(server.err().find("frobnicate"), std::string::npos);

  quitAndExpectEnd(server, client, file);
}

TEST(CorbaServer, ASecondServerOfTheSameNameEndsWith183) {
  const fs::path dir = testDir();
  const std::string name = sessionName("twice");
  Server first(dir, {"+d=interactiveCorba", "+c=" + name}, "first");
  ASSERT_TRUE(first.started()) << first.err();
  const fs::path file = dir / ("kestova.objid." + name);
  const std::string ior = readText(file);

  Server second(dir, {"+d=interactiveCorba", "+c=" + name}, "second");
  EXPECT_EQ(second.exitStatus(), 183);
  EXPECT_EQ(second.err(),
            "Kestova ZUB Error\n" + notStarted + " failed with error 183:\n" + std::strerror(EEXIST) + "\n");
  EXPECT_EQ(second.out(), "");

  // The first keeps its file and keeps answering.
  EXPECT_EQ(readText(file), ior);
  ZubCommunication_var client = clientOf(file);
  EXPECT_EQ(expression(client, "1+2"), "3\n");

  // Another name, and no name, run beside it.
  const std::string other = sessionName("other");
  Server beside(dir, {"+d=interactiveCorba", "+c=" + other}, "beside");
  Server unnamed(dir, {"+d=interactiveCorba"}, "unnamed");
  ASSERT_TRUE(beside.started()) << beside.err();
  ASSERT_TRUE(unnamed.started()) << unnamed.err();
  const fs::path unnamedFile = dir / "kestova.objid";
  EXPECT_EQ(unnamed.out(), startupLines(unnamedFile, threadIdOf(unnamed.out()), ""));

  ZubCommunication_var besideClient = clientOf(dir / ("kestova.objid." + other));
  ZubCommunication_var unnamedClient = clientOf(unnamedFile);
  EXPECT_EQ(expression(besideClient, "y := 7"), expression(unnamedClient, "y := 7"));
  EXPECT_EQ(expression(besideClient, "y"), "7\n");
  quitAndExpectEnd(beside, besideClient, dir / ("kestova.objid." + other));
  quitAndExpectEnd(unnamed, unnamedClient, unnamedFile);
  quitAndExpectEnd(first, client, file);
}

TEST(CorbaServer, TwoClientsAtOnceGetTheirOwnReplies) {
  const fs::path dir = testDir();
  Server server(dir, {"+d=interactiveCorba", "+c=" + sessionName("pair")}, "server");
  ASSERT_TRUE(server.started()) << server.err();
  const fs::path file = dir / ("kestova.objid." + sessionName("pair"));

  std::atomic<int> wrong{0};
  const auto client = [&](long base) {
    ZubCommunication_var z = clientOf(file);
    for (long i = 0; i < 40; ++i) {
      const long n = base + i;
      const std::string text = (i % 2 ? classText(z, std::to_string(n) + "+0") : expression(z, std::to_string(n) + "+0"));
      if (text != std::to_string(n) + "\n") ++wrong;
    }
  };
  std::thread a(client, 1000L), b(client, 2000L);
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
  quitAndExpectEnd(server, clientOf(file), file);
}

TEST(CorbaServer, ACallThatArrivesWhileQuittingIsRefusedAndTheServerEnds) {
  const fs::path dir = testDir();
  const std::string name = sessionName("late");
  Server server(dir, {"+d=interactiveCorba", "+c=" + name}, "server");
  ASSERT_TRUE(server.started()) << server.err();
  const fs::path file = dir / ("kestova.objid." + name);

  // A second client keeps calling while the first quits: each of its calls
  // is answered or refused with a system exception, none waits for ever.
  std::atomic<bool> refused{false};
  std::atomic<int> answered{0};
  std::thread busy([&] {
    ZubCommunication_var z = clientOf(file);
    try {
      for (;;) {
        if (expression(z, "2+2") != "4\n") break;
        ++answered;
      }
    } catch (const CORBA::SystemException&) {
      refused = true;
    }
  });
  while (answered < 5) std::this_thread::sleep_for(1ms);
  quitAndExpectEnd(server, clientOf(file), file);
  busy.join();
  EXPECT_TRUE(refused);
}

// The ORB's message limit is lifted: a 10 MB class is taken, and the text
// of it listed back arrives whole.
TEST(CorbaServer, TextsOfAnySizePassBothWays) {
  const fs::path dir = testDir();
  const std::string name = sessionName("big");
  Server server(dir, {"+d=interactiveCorba", "+c=" + name}, "server");
  ASSERT_TRUE(server.started()) << server.err();
  const fs::path file = dir / ("kestova.objid." + name);
  ZubCommunication_var client = clientOf(file);

  std::string comment;
  comment.reserve(10u << 20);
  for (size_t i = 0; comment.size() < (10u << 20); ++i) comment += "part " + std::to_string(i) + " of the text, ";
  const std::string text = "model Big \"" + comment + "\"\n  Real x;\nend Big;\n";
  EXPECT_EQ(classText(client, text), "{Big}");
  const std::string listed = expression(client, "list(Big)");
  EXPECT_EQ(listed.size(), text.size() + 4);
  EXPECT_TRUE(listed == "\"" + text + "\n\"\n") << listed.substr(0, 200);
  quitAndExpectEnd(server, client, file);
}

// A server ended by a signal removes its reference file as quit() does and
// ends by that signal; the next server of the name starts and answers.
TEST(CorbaServer, ASignalThatEndsTheServerRemovesItsFile) {
  const fs::path dir = testDir();
  const std::string name = sessionName("signal");
  const fs::path file = dir / ("kestova.objid." + name);
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    Server server(dir, {"+d=interactiveCorba", "+c=" + name}, "server" + std::to_string(sig));
    ASSERT_TRUE(server.started()) << server.err();
    ZubCommunication_var client = clientOf(file);
    EXPECT_EQ(expression(client, "1+2"), "3\n");
    ASSERT_EQ(::kill(server.pid(), sig), 0);
    EXPECT_EQ(server.endingSignal(), sig) << strsignal(sig);
    EXPECT_FALSE(fs::exists(file)) << strsignal(sig);
  }
  Server next(dir, {"+d=interactiveCorba", "+c=" + name}, "next");
  ASSERT_TRUE(next.started()) << next.err();
  quitAndExpectEnd(next, clientOf(file), file);
}

TEST(CorbaServer, AReferenceFileThatCannotBeWrittenFailsTheStart) {
  const fs::path dir = testDir();
  const std::string name = sessionName("nofile");
  const fs::path file = dir / ("kestova.objid." + name);
  fs::create_directories(file / "in-the-way");
  Server server(dir, {"+d=interactiveCorba", "+c=" + name}, "server");
  // Both starts report it (the first gave the single-instance lock back),
  // and the process says that no server runs.
  EXPECT_EQ(server.exitStatus(), 1);
  const std::string line = "Error: could not write the Corba IOR file " + file.string() + "\n";
  EXPECT_EQ(server.err(), line + line + "Failed to initialize Corba! Is another ZUB already running?\nExiting!\n");
  EXPECT_EQ(server.out(), "");

  // With the way clear the name is free for a server.
  fs::remove_all(file);
  Server next(dir, {"+d=interactiveCorba", "+c=" + name}, "next");
  ASSERT_TRUE(next.started()) << next.err();
  quitAndExpectEnd(next, clientOf(file), file);
}

// A data port of the loopback address whose next port (the viewer's
// command port) is free as well; 0 when none was found.
int freePortPair() {
  for (int tries = 0; tries < 50; ++tries) {
    const int a = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    int port = 0;
    if (::bind(a, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(a, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
      port = ntohs(addr.sin_port);
    const int b = ::socket(AF_INET, SOCK_STREAM, 0);
    addr.sin_port = htons(static_cast<uint16_t>(port + 1));
    const bool pair = port > 0 && port < 65535 && ::bind(b, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(a);
    ::close(b);
    if (pair) return port;
  }
  return 0;
}

// The plot images in the root folder, where a viewer whose folder was
// removed would put them.
std::vector<fs::path> imagesInRoot() {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/", ec))
    if (e.path().filename().string().rfind("plot", 0) == 0 && e.path().extension() == ".png")
      found.push_back(e.path());
  return found;
}

// Plots over the server after its temporary folder was removed (a cleaner
// of the temporary folders): the viewer it started still listens there, but
// plot, plotAll and plotParametric reply their failure text and name the
// folder, and no image is written anywhere.
TEST(CorbaServer, PlotsAfterTheTemporaryFolderIsRemovedNameIt) {
  const fs::path dir = fs::canonical(testDir());
  const fs::path t = dir / "t";
  fs::create_directories(t);
  const std::vector<fs::path> before = imagesInRoot();
  const int port = freePortPair();
  ASSERT_GT(port, 0);
  const std::string name = sessionName("plot");
  Server server(dir, {"+d=interactiveCorba", "+c=" + name}, "server",
                {"TMPDIR=" + t.string(), "VORAZAZOVAV=" + fs::canonical(zubProgram()).parent_path().parent_path().string()});
  ASSERT_TRUE(server.started()) << server.err();
  const fs::path file = t / ("kestova.objid." + name);
  ZubCommunication_var client = clientOf(file);
  EXPECT_EQ(expression(client, "setDataPort(" + std::to_string(port) + ")"), "true\n");
  EXPECT_EQ(classText(client, "model D Real x(start = 1, fixed = true); equation der(x) = -x; end D;"), "{D}");
  EXPECT_EQ(expression(client, "simulate(D)"),
            "record SimulationResult\n    resultFile = \"D_res.plt\"\nend SimulationResult;\n");
  EXPECT_EQ(expression(client, "plot(x)"), "true\n") << server.err();
  EXPECT_EQ(expression(client, "getErrorString()"), "\"\"\n");
  fs::remove_all(t);
  const std::string named = "\"Error: The plot was not drawn: the plot viewer cannot write its image in " + t.string() +
                            " (the folder does not exist)\n\"\n";
  for (const char* plot : {"plot(x)", "plotAll()", "plotParametric(time, x)"}) {
    EXPECT_EQ(expression(client, plot), "\"Unknown error while plotting\"\n") << plot;
    EXPECT_EQ(expression(client, "getErrorString()"), named) << plot;
  }
  quitAndExpectEnd(server, client, file);
  plottest::stopViewersIn(t, zubProgram().parent_path() / "ext");
  std::error_code ec;
  for (const fs::path& p : imagesInRoot())
    if (std::find(before.begin(), before.end(), p) == before.end()) {
      ADD_FAILURE() << "written in the root folder: " << p;
      fs::remove(p, ec);
    }
  std::vector<fs::path> images;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().extension() == ".png") images.push_back(e.path());
  EXPECT_TRUE(images.empty()) << images.front();
}

}  // namespace
