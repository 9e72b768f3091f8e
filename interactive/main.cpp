// The program entry of zub: the runtime options, then the driver on the
// compiler thread.
#include "base/RuntimeOptions.hpp"
#include "interactive/Main.hpp"

namespace {

void runDriver(const std::vector<std::string>& args) {
  Main::initModule();
  Main::main(args);
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, runDriver); }
