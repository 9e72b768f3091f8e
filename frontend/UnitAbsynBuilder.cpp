#include "frontend/UnitAbsynBuilder.hpp"

#include "runtime/Builtin.hpp"
#include "runtime/OptionsMap.hpp"

namespace UnitAbsynBuilder {

namespace {
bool unitChecking() { return OptionsMap::getOption("unitChecking"); }
}  // namespace

UnitAbsyn::InstStore emptyInstStore() {
  return UnitAbsyn::INSTSTORE{UnitAbsyn::Store{}, {}, std::nullopt};
}

UnitAbsyn::InstStore instAddStore(const UnitAbsyn::InstStore& store, const Types::Type&,
                                  const DAE::ComponentRef&) {
  if (!unitChecking()) return store;
  fail();  // deriving units is not built yet
}

UnitTermsResult instBuildUnitTerms(const Env::Env&, const DAE::DAElist&, const DAE::DAElist&,
                                   const UnitAbsyn::InstStore& store) {
  if (!unitChecking() || UnitAbsyn::isNoStore(store)) return {UnitAbsyn::noStore, {}};
  // Building unit terms is not built yet.
  print("instBuildUnitTerms failed!!\n");
  fail();
}

void registerUnitWeights(const Env::Cache&, const Env::Env&, const DAE::DAElist&) {
  if (!unitChecking()) return;
  fail();  // unit weights are not built yet
}

std::string unit2str(const UnitAbsyn::Unit& unit) { return unit.text; }

}  // namespace UnitAbsynBuilder
