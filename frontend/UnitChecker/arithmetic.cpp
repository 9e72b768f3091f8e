// Products, quotients and powers of specified units, and the normal form of
// their lists of unknowns. Pure functions: no store is read or written.
#include <algorithm>
#include <unordered_map>

#include "frontend/UnitAbsynBuilder.hpp"
#include "frontend/UnitChecker.hpp"
#include "base/Union.hpp"
#include "util/Debug.hpp"

namespace UnitChecker {

using MMath::Rational;
using UnitAbsyn::SpecUnit;

namespace {

// Runs f; on failure writes the operation's failtrace text and fails.
template <class F>
auto traced(const char* name, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const Failure&) {
    // Traced calls nest, so a failure inside mulUnitVec reached through mulSpecUnit writes the
    // inner line first and then the outer one. Only Failure is traced; another exception passes
    // through without text.
    Debug::fprint("failtrace", std::string("UnitChecker::") + name + "() failed\n");
    throw;
  }
}

const Rational kZero{0, 1};

}  // namespace

void initModule() {}

// Multiplying units adds the exponents position by position. The shorter vector counts as padded
// with zeros, so the longer one's tail is copied: [1] and [2, 3] give [3, 3].
UnitVec mulUnitVec(const UnitVec& a, const UnitVec& b) {
  return traced("mulUnitVec", [&] {
    UnitVec out;
    out.reserve(std::max(a.size(), b.size()));
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) out.push_back(MMath::addRational(a[i], b[i]));
    for (size_t i = n; i < a.size(); ++i) out.push_back(a[i]);
    for (size_t i = n; i < b.size(); ++i) out.push_back(b[i]);
    return out;
  });
}

UnitVec divUnitVec(const UnitVec& a, const UnitVec& b) {
  return traced("divUnitVec", [&] {
    UnitVec out;
    out.reserve(std::max(a.size(), b.size()));
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) out.push_back(MMath::subRational(a[i], b[i]));
    for (size_t i = n; i < a.size(); ++i) out.push_back(a[i]);
    // Positions only the divisor has are subtracted from zero, not copied: [1] divided by [0, 2]
    // gives [1, -2].
    for (size_t i = n; i < b.size(); ++i) out.push_back(MMath::subRational(kZero, b[i]));
    return out;
  });
}

UnitVec powUnitVec(const UnitVec& a, const Rational& e) {
  return traced("powUnitVec", [&] {
    UnitVec out;
    out.reserve(a.size());
    for (const Rational& x : a) out.push_back(MMath::multRational(x, e));
    return out;
  });
}

// Scales the exponents alone: order, locations and duplicates stay as they are, since nothing is
// merged here.
Params powUnitParams(const Params& params, const Rational& e) {
  return traced("powUnitParams", [&] {
    Params out;
    out.reserve(params.size());
    for (const auto& [x, tp] : params) out.emplace_back(MMath::multRational(x, e), tp);
    return out;
  });
}

// The negated pairs come out in reverse order, with the accumulator appended unchanged: (1, a),
// (2, b) with accumulator c gives (-2, b), (-1, a), c.
Params negParamList(const Params& params, const Params& accumulator) {
  return traced("negParamList", [&] {
    Params out;
    out.reserve(params.size() + accumulator.size());
    // The test comes before the decrement, so the unsigned index ends at 0 and an empty list never
    // enters the loop.
    for (size_t i = params.size(); i-- > 0;)
      out.emplace_back(MMath::multRational(Rational{-1, 1}, params[i].first), params[i].second);
    out.insert(out.end(), accumulator.begin(), accumulator.end());
    return out;
  });
}

// Takes out the first pair at the location and keeps the others in order. When none matches, the
// flag is false, the exponent is 1/1 and the list comes back whole, so the flag must be read
// first.
FoundParam getParam(const Params& params, long loc) {
  return traced("getParam", [&] {
    for (size_t i = 0; i < params.size(); ++i)
      if (params[i].second.indx == loc) {
        Params rest;
        rest.reserve(params.size() - 1);
        rest.insert(rest.end(), params.begin(), params.begin() + static_cast<long>(i));
        rest.insert(rest.end(), params.begin() + static_cast<long>(i) + 1, params.end());
        return FoundParam{true, params[i].first, std::move(rest)};
      }
    return FoundParam{false, Rational{1, 1}, params};
  });
}

Params normalizeParamsExponents(const Params& params) {
  return traced("normalizeParamsExponents", [&] {
    // The pairs of one location are summed in their order; the sum stays at
    // the first occurrence with its type parameter, and a sum 0/1 goes.
    Params merged;
    merged.reserve(params.size());
    // Maps a location to its index in merged. The indices stay valid because merged only grows
    // during this loop.
    std::unordered_map<long, size_t> at;
    for (const auto& [e, tp] : params) {
      auto [it, fresh] = at.emplace(tp.indx, merged.size());
      if (fresh)
        merged.emplace_back(e, tp);
      else
        merged[it->second].first = MMath::addRational(merged[it->second].first, e);
    }
    Params out;
    out.reserve(merged.size());
    // Zeros are dropped only after all sums are complete, as a later pair may make a sum nonzero
    // again. Exponents 1 at location 3, 2 at 5 and -1 at 3 leave just 2 at 5.
    for (auto& p : merged)
      if (!(p.first.numerator == 0 && p.first.denominator == 1)) out.push_back(std::move(p));
    return out;
  });
}

SpecUnit mulSpecUnit(const SpecUnit& u1, const SpecUnit& u2) {
  return traced("mulSpecUnit", [&] {
    Params all = u1.typeParameters;
    all.insert(all.end(), u2.typeParameters.begin(), u2.typeParameters.end());
    return SpecUnit{normalizeParamsExponents(all), mulUnitVec(u1.units, u2.units)};
  });
}

// The dividend's pairs precede the divisor's negated ones, and getUnknown solves for the front
// pair of the quotient. An unknown with equal exponents on both sides vanishes here, which unify
// counts as a cancellation when no unknown is left.
SpecUnit divSpecUnit(const SpecUnit& u1, const SpecUnit& u2) {
  return traced("divSpecUnit", [&] {
    Params all = u1.typeParameters;
    Params neg = negParamList(u2.typeParameters, {});
    all.insert(all.end(), neg.begin(), neg.end());
    return SpecUnit{normalizeParamsExponents(all), divUnitVec(u1.units, u2.units)};
  });
}

SpecUnit powSpecUnit(const SpecUnit& u, const Rational& e) {
  return traced("powSpecUnit", [&] {
    return SpecUnit{powUnitParams(u.typeParameters, e), powUnitVec(u.units, e)};
  });
}

// The neutral element: getUnknown divides it by the remaining factors to obtain their reciprocal.
SpecUnit newDimlessSpecUnit() {
  UnitAbsyn::Unit u = UnitAbsynBuilder::str2unit("1", std::nullopt);
  return u.as<UnitAbsyn::SPECIFIED>().specified;
}

// Compares the unit vectors alone; unify calls it once neither side has unknowns. Missing trailing
// positions equal zero, so [1] matches [1, 0]. Numerator and denominator are compared separately,
// so 1/2 and 2/4 would differ.
bool isSpecUnitEq(const SpecUnit& u1, const SpecUnit& u2) {
  const UnitVec& a = u1.units;
  const UnitVec& b = u2.units;
  const size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (i >= a.size()) {
      if (b[i].numerator != 0) return false;
    } else if (i >= b.size()) {
      if (a[i].numerator != 0) return false;
    } else if (a[i].numerator != b[i].numerator || a[i].denominator != b[i].denominator) {
      return false;
    }
  }
  return true;
}

}  // namespace UnitChecker
