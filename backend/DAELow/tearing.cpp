// Tearing of algebraic loops: one residual equation and one tearing
// variable per loop, chosen greedily by incidence counts and tried out on
// working copies of the system, with the loops that remain torn in turn.
#include <algorithm>

#include "backend/DAELow.hpp"
#include "base/Builtin.hpp"
#include "base/ErrorQueue.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace DAELow {

namespace {

// A set of equation or variable numbers built once and asked often: a bit
// per number when the numbers are dense (they are numbers of one system),
// else a sorted list. One allocation either way.
class NumberSet {
  // Exactly one of the two containers is filled, and dense_ says which; the set is not changed
  // after construction.
  std::vector<bool> bits_;
  std::vector<long> sorted_;
  bool dense_ = true;

 public:
  explicit NumberSet(const std::vector<long>& xs) {
    // lo starts at 0, so it drops below only for a negative member; an empty input leaves hi at
    // -1, which gives zero bits and a set that contains nothing.
    long lo = 0, hi = -1;
    for (long x : xs) {
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    // The bit form needs non-negative members, since they serve as indices, and a largest member
    // in proportion to the count. With three numbers the bound is 4 * 3 + 64 = 76, so a largest
    // member of 75 gets bits and 76 gets the sorted list.
    dense_ = lo >= 0 && hi < 4 * static_cast<long>(xs.size()) + 64;
    if (dense_) {
      bits_.assign(static_cast<size_t>(hi + 1), false);
      for (long x : xs) bits_[static_cast<size_t>(x)] = true;
    } else {
      sorted_ = xs;
      std::sort(sorted_.begin(), sorted_.end());
    }
  }
  // Any number may be asked for: negative ones and ones past the largest member are answered false
  // before the bits are indexed.
  bool contains(long x) const {
    if (dense_) return x >= 0 && static_cast<size_t>(x) < bits_.size() && bits_[static_cast<size_t>(x)];
    return std::binary_search(sorted_.begin(), sorted_.end(), x);
  }
};

}  // namespace

// Returns the candidate whose matrix row has the most entries in selection. Candidates are 1-based
// row numbers; excluded ones and ones outside the matrix are skipped. Called with bestCount and
// bestIndex 0, it returns 0 when no remaining candidate has an entry in selection, which callers
// take as "nothing left to try".
long getMaxfromListList(const Array<std::vector<long>>& matrix, const std::vector<long>& candidates,
                        const std::vector<long>& selection, long bestCount, long bestIndex,
                        const std::vector<long>& excluded) {
  const NumberSet sel(selection), exc(excluded);
  long c = bestCount, b = bestIndex;
  for (long v : candidates) {
    if (v <= 0 || exc.contains(v)) continue;
    if (static_cast<size_t>(v) > matrix.size()) continue;
    long n = 0;
    for (long x : matrix.get(v))
      if (x >= 0 && sel.contains(x)) ++n;
    // The strict comparison lets the earliest candidate win a tie: counts 2, 3, 3 for candidates
    // 4, 7, 9 give 7. b must be set before c is raised, or the test could not see the improvement.
    if (n > c) b = v;
    c = std::max(n, c);
  }
  return b;
}

// Looks up in ass2 the variable matched to each equation of the block, in block order. Equation
// numbers are 1-based, and one outside ass2 is a Failure.
std::vector<long> getTearingVars(const IncidenceMatrix& /*m*/, const std::vector<long>& /*ass1*/,
                                 const std::vector<long>& ass2, const std::vector<long>& block) {
  std::vector<long> out;
  out.reserve(block.size());
  for (long e : block) {
    if (e < 1 || static_cast<size_t>(e) > ass2.size()) fail();
    out.push_back(ass2[static_cast<size_t>(e - 1)]);
  }
  return out;
}

namespace {

// A fresh array of size n whose first elements are those of source (the
// rest default), as Util::arrayCopy into a new array gives.
template <class T>
Array<T> copiedArray(const Array<T>& source, long n, const T& fill) {
  // A negative n counts as an empty array.
  const size_t size = static_cast<size_t>(std::max(n, 0L));
  if (source.size() > size) return Util::arrayCopy(source, Array<T>(size, fill));
  std::vector<T> out;
  // Reserving the final size first lets the assign and the resize below share one allocation.
  out.reserve(size);
  out.assign(source.vec().begin(), source.vec().end());
  out.resize(size, fill);
  return Array<T>(std::move(out));
}

EquationArray copiedEquations(const EquationArray& eqs) {
  return EquationArray{eqs.numberOfElement, eqs.arrSize, copiedArray(eqs.equOptArr, eqs.arrSize, {})};
}

}  // namespace

// Gives the ordered variables and ordered equations arrays of their own, since those are what an
// attempt extends or rewrites; the other members stay as the plain copy of dlow gives them.
DAELow copyDaeLowforTearing(const DAELow& dlow) {
  const Variables& v = dlow.orderedVars;
  const long cv = v.varArr.arrSize;
  DAELow out = dlow;
  out.orderedVars = Variables{copiedArray(v.crefIdxLstArr, cv, RefBucket{}), copiedArray(v.strIdxLstArr, cv, NameBucket{}),
                              VariableArray{v.varArr.numberOfElements, v.varArr.arrSize,
                                            copiedArray(v.varArr.varOptArr, cv, VarSlot{})},
                              v.bucketSize, v.numberOfVars};
  out.orderedEqs = copiedEquations(dlow.orderedEqs);
  return out;
}

namespace {

const MatchingOptions tearingOptions{IndexReductionChoice::WITHOUT_INDEX_REDUCTION, SizeCheckChoice::CHECK_SIZES,
                                     RematchChoice::SINGLE_PASS};

bool dumpOn() { return ZubOptions::debugFlag("tearingdump"); }

// Keeps the order of row, and its duplicates, so the result can serve as a candidate list in which
// earlier entries win ties.
std::vector<long> selectMembers(const std::vector<long>& row, const std::vector<long>& of) {
  const NumberSet s(of);
  std::vector<long> out;
  for (long x : row)
    if (s.contains(x)) out.push_back(x);
  return out;
}

// Builds the unknown that stands for the residual of the chosen equation. Its name derives from
// the tearing variable's identifier and keeps that variable's type and subscripts, so elements of
// one array get distinct residual names.
Var tearingResidualVar(const std::string& id, const DAE::CREF_IDENT& x) {
  DAE::REAL_ATTRIBUTES attr{};
  attr.fixed = DAE::Exp(DAE::BCONST{true});
  return Var{DAE::CREF_IDENT{"tearingresidual_" + id, x.type, x.subscripts},
             VARIABLE{},
             DAE::VarDirection::BIDIR,
             REAL{},
             std::nullopt,
             std::nullopt,
             {},
             -1,
             DAE::CREF_IDENT{"tearingresidual_" + id, DAE::ET_REAL{}, {}},
             DAE::emptyElementSource,
             DAE::VariableAttributes(attr),
             std::nullopt,
             DAE::Flow::NON_CONNECTOR,
             DAE::Stream::NON_STREAM_CONNECTOR};
}

}  // namespace

// Declared ahead because the search is recursive: tearingSystem2 picks an equation, tearingSystem3
// a variable for it, and the loops left after that go through tearBlocks back to tearingSystem2.
TearingResult tearingSystem3(const TearingState& s, const std::vector<long>& block, const std::vector<long>& cands,
                             const std::vector<long>& excludedIn, long r, const TearingAccumulators& acc);

// Tries the equations of the block as residual equation, the one with the most candidate variables
// first, until tearingSystem3 succeeds with one. Each failure adds an equation to excluded, so the
// loop ends; once none is left, the Failure goes to the caller. s is never written, so every try
// starts from the same state.
TearingResult tearingSystem2(const TearingState& s, const std::vector<long>& block, const std::vector<long>& cands,
                             const std::vector<long>& excludedIn, const TearingAccumulators& acc) {
  std::vector<long> excluded = excludedIn;
  while (true) {
    const long r = getMaxfromListList(s.m, block, cands, 0, 0, excluded);
    if (r <= 0) {
      if (dumpOn()) print("Select Residual Equation failed\n");
      fail();
    }
    if (dumpOn()) print("ResidualEqn: " + intString(r));
    try {
      // Only variables that occur in equation r can be torn for it.
      const std::vector<long> cand = selectMembers(s.m.get(r), cands);
      // The result is refused below when it has as many tearing variables as the block has
      // equations, as nothing would be gained: for three equations two variables pass, three do
      // not. That Failure is caught here too and moves on to the next equation.
      TearingResult t = tearingSystem3(s, block, cand, {}, r, acc);
      // tearingSystem3 gives the tearing variables first.
      if (t.acc.tearingVars.size() >= t.order.size()) fail();
      // r goes to the front just as tearingSystem3 put its variable at the front, so residuals and
      // tearingVars stay paired by position.
      t.acc.residuals.insert(t.acc.residuals.begin(), r);
      return t;
    } catch (const Failure&) {
    }
    excluded.insert(excluded.begin(), r);
  }
}

namespace {

// tearingSystem4 on blocks it may take apart: a block left as it is moves
// into blocksOut.
TearingResult tearBlocks(const TearingState& s, std::vector<std::vector<long>>&& blocks, const TearingAccumulators& acc,
                         const std::vector<long>& outer, long& count, std::vector<std::vector<long>>& blocksOut) {
  const NumberSet outerSet(outer);
  TearingState cur = s;
  TearingAccumulators a = acc;
  blocksOut.reserve(blocksOut.size() + blocks.size());
  for (std::vector<long>& b : blocks) {
    bool touches = false;
    // Components come from the whole system; one that shares no equation with the outer block is
    // passed through untouched.
    for (long e : b) touches = touches || outerSet.contains(e);
    if (b.size() > 1 && touches) {
      // Counts attempts, not successes, so the caller can tell "nothing to tear" from "tearing
      // failed".
      ++count;
      try {
        std::vector<long> cands = getTearingVars(cur.m, cur.ass1, cur.ass2, b);
        TearingResult t = tearingSystem2(cur, b, cands, {}, a);
        // State and accumulators are replaced only after success, so a failed block is kept whole
        // and the next one continues from the last good state.
        cur = t.state;
        a = t.acc;
        blocksOut.push_back(t.order);
        continue;
      } catch (const Failure&) {
      }
    }
    blocksOut.push_back(std::move(b));
  }
  // The order is left empty here; tearingSystem3 builds it from blocksOut.
  return TearingResult{cur, a, {}};
}

}  // namespace

TearingResult tearingSystem4(const TearingState& s, const std::vector<std::vector<long>>& blocks,
                             const TearingAccumulators& acc, const std::vector<long>& outer, long& count,
                             std::vector<std::vector<long>>& blocksOut) {
  return tearBlocks(s, std::vector<std::vector<long>>(blocks), acc, outer, count, blocksOut);
}

// Tries the candidate variables for the fixed residual equation r. Each attempt extends a copy of
// the system by one variable and one equation, matches it anew, splits it into strong components
// and tears those loops of the block that remain. Any Failure on the way leads to the next
// variable; when none is left, the Failure reaches tearingSystem2, which changes r.
TearingResult tearingSystem3(const TearingState& s, const std::vector<long>& block, const std::vector<long>& cands,
                             const std::vector<long>& excludedIn, long r, const TearingAccumulators& acc) {
  std::vector<long> excluded = excludedIn;
  while (true) {
    const long t = getMaxfromListList(s.mt, cands, block, 0, 0, excluded);
    // What a failed attempt queues is dropped before the next one; older
    // messages stay.
    ErrorQueue::setCheckpoint();
    try {
      if (t <= 0) fail();
      if (dumpOn()) print("\nTearingVar: " + intString(t) + "\n");
      DAELow xc = copyDaeLowforTearing(s.extended);
      // The residual form changes only in its equations: its variables
      // are shared (tearing writes no variable of it; the form tearingSystem
      // starts from is a copy of its own).
      DAELow yc = s.residualForm;
      yc.orderedEqs = copiedEquations(s.residualForm.orderedEqs);
      // Variable and equation numbers are 1-based, while vararrayNth and equationSetnth take
      // places from 0, hence the t - 1 here and r - 1 below.
      const Var x = vararrayNth(xc.orderedVars.varArr, t - 1);
      const auto* id = x.varName.is<DAE::CREF_IDENT>();
      if (id == nullptr) fail();
      const Var resVar = tearingResidualVar(id->ident, *id);
      xc.orderedVars = addVar(resVar, xc.orderedVars);
      // A local copy, so q stays valid after the equation is overwritten below. If r is not a
      // plain EQUATION, every variable fails alike and tearingSystem2 moves on to another
      // equation.
      const Equation e = equationNth(xc.orderedEqs, r - 1);
      const auto* q = e.is<EQUATION>();
      if (q == nullptr) fail();
      const DAE::Exp diff = DAE::BINARY{q->exp, DAE::SUB{DAE::ET_REAL{}}, q->scalar};
      // For a = b, the extended system gets a - b = tearingresidual_x, while the residual form
      // gets a - b = 0.0 and no new variable.
      xc.orderedEqs = equationSetnth(xc.orderedEqs, r - 1,
                                     EQUATION{diff, DAE::CREF{resVar.varName, DAE::ET_REAL{}}, q->source});
      yc.orderedEqs = equationSetnth(yc.orderedEqs, r - 1, EQUATION{diff, DAE::RCONST{0.0}, q->source});
      const Equation tearEq = EQUATION{DAE::CALL{Absyn::IDENT{"tearing"}, {DAE::CREF{x.varName, DAE::ET_REAL{}}}, false,
                                                 true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE},
                                       DAE::RCONST{0.0}, DAE::emptyElementSource};
      // The new variable needs one more equation to keep the counts equal. It mentions only x, so
      // the matching can settle x by it and the loop through x is opened.
      xc.orderedEqs = equationAdd(xc.orderedEqs, tearEq);
      // The equation was just appended, so the size is also its 1-based number.
      const long k = equationSize(xc.orderedEqs);
      const DAELow x1 = xc;
      const IncidenceMatrix ms = incidenceMatrix(x1);
      // Without states the matrix is its own absolute form: the matching
      // here only reads it (no index reduction appends to it).
      bool signedEntries = false;
      for (const std::vector<long>& row : ms.vec())
        for (long x : row) signedEntries = signedEntries || x < 0;
      const IncidenceMatrix ma = signedEntries ? absIncidenceMatrix(ms) : ms;
      const IncidenceMatrixT maT = transposeMatrix(ma);
      const long ne = static_cast<long>(ma.size());
      const long nv = static_cast<long>(maT.size());
      const Assignments a1 = assignmentsCreate(ne, 2 * ne, 0), a2 = assignmentsCreate(ne, 2 * ne, 0);
      checkMatching(x1, tearingOptions);
      if (dumpOn()) {
        dumpIncidenceMatrix(ms);
        dumpIncidenceMatrixT(maT);
        dump(x1);
      }
      MatchingResult matched = matchingAlgorithm2(x1, ma, maT, ne, nv, 1, a1, a2, tearingOptions);
      std::vector<std::vector<long>> blocks = strongComponents(matched.m, matched.mt, matched.ass1, matched.ass2);
      if (dumpOn()) {
        dumpMatching(matched.ass1);
        dumpComponents(blocks);
      }
      // The residual form takes its ordered variables and equations from yc and everything else
      // from xc, so it has neither the residual variable nor the tearing equation.
      DAELow y1 = xc;
      y1.orderedVars = yc.orderedVars;
      y1.orderedEqs = yc.orderedEqs;
      long count = 0;
      std::vector<std::vector<long>> blocksOut;
      TearingResult nested =
          tearBlocks(TearingState{matched.dlow, y1, matched.m, matched.mt, matched.ass1, matched.ass2},
                     std::move(blocks), acc, block, count, blocksOut);
      nested.acc.tearingEqns.insert(nested.acc.tearingEqns.begin(), k);
      // Passes if no remaining loop was attempted, or if at least one attempt added both a
      // residual and a tearing variable. Otherwise the loops stayed closed, and another variable
      // is tried.
      if (!(count == 0 || (nested.acc.residuals.size() > acc.residuals.size() &&
                           nested.acc.tearingVars.size() > acc.tearingVars.size())))
        fail();
      // The components cover the extended system; keeping only the block's own equations drops the
      // added tearing equation and those of other blocks, while the solving order is preserved.
      const NumberSet own(block);
      std::vector<long> order;
      for (const std::vector<long>& b : blocksOut)
        for (long e : b)
          if (own.contains(e)) order.push_back(e);
      nested.acc.tearingVars.insert(nested.acc.tearingVars.begin(), t);
      nested.order = std::move(order);
      ErrorQueue::deleteCheckpoint();
      return nested;
    } catch (const Failure&) {
    }
    // Nothing has changed since t was chosen, so this gives t again; a result of 0 means the
    // candidates are used up. Each pass sets one checkpoint, so every way out of it must end that
    // checkpoint once: deleted on success or exhaustion, rolled back before a retry.
    const long t2 = getMaxfromListList(s.mt, cands, block, 0, 0, excluded);
    if (t2 <= 0) {
      ErrorQueue::deleteCheckpoint();
      if (dumpOn()) print("Select Tearing Var failed\n");
      fail();
    }
    ErrorQueue::rollBack();
    excluded.insert(excluded.begin(), t2);
  }
}

// Tears the blocks one after another, each starting from the state the previous one left. It is
// all or nothing: a Failure in one block discards the blocks already torn and returns the input
// unchanged, with empty residual and variable lists, just as when the "tearing" flag is off.
TearingOutcome tearingSystem(const DAELow& dlow, const IncidenceMatrix& m, const IncidenceMatrixT& mt,
                             const std::vector<long>& ass1, const std::vector<long>& ass2,
                             const std::vector<std::vector<long>>& blocks) {
  if (ZubOptions::debugFlag("tearing")) {
    try {
      if (dumpOn()) print("Tearing\n==========\n");
      TearingState cur{dlow, copyDaeLowforTearing(dlow), m, mt, ass1, ass2};
      std::vector<std::vector<long>> res, tv, blocksOut;
      for (const std::vector<long>& b : blocks) {
        const size_t ll = b.size();
        if (ll <= 1) {
          // A single equation has no loop; the {0} entries keep both lists parallel to blocksOut,
          // one entry per block.
          res.push_back({0});
          tv.push_back({0});
          blocksOut.push_back(b);
          continue;
        }
        std::vector<long> cands = getTearingVars(cur.m, cur.ass1, cur.ass2, b);
        // Each block starts with empty accumulators, so its entry in the result lists holds its
        // own choices only.
        TearingResult t = tearingSystem2(cur, b, cands, {}, TearingAccumulators{});
        // The vectors of the extended system cut to the block's size.
        auto cut = [&](const std::vector<long>& v) {
          std::vector<long> out(ll, 0);
          for (size_t i = 0; i < ll && i < v.size(); ++i) out[i] = v[i];
          return out;
        };
        // The matrices are rebuilt from the residual form, because those of the tearing state
        // describe the extended system with its added variables and equations.
        IncidenceMatrix mY = incidenceMatrix(t.state.residualForm);
        cur = TearingState{t.state.extended, t.state.residualForm, mY, transposeMatrix(mY), cut(t.state.ass1),
                           cut(t.state.ass2)};
        res.push_back(t.acc.residuals);
        tv.push_back(t.acc.tearingVars);
        blocksOut.push_back(t.order);
      }
      if (dumpOn()) {
        dumpIncidenceMatrix(cur.m);
        dumpIncidenceMatrixT(cur.mt);
        dump(cur.residualForm);
        dumpMatching(cur.ass1);
        dumpComponents(blocksOut);
        print("==========\n");
        // Without this inner try, a Failure in dumpTearing would reach the outer catch and throw
        // away a finished tearing.
        try {
          dumpTearing(res, tv);
        } catch (const Failure&) {
        }
        print("==========\n");
      }
      // Callers get the residual form; the extended system served only the search.
      return TearingOutcome{cur.residualForm, cur.m, cur.mt, cur.ass1, cur.ass2, blocksOut, res, tv};
    } catch (const Failure&) {
    }
  }
  if (dumpOn()) print("No Tearing\n==========\n");
  return TearingOutcome{dlow, m, mt, ass1, ass2, blocks, {}, {}};
}

}  // namespace DAELow
