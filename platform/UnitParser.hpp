// UnitParser: the unit expression parser. Reads unit strings such as
// "m.kg.s-2" or "N/m2" into exponents of base units, a power of ten, a scale
// factor and the exponents of named type parameters, and writes such values
// back as unit strings, choosing derived units with a small integer linear
// program (lp_solve).
//
// The parser's tables start empty; definitions fill them, and initSIUnits
// installs the SI prefixes, base units and derived units. Bad input is never
// thrown: every operation that can go wrong returns a UnitRes. Trace lines go
// to standard output and internal errors to standard error, each flushed.
#pragma once

#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace UnitParser {

// An exact fraction of two 32-bit integers; the denominator is never
// negative. Not necessarily in lowest terms: the constructor keeps the
// magnitudes given, the arithmetic returns reduced values.
class Rational {
 public:
  int num;
  int denom;

  Rational(int n = 0, int d = 1);
  Rational(const Rational& r);
  Rational& operator=(const Rational& r) = default;
  virtual ~Rational() = default;

  // Moves a negative denominator's sign to the numerator; the denominator.
  int fixSign();
  // Euclid's loop on truncating remainders (the sign follows the last
  // nonzero remainder).
  static long gcd(long a, long b);
  bool isZero() const { return num == 0; }
  bool is(int n, int d = 1) const { return num == n && denom == d; }
  Rational normalized() const;

  // Reduced results. The intermediates are 64-bit; a reduced result beyond
  // the 32-bit range sets *overflow (when given) and yields 0/1.
  static Rational add(const Rational& a, const Rational& b, bool* overflow = nullptr);
  static Rational sub(const Rational& a, const Rational& b, bool* overflow = nullptr);
  static Rational mul(const Rational& a, const Rational& b, bool* overflow = nullptr);
  static Rational div(const Rational& a, const Rational& b, bool* overflow = nullptr);

  // A decimal approximation of x (one digit more than the first within 1e-6).
  void setReal(double x);

  // "n", or "(n/d)" when the denominator is not 1.
  std::string toString() const;
  // n/d as a double; a zero denominator writes "Division by zero in << "
  // and the text on standard error first.
  double toReal() const;

  // Sign-normalised field comparison, without reduction (1/2 differs from 2/4).
  bool equals(const Rational& r) const;

  // The reduced form of n/d (denominator positive); 0/0 stays 0/0, since
  // reducing it would divide by zero. False when the result does not fit 32 bits.
  static bool reduce(long n, long d, Rational& out);
};

// The outcome of a parser operation: a code and the 0-based byte position in
// the unit text where the problem was found.
class UnitRes {
 public:
  enum ResultCode {
    UNIT_OK = 0,
    UNIT_SYNTAX_ERROR = 3,
    UNIT_OFFSET_ERROR = 4,
    UNIT_SCALE_ERROR = 5,
    UNIT_POWER_BASE_ERROR = 6,
    UNIT_UNKNOWN_AFTER_PREFIX = 7,
    UNIT_UNKNOWN_SYMBOL = 8,
    UNIT_INTEGER_ERROR = 9,
    UNIT_PREFIX_NOT_ALLOWED = 10,
    UNIT_DERIVED_UNRESOLVED = 12,
    UNIT_REDEFINED = 13,
  };
  ResultCode code;
  int position;
  std::string message;

  UnitRes(ResultCode c = UNIT_OK, int pos = 0, std::string msg = "")
      : code(c), position(pos), message(std::move(msg)) {}
  virtual ~UnitRes() = default;
  bool ok() const { return code == UNIT_OK; }
};

// One unit value: scaleFactor * 10^prefixExponent * prod(base^exponent) *
// prod(param^exponent), shifted by offset.
class Unit {
 public:
  std::vector<Rational> exponents;
  Rational prefixExponent;
  Rational scaleFactor;
  Rational offset;
  std::map<std::string, Rational> typeParams;
  std::string quantityName;
  std::string unitName;
  std::string unitSymbol;
  bool prefixAllowed = true;
  double weight = 1.0;

  Unit(int prefixExp = 0, int scale = 1, int offs = 0, double w = 1.0);

  // Same exponent count and exponents, scale factor and offset.
  bool equals(const Unit& u) const;
  bool isBaseUnit() const;
  bool isDimensionless() const;

  static UnitRes mulOrDiv(const Unit& a, const Unit& b, Unit& result, bool multiply);
  static UnitRes mul(const Unit& a, const Unit& b, Unit& result);
  static UnitRes div(const Unit& a, const Unit& b, Unit& result);
  // result must be another object than u.
  static UnitRes pow(const Unit& u, const Rational& e, Unit& result);
};

// Splits a unit string into tokens, one read at a time.
class Scanner {
 public:
  enum TokenType {
    TOK_DIV = 0,
    TOK_LPAREN,
    TOK_RPAREN,
    TOK_DOT,
    TOK_POWER,
    TOK_ID,
    TOK_PARAM,
    TOK_INT,
    TOK_ERROR,
    TOK_END,
  };

  explicit Scanner(const std::string& text);
  virtual ~Scanner() = default;

  TokenType readToken(std::string& tokenText, int& cursor) const;
  TokenType getToken(std::string& tokenText);
  TokenType peekToken(std::string& tokenText) const;
  bool isLetter(int i) const;
  bool isDigit(int i) const;
  int getPos() const { return pos; }
  int getLastPos() const { return lastPos; }
  void setPos(int p) { pos = p; }
  bool atEnd() const { return pos >= static_cast<int>(text.size()); }
  bool isPastEnd(int i) const { return i >= static_cast<int>(text.size()); }

  // Scans a fixed sample text and writes its tokens on standard output.
  static void selfTest();

 private:
  std::string text;
  int pos = 0;
  int lastPos = 0;
};

struct BaseUnit {
  std::string quantityName;
  std::string unitName;
  std::string unitSymbol;
  bool prefixAllowed;
  double weight;
};

struct DerivedUnit {
  std::string quantityName;
  std::string unitName;
  std::string unitSymbol;
  std::string expression;
  Rational prefixExponent;
  Rational scaleFactor;
  Rational offset;
  bool prefixAllowed;
  double weight;
};

// Everything the parser knows: prefixes, queued derived definitions, base
// units, every unit by symbol, and the weight trials' memory. A value with
// complete, independent copies.
class UnitParser {
 public:
  std::map<std::string, Rational> prefixes;
  std::list<DerivedUnit> pendingDerived;
  std::vector<BaseUnit> baseUnits;
  std::map<std::string, Unit> units;
  std::set<int> adjustedPositions;

  UnitParser() = default;
  UnitParser(const UnitParser&) = default;
  UnitParser& operator=(const UnitParser&) = default;
  virtual ~UnitParser() = default;

  // Derived units used by an extended exponent list.
  int usedDerivedCount(const Unit& u) const;

  // Parsing (unit strings to units).
  UnitRes str2unit(const std::string& text, Unit& out) const;
  UnitRes parseExpression(Scanner& scan, Unit& out) const;
  UnitRes parseDenominator(Scanner& scan, Unit& out) const;
  UnitRes parseProduct(Scanner& scan, Unit& out) const;
  UnitRes parseFactor(Scanner& scan, Unit& out) const;
  UnitRes parseSymbol(Scanner& scan, Unit& out) const;
  UnitRes parseRational(Scanner& scan, Rational& out) const;

  // Definitions.
  void addPrefix(const std::string& symbol, const Rational& exponent);
  void addBase(const std::string& quantityName, const std::string& unitName,
               const std::string& unitSymbol, bool prefixAllowed);
  void addDerived(const std::string& quantityName, const std::string& unitName,
                  const std::string& unitSymbol, const std::string& expression,
                  const Rational& prefixExponent, const Rational& scaleFactor,
                  const Rational& offset, bool prefixAllowed, double weight);
  UnitRes defineDerived(const std::string& quantityName, const std::string& unitName,
                        const std::string& unitSymbol, const std::string& expression,
                        const Rational& prefixExponent, const Rational& scaleFactor,
                        const Rational& offset, bool prefixAllowed, double weight);
  UnitRes commit();

  // The SI tables.
  void initSIPrefixes();
  void initSIUnits();

  // Weights.
  void accumulateWeight(std::string symbol, double factor);
  void increaseWeight(int position, double factor);
  void decreaseWeight(int position, double factor);

  // Printing.
  std::string unit2str(Unit unit);
  Unit minimizeDerivedUnits(Unit unit, bool noTrials);
  Unit adjustWeights(const Unit& solution, const Unit& unit, double factor);
  std::string printSimple(Unit unit) const;
};

}  // namespace UnitParser
