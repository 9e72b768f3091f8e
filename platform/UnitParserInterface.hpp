// The compiler's road to the unit parser: one current parser, a stack of
// saved parsers, and units exchanged as five lists of numbers and names
// (exponent numerators and denominators of the base units, then those of the
// type parameters, and the parameters' names). Instantiation saves the
// parser before each class definition and restores it afterwards.
//
// The current parser knows the SI units: initModule and clear fill the new
// parser with them. A saved parser is shared with the current one until the
// current one changes (a weight, a unit, a print), so saving costs a pointer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace UnitParserInterface {

// The five lists that carry one unit.
struct UnitLists {
  std::vector<long> expNums;
  std::vector<long> expDenoms;
  std::vector<long> paramNums;
  std::vector<long> paramDenoms;
  std::vector<std::string> paramNames;
  bool operator==(const UnitLists&) const = default;
};

// A new SI parser becomes current (the stack is kept).
void initModule();

// The unit of a text; a text that does not parse writes "error parsing unit "
// and the text on standard error, and fails.
UnitLists str2unit(const std::string& text);
// The text of a unit given by its exponents (the two reals are not used).
std::string unit2str(const UnitLists& unit, double scaleFactor, double offset);

void registerWeight(const std::string& symbol, double factor);
void addBase(const std::string& symbol);
void addDerived(const std::string& symbol, const std::string& expression);
void addDerivedWeight(const std::string& symbol, const std::string& expression, double weight);
void commit();
void noOp();

// Pushes the current parser and goes on with a copy of it.
void checkpoint();
// Back to the parser of the last checkpoint; with an empty stack writes
// "Error, rollback on empty stack" on standard error and fails.
void rollback();
// A new SI parser becomes current; the stack is untouched.
void clear();

// The number of saved parsers.
std::size_t stackDepth();

// Back to a fresh SI parser with an empty stack (tests).
void resetState();
// An empty parser (no prefix, no unit) with an empty stack (tests).
void resetToEmptyParser();

}  // namespace UnitParserInterface
