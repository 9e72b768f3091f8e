// Helpers shared by the translation files of SCodeUtil.
#pragma once

#include <optional>
#include <string>

#include "model/Absyn.hpp"
#include "model/SCode.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace SCodeUtil {

struct TranslatedAhead;

namespace detail {

// A class translated ahead and its simplified class, with whether its
// translation notes an expandable connector or an inner/outer component.
struct AheadEntry {
  Absyn::Class cls;
  SCode::Class result;
  bool expandable = false;
  bool innerOuter = false;
};

// A translation on another thread than the compiler's (translateAhead): it
// reads and writes no process-wide state, and counts here what it would have
// done to it.
struct Detached {
  TranslatedAhead* out = nullptr;
  long withheld = 0;    // messages queued and texts printed
  long expandable = 0;  // expandable connectors noted
  long innerOuter = 0;  // inner/outer components noted
};
extern thread_local Detached* detached;

// Whether the translation's debug lines are wanted (debug flag "translate").
// Callers test it before building a line, so no text is built without it.
// A detached translation has none.
inline bool tracing() { return detached == nullptr && ZubOptions::debugFlag("translate"); }

// One debug line to the error buffer (the caller has checked tracing()).
inline void debugLine(const std::string& text) { Debug::fprintln("translate", text); }

// A text to the error buffer under the debug flag "failtrace" (none from a
// detached translation).
inline void failtrace(const std::string& text) {
  if (detached == nullptr) Debug::fprint("failtrace", text);
}

// Messages queued and texts printed by translations on the compiler thread,
// counted so that a translation that gave any is not reused (its repeat
// must give them again).
extern long shownEffects;

// True when the translation is detached: the message or text due is then
// withheld and counted, so that no class around it is taken as translated.
inline bool withheld() {
  if (detached == nullptr) {
    ++shownEffects;
    return false;
  }
  ++detached->withheld;
  return true;
}

// System's flags of expandable connectors and inner/outer definitions.
void noteExpandableConnector();
void noteInnerOuter();

void record(const Absyn::Class& cls, const SCode::Class& result, const Detached& before);
// Gives a class translated on the compiler thread the note of skipped text
// its syntax-tree class has.
void noteTranslation(const Absyn::Class& cls, const SCode::Class& result);
// Whether a class of the file of cls has such a note: a class translated
// ahead would bring the classes it holds without their notes, so it is
// translated anew.
bool skippedTextInFile(const Absyn::Class& cls);
std::optional<SCode::Class> translatedAhead(const Absyn::Class& cls);

// The simplified class of `cls` as `fresh` makes it: on a detached
// translation it is kept for translateAhead's result when it withheld
// nothing; otherwise a result translated ahead for this very class serves.
template <class F>
SCode::Class simplifiedClass(const Absyn::Class& cls, F&& fresh) {
  if (detached != nullptr) {
    const Detached before = *detached;
    SCode::Class result = fresh();
    record(cls, result, before);
    return result;
  }
  SCode::Class result = [&] {
    if (!skippedTextInFile(cls))
      if (auto ahead = translatedAhead(cls)) return *std::move(ahead);
    return fresh();
  }();
  noteTranslation(cls, result);
  return result;
}

}  // namespace detail
}  // namespace SCodeUtil
