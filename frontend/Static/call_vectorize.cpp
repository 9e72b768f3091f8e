// Vectorised calls: a scalar function called with arguments of higher rank
// becomes the array of its element calls.
#include <cctype>
#include <string>
#include <vector>

#include "model/Exp.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Static {

void sameArraydimLst(const std::vector<Types::ArrayDim>& a,
                     const std::vector<Types::ArrayDim>& b) {
  if (a.size() != b.size()) fail();
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].has_value() != b[i].has_value() || (a[i] && *a[i] != *b[i])) fail();
}

void sameSlotsVectorizable(const std::vector<Slot>& slots,
                           const std::vector<Types::ArrayDim>& dims) {
  for (const Slot& s : slots)
    if (!s.vectorDims.empty()) sameArraydimLst(dims, s.vectorDims);
}

std::vector<Types::ArrayDim> slotsVectorizable(const std::vector<Slot>& slots) {
  // The dimensions of the first slot that has any; every other slot has none
  // or the same. A failure is traced once per slot up to the failing one.
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].vectorDims.empty()) continue;
    try {
      sameSlotsVectorizable(std::vector<Slot>(slots.begin() + i + 1, slots.end()),
                            slots[i].vectorDims);
    } catch (const Failure&) {
      if (ZubOptions::debugFlag("failtrace"))
        for (size_t j = 0; j <= i; ++j) Debug::fprint("failtrace", "-slots_vectorizable failed\n");
      throw;
    }
    return slots[i].vectorDims;
  }
  return {};
}

namespace {

// The arguments of element call i (from 1): the vectorised arguments indexed,
// the others unchanged. A call may leave its trailing inputs to the function
// (their defaults read other inputs), so the arguments stand for the first
// slots.
std::vector<DAE::Exp> elementArgs(const std::vector<DAE::Exp>& args,
                                  const std::vector<Slot>& slots, long i) {
  if (args.size() > slots.size()) fail();
  std::vector<DAE::Exp> out;
  out.reserve(args.size());
  for (size_t k = 0; k < args.size(); ++k) {
    if (slots[k].vectorDims.empty())
      out.push_back(args[k]);
    else
      out.push_back(Exp::simplify(DAE::ASUB{args[k], {DAE::ICONST{i}}}));
  }
  return out;
}

// A name for the iterator of a call vectorised over an unknown dimension
// that no argument of the call mentions, so that the element call reads only
// what the call read: "i", else "i1", "i2", ...
std::string freshIterator(const std::vector<DAE::Exp>& args) {
  std::string text;
  for (const DAE::Exp& a : args) text += Exp::printExpStr(a) + " ";
  auto mentioned = [&text](const std::string& name) {
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
      const size_t end = at + name.size();
      if ((at == 0 || !isWord(text[at - 1])) && (end >= text.size() || !isWord(text[end]))) return true;
    }
    return false;
  };
  std::string name = "i";
  for (long k = 1; mentioned(name); ++k) name = "i" + std::to_string(k);
  return name;
}

// A call vectorised over a dimension whose size is known only when the call
// runs (an input v[:] inside a function): the array of the element calls as
// an array constructor over 1:size(a, 1), a the first vectorised argument.
DAE::Exp vectorizeCallUnknown(const DAE::Exp& exp, const std::vector<Slot>& slots) {
  const auto* call = exp.is<DAE::CALL>();
  if (!call || call->arguments.size() > slots.size()) fail();
  size_t k = 0;
  while (k < call->arguments.size() && slots[k].vectorDims.empty()) ++k;
  if (k == call->arguments.size()) fail();
  const std::string iter = freshIterator(call->arguments);
  const DAE::Exp index = DAE::CREF{DAE::CREF_IDENT{iter, DAE::ET_INT{}, {}}, DAE::ET_INT{}};
  DAE::CALL element = *call;
  for (size_t j = 0; j < element.arguments.size(); ++j)
    if (!slots[j].vectorDims.empty())
      element.arguments[j] = Exp::simplify(DAE::ASUB{call->arguments[j], {index}});
  const DAE::Exp range = DAE::RANGE{DAE::ET_INT{}, DAE::ICONST{1}, std::nullopt,
                                    DAE::SIZE{call->arguments[k], DAE::Exp(DAE::ICONST{1})}};
  return DAE::REDUCTION{Absyn::IDENT{"array"}, std::move(element), iter, range};
}

bool isArrayReduction(const DAE::Exp& e) {
  const auto* r = e.is<DAE::REDUCTION>();
  if (!r) return false;
  const auto* id = r->path.is<Absyn::IDENT>();
  return id && id->name == "array";
}

// The type of the value of an element of a vectorised call: an array
// constructor is an array of its body's values, of a size known when it
// runs.
DAE::ExpType valueType(const DAE::Exp& e) {
  if (isArrayReduction(e)) return Exp::liftArrayR(valueType(e.as<DAE::REDUCTION>().body), std::nullopt);
  return Exp::typeof(e);
}

// One more dimension expanded inside every element call of e: a literal
// array element by element, an array constructor in its body, a call into
// its element calls. A literal whose elements became arrays is an array of
// arrays, typed with all its dimensions (the code generators build it from
// its type), of no scalars.
DAE::Exp vectorizeLevel(const DAE::Exp& e, const DAE::ExpType& et, const Types::ArrayDim& dim,
                        const std::vector<Slot>& slots) {
  if (e.is<DAE::ARRAY>()) {
    const auto& a = e.as<DAE::ARRAY>();
    std::vector<DAE::Exp> elements;
    elements.reserve(a.elements.size());
    for (const DAE::Exp& x : a.elements) elements.push_back(vectorizeLevel(x, et, dim, slots));
    const DAE::ExpType inner = elements.empty() ? Exp::liftArrayR(et, dim) : valueType(elements.front());
    return DAE::ARRAY{Exp::liftArrayR(inner, static_cast<long>(elements.size())), false, std::move(elements)};
  }
  if (isArrayReduction(e)) {
    const auto& r = e.as<DAE::REDUCTION>();
    return DAE::REDUCTION{r.path, vectorizeLevel(r.body, et, dim, slots), r.iterator, r.range};
  }
  if (!e.is<DAE::CALL>()) fail();
  return dim ? vectorizeCallScalar(e, et, *dim, slots) : vectorizeCallUnknown(e, slots);
}

}  // namespace

DAE::Exp vectorizeCallScalar(const DAE::Exp& exp, const DAE::ExpType& elementType, long size,
                             const std::vector<Slot>& slots) {
  const auto* call = exp.is<DAE::CALL>();
  if (!call) {
    Debug::fprint("failtrace", "-Static.vectorizeCallScalar failed\n");
    fail();
  }
  std::vector<DAE::Exp> elements;
  // More arguments than slots give no element calls.
  if (call->arguments.size() <= slots.size()) {
    elements.reserve(size > 0 ? static_cast<size_t>(size) : 0);
    for (long i = 1; i <= size; ++i) {
      DAE::CALL c = *call;
      c.arguments = elementArgs(call->arguments, slots, i);
      elements.emplace_back(std::move(c));
    }
  }
  return DAE::ARRAY{Exp::liftArrayR(elementType, static_cast<long>(elements.size())), Exp::typeBuiltin(elementType),
                    std::move(elements)};
}

DAE::Exp vectorizeCallArray(const DAE::Exp& exp, const DAE::ExpType& elementType, long size,
                            const std::vector<Slot>& slots) {
  exp.as<DAE::ARRAY>();
  return vectorizeLevel(exp, elementType, size, slots);
}

std::pair<DAE::Exp, Types::Properties> vectorizeCall(const DAE::Exp& call,
                                                     const Types::Type& resultType,
                                                     const std::vector<Types::ArrayDim>& dims,
                                                     const std::vector<Slot>& slots,
                                                     const Types::Properties& props) {
  if (dims.empty()) return {call, props};
  // The outermost dimension first; each level expands the next dimension
  // inside every element, and the type is lifted innermost first. A level of
  // unknown size becomes an array constructor whose body is expanded by the
  // levels inside it.
  try {
    if (!(call.is<DAE::ARRAY>() || call.is<DAE::CALL>() || isArrayReduction(call))) fail();
    const DAE::ExpType et = Types::elabType(resultType);
    const DAE::Exp e1 = vectorizeLevel(call, et, dims.front(), slots);
    auto [e2, p2] = vectorizeCall(e1, resultType,
                                  std::vector<Types::ArrayDim>(dims.begin() + 1, dims.end()),
                                  slots, props);
    const auto& p = p2.as<Types::PROP>();
    return {std::move(e2), Types::PROP{Types::liftArray(p.type, dims.front()), p.constness}};
  } catch (const Failure&) {
    Debug::fprint("failtrace", "-vectorize_call failed\n");
    throw;
  }
}

bool sameDimensions(const std::vector<Types::Properties>& props) {
  std::vector<std::vector<long>> sizes;
  sizes.reserve(props.size());
  size_t longest = 0;
  for (const Types::Properties& p : props) {
    sizes.push_back(Types::getDimensionSizes(Types::getPropType(p)));
    longest = std::max(longest, sizes.back().size());
  }
  // Position by position: every list must have an entry while any has one,
  // and the entries must agree.
  for (size_t k = 0; k < longest; ++k) {
    for (const std::vector<long>& s : sizes)
      if (s.size() <= k || s[k] != sizes.front()[k]) return false;
  }
  return true;
}

}  // namespace Static
