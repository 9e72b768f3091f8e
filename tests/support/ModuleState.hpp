// Puts the process-wide option and message modules back to their start state
// between tests.
#pragma once

#include "runtime/ErrorQueue.hpp"
#include "runtime/OptionsMap.hpp"
#include "runtime/PrintBuffer.hpp"
#include "runtime/ZubOptions.hpp"

namespace testsupport {

inline void resetOptionsAndMessages() {
  ZubOptions::resetState();
  OptionsMap::initModule();
  ErrorQueue::resetState();
  PrintBuffer::resetState();
}

}  // namespace testsupport
