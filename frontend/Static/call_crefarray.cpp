// References to whole arrays as arrays of their element references: small
// vectors and matrices of known size are expanded, everything else is kept.
#include <string>
#include <vector>

#include "model/Exp.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Static {

namespace {

// Dimensions of at most this size are expanded.
constexpr long maxExpandedSize = 19;

DAE::Subscript indexSub(long i) { return DAE::INDEX{DAE::ICONST{i}}; }

// The known size of the outer dimension of an array type.
std::optional<long> knownOuterSize(const Types::Type& t) {
  const auto* a = t.kind.is<Types::T_ARRAY>();
  if (!a) return std::nullopt;
  return a->dimension;
}

// Row i of the array cr names: its first whole dimension at i (x[1, :, :]
// at 2 is x[1, 2, :]), or cr subscripted by i where none is whole.
DAE::ComponentRef rowCref(const DAE::ComponentRef& cr, long i) {
  std::vector<DAE::Subscript> subs = Exp::crefLastSubs(cr);
  for (DAE::Subscript& s : subs)
    if (s.is<DAE::WHOLEDIM>()) {
      s = indexSub(i);
      return Exp::subscriptCref(Exp::crefStripLastSubs(cr), subs);
    }
  return Exp::subscriptCref(cr, {indexSub(i)});
}

}  // namespace

DAE::Exp crefVectorize(bool vectorize, const DAE::Exp& exp, const Types::Type& type,
                       const std::optional<DAE::Exp>& sliced) {
  if (!vectorize) return exp;
  if (const auto* c = type.kind.is<Types::T_COMPLEX>()) {
    if (c->baseType) return crefVectorize(vectorize, exp, *c->baseType, std::nullopt);
    return exp;
  }
  const auto* arr = type.kind.is<Types::T_ARRAY>();
  const auto* cref = exp.is<DAE::CREF>();
  if (!arr || !arr->dimension || !cref) return exp;
  const long s1 = *arr->dimension;
  const Types::Type& u = arr->elementType;
  const DAE::ComponentRef* slicedRef = nullptr;
  if (sliced)
    if (const auto* sc = sliced->is<DAE::CREF>()) slicedRef = &sc->componentRef;
  if (const std::optional<long> s2 = knownOuterSize(u)) {
    // Two dimensions of known sizes: a matrix of element references.
    if (s1 > maxExpandedSize || *s2 > maxExpandedSize) return exp;
    if (slicedRef) {
      try {
        const DAE::ExpType et = Types::elabType(Types::flattenArrayType(u).first);
        return tryToConvertArrayToMatrix(elabCrefSlice(*slicedRef, et));
      } catch (const Failure&) {
      }
    }
    try {
      return createCrefArray2d(cref->componentRef, 1, s1, *s2, cref->type, u);
    } catch (const Failure&) {
      return exp;
    }
  }
  // One dimension of known size over a scalar element type.
  if (Types::isArray(u) || s1 > maxExpandedSize) return exp;
  if (slicedRef) {
    try {
      const DAE::ExpType et = Types::elabType(Types::flattenArrayType(u).first);
      return elabCrefSlice(*slicedRef, et);
    } catch (const Failure&) {
    }
  }
  try {
    return createCrefArray(cref->componentRef, 1, s1, cref->type, u);
  } catch (const Failure&) {
    return exp;
  }
}

DAE::Exp createCrefArray(const DAE::ComponentRef& cr, long first, long size,
                         const DAE::ExpType& type, const Types::Type& elementType) {
  std::vector<DAE::Exp> elements;
  if (first > size) return DAE::ARRAY{type, true, {}};
  const std::vector<DAE::Subscript> subs = Exp::crefLastSubs(cr);
  if (!subs.empty() && subs.front().is<DAE::INDEX>()) {
    // A leading index stays in front of each element's subscripts.
    const DAE::ComponentRef rest = Exp::subscriptCref(
        Exp::crefStripLastSubs(cr), std::vector<DAE::Subscript>(subs.begin() + 1, subs.end()));
    const DAE::Exp innerExp = createCrefArray(rest, first, size, type, elementType);
    const auto& inner = innerExp.as<DAE::ARRAY>();
    elements.reserve(inner.elements.size());
    for (const DAE::Exp& e : inner.elements)
      elements.push_back(Exp::prependSubscriptExp(e, subs.front()));
    return DAE::ARRAY{type, true, std::move(elements)};
  }
  const bool whole = !subs.empty() && subs.front().is<DAE::WHOLEDIM>();
  if (!subs.empty() && !whole) {
    if (ZubOptions::debugFlag("failtrace"))
      Debug::fprintln("failtrace", "createCrefArray failed on:" + Exp::printComponentRefStr(cr));
    fail();
  }
  const DAE::ComponentRef stripped = Exp::crefStripLastSubs(cr);
  const DAE::ExpType et = Exp::unliftArray(type);
  elements.reserve(static_cast<size_t>(size - first + 1));
  for (long i = first; i <= size; ++i) {
    DAE::ComponentRef ri;
    if (whole) {
      // The first whole dimension becomes the index; the others are kept.
      std::vector<DAE::Subscript> s{indexSub(i)};
      s.insert(s.end(), subs.begin() + 1, subs.end());
      ri = Exp::subscriptCref(stripped, s);
    } else {
      ri = Exp::subscriptCref(cr, {indexSub(i)});
    }
    elements.push_back(crefVectorize(true, DAE::CREF{ri, et}, elementType, std::nullopt));
  }
  return DAE::ARRAY{type, true, std::move(elements)};
}

DAE::Exp createCrefArray2d(const DAE::ComponentRef& cr, long first, long rows, long cols,
                           const DAE::ExpType& type, const Types::Type& rowType) {
  if (first > rows) return DAE::MATRIX{type, 0, {}};
  const DAE::ExpType et = Exp::unliftArray(type);
  std::vector<std::vector<DAE::MatrixEntry>> out;
  out.reserve(static_cast<size_t>(rows - first + 1));
  for (long i = first; i <= rows; ++i) {
    const DAE::Exp row = crefVectorize(
        true, DAE::CREF{rowCref(cr, i), et}, rowType, std::nullopt);
    const auto* a = row.is<DAE::ARRAY>();
    if (!a || static_cast<long>(a->elements.size()) != cols) {
      // Reported by the level of this row and by every level above it.
      if (ZubOptions::debugFlag("failtrace"))
        for (long k = first; k <= i; ++k)
          Debug::fprintln("failtrace", "- Static.createCrefArray2d failed on: " +
                                           Exp::printComponentRefStr(cr));
      fail();
    }
    std::vector<DAE::MatrixEntry> entries;
    entries.reserve(a->elements.size());
    for (const DAE::Exp& e : a->elements) entries.emplace_back(e, a->scalar);
    out.push_back(std::move(entries));
  }
  return DAE::MATRIX{type, rows, std::move(out)};
}

DAE::Exp elabCrefSlice(const DAE::ComponentRef& cr, const DAE::ExpType& elementType) {
  if (const auto* id = cr.is<DAE::CREF_IDENT>())
    return flattenSubscript(id->subscripts, id->ident, elementType);
  const auto& q = cr.as<DAE::CREF_QUAL>();
  return mergeQualWithRest(flattenSubscript(q.subscripts, q.ident, elementType),
                           elabCrefSlice(q.rest, elementType), elementType);
}

}  // namespace Static
