// Replacing expressions inside expressions, replacing slice subscripts, and
// the containment test.
#include <algorithm>
#include <optional>

#include "model/Exp.hpp"
#include "model/Exp/internal.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Exp {

using namespace DAE;

namespace {

// Carries one source and target through a walk: replace tests a node, and descend rebuilds it by
// calling replace on its parts. Both expressions are held by reference and must outlive the
// object.
struct Replacer {
  const DAE::Exp& source;
  const DAE::Exp& target;
  // The failtrace flag, read once for the whole replacement.
  bool trace = ZubOptions::debugFlag("failtrace");

  // Elements in order; the counts are summed by a reduction that does not
  // take an empty list (which sends the record to the fallback: nothing).
  std::optional<std::vector<DAE::Exp>> list(const std::vector<DAE::Exp>& l, long& count) {
    // The caller passes the nothing on, so an array without elements or a call without arguments
    // is kept as it stands with count 0.
    if (l.empty()) {
      Debug::fprintln("failtrace", "- Util.listReduce failed on empty list!");
      return std::nullopt;
    }
    std::vector<DAE::Exp> out;
    out.reserve(l.size());
    for (const auto& e : l) {
      auto [e2, c] = replace(e);
      out.push_back(std::move(e2));
      // The sum goes straight into the caller's counter, which therefore has to start at zero or
      // at a total meant to be added to.
      count += c;
    }
    return out;
  }

  // Returns the new expression and the number of places replaced. Zero means that the expression
  // comes back as it was.
  std::pair<DAE::Exp, long> replace(const DAE::Exp& e) {
    RuntimeOptions::enter("Exp.replaceExp");
    // The whole node is tested before its parts, and the target put in is not searched again.
    // Replacing x by x + 1 in x * 2 therefore ends after one step, with (x + 1) * 2 and count 1.
    // The comparison stands outside the try block, so a Failure from it would go to the caller and
    // not be absorbed at this node.
    if (detail::expEqualWith(e, source, trace)) return {target, 1};
    // A record without a case of its own, or one whose parts cannot be
    // taken, stays as it is.
    try {
      // Nothing from descend and a Failure both lead to the unchanged copy below. Replacements
      // already made in other parts of this node are then dropped together with their counts.
      if (auto r = descend(e)) return std::move(*r);
    } catch (const Failure&) {
    }
    return {e, 0};
  }

  // Rewrites the expression inside a SLICE or INDEX and keeps the kind of the subscript. Other
  // subscripts hold nothing to search here and are copied. Order and length stay the same, and an
  // empty list is allowed.
  std::pair<std::vector<Subscript>, long> subscripts(const std::vector<Subscript>& subs) {
    std::pair<std::vector<Subscript>, long> out{{}, 0};
    out.first.reserve(subs.size());
    for (const auto& s : subs) {
      if (auto sl = s.is<SLICE>()) {
        auto [x, k] = replace(sl->exp);
        out.first.push_back(SLICE{std::move(x)});
        out.second += k;
      } else if (auto ix = s.is<INDEX>()) {
        auto [x, k] = replace(ix->exp);
        out.first.push_back(INDEX{std::move(x)});
        out.second += k;
      } else {
        out.first.push_back(s);
      }
    }
    return out;
  }

  // The reference with the replacement applied inside the subscripts of
  // every part, outermost first; count grows by the replacements made.
  ComponentRef crefSubscripts(const ComponentRef& cref, long& count) {
    // Names and types are kept as pointers into the reference being walked, which must stay alive
    // until the result is built. The subscripts are new values and so are held directly.
    struct Part {
      const std::string* ident;
      const DAE::ExpType* type;
      std::vector<Subscript> subs;
    };
    std::vector<Part> parts;
    const ComponentRef* at = &cref;
    // Walks down to the last part and collects the qualified ones on the way. The last part must
    // be a CREF_IDENT, which is why it is taken after the loop.
    while (const auto* q = at->is<CREF_QUAL>()) {
      auto [subs, k] = subscripts(q->subscripts);
      count += k;
      parts.push_back(Part{&q->ident, &q->type, std::move(subs)});
      at = &q->rest;
    }
    const CREF_IDENT& last = at->as<CREF_IDENT>();
    auto [subs, k] = subscripts(last.subscripts);
    count += k;
    ComponentRef out = CREF_IDENT{last.ident, last.type, std::move(subs)};
    // Rebuilds from the inside out, because each CREF_QUAL takes the finished rest. For
    // a[i].b[j].c the steps give c, then b[j].c, then a[i].b[j].c.
    for (size_t i = parts.size(); i-- > 0;)
      out = CREF_QUAL{*parts[i].ident, *parts[i].type, std::move(parts[i].subs), std::move(out)};
    return out;
  }

  // The record with the replacement applied inside it; nothing for the
  // records that have no case here.
  std::optional<std::pair<DAE::Exp, long>> descend(const DAE::Exp& e) {
    using Result = std::pair<DAE::Exp, long>;
    // Used by the cases that hand it to a helper to add to. The others sum the counts that replace
    // returns.
    long n = 0;
    switch (e.ctor()) {
      case ctorIndex<DAE::Exp, CREF>(): {
        // Only the subscripts of each part are searched: the source matches
        // a whole reference, never the tail of a longer one (a rule for `x`
        // leaves `a.x` alone).
        const CREF& c = e.as<CREF>();
        // Braces evaluate from left to right, so n is read after crefSubscripts has added to it.
        return Result{CREF{crefSubscripts(c.componentRef, n), c.type}, n};
      }
      case ctorIndex<DAE::Exp, BINARY>(): {
        const BINARY& b = e.as<BINARY>();
        // Operators and types are carried over here and in the cases below, and nothing is
        // simplified: replacing x by 2 in x + x gives 2 + 2 with count 2.
        auto [l, k1] = replace(b.left);
        auto [r, k2] = replace(b.right);
        return Result{BINARY{std::move(l), b.op, std::move(r)}, k1 + k2};
      }
      case ctorIndex<DAE::Exp, LBINARY>(): {
        const LBINARY& b = e.as<LBINARY>();
        auto [l, k1] = replace(b.left);
        auto [r, k2] = replace(b.right);
        return Result{LBINARY{std::move(l), b.op, std::move(r)}, k1 + k2};
      }
      case ctorIndex<DAE::Exp, RELATION>(): {
        const RELATION& b = e.as<RELATION>();
        auto [l, k1] = replace(b.left);
        auto [r, k2] = replace(b.right);
        return Result{RELATION{std::move(l), b.op, std::move(r)}, k1 + k2};
      }
      case ctorIndex<DAE::Exp, UNARY>(): {
        const UNARY& u = e.as<UNARY>();
        auto [a, k] = replace(u.operand);
        return Result{UNARY{u.op, std::move(a)}, k};
      }
      case ctorIndex<DAE::Exp, LUNARY>(): {
        const LUNARY& u = e.as<LUNARY>();
        auto [a, k] = replace(u.operand);
        return Result{LUNARY{u.op, std::move(a)}, k};
      }
      case ctorIndex<DAE::Exp, IFEXP>(): {
        const IFEXP& i = e.as<IFEXP>();
        auto [c, k1] = replace(i.condition);
        auto [t, k2] = replace(i.thenBranch);
        auto [f, k3] = replace(i.elseBranch);
        return Result{IFEXP{std::move(c), std::move(t), std::move(f)}, k1 + k2 + k3};
      }
      case ctorIndex<DAE::Exp, CALL>(): {
        const CALL& c = e.as<CALL>();
        // The arguments alone are searched. The path and the other attributes of the call are
        // copied, so a source cannot rename the function.
        auto args = list(c.arguments, n);
        if (!args) return std::nullopt;
        return Result{CALL{c.path, std::move(*args), c.tuple, c.builtin, c.type, c.inlineType}, n};
      }
      case ctorIndex<DAE::Exp, PARTEVALFUNCTION>(): {
        const PARTEVALFUNCTION& c = e.as<PARTEVALFUNCTION>();
        auto args = list(c.arguments, n);
        if (!args) return std::nullopt;
        return Result{PARTEVALFUNCTION{c.path, std::move(*args), c.type}, n};
      }
      case ctorIndex<DAE::Exp, ARRAY>(): {
        const ARRAY& a = e.as<ARRAY>();
        auto elts = list(a.elements, n);
        if (!elts) return std::nullopt;
        return Result{ARRAY{a.type, a.scalar, std::move(*elts)}, n};
      }
      case ctorIndex<DAE::Exp, MATRIX>(): {
        const MATRIX& m = e.as<MATRIX>();
        // Goes through the free function and so builds a fresh Replacer for each entry. Unlike
        // list, it accepts a matrix without rows.
        auto [rows, k] = replaceExpMatrix(m.rows, source, target);
        return Result{MATRIX{m.type, m.rowCount, std::move(rows)}, k};
      }
      case ctorIndex<DAE::Exp, RANGE>(): {
        const RANGE& r = e.as<RANGE>();
        auto [a, k1] = replace(r.start);
        auto [b, k2] = replace(r.stop);
        // A missing step stays missing. The record takes its step before its stop, although the
        // stop is replaced first.
        if (!r.step) return Result{RANGE{r.type, std::move(a), std::nullopt, std::move(b)}, k1 + k2};
        auto [s, k3] = replace(*r.step);
        return Result{RANGE{r.type, std::move(a), std::move(s), std::move(b)}, k1 + k2 + k3};
      }
      case ctorIndex<DAE::Exp, TUPLE>(): {
        auto elts = list(e.as<TUPLE>().elements, n);
        if (!elts) return std::nullopt;
        return Result{TUPLE{std::move(*elts)}, n};
      }
      case ctorIndex<DAE::Exp, CAST>(): {
        const CAST& c = e.as<CAST>();
        auto [a, k] = replace(c.operand);
        return Result{CAST{c.type, std::move(a)}, k};
      }
      case ctorIndex<DAE::Exp, ASUB>(): {
        const ASUB& a = e.as<ASUB>();
        auto [arr, k] = replace(a.array);
        // An ASUB without subscripts is kept whole: the nothing returned below also discards what
        // was replaced in the array.
        auto subs = list(a.subscripts, n);
        if (!subs) return std::nullopt;
        return Result{ASUB{std::move(arr), std::move(*subs)}, k + n};
      }
      case ctorIndex<DAE::Exp, SIZE>(): {
        const SIZE& s = e.as<SIZE>();
        auto [a, k1] = replace(s.array);
        if (!s.dimension) return Result{SIZE{std::move(a), std::nullopt}, k1};
        auto [d, k2] = replace(*s.dimension);
        return Result{SIZE{std::move(a), std::move(d)}, k1 + k2};
      }
      case ctorIndex<DAE::Exp, REDUCTION>(): {
        const REDUCTION& r = e.as<REDUCTION>();
        auto [b, k1] = replace(r.body);
        auto [rg, k2] = replace(r.range);
        // Body and range are both searched, while the path and the iterator are copied.
        return Result{REDUCTION{r.path, std::move(b), r.iterator, std::move(rg)}, k1 + k2};
      }
      case ctorIndex<DAE::Exp, CODE>():
        Debug::fprint("failtrace", "-Exp.replaceExp on CODE not implemented.\n");
        return Result{e, 0};
      // Constants, LIST and CONS have no case, so replace hands them back unchanged unless the
      // node as a whole equals the source.
      default: return std::nullopt;
    }
  }
};

}  // namespace

// The temporary Replacer lives until the full expression ends, which is long enough for the
// references it holds.
std::pair<DAE::Exp, long> replaceExp(const DAE::Exp& e, const DAE::Exp& source, const DAE::Exp& target) {
  return Replacer{source, target}.replace(e);
}

// Applies the pairs one after another, each to the result of the one before. With a to b and then
// b to c, the expression a becomes c with count 2, so the order of the pairs matters.
std::pair<DAE::Exp, long> replaceExpList(const DAE::Exp& e, const std::vector<DAE::Exp>& sources,
                                         const std::vector<DAE::Exp>& targets) {
  std::pair<DAE::Exp, long> acc{e, 0};
  const size_t n = std::min(sources.size(), targets.size());
  for (size_t i = 0; i < n; ++i) {
    auto [e2, k] = replaceExp(acc.first, sources[i], targets[i]);
    acc.first = std::move(e2);
    acc.second += k;
  }
  // Lists of unequal length fail after the common pairs have been applied, and the partial result
  // is not returned.
  if (sources.size() != targets.size()) fail();
  return acc;
}

std::pair<std::optional<DAE::Exp>, long> replaceExpListOpt(const std::optional<DAE::Exp>& e,
                                                           const std::vector<DAE::Exp>& sources,
                                                           const std::vector<DAE::Exp>& targets) {
  // A missing expression returns before the lists are looked at, so unequal lengths do not fail
  // here.
  if (!e) return {std::nullopt, 0};
  auto [e2, k] = replaceExpList(*e, sources, targets);
  return {std::optional<DAE::Exp>(std::move(e2)), k};
}

// Rows are taken first to last and keep their number and lengths. Empty input gives empty output
// with count 0.
std::pair<std::vector<std::vector<MatrixEntry>>, long> replaceExpMatrix(
    const std::vector<std::vector<MatrixEntry>>& rows, const DAE::Exp& source, const DAE::Exp& target) {
  std::pair<std::vector<std::vector<MatrixEntry>>, long> out{{}, 0};
  out.first.reserve(rows.size());
  for (const auto& r : rows) {
    auto [r2, k] = replaceExpMatrix2(r, source, target);
    out.first.push_back(std::move(r2));
    out.second += k;
  }
  return out;
}

std::pair<std::vector<MatrixEntry>, long> replaceExpMatrix2(const std::vector<MatrixEntry>& row,
                                                            const DAE::Exp& source, const DAE::Exp& target) {
  // The rest of a row is replaced before its first entry: from the end.
  std::vector<MatrixEntry> out(row.size(), MatrixEntry{DAE::Exp(), false});
  long n = 0;
  // Filling out beforehand lets the entries be written by position, so the result keeps the order
  // of the row although the work runs backwards.
  for (size_t k = row.size(); k-- > 0;) {
    auto [e, c] = replaceExp(row[k].first, source, target);
    // The flag paired with the entry is copied and not worked out again from the new expression.
    out[k] = MatrixEntry{std::move(e), row[k].second};
    n += c;
  }
  return {std::move(out), n};
}

// The same rewriting as Replacer::subscripts, for callers without a Replacer. Each expression goes
// through replaceExp, and subscripts other than SLICE and INDEX are copied.
std::pair<std::vector<Subscript>, long> replaceExpSubs(const std::vector<Subscript>& subs,
                                                       const DAE::Exp& source, const DAE::Exp& target) {
  std::pair<std::vector<Subscript>, long> out{{}, 0};
  out.first.reserve(subs.size());
  for (const auto& s : subs) {
    if (auto sl = s.is<SLICE>()) {
      auto [x, k] = replaceExp(sl->exp, source, target);
      out.first.push_back(SLICE{std::move(x)});
      out.second += k;
    } else if (auto ix = s.is<INDEX>()) {
      auto [x, k] = replaceExp(ix->exp, source, target);
      out.first.push_back(INDEX{std::move(x)});
      out.second += k;
    } else {
      out.first.push_back(s);
    }
  }
  return out;
}

namespace {

// The index at a known position (from 1) of a slice's index vector written
// out or as an Integer range; none when the slice is of another form. A
// position past its end fails.
std::optional<DAE::Exp> sliceElement(const DAE::Exp& slice, long position) {
  if (const auto* a = slice.is<ARRAY>()) {
    // Positions count from 1, so 0 fails just as one past the end does.
    if (position < 1 || position > static_cast<long>(a->elements.size())) fail();
    return a->elements[static_cast<size_t>(position - 1)];
  }
  if (const auto* r = slice.is<RANGE>()) {
    const auto* start = r->start.is<ICONST>();
    const auto* stop = r->stop.is<ICONST>();
    const ICONST* step = r->step ? r->step->is<ICONST>() : nullptr;
    // Bounds or a step that are no literals give nothing and not a failure, so the caller keeps
    // the position as it was written. This comes before the position is checked.
    if (!start || !stop || (r->step && !step)) return std::nullopt;
    const long by = step ? step->value : 1;
    if (by == 0 || position < 1) fail();
    const long count = (by > 0 ? stop->value - start->value : start->value - stop->value) / (by > 0 ? by : -by) + 1;
    if (position > count) fail();
    // For 5:-1:1 and position 2 this is 5 + (2 - 1) * -1 = 4.
    return DAE::Exp(ICONST{start->value + (position - 1) * by});
  }
  return std::nullopt;
}

}  // namespace

// Puts all of newSubs in the place of the first slice and leaves later slices alone. With
// subscripts 1, 5:-1:1 and new subscript 2, the result is 1, 4.
std::vector<Subscript> replaceSliceSub(const std::vector<Subscript>& subs, const std::vector<Subscript>& newSubs) {
  for (size_t i = 0; i < subs.size(); ++i) {
    const SLICE* slice = subs[i].is<SLICE>();
    if (!slice) continue;
    std::vector<Subscript> out(subs.begin(), subs.begin() + static_cast<long>(i));
    // A known position names the element of the slice that stands there:
    // the k-th element of a[3:-1:1] is a[4 - k].
    std::vector<Subscript> placed = newSubs;
    // Just the first new subscript is translated through the slice, and only when it is a literal
    // index. Any others go in as given. An empty newSubs simply removes the slice.
    if (!placed.empty())
      if (const auto* ix = placed.front().is<INDEX>())
        if (const auto* k = ix->exp.is<ICONST>())
          if (std::optional<DAE::Exp> e = sliceElement(slice->exp, k->value)) placed.front() = INDEX{*e};
    out.insert(out.end(), placed.begin(), placed.end());
    out.insert(out.end(), subs.begin() + static_cast<long>(i) + 1, subs.end());
    return out;
  }
  // Reached when no subscript is a slice, so callers that cannot rule this out go through
  // sliceReplaced.
  fail();
}

namespace {

// replaceSliceSub where the subscripts may hold no slice: nothing then, as
// for a slice whose element cannot be placed.
std::optional<std::vector<Subscript>> sliceReplaced(const std::vector<Subscript>& subs,
                                                    const std::vector<Subscript>& newSubs) {
  bool slice = false;
  for (const Subscript& s : subs) slice = slice || s.is<SLICE>();
  if (!slice) return std::nullopt;
  // The caller cannot tell a failed placement from a list without a slice, and treats both in the
  // same way.
  return tryCall([&] { return replaceSliceSub(subs, newSubs); });
}

}  // namespace

// Looks for a slice from the outermost part inwards and replaces the first that can be placed. If
// there is none, the new subscripts go to the last part.
ComponentRef replaceCrefSliceSub(const ComponentRef& cref, const std::vector<Subscript>& newSubs) {
  RuntimeOptions::enter("Exp.replaceCrefSliceSub");
  try {
    if (auto i = cref.is<CREF_IDENT>()) {
      if (auto s = sliceReplaced(i->subscripts, newSubs))
        return CREF_IDENT{i->ident, i->type, *s};
      const long nd = static_cast<long>(arrayTypeDimensions(i->type).size());
      const long ns = static_cast<long>(i->subscripts.size());
      const long nn = static_cast<long>(newSubs.size());
      // The type has more dimensions than there are subscripts, so one is still free: with two
      // dimensions and one subscript, 2 > 1 holds.
      if (nd > ns) return subscriptCref(cref, newSubs);
      // No dimension is free here, yet the new subscripts are still applied, with a warning. A
      // scalar without subscripts and one new subscript comes this way, as 0 < 1.
      if (nd < nn + ns) {
        Debug::fprint("failtrace",
                      "WARNING - Exp.replaceCref_SliceSub setting subscript last, not containing dimension\n ");
        return subscriptCref(cref, newSubs);
      }
      // Both tests fail just when newSubs is empty and the subscripts match the dimensions in
      // number, so there is nothing to place.
      fail();
    }
    const CREF_QUAL& q = cref.as<CREF_QUAL>();
    if (auto s = sliceReplaced(q.subscripts, newSubs))
      return CREF_QUAL{q.ident, q.type, *s, q.rest};
    // This part stays as it is and the rest is tried. If the rest fails, each enclosing level
    // catches the Failure, writes its own message and fails again.
    return CREF_QUAL{q.ident, q.type, q.subscripts, replaceCrefSliceSub(q.rest, newSubs)};
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "- Exp.replaceCref_SliceSub failed\n ");
  fail();
}

namespace {

bool containsCase(const DAE::Exp& e, const DAE::Exp& x);

// Does not stop at the first hit: a later element that fails makes the whole question fail, even
// after an earlier one matched. Returning early would turn such failures into true.
bool anyContains(const std::vector<DAE::Exp>& l, const DAE::Exp& x) {
  bool found = false;
  for (const auto& e : l)
    if (expContains(e, x)) found = true;
  return found;
}

// A path that is not a single identifier never matches.
bool isIdentPath(const Absyn::Path& p, const char* name) {
  auto id = p.is<Absyn::IDENT>();
  return id && id->name == name;
}

bool containsCall(const CALL& c, const DAE::Exp& x) {
  // The argument of pre is not searched, so pre(x) does not contain x. With two or more arguments
  // pre is treated like an ordinary call below.
  if (isIdentPath(c.path, "pre") && c.arguments.size() <= 1) return false;
  if (isIdentPath(c.path, "der")) {
    if (c.arguments.empty()) return false;
    // A reference is sought inside the argument, so der(x) contains x, in contrast to pre.
    if (x.is<CREF>()) return anyContains(c.arguments, x);
    const CALL* xc = x.is<CALL>();
    // The one search for something other than a reference that can succeed: der(y) is found when
    // both calls have a single reference as argument and the references are equal. Any other
    // search in der that is not for a reference fails and does not give false.
    if (xc && isIdentPath(xc->path, "der") && xc->arguments.size() == 1 && c.arguments.size() == 1) {
      auto r2 = xc->arguments[0].is<CREF>();
      auto r1 = c.arguments[0].is<CREF>();
      if (r1 && r2) return crefEqual(r1->componentRef, r2->componentRef);
    }
    fail();
  }
  // Comes before the test of x, so a call without arguments gives false for whatever is sought and
  // does not fail.
  if (c.arguments.empty()) return false;
  if (!x.is<CREF>()) fail();
  return anyContains(c.arguments, x);
}

// Compares at the leaves and never asks whether e as a whole equals x. A match can come from a
// reference or from der of a reference, so a constant gives false even when x is the same
// constant.
bool containsCase(const DAE::Exp& e, const DAE::Exp& x) {
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, ICONST>():
    case ctorIndex<DAE::Exp, RCONST>():
    case ctorIndex<DAE::Exp, SCONST>():
    case ctorIndex<DAE::Exp, BCONST>(): return false;
    case ctorIndex<DAE::Exp, CREF>(): {
      auto c = x.is<CREF>();
      // The reference is compared whole, and expressions inside its subscripts are not searched
      // for x.
      return c && crefEqual(e.as<CREF>().componentRef, c->componentRef);
    }
    case ctorIndex<DAE::Exp, BINARY>(): {
      const BINARY& b = e.as<BINARY>();
      // Both sides are worked out before they are combined, so a failure on the right is not
      // hidden by a match on the left. The other cases with several parts do the same.
      const bool l = expContains(b.left, x);
      const bool r = expContains(b.right, x);
      return l || r;
    }
    case ctorIndex<DAE::Exp, LBINARY>(): {
      const LBINARY& b = e.as<LBINARY>();
      const bool l = expContains(b.left, x);
      const bool r = expContains(b.right, x);
      return l || r;
    }
    case ctorIndex<DAE::Exp, RELATION>(): {
      const RELATION& b = e.as<RELATION>();
      const bool l = expContains(b.left, x);
      const bool r = expContains(b.right, x);
      return l || r;
    }
    case ctorIndex<DAE::Exp, UNARY>(): return expContains(e.as<UNARY>().operand, x);
    case ctorIndex<DAE::Exp, LUNARY>(): return expContains(e.as<LUNARY>().operand, x);
    case ctorIndex<DAE::Exp, IFEXP>(): {
      const IFEXP& i = e.as<IFEXP>();
      const bool c = expContains(i.condition, x);
      const bool t = expContains(i.thenBranch, x);
      const bool f = expContains(i.elseBranch, x);
      return c || t || f;
    }
    case ctorIndex<DAE::Exp, CAST>(): {
      const CAST& c = e.as<CAST>();
      // Only casts to Real are handled. One to another type fails, whatever its operand is.
      if (!c.type.is<ET_REAL>()) fail();
      if (c.operand.is<ICONST>()) return false;
      return expContains(c.operand, x);
    }
    // The subscripts are not searched, and for a REDUCTION below neither is the range.
    case ctorIndex<DAE::Exp, ASUB>(): return expContains(e.as<ASUB>().array, x);
    case ctorIndex<DAE::Exp, REDUCTION>(): return expContains(e.as<REDUCTION>().body, x);
    case ctorIndex<DAE::Exp, ARRAY>(): return anyContains(e.as<ARRAY>().elements, x);
    case ctorIndex<DAE::Exp, PARTEVALFUNCTION>():
      // Tested before the arguments are looked at, so unlike an ordinary call this fails even with
      // no arguments when x is no reference.
      if (!x.is<CREF>()) fail();
      return anyContains(e.as<PARTEVALFUNCTION>().arguments, x);
    case ctorIndex<DAE::Exp, MATRIX>(): {
      bool found = false;
      for (const auto& row : e.as<MATRIX>().rows)
        for (const auto& entry : row)
          if (expContains(entry.first, x)) found = true;
      return found;
    }
    case ctorIndex<DAE::Exp, CALL>(): return containsCall(e.as<CALL>(), x);
    // RANGE, TUPLE, SIZE, LIST and CONS are among the records that fail here. The caller gets a
    // Failure, which does not mean that x is absent.
    default: fail();
  }
}

}  // namespace

// Asks whether x occurs in e, with three outcomes: true, false or a Failure. The helpers above
// come back here for each part, so a failure deep inside passes through this handler once for each
// enclosing expression.
bool expContains(const DAE::Exp& e, const DAE::Exp& x) {
  RuntimeOptions::enter("Exp.expContains");
  try {
    return containsCase(e, x);
  } catch (const Failure&) {
  }
  // The flag is tested first so that the expression is turned into text only when it will be
  // shown. The innermost failing expression is reported first, then those around it.
  if (ZubOptions::debugFlag("failtrace")) {
    Debug::fprint("failtrace", "-Exp.expContains failed\n");
    Debug::fprint("failtrace", "exp = " + printExpStr(e) + "\n");
  }
  fail();
}

}  // namespace Exp
