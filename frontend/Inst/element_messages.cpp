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
// attempts queued.
std::unordered_map<std::string, std::vector<std::string>>& elementMessages() {
  static std::unordered_map<std::string, std::vector<std::string>> table;
  return table;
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
  std::vector<std::string>& earlier = elementMessages()[key];
  // Only what earlier attempts queued counts, not this attempt's own.
  const size_t before = earlier.size();
  std::vector<ErrorQueue::ErrorMessage> kept;
  kept.reserve(fresh.size());
  for (ErrorQueue::ErrorMessage& m : fresh) {
    std::string full = m.getFullMessage();
    const auto earlierEnd = earlier.begin() + static_cast<std::ptrdiff_t>(before);
    const bool repeat = std::find(earlier.begin(), earlierEnd, full) != earlierEnd && ErrorQueue::isQueued(full);
    if (std::find(earlier.begin(), earlier.end(), full) == earlier.end()) earlier.push_back(full);
    if (!repeat) kept.push_back(std::move(m));
  }
  ErrorQueue::putBack(kept);
}

void forgetElementMessages() { elementMessages().clear(); }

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
