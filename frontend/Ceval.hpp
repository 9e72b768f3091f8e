// Constant evaluation: typed expressions (DAE::Exp) to run-time values
// (Values::Value) in an environment. Elaboration folds constants with it,
// instantiation evaluates dimensions, conditions, bindings and for-equation
// ranges, the interactive session every expression a user types.
//
// Every evaluation either returns its results or fails (Failure): failing
// means "no value here", and the caller decides what follows. Messages reach
// the error queue only from the cases that report, and, with few exceptions
// (division by zero, sqrt of a negative number, linspace's count), only in
// mode REPORT. The cache (and where said so the symbol table) returned by one
// evaluation is passed to the next; operands are evaluated left to right
// unless a function says otherwise.
//
// The code is in frontend/Ceval/, one file per concern; the interpreter of
// user functions is the module Cevalfunc.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "frontend/Env.hpp"
#include "model/Values.hpp"
#include "frontend/Session.hpp"

namespace Inst {
struct DimExp;
}

namespace Ceval {

// Whether a failing evaluation adds its message to the error queue (REPORT)
// or stays silent (QUIET, apart from the messages said to come in both).
enum class ReportMode : uint8_t { REPORT, QUIET };
// The former names of the two modes, for callers written against them.
struct Msg {
  static constexpr ReportMode MSG = ReportMode::REPORT;
  static constexpr ReportMode NO_MSG = ReportMode::QUIET;
};

using SymbolTable = std::optional<Session::Symboltable>;

// While one with `on` set lives, an index out of range met by the
// evaluation is an error with its reason ("Index out of bounds"), as inside
// an interpreted function call, instead of a quiet failure: the statement
// interpreter of scripts evaluates its expressions so. The functions and
// scripting commands that the expression calls evaluate as they would
// without it (each call sets it off for its span).
class ScriptStatementEvaluation {
 public:
  explicit ScriptStatementEvaluation(bool on);
  ~ScriptStatementEvaluation();
  ScriptStatementEvaluation(const ScriptStatementEvaluation&) = delete;
  ScriptStatementEvaluation& operator=(const ScriptStatementEvaluation&) = delete;

 private:
  bool saved_;
};

// While one lives, a parameter without a value whose start attribute is a
// constant (parameter Boolean use(start = true)) evaluates to its start:
// instantiation sets it where the structure of the model needs a value (the
// condition of a conditional component, a dimension, a for range), after
// elaboration has warned that the parameter has no value. Elsewhere such a
// parameter has no value and stays the parameter of the flat model.
class StartOfUnboundParameter {
 public:
  StartOfUnboundParameter();
  ~StartOfUnboundParameter();
  StartOfUnboundParameter(const StartOfUnboundParameter&) = delete;
  StartOfUnboundParameter& operator=(const StartOfUnboundParameter&) = delete;
};

// (cache, value, symbol table).
using Result = std::tuple<Env::Cache, Values::Value, SymbolTable>;
// (cache, value).
using CacheValue = std::pair<Env::Cache, Values::Value>;
// (cache, values).
using CacheValues = std::pair<Env::Cache, std::vector<Values::Value>>;

// ---------------------------------------------------------------------------
// Entry and dispatch.

// The value of exp in env. endSize is the size of the dimension that END
// stands for inside a subscript (NONE elsewhere).
Result ceval(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp, bool impl,
             const SymbolTable& symbolTable, const std::optional<long>& endSize, ReportMode mode);

// Runs once at start; a second call returns at once.
void initModule();
// The name of the scope that a reduction opens: SOME("$for loop scope$").
const std::optional<std::string>& reductionScopeName();

// ---------------------------------------------------------------------------
// Construction of arrays, matrices, lists, tuples, options and records.

// The values of the expressions, first to last, each with endSize NONE and
// the caller's symbol table; fails as soon as one fails.
CacheValues cevalList(const Env::Cache& cache, const Env::Env& env, const std::vector<DAE::Exp>& exps,
                      bool impl, const SymbolTable& symbolTable, ReportMode mode);
// The row values (ARRAYs) of a matrix.
CacheValues cevalMatrixElt(const Env::Cache& cache, const Env::Env& env,
                           const std::vector<std::vector<DAE::MatrixEntry>>& rows, bool impl,
                           ReportMode mode);
// One row as an ARRAY.
CacheValue cevalMatrixEltRow(const Env::Cache& cache, const Env::Env& env,
                             const std::vector<DAE::MatrixEntry>& row, bool impl, ReportMode mode);

// ---------------------------------------------------------------------------
// Reductions and ranges.

// Combines two values of a reduction; fails for a pair of different kinds.
using ValueCombine = Values::Value (*)(const Values::Value&, const Values::Value&);

// The body exp for each iterator value, combined from the right; the body is
// evaluated for the last value first. Fails for no values.
Result cevalReduction(const Env::Cache& cache, const Env::Env& env, ValueCombine combine,
                      const DAE::Exp& exp, const std::string& iterator,
                      const std::vector<Values::Value>& values, bool impl,
                      const SymbolTable& symbolTable, const std::optional<long>& endSize,
                      ReportMode mode);
Values::Value valueAdd(const Values::Value& a, const Values::Value& b);
Values::Value valueMul(const Values::Value& a, const Values::Value& b);
Values::Value valueMax(const Values::Value& a, const Values::Value& b);
Values::Value valueMin(const Values::Value& a, const Values::Value& b);

// start:step:stop as INTEGER values: one value when start = stop, none when
// the range runs away from stop. A zero step with start /= stop fails; the
// sequence ends where the next value would leave the Integer range.
std::vector<Values::Value> cevalRange(long start, long step, long stop);
// The generator behind cevalRange: the values from start that do not pass
// stop.
std::vector<Values::Value> cevalRange2(long start, long step, long stop);
// The same for REAL values; each value is the one before plus the step. Fails
// when the sequence could not end (a zero, NaN or too small step towards
// stop, an infinite bound).
std::vector<Values::Value> cevalRangeReal(double start, double step, double stop);
std::vector<Values::Value> cevalRangeReal2(double start, double step, double stop);

// ---------------------------------------------------------------------------
// Relations.

// The BOOL of left op right for two values of one kind.
Values::Value cevalRelation(const Values::Value& left, const DAE::Operator& op,
                            const Values::Value& right);

// ---------------------------------------------------------------------------
// References, subscripts and sizes.

// The value of a component reference through the binding that lookup finds.
// In mode REPORT a reference that is not found or has no value is reported
// (not when impl).
CacheValue cevalCref(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cref,
                     bool impl, ReportMode mode);
// The value of a reference (as written, with its subscripts) through the
// binding given.
CacheValue cevalCrefBinding(const Env::Cache& cache, const Env::Env& env,
                            const DAE::ComponentRef& cref, const Types::Binding& binding, bool impl,
                            ReportMode mode);
// Whether a record type has a field with a value (a constant record given by
// modifiers of some of its fields): such a constant is not unbound, though it
// has no value as a whole while other fields have none.
bool recordWithFieldValues(const Types::Type& type);
// true when the binding is an equation binding without value whose
// expression is a reference equal to cref.
bool crefEqualValue(const DAE::ComponentRef& cref, const Types::Binding& binding);

// The bindings whose cycle guard an evaluation asked about (is the binding of
// this reference in this scope being evaluated already?), noted while a
// reading is under way: a result kept for reuse stands for the computation
// only where the same questions get the same answers. Readings nest; each
// notes what the readings inside it note.
struct BindingRead {
  DAE::ComponentRef cref;
  // The names of the scope's frames, innermost first: scopes are told
  // apart by them.
  std::vector<std::optional<std::string>> scope;
  // The reference and the scope's names as one text: equal questions have
  // equal texts.
  std::string key;
};
struct BindingReads {
  std::vector<BindingRead> asked;
  // Some question was answered yes: the computation met a binding under way.
  bool metUnderway = false;
};
void beginBindingReads();
// Ends the innermost reading.
BindingReads endBindingReads();
// Whether none of the bindings asked about is under way now.
bool bindingReadsHold(const BindingReads& reads);
// Notes the questions of a kept computation in the readings under way, as
// the computation would have asked them.
void replayBindingReads(const BindingReads& reads);

// The part of the value that the subscripts select; dims are the sizes of
// the value's dimensions, outermost first.
CacheValue cevalSubscriptValue(const Env::Cache& cache, const Env::Env& env,
                               const std::vector<DAE::Subscript>& subscripts,
                               const Values::Value& value, const std::vector<long>& dims, bool impl,
                               ReportMode mode);
// The subscripts with their expressions replaced by constants; one size
// per subscript, outermost first.
std::pair<Env::Cache, std::vector<DAE::Subscript>> cevalSubscripts(
    const Env::Cache& cache, const Env::Env& env, const std::vector<DAE::Subscript>& subscripts,
    const std::vector<long>& dims, bool impl, ReportMode mode);
// One subscript with its expression replaced by a constant; fails when its
// value lies outside the dimension of the size given.
std::pair<Env::Cache, DAE::Subscript> cevalSubscript(const Env::Cache& cache, const Env::Env& env,
                                                     const DAE::Subscript& subscript, long dim,
                                                     bool impl, ReportMode mode);
// true when every index of the array value lies in 1..dim.
bool dimensionSliceInRange(const Values::Value& array, long dim);

// size(exp, dim).
Result cevalBuiltinSize(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp,
                        const DAE::Exp& dim, bool impl, const SymbolTable& symbolTable,
                        ReportMode mode);
// size(exp): the vector of all sizes.
Result cevalBuiltinSizeMatrix(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp,
                              bool impl, const SymbolTable& symbolTable, ReportMode mode);
// The size of dimension dim (from 1) of an array value.
Values::Value cevalBuiltinSize2(const Values::Value& value, long dim);
// The size of dimension dim (from 1) of instantiation dimensions.
Values::Value cevalBuiltinSize3(const std::vector<Inst::DimExp>& dims, long dim);

// ---------------------------------------------------------------------------
// Builtin operators. An evaluation function of a builtin takes the call's
// argument expressions unevaluated and evaluates those it needs itself.

using BuiltinFunction = Result (*)(const Env::Cache& cache, const Env::Env& env,
                                   const std::vector<DAE::Exp>& args, bool impl,
                                   const SymbolTable& symbolTable, ReportMode mode);

// The builtin rule of ceval: a CALL of a builtin operator name, or a SIZE
// expression; fails for every other expression.
Result cevalBuiltin(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp, bool impl,
                    const SymbolTable& symbolTable, const std::optional<long>& endSize,
                    ReportMode mode);
// The evaluation function of the builtin of that name; fails when none (the
// Tarsk-only names without the Tarsk grammar included).
BuiltinFunction cevalBuiltinHandler(const std::string& name);
// The text of the value of exp in an empty environment.
std::string getValueString(const DAE::Exp& exp);

// Elementary functions.
Result cevalBuiltinSin(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                       const SymbolTable&, ReportMode);
Result cevalBuiltinCos(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                       const SymbolTable&, ReportMode);
Result cevalBuiltinTan(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                       const SymbolTable&, ReportMode);
Result cevalBuiltinAsin(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                        const SymbolTable&, ReportMode);
Result cevalBuiltinAcos(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                        const SymbolTable&, ReportMode);
Result cevalBuiltinAtan(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                        const SymbolTable&, ReportMode);
Result cevalBuiltinAtan2(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                         const SymbolTable&, ReportMode);
Result cevalBuiltinSinh(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                        const SymbolTable&, ReportMode);
Result cevalBuiltinCosh(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                        const SymbolTable&, ReportMode);
Result cevalBuiltinTanh(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                        const SymbolTable&, ReportMode);
Result cevalBuiltinExp(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                       const SymbolTable&, ReportMode);
Result cevalBuiltinLog(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                       const SymbolTable&, ReportMode);
Result cevalBuiltinLog10(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                         const SymbolTable&, ReportMode);
Result cevalBuiltinSqrt(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                        const SymbolTable&, ReportMode);

// Integer and rounding functions.
Result cevalBuiltinFloor(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                         const SymbolTable&, ReportMode);
Result cevalBuiltinCeil(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                        const SymbolTable&, ReportMode);
Result cevalBuiltinInteger(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                           const SymbolTable&, ReportMode);
Result cevalBuiltinIntegerEnumeration(const Env::Cache&, const Env::Env&,
                                      const std::vector<DAE::Exp>&, bool, const SymbolTable&,
                                      ReportMode);
Result cevalBuiltinAbs(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                       const SymbolTable&, ReportMode);
Result cevalBuiltinSign(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                        const SymbolTable&, ReportMode);
Result cevalBuiltinDiv(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                       const SymbolTable&, ReportMode);
Result cevalBuiltinMod(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                       const SymbolTable&, ReportMode);
Result cevalBuiltinRem(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                       const SymbolTable&, ReportMode);

// String(x, minimumLength, leftJustified, significantDigits).
Result cevalBuiltinString(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                          const SymbolTable&, ReportMode);

// Array construction.
Result cevalBuiltinTranspose(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&,
                             bool, const SymbolTable&, ReportMode);
// The columns index..count of the rows, each as an ARRAY.
std::vector<Values::Value> cevalBuiltinTranspose2(const std::vector<Values::Value>& rows,
                                                  long index, long count);
Result cevalBuiltinPromote(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                           const SymbolTable&, ReportMode);
// The value with k dimensions of size 1 added innermost.
Values::Value cevalBuiltinPromote2(const Values::Value& value, long k);
Result cevalBuiltinIdentity(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                            const SymbolTable&, ReportMode);
Result cevalBuiltinDiagonal(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                            const SymbolTable&, ReportMode);
// The rows index.. of the square matrix with the elements of the vector
// expression on its diagonal, after the rows given.
CacheValues cevalBuiltinDiagonal2(const Env::Cache& cache, const Env::Env& env,
                                  const DAE::Exp& vector, bool impl, const SymbolTable& symbolTable,
                                  long sizePlusOne, long index,
                                  const std::vector<Values::Value>& rows, ReportMode mode);
Result cevalBuiltinCross(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                         const SymbolTable&, ReportMode);

// Minimum and maximum: min(a, b) or min(A).
Result cevalBuiltinMin(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                       const SymbolTable&, ReportMode);
Result cevalBuiltinMax(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                       const SymbolTable&, ReportMode);
// The smallest / largest scalar of an array value.
Values::Value cevalBuiltinMin2(const Values::Value& value);
Values::Value cevalBuiltinMax2(const Values::Value& value);

// linspace(x1, x2, n).
Result cevalBuiltinLinspace(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                            const SymbolTable&, ReportMode);
// Succeeds when n >= 2; otherwise reports and fails.
void verifyLinspaceN(long n, const std::vector<DAE::Exp>& exps);
// The points i..n of linspace(x1, x2, n).
std::vector<Values::Value> cevalBuiltinLinspace2(double x1, double x2, long n, long i);

// cat(d, A1, ..., Am).
Result cevalBuiltinCat(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                       const SymbolTable&, ReportMode);
// ARRAY(catDimension(values, d)).
Values::Value cevalCat(const std::vector<Values::Value>& values, long d);
// The element list of the concatenation of the arrays along dimension d.
std::vector<Values::Value> catDimension(const std::vector<Values::Value>& values, long d);
std::vector<std::vector<Values::Value>> catDimension2(
    const std::vector<std::vector<Values::Value>>& lists, long d);

// Cardinality, symbolic and pass-through functions.
Result cevalBuiltinCardinality(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&,
                               bool, const SymbolTable&, ReportMode);
// The number of connections of the reference in the connection references
// of the environment's innermost frame.
long cevalCardinality(const Env::Env& env, const DAE::ComponentRef& cref);
Result cevalBuiltinSimplify(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                            const SymbolTable&, ReportMode);
Result cevalBuiltinDifferentiate(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&,
                                 bool, const SymbolTable&, ReportMode);
Result cevalBuiltinPrint(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                         const SymbolTable&, ReportMode);
Result cevalBuiltinNoevent(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                           const SymbolTable&, ReportMode);
Result cevalBuiltinRooted(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                          const SymbolTable&, ReportMode);

// Conversions of the Tarsk language.
Result cevalIntReal(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                    const SymbolTable&, ReportMode);
Result cevalRealInt(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                    const SymbolTable&, ReportMode);
Result cevalStringCharInt(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                          const SymbolTable&, ReportMode);
Result cevalStringInt(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                      const SymbolTable&, ReportMode);
Result cevalIntString(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                      const SymbolTable&, ReportMode);
Result cevalRealString(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                       const SymbolTable&, ReportMode);
Result cevalIntStringChar(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                          const SymbolTable&, ReportMode);
Result cevalStringListStringChar(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&,
                                 bool, const SymbolTable&, ReportMode);
Result cevalListStringCharString(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&,
                                 bool, const SymbolTable&, ReportMode);
Result cevalNoBoxUnbox(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool,
                       const SymbolTable&, ReportMode);
// The text of a STRING of exactly one character.
std::string extractValueStringChar(const Values::Value& value);
Values::Value generateValueString(const std::string& s);

// ---------------------------------------------------------------------------
// Calls of functions.

// The value of a call whose argument values are known: a known external
// function, an interpreted user function, a record constructor, and last a
// compiled function.
Result cevalCallFunction(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& callExp,
                         const std::vector<Values::Value>& argValues, bool impl,
                         const SymbolTable& symbolTable);
// The external mathematical functions computed directly.
CacheValue cevalKnownExternalFuncs(const Env::Cache& cache, const Env::Env& env,
                                   const Absyn::Path& path,
                                   const std::vector<Values::Value>& argValues);
// Succeeds when the class name is a known external function that the
// external declaration names as well.
void isKnownExternalFunc(const std::string& name, const std::optional<std::string>& externalName);
Values::Value cevalKnownExternalFuncs2(const std::string& name,
                                       const std::optional<std::string>& externalName,
                                       const std::vector<Values::Value>& argValues);
// Succeeds when the path is the constructor of an external object.
void cevalIsExternalObjectConstructor(const Env::Cache& cache, const Absyn::Path& path,
                                      const Env::Env& env);
// The compiled road: the function run as generated code, reused from the
// session's compiled functions while its class is unchanged.
Result cevalCompiledFunction(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path,
                             const std::vector<Values::Value>& argValues,
                             const SymbolTable& symbolTable);

// The variables of an instantiated record as a record value of that path:
// each bound variable's binding evaluated in env, named by its reference, in
// element order (index -1). Fails at the first element that is no variable
// with a binding or whose binding does not evaluate; under failtrace that
// element and each one before it are named on a line of their own, the
// failing one first.
std::pair<Env::Cache, Values::Value> daeToRecordValue(const Env::Cache& cache, const Env::Env& env,
                                                      const Absyn::Path& path,
                                                      const std::vector<DAE::Element>& elements,
                                                      bool impl);

}  // namespace Ceval
