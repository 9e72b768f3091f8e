// Connection queries: the connect equations written directly in the
// equation sections of a class, counted and numbered from 1 in source order.
#include "model/Dump.hpp"
#include "interactive/Interactive.hpp"
#include "base/Union.hpp"

namespace Interactive {

namespace {

// Answers how many connect equations a class has and what the n-th one joins, as text. Both
// queries resolve the class, take its parts and test items with the same predicate, so the numbers
// accepted by the second run from 1 to the count given by the first. Connects nested inside other
// equations are not seen, and failures become "Error".
bool isConnectionItem(const Absyn::EquationItem& item) {
  const auto* e = item.is<Absyn::EQUATIONITEM>();
  return e && e->equation_.is<Absyn::EQ_CONNECT>();
}

// The returned reference points into the class, so callers keep the class in a local variable
// while using it.
const std::vector<Absyn::ClassPart>& sectionsOrFail(const Absyn::Class& cls) {
  if (const auto* p = cls->body.is<Absyn::PARTS>()) return p->classParts;
  if (const auto* p = cls->body.is<Absyn::CLASS_EXTENDS>()) return p->parts;
  fail();
}

}  // namespace

long countConnectionsInEquations(const std::vector<Absyn::EquationItem>& items) {
  long n = 0;
  for (const Absyn::EquationItem& item : items) n += isConnectionItem(item) ? 1 : 0;
  return n;
}

long countConnectionsInClassparts(const std::vector<Absyn::ClassPart>& parts) {
  long n = 0;
  for (const Absyn::ClassPart& part : parts)
    if (const auto* eq = part.is<Absyn::EQUATIONS>()) n += countConnectionsInEquations(eq->contents);
  return n;
}

std::string getConnectionCount(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  try {
    const Absyn::Class cls = getPathedClassInProgram(Absyn::crefToPath(cref), program);
    // Tested first because sectionsOrFail rejects such a body; getNthConnection has no such test
    // and answers "Error" for it.
    if (cls->body.is<Absyn::DERIVED>()) return "0";
    return std::to_string(countConnectionsInClassparts(sectionsOrFail(cls)));
  } catch (const Failure&) {
    return "Error";
  }
}

Absyn::EquationItem getNthConnectionitemInClassparts(const std::vector<Absyn::ClassPart>& parts, long n) {
  if (n < 1) fail();
  for (const Absyn::ClassPart& part : parts) {
    const auto* eq = part.is<Absyn::EQUATIONS>();
    if (!eq) continue;
    // n drops only on connect equations, since the predicate is evaluated first. With n = 2 and
    // the items connect, assignment, connect, the third is returned.
    for (const Absyn::EquationItem& item : eq->contents)
      if (isConnectionItem(item) && --n == 0) return item;
  }
  fail();
}

// The equation must already be known to be a connect, as getNthConnectionitemInClassparts ensures.
std::string getConnectionStr(const Absyn::Equation& eq) {
  const auto& c = eq.as<Absyn::EQ_CONNECT>();
  return Dump::printComponentRefStr(c.connector1) + "," + Dump::printComponentRefStr(c.connector2);
}

std::string getNthConnection(const Absyn::ComponentRef& cref, const Absyn::Program& program, long n) {
  try {
    const Absyn::Class cls = getPathedClassInProgram(Absyn::crefToPath(cref), program);
    const Absyn::EquationItem item = getNthConnectionitemInClassparts(sectionsOrFail(cls), n);
    return "{" + getConnectionStr(item.as<Absyn::EQUATIONITEM>().equation_) + ", " + getStringComment(item) + "}";
  } catch (const Failure&) {
    return "Error";
  }
}

}  // namespace Interactive
