// Names the generated simulation code gives to variables.
#include "codegen/SimCodegen.hpp"

namespace SimCodegen {

std::string changeNameForDerivative(const std::string& x) { return "der(" + x + ")"; }

}  // namespace SimCodegen
