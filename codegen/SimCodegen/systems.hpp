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

}  // namespace SimCodegen
