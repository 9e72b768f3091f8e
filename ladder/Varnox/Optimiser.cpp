// The rung-tree optimiser: each function block gets its enable tree, and the
// logic it shares with the other branches of its rung becomes a recycled
// expression, computed once and referred to by a contact "k®".
#include "ladder/Varnox.hpp"

namespace Varnox {

using Varnet::kNone;
using Varnet::Parallel;
using Varnet::Series;

namespace {

// Works out the enable of each function block on a copy of its rung and splits off the part that
// other branches need too. pruneTree handles one block and returns the root of its enable. Between
// blocks the state carries recycleTree, the pattern of the shared part, and enRoot, the latest
// full copy of it in use. When a later block takes over the full copy, the earlier one becomes a
// contact that reads the saved value. registerRecycleUses then lists those contacts in the maps
// that the generator consults.
int kindOfNode(const ParseTree& t, int n) { return n == kNone ? -2 : t.at(n).kind; }

void traceTitled(const ParseTree& t, const char* title, int n) {
  trace(title);
  if (n != kNone) traceTree(t, n);
  trace("\n");
}

// Follows the second links to the end, then climbs past the lowest parallel, the parallels around
// it and the series above. "a series (b parallel c)" stops at the series and is not nested; "a
// series (b parallel (c series (d parallel e)))" stops at the outer parallel and is. n only
// selects the tree.
bool isNestedParallel(ParseTree& t, int n) {
  int c = copyTree(t, rootOf(t, n));
  while (t.at(c).second != kNone) c = t.at(c).second;
  while (t.at(c).parent != kNone && t.at(c).kind != Parallel) c = t.at(c).parent;
  while (t.at(c).parent != kNone && t.at(c).kind == Parallel) c = t.at(c).parent;
  while (t.at(c).parent != kNone && t.at(c).kind == Series) c = t.at(c).parent;
  return t.at(c).kind == Parallel;
}

// Keeps only the path through the last branches. From "a series (b parallel (c series (d parallel
// (e series f))))" it cuts off the last branch and reduces it to c, e and f in series. A tree
// without a parallel on its series spine, such as "a series b", gives kNone. The tree is changed
// in place, so callers that still need it pass a copy.
int cutOrBranch(ParseTree& t, int from) {
  int n = rootOf(t, from);
  while (kindOfNode(t, n) == Series && t.at(n).second != kNone) n = t.at(n).second;
  while (kindOfNode(t, n) == Parallel && t.at(n).second != kNone) n = t.at(n).second;
  if (n == kNone || t.at(n).second == kNone || isEmptyNode(t, n)) return kNone;
  int p = t.at(n).parent;
  if (p != kNone) t.at(p).second = kNone;
  t.at(n).parent = kNone;
  int root = n;
  int k = n;
  while (true) {
    if (t.at(k).kind == Parallel && t.at(k).second != kNone) {
      // The parallel gives way to its second branch.
      int second = t.at(k).second;
      int up = t.at(k).parent;
      t.at(second).parent = up;
      if (up != kNone) {
        if (t.at(up).first == k) t.at(up).first = second;
        else t.at(up).second = second;
      } else {
        root = second;
      }
      k = second;
      continue;
    }
    int second = t.at(k).second;
    if (second == kNone) break;
    // An empty node ends the path; it is removed after the loop together with its link.
    if (t.at(k).kind == Series && isEmptyNode(t, second)) break;
    k = second;
  }
  if (t.at(k).second != kNone && isEmptyNode(t, t.at(k).second)) {
    trace("\nSto per ereditare........\n");
    int r = spliceParent(t, t.at(k).second);
    if (t.at(r).parent == kNone) root = r;
  }
  return rootOf(t, root);
}

// Steps along the second links of both trees while the nodes match. If either tree ends, the
// result is what follows the last match in a's tree; at a mismatch it is what follows the
// differing node.
int skipSharedPrefix(const ParseTree& t, int a, int b) {
  while (a != kNone && b != kNone && sameNode(t, a, b)) {
    int na = t.at(a).second, nb = t.at(b).second;
    if (na == kNone || nb == kNone) return na;
    a = na;
    b = nb;
  }
  return a == kNone ? kNone : t.at(a).second;
}

// The contact k® of the most recent recycled expression.
void makeReference(ParseTree& t, int node) {
  if (node == kNone) return;
  ParseNode& e = t.at(node);
  // The node is changed in place, so whatever pointed to it now reads the saved value. With three
  // expressions in the table the name is 2 and the mark.
  e.kind = Varnet::Contact;
  e.subtype = 0;
  e.names = {};
  e.names[0] = std::to_string((long)state().recycleTable.size() - 1) + kRecycleMark;
}

void detachChildren(ParseTree& t, int node) {
  if (node == kNone) return;
  // Both directions are cut, so each child becomes a root of its own and a node turned into a
  // contact has nothing left below it.
  for (int* c : {&t.at(node).first, &t.at(node).second})
    if (*c != kNone) {
      t.at(*c).parent = kNone;
      *c = kNone;
    }
}

// Stops short of an empty node, so that what is appended follows the last real element.
int secondSpineEnd(const ParseTree& t, int n) {
  while (t.at(n).second != kNone && !isEmptyNode(t, t.at(n).second)) n = t.at(n).second;
  return n;
}

// Step 4: the recycled expression rc goes into the table and the rung's top
// reads "k® series q".
int recycle(ParseTree& t, int slot, int rc, int result, bool parallelCase) {
  State& s = state();
  int q;
  // What remains of the rung starts at the first parallel on the spine, or, in the other case,
  // after the part it shares with rc.
  if (parallelCase) {
    q = rootOf(t, slot);
    while (q != kNone && t.at(q).second != kNone && t.at(t.at(q).second).kind != Parallel) q = t.at(q).second;
    q = q == kNone ? kNone : t.at(q).second;
  } else {
    q = skipSharedPrefix(t, rootOf(t, slot), rc);
  }
  int k = t.newParseNode(kNone);
  t.at(k).kind = Varnet::Contact;
  t.at(k).subtype = 0;
  if (s.recycleTable.size() >= (size_t)kRecycleSlots) reportOptimisedError(-10);
  // The generator looks up the text of a result plus the mark, so infixText must spell an
  // expression exactly as combine and block name it, or the value is never saved.
  s.recycleTable.push_back(infixText(t, rc) + kRecycleMark);
  t.at(k).names[0] = std::to_string((long)s.recycleTable.size() - 1) + kRecycleMark;
  int top = t.newParseNode(kNone);
  t.at(top).kind = Series;
  t.at(top).first = k;
  t.at(k).parent = top;
  t.at(top).second = q;
  // With its parent reset, a climb from inside q now ends at top, so later blocks see the
  // shortened rung.
  if (q != kNone) t.at(q).parent = top;
  attachAtSlot(t, slot, result);
  return result;
}

// The first enable of the rung, from the tree of node n: a copy of that
// tree with an empty node ending its first series spine (the recycled
// source), stored as the recycle tree and copied again as the enable root;
// then the tree is cut or branched.
struct FirstEnable {
  int source;
  int enRoot;
  // kNone when the path has no branch; the enable is then the shared part alone.
  int cut;
};
FirstEnable firstEnable(ParseTree& t, State& s, int n) {
  traceTitled(t, "Albero iniziale:\n", rootOf(t, n));
  int c = copyTree(t, rootOf(t, n));
  while (t.at(c).second != kNone && t.at(c).kind != Parallel) c = t.at(c).second;
  int empty = t.newParseNode(c);
  t.at(c).second = empty;
  c = rootOf(t, spliceParent(t, empty));
  traceTitled(t, "Albero recycle:\n", c);
  // Two separate copies are needed: enRoot is linked into the rung and later turned into a
  // contact, while recycleTree must stay whole for the blocks that follow.
  s.recycleTree = copyTree(t, c);
  s.enRoot = copyTree(t, c);
  traceTitled(t, "Albero pre-cutOrBranch:\n", rootOf(t, n));
  // The cut comes last because it changes the tree that the copies were taken from.
  return {c, s.enRoot, cutOrBranch(t, rootOf(t, n))};
}

}  // namespace

// The labels below name the cases. In A the block hangs directly on a parallel, in B on a series;
// 1 is a parallel that is not nested, 2 a nested one; a is the first block that shares an enable,
// b and c are later ones. B0 has no parallel around it. A result equal to slot means that no
// enable was made.
int pruneTree(ParseTree& t, int slot) {
  State& s = state();
  int T = copyTree(t, rootOf(t, slot));
  int m = findMarkedNode(t, T);
  if (m == kNone) return slot;
  // Cleared in the copy and in the rung, after the copy has carried it over, so that the next call
  // does not find this block again.
  t.at(m).names[7].clear();
  t.at(slot).names[7].clear();
  int P = t.at(m).parent;
  if (P == kNone) return slot;
  // Climbs to the topmost node below the nearest series: from c in "a series (b parallel c)" it
  // gives the whole parallel.
  auto climbNotSeries = [&](int x) {
    while (t.at(x).parent != kNone && t.at(t.at(x).parent).kind != Series) x = t.at(x).parent;
    return x;
  };
  // The mirror case: climbs to the child of the nearest parallel, which is the whole branch that
  // holds x.
  auto climbNotParallel = [&](int x) {
    while (t.at(x).parent != kNone && t.at(t.at(x).parent).kind != Parallel) x = t.at(x).parent;
    return x;
  };
  if (t.at(P).kind == Parallel) {
    if (!isNestedParallel(t, m)) {
      if (s.enRoot == kNone) {  // A1a
        int x = climbNotSeries(m);
        x = spliceParent(t, x);
        int r = rootOf(t, x);
        s.recycleTree = copyTree(t, r);
        s.enRoot = r;
        traceTitled(t, "Albero en:\n", r);
        // A copy of its own for the text, as r goes into the rung.
        int rc = copyTree(t, r);
        traceTitled(t, "Albero reciclo:\n", rc);
        return recycle(t, slot, rc, r, true);
      }
      // The new block gets the full expression, and the enable of the previous one shrinks to a
      // contact that reads the saved value.
      int e = copyTree(t, s.recycleTree);  // A1b
      makeReference(t, s.enRoot);
      detachChildren(t, s.enRoot);
      s.enRoot = e;
      attachAtSlot(t, slot, e);
      return e;
    }
    traceTitled(t, "Albero iniziale:\n", rootOf(t, m));  // A2
    int x = climbNotSeries(m);
    int S = t.at(x).parent;
    if (S == kNone) return slot;
    // The parallel group is cut from its series and an empty node takes its place, so S now holds
    // only what leads up to the group.
    int fresh = t.newParseNode(S);
    t.at(S).second = fresh;
    t.at(x).parent = kNone;
    if (s.enRoot == kNone) {  // A2a
      const FirstEnable fe = firstEnable(t, s, S);
      int result;
      if (fe.cut != kNone) {
        traceTitled(t, "Albero post-cutOrBranch:\n", rootOf(t, fe.cut));
        int e = copyTree(t, rootOf(t, fe.cut));
        e = secondSpineEnd(t, e);
        int E = appendAfter(t, e, Series);
        traceTitled(t, "Albero pre-aggancio:\n", rootOf(t, slot));
        // The shared enable is hung behind the cut path through j. Both links have to be set, or
        // rootOf would stop at the enable and lose the path.
        int j = t.at(E).parent;
        if (j != kNone) {
          t.at(j).second = fe.enRoot;
          t.at(fe.enRoot).parent = j;
        }
        result = rootOf(t, fe.enRoot);
        traceTitled(t, "Albero en:\n", result);
      } else {
        trace("L'albero post-cutOrBranch: e' null.\n");
        trace("\n");
        result = rootOf(t, fe.enRoot);
      }
      // source holds the shared part alone, so the recycled text leaves out the cut path that
      // belongs to this block.
      return recycle(t, slot, fe.source, result, true);
    }
    makeReference(t, s.enRoot);  // A2b
    int e = copyTree(t, rootOf(t, S));
    traceTitled(t, "Albero pre-cutOrBranch:\n", e);
    int cut = cutOrBranch(t, e);
    int result, kept;
    if (cut != kNone) {
      int r = rootOf(t, cut);
      traceTitled(t, "Albero post-cutOrBranch:\n", r);
      int h = copyTree(t, s.recycleTree);
      int end = secondSpineEnd(t, r);
      int E = appendAfter(t, end, Series);
      int j = t.at(E).parent;
      if (j != kNone) {
        t.at(j).second = h;
        t.at(h).parent = j;
      }
      result = h;
      kept = h;
    } else {
      trace("L'albero post-cutOrBranch e' null.\n");
      trace("\n");
      result = x;
      kept = x;
    }
    // This must come before enRoot is replaced, as it still means the enable of the previous
    // block, which is now a contact.
    if (t.at(s.enRoot).first != kNone && t.at(s.enRoot).second != kNone) detachChildren(t, s.enRoot);
    s.enRoot = kept;
    result = rootOf(t, result);
    traceTitled(t, "Albero en:\n", result);
    traceTitled(t, "L'albero dopo il taglio e':\n", rootOf(t, slot));
    attachAtSlot(t, slot, result);
    return result;
  }

  // The block follows other elements in a series.
  if (s.parallelDepth == 0) {  // B0
    int x = spliceParent(t, m);
    int r = rootOf(t, x);
    traceTitled(t, "Albero en:\n", r);
    traceTitled(t, "Albero reciclo:\n", copyTree(t, r));
    return r;
  }
  if (!isNestedParallel(t, m)) {
    if (s.enRoot == kNone) {  // B1a
      // br is the block's own branch, x the outermost parallel around it. For "a series (b
      // parallel (d series block))" the shared part is a, the branch becomes "d series a", and the
      // rung goes on as the contact in series with the parallel.
      int x = climbNotParallel(m);
      int br = x;
      while (t.at(x).parent != kNone && t.at(t.at(x).parent).kind == Parallel) x = t.at(x).parent;
      int S = t.at(x).parent;
      if (S == kNone) return slot;
      int empty = t.newParseNode(S);
      t.at(S).second = empty;
      int p = spliceParent(t, empty);
      s.recycleTree = copyTree(t, rootOf(t, p));
      int rc = copyTree(t, rootOf(t, p));
      if (t.at(br).parent != kNone) {
        int up = t.at(br).parent;
        if (t.at(up).first == br) t.at(up).first = kNone;
        else if (t.at(up).second == br) t.at(up).second = kNone;
      }
      // The branch is now a tree of its own, so rootOf(t, P) below gives just this block's enable.
      t.at(br).parent = kNone;
      int e = copyTree(t, rc);
      // The shared expression takes the block's place at the end of the branch.
      t.at(P).second = e;
      t.at(e).parent = P;
      s.enRoot = e;
      int result = rootOf(t, P);
      traceTitled(t, "Albero reciclo:\n", rc);
      traceTitled(t, "Albero en:\n", result);
      return recycle(t, slot, rc, result, false);
    }
    // The enable is what is left of the block's own branch; the shared part and enRoot stay as
    // they are for the next block.
    if (s.afterFunctionBlock) {  // B1b
      int x = spliceParent(t, m);
      return climbNotParallel(x);
    }
    int x = climbNotParallel(m);  // B1c
    int up = t.at(x).parent;
    if (up != kNone) {
      if (t.at(up).first == x) t.at(up).first = kNone;
      else t.at(up).second = kNone;
    }
    t.at(x).parent = kNone;
    traceTitled(t, "L'albero dopo il taglio e', pre-theSameOrRung:\n", rootOf(t, slot));
    // Looks for the empty node on the branch's spine, where a fresh copy of the shared part is
    // hung.
    int y = x;
    while (y != kNone && !isEmptyNode(t, y)) y = t.at(y).second;
    int copy = copyTree(t, s.recycleTree);
    if (y != kNone && t.at(y).parent != kNone) {
      t.at(t.at(y).parent).second = copy;
      t.at(copy).parent = t.at(y).parent;
    }
    makeReference(t, s.enRoot);
    detachChildren(t, s.enRoot);
    s.enRoot = copy;
    traceTitled(t, "L'albero dopo il taglio e':\n", rootOf(t, slot));
    attachAtSlot(t, slot, x);
    return x;
  }
  // B2
  int x = climbNotParallel(m);
  int par = t.at(x).parent;
  // A first branch has a sibling after it, which is taken out so that it does not enter this
  // block's enable.
  if (par != kNone && t.at(par).first == x && t.at(par).second != kNone) x = spliceParent(t, t.at(par).second);
  if (s.enRoot == kNone) {  // B2a
    const FirstEnable fe = firstEnable(t, s, x);
    int result;
    if (fe.cut != kNone) {
      traceTitled(t, "Albero post-cutOrBranch:\n", rootOf(t, fe.cut));
      int e = secondSpineEnd(t, copyTree(t, rootOf(t, fe.cut)));
      int E = appendAfter(t, e, Series);
      int j = t.at(E).parent;
      if (j != kNone) {
        t.at(j).second = fe.enRoot;
        t.at(fe.enRoot).parent = j;
      }
      result = rootOf(t, fe.enRoot);
    } else {
      trace("Albero post-cutOrBranch e' null.\n");
      trace("\n");
      result = rootOf(t, fe.enRoot);
    }
    traceTitled(t, "Albero en:\n", result);
    // Unlike A2a, the rest of the rung is found by comparing it with source, not by looking for
    // the first parallel.
    return recycle(t, slot, fe.source, result, false);
  }
  makeReference(t, s.enRoot);  // B2b
  // The cut is made on a copy, so the tree of x stays whole.
  int e = copyTree(t, rootOf(t, x));
  traceTitled(t, "Albero pre-cutOrBranch:\n", e);
  int cut = cutOrBranch(t, e);
  if (cut != kNone) cut = rootOf(t, cut);
  traceTitled(t, "Albero post-cutOrBranch:\n", cut);
  int h = copyTree(t, s.recycleTree);
  int result;
  if (cut != kNone) {
    int E = appendAfter(t, secondSpineEnd(t, cut), Series);
    int j = t.at(E).parent;
    if (j != kNone) {
      t.at(j).second = h;
      t.at(h).parent = j;
    }
    // h has taken E's place below j, but E still has j as its parent, so rootOf gets from E to the
    // top of the joined tree.
    result = E;
  } else {
    trace("L'albero post-cutOrBranch e' null.\n");
    trace("\n");
    result = rootOf(t, h);
  }
  result = rootOf(t, result);
  traceTitled(t, "Albero en:\n", result);
  if (t.at(s.enRoot).first != kNone && t.at(s.enRoot).second != kNone) detachChildren(t, s.enRoot);
  // The next block of the rung will turn this copy into a contact.
  s.enRoot = h;
  traceTitled(t, "L'albero dopo il taglio e':\n", rootOf(t, slot));
  attachAtSlot(t, slot, result);
  return result;
}

// Must run before the tree is generated, or no result is saved. Three contacts on one expression
// give one construction entry, which makes the generator save it, and three utilise entries, one
// for each read.
void registerRecycleUses(const ParseTree& t, int root) {
  State& s = state();
  std::vector<int> todo{root};
  while (!todo.empty()) {
    int n = todo.back();
    todo.pop_back();
    if (n == kNone) continue;
    const ParseNode& p = t.peek(n);  // a pad holds no reference
    // References are plain contacts, as makeReference and recycle write them with subtype 0.
    if (p.kind == Varnet::Contact && p.subtype == 0) {
      int k = recycleIndex(p.names[0]);
      if (k >= 0) {
        const std::string& text = s.recycleTable[k];
        if (findRecycleConstruction(text) < 0) addRecycleConstruction(text);
        addRecycleUtilise(text);
      }
    }
    todo.push_back(p.second);
    todo.push_back(p.first);
  }
}

}  // namespace Varnox
