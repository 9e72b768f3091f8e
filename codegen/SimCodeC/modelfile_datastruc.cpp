// The model file's functions around the runtime's data record: getName,
// the division guard, setLocalData, initializeDataStruc,
// deInitializeDataStruc, input_function and output_function.
#include "codegen/SimCodeC/files_internal.hpp"

namespace SimCodeC {

using namespace files;
using SimCode::SimVar;

namespace {

// Takes a computed string and writes it with its line end as one token, where lit leaves the line
// open.
Text ln(const Text& txt, const std::string& s) { return Tpl::writeTok(txt, Tpl::ST_LINE{s + "\n"}); }
// Opens a block that stays in force until popBlock, so each use needs its matching pop before the
// function's closing brace is written.
Text indent(const Text& txt, long n) { return Tpl::pushBlock(txt, Tpl::BT_INDENT{n}); }

// The literal holds the middle of the statement, from the comparison to the opening bracket of the
// name table. For a state x with index 2 the line is "if (&x == ptr) return state_names[2];". The
// index is the variable's own, not its position in the list.
Text nameLookup(const Text& txt, const std::vector<SimVar>& items, const char* literal) {
  return eachElement(txt, items, [literal](const Text& t, const SimVar& v) {
    return lit(num(lit(cref(lit(t, "if (&"), v.name), literal), v.index), "];");
  });
}

// A numeric array block of initializeDataStruc.
Text arrayBlock(const Text& txt, const std::string& flag, const std::string& count,
                const std::vector<std::string>& arrays, const std::string& elseExtra = "") {
  // All arrays of a block share one count. The generated test requires the flag and a count other
  // than zero, so malloc is not asked for zero bytes; in the other case every pointer is set to 0.
  Text t = ln(txt, "if(flags & " + flag + " && returnData->" + count + ") {");
  std::string terms;
  for (const std::string& x : arrays) {
    t = ln(t, "  returnData->" + x + " = (double*) malloc(sizeof(double)*returnData->" + count + ");");
    // The separator is added from the second term on, giving
    // "returnData->states&&returnData->oldStates" and so on for the single assert below.
    terms += (terms.empty() ? "" : "&&") + std::string("returnData->") + x;
  }
  // The assert is written after all allocations and ahead of the memset lines, which write through
  // the same pointers.
  t = ln(t, "  assert(" + terms + ");");
  for (const std::string& x : arrays) t = ln(t, "  memset(returnData->" + x + ",0,sizeof(double)*returnData->" + count + ");");
  t = ln(t, "} else {");
  for (const std::string& x : arrays) t = ln(t, "  returnData->" + x + " = 0;");
  // An extra line lands inside the else branch, so it must be a complete statement with its own
  // indentation.
  if (!elseExtra.empty()) t = ln(t, elseExtra);
  return nl(ln(t, "}"));
}

// The field is pointed at a table or value that exists already, with no allocation. That is why
// functionDeInitializeDataStruc writes no free for the fields set this way.
Text pointerBlock(const Text& txt, const std::string& flag, const std::string& field, const std::string& value) {
  Text t = ln(txt, "if(flags & " + flag + ") {");
  t = ln(t, "  returnData->" + field + " = " + value + ";");
  t = ln(t, "} else {");
  t = ln(t, "  returnData->" + field + " = 0;");
  return nl(ln(t, "}"));
}

// (txt, varDecls, preExp) of the constructor lines.
Text3 constructors(const Text& txt, const std::vector<SimCode::ExtConstructor>& items, const Text& varDecls,
                   const Text& preExp) {
  // These hold what finished constructors have produced. They move on once a constructor has been
  // written completely, so a Failure in the middle leaves no trace of it in any of the three
  // texts.
  Text t = txt, d = varDecls, p = preExp;
  for (const SimCode::ExtConstructor& c : items) {
    try {
      Text args = Tpl::pushIter(Tpl::emptyTxt(), stringSep(", "));
      // Working copies for one constructor: declarations and statements of its arguments are
      // collected here and taken over at the end.
      Text d2 = d, p2 = p;
      for (const DAE::Exp& e : std::get<2>(c)) {
        try {
          // The argument is written straight onto the list text, not into a fresh one. daeExp
          // returns the statements before the declarations, the reverse of this function's own
          // result.
          auto [a, p3, d3] = daeExp(args, e, SimCode::contextOther, p2, d2);
          args = Tpl::nextIter(a);
          p2 = p3;
          d2 = d3;
        } catch (const Failure&) {
        }
      }
      args = Tpl::popIter(args);
      // An object e built by f from 1 and 2 gives "e = f(1, 2);".
      Text r = lit(str(lit(cref(t, std::get<0>(c)), " = "), std::get<1>(c)), "(");
      r = lit(Tpl::writeText(r, args), ");");
      // This advances the iteration opened by the caller, so txt must arrive with a pushIter in
      // force; functionInitializeDataStruc does that and pops it afterwards.
      t = Tpl::nextIter(r);
      d = d2;
      p = p2;
    } catch (const Failure&) {
    }
  }
  // The order is text, declarations, statements; the caller's structured binding relies on it.
  return {t, d, p};
}

// Each pair becomes an assignment from the second reference to the first, "a = b;".
Text aliases(const Text& txt, const std::vector<SimCode::ExtAlias>& items) {
  return eachElement(txt, items, [](const Text& t, const SimCode::ExtAlias& a) {
    return lit(cref(lit(cref(t, a.first), " = "), a.second), ";");
  });
}

// Each entry is a function name and the object passed to it, written as "f(obj);".
Text destructors(const Text& txt, const std::vector<SimCode::ExtDestructor>& items) {
  return eachElement(txt, items, [](const Text& t, const SimCode::ExtDestructor& d) {
    return lit(cref(lit(str(t, d.first), "("), d.second), ");");
  });
}

}  // namespace

// This helper and the three after it differ in the name table they return from. Each must be
// paired with the variable list whose indices count into that table, as functionGetName does.
Text lm_43(const Text& txt, const std::vector<SimVar>& items) {
  return nameLookup(txt, items, " == ptr) return state_names[");
}
Text lm_44(const Text& txt, const std::vector<SimVar>& items) {
  return nameLookup(txt, items, " == ptr) return derivative_names[");
}
Text lm_45(const Text& txt, const std::vector<SimVar>& items) {
  return nameLookup(txt, items, " == ptr) return algvars_names[");
}
Text lm_46(const Text& txt, const std::vector<SimVar>& items) {
  return nameLookup(txt, items, " == ptr) return param_names[");
}

Text functionSetLocalData(const Text& txt) {
  // The closing brace is written without a line end, as in the other function writers here, so
  // whoever joins the pieces has to supply the break.
  return lit(ln(ln(ln(txt, "void setLocalData(DATA* data)"), "{"), "  localData = data;"), "}");
}

Text functionDivisionError(const Text& txt) {
  // For b other than 0 the macro divides directly. For 0 it calls division_error, which reports
  // and hands b back, so the division is still carried out with a zero divisor and the simulation
  // code goes on.
  Text t = ln(txt, "#define DIVISION(a,b,c) ((b != 0) ? a / b : a / division_error(b,c))");
  t = nl(t);
  // The flag is global in the generated file and is not set back by this text, so the message
  // appears for the first zero divisor and later ones pass silently.
  t = ln(t, "int encounteredDivisionByZero = 0;");
  t = nl(t);
  t = ln(t, "double division_error(double b, const char* division_str)");
  t = ln(t, "{");
  t = ln(t, "  if(!encounteredDivisionByZero) {");
  // The backslash of the line end is doubled here so that the generated C source holds the escape
  // and not a real line break inside its string.
  t = ln(t, "    fprintf(stderr, \"ERROR: Division by zero in partial equation: %s.\\n\",division_str);");
  t = ln(t, "    encounteredDivisionByZero = 1;");
  t = ln(t, "  }");
  t = ln(t, "  return b;");
  return lit(t, "}");
}

// The generated getName finds a variable by its address: one comparison per variable, in the order
// states, derivatives, algebraics, parameters, with the first match returning. An address that
// matches none gives the empty string.
Text functionGetName(const Text& txt, const SimCode::ModelInfo& modelInfo) {
  try {
    const SimCode::SimVars& v = modelInfo.vars;
    Text t = ln(ln(txt, "const char* getName(double* ptr)"), "{");
    t = indent(t, 2);
    // The iteration puts line ends between the comparisons, so soft is needed to close the last
    // one before the next group begins.
    t = soft(iterate(t, newLineSep(), lm_43, v.states));
    t = soft(iterate(t, newLineSep(), lm_44, v.derivatives));
    t = soft(iterate(t, newLineSep(), lm_45, v.algebraics));
    t = soft(iterate(t, newLineSep(), lm_46, v.parameters));
    t = ln(t, "return \"\";");
    t = Tpl::popBlock(t);
    return lit(t, "}");
  } catch (const Failure&) {
    // On a Failure the incoming text is returned and the half-written function in t is discarded,
    // so the model file gets a complete function or none.
    return txt;
  }
}

Text functionInput(const Text& txt, const SimCode::ModelInfo& modelInfo) {
  try {
    Text t = ln(ln(txt, "int input_function()"), "{");
    t = indent(t, 2);
    long k = 0;
    // The slot is the position in the inputs list, not v.index, so the second input u2 gives "u2 =
    // localData->inputVars[1];". Reordering the list changes which slot each input reads.
    for (const SimVar& v : modelInfo.vars.inputs) t = ln(t, render(cref(empty(), v.name)) + " = localData->inputVars[" + intString(k++) + "];");
    t = ln(t, "return 0;");
    return lit(Tpl::popBlock(t), "}");
  } catch (const Failure&) {
    return txt;
  }
}

Text functionOutput(const Text& txt, const SimCode::ModelInfo& modelInfo) {
  try {
    Text t = ln(ln(txt, "int output_function()"), "{");
    t = indent(t, 2);
    long k = 0;
    // The mirror of functionInput, from variable to slot: the first output y gives
    // "localData->outputVars[0] = y;". The slot again counts positions in the list.
    for (const SimVar& v : modelInfo.vars.outputs) t = ln(t, "localData->outputVars[" + intString(k++) + "] = " + render(cref(empty(), v.name)) + ";");
    t = ln(t, "return 0;");
    return lit(Tpl::popBlock(t), "}");
  } catch (const Failure&) {
    return txt;
  }
}

Text functionInitializeDataStruc(const Text& txt, const SimCode::ExtObjInfo& extObjInfo) {
  try {
    // The constructors are rendered before the function's own text, because their declarations and
    // preparing statements have to be placed ahead of the calls, and are known once all arguments
    // have been rendered.
    const Text ctorOpen = Tpl::pushIter(empty(), newLineSep());
    auto [ctorText, ctorDecls, ctorPre] = constructors(ctorOpen, extObjInfo.constructors, empty(), empty());
    const Text ctors = Tpl::popIter(ctorText);

    Text t = ln(ln(txt, "DATA* initializeDataStruc(DATA_FLAGS flags)"), "{");
    t = indent(t, 2);
    t = nl(t);
    t = ln(t, "DATA* returnData = (DATA*)malloc(sizeof(DATA));");
    t = nl(t);
    t = ln(t, "if(!returnData) //error check");
    t = ln(t, "  return 0;");
    t = nl(t);
    // Clearing the whole record gives every field a defined zero, including those the code below
    // does not assign.
    t = ln(t, "memset(returnData,0,sizeof(DATA));");
    // Pairs of a record field and the macro that holds its size. They are written before the array
    // blocks, whose conditions and malloc sizes read these fields.
    const char* counts[][2] = {{"nStates", "NX"},           {"nAlgebraic", "NY"},
                               {"nParameters", "NP"},       {"nInputVars", "NI"},
                               {"nOutputVars", "NO"},       {"nZeroCrossing", "NG"},
                               {"nInitialResiduals", "NR"}, {"nHelpVars", "NHELP"},
                               {"stringVariables.nParameters", "NPSTR"},
                               {"stringVariables.nAlgebraic", "NYSTR"}};
    for (const auto& c : counts) t = ln(t, std::string("returnData->") + c[0] + " = " + c[1] + ";");
    t = nl(t);
    t = arrayBlock(t, "STATES", "nStates", {"states", "oldStates", "oldStates2"});
    // There is one derivative per state, so this block uses nStates as its count as well.
    t = arrayBlock(t, "STATESDERIVATIVES", "nStates",
                   {"statesDerivatives", "oldStatesDerivatives", "oldStatesDerivatives2"});
    t = arrayBlock(t, "HELPVARS", "nHelpVars", {"helpVars"});
    // The extra line clears the string array in the else branch of the numeric block; the string
    // block that follows sets that pointer in either case.
    t = arrayBlock(t, "ALGEBRAICS", "nAlgebraic", {"algebraics", "oldAlgebraics", "oldAlgebraics2"},
                   "  returnData->stringVariables.algebraics = 0;");
    // String variables have their own block because arrayBlock writes double arrays, while these
    // hold char pointers. The entries are cleared to null pointers; no strings are allocated here.
    t = ln(t, "if (flags & ALGEBRAICS && returnData->stringVariables.nAlgebraic) {");
    t = ln(t, "  returnData->stringVariables.algebraics = "
              "(char**)malloc(sizeof(char*)*returnData->stringVariables.nAlgebraic);");
    t = ln(t, "  assert(returnData->stringVariables.algebraics);");
    t = ln(t, "  memset(returnData->stringVariables.algebraics,0,sizeof(char*)*returnData->stringVariables.nAlgebraic);");
    t = ln(t, "} else {");
    t = ln(t, "  returnData->stringVariables.algebraics=0;");
    t = nl(ln(t, "}"));
    t = arrayBlock(t, "PARAMETERS", "nParameters", {"parameters"});
    t = ln(t, "if (flags & PARAMETERS && returnData->stringVariables.nParameters) {");
    t = ln(t, "      returnData->stringVariables.parameters = "
              "(char**)malloc(sizeof(char*)*returnData->stringVariables.nParameters);");
    t = ln(t, "    assert(returnData->stringVariables.parameters);");
    t = ln(t, "    memset(returnData->stringVariables.parameters,0,sizeof(char*)*returnData->stringVariables.nParameters);");
    t = ln(t, "} else {");
    t = ln(t, "    returnData->stringVariables.parameters=0;");
    t = nl(ln(t, "}"));
    t = arrayBlock(t, "OUTPUTVARS", "nOutputVars", {"outputVars"});
    t = arrayBlock(t, "INPUTVARS", "nInputVars", {"inputVars"});
    t = arrayBlock(t, "INITIALRESIDUALS", "nInitialResiduals", {"initialResiduals"});
    t = pointerBlock(t, "INITFIXED", "initFixed", "init_fixed");
    t = ln(t, "/*   names   */");
    // Each row is the flag, the record field and the generated table the field points to, in the
    // argument order of pointerBlock.
    const char* names[][3] = {{"MODELNAME", "modelName", "model_name"},
                              {"STATESNAMES", "statesNames", "state_names"},
                              {"STATESDERIVATIVESNAMES", "stateDerivativesNames", "derivative_names"},
                              {"ALGEBRAICSNAMES", "algebraicsNames", "algvars_names"},
                              {"PARAMETERSNAMES", "parametersNames", "param_names"},
                              {"INPUTNAMES", "inputNames", "input_names"},
                              {"OUTPUTNAMES", "outputNames", "output_names"}};
    for (const auto& n : names) t = pointerBlock(t, n[0], n[1], n[2]);
    t = ln(t, "/*   comments  */");
    const char* comments[][3] = {{"STATESCOMMENTS", "statesComments", "state_comments"},
                                 {"STATESDERIVATIVESCOMMENTS", "stateDerivativesComments", "derivative_comments"},
                                 {"ALGEBRAICSCOMMENTS", "algebraicsComments", "algvars_comments"},
                                 {"PARAMETERSCOMMENTS", "parametersComments", "param_comments"},
                                 {"INPUTCOMMENTS", "inputComments", "input_comments"},
                                 {"OUTPUTCOMMENTS", "outputComments", "output_comments"}};
    for (const auto& n : comments) t = pointerBlock(t, n[0], n[1], n[2]);
    // External objects come last, when the counts, arrays and tables are in place, since
    // constructor arguments may read model data.
    t = ln(t, "if (flags & EXTERNALVARS) {");
    t = ln(t, "  returnData->extObjs = (void**)malloc(sizeof(void*)*NEXT);");
    t = ln(t, "  if (!returnData->extObjs) {");
    t = ln(t, "    printf(\"error allocating external objects\\n\");");
    // A failed allocation here ends the process, while a failure to allocate the record itself
    // makes the generated function return 0.
    t = ln(t, "    exit(-2);");
    t = ln(t, "  }");
    t = ln(t, "  memset(returnData->extObjs,0,sizeof(void*)*NEXT);");
    // The call has to stay ahead of the constructor code, which reaches the record through
    // localData and not through returnData.
    t = ln(t, "  setLocalData(returnData); /* must be set since used by constructors*/");
    t = indent(t, 2);
    // The order is fixed by use: declarations, the statements that fill them, the constructor
    // calls, and then the aliases, which copy objects the constructors have made.
    t = soft(Tpl::writeText(t, ctorDecls));
    t = soft(Tpl::writeText(t, ctorPre));
    t = soft(Tpl::writeText(t, ctors));
    t = soft(iterate(t, newLineSep(), lm_52, extObjInfo.aliases));
    t = Tpl::popBlock(t);
    t = ln(t, "}");
    t = ln(t, "return returnData;");
    t = Tpl::popBlock(t);
    return lit(t, "}");
  } catch (const Failure&) {
    return txt;
  }
}

Text lm_52(const Text& txt, const std::vector<SimCode::ExtAlias>& items) { return aliases(txt, items); }
Text lm_54(const Text& txt, const std::vector<SimCode::ExtDestructor>& items) { return destructors(txt, items); }

// The flags choose what is released, so a caller can free part of a record. The record itself is
// not freed by the generated function, and a null record returns at once.
Text functionDeInitializeDataStruc(const Text& txt, const SimCode::ExtObjInfo& extObjInfo) {
  try {
    Text t = ln(ln(txt, "void deInitializeDataStruc(DATA* data, DATA_FLAGS flags)"), "{");
    t = ln(t, "  if(!data)");
    t = ln(t, "    return;");
    t = nl(t);
    const char* frees[][2] = {{"STATES", "states"},         {"STATESDERIVATIVES", "statesDerivatives"},
                              {"ALGEBRAICS", "algebraics"}, {"PARAMETERS", "parameters"},
                              {"OUTPUTVARS", "outputVars"}, {"INPUTVARS", "inputVars"}};
    for (const auto& f : frees) {
      const std::string x = f[1];
      // The pointer is tested before the free and set to 0 after it, so a second call with the
      // same flag skips the block instead of freeing twice.
      t = ln(t, std::string("  if(flags & ") + f[0] + " && data->" + x + ") {");
      t = ln(t, "    free(data->" + x + ");");
      t = ln(t, "    data->" + x + " = 0;");
      t = nl(ln(t, "  }"));
    }
    t = ln(t, "  if(flags & INITIALRESIDUALS && data->initialResiduals){");
    t = ln(t, "    free(data->initialResiduals);");
    t = ln(t, "    data->initialResiduals = 0;");
    t = ln(t, "  }");
    t = ln(t, "  if (flags & EXTERNALVARS && data->extObjs) {");
    t = indent(t, 4);
    // Destructor calls are written ahead of the free of extObjs, so the objects are released while
    // the array still exists.
    t = soft(iterate(t, newLineSep(), lm_54, extObjInfo.destructors));
    t = ln(t, "free(data->extObjs);");
    t = ln(t, "data->extObjs = 0;");
    t = Tpl::popBlock(t);
    t = ln(t, "  }");
    return lit(t, "}");
  } catch (const Failure&) {
    return txt;
  }
}

}  // namespace SimCodeC
