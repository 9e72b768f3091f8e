// Promotion of matrix elements: dimensions of size 1 added on the right until
// every element of a row has as many dimensions as the largest.
#include <vector>

#include "model/Exp.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Union.hpp"
#include "util/Debug.hpp"

namespace Static {

DAE::ExpType promoteExpType(const DAE::ExpType& type, long count) {
  // Each count adds an innermost dimension of size 1 to the dimension list;
  // a count of zero or below adds nothing.
  if (count <= 0) return type;
  if (const auto* a = type.is<DAE::ET_ARRAY>()) {
    std::vector<std::optional<long>> dims = a->dimensions;
    dims.insert(dims.end(), static_cast<size_t>(count), 1L);
    return DAE::ET_ARRAY{a->elementType, std::move(dims)};
  }
  return DAE::ET_ARRAY{type, std::vector<std::optional<long>>(static_cast<size_t>(count), 1L)};
}

DAE::Exp promoteExp2(const DAE::Exp& exp, const std::pair<long, Types::Type>& target) {
  const auto& [n, t] = target;
  // A literal array is promoted element by element.
  if (const auto* a = exp.is<DAE::ARRAY>()) {
    try {
      const Types::Type t1 = Types::unliftArray(t);
      std::vector<DAE::Exp> elements;
      elements.reserve(a->elements.size());
      for (const DAE::Exp& x : a->elements) elements.push_back(promoteExp2(x, {n - 1, t1}));
      // Each element gained a dimension: so did the literal, whose elements
      // are arrays now.
      return DAE::ARRAY{promoteExpType(a->type, 1), false, std::move(elements)};
    } catch (const Failure&) {
    }
  }
  const auto* arr = t.kind.is<Types::T_ARRAY>();
  if (!Types::isArray(t) ||
      (arr && arr->dimension == Types::ArrayDim(1) && !Types::isArray(arr->elementType))) {
    return DAE::ARRAY{DAE::ET_ARRAY{Exp::typeof(exp), {1L}}, true, {exp}};
  }
  return DAE::CALL{Absyn::IDENT{"promote"},
                   {exp, DAE::ICONST{n}},
                   false,
                   true,
                   promoteExpType(Types::elabType(t), n),
                   DAE::InlineType::NO_INLINE};
}

std::pair<DAE::Exp, Types::Properties> promoteExp(const DAE::Exp& exp,
                                                  const Types::Properties& props, long count) {
  DAE::Exp e = exp;
  Types::Properties p = props;
  // One dimension per pass; the passes stop at a count of zero (a count
  // below zero adds nothing either).
  for (long n = count; n > 0; --n) {
    try {
      const auto& prop = p.as<Types::PROP>();
      const Types::Type t2 = Types::liftArrayRight(prop.type, 1L);
      e = promoteExp2(e, {n, prop.type});
      p = Types::PROP{t2, prop.constness};
    } catch (const Failure&) {
      for (long k = n; k <= count; ++k) Debug::fprint("failtrace", "-promoteExp failed\n");
      throw;
    }
  }
  return {std::move(e), std::move(p)};
}

}  // namespace Static
