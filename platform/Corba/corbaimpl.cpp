// The CORBA server: the ORB and its thread, the single-instance lock, the
// reference file and the hand-over of one command at a time between the
// ORB's calls and the main thread.
#include "platform/Corba.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <omniORB4/CORBA.h>

#include <cerrno>
#include <csignal>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ZubCommunication.hh"
#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"

namespace Corba {
namespace {

constexpr int alreadyRunning = 183;

const char* const notStartedText =
    "Kestova ZUB could not be started.\n"
    "Another ZUB is already running.\n\n"
    "Please stop or kill the other ZUB process first!\n"
    "Kestova ZUB will now exit.\n\n"
    "Corba.initialize()";

// The hand-over between the servant's calls (on the ORB's threads) and the
// main thread. The servant lock is a ticket queue, so calls are served one at
// a time in the order they arrived; `requested` and `replied` are the request
// and reply events, `taken` marks the span from taking a command to giving
// its reply.
struct HandOver {
  std::mutex mutex;
  std::condition_variable changed;
  unsigned long nextTicket = 0;
  unsigned long serving = 0;
  bool inCall = false;
  bool requested = false;
  bool replied = false;
  bool taken = false;
  bool closing = false;
  std::string command;
  std::string reply;
};

HandOver& hub() {
  static HandOver h;
  return h;
}

// A call that cannot be served because the server is closing: the command
// was not run, as if the server had already gone.
[[noreturn]] void refuseClosing() { throw CORBA::TRANSIENT(0, CORBA::COMPLETED_NO); }

// One client call: the command to the main thread, its reply back.
char* handOver(const char* text) {
  HandOver& h = hub();
  std::unique_lock<std::mutex> lock(h.mutex);
  const unsigned long ticket = h.nextTicket++;
  h.changed.wait(lock, [&] { return h.serving == ticket || h.closing; });
  if (h.closing) {
    // Later tickets are never served once closing: nothing to hand on.
    refuseClosing();
  }
  h.inCall = true;
  h.command = text ? text : "";
  h.requested = true;
  h.changed.notify_all();
  h.changed.wait(lock, [&] { return h.replied || (h.closing && h.requested); });
  const auto leave = [&] {
    h.inCall = false;
    ++h.serving;
    h.changed.notify_all();
  };
  if (!h.replied) {
    // Closing while the command was still waiting for the main thread.
    h.requested = false;
    leave();
    refuseClosing();
  }
  h.replied = false;
  char* result = CORBA::string_dup(h.reply.c_str());
  leave();
  return result;
}

class ZubCommunication_impl : public POA_ZubCommunication {
 public:
  char* sendExpression(const char* expression) override { return handOver(expression); }
  char* sendClass(const char* model) override { return handOver(model); }
};

// What a running server holds.
struct Server {
  int lockFd = -1;
  CORBA::ORB_var orb;
  PortableServer::POA_var rootPoa;
  ZubCommunication_impl* servant = nullptr;
  std::string referencePath;
  std::thread orbThread;
  long threadId = 0;
};

Server& server() {
  static Server s;
  return s;
}

// The temporary path, ending with a separator.
std::string temporaryPath() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/";
}

[[noreturn]] void showErrorAndExit(int code, const char* text) {
  const char* systemText = std::strerror(code == alreadyRunning ? EEXIST : code);
  std::fprintf(stderr, "Kestova ZUB Error\n%s failed with error %d:\n%s\n", text, code, systemText);
  std::fflush(stderr);
  runtime_exit(code);
}

// One server per session name: an exclusive lock held for the life of the
// process (or until a failed start gives it back). Ends the process when the
// name is taken.
int takeInstanceLock(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) showErrorAndExit(errno, notStartedText);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int code = errno == EWOULDBLOCK ? alreadyRunning : errno;
    ::close(fd);
    showErrorAndExit(code, notStartedText);
  }
  return fd;
}

// Writes the reference text and a line end into a new file of mode 0600; a
// file left by an earlier server of this name is replaced.
bool writeReferenceFile(const std::string& path, const std::string& text) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string line = text + "\n";
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool closed = ::close(fd) == 0;
  if (done == line.size() && closed) return true;
  ::unlink(path.c_str());
  return false;
}

// A server ended by a signal removes its reference file as a quit does: a
// file left behind names a server that is gone, and a client reading it gets
// only a refused call. The handler makes async-signal-safe calls only; the
// path is set before the handlers are installed and not changed while they
// are. A signal the process was started with ignored stays ignored.
constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr size_t endingSignalCount = sizeof endingSignals / sizeof endingSignals[0];
struct sigaction previousEnding[endingSignalCount];
bool endingHandled[endingSignalCount] = {};
std::string signalReferencePath;
volatile sig_atomic_t referencePublished = 0;

void onEndingSignal(int sig) {
  if (referencePublished) {
    referencePublished = 0;
    ::unlink(signalReferencePath.c_str());
  }
  // Then the process ends as the signal ends it (delivered again once this
  // handler returns).
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void handleEndingSignals(const std::string& referencePath) {
  referencePublished = 0;
  signalReferencePath = referencePath;
  for (size_t k = 0; k < endingSignalCount; ++k) {
    if (endingHandled[k]) continue;
    struct sigaction previous {};
    if (::sigaction(endingSignals[k], nullptr, &previous) != 0) continue;
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = onEndingSignal;
    sigemptyset(&sa.sa_mask);
    for (int other : endingSignals) sigaddset(&sa.sa_mask, other);
    if (::sigaction(endingSignals[k], &sa, &previousEnding[k]) == 0) endingHandled[k] = true;
  }
}

// The reference file is no longer the handlers' to remove; the signals act
// as they did before the start.
void releaseEndingSignals() {
  referencePublished = 0;
  for (size_t k = 0; k < endingSignalCount; ++k)
    if (endingHandled[k]) {
      ::sigaction(endingSignals[k], &previousEnding[k], nullptr);
      endingHandled[k] = false;
    }
}

// Gives back what a start took: the ORB with its adapters, the servant and
// the lock.
void releaseServer() {
  Server& s = server();
  if (!CORBA::is_nil(s.orb)) {
    try {
      s.orb->destroy();
    } catch (const CORBA::Exception&) {
    }
  }
  s.rootPoa = PortableServer::POA::_nil();
  s.orb = CORBA::ORB::_nil();
  if (s.servant) s.servant->_remove_ref();
  s.servant = nullptr;
  if (s.lockFd >= 0) ::close(s.lockFd);
  s.lockFd = -1;
}

void runOrb() {
  Server& s = server();
  {
    std::lock_guard<std::mutex> lock(hub().mutex);
    s.threadId = static_cast<long>(::gettid());
  }
  hub().changed.notify_all();
  try {
    s.orb->run();
  } catch (...) {
  }
  try {
    if (!CORBA::is_nil(s.rootPoa)) s.rootPoa->destroy(true, true);
  } catch (...) {
  }
}

// The number of random octets in the object id: the server runs commands of
// anyone who can name its object, so the name must be known only to those
// who can read the reference file.
constexpr size_t secretOctets = 32;

// Random octets from the operating system; fails when it gives none.
std::string randomOctets(size_t n) {
  std::string out(n, '\0');
  size_t done = 0;
  while (done < n) {
    const ssize_t got = ::getrandom(out.data() + done, n - done, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) fail();
    done += static_cast<size_t>(got);
  }
  return out;
}

// The servant active under its object id and the reference text of it. The
// id is the session name's characters (when there is one) followed by the
// random octets, in a POA that takes the ids it is given.
std::string activateServant(const std::optional<std::string>& session) {
  Server& s = server();
  const std::string secret = randomOctets(secretOctets);
  const std::string idText = session.value_or("") + secret;
  s.servant = new ZubCommunication_impl;
  PortableServer::POAManager_var manager = s.rootPoa->the_POAManager();
  CORBA::PolicyList policies;
  policies.length(1);
  policies[0] = s.rootPoa->create_id_assignment_policy(PortableServer::USER_ID);
  PortableServer::POA_var poa = s.rootPoa->create_POA("ZUBPOA", manager, policies);
  PortableServer::ObjectId id(static_cast<CORBA::ULong>(idText.size()));
  id.length(static_cast<CORBA::ULong>(idText.size()));
  for (size_t i = 0; i < idText.size(); ++i) id[static_cast<CORBA::ULong>(i)] = static_cast<CORBA::Octet>(idText[i]);
  poa->activate_object_with_id(id, s.servant);
  CORBA::Object_var ref = poa->id_to_reference(id);
  CORBA::String_var text = s.orb->object_to_string(ref);
  return std::string(text.in());
}

}  // namespace

void initModule() {}

void initialize() {
  Server& s = server();
  const std::optional<std::string> session = ZubOptions::corbaSessionName();
  const std::string suffix = session.value_or("");
  const std::string requestName = "zub_client_request_event" + suffix;
  const std::string replyName = "zub_return_value_ready" + suffix;
  const std::string temp = temporaryPath();
  s.lockFd = takeInstanceLock(temp + requestName + ".lock");
  std::string reference;
  try {
    std::vector<std::string> words = {"zub", "-ORBendPoint", "giop:tcp:127.0.0.1:"};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    // Commands and replies pass whatever their size: the message limit is
    // the largest the protocol's lengths can state.
    const char* options[][2] = {{"giopMaxMsgSize", "4294967295"}, {nullptr, nullptr}};
    s.orb = CORBA::ORB_init(argc, argv.data(), "omniORB4", options);
    CORBA::Object_var root = s.orb->resolve_initial_references("RootPOA");
    s.rootPoa = PortableServer::POA::_narrow(root);
    s.referencePath = temp + (session ? "kestova.objid." + *session : std::string("kestova.objid"));
    reference = activateServant(session);
  } catch (const CORBA::Exception&) {
    releaseServer();
    fail();
  } catch (const Failure&) {
    releaseServer();
    fail();
  }
  handleEndingSignals(s.referencePath);
  referencePublished = 1;  // from here the path holds this server's file or none
  if (!writeReferenceFile(s.referencePath, reference)) {
    releaseEndingSignals();
    std::fprintf(stderr, "Error: could not write the Corba IOR file %s\n", s.referencePath.c_str());
    std::fflush(stderr);
    releaseServer();
    fail();
  }
  try {
    PortableServer::POAManager_var manager = s.rootPoa->the_POAManager();
    manager->activate();
  } catch (const CORBA::Exception&) {
    releaseEndingSignals();
    ::unlink(s.referencePath.c_str());
    releaseServer();
    fail();
  }
  s.threadId = 0;
  s.orbThread = std::thread(runOrb);
  {
    std::unique_lock<std::mutex> lock(hub().mutex);
    hub().changed.wait(lock, [&] { return s.threadId != 0; });
  }
  std::printf("Created server.\n");
  std::printf("Dumped Corba IOR in file: %s\n", s.referencePath.c_str());
  std::printf("Started the Corba ORB thread with id: %ld\n", s.threadId);
  std::printf("Created Events: %s, %s\n", requestName.c_str(), replyName.c_str());
  std::fflush(stdout);
}

std::string waitForCommand() {
  HandOver& h = hub();
  std::string command;
  {
    std::unique_lock<std::mutex> lock(h.mutex);
    h.changed.wait(lock, [&] { return h.requested; });
    h.requested = false;
    command = h.command;
    h.taken = true;
  }
  if (RuntimeOptions::traceFlag()) {
    std::fprintf(stderr, "Corba (corbaimpl): received cmd: %s\n", command.c_str());
    std::fflush(stderr);
  }
  return command;
}

void sendReply(const std::string& reply) {
  HandOver& h = hub();
  std::lock_guard<std::mutex> lock(h.mutex);
  if (!h.taken) return;
  h.taken = false;
  h.reply = reply;
  h.replied = true;
  h.changed.notify_all();
}

void close() {
  Server& s = server();
  HandOver& h = hub();
  {
    // The call that carries the last reply returns before the ORB stops; the
    // calls still waiting are refused.
    std::unique_lock<std::mutex> lock(h.mutex);
    h.closing = true;
    h.changed.notify_all();
    h.changed.wait(lock, [&] { return !h.inCall; });
  }
  if (CORBA::is_nil(s.orb)) return;
  bool stopped = true;
  try {
    // Waits for the requests in progress, so that the last reply is sent.
    s.orb->shutdown(true);
  } catch (const CORBA::Exception&) {
    std::fputs("Error shutting down.\n", stderr);
    std::fflush(stderr);
    stopped = false;
  }
  if (s.orbThread.joinable()) {
    if (stopped) {
      s.orbThread.join();
    } else {
      s.orbThread.detach();
    }
  }
  // The file goes before the single-instance lock is given back, so that it
  // is never that of a new server of this name.
  releaseEndingSignals();
  ::unlink(s.referencePath.c_str());
  if (stopped) releaseServer();
}

}  // namespace Corba
