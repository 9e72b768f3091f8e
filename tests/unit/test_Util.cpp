// The generic helpers of Util: result orders, call orders, failure conditions
// and the fixed lines some helpers print on standard output.
#include "util/Util.hpp"
#include "util/ScopedValue.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <climits>
#include <cstdlib>

#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"

namespace {

using IL = std::vector<long>;
using SL = std::vector<std::string>;
using ILL = std::vector<IL>;

// Runs f, and tells whether it succeeded and what it printed on standard output.
struct Outcome {
  // False when f failed; out then still holds whatever f printed before the failure.
  bool ok;
  std::string out;
};
// The failure of f ends up in ok instead of leaving run, so the capture is closed on that path
// too. GoogleTest permits one stdout capture at a time, so f must not call run itself.
template <class F>
Outcome run(F&& f) {
  testing::internal::CaptureStdout();
  bool ok = succeeds(f);
  return {ok, testing::internal::GetCapturedStdout()};
}

// Gives an empty string for n of zero or less. The message tests use it where a recursive helper
// prints the same line once for each level it leaves.
std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// ---------------------------------------------------------------------------
// Basic construction and access

TEST(UtilLists, IntRanges) {
  struct Case {
    long start, stop;
    IL expected;
  };
  // Both ends are included. A stop below the start gives the start alone, neither an empty list
  // nor a descending one: 5 to 3 yields {5}.
  const std::vector<Case> range2 = {{5, 3, {5}}, {-2, 1, {-2, -1, 0, 1}}, {4, 4, {4}}};
  for (const auto& c : range2) EXPECT_EQ(Util::listIntRange2(c.start, c.stop), c.expected);
  // The count starts at 1 and the result is not empty even for 0 or -3, which both yield {1}.
  // Callers can't use it to get a range of no elements.
  const std::vector<std::pair<long, IL>> range = {{0, {1}}, {-3, {1}}, {1, {1}}, {4, {1, 2, 3, 4}}};
  for (const auto& [n, expected] : range) EXPECT_EQ(Util::listIntRange(n), expected) << n;
}

TEST(UtilLists, FillPrintsOnlyForNegativeCounts) {
  // Starts with a 9 so that the comparison with an empty list below proves the assignment took
  // place.
  IL result{9};
  // A negative count is reported on standard output but isn't a failure: the call returns an empty
  // list and ok stays true.
  auto neg = run([&] { result = Util::listFill(7L, -1); });
  EXPECT_TRUE(neg.ok);
  EXPECT_EQ(neg.out, "Internal Error, negative value to Util.listFill_tail\n");
  EXPECT_EQ(result, IL{});
  auto zero = run([&] { result = Util::listFill(7L, 0); });
  EXPECT_EQ(zero.out, "");
  EXPECT_EQ(result, IL{});
  EXPECT_EQ(Util::listFill(7L, 3), (IL{7, 7, 7}));
}

TEST(UtilLists, ConstructionAndAccess) {
  // The argument orders differ between near twins: listCons takes the list first,
  // listAddElementFirst and listAppendElt take the element first.
  EXPECT_EQ(Util::listCons(IL{2, 3}, 1L), (IL{1, 2, 3}));
  EXPECT_EQ(Util::listAddElementFirst(1L, IL{2}), (IL{1, 2}));
  EXPECT_EQ(Util::listAppendElt(3L, IL{1, 2}), (IL{1, 2, 3}));
  // The arguments are joined in reverse: the second list comes first, so {1} and {2} give {2, 1}.
  EXPECT_EQ(Util::listAppendr(IL{1}, IL{2}), (IL{2, 1}));
  EXPECT_EQ(Util::listAppendNoCopy(IL{}, IL{2}), (IL{2}));
  EXPECT_EQ(Util::listAppendNoCopy(IL{1}, IL{2}), (IL{1, 2}));
  // With no inner list to extend, the new elements become the first inner list. Otherwise they go
  // to the end of the last one, and the earlier inner lists stay as they are.
  EXPECT_EQ(Util::listListAppendLast(ILL{}, IL{1}), (ILL{{1}}));
  EXPECT_EQ(Util::listListAppendLast(ILL{{1}, {2}}, IL{3, 4}), (ILL{{1}, {2, 3, 4}}));
  EXPECT_EQ(Util::listStripFirst(IL{1}), IL{});
  EXPECT_EQ(Util::listStripLast(IL{1}), IL{});
  EXPECT_EQ(Util::listStripLast(IL{1, 2, 3}), (IL{1, 2}));
  EXPECT_EQ(Util::listRestOrEmpty(IL{}), IL{});
  // The result is a list, not an element: the first element comes back wrapped, in contrast to
  // listFirst below.
  EXPECT_EQ(Util::listFirstOrEmpty(IL{4, 5}), IL{4});
  EXPECT_EQ(Util::listFlatten(ILL{{1}, {}, {2, 3}}), (IL{1, 2, 3}));
  EXPECT_EQ(Util::listFirst(IL{4, 5}), 4);
  EXPECT_EQ(Util::list2nd(IL{4, 5}), 5);
  EXPECT_EQ(Util::listLast(IL{4, 5}), 5);
  EXPECT_EQ(Util::listRest(IL{4, 5}), IL{5});
  // These accessors fail on a list that is too short instead of returning a default. For list2nd
  // one element is already too short.
  EXPECT_FALSE(succeeds([] { Util::listFirst(IL{}); }));
  EXPECT_FALSE(succeeds([] { Util::list2nd(IL{1}); }));
  EXPECT_FALSE(succeeds([] { Util::listLast(IL{}); }));
  EXPECT_FALSE(succeeds([] { Util::listRest(IL{}); }));
}

TEST(UtilLists, ApplyHelpers) {
  int calls = 0;
  auto twice = [&](long x) {
    ++calls;
    return 2 * x;
  };
  // An empty option passes through without a call of the function, which the counter confirms.
  EXPECT_EQ(Util::applyOption(std::optional<long>{}, twice), std::nullopt);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Util::applyOption(std::optional<long>{4}, twice), std::optional<long>{8});
  // The function is applied to the new element alone: 3 becomes 6, while the 1 already in the list
  // is not doubled.
  EXPECT_EQ(Util::applyAndCons(3L, twice, IL{1}), (IL{6, 1}));
  EXPECT_EQ(Util::applyAndAppend(3L, twice, IL{1}), (IL{1, 6}));
  // A failure inside the function reaches the caller; it is not taken as "nothing to add".
  EXPECT_FALSE(succeeds([] { Util::applyAndCons(1L, [](long) -> long { fail(); }, IL{}); }));
}

// ---------------------------------------------------------------------------
// Mapping

TEST(UtilMap, ArgumentOrderOfEachMember) {
  SL calls;
  // Joining the two arguments makes their order readable: "1x" means element first, "x1" means
  // extra argument first.
  auto rec = [&](const std::string& a, const std::string& b) {
    calls.push_back(a + b);
    return a + b;
  };
  Util::listMap1(SL{"1", "2"}, rec, std::string("x"));
  EXPECT_EQ(calls, (SL{"1x", "2x"}));
  calls.clear();
  // The r form swaps the order, passing the extra argument before the element.
  Util::listMap1r(SL{"1", "2"}, rec, std::string("x"));
  EXPECT_EQ(calls, (SL{"x1", "x2"}));
  auto three = [](const std::string& a, const std::string& b, const std::string& c) { return a + b + c; };
  EXPECT_EQ(Util::listMap2(SL{"1"}, three, std::string("x"), std::string("y")), SL{"1xy"});
  // Here the two extra arguments come before the element and keep their own order, giving xy1 and
  // not yx1.
  EXPECT_EQ(Util::listMap2r(SL{"1"}, three, std::string("x"), std::string("y")), SL{"xy1"});
  SL seen;
  // The extra argument stands before the function in this call, yet the function still receives
  // the element first.
  Util::listMap01(SL{"a", "b"}, std::string("!"),
                  [&](const std::string& e, const std::string& x) { seen.push_back(e + x); });
  EXPECT_EQ(seen, (SL{"a!", "b!"}));
}

TEST(UtilMap, FailureStopsAfterEarlierCalls) {
  IL seen;
  bool ok = succeeds([&] {
    Util::listMap0(IL{1, 2, 3, 4, 5}, [&](long e) {
      // Fails before recording, so seen holds just the elements whose call was completed.
      if (e == 3) fail();
      seen.push_back(e);
    });
  });
  EXPECT_FALSE(ok);
  // Proves two things at once: elements are visited first to last, and 4 and 5 are not visited
  // after the failure at 3. Side effects of the earlier calls remain.
  EXPECT_EQ(seen, (IL{1, 2}));
}

TEST(UtilMap, SeveralResultsAndListsOfLists) {
  int calls = 0;
  auto neg = [&](long e) {
    ++calls;
    return std::make_pair(e, -e);
  };
  // The pairs are taken apart into two lists of equal length, first members in one and second
  // members in the other.
  auto [a, b] = Util::listMap_2(IL{1, 2}, neg);
  EXPECT_EQ(a, (IL{1, 2}));
  EXPECT_EQ(b, (IL{-1, -2}));
  auto [e1, e2] = Util::listMap_2(IL{}, neg);
  EXPECT_TRUE(e1.empty() && e2.empty());
  // Still the two calls from the list {1, 2}: the empty list added none.
  EXPECT_EQ(calls, 2);
  // With no element the function isn't run, so the three list types have to come from its return
  // type alone.
  auto t = Util::listMap1_3(IL{}, [](long e, long x) { return std::make_tuple(e, x, e); }, 1L);
  EXPECT_TRUE(std::get<0>(t).empty() && std::get<1>(t).empty() && std::get<2>(t).empty());
  // An empty inner list stays in its place, so positions in the outer list still match those of
  // the input.
  EXPECT_EQ(Util::listListMap(ILL{{1, 2}, {}, {3}}, [](long e) { return e * 10; }),
            (ILL{{10, 20}, {}, {30}}));
  // Reverses at both levels: the inner lists change places and the elements within them do too.
  EXPECT_EQ(Util::listListReverse(ILL{{1, 2}, {3, 4}}), (ILL{{4, 3}, {2, 1}}));
}

// ---------------------------------------------------------------------------
// Threading, folding, reduction

std::string call(const std::string& f, const std::vector<std::string>& args) {
  // Writes a call as text, for example f(1,s). Used as the folded function, it leaves the whole
  // nesting in the result, which shows both the order of the steps and the order of the arguments.
  std::string r = f + "(";
  for (size_t i = 0; i < args.size(); ++i) r += (i ? "," : "") + args[i];
  return r + ")";
}

TEST(UtilFold, FoldsRunFirstToLastWithTheirArgumentOrders) {
  const SL l{"1", "2", "3"};
  using S = std::string;
  // The innermost call is the first one made: f(1,s), then 2 with that result, then 3. The element
  // is the first argument and the accumulator the second.
  EXPECT_EQ(Util::listFold(l, [](const S& e, const S& acc) { return call("f", {e, acc}); }, S("s")),
            "f(3,f(2,f(1,s)))");
  // The R changes the argument order, not the direction: the list is still walked from 1 to 3, now
  // with the accumulator first.
  EXPECT_EQ(Util::listFoldR(l, [](const S& acc, const S& e) { return call("f", {acc, e}); }, S("s")),
            "f(f(f(s,1),2),3)");
  auto f3 = [](const S& a, const S& b, const S& c) { return call("f", {a, b, c}); };
  // The two forms differ in where the element goes: last in listFold_2, between accumulator and
  // extra argument in listFold_2r.
  EXPECT_EQ(Util::listFold_2(SL{"1"}, f3, S("s"), S("x")), "f(s,x,1)");
  EXPECT_EQ(Util::listFold_2r(SL{"1"}, f3, S("s"), S("x")), "f(s,1,x)");
  EXPECT_EQ(Util::listFold_3(SL{"1"},
                             [](const S& a, const S& e, const S& x, const S& y) { return call("f", {a, e, x, y}); },
                             S("s"), S("x"), S("y")),
            "f(s,1,x,y)");
  // The first element serves as the start value, so three elements need two calls.
  EXPECT_EQ(Util::listReduce(l, [](const S& a, const S& b) { return call("f", {a, b}); }), "f(f(1,2),3)");
  int calls = 0;
  // A single element is its own result, and a fold over an empty list returns the start value.
  // Neither calls the function.
  EXPECT_EQ(Util::listReduce(SL{"7"}, [&](const S& a, const S&) { ++calls; return a; }), "7");
  EXPECT_EQ(Util::listFold(SL{}, [&](const S&, const S& a) { ++calls; return a; }, S("s")), "s");
  EXPECT_EQ(calls, 0);
}

TEST(UtilFold, ReduceOfEmptyListTracesUnderFailtrace) {
  // Options and print buffer are shared by the whole process, so both are reset first; a flag or
  // text left by another test would change the result.
  ZubOptions::resetState();
  PrintBuffer::resetState();
  auto add = [](long a, long b) { return a + b; };
  EXPECT_FALSE(succeeds([&] { Util::listReduce(IL{}, add); }));
  // The reduction fails in both cases, but it leaves a trace just when the failtrace flag is set.
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  ZubOptions::parseArgs({"+d=failtrace"});
  EXPECT_FALSE(succeeds([&] { Util::listReduce(IL{}, add); }));
  EXPECT_EQ(PrintBuffer::errorContents(), "- Util.listReduce failed on empty list!\n");
  // Switches failtrace off again, so that expected failures in later tests add no trace to the
  // error buffer.
  ZubOptions::resetState();
  PrintBuffer::resetState();
}

TEST(UtilFold, FoldMapCarriesTheValue) {
  // Takes the element with the carried value and returns the new element with the new value. From
  // 100 the steps give (10, 101), (20, 103) and (30, 106).
  auto step = [](const std::pair<long, long>& ex) { return std::make_pair(ex.first * 10, ex.second + ex.first); };
  auto [l, x] = Util::listFoldMap(IL{1, 2, 3}, step, 100L);
  EXPECT_EQ(l, (IL{10, 20, 30}));
  EXPECT_EQ(x, 106);
  // A step that would fail shows that an empty list never reaches it; the start value 5 comes back
  // unchanged.
  auto [l0, x0] = Util::listFoldMap(IL{}, [](const std::pair<long, long>&) -> std::pair<long, long> { fail(); }, 5L);
  EXPECT_TRUE(l0.empty());
  EXPECT_EQ(x0, 5);
  // The value is carried on from one inner list to the next, 0 + 1 + 2 + 3 = 6, while the
  // grouping, including the empty list, is kept.
  auto [ll, y] = Util::listlistFoldMap(ILL{{1}, {}, {2, 3}}, step, 0L);
  EXPECT_EQ(ll, (ILL{{10}, {}, {20, 30}}));
  EXPECT_EQ(y, 6);
}

TEST(UtilFold, ListlistFuncSkipsEmptyListsUntilTheRestFails) {
  std::vector<IL> seen;
  auto f = [&](long v, const IL& l, long x) {
    seen.push_back(l);
    return v + static_cast<long>(l.size()) + x;
  };
  // The empty list is passed over, so f runs once: 0 + 1 element + 10 = 11. Had it also run for
  // the empty list, the result would be 21.
  EXPECT_EQ(Util::listlistFunc(0L, ILL{{}, {1}}, f, 10L), 11);
  EXPECT_EQ(seen, (std::vector<IL>{{1}}));
  // The remainder fails unless the value has been through f once more, so
  // the skipped empty list is given to f after all.
  seen.clear();
  auto picky = [&](long v, const IL& l, long) {
    // Recorded before the possible failure, so that an attempt that is given up shows in seen as
    // well.
    seen.push_back(l);
    if (!l.empty() && v == 0) fail();
    return v + 1;
  };
  // The trace is: skip {} and try {7} with value 0, which fails; go back and give {} to f, which
  // makes the value 1; then {7} succeeds and makes it 2. The side effects of the abandoned attempt
  // are not undone, hence {7} twice in seen.
  EXPECT_EQ(Util::listlistFunc(0L, ILL{{}, {7}}, picky, 0L), 2);
  EXPECT_EQ(seen, (std::vector<IL>{{7}, {}, {7}}));
}

TEST(UtilThread, ThreadingNeedsEqualLengths) {
  // The elements alternate, starting with the first list.
  EXPECT_EQ(Util::listThread(IL{1, 2}, IL{3, 4}), (IL{1, 3, 2, 4}));
  EXPECT_EQ(Util::listThread3(IL{1}, IL{2}, IL{3}), (IL{1, 2, 3}));
  EXPECT_TRUE(Util::listThreadTuple(IL{}, IL{}).empty());
  EXPECT_EQ(Util::listThreadTuple(IL{1}, SL{"a"}), (std::vector<std::pair<long, std::string>>{{1, "a"}}));
  EXPECT_FALSE(succeeds([] { Util::listThreadTuple(IL{1, 2}, IL{3}); }));
  int calls = 0;
  auto add = [&](long a, long b) {
    ++calls;
    return a + b;
  };
  // The length mismatch is present from the start here, so the function isn't called at all.
  EXPECT_FALSE(succeeds([&] { Util::listThreadMap(IL{}, IL{1}, add); }));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Util::listThreadMap(IL{1, 2}, IL{10, 20}, add), (IL{11, 22}));
  // Lengths must agree at both levels: first the outer lists differ in length, then a pair of
  // inner lists.
  EXPECT_FALSE(succeeds([] { Util::listListThreadTuple(ILL{{1}, {2}}, ILL{{3}}); }));
  EXPECT_FALSE(succeeds([] { Util::listListThreadTuple(ILL{{1}}, ILL{{3, 4}}); }));
  // The three lists are walked together and the resulting pairs split into two lists: 1 + 2 = 3
  // and 2 * 3 = 6.
  auto [xs, ys] = Util::listThreadMap32(IL{1}, IL{2}, IL{3}, [](long a, long b, long c) {
    return std::make_pair(a + b, b * c);
  });
  EXPECT_EQ(xs, IL{3});
  EXPECT_EQ(ys, IL{6});
}

// ---------------------------------------------------------------------------
// Sorting, positions, replacement, transposition

TEST(UtilSort, AscendingAndSecondHalfFirstOnTies) {
  // The function answers "is a greater than b", and with it the result is ascending. A less-than
  // function would turn the order round.
  auto gt = [](long a, long b) { return a > b; };
  EXPECT_EQ(Util::sort(IL{3, 1, 2}, gt), (IL{1, 2, 3}));
  EXPECT_EQ(Util::sort(IL{5, 4, 3, 2, 1, 0}, gt), (IL{0, 1, 2, 3, 4, 5}));
  int calls = 0;
  auto counting = [&](long a, long b) {
    ++calls;
    return a > b;
  };
  // Lists of no or one element are returned without asking the compare function.
  EXPECT_EQ(Util::sort(IL{}, counting), IL{});
  EXPECT_EQ(Util::sort(IL{8}, counting), IL{8});
  EXPECT_EQ(calls, 0);
  using P = std::pair<long, std::string>;
  auto byNumber = [](const P& a, const P& b) { return a.first > b.first; };
  // Elements that compare equal do not keep their input order. Code that relies on a stable sort
  // can't use this helper, and a change to a stable one would alter its results.
  EXPECT_EQ(Util::sort(std::vector<P>{{1, "p"}, {1, "q"}}, byNumber), (std::vector<P>{{1, "q"}, {1, "p"}}));
  // With three equal keys the order comes out fully reversed.
  EXPECT_EQ(Util::sort(std::vector<P>{{1, "a"}, {1, "b"}, {1, "c"}}, byNumber),
            (std::vector<P>{{1, "c"}, {1, "b"}, {1, "a"}}));
  std::vector<std::pair<long, long>> asked;
  auto logged = [&](long a, long b) {
    asked.emplace_back(a, b);
    return a > b;
  };
  EXPECT_EQ(Util::merge(IL{1, 3}, IL{2}, logged), (IL{1, 2, 3}));
  // A hard stop, because front() on an empty vector is undefined.
  ASSERT_FALSE(asked.empty());
  // The first question puts the head of the second list before that of the first: is 2 greater
  // than 1. It is, so 1 goes out first. For equal heads the answer is false, which matches the
  // order on ties seen above.
  EXPECT_EQ(asked.front(), (std::pair<long, long>{2, 1}));
  EXPECT_FALSE(succeeds([] { Util::sort(IL{2, 1}, [](long, long) -> bool { fail(); }); }));
}

TEST(UtilPositions, PositionAndReplace) {
  // Positions count from 0, and the first of several matches wins.
  EXPECT_EQ(Util::listPosition(5L, IL{4, 5, 5}), 1);
  EXPECT_FALSE(succeeds([] { Util::listPosition(6L, IL{4, 5}); }));
  // The last argument is the position given to the first element, so a match there returns 10 and
  // not 0.
  EXPECT_EQ(Util::listPos(5L, IL{5}, 10), 10);
  EXPECT_EQ(Util::listReplaceAt(9L, 1, IL{1, 2, 3}), (IL{1, 9, 3}));
  // Position 3 equals the length and is already out of range: this form does not extend the list,
  // in contrast to listReplaceAtWithFill.
  EXPECT_FALSE(succeeds([] { Util::listReplaceAt(9L, 3, IL{1, 2, 3}); }));
  EXPECT_FALSE(succeeds([] { Util::listReplaceAt(9L, -1, IL{1}); }));
}

TEST(UtilPositions, ReplaceAtWithFill) {
  struct Case {
    long n;
    IL list;
    IL expected;
  };
  // Positions count from 0. A position past the end fills the gap: 3 in a list of one element adds
  // two zeros and then the 9. Within the list, one element is replaced and the length stays.
  const std::vector<Case> cases = {{0, {}, {9}}, {1, {}, {0, 9}}, {3, {1}, {1, 0, 0, 9}}, {1, {1, 2, 3}, {1, 9, 3}}};
  for (const auto& c : cases) EXPECT_EQ(Util::listReplaceAtWithFill(9L, c.n, c.list, 0L), c.expected) << c.n;
  auto bad = run([] { Util::listReplaceAtWithFill(9L, -1, IL{1}, 0L); });
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.out, "- Util.listReplaceAtWithFill failed row: -1\n");
}

TEST(UtilPositions, ReplaceAtWithList) {
  struct Case {
    IL elts;
    long n;
    IL list;
    IL expected;
  };
  // Exactly one element, the one at position n, gives way to the whole of elts. So {7, 8} makes
  // the list one longer, and an empty elts makes it one shorter.
  const std::vector<Case> cases = {
      {{7, 8}, 1, {1, 2, 3}, {1, 7, 8, 3}}, {{7}, 0, {1, 2}, {7, 2}}, {{}, 1, {1, 2, 3}, {1, 3}}, {{7}, 2, {1, 2, 3}, {1, 2, 7}}};
  for (const auto& c : cases) EXPECT_EQ(Util::listReplaceAtWithList(c.elts, c.n, c.list), c.expected) << c.n;
  // Position 3 is the length, where there is no element to replace. listSplit accepts a count
  // equal to the length, but here the call fails and the text printed is the one of listSplit.
  auto past = run([] { Util::listReplaceAtWithList(IL{7}, 3, IL{1, 2, 3}); });
  EXPECT_FALSE(past.ok);
  EXPECT_EQ(past.out, "Index out of bounds (greater than list length) in relation listSplit\n");
  auto neg = run([] { Util::listReplaceAtWithList(IL{7}, -1, IL{1, 2, 3}); });
  EXPECT_FALSE(neg.ok);
  EXPECT_EQ(neg.out, "Index out of bounds (less than zero) in relation listSplit\n");
}

TEST(UtilPositions, Transpose) {
  EXPECT_EQ(Util::listlistTranspose(ILL{{1, 2, 3}, {4, 5, 6}}), (ILL{{1, 4}, {2, 5}, {3, 6}}));
  // Two rows without columns turn into no rows, so the number of rows is lost and transposing
  // again would not bring it back.
  EXPECT_EQ(Util::listlistTranspose(ILL{{}, {}}), ILL{});
  EXPECT_EQ(Util::listlistTranspose(ILL{}), ILL{});
  EXPECT_EQ(Util::listlistTranspose(ILL{{1, 2}}), (ILL{{1}, {2}}));
  // Rows must have equal lengths. An empty first row doesn't hide a longer second one, as the next
  // check shows.
  EXPECT_FALSE(succeeds([] { Util::listlistTranspose(ILL{{1, 2}, {3}}); }));
  EXPECT_FALSE(succeeds([] { Util::listlistTranspose(ILL{{}, {3}}); }));
}

TEST(UtilPositions, Product) {
  // An empty second list acts as the start value: the elements are wrapped one by one. An empty
  // first list gives an empty product instead.
  EXPECT_EQ(Util::listProduct(ILL{{1, 2}}, ILL{}), (ILL{{1}, {2}}));
  EXPECT_EQ(Util::listProduct(ILL{}, ILL{{1}}), ILL{});
  // One call per dimension, as array connectors use it: one list per element.
  ILL acc = Util::listProduct(ILL{{1, 2}}, ILL{});
  // The new dimension goes in as the first argument and the product so far as the second. The two
  // lists {1} and {2} are extended by each of 1, 2 and 3, giving six, and the newest index varies
  // fastest.
  acc = Util::listProduct(ILL{{1, 2, 3}}, acc);
  EXPECT_EQ(acc, (ILL{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}));
}

TEST(UtilPositions, SplitAndItsMessages) {
  const SL abc{"a", "b", "c"};
  // The count is the size of the first part. 0 and the full length are both valid and leave one
  // part empty.
  auto [f0, r0] = Util::listSplit(abc, 0);
  EXPECT_EQ(f0, SL{});
  EXPECT_EQ(r0, abc);
  auto [f3, r3] = Util::listSplit(abc, 3);
  EXPECT_EQ(f3, abc);
  EXPECT_EQ(r3, SL{});
  auto [f1, r1] = Util::listSplit(abc, 1);
  EXPECT_EQ(f1, SL{"a"});
  EXPECT_EQ(r1, (SL{"b", "c"}));
  auto four = run([&] { Util::listSplit(abc, 4); });
  EXPECT_FALSE(four.ok);
  EXPECT_EQ(four.out, "Index out of bounds (greater than list length) in relation listSplit\n");
  auto neg = run([&] { Util::listSplit(abc, -1); });
  EXPECT_FALSE(neg.ok);
  EXPECT_EQ(neg.out, "Index out of bounds (less than zero) in relation listSplit\n");

  // The order of the results is the reverse of that of listSplit: the rest comes first, then the
  // accumulator with the elements taken, added at its end in their original order.
  auto [rest, acc] = Util::listSplit2(abc, SL{"z"}, 2);
  EXPECT_EQ(rest, SL{"c"});
  EXPECT_EQ(acc, (SL{"z", "a", "b"}));
  // Once for the level that ran out and once for every enclosing level.
  auto tooFew = run([&] { Util::listSplit2(abc, SL{}, 5); });
  EXPECT_FALSE(tooFew.ok);
  EXPECT_EQ(tooFew.out, repeat("- Util.listSplit2 failed\n", 4));
}

// ---------------------------------------------------------------------------
// Search, filtering, selection, deletion

// Equal by key only, so that tests can tell which of two equal values came back.
struct Keyed {
  long key;
  std::string tag;
  // Ignores the tag. Comparing whole Keyed values therefore can't tell them apart, and tests have
  // to look at tag itself.
  bool operator==(const Keyed& o) const { return key == o.key; }
};

TEST(UtilSearch, EqualityAndMembers) {
  struct Case {
    IL a, b;
    bool equalLength, expected;
  };
  // Without equalLength a first list that is a prefix of the second counts as equal, and so does
  // an empty first list. With it, the lengths must agree as well.
  const std::vector<Case> cases = {{{1, 2}, {1, 2, 3}, false, true},
                                   {{1, 2}, {1, 2, 3}, true, false},
                                   {{}, {}, true, true},
                                   {{1, 2}, {1, 3}, false, false},
                                   {{}, {1}, false, true}};
  for (const auto& c : cases) EXPECT_EQ(Util::isListEqual(c.a, c.b, c.equalLength), c.expected);
  // Says yes to every pair, so the false result below can come from the lengths alone.
  auto always = [](long, long) { return true; };
  EXPECT_FALSE(Util::isListEqualWithCompareFunc(IL{1}, IL{1, 2}, always));
  // A failing compare function makes the answer false; the failure does not reach the caller.
  EXPECT_FALSE(Util::isListEqualWithCompareFunc(IL{1}, IL{1}, [](long, long) -> bool { fail(); }));

  std::vector<Keyed> list{{1, "own"}, {2, "x"}};
  // The element stored in the list is returned and not the probe, which matters when equality
  // covers just part of a value.
  EXPECT_EQ(Util::listGetMember(Keyed{1, "probe"}, list).tag, "own");
  EXPECT_FALSE(succeeds([&] { Util::listGetMember(Keyed{3, ""}, list); }));

  // A compare that fails on the first element and holds on the second.
  auto failsOnFirst = [](long x, long e) {
    if (e == 1) fail();
    return x == e;
  };
  // The two searches treat a failing compare differently: listContainsWithCompareFunc takes it as
  // no match and goes on to the 2, listGetMemberOnTrue gives up.
  EXPECT_TRUE(Util::listContainsWithCompareFunc(2L, IL{1, 2}, failsOnFirst));
  EXPECT_FALSE(succeeds([&] { Util::listGetMemberOnTrue(2L, IL{1, 2}, failsOnFirst); }));
  EXPECT_EQ(Util::listGetMemberOnTrue(2L, IL{3, 2}, [](long x, long e) { return x == e; }), 2);
}

TEST(UtilSearch, FindWithCompareFuncMessages) {
  auto eq = [](long e, long x) { return e == x; };
  auto hit = run([&] { EXPECT_EQ(Util::listFindWithCompareFunc(IL{4, 5}, 5L, eq), 1); });
  EXPECT_TRUE(hit.ok);
  EXPECT_EQ(hit.out, "");
  // The end of the list prints its own line. After that the end level and the levels of 5 and 4
  // print the generic line, three times in all.
  auto miss = run([&] { Util::listFindWithCompareFunc(IL{4, 5}, 6L, eq); });
  EXPECT_FALSE(miss.ok);
  EXPECT_EQ(miss.out, "listFindWithCompareFunc failed - end of list\n" +
                          repeat(" generic-failure in listFindWithCompareFunc\n", 3));
  // The compare fails at the second element, so the end of the list isn't reached and its line is
  // absent. The levels of 5 and 4 print the generic line once each, and 6 is never compared.
  auto broken = run([&] {
    Util::listFindWithCompareFunc(IL{4, 5, 6}, 6L, [](long e, long) -> bool {
      if (e == 5) fail();
      return false;
    });
  });
  EXPECT_FALSE(broken.ok);
  EXPECT_EQ(broken.out, repeat(" generic-failure in listFindWithCompareFunc\n", 2));
}

TEST(UtilSearch, FilterAndSelectArgumentOrders) {
  // For listFilter the outcome of the call decides: an element whose call fails is dropped, and
  // the filter itself succeeds even if nothing remains.
  EXPECT_EQ(Util::listFilter(IL{1, 2}, [](long) { fail(); }), IL{});
  EXPECT_EQ(Util::listFilter(IL{1, 2, 3, 4}, [](long e) { require(e % 2 == 0); }), (IL{2, 4}));
  // In listSelect the returned bool decides, so a failure inside the function is a failure of the
  // whole selection.
  EXPECT_FALSE(succeeds([] { Util::listSelect(IL{1, 2}, [](long e) -> bool {
    if (e == 2) fail();
    return true;
  }); }));
  SL calls;
  auto p = [&](const std::string& a, const std::string& b) {
    calls.push_back(a + b);
    return a == "e";
  };
  // The results are ignored; the calls list shows the order. The plain form passes the element
  // first, the R form passes it last, and listFilter1 passes it first again.
  Util::listSelect1(SL{"e"}, std::string("x"), p);
  Util::listSelect1R(SL{"e"}, std::string("x"), p);
  Util::listFilter1(SL{"e"}, [&](const std::string& a, const std::string& b) { calls.push_back(a + b); },
                    std::string("x"));
  EXPECT_EQ(calls, (SL{"ex", "xe", "ex"}));
  EXPECT_EQ(Util::listSelect2(IL{1, 2, 3}, 1L, 3L, [](long e, long lo, long hi) { return e > lo && e <= hi; }),
            (IL{2, 3}));
  // Removes every match, here both 2s, where listDeleteMember stops after the first.
  EXPECT_EQ(Util::listRemoveOnTrue(2L, IL{1, 2, 3, 2}, [](long x, long e) { return x == e; }), (IL{1, 3}));
}

TEST(UtilSearch, DeletionByValue) {
  const SL aba{"a", "b", "a"};
  // Deletes the first match alone, so the second a stays.
  EXPECT_EQ(Util::listDeleteMember(aba, std::string("a")), (SL{"b", "a"}));
  EXPECT_EQ(Util::listDeleteMember(SL{"a", "b"}, std::string("c")), (SL{"a", "b"}));
  // The F form fails when the value is absent; the plain form returns the list unchanged.
  EXPECT_FALSE(succeeds([] { Util::listDeleteMemberF(SL{"a", "b"}, std::string("c")); }));
  auto eq = [](const std::string& x, const std::string& e) { return x == e; };
  EXPECT_EQ(Util::listDeleteMemberOnTrue(aba, std::string("b"), eq), (SL{"a", "a"}));
  EXPECT_EQ(Util::listDeleteMemberOnTrue(aba, std::string("z"), eq), aba);
}

TEST(UtilSearch, DeletionByPosition) {
  const SL abc{"a", "b", "c"};
  EXPECT_EQ(Util::listRemoveNth(abc, 0), (SL{"b", "c"}));
  EXPECT_EQ(Util::listRemoveNth(abc, 1), (SL{"a", "c"}));
  EXPECT_EQ(Util::listRemoveNth(abc, 2), (SL{"a", "b"}));
  // An empty list comes back as it is, even for a negative position. On a list with elements the
  // same -1 fails with a message.
  EXPECT_EQ(Util::listRemoveNth(SL{}, -1), SL{});
  // Past the end the failure is silent, in contrast to the negative case below, which prints the
  // line of listSplit.
  auto past = run([&] { Util::listRemoveNth(abc, 3); });
  EXPECT_FALSE(past.ok);
  EXPECT_EQ(past.out, "");
  // The largest long must behave like any other position past the end. Adding one to it on the way
  // would overflow.
  auto farPast = run([&] { Util::listRemoveNth(abc, std::numeric_limits<long>::max()); });
  EXPECT_FALSE(farPast.ok);
  EXPECT_EQ(farPast.out, "");
  auto neg = run([&] { Util::listRemoveNth(abc, -1); });
  EXPECT_FALSE(neg.ok);
  EXPECT_EQ(neg.out, "Index out of bounds (less than zero) in relation listSplit\n");

  // The last argument is the number of the first element. Counting from 1, position 2 is b.
  auto [e, rest] = Util::selectAndRemoveNth(abc, 2, 1);
  EXPECT_EQ(e, "b");
  EXPECT_EQ(rest, (SL{"a", "c"}));
  EXPECT_FALSE(succeeds([&] { Util::selectAndRemoveNth(abc, 5, 1); }));

  const SL abcd{"a", "b", "c", "d"};
  // The positions may come in any order, and one past the end, here 7, is ignored. The Sorted form
  // below is stricter.
  EXPECT_EQ(Util::listDeletePositions(abcd, IL{3, 1, 7}), (SL{"a", "c"}));
  EXPECT_EQ(Util::listDeletePositions(SL{"a", "b"}, IL{}), (SL{"a", "b"}));
  // Repeated positions are accepted and delete once. A descending order or a position past the end
  // makes the call fail.
  EXPECT_EQ(Util::listDeletePositionsSorted(abc, IL{0, 0, 2}), SL{"b"});
  EXPECT_FALSE(succeeds([&] { Util::listDeletePositionsSorted(abc, IL{2, 0}); }));
  EXPECT_FALSE(succeeds([&] { Util::listDeletePositionsSorted(abc, IL{5}); }));
  EXPECT_EQ(Util::filterList(abcd, IL{1, 3}, 0), (SL{"a", "c"}));
  // Positions have to ascend for filterList, but a wrong order doesn't fail: while it waits for 3
  // it passes position 1, so only d is dropped.
  EXPECT_EQ(Util::filterList(abcd, IL{3, 1}, 0), (SL{"a", "b", "c"}));
  // Drops the run of matches at the front and stops at the first other element, so the last 2
  // remains.
  EXPECT_EQ(Util::removeMatchesFirst(IL{2, 2, 3, 2}, 2), (IL{3, 2}));
}

// ---------------------------------------------------------------------------
// Set operations and splitting

TEST(UtilSets, UnionOrders) {
  struct Case {
    SL l1, l2, expected;
  };
  // Elements of the first list are put in front of the second one by one unless already present,
  // which reverses them: a, then b before it, gives b, a, c. In the last case c and the second a
  // are found and skipped. With an empty first list the second is itself rid of duplicates.
  const std::vector<Case> cases = {{{"a", "b"}, {"c"}, {"b", "a", "c"}},
                                   {{}, {"a", "b", "a"}, {"b", "a"}},
                                   {{"a"}, {"a"}, {"a"}},
                                   {{}, {}, {}},
                                   {{"a", "b"}, {}, {"b", "a"}},
                                   {{"a", "c", "a"}, {"b", "c"}, {"a", "b", "c"}}};
  for (const auto& c : cases) EXPECT_EQ(Util::listUnion(c.l1, c.l2), c.expected);
  auto eq = [](const std::string& a, const std::string& b) { return a == b; };
  // Differs from listUnion here: with an empty first list, the duplicates of the second are kept.
  EXPECT_EQ(Util::listUnionOnTrue(SL{}, SL{"a", "a"}, eq), (SL{"a", "a"}));
  EXPECT_EQ(Util::listUnionOnTrue(SL{"a", "b"}, SL{"c"}, eq), (SL{"b", "a", "c"}));
  EXPECT_EQ(Util::listUnionElt(std::string("a"), SL{"b"}), (SL{"a", "b"}));
  EXPECT_EQ(Util::listUnionElt(std::string("b"), SL{"a", "b"}), (SL{"a", "b"}));
  // A single inner list is returned untouched, duplicates included.
  EXPECT_EQ(Util::listListUnion(std::vector<SL>{{"a", "a"}}), (SL{"a", "a"}));
  EXPECT_EQ(Util::listListUnion(std::vector<SL>{{"a"}, {"b"}, {"a", "c"}}), (SL{"b", "a", "c"}));
  EXPECT_EQ(Util::listListUnionOnTrue(std::vector<SL>{{"a"}, {"b"}}, eq), (SL{"a", "b"}));
  // A compare that fails counts as no match: the element is put in front.
  EXPECT_EQ(Util::listUnionEltOnTrue(std::string("a"), SL{"a"},
                                     [](const std::string&, const std::string&) -> bool { fail(); }),
            (SL{"a", "a"}));
}

TEST(UtilSets, DifferenceIntersectionEquality) {
  auto eq = [](const std::string& a, const std::string& b) { return a == b; };
  // One element of the second list takes out one occurrence, so the other a survives.
  EXPECT_EQ(Util::listSetDifference(SL{"a", "a", "b"}, SL{"a"}), (SL{"a", "b"}));
  EXPECT_EQ(Util::listSetDifference(SL{"a"}, SL{}), SL{"a"});
  EXPECT_EQ(Util::listSetDifferenceOnTrue(SL{"a", "b"}, SL{"b", "z"}, eq), SL{"a"});
  // Duplicates of the first list are kept, although the second holds a just once.
  EXPECT_EQ(Util::listIntersectionOnTrue(SL{"a", "a", "b"}, SL{"a"}, eq), (SL{"a", "a"}));
  EXPECT_TRUE(Util::listSetEqualOnTrue(SL{"a", "b"}, SL{"b", "a"}, eq));
  EXPECT_FALSE(Util::listSetEqualOnTrue(SL{"a"}, SL{"a", "a"}, eq));
  EXPECT_TRUE(Util::listSetEqualOnTrue(SL{"a", "a"}, SL{"a", "b"}, eq));
}

TEST(UtilSets, IntegerSets) {
  // The results come out in ascending order whatever the order of the input. The last argument is
  // the size of the array the values index, counted from 1, so a value above it fails, as 5 does
  // with size 4.
  EXPECT_EQ(Util::listUnionIntN(IL{3, 1}, IL{2, 3}, 4), (IL{1, 2, 3}));
  EXPECT_EQ(Util::listIntersectionIntN(IL{3, 1}, IL{2, 3}, 4), IL{3});
  // Yields the numbers found in exactly one of the two lists: 1 from the first and 2 from the
  // second, with the shared 3 left out.
  EXPECT_EQ(Util::listSetDifferenceIntN(IL{3, 1}, IL{2, 3}, 4), (IL{1, 2}));
  auto bad = run([] { Util::listUnionIntN(IL{5}, IL{}, 4); });
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.out, "Internal error in listSetPos, index = 5 but array size is 4\n");
  // The index counted from 1 stands for the number: m1 holds 1 and 3, m2 holds 3 and 4.
  Array<bool> m1(std::vector<bool>{true, false, true});
  Array<bool> m2(std::vector<bool>{false, false, true, true});
  // The last argument is the position to start at, so the 1 in m1 is passed over here. The 4 lies
  // beyond the end of m1 and appears in neither result.
  EXPECT_EQ(Util::listUnionIntVec(m1, m2, 2), IL{3});
  EXPECT_EQ(Util::listSetDifferenceIntVec(m1, m2, 1), IL{1});
  // Earlier stores of listSetPos stay when a later index is bad.
  Array<long> a(3, 0L);
  // Index 1 writes the first slot, then 9 fails for an array of three. The outcome is dropped, and
  // run also keeps the message off the test output.
  run([&] { Util::listSetPos(IL{1, 9}, a, 7L); });
  EXPECT_EQ(a.vec(), (IL{7, 0, 0}));
}

TEST(UtilSets, Splitting) {
  const SL abcd{"a", "b", "c", "d"};
  EXPECT_EQ(Util::listSplitEqualParts(abcd, 2), (std::vector<SL>{{"a", "b"}, {"c", "d"}}));
  // Zero parts of a list with elements gives an empty result here, while listSplitEqualParts2
  // fails on the same zero.
  EXPECT_EQ(Util::listSplitEqualParts(abcd, 0), std::vector<SL>{});
  auto three = run([&] { Util::listSplitEqualParts(abcd, 3); });
  EXPECT_FALSE(three.ok);
  EXPECT_EQ(three.out, " split list into non integersize not possible(call to listSplitEqualParts)\n");
  EXPECT_FALSE(succeeds([&] { Util::listSplitEqualParts2(abcd, 0); }));
  // The elements that pass come first in the pair. Both parts keep the input order.
  auto [even, odd] = Util::listSplitOnTrue(IL{1, 2, 3, 4}, [](long e) { return e % 2 == 0; });
  EXPECT_EQ(even, (IL{2, 4}));
  EXPECT_EQ(odd, (IL{1, 3}));
  auto [big, small] = Util::listSplitOnTrue1(IL{1, 5, 2}, [](long e, long x) { return e > x; }, 1L);
  EXPECT_EQ(big, (IL{5, 2}));
  EXPECT_EQ(small, IL{1});
}

// ---------------------------------------------------------------------------
// Options, tuples, arrays, Booleans

TEST(UtilValues, Options) {
  EXPECT_EQ(Util::flattenOption(std::optional<long>{}, 7L), 7);
  EXPECT_EQ(Util::stringOption(std::nullopt), "");
  EXPECT_EQ(Util::stringOption(std::string("s")), "s");
  EXPECT_FALSE(succeeds([] { Util::getOption(std::optional<long>{}); }));
  EXPECT_EQ(Util::getOption(std::optional<long>{3}), 3);
  // Missing values are skipped and not counted as zero: 3 * 2 * 5 = 30. The last argument is the
  // start value, so an empty list returns it.
  EXPECT_EQ(Util::mulListIntegerOpt({2L, std::nullopt, 5L}, 3), 30);
  EXPECT_EQ(Util::mulListIntegerOpt({}, 3), 3);
  // No silent wrap-around: 2^40 * 2^40 would wrap to 0.
  EXPECT_EQ(Util::mulListIntegerOpt({1L << 20, 1L << 20}, 1L << 20), 1L << 60);
  // The product 2^60 still fits a 64-bit long, but 2^80 does not, and the call fails instead of
  // returning a wrong number.
  EXPECT_FALSE(succeeds([] { Util::mulListIntegerOpt({1L << 40, 1L << 40}, 1); }));
  // More than one element is a failure. An empty list gives an empty option and a single element
  // gives that element.
  EXPECT_FALSE(succeeds([] { Util::makeOptIfNonEmptyList(IL{1, 2}); }));
  EXPECT_EQ(Util::makeOptIfNonEmptyList(IL{}), std::nullopt);
  EXPECT_EQ(Util::makeOptIfNonEmptyList(IL{4}), std::optional<long>{4});
  EXPECT_EQ(Util::genericOption(std::optional<long>{4}), IL{4});
  EXPECT_EQ(Util::optionToList(std::optional<long>{}), IL{});
}

TEST(UtilValues, Tuples) {
  auto [ns, ss] = Util::splitTuple2List(std::vector<std::pair<long, std::string>>{{1, "a"}, {2, "b"}});
  EXPECT_EQ(ns, (IL{1, 2}));
  EXPECT_EQ(ss, (SL{"a", "b"}));
  // The second level finds 2 without a partner and fails, then the first level fails too, hence
  // the line twice.
  auto bad = run([] { Util::makeTuple(IL{1, 2}, SL{"a"}); });
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.out, repeat(" failure in makeTuple \n", 2));
  auto t = std::make_tuple(1L, std::string("b"), 3.5);
  EXPECT_EQ(Util::tuple31(t), 1);
  EXPECT_EQ(Util::tuple32(t), "b");
  EXPECT_EQ(Util::tuple33(t), 3.5);
  EXPECT_EQ(Util::tuple22(std::make_pair(1L, 2L)), 2);
}

TEST(UtilValues, ArrayCopies) {
  Array<long> src(std::vector<long>{1, 2, 3});
  Array<long> dst(std::vector<long>{0, 0, 0, 0, 0});
  Array<long> result = Util::arrayCopy(src, dst);
  // The copy goes into the destination and the returned Array is that same array, not a new one.
  // Slots past the source length keep their values.
  EXPECT_TRUE(result.sameArray(dst));
  EXPECT_EQ(dst.vec(), (IL{1, 2, 3, 0, 0}));
  Array<long> small(std::vector<long>{8, 9});
  auto tooSmall = run([&] { Util::arrayCopy(src, small); });
  EXPECT_FALSE(tooSmall.ok);
  EXPECT_EQ(tooSmall.out, "- Util.arrayCopy failed. Can not fit elements into dest array\n");
  // The size is checked before anything is stored, so a refused copy leaves the destination whole.
  EXPECT_EQ(small.vec(), (IL{8, 9}));
  EXPECT_TRUE(Util::arrayNCopy(src, small, 0).sameArray(small));
  EXPECT_EQ(small.vec(), (IL{8, 9}));
  // The count must fit both arrays: 4 exceeds the three elements of src, though dst has room for
  // five, and 3 exceeds the two slots of small.
  EXPECT_FALSE(succeeds([&] { Util::arrayNCopy(src, dst, 4); }));
  EXPECT_FALSE(succeeds([&] { Util::arrayNCopy(src, small, 3); }));
  EXPECT_EQ(small.vec(), (IL{8, 9}));
  Util::arrayNCopy(src, small, 2);
  EXPECT_EQ(small.vec(), (IL{1, 2}));
}

TEST(UtilValues, ArrayGrowth) {
  Array<long> ab(std::vector<long>{1, 2});
  // The first argument is how many slots to add, not the new size: 2 + 2 gives four. The original
  // array is left alone.
  Array<long> grown = Util::arrayExpand(2, ab, 0L);
  EXPECT_EQ(grown.vec(), (IL{1, 2, 0, 0}));
  EXPECT_EQ(ab.vec(), (IL{1, 2}));
  Array<long> same = Util::arrayExpand(0, ab, 0L);
  // Growing by zero still makes a new array, so writing to the result can't change ab.
  EXPECT_FALSE(same.sameArray(ab));
  EXPECT_EQ(same, ab);
  // Shrinking by one would leave a single slot for two elements, so the copy into the new array
  // refuses, and its message is the one printed.
  auto shrink = run([&] { Util::arrayExpand(-1, ab, 0L); });
  EXPECT_FALSE(shrink.ok);
  EXPECT_EQ(shrink.out, "- Util.arrayCopy failed. Can not fit elements into dest array\n");
  EXPECT_EQ(Util::arrayAppend(Array<long>(), Array<long>()).size(), 0u);
  EXPECT_EQ(Util::arrayAppend(ab, Array<long>(std::vector<long>{3})).vec(), (IL{1, 2, 3}));
}

TEST(UtilValues, ArrayReplaceAtWithFill) {
  Array<long> abc(std::vector<long>{1, 2, 3});
  // Positions count from 1 here, unlike the list version, which counts from 0. A position inside
  // the array is written in place and the same array is returned.
  EXPECT_TRUE(Util::arrayReplaceAtWithFill(9L, 1, abc, 0L).sameArray(abc));
  EXPECT_EQ(abc.vec(), (IL{9, 2, 3}));
  EXPECT_TRUE(Util::arrayReplaceAtWithFill(7L, 3, abc, 0L).sameArray(abc));
  EXPECT_EQ(abc.vec(), (IL{9, 2, 7}));
  // Position 5 in an array of three needs a new one: the old elements, a fill value in slot 4 and
  // the 5 in slot 5. Callers must use the result, because abc does not change in this case.
  Array<long> longer = Util::arrayReplaceAtWithFill(5L, 5, abc, 0L);
  EXPECT_FALSE(longer.sameArray(abc));
  EXPECT_EQ(longer.vec(), (IL{9, 2, 7, 0, 5}));
  EXPECT_EQ(abc.vec(), (IL{9, 2, 7}));
  // Below position 1 the copy into the new array fails first, then the call.
  for (long pos : {0L, -1L, LONG_MIN}) {
    Array<long> four(std::vector<long>{4});
    auto bad = run([&] { Util::arrayReplaceAtWithFill(1L, pos, four, 0L); });
    EXPECT_FALSE(bad.ok) << pos;
    EXPECT_EQ(bad.out,
              "- Util.arrayCopy failed. Can not fit elements into dest array\n"
              "- Util.arrayReplaceAtWithFill failed\n")
        << pos;
    EXPECT_EQ(four.vec(), IL{4});
  }
  // An empty array fits anywhere: only the call's own message.
  auto empty = run([] { Util::arrayReplaceAtWithFill(1L, 0, Array<long>(), 0L); });
  EXPECT_FALSE(empty.ok);
  EXPECT_EQ(empty.out, "- Util.arrayReplaceAtWithFill failed\n");
}

// Counts at the ends of the Integer range fail cleanly and store nothing.
TEST(UtilValues, ExtremeCountsFailWithoutOverflow) {
  Array<long> src(std::vector<long>{1, 2});
  Array<long> dst(std::vector<long>{8, 9});
  // A negative count is a failure and not treated as zero, down to the smallest long.
  EXPECT_FALSE(succeeds([&] { Util::arrayNCopy(src, dst, LONG_MIN); }));
  EXPECT_FALSE(succeeds([&] { Util::arrayNCopy(src, dst, -2); }));
  EXPECT_EQ(dst.vec(), (IL{8, 9}));
  // The new size would be LONG_MAX + 2, and LONG_MAX + 1 in the next check. Neither fits a long,
  // so the sum has to be tested before it is formed.
  EXPECT_FALSE(succeeds([&] { Util::arrayExpand(LONG_MAX, src, 0L); }));
  EXPECT_FALSE(succeeds([&] { Util::arrayExpand(LONG_MAX - 1, src, 0L); }));
  EXPECT_EQ(src.vec(), (IL{1, 2}));

  const SL abc{"a", "b", "c"};
  // The index is n minus start, and these pairs give one that is negative, too large or not
  // representable. LONG_MIN - LONG_MAX would wrap to 1 and wrongly pick b.
  for (auto [n, start] : std::vector<std::pair<long, long>>{
           {0, LONG_MAX}, {LONG_MAX, LONG_MIN}, {LONG_MIN, 0}, {LONG_MIN, LONG_MAX}, {LONG_MAX, 0}})
    EXPECT_FALSE(succeeds([&] { Util::selectAndRemoveNth(abc, n, start); })) << n << " " << start;
  // Large arguments are fine as long as their difference is a valid index: here it is 2, the last
  // element. Likewise 1 - (-1) is 2 and LONG_MIN - LONG_MIN is 0.
  auto [last, rest] = Util::selectAndRemoveNth(abc, LONG_MAX, LONG_MAX - 2);
  EXPECT_EQ(last, "c");
  EXPECT_EQ(rest, (SL{"a", "b"}));
  EXPECT_EQ(Util::selectAndRemoveNth(abc, 1, -1).first, "c");
  auto [first, others] = Util::selectAndRemoveNth(abc, LONG_MIN, LONG_MIN);
  EXPECT_EQ(first, "a");
  EXPECT_EQ(others, (SL{"b", "c"}));

  // The last argument numbers the first element, so the second would need LONG_MAX + 1. The call
  // fails instead of overflowing.
  EXPECT_FALSE(succeeds([&] { Util::filterList(abc, IL{0}, LONG_MAX); }));
  // The elements are numbered LONG_MAX - 2, LONG_MAX - 1 and LONG_MAX, which just fits, and the
  // third one is dropped.
  EXPECT_EQ(Util::filterList(abc, IL{LONG_MAX}, LONG_MAX - 2), (SL{"a", "b"}));
  // A single element may carry the number LONG_MAX, since no number is needed after it.
  EXPECT_EQ(Util::filterList(SL{"a"}, IL{LONG_MAX}, LONG_MAX), SL{});
  EXPECT_EQ(Util::filterList(SL{}, IL{0}, LONG_MAX), SL{});
}

TEST(UtilValues, BooleansAndChoices) {
  // On an empty list "and" holds and "or" does not, the neutral values of the two operations.
  EXPECT_TRUE(Util::boolAndList({}));
  EXPECT_FALSE(Util::boolOrList({}));
  EXPECT_FALSE(Util::boolAndList({true, false, true}));
  EXPECT_TRUE(Util::boolOrList({false, true}));
  EXPECT_EQ(Util::boolString(true), "true");
  EXPECT_EQ(Util::boolString(false), "false");
  EXPECT_TRUE(Util::boolEqual(false, false));
  // The chosen value fills its own slot of the pair and the other slot stays empty.
  EXPECT_EQ(Util::if_t(true, 1L, 2L), (std::pair<std::optional<long>, std::optional<long>>{1L, std::nullopt}));
  EXPECT_EQ(Util::if_(false, std::string("x"), std::string("y")), "y");
  EXPECT_EQ(Util::if_(true, 1L, 2L), 1);
  EXPECT_TRUE(Util::isEmptyArray(IL{}));
  EXPECT_FALSE(Util::isEmptyArray(IL{1}));
  EXPECT_TRUE(Util::isEmptyArray(Array<long>(std::vector<long>{1})));
  EXPECT_FALSE(succeeds([] { Util::assertListEmpty(IL{1}); }));
  EXPECT_TRUE(Util::isIntGreater(2, 1));
  EXPECT_FALSE(Util::isRealGreater(1.0, 1.0));
  EXPECT_TRUE(Util::equal(SL{"a"}, SL{"a"}));
}

}  // namespace

// ---------------------------------------------------------------------------
// Strings

namespace strings {

TEST(UtilStrings, JoiningAndDelimiting) {
  EXPECT_EQ(Util::stringAppendList({}), "");
  EXPECT_EQ(Util::stringAppendList({"a", "", "bc"}), "abc");
  struct Case {
    SL list;
    std::string delimiter, expected;
  };
  const std::vector<Case> delimited = {{{"a", "b", "c"}, ", ", "a, b, c"}, {{"a"}, ", ", "a"}, {{}, ", ", ""}};
  for (const auto& c : delimited) EXPECT_EQ(Util::stringDelimitList(c.list, c.delimiter), c.expected);
  // Empty elements disappear together with their delimiter, so no doubled comma results.
  EXPECT_EQ(Util::stringDelimitListNonEmptyElts({"a", "", "b"}, ","), "a,b");
  EXPECT_EQ(Util::stringDelimitListNonEmptyElts({"", ""}, ","), "");
}

TEST(UtilStrings, DelimitAndSeparateKeepsThePrintBuffer) {
  PrintBuffer::resetState();
  // Text placed in the shared buffer beforehand shows whether a helper clears or extends it.
  PrintBuffer::append("kept");
  const SL seven{"1", "2", "3", "4", "5", "6", "7"};
  // The first break comes after four elements, one more than the given 3. The delimiter is kept
  // before the break.
  EXPECT_EQ(Util::stringDelimitListAndSeparate(seven, ",", "\n", 3), "1,2,3,4,\n5,6,7");
  // Zero turns the breaks off.
  EXPECT_EQ(Util::stringDelimitListAndSeparate(seven, ",", "\n", 0), "1,2,3,4,5,6,7");
  EXPECT_EQ(Util::stringDelimitListAndSeparate({"a", "b", "c", "d", "e"}, ",", "\n", 2), "a,b,c,\nd,e");
  EXPECT_EQ(Util::stringDelimitListAndSeparate({}, ",", "\n", 2), "");
  // The string version leaves the shared buffer as it found it; stringDelimitListPrintBuf appends
  // to it, and adds nothing for an empty list.
  EXPECT_EQ(PrintBuffer::contents(), "kept");
  Util::stringDelimitListPrintBuf({"x", "y"}, "; ");
  Util::stringDelimitListPrintBuf({}, "; ");
  EXPECT_EQ(PrintBuffer::contents(), "keptx; y");
  PrintBuffer::resetState();
}

TEST(UtilStrings, SplitContainsReplace) {
  struct Case {
    std::string str, ch;
    SL expected;
  };
  // Fields between, before and after delimiters are kept even when empty, and an empty string
  // gives one empty field. A delimiter of two characters matches nothing, so the text comes back
  // whole.
  const std::vector<Case> splits = {{"a.b.c", ".", {"a", "b", "c"}}, {"a..b", ".", {"a", "", "b"}},
                                    {".a", ".", {"", "a"}},          {"a.", ".", {"a", ""}},
                                    {"", ".", {""}},                 {"a.b", "..", {"a.b"}}};
  for (const auto& c : splits) EXPECT_EQ(Util::stringSplitAtChar(c.str, c.ch), c.expected) << c.str;
  EXPECT_TRUE(Util::stringContainsChar("a.b", "."));
  EXPECT_FALSE(Util::stringContainsChar("ab", "."));
  EXPECT_FALSE(Util::stringContainsChar("", "."));
  EXPECT_EQ(Util::stringReplaceChar("a.b.c", ".", "__"), "a__b__c");
  EXPECT_EQ(Util::stringReplaceChar("a.b.c", ".", ""), "abc");
  // A search text of more than one character finds no match, and the string stays unchanged.
  EXPECT_EQ(Util::stringReplaceChar("abab", "ab", "x"), "abab");
}

TEST(UtilStrings, SmallTests) {
  EXPECT_EQ(Util::selectFirstNonEmptyString({"", "", "x", "y"}), "x");
  EXPECT_EQ(Util::selectFirstNonEmptyString({"", ""}), "");
  EXPECT_EQ(Util::selectFirstNonEmptyString({}), "");
  // True means that the first four characters agree, the opposite of the C function of that name,
  // where equality is zero.
  EXPECT_TRUE(Util::strncmp("der(x)", "der(y)", 4));
  EXPECT_FALSE(Util::strncmp("der(x)", "pre(x)", 4));
  // Zero counts as positive here.
  EXPECT_TRUE(Util::intPositive(0));
  EXPECT_FALSE(Util::intPositive(-1));
  EXPECT_TRUE(Util::isEmptyString(""));
  EXPECT_TRUE(Util::isNotEmptyString("a"));
  // The counter is shared by the process and may have moved already, so the test compares two
  // calls in a row and not fixed numbers.
  const long first = std::stol(Util::tickStr());
  EXPECT_EQ(Util::tickStr(), std::to_string(first + 1));
}

TEST(UtilStrings, Escapes) {
  EXPECT_EQ(Util::rawStringToInputString("a\\\"b"), "a\"b");
  EXPECT_EQ(Util::rawStringToInputString("c:\\\\d"), "c:\\d");
  EXPECT_EQ(Util::rawStringToInputString("a\\n"), "a\\n");
  // Two backslashes and a quote become one backslash and a quote. The backslash produced isn't
  // read again together with the quote, which would leave the quote alone.
  EXPECT_EQ(Util::rawStringToInputString("\\\\\""), "\\\"");
  EXPECT_EQ(Util::escapeModelicaStringToCString("a\nb"), "a\\nb");
  // Quotes and carriage returns pass through; of the characters tried here, the newline alone is
  // escaped.
  EXPECT_EQ(Util::escapeModelicaStringToCString("\"q\"\r"), "\"q\"\r");
}

// ---------------------------------------------------------------------------
// Identifiers of generated code

TEST(UtilIdentifiers, NamesToIdentifiersAndBack) {
  // Puts the options in their initial state, on which the expected names below depend.
  OptionsMap::initModule();
  struct Case {
    std::string name;
    bool changeDerCall;
    std::string expected;
  };
  // A name gets a leading $, and special characters become $P for the dot, $lB and $rB for
  // brackets, $c for the comma, $lP and $rP for parentheses. With changeDerCall, der(...) turns
  // into $DER plus the converted argument, and pre(...) keeps its form around it. An empty pre()
  // is converted like a plain name.
  const std::vector<Case> cases = {
      {"a.b[1]", false, "$a$Pb$lB1$rB"}, {"a.b[1,2]", false, "$a$Pb$lB1$c2$rB"}, {"x", false, "$x"},
      {"der(a.b)", true, "$DER$a$Pb"},   {"der(a.b)", false, "$der$lPa$Pb$rP"}, {"der(f(x))", true, "$DER$f$x"},
      {"der()", true, "$DER"},           {"pre(x.y)", true, "pre($x$Py)"},      {"pre()", true, "$pre$lP$rP"},
      {"y", true, "$y"}};
  for (const auto& c : cases) EXPECT_EQ(Util::modelicaStringToCStr(c.name, c.changeDerCall), c.expected) << c.name;
  // The way back is not exact: the special characters return, but the leading $ stays, and $DER is
  // not turned back into der(...).
  EXPECT_EQ(Util::cStrToModelicaString("$a$Pb$lB1$c2$rB"), "$a.b[1,2]");
  EXPECT_EQ(Util::cStrToModelicaString("$DER$x$Py"), "$DER$x.y");
}

TEST(UtilIdentifiers, ManglingSwitchedOff) {
  OptionsMap::initModule();
  OptionsMap::setOption("translateDAEString", false);
  EXPECT_EQ(Util::modelicaStringToCStr("a.b", false), "a.b");
  // Even with the option off, der(...) is still rewritten to $DER; the argument inside keeps its
  // dot.
  EXPECT_EQ(Util::modelicaStringToCStr("der(a.b)", true), "$DERa.b");
  EXPECT_EQ(Util::modelicaStringToCStr("pre(a.b)", true), "pre(a.b)");
  // Restores the option, which other tests share.
  OptionsMap::initModule();
}

// ---------------------------------------------------------------------------
// Paths, arguments, files, commands

class UtilFiles : public testing::Test {
 protected:
  void SetUp() override {
    // Must be read before the change of directory below, as TearDown needs it to return.
    start_ = System::pwd();
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/zub_util_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    // The tests use relative paths, so they have to run inside the new directory.
    ASSERT_EQ(System::cd(root_), 0);
    root_ = System::pwd();  // the form the system gives back
    ASSERT_EQ(system("mkdir -p lib/pkg dir"), 0);
  }
  void TearDown() override {
    // Leaves the directory before it is deleted; otherwise the process would be left in one that
    // no longer exists.
    System::cd(start_);
    std::string rm = "rm -rf '" + root_ + "'";
    (void)system(rm.c_str());
  }
  std::string start_, root_;
};

TEST_F(UtilFiles, AbsoluteDirectoryAndFile) {
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(Util::getAbsoluteDirectoryAndFile("Model.mo"), (P{root_, "Model.mo"}));
  EXPECT_EQ(Util::getAbsoluteDirectoryAndFile("lib/pkg/Model.mo"), (P{root_ + "/lib/pkg", "Model.mo"}));
  // Finding the directory must not move the process: the working directory is the same after the
  // call.
  EXPECT_EQ(System::pwd(), root_);
  EXPECT_EQ(Util::getAbsoluteDirectoryAndFile("./Model.mo"), (P{root_, "Model.mo"}));
  // A trailing slash means a directory without a file, so the name part is empty.
  EXPECT_EQ(Util::getAbsoluteDirectoryAndFile("dir/"), (P{root_ + "/dir", ""}));
  EXPECT_EQ(Util::getAbsoluteDirectoryAndFile(root_ + "/lib/x.mo"), (P{root_ + "/lib", "x.mo"}));
  // A backslash is an ordinary character in the name and does not separate directories.
  EXPECT_EQ(Util::getAbsoluteDirectoryAndFile("a\\b.mo"), (P{root_, "a\\b.mo"}));

  ZubOptions::resetState();
  PrintBuffer::resetState();
  EXPECT_FALSE(succeeds([] { Util::getAbsoluteDirectoryAndFile("missing/Model.mo"); }));
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  ZubOptions::parseArgs({"+d=failtrace"});
  // A file directly under the root directory fails as well, this time with the trace, since the
  // flag is set. The text ends without a newline.
  EXPECT_FALSE(succeeds([] { Util::getAbsoluteDirectoryAndFile("/Model.mo"); }));
  EXPECT_EQ(PrintBuffer::errorContents(), "- Util.getAbsoluteDirectoryAndFile failed");
  EXPECT_EQ(System::pwd(), root_);
  ZubOptions::resetState();
  PrintBuffer::resetState();
}

TEST_F(UtilFiles, WriteFileOrErrorMsg) {
  ErrorQueue::resetState();
  PrintBuffer::resetState();
  Util::writeFileOrErrorMsg("ok.txt", "text");
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  // The directory doesn't exist. The call still returns normally, so a caller learns of the
  // problem only from the error buffer and the message queue.
  Util::writeFileOrErrorMsg("nowhere/f.txt", "text");
  EXPECT_EQ(PrintBuffer::errorContents(), "# Cannot write to file: nowhere/f.txt.");
  // The file service has queued its own message about the file.
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
  EXPECT_NE(ErrorQueue::printMessagesStr().find(": Error writing to file nowhere/f.txt.\n"), std::string::npos);
  PrintBuffer::resetState();
}

TEST(UtilCommands, SystemCallWithErrorMsg) {
  PrintBuffer::resetState();
  // true and false are the shell commands that exit with zero and non-zero. A non-zero exit puts
  // the given text in the error buffer and fails the call.
  EXPECT_TRUE(succeeds([] { Util::systemCallWithErrorMsg("true", "boom"); }));
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  EXPECT_FALSE(succeeds([] { Util::systemCallWithErrorMsg("false", "boom"); }));
  EXPECT_EQ(PrintBuffer::errorContents(), "boom");
  PrintBuffer::resetState();
}

TEST(UtilCommands, FlagValueAndPlatform) {
  struct Case {
    SL args;
    std::string expected;
  };
  // The value is the argument right after the first occurrence of the flag, whatever it looks
  // like, so a repeated -s is returned as a value. A flag at the end or a missing flag gives an
  // empty string.
  const std::vector<Case> cases = {{{"-s", "start.mos", "x.mo"}, "start.mos"},
                                   {{"x.mo", "-s"}, ""},
                                   {{"x.mo"}, ""},
                                   {{"-s", "-s", "a"}, "-s"},
                                   {{}, ""}};
  for (const auto& c : cases) EXPECT_EQ(Util::flagValue("-s", c.args), c.expected);
  EXPECT_EQ(Util::replaceSlashWithPathDelimiter("a/b"), "a/b");
  EXPECT_EQ(Util::linuxDotSlash(), System::os() == "linux" ? "./" : "");
}

}  // namespace strings

namespace scoped {

// The guards give back what they changed however their scope is left,
// innermost first; a push without an item pops nothing.
TEST(UtilScopedValue, RestoresOnReturnAndOnFailure) {
  std::string value = "outer";
  std::vector<int> stack{1};
  try {
    Util::ScopedValue<std::string> a(value, "a");
    Util::ScopedPush<int> pushed(stack, 2);
    {
      Util::ScopedValue<std::string> b(value, "b");
      Util::ScopedPush<int> none(stack, std::nullopt);
      EXPECT_EQ(value, "b");
      EXPECT_EQ(stack, (std::vector<int>{1, 2}));
    }
    // The inner scope restored its own change and no more. Had the push without an item popped
    // one, the 2 would be gone.
    EXPECT_EQ(value, "a");
    EXPECT_EQ(stack, (std::vector<int>{1, 2}));
    // Leaves the block by exception: pushed is destroyed first, then a, and both before the
    // handler runs, so the checks after it see the restored state.
    throw Failure{};
  } catch (const Failure&) {
  }
  EXPECT_EQ(value, "outer");
  EXPECT_EQ(stack, std::vector<int>{1});
}

}  // namespace scoped
