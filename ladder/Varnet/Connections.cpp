// The connections file: the brick port of each input and output variable.
#include "ladder/Varnet.hpp"

#include <climits>

namespace Varnet {

// Looks up one variable in the connections file beside the ladder source and returns its port
// counted from 0. The file is read anew on each call, and the loop's way out at the end of the
// text is reportError, which must not return.
int findPort(const std::string& name) {
  State& s = state();
  std::string path = baseName(s.settings.sourceName) + "_Con.xml";
  std::string text;
  if (!readWholeFile(path, text)) reportError(-9, path);
  Scanner in(std::move(text));
  while (true) {
    int tag = scanTag(in, elementNames());
    if (tag < 0 || tag == EndConnections) reportError(-15, name);
    if (tag != Input && tag != Output) continue;
    std::string variable = readValue(in);
    if (in.ended()) reportError(-15, name);
    if (variable != name) continue;
    std::string pin = readValue(in);
    if (in.ended()) reportError(-15, name);
    long port = decimalValue(pin);
    // Pins are numbered from 1, so with three inputs pins 1 to 3 pass as ports 0 to 2.
    port = port == LONG_MIN ? port : port - 1;
    if (s.settings.brickLimits) {
      int kind = dictionaryField(name, 0);
      long count = kind == 'I' ? s.settings.brick.inputCount : kind == 'O' ? s.settings.brick.outputCount : 0;
      if ((kind == 'I' || kind == 'O') && (port < 0 || port >= count)) reportError(-6, name);
    }
    return (int)port;
  }
}

}  // namespace Varnet
