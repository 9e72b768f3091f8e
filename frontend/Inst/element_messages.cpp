// A component that is instantiated more than once in the same instance (by
// the late update of its class's elements, by a trial instantiation of a
// base class, then by its own turn in the element list) says the same things
// each time. The messages of an attempt that repeat exactly those an earlier
// attempt at the same component queued, and that are still queued, are not
// queued again; all others stay, repeats within one attempt too.
#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/Inst.hpp"
#include "frontend/Inst/element_messages.hpp"
#include "base/ErrorQueue.hpp"
#include "model/Error.hpp"

namespace Inst {

namespace {

// Per component of an instance: the full forms of the messages its
// attempts queued, each with the number of the entry (entries are numbered
// in the order they are made).
struct Earlier {
  std::string full;
  long serial;
};
std::unordered_map<std::string, std::vector<Earlier>>& elementMessages() {
  static std::unordered_map<std::string, std::vector<Earlier>> table;
  return table;
}

long& nextSerial() {
  static long n = 0;
  return n;
}

// A reading under way: the first serial made after it began, whether the
// attempts were forgotten meanwhile, and where its reads start in the log.
struct Reading {
  long start;
  bool spoiled;
  size_t logStart;
};
// A read of the entries of a component for a message's full form, with the
// serial of the entry that holds it (none: the greatest). Entries are never
// taken out while a reading lasts unless all are, which spoils the reading;
// so whether one was made before the reading began follows from its serial.
struct Read {
  std::string key;
  std::string full;
  long serial;
};
struct Readings {
  std::vector<Reading> underWay;  // innermost last
  std::vector<Read> log;          // while any is under way, oldest first
};
Readings& readings() {
  static Readings r;
  return r;
}

bool heldBefore(const std::vector<Earlier>& earlier, const std::string& full, long serial) {
  return std::any_of(earlier.begin(), earlier.end(),
                     [&](const Earlier& e) { return e.serial < serial && e.full == full; });
}

// Notes for the readings under way that the entries of key were read for
// full, and that full is entered for key unless it is there.
void noteRead(const std::string& key, const std::string& full, const std::vector<Earlier>& earlier) {
  if (readings().underWay.empty()) return;
  const auto held = std::find_if(earlier.begin(), earlier.end(), [&](const Earlier& e) { return e.full == full; });
  readings().log.push_back(
      Read{key, full, held == earlier.end() ? std::numeric_limits<long>::max() : held->serial});
}

void enter(std::vector<Earlier>& earlier, const std::string& full) {
  if (std::none_of(earlier.begin(), earlier.end(), [&](const Earlier& e) { return e.full == full; }))
    earlier.push_back({full, nextSerial()++});
}

// The instance that the current trial instantiation stands for, as the
// start of every key.
std::string& keyBase() {
  static std::string base;
  return base;
}

// The instance prefix that the late update of a class's elements works in.
Prefix::Prefix& updatePrefix() {
  static Prefix::Prefix pre = Prefix::NOPRE{};
  return pre;
}

void appendComponents(const Prefix::ComponentPrefix& cp, std::string& out) {
  // The chain runs innermost first; the text names the outermost first.
  std::vector<const Prefix::PRE*> chain;
  size_t length = 0;
  for (const Prefix::PRE* p = cp.is<Prefix::PRE>(); p != nullptr; p = p->next.is<Prefix::PRE>()) {
    chain.push_back(p);
    length += p->name.size() + 1;
  }
  out.reserve(out.size() + length);
  for (size_t k = chain.size(); k-- > 0;) {
    const Prefix::PRE* p = chain[k];
    out += p->name;
    for (long i : p->indices) {
      out += '[';
      out += std::to_string(i);
      out += ']';
    }
    out += '.';
  }
}

}  // namespace

std::string elementKey(const Prefix::Prefix& pre, const SCode::COMPONENT& comp) {
  std::string key = keyBase();
  if (const Prefix::PREFIX* p = pre.is<Prefix::PREFIX>()) appendComponents(p->compPre, key);
  key += comp.name;
  if (comp.info) {
    const Absyn::Info& i = *comp.info;
    key += "@" + i.fileName.str() + ":" + std::to_string(i.lineNumberStart) + ":" +
           std::to_string(i.columnNumberStart);
  }
  return key;
}

namespace {
// Per component: the messages that failed late updates of it queued.
std::unordered_map<std::string, std::vector<ErrorQueue::ErrorMessage>>& failedUpdates() {
  static std::unordered_map<std::string, std::vector<ErrorQueue::ErrorMessage>> table;
  return table;
}

// The attempt's messages less the repeats; the full forms of the repeats go
// into repeated.
std::vector<ErrorQueue::ErrorMessage> withoutRepeats(const std::string& key, std::vector<std::string>* repeated) {
  std::vector<ErrorQueue::ErrorMessage> fresh = ErrorQueue::takeSinceCheckpoint();
  std::vector<Earlier>& earlier = elementMessages()[key];
  // Only what earlier attempts queued counts, not this attempt's own.
  const long before = nextSerial();
  std::vector<ErrorQueue::ErrorMessage> kept;
  kept.reserve(fresh.size());
  for (ErrorQueue::ErrorMessage& m : fresh) {
    std::string full = m.getFullMessage();
    noteRead(key, full, earlier);
    const bool repeat = heldBefore(earlier, full, before) && ErrorQueue::isQueued(full);
    enter(earlier, full);
    if (!repeat)
      kept.push_back(std::move(m));
    else if (repeated)
      repeated->push_back(std::move(full));
  }
  return kept;
}
}  // namespace

std::vector<std::string> dropRepeatsOfElement(const std::string& key) {
  std::vector<std::string> repeated;
  ErrorQueue::putBack(withoutRepeats(key, &repeated));
  return repeated;
}

void dropRepeatsOfFailedUpdate(const std::string& key) {
  std::vector<ErrorQueue::ErrorMessage> kept = withoutRepeats(key, nullptr);
  ErrorQueue::putBack(kept);
  std::vector<ErrorQueue::ErrorMessage>& held = failedUpdates()[key];
  held.insert(held.end(), kept.begin(), kept.end());
}

void ownTurnSucceeded(const std::string& key, const std::vector<std::string>& repeated) {
  const auto it = failedUpdates().find(key);
  if (it == failedUpdates().end()) return;
  std::vector<ErrorQueue::ErrorMessage> replaced;
  for (ErrorQueue::ErrorMessage& m : it->second)
    if (std::find(repeated.begin(), repeated.end(), m.getFullMessage()) == repeated.end())
      replaced.push_back(std::move(m));
  failedUpdates().erase(it);
  Error::markReplaced(replaced);
}

void forgetElementMessages() {
  elementMessages().clear();
  failedUpdates().clear();
  for (Reading& reading : readings().underWay) reading.spoiled = true;
}

void beginElementReads() {
  readings().underWay.push_back(Reading{nextSerial(), false, readings().log.size()});
}

namespace {
// Takes off the innermost reading; the log goes with the last one.
Reading popReading() {
  Readings& r = readings();
  const Reading reading = r.underWay.back();
  r.underWay.pop_back();
  if (r.underWay.empty()) r.log.clear();
  return reading;
}
}  // namespace

ElementReads endElementReads() {
  Readings& r = readings();
  if (r.underWay.empty()) return ElementReads{{}, {}, true};
  const Reading& reading = r.underWay.back();
  ElementReads reads;
  reads.spoiled = reading.spoiled;
  if (!reads.spoiled)
    for (size_t i = reading.logStart; i < r.log.size(); ++i) {
      const Read& read = r.log[i];
      reads.seen.emplace_back(read.key, read.full, read.serial < reading.start);
      reads.touched.emplace_back(read.key, read.full);
    }
  popReading();
  return reads;
}

void discardElementReads() {
  if (!readings().underWay.empty()) popReading();
}

bool elementReadsHold(const ElementReads& reads) {
  if (reads.spoiled) return false;
  for (const auto& [key, full, was] : reads.seen) {
    const auto it = elementMessages().find(key);
    static const std::vector<Earlier> none;
    const std::vector<Earlier>& earlier = it == elementMessages().end() ? none : it->second;
    noteRead(key, full, earlier);
    if (heldBefore(earlier, full, nextSerial()) != was) return false;
  }
  return true;
}

std::string elementKeyContext() { return keyBase() + "\n" + Prefix::printPrefixStr(updatePrefix()); }

void applyElementReads(const ElementReads& reads) {
  for (const auto& [key, full] : reads.touched) {
    std::vector<Earlier>& earlier = elementMessages()[key];
    noteRead(key, full, earlier);
    enter(earlier, full);
  }
}

UpdatePrefixScope::UpdatePrefixScope(const Prefix::Prefix& pre) : ScopedValue(updatePrefix(), pre) {}

const Prefix::Prefix& currentUpdatePrefix() { return updatePrefix(); }

namespace {

// The key base with the components of pre appended.
std::string extendedKeyBase(const Prefix::Prefix& pre) {
  std::string base = keyBase();
  if (const Prefix::PREFIX* p = pre.is<Prefix::PREFIX>()) appendComponents(p->compPre, base);
  return base;
}

}  // namespace

ElementKeyBase::ElementKeyBase(const Prefix::Prefix& pre)
    : ScopedValue(keyBase(), extendedKeyBase(pre)) {}

}  // namespace Inst
