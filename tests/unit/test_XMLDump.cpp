// The XML export of an equation system: the element writers and their
// escaping, the infix text of attribute values, the MathML forms, the
// equation, variable, function and solving-information sections, and the
// document of an empty system, on hand-built systems.
#include "interactive/XMLDump.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ExpTestTrees.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace {

using namespace exptest;
using DAELow::Equation;
using DAELow::Var;

// What the writer appends to an empty print buffer.
std::string written(const std::function<void()>& writer) {
  // Clears first because a writer that failed earlier can leave partial text behind, and clears
  // again so the next reader starts from an empty buffer. If the writer throws, the second clear
  // is not reached; the failure tests therefore call the writers directly and inspect the buffer
  // themselves.
  PrintBuffer::clear();
  writer();
  std::string out = PrintBuffer::contents();
  PrintBuffer::clear();
  return out;
}

// The flags are expressions, not C++ booleans, so tests can also pass something that is no
// constant, such as cr("flag"), and check how each writer reacts.
const DAE::Exp on = BCONST{true};
const DAE::Exp off = BCONST{false};
// The wrapper that dumpExp puts around a formula. dumpExp2 writes the bare form, so its expected
// texts leave this out, except where the form itself contains a wrapped part.
const std::string mathOpen = "\n<MathML>\n<math xmlns=\"http://www.w3.org/1998/Math/MathML\">";
const std::string mathClose = "\n</math>\n</MathML>";

// A Real variable with no binding, no attributes and index -1. The name is passed twice, and the
// second copy is what the export shows as origName. Tests that need an index set it afterwards.
Var var(const std::string& n, DAELow::VarKind kind = DAELow::VARIABLE{}) {
  return Var{id(n), kind, DAE::VarDirection::BIDIR, DAELow::REAL{}, std::nullopt, std::nullopt, {}, -1, id(n),
             DAE::emptyElementSource, std::nullopt, SharedOptional<SCode::Comment>{}, DAE::Flow::NON_CONNECTOR,
             DAE::Stream::NON_STREAM_CONNECTOR};
}

// Moves both sides into a plain equation with the empty source, so the expected texts depend on
// the two expressions alone.
Equation eqn(DAE::Exp l, DAE::Exp r) { return DAELow::EQUATION{std::move(l), std::move(r), DAE::emptyElementSource}; }

// Builds a new system with every section empty. Tests then fill just the sections they check, so
// the counts in their expected documents come only from what they added.
DAELow::DAELow emptySystem() {
  return DAELow::DAELow{DAELow::emptyVars(),      DAELow::emptyVars(),      DAELow::emptyVars(),
                        DAELow::listEquation({}), DAELow::listEquation({}), DAELow::listEquation({}),
                        Array<DAELow::MultiDimEquation>(), Array<Algorithm::Algorithm>(), DAELow::EventInfo{}, {}};
}

class XMLDumpTest : public FreshState {};

TEST_F(XMLDumpTest, ElementWritersKeepTheLayoutAndSkipEmptyArguments) {
  struct Case {
    std::function<void()> writer;
    std::string expected;
  };
  // An empty tag name, attribute value or content suppresses the whole element, as the first rows
  // show. Two writers differ: dumpStrMathMLNumber with an empty text still writes a cn element
  // holding two spaces, and dumpComment still writes its marks. Line breaks belong to the layout:
  // each tag begins with one, and no element ends with one. The separator is written only between
  // members, so one member gives "a" and two give "a,b".
  const std::vector<Case> cases = {
      {[] { XMLDump::dumpStrOpenTag(""); }, ""},
      {[] { XMLDump::dumpStrCloseTag(""); }, ""},
      {[] { XMLDump::dumpStrVoidTag(""); }, ""},
      {[] { XMLDump::dumpStrVoidTag("true"); }, "\n<true/>"},
      {[] { XMLDump::dumpStrOpenTagAttr("variables", "dimension", "3"); }, "\n<variables dimension=\"3\">"},
      {[] { XMLDump::dumpStrOpenTagAttr("variables", "dimension", ""); }, ""},
      {[] { XMLDump::dumpStrTagAttrNoChild("involvedEquation", "equationId", "4"); },
       "\n<involvedEquation equationId=\"4\" />"},
      {[] { XMLDump::dumpStrTagContent("element", ""); }, ""},
      {[] { XMLDump::dumpStrMathMLNumber(""); }, "\n<cn>  \n</cn>"},
      {[] { XMLDump::dumpStrMathMLNumberAttr("1.5", "type", "real"); }, "\n<cn type=\"real\"> 1.5 \n</cn>"},
      {[] { XMLDump::dumpComment(""); }, "<!---->"},
      {[] { XMLDump::dumpLstInt({3, -1}, "element"); }, "\n<element>\n3\n</element>\n<element>\n-1\n</element>"},
      {[] { XMLDump::dumpLstInt({3}, ""); }, ""},
      {[] { XMLDump::dumpLstIntAttr({}, "outer", "inner"); }, ""},
      {[] { XMLDump::dumpMatrixIntegerRow({1, 2}); }, "\n<ci>1\n</ci>\n<ci>2\n</ci>"},
      {[] { XMLDump::dumpListSeparator(std::vector<std::string>{"a"}, XMLDump::appendRaw, ","); }, "a"},
      {[] { XMLDump::dumpListSeparator(std::vector<std::string>{"a", "b"}, XMLDump::appendRaw, ","); }, "a,b"},
      {[] { XMLDump::dumpListSeparator(std::vector<std::string>{}, XMLDump::appendRaw, ","); }, ""},
  };
  // The index goes into the message because the writers are closures and a failing row could not
  // be recognised otherwise.
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(written(cases[i].writer), cases[i].expected) << "case " << i;
}

TEST_F(XMLDumpTest, TextsAreEscapedOnceAsTheyAreWritten) {
  // Attribute values are delimited by double quotes, so those are escaped and the apostrophes
  // stay. Newline, tab and carriage return become character references, because an XML parser
  // would otherwise normalise them to spaces when reading the attribute.
  EXPECT_EQ(written([] { XMLDump::dumpStrOpenTagAttr("a", "string", "x < \"y\" & 'z'\n\tend\r"); }),
            "\n<a string=\"x &lt; &quot;y&quot; &amp; 'z'&#10;&#9;end&#13;\">");
  // Element content needs less: <, > and & are escaped, while double quotes and the newline stay
  // as they are. The second newline before the closing tag is the one the tag itself writes.
  EXPECT_EQ(written([] { XMLDump::dumpStrTagContent("e", "a<b && c>d \"q\"\n"); }),
            "\n<e>\na&lt;b &amp;&amp; c&gt;d \"q\"\n\n</e>");
  // The quoted name keeps its apostrophes and only the < after it changes; the spaces around the
  // text belong to the writer's layout.
  EXPECT_EQ(written([] { XMLDump::dumpStrMathMLVariable("'q v'<"); }), "\n<ci> 'q v'&lt; \n</ci>");
  // An entity already in a text is a text like any other.
  EXPECT_EQ(XMLDump::escapeText("&lt;"), "&amp;lt;");
  // A text with nothing to escape must come back unchanged.
  EXPECT_EQ(XMLDump::escapeAttribute("plain text"), "plain text");
}

TEST_F(XMLDumpTest, InfixTextOfAttributeValues) {
  const DAE::Exp a = cr("a"), b = cr("b"), c = cr("c"), x = cr("x");
  const DAE::Exp size = SIZE{a, ic(1)};
  // A two by two matrix, each entry paired with a boolean. It prints as nested braces, row by row:
  // {{1,2},{3,4}}.
  const DAE::Exp matrix = MATRIX{ET_OTHER{}, 2, {{{ic(1), true}, {ic(2), true}}, {{ic(3), true}, {ic(4), true}}}};
  struct Case {
    DAE::Exp exp;
    std::string xml;
    std::string script;
  };
  // The two columns differ only for string constants: bare in the XML form and in single quotes in
  // the script form, also inside an array. A string inside a matrix has double quotes in both. The
  // rows also fix where parentheses appear: (a < b) == c prints without them, a == (b < c) keeps
  // them, and likewise a - b - c against a - (b - c). size gets them as an operand but not when it
  // stands alone.
  const std::vector<Case> cases = {
      {rel(a, LESS{ET_REAL{}}, b), "a < b", "a < b"},
      {rel(a, NEQUAL{ET_REAL{}}, b), "a <> b", "a <> b"},
      {rel(a, LESS{ET_REAL{}}, LBINARY{b, AND{}, c}),
       "a < (b AND c)", "a < (b AND c)"},
      {rel(rel(a, LESS{ET_REAL{}}, b), EQUAL{ET_BOOL{}}, c), "a < b == c", "a < b == c"},
      {rel(a, EQUAL{ET_BOOL{}}, rel(b, LESS{ET_REAL{}}, c)), "a == (b < c)", "a == (b < c)"},
      {rel(x, LESS{ET_REAL{}}, IFEXP{c, ic(1), ic(2)}), "x < (if c then 1 else 2)", "x < (if c then 1 else 2)"},
      {sc("abc"), "abc", "'abc'"},
      {sc(""), "", "''"},
      {sc("it's"), "it's", "'it's'"},
      {neg(neg(x)), "--x", "--x"},
      {mul(add(a, b), c), "(a + b) * c", "(a + b) * c"},
      {sub(a, sub(b, c)), "a - (b - c)", "a - (b - c)"},
      {sub(sub(a, b), c), "a - b - c", "a - b - c"},
      {add(x, size), "x + (size(a,1))", "x + (size(a,1))"},
      {size, "size(a,1)", "size(a,1)"},
      {ASUB{a, {cr("i")}}, "a[i]", "a[i]"},
      {ASUB{a, {cr("i"), cr("j")}}, "#UNKNOWN EXPRESSION# ----eee ", "#UNKNOWN EXPRESSION# ----eee "},
      {add(a, ASUB{a, {cr("i"), cr("j")}}), "a + #UNKNOWN EXPRESSION# ----eee ", "a + #UNKNOWN EXPRESSION# ----eee "},
      {ASUB{add(a, b), {ic(1)}}, "(a + b)[1]", "(a + b)[1]"},
      {RANGE{ET_INT{}, ic(1), ic(2), ic(10)}, "1:2:10", "1:2:10"},
      {RANGE{ET_INT{}, ic(1), std::nullopt, cr("n")}, "1:n", "1:n"},
      {IFEXP{c, ic(1), ic(2)}, "if c then 1 else 2", "if c then 1 else 2"},
      {CAST{ET_REAL{}, ic(3)}, "3.0", "3.0"},
      {CAST{ET_REAL{}, neg(ic(3))}, "-3.0", "-3.0"},
      {CAST{ET_REAL{}, cr("n")}, "Real(n)", "Real(n)"},
      {CAST{ET_INT{}, cr("n")}, "CAST(INT, n)", "CAST(INT, n)"},
      {call("f", {x, ic(2)}), "f(x,2)", "f(x,2)"},
      {arr({ic(1), ic(2), ic(3)}), "{1,2,3}", "{1,2,3}"},
      {arr({sc("s")}), "{s}", "{'s'}"},
      {matrix, "{{1,2},{3,4}}", "{{1,2},{3,4}}"},
      {MATRIX{ET_OTHER{}, 1, {{{sc("s"), true}}}}, "{{\"s\"}}", "{{\"s\"}}"},
      {REDUCTION{path("sum"), x, "i", RANGE{ET_INT{}, ic(1), std::nullopt, ic(3)}}, "<reduction>sum(x for i in 1:3)",
       "<reduction>sum(x for i in 1:3)"},
      {PARTEVALFUNCTION{path("f"), {}, ET_OTHER{}}, "#UNKNOWN EXPRESSION# ----eee ", "#UNKNOWN EXPRESSION# ----eee "},
      {add(a, META_OPTION{std::nullopt}), "a + (#UNKNOWN EXPRESSION# ----eee )",
       "a + (#UNKNOWN EXPRESSION# ----eee )"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // printExpStr is checked against the XML column, and printExpText with the SCRIPT form against
    // the other. Neither result is escaped yet: the first row expects a plain < here.
    EXPECT_EQ(XMLDump::printExpStr(cases[i].exp), cases[i].xml) << "case " << i;
    EXPECT_EQ(XMLDump::printExpText(cases[i].exp, XMLDump::TextForm::SCRIPT), cases[i].script) << "case " << i;
  }
  // In the document the relation's symbol is escaped once.
  EXPECT_EQ(written([&] { XMLDump::dumpOptExp(rel(a, LESS{ET_REAL{}}, b), "minValue", off); }),
            "\n<minValue string=\"a &lt; b\">\n</minValue>");
  // Has to come after the table, whose cast rows expect 3.0 and Real(n). With this flag set the
  // same casts to Real print as their bare operand, 3 and n.
  flags({"+m"});
  EXPECT_EQ(XMLDump::printExpStr(CAST{ET_REAL{}, ic(3)}), "3");
  EXPECT_EQ(XMLDump::printExpStr(CAST{ET_REAL{}, cr("n")}), "n");
}

TEST_F(XMLDumpTest, MathMLForms) {
  const DAE::Exp x = cr("x"), y = cr("y");
  // The spaces inside the element are part of the expected text: a variable is written as a space,
  // its name, a space and a line break before the closing tag.
  const std::string ciX = "\n<ci> x \n</ci>", ciY = "\n<ci> y \n</ci>";
  struct Case {
    DAE::Exp exp;
    std::string expected;
  };
  // Rows worth knowing before a change: log10 becomes the log element and log becomes ln. A
  // conditional writes the value before its condition, so a comes ahead of c in the piece. An
  // array wraps its members in their own math element inside the vector, a tuple does not. An
  // expression without a form leaves an XML comment, but END writes plain "end" and a size without
  // a dimension writes nothing.
  const std::vector<Case> cases = {
      {add(x, ic(1)), "\n<apply>\n<plus/>" + ciX + "\n<cn type=\"integer\"> 1 \n</cn>\n</apply>"},
      {call("der", {x}), "\n<apply>\n<diff/>" + ciX + "\n</apply>"},
      {call("log10", {x}), "\n<apply>\n<log/>" + ciX + "\n</apply>"},
      {call("log", {x}), "\n<apply>\n<ln/>" + ciX + "\n</apply>"},
      {call("sin", {x}), "\n<apply>\n<sin/>" + ciX + "\n</apply>"},
      {CALL{Absyn::QUALIFIED{"M", path("asin")}, {x}, false, false, ET_REAL{}, InlineType::NO_INLINE},
       "\n<apply>\n<M.asin/>" + ciX + "\n</apply>"},
      // A name that cannot be an element name is the "ci" of its text.
      {call("'f g'", {x, y}), "\n<apply>\n<ci> 'f g' \n</ci>" + ciX + ciY + "\n</apply>"},
      {CALL{Absyn::QUALIFIED{"P", path("'a<b'")}, {x}, false, false, ET_REAL{}, InlineType::NO_INLINE},
       "\n<apply>\n<ci> P.'a&lt;b' \n</ci>" + ciX + "\n</apply>"},
      {call("'f'", {}), "\n<apply>\n<ci> 'f' \n</ci>\n</apply>"},
      {call("_f2", {}), "\n<apply>\n<_f2/>\n</apply>"},
      {call("atan2", {y, x}),
       "\n<apply>\n<mo>atan2\n</mo>\n<mo>(\n</mo>" + ciY + ciX +
           "<!--atan2 is not a MathML element it could be possible to use arg in future-->\n<mo>)\n</mo>\n</apply>"},
      {bc(true), "\n<apply>\n<true/>\n</apply>"},
      {rc(2.5), "\n<cn type=\"real\"> 2.5 \n</cn>"},
      {sc("a<b"), "\n<cn type=\"constant\"> a&lt;b \n</cn>"},
      {UNARY{UPLUS{ET_REAL{}}, x}, "\n<apply>" + ciX + "\n</apply>"},
      {neg(x), "\n<apply>\n<minus/>" + ciX + "\n</apply>"},
      {rel(x, LESS{ET_REAL{}}, rc(0.5)), "\n<apply>\n<lt/>" + ciX + "\n<cn type=\"real\"> 0.5 \n</cn>\n</apply>"},
      {IFEXP{cr("c"), cr("a"), cr("b")},
       "\n<apply>\n<piecewise>\n<piece>\n<ci> a \n</ci>\n<ci> c \n</ci>\n</piece>\n<otherwise>\n<ci> b \n</ci>"
       "\n</otherwise>\n</piecewise>\n</apply>"},
      {RANGE{ET_INT{}, ic(1), std::nullopt, ic(3)},
       "\n<apply>\n<interval>\n<cn type=\"integer\"> 1 \n</cn>\n<cn type=\"integer\"> 3 \n</cn>\n</interval>\n</apply>"},
      {MATRIX{ET_OTHER{}, 0, {}}, "\n<apply>\n<matrix>\n<matrixrow>\n</matrixrow>\n</matrix>\n</apply>"},
      {MATRIX{ET_OTHER{}, 2, {{{x, true}}, {{y, true}}}},
       "\n<apply>\n<matrix>\n<matrixrow>" + ciX + "\n</matrixrow>\n<matrixrow>" + ciY +
           "\n</matrixrow>\n</matrix>\n</apply>"},
      {arr({x}), "\n<apply>\n<transpose/>\n<apply>\n<vector>" + mathOpen + ciX + mathClose +
                     "\n</vector>\n</apply>\n</apply>"},
      {TUPLE{{x}}, "\n<apply>\n<transpose/>\n<apply>\n<vector>" + ciX + "\n</vector>\n</apply>\n</apply>"},
      {CAST{ET_REAL{}, ic(3)}, "\n<cn type=\"real\"> 3.0 \n</cn>"},
      {CAST{ET_REAL{}, neg(ic(3))}, "\n<apply>\n<minus/>\n<cn type=\"real\"> 3.0 \n</cn>\n</apply>"},
      {CAST{ET_INT{}, x},
       "\n<apply>\n<mo>(\n</mo>\n<mo>CAST as INT\n</mo>" + ciX +
           "<!--CAST operator is not supported by MathML standard.-->\n<mo>)\n</mo>\n</apply>"},
      {ASUB{x, {ic(2)}}, "\n<apply>\n<selector/>" + ciX + "\n<cn type=\"integer\"> 2 \n</cn>\n</apply>"},
      {ASUB{x, {ic(1), ic(2)}}, "<!--UNKNOWN EXPRESSION-->"},
      {bin(x, MUL_ARR{ET_REAL{}}, y), "<!--UNKNOWN EXPRESSION-->"},
      {END{}, "end"},
      {SIZE{x, std::nullopt}, ""},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(written([&] { XMLDump::dumpExp2(cases[i].exp); }), cases[i].expected) << "case " << i;
  // dumpExp writes only when the flag is the constant true. A flag that is no constant counts as
  // off here and does not fail, unlike the flag of dumpEquation.
  EXPECT_EQ(written([&] { XMLDump::dumpExp(x, off); }), "");
  EXPECT_EQ(written([&] { XMLDump::dumpExp(x, cr("flag")); }), "");
  EXPECT_EQ(written([&] { XMLDump::dumpExp(x, on); }), mathOpen + ciX + mathClose);
  // Set last, since the rows above expect the cast of 3 to be written as the real 3.0. With the
  // flag the cast disappears and the operand keeps its integer type.
  flags({"+m"});
  EXPECT_EQ(written([] { XMLDump::dumpExp2(CAST{ET_REAL{}, ic(3)}); }), "\n<cn type=\"integer\"> 3 \n</cn>");
}

TEST_F(XMLDumpTest, EquationElementsInNormalAndResidualForm) {
  const DAE::Exp x = cr("x"), y = cr("y");
  // Solved and when equations store a reference on the left where the other kinds hold
  // expressions, so x is passed as id("x") and not as cr("x").
  const Equation solved = DAELow::SOLVED_EQUATION{id("x"), y, DAE::emptyElementSource};
  const Equation when = DAELow::WHEN_EQUATION{
      DAELow::WhenEquation(DAELow::WHEN_EQ{2, id("x"), y, std::nullopt}), DAE::emptyElementSource};
  const Equation residual = DAELow::RESIDUAL_EQUATION{y, DAE::emptyElementSource};
  // The 2 is the index the equation carries. It must show up both in algorithmId and in the name
  // algorithm_ref_2, while the element's own id comes from the caller.
  const Equation algorithm = DAELow::ALGORITHM{2, {x}, {y}, DAE::emptyElementSource};
  const Equation array = DAELow::ARRAY_EQUATION{0, {x, y}, DAE::emptyElementSource};
  // In residual form the MathML states x - y equivalent to 0, with the zero written as the real
  // 0.0. A residual equation in the normal form writes an untyped 0 instead, which is why its row
  // spells the number out.
  const std::string minusXY = "\n<apply>\n<minus/>\n<ci> x \n</ci>\n<ci> y \n</ci>\n</apply>";
  const std::string zero = "\n<cn type=\"real\"> 0.0 \n</cn>";
  const std::string eqHead = mathOpen + "\n<apply>\n<equivalent/>";
  const std::string eqTail = "\n</apply>" + mathClose;
  struct Case {
    Equation eq;
    bool residual;
    bool mathML;
    std::string expected;
  };
  // Shared by two rows, one normal with MathML on and one residual with it off: neither setting
  // changes what is written for an algorithm.
  const std::string algorithmText =
      "\n<algorithm id=\"5\">\n<algorithmId>\n2\n</algorithmId>\n<anchor algorithmName=\"algorithm_ref_2\" />"
      "\n</algorithm>";
  // The id 5 is the caller's and the arrayOfEquationsId 0 is the equation's own index. The member
  // expressions are written twice, once as arrayEquation elements and once in the list of involved
  // variables. The line break before the closing tag appears only after the last variable.
  const std::string arrayText =
      "\n<arrayOfEquations id=\"5\">\n<arrayEquationList dimension=\"2\">\n<arrayEquation string=\"x\">"
      "\n</arrayEquation>\n<arrayEquation string=\"y\">\n</arrayEquation>\n</arrayEquationList>"
      "\n<additionalInfo arrayOfEquationsId=\"0\">\n<involvedVariables>\n<variable>x</variable>\n<variable>y"
      "\n</variable>\n</involvedVariables>\n</additionalInfo>\n</arrayOfEquations>";
  // Whitespace is compared exactly and is not uniform: the residual of x = y reads "x - ( y ) = 0"
  // without MathML and "x - ( y) = 0" with it, and the solved form goes from "x - (y) := 0" to "x
  // - ( y ) := 0". A change to one branch of a writer must keep the spacing of the other. The last
  // row shows that an empty array equation leaves out arrayEquationList but still writes one empty
  // variable element.
  const std::vector<Case> cases = {
      {eqn(x, add(y, ic(1))), false, false, "\n<equation id=\"5\">x = y + 1\n</equation>"},
      {eqn(rel(x, LESS{ET_REAL{}}, rc(0.5)), bc(true)), false, false,
       "\n<equation id=\"5\">x &lt; 0.5 = true\n</equation>"},
      {eqn(x, y), false, true,
       "\n<equation id=\"5\">x = y" + eqHead + "\n<ci> x \n</ci>\n<ci> y \n</ci>" + eqTail + "\n</equation>"},
      {eqn(x, y), true, false, "\n<equation id=\"5\">x - ( y ) = 0\n</equation>"},
      {eqn(x, y), true, true, "\n<equation id=\"5\">x - ( y) = 0" + eqHead + minusXY + zero + eqTail + "\n</equation>"},
      {solved, false, false, "\n<solvedEquation id=\"5\">x := y\n</solvedEquation>"},
      {solved, true, false, "\n<solvedEquation id=\"5\">x - (y) := 0\n</solvedEquation>"},
      {solved, true, true,
       "\n<solvedEquation id=\"5\">x - ( y ) := 0" + eqHead + minusXY + zero + eqTail + "\n</solvedEquation>"},
      {when, false, false,
       "\n<whenEquation id=\"5\">x := y\n<whenEquationId>\n2\n</whenEquationId>\n</whenEquation>"},
      {when, true, false,
       "\n<whenEquation id=\"5\">x - (y) := 0\n<whenEquationId>\n2\n</whenEquationId>\n</whenEquation>"},
      {residual, false, true,
       "\n<residualEquation id=\"5\">y = 0" + eqHead + "\n<ci> y \n</ci>\n<cn> 0 \n</cn>" + eqTail +
           "\n</residualEquation>"},
      {residual, true, false, "\n<residualEquation id=\"5\">y = 0\n</residualEquation>"},
      {algorithm, false, true, algorithmText},
      {algorithm, true, false, algorithmText},
      {array, false, false, arrayText},
      {array, true, false, arrayText},
      {DAELow::ARRAY_EQUATION{3, {}, DAE::emptyElementSource}, false, false,
       "\n<arrayOfEquations id=\"5\">\n<additionalInfo arrayOfEquationsId=\"3\">\n<involvedVariables>\n<variable>"
       "\n</variable>\n</involvedVariables>\n</additionalInfo>\n</arrayOfEquations>"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Turns the readable boolean of the row into the constant expression the writers take.
    const DAE::Exp& m = c.mathML ? on : off;
    EXPECT_EQ(written([&] {
                // Both writers get the same id, so a difference between the normal and the
                // residual row of one equation comes from the form alone.
                if (c.residual)
                  XMLDump::dumpResidual(c.eq, "5", m);
                else
                  XMLDump::dumpEquation(c.eq, "5", m);
              }),
              c.expected)
        << "case " << i;
  }
  // A flag that is no Boolean constant, and a complex equation, fail before
  // anything of the element is written.
  EXPECT_THROW(XMLDump::dumpEquation(eqn(x, y), "1", cr("flag")), Failure);
  // The last call to written left the buffer empty, so an empty buffer here means the failing call
  // added nothing.
  EXPECT_EQ(PrintBuffer::contents(), "");
  const Equation complex = DAELow::COMPLEX_EQUATION{-1, x, y, DAE::emptyElementSource};
  PrintBuffer::clear();
  // Fails at the second member. By then the opening tag, whose dimension counts both equations,
  // and the whole first equation are in the buffer, and no closing tag follows. A caller that
  // catches the failure is left with this partial text.
  EXPECT_THROW(XMLDump::dumpEqns({eqn(x, y), complex}, "equations", off, off), Failure);
  EXPECT_EQ(PrintBuffer::contents(), "\n<equations dimension=\"2\">\n<equation id=\"1\">x = y\n</equation>");
  // Removes the partial text, which was not collected through the helper that clears the buffer.
  PrintBuffer::clear();
}

TEST_F(XMLDumpTest, ListSectionsCountTheirMembersAndEmptyListsWriteNothing) {
  const DAE::Exp x = cr("x"), y = cr("y");
  // With no members the flag is not judged: cr("no flag") is no Boolean constant, yet nothing is
  // thrown.
  EXPECT_EQ(written([] { XMLDump::dumpEqns({}, "equations", BCONST{true}, cr("no flag")); }), "");
  EXPECT_EQ(written([] { XMLDump::dumpZeroCrossing({}, "zeroCrossingList", BCONST{true}); }), "");
  EXPECT_EQ(written([] { XMLDump::dumpArrayEqns({}, "arrayOfEquations", BCONST{true}, BCONST{true}); }), "");
  EXPECT_EQ(written([] { XMLDump::dumpAlgorithms({}); }), "");
  // The ids come from the position in the list and start at 1, not from anything stored in the
  // equations.
  EXPECT_EQ(written([&] { XMLDump::dumpEqns({eqn(x, y), eqn(y, x)}, "initialEquations", off, off); }),
            "\n<initialEquations dimension=\"2\">\n<equation id=\"1\">x = y\n</equation>\n<equation id=\"2\">y = x"
            "\n</equation>\n</initialEquations>");
  // One array equation with dimension list {2} and sides x and y. The residual flag is on below,
  // giving the text "x - (y) = 0" and a line break, which appears in the attribute as a character
  // reference.
  const DAELow::MultiDimEquation md{{2}, x, y, DAE::emptyElementSource};
  EXPECT_EQ(written([&] { XMLDump::dumpArrayEqns({md}, "arrayOfEquations", off, on); }),
            "\n<arrayOfEquations dimension=\"1\">\n<arrayEquation string=\"x - (y) = 0&#10;\">"
            "\n</arrayEquation>\n</arrayOfEquations>");
  // The list {1, 3} gives the equations the crossing involves, each written as an equationId. The
  // relation goes into an attribute, so its < is escaped.
  const DAELow::ZeroCrossing zc{rel(x, LESS{ET_REAL{}}, rc(0.5)), {1, 3}, {}};
  EXPECT_EQ(written([&] { XMLDump::dumpZeroCrossing({zc}, "zeroCrossingList", off); }),
            "\n<zeroCrossingList dimension=\"1\">\n<zeroCrossingElement string=\"x &lt; 0.5\">\n<involvedEquations>"
            "\n<equationId>\n1\n</equationId>\n<equationId>\n3\n</equationId>\n</involvedEquations>"
            "\n</zeroCrossingElement>\n</zeroCrossingList>");
  const Algorithm::Algorithm alg{{}};
  // Three equal algorithms, so their labels can differ only by position. Labels count from 0 here,
  // algorithm_ref_0 to algorithm_ref_2, although the equation ids count from 1.
  const std::string algs = written([&] { XMLDump::dumpAlgorithms({alg, alg, alg}); });
  // rfind with start position 0 matches only at the very beginning, so this is a prefix test. The
  // text of the algorithm body is left unchecked, and the full output is printed on failure.
  EXPECT_EQ(algs.rfind("\n<algorithms dimension=\"3\">\n<algorithm label=\"algorithm_ref_0\">algorithm\n", 0), 0u)
      << algs;
  EXPECT_NE(algs.find("\n</algorithm>\n<algorithm label=\"algorithm_ref_2\">"), std::string::npos) << algs;
}

TEST_F(XMLDumpTest, VariableStartTagsAndTheirChildren) {
  // The last argument is the comment. When it is empty the attribute is left out, not written as
  // an empty one. The tag stays open, so that children can follow and the caller has to close it.
  EXPECT_EQ(written([] {
              XMLDump::dumpVariable("1", "x", "continuous", "none", "Real", "4", "x", "false", "NonConnector",
                                    "NonStreamConnector", "");
            }),
            "\n<variable id=\"1\" name=\"x\" variability=\"continuous\" direction=\"none\" type=\"Real\" index=\"4\" "
            "origName=\"x\" fixed=\"false\" flow=\"NonConnector\" stream=\"NonStreamConnector\">");
  // Same call with a comment that needs escaping: its double quotes, & and < > are replaced, and
  // the apostrophes in the names and in "body's" stay.
  EXPECT_EQ(written([] {
              XMLDump::dumpVariable("1", "'q v'", "continuous", "none", "Real", "-1", "'q v'", "false",
                                    "NonConnector", "NonStreamConnector", "the body's \"speed\" & <more>");
            }),
            "\n<variable id=\"1\" name=\"'q v'\" variability=\"continuous\" direction=\"none\" type=\"Real\" "
            "index=\"-1\" origName=\"'q v'\" fixed=\"false\" flow=\"NonConnector\" stream=\"NonStreamConnector\" "
            "comment=\"the body's &quot;speed&quot; &amp; &lt;more&gt;\">");
  // The class path is joined with dots and appended to the kind, giving externalObject:A.B.
  EXPECT_EQ(XMLDump::dumpKind(DAELow::EXTOBJ{Absyn::QUALIFIED{"A", path("B")}}), "externalObject:A.B");
  EXPECT_EQ(XMLDump::dumpKind(DAELow::DUMMY_STATE{}), "continuousDummyState");
  // An enumeration without literals still prints its parentheses; with three, the separator stands
  // only between them.
  EXPECT_EQ(XMLDump::dumpTypeStr(DAELow::ENUMERATION{{}}), "enumeration()");
  EXPECT_EQ(XMLDump::dumpTypeStr(DAELow::ENUMERATION{{"a", "b", "c"}}), "enumeration(a, b, c)");
  EXPECT_EQ(XMLDump::dumpDirectionStr(DAE::VarDirection::INPUT), "input");
  EXPECT_EQ(XMLDump::dumpFlowStr(DAE::Flow::NON_FLOW), "NonFlow");
  EXPECT_EQ(XMLDump::dumpStreamStr(DAE::Stream::STREAM), "Stream");
  // No comment at all and a comment with both of its parts absent give the same empty text.
  EXPECT_EQ(XMLDump::unparseCommentOptionNoAnnotation({}), "");
  EXPECT_EQ(XMLDump::unparseCommentOptionNoAnnotation(SCode::Comment{std::nullopt, std::nullopt}), "");

  // Attributes and bindings.
  const DAE::VariableAttributes boolFixed =
      DAE::BOOL_ATTRIBUTES{std::nullopt, std::nullopt, bc(true), std::nullopt, std::nullopt, std::nullopt};
  // Only the one attribute that is set produces a child; the absent ones leave no empty elements.
  EXPECT_EQ(written([&] { XMLDump::dumpDAEVariableAttributes(boolFixed, "attributesValues", off); }),
            "\n<attributesValues>\n<fixed string=\"true\">\n</fixed>\n</attributesValues>");
  const DAE::VariableAttributes onlyProtected =
      DAE::BOOL_ATTRIBUTES{std::nullopt, std::nullopt, std::nullopt, bc(true), true, std::nullopt};
  // The two fields set here have no element in the export. The enclosing attributesValues must
  // then be missing as well, so the writer can't open it merely because an attribute record
  // exists.
  EXPECT_EQ(written([&] { XMLDump::dumpDAEVariableAttributes(onlyProtected, "attributesValues", off); }), "");
  DAE::REAL_ATTRIBUTES real{};
  // Sets the upper bound alone, so maxValue is expected and no minValue.
  real.minMax.second = rc(2.0);
  real.stateSelect = DAE::StateSelect::AVOID;
  // An empty string constant is a present value: it gives an initialValue element whose string is
  // empty. This differs from an absent start, which writes nothing. The expected order is state
  // selection, maximum, then initial value, whatever the order of assignment here.
  real.start = sc("");
  EXPECT_EQ(written([&] { XMLDump::dumpDAEVariableAttributes(DAE::VariableAttributes(real), "a", off); }),
            "\n<a>\n<stateSelect>\nAvoid\n</stateSelect>\n<maxValue string=\"2.0\">\n</maxValue>"
            "\n<initialValue string=\"\">\n</initialValue>\n</a>");
  // Expression and value are independent children. Both are given here, and the integer value 3 is
  // printed by the same kind of element as the expression p.
  EXPECT_EQ(written([&] { XMLDump::dumpBindValueExpression(cr("p"), Values::Value(Values::INTEGER{3}), off); }),
            "\n<bindValueExpression>\n<bindExpression string=\"p\">\n</bindExpression>\n<bindValue string=\"3\">"
            "\n</bindValue>\n</bindValueExpression>");
  // Only the value is present, so there is no bindExpression. With MathML on, the string appears
  // once in the attribute and once in the formula, escaped in both places.
  EXPECT_EQ(written([&] { XMLDump::dumpBindValueExpression(std::nullopt, Values::Value(Values::STRING{"a&b"}), on); }),
            "\n<bindValueExpression>\n<bindValue string=\"a&amp;b\">" + mathOpen +
                "\n<cn type=\"constant\"> a&amp;b \n</cn>" + mathClose + "\n</bindValue>\n</bindValueExpression>");
  // With neither part the outer element is left out too, even though MathML is asked for.
  EXPECT_EQ(written([] { XMLDump::dumpBindValueExpression(std::nullopt, std::nullopt, BCONST{true}); }), "");
}

TEST_F(XMLDumpTest, VariableSectionsNumberFromOneAndShowBucketsByPosition) {
  EXPECT_EQ(written([] {
              XMLDump::dumpVars({}, Array<DAELow::RefBucket>(), Array<DAELow::NameBucket>(), "orderedVariables",
                                BCONST{false});
            }),
            "");
  // Two variables that differ in kind and index. Neither carries attributes, yet the expected text
  // shows fixed="true" for the state y and "false" for x, so that value follows the kind when
  // nothing is set.
  Var x = var("x"), y = var("y", DAELow::STATE{});
  y.index = 3;
  // Without bucket 1 in use there is no additional information.
  const DAELow::Variables empty = DAELow::emptyVars();
  // Uses the bucket arrays of an empty variable set, which hold no entries, so the variables are
  // closed without further children.
  const std::string plain = written([&] {
    XMLDump::dumpVars({x, y}, empty.crefIdxLstArr, empty.strIdxLstArr, "knownVariables", off);
  });
  EXPECT_EQ(plain,
            "\n<knownVariables dimension=\"2\">\n<variablesList>"
            "\n<variable id=\"1\" name=\"x\" variability=\"continuous\" direction=\"none\" type=\"Real\" index=\"-1\" "
            "origName=\"x\" fixed=\"false\" flow=\"NonConnector\" stream=\"NonStreamConnector\">\n</variable>"
            "\n<variable id=\"2\" name=\"y\" variability=\"continuousState\" direction=\"none\" type=\"Real\" "
            "index=\"3\" origName=\"y\" fixed=\"true\" flow=\"NonConnector\" stream=\"NonStreamConnector\">"
            "\n</variable>\n</variablesList>\n</knownVariables>");
  // With bucket 1 in use every variable shows the buckets of its position,
  // and a position past the arrays shows an empty element.
  Array<DAELow::RefBucket> refs(1, DAELow::RefBucket{});
  // The entry is the reference a.b[1] with number 7. The expected element shows a.b, without the
  // subscript, and takes 7 as its id.
  refs.vec()[0].write().entries.push_back({qual("a", id("b", {ix(1)})), 7});
  Array<DAELow::NameBucket> names(1, DAELow::NameBucket{});
  // The name bucket holds plain text, so the < in "a.b<" tests the escaping of the second table.
  names.vec()[0].write().entries.push_back({"a.b<", 8});
  // Both arrays have one bucket for two variables: x at position 1 finds entries and y at position
  // 2 lies past the end.
  const std::string withBuckets = written([&] { XMLDump::dumpVars({x, y}, refs, names, "orderedVariables", off); });
  // Searching for the text up to the start tag of variable 2 ties the entries to variable 1. The
  // buckets are chosen by position in the list and not by name, since neither entry mentions x.
  EXPECT_NE(withBuckets.find("\n<additionalInfo>\n<hashTb>\n<element id=\"7\">a.b\n</element>\n</hashTb>"
                             "\n<hashTbOldVars>\n<element id=\"8\">a.b&lt;\n</element>\n</hashTbOldVars>"
                             "\n</additionalInfo>\n</variable>\n<variable id=\"2\""),
            std::string::npos)
      << withBuckets;
  // The second variable gets the empty element because bucket 1 is in use; its own missing bucket
  // does not leave the element out.
  EXPECT_NE(withBuckets.find("\n<additionalInfo>\n</additionalInfo>\n</variable>\n</variablesList>"), std::string::npos)
      << withBuckets;
}

TEST_F(XMLDumpTest, ExternalClassesAndFunctions) {
  EXPECT_EQ(written([] { XMLDump::dumpExtObjCls({}); }), "");
  EXPECT_EQ(written([] { XMLDump::dumpFunctions({}, {DAE::Element(DAE::ASSERT{bc(true), sc(""), DAE::emptyElementSource})}); }),
            "");
  // The names decide whether the section appears. Elements without names wrote nothing above,
  // while a name without elements leaves the functions tag with no child.
  EXPECT_EQ(written([] { XMLDump::dumpFunctions({path("f")}, {}); }), "\n<functions>\n</functions>");
  // An element that prints no text gives an empty implementation.
  const DAE::Element other = DAE::ASSERT{bc(true), sc(""), DAE::emptyElementSource};
  // Two names against three elements give exactly two functions, so names and elements are paired
  // by position and the surplus element is ignored.
  EXPECT_EQ(written([&] { XMLDump::dumpFunctions({path("f"), path("g")}, {other, other, other}); }),
            "\n<functions>\n<function name=\"f\" ModelicaImplementation=\"\"/>\n<function name=\"g\" "
            "ModelicaImplementation=\"\"/>\n</functions>");
  // The same element, which prints no text, fills both member places of the class. Nothing but a
  // blank line then stands between the extends clause and the end line, and the class name is
  // written with its full path A.B.
  const DAELow::ExternalObjectClass cls{Absyn::QUALIFIED{"A", path("B")}, other, other, DAE::emptyElementSource};
  EXPECT_EQ(written([&] { XMLDump::dumpExtObjCls({cls}); }),
            "\n<externalClassesList dimension=\"1\">\n<externalClass>class A.B\n  extends ExternalObject;\n\nend A.B;"
            "\n\n</externalClass>\n</externalClassesList>");
}

TEST_F(XMLDumpTest, SolvingInformationAsTheOptionsAsk) {
  // One variable x and one equation x = 1.0 form the smallest system that can be matched, so each
  // number in the solving information below is 1.
  DAELow::DAELow d = emptySystem();
  d.orderedVars = DAELow::addVar(var("x"), d.orderedVars);
  d.orderedEqs = DAELow::listEquation({eqn(cr("x"), rc(1.0))});
  EXPECT_EQ(written([&] { XMLDump::dumpSolvingInfo(off, off, d); }), "");
  EXPECT_THROW(XMLDump::dumpSolvingInfo(cr("flag"), off, d), Failure);
  // The second flag is judged before anything is written, although the first one already asks for
  // the incidence matrix. The empty buffer below holds for both failures.
  EXPECT_THROW(XMLDump::dumpSolvingInfo(on, cr("flag"), d), Failure);
  EXPECT_EQ(PrintBuffer::contents(), "");
  // The single row belongs to equation 1 and its entry to variable 1. The matrix always stands in
  // its own math element, with no MathML flag involved.
  const std::string matrix = mathOpen + "\n<matrix>\n<matrixrow>\n<ci>1\n</ci>\n</matrixrow>\n</matrix>" + mathClose;
  EXPECT_EQ(written([&] { XMLDump::dumpSolvingInfo(on, off, d); }),
            "\n<additionalInfo>\n<originalIncidenceMatrix>" + matrix +
                "\n</originalIncidenceMatrix>\n</additionalInfo>");
  // The second option adds solvingInfo after the matrix instead of replacing it. Variable 1 is
  // solved in equation 1, and that equation forms the only block.
  EXPECT_EQ(written([&] { XMLDump::dumpSolvingInfo(on, on, d); }),
            "\n<additionalInfo>\n<originalIncidenceMatrix>" + matrix +
                "\n</originalIncidenceMatrix>\n<solvingInfo>\n<matchingAlgorithm>"
                "\n<solvedIn variableId=\"1\" equationId=\"1\" />\n</matchingAlgorithm>\n<bltRepresentation>"
                "\n<bltBlock id=\"1\">\n<involvedEquation equationId=\"1\" />\n</bltBlock>\n</bltRepresentation>"
                "\n</solvingInfo>\n</additionalInfo>");
  // An empty matching and an empty list of components leave out their elements altogether.
  EXPECT_EQ(written([] { XMLDump::dumpMatching({}); }), "");
  EXPECT_EQ(written([] { XMLDump::dumpComponents({}); }), "");
  // A component without equations still counts: it gets the next block number and an element with
  // no child.
  EXPECT_EQ(written([] { XMLDump::dumpComponents({{}}); }),
            "\n<bltRepresentation>\n<bltBlock id=\"1\">\n</bltBlock>\n</bltRepresentation>");
}

TEST_F(XMLDumpTest, DocumentOfAnEmptySystem) {
  // Line break, tab and 46 spaces: the layout between the namespace attributes of the root
  // element, which is compared exactly.
  const std::string indent = "\n\t" + std::string(46, ' ');
  // The variables element is written even for an empty system, with dimension 0, unlike the single
  // list sections, which vanish when they have no members. Nothing stands for equations, functions
  // or solving information.
  EXPECT_EQ(written([] { XMLDump::dumpDAELow(emptySystem(), {}, {}, BCONST{false}, BCONST{false}, BCONST{false},
                                             BCONST{false}); }),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dae xmlns:p1=\"http://www.w3.org/1998/Math/MathML\"" + indent +
                "xmlns:xlink=\"http://www.w3.org/1999/xlink\"" + indent +
                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"" + indent +
                "xsi:noNamespaceSchemaLocation=\"dae.xsd\">\n<variables dimension=\"0\">\n</variables>\n</dae>");
  // A solving option that is no Boolean constant fails at the end: the
  // closing tag is missing.
  PrintBuffer::clear();
  EXPECT_THROW(XMLDump::dumpDAELow(emptySystem(), {}, {}, cr("flag"), off, off, off), Failure);
  EXPECT_EQ(PrintBuffer::contents().find("</dae>"), std::string::npos);
  EXPECT_NE(PrintBuffer::contents().find("\n</variables>"), std::string::npos);
}

TEST_F(XMLDumpTest, DocumentCountsEverySection) {
  // One ordered and two known variables with different counts, so a total of 3 can come only from
  // adding the sections, and swapped counts would be noticed.
  DAELow::DAELow d = emptySystem();
  d.orderedVars = DAELow::addVar(var("x"), d.orderedVars);
  d.knownVars = DAELow::addVar(var("p", DAELow::PARAM{}), d.knownVars);
  d.knownVars = DAELow::addVar(var("q", DAELow::PARAM{}), d.knownVars);
  d.orderedEqs = DAELow::listEquation({eqn(cr("x"), cr("p"))});
  // Both lists passed beside the system are empty and all options are off, which keeps functions,
  // MathML and solving information out of the document.
  const std::string doc = written([&] { XMLDump::dumpDAELow(d, {}, {}, off, off, off, off); });
  // The outer dimension is the sum over the variable sections, while each section inside gives its
  // own count.
  EXPECT_NE(doc.find("\n<variables dimension=\"3\">\n<orderedVariables dimension=\"1\">"), std::string::npos) << doc;
  EXPECT_NE(doc.find("\n</orderedVariables>\n<knownVariables dimension=\"2\">"), std::string::npos) << doc;
  // The searched text runs from the end of the variables to the closing root tag, so it also
  // proves that the equations come last and that no other section slips in.
  EXPECT_NE(doc.find("\n</variables>\n<equations dimension=\"1\">\n<equation id=\"1\">x = p\n</equation>"
                     "\n</equations>\n</dae>"),
            std::string::npos)
      << doc;
}

}  // namespace
