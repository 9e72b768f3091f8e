// Attempts whose messages depend on how they end: a second attempt after a
// first one failed, and an attempt whose failure leaves no messages.
#pragma once

#include <vector>

#include "runtime/ErrorQueue.hpp"
#include "runtime/Union.hpp"

namespace ErrorQueue {

// An attempt that may fail with a fallback waiting: when it fails, the
// messages it queued go with it and the failure passes on; when it succeeds,
// they stay.
template <class Attempt>
auto dropMessagesOnFailure(Attempt&& attempt) -> decltype(attempt()) {
  setCheckpoint();
  try {
    auto result = attempt();
    deleteCheckpoint();
    return result;
  } catch (const Failure&) {
    rollBack();
    throw;
  }
}

// Called with the checkpoint of a failed first attempt still set: takes that
// attempt's messages out of the queue and runs the second attempt under a
// checkpoint of its own. When it succeeds, its messages stay and the first
// attempt's go; when it fails too, its messages go, the first attempt's come
// back in their place, and the failure passes on.
template <class Attempt>
auto retryAfterFailure(Attempt&& second) -> decltype(second()) {
  const std::vector<ErrorMessage> first = takeSinceCheckpoint();
  try {
    return dropMessagesOnFailure(second);
  } catch (const Failure&) {
    putBack(first);
    throw;
  }
}

}  // namespace ErrorQueue
