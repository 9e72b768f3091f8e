// The keyword tables of the ladder, dictionary and connections files, their
// tag scanners and the value reader.
#include "ladder/Varnox.hpp"

namespace Varnox {

// Builds each keyword table once, on its first call, and hands out the same one afterwards. The
// tag scanners pass their table to Varnet::scanTag and add a length check; the value reader adds
// an end marker.
const Varnet::KeywordTable& ladderElements() {
  static const Varnet::KeywordTable table(Varnet::elementNames().begin(), Varnet::elementNames().begin() + 23);
  return table;
}

const Varnet::KeywordTable& dictionaryElements() {
  static const Varnet::KeywordTable table = {"dictionary", "/dictionary", "input", "output", "internal", "constant"};
  return table;
}

const Varnet::KeywordTable& connectionsElements() {
  static const Varnet::KeywordTable table = {"input", "output", "connections", "/connections"};
  return table;
}

int scanLadderTag(Varnet::Scanner& in, std::string* nameOut) {
  std::string name;
  int index = Varnet::scanTag(in, ladderElements(), &name);
  // Only a recognised tag is checked for length; a negative index goes back to the caller as it
  // is.
  if (index >= 0 && name.size() > Varnet::kNameLength) reportOptimisedError(-41, name);
  if (nameOut) *nameOut = std::move(name);
  return index;
}

int scanConnectionsTag(Varnet::Scanner& in) {
  std::string name;
  int index = Varnet::scanTag(in, connectionsElements(), &name);
  if (index >= 0 && name.size() > Varnet::kNameLength) reportOptimisedError(-41, name);
  return index;
}

std::string readValue(Varnet::Scanner& in) {
  std::string value = Varnet::readValue(in);
  // The end is tested after the read, so whatever was read is dropped for the marker once the
  // input has ended.
  if (in.ended()) return kEndMarker;
  return value;
}

}  // namespace Varnox
