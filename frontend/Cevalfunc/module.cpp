// The module initialiser and the name of the for-loop scope.
#include "backend/DAE.hpp"
#include "backend/Exp.hpp"
#include "frontend/Absyn.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Cevalfunc.hpp"
#include "frontend/Cevalfunc/internal.hpp"
#include "frontend/HashTable5.hpp"
#include "frontend/Env.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/SCode.hpp"
#include "frontend/Static.hpp"
#include "runtime/ErrorQueue.hpp"
#include "runtime/OptionsMap.hpp"
#include "util/Debug.hpp"
#include "util/Error.hpp"
#include "util/Util.hpp"

namespace Cevalfunc {

namespace {
bool initialised = false;
}  // namespace

void initModule() {
  if (initialised) return;
  initialised = true;
  Absyn::initModule();
  SCode::initModule();
  DAE::initModule();
  Exp::initModule();
  Env::initModule();
  Lookup::initModule();
  Static::initModule();
  Ceval::initModule();
  Util::initModule();
  Debug::initModule();
  Error::initModule();
  ErrorQueue::initModule();
  OptionsMap::initModule();
}

Env::Cache detail::freshCache() {
  return Env::CACHE{Array<std::optional<Env::ScopeTree>>(1, std::nullopt), std::nullopt,
                    HashTable5::Ops::emptyHashTableSized(stepCacheBuckets)};
}

const std::string& loopScopeName() {
  static const auto* name = new std::string("$for loop scope$");
  return *name;
}

}  // namespace Cevalfunc
