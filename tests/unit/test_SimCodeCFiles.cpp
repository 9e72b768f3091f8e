// The file templates of the C target: global data, record declarations and
// the makefile, on hand-built data models.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExpTestTrees.hpp"
#include "base/ErrorQueue.hpp"
#include "codegen/SimCode.hpp"
#include "codegen/SimCodeC.hpp"
#include "template/Tpl.hpp"

using namespace exptest;

namespace {

std::string render(const Tpl::Text& t) { return Tpl::textString(t); }

SimCode::SimVar simVar(DAE::ComponentRef name, DAE::ComponentRef source, long index, bool fixed = false,
                       const std::string& comment = "", DAE::ExpType type = DAE::ET_REAL{}, bool discrete = false,
                       std::optional<DAE::ComponentRef> arrayName = std::nullopt) {
  return SimCode::SIM_VAR{std::move(name), std::move(source), comment, index, fixed, std::move(type), discrete,
                          std::move(arrayName)};
}

SimCode::ModelInfo emptyInfo(const std::string& name, const std::string& dir) {
  return SimCode::MODEL_INFO{name, dir, SimCode::VAR_INFO{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, SimCode::SIM_VARS{}};
}

// --- global data ------------------------------------------------------------

TEST(SimCodeCGlobalData, WholeSectionWithStatesArrayAndQuotedNames) {
  SimCode::ModelInfo info = emptyInfo("M", "d\"q\\");
  info.varInfo = SimCode::VAR_INFO{0, 2, 2, 0, 1, 0, 0, 0, 0, 0, 0};
  info.vars.states = {simVar(id("x"), id("x"), 0, true, "a\nb"),
                      simVar(id("y_1"), id("y", {ix(1)}), 1, false, "", DAE::ET_REAL{}, false, id("y"))};
  info.vars.derivatives = {simVar(id("$DERx"), id("der(x)"), 0),
                           simVar(id("$DERy_1"), id("der(y)", {ix(1)}), 1, false, "", DAE::ET_REAL{}, false, id("y"))};
  info.vars.parameters = {simVar(id("p"), id("'a*/b'"), 0, true, "say \\\"hi\\\"", DAE::ET_INT{}, true)};
  const std::string expected =
      "#define NHELP 0\n#define NG 2\n#define NX 2\n#define NY 0\n#define NP 1\n#define NO 0\n#define NI 0\n"
      "#define NR 0\n#define NEXT 0\n#define MAXORD 5\n#define NYSTR 0\n#define NPSTR 0\n"
      "\n"
      "static DATA* localData = 0;\n"
      "#define time localData->timeValue\n"
      "extern \"C\" { /* vemlo: this is needed for Visual C++ compilation to work! */\n"
      "  char *model_name=\"M\";\n"
      "  char *model_dir=\"d\\\"q\\\\\";\n"
      "}\n"
      "\n"
      "char* state_names[2] = {\"x\", \"y[1]\"};\n"
      "char* derivative_names[2] = {\"der(x)\", \"der(y[1])\"};\n"
      "char* algvars_names[1] = {\"\"};\n"
      "char* input_names[1] = {\"\"};\n"
      "char* output_names[1] = {\"\"};\n"
      "char* param_names[1] = {\"'a*/b'\"};\n"
      "char* string_alg_names[1] = {\"\"};\n"
      "char* string_param_names[1] = {\"\"};\n"
      "\n"
      "char* state_comments[2] = {\"a\\nb\", \"\"};\n"
      "char* derivative_comments[2] = {\"\", \"\"};\n"
      "char* algvars_comments[1] = {\"\"};\n"
      "char* input_comments[1] = {\"\"};\n"
      "char* output_comments[1] = {\"\"};\n"
      "char* param_comments[1] = {\"say \\\"hi\\\"\"};\n"
      "char* string_alg_comments[1] = {\"\"};\n"
      "char* string_param_comments[1] = {\"\"};\n"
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
  EXPECT_NE(out.find("char* state_names[1] = {\"\"};\n"), std::string::npos);
  EXPECT_NE(out.find("char* string_param_comments[1] = {\"\"};\n\n\n"
                     "static char init_fixed[NX+NX+NY+NP] = {\n};\n\nchar var_attr[NX+NY+NP] = {\n};"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("#define NX 0\n#define NY 0\n#define NP 0\n"), std::string::npos);
}

TEST(SimCodeCGlobalData, ComponentNamesAreDottedInTablesAndComments) {
  SimCode::ModelInfo info = emptyInfo("C", "");
  info.varInfo.stateCount = 1;
  info.varInfo.algebraicCount = 2;
  info.vars.states = {simVar(id("s$Px"), qual("s", id("x")), 0)};
  info.vars.derivatives = {simVar(id("$DERs$Px"), id("der(s.x)"), 0)};
  info.vars.algebraics = {simVar(id("b"), qual("a", id("b"), {ix(2)}), 0, false, "", DAE::ET_BOOL{}, true),
                          simVar(id("e"), id("e"), 1, false, "", DAE::ET_ENUM{}, true)};
  const std::string out = render(SimCodeC::globalData(Tpl::emptyTxt(), info));
  EXPECT_NE(out.find("char* state_names[1] = {\"s.x\"};\n"), std::string::npos) << out;
  EXPECT_NE(out.find("char* derivative_names[1] = {\"der(s.x)\"};\n"), std::string::npos);
  EXPECT_NE(out.find("char* algvars_names[2] = {\"a[2].b\", \"e\"};\n"), std::string::npos);
  EXPECT_NE(out.find("  1+0 /* s.x */,\n  8+16 /* a.b */,\n  +16 /* e */\n};"), std::string::npos);
  EXPECT_NE(out.find("#define s$Px localData->states[0]\n"), std::string::npos);
}

TEST(SimCodeCGlobalData, CodeTemplatesAndMarkers) {
  struct Case {
    DAE::ExpType type;
    bool discrete;
    const char* text;
  };
  const std::vector<Case> cases = {{DAE::ET_REAL{}, false, "1+0"},
                                   {DAE::ET_REAL{}, true, "1+16"},
                                   {DAE::ET_STRING{}, false, "2+0"},
                                   {DAE::ET_INT{}, false, "4+0"},
                                   {DAE::ET_BOOL{}, true, "8+16"},
                                   {DAE::ET_ENUM{}, true, "+16"}};
  for (const Case& c : cases) {
    Tpl::Text t = SimCodeC::globalDataAttrInt(Tpl::emptyTxt(), c.type);
    t = SimCodeC::globalDataDiscAttrInt(Tpl::writeStr(t, "+"), c.discrete);
    EXPECT_EQ(render(t), c.text);
  }
  EXPECT_EQ(render(SimCodeC::globalDataBoolInt(Tpl::emptyTxt(), true)), "1");
  EXPECT_EQ(render(SimCodeC::globalDataBoolInt(Tpl::emptyTxt(), false)), "0");
  EXPECT_EQ(SimCodeC::declaredNameLiteral(DAE::WILD{}), "CREF_NOT_IDENT");
  EXPECT_EQ(SimCodeC::declaredNameComment(DAE::WILD{}), "CREF_NOT_IDENT_OR_QUAL");
  EXPECT_EQ(SimCodeC::declaredNameComment(id("'*/*/'")), "'* /* /'");
  EXPECT_EQ(SimCodeC::declaredNameLiteral(id("'a\"\\b'")), "'a\\\"\\\\b'");
}

TEST(SimCodeCGlobalData, ArrayFirstElementHasTwoMacroLines) {
  const SimCode::SimVar v = simVar(id("a_1"), id("a", {ix(1)}), 3, false, "", DAE::ET_REAL{}, false, id("a"));
  EXPECT_EQ(render(SimCodeC::globalDataVarDefine(Tpl::emptyTxt(), v, "algebraics")),
            "#define a localData->algebraics[3]\n#define a_1 localData->algebraics[3]");
}

// --- makefile ---------------------------------------------------------------

SimCode::SimCode makefileModel(const std::string& name, const std::string& dir, std::vector<std::string> libs) {
  SimCode::SimCode s{};
  s.modelInfo = emptyInfo(name, dir);
  s.makefileParams = SimCode::MAKEFILE_PARAMS{"gcc",  "g++",         "gcc -shared -export-dynamic",
                                              ".exe", ".dll",        "/opt/H",
                                              "-msse2 -mfpmath=sse ${MODELICAUSERCFLAGS}", "-lc_runtime",
                                              std::move(libs)};
  return s;
}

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
  const std::vector<Case> cases = {
      {"M", "", {}, ".PHONY: M\nM: M.cpp\n\t $(CXX) $(CFLAGS) -I. -o M$(EXEEXT) M.cpp  -lsim $(LDFLAGS) -lf2c ${SENDDATALIBS} "},
      {"M", "C:/work", {"ext1", "ext2"},
       ".PHONY: M\nM: M.cpp\n\t $(CXX) $(CFLAGS) -I. -o M$(EXEEXT) M.cpp -L\"C:/work\" -lsim $(LDFLAGS) -lf2c "
       "${SENDDATALIBS} ext1 ext2"},
      {"P.M", "", {},
       ".PHONY: P.M\nP.M: P.M.cpp\n\t $(CXX) $(CFLAGS) -I. -o P.M$(EXEEXT) P.M.cpp  -lsim $(LDFLAGS) -lf2c "
       "${SENDDATALIBS} "},
      // A directory that would run commands in sh or make is escaped for both.
      {"M", "d`touch PWNED`x\"$(X)\\", {},
       ".PHONY: M\nM: M.cpp\n\t $(CXX) $(CFLAGS) -I. -o M$(EXEEXT) M.cpp -L\"d\\`touch PWNED\\`x\\\"\\$$(X)\\\\\" "
       "-lsim $(LDFLAGS) -lf2c ${SENDDATALIBS} "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render(SimCodeC::makefile(Tpl::emptyTxt(), makefileModel(c.name, c.dir, c.libs))), makefileHead + c.tail);
  }
}

TEST(SimCodeCMakefile, SettingEndingInNewLineTakesNoEmptyLine) {
  SimCode::SimCode s = makefileModel("M", "", {});
  s.makefileParams.ccompiler = "gcc\n";
  const std::string out = render(SimCodeC::makefile(Tpl::emptyTxt(), s));
  EXPECT_NE(out.find("\nCC=gcc\nCXX=g++\n"), std::string::npos) << out;
}

TEST(SimCodeCMakefile, LineBreakInDirectoryFails) {
  ErrorQueue::clearMessages();
  EXPECT_THROW(SimCodeC::makefile(Tpl::emptyTxt(), makefileModel("M", "a\nb", {})), Failure);
  const std::string msgs = ErrorQueue::printMessagesStr();
  EXPECT_NE(msgs.find("makefile: line break in the model's directory"), std::string::npos) << msgs;
}

}  // namespace

namespace {

// --- record declarations ----------------------------------------------------

SimCode::Variable field(const std::string& n, DAE::ExpType t) { return SimCode::FUNCTION_VARIABLE{id(n), t, {}, {}}; }

Absyn::Path qpath(const std::string& a, const std::string& b) { return Absyn::QUALIFIED{a, Absyn::IDENT{b}}; }

TEST(SimCodeCRecords, Declarations) {
  struct Case {
    SimCode::RecordDeclaration decl;
    std::string text;
  };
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
  const DAE::ExpType q = DAE::ET_COMPLEX{qpath("Q", "S"), {}, ClassInf::RECORD{qpath("Q", "S")}};
  const std::string out = render(SimCodeC::recordDeclaration(
      Tpl::emptyTxt(), SimCode::RECORD_STRUCT{"P_R", qpath("P", "R"), {field("s", q)}}));
  EXPECT_EQ(out.substr(0, 30), "struct P_R {\n  struct Q_S s;\n}");
}

}  // namespace

namespace {

// --- data-structure, name, input and output functions -----------------------

TEST(SimCodeCDataStruc, GetNameInputOutputAndSetLocalData) {
  SimCode::ModelInfo info = emptyInfo("M", "");
  EXPECT_EQ(render(SimCodeC::functionGetName(Tpl::emptyTxt(), info)),
            "char* getName(double* ptr)\n{\n  return \"\";\n}");
  info.vars.states = {simVar(id("x"), id("x"), 4)};
  info.vars.parameters = {simVar(id("p"), qual("a", id("p")), 2)};
  info.vars.inputs = {simVar(id("u"), id("u"), 7), simVar(id("w"), id("w"), 3)};
  info.vars.outputs = {simVar(id("y"), id("y"), 5)};
  EXPECT_EQ(render(SimCodeC::functionGetName(Tpl::emptyTxt(), info)),
            "char* getName(double* ptr)\n{\n  if (&x == ptr) return state_names[4];\n"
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
  ext.constructors = {{id("o"), "makeO", {}}, {id("q"), "makeQ", {ic(2), rc(1.5)}}};
  ext.aliases = {{id("r"), id("q")}};
  ext.destructors = {{"freeO", id("o")}, {"freeQ", id("q")}};
  const std::string with = render(SimCodeC::functionInitializeDataStruc(Tpl::emptyTxt(), ext));
  EXPECT_NE(with.find("constructors*/\n    o = makeO();\n    q = makeQ(2, 1.5);\n    r = q;\n  }\n"),
            std::string::npos)
      << with;
  const std::string freed = render(SimCodeC::functionDeInitializeDataStruc(Tpl::emptyTxt(), ext));
  EXPECT_NE(freed.find("  if(flags & OUTPUTVARS && data->outputVars) {\n    free(data->outputVars);\n"
                       "    data->outputVars = 0;\n  }\n\n"),
            std::string::npos);
  const std::string freeTail = "    data->initialResiduals = 0;\n  }\n  if (flags & EXTERNALVARS && data->extObjs) {\n"
                               "    freeO(o);\n    freeQ(q);\n    free(data->extObjs);\n    data->extObjs = 0;\n  }\n}";
  EXPECT_EQ(freed.substr(freed.size() - freeTail.size()), freeTail);
}

}  // namespace

namespace {

// --- equation functions -----------------------------------------------------

TEST(SimCodeCEquationFunctions, FixedFramesAndEmptyLists) {
  EXPECT_EQ(render(SimCodeC::functionOde(Tpl::emptyTxt(), {})),
            "int functionODE()\n{\n  state mem_state;\n\n  mem_state = get_memory_state();\n\n\n"
            "  restore_memory_state(mem_state);\n\n  return 0;\n}");
  const std::string res = render(SimCodeC::functionDaeRes(Tpl::emptyTxt()));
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
  const std::vector<SimCode::SimEqSystem> eqs = {SimCode::SIMEQ_ASSIGN{id("x"), mul(cr("a"), cr("b"))},
                                                 SimCode::SIMEQ_RESIDUAL{sc("s")},
                                                 SimCode::SIMEQ_RESIDUAL{sub(cr("x"), rc(1.0))}};
  EXPECT_EQ(render(SimCodeC::functionInitialResidual(Tpl::emptyTxt(), eqs)),
            "int initial_residual()\n{\n  int i = 0;\n  state mem_state;\n\n  mem_state = get_memory_state();\n\n"
            "  localData->initialResiduals[i++] = 0;\n  localData->initialResiduals[i++] = (x - 1.0);\n\n"
            "  restore_memory_state(mem_state);\n\n  return 0;\n}");
  EXPECT_EQ(render(SimCodeC::functionInitial(Tpl::emptyTxt(), eqs)),
            "int initial_function()\n{\n\n  x = (a * b);\n\n"
            "  if (sim_verbose) { printf(\"Setting variable start value: %s(start=%f)\\n\", \"x\", x); }\n\n"
            "  return 0;\n}");
  const SimCode::SimEqSystem nls1 =
      SimCode::SIMEQ_NONLINEAR{3, {eqs[0], eqs[2], SimCode::SIMEQ_RESIDUAL{cr("z")}}, {id("x")}};
  const SimCode::SimEqSystem nls2 = SimCode::SIMEQ_NONLINEAR{7, {SimCode::SIMEQ_RESIDUAL{cr("y")}}, {id("y")}};
  EXPECT_EQ(render(SimCodeC::functionExtraResudials(Tpl::emptyTxt(), {eqs[0], nls1, eqs[1], nls2})),
            "void residualFunc3(int *n, double* xloc, double* res, int* iflag)\n{\n  state mem_state;\n"
            "  mem_state = get_memory_state();\n  res[0] = (x - 1.0);\n  res[1] = z;\n"
            "  restore_memory_state(mem_state);\n}\n\n"
            "void residualFunc7(int *n, double* xloc, double* res, int* iflag)\n{\n  state mem_state;\n"
            "  mem_state = get_memory_state();\n  res[0] = y;\n  restore_memory_state(mem_state);\n}");
}

TEST(SimCodeCEquationFunctions, CheckForDiscreteVarChangesSkipsHelpVarsOfNoClause) {
  const std::vector<SimCode::HelpVarInfo> help = {{0, cr("c"), 1}, {1, cr("d"), -1}};
  EXPECT_EQ(render(SimCodeC::functionCheckForDiscreteVarChanges(Tpl::emptyTxt(), help, {id("n")})),
            "int checkForDiscreteVarChanges()\n{\n  int needToIterate = 0;\n\n"
            "  if (edge(localData->helpVars[0])) AddEvent(1 + localData->nZeroCrossing);\n\n"
            "  if (change(n)) { needToIterate = 1; }\n\n"
            "  for (long i = 0; i < localData->nHelpVars; i++) {\n    if (change(localData->helpVars[i])) {\n"
            "      needToIterate=1;\n    }\n  }\n\n  return needToIterate;\n}");
  const std::string upd = render(SimCodeC::functionUpdateDepend(Tpl::emptyTxt(), {}, help));
  EXPECT_NE(upd.find("  localData->helpVars[0] = c;\n  localData->helpVars[1] = d;\n\n"), std::string::npos) << upd;
}

}  // namespace
