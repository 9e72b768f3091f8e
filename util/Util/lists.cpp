// The non-generic list helpers and the messages the list templates print.
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace Util {

namespace detail {

void failtraceln(const std::string& text) { Debug::fprintln("failtrace", text); }

void printListSplitTooLong() {
  print("Index out of bounds (greater than list length) in relation listSplit\n");
}

void printListSplitNegative() {
  print("Index out of bounds (less than zero) in relation listSplit\n");
}

void printListSetPosError(long index, long size) {
  print("Internal error in listSetPos, index = " + std::to_string(index) + " but array size is " +
        std::to_string(size) + "\n");
}

void printArrayCopyError() { print("- Util.arrayCopy failed. Can not fit elements into dest array\n"); }

void printArrayReplaceAtWithFillError() { print("- Util.arrayReplaceAtWithFill failed\n"); }

}  // namespace detail

std::vector<long> listIntRange2(long start, long stop) {
  std::vector<long> out;
  if (start < stop) out.reserve(static_cast<size_t>(stop - start) + 1);
  long i = start;
  for (; i < stop; ++i) out.push_back(i);
  out.push_back(i);
  return out;
}

std::vector<long> listIntRange(long n) { return listIntRange2(1, n); }

std::vector<long> removeMatchesFirst(const std::vector<long>& list, long n) {
  size_t k = 0;
  while (k < list.size() && list[k] == n) ++k;
  return std::vector<long>(list.begin() + static_cast<long>(k), list.end());
}

namespace {

template <class Taken>
std::vector<long> marksWhere(const Array<bool>& m1, const Array<bool>& m2, long i, Taken taken) {
  std::vector<long> out;
  const long n1 = static_cast<long>(m1.size());
  const long n2 = static_cast<long>(m2.size());
  if (i < 1 && i <= n1 && i <= n2) fail();  // below the first position
  // Read through vec(): Array<bool>::get would return a reference to a
  // temporary of std::vector<bool>.
  for (; i <= n1 && i <= n2; ++i)
    if (taken(bool(m1.vec()[static_cast<size_t>(i - 1)]), bool(m2.vec()[static_cast<size_t>(i - 1)])))
      out.push_back(i);
  return out;
}

template <class Vec>
std::vector<long> intSets(const std::vector<long>& l1, const std::vector<long>& l2, long n, Vec vec) {
  const size_t size = n > 0 ? static_cast<size_t>(n) : 0;
  Array<bool> m1(size, false);
  Array<bool> m2(size, false);
  listSetPos(l1, m1, true);
  listSetPos(l2, m2, true);
  return vec(m1, m2, 1);
}

}  // namespace

std::vector<long> listUnionIntVec(const Array<bool>& m1, const Array<bool>& m2, long i) {
  return marksWhere(m1, m2, i, [](bool a, bool b) { return a || b; });
}

std::vector<long> listIntersectionIntVec(const Array<bool>& m1, const Array<bool>& m2, long i) {
  return marksWhere(m1, m2, i, [](bool a, bool b) { return a && b; });
}

std::vector<long> listSetDifferenceIntVec(const Array<bool>& m1, const Array<bool>& m2, long i) {
  return marksWhere(m1, m2, i, [](bool a, bool b) { return a != b; });
}

std::vector<long> listUnionIntN(const std::vector<long>& l1, const std::vector<long>& l2, long n) {
  return intSets(l1, l2, n, listUnionIntVec);
}

std::vector<long> listIntersectionIntN(const std::vector<long>& l1, const std::vector<long>& l2,
                                       long n) {
  return intSets(l1, l2, n, listIntersectionIntVec);
}

std::vector<long> listSetDifferenceIntN(const std::vector<long>& l1, const std::vector<long>& l2,
                                        long n) {
  return intSets(l1, l2, n, listSetDifferenceIntVec);
}

}  // namespace Util
