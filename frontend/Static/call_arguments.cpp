// The arguments of the call under elaboration, typed once for all the roads
// that try it. Without this, a call nested in the argument of another call
// is typed again on each road of the outer one, and a nesting of depth d
// costs (and reports) 2^d typings of the innermost argument.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "frontend/Inst.hpp"
#include "frontend/Inst/element_messages.hpp"
#include "frontend/Static.hpp"
#include "base/Effects.hpp"
#include "base/ErrorQueue.hpp"
#include "base/Union.hpp"

namespace Static::callsDetail {

namespace {

CallArguments* innermost = nullptr;

bool sameTable(const std::optional<Session::Symboltable>& a, const Session::Symboltable* b) {
  return a ? &*a == b : b == nullptr;
}

// Whether a success that queued messages does all it did again by queuing
// them again: it read no count of the messages and took none of those
// before it out, dropped none as a repeat of one before it (a later watch
// of that message would miss the drop), queued only notes and warnings
// (an error may be marked as replaced by what comes after it, which
// queuing it again would not mark) and no syntax error, instantiated no
// function (it left the cache as it was) and recorded no messages of
// components.
bool saysAgain(const ErrorQueue::QueueReads& reads, const Inst::ElementReads& elementReads,
               const Env::Cache& cacheIn, const Env::Cache& cacheOut) {
  if (reads.spoiled || elementReads.spoiled || !elementReads.seen.empty() || !cacheOut.sameNode(cacheIn))
    return false;
  for (const auto& [full, same] : reads.newest)
    if (same) return false;
  for (const ErrorQueue::ErrorMessage& m : reads.added)
    if (m.severity == "Error" || m.messageType == "SYNTAX") return false;
  return true;
}

// A reading of the message queue and of the messages of components over
// one typing; given up unless ended.
class MessageReading {
 public:
  MessageReading() {
    ErrorQueue::beginReads();
    Inst::beginElementReads();
  }
  ~MessageReading() {
    if (ended_) return;
    Inst::discardElementReads();
    ErrorQueue::discardReads();
  }
  MessageReading(const MessageReading&) = delete;
  MessageReading& operator=(const MessageReading&) = delete;
  std::pair<ErrorQueue::QueueReads, Inst::ElementReads> end() {
    ended_ = true;
    Inst::ElementReads elements = Inst::endElementReads();
    return {ErrorQueue::endReads(), std::move(elements)};
  }

 private:
  bool ended_ = false;
};

}  // namespace

// What a successful typing said: the messages it queued and what it read of
// the messages before it, and the current component the messages carry
// before and after it.
struct Said {
  ErrorQueue::QueueReads reads;
  ErrorQueue::CurrentComponent before;
  ErrorQueue::CurrentComponent after;
};

struct CallArguments::Entry {
  enum class State : uint8_t { UNTYPED, TYPED, FAILED };
  State state = State::UNTYPED;
  // What the typing was given beyond the argument: the session table, the
  // recursion guards in progress and, for a success, the cache.
  const Session::Symboltable* table = nullptr;
  std::uint64_t guards = 0;
  std::optional<Env::Cache> cacheIn;
  std::optional<Typed> typed;
  // For a success that queued messages: what it said, said again by each
  // road that takes the success.
  std::optional<Said> said;
};

CallArguments::CallArguments(const Env::Env& env, bool impl, const std::vector<Absyn::Exp>& args,
                             const std::vector<Absyn::NamedArg>& nargs)
    : env_(&env), impl_(impl), args_(&args), nargs_(&nargs), entries_(&ownEntries_), outer_(innermost) {
  if (outer_ && outer_->covers(env, impl, args, nargs)) entries_ = outer_->entries_;
  innermost = this;
}

bool CallArguments::covers(const Env::Env& env, bool impl, const std::vector<Absyn::Exp>& args,
                           const std::vector<Absyn::NamedArg>& nargs) const {
  if (&env != env_ || impl != impl_ || args.size() != args_->size() || nargs.size() != nargs_->size())
    return false;
  for (size_t i = 0; i < args.size(); ++i)
    if (!args[i].sameNode((*args_)[i])) return false;
  for (size_t i = 0; i < nargs.size(); ++i)
    if (nargs[i].argName != (*nargs_)[i].argName || !nargs[i].argValue.sameNode((*nargs_)[i].argValue))
      return false;
  return true;
}

CallArguments::~CallArguments() { innermost = outer_; }

CallArguments::Entry* CallArguments::entryOf(const Env::Env& env, bool impl, const Absyn::Exp& arg) {
  if (&env != env_ || impl != impl_) return nullptr;
  const size_t n = args_->size();
  const size_t none = n + nargs_->size();
  size_t at = none;
  for (size_t i = 0; i < n && at == none; ++i)
    if ((*args_)[i].sameNode(arg)) at = i;
  for (size_t i = 0; i < nargs_->size() && at == none; ++i)
    if ((*nargs_)[i].argValue.sameNode(arg)) at = n + i;
  if (at == none) return nullptr;
  if (entries_->empty()) entries_->resize(none);
  return &(*entries_)[at];
}

CallArguments::Typed typeCallArgument(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& arg,
                                      bool impl, const std::optional<Session::Symboltable>& st) {
  CallArguments* call = innermost;
  CallArguments::Entry* entry = call ? call->entryOf(env, impl, arg) : nullptr;
  if (!entry) {
    auto [c, e, p, st1, dae] = elabExp(cache, env, arg, impl, st, true);
    return {std::move(c), std::move(e), std::move(p), std::move(dae)};
  }
  using State = CallArguments::Entry::State;
  const std::uint64_t guards = Effects::guardsHeld();
  if (entry->state != State::UNTYPED && sameTable(st, entry->table) && entry->guards == guards) {
    if (entry->state == State::FAILED) fail();
    if (entry->said) {
      // Said again where the typing would say it: from the same cache, with
      // the same current component and the same answers to its reads.
      const Said& said = *entry->said;
      if (entry->cacheIn->sameNode(cache) && ErrorQueue::currentComponent() == said.before &&
          ErrorQueue::readsHold(said.reads)) {
        ErrorQueue::putBack(said.reads.added);
        ErrorQueue::restoreCurrentComponent(said.after);
        return *entry->typed;
      }
    } else if (call->reporting_ || entry->cacheIn->sameNode(cache)) {
      return *entry->typed;
    }
  }
  const long writes = Effects::writes();
  const ErrorQueue::QueueMark before = ErrorQueue::queueEnd();
  ErrorQueue::CurrentComponent componentBefore = ErrorQueue::currentComponent();
  auto keep = [&](State state) {
    entry->state = state;
    entry->table = st ? &*st : nullptr;
    entry->guards = guards;
  };
  MessageReading reading;
  try {
    auto [c, e, p, st1, dae] = elabExp(cache, env, arg, impl, st, true);
    CallArguments::Typed typed{std::move(c), std::move(e), std::move(p), std::move(dae)};
    auto [reads, elementReads] = reading.end();
    const ErrorQueue::QueueMark after = ErrorQueue::queueEnd();
    if (Effects::writes() == writes && Effects::guardsHeld() == guards) {
      const bool quiet = after.messages == before.messages && after.dropped == before.dropped;
      if (quiet || saysAgain(reads, elementReads, cache, typed.cache)) {
        keep(State::TYPED);
        entry->cacheIn = cache;
        entry->typed = typed;
        entry->said.reset();
        if (!quiet)
          entry->said = Said{std::move(reads), std::move(componentBefore), ErrorQueue::currentComponent()};
      }
    }
    return typed;
  } catch (const Failure&) {
    // What the failure queued and wrote stands once, as a single pass over
    // the call gives it.
    keep(State::FAILED);
    entry->cacheIn.reset();
    entry->typed.reset();
    entry->said.reset();
    throw;
  }
}

}  // namespace Static::callsDetail
