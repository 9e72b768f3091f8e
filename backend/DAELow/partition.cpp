// The split of the sorted blocks into those the state derivatives need
// (dynamic) and the rest (output): every equation a state derivative
// depends on is marked, walking the data flow back and stopping at states.
#include "backend/DAELow.hpp"
#include "model/Exp.hpp"
#include "backend/DAELow/lookup.hpp"
#include "backend/DAELow/passes.hpp"
#include "backend/DAELow/varwalk.hpp"
#include "base/Builtin.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace DAELow {

namespace {

// The row of e when every variable in it (states left out) has an entry in
// ass1; otherwise the lines of invReachableNodes and a failure.
const std::vector<long>& checkedRow(long e, const IncidenceMatrix& m, const std::vector<long>& ass1) {
  try {
    const std::vector<long>& row = m.get(e);
    size_t k = 0;
    for (long v : row) {
      if (v < 0) continue;
      if (v < 1 || static_cast<size_t>(v) > ass1.size()) {
        // The walk handles the rest of the list first: one line for the
        // failing position and one for each before it.
        for (size_t j = 0; j <= k; ++j) print("-inv_reachable_nodes2 failed\n");
        fail();
      }
      ++k;
    }
    return row;
  } catch (const Failure&) {
  }
  print("-inv_reachable_nodes failed, eqn:" + intString(e) + "\n");
  fail();
}

}  // namespace

std::vector<long> invReachableNodes(long e, const IncidenceMatrix& m, const std::vector<long>& ass1) {
  const std::vector<long>& row = checkedRow(e, m, ass1);
  std::vector<long> out;
  out.reserve(row.size());
  for (long v : row)
    if (v >= 0) out.push_back(ass1[static_cast<size_t>(v - 1)]);
  return out;
}

namespace {

// An equation under way: its row, read in place; each variable in it
// (states left out) leads to the equation assigned to it, when that number
// is not negative.
struct MarkFrame {
  const std::vector<long>* row;
  size_t next = 0;
  bool advance(long& d, const std::vector<long>& ass1) {
    while (next < row->size()) {
      const long v = (*row)[next++];
      if (v < 0) continue;
      const long x = ass1[static_cast<size_t>(v - 1)];
      if (x < 0) continue;
      d = x;
      return true;
    }
    return false;
  }
};

// Marks e and, depth first, everything it depends on. Fails only for an
// equation outside the mark array; a failure below a marked equation ends
// the walk of that equation's dependencies and is otherwise passed over.
// `frames` is the walk's stack, which the caller keeps from walk to walk.
bool markFrom(long e, std::vector<long>& marks, const IncidenceMatrix& m, const std::vector<long>& ass1,
              std::vector<MarkFrame>& frames) {
  auto inRange = [&](long x) { return x >= 1 && static_cast<size_t>(x) <= marks.size(); };
  auto refuse = [&](long x) {
    print("mark_state_equation2 failed, eqn:" + intString(x) + "array length =" +
          intString(static_cast<long>(marks.size())) + "\n");
  };
  // Enters x: false when x is outside the array, else pushes its frame
  // when it was not marked.
  frames.clear();
  auto enter = [&](long x) -> bool {
    if (!inRange(x)) {
      refuse(x);
      return false;
    }
    if (marks[static_cast<size_t>(x - 1)] != 0) return true;
    marks[static_cast<size_t>(x - 1)] = 1;
    try {
      frames.push_back(MarkFrame{&checkedRow(x, m, ass1)});
    } catch (const Failure&) {
    }
    return true;
  };
  if (!enter(e)) return false;
  while (!frames.empty()) {
    long d = 0;
    if (!frames.back().advance(d, ass1)) {
      frames.pop_back();
      continue;
    }
    if (!enter(d)) frames.pop_back();
  }
  return true;
}

// The lists of the state walks, kept from one state to the next.
struct MarkScratch {
  std::vector<long> numbers;
  std::vector<MarkFrame> frames;
};

void markStateEquation(const Var& v, const DAELow& dlow, std::vector<long>& marks, const IncidenceMatrix& m,
                       const std::vector<long>& ass1, MarkScratch& scratch) {
  if (!getVarNumbersInto(v.varName, dlow.orderedVars, scratch.numbers)) {
    print("mark_state_equation var " + Exp::printComponentRefStr(v.varName) + "not found\n");
    fail();
  }
  const std::vector<long>& numbers = scratch.numbers;
  for (long i : numbers)
    if (i < 1 || static_cast<size_t>(i) > ass1.size()) {
      if (numbers.size() == 1) print("mark_state_equation index =" + intString(i) + ", failed\n");
      fail();
    }
  for (long i : numbers)
    if (!markFrom(ass1[static_cast<size_t>(i - 1)], marks, m, ass1, scratch.frames)) fail();
}

}  // namespace

std::pair<std::vector<std::vector<long>>, std::vector<std::vector<long>>> generateStatePartition(
    const std::vector<std::vector<long>>& blocks, const DAELow& dlow, const std::vector<long>& ass1,
    const std::vector<long>& /*ass2*/, const IncidenceMatrix& mIn, const IncidenceMatrixT& /*mt*/) {
  // A state derivative that reads v[k] needs the equation of k too.
  const IncidenceMatrix m = sortingIncidenceMatrix(dlow, mIn);
  std::vector<long> marks(ass1.size(), 0);
  try {
    try {
      // The variables in place; every slot is checked first, as the list
      // of them would be.
      const VariableArray& arr = dlow.orderedVars.varArr;
      const std::vector<VarSlot>& slots = arr.varOptArr.vec();
      const size_t count = static_cast<size_t>(std::max(arr.numberOfElements, 0L));
      for (size_t p = 0; p < count; ++p)
        if (p >= slots.size() || !slots[p]) fail();
      MarkScratch scratch;
      for (size_t p = 0; p < count; ++p)
        if (isStateVar(*slots[p])) markStateEquation(*slots[p], dlow, marks, m, ass1, scratch);
    } catch (const Failure&) {
      print("-mark_state_equations failed\n");
      throw;
    }
    std::pair<std::vector<std::vector<long>>, std::vector<std::vector<long>>> out;
    for (const std::vector<long>& block : blocks) {
      bool dynamic = false;
      for (long e : block) {
        if (e < 1 || static_cast<size_t>(e) > marks.size()) break;
        if (marks[static_cast<size_t>(e - 1)] != 0) {
          dynamic = true;
          break;
        }
      }
      (dynamic ? out.first : out.second).push_back(block);
    }
    return out;
  } catch (const Failure&) {
  }
  print("-generate_state_partition failed\n");
  fail();
}

namespace {

// A discrete equation that holds at every instant (no when equation, no
// algorithm with a when statement): computing it again gives its value.
bool holdsAtEveryInstant(const DAELow& dlow, const Equation& eq) {
  if (eq.is<WHEN_EQUATION>()) return false;
  if (const auto* a = eq.is<ALGORITHM>()) {
    if (a->index < 0 || static_cast<size_t>(a->index) >= dlow.algorithms.size()) return false;
    for (const Algorithm::Statement& st : dlow.algorithms.get(a->index + 1).statementLst)
      if (st.is<Algorithm::STMT_WHEN>()) return false;
  }
  return true;
}

// The printed names of the arrays that e reads at positions known only
// when it is evaluated (v[k], and an array-subscript expression of v).
void addVaryingArrayReads(const DAE::Exp& e, std::set<std::string>& out) {
  walkIndexedReads(
      e,
      [&](const DAE::CREF& c) {
        if (lastSubscriptsVary(c.componentRef))
          out.insert(Exp::printComponentRefStr(Exp::crefStripLastSubs(c.componentRef)));
      },
      [&](const DAE::ComponentRef& cr) { out.insert(Exp::printComponentRefStr(cr)); });
}

}  // namespace

std::vector<std::vector<long>> continuousOutputBlocks(const std::vector<std::vector<long>>& blocks,
                                                      const std::vector<std::vector<long>>& continuous,
                                                      const DAELow& dlow, const std::vector<long>& ass2,
                                                      const IncidenceMatrix& mIn) {
  const IncidenceMatrix m = sortingIncidenceMatrix(dlow, mIn);
  const std::set<std::vector<long>> isContinuous(continuous.begin(), continuous.end());
  std::vector<char> needed(ass2.size() + 1, 0);
  auto neededVar = [&](long v) { return v >= 1 && static_cast<size_t>(v) < needed.size() && needed[v]; };
  // Arrays read at positions known only when the code runs (v[k]) read
  // every element. The expressions are of the translated system, where a
  // name may stand as it was written (v) or as its C name ($v): an element
  // is found by the name of its array either way.
  std::optional<std::map<std::string, std::vector<long>>> elementsOf;
  std::set<std::string> arrays;
  auto markArrayReads = [&](const Equation& eq) {
    arrays.clear();
    for (const DAE::Exp& e : getAllExpsEqn(eq)) addVaryingArrayReads(e, arrays);
    if (arrays.empty()) return;
    if (!elementsOf) {
      elementsOf.emplace();
      const VariableArray& arr = dlow.orderedVars.varArr;
      for (long p = 0; p < arr.numberOfElements; ++p) {
        const VarSlot& slot = arr.varOptArr.get(p + 1);
        if (!slot || slot->arryDim.empty()) continue;
        const std::string base = Exp::printComponentRefStr(Exp::crefStripLastSubs(slot->origVarName));
        (*elementsOf)[base].push_back(p + 1);
        const std::string cName = generatedName(base);
        if (cName != base) (*elementsOf)[cName].push_back(p + 1);
      }
    }
    for (const std::string& a : arrays)
      if (auto it = elementsOf->find(a); it != elementsOf->end())
        for (long v : it->second)
          if (static_cast<size_t>(v) < needed.size()) needed[v] = 1;
  };
  // The removed equations are computed after the blocks, from the values
  // of this instant.
  const std::vector<std::optional<Equation>>& removed = dlow.removedEqs.equOptArr.vec();
  const size_t numRemoved =
      std::min(removed.size(), static_cast<size_t>(std::max(dlow.removedEqs.numberOfElement, 0L)));
  for (size_t k = 0; k < numRemoved; ++k) {
    if (!removed[k]) continue;
    try {
      for (long v : orderingReads(dlow.orderedVars, *removed[k], dlow.eventInfo.whenClauseLst)) {
        const long a = v < 0 ? -v : v;
        if (a >= 1 && static_cast<size_t>(a) < needed.size()) needed[a] = 1;
      }
      markArrayReads(*removed[k]);
    } catch (const Failure&) {
    }
  }
  std::vector<std::vector<long>> out;
  // Backwards: a block reads only what blocks before it compute.
  for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) {
    bool take = isContinuous.count(*b) > 0;
    if (!take && b->size() == 1) {
      const long e = b->front();
      if (e >= 1 && static_cast<size_t>(e) <= ass2.size() && neededVar(ass2[e - 1])) {
        try {
          take = holdsAtEveryInstant(dlow, equationNth(dlow.orderedEqs, e - 1));
        } catch (const Failure&) {
          take = false;
        }
      }
    }
    if (!take) continue;
    for (long e : *b) {
      if (e < 1 || e > static_cast<long>(m.size())) continue;
      for (long v : m.get(e)) {
        const long a = v < 0 ? -v : v;
        if (a >= 1 && static_cast<size_t>(a) < needed.size()) needed[a] = 1;
      }
      try {
        markArrayReads(equationNth(dlow.orderedEqs, e - 1));
      } catch (const Failure&) {
      }
    }
    out.push_back(*b);
  }
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace DAELow
