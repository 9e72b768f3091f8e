// Subscripts of a looked-up reference: the type left after the subscripts,
// the range check of literal slices, and the subscripts made explicit for
// every dimension of known size.
#include "model/Exp.hpp"
#include "frontend/Lookup/internal.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

namespace Lookup {

namespace {

std::vector<DAE::Subscript> tail(const std::vector<DAE::Subscript>& subs) {
  return std::vector<DAE::Subscript>(subs.begin() + 1, subs.end());
}

}  // namespace

Types::Type checkSubscripts(const Types::Type& type, const std::vector<DAE::Subscript>& subs) {
  if (subs.empty()) return type;
  const DAE::Subscript& s = subs.front();
  if (const Types::T_ARRAY* a = type.kind.is<Types::T_ARRAY>()) {
    if (s.is<DAE::WHOLEDIM>())
      return Types::Type{Types::T_ARRAY{a->dimension, checkSubscripts(a->elementType, tail(subs))},
                         type.path};
    if (const DAE::SLICE* sl = s.is<DAE::SLICE>()) {
      if (!a->dimension)
        return Types::Type{Types::T_ARRAY{std::nullopt, checkSubscripts(a->elementType, tail(subs))},
                           type.path};
      const long n = *a->dimension;
      if (const DAE::ARRAY* arr = sl->exp.is<DAE::ARRAY>()) {
        try {
          Types::Type t2 = checkSubscripts(a->elementType, tail(subs));
          const long m = static_cast<long>(arr->elements.size());
          require(m <= n);
          checkSubscriptsRange(arr->elements, n);
          return Types::Type{Types::T_ARRAY{m, std::move(t2)}, type.path};
        } catch (const Failure&) {
        }
      } else {
        return Types::Type{Types::T_ARRAY{std::nullopt, checkSubscripts(a->elementType, tail(subs))},
                           type.path};
      }
    } else if (s.is<DAE::INDEX>()) {
      return checkSubscripts(a->elementType, tail(subs));
    }
  } else if (const Types::T_COMPLEX* c = type.kind.is<Types::T_COMPLEX>()) {
    if (c->baseType) return checkSubscripts(*c->baseType, subs);
  } else if (type.kind.is<Types::T_NOTYPE>()) {
    return type;
  }
  if (ZubOptions::debugFlag("failtrace")) {
    std::vector<std::string> texts;
    for (const DAE::Subscript& sub : subs) texts.push_back(Exp::printSubscriptStr(sub));
    Debug::fprint("failtrace", "- check_subscripts failed (tp: " + Types::printTypeStr(type) +
                                   " subs:" + Util::stringDelimitList(texts, ",") + ")\n");
  }
  fail();
}

bool checkSubscriptsRange(const std::vector<DAE::Exp>& elements, long size) {
  try {
    return checkSubscriptsRange2(elements, size);
  } catch (const Failure&) {
  }
  std::vector<std::string> texts;
  for (const DAE::Exp& e : elements) texts.push_back(Exp::printExpStr(e));
  Error::addMessage(Error::ARRAY_INDEX_OUT_OF_BOUNDS,
                    {Util::stringDelimitList(texts, " and position "), intString(size)});
  fail();
}

bool checkSubscriptsRange2(const std::vector<DAE::Exp>& elements, long size) {
  // Positions count from 1: a literal below 1 is out of range as much as one
  // beyond the size. A position that is not a literal (R[{i, j}, :] in a
  // function) is checked where it is computed.
  for (const DAE::Exp& e : elements) {
    const DAE::ICONST* i = e.is<DAE::ICONST>();
    if (i && (i->value > size || i->value < 1)) fail();
  }
  return true;
}

Types::Type sliceDimensionType(const Types::Type& subscripted, const Types::Type& inner) {
  // One dimension per leading known size, the first outermost.
  std::vector<long> sizes = Types::getDimensionSizes(subscripted);
  Types::Type t = inner;
  for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) t = Types::liftArray(t, *it);
  return t;
}

std::vector<DAE::Subscript> addArrayDimensions(const Types::Type& declared, const Types::Type&,
                                               const std::vector<DAE::Subscript>& subs) {
  std::vector<long> sizes;
  try {
    if (!Types::isArray(declared)) return subs;
    sizes = Types::getDimensionSizes(declared);
  } catch (const Failure&) {
    return subs;
  }
  // As expandWholeDimSubScript with the slices of all sizes, but a slice of
  // positions is built only for a dimension that takes it: x[i] of a long
  // array builds none. The whole slice of a size is one immutable value: the
  // last few are kept and shared, as the lookup of a plain name (x, before
  // its subscripts are applied) asks for them again and again.
  std::vector<DAE::Subscript> r;
  r.reserve(std::max(subs.size(), sizes.size()));
  auto slice = [](long n) {
    struct Kept {
      long size;
      DAE::Subscript slice;
    };
    static constexpr size_t slots = 8;
    static Kept* const kept = new Kept[slots]{};
    static size_t next = 0;
    for (size_t k = 0; k < slots; ++k)
      if (!kept[k].slice.empty() && kept[k].size == n) return kept[k].slice;
    DAE::Subscript made = DAE::SLICE{DAE::ARRAY{DAE::ET_INT{}, false, makeExpIntegerArray2(n, 1)}};
    kept[next] = Kept{n, made};
    next = (next + 1) % slots;
    return made;
  };
  size_t i = 0;
  for (; i < subs.size() && i < sizes.size(); ++i) r.push_back(subs[i].is<DAE::WHOLEDIM>() ? slice(sizes[i]) : subs[i]);
  for (size_t j = i; j < sizes.size(); ++j) r.push_back(slice(sizes[j]));
  for (size_t j = i; j < subs.size(); ++j) r.push_back(subs[j]);
  return r;
}

std::vector<DAE::Subscript> expandWholeDimSubScript(const std::vector<DAE::Subscript>& subs,
                                                    const std::vector<DAE::Subscript>& slices) {
  std::vector<DAE::Subscript> r;
  r.reserve(std::max(subs.size(), slices.size()));
  size_t i = 0;
  for (; i < subs.size() && i < slices.size(); ++i)
    r.push_back(subs[i].is<DAE::WHOLEDIM>() ? slices[i] : subs[i]);
  // Dimensions without a written subscript get their full slice; subscripts
  // written beyond the known sizes stay as written.
  for (size_t j = i; j < slices.size(); ++j) r.push_back(slices[j]);
  for (size_t j = i; j < subs.size(); ++j) r.push_back(subs[j]);
  return r;
}

std::vector<DAE::Subscript> makeExpIntegerArray(const std::vector<long>& sizes) {
  std::vector<DAE::Subscript> r;
  r.reserve(sizes.size());
  for (long n : sizes)
    r.push_back(DAE::SLICE{DAE::ARRAY{DAE::ET_INT{}, false, makeExpIntegerArray2(n, 1)}});
  return r;
}

std::vector<DAE::Exp> makeExpIntegerArray2(long n, long i) {
  // The positions i to n; none for a dimension of size 0.
  std::vector<DAE::Exp> r;
  for (long k = i; k <= n; ++k) r.push_back(DAE::ICONST{k});
  return r;
}

}  // namespace Lookup
