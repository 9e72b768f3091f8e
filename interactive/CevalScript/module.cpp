// The start of the scripting commands: their services handed to constant
// evaluation, which calls them for scripting calls, quoted code and
// compiled functions.
#include "frontend/Ceval/later.hpp"
#include "interactive/CevalScript.hpp"

namespace CevalScript {

void initModule() {
  static bool done = false;
  if (done) return;
  done = true;
  Ceval::later::Services services;
  services.interactiveFunctions = &cevalInteractiveFunctions;
  services.astExp = &cevalAstExp;
  services.astElt = &cevalAstElt;
  services.generateFunction = &cevalGenerateFunction;
  services.generateFunctionOnce = &cevalGenerateFunctionOnce;
  Ceval::later::installServices(services);
}

}  // namespace CevalScript
