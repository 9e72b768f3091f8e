// Operations on the reader's parse tree that this converter adds to the
// shared ones, and the tree's trace and recycle texts.
#include "ladder/Varnox.hpp"


namespace Varnox {

using Varnet::kNone;

// Edits parse trees whose nodes are named by index and joined by parent, first and second links,
// and writes them as text. Every edit must keep both directions of a link in step, since rootOf()
// climbs by parent while the copy and text walks go down by the children. The walks use explicit
// stacks, so a deep rung does not use up the call stack. traceText() and infixText() share the
// walk in bracketed() and differ only in how they write a contact.
int insertBeside(ParseTree& t, int node) {
  int parent = t.at(node).parent;
  int n = t.newParseNode(parent);
  t.at(n).first = node;
  t.at(node).parent = n;
  if (parent != kNone) {
    // The new node takes the very slot that node had, so the order of the parent's children is
    // kept.
    if (t.at(parent).second == node)
      t.at(parent).second = n;
    else
      t.at(parent).first = n;
  }
  return n;
}

// An empty cursor is returned for filling, and nothing is added. Otherwise a join takes the
// cursor's place: appending in series to A gives Series(A, empty), and the empty node is returned.
int appendAfter(ParseTree& t, int cursor, int joinKind) {
  if (t.at(cursor).kind == -1) return cursor;
  int join = insertBeside(t, cursor);
  t.at(join).kind = joinKind;
  int second = t.newParseNode(join);
  t.at(join).second = second;
  t.enterSecond(join);
  // Set after enterSecond(), so that 2 is the value that stays.
  if (joinKind == Varnet::Parallel) t.at(join).branchState = 2;
  return second;
}

int enterFirst(ParseTree& t, int node) {
  t.at(node).branchState = 0;
  return t.at(node).first;
}

int enterSecondAlways(ParseTree& t, int node) {
  t.at(node).branchState = 1;
  return t.at(node).second;
}

int rootOf(const ParseTree& t, int n) {
  while (n != kNone && t.peek(n).parent != kNone) n = t.peek(n).parent;
  return n;
}

// kNone is neither empty nor present: this test and present() both answer false for it.
bool isEmptyNode(const ParseTree& t, int n) { return n != kNone && t.peek(n).kind == -1; }
static bool present(const ParseTree& t, int n) { return n != kNone && t.peek(n).kind != -1; }

// A node without children is copied with two empty leaves below it, and a
// node with blank padding with one level more: as pads, never stored.
int copyTree(ParseTree& t, int n) {
  if (n == kNone) return kNone;
  int root = t.newParseNode(kNone);
  // Explicit stack of (source, copy).
  std::vector<std::pair<int, int>> todo{{n, root}};
  while (!todo.empty()) {
    auto [src, dst] = todo.back();
    todo.pop_back();
    const ParseNode& from = t.peek(src);
    ParseNode& to = t.peek(dst);
    to.kind = from.kind;
    to.subtype = from.subtype;
    to.names = from.names;
    // Copying a leaf gives pad 1, and copying that copy gives pad 2, without allocating any child.
    if (from.pad > 0 || (from.first == kNone && from.second == kNone)) {
      to.pad = from.pad + 1;
      continue;
    }
    // The child links are read before newParseNode() and dst is looked up again afterwards, so
    // from and to need not stay valid while nodes are added.
    const int a = from.first, b = from.second;
    int first = t.newParseNode(dst);
    int second = t.newParseNode(dst);
    t.peek(dst).first = first;
    t.peek(dst).second = second;
    if (a != kNone) todo.push_back({a, first});
    if (b != kNone) todo.push_back({b, second});
  }
  trace("Stampa del sotto-albero:\n");
  traceTree(t, root);
  trace("\n");
  return root;
}

// Removes the parent of n and puts the parent's first child in its place, whichever child n is.
// The second subtree is cut loose. The result is the index now standing there, or n itself when it
// has no parent.
int spliceParent(ParseTree& t, int n) {
  int p = t.at(n).parent;
  if (p == kNone) return n;
  int first = t.at(p).first;
  int up = t.at(p).parent;
  if (up == kNone) {
    // The root stays: it takes its first child's content.
    if (first == kNone) return p;
    // The root keeps its index, so whoever holds it still has the tree.
    ParseNode& root = t.at(p);
    const ParseNode& f = t.at(first);
    root.kind = f.kind;
    root.subtype = f.subtype;
    root.names = f.names;
    int a = f.first, b = f.second;
    // Must come before root.second is overwritten, or the link to the dropped subtree would be
    // lost with its parent still set.
    if (t.at(p).second != kNone) t.at(t.at(p).second).parent = kNone;
    root.first = a;
    root.second = b;
    if (a != kNone) t.at(a).parent = p;
    if (b != kNone) t.at(b).parent = p;
    t.at(first).parent = kNone;
    t.at(first).first = t.at(first).second = kNone;
    return p;
  }
  if (t.at(up).first == p)
    t.at(up).first = first;
  else
    t.at(up).second = first;
  if (first != kNone) t.at(first).parent = up;
  if (t.at(p).second != kNone) t.at(t.at(p).second).parent = kNone;
  t.at(p).first = t.at(p).second = kNone;
  t.at(p).parent = kNone;
  return first;
}

// The slot only serves to find the parent. The tree goes to the first child if that is missing or
// empty, otherwise to the second.
void attachAtSlot(ParseTree& t, int slot, int tree) {
  int q = t.at(slot).parent;
  if (q == kNone || tree == kNone) return;
  if (isEmptyNode(t, t.at(q).first) || t.at(q).first == kNone)
    t.at(q).first = tree;
  else
    t.at(q).second = tree;
  t.at(tree).parent = q;
}

// Compares the two nodes alone: children and the names after the third are ignored.
bool sameNode(const ParseTree& t, int a, int b) {
  const ParseNode& x = t.peek(a);
  const ParseNode& y = t.peek(b);
  return x.kind == y.kind && x.subtype == y.subtype && x.names[0] == y.names[0] && x.names[1] == y.names[1] &&
         x.names[2] == y.names[2];
}

int findMarkedNode(const ParseTree& t, int n) {
  int found = kNone;
  std::vector<int> todo{n};
  while (!todo.empty()) {
    int k = todo.back();
    todo.pop_back();
    // Nodes are visited parent first, then first child, then second; with several markers the last
    // one visited wins.
    if (k == kNone) continue;
    // The blank nodes of a pad hold no marker.
    if (t.peek(k).names[7] == "ACTUAL") found = k;
    todo.push_back(t.peek(k).second);
    todo.push_back(t.peek(k).first);
  }
  return found;
}

// In-order text of a tree: "(" before a present first child, ")" after a
// present second child; `node` writes one node.
template <class Node>
static std::string bracketed(const ParseTree& t, int n, Node node) {
  std::string out;
  struct Item {
    int n;
    int step;
  };
  std::vector<Item> todo{{n, 0}};
  while (!todo.empty()) {
    Item& it = todo.back();
    int k = it.n;
    if (k == kNone) {
      todo.pop_back();
      continue;
    }
    // A pad's blank nodes write nothing.
    const ParseNode& p = t.peek(k);
    if (it.step == 0) {
      // The step is stored before push_back(), which may move the stack and leave the reference it
      // dangling.
      it.step = 1;
      if (present(t, p.first)) out += "(";
      todo.push_back({p.first, 0});
    } else if (it.step == 1) {
      it.step = 2;
      out += node(p);
      todo.push_back({p.second, 0});
    } else {
      if (present(t, p.second)) out += ")";
      todo.pop_back();
    }
  }
  return out;
}

// A block writes its own closing bracket after its name; a subtype outside 0 to 24 gives an empty
// name.
static std::string kindText(const ParseNode& p) {
  if (p.kind == Varnet::FunctionBlock)
    return " " + (p.subtype >= 0 && p.subtype < 25 ? Varnet::blockNames()[p.subtype] : std::string()) + " )";
  if (p.kind == Varnet::Series || p.kind == Varnet::Parallel) return " " + ladderElements()[p.kind] + " ";
  return "";
}

std::string traceText(const ParseTree& t, int n) {
  return bracketed(t, n, [](const ParseNode& p) -> std::string {
    if (p.kind == Varnet::Contact) {
      switch (p.subtype) {
        case 1: return "!" + p.names[0];
        case 2: return "P" + p.names[0];
        case 3: return "N" + p.names[0];
        default: return p.names[0];
      }
    }
    return kindText(p);
  });
}

void traceTree(const ParseTree& t, int n) { trace(traceText(t, n)); }

std::string infixText(const ParseTree& t, int n) {
  return bracketed(t, n, [](const ParseNode& p) -> std::string {
    if (p.kind == Varnet::Contact) {
      const std::string& name = p.names[0];
      switch (p.subtype) {
        case 1: return "!" + name;
        case 2: return kRising + name;
        case 3: return kFalling + name;
        default: {
          // Only contacts without negation or edge are replaced by their recycled text; the other
          // three keep the name as written.
          int k = recycleIndex(name);
          return k >= 0 ? state().recycleTable[k] : name;
        }
      }
    }
    return kindText(p);
  });
}

// Reads digits followed by the recycle mark: "12" plus the mark gives 12 if the table has more
// than 12 entries, else -1.
int recycleIndex(const std::string& name) {
  if (name.size() < 2 || name.back() != kRecycleMark) return -1;
  long k = 0;
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    k = k * 10 + (name[i] - '0');
    // Checking at each digit also keeps a long number from overflowing k.
    if (k >= (long)state().recycleTable.size()) return -1;
  }
  return (int)k;
}

}  // namespace Varnox
