/*
 * Reverses arrays at every nesting level by recursion, so {{1, 2}, {3, 4}} becomes {{4, 3}, {2,
 * 1}}; a value that is no ARRAY ends it.
 */
#include "frontend/ValuesUtil.hpp"

namespace ValuesUtil {

Values::Value reverseMatrix(const Values::Value& v) {
  const Values::ARRAY* a = v.is<Values::ARRAY>();
  if (!a) return v;
  std::vector<Values::Value> reversed;
  reversed.reserve(a->elements.size());
  for (auto it = a->elements.rbegin(); it != a->elements.rend(); ++it)
    reversed.push_back(reverseMatrix(*it));
  return Values::ARRAY{std::move(reversed)};
}

}  // namespace ValuesUtil
