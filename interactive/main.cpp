// The program entry of zub: the runtime options, then the driver on the
// compiler thread.
#include <csignal>

#include "base/RuntimeOptions.hpp"
#include "interactive/Main.hpp"

namespace {

void runDriver(const std::vector<std::string>& args) {
  Main::initModule();
  Main::main(args);
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit fails with an error the writer reports
  // (the old file kept whole) instead of ending the session.
  std::signal(SIGXFSZ, SIG_IGN);
  RuntimeOptions::runCompiler(argc, argv, runDriver);
}
