// Shared pieces of the C target's templates: token writers, the iteration
// options and the loop that every map helper runs.
#pragma once

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"
#include "codegen/SimCodeC.hpp"

namespace SimCodeC::detail {

// A literal as one string token.
inline Text lit(const Text& txt, const char* s) { return Tpl::writeTok(txt, Tpl::ST_STRING{s}); }
// A literal that ends a line, as one line token.
inline Text line(const Text& txt, const char* s) { return Tpl::writeTok(txt, Tpl::ST_LINE{std::string(s) + "\n"}); }
// A computed string.
inline Text str(const Text& txt, const std::string& s) { return Tpl::writeStr(txt, s); }
inline Text num(const Text& txt, long n) { return Tpl::writeStr(txt, intString(n)); }
inline Text nl(const Text& txt) { return Tpl::writeTok(txt, Tpl::ST_NEW_LINE{}); }
inline Text soft(const Text& txt) { return Tpl::softNewLine(txt); }
inline Text text(const Text& txt, const Text& t) { return Tpl::writeText(txt, t); }
inline const Text& empty() { return Tpl::emptyTxt(); }
inline std::string render(const Text& t) { return Tpl::textString(t); }
inline bool isEmpty(const Text& t) { return t.as<Tpl::MEM_TEXT>().tokens.empty(); }

// The options of every iteration of the module: only the separator differs.
Tpl::IterOptions iterOptions(const Tpl::StringToken& separator);
inline Tpl::IterOptions newLineSep() { return iterOptions(Tpl::ST_NEW_LINE{}); }
inline Tpl::IterOptions commaSep() { return iterOptions(Tpl::ST_STRING{", "}); }
inline Tpl::IterOptions stringSep(const char* s) { return iterOptions(Tpl::ST_STRING{s}); }
inline Text indent2(const Text& txt) { return Tpl::pushBlock(txt, Tpl::BT_INDENT{2}); }

// The contract of a map helper, as a loop: for each element the step
// writes on the state (the text first, then the in/out texts) and the
// iteration advances; an element whose step fails keeps the state as it
// was before it and takes no position.
template <class State, class Items, class Step>
State mapEach(State state, const Items& items, Step&& step) {
  for (const auto& x : items) {
    try {
      State next = step(state, x);
      std::get<0>(next) = Tpl::nextIter(std::get<0>(next));
      state = std::move(next);
    } catch (const Failure&) {
    }
  }
  return state;
}

// An expression into a fresh text: (value, preExp, varDecls).
inline Text3 expr(const DAE::Exp& e, const Context& context, const Text& preExp, const Text& varDecls) {
  return daeExp(empty(), e, context, preExp, varDecls);
}

// A type word as a string.
inline std::string typeArrayStr(const DAE::ExpType& t) { return render(expTypeArray(empty(), t)); }

// The statements of a body inside an iteration with a new-line separator.
template <class Helper>
Text2 body(const Text& txt, const Stmts& stmts, const Text& varDecls, const Context& context, Helper&& helper) {
  Text t = Tpl::pushIter(txt, newLineSep());
  auto [t2, d] = helper(t, stmts, varDecls, context);
  return {Tpl::popIter(t2), d};
}

bool isSimulation(const Context& c);
// The member of a reference to an element of a record's scalar or String array member
// (q.r.a[i]: only the last name subscripted, each subscript one index), or
// null for any other reference.
const DAE::CREF_IDENT* recordArrayMemberElement(const DAE::ComponentRef& cr, const DAE::ExpType& type);
// The C name of the whole model variable a reference names (the reference
// may still carry its Modelica name).
std::string modelVariableName(const DAE::ComponentRef& cr);

// Whether the model file is being written: there a record variable is no C
// variable in any context (its fields are variables of their own), while a
// function's record variable is one. Set for the scope of the model file.
bool& writingModelFile();
// Whether the reference (or array-subscript expression) rendered next is the
// target of an assignment: an element in a Real box is written as it stands,
// while one that is read is an Integer again where the element is
// integer-valued. daeExpCrefRhs and daeExpAsub take the mark for their own
// expression only (its subscripts are read).
bool& nextCrefWritten();
struct ModelFileScope {
  bool saved = writingModelFile();
  ModelFileScope() { writingModelFile() = true; }
  ~ModelFileScope() { writingModelFile() = saved; }
  ModelFileScope(const ModelFileScope&) = delete;
  ModelFileScope& operator=(const ModelFileScope&) = delete;
};

}  // namespace SimCodeC::detail
