// The instantiation operations that name lookup starts. The instantiation of
// classes and elements is not built yet: every one of these fails, so the
// lookup case that needs it falls through to the next case.
#include "frontend/Inst.hpp"

namespace Inst {

PartialInstResult partialInstClassIn(const Env::Cache&, const Env::Env&, const Types::Mod&,
                                     const ClassInf::State&, const SCode::Class&) {
  fail();
}

InstClassResult instClassIn(const Env::Cache&, const Env::Env&, const Types::Mod&,
                            const ClassInf::State&, const SCode::Class&,
                            const std::optional<DAE::ComponentRef>&) {
  fail();
}

std::pair<Env::Cache, Env::Env> instClass(const Env::Cache&, const Env::Env&, const Types::Mod&,
                                          const SCode::Class&) {
  fail();
}

InstClassResult instElementList(const Env::Cache&, const Env::Env&, const Types::Mod&,
                                const ClassInf::State&,
                                const std::vector<std::pair<SCode::Element, Types::Mod>>&, bool) {
  fail();
}

std::pair<Env::Cache, Env::Env> implicitFunctionTypeInstantiation(const Env::Cache&,
                                                                  const Env::Env&,
                                                                  const SCode::Class&) {
  fail();
}

std::pair<Env::Cache, Env::Env> implicitFunctionInstantiation(const Env::Cache&, const Env::Env&,
                                                              const Types::Mod&,
                                                              const SCode::Class&) {
  fail();
}

bool classIsExternalObject(const SCode::Class&) { fail(); }

std::pair<Env::Cache, Absyn::Path> makeFullyQualified(const Env::Cache&, const Env::Env&,
                                                      const Absyn::Path&) {
  fail();
}

SplitElements splitElts(const std::vector<SCode::Element>&) { fail(); }

std::vector<std::pair<SCode::Element, Types::Mod>> addNomod(const std::vector<SCode::Element>&) {
  fail();
}

Env::Env addClassdefsToEnv(const Env::Env&, const std::vector<SCode::Element>&, bool) { fail(); }

std::pair<Env::Cache, Env::Env> addComponentsToEnv(
    const Env::Cache&, const Env::Env&, const Types::Mod&, const ClassInf::State&,
    const std::vector<std::pair<SCode::Element, Types::Mod>>&,
    const std::vector<std::pair<SCode::Element, Types::Mod>>&, bool) {
  fail();
}

}  // namespace Inst
