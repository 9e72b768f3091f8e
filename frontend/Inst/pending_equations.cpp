// The equation operations other parts of the instantiation call before they
// are built: each fails, so the calling case falls through.
#include "frontend/Inst.hpp"

namespace Inst {}  // namespace Inst

// requested by classdef
namespace Inst {
EquationResult instEquation(const Env::Cache&, const Env::Env&,
                            const InstanceHierarchy::InstanceHierarchy&, const Types::Mod&,
                            const Prefix::Prefix&, const Connect::Sets&, const ClassInf::State&,
                            const SCode::Equation&, bool, const ConnectionGraph::ConnectionGraph&) {
  fail();  // not built yet
}
EquationResult instInitialequation(const Env::Cache&, const Env::Env&,
                                   const InstanceHierarchy::InstanceHierarchy&, const Types::Mod&,
                                   const Prefix::Prefix&, const Connect::Sets&,
                                   const ClassInf::State&, const SCode::Equation&, bool,
                                   const ConnectionGraph::ConnectionGraph&) {
  fail();  // not built yet
}
}  // namespace Inst
