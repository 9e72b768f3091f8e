// The simulation-code generator: from a sorted equation system to the model
// file, the functions file, the initial-values file and the makefile, with
// the C code of equation blocks, events and algebraic systems.
#pragma once

#include <string>
#include <vector>

#include "backend/DAE.hpp"
#include "backend/DAELow.hpp"
#include "codegen/Codegen.hpp"

namespace SimCodegen {

// ---------------------------------------------------------------------------
// Shared helpers and types.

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

// The code of one or more equation blocks: the C function record that holds
// it, the number of the next C temporary, and further C functions (residual
// functions of algebraic systems) written ahead of the function that gets
// the code.
struct BlockCode {
  Codegen::CFunction code;
  long cgId = 0;
  std::vector<Codegen::CFunction> extra;
};

// One helper variable of the model file: its slot in localData->helpVars,
// the condition it holds, and the number of its when clause (-1 for a when
// statement of an algorithm section).
struct HelpVarInfo {
  long index = 0;
  DAE::Exp condition;
  long whenClause = -1;
  bool operator==(const HelpVarInfo&) const = default;
};

// The code of one algebraic loop (a block of several equations, or one the
// solved-block builder cannot solve explicitly). The matching arrays are
// 1-based both ways; the block lists 1-based equation numbers.
BlockCode generateOdeSystem(const DAE::DAElist& flatModel, bool genDiscrete, const DAELow::DAELow& dae,
                            const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                            const std::vector<long>& block, long cgId);

// ---------------------------------------------------------------------------
// The four files: driver, global data, functions file, initial values,
// makefile, names, data-structure set-up, vectors, inputs and outputs,
// initial values and residuals.
// (section: files)

// (end of section: files)

// ---------------------------------------------------------------------------
// Equation code and events: outputs, residual and ODE functions, event
// checks, help variables, when clauses, zero crossings, dependent updates,
// delayed values, sorted and solved blocks.
// (section: equations)

// (end of section: equations)

// ---------------------------------------------------------------------------
// Algebraic systems: mixed, torn, linear, array-equation, algorithm and
// nonlinear systems behind the dispatcher.
// (section: systems)

// (end of section: systems)

}  // namespace SimCodegen
