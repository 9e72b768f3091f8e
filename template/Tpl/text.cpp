// The text buffer, its tokens and the empty text.
#include "template/Tpl.hpp"
#include "platform/System.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace Tpl {

static_assert(ctorIndex<StringToken, ST_NEW_LINE>() == 0 && ctorIndex<StringToken, ST_BLOCK>() == 4);
static_assert(ctorIndex<BlockType, BT_PLAIN>() == 0 && ctorIndex<BlockType, BT_ITERATION>() == 5);

void initModule() {
  static bool done = false;
  if (done) return;
  done = true;
  Util::initModule();
  Debug::initModule();
  System::initModule();
}

// Built once and never destroyed, as every module constant holding values.
const Text& emptyTxt() {
  static const auto* empty = new Text(MEM_TEXT{Tokens{}, BlockStack{}});
  return *empty;
}

}  // namespace Tpl
