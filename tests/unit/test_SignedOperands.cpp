// A sign before an operand whose text begins with a sign, through every
// printer that writes code: the default road's C expressions (zero
// crossings, reinit values), the C of functions and of the default road's
// equations, the template road's C and the C# target. The alias elimination
// puts a negated name where a name stood (-nx with nx = -x becomes -(-x)),
// and a negative number is printed with its sign: neither may form C's "--"
// (a decrement) or "++". Each text is compiled and run, and its value
// compared with the one worked out by hand (x = 2).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ExpTestTrees.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/SimCodeC.hpp"
#include "codegen/SimCodeCSharp.hpp"
#include "codegen/SimCodegen.hpp"
#include "platform/System.hpp"

namespace {

using namespace exptest;

DAE::Exp plus(DAE::Exp a) { return UNARY{UPLUS{ET_REAL{}}, std::move(a)}; }
DAE::Exp negInt(DAE::Exp a) { return UNARY{UMINUS{ET_INT{}}, std::move(a)}; }

struct Case {
  const char* what;
  DAE::Exp exp;
  double value;  // with x = 2
  bool csharp = true;  // whether the C# target writes the form (it writes no cast)
};

std::vector<Case> cases() {
  const DAE::Exp x = cr("x");
  return {
      {"-(-x)", neg(neg(x)), 2},
      {"-(-(-x))", neg(neg(neg(x))), -2},
      {"-(+x)", neg(plus(x)), -2},
      {"+(+x)", plus(plus(x)), 2},
      {"+(-x)", plus(neg(x)), -2},
      {"-(-1)", neg(neg(rc(1))), 1},
      {"-(-1.5 literal)", neg(rc(-1.5)), 1.5},
      {"-(+(-1.5 literal))", neg(plus(rc(-1.5))), 1.5},
      {"-(-1 Integer literal)", negInt(ic(-1)), 1},
      {"-(Real(-3))", neg(CAST{ET_REAL{}, ic(-3)}), 3, false},
      {"Real(-(-3))", CAST{ET_REAL{}, negInt(ic(-3))}, 3, false},
      {"x - -(-x)", sub(x, neg(neg(x))), 0},
      {"x - (-1.5 literal)", sub(x, rc(-1.5)), 3.5},
      {"if -(-x) > 1.5 then -(-x) else 0", IFEXP{rel(neg(neg(x)), GREATER{ET_REAL{}}, rc(1.5)), neg(neg(x)), rc(0)}, 2},
      {"-(-x) * -(-x)", mul(neg(neg(x)), neg(neg(x))), 4},
  };
}

bool formsDoubleSign(const std::string& text) {
  return text.find("--") != std::string::npos || text.find("++") != std::string::npos;
}

// An expression's text, and the declarations and statements it needs
// before it (its temporaries).
struct Code {
  std::string before, text;
};

Code defaultRoadCode(const DAE::Exp& e) { return {"", SimCodegen::printExpCppStr(e)}; }
Code functionCode(const DAE::Exp& e, const Codegen::Context& c) {
  const Codegen::ExpResult r = Codegen::generateExpression(e, 1, c);
  const auto& f = std::get<0>(r).as<Codegen::C_DEFINITION>();
  std::string before;
  for (const std::string& l : f.variableDecls) before += l + "\n";
  for (const std::string& l : f.statementLines) before += l + "\n";
  return {before, std::get<1>(r)};
}
Code templateRoadCode(const DAE::Exp& e) {
  System::tmpTickReset(1);
  auto [t, p, d] = SimCodeC::daeExp(Tpl::emptyTxt(), e, SimCode::contextOther, Tpl::emptyTxt(), Tpl::emptyTxt());
  return {Tpl::textString(d) + Tpl::textString(p), Tpl::textString(t)};
}
Code csharpCode(const DAE::Exp& e) {
  System::tmpTickReset(1);
  auto [t, p] = SimCodeCSharp::daeExp(Tpl::emptyTxt(), e, SimCode::contextOther, Tpl::emptyTxt());
  return {Tpl::textString(p), Tpl::textString(t)};
}
std::string defaultRoadText(const DAE::Exp& e) { return defaultRoadCode(e).text; }
std::string functionText(const DAE::Exp& e, const Codegen::Context& c) { return functionCode(e, c).text; }
std::string templateRoadText(const DAE::Exp& e) { return templateRoadCode(e).text; }
std::string csharpText(const DAE::Exp& e) { return csharpCode(e).text; }

struct Printed {
  std::string printer, what;
  Code code;
  double value;
};

std::vector<Printed> cTexts() {
  std::vector<Printed> out;
  for (const Case& c : cases()) {
    out.push_back({"default road", c.what, defaultRoadCode(c.exp), c.value});
    out.push_back({"functions", c.what, functionCode(c.exp, Codegen::funContext), c.value});
    out.push_back({"simulation equations", c.what, functionCode(c.exp, Codegen::simContext), c.value});
    out.push_back({"template road", c.what, templateRoadCode(c.exp), c.value});
  }
  return out;
}

int run(const std::string& command) { return std::system(command.c_str()); }

std::filesystem::path freshDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The values the program printed, one a line.
std::vector<double> values(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<double> out;
  for (std::string line; std::getline(in, line);) out.push_back(std::stod(line));
  return out;
}

class SignedOperands : public FreshState {};

TEST_F(SignedOperands, NoPrinterFormsADoubleSign) {
  for (const Printed& p : cTexts())
    EXPECT_FALSE(formsDoubleSign(p.code.before + p.code.text)) << p.printer << ", " << p.what << ": " << p.code.text;
  for (const Case& c : cases()) {
    const Code k = csharpCode(c.exp);
    EXPECT_FALSE(formsDoubleSign(k.before + k.text)) << c.what << ": " << k.text;
  }
}

// What was printed without brackets before stays so: only an operand that
// begins with a sign gains them.
TEST_F(SignedOperands, OnlyASignedOperandIsBracketed) {
  const DAE::Exp x = cr("x");
  EXPECT_EQ(defaultRoadText(neg(x)), "-x");
  EXPECT_EQ(defaultRoadText(neg(neg(x))), "-(-x)");
  EXPECT_EQ(defaultRoadText(neg(rc(-1.5))), "-(-1.5)");
  EXPECT_EQ(defaultRoadText(neg(add(x, rc(1)))), "-(x + 1.0)");
  EXPECT_EQ(defaultRoadText(sub(x, neg(x))), "x - -x");
  EXPECT_EQ(defaultRoadText(CAST{ET_REAL{}, negInt(ic(-3))}), "-(-3.0)");
  EXPECT_EQ(defaultRoadText(CAST{ET_REAL{}, negInt(ic(3))}), "-3.0");
  EXPECT_EQ(functionText(neg(x), Codegen::funContext), "(-x)");
  EXPECT_EQ(functionText(neg(neg(x)), Codegen::funContext), "(-(-x))");
  EXPECT_EQ(functionText(neg(rc(-1.5)), Codegen::funContext), "(-(-1.5))");
  EXPECT_EQ(templateRoadText(neg(x)), "(-x)");
  EXPECT_EQ(templateRoadText(neg(neg(x))), "(-(-x))");
  EXPECT_EQ(templateRoadText(neg(rc(-1.5))), "(-(-1.5))");
  EXPECT_EQ(csharpText(neg(x)), "(-x)");
  EXPECT_EQ(csharpText(neg(rc(-1.5))), "(-(-1.5))");
}

TEST_F(SignedOperands, TheCTextsComputeTheHandValues) {
  const std::vector<Printed> texts = cTexts();
  const auto dir = freshDir("zub_signed_operands");
  {
    std::ofstream c(dir / "signs.c");
    c << "#include <stdio.h>\ntypedef double modelica_real;\ntypedef long modelica_integer;\n"
         "typedef int modelica_boolean;\n"
         // The simulation's relation outside an event: the plain comparison.
         "#define RELATIONGREATER(r, a, b) r = ((a) > (b))\n"
         "static modelica_integer checked_integer_neg(modelica_integer v) { return -v; }\n"
         "int main(void) {\n  double x = 2.0;\n";
    for (const Printed& p : texts)
      c << "  {\n" << p.code.before << "  printf(\"%.17g\\n\", (double)(" << p.code.text << "));\n  }\n";
    c << "  return 0;\n}\n";
  }
  ASSERT_EQ(run("cd " + dir.string() + " && cc -o signs signs.c > cc.txt 2>&1 && ./signs > out.txt"), 0)
      << System::readFile((dir / "cc.txt").string());
  const std::vector<double> got = values(dir / "out.txt");
  ASSERT_EQ(got.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(got[i], texts[i].value) << texts[i].printer << ", " << texts[i].what << ": " << texts[i].code.text;
  std::filesystem::remove_all(dir);
}

TEST_F(SignedOperands, TheCSharpTextsComputeTheHandValues) {
  if (run("command -v mcs > /dev/null 2>&1 && command -v mono > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "mcs not installed";
  std::vector<Case> all;
  for (const Case& c : cases())
    if (c.csharp) all.push_back(c);
  const auto dir = freshDir("zub_signed_operands_cs");
  {
    std::ofstream c(dir / "Signs.cs");
    c << "using System;\nclass Signs {\n  static void Main() {\n    double x = 2.0;\n";
    for (const Case& k : all) {
      const Code code = csharpCode(k.exp);
      c << "    {\n" << code.before << "    Console.WriteLine(((double)(" << code.text
        << ")).ToString(\"R\", System.Globalization.CultureInfo.InvariantCulture));\n    }\n";
    }
    c << "  }\n}\n";
  }
  ASSERT_EQ(run("cd " + dir.string() + " && mcs -out:signs.exe Signs.cs > mcs.txt 2>&1 && mono signs.exe > out.txt"), 0)
      << System::readFile((dir / "mcs.txt").string());
  const std::vector<double> got = values(dir / "out.txt");
  ASSERT_EQ(got.size(), all.size());
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(got[i], all[i].value) << all[i].what << ": " << csharpText(all[i].exp);
  std::filesystem::remove_all(dir);
}

}  // namespace
