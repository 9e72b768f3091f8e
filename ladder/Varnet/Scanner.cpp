// The keyword tables, the element-tag scanner and the quoted-value reader
// that the ladder, dictionary and connections readers share.
#include "ladder/Varnet.hpp"

namespace Varnet {

// Supplies the keyword tables and a small tag reader that turns a prefixed tag into a table
// position and then fetches quoted values. The positions serve as type codes elsewhere, so the
// order of a table is part of its meaning. Both readers consume the stream one character at a time
// and share no other state.
const KeywordTable& elementNames() {
  static const KeywordTable table = {
      "ladderDiagram", "/ladderDiagram", "rung", "/rung", "body", "/body", "queue", "/queue",
      "empty", "contact", "coil", "functionBlock", "/functionBlock", "inputs", "/inputs",
      "outputs", "/outputs", "connection", "series", "/series", "parallel", "/parallel", "jump",
      "input", "output", "internal", "constant", "dictionary", "/dictionary", "connections",
      "/connections"};
  return table;
}

const KeywordTable& contactTypeNames() {
  static const KeywordTable table = {"HL", "LL", "PET", "NET"};
  return table;
}

// The first four positions match the contact types; the coil update tests 4 for SET and 5 for RST.
const KeywordTable& coilTypeNames() {
  static const KeywordTable table = {"HL", "LL", "PET", "NET", "SET", "RST"};
  return table;
}

const KeywordTable& blockNames() {
  static const KeywordTable table = {"AND", "OR",  "NOT", "XOR", "SET", "ADD", "SUB", "MUL", "DIV",
                                     "MOD", "E",   "NE",  "LT",  "LTE", "GT",  "GTE", "MAX", "MIN",
                                     "ABS", "RAND", "CU", "CD",  "CUD", "TON", "TOFF"};
  return table;
}

// A name that is not found gives the table's size, one past the last valid position.
int keywordIndex(const KeywordTable& table, std::string_view name) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i] == name) return (int)i;
  return (int)table.size();
}

int scanTag(Scanner& in, const KeywordTable& table, std::string* nameOut) {
  int c;
  while ((c = in.get()) != '<')
    if (c < 0) return -1;
  std::string name;
  // The slash is kept in the name, so a closing tag with any prefix before "rung" reads as
  // "/rung", position 3.
  if (in.peek() == '/') name += (char)in.get();
  // The namespace prefix is skipped unread up to its colon.
  while ((c = in.get()) != ':')
    if (c < 0) return -1;
  while (true) {
    c = in.get();
    if (c < 0 || c == '>' || c == '/' || c == ' ' || c == '\n' || c == '\t') break;
    name += (char)c;
  }
  int index = keywordIndex(table, name);
  if (nameOut) *nameOut = std::move(name);
  return index;
}

std::string readValue(Scanner& in) {
  int c;
  while (true) {
    c = in.get();
    // A tag that closes before a quote gives an empty value, as does the end of the input.
    if (c < 0 || c == '>') return {};
    if (c == '"') break;
  }
  std::string value;
  while ((c = in.get()) != '"') {
    if (c < 0) return value;
    value += (char)c;
  }
  return value;
}

}  // namespace Varnet
