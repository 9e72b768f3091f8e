// Connect clauses, inner and outer components and outer connections.
#pragma once
// Part of frontend/Inst.hpp, which includes it: include that header instead.


namespace Inst {

}  // namespace Inst
