// Expression elaboration: turning syntax-tree expressions into typed
// expressions with their properties (type and constness).
#pragma once

namespace Static {

// Runs once, then initialises the modules Static uses.
void initModule();

}  // namespace Static

// ---------------------------------------------------------------------------
// Typing of expressions, references and subscripts. Every operation takes the
// threaded cache first and gives the cache to use next first; flat-model
// elements produced on the way (functions instantiated for calls) come back
// joined in left-to-right order. Operations fail when they cannot type their
// input, after queuing their own messages.
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Absyn.hpp"
#include "frontend/Env.hpp"
#include "frontend/Prefix.hpp"
#include "model/SCode.hpp"
#include "model/Values.hpp"
#include "model/ValuesUtil.hpp"
#include "frontend/Session.hpp"
#include "frontend/Session/compiled.hpp"

namespace Static {

// The scopes opened for for loops and value blocks.
inline const char* const forScopeName = Env::forScopeName;
inline const char* const valueBlockScopeName = Env::valueBlockScopeName;
// The time stamp of the declarations elaboration generates: never built,
// never edited.
inline const Absyn::TimeStamp timeStamp{0.0, 0.0};

// The interactive symbol table that some typings thread; none outside the
// interactive session.
using SymbolTableOpt = std::optional<Session::Symboltable>;

// ---------------------------------------------------------------------------
// The expression driver.

// (cache, typed expression, properties, symbol table, flat-model elements).
using ExpResult =
    std::tuple<Env::Cache, DAE::Exp, Types::Properties, SymbolTableOpt, DAE::DAElist>;

ExpResult elabExp(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& exp, bool impl,
                  const SymbolTableOpt& symbolTable, bool doVect);
// A value block: its locals in a scope of their own, their bindings and its
// body as statements, its result typed there; fails for a tuple result.
ExpResult elabValueblock(const Env::Cache& cache, const Env::Env& env, const Absyn::VALUEBLOCK& block, bool impl,
                         const SymbolTableOpt& symbolTable, bool doVect);

// The expressions typed left to right: (cache, expressions, one properties
// each, symbol table, elements). The empty list gives the symbol table back.
std::tuple<Env::Cache, std::vector<DAE::Exp>, std::vector<Types::Properties>, SymbolTableOpt,
           DAE::DAElist>
elabExpList(const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& exps,
            bool impl, const SymbolTableOpt& symbolTable, bool doVect);

// The rows of a matrix constructor typed row by row; row lengths are not
// checked here.
std::tuple<Env::Cache, std::vector<std::vector<DAE::Exp>>,
           std::vector<std::vector<Types::Properties>>, SymbolTableOpt, DAE::DAElist>
elabExpListList(const Env::Cache& cache, const Env::Env& env,
                const std::vector<std::vector<Absyn::Exp>>& rows, bool impl,
                const SymbolTableOpt& symbolTable, bool doVect);

// The typed expression of a graphical annotation: (cache, expression,
// properties).
std::tuple<Env::Cache, DAE::Exp, Types::Properties> elabGraphicsExp(const Env::Cache& cache,
                                                                    const Env::Env& env,
                                                                    const Absyn::Exp& exp,
                                                                    bool impl);
// The elements of an annotation's array constructor: (cache, expressions,
// properties of the whole array).
std::tuple<Env::Cache, std::vector<DAE::Exp>, Types::Properties> elabGraphicsArray(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& elements,
    bool impl);

// ---------------------------------------------------------------------------
// Relations and partial application.

// Warns about equality tests of Real operands; never fails.
void warnUnsafeRelations(Types::Const constness, const Types::Type& t1, const Types::Type& t2,
                         const DAE::Exp& e1, const DAE::Exp& e2, const DAE::Operator& op);
// A call with some arguments given, as a function value.
ExpResult elabPartEvalFunction(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& exp,
                               const SymbolTableOpt& symbolTable, bool impl);

// ---------------------------------------------------------------------------
// If-expressions, ranges, tuples.

// (cache, conditional expression, properties).
std::tuple<Env::Cache, DAE::Exp, Types::Properties> elabIfexp(
    const Env::Cache& cache, const Env::Env& env, const DAE::Exp& cond,
    const Types::Properties& condProps, const DAE::Exp& thenExp, const Types::Properties& thenProps,
    const DAE::Exp& elseExp, const Types::Properties& elseProps, bool impl,
    const SymbolTableOpt& symbolTable);
// The branch a constant condition selects, or the whole if-expression.
std::pair<Env::Cache, DAE::Exp> cevalIfexpIfConstant(const Env::Cache& cache, const Env::Env& env,
                                                     const DAE::Exp& cond, const DAE::Exp& thenExp,
                                                     const DAE::Exp& elseExp,
                                                     Types::Const condConst, bool impl,
                                                     const SymbolTableOpt& symbolTable);
// The least constant of the three.
Types::Const constIfexp(const DAE::Exp& cond, Types::Const c1, Types::Const c2, Types::Const c3);
// (cache, the range's type): a one-dimensional array of the element type,
// sized when start, step and stop evaluate.
std::pair<Env::Cache, Types::Type> elabRangeType(const Env::Cache& cache, const Env::Env& env,
                                                 const DAE::Exp& start,
                                                 const std::optional<DAE::Exp>& step,
                                                 const DAE::Exp& stop, Types::Const constness,
                                                 const DAE::ExpType& elementType, bool impl);
// The bounds of a range converted to one element type: (start, step, stop,
// element type).
std::tuple<DAE::Exp, std::optional<DAE::Exp>, DAE::Exp, DAE::ExpType> deoverloadRange(
    const std::pair<DAE::Exp, Types::Type>& start,
    const std::optional<std::pair<DAE::Exp, Types::Type>>& step,
    const std::pair<DAE::Exp, Types::Type>& stop);
// (cache, typed elements, their properties, elements produced).
std::tuple<Env::Cache, std::vector<DAE::Exp>, std::vector<Types::Properties>, DAE::DAElist>
elabTuple(const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& exps,
          bool impl, bool doVect);
// The types and the tuple constnesses of the properties, in order.
std::pair<std::vector<Types::Type>, std::vector<Types::TupleConst>> splitProps(
    const std::vector<Types::Properties>& props);

// ---------------------------------------------------------------------------
// Reductions, array and list constructors.

// Whether fn is sum, product, min, max or array, the functions that reduce
// the values of an iterator expression themselves; any other function
// called with one takes the array of those values as its one argument.
bool reducesIterators(const Absyn::ComponentRef& fn);
// The body of f(e for i1 in r1, i2 in r2, ..., in in rn) nested as
// reductions over one iterator each. For sum, product, min and max the first
// iterator is outermost: f(... f(e for in in rn) ... for i2 in r2), to be
// reduced over i1 in r1. For array the last is, as the language writes
// {e for i in r, j in s} for {{e for i in r} for j in s}:
// array(... array(e for i1 in r1) ... for i(n-1) in r(n-1)), to be reduced
// over in in rn. Over two or more iterators, all with ranges, none of which
// names an iterator nested around it; none otherwise.
std::optional<Absyn::Exp> nestedReductionBody(const Absyn::ComponentRef& fn, const Absyn::Exp& exp,
                                              const std::vector<Absyn::ForIterator>& iterators);
// f(e for iterators): (cache, expression, properties, symbol table,
// elements). Over several iterators, the reductions nested as above.
ExpResult elabCallReduction(const Env::Cache& cache, const Env::Env& env,
                            const Absyn::ComponentRef& fn, const Absyn::Exp& exp,
                            const std::vector<Absyn::ForIterator>& iterators, bool impl,
                            const SymbolTableOpt& symbolTable, bool doVect);
// The elements of an array constructor with one properties for all:
// (cache, elements, properties, flat-model elements).
std::tuple<Env::Cache, std::vector<DAE::Exp>, Types::Properties, DAE::DAElist> elabArray(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& elements,
    bool impl, const SymbolTableOpt& symbolTable, bool doVect);
// Succeeds when the elements mix Integers and Reals.
void elabArrayHasMixedIntReals(const Env::Cache& cache, const Env::Env& env,
                               const std::vector<Absyn::Exp>& elements, bool impl,
                               const SymbolTableOpt& symbolTable, bool doVect);
// The elements promoted to Real.
std::tuple<Env::Cache, std::vector<DAE::Exp>, Types::Properties, DAE::DAElist> elabArrayReal(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& elements,
    bool impl, const SymbolTableOpt& symbolTable, bool doVect);
// A list constructor matched against the expected list properties:
// (cache, LIST expression, properties, symbol table).
std::tuple<Env::Cache, DAE::Exp, Types::Properties, SymbolTableOpt> elabListExp(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& elements,
    const Types::Properties& props, bool impl, const SymbolTableOpt& symbolTable, bool doVect);

// ---------------------------------------------------------------------------
// Operators: the candidate signatures of each operator and the choice among
// them.

// One typed operator with its parameter types and result type.
struct OperatorCandidate {
  DAE::Operator op;
  std::vector<Types::Type> paramTypes;
  Types::Type resultType;
  bool operator==(const OperatorCandidate&) const = default;
};

// The candidates of an operator, in the order they are tried; t1 and t2 are
// the operand types (T_NOTYPE as t2 for unary operators).
std::pair<Env::Cache, std::vector<OperatorCandidate>> operators(const Env::Cache& cache,
                                                                Absyn::Operator op,
                                                                const Env::Env& env,
                                                                const Types::Type& t1,
                                                                const Types::Type& t2);
// The candidates (op, [first_i, second_i], result_i); fails when the lengths
// differ.
std::vector<OperatorCandidate> operatorReturn(const DAE::Operator& op,
                                              const std::vector<Types::Type>& firsts,
                                              const std::vector<Types::Type>& seconds,
                                              const std::vector<Types::Type>& results);
std::vector<OperatorCandidate> operatorReturnUnary(const DAE::Operator& op,
                                                   const std::vector<Types::Type>& operands,
                                                   const std::vector<Types::Type>& results);
// The first candidate the operands fit: (operator, converted operands, result
// type). Queues message 84 and fails when none fits; exp is the whole
// operation, for the message.
std::tuple<DAE::Operator, std::vector<DAE::Exp>, Types::Type> deoverload(
    const std::vector<OperatorCandidate>& candidates,
    const std::vector<std::pair<DAE::Exp, Types::Type>>& operands, const Absyn::Exp& exp);
// The result type of an operator applied to operands of these types, refined
// from the candidate's; fails (after message 85 for mismatched arrays) when
// the shapes do not agree.
Types::Type computeReturnType(const DAE::Operator& op, const std::vector<Types::Type>& types,
                              const Types::Type& resultType);
// A user-defined operator becomes a call of its function; other expressions
// are returned unchanged.
DAE::Exp replaceOperatorWithFcall(const DAE::Exp& exp, Types::Const constness);

// ---------------------------------------------------------------------------
// Built-in operator handlers.

// A built-in operator's typing: (cache, env, positional arguments, named
// arguments, impl) -> (cache, expression, properties, elements).
using BuiltinResult = std::tuple<Env::Cache, DAE::Exp, Types::Properties, DAE::DAElist>;
using BuiltinHandler = BuiltinResult (*)(const Env::Cache& cache, const Env::Env& env,
                                         const std::vector<Absyn::Exp>& args,
                                         const std::vector<Absyn::NamedArg>& namedArgs, bool impl);

// The handler of the built-in operator of that name; fails for other names
// (the Tarsk operators need the Tarsk grammar).
BuiltinHandler elabBuiltinHandler(const std::string& name);
// Whether fn is a plain name (no subscripts) that elabBuiltinHandler answers.
bool namesBuiltinOperator(const Absyn::ComponentRef& fn);
// Whether the operator's handler only guards the argument types and types
// the call as the function the name finds from the calling scope (abs, sign,
// sqrt, ceil, floor, integer, div, mod, rem): a package's own abs is called
// where its name is written.
bool guardsDeclaredFunction(const std::string& name);
// Whether a call of that plain name is typed by a built-in operator whatever
// the calling scope declares or imports (der, size, cardinality; not sqrt).
bool answeredByOperator(const std::string& name);
// Whether a script calls a command of that name as a function with a
// result: one of the scripting commands that the call entry types.
bool namesScriptingCommand(const std::string& name);
// The named arguments the last typing of simulate, buildModel,
// buildModelGrivel, translateModel or exportDAEtoMatlab ignored, each as a
// sentence naming it and why; taking them empties the list.
std::vector<std::string> takeIgnoredCommandArguments();
// The handler of an operator typed as a whole call: "cardinality" only.
BuiltinHandler elabBuiltinHandlerGeneric(const std::string& name);

// ---------------------------------------------------------------------------
// Component references.

// Where a leading part of the path (T.Top of T.Top.Inner) names a class not
// loaded whole (see SCodeUtil::skippedText), queues the refusal of the
// outermost such class, naming its file and the line of the error, and
// answers true: what the path names may be text that was skipped. False,
// queueing nothing, when no leading part names one.
bool refusedThroughNotWhole(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path);
// Where the class a call names (fn looked up from env as a class, through
// imports too) is one not loaded whole, queues its refusal and answers true;
// false, queueing nothing, otherwise, and for a name answeredByOperator.
bool refusedCalledNotWhole(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& fn);

// (cache, expression, properties, accessibility, elements).
std::tuple<Env::Cache, DAE::Exp, Types::Properties, SCode::Accessibility, DAE::DAElist> elabCref(
    const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& cref, bool impl,
    bool doVect);
// The expression of a looked-up variable by its variability and binding:
// (cache, expression, constness, accessibility).
std::tuple<Env::Cache, DAE::Exp, Types::Const, SCode::Accessibility> elabCref2(
    const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cref,
    SCode::Accessibility accessibility, SCode::Variability variability,
    Absyn::InnerOuter innerOuter, const Types::Type& type, const Types::Binding& binding,
    bool doVect, const std::optional<DAE::Exp>& spliced);
// The syntax reference with every part typed and subscripted: (cache, flat
// reference, constness of the subscripts, elements).
std::tuple<Env::Cache, DAE::ComponentRef, Types::Const, DAE::DAElist> elabCrefSubs(
    const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& cref,
    const Prefix::Prefix& prefix, bool impl);
// A subscripted reference with variable subscripts as an array-subscript
// expression; never fails.
DAE::Exp makeASUBArrayAdressing(const Absyn::ComponentRef& cref, const Env::Cache& cache,
                                const Env::Env& env, bool impl, const DAE::Exp& exp,
                                const std::optional<DAE::Exp>& spliced);
// The index expressions of an ASUB for the subscripts.
std::vector<DAE::Exp> makeASUBArrayAdressing2(const std::vector<DAE::Subscript>& subscripts);
// The flat reference without lookup, every part typed ET_OTHER.
std::pair<Env::Cache, DAE::ComponentRef> elabUntypedCref(const Env::Cache& cache,
                                                         const Env::Env& env,
                                                         const Absyn::ComponentRef& cref,
                                                         bool impl);
// The reference with constant subscripts and typed parts.
std::pair<Env::Cache, DAE::ComponentRef> canonCref(const Env::Cache& cache, const Env::Env& env,
                                                   const DAE::ComponentRef& cref, bool impl);
// The class path of a reference; fails for subscripts on the last part.
Absyn::Path componentRefToPath(const DAE::ComponentRef& cref);
// Succeeds when the references have the same names and equal subscripts.
void eqCref(const DAE::ComponentRef& a, const DAE::ComponentRef& b);
void eqSubscripts(const std::vector<DAE::Subscript>& a, const std::vector<DAE::Subscript>& b);
// The declared dimensions completed with whole-dimension subscripts.
DAE::ComponentRef fillCrefSubscripts(const DAE::ComponentRef& cref, const Types::Type& type);
std::vector<DAE::Subscript> fillSubscripts(const std::vector<DAE::Subscript>& subscripts,
                                           const Types::Type& type);

// ---------------------------------------------------------------------------
// Subscripts.

// (cache, typed subscripts, their combined constness, flat-model elements).
std::tuple<Env::Cache, std::vector<DAE::Subscript>, Types::Const, DAE::DAElist> elabSubscripts(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Subscript>& subscripts,
    bool impl);
// The same against the declared dimensions, constant subscripts evaluated.
std::tuple<Env::Cache, std::vector<DAE::Subscript>, Types::Const, DAE::DAElist>
elabSubscriptsDims(const Env::Cache& cache, const Env::Env& env,
                   const std::vector<Absyn::Subscript>& subscripts,
                   const std::vector<Types::ArrayDim>& dims, bool impl);
std::tuple<Env::Cache, DAE::Subscript, Types::Const, DAE::DAElist> elabSubscript(
    const Env::Cache& cache, const Env::Env& env, const Absyn::Subscript& subscript, bool impl);
// INDEX for an Integer or enumeration, SLICE for an Integer array; message 82
// otherwise.
DAE::Subscript elabSubscriptType(const Types::Type& type, const Absyn::Exp& exp,
                                 const DAE::Exp& typed);

// ---------------------------------------------------------------------------
// Array references expanded into their element references.

DAE::Exp flattenSubscript(const std::vector<DAE::Subscript>& subscripts, const std::string& id,
                          const DAE::ExpType& type);
DAE::Exp flattenSubscript2(const std::vector<DAE::Subscript>& subscripts, const std::string& id,
                           const DAE::ExpType& type);
DAE::Exp applySubscript(const DAE::Exp& index, const DAE::Exp& rest, const std::string& id,
                        const DAE::ExpType& type);
DAE::Exp applySubscript3(const DAE::Exp& element, const DAE::Exp& index, const DAE::ExpType& type);
DAE::Exp mergeQualWithRest(const DAE::Exp& qual, const DAE::Exp& rest, const DAE::ExpType& type);
DAE::Exp mergeQualWithRest2(const DAE::Exp& rest, const DAE::Exp& qual);

// ---------------------------------------------------------------------------
// Values as constant expressions.

// The constant expression of a run-time value (ValuesUtil::valueExp).
using ValuesUtil::valueExp;

// ---------------------------------------------------------------------------
// Compiled functions, dimension counts, value blocks.

// (found, handle, build time, file) of the first entry of the path;
// (false, -1, -1.0, "") when there is none.
std::tuple<bool, long, double, std::string> isFunctionInCflist(
    const std::vector<Session::CompiledCFunction>& functions, const Absyn::Path& path);
// Whether a compiled function must be built again.
bool needToRebuild(const std::string& newFile, const std::string& oldFile, double buildTime);
// Whether the path names the constructor or destructor of an external
// object.
std::pair<Env::Cache, bool> isExternalObjectFunction(const Env::Cache& cache, const Env::Env& env,
                                                     const Absyn::Path& path);
// The text of the innermost call being elaborated, as written ("f(n + 1)");
// none when no call is.
std::optional<std::string> callUnderWayText();
// The number of array levels of a type.
long nDims(const Types::Type& type);
// The statements of a value block's body.
std::pair<std::vector<Absyn::AlgorithmItem>, Env::Cache> fromValueblockBodyToAlgs(
    const Absyn::ValueblockBody& body, const Env::Cache& cache, const Env::Env& env);
// Each plain equation as assignments, appended to the accumulated ones.
std::pair<Env::Cache, std::vector<Absyn::AlgorithmItem>> fromEquationsToAlgAssignments(
    const std::vector<Absyn::EquationItem>& equations,
    const std::vector<Absyn::AlgorithmItem>& accumulated, const Env::Cache& cache,
    const Env::Env& env);
// One equation of a match case as statements; fails for equation kinds that
// have none (under "matchcase" with a line in the error buffer).
std::pair<Env::Cache, std::vector<Absyn::AlgorithmItem>> fromEquationToAlgAssignment(
    const Absyn::Equation& equation, const Env::Cache& cache, const Env::Env& env);
// The only expression of a one-element list, else the tuple of the list.
Absyn::Exp createLhsExp(const std::vector<Absyn::Exp>& exps);

// The type of a loop iterator that runs over the positions of an
// enumeration's literals: Integer, carrying the enumeration's class path so
// that Integer(e) of the iterator is its position.
Types::Type enumerationPositionType(const Absyn::Path& enumeration);
// The iterator type of a range of enumeration literals, whose values are the
// literals' positions; none for a range of any other element type.
std::optional<Types::Type> enumerationRangeIteratorType(const Types::Type& element);
// The type of a variable that holds any literal of the enumeration of type
// t: the type of one literal loses its index, so reading the variable reads
// its value; any other type is returned as it is.
Types::Type enumerationVariableType(const Types::Type& t);
// The literal at a position (from 1) of the enumeration of type t (the
// type of a range of its literals, or of one literal); none for any other
// type or a position out of range.
std::optional<Values::Value> enumerationLiteral(const Types::Type& t, long index);
// A constant range of enumeration literals (element type given) evaluates
// to the literals' positions: the array of the literals themselves. Any
// other expression is returned as it is.
DAE::Exp enumerationLiteralArray(const Types::Type& element, const DAE::Exp& range);
// A name of an enumeration type E used where a range or subscript stands:
// the range E.first:E.last of its literals, written with the name as given.
// None for any other expression, and for an enumeration without literals.
std::optional<Absyn::Exp> enumerationTypeRange(const Env::Cache& cache, const Env::Env& env,
                                               const Absyn::Exp& exp);

// The default file name prefix of a build: the class path's dotted text with
// every byte outside [A-Za-z0-9_.] (and a leading ".") written as "_" and two
// hex digits, so that no quoted class name can name a file elsewhere or read
// as an option.
std::string defaultFilePrefix(const Absyn::Path& path);

}  // namespace Static

// Function calls, vectorisation and the built-in operators, one header of
// their own inside this module.
#include "frontend/Static/calls.hpp"
