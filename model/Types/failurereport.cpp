// The report of a failed type match for the developer tracing type errors.

#include "model/Exp.hpp"
#include "model/Types.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Types {

// The report goes out under "types" whatever flag decides whether it is
// written: "- Types.<function> failed on:<expression>  type:<actual> differs
// from expected", a line break, "  type:<expected>" and a line break.
void printFailure(const std::string& flag, const std::string& functionName, const DAE::Exp& exp,
                  const Type& actual, const Type& expected) {
  if (!ZubOptions::debugFlag(flag)) return;
  try {
    Debug::fprint("types", "- Types." + functionName + " failed on:" + Exp::printExpStr(exp));
    Debug::fprintln("types", "  type:" + printTypeStr(actual) + " differs from expected\n  type:" +
                                 printTypeStr(expected));
  } catch (const Failure&) {
  }
}

}  // namespace Types
