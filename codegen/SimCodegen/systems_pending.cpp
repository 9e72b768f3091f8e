// Stand-ins for the algebraic-system code until it is merged into this
// branch: each fails, so a block that needs a system is reported as not
// generated. Weak, so that the real definitions win wherever both meet.
#include "codegen/SimCodegen.hpp"
#include "util/Error.hpp"

namespace SimCodegen {

[[gnu::weak]] BlockCode generateOdeSystem(const DAE::DAElist&, bool, const DAELow::DAELow&, const std::vector<long>&,
                            const std::vector<long>&, const std::vector<long>&, long) {
  fail();
}

[[gnu::weak]] BlockCode generateOdeSystem2NonlinearResiduals(bool, const std::vector<DAE::ComponentRef>&,
                                               const std::vector<DAELow::Equation>&,
                                               const Array<DAELow::MultiDimEquation>&, long) {
  fail();
}

}  // namespace SimCodegen
