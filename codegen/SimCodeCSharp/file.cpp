// The C# file of a model: the entry that writes it, the frame (head comment,
// using lines, namespace and class) and the class's data members (sizes,
// size properties, the constructor with its table of fixed flags, and one
// accessor per state, derivative, algebraic variable and parameter).
#include "backend/DAELow.hpp"
#include "codegen/SimCodeCSharp/internal.hpp"
#include "model/Absyn.hpp"
#include "model/ClassInf.hpp"
#include "model/DAE.hpp"
#include "model/Error.hpp"
#include "platform/System.hpp"
#include "util/Util.hpp"

namespace SimCodeCSharp {

using namespace detail;

void initModule() {
  // The flag is set before the calls below, so a call that comes back here while they are still
  // running returns at once instead of starting the chain again. Later calls do nothing.
  static bool done = false;
  if (done) return;
  done = true;
  Util::initModule();
  Tpl::initModule();
  System::initModule();
  DAELow::initModule();
  DAE::initModule();
  Absyn::initModule();
  ClassInf::initModule();
}

// Prepares text for a C# string literal: a backslash goes before each backslash and double quote,
// so a"b becomes a\"b. Other characters are copied as they are. The quotes around the literal are
// the caller's to write, as dataMembers does for ModelName.
std::string escapeCSharpString(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    if (ch == '\\' || ch == '"') out += '\\';
    out += ch;
  }
  return out;
}

std::string classIdentifier(const std::string& dottedName) {
  // The parts of the path (a dot inside a quoted name stays in its part),
  // each with "_" doubled, joined by "_".
  std::string out;
  bool quoted = false;
  for (size_t i = 0; i < dottedName.size(); ++i) {
    const char ch = dottedName[i];
    // Inside a quoted part a backslash and the character after it are copied as a pair, so an
    // escaped quote does not end the quoted part and an escaped underscore is not doubled. The
    // index moves on by two in that case.
    if (ch == '\\' && quoted && i + 1 < dottedName.size()) {
      out += ch;
      out += dottedName[++i];
      continue;
    }
    // The quote itself is still copied by the last branch below; only the state changes here,
    // before the dot is tested.
    if (ch == '\'') quoted = !quoted;
    if (ch == '.' && !quoted) out += '_';
    else if (ch == '_') out += "__";
    else out += ch;
  }
  return out;
}

// --- data members ----------------------------------------------------------------

namespace {

// Separator for the initialFixed table. It is used both between the entries of one group and
// between the groups, so the whole table reads as one comma-separated C# list.
Tpl::IterOptions commaLineIter() { return iterOptions(Tpl::ST_LINE{",\n"}); }

// One C# property over a slot of a value array. For name x, index 3 and array states the text is:
// public double x { get { return states[3]; } set { states[3] = value; }}. The index is written
// twice and must lie within the size the constructor gives that array.
Text property(const Text& txt, const SimVar& v, const char* array) {
  Text t = str(identifier(str(txt, "public double "), v.name), std::string(" { get { return ") + array + "[");
  return str(num(str(num(t, v.index), std::string("]; } set { ") + array + "["), v.index), "] = value; }}");
}

// Writes a heading comment and then one flag per variable. With no variables it returns the text
// as it came, so no heading appears without entries under it.
Text group(const Text& txt, const std::vector<SimVar>& vars, const char* heading) {
  if (vars.empty()) return txt;
  return initFixed(line(txt, heading), vars);
}

Text dataMembers(const Text& txt, const SimCode::ModelInfo& mi) {
  const SimCode::VarInfo& vi = mi.varInfo;
  // The sizes form one const declaration spread over several lines, so the pieces carry their own
  // commas, and the semicolon comes only after NPSTR. The indentation opened here is closed by
  // popBlock after that semicolon. In the calls of lines() in this function the flag is true when
  // the last piece ends with a line break and false when text goes on behind it.
  Text t = indent(line(txt, "const int\n"), 2);
  t = num(str(num(str(t, "NHELP = "), vi.helpVarCount), ", NG = "), vi.zeroCrossingCount);
  t = num(lines(t, {",\n", "NX = "}, false), vi.stateCount);
  t = num(str(num(str(t, ", NY = "), vi.algebraicCount), ", NP = "), vi.parameterCount);
  t = num(lines(t, {",\n", "NO = "}, false), vi.outputCount);
  t = num(str(num(str(t, ", NI = "), vi.inputCount), ", NR = "), vi.residualCount);
  t = num(lines(t, {",\n", "NEXT = "}, false), vi.externalObjectCount);
  t = num(str(num(str(t, ", NYSTR = "), vi.stringAlgebraicCount), ", NPSTR = "), vi.stringParameterCount);
  t = Tpl::popBlock(lines(t, {";\n", "\n"}, true));
  // The name stands inside a C# string literal here, so it is escaped; the constructor below needs
  // the same name as an identifier and goes through classIdentifier instead.
  t = Tpl::writeStr(str(t, "public override string ModelName  { get { return \""), escapeCSharpString(mi.name));
  t = lines(t,
            {"\"; }}\n",
             "public override int HelpVarsCount      { get { return NHELP; } }\n",
             "public override int ZeroCrossingsCount { get { return NG; } }\n",
             "public override int StatesCount        { get { return NX; } }\n",
             "public override int AlgebraicsCount    { get { return NY; } }\n",
             "public override int ParametersCount    { get { return NP; } }\n",
             "\n",
             "public override int OutputsCount   { get { return NO; } }\n",
             "public override int InputsCount    { get { return NI; } }\n",
             "public override int ResidualsCount { get { return NR; } }\n",
             "//public int ExternalObjectsCount { get { return NEXT; } }\n",
             "public override int MaximumOrder { get { return 5; } }\n",
             "public override int StringVarsCount { get { return NYSTR; } }\n",
             "public override int StringParametersCount { get { return NPSTR; } }\n",
             "\n",
             "\n",
             "public "},
            false);
  t = Tpl::writeStr(t, classIdentifier(mi.name));
  // The array sizes use the constants written above, so the constants and the variable lists must
  // agree. initialFixed is the strict case: C# rejects an array whose initializer has a different
  // length from its stated size, so states, derivatives, algebraics and parameters together must
  // give exactly NX+NX+NY+NP flags. With NX = 2, NY = 3 and NP = 1 that is 8.
  t = lines(t,
            {"() {\n",
             "    states = new double[NX];\n",
             "    statesDerivatives = new double[NX];\n",
             "    algebraics = new double[NY];\n",
             "    parameters = new double[NP];\n",
             "    initialResiduals = new double[NR];\n",
             "    helpVars = new double[NHELP];\n",
             "\n",
             "    oldStates = new double[NX];\n",
             "    oldStatesDerivatives = new double[NX];\n",
             "    oldAlgebraics = new double[NY];\n",
             "\n",
             "    oldStates2 = new double[NX];\n",
             "    oldStatesDerivatives2 = new double[NX];\n",
             "    oldAlgebraics2 = new double[NY];\n",
             "\n",
             "    tempStatesDerivatives = new double[NX];\n",
             "\n",
             "    gout                    = new double[NG];    //array of length zerocrossingcount\n",
             "    savedHelpVars           = new double[NHELP]; //array of length HelpVarsCount\n",
             "    savedStates             = new double[NX];    //length StatesCount\n",
             "    savedStatesDerivatives  = new double[NX];    //length StetesCount\n",
             "    savedAlgebraics         = new double[NY];     //length AlgebraicsCount\n",
             "\n",
             "    //TODO: ?? how many events are there ?\n",
             "    eventQueue = new EventQueue(NG + NHELP);\n",
             "\n",
             "    initialFixed = new bool[NX+NX+NY+NP] {\n"},
            true);
  t = indent(t, 7);
  // Each group is rendered into a text of its own first, so that the iteration below can handle a
  // whole group, with its inner commas, as one item.
  const Text g1 = fun_11(Tpl::emptyTxt(), mi.vars.states);
  const Text g2 = fun_12(Tpl::emptyTxt(), mi.vars.derivatives);
  const Text g3 = fun_13(Tpl::emptyTxt(), mi.vars.algebraics);
  const Text g4 = fun_14(Tpl::emptyTxt(), mi.vars.parameters);
  // The innermost call runs first, so the groups come out as states, derivatives, algebraics,
  // parameters. This order has to stay in step with the NX+NX+NY+NP layout of initialFixed,
  // because the flags are found by position alone.
  t = iterate(t, commaLineIter(), [&](const Text& in) { return smf_18(smf_17(smf_16(smf_15(in, g1), g2), g3), g4); });
  t = Tpl::popBlock(soft(t));
  t = lines(t, {"    };\n", "}\n", "\n"}, true);
  // One accessor block per kind of variable. States and algebraic variables also get a Pre_
  // property here; derivatives and parameters get just the plain one.
  t = soft(iterate(t, newLineIter(), [&](const Text& in) { return lm_19(in, mi.vars.states); }));
  t = nl(soft(iterate(t, newLineIter(), [&](const Text& in) { return lm_20(in, mi.vars.derivatives); })));
  t = soft(iterate(t, newLineIter(), [&](const Text& in) { return lm_21(in, mi.vars.algebraics); }));
  t = soft(iterate(t, newLineIter(), [&](const Text& in) { return lm_22(in, mi.vars.parameters); }));
  return lines(t, {"\n", "\n"}, true);
}

Text fileText(const Text& txt, const SimCode::SimCode& s) {
  const std::string& name = s.modelInfo.name;
  Text t = Tpl::writeStr(str(txt, "// Simulation code for "), name);
  t = lines(t,
            {" generated by the Kestova Compiler.\n", "\n", "using System;\n", "using Corvane.Solvers;\n",
             "namespace Corvane.Models\n", "{\n"},
            true);
  // The class stands at indent 4 inside the namespace. The matching popBlock comes after the
  // class's closing brace near the end, so the methods written in between must leave the block
  // depth as they found it.
  t = Tpl::writeStr(str(indent(t, 4), "public class "), classIdentifier(name));
  t = lines(t, {" : DAESystem\n", "{\n", "\n"}, true);
  t = modelDataMembers(t, s.modelInfo);
  // Finishes the previous member and sets a gap before the next one; it wraps the text handed to
  // each method writer below.
  auto next = [](const Text& in) { return nl(soft(in)); };
  // The removed equations go into both FunDAEOutput and FunDAEOutput2, beside the continuous
  // equations in the first and the discrete ones in the second.
  t = functionDaeOutput(next(t), s.outputContEquations, s.removedEquations);
  t = functionDaeOutput2(next(t), s.outputDiscEquations, s.removedEquations);
  t = functionInput(next(t), s.modelInfo);
  t = functionOutput(next(t), s.modelInfo);
  t = functionZeroCrossing(next(t), s.zeroCrossings);
  t = functionHandleZeroCrossing(next(t), s.zeroCrossingsNeedSave);
  t = functionUpdateDependents(next(t), s.allEquations, s.helpVarInfo);
  t = functionUpdateDepend(next(t), s.allEquations, s.helpVarInfo);
  t = functionOnlyZeroCrossing(next(t), s.zeroCrossings);
  t = functionWhen(next(t), s.whenClauses);
  t = functionOde(next(t), s.stateEquations);
  t = functionInitial(next(t), s.initialEquations);
  t = functionInitialResidual(next(t), s.residualEquations);
  t = functionExtraResudials(next(t), s.allEquations);
  t = functionBoundParameters(next(t), s.parameterEquations);
  t = functionCheckForDiscreteVarChanges(next(t), s.helpVarInfo, s.discreteModelVars);
  // Closes the class, then leaves the indent so that the namespace's brace on the next line stands
  // at the left margin.
  t = Tpl::popBlock(lines(soft(t), {"\n", "}\n"}, true));
  return str(t, "}");
}

}  // namespace

Text modelDataMembers(const Text& txt, const SimCode::ModelInfo& modelInfo) {
  try {
    return dataMembers(txt, modelInfo);
  } catch (const Failure&) {
    // The caller's text comes back without the members that were begun, and fileText carries on
    // with the methods.
    return txt;
  }
}

Text initFixed(const Text& txt, const std::vector<SimVar>& varList) {
  return iterate(txt, commaLineIter(), [&](const Text& in) { return lm_24(in, varList); });
}

// The headings are C# comments on a line of their own, ahead of the first flag of the group; the
// line break in them is needed, or the flags would be commented out too.
Text fun_11(const Text& txt, const std::vector<SimVar>& v) { return group(txt, v, "//states\n"); }
Text fun_12(const Text& txt, const std::vector<SimVar>& v) { return group(txt, v, "//derivatives\n"); }
Text fun_13(const Text& txt, const std::vector<SimVar>& v) { return group(txt, v, "//algebraics\n"); }
Text fun_14(const Text& txt, const std::vector<SimVar>& v) { return group(txt, v, "//parameters\n"); }

// Each of the four steps writes one finished group and marks the end of an item, which is what
// lets iterate put its separator between groups.
Text smf_15(const Text& txt, const Text& item) { return Tpl::nextIter(Tpl::writeText(txt, item)); }
Text smf_16(const Text& txt, const Text& item) { return Tpl::nextIter(Tpl::writeText(txt, item)); }
Text smf_17(const Text& txt, const Text& item) { return Tpl::nextIter(Tpl::writeText(txt, item)); }
Text smf_18(const Text& txt, const Text& item) { return Tpl::nextIter(Tpl::writeText(txt, item)); }

// pre of a state reads the state's value saved before the event, as pre of
// an algebraic variable does (its Pre_ property over savedAlgebraics): each
// state gets a Pre_ property over savedStates beside its own.
Text lm_19(const Text& txt, const std::vector<SimVar>& vars) {
  return eachElement(txt, vars, [](const Text& t, const SimVar& v) {
    // The part after Pre_ is written by cref, not by identifier as in the plain property. The
    // places that use these members (lm_38, lm_71 and functionWhen_caseEquation) build the name
    // with cref as well, so a change here has to be made there too.
    Text out = cref(lines(property(t, v, "states"), {"\n", "public double Pre_"}, false), v.name);
    return str(num(str(num(str(out, " { get { return savedStates["), v.index), "]; } set { savedStates["), v.index),
               "] = value; }}");
  });
}
Text lm_20(const Text& txt, const std::vector<SimVar>& vars) {
  return eachElement(txt, vars, [](const Text& t, const SimVar& v) { return property(t, v, "statesDerivatives"); });
}
Text lm_22(const Text& txt, const std::vector<SimVar>& vars) {
  return eachElement(txt, vars, [](const Text& t, const SimVar& v) { return property(t, v, "parameters"); });
}

Text lm_21(const Text& txt, const std::vector<SimVar>& vars) {
  return eachElement(txt, vars, [](const Text& t, const SimVar& v) {
    // Same shape as property() over algebraics, followed by a second property with the same index
    // over savedAlgebraics. For index 4, x reads algebraics[4] and Pre_x reads savedAlgebraics[4].
    Text out = num(str(num(str(identifier(str(t, "public double "), v.name), " { get { return algebraics["), v.index),
                           "]; } set { algebraics["),
                   v.index);
    out = cref(lines(out, {"] = value; }}\n", "public double Pre_"}, false), v.name);
    out = str(num(str(num(str(out, " { get { return savedAlgebraics["), v.index), "]; } set { savedAlgebraics["),
                  v.index),
              "] = value; }}");
    return out;
  });
}

Text lm_24(const Text& txt, const std::vector<SimVar>& vars) {
  return eachElement(txt, vars, [](const Text& t, const SimVar& v) {
    return str(cref(str(Tpl::writeStr(t, Tpl::booleanString(v.fixed)), " /* "), v.sourceName), " */");
  });
}

// --- entry ---------------------------------------------------------------------------

Text csFile(const Text& txt, const SimCode::SimCode& simCode) {
  try {
    return fileText(txt, simCode);
  } catch (const Failure&) {
    // A failure gives back the caller's text and reports nothing, unlike translateModel, which
    // adds an error message and fails in turn.
    return txt;
  }
}

Text translateModel(const Text& txt, const SimCode::SimCode& simCode, const std::string& filePrefix) {
  try {
    // The whole file is rendered in memory before writeFile is called, so a model that cannot be
    // rendered does not touch a file already on disk.
    const std::string content = Tpl::textString(fileText(Tpl::emptyTxt(), simCode));
    // The prefix is joined to the extension as it stands: M gives M.cs, and a directory in the
    // prefix stays part of the name.
    const std::string fileName = Tpl::textString(str(Tpl::writeStr(Tpl::emptyTxt(), filePrefix), ".cs"));
    System::writeFile(fileName, content);
  } catch (const Failure&) {
    Error::addMessage(Error::INTERNAL_ERROR, {"SimCodeCSharp.translateModel failed"});
    fail();
  }
  // The code went to the file, so the text passed in is returned without additions;
  // translateTarget therefore does not return the generated C#.
  return txt;
}

std::string translateTarget(const SimCode::SimCode& simCode, const std::string& filePrefix) {
  return Tpl::textString(translateModel(Tpl::emptyTxt(), simCode, filePrefix));
}

}  // namespace SimCodeCSharp
