// Operations on subscripts and subscript lists.
#include "model/Exp.hpp"
#include "base/RuntimeOptions.hpp"

namespace Exp {

using namespace DAE;

// {2, 3} becomes the subscripts [2, 3]; subscriptsInt is the way back.
std::vector<Subscript> intSubscripts(const std::vector<long>& ints) {
  std::vector<Subscript> out;
  out.reserve(ints.size());
  for (long i : ints) out.push_back(INDEX{ICONST{i}});
  return out;
}

std::vector<long> subscriptsInt(const std::vector<Subscript>& subs) {
  std::vector<long> out;
  out.reserve(subs.size());
  // Each subscript must be an INDEX holding an ICONST; a WHOLEDIM, a SLICE or a computed index
  // does not meet this precondition.
  for (const auto& s : subs) out.push_back(s.as<INDEX>().exp.as<ICONST>().value);
  return out;
}

DAE::Exp subscriptExp(const Subscript& sub) { return sub.as<INDEX>().exp; }

bool crefIsFirstArrayElt(const ComponentRef& cref) {
  auto subs = tryCall([&] { return crefLastSubs(cref); });
  // A reference whose subscripts cannot be had, or that has none, is not an element: x[1,1] gives
  // true, x[1,2], x[:] and plain x give false.
  if (!subs || subs->empty()) return false;
  for (const auto& s : *subs) {
    auto i = s.is<INDEX>();
    if (!i || !isOne(i->exp)) return false;
  }
  return true;
}

// A known size becomes an index of that value and an unknown one a whole dimension, so {3, none}
// gives [3, :].
std::vector<Subscript> arrayDimensionsToSubscripts(const std::vector<std::optional<long>>& dims) {
  std::vector<Subscript> out;
  out.reserve(dims.size());
  for (const auto& d : dims) {
    if (d)
      out.push_back(INDEX{ICONST{*d}});
    else
      out.push_back(WHOLEDIM{});
  }
  return out;
}

// With subscript i, x[j] becomes x[i,j]: the old last subscripts are taken off and put back behind
// the new one. The expression must be a CREF, and its type is carried over unchanged.
DAE::Exp prependSubscriptExp(const DAE::Exp& e, const Subscript& sub) {
  const CREF& c = e.as<CREF>();
  std::vector<Subscript> subs{sub};
  std::vector<Subscript> old = crefLastSubs(c.componentRef);
  subs.insert(subs.end(), old.begin(), old.end());
  return CREF{subscriptCref(crefStripLastSubs(c.componentRef), subs), c.type};
}

// The index i fills an open last subscript or else adds one: with i = 4, [2, :] and [2] both
// become [2, 4]. A last slice {5,7,9} with i = 2 is replaced by the simplified form of {5,7,9}[2].
std::vector<Subscript> subscriptsAppend(const std::vector<Subscript>& subs, long i) {
  if (subs.empty()) return {INDEX{ICONST{i}}};
  std::vector<Subscript> out(subs.begin(), subs.end() - 1);
  const Subscript& last = subs.back();
  if (last.is<WHOLEDIM>()) {
    out.push_back(INDEX{ICONST{i}});
  } else if (auto s = last.is<SLICE>()) {
    out.push_back(INDEX{simplify1(ASUB{s->exp, {ICONST{i}}})});
  } else {
    out.push_back(last);
    out.push_back(INDEX{ICONST{i}});
  }
  return out;
}

// Only the last identifier counts, so for a[:].b[1] the whole dimension on a is not seen.
bool containWholeDim(const ComponentRef& cref) {
  const ComponentRef* c = &cref;
  while (auto q = c->is<CREF_QUAL>()) c = &q->rest;
  auto i = c->is<CREF_IDENT>();
  return i && containWholeDim2(i->subscripts, i->type);
}

bool containWholeDim2(const std::vector<Subscript>& subs, const ExpType& type) {
  ExpType t = type;
  for (const auto& s : subs) {
    const ET_ARRAY* a = t.is<ET_ARRAY>();
    if (!a) continue;
    if (s.is<WHOLEDIM>()) return true;
    if (auto sl = s.is<SLICE>(); sl && containWholeDim3(sl->exp, a->dimensions)) return true;
    std::vector<std::optional<long>> rest;
    if (!a->dimensions.empty()) rest.assign(a->dimensions.begin() + 1, a->dimensions.end());
    // Dropping the leading dimension lines the next subscript up with its own dimension. A type
    // that is not an array never changes here, so its subscripts all pass and the result is false.
    t = ET_ARRAY{a->elementType, std::move(rest)};
  }
  return false;
}

// Compares the number of elements with the first known size only: three elements against {none, 3}
// give true, and dimensions without a known size give false.
bool containWholeDim3(const DAE::Exp& e, const std::vector<std::optional<long>>& dims) {
  auto a = e.is<ARRAY>();
  if (!a) return false;
  for (const auto& d : dims)
    if (d) return static_cast<long>(a->elements.size()) == *d;
  return false;
}

bool subscriptContain(const std::vector<Subscript>& s1, const std::vector<Subscript>& s2) {
  for (size_t k = 0; k < s1.size(); ++k) {
    // s1 may be shorter but not longer than s2: [1] is contained in [1, 2], not the reverse, and
    // an empty s1 is contained in anything.
    if (k >= s2.size()) return false;
    if (s2[k].is<WHOLEDIM>()) continue;
    if (auto i = s1[k].is<INDEX>()) {
      if (auto ic = i->exp.is<ICONST>()) {
        if (auto sl = s2[k].is<SLICE>()) {
          if (auto arr = sl->exp.is<ARRAY>(); arr && subscriptContain2(ic->value, arr->elements)) continue;
        }
      }
    }
    // Reached by whatever the slice lookup did not settle: 3 within {1,3,5} has already moved on,
    // while other pairs must be equal.
    if (!subscriptEqual({s1[k]}, {s2[k]})) return false;
  }
  return true;
}

bool subscriptContain2(long i, const std::vector<DAE::Exp>& elements) {
  RuntimeOptions::enter("Exp.subscriptContain2");
  bool found = false;
  for (const auto& e : elements) {
    if (auto c = e.is<ICONST>()) {
      if (c->value == i) return true;
      continue;
    }
    if (auto a = e.is<ARRAY>()) {
      // Both the inner array and the rest are looked at.
      if (subscriptContain2(i, a->elements)) found = true;
      continue;
    }
    // An element that is neither an integer constant nor an array ends the search with what nested
    // arrays have given so far: looking for 3, {{3}, n} gives true and {n, 3} gives false.
    return found;
  }
  return found;
}

std::vector<std::optional<long>> subscriptDimensions(const std::vector<Subscript>& subs) {
  std::vector<std::optional<long>> out;
  for (const auto& s : subs) {
    if (auto sl = s.is<SLICE>()) {
      if (auto a = sl->exp.is<ARRAY>()) {
        out.push_back(static_cast<long>(a->elements.size()));
        continue;
      }
    } else if (auto i = s.is<INDEX>(); i && i->exp.is<ICONST>()) {
      out.push_back(1L);
      continue;
    }
    // The first subscript of unknown extent is entered as -1 and ends the list, so [{1,2}, 4, :,
    // 5] gives 2, 1, -1 and the result can be shorter than subs.
    out.push_back(-1L);
    break;
  }
  return out;
}

}  // namespace Exp
