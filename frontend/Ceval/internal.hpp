// Helpers shared by the files of the evaluator; not part of its interface.
#pragma once

#include <string>
#include <vector>

#include "frontend/Ceval.hpp"
#include "model/Error.hpp"

namespace Ceval::detail {

// The identifier of a path of one identifier (f, or .f), which is also the
// path printed; null for a longer path. Calls of functions by a plain name
// need no printing.
inline const std::string* singleIdent(const Absyn::Path& path) {
  const Absyn::Path* p = &path;
  if (const auto* fq = p->is<Absyn::FULLYQUALIFIED>()) p = &fq->path;
  const auto* id = p->is<Absyn::IDENT>();
  return id ? &id->name : nullptr;
}

// The value of one argument expression, evaluated with endSize NONE.
Result evalArg(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp, bool impl,
               const SymbolTable& st, ReportMode mode);

// The binary-operator cases of ceval (arithmetic, array arithmetic).
Result cevalBinary(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp, bool impl,
                   const SymbolTable& st, const std::optional<long>& endSize, ReportMode mode);
Result cevalUnary(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp, bool impl,
                  const SymbolTable& st, const std::optional<long>& endSize, ReportMode mode);
Result cevalLogical(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp, bool impl,
                    const SymbolTable& st, const std::optional<long>& endSize, ReportMode mode);
Result cevalRangeExp(const Env::Cache& cache, const Env::Env& env, const DAE::RANGE& range,
                     bool impl, const SymbolTable& st, const std::optional<long>& endSize,
                     ReportMode mode);
Result cevalReductionExp(const Env::Cache& cache, const Env::Env& env, const DAE::REDUCTION& red,
                         bool impl, const SymbolTable& st, const std::optional<long>& endSize,
                         ReportMode mode);

// While an object of this class lives, the values of package constants read
// by a name that starts at the top-level scope are kept and given again
// instead of being looked up and evaluated anew. It spans an interpreted
// function call, whose body looks the same constants up again and again,
// each lookup instantiating their package; the kept values are forgotten
// when the outermost span ends.
// Whether name names a class of the top-level scope that no inner scope of
// env hides: a name that starts with it then means the same thing wherever
// it is read.
bool namedFromTop(const Env::Env& env, const std::string& name);

class ConstantValueSpan {
 public:
  ConstantValueSpan();
  ConstantValueSpan(const ConstantValueSpan&) = delete;
  ConstantValueSpan& operator=(const ConstantValueSpan&) = delete;
  ~ConstantValueSpan();
};

// A call evaluated by the table of builtin functions, or (when marked
// builtin) as a function: none when neither way applies. The first
// attempt of every call, so the usual miss does not fail.
std::optional<Result> tryCevalBuiltinCall(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp,
                                          const DAE::CALL& call, bool impl, const SymbolTable& st,
                                          ReportMode mode);

// Run-time errors of an interpreted function call (a Real division by zero,
// an index out of range): inside a call the error is queued, counted and
// the evaluation fails; the call then fails as well, without another road.
bool insideInterpretedCall();
// An index out of range is such an error also while a script statement's
// expression is evaluated (ScriptStatementEvaluation), outside the calls it
// makes.
bool reportsIndexErrors();
[[noreturn]] void interpretedCallError(Error::ErrorID id, const std::vector<std::string>& tokens);

// A scalar power; an Integer one with a negative exponent inside an
// interpreted call is the Real power where realWanted (a Real cast of it),
// else a run-time error but for the bases 1 and -1.
Result cevalIntegerPow(const Env::Cache& cache, const Env::Env& env, const DAE::BINARY& b, bool impl,
                       const SymbolTable& st, const std::optional<long>& endSize, ReportMode mode,
                       bool realWanted);

}  // namespace Ceval::detail
