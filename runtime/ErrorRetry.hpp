// A second attempt after a first one failed, with the first one's messages
// held aside.
#pragma once

#include <vector>

#include "runtime/ErrorQueue.hpp"
#include "runtime/Union.hpp"

namespace ErrorQueue {

// Called with the checkpoint of a failed first attempt still set: takes that
// attempt's messages out of the queue and runs the second attempt under a
// checkpoint of its own. When it succeeds, its messages stay and the first
// attempt's go; when it fails too, its messages go, the first attempt's come
// back in their place, and the failure passes on.
template <class Attempt>
auto retryAfterFailure(Attempt&& second) -> decltype(second()) {
  const std::vector<ErrorMessage> first = takeSinceCheckpoint();
  setCheckpoint();
  try {
    auto result = second();
    deleteCheckpoint();
    return result;
  } catch (const Failure&) {
    rollBack();
    putBack(first);
    throw;
  }
}

}  // namespace ErrorQueue
