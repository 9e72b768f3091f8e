/*
 * Brings up the modules in a fixed order, at most once per process, and passes a non-empty command
 * line to the option parser.
 */
#include "interactive/Main.hpp"

#include "frontend/Absyn.hpp"
#include "runtime/ErrorQueue.hpp"
#include "runtime/OptionsMap.hpp"
#include "runtime/PrintBuffer.hpp"
#include "runtime/ServerSocket.hpp"
#include "runtime/ZubOptions.hpp"

namespace Main {

void initModule() {
  static bool done = false;
  if (done) return;
  // Set before the initialisers run, so a call made from within one returns at once.
  done = true;
  ZubOptions::initModule();
  PrintBuffer::initModule();
  OptionsMap::initModule();
  ServerSocket::initModule();
  ErrorQueue::initModule();
  Absyn::initModule();
}

void main(const std::vector<std::string>& args) {
  std::vector<std::string> rest;
  if (!args.empty()) {
    rest = ZubOptions::parseArgs(args);
    rest.assign(rest.rbegin(), rest.rend());
  }
  (void)rest;
}

}  // namespace Main
