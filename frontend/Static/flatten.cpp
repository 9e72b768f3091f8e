// Array references expanded into their element references: each part of a
// reference contributes one nesting level per index-array subscript, and
// qualified parts are joined with their rest, the qualifier's levels
// outermost.
#include <string>
#include <vector>

#include "model/Exp.hpp"
#include "frontend/Static.hpp"

namespace Static {

namespace {

// An array of new elements, its dimensions and scalar flag read from them.
DAE::Exp buildArray(std::vector<DAE::Exp> elements, const DAE::ExpType& type) {
  // The probe array's ET_INT type and false flag are placeholders. Only its elements matter to
  // extractDimensionOfChild, and they are copied into it so that the originals can still be moved
  // into the result.
  auto [dims, scalar] = extractDimensionOfChild(DAE::ARRAY{DAE::ET_INT{}, false, elements});
  return DAE::ARRAY{DAE::ET_ARRAY{type, dims}, scalar, std::move(elements)};
}

// Pushes one index down to each reference in a nested array through mutual recursion with
// applySubscript3. The array is rebuilt on the way up, so its dimensions are read again from the
// new elements.
DAE::Exp applySubscript2(const DAE::Exp& index, const std::vector<DAE::Exp>& elements, const DAE::ExpType& type) {
  std::vector<DAE::Exp> out;
  out.reserve(elements.size());
  for (const DAE::Exp& e : elements) out.push_back(applySubscript3(e, index, type));
  return buildArray(std::move(out), type);
}

// The new index goes in front of the existing ones because subscripts are applied from last to
// first: index 1 on x[2] gives x[1,2].
DAE::Exp prependIndex(const DAE::CREF_IDENT& id, const DAE::Exp& index, const DAE::ExpType& type) {
  std::vector<DAE::Subscript> subs{DAE::INDEX{index}};
  subs.insert(subs.end(), id.subscripts.begin(), id.subscripts.end());
  return DAE::CREF{DAE::CREF_IDENT{id.ident, id.type, std::move(subs)}, type};
}

}  // namespace

DAE::Exp flattenSubscript(const std::vector<DAE::Subscript>& subscripts, const std::string& id,
                          const DAE::ExpType& type) {
  if (subscripts.empty()) return DAE::CREF{DAE::CREF_IDENT{id, type, {}}, type};
  return flattenSubscript2(subscripts, id, type);
}

// For x with subscripts {1,2} and 3, the 3 is applied first and gives x[3]. The slice then applies
// 1 and 2 to that result, giving {x[1,3], x[2,3]}. The starting value is an empty array typed
// ET_OTHER, which applySubscript takes to mean that no reference exists yet.
DAE::Exp flattenSubscript2(const std::vector<DAE::Subscript>& subscripts, const std::string& id,
                           const DAE::ExpType& type) {
  // From the last subscript outwards.
  DAE::Exp built = DAE::ARRAY{DAE::ET_OTHER{}, false, {}};
  for (size_t k = subscripts.size(); k-- > 0;) {
    const DAE::Subscript& s = subscripts[k];
    if (const auto* index = s.is<DAE::INDEX>()) {
      if (!index->exp.is<DAE::ICONST>()) fail();
      built = applySubscript(index->exp, built, id, type);
      continue;
    }
    // A subscript must be a literal index or a slice over an array expression; any other kind
    // fails here.
    const auto* slice = s.is<DAE::SLICE>();
    if (!slice) fail();
    const auto* indices = slice->exp.is<DAE::ARRAY>();
    if (!indices) fail();
    // A whole-dimension slice (the literal 0 alone) gives its one application.
    if (indices->elements.size() == 1 && indices->elements.front() == DAE::Exp(DAE::ICONST{0})) {
      if (std::optional<DAE::Exp> one = tryCall([&] { return applySubscript(DAE::ICONST{0}, built, id, type); })) {
        built = removeDoubleEmptyArrays(*one);
        continue;
      }
    }
    std::vector<DAE::Exp> elements;
    elements.reserve(indices->elements.size());
    for (const DAE::Exp& i : indices->elements) elements.push_back(applySubscript(i, built, id, type));
    built = removeDoubleEmptyArrays(buildArray(std::move(elements), type));
  }
  return built;
}

DAE::Exp applySubscript(const DAE::Exp& index, const DAE::Exp& rest, const std::string& id,
                        const DAE::ExpType& type) {
  // An empty array with a zero dimension absorbs further subscripts unchanged. This test precedes
  // the one for index 0, so applying 0 to dimensions {0} does not produce {0,0}.
  const auto* array = rest.is<DAE::ARRAY>();
  if (array && array->elements.empty()) {
    if (const auto* at = array->type.is<DAE::ET_ARRAY>(); at && Exp::arrayContainZeroDimension(at->dimensions))
      return rest;
  }
  const auto* k = index.is<DAE::ICONST>();
  if (!k) fail();
  // The zero goes in front of the dimensions already built: index 0 on {x[1], x[2]}, with
  // dimensions {2}, gives an empty array with dimensions {0,2}.
  if (k->value == 0) {
    // An empty selection.
    std::vector<std::optional<long>> dims{0L};
    if (array)
      if (const auto* at = array->type.is<DAE::ET_ARRAY>()) dims.insert(dims.end(), at->dimensions.begin(), at->dimensions.end());
    return DAE::ARRAY{DAE::ET_ARRAY{type, dims}, true, {}};
  }
  // Must precede the general array case, which would map over no elements and lose the index
  // instead of creating id[index].
  if (array && array->elements.empty()) return DAE::CREF{DAE::CREF_IDENT{id, type, {DAE::INDEX{index}}}, type};
  if (const auto* c = rest.is<DAE::CREF>())
    if (const auto* cid = c->componentRef.is<DAE::CREF_IDENT>()) return prependIndex(*cid, index, type);
  if (array) return applySubscript2(index, array->elements, type);
  fail();
}

// Unlike applySubscript, an empty array at this depth is a failure, and so is a qualified
// reference.
DAE::Exp applySubscript3(const DAE::Exp& element, const DAE::Exp& index, const DAE::ExpType& type) {
  if (!index.is<DAE::ICONST>()) fail();
  if (const auto* c = element.is<DAE::CREF>())
    if (const auto* id = c->componentRef.is<DAE::CREF_IDENT>()) return prependIndex(*id, index, type);
  if (const auto* a = element.is<DAE::ARRAY>(); a && !a->elements.empty()) return applySubscript2(index, a->elements, type);
  fail();
}

// Recursion over the qualifier comes first, which puts its levels outside: {a[1], a[2]} with
// {b[1], b[2]} gives {{a[1].b[1], a[1].b[2]}, {a[2].b[1], a[2].b[2]}}.
DAE::Exp mergeQualWithRest(const DAE::Exp& qual, const DAE::Exp& rest, const DAE::ExpType& type) {
  if (qual.is<DAE::CREF>()) return mergeQualWithRest2(rest, qual);
  if (const auto* a = qual.is<DAE::ARRAY>(); a && !a->elements.empty()) {
    std::vector<DAE::Exp> out;
    out.reserve(a->elements.size());
    for (const DAE::Exp& q : a->elements) out.push_back(mergeQualWithRest(q, rest, type));
    return buildArray(std::move(out), type);
  }
  fail();
}

// Spreads one qualifier reference over the rest. The qualifier must be a plain identifier, while
// the rest may already be qualified, since its whole component reference is attached. Joined
// references take the rest's type, but the arrays around them are built with the qualifier's.
DAE::Exp mergeQualWithRest2(const DAE::Exp& rest, const DAE::Exp& qual) {
  const auto& q = qual.as<DAE::CREF>();
  const auto* id = q.componentRef.is<DAE::CREF_IDENT>();
  if (!id) fail();
  if (const auto* r = rest.is<DAE::CREF>())
    return DAE::CREF{DAE::CREF_QUAL{id->ident, id->type, id->subscripts, r->componentRef}, r->type};
  if (const auto* a = rest.is<DAE::ARRAY>(); a && !a->elements.empty()) {
    std::vector<DAE::Exp> out;
    out.reserve(a->elements.size());
    for (const DAE::Exp& r : a->elements) out.push_back(mergeQualWithRest2(r, qual));
    return buildArray(std::move(out), q.type);
  }
  fail();
}

}  // namespace Static
