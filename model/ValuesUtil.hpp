// ValuesUtil: the operations on run-time values (Values::Value): building
// and taking apart, predicates, negation and Integer/Real conversion; the
// value text and the block form; the plot data-set text; array arithmetic,
// overflow-safe scalar arithmetic and vector and matrix products.
//
// "Fails" means the operation throws Failure and the caller's next
// alternative is tried. Integers are 64-bit: arithmetic on INTEGER values is
// exact, and where a result would leave the 64-bit range the operation fails
// (without a message), except safeIntRealOp, which gives a REAL instead.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Exp.hpp"
#include "model/Values.hpp"

namespace ValuesUtil {

// ---------------------------------------------------------------------------
// Building, taking apart, predicates.

Values::Value makeArray(std::vector<Values::Value> elements);
Values::Value makeReal(double r);
// The element list of an ARRAY; fails for any other record.
const std::vector<Values::Value>& arrayValues(const Values::Value& v);
// An ARRAY of INTEGER values in the same order.
Values::Value intlistToValue(const std::vector<long>& ints);
// The sizes of an array value's dimensions, outermost first, along its first
// elements (an empty array ends them); none for a scalar.
std::vector<long> arraySizes(const Values::Value& v);
// The literal at position (from 1) of the enumeration at path with these
// literal names (the literal holds that list); none for a position out of
// range.
std::optional<Values::Value> enumerationLiteral(const Absyn::Path& enumeration, const Values::EnumNames& names,
                                                long position);
// true for ARRAY; false for INTEGER, REAL, STRING, BOOL, LIST, TUPLE,
// META_TUPLE and RECORD; fails for ENUM, META_ARRAY, OPTION, CODE, NORETCALL.
bool isArray(const Values::Value& v);
// true for RECORD; false and failing for the same records as isArray.
bool isRecord(const Values::Value& v);
// INTEGER 0, or a REAL equal to 0.0 (so also -0.0).
bool isZero(const Values::Value& v);
// The Boolean of a BOOL; fails for any other record.
bool valueBool(const Values::Value& v);
// The Real of a REAL, or of an INTEGER converted; fails for the others.
double valueReal(const Values::Value& v);
// The Reals of the INTEGER and REAL elements in order; others left out.
std::vector<double> valueReals(const std::vector<Values::Value>& values);
// INTEGER, REAL and (element by element, at every level) ARRAY negated;
// fails for any other record, and for the smallest Integer.
Values::Value valueNeg(const Values::Value& v);
// The value of a constant expression (ICONST, RCONST, SCONST, BCONST);
// fails for every other expression.
Values::Value expValue(const DAE::Exp& e);
// The scalars of the values, also inside nested arrays, converted from ET_INT
// to ET_REAL or from ET_REAL to ET_INT (rounding toward minus infinity).
// Fails for a scalar of another kind, or types other than those two, and for
// a Real beyond the Integer range.
std::vector<Values::Value> typeConvert(const DAE::ExpType& from, const DAE::ExpType& to,
                                       const std::vector<Values::Value>& values);

// ---------------------------------------------------------------------------
// Text.

// The value text: numbers, quoted strings, {..} for arrays and lists,
// (..) for tuples, record blocks, SOME(..)/NONE(), Code(..). Fails when a
// part cannot be printed (a record whose name and value lists differ in
// length, refused code); under failtrace each failing level leaves a line.
std::string valString(const Values::Value& v);
// The element texts joined by ",".
std::string valListString(const std::vector<Values::Value>& values);
// The field lines of a RECORD ("    name = value," ... the last without the
// comma); fails for another record.
std::string valRecordString(const Values::Value& record);
// Appends valString(v) to the print buffer.
void printVal(const Values::Value& v);
std::string printValStr(const Values::Value& v);

// The block form: per value a header line and a line of its numbers.
// INTEGER, REAL, STRING and ARRAY values only; fails for the others.
std::string unparseValues(const std::vector<Values::Value>& values);
std::string unparseDescription(const std::vector<Values::Value>& values);
std::string unparsePrimType(const std::vector<Values::Value>& values);
long unparseNumDims(const std::vector<Values::Value>& values);
std::string unparseDimSizes(const std::vector<Values::Value>& values);
std::string unparseValueNumbers(const std::vector<Values::Value>& values);
// Writes the block form of the values to the file; fails (after the file
// service has queued its message) when the file cannot be written.
void writeToFileAsArgs(const std::vector<Values::Value>& values, const std::string& fileName);

// ---------------------------------------------------------------------------
// Plot data sets. The data is an ARRAY of columns, the time column first;
// the first name (of the time column) is not printed. Each entry builds the
// data-set text, hands it on and gives 0; it fails before anything is
// written or sent when the data does not fit the names.

long writePtolemyplotDataset(const std::string& fileName, const Values::Value& data,
                             const std::vector<std::string>& names, const std::string& title);
long sendPtolemyplotDataset(const Values::Value& data, const std::vector<std::string>& names,
                            const std::string& title, const std::string& interpolation,
                            const std::string& plotTitle, bool legend, bool grid, bool logX,
                            bool logY, const std::string& xLabel, const std::string& yLabel,
                            bool points, const std::string& xRange, const std::string& yRange);
long sendPtolemyplotDataset2(const Values::Value& data, const std::vector<std::string>& names,
                             const std::string& label, const std::string& title);
// The "DataSet: " blocks of the columns, one per name.
std::string unparsePtolemyValues(const Values::Value& time, const std::vector<Values::Value>& columns,
                                 const std::vector<std::string>& names);
// The point lines "time,value" of one column.
std::string unparsePtolemySet2(const Values::Value& time, const Values::Value& column);

// An ARRAY with its element list reversed and every element passed through
// reverseMatrix in turn; any other value unchanged. Never fails.
Values::Value reverseMatrix(const Values::Value& v);
// The first column of the rows as an ARRAY, and the rows without their first
// element; fails for a row that is empty or not an ARRAY.
std::pair<Values::Value, std::vector<Values::Value>> matrixStripFirstColumn(
    const std::vector<Values::Value>& rows);

// ---------------------------------------------------------------------------
// Array arithmetic. Arrays are given as element lists; elements may be
// nested ARRAYs, which are handled level by level, and results have the
// shape of the array operands. Element-wise members need lists of equal
// length and elements of equal kind; scalar members take the scalar first,
// also those whose names end in ArrayeltScalar.

std::vector<Values::Value> addElementwiseArrayelt(const std::vector<Values::Value>& a,
                                                  const std::vector<Values::Value>& b);
std::vector<Values::Value> subElementwiseArrayelt(const std::vector<Values::Value>& a,
                                                  const std::vector<Values::Value>& b);
std::vector<Values::Value> mulElementwiseArrayelt(const std::vector<Values::Value>& a,
                                                  const std::vector<Values::Value>& b);
std::vector<Values::Value> divElementwiseArrayelt(const std::vector<Values::Value>& a,
                                                  const std::vector<Values::Value>& b);
std::vector<Values::Value> powElementwiseArrayelt(const std::vector<Values::Value>& a,
                                                  const std::vector<Values::Value>& b);
// s + e
std::vector<Values::Value> addScalarArrayelt(const Values::Value& s,
                                             const std::vector<Values::Value>& list);
// s - e
std::vector<Values::Value> subScalarArrayelt(const Values::Value& s,
                                             const std::vector<Values::Value>& list);
// e - s
std::vector<Values::Value> subArrayeltScalar(const Values::Value& s,
                                             const std::vector<Values::Value>& list);
// s * e
std::vector<Values::Value> multScalarArrayelt(const Values::Value& s,
                                              const std::vector<Values::Value>& list);
// s / e, always Real. A zero element queues "Division by zero" (the text of
// s, "0" or "0.0") and the operation fails.
std::vector<Values::Value> divScalarArrayelt(const Values::Value& s,
                                             const std::vector<Values::Value>& list);
// e / s: Integer by Integer truncates toward zero. When s is zero and the
// operation fails, one "Division by zero" report (the block form of the
// list, "0" or "0.0") is queued.
std::vector<Values::Value> divArrayeltScalar(const Values::Value& s,
                                             const std::vector<Values::Value>& list);
// s ^ e, always Real.
std::vector<Values::Value> powScalarArrayelt(const Values::Value& s,
                                             const std::vector<Values::Value>& list);
// e ^ s, always Real.
std::vector<Values::Value> powArrayeltScalar(const Values::Value& s,
                                             const std::vector<Values::Value>& list);

// The n-th element (from 1) of an ARRAY; fails outside it or for another
// record.
Values::Value nthArrayelt(const Values::Value& array, long n);
// The element the INTEGER indices reach one after another, the first
// selecting in the outermost array; last for an empty index list.
Values::Value nthnthArrayelt(const std::vector<Values::Value>& indices, const Values::Value& v,
                             const Values::Value& last);
// The sum of the elements, added from the right (all INTEGER, all REAL or
// all ARRAY); fails for the empty list.
Values::Value sumArrayelt(const std::vector<Values::Value>& values);

// ---------------------------------------------------------------------------
// Overflow-safe scalar arithmetic on INTEGER and REAL values.

// first op second. Two Integers give the exact INTEGER (an Integer
// quotient truncates toward zero; a negative power is Real), or the REAL
// result when the exact one is beyond 64 bits; a Real operand gives a REAL,
// except an Integer raised to a whole Real within the Integer range, which
// is the Integer power. Fails for other records and on division by zero.
Values::Value safeIntRealOp(const Values::Value& first, const Values::Value& second,
                            Exp::IntArithOp op);
// first <= second; fails for records other than INTEGER and REAL.
bool safeLessEq(const Values::Value& first, const Values::Value& second);

// ---------------------------------------------------------------------------
// Vector and matrix products. Operands are element lists: a vector is a list
// of scalars (all INTEGER or all REAL), a matrix a list of ARRAY rows. A
// failing product appends "mult_scalar_product failed" texts (or the cross
// product's text) to the print buffer, one per failing level, innermost
// first; an Integer result beyond 64 bits fails without a text.

// Vector times vector (a scalar), matrix times vector and vector times
// matrix (an ARRAY).
Values::Value multScalarProduct(const std::vector<Values::Value>& left,
                                const std::vector<Values::Value>& right);
// The rows of the matrix product.
std::vector<Values::Value> multMatrix(const std::vector<Values::Value>& left,
                                      const std::vector<Values::Value>& right);
// The cross product of two 3-vectors of one kind, as an ARRAY.
Values::Value crossProduct(const std::vector<Values::Value>& x, const std::vector<Values::Value>& y);

// The constant expression of a run-time value, of the matching expression
// type. For a value without an expression form it writes a "failtrace" line,
// queues an internal error and fails.
DAE::Exp valueExp(const Values::Value& value);

}  // namespace ValuesUtil
