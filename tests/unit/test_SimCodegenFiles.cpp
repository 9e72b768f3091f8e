// The simulation-code files: name tables and getName, fixed and attribute
// vectors, initial-values lines, makefile, input and output functions,
// initialisation code and the data-structure functions, each from hand-built
// equation systems; then the whole road through zub, the build script and
// the simulation program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backend/DAELow.hpp"
#include "codegen/SimCodegen.hpp"
#include "base/Builtin.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"
#include "tests/support/ModuleState.hpp"
#include "model/Error.hpp"
#include "tests/support/ViolatedAsserts.hpp"

namespace fs = std::filesystem;

namespace {

using DAE::ComponentRef;
using DAE::Exp;
using DAELow::Var;

ComponentRef cr(const std::string& n, std::vector<DAE::Subscript> subs = {}) {
  return DAE::CREF_IDENT{n, DAE::ET_REAL{}, std::move(subs)};
}
DAE::Subscript idx(long i) { return DAE::INDEX{DAE::ICONST{i}}; }
Exp rx(const std::string& n) { return DAE::CREF{cr(n), DAE::ET_REAL{}}; }
Exp real(double v) { return DAE::RCONST{v}; }

struct V {
  std::string name;
  DAELow::VarKind kind = DAELow::VARIABLE{};
  long index = 0;
  DAELow::Type type = DAELow::REAL{};
  std::optional<std::string> comment = std::nullopt;
  DAE::VarDirection dir = DAE::VarDirection::BIDIR;
  std::optional<Exp> start = std::nullopt;
  std::optional<Exp> bind = std::nullopt;
  std::optional<Values::Value> value = std::nullopt;
  std::vector<DAE::Subscript> subs = {};
  std::vector<DAE::Subscript> dims = {};
  std::string origName = "";
};

Var var(const V& v) {
  std::optional<DAE::VariableAttributes> attrs;
  if (v.start) {
    DAE::REAL_ATTRIBUTES a{};
    a.start = *v.start;
    attrs = DAE::VariableAttributes{a};
  }
  std::optional<SCode::Comment> comment;
  if (v.comment) comment = SCode::Comment{std::nullopt, *v.comment};
  const ComponentRef name = cr(v.name, v.subs);
  const ComponentRef orig = cr(v.origName.empty() ? v.name : v.origName, v.subs);
  return Var{name,      v.kind,  v.dir,        v.type,   v.bind, v.value, v.dims, v.index, orig,
             DAE::emptyElementSource, attrs, comment, DAE::Flow::NON_CONNECTOR, DAE::Stream::NON_STREAM_CONNECTOR};
}

std::vector<Var> vars(const std::vector<V>& vs) {
  std::vector<Var> out;
  for (const V& v : vs) out.push_back(var(v));
  return out;
}

DAELow::DAELow systemOf(const std::vector<V>& ordered, const std::vector<V>& known,
                        std::vector<DAELow::Equation> initial = {}) {
  return DAELow::DAELow{DAELow::addVars(vars(ordered), DAELow::emptyVars()),
                        DAELow::addVars(vars(known), DAELow::emptyVars()),
                        DAELow::emptyVars(),
                        DAELow::listEquation({}),
                        DAELow::listEquation({}),
                        DAELow::listEquation(initial),
                        Array<DAELow::MultiDimEquation>(),
                        Array<Algorithm::Algorithm>(),
                        DAELow::EventInfo{},
                        {}};
}

class SimCodegenFiles : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::resetOptionsAndMessages(); }
  void TearDown() override { testsupport::resetOptionsAndMessages(); }
};

// ---------------------------------------------------------------------------
// Names, comments, defines and getName.

TEST_F(SimCodegenFiles, NamesOfTheWorkedExample) {
  // x state (comment position), v and u algebraic, u a top-level input but
  // not a known variable; k a parameter (comment gain).
  const DAELow::DAELow dae =
      systemOf({{"x", DAELow::STATE{}, 0, DAELow::REAL{}, "position"},
                {"v", DAELow::VARIABLE{}, 0},
                {"u", DAELow::VARIABLE{}, 1, DAELow::REAL{}, std::nullopt, DAE::VarDirection::INPUT}},
               {{"k", DAELow::PARAM{}, 0, DAELow::REAL{}, "gain"}});
  const std::vector<std::string> t = SimCodegen::generateVarNamesAndComments(dae, 1, 2, 1, 0, 0, 0, 0);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0],
            "const char* state_names[1]={\"x\"};\n"
            "const char* derivative_names[1]={\"der(x)\"};\n"
            "const char* algvars_names[2]={\"v\", \"u\"};\n"
            "const char* input_names[1] = {\"\"};\n"
            "const char* output_names[1] = {\"\"};\n"
            "const char* param_names[1]={\"k\"};\n"
            "const char* string_alg_names[1] = {\"\"};\n"
            "const char* string_param_names[1] = {\"\"};\n");
  EXPECT_EQ(t[1],
            "const char* state_comments[1]={ \"position\"};\n"
            "const char* derivative_comments[1]={ \"position\"};\n"
            "const char* algvars_comments[2]={\"\", \"\"};\n"
            "const char* input_comments[1] = {\"\"};\n"
            "const char* output_comments[1] = {\"\"};\n"
            "const char* param_comments[1]={ \"gain\"};\n"
            "const char* string_param_comments[1] = {\"\"};\n"
            "const char* string_alg_comments[1] = {\"\"};\n");
  EXPECT_EQ(t[2],
            "#define k localData->parameters[0]\n"
            "#define x localData->states[0]\n"
            "#define $DERx localData->statesDerivatives[0]\n"
            "#define v localData->algebraics[0]\n"
            "#define u localData->algebraics[1]\n");
  // The input among the ordered variables gets no input_names line: the
  // input function does not assign it, NI does not count it.
  EXPECT_EQ(t[3],
            "const char* getName( double* ptr)\n{\n"
            "  if( &k == ptr ) return param_names[0];\n"
            "  if( &$DERx == ptr ) return derivative_names[0];\n"
            "  if( &x == ptr ) return state_names[0];\n"
            "  if( &v == ptr ) return algvars_names[0];\n"
            "  if( &u == ptr ) return algvars_names[1];\n"
            "  return \"\";\n}\n\n");
}

TEST_F(SimCodegenFiles, InputsAndOutputsReturnTheirOwnNames) {
  // Known inputs u1, u2 and outputs y (known) and z (ordered): each getName
  // line returns the entry of its own name in the final list.
  const DAELow::DAELow dae =
      systemOf({{"z", DAELow::VARIABLE{}, 0, DAELow::REAL{}, std::nullopt, DAE::VarDirection::OUTPUT}},
               {{"u1", DAELow::VARIABLE{}, 0, DAELow::REAL{}, std::nullopt, DAE::VarDirection::INPUT},
                {"u2", DAELow::VARIABLE{}, 1, DAELow::REAL{}, std::nullopt, DAE::VarDirection::INPUT},
                {"y", DAELow::VARIABLE{}, 2, DAELow::REAL{}, std::nullopt, DAE::VarDirection::OUTPUT}});
  const std::vector<std::string> t = SimCodegen::generateVarNamesAndComments(dae, 0, 1, 0, 2, 2, 0, 0);
  EXPECT_NE(t[0].find("const char* input_names[2]={\"u1\", \"u2\"};\n"), std::string::npos) << t[0];
  EXPECT_NE(t[0].find("const char* output_names[2]={\"y\", \"z\"};\n"), std::string::npos) << t[0];
  for (const char* line : {"  if( &u1 == ptr ) return input_names[0];\n", "  if( &u2 == ptr ) return input_names[1];\n",
                           "  if( &y == ptr ) return output_names[0];\n", "  if( &z == ptr ) return output_names[1];\n"})
    EXPECT_NE(t[3].find(line), std::string::npos) << line << t[3];
  // The input function assigns exactly the two entries the tables hold.
  auto [text, ni] = SimCodegen::generateInputFunctionCode(dae);
  EXPECT_EQ(ni, 2);
  EXPECT_EQ(text,
            "/*\n*/\nint input_function()\n{\n  u1 = localData->inputVars[0];\n  u2 = localData->inputVars[1];return 0;"
            "\n}\n\n");
  auto [out, no] = SimCodegen::generateOutputFunctionCode(dae);
  EXPECT_EQ(no, 2);
  EXPECT_EQ(out,
            "/*\n*/\nint output_function()\n{\n  localData->outputVars[0] =y;\n  localData->outputVars[1] =z;return 0;"
            "\n}\n\n");
}

TEST_F(SimCodegenFiles, TableEdgeCases) {
  // An unfilled slot keeps its placeholder; a String parameter uses the
  // cast test and the String storage; the first element of an array names
  // the whole array; a variable outside its table is left out.
  const DAELow::DAELow dae = systemOf(
      {{"x", DAELow::STATE{}, 0},
       {"a", DAELow::VARIABLE{}, 3, DAELow::REAL{}, std::nullopt, DAE::VarDirection::BIDIR, std::nullopt, std::nullopt,
        std::nullopt, {idx(1)}, {idx(2)}},
       {"a", DAELow::VARIABLE{}, 4, DAELow::REAL{}, std::nullopt, DAE::VarDirection::BIDIR, std::nullopt, std::nullopt,
        std::nullopt, {idx(2)}, {idx(2)}},
       {"far", DAELow::VARIABLE{}, 9}},
      {{"s", DAELow::PARAM{}, 2, DAELow::STRING{}}});
  const std::vector<std::string> t = SimCodegen::generateVarNamesAndComments(dae, 2, 5, 0, 0, 0, 0, 3);
  EXPECT_NE(t[0].find("const char* state_names[2]={\"x\", \"state  ERROR\"};\n"), std::string::npos) << t[0];
  EXPECT_NE(t[0].find("const char* derivative_names[2]={\"der(x)\", \"derivative ERROR\"};\n"), std::string::npos);
  EXPECT_NE(t[0].find("const char* string_param_names[3]={\" stringparam ERROR\", \" stringparam ERROR\", \"s\"};\n"),
            std::string::npos)
      << t[0];
  EXPECT_NE(t[2].find("#define s localData->stringVariables.parameters[2]\n"), std::string::npos) << t[2];
  EXPECT_NE(t[2].find("#define a[1] localData->algebraics[3]\n#define $a localData->algebraics[3]\n"),
            std::string::npos)
      << t[2];
  EXPECT_EQ(t[2].find("#define $a localData->algebraics[4]"), std::string::npos) << t[2];
  EXPECT_EQ(t[2].find("far"), std::string::npos) << t[2];
  EXPECT_NE(t[3].find("  if( (double*)(&s) == ptr ) return string_param_names[2];\n"), std::string::npos) << t[3];
}

TEST_F(SimCodegenFiles, ModelTextIsEscapedInLiterals) {
  // A quoted name with a double quote and a backslash, and a comment with a
  // raw line break: the C literals stay closed and the file compiles.
  const DAELow::DAELow dae = systemOf(
      {{"q", DAELow::STATE{}, 0, DAELow::REAL{}, std::string("two\nlines \\\"kept\\\""), DAE::VarDirection::BIDIR,
        std::nullopt, std::nullopt, std::nullopt, {}, {}, "'a\"b\\c'"}},
      {});
  const std::vector<std::string> t = SimCodegen::generateVarNamesAndComments(dae, 1, 0, 0, 0, 0, 0, 0);
  EXPECT_NE(t[0].find("const char* state_names[1]={\"'a\\\"b\\\\c'\"};\n"), std::string::npos) << t[0];
  EXPECT_NE(t[0].find("const char* derivative_names[1]={\"der('a\\\"b\\\\c')\"};\n"), std::string::npos) << t[0];
  EXPECT_NE(t[1].find("const char* state_comments[1]={ \"two\\nlines \\\"kept\\\"\"};\n"), std::string::npos) << t[1];
  const SimCodegen::ModelSizes sizes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::string g = SimCodegen::generateGlobalData(sizes, "P.'m\"x'", "\"/tmp/d\\ir \"q\"\"", dae);
  EXPECT_NE(g.find("  const char *model_name=\"P.'m\\\"x'\";\n"), std::string::npos);
  // Double quotes around the directory go, one inside stays escaped.
  EXPECT_NE(g.find("  const char *model_dir=\"/tmp/d\\\\ir \\\"q\";\n"), std::string::npos) << g.substr(0, 900);
  EXPECT_NE(g.find("1/*'a\"b\\c'*/, 1/*default*/"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Fixed and attribute vectors.

TEST_F(SimCodegenFiles, VectorsOfTheWorkedExample) {
  // nx = 1, ny = 2, np = 1: x state, y unfixed algebraic, d discrete, n an
  // Integer parameter; a constant and a String variable between them are
  // skipped without stopping the passes.
  const DAELow::DAELow dae = systemOf({{"x", DAELow::STATE{}, 0},
                                       {"c", DAELow::CONST{}, 0},
                                       {"y", DAELow::VARIABLE{}, 0},
                                       {"str", DAELow::VARIABLE{}, 0, DAELow::STRING{}},
                                       {"d", DAELow::DISCRETE{}, 1}},
                                      {{"n", DAELow::PARAM{}, 0, DAELow::INTEGER{}}});
  EXPECT_EQ(SimCodegen::generateAttrVector(dae, 1, 2, 1),
            "char var_attr[NX+NY+NP]={/*x:*/1+0, /*y:*/1+0, /*d:*/1+16, /*n:*/4+16};\n");
  EXPECT_EQ(SimCodegen::generateFixedVector(dae, 1, 2, 1),
            "static char init_fixed[NX+NX+NY+NP]={\n\t1/*x*/, 1/*default*/, 0/*y*/, 0/*d*/, \n\t1/*n*/\n};\n");
  EXPECT_EQ(SimCodegen::generateAttrVector(systemOf({}, {}), 0, 0, 0), "char var_attr[NX+NY+NP]={};\n");
  EXPECT_EQ(SimCodegen::generateFixedVector(systemOf({}, {}), 0, 0, 0),
            "static char init_fixed[NX+NX+NY+NP]={\n\t\n};\n");
  // Type codes and the discrete flag.
  std::vector<std::string> e(4, "0");
  SimCodegen::generateAttrVectorType2(vars({{"b", DAELow::VARIABLE{}, 0, DAELow::BOOLEAN{}},
                                            {"en", DAELow::VARIABLE{}, 1, DAELow::ENUMERATION{{"a", "b"}}}}),
                                      e, 0, 4, 0);
  SimCodegen::generateAttrVectorDiscrete2(vars({{"b", DAELow::VARIABLE{}, 0, DAELow::BOOLEAN{}},
                                                {"en", DAELow::VARIABLE{}, 1, DAELow::ENUMERATION{{"a", "b"}}}}),
                                          e, 0, 4, 0);
  EXPECT_EQ(e, (std::vector<std::string>{"/*b:*/8+16", "/*en:*/4+16", "0", "0"}));
}

TEST_F(SimCodegenFiles, OverdeterminedInitialSystemFreesStates) {
  const std::vector<DAELow::Equation> initial = {
      DAELow::EQUATION{rx("x"), real(2.0), DAE::emptyElementSource}};
  // All fixed: x is freed with the warning; w (not in the equations) stays.
  const DAELow::DAELow all = systemOf({{"x", DAELow::STATE{}, 0}, {"w", DAELow::STATE{}, 1}}, {}, initial);
  EXPECT_EQ(SimCodegen::generateFixedVector(all, 2, 0, 0),
            "static char init_fixed[NX+NX+NY+NP]={\n\t0 /* changed due to init eqns */, 1/*w*/, 1/*default*/, "
            "1/*default*/\n};\n");
  EXPECT_NE(Error::printMessagesStr().find("Setting fixed=false to the following variables: x"), std::string::npos);
  Error::clearMessages();
  // One unfixed variable: nothing changes, no warning.
  const DAELow::DAELow some = systemOf({{"x", DAELow::STATE{}, 0}, {"y", DAELow::VARIABLE{}, 0}}, {}, initial);
  EXPECT_EQ(SimCodegen::generateFixedVector(some, 1, 1, 0),
            "static char init_fixed[NX+NX+NY+NP]={\n\t1/*x*/, 1/*default*/, 0/*y*/\n};\n");
  EXPECT_EQ(Error::printMessagesStr(), "");
}

TEST_F(SimCodegenFiles, VectorFailures) {
  // An external object cannot be placed: the texts of the inner and the
  // outer step, then the failure.
  const DAELow::DAELow dae = systemOf({{"o", DAELow::EXTOBJ{Absyn::IDENT{"T"}}, 0}}, {});
  testing::internal::CaptureStdout();
  EXPECT_THROW(SimCodegen::generateFixedVector(dae, 0, 1, 0), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "calc_fixed_offset failed\ngenerate_fixed_vector3 failed\nSimCodegen.generateFixedVector failed\n");
  testing::internal::CaptureStdout();
  EXPECT_THROW(SimCodegen::generateAttrVector(systemOf({{"n", DAELow::VARIABLE{}, -1}}, {}), 0, 1, 0), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "SimCodegen.generateAttrVectorType2 failed\nSimCodegen.generateAttrVector failed\n");
}

// ---------------------------------------------------------------------------
// The initial-values file.

TEST_F(SimCodegenFiles, InitialValueLines) {
  // x state start 1.5, y algebraic without start; p bound to 2, k Integer
  // without binding (start 3), q with a start that is not constant.
  const DAELow::DAELow dae =
      systemOf({{"x", DAELow::STATE{}, 0, DAELow::REAL{}, std::nullopt, DAE::VarDirection::BIDIR, real(1.5)},
                {"y", DAELow::VARIABLE{}, 0}},
               {{"p", DAELow::PARAM{}, 0, DAELow::REAL{}, std::nullopt, DAE::VarDirection::BIDIR, std::nullopt,
                 std::nullopt, Values::Value{Values::REAL{2.0}}},
                {"k", DAELow::PARAM{}, 1, DAELow::INTEGER{}, std::nullopt, DAE::VarDirection::BIDIR,
                 Exp{DAE::ICONST{3}}},
                {"q", DAELow::PARAM{}, 2, DAELow::REAL{}, std::nullopt, DAE::VarDirection::BIDIR, rx("p")}});
  EXPECT_EQ(SimCodegen::generateInitData2(dae, 1, 1, 3, 0, 0),
            "1.5 // x\n0.0\n0.0 // y\n2.0 // p\n3 // k\n0.0 // q");
}

TEST_F(SimCodegenFiles, EnumerationStartValuesAreOrdinals) {
  // The run reads numbers and the code holds an enumeration value as its
  // ordinal: a literal start is written so, under its path (E.b) or
  // flattened to one identifier ("E.c"); the text E.b made the run stop.
  const DAE::ExpType b = DAE::ET_ENUM{2, Absyn::IDENT{"E"}, {"a", "b", "c"}, {}};
  const DAE::ExpType c = DAE::ET_ENUM{3, Absyn::IDENT{"E"}, {"a", "b", "c"}, {}};
  const Exp qualified = DAE::CREF{DAE::CREF_QUAL{"E", DAE::ET_OTHER{}, {}, DAE::CREF_IDENT{"b", b, {}}}, b};
  const Exp flat = DAE::CREF{DAE::CREF_IDENT{"E.c", c, {}}, c};
  const DAELow::ENUMERATION type{{"a", "b", "c"}};
  const DAELow::DAELow dae = systemOf(
      {{"e", DAELow::DISCRETE{}, 0, type, std::nullopt, DAE::VarDirection::BIDIR, qualified},
       {"g", DAELow::VARIABLE{}, 1, type, std::nullopt, DAE::VarDirection::BIDIR, flat}},
      {});
  EXPECT_EQ(SimCodegen::generateInitData2(dae, 0, 2, 0, 0, 0), "2 // e\n3 // g");
}

TEST_F(SimCodegenFiles, UnboundRealParameterKeepsItsOwnLine) {
  // A Real parameter without binding at index 0 beside a String parameter
  // at index 0: each line stays in the table of its type, so the runtime
  // reads every value at its place; a String without a start value is
  // "", which the runtime reads as a String (0.0 it refuses).
  const DAELow::DAELow dae = systemOf(
      {}, {{"r", DAELow::PARAM{}, 0, DAELow::REAL{}, std::nullopt, DAE::VarDirection::BIDIR, real(4.0)},
           {"s", DAELow::PARAM{}, 0, DAELow::STRING{}, std::nullopt, DAE::VarDirection::BIDIR, std::nullopt,
            std::nullopt, Values::Value{Values::STRING{"abc"}}},
           {"t", DAELow::PARAM{}, 1, DAELow::STRING{}}});
  EXPECT_EQ(SimCodegen::generateInitData2(dae, 0, 0, 1, 0, 2), "4.0 // r\n\"abc\" // s\n\"\" // t");
}

TEST_F(SimCodegenFiles, InitialValuesFile) {
  const fs::path dir = fs::temp_directory_path() / "zub_simfiles_init";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "M_init.txt").string();
  SimCodegen::generateInitData(systemOf({}, {}), Absyn::IDENT{"M"}, "M", file, 0.0, 1.0, 3.0, 1e-06, "dassl", "");
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(),
            "0.0 // start value\n1.0 // stop value\n0.333333333333333 // step value\n1e-06 // tolerance\n"
            "\"dassl\" // method\n0 // n states\n0 // n alg vars\n0 //n parameters\n0 // n string-parameters\n"
            "0 // n string variables\n");
  // Zero intervals: the failure line, no file.
  fs::remove(file);
  testing::internal::CaptureStdout();
  EXPECT_THROW(SimCodegen::generateInitData(systemOf({}, {}), Absyn::IDENT{"M"}, "M", file, 0.0, 1.0, 0.0, 1e-06,
                                            "dassl", ""),
               Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "-SimCodegen.generateInitData failed\n");
  EXPECT_FALSE(fs::exists(file));
  fs::remove_all(dir);
}

// ---------------------------------------------------------------------------
// The makefile.

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Makefile : public SimCodegenFiles {
 protected:
  fs::path dir;
  void SetUp() override {
    SimCodegenFiles::SetUp();
    Settings::setInstallationDirectoryPath("/opt/zub");
    System::setCCompiler("gcc");
    System::setCXXCompiler("g++");
    System::setLinker("gcc");
    System::setCFlags("");
    System::setLDFlags("");
    dir = fs::temp_directory_path() / "zub_simfiles_make";
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    SimCodegenFiles::TearDown();
  }
  std::string recipe(const std::string& fileDir, const std::vector<std::string>& libs = {}) {
    const fs::path f = dir / "M.makefile";
    SimCodegen::generateMakefile(f.string(), "M", libs, fileDir);
    const std::string text = slurp(f);
    const size_t at = text.find("\n.PHONY: M\n");
    return at == std::string::npos ? text : text.substr(at);
  }
};

TEST_F(Makefile, Targets) {
  EXPECT_EQ(recipe(""), "\n.PHONY: M\nM: M.cpp\n\t $(CXX) $(CFLAGS) -I. -o M$(EXEEXT) M.cpp -lsim $(LDFLAGS) -lf2c "
                        "${SENDDATALIBS} \n");
  EXPECT_EQ(recipe("/home/u/m", {"-la", "-lb", "-la"}),
            "\n.PHONY: M\nM: M.cpp\n\t $(CXX) $(CFLAGS) -I. -I\"/home/u/m\" -o M$(EXEEXT) M.cpp -L\"/home/u/m\" -lsim "
            "$(LDFLAGS) -lf2c ${SENDDATALIBS} -lb -la\n");
  // The characters sh and make read inside double quotes are escaped.
  EXPECT_EQ(recipe("/a\"b\\c`d$e"),
            "\n.PHONY: M\nM: M.cpp\n\t $(CXX) $(CFLAGS) -I. -I\"/a\\\"b\\\\c\\`d\\$$e\" -o M$(EXEEXT) M.cpp "
            "-L\"/a\\\"b\\\\c\\`d\\$$e\" -lsim $(LDFLAGS) -lf2c ${SENDDATALIBS} \n");
  // A line break cannot stand in the recipe: the step fails, no file.
  fs::remove(dir / "M.makefile");
  EXPECT_THROW(SimCodegen::generateMakefile((dir / "M.makefile").string(), "M", {}, "/a\nb"), Failure);
  EXPECT_FALSE(fs::exists(dir / "M.makefile"));
}

TEST_F(Makefile, DirectoryRunsNoCommand) {
  // make runs the recipe through sh with the compiler replaced by true: a
  // directory built to close the quotes runs nothing.
  std::ofstream(dir / "M.cpp") << "";
  for (const std::string d : {"\"; touch x; \"", "$(touch x)", "`touch x`", "\\\"; touch x; \\\""}) {
    recipe(d);
    const std::string cmd = "cd '" + dir.string() + "' && make -s -f M.makefile CXX=true M >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << d;
    EXPECT_FALSE(fs::exists(dir / "x")) << d;
    fs::remove(dir / "x");
  }
}

// ---------------------------------------------------------------------------
// Initialisation code.

TEST_F(SimCodegenFiles, BoundParametersAndStartValues) {
  // p = 2 * q gets an assignment, p2 = 2 none; start values that are not
  // constant are assigned last variable first with their trace lines.
  const Exp twoQ = DAE::BINARY{real(2.0), DAE::MUL{DAE::ET_REAL{}}, rx("q")};
  const DAELow::DAELow dae = systemOf(
      {{"a", DAELow::STATE{}, 0, DAELow::REAL{}, std::nullopt, DAE::VarDirection::BIDIR, rx("q")},
       {"b", DAELow::VARIABLE{}, 0, DAELow::REAL{}, std::nullopt, DAE::VarDirection::BIDIR, rx("p")},
       {"c", DAELow::VARIABLE{}, 1, DAELow::REAL{}, std::nullopt, DAE::VarDirection::BIDIR, real(1.0)}},
      {{"p", DAELow::PARAM{}, 0, DAELow::REAL{}, std::nullopt, DAE::VarDirection::BIDIR, std::nullopt, twoQ},
       {"p2", DAELow::PARAM{}, 1, DAELow::REAL{}, std::nullopt, DAE::VarDirection::BIDIR, std::nullopt, real(2.0)},
       {"q", DAELow::PARAM{}, 2}});
  EXPECT_EQ(SimCodegen::generateInitialBoundParameterCode(dae),
            "int bound_parameters()\n{\n  state mem_state;\n  mem_state = get_memory_state();\n  p = (2.0 * q);\n"
            "  restore_memory_state(mem_state);\n  return 0;\n}\n\n");
  EXPECT_EQ(SimCodegen::generateInitialValueCode(dae),
            "int initial_function()\n{\n  p = (2.0 * q);\n  b = p;\n"
            "  if (sim_verbose) { printf(\"Setting variable start value:%s(start=%f)\\n\", \"b\", p); }\n"
            "  a = q;\n"
            "  if (sim_verbose) { printf(\"Setting variable start value:%s(start=%f)\\n\", \"a\", q); }\n"
            "  return 0;\n}\n\n");
}

TEST_F(SimCodegenFiles, InitialResiduals) {
  // Continuous equations come from the matching; here the start equations of
  // the fixed variables x (start 1) and the unfixed y (start 2): only x's.
  const DAELow::DAELow dae =
      systemOf({{"x", DAELow::STATE{}, 0, DAELow::REAL{}, std::nullopt, DAE::VarDirection::BIDIR, real(1.0)},
                {"y", DAELow::VARIABLE{}, 0, DAELow::REAL{}, std::nullopt, DAE::VarDirection::BIDIR, real(2.0)}},
               {});
  auto [text, nr] = SimCodegen::generateInitialValueCode2(dae, {}, dae);
  EXPECT_EQ(nr, 1);
  EXPECT_EQ(text,
            "int initial_residual()\n{\n  int i=0;\n  state mem_state;\n  mem_state = get_memory_state();\n"
            "  localData->initialResiduals[i++] = (x - 1.0);\n  restore_memory_state(mem_state);\n  return 0;\n}\n\n");
  // A String residual takes its element as 0; an equation not in residual
  // form is skipped by design.
  auto [fn, id] = SimCodegen::generateInitialResidualEqn(
      {DAELow::RESIDUAL_EQUATION{Exp{DAE::CREF{DAE::CREF_IDENT{"s", DAE::ET_STRING{}, {}}, DAE::ET_STRING{}}},
                                 DAE::emptyElementSource},
       DAELow::EQUATION{rx("x"), real(1.0), DAE::emptyElementSource}},
      0);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(fn.as<Codegen::C_DEFINITION>().statementLines,
            (std::vector<std::string>{"localData->initialResiduals[i++] = 0;//s;"}));
}

TEST_F(SimCodegenFiles, CodeThatCannotBeGeneratedFailsTheStep) {
  // A residual, a non-constant binding or start value whose code fails is
  // never dropped: error 63 with the step's token, then failure.
  const Exp bad = DAE::END{};
  struct Case {
    const char* token;
    std::function<void()> run;
  } cases[] = {
      {"generateInitialResidualEqn failed",
       [&] { SimCodegen::generateInitialResidualEqn({DAELow::RESIDUAL_EQUATION{bad, DAE::emptyElementSource}}, 0); }},
      {"generateParameterAssignments failed",
       [&] {
         SimCodegen::generateParameterAssignments(
             vars({{"p", DAELow::PARAM{}, 0, DAELow::REAL{}, std::nullopt, DAE::VarDirection::BIDIR, std::nullopt, bad}}),
             0);
       }},
      {"generateInitialAssignmentsFromStart failed",
       [&] {
         SimCodegen::generateInitialAssignmentsFromStart(
             vars({{"x", DAELow::STATE{}, 0, DAELow::REAL{}, std::nullopt, DAE::VarDirection::BIDIR, bad}}), 0);
       }},
      {"generate_initial_value_code2 failed",
       [&] {
         const DAELow::DAELow dae = systemOf(
             {{"x", DAELow::STATE{}, 0, DAELow::REAL{}, std::nullopt, DAE::VarDirection::BIDIR, bad}}, {});
         SimCodegen::generateInitialValueCode2(dae, {}, dae);
       }},
  };
  for (const Case& c : cases) {
    Error::clearMessages();
    EXPECT_THROW(c.run(), Failure) << c.token;
    EXPECT_NE(Error::printMessagesStr().find(std::string("Internal error ") + c.token), std::string::npos)
        << c.token << ": " << Error::printMessagesStr();
  }
}

// ---------------------------------------------------------------------------
// Global data and the data-structure functions.

TEST_F(SimCodegenFiles, GlobalDataMacrosAndNoEvents) {
  const SimCodegen::ModelSizes sizes{1, 2, 3, 4, 0, 0, 0, 5, 6, 7, 8};
  const DAELow::DAELow dae = systemOf({}, {});
  const std::string macros =
      "\n#define NHELP 5\n#define NG 4//number of zero crossing\n#define NX 1\n#define NY 2\n"
      "#define NP 3 // number of parameters\n#define NO 6 // number of outputvar on topmodel\n"
      "#define NI 7 // number of inputvar on topmodel\n"
      "#define NR 8 // number of residuals for initialialization function\n"
      "#define NEXT 0 // number of external objects\n#define MAXORD 5\n"
      "#define NYSTR 0 // number of alg. string variables\n#define NPSTR 0 // number of alg. string variables\n\n"
      "static DATA* localData = 0;\n#define time localData->timeValue\n";
  const std::string g = SimCodegen::generateGlobalData(sizes, "M", "", dae);
  EXPECT_EQ(g.substr(0, macros.size()), macros);
  EXPECT_NE(g.find("}\nconst char* state_names[1]={\"state  ERROR\"};\n"), std::string::npos);
  EXPECT_NE(g.find("  return \"\";\n}\n\nstatic char init_fixed"), std::string::npos);
  EXPECT_NE(g.find("\n};\n\nchar var_attr"), std::string::npos);
  EXPECT_NE(g.find("   return b;\n}\n\nvoid setLocalData(DATA* data)\n"), std::string::npos);
  ZubOptions::parseArgs({"+d=noevents"});
  EXPECT_NE(SimCodegen::generateGlobalData(sizes, "M", "", dae).find("#define NG 0//number of zero crossing\n"),
            std::string::npos);
}

TEST_F(SimCodegenFiles, DataStructureWithoutExternalObjects) {
  const std::string d = SimCodegen::generateInitializeDeinitializationDataStruc(systemOf({}, {}));
  EXPECT_EQ(d.substr(0, 120),
            std::string("\nvoid setLocalData(DATA* data)\n{\n   localData = data;\n}\n\nDATA* initializeDataStruc(DATA_FLAGS "
                        "flags)\n{\n  DATA* returnData = (DATA*)malloc(sizeof(DATA));\n")
                .substr(0, 120));
  EXPECT_NE(d.find("\n  if(flags & HELPVARS && returnData->nHelpVars) {\n    returnData->helpVars = (double*) "
                   "malloc(sizeof(double)*returnData->nHelpVars);\n    assert(returnData->helpVars);\n    "
                   "memset(returnData->helpVars,0,sizeof(double)*returnData->nHelpVars);\n  } else {\n    "
                   "returnData->helpVars = 0;\n  }\n"),
            std::string::npos);
  EXPECT_NE(d.find("    setLocalData(returnData); /* must be set since used by constructors*/\n  }\n  return "
                   "returnData;\n}\n"),
            std::string::npos);
  EXPECT_NE(d.find("  if (flags & EXTERNALVARS && data->extObjs) {\n    free(data->extObjs);\n    data->extObjs = "
                   "0;\n  }\n}\n"),
            std::string::npos);
}

TEST_F(SimCodegenFiles, ExternalObjects) {
  // t is built by the constructor of class Tab, u is an alias of t.
  const DAE::Element ctor = DAE::FUNCTION{
      Absyn::IDENT{"Tab.constructor"},
      {DAE::FUNCTION_EXT{{}, DAE::EXTERNALDECL{"ctab", {}, DAE::NOEXTARG{}, "C", std::nullopt}}},
      Types::Type{Types::T_NOTYPE{}, std::nullopt}, false, DAE::InlineType::NO_INLINE, DAE::emptyElementSource};
  const DAE::Element dtor = DAE::FUNCTION{
      Absyn::IDENT{"Tab.destructor"},
      {DAE::FUNCTION_EXT{{}, DAE::EXTERNALDECL{"dtab", {}, DAE::NOEXTARG{}, "C", std::nullopt}}},
      Types::Type{Types::T_NOTYPE{}, std::nullopt}, false, DAE::InlineType::NO_INLINE, DAE::emptyElementSource};
  const std::vector<DAELow::ExternalObjectClass> classes = {
      {Absyn::IDENT{"Other"}, dtor, dtor, DAE::emptyElementSource},
      {Absyn::IDENT{"Tab"}, ctor, dtor, DAE::emptyElementSource}};
  const Exp call = DAE::CALL{Absyn::IDENT{"Tab.constructor"}, {real(1.0), real(2.0)}, false, false, DAE::ET_OTHER{},
                             DAE::InlineType::NO_INLINE};
  const std::vector<Var> objects =
      vars({{"t", DAELow::EXTOBJ{Absyn::IDENT{"Tab"}}, 0, DAELow::REAL{}, std::nullopt, DAE::VarDirection::BIDIR,
             std::nullopt, call},
            {"u", DAELow::EXTOBJ{Absyn::IDENT{"Tab"}}, 1, DAELow::REAL{}, std::nullopt, DAE::VarDirection::BIDIR,
             std::nullopt, rx("t")}});
  auto [c, id1] = SimCodegen::generateExternalObjectConstructorCalls2(0, objects, classes);
  EXPECT_EQ(c.as<Codegen::C_DEFINITION>().statementLines, (std::vector<std::string>{"    t = ctab(1.0, 2.0);"}));
  auto [a, id2] = SimCodegen::generateExternalObjectConstructorAliases2(id1, objects);
  EXPECT_EQ(a.as<Codegen::C_DEFINITION>().statementLines, (std::vector<std::string>{"u = t;"}));
  auto [d, id3] = SimCodegen::generateExternalObjectDestructorCalls2(id2, objects, classes);
  EXPECT_EQ(d.as<Codegen::C_DEFINITION>().statementLines, (std::vector<std::string>{"    dtab(t);"}));
  EXPECT_EQ(id3, id2);
  // No binding: the destructor is written, the constructor fails with its
  // message; an unknown class fails both.
  const std::vector<Var> unbound = vars({{"w", DAELow::EXTOBJ{Absyn::IDENT{"Tab"}}, 0}});
  EXPECT_EQ(SimCodegen::generateExternalObjectDestructorCalls2(0, unbound, classes)
                .first.as<Codegen::C_DEFINITION>()
                .statementLines,
            (std::vector<std::string>{"    dtab(w);"}));
  testing::internal::CaptureStdout();
  EXPECT_THROW(SimCodegen::generateExternalObjectConstructorCalls2(0, unbound, classes), Failure);
  EXPECT_THROW(SimCodegen::generateExternalObjectDestructorCalls2(
                   0, vars({{"z", DAELow::EXTOBJ{Absyn::IDENT{"None"}}, 0}}), classes),
               Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "generateExternalObjectConstructorCall for var:w failed\ngenerateExternalObjectDestructorCall failed\n");
}

// ---------------------------------------------------------------------------
// The whole road: zub +s, bin/Compile and the simulation program on the
// models whose hand-written model files the runtime's tests build, and the
// values they reach.

struct RoadModel {
  const char* name;
  const char* source;
};
const RoadModel roadModels[] = {
    {"Decay", "model Decay Real u(start = 1.0) \"amount\"; equation der(u) = -u; end Decay;"},
    {"BoundParameters",
     "model BoundParameters parameter Real k = 2.0; parameter Real k2 = k * k; Real u(start = 1.0);"
     " equation der(u) = -k2 * u; end BoundParameters;"},
    {"Algebraic",
     "model Algebraic Real u(start = 1.0); Real y; Real z; equation y + z = u; y - z = 0.5 * u; der(u) = -y;"
     " end Algebraic;"},
    {"Nonlinear",
     "model Nonlinear Real u(start = 1.0); Real y(start = 0.5); equation y * y * y + y = u; der(u) = -y;"
     " end Nonlinear;"},
    {"Delay", "model Delay Real u(start = 1.0); Real y; equation der(u) = -u; y = delay(u, 0.5); end Delay;"},
    {"InitialEquation",
     "model InitialEquation Real u; initial equation u = 2.0; equation der(u) = -u; end InitialEquation;"},
    {"Sample",
     "model Sample discrete Integer n(start = 0); equation when sample(0.1, 0.1) then n = pre(n) + 1; end when;"
     " end Sample;"},
    // Clocks that start at the start time tick there too: n at 0, 0.25, ...,
    // 1.0 and m (a when statement) at 0, 0.5, 1.0.
    {"SampleAtStart",
     "model SampleAtStart discrete Integer n(start = 0); discrete Integer m(start = 0);"
     " equation when sample(0, 0.25) then n = pre(n) + 1; end when;"
     " algorithm when sample(0, 0.5) then m := pre(m) + 1; end when; end SampleAtStart;"},
    {"Mixed",
     "model Mixed Real u(start = 1.0); Real y; Boolean on(start = true); equation y = if on then u else 0.0;"
     " on = y > 0.25; der(u) = -y; end Mixed;"},
    // twice reaches sq only through its own body; q is a bound parameter.
    // Both branches fire once: the first at 0.3, the else-when at 0.6.
    {"ElseWhen",
     "model ElseWhen Real x(start = 0); discrete Real y(start = 0); discrete Integer k(start = 0);"
     " equation der(x) = 1; when x > 0.3 then y = 1; k = pre(k) + 1; elsewhen x > 0.6 then y = 2;"
     " k = pre(k) + 10; end when; end ElseWhen;"},
    // The root lies on an output point, where x is exactly 0.5.
    {"ExactRoot",
     "model ExactRoot Real x(start = 0); discrete Integer n(start = 0); equation der(x) = 1;"
     " when x > 0.5 then n = pre(n) + 1; end when; end ExactRoot;"},
    {"AlgorithmWhen",
     "model AlgorithmWhen Real x(start = 0); discrete Integer c(start = 0); equation der(x) = 1;"
     " algorithm when sample(0.1, 0.1) then c := pre(c) + 1; end when; end AlgorithmWhen;"},
    {"QuotedNames",
     "model QuotedNames Real 'p q'(start = 1); Real 'a.b'; Real 'a$Pb'; equation der('p q') = -'p q';"
     " 'a.b' = 2 * 'p q'; 'a$Pb' = 3 * 'p q'; end QuotedNames;"},
    // A two-dimensional array equation in a nonlinear loop: A * A = diag(y, 2 y)
    // with y = u, so der(u) = -sqrt(u) and u = (1 - t / 2)^2.
    {"MatrixLoop",
     "function h input Real X[2,2]; input Real u; output Real Y[2,2]; algorithm Y := X - X * X + [u, 0; 0, 2 * u];"
     " end h; model MatrixLoop Real u(start = 1.0); Real y; Real A[2,2](each start = 0.5); equation A = h(A, y);"
     " y = u * (1 + A[1,2]); der(u) = -A[1,1]; end MatrixLoop;"},
    // The same loop as one array equation alone: A = h(A, u) reads its own
    // unknowns and is no assignment.
    {"MatrixSelfLoop",
     "function h input Real X[2,2]; input Real u; output Real Y[2,2]; algorithm Y := X - X * X + [u, 0; 0, 2 * u];"
     " end h; model MatrixSelfLoop Real u(start = 1.0); Real A[2,2](each start = 0.5); equation A = h(A, u);"
     " der(u) = -A[1,1]; end MatrixSelfLoop;"},
    // A linear system whose right-hand side holds an if-expression free of
    // the unknowns: y = 2 x / 3.
    {"LinearIf",
     "model LinearIf Real x(start = 1.0); Real y; Real z; equation y + z = if time > 2 then x else 0.5 * x;"
     " y - 2 * z = x; der(x) = -y; end LinearIf;"},
    // The built-in operators the library uses in equations.
    {"Operators",
     "model Operators Real x(start = 1.0); Real y; equation der(x) = -smooth(1, noEvent(if x > 0.5 then x else x))"
     " * sign(x) + semiLinear(x, 0, 1); y = semiLinear(-x, 2, 3); end Operators;"},
    // An enumeration parameter: the initial-values file names its literal
    // in a comment after the value.
    {"Enumeration",
     "type E = enumeration(a, b, c); model Enumeration parameter E e = E.b; Real x(start = 1.0);"
     " equation der(x) = if e == E.b then -x else x; end Enumeration;"},
    // Array constants of a package read with indices that change at events,
    // in equations and in a function: after ten events i = 1, j = 2 (row
    // major: T[1, 2] = 2, not T[2, 1] = 3).
    {"PackageConstants",
     "package P constant Integer T[2, 2] = {{1, 2}, {3, 4}}; constant Real R[3] = {1.5, 2.5, 3.5};"
     " constant Boolean B[2] = {true, false};"
     " function pick input Integer i; input Integer j; output Real y; algorithm y := T[i, j] * R[i + j - 1];"
     " end pick; end P;"
     " model PackageConstants discrete Integer i(start = 1); discrete Integer j(start = 1); Integer y; Real z;"
     " Real w; Boolean b; equation when sample(0.1, 0.1) then i = 3 - pre(i);"
     " j = if pre(i) == 2 then 3 - pre(j) else pre(j); end when;"
     " y = P.T[i, j]; z = P.R[i + 1] * time; w = P.pick(i, j); b = P.B[i]; end PackageConstants;"},
    // A constant array of records of a package read by functions with an
    // index that changes at events: a field (the field's own array, in a
    // reduction too) and a whole element. After ten events k = 2.
    {"RecordConstants",
     "package P record R Real a; Integer b; end R;"
     " constant R d[3] = {R(a = 1.5, b = 10), R(a = 2.5, b = 20), R(a = 3.5, b = 30)};"
     " function fa input Integer k; output Real y; algorithm y := d[k].a + sum(d[j].b for j in 1:k); end fa;"
     " function fe input Integer k; output Real y; protected R r; algorithm r := d[k]; y := r.a * r.b; end fe;"
     " end P; model RecordConstants discrete Integer k(start = 1); Real y1; Real y2;"
     " equation when sample(0.1, 0.1) then k = if pre(k) == 3 then 1 else pre(k) + 1; end when;"
     " y1 = P.fa(k); y2 = P.fe(k); end RecordConstants;"},
    // String variables set from String function results (texts built in the
    // pool of the call) by an equation and by an algorithm, read again by
    // later calls: each variable holds its own copy of its text. Discrete
    // Strings of when-equations (w keeps its value between the events, v
    // grows from its pre text) and of when statements (u), each acting once
    // per event like the Integer j and the Boolean b; count gives the number
    // of "q" after the "p". The root of x > 0.55 falls on the sample instant
    // 0.55, which is kept.
    {"Strings",
     "package P constant String S[2] = {\"one\", \"two\"};"
     " function sel input Integer i; output String s; algorithm s := S[i]; end sel;"
     " function join input Integer i; output String s; protected String x, y;"
     " algorithm x := sel(i); y := sel(3 - i); s := x + \"/\" + y; end join;"
     " function code input String s; output Integer n;"
     " algorithm n := if s == \"one/two\" then 12 elseif s == \"two/one\" then 21 else 0; end code;"
     " function count input String s; output Integer n; protected String r;"
     " algorithm n := -1; r := \"p\"; for k in 0:30 loop if s == r then n := k; end if; r := r + \"q\";"
     " end for; end count; end P;"
     " model Strings discrete Integer i(start = 1); String s; String t; Integer n; Integer m;"
     " Real x(start = 0, fixed = true); String w(start = \"p\"); String v(start = \"p\");"
     " String u(start = \"p\"); Integer j(start = 0, fixed = true); Boolean b(start = false, fixed = true);"
     " Integer nw; Integer nv; Integer nu;"
     " equation der(x) = 1; when x > 0.55 then w = \"pqq\"; end when;"
     " when sample(0.1, 0.1) then i = 3 - pre(i); v = pre(v) + \"q\"; end when; s = P.join(i); n = P.code(s);"
     " nw = P.count(w); nv = P.count(v);"
     " algorithm t := P.join(3 - i); m := P.code(t);"
     " when sample(0.05, 0.1) then j := j + 1; u := u + \"q\"; end when;"
     " when sample(0.1, 0.2) then b := not b; end when; nu := P.count(u); end Strings;"},
    {"Functions",
     "function sq input Real a; output Real b; algorithm b := a * a; end sq;"
     " function twice input Real a; output Real b; algorithm b := 2 * sq(a); end twice;"
     " model Functions Real x(start = 1.0); parameter Real p = 3; parameter Real q = p * 2; Real y;"
     " equation der(x) = -twice(x); y = sq(x) + q; end Functions;"},
};

class Road : public ::testing::Test {
 protected:
  static fs::path work;
  static std::string build;
  static void SetUpTestSuite() {
    const char* b = std::getenv("ZUB_BUILD_DIR");
    build = b ? b : "";
    if (build.empty() || !fs::exists(build + "/bin/zub") || !fs::exists(build + "/lib/libsim.a")) return;
    work = fs::path(build) / "tests" / "simcode_road";
    fs::remove_all(work);
    fs::create_directories(work);
  }
  static bool available() { return !work.empty(); }
  static std::string folder(const std::string& name, const std::string& flags) {
    return flags.empty() ? name : name + "_flags";
  }
  // Generates, builds and runs one model in its own folder; the exit status
  // of the first step that fails, else 0.
  // libraries: the names of libraries to load after the file, with their
  // path in KESTOVALIBRARY.
  static int run(const std::string& name, const std::string& source, const std::string& flags = "",
                 std::string stem = "", const std::string& libraries = "", const std::string& libraryPath = "") {
    if (stem.empty()) stem = name;
    const fs::path dir = work / folder(name, flags);
    fs::create_directories(dir);
    std::ofstream(dir / (name + ".mo")) << source << "\n";
    // MODELICAUSERCFLAGS comes from the test's environment (the sanitizers in
    // the sanitizer build).
    std::string env = "cd '" + dir.string() + "' && VORAZAZOVAV='" + build +
                      "' SENDDATALIBS='-lsendData -lQt6Network -lQt6Gui -lQt6Core' ";
    if (!libraryPath.empty()) env += "KESTOVALIBRARY='" + libraryPath + "' ";
    for (const std::string& step :
         {"'" + build + "/bin/zub' +s " + flags + " " + name + ".mo " + libraries + " >zub.out 2>&1",
          "'" + build + "/bin/Compile' " + stem,
          "./" + stem + " >run.out 2>&1"}) {
      const int rc = std::system((env + step).c_str());
      if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0) return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    return 0;
  }
  static std::string file(const std::string& name, const std::string& ending, const std::string& flags = "") {
    return slurp(work / folder(name, flags) / (name + ending));
  }
  // The last value of the named data set (the row at the stop time); stem
  // names the files when they are not named after the folder.
  static double last(const std::string& name, const std::string& set, const std::string& stem = "") {
    std::istringstream in(stem.empty() ? file(name, "_res.plt") : slurp(work / name / (stem + "_res.plt")));
    std::string line, current;
    double value = NAN;
    while (std::getline(in, line)) {
      if (line.rfind("DataSet: ", 0) == 0) current = line.substr(9);
      else if (current == set && line.find(", ") != std::string::npos) value = std::stod(line.substr(line.find(", ") + 2));
    }
    return value;
  }
  // Every value of the named data set in order.
  static std::vector<double> series(const std::string& folder, const std::string& stem, const std::string& set) {
    std::istringstream in(slurp(work / folder / (stem + "_res.plt")));
    std::string line, current;
    std::vector<double> values;
    while (std::getline(in, line)) {
      if (line.rfind("DataSet: ", 0) == 0) current = line.substr(9);
      else if (current == set && line.find(", ") != std::string::npos) values.push_back(std::stod(line.substr(line.find(", ") + 2)));
    }
    return values;
  }
};
fs::path Road::work;
std::string Road::build;

TEST_F(Road, DecayModelFile) {
  if (!available()) GTEST_SKIP() << "zub and the runtime are not built";
  ASSERT_EQ(run("D", "model D Real x(start = 1.0); equation der(x) = -x; end D;"), 0) << file("D", ".log");
  const std::string m = file("D", ".cpp");
  EXPECT_EQ(m.substr(0, m.find('\n') + 1), "// Simulation code for D generated by the Kestova Compiler.\n");
  for (const char* line : {"\n#define NX 1\n", "\n#define NG 0//number of zero crossing\n", "\n#define NHELP 0\n",
                           "\n#define NR 2 // number of residuals for initialialization function\n"})
    EXPECT_NE(m.find(line), std::string::npos) << line;
  EXPECT_NEAR(last("D", "x"), 0.3679, 5e-5);
}

TEST_F(Road, BouncingBall) {
  if (!available()) GTEST_SKIP() << "zub and the runtime are not built";
  const char* src = std::getenv("ZUB_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  const std::string model = slurp(fs::path(src) / "examples" / "BouncingBall.mo");
  ASSERT_EQ(run("BouncingBall", model), 0) << file("BouncingBall", ".log");
  EXPECT_NE(file("BouncingBall", ".cpp").find("\n#define NG 2//number of zero crossing\n"), std::string::npos);
  // Impact at sqrt(2/g) = 0.451524 s, rebound with 0.7 * 4.42945 m/s.
  EXPECT_NEAR(last("BouncingBall", "h"), 0.22506, 1e-3);
  EXPECT_NEAR(last("BouncingBall", "v"), -2.27994, 1e-3);
  // The value the when-equation set at the impact stays until the next one
  // (at 1.0837 s): 0.7 * 4.42945.
  EXPECT_NEAR(last("BouncingBall", "vNew"), 3.10061, 1e-3);
  ASSERT_EQ(run("BouncingBall", model, "+d=noevents"), 0);
  EXPECT_NE(file("BouncingBall", ".cpp", "+d=noevents").find("\n#define NG 0//number of zero crossing\n"),
            std::string::npos);
}

// The ball to rest: after the 18th impact (2.5537 s) the rebound is below
// 0.01, flying turns false and v stays at its last rebound while the ball
// creeps up. Each impact sets vNew to 0.7 times the speed it hit with, which
// is the previous rebound: the values vNew takes fall by 0.7 each, and the
// last one, 0.7^18 of the first impact's speed, tells the number of impacts.
TEST_F(Road, BouncingBallToRest) {
  if (!available()) GTEST_SKIP() << "zub and the runtime are not built";
  const char* src = std::getenv("ZUB_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  const std::string model = slurp(fs::path(src) / "examples" / "BouncingBall.mo");
  ASSERT_EQ(run("BallToRest", model, "", "BouncingBall"), 0) << slurp(work / "BallToRest" / "zub.out");
  // The stop value is the second line of the initial-values file.
  const fs::path init = work / "BallToRest" / "BouncingBall_init.txt";
  std::istringstream lines(slurp(init));
  std::string text, line;
  for (int k = 0; std::getline(lines, line); ++k) text += (k == 1 ? "3.0 // stop value" : line) + "\n";
  std::ofstream(init) << text;
  ASSERT_EQ(std::system(("cd '" + (work / "BallToRest").string() + "' && ./BouncingBall >run.out 2>&1").c_str()), 0)
      << slurp(work / "BallToRest" / "run.out");
  const auto t = series("BallToRest", "BouncingBall", "time");
  const auto vNew = series("BallToRest", "BouncingBall", "vNew");
  const auto flying = series("BallToRest", "BouncingBall", "flying");
  ASSERT_FALSE(t.empty());
  EXPECT_DOUBLE_EQ(t.back(), 3.0);
  EXPECT_NEAR(last("BallToRest", "h", "BouncingBall"), 0.00322, 1e-3);
  EXPECT_NEAR(last("BallToRest", "v", "BouncingBall"), 0.00721, 1e-3);
  EXPECT_NEAR(last("BallToRest", "flying", "BouncingBall"), 0.0, 1e-3);
  ASSERT_EQ(vNew.size(), t.size());
  ASSERT_EQ(flying.size(), t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] < 2.55) EXPECT_EQ(flying[i], 1.0) << "flying(" << t[i] << ")";
    if (t[i] > 2.556) EXPECT_EQ(flying[i], 0.0) << "flying(" << t[i] << ")";
  }
  std::vector<double> rebounds;
  for (double x : vNew)
    if (x != 0.0 && (rebounds.empty() || x != rebounds.back())) rebounds.push_back(x);
  ASSERT_GE(rebounds.size(), 10u);
  EXPECT_NEAR(rebounds.front(), 3.10061, 1e-3);
  for (size_t k = 1; k < rebounds.size(); ++k) EXPECT_NEAR(rebounds[k] / rebounds[k - 1], 0.7, 1e-3) << "impact " << k + 1;
  EXPECT_NEAR(rebounds.back(), 4.42945 * std::pow(0.7, 18), 2e-5);
}

TEST_F(Road, RuntimeTableModels) {
  if (!available()) GTEST_SKIP() << "zub and the runtime are not built";
  struct Value {
    const char* model;
    const char* set;
    double expected, tolerance;
  } values[] = {
      {"Decay", "u", 0.3679, 5e-5},        {"BoundParameters", "u", 0.01832, 5e-6}, {"BoundParameters", "k2", 4.0, 0},
      {"Algebraic", "u", 0.4724, 5e-5},    {"Nonlinear", "u", 0.4610, 5e-5},       {"Delay", "y", 0.6065, 5e-5},
      {"InitialEquation", "u", 0.7358, 5e-5}, {"Sample", "n", 10.0, 0},
      {"SampleAtStart", "n", 5.0, 0},      {"SampleAtStart", "m", 3.0, 0},
      {"Functions", "x", 1.0 / 3.0, 5e-5},  // x' = -2 x^2: x = 1 / (1 + 2 t)
      {"Functions", "y", 1.0 / 9.0 + 6.0, 5e-5},
      {"Mixed", "u", 0.3679, 5e-5},        {"Mixed", "on", 1.0, 0},
      {"ElseWhen", "y", 2.0, 0},           {"ElseWhen", "k", 11.0, 0},
      {"ExactRoot", "n", 1.0, 0},          {"AlgorithmWhen", "c", 10.0, 0},
      {"QuotedNames", "'a.b'", 2 * 0.36788, 1e-4}, {"QuotedNames", "'a$Pb'", 3 * 0.36788, 1e-4},
      {"MatrixLoop", "u", 0.25, 5e-5},     {"MatrixLoop", "A[2,2]", 0.70711, 5e-5},
      {"MatrixSelfLoop", "u", 0.25, 5e-5}, {"MatrixSelfLoop", "A[2,2]", 0.70711, 5e-5},
      {"LinearIf", "x", 0.51342, 5e-5},    // exp(-2/3)
      {"Operators", "x", 0.3679, 5e-5},    {"Operators", "y", -3 * 0.3679, 2e-4},
      {"Enumeration", "x", 0.3679, 5e-5},
      {"PackageConstants", "y", 2.0, 0},   {"PackageConstants", "z", 2.5, 1e-12},
      {"PackageConstants", "w", 5.0, 0},   {"PackageConstants", "b", 1.0, 0},
      {"RecordConstants", "k", 2.0, 0},    {"RecordConstants", "y1", 32.5, 0},
      {"RecordConstants", "y2", 50.0, 0},
      {"Strings", "n", 12.0, 0},           {"Strings", "m", 21.0, 0},
      // Ten instants of each clock (0.1 .. 1.0 and 0.05 .. 0.95), five of
      // sample(0.1, 0.2): twice per event would give 20 and false.
      {"Strings", "nw", 2.0, 0},           {"Strings", "nv", 10.0, 0},
      {"Strings", "nu", 10.0, 0},          {"Strings", "j", 10.0, 0},
      {"Strings", "b", 1.0, 0},
  };
  for (const RoadModel& m : roadModels) {
    EXPECT_EQ(run(m.name, m.source), 0) << m.name << ":\n" << file(m.name, ".log") << slurp(work / m.name / "zub.out");
  }
  for (const Value& v : values) EXPECT_NEAR(last(v.model, v.set), v.expected, v.tolerance) << v.model << "." << v.set;
  // Two rows at the start: the initialisation's values (n at its start),
  // then those after the clocks' first tick.
  const std::vector<double> ns = series("SampleAtStart", "SampleAtStart", "n");
  ASSERT_GE(ns.size(), 2u);
  EXPECT_EQ(ns[0], 0.0);
  EXPECT_EQ(ns[1], 1.0);
  // w starts as "p" and changes once, at 0.55.
  const std::vector<double> nw = series("Strings", "Strings", "nw");
  ASSERT_FALSE(nw.empty());
  EXPECT_EQ(nw.front(), 0.0);
  EXPECT_EQ(std::count(nw.begin(), nw.end(), 0.0) + std::count(nw.begin(), nw.end(), 2.0), (long)nw.size());
}

TEST_F(Road, QuotedClassNameCompiles) {
  if (!available()) GTEST_SKIP() << "zub and the runtime are not built";
  // The stem encodes the bytes a file name and a recipe cannot hold; the
  // model name stands escaped in the model file.
  ASSERT_EQ(run("Q", "model 'q\"m' Real x(start = 1.0); equation der(x) = -x; end 'q\"m';", "", "_27q_22m_27"), 0)
      << slurp(work / "Q" / "zub.out");
  const std::string m = slurp(work / "Q" / "_27q_22m_27.cpp");
  EXPECT_NE(m.find("  const char *model_name=\"'q\\\"m'\";\n"), std::string::npos);
}

// A library example: a drive train with an ideal gear, a spring and a
// damper. The files are named after the class translated, not after the
// library that was loaded with it.
TEST_F(Road, LibraryDriveTrain) {
  if (!available()) GTEST_SKIP() << "zub and the runtime are not built";
  const char* src = std::getenv("ZUB_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  const fs::path lib = fs::path(src) / ".." / "shared" / "msl" / "3.0.1";
  if (!fs::exists(lib / "Modelica" / "package.mo")) GTEST_SKIP() << "the library is not at " << lib;
  ASSERT_EQ(run("First", "model First extends Modelica.Mechanics.Rotational.Examples.First; end First;", "", "",
                "Modelica", fs::canonical(lib).string()),
            0)
      << slurp(work / "First" / "zub.out") << slurp(work / "First" / "First.log");
  EXPECT_FALSE(fs::exists(work / "First" / "Modelica.cpp"));
  const double phi2 = last("First", "inertia2.phi");
  const double w2 = last("First", "inertia2.w");
  const double w3 = last("First", "inertia3.w");
  EXPECT_NEAR(phi2, 0.16233, 2e-3);
  EXPECT_NEAR(w3, -0.13815, 2e-3);
  // The gear and the spring tie the two inertias together.
  EXPECT_NEAR(12 * w2 + 2 * w3 + 10 * phi2, 0.0, 1e-3);
}

// Run-time errors of the model's code and of the functions it calls end the
// run with status 1 and a message; a division by zero and a value that is
// not a number name the time and keep the rows before them in the result
// file, an index out of range writes none. One build: each case sets one parameter of the
// initial-values file, which the fault reaches at the event at 0.5 (the
// square root without a parameter at q).
TEST_F(Road, RunTimeErrorsKeepTheRowsSoFar) {
  if (!available()) GTEST_SKIP() << "zub and the runtime are not built";
  const std::string model =
      "function rdiv input Real a; input Real b; output Real c; algorithm c := a / b; end rdiv;"
      " function pick input Real v[:]; input Integer k; output Real y; algorithm y := v[k]; end pick;"
      " model Guards parameter Real p = 1; parameter Real pf = 1; parameter Integer k = 1;"
      " parameter Integer kf = 1; parameter Real q = 2; parameter Real pq = 1; Real v[3] = {1.0, 2.0, 3.0} * (1 + time);"
      " Real x(start = 1); discrete Real d(start = 1); discrete Real df(start = 1); discrete Real dq(start = 1);"
      " discrete Integer i(start = 1); discrete Integer j(start = 1); Real y; Real yf; Real z; Real zf; Real zq; Real w;"
      " equation der(x) = -x; when time > 0.5 then d = p; df = pf; dq = pq; i = k; j = kf; end when;"
      " y = v[i]; yf = pick(v, j); z = x / d; zf = rdiv(x, df); zq = x / sin(dq); w = sqrt(q - time); end Guards;";
  ASSERT_EQ(run("Guards", model), 0) << file("Guards", ".log") << slurp(work / "Guards" / "run.out");
  // The changed texts: the model's divisions through the guard, a divisor
  // that is more than a name computed once, the functions' divisions through
  // the runtime, and the guard's end of the run.
  const std::string m = file("Guards", ".cpp");
  EXPECT_NE(m.find("  $z = DIVISION($x,$d,\"x / d\");\n"), std::string::npos);
  EXPECT_NE(m.find(" = sin($dq);\n  $zq = DIVISION($x,tmp"), std::string::npos);
  EXPECT_NE(m.find("double division_error(double b,const char* division_str)\n{\n  encounteredDivisionByZero = 1;\n"
                   "  modelica_division_by_zero(division_str);\n   return b;\n}"),
            std::string::npos);
  EXPECT_NE(file("Guards", "_functions.cpp").find("  c = checked_real_div(a, b, \"a / b\");\n"), std::string::npos);
  EXPECT_NEAR(last("Guards", "y"), 2.0, 1e-9);
  EXPECT_NEAR(last("Guards", "zf"), std::exp(-1.0), 1e-4);
  const fs::path dir = work / "Guards";
  const std::string init = slurp(dir / "Guards_init.txt");
  struct Case {
    const char* parameter;
    const char* value;
    const char* message;
    double lastTime;  // of the rows kept, or NaN for no result file
  } cases[] = {
      // The event's first row, the values just before it, is kept.
      {"p", "0", "Error: Division by zero in x / d at time 0.5", 0.5},
      {"pf", "-0.0", "Error: Division by zero in a / b at time 0.5", 0.5},
      {"k", "4", "Error: Index out of bounds. Adressing position: 4, while array length is: 3\n", 0.5},
      {"kf", "0", "Error: Index out of bounds. Adressing position: 0, while array length is: 3\n", 0.5},
      {"pq", "0", "Error: Division by zero in x / sin(dq) at time 0.5", 0.5},
      {"q", "0.25", "Error: w is not a number at time 0.252", 0.25},
  };
  for (const Case& c : cases) {
    // The parameter's line, "value // name", takes the case's value.
    const std::string suffix = " // " + std::string(c.parameter);
    std::istringstream in(init);
    std::string text;
    for (std::string l; std::getline(in, l);) {
      const bool mine = l.size() >= suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0;
      text += (mine ? c.value + suffix : l) + "\n";
    }
    std::ofstream(dir / "Guards_init.txt") << text;
    fs::remove(dir / "Guards_res.plt");
    const int rc = std::system(("cd '" + dir.string() + "' && ./Guards >run.out 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1) << c.parameter;
    const std::string out = slurp(dir / "run.out");
    // The time is the event's, within its rounding.
    EXPECT_EQ(out.substr(0, std::strlen(c.message)), c.message) << out;
    if (std::isnan(c.lastTime)) {
      // A stop before the first row leaves a file without rows, or none.
      if (fs::exists(dir / "Guards_res.plt")) EXPECT_TRUE(series("Guards", "Guards", "time").empty()) << c.parameter;
      continue;
    }
    const std::vector<double> t = series("Guards", "Guards", "time");
    ASSERT_FALSE(t.empty()) << c.parameter;
    EXPECT_NEAR(t.back(), c.lastTime, 1e-9) << c.parameter;
    for (double v : series("Guards", "Guards", "y")) EXPECT_TRUE(std::isfinite(v)) << c.parameter;
  }
  std::ofstream(dir / "Guards_init.txt") << init;
}

// The asserts read the values of the instant they are checked at: the
// discrete ones (i, x and k solved in functionDAE_output2) and those of the
// removed simple equations (y = u, w = v). One build: the parameter c of the
// initial-values file picks the check that may fail (0: none).
const char* const assertsModel =
    "model Asserts parameter Integer c = 0; Integer i; Integer x = 2; Real u(start = 0, fixed = true); Real y;"
    " Real v(start = 300, fixed = true); Real w; Integer k;"
    " equation i = rem(27, 6); assert(i == 3, \"i is not 3\"); assert(x == 2, \"x is not 2\");"
    " der(u) = 1; y = u; assert(c <> 1 or y < 0.9995, \"y too large\");"
    " der(v) = -v; w = v; assert(w > 100, \"w too small\");"
    " k = integer(10 * time); assert(c <> 2 or k < 5, \"k reached 5\"); end Asserts;";

TEST_F(Road, AssertsReadTheValuesOfTheInstant) {
  if (!available()) GTEST_SKIP() << "zub and the runtime are not built";
  ASSERT_EQ(run("Asserts", assertsModel), 0) << file("Asserts", ".log") << slurp(work / "Asserts" / "run.out");
  EXPECT_EQ(last("Asserts", "i"), 3.0);
  EXPECT_EQ(last("Asserts", "k"), 10.0);
  EXPECT_NEAR(last("Asserts", "w"), 300 * std::exp(-1.0), 1e-2);
  const fs::path dir = work / "Asserts";
  testsupport::expectViolatedAssertsEndTheRun(dir);
}

}  // namespace
