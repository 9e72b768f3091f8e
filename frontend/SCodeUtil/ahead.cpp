// Classes translated ahead: a library load translates the classes of each
// file on the worker that parsed it, before the program is put together, and
// the translation of the program takes those results where it reaches the
// very same classes.
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/Absyn.hpp"
#include "model/SCode.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/SCodeUtil/internal.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"

namespace SCodeUtil {

namespace detail {

thread_local Detached* detached = nullptr;
long shownEffects = 0;

}  // namespace detail

struct TranslatedAhead {
  std::vector<detail::AheadEntry> entries;
};

namespace {

// The results registered on the compiler thread, by the class they are of;
// each entry holds its class, so no other class can take its address.
std::unordered_map<const Absyn::CLASS*, detail::AheadEntry>& table() {
  static std::unordered_map<const Absyn::CLASS*, detail::AheadEntry> t;
  return t;
}

}  // namespace

namespace detail {

void record(const Absyn::Class& cls, const SCode::Class& result, const Detached& before) {
  Detached& now = *detached;
  if (now.withheld != before.withheld) return;
  now.out->entries.push_back(AheadEntry{cls, result, now.expandable != before.expandable,
                                        now.innerOuter != before.innerOuter});
}

std::optional<SCode::Class> translatedAhead(const Absyn::Class& cls) {
  auto& t = table();
  if (t.empty()) return std::nullopt;
  // A translation that tests flags as it goes is made anew, so that it tests
  // and prints what it always does.
  if (ZubOptions::debugFlagReport() || ZubOptions::debugFlag("translate") || ZubOptions::debugFlag("failtrace"))
    return std::nullopt;
  auto it = t.find(cls.operator->());
  if (it == t.end()) return std::nullopt;
  if (it->second.expandable) System::setHasExpandableConnectors(true);
  if (it->second.innerOuter) System::setHasInnerOuterDefinitions(true);
  return it->second.result;
}

void noteExpandableConnector() {
  if (detached) {
    ++detached->expandable;
    return;
  }
  System::setHasExpandableConnectors(true);
}

void noteInnerOuter() {
  if (detached) {
    ++detached->innerOuter;
    return;
  }
  System::setHasInnerOuterDefinitions(true);
}

}  // namespace detail

std::shared_ptr<TranslatedAhead> translateAhead(const std::vector<Absyn::Class>& classes) {
  auto ahead = std::make_shared<TranslatedAhead>();
  detail::Detached context;
  context.out = ahead.get();
  detail::Detached* const previous = detail::detached;
  detail::detached = &context;
  try {
    for (const Absyn::Class& cls : classes) {
      try {
        translateClass(cls);
      } catch (const Failure&) {
      }
    }
  } catch (...) {
    ahead->entries.clear();
  }
  detail::detached = previous;
  return ahead;
}

void useTranslatedAhead(const std::shared_ptr<TranslatedAhead>& ahead) {
  if (!ahead) return;
  auto& t = table();
  for (detail::AheadEntry& e : ahead->entries) t.emplace(e.cls.operator->(), std::move(e));
  ahead->entries.clear();
}

void clearTranslatedAhead() { table().clear(); }

size_t translatedAheadCount() { return table().size(); }

}  // namespace SCodeUtil
