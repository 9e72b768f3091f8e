// Helpers shared by the files of module Derive.
#pragma once

#include "model/Absyn.hpp"

namespace Derive::detail {

// Whether a path names an elementary function: the bare short name, or the
// library name below Modelica.Math; a fully qualified path is looked
// through. The recognisers of Derive.hpp fail where this is false.
bool namesFunction(const Absyn::Path& path, const char* shortName, const char* libraryName);

}  // namespace Derive::detail
