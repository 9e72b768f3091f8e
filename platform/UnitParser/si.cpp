// The International System of Units: twenty prefixes, seven base units and
// 23 derived units (the gram and the derived units with special names).
#include "platform/UnitParser.hpp"

namespace UnitParser {

// The exponents are powers of ten: k with 3 is a factor of 1000, m with -3 a factor of 0.001.
void UnitParser::initSIPrefixes() {
  static const struct {
    const char* symbol;
    int exponent;
  } table[] = {
      {"da", 1},  {"h", 2},   {"k", 3},   {"M", 6},   {"G", 9},   {"T", 12},  {"P", 15},
      {"E", 18},  {"Z", 21},  {"Y", 24},  {"d", -1},  {"c", -2},  {"m", -3},  {"u", -6},
      {"n", -9},  {"p", -12}, {"f", -15}, {"a", -18}, {"z", -21}, {"y", -24},
  };
  for (const auto& p : table) addPrefix(p.symbol, Rational(p.exponent, 1));
}

// Registration goes from the prefixes over the base units to the derived units, whose expressions
// are written in the symbols of other units, and ends with one commit().
void UnitParser::initSIUnits() {
  initSIPrefixes();
  addBase("length", "metre", "m", true);
  // kg is the one base unit passed with false, while the gram in the table below goes in with
  // true. addBase in UnitParserInterface.cpp makes the same exception for kg, so the two have to
  // agree.
  addBase("mass", "kilogram", "kg", false);
  addBase("time", "second", "s", true);
  addBase("electric current", "ampere", "A", true);
  addBase("thermodynamic temperature", "kelvin", "K", true);
  addBase("amount of substance", "mole", "mol", true);
  addBase("luminous intensity", "candela", "cd", true);
  static const struct {
    const char* quantity;
    const char* name;
    const char* symbol;
    const char* expression;
    // The power of ten between the unit and its expression: the gram row has -3 on kg, so 1 g is
    // 10^-3 kg.
    int prefixExponent;
    // The offset is held as a fraction to stay exact: degC has 27315 over 100, which is 273.15,
    // and 0 over 1 means no offset.
    int offsetNum;
    int offsetDenom;
    double weight;
  } derived[] = {
      {"mass", "gram", "g", "kg", -3, 0, 1, 1.0},
      {"plane angle", "radian", "rad", "m/m", 0, 0, 1, 1.0},
      {"solid angle", "steradian", "sr", "m2/m2", 0, 0, 1, 1.0},
      {"frequency", "hertz", "Hz", "s-1", 0, 0, 1, 0.8},
      {"force", "newton", "N", "m.kg.s-2", 0, 0, 1, 1.0},
      {"pressure, stress", "pascal", "Pa", "N/m2", 0, 0, 1, 1.0},
      {"power, radiant flux", "watt", "W", "J/s", 0, 0, 1, 1.0},
      {"energy, work, amount of heat", "joule", "J", "N.m", 0, 0, 1, 1.0},
      {"electric charge, amount of electricity", "coulomb", "C", "s.A", 0, 0, 1, 1.0},
      {"electric potential difference, electromotive force", "volt", "V", "W/A", 0, 0, 1, 1.0},
      {"capacitance", "farad", "F", "C/V", 0, 0, 1, 1.0},
      {"electric resistance", "ohm", "Ohm", "V/A", 0, 0, 1, 1.0},
      {"electric conductance", "siemens", "S", "A/V", 0, 0, 1, 1.0},
      {"magnetic flux", "weber", "Wb", "V.s", 0, 0, 1, 1.0},
      {"magnetic flux density", "tesla", "T", "Wb/m2", 0, 0, 1, 1.0},
      {"inductance", "henry", "H", "Wb/A", 0, 0, 1, 1.0},
      {"Celsius temperature", "degree Celsius", "degC", "K", 0, 27315, 100, 1.0},
      {"luminous flux", "lumen", "lm", "cd.sr", 0, 0, 1, 1.0},
      {"illuminance", "lux", "lx", "lm/m2", 0, 0, 1, 1.0},
      {"activity referred to a radionuclide", "becquerel", "Bq", "s-1", 0, 0, 1, 0.8},
      {"absorbed dose, specific energy (imparted), kerma", "gray", "Gy", "J/kg", 0, 0, 1, 1.0},
      {"dose equivalent, ambient dose equivalent, directional dose equivalent, personal dose "
       "equivalent",
       "sievert", "Sv", "J/kg", 0, 0, 1, 1.0},
      {"catalyctic activity", "katal", "kat", "s-1.mol", 0, 0, 1, 1.0},
  };
  // The rows are not sorted by dependency: watt is written as J/s one row before joule defines J.
  // The scale factor is 1 for each row.
  for (const auto& d : derived)
    addDerived(d.quantity, d.name, d.symbol, d.expression, Rational(d.prefixExponent, 1),
               Rational(1, 1), Rational(d.offsetNum, d.offsetDenom), true, d.weight);
  commit();
}

}  // namespace UnitParser
