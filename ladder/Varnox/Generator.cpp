// The post-order generation of a rung's tree: contacts push their names on
// the stack, series and parallel nodes combine two variables, function
// blocks rename their enable and write their body. Intermediate results are
// named after their expression text, so a recycled expression is saved once
// and read back by name.
#include "ladder/Varnox.hpp"
#include "ladder/Varnox/TreeWalk.hpp"

namespace Varnox {

using Varnet::kNone;
namespace L = Varnet::Lasm;

namespace {

// Emits the LASM of a rung tree in one walk that takes right, left, then node, so a node finds its
// left operand on top of the stack. Only names travel on the stack; the slot table tells which
// variable holds each value, and an operand without a slot is loaded when a node needs it. Results
// that the recycle maps list are also copied under their marked text for later contacts.
std::string pop() {
  State& s = state();
  if (s.stack.empty()) reportOptimisedError(-38);
  std::string top = std::move(s.stack.back());
  s.stack.pop_back();
  return top;
}

// Each entry of the utilise map stands for one pending read: with two entries the first call only
// drops one, the second drops the last and frees the variable.
void countedRelease(const std::string& x) {
  int k = findRecycleUtilise(x);
  if (k >= 0) removeRecycleUtilise(k);
  if (findRecycleUtilise(x) < 0) removeVariable(x);
}

// A construction entry is used up by the first save. A block's result is saved only through such
// an entry; a combined result also refreshes the copy while reads are pending.
void saveRecycled(const std::string& n, bool construction) {
  std::string r = n + kRecycleMark;
  int k = findRecycleConstruction(r);
  if (k >= 0) {
    addVariable(r);
    removeRecycleConstruction(k);
    L::setv(findVariable(r, 1), 0, findVariable(n, 1));
  } else if (!construction && findRecycleUtilise(r) >= 0) {
    if (findVariable(r, 1) == -1) addVariable(r);
    L::setv(findVariable(r, 1), 0, findVariable(n, 1));
  }
}

void contact(const RungNode& node) {
  State& s = state();
  const std::string& n = node.names[0];
  switch (node.subtype) {
    case 1: s.stack.push_back("!" + n); return;
    case 2: s.stack.push_back(kRising + n); return;
    case 3: s.stack.push_back(kFalling + n); return;
    default: break;
  }
  if (!n.empty() && n.back() == kRecycleMark) {
    if (n.size() - 1 >= 17) reportOptimisedError(-2, n);
    int k = recycleIndex(n);
    if (k >= 0) {
      s.stack.push_back(s.recycleTable[k]);
      return;
    }
  }
  s.stack.push_back(n);
}

void combine(const RungNode& node) {
  State& s = state();
  bool series = node.kind == Varnet::Series;
  std::string left = pop();
  if (findVariable(left, 1) == -1) loadOperand(left);
  std::string right = pop();
  if (findVariable(right, 1) == -1) loadOperand(right);
  int d;
  // andv and orv write into their first operand, so a permanent variable is worked on in a copy:
  // direction -1 finds the copy in the higher slot, 1 the original.
  if (isPermanent(left)) {
    addVariable(left);
    d = findVariable(left, -1);
    L::setv(d, 0, findVariable(left, 1));
  } else {
    d = findVariable(left, 1);
  }
  if (series)
    L::andv(d, 0, findVariable(right, 1));
  else
    L::orv(d, 0, findVariable(right, 1));
  countedRelease(left);
  countedRelease(right);
  std::string n = "(" + left + (series ? " series " : " parallel ") + right + ")";
  placeVariable(n, d);
  saveRecycled(n, false);
  s.stack.push_back(n);
  // A working copy was counted by addVariable and again by placeVariable, so the count is taken
  // afresh from the table.
  countUsedVariables();
}

void block(const RungNode& node) {
  State& s = state();
  countUsedVariables();
  tracef(";FB => %s\n", ladderElements()[Varnet::FunctionBlock].c_str());
  if (s.stack.empty()) reportOptimisedError(-38);
  std::string e = s.stack.back();
  if (findVariable(e, 1) == -1) loadOperand(e);
  int t = node.subtype;
  std::string b = "(" + e + " " + Varnet::blockNames()[t] + " )";
  s.stack.back() = b;
  int u = findRecycleUtilise(e);
  if (u < 0) {
    renameSlot(findVariable(e, 1), b);
  } else {
    // Reads of the enable are pending: this block uses up one and works on a copy, which leaves
    // the saved value to the others.
    removeRecycleUtilise(u);
    addVariable(b);
    int from = findVariable(e, 1), to = findVariable(b, 1);
    if (from != to) L::setv(to, 0, from);
    if (findRecycleUtilise(e) < 0) removeVariable(e);
  }
  if (findVariable(b, 1) == -1) loadOperand(b);
  generateBlock(node, b);
  saveRecycled(b, true);
}

}  // namespace

void generateTreeCode(const RungTree& tree) {
  walkTree(tree, TreeOrder::RightLeftNode, [](const RungNode& node) {
    switch (node.kind) {
      case Varnet::Contact: contact(node); break;
      case Varnet::FunctionBlock: block(node); break;
      case Varnet::Series:
      case Varnet::Parallel: combine(node); break;
      default: break;
    }
  });
}

}  // namespace Varnox
