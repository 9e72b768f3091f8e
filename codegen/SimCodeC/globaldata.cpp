// The global data of the model file: the size constants, the runtime's data
// pointer, the model's name and directory, the name and comment tables, the
// slot macros and the two attribute tables.
#include "codegen/SimCodeC/files_internal.hpp"
#include "codegen/SimCodegen/filetext.hpp"
#include "model/Exp.hpp"

namespace SimCodeC {

using namespace files;
using SimCode::SimVar;
using SimVarList = std::vector<SimVar>;

namespace {

// Guards the two name functions below, which print a fixed marker for any other kind of reference.
bool isIdentOrQual(const DAE::ComponentRef& cr) {
  return cr.is<DAE::CREF_IDENT>() != nullptr || cr.is<DAE::CREF_QUAL>() != nullptr;
}

// "der(a)" with the subscripts [2] (the derivative entry of the element
// a[2]) as "der(a[2])"; every other name as it prints.
std::string tableName(const DAE::ComponentRef& cr) {
  if (const auto* id = cr.is<DAE::CREF_IDENT>()) {
    const std::string& s = id->ident;
    // With more than five characters between "der(" and ")" counted in, at least one belongs to
    // the inner name. For "der(a)" with [2], the closing parenthesis is dropped, leaving "der(a",
    // and then "[2]" and ")" are added.
    if (!id->subscripts.empty() && s.size() > 5 && s.compare(0, 4, "der(") == 0 && s.back() == ')') {
      return s.substr(0, s.size() - 1) + Exp::printComponentRef2Str("", id->subscripts) + ")";
    }
  }
  return Exp::printComponentRefStr(cr);
}

// The names table: the declared names, or the comments. The entries are
// string literals: the table is of const char*.
Text namesTable(const Text& txt, const std::string& arrayName, const SimVarList& items, bool comments) {
  Text t = str(lit(txt, "const char* "), arrayName);
  // An array of length zero is not valid C++, so an empty group becomes a table with one empty
  // string. Its length is therefore 1 while the matching size constant can be 0.
  if (items.empty()) return lit(t, "[1] = {\"\"};");
  t = lit(num(lit(t, "["), static_cast<long>(items.size())), "] = {");
  t = iterate(t, stringSep(", "), comments ? lm_36 : lm_33, items);
  return lit(t, "};");
}

// Binds a name to a slot of the runtime's data: x with index 3 in states gives "#define x
// localData->states[3]". The index is the one stored with the variable, not its place in the list.
Text defineLine(const Text& txt, const DAE::ComponentRef& cr, const std::string& arrayName, long index) {
  Text t = str(lit(txt, "#define "), declaredNameComment(cr));
  t = str(lit(t, " localData->"), arrayName);
  return lit(num(lit(t, "["), index), "]");
}

// The lambda holds a by reference, which is fine because it is used only while eachElement runs.
Text defines(const Text& txt, const SimVarList& items, const char* arrayName) {
  const std::string a = arrayName;
  return eachElement(txt, items, [&a](const Text& t, const SimVar& v) { return globalDataVarDefine(t, v, a); });
}

Text fixedEntries(const Text& txt, const SimVarList& items) {
  return eachElement(txt, items, [](const Text& t, const SimVar& v) {
    Text r = globalDataBoolInt(t, v.fixed);
    return lit(str(lit(r, " /* "), declaredNameComment(v.sourceName)), " */");
  });
}

Text attrEntries(const Text& txt, const SimVarList& items) {
  return eachElement(txt, items, [](const Text& t, const SimVar& v) {
    // Type code and discrete flag are printed as a sum that the C compiler works out: a discrete
    // Real gives "1+16". A type without a code leaves "+0" or "+16", which is still a valid
    // expression.
    Text r = globalDataDiscAttrInt(lit(globalDataAttrInt(t, v.type), "+"), v.discrete);
    return lit(str(lit(r, " /* "), declaredNameComment(v.sourceName)), " */");
  });
}

// The number of literals of an enumeration variable's type, 0 for the
// others.
long enumLiterals(const SimVar& v) {
  const auto* e = v.type.is<DAE::ET_ENUM>();
  return e ? static_cast<long>(e->names.size()) : 0;
}

Text enumEntries(const Text& txt, const SimVarList& items) {
  return eachElement(txt, items, [](const Text& t, const SimVar& v) {
    // Variables of other types get a 0 instead of being skipped, so an entry has the same position
    // here as in var_attr.
    return lit(str(lit(num(t, enumLiterals(v)), " /* "), declaredNameComment(v.sourceName)), " */");
  });
}

// The groups as the elements of one iteration joined by ",\n": an empty
// group adds neither entries nor a separator.
Text groups(const Text& txt, const std::vector<Text>& parts) {
  Text t = Tpl::pushIter(txt, commaLineSep());
  for (const Text& p : parts) t = Tpl::nextIter(Tpl::writeText(t, p));
  return Tpl::popIter(t);
}

// The head carries the opening brace. The closing "};" is left to the caller, since the last table
// of the file ends without a line break.
Text table(const Text& txt, const char* head, const std::vector<Text>& parts) {
  Text t = line(txt, head);
  t = Tpl::pushBlock(t, Tpl::BT_INDENT{2});
  t = soft(groups(t, parts));
  return Tpl::popBlock(t);
}

// The number follows head directly, so head must end with a blank.
Text constant(const Text& txt, const char* head, long n) { return soft(num(lit(txt, head), n)); }

}  // namespace

// Returns the text without the surrounding quotes, which lm_33 adds.
std::string declaredNameLiteral(const DAE::ComponentRef& cr) {
  if (!isIdentOrQual(cr)) return "CREF_NOT_IDENT";
  return SimCodegen::filetext::literal(tableName(cr));
}

std::string declaredNameComment(const DAE::ComponentRef& cr) {
  if (!isIdentOrQual(cr)) return "CREF_NOT_IDENT_OR_QUAL";
  std::string s = Exp::crefStr(cr);
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    out += s[i];
    if (s[i] == '*' && i + 1 < s.size() && s[i + 1] == '/') out += ' ';
  }
  return out;
}

// The functions from here to lm_17 differ in the member of localData that their group lives in.
// globalData has to pair each of them with the matching list, or the macros would point into the
// wrong array.
Text lm_12(const Text& txt, const SimVarList& items) { return defines(txt, items, "states"); }
// A derivative carries its state's array name, which names the state: the
// derivative group binds only the derivative's own name, so that the array's
// name keeps the states' slot.
Text lm_13(const Text& txt, const SimVarList& items) {
  return eachElement(txt, items, [](const Text& t, const SimVar& v) {
    return defineLine(t, v.name, "statesDerivatives", v.index);
  });
}
Text lm_14(const Text& txt, const SimVarList& items) { return defines(txt, items, "algebraics"); }
Text lm_15(const Text& txt, const SimVarList& items) { return defines(txt, items, "parameters"); }
Text lm_16(const Text& txt, const SimVarList& items) { return defines(txt, items, "extObjs"); }
Text lm_17(const Text& txt, const SimVarList& items) { return defines(txt, items, "stringVariables.algebraics"); }
Text lm_18(const Text& txt, const SimVarList& items) { return fixedEntries(txt, items); }
Text lm_19(const Text& txt, const SimVarList& items) { return fixedEntries(txt, items); }
Text lm_20(const Text& txt, const SimVarList& items) { return fixedEntries(txt, items); }
Text lm_21(const Text& txt, const SimVarList& items) { return fixedEntries(txt, items); }
Text lm_26(const Text& txt, const SimVarList& items) { return attrEntries(txt, items); }
Text lm_27(const Text& txt, const SimVarList& items) { return attrEntries(txt, items); }
Text lm_28(const Text& txt, const SimVarList& items) { return attrEntries(txt, items); }

Text lm_33(const Text& txt, const SimVarList& items) {
  return eachElement(txt, items, [](const Text& t, const SimVar& v) {
    // The tables print sourceName, whereas the slot macros are made from name, so a variable can
    // appear under two spellings in the generated file.
    return lit(str(lit(t, "\""), declaredNameLiteral(v.sourceName)), "\"");
  });
}

Text lm_36(const Text& txt, const SimVarList& items) {
  return eachElement(txt, items, [](const Text& t, const SimVar& v) {
    return lit(str(lit(t, "\""), SimCodegen::filetext::commentLiteral(v.comment)), "\"");
  });
}

Text globalDataVarNamesArray(const Text& txt, const std::string& arrayName, const SimVarList& items) {
  return namesTable(txt, arrayName, items, false);
}

Text globalDataVarCommentsArray(const Text& txt, const std::string& arrayName, const SimVarList& items) {
  return namesTable(txt, arrayName, items, true);
}

// A variable that carries an array name gets two macros for the same slot, first for the array's
// name and then for its own. A variable without one gets only the second.
Text globalDataVarDefine(const Text& txt, const SimVar& simVar, const std::string& arrayName) {
  Text t = txt;
  if (simVar.arrayName) t = nl(defineLine(t, *simVar.arrayName, arrayName, simVar.index));
  return defineLine(t, simVar.name, arrayName, simVar.index);
}

Text globalDataBoolInt(const Text& txt, bool value) { return lit(txt, value ? "1" : "0"); }

// 16 lies above the type codes 1, 2, 4 and 8, so adding it never changes which type the sum stands
// for.
Text globalDataDiscAttrInt(const Text& txt, bool isDiscrete) { return lit(txt, isDiscrete ? "16" : "0"); }

Text globalDataAttrInt(const Text& txt, const DAE::ExpType& type) {
  if (type.is<DAE::ET_REAL>()) return lit(txt, "1");
  if (type.is<DAE::ET_STRING>()) return lit(txt, "2");
  if (type.is<DAE::ET_INT>()) return lit(txt, "4");
  if (type.is<DAE::ET_BOOL>()) return lit(txt, "8");
  return txt;
}

// Writes the data section from top to bottom: size constants, data pointer, model strings, name
// and comment tables, slot macros and attribute tables. The constants lead because the attribute
// tables are dimensioned with them. On failure the text comes back without any of it.
Text globalData(const Text& txt, const SimCode::ModelInfo& modelInfo) {
  try {
    const SimCode::VarInfo& n = modelInfo.varInfo;
    const SimCode::SimVars& v = modelInfo.vars;
    // The counts come from varInfo and the table entries from the lists in vars, so the two must
    // agree. With 2 states, 1 algebraic and 3 parameters, init_fixed has 2+2+1+3 = 8 places and
    // var_attr 2+1+3 = 6.
    Text t = constant(txt, "#define NHELP ", n.helpVarCount);
    t = constant(t, "#define NG ", n.zeroCrossingCount);
    t = constant(t, "#define NX ", n.stateCount);
    t = constant(t, "#define NY ", n.algebraicCount);
    t = constant(t, "#define NP ", n.parameterCount);
    t = constant(t, "#define NO ", n.outputCount);
    t = constant(t, "#define NI ", n.inputCount);
    t = constant(t, "#define NR ", n.residualCount);
    t = constant(t, "#define NEXT ", n.externalObjectCount);
    t = line(t, "#define MAXORD 5");
    t = constant(t, "#define NYSTR ", n.stringAlgebraicCount);
    t = constant(t, "#define NPSTR ", n.stringParameterCount);

    t = nl(t);
    t = line(t, "static DATA* localData = 0;");
    // From this line on, the preprocessor replaces the plain word time throughout the generated
    // file.
    t = line(t, "#define time localData->timeValue");
    t = line(t, "extern \"C\" { /* vemlo: this is needed for Visual C++ compilation to work! */");
    t = Tpl::pushBlock(t, Tpl::BT_INDENT{2});
    t = nl(lit(str(lit(t, "const char *model_name=\""), SimCodegen::filetext::literal(modelInfo.name)), "\";"));
    t = nl(lit(str(lit(t, "const char *model_dir=\""), SimCodegen::filetext::literal(modelInfo.directory)), "\";"));
    t = Tpl::popBlock(t);
    t = nl(line(t, "}"));

    // One list drives both loops below, so each names table has a comments table with the same
    // prefix, order and length. The entries point into modelInfo, which outlives them.
    const std::vector<std::pair<const char*, const SimVarList*>> names = {
        {"state", &v.states},    {"derivative", &v.derivatives}, {"algvars", &v.algebraics},
        {"input", &v.inputs},    {"output", &v.outputs},         {"param", &v.parameters},
        {"string_alg", &v.stringAlgebraics}, {"string_param", &v.stringParameters}};
    for (const auto& e : names) t = soft(globalDataVarNamesArray(t, std::string(e.first) + "_names", *e.second));
    t = nl(t);
    for (const auto& e : names) t = soft(globalDataVarCommentsArray(t, std::string(e.first) + "_comments", *e.second));
    t = nl(t);

    t = soft(iterate(t, newLineSep(), lm_12, v.states));
    t = soft(iterate(t, newLineSep(), lm_13, v.derivatives));
    t = soft(iterate(t, newLineSep(), lm_14, v.algebraics));
    t = soft(iterate(t, newLineSep(), lm_15, v.parameters));
    t = soft(iterate(t, newLineSep(), lm_16, v.externalObjects));
    t = soft(iterate(t, newLineSep(), lm_17, v.stringAlgebraics));
    // The String parameters, which the equations and the calls read by name
    // as the other variables (the run reads their values with the rest).
    t = soft(iterate(
        t, newLineSep(),
        [](const Text& x, const SimVarList& items) { return defines(x, items, "stringVariables.parameters"); },
        v.stringParameters));

    // Each group of entries starts from this empty text and is generated by itself, and groups
    // then joins them with their separators.
    const Text& e = Tpl::emptyTxt();
    t = nl(t);
    // The order of the groups follows the sum in the dimension: states, derivatives, algebraics,
    // parameters. Swapping two of them would still compile but give the flags to the wrong
    // variables.
    t = table(t, "static char init_fixed[NX+NX+NY+NP] = {",
              {iterate(e, commaLineSep(), lm_18, v.states), iterate(e, commaLineSep(), lm_19, v.derivatives),
               iterate(e, commaLineSep(), lm_20, v.algebraics), iterate(e, commaLineSep(), lm_21, v.parameters)});
    t = nl(line(t, "};"));
    // Derivatives have no entries here, which is why NX occurs only once.
    t = table(t, "char var_attr[NX+NY+NP] = {",
              {iterate(e, commaLineSep(), lm_26, v.states), iterate(e, commaLineSep(), lm_27, v.algebraics),
               iterate(e, commaLineSep(), lm_28, v.parameters)});
    // The literal counts, which the run checks the initial values against,
    // only where the model has an enumeration variable.
    bool enumerations = false;
    // The search covers the same three groups that the table below prints.
    for (const SimVarList* group : {&v.states, &v.algebraics, &v.parameters})
      for (const SimVar& x : *group) enumerations = enumerations || enumLiterals(x) > 0;
    // Without an enumeration this closes var_attr and ends the section, so var_enum_literals is
    // not declared at all in such a model.
    if (!enumerations) return lit(t, "};");
    t = nl(line(t, "};"));
    t = table(t, "int var_enum_literals[NX+NY+NP] = {",
              {iterate(e, commaLineSep(), enumEntries, v.states), iterate(e, commaLineSep(), enumEntries, v.algebraics),
               iterate(e, commaLineSep(), enumEntries, v.parameters)});
    return lit(t, "};");
  } catch (const Failure&) {
    return txt;
  }
}

}  // namespace SimCodeC
