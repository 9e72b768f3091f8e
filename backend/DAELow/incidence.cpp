// The incidence matrix of the equation system, its transpose and the
// small row helpers.
#include <algorithm>
#include <unordered_set>

#include "backend/DAELow/analysis.hpp"
#include "util/Util.hpp"
#include "runtime/Builtin.hpp"

namespace DAELow {

std::vector<long> removeNegative(const std::vector<long>& l) {
  std::vector<long> out;
  out.reserve(l.size());
  for (long x : l)
    if (x >= 0) out.push_back(x);
  return out;
}

}  // namespace DAELow

namespace DAELow {

std::vector<long> varsInEqn(const IncidenceMatrix& m, long e) {
  if (e < 1 || static_cast<size_t>(e) > m.size()) {
    print("vars_in_eqn failed, indx=" + intString(e) + "\n");
    fail();
  }
  return removeNegative(m.get(e));
}

}  // namespace DAELow

namespace DAELow {

std::vector<long> transposeRow(const std::vector<std::vector<long>>& rows, long v, long e) {
  std::vector<long> out;
  long number = e;
  for (const std::vector<long>& row : rows) {
    bool pos = false, neg = false;
    for (long x : row) {
      if (x == v) pos = true;
      if (x == -v) neg = true;
    }
    if (pos)
      out.push_back(number);
    else if (neg)
      out.push_back(-number);
    ++number;
  }
  return out;
}

IncidenceMatrixT transposeMatrix(const IncidenceMatrix& m) {
  // One pass over all entries: row v gains +e or -e the first time row e
  // mentions v, and a later +v in the same row turns -e into +e.
  const std::vector<std::vector<long>>& rows = m.vec();
  const size_t n = rows.size();
  std::vector<std::vector<long>> out(n);
  std::vector<long> lastRow(n + 1, 0);
  for (size_t e = 1; e <= n; ++e) {
    const long el = static_cast<long>(e);
    for (long x : rows[e - 1]) {
      const long v = x < 0 ? -x : x;
      if (v < 1 || static_cast<size_t>(v) > n) continue;
      std::vector<long>& t = out[static_cast<size_t>(v - 1)];
      if (lastRow[static_cast<size_t>(v)] != el) {
        lastRow[static_cast<size_t>(v)] = el;
        t.push_back(x > 0 ? el : -el);
      } else if (x > 0 && t.back() < 0) {
        t.back() = el;
      }
    }
  }
  return IncidenceMatrixT(std::move(out));
}

IncidenceMatrix absIncidenceMatrix(const IncidenceMatrix& m) {
  std::vector<std::vector<long>> rows = m.vec();
  for (std::vector<long>& row : rows)
    for (long& x : row) x = x < 0 ? -x : x;
  return IncidenceMatrix(std::move(rows));
}

std::vector<long> varsIncidenceMatrix(const IncidenceMatrix& m) {
  std::vector<long> out;
  for (const std::vector<long>& row : m.vec()) out.insert(out.end(), row.begin(), row.end());
  return out;
}

std::vector<long> eqnsForVarWithStates(const IncidenceMatrixT& mt, long v) {
  if (v < 1 || static_cast<size_t>(v) > mt.size()) {
    print("eqnsForVarWithStates failed, indx=" + intString(v) + "\n");
    fail();
  }
  std::vector<long> out = mt.get(v);
  for (long& x : out) x = x < 0 ? -x : x;
  return out;
}

IncidenceMatrixT updateTransposedMatrix(const std::vector<long>& vars, const IncidenceMatrix& m,
                                        const IncidenceMatrixT& mt, const std::vector<long>& changed) {
  // A rebuilt row keeps the entries of the equations that did not change
  // and takes those of the changed equations from their new rows.
  std::unordered_set<long> changedSet(changed.begin(), changed.end());
  std::vector<long> changedSorted(changedSet.begin(), changedSet.end());
  std::sort(changedSorted.begin(), changedSorted.end());
  IncidenceMatrixT out = mt;
  std::unordered_set<long> done;
  try {
    for (long v : vars) {
      if (!done.insert(v).second) continue;
      std::vector<long> old = (v >= 1 && static_cast<size_t>(v) <= out.size()) ? out.get(v) : std::vector<long>{};
      std::vector<long> fresh;
      for (long e : changedSorted) {
        if (e < 1 || static_cast<size_t>(e) > m.size()) continue;
        bool pos = false, neg = false;
        for (long x : m.get(e)) {
          if (x == v) pos = true;
          if (x == -v) neg = true;
        }
        if (pos)
          fresh.push_back(e);
        else if (neg)
          fresh.push_back(-e);
      }
      std::vector<long> row;
      row.reserve(old.size() + fresh.size());
      size_t j = 0;
      auto absOf = [](long x) { return x < 0 ? -x : x; };
      for (long x : old) {
        if (changedSet.count(absOf(x)) != 0) continue;
        while (j < fresh.size() && absOf(fresh[j]) < absOf(x)) row.push_back(fresh[j++]);
        row.push_back(x);
      }
      while (j < fresh.size()) row.push_back(fresh[j++]);
      out = Util::arrayReplaceAtWithFill(row, v, out, std::vector<long>{});
    }
    return out;
  } catch (const Failure&) {
  }
  print("DAELow.updateTransposedMatrix failed\n");
  fail();
}

}  // namespace DAELow
