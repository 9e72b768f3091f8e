// Class definitions, extends lists, sections, statements and builtin classes
// of the instantiation.
#pragma once
// Part of frontend/Inst.hpp, which includes it: include that header instead.

#include <string>
#include <utility>
#include <vector>

#include "backend/DAE.hpp"
#include "frontend/ClassInf.hpp"
#include "frontend/Env.hpp"

namespace Inst {

struct ExtendsResult {
  Env::Cache cache;
  Env::Env env;
  Types::Mod mod;
  std::vector<std::pair<SCode::Element, Types::Mod>> inherited;
};
ExtendsResult instExtendsAndClassExtendsList(const Env::Cache& cache, const Env::Env& env,
                                             const Types::Mod& mod,
                                             const std::vector<SCode::Element>& extendsClauses,
                                             const std::vector<SCode::Element>& classExtends,
                                             const ClassInf::State& state,
                                             const std::string& className, bool implicit);

}  // namespace Inst
