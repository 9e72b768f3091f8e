// Functions of a Modelica snippet through the front end and the function code
// generator, compiled as C and as C++ against the compiled-function runtime
// (include/ and lib/ of the build tree), linked with a small driver and run.
// One functions file and one compile per language serve every case.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include "InstRoad.hpp"
#include "model/DAEUtil.hpp"
#include "codegen/Codegen.hpp"
#include "interactive/ClassLoader.hpp"
#include "interactive/Interactive.hpp"
#include "frontend/DynLoad.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"

namespace {

// An unset variable gives an empty text, because a std::string must not be built from a null
// pointer. Callers cannot tell unset from empty.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// A file that cannot be opened reads as an empty text: the insertion then adds no characters and
// no error is raised here.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// How a command ended, with everything it wrote. The status is the exit code, or -1 when the shell
// did not exit normally, so it has to be compared with the expected code and not just tested for
// being positive.
struct Ran {
  int status;
  std::string out;
  std::string err;
};

// Runs a command line of this test (paths of the build tree only).
Ran run(const std::string& dir, const std::string& command) {
  // Every run in a directory overwrites the same two files, so runs must follow one another. The
  // texts are read into the result before returning, which keeps earlier results valid after later
  // runs.
  const std::string out = dir + "/run.out", err = dir + "/run.err";
  // std::system goes through the shell, which is what makes the redirections and leading variable
  // assignments in a command work. It returns a wait status and not the exit code: on Linux an
  // exit code of 1 arrives as 256, hence the decoding below.
  const int rc = std::system((command + " >" + out + " 2>" + err).c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, readFile(out), readFile(err)};
}

// The functions file of the model's functions, as the simulation code
// generator writes it: the functions of the function tree.
std::string functionsFile(const DAE::DAElist& dae) {
  // The generator is given the functions as plain elements next to an empty function tree. Their
  // order in the text is the order in which the tree is listed.
  std::vector<DAE::Element> fns;
  for (const auto& [path, fn] : DAEUtil::avlTreeToList(dae.functions)) fns.push_back(fn);
  // The generator writes into a print buffer shared by the whole process. Clearing it first keeps
  // earlier output out of the text, and clearing it after the copy leaves nothing behind for the
  // next user.
  PrintBuffer::clear();
  Codegen::generateFunctions(DAE::DAElist{fns, DAEUtil::avlTreeNew()}, {});
  std::string text = PrintBuffer::contents();
  PrintBuffer::clear();
  return text;
}

// Builds the programs once for the suite and lets the tests run them with different arguments. The
// builds are only recorded during setup, so each test first asserts the status of the builds it
// uses, which also shows the compiler's messages when one failed.
class CodegenCompile : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Both variables must be set by whoever starts the tests. Paths are joined with a leading
    // slash, so an empty value would make them start at the root of the file system.
    build = env("ZUB_BUILD_DIR");
    source = env("ZUB_SOURCE_DIR");
    // The path is absolute, so it stays right while WrappersThroughTheBridge has changed the
    // working directory.
    dir = std::filesystem::current_path().string() + "/codegen_compile";
    // Removing the old directory keeps a program of an earlier run from being run in place of one
    // that did not build now.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string fixtures = source + "/tests/fixtures/codegen";
    instroad::resetCompiler();
    instroad::Outcome o = instroad::flatten(readFile(fixtures + "/P.mo"), "T");
    ASSERT_TRUE(o.ok) << testing::PrintToString(o.messages);
    // Kept for the whole suite: one test searches the text, another compiles it again as a shared
    // library.
    text = functionsFile(o.dae);
    // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
    // closed before a compiler opens it. The driver is appended to the generated text, so both
    // form one translation unit and the driver sees the generated declarations directly.
    std::ofstream(dir + "/funcs.c") << "#include <math.h>\n#include \"modelica.h\"\n"
                                    << text << readFile(fixtures + "/main.c");
    const std::string inc = " -I" + build + "/include ";
    const std::string lib = " " + build + "/lib/libc_runtime.a -lm";
    // All programs and the shared library link this object, so setup stops here when it cannot be
    // made.
    Ran f = run(dir, "gfortran -c " + fixtures + "/fsub.f -o " + dir + "/fsub.o");
    ASSERT_EQ(f.status, 0) << f.err;
    // The language option applies to every file after it. "-x none" returns to recognition by
    // suffix, without which the object and the archive would be read as C source. The archive
    // follows the files that use it, since a linker commonly resolves archives from left to right.
    // Warnings of -Wall do not fail the build, as only the status is checked.
    cBuild = run(dir, "gcc -std=c99 -Wall -x c" + inc + dir + "/funcs.c -x none " + dir + "/fsub.o" + lib + " -o " +
                          dir + "/prog_c");
    cppBuild = run(dir, "g++ -x c++" + inc + dir + "/funcs.c -x none " + dir + "/fsub.o" + lib + " -o " + dir +
                            "/prog_cpp");
    // With the sanitizers the pool's areas that are not in use are poisoned:
    // a read of a released String or array stops the run with a report.
    sanitizedBuild = run(dir, "gcc -std=c99 -fsanitize=address,undefined -fno-sanitize-recover=undefined -g -x c" +
                                  inc + dir + "/funcs.c -x none " + dir + "/fsub.o" + lib + " -o " + dir +
                                  "/prog_sanitized");
  }
  // Static, because GoogleTest makes a new fixture object for each test and members of an object
  // would not carry over what the suite's setup made.
  static inline std::string build, source, dir, text;
  static inline Ran cBuild, cppBuild, sanitizedBuild;

  // The C, the C++ and the sanitized build of the fixture program, run with
  // one argument, all succeed and print the expected lines.
  static void expectAllPrograms(const std::string& arg, const std::string& expected) {
    // The checks do not stop the loop, so one failing program still leaves the results of the
    // others visible.
    for (const std::string prog : {"/prog_c", "/prog_cpp", "/prog_sanitized"}) {
      // Memory still held at exit would otherwise make the sanitized program fail. The plain
      // programs ignore the variable.
      Ran r = run(dir, "ASAN_OPTIONS=detect_leaks=0 " + dir + prog + " " + arg);
      EXPECT_EQ(r.status, 0) << prog << r.err;
      EXPECT_EQ(r.out, expected) << prog;
    }
  }
};

TEST_F(CodegenCompile, CompilesAsCAndCxx) {
  ASSERT_EQ(cBuild.status, 0) << cBuild.err;
  ASSERT_EQ(cppBuild.status, 0) << cppBuild.err;
  ASSERT_EQ(sanitizedBuild.status, 0) << sanitizedBuild.err;
  // The comment of the String binding cannot end early.
  EXPECT_NE(text.find("modelica_string targ1; /* [] */ /* \"a * / b\" */"), std::string::npos);
}

// The arguments are start, step and stop, and the passes are collected as decimal digits. For
// "loop 1 2 6" the passes are 1, 3 and 5, giving 135: the stop need not be hit. A range without
// passes leaves 0.
TEST_F(CodegenCompile, LoopsOverRanges) {
  ASSERT_EQ(cBuild.status, 0) << cBuild.err;
  struct Case {
    std::string args, out;
  };
  // The two "passes" cases end at the largest and the smallest 32-bit Integer. After the third
  // pass the next value, 2147483648 or -2147483649, does not fit, so the loop must end without
  // depending on it.
  const Case cases[] = {{"loop 1 1 0", "0\n"},
                        {"loop 3 -1 1", "321\n"},
                        {"loop 1 1 3", "123\n"},
                        {"loop 3 1 1", "0\n"},
                        {"loop 1 2 6", "135\n"},
                        {"passes 2147483645 1 2147483647", "3\n"},
                        {"passes -2147483646 -1 -2147483648", "3\n"}};
  for (const Case& c : cases) {
    Ran r = run(dir, dir + "/prog_c " + c.args);
    EXPECT_EQ(r.status, 0) << c.args << r.err;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
  // A zero step stops before the first pass.
  Ran r = run(dir, dir + "/prog_c loop 1 0 3");
  // The run-time error ends the program with status 1 and writes to the error stream only; an
  // empty output shows that no result was printed.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error: range with step 0\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(CodegenCompile, IntegerOverflowIsARunTimeError) {
  ASSERT_EQ(cBuild.status, 0) << cBuild.err;
  // 46340 is the largest Integer whose square fits in 32 bits: 46341 squared is 2147488281, above
  // 2147483647. The product 65536 * 65536 below is 2^32, which would wrap to 0 if the overflow
  // went unnoticed.
  Ran ok = run(dir, dir + "/prog_c times 46340 46340");
  EXPECT_EQ(ok.out, "2147395600\n");
  Ran r = run(dir, dir + "/prog_c times 65536 65536");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error: Integer overflow\n");
  // Powers: the exact value, or the error; wanted as a Real, the Real power
  // for a negative exponent.
  struct Case {
    std::string args, out, err;
  };
  // -2 to the power 31 is exactly the smallest Integer, while 2 to the power 31 is one above the
  // largest. A negative exponent is accepted where the result is still whole, as in (-1)^-3 = -1,
  // but (-2)^-1 is not. In the "rpow" cases (-2)^-1 gives -0.5, yet 2^31 still overflows: only
  // negative exponents take the Real power.
  const Case cases[] = {{"ipow 2 10", "1024\n", ""},
                        {"ipow -2 31", "-2147483648\n", ""},
                        {"ipow 0 0", "1\n", ""},
                        {"ipow 3 -2", "", "Error: Integer power with a negative exponent\n"},
                        {"ipow -2 -1", "", "Error: Integer power with a negative exponent\n"},
                        {"ipow -1 -3", "-1\n", ""},
                        {"rpow 2 -3", "0.125\n", ""},
                        {"rpow -2 -1", "-0.5\n", ""},
                        {"rpow 3 2", "9\n", ""},
                        {"rpow 2 31", "", "Error: Integer overflow\n"},
                        {"rpow 0 -1", "", "Error: Integer division by zero\n"},
                        {"isq 46340", "2147395600\n", ""},
                        {"ipow 2 31", "", "Error: Integer overflow\n"},
                        {"ipow 65536 2", "", "Error: Integer overflow\n"},
                        {"isq 65536", "", "Error: Integer overflow\n"},
                        {"ipow 0 -1", "", "Error: Integer division by zero\n"}};
  for (const Case& c : cases) {
    Ran p = run(dir, dir + "/prog_c " + c.args);
    // The expected status follows from the expected error text: none means 0, any means 1.
    EXPECT_EQ(p.status, c.err.empty() ? 0 : 1) << c.args;
    EXPECT_EQ(p.out, c.out) << c.args;
    EXPECT_EQ(p.err, c.err) << c.args;
  }
}

TEST_F(CodegenCompile, BuiltinOperators) {
  ASSERT_EQ(cBuild.status, 0) << cBuild.err;
  ASSERT_EQ(cppBuild.status, 0) << cppBuild.err;
  // "realOps" prints mod, rem, div and integer in this order. For -7.5 and 2, mod rounds the
  // quotient -3.75 down to -4 and gives -7.5 + 8 = 0.5; rem cuts it to -3 and gives -7.5 + 6 =
  // -1.5; div is that -3, and integer rounds -7.5 down to -8. "intOps" prints the first three.
  // Dividing -2147483648 by -1 overflows because 2147483648 does not fit, and 3e9 is likewise too
  // large for an Integer.
  struct Case {
    std::string args, out, err;
  };
  // mod, rem, div and integer as Modelica defines them, the second names of
  // the mathematical functions and the ordinal of an enumeration value.
  const Case cases[] = {{"realOps -7.5 2", "0.5 -1.5 -3 -8\n", ""},
                        {"realOps 7.5 -2", "-0.5 1.5 -3 7\n", ""},
                        {"realOps 6 3", "0 0 2 6\n", ""},
                        {"intOps -7 2", "1 -1 -3\n", ""},
                        {"intOps 7 -2", "-1 1 -3\n", ""},
                        {"secondNames 0.5", "0.463648 -0.693147 0.523599 1.047198\n", ""},
                        {"ordinal 1", "1\n", ""},
                        {"ordinal 2", "3\n", ""},
                        {"intOps 7 0", "", "Error: Integer division by zero\n"},
                        {"intOps -2147483648 -1", "", "Error: Integer overflow\n"},
                        {"realOps 3e9 1", "", "Error: Integer overflow\n"}};
  for (const Case& c : cases) {
    // Both languages are run because C++ overloads mathematical functions by argument type, so the
    // same generated call can choose another function than in C.
    for (const std::string prog : {"/prog_c", "/prog_cpp"}) {
      Ran p = run(dir, dir + prog + " " + c.args);
      EXPECT_EQ(p.status, c.err.empty() ? 0 : 1) << prog << " " << c.args;
      EXPECT_EQ(p.out, c.out) << prog << " " << c.args;
      EXPECT_EQ(p.err, c.err) << prog << " " << c.args;
    }
  }
}

TEST_F(CodegenCompile, FunctionsGiveTheirResults) {
  ASSERT_EQ(cBuild.status, 0) << cBuild.err;
  ASSERT_EQ(cppBuild.status, 0) << cppBuild.err;
  const std::string expected =
      "firstOver 12 -1\n"
      "makeR 1.5 2\n"
      "useTwo 6\n"
      "trace 5\n"
      "ext -1.5 1.5 3 4.5\n"
      "fext 2 4 6\n"
      "extWork 4.5\n"
      "square 9\n"
      "quoted 2\n"
      "comment a */ b\n";
  expectAllPrograms("all", expected);
}

TEST_F(CodegenCompile, StringsOutliveTheReleasedAreas) {
  ASSERT_EQ(cBuild.status, 0) << cBuild.err;
  ASSERT_EQ(cppBuild.status, 0) << cppBuild.err;
  ASSERT_EQ(sanitizedBuild.status, 0) << sanitizedBuild.err;
  struct Case {
    std::string args, out;
  };
  // The argument is the number of passes n. The labels count up and down together, s1:3 to s3:1
  // for n = 3. "grown" prints the text after all passes and the one from a pass earlier, so with n
  // = 0 both are empty and just the two blanks remain.
  const Case cases[] = {
      {"strings 3",
       "joined one/two\nlabels s1:3 s2:2 s3:1\ngrown 123 12\nnamed n7\nnamesOf <n1>n1<n2>n2<n3>n3\n"},
      {"strings 0", "joined one/two\nlabels\ngrown  \nnamed n7\nnamesOf \n"}};
  for (const Case& c : cases) expectAllPrograms(c.args, c.out);
  // Many passes: the texts stay right.
  Ran r = run(dir, "ASAN_OPTIONS=detect_leaks=0 " + dir + "/prog_sanitized strings 2000");
  // The searched pieces lie where late passes meet: "19992000 12345" is the end of the full text
  // followed by the start of the shorter one, and "19981999" is the end of the shorter one. A text
  // cut short or overwritten on the way would miss one of them.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" s2000:1\n"), std::string::npos);
  EXPECT_NE(r.out.find("19992000 12345"), std::string::npos);
  EXPECT_NE(r.out.find("19981999\nnamed n7\n"), std::string::npos);
  EXPECT_NE(r.out.find("<n2000>n2000\n"), std::string::npos);
}

TEST_F(CodegenCompile, ArrayConstructorsOfReductions) {
  ASSERT_EQ(cBuild.status, 0) << cBuild.err;
  ASSERT_EQ(cppBuild.status, 0) << cppBuild.err;
  // abs on a vector {1, -2, 3} and a 2x3 matrix {{1, -5, 2}, {-3, 4, -6}} of
  // unknown size, operators on the result, elements of a known size.
  const std::string expected =
      "abs 1 2 3\n"
      "twiceAbs 2 4 6\n"
      "absPlus 2 0 6\n"
      "absInt 1 2\n"
      "absMat 2 3: 1 5 2 3 4 6\n"
      "maxAbs 6\n"
      "pairs 3 2: 1 10 -2 -20 3 30\n"
      "sums 6\n"
      "positives 2\n"
      "realSum 2.5\n";
  // Matrices are printed as their sizes and then their elements row by row. "absPlus" adds the
  // vector to its absolute values: 1 + 1, 2 - 2 and 3 + 3 give 2 0 6.
  expectAllPrograms("arrays", expected);
  // The maximum lies far below zero and the minimum far above it, so a reduction that started from
  // 0 would give 0 for both.
  expectAllPrograms("extremes", "max -1e+70 min 1e+70\n");
  struct Case {
    std::string args, out;
  };
  // The elements in the order of the range: {i + 1 for i in a:s:b} as digits.
  const Case cases[] = {{"order 1 1 3", "234\n"},  {"order 3 -1 1", "432\n"}, {"order 5 -2 1", "642\n"},
                        {"order 1 1 0", "0\n"},    {"order 3 1 1", "0\n"},    {"copies 3", "9\n"},
                        {"copies 0", "0\n"},       {"ragged 1", "1\n"}};
  // For "order 5 -2 1" the range is 5, 3, 1 and the elements are 6, 4, 2, printed as 642. An order
  // reversed or sorted along the way would show at once.
  for (const Case& c : cases) {
    Ran r = run(dir, dir + "/prog_c " + c.args);
    EXPECT_EQ(r.status, 0) << c.args << r.err;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
  Ran zero = run(dir, dir + "/prog_c order 1 0 3");
  EXPECT_EQ(zero.status, 1);
  EXPECT_EQ(zero.err, "Error: range with step 0\n");
  // {v[1:i] for i in 1:2}: elements of two sizes.
  Ran ragged = run(dir, dir + "/prog_c ragged 2");
  // "ragged 1" above succeeds because a single element has nothing to differ from; the second pass
  // brings the size mismatch.
  EXPECT_EQ(ragged.status, 1);
  EXPECT_EQ(ragged.err, "Error: array constructor elements differ in size\n");
  EXPECT_EQ(ragged.out, "");
}

}  // namespace

// A function of the Modelica Standard Library: Modelica.Math.Vectors.norm
// through the front end and the generator, on the library's own example.
TEST(CodegenCompileLibrary, VectorNorm) {
  const std::string build = env("ZUB_BUILD_DIR");
  // The library is looked for beside the source directory, not inside it. Where it is absent the
  // test is skipped and does not fail.
  const std::string msl = env("ZUB_SOURCE_DIR") + "/../shared/msl/3.0.1";
  if (!std::filesystem::exists(msl + "/Modelica/package.mo")) GTEST_SKIP() << "no library at " << msl;
  const std::string dir = std::filesystem::current_path().string() + "/codegen_norm";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  instroad::resetCompiler();
  // The second argument depends on time, so the call cannot be reduced to a constant while
  // flattening, and the model still refers to the function.
  auto [model, status] =
      Parser::parseString("model T Real y = Modelica.Math.Vectors.norm({2, -4, -2, -1}, time + 10.5); end T;");
  ASSERT_EQ(status, "Ok");
  // The library is parsed on its own and merged with the model before the translation, so that T
  // can find Modelica by name.
  const Absyn::Program lib = ClassLoader::loadClass(Absyn::IDENT{"Modelica"}, msl);
  const SCode::Program program = SCodeUtil::translateAbsyn2SCode(Interactive::updateProgram(model, lib));
  // The capture must be ended on every path. A Failure is therefore caught and remembered in ok,
  // and the assertion comes after the capture has ended, where its message reaches the real
  // output.
  testing::internal::CaptureStdout();
  DAE::DAElist dae = DAEUtil::emptyDae;
  bool ok = true;
  try {
    dae = Inst::instantiateClass(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy, program,
                                 Absyn::IDENT{"T"})
              .dae;
  } catch (const Failure&) {
    ok = false;
  }
  testing::internal::GetCapturedStdout();
  // The function's body calls abs on its input of unknown size.
  ASSERT_TRUE(ok) << "T does not flatten: " << testing::PrintToString(instroad::takeMessages());
  const std::string text = functionsFile(dae);
  ASSERT_NE(text.find("_Modelica_Math_Vectors_norm("), std::string::npos) << text;
  // The driver wraps four numbers as an array of one dimension and prints the norms for p = 1, 2
  // and 10.5. A generated function returns a struct, whose member targ1 holds the first output.
  std::ofstream(dir + "/norm.c") << "#include <math.h>\n#include <stdio.h>\n#include \"modelica.h\"\n"
                                 << text
                                 << "int main(void) {\n"
                                    "  modelica_real d[4] = {2, -4, -2, -1};\n"
                                    "  real_array v;\n"
                                    "  real_array_create(&v, d, 1, 4);\n"
                                    "  printf(\"%.15g %.15g %.15g\\n\", _Modelica_Math_Vectors_norm(v, 1).targ1,\n"
                                    "         _Modelica_Math_Vectors_norm(v, 2).targ1, "
                                    "_Modelica_Math_Vectors_norm(v, 10.5).targ1);\n"
                                    "  return 0;\n"
                                    "}\n";
  Ran b = run(dir, "gcc -std=c99 -x c -I" + build + "/include " + dir + "/norm.c -x none " + build +
                       "/lib/libc_runtime.a -lm -o " + dir + "/norm");
  ASSERT_EQ(b.status, 0) << b.err << text;
  Ran r = run(dir, dir + "/norm");
  // For {2, -4, -2, -1} the 1-norm is 2 + 4 + 2 + 1 = 9 and the 2-norm is the root of 4 + 16 + 4 +
  // 1 = 25. A high power approaches the largest magnitude, 4.
  EXPECT_EQ(r.out, "9 5 4.00052597412635\n");
}

// The whole functions file of one small function, through the front end.
TEST(CodegenFunctionsFile, OneFunctionExactly) {
  instroad::resetCompiler();
  instroad::Outcome o = instroad::flatten(
      // The front end writes the body as y := 1.0 + 2.0 * x.
      "function f input Real x; output Real y; algorithm y := 2 * x + 1; end f;\n"
      "model M Real z = f(time); end M;",
      "M");
  ASSERT_TRUE(o.ok);
  // The comparison is exact down to blanks, such as the one after DLLExport and the line of two
  // blanks before the label. The order in the body matters: the memory state is taken before the
  // algorithm and restored only after the output has been copied into the returned struct. The
  // wrapper in_f returns 1 when an argument cannot be read.
  EXPECT_EQ(functionsFile(o.dae),
            "#ifdef __cplusplus\n"
            "extern \"C\" {\n"
            "#endif\n"
            "/* header part */\n"
            "#define f_rettype_1 targ1\n"
            "typedef struct f_rettype_s\n"
            "{\n"
            "    modelica_real targ1; /* [] */\n"
            "} f_rettype;\n"
            "\n"
            "DLLExport \n"
            "f_rettype _f(modelica_real x);\n"
            "\n"
            "DLLExport \n"
            "int in_f(type_description * inArgs, type_description * outVar);\n"
            "/* End of header part */\n"
            "\n"
            "/* Body */\n"
            "f_rettype _f(modelica_real x)\n"
            "{\n"
            "  f_rettype tmp1;\n"
            "  struct state_s tmp2;\n"
            "  modelica_real y = 0;\n"
            "  tmp2 = get_memory_state();\n"
            "  y = (1.0 + (2.0 * x));\n"
            "  \n"
            "  _return:\n"
            "  tmp1.targ1 = y;\n"
            "  restore_memory_state(tmp2);\n"
            "  return tmp1;\n"
            "}\n"
            "\n"
            "int in_f(type_description * inArgs, type_description * outVar)\n"
            "{\n"
            "  modelica_real x;\n"
            "  f_rettype out;\n"
            "  if(read_modelica_real(&inArgs, &x)) return 1;\n"
            "  out = _f(x);\n"
            "  write_modelica_real(outVar, &out.targ1);\n"
            "  return 0;\n"
            "}\n"
            "\n"
            "/* End Body */\n"
            "\n"
            "#ifdef __cplusplus\n"
            "}\n"
            "#endif\n");
}

// The read-call-write wrappers of the generated functions, built into a
// library of compiled functions and called through the bridge, as constant
// evaluation calls them.
TEST_F(CodegenCompile, WrappersThroughTheBridge) {
  ASSERT_EQ(cBuild.status, 0) << cBuild.err;
  // Only the generated text goes in, without the driver, as a library needs no main.
  std::ofstream(dir + "/codegen_lib.c") << "#include <math.h>\n#include \"modelica.h\"\n" << text;
  Ran b = run(dir, "gcc -std=c99 -shared -fPIC -x c -I" + build + "/include " + dir + "/codegen_lib.c -x none " + dir +
                       "/fsub.o " + build + "/lib/libc_runtime.a -lm -o " + dir + "/codegen_lib.so");
  ASSERT_EQ(b.status, 0) << b.err;
  // The library is loaded by its bare name, hence the change into its directory. Up to the
  // restoring at the end the checks are EXPECT and not ASSERT, since leaving early would keep the
  // changed directory for later tests.
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  System::resetState();
  const long lib = System::loadLibrary("codegen_lib");
  // Looks up the wrapper by its name, "in_" before the function's name, and passes the arguments
  // as values of the constant evaluation.
  auto call = [&](const std::string& f, const std::vector<Values::Value>& args) {
    return DynLoad::executeFunction(System::lookupFunction(lib, "in_" + f), args);
  };
  EXPECT_EQ(call("P_times", {Values::INTEGER{6}, Values::INTEGER{7}}), Values::Value(Values::INTEGER{42}));
  EXPECT_EQ(call("P_loopCode", {Values::INTEGER{3}, Values::INTEGER{-1}, Values::INTEGER{1}}),
            Values::Value(Values::INTEGER{321}));
  EXPECT_EQ(call("P_useTwo", {Values::REAL{2.0}}), Values::Value(Values::REAL{6.0}));
  // A matrix is passed as an array of row arrays. For the rows {1, 2} and {3, 4} the trace is 1 +
  // 4 = 5.
  auto row = [](double a, double b) { return Values::Value(Values::ARRAY{{Values::REAL{a}, Values::REAL{b}}}); };
  EXPECT_EQ(call("P_trace", {Values::ARRAY{{row(1, 2), row(3, 4)}}}), Values::Value(Values::REAL{5.0}));
  EXPECT_EQ(call("P_joined", {}), Values::Value(Values::STRING{"one/two"}));
  EXPECT_EQ(call("P_namesOf", {Values::INTEGER{2}}), Values::Value(Values::STRING{"<n1>n1<n2>n2"}));
  System::resetState();
  std::filesystem::current_path(old);
}
