// Index assignment and the names of generated code. Every variable gets the
// next index of its class (states, algebraic, parameters, their String
// counterparts, external objects): the scalars first, the containers in the
// reverse of their listing order, then the array elements grouped by name
// and in the order of their flat places. Then two renaming passes give
// every variable, and every reference to it, its generated name.
#include "backend/DAELow.hpp"
#include "backend/DAELow/passes.hpp"
#include "backend/DAELow/translate.hpp"
#include "model/Exp.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace DAELow {

namespace {

// A variable of one of the three lists, by its place.
struct Entry {
  int list;         // 0 ordered, 1 known, 2 external objects
  size_t position;  // in the visiting order of its container
  // Of an array element, read while the variable is at hand: the group of
  // its identifier, and its flat place within its own array when its
  // subscripts and dimensions are all integer constants (placeFails:
  // calcPlace would fail on them).
  size_t group = 0;
  std::optional<long> place = std::nullopt;
  bool placeFails = false;
};

// (counter, advanced) of a variable's class.
std::pair<int, bool> counterOf(const Var& v) {
  const bool str = v.varType.is<STRING>();
  const VarKind& k = v.varKind;
  if (k.is<STATE>()) return {str ? 6 : 0, true};
  if (k.is<VARIABLE>() || k.is<DUMMY_DER>() || k.is<DUMMY_STATE>() || k.is<DISCRETE>()) return {str ? 8 : 2, true};
  if (k.is<PARAM>()) return {str ? 9 : 3, true};
  if (k.is<CONST>()) return {3, false};
  return {5, true};  // EXTOBJ
}

// The array elements met, in turn: the groups of their identifiers are
// numbered in the order of their first elements (a reference that is not
// a single identifier goes with the empty one).
struct ArrayEntries {
  std::vector<Entry> entries;
  std::unordered_map<std::string_view, size_t> groups;
  bool allIdents = true;  // every reference is a single identifier

  void add(int list, size_t position, const Var& v) {
    Entry e{list, position};
    std::string_view id;
    if (auto i = v.varName.is<DAE::CREF_IDENT>()) {
      id = i->ident;
      if (auto dims = tryCall([&] { return std::make_pair(getArrayDim(i->subscripts), getArrayDim(v.arryDim)); })) {
        // The dimensions of an element of an array of components or
        // records come first (rs[2].a of R rs[2] has [2], no subscript of
        // its own; b[1].m[1,2] of b[2] has [2, rows, columns]): its place
        // is within its own array, of the trailing dimensions.
        std::vector<long>& own = dims->second;
        if (dims->first.size() < own.size()) own.erase(own.begin(), own.end() - static_cast<long>(dims->first.size()));
        e.place = flatPlace(dims->first, own);
        e.placeFails = !e.place;
      }
    } else {
      allIdents = false;
    }
    e.group = groups.try_emplace(id, groups.size()).first->second;
    entries.push_back(std::move(e));
  }
};

// The flat place of an element, when it can be computed (calcPlace's line
// where it cannot).
std::optional<long> placeOf(const Entry& e) {
  if (e.placeFails) ::print("-calcPlace failed\n");
  return e.place;
}

using Lists = std::vector<Var>* const[3];
using SlotLists = std::vector<VarSlot>* const[3];

// The array elements grouped by identifier, the groups in the order of their
// first entries; a group holds its later entries in order, then its first.
// Then each group ordered by place (an entry whose place cannot be compared
// keeps its place in the group). Fails, with two or more elements, when one
// has a reference that is not a single identifier. The result holds the
// entries' positions.
std::vector<size_t> orderArrayElements(const ArrayEntries& elements) {
  const std::vector<Entry>& entries = elements.entries;
  if (entries.size() >= 2 && !elements.allIdents) fail();
  // The entries laid out group by group.
  const size_t groups = elements.groups.size();
  std::vector<size_t> start(groups, 0);
  for (const Entry& e : entries) ++start[e.group];
  size_t sum = 0;
  for (size_t& g : start) sum += std::exchange(g, sum);
  start.push_back(sum);
  std::vector<size_t> flat(entries.size()), fill(start.begin(), start.end() - 1);
  for (size_t k = 0; k < entries.size(); ++k) flat[fill[entries[k].group]++] = k;
  std::vector<size_t> out;
  out.reserve(entries.size());
  std::vector<std::optional<long>> place;
  std::vector<size_t> idx;
  for (size_t gr = 0; gr < groups; ++gr) {
    size_t* g = flat.data() + start[gr];
    const size_t size = start[gr + 1] - start[gr];
    std::rotate(g, g + 1, g + size);
    // Ascending place, stable. When some place cannot be computed, each
    // entry, from the last, goes after the nearest following entry of a
    // smaller place, or to the group's front.
    place.clear();
    for (size_t k = 0; k < size; ++k) place.push_back(placeOf(entries[g[k]]));
    idx.clear();
    if (std::all_of(place.begin(), place.end(), [](const auto& p) { return p.has_value(); })) {
      for (size_t k = 0; k < size; ++k) idx.push_back(k);
      std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return *place[a] < *place[b]; });
    } else {
      for (size_t k = size; k-- > 0;) {
        size_t at = 0;
        for (size_t j = idx.size(); j-- > 0;)
          if (place[k] && place[idx[j]] && *place[idx[j]] < *place[k]) {
            at = j + 1;
            break;
          }
        idx.insert(idx.begin() + static_cast<long>(at), k);
      }
    }
    for (size_t k : idx) out.push_back(g[k]);
  }
  return out;
}

// calculateIndexes of the three containers' variables in visiting order (the
// last first), numbered while they are copied out: the scalars come first in
// that same order, so each takes its index as it is copied; the array
// elements are numbered after them. Each copy keeps the variable's name as
// its original name. With pairs given, each variable's pairs of the first
// renaming table are made while it is at hand, and the copy takes its C
// name; *failed is set when some variable's pairs cannot be made (the
// table then fails once the states are found, as it would have).
// The positions of the copies that have a binding or attributes go to bound.
// Each copy is made in a slot of its own, which nothing else holds: it is
// written in place until the containers take the slots.
std::tuple<std::vector<VarSlot>, std::vector<VarSlot>, std::vector<VarSlot>> numberedVarLists(
    const DAELow& dlow, VarPairs* pairs, RenamedVars* seen, bool option, bool* failed,
    std::vector<size_t> (&bound)[3]) {
  std::vector<VarSlot> vars, known, ext;
  const SlotLists lists = {&vars, &known, &ext};
  const Variables* containers[3] = {&dlow.orderedVars, &dlow.knownVars, &dlow.externalObjects};
  long counters[11] = {0};
  ArrayEntries arrays;
  if (pairs) {
    size_t all = 0;
    for (const Variables* c : containers) all += static_cast<size_t>(std::max(c->varArr.numberOfElements, 0L));
    startVarPairs(*pairs, *seen, all);
    seen->texts.clear();
    seen->texts.reserve(all);
    // The marked targets are read only off the common path: the table makes
    // them there (seen outlives it).
    pairs->targetsOnUse = true;
  }
  const DAE::ExpType other = DAE::ET_OTHER{};
  for (int c = 0; c < 3; ++c) {
    const VariableArray& arr = containers[c]->varArr;
    std::vector<VarSlot>& out = *lists[c];
    out.reserve(static_cast<size_t>(std::max(arr.numberOfElements, 0L)));
    for (long p = arr.numberOfElements; p-- > 0;) {
      const VarSlot& slot = arr.varOptArr.get(p + 1);
      if (!slot) fail();
      const Var& src = *slot;
      // With its pairs made, the copy takes its C name as its name at once;
      // the original name is the variable's name (renaming sets it so).
      std::optional<DAE::ComponentRef> cName;
      if (pairs && !*failed) {
        try {
          addVarPairs(src, option, *pairs, *seen);
          cName.emplace(DAE::CREF_IDENT{seen->names.back(), other, {}});
        } catch (const Failure&) {
          *failed = true;
        }
      }
      out.emplace_back(Var{cName ? std::move(*cName) : src.varName, src.varKind, src.varDirection, src.varType,
                           src.bindExp, src.bindValue, src.arryDim, src.index, src.varName, src.source, src.values,
                           src.comment, src.flowPrefix, src.streamPrefix});
      Var& v = *out.back();
      if (v.bindExp || v.values) bound[c].push_back(out.size() - 1);
      if (!v.arryDim.empty()) {
        arrays.add(c, out.size() - 1, src);
        continue;
      }
      auto [k, advance] = counterOf(v);
      v.index = counters[k];
      if (advance) ++counters[k];
    }
  }
  try {
    for (size_t a : orderArrayElements(arrays)) {
      const Entry& e = arrays.entries[a];
      Var& v = *(*lists[e.list])[e.position];
      auto [k, advance] = counterOf(v);
      v.index = counters[k];
      if (advance) ++counters[k];
    }
  } catch (const Failure&) {
    ::print("-calculate_indexes failed\n");
    throw;
  }
  return {std::move(vars), std::move(known), std::move(ext)};
}

// The containers of the numbered lists, made as soon as every name is
// final (each variable's pairs made, its C name taken), while the
// variables are at hand; empty when they are made at the end instead (the
// texts of some name are missing). Each list is taken apart, and its bound
// positions become those of its container, in the same order.
std::optional<std::array<Variables, 3>> containersOfNumbered(const SlotLists& lists, RenamedVars& seen,
                                                             std::vector<size_t> (&bound)[3]) {
  const size_t all = lists[0]->size() + lists[1]->size() + lists[2]->size();
  if (seen.names.size() != all || seen.texts.size() != all) return std::nullopt;
  std::array<Variables, 3> out;
  size_t from = 0;
  for (int c = 0; c < 3; ++c) {
    std::vector<VarSlot>& list = *lists[c];
    const size_t count = list.size();
    std::vector<const Var*> boundNodes;
    boundNodes.reserve(bound[c].size());
    for (size_t k : bound[c]) boundNodes.push_back(&*std::as_const(list[k]));
    out[c] = listVarSlots(std::move(list), seen.names.data() + from, seen.texts.data() + from);
    from += count;
    // Added from the last, each list element k stands at count - 1 - k
    // unless a later one of the same name replaced an earlier one; then
    // each bound variable that is still there is found by its node.
    const std::vector<VarSlot>& slots = out[c].varArr.varOptArr.vec();
    const size_t held = static_cast<size_t>(std::max(out[c].varArr.numberOfElements, 0L));
    std::unordered_map<const Var*, size_t> at;
    std::vector<size_t> positions;
    positions.reserve(bound[c].size());
    for (size_t j = 0; j < bound[c].size(); ++j) {
      const size_t k = bound[c][j];
      if (held == count && &*slots[count - 1 - k] == boundNodes[j]) {
        positions.push_back(count - 1 - k);
        continue;
      }
      if (at.empty())
        for (size_t p = 0; p < held; ++p) at.emplace(&*slots[p], p);
      if (auto f = at.find(boundNodes[j]); f != at.end()) positions.push_back(f->second);
    }
    bound[c] = std::move(positions);
  }
  seen.texts = {};
  return out;
}

}  // namespace

std::tuple<std::vector<Var>, std::vector<Var>, std::vector<Var>> calculateIndexes(const std::vector<Var>& vars,
                                                                                  const std::vector<Var>& known,
                                                                                  const std::vector<Var>& ext) {
  return calculateIndexesOwned(vars, known, ext);
}

std::tuple<std::vector<Var>, std::vector<Var>, std::vector<Var>> calculateIndexesOwned(std::vector<Var> vars,
                                                                                       std::vector<Var> known,
                                                                                       std::vector<Var> ext) {
  try {
    // The scalars in list order, then the array elements ordered; each
    // variable is numbered where it stands.
    const Lists lists = {&vars, &known, &ext};
    std::vector<Entry> visit;
    ArrayEntries arrays;
    visit.reserve(vars.size() + known.size() + ext.size());
    for (int c = 0; c < 3; ++c)
      for (size_t i = 0; i < lists[c]->size(); ++i)
        if ((*lists[c])[i].arryDim.empty())
          visit.push_back(Entry{c, i});
        else
          arrays.add(c, i, (*lists[c])[i]);
    for (size_t a : orderArrayElements(arrays)) visit.push_back(arrays.entries[a]);
    long counters[11] = {0};
    for (const Entry& e : visit) {
      Var& v = (*lists[e.list])[e.position];
      auto [c, advance] = counterOf(v);
      v.index = counters[c];
      if (advance) ++counters[c];
    }
    return {std::move(vars), std::move(known), std::move(ext)};
  } catch (const Failure&) {
    ::print("-calculate_indexes failed\n");
    throw;
  }
}

DAELow translateDae(const DAELow& dlow) {
  // The option "translateDAEString" read once; when it cannot be read, each
  // name reads it again with its message, after the states are found.
  const std::optional<bool> option = translationOption();
  RenamedVars seen;
  VarPairs pairs;
  bool failed = false;
  std::vector<size_t> bound[3];  // per list: the variables with expressions to rename
  auto [indexedVars, indexedKnvars, indexedExtvars] =
      numberedVarLists(dlow, option ? &pairs : nullptr, &seen, option.value_or(true), &failed, bound);
  // Plain variables, not a structured binding: the renaming pass below
  // captures them.
  auto vars = std::move(indexedVars);
  auto knvars = std::move(indexedKnvars);
  auto extvars = std::move(indexedExtvars);
  // With every variable's pairs made, the containers are made now, and the
  // bindings are renamed in their slots (which nothing else holds).
  const SlotLists lists = {&vars, &knvars, &extvars};
  std::optional<std::array<Variables, 3>> early;
  if (option && !failed) early = containersOfNumbered(lists, seen, bound);
  auto slotsOf = [&](int c) -> std::vector<VarSlot>& { return early ? (*early)[c].varArr.varOptArr.vec() : *lists[c]; };
  std::vector<Equation> eqns = equationList(dlow.orderedEqs);
  std::vector<Equation> reqns = equationList(dlow.removedEqs);
  std::vector<Equation> ieqns = equationList(dlow.initialEqs);
  std::vector<MultiDimEquation> aeqns = dlow.arrayEqs.vec();
  std::vector<Algorithm::Algorithm> algs = dlow.algorithms.vec();
  std::vector<WhenClause> whens = dlow.eventInfo.whenClauseLst;
  std::vector<ZeroCrossing> zcs = dlow.eventInfo.zeroCrossingLst;

  auto renameSystem = [&](const Renaming& ren) {
    eqns = replaceVariables(eqns, ren);
    reqns = replaceVariables(reqns, ren);
    ieqns = replaceVariables(ieqns, ren);
    // The records below are the pass's own copies: rewritten in place.
    for (MultiDimEquation& m : aeqns) {
      m.left = ren.apply(m.left);
      m.right = ren.apply(m.right);
    }
    algs = replaceVariablesInAlg(algs, ren);
    for (WhenClause& w : whens) {
      w.condition = ren.apply(w.condition);
      for (ReinitStatement& r : w.reinitStmtLst) r = replaceVariableInReinit(r, ren);
    }
    for (ZeroCrossing& z : zcs) z.relation = ren.apply(z.relation);
  };
  // A constant has no place in the simulation code: a reference to one that
  // the front end left (an outer parameter bound to an inner constant, the
  // check of two connected constants) reads its literal value, and one whose
  // value the front end could not compute (a call of an external function)
  // reads its binding, with the constants that reads put in in turn.
  {
    std::vector<DAE::Exp> constants, values;
    bool computed = false;
    for (const Var& v : varList(dlow.knownVars)) {
      if (!v.varKind.is<CONST>() || !v.bindExp) continue;
      const DAE::Exp& b = *v.bindExp;
      if (!b.is<DAE::ICONST>() && !b.is<DAE::RCONST>() && !b.is<DAE::BCONST>() && !b.is<DAE::SCONST>())
        computed = true;
      constants.push_back(DAE::CREF{v.varName, ::Exp::typeof(b)});
      values.push_back(b);
    }
    // A binding reads other constants at most as deep as there are
    // constants (the front end refuses a constant defined through itself).
    for (size_t pass = 0; computed && pass < constants.size(); ++pass) {
      const Renaming inner(constants, values);
      bool changed = false;
      for (DAE::Exp& value : values) {
        DAE::Exp next = inner.apply(value);
        if (!(next == value)) {
          value = std::move(next);
          changed = true;
        }
      }
      if (!changed) break;
    }
    // An equation of a kind the renaming cannot take (one between records)
    // is refused by the passes below, which name it: the literals are not
    // put in then.
    auto renamable = [](const std::vector<Equation>& l) {
      return std::all_of(l.begin(), l.end(), [](const Equation& q) { return !q.is<COMPLEX_EQUATION>(); });
    };
    if (!constants.empty() && renamable(eqns) && renamable(reqns) && renamable(ieqns)) {
      const Renaming literals(std::move(constants), std::move(values));
      renameSystem(literals);
      for (int c = 0; c < 3; ++c) renameBindings(slotsOf(c), literals, &bound[c]);
    }
  }
  // The first table, over the ordered, then the known variables, then the
  // external objects; it keeps each variable's C name, expression type and
  // whether it is a state, from which the second table is built.
  const Renaming first = [&] {
    if (option) return variableReplacementsOfPairs(eqns, option, pairs, seen, failed);
    std::vector<const Var*> all;
    all.reserve(vars.size() + knvars.size() + extvars.size());
    for (const std::vector<VarSlot>* l : {&vars, &knvars, &extvars})
      for (const VarSlot& v : *l) all.push_back(&*v);
    Renaming table = variableReplacementsNamed(all, eqns, option, seen);
    // Each variable takes its C name (its name is kept as the original).
    const DAE::ExpType other = DAE::ET_OTHER{};
    size_t k = 0;
    for (std::vector<VarSlot>* l : {&vars, &knvars, &extvars})
      for (VarSlot& v : *l) v->varName = DAE::CREF_IDENT{seen.names[k++], other, {}};
    return table;
  }();
  if (first.pairByPair()) {
    // Each pass renames the variables' expressions after the rest of the
    // system.
    renameSystem(first);
    for (int c = 0; c < 3; ++c) renameBindings(slotsOf(c), first, &bound[c]);
    const Renaming second = variableReplacementsNoDollarOf(first, seen);
    renameSystem(second);
    for (int c = 0; c < 3; ++c) renameBindings(slotsOf(c), second, &bound[c]);
  } else {
    // Nothing can show the order (failtrace off): each expression takes
    // both tables while it is at hand.
    // The second table is made only when an expression needs more of it
    // than the variables' own pairs.
    RenamingTwice both(first, seen);
    replaceVariablesTwice(eqns, both);
    replaceVariablesTwice(reqns, both);
    replaceVariablesTwice(ieqns, both);
    for (MultiDimEquation& m : aeqns) {
      m.left = both.apply(m.left);
      m.right = both.apply(m.right);
    }
    // A statement that a table cannot rewrite is kept by that table alone.
    if (!algs.empty()) algs = replaceVariablesInAlg(replaceVariablesInAlg(algs, first), both.second());
    for (WhenClause& w : whens) {
      w.condition = both.apply(w.condition);
      for (ReinitStatement& r : w.reinitStmtLst)
        r = replaceVariableInReinit(replaceVariableInReinit(r, first), both.second());
    }
    for (ZeroCrossing& z : zcs) z.relation = both.apply(z.relation);
    for (int c = 0; c < 3; ++c) renameBindingsTwice(slotsOf(c), both, &bound[c]);
  }

  // Back in container order: added from the last to the first, each slot as
  // it is. Each variable's name prints as the C name it took from
  // seen.names, its original name as the text the renaming printed of it.
  const size_t nv = vars.size(), nk = knvars.size(), all = nv + nk + extvars.size();
  const std::string* cNames = seen.names.size() == all ? seen.names.data() : nullptr;
  const std::string* origNames = seen.texts.size() == all ? seen.texts.data() : nullptr;
  auto from = [](const std::string* texts, size_t k) { return texts ? texts + k : nullptr; };
  Variables ordered = early ? (*early)[0] : listVarSlots(std::move(vars), cNames, origNames);
  Variables knownVars = early ? (*early)[1] : listVarSlots(std::move(knvars), from(cNames, nv), from(origNames, nv));
  Variables extObjs =
      early ? (*early)[2] : listVarSlots(std::move(extvars), from(cNames, nv + nk), from(origNames, nv + nk));
  // The texts are not read again (the tables keep no use for them): they
  // are released while the adds have them at hand.
  seen.texts = {};
  seen.names = {};
  DAELow out{ordered,
             knownVars,
             extObjs,
             listEquationOwned(std::move(eqns)),
             listEquationOwned(std::move(reqns)),
             listEquationOwned(std::move(ieqns)),
             Array<MultiDimEquation>(std::move(aeqns)),
             Array<Algorithm::Algorithm>(std::move(algs)),
             EventInfo{std::move(whens), std::move(zcs)},
             dlow.extObjClasses};
  Debug::fcall("dumpindxdae", [](const DAELow& d) { dump(d); }, out);
  return out;
}

}  // namespace DAELow
