/*
 * Keeps a flag so that repeated initModule calls change nothing.
 */
#include "model/Algorithm.hpp"

namespace Algorithm {

namespace {
bool initialised = false;
}

void initModule() {
  if (initialised) return;
  initialised = true;
}

}  // namespace Algorithm
