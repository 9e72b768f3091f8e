// Helpers shared by the files of the function interpreter.
#pragma once

#include <string>

#include "frontend/Cevalfunc.hpp"

namespace Cevalfunc::detail {

// The attributes of every variable the interpreter declares: not flow, not
// stream, variability VAR, direction BIDIR, inner/outer UNSPECIFIED.
const Types::Attributes& functionVarAttributes();
// env with VAR(name, the attributes above, type, binding) entered in its
// innermost frame, typed, with the variable environment given.
Env::Env declare(const Env::Env& env, const std::string& name, const Types::Type& type,
                 const Types::Binding& binding, const Env::Env& varEnv);
// The reference of one identifier without subscripts, for lookups by name.
DAE::ComponentRef identCref(const std::string& name);

}  // namespace Cevalfunc::detail

namespace Cevalfunc::detail {

// The for statement: a range counted directly, or the elements of an array.
Env::Env evaluateFor(const Env::Env& env, const Absyn::ALG_FOR& statement, const Table& table);

}  // namespace Cevalfunc::detail
