// The simulation-code generator: model file, variables, initial data and
// makefile. For now the helpers the structural analysis shares with it:
// derivative names and the C expression printer.
#pragma once

#include <string>

#include "backend/DAE.hpp"

namespace SimCodegen {

// "der(" x ")": the name of the derivative of the variable named x.
std::string changeNameForDerivative(const std::string& x);

// The C text of an expression in the generated simulation code; never
// fails (an unsupported form prints as "#UNKNOWN EXPRESSION# ----eee ").
std::string printExpCppStr(const DAE::Exp& e);
// The same for an outer priority: parentheses where it binds tighter.
std::string printExp2Str(const DAE::Exp& e, long priority);
// DIVISION(n,d,"message") with the message in Modelica-like form.
std::string generateDivisionMacro(const std::string& numerator, const std::string& denominator);
// C text back to the Modelica-like text of messages: escapes undone,
// double quotes dropped, "$DER" as "der", "$$" as "$", other "$" removed.
std::string defineStringToModelicaString(const std::string& s);

}  // namespace SimCodegen
