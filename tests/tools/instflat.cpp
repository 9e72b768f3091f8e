// instflat: parses a Modelica file, translates it to simplified classes,
// instantiates it and prints the flat model.
//
//   instflat [+d=flags ...] [+flag ...] File.mo [Class.Path]
//
// Without a class the program's last class is instantiated as the model
// (its functions first); with one, that class (a dotted path for a class
// inside a package). The flat model goes to standard output; the error
// buffer and the queued messages go to standard error. The exit status is
// 1 when the instantiation fails.
#include <cstdio>
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Absyn.hpp"
#include "frontend/Env.hpp"
#include "frontend/Inst.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "frontend/SCodeUtil.hpp"
#include "interactive/Main.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"

namespace {

// A dotted name as a path: A.B.C is QUALIFIED(A, QUALIFIED(B, IDENT(C))).
Absyn::Path pathOf(const std::string& dotted) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = dotted.find('.', start);
    parts.push_back(dotted.substr(start, dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  Absyn::Path path = Absyn::IDENT{parts.back()};
  for (size_t i = parts.size() - 1; i-- > 0;) path = Absyn::QUALIFIED{parts[i], path};
  return path;
}

void reportErrors() {
  std::fputs(PrintBuffer::errorContents().c_str(), stderr);
  std::fputs(ErrorQueue::printMessagesStr().c_str(), stderr);
  std::fflush(stderr);
}

void run(const std::vector<std::string>& args) {
  Main::initModule();
  std::vector<std::string> rest = ZubOptions::parseArgs(args);
  if (rest.empty() || rest.size() > 2) {
    std::fputs("usage: instflat [+d=flags] File.mo [Class.Path]\n", stderr);
    fail();
  }
  try {
    Absyn::Program ast = Parser::parseFile(rest[0]);
    SCode::Program program = SCodeUtil::translateAbsyn2SCode(ast);
    DAE::DAElist dae = DAEUtil::emptyDae;
    if (rest.size() == 2) {
      dae = Inst::instantiateClass(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy,
                                   program, pathOf(rest[1]))
                .dae;
    } else {
      dae = Inst::instantiate(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy, program)
                .dae;
    }
    // Function elements print from the function tree.
    std::fputs(DAEUtil::dumpStr(DAEUtil::addDaeFunction(dae)).c_str(), stdout);
    std::fflush(stdout);
  } catch (const Failure&) {
    std::fflush(stdout);
    reportErrors();
    fail();
  }
  reportErrors();
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, run); }
