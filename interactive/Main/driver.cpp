// The driver's start: module initialisation, the main function with its error
// report, the settings script and the usage text.
#include <cstdio>

#include "backend/DAELow.hpp"
#include "model/Exp.hpp"
#include "model/Absyn.hpp"
#include "model/Algorithm.hpp"
#include "model/DAE.hpp"
#include "frontend/ExpandableConnectors.hpp"
#include "frontend/Inst.hpp"
#include "frontend/MetaUtil.hpp"
#include "model/Dump.hpp"
#include "model/SCode.hpp"
#include "frontend/SCodeUtil.hpp"
#include "parser/Parser.hpp"
#include "model/ModUtil.hpp"
#include "interactive/Main.hpp"
#include "base/Builtin.hpp"
#include "backend/DAEExt.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "platform/Corba.hpp"
#include "platform/ServerSocket.hpp"
#include "interactive/SimulationResults.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"
#include "codegen/SimCodeCSharp.hpp"
#include "codegen/TaskGraphBackend.hpp"
#include "interactive/CevalScript.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

namespace Main {

// Runs the set-up of the listed modules at most once per process; later calls return at the first
// test. The order is fixed, with options, print buffer and settings ahead of the parser, the front
// end and the back end, so a module added here belongs after those its own set-up reads.
void initModule() {
  static bool done = false;
  if (done) return;
  // Raised before the calls and not after them, so that a call coming back into this function
  // during the pass returns at once instead of starting a second pass.
  done = true;
  ZubOptions::initModule();
  PrintBuffer::initModule();
  OptionsMap::initModule();
  Settings::initModule();
  System::initModule();
  ServerSocket::initModule();
  Corba::initModule();
  ErrorQueue::initModule();
  Util::initModule();
  Debug::initModule();
  Error::initModule();
  Absyn::initModule();
  SCode::initModule();
  SCodeUtil::initModule();
  Dump::initModule();
  Parser::initModule();
  ModUtil::initModule();
  MetaUtil::initModule();
  ExpandableConnectors::initModule();
  Inst::initModule();
  Algorithm::initModule();
  DAE::initModule();
  Exp::initModule();
  DAELow::initModule();
  DAEExt::initModule();
  SimulationResults::initModule();
  TaskGraphBackend::initModule();
  SimCodeCSharp::initModule();
  CevalScript::initModule();
}

namespace {

// The error report of a failed run; fails.
[[noreturn]] void errorReport() {
  // main calls this after it has caught a Failure. The closing fail() therefore raises a new one,
  // which leaves main and reaches its caller.
  print("# Error encountered! Exiting...\n");
  print("# Please check the error message and the flags.\n");
  // The error buffer and the message queue are separate stores, so both are printed: first the
  // text gathered in PrintBuffer, then the messages held by ErrorQueue.
  const std::string errors = PrintBuffer::errorContents();
  print("\n\n----\n\nError buffer:\n\n");
  print(errors);
  print(ErrorQueue::printMessagesStr());
  print("\n");
  fail();
}

// The file name as the text of a string literal: a quote or a backslash in
// the name stays part of the name instead of ending the literal.
std::string stringLiteralText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // The backslash goes in ahead of the character it protects: the three characters a"b become
    // the four a\"b, and a\b becomes a\\b. An empty name gives an empty text.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

// The run ends in one of three ways. Missing or refused flags print the usage text and return
// normally, a mode that finishes returns normally, and a Failure from the settings, a server or
// the translation is caught and handed to errorReport, which does not return.
void main(const std::vector<std::string>& args) {
  RuntimeOptions::enter("Main.main");
  try {
    if (args.empty()) {
      printUsage();
      return;
    }
    std::vector<std::string> rest;
    try {
      // This has a try of its own so that a refused flag leads to the usage text and not to the
      // error report behind the outer catch.
      rest = ZubOptions::parseArgs(args);
    } catch (const Failure&) {
      // The flag parser has written its complaint.
      printUsage();
      return;
    }
    // Turned round once for all three modes: what they receive is in the reverse of the order
    // parseArgs gave.
    rest = listReverse(rest);
    // Looks for -s in the full args and not in what parseArgs left over. The flags must be parsed
    // by now, because the script goes through handleCommand, which asks ZubOptions for debug
    // flags.
    Interactive::Symboltable st = readSettings(args);
    const bool socketMode = ZubOptions::debugFlag("interactive");
    const bool corbaMode = ZubOptions::debugFlag("interactiveCorba");
    // With both flags set, the Corba server starts only after the socket server has returned,
    // which serverLoop does on a quit command.
    if (socketMode) interactivemode(rest, st);
    if (corbaMode) interactivemodeCorba(rest, st);
    if (!socketMode && !corbaMode) translateFile(rest);
    return;
  } catch (const Failure&) {
  }
  errorReport();
}

// An empty value for -s means that there is no settings script, and the session starts from the
// empty table.
Interactive::Symboltable readSettings(const std::vector<std::string>& args) {
  RuntimeOptions::enter("Main.readSettings");
  const std::string value = Util::flagValue("-s", args);
  if (value.empty()) return Interactive::emptySymboltable();
  // Blanks and quotes are stripped from the ends only, so "my settings.mos" given with its quotes
  // loses them but keeps the blank inside.
  return readSettingsFile(System::trim(value, " \""));
}

// A settings file that cannot be used does not stop the start: a file that is not there gives the
// empty table without a message, and a Failure gives a printed line and the empty table.
Interactive::Symboltable readSettingsFile(const std::string& fileName) {
  RuntimeOptions::enter("Main.readSettingsFile");
  // Zero is the answer for a file that exists, so any other value means there is nothing to run.
  if (System::regularFileExists(fileName) != 0) return Interactive::emptySymboltable();
  try {
    const std::string command = "runScript(\"" + stringLiteralText(fileName) + "\")";
    auto result = handleCommand(command, Interactive::emptySymboltable());
    // Only the table is taken. handleCommand turns a refused command into a reply text and hands
    // back the table it was given, so such a script ends here with the empty table and not in the
    // catch below.
    return std::get<2>(result);
  } catch (const Failure&) {
  }
  print("-readSettingsFile another error\n");
  return Interactive::emptySymboltable();
}

void printUsage() {
  RuntimeOptions::enter("Main.printUsage");
  print("Kestova Compiler version: ");
  print(Settings::getVersion());
  print("\n");
  // Adjacent literals are joined into one string, so each piece needs its own \n or two lines run
  // together. The list is plain text, not derived from ZubOptions, and has to be kept in step with
  // the flags by hand.
  print(
      "Please check the System Guide for full information about flags.\n"
      "Usage: zub [-runtimeOptions +zubOptions] (Model.mo | Model.mof | Script.mos) [Libraries] \n"
      "* Libraries: Fully qualified names of libraries to load before processing Model or Script.\n"
      "*            The libraries should be separated by spaces: Lib1 Lib2 ... LibN.\n"
      "* runtimeOptions: call zub -help for seeing runtime options\n"
      "* zubOptions:\n"
      "\t++v|+version               will print the version and exit\n"
      "\t+s Model.mo                will generate code for Model:\n"
      "\t                           Model.cpp           the model C++ code\n"
      "\t                           Model_functions.cpp the model functions C++ code\n"
      "\t                           Model.makefile      the makefile to compile the model.\n"
      "\t                           Model_init.txt      the initial values for parameters\n"
      "\t+d=interactive             will start zub as a server listening on the socket interface\n"
      "\t+d=interactiveCorba        will start zub as a server listening on the Corba interface\n"
      "\t+c=corbaName               works togheter with +d=interactiveCorba;\n"
      "\t                           will start zub with a different Corba session name; \n"
      "\t                           this way multiple zub compilers can be started\n"
      "\t+s                         generate simulation code\n"
      "\t+annotationVersion=1.x     what annotation version should we use\n"
      "\t                           accept 1.x or 2.x (default) or 3.x\n"
      "\t+noSimplify                do not simplify expressions (default is to simplify)\n"
      "\t+q                         run in quiet mode, output nothing\n"
      "\t+g=Tarsk                   accept Tarsk grammar and semantics\n"
      "\t+showErrorMessages         show error messages while they happen; default to no. \n"
      "\t+d=flags                   set debug flags: \n"
      "\t+d=bltdump                 dump the blt form\n"
      "\t+d=failtrace               prints a lot of error messages; use if your model fails; see also below.\n"
      "\t+d=parsedump               dump the parsing tree\n"
      "\t+d=parseonly               will only parse the given file and exit\n"
      "\t+d=dynload                 display debug information about dynamic loading of compiled functions\n"
      "\t+d=nogen                   do not use the dynamic loading.\n"
      "\t+d=usedep                  use dependency analysis to speed up the compilation. [experimental].\n"
      "\t                           default is to not use the dependency analysis.\n"
      "\t+d=noevalfunc              do not use the function interpreter, uses dynamic loading instead.\n"
      "\t                           default is to use the function interpreter.\n"
      "* Examples:\n"
      "\tzub Model.mo               will produce flattened Model on standard output\n"
      "\tzub Model.mof              will produce flattened Model on standard output\n"
      "\tzub Script.mos             will run the commands from Script.mos\n"
      "\tzub Model.mo Modelica      will first load the Modelica library and then produce \n"
      "\t                           flattened Model on standard output\n"
      "\t*.mo (Modelica files) \n"
      "\t*.mof (Flat Modelica files) \n"
      "\t*.mos (Modelica Script files) \n");
}

}  // namespace Main
