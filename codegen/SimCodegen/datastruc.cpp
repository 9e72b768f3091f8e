// The data-structure functions of the model file (setLocalData,
// initializeDataStruc, deInitializeDataStruc) and the construction, aliasing
// and destruction of external objects.
#include "model/Exp.hpp"
#include "codegen/SimCodegen.hpp"
#include "base/Builtin.hpp"
#include "model/ModUtil.hpp"
#include "util/Util.hpp"

namespace SimCodegen {

namespace {

// The C name of a class function of the accepted shape (one external
// definition).
std::optional<std::string> externalName(const DAE::Element& fn) {
  // Gives no name for anything but a function with exactly one definition, and that one external.
  // The two callers then treat the class as not matching and go on searching, so a class of
  // another shape ends in their failure message unless a later class fits.
  const auto* f = fn.is<DAE::FUNCTION>();
  if (!f || f->definitions.size() != 1) return std::nullopt;
  const auto* x = f->definitions.front().is<DAE::FUNCTION_EXT>();
  if (!x) return std::nullopt;
  return x->externalDecl.name;
}

// An external object bound to a plain component reference has no object of its own. It shares the
// one of the variable it names, so it gets no constructor call, and no destructor call either,
// which would destroy the shared object a second time.
bool isAlias(const DAELow::Var& v) {
  return v.varKind.is<DAELow::EXTOBJ>() && v.bindExp && v.bindExp->is<DAE::CREF>();
}

Codegen::CFunction oneStatement(const std::string& s) { return Codegen::cAddStatements(Codegen::cEmptyFunction, {s}); }

// Builds the statement "name = ctor(args);" for one object and returns the next free temporary
// number with it. The constructor must be an accepted external function of the class whose path
// equals the variable's, and the binding must be a call, whose arguments are passed on.
std::pair<Codegen::CFunction, long> constructorCall(long cgId, const DAELow::Var& v,
                                                    const std::vector<DAELow::ExternalObjectClass>& classes) {
  // The number comes back unchanged because an alias uses no temporaries; its assignment is
  // produced by generateExternalObjectConstructorAliases2.
  if (isAlias(v)) return {Codegen::cEmptyFunction, cgId};
  const std::string name = Exp::printComponentRefStr(v.varName);
  if (const auto* k = v.varKind.is<DAELow::EXTOBJ>(); k && v.bindExp) {
    if (const auto* call = v.bindExp->is<DAE::CALL>()) {
      for (const DAELow::ExternalObjectClass& c : classes) {
        if (!ModUtil::pathEqual(k->path, c.path)) continue;
        const std::optional<std::string> ctor = externalName(c.constructor);
        // An unusable constructor does not end the search, and neither does a failure while
        // generating the arguments below: the next class with an equal path is tried.
        if (!ctor) continue;
        try {
          auto [fn, args, next] = Codegen::generateExpressions(call->arguments, cgId, Codegen::extContext);
          // The call is added to the function record that came from the arguments, so statements
          // that compute temporaries stand before the call that reads them.
          return {Codegen::cAddStatements(
                      fn, {"    " + name + " = " + *ctor + "(" + Util::stringDelimitList(args, ", ") + ");"}),
                  next};
        } catch (const Failure&) {
        }
      }
    }
  }
  // Reached when the variable has no call as its binding, when no class has its path, or when each
  // class that matched was unusable. The variable's name is printed before failing.
  print("generateExternalObjectConstructorCall for var:");
  print(name);
  print(" failed\n");
  fail();
}

// Counterpart of constructorCall for the clean-up. It takes no temporary number, since its one
// argument is the variable itself and needs no code of its own.
Codegen::CFunction destructorCall(const DAELow::Var& v, const std::vector<DAELow::ExternalObjectClass>& classes) {
  if (isAlias(v)) return Codegen::cEmptyFunction;
  if (const auto* k = v.varKind.is<DAELow::EXTOBJ>()) {
    for (const DAELow::ExternalObjectClass& c : classes) {
      if (!ModUtil::pathEqual(k->path, c.path)) continue;
      if (const std::optional<std::string> dtor = externalName(c.destructor))
        return oneStatement("    " + *dtor + "(" + Exp::printComponentRefStr(v.varName) + ");");
    }
  }
  print("generateExternalObjectDestructorCall failed\n");
  fail();
}

}  // namespace

// Returns the merged constructor code and the next free temporary number. If each of two objects
// needs one temporary and counting starts at 0, the second object uses 0 and the first uses 1, yet
// the first object's statements still come first.
std::pair<Codegen::CFunction, long> generateExternalObjectConstructorCalls2(
    long cgId, const std::vector<DAELow::Var>& vars, const std::vector<DAELow::ExternalObjectClass>& classes) {
  // The rest goes first: temporaries count from the last object, the
  // statements stand in list order.
  std::vector<Codegen::CFunction> parts(vars.size(), Codegen::cEmptyFunction);
  for (size_t i = vars.size(); i-- > 0;) {
    auto [fn, next] = constructorCall(cgId, vars[i], classes);
    // Storing by index keeps the parts in list order although the loop runs backwards.
    parts[i] = fn;
    cgId = next;
  }
  return {Codegen::cMergeFns(parts), cgId};
}

// Emits one assignment for each alias and nothing for other objects. The assignments are kept
// apart from the constructor calls so that the caller can place them after all of those, when the
// objects they copy from exist. The number passes through unchanged.
std::pair<Codegen::CFunction, long> generateExternalObjectConstructorAliases2(long cgId,
                                                                            const std::vector<DAELow::Var>& vars) {
  std::vector<Codegen::CFunction> parts;
  for (const DAELow::Var& v : vars)
    if (isAlias(v))
      parts.push_back(oneStatement(Exp::printComponentRefStr(v.varName) + " = " +
                                   Exp::printComponentRefStr(v.bindExp->as<DAE::CREF>().componentRef) + ";"));
  return {Codegen::cMergeFns(parts), cgId};
}

std::pair<Codegen::CFunction, long> generateExternalObjectDestructorCalls2(
    long cgId, const std::vector<DAELow::Var>& vars, const std::vector<DAELow::ExternalObjectClass>& classes) {
  std::vector<Codegen::CFunction> parts(vars.size(), Codegen::cEmptyFunction);
  // Filled by index, so the destructor statements stand in list order, the same order as the
  // constructor statements.
  for (size_t i = vars.size(); i-- > 0;) parts[i] = destructorCall(vars[i], classes);
  return {Codegen::cMergeFns(parts), cgId};
}

namespace {

// An array block of initializeDataStruc.
std::string arrayBlock(const std::string& flag, const std::string& count, const std::vector<std::string>& arrays,
                       const std::string& element, const std::vector<std::string>& alsoCleared = {}) {
  // Text arrays differ from number arrays in the malloc line and also in small spacing details of
  // the generated text, which the tests on str below reproduce.
  const bool str = element == "char*";
  // The generated test needs both the flag and a nonzero count. With a count of 0 the else branch
  // sets the pointers to 0 instead of allocating zero bytes.
  std::string out = "\n  if" + std::string(str ? " " : "") + "(flags & " + flag + " && returnData->" + count + ") {\n";
  for (const std::string& a : arrays)
    out += "    returnData->" + a + " = " + (str ? "(char**)malloc(sizeof(char*)*" : "(double*) malloc(sizeof(double)*") +
           "returnData->" + count + ");\n";
  out += "    assert(";
  // Joins the pointers into one condition, the first without "&&": for states and oldStates it
  // reads "returnData->states&&returnData->oldStates".
  for (size_t i = 0; i < arrays.size(); ++i) out += (i ? "&&returnData->" : "returnData->") + arrays[i];
  out += ");\n";
  // Zeroing gives every number the start value 0.0 and every text a null pointer, so no element is
  // read uninitialised.
  for (const std::string& a : arrays)
    out += "    memset(returnData->" + a + ",0,sizeof(" + element + ")*returnData->" + count + ");\n";
  out += "  } else {\n";
  for (const std::string& a : arrays) out += "    returnData->" + a + (str ? "=0;\n" : " = 0;\n");
  // Fields named here are set to 0 only in the else branch, although this block never allocates
  // them.
  for (const std::string& a : alsoCleared) out += "    returnData->" + a + " = 0;\n";
  out += "  }\n";
  return out;
}

// The field is pointed at an existing table and nothing is copied or allocated. That is why
// deInitializeDataStruc has no release block for names and comments.
std::string pointerBlock(const std::string& flag, const std::string& field, const std::string& table) {
  return "\n  if(flags & " + flag + ") {\n    returnData->" + field + " = " + table + ";\n  } else {\n    returnData->" +
         field + " = 0;\n  }\n";
}

// The generated code frees only a non-null array and sets the pointer to 0 afterwards, so running
// it again on the same data does not free the array twice.
std::string releaseBlock(const std::string& flag, const std::string& array) {
  return "\n  if(flags & " + flag + " && data->" + array + ") {\n    free(data->" + array + ");\n    data->" + array +
         " = 0;\n  }\n";
}

}  // namespace

// Generates the object code first and then assembles the text of the three C functions in order.
// The temporary number is handed from step to step; the destructor step returns it unchanged, so
// the constructors count from 0.
std::string generateInitializeDeinitializationDataStruc(const DAELow::DAELow& dae) {
  const std::vector<DAELow::Var> objects = DAELow::varList(dae.externalObjects);
  auto [dfn, id1] = generateExternalObjectDestructorCalls2(0, objects, dae.extObjClasses);
  auto [cfn, id2] = generateExternalObjectConstructorCalls2(id1, objects, dae.extObjClasses);
  auto [afn, id3] = generateExternalObjectConstructorAliases2(id2, objects);
  (void)id3;
  const std::string d = Codegen::cPrintStatements(dfn);
  const std::string c = Codegen::cPrintStatements(cfn);
  const std::string a = Codegen::cPrintStatements(afn);
  const std::string dd = Codegen::cPrintDeclarations(dfn);
  const std::string cd = Codegen::cPrintDeclarations(cfn);

  std::string out =
      "\nvoid setLocalData(DATA* data)\n{\n   localData = data;\n}\n\nDATA* initializeDataStruc(DATA_FLAGS flags)\n{";
  out += dd + cd;
  out += "\n  DATA* returnData = (DATA*)malloc(sizeof(DATA));\n\n  if(!returnData) //error check\n    return 0;\n\n"
         "  memset(returnData,0,sizeof(DATA));\n";
  // The counts are assigned whatever the flags are, and ahead of the array blocks, whose
  // conditions and sizes read them from returnData.
  const std::pair<const char*, const char*> counts[] = {
      {"nStates", "NX"},          {"nAlgebraic", "NY"},       {"nParameters", "NP"},
      {"nInputVars", "NI"},       {"nOutputVars", "NO"},      {"nZeroCrossing", "NG"},
      {"nInitialResiduals", "NR"}, {"nHelpVars", "NHELP"},     {"stringVariables.nParameters", "NPSTR"},
      {"stringVariables.nAlgebraic", "NYSTR"}};
  // Gives lines such as "returnData->nStates = NX;". The string counts go through the same loop
  // because their field text already contains the nested "stringVariables." part.
  for (const auto& [field, macro] : counts) out += std::string("  returnData->") + field + " = " + macro + ";\n";
  out += arrayBlock("STATES", "nStates", {"states", "oldStates", "oldStates2"}, "double");
  out += arrayBlock("STATESDERIVATIVES", "nStates",
                    {"statesDerivatives", "oldStatesDerivatives", "oldStatesDerivatives2"}, "double");
  out += arrayBlock("HELPVARS", "nHelpVars", {"helpVars"}, "double");
  // This block has to come before the one for string algebraics. Its else branch clears
  // stringVariables.algebraics, for instance when nAlgebraic is 0, and in the opposite order it
  // would discard a string array that had just been allocated.
  out += arrayBlock("ALGEBRAICS", "nAlgebraic", {"algebraics", "oldAlgebraics", "oldAlgebraics2"}, "double",
                    {"stringVariables.algebraics"});
  out += arrayBlock("ALGEBRAICS", "stringVariables.nAlgebraic", {"stringVariables.algebraics"}, "char*");
  out += arrayBlock("PARAMETERS", "nParameters", {"parameters"}, "double");
  out += arrayBlock("PARAMETERS", "stringVariables.nParameters", {"stringVariables.parameters"}, "char*");
  out += arrayBlock("OUTPUTVARS", "nOutputVars", {"outputVars"}, "double");
  out += arrayBlock("INPUTVARS", "nInputVars", {"inputVars"}, "double");
  out += arrayBlock("INITIALRESIDUALS", "nInitialResiduals", {"initialResiduals"}, "double");
  out += "\n  if(flags & INITFIXED) {\n    returnData->initFixed = init_fixed;\n  } else {\n    returnData->initFixed = 0;\n"
         "  }\n";
  out += "  /*   names   */\n";
  out += pointerBlock("MODELNAME", "modelName", "model_name");
  out += pointerBlock("STATESNAMES", "statesNames", "state_names");
  out += pointerBlock("STATESDERIVATIVESNAMES", "stateDerivativesNames", "derivative_names");
  out += pointerBlock("ALGEBRAICSNAMES", "algebraicsNames", "algvars_names");
  out += pointerBlock("PARAMETERSNAMES", "parametersNames", "param_names");
  out += pointerBlock("INPUTNAMES", "inputNames", "input_names");
  out += pointerBlock("OUTPUTNAMES", "outputNames", "output_names");
  out += "  /*   comments  */\n";
  out += pointerBlock("STATESCOMMENTS", "statesComments", "state_comments");
  out += pointerBlock("STATESDERIVATIVESCOMMENTS", "stateDerivativesComments", "derivative_comments");
  out += pointerBlock("ALGEBRAICSCOMMENTS", "algebraicsComments", "algvars_comments");
  out += pointerBlock("PARAMETERSCOMMENTS", "parametersComments", "param_comments");
  out += pointerBlock("INPUTCOMMENTS", "inputComments", "input_comments");
  out += pointerBlock("OUTPUTCOMMENTS", "outputComments", "output_comments");
  // The handle array is allocated and zeroed before any constructor runs, and a failed allocation
  // ends the program. With this flag the generated code also makes the new structure the current
  // localData, which callers of initializeDataStruc must expect.
  out += "\n  if (flags & EXTERNALVARS) {\n    returnData->extObjs = (void**)malloc(sizeof(void*)*NEXT);\n"
         "    if (!returnData->extObjs) {\n      printf(\"error allocating external objects\\n\");\n      exit(-2);\n"
         "    }\n    memset(returnData->extObjs,0,sizeof(void*)*NEXT);\n"
         "    setLocalData(returnData); /* must be set since used by constructors*/\n";
  // Constructors go before aliases, because an alias copies a handle that has to be there already.
  out += c + a;
  out += "  }\n  return returnData;\n}\n";
  // A null data pointer is accepted and ignored. The blocks that follow act only on the groups
  // whose flags are passed in, so the caller chooses what is released.
  out += "\nvoid deInitializeDataStruc(DATA* data, DATA_FLAGS flags)\n{\n  if(!data)\n    return;\n";
  out += releaseBlock("STATES", "states");
  out += releaseBlock("STATESDERIVATIVES", "statesDerivatives");
  out += releaseBlock("ALGEBRAICS", "algebraics");
  out += releaseBlock("PARAMETERS", "parameters");
  out += releaseBlock("OUTPUTVARS", "outputVars");
  out += releaseBlock("INPUTVARS", "inputVars");
  out += releaseBlock("INITIALRESIDUALS", "initialResiduals");
  // The destructor calls stand ahead of the free, while the handle array still exists. Both depend
  // on extObjs being non-null, and it is set to 0 at the end, so a second call does not destroy
  // the objects again.
  out += "  if (flags & EXTERNALVARS && data->extObjs) {\n" + d + "    free(data->extObjs);\n    data->extObjs = 0;\n  }\n}\n";
  return out;
}

}  // namespace SimCodegen
