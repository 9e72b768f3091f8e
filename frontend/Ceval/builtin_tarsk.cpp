// The conversion builtins of the Tarsk language (Integer, Real, string,
// character and character-list conversions, boxing). Each evaluates its one
// argument and converts the value; most return the symbol table of that
// evaluation.
#include "frontend/Ceval.hpp"
#include "frontend/Ceval/internal.hpp"
#include "base/Builtin.hpp"

namespace Ceval {

using Values::Value;
using Args = std::vector<DAE::Exp>;

namespace {

// The result of converting the one argument's value; keepTable returns the
// symbol table received instead of the argument's.
template <class Convert>
Result convert(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
               const SymbolTable& st, ReportMode mode, bool keepTable, Convert f) {
  // The count is checked before args[0] is read, which keeps an empty argument list from being
  // indexed.
  if (args.size() != 1) fail();
  auto [c1, v, st1] = detail::evalArg(cache, env, args[0], impl, st, mode);
  // A conversion that fails throws out of here, so the call gives no result at all, neither cache
  // nor table.
  Value r = f(v);
  // With keepTable set, whatever the argument's evaluation did to the symbol table is dropped;
  // otherwise it is passed on to the caller.
  return {c1, r, keepTable ? st : st1};
}

}  // namespace

// A character is a String of size 1. The size counts bytes, so the empty string fails, and so does
// a character encoded in several bytes.
std::string extractValueStringChar(const Value& value) {
  const auto& s = value.as<Values::STRING>().string;
  if (s.size() != 1) fail();
  return s;
}

// Wraps one piece of text as a String value; the character list below is built from these.
Value generateValueString(const std::string& s) { return Values::STRING{s}; }

// Takes an Integer value and returns the symbol table received. A double holds 53 significant
// bits, so an Integer of larger magnitude than 2^53 may not be kept exactly.
Result cevalIntReal(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                    const SymbolTable& st, ReportMode mode) {
  return convert(cache, env, args, impl, st, mode, true, [](const Value& v) {
    return Value(Values::REAL{intReal(v.as<Values::INTEGER>().integer)});
  });
}

// Unlike the conversion from Integer to Real, this one passes on the symbol table of the
// argument's evaluation.
Result cevalRealInt(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                    const SymbolTable& st, ReportMode mode) {
  return convert(cache, env, args, impl, st, mode, false, [](const Value& v) {
    return Value(Values::INTEGER{realInt(v.as<Values::REAL>().real)});
  });
}

// Returns the symbol table received, as cevalIntReal does; the other conversions through convert
// return the argument's.
Result cevalStringCharInt(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                          const SymbolTable& st, ReportMode mode) {
  return convert(cache, env, args, impl, st, mode, true, [](const Value& v) {
    return Value(Values::INTEGER{stringCharInt(v.as<Values::STRING>().string)});
  });
}

// Reads the whole text as one Integer; which texts are accepted is decided by stringInt alone.
Result cevalStringInt(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                      const SymbolTable& st, ReportMode mode) {
  return convert(cache, env, args, impl, st, mode, false, [](const Value& v) {
    return Value(Values::INTEGER{stringInt(v.as<Values::STRING>().string)});
  });
}

Result cevalIntString(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                      const SymbolTable& st, ReportMode mode) {
  return convert(cache, env, args, impl, st, mode, false, [](const Value& v) {
    return Value(Values::STRING{intString(v.as<Values::INTEGER>().integer)});
  });
}

// Uses the same realString as String() does for the default number of digits, so both give a Real
// the same text.
Result cevalRealString(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                       const SymbolTable& st, ReportMode mode) {
  return convert(cache, env, args, impl, st, mode, false, [](const Value& v) {
    return Value(Values::STRING{realString(v.as<Values::REAL>().real)});
  });
}

// The result is a String value, as there is no separate kind of value for a character here.
Result cevalIntStringChar(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                          const SymbolTable& st, ReportMode mode) {
  return convert(cache, env, args, impl, st, mode, false, [](const Value& v) {
    return Value(Values::STRING{intStringChar(v.as<Values::INTEGER>().integer)});
  });
}

// Gives a list of String values in the order of the text, the form that cevalListStringCharString
// joins again.
Result cevalStringListStringChar(const Env::Cache& cache, const Env::Env& env, const Args& args,
                                 bool impl, const SymbolTable& st, ReportMode mode) {
  return convert(cache, env, args, impl, st, mode, false, [](const Value& v) {
    std::vector<Value> chars;
    for (const std::string& c : stringListStringChar(v.as<Values::STRING>().string))
      chars.push_back(generateValueString(c));
    return Value(Values::LIST{std::move(chars)});
  });
}

// Joins the elements in list order: "a", "b", "c" give "abc", and an empty list gives the empty
// string. One element that is not exactly one byte long, such as "ab", fails the whole call.
Result cevalListStringCharString(const Env::Cache& cache, const Env::Env& env, const Args& args,
                                 bool impl, const SymbolTable& st, ReportMode mode) {
  return convert(cache, env, args, impl, st, mode, false, [](const Value& v) {
    std::string s;
    for (const Value& c : v.as<Values::LIST>().elements) s += extractValueStringChar(c);
    return Value(Values::STRING{std::move(s)});
  });
}

// Boxing leaves no trace in a value, so the result of evaluating the argument is returned whole,
// with its cache, value and symbol table. There is nothing to convert, hence no use of convert.
Result cevalNoBoxUnbox(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                       const SymbolTable& st, ReportMode mode) {
  if (args.size() != 1) fail();
  return detail::evalArg(cache, env, args[0], impl, st, mode);
}

}  // namespace Ceval
