// Flat-model utilities. So far: the empty flat model.
#pragma once

#include "backend/DAE.hpp"

namespace DAEUtil {

// No elements and the empty function tree (no value, height 0, no children).
// Never destroyed, like every constant of the value core.
inline const DAE::DAElist& emptyDae =
    *new DAE::DAElist{{}, DAE::AVLTREENODE{std::nullopt, 0, std::nullopt, std::nullopt}};

}  // namespace DAEUtil

// ---------------------------------------------------------------------------
// The join of flat models that modifier elaboration calls. The flat-model
// utilities are not built yet: it fails (backend/DAEUtil/pending.cpp);
// callers that join with the empty flat model need no join.

namespace DAEUtil {

// The elements of a followed by those of b, the function trees merged.
DAE::DAElist joinDaes(const DAE::DAElist& a, const DAE::DAElist& b);

}  // namespace DAEUtil
