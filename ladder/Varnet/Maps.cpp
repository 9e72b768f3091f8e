// The constants map and the variables map that close the LASM file.
#include "ladder/Varnet.hpp"

namespace Varnet {

namespace {

// Renders two tables from the shared State as boxed comment lines: the constants with their
// values, and the variables with their slots and dictionary marks. Both lists are read up to the
// first empty name, and a list that starts with one produces no box at all. Names are filled with
// blanks to a fixed width so that the columns line up; a longer name is not cut.
std::string padded(const std::string& name) {
  std::string text = name;
  if (text.size() < kNameLength) text.append(kNameLength - text.size(), ' ');
  return text;
}

std::string line(const std::string& text) { return boxLine("\n;" + std::string(1, kBar) + text); }

}  // namespace

void writeConstantsMap(OutFile& out) {
  State& s = state();
  if (s.constants.empty() || s.constants.front().name.empty()) return;
  const std::string bar(1, kBar);
  out.write(boxBorder(false));
  out.write(line(""));
  out.write(line(" CONSTANTS MAP"));
  out.write(line(""));
  out.write(line(" +------------------+---------------+"));
  out.write(line(" " + bar + "       Name       " + bar + "     Value     " + bar));
  out.write(line(" +------------------+---------------+"));
  for (size_t i = 0; i < s.constants.size() && i < (size_t)kTableSize; ++i) {
    const ConstantEntry& c = s.constants[i];
    if (c.name.empty()) break;
    // Thirteen digits and a blank on each side fill the 15 dashes of the value column.
    out.write(line(" " + bar + " " + padded(c.name) + format(" %s %13ld %s", bar.c_str(), c.value, bar.c_str())));
  }
  out.write(line(" +------------------+---------------+"));
  out.write(line(""));
  out.write(boxBorder(true));
}

void writeVariablesMap(OutFile& out) {
  State& s = state();
  if (s.variableNames.empty() || s.variableNames.front().empty()) return;
  const std::string bar(1, kBar);
  out.write(boxBorder(false));
  out.write(line(""));
  out.write(line(" LASM VARIABLES MAP"));
  out.write(line(""));
  out.write(line(" +-----+---------+------------------+"));
  out.write(line(" " + bar + " Adr " + bar + "  Type   " + bar + "       Name       " + bar));
  out.write(line(" +-----+---------+------------------+"));
  for (size_t slot = 0; slot < s.variableNames.size(); ++slot) {
    const std::string& name = s.variableNames[slot];
    if (name.empty()) break;
    // A slash means that nothing applies, and a name missing from the dictionary keeps all four.
    char k = '/', t = '/', p = '/', c = '/';
    long motorRange = -1;
    auto it = s.dictionaryLookup.find(name);
    if (it != s.dictionaryLookup.end()) {
      const DictionaryEntry& e = s.dictionary[it->second];
      k = e.type1;
      t = e.type2;
      // A port never bound (brick limits off) keeps its mark "/".
      bool bound = s.settings.brickLimits;
      // Ports are stored from 0 but shown as on the brick: input 2 becomes '3' and output 1
      // becomes 'B'.
      p = k == 'I' && bound ? (char)('1' + e.type3) : k == 'O' && bound ? (char)('A' + e.type3) : '/';
      c = t == 'I' || t == 'R' ? e.type4 : '/';
      motorRange = e.motorRange;
    }
    std::string row = format(" %s %3d %s %c %c %c %c %s ", bar.c_str(), (int)slot, bar.c_str(), k, t, p, c, bar.c_str());
    row += padded(name) + " " + bar;
    // c can be 'M' only after a dictionary entry was found, so the starting value -1 is never
    // printed. A range of 100 appears as [-100;+100], to the right of the table.
    if (c == 'M') row += format(" Motor's range:[-%ld;+%ld]", motorRange, motorRange);
    out.write(line(row));
  }
  out.write(line(" +-----+---------+------------------+"));
  out.write(line(""));
  out.write(line(format(" Number of variables really used: %d", (int)s.variableNames.size())));
  out.write(line(""));
  out.write(boxBorder(true));
}

}  // namespace Varnet
