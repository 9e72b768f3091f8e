// The mathematical builtins: elementary functions of Reals, rounding,
// magnitude and sign, the division family, String(). Arguments are evaluated
// left to right with endSize NONE; the symbol table returned is the one
// received. The elementary functions take Reals only: an Integer argument
// fails, there is no conversion here.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Ceval/internal.hpp"
#include "base/Builtin.hpp"
#include "platform/System.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

namespace Ceval {

using Values::Value;
using Args = std::vector<DAE::Exp>;

namespace {

double realOf(const Value& v) {
  const auto* r = v.is<Values::REAL>();
  if (!r) fail();
  return r->real;
}

// f of the one Real argument.
template <class F>
Result realFunction(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                    const SymbolTable& st, ReportMode mode, F f) {
  if (args.size() != 1) fail();
  auto [c1, v, ignored] = detail::evalArg(cache, env, args[0], impl, st, mode);
  return {c1, Values::REAL{f(realOf(v))}, st};
}

}  // namespace

#define ZUB_CEVAL_REAL_BUILTIN(NAME, EXPR)                                                    \
  Result NAME(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,     \
              const SymbolTable& st, ReportMode mode) {                                       \
    return realFunction(cache, env, args, impl, st, mode, [](double x) { return EXPR; });     \
  }

ZUB_CEVAL_REAL_BUILTIN(cevalBuiltinSin, realSin(x))
ZUB_CEVAL_REAL_BUILTIN(cevalBuiltinCos, realCos(x))
ZUB_CEVAL_REAL_BUILTIN(cevalBuiltinTan, realDiv(realSin(x), realCos(x)))
ZUB_CEVAL_REAL_BUILTIN(cevalBuiltinAsin, System::asin(x))
ZUB_CEVAL_REAL_BUILTIN(cevalBuiltinAcos, System::acos(x))
ZUB_CEVAL_REAL_BUILTIN(cevalBuiltinAtan, System::atan(x))
ZUB_CEVAL_REAL_BUILTIN(cevalBuiltinSinh, System::sinh(x))
ZUB_CEVAL_REAL_BUILTIN(cevalBuiltinCosh, System::cosh(x))
ZUB_CEVAL_REAL_BUILTIN(cevalBuiltinTanh, System::tanh(x))
ZUB_CEVAL_REAL_BUILTIN(cevalBuiltinExp, realExp(x))
ZUB_CEVAL_REAL_BUILTIN(cevalBuiltinLog, System::log(x))
ZUB_CEVAL_REAL_BUILTIN(cevalBuiltinLog10, System::log10(x))
ZUB_CEVAL_REAL_BUILTIN(cevalBuiltinFloor, realFloor(x))

#undef ZUB_CEVAL_REAL_BUILTIN

Result cevalBuiltinSqrt(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                        const SymbolTable& st, ReportMode mode) {
  return realFunction(cache, env, args, impl, st, mode, [](double x) {
    // Reported in either mode.
    if (realLt(x, 0.0)) {
      Error::addMessage(Error::NEGATIVE_SQRT, {});
      fail();
    }
    return realSqrt(x);
  });
}

Result cevalBuiltinAtan2(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                         const SymbolTable& st, ReportMode mode) {
  if (args.size() != 2) fail();
  auto [c1, y, t1] = detail::evalArg(cache, env, args[0], impl, st, mode);
  const double ordinate = realOf(y);
  auto [c2, x, t2] = detail::evalArg(c1, env, args[1], impl, st, mode);
  return {c2, Values::REAL{System::atan2(ordinate, realOf(x))}, st};
}

Result cevalBuiltinCeil(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                        const SymbolTable& st, ReportMode mode) {
  return realFunction(cache, env, args, impl, st, mode, [](double x) {
    const long i = realInt(realFloor(x));
    if (realEq(intReal(i), x)) return intReal(i);
    return intReal(intAdd(i, 1));
  });
}

Result cevalBuiltinInteger(const Env::Cache& cache, const Env::Env& env, const Args& args,
                           bool impl, const SymbolTable& st, ReportMode mode) {
  if (args.size() != 1) fail();
  auto [c1, v, ignored] = detail::evalArg(cache, env, args[0], impl, st, mode);
  return {c1, Values::INTEGER{realInt(realOf(v))}, st};
}

Result cevalBuiltinIntegerEnumeration(const Env::Cache& cache, const Env::Env& env,
                                      const Args& args, bool impl, const SymbolTable& st,
                                      ReportMode mode) {
  if (args.size() != 1) fail();
  auto [c1, v, ignored] = detail::evalArg(cache, env, args[0], impl, st, mode);
  return {c1, Values::INTEGER{v.as<Values::ENUM>().index}, st};
}

Result cevalBuiltinAbs(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                       const SymbolTable& st, ReportMode mode) {
  if (args.size() != 1) fail();
  auto [c1, v, ignored] = detail::evalArg(cache, env, args[0], impl, st, mode);
  // The smallest Integer has no Integer magnitude: intAbs fails for it.
  if (const auto* i = v.is<Values::INTEGER>()) return {c1, Values::INTEGER{intAbs(i->integer)}, st};
  return {c1, Values::REAL{realAbs(realOf(v))}, st};
}

Result cevalBuiltinSign(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                        const SymbolTable& st, ReportMode mode) {
  if (args.size() != 1) fail();
  auto [c1, v, ignored] = detail::evalArg(cache, env, args[0], impl, st, mode);
  if (const auto* i = v.is<Values::INTEGER>())
    return {c1, Values::INTEGER{i->integer > 0 ? 1 : i->integer < 0 ? -1 : 0}, st};
  const double x = realOf(v);
  if (realGt(x, 0.0)) return {c1, Values::REAL{1.0}, st};
  if (realLt(x, 0.0)) return {c1, Values::REAL{-1.0}, st};
  if (realEq(x, 0.0)) return {c1, Values::REAL{0.0}, st};
  fail();  // NaN
}

// ---------------------------------------------------------------------------
// div, mod and rem: a computing case, then an error case that reports a zero
// divisor (in mode REPORT) and fails.

namespace {

double truncate(double q) { return realLt(q, 0.0) ? System::realCeil(q) : realFloor(q); }

// The quotient / remainder of the operands by kind: Real dividend with a
// Real or Integer divisor, Integer with Real, Integer with Integer.
struct DivisionRule {
  double (*real)(double x, double d);
  // For two Integers; the cache is that of the divisor's evaluation.
  Value (*integer)(long i, long j, const Env::Cache& cache, const Env::Env& env, const Args& args,
                   bool impl, const SymbolTable& st, ReportMode mode);
};

Result computeDivision(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                       const SymbolTable& st, ReportMode mode, const DivisionRule& rule) {
  auto [c1, a, t1] = detail::evalArg(cache, env, args[0], impl, st, mode);
  if (const auto* x = a.is<Values::REAL>()) {
    auto [c2, b, t2] = detail::evalArg(c1, env, args[1], impl, st, mode);
    double d;
    if (const auto* y = b.is<Values::REAL>()) d = y->real;
    else if (const auto* j = b.is<Values::INTEGER>()) d = intReal(j->integer);
    else fail();
    return {c2, Values::REAL{rule.real(x->real, d)}, st};
  }
  const long i = a.as<Values::INTEGER>().integer;
  try {
    auto [c2, b, t2] = detail::evalArg(c1, env, args[1], impl, st, mode);
    return {c2, Values::REAL{rule.real(intReal(i), realOf(b))}, st};
  } catch (const Failure&) {
  }
  auto [c2, b, t2] = detail::evalArg(c1, env, args[1], impl, st, mode);
  const long j = b.as<Values::INTEGER>().integer;
  return {c2, rule.integer(i, j, c2, env, args, impl, st, mode), st};
}

Result divisionBuiltin(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                       const SymbolTable& st, ReportMode mode, const DivisionRule& rule,
                       Error::ErrorID message) {
  if (args.size() != 2) fail();
  try {
    return computeDivision(cache, env, args, impl, st, mode, rule);
  } catch (const Failure&) {
  }
  try {
    auto [c1, divisor, t1] = detail::evalArg(cache, env, args[1], impl, st, mode);
    const bool zero = divisor.is<Values::INTEGER>() ? divisor.as<Values::INTEGER>().integer == 0
                      : divisor.is<Values::REAL>()  ? realEq(divisor.as<Values::REAL>().real, 0.0)
                                                    : false;
    if (zero && mode == ReportMode::REPORT) {
      // div by zero inside a function call is a run-time error of the call.
      if (message == Error::DIVISION_BY_ZERO && detail::insideInterpretedCall())
        detail::interpretedCallError(message, {Exp::printExpStr(args[0]), Exp::printExpStr(args[1])});
      Error::addMessage(message, {Exp::printExpStr(args[0]), Exp::printExpStr(args[1])});
    }
  } catch (const Failure&) {
  }
  fail();
}

double divReal(double x, double d) { return truncate(realDiv(x, d)); }
double modReal(double x, double d) { return realSub(x, realMul(realFloor(realDiv(x, d)), d)); }

Value divInteger(long i, long j, const Env::Cache&, const Env::Env&, const Args&, bool,
                 const SymbolTable&, ReportMode) {
  // intDiv fails for a zero divisor; the smallest Integer by -1 has no
  // Integer quotient.
  if (i == LONG_MIN && j == -1) fail();
  return Values::INTEGER{intDiv(i, j)};
}

// The floored remainder, exact in Integer arithmetic.
Value modInteger(long i, long j, const Env::Cache&, const Env::Env&, const Args&, bool,
                 const SymbolTable&, ReportMode) {
  if (j == 0) fail();
  if (j == -1) return Values::INTEGER{0};
  long r = i % j;
  if (r != 0 && ((r < 0) != (j < 0))) r += j;
  return Values::INTEGER{r};
}

constexpr DivisionRule divRule{divReal, divInteger};
constexpr DivisionRule modRule{modReal, modInteger};

}  // namespace

Result cevalBuiltinDiv(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                       const SymbolTable& st, ReportMode mode) {
  return divisionBuiltin(cache, env, args, impl, st, mode, divRule, Error::DIVISION_BY_ZERO);
}

Result cevalBuiltinMod(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                       const SymbolTable& st, ReportMode mode) {
  return divisionBuiltin(cache, env, args, impl, st, mode, modRule, Error::MODULO_BY_ZERO);
}

Result cevalBuiltinRem(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                       const SymbolTable& st, ReportMode mode) {
  if (args.size() != 2) fail();
  try {
    auto [c1, a, t1] = detail::evalArg(cache, env, args[0], impl, st, mode);
    auto quotient = [&](const Env::Cache& c) {
      return std::get<1>(cevalBuiltinDiv(c, env, args, impl, st, mode));
    };
    if (const auto* x = a.is<Values::REAL>()) {
      auto [c2, b, t2] = detail::evalArg(c1, env, args[1], impl, st, mode);
      double d;
      if (const auto* y = b.is<Values::REAL>()) d = y->real;
      else if (const auto* j = b.is<Values::INTEGER>()) d = intReal(j->integer);
      else fail();
      const double t = realOf(quotient(c2));
      return {c2, Values::REAL{realSub(x->real, realMul(d, t))}, st};
    }
    const long i = a.as<Values::INTEGER>().integer;
    try {
      auto [c2, b, t2] = detail::evalArg(c1, env, args[1], impl, st, mode);
      const double y = realOf(b);
      const double t = realOf(quotient(c2));
      return {c2, Values::REAL{realSub(intReal(i), realMul(y, t))}, st};
    } catch (const Failure&) {
    }
    auto [c2, b, t2] = detail::evalArg(c1, env, args[1], impl, st, mode);
    const long j = b.as<Values::INTEGER>().integer;
    const long k = quotient(c2).as<Values::INTEGER>().integer;
    // i - k*j in Integer arithmetic; failing where it would leave 64 bits.
    return {c2, Values::INTEGER{intSub(i, intMul(k, j))}, st};
  } catch (const Failure&) {
  }
  try {
    auto [c1, divisor, t1] = detail::evalArg(cache, env, args[1], impl, st, mode);
    const bool zero = divisor.is<Values::INTEGER>() ? divisor.as<Values::INTEGER>().integer == 0
                      : divisor.is<Values::REAL>()  ? realEq(divisor.as<Values::REAL>().real, 0.0)
                                                    : false;
    if (zero && mode == ReportMode::REPORT)
      Error::addMessage(Error::REM_ARG_ZERO, {Exp::printExpStr(args[0]), Exp::printExpStr(args[1])});
  } catch (const Failure&) {
  }
  fail();
}

namespace {

// The text of a Real with the given number of significant digits, in the
// shortest of fixed and exponent notation, trailing zeros dropped.
std::string realDigitsString(double x, long digits) {
  // A double has at most 767 significant decimal digits and trailing zeros are
  // dropped, so a larger count gives the same text; the longest text then is
  // a sign, "0.000", 800 digits and no exponent.
  const int precision = static_cast<int>(std::min<long>(digits, 800));
  char text[1024];
  const int n = std::snprintf(text, sizeof text, "%.*g", precision, x);
  if (n < 0 || static_cast<size_t>(n) >= sizeof text) fail();
  return std::string(text, static_cast<size_t>(n));
}

// The longest padding String() builds; a larger minimum length leaves the
// call without a constant value rather than building a huge text.
constexpr long maxStringPadding = 1L << 24;

// What elaboration fills in when the call names no significantDigits.
constexpr long defaultSignificantDigits = 6;

}  // namespace

// String(value, minimumLength, leftJustified, significantDigits): elaboration
// always supplies all four. An Integer, Boolean or enumeration literal gives
// its text, a Real the text of the Real itself, or its significantDigits
// significant digits when the call gives another number; the text is
// padded with spaces to minimumLength, after it when leftJustified, before it
// otherwise.
Result cevalBuiltinString(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                          const SymbolTable& st, ReportMode mode) {
  if (args.size() != 4) fail();
  auto [c1, v, t1] = detail::evalArg(cache, env, args[0], impl, st, mode);
  auto [c2, lengthValue, t2] = detail::evalArg(c1, env, args[1], impl, st, mode);
  auto [c3, justifiedValue, t3] = detail::evalArg(c2, env, args[2], impl, st, mode);
  const auto* minimumLength = lengthValue.is<Values::INTEGER>();
  const auto* leftJustified = justifiedValue.is<Values::BOOL>();
  if (!minimumLength || !leftJustified) fail();
  Env::Cache c = c3;
  std::string text;
  if (const auto* i = v.is<Values::INTEGER>()) {
    text = intString(i->integer);
  } else if (const auto* b = v.is<Values::BOOL>()) {
    text = Util::boolString(b->boolean);
  } else if (const auto* e = v.is<Values::ENUM>()) {
    // The literal's own name, without the enumeration type's path.
    const bool named = e->index >= 1 && e->index <= static_cast<long>(e->names.size());
    text = named ? e->names[static_cast<size_t>(e->index - 1)] : Absyn::pathLastIdent(e->path);
  } else if (const auto* r = v.is<Values::REAL>()) {
    auto [c4, digitsValue, t4] = detail::evalArg(c3, env, args[3], impl, st, mode);
    const auto* digits = digitsValue.is<Values::INTEGER>();
    if (!digits || digits->integer < 1) fail();
    // The default number of digits gives the Real's own text (2.0 stays
    // "2.0"); another number gives that many significant digits.
    text = digits->integer == defaultSignificantDigits ? realString(r->real)
                                                        : realDigitsString(r->real, digits->integer);
    c = c4;
  } else {
    fail();
  }
  const long length = static_cast<long>(text.size());
  if (minimumLength->integer > length) {
    if (minimumLength->integer > maxStringPadding) fail();
    const std::string padding(static_cast<size_t>(minimumLength->integer - length), ' ');
    text = leftJustified->boolean ? text + padding : padding + text;
  }
  return {c, Values::STRING{std::move(text)}, st};
}

}  // namespace Ceval
