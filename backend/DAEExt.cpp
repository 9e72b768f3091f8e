/*
 * Keeps the marks and vectors in one State object that lives for the whole process and is reached
 * through state(); the public functions pick a member of it and pass the work to MarkSet or to the
 * vector helpers. The vector helpers turn positions counted from 1 into offsets from 0. Entries of
 * number and lowLink exist only after initNumber and initLowLink have sized them, whereas v and f
 * grow as they are written.
 */
#include "backend/DAEExt.hpp"

#include <algorithm>
#include <cstdio>
#include <set>

#include "base/Union.hpp"

namespace DAEExt {

namespace {

// A set of numbers marked during a search and cleared between searches:
// a flag per number for the numbers of a system (0 up to a bound) and the
// list of those marked, so that marking, testing and clearing touch no
// node of their own; any other number goes to an ordered set.
class MarkSet {
  static constexpr long denseLimit = 1L << 26;
  std::vector<char> flags_;
  std::vector<long> marked_;  // the dense numbers marked, in marking order
  std::set<long> others_;

 public:
  void insert(long x) {
    if (x < 0 || x >= denseLimit) {
      others_.insert(x);
      return;
    }
    const size_t i = static_cast<size_t>(x);
    // At least doubling keeps a run of ascending marks cheap: with 8 flags, marking 8 gives 16,
    // and marking 100 after that gives 101.
    if (i >= flags_.size()) flags_.resize(std::max(i + 1, 2 * flags_.size()), 0);
    // A repeated mark stops here, so marked_ holds a number once and the listings show no
    // duplicates.
    if (flags_[i]) return;
    flags_[i] = 1;
    marked_.push_back(x);
  }
  bool contains(long x) const {
    if (x < 0 || x >= denseLimit) return others_.count(x) != 0;
    const size_t i = static_cast<size_t>(x);
    return i < flags_.size() && flags_[i] != 0;
  }
  void clear() {
    // Resets just the flags that were set, so the cost follows the number of marks and not the
    // highest one; flags_ keeps its length for the next search.
    for (long x : marked_) flags_[static_cast<size_t>(x)] = 0;
    marked_.clear();
    others_.clear();
  }
  std::vector<long> increasing() const {
    std::vector<long> out;
    out.reserve(marked_.size() + others_.size());
    // others_ holds numbers below 0 or from denseLimit up, so its negatives, the sorted dense
    // marks and its large numbers join in order without a merge: marks 5, -2, 3 give -2, 3, 5.
    for (long x : others_)
      if (x < 0) out.push_back(x);
    std::vector<long> dense = marked_;
    std::sort(dense.begin(), dense.end());
    out.insert(out.end(), dense.begin(), dense.end());
    for (long x : others_)
      if (x >= 0) out.push_back(x);
    return out;
  }
};

struct State {
  MarkSet vMarks, eMarks, differentiated;
  std::vector<long> number, lowLink, v, f;
};

State& state() {
  static State s;
  return s;
}

std::vector<long> decreasing(const MarkSet& s) {
  std::vector<long> out = s.increasing();
  std::reverse(out.begin(), out.end());
  return out;
}

void initVector(std::vector<long>& vec, long n) {
  if (n <= 0) return;
  size_t size = static_cast<size_t>(n);
  if (vec.size() < size) vec.resize(size, 0);
  std::fill(vec.begin(), vec.begin() + static_cast<long>(size), 0);
}

// Returns a reference, so getters and setters share one bounds check; a later resize of the vector
// can invalidate it.
long& at(std::vector<long>& vec, long i) {
  if (i < 1 || static_cast<size_t>(i) > vec.size()) fail();
  return vec[static_cast<size_t>(i - 1)];
}

void setGrowing(std::vector<long>& vec, long i, long x) {
  if (i < 1) fail();
  if (vec.size() < static_cast<size_t>(i)) vec.resize(static_cast<size_t>(i), 0);
  vec[static_cast<size_t>(i - 1)] = x;
}

void dump(const char* title, const char* prefix, const MarkSet& s) {
  std::printf("%s\n================\n", title);
  for (long x : s.increasing()) std::printf("%s%ld\n", prefix, x);
  std::fflush(stdout);
}

}  // namespace

void initModule() {}
void resetState() { state() = State{}; }

void initMarks() {
  state().vMarks.clear();
  state().eMarks.clear();
}
void vMark(long v) { state().vMarks.insert(v); }
void eMark(long e) { state().eMarks.insert(e); }
bool getVMark(long v) { return state().vMarks.contains(v); }
bool getEMark(long e) { return state().eMarks.contains(e); }
std::vector<long> getVMarks() { return decreasing(state().vMarks); }
std::vector<long> getEMarks() { return decreasing(state().eMarks); }
void markDifferentiated(long e) { state().differentiated.insert(e); }
std::vector<long> getDifferentiatedEqns() { return decreasing(state().differentiated); }
void clearDifferentiated() { state().differentiated.clear(); }
void dumpMarkedVariables() { dump("marked variables", "var ", state().vMarks); }
void dumpMarkedEquations() { dump("marked equations", "eqn ", state().eMarks); }

void initNumber(long n) { initVector(state().number, n); }
void initLowLink(long n) { initVector(state().lowLink, n); }
long getNumber(long i) { return at(state().number, i); }
void setNumber(long i, long x) { at(state().number, i) = x; }
long getLowLink(long i) { return at(state().lowLink, i); }
void setLowLink(long i, long x) { at(state().lowLink, i) = x; }

void initV(long, long n) {
  // Only capacity changes: after initV(0, 10) on an empty vector, getV(1) still fails until setV
  // has added an entry.
  if (n > 0) state().v.reserve(static_cast<size_t>(n));
}
void initF(long, long n) {
  if (n > 0) state().f.reserve(static_cast<size_t>(n));
}
long getV(long i) { return at(state().v, i); }
long getF(long i) { return at(state().f, i); }
void setV(long i, long x) { setGrowing(state().v, i, x); }
void setF(long i, long x) { setGrowing(state().f, i, x); }

}  // namespace DAEExt
