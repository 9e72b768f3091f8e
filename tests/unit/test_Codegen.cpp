// The C code generator on hand-built values: the text record and its
// printers, type words and names, the expression forms, statements and
// loops, variables, records and functions, external calls.
#include <gtest/gtest.h>

#include "ExpTestTrees.hpp"
#include "model/DAEUtil.hpp"
#include "codegen/Codegen.hpp"
#include "frontend/MetaUtil.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "model/ModUtil.hpp"

using namespace exptest;
using namespace Codegen;
using Lines = std::vector<std::string>;

namespace {

// Besides what FreshState sets up, the tests need an empty message queue: several compare the
// whole of printMessagesStr() with an expected text, so a message left over from an earlier test
// in the same process would make them fail.
class CodegenTest : public FreshState {
 protected:
  void SetUp() override {
    // googletest calls just the most derived SetUp(), so the base class's set-up runs only because
    // it is called here, before the queue is emptied.
    FreshState::SetUp();
    ErrorQueue::resetState();
  }
};

// Views a CFunction as a definition. The result is a reference into the argument: a caller that
// keeps it, or a list inside it, must hold the CFunction in a named variable. Used on a temporary
// it is good only until the end of the full expression.
const C_DEFINITION& d(const CFunction& f) { return f.as<C_DEFINITION>(); }

// An ExpResult is a tuple of the code an expression needs beforehand, the C text that stands for
// its value, and the next free temporary number. This takes the statements out of the first part
// and returns a copy, so it may be given a temporary result.
Lines stmts(const ExpResult& r) { return d(std::get<0>(r)).statementLines; }
// The declarations that go with stmts(). A temporary has to appear here as well as in the
// statements, so tests of forms with temporaries look at both.
Lines decls(const ExpResult& r) { return d(std::get<0>(r)).variableDecls; }

// The nullopt is the optional path that names a type. Plain types go without one, while the
// record, function and enumeration types built in the tests below fill it in.
Types::Type realT() { return Types::Type{Types::T_REAL{{}}, std::nullopt}; }
Types::Type intT() { return Types::Type{Types::T_INTEGER{{}}, std::nullopt}; }
// One array dimension per call, the outermost added last: arrT(arrT(realT(), 3), 2) is a 2 by 3
// matrix of Reals. A size of nullopt stands for an unknown dimension.
Types::Type arrT(Types::Type e, std::optional<long> n) {
  return Types::Type{Types::T_ARRAY{n, std::move(e)}, std::nullopt};
}
// Argument attributes in which just the direction varies. For external calls the direction decides
// whether a parameter is const, is passed by value or by pointer, and is copied back after the
// call.
Types::Attributes attrs(Absyn::Direction dir) {
  return Types::Attributes{false, false, SCode::Accessibility::READ_WRITE, SCode::Variability::VAR, dir,
                           Absyn::InnerOuter::UNSPECIFIED};
}

// Builds a public variable element. The tests use BIDIR for a variable that is neither input nor
// output, that is, a local one. Dimensions are given in dims and the type may stay the element
// type: realT() with {ix(3)} is declared as a real_array. The fields that are fixed here play no
// part in the expectations.
Element var(const std::string& n, VarDirection dir, Types::Type t, std::vector<Subscript> dims = {},
            std::optional<DAE::Exp> binding = std::nullopt, VarKind kind = VarKind::VARIABLE) {
  return VAR{id(n), kind, dir, VarProtection::PUBLIC, std::move(t), std::move(binding), std::move(dims),
             Flow::NON_CONNECTOR, Stream::NON_STREAM_CONNECTOR, emptyElementSource, std::nullopt, std::nullopt,
             Absyn::InnerOuter::UNSPECIFIED};
}

// The type t belongs to the statement and is independent of both operands. It matters to the
// generator: a loop keeps stored Strings by it, so an assignment to a String has to pass ET_STRING
// rather than rely on the Real default.
Algorithm::Statement assign(DAE::Exp lhs, DAE::Exp rhs, ExpType t = ET_REAL{}) {
  return Algorithm::STMT_ASSIGN{std::move(t), std::move(lhs), std::move(rhs)};
}

}  // namespace

// ---------------------------------------------------------------------------
// The text record.

TEST_F(CodegenTest, RecordOperationsKeepOrder) {
  // The nested calls put a different letter into each section of the record: statements y and z,
  // declaration d, initialisation i, cleanup c. A line that lands in the wrong section or the
  // wrong order therefore shows by its letter.
  const CFunction f1 = cMakeFunction("int", "f", {"s"}, {"int a"});
  const CFunction a = cAddCleanups(cAddInits(cAddVariables(cAddStatements(f1, {"y", "z"}), {"d"}), {"i"}), {"c"});
  // The operations return a new record and leave their argument as it was, which is why this check
  // and the following ones can all start from the same a.
  EXPECT_EQ(d(cPrependStatements(a, {"x"})).statementLines, (Lines{"x", "y", "z"}));
  EXPECT_EQ(d(cAddStatements(a, {"x"})).statementLines, (Lines{"y", "z", "x"}));
  // Declarations go first, then initialisations, then the old statements, the order in which C has
  // to see them. The sections moved from are emptied, so nothing is printed twice, and the cleanup
  // stays where it is.
  const CFunction moved = cMoveDeclsAndInitsToStatements(a);
  EXPECT_EQ(d(moved).statementLines, (Lines{"d", "i", "y", "z"}));
  EXPECT_TRUE(d(moved).variableDecls.empty());
  EXPECT_EQ(d(moved).cleanupLines, (Lines{"c"}));
  // In this direction the statements are put after the initialisations already there, giving i, y,
  // z.
  EXPECT_EQ(d(cMoveStatementsToInits(a)).initLines, (Lines{"i", "y", "z"}));
  EXPECT_EQ(d(cAddBlockAroundStatements(cEmptyFunction)).statementLines, (Lines{"{", "}"}));
  // Merging nothing gives the empty function, which is also neutral when it takes part in a merge,
  // as the third item below shows.
  EXPECT_EQ(cMergeFns({}), cEmptyFunction);
  // The first function of the list supplies the name and signature. The others add only their
  // lines, in list order, so the name g disappears while its statement w follows y and z.
  const CFunction m = cMergeFns({a, cAddStatements(cMakeFunction("void", "g", {}, {}), {"w"}), cEmptyFunction});
  EXPECT_EQ(d(m).name, "f");
  EXPECT_EQ(d(m).statementLines, (Lines{"y", "z", "w"}));
  // An external function is just a prototype and has no section for statements. Adding to it fails
  // instead of dropping the line, and a merge fails even when the external comes second.
  const CFunction ext = C_EXTERNAL{"void", "e", {}, {}, {}, {}};
  EXPECT_THROW(cAddStatements(ext, {"x"}), Failure);
  EXPECT_THROW(cMergeFns({a, ext}), Failure);
}

TEST_F(CodegenTest, IndentationFollowsBraces) {
  struct Case {
    // level is the indentation before the line, own the column at which the line itself is
    // printed, and next the indentation handed to the line after it.
    std::string line;
    long level, own, next;
  };
  // A closing brace at the start pulls the line itself back and an opening one moves the next line
  // in, so "} else {" at 4 prints at 2 and leaves 4. A preprocessor line prints at column 0
  // without changing the level. Braces that balance within a line cancel out. A brace inside a
  // string literal is counted like any other.
  const Case cases[] = {{"} else {", 4, 2, 4}, {"{", 2, 2, 4}, {"}", 4, 2, 2}, {"#include <math.h>", 4, 0, 4},
                        {"{ a = 1; }", 2, 2, 2}, {"s = \"{\";", 2, 2, 4}, {"", 6, 6, 6}};
  for (const Case& c : cases) {
    EXPECT_EQ(cThisLevel(c.line, c.level), c.own) << c.line;
    EXPECT_EQ(cNextLevel(c.line, c.level), c.next) << c.line;
  }
  // Traced from level 0: the first brace raises the level to 2, the if to 4, "} else {" is printed
  // at 2 and returns to 4, and the two closing braces bring it down through 2 to 0.
  const Lines lines{"void f()", "{", "x = 1;", "if (c) {", "y = 2;", "} else {", "y = 3;", "}", "}"};
  EXPECT_EQ(cPrintIndentedListStr(lines, 0).second,
            "void f()\n{\n  x = 1;\n  if (c) {\n    y = 2;\n  } else {\n    y = 3;\n  }\n}\n");
  // A blank line contributes nothing to the string form; a level below zero
  // indents nothing.
  EXPECT_EQ(cPrintStatements(cAddStatements(cEmptyFunction, {"   "})), "");
  // The unmatched brace takes the level from 0 to -2, and the next line is printed from there
  // without indentation.
  EXPECT_EQ(cPrintIndentedListStr({"}", "x;"}, 0).second, "}\nx;\n");
  PrintBuffer::clear();
  cPrintIndent(-4);
  EXPECT_EQ(PrintBuffer::contents(), "");
  // Statements start at level 2, inside a function body, and a blank line is added at the end. The
  // preprocessor line goes to column 0 but d; after it is back at 2, so such a line does not
  // disturb what follows.
  EXPECT_EQ(cPrintStatements(cAddStatements(cEmptyFunction, {"if (a) {", "b;", "} else {", "c;", "}", "#x", "d;"})),
            "  if (a) {\n    b;\n  } else {\n    c;\n  }\n#x\n  d;\n\n");
}

TEST_F(CodegenTest, PrintersOfDefinitionsPrototypesAndIncludes) {
  // The third argument holds the lines that define the return structure. They belong to the header
  // output; the function's own text uses just the name f_rettype.
  CFunction f = cMakeFunction("f_rettype", "_f", {"typedef struct f_rettype_s", "{", "int targ1;", "} f_rettype;"},
                              {"modelica_real x", "modelica_integer n"});
  f = cAddCleanups(cAddStatements(cAddVariables(f, {"f_rettype tmp1;"}), {"if (x) {", "y;", "}"}), {"return tmp1;"});
  // Two kinds of external entry: ext has a name and so gets a prototype, while anon has an empty
  // name and contributes only its definition lines and its library. Neither has a body to print.
  const CFunction ext = C_EXTERNAL{"double", "ext", {"#define A 1"}, {"double x"}, {"#include \"e.h\""}, {"m"}};
  const CFunction anon = C_EXTERNAL{"void", "", {"/* s */"}, {}, {}, {"k"}};
  PrintBuffer::clear();
  // The marker shows that the string form of the printer gives its text back through the return
  // value and leaves the shared print buffer as it found it.
  PrintBuffer::append("before");
  EXPECT_EQ(cPrintFunctionsStr({f, ext, anon}),
            "f_rettype _f(modelica_real x, modelica_integer n)\n{\n  f_rettype tmp1;\n  if (x) {\n    y;\n  }\n"
            "  return tmp1;\n}\n\nextern double ext(double x);\n\n");
  EXPECT_EQ(PrintBuffer::contents(), "before");
  PrintBuffer::clear();
  // This printer writes to the shared buffer instead of returning text. For f the structure comes
  // before the prototype that uses it, because C needs the type to be declared first.
  cPrintFunctionHeaders({f, ext, anon});
  EXPECT_EQ(PrintBuffer::contents(),
            "typedef struct f_rettype_s\n{\n  int targ1;\n} f_rettype;\n\nDLLExport \n"
            "f_rettype _f(modelica_real x, modelica_integer n);\n"
            "#define A 1\n\nextern double ext(double x);\n\n/* s */\n\n");
  PrintBuffer::clear();
  // Two results at once: the libraries are returned in the order of the functions, while the
  // include lines go to the print buffer. Each external gets its own extern "C" bracket, even
  // anon, which has no include at all. The definition f contributes to neither.
  EXPECT_EQ(cPrintFunctionIncludes({f, ext, anon}), (Lines{"m", "k"}));
  EXPECT_EQ(PrintBuffer::contents(),
            "#ifdef __cplusplus\nextern \"C\" {\n#endif\n#include \"e.h\"\n#ifdef __cplusplus\n}\n#endif\n"
            "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n#ifdef __cplusplus\n}\n#endif\n");
}

// ---------------------------------------------------------------------------
// Names and type words.

TEST_F(CodegenTest, NamesAndTypeWords) {
  // The parts of a path are joined by one underscore, and an underscore inside a part is doubled.
  // P.my_func becomes P_my__func, which keeps it apart from the path P.my.func, written P_my_func.
  // A leading dot of a fully qualified path leaves no trace.
  EXPECT_EQ(generateFunctionName(Absyn::QUALIFIED{"A", Absyn::QUALIFIED{"B", Absyn::IDENT{"f"}}}), "A_B_f");
  EXPECT_EQ(generateFunctionName(Absyn::QUALIFIED{"P", Absyn::IDENT{"my_func"}}), "P_my__func");
  EXPECT_EQ(generateFunctionName(Absyn::FULLYQUALIFIED{Absyn::IDENT{"f"}}), "f");
  EXPECT_EQ(generateReturnType(Absyn::IDENT{"f"}), "f_rettype");
  // A character that C does not allow in a name is written as an underscore and its two
  // hexadecimal digits: the quote is 27 and the blank 20.
  EXPECT_EQ(generateFunctionName(Absyn::IDENT{"'f g'"}), "_27f_20g_27");
  // Unlike generateFunctionName, cName leaves an underscore single, since it handles one name and
  // joins no parts. A digit is escaped only where C forbids it, at the start: 1a becomes _31a, but
  // x_1 stays.
  EXPECT_EQ(ModUtil::cName("x_1"), "x_1");
  EXPECT_EQ(ModUtil::cName("'a.b'"), "_27a_2Eb_27");
  EXPECT_EQ(ModUtil::cName("1a"), "_31a");

  // The structure's name comes from the path A.B, not from the shorter B in the class state, as
  // the expected word struct A_B shows.
  const ExpType cplx = ET_COMPLEX{Absyn::QUALIFIED{"A", Absyn::IDENT{"B"}}, {}, ClassInf::RECORD{Absyn::IDENT{"B"}}};
  struct Case {
    ExpType type;
    bool isArray;
    std::string word;
  };
  // The flag, not the type, asks for the array word: an array type without the flag gives the word
  // of its element. A record ignores the flag. Enumerations are handled as integers and lists as
  // the boxed modelica_metatype.
  const Case cases[] = {{tInt(), false, "modelica_integer"},
                        {tReal(), true, "real_array"},
                        {tArr(tReal(), {3, std::nullopt}), false, "modelica_real"},
                        {ET_ENUM{std::nullopt, Absyn::IDENT{"E"}, {}, {}}, false, "modelica_integer"},
                        {cplx, true, "struct A_B"},
                        {ET_LIST{tInt()}, false, "modelica_metatype"},
                        {ET_FUNCTION{}, true, "fnptr_array"},
                        {ET_OTHER{}, false, "modelica_complex"}};
  for (const Case& c : cases) EXPECT_EQ(expTypeStr(c.type, c.isArray), c.word);
  // A call without a result has no type word, so code that needs a declaration must deal with that
  // case before asking for one.
  EXPECT_THROW(expShortTypeStr(ET_NORETCALL{}), Failure);

  // Nested array types collapse into a single word. The number of dimensions is a run-time
  // property of real_array and not part of its C type.
  EXPECT_EQ(generateSimpleType(arrT(arrT(realT(), 3), 2)), "real_array");
  EXPECT_EQ(generateSimpleType(Types::Type{Types::T_FUNCTION{{}, realT(), InlineType::NO_INLINE}, std::nullopt}),
            "modelica_fnptr");
  EXPECT_EQ(generateType(intT(), true), "integer_array");
  EXPECT_EQ(generateTupleType({realT(), intT()}), "struct modelica_realmodelica_integer");
  // At the border to external code the types are those of plain C: Boolean and enumeration become
  // int, and an array gives just its element type because the pointer is added where the parameter
  // is written.
  EXPECT_EQ(generateTypeExternal(Types::Type{Types::T_BOOL{{}}, std::nullopt}), "int");
  EXPECT_EQ(generateTypeExternal(arrT(realT(), 3)), "double");
  const Types::Type enumT{Types::T_ENUM{std::nullopt, Absyn::IDENT{"E"}, {"a", "b"}, {}}, std::nullopt};
  EXPECT_EQ(generateTypeExternal(enumT), "int");
  EXPECT_EQ(generateTypeExternal(arrT(enumT, 2)), "int");
  EXPECT_THROW(generateSimpleType(Types::Type{Types::T_NOTYPE{}, std::nullopt}), Failure);

  // The reference is a[2].b[1]. The name comes out without subscripts, joined by a dot as for a C
  // structure member, and the subscripts of both levels are collected in the second result for the
  // caller to apply.
  EXPECT_EQ(compRefCstr(qual("a", id("b", {ix(1)}), {ix(2)})).first, "a.b");
  EXPECT_EQ(compRefCstr(qual("a", id("b", {ix(1)}), {ix(2)})).second.size(), 2u);
  EXPECT_EQ(compRefCstr(id("'f g'")).first, "_27f_20g_27");
  // The wildcard on the left of an assignment names no storage, so asking for its C name fails.
  // The statement generator has to handle it itself, as the Statements test shows.
  EXPECT_THROW(compRefCstr(WILD{}), Failure);
  EXPECT_EQ(std::get<0>(generateTempDecl("index_spec_t", 0)), "index_spec_t tmp0;");
  EXPECT_EQ(std::get<0>(generateTempDeclWithAssignment("modelica_integer", 3, "", "0")), "modelica_integer tmp3=0;");
  // Text from a model is put into C comments and string literals. In a comment the end mark is
  // split by a blank so that it cannot close the comment early; in a literal the quote, backslash,
  // line feed and carriage return are escaped.
  EXPECT_EQ(cCommentText("a */ b"), "a * / b");
  EXPECT_EQ(cStringText("a\"b\\\n\r"), "a\\\"b\\\\\\n\\r");
}

// ---------------------------------------------------------------------------
// Expressions.

TEST_F(CodegenTest, ConstantsAndOperators) {
  struct Case {
    DAE::Exp exp;
    std::string text;
  };
  // These forms can be written as one C expression. The operator's type picks the spelling:
  // Integer arithmetic goes through the checked functions, Booleans are compared by truth value
  // and Strings by strcmp, where for equality the result is compared with nothing or negated.
  // Negation and power follow the same choice.
  const Case cases[] = {
      {ic(-3), "-3"},
      {bc(true), "(1)"},
      {rc(1.0), "1.0"},
      {sub(cr("x"), mul(cr("y"), cr("z"))), "(x - (y * z))"},
      {neg(add(cr("x"), cr("y"))), "(-(x + y))"},
      {bin(cr("x"), POW{tReal()}, cr("y")), "pow((modelica_real)x, (modelica_real)y)"},
      // Integer arithmetic is checked at run time, also a power whose
      // exponent is a whole Real constant.
      {bin(cr("i", tInt()), POW{tInt()}, cr("j", tInt())),
       "checked_integer_pow((modelica_integer)i, (modelica_integer)j)"},
      {bin(cr("i", tInt()), POW{tInt()}, rc(2.0)), "checked_integer_pow((modelica_integer)i, 2)"},
      {bin(ic(65536), MUL{tInt()}, ic(65536)), "checked_integer_mul(65536, 65536)"},
      {bin(ic(1), ADD{tInt()}, ic(2)), "checked_integer_add(1, 2)"},
      {bin(ic(7), DIV{tInt()}, ic(2)), "checked_integer_div(7, 2)"},
      {UNARY{UMINUS{tInt()}, cr("i", tInt())}, "checked_integer_neg((modelica_integer)i)"},
      {UNARY{UPLUS{tReal()}, cr("x")}, "x"},
      {UNARY{UMINUS{ET_BOOL{}}, cr("b")}, "(-(b))"},
      {rel(cr("x"), LESS{tReal()}, cr("y")), "(x < y)"},
      {rel(cr("a", ET_BOOL{}), EQUAL{ET_BOOL{}}, cr("b", ET_BOOL{})), "((!a && !b) || (a && b))"},
      {rel(cr("s"), NEQUAL{ET_STRING{}}, cr("t")), "(strcmp(s,t))"},
      // Strings order lexicographically.
      {rel(cr("s"), LESS{ET_STRING{}}, cr("t")), "(strcmp(s,t) < 0)"},
      {rel(cr("s"), LESSEQ{ET_STRING{}}, cr("t")), "(strcmp(s,t) <= 0)"},
      {rel(cr("s"), GREATER{ET_STRING{}}, cr("t")), "(strcmp(s,t) > 0)"},
      {rel(cr("s"), GREATEREQ{ET_STRING{}}, cr("t")), "(strcmp(s,t) >= 0)"},
      {rel(cr("p"), EQUAL{ET_BOXED{tInt()}}, cr("q")), "qvx_boxes_equal(p,q)"},
      // Reals may be compared for equality in functions.
      {rel(cr("p"), EQUAL{tReal()}, rc(2.0)), "(p == 2.0)"},
      {LBINARY{cr("a"), AND{}, cr("b")}, "(a && b)"},
      {LUNARY{NOT{}, cr("a")}, "(!a)"},
      {bin(cr("x", tArr(tReal(), {std::nullopt})), MUL_SCALAR_PRODUCT{tReal()}, cr("y", tArr(tReal(), {std::nullopt}))),
       "mul_real_scalar_product(&x, &y)"},
      {CAST{tReal(), cr("i", tInt())}, "((modelica_real)(modelica_integer)i)"},
      {cr(id("v", {ix(cr("k", tInt()))}), tInt()), "(*integer_array_element_addr1(&v, 1, (modelica_integer)k))"},
      {cr(id("A", {ix(1), ix(2)})), "(*real_array_element_addr2(&A, 2, 1, 2))"},
      {cr(id("B", {ix(1), ix(2), ix(3)})), "(*real_array_element_addr(&B, 3, 1, 2, 3))"},
  };
  // Besides the text, the loop checks that the number stays at 1 and that there are no statements.
  // A form that began to use a temporary would fail here even if its text still looked right.
  for (const Case& c : cases) {
    auto r = generateExpression(c.exp, 1, funContext);
    EXPECT_EQ(std::get<1>(r), c.text) << c.text;
    EXPECT_EQ(std::get<2>(r), 1);
    EXPECT_TRUE(stmts(r).empty());
  }
}

TEST_F(CodegenTest, FailingExpressionsQueueTheInternalError) {
  // A literal outside the 32-bit modelica_integer is refused.
  EXPECT_THROW(generateExpression(ic(4294967296L), 1, funContext), Failure);
  // The literal is 2 to the power of 32. The refusal puts a message into the queue that names the
  // expression, so the user can find it.
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Internal error code  generation of expression 4294967296 failed\n");
  // Equality of Reals depends on the context: function code may compare them, as the test above
  // shows, but simulation code refuses. The explanation goes to the error part of the print
  // buffer, not to the message queue.
  EXPECT_THROW(generateExpression(rel(cr("p"), EQUAL{tReal()}, cr("q")), 1, simContext), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(), "# Reals can't be compared with ==\n");
  // END on its own has no value to write, so generating it directly fails.
  EXPECT_THROW(generateExpression(END{}, 1, funContext), Failure);
  // The assertion that two connected Real parameters agree carries a Boolean
  // operator between Real operands: the numbers are compared, also in
  // simulation code (the Boolean form would take 1.0 and 2.0 as equal).
  EXPECT_EQ(std::get<1>(generateExpression(rel(cr("p"), EQUAL{ET_BOOL{}}, cr("q")), 1, simContext)), "(p == q)");
  EXPECT_EQ(std::get<1>(generateExpression(rel(cr("p"), NEQUAL{ET_BOOL{}}, cr("q")), 1, simContext)), "(p != q)");
  // UMINUS is a unary operator; placed between two operands it has no C form and is refused.
  EXPECT_THROW(generateExpression(bin(cr("a"), UMINUS{tReal()}, cr("b")), 1, funContext), Failure);
}

// The relations and step functions of the model's zero crossings read the
// runtime's values of the last event, in every simulation code (when code or
// not); inside noEvent(), in function code and with no crossing in force
// they compute their values as before.
TEST_F(CodegenTest, CrossingsKeepTheirEventValues) {
  // Simulation code without when code. Plain relations are written inline here while simContext
  // turns them into macros, so running both shows that the crossings are used in either.
  const Context noWhen{SIM_CODE{false}, ExpMode::MODE_NORMAL, OUTSIDE_LOOP{}};
  // less and greater state the same condition with the operands exchanged. They are still two
  // entries in the table, with the numbers 1 and 5, because a crossing is recognised by its
  // expression as written.
  const DAE::Exp less = rel(cr("a"), LESS{tReal()}, cr("b"));
  const DAE::Exp greater = rel(cr("b"), GREATER{tReal()}, cr("a"));
  auto builtin = [](const std::string& f, std::vector<DAE::Exp> args, DAE::ExpType t = tReal()) {
    return DAE::Exp{CALL{path(f), std::move(args), false, true, std::move(t), InlineType::NO_INLINE}};
  };
  const DAE::Exp fl = builtin("floor", {cr("x")});
  const DAE::Exp md = builtin("mod", {cr("x"), cr("y")});
  const DAE::Exp in = builtin("integer", {cr("x")}, tInt());
  // This takes position 0 in the table below and so shifts the others: less is 1, floor 2, mod 3,
  // integer 4 and greater 5. The expected statements carry these numbers.
  const DAE::Exp sample = builtin("sample", {rc(0), rc(0.1)}, ET_BOOL{});
  // Before a scope is opened there are no crossings, and the relation is written with the ordinary
  // macro.
  EXPECT_EQ(stmts(generateExpression(less, 3, simContext)), (Lines{"RELATIONLESS(tmp3,a,b);"}));
  {
    // The scope puts a table in force for as long as it lives, and an expression's number is its
    // position in the list. The order must therefore agree with the one the runtime uses for the
    // same crossings.
    const ZeroCrossingScope crossings({sample, less, fl, md, in, greater});
    struct Case {
      DAE::Exp exp;
      Context context;
      Lines statements;
    };
    // A relation becomes a single macro that carries its number. A step function is first computed
    // as usual and then passed with its number to the runtime, which gives the value to use. mod
    // also hands over x and y, as its result depends on more than a step.
    const std::vector<Case> cases = {
        {less, simContext, {"HELDLESS(tmp3,1,a,b);"}},
        {less, noWhen, {"HELDLESS(tmp3,1,a,b);"}},
        {greater, noWhen, {"HELDGREATER(tmp3,5,b,a);"}},
        {fl, noWhen, {"tmp3 = floor(x);", "tmp3 = sim_held_step(2, tmp3);"}},
        {in, simContext, {"tmp3 = modelica_integer_floor(x);", "tmp3 = sim_held_step(4, tmp3);"}},
        {md, noWhen, {"tmp3 = modelica_mod_real(x, y);", "tmp3 = sim_held_remainder(3, x, y, tmp3);"}},
        // Not a crossing: the relation the other way round, another argument.
        {rel(cr("b"), LESS{tReal()}, cr("a")), simContext, {"RELATIONLESS(tmp3,b,a);"}},
        {builtin("floor", {cr("y")}), noWhen, {"tmp3 = floor(y);"}},
        // The relation inside noEvent() is none of the crossings.
        {builtin("noEvent", {less}, ET_BOOL{}), simContext, {"RELATIONLESS(tmp3,a,b);", "tmp4 = noEvent(tmp3);"}},
        {fl, funContext, {"tmp3 = floor(x);"}},
    };
    for (size_t k = 0; k < cases.size(); ++k)
      EXPECT_EQ(stmts(generateExpression(cases[k].exp, 3, cases[k].context)), cases[k].statements) << "case " << k;
    // In function code the relation stays an inline expression although the table is in force,
    // because a function is evaluated apart from the model's events.
    EXPECT_EQ(std::get<1>(generateExpression(less, 3, funContext)), "(a < b)");
    EXPECT_EQ(zeroCrossingNumber(less), 1);
    {
      // While this object lives, the crossings inside the given noEvent() call are hidden. The
      // check after the block shows that they are found again as soon as it is destroyed.
      const NoCrossingsInside inside(builtin("noEvent", {less}, ET_BOOL{}));
      EXPECT_EQ(zeroCrossingNumber(less), std::nullopt);
    }
    EXPECT_EQ(zeroCrossingNumber(less), 1);
  }
  // The scope's end puts the former (empty) table back.
  EXPECT_EQ(zeroCrossingNumber(less), std::nullopt);
  // Under this flag a scope gives no numbers at all, even to the expression it was opened with.
  flags({"+d=noevents"});
  {
    const ZeroCrossingScope crossings({less});
    EXPECT_EQ(zeroCrossingNumber(less), std::nullopt);
  }
}

TEST_F(CodegenTest, ExpressionsWithTemporaries) {
  {  // A string literal with a line end and a carriage return.
    // A String literal needs a temporary. The text of the value is the temporary's name, the
    // declaration and the initialising call are separate, and the number moves from 4 to 5.
    auto r = generateExpression(sc("a\nb\r"), 4, funContext);
    EXPECT_EQ(std::get<1>(r), "tmp4");
    EXPECT_EQ(stmts(r), (Lines{"init_modelica_string(&tmp4,\"a\\nb\\r\");"}));
    EXPECT_EQ(decls(r), (Lines{"modelica_string tmp4;"}));
    EXPECT_EQ(std::get<2>(r), 5);
  }
  {  // Relation macros only in simulation code with when code.
    // The macro writes its result into a temporary, so the relation turns from an expression into
    // a statement. generateExpression_new does the same through a macro of its own.
    auto r = generateExpression(rel(cr("a"), LESS{tReal()}, cr("b")), 3, simContext);
    EXPECT_EQ(stmts(r), (Lines{"RELATIONLESS(tmp3,a,b);"}));
    EXPECT_EQ(std::get<1>(generateExpression_new(rel(cr("a"), GREATEREQ{tReal()}, cr("b")), 3, simContext)), "tmp3");
    EXPECT_EQ(stmts(generateExpression_new(rel(cr("a"), GREATEREQ{tReal()}, cr("b")), 3, simContext)),
              (Lines{"REGREATEREQ(tmp3,a,b);"}));
    const Context noWhen{SIM_CODE{false}, ExpMode::MODE_NORMAL, OUTSIDE_LOOP{}};
    EXPECT_EQ(std::get<1>(generateExpression(rel(cr("a"), LESS{tReal()}, cr("b")), 3, noWhen)), "(a < b)");
  }
  {  // A user function, its first output; a tuple call, the structure.
    // A generated function returns a structure, also for a single output. The call is stored in a
    // temporary of type f_rettype, and the value is read through f_rettype_1, a name that the
    // result structure's #define lines map to targ1.
    auto r = generateExpression(call("f", {cr("a"), cr("b")}), 2, funContext);
    EXPECT_EQ(std::get<1>(r), "tmp2.f_rettype_1");
    EXPECT_EQ(decls(r), (Lines{"f_rettype tmp2;"}));
    EXPECT_EQ(stmts(r), (Lines{"tmp2 = _f(a, b);"}));
    // With the tuple flag set the value is the whole structure, so that the caller can pick the
    // outputs itself, as the tuple assignment does.
    DAE::Exp tc = CALL{path("f"), {cr("a")}, true, false, ET_OTHER{}, InlineType::NO_INLINE};
    EXPECT_EQ(std::get<1>(generateExpression(tc, 2, funContext)), "tmp2");
    // Without a result there is nothing to declare: the call is a bare statement, and a C comment
    // stands where the value would be.
    DAE::Exp nr = CALL{path("g"), {}, false, false, ET_NORETCALL{}, InlineType::NO_INLINE};
    auto n = generateExpression(nr, 2, funContext);
    EXPECT_EQ(std::get<1>(n), "/* NORETCALL */");
    EXPECT_EQ(stmts(n), (Lines{"_g();"}));
  }
  {  // A built-in function without a case of its own returns its value.
    // The built-in flag changes the calling form: no underscore before the name and no result
    // structure, so the temporary has the type of the value itself.
    DAE::Exp s = CALL{path("sqrt"), {cr("x")}, false, true, tReal(), InlineType::NO_INLINE};
    auto r = generateExpression(s, 1, funContext);
    EXPECT_EQ(decls(r), (Lines{"modelica_real tmp1;"}));
    EXPECT_EQ(stmts(r), (Lines{"tmp1 = sqrt(x);"}));
    EXPECT_EQ(std::get<1>(r), "tmp1");
  }
  {  // Built-in calls of the generator's own.
    // Makes a built-in call that claims to return a Real, whatever the function. Expectations with
    // another type therefore show that the generator went by the arguments and not by the type
    // stated in the call.
    auto one = [&](const std::string& f, std::vector<DAE::Exp> args, long counter = 4) {
      return generateExpression(CALL{path(f), std::move(args), false, true, tReal(), InlineType::NO_INLINE}, counter,
                                funContext);
    };
    const DAE::Exp v = cr("x", tArr(tReal(), {std::nullopt}));
    // Arrays are handed to the runtime by address. A function with a scalar result returns it,
    // while one with an array result, as transpose below, takes the address of the target as its
    // last argument.
    EXPECT_EQ(stmts(one("sum", {v})), (Lines{"tmp4 = sum_real_array(&x);"}));
    EXPECT_EQ(decls(one("sum", {v})), (Lines{"modelica_real tmp4;"}));
    EXPECT_EQ(stmts(one("transpose", {v})), (Lines{"transpose_alloc_real_array(&x,&tmp4);"}));
    EXPECT_EQ(stmts(one("min", {cr("i", tInt()), cr("y")})),
              (Lines{"tmp4 = min(((modelica_real)((modelica_integer)i)),((modelica_real)(y)));"}));
    EXPECT_EQ(decls(one("min", {cr("i", tInt()), cr("y")})), (Lines{"modelica_integer tmp4;"}));
    EXPECT_EQ(stmts(one("delay", {ic(2), cr("x"), cr("y"), cr("z")})), (Lines{"tmp4 = delayImpl(2, x, time, y);"}));
    // The cast follows the argument n, an Integer, and not the Real type given to the call.
    EXPECT_EQ(stmts(one("pre", {cr("n", tInt())}, 1)), (Lines{"tmp1 = (modelica_integer)pre(n);"}));
    auto s = one("String", {cr("x"), ic(0), bc(true), ic(6)}, 1);
    EXPECT_EQ(stmts(s), (Lines{"modelica_real_to_modelica_string(&tmp1,x,0,(1),6);"}));
    // The number goes from 1 to 3 although the statement shows only tmp1. Code that continues
    // after an expression has to take the returned number and not count the temporaries it sees.
    EXPECT_EQ(std::get<2>(s), 3);
  }
  {  // Array negation and the element-wise operators make new arrays: the
     // operand (an input among them) keeps its elements.
    const DAE::Exp x = cr("x", tArr(tReal(), {std::nullopt})), y = cr("y", tArr(tReal(), {std::nullopt}));
    const DAE::Exp k = cr("k");
    // Types for the operators. The word real or integer in the runtime function is chosen by the
    // operator's type and not by the operands: x and y are Real vectors throughout, yet with vi
    // the integer functions are expected.
    const ExpType vr = tArr(tReal(), {std::nullopt}), vi = tArr(tInt(), {std::nullopt});
    // The result goes into a new temporary, and the operand is only read. Negating in place would
    // change an input array that the caller still uses.
    auto neg = generateExpression(UNARY{UMINUS_ARR{vr}, x}, 3, funContext);
    EXPECT_EQ(std::get<1>(neg), "tmp3");
    EXPECT_EQ(decls(neg), (Lines{"real_array tmp3;"}));
    EXPECT_EQ(stmts(neg), (Lines{"usub_alloc_real_array(&x, &tmp3);"}));
    EXPECT_EQ(std::get<2>(neg), 4);
    // In the mixed forms the position of the scalar is part of the function's name and of the
    // argument order, which matters for subtraction, division and power. The scalar k is passed by
    // value and the array by address.
    const struct {
      DAE::Exp e;
      const char* stmt;
    } ops[] = {
        {UNARY{UMINUS_ARR{tArr(tInt(), {2, std::nullopt})}, x}, "usub_alloc_integer_array(&x, &tmp1);"},
        {bin(x, MUL_ARR{vr}, y), "mul_alloc_real_array(&x, &y, &tmp1);"},
        {bin(x, MUL_ARR{vi}, y), "mul_alloc_integer_array(&x, &y, &tmp1);"},
        {bin(x, DIV_ARR{vr}, y), "div_alloc_real_array(&x, &y, &tmp1);"},
        {bin(x, ADD_ARRAY_SCALAR{vr}, k), "add_alloc_real_array_scalar(&x, k, &tmp1);"},
        {bin(k, ADD_SCALAR_ARRAY{vr}, x), "add_alloc_scalar_real_array(k, &x, &tmp1);"},
        {bin(x, SUB_ARRAY_SCALAR{vr}, k), "sub_alloc_real_array_scalar(&x, k, &tmp1);"},
        {bin(k, SUB_SCALAR_ARRAY{vi}, x), "sub_alloc_scalar_integer_array(k, &x, &tmp1);"},
        {bin(k, DIV_SCALAR_ARRAY{vr}, x), "div_alloc_scalar_real_array(k, &x, &tmp1);"},
        {bin(x, POW_ARR2{vr}, y), "pow_elementwise_alloc_real_array(&x, &y, &tmp1);"},
        {bin(x, POW_ARRAY_SCALAR{vr}, k), "pow_elementwise_alloc_real_array_scalar(&x, k, &tmp1);"},
        {bin(k, POW_SCALAR_ARRAY{vr}, x), "pow_elementwise_alloc_scalar_real_array(k, &x, &tmp1);"},
    };
    for (const auto& o : ops) {
      auto r = generateExpression(o.e, 1, funContext);
      EXPECT_EQ(std::get<1>(r), "tmp1") << o.stmt;
      EXPECT_EQ(stmts(r), (Lines{o.stmt}));
    }
    // Element-wise quotients and powers of Integers have no form.
    EXPECT_THROW(generateExpression(bin(x, DIV_ARR{vi}, y), 1, funContext), Failure);
    // Empties the queue after the expected refusal so that its message does not stay behind for
    // later checks.
    ErrorQueue::clearMessages();
  }
  {  // Arrays, ranges, sizes.
    // The elements are passed as a variable argument list, so the count, here 3, has to come first
    // and agree with what follows.
    auto a = generateExpression(ARRAY{tArr(tInt(), {3}), true, {cr("a", tInt()), ic(2), ic(3)}}, 0, funContext);
    EXPECT_EQ(stmts(a), (Lines{"array_alloc_scalar_integer_array(&tmp0, 3, (modelica_integer)a, 2, 3);"}));
    // The runtime takes start, stop and then step. A range written without a step gets the step 1
    // as third argument.
    auto r = generateExpression(RANGE{tArr(tInt(), {std::nullopt}), ic(1), std::nullopt, cr("n", tInt())}, 0,
                                funContext);
    EXPECT_EQ(stmts(r), (Lines{"range_alloc_integer_array(1, (modelica_integer)n, 1, &tmp0);"}));
    auto s = generateExpression(SIZE{cr("a", tArr(tReal(), {std::nullopt})), ic(2)}, 0, funContext);
    EXPECT_EQ(decls(s), (Lines{"modelica_integer tmp0;"}));
    EXPECT_EQ(stmts(s), (Lines{"tmp0 = size_of_dimension_real_array(a,2);"}));
  }
  {  // Element reads count from zero and bracket the memory state.
    // The nested subscripts stand for m[1][3]. They are gathered into one access and lowered by
    // one, which gives the positions 0 and 2. tmp4 holds the memory state and tmp5 the element,
    // and the element is a plain number that stays valid after the restore.
    const DAE::Exp m = cr("m", tArr(tReal(), {2, 3}));
    auto r = generateExpression(ASUB{ASUB{m, {ic(1)}}, {ic(3)}}, 4, funContext);
    EXPECT_EQ(stmts(r), (Lines{"tmp4 = get_memory_state();", "tmp5 = real_get_2D(&m, 0, 2);",
                               "restore_memory_state(tmp4);"}));
    EXPECT_EQ(decls(r), (Lines{"struct state_s tmp4;", "modelica_real tmp5;"}));
  }
  {  // A slice.
    // This is x[:, 2]. The specification describes each dimension in turn: 'W' takes the whole of
    // it, 'S' a single position. It occupies tmp3, and the selected array becomes tmp4, which is
    // also the value.
    auto r = generateExpression(cr(id("x", {WHOLEDIM{}, ix(2)})), 3, funContext);
    EXPECT_EQ(stmts(r), (Lines{"create_index_spec(&tmp3, 2, (1), (0), 'W', (1), make_index_array(1, 2), 'S');",
                               "index_alloc_real_array(&x, &tmp3, &tmp4);"}));
    EXPECT_EQ(std::get<1>(r), "tmp4");
    EXPECT_THROW(generateIndexSpec({}, 1, funContext), Failure);
  }
  {  // A 2x2 matrix of scalars.
    // The true in an entry marks it as a scalar, which has to be promoted to two dimensions before
    // it can be joined. The four scalars take tmp1 to tmp4, joining along dimension 2 makes the
    // rows tmp5 and tmp6, and joining those along dimension 1 makes tmp7, so 8 is the next number.
    const std::vector<MatrixEntry> r1{{cr("a"), true}, {cr("b"), true}}, r2{{cr("c"), true}, {cr("d"), true}};
    auto r = generateExpression(MATRIX{tArr(tReal(), {2, 2}), 2, {r1, r2}}, 1, funContext);
    EXPECT_EQ(stmts(r), (Lines{"promote_scalar_real_array(a, 2, &tmp1);", "promote_scalar_real_array(b, 2, &tmp2);",
                               "promote_scalar_real_array(c, 2, &tmp3);", "promote_scalar_real_array(d, 2, &tmp4);",
                               "cat_alloc_real_array(2, &tmp5, 2, &tmp1, &tmp2);",
                               "cat_alloc_real_array(2, &tmp6, 2, &tmp3, &tmp4);",
                               "cat_alloc_real_array(1, &tmp7, 2, &tmp5, &tmp6);"}));
    EXPECT_EQ(std::get<2>(r), 8);
  }
  {  // if-expression.
    // The condition is stored first, and each branch is written inside its own braces. Code that a
    // branch needs is thereby run only when that branch is chosen, which an inline conditional
    // could not ensure for statements.
    auto r = generateExpression(IFEXP{cr("c", ET_BOOL{}), cr("x"), cr("y")}, 1, funContext);
    EXPECT_EQ(stmts(r), (Lines{"tmp1 = c;", "if (tmp1) {", "tmp2 = x;", "}", "else {", "tmp2 = y;", "}"}));
    EXPECT_EQ(decls(r), (Lines{"modelica_boolean tmp1;", "modelica_real tmp2;"}));
  }
  {  // A then-branch whose operator knows no type (a residual rewritten by
     // simplification): the temporary takes the else-branch's type.
    auto r = generateExpression(IFEXP{cr("c", ET_BOOL{}), UNARY{UMINUS{ET_OTHER{}}, cr("x")}, cr("y")}, 1, simContext);
    EXPECT_EQ(decls(r), (Lines{"modelica_boolean tmp1;", "modelica_real tmp2;"}));
  }
}

TEST_F(CodegenTest, TarskValues) {
  // Up to nine slots the number is part of the constructor's name; from ten on there is one
  // general form that takes the number as its first argument.
  EXPECT_EQ(MetaUtil::qvx_mk_box(9, "a"), "qvx_mk_box9(a)");
  EXPECT_EQ(MetaUtil::qvx_mk_box(10, "a"), "qvx_mk_box(10,a)");
  // A record box holds its descriptor and then its fields, so two fields need three slots. The
  // first number is the record's index plus 3: index 1 gives 4, and index 0 in the next check
  // gives 3. Each field is boxed according to its type.
  EXPECT_EQ(MetaUtil::listToBoxes({"a", "b"}, {tInt(), ET_STRING{}}, 1, "P.R"),
            "qvx_mk_box3(4,&P_R__desc,qvx_mk_icon(a),qvx_mk_scon(b))");
  EXPECT_EQ(MetaUtil::listToBoxes({}, {}, 0, "P.R"), "qvx_mk_box1(3,&P_R__desc)");
  // The descriptor is named as the record declarations name it.
  EXPECT_EQ(MetaUtil::listToBoxes({}, {}, 0, "my_pkg.R"), "qvx_mk_box1(3,&my__pkg_R__desc)");
  // The list is built from the right, ending in the empty list, so that the first element becomes
  // the outermost head.
  EXPECT_EQ(MetaUtil::listToConsCell({"a", "b"}, {cr("a", tInt()), cr("b", tInt())}),
            "qvx_mk_cons(qvx_mk_icon(a),qvx_mk_cons(qvx_mk_icon(b),qvx_mk_nil()))");
  EXPECT_EQ(MetaUtil::listToConsCell({}, {}), "qvx_mk_nil()");
  // Values and types are matched pair by pair; one value with two types is refused instead of
  // leaving a type unused.
  EXPECT_THROW(MetaUtil::createExpStr({"a"}, {tInt(), tInt()}), Failure);
  auto o = generateExpression(META_OPTION{std::nullopt}, 3, funContext);
  EXPECT_EQ(std::get<1>(o), "qvx_mk_none()");
  // A tuple is a box as well, but with the number 0 and no descriptor slot, so two elements make a
  // box of two.
  auto t = generateExpression(META_TUPLE{{cr("a", tInt()), cr("b", tInt())}}, 3, funContext);
  EXPECT_EQ(stmts(t),
            (Lines{"tmp3 = qvx_mk_box2(0,qvx_mk_icon((modelica_integer)a),qvx_mk_icon((modelica_integer)b));"}));
  // Only the head is boxed. The tail is a list already and is passed on as it is.
  auto c = generateExpression(CONS{ET_LIST{tInt()}, cr("x", tInt()), cr("l", ET_LIST{tInt()})}, 0, funContext);
  EXPECT_EQ(stmts(c), (Lines{"tmp0 = qvx_mk_cons(qvx_mk_icon((modelica_integer)x), l);"}));
}

// ---------------------------------------------------------------------------
// Statements.

TEST_F(CodegenTest, Statements) {
  using namespace Algorithm;
  // Returns a copy of the statement lines, so the result stays valid after the generated function
  // is gone. The next number is dropped; tests that need it call the generator directly.
  auto lines = [](const Statement& s, const Context& c = funContext, long counter = 1) {
    return d(generateAlgorithmStatement(s, counter, c).first).statementLines;
  };
  // The assigned call goes through the structure first and then takes its first output. With the
  // wildcard as target, in the check after this one, the call is kept for its effect and just the
  // store is left out.
  EXPECT_EQ(lines(assign(cr("x"), call("f", {cr("y")}))), (Lines{"tmp1 = _f(y);", "x = tmp1.f_rettype_1;"}));
  EXPECT_EQ(lines(assign(cr(WILD{}), call("f", {cr("y")}))), (Lines{"tmp1 = _f(y);"}));
  // An elseif is written as a full if inside the else block. That is why two closing braces stand
  // at the end, and why code that the second condition needs would run only after the first one
  // was false.
  EXPECT_EQ(lines(STMT_IF{cr("a", ET_BOOL{}), {assign(cr("x"), cr("y"))},
                          ELSEIF{cr("b", ET_BOOL{}), {assign(cr("x"), cr("z"))}, ELSE{{assign(cr("x"), rc(0.0))}}}}),
            (Lines{"if (a) {", "x = y;", "}", "else {", "if (b) {", "x = z;", "}", "else {", "x = 0.0;", "}", "}"}));
  // The loop itself is endless and the condition is tested as its first statement. This leaves
  // room inside the loop for statements that the condition needs, so that they run again on each
  // pass. The break in the body is inside a loop and queues no warning.
  EXPECT_EQ(lines(STMT_WHILE{cr("c", ET_BOOL{}), {stmtBreak}}), (Lines{"while (1) {", "if (!c) break;", "break;", "}"}));
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "");
  // A return jumps to the label _return, which the function generator places after the statements.
  // The results are copied out and the memory state is restored there, so a direct C return would
  // skip both.
  EXPECT_EQ(lines(STMT_RETURN{}), (Lines{"goto _return;"}));
  // A break outside a loop warns and is still written.
  EXPECT_EQ(lines(stmtBreak), (Lines{"break;"}));
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Warning: A break statement not inside a loop\n");
  EXPECT_EQ(lines(STMT_ASSIGN_ARR{tArr(tReal(), {std::nullopt}), id("a"), cr("b", tArr(tReal(), {std::nullopt}))}),
            (Lines{"copy_real_array_data(&b, &a);"}));
  EXPECT_EQ(lines(STMT_ASSIGN_ARR{tArr(tReal(), {std::nullopt}), id("a"), cr("b", tArr(tReal(), {std::nullopt}))},
                  simContext),
            (Lines{"real_array_create(&tmp1, &b, 1, );", "copy_real_array_data_mem(&tmp1, &$a);"}));
  // The call is made once and stored as tmp7, and then the targets take the fields targ1 and targ2
  // by position. A target with a subscript is written through the address of its element.
  EXPECT_EQ(lines(STMT_TUPLE_ASSIGN{ET_OTHER{}, {cr("a"), cr(id("b", {ix(cr("i", tInt()))}))},
                                    CALL{path("g"), {}, true, false, ET_OTHER{}, InlineType::NO_INLINE}}, funContext, 7),
            (Lines{"tmp7 = _g();", "a = tmp7.targ1;",
                   "(*real_array_element_addr1(&b, 1, (modelica_integer)i)) = tmp7.targ2;"}));
  EXPECT_EQ(lines(STMT_ASSERT{cr("c", ET_BOOL{}), cr("m", ET_STRING{})}), (Lines{"if (!(c)) {", "modelica_assert_failed(m);", "}"}));
  // These statements belong to a simulation. In function code they are refused, so that a model is
  // not translated with such a statement silently missing.
  EXPECT_THROW(generateAlgorithmStatement(STMT_TERMINATE{sc("t")}, 1, funContext), Failure);
  EXPECT_THROW(generateAlgorithmStatement(STMT_WHEN{cr("c", ET_BOOL{}), {}, std::nullopt, {1}}, 1, funContext),
               Failure);
  const Context noWhen{SIM_CODE{false}, ExpMode::MODE_NORMAL, OUTSIDE_LOOP{}};
  // In simulation code that is not when code the same statement gives nothing at all. It is not an
  // error there, because the when code is generated in a separate pass.
  EXPECT_EQ(generateAlgorithmStatement(STMT_WHEN{cr("c", ET_BOOL{}), {}, std::nullopt, {1}}, 1, noWhen).first,
            cEmptyFunction);
  // The first branch has a vector of two conditions and the help variables 3 and 4, one for each;
  // the elsewhen has the single variable 5.
  const Statement chain = STMT_WHEN{ARRAY{ET_OTHER{}, true, {cr("a", ET_BOOL{}), cr("b", ET_BOOL{})}},
                                    {assign(cr("x"), rc(1.0))},
                                    STMT_WHEN{cr("c", ET_BOOL{}), {}, std::nullopt, {5}},
                                    {3, 4}};
  // The help variables of the whole chain are set before the first test, since the later edge()
  // tests read them. The elements of a vector condition are joined by ||, so a rising edge of
  // either a or b starts the branch, and "} else" links the branches so that at most one runs.
  EXPECT_EQ(lines(chain, simContext),
            (Lines{"localData->helpVars[3] = a;", "localData->helpVars[4] = b;", "localData->helpVars[5] = c;",
                   "if (edge(localData->helpVars[3]) || edge(localData->helpVars[4])) {", "x = 1.0;", "} else",
                   "if (edge(localData->helpVars[5])) {", "}"}));
  EXPECT_EQ(lines(STMT_GOTO{"l1"}), (Lines{"goto l1;"}));
  EXPECT_EQ(lines(STMT_LABEL{"l1"}), (Lines{"l1:"}));
}

TEST_F(CodegenTest, ForLoops) {
  using namespace Algorithm;
  const Statement loop = STMT_FOR{tInt(), false, "i", RANGE{tArr(tInt(), {std::nullopt}), cr("s", tInt()),
                                                            std::nullopt, cr("e", tInt())},
                                  {stmtBreak}};
  auto r = generateAlgorithmStatement(loop, 1, funContext);
  // tmp1 holds the memory state for a pass, and tmp2, tmp3 and tmp4 hold start, step and stop. The
  // bounds are copied once before the loop, so assignments in the body cannot change how often it
  // runs.
  EXPECT_EQ(d(r.first).variableDecls,
            (Lines{"struct state_s tmp1;", "modelica_integer tmp2;", "modelica_integer tmp3;", "modelica_integer tmp4;"}));
  // The last test in the loop leaves it before i += step would overflow. With step 1 it holds for
  // i > 2147483646, that is, only at the largest integer, where adding 1 would be undefined in C.
  // For a negative step the second half does the same at the smallest integer. The block around
  // the loop limits i to the loop.
  EXPECT_EQ(d(r.first).statementLines,
            (Lines{"tmp2 = (modelica_integer)s; tmp3 = (1); tmp4 = (modelica_integer)e;", "{\n  modelica_integer i;\n",
                   "for (i = tmp2; in_range_integer(i, tmp2, tmp3, tmp4); i += tmp3) {", "tmp1 = get_memory_state();",
                   "break;", "restore_memory_state(tmp1);",
                   "if (tmp3 > 0 ? i > 2147483647 - tmp3 : i < (-2147483647 - 1) - tmp3) break;", "}",
                   "} /* end for*/\n"}));
  EXPECT_EQ(r.second, 5);
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "");
  // Over the elements of an array.
  const Statement over = STMT_FOR{tReal(), false, "x", cr("v", tArr(tReal(), {std::nullopt})), {}};
  // The loop counts with a hidden index, tmp2, from 1 to the size of the array, and copies the
  // current element to x at the start of a pass. The loop variable is therefore a value of its own
  // and not a view into v.
  EXPECT_EQ(d(generateAlgorithmStatement(over, 1, funContext).first).statementLines,
            (Lines{"{\n  modelica_real x;\n", "for (tmp2 = 1; tmp2 <= size_of_dimension_real_array(v, 1); ++tmp2) {",
                   "tmp1 = get_memory_state();", "x = *(real_array_element_addr1(&v, 1, tmp2));",
                   "restore_memory_state(tmp1);", "}", "} /* end for*/\n"}));
  // A loop that stores Strings saves the state once, before its first pass,
  // and keeps what its passes stored across every restore.
  const Statement stores = STMT_FOR{tReal(), false, "x", cr("v", tArr(tReal(), {std::nullopt})),
                                    {assign(cr("s", ET_STRING{}), cr("t", ET_STRING{}), ET_STRING{}),
                                     assign(cr("s", ET_STRING{}), cr("t", ET_STRING{}), ET_STRING{}),
                                     assign(cr("a", tArr(ET_STRING{}, {2})), cr("b", tArr(ET_STRING{}, {2})),
                                            tArr(ET_STRING{}, {2}))}};
  // s is assigned twice in the body but kept once. The keep calls stand just before the restore,
  // because the restore gives back the memory to which the stored Strings point. Since the state
  // is saved before the loop, there is no call to get_memory_state() inside it.
  EXPECT_EQ(d(generateAlgorithmStatement(stores, 1, funContext).first).statementLines,
            (Lines{"{\n  modelica_real x;\n", "tmp1 = get_memory_state();",
                   "for (tmp2 = 1; tmp2 <= size_of_dimension_real_array(v, 1); ++tmp2) {",
                   "x = *(real_array_element_addr1(&v, 1, tmp2));", "s = t;", "s = t;", "a = b;",
                   "keep_modelica_string(&s);", "keep_string_array(&a);", "restore_memory_state(tmp1);", "}",
                   "} /* end for*/\n"}));
}

// ---------------------------------------------------------------------------
// Variables and functions.

// A scalar variable of a generated function starts at zero, false, the empty
// String, the first literal of an enumeration or the empty list (NONE for an
// option, a tuple of its elements' start values), so that no run reads what
// the stack held; arrays and records keep their own set-up.
TEST_F(CodegenTest, ScalarVariablesStartDefined) {
  const Types::Type stringT{Types::T_STRING{{}}, std::nullopt};
  const Types::Type boolT{Types::T_BOOL{{}}, std::nullopt};
  // An enumeration starts at 1, as its literals are counted from one; a start of 0 would be no
  // literal at all.
  const Types::Type enumT{Types::T_ENUM{std::nullopt, Absyn::IDENT{"E"}, {"a", "b"}, {}}, Absyn::IDENT{"E"}};
  // A type declared as another name for enumT. The generator has to look through it to the base
  // type, otherwise it would miss that the value starts at 1.
  const Types::Type aliasT{Types::T_COMPLEX{ClassInf::TYPE{Absyn::IDENT{"A"}}, {}, enumT, std::nullopt},
                           Absyn::IDENT{"A"}};
  const struct {
    Types::Type type;
    std::string decl;
  } cases[] = {
      {intT(), "modelica_integer v = 0;"},
      {realT(), "modelica_real v = 0;"},
      {boolT, "modelica_boolean v = 0;"},
      {stringT, "modelica_string v = \"\";"},
      {enumT, "modelica_integer v = 1;"},
      {aliasT, "modelica_integer v = 1;"},
      {Types::Type{Types::T_LIST{intT()}, std::nullopt}, "modelica_metatype v = qvx_mk_nil();"},
      {Types::Type{Types::T_METAOPTION{intT()}, std::nullopt}, "modelica_metatype v = qvx_mk_none();"},
      // A tuple holds its elements' start values, boxed.
      {Types::Type{Types::T_METATUPLE{{intT(), stringT}}, std::nullopt},
       "modelica_metatype v = qvx_mk_box2(0, qvx_mk_icon(0), qvx_mk_scon(\"\"));"},
      {Types::Type{Types::T_METATUPLE{{realT(), Types::Type{Types::T_METATUPLE{{boolT, Types::Type{Types::T_METAOPTION{intT()}, std::nullopt}}}, std::nullopt},
                                       Types::Type{Types::T_LIST{intT()}, std::nullopt}}},
                   std::nullopt},
       "modelica_metatype v = qvx_mk_box3(0, qvx_mk_rcon(0.0), qvx_mk_box2(0, qvx_mk_icon(0), qvx_mk_none()), "
       "qvx_mk_nil());"},
  };
  for (const auto& c : cases) {
    // Local variables and outputs take the same path here. An output that the function body does
    // not assign has to be defined too, since it is copied into the result.
    for (VarDirection dir : {VarDirection::BIDIR, VarDirection::OUTPUT}) {
      auto [f, t] = generateVars({var("v", dir, c.type)}, isVarQ, 1, funContext);
      EXPECT_EQ(d(f).variableDecls, (Lines{c.decl})) << c.decl;
    }
  }
  // An array variable has no start value in its declaration, just a comment with its size. Its
  // storage is provided by an allocation among the initialisation lines, as the next test shows.
  auto [a, t] = generateVars({var("v", VarDirection::BIDIR, realT(), {ix(3)})}, isVarQ, 1, funContext);
  EXPECT_EQ(d(a).variableDecls, (Lines{"real_array v; /* [3] */"}));
}

TEST_F(CodegenTest, VariablesInDeclarationOrder) {
  // Integer n = size(A, 1); Real B[n, n]: n is set before B is allocated.
  const std::vector<Element> vars{
      var("n", VarDirection::BIDIR, intT(), {}, SIZE{cr("A", tArr(tReal(), {std::nullopt})), ic(1)}),
      var("B", VarDirection::BIDIR, realT(), {ix(cr("n", tInt())), ix(cr("n", tInt()))}),
      var("x", VarDirection::INPUT, realT())};
  // isVarQ lets locals and outputs through and leaves out the input x, which is a parameter of the
  // C function and must not be declared again.
  auto [f, t] = generateVars(vars, isVarQ, 1, funContext);
  EXPECT_EQ(d(f).variableDecls, (Lines{"modelica_integer n = 0;", "modelica_integer tmp1;", "real_array B; /* [:, :] */"}));
  // The binding of n needs tmp1 for the size call, then n is set, and only then does the
  // allocation of B read n. The lines are initialisations and not statements, so they run before
  // the body of the algorithm.
  EXPECT_EQ(d(f).initLines, (Lines{"tmp1 = size_of_dimension_real_array(A,1);", "n = tmp1;",
                                   "alloc_real_array(&B, 2, (modelica_integer)n, (modelica_integer)n);"}));
  EXPECT_TRUE(d(f).statementLines.empty());
  EXPECT_EQ(t, 2);
  // An unknown dimension without a binding cannot be declared.
  EXPECT_THROW(generateVars({var("w", VarDirection::OUTPUT, realT(), {WHOLEDIM{}})}, isVarQ, 1, funContext), Failure);
  // With a binding it falls back to an initial value; the note goes to the
  // error buffer under failtrace, never into the functions file.
  flags({"+d=failtrace"});
  // Emptied here so that the check below sees just what this call prints.
  PrintBuffer::clear();
  auto [g, t2] = generateVars({var("w", VarDirection::OUTPUT, realT(), {WHOLEDIM{}}, cr("u", tArr(tReal(), {std::nullopt})))},
                              isVarQ, 3, funContext);
  // The binding gives w its storage as well as its value, so there is no allocation line, which
  // would need the unknown size.
  EXPECT_EQ(d(g).initLines, (Lines{"w = u;"}));
  EXPECT_EQ(PrintBuffer::contents(), "");
  EXPECT_NE(PrintBuffer::errorContents().find("# default value not implemented yet: u\n"), std::string::npos);
}

TEST_F(CodegenTest, RecordDeclarations) {
  // The path P.R appears in the output in two forms: as P_R in C names and unchanged in the
  // descriptor's second string, which keeps the name known to the model.
  const Absyn::Path pr = Absyn::QUALIFIED{"P", Absyn::IDENT{"R"}};
  auto field = [](const std::string& n, Types::Type t) {
    return Types::Var{n, attrs(Absyn::Direction::BIDIR), false, std::move(t), Types::UNBOUND{}};
  };
  const Types::Type rec{Types::T_COMPLEX{ClassInf::RECORD{pr}, {field("x", realT()), field("y", realT())}, std::nullopt,
                                         std::nullopt},
                        pr};
  // The second argument lists the records already declared, and the result contains the extended
  // list. Passing it from call to call is what keeps a structure from being defined twice, which C
  // would reject; the repeated call below returns no lines.
  auto [lines, declared] = generateRecordDeclarations(rec, {});
  // After the structure comes a description for the run time: the field names in declaration order
  // and the record's two names. The boxes made in MetaUtil point to it by the same name,
  // P_R__desc.
  EXPECT_EQ(lines, (Lines{"struct P_R {", "modelica_real x;", "modelica_real y;", "};",
                          "const char* P_R__desc__fields[] = {\"x\",\"y\"};", "struct record_description P_R__desc = {",
                          "  \"P_R\", /* package_record__X */", "  \"P.R\", /* package.record_X */",
                          "  P_R__desc__fields", "};"}));
  EXPECT_EQ(declared, (Lines{"P_R"}));
  EXPECT_TRUE(generateRecordDeclarations(rec, {"P_R"}).first.empty());
  // A type that is no record yields just a C comment, so the result can be printed without a
  // check.
  EXPECT_EQ(generateRecordDeclarations(realT(), {}).first, (Lines{"/* An odd record this. */"}));
}

// A record of the model copied from another record of the model: one
// assignment per field variable, nested and array fields walked, no
// structure built; nothing for a call, a record at a run-time position or
// a value of no record type.
TEST_F(CodegenTest, ModelRecordCopies) {
  OptionsMap::initModule();
  // A record type with its fields. The copy is made from this list alone, so the field order here
  // sets the order of the assignments.
  const ExpType r = ET_COMPLEX{path("R"), {ExpVar{"a", tReal()}, ExpVar{"k", tInt()}}, ClassInf::RECORD{path("R")}};
  const ExpType n = ET_COMPLEX{
      path("N"), {ExpVar{"r", r}, ExpVar{"v", tArr(tReal(), {2})}, ExpVar{"s", ET_STRING{}}}, ClassInf::RECORD{path("N")}};
  // The walk goes down to single variables: the nested record r gives two assignments and the
  // vector v of size 2 one per element. The String is not assigned with = but handed to
  // set_string_variable together with the target's address.
  EXPECT_EQ(modelRecordCopyAssignments(id("n2", {}, n), cr(id("n1", {}, n), n), n),
            (Lines{"$n2$Pr$Pa = $n1$Pr$Pa;", "$n2$Pr$Pk = $n1$Pr$Pk;", "$n2$Pv$lB1$rB = $n1$Pv$lB1$rB;",
                   "$n2$Pv$lB2$rB = $n1$Pv$lB2$rB;", "set_string_variable(&$n2$Ps, $n1$Ps);"}));
  // A field of a component, an element of an array of records at a
  // constant position.
  EXPECT_EQ(modelRecordCopyAssignments(id("r", {}, r), cr(qual("s", id("r", {}, r)), r), r),
            (Lines{"$r$Pa = $s$Pr$Pa;", "$r$Pk = $s$Pr$Pk;"}));
  // The constant subscript becomes part of the variable's name, so rs[2].a is an ordinary
  // variable. With the subscript i, in the next check, the name is not known at translation time
  // and the result is empty.
  EXPECT_EQ(modelRecordCopyAssignments(id("r", {}, r), cr(id("rs", {ix(2)}, r), r), r),
            (Lines{"$r$Pa = $rs$lB2$rB$Pa;", "$r$Pk = $rs$lB2$rB$Pk;"}));
  EXPECT_TRUE(modelRecordCopyAssignments(id("r", {}, r), cr(id("rs", {ix(cr("i", tInt()))}, r), r), r).empty());
  // A call has no field variables to copy from. An empty list means that this way does not apply,
  // and the caller needs another one.
  EXPECT_TRUE(modelRecordCopyAssignments(id("r", {}, r), call("mk", {cr("time")}, r), r).empty());
  EXPECT_TRUE(modelRecordCopyAssignments(id("x"), cr("y"), tReal()).empty());
  // Recognises an if-expression that chooses between two records. The same form over Reals does
  // not count, as a scalar can be chosen through a temporary.
  EXPECT_TRUE(modelRecordChoice(r, IFEXP{cr("b", ET_BOOL{}), cr(id("r1", {}, r), r), cr(id("p", {}, r), r)}));
  EXPECT_FALSE(modelRecordChoice(tReal(), IFEXP{cr("b", ET_BOOL{}), cr("x"), cr("y")}));
}

TEST_F(CodegenTest, ResultStructureAndExternalArguments) {
  // The binding of z contains the end mark of a C comment. It is printed inside a comment in the
  // structure, so it shows that the text is made harmless first.
  const std::vector<Element> outs{var("y", VarDirection::OUTPUT, realT()),
                                  var("z", VarDirection::OUTPUT, realT(), {ix(3)}, sc("a */ b"))};
  // Each output gets a field targN in declaration order and a #define that maps f_rettype_N to it.
  // The callers' code uses both spellings, so the two numberings have to stay in step.
  EXPECT_EQ(generateResultStruct(outs, Absyn::IDENT{"f"}),
            (Lines{"#define f_rettype_1 targ1", "#define f_rettype_2 targ2", "typedef struct f_rettype_s", "{",
                   "  modelica_real targ1; /* [] */", "  real_array targ2; /* [3] */ /* \"a * / b\" */",
                   "} f_rettype;"}));
  // The four kinds of parameter that differ in C: a scalar input goes by value, an array input as
  // a pointer to const, an output as a plain pointer, and a size as size_t, named after the array
  // and the dimension.
  const ExtArg in = EXTARG{id("x"), attrs(Absyn::Direction::INPUT), realT()};
  const ExtArg inArr = EXTARG{id("a"), attrs(Absyn::Direction::INPUT), arrT(realT(), std::nullopt)};
  const ExtArg outArr = EXTARG{id("v"), attrs(Absyn::Direction::OUTPUT), arrT(realT(), std::nullopt)};
  const ExtArg sz = EXTARGSIZE{id("a"), attrs(Absyn::Direction::INPUT), arrT(realT(), std::nullopt), ic(1)};
  EXPECT_EQ(generateExtFunctionArgs({in, inArr, outArr, sz}, "C"),
            (Lines{"double x", "const double * a", "double* v", "size_t a_1"}));
  // Fortran 77 takes its arguments by reference, so the scalar input and the size become pointers
  // as well. The size is an int here, because the routine expects a Fortran integer.
  EXPECT_EQ(generateExtFunctionArgs({in, outArr, sz}, "FORTRAN 77"),
            (Lines{"const double * x", "double* v", "int const *"}));
  // The usual convention of Fortran compilers adds an underscore to the name of a routine.
  EXPECT_EQ(generateExtFunctionName("g", "FORTRAN 77"), "g_");
  // The language name is compared exactly, including its case: "C" is known, "c" is not.
  EXPECT_THROW(generateExtFunctionName("g", "c"), Failure);
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Unknown external language c in external function declaration\n");
}

TEST_F(CodegenTest, ExternalCalls) {
  // y = ext(x): the worked example of the C road.
  const std::vector<Element> vars{var("x", VarDirection::INPUT, realT()), var("y", VarDirection::OUTPUT, realT())};
  const ExternalDecl c{"ext", {EXTARG{id("x"), attrs(Absyn::Direction::INPUT), realT()}},
                       EXTARG{id("y"), attrs(Absyn::Direction::OUTPUT), realT()}, "C", std::nullopt};
  // Scalars cross the border through _ext variables of the C type: x is copied in, the result is
  // received in y_ext, and y, being the first output, is stored in out.targ1. No numbered
  // temporary is used, so the number stays 1.
  auto [f, t] = generateExtCall(vars, c, 1);
  EXPECT_EQ(d(f).variableDecls, (Lines{"double x_ext;", "double y_ext;"}));
  EXPECT_EQ(d(f).statementLines, (Lines{"x_ext = (double)x;", "y_ext = ext(x_ext);", "out.targ1 = (modelica_real)y_ext;"}));
  EXPECT_EQ(t, 1);
  // s = f(x, v, size(v, 1)) with the outputs s, v: v is passed through its
  // own field, targ2, and so is its size.
  const std::vector<Element> vars2{var("x", VarDirection::INPUT, realT()), var("s", VarDirection::OUTPUT, realT()),
                                   var("v", VarDirection::OUTPUT, realT(), {ix(3)})};
  const ExternalDecl c2{"f",
                        {EXTARG{id("x"), attrs(Absyn::Direction::INPUT), realT()},
                         EXTARG{id("v"), attrs(Absyn::Direction::OUTPUT), arrT(realT(), 3)},
                         EXTARGSIZE{id("v"), attrs(Absyn::Direction::OUTPUT), arrT(realT(), 3), ic(1)}},
                        EXTARG{id("s"), attrs(Absyn::Direction::OUTPUT), realT()}, "C", std::nullopt};
  EXPECT_EQ(d(generateExtCall(vars2, c2, 1).first).statementLines,
            (Lines{"x_ext = (double)x;",
                   "s_ext = f(x_ext, data_of_real_array(&(out.targ2)), size_of_dimension_real_array(out.targ2, 1));",
                   "out.targ1 = (modelica_real)s_ext;"}));
  // The Fortran 77 worked example: mysub(size(x, 1), a, x, y).
  const std::vector<Element> vars3{var("a", VarDirection::INPUT, realT()),
                                   var("x", VarDirection::INPUT, realT(), {ix(3)}),
                                   var("y", VarDirection::OUTPUT, realT(), {ix(3)})};
  const ExternalDecl f77{"mysub",
                         {EXTARGSIZE{id("x"), attrs(Absyn::Direction::INPUT), arrT(realT(), 3), ic(1)},
                          EXTARG{id("a"), attrs(Absyn::Direction::INPUT), realT()},
                          EXTARG{id("x"), attrs(Absyn::Direction::INPUT), arrT(realT(), 3)},
                          EXTARG{id("y"), attrs(Absyn::Direction::OUTPUT), arrT(realT(), 3)}},
                         NOEXTARG{}, "FORTRAN 77", std::nullopt};
  // The number 1 ends up in x_size_1. The suffix is the running number and not the dimension, as
  // the test with A_size_4 shows, and so the next free number is 2.
  auto [g, t3] = generateExtCall(vars3, f77, 1);
  EXPECT_EQ(d(g).variableDecls,
            (Lines{"real_array x_ext; /* [3] */", "real_array y_ext; /* [3] */", "int x_size_1;", "double a_ext;"}));
  // Fortran stores matrices by columns, so arrays are converted into _ext copies before the call.
  // The output y is converted as well, since the routine may read it, and converted back
  // afterwards. Scalars and sizes need a variable so that there is an address to pass.
  EXPECT_EQ(d(g).statementLines,
            (Lines{"x_size_1 = size_of_dimension_real_array(x, 1);", "a_ext = (double)a;",
                   "convert_alloc_real_array_to_f77(&x, &x_ext);", "convert_alloc_real_array_to_f77(&out.targ1, &y_ext);",
                   "mysub_(&x_size_1, &a_ext, data_of_real_array(&(x_ext)), data_of_real_array(&(y_ext)));",
                   "convert_alloc_real_array_from_f77(&y_ext, &out.targ1);"}));
  EXPECT_EQ(t3, 2);
}

// solve(A, x) = dgesv(size(A, 1), 1, A, x, info): a Fortran 77 routine takes
// every argument by reference, the literal 1 too (passed by value, the
// routine read the value 1 as an address and the program crashed).
TEST_F(CodegenTest, Fortran77ExpressionArgumentsGoByReference) {
  const Types::Type mat = arrT(arrT(realT(), 2), 2);
  const ExtArg sz = EXTARGSIZE{id("A"), attrs(Absyn::Direction::INPUT), mat, ic(1)};
  // An expression as an argument has no name and no storage of its own. In the prototype it
  // appears as an unnamed parameter, and for Fortran the value must first be put into a variable.
  const ExtArg one = EXTARGEXP{ic(1), intT()};
  const ExtArg a = EXTARG{id("A"), attrs(Absyn::Direction::INPUT), mat};
  const ExtArg x = EXTARG{id("x"), attrs(Absyn::Direction::OUTPUT), arrT(realT(), 2)};
  const ExtArg info = EXTARG{id("info"), attrs(Absyn::Direction::OUTPUT), intT()};
  EXPECT_EQ(generateExtFunctionArgs({sz, one, a, x, info}, "FORTRAN 77"),
            (Lines{"int const *", "const int *", "const double * A", "double* x", "int* info"}));
  // The C road keeps passing the value.
  EXPECT_EQ(generateExtFunctionArgs({one}, "C"), (Lines{"int"}));
  const std::vector<Element> vars{var("A", VarDirection::INPUT, mat, {ix(2), ix(2)}),
                                  var("x", VarDirection::OUTPUT, arrT(realT(), 2), {ix(2)}),
                                  var("info", VarDirection::OUTPUT, intT())};
  const ExternalDecl decl{"dgesv", {sz, one, a, x, info}, NOEXTARG{}, "FORTRAN 77", std::nullopt};
  // Starting at 4, the size takes that number and the literal takes 5, which explains A_size_4 and
  // tmp5 below.
  auto [g, t] = generateExtCall(vars, decl, 4);
  const Lines& ds = d(g).variableDecls;
  EXPECT_NE(std::find(ds.begin(), ds.end(), "int tmp5;"), ds.end());
  const Lines& st = d(g).statementLines;
  EXPECT_EQ(st[0], "A_size_4 = size_of_dimension_real_array(A, 1);");
  EXPECT_EQ(st[1], "tmp5 = (int)(1);");
  // The search looks for the line anywhere in the list, because the conversions of the arrays
  // stand between the first two statements and the call.
  EXPECT_NE(std::find(st.begin(), st.end(),
                      "dgesv_(&A_size_4, &tmp5, data_of_real_array(&(A_ext)), data_of_real_array(&(x_ext)), &info_ext);"),
            st.end());
}

// dgetrs("N", ...): the code of an expression argument (the temporary of a
// String literal) is part of the wrapper; it was dropped, and the call
// passed a temporary of another function's numbering (the first output's
// size), so the routine read an integer as its character and crashed.
TEST_F(CodegenTest, ExpressionArgumentsKeepTheirCode) {
  const Types::Type st{Types::T_STRING{{}}, std::nullopt};
  const std::vector<Element> vars{var("y", VarDirection::OUTPUT, realT())};
  const ExtArg n = EXTARGEXP{DAE::SCONST{"N"}, st};
  const ExtArg y = EXTARG{id("y"), attrs(Absyn::Direction::OUTPUT), realT()};
  // The two languages are expected to give the same statements except for the underscore in the
  // routine's name. The String is passed without & in both, unlike the numeric literal of the
  // previous test.
  for (const char* lang : {"FORTRAN 77", "C"}) {
    const ExternalDecl decl{"g", {n, y}, NOEXTARG{}, lang, std::nullopt};
    auto [f, t] = generateExtCall(vars, decl, 3);
    const Lines& ds = d(f).variableDecls;
    EXPECT_NE(std::find(ds.begin(), ds.end(), "modelica_string tmp3;"), ds.end()) << lang;
    const std::string call = lang[0] == 'F' ? "g_(tmp3, &y_ext);" : "g(tmp3, &y_ext);";
    // The initialisation of the temporary must stand before the call that reads it, so the whole
    // list is compared and not just its members.
    EXPECT_EQ(d(f).statementLines,
              (Lines{"init_modelica_string(&tmp3,\"N\");", call, "out.targ1 = (modelica_real)y_ext;"}))
        << lang;
  }
}

// A prototype cannot name two parameters alike: the repeated one goes
// unnamed, in both conventions.
TEST_F(CodegenTest, RepeatedParameterNamesInPrototypes) {
  const Types::Type ra = arrT(realT(), std::nullopt);
  const ExtArg a = EXTARG{id("a"), attrs(Absyn::Direction::INPUT), ra};
  const ExtArg w = EXTARG{id("w"), attrs(Absyn::Direction::BIDIR), ra};
  const ExtArg sz = EXTARGSIZE{id("a"), attrs(Absyn::Direction::INPUT), ra, ic(1)};
  // An ordinary parameter whose name equals the one made up for the size of a in dimension 1. The
  // names collide although the arguments have nothing to do with each other.
  const ExtArg a1 = EXTARG{id("a_1"), attrs(Absyn::Direction::INPUT), realT()};
  // The first use keeps the name and later ones keep just their type. The parameters stay in
  // place, since the call passes its arguments by position.
  EXPECT_EQ(generateExtFunctionArgs({sz, a, sz, w, w, sz}, "C"),
            (Lines{"size_t a_1", "const double * a", "size_t", "double* w", "double*", "size_t"}));
  EXPECT_EQ(generateExtFunctionArgs({a1, sz}, "C"), (Lines{"double a_1", "size_t"}));
  EXPECT_EQ(generateExtFunctionArgs({a, w, a, w}, "FORTRAN 77"),
            (Lines{"const double * a", "double* w", "const double *", "double*"}));
}

// The two wrappers of f, an external Fortran 77 routine g whose only
// argument is f's output x.
std::vector<C_DEFINITION> outputWrappers(const Absyn::Path& f, const Types::Type& ft,
                                         const std::vector<Element>& body, const Types::Type& ra) {
  const ExternalDecl decl{"g", {EXTARG{id("x"), attrs(Absyn::Direction::OUTPUT), ra}}, NOEXTARG{}, "FORTRAN 77",
                          std::nullopt};
  const Element fn = FUNCTION{f, {FUNCTION_EXT{body, decl}}, ft, false, InlineType::NO_INLINE, emptyElementSource};
  // Three functions come back: the prototype of the external routine, the wrapper in_f that reads
  // and writes argument lists, and the wrapper _f that compiled code calls.
  auto [fns, declared] = generateFunction(fn, {});
  // A function that returns a value cannot use the ASSERT macros of googletest, which return
  // without one, so the count is checked with EXPECT.
  EXPECT_EQ(fns.size(), 3u);
  std::vector<C_DEFINITION> out;
  // Starts at 1 because the first entry is a C_EXTERNAL, which d() cannot view as a definition.
  for (size_t k = 1; k < fns.size(); ++k) out.push_back(d(fns[k]));
  return out;
}

// x = f(b) declared as output Real x[size(b, 1)] = b, which the routine
// overwrites: the compiled wrapper starts x with b as the one the
// interpreter calls does (it started from nothing and solved for zeros).
TEST_F(CodegenTest, ExternalWrapperOutputsStartWithTheirValues) {
  const Absyn::Path f = Absyn::IDENT{"f"};
  const Types::Type ra = arrT(realT(), 2);
  const Types::Type ft{Types::T_FUNCTION{{{"b", ra}}, ra, InlineType::NO_INLINE}, f};
  const std::vector<Element> body{var("b", VarDirection::INPUT, ra, {ix(2)}),
                                  var("x", VarDirection::OUTPUT, ra, {ix(2)}, cr("b", tArr(tReal(), {2})))};
  for (const C_DEFINITION& w : outputWrappers(f, ft, body, ra)) {
    // The initialisations run before the statements, so joining the two lists in this order gives
    // the order of execution, and the positions can be compared wherever the lines were put.
    Lines all = w.initLines;
    all.insert(all.end(), w.statementLines.begin(), w.statementLines.end());
    const auto start = std::find(all.begin(), all.end(), "copy_real_array_data(&b, &out.targ1);");
    const auto convert = std::find(all.begin(), all.end(), "convert_alloc_real_array_to_f77(&out.targ1, &x_ext);");
    EXPECT_NE(start, all.end()) << w.name;
    // The conversion copies what out.targ1 holds at that moment into the array given to the
    // routine. The start value has to be there by then, or the routine would not see it.
    EXPECT_LT(start, convert) << w.name;
  }
}

// dgelsx_vec's output x[nx] is sized by its protected nx = n + 1: both
// wrappers allocate it after nx is bound (it was allocated from nx unset).
TEST_F(CodegenTest, ExternalOutputSizedByAProtectedVariable) {
  const Absyn::Path f = Absyn::IDENT{"f"};
  const Types::Type ra = arrT(realT(), std::nullopt);
  const Types::Type ft{Types::T_FUNCTION{{{"n", intT()}}, ra, InlineType::NO_INLINE}, f};
  // nx stands after x in the element list, so the order of declaration alone would allocate x
  // first. The wrappers have to bind the variable that gives the size before they allocate.
  Element nx = var("nx", VarDirection::BIDIR, intT(), {}, bin(cr("n", tInt()), ADD{tInt()}, ic(1)));
  const std::vector<Element> body{var("n", VarDirection::INPUT, intT()),
                                  var("x", VarDirection::OUTPUT, ra, {ix(cr("nx", tInt()))}), nx};
  for (const C_DEFINITION& w : outputWrappers(f, ft, body, ra)) {
    const Lines& in = w.initLines;
    // Looks for the beginning of the line only, because the right-hand side and its temporaries
    // are of no interest to this test.
    const auto bound = std::find_if(in.begin(), in.end(), [](const std::string& l) { return l.rfind("nx = ", 0) == 0; });
    const auto alloc =
        std::find_if(in.begin(), in.end(), [](const std::string& l) { return l.rfind("alloc_real_array(&out.targ1", 0) == 0; });
    ASSERT_NE(bound, in.end()) << w.name;
    ASSERT_NE(alloc, in.end()) << w.name;
    EXPECT_LT(bound, alloc) << w.name;
  }
}

// An external function in a language without a calling convention (the
// library's own "Fortran 77") fails the functions file naming the language,
// before the code of any function is written.
TEST_F(CodegenTest, UnknownExternalLanguageFailsTheFunctionsFile) {
  const Absyn::Path f = Absyn::IDENT{"f"};
  const Types::Type ft{Types::T_FUNCTION{{{"x", realT()}}, realT(), InlineType::NO_INLINE}, f};
  const std::vector<Element> body{var("x", VarDirection::INPUT, realT()), var("y", VarDirection::OUTPUT, realT())};
  const ExternalDecl decl{"g", {EXTARG{id("x"), attrs(Absyn::Direction::INPUT), realT()}},
                          EXTARG{id("y"), attrs(Absyn::Direction::OUTPUT), realT()}, "Fortran 77", std::nullopt};
  const Element fn = FUNCTION{f, {FUNCTION_EXT{body, decl}}, ft, false, InlineType::NO_INLINE, emptyElementSource};
  // A function before it whose code cannot be written (two bodies).
  const Absyn::Path h = Absyn::IDENT{"h"};
  // Placed before fn in the list, this function would fail first if code were written in list
  // order. The single message about the language shows that the languages of the whole list are
  // checked beforehand.
  const Element twice = FUNCTION{h, {FUNCTION_DEF{body}, FUNCTION_DEF{body}}, ft, false, InlineType::NO_INLINE,
                                 emptyElementSource};
  PrintBuffer::clear();
  EXPECT_THROW(generateFunctions(DAElist{{twice, fn}, DAEUtil::avlTreeNew()}, {}), Failure);
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: Unknown external language Fortran 77 in external function declaration\n");
  PrintBuffer::clear();
}

TEST_F(CodegenTest, FunctionDefinitions) {
  const Absyn::Path f = Absyn::QUALIFIED{"P", Absyn::IDENT{"f"}};
  const Types::Type ft{Types::T_FUNCTION{{{"x", realT()}}, realT(), InlineType::NO_INLINE}, f};
  // The smallest complete body: an input, an output and y := x.
  const std::vector<Element> body{var("x", VarDirection::INPUT, realT()), var("y", VarDirection::OUTPUT, realT()),
                                  DAE::ALGORITHM{Algorithm::ALGORITHM{{assign(cr("y"), cr("x"))}}, emptyElementSource}};
  // A derivative annotation adds a mapping entry after the body: the
  // function is generated from its body.
  const FunctionDefinition mapper = FUNCTION_DER_MAPPER{f, Absyn::IDENT{"df"}, 1, {}, std::nullopt, {}};
  const Element fn = FUNCTION{f, {FUNCTION_DEF{body}, mapper}, ft, false, InlineType::NO_INLINE, emptyElementSource};
  auto [fns, declared] = generateFunction(fn, {});
  // One function of the model gives two in C: _P_f for calls from generated code and in_P_f, which
  // reads its arguments from a list and writes the result back.
  ASSERT_EQ(fns.size(), 2u);
  EXPECT_EQ(d(fns[0]).name, "_P_f");
  EXPECT_EQ(d(fns[0]).returnType, "P_f_rettype");
  EXPECT_EQ(d(fns[0]).argumentDecls, (Lines{"modelica_real x"}));
  // The label stands after the last statement, so a return in the algorithm jumps past the rest of
  // the body but still runs the cleanup lines.
  EXPECT_EQ(d(fns[0]).statementLines, (Lines{"y = x;", "", "_return:"}));
  // The result is copied into the structure before the memory state is restored, and the structure
  // is then returned by value.
  EXPECT_EQ(d(fns[0]).cleanupLines,
            (Lines{"tmp1.targ1 = y;", "restore_memory_state(tmp2);", "return tmp1;"}));
  EXPECT_EQ(d(fns[1]).name, "in_P_f");
  EXPECT_EQ(d(fns[1]).statementLines, (Lines{"out = _P_f(x);", "write_modelica_real(outVar, &out.targ1);", "return 0;"}));
  // String results are kept across the restore.
  const Types::Type st{Types::T_STRING{{}}, std::nullopt};
  // One String and one vector of Strings as outputs. Both refer to memory that
  // restore_memory_state() gives back.
  const Element fs = FUNCTION{f,
                              {FUNCTION_DEF{{var("x", VarDirection::INPUT, realT()),
                                             var("s", VarDirection::OUTPUT, st),
                                             var("v", VarDirection::OUTPUT, st, {DAE::INDEX{ic(2)}})}}},
                              Types::Type{Types::T_FUNCTION{{{"x", realT()}},
                                                            Types::Type{Types::T_TUPLE{{st, arrT(st, 2)}}, std::nullopt},
                                                            InlineType::NO_INLINE},
                                          f},
                              false,
                              InlineType::NO_INLINE,
                              emptyElementSource};
  // The order is copy, keep, restore: keeping works on the fields of the result, so they have to
  // be filled first, and after the restore it would be too late.
  EXPECT_EQ(d(generateFunction(fs, {}).first[0]).cleanupLines,
            (Lines{"tmp1.targ1 = s;", "copy_string_array_data(&v, &tmp1.targ2);", "keep_modelica_string(&tmp1.targ1);",
                   "keep_string_array(&tmp1.targ2);", "restore_memory_state(tmp2);", "return tmp1;"}));
  // Partial functions give nothing; two bodies are no function.
  const Element partial = FUNCTION{f, {FUNCTION_DEF{body}}, ft, true, InlineType::NO_INLINE, emptyElementSource};
  // A partial function is skipped even though its body could be generated.
  EXPECT_TRUE(generateFunction(partial, {"R"}).first.empty());
  const Element twice =
      FUNCTION{f, {FUNCTION_DEF{body}, FUNCTION_DEF{body}}, ft, false, InlineType::NO_INLINE, emptyElementSource};
  EXPECT_THROW(generateFunction(twice, {}), Failure);
  // Without outputs the wrapper writes no result.
  const Element noOut = FUNCTION{f, {FUNCTION_DEF{{var("x", VarDirection::INPUT, realT())}}},
                                 Types::Type{Types::T_FUNCTION{{{"x", realT()}}, Types::Type{Types::T_NORETCALL{}, std::nullopt},
                                                               InlineType::NO_INLINE},
                                             f},
                                 false, InlineType::NO_INLINE, emptyElementSource};
  // The function still returns its structure, here without fields, so the wrapper can call it in
  // the same form as the others and only the writing of the result differs.
  auto none = generateFunction(noOut, {}).first;
  EXPECT_EQ(d(none[1]).statementLines, (Lines{"out = _P_f(x);", "write_noretcall(outVar);", "return 0;"}));
  EXPECT_EQ(d(none[0]).returnStructLines, (Lines{"typedef struct P_f_rettype_s", "{", "} P_f_rettype;"}));
}

TEST_F(CodegenTest, RecordConstructor) {
  const Absyn::Path r = Absyn::IDENT{"R"};
  auto field = [](const std::string& n) {
    return Types::Var{n, attrs(Absyn::Direction::BIDIR), false, realT(), Types::UNBOUND{}};
  };
  const Types::Type rt{Types::T_COMPLEX{ClassInf::RECORD{r}, {field("x"), field("y")}, std::nullopt, std::nullopt}, r};
  const Element rc = RECORD_CONSTRUCTOR{
      r, Types::Type{Types::T_FUNCTION{{{"x", realT()}, {"y", realT()}}, rt, InlineType::NO_INLINE}, r},
      emptyElementSource};
  // R is passed as already declared, so the structure itself is not generated again. Just the
  // constructor comes back, and the list stays as it was.
  auto [fns, declared] = generateFunction(rc, {"R"});
  ASSERT_EQ(fns.size(), 1u);
  // The record is wrapped in a result structure like the output of a normal function, so calls
  // read it through R_rettype_1 without a special case.
  EXPECT_EQ(d(fns[0]).returnStructLines,
            (Lines{"#define R_rettype_1 targ1", "typedef struct R_rettype_s {", "struct R targ1;", "} R_rettype;"}));
  // tmp1 is the result structure and tmp2 the record being filled. The fields take the parameters
  // of the same name.
  EXPECT_EQ(d(fns[0]).variableDecls, (Lines{"R_rettype tmp1;", "struct R tmp2;"}));
  EXPECT_EQ(d(fns[0]).statementLines, (Lines{"tmp2.x = x;", "tmp2.y = y;"}));
  EXPECT_EQ(d(fns[0]).cleanupLines, (Lines{"tmp1.targ1 = tmp2;", "return tmp1;"}));
  EXPECT_EQ(declared, (Lines{"R"}));
}

TEST_F(CodegenTest, JavaCalls) {
  const std::vector<Element> vars{var("x", VarDirection::INPUT, realT()), var("y", VarDirection::OUTPUT, realT())};
  // The part before the last dot names the class, written with slashes for the lookup, and the
  // rest is the static method: pkg/Util and scale.
  ExternalDecl java{"pkg.Util.scale", {EXTARG{id("x"), attrs(Absyn::Direction::INPUT), realT()}},
                    EXTARG{id("y"), attrs(Absyn::Direction::OUTPUT), realT()}, "Java", std::nullopt};
  auto [f, t] = generateExtCall(vars, java, 1);
  EXPECT_EQ(d(f).variableDecls, (Lines{"double x_ext;", "double y_ext;", "JNIEnv* __env = NULL;", "jclass __cls = NULL;",
                                       "jmethodID __mid = NULL;", "jobject x_ext_java;", "jobject y_ext_java;"}));
  // By default numbers travel as objects, so the value is wrapped before the call and unwrapped
  // after it. The exception check follows the lookups and the call, because with JNI an exception
  // stays pending and most further calls are not allowed until it is dealt with. The local
  // references are released at the end.
  EXPECT_EQ(d(f).statementLines,
            (Lines{"x_ext = (double)x;", "__env = getJavaEnv();", "x_ext_java = NewJavaDouble(__env, x_ext);",
                   "__cls = (*__env)->FindClass(__env, \"pkg/Util\");", "CHECK_FOR_JAVA_EXCEPTION(__env);",
                   "__mid = (*__env)->GetStaticMethodID(__env, __cls, \"scale\",\"(Lorg/kestova/ModelicaReal;)"
                   "Lorg/kestova/ModelicaReal;\");",
                   "CHECK_FOR_JAVA_EXCEPTION(__env);",
                   "y_ext_java = (*__env)->CallStaticObjectMethod(__env, __cls, __mid, x_ext_java);",
                   "CHECK_FOR_JAVA_EXCEPTION(__env);", "y_ext = GetJavaDouble(__env, y_ext_java);",
                   "(*__env)->DeleteLocalRef(__env, y_ext_java);", "(*__env)->DeleteLocalRef(__env, __cls);",
                   "(*__env)->DeleteLocalRef(__env, x_ext_java);", "out.targ1 = (modelica_real)y_ext;"}));
  // The simple mapping.
  java.annotation_ = Absyn::ANNOTATION{{Absyn::MODIFICATION{
      false, Absyn::Each::NON_EACH, Absyn::CREF_IDENT{"JavaMapping", {}},
      Absyn::CLASSMOD{{}, Absyn::Exp(Absyn::STRING{"simple"})}, std::nullopt}}};
  auto [g, t2] = generateExtCall(vars, java, 1);
  // With this annotation the Java method takes and returns a primitive double, signature (D)D. No
  // object is made for x or y, so just the class reference is left to release.
  EXPECT_EQ(d(g).statementLines,
            (Lines{"x_ext = (double)x;", "__env = getJavaEnv();", "x_ext_java = x_ext;",
                   "__cls = (*__env)->FindClass(__env, \"pkg/Util\");", "CHECK_FOR_JAVA_EXCEPTION(__env);",
                   "__mid = (*__env)->GetStaticMethodID(__env, __cls, \"scale\",\"(D)D\");",
                   "CHECK_FOR_JAVA_EXCEPTION(__env);",
                   "y_ext_java = (*__env)->CallStaticDoubleMethod(__env, __cls, __mid, x_ext_java);",
                   "CHECK_FOR_JAVA_EXCEPTION(__env);", "y_ext = y_ext_java;", "(*__env)->DeleteLocalRef(__env, __cls);",
                   "out.targ1 = (modelica_real)y_ext;"}));
  // A record output (the full mapping's worked example).
  const Absyn::Path pr = Absyn::QUALIFIED{"P", Absyn::IDENT{"R"}};
  auto field = [](const std::string& n) {
    return Types::Var{n, attrs(Absyn::Direction::BIDIR), false, realT(), Types::UNBOUND{}};
  };
  const Types::Type rec{Types::T_COMPLEX{ClassInf::RECORD{pr}, {field("u"), field("v")}, std::nullopt, std::nullopt},
                        pr};
  const std::vector<Element> rvars{var("r", VarDirection::OUTPUT, rec)};
  const ExternalDecl jr{"Q.m", {EXTARG{id("r"), attrs(Absyn::Direction::OUTPUT), rec}}, NOEXTARG{}, "Java",
                        std::nullopt};
  const Lines s = d(generateExtCall(rvars, jr, 1).first).statementLines;
  // The first statement is skipped and the ten after it are compared. Although r is only an
  // output, a Java record is built from the cleared structure before the call, since the method
  // has to be given an object that it can fill. Each field goes into a map, and the map makes the
  // record.
  const Lines before(s.begin() + 1, s.begin() + 11);
  EXPECT_EQ(before, (Lines{"memset(&r_ext, '\\0', sizeof(r_ext)); /* Initialize struct */",
                           "r_ext_java_temp_map = NewJavaMap(__env);", "r_ext_u_java = NewJavaDouble(__env, r_ext.u);",
                           "AddObjectToJavaMap(__env, r_ext_java_temp_map, \"u\", r_ext_u_java);",
                           "(*__env)->DeleteLocalRef(__env, r_ext_u_java);",
                           "r_ext_v_java = NewJavaDouble(__env, r_ext.v);",
                           "AddObjectToJavaMap(__env, r_ext_java_temp_map, \"v\", r_ext_v_java);",
                           "(*__env)->DeleteLocalRef(__env, r_ext_v_java);",
                           "r_ext_java = NewJavaRecord(__env,\"P.R\",-1,r_ext_java_temp_map);",
                           "(*__env)->DeleteLocalRef(__env, r_ext_java_temp_map);"}));
  // The last eight statements bring the fields back one by one, releasing each reference after
  // use, and then store the structure as the first output.
  const Lines after(s.end() - 8, s.end());
  EXPECT_EQ(after, (Lines{"r_ext_u_java = GetObjectFromJavaMap(__env, r_ext_java, \"u\");",
                          "r_ext.u = GetJavaDouble(__env, r_ext_u_java);", "(*__env)->DeleteLocalRef(__env, r_ext_u_java);",
                          "r_ext_v_java = GetObjectFromJavaMap(__env, r_ext_java, \"v\");",
                          "r_ext.v = GetJavaDouble(__env, r_ext_v_java);", "(*__env)->DeleteLocalRef(__env, r_ext_v_java);",
                          "(*__env)->DeleteLocalRef(__env, r_ext_java);", "out.targ1 = r_ext;"}));
}

TEST_F(CodegenTest, ReductionsAndCalledFunctions) {
  // A reduction starts from the value that changes nothing: the smallest integer for max, the
  // largest for min. The smallest is written as a difference because 2147483648 on its own does
  // not fit a 32-bit int in C.
  EXPECT_EQ(makeReductionFunction("max", tInt()), (std::pair<std::string, std::string>{"max", "(-2147483647 - 1)"}));
  EXPECT_EQ(makeReductionFunction("min", tInt()), (std::pair<std::string, std::string>{"min", "2147483647"}));
  EXPECT_EQ(makeReductionFunction("sum", tReal()), (std::pair<std::string, std::string>{"realAdd", "0"}));
  EXPECT_THROW(makeReductionFunction("product", ET_BOOL{}), Failure);
  // sum(i for i in 1:n) over Integers: a range loop whose body adds through
  // the checked addition into the accumulator.
  const DAE::Exp red = REDUCTION{path("sum"), cr("i", tInt()), "i",
                                 RANGE{tArr(tInt(), {std::nullopt}), ic(1), std::nullopt, cr("n", tInt())}};
  auto r = generateExpression(red, 1, funContext);
  EXPECT_EQ(std::get<1>(r), "tmp2");
  const Lines s = stmts(r);
  // The entries are read by position below, so the length is required first. A list of another
  // length would make the positions meaningless, or lie outside it.
  ASSERT_EQ(s.size(), 11u);
  // The accumulator starts again wherever the reduction is evaluated (inside
  // a loop on every pass), not only at its declaration.
  EXPECT_EQ(s[0], "tmp2 = 0;");
  // tmp1 takes the value of the body for this pass, and the addition into tmp2 follows. Before
  // them stand the start value, the bounds, the block, the loop head and the saving of the memory
  // state.
  EXPECT_EQ(s[5], "tmp1 = (modelica_integer)i;");
  EXPECT_EQ(s[6], "tmp2 = checked_integer_add((modelica_integer)tmp2, (modelica_integer)tmp1);");
  EXPECT_EQ(decls(r).back(), "modelica_integer tmp2=0;");
  // Calls in pre-order; none inside subscripts.
  const DAE::Exp e = call("f", {call("g", {cr("x")}), call("h", {ASUB{cr("v"), {call("k", {})}}})});
  // The expression is f(g(x), h(v[k()])). The call of k sits in a subscript, where the search does
  // not go.
  std::vector<std::string> names;
  for (const DAE::Exp& c : getMatchingExps(e, matchCalls)) names.push_back(Absyn::pathString(c.as<CALL>().path));
  EXPECT_EQ(names, (Lines{"f", "g", "h"}));
}

// array(y for i in 1:n): the bound evaluated once, a loop counting the passes,
// the array allocated from the count, a loop storing each element.
TEST_F(CodegenTest, ArrayConstructorOfAReduction) {
  const DAE::Exp range = RANGE{tArr(tInt(), {std::nullopt}), ic(1), std::nullopt, cr("n", tInt())};
  auto r = generateExpression(REDUCTION{path("array"), cr("y"), "i", range}, 1, funContext);
  EXPECT_EQ(std::get<1>(r), "tmp7");
  // Twelve numbers are used: tmp1 for n, tmp2 for the count, tmp3 to tmp6 for the first loop, tmp7
  // for the array, tmp8 for the position, and tmp9 to tmp12 for the second loop.
  EXPECT_EQ(std::get<2>(r), 13);
  const std::string guard = " > 0 ? i > 2147483647 - ";
  // The size has to be known before the array can be allocated, so the same loop is written twice,
  // first to count and then to store. Both read the bound from tmp1: if n were evaluated again and
  // differed, the second loop could store outside the array.
  EXPECT_EQ(stmts(r), (Lines{"tmp1 = (modelica_integer)n;",
                             "tmp2 = 0;",
                             "tmp4 = 1; tmp5 = (1); tmp6 = (modelica_integer)tmp1;",
                             "{\n  modelica_integer i;\n",
                             "for (i = tmp4; in_range_integer(i, tmp4, tmp5, tmp6); i += tmp5) {",
                             "tmp3 = get_memory_state();",
                             "tmp2 = checked_integer_add(tmp2, 1);",
                             "restore_memory_state(tmp3);",
                             "if (tmp5" + guard + "tmp5 : i < (-2147483647 - 1) - tmp5) break;",
                             "}",
                             "} /* end for*/\n",
                             "alloc_real_array(&tmp7, 1, tmp2);",
                             "tmp8 = 0;",
                             "tmp10 = 1; tmp11 = (1); tmp12 = (modelica_integer)tmp1;",
                             "{\n  modelica_integer i;\n",
                             "for (i = tmp10; in_range_integer(i, tmp10, tmp11, tmp12); i += tmp11) {",
                             "tmp9 = get_memory_state();",
                             "tmp8 = tmp8 + 1;",
                             "(*real_array_element_addr1(&tmp7, 1, tmp8)) = y;",
                             "restore_memory_state(tmp9);",
                             "if (tmp11" + guard + "tmp11 : i < (-2147483647 - 1) - tmp11) break;",
                             "}",
                             "} /* end for*/\n"}));
  EXPECT_EQ(decls(r)[6], "real_array tmp7;");
  // Elements that are vectors of unknown size: the first one is measured,
  // every one checked against it and copied into its row.
  const DAE::Exp v = cr("v", tArr(tReal(), {std::nullopt}));
  // With vectors as elements the result has two dimensions: tmp2 is the number of passes and tmp3
  // the measured length, which the allocation uses as rows and columns.
  const Lines rows = stmts(generateExpression(REDUCTION{path("array"), v, "i", range}, 1, funContext));
  auto has = [&](const std::string& line) { return std::find(rows.begin(), rows.end(), line) != rows.end(); };
  EXPECT_TRUE(has("tmp3 = size_of_dimension_real_array(v, 1);"));
  EXPECT_TRUE(has("alloc_real_array(&tmp8, 2, tmp2, tmp3);"));
  EXPECT_TRUE(has("if (size_of_dimension_real_array(v, 1) != tmp3) modelica_runtime_error(\"array constructor elements "
                  "differ in size\");"));
  // The target is computed directly in the array's data. tmp10 counts the passes from 1 and tmp9
  // is the number of values in a row, so the first pass writes at offset 0 and the second right
  // after it.
  EXPECT_TRUE(has("copy_real_array_data_mem(&v, data_of_real_array(&tmp8) + (size_t)(tmp10 - 1) * tmp9);"));
  // String elements would point into memory the loop gives back.
  ErrorQueue::resetState();
  EXPECT_THROW(generateExpression(REDUCTION{path("array"), cr("s", ET_STRING{}), "i", range}, 1, funContext), Failure);
}

// Nested subscripts of a matrix by the iterators of an array constructor.
TEST_F(CodegenTest, NestedSubscriptsOfAComponentReference) {
  const DAE::Exp m = cr("m", tArr(tReal(), {std::nullopt, std::nullopt}));
  // row is m[i], a vector. One subscript uses up the first dimension of m, so dimension 1 of row
  // is dimension 2 of m.
  const DAE::Exp row = ASUB{m, {cr("i", tInt())}};
  auto s = generateExpression(SIZE{row, ic(1)}, 0, funContext);
  EXPECT_EQ(stmts(s), (Lines{"tmp0 = size_of_dimension_real_array(m,2);"}));
  // When the dimension is a variable, the shift by one cannot be done during translation and is
  // written as k + 1 into the code. The name d hides the helper d() for the rest of this test.
  auto d = generateExpression(SIZE{row, cr("k", tInt())}, 0, funContext);
  EXPECT_EQ(stmts(d), (Lines{"tmp0 = size_of_dimension_real_array(m,((modelica_integer)k + 1));"}));
  // The two nested subscripts are joined into one element access, which needs no temporary for the
  // row and copies nothing.
  auto e = generateExpression(ASUB{row, {cr("j", tInt())}}, 0, funContext);
  EXPECT_EQ(std::get<1>(e), "(*real_array_element_addr2(&m, 2, (modelica_integer)i, (modelica_integer)j))");
  EXPECT_TRUE(stmts(e).empty());
}

TEST_F(CodegenTest, IncludesAndAnEmptyFunctionsFile) {
  // The return type is stated so that the modification becomes the general ElementArg that the
  // annotation's list holds.
  auto arg = [](const std::string& name, Absyn::Exp value) -> Absyn::ElementArg {
    return Absyn::MODIFICATION{false, Absyn::Each::NON_EACH, Absyn::CREF_IDENT{name, {}},
                               Absyn::CLASSMOD{{}, std::move(value)}, std::nullopt};
  };
  const Absyn::Annotation ann{{arg("Library", Absyn::STRING{"m"}), arg("Include", Absyn::STRING{"#include \\\"ext.h\\\""})}};
  // The quotes arrive with backslashes, as they are written in the model, and have to be plain in
  // the C line. A library name is turned into the linker's form, -lm.
  EXPECT_EQ(generateExtFunctionIncludes(ann),
            (std::pair<Lines, Lines>{Lines{"#include \"ext.h\""}, Lines{"-lm"}}));
  EXPECT_EQ(generateExtFunctionIncludes(std::nullopt), (std::pair<Lines, Lines>{}));
  // An Include that is not a String is passed over and gives the same empty result as no
  // annotation, without a failure.
  const Absyn::Annotation odd{{arg("Include", Absyn::INTEGER{1})}};
  EXPECT_EQ(generateExtFunctionIncludes(odd), (std::pair<Lines, Lines>{}));
  PrintBuffer::clear();
  // A list without functions still prints the frame around the include section, so the file
  // written from it is valid C and C++.
  EXPECT_TRUE(generateFunctions(DAElist{{var("x", VarDirection::INPUT, realT())}, DAEUtil::avlTreeNew()}, {}).empty());
  EXPECT_EQ(PrintBuffer::contents(), "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n#ifdef __cplusplus\n}\n#endif\n");
}

TEST_F(CodegenTest, ExternalWrappersDeclareTheirProtectedVariables) {
  // function f input Real x; output Real y; protected Real w[2];
  // external "C" y = g(x, w);
  const Absyn::Path f = Absyn::IDENT{"f"};
  // w is neither input nor output. It serves as work space for the routine, so the wrapper has to
  // declare and allocate it itself.
  const std::vector<Element> body{var("x", VarDirection::INPUT, realT()), var("y", VarDirection::OUTPUT, realT()),
                                  var("w", VarDirection::BIDIR, realT(), {ix(2)})};
  const ExternalDecl decl{"g",
                          {EXTARG{id("x"), attrs(Absyn::Direction::INPUT), realT()},
                           EXTARG{id("w"), attrs(Absyn::Direction::BIDIR), arrT(realT(), 2)}},
                          EXTARG{id("y"), attrs(Absyn::Direction::OUTPUT), realT()}, "C", std::nullopt};
  const Types::Type ft{Types::T_FUNCTION{{{"x", realT()}}, realT(), InlineType::NO_INLINE}, f};
  auto fns = generateFunction(FUNCTION{f, {FUNCTION_EXT{body, decl}}, ft, false, InlineType::NO_INLINE,
                                       emptyElementSource},
                              {})
                 .first;
  ASSERT_EQ(fns.size(), 3u);
  // The prototype has the two arguments of the call, and w is a plain pointer because its
  // direction lets the routine write to it.
  EXPECT_EQ(fns[0].as<C_EXTERNAL>().argumentDecls, (Lines{"double x", "double* w"}));
  const C_DEFINITION& wrapper = d(fns[2]);
  EXPECT_EQ(wrapper.name, "_f");
  EXPECT_EQ(wrapper.variableDecls, (Lines{"f_rettype out;", "real_array w; /* [2] */", "double x_ext;", "double y_ext;"}));
  EXPECT_EQ(wrapper.initLines, (Lines{"alloc_real_array(&w, 1, 2);"}));
  // The array w is passed by its data pointer without an _ext copy and is not read back, as it is
  // no output. Just the scalars x and y go through converted variables.
  EXPECT_EQ(wrapper.statementLines,
            (Lines{"x_ext = (double)x;", "y_ext = g(x_ext, data_of_real_array(&(w)));", "out.targ1 = (modelica_real)y_ext;"}));
  EXPECT_EQ(wrapper.cleanupLines, (Lines{"return out;"}));
  const C_DEFINITION& rcw = d(fns[1]);
  EXPECT_EQ(rcw.name, "in_f");
  // The outer wrapper makes its own w as well, since it calls the routine directly. A failed read
  // of an argument returns 1 before the memory state is saved or anything is allocated.
  EXPECT_EQ(rcw.initLines, (Lines{"if(read_modelica_real(&inArgs, &x)) return 1;", "tmp1 = get_memory_state();",
                                  "alloc_real_array(&w, 1, 2);"}));
}
