// The program entry of zub: everything happens in the runtime library.
#include "base/RuntimeOptions.hpp"

int main(int argc, char** argv) { RuntimeOptions::runProgram(argc, argv); }
