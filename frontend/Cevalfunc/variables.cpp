// The interpreter's own variables read directly. A plain name that one of
// the leading loop scopes or the call's scope declares as a variable is what
// a lookup of the name finds there: the variable's attributes, its declared
// type and its binding, with nothing instantiated and the cache unchanged.
// Reading it from the frame saves the lookup's result records, which cost
// more than the rest of a short call.
#include "frontend/Cevalfunc.hpp"

namespace Cevalfunc {

const Types::Var* interpreterVariable(const Env::Env& env, const std::string& name) {
  const size_t own = interpreterScopes(env);
  for (size_t k = 0; k < own; ++k) {
    const Env::FRAME& frame = *env[k];
    if (const Env::Item* item = Env::avlTreeFind(frame.classesAndVars, name))
      if (const auto* var = item->is<Env::VAR>()) return &var->variable;
    // The lookup looks through loop scopes to the first other scope only.
    if (!frame.scopeName || *frame.scopeName != Env::forScopeName) break;
  }
  return nullptr;
}

}  // namespace Cevalfunc
