// Attempts whose messages depend on how they end: a second attempt after a
// first one failed, an attempt whose failure leaves no messages, and cases
// tried in order until one takes the work.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/ErrorQueue.hpp"
#include "base/Union.hpp"

namespace ErrorQueue {

namespace detail {

// An attempt under a checkpoint of its own: its result when it succeeds,
// the checkpoint gone; none when it fails, the checkpoint still set over
// its messages.
template <class Attempt>
auto checkpointed(Attempt&& attempt) -> std::optional<decltype(attempt())> {
  setCheckpoint();
  try {
    auto result = attempt();
    deleteCheckpoint();
    return result;
  } catch (const Failure&) {
    return std::nullopt;
  }
}

}  // namespace detail

// An attempt that may fail with a fallback waiting: when it fails, the
// messages it queued go with it and the failure passes on; when it succeeds,
// they stay.
template <class Attempt>
auto dropMessagesOnFailure(Attempt&& attempt) -> decltype(attempt()) {
  if (auto result = detail::checkpointed(attempt)) return std::move(*result);
  rollBack();
  fail();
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

namespace detail {

// The later cases, tried in order under the checkpoint set before the
// first of them; a case that fails leaves its messages in the queue.
template <class Case, class... Rest>
auto laterCase(Case&& c, Rest&&... rest) -> decltype(c()) {
  if constexpr (sizeof...(Rest) == 0) {
    return c();
  } else {
    try {
      return c();
    } catch (const Failure&) {
    }
    return laterCase(std::forward<Rest>(rest)...);
  }
}

}  // namespace detail

// A first attempt and, when it fails, a second one: the first attempt's
// messages stay when it succeeds; when it fails they are held aside while
// the second runs, as retryAfterFailure does, and are all that is left
// when the second fails too.
template <class First, class Second>
auto attemptThenRetry(First&& first, Second&& second) -> decltype(first()) {
  if (auto result = detail::checkpointed(first)) return std::move(*result);
  return retryAfterFailure(second);
}

// Cases tried in order; what the first one that takes the work gives is
// returned, and when none does the failure passes on. The first case's
// messages stay when it takes the work, go when a later case takes it,
// and come back when none does. The later cases' messages stay, those of
// a later case that failed before the one that takes the work included;
// when none takes it they follow the first case's.
template <class First, class... Later>
auto firstCaseTaking(First&& first, Later&&... later) -> decltype(first()) {
  if (auto result = detail::checkpointed(first)) return std::move(*result);
  const std::vector<ErrorMessage> asFirst = takeSinceCheckpoint();
  if (auto result = detail::checkpointed([&] { return detail::laterCase(std::forward<Later>(later)...); }))
    return std::move(*result);
  const std::vector<ErrorMessage> asLater = takeSinceCheckpoint();
  putBack(asFirst);
  putBack(asLater);
  fail();
}

namespace detail {
// Queues the trial's messages that are not errors and that the fallback's
// own, queued since the newest checkpoint (which goes), do not repeat, in
// front of the fallback's.
inline void keepTrialNotes(const std::vector<ErrorMessage>& trial) {
  const std::vector<ErrorMessage> own = takeSinceCheckpoint();
  std::vector<ErrorMessage> kept;
  for (const ErrorMessage& m : trial) {
    if (m.severity == "Error") continue;
    const std::string full = m.getFullMessage();
    bool repeated = false;
    for (const ErrorMessage& o : own) repeated = repeated || o.getFullMessage() == full;
    if (!repeated) kept.push_back(m);
  }
  putBack(kept);
  putBack(own);
}
}  // namespace detail

// Called with the checkpoint of a failed trial still set, when the fallback
// does the same work again on its own road: the trial's errors are those the
// fallback meets again and reports itself, so they go when it succeeds or
// fails with messages of its own. What else the trial said stays unless the
// fallback says it too: work the trial did (a package constant set up) may
// be reused, not done again. When the fallback fails without a word, all the
// trial's messages come back.
template <class Fallback>
auto fallbackAfterTrial(Fallback&& fallback) -> decltype(fallback()) {
  const std::vector<ErrorMessage> trial = takeSinceCheckpoint();
  setCheckpoint();
  try {
    auto result = fallback();
    detail::keepTrialNotes(trial);
    return result;
  } catch (const Failure&) {
    std::vector<ErrorMessage> own = takeSinceCheckpoint();
    if (own.empty()) {
      putBack(trial);
    } else {
      setCheckpoint();
      putBack(own);
      detail::keepTrialNotes(trial);
    }
    throw;
  }
}

}  // namespace ErrorQueue
