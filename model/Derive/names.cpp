// The name of a derivative's variable.
#include "model/Derive.hpp"

namespace Derive {

std::string changeNameForDerivative(const std::string& s) { return "der(" + s + ")"; }

}  // namespace Derive
