// The interactive session: the statements of interactive input (a command
// string of a client or the contents of a script file) as the tree walker
// builds them and the session evaluates them.
#pragma once

#include <vector>

#include "frontend/Absyn.hpp"
#include "runtime/Union.hpp"

namespace Interactive {

struct IALG;
struct IEXP;

// One statement of interactive input.
struct InteractiveStmt : Union<IALG, IEXP> {
  using Union::Union;
};

// An algorithm statement typed at the prompt (an assignment, a loop ...).
struct IALG {
  Absyn::AlgorithmItem algorithmItem;
  bool operator==(const IALG&) const = default;
};

// An expression whose value is to be computed, calls of scripting commands
// included.
struct IEXP {
  Absyn::Exp expression;
  bool operator==(const IEXP&) const = default;
};

static_assert(ctorIndex<InteractiveStmt, IEXP>() == 1);

// All statements of one input, in input order, and whether the input ended
// with a semicolon after its last statement.
struct STATEMENTS {
  std::vector<InteractiveStmt> statements;
  bool endsWithSemicolon;
  bool operator==(const STATEMENTS&) const = default;
};
using InteractiveStmts = STATEMENTS;

}  // namespace Interactive
