// Component variables, their dimensions and the late update of components
// and modifiers in the environment.
#pragma once
// Part of frontend/Inst.hpp, which includes it: include that header instead.


namespace Inst {

}  // namespace Inst
