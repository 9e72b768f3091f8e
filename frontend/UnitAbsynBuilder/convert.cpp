// Unit texts to units and back, through the unit parser interface: a unit
// crosses as its exponents; prefixes and scale factors stay behind.
#include "frontend/UnitAbsynBuilder.hpp"
#include "base/Builtin.hpp"
#include "platform/UnitParserInterface.hpp"

namespace UnitAbsynBuilder {

namespace {

// The parser's exponents (denominator positive, not always reduced) in the
// normal form of MMath, so that units compare field by field with the
// results of unit arithmetic: one half negated is RATIONAL(1, -2) on both
// sides.
MMath::Rational normalForm(long n, long d) {
  // Multiplying by 1/1 changes no value but sends the pair through MMath's own arithmetic, which
  // gives it the form that computed exponents have.
  try {
    return MMath::multRational(MMath::RATIONAL{n, d}, MMath::RATIONAL{1, 1});
  } catch (const Failure&) {
    // A pair that MMath fails on is kept as parsed, so one odd exponent does not cost the whole
    // unit.
    return MMath::RATIONAL{n, d};
  }
}

}  // namespace

// Pairs the lists by index: nums {1, -2} with denoms {1, 1} give 1/1 and -2/1. Nothing is reduced
// here; str2unit normalizes afterwards.
std::vector<MMath::Rational> joinRationals(const std::vector<long>& nums,
                                           const std::vector<long>& denoms) {
  // The loop runs to the length of nums, so a shorter denoms would be read past its end.
  require(nums.size() == denoms.size());
  std::vector<MMath::Rational> out;
  out.reserve(nums.size());
  for (size_t i = 0; i < nums.size(); ++i) out.push_back(MMath::RATIONAL{nums[i], denoms[i]});
  return out;
}

std::vector<std::pair<MMath::Rational, UnitAbsyn::TypeParameter>> joinTypeParams(
    const std::vector<long>& nums, const std::vector<long>& denoms,
    const std::vector<std::string>& names, const std::optional<long>& callNumber) {
  require(nums.size() == denoms.size() && nums.size() == names.size());
  std::vector<std::pair<MMath::Rational, UnitAbsyn::TypeParameter>> out;
  out.reserve(nums.size());
  for (size_t i = 0; i < nums.size(); ++i) {
    // The call number keeps parameters of different calls apart: "p" becomes "p7" in call 7 and
    // "p8" in call 8. Without a number the name stays as parsed.
    std::string name = callNumber ? names[i] + intString(*callNumber) : names[i];
    // Store locations count from 1, so index 0 refers to no location.
    out.emplace_back(MMath::RATIONAL{nums[i], denoms[i]}, UnitAbsyn::TYPEPARAMETER{std::move(name), 0});
  }
  return out;
}

std::pair<std::vector<long>, std::vector<long>> splitRationals(
    const std::vector<MMath::Rational>& rationals) {
  std::pair<std::vector<long>, std::vector<long>> out;
  out.first.reserve(rationals.size());
  out.second.reserve(rationals.size());
  for (const MMath::Rational& r : rationals) {
    out.first.push_back(r.numerator);
    out.second.push_back(r.denominator);
  }
  return out;
}

// The indx of each parameter is dropped, while its name keeps a call number appended by
// joinTypeParams.
SplitParams splitTypeParams(
    const std::vector<std::pair<MMath::Rational, UnitAbsyn::TypeParameter>>& params) {
  SplitParams out;
  for (const auto& [e, tp] : params) {
    out.nums.push_back(e.numerator);
    out.denoms.push_back(e.denominator);
    out.names.push_back(tp.name);
  }
  return out;
}

// Nothing is caught here: a Failure for a text that does not parse reaches the caller, and each
// caller decides what to use instead. The result is SPECIFIED for an empty text too, so
// instAddStore replaces that case itself.
UnitAbsyn::Unit str2unit(const std::string& text, const std::optional<long>& callNumber) {
  UnitParserInterface::UnitLists lists = UnitParserInterface::str2unit(text);
  std::vector<MMath::Rational> units = joinRationals(lists.expNums, lists.expDenoms);
  auto params = joinTypeParams(lists.paramNums, lists.paramDenoms, lists.paramNames, callNumber);
  for (MMath::Rational& r : units) r = normalForm(r.numerator, r.denominator);
  for (auto& p : params) p.first = normalForm(p.first.numerator, p.first.denominator);
  return UnitAbsyn::SPECIFIED{UnitAbsyn::SPECUNIT{std::move(params), std::move(units)}};
}

std::string unit2str(const UnitAbsyn::Unit& unit) {
  const UnitAbsyn::SPECIFIED* s = unit.is<UnitAbsyn::SPECIFIED>();
  if (!s) return "unspecified";
  auto [nums, denoms] = splitRationals(s->specified.units);
  SplitParams params = splitTypeParams(s->specified.typeParameters);
  // The initializers follow the member order of UnitLists. The first four are all lists of long,
  // so a swapped pair would still compile and print wrong exponents.
  UnitParserInterface::UnitLists lists{std::move(nums), std::move(denoms), std::move(params.nums),
                                       std::move(params.denoms), std::move(params.names)};
  return UnitParserInterface::unit2str(lists, 1.0, 0.0);
}

}  // namespace UnitAbsynBuilder
