// The brick types table BrickTypes.dat: one record per line, fields split
// by ";"; the brick argument selects a record by its key.
#include "ladder/Varnet.hpp"

namespace Varnet {

namespace {

bool endsRecord(char c) { return c == '\n' || c == '|'; }

// Reads the seven numbers of a record from `p`. A number that does not read
// keeps its value; the end of the record leaves the rest unread.
void readNumbers(std::string_view t, size_t p, BrickType& b) {
  long* fields[] = {&b.spareA, &b.spareB, &b.variableLimit, &b.inputCount,
                    &b.outputCount, &b.timerCount, &b.timerUnit};
  for (long* field : fields) {
    while (p < t.size() && (t[p] == ' ' || t[p] == '\t' || t[p] == '\r')) ++p;
    if (p >= t.size() || endsRecord(t[p])) return;
    size_t q = p;
    bool any = false;
    long value = readDecimal(t, q, any);
    if (any) {
      *field = value;
      p = q;
      if (p >= t.size() || endsRecord(t[p])) return;
      ++p;  // the separator after the number
      continue;
    }
    while (p < t.size() && t[p] != ';' && !endsRecord(t[p])) ++p;
    if (p >= t.size() || endsRecord(t[p])) return;
    ++p;
  }
}

}  // namespace

BrickType parseBrickTypes(std::string_view t, const std::string& brickArgument) {
  BrickType brick;
  if (brickArgument.empty()) return brick;
  size_t p = 0, n = t.size();
  long count = 0;
  bool matched = false;
  while (p < n) {
    while (p < n && t[p] != ';') ++p;  // field 0
    if (p >= n) break;
    ++p;
    size_t keyStart = p;
    while (p < n && t[p] != ';') ++p;
    std::string_view key = t.substr(keyStart, p - keyStart);
    if (key == brickArgument) {
      matched = true;
      break;
    }
    if (p >= n) break;
    ++p;
    ++count;
    while (p < n && !endsRecord(t[p])) ++p;
    if (p >= n) break;
    ++p;
  }
  if (!matched) count = 0;
  p = 0;
  for (long line = 0; line < count && p < n; ++line) {
    while (p < n && t[p] != '\n') ++p;
    if (p < n) ++p;
  }
  size_t nameStart = p;
  while (p < n && t[p] != ';' && t[p] != '\n') ++p;
  if (p > nameStart) brick.name = std::string(t.substr(nameStart, p - nameStart));
  for (int field = 0; field < 4 && p < n && t[p] == ';'; ++field) {
    ++p;
    if (field == 3) break;
    while (p < n && t[p] != ';' && t[p] != '\n') ++p;
  }
  readNumbers(t, p, brick);
  if (brick.timerUnit < 1) brick.timerUnit = 100;
  return brick;
}

BrickType readBrickTypes(const std::string& path, const std::string& brickArgument) {
  std::string text;
  if (brickArgument.empty() || !readWholeFile(path, text)) return BrickType{};
  return parseBrickTypes(text, brickArgument);
}

}  // namespace Varnet
