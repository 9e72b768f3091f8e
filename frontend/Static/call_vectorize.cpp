// Vectorised calls: a scalar function called with arguments of higher rank
// becomes the array of its element calls.
#include <string>
#include <vector>

#include "backend/Exp.hpp"
#include "frontend/Static.hpp"
#include "frontend/Types.hpp"
#include "runtime/Union.hpp"
#include "runtime/ZubOptions.hpp"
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

DAE::Exp vectorizeElement(const DAE::Exp& e, const DAE::ExpType& et, long n,
                          const std::vector<Slot>& slots) {
  if (e.is<DAE::ARRAY>()) return vectorizeCallArray(e, et, n, slots);
  if (e.is<DAE::CALL>()) return vectorizeCallScalar(e, et, n, slots);
  fail();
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
  return DAE::ARRAY{elementType, Exp::typeBuiltin(elementType), std::move(elements)};
}

DAE::Exp vectorizeCallArray(const DAE::Exp& exp, const DAE::ExpType& elementType, long size,
                            const std::vector<Slot>& slots) {
  const auto& a = exp.as<DAE::ARRAY>();
  std::vector<DAE::Exp> elements;
  elements.reserve(a.elements.size());
  for (const DAE::Exp& e : a.elements)
    elements.push_back(vectorizeElement(e, elementType, size, slots));
  return DAE::ARRAY{a.type, Exp::typeBuiltin(elementType), std::move(elements)};
}

std::pair<DAE::Exp, Types::Properties> vectorizeCall(const DAE::Exp& call,
                                                     const Types::Type& resultType,
                                                     const std::vector<Types::ArrayDim>& dims,
                                                     const std::vector<Slot>& slots,
                                                     const Types::Properties& props) {
  if (dims.empty()) return {call, props};
  // The outermost dimension first; each level expands the next dimension
  // inside every element, and the type is lifted innermost first.
  try {
    if (!dims.front() || !(call.is<DAE::ARRAY>() || call.is<DAE::CALL>())) fail();
    const long n = *dims.front();
    const DAE::ExpType et = Types::elabType(resultType);
    const DAE::Exp e1 = call.is<DAE::ARRAY>() ? vectorizeCallArray(call, et, n, slots)
                                              : vectorizeCallScalar(call, et, n, slots);
    auto [e2, p2] = vectorizeCall(e1, resultType,
                                  std::vector<Types::ArrayDim>(dims.begin() + 1, dims.end()),
                                  slots, props);
    const auto& p = p2.as<Types::PROP>();
    return {std::move(e2), Types::PROP{Types::liftArray(p.type, n), p.constness}};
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
