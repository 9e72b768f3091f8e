// Reading the typed arguments of a command back, and the stored classes the
// commands name.
#include "interactive/CevalScript/internal.hpp"

#include "frontend/Ceval/compiled.hpp"
#include "frontend/SCodeUtil.hpp"
#include "base/Union.hpp"

namespace CevalScript::detail {

// Unpacks command arguments that are already constants and finds the classes that paths name in
// the session's program. Each reader checks the index before it touches args and ends in fail()
// for another kind of argument, with no conversion: intArg does not take an RCONST. The string and
// path readers return references, so their results must not outlive the Command.
void requireArity(const Command& c, size_t n) { require(c.args.size() == n); }

const std::string& stringArg(const Command& c, size_t i) {
  require(i < c.args.size());
  const auto* s = c.args[i].is<DAE::SCONST>();
  if (!s) fail();
  return s->value;
}

bool boolArg(const Command& c, size_t i) {
  require(i < c.args.size());
  const auto* b = c.args[i].is<DAE::BCONST>();
  if (!b) fail();
  return b->value;
}

long intArg(const Command& c, size_t i) {
  require(i < c.args.size());
  const auto* n = c.args[i].is<DAE::ICONST>();
  if (!n) fail();
  return n->value;
}

const Absyn::Path& classArg(const Command& c, size_t i) {
  require(i < c.args.size());
  const auto* code = c.args[i].is<DAE::CODE>();
  if (!code) fail();
  // Two layers must match: a CODE argument, and inside it a type name rather than another piece of
  // quoted syntax.
  const auto* t = code->code.is<Absyn::C_TYPENAME>();
  if (!t) fail();
  return t->path;
}

Absyn::Program oneClassProgram(const Absyn::Class& cls) {
  return Absyn::PROGRAM{{cls}, Absyn::TOP{}, Absyn::TimeStamp{0.0, 0.0}};
}

Absyn::Class storedClass(const Absyn::Path& path, const Interactive::Symboltable& st) {
  return Interactive::getPathedClassInProgram(path, st.program);
}

SCode::Program totalSCodeProgram(const Absyn::Path& path, const Interactive::Symboltable& st) {
  return SCodeUtil::translateAbsyn2SCode(Interactive::getTotalProgram(path, st.program));
}

bool existClass(const Absyn::Path& path, const Interactive::Symboltable& st) {
  try {
    // The class itself is dropped; a Failure from the lookup is the answer false.
    storedClass(path, st);
    return true;
  } catch (const Failure&) {
    return false;
  }
}

}  // namespace CevalScript::detail
