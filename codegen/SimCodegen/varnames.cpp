// The name and comment tables of the model file, its storage macros and the
// name-lookup function getName.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/filetext.hpp"
#include "base/Builtin.hpp"
#include "util/Util.hpp"

namespace SimCodegen {

namespace {

// Builds four pieces of C text for the model file: name tables, comment tables, storage macros and
// the lookup function getName. generateVarNamesAndComments fills the tables with placeholders,
// then runs generateVarNamesAndComments2 over the ordered, known and external variables, all
// writing to one shared VarNameTables. Most tables are addressed by the variable's index, but the
// input and output lists grow at the front with each run. Their getName lines therefore store a
// distance from the end, which getNameLinesText turns into an index once all runs are done.
bool isString(const DAELow::Type& t) { return t.is<DAELow::STRING>() != nullptr; }

std::string nameEntry(const DAE::ComponentRef& orig) {
  return "\"" + filetext::literal(Exp::printComponentRefStr(orig)) + "\"";
}
// The name is changed for the derivative before it is escaped, so that whatever the change adds is
// escaped as well.
std::string derNameEntry(const DAE::ComponentRef& orig) {
  return "\"" + filetext::literal(changeNameForDerivative(Exp::printComponentRefStr(orig))) + "\"";
}
// A variable without a comment still yields an entry, which keeps the comment tables in step with
// the name tables.
std::string commentEntry(const DAELow::Var& v) {
  if (v.comment && v.comment->comment) return " \"" + filetext::commentLiteral(*v.comment->comment) + "\"";
  return generateEmptyString("");
}

// True when slot i exists in the table.
bool fits(const std::vector<std::string>& table, long i) { return i >= 0 && i < static_cast<long>(table.size()); }

// The entries of one variable, in the order they are put in front of the
// lists (groups in application order); reversed when added.
struct VarEntries {
  std::vector<VarNameTables::NameLine> lines;
  std::vector<std::string> defines;
};

// The kinds that live in the algebraics storage. Dummy states and dummy derivatives belong here,
// not with the states.
bool isAlgKind(const DAELow::VarKind& k) {
  return k.is<DAELow::VARIABLE>() || k.is<DAELow::DISCRETE>() || k.is<DAELow::DUMMY_DER>() ||
         k.is<DAELow::DUMMY_STATE>();
}

}  // namespace

// Standard C has no arrays of length zero, so a count of 0 declares a single element and ignores
// elements. Otherwise count must match the number of entries in elements: too many don't compile,
// and missing ones become null pointers.
std::string generateCDeclForStringArray(const std::string& name, const std::string& elements, long count) {
  if (count == 0) return "const char* " + name + "[1] = {\"\"};\n";
  return "const char* " + name + "[" + intString(count) + "]={" + elements + "};\n";
}

// The generated getName takes a double*, so the address of a String variable needs a cast before
// it can be compared with ptr; other types are compared directly.
std::string generateGetnameFunctionIf(const DAE::ComponentRef& cref, const DAELow::Type& type, long index,
                                      const std::string& arrayName) {
  const std::string r = Exp::printComponentRefStr(cref);
  if (isString(type)) return "  if( (double*)(&" + r + ") == ptr ) return " + arrayName + "[" + intString(index) + "];\n";
  return "  if( &" + r + " == ptr ) return " + arrayName + "[" + intString(index) + "];\n";
}

// The $DER name used here is the macro that generateVarNamesAndComments2 defines for the same
// state, so both must be built from the same printed name.
std::string generateGetnameFunctionIfForDerivatives(const DAE::ComponentRef& cref, long index) {
  return "  if( &$DER" + Exp::printComponentRefStr(cref) + " == ptr ) return derivative_names[" + intString(index) +
         "];\n";
}

// Strings are kept in a nested struct: "algebraics" becomes "stringVariables.algebraics" for a
// String and stays as it is for other types.
std::string generateNameDependentOnType(const std::string& name, const DAELow::Type& type) {
  return isString(type) ? "stringVariables." + name : name;
}

std::string generateEmptyString(const std::string& text) { return text.empty() ? "\"\"" : text; }

// Names the whole array by the slot of its first element. If that element has index 4 among the
// states, the macro stands for localData->states[4]. Scalars and later elements give no text, so
// an array gets one such macro rather than one for each element.
std::string generateArrayDefine(const DAE::ComponentRef& origCref, const std::vector<DAE::Subscript>& dims,
                                long index, const std::string& storage) {
  if (dims.empty() || !Exp::crefIsFirstArrayElt(origCref)) return "";
  const std::string n =
      DAELow::generatedName(Exp::printComponentRefStr(Exp::crefStripLastSubs(origCref)));
  return "#define " + n + " " + storage + "[" + intString(index) + "]\n";
}

// Adds one list of variables to the tables. A variable can fall into several groups, for instance
// algebraic and top-level output, and then gets entries from each. withInputs decides whether
// top-level inputs are listed; outputs are listed in every run.
void generateVarNamesAndComments2(const std::vector<DAELow::Var>& vars, VarNameTables& t, bool withInputs) {
  std::vector<VarNameTables::NameLine> runLines;
  std::vector<std::string> runDefines;
  std::vector<std::string> inNames, inComments, outNames, outComments;
  // Inputs and outputs of this run that stand after the one being handled,
  // plus those of the earlier runs: the distance from the end of the list.
  const long inBefore = static_cast<long>(t.inputNames.size());
  const long outBefore = static_cast<long>(t.outputNames.size());
  long inCount = 0, outCount = 0;
  // The inputs and outputs are counted in a pass of their own, because the distance of the first
  // one from the end depends on how many follow it.
  for (const DAELow::Var& v : vars) {
    if (withInputs && DAELow::isVarOnTopLevelAndInput(v)) ++inCount;
    if (DAELow::isVarOnTopLevelAndOutput(v)) ++outCount;
  }
  long inSeen = 0, outSeen = 0;
  for (const DAELow::Var& v : vars) {
    VarEntries e;
    const std::string r = Exp::printComponentRefStr(v.varName);
    const long i = v.index;
    const std::string is = intString(i);
    // States and their derivatives.
    if (DAELow::isStateVar(v) && fits(t.stateNames, i) && fits(t.derivativeNames, i)) {
      // A state and its derivative share one index, and both tables were checked before any write.
      // A state whose index doesn't fit gets no names, no getName lines and no macros from this
      // group.
      t.stateNames[i] = nameEntry(v.origVarName);
      t.derivativeNames[i] = derNameEntry(v.origVarName);
      t.stateComments[i] = commentEntry(v);
      t.derivativeComments[i] = commentEntry(v);
      e.lines.push_back({generateGetnameFunctionIf(v.varName, v.varType, i, "state_names")});
      e.lines.push_back({generateGetnameFunctionIfForDerivatives(v.varName, i)});
      e.defines.push_back("#define $DER" + r + " localData->statesDerivatives[" + is + "]\n");
      e.defines.push_back("#define " + r + " localData->states[" + is + "]\n" +
                          generateArrayDefine(v.origVarName, v.arryDim, i, "localData->states"));
    }
    // Algebraic variables, String ones in their own tables when they fit.
    if (isAlgKind(v.varKind)) {
      bool done = false;
      if (isString(v.varType) && fits(t.stringAlgNames, i)) {
        t.stringAlgNames[i] = nameEntry(v.origVarName);
        t.stringAlgComments[i] = commentEntry(v);
        e.lines.push_back({generateGetnameFunctionIf(v.varName, v.varType, i, "string_alg_names")});
        done = true;
      } else if (fits(t.algNames, i)) {
        t.algNames[i] = nameEntry(v.origVarName);
        t.algComments[i] = commentEntry(v);
        e.lines.push_back({generateGetnameFunctionIf(v.varName, v.varType, i, "algvars_names")});
        done = true;
      }
      // Without a slot in a table there is no macro either. With one, a String algebraic at index
      // 2 is defined as localData->stringVariables.algebraics[2].
      if (done) {
        const std::string storage = "localData->" + generateNameDependentOnType("algebraics", v.varType);
        e.defines.push_back("#define " + r + " " + storage + "[" + is + "]\n" +
                            generateArrayDefine(v.origVarName, v.arryDim, i, storage));
      }
    }
    // Top-level inputs and outputs: list entries, positions from the end.
    if (withInputs && DAELow::isVarOnTopLevelAndInput(v)) {
      inNames.push_back(nameEntry(v.origVarName));
      inComments.push_back(commentEntry(v));
      const std::string head = generateGetnameFunctionIf(v.varName, v.varType, 0, "input_names");
      // The line was made with index 0, so its last four characters are "0];" and the newline.
      // Cutting them leaves the bracket open for the index that getNameLinesText adds.
      e.lines.push_back({head.substr(0, head.size() - 4), 1, inBefore + (inCount - 1 - inSeen)});
      ++inSeen;
    }
    if (DAELow::isVarOnTopLevelAndOutput(v)) {
      outNames.push_back(nameEntry(v.origVarName));
      outComments.push_back(commentEntry(v));
      const std::string head = generateGetnameFunctionIf(v.varName, v.varType, 0, "output_names");
      // Suppose a first run has two outputs: their distances are 1 and 0. If a later run puts
      // three more in front, the list holds five, and the first output is found at 5 - 1 - 1 = 3,
      // its true position.
      e.lines.push_back({head.substr(0, head.size() - 4), 2, outBefore + (outCount - 1 - outSeen)});
      ++outSeen;
    }
    // Parameters, String ones in their own tables when they fit.
    if (DAELow::isParam(v)) {
      bool done = false;
      if (isString(v.varType) && fits(t.stringParamNames, i)) {
        t.stringParamNames[i] = nameEntry(v.origVarName);
        t.stringParamComments[i] = commentEntry(v);
        e.lines.push_back({generateGetnameFunctionIf(v.varName, v.varType, i, "string_param_names")});
        done = true;
      } else if (fits(t.paramNames, i)) {
        t.paramNames[i] = nameEntry(v.origVarName);
        t.paramComments[i] = commentEntry(v);
        e.lines.push_back({generateGetnameFunctionIf(v.varName, v.varType, i, "param_names")});
        done = true;
      }
      if (done) {
        const std::string storage = "localData->" + generateNameDependentOnType("parameters", v.varType);
        e.defines.push_back("#define " + r + " " + storage + "[" + is + "]\n" +
                            generateArrayDefine(v.origVarName, v.arryDim, i, storage));
      }
    }
    // External objects get a macro for their storage but no name table slot of their own.
    if (DAELow::isExtObj(v)) e.defines.push_back("#define " + r + " localData->extObjs[" + is + "]\n");
    // Each group put its entries in front: the last group's come first.
    runLines.insert(runLines.end(), e.lines.rbegin(), e.lines.rend());
    // Only the entries within one variable are reversed; the variables keep their order. This
    // matters in getName, where the first match returns: for an algebraic variable that is also an
    // output, the output_names line comes before the algvars_names line.
    runDefines.insert(runDefines.end(), e.defines.rbegin(), e.defines.rend());
  }
  // Each run is placed ahead of the earlier ones. Names and comments must be inserted in the same
  // way, since entry i of one describes entry i of the other.
  t.getNameLines.insert(t.getNameLines.begin(), runLines.begin(), runLines.end());
  t.defineLines.insert(t.defineLines.begin(), runDefines.begin(), runDefines.end());
  t.inputNames.insert(t.inputNames.begin(), inNames.begin(), inNames.end());
  t.inputComments.insert(t.inputComments.begin(), inComments.begin(), inComments.end());
  t.outputNames.insert(t.outputNames.begin(), outNames.begin(), outNames.end());
  t.outputComments.insert(t.outputComments.begin(), outComments.begin(), outComments.end());
}

// Call this only after the last run, because the final sizes of the input and output lists go into
// the index. Lines with list 0 are already complete; 1 refers to the inputs and 2 to the outputs.
std::string getNameLinesText(const VarNameTables& t) {
  std::string out;
  for (const VarNameTables::NameLine& l : t.getNameLines) {
    if (l.list == 0) {
      out += l.text;
      continue;
    }
    const long n = static_cast<long>(l.list == 1 ? t.inputNames.size() : t.outputNames.size());
    out += l.text + intString(n - 1 - l.fromEnd) + "];\n";
  }
  return out;
}

std::vector<std::string> generateVarNamesAndComments(const DAELow::DAELow& dae, long nx, long ny, long np, long ni,
                                                     long no, long nystr, long npstr) {
  VarNameTables t;
  // Every slot starts with a placeholder, so an index that no variable claims shows up as ERROR in
  // the generated file. A negative count is treated as 0.
  auto fill = [](long n, const std::string& text) {
    return std::vector<std::string>(static_cast<size_t>(n < 0 ? 0 : n), "\"" + text + "\"");
  };
  t.stateNames = fill(nx, "state  ERROR");
  t.stateComments = fill(nx, " ERROR");
  t.derivativeNames = fill(nx, "derivative ERROR");
  t.derivativeComments = fill(nx, " ERROR");
  t.algNames = fill(ny, "algvar ERROR");
  t.algComments = fill(ny, " ERROR");
  t.paramNames = fill(np, "param ERROR");
  t.paramComments = fill(np, " ERROR");
  t.stringAlgNames = fill(nystr, " stringalg ERROR");
  t.stringAlgComments = fill(nystr, " ERROR");
  t.stringParamNames = fill(npstr, " stringparam ERROR");
  t.stringParamComments = fill(npstr, " ERROR");
  // Only the known variables' inputs: the ones input_function assigns, so
  // that the tables hold exactly NI entries.
  generateVarNamesAndComments2(DAELow::varList(dae.orderedVars), t, false);
  generateVarNamesAndComments2(DAELow::varList(dae.knownVars), t, true);
  generateVarNamesAndComments2(DAELow::varList(dae.externalObjects), t, false);

  // The declared length n comes from the caller, not from entries. For the input and output
  // tables, whose lists grow freely, ni and no must equal the number of variables found.
  auto decl = [](const std::string& name, const std::vector<std::string>& entries, long n) {
    return generateCDeclForStringArray(name, Util::stringDelimitList(entries, ", "), n);
  };
  // These array names are also written into the getName lines, so renaming one means changing it
  // in both places.
  const std::string names = decl("state_names", t.stateNames, nx) + decl("derivative_names", t.derivativeNames, nx) +
                            decl("algvars_names", t.algNames, ny) + decl("input_names", t.inputNames, ni) +
                            decl("output_names", t.outputNames, no) + decl("param_names", t.paramNames, np) +
                            decl("string_alg_names", t.stringAlgNames, nystr) +
                            decl("string_param_names", t.stringParamNames, npstr);
  const std::string comments =
      decl("state_comments", t.stateComments, nx) + decl("derivative_comments", t.derivativeComments, nx) +
      decl("algvars_comments", t.algComments, ny) + decl("input_comments", t.inputComments, ni) +
      decl("output_comments", t.outputComments, no) + decl("param_comments", t.paramComments, np) +
      decl("string_param_comments", t.stringParamComments, npstr) +
      decl("string_alg_comments", t.stringAlgComments, nystr);
  const std::string defines = Util::stringAppendList(t.defineLines);
  const std::string getName = "const char* getName( double* ptr)\n{\n" + getNameLinesText(t) + "  return \"\";\n}\n\n";
  // Callers get the texts by position: names, comments, macros, then getName.
  return {names, comments, defines, getName};
}

}  // namespace SimCodegen
