// The passes that only the lowering driver runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "backend/DAELow.hpp"
#include "base/RuntimeOptions.hpp"

namespace DAELow {

// The element variables of the array variable `array` (a reference
// without subscripts on its last identifier) in the order the container
// holds them, of any number of dimensions (getVar takes one or two); the
// variable itself when it is a scalar; nullopt when the container holds
// no such variable.
std::optional<std::vector<Var>> arrayElementVars(const DAE::ComponentRef& array, const Variables& vars);

// Which variables of the known ones a fold of known values follows: the
// variable and the reference that names it.
using KnownValueAdmit = std::function<bool(const Var&, const DAE::ComponentRef&)>;

// What a fold of known values does with a reference it cannot replace (to
// no single variable, one without a binding, one admit refuses, or one
// bound to what comes to no Integer): it fails the whole fold, or the
// reference stays as written.
enum class UnknownReference { FAILS, STAYS };

// e with each reference to a variable of known that admit accepts, bound
// to an expression that comes to an Integer through such variables (16
// bindings deep at most), replaced by that Integer; e itself where nothing
// is replaced, and not simplified. Each binding on the way is simplified
// to its Integer. Where references stay, a binding that is an Integer
// literal is taken at any depth. None only where the fold fails.
std::optional<DAE::Exp> withKnownValues(const DAE::Exp& e, const Variables& known, const KnownValueAdmit& admit,
                                        UnknownReference unknown);

// The model's algorithms with the targets that simulation code writes by
// name: a row or block written without ":" (x[i] := {1, 2} of a matrix x,
// x[i] of a three-dimensional one) becomes the slice assignment x[i, :]; a
// for loop over a range of known values that writes a record element at a
// position of its iterator (rs[i] := R(i*time, i)) runs as its passes, the
// iterator given each value, as a record at a constant position is
// written field by field. Never fails.
std::vector<Algorithm::Algorithm> modelAlgorithmTargets(std::vector<Algorithm::Algorithm> algs,
                                                      const Variables& vars);

// A rewriting of a list of statements, or of one statement: none where it
// changes nothing.
using StatementsChange =
    std::function<std::optional<std::vector<Algorithm::Statement>>(const std::vector<Algorithm::Statement>&)>;
using StatementChange = std::function<std::optional<Algorithm::Statement>(const Algorithm::Statement&)>;

// s with each list of statements nested in it (the branches of an if, the
// bodies of a for, a while or a when) rewritten by lists, and a when's
// elsewhen by one; none where they change nothing or s nests no
// statements.
std::optional<Algorithm::Statement> withNestedStatements(const Algorithm::Statement& s, const StatementsChange& lists,
                                                         const StatementChange& one);

// After lowerAlgorithms failed on algs: queues error 35 for the first
// statement it refuses, naming its kind, its text and, as far as the flat
// model's elements show it, the section and instance it is in. Queues
// nothing when every statement is taken; never fails.
void reportRefusedStatement(const Variables& vars, const std::vector<Algorithm::Algorithm>& algs,
                            const std::vector<DAE::Element>& elements);

// "the algorithm section of <instance> (<class>)" (section), "the equation
// of ..." else, or "... of <class>" for the model's own, from the source.
std::string elementPlaceText(const DAE::ElementSource& source, bool section);

// The algorithms with, in front of each one's statements, the removed
// simple equations of the variables it reads (the inputs of its ALGORITHM
// equations in eqns; what it assigns and String aliases left out), in the
// order of `removed`: the removed equations are otherwise computed after
// every block.
std::vector<Algorithm::Algorithm> readRemovedFirst(std::vector<Algorithm::Algorithm> algs,
                                                   const std::vector<Equation>& eqns,
                                                   const std::vector<Equation>& removed);

// Queues error 35 for a call used as an equation, naming the call and the
// section, instance and class it is in; never fails.
void reportRefusedCallEquation(const DAE::NORETCALL& call);

// Queues error 35 for an if-equation that did not become if-expressions,
// naming where it stands: the instance, its class and the model, or the
// model's own equations; never fails.
void reportRefusedIfEquation(const DAE::ElementSource& source, const std::string& model);

// Queues error 35 for an element of a when-equation's branch that the
// lowering does not take (an equation whose left side is not a variable, an
// if-equation, a nested when ...), naming it and the when-equation's place;
// never fails.
void reportRefusedWhenElement(const DAE::Element& refused, const DAE::ElementSource& when);

// Whether a when condition of e, of a when-equation (or one of its
// else-when branches) or a when statement of an algorithm section, holds
// initial() as an operand of an or.
bool holdsInitialJoinedByOr(const DAE::Element& e);

// Queues error 35 for each when condition of e in which initial() is an
// operand of an or; true when e holds one (holdsInitialJoinedByOr), and the
// translation must then stop. Never fails.
bool reportInitialJoinedByOr(const DAE::Element& e);

// Queues error 35 for an equation between records that the translation to
// simulation code does not take (r = f(x), a record-valued call), naming it
// and the instance and class it is in; never fails.
void reportRefusedRecordEquation(const COMPLEX_EQUATION& eq);

// Queues error 35 for the equation of a record parameter as a whole (r =
// f(p), bound to what had no value when it was instantiated), whose fields
// it leaves without values, naming it and a field to bind; never fails.
void reportRefusedParameterRecordEquation(const COMPLEX_EQUATION& eq, const std::string& field);

// calcPlace's position, or none (without its line) where calcPlace fails.
std::optional<long> flatPlace(const std::vector<long>& subscripts, const std::vector<long>& dimensions);

// Whether a walk of Exp::traverseExp over e may show its visitor a node that
// pred accepts: false only when no node that walk shows (every operand of
// the operators, calls, arrays, ranges, casts, subscripts, sizes and
// reductions, and the node itself) is accepted, and never false for a node
// kind it does not open (then the walk is needed). A visitor that changes
// only accepted nodes gives every expression answered false back unchanged,
// so the walk can be left out; under trace, which prints the walks, the
// answer is always true. A loop over a list of pending nodes: any depth.
namespace detail {
// The nodes still to look at: a few in place, more on the heap.
class PendingNodes {
 public:
  explicit PendingNodes(const DAE::Exp* first) { push_back(first); }
  bool empty() const { return size_ == 0; }
  void push_back(const DAE::Exp* e) {
    if (size_ < kInPlace) {
      inPlace_[size_++] = e;
      return;
    }
    more_.push_back(e);
    ++size_;
  }
  const DAE::Exp* pop() {
    --size_;
    if (size_ < kInPlace) return inPlace_[size_];
    const DAE::Exp* e = more_.back();
    more_.pop_back();
    return e;
  }

 private:
  static constexpr size_t kInPlace = 32;
  const DAE::Exp* inPlace_[kInPlace];
  std::vector<const DAE::Exp*> more_;
  size_t size_ = 0;
};

// Puts the operands of x that the walk opens on pending and says whether x
// is a kind it opens (the leaves, constants and references, included).
inline bool pushOperands(const DAE::Exp& x, PendingNodes& pending) {
  switch (x.ctor()) {
    case ctorIndex<DAE::Exp, DAE::ICONST>():
    case ctorIndex<DAE::Exp, DAE::RCONST>():
    case ctorIndex<DAE::Exp, DAE::SCONST>():
    case ctorIndex<DAE::Exp, DAE::BCONST>():
    case ctorIndex<DAE::Exp, DAE::CREF>():
      return true;
    case ctorIndex<DAE::Exp, DAE::BINARY>(): {
      const auto& b = x.as<DAE::BINARY>();
      pending.push_back(&b.left), pending.push_back(&b.right);
      return true;
    }
    case ctorIndex<DAE::Exp, DAE::UNARY>():
      pending.push_back(&x.as<DAE::UNARY>().operand);
      return true;
    case ctorIndex<DAE::Exp, DAE::LBINARY>(): {
      const auto& b = x.as<DAE::LBINARY>();
      pending.push_back(&b.left), pending.push_back(&b.right);
      return true;
    }
    case ctorIndex<DAE::Exp, DAE::LUNARY>():
      pending.push_back(&x.as<DAE::LUNARY>().operand);
      return true;
    case ctorIndex<DAE::Exp, DAE::RELATION>(): {
      const auto& b = x.as<DAE::RELATION>();
      pending.push_back(&b.left), pending.push_back(&b.right);
      return true;
    }
    case ctorIndex<DAE::Exp, DAE::IFEXP>(): {
      const auto& i = x.as<DAE::IFEXP>();
      pending.push_back(&i.condition), pending.push_back(&i.thenBranch), pending.push_back(&i.elseBranch);
      return true;
    }
    case ctorIndex<DAE::Exp, DAE::CALL>():
      for (const DAE::Exp& a : x.as<DAE::CALL>().arguments) pending.push_back(&a);
      return true;
    case ctorIndex<DAE::Exp, DAE::PARTEVALFUNCTION>():
      for (const DAE::Exp& a : x.as<DAE::PARTEVALFUNCTION>().arguments) pending.push_back(&a);
      return true;
    case ctorIndex<DAE::Exp, DAE::ARRAY>():
      for (const DAE::Exp& a : x.as<DAE::ARRAY>().elements) pending.push_back(&a);
      return true;
    case ctorIndex<DAE::Exp, DAE::MATRIX>():
      for (const auto& row : x.as<DAE::MATRIX>().rows)
        for (const DAE::MatrixEntry& m : row) pending.push_back(&m.first);
      return true;
    case ctorIndex<DAE::Exp, DAE::RANGE>(): {
      const auto& r = x.as<DAE::RANGE>();
      pending.push_back(&r.start), pending.push_back(&r.stop);
      if (r.step) pending.push_back(&*r.step);
      return true;
    }
    case ctorIndex<DAE::Exp, DAE::TUPLE>():
      for (const DAE::Exp& a : x.as<DAE::TUPLE>().elements) pending.push_back(&a);
      return true;
    case ctorIndex<DAE::Exp, DAE::CAST>():
      pending.push_back(&x.as<DAE::CAST>().operand);
      return true;
    case ctorIndex<DAE::Exp, DAE::ASUB>(): {
      const auto& a = x.as<DAE::ASUB>();
      pending.push_back(&a.array);
      for (const DAE::Exp& i : a.subscripts) pending.push_back(&i);
      return true;
    }
    case ctorIndex<DAE::Exp, DAE::SIZE>(): {
      const auto& z = x.as<DAE::SIZE>();
      pending.push_back(&z.array);
      if (z.dimension) pending.push_back(&*z.dimension);
      return true;
    }
    case ctorIndex<DAE::Exp, DAE::REDUCTION>(): {
      const auto& r = x.as<DAE::REDUCTION>();
      pending.push_back(&r.body), pending.push_back(&r.range);
      return true;
    }
    default:
      return false;
  }
}
}  // namespace detail

// Whether a subscript reads more than literals (enumeration literals
// included): a variable, a parameter or time, so that it may select any
// element of its array when it is evaluated.
inline bool subscriptVaries(const DAE::Exp& s) {
  detail::PendingNodes pending(&s);
  while (!pending.empty()) {
    const DAE::Exp& x = *pending.pop();
    if (const auto* c = x.is<DAE::CREF>()) {
      const auto* en = c->type.is<DAE::ET_ENUM>();
      if (!(en && en->index)) return true;
      continue;
    }
    if (!detail::pushOperands(x, pending)) return true;
  }
  return false;
}

// Whether a subscript of the reference's last part varies (v[k], a.v[k]).
inline bool lastSubscriptsVary(const DAE::ComponentRef& cr) {
  const DAE::ComponentRef* last = &cr;
  while (const auto* q = last->is<DAE::CREF_QUAL>()) last = &q->rest;
  const auto* i = last->is<DAE::CREF_IDENT>();
  if (i == nullptr) return false;
  for (const DAE::Subscript& s : i->subscripts) {
    if (const auto* x = s.is<DAE::INDEX>(); x && subscriptVaries(x->exp)) return true;
    if (const auto* x = s.is<DAE::SLICE>(); x && subscriptVaries(x->exp)) return true;
  }
  return false;
}

template <class P>
bool maySeeNode(const DAE::Exp& e, P&& pred) {
  if (RuntimeOptions::traceFlag()) return true;
  detail::PendingNodes pending(&e);
  while (!pending.empty()) {
    const DAE::Exp& x = *pending.pop();
    if (pred(x)) return true;
    if (!detail::pushOperands(x, pending)) return true;
  }
  return false;
}

// Variables added to a container one at a time, the container at the end
// being the one that adding them in that order with addVar makes: the bulk
// adds (addVars, listVar and their forms of slots) and the walks that add
// each variable as they reach it. Into a container that holds nothing, a
// variable whose lookup cannot find one added before it is appended
// without the lookup (containers.cpp says when); from the first one for
// which that cannot be ruled out, and for any other container or with
// modelica output, each add is addVar's. After an add fails, the appender
// takes no more adds.
class VarAppender {
 public:
  // About `expected` adds follow: room is reserved for them (a count that
  // is too large or too small costs memory or regrowth, nothing else).
  VarAppender(const Variables& vars, size_t expected);
  ~VarAppender();
  VarAppender(const VarAppender&) = delete;
  VarAppender& operator=(const VarAppender&) = delete;
  // About `more` adds follow besides those expected so far.
  void expect(size_t more);
  // The variable copied, taken, or its slot (never empty) stored as it is.
  // text, when given, is the variable's varName printed with dotted output
  // and name its origVarName so printed; they are read in place of printing
  // them again.
  void add(const Var& v, const std::string* text = nullptr, const std::string* name = nullptr);
  void add(Var&& v, const std::string* text = nullptr, const std::string* name = nullptr);
  void add(VarSlot&& slot, const std::string* text = nullptr, const std::string* name = nullptr);
  // The container with every variable added; the appender is then done.
  Variables finish();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// Values by 64-bit hash in one flat table with open addressing, at most half
// full: a probe reads one slot where a node-based map reads a bucket and
// then a node of its own (these tables are probed long after most entries
// were made). Several slots may hold one hash; Empty marks a free slot and
// is never stored.
//
// Beside the table, the bits of the stored hashes answer most probes for a
// hash that was never stored without reading the table.
template <class V, V Empty>
class HashSlots {
 public:
  // The value of the first slot of hash h that match accepts, or null.
  template <class Match>
  V* find(uint64_t h, Match&& match) {
    if (slots_.empty() || !bits_.mayHold(mixed(h))) return nullptr;
    for (size_t i = home(h);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.value == Empty) return nullptr;
      if (s.hash == h && match(s.value)) return &s.value;
    }
  }
  template <class Match>
  const V* find(uint64_t h, Match&& match) const {
    return const_cast<HashSlots*>(this)->find(h, match);
  }
  // A slot of its own for v under h.
  void insert(uint64_t h, V v) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    place(Slot{h, v});
    bits_.mark(mixed(h));
    ++used_;
  }
  void release() {
    std::vector<Slot>().swap(slots_);
    bits_.release();
    used_ = 0;
    mask_ = 0;
  }

 private:
  struct Slot {
    uint64_t hash = 0;
    V value = Empty;
  };
  size_t home(uint64_t h) const { return static_cast<size_t>((h * 0x9E3779B97F4A7C15ULL) >> 20) & mask_; }
  void place(const Slot& s) {
    size_t i = home(s.hash);
    while (slots_[i].value != Empty) i = (i + 1) & mask_;
    slots_[i] = s;
  }
  // h for its bit: other bits of the hash than those that choose a slot.
  static uint64_t mixed(uint64_t h) { return h ^ (h >> 31); }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    bits_.reset(slots_.size());
    for (const Slot& s : old)
      if (s.value != Empty) {
        place(s);
        bits_.mark(mixed(s.hash));
      }
  }
  std::vector<Slot> slots_;
  HashBits bits_;  // the hashes of the slots in use
  size_t used_ = 0;
  size_t mask_ = 0;
};

// A set of texts in a HashSlots of their hashes (textHash), the texts kept
// apart in the order they came: a probe reads one slot, and a text only
// where the hashes agree.
class TextSet {
 public:
  bool contains(const std::string& text, uint64_t hash) const {
    return slots_.find(hash, [&](uint32_t k) { return texts_[k] == text; }) != nullptr;
  }
  // Whether some text of the set has this hash.
  bool holdsHash(uint64_t hash) const {
    return slots_.find(hash, [](uint32_t) { return true; }) != nullptr;
  }
  void insert(std::string text);
  bool empty() const { return texts_.empty(); }
  std::unordered_set<std::string> toSet() const { return {texts_.begin(), texts_.end()}; }

 private:
  HashSlots<uint32_t, UINT32_MAX> slots_;  // the texts' places
  std::vector<std::string> texts_;
};

// The states of a model as the lowering asks for them: whether a reference
// is one, by its printed text, and whether there is any. Either a reference
// tree or the set of the texts such a tree would key (the driver's own
// form: a probe per question, nothing rebuilt per state), as a node-based
// set or (flat) a TextSet.
struct StateLookup {
  const BinTree* tree = nullptr;
  const std::unordered_set<std::string>* texts = nullptr;
  // With texts or flat: where given, the text hash of each reference
  // answered no.
  std::vector<uint64_t>* denied = nullptr;
  const TextSet* flat = nullptr;
  // treeGetOpt(tree, cr) found something; the text is printed either way.
  bool has(const DAE::ComponentRef& cr) const;
  bool empty() const { return tree ? tree->empty() : flat ? flat->empty() : texts->empty(); }
};

// The texts that states(dae, emptyReferenceTree) keys, as a set.
std::unordered_set<std::string> stateTexts(const DAE::DAElist& dae);

// lower2With of a model without delay() calls from the empty containers,
// its states (the texts stateTextsWithoutDelay gives) found in the same
// walk and put in texts: each element is searched for delay() calls and
// der() states right before it is lowered. Nothing (and nothing printed or
// queued) where that walk cannot stand for the passes one after another:
// under trace or failtrace, for a model that may hold a delay() call, for an
// element whose check before the rest would report, where the lowering
// fails, and where a variable was lowered as no state before a later
// element made it one.
std::optional<Lowered> lowerFindingStates(const DAE::DAElist& dae, std::unordered_set<std::string>& texts);
// The same, the texts put in a TextSet (the driver's form).
std::optional<Lowered> lowerFindingStates(const DAE::DAElist& dae, TextSet& texts);

// lower2 and lowerVar with the states given either way.
Lowered lower2With(const DAE::DAElist& dae, const StateLookup& states, const Variables& vars,
                   const Variables& knownVars, const Variables& extVars, const std::vector<WhenClause>& whenclauses);
std::pair<Var, std::optional<DAE::Exp>> lowerVarWith(const DAE::Element& e, const StateLookup& states);

// Whether processDelayExpressions may change the model or fail on it: false
// only for a model without functions whose elements are variables,
// equations, asserts, terminates, when-equations and components with no
// delay() call in any expression its walk shows.
bool mayHoldDelay(const DAE::DAElist& dae);
// mayHoldDelay, with visit called on each element of the model's list and
// of its COMPs' lists (in no set order) that the walk has found free of
// delay() calls, while the walk goes on.
bool mayHoldDelayVisiting(const DAE::DAElist& dae, const std::function<void(const DAE::Element&)>* visit);
// stateTexts of a model for which mayHoldDelay is false, found in the same
// walk; nothing when mayHoldDelay is true (or the search meets a failure).
std::optional<std::unordered_set<std::string>> stateTextsWithoutDelay(const DAE::DAElist& dae);
// The parts of mayHoldDelayVisiting: whether the model's functions send it
// through the numbering; whether element e of a visited list (not a COMP,
// for which this is false) or what lies within it may hold a delay()
// call, with visit called on the elements of the COMPs' lists within it.
bool functionsMayHoldDelay(const DAE::DAElist& dae);
// Whether the walk for delay() calls opens an element of this kind.
bool delayWalkOpens(const DAE::Element& e);
bool elementMayHoldDelay(const DAE::Element& e, const std::function<void(const DAE::Element&)>* visit);
// The texts stateTextsWithoutDelay finds in element e's own expressions,
// added to texts.
void addStateTexts(const DAE::Element& e, std::unordered_set<std::string>& texts);
void addStateTexts(const DAE::Element& e, TextSet& texts);

// Where extractAlgebraicAndDifferentialEqn puts an equation.
enum class EquationGroup { ALGEBRAIC, DIFFERENTIAL, ARRAY };
EquationGroup equationGroup(const Equation& e);

// simpleEquation without the failure: nullopt where it would fail.
std::optional<std::tuple<DAE::Exp, DAE::Exp, DAE::ElementSource>> trySimpleEquation(const Equation& eq, bool swap);
// trySimpleEquation of the equation lhs = rhs with that source, without
// building it.
std::optional<std::tuple<DAE::Exp, DAE::Exp, DAE::ElementSource>> trySimpleSides(const DAE::Exp& lhs,
                                                                              const DAE::Exp& rhs,
                                                                              const DAE::ElementSource& src,
                                                                              bool swap);
// isVariable without the failure: false where it would fail.
bool isVariableOrDummy(const DAE::ComponentRef& cr, const Variables& vars, const Variables& knownVars);
// isVariableOrDummy, then not isTopLevelInputOrOutput, as the removal of
// simple equations asks them (a failure of the first answers false), with
// the reference looked up once in each container.
bool mayEliminateVariable(const DAE::ComponentRef& cr, const Variables& vars, const Variables& knownVars);

// der() of expressions expanded in the equations, initial equations, array
// equations and algorithms, in this order, the container threaded through.
std::tuple<std::vector<Equation>, std::vector<Equation>, std::vector<MultiDimEquation>,
           std::vector<Algorithm::Algorithm>, Variables>
expandDerOperator(const Variables& vars, const std::vector<Equation>& eqns, const std::vector<Equation>& ieqns,
                  const std::vector<MultiDimEquation>& aeqns, const std::vector<Algorithm::Algorithm>& algs);

// A when-equation's equations, the next clause number and its new clauses
// (newest first), without the clauses before it. Quiet: a failure prints
// and queues nothing.
std::tuple<std::vector<Equation>, Variables, long, std::vector<WhenClause>> lowerWhenEqnNew(const DAE::Element& e,
                                                                                          long first,
                                                                                          bool quiet = false);

// findZeroCrossings one equation at a time, the equations in any order:
// add(k, ...) collects what the search finds in the equation at position k
// of the list (a failure skips it), finish puts the parts in the order of
// the search over the whole list, adds the when conditions' and merges.
class ZeroCrossingParts {
 public:
  void add(size_t k, const Equation& eq, const Variables& vars, const Variables& knownVars,
           const std::vector<MultiDimEquation>& aeqns, const std::vector<Algorithm::Algorithm>& algs);
  std::vector<ZeroCrossing> finish(const std::vector<WhenClause>& whenclauses, const Variables& vars,
                                   const Variables& knownVars);

 private:
  struct Part {
    size_t k;
    bool front;  // an algorithm's: before those of the later equations
    std::vector<ZeroCrossing> zcs;
  };
  std::vector<Part> parts_;
};

// expandDerOperator with each expanded equation of the first list given to
// each(position, equation, container after it) as soon as it is made. With
// walks given, *walks counts up once for each expression walked that has a
// der() call that may not expand to itself: while it stays, the container
// threaded through the lists stays as it was.
using ExpandedEquation = std::function<void(size_t, const Equation&, const Variables&)>;
std::tuple<std::vector<Equation>, std::vector<Equation>, std::vector<MultiDimEquation>,
           std::vector<Algorithm::Algorithm>, Variables>
expandDerOperatorEach(const Variables& vars, const std::vector<Equation>& eqns, const std::vector<Equation>& ieqns,
                      const std::vector<MultiDimEquation>& aeqns, const std::vector<Algorithm::Algorithm>& algs,
                      const ExpandedEquation& each, long* walks);

// The equations with each sum or product over a constant integer range
// whose body indexes a reference with the iterator written out term by
// term (backend/DAELow/reductions.cpp).
std::vector<Equation> unrollIndexedReductions(std::vector<Equation>&& eqns);
// The same for the bindings of the variables.
Variables unrollIndexedReductions(const Variables& vars);

// What the removal of simple equations gives.
struct SimpleRemoval {
  std::vector<Equation> eqns;
  std::vector<Equation> reqns;
  std::vector<Equation> ieqns;
  std::vector<MultiDimEquation> aeqns;
  Variables vars;
  Variables knownVars;
};
// With whenclauses, their conditions and reinit values are rewritten with
// the same replacements as the equations, in place: the when-conditions, the
// zero crossings and the help variables found from them read the variables
// that stay in the system (computed ahead of the conditions at each pass of
// an event), not the eliminated names, which only the output functions
// assign.
SimpleRemoval removeSimpleEquations(const std::vector<Equation>& eqns, const std::vector<Equation>& reqns,
                                    const std::vector<Equation>& ieqns, const std::vector<MultiDimEquation>& aeqns,
                                    const Variables& vars, const Variables& knownVars, const StateLookup& states,
                                    std::vector<WhenClause>* whenclauses = nullptr);

}  // namespace DAELow
