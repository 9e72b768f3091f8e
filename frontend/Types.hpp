// Types: the operations on the types and properties of typed expressions
// (the records themselves are declared with the typed expressions in
// backend/DAE.hpp): predicates and accessors, construction and the expression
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

#include "backend/DAE.hpp"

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
                                      const std::vector<std::string>& names, long firstIndex);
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

}  // namespace Types
