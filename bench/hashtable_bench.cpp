// Benchmark: the chained hash table with flat-model names a.b[i].c as keys,
// 10^4 and 10^5 of them: adds, lookups and replacements, in ns per operation,
// and the length of the longest bucket. The bucket count is fixed at 1000, so
// a lookup costs in proportion to N/1000; a well-spread table has its longest
// bucket near N/1000.
//
//   hashtable_bench [N ...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frontend/HashTable.hpp"

namespace {

// The flat-model name a.b[i].c as a typed reference.
DAE::ComponentRef flatName(long i) {
  DAE::ComponentRef c = DAE::CREF_IDENT{"c", DAE::ET_REAL{}, {}};
  DAE::ComponentRef b = DAE::CREF_QUAL{"b", DAE::ET_OTHER{}, {DAE::Subscript(DAE::INDEX{DAE::ICONST{i}})}, c};
  return DAE::CREF_QUAL{"a", DAE::ET_OTHER{}, {}, b};
}

using Clock = std::chrono::steady_clock;

double nsPer(Clock::time_point t0, Clock::time_point t1, long n) {
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(n);
}

int run(long n) {
  std::vector<DAE::ComponentRef> keys;
  keys.reserve(static_cast<size_t>(n));
  for (long i = 1; i <= n; ++i) keys.push_back(flatName(i));

  HashTable::HashTable t = HashTable::emptyHashTable();
  const auto t0 = Clock::now();
  for (long i = 0; i < n; ++i) t = HashTable::add({keys[static_cast<size_t>(i)], i}, t);
  const auto t1 = Clock::now();
  long sum = 0;
  for (long i = 0; i < n; ++i) sum += HashTable::get(keys[static_cast<size_t>(i)], t);
  const auto t2 = Clock::now();
  for (long i = 0; i < n; ++i) t = HashTable::add({keys[static_cast<size_t>(i)], i + 1}, t);
  const auto t3 = Clock::now();

  long check = 0;
  for (long i = 0; i < n; ++i) check += i;
  if (sum != check || t.entryCount != n || HashTable::get(keys[0], t) != 1) {
    std::fprintf(stderr, "hashtable_bench: wrong table contents for N=%ld\n", n);
    return 1;
  }
  const size_t longest = HashTable::Ops::longestBucket(t);
  std::printf("N=%-7ld add %8.1f ns/op   get %8.1f ns/op   replace %8.1f ns/op   longest bucket %zu (N/1000 = %ld)\n",
              n, nsPer(t0, t1, n), nsPer(t1, t2, n), nsPer(t2, t3, n), longest, n / 1000);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000};
  int rc = 0;
  for (long n : sizes) rc |= run(n);
  return rc;
}
