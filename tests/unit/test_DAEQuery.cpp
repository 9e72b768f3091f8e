// The matrix script of an equation system: the rows of the incidence
// matrix (states, derivatives, pre, conditional entries), the equation
// texts, the quoting of names and texts, the failure lines and the file.
#include "interactive/DAEQuery.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ExpTestTrees.hpp"
#include "base/PrintBuffer.hpp"

namespace {

using namespace exptest;
using DAELow::Equation;
using DAELow::Var;

// The name fills both reference fields, and everything besides name and kind has the same neutral
// value for each variable, so two variables of a system differ just in what the tests vary.
// Without a kind the variable is an ordinary one, neither state nor discrete.
Var var(const std::string& n, DAELow::VarKind kind = DAELow::VARIABLE{}) {
  return Var{id(n), kind, DAE::VarDirection::BIDIR, DAELow::REAL{}, std::nullopt, std::nullopt, {}, -1, id(n),
             DAE::emptyElementSource, std::nullopt, SharedOptional<SCode::Comment>{}, DAE::Flow::NON_CONNECTOR,
             DAE::Stream::NON_STREAM_CONNECTOR};
}

// The variables numbered 1, 2, ... in the order given.
DAELow::Variables varsOf(const std::vector<Var>& vars) {
  // addVar hands back the extended container, so its result has to be carried into the next round.
  // The order of the loop fixes the numbers that the expected rows use: x added first is 1, y
  // added next is 2.
  DAELow::Variables out = DAELow::emptyVars();
  for (const Var& v : vars) out = DAELow::addVar(v, out);
  return out;
}

Equation eqn(DAE::Exp l, DAE::Exp r) { return DAELow::EQUATION{std::move(l), std::move(r), DAE::emptyElementSource}; }

// The variables go into the first of the three containers and the equations into the first of the
// three equation lists; the others stay empty. The when clauses travel in the event info, where a
// when equation refers to them by position, counted from 0.
DAELow::DAELow systemOf(const std::vector<Var>& vars, const std::vector<Equation>& eqs,
                        std::vector<DAELow::WhenClause> whens = {}) {
  return DAELow::DAELow{varsOf(vars),     DAELow::emptyVars(),      DAELow::emptyVars(),
                        DAELow::listEquation(eqs), DAELow::listEquation({}), DAELow::listEquation({}),
                        Array<DAELow::MultiDimEquation>(), Array<Algorithm::Algorithm>(),
                        DAELow::EventInfo{std::move(whens), {}}, {}};
}

// Standard output written while f runs.
template <class F>
std::string stdoutOf(F&& f) {
  // The capture has to be closed on the failing path too, or the next capture could not start, so
  // a Failure is swallowed here. A caller that needs to know whether f failed must note it inside
  // f.
  testing::internal::CaptureStdout();
  try {
    f();
  } catch (const Failure&) {
  }
  return testing::internal::GetCapturedStdout();
}

// Binary mode keeps the bytes as written, so line ends compare exactly. A file that cannot be
// opened gives an empty text, which then shows up as a mismatch in the comparison.
std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class DAEQueryTest : public FreshState {};

// Unknowns: x (state, 1), y (2), b (3), u (4), w (5), c (6, discrete);
// p is a parameter of another container and no unknown.
const std::vector<Var> unknowns = {var("x", DAELow::STATE{}), var("y"), var("b"), var("u"), var("w"),
                                   var("c", DAELow::DISCRETE{})};

TEST_F(DAEQueryTest, RowsOfExpressions) {
  const DAE::Exp x = cr("x"), y = cr("y"), b = cr("b"), u = cr("u"), w = cr("w");
  const DAELow::Variables vars = varsOf(unknowns);
  struct Case {
    DAE::Exp exp;
    std::string row;
  };
  // A state counts negative when used directly and positive under der: x gives -1 and der(x) gives
  // 1. Other unknowns are positive, repeats stay (y * y gives 2,2), and der of a non-state,
  // parameters and time add nothing. A conditional is one nested cell: the compared value, the
  // operator, the unknowns of the condition in braces, those of the first branch in braces, then
  // those of the second without braces. With 0 as second branch nothing follows the last comma. A
  // bare Boolean b is written as a comparison with 'true'.
  const std::vector<Case> cases = {
      {mul(y, y), "2,2"},
      {sub(y, x), "2,-1"},
      {call("der", {x}), "1"},
      {call("der", {y}), ""},
      {call("pre", {cr("c")}), "6"},
      {call("pre", {cr("p")}), ""},
      {call("sin", {add(x, cr("time"))}), "-1"},
      {add(cr("p"), cr("time")), ""},
      {IFEXP{b, u, w}, "{'if', 'true','==' {3},{4},5}"},
      {IFEXP{LBINARY{b, AND{}, cr("c")}, u, w}, "{'if', 'true','==',{3,6},{4},5}"},
      {IFEXP{rel(x, GREATER{ET_REAL{}}, rc(0.5)), y, ic(0)}, "{'if', 0.5,' > ' {-1},{2},}"},
      // The right operand of a relation: a number as it is, anything else as
      // a quoted text, so that the script loads whatever it names.
      {IFEXP{rel(x, LESS{ET_INT{}}, ic(3)), y, ic(0)}, "{'if', 3,' < ' {-1},{2},}"},
      {IFEXP{rel(x, GREATER{ET_REAL{}}, neg(rc(1.5))), y, ic(0)}, "{'if', -1.5,' > ' {-1},{2},}"},
      {IFEXP{rel(x, GREATER{ET_REAL{}}, cr("p")), y, ic(0)}, "{'if', 'p',' > ' {-1},{2},}"},
      {IFEXP{rel(x, GREATER{ET_REAL{}}, neg(cr("p"))), y, ic(0)}, "{'if', '-p',' > ' {-1},{2},}"},
      {IFEXP{rel(x, GREATER{ET_REAL{}}, cr(qual("a", id("'q v'")))), y, ic(0)},
       "{'if', 'a.''q v''',' > ' {-1},{2},}"},
      {IFEXP{rel(x, LESSEQ{ET_REAL{}}, u), y, ic(0)}, "{'if', 'u',' <= ' {-1,4},{2},}"},
      // A string operand: the printer's text 'it's', quoted once for the
      // script, so that it reads back as 'it's'.
      {IFEXP{rel(x, GREATER{ET_REAL{}}, sc("it's")), y, ic(0)}, "{'if', '''it''s''',' > ' {-1},{2},}"},
      {IFEXP{rel(cr("s"), EQUAL{ET_STRING{}}, sc("a'b")), ic(1), x}, "{'if', '''a''b''',' == ' {},{},-1}"},
      {IFEXP{LUNARY{NOT{}, b}, u, IFEXP{b, w, ic(1)}}, "{'if', ' NOT b' {3},{4},{'if', 'true','==' {3},{5},}}"},
      {IFEXP{call("f", {sc("a'b")}), u, w}, "{'if', 'f(''a''b'')' {},{4},5}"},
      {RANGE{ET_INT{}, ic(1), std::nullopt, y}, ""},
      {SIZE{y, ic(1)}, ""},
      {ASUB{y, {u}}, "2"},
      {CAST{ET_REAL{}, u}, "4"},
      {arr({y, u}), "2,4"},
      {MATRIX{ET_OTHER{}, 1, {{{y, true}, {x, true}}}}, "2,-1"},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(DAEQuery::getIncidenceRow(DAEQuery::incidenceRowExp(cases[i].exp, vars)), cases[i].row) << "case " << i;
  // An unsupported tuple prints its message, without a line end, and adds no entry. The row is
  // still built: of y and the tuple only y counts, hence size 1.
  EXPECT_EQ(stdoutOf([&] { EXPECT_EQ(DAEQuery::incidenceRowExp(add(y, TUPLE{{u}}), vars).size(), 1u); }),
            "incidence_row_exp TUPLE not impl. yet.");
}

TEST_F(DAEQueryTest, RowsOfEquations) {
  const DAELow::Variables vars = varsOf(unknowns);
  const DAE::Exp y = cr("y"), u = cr("u");
  struct Case {
    Equation eq;
    std::string row;
  };
  // Left side entries precede right side entries: der(x) = y - x gives 1, then 2,-1. The solved
  // variable counts as well (2 for y, then 4 for u). An algorithm lists its first group before its
  // second, 4 and then 2,5, without sorting. In the when equation c stands on the left and under
  // pre, so 6 comes twice; the condition adds nothing, since the row function is handed no when
  // clauses.
  const std::vector<Case> cases = {
      {eqn(call("der", {cr("x")}), sub(y, cr("x"))), "1,2,-1"},
      {DAELow::SOLVED_EQUATION{id("y"), u, DAE::emptyElementSource}, "2,4"},
      {DAELow::RESIDUAL_EQUATION{cr("p"), DAE::emptyElementSource}, ""},
      {DAELow::ALGORITHM{0, {u}, {y, cr("w")}, DAE::emptyElementSource}, "4,2,5"},
      {DAELow::ARRAY_EQUATION{0, {u, y}, DAE::emptyElementSource}, "4,2"},
      {DAELow::WHEN_EQUATION{DAELow::WhenEquation(DAELow::WHEN_EQ{0, id("c"), add(call("pre", {cr("c")}), rc(1.0)),
                                                                  std::nullopt}),
                             DAE::emptyElementSource},
       "6,6"},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(DAEQuery::getIncidenceRow(DAEQuery::incidenceRow(vars, cases[i].eq)), cases[i].row) << "case " << i;
}

TEST_F(DAEQueryTest, EquationTextsAreQuotedCells) {
  // A single clause with condition b, so 0 is the one valid clause position for the when equations
  // below.
  const std::vector<DAELow::WhenClause> whens = {{cr("b"), {}, std::nullopt}};
  struct Case {
    Equation eq;
    std::string entry;
  };
  // Each text is wrapped in single quotes and each single quote inside is doubled. The name 'q v'
  // at the start therefore opens with three quotes: one for the cell and two for its own. Double
  // quotes around a string literal stay as they are.
  const std::vector<Case> cases = {
      {eqn(cr("y"), add(cr("x"), rc(1.0))), "'y = x + 1.0;'"},
      {eqn(cr("'q v'"), sc("it's")), "'''q v'' = \"it''s\";'"},
      {DAELow::SOLVED_EQUATION{id("y"), cr("u"), DAE::emptyElementSource}, "'y = u;'"},
      {DAELow::RESIDUAL_EQUATION{cr("y"), DAE::emptyElementSource}, "'y= 0;'"},
      {DAELow::WHEN_EQUATION{DAELow::WhenEquation(DAELow::WHEN_EQ{0, id("c"), rc(1.0), std::nullopt}),
                             DAE::emptyElementSource},
       "'when b then c = 1.0; end when;'"},
      {DAELow::ARRAY_EQUATION{2, {cr("u"), cr("y")}, DAE::emptyElementSource}, "'Array eqn no: 2 for variables: u, y'"},
      {DAELow::ALGORITHM{0, {}, {}, DAE::emptyElementSource}, "'Algorithm no: 0'"},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(DAEQuery::equationStr(cases[i].eq, whens), cases[i].entry) << "case " << i;
  // Position 1 lies just past the single clause, so the condition cannot be found and the text
  // fails instead of being written without it.
  const Equation lateWhen = DAELow::WHEN_EQUATION{
      DAELow::WhenEquation(DAELow::WHEN_EQ{1, id("c"), rc(1.0), std::nullopt}), DAE::emptyElementSource};
  EXPECT_THROW(DAEQuery::equationStr(lateWhen, whens), Failure);
  EXPECT_EQ(DAEQuery::getVariables(systemOf({var("x"), var("'q v'")}, {})), "VL = {'x','''q v'''};");
  EXPECT_EQ(DAEQuery::getVariables(systemOf({}, {})), "VL = {};");
}

TEST_F(DAEQueryTest, FailingRowsReportEachLevelBackToTheFirst) {
  // The complex equation has no row. It stands third of four, so that there are equations on both
  // sides of the failure.
  const Equation complex = DAELow::COMPLEX_EQUATION{-1, cr("y"), cr("u"), DAE::emptyElementSource};
  const DAELow::DAELow d = systemOf(unknowns, {eqn(cr("y"), cr("u")), eqn(cr("u"), ic(1)), complex,
                                               eqn(cr("w"), ic(2))});
  // The row reports first, then each position from the third back to the first, which makes three
  // matrix lines, and last the entry function. The fourth equation is not reached and adds no
  // line.
  EXPECT_EQ(stdoutOf([&] { DAEQuery::incidenceMatrix(d); }),
            "-incidence_row failed\nincidence_matrix2 failed\nincidence_matrix2 failed\nincidence_matrix2 failed\n"
            "DAEQuery.incidenceMatrix failed\n");
  // mkdtemp overwrites the six X characters in place, so this must be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/daequeryXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string prefix = std::string(dir) + "/F";
  bool failed = false;
  // The output is captured just to keep it out of the test log. The Failure is caught inside,
  // because stdoutOf would swallow it and the flag would stay false.
  stdoutOf([&] {
    try {
      DAEQuery::writeIncidenceMatrix(d, prefix, "");
    } catch (const Failure&) {
      failed = true;
    }
  });
  EXPECT_TRUE(failed);
  // No script may be left behind by a failed run, since a reader could take a partial one for a
  // whole matrix.
  EXPECT_FALSE(std::filesystem::exists(prefix + "_imatrix.m"));
  std::filesystem::remove_all(dir);
}

TEST_F(DAEQueryTest, ScriptFileLineByLine) {
  char dir[] = "/tmp/daequeryXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string prefix = std::string(dir) + "/E";
  const DAELow::DAELow d = systemOf({var("x", DAELow::STATE{}), var("y")},
                                    {eqn(call("der", {cr("x")}), sub(cr("y"), cr("x"))), eqn(cr("y"), mul(rc(2.0), cr("x")))});
  // The result is the file's name, the prefix with _imatrix.m added. The third argument is text
  // for the end of the script and is passed on unquoted.
  EXPECT_EQ(DAEQuery::writeIncidenceMatrix(d, prefix, "OldEqStr={'a',''};"), prefix + "_imatrix.m");
  // The first equation gives 1 for der(x), 2 for y and -1 for x; the second gives 2 and -1.
  // Matrix, variable list and equation texts keep the same order, so row n belongs to text n.
  EXPECT_EQ(readFile(prefix + "_imatrix.m"),
            "% Incidence Matrix\n% " + std::string(36, '=') +
                "\n% number of rows: 2\nIM={{1,2,-1},{2,-1}};\nVL = {'x','y'};\n\n\n"
                "EqStr = {'der(x) = y - x;','y = 2.0 * x;'};\n\n\nOldEqStr={'a',''};");
  // Adding 0 to the prefix puts the second script beside the first in the same directory, so one
  // removal at the end clears both. A system without equations still writes each list, with empty
  // braces.
  const std::string empty = prefix + "0";
  DAEQuery::writeIncidenceMatrix(systemOf({}, {}), empty, "");
  EXPECT_EQ(readFile(empty + "_imatrix.m"),
            "% Incidence Matrix\n% " + std::string(36, '=') + "\n% number of rows: 0\nIM={};\nVL = {};\n\n\n"
                "EqStr = {};\n\n\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
