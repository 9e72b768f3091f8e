// Reading unit strings: a recursive descent over the scanner's tokens with
// one token of look-ahead. The table symbols are resolved against the
// parser's prefixes and units; nothing is printed, every failure is returned.
#include <charconv>
#include <limits>

#include "platform/UnitParser.hpp"

namespace UnitParser {

namespace {

// The decimal value of an integer token ("+77", "-0211"), when it fits 32 bits.
bool toInt32(const std::string& s, int& out) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long v = 0;
  for (; i < s.size(); ++i) {
    v = v * 10 + (s[i] - '0');
    // Testing at each step keeps v small however many digits follow. The limit is one above the
    // largest int so that "-2147483648" gets through; without the minus sign the range check below
    // rejects it.
    if (v > 2147483648L) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

// Counts places, not powers: derived exponents 2 and -1 count as two. Places beyond the base units
// stand for derived units, the layout that minimizeDerivedUnits builds.
int UnitParser::usedDerivedCount(const Unit& u) const {
  int count = 0;
  for (size_t i = baseUnits.size(); i < u.exponents.size(); ++i)
    if (u.exponents[i].num != 0) ++count;
  return count;
}

// Empty text succeeds and leaves out as the caller passed it.
UnitRes UnitParser::str2unit(const std::string& text, Unit& out) const {
  if (text.empty()) return UnitRes(UnitRes::UNIT_OK);
  Scanner scan(text);
  UnitRes r = parseExpression(scan, out);
  if (!r.ok()) return r;
  // The grammar takes one slash per expression and one factor or group after it, so "a/b/c" and
  // "a/b.c" leave text unread and fail here, while "a/(b.c)" is read whole.
  if (!scan.atEnd()) return UnitRes(UnitRes::UNIT_SYNTAX_ERROR, scan.getPos());
  return UnitRes(UnitRes::UNIT_OK);
}

UnitRes UnitParser::parseExpression(Scanner& scan, Unit& out) const {
  Unit a;
  UnitRes r = parseProduct(scan, a);
  out = a;
  if (!r.ok()) return r;
  std::string tok;
  // Only a peek: a closing parenthesis has to stay unread for parseDenominator, which called this
  // method for the group.
  const Scanner::TokenType t = scan.peekToken(tok);
  if (t == Scanner::TOK_DIV) {
    scan.getToken(tok);
    Unit b;
    UnitRes rb = parseDenominator(scan, b);
    if (!rb.ok()) return rb;
    return Unit::mulOrDiv(a, b, out, false);
  }
  // Reading the end token moves the position over trailing blanks, which a peek does not.
  if (t == Scanner::TOK_END) scan.getToken(tok);
  return UnitRes(UnitRes::UNIT_OK);
}

// The one place where parentheses group units. Elsewhere an opening parenthesis starts a fraction
// in parseRational, so "(a.b)" is refused as a numerator. The group is a full expression and may
// hold its own slash.
UnitRes UnitParser::parseDenominator(Scanner& scan, Unit& out) const {
  std::string tok;
  if (scan.peekToken(tok) == Scanner::TOK_LPAREN) {
    scan.getToken(tok);
    Unit c;
    UnitRes r = parseExpression(scan, c);
    if (!r.ok()) return r;
    if (scan.getToken(tok) != Scanner::TOK_RPAREN)
      return UnitRes(UnitRes::UNIT_SYNTAX_ERROR, scan.getLastPos());
    out = c;
    return UnitRes(UnitRes::UNIT_OK);
  }
  return parseFactor(scan, out);
}

UnitRes UnitParser::parseProduct(Scanner& scan, Unit& out) const {
  // The chain a.b.c is a times (b times c): its factors are parsed in a
  // loop and combined from the right.
  std::vector<Unit> factors;
  for (;;) {
    Unit f;
    UnitRes r = parseFactor(scan, f);
    if (!r.ok()) return r;
    factors.push_back(std::move(f));
    std::string tok;
    if (scan.peekToken(tok) != Scanner::TOK_DOT) break;
    scan.getToken(tok);
  }
  Unit acc = std::move(factors.back());
  // Starts at the last factor but one, as acc already holds the last. For a.b.c it forms b.c, then
  // a times that; a single factor skips the loop.
  for (size_t i = factors.size() - 1; i-- > 0;) {
    Unit product;
    UnitRes r = Unit::mulOrDiv(factors[i], acc, product, true);
    if (!r.ok()) return r;
    acc = std::move(product);
  }
  out = std::move(acc);
  return UnitRes(UnitRes::UNIT_OK);
}

UnitRes UnitParser::parseFactor(Scanner& scan, Unit& out) const {
  std::string tok;
  const Scanner::TokenType t = scan.peekToken(tok);
  if (t == Scanner::TOK_ID) {
    Unit u;
    UnitRes r = parseSymbol(scan, u);
    if (!r.ok()) return r;
    out = u;
    // The exponent is optional, but parseRational consumes tokens even when it fails. Going back
    // to the saved position leaves the dot, slash or parenthesis after a plain symbol for the
    // caller.
    const int saved = scan.getPos();
    Rational e;
    if (!parseRational(scan, e).ok()) {
      scan.setPos(saved);
      return UnitRes(UnitRes::UNIT_OK);
    }
    Unit copy = u;
    return Unit::pow(copy, e, out);
  }
  if (t == Scanner::TOK_PARAM) {
    scan.getToken(tok);
    out = Unit();
    const int saved = scan.getPos();
    Rational e;
    if (!parseRational(scan, e).ok()) {
      scan.setPos(saved);
      e = Rational(1, 1);
    }
    // The key keeps its apostrophe: "'a2" stores 2 under "'a", and "'a" alone stores 1.
    out.typeParams[tok] = e;
    return UnitRes(UnitRes::UNIT_OK);
  }
  Rational n;
  UnitRes r = parseRational(scan, n);
  out = Unit();
  if (!r.ok()) return r;
  if (scan.peekToken(tok) == Scanner::TOK_POWER) {
    scan.getToken(tok);
    Rational k;
    UnitRes rk = parseRational(scan, k);
    if (!rk.ok()) return rk;
    // Ten is the one base allowed before "^": "10^3" sets the prefix exponent to 3 and "2^3" is an
    // error. A number without "^", even 10, becomes the scale factor.
    if (n.num == 10 && n.denom == 1) {
      out.prefixExponent = k;
      return UnitRes(UnitRes::UNIT_OK);
    }
    return UnitRes(UnitRes::UNIT_POWER_BASE_ERROR, scan.getLastPos());
  }
  out.scaleFactor = n;
  return UnitRes(UnitRes::UNIT_OK);
}

UnitRes UnitParser::parseSymbol(Scanner& scan, Unit& out) const {
  std::string s;
  if (scan.getToken(s) != Scanner::TOK_ID)
    return UnitRes(UnitRes::UNIT_SYNTAX_ERROR, scan.getLastPos());
  const int p = scan.getLastPos();
  // The whole symbol goes first, so that with a unit "min" and a prefix "m" in the tables, "min"
  // is not split.
  auto whole = units.find(s);
  if (whole != units.end()) {
    out = whole->second;
    return UnitRes(UnitRes::UNIT_OK);
  }
  // The candidate prefix grows by one letter until the first hit; i is then its length and the
  // index where the unit's symbol starts.
  size_t i = 1;
  auto prefix = prefixes.end();
  for (; i <= s.size(); ++i) {
    prefix = prefixes.find(s.substr(0, i));
    if (prefix != prefixes.end()) break;
  }
  // Has to come before s.substr(i): after a search without a hit i is s.size() + 1, and substr
  // would throw.
  if (prefix == prefixes.end()) return UnitRes(UnitRes::UNIT_UNKNOWN_SYMBOL, p);
  auto rest = units.find(s.substr(i));
  if (rest == units.end())
    return UnitRes(UnitRes::UNIT_UNKNOWN_AFTER_PREFIX, p + static_cast<int>(i));
  out = rest->second;
  if (!out.prefixAllowed) return UnitRes(UnitRes::UNIT_PREFIX_NOT_ALLOWED, p);
  bool overflow = false;
  // The prefix adds to the exponent the unit already has: 3 and -3 give 0. On overflow add also
  // returns 0/1, so only the flag tells the two apart.
  out.prefixExponent = Rational::add(out.prefixExponent, prefix->second, &overflow);
  if (overflow) return UnitRes(UnitRes::UNIT_INTEGER_ERROR, p);
  return UnitRes(UnitRes::UNIT_OK);
}

// Reads "n" or "(n/d)" with signed integers. On failure out is unchanged, but the tokens read so
// far are consumed.
UnitRes UnitParser::parseRational(Scanner& scan, Rational& out) const {
  std::string tok;
  Scanner::TokenType t = scan.getToken(tok);
  if (t == Scanner::TOK_INT) {
    int n = 0;
    if (!toInt32(tok, n)) return UnitRes(UnitRes::UNIT_INTEGER_ERROR, scan.getLastPos());
    out = Rational(n, 1);
    return UnitRes(UnitRes::UNIT_OK);
  }
  if (t != Scanner::TOK_LPAREN) return UnitRes(UnitRes::UNIT_SYNTAX_ERROR, scan.getLastPos());
  int n = 0, d = 0;
  if (scan.getToken(tok) != Scanner::TOK_INT)
    return UnitRes(UnitRes::UNIT_SYNTAX_ERROR, scan.getLastPos());
  if (!toInt32(tok, n)) return UnitRes(UnitRes::UNIT_INTEGER_ERROR, scan.getLastPos());
  if (scan.getToken(tok) != Scanner::TOK_DIV)
    return UnitRes(UnitRes::UNIT_SYNTAX_ERROR, scan.getLastPos());
  if (scan.getToken(tok) != Scanner::TOK_INT)
    return UnitRes(UnitRes::UNIT_SYNTAX_ERROR, scan.getLastPos());
  if (!toInt32(tok, d)) return UnitRes(UnitRes::UNIT_INTEGER_ERROR, scan.getLastPos());
  // A zero denominator has no value: refused where it is written.
  if (d == 0) return UnitRes(UnitRes::UNIT_SYNTAX_ERROR, scan.getLastPos());
  if (scan.getToken(tok) != Scanner::TOK_RPAREN)
    return UnitRes(UnitRes::UNIT_SYNTAX_ERROR, scan.getLastPos());
  // The sign moves to the numerator; -1 over the 32-bit minimum has no
  // 32-bit numerator.
  if (d < 0 && (n == std::numeric_limits<int>::min() || d == std::numeric_limits<int>::min()))
    return UnitRes(UnitRes::UNIT_INTEGER_ERROR, scan.getLastPos());
  // The constructor moves the sign, so "(1/-2)" becomes -1/2, but does not reduce: "(2/4)" stays
  // 2/4.
  out = Rational(n, d);
  return UnitRes(UnitRes::UNIT_OK);
}

}  // namespace UnitParser
