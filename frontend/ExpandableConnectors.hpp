// Elaboration of expandable connectors over the translated classes. So far it
// changes nothing: the classes come back as they are.
#pragma once

#include "model/SCode.hpp"

namespace ExpandableConnectors {

void initModule();

// The classes, unchanged; the flag (whether an expandable connector class was
// translated) is not looked at. Never fails.
SCode::Program elaborateExpandableConnectors(const SCode::Program& classes,
                                             bool hasExpandableConnectors);

}  // namespace ExpandableConnectors
