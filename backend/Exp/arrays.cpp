// Element-wise array operators and subscripts pushed into array expressions.
// These rules are not built yet: both fail, so the simplifier keeps such
// expressions as they are (with their operands simplified).
#include "backend/Exp.hpp"

namespace Exp {

DAE::Exp simplifyBinaryArray(const DAE::Exp&, const DAE::Operator&, const DAE::Exp&) { fail(); }

DAE::Exp simplifyAsub(const DAE::Exp&, long) { fail(); }

}  // namespace Exp
