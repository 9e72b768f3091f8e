// Function calls, argument slots, vectorised calls, array and matrix
// constructors and the built-in operator handlers of expression elaboration.
#pragma once
// Part of frontend/Static.hpp, which includes it: include that header instead.

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "frontend/Env.hpp"
#include "model/Types.hpp"
#include "frontend/Session.hpp"
#include "base/ErrorQueue.hpp"

namespace Static {

// ---------------------------------------------------------------------------
// Results shared by the call elaborators.

// The handlers and the ordinary call road give BuiltinResult, (cache,
// expression, properties, flat-model elements): the elements the call brings
// with it are the instantiated called functions above all.

// ---------------------------------------------------------------------------
// The call entry.

// Types a call of a scripting command (only with a symbol table), of a
// built-in operator or of a function or record constructor. Results:
// (cache, expression, properties, symbol table, flat-model elements).
std::tuple<Env::Cache, DAE::Exp, Types::Properties, std::optional<Session::Symboltable>,
           DAE::DAElist>
elabCall(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& fn,
         const std::vector<Absyn::Exp>& args, const std::vector<Absyn::NamedArg>& nargs, bool impl,
         const std::optional<Session::Symboltable>& symbolTable);
// The built-in operators: the handler table, rooted, the generic table and
// Connections.isRoot, in this order; fails when none types the call.
BuiltinResult elabCallBuiltin(const Env::Cache& cache, const Env::Env& env,
                              const Absyn::ComponentRef& fn, const std::vector<Absyn::Exp>& args,
                              const std::vector<Absyn::NamedArg>& nargs, bool impl);
BuiltinResult elabBuiltinIsRoot(const Env::Cache& cache, const Env::Env& env,
                                const std::vector<Absyn::Exp>& args,
                                const std::vector<Absyn::NamedArg>& nargs, bool impl);
// True for a name with a built-in handler, after queueing (when report is
// set) the message that the operator was called wrongly; false otherwise.
bool hasBuiltInHandler(const Absyn::ComponentRef& fn, const std::vector<Absyn::Exp>& args,
                       const std::vector<Absyn::NamedArg>& nargs, bool report = true);

// ---------------------------------------------------------------------------
// Ordinary calls: functions, record constructors, component functions.

BuiltinResult elabCallArgs(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& fn,
                           const std::vector<Absyn::Exp>& args,
                           const std::vector<Absyn::NamedArg>& nargs, bool impl,
                           const std::optional<Session::Symboltable>& symbolTable);
// The path kept with a function type, else the path as written.
Absyn::Path deoverloadFuncname(const Absyn::Path& fn, const Types::Type& type);
std::pair<Env::Cache, bool> isBuiltinFunc(const Env::Cache& cache, const Absyn::Path& fn);
// Warns about the non-standard names arccos, ln, arctan and arcsin.
void checkSemiSupportedFunctions(const Absyn::Path& fn);
std::pair<Env::Cache, Types::Const> determineConstSpecialFunc(const Env::Cache& cache,
                                                              const Env::Env& env,
                                                              Types::Const constness,
                                                              const Absyn::Path& fn);
struct Slot;
std::pair<Env::Cache, std::vector<DAE::Exp>> addDefaultArgs(
    const Env::Cache& cache, const Env::Env& env, const std::vector<DAE::Exp>& args,
    const Absyn::Path& fn, const std::vector<Slot>& slots, bool impl,
    std::vector<Slot>* filled = nullptr);
Types::Const calculateConstantness(const std::vector<Types::Const>& consts);
// The modifier of a short function definition as named arguments.
std::vector<Absyn::NamedArg> transformModificationsToNamedArguments(const SCode::Class& cls,
                                                                    const std::string& component);
std::pair<Env::Cache, Env::Env> addComponentFunctionsToCurrentEnvironment(
    const Env::Cache& cache, const Env::Env& env, const SCode::Class& cls, const Env::Env& classEnv,
    const std::string& component);

// ---------------------------------------------------------------------------
// Argument slots: one per input of a candidate function type. Slot lists are
// never changed in place; every operation returns a new list.

struct Slot {
  Types::FuncArg argument;
  bool filled;
  std::optional<DAE::Exp> value;
  // The dimensions by which the argument exceeds the parameter when the call
  // is vectorised.
  std::vector<Types::ArrayDim> vectorDims;
  bool operator==(const Slot&) const = default;
};
using SLOT = Slot;

std::vector<Slot> makeEmptySlots(const std::vector<Types::FuncArg>& params);
std::vector<Slot> fillSlot(const Types::FuncArg& param, const DAE::Exp& exp,
                           const std::vector<Types::ArrayDim>& dims, const std::vector<Slot>& slots,
                           bool checkTypes);
// The slots the call leaves open get the defaults; everySlot asks for a
// value in every slot, not only in those in front of a given argument;
// allDefaults for the value of every default, those that read other inputs
// behind the last argument too (an input without a default may stay open).
// With either, a default that reads a vectorised argument is vectorised
// like it, and the call is vectorised over the filled slots.
std::pair<Env::Cache, std::vector<Slot>> fillDefaultSlots(const Env::Cache& cache,
                                                          const std::vector<Slot>& slots,
                                                          const SCode::Class& cls,
                                                          const Env::Env& env, bool impl,
                                                          bool everySlot = false,
                                                          bool allDefaults = false);
// The first input whose slot, after the defaults, is still without a value
// although its declaration (found in cls or a base of it) gives no default:
// the call leaves a required input out. An input whose declaration is not
// found, or whose default could not be worked out, is not reported.
std::optional<std::string> inputWithoutDefault(const Env::Cache& cache,
                                               const std::vector<Slot>& slots,
                                               const SCode::Class& cls, const Env::Env& env);
std::vector<DAE::Exp> expListFromSlots(const std::vector<Slot>& slots);
std::vector<Types::FuncArg> funcargLstFromSlots(const std::vector<Slot>& slots);
std::string printSlotsStr(const std::vector<Slot>& slots);
Types::FuncArg createDummyFarg(const std::string& name);
DAE::ExpType complexTypeFromSlots(const std::vector<Slot>& slots, const ClassInf::State& state);

// ---------------------------------------------------------------------------
// Input arguments.

struct InputArgsResult {
  Env::Cache cache;
  std::vector<DAE::Exp> exps;
  std::vector<Slot> slots;
  std::vector<Types::Const> consts;
  Types::PolymorphicBindings bindings;
  DAE::DAElist dae;
};
InputArgsResult elabInputArgs(const Env::Cache& cache, const Env::Env& env,
                              const std::vector<Absyn::Exp>& args,
                              const std::vector<Absyn::NamedArg>& nargs,
                              const std::vector<Slot>& slots, bool checkTypes, bool impl,
                              const Types::PolymorphicBindings& bindings);
// The same without the expressions.
struct ArgsFillResult {
  Env::Cache cache;
  std::vector<Slot> slots;
  std::vector<Types::Const> consts;
  Types::PolymorphicBindings bindings;
  DAE::DAElist dae;
};
ArgsFillResult elabPositionalInputArgs(const Env::Cache& cache, const Env::Env& env,
                                       const std::vector<Absyn::Exp>& args,
                                       const std::vector<Types::FuncArg>& params,
                                       const std::vector<Slot>& slots, bool checkTypes, bool impl,
                                       const Types::PolymorphicBindings& bindings);
ArgsFillResult elabNamedInputArgs(const Env::Cache& cache, const Env::Env& env,
                                  const std::vector<Absyn::NamedArg>& nargs,
                                  const std::vector<Types::FuncArg>& params,
                                  const std::vector<Slot>& slots, bool checkTypes, bool impl,
                                  const Types::PolymorphicBindings& bindings);
Types::Type findNamedArgType(const std::string& name, const std::vector<Types::FuncArg>& params);
// The first named argument of that name that elaborates and converts to the
// type, else the default; never fails.
std::pair<Env::Cache, DAE::Exp> getOptionalNamedArg(
    const Env::Cache& cache, const Env::Env& env,
    const std::optional<Session::Symboltable>& symbolTable, bool impl, const std::string& name,
    const Types::Type& type, const std::vector<Absyn::NamedArg>& nargs, const DAE::Exp& dflt);
std::vector<DAE::Exp> elabVariablenames(const std::vector<Absyn::Exp>& exps);
bool onlyCrefExpressions(const std::vector<Absyn::Exp>& exps);

// ---------------------------------------------------------------------------
// Function types, instantiation of the called function, result properties.

struct ElabTypesResult {
  Env::Cache cache;
  std::vector<DAE::Exp> args;
  std::vector<Types::Const> consts;
  Types::Type resultType;
  Types::Type functionType;
  std::vector<Types::ArrayDim> vectorDims;
  std::vector<Slot> slots;
  DAE::DAElist dae;
};
ElabTypesResult elabTypes(const Env::Cache& cache, const Env::Env& env,
                          const std::vector<Absyn::Exp>& args,
                          const std::vector<Absyn::NamedArg>& nargs,
                          const std::vector<Types::Type>& candidates, bool checkTypes, bool impl);
Types::Type createActualFunctype(const Types::Type& fnType, const std::vector<Slot>& slots,
                                 bool checkTypes);
std::pair<Env::Cache, DAE::DAElist> instantiateDaeFunction(const Env::Cache& cache,
                                                           const Env::Env& env,
                                                           const Absyn::Path& fn, bool builtin,
                                                           const std::optional<SCode::Class>& cls);
Types::TupleConst elabConsts(const Types::Type& resultType, Types::Const constness);
std::vector<Types::TupleConst> checkConsts(const std::vector<Types::Type>& types,
                                           Types::Const constness);
Types::TupleConst checkConst(const Types::Type& type, Types::Const constness);
Types::Properties getProperties(const Types::Type& resultType, const Types::TupleConst& tc);
Types::Type stripExtraArgsFromType(long n, const Types::Type& fnType);
std::pair<std::vector<DAE::Exp>, std::vector<Types::Type>> elabArglist(
    const std::vector<Types::Type>& params,
    const std::vector<std::pair<DAE::Exp, Types::Type>>& args);
std::pair<std::vector<Absyn::ElementItem>, std::vector<Absyn::Exp>> extractOutputVarsType(
    const std::vector<Types::Type>& types, long index, const std::vector<Absyn::ElementItem>& decls,
    const std::vector<Absyn::Exp>& refs);

// ---------------------------------------------------------------------------
// Vectorised calls.

std::vector<Types::ArrayDim> slotsVectorizable(const std::vector<Slot>& slots);
void sameSlotsVectorizable(const std::vector<Slot>& slots,
                           const std::vector<Types::ArrayDim>& dims);
void sameArraydimLst(const std::vector<Types::ArrayDim>& a, const std::vector<Types::ArrayDim>& b);
std::pair<DAE::Exp, Types::Properties> vectorizeCall(const DAE::Exp& call,
                                                     const Types::Type& resultType,
                                                     const std::vector<Types::ArrayDim>& dims,
                                                     const std::vector<Slot>& slots,
                                                     const Types::Properties& props);
DAE::Exp vectorizeCallArray(const DAE::Exp& exp, const DAE::ExpType& elementType, long size,
                            const std::vector<Slot>& slots);
DAE::Exp vectorizeCallScalar(const DAE::Exp& exp, const DAE::ExpType& elementType, long size,
                             const std::vector<Slot>& slots);
// True when all the types have the same known leading dimension sizes.
bool sameDimensions(const std::vector<Types::Properties>& props);

// ---------------------------------------------------------------------------
// Promotion of matrix elements to more dimensions.

std::pair<DAE::Exp, Types::Properties> promoteExp(const DAE::Exp& exp,
                                                  const Types::Properties& props, long count);
DAE::Exp promoteExp2(const DAE::Exp& exp, const std::pair<long, Types::Type>& target);
DAE::ExpType promoteExpType(const DAE::ExpType& type, long count);

// ---------------------------------------------------------------------------
// Folding of elaborated expressions and two type helpers.

std::tuple<Env::Cache, DAE::Exp, Types::Properties> cevalIfConstant(const Env::Cache& cache,
                                                                    const DAE::Exp& exp,
                                                                    const Types::Properties& props,
                                                                    Types::Const constness,
                                                                    bool impl, const Env::Env& env);
// The basic type under all array levels; fails for other types.
Types::Type elementType(const Types::Type& type);
// The size of dimension n (1 = outermost); fails when unknown.
long dimSize(const Types::Type& type, long n);

// ---------------------------------------------------------------------------
// References to whole arrays as arrays of element references.

DAE::Exp crefVectorize(bool vectorize, const DAE::Exp& exp, const Types::Type& type,
                       const std::optional<DAE::Exp>& sliced);
DAE::Exp createCrefArray(const DAE::ComponentRef& cr, long first, long size,
                         const DAE::ExpType& type, const Types::Type& elementType);
DAE::Exp createCrefArray2d(const DAE::ComponentRef& cr, long first, long rows, long cols,
                           const DAE::ExpType& type, const Types::Type& rowType);
DAE::Exp elabCrefSlice(const DAE::ComponentRef& cr, const DAE::ExpType& elementType);

// ---------------------------------------------------------------------------
// Array constructors and iterators.

void elabArrayHasInt(const Env::Cache& cache, const Env::Env& env,
                     const std::vector<Absyn::Exp>& exps, bool impl,
                     const std::optional<Session::Symboltable>& symbolTable, bool doVect);
void elabArrayHasReal(const Env::Cache& cache, const Env::Env& env,
                      const std::vector<Absyn::Exp>& exps, bool impl,
                      const std::optional<Session::Symboltable>& symbolTable, bool doVect);
Types::Type elabArrayFirstPropsReal(const std::vector<Types::Properties>& props);
Types::Const elabArrayConst(const std::vector<Types::Properties>& props);
std::pair<std::vector<DAE::Exp>, Types::Type> elabArrayReal2(const std::vector<DAE::Exp>& exps,
                                                             const std::vector<Types::Type>& types,
                                                             const Types::Type& target);
std::tuple<Env::Cache, std::vector<DAE::Exp>, Types::Properties, DAE::DAElist> elabArray2(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& exps, bool impl,
    const std::optional<Session::Symboltable>& symbolTable, bool doVect);
struct ArrayIteratorsResult {
  Env::Cache cache;
  Env::Env env;
  Types::Const constness;
  std::vector<std::vector<Values::Value>> values;
  std::vector<std::string> names;
  Types::Type skeleton;
  DAE::DAElist dae;
  // The element type of each range, in the order of the iterators.
  std::vector<Types::Type> elementTypes;
};
ArrayIteratorsResult elabArrayIterators(const Env::Cache& cache, const Env::Env& env,
                                        const std::vector<Absyn::ForIterator>& iterators, bool impl,
                                        const std::optional<Session::Symboltable>& symbolTable,
                                        bool doVect);
Types::Type constructArrayType(const Types::Type& skeleton, const Types::Type& elementType);
DAE::Exp expandArray(const DAE::Exp& exp, const std::vector<std::vector<Values::Value>>& values,
                     const std::vector<std::string>& names, bool scalar, const DAE::ExpType& type);
std::vector<DAE::Exp> elabCallReduction2(const DAE::Exp& exp,
                                         const std::vector<Values::Value>& values,
                                         const std::string& name);

// ---------------------------------------------------------------------------
// Matrix construction.

long matrixConstrMaxDim(const std::vector<Types::Type>& types);
struct MatrixResult {
  Env::Cache cache;
  DAE::Exp exp;
  Types::Properties properties;
  Types::ArrayDim dim1;
  Types::ArrayDim dim2;
  DAE::DAElist dae;
};
MatrixResult elabMatrixSemi(const Env::Cache& cache, const Env::Env& env,
                            const std::vector<std::vector<Absyn::Exp>>& rows, bool impl,
                            const std::optional<Session::Symboltable>& symbolTable,
                            bool hasReal, long maxDims, bool doVect);
// Runs typing with the messages it queues taken out of the queue, as they
// were queued, and gives them. A mark that nothing else queues stands on top
// of the queue meanwhile, so that none of them is dropped as a repeat of a
// message queued before them: put back later, they are compared with what
// stands there then. typing catches its own failures.
std::vector<ErrorQueue::ErrorMessage> messagesAside(const std::function<void()>& typing);
// The elements of a matrix literal as the caller typed them, row by row,
// and the cache that typing left.
struct TypedMatrixRow {
  std::vector<DAE::Exp> exps;
  std::vector<Types::Properties> props;
  std::vector<DAE::DAElist> daes;
};
struct TypedMatrix {
  Env::Cache cache;
  std::vector<TypedMatrixRow> rows;
};
// elabMatrixSemi on elements already typed: the same result, each element
// promoted and joined as if it had been typed there.
MatrixResult elabMatrixSemiTyped(const Env::Env& env, const std::vector<std::vector<Absyn::Exp>>& rows,
                                 const TypedMatrix& typedRows, bool impl,
                                 const std::optional<Session::Symboltable>& symbolTable,
                                 bool hasReal, long maxDims, bool doVect);
MatrixResult elabMatrixComma(const Env::Cache& cache, const Env::Env& env,
                             const std::vector<Absyn::Exp>& row, bool impl,
                             const std::optional<Session::Symboltable>& symbolTable,
                             bool hasReal, long maxDims, bool doVect);
DAE::Exp elabMatrixCatOne(const std::vector<DAE::Exp>& parts);
DAE::Exp elabMatrixCatTwoExp(const DAE::Exp& row);
DAE::Exp elabMatrixCatTwo(const std::vector<DAE::Exp>& parts);
DAE::Exp tryToConvertArrayToMatrix(const DAE::Exp& exp);
DAE::Exp elabMatrixToMatrixExp(const DAE::Exp& exp);
// The dimensions of a nested array expression, outermost first, and whether
// its elements are scalars.
std::pair<std::vector<Types::ArrayDim>, bool> extractDimensionOfChild(const DAE::Exp& exp);
DAE::Exp removeDoubleEmptyArrays(const DAE::Exp& exp);

// ---------------------------------------------------------------------------
// The built-in operator handlers that the handler tables hand out.

#define ZUB_STATIC_HANDLER(name)                                   \
  BuiltinResult name(const Env::Cache& cache, const Env::Env& env, \
                     const std::vector<Absyn::Exp>& args,          \
                     const std::vector<Absyn::NamedArg>& nargs, bool impl)
ZUB_STATIC_HANDLER(elabBuiltinAbs);
ZUB_STATIC_HANDLER(elabBuiltinArray);
ZUB_STATIC_HANDLER(elabBuiltinCardinality);
ZUB_STATIC_HANDLER(elabBuiltinCat);
ZUB_STATIC_HANDLER(elabBuiltinCeil);
ZUB_STATIC_HANDLER(elabBuiltinChange);
ZUB_STATIC_HANDLER(elabBuiltinClock);
ZUB_STATIC_HANDLER(elabBuiltinCross);
ZUB_STATIC_HANDLER(elabBuiltinDelay);
ZUB_STATIC_HANDLER(elabBuiltinDer);
ZUB_STATIC_HANDLER(elabBuiltinDiagonal);
ZUB_STATIC_HANDLER(elabBuiltinDifferentiate);
ZUB_STATIC_HANDLER(elabBuiltinDiv);
ZUB_STATIC_HANDLER(elabBuiltinEdge);
ZUB_STATIC_HANDLER(elabBuiltinFill);
ZUB_STATIC_HANDLER(elabBuiltinFloor);
ZUB_STATIC_HANDLER(elabBuiltinIdentity);
ZUB_STATIC_HANDLER(elabBuiltinIfExp);
ZUB_STATIC_HANDLER(elabBuiltinInitial);
ZUB_STATIC_HANDLER(elabBuiltinInteger);
ZUB_STATIC_HANDLER(elabBuiltinIntegerEnum);
ZUB_STATIC_HANDLER(elabBuiltinLinspace);
ZUB_STATIC_HANDLER(elabBuiltinMatrix);
ZUB_STATIC_HANDLER(elabBuiltinMax);
ZUB_STATIC_HANDLER(elabBuiltinMin);
ZUB_STATIC_HANDLER(elabBuiltinMod);
ZUB_STATIC_HANDLER(elabBuiltinNDims);
ZUB_STATIC_HANDLER(elabBuiltinNoevent);
ZUB_STATIC_HANDLER(elabBuiltinOnes);
ZUB_STATIC_HANDLER(elabBuiltinPre);
ZUB_STATIC_HANDLER(elabBuiltinProduct);
ZUB_STATIC_HANDLER(elabBuiltinQVXGetField);
ZUB_STATIC_HANDLER(elabBuiltinQVX_Uniontype_MetaRecord_Typedefs_Equal);
ZUB_STATIC_HANDLER(elabBuiltinRem);
ZUB_STATIC_HANDLER(elabBuiltinRooted);
ZUB_STATIC_HANDLER(elabBuiltinSample);
ZUB_STATIC_HANDLER(elabBuiltinScalar);
ZUB_STATIC_HANDLER(elabBuiltinSign);
ZUB_STATIC_HANDLER(elabBuiltinSimplify);
ZUB_STATIC_HANDLER(elabBuiltinSize);
ZUB_STATIC_HANDLER(elabBuiltinSkew);
ZUB_STATIC_HANDLER(elabBuiltinSymmetric);
ZUB_STATIC_HANDLER(elabBuiltinSmooth);
ZUB_STATIC_HANDLER(elabBuiltinSqrt);
ZUB_STATIC_HANDLER(elabBuiltinString);
ZUB_STATIC_HANDLER(elabBuiltinSum);
ZUB_STATIC_HANDLER(elabBuiltinTerminal);
ZUB_STATIC_HANDLER(elabBuiltinTranspose);
ZUB_STATIC_HANDLER(elabBuiltinVector);
ZUB_STATIC_HANDLER(elabBuiltinZeros);
#undef ZUB_STATIC_HANDLER

// The table with each reference declared, in list order, as a session
// variable of the type named by the reference's path without subscripts
// (a[1] is "a") whose value is the reference as quoted code.
Session::Symboltable absynCrefListToInteractiveVarList(const std::vector<Absyn::ComponentRef>& crefs,
                                                           const Session::Symboltable& st,
                                                           const Types::Type& type);

// ---------------------------------------------------------------------------
// Helpers shared by the call elaborators.

namespace callsDetail {

// The predefined types without attributes or class path.
const Types::Type& integerType();
const Types::Type& realType();
const Types::Type& boolType();
const Types::Type& stringType();
const Types::Type& noType();

// One argument typed with no symbol table: its expression, the type and
// constness of its (single) properties and the elements it brought.
struct TypedArg {
  Env::Cache cache;
  DAE::Exp exp;
  Types::Type type;
  Types::Const constness;
  DAE::DAElist dae;
};
// Fails when the argument cannot be typed or has tuple properties.
TypedArg elabArg(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& exp, bool impl,
                 bool doVect = true);
// The call of a built-in operator: tuple flag false, builtin flag true, no
// inlining.
DAE::Exp builtinCall(const std::string& name, std::vector<DAE::Exp> args,
                     const DAE::ExpType& type);
// The syntax-tree expressions as source text, joined with the separator.
std::string printAbsynExps(const std::vector<Absyn::Exp>& exps, const std::string& sep = ", ");

// The session symbol table of the innermost expression or call being typed:
// the arguments of built-in operators and called functions are typed with
// it, so that a scripting command is recognised inside them (abs(val(h,
// 0.3)) in a script) and never inside a model. Absent outside any.
const std::optional<Session::Symboltable>& argumentSymbolTable();
// Makes the table current while it lives; the one before comes back after.
class ArgumentSymbolTable {
 public:
  explicit ArgumentSymbolTable(const std::optional<Session::Symboltable>& st);
  ~ArgumentSymbolTable();
  ArgumentSymbolTable(const ArgumentSymbolTable&) = delete;
  ArgumentSymbolTable& operator=(const ArgumentSymbolTable&) = delete;

 private:
  const std::optional<Session::Symboltable>* before_;
};

// The arguments of the call under elaboration, typed once for all the roads
// that try the call: each candidate function type, the record constructor
// and the function, and the report of why nothing fits. A road that types an
// argument again gets what its first typing gave instead: a failure always
// (what it queued and wrote stands once, where the first typing put it); a
// success when the road starts from the same cache, or when it only reports
// and drops the cache. A success that queued notes or warnings is given
// again with its messages, queued again in order, to a road from the same
// cache whose queue answers what the typing read of it as it did then; a
// success that wrote output, queued an error or instantiated something
// besides is not kept: doing it again does it again. The calls nest; each
// one's arguments are its own, except that a call of the same arguments in
// the same scope nested right in another (a built-in operator's handler
// typing the call as the declared function) shares what the other typed.
class CallArguments {
 public:
  CallArguments(const Env::Env& env, bool impl, const std::vector<Absyn::Exp>& args,
                const std::vector<Absyn::NamedArg>& nargs);
  ~CallArguments();
  CallArguments(const CallArguments&) = delete;
  CallArguments& operator=(const CallArguments&) = delete;
  // The roads from here on only tell why the call fails: what they type is
  // not returned with its cache.
  void reportingOnly() { reporting_ = true; }

  // One argument's typing: what elabExp gives, without the symbol table.
  struct Typed {
    Env::Cache cache;
    DAE::Exp exp;
    Types::Properties props;
    DAE::DAElist dae;
  };
  struct Entry;

 private:
  friend Typed typeCallArgument(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& arg,
                                bool impl, const std::optional<Session::Symboltable>& st);
  // The entry of an argument of this call, or null for any other expression
  // or another scope.
  Entry* entryOf(const Env::Env& env, bool impl, const Absyn::Exp& arg);

  // Whether this call has these arguments, in this scope.
  bool covers(const Env::Env& env, bool impl, const std::vector<Absyn::Exp>& args,
              const std::vector<Absyn::NamedArg>& nargs) const;

  const Env::Env* env_;
  bool impl_;
  const std::vector<Absyn::Exp>* args_;
  const std::vector<Absyn::NamedArg>* nargs_;
  bool reporting_ = false;
  std::vector<Entry> ownEntries_;
  // ownEntries_, or those of the enclosing call this one shares.
  std::vector<Entry>* entries_;
  CallArguments* outer_;
};

// elabExp(cache, env, arg, impl, st, true) for an argument of the innermost
// call under way, as CallArguments tells; for any other expression the
// typing itself. Fails as the typing fails.
CallArguments::Typed typeCallArgument(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& arg,
                                      bool impl, const std::optional<Session::Symboltable>& st);

}  // namespace callsDetail

}  // namespace Static
