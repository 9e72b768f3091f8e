// Writing units as unit strings. The exponents of the base units are first
// rewritten, where possible, as a product of derived units and base units:
// an integer linear program (lp_solve) picks the cheapest combination, where
// a unit is cheaper the closer its exponents lie to the unit printed and the
// larger its weight. Two weight trials then try to reach a combination with
// fewer derived units.
#include <lpsolve/lp_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/UnitParser.hpp"

namespace UnitParser {

namespace {

// Newline and text go out in one write, and the flush keeps lines on stdout and stderr in the
// order of the calls.
void writeLine(FILE* to, const std::string& text) {
  const std::string line = text + "\n";
  std::fwrite(line.data(), 1, line.size(), to);
  std::fflush(to);
}

// The exponent text: nothing for 1, else the rational's text.
std::string exponentText(const Rational& e) { return e.is(1, 1) ? "" : e.toString(); }

}  // namespace

std::string UnitParser::unit2str(Unit unit) {
  return printSimple(minimizeDerivedUnits(std::move(unit), false));
}

// Solver columns 1 to n stand for the b base units followed by the d derived units, and columns n
// + 1 to 2n for the same units with negative exponents, because solver variables start at zero.
// The result has n exponents in that order. If the model can't be built or solved, u comes back
// with its own exponents.
Unit UnitParser::minimizeDerivedUnits(Unit u, bool noTrials) {
  const int b = static_cast<int>(baseUnits.size());
  std::vector<const Unit*> derived;
  std::vector<const std::string*> derivedSymbols;
  // The table's order decides which place a derived unit gets. printSimple walks the same table
  // and skips base units the same way, so the two loops must change together.
  for (const auto& [symbol, unit] : units)
    if (!unit.isBaseUnit()) {
      derived.push_back(&unit);
      derivedSymbols.push_back(&symbol);
    }
  const int d = static_cast<int>(derived.size());
  const int n = b + d;

  lprec* lp = make_lp(0, 2 * n);
  if (lp == nullptr) {
    writeLine(stderr, "Internal error pretty printing expression. Using simple approach");
    return u;
  }
  // The library writes its model table at any verbosity; it goes nowhere.
  set_outputfile(lp, const_cast<char*>(""));
  auto uk = [&](int k) {
    // A unit may have fewer exponents than there are base units; the missing places count as zero.
    return k < static_cast<int>(u.exponents.size()) ? u.exponents[static_cast<size_t>(k)].toReal()
                                                   : 0.0;
  };
  auto eik = [&](int i, int k) {
    const std::vector<Rational>& ex = derived[static_cast<size_t>(i)]->exponents;
    return k < static_cast<int>(ex.size()) ? ex[static_cast<size_t>(k)].toReal() : 0.0;
  };
  // The exponents of u as reals, converted once for the rows and the costs.
  std::vector<double> ur(static_cast<size_t>(b));
  for (int k = 0; k < b; ++k) ur[static_cast<size_t>(k)] = uk(k);
  std::vector<std::vector<double>> er(static_cast<size_t>(d), std::vector<double>(static_cast<size_t>(b)));
  for (int i = 0; i < d; ++i)
    for (int k = 0; k < b; ++k) er[static_cast<size_t>(i)][static_cast<size_t>(k)] = eik(i, k);

  for (int k = 0; k < b; ++k) {
    std::string name = baseUnits[static_cast<size_t>(k)].unitName;
    if (!set_col_name(lp, k + 1, name.data())) writeLine(stderr, "ERROR1");
    std::string neg = "-" + name;
    if (!set_col_name(lp, n + k + 1, neg.data())) writeLine(stderr, "ERROR");
  }
  for (int i = 0; i < d; ++i) {
    const int c = b + i + 1;
    std::string name = derived[static_cast<size_t>(i)]->unitName;
    if (!set_col_name(lp, c, name.data())) writeLine(stderr, "ERROR2");
    std::string neg = "-" + name;
    if (!set_col_name(lp, n + c, neg.data())) writeLine(stderr, "ERROR3");
  }
  set_add_rowmode(lp, TRUE);
  std::vector<REAL> row(static_cast<size_t>(2 * n) + 1);
  std::vector<int> colno(static_cast<size_t>(2 * n) + 1);
  auto giveUp = [&](const char* text) {
    writeLine(stderr, text);
    free_lp(&lp);
    return u;
  };
  // One equation per base unit: the amounts used, times their exponents of that base unit, must
  // add up to u's exponent. With bases m and s and a derived unit of s-1, row s has coefficients
  // 0, 1, -1 and then 0, -1, 1.
  for (int r = 0; r < b; ++r) {
    for (int c = 0; c < n; ++c) {
      const double coef = c < b ? (c == r ? 1.0 : 0.0) : er[static_cast<size_t>(c - b)][static_cast<size_t>(r)];
      row[static_cast<size_t>(c)] = coef;
      colno[static_cast<size_t>(c)] = c + 1;
      row[static_cast<size_t>(n + c)] = -coef;
      colno[static_cast<size_t>(n + c)] = n + c + 1;
    }
    if (!add_constraintex(lp, 2 * n, row.data(), colno.data(), EQ, ur[static_cast<size_t>(r)]))
      return giveUp("Internal error pretty printing expression (adding row to lp). Using simple approach");
  }
  set_add_rowmode(lp, FALSE);
  // The cost is 1 plus the distance between the exponents, divided by the weight. For u with
  // exponents 1, -2, 1, a derived unit with the same exponents costs 1, its negative 1 + 2 + 4 + 2
  // = 9, and the first base unit 1 + 0 + 2 + 1 = 4. Weight 10 turns a cost of 1 into 0.1.
  for (int c = 0; c < n; ++c) {
    double pos = 1.0, neg = 1.0, w = 1.0;
    for (int m = 0; m < b; ++m) {
      const double um = ur[static_cast<size_t>(m)];
      const double e = c < b ? (m == c ? 1.0 : 0.0) : er[static_cast<size_t>(c - b)][static_cast<size_t>(m)];
      pos += std::fabs(um - e);
      neg += std::fabs(um + e);
    }
    w = c < b ? baseUnits[static_cast<size_t>(c)].weight : derived[static_cast<size_t>(c - b)]->weight;
    row[static_cast<size_t>(c)] = pos / w;
    colno[static_cast<size_t>(c)] = c + 1;
    row[static_cast<size_t>(n + c)] = neg / w;
    colno[static_cast<size_t>(n + c)] = n + c + 1;
  }
  if (!set_obj_fnex(lp, 2 * n, row.data(), colno.data()))
    return giveUp("Internal error pretty printing expression (adding objective to lp). Using simple approach");
  double upper = 0.0;
  for (const Rational& e : u.exponents) upper = std::max(upper, e.toReal());
  for (int c = 1; c <= 2 * n; ++c) {
    // Derived units are used a whole number of times, while base units may take fractions such as
    // 1/2. With b = 3 and d = 2 the derived columns are 4, 5, 9 and 10.
    const bool isDerived = (c > b && c <= n) || c > n + b;
    set_int(lp, c, isDerived ? TRUE : FALSE);
  }
  for (int c = 1; c <= 2 * n; ++c) set_upbo(lp, c, upper);
  set_verbose(lp, -1);
  print_lp(lp);
  Unit result = u;
  if (solve(lp) == 0) {
    result.exponents.clear();
    result.exponents.reserve(static_cast<size_t>(n));
    for (int c = 1; c <= 2 * n; ++c) {
      Rational r;
      // The solver's result array lists the objective at 0 and the b rows before the columns,
      // hence b + c.
      r.setReal(get_var_primalresult(lp, b + c));
      if (c <= n) {
        result.exponents.push_back(r);
      } else {
        // Folds the negative column into the place its positive twin filled earlier in the loop:
        // with n = 5, column 6 is subtracted from place 0.
        Rational& at = result.exponents[static_cast<size_t>(c - n - 1)];
        at = Rational::sub(at, r);
      }
    }
  }
  free_lp(&lp);
  // adjustWeights calls back with noTrials set; without this return the two methods would call
  // each other endlessly.
  if (noTrials) return result;

  adjustedPositions.clear();
  writeLine(stdout, "minimizing derived units for " + printSimple(u));
  Unit a = adjustWeights(result, u, 0.1);
  // Cleared again so that places marked in the first trial can be stacked in the second.
  adjustedPositions.clear();
  Unit bb = adjustWeights(result, u, 10.0);
  writeLine(stdout, "increase factor gave " + printSimple(a));
  writeLine(stdout, "decrease factor gave " + printSimple(bb));
  // On a tie the trial with factor 10.0 wins.
  Unit& final_ = usedDerivedCount(a) < usedDerivedCount(bb) ? a : bb;
  writeLine(stdout, "returning unit " + printSimple(final_));
  return final_;
}

// Starts from the solution s and solves u again after each weight change. With fewer than two
// derived units in s the stack stays empty and s is returned.
Unit UnitParser::adjustWeights(const Unit& s, const Unit& u, double f) {
  if (s.isBaseUnit()) return s;
  const int b = static_cast<int>(baseUnits.size());
  const int c0 = usedDerivedCount(s);
  std::vector<int> stack;
  if (c0 > 1)
    for (size_t p = static_cast<size_t>(b); p < s.exponents.size(); ++p)
      if (s.exponents[p].num != 0) stack.push_back(static_cast<int>(p));
  Unit t = s;
  while (!stack.empty()) {
    const int p = stack.back();
    stack.pop_back();
    // A marked place is not stacked again, so the stack runs empty once the places in use have
    // been tried.
    adjustedPositions.insert(p);
    increaseWeight(p, f);
    t = minimizeDerivedUnits(u, true);
    writeLine(stdout, "after increased weight on " + std::to_string(p) + "unit " + printSimple(s) +
                          " became " + printSimple(t));
    // The new weight is kept unless the solution now needs more derived units than s did.
    if (usedDerivedCount(t) > c0) decreaseWeight(p, f);
    if (usedDerivedCount(t) == 1) break;
    for (size_t q = static_cast<size_t>(b); q < t.exponents.size(); ++q)
      if (t.exponents[q].num != 0 && !adjustedPositions.count(static_cast<int>(q))) {
        stack.push_back(static_cast<int>(q));
        writeLine(stdout, "adding " + std::to_string(q) + " to stack");
      }
  }
  return t;
}

std::string UnitParser::printSimple(Unit u) const {
  std::string out;
  // The dot goes before each part except the first, so parts that are left out leave no stray
  // dots.
  auto part = [&](const std::string& text) {
    if (!out.empty()) out += ".";
    out += text;
  };
  if (!u.scaleFactor.is(1, 1))
    part(u.scaleFactor.toString());
  else if (u.isDimensionless() && u.prefixExponent.num == 0)
    part("1");
  if (u.prefixExponent.is(1, 1))
    part("10");
  else if (u.prefixExponent.num != 0)
    part("10^" + u.prefixExponent.toString());
  for (const auto& [name, e] : u.typeParams)
    if (e.num != 0) part(name + exponentText(e));
  const size_t b = std::min(baseUnits.size(), u.exponents.size());
  // k runs on from the base places into the derived ones, so the second loop continues where this
  // one stops.
  size_t k = 0;
  for (; k < b; ++k) {
    Rational e = u.exponents[k];
    e.fixSign();
    if (e.num != 0) part(baseUnits[k].unitSymbol + exponentText(e));
  }
  for (const auto& [symbol, unit] : units) {
    if (unit.isBaseUnit()) continue;
    const Rational e = k < u.exponents.size() ? u.exponents[k] : Rational(0, 1);
    // Has to advance for zero exponents too; otherwise later exponents would be printed with the
    // wrong symbols.
    ++k;
    if (e.num != 0) part(unit.unitSymbol + exponentText(e));
  }
  return out;
}

}  // namespace UnitParser
