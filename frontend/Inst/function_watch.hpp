// What keeps a function's instantiation from being kept (see
// inst_functions.cpp). Include after frontend/Inst.hpp.
#pragma once

#include <cstdint>
#include <optional>

#include "frontend/Ceval.hpp"
#include "base/ErrorQueue.hpp"

namespace Inst {

// Watches one instantiation, from its construction: a write, a message
// queued or an earlier one read, a component attempt seen or recorded, a
// binding met under way, or guards left otherwise keep it from being kept.
class FunctionWatch {
 public:
  FunctionWatch();
  ~FunctionWatch();
  FunctionWatch(const FunctionWatch&) = delete;
  FunctionWatch& operator=(const FunctionWatch&) = delete;
  // The bindings asked about, when the instantiation may be kept.
  std::optional<Ceval::BindingReads> succeeded();
  // What an instantiation read, where its repeat sets the current component
  // it left and asks again what it read of the earlier messages
  // (ErrorQueue::readsHold): so it may have left another component and
  // compared the messages it queued and rolled back with earlier ones.
  struct Reads {
    Ceval::BindingReads bindings;
    ErrorQueue::QueueReads messages;
  };
  std::optional<Reads> succeededForRepeat();

 private:
  std::optional<Reads> ended(bool repeat);
  long writes_;
  std::uint64_t guards_;
  ErrorQueue::CurrentComponent component_;
  bool ended_ = false;
};

}  // namespace Inst
