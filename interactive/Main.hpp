// The compiler driver: module initialisation and the main function that the
// program entry calls with the arguments that are not runtime options.
#pragma once

#include <string>
#include <vector>

namespace Main {

// Initialises every module of the compiler once, through the initialisers of
// the modules the driver imports. A second call does nothing.
void initModule();

// Runs the compiler on the command-line arguments (in command-line order).
// Returns when the work ended normally; fails otherwise.
void main(const std::vector<std::string>& args);

}  // namespace Main
