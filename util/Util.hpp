// General helpers used by every module of the compiler: lists, options,
// tuples, arrays, Booleans, strings, paths, files and the identifier scheme
// of generated code.
//
// Conventions of the list helpers:
// - list positions count from 0, array positions (Array<T>) from 1;
// - higher-order helpers take the list first, then the function, then the
//   extra arguments; the function gets the element first and the extra
//   arguments after it, except where the name ends in r;
// - folds always run from the first element to the last;
// - a helper "fails" by throwing Failure; a few print a fixed line on standard
//   output before they fail, whatever the debug flags.
//
// Functions with several results return a std::pair or std::tuple of them.
// A function argument that "returns two results" returns a std::pair or a
// std::tuple; one of "no result" returns void; a condition returns void and
// signals "false" by failing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/Union.hpp"

namespace Util {

// Texts that stand for characters of variable names in identifiers of
// generated code.
inline const std::string pointStr = "$P";         // "."
inline const std::string leftBraketStr = "$lB";   // "["
inline const std::string rightBraketStr = "$rB";  // "]"
inline const std::string leftParStr = "$lP";      // "("
inline const std::string rightParStr = "$rP";     // ")"
inline const std::string commaStr = "$c";         // ","
// The prefix of the identifier of a derivative.
inline const std::string derivativeNamePrefix = "$DER";

// ---------------------------------------------------------------------------
// Internals the templates below need; defined in util/Util/*.cpp so that this
// header stays free of the runtime services.
namespace detail {
// Writes the text on standard output and flushes it (the `print` primitive).
void print(const std::string& text);
// Appends the text and a new line to the error buffer when "failtrace" is set.
void failtraceln(const std::string& text);
// The two index messages of listSplit.
void printListSplitTooLong();
void printListSplitNegative();
// The message of listSetPos for an index outside the array.
void printListSetPosError(long index, long size);

template <class F, class... A>
using Result = std::decay_t<std::invoke_result_t<F&, A...>>;
}  // namespace detail

// The module initialiser: runs once, then initialises the modules Util uses.
void initModule();

// ===========================================================================
// Basic list construction and access
// ===========================================================================

template <class T>
std::vector<T> listCreate(const T& x) {
  return {x};
}

template <class T>
std::vector<T> listMake2(const T& x, const T& y) {
  return {x, y};
}

// x in front of the list (the list comes first).
template <class T>
std::vector<T> listCons(const std::vector<T>& list, const T& x) {
  std::vector<T> out;
  out.reserve(list.size() + 1);
  out.push_back(x);
  out.insert(out.end(), list.begin(), list.end());
  return out;
}

template <class T>
std::vector<T> listAddElementFirst(const T& x, const std::vector<T>& list) {
  return listCons(list, x);
}

// list ++ {x}.
template <class T>
std::vector<T> listAppendElt(const T& x, const std::vector<T>& list) {
  std::vector<T> out = list;
  out.push_back(x);
  return out;
}

// b ++ a: list append with the arguments swapped.
template <class T>
std::vector<T> listAppendr(const std::vector<T>& a, const std::vector<T>& b) {
  std::vector<T> out = b;
  out.insert(out.end(), a.begin(), a.end());
  return out;
}

template <class T>
std::vector<T> listAppendNoCopy(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  std::vector<T> out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// function(x) :: list; fails when the function fails.
template <class T, class F, class U>
std::vector<U> applyAndCons(const T& x, F&& f, const std::vector<U>& list) {
  U y = f(x);
  return listCons(list, y);
}

// list ++ {function(x)}; fails when the function fails.
template <class T, class F, class U>
std::vector<U> applyAndAppend(const T& x, F&& f, const std::vector<U>& list) {
  U y = f(x);
  return listAppendElt(y, list);
}

// NONE stays NONE (the function is not called); SOME(x) gives SOME(f(x)).
template <class T, class F>
auto applyOption(const std::optional<T>& opt, F&& f) -> std::optional<detail::Result<F, const T&>> {
  if (!opt) return std::nullopt;
  return f(*opt);
}

// n copies of x; a negative n prints a message and gives {}.
template <class T>
std::vector<T> listFill(const T& x, long n) {
  if (n < 0) {
    detail::print("Internal Error, negative value to Util.listFill_tail\n");
    return {};
  }
  return std::vector<T>(static_cast<size_t>(n), x);
}

// {start, start+1, ..., stop}; always holds at least start.
std::vector<long> listIntRange2(long start, long stop);
// {1, 2, ..., n}; {1} for n < 1.
std::vector<long> listIntRange(long n);

template <class T>
std::vector<T> listFlatten(const std::vector<std::vector<T>>& lists) {
  size_t total = 0;
  for (const auto& l : lists) total += l.size();
  std::vector<T> out;
  out.reserve(total);
  for (const auto& l : lists) out.insert(out.end(), l.begin(), l.end());
  return out;
}

template <class T>
T listFirst(const std::vector<T>& list) {
  if (list.empty()) fail();
  return list.front();
}

template <class T>
T list2nd(const std::vector<T>& list) {
  if (list.size() < 2) fail();
  return list[1];
}

template <class T>
T listLast(const std::vector<T>& list) {
  if (list.empty()) fail();
  return list.back();
}

template <class T>
std::vector<T> listRest(const std::vector<T>& list) {
  if (list.empty()) fail();
  return std::vector<T>(list.begin() + 1, list.end());
}

template <class T>
std::vector<T> listFirstOrEmpty(const std::vector<T>& list) {
  if (list.empty()) return {};
  return {list.front()};
}

template <class T>
std::vector<T> listRestOrEmpty(const std::vector<T>& list) {
  if (list.empty()) return {};
  return std::vector<T>(list.begin() + 1, list.end());
}

template <class T>
std::vector<T> listStripFirst(const std::vector<T>& list) {
  return listRestOrEmpty(list);
}

template <class T>
std::vector<T> listStripLast(const std::vector<T>& list) {
  if (list.empty()) return {};
  return std::vector<T>(list.begin(), list.end() - 1);
}

template <class T>
bool isListNotEmpty(const std::vector<T>& list) {
  return !list.empty();
}

// The list of lists with l appended to its last inner list; {} gives {l}.
template <class T>
std::vector<std::vector<T>> listListAppendLast(const std::vector<std::vector<T>>& lists,
                                               const std::vector<T>& l) {
  if (lists.empty()) return {l};
  std::vector<std::vector<T>> out = lists;
  out.back().insert(out.back().end(), l.begin(), l.end());
  return out;
}

// ===========================================================================
// List mapping family: one call per element, first to last; a failing call
// fails the whole map (effects of earlier calls stay).
// ===========================================================================

namespace detail {
template <class T, class G>
auto mapWith(const std::vector<T>& list, G&& g) {
  using R = Result<G, const T&>;
  std::vector<R> out;
  out.reserve(list.size());
  for (const T& e : list) out.push_back(g(e));
  return out;
}

template <class T, class G>
auto map2With(const std::vector<T>& list, G&& g) {
  using R = Result<G, const T&>;
  using A = std::decay_t<std::tuple_element_t<0, R>>;
  using B = std::decay_t<std::tuple_element_t<1, R>>;
  std::pair<std::vector<A>, std::vector<B>> out;
  out.first.reserve(list.size());
  out.second.reserve(list.size());
  for (const T& e : list) {
    R r = g(e);
    out.first.push_back(std::get<0>(std::move(r)));
    out.second.push_back(std::get<1>(std::move(r)));
  }
  return out;
}

template <class T, class G>
auto map3With(const std::vector<T>& list, G&& g) {
  using R = Result<G, const T&>;
  using A = std::decay_t<std::tuple_element_t<0, R>>;
  using B = std::decay_t<std::tuple_element_t<1, R>>;
  using C = std::decay_t<std::tuple_element_t<2, R>>;
  std::tuple<std::vector<A>, std::vector<B>, std::vector<C>> out;
  for (const T& e : list) {
    R r = g(e);
    std::get<0>(out).push_back(std::get<0>(r));
    std::get<1>(out).push_back(std::get<1>(r));
    std::get<2>(out).push_back(std::get<2>(r));
  }
  return out;
}
}  // namespace detail

// {f(e) for e}.
template <class T, class F>
auto listMap(const std::vector<T>& list, F&& f) {
  return detail::mapWith(list, f);
}

// f(e) for each e, for its effect only.
template <class T, class F>
void listMap0(const std::vector<T>& list, F&& f) {
  for (const T& e : list) f(e);
}

// f(e, x) for each e, for its effect only (the function comes last).
template <class T, class X, class F>
void listMap01(const std::vector<T>& list, const X& x, F&& f) {
  for (const T& e : list) f(e, x);
}

template <class T, class F, class X>
auto listMap1(const std::vector<T>& list, F&& f, const X& x) {
  return detail::mapWith(list, [&](const T& e) { return f(e, x); });
}

// f(x, e): the extra argument before the element.
template <class T, class F, class X>
auto listMap1r(const std::vector<T>& list, F&& f, const X& x) {
  return detail::mapWith(list, [&](const T& e) { return f(x, e); });
}

template <class T, class F, class X, class Y>
auto listMap2(const std::vector<T>& list, F&& f, const X& x, const Y& y) {
  return detail::mapWith(list, [&](const T& e) { return f(e, x, y); });
}

// f(x, y, e).
template <class T, class F, class X, class Y>
auto listMap2r(const std::vector<T>& list, F&& f, const X& x, const Y& y) {
  return detail::mapWith(list, [&](const T& e) { return f(x, y, e); });
}

template <class T, class F, class X1, class X2, class X3>
auto listMap3(const std::vector<T>& list, F&& f, const X1& x1, const X2& x2, const X3& x3) {
  return detail::mapWith(list, [&](const T& e) { return f(e, x1, x2, x3); });
}

template <class T, class F, class X1, class X2, class X3, class X4>
auto listMap4(const std::vector<T>& list, F&& f, const X1& x1, const X2& x2, const X3& x3,
              const X4& x4) {
  return detail::mapWith(list, [&](const T& e) { return f(e, x1, x2, x3, x4); });
}

template <class T, class F, class X1, class X2, class X3, class X4, class X5>
auto listMap5(const std::vector<T>& list, F&& f, const X1& x1, const X2& x2, const X3& x3,
              const X4& x4, const X5& x5) {
  return detail::mapWith(list, [&](const T& e) { return f(e, x1, x2, x3, x4, x5); });
}

template <class T, class F, class X1, class X2, class X3, class X4, class X5, class X6>
auto listMap6(const std::vector<T>& list, F&& f, const X1& x1, const X2& x2, const X3& x3,
              const X4& x4, const X5& x5, const X6& x6) {
  return detail::mapWith(list, [&](const T& e) { return f(e, x1, x2, x3, x4, x5, x6); });
}

template <class T, class F, class X1, class X2, class X3, class X4, class X5, class X6,
          class X7>
auto listMap7(const std::vector<T>& list, F&& f, const X1& x1, const X2& x2, const X3& x3,
              const X4& x4, const X5& x5, const X6& x6, const X7& x7) {
  return detail::mapWith(list, [&](const T& e) { return f(e, x1, x2, x3, x4, x5, x6, x7); });
}

template <class T, class F, class X1, class X2, class X3, class X4, class X5, class X6,
          class X7, class X8>
auto listMap8(const std::vector<T>& list, F&& f, const X1& x1, const X2& x2, const X3& x3,
              const X4& x4, const X5& x5, const X6& x6, const X7& x7, const X8& x8) {
  return detail::mapWith(list,
                         [&](const T& e) { return f(e, x1, x2, x3, x4, x5, x6, x7, x8); });
}

// f returns two results: two lists.
template <class T, class F>
auto listMap_2(const std::vector<T>& list, F&& f) {
  return detail::map2With(list, f);
}

template <class T, class F, class X>
auto listMap12(const std::vector<T>& list, F&& f, const X& x) {
  return detail::map2With(list, [&](const T& e) { return f(e, x); });
}

template <class T, class F, class X>
auto listMap1_2(const std::vector<T>& list, F&& f, const X& x) {
  return listMap12(list, f, x);
}

template <class T, class F, class X>
auto listMap1_3(const std::vector<T>& list, F&& f, const X& x) {
  return detail::map3With(list, [&](const T& e) { return f(e, x); });
}

template <class T, class F, class X, class Y>
auto listMap22(const std::vector<T>& list, F&& f, const X& x, const Y& y) {
  return detail::map2With(list, [&](const T& e) { return f(e, x, y); });
}

template <class T, class F, class X1, class X2, class X3>
auto listMap32(const std::vector<T>& list, F&& f, const X1& x1, const X2& x2, const X3& x3) {
  return detail::map2With(list, [&](const T& e) { return f(e, x1, x2, x3); });
}

template <class T, class F, class X1, class X2, class X3, class X4>
auto listMap42(const std::vector<T>& list, F&& f, const X1& x1, const X2& x2, const X3& x3,
               const X4& x4) {
  return detail::map2With(list, [&](const T& e) { return f(e, x1, x2, x3, x4); });
}

template <class T, class F>
auto listListMap(const std::vector<std::vector<T>>& lists, F&& f) {
  return detail::mapWith(lists, [&](const std::vector<T>& l) { return listMap(l, f); });
}

template <class T, class F, class X>
auto listListMap1(const std::vector<std::vector<T>>& lists, F&& f, const X& x) {
  return detail::mapWith(lists, [&](const std::vector<T>& l) { return listMap1(l, f, x); });
}

template <class T, class F, class X, class Y>
auto listListMap2(const std::vector<std::vector<T>>& lists, F&& f, const X& x, const Y& y) {
  return detail::mapWith(lists, [&](const std::vector<T>& l) { return listMap2(l, f, x, y); });
}

// Every inner list reversed, and the outer list too.
template <class T>
std::vector<std::vector<T>> listListReverse(const std::vector<std::vector<T>>& lists) {
  std::vector<std::vector<T>> out(lists.rbegin(), lists.rend());
  for (auto& l : out) l = std::vector<T>(l.rbegin(), l.rend());
  return out;
}

// ===========================================================================
// Threading, folding and reduction
// ===========================================================================

// {a1, b1, a2, b2, ...}; fails when the lengths differ.
template <class T>
std::vector<T> listThread(const std::vector<T>& l1, const std::vector<T>& l2) {
  if (l1.size() != l2.size()) fail();
  std::vector<T> out;
  out.reserve(2 * l1.size());
  for (size_t i = 0; i < l1.size(); ++i) {
    out.push_back(l1[i]);
    out.push_back(l2[i]);
  }
  return out;
}

template <class T>
std::vector<T> listThread3(const std::vector<T>& l1, const std::vector<T>& l2,
                           const std::vector<T>& l3) {
  if (l1.size() != l2.size() || l1.size() != l3.size()) fail();
  std::vector<T> out;
  out.reserve(3 * l1.size());
  for (size_t i = 0; i < l1.size(); ++i) {
    out.push_back(l1[i]);
    out.push_back(l2[i]);
    out.push_back(l3[i]);
  }
  return out;
}

template <class A, class B>
std::vector<std::pair<A, B>> listThreadTuple(const std::vector<A>& l1, const std::vector<B>& l2) {
  if (l1.size() != l2.size()) fail();
  std::vector<std::pair<A, B>> out;
  out.reserve(l1.size());
  for (size_t i = 0; i < l1.size(); ++i) out.emplace_back(l1[i], l2[i]);
  return out;
}

template <class A, class B, class C>
std::vector<std::tuple<A, B, C>> listThread3Tuple(const std::vector<A>& l1,
                                                  const std::vector<B>& l2,
                                                  const std::vector<C>& l3) {
  if (l1.size() != l2.size() || l1.size() != l3.size()) fail();
  std::vector<std::tuple<A, B, C>> out;
  out.reserve(l1.size());
  for (size_t i = 0; i < l1.size(); ++i) out.emplace_back(l1[i], l2[i], l3[i]);
  return out;
}

// {f(a1, b1), f(a2, b2), ...}: f runs on every common position, first to
// last, before a difference in length makes the call fail.
template <class A, class B, class F>
auto listThreadMap(const std::vector<A>& l1, const std::vector<B>& l2, F&& f) {
  using R = detail::Result<F, const A&, const B&>;
  std::vector<R> out;
  size_t n = l1.size() < l2.size() ? l1.size() : l2.size();
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.push_back(f(l1[i], l2[i]));
  if (l1.size() != l2.size()) fail();
  return out;
}

// f(ai, bi, ci) returns two results: the lists of the first and of the second.
template <class A, class B, class C, class F>
auto listThreadMap32(const std::vector<A>& l1, const std::vector<B>& l2, const std::vector<C>& l3,
                     F&& f) {
  using R = detail::Result<F, const A&, const B&, const C&>;
  using X = std::decay_t<std::tuple_element_t<0, R>>;
  using Y = std::decay_t<std::tuple_element_t<1, R>>;
  std::pair<std::vector<X>, std::vector<Y>> out;
  size_t n = l1.size();
  if (l2.size() < n) n = l2.size();
  if (l3.size() < n) n = l3.size();
  for (size_t i = 0; i < n; ++i) {
    R r = f(l1[i], l2[i], l3[i]);
    out.first.push_back(std::get<0>(r));
    out.second.push_back(std::get<1>(r));
  }
  if (l1.size() != l2.size() || l1.size() != l3.size()) fail();
  return out;
}

template <class A, class B>
std::vector<std::vector<std::pair<A, B>>> listListThreadTuple(
    const std::vector<std::vector<A>>& ll1, const std::vector<std::vector<B>>& ll2) {
  if (ll1.size() != ll2.size()) fail();
  std::vector<std::vector<std::pair<A, B>>> out;
  out.reserve(ll1.size());
  for (size_t i = 0; i < ll1.size(); ++i) out.push_back(listThreadTuple(ll1[i], ll2[i]));
  return out;
}

template <class A, class B, class F>
auto listListThreadMap(const std::vector<std::vector<A>>& ll1,
                       const std::vector<std::vector<B>>& ll2, F&& f) {
  using R = decltype(listThreadMap(ll1[0], ll2[0], f));
  std::vector<R> out;
  size_t n = ll1.size() < ll2.size() ? ll1.size() : ll2.size();
  for (size_t i = 0; i < n; ++i) out.push_back(listThreadMap(ll1[i], ll2[i], f));
  if (ll1.size() != ll2.size()) fail();
  return out;
}

// acc := f(e, acc), first element to last.
template <class T, class F, class A>
A listFold(const std::vector<T>& list, F&& f, A start) {
  for (const T& e : list) start = f(e, std::move(start));
  return start;
}

// acc := f(acc, e): the accumulated value first (not a fold from the right).
template <class T, class F, class A>
A listFoldR(const std::vector<T>& list, F&& f, A start) {
  for (const T& e : list) start = f(std::move(start), e);
  return start;
}

// acc := f(acc, x, e).
template <class T, class F, class A, class X>
A listFold_2(const std::vector<T>& list, F&& f, A start, const X& x) {
  for (const T& e : list) start = f(std::move(start), x, e);
  return start;
}

// acc := f(acc, e, x).
template <class T, class F, class A, class X>
A listFold_2r(const std::vector<T>& list, F&& f, A start, const X& x) {
  for (const T& e : list) start = f(std::move(start), e, x);
  return start;
}

// acc := f(acc, e, x, y).
template <class T, class F, class A, class X, class Y>
A listFold_3(const std::vector<T>& list, F&& f, A start, const X& x, const Y& y) {
  for (const T& e : list) start = f(std::move(start), e, x, y);
  return start;
}

// acc := f(e, g, acc): g is handed to f unchanged.
template <class T, class F, class G, class A>
A listApplyAndFold(const std::vector<T>& list, F&& f, const G& g, A start) {
  for (const T& e : list) start = f(e, g, std::move(start));
  return start;
}

// acc := f(acc, e).
template <class T, class F, class A>
A listReduce_tail(const std::vector<T>& list, F&& f, A start) {
  for (const T& e : list) start = f(std::move(start), e);
  return start;
}

// Maps the list while a value is carried along: f receives the pair (e, x)
// and returns a pair (or 2-tuple) (e', x'). Returns the new elements and the
// last carried value.
template <class T, class F, class X>
auto listFoldMap(const std::vector<T>& list, F&& f, X x) {
  using R = detail::Result<F, std::pair<T, X>>;
  using E = std::decay_t<std::tuple_element_t<0, R>>;
  std::vector<E> out;
  out.reserve(list.size());
  for (const T& e : list) {
    R r = f(std::pair<T, X>(e, x));
    out.push_back(std::get<0>(std::move(r)));
    x = std::get<1>(std::move(r));
  }
  return std::pair<std::vector<E>, X>(std::move(out), std::move(x));
}

// listFoldMap over every inner list, the carried value passing from one inner
// list to the next.
template <class T, class F, class X>
auto listlistFoldMap(const std::vector<std::vector<T>>& lists, F&& f, X x) {
  using E = typename decltype(listFoldMap(lists[0], f, x))::first_type;
  std::vector<E> out;
  out.reserve(lists.size());
  for (const auto& l : lists) {
    auto r = listFoldMap(l, f, std::move(x));
    out.push_back(std::move(r.first));
    x = std::move(r.second);
  }
  return std::pair<std::vector<E>, X>(std::move(out), std::move(x));
}

namespace detail {
template <class V, class T, class F, class X>
V listlistFuncFrom(V v, const std::vector<std::vector<T>>& lists, size_t pos, F& f, const X& x) {
  // Non-empty inner lists are folded in directly: retrying f on the same
  // value and list after the remainder failed would repeat the same work.
  while (pos < lists.size() && !lists[pos].empty()) {
    v = f(std::move(v), lists[pos], x);
    ++pos;
  }
  if (pos == lists.size()) return v;
  // An empty inner list is skipped; when the remainder then fails, f is run
  // with the empty list and the remainder is tried again with its result.
  try {
    return listlistFuncFrom(v, lists, pos + 1, f, x);
  } catch (const Failure&) {
  }
  V w = f(std::move(v), lists[pos], x);
  return listlistFuncFrom(std::move(w), lists, pos + 1, f, x);
}
}  // namespace detail

// The value after f(v, l, x) has been applied for each non-empty inner list
// l in order.
template <class V, class T, class F, class X>
V listlistFunc(V v, const std::vector<std::vector<T>>& lists, F&& f, const X& x) {
  return detail::listlistFuncFrom(std::move(v), lists, 0, f, x);
}

// {e} gives e; otherwise f(...f(f(e1, e2), e3)..., en). Fails on {} (with a
// "failtrace" report) or when f fails.
template <class T, class F>
T listReduce(const std::vector<T>& list, F&& f) {
  if (list.empty()) {
    detail::failtraceln("- Util.listReduce failed on empty list!");
    fail();
  }
  T acc = list.front();
  for (size_t i = 1; i < list.size(); ++i) acc = f(std::move(acc), list[i]);
  return acc;
}

// ===========================================================================
// Sorting, positions, replacement and transposition
// ===========================================================================

// The first n elements and the rest. Fails, printing an index message, when
// n < 0 or n > length.
template <class T>
std::pair<std::vector<T>, std::vector<T>> listSplit(const std::vector<T>& list, long n) {
  if (n == 0) return {{}, list};
  if (static_cast<long>(list.size()) < n) {
    detail::printListSplitTooLong();
    fail();
  }
  if (n < 0) {
    detail::printListSplitNegative();
    fail();
  }
  return {std::vector<T>(list.begin(), list.begin() + n), std::vector<T>(list.begin() + n, list.end())};
}

// (the list after its first n elements, accumulated ++ the first n elements).
// When the list runs out first, or n < 0, "- Util.listSplit2 failed\n" is
// printed once for every level of the walk (length + 1 times) and the call
// fails.
template <class T>
std::pair<std::vector<T>, std::vector<T>> listSplit2(const std::vector<T>& list,
                                                     const std::vector<T>& accumulated, long n) {
  if (n < 0 || static_cast<long>(list.size()) < n) {
    for (size_t i = 0; i <= list.size(); ++i) detail::print("- Util.listSplit2 failed\n");
    fail();
  }
  std::vector<T> acc = accumulated;
  acc.insert(acc.end(), list.begin(), list.begin() + n);
  return {std::vector<T>(list.begin() + n, list.end()), std::move(acc)};
}

// Merges two lists sorted under greater; calls greater(head of l2, head of
// l1) and takes the head of l1 when that is true.
template <class T, class G>
std::vector<T> merge(const std::vector<T>& l1, const std::vector<T>& l2, G&& greater) {
  std::vector<T> out;
  out.reserve(l1.size() + l2.size());
  size_t i = 0, j = 0;
  while (i < l1.size() && j < l2.size()) {
    if (greater(l2[j], l1[i]))
      out.push_back(l1[i++]);
    else
      out.push_back(l2[j++]);
  }
  out.insert(out.end(), l1.begin() + i, l1.end());
  out.insert(out.end(), l2.begin() + j, l2.end());
  return out;
}

namespace detail {
template <class T, class G>
std::vector<T> sortRange(const T* first, size_t n, G& greater) {
  if (n == 0) return {};
  if (n == 1) return {*first};
  size_t half = n / 2;
  std::vector<T> a = sortRange(first, half, greater);
  std::vector<T> b = sortRange(first + half, n - half, greater);
  return Util::merge(a, b, greater);
}
}  // namespace detail

// Merge sort, ascending under greater (true when its first argument is
// greater). Not stable: of two elements for which neither is greater, the one
// from the second half comes first.
template <class T, class G>
std::vector<T> sort(const std::vector<T>& list, G&& greater) {
  return detail::sortRange(list.data(), list.size(), greater);
}

// start plus the 0-based position of the first element equal to x.
template <class T>
long listPos(const T& x, const std::vector<T>& list, long start) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == x) return start + static_cast<long>(i);
  fail();
}

template <class T>
long listPosition(const T& x, const std::vector<T>& list) {
  return listPos(x, list, 0);
}

// The element at position n replaced by x; fails for a bad position.
template <class T>
std::vector<T> listReplaceAt(const T& x, long n, const std::vector<T>& list) {
  if (n < 0 || n >= static_cast<long>(list.size())) fail();
  std::vector<T> out = list;
  out[static_cast<size_t>(n)] = x;
  return out;
}

// The element at position n replaced by x, the list first extended with fill
// values when it is too short. A negative n prints a message and fails.
template <class T>
std::vector<T> listReplaceAtWithFill(const T& x, long n, const std::vector<T>& list, const T& fill) {
  if (n < 0) {
    detail::print("- Util.listReplaceAtWithFill failed row: " + std::to_string(n) + "\n");
    fail();
  }
  std::vector<T> out = list;
  if (n < static_cast<long>(out.size())) {
    out[static_cast<size_t>(n)] = x;
  } else {
    out.resize(static_cast<size_t>(n), fill);
    out.push_back(x);
  }
  return out;
}

// The element at position n replaced by all the new elements, in order.
template <class T>
std::vector<T> listReplaceAtWithList(const std::vector<T>& newElts, long n,
                                     const std::vector<T>& list) {
  if (n == 0 && !list.empty()) {
    std::vector<T> out = newElts;
    out.insert(out.end(), list.begin() + 1, list.end());
    return out;
  }
  auto [before, ignored] = listSplit(list, n);
  auto [ignored2, after] = listSplit(list, n + 1);
  std::vector<T> out = std::move(before);
  out.insert(out.end(), newElts.begin(), newElts.end());
  out.insert(out.end(), after.begin(), after.end());
  return out;
}

// The columns of a list of rows; fails when the rows differ in length. A list
// of empty rows, and the empty list of rows, give {}.
template <class T>
std::vector<std::vector<T>> listlistTranspose(const std::vector<std::vector<T>>& rows) {
  if (rows.empty()) return {};
  size_t m = rows.front().size();
  for (const auto& r : rows)
    if (r.size() != m) fail();
  std::vector<std::vector<T>> cols(m);
  for (size_t i = 0; i < m; ++i) {
    cols[i].reserve(rows.size());
    for (const auto& r : rows) cols[i].push_back(r[i]);
  }
  return cols;
}

// Index combinations: each list in turn extends every tuple collected so far
// by each of its elements (tuples in order, then elements in order); with no
// tuples yet, each element starts a one-element tuple. {} gives {}.
template <class T>
std::vector<std::vector<T>> listProduct(const std::vector<std::vector<T>>& lists,
                                        const std::vector<std::vector<T>>& tuples) {
  if (lists.empty()) return {};
  std::vector<std::vector<T>> acc = tuples;
  for (const auto& l : lists) {
    std::vector<std::vector<T>> next;
    if (acc.empty()) {
      for (const T& a : l) next.push_back({a});
    } else {
      for (const auto& t : acc)
        for (const T& a : l) {
          std::vector<T> u = t;
          u.push_back(a);
          next.push_back(std::move(u));
        }
    }
    acc = std::move(next);
  }
  return acc;
}

// ===========================================================================
// Search, filtering, selection and deletion
// ===========================================================================

template <class T>
bool listContains(const T& x, const std::vector<T>& list) {
  for (const T& e : list)
    if (e == x) return true;
  return false;
}

template <class T>
bool listNotContains(const T& x, const std::vector<T>& list) {
  return !listContains(x, list);
}

// True when compare(x, e) holds for some element; a failing compare counts as
// not equal.
template <class X, class T, class C>
bool listContainsWithCompareFunc(const X& x, const std::vector<T>& list, C&& compare) {
  for (const T& e : list) {
    try {
      if (compare(x, e)) return true;
    } catch (const Failure&) {
    }
  }
  return false;
}

// The list's own first element equal to x.
template <class T>
T listGetMember(const T& x, const std::vector<T>& list) {
  for (const T& e : list)
    if (e == x) return e;
  fail();
}

// The first element e with compare(x, e) true; a failing compare fails the call.
template <class X, class T, class C>
T listGetMemberOnTrue(const X& x, const std::vector<T>& list, C&& compare) {
  for (const T& e : list)
    if (compare(x, e)) return e;
  fail();
}

// The position of the first element e with compare(e, x) true. At the end of
// the list, or when compare fails, it prints its failure lines and fails.
template <class T, class X, class C>
long listFindWithCompareFunc(const std::vector<T>& list, const X& x, C&& compare) {
  size_t k = 0;
  for (; k < list.size(); ++k) {
    bool hit;
    try {
      hit = compare(list[k], x);
    } catch (const Failure&) {
      for (size_t i = 0; i <= k; ++i) detail::print(" generic-failure in listFindWithCompareFunc\n");
      throw;
    }
    if (hit) return static_cast<long>(k);
  }
  detail::print("listFindWithCompareFunc failed - end of list\n");
  for (size_t i = 0; i <= k; ++i) detail::print(" generic-failure in listFindWithCompareFunc\n");
  fail();
}

// Pairwise structural equality; with equalLength false a list equals every
// list it is a prefix of (and every prefix of it).
template <class T>
bool isListEqual(const std::vector<T>& l1, const std::vector<T>& l2, bool equalLength) {
  size_t n = l1.size() < l2.size() ? l1.size() : l2.size();
  for (size_t i = 0; i < n; ++i)
    if (!(l1[i] == l2[i])) return false;
  if (l1.size() == l2.size()) return true;
  return !equalLength;
}

template <class A, class B, class C>
bool isListEqualWithCompareFunc(const std::vector<A>& l1, const std::vector<B>& l2, C&& compare) {
  size_t n = l1.size() < l2.size() ? l1.size() : l2.size();
  for (size_t i = 0; i < n; ++i) {
    try {
      if (!compare(l1[i], l2[i])) return false;
    } catch (const Failure&) {
      return false;
    }
  }
  return l1.size() == l2.size();
}

// The elements e for which condition(e) succeeds.
template <class T, class C>
std::vector<T> listFilter(const std::vector<T>& list, C&& condition) {
  std::vector<T> out;
  for (const T& e : list) {
    try {
      condition(e);
      out.push_back(e);
    } catch (const Failure&) {
    }
  }
  return out;
}

// The elements e for which condition(e, x) succeeds (function before x).
template <class T, class C, class X>
std::vector<T> listFilter1(const std::vector<T>& list, C&& condition, const X& x) {
  std::vector<T> out;
  for (const T& e : list) {
    try {
      condition(e, x);
      out.push_back(e);
    } catch (const Failure&) {
    }
  }
  return out;
}

namespace detail {
template <class T, class P>
std::vector<T> selectWith(const std::vector<T>& list, P&& p) {
  std::vector<T> out;
  for (const T& e : list)
    if (p(e)) out.push_back(e);
  return out;
}
}  // namespace detail

template <class T, class P>
std::vector<T> listFilterBoolean(const std::vector<T>& list, P&& predicate) {
  return detail::selectWith(list, predicate);
}

template <class T, class P>
std::vector<T> listSelect(const std::vector<T>& list, P&& predicate) {
  return detail::selectWith(list, predicate);
}

// predicate(e, x) (the extra argument comes before the function).
template <class T, class X, class P>
std::vector<T> listSelect1(const std::vector<T>& list, const X& x, P&& predicate) {
  return detail::selectWith(list, [&](const T& e) { return predicate(e, x); });
}

// predicate(x, e).
template <class T, class X, class P>
std::vector<T> listSelect1R(const std::vector<T>& list, const X& x, P&& predicate) {
  return detail::selectWith(list, [&](const T& e) { return predicate(x, e); });
}

template <class T, class X, class Y, class P>
std::vector<T> listSelect2(const std::vector<T>& list, const X& x, const Y& y, P&& predicate) {
  return detail::selectWith(list, [&](const T& e) { return predicate(e, x, y); });
}

// The elements e for which predicate(x, e) is false.
template <class X, class T, class P>
std::vector<T> listRemoveOnTrue(const X& x, const std::vector<T>& list, P&& predicate) {
  return detail::selectWith(list, [&](const T& e) { return !predicate(x, e); });
}

// The list without the elements whose number (the first counting as start)
// is matched by the position list; only the first remaining position is ever
// compared.
template <class T>
std::vector<T> filterList(const std::vector<T>& list, const std::vector<long>& positions, long start) {
  // Every element needs a number: a list whose last number is past the
  // Integer range fails.
  long last = 0;
  if (!list.empty() && __builtin_add_overflow(start, static_cast<long>(list.size() - 1), &last)) fail();
  std::vector<T> out;
  size_t p = 0;
  for (size_t k = 0; k < list.size(); ++k) {
    const long i = start + static_cast<long>(k);  // checked above: no overflow
    if (p < positions.size() && positions[p] == i)
      ++p;
    else
      out.push_back(list[k]);
  }
  return out;
}

namespace detail {
// Without the element at position p (the caller has checked p).
template <class T>
std::vector<T> listDeleteAt(const std::vector<T>& list, size_t p) {
  std::vector<T> out;
  out.reserve(list.size() - 1);
  out.insert(out.end(), list.begin(), list.begin() + static_cast<long>(p));
  out.insert(out.end(), list.begin() + static_cast<long>(p) + 1, list.end());
  return out;
}

template <class T>
std::optional<size_t> findEqual(const T& x, const std::vector<T>& list) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == x) return i;
  return std::nullopt;
}
}  // namespace detail

// Without the first element equal to x; the list itself when there is none.
template <class T>
std::vector<T> listDeleteMember(const std::vector<T>& list, const T& x) {
  auto p = detail::findEqual(x, list);
  if (!p) return list;
  return detail::listDeleteAt(list, *p);
}

// Without the first element equal to x; fails when there is none.
template <class T>
std::vector<T> listDeleteMemberF(const std::vector<T>& list, const T& x) {
  auto p = detail::findEqual(x, list);
  if (!p) fail();
  return detail::listDeleteAt(list, *p);
}

// Without the first element structurally equal to the first element e with
// compare(x, e) true; the list itself when there is none or compare fails.
template <class T, class X, class C>
std::vector<T> listDeleteMemberOnTrue(const std::vector<T>& list, const X& x, C&& compare) {
  try {
    T e = listGetMemberOnTrue(x, list, compare);
    return detail::listDeleteAt(list, *detail::findEqual(e, list));
  } catch (const Failure&) {
    return list;
  }
}

// Without the element at position n; fails for n >= length, and for a negative
// n (printing the listSplit message) except that ({}, -1) gives {}.
template <class T>
std::vector<T> listRemoveNth(const std::vector<T>& list, long n) {
  long len = static_cast<long>(list.size());
  if (n == len - 1) return listStripLast(list);
  if (n < len - 1) {
    auto [before, ignored] = listSplit(list, n);
    auto [ignored2, after] = listSplit(list, n + 1);
    std::vector<T> out = std::move(before);
    out.insert(out.end(), after.begin(), after.end());
    return out;
  }
  fail();
}

// The element numbered n (the first counting as start) and the list without it.
template <class T>
std::pair<T, std::vector<T>> selectAndRemoveNth(const std::vector<T>& list, long n, long start) {
  if (n < start) fail();
  // The element's offset: exact in unsigned arithmetic, even between the
  // ends of the Integer range.
  const unsigned long offset = static_cast<unsigned long>(n) - static_cast<unsigned long>(start);
  if (offset >= list.size()) fail();
  return {list[offset], detail::listDeleteAt(list, offset)};
}

// Without the elements at the given positions (any order; positions at or
// past the end are ignored).
template <class T>
std::vector<T> listDeletePositions(const std::vector<T>& list, const std::vector<long>& positions) {
  if (positions.empty()) return list;
  std::vector<long> left = positions;
  std::vector<T> out;
  long i = 0;
  for (const T& e : list) {
    auto p = left.empty() ? std::nullopt : detail::findEqual(i, left);
    if (p)
      left.erase(left.begin() + static_cast<long>(*p));
    else
      out.push_back(e);
    ++i;
  }
  return out;
}

// The list without its leading run of elements equal to n.
std::vector<long> removeMatchesFirst(const std::vector<long>& list, long n);

// Without the elements at the given ascending positions (repeats allowed);
// fails for a position at or past the end or out of order.
template <class T>
std::vector<T> listDeletePositionsSorted(const std::vector<T>& list,
                                         const std::vector<long>& positions) {
  std::vector<T> out;
  std::vector<long> pos = positions;
  size_t k = 0;
  long i = 0;
  for (; k < list.size() && !pos.empty(); ++k, ++i) {
    if (pos.front() == i)
      pos = removeMatchesFirst(std::vector<long>(pos.begin() + 1, pos.end()), i);
    else
      out.push_back(list[k]);
  }
  if (!pos.empty()) fail();
  out.insert(out.end(), list.begin() + static_cast<long>(k), list.end());
  return out;
}

// ===========================================================================
// Set operations and splitting
// ===========================================================================

// The list itself when x is in it; else x :: list.
template <class T>
std::vector<T> listUnionElt(const T& x, const std::vector<T>& list) {
  if (listContains(x, list)) return list;
  return listCons(list, x);
}

// The list itself when compare(x, e) holds for an element e (a failing
// compare counts as no match); else x :: list.
template <class T, class C>
std::vector<T> listUnionEltOnTrue(const T& x, const std::vector<T>& list, C&& compare) {
  try {
    listGetMemberOnTrue(x, list, compare);
    return list;
  } catch (const Failure&) {
    return listCons(list, x);
  }
}

namespace detail {
// Lists built by putting elements in front are kept back to front here
// (push_back puts in front), so each step is cheap.
template <class T>
bool reversedContains(const std::vector<T>& rev, const T& x) {
  for (const T& e : rev)
    if (e == x) return true;
  return false;
}
}  // namespace detail

// The elements of l1 not yet present are put in front of l2 one by one; then
// a pass from the end keeps only the last occurrence of repeated values. So
// listUnion({a, b}, {c}) = {b, a, c} and listUnion({}, {a, b, a}) = {b, a}.
template <class T>
std::vector<T> listUnion(const std::vector<T>& l1, const std::vector<T>& l2) {
  std::vector<T> rev(l2.rbegin(), l2.rend());
  for (const T& e : l1)
    if (!detail::reversedContains(rev, e)) rev.push_back(e);
  // rev now holds the accumulated list back to front; rebuild it from its end.
  std::vector<T> outRev;
  for (const T& h : rev)
    if (!detail::reversedContains(outRev, h)) outRev.push_back(h);
  return std::vector<T>(outRev.rbegin(), outRev.rend());
}

// The elements of l1 not matched under compare(new, present) are put in front
// of l2 one by one; repeats already in l2 stay.
template <class T, class C>
std::vector<T> listUnionOnTrue(const std::vector<T>& l1, const std::vector<T>& l2, C&& compare) {
  std::vector<T> rev(l2.rbegin(), l2.rend());
  for (const T& e : l1) {
    bool found = false;
    try {
      for (size_t i = rev.size(); i-- > 0;)
        if (compare(e, rev[i])) {
          found = true;
          break;
        }
    } catch (const Failure&) {
      found = false;
    }
    if (!found) rev.push_back(e);
  }
  return std::vector<T>(rev.rbegin(), rev.rend());
}

template <class T>
std::vector<T> listListUnion(const std::vector<std::vector<T>>& lists) {
  if (lists.empty()) return {};
  std::vector<T> acc = lists.front();
  for (size_t i = 1; i < lists.size(); ++i) acc = listUnion(acc, lists[i]);
  return acc;
}

template <class T, class C>
std::vector<T> listListUnionOnTrue(const std::vector<std::vector<T>>& lists, C&& compare) {
  if (lists.empty()) return {};
  std::vector<T> acc = lists.front();
  for (size_t i = 1; i < lists.size(); ++i) acc = listUnionOnTrue(acc, lists[i], compare);
  return acc;
}

// The elements e1 of l1 (in order, with repeats) for which compare(e1, e2)
// holds for some e2 of l2; a failing compare drops e1.
template <class A, class B, class C>
std::vector<A> listIntersectionOnTrue(const std::vector<A>& l1, const std::vector<B>& l2,
                                      C&& compare) {
  std::vector<A> out;
  for (const A& e1 : l1) {
    try {
      listGetMemberOnTrue(e1, l2, compare);
      out.push_back(e1);
    } catch (const Failure&) {
    }
  }
  return out;
}

// l1 with, for each element of l2 in turn, the first equal element removed.
template <class T>
std::vector<T> listSetDifference(const std::vector<T>& l1, const std::vector<T>& l2) {
  std::vector<T> acc = l1;
  for (const T& e2 : l2) acc = listDeleteMember(acc, e2);
  return acc;
}

// l1 with, for each e2 of l2, the first e1 with compare(e2, e1) true removed.
template <class T, class C>
std::vector<T> listSetDifferenceOnTrue(const std::vector<T>& l1, const std::vector<T>& l2,
                                       C&& compare) {
  std::vector<T> acc = l1;
  for (const T& e2 : l2) acc = listDeleteMemberOnTrue(acc, e2, compare);
  return acc;
}

template <class T, class C>
bool listSetEqualOnTrue(const std::vector<T>& l1, const std::vector<T>& l2, C&& compare) {
  auto i = listIntersectionOnTrue(l1, l2, compare);
  return i.size() == l1.size() && i.size() == l2.size();
}

// Stores value at each listed 1-based index in list order; an index outside
// the array prints a message and fails (earlier stores stay).
template <class T>
Array<T> listSetPos(const std::vector<long>& indices, const Array<T>& array, const T& value) {
  for (long i : indices) {
    if (i < 1 || i > static_cast<long>(array.size())) {
      detail::printListSetPosError(i, static_cast<long>(array.size()));
      fail();
    }
    array.set(i, value);
  }
  return array;
}

// The positions p >= i (up to the shorter vector) where m1 or m2 holds true.
std::vector<long> listUnionIntVec(const Array<bool>& m1, const Array<bool>& m2, long i);
// ... where both hold true.
std::vector<long> listIntersectionIntVec(const Array<bool>& m1, const Array<bool>& m2, long i);
// ... where the two hold different values.
std::vector<long> listSetDifferenceIntVec(const Array<bool>& m1, const Array<bool>& m2, long i);
// Sets of integers 1..n, ascending and without repeats.
std::vector<long> listUnionIntN(const std::vector<long>& l1, const std::vector<long>& l2, long n);
std::vector<long> listIntersectionIntN(const std::vector<long>& l1, const std::vector<long>& l2,
                                       long n);
std::vector<long> listSetDifferenceIntN(const std::vector<long>& l1, const std::vector<long>& l2,
                                        long n);

// The list cut into consecutive parts of the given size (at least 1); fails
// with the listSplit2 message when the length is not a multiple of it.
template <class T>
std::vector<std::vector<T>> listSplitEqualParts2(const std::vector<T>& list, long size) {
  std::vector<std::vector<T>> out;
  if (list.empty()) return out;
  if (size == 0) fail();  // would never make progress
  std::vector<T> rest = list;
  while (!rest.empty()) {
    auto [r, part] = listSplit2(rest, std::vector<T>{}, size);
    out.push_back(std::move(part));
    rest = std::move(r);
  }
  return out;
}

// The list cut into k parts of equal length; k = 0 gives {}.
template <class T>
std::vector<std::vector<T>> listSplitEqualParts(const std::vector<T>& list, long k) {
  if (k == 0) return {};
  long len = static_cast<long>(list.size());
  if (len % k != 0) {
    detail::print(" split list into non integersize not possible(call to listSplitEqualParts)\n");
    fail();
  }
  return listSplitEqualParts2(list, len / k);
}

namespace detail {
template <class T, class P>
std::pair<std::vector<T>, std::vector<T>> splitWith(const std::vector<T>& list, P&& p) {
  std::pair<std::vector<T>, std::vector<T>> out;
  for (const T& e : list) {
    if (p(e))
      out.first.push_back(e);
    else
      out.second.push_back(e);
  }
  return out;
}
}  // namespace detail

// (elements with predicate(e) true, those with it false), each in order.
template <class T, class P>
std::pair<std::vector<T>, std::vector<T>> listSplitOnTrue(const std::vector<T>& list, P&& predicate) {
  return detail::splitWith(list, predicate);
}

template <class T, class P, class X>
std::pair<std::vector<T>, std::vector<T>> listSplitOnTrue1(const std::vector<T>& list, P&& predicate,
                                                           const X& x) {
  return detail::splitWith(list, [&](const T& e) { return predicate(e, x); });
}

template <class T, class P, class X, class Y>
std::pair<std::vector<T>, std::vector<T>> listSplitOnTrue2(const std::vector<T>& list, P&& predicate,
                                                           const X& x, const Y& y) {
  return detail::splitWith(list, [&](const T& e) { return predicate(e, x, y); });
}

// ===========================================================================
// Options, tuples, arrays and Booleans
// ===========================================================================

template <class T>
std::optional<T> makeOption(const T& x) {
  return x;
}

template <class T>
T getOption(const std::optional<T>& opt) {
  if (!opt) fail();
  return *opt;
}

template <class T>
T getOption(std::optional<T>&& opt) {
  if (!opt) fail();
  return std::move(*opt);
}

template <class T>
T flattenOption(const std::optional<T>& opt, const T& dflt) {
  return opt ? *opt : dflt;
}

template <class T>
std::vector<T> genericOption(const std::optional<T>& opt) {
  if (!opt) return {};
  return {*opt};
}

template <class T>
std::vector<T> optionToList(const std::optional<T>& opt) {
  return genericOption(opt);
}

std::string stringOption(const std::optional<std::string>& opt);

// NONE for {}, SOME(x) for {x}; fails for longer lists.
template <class T>
std::optional<T> makeOptIfNonEmptyList(const std::vector<T>& list) {
  if (list.empty()) return std::nullopt;
  if (list.size() > 1) fail();
  return list.front();
}

// start times every i of an element SOME(i), in list order; fails when the
// product overflows, as intMul does.
long mulListIntegerOpt(const std::vector<std::optional<long>>& list, long start);

template <class A, class B>
std::pair<A, B> makeTuple2(const A& a, const B& b) {
  return {a, b};
}

// The pairs of the elements at the same positions; lists of different length
// print " failure in makeTuple \n" once per level walked and fail.
template <class A, class B>
std::vector<std::pair<A, B>> makeTuple(const std::vector<A>& l1, const std::vector<B>& l2) {
  if (l1.size() != l2.size()) {
    size_t n = l1.size() < l2.size() ? l1.size() : l2.size();
    for (size_t i = 0; i <= n; ++i) detail::print(" failure in makeTuple \n");
    fail();
  }
  std::vector<std::pair<A, B>> out;
  out.reserve(l1.size());
  for (size_t i = 0; i < l1.size(); ++i) out.emplace_back(l1[i], l2[i]);
  return out;
}

template <class A, class B>
std::pair<std::vector<A>, std::vector<B>> splitTuple2List(const std::vector<std::pair<A, B>>& list) {
  std::pair<std::vector<A>, std::vector<B>> out;
  out.first.reserve(list.size());
  out.second.reserve(list.size());
  for (const auto& p : list) {
    out.first.push_back(p.first);
    out.second.push_back(p.second);
  }
  return out;
}

template <class P>
auto tuple21(const P& p) {
  return std::get<0>(p);
}
template <class P>
auto tuple22(const P& p) {
  return std::get<1>(p);
}
template <class P>
auto tuple31(const P& p) {
  return std::get<0>(p);
}
template <class P>
auto tuple32(const P& p) {
  return std::get<1>(p);
}
template <class P>
auto tuple33(const P& p) {
  return std::get<2>(p);
}

// Stores source[i+1] at destination[i+1] for i = i, i-1, ..., 0 (from the last
// position down); nothing is stored when position i+1 is outside either array.
template <class T>
Array<T> arrayCopy2(const Array<T>& source, const Array<T>& destination, long i) {
  if (i < -1 || i + 1 > static_cast<long>(source.size()) ||
      i + 1 > static_cast<long>(destination.size()))
    fail();
  for (long k = i; k >= 0; --k) destination.set(k + 1, source.get(k + 1));
  return destination;
}

namespace detail {
void printArrayCopyError();
void printArrayReplaceAtWithFillError();
}  // namespace detail

// The destination with its first length(source) positions overwritten; a
// shorter destination prints a message and fails, storing nothing.
template <class T>
Array<T> arrayCopy(const Array<T>& source, const Array<T>& destination) {
  if (source.size() > destination.size()) {
    detail::printArrayCopyError();
    fail();
  }
  return arrayCopy2(source, destination, static_cast<long>(source.size()) - 1);
}

// The destination with positions 1..n holding the source's first n elements.
template <class T>
Array<T> arrayNCopy(const Array<T>& source, const Array<T>& destination, long n) {
  if (n < 0) fail();  // also keeps n - 1 from overflowing
  return arrayCopy2(source, destination, n - 1);
}

// A new array: the elements of a, then those of b.
template <class T>
Array<T> arrayAppend(const Array<T>& a, const Array<T>& b) {
  std::vector<T> v = a.vec();
  v.insert(v.end(), b.vec().begin(), b.vec().end());
  return Array<T>(std::move(v));
}

// A new array: the elements, then n copies of fill (the count comes first).
// A negative n prints the arrayCopy message and fails.
template <class T>
Array<T> arrayExpand(long n, const Array<T>& array, const T& fill) {
  if (n < 0) {
    detail::printArrayCopyError();
    fail();
  }
  // A size no array can have fails as any impossible request does.
  if (static_cast<unsigned long>(n) > std::vector<T>().max_size() - array.size()) fail();
  const size_t size = array.size() + static_cast<size_t>(n);
  Array<T> grown(size, fill);
  return arrayCopy(array, grown);
}

// x at 1-based position pos: in place when pos is within the array, otherwise
// in a new array of exactly pos slots whose added slots hold fill. A position
// below 1 prints a message and fails; before it comes the copy's message when
// the elements cannot fit into the pos slots that the growing road creates.
template <class T>
Array<T> arrayReplaceAtWithFill(const T& x, long pos, const Array<T>& array, const T& fill) {
  if (pos < 1) {
    if (array.size() > 0) detail::printArrayCopyError();
    detail::printArrayReplaceAtWithFillError();
    fail();
  }
  if (pos <= static_cast<long>(array.size())) {
    array.set(pos, x);
    return array;
  }
  Array<T> grown(static_cast<size_t>(pos), fill);
  arrayCopy(array, grown);
  grown.set(pos, x);
  return grown;
}

// False for a non-empty list, true for the empty list and for any other value.
template <class T>
bool isEmptyArray(const std::vector<T>& list) {
  return list.empty();
}
template <class T>
bool isEmptyArray(const T&) {
  return true;
}

bool boolEqual(bool a, bool b);
bool boolAndList(const std::vector<bool>& list);
bool boolOrList(const std::vector<bool>& list);
std::string boolString(bool b);

template <class T>
void assertListEmpty(const std::vector<T>& list) {
  if (!list.empty()) fail();
}

template <class T>
bool equal(const T& a, const T& b) {
  return a == b;
}

template <class T>
bool isEqual(const T& a, const T& b) {
  return a == b;
}

bool isIntGreater(long a, long b);
bool isRealGreater(double a, double b);

// x when b is true, y otherwise; both are computed by the caller.
template <class T>
T if_(bool b, T x, T y) {
  return b ? std::move(x) : std::move(y);
}
std::string if_(bool b, const std::string& x, const std::string& y);

template <class T>
std::pair<std::optional<T>, std::optional<T>> if_t(bool b, const T& x, const T& y) {
  if (b) return {x, std::nullopt};
  return {std::nullopt, y};
}

// ===========================================================================
// String helpers
// ===========================================================================

// The concatenation in list order.
std::string stringAppendList(const std::vector<std::string>& list);
// The strings with the delimiter between each two neighbours.
std::string stringDelimitList(const std::vector<std::string>& list, const std::string& delimiter);
// stringDelimitList of the non-empty elements.
std::string stringDelimitListNonEmptyElts(const std::vector<std::string>& list,
                                          const std::string& delimiter);
// Joined by the separator, with the second separator after the separators
// that follow the elements with the indices n, 2n, ... (never for n = 0). The
// print buffer holds the same text before and after the call.
std::string stringDelimitListAndSeparate(const std::vector<std::string>& list,
                                         const std::string& separator,
                                         const std::string& separator2, long n);
// Appends stringDelimitList(list, delimiter) to the print buffer.
void stringDelimitListPrintBuf(const std::vector<std::string>& list, const std::string& delimiter);
// The pieces between occurrences of the one-character string ch; always one
// more piece than occurrences.
std::vector<std::string> stringSplitAtChar(const std::string& str, const std::string& ch);
bool stringContainsChar(const std::string& str, const std::string& ch);
// Every occurrence of the one-character string ch replaced by replacement.
std::string stringReplaceChar(const std::string& str, const std::string& ch,
                              const std::string& replacement);
bool isEmptyString(const std::string& s);
bool isNotEmptyString(const std::string& s);
std::string selectFirstNonEmptyString(const std::vector<std::string>& list);
// True when the first n bytes agree.
bool strncmp(const std::string& a, const std::string& b, long n);
// True for n >= 0.
bool intPositive(long n);
// The decimal text of the next value of the shared tick counter.
std::string tickStr();
// Every line feed replaced by backslash and n.
std::string escapeModelicaStringToCString(const std::string& s);
// Backslash-quote becomes quote, then two backslashes become one.
std::string rawStringToInputString(const std::string& s);

// ===========================================================================
// Path, argument, file and command helpers
// ===========================================================================

// (the absolute directory of the file, the bare file name). Fails when the
// directory part cannot be entered.
std::pair<std::string, std::string> getAbsoluteDirectoryAndFile(const std::string& filename);
std::string replaceSlashWithPathDelimiter(const std::string& str);
// "./" on linux, "" elsewhere.
std::string linuxDotSlash();
// The argument after the first occurrence of the flag; "" when there is none.
std::string flagValue(const std::string& flag, const std::vector<std::string>& arguments);
// Runs the command; a status other than 0 appends the error text to the error
// buffer and fails.
void systemCallWithErrorMsg(const std::string& command, const std::string& errorText);
// Writes the file; when that fails, appends a note to the error buffer.
void writeFileOrErrorMsg(const std::string& filename, const std::string& text);

// ===========================================================================
// Variable names as identifiers of generated code
// ===========================================================================

// The six pairs (character, replacement text): "." "$P", "[" "$lB", "]" "$rB",
// "(" "$lP", ")" "$rP", "," "$c", the texts taken from the equation-system
// module's constants.
const std::vector<std::pair<std::string, std::string>>& identifierReplacements();

// The identifier of a variable name; changeDerCall handles der( and pre( names.
std::string modelicaStringToCStr(const std::string& name, bool changeDerCall);
std::string modelicaStringToCStr1(const std::string& name,
                                  const std::vector<std::pair<std::string, std::string>>& table);
std::string modelicaStringToCStr2(const std::string& name);
// Undoes the character replacements (not the leading "$" nor "$DER").
std::string cStrToModelicaString(const std::string& identifier);
std::string cStrToModelicaString1(const std::string& identifier,
                                  const std::vector<std::pair<std::string, std::string>>& table);

}  // namespace Util
