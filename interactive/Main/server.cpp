// The interactive command handler and the two server loops.
#include "interactive/Main.hpp"
#include "interactive/Main/steps.hpp"
#include "frontend/Session/instantiated.hpp"
#include "frontend/SCodeUtil/skipped.hpp"
#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "platform/ServerSocket.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

#include <cstdio>

namespace Main {
namespace {

using Result = std::tuple<bool, std::string, Interactive::Symboltable>;

// makeDebugResult puts the whole print buffer into the reply, so text left from before must go
// first. With the flag off the buffer is left as it is.
void clearUnder(const std::string& flag) {
  if (ZubOptions::debugFlag(flag)) PrintBuffer::clear();
}

// Reads the command as class definitions and merges them into the stored program. A parse status
// other than "Ok" or a failed check leaves by Failure before anything is merged, and handleCommand
// then tries the command as statements.
Result classDefinitions(const std::string& command, const Interactive::Symboltable& st) {
  clearUnder("dump");
  clearUnder("dumpgraphviz");
  Debug::fprint("dump", "\nTrying to parse class definition...\n");
  auto [parsed, status] = steps::parseString(command);
  require(status == "Ok");
  steps::typeCheckFunction(parsed, st);
  Absyn::Program scoped = steps::addScope(parsed, st);
  // The table's program and this handle: changed in place only where the
  // caller's table has lent it (see handleOwnedCommand).
  const Absyn::Program stored = st.program;
  // The scope has to be open before updateStoredProgram runs and stays open until the function
  // returns.
  const Interactive::StoredProgramScope owned(stored);
  Absyn::Program merged = Interactive::updateStoredProgram(scoped, stored);
  // A class defined inside one not loaded whole leaves that one noted.
  SCodeUtil::keepNotLoadedWhole(stored, merged, SCodeUtil::classPaths(scoped));
  Debug::fprint("dump", "\n--------------- Parsed program ---------------\n");
  Debug::fcall("dumpgraphviz", [](const Absyn::Program& p) { steps::dumpGraphviz(p); }, merged);
  Debug::fcall("dump", [](const Absyn::Program& p) { steps::dump(p); }, merged);
  // The calls nest, so with both flags on the "dump" section comes first and the "dumpgraphviz"
  // section follows it; with both off the reply is just the list of class names.
  std::string reply = makeDebugResult("dumpgraphviz", makeDebugResult("dump", makeClassDefResult(scoped)));
  // The classes instantiated before may read the classes defined anew.
  Interactive::Symboltable next = Interactive::withInstantiatedClasses(st, {});
  // st itself is not assigned to: the new table is built from it with no instantiated classes, and
  // only then receives the merged program.
  next.program = merged;
  return {true, reply, next};
}

// Evaluates the command as statements. Both a text that does not parse and an evaluation that
// fails leave by Failure, so the caller cannot tell them apart; noParserAccepts parses again to
// find out.
Result statements(const std::string& command, const Interactive::Symboltable& st) {
  clearUnder("dump");
  clearUnder("dumpgraphviz");
  Debug::fprint("dump", "\nNot a class definition, trying expresion parser\n");
  auto [text, next] = steps::evaluateCommandStatements(command, st);
  std::string reply = makeDebugResult("dumpgraphviz", makeDebugResult("dump", text));
  return {true, reply, next};
}

Result noParserAccepts(const std::string& command, const Interactive::Symboltable& st) {
  clearUnder("failtrace");
  const std::string classStatus = steps::parseString(command).second;
  const std::string statementStatus = steps::parseExpStringStatus(command);
  // If either parser accepts the text, the fault lay in checking or evaluating it and not in its
  // syntax. This way then fails too, and handleCommand gives its general reply.
  require(classStatus != "Ok" && statementStatus != "Ok");
  Debug::fprint("failtrace", "\nBoth parser and expression parser failed: \n");
  Debug::fprintl("failtrace", {"parser: \n", classStatus, "\n"});
  Debug::fprintl("failtrace", {"expparser: \n", statementStatus, "\n"});
  return {true, makeDebugResult("failtrace", classStatus), st};
}

// One way of reading the command; what it changed in place is undone when
// it fails, so that the next way starts from the table as it was.
template <class F>
Result attempt(F&& way, const std::string& command, const Interactive::Symboltable& st) {
  // keep() is reached only when the way returns. A Failure passes it by, and the checkpoint is
  // then destroyed without having been told to keep the edits.
  Interactive::StoredEditsCheckpoint edits;
  Result r = way(command, st);
  edits.keep();
  return r;
}

}  // namespace

// Tries the three readings in turn, and the first that does not fail gives the result. The flag in
// the result is false only for quit, which tells a server loop to stop. A Failure from a reading
// is turned into a reply with the table unchanged.
std::tuple<bool, std::string, Interactive::Symboltable> handleCommand(const std::string& command,
                                                                      const Interactive::Symboltable& st) {
  RuntimeOptions::enter("Main.handleCommand");
  // Only the first six characters are compared, so "quit();" ends the session as well. The test
  // comes before any parsing.
  if (Util::strncmp(command, "quit()", 6)) return {false, "Ok\n", st};
  try {
    return attempt(classDefinitions, command, st);
  } catch (const Failure&) {
  }
  try {
    return attempt(statements, command, st);
  } catch (const Failure&) {
  }
  try {
    return attempt(noParserAccepts, command, st);
  } catch (const Failure&) {
  }
  PrintBuffer::append("Error occured building AST\n");
  return {true, PrintBuffer::contents() + "Syntax Error\n", st};
}

// For a caller that gives up its table for the one returned. The stored program may be changed in
// place meanwhile, so the old table must not be relied on afterwards; the server loops replace
// theirs with the result after each command.
std::tuple<bool, std::string, Interactive::Symboltable> handleOwnedCommand(const std::string& command,
                                                                           const Interactive::Symboltable& st) {
  const Interactive::LentProgramScope lent(st.program);
  return handleCommand(command, st);
}

// The classes C and D within A.B give {A.B.C,A.B.D}; without a within clause they give {C,D}, and
// a program with no classes gives {}.
std::string makeClassDefResult(const Absyn::Program& program) {
  const auto& p = program.as<Absyn::PROGRAM>();
  std::vector<std::string> names;
  names.reserve(p.classes.size());
  for (const auto& c : p.classes) {
    Absyn::Path name = Absyn::IDENT{c->name};
    if (auto w = p.within_.is<Absyn::WITHIN>()) name = Absyn::joinPaths(w->path, name);
    names.push_back(Absyn::pathString(name));
  }
  return "{" + Util::stringDelimitList(names, ",") + "}";
}

// With the flag off the text comes back untouched, so calls can be nested freely. With it on, the
// buffer is read but not cleared, and a second flag repeats the same contents.
std::string makeDebugResult(const std::string& flag, const std::string& text) {
  if (!ZubOptions::debugFlag(flag)) return text;
  return Util::stringAppendList(
      {text, "\n---DEBUG(", flag, ")---\n", PrintBuffer::contents(), "\n---/DEBUG(", flag, ")---\n"});
}

void interactivemode(const std::vector<std::string>&, const Interactive::Symboltable& st) {
  RuntimeOptions::enter("Main.interactivemode");
  const long connection = ServerSocket::waitForConnection(29500);
  serverLoop(connection, st);
}

// Serves one connection until quit. The table lives in this loop and carries the effect of each
// command over to the next.
void serverLoop(long connection, const Interactive::Symboltable& start) {
  Interactive::Symboltable st = start;
  for (;;) {
    const std::string command = ServerSocket::handleRequest(connection);
    Debug::fprint("interactivedump", "------- Recieved Data from client -----\n");
    Debug::fprint("interactivedump", command);
    Debug::fprint("interactivedump", "------- End recieved Data-----\n");
    // Without this, output gathered for one command could turn up in the reply to the next.
    PrintBuffer::clear();
    auto [keep, reply, next] = handleOwnedCommand(command, st);
    if (!keep) {
      PrintBuffer::append("Exiting\n");
      // The "Ok" reply from handleCommand is dropped in favour of this text, which must be sent
      // while the connection is still open.
      ServerSocket::sendReply(connection, "quit requested, shutting server down\n");
      ServerSocket::close(connection);
      ServerSocket::cleanup();
      return;
    }
    ServerSocket::sendReply(connection, reply);
    st = std::move(next);
  }
}

namespace {

// The same cycle as serverLoop, but over Corba and without a connection handle; corbaInitialize
// must have succeeded before it is entered.
void serverLoopCorba(const Interactive::Symboltable& start) {
  Interactive::Symboltable st = start;
  for (;;) {
    const std::string command = steps::corbaWaitForCommand();
    PrintBuffer::clear();
    auto [keep, reply, next] = handleOwnedCommand(command, st);
    if (!keep) {
      PrintBuffer::append("Exiting\n");
      steps::corbaSendReply("quit requested, shutting server down\n");
      steps::corbaClose();
      return;
    }
    steps::corbaSendReply(reply);
    st = std::move(next);
  }
}

}  // namespace

void interactivemodeCorba(const std::vector<std::string>&, const Interactive::Symboltable& st) {
  RuntimeOptions::enter("Main.interactivemodeCorba");
  // This try covers both the start and the whole serving loop, so a Failure in either one arrives
  // at the second attempt below.
  try {
    steps::corbaInitialize();
    serverLoopCorba(st);
    return;
  } catch (const Failure&) {
  }
  try {
    steps::corbaInitialize();
  } catch (const Failure&) {
    const std::string text = "Failed to initialize Corba! Is another ZUB already running?\nExiting!\n";
    PrintBuffer::append(text);
    // No server runs: the caller (an editor starting zub) must see that the
    // start failed, so the text goes to standard error and the status is 1.
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    runtime_exit(1);
  }
  // Reached when the second start succeeds after the first try failed. No new loop is entered; the
  // Failure goes up to main, which prints its error report.
  fail();
}

}  // namespace Main
