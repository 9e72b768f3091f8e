// The removal of simple equations: each alias or constant equation whose
// variable may be eliminated leaves the system as a solved equation, the
// variable moves to the known variables and is replaced everywhere else;
// then the derivative names are turned back into der() calls.
#include "backend/DAELow.hpp"
#include "backend/BackendVarTransform.hpp"
#include "backend/DAELow/passes.hpp"
#include "backend/DAELow/varwalk.hpp"
#include "model/Error.hpp"
#include "model/Exp.hpp"
#include "model/VarTransform.hpp"
#include "model/HashTable2.hpp"
#include "model/HashTable3.hpp"
#include "base/Builtin.hpp"
#include "base/Effects.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

#include <algorithm>
#include <tuple>
#include <string>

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

// An equation that the pass keeps: its place in the pass's list and
// (`untouched`) whether no rule changed either of its two sides. `reusable` (the fused
// road only): the pass's rewriting, derivative names turned back, is in
// Pass::renamed at the same index, and no text was written while it was
// made; `firstLookup`: where the lookups its rewriting made start in
// Pass::lookups (they end where the next kept equation's start).
struct Kept {
  size_t input;
  size_t firstLookup;
  bool untouched;
  bool reusable;
};

// One lookup of a rewriting in the pass: the key, the text hash of its
// printed form and what the set gave for it then.
struct Lookup {
  DAE::ComponentRef key;
  uint64_t hash;
  std::optional<DAE::Exp> target;
};

// Names an expression reads in ways that the replacement of a variable by
// its solved equation cannot reach, so that the variables they name must
// not leave the system (the solved equations are computed after it):
// - `wholeRecords`: record references, read through the variables of their
//   fields where the expression stands (a record given to a call as one
//   argument);
// - `indexedArrays`: arrays read at a subscript that varies (v[k]), which
//   may select any element, and arrays read whole or by rows (sum(v),
//   v*w, m[1]), which read every element.
// `algorithmOutputs` holds the names an algorithm section assigns (and of
// the arrays it assigns whole): the section computes them by its statements,
// which the replacement does not rewrite, so they stay in the system and
// their aliases leave it in their place.
struct ReadNames {
  TextSet wholeRecords, indexedArrays, algorithmOutputs;
};

// `removed`: the printed names of the eliminated variables, as a reference
// tree would key them (enumeration literals converted), found by text (a
// flat table: every staying variable's name is probed, long after the
// names were put in).
// `lookups` (the fused road only): the lookups of the kept rewritings.
// `unreached`: the names that some equation reads where a replacement
// cannot reach them (readNames).
struct Pass {
  std::vector<Kept> kept;
  std::vector<Equation> renamed;
  std::vector<Equation> solved;
  TextSet removed;
  Repl repl;
  std::vector<Lookup> lookups;
  ReadNames unreached;
};

// Whether a reference's type is a record or an array of records.
bool recordTyped(const DAE::ExpType& t) {
  if (t.is<DAE::ET_COMPLEX>()) return true;
  const auto* a = t.is<DAE::ET_ARRAY>();
  return a != nullptr && a->elementType.is<DAE::ET_COMPLEX>();
}

void addName(const DAE::ComponentRef& cr, TextSet& out) {
  std::string text = Exp::printComponentRefStr(cr);
  const uint64_t h = textHash(text);
  if (!out.contains(text, h)) out.insert(std::move(text));
}

void addReadNames(const DAE::Exp& e, ReadNames& out) {
  walkIndexedReads(
      e,
      [&](const DAE::CREF& c) {
        if (recordTyped(c.type)) addName(c.componentRef, out.wholeRecords);
        if (lastSubscriptsVary(c.componentRef)) addName(Exp::crefStripLastSubs(c.componentRef), out.indexedArrays);
        else if (c.type.is<DAE::ET_ARRAY>() && !recordTyped(c.type))
          addName(Exp::crefStripLastSubs(c.componentRef), out.indexedArrays);
      },
      [&](const DAE::ComponentRef& cr) { addName(cr, out.indexedArrays); });
}

// The names of ReadNames in the equations and in the when clauses'
// conditions and reinit values.
ReadNames readNames(const std::vector<Equation>& eqns, const std::vector<Equation>& ieqns,
                    const std::vector<MultiDimEquation>& aeqns, const std::vector<WhenClause>* whenclauses) {
  ReadNames out;
  if (whenclauses)
    for (const WhenClause& w : *whenclauses) {
      addReadNames(w.condition, out);
      for (const ReinitStatement& r : w.reinitStmtLst) addReadNames(r.value, out);
    }
  auto equation = [&out](const Equation& q) {
    if (const auto* e = q.is<EQUATION>()) {
      addReadNames(e->exp, out);
      addReadNames(e->scalar, out);
    } else if (const auto* s = q.is<SOLVED_EQUATION>()) {
      addReadNames(s->exp, out);
    } else if (const auto* r = q.is<RESIDUAL_EQUATION>()) {
      addReadNames(r->exp, out);
    } else if (const auto* a = q.is<ALGORITHM>()) {
      for (const DAE::Exp& x : a->in) addReadNames(x, out);
      for (const DAE::Exp& x : a->out) {
        addReadNames(x, out);
        if (const auto* c = x.is<DAE::CREF>()) addName(c->componentRef, out.algorithmOutputs);
      }
    } else if (const auto* w = q.is<WHEN_EQUATION>()) {
      for (std::optional<WhenEquation> p = w->whenEquation; p; p = (*p)->elsewhenPart)
        addReadNames((*p)->right, out);
    } else if (const auto* c = q.is<COMPLEX_EQUATION>()) {
      addReadNames(c->lhs, out);
      addReadNames(c->rhs, out);
    }
  };
  for (const Equation& q : eqns) equation(q);
  for (const Equation& q : ieqns) equation(q);
  for (const MultiDimEquation& m : aeqns) {
    addReadNames(m.left, out);
    addReadNames(m.right, out);
  }
  return out;
}

// Whether the variable is a field (at any depth) of a record in `records`:
// some leading part of its printed name, cut before a '.' or a '[' outside
// the subscripts, is one of them.
bool readThroughRecord(const DAE::ComponentRef& cr, const TextSet& records) {
  if (records.empty()) return false;
  const std::string text = Exp::printComponentRefStr(cr);
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if ((ch == '.' || ch == '[') && depth == 0 && i > 0) {
      const std::string head = text.substr(0, i);
      if (records.contains(head, textHash(head))) return true;
    }
    if (ch == '[') ++depth;
    if (ch == ']') --depth;
  }
  return false;
}

// The lookup of VarTransform::replaceExp, each lookup with its answer
// appended to lookups.
VarTransform::CrefLookup notingLookup(const Repl& repl, std::vector<Lookup>& lookups) {
  return [&repl, &lookups](const DAE::ComponentRef& cr) -> std::optional<DAE::Exp> {
    DAE::ComponentRef k = Exp::convertEnumCref(cr);
    const uint64_t h = GenericHashTable::textHash(HashTable2::Traits::keyText(k));
    std::optional<DAE::Exp> t = VarTransform::findReplacementHashed(repl, k, h);
    lookups.push_back(Lookup{std::move(k), h, t});
    return t;
  };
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
  if (!mayEliminateVariable(r, vars, known)) return false;
  if (readThroughRecord(r, pass.unreached.wholeRecords)) return false;
  if (!pass.unreached.algorithmOutputs.empty()) {
    const std::string name = Exp::printComponentRefStr(r);
    const std::string array = Exp::printComponentRefStr(Exp::crefStripLastSubs(r));
    if (pass.unreached.algorithmOutputs.contains(name, textHash(name)) ||
        pass.unreached.algorithmOutputs.contains(array, textHash(array)) ||
        readThroughRecord(r, pass.unreached.algorithmOutputs))
      return false;
  }
  if (!pass.unreached.indexedArrays.empty()) {
    const std::string array = Exp::printComponentRefStr(Exp::crefStripLastSubs(r));
    if (pass.unreached.indexedArrays.contains(array, textHash(array))) return false;
  }
  std::optional<Repl> repl = tryCall([&] { return VarTransform::addReplacement(pass.repl, r, y); });
  if (!repl) return false;
  pass.repl = *repl;
  pass.removed.insert(Exp::printComponentRefStr(Exp::convertEnumCref(r)));
  pass.solved.push_back(SOLVED_EQUATION{r, y, source});
  return true;
}

// One pass over the equations, each rewritten with the replacements found
// before it; the containers are read as they were before the pass.
// With a prefix (the fused road), every kept equation whose rewriting wrote
// no text keeps its renamed rewriting and the lookups it made.
Pass removeSimpleEquations2(const std::vector<Equation>& eqns, const Variables& vars, const Variables& known,
                            const StateLookup& states, const std::string* prefix, ReadNames unreached) {
  Pass pass{{}, {}, {}, {}, VarTransform::emptyReplacements(), {}, std::move(unreached)};
  pass.kept.reserve(eqns.size());
  if (prefix) pass.renamed.reserve(eqns.size());
  for (size_t index = 0; index < eqns.size(); ++index) {
    const Equation& e = eqns[index];
    std::optional<Equation> rewritten;
    bool untouched = false;
    const size_t firstLookup = pass.lookups.size();
    const long writesBefore = Effects::writes();
    if (const auto* q = e.is<EQUATION>()) {
      DAE::Exp a = prefix ? VarTransform::replaceExpWith(q->exp, notingLookup(pass.repl, pass.lookups), std::nullopt)
                          : VarTransform::replaceExp(q->exp, pass.repl, std::nullopt);
      DAE::Exp b = prefix ? VarTransform::replaceExpWith(q->scalar, notingLookup(pass.repl, pass.lookups), std::nullopt)
                          : VarTransform::replaceExp(q->scalar, pass.repl, std::nullopt);
      untouched = a.sameNode(q->exp) && b.sameNode(q->scalar);
      rewritten = simplifiedEquation(e, *q, a, b);
    } else {
      rewritten = prefix ? BackendVarTransform::replaceEquationWith(e, notingLookup(pass.repl, pass.lookups))
                         : BackendVarTransform::replaceEquation(e, pass.repl);
    }
    const Equation& e2 = *rewritten;
    bool gone = false;
    if (auto s = trySimpleEquation(e2, false); s && eliminate(*s, vars, known, states, pass))
      gone = true;
    if (!gone)
      if (auto q = e2.is<EQUATION>())
        if (auto s = trySimpleSides(q->scalar, q->exp, q->source, true);
            s && eliminate(*s, vars, known, states, pass))
          gone = true;
    if (gone) {
      pass.lookups.resize(firstLookup);
      continue;
    }
    if (!prefix) {
      pass.kept.push_back(Kept{index, firstLookup, untouched, false});
      continue;
    }
    // A rewriting that wrote text is made again at the end, as the walks
    // that print make it: the text is written again then.
    Equation renamed = renamedEquation(e2, *prefix);
    const bool reusable = Effects::writes() == writesBefore;
    if (!reusable) pass.lookups.resize(firstLookup);
    pass.kept.push_back(Kept{index, firstLookup, untouched, reusable});
    pass.renamed.push_back(reusable ? std::move(renamed) : e);
  }
  return pass;
}

// The kept equations rewritten with the final set. With a prefix (never
// under the walks that print: failtrace, trace) each result has its
// derivative names turned back at once, and a kept equation whose rewriting
// the final set leaves as it is keeps the pass's one.
//
// A reusable equation is not rewritten again when each lookup its
// rewriting made gives the final set's answer: nothing then as then, or
// the very same target node. The rewriting and its simplification would
// give the same equation again.
std::vector<Equation> replaceKept(Pass& pass, const std::vector<Equation>& eqns, const std::string* prefix) {
  const std::vector<Kept>& kept = pass.kept;
  const Repl& repl = pass.repl;
  auto unchanged = [&](size_t i) {
    const Kept& k = kept[i];
    const size_t end = i + 1 < kept.size() ? kept[i + 1].firstLookup : pass.lookups.size();
    for (size_t p = k.firstLookup; p < end; ++p) {
      const Lookup& l = pass.lookups[p];
      std::optional<DAE::Exp> now = VarTransform::findReplacementHashed(repl, l.key, l.hash);
      if (now.has_value() != l.target.has_value()) return false;
      if (now && !now->sameNode(*l.target)) return false;
    }
    return true;
  };
  // The rewriting of kept[i] with the final set, or nothing when it is the
  // pass's one.
  auto rewrite = [&](size_t i) -> std::optional<Equation> {
    const Kept& k = kept[i];
    if (k.reusable && unchanged(i)) return std::nullopt;
    const Equation& original = eqns[k.input];
    const auto* q = original.is<EQUATION>();
    if (!q || !k.untouched) return BackendVarTransform::replaceEquation(original, repl);
    DAE::Exp a = VarTransform::replaceExp(q->exp, repl, std::nullopt);
    DAE::Exp b = VarTransform::replaceExp(q->scalar, repl, std::nullopt);
    if (k.reusable && a.sameNode(q->exp) && b.sameNode(q->scalar)) return std::nullopt;
    return simplifiedEquation(original, *q, a, b);
  };
  if (!prefix) {
    std::vector<Equation> out;
    out.reserve(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) out.push_back(std::move(*rewrite(i)));
    return out;
  }
  // The pass's results stay where they are; only those the final set
  // changes are put in their place.
  std::vector<Equation> out = std::move(pass.renamed);
  for (size_t i = 0; i < kept.size(); ++i)
    if (std::optional<Equation> q = rewrite(i)) out[i] = renamedEquation(*q, *prefix);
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
                                              const TextSet& removed) {
  // The slots are taken as they are (one more holder each, no variable
  // copied). Each staying variable is added as soon as its name is printed
  // for the check, which gives the add its text while the name's node is at
  // hand.
  const VariableArray& arr = vars.varArr;
  const size_t count = static_cast<size_t>(std::max(arr.numberOfElements, 0L));
  VarAppender staying(emptyVars(), count);
  std::vector<VarSlot> moved;
  std::string text;
  for (long p = 0; p < arr.numberOfElements; ++p) {
    const VarSlot& slot = arr.varOptArr.get(p + 1);
    if (!slot) fail();
    if (removed.empty()) {
      staying.add(VarSlot(slot));
      continue;
    }
    text.clear();
    Exp::appendComponentRefStr(text, slot->varName);
    if (removed.contains(text, textHash(text)))
      moved.push_back(slot);
    else
      staying.add(VarSlot(slot), &text);
  }
  const VariableArray& knownArr = known.varArr;
  moved.reserve(moved.size() + static_cast<size_t>(std::max(knownArr.numberOfElements, 0L)));
  for (long p = 0; p < knownArr.numberOfElements; ++p) {
    const VarSlot& slot = knownArr.varOptArr.get(p + 1);
    if (!slot) fail();
    moved.push_back(slot);
  }
  Variables s = staying.finish();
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
    if (auto al = q.is<ALGORITHM>()) {
      std::vector<DAE::Exp> in;
      bool same = true;
      for (const DAE::Exp& x : al->in) {
        in.push_back(renameDerivativesIn(x, prefix));
        same = same && in.back().sameNode(x);
      }
      if (same) return q;
      return Equation(ALGORITHM{al->index, std::move(in), al->out, al->source});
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

// Releases what the pass made for the rewritings (records, hashes, rules,
// solved equations) right after their last use, while they are at hand;
// only the eliminated names stay.
void releaseRewriting(Pass& pass) {
  std::vector<Kept>().swap(pass.kept);
  std::vector<Equation>().swap(pass.renamed);
  std::vector<Equation>().swap(pass.solved);
  std::vector<Lookup>().swap(pass.lookups);
  pass.repl = Repl{};
}

// The start and fixed attributes of a Real variable, when it has them.
const DAE::REAL_ATTRIBUTES* realAttributes(const Var& v) {
  return v.values ? v.values->is<DAE::REAL_ATTRIBUTES>() : nullptr;
}

// The start an alias is fixed at, when it is fixed explicitly: its own
// start, or the start 0 of every Real without one.
std::optional<DAE::Exp> fixedRealStart(const Var& v, const DAE::REAL_ATTRIBUTES* a) {
  if (!fixedAttribute(v.values).value_or(false)) return std::nullopt;
  if (a && a->start) return *a->start;
  return DAE::Exp(DAE::RCONST{0.0});
}

// An eliminated alias hands its explicit start (and fixed) to the variable
// that stays in its place when that one has no start of its own, or only
// one that is not fixed while the alias's is: otherwise the start would
// leave the system with the alias. A fixed alias without a start hands on
// the start 0 it is fixed at, and a staying variable fixed without a start
// keeps its 0. Two fixed starts that differ are refused with a message
// (`conflict` is set). `solved` holds the solved equations rewritten with
// the final set, so the right side of an alias is the staying variable
// itself or its negation (which negates the start).
Variables carryAliasStarts(const std::vector<Equation>& solved, const Variables& vars, const Variables& known,
                           bool& conflict) {
  Variables out = vars;
  for (const Equation& q : solved) {
    const auto* s = q.is<SOLVED_EQUATION>();
    if (!s) continue;
    // An alias of the staying variable or of its negation.
    const auto* c = s->exp.is<DAE::CREF>();
    bool negated = false;
    if (!c)
      if (const auto* u = s->exp.is<DAE::UNARY>(); u && u->op.is<DAE::UMINUS>()) {
        c = u->operand.is<DAE::CREF>();
        negated = true;
      }
    if (!c) continue;
    auto removed = getVarOpt(s->componentRef, known);
    auto staying = getVarOpt(c->componentRef, out);
    if (!removed || !staying || removed->first.size() != 1 || staying->first.size() != 1) continue;
    const Var& r = removed->first.front();
    const DAE::REAL_ATTRIBUTES* ra = realAttributes(r);
    if (r.values && !ra) continue;
    const std::optional<DAE::Exp> rFixedStart = fixedRealStart(r, ra);
    const bool rFixed = rFixedStart.has_value();
    if (!rFixed && (!ra || !ra->start)) continue;
    Var k = staying->first.front();
    if (k.values && !realAttributes(k)) continue;
    DAE::REAL_ATTRIBUTES ka = k.values ? *realAttributes(k) : DAE::REAL_ATTRIBUTES{};
    const DAE::Exp rStart = rFixed ? *rFixedStart : *ra->start;
    const DAE::Exp start = negated ? Exp::simplify(Exp::negate(rStart)) : rStart;
    if (const std::optional<DAE::Exp> kFixedStart = fixedRealStart(k, k.values ? &ka : nullptr)) {
      // The staying variable is held at its own start; a fixed alias must
      // agree with it.
      if (rFixed && !(*kFixedStart == start)) {
        Error::addMessage(Error::ALIAS_FIXED_START_CONFLICT,
                          {Exp::printComponentRefStr(k.varName), Exp::printComponentRefStr(r.varName),
                           Exp::printExpStr(*kFixedStart), Exp::printExpStr(start)});
        conflict = true;
      }
      continue;
    }
    if (ka.start && !rFixed) continue;
    ka.start = start;
    if (rFixed) ka.fixed = DAE::Exp(DAE::BCONST{true});
    k.values = DAE::VariableAttributes(ka);
    out = addVar(k, out);
  }
  return out;
}

}  // namespace

SimpleRemoval removeSimpleEquations(const std::vector<Equation>& eqns, const std::vector<Equation>& reqns,
                                    const std::vector<Equation>& ieqns, const std::vector<MultiDimEquation>& aeqns,
                                    const Variables& vars, const Variables& knownVars, const StateLookup& states,
                                    std::vector<WhenClause>* whenclauses) {
  // A refused pair of starts has its own message.
  bool conflict = false;
  try {
    const std::string prefix = derivativeNamePrefix + "$";
    const bool fused = !RuntimeOptions::traceFlag() && !ZubOptions::debugFlag("failtrace");
    Pass pass = removeSimpleEquations2(eqns, vars, knownVars, states, fused ? &prefix : nullptr,
                                       readNames(eqns, ieqns, aeqns, whenclauses));
    Debug::fcall("dumprepl", [](const Repl& r) { VarTransform::dumpReplacements(r); }, pass.repl);
    std::vector<Equation> kept, solved, initial;
    std::vector<MultiDimEquation> arrays;
    Variables vars2, known2;
    if (whenclauses && !pass.removed.empty()) {
      auto replaced = [&](const DAE::Exp& e) {
        DAE::Exp r = VarTransform::replaceExp(e, pass.repl, std::nullopt);
        return r.sameNode(e) ? e : renameDerivativesIn(r, prefix);
      };
      for (WhenClause& w : *whenclauses) {
        w.condition = replaced(w.condition);
        for (ReinitStatement& r : w.reinitStmtLst) r.value = replaced(r.value);
      }
    }
    if (fused) {
      // Without the walks that print, each equation is renamed right after
      // its replacement, while its nodes are at hand: the same results as
      // the passes one after the other.
      kept = replaceKept(pass, eqns, &prefix);
      solved = replacedRenamed(pass.solved, pass.repl, prefix);
      initial = replacedRenamed(ieqns, pass.repl, prefix);
      arrays = renameMultiDimDerivatives(replaceMultiDimEquations(aeqns, pass.repl), prefix);
      releaseRewriting(pass);
      std::tie(vars2, known2) = moveVariables(vars, knownVars, pass.removed);
    } else {
      kept = replaceKept(pass, eqns, nullptr);
      solved = replaceEquations(pass.solved, pass.repl);
      initial = replaceEquations(ieqns, pass.repl);
      arrays = replaceMultiDimEquations(aeqns, pass.repl);
      releaseRewriting(pass);
      std::tie(vars2, known2) = moveVariables(vars, knownVars, pass.removed);
      kept = renameDerivatives(kept, prefix);
      solved = renameDerivatives(solved, prefix);
      initial = renameDerivatives(initial, prefix);
      arrays = renameMultiDimDerivatives(arrays, prefix);
    }
    vars2 = carryAliasStarts(solved, vars2, known2, conflict);
    if (conflict) fail();
    solved.insert(solved.end(), reqns.begin(), reqns.end());
    return SimpleRemoval{std::move(kept), std::move(solved), std::move(initial), std::move(arrays), vars2, known2};
  } catch (const Failure&) {
    if (!conflict) ::print("-remove_simple_equations failed\n");
    throw;
  }
}

}  // namespace DAELow
