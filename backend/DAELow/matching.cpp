// Matching equations to variables by augmenting paths, with the growable
// assignment vectors it works on.
#include <memory>
#include <optional>
#include <string>

#include "backend/DAELow.hpp"
#include "base/Builtin.hpp"
#include "backend/DAEExt.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace DAELow {

Assignments assignmentsCreate(long n, long capacity, long /*initial*/) {
  return Assignments{n, capacity, Array<long>(static_cast<size_t>(std::max(capacity, 0L)), 0)};
}

Assignments assignmentsSetnth(const Assignments& a, long p, long x) {
  if (p < 0 || p >= a.capacity || static_cast<size_t>(p) >= a.entries.size()) {
    print("-assignments_setnth failed\n");
    fail();
  }
  a.entries.vec()[static_cast<size_t>(p)] = x;
  return a;
}

Assignments assignmentsAdd(const Assignments& a, long x) {
  if (a.size == a.capacity) {
    // At least one slot: a vector of size 1 or 2 would not grow otherwise.
    const long g = std::max(1L, static_cast<long>(0.4 * static_cast<double>(a.size)));
    std::vector<long> grown = a.entries.vec();
    grown.resize(static_cast<size_t>(a.capacity + g), 0);
    grown[static_cast<size_t>(a.size)] = x;
    return Assignments{a.size + 1, a.size + g, Array<long>(std::move(grown))};
  }
  if (a.size >= 0 && a.size < a.capacity && static_cast<size_t>(a.size) < a.entries.size()) {
    a.entries.vec()[static_cast<size_t>(a.size)] = x;
    return Assignments{a.size + 1, a.capacity, a.entries};
  }
  print("-assignments_add failed\n");
  fail();
}

Assignments assignmentsExpand(const Assignments& a, long n) {
  if (n < 0) fail();
  Assignments out = a;
  for (long k = 0; k < n; ++k) out = assignmentsAdd(out, 0);
  return out;
}

std::vector<long> assignmentsVector(const Assignments& a) {
  if (a.size < 0 || static_cast<size_t>(a.size) > a.entries.size()) {
    print("- DAELow.assignmentsVector failed\n");
    fail();
  }
  const std::vector<long>& v = a.entries.vec();
  return std::vector<long>(v.begin(), v.begin() + a.size);
}

long getAssigned(long v, const Assignments& ass1, const Assignments& /*ass2*/) {
  if (v < 1 || v > ass1.capacity || static_cast<size_t>(v) > ass1.entries.size()) fail();
  return ass1.entries.vec()[static_cast<size_t>(v - 1)];
}

void assign(long v, long e, const Assignments& ass1, const Assignments& ass2) {
  assignmentsSetnth(ass1, v - 1, e);
  assignmentsSetnth(ass2, e - 1, v);
}

namespace {

// The first free variable of the row (its variables, states left out) is
// taken by e.
bool assignFirstUnassigned(long e, const std::vector<long>& row, const Assignments& ass1, const Assignments& ass2) {
  for (long v : row) {
    if (v < 0) continue;
    try {
      if (getAssigned(v, ass1, ass2) != 0) continue;
      assign(v, e, ass1, ass2);
      return true;
    } catch (const Failure&) {
    }
  }
  return false;
}

// The row of e in place, with the message of varsInEqn when there is none.
const std::vector<long>& rowOf(const IncidenceMatrix& m, long e) {
  if (e < 1 || static_cast<size_t>(e) > m.size()) {
    print("vars_in_eqn failed, indx=" + intString(e) + "\n");
    fail();
  }
  return m.get(e);
}

struct PathFrame {
  long e;
  std::vector<long> candidates;
  size_t next = 0;
};

// The path search of pathFound: false where pathFound fails for want of a
// path, so that the matching, which goes on to index reduction there, does
// not throw once per such equation. Fails as pathFound for a row outside m.
bool searchPath(const IncidenceMatrix& m, long e, const Assignments& ass1, const Assignments& ass2) {
  // Each equation first looks for a free variable of its own; failing that
  // it marks its unmarked variables one by one and re-routes the equation
  // that holds each. The recursion of the path is a stack of frames.
  // enter returns true when the equation took a free variable; otherwise
  // it pushes its frame.
  std::vector<PathFrame> frames;
  // The row is read in place: the search writes only assignments and marks.
  auto enter = [&](long eq) -> bool {
    DAEExt::eMark(eq);
    const std::vector<long>& row = rowOf(m, eq);
    if (assignFirstUnassigned(eq, row, ass1, ass2)) return true;
    std::vector<long> unmarked;
    for (long v : row)
      if (v >= 0 && !DAEExt::getVMark(v)) unmarked.push_back(v);
    frames.push_back(PathFrame{eq, std::move(unmarked)});
    return false;
  };
  if (enter(e)) return true;
  // found: the frame on top has just had its current variable re-routed.
  bool found = false;
  while (!frames.empty()) {
    PathFrame& f = frames.back();
    if (found) {
      found = false;
      const long v = f.candidates[f.next - 1];
      try {
        assign(v, f.e, ass1, ass2);
        frames.pop_back();
        found = true;
        continue;
      } catch (const Failure&) {
      }
    }
    if (f.next >= f.candidates.size()) {
      frames.pop_back();
      continue;
    }
    const long v = f.candidates[f.next++];
    DAEExt::vMark(v);
    long holder = 0;
    try {
      holder = getAssigned(v, ass1, ass2);
    } catch (const Failure&) {
      continue;
    }
    try {
      if (enter(holder)) found = true;
    } catch (const Failure&) {
    }
  }
  return found;
}

}  // namespace

void pathFound(const IncidenceMatrix& m, const IncidenceMatrixT& /*mt*/, long e, const Assignments& ass1,
               const Assignments& ass2) {
  if (!searchPath(m, e, ass1, ass2)) fail();
}

}  // namespace DAELow

namespace DAELow {

namespace {

// The lowering adds the state $dummy and der($dummy) = 0 to a model
// without states; the size messages count the model's own.
bool hasDummyState(const DAELow& dlow) {
  return getVarOpt(DAE::CREF_IDENT{"$dummy", DAE::ET_REAL{}, {}}, dlow.orderedVars).has_value();
}

// One equation of a matching run: the run's inputs as they were when the
// equation was reached, so that a later failure can try index reduction
// there. A reduction frame marks the nested run that index reduction
// started at that equation.
struct Level {
  // Shared by the equations of one system: the record holds vectors (event
  // information, external-object classes) that are not copied per equation.
  std::shared_ptr<const DAELow> dlow;
  IncidenceMatrix m;
  IncidenceMatrixT mt;
  long r, c, i;
  Assignments a1, a2;
  bool reduction = false;
  // The equations i, i + 1, ..., i + run - 1 of one system, each reached
  // with the same inputs: one record for them all.
  long run = 1;
};

bool sameAssignments(const Assignments& a, const Assignments& b) {
  return a.size == b.size && a.capacity == b.capacity && a.entries.sameArray(b.entries);
}

// The equations matched so far, latest on top.
class PendingLevels {
  std::vector<Level> levels_;

 public:
  bool empty() const { return levels_.empty(); }
  void push(const Level& l) {
    if (!levels_.empty() && !l.reduction) {
      Level& top = levels_.back();
      if (!top.reduction && top.i + top.run == l.i && top.r == l.r && top.c == l.c && top.dlow == l.dlow &&
          top.m.sameArray(l.m) && top.mt.sameArray(l.mt) && sameAssignments(top.a1, l.a1) &&
          sameAssignments(top.a2, l.a2)) {
        ++top.run;
        return;
      }
    }
    levels_.push_back(l);
    levels_.back().run = 1;
  }
  Level pop() {
    Level& top = levels_.back();
    Level out = top;
    out.run = 1;
    if (top.run > 1) {
      out.i = top.i + top.run - 1;
      --top.run;
    } else {
      levels_.pop_back();
    }
    return out;
  }
};

void reportSingular(const DAELow& dlow) {
  const std::vector<long> eqns = DAEExt::getEMarks();
  const std::vector<long> vars = DAEExt::getVMarks();
  std::string eqText, varText;
  try {
    eqText = dumpMarkedEqns(dlow, eqns);
    varText = dumpMarkedVars(dlow, vars);
  } catch (const Failure&) {
    fail();
  }
  Error::addMessage(Error::STRUCT_SINGULAR_SYSTEM, {eqText, varText});
}

}  // namespace

void checkMatching(const DAELow& dlow, const MatchingOptions& opts) {
  if (opts.sizeCheck == SizeCheckChoice::SKIP_SIZE_CHECK) return;
  try {
    const long e = equationSize(dlow.orderedEqs);
    const long v = dlow.orderedVars.numberOfVars;
    if (e == v) return;
    const long shown = hasDummyState(dlow) ? 1 : 0;
    const std::vector<std::string> tokens{intString(e - shown), intString(v - shown)};
    Error::addMessage(e < v ? Error::UNDERDET_EQN_SYSTEM : Error::OVERDET_EQN_SYSTEM, tokens);
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "- DAELow.checkMatching failed\n");
  fail();
}

namespace {

// matchingAlgorithm2, telling in `reduced` whether index reduction changed
// the system.
MatchingResult matchRun(const DAELow& dlow, const IncidenceMatrix& m, const IncidenceMatrixT& mt, long r, long c,
                        long i, const Assignments& ass1, const Assignments& ass2, const MatchingOptions& opts,
                        bool& reduced) {
  // The equations are searched in turn. When one has no path, the pending
  // equations are taken back from the latest: each tries index reduction
  // (a nested run from that equation on the enlarged system), then reports
  // the singularity with the marks as they stand.
  PendingLevels pending;
  // Set when index reduction stopped at an algorithm section: that is what
  // the run reports if no equation before recovers, not a singularity.
  std::optional<AlgorithmRefusal> algorithmStop;
  Level cur{std::make_shared<const DAELow>(dlow), m, mt, r, c, i, ass1, ass2};
  PriorityIndexScope priorities;
  DifferentiatedScope differentiated;
  while (true) {
    DAEExt::initMarks();
    bool found = false;
    try {
      found = searchPath(cur.m, cur.i, cur.a1, cur.a2);
    } catch (const Failure&) {
    }
    if (found) {
      if (cur.i >= cur.r) return MatchingResult{assignmentsVector(cur.a1), assignmentsVector(cur.a2), *cur.dlow, cur.m, cur.mt};
      pending.push(cur);
      cur.i += 1;
      continue;
    }
    // Back from the equation that failed: cur is the level to recover.
    bool resumed = false;
    while (!resumed) {
      if (opts.indexReduction == IndexReductionChoice::WITH_INDEX_REDUCTION) {
        try {
          auto [S1, m1, mt1] = reduceIndexDummyDer(*cur.dlow, cur.m, cur.mt, cur.r, cur.c);
          const long r1 = S1.orderedVars.numberOfVars;
          const long c1 = equationSize(S1.orderedEqs);
          Assignments a1 = assignmentsExpand(cur.a1, r1 - cur.r);
          Assignments a2 = assignmentsExpand(cur.a2, r1 - cur.r);
          Level marker = cur;
          marker.reduction = true;
          pending.push(marker);
          cur = Level{std::make_shared<const DAELow>(S1), m1, mt1, r1, c1, cur.i, a1, a2};
          reduced = true;
          resumed = true;
          algorithmStop.reset();
          break;
        } catch (const Failure&) {
          if (!algorithmStop) algorithmStop = takeAlgorithmRefusal();
        }
      }
      if (!algorithmStop) reportSingular(*cur.dlow);
      // The report of cur is done; the failure goes on to the equations
      // before it, past the markers whose nested run it ends.
      while (true) {
        if (pending.empty()) {
          if (algorithmStop)
            Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                              {algorithmStop->feature, algorithmStop->workaround});
          fail();
        }
        Level up = pending.pop();
        cur = up;
        if (!up.reduction) break;
        if (!algorithmStop) reportSingular(*up.dlow);
      }
    }
  }
}

}  // namespace

MatchingResult matchingAlgorithm2(const DAELow& dlow, const IncidenceMatrix& m, const IncidenceMatrixT& mt, long r,
                                  long c, long i, const Assignments& ass1, const Assignments& ass2,
                                  const MatchingOptions& opts) {
  bool reduced = false;
  return matchRun(dlow, m, mt, r, c, i, ass1, ass2, opts, reduced);
}

MatchingResult matchingAlgorithm(const DAELow& dlow, const IncidenceMatrix& m, const IncidenceMatrixT& mt,
                                 const MatchingOptions& opts) {
  if (opts.rematch == RematchChoice::REMATCH) DAEExt::clearDifferentiated();
  checkMatching(dlow, opts);
  const long n = static_cast<long>(m.size());
  const long k = static_cast<long>(mt.size());
  if (!(n > 0 && k > 0)) fail();
  bool reduced = false;
  MatchingResult first = matchRun(dlow, m, mt, n, k, 1, assignmentsCreate(n, 2 * n, 0),
                                  assignmentsCreate(n, 2 * n, 0), opts, reduced);
  if (opts.rematch == RematchChoice::SINGLE_PASS) return first;
  // The states are chosen now: a start fixed only by default gives way to
  // the conditions the model states itself.
  auto chosen = [&opts](MatchingResult r) {
    if (opts.indexReduction == IndexReductionChoice::WITH_INDEX_REDUCTION) r.dlow = freeDefaultedStarts(r.dlow);
    return r;
  };
  // The system index reduction left is matched again on its own matrix.
  IncidenceMatrix m2 = incidenceMatrix(first.dlow);
  IncidenceMatrixT mt2 = transposeMatrix(m2);
  // A system that no reduction changed, whose own rows are those just
  // matched, would be matched again step for step as it was (each equation
  // finds its path at once, nothing is printed, the marks end as they are):
  // its assignments are kept.
  if (!reduced && m2.vec() == m.vec()) return chosen(MatchingResult{first.ass1, first.ass2, first.dlow, m2, mt2});
  const long n2 = static_cast<long>(m2.size());
  const long k2 = static_cast<long>(mt2.size());
  return chosen(matchRun(first.dlow, m2, mt2, n2, k2, 1, assignmentsCreate(n2, 2 * n2, 0),
                         assignmentsCreate(n2, 2 * n2, 0), opts, reduced));
}

}  // namespace DAELow
