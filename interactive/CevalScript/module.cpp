// The start of the scripting commands: their services handed to constant
// evaluation, which calls them for scripting calls, quoted code and
// compiled functions, and to the template road of code generation.
#include "codegen/SimCode.hpp"
#include "frontend/Ceval/later.hpp"
#include "interactive/CevalScript.hpp"
#include "interactive/Interactive.hpp"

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
  // The template road's entry reads the program store and the class's file.
  SimCode::Services simCode;
  simCode.totalProgram = &Interactive::getTotalProgram;
  simCode.fileDir = &getFileDir;
  SimCode::installServices(simCode);
}

}  // namespace CevalScript
