// Unit values: equality, the base-unit and dimensionless tests, and the
// product, quotient and power of units.
#include "platform/UnitParser.hpp"

#include <algorithm>

namespace UnitParser {

// The integers become fractions over 1, and the exponent list starts empty. Unit(0, 1, 0, 1.0) is
// therefore a neutral start: 10^0, scale 1, no offset, no dimension.
Unit::Unit(int prefixExp, int scale, int offs, double w)
    : prefixExponent(prefixExp, 1), scaleFactor(scale, 1), offset(offs, 1), weight(w) {}

bool Unit::equals(const Unit& u) const {
  // The size test also keeps the index below within both lists.
  if (exponents.size() != u.exponents.size()) return false;
  for (size_t i = 0; i < exponents.size(); ++i)
    if (!exponents[i].equals(u.exponents[i])) return false;
  return scaleFactor.equals(u.scaleFactor) && offset.equals(u.offset);
}

// True when at most one exponent is 1 and the rest are 0. A unit without dimension such as rad
// passes too, and so does g, since the prefix is not looked at; s-1 fails because of its -1.
bool Unit::isBaseUnit() const {
  int ones = 0;
  for (const Rational& e : exponents) {
    if (e.denom != 1) return false;
    if (e.num == 1)
      ++ones;
    else if (e.num != 0)
      return false;
  }
  return ones <= 1;
}

// Prefix and scale play no part here, but a unit with a type parameter does not count as
// dimensionless.
bool Unit::isDimensionless() const {
  for (const Rational& e : exponents)
    if (e.num != 0) return false;
  return typeParams.empty();
}

UnitRes Unit::mulOrDiv(const Unit& a, const Unit& b, Unit& result, bool multiply) {
  // A unit with an offset, such as degC with its 273.15, has no meaningful product or quotient, so
  // it is refused on either side.
  if (a.offset.num != 0 || b.offset.num != 0) return UnitRes(UnitRes::UNIT_OFFSET_ERROR);
  // Every value is computed before result changes: an exponent beyond the
  // 32-bit range leaves result as it was.
  bool overflow = false;
  // Exponents add in a product and subtract in a quotient. All operations report into the same
  // flag, which is tested once after the last of them.
  auto combine = [&](const Rational& x, const Rational& y) {
    return multiply ? Rational::add(x, y, &overflow) : Rational::sub(x, y, &overflow);
  };
  Rational prefix = combine(a.prefixExponent, b.prefixExponent);
  Rational scale = multiply ? Rational::mul(a.scaleFactor, b.scaleFactor, &overflow)
                            : Rational::div(a.scaleFactor, b.scaleFactor, &overflow);
  std::vector<Rational> exps;
  const size_t n = std::max(a.exponents.size(), b.exponents.size());
  exps.reserve(n);
  const Rational zero(0, 1);
  for (size_t i = 0; i < n; ++i) {
    // The shorter list is read as if filled up with zeros, so units with different numbers of
    // exponents can be combined.
    const Rational& x = i < a.exponents.size() ? a.exponents[i] : zero;
    const Rational& y = i < b.exponents.size() ? b.exponents[i] : zero;
    exps.push_back(combine(x, y));
  }
  std::map<std::string, Rational> params;
  auto ia = a.typeParams.begin();
  auto ib = b.typeParams.begin();
  // Merges the two maps in one pass, relying on their sorted keys. For {p: 1} divided by {p: 3, q:
  // 2} the result is p: -2 and q: -2.
  while (ia != a.typeParams.end() || ib != b.typeParams.end()) {
    if (ib == b.typeParams.end() || (ia != a.typeParams.end() && ia->first < ib->first)) {
      params[ia->first] = ia->second;
      ++ia;
    } else if (ia == a.typeParams.end() || ib->first < ia->first) {
      // A parameter found only in the divisor changes its sign, as if subtracted from an exponent
      // of 0.
      params[ib->first] = multiply ? ib->second : Rational::sub(zero, ib->second, &overflow);
      ++ib;
    } else {
      params[ia->first] = combine(ia->second, ib->second);
      ++ia;
      ++ib;
    }
  }
  if (overflow) return UnitRes(UnitRes::UNIT_INTEGER_ERROR);
  result.offset = Rational(0, 1);
  result.quantityName.clear();
  result.unitName.clear();
  result.prefixExponent = prefix;
  result.scaleFactor = scale;
  result.exponents = std::move(exps);
  for (auto& [name, e] : params) result.typeParams[name] = e;
  return UnitRes(UnitRes::UNIT_OK);
}

UnitRes Unit::mul(const Unit& a, const Unit& b, Unit& result) {
  Unit ca = a, cb = b;
  return mulOrDiv(ca, cb, result, true);
}

UnitRes Unit::div(const Unit& a, const Unit& b, Unit& result) {
  Unit ca = a, cb = b;
  return mulOrDiv(ca, cb, result, false);
}

// Multiplies the prefix exponent and all other exponents by e: km squared has prefix 3 * 2 = 6 and
// length 1 * 2 = 2, which is 10^6 m2.
UnitRes Unit::pow(const Unit& u, const Rational& e, Unit& result) {
  if (u.offset.num != 0) return UnitRes(UnitRes::UNIT_OFFSET_ERROR);
  // A fractional power of a scale need not be a fraction (2 to the power 1/2), so only scale 1 is
  // accepted.
  if (!u.scaleFactor.is(1, 1)) return UnitRes(UnitRes::UNIT_SCALE_ERROR);
  bool overflow = false;
  // The work is done on a copy, so an overflow leaves result alone and result may be the same
  // object as u.
  Unit r = u;
  r.prefixExponent = Rational::mul(u.prefixExponent, e, &overflow);
  r.exponents.clear();
  for (const Rational& x : u.exponents) r.exponents.push_back(Rational::mul(x, e, &overflow));
  for (auto& [name, x] : r.typeParams) x = Rational::mul(u.typeParams.at(name), e, &overflow);
  if (overflow) return UnitRes(UnitRes::UNIT_INTEGER_ERROR);
  result = std::move(r);
  return UnitRes(UnitRes::UNIT_OK);
}

}  // namespace UnitParser
