// UnitAbsyn: the values of unit checking. Units are exponent lists over the
// unit parser's base units plus exponents of type parameters (unknown units
// that name their store location); a store numbers the units of one check,
// unit terms say how the units of an equation's parts combine, and a check
// result says whether they agree.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "frontend/HashTable.hpp"
#include "frontend/MMath.hpp"
#include "base/Union.hpp"

namespace UnitAbsyn {

// A named unknown unit; indx is its store location, 0 while it has none.
struct TYPEPARAMETER {
  std::string name;
  long indx;
  bool operator==(const TYPEPARAMETER&) const = default;
};
using TypeParameter = TYPEPARAMETER;

// A unit as exponents: one per base unit, and the pairs (exponent, unknown).
struct SPECUNIT {
  std::vector<std::pair<MMath::Rational, TypeParameter>> typeParameters;
  std::vector<MMath::Rational> units;
  bool operator==(const SPECUNIT&) const = default;
};
using SpecUnit = SPECUNIT;
// The unknowns of a unit: (exponent, type parameter) pairs.
using Params = std::vector<std::pair<MMath::Rational, TypeParameter>>;

struct SPECIFIED {
  SpecUnit specified;
  bool operator==(const SPECIFIED&) const = default;
};
struct UNSPECIFIED {
  bool operator==(const UNSPECIFIED&) const = default;
};
struct Unit : Union<SPECIFIED, UNSPECIFIED> {
  using Union::Union;
};

// The units of one check by location (1-based). The vector is written in
// place and shared by every STORE made from it until adding grows it.
struct STORE {
  Array<std::optional<Unit>> storeVector;
  long numElts;
  // The first location that may hold a type parameter without a location:
  // the walk that places them starts there (locations below it were walked).
  long unplacedFrom = 1;
  bool operator==(const STORE& o) const {
    return storeVector == o.storeVector && numElts == o.numElts;
  }
};
using Store = STORE;

struct CONSISTENT {
  bool operator==(const CONSISTENT&) const = default;
};
struct INCONSISTENT {
  SpecUnit unit1;
  SpecUnit unit2;
  bool operator==(const INCONSISTENT&) const = default;
};
struct UnitCheckResult : Union<CONSISTENT, INCONSISTENT> {
  using Union::Union;
};

// The store instantiation threads through a class, with each variable's
// location and the outcome of the check; NOSTORE while unitChecking is off.
struct INSTSTORE {
  Store store;
  HashTable::HashTable ht;
  std::optional<UnitCheckResult> result;
  // Tables compare by identity: two stores are equal when they share one.
  bool operator==(const INSTSTORE& o) const {
    return store == o.store && result == o.result && ht.buckets.sameArray(o.ht.buckets) &&
           ht.entryCount == o.ht.entryCount;
  }
};
struct NOSTORE {
  bool operator==(const NOSTORE&) const = default;
};
struct InstStore : Union<INSTSTORE, NOSTORE> {
  using Union::Union;
};

// Unit terms; every record ends with the expression it stands for.
struct ADD;
struct SUB;
struct MUL;
struct DIV;
struct EQN;
struct LOC;
struct POW;
struct UnitTerm : Union<ADD, SUB, MUL, DIV, EQN, LOC, POW> {
  using Union::Union;
};
#define ZUB_UNIT_BINARY_TERM(R)                \
  struct R {                                   \
    UnitTerm left;                             \
    UnitTerm right;                            \
    DAE::Exp origExp;                          \
    bool operator==(const R&) const = default; \
  }
ZUB_UNIT_BINARY_TERM(ADD);
ZUB_UNIT_BINARY_TERM(SUB);
ZUB_UNIT_BINARY_TERM(MUL);
ZUB_UNIT_BINARY_TERM(DIV);
ZUB_UNIT_BINARY_TERM(EQN);
#undef ZUB_UNIT_BINARY_TERM
struct LOC {
  long loc;
  DAE::Exp origExp;
  bool operator==(const LOC&) const = default;
};
struct POW {
  UnitTerm base;
  MMath::Rational exponent;
  DAE::Exp origExp;
  bool operator==(const POW&) const = default;
};

static_assert(ctorIndex<Unit, UNSPECIFIED>() == 1);
static_assert(ctorIndex<InstStore, NOSTORE>() == 1);
static_assert(ctorIndex<UnitTerm, POW>() == 6);
static_assert(ctorIndex<UnitCheckResult, INCONSISTENT>() == 1);

// The store of an instantiation without unit checking.
extern const InstStore& noStore;

bool isNoStore(const InstStore& store);

// Marks the module initialised (nothing to set up).
void initModule();

}  // namespace UnitAbsyn
