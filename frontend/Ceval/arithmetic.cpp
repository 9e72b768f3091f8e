// Scalar and array arithmetic: the BINARY and UNARY cases. Operands are
// evaluated left first, except for the array-with-scalar operators and the
// scalar product, which evaluate the right operand first. An operand that
// must be an array is checked right after its own evaluation, so a wrong
// kind fails before the other operand is evaluated.
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Ceval/internal.hpp"
#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"
#include "model/Error.hpp"

namespace Ceval {

using Values::Value;
using ValueList = std::vector<Value>;

namespace {

struct Frame {
  const Env::Env& env;
  bool impl;
  const std::optional<long>& endSize;
  ReportMode mode;
};

const ValueList& arrayElements(const Value& v) {
  const auto* a = v.is<Values::ARRAY>();
  if (!a) fail();
  return a->elements;
}

// Left then right; the right operand gets the cache and symbol table of the
// left one. checkLeft runs between the two evaluations.
template <class CheckLeft, class Combine>
Result leftFirst(const Env::Cache& cache, const SymbolTable& st, const DAE::BINARY& b,
                 const Frame& f, const std::optional<long>& endSize, CheckLeft checkLeft,
                 Combine combine) {
  auto [c1, l, st1] = ceval(cache, f.env, b.left, f.impl, st, endSize, f.mode);
  checkLeft(l);
  auto [c2, r, st2] = ceval(c1, f.env, b.right, f.impl, st1, endSize, f.mode);
  return {c2, combine(l, r), st2};
}

template <class Combine>
Result leftFirst(const Env::Cache& cache, const SymbolTable& st, const DAE::BINARY& b,
                 const Frame& f, Combine combine) {
  return leftFirst(cache, st, b, f, f.endSize, [](const Value&) {}, combine);
}

// Right then left, for the operators whose right operand comes first.
template <class CheckRight, class Combine>
Result rightFirst(const Env::Cache& cache, const SymbolTable& st, const DAE::BINARY& b,
                  const Frame& f, CheckRight checkRight, Combine combine) {
  auto [c1, r, st1] = ceval(cache, f.env, b.right, f.impl, st, f.endSize, f.mode);
  checkRight(r);
  auto [c2, l, st2] = ceval(c1, f.env, b.left, f.impl, st1, f.endSize, f.mode);
  return {c2, combine(l, r), st2};
}

// The two operands of a division as its text shows them, with the
// parentheses their priorities need.
std::vector<std::string> divisionOperands(const DAE::BINARY& b) {
  const long p = Exp::expPriority(DAE::Exp(b));
  return {Exp::parenthesize(Exp::printExpStr(b.left), Exp::expPriority(b.left), p, false),
          Exp::parenthesize(Exp::printExpStr(b.right), Exp::expPriority(b.right), p, true)};
}

Result scalarOp(const Env::Cache& cache, const SymbolTable& st, const DAE::BINARY& b,
                const Frame& f, Exp::IntArithOp op) {
  return leftFirst(cache, st, b, f, [&b, op](const Value& l, const Value& r) {
    // A Real division by zero inside a function call is a run-time error
    // (cevalDiv reports it).
    if (op == Exp::IntArithOp::INT_DIV && detail::insideInterpretedCall() && ValuesUtil::isZero(r)) fail();
    Value v = ValuesUtil::safeIntRealOp(l, r, op);
    // Integer operands whose exact result leaves the Integer range: no Real
    // stands in for it, in either mode.
    if (op != Exp::IntArithOp::INT_POW && l.is<Values::INTEGER>() && r.is<Values::INTEGER>() &&
        v.is<Values::REAL>()) {
      Error::addMessage(Error::INTEGER_OVERFLOW, {Exp::printExpStr(DAE::Exp(b))});
      fail();
    }
    return v;
  });
}

}  // namespace

// An Integer power with a negative exponent inside an interpreted call, as
// compiled code computes it: where a Real is wanted, the Real power; where
// an Integer is wanted, no value but for the bases 1 and -1 (a run-time
// error of the call); the base 0 has none either way.
Result detail::cevalIntegerPow(const Env::Cache& cache, const Env::Env& env, const DAE::BINARY& b, bool impl,
                               const SymbolTable& st, const std::optional<long>& endSize, ReportMode mode,
                               bool realWanted) {
  const Frame f{env, impl, endSize, mode};
  const bool integerRow = b.op.is<DAE::POW>() && b.op.as<DAE::POW>().type.is<DAE::ET_INT>();
  return leftFirst(cache, st, b, f, [&](const Value& l, const Value& r) {
    const auto* base = l.is<Values::INTEGER>();
    const auto* exponent = r.is<Values::INTEGER>();
    if (integerRow && base && exponent && exponent->integer < 0 && detail::insideInterpretedCall()) {
      if (base->integer == 1 || base->integer == -1) {
        const long v = (base->integer == -1 && exponent->integer % 2 != 0) ? -1 : 1;
        return realWanted ? Value(Values::REAL{intReal(v)}) : Value(Values::INTEGER{v});
      }
      if (base->integer == 0) detail::interpretedCallError(Error::INTEGER_ZERO_NEGATIVE_POWER, {});
      if (!realWanted) detail::interpretedCallError(Error::INTEGER_NEGATIVE_POWER, {});
    }
    return ValuesUtil::safeIntRealOp(l, r, Exp::IntArithOp::INT_POW);
  });
}

namespace {

// Both operands arrays, combined element by element.
using ElementwiseFn = ValueList (*)(const ValueList&, const ValueList&);
Result elementwise(const Env::Cache& cache, const SymbolTable& st, const DAE::BINARY& b,
                   const Frame& f, ElementwiseFn fn) {
  return leftFirst(
      cache, st, b, f, f.endSize, [](const Value& l) { arrayElements(l); },
      [fn](const Value& l, const Value& r) {
        return Value(Values::ARRAY{fn(arrayElements(l), arrayElements(r))});
      });
}

// A scalar and an array; the scalar is the first argument of fn.
using ScalarArrayFn = ValueList (*)(const Value&, const ValueList&);
Result scalarArray(const Env::Cache& cache, const SymbolTable& st, const DAE::BINARY& b,
                   const Frame& f, ScalarArrayFn fn) {
  return leftFirst(cache, st, b, f, [fn](const Value& s, const Value& r) {
    return Value(Values::ARRAY{fn(s, arrayElements(r))});
  });
}
Result arrayScalar(const Env::Cache& cache, const SymbolTable& st, const DAE::BINARY& b,
                   const Frame& f, ScalarArrayFn fn) {
  return rightFirst(
      cache, st, b, f, [](const Value&) {},
      [fn](const Value& l, const Value& s) {
        return Value(Values::ARRAY{fn(s, arrayElements(l))});
      });
}

Result cevalAdd(const Env::Cache& cache, const SymbolTable& st, const DAE::BINARY& b,
                const DAE::ExpType& type, const Frame& f) {
  if (type.is<DAE::ET_REAL>()) {
    try {
      return leftFirst(
          cache, st, b, f, f.endSize, [](const Value& l) { l.as<Values::REAL>(); },
          [](const Value& l, const Value& r) {
            return Value(Values::REAL{realAdd(l.as<Values::REAL>().real, r.as<Values::REAL>().real)});
          });
    } catch (const Failure&) {
    }
  } else if (type.is<DAE::ET_STRING>()) {
    try {
      return leftFirst(
          cache, st, b, f, std::nullopt, [](const Value& l) { l.as<Values::STRING>(); },
          [](const Value& l, const Value& r) {
            return Value(Values::STRING{
                stringAppend(l.as<Values::STRING>().string, r.as<Values::STRING>().string)});
          });
    } catch (const Failure&) {
    }
  }
  return scalarOp(cache, st, b, f, Exp::IntArithOp::INT_ADD);
}

Result cevalDiv(const Env::Cache& cache, const SymbolTable& st, const DAE::BINARY& b,
                const Frame& f) {
  try {
    return scalarOp(cache, st, b, f, Exp::IntArithOp::INT_DIV);
  } catch (const Failure&) {
  }
  // Whatever made the division fail, a zero divisor is reported, in either
  // mode; inside a function call it is a run-time error of the call.
  auto [c1, divisor, st1] = ceval(cache, f.env, b.right, f.impl, st, f.endSize, f.mode);
  if (ValuesUtil::isZero(divisor)) {
    if (detail::insideInterpretedCall()) detail::interpretedCallError(Error::DIVISION_BY_ZERO, divisionOperands(b));
    Error::addMessage(Error::DIVISION_BY_ZERO, {Exp::printExpStr(b.left), Exp::printExpStr(b.right)});
  }
  fail();
}

// Matrix times vector, or matrix times matrix.
Result cevalMatrixProduct(const Env::Cache& cache, const SymbolTable& st, const DAE::BINARY& b,
                          const Frame& f) {
  auto checkMatrix = [](const Value& l) {
    const ValueList& a = arrayElements(l);
    if (a.empty() || !a.front().is<Values::ARRAY>()) fail();
  };
  try {
    return leftFirst(cache, st, b, f, f.endSize, checkMatrix, [](const Value& l, const Value& r) {
      const ValueList& bs = arrayElements(r);
      if (bs.empty() || ValuesUtil::isArray(bs.front())) fail();
      return ValuesUtil::multScalarProduct(arrayElements(l), bs);
    });
  } catch (const Failure&) {
  }
  return leftFirst(cache, st, b, f, f.endSize, checkMatrix, [](const Value& l, const Value& r) {
    const ValueList& bs = arrayElements(r);
    if (bs.empty()) fail();
    if (bs.front().is<Values::ARRAY>())
      return Value(Values::ARRAY{ValuesUtil::multMatrix(arrayElements(l), bs)});
    return ValuesUtil::multScalarProduct(arrayElements(l), bs);
  });
}

}  // namespace

Result detail::cevalBinary(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp,
                           bool impl, const SymbolTable& st, const std::optional<long>& endSize,
                           ReportMode mode) {
  const auto& b = exp.as<DAE::BINARY>();
  const Frame f{env, impl, endSize, mode};
  const DAE::Operator& op = b.op;
  switch (op.ctor()) {
    case ctorIndex<DAE::Operator, DAE::ADD>():
      return cevalAdd(cache, st, b, op.as<DAE::ADD>().type, f);
    case ctorIndex<DAE::Operator, DAE::SUB>():
      return scalarOp(cache, st, b, f, Exp::IntArithOp::INT_SUB);
    case ctorIndex<DAE::Operator, DAE::MUL>():
      return scalarOp(cache, st, b, f, Exp::IntArithOp::INT_MUL);
    case ctorIndex<DAE::Operator, DAE::POW>():
      return detail::cevalIntegerPow(cache, env, b, impl, st, endSize, mode, false);
    case ctorIndex<DAE::Operator, DAE::DIV>():
      return cevalDiv(cache, st, b, f);
    case ctorIndex<DAE::Operator, DAE::ADD_ARR>():
      return elementwise(cache, st, b, f, ValuesUtil::addElementwiseArrayelt);
    case ctorIndex<DAE::Operator, DAE::SUB_ARR>():
      return elementwise(cache, st, b, f, ValuesUtil::subElementwiseArrayelt);
    case ctorIndex<DAE::Operator, DAE::MUL_ARR>():
      return elementwise(cache, st, b, f, ValuesUtil::mulElementwiseArrayelt);
    case ctorIndex<DAE::Operator, DAE::DIV_ARR>():
      return elementwise(cache, st, b, f, ValuesUtil::divElementwiseArrayelt);
    case ctorIndex<DAE::Operator, DAE::POW_ARR2>():
      return elementwise(cache, st, b, f, ValuesUtil::powElementwiseArrayelt);
    case ctorIndex<DAE::Operator, DAE::ADD_SCALAR_ARRAY>():
      return scalarArray(cache, st, b, f, ValuesUtil::addScalarArrayelt);
    case ctorIndex<DAE::Operator, DAE::SUB_SCALAR_ARRAY>():
      return scalarArray(cache, st, b, f, ValuesUtil::subScalarArrayelt);
    case ctorIndex<DAE::Operator, DAE::MUL_SCALAR_ARRAY>():
      return scalarArray(cache, st, b, f, ValuesUtil::multScalarArrayelt);
    case ctorIndex<DAE::Operator, DAE::DIV_SCALAR_ARRAY>():
      return scalarArray(cache, st, b, f, ValuesUtil::divScalarArrayelt);
    case ctorIndex<DAE::Operator, DAE::POW_SCALAR_ARRAY>():
      return scalarArray(cache, st, b, f, ValuesUtil::powScalarArrayelt);
    case ctorIndex<DAE::Operator, DAE::ADD_ARRAY_SCALAR>():
      return arrayScalar(cache, st, b, f, ValuesUtil::addScalarArrayelt);
    case ctorIndex<DAE::Operator, DAE::SUB_ARRAY_SCALAR>():
      return arrayScalar(cache, st, b, f, ValuesUtil::subArrayeltScalar);
    case ctorIndex<DAE::Operator, DAE::MUL_ARRAY_SCALAR>():
      return arrayScalar(cache, st, b, f, ValuesUtil::multScalarArrayelt);
    case ctorIndex<DAE::Operator, DAE::DIV_ARRAY_SCALAR>():
      return arrayScalar(cache, st, b, f, ValuesUtil::divArrayeltScalar);
    case ctorIndex<DAE::Operator, DAE::POW_ARRAY_SCALAR>():
      return arrayScalar(cache, st, b, f, ValuesUtil::powArrayeltScalar);
    case ctorIndex<DAE::Operator, DAE::MUL_SCALAR_PRODUCT>():
      return rightFirst(
          cache, st, b, f, [](const Value& r) { arrayElements(r); },
          [](const Value& l, const Value& r) {
            return ValuesUtil::multScalarProduct(arrayElements(r), arrayElements(l));
          });
    case ctorIndex<DAE::Operator, DAE::MUL_MATRIX_PRODUCT>():
      return cevalMatrixProduct(cache, st, b, f);
    default:
      // POW_ARR, the unary, logical and relational operators, USERDEFINED.
      fail();
  }
}

Result detail::cevalUnary(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp,
                          bool impl, const SymbolTable& st, const std::optional<long>& endSize,
                          ReportMode mode) {
  const auto& u = exp.as<DAE::UNARY>();
  if (u.op.is<DAE::UPLUS>()) return ceval(cache, env, u.operand, impl, st, endSize, mode);
  if (u.op.is<DAE::UMINUS>()) {
    auto [c1, v, st1] = ceval(cache, env, u.operand, impl, st, endSize, mode);
    return {c1, ValuesUtil::valueNeg(v), st1};
  }
  if (u.op.is<DAE::UMINUS_ARR>()) {
    auto [c1, v, st1] = ceval(cache, env, u.operand, impl, st, endSize, mode);
    const ValueList& elements = arrayElements(v);
    ValueList negated;
    negated.reserve(elements.size());
    for (const Value& e : elements) negated.push_back(ValuesUtil::valueNeg(e));
    return {c1, Values::ARRAY{std::move(negated)}, st1};
  }
  fail();
}

}  // namespace Ceval
