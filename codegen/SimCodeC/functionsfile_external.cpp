// External functions in the functions file. Their declarations and wrappers
// are not written yet: a model that calls one is refused by translateModel.
#include "codegen/SimCodeC/files_internal.hpp"

namespace SimCodeC {

Text externalFunctionIncludes(const Text& txt, const std::vector<SimCode::Function>& functions) {
  for (const SimCode::Function& f : functions)
    if (f.is<SimCode::SIM_EXTERNAL_FUNCTION>()) fail();
  return txt;
}

Text extFunDef(const Text&, const SimCode::Function&) { fail(); }

Text externalFunctionBody(const Text&, const SimCode::Function&) { fail(); }

}  // namespace SimCodeC
