// The optimising ladder-to-LASM converter `varnox_04`. It shares the front
// of `varnet_04` (command line, brick table, header, tag scanner, value
// reader, rung trees) and adds its own reader, tree optimiser, maps and
// post-order generator, with a trace file (".con") of its inner steps.
//
// One conversion's tables live in one `State` (state()), emptied by
// resetState() before each run.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ladder/Varnet.hpp"

namespace Varnox {

using Varnet::OutFile;
using Varnet::RungList;
using Varnet::RungNode;
using Varnet::RungTree;

// ---------------------------------------------------------------- limits

inline constexpr int kVariableSlots = 512;
inline constexpr int kPermanentSlots = 256;
inline constexpr int kConstantSlots = 1000;
inline constexpr int kRecycleSlots = 1000;
inline constexpr int kUsedInputs = 12;
inline constexpr int kRungOutputs = 70;
inline constexpr int kDictionaryEntries = 256;
// The end-of-file marker of the value reader.
inline constexpr const char* kEndMarker = "^^^^^^^^^^^^^^^^";
// The byte that ends the names of recycle references, "®".
inline constexpr char kRecycleMark = '\xAE';
inline constexpr char kRising = '\xE9';   // "é"
inline constexpr char kFalling = '\xE8';  // "è"

// ---------------------------------------------------------------- reports

// Thrown by reportOptimisedError once the message is composed.
struct OptimisedStop {
  std::string message;
};
// The message of an optimised-path error code.
std::string optimisedMessage(int code, const std::string& detail);
[[noreturn]] void reportOptimisedError(int code, const std::string& detail = "");
// Shared checks: Varnet's reporter with this converter's wording.
[[noreturn]] void reportError(int code, const std::string& detail = "");
// Removes the run's outputs (never an input) and writes the error file.
void deliverOptimised(const OptimisedStop& stop);
void deliverShared(const Varnet::ConversionStop& stop);
const Varnet::FrontText& varnoxFront();

// ---------------------------------------------------------------- keyword tables

const Varnet::KeywordTable& ladderElements();      // 0..22, not found 23
const Varnet::KeywordTable& dictionaryElements();  // not found 6
const Varnet::KeywordTable& connectionsElements(); // not found 4
enum DictionaryTag { DicDictionary, DicEnd, DicInput, DicOutput, DicInternal, DicConstant };
enum ConnectionsTag { ConInput, ConOutput, ConConnections, ConEnd };
// The ladder and connections scanners: a name over 16 characters is -41.
int scanLadderTag(Varnet::Scanner& in, std::string* name = nullptr);
int scanConnectionsTag(Varnet::Scanner& in);
// A value cut off by the end of the file reads as kEndMarker.
std::string readValue(Varnet::Scanner& in);

// ---------------------------------------------------------------- trace

void trace(const std::string& text);
void tracef(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------- dictionary

// The port of an entry that no connection binds.
inline constexpr int kNoPort = '/';

struct Entry {
  std::string name;
  char type1 = 0;  // I, O, X
  char type2 = 0;  // B, I, R, T
  int type3 = kNoPort;  // port once bound
  char type4 = 0;  // command letter
  long value = 0;
};

void readVarnoxDictionary();
// Refuses a block input that is neither declared nor a constant, and a coil
// or block output that is no variable of the dictionary (-2), a constant of
// the dictionary (-50), or an input without the PLC simulation (-48).
void checkRungNames(const RungList& rungs);
// The connections a function block needs: its inputs and the outputs it
// writes (a timer's elapsed time may stay unconnected).
int connectionsNeeded(int block);
int findPort(const std::string& name);
// Index in the ordered dictionary, -1 when absent (or a constant).
int dictionaryIndex(const std::string& name);
// The kind letter of a name: its entry's, "C" when the dictionary lacks it.
char kindOf(const std::string& name);
const Entry* entryOf(const std::string& name);
// Tenths of a second of a timer text.
long durationTenths(const std::string& text);

// ---------------------------------------------------------------- maps

int findVariable(const std::string& name, int direction);
void addVariable(const std::string& name);
void placeVariable(const std::string& name, int slot);
void removeVariable(const std::string& name);
// The slot's variable takes another name; the count does not change.
void renameSlot(int slot, const std::string& name);
void addPermanent(const std::string& name);
bool isPermanent(const std::string& name);
int findRecycleConstruction(const std::string& text);
int findRecycleUtilise(const std::string& text);
void addRecycleConstruction(const std::string& text);
void addRecycleUtilise(const std::string& text);
void removeRecycleConstruction(int index);
void removeRecycleUtilise(int index);
int findConstant(const std::string& name);
void addConstant(const std::string& name);
void buildUsedVariables(const RungList& rungs);
void countUsedVariables();
// Registers a name in the LASM slot table (brick limit: shared -5).
void allocateVariable(const std::string& name);

// ---------------------------------------------------------------- reading

RungList readLadder();
void printRungs(const RungList& rungs);
// The trace form of a parse tree.
void traceTree(const Varnet::ParseTree& tree, int node);
std::string infixText(const Varnet::ParseTree& tree, int node);

// Operations of the reader and the optimiser on the parse tree.
using Varnet::ParseNode;
using Varnet::ParseTree;

int insertBeside(ParseTree& t, int node);
int appendAfter(ParseTree& t, int cursor, int joinKind);
int enterFirst(ParseTree& t, int node);
int enterSecondAlways(ParseTree& t, int node);
int rootOf(const ParseTree& t, int n);
bool isEmptyNode(const ParseTree& t, int n);
int copyTree(ParseTree& t, int n);
int spliceParent(ParseTree& t, int n);
void attachAtSlot(ParseTree& t, int slot, int tree);
bool sameNode(const ParseTree& t, int a, int b);
int findMarkedNode(const ParseTree& t, int n);
std::string traceText(const ParseTree& t, int n);
// The recycle-table entry a reference names ("3®"), -1 for an ordinary
// name (also a number not below the count of recycled expressions).
int recycleIndex(const std::string& name);


// Optimiser: restructures the tree around a function block's slot and
// gives the node above which the block goes.
int pruneTree(Varnet::ParseTree& tree, int slot);
void registerRecycleUses(const Varnet::ParseTree& tree, int root);

// ---------------------------------------------------------------- generation

void loadOperand(const std::string& name);
int edgeMemoryOf(const std::string& name);
void driveAnalogOutput(const std::string& name);
void generateTreeCode(const RungTree& tree);
void generateBlock(const RungNode& node, const std::string& enable);
void writeInitialisation(const RungList& rungs);
void writeRungs(RungList& rungs);

// The instruction lines into the LASM file.
void line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------- state

struct State {
  Varnet::ConversionSettings settings;
  std::shared_ptr<OutFile> trace = std::make_shared<OutFile>();
  std::string traceName;

  // variablesMap: "*" marks a free slot; the index finds a name's slots.
  std::vector<std::string> variables;
  std::unordered_map<std::string, std::set<int>> variableSlots;
  long usedCount = 0;
  long highWater = 0;
  bool limitCheckOff = false;
  std::vector<std::string> permanent;
  std::unordered_map<std::string, int> permanentCount;
  std::vector<std::string> constantNames;
  std::vector<long> constantValues;
  std::unordered_map<std::string, int> constantLookup;  // first entry
  std::set<std::string> declaredConstants;  // the dictionaries' constants
  std::vector<std::string> recycleConstruction;
  std::vector<std::string> recycleUtilise;
  long recycleConstructionVars = 0;
  long recycleUtiliseVars = 0;
  std::vector<std::string> recycleTable;
  std::vector<std::string> usedInputs;
  std::set<std::string> slotNames;  // the LASM slot table of edge names

  std::vector<Entry> entries;     // the reader's table, in file order
  std::vector<Entry> dictionary;  // ordered I, O, X
  std::unordered_map<std::string, int> dictionaryLookup;
  std::unordered_map<std::string, long> initialValues;  // by name
  std::string displayVariable;
  std::vector<long> motorRanges;
  std::string connectionsText;
  bool connectionsRead = false;

  std::vector<std::string> rungLabels;
  // Reader state shared with the optimiser.
  int parallelDepth = 0;
  bool afterFunctionBlock = false;
  // Nodes of the rung's parse tree: the last block's enable tree and a
  // copy of the last recycled expression.
  int enRoot = Varnet::kNone;
  int recycleTree = Varnet::kNone;

  // Generation.
  std::vector<std::string> stack;  // stackLIFO, top at back
  long labelCounter = 0;  // "_J"
  long negationLabels = 0, edgeLabels = 0, motorLabels = 0;
  long hashCounter = 0;
  long timerCounter = 0;
};
State& state();
void resetState();
Varnet::ConversionSettings& settings();

void convertLadder(const Varnet::CommandLine& line);
int runMain(const std::vector<std::string>& args);

}  // namespace Varnox
