// The expression core: texts of types, operators, expressions and
// references; equality and predicates; reference and subscript operations;
// traversal; builders; replacement and queries; the way back to source
// syntax; the dumps.
#include "model/Exp.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ExpTestTrees.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "model/Graphviz.hpp"

namespace {

using namespace exptest;

using ExpTest = exptest::FreshState;

// ---------------------------------------------------------------------------
// Type text

TEST_F(ExpTest, TypeStrings) {
  // The nested array type checks that a component's own text is built by the same routine: y comes
  // out as y:/tp:REAL[3]/ inside the component list, and the class kind after the colon comes from
  // the ClassInf value, here record.
  ExpType rec = ET_COMPLEX{path("R"), {{"x", tReal()}, {"y", tArr(tReal(), {3})}},
                           ClassInf::RECORD{path("R")}};
  // Dimensions of unknown size leave no trace in the text, so {2, nullopt, 4} reads [2, 4] and a
  // lone unknown reads []. A type with no text gives the failure marker in its own place: an array
  // over ET_LIST still gets its /tp: frame and its [2]. An enumeration type has a text when it
  // carries an index and gives the marker when it has none.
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
  // The leading colons select the global namespace Exp, which holds the functions; the expression
  // type is DAE::Exp, and the two names appear side by side throughout.
  for (const auto& [t, text] : cases) EXPECT_EQ(::Exp::typeString(t), text);
  EXPECT_EQ(::Exp::typeVarString({"x", tReal()}), "x:REAL");
  EXPECT_EQ(::Exp::typeVarsStr({}), "");
}

// ---------------------------------------------------------------------------
// Operator symbols and priorities

TEST_F(ExpTest, OperatorSymbolsAndPriorities) {
  EXPECT_EQ(::Exp::binopSymbol(MUL_ARR{tReal()}), " * ");
  EXPECT_EQ(::Exp::binopSymbol(EQUAL{tReal()}), " = ");
  EXPECT_EQ(::Exp::relopSymbol(EQUAL{tReal()}), " == ");
  // Asking a table for an operator of another kind is a failure, not an empty string: a sign has
  // no binary symbol, an equality no binary priority. EQUAL is special in having two symbols, " =
  // " as a binary operator and " == " as a relation.
  EXPECT_FALSE(succeeds([] { ::Exp::binopSymbol1(UMINUS{tReal()}); }));
  EXPECT_FALSE(succeeds([] { ::Exp::binopPriority(EQUAL{tReal()}); }));
  EXPECT_EQ(::Exp::unaryopSymbol(UMINUS_ARR{tReal()}), "-");
  EXPECT_EQ(::Exp::lbinopSymbol(OR{}), " OR ");
  EXPECT_EQ(::Exp::lunaryopSymbol(NOT{}), " NOT ");
  EXPECT_FALSE(succeeds([] { ::Exp::lunaryopSymbol(AND{}); }));
  EXPECT_FALSE(succeeds([] { ::Exp::relopSymbol(USERDEFINED{path("f")}); }));
  // A higher number binds tighter. Subtraction (33) ranks above addition (32) and division (36)
  // above multiplication (35), so operators of one arithmetic level are still told apart; the
  // bracket cases of the infix printer depend on these exact numbers.
  const std::vector<std::pair<Operator, long>> prio = {
      {ADD_ARRAY_SCALAR{tReal()}, 32}, {SUB_ARR{tReal()}, 33}, {MUL_MATRIX_PRODUCT{tReal()}, 35},
      {DIV_SCALAR_ARRAY{tReal()}, 36}, {POW_ARR2{tReal()}, 38}};
  for (const auto& [op, p] : prio) EXPECT_EQ(::Exp::binopPriority(op), p);
  EXPECT_EQ(::Exp::unaryopPriority(UPLUS_ARR{tReal()}), 37);
  EXPECT_EQ(::Exp::relopPriority(NEQUAL{tReal()}), 21);
  EXPECT_EQ(::Exp::lunaryopPriority(NOT{}), 11);
  EXPECT_EQ(::Exp::lbinopPriority(AND{}), 10);
  // The first argument is the priority of the surrounding term, the second the term's own. With 35
  // around 32 a bracket opens, and the priority handed to the inside drops to 0 because the
  // bracket already separates it. With 32 around 32 nothing opens and 32 is handed on.
  EXPECT_EQ(::Exp::printLeftparStr(35, 32), (std::pair<std::string, long>{"(", 0}));
  EXPECT_EQ(::Exp::printLeftparStr(32, 32), (std::pair<std::string, long>{"", 32}));
  // The closing side has to make the same strict comparison as the opening side, or brackets would
  // not pair up: equal priorities give nothing, 33 around 32 gives the closing bracket.
  EXPECT_EQ(::Exp::printRightparStr(32, 32), "");
  EXPECT_EQ(::Exp::printRightparStr(33, 32), ")");
  // With type information the four scalar arithmetic operators carry their
  // type; the other arithmetic records do not; EQUAL has no symbol then.
  flags({"+t"});
  // The angle brackets hold the text of typeString, so a change to a type's text also shows up
  // here. MUL_ARR and POW keep their plain symbols under the same flag.
  EXPECT_EQ(::Exp::binopSymbol(MUL{tInt()}), " *<INT> ");
  EXPECT_EQ(::Exp::binopSymbol(ADD{tReal()}), " +<REAL> ");
  EXPECT_EQ(::Exp::binopSymbol(MUL_ARR{tReal()}), " * ");
  EXPECT_EQ(::Exp::binopSymbol(POW{tReal()}), " ^ ");
  EXPECT_FALSE(succeeds([] { ::Exp::binopSymbol(EQUAL{tReal()}); }));
}

// ---------------------------------------------------------------------------
// Infix printer

TEST_F(ExpTest, PrintExpStrPriorities) {
  DAE::Exp a = cr("a"), b = cr("b"), c = cr("c"), x = cr("x"), y = cr("y");
  // Brackets follow the priority numbers, not the least that arithmetic needs. In (a * b) / c the
  // product has 35 under a division of 36 and is bracketed; in a / b * c the quotient has 36 under
  // 35 and is not. With equal operators the side decides: a - (b - c) needs the bracket, a - b - c
  // does not.
  const std::vector<std::pair<DAE::Exp, std::string>> cases = {
      {sub(a, sub(b, c)), "a - (b - c)"},
      {sub(sub(a, b), c), "a - b - c"},
      {div(mul(a, b), c), "(a * b) / c"},
      {mul(div(a, b), c), "a / b * c"},
      {pow(a, pow(b, c)), "a ^ (b ^ c)"},
      {mul(add(a, b), c), "(a + b) * c"},
      {add(a, neg(b)), "a + (-b)"},
      // A sign brackets an operand that is a sum or a sign, not a product
      // or a power (-a * b and -a ^ b read as the sign of the whole term).
      {neg(add(a, b)), "-(a + b)"},
      {neg(sub(a, b)), "-(a - b)"},
      {pow(x, neg(add(a, b))), "x ^ (-(a + b))"},
      {mul(neg(add(a, b)), c), "(-(a + b)) * c"},
      {neg(mul(a, b)), "-a * b"},
      {neg(div(a, b)), "-a / b"},
      {neg(pow(a, b)), "-a ^ b"},
      {neg(neg(a)), "-(-a)"},
      {rel(x, GREATER{tReal()}, neg(ic(1))), "x > (-1)"},
      // A negative number is bracketed as a right operand of arithmetic and
      // as the base of a power; elsewhere its sign reads as it should.
      {sub(a, rc(-273.15)), "a - (-273.15)"},
      {add(a, ic(-1)), "a + (-1)"},
      {mul(a, CAST{tReal(), ic(-2)}), "a * (-2.0)"},
      {pow(rc(-2.0), x), "(-2.0) ^ x"},
      {mul(ic(-2), a), "-2 * a"},
      {rel(x, GREATER{tReal()}, rc(-1.0)), "x > -1.0"},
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
  // Comparing whole strings also pins the spaces, such as the leading one in " NOT (a AND b)",
  // which belongs to the operator's symbol.
  for (const auto& [e, text] : cases) EXPECT_EQ(::Exp::printExpStr(e), text);
}

TEST_F(ExpTest, PrintExpStrRecords) {
  DAE::Exp a = cr("a"), b = cr("b");
  // A matrix entry pairs an expression with a flag. Neither row printing nor the brace text of the
  // whole matrix shows the flag.
  std::vector<std::vector<MatrixEntry>> rows = {{{ic(1), true}, {ic(2), true}},
                                                {{ic(3), true}, {ic(4), true}}};
  // One row or more per expression kind. A cast to Real over an integer literal is folded into the
  // number, so Real of 2 prints 2.0 and Real of -(2) prints -2.0; over a reference it prints as a
  // conversion call, and a cast to another type falls to the DAE.CAST form. A kind the printer has
  // no case for gives the marker text instead of failing.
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
  for (const auto& [e, text] : cases) EXPECT_EQ(::Exp::printExpStr(e), text);

  // +m leaves real casts out and writes references with identifier-safe
  // separators; +t types the scalar operators, and EQUAL loses its symbol.
  flags({"+m"});
  // Without the cast, the literal keeps its integer form, so 2.0 becomes 2. The cast to Integer
  // two lines further down is unaffected: the flag drops conversions to Real.
  EXPECT_EQ(::Exp::printExpStr(CAST{tReal(), ic(2)}), "2");
  EXPECT_EQ(::Exp::printExpStr(CAST{tReal(), a}), "a");
  EXPECT_EQ(::Exp::printExpStr(CAST{tInt(), a}), "DAE.CAST(INT, a)");
  // In this form "__" stands for the dot, "_L" for the opening and "_R" for the closing subscript
  // bracket, so a.b[2] turns into a__b_L2_R, which has no character that an identifier could not
  // hold.
  EXPECT_EQ(::Exp::printExpStr(cr(qual("a", id("b", {ix(2)})))), "a__b_L2_R");
  flags({"+t"});
  // Both operators carry Real here although the literal 2 is an integer: the printed type is the
  // one stored in the operator record, not one worked out from the operands.
  EXPECT_EQ(::Exp::printExpStr(add(a, mul(b, ic(2)))), "a +<REAL> b *<REAL> 2");
  EXPECT_EQ(::Exp::printExpStr(bin(a, EQUAL{tReal()}, b)), "#UNKNOWN EXPRESSION# ----eee ");
}

TEST_F(ExpTest, ListPrintersAndHelpers) {
  EXPECT_EQ(::Exp::printExpListStr({}), "");
  // The two list printers differ in more than a space: the second puts no separator at all between
  // elements, so 1 and a run together as 1a.
  EXPECT_EQ(::Exp::printExpListStr({ic(1), cr("a")}), "1, a");
  EXPECT_EQ(::Exp::printExpListStrNoSpace({ic(1), cr("a")}), "1a");
  EXPECT_EQ(::Exp::printRowStr({{ic(1), true}, {ic(2), false}}), "1,2");
  EXPECT_EQ(::Exp::printOptExpStr(std::nullopt), "");
  EXPECT_EQ(::Exp::printOptExpStr(ic(4)), "4");
  // With equal priorities the last argument decides. It is true for an operand whose side needs
  // the bracket, which is how a - (b - c) keeps its bracket while a - b - c has none.
  EXPECT_EQ(::Exp::parenthesize("a", 5, 5, true), "(a)");
  EXPECT_EQ(::Exp::parenthesize("a", 5, 5, false), "a");
  EXPECT_EQ(::Exp::genStringNTime("ab", 3), "ababab");
  EXPECT_EQ(::Exp::genStringNTime("ab", 0), "");
  // A negative count gives "" (the tree dump indents with it and must not fail).
  EXPECT_EQ(::Exp::genStringNTime("ab", -2), "");
  // A tuple and a binary record with a non-arithmetic operator take the priorities 12 and 13,
  // below the arithmetic operators from 32 up. That is why the marker text of an unprintable
  // operand comes out bracketed inside a sum.
  EXPECT_EQ(::Exp::expPriority(TUPLE{}), 12);
  EXPECT_EQ(::Exp::expPriority(bin(ic(1), AND{}, ic(2))), 13);
}

// The text is meant to stand as an initialiser in C source, so quotes and backslashes inside a
// literal's name are escaped and a newline becomes the octal escape \012. Three octal digits are
// the most such an escape takes in C, so the character after it cannot be read as part of it.
TEST_F(ExpTest, EnumLiteralArrayIsEscapedForC) {
  // Returns the pair of text and flag. The index is left out on purpose: a type without one is
  // enough here, although typeString needs it.
  auto lits = [](std::vector<std::string> names) {
    return ::Exp::printEnumLiteralArray(ET_ENUM{std::nullopt, path("E"), std::move(names), {}});
  };
  EXPECT_EQ(lits({"a", "b"}), (std::pair<std::string, bool>{"{\"a\",\"b\"}", true}));
  // An enumeration with no literals still yields one empty string. An empty brace list is not a
  // valid initialiser in C before C23.
  EXPECT_EQ(lits({}), (std::pair<std::string, bool>{"{\"\"}", true}));
  // Quoted identifiers may hold characters that end or break a C string.
  EXPECT_EQ(lits({"'a\"b'", "c\\d", "e\nf"}).first, "{\"'a\\\"b'\",\"c\\\\d\",\"e\\012f\"}");
  // A type that is no enumeration is reported through the false flag with an empty text, not
  // through a failure, so a caller has to look at the flag.
  EXPECT_EQ(::Exp::printEnumLiteralArray(tInt()), (std::pair<std::string, bool>{"", false}));
}

// ---------------------------------------------------------------------------
// Reference and subscript text

TEST_F(ExpTest, ComponentRefTexts) {
  // The subscripts sit on the middle part, b, and not on the last one. A printer that only treated
  // the subscripts of the last identifier would lose [1,:].
  ComponentRef abc = qual("a", qual("b", id("c"), {ix(1), WHOLEDIM{}}));
  ComponentRef ab2 = qual("a", id("b", {ix(2)}));
  EXPECT_EQ(::Exp::printComponentRefStr(WILD{}), "_");
  EXPECT_EQ(::Exp::printComponentRefStr(abc), "a.b[1,:].c");
  EXPECT_EQ(::Exp::printComponentRefStr(qual("a", id("b"), {ix(2)})), "a[2].b");
  EXPECT_EQ(::Exp::printComponentRefStr(id("x", {SLICE{arr({ic(1), ic(2)})}})), "x[{1,2}]");
  // crefStr keeps the dots and drops the subscripts of every part; crefModelicaStr also drops them
  // and joins with an underscore. Different elements of one array therefore share a text, so
  // neither result can serve as a unique key for an element.
  EXPECT_EQ(::Exp::crefStr(qual("a", id("b", {ix(2)}), {ix(1)})), "a.b");
  EXPECT_EQ(::Exp::crefModelicaStr(qual("a", id("b"), {ix(1)})), "a_b");
  // These two fail on a wildcard, even as the last part of a qualified reference, whereas
  // printComponentRefStr gives "_" for it.
  EXPECT_FALSE(succeeds([] { ::Exp::crefStr(WILD{}); }));
  EXPECT_FALSE(succeeds([] { ::Exp::crefModelicaStr(qual("a", WILD{})); }));
  EXPECT_EQ(::Exp::printSubscriptStr(WHOLEDIM{}), ":");
  EXPECT_EQ(::Exp::printComponentRef2Str("v", {ix(1), ix(2)}), "v[1,2]");
  EXPECT_EQ(::Exp::debugPrintComponentRefTypeStr(id("x", {}, tInt())), "x [INT]\n");
  // Every part shows its own type, but the newline comes once, after the last part.
  EXPECT_EQ(::Exp::debugPrintComponentRefTypeStr(qual("a", id("x", {ix(1)}))), "a [REAL] .x[1] [REAL]\n");
  EXPECT_EQ(::Exp::debugPrintComponentRefTypeStr(WILD{}), "_\n");
  EXPECT_EQ(::Exp::debugPrintComponentRefExp(arr({})), "{}");
  // Elements are put one after the other with no separator, so {1,2} gives {12}. References look
  // separated only because their typed text ends in a newline.
  EXPECT_EQ(::Exp::debugPrintComponentRefExp(arr({ic(1), ic(2)})), "{12}");
  EXPECT_EQ(::Exp::debugPrintComponentRefExp(arr({cr("a"), cr("b")})), "{a [REAL]\nb [REAL]\n}");
  EXPECT_EQ(::Exp::debugPrintComponentRefExp(add(ic(1), ic(2))), "1 + 2");

  flags({"+m"});
  // The flag changes the dot and the brackets, not the inside of a subscript list: the comma and
  // the colon of [1,:] stay. crefStr ignores the flag, as the a.b below shows.
  EXPECT_EQ(::Exp::printComponentRefStr(abc), "a__b_L1,:_R__c");
  EXPECT_EQ(::Exp::printComponentRefStr(ab2), "a__b_L2_R");
  EXPECT_EQ(::Exp::printComponentRefStr(id("a", {ix(cr(qual("i", id("j"))))})), "a_Li__j_R");
  EXPECT_EQ(::Exp::crefStr(ab2), "a.b");
  // The typed debug text takes only the part separator from the flag. Its subscripts keep their
  // plain brackets, x[1] and not x_L1_R.
  EXPECT_EQ(::Exp::debugPrintComponentRefTypeStr(qual("a", id("x", {ix(1)}, tInt()), {}, tInt())),
            "a [INT] __x[1] [INT]\n");
}

// ---------------------------------------------------------------------------
// Types

TEST_F(ExpTest, TypeofPerRecord) {
  DAE::Exp x3 = cr("x", tArr(tReal(), {3}));
  // The type is read from the record and not reconciled between operands. A conditional takes its
  // then-branch, so Integer and Real branches give Integer. A subscripted expression answers with
  // the type of its whole array, Real[3] and not Real. A user-defined operator gives ET_OTHER.
  const std::vector<std::pair<DAE::Exp, ExpType>> cases = {
      {rel(rc(1), LESS{tReal()}, rc(2)), tReal()},
      {LBINARY{bc(true), AND{}, bc(false)}, ET_BOOL{}},
      {IFEXP{bc(true), ic(1), rc(2)}, tInt()},
      {SIZE{x3, ic(1)}, tInt()},
      {SIZE{x3, std::nullopt}, tArr(tInt(), {std::nullopt})},
      {ASUB{x3, {ic(1)}}, tArr(tReal(), {3})},
      {META_OPTION{}, ET_METAOPTION{ET_OTHER{}}},
      {META_TUPLE{{ic(1), rc(1)}}, ET_METATUPLE{{tInt(), tReal()}}},
      {CONS{tInt(), ic(1), LIST{tInt(), {}}}, ET_LIST{tInt()}},
      {METARECORDCALL{path("R"), {}, {}, 1}, ET_UNIONTYPE{}},
      {END{}, ET_OTHER{}},
      {bin(ic(1), USERDEFINED{path("f")}, ic(2)), ET_OTHER{}},
  };
  for (const auto& [e, t] : cases) EXPECT_EQ(::Exp::typeof(e), t) << ::Exp::printExpStr(e);

  // A tuple has no type: one failtrace line per enclosing level.
  EXPECT_FALSE(succeeds([] { ::Exp::typeof(TUPLE{{ic(1)}}); }));
  // Without the failtrace flag a failure is silent; the flag is set only after this check so that
  // the first failure leaves the buffer empty for the second.
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  flags({"+d=failtrace"});
  // The then-branch is asked first and has no type, so its line is written while the failure
  // passes through the inner level, and the line of the enclosing conditional follows.
  EXPECT_FALSE(succeeds([] { ::Exp::typeof(IFEXP{bc(true), TUPLE{{ic(1)}}, ic(2)}); }));
  EXPECT_EQ(PrintBuffer::errorContents(),
            "- Exp.typeof failed for (1)\n"
            "- Exp.typeof failed for if true then ((1)) else 2\n");
}

TEST_F(ExpTest, ArrayTypeAlgebra) {
  ExpType r23 = tArr(tReal(), {2, 3});
  // Unlifting takes away the outermost dimension, Real[2,3] to Real[3]. A scalar type, or an array
  // type with no dimensions, comes back as it is. When the last dimension of a nested array type
  // goes, the element type is returned, which may itself be an array.
  EXPECT_EQ(::Exp::unliftArray(r23), tArr(tReal(), {3}));
  EXPECT_EQ(::Exp::unliftArray(tArr(tReal(), {})), tArr(tReal(), {}));
  EXPECT_EQ(::Exp::unliftArray(tReal()), tReal());
  EXPECT_EQ(::Exp::unliftArray(tArr(tArr(tReal(), {3}), {2})), tArr(tReal(), {3}));
  EXPECT_EQ(::Exp::unliftArrayTypeWithSubs({ix(1), WHOLEDIM{}, ix(2)}, r23), tReal());
  // The count says how many dimensions to strip: 2 turns Real[2,3] into Real and 0 changes
  // nothing. A negative count has to fail, since counting down from it would not reach zero.
  EXPECT_EQ(::Exp::unliftArrayX(r23, 2), tReal());
  EXPECT_EQ(::Exp::unliftArrayX(r23, 0), r23);
  EXPECT_FALSE(succeeds([&] { ::Exp::unliftArrayX(r23, -1); }));
  EXPECT_EQ(::Exp::liftArrayR(tInt(), std::nullopt), tArr(tInt(), {std::nullopt}));
  // liftArrayR puts the new dimension in front, so Integer[3] with 2 becomes {2, 3}.
  // liftArrayRight puts it innermost by wrapping the element type in an array of its own, and it
  // needs an array to begin with.
  EXPECT_EQ(::Exp::liftArrayR(tArr(tInt(), {3}), 2), tArr(tInt(), {2, 3}));
  EXPECT_EQ(::Exp::liftArrayRight(tArr(tReal(), {2}), 3), tArr(tArr(tReal(), {3}), {2}));
  EXPECT_FALSE(succeeds([] { ::Exp::liftArrayRight(tInt(), std::nullopt); }));
  EXPECT_EQ(::Exp::arrayEltType(tArr(tArr(tInt(), {3}), {2})), tInt());
  // Two ways to ask for dimensions with different answers for a scalar: arrayDimension gives an
  // empty list, arrayTypeDimensions fails.
  EXPECT_EQ(::Exp::arrayDimension(tInt()), (std::vector<std::optional<long>>{}));
  EXPECT_FALSE(succeeds([] { ::Exp::arrayTypeDimensions(tInt()); }));
  EXPECT_FALSE(::Exp::arrayContainZeroDimension({0, 3}));
  EXPECT_TRUE(::Exp::arrayContainZeroDimension({0, std::nullopt}));
  EXPECT_TRUE(::Exp::arrayContainZeroDimension({}));
  EXPECT_TRUE(::Exp::typeBuiltin(ET_STRING{}));
  EXPECT_FALSE(::Exp::typeBuiltin(ET_ENUM{1, path("E"), {}, {}}));
  EXPECT_EQ(::Exp::unboxExpType(ET_BOXED{tInt()}), tInt());

  // The size is the product of the known dimensions, 2 * 3 = 6; an unknown one is passed over and
  // does not make the result unknown.
  EXPECT_EQ(::Exp::sizeOf(tArr(tReal(), {2, std::nullopt, 3})), 6);
  // A record adds up its components, 1 for x and 3 for y. With no components the answer is 1 and
  // not 0, as checked below.
  EXPECT_EQ(::Exp::sizeOf(ET_COMPLEX{path("R"), {{"x", tReal()}, {"y", tArr(tReal(), {3})}},
                                   ClassInf::RECORD{path("R")}}),
            4);
  EXPECT_EQ(::Exp::sizeOf(ET_STRING{}), 1);
  EXPECT_EQ(::Exp::sizeOf(ET_COMPLEX{path("R"), {}, ClassInf::RECORD{path("R")}}), 1);

  EXPECT_EQ(::Exp::listCreateExp(0, ic(1)).size(), 0u);
  EXPECT_FALSE(succeeds([] { ::Exp::listCreateExp(-1, ic(1)); }));
  // One dimension gives an array with its scalar flag set, and a dimension of 0 gives the same
  // type with no elements. An empty dimension list means a scalar, so the value itself comes back
  // without an array around it.
  EXPECT_EQ(::Exp::arrayFill({3}, rc(0.0)),
            DAE::Exp(ARRAY{tArr(tReal(), {3}), true, {rc(0.0), rc(0.0), rc(0.0)}}));
  EXPECT_EQ(::Exp::arrayFill({0}, rc(0.0)), DAE::Exp(ARRAY{tArr(tReal(), {0}), true, {}}));
  EXPECT_EQ(::Exp::arrayFill({}, ic(7)), ic(7));
  // The message for more than one dimension goes to standard output and not to the error buffer,
  // hence the capture around the failing call.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(succeeds([] { ::Exp::arrayFill({2, 2}, ic(0)); }));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " arrayFill2 not implemented for matrixes, only single arrays \n");
}

// ---------------------------------------------------------------------------
// Equality

TEST_F(ExpTest, ExpEqualRows) {
  // Real literals compare by value as IEEE numbers: 0.0 equals -0.0, and NaN differs from itself,
  // so an expression holding NaN is not equal to its own copy.
  const double nan = std::nan("");
  DAE::Exp x = cr("x"), y = cr("y");
  struct Row {
    DAE::Exp a, b;
    bool equal;
  };
  // The same list value stands on both sides of its row. Lists and options have no equality rule,
  // so even identical ones compare as different; a false result does not prove that two
  // expressions differ.
  DAE::Exp list = LIST{tInt(), {}};
  // What counts differs by kind. Calls compare name and arguments but not the flags, type or
  // inlining; operators and ranges ignore their type; arrays and casts respect it. A range with
  // step 1 written out differs from one without a step, since no default is filled in.
  const std::vector<Row> rows = {
      {ic(1), rc(1.0), false},
      {rc(0.0), rc(-0.0), true},
      {rc(nan), rc(nan), false},
      {cr("x", tReal()), cr("x", tInt()), true},
      {bin(x, ADD{tInt()}, y), bin(x, ADD{tReal()}, y), true},
      {bin(x, ADD{tInt()}, y), bin(x, SUB{tInt()}, y), false},
      {call("f", {ic(1)}), CALL{path("f"), {ic(1)}, true, true, tInt(), InlineType::NORMAL_INLINE}, true},
      {call("f", {ic(1)}), call("f", {ic(1), ic(2)}), false},
      {call("f", {}), call("f", {}), true},
      {arr({ic(1)}, tArr(tInt(), {1})), arr({ic(1)}, tArr(tReal(), {1})), false},
      {ARRAY{tInt(), true, {ic(1)}}, ARRAY{tInt(), false, {ic(1)}}, true},
      {TUPLE{}, TUPLE{}, true},
      {list, list, false},
      {META_OPTION{}, META_OPTION{}, false},
      {RANGE{tInt(), ic(1), std::nullopt, ic(3)}, RANGE{tInt(), ic(1), ic(1), ic(3)}, false},
      {RANGE{tInt(), ic(1), ic(1), ic(3)}, RANGE{tReal(), ic(1), ic(1), ic(3)}, true},
      {CAST{tReal(), ic(1)}, CAST{tInt(), ic(1)}, false},
      {SIZE{x, ic(1)}, SIZE{x, std::nullopt}, false},
      {END{}, END{}, true},
      {REDUCTION{path("sum"), x, "i", y}, REDUCTION{path("sum"), x, "j", y}, false},
      // A matrix compares structurally: its references with their types.
      {MATRIX{tInt(), 1, {{{cr("x", tReal()), true}}}}, MATRIX{tInt(), 1, {{{cr("x", tInt()), true}}}}, false},
  };
  for (const auto& r : rows) EXPECT_EQ(::Exp::expEqual(r.a, r.b), r.equal) << ::Exp::printExpStr(r.a);

  // Quoted code never compares equal; under failtrace each pair reached says
  // so, also after another part of the row already differed.
  DAE::Exp code = CODE{Absyn::C_TYPENAME{path("T")}, ET_OTHER{}};
  EXPECT_FALSE(::Exp::expEqual(code, code));
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  flags({"+d=failtrace"});
  // The left operands 1 and 2 already settle the answer, yet the right operands are compared too,
  // which is what produces the message. A short-circuit would leave the buffer empty.
  EXPECT_FALSE(::Exp::expEqual(add(ic(1), code), add(ic(2), code)));
  EXPECT_EQ(PrintBuffer::errorContents(), "exp_equal on CODE not impl.\n");
}

TEST_F(ExpTest, CrefEqualRules) {
  // E.b is the second literal of E.
  DAE::Exp eb = cr(qual("E", id("b", {}, ET_ENUM{2, path("E"), {"a", "b"}, {}})),
                   ET_ENUM{2, path("E"), {"a", "b"}, {}});
  // Two expected results per pair: the first for crefEqual, the second for the variant that does
  // not fall back on comparing printed text.
  struct Row {
    ComponentRef a, b;
    bool equal, noStringCompare;
  };
  // An identifier may hold a whole reference as text, such as "x[1,2]". crefEqual matches it
  // against the printed form of the structured side, so a space inside the text, "x[1, 2]", is
  // enough to make them differ. An enumeration literal as the index of the last part counts as its
  // number, so x[E.b] equals x[2]; on an earlier part it does not. Wildcards are not equal even to
  // each other.
  const std::vector<Row> rows = {
      {id("x"), id("x", {}, tInt()), true, true},
      {id("x[1]"), id("x", {ix(1)}), true, false},
      {id("x[1,2]"), id("x", {ix(1), ix(2)}), true, false},
      {id("x", {ix(1), ix(2)}), id("x[1,2]"), true, false},
      {id("x[1, 2]"), id("x", {ix(1), ix(2)}), false, false},
      {id("a.b"), qual("a", id("b")), true, false},
      {qual("a", id("b")), id("a.b"), true, false},
      {id("x", {ix(eb)}), id("x", {ix(2)}), true, true},
      {qual("a", id("x", {ix(eb)})), qual("a", id("x", {ix(2)})), true, true},
      {qual("a", id("x"), {ix(eb)}), qual("a", id("x"), {ix(2)}), false, false},
      {WILD{}, WILD{}, false, false},
      {qual("a", id("b")), qual("a", id("c")), false, false},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(::Exp::crefEqual(r.a, r.b), r.equal) << ::Exp::printComponentRefStr(r.a);
    EXPECT_EQ(::Exp::crefEqualNoStringCompare(r.a, r.b), r.noStringCompare) << ::Exp::printComponentRefStr(r.a);
  }
  // The result is the first argument: the second one has type Integer, while the expected x has
  // the default type Real.
  EXPECT_EQ(::Exp::crefEqualReturn(id("x"), id("x", {}, tInt())), id("x"));
  EXPECT_FALSE(succeeds([] { ::Exp::crefEqualReturn(id("x"), id("y")); }));
  // Under +m the stringified form of a qualified reference is its +m text.
  flags({"+m"});
  EXPECT_FALSE(::Exp::crefEqual(id("a.b"), qual("a", id("b"))));
  EXPECT_TRUE(::Exp::crefEqual(id("a__b"), qual("a", id("b"))));
  // Only the text of qualified references changes with the flag for this purpose; the unqualified
  // x[1] still matches its structured form.
  EXPECT_TRUE(::Exp::crefEqual(id("x[1]"), id("x", {ix(1)})));
}

TEST_F(ExpTest, CrefEqualOnNestedSubscriptsIsLinear) {
  // a[a[a[...a[i]...]]] against the same reference whose innermost index
  // differs: the retry after the enumeration conversion is made only when a
  // side changed, so each level is compared once, not twice.
  auto nest = [](const std::string& inner, int depth) {
    // Builds from the inside out: inner becomes the index of an a, that becomes the index of the
    // next, and so on. At depth 60 the two references differ at the very last level reached.
    ComponentRef c = id(inner);
    for (int i = 0; i < depth; ++i) c = id("a", {ix(cr(c))});
    return c;
  };
  ComponentRef c1 = nest("i", 60), c2 = nest("j", 60);
  EXPECT_FALSE(::Exp::crefEqual(c1, c2));  // 2^60 comparisons would never end
  EXPECT_FALSE(::Exp::crefEqualNoStringCompare(c1, c2));
  EXPECT_TRUE(::Exp::crefEqual(c1, nest("i", 60)));
}

TEST_F(ExpTest, SubscriptsOperatorsTypesPrefixes) {
  // Subscript lists match when they have the same length and agree in kind and value at each
  // position. An index of 1 is not the slice {1}, though both pick the same element.
  EXPECT_TRUE(::Exp::subscriptEqual({}, {}));
  EXPECT_FALSE(::Exp::subscriptEqual({WHOLEDIM{}}, {ix(1)}));
  EXPECT_FALSE(::Exp::subscriptEqual({ix(1)}, {ix(1), ix(2)}));
  EXPECT_FALSE(::Exp::subscriptEqual({ix(1)}, {SLICE{arr({ic(1)})}}));
  // Operators compare by kind: the type they carry is ignored, and so is the fully-qualified
  // wrapper around a user-defined name. The scalar and the array form of addition remain different
  // kinds.
  EXPECT_TRUE(::Exp::operatorEqual(UPLUS{tInt()}, UPLUS{tReal()}));
  EXPECT_TRUE(::Exp::operatorEqual(USERDEFINED{Absyn::FULLYQUALIFIED{path("f")}}, USERDEFINED{path("f")}));
  EXPECT_FALSE(::Exp::operatorEqual(ADD{tInt()}, ADD_ARR{tInt()}));

  // r1 and r2 share their component list but differ in name and class kind; r3 has the same
  // components in another order. Record types are equal when the components agree in order,
  // whatever the record is called.
  ExpType r1 = ET_COMPLEX{path("A"), {{"x", tReal()}, {"y", tInt()}}, ClassInf::RECORD{path("A")}};
  ExpType r2 = ET_COMPLEX{path("B"), {{"x", tReal()}, {"y", tInt()}}, ClassInf::MODEL{path("B")}};
  ExpType r3 = ET_COMPLEX{path("C"), {{"y", tInt()}, {"x", tReal()}}, ClassInf::RECORD{path("C")}};
  EXPECT_TRUE(::Exp::equalTypes(r1, r2));
  EXPECT_FALSE(::Exp::equalTypes(r1, r3));
  EXPECT_FALSE(::Exp::equalTypes(tArr(tReal(), {3}), tArr(tReal(), {4})));
  // Unknown dimensions are left out before the comparison: {unknown, 3} equals {3}, but {unknown}
  // leaves nothing to set against {3}. ET_OTHER does not equal itself, so this relation is not
  // reflexive.
  EXPECT_FALSE(::Exp::equalTypes(tArr(tReal(), {std::nullopt}), tArr(tReal(), {3})));
  EXPECT_TRUE(::Exp::equalTypes(tArr(tReal(), {std::nullopt, 3}), tArr(tReal(), {3})));
  EXPECT_FALSE(::Exp::equalTypes(ET_OTHER{}, ET_OTHER{}));
  EXPECT_TRUE(::Exp::equalTypes(ET_BOOL{}, ET_BOOL{}));

  // The prefix test compares subscripts along the way. Plain a is a prefix of a.b but not of
  // a[1].b, for which a[1] is needed. A reference counts as a prefix of itself.
  ComponentRef a = id("a"), ab = qual("a", id("b")), a1b = qual("a", id("b"), {ix(1)});
  EXPECT_TRUE(::Exp::crefPrefixOf(a, a));
  EXPECT_TRUE(::Exp::crefPrefixOf(a, ab));
  EXPECT_FALSE(::Exp::crefPrefixOf(a, a1b));
  EXPECT_FALSE(::Exp::crefPrefixOf(ab, a));
  EXPECT_TRUE(::Exp::crefPrefixOf(id("a", {ix(1)}), a1b));
  EXPECT_TRUE(::Exp::crefPrefixOf(ab, qual("a", qual("b", id("c")))));
  EXPECT_TRUE(::Exp::crefNotPrefixOf(ab, a));
  ComponentRef abc = qual("a", qual("b", id("c")));
  // The second argument has to be a tail of the first: c and b.c are found in a.b.c, while the
  // leading part a.b is not.
  EXPECT_TRUE(::Exp::crefContainedIn(abc, id("c")));
  EXPECT_TRUE(::Exp::crefContainedIn(abc, qual("b", id("c"))));
  EXPECT_FALSE(::Exp::crefContainedIn(abc, ab));
  EXPECT_FALSE(::Exp::crefContainedIn(id("c"), abc));
  // True means that the first argument sorts after the second. Equal references give false in both
  // directions, as a strict order requires.
  EXPECT_TRUE(::Exp::crefSortFunc(id("b"), id("a")));
  EXPECT_FALSE(::Exp::crefSortFunc(id("a"), id("b")));
  EXPECT_FALSE(::Exp::crefSortFunc(id("a"), id("a")));
  EXPECT_FALSE(::Exp::crefSortFunc(id("a"), ab));
  // The pattern is a literal one, integer or real, divided by the reference. With 2 on top, or
  // with the operands swapped, there is no match.
  EXPECT_TRUE(::Exp::isInverseCref(div(ic(1), cr("x")), id("x")));
  EXPECT_TRUE(::Exp::isInverseCref(div(rc(1.0), cr("x")), id("x")));
  EXPECT_FALSE(::Exp::isInverseCref(div(ic(2), cr("x")), id("x")));
  EXPECT_FALSE(::Exp::isInverseCref(div(cr("x"), ic(1)), id("x")));

  ExpType e2 = ET_ENUM{2, path("E"), {"a", "b"}, {}};
  DAE::Exp eb = cr(qual("E", id("b", {}, e2)), e2);
  // The conversion applies to an unqualified reference with a single subscript. A qualified
  // reference, or one with two subscripts, comes back unchanged and is not reported as a failure.
  EXPECT_EQ(::Exp::convertEnumCref(id("x", {ix(eb)})), id("x", {ix(2)}));
  EXPECT_EQ(::Exp::convertEnumCref(qual("a", id("x", {ix(eb)}))), qual("a", id("x", {ix(eb)})));
  EXPECT_EQ(::Exp::convertEnumCref(id("x", {ix(eb), ix(1)})), id("x", {ix(eb), ix(1)}));
  // The number comes from the enumeration type stored with the last part, index 2 here, and not
  // from looking up the name b among the literals. A reference of another type fails.
  EXPECT_EQ(::Exp::getEnumIndexfromCref(qual("E", id("b", {}, e2))), 2);
  EXPECT_FALSE(succeeds([] { ::Exp::getEnumIndexfromCref(id("x")); }));
}

// ---------------------------------------------------------------------------
// Predicates

TEST_F(ExpTest, Predicates) {
  // x is an Integer reference, and enumLit carries an index in its type, which is what makes it a
  // literal and hence a constant. A reference whose enumeration type has no index is not one.
  DAE::Exp x = cr("x", tInt());
  DAE::Exp enumLit = cr("E.a", ET_ENUM{1, path("E"), {"a"}, {}});
  DAE::Exp relation = rel(x, LESS{tInt()}, ic(1));
  // Signs, casts and arithmetic over constants count as constant; arrays, relations and calls do
  // not, even when everything inside them is a literal. False therefore does not mean that a
  // variable is involved.
  EXPECT_TRUE(::Exp::isConst(neg(rc(2.0))));
  EXPECT_TRUE(::Exp::isConst(CAST{tReal(), ic(1)}));
  EXPECT_FALSE(::Exp::isConst(bin(ic(1), ADD{tInt()}, x)));
  EXPECT_FALSE(::Exp::isConst(arr({ic(1)})));
  EXPECT_FALSE(::Exp::isConst(rel(ic(1), LESS{tInt()}, ic(2))));
  EXPECT_FALSE(::Exp::isConst(call("f", {ic(1)})));
  EXPECT_TRUE(::Exp::isConst(enumLit));
  EXPECT_FALSE(::Exp::isConst(cr("E", ET_ENUM{std::nullopt, path("E"), {"a"}, {}})));
  // Left-nested operators answer from the right operand as well: constant
  // only when every leaf is.
  EXPECT_TRUE(::Exp::isConst(bin(bin(ic(1), ADD{tInt()}, ic(2)), ADD{tInt()}, enumLit)));
  EXPECT_TRUE(::Exp::isConst(bin(bin(ic(1), ADD{tInt()}, neg(ic(2))), ADD{tInt()}, CAST{tInt(), rc(1.0)})));
  EXPECT_FALSE(::Exp::isConst(bin(bin(ic(1), ADD{tInt()}, ic(2)), ADD{tInt()}, x)));
  EXPECT_FALSE(::Exp::isConst(bin(bin(x, ADD{tInt()}, ic(2)), ADD{tInt()}, ic(3))));
  EXPECT_FALSE(::Exp::isConst(bin(bin(ic(1), ADD{tInt()}, ic(2)), ADD{tInt()}, neg(x))));
  EXPECT_TRUE(::Exp::isNotConst(x));
  // The zero test looks through signs and casts but computes nothing, so 1 - 1 is not recognised.
  // The test for one looks through casts and not through signs: -(-1) is refused.
  EXPECT_TRUE(::Exp::isZero(rc(-0.0)));
  EXPECT_TRUE(::Exp::isZero(neg(CAST{tReal(), ic(0)})));
  EXPECT_FALSE(::Exp::isZero(bin(ic(1), SUB{tInt()}, ic(1))));
  EXPECT_TRUE(::Exp::isOne(CAST{tReal(), ic(1)}));
  EXPECT_FALSE(::Exp::isOne(UNARY{UMINUS{tInt()}, ic(-1)}));
  EXPECT_FALSE(::Exp::isOne(ic(-1)));
  EXPECT_TRUE(::Exp::isEven(ic(-2)));
  EXPECT_TRUE(::Exp::isEven(ic(0)));
  EXPECT_FALSE(::Exp::isEven(ic(3)));
  EXPECT_FALSE(::Exp::isEven(rc(2.0)));
  // isReal descends through nested arrays to the element type, while isIntegerOrReal wants the
  // type itself to be a number and refuses a Real array.
  EXPECT_TRUE(::Exp::isReal(tArr(tArr(tReal(), {2}), {2})));
  EXPECT_FALSE(::Exp::isIntegerOrReal(tArr(tReal(), {2})));
  EXPECT_FALSE(succeeds([] { ::Exp::isExpReal(TUPLE{}); }));
  // One NOT directly over a relation is looked through; two are not. The second case passes
  // because the right side of the AND is such a single negation.
  EXPECT_FALSE(::Exp::isRelation(LUNARY{NOT{}, LUNARY{NOT{}, relation}}));
  EXPECT_TRUE(::Exp::isRelation(LBINARY{bc(true), AND{}, LUNARY{NOT{}, relation}}));
  ExpType rec = ET_COMPLEX{path("R"), {}, ClassInf::RECORD{path("R")}};
  // The type of the first identifier decides. In r.x the record type sits on r and the answer is
  // true; in m.r it sits on the last part and the answer is false.
  EXPECT_TRUE(::Exp::isRecord(qual("r", id("x"), {}, rec)));
  EXPECT_FALSE(::Exp::isRecord(qual("m", id("r", {}, rec))));
  EXPECT_TRUE(::Exp::isCrefArray(cr("v", tArr(tReal(), {2}))));
  EXPECT_TRUE(::Exp::operatorDivOrMul(DIV{tInt()}));
  EXPECT_FALSE(::Exp::operatorDivOrMul(MUL_ARR{tInt()}));

  EXPECT_FALSE(::Exp::expIsPositive(ic(0)));
  EXPECT_TRUE(::Exp::expIsPositive(rc(0.5)));
  EXPECT_TRUE(::Exp::expIsPositive(CAST{tReal(), ic(3)}));
  EXPECT_FALSE(::Exp::expIsPositive(UNARY{UMINUS{tInt()}, ic(3)}));
  // A product of an expression with itself cannot be negative, whatever its value. The same is
  // recognised for a power with the integer literal 2, but not with 2.0, and not for x * y.
  DAE::Exp sq = bin(x, MUL{tInt()}, x);
  EXPECT_TRUE(::Exp::expIsPositiveOrZero(ic(0)));
  EXPECT_TRUE(::Exp::expIsPositiveOrZero(sq));
  EXPECT_TRUE(::Exp::expIsPositiveOrZero(bin(x, POW{tInt()}, ic(2))));
  EXPECT_FALSE(::Exp::expIsPositiveOrZero(bin(x, POW{tInt()}, rc(2.0))));
  EXPECT_FALSE(::Exp::expIsPositiveOrZero(bin(x, MUL{tInt()}, cr("y"))));
  EXPECT_FALSE(::Exp::expCanBeZero(ic(3)));
  EXPECT_TRUE(::Exp::expCanBeZero(ic(0)));
  EXPECT_TRUE(::Exp::expCanBeZero(x));
  // x * x is at least zero and 1 is above zero, so the sum cannot reach zero. Where no such
  // argument applies the answer is true: expCanBeZero errs towards "possible", so only its false
  // result carries proof.
  EXPECT_FALSE(::Exp::expCanBeZero(bin(sq, ADD{tInt()}, ic(1))));
  EXPECT_TRUE(::Exp::expCanBeZero(sq));
  EXPECT_TRUE(::Exp::expCanBeZero(bin(sq, SUB{tInt()}, ic(1))));
  // The list has to count up from the start value in integer literals: 1, 2 fits a start of 1, a
  // first element of 2 does not, and a reference breaks the order. An empty list fits.
  EXPECT_TRUE(::Exp::expIntOrder(1, {}));
  EXPECT_TRUE(::Exp::expIntOrder(1, {ic(1), ic(2)}));
  EXPECT_FALSE(::Exp::expIntOrder(1, {ic(2)}));
  EXPECT_FALSE(::Exp::expIntOrder(1, {ic(1), x}));

  DAE::Exp derx = CALL{path("der"), {cr("x")}, false, true, tReal(), InlineType::NO_INLINE};
  // Unwraps der(x) to x. The argument must be a single plain reference, so a sum inside der or a
  // second argument fails.
  EXPECT_EQ(::Exp::crOrDerCr(derx), id("x"));
  EXPECT_FALSE(succeeds([] { ::Exp::crOrDerCr(call("der", {add(cr("x"), cr("y"))})); }));
  EXPECT_FALSE(succeeds([] { ::Exp::crOrDerCr(call("der", {cr("x"), cr("y")})); }));
  EXPECT_FALSE(succeeds([] { ::Exp::expReal(CAST{tReal(), rc(1.0)}); }));
  // An integer literal under a cast to Real is read as its real value, but a real literal under
  // the same cast fails, as checked just above.
  EXPECT_EQ(::Exp::expReal(CAST{tReal(), ic(2)}), 2.0);
  EXPECT_EQ(::Exp::checkIfOther(ET_OTHER{}), tReal());
  EXPECT_EQ(::Exp::checkIfOther(tInt()), tInt());
  // References are gathered from the branches, not from the condition, so c is missing; the
  // literal factor 2 in a * 2 adds nothing.
  EXPECT_EQ(::Exp::expCrefInclIfExpFactors(IFEXP{cr("c"), mul(cr("a"), ic(2)), cr("b")}),
            (std::vector<ComponentRef>{id("a"), id("b")}));
  EXPECT_EQ(::Exp::expCrefTuple({cr("a"), true}), id("a"));
  EXPECT_FALSE(succeeds([] { ::Exp::expInt(rc(1)); }));
  EXPECT_TRUE(::Exp::boolExp(bc(true)));
}

// ---------------------------------------------------------------------------
// Terms and factors (services of the simplification)

TEST_F(ExpTest, TermsAndFactors) {
  DAE::Exp a = cr("a"), b = cr("b"), c = cr("c");
  // The minus is spread over the right side term by term: a - (b - c) gives a, -b and, because the
  // two signs cancel, c. A sign over a whole sum is not spread, so -(a + b) stays one term.
  EXPECT_EQ(::Exp::terms(sub(a, sub(b, c))), (std::vector<DAE::Exp>{a, neg(b), c}));
  EXPECT_EQ(::Exp::terms(neg(add(a, b))), (std::vector<DAE::Exp>{neg(add(a, b))}));
  EXPECT_TRUE(::Exp::terms(bc(true)).empty());
  EXPECT_TRUE(::Exp::terms(bin(a, ADD_ARR{tReal()}, b)).empty());
  // A scalar product is a term of its sum, also when products are expanded.
  const DAE::Exp dot = bin(a, MUL_SCALAR_PRODUCT{tReal()}, b);
  EXPECT_EQ(::Exp::terms(add(c, dot)), (std::vector<DAE::Exp>{c, dot}));
  EXPECT_EQ(::Exp::allTerms(add(c, dot)), (std::vector<DAE::Exp>{c, dot}));
  // The negated term has no type (its then-branch is a tuple): the whole list
  // is empty.
  EXPECT_TRUE(::Exp::terms(sub(a, IFEXP{bc(true), TUPLE{{b}}, b})).empty());
  // Division becomes multiplication by an inverse, 1.0 / c, so that the product of the list gives
  // the value back. A power is inverted through its exponent instead: a / c^2 yields c^(-2), not 1
  // / c^2.
  EXPECT_EQ(::Exp::factors(div(mul(a, b), c)),
            (std::vector<DAE::Exp>{a, b, bin(rc(1.0), DIV{tReal()}, c)}));
  EXPECT_EQ(::Exp::factors(div(a, pow(c, ic(2)))),
            (std::vector<DAE::Exp>{a, pow(c, UNARY{UMINUS{tInt()}, ic(2)})}));
  DAE::Exp idiv = bin(cr("i", tInt()), DIV{tInt()}, cr("j", tInt()));
  // Division in Integer is not taken apart; the quotient as a whole is the one factor.
  EXPECT_EQ(::Exp::factors(idiv), (std::vector<DAE::Exp>{idiv}));
  DAE::Exp lt = rel(cr("x"), LESS{tReal()}, cr("y"));
  EXPECT_EQ(::Exp::factors(mul(a, lt)), (std::vector<DAE::Exp>{a, lt}));
  EXPECT_EQ(::Exp::noFactors({}, a), (std::vector<DAE::Exp>{a}));
  EXPECT_FALSE(succeeds([] { ::Exp::inverseFactors({sc("s")}); }));
  EXPECT_TRUE(::Exp::isConstOne(rc(1.0)));
  // Unlike isOne, this test does not look through the cast.
  EXPECT_FALSE(::Exp::isConstOne(CAST{tReal(), ic(1)}));
  // Subscripts count from 1, so 2 selects b. Past the end, 3 on two elements, the expression stays
  // as written and no failure is raised.
  EXPECT_EQ(::Exp::simplify1(ASUB{arr({a, b}), {ic(2)}}), b);
  EXPECT_EQ(::Exp::simplify1(ASUB{arr({a, b}), {ic(3)}}), DAE::Exp(ASUB{arr({a, b}), {ic(3)}}));
}

TEST_F(ExpTest, EndSubscriptIsATermOfItsSum) {
  // end - i + 1 keeps its end through term collection and simplification.
  DAE::Exp i = cr("i", tInt());
  // Reads (end - i) + 1; the three terms asked for are end, -i and 1. Losing the end here would
  // turn an index counted from the back into one counted from the front.
  DAE::Exp e = add(bin(END{}, SUB{tInt()}, i), ic(1));
  std::vector<DAE::Exp> ts = ::Exp::terms(e);
  ASSERT_EQ(ts.size(), 3u);
  EXPECT_EQ(ts[0], DAE::Exp(END{}));
  EXPECT_NE(::Exp::printExpStr(::Exp::simplify(e)).find("end"), std::string::npos)
      << ::Exp::printExpStr(::Exp::simplify(e));
  EXPECT_EQ(::Exp::factors(mul(ic(2), END{})), (std::vector<DAE::Exp>{ic(2), END{}}));
}

TEST_F(ExpTest, InverseFactorsInvertsEachFactorOnce) {
  // A power whose exponent has no type is inverted as a plain factor; a
  // failing rest is not retried through the plain-factor case, so the
  // failtrace lines of the failing factor come once.
  flags({"+d=failtrace"});
  DAE::Exp badPow = pow(cr("a"), TUPLE{{ic(2)}});
  EXPECT_EQ(::Exp::inverseFactors({badPow}), (std::vector<DAE::Exp>{bin(rc(1.0), DIV{tReal()}, badPow)}));
  // Discards what the first half wrote under failtrace, so that the last check sees the second
  // half alone.
  PrintBuffer::clearError();
  std::vector<DAE::Exp> fs;
  // Thirty good powers stand before the tuple that fails. With a retry at every level the work
  // would double each time, about 2^30 attempts at the tuple, each with its own line.
  for (int i = 0; i < 30; ++i) fs.push_back(pow(cr("a"), ic(2)));
  fs.push_back(TUPLE{{ic(1)}});
  EXPECT_FALSE(succeeds([&] { ::Exp::inverseFactors(fs); }));
  EXPECT_EQ(PrintBuffer::errorContents(), "- Exp.typeof failed for (1)\n");
}

// ---------------------------------------------------------------------------
// Builders

TEST_F(ExpTest, MakeSumFolds) {
  DAE::Exp x = cr("x"), a = cr("a"), b = cr("b"), c = cr("c", tInt());
  EXPECT_EQ(::Exp::makeSum({}), rc(0.0));
  // A zero is dropped from a pair on either side. In {x, 0, 0} the rest {0, 0} is folded first
  // into an integer 0, and the outer level then adds it without a further zero check, which is why
  // x + 0 remains with an Integer operator.
  EXPECT_EQ(::Exp::makeSum({ic(0), x}), x);
  EXPECT_EQ(::Exp::makeSum({x, rc(0.0)}), x);
  EXPECT_EQ(::Exp::makeSum({ic(0), ic(0)}), ic(0));
  EXPECT_EQ(::Exp::makeSum({x, ic(0), ic(0)}), bin(x, ADD{tInt()}, ic(0)));
  EXPECT_EQ(::Exp::makeSum({ic(0), a, b}), bin(a, ADD{tReal()}, b));
  // The outer operator takes the type of the inner sum.
  EXPECT_EQ(::Exp::makeSum({a, c, c}), bin(a, ADD{tInt()}, bin(c, ADD{tInt()}, c)));
  // A pair whose first term has no type takes the second term's type.
  DAE::Exp t = TUPLE{{ic(1)}};
  EXPECT_EQ(::Exp::makeSum({t, c}), bin(t, ADD{tInt()}, c));
  // A failure at an inner level: one failtrace group per level, innermost
  // first.
  flags({"+d=failtrace"});
  // Cleared so that the lines of the earlier cases cannot mix with those expected below. Each pair
  // {t, t} writes two typeof lines, one for the first term and one for the second that is tried in
  // its place.
  PrintBuffer::clearError();
  EXPECT_FALSE(succeeds([&] { ::Exp::makeSum({a, t, t}); }));
  EXPECT_EQ(PrintBuffer::errorContents(),
            "- Exp.typeof failed for (1)\n- Exp.typeof failed for (1)\n"
            "-Exp.makeSum failed, exp lst:(1), (1)\n"
            "-Exp.makeSum failed, exp lst:a, (1), (1)\n");
}

TEST_F(ExpTest, MakeProductLstFolds) {
  DAE::Exp x = cr("x"), xi = cr("xi", tInt()), d = cr("d");
  // A reciprocal with an integer 1 on top of a Real division; the product rule accepts this form
  // and moves the other factors into the numerator.
  DAE::Exp recip = bin(ic(1), DIV{tReal()}, d);
  EXPECT_EQ(::Exp::makeProductLst({}), rc(1.0));
  // A zero factor collapses the pair to a zero of the first factor's type: Integer xi gives 0 and
  // Real 1.0 gives 0.0, whatever type the zero itself had.
  EXPECT_EQ(::Exp::makeProductLst({xi, rc(0.0)}), ic(0));
  EXPECT_EQ(::Exp::makeProductLst({ic(1), x}), x);
  EXPECT_EQ(::Exp::makeProductLst({rc(1.0), rc(0.0)}), rc(0.0));
  EXPECT_EQ(::Exp::makeProductLst({ic(1), rc(0.0)}), ic(0));
  EXPECT_EQ(::Exp::makeProductLst({recip, x}), bin(x, DIV{tReal()}, d));
  // The reciprocal rule comes before the zero rule, so the result is 0.0 / d and not a bare zero.
  // With two more factors the rest is multiplied first, giving (x * x) / d.
  EXPECT_EQ(::Exp::makeProductLst({recip, rc(0.0)}), bin(rc(0.0), DIV{tReal()}, d));
  EXPECT_EQ(::Exp::makeProductLst({recip, x, x}), bin(mul(x, x), DIV{tReal()}, d));
  EXPECT_EQ(::Exp::makeProductLst({x, cr("y"), rc(0.0)}), rc(0.0));
  DAE::Exp arrA = cr("A", tArr(tReal(), {2}));
  // The operator is the scalar MUL with the type of the first factor, here an array type. A first
  // factor of type ET_OTHER is treated as Real, as checkIfOther does.
  EXPECT_EQ(::Exp::makeProductLst({arrA, x}), bin(arrA, MUL{tArr(tReal(), {2})}, x));
  EXPECT_EQ(::Exp::makeProduct(cr("o", ET_OTHER{}), x), bin(cr("o", ET_OTHER{}), MUL{tReal()}, x));
}

TEST_F(ExpTest, MakeProductLstComputesAFailingRestOncePerLevel) {
  // Every level starts with a literal one, whose rule asks for the product
  // of the rest before the general rule does; the last two factors have no
  // type, so every rest fails. Each level's rest is computed once, so 40
  // levels end at once (not after 2^40 steps) and write one group per level:
  // {t}, {t, t} and the 40 levels above them.
  flags({"+d=failtrace"});
  DAE::Exp t = TUPLE{{ic(1)}};
  std::vector<DAE::Exp> fs(40, ic(1));
  fs.push_back(t);
  fs.push_back(t);
  EXPECT_FALSE(succeeds([&] { ::Exp::makeProductLst(fs); }));
  const std::string err = PrintBuffer::errorContents();
  // Counts occurrences of the message head instead of comparing the whole text, since each group
  // also lists all the factors of its level.
  size_t groups = 0;
  for (size_t p = err.find("-Exp.makeProductLst failed"); p != std::string::npos;
       p = err.find("-Exp.makeProductLst failed", p + 1))
    ++groups;
  EXPECT_EQ(groups, 42u);
  // The same with reciprocals.
  std::vector<DAE::Exp> rs(40, bin(ic(1), DIV{tReal()}, cr("d")));
  rs.push_back(t);
  rs.push_back(t);
  EXPECT_FALSE(succeeds([&] { ::Exp::makeProductLst(rs); }));
}

TEST_F(ExpTest, OtherBuilders) {
  DAE::Exp x = cr("x"), y = cr("y");
  // A zero under a cast: makeDiv recognises it and returns the numerator as given, with its cast,
  // not a new literal.
  DAE::Exp c0 = CAST{tReal(), ic(0)};
  EXPECT_EQ(::Exp::makeDiv(c0, x), c0);
  EXPECT_EQ(::Exp::makeDiv(x, CAST{tReal(), ic(1)}), x);
  EXPECT_EQ(::Exp::makeDiv(ic(0), ic(0)), ic(0));
  ExpType a2 = tArr(tReal(), {2});
  // An array on top selects the array-by-scalar operator with the array's type. An enumeration
  // goes the same way, in line with typeBuiltin, which answers false for it.
  EXPECT_EQ(::Exp::makeDiv(cr("A", a2), x), bin(cr("A", a2), DIV_ARRAY_SCALAR{a2}, x));
  ExpType en = ET_ENUM{1, path("E"), {}, {}};
  EXPECT_EQ(::Exp::makeDiv(cr("e", en), x), bin(cr("e", en), DIV_ARRAY_SCALAR{en}, x));
  EXPECT_EQ(::Exp::makeDiff(ic(0), neg(y)), y);
  // Only zeros and signs are folded. Equal operands are not noticed, so x - x stays a subtraction.
  EXPECT_EQ(::Exp::makeDiff(x, x), sub(x, x));
  EXPECT_EQ(::Exp::makeDiff(cr("A", a2), x), bin(cr("A", a2), SUB_ARR{a2}, x));
  EXPECT_EQ(::Exp::negate(ic(0)), ic(0));
  EXPECT_EQ(::Exp::negate(neg(x)), x);
  // A literal gets a sign put around it and keeps its own value; the result is a UNARY over 2.0,
  // not the literal -2.0. Code that matches literals afterwards has to look through the sign.
  EXPECT_EQ(::Exp::negate(rc(2.0)), neg(rc(2.0)));
  EXPECT_EQ(::Exp::expAdd(x, y), add(x, y));
  EXPECT_FALSE(succeeds([&] { ::Exp::expMul(cr("A", a2), x); }));
  EXPECT_EQ(::Exp::expLn(x), DAE::Exp(CALL{path("log"), {x}, false, true, tReal(), InlineType::NO_INLINE}));
  EXPECT_EQ(::Exp::abs(ic(-3)), ic(3));
  EXPECT_EQ(::Exp::abs(sub(rc(-1), neg(x))), sub(rc(1), x));
  EXPECT_EQ(::Exp::abs(x), x);
  EXPECT_EQ(::Exp::makeConstZero(ET_BOOL{}), rc(0.0));
  EXPECT_FALSE(succeeds([] { ::Exp::makeConstOne(ET_BOOL{}); }));
  // Conditions and values pair up by position, with the last argument as the final else. Lists of
  // different lengths fail, and so do empty ones, since at least one condition is needed.
  EXPECT_EQ(::Exp::makeNestedIf({bc(true)}, {x}, y), DAE::Exp(IFEXP{bc(true), x, y}));
  EXPECT_EQ(::Exp::makeNestedIf({bc(true), bc(false)}, {x, y}, ic(0)),
            DAE::Exp(IFEXP{bc(true), x, IFEXP{bc(false), y, ic(0)}}));
  EXPECT_FALSE(succeeds([&] { ::Exp::makeNestedIf({bc(true), bc(false)}, {x}, y); }));
  EXPECT_FALSE(succeeds([&] { ::Exp::makeNestedIf({}, {}, y); }));
  EXPECT_EQ(::Exp::makeListOfZeros(2), (std::vector<DAE::Exp>{rc(0.0), rc(0.0)}));
  // A negative count fails instead of never ending.
  EXPECT_FALSE(succeeds([] { ::Exp::makeListOfZeros(-1); }));
  EXPECT_FALSE(succeeds([] { ::Exp::makeRealArrayOfZeros(-3); }));
  EXPECT_EQ(::Exp::makeRealArrayOfZeros(1), DAE::Exp(ARRAY{tReal(), false, {rc(0.0)}}));
  // This index counts from 0, unlike the subscripts in an expression: 1 selects y, and 2 is past
  // the end and fails.
  EXPECT_EQ(::Exp::nthArrayExp(arr({x, y}), 1), y);
  EXPECT_FALSE(succeeds([&] { ::Exp::nthArrayExp(arr({x, y}), 2); }));
  EXPECT_EQ(::Exp::realIfRealInArray({}), tInt());
  EXPECT_EQ(::Exp::realIfRealInArray({ic(1), rc(2.0)}), tReal());
  flags({"+d=failtrace"});
  // The string is the third element. The failure starts there and passes back through the two
  // levels before it, so the message is written three times.
  EXPECT_FALSE(succeeds([] { ::Exp::realIfRealInArray({rc(1.0), ic(1), sc("s")}); }));
  EXPECT_EQ(PrintBuffer::errorContents(),
            std::string(" realIfRealInArray got non array/real Expressions \n").append(
                " realIfRealInArray got non array/real Expressions \n"
                " realIfRealInArray got non array/real Expressions \n"));
  // The conversion is left out when the value does not fit the integer type. Otherwise it rounds
  // down, not towards zero: -2.5 becomes -3. The last value lies above 2^32 and would be lost in
  // 32 bits.
  EXPECT_EQ(::Exp::realToIntIfPossible(1.0e300), rc(1.0e300));
  EXPECT_EQ(::Exp::realToIntIfPossible(-2.5), ic(-3));
  EXPECT_EQ(::Exp::realToIntIfPossible(4294967296.5), ic(4294967296));
}

TEST_F(ExpTest, NoEventHelpers) {
  DAE::Exp r = rel(cr("x"), LESS{tReal()}, ic(1));
  DAE::Exp ne = ::Exp::makeNoEvent(r);
  EXPECT_EQ(ne, DAE::Exp(CALL{path("noEvent"), {r}, false, true, ET_BOOL{}, InlineType::NO_INLINE}));
  // An existing noEvent does not shield the relation inside it: the relation is wrapped again,
  // giving two nested calls. stripNoEvent takes off both layers.
  EXPECT_EQ(::Exp::addNoEventToRelations(ne), ::Exp::makeNoEvent(::Exp::makeNoEvent(r)));
  EXPECT_EQ(::Exp::stripNoEvent(::Exp::makeNoEvent(::Exp::makeNoEvent(cr("x")))), cr("x"));
}

// ---------------------------------------------------------------------------
// Traversal

using Seen = std::vector<std::string>;

// Records the text of each visited node.
std::pair<DAE::Exp, Seen> record(const std::pair<DAE::Exp, Seen>& in) {
  // A visitor receives the node and the value gathered so far and returns both. This one leaves
  // the node alone and extends a copy of the list, so the order of the texts is the order of the
  // visits.
  Seen s = in.second;
  s.push_back(::Exp::printExpStr(in.first));
  return {in.first, s};
}

TEST_F(ExpTest, TraversalVisitsBottomUp) {
  DAE::Exp a = cr("a"), b = cr("b");
  auto order = [](const DAE::Exp& e) { return ::Exp::traverseExp(e, record, Seen{}).second; };
  EXPECT_EQ(order(add(a, b)), (Seen{"a", "b", "a + b"}));
  EXPECT_EQ(order(IFEXP{cr("c"), a, b}), (Seen{"c", "a", "b", "if c then a else b"}));
  EXPECT_EQ(order(RANGE{tInt(), ic(1), ic(2), ic(3)}), (Seen{"1", "2", "3", "1:2:3"}));
  // The subscripts inside a reference are not visited, so i is missing; the index expressions of
  // an ASUB are ordinary children and are.
  EXPECT_EQ(order(cr(id("x", {ix(cr("i"))}))), (Seen{"x[i]"}));
  EXPECT_EQ(order(ASUB{a, {cr("i"), cr("j")}}), (Seen{"a", "i", "j", "a[i, j]"}));
  // An empty option does not reach the visitor at all, not even as the node itself, so a visitor
  // cannot count on seeing each node.
  EXPECT_EQ(order(META_OPTION{}), Seen{});
  EXPECT_EQ(::Exp::traverseExpOpt(std::nullopt, record, Seen{}).second, Seen{});
  EXPECT_EQ(::Exp::traverseExpList({}, record, Seen{}).second, Seen{});
  // LIST elements are handed to the visitor as they are, then the given node.
  DAE::Exp l = LIST{tReal(), {add(a, b), b}};
  EXPECT_EQ(order(l), (Seen{"a + b", "b", "list(a + b,b)"}));
  // Two rows without entries: the traversal has to bring back both empty rows and the row count as
  // they were.
  MATRIX m{tInt(), 2, {{}, {}}};
  EXPECT_EQ(::Exp::traverseExp(DAE::Exp(m), record, Seen{}).first, DAE::Exp(m));
}

TEST_F(ExpTest, TraversalFallsBackOnFailingVisitors) {
  // Fails on ICONST; otherwise counts calls.
  int calls = 0;
  // The counter goes up before the failure, so calls includes the failed ones, while the gathered
  // number counts only the successful ones.
  auto failOnInt = [&](const std::pair<DAE::Exp, long>& in) -> std::pair<DAE::Exp, long> {
    ++calls;
    if (in.first.is<ICONST>()) fail();
    return {in.first, in.second + 1};
  };
  DAE::Exp e = add(ic(1), cr("a"));
  // The literal 1 fails, which abandons the walk over the children; a is not reached. The visitor
  // is then called on the whole sum, making two calls and a count of 1.
  auto [r, n] = ::Exp::traverseExp(e, failOnInt, 0L);
  EXPECT_EQ(r, e);
  EXPECT_EQ(n, 1);  // one call on the given BINARY with the given extra value
  EXPECT_EQ(calls, 2);
  calls = 0;
  // A leaf has no children to give up on, so there is nothing to fall back to: one call, and the
  // failure reaches the caller.
  EXPECT_FALSE(succeeds([&] { ::Exp::traverseExp(ic(1), failOnInt, 0L); }));
  EXPECT_EQ(calls, 1);

  // Fails on a rebuilt node only: called twice for it, the children's
  // rewrites are lost.
  auto renameAndFailRebuilt = [](const std::pair<DAE::Exp, long>& in) -> std::pair<DAE::Exp, long> {
    // References are renamed to z and add 1; other nodes add 10. A sum whose right operand is z
    // can only be a rebuilt one, and that is the one refused.
    if (in.first.is<CREF>()) return {cr("z"), in.second + 1};
    if (auto b = in.first.is<BINARY>(); b && b->right == cr("z")) fail();
    return {in.first, in.second + 10};
  };
  // Both references become z, for a running count of 2, then z + z is refused. The fallback starts
  // over from a + b with the original 0, so the result is the unchanged sum and 10, not 12.
  auto [r2, n2] = ::Exp::traverseExp(add(cr("a"), cr("b")), renameAndFailRebuilt, 0L);
  EXPECT_EQ(r2, add(cr("a"), cr("b")));
  EXPECT_EQ(n2, 10);

  // A CONS whose visitor result is not a CONS falls back to the leaf case.
  int consCalls = 0;
  auto notCons = [&](const std::pair<DAE::Exp, long>& in) -> std::pair<DAE::Exp, long> {
    if (in.first.is<CONS>()) {
      ++consCalls;
      return {ic(0), in.second};
    }
    return in;
  };
  auto [r3, n3] = ::Exp::traverseExp(DAE::Exp(CONS{tInt(), ic(1), LIST{tInt(), {}}}), notCons, 0L);
  EXPECT_EQ(r3, ic(0));
  // The first call is made in the CONS case, whose result is discarded as it is no CONS; the
  // second is the leaf case, whose result is accepted whatever its kind.
  EXPECT_EQ(consCalls, 2);
}

TEST_F(ExpTest, ComponentRefFinder) {
  using Crefs = std::vector<ComponentRef>;
  // The finder has the shape of a visitor, so it can be called on one node directly or handed to
  // traverseExp.
  auto find = [](const DAE::Exp& e, Crefs start) {
    return ::Exp::traversingComponentRefFinder({e, std::move(start)}).second;
  };
  EXPECT_EQ(find(cr("a"), {id("a")}), (Crefs{id("a")}));
  EXPECT_EQ(find(cr("b"), {id("a")}), (Crefs{id("b"), id("a")}));
  EXPECT_EQ(find(ic(3), {id("a")}), (Crefs{id("a")}));
  // Visited are a, b and a again. New references go to the front and known ones are skipped, so
  // the list reads b, a: the latest find first.
  auto all = ::Exp::traverseExp(add(cr("a"), mul(cr("b"), cr("a"))), ::Exp::traversingComponentRefFinder, Crefs{});
  EXPECT_EQ(all.second, (Crefs{id("b"), id("a")}));
}

// ---------------------------------------------------------------------------
// Print-buffer printer, beside the infix printer

std::string buffered(const DAE::Exp& e, long priority = 0) {
  // The buffer is shared by the whole process, so it is emptied first; otherwise the text of an
  // earlier print would lead the result. The priority is that of the imagined surrounding term,
  // with 0 asking for no brackets.
  PrintBuffer::clear();
  ::Exp::printExp2(e, priority);
  return PrintBuffer::contents();
}

TEST_F(ExpTest, PrintBufferPrinterBesideInfixPrinter) {
  DAE::Exp a = cr("a"), b = cr("b"), c = cr("c"), x = cr("x"), n = cr("n");
  std::vector<std::vector<MatrixEntry>> rows = {{{a, true}, {b, true}}, {{c, true}, {cr("d"), true}}};
  struct Row {
    DAE::Exp e;
    std::string buffer, infix;
  };
  // The two printers part on a right operand of + or *: the buffer one compares priorities alone
  // and writes a + b - c for a + (b - c), where the infix one brackets. After - and / both
  // bracket. Several kinds known to the infix printer, such as end or a wildcard, give the marker
  // text in the buffer.
  const std::vector<Row> rows2 = {
      {ic(3), "3", "3"},
      {sc("abc"), "\"abc\"", "\"abc\""},
      {call("f", {}), "f()", "f()"},
      {call("f", {ic(1), x}), "f(1,x)", "f(1,x)"},
      {MATRIX{tReal(), 2, rows}, "<matrix>[a,b;c,d]", "{{a,b},{c,d}}"},
      {LIST{tInt(), {ic(1), ic(2)}}, "<list>{1,2}", "list(1,2)"},
      {arr({}), "{}", "{}"},
      {CAST{tReal(), ic(2)}, "2.0", "2.0"},
      {CAST{tReal(), x}, "Real(x)", "Real(x)"},
      {cr(WILD{}), "#UNKNOWN EXPRESSION# ----eee ", "_"},
      {END{}, "#UNKNOWN EXPRESSION# ----eee ", "end"},
      {VALUEBLOCK{tReal(), {}, {}, x}, "#UNKNOWN EXPRESSION# ----eee ", "#valueblock#"},
      {CAST{tInt(), x}, "#UNKNOWN EXPRESSION# ----eee ", "DAE.CAST(INT, x)"},
      {ASUB{x, {ic(2)}}, "x<asub>[2]", "x[2]"},
      {ASUB{x, {cr("i"), cr("j")}}, "x<asub>[i, j]", "x[i, j]"},
      {ASUB{add(a, b), {ic(1)}}, "(a + b)<asub>[1]", "(a + b)[1]"},
      {add(a, sub(b, c)), "a + b - c", "a + (b - c)"},
      {add(a, add(b, c)), "a + b + c", "a + (b + c)"},
      {mul(a, mul(b, c)), "a * b * c", "a * (b * c)"},
      {sub(a, sub(b, c)), "a - (b - c)", "a - (b - c)"},
      {div(a, div(b, c)), "a / (b / c)", "a / (b / c)"},
      {sub(a, add(b, c)), "a - (b + c)", "a - (b + c)"},
      {div(a, mul(b, c)), "a / (b * c)", "a / (b * c)"},
      {add(a, IFEXP{c, x, b}), "a + (if c then x else b)", "a + (if c then x else b)"},
      {IFEXP{c, x, IFEXP{a, b, n}}, "if c then x else if a then b else n",
       "if c then x else if a then b else n"},
      // The operands inside a parenthesis the operator opened keep theirs.
      {bin(x, POW{tReal()}, div(sub(a, b), c)), "x ^ ((a - b) / c)", "x ^ ((a - b) / c)"},
      {bin(x, POW{tReal()}, mul(sub(a, b), c)), "x ^ ((a - b) * c)", "x ^ ((a - b) * c)"},
      {mul(c, div(add(a, b), n)), "c * (a + b) / n", "c * (a + b) / n"},
      {RANGE{tInt(), ic(1), std::nullopt, add(n, ic(1))}, "1:(n + 1)", "1:n + 1"},
      {SIZE{a, ic(1)}, "size(a,1)", "size(a,1)"},
      {META_OPTION{}, "#UNKNOWN EXPRESSION# ----eee ", "NONE"},
  };
  for (const auto& r : rows2) {
    EXPECT_EQ(buffered(r.e), r.buffer) << r.infix;
    EXPECT_EQ(::Exp::printExpStr(r.e), r.infix) << r.buffer;
  }
  // A Real array made of an Integer one prints as the Integer array's text.
  EXPECT_EQ(buffered(CAST{tArr(tReal(), {2}), arr({ic(1), ic(2)}, tArr(tInt(), {2}))}), "{1,2}");
  // A sum has priority 32: inside a product of 35 it is bracketed, inside another sum of 32 it is
  // not.
  EXPECT_EQ(buffered(add(a, b), 35), "(a + b)");
  EXPECT_EQ(buffered(add(a, b), 32), "a + b");
  EXPECT_EQ(buffered(bin(x, POW{tReal()}, UNARY{UMINUS{tReal()}, add(a, b)})), "x ^ (-(a + b))");
  // A failed case keeps what it wrote: a qualified reference ending in WILD.
  EXPECT_EQ(buffered(cr(qual("a", WILD{}))), "a.#UNKNOWN EXPRESSION# ----eee ");
  EXPECT_EQ(::Exp::printExpStr(cr(qual("a", WILD{}))), "a._");
  // The printer appends and never clears what was there.
  PrintBuffer::clear();
  PrintBuffer::append("x = ");
  ::Exp::printExp(ic(1));
  // Text put in the buffer by others stays in front, so a caller can build one line from several
  // prints and has to clear the buffer itself.
  EXPECT_EQ(PrintBuffer::contents(), "x = 1");

  flags({"+m"});
  EXPECT_EQ(buffered(CAST{tReal(), ic(2)}), "2");
  EXPECT_EQ(buffered(CAST{tReal(), x}), "x");
  EXPECT_EQ(buffered(cr(qual("a", id("b", {ix(1)})))), "a__b_L1_R");
  EXPECT_EQ(buffered(cr(qual("a", WILD{}))), "a__#UNKNOWN EXPRESSION# ----eee ");
  PrintBuffer::clear();
  // Called directly, the reference printer fails on a wildcard. Inside an expression the same
  // failure is caught by the expression printer, which adds the marker text to whatever is already
  // written.
  EXPECT_FALSE(succeeds([] { ::Exp::printComponentRef(WILD{}); }));
}

// Both printer families bracket what precedence and associativity need (a
// power is no operand of a power, a sign follows no binary operator, and
// binds tighter than or) and keep the element-wise operators, so that the
// text reads back as the same expression.
TEST_F(ExpTest, PrintersReadBackAsTheSameExpression) {
  DAE::Exp a = cr("a"), b = cr("b"), c = cr("c"), x = cr("x"), v = cr("v"), w = cr("w"), s = cr("s");
  const DAE::Exp k = cr("k", tInt());
  struct Row {
    DAE::Exp e;
    std::string buffer, infix;
  };
  // Signs need most care. In a - (-2.0 * b) the product would not need brackets by priority, but
  // its text starts with a sign that may not follow the minus; as a left operand, -0.5 * a stays
  // bare. Element-wise operators get a dot, .* and .^, while v / s and v + w have none.
  const std::vector<Row> rows = {
      {pow(pow(a, b), c), "(a ^ b) ^ c", "(a ^ b) ^ c"},
      {pow(a, pow(b, c)), "a ^ (b ^ c)", "a ^ (b ^ c)"},
      {pow(rc(-2.0), x), "(-2.0) ^ x", "(-2.0) ^ x"},
      {pow(neg(a), x), "(-a) ^ x", "(-a) ^ x"},
      {pow(x, ic(-1)), "x ^ (-1)", "x ^ (-1)"},
      {sub(a, mul(rc(-2.0), b)), "a - (-2.0 * b)", "a - (-2.0 * b)"},
      {add(a, div(ic(-1), b)), "a + (-1 / b)", "a + (-1 / b)"},
      {mul(a, rc(-0.5)), "a * (-0.5)", "a * (-0.5)"},
      {mul(rc(-0.5), a), "-0.5 * a", "-0.5 * a"},
      {neg(neg(a)), "-(-a)", "-(-a)"},
      {neg(rc(-2.0)), "-(-2.0)", "-(-2.0)"},
      {rel(x, GREATER{tReal()}, rc(-1.0)), "x > -1.0", "x > -1.0"},
      {LBINARY{LBINARY{a, OR{}, b}, AND{}, c}, "(a OR b) AND c", "(a OR b) AND c"},
      {LBINARY{a, AND{}, LBINARY{b, OR{}, c}}, "a AND (b OR c)", "a AND (b OR c)"},
      {LBINARY{a, OR{}, LBINARY{b, AND{}, c}}, "a OR b AND c", "a OR b AND c"},
      {LUNARY{NOT{}, LBINARY{a, OR{}, b}}, " NOT (a OR b)", " NOT (a OR b)"},
      {bin(v, MUL_ARR{tReal()}, w), "v .* w", "v .* w"},
      {bin(v, DIV_ARR{tReal()}, w), "v ./ w", "v ./ w"},
      {bin(s, DIV_SCALAR_ARRAY{tReal()}, v), "s ./ v", "s ./ v"},
      {bin(v, DIV_ARRAY_SCALAR{tReal()}, s), "v / s", "v / s"},
      {bin(v, POW_ARR2{tReal()}, w), "v .^ w", "v .^ w"},
      {bin(v, POW_ARRAY_SCALAR{tReal()}, rc(2.0)), "v .^ 2.0", "v .^ 2.0"},
      {bin(s, POW_SCALAR_ARRAY{tReal()}, v), "s .^ v", "s .^ v"},
      {bin(s, ADD_SCALAR_ARRAY{tReal()}, v), "s .+ v", "s .+ v"},
      {bin(v, SUB_ARRAY_SCALAR{tReal()}, s), "v .- s", "v .- s"},
      {bin(v, ADD_ARR{tReal()}, w), "v + w", "v + w"},
      {bin(v, MUL_SCALAR_PRODUCT{tReal()}, w), "v * w", "v * w"},
      {bin(v, POW_ARR{tReal()}, ic(2)), "v ^ 2", "v ^ 2"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(buffered(r.e), r.buffer) << r.infix;
    EXPECT_EQ(::Exp::printExpStr(r.e), r.infix) << r.buffer;
  }
  // Modelica output drops a cast but keeps the brackets of its operand.
  flags({"+m"});
  // Both hold Integer arithmetic under a cast to Real. Once the cast text is gone, x / (k + 1)
  // needs the operand's own brackets, since x / k + 1 would be another value.
  const DAE::Exp k1 = CAST{tReal(), bin(k, ADD{tInt()}, ic(1))};
  const DAE::Exp k2 = CAST{tReal(), bin(k, MUL{tInt()}, ic(2))};
  const std::vector<Row> modelica = {
      {div(x, k1), "x / (k + 1)", "x / (k + 1)"},
      {pow(rc(2.0), k2), "2.0 ^ (k * 2)", "2.0 ^ (k * 2)"},
      {mul(a, CAST{tReal(), ic(-2)}), "a * (-2)", "a * (-2)"},
      {add(a, k1), "a + k + 1", "a + (k + 1)"},
  };
  for (const auto& r : modelica) {
    EXPECT_EQ(buffered(r.e), r.buffer) << r.infix;
    EXPECT_EQ(::Exp::printExpStr(r.e), r.infix) << r.buffer;
  }
}

TEST_F(ExpTest, ArraySizeHelpers) {
  // The known sizes are written one after the other without a separator, so 2 and 3 read 23;
  // unknown ones leave nothing.
  EXPECT_EQ(::Exp::printArraySizes({2, std::nullopt, 3}), "23");
  EXPECT_EQ(::Exp::printArraySizes({std::nullopt}), "");
  testing::internal::CaptureStdout();
  ::Exp::tmpPrint({2, std::nullopt, 3});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "2 ,3 ,");
  // The surrounding priority 1 is not above 2, so no bracket is written and the term's own
  // priority is returned for the operands, as with printLeftparStr.
  EXPECT_EQ(::Exp::printLeftpar(1, 2), 2);
  EXPECT_EQ(PrintBuffer::contents(), "");
}

// ---------------------------------------------------------------------------
// Dumps

TEST_F(ExpTest, TreeDump) {
  // One unit of indentation; a node at level n starts with n of them, so the 3 under the sign has
  // two.
  const std::string I = "   |";
  DAE::Exp ife = IFEXP{bc(true), ic(1), neg(ic(3))};
  EXPECT_EQ(::Exp::dumpExpStr(ife, 0),
            "IFEXP \n" + I + "BCONST true\n" + I + "ICONST 1\n" + I + "UNARY -\n" + I + I + "ICONST 3\n");
  EXPECT_EQ(::Exp::dumpExpStr(ic(7), 0), "ICONST 7\n");
  EXPECT_EQ(::Exp::dumpExpStr(ic(7), 2), I + I + "ICONST 7\n");
  EXPECT_EQ(::Exp::dumpExpStr(call("f", {}), 0), "CALL f\n");
  // The tree dump handles a single subscript. With two, the node becomes the marker line, still
  // indented to its level.
  EXPECT_EQ(::Exp::dumpExpStr(ASUB{cr("x"), {ic(1), ic(2)}}, 1), I + " UNKNOWN EXPRESSION \n");
  EXPECT_EQ(::Exp::dumpExpStr(ASUB{cr("x"), {ic(1)}}, 0), "ASUB [1]\n" + I + "CREF x\n");
  // Without a step, a lone colon stands before the indentation of the end value. A tuple starts
  // its first element on its own line's tail and ends in an extra newline.
  EXPECT_EQ(::Exp::dumpExpStr(RANGE{tInt(), ic(1), std::nullopt, ic(10)}, 0),
            "RANGE \n" + I + "ICONST 1\n:" + I + "ICONST 10\n");
  EXPECT_EQ(::Exp::dumpExpStr(TUPLE{{ic(1), ic(2)}}, 0), "TUPLE " + I + "ICONST 1\n" + I + "ICONST 2\n\n");
  EXPECT_EQ(::Exp::dumpExpStr(add(cr("a"), ic(1)), 0), "BINARY  +  REAL\n" + I + "CREF a\n" + I + "ICONST 1\n");
  EXPECT_EQ(::Exp::dumpExpStr(MATRIX{tInt(), 1, {{{ic(1), true}, {ic(2), true}}}}, 0), "MATRIX \n{{1,2}}\n");
  EXPECT_EQ(::Exp::dumpExpStr(PARTEVALFUNCTION{path("g"), {}, ET_FUNCTION{}}, 0), "CALL g\n");
  EXPECT_EQ(::Exp::dumpExpStr(CAST{tReal(), ic(1)}, 0), "CAST REAL\n" + I + "ICONST 1\n");
  EXPECT_EQ(::Exp::dumpExpStr(END{}, 0), "END\n");
  // A failing step replaces only its own node.
  EXPECT_EQ(::Exp::dumpExpStr(add(cr("a"), bin(ic(1), UMINUS{tInt()}, ic(2))), 0),
            "BINARY  +  REAL\n" + I + "CREF a\n" + I + " UNKNOWN EXPRESSION \n");
  testing::internal::CaptureStdout();
  ::Exp::dumpExp(ic(1));
  ::Exp::dumpExpWithTitle("t: ", ic(2));
  // The two functions end differently: dumpExp writes a dashed line after the tree, while
  // dumpExpWithTitle puts the title before the first line and an empty line after the tree.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ICONST 1\n--------------------\nt: ICONST 2\n\n");
}

TEST_F(ExpTest, GraphvizDump) {
  using Graphviz::LABELLED_NODE;
  using Graphviz::TREE_NODE;
  // Nodes with a value of their own, such as a literal, a name or an operator, are LABELLED_NODE
  // with that value as label; an array is a plain TREE_NODE with its elements as children.
  EXPECT_EQ(::Exp::dumpExpGraphviz(ic(7)), Graphviz::Node(LABELLED_NODE{"ICONST", {"7"}, {}, {}}));
  EXPECT_EQ(::Exp::dumpExpGraphviz(call("f", {})), Graphviz::Node(LABELLED_NODE{"CALL", {"f"}, {}, {}}));
  EXPECT_EQ(::Exp::dumpExpGraphviz(arr({})), Graphviz::Node(TREE_NODE{"ARRAY", {}, {}}));
  auto range = ::Exp::dumpExpGraphviz(RANGE{tInt(), ic(1), std::nullopt, ic(2)}).as<TREE_NODE>();
  // The missing step is kept as a childless node ":" between start and end, so the end of the
  // range is still the third child.
  ASSERT_EQ(range.children.size(), 3u);
  EXPECT_EQ(range.children[1], Graphviz::Node(TREE_NODE{":", {}, {}}));
  EXPECT_EQ(::Exp::dumpExpGraphviz(SIZE{cr("a"), std::nullopt}).as<TREE_NODE>().children.size(), 1u);
  EXPECT_EQ(::Exp::dumpExpGraphviz(SIZE{cr("a"), ic(1)}).as<TREE_NODE>().children.size(), 2u);
  // As in the text dump, two subscripts have no form here; a marker node stands for the whole
  // expression and the call does not fail.
  EXPECT_EQ(::Exp::dumpExpGraphviz(ASUB{cr("x"), {ic(1), ic(2)}}),
            Graphviz::Node(TREE_NODE{"#UNKNOWN EXPRESSION# ----eeestr ", {}, {}}));
  EXPECT_EQ(::Exp::dumpExpGraphviz(add(cr("a"), ic(1))),
            Graphviz::Node(LABELLED_NODE{"BINARY", {" + "}, {},
                                         {LABELLED_NODE{"CREF", {"a"}, {}, {}}, LABELLED_NODE{"ICONST", {"1"}, {}, {}}}}));
  // The whole graph as the Graphviz printer writes it.
  testing::internal::CaptureStdout();
  Graphviz::dump(::Exp::dumpExpGraphviz(neg(bc(true))));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.substr(0, 12), "graph AST {\n");
  // The output holds a backslash followed by n, not a real line break: this is how a label in the
  // Graphviz language breaks its line between the node's name and its value.
  EXPECT_NE(out.find("label=\"UNARY\\n-\""), std::string::npos) << out;
  EXPECT_NE(out.find("label=\"BCONST\\ntrue\""), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 2), "}\n");
}

TEST_F(ExpTest, InitModuleRunsOnce) {
  ::Exp::initModule();
  ::Exp::initModule();
  // Reached only when neither call above threw. The macro itself checks nothing and merely records
  // a success.
  SUCCEED();
}

}  // namespace
