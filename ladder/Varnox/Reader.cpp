// The ladder file reader: rungs, contacts, coils, jumps, series and
// parallel groups, function blocks handed to the optimiser, and the rung
// listing of the trace file.
#include "ladder/Varnox.hpp"

#include <unordered_set>

namespace Varnox {

using Varnet::kNone;

namespace {

// Climbs from the cursor to the root first, so the trace shows the complete tree and not just the
// part below the last element.
void traceWhole(const ParseTree& t, int cursor) {
  traceTree(t, rootOf(t, cursor));
}

// One side of a node's blank padding of depth d in the rung listing: the
// 2^d - 1 empty nodes there write one blank each. Long runs go out in
// pieces, so the listing is never held whole.
void blanks(std::string& out, int depth) {
  if (depth <= 0) return;
  constexpr size_t kPiece = 1 << 16;
  // A depth of 3 gives 7 blanks. Shifting a 64-bit value by 64 or more is undefined, so such
  // depths take the largest count instead.
  unsigned long long count = depth >= 64 ? ~0ULL : (1ULL << depth) - 1;
  while (count > 0) {
    size_t n = count < kPiece ? (size_t)count : kPiece;
    out.append(n, ' ');
    count -= n;
    // The flush sends whatever the caller had already put in out, ahead of the blanks, so the
    // order of the listing is kept. The caller must trace the remainder itself.
    if (out.size() >= kPiece) {
      trace(out);
      out.clear();
    }
  }
}

// The labels the program defines itself: the loop's and the generated
// families "_J", "_JN", "_JE" and "_JM" followed by a number.
bool isGeneratedLabel(const std::string& label) {
  if (label == "_Forever") return true;
  for (const char* prefix : {"_J", "_JN", "_JE", "_JM"})
    if (Varnet::isNumberedLabel(label, prefix)) return true;
  return false;
}

// Every jump goes to the label of a rung.
void checkJumpTargets(const RungList& rungs, const std::unordered_set<std::string>& labels) {
  for (const Varnet::RungRecord& rung : rungs)
    for (int i = 0; i < kRungOutputs && rung.outputKinds[i] != -1; ++i)
      if (rung.outputKinds[i] == Varnet::Jump && !labels.count(rung.outputNames[i]))
        reportOptimisedError(-47, rung.outputNames[i]);
}

}  // namespace

// Reads tag by tag and builds one parse tree per rung, which becomes a binary tree at Queue.
// Outputs are stored in the newest rung. Structure errors are reported as -38.
RungList readLadder() {
  State& s = state();
  const std::string& path = s.settings.sourceName;
  Varnet::State& v = Varnet::state();
  std::string text;
  if (v.sourceRead)
    text = std::move(v.sourceText);
  else if (!Varnet::readWholeFile(path, text))
    reportOptimisedError(-8, path);
  tracef("\nFile Brisant04 \"%s\"\n\n", path.c_str());
  Varnet::Scanner in(std::move(text));
  RungList rungs;
  ParseTree t;
  // The node after which the next element is attached. It is kNone outside a rung's logic, and
  // needCursor turns an element found there into an error.
  int cursor = kNone;
  // Serves two counts: the connections of the current function block and the outputs of the
  // current rung. It is set to 0 where each count begins, at FunctionBlock and at Queue.
  int slot = 0;
  int depth = 0;
  std::unordered_set<std::string> labels;
  // Progress through the first branch of the parallel group at each depth: -1 nothing read yet,
  // above 0 the number of open series, -2 just completed, -3 second branch entered. Depth 0 has no
  // group and its entry is not used.
  std::vector<int> firstBranch(1, -1);
  auto level = [&]() -> int& {
    // Growing the vector can move its elements, so a returned reference is to be used at once and
    // not kept across a change of depth.
    if ((size_t)depth >= firstBranch.size()) firstBranch.resize(depth + 1, -1);
    return firstBranch[depth];
  };
  auto needCursor = [&] {
    if (cursor == kNone) reportOptimisedError(-38);
  };
  while (true) {
    std::string name;
    int tag = scanLadderTag(in, &name);
    if (tag < 0) reportOptimisedError(-38);  // the file ends before its closing tag
    tracef("\n-->>Element: %s.", name.c_str());
    if (tag == Varnet::EndLadderDiagram) {
      if (rungs.empty()) reportOptimisedError(-27);
      checkJumpTargets(rungs, labels);
      break;
    }
    switch (tag) {
      case Varnet::Rung: {
        std::string label = Varnox::readValue(in);
        if (label == kEndMarker) reportOptimisedError(-20, "");
        if (label.size() > Varnet::kNameLength) reportOptimisedError(-39, label);
        t.clear();
        // Every rung starts from a "TRUE" contact. It gives the first real element something to be
        // joined to in series, and a rung without contacts is then simply true.
        cursor = t.newParseNode(kNone);
        t.setKind(cursor, Varnet::Contact);
        t.setSubtype(cursor, 0);
        t.setName(cursor, "TRUE", 0);
        Varnet::appendRung(rungs, label, kRungOutputs);
        // A label the program defines itself would be defined twice.
        if (label == "task0" || isGeneratedLabel(label)) reportOptimisedError(-20, label);
        // One the LASM program would read as something else (a comment, two
        // words) would define no label.
        if (!label.empty() && !Varnet::isLasmLabelText(label)) reportOptimisedError(-49, label);
        // Empty labels are stored too, so that an index into rungLabels equals the rung number.
        s.rungLabels.push_back(label);
        // Jumps go to a label: two rungs of one label would send them all to the first.
        if (!label.empty() && !labels.insert(label).second) reportOptimisedError(-46, label);
        break;
      }
      case Varnet::EndRung: cursor = kNone; break;
      case Varnet::Queue: {
        needCursor();
        int root = rootOf(t, cursor);
        // The uses are collected from the parse tree while it is complete, before the rung
        // receives its binary form.
        registerRecycleUses(t, root);
        Varnet::setRungTree(rungs, Varnet::toBinaryTree(t, root, false));
        cursor = kNone;  // the rung's logic is complete: elements after it are -38
        slot = 0;
        break;
      }
      case Varnet::Contact: {
        needCursor();
        // appendAfter yields the place for the new element in series with the previous one; kind,
        // subtype and name are filled in afterwards.
        cursor = appendAfter(t, cursor, Varnet::Series);
        t.setKind(cursor, Varnet::Contact);
        std::string type = Varnox::readValue(in);
        if (type == kEndMarker) reportOptimisedError(-40, "");
        int subtype = Varnet::contactTypeIndex(type);
        // An index at or past the end of the name list means the type is unknown. Coils and
        // function blocks are checked the same way.
        if (subtype >= (int)Varnet::contactTypeNames().size()) reportOptimisedError(-33, type);
        t.setSubtype(cursor, subtype);
        std::string variable = Varnox::readValue(in);
        if (variable == kEndMarker) reportOptimisedError(-40, "");
        if (variable.size() > Varnet::kNameLength) reportOptimisedError(-40, variable);
        if (variable.empty()) reportOptimisedError(-11);
        t.setName(cursor, variable, 0);
        tracef("\n - Contact Type = %s. Variable = %s. Contact type:%s, named %s.", type.c_str(), variable.c_str(),
               type.c_str(), variable.c_str());
        trace("\nAlbero dopo l'inserimento del contatto:\n");
        traceWhole(t, cursor);
        trace("\n");
        // A contact standing alone is the entire first branch. Inside a series the level is above
        // 0, and EndSeries completes the branch instead.
        if (depth >= 1 && level() == -1) level() = -2;
        break;
      }
      case Varnet::Coil: {
        if (rungs.empty()) reportOptimisedError(-38);
        std::string type = Varnox::readValue(in);
        if (type == kEndMarker) reportOptimisedError(-42, "");
        std::string variable = Varnox::readValue(in);
        if (variable == kEndMarker) reportOptimisedError(-42, "");
        // A coil may have no variable, unlike a contact. The placeholder keeps its slot occupied,
        // since printRungs takes an empty name as the end of the outputs, while writeRungs skips
        // the placeholder.
        if (variable.empty()) variable = Varnet::kEmptyVariable;
        int subtype = Varnet::coilTypeIndex(type);
        if (subtype >= (int)Varnet::coilTypeNames().size()) reportOptimisedError(-34, type);
        if (slot >= kRungOutputs) reportOptimisedError(-38);
        Varnet::setRungOutput(rungs, Varnet::Coil, subtype, variable, slot++);
        tracef("\n - Coil Type = %s. Variable = %s.", type.c_str(), variable.c_str());
        break;
      }
      case Varnet::FunctionBlock: {
        needCursor();
        slot = 0;
        trace(" ");
        cursor = appendAfter(t, cursor, Varnet::Series);
        trace("L'albero pre-potatura e':\n\n");
        traceWhole(t, cursor);
        trace("\n");
        trace("\nFunction Block:    \n");
        trace(" Type = ");
        std::string type = Varnox::readValue(in);
        if (type == kEndMarker) reportOptimisedError(-25, "");
        tracef("%s.\n", type.c_str());
        int block = Varnet::blockIndex(type);
        if (block >= (int)Varnet::blockNames().size()) reportOptimisedError(-25, type);
        // The node just appended is marked only to show where the block belongs. The tree is
        // pruned around it, and the block itself goes into a new node beside the one pruneTree
        // returns, which becomes the cursor.
        t.setName(cursor, "ACTUAL", 7);
        tracef("FB -> %s\n", type.c_str());
        int above = pruneTree(t, cursor);
        trace("\nStampa dell'albero potato:");
        traceWhole(t, above);
        trace("\n");
        cursor = insertBeside(t, above);
        t.setKind(cursor, Varnet::FunctionBlock);
        t.setSubtype(cursor, block);
        trace("\nStampa dell'albero dopo l'iserimento del FB:\n");
        traceWhole(t, cursor);
        trace("\n\n");
        // Stays set until a parallel group opens or its second branch is entered; both clear it.
        s.afterFunctionBlock = true;
        trace("\nCONNECTIONS:     \n");
        break;
      }
      case Varnet::Connection: {
        needCursor();
        std::string pin = Varnox::readValue(in);
        if (pin == kEndMarker) reportOptimisedError(-43, "");
        std::string variable = Varnox::readValue(in);
        if (variable == kEndMarker) reportOptimisedError(-43, "");
        tracef(" Name = %s,  Variable = %s.\n", pin.c_str(), variable.c_str());
        if (variable.size() > Varnet::kNameLength) reportOptimisedError(-43, variable);
        const ParseNode& block = t.at(cursor);
        bool timer = block.kind == Varnet::FunctionBlock && (block.subtype == 23 || block.subtype == 24);
        std::string blockName =
            block.kind == Varnet::FunctionBlock && block.subtype >= 0 && block.subtype < 25 ? Varnet::blockNames()[block.subtype] : "";
        // Only block types 23 and 24 may leave a connection empty, and only their second one (slot
        // 1).
        if (variable.empty() && !(timer && slot == 1)) reportOptimisedError(-29, blockName);
        if (slot >= Varnet::kNameSlots) reportOptimisedError(-38);
        // Connections are stored by their order in the file. The pin name goes to the trace and
        // does not choose the slot.
        t.setName(cursor, variable, slot++);
        break;
      }
      case Varnet::EndFunctionBlock: {
        needCursor();
        {
          // A connection left out would be read as 0, or written into
          // whatever variable comes first: refused as an empty one is.
          const ParseNode& block = t.at(cursor);
          if (block.kind == Varnet::FunctionBlock && slot < connectionsNeeded(block.subtype))
            reportOptimisedError(-29, Varnet::blockNames()[block.subtype]);
        }
        if (depth >= 1 && level() == -1) level() = -2;
        trace("\nFunction Block Parameter inserted:");
        for (int i = 0; i < Varnet::kNameSlots; ++i)
          tracef("\nParameter :%s inserted:%d.", t.at(cursor).names[i].c_str(), i);
        break;
      }
      case Varnet::Series:
        if (depth >= 1) {
          int& st = level();
          // Counts nested series so that only the outermost end completes the branch: two openings
          // and two ends take the level from -1 through 1, 2 and 1 to 0, which EndSeries turns
          // into -2. In the second branch the level is -3 and stays so.
          if (st == -1) st = 1;
          else if (st > 0) ++st;
        }
        break;
      case Varnet::EndSeries:
        if (depth >= 1) {
          int& st = level();
          if (st > 0 && --st == 0) st = -2;
        }
        break;
      case Varnet::Parallel: {
        needCursor();
        cursor = appendAfter(t, cursor, Varnet::Series);
        t.setKind(cursor, Varnet::Parallel);
        t.openBranches(cursor);
        cursor = enterFirst(t, cursor);
        ++depth;
        level() = -1;
        // Only an outermost group clears the recycling roots; nested groups go on with those of
        // the group around them. The test must precede the increment.
        if (s.parallelDepth == 0) {
          s.enRoot = kNone;
          s.recycleTree = kNone;
        }
        ++s.parallelDepth;
        s.afterFunctionBlock = false;
        break;
      }
      case Varnet::EndParallel: {
        needCursor();
        // Climbs to the innermost enclosing group. With the cursor on that node, the next element
        // is joined after the whole group and not inside its last branch.
        int p = depth >= 1 ? t.climbTo(cursor, Varnet::Parallel) : kNone;
        if (p == kNone) reportOptimisedError(-38);
        cursor = p;
        level() = -1;
        --depth;
        --s.parallelDepth;
        break;
      }
      case Varnet::Jump: {
        if (rungs.empty()) reportOptimisedError(-38);
        std::string label = Varnox::readValue(in);
        trace("\nJUMP:    ");
        tracef("\n Label = %s.\n", label.c_str());
        if (label == kEndMarker) reportOptimisedError(-44, "");
        if (label.empty()) reportOptimisedError(-35);
        if (label.size() > Varnet::kNameLength) reportOptimisedError(-44, label);
        if (slot >= kRungOutputs) reportOptimisedError(-38);
        // Jumps share the slot count with coils, and their type of -1 tells them apart in the
        // loops that read coil types. The target is checked at the end of the file.
        Varnet::setRungOutput(rungs, Varnet::Jump, -1, label, slot++);
        break;
      }
      default: break;
    }
    // Placed after the switch because a contact, a function block or the end of a series can
    // complete the first branch. Setting -3 first makes the move to the second branch happen once
    // per group.
    if (depth >= 1 && level() == -2 && cursor != kNone) {
      level() = -3;
      int p = t.climbTo(cursor, Varnet::Parallel);
      if (p == kNone) reportOptimisedError(-38);
      cursor = appendAfter(t, enterSecondAlways(t, p), Varnet::Parallel);
      s.afterFunctionBlock = false;
    }
  }
  return rungs;
}

// Prints the outputs of each rung, then its logic from left to right. writeRungs frees the trees,
// so a listing that should show the logic has to be made before it.
void printRungs(const RungList& rungs) {
  static const char* coilTags[] = {"", "N", "P", "N", "S", "R"};
  for (size_t r = 0; r < rungs.size(); ++r) {
    const Varnet::RungRecord& rung = rungs[r];
    tracef("\nRUNG %d", (int)r);
    if (!rung.label.empty()) tracef("\nLabel : %s", rung.label.c_str());
    trace("\n\n");
    // Unused output slots have an empty name, which ends the list.
    for (int i = 0; i < kRungOutputs && !rung.outputNames[i].empty(); ++i) {
      trace("< ");
      int type = rung.outputTypes[i];
      if (rung.outputKinds[i] == Varnet::Coil && type >= 1 && type <= 5) tracef("[%s] ", coilTags[type]);
      if (rung.outputKinds[i] == Varnet::Jump) tracef("jump %s ", rung.label.c_str());
      const std::string& name = rung.outputNames[i];
      tracef("%s >", name == Varnet::kEmptyVariable ? "" : name.c_str());
      if (!rung.tree.empty()) trace(" = ");
    }
    // The tree in order.
    const RungTree& tree = rung.tree;
    if (!tree.empty()) {
      std::string out;
      struct Item {
        int n;
        int step;
      };
      // Filler nodes have kind -1. They add blanks to the layout but must not be put in
      // parentheses.
      auto present = [&](int n) { return n != kNone && tree.at(n).kind != -1; };
      // An explicit stack replaces recursion, so a deep tree cannot exhaust the call stack. Step 0
      // goes to the left child, step 1 prints the node and goes right, step 2 closes the
      // parenthesis.
      std::vector<Item> todo{{tree.root, 0}};
      while (!todo.empty()) {
        Item& it = todo.back();
        if (it.n == kNone) {
          todo.pop_back();
          continue;
        }
        const RungNode& node = tree.at(it.n);
        if (it.step == 0) {
          // The step is advanced before the push, because push_back may move the items and leave
          // the reference it dangling.
          it.step = 1;
          if (present(node.left)) out += "(";
          todo.push_back({node.left, 0});
        } else if (it.step == 1) {
          it.step = 2;
          blanks(out, node.pad);
          if (node.kind == Varnet::Contact) {
            static const char* tags[] = {"", "N", "P", "N"};
            if (node.subtype >= 1 && node.subtype <= 3)
              out += Varnet::format("[%s] %s", tags[node.subtype], node.names[0].c_str());
            else
              out += node.names[0];
          } else if (node.kind == Varnet::FunctionBlock) {
            out += "[" + (node.subtype >= 0 && node.subtype < 25 ? Varnet::blockNames()[node.subtype] : std::string()) + "] )";
          } else if (node.kind == Varnet::Series || node.kind == Varnet::Parallel) {
            out += " " + ladderElements()[node.kind] + " ";
          }
          out += " ";
          // The same padding on both sides keeps the node centred over its subtree.
          blanks(out, node.pad);
          todo.push_back({node.right, 0});
        } else {
          if (present(node.right)) out += ")";
          todo.pop_back();
        }
      }
      trace(out);
    }
    trace("\n");
  }
}

}  // namespace Varnox
