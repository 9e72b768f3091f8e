// The list, tuple-constness, variable-conversion and submodifier helpers of
// Types that come with the run-time values (their block at the end of
// frontend/Types.hpp and their files under frontend/Types/). Declared here
// with the signatures this folder calls, for the files of this folder only;
// once that block is in Types.hpp this header is redundant.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "frontend/Types.hpp"

namespace Types {

// Declares free functions that convert, match and compare types and variables, and that filter
// modifier lists. The matching and converting functions that take type-variable bindings get them
// by const reference and hand them back inside the result. A caller that chains such calls must
// therefore pass the returned bindings on, because its own copy stays as it was.
DAE::ExpVar convertFromTypesToExpVar(const Var& v);
Var convertFromExpToTypesVar(const DAE::ExpVar& v);
// With no return value, the answer can only be a normal return or a failure; callers cannot test
// it as a condition.
void isInputVar(const Var& v);
void isOutputVar(const Var& v);
std::vector<Type> makeReturnTypeTuple(const std::vector<Var>& vars);
// The result is a plain Var, not an optional, so there is no empty value to stand for an absent
// name.
Var lookupComponent2(const std::vector<Var>& vars, const std::string& name);
std::vector<DAE::Exp> getAllExpsTt(const TType& t);
// An empty optional is a legal argument, distinct from a dimension of 0.
std::string printDimensionStr(const std::optional<long>& d);
Const elabTypePropToConst2(const TupleConst& tc);
Const propTupleAllConst(const TupleConst& tc);
Const propTupleAnyConst(const TupleConst& tc);
void printFailure(const std::string& flag, const std::string& function, const DAE::Exp& exp, const Type& actual,
                  const Type& expected);
// One super type serves the whole list, and only expressions and bindings come back, no type.
std::pair<std::vector<DAE::Exp>, PolymorphicBindings> listMatchSuperType2(
    const std::vector<DAE::Exp>& exps, const std::vector<Type>& types, const Type& super,
    const PolymorphicBindings& bindings, MatchFunc matchFunc, bool report);
std::pair<std::vector<DAE::Exp>, std::vector<Type>> makeDummyExpAndTypeLists(const std::vector<Type>& types);
std::tuple<std::vector<DAE::Exp>, std::vector<Type>, PolymorphicBindings> matchTypeList(
    const std::vector<DAE::Exp>& exps, const Type& actual, const Type& expected, const PolymorphicBindings& bindings,
    MatchFunc matchFunc, bool report);
// Takes actual and expected types as lists, where matchTypeList takes a single type for each.
std::tuple<std::vector<DAE::Exp>, std::vector<Type>, PolymorphicBindings> typeConvertList(
    const std::vector<DAE::Exp>& exps, const std::vector<Type>& actual, const std::vector<Type>& expected,
    const PolymorphicBindings& bindings, MatchFunc matchFunc, bool report);
std::pair<std::vector<std::vector<DAE::MatrixEntry>>, PolymorphicBindings> typeConvertMatrix(
    const std::vector<std::vector<DAE::MatrixEntry>>& rows, const Type& actual, const Type& expected,
    const ArrayDim& dim1, const ArrayDim& dim2, const PolymorphicBindings& bindings, MatchFunc matchFunc, bool report);
// Rows of plain expressions go in and one flat list comes out, with a single type for it.
std::tuple<std::vector<DAE::Exp>, Type, PolymorphicBindings> typeConvertMatrixToList(
    const std::vector<std::vector<DAE::Exp>>& rows, const Type& actual, const Type& expected,
    const PolymorphicBindings& bindings, MatchFunc matchFunc, bool report);
DAE::Exp liftExpType(const DAE::Exp& exp, const ArrayDim& dim);
bool subtypeTypelist(const std::vector<Type>& a, const std::vector<Type>& b);
bool subtypeVarlist(const std::vector<Var>& a, const std::vector<Var>& b);
std::vector<SubMod> removeRedecl(const std::vector<SubMod>& subs);
// The input list is const, so callers must use the returned list.
std::vector<SubMod> removeModInSubs(const std::vector<SubMod>& subs, const std::string& name);
std::vector<std::pair<SCode::Element, Mod>> removeRedeclareMods(const std::vector<std::pair<SCode::Element, Mod>>& pairs,
                                                               const std::string& name);

}  // namespace Types
