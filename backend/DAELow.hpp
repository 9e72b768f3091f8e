// The equation system of a model: its containers, variable indexing and
// text dumps, and the lowering of a flat model into it.
//
// Every record is an immutable value, except the arrays inside the
// containers (the buckets and slots of Variables, the slots of EquationArray,
// the arrays of array equations and algorithms): those are shared `Array`
// handles. An update stores into the arrays of the record it is given and
// returns a record that shares them; only growth copies. A holder of an
// older record sees the stored slots but keeps its own counts.
//
// Numbering: variables and equations are numbered from 1 (the element at
// position p has number p + 1); positions inside a container count from 0;
// a variable's index is -1 until indices are assigned.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Values.hpp"
#include "base/SharedOptional.hpp"
#include "base/Union.hpp"
#include "util/Util.hpp"

namespace DAELow {

// Runs once, then initialises the modules DAELow uses.
void initModule();

// Texts that stand for characters of variable names in identifiers of
// generated code, and the prefix of a derivative's identifier (kept beside
// the identifier conversions of Util, which share them).
using Util::commaStr;
using Util::derivativeNamePrefix;
using Util::leftBraketStr;
using Util::leftParStr;
using Util::pointStr;
using Util::rightBraketStr;
using Util::rightParStr;
// The identifier of a variable name (the printed reference) in generated
// code: the replacements above, and every other character that a C
// identifier cannot hold (the quotes, spaces and symbols of quoted names,
// and "$" itself) as "$x" and two hex digits.
std::string generatedName(const std::string& name);
// A text printed from expressions of generated code with each generated
// name in it (as generatedName writes them: "$" and the translated name, or
// "$DER" and the derivative's variable's) written as the variable's own
// name; the text of String literals and any other "$" form as they are.
std::string modelNamesIn(const std::string& text);

// ---------------------------------------------------------------------------
// Element types, records in constructor order.

#define ZUB_DAELOW_EMPTY_RECORD(R)             \
  struct R {                                   \
    bool operator==(const R&) const = default; \
  }

// The kind of a variable.
ZUB_DAELOW_EMPTY_RECORD(VARIABLE);
ZUB_DAELOW_EMPTY_RECORD(STATE);
ZUB_DAELOW_EMPTY_RECORD(DUMMY_DER);
ZUB_DAELOW_EMPTY_RECORD(DUMMY_STATE);
ZUB_DAELOW_EMPTY_RECORD(DISCRETE);
ZUB_DAELOW_EMPTY_RECORD(PARAM);
ZUB_DAELOW_EMPTY_RECORD(CONST);
// An external object of the class at the path.
struct EXTOBJ {
  Absyn::Path path;
  bool operator==(const EXTOBJ&) const = default;
};
struct VarKind : Union<VARIABLE, STATE, DUMMY_DER, DUMMY_STATE, DISCRETE, PARAM, CONST, EXTOBJ> {
  using Union::Union;
};
static_assert(VarKind::numCtors == 8);

// The base type of a variable.
ZUB_DAELOW_EMPTY_RECORD(REAL);
ZUB_DAELOW_EMPTY_RECORD(INTEGER);
ZUB_DAELOW_EMPTY_RECORD(BOOLEAN);
ZUB_DAELOW_EMPTY_RECORD(STRING);
struct ENUMERATION {
  std::vector<std::string> names;
  bool operator==(const ENUMERATION&) const = default;
};
struct EXTERNAL_OBJECT {
  Absyn::Path fullClassName;
  bool operator==(const EXTERNAL_OBJECT&) const = default;
};
struct Type : Union<REAL, INTEGER, BOOLEAN, STRING, ENUMERATION, EXTERNAL_OBJECT> {
  using Union::Union;
};
static_assert(Type::numCtors == 6);

#undef ZUB_DAELOW_EMPTY_RECORD

// A variable of the equation system.
struct Var {
  DAE::ComponentRef varName;  // the current name, the key of lookups by reference
  VarKind varKind;
  DAE::VarDirection varDirection;
  Type varType;
  std::optional<DAE::Exp> bindExp;
  std::optional<Values::Value> bindValue;
  std::vector<DAE::Subscript> arryDim;
  long index;                     // -1 until indices are assigned
  DAE::ComponentRef origVarName;  // the name before renaming, the key of lookups by name
  DAE::ElementSource source;
  std::optional<DAE::VariableAttributes> values;
  SharedOptional<SCode::Comment> comment;  // held once: most variables have none
  DAE::Flow flowPrefix;
  DAE::Stream streamPrefix;
  bool operator==(const Var&) const = default;
};

// A slot of the variable array: empty, or a variable in a node of its own
// shared by the copies of the slot, so that copying an array of slots (when
// it grows, or for a copy of the system) copies one handle per variable
// instead of its fields. Written through, a shared node is copied first:
// every other holder keeps the variable it saw. Reads as an optional.
class VarSlot {
 public:
  VarSlot() noexcept = default;
  VarSlot(std::nullopt_t) noexcept {}
  VarSlot(const Var& v) : node_(new Node{1, v}) {}
  VarSlot(Var&& v) : node_(new Node{1, std::move(v)}) {}
  VarSlot(const VarSlot& o) noexcept : node_(o.node_) {
    if (node_) ++node_->refs;
  }
  VarSlot(VarSlot&& o) noexcept : node_(o.node_) { o.node_ = nullptr; }
  VarSlot& operator=(const VarSlot& o) noexcept {
    if (o.node_) ++o.node_->refs;
    release();
    node_ = o.node_;
    return *this;
  }
  VarSlot& operator=(VarSlot&& o) noexcept {
    if (this != &o) {
      release();
      node_ = o.node_;
      o.node_ = nullptr;
    }
    return *this;
  }
  ~VarSlot() { release(); }

  bool has_value() const noexcept { return node_ != nullptr; }
  explicit operator bool() const noexcept { return node_ != nullptr; }
  // Another slot holds the same node (writing through this one copies it).
  bool shared() const noexcept { return node_ != nullptr && node_->refs > 1; }
  const Var& operator*() const noexcept { return node_->var; }
  const Var* operator->() const noexcept { return &node_->var; }
  Var& operator*() { return own(); }
  Var* operator->() { return &own(); }
  friend bool operator==(const VarSlot& a, const VarSlot& b) {
    if (a.node_ == b.node_) return true;
    return a.node_ && b.node_ && a.node_->var == b.node_->var;
  }

 private:
  struct Node {
    long refs;
    Var var;
  };
  Node* node_ = nullptr;
  void release() noexcept {
    if (node_ && --node_->refs == 0) delete node_;
    node_ = nullptr;
  }
  Var& own() {
    if (node_->refs > 1) {
      Node* copy = new Node{1, node_->var};
      --node_->refs;
      node_ = copy;
    }
    return node_->var;
  }
};

// One assignment of a when-equation; elsewhenPart is the equation of the
// next elsewhen branch.
struct WHEN_EQ;
struct WhenEquation : Union<WHEN_EQ> {
  using Union::Union;
  const WHEN_EQ* operator->() const;
};
struct WHEN_EQ {
  long index;  // 0-based position of its when clause
  DAE::ComponentRef left;
  DAE::Exp right;
  std::optional<WhenEquation> elsewhenPart;
  bool operator==(const WHEN_EQ&) const = default;
};
inline const WHEN_EQ* WhenEquation::operator->() const { return &as<WHEN_EQ>(); }

// An equation of the system.
struct EQUATION {
  DAE::Exp exp;
  DAE::Exp scalar;
  DAE::ElementSource source;
  bool operator==(const EQUATION&) const = default;
};
// One element of the array equation at position index; the expressions are
// the variables it involves.
struct ARRAY_EQUATION {
  long index;
  std::vector<DAE::Exp> crefOrDerCref;
  DAE::ElementSource source;
  bool operator==(const ARRAY_EQUATION&) const = default;
};
struct SOLVED_EQUATION {
  DAE::ComponentRef componentRef;
  DAE::Exp exp;
  DAE::ElementSource source;
  bool operator==(const SOLVED_EQUATION&) const = default;
};
// exp = 0.
struct RESIDUAL_EQUATION {
  DAE::Exp exp;
  DAE::ElementSource source;
  bool operator==(const RESIDUAL_EQUATION&) const = default;
};
// One output of the algorithm at position index.
struct ALGORITHM {
  long index;
  std::vector<DAE::Exp> in;
  std::vector<DAE::Exp> out;
  DAE::ElementSource source;
  bool operator==(const ALGORITHM&) const = default;
};
struct WHEN_EQUATION {
  WhenEquation whenEquation;
  DAE::ElementSource source;
  bool operator==(const WHEN_EQUATION&) const = default;
};
// One scalar part of an equation between records; lowering stores -1.
struct COMPLEX_EQUATION {
  long index;
  DAE::Exp lhs;
  DAE::Exp rhs;
  DAE::ElementSource source;
  bool operator==(const COMPLEX_EQUATION&) const = default;
};
struct Equation : Union<EQUATION, ARRAY_EQUATION, SOLVED_EQUATION, RESIDUAL_EQUATION, ALGORITHM,
                        WHEN_EQUATION, COMPLEX_EQUATION> {
  using Union::Union;
};
static_assert(Equation::numCtors == 7);

// An array equation, kept whole.
struct MultiDimEquation {
  std::vector<long> dimSize;
  DAE::Exp left;
  DAE::Exp right;
  DAE::ElementSource source;
  bool operator==(const MultiDimEquation&) const = default;
};

struct ReinitStatement {
  DAE::ComponentRef stateVar;
  DAE::Exp value;
  DAE::ElementSource source;
  bool operator==(const ReinitStatement&) const = default;
};

// A when clause: an array condition stands for several conditions.
struct WhenClause {
  DAE::Exp condition;
  std::vector<ReinitStatement> reinitStmtLst;
  std::optional<long> elseClause;
  bool operator==(const WhenClause&) const = default;
};

// A relation whose sign change is an event, with the numbers (from 1) of the
// equations and when clauses it occurs in.
struct ZeroCrossing {
  DAE::Exp relation;
  std::vector<long> occurEquLst;
  std::vector<long> occurWhenLst;
  bool operator==(const ZeroCrossing&) const = default;
};

struct EventInfo {
  std::vector<WhenClause> whenClauseLst;
  std::vector<ZeroCrossing> zeroCrossingLst;
  bool operator==(const EventInfo&) const = default;
};

struct ExternalObjectClass {
  Absyn::Path path;
  DAE::Element constructor;
  DAE::Element destructor;
  DAE::ElementSource source;
  bool operator==(const ExternalObjectClass&) const = default;
};

// ---------------------------------------------------------------------------
// Containers.

// A bit for each class of the keys stored in a hash table (four bits for
// each slot of the table), kept beside the table: a key whose bit is clear
// was never stored, and its probe need not read the table, whose slots a
// large table no longer has in the caches where the bits still are. The
// caller mixes each key so that its bit does not follow its home slot.
class HashBits {
 public:
  // All clear, for a table of `slots` slots.
  void reset(size_t slots) { words_.assign(slots >= 16 ? slots / 16 : 1, 0); }
  void release() { std::vector<uint64_t>().swap(words_); }
  void mark(uint64_t mixed) {
    const size_t b = bit(mixed);
    words_[b >> 6] |= uint64_t{1} << (b & 63);
  }
  // The mixed key of a table keyed by the low half of a hash, so that its
  // bit does not follow the half's home slot.
  static uint64_t mixHalf(uint32_t half) { return (static_cast<uint64_t>(half) * 0x9E3779B97F4A7C15ULL) >> 32; }
  // False only when no key of this bit was marked since the reset (true
  // before the first reset).
  bool mayHold(uint64_t mixed) const {
    if (words_.empty()) return true;
    const size_t b = bit(mixed);
    return (words_[b >> 6] >> (b & 63) & 1) != 0;
  }

 private:
  size_t bit(uint64_t mixed) const { return static_cast<size_t>(mixed) & (words_.size() * 64 - 1); }
  std::vector<uint64_t> words_;
};

// A bucket entry: the reference a variable was added with and its position.
struct RefIndexEntry {
  DAE::ComponentRef cref;
  long index;
  bool operator==(const RefIndexEntry&) const = default;
};
// A name bucket entry: the printed original reference and the position.
struct NameIndexEntry {
  std::string str;
  long index;
  bool operator==(const NameIndexEntry&) const = default;
};

// The entries of a bucket by the hash of their text: the newest entry of
// each hash in one open-addressing table of 8-byte slots (the low half of
// the hash and the entry), every entry linked to the previous entry of its
// hash. Different texts of one stored half only lengthen a chain: a search
// compares what it finds. A slot also carries two marks for its text: some
// entry's text is it followed by the subscripts [1], or by [1,1] (the first
// element of an array of one or two dimensions), so that a search for an
// array's first element is answered by the probe for the array's own name.
// Beside the slots, the bits of the stored halves answer most probes for a
// half that no slot holds without reading the slots.
struct TextIndex {
  struct Slot {
    uint32_t tag;   // the low half of the hash
    uint32_t word;  // 0: empty; else (newest entry + 1) << 2 | marks
  };
  struct Probe {
    long entry;  // the newest entry of the hash, or -1
    bool firstOfVector;
    bool firstOfMatrix;
  };
  std::vector<Slot> slots;        // empty, or a power of two at most half full
  std::vector<int32_t> previous;  // per entry: the previous entry of its hash, or -1
  long used = 0;                  // slots in use
  HashBits halves;                // the halves of the slots in use
  // The newest entry and the marks of the hash.
  Probe find(uint64_t hash) const;
  // The newest entry of the hash, or -1.
  long newest(uint64_t hash) const { return find(hash).entry; }
  // The previous entry of the same hash, or -1.
  long before(long entry) const { return previous[static_cast<size_t>(entry)]; }
  // Records the next entry (previous.size()) under the hash.
  void add(uint64_t hash);
  // Marks the hash's text as the name of an array whose first element of
  // one (dims 1) or two (dims 2) subscripts is an entry.
  void markFirstElement(uint64_t hash, int dims);

 private:
  Slot& slotFor(uint64_t hash);
};
// The hash a TextIndex keys a text by.
uint64_t textHash(const std::string& text);

// One bucket of references: its entries in the order they were added (the
// newest is searched first), with the entries of each printed text and the
// entries whose subscripts are not all integer constants (a reference equal
// to such an entry may print differently) indexed for the search.
//
// A bucket's contents are shared by the copies of the bucket (a working copy
// of a system copies every bucket) and copied on the first write through a
// bucket that shares them, so that a copy costs one handle and an empty
// bucket one null handle.
template <class Contents>
class SharedBucket {
  std::shared_ptr<Contents> body_;  // null: empty

 public:
  const Contents& read() const {
    static const Contents empty{};
    return body_ ? *body_ : empty;
  }
  // The contents of this bucket alone, for writing.
  Contents& write() {
    if (!body_)
      body_ = std::make_shared<Contents>();
    else if (body_.use_count() > 1)
      body_ = std::make_shared<Contents>(*body_);
    return *body_;
  }
  bool operator==(const SharedBucket& o) const { return read().entries == o.read().entries; }
};
struct RefBucketContents {
  std::vector<RefIndexEntry> entries;
  TextIndex byText;             // every entry by the hash of its printed reference
  std::vector<long> irregular;  // entry positions, oldest first
};
using RefBucket = SharedBucket<RefBucketContents>;
// One bucket of names, entries in the order they were added. Only a search
// by name reads the index by text: it covers the entries before `indexed`,
// and a search first brings it up to date, so that adding costs no probe.
struct NameBucketContents {
  std::vector<NameIndexEntry> entries;
  mutable TextIndex byText;  // the entries before `indexed` by the hash of their text
  mutable size_t indexed = 0;
};
using NameBucket = SharedBucket<NameBucketContents>;

// Positions 0 .. numberOfElements - 1 hold variables, the rest are empty.
struct VariableArray {
  long numberOfElements;
  long arrSize;
  Array<VarSlot> varOptArr;
  bool operator==(const VariableArray&) const = default;
};

// A flat index of every entry of a bucket array, kept beside it by the
// container so that a lookup reads one slot and one entry record instead of
// a bucket's own index, entry list and reference (containers.cpp). It is
// derived from the buckets, so it takes no part in equality; a container
// without one (or with one made for other buckets) is searched by bucket.
struct RefTable;
struct RefTableHandle {
  std::shared_ptr<RefTable> table;
  bool operator==(const RefTableHandle&) const { return true; }
};

// A set of variables in insertion order, indexed by reference and by name.
struct Variables {
  Array<RefBucket> crefIdxLstArr;
  Array<NameBucket> strIdxLstArr;
  VariableArray varArr;
  long bucketSize;
  long numberOfVars;
  RefTableHandle refTable{};
  bool operator==(const Variables&) const = default;
};

// Slots 1 .. numberOfElement hold equations, the rest are empty.
struct EquationArray {
  long numberOfElement;
  long arrSize;
  Array<std::optional<Equation>> equOptArr;
  bool operator==(const EquationArray&) const = default;
};

// The equation system.
struct DAELow {
  Variables orderedVars;
  Variables knownVars;
  Variables externalObjects;
  EquationArray orderedEqs;
  EquationArray removedEqs;
  EquationArray initialEqs;
  Array<MultiDimEquation> arrayEqs;
  Array<Algorithm::Algorithm> algorithms;
  EventInfo eventInfo;
  std::vector<ExternalObjectClass> extObjClasses;
  bool operator==(const DAELow&) const = default;
};

// ---------------------------------------------------------------------------
// Binary tree of component references keyed by printed text (byte order),
// each with an integer; used as a set. Insertion never changes a tree: it
// returns a new one sharing the untouched parts. Balanced inside; listing
// gives the order of the plain search tree that the insertion order builds.

struct BinTreeNode;
struct BinTree {
  std::shared_ptr<const BinTreeNode> root;
  bool empty() const { return root == nullptr; }
};

inline const BinTree emptyReferenceTree{};

// Adds key -> value (the key with enumeration-literal subscripts turned into
// their indices); an equal text keeps the stored key and takes the value.
BinTree treeAdd(const BinTree& tree, const DAE::ComponentRef& key, long value);
// The value under the printed key (not converted); fails when absent.
long treeGet(const BinTree& tree, const DAE::ComponentRef& key);
long treeGet2(const BinTree& tree, const std::string& keyText);
std::optional<long> treeGetOpt(const BinTree& tree, const DAE::ComponentRef& key);
// The keys and values in pre-order of the insertion-built search tree.
std::pair<std::vector<DAE::ComponentRef>, std::vector<long>> bintreeToList(const BinTree& tree);
// The number of keys.
long treeSize(const BinTree& tree);

// ---------------------------------------------------------------------------
// Module constants.

// The state $dummy (Real, fixed) added to a model without states, and its
// equation der($dummy) = 0.0.
const Var& dummyStateVar();
const Equation& dummyStateEquation();

// ---------------------------------------------------------------------------
// Variable container.

Variables emptyVars();
// Replaces the variable of the same reference (one lookup hit) or appends it;
// prints "-add_var failed\n" and fails when neither works.
Variables addVar(const Var& v, const Variables& vars);
Variables addVars(const std::vector<Var>& vs, const Variables& vars);
// The same, taking the variables out of vs.
Variables addVars(std::vector<Var>&& vs, const Variables& vars);
// The last element is added first.
Variables listVar(const std::vector<Var>& vs);
// listVar of a list it takes apart, whose references were printed before:
// texts[k] is exactly the text of vs[k].varName printed with dotted output,
// and is read in place of printing it again.
Variables listVarOwned(std::vector<Var>&& vs, const std::string* texts);
// addVars and listVar of slots (none empty; the add fails before adding
// any otherwise), whose nodes the new container holds as they are: no
// variable is copied, and a slot shared with another container leaves it
// seeing its own variable when either is written through. texts[k], when
// given, is the text of slots[k]'s varName and names[k] that of its
// origVarName, printed with dotted output; they are read in place of
// printing them again.
Variables addVarSlots(std::vector<VarSlot>&& slots, const Variables& vars, const std::string* texts = nullptr,
                      const std::string* names = nullptr);
Variables listVarSlots(std::vector<VarSlot>&& slots, const std::string* texts = nullptr,
                       const std::string* names = nullptr);
std::vector<Var> varList(const Variables& vars);
long varsSize(const Variables& vars);
// The values computed at the start from other values: the non-constant
// binding of each variable other than a constant (of parameters only when
// parametersOnly), and the non-constant start value of each unbound
// parameter, which is its value; in the order of the list. fromStart tells
// which are start values.
struct StartAssignment {
  const Var* var;
  DAE::Exp exp;
  bool fromStart;
};
std::vector<StartAssignment> startAssignments(const std::vector<Var>& vars, bool parametersOnly);
// The value of an Integer expression given to a Real variable is the Real
// conversion of it (a cast around it); any other expression is returned as
// it is.
DAE::Exp asDeclaredType(const Var& v, const DAE::Exp& e);
// Each assignment after the ones it reads, whatever the order of
// declaration (depth first, post order, without recursion); a cycle is cut
// where the walk meets it again.
std::vector<StartAssignment> orderedByReads(std::vector<StartAssignment> items);
// The variables a reference names and their numbers: a scalar, or the
// elements of a vector, a matrix or one matrix row. Fails when none.
std::pair<std::vector<Var>, std::vector<long>> getVar(const DAE::ComponentRef& cr, const Variables& vars);
std::optional<std::pair<std::vector<Var>, std::vector<long>>> getVarOpt(const DAE::ComponentRef& cr,
                                                                      const Variables& vars);
// The numbers getVar gives, the variables left in place; varAtNumber reads
// one (it fails for a number that holds no variable).
std::optional<std::vector<long>> getVarNumbers(const DAE::ComponentRef& cr, const Variables& vars);
const Var& varAtNumber(const Variables& vars, long n);
// The variable with number n (from 1).
Var getVarAt(const Variables& vars, long n);
std::pair<Var, long> getVarUsingName(const std::string& name, const Variables& vars);
bool existsVar(const DAE::ComponentRef& cr, const Variables& vars);
bool isVarKnown(const std::vector<Var>& vs, const DAE::ComponentRef& cr);
long hashString(const std::string& s);
long hashComponentRef(const DAE::ComponentRef& cr);
std::vector<long> getArrayDim(const std::vector<DAE::Subscript>& subs);
const Variables& daeVars(const DAELow& dlow);
long systemSize(const DAELow& dlow);

long vararrayLength(const VariableArray& arr);
VariableArray vararrayAdd(const VariableArray& arr, const Var& v);
// Position from 0.
Var vararrayNth(const VariableArray& arr, long pos);
VariableArray vararraySetnth(const VariableArray& arr, long pos, const Var& v);
std::vector<Var> vararrayList(const VariableArray& arr);

// ---------------------------------------------------------------------------
// Equation arrays (positions from 0).

EquationArray listEquation(const std::vector<Equation>& eqs);
EquationArray equationAdd(const EquationArray& arr, const Equation& e);
Equation equationNth(const EquationArray& arr, long pos);
EquationArray equationSetnth(const EquationArray& arr, long pos, const Equation& e);
std::vector<Equation> equationList(const EquationArray& arr);
long equationSize(const EquationArray& arr);
bool equationEqual(const Equation& e1, const Equation& e2);

// ---------------------------------------------------------------------------
// Variable accessors and predicates.

const DAE::ComponentRef& varCref(const Var& v);
const VarKind& varKind(const Var& v);
const Type& varType(const Var& v);
long varIndex(const Var& v);
const DAE::ComponentRef& varOrigCref(const Var& v);
std::string varOrigName(const Var& v);
// The start value: the start attribute, or the start its type gives a
// variable without one: an enumeration's min when it is given, else its
// first literal (ordinal 1); 0.0 for every other type.
DAE::Exp varStartValue(const Var& v);
bool varFixed(const Var& v);
// The fixed attribute of the attributes when it is a Boolean constant.
std::optional<bool> fixedAttribute(const std::optional<DAE::VariableAttributes>& attrs);
// The value a fixed variable is held at in the initial system: its start,
// or, when it is fixed explicitly and has no start, the start every
// variable of its type has by default (0, false, an enumeration's min or
// first literal). None for a variable that
// is not fixed, and for a state that is fixed only by default and has no
// start (the simulation keeps it at its first value).
std::optional<DAE::Exp> fixedStartValue(const Var& v);
// True for a discrete variable (discrete Real, Integer, Boolean,
// enumeration): its fixed start is its value before the start, pre(v) in the
// initial event, which the simulation runtime holds; the variable itself
// takes what its equations give there (a when initial() clause fires).
bool startIsPreValue(const Var& v);
// Fails unless the Real attributes hold a real constant nominal value.
double varNominal(const Var& v);
DAE::StateSelect varStateSelect(const Var& v);
DAE::ComponentRef varCrefPrefixStates(const Var& v);
bool varEqual(const Var& a, const Var& b);

bool isStateVar(const Var& v);
bool isDummyStateVar(const Var& v);
bool isParam(const Var& v);
bool isExtObj(const Var& v);
bool isRealParam(const Var& v);
bool isStringParam(const Var& v);
bool isNonRealParam(const Var& v);
bool isInput(const Var& v);
bool isOutput(const Var& v);
bool isVarDiscrete(const Var& v);
bool isKindDiscrete(const VarKind& kind);
bool isNonState(const VarKind& kind);
bool isVarOnTopLevelAndInput(const Var& v);
bool isVarOnTopLevelAndOutput(const Var& v);
// Succeed or fail.
void isDiscrete(const VarKind& kind);
void topLevelInput(const DAE::ComponentRef& cr, DAE::VarDirection dir, DAE::Flow flow);
void topLevelOutput(const DAE::ComponentRef& cr, DAE::VarDirection dir, DAE::Flow flow);

Var setVarKind(const Var& v, const VarKind& kind);
// Fails for String and external-object variables.
Var setVarFixed(const Var& v, bool fixed);
DAE::ExpType makeExpType(const Type& t);
Types::Type generateDaeType(const Type& t);

// ---------------------------------------------------------------------------
// Expressions and references of the system.

std::vector<DAE::Exp> getAllExps(const DAELow& dlow);
// The conditions and reinit values of the when clauses and the relations of
// the zero crossings: what the event code computes beside the equations.
std::vector<DAE::Exp> getEventExps(const DAELow& dlow);
std::vector<DAE::Exp> getAllExpsVars(const Variables& vars);
std::vector<DAE::Exp> getAllExpsVar(const Var& v);
std::vector<DAE::Exp> getAllExpsSubscript(const DAE::Subscript& sub);
std::vector<DAE::Exp> getAllExpsEqns(const EquationArray& eqns);
std::vector<DAE::Exp> getAllExpsEqn(const Equation& eq);
std::vector<DAE::Exp> getAllExpsArrayEqns(const std::vector<MultiDimEquation>& eqns);
std::vector<DAE::Exp> getAllExpsArrayEqn(const MultiDimEquation& eq);
std::vector<DAE::ComponentRef> equationsCrefs(const std::vector<Equation>& eqs);

// ---------------------------------------------------------------------------
// Sizes and parameter values.

// (states, algebraic, parameters, zero crossings, external objects, String
// algebraic, String parameters).
std::tuple<long, long, long, long, long, long, long> calculateSizes(const DAELow& dlow);
std::tuple<long, long, long> calculateVarSizes(const std::vector<Var>& vs, long states, long algebraic,
                                               long stringAlgebraic);
std::pair<long, long> calculateParamSizes(const std::vector<Var>& vs);
// The known variables with their bindings evaluated (warnings to the print
// buffer).
DAELow calculateValues(const DAELow& dlow);

// ---------------------------------------------------------------------------
// Text dump (standard output).

void dump(const DAELow& dlow);
void dumpVars(const std::vector<Var>& vs);
void dumpVars2(const std::vector<Var>& vs, long first);
void dumpKind(const VarKind& kind);
std::string dumpTypeStr(const Type& t);
void dumpEqns(const std::vector<Equation>& eqs);
void dumpEqns2(const std::vector<Equation>& eqs, long first);
std::string equationStr(const Equation& eq);
std::string dumpZcStr(const ZeroCrossing& zc);
void dumpArrayEqns(const std::vector<MultiDimEquation>& eqs);
void dumpAlgorithms(const std::vector<Algorithm::Algorithm>& algs);
void dumpExtObjCls(const std::vector<ExternalObjectClass>& classes);

// ---------------------------------------------------------------------------
// Lowering of a flat model.

// The equation system of a flat model; addDummyState adds $dummy to a model
// without states, simplify removes simple equations and expands der() of
// expressions.
DAELow lower(const DAE::DAElist& dae, bool addDummyState, bool simplify);
// The flat model with each component of an array of components named at
// positions known only at run time (a[k].x) read as the array of the
// elements it chooses among at those positions ({a[1].x, a[2].x,
// a[3].x}[k]), and an assignment to one made the choice among assignments
// to each; the same model where it holds none. One that cannot be taken so
// (a slice, a record, a reinit) is refused, naming it.
DAE::DAElist chooseComponentsAtPositions(const DAE::DAElist& dae);
// The flat model with each array equation whose elements are scalar
// expressions once the joins of arrays (cat) are written out as one
// equation per element, in the order of the elements; the others whole.
DAE::DAElist expandArrayEquations(const DAE::DAElist& dae);
// The ten results of walking the element list.
struct Lowered {
  Variables vars;
  Variables knownVars;
  Variables extVars;
  std::vector<Equation> eqns;
  std::vector<Equation> reqns;
  std::vector<Equation> ieqns;
  std::vector<MultiDimEquation> aeqns;
  std::vector<Algorithm::Algorithm> algs;
  std::vector<WhenClause> whenclauses;
  std::vector<ExternalObjectClass> extObjClasses;
};
Lowered lower2(const DAE::DAElist& dae, const BinTree& states, const Variables& vars,
               const Variables& knownVars, const Variables& extVars,
               const std::vector<WhenClause>& whenclauses);
std::pair<Variables, std::vector<Equation>> addDummyState(const Variables& vars, const std::vector<Equation>& eqns,
                                                          bool add);
bool hasNoStates(const BinTree& states);
std::vector<Equation> sortEqn(const std::vector<Equation>& eqns);
std::vector<Equation> lowerAlgorithms(const Variables& vars, const std::vector<Algorithm::Algorithm>& algs);
std::vector<Equation> lowerMultidimeqns(const Variables& vars, const std::vector<MultiDimEquation>& aeqns);
std::pair<std::vector<Equation>, long> lowerAlgorithms2(const Variables& vars,
                                                         const std::vector<Algorithm::Algorithm>& algs, long first);
std::pair<std::vector<Equation>, long> lowerMultidimeqns2(const Variables& vars,
                                                           const std::vector<MultiDimEquation>& aeqns, long first);
// (inputs, outputs) of a statement list.
std::pair<std::vector<DAE::Exp>, std::vector<DAE::Exp>> lowerAlgorithmInputsOutputs(
    const Variables& vars, const std::vector<Algorithm::Statement>& stmts);
// The system whose algorithm sections set each continuous variable they
// assign to its start value before their statements run, as the language
// has an algorithm start (its discrete variables keep their pre values).
// A variable the section's first statements assign whole before any read
// is left out, and so is one whose start reads a variable of the system.
// For the generated code only: the flat model keeps the sections as written.
DAELow algorithmsFromStartValues(const DAELow& dlow);

// Variables.
bool isStateOrAlgvar(const DAE::Element& e);
std::pair<Var, std::optional<DAE::Exp>> lowerVar(const DAE::Element& e, const BinTree& states);
Type lowerType(const Types::Type& t);
std::optional<DAE::Exp> lowerBinding(const std::optional<DAE::Exp>& binding);

// Equations.
Equation lowerEqn(const DAE::Element& e);
std::vector<Equation> lowerComplexEqn(const DAE::Element& e);
std::vector<Equation> lowerTupleAssignment(const std::vector<DAE::Exp>& lhs, const std::vector<DAE::Exp>& rhs,
                                           const DAE::ElementSource& source);
// (when-equations, variables, next clause index, clauses newest first).
std::tuple<std::vector<Equation>, Variables, long, std::vector<WhenClause>> lowerWhenEqn(
    const DAE::Element& e, long first, const std::vector<WhenClause>& clauses);

// States and discreteness.
BinTree states(const DAE::DAElist& dae, const BinTree& tree);
BinTree statesExp(const DAE::Exp& e, const BinTree& tree);
Variables detectImplicitDiscrete(const Variables& vars, const std::vector<Equation>& eqns);
bool isDiscreteEquation(const Equation& eq, const Variables& vars, const Variables& knownVars);
bool isDiscreteExp(const DAE::Exp& e, const Variables& vars, const Variables& knownVars);
// The references to variables of vars and the der() calls of its states.
std::vector<DAE::Exp> statesAndVarsExp(const DAE::Exp& e, const Variables& vars);

// Classification.
bool isAlgebraic(const DAE::Exp& e);
// (algebraic, differential, algebraic array equations).
std::tuple<std::vector<Equation>, std::vector<Equation>, std::vector<Equation>> extractAlgebraicAndDifferentialEqn(
    const std::vector<Equation>& eqns);
bool freeFromAnyVar(const DAE::Exp& e, const Variables& vars);

// Expansion of der() of expressions.
std::pair<DAE::Exp, Variables> expandDerExp(const std::pair<DAE::Exp, Variables>& in);
Variables updateStatesVars(const Variables& vars, const std::vector<DAE::ComponentRef>& crefs);
std::pair<std::vector<Algorithm::Statement>, Variables> expandDerOperatorStmts(
    const std::vector<Algorithm::Statement>& stmts, const Variables& vars);
std::pair<WhenEquation, Variables> expandDerOperatorWhenEqn(const WhenEquation& weq, const Variables& vars);
std::pair<std::vector<Equation>, Variables> expandDerOperatorEqns(const std::vector<Equation>& eqns,
                                                                  const Variables& vars);

// Zero crossings and when clauses.
std::vector<ZeroCrossing> findZeroCrossings(const Variables& vars, const Variables& knownVars,
                                            const std::vector<Equation>& eqns,
                                            const std::vector<MultiDimEquation>& aeqns,
                                            const std::vector<WhenClause>& whenclauses,
                                            const std::vector<Algorithm::Algorithm>& algs);
std::vector<DAE::Exp> findZeroCrossings3(const DAE::Exp& e, const Variables& vars, const Variables& knownVars);
std::vector<ZeroCrossing> makeZeroCrossings(const std::vector<DAE::Exp>& exps, const std::vector<long>& eqs,
                                            const std::vector<long>& whens);
std::vector<ZeroCrossing> mergeZeroCrossings(const std::vector<ZeroCrossing>& zcs);
// integer(), floor(), ceil(), div(), mod() and rem() step where their
// argument (the quotient of the two for div, mod and rem) passes an integer:
// called outside noEvent() on a value that is not discrete, such a call is a
// zero crossing of its own. The runtime function that watches it
// ("FloorCrossing", "CeilCrossing" or "TruncCrossing", each of a numerator
// and a denominator), or null for any other expression.
const char* stepCrossingFunction(const DAE::Exp& e);
// A call of a function of the model that gives one Boolean: called outside
// noEvent() on a value that is not discrete, it is a zero crossing of its
// own, changing sign where the call's value changes.
bool booleanCallCrossing(const DAE::Exp& e);
// A call of a function of the model that gives one Integer or enumeration
// value: called outside noEvent() on a value that is not discrete, it is a
// zero crossing of its own, whose function changes sign where the call's
// value leaves the one it had at the last event.
bool discreteCallCrossing(const DAE::Exp& e);
// A call of a function of the model that gives one array of Boolean,
// Integer or enumeration values: the same, its function changing sign where
// one of the elements leaves the value it had at the last event.
bool discreteArrayCallCrossing(const DAE::Exp& e);
// The crossing of the results of a call of several results that a tuple
// assignment keeps in Boolean, Integer or enumeration variables, or arrays
// of them ((h, l) = band(x)): $discreteResults(call, k...), the positions k
// (from 1) those results have among the function's outputs. Its function
// changes sign where one of them leaves the value it had at the last event.
DAE::Exp discreteResultsCrossing(const DAE::Exp& call, const std::vector<DAE::Exp>& targets);
// The call of such a crossing, with its positions (negative for an array
// result), or null; with `booleans`, also whether each array result has
// Boolean elements (false for a scalar).
const DAE::CALL* discreteResultsCall(const DAE::Exp& e, std::vector<long>& positions,
                                     std::vector<bool>* booleans = nullptr);
// The positions (from 1) of the targets of a tuple assignment that are
// Boolean, Integer or enumeration variables, negative for arrays of them.
std::vector<long> discreteTargetPositions(const std::vector<DAE::Exp>& targets);
// The algorithm sections with each relation and step function that reads a
// value the section has already assigned and assigns again at or after its
// statement (or that stands in a while condition) marked as a crossing at
// its statement (statementCrossing): its value is taken from the values at
// the statement each time the statement runs, and its crossing function is
// computed there too (the section's final values would give another). An
// equality or inequality there is computed at its statement, inside
// noEvent(). When conditions keep their relations.
std::vector<Algorithm::Algorithm> relationsAtStatements(std::vector<Algorithm::Algorithm> algs);
// Only initial() itself, alone or as an element of a vector of conditions,
// activates a when-clause at the initialisation: a condition that reads
// initial() otherwise (foo(initial()), not initial()) is made false there,
// c and not initial(), in the clauses and in the algorithms' when
// statements. Whether the condition (or an element of it) is initial().
std::vector<WhenClause> onlyInitialActivates(std::vector<WhenClause> clauses);
// A when condition that is a Boolean vector computed by an expression other
// than a vector of elements (a call, when bv(x)) becomes the vector of its
// elements ({bv(x)[1], bv(x)[2]}), in the clauses and in the algorithms'
// when statements, so that it fires where any element becomes true; an
// empty one becomes false, which never fires. One whose size is not known is
// refused, naming it.
std::vector<WhenClause> conditionsByElements(std::vector<WhenClause> clauses);
std::vector<Algorithm::Algorithm> conditionsByElements(std::vector<Algorithm::Algorithm> algs);
std::vector<Algorithm::Algorithm> onlyInitialActivates(std::vector<Algorithm::Algorithm> algs);
bool activatedByInitial(const DAE::Exp& condition);
// The mark of a crossing at its statement: $atStatement(e, site), e a
// relation (<, <=, >, >=) or a step function (stepCrossingFunction), the
// site a number of its own in the model. Between events the code keeps, for
// each evaluation of the statement in a run of the section (the n-th pass
// of a loop's body), the value that evaluation had at the last event, and
// the crossing is positive while every evaluation would still give it.
DAE::Exp statementCrossing(const DAE::Exp& e, long site);
// The relation or step function that a mark of a crossing at its statement
// holds, or null for any other expression.
const DAE::Exp* statementCrossingOperand(const DAE::Exp& e);
// e with the values of the loop iterators around it in place of them (pairs
// of the iterator's reference and its value, the innermost loop last),
// simplified when one was there: the crossings of a loop's body are made so,
// once per value of its iterators.
DAE::Exp withIteratorValues(const DAE::Exp& e, const std::vector<std::pair<DAE::Exp, DAE::Exp>>& iterators);
// The values a for loop takes over the range once simplified: the elements
// of an array of literals, or the Integers of a range of Integer literals;
// none for another range.
std::optional<std::vector<DAE::Exp>> literalRangeValues(const DAE::Exp& range);
// Queues error 585 naming the call and fails when a sample() among the zero
// crossings has a start or an interval that is not a parameter expression
// (it reads time, a variable, an input or a builtin that varies): the run
// could not plan its events.
void checkSampleArguments(const std::vector<ZeroCrossing>& zcs, const Variables& vars, const Variables& knownVars);
// Whether the expression reads nothing that varies during a run: only
// parameters and constants (no time, unknown, input or initial(), terminal(),
// sample()).
bool isParameterExp(const DAE::Exp& e, const Variables& vars, const Variables& knownVars);
std::vector<long> zeroCrossingsEquations(const DAELow& dlow);
std::vector<long> whenEquationsIndices(const EquationArray& eqns);
std::vector<long> getZeroCrossingIndicesFromWhenClause(const DAELow& dlow, long whenClause);
std::vector<DAE::Exp> getWhenCondition(const std::vector<WhenClause>& clauses, long index);
std::pair<DAE::ComponentRef, DAE::Exp> getWhenEquationExpr(const WhenEquation& weq);

// Delays and derivative names.
DAE::DAElist processDelayExpressions(const DAE::DAElist& dae);
std::pair<DAE::Exp, long> transformDelayExpressions(const DAE::Exp& e, long next);
std::vector<DAE::Exp> findDelaySubExpressions(const DAE::Exp& e);
// The numbered delay() calls of the system, one for each number, in its
// equations, variables and algorithms and in its when conditions and zero
// crossings (a delay that only a condition reads is stored as any other).
std::vector<DAE::Exp> delayCalls(const DAELow& dlow);
std::pair<DAE::Exp, std::string> renameDerivativesExp(const std::pair<DAE::Exp, std::string>& in);

// Simple equations.
// (eliminated variable, its replacement, source); fails when not simple.
std::tuple<DAE::Exp, DAE::Exp, DAE::ElementSource> simpleEquation(const Equation& eq, bool swap);
void isVariable(const DAE::ComponentRef& cr, const Variables& vars, const Variables& knownVars);
bool isTopLevelInputOrOutput(const DAE::ComponentRef& cr, const Variables& vars, const Variables& knownVars);
long countSimpleEquations(const EquationArray& eqns);

// ---------------------------------------------------------------------------
// Index assignment and the names of generated code.

// Every variable's index set and every name made the name of generated code.
DAELow translateDae(const DAELow& dlow);
// The three lists (each in visiting order) with their indices set.
std::tuple<std::vector<Var>, std::vector<Var>, std::vector<Var>> calculateIndexes(const std::vector<Var>& vars,
                                                                                  const std::vector<Var>& known,
                                                                                  const std::vector<Var>& ext);

// ---------------------------------------------------------------------------
// Dumps of analysis results (the matrices are incidence matrices: one row
// per equation or variable, indexed from 1).

void dumpIncidenceMatrix(const Array<std::vector<long>>& m);
void dumpIncidenceMatrixT(const Array<std::vector<long>>& mt);
void dumpIncidenceMatrix2(const std::vector<std::vector<long>>& rows, long first);
void dumpIncidenceRow(const std::vector<long>& row);
void dumpMatching(const std::vector<long>& v);
void dumpMatching2(const std::vector<long>& v, long pos);
void dumpComponents(const std::vector<std::vector<long>>& blocks);
void dumpComponents2(const std::vector<std::vector<long>>& blocks, long first);
std::string dumpComponentsGraphStr(long n, const Array<std::vector<long>>& m, const Array<std::vector<long>>& mt,
                                   const std::vector<long>& ass1, const std::vector<long>& ass2);
std::string intListStr(const std::vector<long>& l);
// Stops at the end of the shorter list.
void dumpTearing(const std::vector<std::vector<long>>& residuals, const std::vector<std::vector<long>>& tearVars);
struct JacobianEntry;
enum class JacobianType : uint8_t;
// "{row,column}:" and the derivative of each entry, joined by ", ".
std::string dumpJacobianStr(const std::optional<std::vector<JacobianEntry>>& jac);
std::string jacobianTypeStr(JacobianType t);
std::string dumpMarkedEqns(const DAELow& dlow, const std::vector<long>& eqns);
std::string dumpMarkedVars(const DAELow& dlow, const std::vector<long>& vars);
// The last number's equation first.
void printEquations(const std::vector<long>& eqns, const DAELow& dlow);
void printEquationNo(long eqn, const DAELow& dlow);
void printEquation(const Equation& eq);
void dumpDAELowEqnList(const std::vector<Equation>& eqns, const std::string& header, bool printTrees);

// ---- Structural analysis (declared below by the analysis passes) ----

// Row e (1-based) lists the variable numbers of equation e, one entry per
// occurrence in scan order: +v, or -v for a state used as itself.
using IncidenceMatrix = Array<std::vector<long>>;
// Row v lists the equations that hold variable v: +e, or -e when the row
// holds only -v. As many rows as the matrix it was built from.
using IncidenceMatrixT = Array<std::vector<long>>;

// A growable integer vector: size entries in use out of capacity slots;
// slot k (1-based) holds the value for number k, 0 for none. Writes go into
// the shared array in place; only growth past the capacity makes a new one.
struct Assignments {
  long size;
  long capacity;
  Array<long> entries;
};

// How a matching treats an equation without an augmenting path, the sizes
// of the system, and the differentiated set.
enum class IndexReductionChoice : uint8_t { WITH_INDEX_REDUCTION, WITHOUT_INDEX_REDUCTION };
enum class SizeCheckChoice : uint8_t { SKIP_SIZE_CHECK, CHECK_SIZES };
enum class RematchChoice : uint8_t { REMATCH, SINGLE_PASS };
struct MatchingOptions {
  IndexReductionChoice indexReduction;
  SizeCheckChoice sizeCheck;
  RematchChoice rematch;
};

Assignments assignmentsCreate(long n, long capacity, long initial);
// Writes slot p + 1 in place; prints "-assignments_setnth failed\n" and
// fails when it does not exist.
Assignments assignmentsSetnth(const Assignments& a, long p, long x);
// One more entry; a full vector grows by 40 percent of its size, at least
// one slot. Prints "-assignments_add failed\n" and fails when it cannot.
Assignments assignmentsAdd(const Assignments& a, long x);
// n more entries of 0; fails for a negative n.
Assignments assignmentsExpand(const Assignments& a, long n);
// Slots 1..size as a new array.
std::vector<long> assignmentsVector(const Assignments& a);

// Slot v of the variable vector; fails outside 1..capacity.
long getAssigned(long v, const Assignments& ass1, const Assignments& ass2);
// Variable v is computed from equation e: both vectors written.
void assign(long v, long e, const Assignments& ass1, const Assignments& ass2);
// An augmenting path from equation e: a free variable of its row, or a
// variable re-routed from the equation that holds it. Marks the visited
// equations and variables; fails, changing no slot, when there is none.
void pathFound(const IncidenceMatrix& m, const IncidenceMatrixT& mt, long e, const Assignments& ass1,
               const Assignments& ass2);

// The entries of row e that are 0 or greater, in row order; prints
// "vars_in_eqn failed, indx=" e and fails outside 1..length.
std::vector<long> varsInEqn(const IncidenceMatrix& m, long e);

// One row per equation of the ordered equations, in equation order.
// Prints its failure lines and fails when a row cannot be built.
IncidenceMatrix incidenceMatrix(const DAELow& dlow);
// The incidence matrix for the order of evaluation: each row of m with
// the variables that its equation reads in subscripts (v[k] reads k)
// added. Matching does not take them (the equation of y = v[k] solves for
// y, never for k), but the variable must be computed before the equation.
IncidenceMatrix sortingIncidenceMatrix(const DAELow& dlow, const IncidenceMatrix& m);
// The entries of one equation; prints "-incidence_row failed\n" and fails
// when its case fails (a when clause outside the list).
std::vector<long> incidenceRow(const Variables& vars, const Equation& eq, const std::vector<WhenClause>& whenClauses);
// What an equation reads for the order of evaluation: its row with the
// variables it reads in subscripts (as sortingIncidenceMatrix adds them);
// fails as incidenceRow does.
std::vector<long> orderingReads(const Variables& vars, const Equation& eq, const std::vector<WhenClause>& whenClauses);
std::vector<long> incidenceRowExp(const DAE::Exp& e, const Variables& vars);
std::vector<long> incidenceRowMatrixExp(const std::vector<std::vector<DAE::MatrixEntry>>& rows,
                                        const Variables& vars);
// Row v of the transpose from the rows numbered from e on: +number where a
// row holds v, else -number where it holds -v.
std::vector<long> transposeRow(const std::vector<std::vector<long>>& rows, long v, long e);
// As many rows as the matrix; equation numbers ascend, each at most once.
IncidenceMatrixT transposeMatrix(const IncidenceMatrix& m);
// Every entry by its absolute value, order and repeats kept.
IncidenceMatrix absIncidenceMatrix(const IncidenceMatrix& m);
// All entries, row after row.
std::vector<long> varsIncidenceMatrix(const IncidenceMatrix& m);
// Row v of the transpose by absolute values; prints
// "eqnsForVarWithStates failed, indx=" v and fails outside it.
std::vector<long> eqnsForVarWithStates(const IncidenceMatrixT& mt, long v);
// The transposed rows of vars rebuilt after the rows of the changed
// equations were: each from its old row, with the entries of the changed
// equations taken from their new rows. Written in place where they fit.
IncidenceMatrixT updateTransposedMatrix(const std::vector<long>& vars, const IncidenceMatrix& m,
                                        const IncidenceMatrixT& mt, const std::vector<long>& changed);

// Row pos (from 1) set in place; rows past the end are added to the shared
// array, empty up to pos.
Array<std::vector<long>> growAndSet(const Array<std::vector<long>>& a, long pos, std::vector<long> row);

// The entries that are 0 or greater, order kept.
std::vector<long> removeNegative(const std::vector<long>& l);

// The flat position of an array element from its subscript values and the
// sizes of its array: i for one subscript, i*d2 + j for two, and p*d_k + i_k
// folded over the rest; prints "-calcPlace failed\n" and fails when there
// are fewer sizes than subscripts (beyond the first).
long calcPlace(const std::vector<long>& subscripts, const std::vector<long>& dimensions);

// The other equations that use the variable equation e computes
// (ass2[e]), ascending; fails (a text under failtrace) when they cannot be
// computed.
std::vector<long> reachableNodes(long e, const IncidenceMatrix& m, const IncidenceMatrixT& mt,
                                 const std::vector<long>& ass1, const std::vector<long>& ass2);

// The blocks of the matched equations in evaluation order, each in the
// order its equations left the search stack (its root last); reports error
// 63 and fails when the successors of an equation cannot be computed.
std::vector<std::vector<long>> strongComponents(const IncidenceMatrix& m, const IncidenceMatrixT& mt,
                                                const std::vector<long>& ass1, const std::vector<long>& ass2);

// ---------------------------------------------------------------------------
// Dummy derivatives.

// The single identifier "der(" + printed reference + ")", no subscripts;
// fails for a wildcard.
DAE::ComponentRef createDummyVar(const DAE::ComponentRef& s);
// A DUMMY_DER variable named name with the other fields of the variable of.
Var dummyDerVar(const DAE::ComponentRef& name, const Var& of);
// der(s) replaced by d; prints "-DAELow.replaceDummyDer2 failed\n" and
// fails for solved, residual and complex equations.
Equation replaceDummyDer2(const DAE::ComponentRef& s, const DAE::ComponentRef& d, const Equation& eq);
std::vector<Equation> replaceDummyDerEqns(const std::vector<Equation>& eqs, const DAE::ComponentRef& s,
                                          const DAE::ComponentRef& d);
// Derivatives of variables that are no states, and second derivatives of
// states, become DUMMY_DER variables (added to vars).
std::pair<DAE::Exp, Variables> replaceDummyDerOthersExp(const DAE::Exp& x, const Variables& vars);
std::pair<Equation, Variables> replaceDummyDerOthers(const Equation& eq, const Variables& vars);
// d in place of der(s) in the listed equations (numbers from 1) and in the
// initial equations; the matrices come back unchanged. Prints
// "-replace_dummy_der failed\n" per element reached and fails.
std::tuple<DAELow, IncidenceMatrix, IncidenceMatrixT> replaceDummyDer(const DAE::ComponentRef& s,
                                                                       const DAE::ComponentRef& d,
                                                                       const DAELow& dlow, const IncidenceMatrix& m,
                                                                       const IncidenceMatrixT& mt,
                                                                       const std::vector<long>& eqns);

// ---------------------------------------------------------------------------
// State-selection priorities: the candidate with the lowest becomes the
// dummy state.

struct PrioTuple {
  DAE::ComponentRef cref;
  long number;
  double prio;
};
// never -10, avoid 0, default 10, prefer 50, always 100.
double varStateSelectPrio(const Var& v);
// p1 + p2 + p3: -1 for a constraint equation c = s1 + s2 over states, -1 for
// a dummy state in the same component, 0.01 per variable of the same last
// identifier.
double varStateSelectHeuristicPrio(const Var& v, const Variables& vars, const EquationArray& eqs,
                                   const IncidenceMatrixT& mt);
double varStateSelectHeuristicPrio1(const DAE::ComponentRef& c, const std::vector<long>& eqns, const Variables& vars,
                                    const EquationArray& eqs);
double varStateSelectHeuristicPrio2(const DAE::ComponentRef& o, const Variables& vars);
double varStateSelectHeuristicPrio3(const DAE::ComponentRef& o, const Variables& vars);
bool isStateConstraintEquation(const DAE::ComponentRef& c, const Equation& q, const Variables& vars);
bool varInSameComponent(const Var& w, const DAE::ComponentRef& o);
bool varHasSameLastIdent(const Var& w, const DAE::ComponentRef& o);
// One triple per candidate, in candidate order; fails when a lookup does.
std::vector<PrioTuple> calculateVarPriorities(const std::vector<DAE::ComponentRef>& states,
                                              const std::vector<long>& numbers, const Variables& vars,
                                              const EquationArray& eqs, const IncidenceMatrixT& mt);
// The lower priority; a on a tie.
const PrioTuple& ssPrioTupleMin(const PrioTuple& a, const PrioTuple& b);
// While one lives, the heuristics answer from an index of the variables
// kept up to date as variables are appended and states become dummy states
// (noteDummyState), instead of walking all variables; a matching run holds
// one.
class PriorityIndexScope {
 public:
  PriorityIndexScope();
  ~PriorityIndexScope();
  PriorityIndexScope(const PriorityIndexScope&) = delete;
  PriorityIndexScope& operator=(const PriorityIndexScope&) = delete;

 private:
  void* index_;
  void* outer_;
};
// While one lives, index reduction keeps the differentiated equations of
// the process-wide set in a table of its own as well (a matching run holds
// one), so that it tests membership instead of listing the set.
class DifferentiatedScope {
 public:
  DifferentiatedScope();
  ~DifferentiatedScope();
  DifferentiatedScope(const DifferentiatedScope&) = delete;
  DifferentiatedScope& operator=(const DifferentiatedScope&) = delete;

 private:
  void* set_;
  void* outer_;
};
// Variable number (from 1) of vars has just become a dummy state.
void noteDummyState(const Variables& vars, long number);

// ---------------------------------------------------------------------------
// Index reduction by dummy derivatives.

// The row of eq over its states only: every state that occurs as itself,
// as if the states were the only variables (the variable numbers kept).
std::vector<long> incidenceRowStates(const Variables& vars, const Equation& eq);
std::vector<long> statesInEqn(const Equation& eq, const Variables& vars);
std::pair<std::vector<DAE::ComponentRef>, std::vector<long>> statesInVars(const Variables& vars,
                                                                          const std::vector<long>& row);
std::pair<std::vector<DAE::ComponentRef>, std::vector<long>> statesInEqns(const std::vector<long>& eqns,
                                                                          const DAELow& dlow);
// d e / dt over the variables: a reference that names one dummy state gives
// its dummy derivative, any other reference found gives der(), one not found
// is constant. Not simplified.
DAE::Exp differentiateExpTime(const DAE::Exp& e, const Variables& vars);
// d/dt of both sides of an EQUATION, simplified, over the variables.
Equation differentiateEquationTime(const Equation& eq, const Variables& vars);
// The listed equations differentiated and appended, each recorded as
// differentiated; the result lists new number, old number for each.
std::pair<DAELow, std::vector<long>> differentiateEqns(const DAELow& dlow, const std::vector<long>& eqns);
std::pair<DAE::ComponentRef, long> selectDummyState(const std::vector<DAE::ComponentRef>& states,
                                                    const std::vector<long>& numbers, const Variables& vars,
                                                    const EquationArray& eqs, const IncidenceMatrixT& mt);
DAE::ComponentRef findState(const Variables& vars, const std::vector<DAE::ComponentRef>& crefs);
DAELow propagateDummyFixedAttribute(const DAELow& dlow, const std::vector<long>& eqns, const DAE::ComponentRef& s);
std::pair<DAE::ComponentRef, DAELow> newDummyVar(const DAE::ComponentRef& s, const DAELow& dlow);
DAELow makeAlgebraic(const DAELow& dlow, const DAE::ComponentRef& s);
// The rows of the changed equations rebuilt, then the transposed rows of
// the variables they hold.
std::pair<IncidenceMatrix, IncidenceMatrixT> updateIncidenceMatrix(const DAELow& dlow, const IncidenceMatrix& m,
                                                                   const IncidenceMatrixT& mt,
                                                                   const std::vector<long>& eqns);
// One dummy state for the equations marked by the last failed path search.
std::tuple<DAELow, IncidenceMatrix, IncidenceMatrixT> reduceIndexDummyDer(const DAELow& dlow, const IncidenceMatrix& m,
                                                                          const IncidenceMatrixT& mt, long r, long c);
// When the last reduceIndexDummyDer failed because an algorithm section
// would have to be differentiated or rewritten (it prints nothing then):
// the texts of error 35, the feature naming the section, the variable and
// its derivative, and the workaround naming the assignment to write as an
// equation. Reading clears it.
struct AlgorithmRefusal {
  std::string feature, workaround;
};
std::optional<AlgorithmRefusal> takeAlgorithmRefusal();

// ---------------------------------------------------------------------------
// Matching.

struct MatchingResult {
  std::vector<long> ass1;  // variable -> equation
  std::vector<long> ass2;  // equation -> variable
  DAELow dlow;
  IncidenceMatrix m;
  IncidenceMatrixT mt;
};
// Adds message 32 or 33 and fails when the sizes differ (with CHECK_SIZES).
void checkMatching(const DAELow& dlow, const MatchingOptions& opts);
// The system with every state that is fixed only by default (no fixed
// attribute of its own) made not fixed when its start would over-determine
// the initial system together with the initial equations and the explicit
// fixed starts; matched structurally, the defaulted states in order.
DAELow freeDefaultedStarts(const DAELow& dlow);
// The conditions of the eliminated variables that are fixed explicitly and
// did not hand their start on to a variable of the system (an alias of a
// parameter or a constant): one equation, the variable equal to its start,
// for each, in the order of the removed equations (none for a discrete one:
// its start is its pre value).
std::vector<Equation> removedFixedStarts(const DAELow& dlow);
// An initial equation v = e of a discrete variable v whose start is not
// fixed, with e a parameter expression, gives v's value before the start:
// v = pre(v) in the initialisation unless a clause sets it there. It
// becomes v's fixed start (its pre value at the start, which the simulation
// runtime holds), and leaves the initial equations. A variable that a clause
// may set in the initial event (its condition reads initial()) keeps the
// equation, which the initialisation then checks.
// Before that, a parameter computed in the initialisation (fixed = false)
// that an initial equation p = e gives a parameter expression e is bound to
// e (fixed, the equation dropped), so that what reads it is computed after
// it like after any bound parameter.
DAELow discreteStartsFromInitialEquations(const DAELow& dlow);
// What is bound to the parameters the initialisation solves for (fixed =
// false, found by the initial system): the parameters whose bindings read
// them, directly or through one another, each after what it reads, then the
// discrete variables whose start values (their pre values at the start)
// read them or those parameters; each with the expression of its value.
// Empty without such parameters.
std::vector<std::pair<Var, DAE::Exp>> boundToInitialParameters(const DAELow& dlow);
MatchingResult matchingAlgorithm(const DAELow& dlow, const IncidenceMatrix& m, const IncidenceMatrixT& mt,
                                 const MatchingOptions& opts);
// The blocks of the matched system in evaluation order: strongComponents
// on the incidence for the order of evaluation.
std::vector<std::vector<long>> sortedBlocks(const MatchingResult& matched);
// Equations i .. r matched in turn, with index reduction where allowed.
MatchingResult matchingAlgorithm2(const DAELow& dlow, const IncidenceMatrix& m, const IncidenceMatrixT& mt, long r,
                                  long c, long i, const Assignments& ass1, const Assignments& ass2,
                                  const MatchingOptions& opts);

// ---------------------------------------------------------------------------
// State partition of the blocks.

// The equations computing the variables row e uses as unknowns (entry v of
// ass1 for each non-negative v, row order, repeats kept).
std::vector<long> invReachableNodes(long e, const IncidenceMatrix& m, const std::vector<long>& ass1);
// (dynamic blocks, output blocks), both in the blocks' order: a block is
// dynamic when a state derivative depends on one of its equations.
std::pair<std::vector<std::vector<long>>, std::vector<std::vector<long>>> generateStatePartition(
    const std::vector<std::vector<long>>& blocks, const DAELow& dlow, const std::vector<long>& ass1,
    const std::vector<long>& ass2, const IncidenceMatrix& m, const IncidenceMatrixT& mt);
// The blocks the continuous output function computes, in the blocks'
// order: the continuous ones and, ahead of them, the one-equation discrete
// blocks whose values they read (in subscripts as well, and through other
// such blocks, and those that the removed equations read, which the output
// functions compute after the blocks), so that no block reads a value of
// the instant before. When
// equations and algorithms with when statements stay with the events.
std::vector<std::vector<long>> continuousOutputBlocks(const std::vector<std::vector<long>>& blocks,
                                                      const std::vector<std::vector<long>>& continuous,
                                                      const DAELow& dlow, const std::vector<long>& ass2,
                                                      const IncidenceMatrix& m);

// ---------------------------------------------------------------------------
// Residual forms and the symbolic Jacobian.

}  // namespace DAELow
namespace VarTransform {
struct VariableReplacements;
}  // namespace VarTransform
namespace DAELow {

// (equation number, variable number, RESIDUAL_EQUATION of the simplified
// partial derivative).
struct JacobianEntry {
  long eqn;
  long var;
  Equation eq;
};
enum class JacobianType : uint8_t { JACOBIAN_CONSTANT, JACOBIAN_TIME_VARYING, JACOBIAN_NONLINEAR, NO_JACOBIAN };

// lhs - rhs (typed like rhs), simplified; residual, array, algorithm and
// when-equations unchanged; fails (a line under failtrace) otherwise.
Equation equationToResidualForm(const Equation& eq);
DAELow toResidualForm(const DAELow& dlow);
DAE::Exp residualExp(const Equation& eq);
// One entry per incidence, by ascending equation; within an equation in the
// reverse of the first listing of its variables. Absent when any equation
// cannot be differentiated (an algorithm, a when- or complex equation).
std::optional<std::vector<JacobianEntry>> calculateJacobian(const Variables& vars, const EquationArray& eqns,
                                                            const Array<MultiDimEquation>& ae, const IncidenceMatrix& m,
                                                            const IncidenceMatrixT& mt, bool differentiateIfExp);
std::optional<std::vector<JacobianEntry>> calculateJacobianRow(const Equation& eq, const Variables& vars,
                                                               const Array<MultiDimEquation>& ae,
                                                               const IncidenceMatrix& m, const IncidenceMatrixT& mt,
                                                               long i, bool flag);
std::optional<std::vector<JacobianEntry>> calculateJacobianRow2(const DAE::Exp& exp, const Variables& vars, long i,
                                                                const std::vector<long>& numbers, bool flag);

JacobianType analyzeJacobian(const DAELow& dlow, const std::optional<std::vector<JacobianEntry>>& jac);
bool jacobianConstant(const std::vector<JacobianEntry>& entries);
bool jacobianNonlinear(const DAELow& dlow, const std::vector<JacobianEntry>& entries);
bool jacobianNonlinearExp(const DAELow& dlow, const DAE::Exp& e);
bool containAnyVar(const std::vector<DAE::ComponentRef>& crefs, const Variables& vars);
bool rhsConstant(const DAELow& dlow);
bool rhsConstant2(const std::vector<Equation>& eqs, const DAELow& dlow);
// The variable-free part of a residual, with its own sign, the if-branches
// with every variable set to 0.0 included.
DAE::Exp getEqnsysRhsExp(const DAE::Exp& e, const Variables& vars);
std::vector<DAE::Exp> ifBranchesFreeFromVar(const std::vector<DAE::Exp>& terms, const Variables& vars);
DAE::Exp ifBranchesFreeFromVar2(const DAE::Exp& e, const VarTransform::VariableReplacements& zeros);
VarTransform::VariableReplacements makeZeroReplacements(const Variables& vars);
// The first block holding equation n; fails when none does.
std::vector<long> getEquationBlock(long n, const std::vector<std::vector<long>>& blocks);

// ---------------------------------------------------------------------------
// Tearing.

// The candidate of the most non-negative entries in selection (its row of
// matrix), first of equal counts; bestIndex when none counts more than
// bestCount. Excluded, non-positive and out-of-range candidates are skipped.
long getMaxfromListList(const Array<std::vector<long>>& matrix, const std::vector<long>& candidates,
                        const std::vector<long>& selection, long bestCount, long bestIndex,
                        const std::vector<long>& excluded);
// Entry e of ass2 for each equation of the block.
std::vector<long> getTearingVars(const IncidenceMatrix& m, const std::vector<long>& ass1,
                                 const std::vector<long>& ass2, const std::vector<long>& block);
// The system with fresh arrays for its ordered variables and equations.
DAELow copyDaeLowforTearing(const DAELow& dlow);

// The two systems of a tearing step with the matrices and vectors of the
// extended one as last matched.
struct TearingState {
  DAELow extended;
  DAELow residualForm;
  IncidenceMatrix m;
  IncidenceMatrixT mt;
  std::vector<long> ass1, ass2;
};
struct TearingAccumulators {
  std::vector<long> residuals, tearingVars, tearingEqns;
};
struct TearingResult {
  TearingState state;
  TearingAccumulators acc;
  std::vector<long> order;  // the block's own equations in re-sorted order
};
// One block torn: a residual equation, a tearing variable, the remaining
// loops in turn. Fails when no residual equation is accepted.
TearingResult tearingSystem2(const TearingState& s, const std::vector<long>& block, const std::vector<long>& cands,
                             const std::vector<long>& excluded, const TearingAccumulators& acc);
TearingResult tearingSystem3(const TearingState& s, const std::vector<long>& block, const std::vector<long>& cands,
                             const std::vector<long>& excluded, long r, const TearingAccumulators& acc);
// The blocks of a re-sorted system; loops holding an equation of outer are
// torn (count tells how many were met).
TearingResult tearingSystem4(const TearingState& s, const std::vector<std::vector<long>>& blocks,
                             const TearingAccumulators& acc, const std::vector<long>& outer, long& count,
                             std::vector<std::vector<long>>& blocksOut);

struct TearingOutcome {
  DAELow dlow;  // the residual-form system
  IncidenceMatrix m;
  IncidenceMatrixT mt;
  std::vector<long> ass1, ass2;
  std::vector<std::vector<long>> blocks;
  std::vector<std::vector<long>> residuals;    // one list per block
  std::vector<std::vector<long>> tearingVars;  // one list per block
};
// Under +d=tearing every block of several equations torn; the inputs with
// two empty lists when not, or when one block cannot be torn.
TearingOutcome tearingSystem(const DAELow& dlow, const IncidenceMatrix& m, const IncidenceMatrixT& mt,
                             const std::vector<long>& ass1, const std::vector<long>& ass2,
                             const std::vector<std::vector<long>>& blocks);

}  // namespace DAELow
