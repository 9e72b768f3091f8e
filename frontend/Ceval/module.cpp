// The module initialiser and the module's one constant.
#include "model/DAE.hpp"
#include "model/Derive.hpp"
#include "model/Exp.hpp"
#include "model/Absyn.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Cevalfunc.hpp"
#include "model/ClassInf.hpp"
#include "model/Dump.hpp"
#include "frontend/Env.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Prefix.hpp"
#include "model/SCode.hpp"
#include "frontend/Static.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "model/ModUtil.hpp"
#include "util/Util.hpp"

namespace Ceval {

namespace {
bool initialised = false;
// Built once and never destroyed, like the other module constants.
std::optional<std::string>& scopeName() {
  static auto* name = new std::optional<std::string>();
  return *name;
}
}  // namespace

void initModule() {
  if (initialised) return;
  // Marked first, so that the cycles among the imported modules end here.
  initialised = true;
  Util::initModule();
  System::initModule();
  SCode::initModule();
  ZubOptions::initModule();
  Static::initModule();
  PrintBuffer::initModule();
  ModUtil::initModule();
  Lookup::initModule();
  Prefix::initModule();
  Exp::initModule();
  Error::initModule();
  Inst::initModule();
  Derive::initModule();
  Dump::initModule();
  DAE::initModule();
  Debug::initModule();
  ClassInf::initModule();
  Cevalfunc::initModule();
  Absyn::initModule();
  Env::initModule();
  scopeName() = "$for loop scope$";
}

const std::optional<std::string>& reductionScopeName() {
  if (!scopeName()) scopeName() = "$for loop scope$";
  return scopeName();
}

}  // namespace Ceval
