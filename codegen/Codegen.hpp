// C code for functions, statements, expressions and external-function
// wrappers.
//
// Every piece of generated C is assembled in a C function text record
// (`CFunction`): one C function whose declarations, initialisation lines,
// statements and cleanup lines are held as separate lists until the function
// is printed; the printers indent each line by the braces of the lines before
// it. The generators of expressions and statements take a temporary counter
// (the number of the next temporary "tmpN") and a code-generation context and
// return a record, the C text of the value where there is one, and the
// counter after the temporaries they drew. The function-definition generator
// turns the function elements of a flat model into records (the C function,
// its read-call-write wrapper, external declarations and wrappers, record
// constructors), and `generateFunctions` writes the functions file into the
// print buffer.
//
// The generated text calls the routines of the compiled-function runtime
// (modelica.h). Integer arithmetic goes through its checked routines, so a
// result outside the 32-bit `modelica_integer` range is a run-time error,
// never a silent wrap.
//
// State: only the print buffer (the printers append to it; cPrintFunctionsStr
// leaves it as found), the declared-record list that one run of the
// functions file threads through its steps, and the tables that one run
// keeps for the model code after its functions file (the functions'
// signatures, the package constants it reads).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "frontend/Env.hpp"
#include "base/Union.hpp"

namespace DAELow {
struct DAELow;
}

namespace Codegen {

// ---------------------------------------------------------------------------
// The C function text record.

// A C function with a body.
struct C_DEFINITION {
  std::string returnType;
  std::string name;
  std::vector<std::string> returnStructLines;
  std::vector<std::string> argumentDecls;
  std::vector<std::string> variableDecls;
  std::vector<std::string> initLines;
  std::vector<std::string> statementLines;
  std::vector<std::string> cleanupLines;
  bool operator==(const C_DEFINITION&) const = default;
};
// The declaration of an external function that generated code calls; an
// empty name needs no prototype of its own.
struct C_EXTERNAL {
  std::string returnType;
  std::string name;
  std::vector<std::string> returnStructLines;
  std::vector<std::string> argumentDecls;
  std::vector<std::string> includeLines;
  std::vector<std::string> libraryNames;
  bool operator==(const C_EXTERNAL&) const = default;
};
struct CFunction : Union<C_DEFINITION, C_EXTERNAL> {
  using Union::Union;
};

// ---------------------------------------------------------------------------
// The code-generation context.

struct SIM_CODE;
struct FUNC_CODE;
struct OUTSIDE_LOOP;
struct INSIDE_FOR;
struct INSIDE_WHILE;

// Code inside the simulation (whenCode: when statements produce code and real
// relations use the relation macros), or the body of a function.
struct CodeKind : Union<SIM_CODE, FUNC_CODE> {
  using Union::Union;
};
enum class ExpMode : uint8_t { MODE_NORMAL, MODE_EXTERNAL };
struct LoopState : Union<OUTSIDE_LOOP, INSIDE_FOR, INSIDE_WHILE> {
  using Union::Union;
};

struct SIM_CODE {
  bool whenCode;
  bool operator==(const SIM_CODE&) const = default;
};
struct FUNC_CODE {
  bool operator==(const FUNC_CODE&) const = default;
};
struct OUTSIDE_LOOP {
  bool operator==(const OUTSIDE_LOOP&) const = default;
};
struct INSIDE_FOR {
  LoopState outer;
  bool operator==(const INSIDE_FOR&) const = default;
};
struct INSIDE_WHILE {
  LoopState outer;
  bool operator==(const INSIDE_WHILE&) const = default;
};

struct GEN_CONTEXT {
  CodeKind codeKind;
  ExpMode expMode;
  LoopState loopState;
  bool operator==(const GEN_CONTEXT&) const = default;
};
using Context = GEN_CONTEXT;

// Module constants (built once, never destroyed).
extern const CFunction& cEmptyFunction;
// SIM_CODE(true), normal expressions, outside any loop.
extern const Context& simContext;
// FUNC_CODE, normal expressions, outside any loop.
extern const Context& funContext;
// SIM_CODE(true), external expressions, outside any loop.
extern const Context& extContext;

// Runs once, then initialises the modules Codegen uses.
void initModule();

// ---------------------------------------------------------------------------
// Building and combining records. All but cMakeFunction fail for C_EXTERNAL.

CFunction cMakeFunction(const std::string& returnType, const std::string& name,
                        const std::vector<std::string>& returnStructLines,
                        const std::vector<std::string>& argumentDecls);
CFunction cAddVariables(const CFunction& fn, const std::vector<std::string>& lines);
CFunction cAddInits(const CFunction& fn, const std::vector<std::string>& lines);
CFunction cAddStatements(const CFunction& fn, const std::vector<std::string>& lines);
CFunction cAddCleanups(const CFunction& fn, const std::vector<std::string>& lines);
CFunction cPrependStatements(const CFunction& fn, const std::vector<std::string>& lines);
CFunction cMoveDeclsAndInitsToStatements(const CFunction& fn);
CFunction cMoveStatementsToInits(const CFunction& fn);
CFunction cAddBlockAroundStatements(const CFunction& fn);
// The header fields of f1, each line list of f1 followed by that of f2.
CFunction cMergeFn(const CFunction& f1, const CFunction& f2);
// cEmptyFunction for none; the header of the first, the lists in order.
CFunction cMergeFns(const std::vector<CFunction>& fns);

// ---------------------------------------------------------------------------
// Printing. Lines carry no indentation: a line starting with "}" stands two
// blanks left of the level, one starting with "#" at the margin, and every
// "{" and "}" of a line moves the level of the next line by 2.

long cThisLevel(const std::string& line, long level);
long cNextLevel(const std::string& line, long level);
// Appends n blanks to the print buffer; nothing for n <= 0.
void cPrintIndent(long n);
long cPrintIndented(const std::string& line, long level);
long cPrintIndentedList(const std::vector<std::string>& lines, long level);
// A line that is blank after indentation contributes nothing.
std::pair<long, std::string> cPrintIndentedListStr(const std::vector<std::string>& lines, long level);
std::string addNewlineIfNotEmpty(const std::string& s);
std::string cPrintDeclarations(const CFunction& fn);
std::string cPrintStatements(const CFunction& fn);
// The definitions; a record that cannot be printed is reported under
// "failtrace" and skipped.
void cPrintFunctions(const std::vector<CFunction>& fns);
std::string cPrintFunctionsStr(const std::vector<CFunction>& fns);
void cPrintFunctionHeaders(const std::vector<CFunction>& fns);
// The include blocks of the external declarations; their library names.
std::vector<std::string> cPrintFunctionIncludes(const std::vector<CFunction>& fns);

// ---------------------------------------------------------------------------
// Names and type words.

bool isSimulationContext(const Context& context);
// The statement that assigns a value to a variable of simulation code: a
// String variable gets its own copy of the text, which outlives the memory
// state that the value's text is given back with.
std::string simulationAssignment(const std::string& target, const std::string& value, const DAE::ExpType& type);
// The type of the value an expression computes: a relation's is Boolean,
// whatever the type of its operands (which Exp::typeof gives: a comparison
// of Strings is no String), an if-expression's that of its branches.
DAE::ExpType valueType(const DAE::Exp& e);
// The path's identifiers, each with "_" doubled and as a C identifier
// (ModUtil::cName), joined by "_".
std::string generateFunctionName(const Absyn::Path& path);
std::string generateReturnType(const Absyn::Path& path);
// "integer", "real", "boolean", "string", "struct N", "complex", "fnptr",
// "metatype"; an array type gives its element's word.
std::string expShortTypeStr(const DAE::ExpType& type);
// A record's "struct N"; else the short word with "_array" or behind
// "modelica_".
std::string expTypeStr(const DAE::ExpType& type, bool isArray);
// An array field of a record, at any depth of its nested records, whose
// sizes are all known (a record variable of a function holds such a field
// in storage of its own): the field names from the record down to it and
// the array's C type ("real_array").
struct RecordArrayField {
  std::vector<std::string> names;
  std::string arrayType;
};
std::vector<RecordArrayField> recordArrayFields(const DAE::ExpType& type);
// Whether the assignment of a value of the type to the target reference
// copies the record's array fields into the target's own storage: a record
// variable of a function (or a record field of one) named without
// subscripts. A whole copy of the structure would leave the target's arrays
// pointing into the value's storage, which the memory state of the loop or
// function that made the value gives back.
bool copiesRecordArrays(const DAE::ExpType& type, const DAE::ComponentRef& target);
// A record assigned whole in a model's algorithm (r := R(time, 2*time)) is
// no variable of simulation code: its fields are. The statements that set
// each field variable from its member of value, a structure of the
// record's type (the fields of nested records, and the elements of array
// fields of known sizes, each); empty when the type is no record. Fails for
// a field it cannot write so.
std::vector<std::string> modelRecordFieldAssignments(const DAE::ComponentRef& target, const DAE::ExpType& type,
                                                     const std::string& value);
// A record of the model assigned a record variable or parameter of the model
// (r2 := r1, r := p, r := s.r): the statements that set each field
// variable of target from the source's field variable of the same name, the
// same walk as above, with no structure built; empty when value is no such
// reference (a call, a constructor, a package constant, a record at a
// run-time position) or type no record.
std::vector<std::string> modelRecordCopyAssignments(const DAE::ComponentRef& target, const DAE::Exp& value,
                                                    const DAE::ExpType& type);
// Whether an assignment of type with value gives a record of the model one
// of two records by an if-expression (r2 := if b then r1 else p), which the
// statement generators write as an if-statement of two assignments.
bool modelRecordChoice(const DAE::ExpType& type, const DAE::Exp& value);
// Whether the subscripts of a reference select every element of the array
// it names, in order: only its last name is subscripted, each dimension
// whole or with the slice of all its positions (the lookup of a record's
// array field r.i.v gives r.i.v[{1, 2}]).
bool selectsWhole(const DAE::ComponentRef& cref);
// The lines that keep the Strings a place holds (a String, a string array or
// a record with such members, recursively) across the next restore of the
// memory state: the restore would give their texts back otherwise.
void keepStrings(const DAE::ExpType& type, const std::string& place, std::vector<std::string>& lines);
// A function that has an array of records among its inputs, outputs or
// protected variables (generated code holds no arrays of records, so no
// code can be made for it): the first such of the called ones, else the
// first such by name.
std::optional<Absyn::Path> functionWithRecordArray(const std::vector<DAE::Element>& functions,
                                                   const std::vector<Absyn::Path>& called);
// The identifiers joined by "." (an enumeration literal: its index) and all
// subscripts in order; fails for WILD.
std::pair<std::string, std::vector<DAE::Subscript>> compRefCstr(const DAE::ComponentRef& cref);
// The C name of the whole model variable a reference reads: its C name, or,
// for a reference that still has its Modelica name (one read at subscripts
// that are not constants), the name the back end gives the variable.
std::string modelVariableCName(const DAE::ComponentRef& cref);
DAE::ComponentRef buildCrefFromAsub(const DAE::ComponentRef& cref, const std::vector<DAE::Exp>& indices);
std::string generateSimpleType(const Types::Type& type);
std::string generateType(const Types::Type& type, bool isArray);
std::string generateTupleType(const std::vector<Types::Type>& types);
// The C type of a type in an external call: "int", "double", "const char*",
// "struct N", "void*", the element's type for arrays, "void *".
std::string generateTypeExternal(const Types::Type& type);
bool isArray(const DAE::Element& element);
std::string dimString(const DAE::Subscript& sub);
// (declaration, name, counter + 1).
std::tuple<std::string, std::string, long> generateTempDecl(const std::string& type, long counter);
std::tuple<std::string, std::string, long> generateTempDeclWithAssignment(const std::string& type, long counter,
                                                                          const std::string& suffix,
                                                                          const std::string& value);
DAE::Exp makeCrefExpFromString(const std::string& name);
DAE::Exp makeCrefExpFromStringType(const std::string& name, const DAE::ExpType& type);
Algorithm::Statement makeAssignmentNoCheck(const DAE::Exp& target, const DAE::Exp& value);
// The text of a C string literal's contents: backslash, double quote and
// control characters escaped.
std::string cStringText(const std::string& text);
// A text safe inside a C comment ("*/" broken up).
std::string cCommentText(const std::string& text);

// ---------------------------------------------------------------------------
// Expressions and statements.

using ExpResult = std::tuple<CFunction, std::string, long>;
using StmtResult = std::pair<CFunction, long>;

// Fails, after queueing the internal error "code  generation of expression
// ... failed", for an expression it cannot generate.
ExpResult generateExpression(const DAE::Exp& exp, long counter, const Context& context);
// The same, with the macros RELESS ... for a relation at the top.
ExpResult generateExpression_new(const DAE::Exp& exp, long counter, const Context& context);
std::tuple<CFunction, std::vector<std::string>, long> generateExpressions(const std::vector<DAE::Exp>& exps,
                                                                          long counter, const Context& context);
StmtResult generateAlgorithmStatement(const Algorithm::Statement& stmt, long counter, const Context& context);
StmtResult generateAlgorithmStatements(const std::vector<Algorithm::Statement>& stmts, long counter,
                                       const Context& context);
// An ALGORITHM element.
StmtResult generateAlgorithm(const DAE::Element& element, long counter, const Context& context);
// (condition code, if chain, counter).
std::tuple<CFunction, CFunction, long> generateAlgorithmWhenStatement(const Algorithm::Statement& stmt, long counter,
                                                                      const Context& context);
ExpResult generateWhenConditionExpression(long index, const DAE::Exp& condition, long counter, const Context& context);
bool isRealTypedRelation(const DAE::Operator& op);
// (name of the combining function, start value).
std::pair<std::string, std::string> makeReductionFunction(const std::string& name, const DAE::ExpType& type);
// The C function (or cast) that computes a call of a built-in function of
// that name with a result of that type: the runtime's own routines for the
// operators whose names C does not have or gives another meaning ("mod",
// "rem", "div", "integer"), the C names of the second names ("arctan",
// "ln", "arcsin", "arccos"), a cast for "Integer" of an enumeration, the
// name itself otherwise.
std::string builtinCallName(const std::string& name, const DAE::ExpType& type);
// The operand text of a sign written before it: bracketed when it begins
// with a sign itself (a negated name the alias elimination put in, a negative
// number), so that the two never form C's "--" or "++"; as it is otherwise.
std::string signedOperand(const std::string& operand);
ExpResult generateScalarLhsCref(const DAE::ExpType& type, const DAE::ComponentRef& cref, long counter,
                                const Context& context);
ExpResult generateIndexSpec(const std::vector<DAE::Subscript>& subs, long counter, const Context& context);
std::tuple<CFunction, std::vector<std::string>, long> generateIndices(const std::vector<DAE::Subscript>& subs,
                                                                      long counter, const Context& context);
bool subsToScalar(const std::vector<DAE::Subscript>& subs);

// ---------------------------------------------------------------------------
// Variables, records and functions.

using Predicate = void (*)(const DAE::Element& element);
// Succeeds for a variable or parameter that is an output or bidirectional.
void isVarQ(const DAE::Element& element);
void isRcwInput(const DAE::Element& element);
void isRcwOutput(const DAE::Element& element);
void isRcwBidir(const DAE::Element& element);
// Declarations, allocations and bindings of the selected variables, each
// variable's lines in the order size code, allocation, binding, all among the
// initialisation lines.
StmtResult generateVars(const std::vector<DAE::Element>& elements, Predicate predicate, long counter,
                        const Context& context);
StmtResult generateVarDecls(const std::vector<DAE::Element>& elements, Predicate predicate, long counter,
                            const Context& context);
StmtResult generateVarInits(const std::vector<DAE::Element>& elements, Predicate predicate, long index, long counter,
                            const std::string& prefix, const Context& context);
std::tuple<CFunction, std::vector<std::string>, long> generateSizeSubscripts(const std::string& name,
                                                                             const std::vector<DAE::Subscript>& dims,
                                                                             long counter, const Context& context);

// (lines, declared-record list).
std::pair<std::vector<std::string>, std::vector<std::string>> generateRecordDeclarations(
    const Types::Type& type, const std::vector<std::string>& declared);
std::vector<std::string> generateRecordDefinition(const Absyn::Path& path, const std::vector<std::string>& fields);
std::pair<std::vector<std::string>, std::vector<std::string>> generateStructsForRecords(
    const std::vector<DAE::Element>& elements, const std::vector<std::string>& declared);
std::vector<std::string> generateResultStruct(const std::vector<DAE::Element>& outputs, const Absyn::Path& path);

bool isBuiltinFunction(const Absyn::Path& path);
std::string generateExtFunctionName(const std::string& name, const std::string& language);
std::vector<std::string> generateExtFunctionArgs(const std::vector<DAE::ExtArg>& args, const std::string& language);
std::string generateExtFunctionArg(const DAE::ExtArg& arg);
std::string generateExtFunctionArgF77(const DAE::ExtArg& arg);
// The call of the external function with its argument conversions, for the
// inputs, then the outputs, then the bidirectional variables.
StmtResult generateExtCall(const std::vector<DAE::Element>& vars, const DAE::ExternalDecl& decl, long counter);
// (include lines, library names) of an external clause's annotation; the
// library names as libraryLinkArguments gives them.
std::pair<std::vector<std::string>, std::vector<std::string>> generateExtFunctionIncludes(
    const std::optional<Absyn::Annotation>& annotation);
// The link argument of a Library annotation's text: a plain library name
// ("m": no "-" at its start, no "/", no blank, not a file name ending in
// ".a", ".so" or ".o") is "-l" and the name; every other text stays as it is.
std::string libraryLinkArgument(const std::string& library);
// The link arguments of a Library annotation's value: of a string, its link
// argument; of an array of strings, each element's, in order; none of any
// other value.
std::vector<std::string> libraryLinkArguments(const Absyn::Exp& value);
// The paths of the function elements with an external body, in order.
std::vector<Absyn::Path> externalFunctionPaths(const std::vector<DAE::Element>& elements);
// The folders of the files that hold the classes of the paths, each once, in
// order; a class read from a file without a folder (the current one) or not
// found in the program has none. A relative folder is taken relative to
// base when base is given.
std::vector<std::string> classFileDirectories(const std::vector<Absyn::Path>& paths, const Absyn::Program& program,
                                              const std::string& base = "");

// The C functions of one function element and of a list of them, with the
// declared-record list threaded through.
std::pair<std::vector<CFunction>, std::vector<std::string>> generateFunction(const DAE::Element& element,
                                                                             const std::vector<std::string>& declared);
std::pair<std::vector<CFunction>, std::vector<std::string>> generateFunctionsElist2(
    const std::vector<DAE::Element>& elements, const std::vector<std::string>& declared);
std::pair<std::vector<CFunction>, std::vector<std::string>> generateFunctionsElist(
    const std::vector<DAE::Element>& elements, const std::vector<std::string>& declared);
// Appends the functions file of the model's function elements to the print
// buffer, with the declarations of the given record types; returns the
// library names of the external functions.
std::vector<std::string> generateFunctions(const DAE::DAElist& dae, const std::vector<Types::Type>& recordTypes);

// The input types of the functions of one run (set by `generateFunctions`
// for its functions and kept for the model code that follows): a record
// argument of a call is built as the callee's input structure.
void setFunctionSignatures(const std::vector<DAE::Element>& functions);
void resetFunctionSignatures();
// The input types of a function of the run, or none when it has no entry.
std::optional<std::vector<DAE::ExpType>> functionInputTypes(const Absyn::Path& function);

// The expressions of the model's zero crossings by number (relations,
// sample calls, integer() and its kin), while the simulation code of a model
// is written: the code of a relation or step function of the model that is
// one of them reads, between events, the value the runtime keeps for that
// crossing (its value at the last event). The scope puts the table in
// force, empty under the debug flag noevents, and the former one back when
// it ends; none is in force outside one.
class ZeroCrossingScope {
 public:
  explicit ZeroCrossingScope(const std::vector<DAE::Exp>& crossings);
  ~ZeroCrossingScope();
  ZeroCrossingScope(const ZeroCrossingScope&) = delete;
  ZeroCrossingScope& operator=(const ZeroCrossingScope&) = delete;

 private:
  std::vector<DAE::Exp> former_;
};
// The number of the first crossing in force whose expression is e; none
// while the code of a noEvent() or smooth() call's arguments is written
// (the relations inside keep no value: they are no crossings of their own).
std::optional<long> zeroCrossingNumber(const DAE::Exp& e);
// The C expression of the number of e's crossing: the number, or inside
// loops whose iterators e reads, a choice on the iterators' values of the
// crossings made for each value (the crossings of a loop's body are made
// once per value of its iterators); none when it is no crossing.
std::optional<std::string> zeroCrossingText(const DAE::Exp& e);
// While it lives, the code written is the body of a for loop over the range
// with that iterator (a loop over the elements of an Integer range or array
// of literals, once the iterators around it have their values, gives its
// values to zeroCrossingText; another one hides the crossings of the body).
class LoopCrossings {
 public:
  LoopCrossings(const std::string& iterator, const DAE::ExpType& type, const DAE::Exp& range, bool overElements);
  ~LoopCrossings();
  LoopCrossings(const LoopCrossings&) = delete;
  LoopCrossings& operator=(const LoopCrossings&) = delete;
};
// While it lives, and when the call is one of noEvent() or smooth(),
// zeroCrossingNumber finds no crossing.
class NoCrossingsInside {
 public:
  explicit NoCrossingsInside(const DAE::Exp& call);
  ~NoCrossingsInside();
  NoCrossingsInside(const NoCrossingsInside&) = delete;
  NoCrossingsInside& operator=(const NoCrossingsInside&) = delete;

 private:
  bool active_;
};
// For a call of a step function that is a crossing in force (integer(),
// floor(), ceil(), div(), mod(), rem()) whose code put its value in r, with
// the texts of its arguments: the statement that gives r, between events,
// its value at the last event (at a crossing at its statement, the value of
// that evaluation of the statement).
std::optional<std::string> heldStepStatement(const DAE::Exp& call, const std::string& r,
                                             const std::vector<std::string>& args);
// While it lives, and when e is the mark of a crossing at its statement
// ($atStatement(x, site)), the code written is that of x, found by its
// address: atStatementOperand tells it, with its crossing's number and site,
// so that its code keeps, between events, the value of each evaluation of
// the statement at the last event. A mark that is no crossing in force (or
// while noEvent() is written) has x computed as it is.
class StatementCrossing {
 public:
  explicit StatementCrossing(const DAE::Exp& e);
  ~StatementCrossing();
  StatementCrossing(const StatementCrossing&) = delete;
  StatementCrossing& operator=(const StatementCrossing&) = delete;

 private:
  bool active_;
};
// Whether e is the operand of the mark being written; when it is a crossing,
// `crossing` holds the text of its number and the site's, "k, site", and
// is empty otherwise.
bool atStatementOperand(const DAE::Exp& e, std::string& crossing);
// The text "k, site" of the crossing number and site of a mark of a crossing
// at its statement, none where the mark is no crossing in force.
std::optional<std::string> statementCrossingText(const DAE::Exp& mark);
// The macro of a relation of a crossing at its statement ("STMTLESS" ...)
// for "HELDLESS" ...
std::string statementRelationMacro(const std::string& heldMacro);
// The statement that starts a run of an algorithm section whose statements
// hold crossings at their statements, with a crossing table in force: the
// evaluations of each are counted from there. None otherwise.
std::optional<std::string> statementCrossingsBegin(const std::vector<Algorithm::Statement>& stmts);
// The crossing function of crossing k when its expression is the mark of a
// crossing at its statement: the value the section's code left for it.
std::optional<std::string> statementCrossingFunction(const DAE::Exp& e, const std::string& k);
// Whether a crossing is an equality or inequality of Strings that reads
// variables of the model and time only (each variable by its C name; a
// loop's iterator has none), directly or through a function's result: a text
// a function computes from varying values changes between events, so such a
// crossing's function has the sign of the relation's value, and the event
// comes where the comparison changes.
bool textRelationCrossing(const DAE::Exp& relation);

// A function's elements with each protected constant that its body still
// reads by name (an array read at a run-time position, n[i] in a loop) made
// a local variable bound to the constant's value, so that the body finds
// it; the other elements as they are.
std::vector<DAE::Element> readConstantsAsLocals(const std::vector<DAE::Element>& elements);

// The type String() converts its operand from: Boolean for a relation or a
// logical operation (whose operator holds the type of its operands), else
// the operand's own type.
DAE::ExpType stringOperandType(const DAE::Exp& operand);

// Whether model data holds the elements of an array of this element type
// as Reals that the code converts: Integers and enumeration values.
bool integerValuedElement(const DAE::ExpType& elementType);
// Whether an element of a model array variable of this element type, read
// or written at a run-time position, is boxed as a Real: model data holds
// Integers, enumeration values and Booleans as Reals.
bool realBoxedElement(const DAE::ExpType& elementType);
// The runtime function that converts an array of this element type to the
// Reals model data holds ("cast_integer_array_to_real" for Integers and
// enumeration values, "cast_boolean_array_to_real" for Booleans); none for
// Reals and other types.
std::optional<std::string> castToModelData(const DAE::ExpType& elementType);

// The elements of a model variable that an assignment to a part of it
// names (y[{3,2,1}], y[2:3], m[1,:]), in the order of the assigned value's
// elements (the last subscript the fastest), each as the reference to its
// variable in model data. Fails where a subscript is not a literal Integer,
// or a slice of them, or a dimension is not known.
std::vector<DAE::ComponentRef> namedModelElements(const DAE::ComponentRef& target);

// The array constants of packages that the code of one run reads (set
// before its functions file and kept for the model code that follows): a
// reference to one is written with the C name of an array that the
// functions file defines with the constant's value. Added are the qualified
// references of the expressions that begin with no name of the given
// variables and that name, in the scope given (asked for once, at the first
// such reference), a constant whose value is a rectangular array of Reals,
// Integers, Booleans, Strings or enumeration literals.
using PackageScope = std::function<std::pair<Env::Cache, Env::Env>()>;
void resetPackageConstants();
void addPackageConstants(const PackageScope& scope, const std::vector<DAE::Exp>& exps,
                         const std::vector<DAE::ComponentRef>& variables);
// Those of the bodies of function elements, each without its own variables.
void addPackageConstantsOfFunctions(const PackageScope& scope, const std::vector<DAE::Element>& functions);
// The constant arrays of the model (of the model itself or of its
// components, the known variables of the equation system) that the
// expressions read at positions known only at run time: model data holds
// no constants, so each whose elements all have literal values is defined
// and read as the array constants of packages are.
void addModelConstants(const DAELow::DAELow& dlow, const std::vector<DAE::Exp>& exps);
// The C name of the array defined for a reference (its subscripts aside).
std::optional<std::string> packageConstantName(const DAE::ComponentRef& cref);
// The C definitions of the constants of the run.
std::string packageConstantDefinitions();
// Those of the constant arrays of records, written after the record structures.
std::string packageRecordConstantDefinitions();
// Whether the C name is that of a constant array of records (read through
// its function NAME_element(i)).
bool isPackageRecordConstant(const std::string& cName);

// ---------------------------------------------------------------------------
// Called functions and uniontype paths.

using Selector = std::vector<DAE::Exp> (*)(const DAE::Exp& exp);
std::vector<DAE::Exp> getMatchingExps(const DAE::Exp& exp, Selector selector);
std::vector<DAE::Exp> getMatchingExpsList(const std::vector<DAE::Exp>& exps, Selector selector);
std::vector<DAE::Exp> matchCalls(const DAE::Exp& exp);
std::vector<DAE::Exp> matchFnRefs(const DAE::Exp& exp);
std::vector<DAE::Exp> matchValueblock(const DAE::Exp& exp);
std::vector<DAE::Exp> matchMetarecordCalls(const DAE::Exp& exp);
std::vector<DAE::Element> getDAEDeclsFromValueblocks(const std::vector<DAE::Exp>& exps);
std::vector<Absyn::Path> getUniontypePaths(const std::vector<DAE::Element>& elements);
std::vector<Absyn::Path> getUniontypePaths2(const std::vector<DAE::Element>& elements);
// The boxed value a meta-language variable of the type starts with: a tuple
// of its elements' start values (0, 0.0, "", NONE(), a tuple), NONE() for an
// option, the empty list for any other kind.
std::string metaStartValue(const DAE::ExpType& type);

}  // namespace Codegen
