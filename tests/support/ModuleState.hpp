// Puts the process-wide option and message modules back to their start state
// between tests.
#pragma once

#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace testsupport {

inline void resetOptionsAndMessages() {
  ZubOptions::resetState();
  OptionsMap::initModule();
  ErrorQueue::resetState();
  PrintBuffer::resetState();
}

}  // namespace testsupport
