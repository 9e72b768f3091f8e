// cardinality, simplify, differentiate, print, noEvent and rooted.
#include "model/Derive.hpp"
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Ceval/internal.hpp"
#include "base/Builtin.hpp"

namespace Ceval {

using Values::Value;
using Args = std::vector<DAE::Exp>;

// Counts the connect references of the innermost scope that match c. Two passes feed one list, and
// its size is the result, so a reference that both passes find still counts once.
long cevalCardinality(const Env::Env& env, const DAE::ComponentRef& c) {
  // The references are read from the front frame, so for-loop scopes are stripped first; an empty
  // environment fails before front() is used.
  const Env::Env scope = Env::stripForLoopScope(env);
  if (scope.empty()) fail();
  const DAE::ComponentRef& scopeRef = scope.front()->connectionRefs.second;
  const std::vector<DAE::ComponentRef> refs = scope.front()->connectionRefs.first.toVector();
  // Only the last identifier of the scope's reference is kept, without subscripts, as the prefix
  // the first pass asks for.
  const DAE::ComponentRef owner = DAE::CREF_IDENT{Exp::crefLastIdent(scopeRef), DAE::ET_OTHER{}, {}};
  // References of this scope's connect equations that name c within the
  // owner, and single identifiers equal to c; each counted once.
  std::vector<DAE::ComponentRef> counted;
  // Repeats collapse here: with c = p and the references p, p the result is 1, not 2.
  auto addOnce = [&](const DAE::ComponentRef& x) {
    for (const auto& y : counted)
      if (Exp::crefEqual(x, y)) return;
    counted.push_back(x);
  };
  for (const auto& x : refs)
    if (Exp::crefContainedIn(x, c) && Exp::crefPrefixOf(owner, x)) addOnce(x);
  for (const auto& x : refs)
    if (Exp::crefIsIdent(x) && Exp::crefEqual(x, c)) addOnce(x);
  return static_cast<long>(counted.size());
}

// The argument is not evaluated: its component reference itself is what gets counted.
Result cevalBuiltinCardinality(const Env::Cache& cache, const Env::Env& env, const Args& args,
                               bool, const SymbolTable& st, ReportMode) {
  if (args.size() != 1) fail();
  const auto& c = args[0].as<DAE::CREF>();
  return {cache, Values::INTEGER{cevalCardinality(env, c.componentRef)}, st};
}

// Works on the expression, not on its value, so the result is the printed text of the simplified
// form and the cache comes back unchanged.
Result cevalBuiltinSimplify(const Env::Cache& cache, const Env::Env&, const Args& args, bool,
                            const SymbolTable& st, ReportMode mode) {
  try {
    // Checked inside the try, so a wrong argument count also reaches the message below.
    if (args.size() != 1) fail();
    return {cache, Values::STRING{Exp::printExpStr(Exp::simplify(args[0]))}, st};
  } catch (const Failure&) {
  }
  if (mode == ReportMode::REPORT) print("#- Simplification failed. Ceval.cevalBuildinSimplify failed.\n");
  fail();
}

// The second argument must be a component reference, the variable to differentiate by; the
// derivative is simplified before it is printed as a String.
Result cevalBuiltinDifferentiate(const Env::Cache& cache, const Env::Env&, const Args& args, bool,
                                 const SymbolTable& st, ReportMode) {
  try {
    if (args.size() != 2) fail();
    const auto* x = args[1].is<DAE::CREF>();
    if (!x) fail();
    const DAE::Exp d = Derive::differentiateExpCont(args[0], x->componentRef);
    return {cache, Values::STRING{Exp::printExpStr(Exp::simplify(d))}, st};
  } catch (const Failure&) {
  }
  // Printed in either mode, whereas simplify prints its message only in mode REPORT.
  print("#- Differentiation failed. Celab.cevalBuiltinDifferentiate failed.\n");
  fail();
}

Result cevalBuiltinPrint(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                         const SymbolTable& st, ReportMode mode) {
  if (args.size() != 1) fail();
  auto [c1, v, st1] = detail::evalArg(cache, env, args[0], impl, st, mode);
  print(v.as<Values::STRING>().string);
  // Returns the symbol table of the argument's evaluation, where noEvent and rooted return the one
  // received.
  return {c1, Values::NORETCALL{}, st1};
}

Result cevalBuiltinNoevent(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                           const SymbolTable& st, ReportMode mode) {
  if (args.size() != 1) fail();
  auto [c1, v, ignored] = detail::evalArg(cache, env, args[0], impl, st, mode);
  // The value is handed on unchanged, whatever its kind.
  return {c1, v, st};
}

// The result is true for any value, but the argument is still evaluated, so a failure there fails
// the call.
Result cevalBuiltinRooted(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                          const SymbolTable& st, ReportMode mode) {
  if (args.size() != 1) fail();
  auto [c1, v, ignored] = detail::evalArg(cache, env, args[0], impl, st, mode);
  return {c1, Values::BOOL{true}, st};
}

}  // namespace Ceval
