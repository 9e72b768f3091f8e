#include "model/ClassInf.hpp"

namespace ClassInf {

std::string printStateStr(const State& state) {
  // Indexed by constructor; an enumeration's kind has no text of its own.
  static const char* const texts[] = {
      "unknown",        "model",     "record",    "block",        "connector",
      "type",           "package",   "function",  "#printStateStr failed#",
      "has eqn",        "new def",   "Integer",   "Real",         "String",
      "Boolean",        "#printStateStr failed#", "ExternalObject", "tuple",
      "list",           "Option",    "meta_record", "uniontype", "meta_array",
      "polymorphic"};
  static_assert(sizeof(texts) / sizeof(texts[0]) == State::numCtors);
  return texts[state.ctor()];
}

}  // namespace ClassInf
