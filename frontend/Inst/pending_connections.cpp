// The connection operations of the instantiation not built yet: each fails,
// so the calling case falls through.
#include "frontend/Inst.hpp"

namespace Inst {

ConnectResult instConnect(const Env::Cache&, const Connect::Sets&, const Env::Env&,
                          const InstanceHierarchy::InstanceHierarchy&, const Prefix::Prefix&,
                          const Absyn::ComponentRef&, const Absyn::ComponentRef&, bool,
                          const ConnectionGraph::ConnectionGraph&) {
  fail();
}

void checkConstantVariability(const std::vector<Absyn::ComponentRef>&, const Env::Cache&,
                              const Env::Env&, const std::string&) {
  fail();
}

void checkMissingInnerDecl2(const DAE::Element&, const std::vector<DAE::Element>&) { fail(); }

}  // namespace Inst

// requested by classdef
namespace Inst {
VarTransform::VariableReplacements buildInnerOuterRepl(const std::vector<DAE::Element>&,
                                                       const std::vector<DAE::Element>&,
                                                       const VarTransform::VariableReplacements&) {
  fail();  // not built yet
}
}  // namespace Inst
