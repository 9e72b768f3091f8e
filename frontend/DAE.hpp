// The flat model: its elements and the declarations of typed expressions, types and properties.
#pragma once

namespace DAE {

// Runs once, then initialises the modules DAE uses.
void initModule();

}  // namespace DAE
