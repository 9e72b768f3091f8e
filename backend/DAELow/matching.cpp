// Matching equations to variables by augmenting paths, with the growable
// assignment vectors it works on.
#include "backend/DAELow/analysis.hpp"
#include "runtime/Builtin.hpp"
#include "runtime/DAEExt.hpp"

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

// The first free variable of the list is taken by e.
bool assignFirstUnassigned(long e, const std::vector<long>& vars, const Assignments& ass1, const Assignments& ass2) {
  for (long v : vars) {
    try {
      if (getAssigned(v, ass1, ass2) != 0) continue;
      assign(v, e, ass1, ass2);
      return true;
    } catch (const Failure&) {
    }
  }
  return false;
}

// One equation of the path under way: the unmarked variables of its row
// (filtered once, when the equation is entered) and the next one to try.
struct PathFrame {
  long e;
  std::vector<long> candidates;
  size_t next = 0;
};

}  // namespace

void pathFound(const IncidenceMatrix& m, const IncidenceMatrixT& /*mt*/, long e, const Assignments& ass1,
               const Assignments& ass2) {
  // Each equation first looks for a free variable of its own; failing that
  // it marks its unmarked variables one by one and re-routes the equation
  // that holds each. The recursion of the path is a stack of frames.
  // Returns true when e took a free variable; otherwise pushes its frame.
  std::vector<PathFrame> frames;
  auto enter = [&](long eq) -> bool {
    DAEExt::eMark(eq);
    std::vector<long> vars = varsInEqn(m, eq);
    if (assignFirstUnassigned(eq, vars, ass1, ass2)) return true;
    std::vector<long> unmarked;
    for (long v : vars)
      if (!DAEExt::getVMark(v)) unmarked.push_back(v);
    frames.push_back(PathFrame{eq, std::move(unmarked)});
    return false;
  };
  if (enter(e)) return;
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
  if (!found) fail();
}

}  // namespace DAELow
