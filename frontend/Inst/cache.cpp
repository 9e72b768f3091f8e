// The instantiation cache table: its keys are class paths, compared by text.
#include "frontend/Inst.hpp"

namespace Inst {

namespace {
bool initialised = false;
}  // namespace

void initModule() {
  if (initialised) return;
  initialised = true;
  Absyn::initModule();
}

std::string InstHashTableTraits::keyText(const Absyn::Path& key) { return Absyn::pathString(key); }

bool InstHashTableTraits::keyEqual(const Absyn::Path& a, const Absyn::Path& b) {
  return Absyn::pathString(a) == Absyn::pathString(b);
}

std::string InstHashTableTraits::entryText(const std::pair<Absyn::Path, std::any>& entry) {
  return "{" + Absyn::pathString(entry.first) + ", OPAQUE_VALUE}";
}

}  // namespace Inst
