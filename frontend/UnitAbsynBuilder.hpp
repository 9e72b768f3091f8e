// UnitAbsynBuilder: the unit store of instantiation and the unit terms of a
// class. Every Real variable gets a store location holding its declared unit
// (or an unspecified one); the equations, bindings, constants and function
// calls of a class become unit terms over those locations, which the unit
// checker unifies. Unit texts cross to the unit parser as exponent lists.
//
// Failure lines of this module go to standard output whatever the debug
// flags; nothing here adds to the error queue.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Absyn.hpp"
#include "frontend/Env.hpp"
#include "frontend/HashTable.hpp"
#include "model/SCode.hpp"
#include "frontend/UnitAbsyn.hpp"

namespace UnitAbsynBuilder {

// Marks the module initialised and makes a new current unit parser.
void initModule();

// ---- stores --------------------------------------------------------------

// Capacity 10, no units.
UnitAbsyn::Store emptyStore();
// The unit at the next location; a full store grows by max(floor(0.4 count), 1).
std::pair<UnitAbsyn::Store, long> add(const UnitAbsyn::Unit& unit, const UnitAbsyn::Store& store);
// Writes the slot in place (the count stays); fails outside the capacity.
UnitAbsyn::Store update(const UnitAbsyn::Unit& unit, long loc, const UnitAbsyn::Store& store);
// Fails for an empty slot or a location outside the store.
UnitAbsyn::Unit find(long loc, const UnitAbsyn::Store& store);
long storeSize(const UnitAbsyn::Store& store);
UnitAbsyn::Store addUnspecifiedStores(long n, const UnitAbsyn::Store& store);

using UnitArray = Array<std::optional<UnitAbsyn::Unit>>;
UnitArray arrayExpand(long n, const UnitArray& array, const std::optional<UnitAbsyn::Unit>& fill);
UnitArray arrayCopy(const UnitArray& source, const UnitArray& destination);

// ---- unit texts ----------------------------------------------------------

// Exponents only (a prefix or scale is dropped); with a call number every
// type parameter's name gets the number appended. Fails when the text does
// not parse.
UnitAbsyn::Unit str2unit(const std::string& text, const std::optional<long>& callNumber);
// "unspecified" for UNSPECIFIED.
std::string unit2str(const UnitAbsyn::Unit& unit);
std::vector<MMath::Rational> joinRationals(const std::vector<long>& nums,
                                           const std::vector<long>& denoms);
std::vector<std::pair<MMath::Rational, UnitAbsyn::TypeParameter>> joinTypeParams(
    const std::vector<long>& nums, const std::vector<long>& denoms,
    const std::vector<std::string>& names, const std::optional<long>& callNumber);
std::pair<std::vector<long>, std::vector<long>> splitRationals(
    const std::vector<MMath::Rational>& rationals);
struct SplitParams {
  std::vector<long> nums;
  std::vector<long> denoms;
  std::vector<std::string> names;
};
SplitParams splitTypeParams(
    const std::vector<std::pair<MMath::Rational, UnitAbsyn::TypeParameter>>& params);

// ---- instantiation stores ------------------------------------------------

UnitAbsyn::InstStore emptyInstStore();
// With unitChecking set, a Real variable (or a class extending Real) gets a
// location with its declared unit; without it the result is noStore.
UnitAbsyn::InstStore instAddStore(const UnitAbsyn::InstStore& store, const Types::Type& tp,
                                  const DAE::ComponentRef& cref);
UnitAbsyn::Store instGetStore(const UnitAbsyn::InstStore& store);
UnitAbsyn::InstStore updateInstStore(const UnitAbsyn::InstStore& instStore,
                                     const UnitAbsyn::Store& store);
UnitAbsyn::Unit unitMultiply(const UnitAbsyn::Unit& u1, const UnitAbsyn::Unit& u2);

// ---- unit terms ----------------------------------------------------------

struct UnitTermsResult {
  UnitAbsyn::InstStore store;
  std::vector<UnitAbsyn::UnitTerm> terms;
};
// The terms of a class: its equations (dae1) and its elements (dae2), the
// later ones first; then the type parameters get locations. noStore and no
// terms while unitChecking is off.
UnitTermsResult instBuildUnitTerms(const Env::Env& env, const DAE::DAElist& dae1,
                                   const DAE::DAElist& dae2, const UnitAbsyn::InstStore& store);

struct TermsResult {
  std::vector<UnitAbsyn::UnitTerm> terms;
  UnitAbsyn::Store store;
};
TermsResult buildTerms(const Env::Env& env, const DAE::DAElist& dae, const HashTable::HashTable& ht,
                       const UnitAbsyn::Store& store);

// The unit term of an expression, the terms that must hold besides it, and
// the store. Fails for an expression without a term.
struct ExpTerm {
  UnitAbsyn::UnitTerm term;
  std::vector<UnitAbsyn::UnitTerm> extraTerms;
  UnitAbsyn::Store store;
};
ExpTerm buildTermExp(const Env::Env& env, const DAE::Exp& exp, bool divOrMul,
                     const HashTable::HashTable& ht, const UnitAbsyn::Store& store);
struct ExpListTerms {
  std::vector<UnitAbsyn::UnitTerm> terms;
  std::vector<UnitAbsyn::UnitTerm> extraTerms;
  UnitAbsyn::Store store;
};
// The depth of call arguments under way: time in an argument of a call
// gives no term, so that a call such as sin(time) leaves the unit of time
// as open as it was (its location is not tied to the signature's).
int& callArgumentDepth();

ExpListTerms buildTermExpList(const Env::Env& env, const std::vector<DAE::Exp>& exps,
                              const HashTable::HashTable& ht, const UnitAbsyn::Store& store);
std::vector<UnitAbsyn::UnitTerm> buildArrayElementTerms(const std::vector<UnitAbsyn::UnitTerm>& terms,
                                                        const std::vector<DAE::Exp>& exps);

// ---- function calls and type parameters ----------------------------------

// The unit text of a Real type ("" without one, and for Integer); fails for
// other kinds after writing "getUnitStr for type ... failed".
std::string getUnitStr(const Types::Type& tp);
std::pair<UnitAbsyn::Store, std::vector<long>> buildFuncTypeStores2(
    const std::vector<Types::FuncArg>& inputs, long callNumber, const UnitAbsyn::Store& store);
std::vector<UnitAbsyn::UnitTerm> buildFormal2ActualParamTerms(
    const std::vector<long>& formalLocs, const std::vector<UnitAbsyn::UnitTerm>& actualTerms);
struct ResultTerms {
  std::vector<UnitAbsyn::UnitTerm> resultTerms;
  std::vector<UnitAbsyn::UnitTerm> extraTerms;
  UnitAbsyn::Store store;
};
ResultTerms buildResultTerms(const Types::Type& funcType, long callNumber, const DAE::Exp& call,
                             const UnitAbsyn::Store& store);
ResultTerms buildTupleResultTerms(const std::vector<Types::Type>& types, long callNumber,
                                  const DAE::Exp& call, const UnitAbsyn::Store& store);
// Every distinct unplaced type-parameter name gets one new UNSPECIFIED
// location, written into each of its occurrences.
UnitAbsyn::Store createTypeParameterLocations(const UnitAbsyn::Store& store);

// ---- unit registration ---------------------------------------------------

// With unitChecking set: the weights of the defineunits in scope of the flat
// model's classes, or of the built-in SI list when there are none.
void registerUnitWeights(const Env::Cache& cache, const Env::Env& env, const DAE::DAElist& dae);
void registerUnitWeightDefineunits2(const std::vector<SCode::Element>& elements);
std::vector<SCode::Element> retrieveUnitsFromEnv(const Absyn::Path& path, const Env::Cache& cache,
                                                 const Env::Env& env);
// The 28 built-in defineunits (7 base units first).
const std::vector<SCode::Element>& builtinDefineunits();

// The store and terms of a whole flat model (not on the instantiation road).
struct FlatModelTerms {
  std::vector<UnitAbsyn::UnitTerm> terms;
  UnitAbsyn::Store store;
  HashTable::HashTable ht;
};
FlatModelTerms buildUnitTerms(const Env::Env& env, const DAE::DAElist& dae);
UnitAbsyn::Unit selectConstantUnit(const std::optional<DAE::Operator>& parent);

// The defineunits of a whole program handed to the unit parser (not on the
// instantiation road): each class's own, or the built-in SI list for a class
// that declares none. Failures are absorbed class by class.
void registerUnits(const Absyn::Program& program);
// A visit of the program's class walk: (class, enclosing path, extra value),
// returned unchanged.
using ClassVisit = std::tuple<Absyn::Class, std::optional<Absyn::Path>, long>;
ClassVisit registerUnitInClass(const ClassVisit& visit);
// Base units (no definition) and queued derived units, in order; stops at
// the first element that is no defineunit, writing "registerDefineunits
// failed", and fails.
void registerDefineunits2(const std::vector<Absyn::Element>& elements);
// The built-in list as syntax-tree defineunits with "exp" and "weight" arguments.
const std::vector<Absyn::Element>& builtinAbsynDefineunits();

// ---- printing ------------------------------------------------------------

std::string printTermStr(const UnitAbsyn::UnitTerm& term);
std::string printTermsStr(const std::vector<UnitAbsyn::UnitTerm>& terms);
void printTerms(const std::vector<UnitAbsyn::UnitTerm>& terms);
void printStore(const UnitAbsyn::Store& store);
std::string printTypeParameterStr(const std::pair<MMath::Rational, UnitAbsyn::TypeParameter>& p);
std::string printBaseUnitsStr(const std::vector<MMath::Rational>& units);
void printInstStore(const UnitAbsyn::InstStore& store);

}  // namespace UnitAbsynBuilder
