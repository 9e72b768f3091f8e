// The expression core: texts of types, operators, expressions and
// references; equality and predicates; reference and subscript operations;
// traversal; builders; replacement and queries; the way back to source
// syntax; the dumps.
#include "backend/Exp.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExpTestTrees.hpp"
#include "runtime/ErrorQueue.hpp"
#include "runtime/PrintBuffer.hpp"
#include "runtime/ZubOptions.hpp"

namespace {

using namespace exptest;

class ExpTest : public testing::Test {
 protected:
  void SetUp() override {
    ZubOptions::resetState();
    PrintBuffer::resetState();
  }
  void TearDown() override {
    ZubOptions::resetState();
    PrintBuffer::resetState();
  }
  static void flags(const std::vector<std::string>& args) { ZubOptions::parseArgs(args); }
};

// ---------------------------------------------------------------------------
// Type text

TEST_F(ExpTest, TypeStrings) {
  ExpType rec = ET_COMPLEX{path("R"), {{"x", tReal()}, {"y", tArr(tReal(), {3})}},
                           ClassInf::RECORD{path("R")}};
  const std::vector<std::pair<ExpType, std::string>> cases = {
      {tInt(), "INT"},
      {tReal(), "REAL"},
      {ET_BOOL{}, "BOOL"},
      {ET_STRING{}, "STRING"},
      {ET_ENUM{1, path("E"), {"a"}, {}}, "ENUM"},
      {ET_ENUM{std::nullopt, path("E"), {"a"}, {}}, "#Exp.typeString failed#"},
      {rec, "DAE.ET_COMPLEX(x:REAL,y:/tp:REAL[3]/):record"},
      {ET_COMPLEX{path("M"), {}, ClassInf::MODEL{path("M")}}, "DAE.ET_COMPLEX():model"},
      {ET_OTHER{}, "OTHER"},
      {tArr(tReal(), {2, 3}), "/tp:REAL[2, 3]/"},
      {tArr(tReal(), {std::nullopt}), "/tp:REAL[]/"},
      {tArr(tReal(), {2, std::nullopt, 4}), "/tp:REAL[2, 4]/"},
      {tArr(tInt(), {}), "/tp:INT[]/"},
      {tArr(tReal(), {0}), "/tp:REAL[0]/"},
      {tArr(tArr(tInt(), {4}), {2}), "/tp:/tp:INT[4]/[2]/"},
      {tArr(ET_LIST{tInt()}, {2}), "/tp:#Exp.typeString failed#[2]/"},
      {ET_BOXED{tInt()}, "#Exp.typeString failed#"},
      {ET_NORETCALL{}, "#Exp.typeString failed#"},
  };
  for (const auto& [t, text] : cases) EXPECT_EQ(Exp::typeString(t), text);
  EXPECT_EQ(Exp::typeVarString({"x", tReal()}), "x:REAL");
  EXPECT_EQ(Exp::typeVarsStr({}), "");
}

// ---------------------------------------------------------------------------
// Operator symbols and priorities

TEST_F(ExpTest, OperatorSymbolsAndPriorities) {
  EXPECT_EQ(Exp::binopSymbol(MUL_ARR{tReal()}), " * ");
  EXPECT_EQ(Exp::binopSymbol(EQUAL{tReal()}), " = ");
  EXPECT_EQ(Exp::relopSymbol(EQUAL{tReal()}), " == ");
  EXPECT_FALSE(succeeds([] { Exp::binopSymbol1(UMINUS{tReal()}); }));
  EXPECT_FALSE(succeeds([] { Exp::binopPriority(EQUAL{tReal()}); }));
  EXPECT_EQ(Exp::unaryopSymbol(UMINUS_ARR{tReal()}), "-");
  EXPECT_EQ(Exp::lbinopSymbol(OR{}), " OR ");
  EXPECT_EQ(Exp::lunaryopSymbol(NOT{}), " NOT ");
  EXPECT_FALSE(succeeds([] { Exp::lunaryopSymbol(AND{}); }));
  EXPECT_FALSE(succeeds([] { Exp::relopSymbol(USERDEFINED{path("f")}); }));
  const std::vector<std::pair<Operator, long>> prio = {
      {ADD_ARRAY_SCALAR{tReal()}, 32}, {SUB_ARR{tReal()}, 33}, {MUL_MATRIX_PRODUCT{tReal()}, 35},
      {DIV_SCALAR_ARRAY{tReal()}, 36}, {POW_ARR2{tReal()}, 38}};
  for (const auto& [op, p] : prio) EXPECT_EQ(Exp::binopPriority(op), p);
  EXPECT_EQ(Exp::unaryopPriority(UPLUS_ARR{tReal()}), 37);
  EXPECT_EQ(Exp::relopPriority(NEQUAL{tReal()}), 21);
  EXPECT_EQ(Exp::lunaryopPriority(NOT{}), 11);
  EXPECT_EQ(Exp::lbinopPriority(AND{}), 10);
  EXPECT_EQ(Exp::printLeftparStr(35, 32), (std::pair<std::string, long>{"(", 0}));
  EXPECT_EQ(Exp::printLeftparStr(32, 32), (std::pair<std::string, long>{"", 32}));
  EXPECT_EQ(Exp::printRightparStr(32, 32), "");
  EXPECT_EQ(Exp::printRightparStr(33, 32), ")");
  // With type information the four scalar arithmetic operators carry their
  // type; the other arithmetic records do not; EQUAL has no symbol then.
  flags({"+t"});
  EXPECT_EQ(Exp::binopSymbol(MUL{tInt()}), " *<INT> ");
  EXPECT_EQ(Exp::binopSymbol(ADD{tReal()}), " +<REAL> ");
  EXPECT_EQ(Exp::binopSymbol(MUL_ARR{tReal()}), " * ");
  EXPECT_EQ(Exp::binopSymbol(POW{tReal()}), " ^ ");
  EXPECT_FALSE(succeeds([] { Exp::binopSymbol(EQUAL{tReal()}); }));
}

// ---------------------------------------------------------------------------
// Infix printer

TEST_F(ExpTest, PrintExpStrPriorities) {
  DAE::Exp a = cr("a"), b = cr("b"), c = cr("c"), x = cr("x"), y = cr("y");
  const std::vector<std::pair<DAE::Exp, std::string>> cases = {
      {sub(a, sub(b, c)), "a - (b - c)"},
      {sub(sub(a, b), c), "a - b - c"},
      {div(mul(a, b), c), "(a * b) / c"},
      {mul(div(a, b), c), "a / b * c"},
      {pow(a, pow(b, c)), "a ^ (b ^ c)"},
      {mul(add(a, b), c), "(a + b) * c"},
      {add(a, neg(b)), "a + (-b)"},
      {neg(add(a, b)), "-a + b"},
      {neg(neg(a)), "-(-a)"},
      {rel(x, GREATER{tReal()}, neg(ic(1))), "x > (-1)"},
      {rel(IFEXP{bc(true), a, b}, LESS{tReal()}, y), "(if true then a else b) < y"},
      {IFEXP{cr("c"), IFEXP{x, a, b}, y}, "if c then if x then a else b else y"},
      {IFEXP{cr("c"), TUPLE{{a, b}}, y}, "if c then ((a,b)) else y"},
      {LBINARY{LBINARY{a, OR{}, b}, AND{}, c}, "(a OR b) AND c"},
      {LBINARY{a, AND{}, LBINARY{b, AND{}, c}}, "a AND (b AND c)"},
      {LUNARY{NOT{}, LBINARY{a, AND{}, b}}, " NOT (a AND b)"},
      {RANGE{tInt(), ic(1), std::nullopt, ic(3)}, "1:3"},
      {RANGE{tInt(), ic(1), ic(2), add(ic(3), ic(4))}, "1:2:3 + 4"},
      {RANGE{tInt(), ic(1), std::nullopt, RANGE{tInt(), ic(1), std::nullopt, ic(2)}}, "1:1:2"},
  };
  for (const auto& [e, text] : cases) EXPECT_EQ(Exp::printExpStr(e), text);
}

TEST_F(ExpTest, PrintExpStrRecords) {
  DAE::Exp a = cr("a"), b = cr("b");
  std::vector<std::vector<MatrixEntry>> rows = {{{ic(1), true}, {ic(2), true}},
                                                {{ic(3), true}, {ic(4), true}}};
  const std::vector<std::pair<DAE::Exp, std::string>> cases = {
      {ic(-3), "-3"},
      {rc(2.0), "2.0"},
      {rc(0.1), "0.1"},
      {sc("say \"hi\""), "\"say \"hi\"\""},
      {bc(false), "false"},
      {call("f", {}), "f()"},
      {call("f", {a, ic(1)}), "f(a,1)"},
      {PARTEVALFUNCTION{path("g"), {a}, ET_FUNCTION{}}, "function g(a)"},
      {arr({}), "{}"},
      {arr({ic(1), ic(2)}), "{1,2}"},
      {MATRIX{tArr(tInt(), {2, 2}), 2, rows}, "{{1,2},{3,4}}"},
      {TUPLE{}, "()"},
      {ASUB{a, {cr("i")}}, "a[i]"},
      {ASUB{add(a, b), {ic(1)}}, "(a + b)[1]"},
      {ASUB{a, {ic(1), ic(2)}}, "a[1, 2]"},
      {SIZE{a, ic(1)}, "size(a,1)"},
      {SIZE{a, std::nullopt}, "size(a)"},
      {REDUCTION{path("sum"), cr("i"), "i", RANGE{tInt(), ic(1), std::nullopt, ic(3)}},
       "<reduction>sum(i for i in 1:3)"},
      {END{}, "end"},
      {VALUEBLOCK{tReal(), {}, {}, a}, "#valueblock#"},
      {LIST{tInt(), {ic(1), ic(2)}}, "list(1,2)"},
      {CONS{tInt(), ic(1), LIST{tInt(), {}}}, "cons(1,list())"},
      {META_TUPLE{{ic(1), a}}, "(1,a)"},
      {META_OPTION{}, "NONE"},
      {META_OPTION{ic(1)}, "SOME(1)"},
      {METARECORDCALL{path("R"), {ic(1)}, {"x"}, 0}, "R(1)"},
      {CODE{Absyn::C_TYPENAME{path("T")}, ET_OTHER{}}, "#UNKNOWN EXPRESSION# ----eee "},
      {bin(a, UMINUS{tReal()}, b), "#UNKNOWN EXPRESSION# ----eee "},
      // Only the failing level prints the unknown text (bracketed: its
      // priority is 13).
      {add(a, bin(a, UMINUS{tReal()}, b)), "a + (#UNKNOWN EXPRESSION# ----eee )"},
      {bin(a, EQUAL{tReal()}, b), "a = b"},
      {CAST{tReal(), ic(2)}, "2.0"},
      {CAST{tReal(), neg(ic(2))}, "-2.0"},
      {CAST{tReal(), a}, "Real(a)"},
      {CAST{tInt(), a}, "DAE.CAST(INT, a)"},
  };
  for (const auto& [e, text] : cases) EXPECT_EQ(Exp::printExpStr(e), text);

  // +m leaves real casts out and writes references with identifier-safe
  // separators; +t types the scalar operators, and EQUAL loses its symbol.
  flags({"+m"});
  EXPECT_EQ(Exp::printExpStr(CAST{tReal(), ic(2)}), "2");
  EXPECT_EQ(Exp::printExpStr(CAST{tReal(), a}), "a");
  EXPECT_EQ(Exp::printExpStr(CAST{tInt(), a}), "DAE.CAST(INT, a)");
  EXPECT_EQ(Exp::printExpStr(cr(qual("a", id("b", {ix(2)})))), "a__b_L2_R");
  flags({"+t"});
  EXPECT_EQ(Exp::printExpStr(add(a, mul(b, ic(2)))), "a +<REAL> b *<REAL> 2");
  EXPECT_EQ(Exp::printExpStr(bin(a, EQUAL{tReal()}, b)), "#UNKNOWN EXPRESSION# ----eee ");
}

TEST_F(ExpTest, ListPrintersAndHelpers) {
  EXPECT_EQ(Exp::printExpListStr({}), "");
  EXPECT_EQ(Exp::printExpListStr({ic(1), cr("a")}), "1, a");
  EXPECT_EQ(Exp::printExpListStrNoSpace({ic(1), cr("a")}), "1a");
  EXPECT_EQ(Exp::printRowStr({{ic(1), true}, {ic(2), false}}), "1,2");
  EXPECT_EQ(Exp::printOptExpStr(std::nullopt), "");
  EXPECT_EQ(Exp::printOptExpStr(ic(4)), "4");
  EXPECT_EQ(Exp::parenthesize("a", 5, 5, true), "(a)");
  EXPECT_EQ(Exp::parenthesize("a", 5, 5, false), "a");
  EXPECT_EQ(Exp::genStringNTime("ab", 3), "ababab");
  EXPECT_EQ(Exp::genStringNTime("ab", 0), "");
  // A negative count gives "" (the tree dump indents with it and must not fail).
  EXPECT_EQ(Exp::genStringNTime("ab", -2), "");
  EXPECT_EQ(Exp::expPriority(TUPLE{}), 12);
  EXPECT_EQ(Exp::expPriority(bin(ic(1), AND{}, ic(2))), 13);
}

TEST_F(ExpTest, EnumLiteralArrayIsEscapedForC) {
  auto lits = [](std::vector<std::string> names) {
    return Exp::printEnumLiteralArray(ET_ENUM{std::nullopt, path("E"), std::move(names), {}});
  };
  EXPECT_EQ(lits({"a", "b"}), (std::pair<std::string, bool>{"{\"a\",\"b\"}", true}));
  EXPECT_EQ(lits({}), (std::pair<std::string, bool>{"{\"\"}", true}));
  // Quoted identifiers may hold characters that end or break a C string.
  EXPECT_EQ(lits({"'a\"b'", "c\\d", "e\nf"}).first, "{\"'a\\\"b'\",\"c\\\\d\",\"e\\012f\"}");
  EXPECT_EQ(Exp::printEnumLiteralArray(tInt()), (std::pair<std::string, bool>{"", false}));
}

// ---------------------------------------------------------------------------
// Reference and subscript text

TEST_F(ExpTest, ComponentRefTexts) {
  ComponentRef abc = qual("a", qual("b", id("c"), {ix(1), WHOLEDIM{}}));
  ComponentRef ab2 = qual("a", id("b", {ix(2)}));
  EXPECT_EQ(Exp::printComponentRefStr(WILD{}), "_");
  EXPECT_EQ(Exp::printComponentRefStr(abc), "a.b[1,:].c");
  EXPECT_EQ(Exp::printComponentRefStr(qual("a", id("b"), {ix(2)})), "a[2].b");
  EXPECT_EQ(Exp::printComponentRefStr(id("x", {SLICE{arr({ic(1), ic(2)})}})), "x[{1,2}]");
  EXPECT_EQ(Exp::crefStr(qual("a", id("b", {ix(2)}), {ix(1)})), "a.b");
  EXPECT_EQ(Exp::crefModelicaStr(qual("a", id("b"), {ix(1)})), "a_b");
  EXPECT_FALSE(succeeds([] { Exp::crefStr(WILD{}); }));
  EXPECT_FALSE(succeeds([] { Exp::crefModelicaStr(qual("a", WILD{})); }));
  EXPECT_EQ(Exp::printSubscriptStr(WHOLEDIM{}), ":");
  EXPECT_EQ(Exp::printComponentRef2Str("v", {ix(1), ix(2)}), "v[1,2]");
  EXPECT_EQ(Exp::debugPrintComponentRefTypeStr(id("x", {}, tInt())), "x [INT]\n");
  EXPECT_EQ(Exp::debugPrintComponentRefTypeStr(qual("a", id("x", {ix(1)}))), "a [REAL] .x[1] [REAL]\n");
  EXPECT_EQ(Exp::debugPrintComponentRefTypeStr(WILD{}), "_\n");
  EXPECT_EQ(Exp::debugPrintComponentRefExp(arr({})), "{}");
  EXPECT_EQ(Exp::debugPrintComponentRefExp(arr({ic(1), ic(2)})), "{12}");
  EXPECT_EQ(Exp::debugPrintComponentRefExp(arr({cr("a"), cr("b")})), "{a [REAL]\nb [REAL]\n}");
  EXPECT_EQ(Exp::debugPrintComponentRefExp(add(ic(1), ic(2))), "1 + 2");

  flags({"+m"});
  EXPECT_EQ(Exp::printComponentRefStr(abc), "a__b_L1,:_R__c");
  EXPECT_EQ(Exp::printComponentRefStr(ab2), "a__b_L2_R");
  EXPECT_EQ(Exp::printComponentRefStr(id("a", {ix(cr(qual("i", id("j"))))})), "a_Li__j_R");
  EXPECT_EQ(Exp::crefStr(ab2), "a.b");
  EXPECT_EQ(Exp::debugPrintComponentRefTypeStr(qual("a", id("x", {ix(1)}, tInt()), {}, tInt())),
            "a [INT] __x[1] [INT]\n");
}

}  // namespace
