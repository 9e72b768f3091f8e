// Partial application: a call with its leading arguments given, typed as a
// function value of the remaining parameters.
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "util/Debug.hpp"

namespace Static {

// Types a partial application by elaborating it as an ordinary call, then replacing the call's
// type with a reference to a function lacking the arguments already given. A Failure in any of
// these steps is traced and raised again.
ExpResult elabPartEvalFunction(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& exp,
                               const SymbolTableOpt& symbolTable, bool impl) {
  const auto& pe = exp.as<Absyn::PARTEVALFUNCTION>();
  try {
    const auto& fargs = pe.functionArgs.as<Absyn::FUNCTIONARGS>();
    (void)Absyn::crefToPath(pe.function_);
    auto [cache1, e, props, st1, dae] = elabCall(cache, env, pe.function_, fargs.args, fargs.argNames, impl, symbolTable);
    const auto& call = e.as<DAE::CALL>();
    Lookup::TypeResult fn = Lookup::lookupType(cache1, env, call.path, true);
    // The count comes from the elaborated call, not from the arguments as written, since those are
    // the arguments stored in the result.
    const Types::Type stripped = stripExtraArgsFromType(static_cast<long>(call.arguments.size()), fn.type);
    const Types::Type referenceType = Types::makeFunctionPolymorphicReference(stripped);
    return {fn.cache, DAE::PARTEVALFUNCTION{call.path, call.arguments, Types::elabType(referenceType)},
            Types::setTypeInProps(referenceType, props), st1, dae};
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "Static.elabPartEvalFunction failed");
  fail();
}

}  // namespace Static
