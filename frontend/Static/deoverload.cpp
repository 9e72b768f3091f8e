// Overload resolution: the first candidate whose parameter types the
// operands match (with conversion) and whose result rule accepts the
// operands' shapes.
#include <string>
#include <vector>

#include "model/Exp.hpp"
#include "model/Dump.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

namespace Static {

namespace {

using Types::Type;

Type arrayType(long size, const Type& element) { return Type{Types::T_ARRAY{size, element}, std::nullopt}; }

// Both operand types, or failure.
std::pair<const Type*, const Type*> twoOperands(const std::vector<Type>& types) {
  if (types.size() != 2) fail();
  return {&types[0], &types[1]};
}

// Element-wise operators on arrays of the same shape.
Type sameShape(const std::vector<Type>& types, const char* operation) {
  const auto operands = twoOperands(types);
  const Type* a = operands.first;
  const Type* b = operands.second;
  if (Types::subtype(*a, *b)) return *a;
  Error::addMessage(Error::INCOMPATIBLE_TYPES, {operation, Types::unparseType(*a), Types::unparseType(*b)});
  fail();
}

// The product of a vector or matrix with a vector or matrix. A size that is
// not known here (an input of unknown size) is checked by the generated code
// when the call runs; two known inner sizes must agree.
Type matrixProduct(const std::vector<Type>& types) {
  const auto operands = twoOperands(types);
  const Type* a = operands.first;
  const Type* b = operands.second;
  std::optional<long> d1 = tryCall([&] { return nDims(*a); });
  std::optional<long> d2 = tryCall([&] { return nDims(*b); });
  auto size = [](const Type& t, long i) { return tryCall([&] { return dimSize(t, i); }); };
  auto agree = [](const std::optional<long>& m, const std::optional<long>& p) { return !m || !p || *m == *p; };
  auto sized = [](const std::optional<long>& n, const Type& element) {
    return Type{Types::T_ARRAY{n, element}, std::nullopt};
  };
  if (d1 && d2) {
    // Vector times matrix.
    if (*d1 == 1 && *d2 == 2) {
      auto n = size(*a, 1), m = size(*b, 1), p = size(*b, 2);
      if (agree(n, m)) return sized(p, elementType(*a));
    }
    // Matrix times vector.
    if (*d1 == 2 && *d2 == 1) {
      auto n = size(*a, 1), m = size(*a, 2), p = size(*b, 1);
      if (agree(m, p)) return sized(n, elementType(*b));
    }
    // Matrix times matrix.
    if (*d1 == 2 && *d2 == 2) {
      auto n = size(*a, 1), m = size(*a, 2), p = size(*b, 1), k = size(*b, 2);
      if (agree(m, p)) return sized(n, sized(k, elementType(*a)));
    }
  }
  Error::addMessage(Error::INCOMPATIBLE_TYPES,
                    {"matrix multiplication", Types::unparseType(*a), Types::unparseType(*b)});
  fail();
}

// A square matrix to an Integer power: the matrix's own type. Without that
// rule the table's only candidate for it could never succeed.
Type matrixPower(const std::vector<Type>& types) {
  const auto operands = twoOperands(types);
  const Type* a = operands.first;
  const Type* b = operands.second;
  (void)b;
  if (nDims(*a) != 2) fail();
  std::optional<long> n = tryCall([&] { return dimSize(*a, 1); });
  std::optional<long> m = tryCall([&] { return dimSize(*a, 2); });
  if (n && m && *n != *m) fail();
  return *a;
}

}  // namespace

Types::Type computeReturnType(const DAE::Operator& op, const std::vector<Types::Type>& types,
                              const Types::Type& resultType) {
  if (op.is<DAE::UMINUS_ARR>() || op.is<DAE::UPLUS_ARR>()) {
    if (types.empty()) fail();
    return types.front();
  }
  if (op.is<DAE::ADD_ARR>()) return sameShape(types, "vector addition");
  if (op.is<DAE::SUB_ARR>()) return sameShape(types, "vector subtraction");
  if (op.is<DAE::MUL_ARR>()) return sameShape(types, "vector elementwise multiplication");
  if (op.is<DAE::DIV_ARR>()) return sameShape(types, "vector elementwise division");
  if (op.is<DAE::POW_ARR2>()) return sameShape(types, "elementwise vector^vector");
  if (op.is<DAE::MUL_SCALAR_PRODUCT>()) {
    auto [a, b] = twoOperands(types);
    if (Types::subtype(*a, *b)) return resultType;
    Error::addMessage(Error::INCOMPATIBLE_TYPES, {"scalar product", Types::unparseType(*a), Types::unparseType(*b)});
    fail();
  }
  if (op.is<DAE::MUL_MATRIX_PRODUCT>()) return matrixProduct(types);
  if (op.is<DAE::MUL_SCALAR_ARRAY>() || op.is<DAE::ADD_SCALAR_ARRAY>() || op.is<DAE::SUB_SCALAR_ARRAY>() ||
      op.is<DAE::DIV_SCALAR_ARRAY>() || op.is<DAE::POW_SCALAR_ARRAY>())
    return *twoOperands(types).second;
  if (op.is<DAE::MUL_ARRAY_SCALAR>() || op.is<DAE::ADD_ARRAY_SCALAR>() || op.is<DAE::SUB_ARRAY_SCALAR>() ||
      op.is<DAE::DIV_ARRAY_SCALAR>() || op.is<DAE::POW_ARRAY_SCALAR>())
    return *twoOperands(types).first;
  if (op.is<DAE::POW_ARR>()) return matrixPower(types);
  return resultType;
}

std::tuple<DAE::Operator, std::vector<DAE::Exp>, Types::Type> deoverload(
    const std::vector<OperatorCandidate>& candidates, const std::vector<std::pair<DAE::Exp, Types::Type>>& operands,
    const Absyn::Exp& exp) {
  for (const OperatorCandidate& c : candidates) {
    std::optional<std::pair<std::vector<DAE::Exp>, std::vector<Type>>> matched =
        tryCall([&] { return elabArglist(c.paramTypes, operands); });
    if (!matched) continue;
    std::optional<Type> rtype = tryCall([&] { return computeReturnType(c.op, matched->second, c.resultType); });
    if (!rtype) continue;
    return {c.op, matched->first, *rtype};
  }
  std::vector<std::string> exps, types;
  for (const auto& [e, t] : operands) {
    exps.push_back(Exp::printExpStr(e));
    types.push_back(Types::unparseType(t));
  }
  Error::addMessage(Error::UNRESOLVABLE_TYPE, {Dump::printExpStr(exp) + " (expressions :" +
                                                   Util::stringDelimitList(exps, ", ") + " types: " +
                                                   Util::stringDelimitList(types, ", ") + ")"});
  fail();
}

}  // namespace Static
