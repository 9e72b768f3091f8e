// The equation system as a matrix script: the incidence matrix of the
// equations over the unknowns (states negative where they occur outside a
// derivative, if-expressions as conditional entries), the unknowns, the
// equations as text, and a closing text of the caller's. Texts stand in
// single quotes, with every single quote inside doubled.
#pragma once

#include <string>
#include <vector>

#include "backend/DAELow.hpp"
#include "base/Union.hpp"
#include "model/DAE.hpp"

namespace DAEQuery {

void initModule();

// One entry: a variable number, negative for a state outside der(), or a
// conditional entry "{'if', ...}".
using IncidenceRow = std::vector<std::string>;
using IncidenceMatrix = Array<IncidenceRow>;

// Writes prefix + "_imatrix.m" and gives its name; fails, writing nothing,
// when the matrix or the equation texts cannot be made or the file cannot
// be written.
std::string writeIncidenceMatrix(const DAELow::DAELow& dlow, const std::string& prefix,
                                 const std::string& closingText);

// The rows, in equation order; prints its failure lines to standard output
// and fails when a row cannot be built.
IncidenceMatrix incidenceMatrix(const DAELow::DAELow& dlow);
// The rows of the equations, built from the last equation back to the
// first.
std::vector<IncidenceRow> incidenceMatrix2(const DAELow::Variables& vars, const std::vector<DAELow::Equation>& eqs);
IncidenceRow incidenceRow(const DAELow::Variables& vars, const DAELow::Equation& eq);
IncidenceRow incidenceRowExp(const DAE::Exp& e, const DAELow::Variables& vars);
IncidenceRow incidenceRowMatrixExp(const std::vector<std::vector<DAE::MatrixEntry>>& rows,
                                   const DAELow::Variables& vars);

// The matrix block, from "% Incidence Matrix" to "IM={...};".
std::string getIncidenceMatrix(const IncidenceMatrix& m);
std::string getIncidenceMatrix2(const std::vector<IncidenceRow>& rows, long counter);
std::string getIncidenceRow(const IncidenceRow& row);
// "VL = {'x','y'};".
std::string getVariables(const DAELow::DAELow& dlow);
std::vector<DAELow::Var> varList(const DAELow::Variables& vars);
std::string dumpVars(const std::vector<DAELow::Var>& vars);
// "EqStr = {...};".
std::string getEquations(const DAELow::DAELow& dlow);
std::string equationStr(const DAELow::Equation& eq, const std::vector<DAELow::WhenClause>& whenClauses);

// The text between single quotes of a script: every single quote doubled.
std::string quote(const std::string& text);

// The infix text of an expression in the script: string constants in
// single quotes, relations with their plain symbols.
std::string printExpStr(const DAE::Exp& exp);
std::string printExp2Str(const DAE::Exp& exp);

}  // namespace DAEQuery
