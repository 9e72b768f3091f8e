// A component that is instantiated more than once in the same instance (by
// the late update of its class's elements, by a trial instantiation of a
// base class, then by its own turn in the element list) says the same things
// each time. The messages of an attempt that repeat exactly those an earlier
// attempt at the same component queued, and that are still queued, are not
// queued again; all others stay, repeats within one attempt too.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/Inst.hpp"
#include "frontend/Inst/element_messages.hpp"
#include "runtime/ErrorQueue.hpp"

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

// The readings under way (innermost last), each with the first serial made
// after it began.
std::vector<std::pair<long, ElementReads>>& readings() {
  static std::vector<std::pair<long, ElementReads>> r;
  return r;
}

bool heldBefore(const std::vector<Earlier>& earlier, const std::string& full, long serial) {
  return std::any_of(earlier.begin(), earlier.end(),
                     [&](const Earlier& e) { return e.serial < serial && e.full == full; });
}

// Notes for the readings under way that the entries of key were read for
// full, and that full is entered for key unless it is there.
void noteRead(const std::string& key, const std::string& full, const std::vector<Earlier>& earlier) {
  for (auto& [start, reads] : readings()) {
    reads.seen.push_back({key, full, heldBefore(earlier, full, start)});
    reads.touched.emplace_back(key, full);
  }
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
  const Prefix::PRE* p = cp.is<Prefix::PRE>();
  if (p == nullptr) return;
  appendComponents(p->next, out);
  out += p->name;
  for (long i : p->indices) out += "[" + std::to_string(i) + "]";
  out += ".";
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

void dropRepeatsOfElement(const std::string& key) {
  std::vector<ErrorQueue::ErrorMessage> fresh = ErrorQueue::takeSinceCheckpoint();
  std::vector<Earlier>& earlier = elementMessages()[key];
  // Only what earlier attempts queued counts, not this attempt's own.
  const long before = nextSerial();
  std::vector<ErrorQueue::ErrorMessage> kept;
  kept.reserve(fresh.size());
  for (ErrorQueue::ErrorMessage& m : fresh) {
    std::string full = m.getFullMessage();
    if (!readings().empty()) noteRead(key, full, earlier);
    const bool repeat = heldBefore(earlier, full, before) && ErrorQueue::isQueued(full);
    enter(earlier, full);
    if (!repeat) kept.push_back(std::move(m));
  }
  ErrorQueue::putBack(kept);
}

void forgetElementMessages() {
  elementMessages().clear();
  for (auto& reading : readings()) reading.second.spoiled = true;
}

void beginElementReads() { readings().emplace_back(nextSerial(), ElementReads{}); }

ElementReads endElementReads() {
  if (readings().empty()) return ElementReads{{}, {}, true};
  ElementReads r = std::move(readings().back().second);
  readings().pop_back();
  return r;
}

bool elementReadsHold(const ElementReads& reads) {
  if (reads.spoiled) return false;
  for (const auto& [key, full, was] : reads.seen) {
    const auto it = elementMessages().find(key);
    static const std::vector<Earlier> none;
    const std::vector<Earlier>& earlier = it == elementMessages().end() ? none : it->second;
    if (!readings().empty()) noteRead(key, full, earlier);
    if (heldBefore(earlier, full, nextSerial()) != was) return false;
  }
  return true;
}

std::string elementKeyContext() { return keyBase() + "\n" + Prefix::printPrefixStr(updatePrefix()); }

void applyElementReads(const ElementReads& reads) {
  for (const auto& [key, full] : reads.touched) {
    std::vector<Earlier>& earlier = elementMessages()[key];
    if (!readings().empty()) noteRead(key, full, earlier);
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
