// The removal of simple equations: each alias or constant equation whose
// variable may be eliminated leaves the system as a solved equation, the
// variable moves to the known variables and is replaced everywhere else;
// then the derivative names are turned back into der() calls.
#include "backend/DAELow.hpp"
#include "backend/BackendVarTransform.hpp"
#include "backend/DAELow/passes.hpp"
#include "backend/DAELow/varwalk.hpp"
#include "backend/Exp.hpp"
#include "backend/VarTransform.hpp"
#include "frontend/HashTable2.hpp"
#include "runtime/Builtin.hpp"
#include "runtime/RuntimeOptions.hpp"
#include "runtime/ZubOptions.hpp"
#include "util/Debug.hpp"

#include <algorithm>
#include <tuple>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace DAELow {

namespace {

using Repl = VarTransform::VariableReplacements;

Equation renamedEquation(const Equation& q, const std::string& prefix);

std::vector<Equation> replaceEquations(const std::vector<Equation>& eqns, const Repl& repl) {
  return BackendVarTransform::replaceEquations(eqns, repl);
}

std::vector<MultiDimEquation> replaceMultiDimEquations(const std::vector<MultiDimEquation>& aeqns, const Repl& repl) {
  return BackendVarTransform::replaceMultiDimEquations(aeqns, repl);
}

// The equation with both sides already replaced, then simplified, as
// BackendVarTransform::replaceEquation does it: a failure keeps the equation,
// and so do sides that come back as they were.
Equation simplifiedEquation(const Equation& q, const EQUATION& e, const DAE::Exp& a, const DAE::Exp& b) {
  try {
    DAE::Exp a1 = Exp::simplify(a);
    DAE::Exp b1 = Exp::simplify(b);
    if (a1.sameNode(e.exp) && b1.sameNode(e.scalar)) return q;
    return EQUATION{std::move(a1), std::move(b1), e.source};
  } catch (const Failure&) {
    return q;
  }
}

// An equation that the pass keeps, with what the replacements found before
// it made of it. `untouched`: an equation whose two sides no rule changed;
// when the final set changes neither of them either, the final rewriting is
// the one already made.
// For an untouched equation on the fused road (see replaceKept): the
// rules the set held when the equation was met, where its references'
// text hashes start and end in Pass::keys, and the rewriting with its
// derivative names already turned back.
struct Kept {
  Equation original;
  Equation rewritten;
  bool untouched;
  long rulesBefore = 0;
  size_t firstKey = 0, endKey = 0;
  std::optional<Equation> renamed;
};

// `removed`: the printed names of the eliminated variables, as a reference
// tree would key them (enumeration literals converted), found by text.
struct Pass {
  std::vector<Kept> kept;
  std::vector<Equation> solved;
  std::unordered_set<std::string> removed;
  Repl repl;
  std::vector<uint64_t> keys;
};

// VarTransform::replaceExp, the text hash of each reference it looks up
// appended to keys.
DAE::Exp replaceNoting(const DAE::Exp& e, const Repl& repl, std::vector<uint64_t>& keys) {
  auto lookup = [&](const DAE::ComponentRef& cr) -> std::optional<DAE::Exp> {
    const DAE::ComponentRef k = Exp::convertEnumCref(cr);
    const uint64_t h = GenericHashTable::textHash(HashTable2::Traits::keyText(k));
    keys.push_back(h);
    if (std::optional<long> p = HashTable2::Ops::findHashed(k, h, repl.forwardTable))
      return repl.forwardTable.entries.slots.vec()[static_cast<size_t>(*p)]->second;
    return std::nullopt;
  };
  return VarTransform::replaceExpWith(e, lookup, std::nullopt);
}

// The checks on the variable of a simple equation, then the replacement.
bool eliminate(const std::tuple<DAE::Exp, DAE::Exp, DAE::ElementSource>& simple, const Variables& vars,
               const Variables& known, const StateLookup& states, Pass& pass) {
  const DAE::Exp& x = std::get<0>(simple);
  const DAE::Exp& y = std::get<1>(simple);  // captured below: not a structured binding
  const DAE::ElementSource& source = std::get<2>(simple);
  auto c = x.is<DAE::CREF>();
  if (!c) return false;
  const DAE::ComponentRef& r = c->componentRef;
  if (states.has(r)) return false;
  if (!tryCall([&] { return isVariableOrDummy(r, vars, known); }).value_or(false)) return false;
  if (isTopLevelInputOrOutput(r, vars, known)) return false;
  std::optional<Repl> repl = tryCall([&] { return VarTransform::addReplacement(pass.repl, r, y); });
  if (!repl) return false;
  pass.repl = *repl;
  pass.removed.insert(Exp::printComponentRefStr(Exp::convertEnumCref(r)));
  pass.solved.push_back(SOLVED_EQUATION{r, y, source});
  return true;
}

// One pass over the equations, each rewritten with the replacements found
// before it; the containers are read as they were before the pass.
// With a prefix (the fused road), an untouched kept equation keeps its
// references' text hashes and its renamed rewriting.
Pass removeSimpleEquations2(const std::vector<Equation>& eqns, const Variables& vars, const Variables& known,
                            const StateLookup& states, const std::string* prefix) {
  Pass pass{{}, {}, {}, VarTransform::emptyReplacements(), {}};
  for (const Equation& e : eqns) {
    std::optional<Equation> rewritten;
    bool untouched = false;
    const size_t firstKey = pass.keys.size();
    const long rulesBefore = pass.repl.forwardTable.entries.count;
    if (const auto* q = e.is<EQUATION>()) {
      DAE::Exp a = prefix ? replaceNoting(q->exp, pass.repl, pass.keys)
                          : VarTransform::replaceExp(q->exp, pass.repl, std::nullopt);
      DAE::Exp b = prefix ? replaceNoting(q->scalar, pass.repl, pass.keys)
                          : VarTransform::replaceExp(q->scalar, pass.repl, std::nullopt);
      untouched = a.sameNode(q->exp) && b.sameNode(q->scalar);
      rewritten = simplifiedEquation(e, *q, a, b);
    } else {
      rewritten = BackendVarTransform::replaceEquation(e, pass.repl);
    }
    const Equation& e2 = *rewritten;
    bool gone = false;
    if (auto s = trySimpleEquation(e2, false); s && eliminate(*s, vars, known, states, pass)) gone = true;
    if (!gone)
      if (auto q = e2.is<EQUATION>())
        if (auto s = trySimpleSides(q->scalar, q->exp, q->source, true); s && eliminate(*s, vars, known, states, pass))
          gone = true;
    if (gone || !untouched || !prefix) {
      pass.keys.resize(firstKey);
      if (!gone) pass.kept.push_back(Kept{e, std::move(*rewritten), untouched, 0, 0, 0, std::nullopt});
      continue;
    }
    Kept k{e, std::move(*rewritten), true, rulesBefore, firstKey, pass.keys.size(), std::nullopt};
    k.renamed = renamedEquation(k.rewritten, *prefix);
    pass.kept.push_back(std::move(k));
  }
  return pass;
}

// For each text hash of the set's pairs, the newest position one was given
// at: a lookup that found nothing before that position was handed out may
// find something now only when its hash is here at or after it.
std::unordered_map<uint64_t, long> newestPositions(const HashTable2::HashTable& t) {
  std::unordered_map<uint64_t, long> out;
  for (const HashTable2::Ops::Bucket& b : t.buckets.vec())
    for (const HashTable2::Ops::BucketEntry& x : b) {
      auto [it, fresh] = out.try_emplace(x.textHash, x.position);
      if (!fresh && x.position > it->second) it->second = x.position;
    }
  return out;
}

// The kept equations rewritten with the final set. An untouched equation
// that the final set does not change either keeps the pass's rewriting,
// without simplifying it again; the walks that print (failtrace, trace)
// simplify every equation as before. With a prefix (never under those
// walks), each result has its derivative names turned back at once.
//
// An untouched equation with its references' hashes kept (the fused road)
// is not walked again when no pair of any of those hashes was added after
// the equation was met: every lookup of the final set then finds nothing,
// as it found nothing then (the pairs of a key share its bucket, and a
// later rule for an older source changes no bucket), so the final set
// leaves it as it is.
std::vector<Equation> replaceKept(std::vector<Kept>& kept, const Repl& repl, const std::vector<uint64_t>& keys,
                                  const std::string* prefix) {
  const bool reuse = !RuntimeOptions::traceFlag() && !ZubOptions::debugFlag("failtrace");
  std::vector<Equation> out;
  out.reserve(kept.size());
  auto put = [&](Equation q) { out.push_back(prefix ? renamedEquation(q, *prefix) : std::move(q)); };
  std::unordered_map<uint64_t, long> newest;
  if (reuse && prefix && !keys.empty()) newest = newestPositions(repl.forwardTable);
  auto unchanged = [&](const Kept& k) {
    for (size_t p = k.firstKey; p < k.endKey; ++p)
      if (auto it = newest.find(keys[p]); it != newest.end() && it->second >= k.rulesBefore) return false;
    return true;
  };
  for (Kept& k : kept) {
    const auto* q = k.original.is<EQUATION>();
    if (reuse && prefix && k.renamed && unchanged(k)) {
      out.push_back(std::move(*k.renamed));
      continue;
    }
    if (!q || !k.untouched) {
      put(BackendVarTransform::replaceEquation(k.original, repl));
      continue;
    }
    DAE::Exp a = VarTransform::replaceExp(q->exp, repl, std::nullopt);
    DAE::Exp b = VarTransform::replaceExp(q->scalar, repl, std::nullopt);
    if (reuse && a.sameNode(q->exp) && b.sameNode(q->scalar))
      put(std::move(k.rewritten));
    else
      put(simplifiedEquation(k.original, *q, a, b));
  }
  return out;
}

// replaceEquations, each result renamed at once.
std::vector<Equation> replacedRenamed(const std::vector<Equation>& eqns, const Repl& repl, const std::string& prefix) {
  std::vector<Equation> out;
  out.reserve(eqns.size());
  for (const Equation& q : eqns) out.push_back(renamedEquation(BackendVarTransform::replaceEquation(q, repl), prefix));
  return out;
}

std::pair<Variables, Variables> moveVariables(const Variables& vars, const Variables& known,
                                              const std::unordered_set<std::string>& removed) {
  // The slots are taken as they are (one more holder each, no variable
  // copied); the staying variables' names, printed for the check, are
  // printed once.
  std::vector<VarSlot> staying, moved;
  std::vector<std::string> texts;
  const VariableArray& arr = vars.varArr;
  const size_t count = static_cast<size_t>(std::max(arr.numberOfElements, 0L));
  staying.reserve(count);
  if (removed.empty()) {
    for (long p = 0; p < arr.numberOfElements; ++p) {
      const VarSlot& slot = arr.varOptArr.get(p + 1);
      if (!slot) fail();
      staying.push_back(slot);
    }
  } else {
    // From the last to the first, so that the add, which goes from the
    // first, finds the first ones' nodes read most recently.
    texts.reserve(count);
    for (long p = arr.numberOfElements; p-- > 0;) {
      const VarSlot& slot = arr.varOptArr.get(p + 1);
      if (!slot) fail();
      std::string text = Exp::printComponentRefStr(slot->varName);
      if (removed.count(text) != 0) {
        moved.push_back(slot);
        continue;
      }
      staying.push_back(slot);
      texts.push_back(std::move(text));
    }
    std::reverse(staying.begin(), staying.end());
    std::reverse(texts.begin(), texts.end());
    std::reverse(moved.begin(), moved.end());
  }
  const VariableArray& knownArr = known.varArr;
  moved.reserve(moved.size() + static_cast<size_t>(std::max(knownArr.numberOfElements, 0L)));
  for (long p = 0; p < knownArr.numberOfElements; ++p) {
    const VarSlot& slot = knownArr.varOptArr.get(p + 1);
    if (!slot) fail();
    moved.push_back(slot);
  }
  Variables s = addVarSlots(std::move(staying), emptyVars(), removed.empty() ? nullptr : texts.data());
  return {s, addVarSlots(std::move(moved), emptyVars())};
}

// An expression without a derivative name is given back as it is.
DAE::Exp renameDerivativesIn(const DAE::Exp& e, const std::string& prefix) {
  auto derivativeName = [&](const DAE::Exp& x) {
    const auto* c = x.is<DAE::CREF>();
    const auto* i = c ? c->componentRef.is<DAE::CREF_IDENT>() : nullptr;
    return i && i->ident.compare(0, prefix.size(), prefix) == 0;
  };
  if (!maySeeNode(e, derivativeName)) return e;
  return Exp::traverseExp(e, renameDerivativesExp, prefix).first;
}

// An equation with its derivative names turned back into der() calls; one
// without them, or one the renaming fails on, is kept as it is.
Equation renamedEquation(const Equation& q, const std::string& prefix) {
  std::optional<Equation> r = tryCall([&]() -> std::optional<Equation> {
    if (auto e = q.is<EQUATION>()) {
      DAE::Exp a = renameDerivativesIn(e->exp, prefix);
      DAE::Exp b = renameDerivativesIn(e->scalar, prefix);
      if (a.sameNode(e->exp) && b.sameNode(e->scalar)) return q;
      return Equation(EQUATION{std::move(a), std::move(b), e->source});
    }
    if (auto s = q.is<SOLVED_EQUATION>()) {
      DAE::Exp a = renameDerivativesIn(s->exp, prefix);
      if (a.sameNode(s->exp)) return q;
      return Equation(SOLVED_EQUATION{s->componentRef, std::move(a), s->source});
    }
    if (auto c = q.is<COMPLEX_EQUATION>()) {
      DAE::Exp a = renameDerivativesIn(c->lhs, prefix);
      DAE::Exp b = renameDerivativesIn(c->rhs, prefix);
      if (a.sameNode(c->lhs) && b.sameNode(c->rhs)) return q;
      return Equation(COMPLEX_EQUATION{c->index, std::move(a), std::move(b), c->source});
    }
    return std::nullopt;
  }).value_or(std::nullopt);
  return r ? std::move(*r) : q;
}

std::vector<Equation> renameDerivatives(const std::vector<Equation>& eqns, const std::string& prefix) {
  std::vector<Equation> out;
  out.reserve(eqns.size());
  for (const Equation& q : eqns) out.push_back(renamedEquation(q, prefix));
  return out;
}

std::vector<MultiDimEquation> renameMultiDimDerivatives(const std::vector<MultiDimEquation>& aeqns,
                                                        const std::string& prefix) {
  std::vector<MultiDimEquation> out;
  for (const MultiDimEquation& m : aeqns) {
    DAE::Exp a = renameDerivativesIn(m.left, prefix);
    out.push_back(MultiDimEquation{m.dimSize, a, renameDerivativesIn(m.right, prefix), m.source});
  }
  return out;
}

}  // namespace

SimpleRemoval removeSimpleEquations(const std::vector<Equation>& eqns, const std::vector<Equation>& reqns,
                                    const std::vector<Equation>& ieqns, const std::vector<MultiDimEquation>& aeqns,
                                    const Variables& vars, const Variables& knownVars, const StateLookup& states) {
  try {
    const std::string prefix = derivativeNamePrefix + "$";
    const bool fused = !RuntimeOptions::traceFlag() && !ZubOptions::debugFlag("failtrace");
    Pass pass = removeSimpleEquations2(eqns, vars, knownVars, states, fused ? &prefix : nullptr);
    Debug::fcall("dumprepl", [](const Repl& r) { VarTransform::dumpReplacements(r); }, pass.repl);
    std::vector<Equation> kept, solved, initial;
    std::vector<MultiDimEquation> arrays;
    Variables vars2, known2;
    if (fused) {
      // Without the walks that print, each equation is renamed right after
      // its replacement, while its nodes are at hand: the same results as
      // the passes one after the other.
      kept = replaceKept(pass.kept, pass.repl, pass.keys, &prefix);
      solved = replacedRenamed(pass.solved, pass.repl, prefix);
      initial = replacedRenamed(ieqns, pass.repl, prefix);
      arrays = renameMultiDimDerivatives(replaceMultiDimEquations(aeqns, pass.repl), prefix);
      std::tie(vars2, known2) = moveVariables(vars, knownVars, pass.removed);
    } else {
      kept = replaceKept(pass.kept, pass.repl, pass.keys, nullptr);
      solved = replaceEquations(pass.solved, pass.repl);
      initial = replaceEquations(ieqns, pass.repl);
      arrays = replaceMultiDimEquations(aeqns, pass.repl);
      std::tie(vars2, known2) = moveVariables(vars, knownVars, pass.removed);
      kept = renameDerivatives(kept, prefix);
      solved = renameDerivatives(solved, prefix);
      initial = renameDerivatives(initial, prefix);
      arrays = renameMultiDimDerivatives(arrays, prefix);
    }
    solved.insert(solved.end(), reqns.begin(), reqns.end());
    return SimpleRemoval{std::move(kept), std::move(solved), std::move(initial), std::move(arrays), vars2, known2};
  } catch (const Failure&) {
    ::print("-remove_simple_equations failed\n");
    throw;
  }
}

}  // namespace DAELow
