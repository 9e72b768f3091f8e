// Equations of classes: equation kinds, flat variable declarations,
// attributes, dimensions and arrays of components.
#pragma once
// Part of frontend/Inst.hpp, which includes it: include that header instead.


namespace Inst {

}  // namespace Inst
