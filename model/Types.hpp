// Types: the operations on the types and properties of typed expressions
// (the records themselves are declared with the typed expressions in
// model/DAE.hpp): predicates and accessors, construction and the expression
// types, subtyping and equivalence, the two texts of a type, constness,
// matching with promotion and conversion, polymorphic type variables of the
// Tarsk grammar, types of run-time values and the removal of parts of
// modifiers.
//
// Tests come in two styles and each operation keeps its own: Boolean tests
// never fail; relations (void) succeed or fail so that the caller's next case
// runs. Printers, subtyping and equivalence never fail.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/DAE.hpp"

namespace Types {

// ---------------------------------------------------------------------------
// Matching convention. The bindings of type variables, newest first; a match
// function takes an expression, its actual type, the expected type, the
// bindings and the report flag, and gives the converted expression, the
// resulting type and the new bindings, or fails.

using PolymorphicBinding = std::pair<std::string, Type>;
using PolymorphicBindings = std::vector<PolymorphicBinding>;
using MatchResult = std::tuple<DAE::Exp, Type, PolymorphicBindings>;
using MatchFunc = MatchResult (*)(const DAE::Exp& exp, const Type& actual, const Type& expected,
                                  const PolymorphicBindings& bindings, bool report);

// A predicate on variables or types: succeeds or fails.
using VarPredicate = void (*)(const Var& var);
using TypePredicate = void (*)(const Type& type);

// ---------------------------------------------------------------------------
// Predicates and accessors.

bool arrayType(const Type& t);
bool isArray(const Type& t);
bool isString(const Type& t);
bool isBoolean(const Type& t);
bool isInteger(const Type& t);
bool isReal(const Type& t);
bool isEnumeration(const Type& t);
bool isTuple(const Type& t);
bool isBoxedType(const Type& t);
bool isComplexType(const Type& t);
bool isRecord(const Type& t);
bool isComplexConnector(const Type& t);
bool isExternalObject(const Type& t);
bool extendsBasicType(const Type& t);
bool isRecordWithOnlyReals(const Type& t);
bool dimensionsKnown(const Type& t);
bool isArrayOrString(const Type& t);
bool containReal(const std::vector<Type>& types);
bool dimensionsEqual(const ArrayDim& a, const ArrayDim& b);
bool isInputAttr(const Attributes& attr);
bool isOutputAttr(const Attributes& attr);
bool isBidirAttr(const Attributes& attr);

void simpleType(const Type& t);
void discreteType(const Type& t);
void integerOrReal(const Type& t);
void externalObjectType(const Type& t);
void externalObjectConstructorType(const Type& t);
void uniontypeFilter(const Type& t);
void metarecordFilter(const Type& t);

// True for the predefined kinds and enumeration literals, false for
// enumeration types and structured kinds; fails for the rest.
bool basicType(const Type& t);

Type arrayElementType(const Type& t);
long arraydimInt(const ArrayDim& d);
long ndims(const Type& t);
std::vector<ArrayDim> getDimensions(const Type& t);
std::vector<long> getDimensionSizes(const Type& t);
ArrayDim dimensionsAdd(const ArrayDim& a, const ArrayDim& b);
// Element type and one optional size per level, outermost first.
std::pair<Type, std::vector<std::optional<long>>> flattenArrayTypeOpt(const Type& t);
// Element type and the known sizes, innermost first.
std::pair<Type, std::vector<long>> flattenArrayType(const Type& t);
std::string getVarName(const Var& v);
std::string varName(const Var& v);
Type getVarType(const Var& v);
std::vector<Var> getVars(const std::vector<Var>& vars, VarPredicate pred);
Var varlistLookup(const std::vector<Var>& vars, const std::string& name);
std::optional<Absyn::Path> getClassnameOpt(const Type& t);
Absyn::Path getClassname(const Type& t);
std::vector<Absyn::Path> getUniontypePaths(const Type& t);
std::vector<DAE::Exp> getAllExps(const Type& t);
bool getFixedVarAttribute(const Type& t);
Var lookupComponent(const Type& t, const std::string& name);

// ---------------------------------------------------------------------------
// Construction and expression types.

DAE::ExpType elabType(const Type& t);
Type expTypetoTypesType(const DAE::ExpType& t);
Type liftArray(const Type& t, const ArrayDim& d);
Type liftArrayRight(const Type& t, const ArrayDim& d);
Type unliftArray(const Type& t);
Type makeEnumerationType(const std::optional<Absyn::Path>& path, const std::vector<Var>& literals);
std::vector<Var> makeEnumerationType1(const std::optional<Absyn::Path>& path, const std::vector<Var>& literals,
                                      const DAE::EnumNames& names, long firstIndex);
Type makeFunctionType(const std::optional<Absyn::Path>& path, const std::vector<Var>& vars,
                      DAE::InlineType inlineType);
Type makeReturnType(const std::vector<Var>& outputs);
std::vector<FuncArg> makeFargsList(const std::vector<Var>& vars);
std::vector<Type> resTypeToListTypes(const Type& t);
std::vector<Type> getAllInnerTypes(const Type& t);
std::vector<Type> getAllInnerTypesOfType(const Type& t, TypePredicate pred);
Type boxIfUnboxedType(const Type& t);
Type unboxedType(const Type& t);
template <class T>
Type makeArray(const Type& t, const std::vector<T>& elements) {
  if (elements.empty()) return t;
  return Type{T_ARRAY{ArrayDim(static_cast<long>(elements.size())), t}, std::nullopt};
}
Type makeArraySubscripts(const Type& t, const std::vector<DAE::Subscript>& subs);
Var setVarInput(const Var& v);
std::vector<DAE::ComponentRef> flowVariables(const std::vector<Var>& vars, const DAE::ComponentRef& prefix);
std::vector<DAE::ComponentRef> streamVariables(const std::vector<Var>& vars, const DAE::ComponentRef& prefix);

// ---------------------------------------------------------------------------
// Subtyping and equivalence.

bool subtype(const Type& t1, const Type& t2);
bool equivtypes(const Type& t1, const Type& t2);
bool semiEquivTypes(const Type& t1, const Type& t2);
// A type both may take; fails when there is none.
Type superType(const Type& t1, const Type& t2);
bool isIntegerOrSubTypeInteger(const Type& t);
bool isRealOrSubTypeReal(const Type& t);
bool isIntegerOrRealOrSubTypeOfEither(const Type& t);

// ---------------------------------------------------------------------------
// The short text of a type (messages, typeOf, flat-model text).

std::string unparseType(const Type& t);
std::string unparseConst(Const c);
std::string unparseTupleconst(const TupleConst& tc);
std::string unparseEqMod(const EqMod& m);
std::string unparseOptionEqMod(const std::optional<EqMod>& m);
std::string unparseVarAttr(const Var& v);
std::string unparseVar(const Var& v);
std::string unparseParam(const FuncArg& a);

// ---------------------------------------------------------------------------
// The debug text of types, variables, bindings and properties.

std::string printTypeStr(const Type& t);
std::string printVarStr(const Var& v);
std::string printBindingStr(const Binding& b);
std::string printPropStr(const Properties& p);
std::string printFargStr(const FuncArg& a);
std::string printParamsStr(const std::vector<FuncArg>& args);
std::string printArraydimStr(const ArrayDim& d);
std::string dimensionStr(const ArrayDim& d);
std::string printDimensionsStr(const std::vector<std::optional<long>>& dims);
// The connector class text and the braced list of its variable names.
std::pair<std::string, std::string> printConnectorTypeStr(const Type& t);
std::string getTypeName(const Type& t);
void printProp(const Properties& p);
void printFarg(const FuncArg& a);

// ---------------------------------------------------------------------------
// Constness and properties. C_CONST is above C_PARAM, which is above C_VAR.

Const constAnd(Const a, Const b);
Const constOr(Const a, Const b);
Const boolConst(bool b);
bool isParameterOrConstant(Const c);
Const elabTypePropToConst(const std::vector<Properties>& props);
std::vector<Const> getConstList(const std::vector<Properties>& props);
Const propAllConst(const Properties& p);
Const propAnyConst(const Properties& p);
Properties propsAnd(const std::vector<Properties>& props);
Type getPropType(const Properties& p);
Properties setTypeInProps(const Type& t, const Properties& p);
bool isPropTuple(const Properties& p);
bool isPropArray(const Properties& p);
bool isPropTupleArray(const Properties& p);
void isParameter(const Var& v);
Properties makePropsNotConst(const Properties& p);

// ---------------------------------------------------------------------------
// Matching and promotion.

std::pair<DAE::Exp, Type> matchType(const DAE::Exp& exp, const Type& actual, const Type& expected, bool report);
MatchResult matchTypeRegular(const DAE::Exp& exp, const Type& actual, const Type& expected,
                             const PolymorphicBindings& bindings, bool report);
std::pair<DAE::Exp, Properties> matchProp(const DAE::Exp& exp, const Properties& actual, const Properties& expected,
                                          bool report);
std::tuple<std::vector<DAE::Exp>, std::vector<Type>, PolymorphicBindings> matchTypeTuple(
    const std::vector<DAE::Exp>& exps, const std::vector<Type>& actual, const std::vector<Type>& expected,
    const PolymorphicBindings& bindings, MatchFunc matchFunc, bool report);
void matchTypeTupleCall(const DAE::Exp& exp, const std::vector<Type>& actual, const std::vector<Type>& expected);
std::tuple<std::vector<DAE::Exp>, Type, PolymorphicBindings> listMatchSuperType(
    const std::vector<DAE::Exp>& exps, const std::vector<Type>& types, const PolymorphicBindings& bindings,
    MatchFunc matchFunc, bool report);
Properties matchWithPromote(const Properties& p1, const Properties& p2, bool promote);

// ---------------------------------------------------------------------------
// Conversion of expressions.

MatchResult typeConvert(const DAE::Exp& exp, const Type& actual, const Type& expected,
                        const PolymorphicBindings& bindings, MatchFunc matchFunc, bool report);
std::pair<std::vector<DAE::Exp>, PolymorphicBindings> typeConvertArray(
    const std::vector<DAE::Exp>& elements, const Type& actual, const Type& expected, const ArrayDim& dim,
    const PolymorphicBindings& bindings, MatchFunc matchFunc, bool report);

// ---------------------------------------------------------------------------
// Polymorphic types.

MatchResult matchTypePolymorphic(const DAE::Exp& exp, const Type& actual, const Type& expected,
                                 const PolymorphicBindings& bindings, bool report);
// The converted expression, its type, the dimensions peeled off (outermost
// first) and the bindings.
std::tuple<DAE::Exp, Type, std::vector<ArrayDim>, PolymorphicBindings> vectorizableType(const DAE::Exp& exp,
                                                                                       const Type& actual,
                                                                                       const Type& expected);
Type polymorphicBindingsLookup(const std::string& name, const PolymorphicBindings& bindings);
Type fixPolymorphicRestype(const Type& t, const PolymorphicBindings& bindings);
Type makeFunctionPolymorphicReference(const Type& t);

// ---------------------------------------------------------------------------
// Types and modifiers from values.

Type typeOfValue(const Values::Value& v);
std::vector<Var> valuesToVars(const std::vector<Values::Value>& values, const std::vector<std::string>& names);
Mod valuesToMods(const std::vector<Values::Value>& values, const std::vector<std::string>& names);

// ---------------------------------------------------------------------------
// Modifier removal (top level only).

Mod removeMod(const Mod& m, const std::string& name);
Mod removeModList(const Mod& m, const std::vector<std::string>& names);
Mod removeFirstSubsRedecl(const Mod& m);
Mod stripSubmod(const Mod& m);

// ---------------------------------------------------------------------------
// Element-wise coercion, list subtyping, submodifier removal, tuple
// constness, the variables of types and the type-match failure report: the
// helpers the type operations above call.

// The elements of a tuple against the element types, from the last to the
// first (the bindings flow back towards the first). An element whose type
// already is a subtype of its expected type stays as it is, with its actual
// type; the others go through typeConvert. Fails when a type list is shorter
// than the expressions or an element cannot be converted.
std::tuple<std::vector<DAE::Exp>, std::vector<Type>, PolymorphicBindings> typeConvertList(
    const std::vector<DAE::Exp>& exps, const std::vector<Type>& actuals, const std::vector<Type>& expecteds,
    const PolymorphicBindings& bindings, MatchFunc match, bool printFailures);
// The entries of a matrix through typeConvert, the last row first and in
// each row the last entry first; the scalar flags follow the expected
// element type. The dimensions are not used.
std::pair<std::vector<std::vector<DAE::MatrixEntry>>, PolymorphicBindings> typeConvertMatrix(
    const std::vector<std::vector<DAE::MatrixEntry>>& rows, const Type& actualElement,
    const Type& expectedElement, const ArrayDim& dim1, const ArrayDim& dim2, const PolymorphicBindings& bindings,
    MatchFunc match, bool printFailures);
std::pair<std::vector<DAE::MatrixEntry>, PolymorphicBindings> typeConvertMatrixRow(
    const std::vector<DAE::MatrixEntry>& row, const Type& actualElement, const Type& expectedElement,
    const ArrayDim& dim1, const ArrayDim& dim2, const PolymorphicBindings& bindings, MatchFunc match,
    bool printFailures);
// A matrix (array of arrays) where a list of lists is expected: each row
// becomes a LIST expression through the match function, rows and entries in
// reading order. The type is built from the first row; no rows give
// T_NOTYPE. A failure writes "- typeConvertMatrixToList failed" under
// "types" once per row up to the failing one.
std::tuple<std::vector<DAE::Exp>, Type, PolymorphicBindings> typeConvertMatrixToList(
    const std::vector<std::vector<DAE::Exp>>& rows, const Type& actual, const Type& expected,
    const PolymorphicBindings& bindings, MatchFunc match, bool printFailures);
// One row of typeConvertMatrixToList: the LIST expression and its type.
std::tuple<DAE::Exp, Type, PolymorphicBindings> typeConvertMatrixRowToList(
    const std::vector<DAE::Exp>& row, const Type& actualElement, const Type& expectedElement,
    const PolymorphicBindings& bindings, MatchFunc match, bool printFailures);
// Expressions of one actual and one expected type through the match
// function, first to last. With printFailures a failure at the k-th
// expression writes "- matchTypeList failed" under "types" k times.
std::tuple<std::vector<DAE::Exp>, std::vector<Type>, PolymorphicBindings> matchTypeList(
    const std::vector<DAE::Exp>& exps, const Type& actual, const Type& expected,
    const PolymorphicBindings& bindings, MatchFunc match, bool printFailures);
// Each expression with its type against the shared supertype, first to
// last. Under failtrace each failing level writes its expression, innermost
// first.
std::pair<std::vector<DAE::Exp>, PolymorphicBindings> listMatchSuperType2(
    const std::vector<DAE::Exp>& exps, const std::vector<Type>& types, const Type& superType,
    const PolymorphicBindings& bindings, MatchFunc match, bool printFailures);
// A cast with one more array dimension on its type; anything else unchanged.
DAE::Exp liftExpType(const DAE::Exp& e, const ArrayDim& dim);

// Pairwise subtypes of equal-length lists; never fails.
bool subtypeTypelist(const std::vector<Type>& left, const std::vector<Type>& right);
// Every variable of right has one of its name in left of a subtype; never
// fails.
bool subtypeVarlist(const std::vector<Var>& left, const std::vector<Var>& right);
// The submodifiers without the named ones that are redeclarations.
std::vector<SubMod> removeRedecl(const std::vector<SubMod>& subs);
// The submodifiers without every named one of that name.
std::vector<SubMod> removeModInSubs(const std::vector<SubMod>& subs, const std::string& name);
// The redeclared elements without those of that name.
std::vector<std::pair<SCode::Element, Mod>> removeRedeclareMods(
    const std::vector<std::pair<SCode::Element, Mod>>& pairs, const std::string& name);

// C_CONST when some element (from the left, nested tuples alike) is
// C_CONST, else the constness of the last element.
Const propTupleAnyConst(const TupleConst& tc);
// The constness of the first element that is not C_CONST, else C_CONST.
Const propTupleAllConst(const TupleConst& tc);
// The least constant leaf; fails for an empty tuple anywhere.
Const elabTypePropToConst2(const TupleConst& tc);
// C_CONST for the empty list.
Const elabTypePropToConst3(const std::vector<TupleConst>& tcs);

// A plain unbound variable of the expression type's type form; when that
// fails, "error in convertFromExpToTypesVar" goes to standard output.
Var convertFromExpToTypesVar(const DAE::ExpVar& v);
// The variable's name and expression type; when that fails, its failure
// line goes to standard output (and under failtrace to the error buffer).
DAE::ExpVar convertFromTypesToExpVar(const Var& v);
// Succeed for a public input (output) variable, else fail.
void isInputVar(const Var& v);
void isOutputVar(const Var& v);
std::vector<Type> makeReturnTypeTuple(const std::vector<Var>& vars);
// A placeholder expression and a boxed unknown type per element.
std::pair<std::vector<DAE::Exp>, std::vector<Type>> makeDummyExpAndTypeLists(const std::vector<Type>& list);
// Every expression in a type kind (attribute, field and argument bindings);
// fails for T_ANYTYPE and T_METARECORD, with a failtrace line per level.
std::vector<DAE::Exp> getAllExpsTt(const TType& kind);
std::vector<DAE::Exp> getAllExpsVars(const std::vector<Var>& vars);
std::vector<DAE::Exp> getAllExpsVar(const Var& v);
// The size, or ":" for an unknown dimension.
std::string printDimensionStr(const ArrayDim& dim);
// The first variable of that name; fails when there is none.
Var lookupComponent2(const std::vector<Var>& vars, const std::string& name);

// With the debug flag named first set: the expression and both types under
// "types". Never fails.
void printFailure(const std::string& flag, const std::string& functionName, const DAE::Exp& exp,
                  const Type& actual, const Type& expected);

}  // namespace Types
