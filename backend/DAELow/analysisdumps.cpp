// The texts of the structural analysis' results: incidence matrices,
// matchings, blocks, the block graph, tearing choices, Jacobians, and the
// equations and variables that a failed matching singles out.
#include "backend/DAELow.hpp"
#include "model/Exp.hpp"
#include "base/Builtin.hpp"
#include "util/Util.hpp"

namespace DAELow {

namespace {

// The separator goes in front of every number but the first, so {3, 5} with ", " gives "3, 5" and
// an empty list gives an empty text.
std::string joined(const std::vector<long>& ns, const std::string& sep) {
  std::string out;
  for (size_t k = 0; k < ns.size(); ++k) {
    if (k) out += sep;
    out += std::to_string(ns[k]);
  }
  return out;
}

}  // namespace

void dumpIncidenceMatrix(const Array<std::vector<long>>& m) {
  ::print("Incidence Matrix (row == equation)\n");
  ::print("====================================\n");
  ::print("number of rows: " + std::to_string(m.size()) + "\n");
  // Equations are counted from 1, so the first row gets the label 1.
  dumpIncidenceMatrix2(m.vec(), 1);
}

void dumpIncidenceMatrixT(const Array<std::vector<long>>& mt) {
  ::print("Transpose Incidence Matrix (row == var)\n");
  ::print("=====================================\n");
  ::print("number of rows: " + std::to_string(mt.size()) + "\n");
  dumpIncidenceMatrix2(mt.vec(), 1);
}

// Row labels count up from first. An empty row still prints its label and a line end, so the
// labels stay in step with the equation or variable numbers.
void dumpIncidenceMatrix2(const std::vector<std::vector<long>>& rows, long first) {
  long n = first;
  for (const std::vector<long>& row : rows) {
    ::print(std::to_string(n++) + ":");
    dumpIncidenceRow(row);
  }
}

// Entries keep their sign and each is followed by a space, the last one too: as row 1, {2, -3}
// comes out as "1:2 -3 ".
void dumpIncidenceRow(const std::vector<long>& row) {
  for (long x : row) ::print(std::to_string(x) + " ");
  ::print("\n");
}

void dumpMatching(const std::vector<long>& v) {
  ::print("Matching\n");
  ::print("========\n");
  ::print(std::to_string(v.size()) + " variables and equations\n");
  dumpMatching2(v, 0);
}

// pos is an index from 0, while the printed variable number is that index plus 1. With v = {2, 1}
// and pos 0 the first line reads "var 1 is solved in eqn 2". A pos at or past the end prints
// nothing.
void dumpMatching2(const std::vector<long>& v, long pos) {
  // A negative pos is raised to 0 before the cast, since as a size_t it would become a huge index
  // and the loop would print nothing.
  for (size_t i = static_cast<size_t>(pos < 0 ? 0 : pos); i < v.size(); ++i)
    ::print("var " + std::to_string(i + 1) + " is solved in eqn " + std::to_string(v[i]) + "\n");
}

void dumpComponents(const std::vector<std::vector<long>>& blocks) {
  ::print("Blocks\n");
  ::print("=======\n");
  dumpComponents2(blocks, 1);
}

void dumpComponents2(const std::vector<std::vector<long>>& blocks, long) {
  for (const std::vector<long>& b : blocks) ::print("{" + joined(b, ", ") + "}\n");
}

// Joins without a space after the comma, unlike the lines of dumpComponents2: "{1,4}" here, "{1,
// 4}" there.
std::string intListStr(const std::vector<long>& l) { return "{" + joined(l, ",") + "}"; }

// Gives one list per equation 1..n, holding a pair {i,e} for each successor e of equation i. With
// n = 2, where equation 1 leads to 2 and equation 2 to nothing, the text is "{{{1,2}},{}}".
std::string dumpComponentsGraphStr(long n, const Array<std::vector<long>>& m, const Array<std::vector<long>>& mt,
                                   const std::vector<long>& ass1, const std::vector<long>& ass2) {
  std::vector<std::string> rows;
  for (long i = 1; i <= n; ++i) {
    std::vector<std::string> pairs;
    // A failure of reachableNodes is not caught here, so a single equation without a usable row in
    // mt ends the whole text. n must not exceed the size of ass2.
    for (long e : reachableNodes(i, m, mt, ass1, ass2)) pairs.push_back(intListStr({i, e}));
    rows.push_back("{" + Util::stringDelimitList(pairs, ",") + "}");
  }
  return "{" + Util::stringDelimitList(rows, ",") + "}";
}

void dumpTearing(const std::vector<std::vector<long>>& residuals, const std::vector<std::vector<long>>& tearVars) {
  // The two lists are paired by position, and the shorter one sets how many pairs are printed.
  const size_t n = std::min(residuals.size(), tearVars.size());
  for (size_t k = 0; k < n; ++k) {
    ::print("ResidualEqns: " + joined(residuals[k], ", ") + "\n" + "TearingVars: " + joined(tearVars[k], ", ") + "\n");
    ::print("\n");
  }
}

// A missing Jacobian and an empty one differ: the first gives the sentence below, the second an
// empty text. An entry for equation 1 and variable 2 starts with "{1,2}:".
std::string dumpJacobianStr(const std::optional<std::vector<JacobianEntry>>& jac) {
  if (!jac) return "No analytic jacobian available\n";
  std::vector<std::string> texts;
  for (const JacobianEntry& j : *jac) {
    auto r = j.eq.is<RESIDUAL_EQUATION>();
    // Entries must be residual equations, because only their single expression is printed; any
    // other kind fails the whole text, not just its entry.
    if (!r) fail();
    texts.push_back("{" + std::to_string(j.eqn) + "," + std::to_string(j.var) + "}:" + Exp::printExpStr(r->exp));
  }
  return Util::stringDelimitList(texts, ", ");
}

std::string jacobianTypeStr(JacobianType t) {
  switch (t) {
    case JacobianType::JACOBIAN_CONSTANT: return "Jacobian Constant";
    case JacobianType::JACOBIAN_TIME_VARYING: return "Jacobian Time varying";
    case JacobianType::JACOBIAN_NONLINEAR: return "Jacobian Nonlinear";
    // Leaves the switch for the shared return below, which also gives every path of the function a
    // value.
    case JacobianType::NO_JACOBIAN: break;
  }
  return "No analythic jacobian";
}

std::string dumpMarkedEqns(const DAELow& dlow, const std::vector<long>& eqns) {
  std::string out;
  // Marked equations are numbered from 1 but equationNth counts from 0, hence the e - 1.
  for (long e : eqns) out += equationStr(equationNth(dlow.orderedEqs, e - 1)) + ";\n";
  return out;
}

// getVarAt takes the number counted from 1 and subtracts 1 itself, so v is passed on unchanged.
// Each entry ends in ", ", the last one included.
std::string dumpMarkedVars(const DAELow& dlow, const std::vector<long>& vars) {
  std::string out;
  for (long v : vars)
    out += Exp::printComponentRefStr(getVarAt(dlow.orderedVars, v).varName) + "(" + std::to_string(v) + "), ";
  return out;
}

void printEquations(const std::vector<long>& eqns, const DAELow& dlow) {
  // Runs from the last number to the first, so {1, 2} prints equation 2 before equation 1. The
  // test decrements k after comparing, which keeps the unsigned index from being used below 0.
  for (size_t k = eqns.size(); k-- > 0;) printEquationNo(eqns[k], dlow);
}

void printEquationNo(long eqn, const DAELow& dlow) { printEquation(equationNth(dlow.orderedEqs, eqn - 1)); }

// Handles plain and when equations only. Any other kind fails, which also stops printEquations
// after the lines it has already printed.
void printEquation(const Equation& eq) {
  if (auto e = eq.is<EQUATION>()) {
    ::print(Exp::printExpStr(e->exp) + " = " + Exp::printExpStr(e->scalar) + "\n");
    return;
  }
  if (auto w = eq.is<WHEN_EQUATION>()) {
    auto [r, x] = getWhenEquationExpr(w->whenEquation);
    ::print(Exp::printComponentRefStr(r) + " =  " + Exp::printExpStr(x) + "\n");
    return;
  }
  fail();
}

void dumpDAELowEqnList(const std::vector<Equation>& eqns, const std::string& header, bool printTrees) {
  ::print(header);
  // Without printTrees this gives an empty text, but the callers below still print its line end,
  // so a blank line follows the expression.
  auto tree = [&](const DAE::Exp& x) { return printTrees ? Exp::dumpExpStr(x, 0) : std::string(); };
  auto list = [](const std::vector<DAE::Exp>& es) {
    std::vector<std::string> t;
    for (const DAE::Exp& e : es) t.push_back(Exp::printExpStr(e));
    return Util::stringDelimitList(t, " | ");
  };
  // The last equation first; a failing printer cuts only its equation short.
  for (size_t k = eqns.size(); k-- > 0;) {
    const Equation& q = eqns[k];
    try {
      // Solved, when and complex equations show one expression only: the solved expression, the
      // right side of the first when branch, or the left side.
      if (auto e = q.is<EQUATION>()) {
        ::print("EQUATION: " + Exp::printExpStr(e->exp) + "\n");
        ::print(tree(e->exp) + "\n");
      } else if (auto a = q.is<ARRAY_EQUATION>()) {
        ::print("ARRAY_EQUATION: " + list(a->crefOrDerCref) + "\n");
      } else if (auto s = q.is<SOLVED_EQUATION>()) {
        ::print("SOLVED_EQUATION: " + Exp::printExpStr(s->exp) + "\n");
        ::print(tree(s->exp) + "\n");
      } else if (auto r = q.is<RESIDUAL_EQUATION>()) {
        ::print("RESIDUAL_EQUATION: " + Exp::printExpStr(r->exp) + "\n");
        ::print(tree(r->exp) + "\n");
      } else if (auto al = q.is<ALGORITHM>()) {
        ::print("ALGORITHM: " + list(al->in) + "\n");
        ::print(list(al->out) + "\n");
      } else if (auto w = q.is<WHEN_EQUATION>()) {
        ::print("WHEN_EQUATION: " + Exp::printExpStr(w->whenEquation->right) + "\n");
        ::print(tree(w->whenEquation->right) + "\n");
      } else if (auto c = q.is<COMPLEX_EQUATION>()) {
        ::print("COMPLEX_EQUATION: " + Exp::printExpStr(c->lhs) + "\n");
        ::print(tree(c->lhs) + "\n");
      }
    } catch (const Failure&) {
    }
  }
  ::print("===================\n");
}

}  // namespace DAELow
