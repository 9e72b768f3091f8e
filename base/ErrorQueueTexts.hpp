// The texts of queued messages since a mark, for the few callers that must
// name the very messages an attempt gave (also those the queue dropped as
// repeats of its newest message).
#pragma once

#include <string>
#include <vector>

#include "base/ErrorQueue.hpp"

namespace ErrorQueue {

// The full forms of the messages of this id that queuedSince counts.
std::vector<std::string> queuedTextsSince(const QueueMark& mark, long id);

}  // namespace ErrorQueue
