// Filling the parser's tables: prefixes, base units (each one opens a new
// exponent place in every unit), and derived units queued by addDerived and
// resolved in passes by commit.
#include "platform/UnitParser.hpp"

namespace UnitParser {

void UnitParser::addPrefix(const std::string& symbol, const Rational& exponent) {
  // A symbol given twice keeps the later exponent, since operator[] finds the existing entry.
  Rational& slot = prefixes[symbol];
  slot.num = exponent.num;
  slot.denom = exponent.denom;
}

void UnitParser::addBase(const std::string& quantityName, const std::string& unitName,
                         const std::string& unitSymbol, bool prefixAllowed) {
  baseUnits.push_back(BaseUnit{quantityName, unitName, unitSymbol, prefixAllowed, 1.0});
  // Taken after the push, n counts the new base unit, whose place is the last: the third base unit
  // gets exponents 0, 0, 1.
  const size_t n = baseUnits.size();
  Unit u;
  u.quantityName = quantityName;
  u.unitName = unitName;
  u.unitSymbol = unitSymbol;
  u.prefixAllowed = prefixAllowed;
  u.exponents.assign(n, Rational(0, 1));
  u.exponents.back() = Rational(1, 1);
  // Must run before the new unit enters the table; otherwise that unit would grow too and end with
  // n + 1 places.
  for (auto& [symbol, unit] : units) unit.exponents.push_back(Rational(0, 1));
  units[unitSymbol] = std::move(u);
}

void UnitParser::addDerived(const std::string& quantityName, const std::string& unitName,
                            const std::string& unitSymbol, const std::string& expression,
                            const Rational& prefixExponent, const Rational& scaleFactor,
                            const Rational& offset, bool prefixAllowed, double weight) {
  // The expression is not parsed yet, so it may name units that are added later.
  pendingDerived.push_back(DerivedUnit{quantityName, unitName, unitSymbol, expression,
                                       Rational(prefixExponent), Rational(scaleFactor),
                                       Rational(offset), prefixAllowed, weight});
}

UnitRes UnitParser::defineDerived(const std::string& quantityName, const std::string& unitName,
                                  const std::string& unitSymbol, const std::string& expression,
                                  const Rational& prefixExponent, const Rational& scaleFactor,
                                  const Rational& offset, bool prefixAllowed, double weight) {
  Unit u;
  UnitRes r = str2unit(expression, u);
  if (!r.ok()) return r;
  u.quantityName = quantityName;
  u.unitName = unitName;
  u.unitSymbol = unitSymbol;
  u.prefixAllowed = prefixAllowed;
  // The arguments replace the prefix exponent and scale factor that parsing left in u.
  u.prefixExponent = prefixExponent;
  u.scaleFactor = scaleFactor;
  u.offset = offset;
  u.weight = weight;
  auto it = units.find(unitSymbol);
  if (it == units.end()) {
    units.emplace(unitSymbol, std::move(u));
    return r;
  }
  // A known symbol is accepted again when equals agrees with the stored unit. The stored entry
  // stays and its weight is multiplied: 2 and 3 give 6.
  if (!u.equals(it->second)) return UnitRes(UnitRes::UNIT_REDEFINED);
  it->second.weight *= weight;
  return r;
}

// If A is queued before B but built from it, the first pass puts A back and defines B, and the
// second defines A. Each further pass starts with a shorter queue, so the loop ends.
UnitRes UnitParser::commit() {
  while (!pendingDerived.empty()) {
    const size_t count = pendingDerived.size();
    std::list<DerivedUnit> failed;
    while (!pendingDerived.empty()) {
      DerivedUnit d = std::move(pendingDerived.front());
      pendingDerived.pop_front();
      UnitRes r = defineDerived(d.quantityName, d.unitName, d.unitSymbol, d.expression,
                                d.prefixExponent, d.scaleFactor, d.offset, d.prefixAllowed,
                                d.weight);
      if (!r.ok()) failed.push_back(std::move(d));
    }
    // A pass that defined nothing left the tables unchanged, so another would fail the same way.
    // Individual causes, such as UNIT_REDEFINED, are not passed on.
    if (failed.size() == count) return UnitRes(UnitRes::UNIT_DERIVED_UNRESOLVED);
    pendingDerived = std::move(failed);
  }
  return UnitRes(UnitRes::UNIT_OK);
}

}  // namespace UnitParser
