// The class-definition operations other parts of the instantiation call
// before they are built: each fails, so the calling case falls through.
#include "frontend/Inst.hpp"

namespace Inst {

ExtendsResult instExtendsAndClassExtendsList(const Env::Cache&, const Env::Env&,
                                             const Types::Mod&,
                                             const std::vector<SCode::Element>&,
                                             const std::vector<SCode::Element>&,
                                             const ClassInf::State&, const std::string&, bool) {
  fail();
}

}  // namespace Inst
