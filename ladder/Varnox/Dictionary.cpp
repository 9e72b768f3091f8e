// The dictionary files (the ladder's own, the shared ones of its folder and
// the folder above) and the connections file: entries, ports, commands of
// the comment field, constants, the variables file's first line and the
// first numbering of the variables.
#include "ladder/Varnox.hpp"

#include <cctype>
#include <climits>

namespace Varnox {

namespace {

// Both helpers expect values that are not negative, which holds for the digit strings they serve.
// They stick at LONG_MAX instead of wrapping, so an absurdly long duration is still refused by the
// 32767 check in readFile.
long saturatingAdd(long a, long b) { return a > LONG_MAX - b ? LONG_MAX : a + b; }
long saturatingMultiply(long a, long b) { return b != 0 && a > LONG_MAX / b ? LONG_MAX : a * b; }
bool numeric(char t) { return t == 'I' || t == 'R'; }

// The command of a comment field; the scanner stands after the value.
void readCommand(Varnet::Scanner& in, Entry& e, bool own) {
  State& s = state();
  int c;
  // Skips to the bar that opens the command. An entry that closes with '>' first simply has none,
  // and its type4 is left untouched.
  while (true) {
    c = in.get();
    if (c < 0 || c == '>') return;
    if (c == '|') break;
  }
  int raw = in.get();
  if (raw < 0) return;
  if (own && raw == 'A') return;  // the editor's own dictionary writes no upper-case A command
  char letter = (char)std::toupper(raw);
  const std::string& name = e.name;
  switch (letter) {
    case '|': reportError(-11, name);
    case 'D': {
      if (in.get() != '|') reportError(-11, name);
      // Only one variable can be the displayed one. Naming the same variable again, for instance
      // in a second dictionary, is accepted.
      if (!s.displayVariable.empty() && s.displayVariable != name) reportError(-10);
      s.displayVariable = name;
      return;
    }
    case 'A':
    case 'L':
    case 'R':
    case 'T':
      // These four letters are valid only for inputs whose data type is neither B nor T. The
      // letter is stored in upper case, whichever case the file used.
      if (e.type2 == 'B' || e.type2 == 'T') reportError(-12, name);
      if (in.get() != '|') reportError(-11, name);
      if (e.type1 != 'I') reportError(-12, name);
      e.type4 = letter;
      return;
    // Expects the form M:digits followed by a bar, for outputs only, with a range from 7 to 32767.
    // The range is stored per port in motorRanges, not in the entry, hence the check that type3 is
    // a usable index.
    case 'M': {
      if (e.type2 == 'B') reportError(-12, name);
      if (in.get() != ':') reportError(-11, name);
      std::string digits;
      while (in.peek() >= '0' && in.peek() <= '9') digits += (char)in.get();
      if (in.get() != '|' || digits.empty()) reportError(-11, name);
      long range = Varnet::decimalValue(digits);
      if (range < 7 || range > 32767) reportError(-14, name);
      if (e.type1 != 'O') reportError(-12, name);
      if (e.type3 >= 0 && e.type3 < kDictionaryEntries) s.motorRanges[e.type3] = range;
      e.type4 = 'M';
      return;
    }
    default:
      // An unknown single letter between bars is an error; other text after the bar is ignored.
      if (in.peek() == '|') reportError(-13, name);
      return;
  }
}

void traceEntries() {
  for (const Entry& e : state().entries)
    tracef("\nVariable:%s, tipo1:%c tipo2:%c, tipo3:%d, tipo4:%c, initial value:%ld.", e.name.c_str(), e.type1, e.type2,
           e.type3, e.type4, e.value);
}

// Reads one dictionary file; false when it cannot be opened.
bool readFile(const std::string& path, bool own) {
  State& s = state();
  std::string text;
  if (!Varnet::readWholeFile(path, text)) return false;
  Varnet::Scanner in(std::move(text));
  // Names already in the map when this file is opened count towards the limit of 256, so the limit
  // spans all the dictionary files together.
  long constants = -3;  // the driver's three constants are not the dictionary's
  for (int i = 0; i < kConstantSlots; ++i)
    if (s.constantNames[i] != "*") ++constants;
  while (true) {
    std::string tagName;
    int tag = Varnet::scanTag(in, dictionaryElements(), &tagName);
    if (tag < 0) reportOptimisedError(-27);
    if (tag == DicEnd) return true;
    char kind = tag == DicInput ? 'I' : tag == DicOutput ? 'O' : tag == DicInternal ? 'X' : tag == DicConstant ? 'C' : 0;
    if (!kind) continue;
    int c;
    // The attributes are consumed strictly in file order: type, name, value, then the comment
    // field with its command. Each read starts where the last one stopped, so none can be moved or
    // left out.
    while ((c = in.get()) != '"')
      if (c < 0) reportOptimisedError(-27);
    int t = in.get();
    if (t < 0) reportOptimisedError(-27);
    bool oneLetter = in.get() == '"';
    std::string name = Varnox::readValue(in);
    // Types the brick cannot hold are named with the variable.
    if (t == 'R') reportOptimisedError(-31, name == kEndMarker ? "" : name);
    if (t == 'M') reportOptimisedError(-32, name == kEndMarker ? "" : name);
    if (name == kEndMarker) reportOptimisedError(-45);
    if (!oneLetter) continue;  // a data type is one letter
    if (name.size() > Varnet::kNameLength) reportOptimisedError(-41, name);
    Entry e;
    e.name = name;
    e.type1 = kind;
    e.type2 = (char)t;
    if ((kind == 'I' || kind == 'O') && (t == 'B' || numeric((char)t))) e.type3 = findPort(name);
    std::string value = Varnox::readValue(in);
    if (value == kEndMarker) reportOptimisedError(-27);
    if (t == 'T') {
      // The value has to fit a 16-bit variable in tenths of a second: 54m gives 32400 and passes,
      // 55m gives 33000 and is refused.
      long tenths = durationTenths(value);
      if (tenths > 32767) reportOptimisedError(-19, name);
      e.value = tenths;
    } else if (own && t == 'B') {
      e.value = value.empty() ? 0 : (value[0] >= '0' && value[0] <= '9' ? value[0] - '0' : 0);
    } else {
      e.value = Varnet::decimalValue(value);
    }
    readCommand(in, e, own);
    if (kind == 'C') {
      if (constants >= 256) reportOptimisedError(-5);
      if (e.value < -32767 || e.value > 32766) reportOptimisedError(-14, name);
      ++constants;
      s.declaredConstants.insert(name);
      // A constant the map holds already (NULL, TRUE) keeps its entry.
      int k = findConstant(name);
      if (k == 0 && name != "NULL") {
        addConstant(name);
        k = findConstant(name);
      }
      s.constantValues[k] = e.value;
      // Constants never enter the entries, which is why kindOf can answer 'C' for a name that is
      // not in the dictionary.
      continue;
    }
    // The initial value of an output or an internal goes into a 16-bit
    // variable of the brick.
    if (kind != 'I' && (e.value < -32768 || e.value > 32767)) reportOptimisedError(-14, name);
    if (s.entries.size() >= (size_t)kDictionaryEntries) reportOptimisedError(-4, std::to_string(settings().brick.variableLimit));
    if (kind == 'O' && numeric((char)t)) {
      e.type4 = 'M';
      // A value of -1 means that no M command has set a range for this port, which then gets 7,
      // the smallest range such a command may give. A range set earlier is kept.
      if (e.type3 >= 0 && e.type3 < kDictionaryEntries && s.motorRanges[e.type3] == -1) s.motorRanges[e.type3] = 7;
    }
    s.entries.push_back(e);
  }
}

}  // namespace

// Adds up number and unit pairs in tenths of a second and skips other characters, so a sign has no
// effect. "1m30s500ms" gives 600 + 300 + 5 = 905. A number without a known unit adds nothing.
long durationTenths(const std::string& text) {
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
    long part = 0;
    if (p < text.size() && text[p] == 'h') {
      part = saturatingMultiply(number, 36000);
      // "ms" has to be tested before "m", or 250ms would count as 250 minutes. The division drops
      // what is below a tenth, so 250ms gives 2 and 99ms gives 0.
      ++p;
    } else if (p + 1 < text.size() && text[p] == 'm' && text[p + 1] == 's') {
      part = number / 100;
      p += 2;
    } else if (p < text.size() && text[p] == 'm') {
      part = saturatingMultiply(number, 600);
      ++p;
    } else if (p < text.size() && text[p] == 's') {
      part = saturatingMultiply(number, 10);
      ++p;
    }
    total = saturatingAdd(total, part);
  }
  return total;
}

// Returns the zero-based port of a name: pins 1 to 3 become 0 to 2. The connections file is read
// once and kept in the state, but each call scans it from the start, and the first entry with the
// name decides.
int findPort(const std::string& name) {
  State& s = state();
  std::string path = Varnet::baseName(s.settings.sourceName) + "_Con.xml";
  if (!s.connectionsRead) {
    if (!Varnet::readWholeFile(path, s.connectionsText)) reportError(-9, path);
    s.connectionsRead = true;
  }
  Varnet::Scanner in(s.connectionsText);
  while (true) {
    int tag = scanConnectionsTag(in);
    if (tag < 0 || tag == ConEnd) reportOptimisedError(-3, name);
    std::string variable = Varnox::readValue(in);
    if (variable == kEndMarker) reportOptimisedError(-3, name);
    if (variable != name) continue;
    int c;
    while ((c = in.get()) != '"')
      if (c < 0) reportOptimisedError(-3, name);
    std::string digits;
    while (in.peek() == ' ') in.get();
    // The sign is read along with the digits so that a pin such as -1 arrives as a negative number
    // and is refused, rather than looking like a missing one.
    if (in.peek() == '-' || in.peek() == '+') digits += (char)in.get();
    while (in.peek() >= '0' && in.peek() <= '9') digits += (char)in.get();
    long pin = Varnet::decimalValue(digits);
    // A pin below 1 (or none) binds the name to no port.
    if (digits.find_first_of("0123456789") == std::string::npos || pin < 1) reportOptimisedError(-3, name);
    if (pin - 1 >= 3) reportOptimisedError(-30, name);
    return (int)(pin - 1);
  }
}

// The ladder's own dictionary must exist; the other two are optional. Their entries are appended
// to the same list, so each trace also shows those read before it.
void readVarnoxDictionary() {
  State& s = state();
  std::vector<std::string> files = Varnet::dictionaryFiles(s.settings.sourceName);
  if (!readFile(files[0], true)) {
    trace("\nNO LOCAL VARIABLES DECLARATED.");
    reportOptimisedError(-9, files[0]);
  }
  trace("\nLOCAL VARIABLES DECLARATED:");
  traceEntries();
  if (!readFile(files[1], false)) {
    trace("\nNO COMMON VARIABLES DECLARATED.");
  } else {
    trace("\nLOCAL+COMMON VARIABLES DECLARATED:");
    traceEntries();
  }
  if (!readFile(files[2], false)) {
    trace("\nNO GLOBAL VARIABLES DECLARATED.");
  } else {
    trace("\nLOCAL+COMMON+GLOBAL VARIABLES DECLARATED:");
    traceEntries();
  }
  // Groups the entries by kind, keeping file order inside each group. Since emplace keeps the
  // first index, a name declared twice resolves to the earlier entry: a local input before a
  // shared one, and an input before an output.
  for (char kind : {'I', 'O', 'X'})
    for (const Entry& e : s.entries)
      if (e.type1 == kind) s.dictionary.push_back(e);
  for (size_t i = 0; i < s.dictionary.size(); ++i) s.dictionaryLookup.emplace(s.dictionary[i].name, (int)i);
  for (size_t i = 0; i < s.dictionary.size(); ++i)
    for (size_t j = i + 1; j < s.dictionary.size(); ++j) {
      const Entry& a = s.dictionary[i];
      const Entry& b = s.dictionary[j];
      // Two names of the same kind may not share a port. Internals and entries without a port are
      // exempt. The report names an input port by digit and an output port by letter, so port 1 is
      // "1" or "B".
      if (a.type1 != b.type1 || a.type3 != b.type3 || a.type1 == 'X' || a.type3 == kNoPort) continue;
      if (a.type1 == 'I') reportOptimisedError(-16, std::string(1, (char)('0' + a.type3)));
      reportOptimisedError(-15, std::string(1, (char)('A' + a.type3)));
    }
  Varnet::State& v = Varnet::state();
  std::string var = Varnet::variablesFileName();
  if (s.settings.variablesFile) {
    if (!v.variables.create(var)) reportError(-2, var);
    v.variables.print("%d\n", s.settings.plcSimulation ? 1 : 0);
  } else if (!Varnet::isRunInput(var)) {
    Varnet::removeEntry(var);
  }
  s.limitCheckOff = true;
  for (char kind : {'I', 'O', 'X'}) {
    // Outside the simulation inputs get no variable here, so makeVariable finds -1 for them and
    // loads them when a block needs one.
    if (kind == 'I' && !s.settings.plcSimulation) continue;
    for (const Entry& e : s.dictionary)
      if (e.type1 == kind) addVariable(e.name);
  }
  for (const Entry& e : s.dictionary)
    if (e.type1 != 'I') s.initialValues[e.name] = e.value;
}

int dictionaryIndex(const std::string& name) {
  const State& s = state();
  auto it = s.dictionaryLookup.find(name);
  return it == s.dictionaryLookup.end() ? -1 : it->second;
}

// The pointer goes into the dictionary vector, so it is good only while that vector is not
// changed. The result is null for constants and for scratch names such as "$".
const Entry* entryOf(const std::string& name) {
  int k = dictionaryIndex(name);
  return k < 0 ? nullptr : &state().dictionary[k];
}

char kindOf(const std::string& name) {
  const Entry* e = entryOf(name);
  return e ? e->type1 : 'C';
}

}  // namespace Varnox
