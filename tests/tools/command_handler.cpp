// command_handler: feeds each line of standard input as one command string
// to the command handler, as the server loops do, and writes each reply to
// standard output. Ends at the end of input or when the handler stops
// serving.
//
//   command_handler [+d=flags ...] [+flag ...]
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "interactive/Interactive.hpp"
#include "interactive/Main.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"

namespace {

void run(const std::vector<std::string>& args) {
  Main::initModule();
  ZubOptions::parseArgs(args);
  Interactive::Symboltable st = Interactive::emptySymboltable();
  for (std::string command; std::getline(std::cin, command);) {
    PrintBuffer::clear();
    auto [keep, reply, next] = Main::handleOwnedCommand(command, st);
    std::fputs(reply.c_str(), stdout);
    std::fflush(stdout);
    if (!keep) return;
    st = std::move(next);
  }
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, run); }
