#include "frontend/UnitAbsyn.hpp"

namespace UnitAbsyn {

// Built once and never destroyed, as the other module constants.
const InstStore& noStore = *new InstStore(NOSTORE{});

bool isNoStore(const InstStore& store) { return store.is<NOSTORE>() != nullptr; }

void initModule() {}

}  // namespace UnitAbsyn
