// The road of the compiler's model file for tests: Modelica text parsed,
// translated to simplified classes, instantiated and printed as flat text,
// with the queued messages and whatever the road wrote on standard output.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "frontend/SCodeUtil.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"

namespace instroad {

// Back to a fresh compiler, then the given command-line flags
// ("+d=noCache", "+checkModel" and the like).
inline void resetCompiler(const std::vector<std::string>& flags = {}) {
  ZubOptions::resetState();
  OptionsMap::initModule();
  Inst::initModule();
  ErrorQueue::resetState();
  PrintBuffer::resetState();
  if (!flags.empty()) ZubOptions::parseArgs(flags);
}

// A dotted name as a path: A.B.C is QUALIFIED(A, QUALIFIED(B, IDENT(C))).
inline Absyn::Path pathOf(const std::string& dotted) {
  const size_t dot = dotted.find('.');
  if (dot == std::string::npos) return Absyn::IDENT{dotted};
  return Absyn::QUALIFIED{dotted.substr(0, dot), pathOf(dotted.substr(dot + 1))};
}

// The simplified classes of a text that must parse without errors; the
// translation installs a fresh instantiation cache.
inline SCode::Program translate(const std::string& source) {
  auto [program, status] = Parser::parseString(source);
  EXPECT_EQ(status, "Ok") << source;
  return SCodeUtil::translateAbsyn2SCode(program);
}

// The queued messages, oldest first, each without its source position
// ("Error: text"); the queue is emptied.
inline std::vector<std::string> takeMessages() {
  std::vector<std::string> out;
  std::istringstream in(ErrorQueue::printMessagesStr());
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '[') {
      const size_t close = line.find("] ");
      if (close != std::string::npos) line = line.substr(close + 2);
    }
    out.push_back(line);
  }
  return out;
}

struct Outcome {
  bool ok = false;
  std::string flat;                   // the flat model text ("" on failure)
  std::vector<std::string> messages;  // see takeMessages
  std::string printed;                // what the road wrote on standard output
  DAE::DAElist dae = DAEUtil::emptyDae;
};

// Without a class name the program's last class is the model and its
// functions come first (the road of a file without libraries); with one,
// that class, a dotted path for a class inside a package (the road with
// libraries, which reports a failure with the model's name).
inline Outcome flatten(const std::string& source, const std::string& className = "") {
  Outcome o;
  SCode::Program program = translate(source);
  testing::internal::CaptureStdout();
  try {
    if (className.empty())
      o.dae = Inst::instantiate(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy, program).dae;
    else
      o.dae = Inst::instantiateClass(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy, program,
                                     pathOf(className))
                  .dae;
    o.flat = DAEUtil::dumpStr(o.dae);
    o.ok = true;
  } catch (const Failure&) {
  }
  o.printed = testing::internal::GetCapturedStdout();
  o.messages = takeMessages();
  return o;
}

// Flattens one case of a table and compares its outcome: success, flat text
// and messages; the road writes nothing on standard output.
inline void expectOutcome(const std::string& source, const std::string& className, bool ok,
                          const std::string& flat, const std::vector<std::string>& messages) {
  Outcome o = flatten(source, className);
  EXPECT_EQ(o.ok, ok);
  EXPECT_EQ(o.flat, flat);
  EXPECT_EQ(o.messages, messages);
  EXPECT_EQ(o.printed, "");
}

// The message that ends a failed flattening of `model`.
inline std::string flatteningOf(const std::string& model) {
  return "Error: Error occured while flattening model " + model;
}

// A text flattened by a fresh compiler, then again under +d=insttr, where
// nothing is kept; the compiler is left fresh.
inline std::pair<Outcome, Outcome> flattenSharedAndAlone(const std::string& source) {
  resetCompiler();
  Outcome shared = flatten(source);
  resetCompiler({"+d=insttr"});
  Outcome alone = flatten(source);
  resetCompiler();
  return {std::move(shared), std::move(alone)};
}

}  // namespace instroad
