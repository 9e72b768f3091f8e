// The expression tree dumps: an indented text tree, and a Graphviz node tree.
#include "model/Exp.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"

namespace Exp {

using namespace DAE;

namespace {

// Needed up front because children and dumpCase call it while it calls dumpCase in turn.
void dumpTo(std::string& s, const DAE::Exp& e, long level);

// Writes one whole line: a "   |" step for each level, then the tag and the label. Tags that take
// a label bring their own trailing space.
void head(std::string& s, long level, const std::string& tag, const std::string& label = "") {
  s += genStringNTime("   |", level);
  s += tag;
  s += label;
  s += '\n';
}

void children(std::string& s, const std::vector<DAE::Exp>& l, long level) {
  for (const auto& x : l) dumpTo(s, x, level);
}

// Appends the node's lines; fails (leaving the caller to write the unknown
// line) when a step of its row fails.
void dumpCase(std::string& s, const DAE::Exp& e, long level) {
  // Children are one level deeper; the node's own line uses level.
  const long next = level + 1;
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, ICONST>(): head(s, level, "ICONST ", intString(e.as<ICONST>().value)); return;
    case ctorIndex<DAE::Exp, RCONST>(): head(s, level, "RCONST ", realString(e.as<RCONST>().value)); return;
    case ctorIndex<DAE::Exp, SCONST>(): head(s, level, "SCONST ", "\"" + e.as<SCONST>().value + "\""); return;
    case ctorIndex<DAE::Exp, BCONST>(): head(s, level, "BCONST ", e.as<BCONST>().value ? "true" : "false"); return;
    case ctorIndex<DAE::Exp, CREF>():
      head(s, level, "CREF ", printComponentRefStr(e.as<CREF>().componentRef));
      return;
    case ctorIndex<DAE::Exp, BINARY>(): {
      const BINARY& b = e.as<BINARY>();
      // The symbol and the type are worked out before the line is written. A sum that cannot be
      // typed therefore ends as an unknown line, and its operands are not dumped.
      const std::string sym = binopSymbol(b.op);
      const std::string type = typeString(typeof(e));
      head(s, level, "BINARY ", sym + " " + type);
      dumpTo(s, b.left, next);
      dumpTo(s, b.right, next);
      return;
    }
    case ctorIndex<DAE::Exp, UNARY>(): {
      const UNARY& u = e.as<UNARY>();
      head(s, level, "UNARY ", unaryopSymbol(u.op));
      dumpTo(s, u.operand, next);
      return;
    }
    case ctorIndex<DAE::Exp, LBINARY>(): {
      const LBINARY& b = e.as<LBINARY>();
      head(s, level, "LBINARY ", lbinopSymbol(b.op));
      dumpTo(s, b.left, next);
      dumpTo(s, b.right, next);
      return;
    }
    case ctorIndex<DAE::Exp, LUNARY>(): {
      const LUNARY& u = e.as<LUNARY>();
      head(s, level, "LUNARY ", lunaryopSymbol(u.op));
      dumpTo(s, u.operand, next);
      return;
    }
    case ctorIndex<DAE::Exp, RELATION>(): {
      const RELATION& r = e.as<RELATION>();
      head(s, level, "RELATION ", relopSymbol(r.op));
      dumpTo(s, r.left, next);
      dumpTo(s, r.right, next);
      return;
    }
    case ctorIndex<DAE::Exp, IFEXP>(): {
      const IFEXP& i = e.as<IFEXP>();
      head(s, level, "IFEXP ");
      dumpTo(s, i.condition, next);
      dumpTo(s, i.thenBranch, next);
      dumpTo(s, i.elseBranch, next);
      return;
    }
    case ctorIndex<DAE::Exp, CALL>(): {
      const CALL& c = e.as<CALL>();
      head(s, level, "CALL ", Absyn::pathString(c.path));
      children(s, c.arguments, next);
      return;
    }
    case ctorIndex<DAE::Exp, PARTEVALFUNCTION>(): {
      // Written with the same tag as an ordinary CALL, so the text dump does not tell the two
      // apart; the Graphviz dump does.
      const PARTEVALFUNCTION& c = e.as<PARTEVALFUNCTION>();
      head(s, level, "CALL ", Absyn::pathString(c.path));
      children(s, c.arguments, next);
      return;
    }
    case ctorIndex<DAE::Exp, ARRAY>():
      head(s, level, "ARRAY ");
      children(s, e.as<ARRAY>().elements, next);
      return;
    case ctorIndex<DAE::Exp, MATRIX>():
      head(s, level, "MATRIX ");
      // The rows go on one line below the tag, without indentation, and the elements get no lines
      // of their own.
      s += "{{" + printListStr(e.as<MATRIX>().rows, printRowStr, "},{") + "}}\n";
      return;
    case ctorIndex<DAE::Exp, RANGE>(): {
      const RANGE& r = e.as<RANGE>();
      head(s, level, "RANGE ");
      dumpTo(s, r.start, next);
      if (r.step) {
        dumpTo(s, *r.step, next);
      } else {
        // A missing step is shown by a ':' with neither indentation nor line end, so the stop
        // value follows on the same line. For 1:5 at level 0 the lines are "RANGE ", "   |ICONST
        // 1" and ":   |ICONST 5".
        s += ':';
      }
      dumpTo(s, r.stop, next);
      return;
    }
    case ctorIndex<DAE::Exp, TUPLE>():
      // Does not use head, since no line end is wanted after the tag: the first element's line
      // continues it, and one extra line end closes the tuple.
      s += genStringNTime("   |", level);
      s += "TUPLE ";
      children(s, e.as<TUPLE>().elements, next);
      s += '\n';
      return;
    case ctorIndex<DAE::Exp, CAST>(): {
      const CAST& c = e.as<CAST>();
      head(s, level, "CAST ", typeString(c.type));
      dumpTo(s, c.operand, next);
      return;
    }
    case ctorIndex<DAE::Exp, ASUB>(): {
      const ASUB& a = e.as<ASUB>();
      // Only a single integer constant can be shown as the subscript. Several subscripts, or one
      // that is computed, fail and give the unknown line.
      if (a.subscripts.size() != 1) fail();
      const ICONST& i = a.subscripts[0].as<ICONST>();
      head(s, level, "ASUB ", "[" + intString(i.value) + "]");
      dumpTo(s, a.array, next);
      return;
    }
    case ctorIndex<DAE::Exp, SIZE>(): {
      const SIZE& z = e.as<SIZE>();
      head(s, level, "SIZE ");
      dumpTo(s, z.array, next);
      // The dimension is optional, so a SIZE node has one child or two.
      if (z.dimension) dumpTo(s, *z.dimension, next);
      return;
    }
    case ctorIndex<DAE::Exp, REDUCTION>(): {
      const REDUCTION& r = e.as<REDUCTION>();
      head(s, level, "REDUCTION ", Absyn::pathString(r.path));
      dumpTo(s, r.body, next);
      dumpTo(s, r.range, next);
      return;
    }
    case ctorIndex<DAE::Exp, END>(): head(s, level, "END"); return;
    // Kinds without a case above end here and are written as the unknown line by dumpTo.
    default: fail();
  }
}

// Each node catches its own failure. A bad operand deep in a tree costs just its own lines, while
// its parent and siblings are still dumped.
void dumpTo(std::string& s, const DAE::Exp& e, long level) {
  RuntimeOptions::enter("Exp.dumpExpStr");
  // The length before the node is kept so that a partly written node can be taken back.
  const size_t mark = s.size();
  try {
    dumpCase(s, e, level);
    return;
  } catch (const Failure&) {
  }
  // Cuts off whatever the failed case had added, children included, so that the unknown line
  // stands in place of the node and not after a fragment of it.
  s.resize(mark);
  head(s, level, " UNKNOWN EXPRESSION ");
}

// The label becomes a list of one entry; without kids the node is a leaf.
Graphviz::Node labelled(const std::string& kind, const std::string& label, std::vector<Graphviz::Node> kids = {}) {
  return Graphviz::LABELLED_NODE{kind, {label}, {}, std::move(kids)};
}

Graphviz::Node plain(const std::string& kind, std::vector<Graphviz::Node> kids = {}) {
  return Graphviz::TREE_NODE{kind, {}, std::move(kids)};
}

// The constant leaves that every dump shares (never destroyed: a release at
// exit would come after the per-thread release queue is gone).
const Graphviz::Node& unknownNode() {
  static const Graphviz::Node& n = *new Graphviz::Node(plain("#UNKNOWN EXPRESSION# ----eeestr "));
  return n;
}
// Stands in for the missing step of a range, so that a RANGE node has three children with or
// without a step.
const Graphviz::Node& colonNode() {
  static const Graphviz::Node& n = *new Graphviz::Node(plain(":"));
  return n;
}
const Graphviz::Node& endNode() {
  static const Graphviz::Node& n = *new Graphviz::Node(plain("END"));
  return n;
}
// Both leaves are made on the first call, whichever value is asked for.
const Graphviz::Node& boolNode(bool b) {
  static const Graphviz::Node& t = *new Graphviz::Node(labelled("BCONST", "true"));
  static const Graphviz::Node& f = *new Graphviz::Node(labelled("BCONST", "false"));
  return b ? t : f;
}

std::vector<Graphviz::Node> nodes(const std::vector<DAE::Exp>& l) {
  std::vector<Graphviz::Node> out;
  out.reserve(l.size());
  // A failing element comes back as the unknown leaf and not as a failure, so the result has as
  // many nodes as l, in the same order.
  for (const auto& x : l) out.push_back(dumpExpGraphviz(x));
  return out;
}

// A failure here concerns the node's own row, such as its symbol, label or subscript. Failures in
// the children are already caught in dumpExpGraphviz and turned into unknown leaves.
Graphviz::Node graphvizCase(const DAE::Exp& e) {
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, ICONST>(): return labelled("ICONST", intString(e.as<ICONST>().value));
    case ctorIndex<DAE::Exp, RCONST>(): return labelled("RCONST", realString(e.as<RCONST>().value));
    case ctorIndex<DAE::Exp, SCONST>(): return labelled("SCONST", "\"" + e.as<SCONST>().value + "\"");
    case ctorIndex<DAE::Exp, BCONST>(): return boolNode(e.as<BCONST>().value);
    case ctorIndex<DAE::Exp, CREF>(): return labelled("CREF", printComponentRefStr(e.as<CREF>().componentRef));
    case ctorIndex<DAE::Exp, BINARY>(): {
      const BINARY& b = e.as<BINARY>();
      // The symbol is fetched before the operands are walked, so an operator without one fails at
      // once. The type is not part of the label, unlike in the text dump.
      std::string sym = binopSymbol(b.op);
      return labelled("BINARY", sym, {dumpExpGraphviz(b.left), dumpExpGraphviz(b.right)});
    }
    case ctorIndex<DAE::Exp, UNARY>(): {
      const UNARY& u = e.as<UNARY>();
      std::string sym = unaryopSymbol(u.op);
      return labelled("UNARY", sym, {dumpExpGraphviz(u.operand)});
    }
    case ctorIndex<DAE::Exp, LBINARY>(): {
      const LBINARY& b = e.as<LBINARY>();
      std::string sym = lbinopSymbol(b.op);
      return labelled("LBINARY", sym, {dumpExpGraphviz(b.left), dumpExpGraphviz(b.right)});
    }
    case ctorIndex<DAE::Exp, LUNARY>(): {
      const LUNARY& u = e.as<LUNARY>();
      std::string sym = lunaryopSymbol(u.op);
      return labelled("LUNARY", sym, {dumpExpGraphviz(u.operand)});
    }
    case ctorIndex<DAE::Exp, RELATION>(): {
      const RELATION& r = e.as<RELATION>();
      std::string sym = relopSymbol(r.op);
      return labelled("RELATION", sym, {dumpExpGraphviz(r.left), dumpExpGraphviz(r.right)});
    }
    case ctorIndex<DAE::Exp, IFEXP>(): {
      const IFEXP& i = e.as<IFEXP>();
      return plain("IFEXP", {dumpExpGraphviz(i.condition), dumpExpGraphviz(i.thenBranch),
                             dumpExpGraphviz(i.elseBranch)});
    }
    case ctorIndex<DAE::Exp, CALL>(): {
      const CALL& c = e.as<CALL>();
      return labelled("CALL", Absyn::pathString(c.path), nodes(c.arguments));
    }
    case ctorIndex<DAE::Exp, PARTEVALFUNCTION>(): {
      const PARTEVALFUNCTION& c = e.as<PARTEVALFUNCTION>();
      return labelled("PARTEVALFUNCTION", Absyn::pathString(c.path), nodes(c.arguments));
    }
    case ctorIndex<DAE::Exp, ARRAY>(): return plain("ARRAY", nodes(e.as<ARRAY>().elements));
    case ctorIndex<DAE::Exp, MATRIX>():
      // As in the text dump, the matrix is one leaf with all rows in its label; the elements do
      // not become nodes.
      return labelled("MATRIX", "{{" + printListStr(e.as<MATRIX>().rows, printRowStr, "},{") + "}}");
    case ctorIndex<DAE::Exp, RANGE>(): {
      const RANGE& r = e.as<RANGE>();
      Graphviz::Node start = dumpExpGraphviz(r.start);
      // The shared colon leaf is copied here, because middle is a node of its own that is moved
      // into the list below.
      Graphviz::Node middle = r.step ? dumpExpGraphviz(*r.step) : colonNode();
      return plain("RANGE", {std::move(start), std::move(middle), dumpExpGraphviz(r.stop)});
    }
    case ctorIndex<DAE::Exp, TUPLE>(): return plain("TUPLE", nodes(e.as<TUPLE>().elements));
    case ctorIndex<DAE::Exp, CAST>(): {
      const CAST& c = e.as<CAST>();
      return labelled("CAST", typeString(c.type), {dumpExpGraphviz(c.operand)});
    }
    case ctorIndex<DAE::Exp, ASUB>(): {
      const ASUB& a = e.as<ASUB>();
      // The same limit as in the text dump: exactly one subscript, and it must be an integer
      // constant.
      if (a.subscripts.size() != 1) fail();
      const ICONST& i = a.subscripts[0].as<ICONST>();
      return labelled("ASUB", "[" + intString(i.value) + "]", {dumpExpGraphviz(a.array)});
    }
    case ctorIndex<DAE::Exp, SIZE>(): {
      const SIZE& z = e.as<SIZE>();
      std::vector<Graphviz::Node> kids{dumpExpGraphviz(z.array)};
      if (z.dimension) kids.push_back(dumpExpGraphviz(*z.dimension));
      return plain("SIZE", std::move(kids));
    }
    case ctorIndex<DAE::Exp, REDUCTION>(): {
      const REDUCTION& r = e.as<REDUCTION>();
      return labelled("REDUCTION", Absyn::pathString(r.path), {dumpExpGraphviz(r.body), dumpExpGraphviz(r.range)});
    }
    case ctorIndex<DAE::Exp, END>(): return endNode();
    // Kinds without a case become the unknown leaf through the catch in dumpExpGraphviz.
    default: fail();
  }
}

}  // namespace

// The level is the starting depth: 0 puts the root at the margin, 1 indents the whole tree by one
// step.
std::string dumpExpStr(const DAE::Exp& e, long level) {
  std::string s;
  dumpTo(s, e, level);
  return s;
}

void dumpExp(const DAE::Exp& e) {
  print(dumpExpStr(e, 0));
  print("--------------------\n");
}

// No line end is added after the title, so without one of its own the root's line continues it. An
// empty line follows the tree in place of the dashes of dumpExp.
void dumpExpWithTitle(const std::string& title, const DAE::Exp& e) {
  print(title);
  print(dumpExpStr(e, 0));
  print("\n");
}

// The entry point and also the recursion step for each child, so one bad node does not spoil the
// rest of the graph. Only Failure is caught; other exceptions pass through.
Graphviz::Node dumpExpGraphviz(const DAE::Exp& e) {
  RuntimeOptions::enter("Exp.dumpExpGraphviz");
  try {
    return graphvizCase(e);
  } catch (const Failure&) {
  }
  return unknownNode();
}

}  // namespace Exp
