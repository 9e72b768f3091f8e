// The renaming tables and passes that the index assignment runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "backend/DAELow.hpp"

namespace DAELow {

struct RenamedVars;

// Sources and targets applied pair by pair in order.
struct Renaming {
  // Of a table made with its variables' sources left to their first use,
  // those sources are empty until source(k) makes them.
  mutable std::vector<DAE::Exp> sources;
  // Of a table made with its variables' marked targets left to their first
  // use, those targets are empty until target(k) makes them.
  mutable std::vector<DAE::Exp> targets;
  struct Index;
  std::shared_ptr<Index> index;

  Renaming(std::vector<DAE::Exp> s, std::vector<DAE::Exp> t);
  // What building the table reads of a source: its record kind (a key is
  // of a reference, not a call), its Exp.expHash and, of a one-part
  // reference without subscripts or with integer indexes alone, the text it
  // is compared by (see appendKeyText), at textAt in a text given with the
  // keys (textLength noText otherwise).
  struct SourceKey {
    size_t hash;
    uint32_t textAt;
    uint32_t textLength;
    uint32_t kind;         // the constructor index of the source
    bool indexed = false;  // the text is of a reference with indexes
  };
  static constexpr uint32_t noText = UINT32_MAX;
  // Of a one-part reference r without subscripts, its identifier appended
  // to text (the result 0); of one whose subscripts are all integer
  // indexes (at most 255), its identifier, each index in 8 bytes and their
  // count in one (the result 1). Two references of one result are equal
  // exactly when their texts are. Nothing appended (-1) for any other.
  static int appendKeyText(std::string& text, const DAE::ComponentRef& r);
  // The same table, the keys of the sources [from, from + keys.size()) given
  // (read from the sources as they were made), so that building it does not
  // read those sources again.
  // With names given, the sources [from, from + names.size()) (keyed) are
  // left empty: each is the reference of *names[k - from], of the type that
  // onUse gives it, compared by that name and made by source(k) on use (the
  // names must outlive the table). So are, with derivatives given, the
  // sources [0, derivatives.size()) (before from): each is the call
  // der(derivatives[k]) of a real reference, as the first table makes it.
  Renaming(std::vector<DAE::Exp> s, std::vector<DAE::Exp> t, size_t from, const std::vector<SourceKey>& keys,
           std::string text, std::vector<const DAE::ComponentRef*> names = {},
           std::vector<DAE::ComponentRef> derivatives = {});
  DAE::Exp apply(const DAE::Exp& e) const;
  std::optional<DAE::Exp> applyOpt(const std::optional<DAE::Exp>& e) const;
  // The source and the target of pair k, made first when left to their use.
  const DAE::Exp& source(size_t k) const;
  const DAE::Exp& target(size_t k) const;
  // The variables whose marked targets are made on use (the reference of
  // "%" and the C name, of the variable's type), their first pair at
  // onUseFrom; they must outlive the table.
  const RenamedVars* onUse = nullptr;
  size_t onUseFrom = 0;
  // True when the pairs are applied one by one (failtrace was on when the
  // table was built), which the order of their trace lines shows.
  bool pairByPair() const;
  // The first pair in [from, to) whose source equals e, or to, as the one
  // walk finds it (failtrace off); with probeOnly, by the hashed table
  // alone, without the look near the pairs found last.
  size_t firstEqualPair(const DAE::Exp& e, size_t from, size_t to, bool probeOnly = false) const;
};

// What the first table learns of each variable, in the order of its list,
// for the second table and the passes.
struct RenamedVars {
  std::vector<std::string> names;   // the C name of the reference
  std::vector<std::string> texts;   // the reference printed
  std::vector<DAE::ExpType> types;  // makeExpType of the base type
  std::vector<char> states;         // 1 for a STATE
  size_t firstPair = 0;             // the first table's pair of the first variable
  bool marked = false;              // some variable's first identifier starts with "%"
};

// The variables' part of the first table, made one variable at a time
// while each is at hand: the pairs of the variables (with their keys) and
// those of the whole arrays.
struct VarPairs {
  std::vector<DAE::Exp> sources, targets;
  std::vector<Renaming::SourceKey> keys;  // of sources
  std::string text;                       // the identifiers of the keys
  std::vector<DAE::Exp> arraySources, arrayTargets;
  std::optional<DAE::ExpType> plain[Type::numCtors];  // makeExpType of the base types without fields
  // The variables' sources and marked targets (and the states' sources)
  // are not made here but by the table on their first use (the RenamedVars
  // filled with these pairs and the variables given to addVarPairs must
  // outlive the table: it keeps pointers to their names and dimensions);
  // sources and targets then stay empty, and names holds the variables'
  // names.
  bool targetsOnUse = false;
  std::vector<const DAE::ComponentRef*> names;
  // With targetsOnUse, per whole array: its dimensions when its target is
  // left to its use (arrayTargets holds an empty one then), and the option
  // its C name is made with.
  struct ArrayOnUse {
    const std::vector<DAE::Subscript>* dims;
    bool translate;
    // How many of the trailing dims are the array's own (the element's
    // last subscripts); those before are the dimensions of the components
    // around it (b[1].gain of Amp b[2] with gain[3] is a vector of 3).
    size_t own = 0;
  };
  std::vector<ArrayOnUse> arraysOnUse;
};

// Two tables applied as second.apply(first.apply(e)) gives them, in one walk
// of e; what the rest of both tables makes of a first-table target is kept
// for its next use. The tables must outlive it.
class RenamingTwice {
 public:
  RenamingTwice(const Renaming& first, const Renaming& second);
  // The second table of variableReplacementsNoDollarOf(first, seen), made
  // only when an expression needs more of it than the variables' own pairs
  // (seen must outlive it as well).
  RenamingTwice(const Renaming& first, const RenamedVars& seen);
  DAE::Exp apply(const DAE::Exp& e);
  std::optional<DAE::Exp> applyOpt(const std::optional<DAE::Exp>& e);
  const Renaming& second();

 private:
  DAE::Exp walk(const DAE::Exp& e);
  DAE::Exp afterFirst(size_t pair);
  bool secondMayEqual(const DAE::Exp& e) const;

  const Renaming& first_;
  const Renaming* second_ = nullptr;
  std::unique_ptr<Renaming> made_;  // the second table when made here
  // Of the second table made here: the first table's pairs of the
  // variables (count_ from firstVar_), what the first table saw of them
  // (their C names, types and state marks), and whether each variable's
  // marked name meets its own pair first and its C name no pair after it.
  size_t firstVar_ = 0;
  size_t count_ = 0;
  const RenamedVars* seen_ = nullptr;
  bool direct_ = false;
  bool marked_ = true;  // a later first-table source may equal a variable's target
  std::vector<DAE::Exp> rest_;  // per first-table pair; empty until used
};

// The states under der() in the ordered equations.
BinTree statesEqns(const std::vector<Equation>& eqns, const BinTree& tree);
// The key list of bintreeToList(statesEqns(eqns, emptyReferenceTree)), with
// the same texts and failure, found without building the tree.
std::vector<DAE::ComponentRef> stateKeys(const std::vector<Equation>& eqns);
// The references of the der() calls in e, appended in the order and the
// form in which statesExp adds them to a tree.
void derivativeKeys(const DAE::Exp& e, std::vector<DAE::ComponentRef>& keys);
// The option "translateDAEString", read once for a run of names; empty when
// it cannot be read (each name then reads it as generatedName does).
std::optional<bool> translationOption();
// The C name of a reference, appended to out.
void appendCName(std::string& out, const DAE::ComponentRef& cr, std::optional<bool> option);
// Derivatives of states, then every variable ("%" names), then whole arrays.
Renaming variableReplacements(const std::vector<Var>& all, const std::vector<Equation>& eqns);
// The same table over variables held elsewhere.
Renaming variableReplacementsOf(const std::vector<const Var*>& all, const std::vector<Equation>& eqns);
// variableReplacementsOf with the option given, filling seen.
Renaming variableReplacementsNamed(const std::vector<const Var*>& all, const std::vector<Equation>& eqns,
                                   std::optional<bool> option, RenamedVars& seen);
// pairs and what seen keeps of the variables emptied, with room for count
// variables.
void startVarPairs(VarPairs& pairs, RenamedVars& seen, size_t count);
// The pairs of variable v appended to pairs and what seen keeps of it (its
// C name last in seen.names), as variableReplacementsNamed makes them.
void addVarPairs(const Var& v, std::optional<bool> option, VarPairs& pairs, RenamedVars& seen);
// variableReplacementsNamed of the variables whose pairs are made: the
// states of eqns, then pairs (which it takes apart); fails as that table
// does after the states are found when failed is set (a variable's pairs
// could not be made).
Renaming variableReplacementsOfPairs(const std::vector<Equation>& eqns, std::optional<bool> option, VarPairs& pairs,
                                     RenamedVars& seen, bool failed);
// The table of variableReplacementsNoDollar for the variables that the first
// table saw (seen), which the first pass names "%" and seen.names[k],
// without reading the variables.
Renaming variableReplacementsNoDollarOf(const Renaming& first, const RenamedVars& seen);
// The marker dropped, and "%derivative" names of states made "$DER" names.
Renaming variableReplacementsNoDollar(const std::vector<Var>& vars, const std::vector<Var>& known,
                                      const std::vector<Var>& ext);

std::vector<Equation> replaceVariables(const std::vector<Equation>& eqns, const Renaming& ren);
// replaceVariables with one table, then the other, equation by equation, in
// place.
void replaceVariablesTwice(std::vector<Equation>& eqns, const Renaming& first, const Renaming& second);
void replaceVariablesTwice(std::vector<Equation>& eqns, RenamingTwice& both);
std::vector<Algorithm::Algorithm> replaceVariablesInAlg(const std::vector<Algorithm::Algorithm>& algs,
                                                        const Renaming& ren);
ReinitStatement replaceVariableInReinit(const ReinitStatement& r, const Renaming& ren);
// New one-part names: "%" and the C name of the reference, or (prefix "")
// the C name of the original reference.
std::vector<Var> transformVariables(const std::vector<Var>& vs, const Renaming& ren, const std::string& prefix);
// transformVariables on the variables themselves, which it renames.
void transformVariablesInPlace(std::vector<Var>& vs, const Renaming& ren, const std::string& prefix);
// The expressions of the variables (binding and attributes) renamed, from
// the last variable to the first; their names are left as they are. With
// bound given, only the variables at its positions (ascending: all that have
// a binding or attributes) are read.
// The variables are written in their slots (a shared slot is copied first).
void renameBindings(std::vector<VarSlot>& vs, const Renaming& ren, const std::vector<size_t>* bound = nullptr);
// Both tables on the variables' expressions in one sweep, when nothing can
// show the order (failtrace off): the first table, then the second.
void renameBindingsTwice(std::vector<VarSlot>& vs, RenamingTwice& both, const std::vector<size_t>* bound = nullptr);
// listVar and listEquation of lists they take apart.
Variables listVarOwned(std::vector<Var>&& vs);
EquationArray listEquationOwned(std::vector<Equation>&& eqs);
// calculateIndexes of lists it may take apart.
std::tuple<std::vector<Var>, std::vector<Var>, std::vector<Var>> calculateIndexesOwned(std::vector<Var> vars,
                                                                                       std::vector<Var> known,
                                                                                       std::vector<Var> ext);

}  // namespace DAELow
