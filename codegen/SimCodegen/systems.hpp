// What the algebraic-system files of the simulation-code generator share
// beyond the module header.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "codegen/SimCodegen.hpp"

namespace SimCodegen {

// The header of a residual function: void residualFunc<k>(int *n, double*
// xloc, double* res, int* iflag).
Codegen::CFunction residualFunctionHeader(const std::string& k);
// "start_nonlinear_system(n);", the seeding, the call, the copy-back and
// "end_nonlinear_system();".
Codegen::CFunction nonlinearSolverCode(long numResiduals, const Codegen::CFunction& seed,
                                       const Codegen::CFunction& call, const Codegen::CFunction& store);
// The linear form A x = b of a block system.
BlockCode generateOdeSystem2Linear(bool mixed, const DAELow::DAELow& sub, const std::vector<DAELow::JacobianEntry>& jac,
                                   long cgId);

// ---- Helpers of the equation and file code that these files call (their
// definitions live with that code; eqs_pending.cpp holds stand-ins until it is
// merged).
std::pair<DAELow::Equation, DAELow::Var> getEquationAndSolvedVar(long e, const DAELow::EquationArray& eqns,
                                                                 const DAELow::Variables& vars,
                                                                 const std::vector<long>& eqnToVar);
BlockCode buildSolvedBlocks(const DAE::DAElist& flatModel, const DAELow::DAELow& dae,
                            const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                            const std::vector<std::vector<long>>& blocks, long cgId);
bool hasDiscreteVar(const std::vector<DAELow::Var>& vars);
Codegen::CFunction addMemoryManagement(const Codegen::CFunction& fn);

}  // namespace SimCodegen
