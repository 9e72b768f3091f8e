// Algorithm sections: the type-checked statement constructors.
#pragma once

namespace Algorithm {

// Runs once, then initialises the modules Algorithm uses.
void initModule();

}  // namespace Algorithm
