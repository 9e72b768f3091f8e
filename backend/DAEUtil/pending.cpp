// The flat-model utilities that other modules call before they are built:
// each fails.
#include "backend/DAEUtil.hpp"
#include "runtime/Union.hpp"

namespace DAEUtil {

DAE::DAElist joinDaes(const DAE::DAElist&, const DAE::DAElist&) { fail(); }

}  // namespace DAEUtil
