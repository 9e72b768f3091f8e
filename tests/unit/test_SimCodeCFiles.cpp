// The file templates of the C target: global data, record declarations and
// the makefile, on hand-built data models.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ExpTestTrees.hpp"
#include "base/ErrorQueue.hpp"
#include "codegen/SimCode.hpp"
#include "codegen/SimCodeC.hpp"
#include "model/Algorithm.hpp"
#include "platform/System.hpp"
#include "template/Tpl.hpp"
#include "tests/support/ViolatedAsserts.hpp"

using namespace exptest;

namespace {

// Flattens a template text to a string, so the expectations compare finished characters, with
// blanks, line breaks and separators counting as much as the names do.
std::string render(const Tpl::Text& t) { return Tpl::textString(t); }

// The arguments stand in another order than the fields of SIM_VAR, where the comment comes third.
// The name ends up in the macros and the source in the name tables: y_1 with the source y[1] gives
// the macro y_1 but the table entry "y[1]". The defaults describe a continuous Real that is not
// fixed and belongs to no array.
SimCode::SimVar simVar(DAE::ComponentRef name, DAE::ComponentRef source, long index, bool fixed = false,
                       const std::string& comment = "", DAE::ExpType type = DAE::ET_REAL{}, bool discrete = false,
                       std::optional<DAE::ComponentRef> arrayName = std::nullopt) {
  return SimCode::SIM_VAR{std::move(name), std::move(source), comment, index, fixed, std::move(type), discrete,
                          std::move(arrayName)};
}

// Sets the eleven counts to zero and leaves the variable lists empty. Counts and lists are
// separate inputs that nothing here ties together, so a test that adds variables must also set the
// counts whose macros it wants to see.
SimCode::ModelInfo emptyInfo(const std::string& name, const std::string& dir) {
  return SimCode::MODEL_INFO{name, dir, SimCode::VAR_INFO{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, SimCode::SIM_VARS{}};
}

// --- global data ------------------------------------------------------------

TEST(SimCodeCGlobalData, WholeSectionWithStatesArrayAndQuotedNames) {
  SimCode::ModelInfo info = emptyInfo("M", "d\"q\\");
  // The counts go by position. The first five come out as NHELP 0, NG 2, NX 2, NY 0 and NP 1, so a
  // new count put in the middle would shift the values after it without a compile error.
  info.varInfo = SimCode::VAR_INFO{0, 2, 2, 0, 1, 0, 0, 0, 0, 0, 0};
  // The first comment holds a real line break, which would end a C string literal early, so the
  // table must show it as the two characters \n. The second state is the first element of the
  // array y: its last argument asks for an extra macro under the array's own name.
  info.vars.states = {simVar(id("x"), id("x"), 0, true, "a\nb"),
                      simVar(id("y_1"), id("y", {ix(1)}), 1, false, "", DAE::ET_REAL{}, false, id("y"))};
  // The subscript is attached to the whole name der(y), yet the name table must read der(y[1]),
  // with the subscript moved inside the parenthesis. In the comments of the attribute tables the
  // subscript is dropped and der(y) remains.
  info.vars.derivatives = {simVar(id("$DERx"), id("der(x)"), 0),
                           simVar(id("$DERy_1"), id("der(y)", {ix(1)}), 1, false, "", DAE::ET_REAL{}, false, id("y"))};
  // This comment already carries backslashes before its quotes and must pass through unchanged,
  // not escaped a second time. The quoted name holds the characters that end a C comment: the
  // string table keeps them as they are, while the attribute tables must split them with a blank.
  info.vars.parameters = {simVar(id("p"), id("'a*/b'"), 0, true, "say \\\"hi\\\"", DAE::ET_INT{}, true)};
  // Empty lists still get tables of one empty string. init_fixed has rows for states, derivatives
  // and parameters, 2 + 2 + 1 = 5 here, while var_attr leaves the derivatives out and has 3. The
  // rows must follow the order in the array sizes, NX+NX+NY+NP and NX+NY+NP, because the row's
  // position is what ties a value to its variable. The last row has no comma.
  const std::string expected =
      "#define NHELP 0\n#define NG 2\n#define NX 2\n#define NY 0\n#define NP 1\n#define NO 0\n#define NI 0\n"
      "#define NR 0\n#define NEXT 0\n#define MAXORD 5\n#define NYSTR 0\n#define NPSTR 0\n"
      "\n"
      "static DATA* localData = 0;\n"
      "#define time localData->timeValue\n"
      "extern \"C\" { /* vemlo: this is needed for Visual C++ compilation to work! */\n"
      "  const char *model_name=\"M\";\n"
      "  const char *model_dir=\"d\\\"q\\\\\";\n"
      "}\n"
      "\n"
      "const char* state_names[2] = {\"x\", \"y[1]\"};\n"
      "const char* derivative_names[2] = {\"der(x)\", \"der(y[1])\"};\n"
      "const char* algvars_names[1] = {\"\"};\n"
      "const char* input_names[1] = {\"\"};\n"
      "const char* output_names[1] = {\"\"};\n"
      "const char* param_names[1] = {\"'a*/b'\"};\n"
      "const char* string_alg_names[1] = {\"\"};\n"
      "const char* string_param_names[1] = {\"\"};\n"
      "\n"
      "const char* state_comments[2] = {\"a\\nb\", \"\"};\n"
      "const char* derivative_comments[2] = {\"\", \"\"};\n"
      "const char* algvars_comments[1] = {\"\"};\n"
      "const char* input_comments[1] = {\"\"};\n"
      "const char* output_comments[1] = {\"\"};\n"
      "const char* param_comments[1] = {\"say \\\"hi\\\"\"};\n"
      "const char* string_alg_comments[1] = {\"\"};\n"
      "const char* string_param_comments[1] = {\"\"};\n"
      "\n"
      "#define x localData->states[0]\n"
      "#define y localData->states[1]\n"
      "#define y_1 localData->states[1]\n"
      "#define $DERx localData->statesDerivatives[0]\n"
      "#define $DERy_1 localData->statesDerivatives[1]\n"
      "#define p localData->parameters[0]\n"
      "\n"
      "static char init_fixed[NX+NX+NY+NP] = {\n"
      "  1 /* x */,\n"
      "  0 /* y */,\n"
      "  0 /* der(x) */,\n"
      "  0 /* der(y) */,\n"
      "  1 /* 'a* /b' */\n"
      "};\n"
      "\n"
      "char var_attr[NX+NY+NP] = {\n"
      "  1+0 /* x */,\n"
      "  1+0 /* y */,\n"
      "  4+16 /* 'a* /b' */\n"
      "};";
  EXPECT_EQ(render(SimCodeC::globalData(Tpl::emptyTxt(), info)), expected);
}

TEST(SimCodeCGlobalData, EmptyModelHasOneElementTablesAndEmptyAttributeTables) {
  const std::string out = render(SimCodeC::globalData(Tpl::emptyTxt(), emptyInfo("E", "")));
  // A table without entries is declared with size 1 and one empty string, since standard C and C++
  // allow neither an array of size zero nor an empty name table that could be read at index 0.
  EXPECT_NE(out.find("const char* state_names[1] = {\"\"};\n"), std::string::npos);
  // Pins the seam between three sections. With no variables the macro section is empty but its
  // surrounding line breaks stay, which makes two blank lines before init_fixed. The attribute
  // tables, unlike the name tables, get no filler row.
  EXPECT_NE(out.find("const char* string_param_comments[1] = {\"\"};\n\n\n"
                     "static char init_fixed[NX+NX+NY+NP] = {\n};\n\nchar var_attr[NX+NY+NP] = {\n};"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("#define NX 0\n#define NY 0\n#define NP 0\n"), std::string::npos);
}

TEST(SimCodeCGlobalData, ComponentNamesAreDottedInTablesAndComments) {
  SimCode::ModelInfo info = emptyInfo("C", "");
  // Here the counts are set by field name and must agree with the lists below: one state and two
  // algebraic variables.
  info.varInfo.stateCount = 1;
  info.varInfo.algebraicCount = 2;
  info.vars.states = {simVar(id("s$Px"), qual("s", id("x")), 0)};
  info.vars.derivatives = {simVar(id("$DERs$Px"), id("der(s.x)"), 0)};
  // The Boolean sits in an element of a component array. Its table name keeps the subscript,
  // a[2].b, and its attribute comment drops it, a.b.
  info.vars.algebraics = {simVar(id("b"), qual("a", id("b"), {ix(2)}), 0, false, "", DAE::ET_BOOL{}, true),
                          simVar(id("e"), id("e"), 1, false, "", DAE::ET_ENUM{}, true)};
  const std::string out = render(SimCodeC::globalData(Tpl::emptyTxt(), info));
  EXPECT_NE(out.find("const char* state_names[1] = {\"s.x\"};\n"), std::string::npos) << out;
  EXPECT_NE(out.find("const char* derivative_names[1] = {\"der(s.x)\"};\n"), std::string::npos);
  EXPECT_NE(out.find("const char* algvars_names[2] = {\"a[2].b\", \"e\"};\n"), std::string::npos);
  // The row of the enumeration starts with a bare plus sign: the type has no code of its own, so
  // only the discrete mark 16 is written. The text is still a valid C expression, a unary plus.
  EXPECT_NE(out.find("  1+0 /* s.x */,\n  8+16 /* a.b */,\n  +16 /* e */\n};"), std::string::npos);
  EXPECT_NE(out.find("#define s$Px localData->states[0]\n"), std::string::npos);
}

TEST(SimCodeCGlobalData, StringParametersAreDefinedByName) {
  // A String parameter handed to a function is read by its name.
  SimCode::ModelInfo info = emptyInfo("S", "");
  info.varInfo.stringParameterCount = 2;
  info.vars.stringParameters = {simVar(id("$name"), id("name"), 0, true, "", DAE::ET_STRING{}),
                                simVar(id("$unit"), id("unit"), 1, true, "", DAE::ET_STRING{})};
  const std::string out = render(SimCodeC::globalData(Tpl::emptyTxt(), info));
  // String parameters live in a separate array, so their macros go through
  // stringVariables.parameters. Their indices start at 0 there, independent of the indices of the
  // numeric parameters.
  EXPECT_NE(out.find("#define $name localData->stringVariables.parameters[0]\n"
                     "#define $unit localData->stringVariables.parameters[1]\n"),
            std::string::npos)
      << out;
}

TEST(SimCodeCGlobalData, CodeTemplatesAndMarkers) {
  struct Case {
    DAE::ExpType type;
    bool discrete;
    const char* text;
  };
  // The expected text is the type's code, a plus sign and the mark for discrete, 16 or 0. A
  // discrete Real gives 1+16 and a continuous Integer 4+0, so the mark depends on the flag alone
  // and not on the type.
  const std::vector<Case> cases = {{DAE::ET_REAL{}, false, "1+0"},
                                   {DAE::ET_REAL{}, true, "1+16"},
                                   {DAE::ET_STRING{}, false, "2+0"},
                                   {DAE::ET_INT{}, false, "4+0"},
                                   {DAE::ET_BOOL{}, true, "8+16"},
                                   {DAE::ET_ENUM{}, true, "+16"}};
  for (const Case& c : cases) {
    // The two templates append to the text they are handed, so the result of one step is passed to
    // the next: for a discrete Boolean the text grows from 8 to 8+ to 8+16.
    Tpl::Text t = SimCodeC::globalDataAttrInt(Tpl::emptyTxt(), c.type);
    t = SimCodeC::globalDataDiscAttrInt(Tpl::writeStr(t, "+"), c.discrete);
    EXPECT_EQ(render(t), c.text);
  }
  EXPECT_EQ(render(SimCodeC::globalDataBoolInt(Tpl::emptyTxt(), true)), "1");
  EXPECT_EQ(render(SimCodeC::globalDataBoolInt(Tpl::emptyTxt(), false)), "0");
  // A wildcard is neither a plain nor a qualified name. Both functions then give a fixed marker
  // word instead of failing, and the two markers differ, so the output tells which function met
  // it.
  EXPECT_EQ(SimCodeC::declaredNameLiteral(DAE::WILD{}), "CREF_NOT_IDENT");
  EXPECT_EQ(SimCodeC::declaredNameComment(DAE::WILD{}), "CREF_NOT_IDENT_OR_QUAL");
  // Each end-of-comment pair is split, also when two follow one another. The literal form below
  // has other needs: it escapes the quote and the backslash, and leaves apostrophes alone.
  EXPECT_EQ(SimCodeC::declaredNameComment(id("'*/*/'")), "'* /* /'");
  EXPECT_EQ(SimCodeC::declaredNameLiteral(id("'a\"\\b'")), "'a\\\"\\\\b'");
}

TEST(SimCodeCGlobalData, ArrayFirstElementHasTwoMacroLines) {
  // The index 3 is the element's slot in the array named by the last argument of the call below.
  // The array's name and its first element must both lead to that slot, so that code naming the
  // whole array a finds where a starts.
  const SimCode::SimVar v = simVar(id("a_1"), id("a", {ix(1)}), 3, false, "", DAE::ET_REAL{}, false, id("a"));
  EXPECT_EQ(render(SimCodeC::globalDataVarDefine(Tpl::emptyTxt(), v, "algebraics")),
            "#define a localData->algebraics[3]\n#define a_1 localData->algebraics[3]");
}

// --- makefile ---------------------------------------------------------------

SimCode::SimCode makefileModel(const std::string& name, const std::string& dir, std::vector<std::string> libs) {
  // Only the two parts that the makefile tests vary are filled in; the rest of the model stays
  // value-initialized.
  SimCode::SimCode s{};
  s.modelInfo = emptyInfo(name, dir);
  // The settings go by position: C compiler, C++ compiler, linker, the suffixes of programs and of
  // shared libraries, the home directory, compiler flags, linker flags and libraries. The home
  // directory is given bare, and the template adds /include and /lib to it.
  s.makefileParams = SimCode::MAKEFILE_PARAMS{"gcc",  "g++",         "gcc -shared -export-dynamic",
                                              ".exe", ".dll",        "/opt/H",
                                              "-msse2 -mfpmath=sse ${MODELICAUSERCFLAGS}", "-lc_runtime",
                                              std::move(libs)};
  return s;
}

// The part of the makefile that is the same for the cases below. It must be kept in step with the
// settings in makefileModel: changing a flag there changes this text too.
const std::string makefileHead =
    "# Makefile generated by Kestova\n\nCC=gcc\nCXX=g++\nLINK=gcc -shared -export-dynamic\nEXEEXT=.exe\n"
    "DLLEXT=.dll\nCFLAGS= -I\"/opt/H/include\" -msse2 -mfpmath=sse ${MODELICAUSERCFLAGS}\n"
    "LDFLAGS= -L\"/opt/H/lib\" -lc_runtime\n\n";

TEST(SimCodeCMakefile, WorkedExamples) {
  struct Case {
    std::string name, dir;
    std::vector<std::string> libs;
    std::string tail;
  };
  // An empty directory leaves out both the -I and the -L option, but the blank around the missing
  // -L stays, hence two blanks before -lsim. The libraries come last, joined by blanks, and with
  // none the line ends in a blank. In the last case make first turns $$ into $, so the shell
  // receives \$ and takes the dollar sign literally; backquote, quote and backslash need only a
  // backslash for the shell.
  const std::vector<Case> cases = {
      {"M", "", {}, ".PHONY: M\nM: M.cpp\n\t $(CXX) $(CFLAGS) -I. -o M$(EXEEXT) M.cpp  -lsim $(LDFLAGS) -lf2c ${SENDDATALIBS} "},
      {"M", "C:/work", {"ext1", "ext2"},
       ".PHONY: M\nM: M.cpp\n\t $(CXX) $(CFLAGS) -I. -I\"C:/work\" -o M$(EXEEXT) M.cpp -L\"C:/work\" -lsim $(LDFLAGS) -lf2c "
       "${SENDDATALIBS} ext1 ext2"},
      {"P.M", "", {},
       ".PHONY: P.M\nP.M: P.M.cpp\n\t $(CXX) $(CFLAGS) -I. -o P.M$(EXEEXT) P.M.cpp  -lsim $(LDFLAGS) -lf2c "
       "${SENDDATALIBS} "},
      // A directory that would run commands in sh or make is escaped for both.
      {"M", "d`touch PWNED`x\"$(X)\\", {},
       ".PHONY: M\nM: M.cpp\n\t $(CXX) $(CFLAGS) -I. -I\"d\\`touch PWNED\\`x\\\"\\$$(X)\\\\\" -o M$(EXEEXT) M.cpp "
       "-L\"d\\`touch PWNED\\`x\\\"\\$$(X)\\\\\" -lsim $(LDFLAGS) -lf2c ${SENDDATALIBS} "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render(SimCodeC::makefile(Tpl::emptyTxt(), makefileModel(c.name, c.dir, c.libs))), makefileHead + c.tail);
  }
}

// The program of a build named by a file prefix is the prefix's, built from
// the prefix's file.
TEST(SimCodeCMakefile, StemNamesTargetAndFile) {
  // The third argument replaces the model's name in the target, the program and the source file.
  // P.M appears nowhere in the expected rule.
  const std::string out = render(SimCodeC::makefile(Tpl::emptyTxt(), makefileModel("P.M", "", {}), "T"));
  EXPECT_EQ(out, makefileHead + ".PHONY: T\nT: T.cpp\n\t $(CXX) $(CFLAGS) -I. -o T$(EXEEXT) T.cpp  -lsim $(LDFLAGS) -lf2c "
                               "${SENDDATALIBS} ");
}

TEST(SimCodeCMakefile, SettingEndingInNewLineTakesNoEmptyLine) {
  SimCode::SimCode s = makefileModel("M", "", {});
  // The setting brings its own line end. The template must not add a second one, so CXX has to
  // follow on the very next line.
  s.makefileParams.ccompiler = "gcc\n";
  const std::string out = render(SimCodeC::makefile(Tpl::emptyTxt(), s));
  EXPECT_NE(out.find("\nCC=gcc\nCXX=g++\n"), std::string::npos) << out;
}

TEST(SimCodeCMakefile, LineBreakInDirectoryFails) {
  // The queue outlives a single test. Emptying it first makes sure that the message found below
  // comes from this call and not from an earlier test.
  ErrorQueue::clearMessages();
  // A make recipe is one line, so a line break in the directory cannot be carried by quoting as
  // the other special characters are. The template gives up with Failure and leaves the reason in
  // the error queue.
  EXPECT_THROW(SimCodeC::makefile(Tpl::emptyTxt(), makefileModel("M", "a\nb", {})), Failure);
  const std::string msgs = ErrorQueue::printMessagesStr();
  EXPECT_NE(msgs.find("makefile: line break in the model's directory"), std::string::npos) << msgs;
}

}  // namespace

namespace {

// --- record declarations ----------------------------------------------------

SimCode::Variable field(const std::string& n, DAE::ExpType t) { return SimCode::FUNCTION_VARIABLE{id(n), t, {}, {}}; }

// Builds the two-part path a.b. In generated text such a path shows with an underscore in C names,
// Q_S, and with a dot in the descriptive string, P.R.
Absyn::Path qpath(const std::string& a, const std::string& b) { return Absyn::QUALIFIED{a, Absyn::IDENT{b}}; }

TEST(SimCodeCRecords, Declarations) {
  struct Case {
    SimCode::RecordDeclaration decl;
    std::string text;
  };
  // The struct takes its C name from the first argument as given, while the dotted string comes
  // from the path, so My_R keeps its single underscore there. An array field becomes integer_array
  // whatever its size 3. A record without fields still gets its struct and description, and a
  // declaration of field names alone writes nothing.
  const std::vector<Case> cases = {
      {SimCode::RECORD_STRUCT{"P_R", qpath("P", "R"),
                              {field("x", DAE::ET_REAL{}), field("n", tArr(DAE::ET_INT{}, {3}))}},
       "struct P_R {\n  modelica_real x;\n  integer_array n;\n};\n"
       "const char* P_R__desc__fields[] = {\"x\",\"n\"};\n"
       "struct record_description P_R__desc = {\n  \"P_R\", /* package_record__X */\n"
       "  \"P.R\", /* package.record_X */\n  P_R__desc__fields\n};"},
      {SimCode::RECORD_STRUCT{"P_My__R", qpath("P", "My_R"), {}},
       "struct P_My__R {\n};\nconst char* P_My__R__desc__fields[] = {};\n"
       "struct record_description P_My__R__desc = {\n  \"P_My__R\", /* package_record__X */\n"
       "  \"P.My_R\", /* package.record_X */\n  P_My__R__desc__fields\n};"},
      {SimCode::RECORD_FIELD_NAMES{qpath("P", "R"), {"a"}}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(render(SimCodeC::recordDeclaration(Tpl::emptyTxt(), c.decl)), c.text);
}

TEST(SimCodeCRecords, RecordFieldIsAStruct) {
  // A field whose type is itself a record. The type carries the path Q.S, and the declaration must
  // name it as struct Q_S.
  const DAE::ExpType q = DAE::ET_COMPLEX{qpath("Q", "S"), {}, ClassInf::RECORD{qpath("Q", "S")}};
  const std::string out = render(SimCodeC::recordDeclaration(
      Tpl::emptyTxt(), SimCode::RECORD_STRUCT{"P_R", qpath("P", "R"), {field("s", q)}}));
  // The first 30 characters are exactly the struct up to its closing brace; the description that
  // follows is covered by the test above.
  EXPECT_EQ(out.substr(0, 30), "struct P_R {\n  struct Q_S s;\n}");
}

}  // namespace

namespace {

// --- data-structure, name, input and output functions -----------------------

TEST(SimCodeCDataStruc, GetNameInputOutputAndSetLocalData) {
  SimCode::ModelInfo info = emptyInfo("M", "");
  // Without variables only the fallback is left, an empty string for a pointer that matches
  // nothing.
  EXPECT_EQ(render(SimCodeC::functionGetName(Tpl::emptyTxt(), info)),
            "const char* getName(double* ptr)\n{\n  return \"\";\n}");
  // The indices 4 and 2 differ from the list positions on purpose: the subscripts expected in
  // getName are the variables' own indices.
  info.vars.states = {simVar(id("x"), id("x"), 4)};
  info.vars.parameters = {simVar(id("p"), qual("a", id("p")), 2)};
  // For inputs it is the other way round. The indices 7 and 3 do not show up in input_function,
  // where u reads inputVars[0] and w inputVars[1]: the slots are counted by position in the list,
  // so the order of the list is part of the interface.
  info.vars.inputs = {simVar(id("u"), id("u"), 7), simVar(id("w"), id("w"), 3)};
  info.vars.outputs = {simVar(id("y"), id("y"), 5)};
  // Inputs and outputs are filled in as well, yet they get no branch. The lookup compares
  // addresses, which works because x and p are macros for slots in localData.
  EXPECT_EQ(render(SimCodeC::functionGetName(Tpl::emptyTxt(), info)),
            "const char* getName(double* ptr)\n{\n  if (&x == ptr) return state_names[4];\n"
            "  if (&p == ptr) return param_names[2];\n  return \"\";\n}");
  EXPECT_EQ(render(SimCodeC::functionInput(Tpl::emptyTxt(), info)),
            "int input_function()\n{\n  u = localData->inputVars[0];\n  w = localData->inputVars[1];\n"
            "  return 0;\n}");
  EXPECT_EQ(render(SimCodeC::functionOutput(Tpl::emptyTxt(), info)),
            "int output_function()\n{\n  localData->outputVars[0] = y;\n  return 0;\n}");
  EXPECT_EQ(render(SimCodeC::functionSetLocalData(Tpl::emptyTxt())),
            "void setLocalData(DATA* data)\n{\n  localData = data;\n}");
}

TEST(SimCodeCDataStruc, InitializeAndFreeWithExternalObjects) {
  const std::string none = render(SimCodeC::functionInitializeDataStruc(Tpl::emptyTxt(), SimCode::EXT_OBJ_INFO{}));
  EXPECT_EQ(none.substr(0, 60), "DATA* initializeDataStruc(DATA_FLAGS flags)\n{\n\n  DATA* retur");
  // localData has to be set before the constructors run, because the names of external objects are
  // used as plain variables there. With no external objects nothing stands between this line and
  // the closing brace.
  const std::string tail = "    setLocalData(returnData); /* must be set since used by constructors*/\n  }\n"
                           "  return returnData;\n}";
  EXPECT_EQ(none.substr(none.size() - tail.size()), tail);
  EXPECT_NE(none.find("  if(flags & ALGEBRAICS && returnData->nAlgebraic) {\n"
                      "    returnData->algebraics = (double*) malloc(sizeof(double)*returnData->nAlgebraic);\n"),
            std::string::npos);
  EXPECT_NE(none.find("    returnData->oldAlgebraics2 = 0;\n    returnData->stringVariables.algebraics = 0;\n  }\n\n"),
            std::string::npos);
  EXPECT_NE(none.find("  /*   names   */\n  if(flags & MODELNAME) {\n    returnData->modelName = model_name;\n"),
            std::string::npos);

  SimCode::ExtObjInfo ext;
  // The alias r is a second name for the object q. Its assignment has to come after the
  // constructors, otherwise it would copy a value that is not there yet.
  ext.constructors = {{id("o"), "makeO", {}}, {id("q"), "makeQ", {ic(2), rc(1.5)}}};
  ext.aliases = {{id("r"), id("q")}};
  // Destructors are listed for the two constructed objects only, not for the alias r. A destructor
  // for r would free the object of q a second time.
  ext.destructors = {{"freeO", id("o")}, {"freeQ", id("q")}};
  const std::string with = render(SimCodeC::functionInitializeDataStruc(Tpl::emptyTxt(), ext));
  EXPECT_NE(with.find("constructors*/\n    o = makeO();\n    q = makeQ(2, 1.5);\n    r = q;\n  }\n"),
            std::string::npos)
      << with;
  const std::string freed = render(SimCodeC::functionDeInitializeDataStruc(Tpl::emptyTxt(), ext));
  EXPECT_NE(freed.find("  if(flags & OUTPUTVARS && data->outputVars) {\n    free(data->outputVars);\n"
                       "    data->outputVars = 0;\n  }\n\n"),
            std::string::npos);
  // The destructors run before extObjs is released, since they read the objects' handles from that
  // array. Setting the pointer to zero afterwards makes a second call skip the block, because its
  // condition tests the pointer.
  const std::string freeTail = "    data->initialResiduals = 0;\n  }\n  if (flags & EXTERNALVARS && data->extObjs) {\n"
                               "    freeO(o);\n    freeQ(q);\n    free(data->extObjs);\n    data->extObjs = 0;\n  }\n}";
  EXPECT_EQ(freed.substr(freed.size() - freeTail.size()), freeTail);
}

}  // namespace

namespace {

// --- equation functions -----------------------------------------------------

TEST(SimCodeCEquationFunctions, FixedFramesAndEmptyLists) {
  // With no equations the memory state is still fetched and restored. The pair frames the
  // equations, so temporaries allocated between the two calls are given back at the end of the
  // function.
  EXPECT_EQ(render(SimCodeC::functionOde(Tpl::emptyTxt(), {})),
            "int functionODE()\n{\n  state mem_state;\n\n  mem_state = get_memory_state();\n\n\n"
            "  restore_memory_state(mem_state);\n\n  return 0;\n}");
  // The template takes nothing from the model, so its result is one fixed text. The model's own
  // part enters at run time through the call of functionODE.
  const std::string res = render(SimCodeC::functionDaeRes(Tpl::emptyTxt()));
  // The generated function points localData at the caller's states, time and a local array, calls
  // functionODE, and afterwards puts the three saved values back. The restoring comes before the
  // look at modelErrorCode, so it also happens when the evaluation failed. Then ires, if given,
  // becomes -1 and the error code is cleared for the next call.
  const std::string expected =
      "int functionDAE_res(double *t, double *x, double *xd, double *delta,\n"
      "                    long int *ires, double *rpar, long int* ipar)\n{\n  int i;\n  double temp_xd[NX];\n"
      "  double* statesBackup;\n  double* statesDerivativesBackup;\n  double timeBackup;\n\n"
      "  statesBackup = localData->states;\n  statesDerivativesBackup = localData->statesDerivatives;\n"
      "  timeBackup = localData->timeValue;\n  localData->states = x;\n\n"
      "  for (i=0; i<localData->nStates; i++) {\n    temp_xd[i] = localData->statesDerivatives[i];\n  }\n\n"
      "  localData->statesDerivatives = temp_xd;\n  localData->timeValue = *t;\n\n  functionODE();\n\n"
      "  /* get the difference between the temp_xd(=localData->statesDerivatives)\n"
      "     and xd(=statesDerivativesBackup) */\n  for (i=0; i < localData->nStates; i++) {\n"
      "    delta[i] = localData->statesDerivatives[i] - statesDerivativesBackup[i];\n  }\n\n"
      "  localData->states = statesBackup;\n  localData->statesDerivatives = statesDerivativesBackup;\n"
      "  localData->timeValue = timeBackup;\n\n  if (modelErrorCode) {\n    if (ires) {\n      *ires = -1;\n"
      "    }\n    modelErrorCode =0;\n  }\n\n  return 0;\n}";
  EXPECT_EQ(res, expected);
}

TEST(SimCodeCEquationFunctions, KeptKindsResidualsAndSystems) {
  // One assignment, one residual that is only a string and one real residual. The templates below
  // get the same list and pick out different kinds.
  const std::vector<SimCode::SimEqSystem> eqs = {SimCode::SIMEQ_ASSIGN{id("x"), mul(cr("a"), cr("b"))},
                                                 SimCode::SIMEQ_RESIDUAL{sc("s")},
                                                 SimCode::SIMEQ_RESIDUAL{sub(cr("x"), rc(1.0))}};
  // The assignment is left out of this function. The string residual keeps its place with the
  // value 0, so the counter still moves on and the residual x - 1.0 lands in slot 1.
  EXPECT_EQ(render(SimCodeC::functionInitialResidual(Tpl::emptyTxt(), eqs)),
            "int initial_residual()\n{\n  int i = 0;\n  state mem_state;\n\n  mem_state = get_memory_state();\n\n"
            "  localData->initialResiduals[i++] = 0;\n  localData->initialResiduals[i++] = (x - 1.0);\n\n"
            "  restore_memory_state(mem_state);\n\n  return 0;\n}");
  // The opposite choice: only the assignment is kept, and it is followed by a line that reports
  // the start value when the run is verbose.
  EXPECT_EQ(render(SimCodeC::functionInitial(Tpl::emptyTxt(), eqs)),
            "int initial_function()\n{\n\n  x = (a * b);\n\n"
            "  if (sim_verbose) { printf(\"Setting variable start value: %s(start=%f)\\n\", \"x\", x); }\n\n"
            "  return 0;\n}");
  // The system carries the number 3 and mixes an assignment with two residuals. Residuals alone
  // are numbered, so x - 1.0 becomes res[0] and z becomes res[1], although they stand second and
  // third in the list.
  const SimCode::SimEqSystem nls1 =
      SimCode::SIMEQ_NONLINEAR{3, {eqs[0], eqs[2], SimCode::SIMEQ_RESIDUAL{cr("z")}}, {id("x")}};
  const SimCode::SimEqSystem nls2 = SimCode::SIMEQ_NONLINEAR{7, {SimCode::SIMEQ_RESIDUAL{cr("y")}}, {id("y")}};
  // Equations outside the nonlinear systems give no text here. The functions are named by the
  // systems' numbers, 3 and 7, not by their positions in the list, since the caller of the solver
  // refers to them by number.
  EXPECT_EQ(render(SimCodeC::functionExtraResudials(Tpl::emptyTxt(), {eqs[0], nls1, eqs[1], nls2})),
            "void residualFunc3(int *n, double* xloc, double* res, int* iflag)\n{\n  state mem_state;\n"
            "  mem_state = get_memory_state();\n  res[0] = (x - 1.0);\n  res[1] = z;\n"
            "  restore_memory_state(mem_state);\n}\n\n"
            "void residualFunc7(int *n, double* xloc, double* res, int* iflag)\n{\n  state mem_state;\n"
            "  mem_state = get_memory_state();\n  res[0] = y;\n  restore_memory_state(mem_state);\n}");
}

// The asserts stand last in functionDAE_output2, which the runtime calls
// after functionDAE_output: after the continuous, the discrete and the
// removed equations of the instant.
TEST(SimCodeCEquationFunctions, OutputFunctionsCheckTheAssertsLast) {
  const SimCode::SimEqSystem removed = SimCode::SIMEQ_ASSIGN{id("a"), cr("b")};
  EXPECT_EQ(render(SimCodeC::functionDaeOutput(Tpl::emptyTxt(), {SimCode::SIMEQ_ASSIGN{id("y"), cr("x")}}, {removed})),
            "/* for continuous time variables */\nint functionDAE_output()\n{\n  state mem_state;\n\n"
            "  mem_state = get_memory_state();\n  y = x;\n  a = b;\n  restore_memory_state(mem_state);\n\n"
            "  return 0;\n}");
  // The message is a String and needs a temporary. Its declaration must rise to the top of the
  // function, as tmp0, while its initialization stays inside the branch and costs nothing as long
  // as the condition holds.
  const Algorithm::Statement check = Algorithm::STMT_ASSERT{cr("ok", DAE::ET_BOOL{}), sc("d too large")};
  EXPECT_EQ(render(SimCodeC::functionDaeOutput2(Tpl::emptyTxt(), {SimCode::SIMEQ_ASSIGN{id("d"), cr("y")}}, {removed},
                                                {check})),
            "/* for discrete time variables */\nint functionDAE_output2()\n{\n  state mem_state;\n"
            "  modelica_string tmp0;\n\n  mem_state = get_memory_state();\n  d = y;\n  a = b;\n"
            "  if (!(ok)) {\n    init_modelica_string(&tmp0,\"d too large\");\n    modelica_assert_failed(tmp0);\n  }\n"
            "  restore_memory_state(mem_state);\n\n  return 0;\n}");
}

TEST(SimCodeCEquationFunctions, CheckForDiscreteVarChangesSkipsHelpVarsOfNoClause) {
  // The entries are a help variable's number, its condition and a when clause, where -1 stands for
  // no clause. The second entry therefore gets no edge test, since there is no clause to start.
  const std::vector<SimCode::HelpVarInfo> help = {{0, cr("c"), 1}, {1, cr("d"), -1}};
  // The event number is offset by the number of zero crossings, so events of when clauses and
  // events of crossings do not share numbers. The closing loop compares the help variables with
  // their earlier values, including the one without a clause.
  EXPECT_EQ(render(SimCodeC::functionCheckForDiscreteVarChanges(Tpl::emptyTxt(), help, {id("n")})),
            "int checkForDiscreteVarChanges()\n{\n  int needToIterate = 0;\n\n"
            "  if (edge(localData->helpVars[0])) AddEvent(1 + localData->nZeroCrossing);\n\n"
            "  if (change(n)) { needToIterate = 1; }\n\n"
            "  for (long i = 0; i < localData->nHelpVars; i++) {\n    if (change(localData->helpVars[i])) {\n"
            "      needToIterate=1;\n    }\n  }\n\n  return needToIterate;\n}");
  // Updating is independent of clauses: both help variables get the value of their condition, also
  // the one marked -1.
  const std::string upd = render(SimCodeC::functionUpdateDepend(Tpl::emptyTxt(), {}, help));
  EXPECT_NE(upd.find("  localData->helpVars[0] = c;\n  localData->helpVars[1] = d;\n\n"), std::string::npos) << upd;
}

}  // namespace

namespace {

// --- the whole template road: zub, the build of the three files, the run -----

std::string readAll(const std::filesystem::path& p) {
  // A file that cannot be opened gives an empty string and no exception. Callers then fail on the
  // text they look for, or print an empty log.
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One script simulates every model on the template road, in a directory
// whose name would run a command in an unquoted recipe; the tests read its
// replies.
class TemplateRoad : public testing::Test {
 protected:
  // These three are filled once for the whole suite and only read by the tests. An empty dir means
  // that no run took place, and SetUp skips the tests on that sign; dir must therefore stay unset
  // until the checks for the program have passed.
  static inline std::filesystem::path dir;
  static inline std::vector<std::string> replies;
  static inline bool ran = false;

  static void SetUpTestSuite() {
    // Both variables are needed: the build directory for the program zub and the source directory
    // for the bouncing ball example. If one is missing, or the program is, the function returns
    // before it touches the disk.
    const char* build = std::getenv("ZUB_BUILD_DIR");
    const char* source = std::getenv("ZUB_SOURCE_DIR");
    if (!build || !source || !std::filesystem::exists(std::filesystem::path(build) / "bin" / "zub")) return;
    // The process number keeps test programs that run at the same time in separate directories. A
    // leftover directory with the same number is removed first, so old results cannot be taken for
    // new ones.
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("zub_tplroad_" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    dir = base / "d`touch PWNED`x";
    std::filesystem::create_directories(dir);
    // The stream is a temporary that is destroyed at the end of this statement, which writes out
    // and closes the file before the program is started. The models cover one feature or a few
    // each, with values at the end time that can be worked out by hand.
    std::ofstream(dir / "m.mo") << R"(model Decay
  Real x(start = 1, fixed = true);
equation
  der(x) = -x;
end Decay;
model Inner
  Real x(start = 2, fixed = true) "a state
in a component";
equation
  der(x) = -2 * x;
end Inner;
model Comp
  Inner s;
end Comp;
function sq
  input Real a;
  output Real b;
algorithm
  b := a * a;
end sq;
model Loops
  Real x, y, z;
equation
  x + y = 3;
  x - y = 1;
  sq(z) + z = 2 + 0 * time;
end Loops;
model IfEvent
  Real x(start = 0, fixed = true);
equation
  der(x) = if time < 0.5 then 1 else -1;
end IfEvent;
model WhenAlg
  Integer n(start = 0, fixed = true);
  Real x(start = 0, fixed = true);
equation
  der(x) = 1;
algorithm
  when x > 0.25 then
    n := pre(n) + 1;
  end when;
end WhenAlg;
type E = enumeration(a, b, c);
model EnumStr
  parameter E e = E.c;
  parameter String s = "q\"x";
  E f;
  E g;
  Real y;
equation
  f = if time < 0.5 then E.a else E.b;
  y = if e > E.b then 7 else 3;
algorithm
  when time > 0.3 then
    g := E.c;
  end when;
end EnumStr;
function ext_add
  input Real a;
  input Real b;
  output Real c;
external "C" c = ext_add(a, b) annotation(Include = "double ext_add(double a, double b) { return a + b; }");
end ext_add;
model Ext
  Real y;
equation
  y = ext_add(time, 2);
end Ext;
model Events
  Integer n(start = 0, fixed = true);
  Integer k(start = 0, fixed = true);
equation
  when sample(0.1, 0.25) then
    n = pre(n) + 1;
  end when;
  when initial() then
    k = 5;
  end when;
end Events;
function sumsq
  input Real state[:];
  output Real s;
algorithm
  s := sum(sq(state[j]) for j in 1:size(state, 1));
end sumsq;
model Reduce
  Real y;
equation
  y = sumsq({1, 2, time});
end Reduce;
package PC
  record R
    Real a;
    Real b[2];
  end R;
  constant Real k[3] = {1, 2, 4};
  constant R recs[2] = {R(1, {2, 3}), R(4, {5, 6})};
  function rsum
    input R r;
    output Real s;
  algorithm
    s := r.a + r.b[2];
  end rsum;
  function pick
    input Integer i;
    output Real y;
  algorithm
    y := k[i] + recs[i].a + rsum(recs[i]);
  end pick;
end PC;
model PackConst
  PC.R r(a = 2, b = {3, time});
  Real y;
  Real z;
equation
  y = PC.pick(2);
  z = PC.rsum(r);
end PackConst;
function bound
  input Real x;
  output Real y;
protected
  Real a[2] = {x, 2 * x};
  Real b = a[2] + 1;
algorithm
  y := b;
end bound;
record St
  Real p;
  Real T;
end St;
function stf
  input St s;
  output Real y;
algorithm
  y := s.p * s.T;
end stf;
model Med
  Real p;
  Real T;
  Real h;
end Med;
model Bindings
  Med m(p = 2, T = time, h = 0);
  Real y;
  Real z;
equation
  y = bound(time);
  z = stf(m);
end Bindings;
model Quoted
  Real 'a*/b'(start = 3, fixed = true);
equation
  der('a*/b') = 0;
end Quoted;
model StartParam
  parameter Real f = 4;
  parameter Real l(start = 2 * f);
  parameter Real a = l + 1;
  Real y;
equation
  y = a + 0 * time;
end StartParam;
model NextTime
  discrete Real next(start = 0.1);
  Integer count(start = 0);
algorithm
  when time >= pre(next) then
    count := count + 1;
    next := next + 0.25;
  end when;
end NextTime;
model Gain
  parameter Real k;
  Real y;
equation
  y = k * time;
end Gain;
model ElseWhen
  Real x(start = 0, fixed = true);
  Integer mode(start = 0);
  discrete Real last(start = -1);
  Integer c(start = 0);
equation
  der(x) = 1;
  when x > 0.3 then
    mode = 1;
    last = time;
  elsewhen x > 0.6 then
    mode = 2;
    last = 10 * time;
  end when;
  when x > 0.5 then
    c = pre(c) + 1;
  elsewhen x > 0.7 then
    c = pre(c) + 10;
  end when;
end ElseWhen;
model WhenOrder
  Real x(start = 0, fixed = true);
  discrete Real a(start = 0);
  discrete Real b(start = 0);
  discrete Real c(start = 0);
  discrete Real e(start = 0);
  Real y;
equation
  der(x) = 1;
  y = 4 * a;
  when x > 0.5 then
    e = y + 1;
  end when;
  when x > 0.5 then
    b = 2 * a;
    a = time;
  end when;
  when x > 0.5 then
    c = b + 1;
  end when;
end WhenOrder;
model Asserts
  parameter Integer c = 0 "the check that may fail: 1 or 2";
  Integer i;
  Integer x = 2;
  Real u(start = 0, fixed = true);
  Real y;
  Real v(start = 300, fixed = true);
  Real w;
  Integer k;
equation
  i = rem(27, 6);
  assert(i == 3, "i is not 3");
  assert(x == 2, "x is not 2");
  der(u) = 1;
  y = u;
  assert(c <> 1 or y < 0.9995, "y too large");
  der(v) = -v;
  w = v;
  assert(w > 100, "w too small");
  k = integer(10 * time);
  assert(c <> 2 or k < 5, "k reached 5");
end Asserts;
model BoundChain
  parameter Real a(start = 2);
  parameter Real b(start = 2 * a);
  parameter Real r = 3 / a + b;
  Gain g(k = r);
end BoundChain;
)";
    const std::string bb = std::string(source) + "/examples/BouncingBall.mo";
    // The order of the val calls is a contract with the expected lists in
    // ModelsSimulateWithAnalyticValues: replies are matched by position, not by variable. Adding a
    // val in the middle means adding its number at the same place there. EnumStr, for example,
    // asks for y, f at 1.0, f at 0.2 and g, in that order.
    std::ofstream(dir / "s.mos") << "loadFile(\"" << (dir / "m.mo").string() << "\");\nloadFile(\"" << bb << "\");\n"
        "simulate(Decay, stopTime=1); val(x, 1.0);\n"
        "simulate(Comp, stopTime=1); val(s.x, 1.0);\n"
        "simulate(Loops, stopTime=1); val(x, 1.0); val(y, 1.0); val(z, 1.0);\n"
        "simulate(IfEvent, stopTime=1); val(x, 1.0);\n"
        "simulate(WhenAlg, stopTime=1); val(n, 1.0);\n"
        "simulate(EnumStr, stopTime=1); val(y, 1.0); val(f, 1.0); val(f, 0.2); val(g, 1.0);\n"
        "simulate(Ext, stopTime=1); val(y, 1.0);\n"
        "simulate(Events, stopTime=1); val(n, 1.0); val(k, 1.0);\n"
        "simulate(Reduce, stopTime=1); val(y, 1.0);\n"
        "simulate(PackConst, stopTime=1); val(y, 1.0); val(z, 1.0);\n"
        "simulate(Bindings, stopTime=1); val(y, 1.0); val(z, 1.0);\n"
        "simulate(Quoted, stopTime=1); val('a*/b', 1.0);\n"
        "simulate(StartParam, stopTime=1); val(y, 1.0);\n"
        "simulate(NextTime, stopTime=1); val(count, 0.05); val(count, 0.5); val(next, 0.5); val(count, 1.0);\n"
        "simulate(BoundChain, stopTime=1); val(g.y, 1.0);\n"
        "simulate(ElseWhen, stopTime=1); val(mode, 0.5); val(mode, 1.0); val(last, 1.0); val(c, 1.0);\n"
        "simulate(WhenOrder, stopTime=1); val(a, 1.0); val(b, 1.0); val(c, 1.0); val(e, 1.0);\n"
        "simulate(Asserts, stopTime=1); val(i, 1.0); val(k, 1.0); val(w, 1.0);\n"
        "simulate(BouncingBall, stopTime=3); val(h, 1.0); val(v, 1.0); val(vNew, 1.0);\n";
    // Single quotes keep this shell from running the backquotes in the directory's name, so a
    // command started from that name could only come from the generated makefile. The error output
    // goes into the same file, and failed assertions print it.
    const std::string cmd = "cd '" + dir.string() + "' && VORAZAZOVAV='" + build + "' '" + build +
                            "/bin/zub' +d=tplmode s.mos > out.txt 2>&1";
    // A result of 0 means that the shell ended with exit status 0. The replies are split into
    // lines in either case, and the tests check ran before they use them.
    ran = std::system(cmd.c_str()) == 0;
    std::istringstream in(readAll(dir / "out.txt"));
    for (std::string line; std::getline(in, line);) replies.push_back(line);
  }
  static void TearDownTestSuite() {
    // The directory d... sits inside a base directory made for this process, so the parent is
    // removed. Without a run dir is empty and there is nothing to delete; the check also keeps an
    // empty path from reaching remove_all.
    if (!dir.empty()) std::filesystem::remove_all(dir.parent_path());
  }
  void SetUp() override {
    if (dir.empty()) GTEST_SKIP() << "zub is not built";
  }
  // The number that follows the result record of the model's run.
  static std::vector<double> values(const std::string& model, size_t n) {
    std::vector<double> out;
    for (size_t i = 0; i < replies.size(); ++i) {
      if (replies[i].find("\"" + model + "_res.plt\"") == std::string::npos) continue;
      for (size_t k = i + 2; k < replies.size() && out.size() < n; ++k) out.push_back(std::atof(replies[k].c_str()));
    }
    return out;
  }
};

TEST_F(TemplateRoad, ModelsSimulateWithAnalyticValues) {
  ASSERT_TRUE(ran) << readAll(dir / "out.txt");
  struct Case {
    const char* model;
    std::vector<double> expected;
  };
  // Some of the sums at time 1: Loops has x + y = 3 and x - y = 1, so 2 and 1, and z * z + z = 2
  // gives 1. Reduce is 1 + 4 + 1. PackConst takes k[2] = 2, recs[2].a = 4 and rsum = 4 + 6,
  // together 16, and z = 2 + 1. Bindings has a = {1, 2} and b = 3. StartParam has l = 8 and a = 9.
  const std::vector<Case> cases = {
      {"Decay", {std::exp(-1.0)}},
      {"Comp", {2 * std::exp(-2.0)}},          // a state inside a component: s.x
      {"Loops", {2.0, 1.0, 1.0}},              // a linear and a nonlinear loop with sq of the functions file
      {"IfEvent", {0.0}},                      // the if-expression's event at 0.5
      {"WhenAlg", {1.0}},                      // a when statement in an algorithm
      {"EnumStr", {7.0, 2.0, 1.0, 3.0}},       // an enumeration's relation, assignments, outputs; a String parameter
      {"Ext", {3.0}},                          // an external C function with Include
      {"Events", {4.0, 5.0}},                 // sample() at 0.1, 0.35, 0.6, 0.85; when initial()
      {"Reduce", {6.0}},                       // a sum over a range calling sq, in a function with an input "state"
      // package constants (an array, an array of records) read in functions;
      // a record variable of the model passed to a function
      {"PackConst", {16.0, 3.0}},
      // local variables of a function declared with values; a model
      // instance given for a record input
      {"Bindings", {3.0, 2.0}},
      {"Quoted", {3.0}},                       // a quoted name holding "*/"
      {"StartParam", {9.0}},                   // a binding reads an unbound parameter's start value
      // A when statement of an algorithm solving several variables acts once
      // per event (0.1, 0.35, 0.6, 0.85), never at the start or in a root search.
      {"NextTime", {0.0, 2.0, 0.6, 4.0}},
      // g.k = r computed after r = 3 / a + b and b = 2 a (an unbound
      // parameter's start value), whatever the order of the list.
      {"BoundChain", {5.5}},
      {"ElseWhen", {1.0, 2.0, 6.0, 11.0}},     // each else-when part acts when its own condition rises
      // When equations of one instant read each other's new values, also
      // through an equation (e = y + 1, y = 4 a).
      {"WhenOrder", {0.5, 1.0, 2.0, 3.0}},
      // The asserts read the discrete values (i, x, k) and the removed
      // equations' (y = u, w = v) of the instant: none fails.
      {"Asserts", {3.0, 10.0, 300 * std::exp(-1.0)}},
      {"BouncingBall", {0.22506, -2.27994, 3.10061}},
  };
  // More worked values: NextTime has seen the events at 0.1 and 0.35 by 0.5, so count is 2 and
  // next 0.1 + 2 * 0.25 = 0.6. In ElseWhen the second branches act later in the run, giving last =
  // 10 * 0.6 and c = 1 + 10. WhenOrder has a = 0.5, b = 2 * 0.5, c = 1 + 1 and e = 4 * 0.5 + 1.
  // BoundChain has b = 4 and r = 1.5 + 4.
  for (const Case& c : cases) {
    const std::vector<double> got = values(c.model, c.expected.size());
    // A missing reply is fatal here, because the loop below indexes both lists. The whole log is
    // printed, since the cause is usually a message of the compiler or of the run.
    ASSERT_EQ(got.size(), c.expected.size()) << c.model << "\n" << readAll(dir / "out.txt");
    // The tolerance leaves room for the integrator's error and for event times that are located
    // only approximately.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-3) << c.model << " " << i;
  }
  // The name of the directory contains a touch command. If some step had left the backquotes
  // unquoted, the file PWNED would have appeared in that step's working directory; both the model
  // directory and its parent are looked at.
  EXPECT_FALSE(std::filesystem::exists(dir / "PWNED"));
  EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "PWNED"));
}

// The violated asserts end the run with their text: the parameter c of the
// initial-values file picks the check that may fail.
TEST_F(TemplateRoad, ViolatedAssertsEndTheRun) {
  ASSERT_TRUE(ran) << readAll(dir / "out.txt");
  // Works on the Asserts program that the suite's setup has already built. With c = 1 the
  // assertion y < 0.9995 breaks shortly before the end, since y equals the time; with c = 2 the
  // one on k breaks at 0.5, when 10 * time reaches 5. With c = 0, as in the test above, neither
  // can fail.
  testsupport::expectViolatedAssertsEndTheRun(dir);
}

TEST_F(TemplateRoad, TheModelFileIsTheTemplateRoads) {
  const std::string bb = readAll(dir / "BouncingBall.cpp");
  // rfind with position 0 can match only at the very start, so this says that the file begins with
  // the header line.
  EXPECT_EQ(bb.rfind("// Simulation code for BouncingBall generated by the Kestova Compiler.\n\n", 0), 0u);
  EXPECT_NE(bb.find("\n#define NG 2\n"), std::string::npos);
  const size_t onlyZc = bb.find("int function_onlyZeroCrossings(");
  // The model has no delay calls, so the function for delayed values appears in its form that does
  // nothing. The text is searched with its blank lines, which also fixes the spacing between the
  // sections.
  const size_t stored = bb.find("\n\n// New runtime function. What should it do?\nint function_storeDelayed()\n{\n  return 0;\n}\n\n");
  const size_t when = bb.find("int function_when(int i)");
  // Checks the order of the three functions in the file, not only their presence. The offsets are
  // printed when it fails.
  EXPECT_TRUE(onlyZc < stored && stored < when) << onlyZc << " " << stored << " " << when;
  // The block after the included functions file is empty because this model has no external
  // functions to declare there.
  EXPECT_NE(bb.find("#include \"BouncingBall_functions.cpp\"\n\nextern \"C\" {\n}\n\n"), std::string::npos);
  // The mends: the directory and the comment as C literals, the quoted name
  // unable to close its comment.
  const std::string comp = readAll(dir / "Comp.cpp");
  EXPECT_NE(comp.find("const char* state_names[1] = {\"s.x\"};"), std::string::npos);
  EXPECT_NE(comp.find("const char* state_comments[1] = {\"a state\\nin a component\"};"), std::string::npos);
  // Backquotes mean nothing in a C literal, so the directory appears there unchanged. In the
  // makefile the same name needs a backslash before each backquote, as checked below.
  EXPECT_NE(comp.find("const char *model_dir=\"" + dir.string() + "\";"), std::string::npos);
  EXPECT_NE(readAll(dir / "Quoted.cpp").find("/* 'a* /b' */"), std::string::npos);
  EXPECT_NE(readAll(dir / "Comp.makefile").find("-L\"" + std::string(dir.parent_path()) + "/d\\`touch PWNED\\`x\""),
            std::string::npos);
}

}  // namespace

namespace {

// --- the functions file -----------------------------------------------------

TEST(SimCodeCFunctionsFile, EmptyListIsTheFrame) {
  // The outer extern block wraps the file and an inner one wraps the header part, each under its
  // own test for C++. With no functions both parts are empty, but the guards and the markers
  // remain.
  EXPECT_EQ(render(SimCodeC::functionsFile(Tpl::emptyTxt(), {})),
            "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n/* Header */\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
            "#ifdef __cplusplus\n}\n#endif\n/* End Header */\n\n/* Body */\n/* End Body */\n\n#ifdef __cplusplus\n}\n"
            "#endif");
}

TEST(SimCodeCFunctionsFile, HeaderNumbersOutputsAndShowsArrayDimensions) {
  const SimCode::Variable a{id("a"), DAE::ET_REAL{}, std::nullopt, {}};
  const SimCode::Variable y{id("y"), DAE::ET_REAL{}, std::nullopt, {}};
  // The type gives the sizes 3 and unknown, and the list of dimension expressions gives 3 and n.
  // The comment expected in the struct reads m[3, :], so an unknown size shows as a colon and the
  // name n does not appear.
  const SimCode::Variable m{id("m"), tArr(DAE::ET_REAL{}, {3, std::nullopt}), std::nullopt, {ic(3), cr("n")}};
  // Outputs are numbered from 1, and each number has a macro and a struct field: y is targ1 and m
  // is targ2. A change in the order of the outputs changes which field a caller reads.
  EXPECT_EQ(render(SimCodeC::functionHeader(Tpl::emptyTxt(), "P_f", {a}, {y, m})),
            "#define P_f_rettype_1 targ1\n#define P_f_rettype_2 targ2\ntypedef struct P_f_rettype_s\n{\n"
            "  modelica_real targ1; /* y */\n  real_array targ2; /* m[3, :] */\n} P_f_rettype;\n\nDLLExport\n"
            "int in_P_f(type_description * inArgs, type_description * outVar);\n\nDLLExport\n"
            "P_f_rettype _P_f(modelica_real a);");
  // A function without outputs still gets its result struct, with no fields, so wrapper and caller
  // keep the same shape as for other functions.
  EXPECT_EQ(render(SimCodeC::functionHeader(Tpl::emptyTxt(), "g", {}, {})),
            "typedef struct g_rettype_s\n{\n} g_rettype;\n\nDLLExport\n"
            "int in_g(type_description * inArgs, type_description * outVar);\n\nDLLExport\ng_rettype _g();");
}

TEST(SimCodeCFunctionsFile, BodyCountsTemporariesFromOneAndCopiesOutputsOnOneLine) {
  const SimCode::Variable a{id("a"), DAE::ET_REAL{}, std::nullopt, {}};
  const SimCode::Variable y{id("y"), DAE::ET_REAL{}, std::nullopt, {}};
  const SimCode::Variable z{id("z"), DAE::ET_REAL{}, std::nullopt, {}};
  const std::vector<Algorithm::Statement> stmts = {
      Algorithm::STMT_ASSIGN{DAE::ET_REAL{}, cr("y"), mul(cr("a"), cr("a"))}};
  // The inputs and outputs are listed twice, first as the function's interface and then as its
  // variables. The list between them and the one of local variables matter to other functions;
  // here one is empty and the body holds a single assignment.
  const SimCode::Function f = SimCode::SIM_FUNCTION{
      Absyn::IDENT{"f"}, {a}, {y, z}, {}, {a}, {y, z}, {Algorithm::ALGORITHM{stmts}}};
  // The second round would show tmp3 and tmp4 if the counter for temporaries ran on. Starting
  // again for each body keeps the text of a function independent of what was rendered before it.
  for (int run = 0; run < 2; ++run) {
    // The output z is assigned nowhere and keeps its start value 0. The outputs are copied into
    // the result before the memory state is restored, and both happen after the label, so a return
    // from the middle of the body passes through them too.
    EXPECT_EQ(render(SimCodeC::functionBody(Tpl::emptyTxt(), f)),
              "f_rettype _f(modelica_real a)\n{\n  f_rettype tmp1;\n  struct state_s tmp2;\n  modelica_real y = 0;\n"
              "  modelica_real z = 0;\n  tmp2 = get_memory_state();\n\n\n  y = (a * a);\n\n  _return:\n"
              "  tmp1.targ1 = y;tmp1.targ2 = z;\n  restore_memory_state(tmp2);\n  return tmp1;\n}");
  }
}

// A tuple variable starts as the tuple of its elements' start values, as on
// the default road (the type word of meta types is not this test's matter).
TEST(SimCodeCFunctionsFile, ATupleVariableStartsAsTheTupleOfItsElementsStartValues) {
  const SimCode::Variable p{id("p"), DAE::ET_METATUPLE{{DAE::ET_INT{}, DAE::ET_STRING{}}}, std::nullopt, {}};
  const SimCode::Variable o{id("o"), DAE::ET_METAOPTION{DAE::ET_INT{}}, std::nullopt, {}};
  // The declarations and initializations collected so far are passed in and come back longer. The
  // second call continues with d and i, so the text d2 holds both variables.
  auto [t, d, i] = SimCodeC::varInit(Tpl::emptyTxt(), p, "", 0, Tpl::emptyTxt(), Tpl::emptyTxt());
  auto [t2, d2, i2] = SimCodeC::varInit(Tpl::emptyTxt(), o, "", 0, d, i);
  const std::string decls = render(d2);
  // The tuple starts as a box of two elements, the Integer's start 0 and the String's empty text.
  // An option has no element to start from and begins as none.
  EXPECT_NE(decls.find(" p = qvx_mk_box2(0, qvx_mk_icon(0), qvx_mk_scon(\"\"));\n"), std::string::npos) << decls;
  EXPECT_NE(decls.find(" o = qvx_mk_none();\n"), std::string::npos) << decls;
}

TEST(SimCodeCFunctionsFile, ExternalPrototypeAndCall) {
  const DAE::ExpType ra = tArr(DAE::ET_REAL{}, {std::nullopt});
  // The argument entries hold a name, whether it is an input, the number of the output it belongs
  // to or 0, whether it is an array, and its type. The result y carries output number 1, which is
  // why its value goes to out.targ1.
  const SimCode::Function f = SimCode::SIM_EXTERNAL_FUNCTION{
      Absyn::IDENT{"g"},
      "f",
      {},
      {SimCode::SIM_ARG_CREF{id("x"), true, 0, false, DAE::ET_REAL{}},
       SimCode::SIM_ARG_CREF{id("a"), true, 0, true, ra},
       SimCode::SIM_ARG_SIZE{id("a"), true, 0, ra, ic(1)}},
      SimCode::SIM_ARG_CREF{id("y"), false, 1, false, DAE::ET_REAL{}},
      {}, {}, {}, {"#include \"f.h\""}, {}, "C"};
  // An input array becomes a pointer to const elements. The size argument takes the array's name
  // and the dimension, a_1, so it cannot clash with the array itself.
  EXPECT_EQ(render(SimCodeC::extFunDef(Tpl::emptyTxt(), f)), "extern double f(double x, const double * a, size_t a_1);");
  auto [call, pre, decls] = SimCodeC::extFunCall(Tpl::emptyTxt(), f, Tpl::emptyTxt(), Tpl::emptyTxt());
  // Scalars pass through copies of the C type, x_ext and y_ext, and only these need declarations.
  // Arrays are handed over by the address of their data, without a copy, and the size is computed
  // in place. The result is converted back after the call.
  EXPECT_EQ(render(call), "x_ext = (double)x;\ny_ext = f(x_ext, data_of_real_array(&(a)), "
                          "size_of_dimension_real_array(a, 1));\nout.targ1 = (modelica_real)y_ext;");
  EXPECT_EQ(render(decls), "double x_ext;\ndouble y_ext;\n");
  EXPECT_EQ(render(SimCodeC::externalFunctionIncludes(Tpl::emptyTxt(), {f})),
            "#ifdef __cplusplus\nextern \"C\" {\n#endif\n#include \"f.h\"\n#ifdef __cplusplus\n}\n#endif");
  struct Case {
    DAE::ExpType type;
    const char* text;
  };
  // Booleans travel as int. An enumeration has no mapping and gives a marker word, and an array
  // gives the type of its elements, since the pointer is added elsewhere.
  const std::vector<Case> types = {{DAE::ET_INT{}, "int"},         {DAE::ET_BOOL{}, "int"},
                                   {DAE::ET_STRING{}, "const char*"}, {DAE::ET_ENUM{}, "OTHER_EXT_TYPE"},
                                   {tArr(DAE::ET_INT{}, {2}), "int"}};
  for (const Case& c : types) EXPECT_EQ(render(SimCodeC::extType(Tpl::emptyTxt(), c.type)), c.text);
}

// Repeated names in a prototype (size(a, 1) twice) are left out after the
// first: the C compiler refused the redefinition.
TEST(SimCodeCFunctionsFile, ExternalPrototypeNamesEachParameterOnce) {
  const DAE::ExpType ra = tArr(DAE::ET_REAL{}, {std::nullopt});
  // The array and its size each appear twice in the argument list. Only the names may be dropped:
  // the prototype must still have four parameters to fit a call with four arguments.
  const SimCode::Function f = SimCode::SIM_EXTERNAL_FUNCTION{
      Absyn::IDENT{"g"},
      "h",
      {},
      {SimCode::SIM_ARG_CREF{id("a"), true, 0, true, ra}, SimCode::SIM_ARG_SIZE{id("a"), true, 0, ra, ic(1)},
       SimCode::SIM_ARG_SIZE{id("a"), true, 0, ra, ic(1)}, SimCode::SIM_ARG_CREF{id("a"), true, 0, true, ra}},
      SimCode::SIM_ARG_NONE{},
      {}, {}, {}, {}, {}, "C"};
  EXPECT_EQ(render(SimCodeC::extFunDef(Tpl::emptyTxt(), f)),
            "extern void h(const double * a, size_t a_1, size_t, const double *);");
}

// A protected scalar of a C routine goes by its own address, as its
// prototype (int* n) says: the call named a local copy that no line declared.
TEST(SimCodeCFunctionsFile, ExternalProtectedScalarByAddress) {
  // Neither an input nor an output: the flag is false and the output number 0, which marks a
  // protected variable of the wrapper. The routine may write to it, so it gets a pointer that is
  // not const.
  const SimCode::Function f = SimCode::SIM_EXTERNAL_FUNCTION{
      Absyn::IDENT{"g"}, "h", {}, {SimCode::SIM_ARG_CREF{id("n"), false, 0, false, DAE::ET_INT{}}},
      SimCode::SIM_ARG_NONE{}, {}, {}, {}, {}, {}, "C"};
  EXPECT_EQ(render(SimCodeC::extFunDef(Tpl::emptyTxt(), f)), "extern void h(int* n);");
  auto [call, pre, decls] = SimCodeC::extFunCall(Tpl::emptyTxt(), f, Tpl::emptyTxt(), Tpl::emptyTxt());
  EXPECT_EQ(render(call), "h(&n);\n");
}

// The library's dgesv(size(A, 1), 1, Awork, size(A, 1), ipiv, x, info), with
// the protected Awork and ipiv, the outputs x and info and an input r: a
// Fortran 77 routine is called by its name with "_", each argument by
// reference, the arrays through copies in column order.
SimCode::Function dgesvLike(const std::string& language) {
  const DAE::ExpType mat = tArr(DAE::ET_REAL{}, {std::nullopt, std::nullopt});
  const DAE::ExpType ra = tArr(DAE::ET_REAL{}, {std::nullopt});
  const DAE::ExpType ia = tArr(DAE::ET_INT{}, {std::nullopt});
  // Builds a variable from a name, a type, dimension expressions and an optional start value. The
  // dimensions are given apart from the type, whose sizes are left open here.
  auto v = [](const std::string& n, const DAE::ExpType& t, std::vector<DAE::Exp> dims,
              std::optional<DAE::Exp> value = std::nullopt) { return SimCode::Variable{id(n), t, value, dims}; };
  // Input, output and protected variables are told apart by flag and number: r is an input, x is
  // output 1, info output 2, Awork and ipiv are neither. The later lists carry what the wrapper
  // must do first: x starts as b, and Awork as a copy of A, so the routine can overwrite both
  // without touching the inputs. The language is the last field, and tests change single fields of
  // the result.
  return SimCode::SIM_EXTERNAL_FUNCTION{
      Absyn::IDENT{"solve"},
      "dgesv",
      {v("A", mat, {}), v("b", ra, {}), v("r", DAE::ET_REAL{}, {})},
      {SimCode::SIM_ARG_SIZE{id("A"), true, 0, mat, ic(1)}, SimCode::SIM_ARG_EXP{ic(1), DAE::ET_INT{}},
       SimCode::SIM_ARG_CREF{id("Awork"), false, 0, true, mat}, SimCode::SIM_ARG_SIZE{id("A"), true, 0, mat, ic(1)},
       SimCode::SIM_ARG_CREF{id("ipiv"), false, 0, true, ia}, SimCode::SIM_ARG_CREF{id("x"), false, 1, true, ra},
       SimCode::SIM_ARG_CREF{id("r"), true, 0, false, DAE::ET_REAL{}},
       SimCode::SIM_ARG_CREF{id("info"), false, 2, false, DAE::ET_INT{}}},
      SimCode::SIM_ARG_NONE{},
      {v("A", mat, {ic(2), ic(2)}), v("b", ra, {ic(2)}), v("r", DAE::ET_REAL{}, {})},
      {v("x", ra, {ic(2)}, cr("b", ra)), v("info", DAE::ET_INT{}, {})},
      {v("Awork", mat, {ic(2), ic(2)}, cr("A", mat)), v("ipiv", ia, {ic(2)})},
      {}, {"-lLapack"}, language};
}

TEST(SimCodeCFunctionsFile, Fortran77PrototypeAndCall) {
  const SimCode::Function f = dgesvLike("FORTRAN 77");
  // Each parameter is a pointer, also the sizes and the constant 1. What the routine only reads is
  // const, the input r included, while work arrays and outputs are not. Sizes and literals have no
  // name in the prototype.
  EXPECT_EQ(render(SimCodeC::extFunDef(Tpl::emptyTxt(), f)),
            "extern void dgesv_(int const *, const int *, double* Awork, int const *, int* ipiv, double* x, "
            "const double * r, int* info);");
  // The counter for temporaries is shared state. Setting it to 1 makes the names tmp1 to tmp3
  // below independent of the tests that ran before.
  System::tmpTickReset(1);
  auto [call, pre, decls] = SimCodeC::extFunCall(Tpl::emptyTxt(), f, Tpl::emptyTxt(), Tpl::emptyTxt());
  // The text falls into three steps: arguments are prepared, the routine is called, results are
  // brought back. A size needs a temporary because an expression has no address, and the same size
  // written twice gets two, tmp1 and tmp3. After the call the arrays that may have changed are
  // converted back and info goes to out.targ2; the input r is not copied back.
  EXPECT_EQ(render(call),
            "tmp1 = size_of_dimension_real_array(A, 1);\n"
            "tmp2 = (int)(1);\n"
            "convert_alloc_real_array_to_f77(&Awork, &Awork_ext);\n"
            "tmp3 = size_of_dimension_real_array(A, 1);\n"
            "convert_alloc_integer_array_to_f77(&ipiv, &ipiv_ext);\n"
            "convert_alloc_real_array_to_f77(&out.targ1, &x_ext);\n"
            "r_ext = (double)r;\n"
            "dgesv_(&tmp1, &tmp2, data_of_real_array(&(Awork_ext)), &tmp3, data_of_integer_array(&(ipiv_ext)), "
            "data_of_real_array(&(x_ext)), &r_ext, &info_ext);\n"
            "convert_alloc_real_array_from_f77(&Awork_ext, &Awork);\n"
            "convert_alloc_integer_array_from_f77(&ipiv_ext, &ipiv);\n"
            "convert_alloc_real_array_from_f77(&x_ext, &out.targ1);\n"
            "out.targ2 = (modelica_integer)info_ext;");
  const std::string d = render(decls);
  for (const char* decl : {"int tmp1;\n", "int tmp2;\n", "real_array Awork_ext;\n", "integer_array ipiv_ext;\n",
                           "real_array x_ext;\n", "double r_ext;\n", "int info_ext;\n"})
    EXPECT_NE(d.find(decl), std::string::npos) << decl << " in " << d;
  // A String literal (dgetrs("N", ...)) goes as its text, its temporary
  // declared in the wrapper (the declaration was dropped).
  SimCode::SIM_EXTERNAL_FUNCTION lit = dgesvLike("FORTRAN 77").as<SimCode::SIM_EXTERNAL_FUNCTION>();
  // The typed copy of the function allows the argument list to be replaced by a single string
  // literal, so that the call has exactly one argument to look at.
  lit.externalArgs = {SimCode::SIM_ARG_EXP{DAE::SCONST{"N"}, DAE::ET_STRING{}}};
  System::tmpTickReset(1);
  auto [call2, pre2, decls2] =
      SimCodeC::extFunCall(Tpl::emptyTxt(), SimCode::Function{lit}, Tpl::emptyTxt(), Tpl::emptyTxt());
  const std::string c2 = render(call2);
  ASSERT_EQ(c2.rfind("dgesv_(", 0), 0u) << c2;
  // The prefix dgesv_( has 7 characters, so this cuts out what stands between the parentheses: "N"
  // itself or the name of a temporary.
  const std::string arg = c2.substr(7, c2.find(')') - 7);
  // Both forms are accepted. If the literal goes through a temporary, that name must be declared
  // and must also be set in the statements before the call; otherwise the generated code would use
  // an undeclared or unset variable.
  if (arg != "\"N\"") {
    EXPECT_NE(render(decls2).find(" " + arg + ";"), std::string::npos) << arg << " in " << render(decls2);
    EXPECT_NE(render(pre2).find(arg), std::string::npos) << render(pre2);
  }
  // A String has no Fortran 77 form: no call is written.
  SimCode::SIM_EXTERNAL_FUNCTION s = dgesvLike("FORTRAN 77").as<SimCode::SIM_EXTERNAL_FUNCTION>();
  s.externalArgs = {SimCode::SIM_ARG_CREF{id("name"), true, 0, false, DAE::ET_STRING{}}};
  EXPECT_THROW(SimCodeC::extFunCall(Tpl::emptyTxt(), SimCode::Function{s}, Tpl::emptyTxt(), Tpl::emptyTxt()), Failure);
}

// dgelsx_vec's output x[nx] is sized by its protected nx = n + 1: it is
// allocated after nx is bound (it was allocated from nx unset).
TEST(SimCodeCFunctionsFile, ExternalOutputSizedByAProtectedVariable) {
  SimCode::SIM_EXTERNAL_FUNCTION f = dgesvLike("FORTRAN 77").as<SimCode::SIM_EXTERNAL_FUNCTION>();
  // The output x gets the size nx in place of the fixed 2, and nx is added as a protected variable
  // with the value n + 1. Allocation of an output now depends on the binding of a protected
  // variable.
  f.outputVariables[0].dims = {cr("nx", DAE::ET_INT{})};
  f.bidirVariables.push_back(SimCode::Variable{id("nx"), DAE::ET_INT{}, bin(cr("n", DAE::ET_INT{}), DAE::ADD{DAE::ET_INT{}}, ic(1)), {}});
  const std::string body = render(SimCodeC::functionBody(Tpl::emptyTxt(), SimCode::Function{f}));
  const size_t bound = body.find("nx = ((modelica_integer)n + 1);");
  const size_t alloc = body.find("alloc_real_array(&out.targ1, 1, (modelica_integer)nx);");
  // Both positions must exist before they are compared, because a text that is not found gives the
  // largest value of its type and could pass as standing later.
  ASSERT_NE(bound, std::string::npos) << body;
  ASSERT_NE(alloc, std::string::npos) << body;
  EXPECT_LT(bound, alloc) << body;
}

// The wrapper declares, allocates and binds its protected variables (the
// work copy Awork = A) and starts its outputs with their values (x = b)
// before the call; they were missing, and the C compiler refused the file.
TEST(SimCodeCFunctionsFile, ExternalWrapperBindsProtectedVariablesAndOutputs) {
  // The work before the call does not depend on the language; only the name of the routine does,
  // with an underscore added for Fortran 77.
  for (const char* language : {"FORTRAN 77", "C"}) {
    const std::string body = render(SimCodeC::functionBody(Tpl::emptyTxt(), dgesvLike(language)));
    // The numbers 2, 2, 2 are the count of dimensions followed by the two sizes. Allocation comes
    // directly before the copy, since the copy needs the storage; ipiv has no start value and is
    // only allocated.
    const size_t awork = body.find("alloc_real_array(&Awork, 2, 2, 2);\n  copy_real_array_data(&A, &Awork);");
    const size_t ipiv = body.find("alloc_integer_array(&ipiv, 1, 2);");
    const size_t x = body.find("copy_real_array_data(&b, &out.targ1);");
    // The same rule for the output: storage for x first, then the values of b.
    EXPECT_LT(body.find("alloc_real_array(&out.targ1, 1, 2);"), x) << body;
    const size_t call = body.find(std::string("dgesv") + (language[0] == 'F' ? "_(" : "("));
    EXPECT_NE(body.find("  real_array Awork;\n"), std::string::npos) << body;
    EXPECT_NE(body.find("  integer_array ipiv;\n"), std::string::npos) << body;
    ASSERT_NE(awork, std::string::npos) << body;
    ASSERT_NE(ipiv, std::string::npos) << body;
    ASSERT_NE(x, std::string::npos) << body;
    ASSERT_NE(call, std::string::npos) << body;
    EXPECT_LT(awork, call);
    EXPECT_LT(ipiv, call);
    EXPECT_LT(x, call);
  }
}

}  // namespace

namespace {

// --- zero crossings and when clauses ----------------------------------------

// Each delay call's value now with its maximum and its delay, kept under its
// number for the reads at the delayed time; without delay calls the function
// does nothing.
TEST(SimCodeCEvents, StoreDelayedKeepsEachDelayedValue) {
  // The arguments are the call's number 1, the value x, the delay 0.25 and the maximum 0.5. The
  // runtime function takes the last two in the opposite order, maximum before delay, so the
  // expected line ends in 0.5, 0.25.
  const DAE::Exp delay = DAE::CALL{Absyn::IDENT{"delay"}, {ic(1), cr("x"), rc(0.25), rc(0.5)}, false, true,
                                   DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
  EXPECT_EQ(render(SimCodeC::functionStoreDelayed(Tpl::emptyTxt(), {delay})),
            "\nint function_storeDelayed()\n{\n  state mem_state;\n  mem_state = get_memory_state();\n"
            "  storeDelayedExpression(1, x, 0.5, 0.25);\n  restore_memory_state(mem_state);\n  return 0;\n}\n\n");
  EXPECT_EQ(render(SimCodeC::functionStoreDelayed(Tpl::emptyTxt(), {})),
            "\n// New runtime function. What should it do?\nint function_storeDelayed()\n{\n  return 0;\n}\n\n");
}

TEST(SimCodeCEvents, ZeroCrossingLines) {
  const DAE::ExpType r = DAE::ET_REAL{};
  struct Case {
    DAE::Exp relation;
    const char* text;
  };
  // A supported relation or call becomes a crossing function of its operands: integer(x) watches
  // steps of 1.0, and rem(x, 0.5) watches steps of 0.5. sample needs both start and interval, so
  // one argument is refused. Refusal shows as a marker text in the output and not as an exception,
  // also for an unknown call and a plain Boolean.
  const std::vector<Case> cases = {
      {rel(cr("x"), DAE::LESSEQ{r}, rc(0.0)), "ZEROCROSSING(0, LessEq(x, 0.0));"},
      // An equality of discrete values has no crossing function; the comma
      // expression it gave made the crossing the value of the right operand.
      {rel(cr("n", DAE::ET_INT{}), DAE::EQUAL{DAE::ET_INT{}}, ic(1)),
       "ZEROCROSSING(0, 1.0 /* an equality changes at events only */);"},
      {rel(cr("n", DAE::ET_INT{}), DAE::NEQUAL{DAE::ET_INT{}}, cr("m", DAE::ET_INT{})),
       "ZEROCROSSING(0, 1.0 /* an equality changes at events only */);"},
      // One of Reals is refused (as the default road refuses it): its
      // crossing would never fire.
      {rel(cr("x"), DAE::EQUAL{r}, rc(1.0)), "ZERO CROSSING ERROR"},
      {rel(cr("x"), DAE::NEQUAL{r}, cr("y")), "ZERO CROSSING ERROR"},
      {call("sample", {rc(0.0), rc(0.1)}), "ZEROCROSSING(0, Sample(*t, 0.0, 0.1));"},
      {call("sample", {rc(0.0)}), "ZERO CROSSING ERROR"},
      {call("integer", {cr("x")}), "ZEROCROSSING(0, FloorCrossing(x, 1.0));"},
      {call("rem", {cr("x"), rc(0.5)}), "ZEROCROSSING(0, TruncCrossing(x, 0.5));"},
      {call("f", {rc(0.0), rc(0.1)}), "ZERO CROSSING ERROR"},
      {cr("b", DAE::ET_BOOL{}), "ZERO CROSSING ERROR"},
  };
  for (const Case& c : cases) {
    auto [t, d] = SimCodeC::zeroCrossingsTpl(Tpl::emptyTxt(), {DAELow::ZeroCrossing{c.relation, {}, {}}}, Tpl::emptyTxt());
    EXPECT_EQ(render(t), c.text);
    // None of these conditions needs a temporary, so the declarations that were passed in empty
    // come back empty.
    EXPECT_EQ(render(d), "");
  }
  auto [two, d2] = SimCodeC::zeroCrossingsTpl(
      Tpl::emptyTxt(),
      {DAELow::ZeroCrossing{rel(cr("x"), DAE::LESS{r}, rc(0.0)), {}, {}},
       DAELow::ZeroCrossing{rel(cr("y"), DAE::GREATEREQ{r}, rc(2.0)), {}, {}}},
      Tpl::emptyTxt());
  // The number of a crossing is its position in the list, starting at 0. handleZeroCrossing uses
  // the same kind of numbering for its cases, so the two lists have to stay in the same order.
  EXPECT_EQ(render(two), "ZEROCROSSING(0, Less(x, 0.0));\nZEROCROSSING(1, GreaterEq(y, 2.0));");
}

TEST(SimCodeCEvents, HandleZeroCrossingAndWhenCases) {
  EXPECT_EQ(render(SimCodeC::functionHandleZeroCrossing(Tpl::emptyTxt(), {})),
            "int handleZeroCrossing(long index)\n{\n  state mem_state;\n\n  mem_state = get_memory_state();\n\n"
            "  switch(index) {\n    default:\n      break;\n  }\n\n  restore_memory_state(mem_state);\n\n"
            "  return 0;\n}");
  // The first crossing affects no variables and still keeps its case, so the second one remains
  // case 1. For the second, each listed variable is saved in turn.
  const std::string h = render(SimCodeC::functionHandleZeroCrossing(
      Tpl::emptyTxt(), {{}, {simVar(id("a"), id("a"), 0), simVar(id("b"), id("b"), 1)}}));
  EXPECT_NE(h.find("  switch(index) {\n    case 0:\n      break;\n    case 1:\n      save(a);\n      save(b);\n"
                   "      break;\n    default:\n      break;\n  }\n"),
            std::string::npos)
      << h;
  SimCode::SimWhenClause none{{}, {}, std::nullopt};
  // The clause sets w to -v and then reinitializes v with w. The two statements read each other's
  // targets, so the result shows in which order they are written.
  SimCode::SimWhenClause eq{{}, {DAELow::ReinitStatement{id("v"), cr("w"), DAE::emptyElementSource}},
                            DAELow::WhenEquation{DAELow::WHEN_EQ{1, id("w"), neg(cr("v")), std::nullopt}}};
  const std::string w = render(SimCodeC::functionWhen(Tpl::emptyTxt(), {none, eq}));
  // The old value of w is saved before the assignment overwrites it, and the reinit comes last, so
  // it reads the new w. With v = 3 the clause gives w = -3 and then v = -3; in the other order v
  // would take the old w. The clause without content keeps its number as an empty case.
  EXPECT_NE(w.find("  switch(i) {\n    case 0:\n      break;\n    case 1:\n      save(w);\n\n      w = (-v);\n\n"
                   "      v = w;\n      break;\n    default:\n      break;\n  }\n"),
            std::string::npos)
      << w;
}

}  // namespace
