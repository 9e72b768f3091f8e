// The dictionary files: records of inputs, outputs, internals and
// constants with their comment-field commands; port binding, variable
// numbering, the program's prologue and the variables file.
#include "ladder/Varnet.hpp"

#include <sys/stat.h>

#include <cctype>
#include <climits>

namespace Varnet {

namespace {

// Reads the dictionary files into the shared state and writes the opening part of the LASM program
// from them. Records become entries or constants, with settings taken from a command between bars
// in the comment field. Unused entries are then dropped, ports bound and variables numbered, and
// that order matters because later steps rely on positions in the list. The prologue sets up
// sensors and motors, initializes variables and ends at the point where the program's cycle
// starts.
long saturatingAdd(long a, long b) { return a > LONG_MAX - b ? LONG_MAX : a + b; }
// Like the addition, meant for operands that are not negative. The division tests for overflow
// before it can happen.
long saturatingMultiply(long a, long b) { return b != 0 && a > LONG_MAX / b ? LONG_MAX : a * b; }

bool numeric(char t) { return t == 'I' || t == 'R'; }

// Reads the command of a comment field, the scanner standing after the
// comment's opening quote.
void readCommand(Scanner& in, const std::string& path, char kind, DictionaryEntry& e) {
  // For types B and T the search for a bar runs past the closing quote to the end of the line. For
  // the others the quote ends it, and no bar means no command.
  bool toLineEnd = e.type2 == 'B' || e.type2 == 'T';
  int c;
  while (true) {
    c = in.get();
    if (c < 0) reportError(-24, path);
    if (c == '|') break;
    if (toLineEnd ? c == '\n' : c == '"') return;
  }
  int raw = in.get();
  if (raw < 0) reportError(-24, path);
  char letter = (char)std::toupper(raw);
  const std::string& name = e.name;
  bool analogOutput = kind == 'O' && numeric(e.type2);
  switch (letter) {
    case '|':
      reportError(-11, name);
    case 'D': {
      if (in.get() != '|') reportError(-11, name);
      std::string& display = state().displayVariable;
      // The program has one display variable. Naming it again under the same name is accepted.
      if (!display.empty() && display != name) reportError(-10);
      display = name;
      // A numeric output keeps its M, which isAnalogOutput needs to recognize it.
      if (!analogOutput) e.type4 = '/';
      return;
    }
    case 'A':
    case 'L':
    case 'R':
    case 'T':
      // These letters select the sensor kind written in the prologue, so they are refused on
      // anything but a numeric input.
      if (!(kind == 'I' && numeric(e.type2))) reportError(-12, name);
      if (in.get() != '|') reportError(-11, name);
      e.type4 = letter;
      return;
    case 'M': {
      if (!analogOutput) reportError(-12, name);
      if (in.get() != ':') reportError(-11, name);
      std::string digits;
      if (in.peek() == '-' || in.peek() == '+') digits += (char)in.get();
      while (in.peek() >= '0' && in.peek() <= '9') digits += (char)in.get();
      // A sign without digits is refused like a missing number.
      bool anyDigit = digits.find_first_of("0123456789") != std::string::npos;
      if (in.get() != '|' || !anyDigit) reportError(-11, name);
      long range = decimalValue(digits);
      // The lower bound keeps range / 7 at 1 or more, since driveAnalogOutput divides by it.
      if (range < 7 || range > 32767) reportError(-14, name);
      e.motorRange = range;
      return;
    }
    default:
      // A single unknown letter closed by a bar is an error. Longer text after a bar is ordinary
      // comment, though its first letter is still stored in type4.
      if (in.peek() == '|') reportError(-13, name);
      if (std::isalpha((unsigned char)letter) && !analogOutput) e.type4 = letter;
      return;
  }
}

}  // namespace

// Adds up numbers with their units and skips other characters. "1m30s" gives 60000 + 30000 =
// 90000, and a number without a unit counts as milliseconds. Huge values stop at LONG_MAX.
long durationMilliseconds(std::string_view text) {
  long total = 0;
  size_t p = 0;
  while (p < text.size()) {
    if (text[p] < '0' || text[p] > '9') {
      ++p;
      continue;
    }
    long number = 0;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9')
      number = saturatingAdd(saturatingMultiply(number, 10), text[p++] - '0');
    long unit = 1;
    if (p < text.size()) {
      if (text[p] == 'h') {
        unit = 3600000;
        // Tested before the plain m, or "5ms" would be read as five minutes.
        ++p;
      } else if (text[p] == 'm' && p + 1 < text.size() && text[p + 1] == 's') {
        p += 2;
      } else if (text[p] == 'm') {
        unit = 60000;
        ++p;
      } else if (text[p] == 's') {
        unit = 1000;
        ++p;
      }
    }
    total = saturatingAdd(total, saturatingMultiply(number, unit));
  }
  return total;
}

// Appends the file's variables to the entries and puts constants into the shared state. A file
// that cannot be read is passed over, but one that ends before its closing tag is an error.
void readDictionaryFile(const std::string& path, std::vector<DictionaryEntry>& entries) {
  State& s = state();
  std::string text;
  if (!readWholeFile(path, text)) return;
  Scanner in(std::move(text));
  auto value = [&] {
    std::string v = readValue(in);
    if (in.ended()) reportError(-24, path);
    return v;
  };
  while (true) {
    int tag = scanTag(in, elementNames());
    if (tag < 0) reportError(-24, path);
    if (tag == EndDictionary) return;
    char kind = tag == Input ? 'I' : tag == Output ? 'O' : tag == Internal ? 'X' : tag == Constant ? 'C' : 0;
    if (!kind) continue;
    std::string type = value();
    std::string name = value();
    std::string initial = value();
    char t = type.empty() ? 0 : type[0];
    if (t != 'B' && t != 'I' && t != 'R' && t != 'T') continue;
    if (name.size() > kNameLength) reportError(-28, name);
    DictionaryEntry e;
    e.name = name;
    e.type1 = kind;
    e.type2 = t;
    e.type3 = '/';
    e.type4 = kind == 'I' && numeric(t) ? 'R' : kind == 'O' && numeric(t) ? 'M' : '/';
    // Range 7 is the default and means the value is used as motor power without scaling.
    e.motorRange = kind == 'O' && numeric(t) ? 7 : -1;
    int c;
    // Moves past the opening quote of the comment, where readCommand expects the scanner.
    while ((c = in.get()) != '"')
      if (c < 0) reportError(-24, path);
    readCommand(in, path, kind, e);
    if (t == 'T') {
      // Times are stored in timer ticks, and a remainder is dropped: with a unit of 100, 2s gives
      // 20 and 250ms gives 2.
      long ticks = durationMilliseconds(initial) / s.settings.brick.timerUnit;
      if (ticks > 32767) reportError(-21, name);
      e.value = ticks;
    } else {
      e.value = decimalValue(initial);
    }
    if (kind == 'C') {
      if (s.constants.size() >= (size_t)kTableSize) reportError(-8);
      s.constantLookup.emplace(name, (int)s.constants.size());
      s.constants.push_back({name, e.value});
    } else {
      if (entries.size() >= (size_t)kTableSize) reportError(-7);
      entries.push_back(std::move(e));
    }
  }
}

namespace {

void writeVariablesLine(const DictionaryEntry& e, int number) {
  State& s = state();
  if (!s.variables.isOpen()) return;
  // Numeric inputs are listed by their sensor letter, the rest by data type. Internals show their
  // variable number where inputs and outputs show their port.
  char type = e.type1 == 'I' && numeric(e.type2) ? e.type4 : e.type2;
  s.variables.print("%c;%d;%c;%s\n", e.type1, e.type1 == 'X' ? number : e.type3, type, e.name.c_str());
}

// Sets the lowest bits, one per port, so 3 ports give 7. The bounds keep the shift valid.
long portMask(long ports) { return ports >= 62 ? LONG_MAX : ports <= 0 ? 0 : (1L << ports) - 1; }

}  // namespace

std::vector<std::string> dictionaryFiles(const std::string& ladder) {
  std::string folder = folderPart(ladder);
  return {baseName(ladder) + "_Dic.xml", folder + "Variables.xml", folder + "../Variables.xml"};
}

void readDictionary(RungList& rungs) {
  State& s = state();
  OutFile& out = s.lasm;
  const ConversionSettings& set = s.settings;
  std::vector<DictionaryEntry> entries;
  // Starts with the ladder source so that it is not read as a dictionary, and a file reached by
  // two paths is read once.
  std::vector<std::string> read{set.sourceName};
  for (const std::string& path : dictionaryFiles(set.sourceName)) {
    bool seen = false;
    for (const std::string& earlier : read) seen = seen || sameFile(path, earlier);
    struct stat st;
    if (seen || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    read.push_back(path);
    readDictionaryFile(path, entries);
  }
  // Groups the entries as inputs, outputs and internals while keeping the order of reading within
  // each group.
  for (char kind : {'I', 'O', 'X'})
    for (DictionaryEntry& e : entries)
      if (e.type1 == kind) s.dictionary.push_back(e);
  indexDictionary();
  markUsedVariables(rungs);
  pruneUnusedVariables((int)s.dictionary.size());
  while (!s.dictionary.empty() && s.dictionary.back().name.empty()) s.dictionary.pop_back();
  // Pruning and trimming change the list, so the index has to be built again before names are
  // looked up.
  indexDictionary();

  if (set.brickLimits) {
    for (DictionaryEntry& e : s.dictionary) {
      if (e.type1 != 'I' && e.type1 != 'O') continue;
      e.type3 = findPort(e.name);
      ++(e.type1 == 'I' ? s.inputsBound : s.outputsBound);
    }
    // An input and an output may share a port number, but two of the same kind may not. Port 0 is
    // reported as 1 for inputs and A for outputs.
    for (size_t i = 0; i < s.dictionary.size(); ++i)
      for (size_t j = 0; j < i; ++j) {
        const DictionaryEntry &a = s.dictionary[i], &b = s.dictionary[j];
        if (a.type1 != b.type1 || a.type3 != b.type3 || (a.type1 != 'I' && a.type1 != 'O')) continue;
        if (a.type1 == 'I') reportError(-17, std::string(1, (char)('1' + a.type3)));
        reportError(-18, std::string(1, (char)('A' + a.type3)));
      }
  }
  // The file lists ports, which are bound only when the brick's limits are on.
  if (set.variablesFile && set.brickLimits) {
    std::string name = variablesFileName();
    // Refuses to write over a file that this run reads.
    if (isRunInput(name) || !s.variables.create(name)) reportError(-2, name);
    s.variables.print("%d\n", set.plcSimulation ? 1 : 0);
  }

  // The passes fix the variable numbers: inputs, then outputs, then internals, with the edge
  // variables after them.
  for (char kind : {'I', 'O', 'X'}) {
    std::vector<int> numbers(s.dictionary.size(), -1);
    bool any = false;
    for (size_t i = 0; i < s.dictionary.size(); ++i) {
      const DictionaryEntry& e = s.dictionary[i];
      if (e.type1 != kind) continue;
      any = true;
      // Without the simulation inputs get no variable and their number stays -1.
      if (kind != 'I' || set.plcSimulation) numbers[i] = allocateVariable(e.name);
    }
    if (kind == 'I' && s.inputsBound > 0) {
      out.write("\t;BEGIN INPUTS TYPE SETTING\n");
      for (const DictionaryEntry& e : s.dictionary) {
        if (e.type1 != 'I') continue;
        // A boolean input gives 1 whatever its type4. Numeric ones follow their letter, and R or
        // an unlisted letter gives 0.
        int sensor = e.type2 == 'B' ? 1 : e.type4 == 'A' ? 4 : e.type4 == 'L' ? 3 : e.type4 == 'T' ? 2 : 0;
        out.print("\t;INPUT \"%c\"\n", '1' + e.type3);
        out.print("\tsent %d,%d\n", e.type3, sensor);
      }
      out.write("\t;END INPUTS TYPE SETTING\n");
    }
    if (kind == 'O') {
      if (s.outputsBound > 0) {
        long m = portMask(set.brick.outputCount);
        out.write("\t;BEGIN OUTPUTS POWER SETTING\n");
        out.print("\tpwr %ld,%d,%d\n", m, 2, 7);
        out.print("\tdir %d,%ld\n", 2, m);
        out.print("\tout %d,%ld\n", 0, m);
        out.write("\t;END OUTPUTS POWER SETTING\n");
      }
      out.write("\t;BEGIN VARIABLES INITIALIZATION\n");
    }
    if (kind != 'I' && any) {
      out.print("\t;%s\n", kind == 'O' ? "OUTPUTS" : "INTERNALS");
      for (size_t i = 0; i < s.dictionary.size(); ++i) {
        const DictionaryEntry& e = s.dictionary[i];
        if (e.type1 != kind) continue;
        // Checked after pruning, so an unused variable with a value beyond 16 bits does not stop
        // the conversion.
        if (e.value < -32768 || e.value > 32767) reportError(-16, e.name);
        out.print("\tsetv %d,%d,%ld\n", numbers[i], 2, e.value);
      }
    }
    for (size_t i = 0; i < s.dictionary.size(); ++i)
      if (s.dictionary[i].type1 == kind) writeVariablesLine(s.dictionary[i], numbers[i]);
    if (kind == 'X') {
      // Comes last because the copies below read outputs and internals that must already have
      // their initial values.
      allocateEdgeVariables(rungs);
      bool first = true;
      for (size_t v = 0; v < s.variableNames.size(); ++v) {
        int entry = edgeCopyEntry(s.variableNames[v]);
        if (entry < 0) continue;
        if (first) out.write("\t;ON-EDGE ACTIVE CONTACTS\n");
        first = false;
        const DictionaryEntry& e = s.dictionary[entry];
        // The input is read from its port, since the massive copy that fills its variable has not
        // run yet.
        if (e.type1 == 'I')
          out.print("\tsetv %d,%d,%d\n", (int)v, 9, e.type3);
        else
          out.print("\tsetv %d,%d,%d\n", (int)v, 0, variableIndex(e.name));
      }
    }
  }
  if (s.variables.isOpen()) {
    s.variables.write("|");
    if (!s.variables.close()) reportError(-4, variablesFileName());
  }
  out.write("\t;END VARIABLES INITIALIZATION\n");
  // Stands after the initialization, so a jump back to it does not reset the variables.
  if (set.multiStep) out.print("%s:\n", "_Forever");
  // The first rung's label precedes the input copy, so a jump to that rung also reads the inputs
  // afresh.
  if (!rungs.empty() && !rungs.front().label.empty()) out.print("%s:\n", rungs.front().label.c_str());
  if (set.plcSimulation && s.inputsBound > 0) {
    out.write("\t;BEGIN INPUTS MASSIVE COPY\n");
    for (const DictionaryEntry& e : s.dictionary) {
      if (e.type1 != 'I') continue;
      out.print("\t;INPUT \"%c\"\n", '1' + e.type3);
      out.print("\tsetv %d,%d,%d\n", variableIndex(e.name), 9, e.type3);
    }
    out.write("\t;END INPUTS MASSIVE COPY\n");
  }
}

}  // namespace Varnet
