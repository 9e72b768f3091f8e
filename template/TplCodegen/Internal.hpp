// The writing helpers the emitter's files share.
#pragma once

#include <string>

#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"
#include "template/TplCodegen.hpp"

namespace TplCodegen::detail {

using namespace Tpl;

inline Text str(const Text& t, const std::string& s) { return writeTok(t, ST_STRING{s}); }
inline Text line(const Text& t, const std::string& s) { return writeTok(t, ST_LINE{s}); }
inline Text nl(const Text& t) { return writeTok(t, ST_NEW_LINE{}); }
inline Text val(const Text& t, const std::string& s) { return writeStr(t, s); }

inline IterOptions sepOptions(const StringToken& sep) {
  return ITER_OPTIONS{0, std::nullopt, sep, 0, 0, ST_NEW_LINE{}, 0, ST_NEW_LINE{}};
}
inline StringToken commaSep() { return ST_STRING{", "}; }
inline StringToken lineCommaSep() { return ST_LINE{",\n"}; }

// The list as one iteration with the separator; an element whose text fails
// is left out and the list goes on.
template <class List, class F>
Text iterate(Text t, const StringToken& sep, const List& list, F&& element) {
  t = pushIter(t, sepOptions(sep));
  for (const auto& e : list) {
    try {
      t = element(t, e);
    } catch (const Failure&) {
    }
    t = nextIter(t);
  }
  return popIter(t);
}

// The writer inside a block of the type.
template <class F>
Text block(const Text& t, const BlockType& type, F&& inside) {
  return popBlock(inside(pushBlock(t, type)));
}

}  // namespace TplCodegen::detail
