// The interpreter's own variables read directly. A plain name that one of
// the leading loop scopes or the call's scope declares as a variable is what
// a lookup of the name finds there: the variable's attributes, its declared
// type and its binding, with nothing instantiated and the cache unchanged.
// Reading it from the frame saves the lookup's result records, which cost
// more than the rest of a short call.
#include "frontend/Cevalfunc.hpp"

namespace Cevalfunc {

const Types::Var* interpreterVariable(const Env::Env& env, const std::string& name) {
  // The leading loop scopes and the call's scope behind them: the lookup
  // looks through loop scopes to the first other scope only.
  for (const Env::Frame& f : env) {
    const Env::FRAME& frame = *f;
    if (!frame.scopeName) return nullptr;
    const bool loop = *frame.scopeName == loopScopeName();
    if (!loop && frame.scopeName->compare(0, 10, "cevalfunc_") != 0) return nullptr;
    if (const Env::Item* item = Env::avlTreeFind(frame.classesAndVars, name))
      if (const auto* var = item->is<Env::VAR>()) return &var->variable;
    if (!loop) return nullptr;
  }
  return nullptr;
}

}  // namespace Cevalfunc
