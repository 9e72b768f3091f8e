// Variable names as identifiers of generated code.
#include "base/OptionsMap.hpp"
#include "platform/System.hpp"
#include "util/Util.hpp"

namespace Util {

const std::vector<std::pair<std::string, std::string>>& identifierReplacements() {
  static const std::vector<std::pair<std::string, std::string>> table = {
      {".", pointStr},    {"[", leftBraketStr}, {"]", rightBraketStr},
      {"(", leftParStr},  {")", rightParStr},   {",", commaStr},
  };
  return table;
}

std::string modelicaStringToCStr1(const std::string& name,
                                  const std::vector<std::pair<std::string, std::string>>& table) {
  // The table is processed from its end: the last pair first.
  try {
    std::string r = name;
    for (size_t i = table.size(); i-- > 0;) r = System::stringReplace(r, table[i].first, table[i].second);
    return r;
  } catch (const Failure&) {
    detail::print("- Util.modelicaStringToCStr1 failed for str:" + name + "\n");
    throw;
  }
}

std::string modelicaStringToCStr2(const std::string& name) {
  // A derivative: "$DER" and the converted tokens after der.
  if (System::strncmp(name, "der(", 4) == 0) {
    try {
      std::vector<std::string> tokens = System::strtok(name, "()");
      std::string out = derivativeNamePrefix;
      for (size_t i = 1; i < tokens.size(); ++i) out += modelicaStringToCStr(tokens[i], false);
      return out;
    } catch (const Failure&) {
    }
  }
  // A pre-value: the converted second token inside pre( ).
  if (System::strncmp(name, "pre(", 4) == 0) {
    try {
      std::vector<std::string> tokens = System::strtok(name, "()");
      if (tokens.size() >= 2) return "pre(" + modelicaStringToCStr(tokens[1], false) + ")";
    } catch (const Failure&) {
    }
  }
  return modelicaStringToCStr(name, false);
}

std::string modelicaStringToCStr(const std::string& name, bool changeDerCall) {
  if (changeDerCall) return modelicaStringToCStr2(name);
  bool translate = true;
  try {
    translate = OptionsMap::getOption("translateDAEString");
  } catch (const Failure&) {
    translate = true;
  }
  if (!translate) return name;
  return "$" + modelicaStringToCStr1(name, identifierReplacements());
}

std::string cStrToModelicaString1(const std::string& identifier,
                                  const std::vector<std::pair<std::string, std::string>>& table) {
  std::string r = identifier;
  for (size_t i = table.size(); i-- > 0;) r = System::stringReplace(r, table[i].second, table[i].first);
  return r;
}

std::string cStrToModelicaString(const std::string& identifier) {
  return cStrToModelicaString1(identifier, identifierReplacements());
}

}  // namespace Util
