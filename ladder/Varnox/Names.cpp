// The lookup of every name the rungs read or write, once the dictionary is
// read: a misspelt name would otherwise read as 0 or write into no variable.
#include "ladder/Varnox.hpp"
#include "ladder/Varnox/TreeWalk.hpp"

#include <cstring>

namespace Varnox {

namespace {

// The connections of each block in file order: 'i' an input it reads, 'o'
// an output it writes, 't' a timer's elapsed time (an output that may stay
// unconnected). Results that are the block's value have no connection.
const char* pinRoles(int block) {
  static const char* roles[25] = {"i",    "i",   "io",  "i",   "io",  "iio", "iio", "iio", "iio",
                                  "iio",  "ii",  "ii",  "ii",  "ii",  "ii",  "ii",  "iio", "iio",
                                  "io",   "io",  "iio", "iio", "iiiioo", "it", "it"};
  return block >= 0 && block < 25 ? roles[block] : "";
}

bool isDeclared(const std::string& name) {
  return dictionaryIndex(name) >= 0 || findConstant(name) != 0 || name == "NULL";
}

// A coil or a block output writes a variable of the dictionary; a constant
// has none (it is written as its value), nor has an input without the PLC
// simulation (it is read at its port).
void checkWritten(const std::string& name) {
  const Entry* e = entryOf(name);
  if (!e && state().declaredConstants.count(name)) reportOptimisedError(-50, name);
  if (!e) reportOptimisedError(-2, name);
  if (e->type1 == 'I' && !state().settings.plcSimulation) reportOptimisedError(-48, name);
}

}  // namespace

int connectionsNeeded(int block) { return (int)std::strcspn(pinRoles(block), "t"); }

void checkRungNames(const RungList& rungs) {
  for (const Varnet::RungRecord& rung : rungs) {
    walkTree(rung.tree, TreeOrder::RightLeftNode, [](const RungNode& node) {
      if (node.kind != Varnet::FunctionBlock) return;
      const char* roles = pinRoles(node.subtype);
      for (int k = 0; roles[k] && k < Varnet::kNameSlots; ++k) {
        const std::string& name = node.names[k];
        if (roles[k] == 'i' && !isDeclared(name)) reportOptimisedError(-2, name);
        if (roles[k] == 'o' || (roles[k] == 't' && !name.empty())) checkWritten(name);
      }
    });
    for (int i = 0; i < kRungOutputs && rung.outputKinds[i] != -1; ++i)
      if (rung.outputKinds[i] == Varnet::Coil && rung.outputNames[i] != Varnet::kEmptyVariable)
        checkWritten(rung.outputNames[i]);
  }
}

}  // namespace Varnox
