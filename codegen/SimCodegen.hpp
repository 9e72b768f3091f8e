// The simulation-code generator: model file, variables, initial data and
// makefile. For now only the naming helper the structural analysis shares
// with it.
#pragma once

#include <string>

namespace SimCodegen {

// "der(" x ")": the name of the derivative of the variable named x.
std::string changeNameForDerivative(const std::string& x);

}  // namespace SimCodegen
