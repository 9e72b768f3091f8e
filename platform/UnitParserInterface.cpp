/*
 * Keeps the current unit parser behind a shared pointer and converts between its units and plain
 * lists of numbers. Functions that only look go through reader(); those that may alter the parser
 * go through writer(), which first detaches it from saved entries. checkpoint() and rollback()
 * therefore just move pointers, and the copying waits for the first change. Code added here must
 * keep to that split, or a change would reach the saved parsers as well.
 */
#include "platform/UnitParserInterface.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "base/Union.hpp"
#include "platform/UnitParser.hpp"

namespace UnitParserInterface {

namespace {

using Parser = UnitParser::UnitParser;

std::shared_ptr<Parser> makeSIParser() {
  auto p = std::make_shared<Parser>();
  p->initSIUnits();
  return p;
}

// The SI parser is built once; each fresh current parser is a copy of it.
const Parser& siTemplate() {
  // Built at the first call and then handed out as const, so changes land in copies and not in the
  // template.
  static const std::shared_ptr<Parser> si = makeSIParser();
  return *si;
}

// Returns the pointer by reference, because writer(), rollback() and the resets replace the
// pointer itself. The first use builds an SI parser, even without initModule().
std::shared_ptr<Parser>& current() {
  static std::shared_ptr<Parser> p = std::make_shared<Parser>(siTemplate());
  return p;
}

std::vector<std::shared_ptr<Parser>>& saved() {
  static std::vector<std::shared_ptr<Parser>> stack;
  return stack;
}

// The current parser for reading.
const Parser& reader() { return *current(); }

// The current parser for a change: copied first while a saved entry shares it.
Parser& writer() {
  std::shared_ptr<Parser>& p = current();
  // After a checkpoint the count is 2: the first change makes a copy and leaves the old parser to
  // the stack, and the next one finds a count of 1 and copies nothing.
  if (p.use_count() > 1) p = std::make_shared<Parser>(*p);
  return *p;
}

void writeError(const std::string& text) {
  const std::string line = text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// A 64-bit integer of the compiler as a 32-bit rational part (exponents
// beyond 32 bits do not occur in unit texts; they saturate).
int narrow(long v) {
  if (v > 2147483647L) return 2147483647;
  // The lower bound is the negated upper one, so a narrowed value can be negated without overflow;
  // -2147483648 becomes -2147483647.
  if (v < -2147483647L) return -2147483647;
  return static_cast<int>(v);
}

}  // namespace

void initModule() { current() = std::make_shared<Parser>(siTemplate()); }

UnitLists str2unit(const std::string& text) {
  UnitParser::Unit u(0, 1, 0, 1.0);
  const std::string copy = text;
  UnitParser::UnitRes r = reader().str2unit(copy, u);
  if (!r.ok()) {
    writeError("error parsing unit " + text);
    fail();
  }
  UnitLists out;
  out.expNums.reserve(u.exponents.size());
  out.expDenoms.reserve(u.exponents.size());
  for (const UnitParser::Rational& e : u.exponents) {
    out.expNums.push_back(e.num);
    out.expDenoms.push_back(e.denom);
  }
  // The map is walked in key order, so the three parameter lists come out sorted by name, with
  // equal positions belonging together.
  for (const auto& [name, e] : u.typeParams) {
    out.paramNums.push_back(e.num);
    out.paramDenoms.push_back(e.denom);
    out.paramNames.push_back(name);
  }
  return out;
}

std::string unit2str(const UnitLists& unit, double, double) {
  UnitParser::Unit u(0, 1, 0, 1.0);
  // The shortest list sets the count, so surplus entries in a longer one are ignored.
  const size_t n = std::min(unit.expNums.size(), unit.expDenoms.size());
  for (size_t i = 0; i < n; ++i)
    u.exponents.emplace_back(narrow(unit.expNums[i]), narrow(unit.expDenoms[i]));
  const size_t m =
      std::min({unit.paramNums.size(), unit.paramDenoms.size(), unit.paramNames.size()});
  for (size_t k = 0; k < m; ++k)
    u.typeParams.emplace(unit.paramNames[k],
                         UnitParser::Rational(narrow(unit.paramNums[k]), narrow(unit.paramDenoms[k])));
  // Printing needs writer(), since the printer's weight trials alter weights that a saved parser
  // must keep.
  return writer().unit2str(std::move(u));
}

void registerWeight(const std::string& symbol, double factor) {
  // Tested before writer() is called, so an unknown symbol does not cause a copy of a shared
  // parser.
  if (reader().units.count(symbol) == 0) return;
  writer().accumulateWeight(symbol, factor);
}

void addBase(const std::string& symbol) {
  writer().addBase("", "", symbol, symbol != "kg");
}

void addDerived(const std::string& symbol, const std::string& expression) {
  addDerivedWeight(symbol, expression, 1.0);
}

void addDerivedWeight(const std::string& symbol, const std::string& expression, double weight) {
  writer().addDerived(symbol, symbol, symbol, expression, UnitParser::Rational(0, 1),
                      UnitParser::Rational(1, 1), UnitParser::Rational(0, 1), true, weight);
}

void commit() { writer().commit(); }

void noOp() {}

void checkpoint() { saved().push_back(current()); }

void rollback() {
  auto& stack = saved();
  // stack.back() below needs an entry, so this branch relies on fail() not returning.
  if (stack.empty()) {
    writeError("Error, rollback on empty stack");
    fail();
  }
  // The parser in use until now is dropped along with its changes, unless another saved entry
  // still holds it.
  current() = std::move(stack.back());
  stack.pop_back();
}

void clear() { current() = std::make_shared<Parser>(siTemplate()); }

std::size_t stackDepth() { return saved().size(); }

void resetState() {
  saved().clear();
  current() = std::make_shared<Parser>(siTemplate());
}

void resetToEmptyParser() {
  saved().clear();
  current() = std::make_shared<Parser>();
}

}  // namespace UnitParserInterface
