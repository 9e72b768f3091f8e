// The generic bottom-up walk over typed expressions (included by
// model/Exp.hpp). The visitor takes one pair (expression, extra value) and
// returns such a pair; the extra value is threaded through the calls in
// visiting order.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "base/RuntimeOptions.hpp"

namespace Exp {

// Declared ahead because the helpers below call it, while its definition at the end reaches them
// through traverseCase.
template <class T, class F>
std::pair<DAE::Exp, T> traverseExp(const DAE::Exp& e, F&& visitor, const T& extra);

// Each element walked in order.
template <class T, class F>
std::pair<std::vector<DAE::Exp>, T> traverseExpList(const std::vector<DAE::Exp>& l, F&& visitor,
                                                    const T& extra) {
  // Starting from extra means that an empty list hands the extra value back unchanged.
  std::pair<std::vector<DAE::Exp>, T> out{{}, extra};
  out.first.reserve(l.size());
  for (const DAE::Exp& e : l) {
    // Each call gets the extra value left by the element before it, so the order of the loop is
    // part of the result. The visitor is passed on as an lvalue because it is used again for the
    // next element.
    auto [e2, x] = traverseExp(e, visitor, out.second);
    out.first.push_back(std::move(e2));
    out.second = std::move(x);
  }
  return out;
}

// NONE gives (NONE, extra) without a visitor call.
template <class T, class F>
std::pair<std::optional<DAE::Exp>, T> traverseExpOpt(const std::optional<DAE::Exp>& e, F&& visitor,
                                                     const T& extra) {
  if (!e) return {std::nullopt, extra};
  auto [e2, x] = traverseExp(*e, visitor, extra);
  return {std::optional<DAE::Exp>(std::move(e2)), std::move(x)};
}

// One matrix row: the expression of each entry walked, its flag kept.
template <class T, class F>
std::pair<std::vector<DAE::MatrixEntry>, T> traverseExpMatrix2(const std::vector<DAE::MatrixEntry>& row,
                                                               F&& visitor, const T& extra) {
  std::pair<std::vector<DAE::MatrixEntry>, T> out{{}, extra};
  out.first.reserve(row.size());
  for (const auto& [e, flag] : row) {
    auto [e2, x] = traverseExp(e, visitor, out.second);
    out.first.emplace_back(std::move(e2), flag);
    out.second = std::move(x);
  }
  return out;
}

// Rows are walked top to bottom, and the extra value left by one row enters the next. Row lengths
// are neither compared nor changed.
template <class T, class F>
std::pair<std::vector<std::vector<DAE::MatrixEntry>>, T> traverseExpMatrix(
    const std::vector<std::vector<DAE::MatrixEntry>>& rows, F&& visitor, const T& extra) {
  std::pair<std::vector<std::vector<DAE::MatrixEntry>>, T> out{{}, extra};
  out.first.reserve(rows.size());
  for (const auto& row : rows) {
    auto [r2, x] = traverseExpMatrix2(row, visitor, out.second);
    out.first.push_back(std::move(r2));
    out.second = std::move(x);
  }
  return out;
}

namespace detail {

// The pair holds its own copies of e and extra, so a visitor that changes its argument cannot
// touch the tree being walked. That matters for the fallback in traverseExp, which needs both as
// they were.
template <class T, class F>
std::pair<DAE::Exp, T> visit(F& visitor, const DAE::Exp& e, const T& extra) {
  return visitor(std::pair<DAE::Exp, T>(e, extra));
}

// The case of e's record; fails when a step fails (the walker then falls
// back to one visitor call on e as given).
template <class T, class F>
std::pair<DAE::Exp, T> traverseCase(const DAE::Exp& e, F& visitor, const T& x) {
  using namespace DAE;
  // Most cases follow one pattern: walk the children in order, rebuild the record from the results
  // with its other fields copied, then visit the rebuilt record. A visitor therefore sees children
  // that are already rewritten, and whatever it returns replaces the whole node. The meta-language
  // cases near the end differ.
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, BINARY>(): {
      const BINARY& b = e.as<BINARY>();
      // With traversingComponentRefFinder and an empty list, a + b yields {a} after the left
      // operand and {b, a} after the right one. The visit of the sum itself leaves that list
      // alone, since it is not a CREF.
      auto [l, x1] = traverseExp(b.left, visitor, x);
      auto [r, x2] = traverseExp(b.right, visitor, x1);
      return visit(visitor, DAE::Exp(BINARY{std::move(l), b.op, std::move(r)}), x2);
    }
    case ctorIndex<DAE::Exp, UNARY>(): {
      const UNARY& u = e.as<UNARY>();
      auto [a, x1] = traverseExp(u.operand, visitor, x);
      return visit(visitor, DAE::Exp(UNARY{u.op, std::move(a)}), x1);
    }
    case ctorIndex<DAE::Exp, LBINARY>(): {
      const LBINARY& b = e.as<LBINARY>();
      auto [l, x1] = traverseExp(b.left, visitor, x);
      auto [r, x2] = traverseExp(b.right, visitor, x1);
      return visit(visitor, DAE::Exp(LBINARY{std::move(l), b.op, std::move(r)}), x2);
    }
    case ctorIndex<DAE::Exp, LUNARY>(): {
      const LUNARY& u = e.as<LUNARY>();
      auto [a, x1] = traverseExp(u.operand, visitor, x);
      return visit(visitor, DAE::Exp(LUNARY{u.op, std::move(a)}), x1);
    }
    case ctorIndex<DAE::Exp, RELATION>(): {
      const RELATION& b = e.as<RELATION>();
      auto [l, x1] = traverseExp(b.left, visitor, x);
      auto [r, x2] = traverseExp(b.right, visitor, x1);
      return visit(visitor, DAE::Exp(RELATION{std::move(l), b.op, std::move(r)}), x2);
    }
    case ctorIndex<DAE::Exp, IFEXP>(): {
      const IFEXP& i = e.as<IFEXP>();
      // Both branches are walked whatever the condition is, so the extra value covers code from
      // each of them.
      auto [c, x1] = traverseExp(i.condition, visitor, x);
      auto [t, x2] = traverseExp(i.thenBranch, visitor, x1);
      auto [f, x3] = traverseExp(i.elseBranch, visitor, x2);
      return visit(visitor, DAE::Exp(IFEXP{std::move(c), std::move(t), std::move(f)}), x3);
    }
    case ctorIndex<DAE::Exp, CALL>(): {
      const CALL& c = e.as<CALL>();
      // Only the arguments are expressions to walk; the path and the call's attributes are copied
      // as they stand.
      auto [args, x1] = traverseExpList(c.arguments, visitor, x);
      return visit(visitor, DAE::Exp(CALL{c.path, std::move(args), c.tuple, c.builtin, c.type, c.inlineType}),
                   x1);
    }
    case ctorIndex<DAE::Exp, PARTEVALFUNCTION>(): {
      const PARTEVALFUNCTION& c = e.as<PARTEVALFUNCTION>();
      auto [args, x1] = traverseExpList(c.arguments, visitor, x);
      return visit(visitor, DAE::Exp(PARTEVALFUNCTION{c.path, std::move(args), c.type}), x1);
    }
    case ctorIndex<DAE::Exp, ARRAY>(): {
      const ARRAY& a = e.as<ARRAY>();
      auto [elts, x1] = traverseExpList(a.elements, visitor, x);
      return visit(visitor, DAE::Exp(ARRAY{a.type, a.scalar, std::move(elts)}), x1);
    }
    case ctorIndex<DAE::Exp, MATRIX>(): {
      const MATRIX& m = e.as<MATRIX>();
      // rowCount is copied, not recomputed. That holds because the walk returns exactly one row
      // for each row given.
      auto [rows, x1] = traverseExpMatrix(m.rows, visitor, x);
      return visit(visitor, DAE::Exp(MATRIX{m.type, m.rowCount, std::move(rows)}), x1);
    }
    case ctorIndex<DAE::Exp, RANGE>(): {
      const RANGE& r = e.as<RANGE>();
      auto [a, x1] = traverseExp(r.start, visitor, x);
      // The step is walked between start and stop. When there is none, the visitor gets no call
      // for it and the rebuilt range has none either.
      if (!r.step) {
        auto [b, x2] = traverseExp(r.stop, visitor, x1);
        return visit(visitor, DAE::Exp(RANGE{r.type, std::move(a), std::nullopt, std::move(b)}), x2);
      }
      auto [s, x2] = traverseExp(*r.step, visitor, x1);
      auto [b, x3] = traverseExp(r.stop, visitor, x2);
      return visit(visitor, DAE::Exp(RANGE{r.type, std::move(a), std::move(s), std::move(b)}), x3);
    }
    case ctorIndex<DAE::Exp, TUPLE>(): {
      auto [elts, x1] = traverseExpList(e.as<TUPLE>().elements, visitor, x);
      return visit(visitor, DAE::Exp(TUPLE{std::move(elts)}), x1);
    }
    case ctorIndex<DAE::Exp, CAST>(): {
      const CAST& c = e.as<CAST>();
      auto [a, x1] = traverseExp(c.operand, visitor, x);
      return visit(visitor, DAE::Exp(CAST{c.type, std::move(a)}), x1);
    }
    case ctorIndex<DAE::Exp, ASUB>(): {
      const ASUB& a = e.as<ASUB>();
      auto [arr, x1] = traverseExp(a.array, visitor, x);
      auto [subs, x2] = traverseExpList(a.subscripts, visitor, x1);
      return visit(visitor, DAE::Exp(ASUB{std::move(arr), std::move(subs)}), x2);
    }
    case ctorIndex<DAE::Exp, SIZE>(): {
      const SIZE& s = e.as<SIZE>();
      auto [a, x1] = traverseExp(s.array, visitor, x);
      if (!s.dimension) return visit(visitor, DAE::Exp(SIZE{std::move(a), std::nullopt}), x1);
      auto [d, x2] = traverseExp(*s.dimension, visitor, x1);
      return visit(visitor, DAE::Exp(SIZE{std::move(a), std::move(d)}), x2);
    }
    case ctorIndex<DAE::Exp, REDUCTION>(): {
      const REDUCTION& r = e.as<REDUCTION>();
      // The body comes before the range, and the iterator is copied without a visit. A visitor
      // that renames references does not rename the iterator along with them.
      auto [b, x1] = traverseExp(r.body, visitor, x);
      auto [rg, x2] = traverseExp(r.range, visitor, x1);
      return visit(visitor, DAE::Exp(REDUCTION{r.path, std::move(b), r.iterator, std::move(rg)}), x2);
    }
    // The Tarsk values: the visitor sees the node as given; LIST and
    // META_TUPLE elements are handed to the visitor itself, not walked.
    case ctorIndex<DAE::Exp, LIST>(): {
      const LIST& l = e.as<LIST>();
      std::pair<std::vector<DAE::Exp>, T> elts{{}, x};
      for (const DAE::Exp& el : l.elements) {
        // A call of visit rather than traverseExp: for an element a + b the visitor gets the sum
        // as a whole and no separate calls for a and b.
        auto [v, x1] = visit(visitor, el, elts.second);
        elts.first.push_back(std::move(v));
        elts.second = std::move(x1);
      }
      // Only the extra value of this call is kept. The returned node is dropped, so a visitor can
      // change the elements of a LIST but cannot replace the LIST itself.
      auto [ignored, x2] = visit(visitor, e, elts.second);
      return {DAE::Exp(LIST{l.type, std::move(elts.first)}), std::move(x2)};
    }
    case ctorIndex<DAE::Exp, META_TUPLE>(): {
      std::pair<std::vector<DAE::Exp>, T> elts{{}, x};
      for (const DAE::Exp& el : e.as<META_TUPLE>().elements) {
        auto [v, x1] = visit(visitor, el, elts.second);
        elts.first.push_back(std::move(v));
        elts.second = std::move(x1);
      }
      auto [ignored, x2] = visit(visitor, e, elts.second);
      return {DAE::Exp(META_TUPLE{std::move(elts.first)}), std::move(x2)};
    }
    case ctorIndex<DAE::Exp, CONS>(): {
      const CONS& c = e.as<CONS>();
      auto [h, x1] = traverseExp(c.head, visitor, x);
      auto [t, x2] = traverseExp(c.tail, visitor, x1);
      // The visitor gets the original e, not a CONS built from the walked head and tail. Its extra
      // value is kept, but the result is put together from h and t.
      auto [v, x3] = visit(visitor, e, x2);
      // The value is not used: the line stands for its check that the visitor answered with a
      // CONS.
      v.template as<CONS>();
      return {DAE::Exp(CONS{c.type, std::move(h), std::move(t)}), std::move(x3)};
    }
    case ctorIndex<DAE::Exp, META_OPTION>(): {
      const META_OPTION& o = e.as<META_OPTION>();
      // An empty option returns as it is, without any visitor call, so a visitor that counts nodes
      // does not count it.
      if (!o.value) return {e, x};
      auto [v, x1] = traverseExp(*o.value, visitor, x);
      auto [ignored, x2] = visit(visitor, e, x1);
      return {DAE::Exp(META_OPTION{std::move(v)}), std::move(x2)};
    }
    default: return visit(visitor, e, x);  // the leaves
  }
}

// ICONST, RCONST, SCONST, BCONST, CREF, CODE, END, VALUEBLOCK, METARECORDCALL:
// the visitor is called once, without a fallback.
inline bool isLeaf(const DAE::Exp& e) {
  using namespace DAE;
  // For these nodes the fallback would repeat the very same call with the same arguments, so
  // traverseExp visits them outside its try block. Expressions held inside a VALUEBLOCK or
  // METARECORDCALL are not walked.
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, ICONST>():
    case ctorIndex<DAE::Exp, RCONST>():
    case ctorIndex<DAE::Exp, SCONST>():
    case ctorIndex<DAE::Exp, BCONST>():
    case ctorIndex<DAE::Exp, CREF>():
    case ctorIndex<DAE::Exp, CODE>():
    case ctorIndex<DAE::Exp, END>():
    case ctorIndex<DAE::Exp, VALUEBLOCK>():
    case ctorIndex<DAE::Exp, METARECORDCALL>(): return true;
    default: return false;
  }
}

}  // namespace detail

// A failure climbs until some enclosing node's fallback call succeeds. If the visitor fails on b
// in a + b, the leaf passes the failure on, the sum drops what was gathered from a, and the
// visitor is called on the untouched sum with the original extra value. Effects a visitor has
// outside its pair are not undone, and it may meet the same expression more than once. If the
// fallback call fails too, the failure goes to the parent node or the caller.
template <class T, class F>
std::pair<DAE::Exp, T> traverseExp(const DAE::Exp& e, F&& visitor, const T& extra) {
  RuntimeOptions::enter("Exp.traverseExp");
  if (detail::isLeaf(e)) return detail::visit(visitor, e, extra);
  try {
    // Only Failure is caught; any other exception leaves the whole walk.
    return detail::traverseCase(e, visitor, extra);
  } catch (const Failure&) {
  }
  // Everything done for this node is discarded: one call on the node as given.
  return detail::visit(visitor, e, extra);
}

// A visitor collecting the distinct references of an expression (newest
// first): a CREF's reference is put in front unless crefEqual finds it.
std::pair<DAE::Exp, std::vector<DAE::ComponentRef>> traversingComponentRefFinder(
    const std::pair<DAE::Exp, std::vector<DAE::ComponentRef>>& in);

}  // namespace Exp
