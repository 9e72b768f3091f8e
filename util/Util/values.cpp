// Option, Boolean and comparison helpers.
#include "base/Builtin.hpp"
#include "util/Util.hpp"

namespace Util {

std::string stringOption(const std::optional<std::string>& opt) { return opt ? *opt : std::string(); }

long mulListIntegerOpt(const std::vector<std::optional<long>>& list, long start) {
  // Multiplied like the integer multiplication primitive, which fails on
  // overflow instead of wrapping around to a wrong product.
  long acc = start;
  for (const auto& i : list)
    if (i) acc = intMul(acc, *i);
  return acc;
}

bool boolEqual(bool a, bool b) { return a == b; }

bool boolAndList(const std::vector<bool>& list) {
  for (bool b : list)
    if (!b) return false;
  return true;
}

bool boolOrList(const std::vector<bool>& list) {
  for (bool b : list)
    if (b) return true;
  return false;
}

std::string boolString(bool b) { return b ? "true" : "false"; }

bool isIntGreater(long a, long b) { return a > b; }

bool isRealGreater(double a, double b) { return a > b; }

std::string if_(bool b, const std::string& x, const std::string& y) { return b ? x : y; }

}  // namespace Util
