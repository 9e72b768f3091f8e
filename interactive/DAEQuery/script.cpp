// The script file: the matrix block, the unknowns, the equations as text
// and the caller's closing text, written at once.
#include "interactive/DAEQuery.hpp"

#include "base/Builtin.hpp"
#include "interactive/XMLDump.hpp"
#include "model/Exp.hpp"
#include "platform/System.hpp"

namespace DAEQuery {

// Renders the system as assignments to IM, VL and EqStr and writes them to one file.
// writeIncidenceMatrix drives the work: it gets the rows from incidenceMatrix, then joins the
// texts of getIncidenceMatrix, getVariables and getEquations in that order. Names and equation
// texts pass through quote before they are set between single quotes; matrix entries are joined as
// they stand, since their quoting was done when the rows were built.
void initModule() {}

// Adds no outer quotes; the caller does. It must be applied once per text, because a second pass
// doubles again: a'b becomes a''b, then a''''b.
std::string quote(const std::string& text) {
  if (text.find('\'') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out;
}

std::string printExpStr(const DAE::Exp& exp) { return printExp2Str(exp); }

std::string printExp2Str(const DAE::Exp& exp) { return XMLDump::printExpText(exp, XMLDump::TextForm::SCRIPT); }

std::string getIncidenceRow(const IncidenceRow& row) {
  std::string out;
  for (size_t i = 0; i < row.size(); ++i) {
    if (i > 0) out += ',';
    out += row[i];
  }
  return out;
}

// A row without entries still gives {}, so the position in the list keeps matching the equation:
// the rows 1,-2 and an empty one give {1,-2},{}.
std::string getIncidenceMatrix2(const std::vector<IncidenceRow>& rows, long) {
  std::string out;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) out += ',';
    out += '{';
    out += getIncidenceRow(rows[i]);
    out += '}';
  }
  return out;
}

std::string getIncidenceMatrix(const IncidenceMatrix& m) {
  return "% Incidence Matrix\n% " + std::string(36, '=') + "\n% number of rows: " +
         intString(static_cast<long>(m.size())) + "\nIM={" + getIncidenceMatrix2(m.vec(), 1) + "};";
}

std::vector<DAELow::Var> varList(const DAELow::Variables& vars) { return DAELow::vararrayList(vars.varArr); }

std::string dumpVars(const std::vector<DAELow::Var>& vars) {
  std::string out;
  for (size_t i = 0; i < vars.size(); ++i) {
    if (i > 0) out += ',';
    out += '\'';
    out += quote(::Exp::printComponentRefStr(vars[i].varName));
    out += '\'';
  }
  return out;
}

// The qualified names keep argument-dependent lookup from also considering functions of the same
// name in DAELow.
std::string getVariables(const DAELow::DAELow& dlow) { return "VL = {" + DAEQuery::dumpVars(DAEQuery::varList(dlow.orderedVars)) + "};"; }

// The leading :: matters: a plain printExpStr would pick this namespace's script form instead of
// the one in Exp.
std::string equationStr(const DAELow::Equation& eq, const std::vector<DAELow::WhenClause>& whenClauses) {
  if (auto e = eq.is<::DAELow::EQUATION>())
    return "'" + quote(::Exp::printExpStr(e->exp) + " = " + ::Exp::printExpStr(e->scalar)) + ";'";
  if (auto s = eq.is<::DAELow::SOLVED_EQUATION>())
    return "'" + quote(::Exp::printComponentRefStr(s->componentRef) + " = " + ::Exp::printExpStr(s->exp)) + ";'";
  // The ending stands outside quote because it holds no quote to double; x - y gives 'x - y= 0;'.
  if (auto r = eq.is<::DAELow::RESIDUAL_EQUATION>()) return "'" + quote(::Exp::printExpStr(r->exp)) + "= 0;'";
  if (auto w = eq.is<::DAELow::WHEN_EQUATION>()) {
    const ::DAELow::WHEN_EQ& we = w->whenEquation.as<::DAELow::WHEN_EQ>();
    // A negative index has to be caught before the cast, which would turn it into a huge unsigned
    // value. An index equal to the size fails too.
    if (we.index < 0 || static_cast<size_t>(we.index) >= whenClauses.size()) fail();
    const std::string& c = ::Exp::printExpStr(whenClauses[static_cast<size_t>(we.index)].condition);
    return "'" +
           quote("when " + c + " then " + ::Exp::printComponentRefStr(we.left) + " = " +
                 ::Exp::printExpStr(we.right) + "; end when;") +
           "'";
  }
  if (auto a = eq.is<::DAELow::ARRAY_EQUATION>())
    return "'" + quote("Array eqn no: " + intString(a->index) + " for variables: " +
                       ::Exp::printExpListStr(a->crefOrDerCref)) +
           "'";
  if (auto g = eq.is<::DAELow::ALGORITHM>()) return "'Algorithm no: " + intString(g->index) + "'";
  fail();  // COMPLEX_EQUATION
}

// One equation that has no text fails the whole list, so no shortened EqStr is returned.
std::string getEquations(const DAELow::DAELow& dlow) {
  const std::vector<DAELow::Equation> eqs = DAELow::equationList(dlow.orderedEqs);
  std::string out = "EqStr = {";
  for (size_t i = 0; i < eqs.size(); ++i) {
    if (i > 0) out += ',';
    out += equationStr(eqs[i], dlow.eventInfo.whenClauseLst);
  }
  out += "};";
  return out;
}

std::string writeIncidenceMatrix(const DAELow::DAELow& dlow, const std::string& prefix,
                                 const std::string& closingText) {
  const std::string file = prefix + "_imatrix.m";
  // Built first, so an equation that gives no row fails here, after its printed lines, before any
  // other text is made.
  const IncidenceMatrix m = DAEQuery::incidenceMatrix(dlow);
  std::string text = getIncidenceMatrix(m);
  text += '\n';
  text += getVariables(dlow);
  text += "\n\n\n";
  text += getEquations(dlow);
  text += "\n\n\n";
  // Taken over as it stands, without quoting or an added line end, so it has to be valid script
  // text already.
  text += closingText;
  // Writing comes last, so a failure in any step above leaves an existing file of that name
  // untouched.
  System::writeFile(file, text);
  return file;
}

}  // namespace DAEQuery
