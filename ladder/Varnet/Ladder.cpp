// The ladder reader: scans the ladder file and builds the rung list, each
// rung with its binary tree and its coils and jumps.
#include "ladder/Varnet.hpp"

namespace Varnet {

namespace {

constexpr int kNoMarker = -100;

// "HL", "LL", ... as a list for a message.
std::string quotedList(const KeywordTable& names) {
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) list += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
  return list;
}

// A contact or coil of a type outside its table would be dropped by the
// generator, so the rung would act as if it were not there: it is refused.
void refuseUnknownType(const char* element, const std::string& variable, const std::string& type,
                       const RungList& rungs, const KeywordTable& names) {
  reportError(-29, std::string("The ") + element + " \"" + variable + "\" in " + rungText(rungs.size() - 1, rungs.back().label) +
                       " has the type \"" + type + "\", which is unknown.\nThe " + element + " types are " +
                       quotedList(names) + ".\n");
}

// The labels the program defines itself: the loop's and the generated ones.
bool isGeneratedLabel(const std::string& label) { return label == "_Forever" || isNumberedLabel(label, "_J"); }

// Every jump goes to the label of a rung.
void checkJumpTargets(const RungList& rungs, const std::unordered_map<std::string, size_t>& labels) {
  for (size_t r = 0; r < rungs.size(); ++r) {
    const RungRecord& rung = rungs[r];
    for (size_t i = 0; i < rung.outputKinds.size() && rung.outputKinds[i] != -1; ++i)
      if (rung.outputKinds[i] == Jump && !labels.count(rung.outputNames[i]))
        reportError(-29, "The jump in " + rungText(r, rung.label) + " goes to the label \"" + rung.outputNames[i] +
                             "\", which no rung has.\n");
  }
}

// The reader's place in the file while it builds one rung.
struct LadderReader {
  explicit LadderReader(const std::string& p, std::string text) : path(p), in(std::move(text)) {}

  std::string value() {
    std::string v = readValue(in);
    if (in.ended()) reportError(-24, path);
    return v;
  }
  // Names, labels and types hold at most 16 characters.
  static const std::string& bounded(const std::string& text) {
    if (text.size() > kNameLength) reportError(-28, text);
    return text;
  }
  // Elements of the logic stand inside a rung, before its queue.
  void inLogic(const char* element) const {
    if (!inRung || afterQueue || cursor == kNone) reportError(-28, element);
  }

  const std::string& path;
  Scanner in;
  RungList rungs;
  ParseTree parse;
  int cursor = kNone;
  int slot = 0;
  int depth = -1;
  std::vector<int> markers = std::vector<int>(kMaxParallelDepth, kNoMarker);
  bool afterParallel = false;
  bool inRung = false;
  bool afterQueue = false;
  // The rung of each label read so far.
  std::unordered_map<std::string, size_t> labels;
};

}  // namespace

RungList readLadder() {
  State& s = state();
  const std::string& path = s.settings.sourceName;
  std::string text;
  if (s.sourceRead)
    text = std::move(s.sourceText);
  else if (!readWholeFile(path, text))
    reportError(-3, path);
  LadderReader r(path, std::move(text));
  while (true) {
    int tag = scanTag(r.in, elementNames());
    if (tag < 0) reportError(-24, path);
    if (tag == EndLadderDiagram) {
      checkJumpTargets(r.rungs, r.labels);
      break;
    }
    // A tag right after a parallel's start tag fixes where its first branch ends.
    if (r.afterParallel) {
      int marker = kNoMarker;
      if (tag == Contact) marker = Contact;
      else if (tag == FunctionBlock) marker = EndFunctionBlock;
      else if (tag == Series) marker = EndSeries;
      else if (tag == Parallel) marker = EndParallel;
      r.markers[r.depth] = marker;
    }
    r.afterParallel = false;
    switch (tag) {
      case Rung: {
        std::string label = LadderReader::bounded(r.value());
        r.parse.clear();
        r.cursor = r.parse.newParseNode(kNone);
        // Jumps go to a label: two rungs of one label would send them all to
        // the first, a rung of a label the program defines itself would
        // define it twice, and a label that the LASM program reads as
        // something else (a comment, two words) would define none.
        if (!label.empty()) {
          if (isGeneratedLabel(label))
            reportError(-29, "The label \"" + label + "\" of rung " + std::to_string(r.rungs.size()) +
                                 " is one the converter gives to its own lines: a rung label can't be \"_Forever\" "
                                 "or \"_J\" followed by a number without a leading zero.\n");
          if (!isLasmLabelText(label))
            reportError(-29, "The label \"" + label + "\" of rung " + std::to_string(r.rungs.size()) +
                                 " can't be written as a LASM label: a rung label can't hold blanks, control "
                                 "characters, \";\", \":\" or \",\".\n");
          auto seen = r.labels.emplace(label, r.rungs.size());
          if (!seen.second)
            reportError(-29, "The label \"" + label + "\" is given to rung " + std::to_string(seen.first->second) +
                                 " and to rung " + std::to_string(r.rungs.size()) +
                                 ": the label of a rung must be unique.\n");
        }
        appendRung(r.rungs, label);
        r.depth = -1;
        r.slot = 0;
        r.inRung = true;
        r.afterQueue = false;
        break;
      }
      case Contact: {
        r.inLogic("contact");
        std::string type = LadderReader::bounded(r.value());
        std::string variable = LadderReader::bounded(r.value());
        r.cursor = r.parse.appendElement(r.cursor, Series);
        r.parse.setKind(r.cursor, Contact);
        int subtype = contactTypeIndex(type);
        if (subtype == (int)contactTypeNames().size()) refuseUnknownType("contact", variable, type, r.rungs, contactTypeNames());
        r.parse.setSubtype(r.cursor, subtype);
        r.parse.setName(r.cursor, variable, 0);
        break;
      }
      case FunctionBlock: {
        r.inLogic("functionBlock");
        std::string type = LadderReader::bounded(r.value());
        int block = blockIndex(type);
        if (block == (int)blockNames().size()) reportError(-22, type);
        r.slot = 0;
        r.cursor = r.parse.appendElement(r.cursor, Series);
        r.parse.setKind(r.cursor, FunctionBlock);
        r.parse.setSubtype(r.cursor, block);
        break;
      }
      case Inputs:
      case Outputs:
        ++r.slot;
        break;
      case Connection: {
        r.value();  // the connection's name is not used
        std::string variable = LadderReader::bounded(r.value());
        r.inLogic("connection");
        if (r.slot >= kNameSlots) reportError(-28, "connection");
        r.parse.setName(r.cursor, variable, r.slot);
        ++r.slot;
        break;
      }
      case Parallel: {
        r.inLogic("parallel");
        if (r.depth + 1 >= kMaxParallelDepth) reportError(-28, "parallel");
        int n = r.parse.appendElement(r.cursor, Series);
        r.parse.setKind(n, Parallel);
        r.parse.openBranches(n);
        r.cursor = r.parse.firstOf(n);
        ++r.depth;
        r.afterParallel = true;
        break;
      }
      case EndParallel: {
        int p = r.cursor == kNone ? kNone : r.parse.climbTo(r.cursor, Parallel);
        if (p == kNone || r.depth < 0) reportError(-28, "parallel");
        r.cursor = p;
        --r.depth;
        break;
      }
      case Queue: {
        r.inLogic("queue");
        int root = r.parse.climbTo(r.cursor, Queue);
        setRungTree(r.rungs, toBinaryTree(r.parse, root));
        r.slot = 0;
        r.afterQueue = true;
        r.cursor = kNone;
        break;
      }
      case Coil: {
        if (r.rungs.empty()) reportError(-28, "coil");
        std::string type = LadderReader::bounded(r.value());
        std::string variable = LadderReader::bounded(r.value());
        int subtype = coilTypeIndex(type);
        if (subtype == (int)coilTypeNames().size()) refuseUnknownType("coil", variable, type, r.rungs, coilTypeNames());
        if (r.slot >= kRungOutputs) reportError(-28, "coil");
        setRungOutput(r.rungs, Coil, subtype, variable.empty() ? kEmptyVariable : variable, r.slot);
        ++r.slot;
        break;
      }
      case Jump: {
        if (r.rungs.empty()) reportError(-28, "jump");
        std::string label = LadderReader::bounded(r.value());
        if (r.slot >= kRungOutputs) reportError(-28, "jump");
        setRungOutput(r.rungs, Jump, -1, label, r.slot);
        ++r.slot;
        break;
      }
      case EndRung:
        r.cursor = kNone;
        r.inRung = false;
        break;
      default:
        break;
    }
    // The end of a parallel's first branch: the rest goes to its second branch.
    if (r.depth >= 0 && tag == r.markers[r.depth]) {
      int p = r.cursor == kNone ? kNone : r.parse.climbTo(r.cursor, Parallel);
      if (p == kNone) reportError(-28, "parallel");
      r.cursor = r.parse.appendElement(r.parse.enterSecond(p), Parallel);
      r.markers[r.depth] = kNoMarker;
    }
  }
  return std::move(r.rungs);
}

}  // namespace Varnet
