// The rows of the script's incidence matrix: every occurrence of an unknown
// in an equation, in order, with conditional entries for if-expressions.
#include "interactive/DAEQuery.hpp"

#include "base/Builtin.hpp"
#include "model/Exp.hpp"

namespace DAEQuery {

using namespace DAE;

namespace {

// Turns equations into lists of text entries by walking their expressions depth first, left to
// right. incidenceMatrix takes the ordered equations and variables, incidenceMatrix2 builds one
// row per equation through incidenceRow, and rowOf does the walk, appending to a row its caller
// owns. References and calls of pre and der end in variable numbers from DAELow, while
// conditionalEntry renders an if-expression as one entry, starting separate walks for its
// condition and branches. No state is kept between calls.
void rowOf(const DAE::Exp& e, const DAELow::Variables& vars, IncidenceRow& out);

// The sign is what tells a state from its derivative in a row: with the state x numbered 3, x +
// der(x) gives -3,3. A number must therefore not be 0.
void appendNumbers(const std::vector<long>& numbers, bool negative, IncidenceRow& out) {
  for (long n : numbers) out.push_back(intString(negative ? -n : n));
}

// The kind of the first number decides for all of them, so an array state numbered 4 and 5 gives
// -4,-5. A reference without a number, or of a kind not tested here, adds nothing.
void rowOfCref(const ComponentRef& cr, const DAELow::Variables& vars, IncidenceRow& out) {
  const auto numbers = DAELow::getVarNumbers(cr, vars);
  if (!numbers || numbers->empty()) return;
  const DAELow::VarKind& kind = DAELow::varAtNumber(vars, numbers->front()).varKind;
  if (kind.is<DAELow::STATE>()) {
    appendNumbers(*numbers, true, out);
    return;
  }
  if (kind.is<DAELow::VARIABLE>() || kind.is<DAELow::DUMMY_DER>() || kind.is<DAELow::DUMMY_STATE>() ||
      kind.is<DAELow::DISCRETE>())
    appendNumbers(*numbers, false, out);
}

// Walks into a row of its own, so that the entries of a condition or branch stay apart from the
// surrounding row. Without unknowns the text is empty.
std::string rowText(const DAE::Exp& e, const DAELow::Variables& vars) {
  IncidenceRow row;
  rowOf(e, vars, row);
  return getIncidenceRow(row);
}

// A number literal, possibly negated or cast, whose text the script reads as
// a number.
bool isNumberLiteral(const DAE::Exp& e) {
  if (e.is<ICONST>() || e.is<RCONST>()) return true;
  // Signs and casts are peeled off one at a time: -3 is a UMINUS over an ICONST and counts, while
  // 1 + 2 is a BINARY and does not.
  if (auto u = e.is<UNARY>()) return u->op.is<UMINUS>() && isNumberLiteral(u->operand);
  if (auto c = e.is<CAST>()) return isNumberLiteral(c->operand);
  return false;
}

// The right operand of a relational head: a number as its text, anything
// else (a parameter, a component's value, a negated name) as a quoted text,
// so that the script loads whatever the names are.
std::string relationOperand(const DAE::Exp& e) {
  const std::string text = printExpStr(e);
  if (isNumberLiteral(e)) return text;
  return "'" + quote(text) + "'";
}

// "{'if', " head separator "{" C "},{" T "}," F "}".
std::string conditionalEntry(const IFEXP& i, const DAELow::Variables& vars) {
  // This head is kept for a plain reference and for an LBINARY; the other conditions replace it
  // below.
  std::string head = "'true','=='", separator = " ";
  const DAE::Exp& c = i.condition;
  if (c.is<CREF>()) {
  } else if (auto r = c.is<RELATION>()) {
    // An operator without a symbol does not fail the row: the whole condition is then quoted as
    // the head.
    const auto symbol = tryCall([&] { return ::Exp::relopSymbol(r->op); });
    if (symbol)
      head = relationOperand(r->right) + ",'" + quote(*symbol) + "'";
    else
      head = "'" + quote(printExpStr(c)) + "'";
  } else if (c.is<LBINARY>()) {
    // A blank also separates elements inside the braces of an .m script, so either separator parts
    // the head from the condition's row.
    separator = ",";
  } else {
    head = "'" + quote(printExpStr(c)) + "'";
  }
  // With x, y, z as non-state unknowns 1, 2, 3, "if x > 5 then y else z" gives {'if', 5,'>'
  // {1},{2},3}. The left operand is not in the head, but its unknowns are in the condition's row.
  // An if-expression in a branch comes out nested, since rowText leads back here through rowOf.
  return "{'if', " + head + separator + "{" + rowText(c, vars) + "},{" + rowText(i.thenBranch, vars) + "}," +
         rowText(i.elseBranch, vars) + "}";
}

// The single reference argument of a call, or null.
const ComponentRef* singleCrefArgument(const CALL& c) {
  // The size test has to come before front(), which is undefined on an empty list. The pointer
  // returned points into c and must not outlive it.
  if (c.arguments.size() != 1) return nullptr;
  const auto* ref = c.arguments.front().is<CREF>();
  return ref ? &ref->componentRef : nullptr;
}

// True means the call is dealt with; false sends rowOf through the arguments as for an ordinary
// function. pre gives positive numbers even for a state. der of a variable that is not a state
// adds nothing but still returns true, so the argument is not entered either.
bool rowOfSpecialCall(const CALL& c, const DAELow::Variables& vars, IncidenceRow& out) {
  const auto* id = c.path.is<Absyn::IDENT>();
  if (!id) return false;
  const ComponentRef* cr = singleCrefArgument(c);
  if (!cr) return false;
  if (id->name != "pre" && id->name != "der") return false;
  const auto numbers = DAELow::getVarNumbers(*cr, vars);
  if (!numbers || numbers->empty()) return false;
  if (id->name == "pre" || DAELow::varAtNumber(vars, numbers->front()).varKind.is<DAELow::STATE>())
    appendNumbers(*numbers, false, out);
  return true;
}

// Repeated occurrences are kept: x * x gives 1,1 for a non-state x numbered 1. Expressions without
// a case, such as literals, add nothing.
void rowOf(const DAE::Exp& e, const DAELow::Variables& vars, IncidenceRow& out) {
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, CREF>(): rowOfCref(e.as<CREF>().componentRef, vars, out); return;
    case ctorIndex<DAE::Exp, BINARY>():
      rowOf(e.as<BINARY>().left, vars, out);
      rowOf(e.as<BINARY>().right, vars, out);
      return;
    case ctorIndex<DAE::Exp, LBINARY>():
      rowOf(e.as<LBINARY>().left, vars, out);
      rowOf(e.as<LBINARY>().right, vars, out);
      return;
    case ctorIndex<DAE::Exp, RELATION>():
      rowOf(e.as<RELATION>().left, vars, out);
      rowOf(e.as<RELATION>().right, vars, out);
      return;
    case ctorIndex<DAE::Exp, UNARY>(): rowOf(e.as<UNARY>().operand, vars, out); return;
    case ctorIndex<DAE::Exp, LUNARY>(): rowOf(e.as<LUNARY>().operand, vars, out); return;
    case ctorIndex<DAE::Exp, IFEXP>(): out.push_back(conditionalEntry(e.as<IFEXP>(), vars)); return;
    case ctorIndex<DAE::Exp, CALL>(): {
      const CALL& c = e.as<CALL>();
      // Has to run before the walk over the arguments, which would enter the state of der(x) as
      // negative.
      if (rowOfSpecialCall(c, vars, out)) return;
      for (const DAE::Exp& a : c.arguments) rowOf(a, vars, out);
      return;
    }
    case ctorIndex<DAE::Exp, ARRAY>():
      for (const DAE::Exp& x : e.as<ARRAY>().elements) rowOf(x, vars, out);
      return;
    case ctorIndex<DAE::Exp, MATRIX>():
      for (const auto& row : e.as<MATRIX>().rows)
        for (const MatrixEntry& x : row) rowOf(x.first, vars, out);
      return;
    case ctorIndex<DAE::Exp, TUPLE>(): ::print("incidence_row_exp TUPLE not impl. yet."); return;
    case ctorIndex<DAE::Exp, CAST>(): rowOf(e.as<CAST>().operand, vars, out); return;
    case ctorIndex<DAE::Exp, ASUB>(): rowOf(e.as<ASUB>().array, vars, out); return;
    case ctorIndex<DAE::Exp, REDUCTION>():
      rowOf(e.as<REDUCTION>().body, vars, out);
      rowOf(e.as<REDUCTION>().range, vars, out);
      return;
    default: return;
  }
}

// Lets a bare reference go through rowOf, which does not read the type given here.
DAE::Exp crefExp(const ComponentRef& cr) { return CREF{cr, ET_OTHER{}}; }

}  // namespace

IncidenceRow incidenceRowExp(const DAE::Exp& e, const DAELow::Variables& vars) {
  IncidenceRow row;
  rowOf(e, vars, row);
  return row;
}

IncidenceRow incidenceRowMatrixExp(const std::vector<std::vector<MatrixEntry>>& rows, const DAELow::Variables& vars) {
  IncidenceRow row;
  for (const auto& r : rows)
    for (const MatrixEntry& x : r) rowOf(x.first, vars, row);
  return row;
}

// All parts of an equation go into one row, left side first. A kind without a branch fails instead
// of giving an empty row, which would read as an equation without unknowns.
IncidenceRow incidenceRow(const DAELow::Variables& vars, const DAELow::Equation& eq) {
  IncidenceRow row;
  if (auto e = eq.is<::DAELow::EQUATION>()) {
    rowOf(e->exp, vars, row);
    rowOf(e->scalar, vars, row);
  } else if (auto a = eq.is<::DAELow::ARRAY_EQUATION>()) {
    for (const DAE::Exp& x : a->crefOrDerCref) rowOf(x, vars, row);
  } else if (auto s = eq.is<::DAELow::SOLVED_EQUATION>()) {
    rowOf(crefExp(s->componentRef), vars, row);
    rowOf(s->exp, vars, row);
  } else if (auto r = eq.is<::DAELow::RESIDUAL_EQUATION>()) {
    rowOf(r->exp, vars, row);
  } else if (auto g = eq.is<::DAELow::ALGORITHM>()) {
    for (const DAE::Exp& x : g->in) rowOf(x, vars, row);
    for (const DAE::Exp& x : g->out) rowOf(x, vars, row);
  } else if (auto w = eq.is<::DAELow::WHEN_EQUATION>()) {
    const auto [cr, right] = DAELow::getWhenEquationExpr(w->whenEquation);
    rowOf(crefExp(cr), vars, row);
    rowOf(right, vars, row);
  } else {
    ::print("-incidence_row failed\n");
    fail();
  }
  return row;
}

std::vector<IncidenceRow> incidenceMatrix2(const DAELow::Variables& vars, const std::vector<DAELow::Equation>& eqs) {
  // Sized up front, so that filling from the back still puts row k at equation k. An empty list
  // gives no rows.
  std::vector<IncidenceRow> rows(eqs.size());
  // From the last equation back: a failing row at position k is reported
  // once for each equation from k back to the first.
  for (size_t k = eqs.size(); k-- > 0;) {
    try {
      rows[k] = incidenceRow(vars, eqs[k]);
    } catch (const Failure&) {
      // A failure at k = 2 prints three lines, and the equations before it are not tried.
      for (size_t j = 0; j <= k; ++j) ::print("incidence_matrix2 failed\n");
      throw;
    }
  }
  return rows;
}

IncidenceMatrix incidenceMatrix(const DAELow::DAELow& dlow) {
  try {
    const std::vector<DAELow::Equation> eqs = DAELow::equationList(dlow.orderedEqs);
    return IncidenceMatrix(incidenceMatrix2(dlow.orderedVars, eqs));
  } catch (const Failure&) {
    ::print("DAEQuery.incidenceMatrix failed\n");
    throw;
  }
}

}  // namespace DAEQuery
