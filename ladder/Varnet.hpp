// The standard ladder-to-LASM converter `varnet_04`, and the front it shares
// with the optimising converter: command line and usage text, the brick
// types table, the LASM header, the error framing, the tag scanner and value
// reader, and the rung trees.
//
// The converter is a program of its own: this library links only the
// standard library. One conversion's tables and counters live in one `State`
// (state()), emptied by resetState() before each run.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Varnet {

// ---------------------------------------------------------------- text helpers

// A decimal integer as the C library reads one: leading blanks, an optional
// sign, digits. Reads into 64 bits and saturates. `any` tells whether a digit
// was seen; `pos` moves past what was read.
long readDecimal(std::string_view text, size_t& pos, bool& any);
// The same on a whole text; 0 when it holds no number.
long decimalValue(std::string_view text);
// printf into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The vertical border of the comment boxes, the byte 0xA6.
inline constexpr char kBar = '\xA6';
// A box line: `text` (beginning with "\n;"), blanks up to column 80, the
// closing border. A text longer than the box gets no blanks.
std::string boxLine(std::string_view text);
// "\n;+", 77 dashes, "+" (and "\n" when `closing`).
std::string boxBorder(bool closing);

// ---------------------------------------------------------------- brick types

struct BrickType {
  std::string name = "RCX 1.0";
  long spareA = 5;
  long spareB = 8;
  long variableLimit = 32;
  long inputCount = 3;
  long outputCount = 3;
  long timerCount = 4;
  long timerUnit = 100;  // milliseconds per timer tick
};

// Selects the record whose key equals `brickArgument` from the text of a
// brick table (the first record when none does; the defaults when the
// argument is empty).
BrickType parseBrickTypes(std::string_view text, const std::string& brickArgument);
// The same on the file at `path`; a missing file gives the defaults.
BrickType readBrickTypes(const std::string& path, const std::string& brickArgument);

// ---------------------------------------------------------------- command line

// What differs between the two converters' fronts.
struct FrontText {
  std::string program;  // "varnet_04"
  std::string title;    // first piece of the usage text
};
const FrontText& varnetFront();

struct CommandLine {
  bool usage = false;  // wrong argument count: print the usage text
  std::string source;
  std::string destination;
  std::string brick;  // the brick argument, "" when none
  bool plcSimulation = true;
  bool brickLimits = true;
  bool multiStep = true;
  bool variablesFile = false;
  bool errorFile = false;
};

// `args` holds the program path first, as the C runtime passes it.
CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText(const FrontText& front);
// The name up to its extension: the last "." after the last "/" (the whole
// name when there is none).
std::string baseName(const std::string& name);
std::string defaultDestination(const std::string& source);
// The part of a path after its last "/".
std::string fileNamePart(const std::string& path);
// The folder of a path up to and including its last "/" ("" when none).
std::string folderPart(const std::string& path);
// The running program's folder (with its final "/"), from /proc/self/exe,
// else from `argv0`.
std::string programFolder(const std::string& argv0);

// ---------------------------------------------------------------- settings

struct ConversionSettings {
  bool plcSimulation = true;
  bool brickLimits = true;
  bool multiStep = true;
  bool variablesFile = false;
  bool errorFile = false;
  std::string sourceName;
  std::string destinationName;
  BrickType brick;
};

// ---------------------------------------------------------------- files

// An output file written through a buffer. The text goes to a new file
// beside the target (made with O_EXCL|O_NOFOLLOW, so no link is followed),
// which replaces the target's entry (a link itself, never its target) only
// once the whole text is written, flushed to the disk and closed; until
// then, and whenever a write fails, the target stays as it was and the new
// file is removed. A memory file (for tests) only collects its text.
class OutFile {
 public:
  OutFile() = default;
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  ~OutFile();
  // False when the path is empty or a folder, or no file can be made
  // beside it.
  bool create(const std::string& path);
  void openMemory();
  bool isOpen() const { return fd_ >= 0 || memory_; }
  void write(std::string_view text);
  void print(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  // Flushes, closes and puts the file in the target's place; false when a
  // write, the close or the replacement failed (the target then stays).
  bool close();
  // Closes and removes the new file: the target stays as it was.
  void discard();
  // True when the last close of a file failed, so that its target was
  // left as it was before the run.
  bool lostWrite() const { return lost_; }
  // The collected text of a memory file.
  const std::string& text() const { return buffer_; }

 private:
  void flush();
  int fd_ = -1;
  bool memory_ = false;
  bool failed_ = false;
  bool lost_ = false;
  std::string target_;
  std::string temporary_;
  std::string buffer_;
};

// The whole content of a file; false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& out);
// Removes the entry of that name (a link itself, never its target); true
// when nothing of that name is left.
bool removeEntry(const std::string& path);
// Whether two names denote one file: the same device and inode when both
// exist, else the same text.
bool sameFile(const std::string& a, const std::string& b);

// ---------------------------------------------------------------- errors

// Thrown by reportError once the message is composed; the program entry
// catches it, removes the run's outputs and delivers the message.
struct ConversionStop {
  std::string message;
};

// The word that names the editor's projects in the messages.
struct ReportStyle {
  std::string projectWord = "Ladder";
  // The error file is named after the destination up to its first "."
  // (else up to its extension).
  bool errorFileFromFirstDot = false;
};

// The text of an error code, without the framing.
std::string errorText(int code, const std::string& detail, const BrickType& brick,
                      const ReportStyle& style);
// "Error occurred from file \"<source>\".\n\n" and the text.
std::string errorMessage(const std::string& source, const std::string& text);
// The list of the 25 block names that error -22 shows.
std::string blockList();
// Ends the conversion with that error (never returns).
[[noreturn]] void reportError(int code, const std::string& detail = "");
// Removes the destination and variables file (never an input of the run,
// and only once the ladder file was read) and delivers the message to the
// console or to the error file.
void deliverReport(const ConversionStop& stop);

// ---------------------------------------------------------------- header

std::string banner();
// The header box (after the banner) of a LASM file. `algorithm` is
// "STANDARD" or "OPTIMIZED"; `date` the creation date text.
std::string headerBox(const ConversionSettings& settings, const std::string& algorithm,
                      const std::string& date);
// The local date and time as "Mon Nov 08 14:03:09 2004" (C locale).
std::string creationDate();

// ---------------------------------------------------------------- scanner

enum Element : int {
  LadderDiagram, EndLadderDiagram, Rung, EndRung, Body, EndBody, Queue, EndQueue, Empty,
  Contact, Coil, FunctionBlock, EndFunctionBlock, Inputs, EndInputs, Outputs, EndOutputs,
  Connection, Series, EndSeries, Parallel, EndParallel, Jump, Input, Output, Internal,
  Constant, Dictionary, EndDictionary, Connections, EndConnections, UnknownElement
};

using KeywordTable = std::vector<std::string>;
const KeywordTable& elementNames();
const KeywordTable& contactTypeNames();
const KeywordTable& coilTypeNames();
const KeywordTable& blockNames();
// Index of the first entry equal to `name`; the table size when none is.
int keywordIndex(const KeywordTable& table, std::string_view name);
inline int elementIndex(std::string_view n) { return keywordIndex(elementNames(), n); }
inline int contactTypeIndex(std::string_view n) { return keywordIndex(contactTypeNames(), n); }
inline int coilTypeIndex(std::string_view n) { return keywordIndex(coilTypeNames(), n); }
inline int blockIndex(std::string_view n) { return keywordIndex(blockNames(), n); }

// A file read as a stream of bytes.
class Scanner {
 public:
  explicit Scanner(std::string text) : text_(std::move(text)) {}
  int get() { return pos_ < text_.size() ? (unsigned char)text_[pos_++] : (ended_ = true, -1); }
  int peek() const { return pos_ < text_.size() ? (unsigned char)text_[pos_] : -1; }
  // Whether a read has met the end of the file.
  bool ended() const { return ended_; }

 private:
  std::string text_;
  size_t pos_ = 0;
  bool ended_ = false;
};

// Skips to the next element tag and gives its index in `table` (the table's
// size when it is not there; -1 when the file ends first). `name` receives
// the tag's name.
int scanTag(Scanner& in, const KeywordTable& table, std::string* name = nullptr);
// The next quoted value of the current tag, or "" when the tag ends first.
std::string readValue(Scanner& in);

// ---------------------------------------------------------------- trees

inline constexpr int kNone = -1;
inline constexpr int kNestedParallel = -Parallel;
inline constexpr int kNameSlots = 8;
// The name of a coil without a variable.
inline constexpr const char* kEmptyVariable = "################";

struct ParseNode {
  int kind = -1;
  int subtype = -1;
  std::array<std::string, kNameSlots> names;
  int branchState = 0;  // 0 first child, 1 second child, 2 chained OR node
  int first = kNone;
  int second = kNone;
  int parent = kNone;
  // Depth of the blank nodes that hang below this one without being stored:
  // with pad d > 0, `first` and `second` are kNone and stand for two fresh
  // empty nodes of pad d - 1. Copies of copies keep their empty leaves this
  // way instead of doubling them.
  int pad = 0;
};

// The parse tree of the rung being read: nodes are indices into `nodes`.
class ParseTree {
 public:
  int newParseNode(int parent);
  int appendElement(int cursor, int joinKind);
  int insertAbove(int node);
  int openBranches(int node);
  // kNone when no such node is above.
  int climbTo(int node, int kind);
  int enterSecond(int node);
  // at() stores the two children of a padded node before giving it out;
  // peek() gives the node as it is stored. References stay valid while
  // nodes are added.
  ParseNode& at(int node) {
    expand(node);
    return nodes_[node];
  }
  const ParseNode& at(int node) const {
    expand(node);
    return nodes_[node];
  }
  ParseNode& peek(int node) { return nodes_[node]; }
  const ParseNode& peek(int node) const { return nodes_[node]; }
  int parentOf(int node) const { return nodes_[node].parent; }
  int firstOf(int node) const { return at(node).first; }
  void setKind(int node, int kind) { nodes_[node].kind = kind; }
  void setSubtype(int node, int subtype) { nodes_[node].subtype = subtype; }
  void setName(int node, const std::string& text, int slot) { nodes_[node].names[slot] = text; }
  void clear() { nodes_.clear(); }
  size_t size() const { return nodes_.size(); }

 private:
  void expand(int node) const;
  // Storing a padded node's children changes no content: mutable.
  mutable std::deque<ParseNode> nodes_;
};

struct RungNode {
  int kind = -1;
  int subtype = -1;
  std::array<std::string, kNameSlots> names;
  int left = kNone;
  int right = kNone;
  // As ParseNode::pad: blank nodes below this one, not stored.
  int pad = 0;
};

// A rung's binary AND/OR tree; nodes are indices into `nodes`.
struct RungTree {
  std::vector<RungNode> nodes;
  int root = kNone;
  bool empty() const { return root == kNone; }
  const RungNode& at(int n) const { return nodes[n]; }
};

// Converts the parse tree below `root` into a binary tree and releases the
// parse tree. With `negateNestedOr`, an OR join directly below an OR join
// gets the kind -20.
RungTree toBinaryTree(ParseTree& parse, int root, bool negateNestedOr = true);
void freeRungTree(RungTree& tree);

inline constexpr int kRungOutputs = 6;

struct RungRecord {
  explicit RungRecord(std::string label, int outputSlots = kRungOutputs);
  std::string label;
  std::vector<int> outputKinds;  // Coil, Jump, -1 free
  std::vector<int> outputTypes;  // coil type index, -1 for a jump or a free slot
  std::vector<std::string> outputNames;
  RungTree tree;
};
using RungList = std::vector<RungRecord>;

void appendRung(RungList& rungs, const std::string& label, int outputSlots = kRungOutputs);
void setRungTree(RungList& rungs, RungTree tree);
void setRungOutput(RungList& rungs, int kind, int type, const std::string& name, int slot);
// A rung as messages name it: "rung 2 (label \"top\")" or "rung 2 (no label)".
std::string rungText(size_t index, const std::string& label);

// ---------------------------------------------------------------- reading

// Reads the ladder file (the text the driver read, else the file itself)
// and builds the rung list.
RungList readLadder();
// Whether a rung label reads back as itself in the LASM program, both where
// it is defined ("L:" alone at the start of a line) and where a jump names it
// ("jmpl L"): one word without blanks or control characters that holds none
// of ";" (a comment begins there), ":" (the definition ends at the first)
// and "," (the next operand begins).
bool isLasmLabelText(std::string_view label);
// Whether `label` is `prefix` followed by a number as the converters write
// their own labels ("%d" of a count from 0: no sign, no leading zero).
bool isNumberedLabel(std::string_view label, std::string_view prefix);
// The parts of the error report of a reader: the code raised at an early end
// of the file and its detail.
struct EndOfFile {
  int code;
  std::string detail;
};

// ---------------------------------------------------------------- dictionary

struct DictionaryEntry {
  std::string name;
  char type1 = 0;  // kind: I, O, X
  char type2 = 0;  // data type: B, I, R, T
  int type3 = 0;   // port (0-based) after binding, else '/'
  char type4 = 0;  // command letter kept
  long value = 0;
  long motorRange = -1;
  bool used = false;
};

struct ConstantEntry {
  std::string name;
  long value = -1;
};

inline constexpr int kTableSize = 256;
inline constexpr int kMaxParallelDepth = 128;
inline constexpr size_t kNameLength = 16;

void readDictionary(RungList& rungs);
// The three dictionary files in search order: the ladder's own, the shared
// one of its folder and the one of the folder above.
std::vector<std::string> dictionaryFiles(const std::string& ladder);
// The record parts of one dictionary file, for the reader and its tests.
void readDictionaryFile(const std::string& path, std::vector<DictionaryEntry>& entries);
// The duration of a timer value in milliseconds (saturating).
long durationMilliseconds(std::string_view text);
int findPort(const std::string& name);

int allocateVariable(const std::string& name);
// A scratch variable: made and freed at once.
int scratchVariable();
void releaseVariable(int number);
int variableIndex(const std::string& name);
int dictionaryIndex(const std::string& name);
int dictionaryField(const std::string& name, int field);
long constantValue(const std::string& name);
int pathIndex(const std::string& longName);
void clearPath(const std::string& longName);
std::string orGroupName();
std::string accumulatorName();
std::string shortOrGroupName(const std::string& longName);

// ---------------------------------------------------------------- generation

void markUsedVariables(const RungList& rungs);
void markTreeVariables(const RungTree& tree);
void pruneUnusedVariables(int count);
void allocateEdgeVariables(const RungList& rungs);
void allocateEdgeCopies(const RungTree& tree);
int edgeMemoryOf(const std::string& name);
// The dictionary index of an edge copy's name ("$$" and the index), -1 for
// any other name.
int edgeCopyEntry(const std::string& variableName);
void generateProgramBody(RungList& rungs);
void generateRungLogic(const RungTree& tree);
// One function-block leaf (its frame and expansion).
void generateFunctionBlock(const RungNode& block);
void driveAnalogOutput(const std::string& name);
// The source and value that read a name (contact, pin, display).
struct Operand {
  int source;
  long value;
};
Operand operandOf(const std::string& name);
// True for an input without the PLC simulation: it is read at its port, has
// no variable, and nothing can write it.
bool isPortInput(const std::string& name);
// True for a constant of the dictionary: it is written as its value, has no
// variable, and nothing can write it.
bool isDictionaryConstant(const std::string& name);
void writeConstantsMap(OutFile& out);
void writeVariablesMap(OutFile& out);

// The instruction lines of the LASM program, written into the open LASM
// file, and the label counter ("_J" labels).
namespace Lasm {
long take();
void setv(long d, long s, long v);
void andv(long d, long s, long v);
void orv(long d, long s, long v);
void sumv(long d, long s, long v);
void subv(long d, long s, long v);
void mulv(long d, long s, long v);
void divv(long d, long s, long v);
void absv(long d, long s, long v);
void chkl(long s1, long v1, long relation, long s2, long v2, long label);
void jmpl(long label);
void label(long label);
void out(long code, long mask);
void dir(long code, long mask);
void pwr(long mask, long s, long v);
}  // namespace Lasm

// ---------------------------------------------------------------- driver

// One conversion's state. All of it is emptied by resetState().
struct State {
  ConversionSettings settings;
  ReportStyle style;
  OutFile lasm;
  OutFile variables;
  // The files the run reads: no output may name one of them.
  std::vector<std::string> inputs;
  // The ladder file's text, once the driver has read it whole.
  bool sourceRead = false;
  std::string sourceText;
  // Whether a report may remove the outputs of an earlier run: once the
  // ladder file was read, or when it cannot be read and the destination is
  // the one named after it. A destination given in its own right is kept
  // until the ladder file was read (with an option written first, it is the
  // ladder file itself).
  bool outputsRemovable = false;

  std::vector<DictionaryEntry> dictionary;
  std::unordered_map<std::string, int> dictionaryLookup;  // name -> first entry
  std::vector<ConstantEntry> constants;
  std::unordered_map<std::string, int> constantLookup;
  std::vector<std::string> variableNames;  // LASM variable slots in use or freed
  std::unordered_map<std::string, int> variableLookup;
  std::vector<std::string> pathTable;  // long OR-group names
  std::unordered_map<std::string, int> pathLookup;
  std::string displayVariable;
  int inputsBound = 0;
  int outputsBound = 0;

  long labelCounter = 0;
  int rungCounter = 0;
  int timersInUse = 0;
  int depth = -1;
  std::vector<int> orCounters;
};
State& state();
void resetState();
// Rebuilds the name lookups of the dictionary after it changed.
void indexDictionary();

// The base name of the destination and the names derived from it.
std::string variablesFileName();
std::string errorFileName();
// Whether `path` names a file that the run reads.
bool isRunInput(const std::string& path);

void convertLadder(const std::string& source, const std::string& destination,
                   const BrickType& brick, bool plcSimulation, bool brickLimits, bool multiStep,
                   bool variablesFile, bool errorFile);
// The program entry: gives the exit status.
int runMain(const std::vector<std::string>& args);

}  // namespace Varnet
