// Stand-ins for the component operations not built yet: each fails, so the
// calling case falls through as for any failure.
#include "frontend/Inst.hpp"

namespace Inst {

// Not built yet.
bool modificationOnOuter(const Env::Cache& cache, const Env::Env& env,
                         const InstanceHierarchy::InstanceHierarchy& ih,
                         const Prefix::Prefix& pre, const std::string& name,
                         const DAE::ComponentRef& cref, const Types::Mod& mod,
                         Absyn::InnerOuter innerOuter, bool impl) {
  fail();
}

// Not built yet.
std::vector<SCode::Element> extractConstantPlusDeps3(const std::vector<Absyn::ComponentRef>& crefs,
                                                     const std::vector<SCode::Element>& elements,
                                                     const std::string& className,
                                                     const std::vector<std::string>& taken) {
  fail();
}


// requested by inst
InstVarResult instVar2(const Env::Cache&, const Env::Env&, const InstanceHierarchy::InstanceHierarchy&,
                       const UnitAbsyn::InstStore&, const ClassInf::State&, const Types::Mod&,
                       const Prefix::Prefix&, const Connect::Sets&, const std::string&,
                       const SCode::Class&, const SCode::Attributes&, bool,
                       const std::vector<DimExp>&, const std::vector<long>&, const InstDims&, bool,
                       const std::optional<SCode::Comment>&, Absyn::InnerOuter, bool,
                       const ConnectionGraph::ConnectionGraph&) {
  fail();  // not built yet
}

}  // namespace Inst

// requested by classdef
namespace Inst {
UpdateCompeltsModsResult updateCompeltsMods(const Env::Cache&, const Env::Env&,
                                            const InstanceHierarchy::InstanceHierarchy&,
                                            const Prefix::Prefix&,
                                            const std::vector<std::pair<SCode::Element, Types::Mod>>&,
                                            const ClassInf::State&, const Connect::Sets&, bool) {
  fail();  // not built yet
}
}  // namespace Inst
