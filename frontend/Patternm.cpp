#include "frontend/Patternm.hpp"

#include "model/Dump.hpp"
#include "util/Debug.hpp"

namespace Patternm {

std::pair<Env::Cache, Absyn::Exp> matchMain(const Absyn::Exp& matchExp,
                                            const std::vector<Absyn::Exp>&, const Env::Cache&,
                                            const Env::Env&) {
  // The compiler of match expressions is not built yet.
  Debug::fprintln("matchcase", "- Patternm.matchMain failed: " + Dump::printExpStr(matchExp));
  fail();
}

}  // namespace Patternm
