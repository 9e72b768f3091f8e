// The initial environment and the simple one: one unnamed frame holding the
// built-in classes, `time` and the function types, built from the constant
// records (only frames and tree nodes are allocated here).
#include "frontend/Builtin.hpp"
#include "frontend/Builtin/internal.hpp"
#include "base/ZubOptions.hpp"

namespace Builtin {

namespace {

Env::Env classesFrame() {
  Env::Env env = Env::openScope(Env::emptyEnv, false, std::nullopt);
  for (const SCode::Class& c : internal::builtinClasses()) env = Env::extendFrameC(env, c);
  return env;
}

// Read-only and continuous, a plain Real.
const Types::Var& timeVar() {
  static const Types::Var& v = *new Types::Var{"time",
                            Types::Attributes{false, false, SCode::Accessibility::READ_ONLY,
                                              SCode::Variability::VAR, Absyn::Direction::BIDIR,
                                              Absyn::InnerOuter::UNSPECIFIED},
                            false,
                            Types::Type{Types::T_REAL{{}}, std::nullopt},
                            Types::UNBOUND{}};
  return v;
}

Env::Env addFunctions(Env::Env env, const internal::FunctionEntries& entries) {
  for (const auto& [name, type] : entries) env = Env::extendFrameT(env, name, type);
  return env;
}

}  // namespace

std::pair<Env::Cache, Env::Env> initialEnv(const Env::Cache& cache) {
  // A cached environment is returned whatever the grammar is now.
  if (cache->initialEnv) return {cache, *cache->initialEnv};
  // The environment is built from constant tables: it is built once for each
  // grammar and shared by every cache that starts empty (every interpreted
  // call starts from an empty cache).
  static Env::Env& plain = *new Env::Env;
  static Env::Env& withTarsk = *new Env::Env;
  const bool tarsk = ZubOptions::acceptTarskGrammar();
  Env::Env& built = tarsk ? withTarsk : plain;
  if (built.empty()) {
    Env::Env env = classesFrame();
    env = Env::extendFrameV(env, timeVar(), std::nullopt, Env::InstStatus::UNTYPED, Env::emptyEnv);
    env = addFunctions(env, internal::functionEntries());
    built = initialEnvTarsk(env);
  }
  return {Env::setCachedInitialEnv(cache, built), built};
}

Env::Env initialEnvTarsk(const Env::Env& env) {
  if (!ZubOptions::acceptTarskGrammar()) return env;
  // All or none: a failed addition leaves the environment as it was.
  try {
    return addFunctions(env, internal::tarskFunctionEntries());
  } catch (const Failure&) {
    return env;
  }
}

Env::Env simpleInitialEnv() { return classesFrame(); }

}  // namespace Builtin
