// Flat-model utilities. So far: the empty flat model.
#pragma once

#include "backend/DAE.hpp"

namespace DAEUtil {

// No elements and the empty function tree (no value, height 0, no children).
// Never destroyed, like every constant of the value core.
inline const DAE::DAElist& emptyDae =
    *new DAE::DAElist{{}, DAE::AVLTREENODE{std::nullopt, 0, std::nullopt, std::nullopt}};

}  // namespace DAEUtil
