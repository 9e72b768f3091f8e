// Token writers and the list loop shared by the file templates.
#pragma once

#include <string>
#include <utility>

#include "base/Builtin.hpp"
#include "base/Union.hpp"
#include "codegen/SimCodeC.hpp"

namespace SimCodeC::files {

inline Text lit(const Text& txt, const char* s) { return Tpl::writeTok(txt, Tpl::ST_STRING{s}); }
inline Text line(const Text& txt, const char* s) { return Tpl::writeTok(txt, Tpl::ST_LINE{std::string(s) + "\n"}); }
inline Text str(const Text& txt, const std::string& s) { return Tpl::writeStr(txt, s); }
inline Text num(const Text& txt, long n) { return Tpl::writeStr(txt, intString(n)); }
inline Text nl(const Text& txt) { return Tpl::writeTok(txt, Tpl::ST_NEW_LINE{}); }
inline Text soft(const Text& txt) { return Tpl::softNewLine(txt); }
inline const Text& empty() { return Tpl::emptyTxt(); }
inline std::string render(const Text& t) { return Tpl::textString(t); }

inline Tpl::IterOptions sepOptions(const Tpl::StringToken& separator) {
  return Tpl::ITER_OPTIONS{0, std::nullopt, separator, 0, 0, Tpl::ST_NEW_LINE{}, 0, Tpl::ST_NEW_LINE{}};
}
inline Tpl::IterOptions newLineSep() { return sepOptions(Tpl::ST_NEW_LINE{}); }
inline Tpl::IterOptions commaLineSep() { return sepOptions(Tpl::ST_LINE{",\n"}); }
inline Tpl::IterOptions stringSep(const char* s) { return sepOptions(Tpl::ST_STRING{s}); }

// One list inside the iteration the caller opened: the element's text, then
// the iteration advances; an element whose text fails is left out.
template <class Items, class Step>
Text eachElement(Text txt, const Items& items, Step&& step) {
  for (const auto& x : items) {
    try {
      txt = Tpl::nextIter(step(txt, x));
    } catch (const Failure&) {
    }
  }
  return txt;
}

// A whole list as one iteration with the separator.
template <class Helper, class Items>
Text iterate(const Text& txt, const Tpl::IterOptions& options, Helper&& helper, const Items& items) {
  return Tpl::popIter(helper(Tpl::pushIter(txt, options), items));
}

}  // namespace SimCodeC::files
