/*
 * Keeps integer marks and 1-based integer tables in one State object that lives as long as the
 * process. Marks go into sets, so marking twice changes nothing, and they are read back largest
 * first. The number and lowLink tables must be sized by their init call before an entry is set or
 * read, while v and f grow as they are set.
 */
#include "runtime/DAEExt.hpp"

#include <cstdio>
#include <set>

#include "runtime/Union.hpp"

namespace DAEExt {

namespace {

struct State {
  std::set<long> vMarks, eMarks, differentiated;
  std::vector<long> number, lowLink, v, f;
};

State& state() {
  static State s;
  return s;
}

std::vector<long> decreasing(const std::set<long>& s) { return std::vector<long>(s.rbegin(), s.rend()); }

// Zeroes the first n entries and never shrinks: with 5 entries and n = 3, entries 4 and 5 keep
// their values. An n of 0 or less changes nothing.
void initVector(std::vector<long>& vec, long n) {
  if (n <= 0) return;
  size_t size = static_cast<size_t>(n);
  if (vec.size() < size) vec.resize(size, 0);
  std::fill(vec.begin(), vec.begin() + static_cast<long>(size), 0);
}

// Index 1 is the first element; anything outside 1..size throws Failure. Testing i < 1 first keeps
// a negative index from becoming a huge size_t.
long& at(std::vector<long>& vec, long i) {
  if (i < 1 || static_cast<size_t>(i) > vec.size()) fail();
  return vec[static_cast<size_t>(i - 1)];
}

// Setting index 4 to 7 in an empty vector gives 0, 0, 0, 7.
void setGrowing(std::vector<long>& vec, long i, long x) {
  if (i < 1) fail();
  if (vec.size() < static_cast<size_t>(i)) vec.resize(static_cast<size_t>(i), 0);
  vec[static_cast<size_t>(i - 1)] = x;
}

void dump(const char* title, const char* prefix, const std::set<long>& s) {
  std::printf("%s\n================\n", title);
  for (long x : s) std::printf("%s%ld\n", prefix, x);
  std::fflush(stdout);
}

}  // namespace

void initModule() {}
void resetState() { state() = State{}; }

// The differentiated set survives this; clearDifferentiated empties it.
void initMarks() {
  state().vMarks.clear();
  state().eMarks.clear();
}
void vMark(long v) { state().vMarks.insert(v); }
void eMark(long e) { state().eMarks.insert(e); }
bool getVMark(long v) { return state().vMarks.count(v) != 0; }
bool getEMark(long e) { return state().eMarks.count(e) != 0; }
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

// Reserves capacity only: the size stays, so getV still fails for an index that setV has not
// reached.
void initV(long, long n) {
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
