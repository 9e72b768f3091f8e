// UnitChecker: the unit check of a class. Walks the unit terms from the
// leaves up, computing the specified unit of every sub-term; sums,
// differences and equations unify their two sides, solving for unknown units
// (type parameters naming store locations) and writing what they deduce into
// the store. The first term whose sides have different known units is
// reported as message 517.
//
// Failure texts go to the error buffer under the debug flag "failtrace"
// ("UnitChecker::<name>() failed").
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "frontend/UnitAbsyn.hpp"

namespace UnitChecker {

using Params = UnitAbsyn::Params;
using UnitVec = std::vector<MMath::Rational>;

// Marks the module initialised (nothing to set up).
void initModule();

// ---- arithmetic of specified units ---------------------------------------

UnitAbsyn::SpecUnit mulSpecUnit(const UnitAbsyn::SpecUnit& u1, const UnitAbsyn::SpecUnit& u2);
UnitAbsyn::SpecUnit divSpecUnit(const UnitAbsyn::SpecUnit& u1, const UnitAbsyn::SpecUnit& u2);
UnitAbsyn::SpecUnit powSpecUnit(const UnitAbsyn::SpecUnit& u, const MMath::Rational& e);
UnitVec mulUnitVec(const UnitVec& a, const UnitVec& b);
UnitVec divUnitVec(const UnitVec& a, const UnitVec& b);
UnitVec powUnitVec(const UnitVec& a, const MMath::Rational& e);
Params powUnitParams(const Params& params, const MMath::Rational& e);
// The negated pairs in reverse order, followed by the accumulator.
Params negParamList(const Params& params, const Params& accumulator);
struct FoundParam {
  bool found;
  MMath::Rational exponent;
  Params rest;
};
FoundParam getParam(const Params& params, long loc);
// One pair per location (summed, in order of first occurrence), no 0/1.
Params normalizeParamsExponents(const Params& params);
UnitAbsyn::SpecUnit newDimlessSpecUnit();
// Compares the exponent vectors only (missing entries count as zero).
bool isSpecUnitEq(const UnitAbsyn::SpecUnit& u1, const UnitAbsyn::SpecUnit& u2);

// ---- unification and the check -------------------------------------------

// With unitChecking set: the store with the result of checking the terms.
UnitAbsyn::InstStore check(const std::vector<UnitAbsyn::UnitTerm>& terms,
                           const UnitAbsyn::InstStore& store);

struct TermResult {
  UnitAbsyn::UnitCheckResult result;
  UnitAbsyn::SpecUnit unit;
  UnitAbsyn::Store store;
};
TermResult checkTerm(const UnitAbsyn::UnitTerm& term, const UnitAbsyn::Store& store);
UnitAbsyn::UnitCheckResult chooseResult(const UnitAbsyn::UnitCheckResult& r1,
                                        const UnitAbsyn::UnitCheckResult& r2,
                                        const UnitAbsyn::UnitCheckResult& r3);
std::pair<UnitAbsyn::UnitCheckResult, UnitAbsyn::Store> unify(const UnitAbsyn::SpecUnit& u1,
                                                              const UnitAbsyn::SpecUnit& u2,
                                                              const UnitAbsyn::Store& store);
// The location of the first unknown of q and the unit that makes q
// dimensionless.
std::pair<long, UnitAbsyn::SpecUnit> getUnknown(const UnitAbsyn::SpecUnit& q);
bool hasUnknown(const UnitAbsyn::SpecUnit& u);
bool unitHasUnknown(const UnitAbsyn::Unit& u);
// The unit at a location with every solved unknown replaced by its unit,
// written back (with every location reached on the way).
std::pair<UnitAbsyn::Unit, UnitAbsyn::Store> normalize(long loc, const UnitAbsyn::Store& store);
std::pair<UnitAbsyn::Unit, UnitAbsyn::Store> normalizeOnUnit(const UnitAbsyn::Unit& unit,
                                                             const UnitAbsyn::Store& store);
// Every used location, normalised, holds a unit without unknowns; the
// location passOver (when not 0) is not tested itself.
bool isComplete(const UnitAbsyn::Store& store, long passOver = 0);

// ---- diagnostic printers ---------------------------------------------------

void printResult(const UnitAbsyn::UnitCheckResult& result);
void printSpecUnit(const std::string& label, const UnitAbsyn::SpecUnit& unit);
void printSpecUnitParams(const Params& params);
void testUnitOp();

}  // namespace UnitChecker
