// The module initialiser of Util.
#include "base/Builtin.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace Util {

namespace {
bool initialised = false;
}

void initModule() {
  if (initialised) return;
  initialised = true;
  System::initModule();
  PrintBuffer::initModule();
  Debug::initModule();
  OptionsMap::initModule();
  identifierReplacements();
}

namespace detail {
void print(const std::string& text) { ::print(text); }
}  // namespace detail

}  // namespace Util
