// Writing helpers shared by the files of the C# target.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"
#include "codegen/SimCodeCSharp.hpp"
#include "template/Tpl.hpp"

namespace SimCodeCSharp::detail {

inline Text str(const Text& t, const std::string& s) { return Tpl::writeTok(t, Tpl::ST_STRING{s}); }
inline Text line(const Text& t, const std::string& s) { return Tpl::writeTok(t, Tpl::ST_LINE{s}); }
inline Text lines(const Text& t, std::vector<std::string> l, bool lastHasNewLine) {
  return Tpl::writeTok(t, Tpl::ST_STRING_LIST{std::move(l), lastHasNewLine});
}
inline Text num(const Text& t, long n) { return Tpl::writeStr(t, intString(n)); }
inline Text nl(const Text& t) { return Tpl::writeTok(t, Tpl::ST_NEW_LINE{}); }
inline Text soft(const Text& t) { return Tpl::softNewLine(t); }
inline Text indent(const Text& t, long n) { return Tpl::pushBlock(t, Tpl::BT_INDENT{n}); }

// Iteration options: index offset 0, no empty text, the separator, no
// alignment, no wrapping.
inline Tpl::IterOptions iterOptions(const Tpl::StringToken& separator) {
  return Tpl::ITER_OPTIONS{0, std::nullopt, separator, 0, 0, Tpl::ST_NEW_LINE{}, 0, Tpl::ST_NEW_LINE{}};
}
inline Tpl::IterOptions newLineIter() { return iterOptions(Tpl::ST_NEW_LINE{}); }
inline Tpl::IterOptions commaIter() { return iterOptions(Tpl::ST_STRING{", "}); }

// One element per entry: the writer's text, then nextIter; an entry whose
// writing (or nextIter) fails leaves the text as it was before it.
template <class T, class F>
Text eachElement(Text txt, const std::vector<T>& items, F&& write) {
  for (const T& item : items) {
    try {
      txt = Tpl::nextIter(write(txt, item));
    } catch (const Failure&) {
    }
  }
  return txt;
}

// The same with the pre-expression text carried from element to element.
template <class T, class F>
TextPair eachElementPre(Text txt, const std::vector<T>& items, Text preExp, F&& write) {
  for (const T& item : items) {
    try {
      TextPair r = write(txt, item, preExp);
      Text next = Tpl::nextIter(r.first);
      txt = std::move(next);
      preExp = std::move(r.second);
    } catch (const Failure&) {
    }
  }
  return {txt, preExp};
}

// An iteration opened around a map helper.
template <class F>
Text iterate(const Text& txt, const Tpl::IterOptions& options, F&& body) {
  return Tpl::popIter(body(Tpl::pushIter(txt, options)));
}

// Booleans are kept in the solver's double arrays. A Boolean variable (or its
// Pre_ copy) is read as the condition that it is not 0.0; a Boolean value
// stored into a double (a variable, a help variable) is written as 1.0 or
// 0.0. A Boolean constant is already written as a number.
Text readBool(const Text& txt, const char* prefix, const DAE::ComponentRef& cr);
bool writesBool(const DAE::Exp& exp);
// The expression's text, converted when it is a Boolean.
Text writeAsDouble(const Text& txt, const DAE::Exp& exp, const Text& expText);

// The parameters and locals of the method (or block) being written, for as
// long as the object lives.
class MethodNames {
 public:
  MethodNames(std::initializer_list<const char*> names);
  ~MethodNames();
  MethodNames(const MethodNames&) = delete;
  MethodNames& operator=(const MethodNames&) = delete;

 private:
  size_t count_;
};

// A model variable read or assigned inside a method: its name, qualified as
// "this." where the method (a parameter such as FunZeroCrossing's t, x, xd,
// gout, or a local) or any method (a temporary, a local of a relation's
// block) has a name of its own that would hide the variable.
Text varRef(const Text& txt, const DAE::ComponentRef& cr);

// A name as a C# identifier (a reserved word as "@" and the word), and a
// reference's name so, where it stands alone (not after a prefix such as
// "Pre_", nor inside a string or comment).
std::string csIdentifier(const std::string& name);
Text identifier(const Text& txt, const DAE::ComponentRef& cr);

// The expression on an empty text and an empty pre-expression text.
inline TextPair expTexts(const DAE::Exp& e, const Context& c) { return daeExp(Tpl::emptyTxt(), e, c, Tpl::emptyTxt()); }

}  // namespace SimCodeCSharp::detail
