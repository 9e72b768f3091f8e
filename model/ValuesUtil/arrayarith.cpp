// Array arithmetic of constant evaluation: the element-wise operators, the
// operators between a scalar and an array, picking elements by position and
// summing. Integer results are exact; one beyond 64 bits fails the operation.

#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"
#include "model/Error.hpp"

namespace ValuesUtil {

using namespace Values;

namespace {

enum class Op : uint8_t { ADD, SUB, MUL, DIV, POW };

double realOp(Op op, double x, double y) {
  switch (op) {
    case Op::ADD:
      return realAdd(x, y);
    case Op::SUB:
      return realSub(x, y);
    case Op::MUL:
      return realMul(x, y);
    case Op::DIV:
      return realDiv(x, y);
    case Op::POW:
      return realPow(x, y);
  }
  fail();
}

// x op y for two Integers: exact for +, -, *; Real for / and ^.
Value integerOp(Op op, long x, long y) {
  switch (op) {
    case Op::ADD:
      return INTEGER{intAdd(x, y)};
    case Op::SUB:
      return INTEGER{intSub(x, y)};
    case Op::MUL:
      return INTEGER{intMul(x, y)};
    case Op::DIV:
    case Op::POW:
      return REAL{realOp(op, intReal(x), intReal(y))};
  }
  fail();
}

std::vector<Value> elementwise(Op op, const std::vector<Value>& a, const std::vector<Value>& b) {
  require(a.size() == b.size());
  std::vector<Value> result;
  result.reserve(a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    const Value& x = a[i];
    const Value& y = b[i];
    if (const INTEGER* xi = x.is<INTEGER>()) {
      result.push_back(integerOp(op, xi->integer, y.as<INTEGER>().integer));
    } else if (const REAL* xr = x.is<REAL>()) {
      result.push_back(REAL{realOp(op, xr->real, y.as<REAL>().real)});
    } else if (const ARRAY* xa = x.is<ARRAY>()) {
      result.push_back(ARRAY{elementwise(op, xa->elements, y.as<ARRAY>().elements)});
    } else {
      require(op == Op::ADD);
      result.push_back(STRING{x.as<STRING>().string + y.as<STRING>().string});
    }
  }
  return result;
}

// The scalar members: which operand is on the left of the operator, and
// whether an Integer pair stays Integer.
struct ScalarOp {
  Op op;
  bool scalarLeft;    // s op e, else e op s
  bool integerStays;  // an Integer pair gives an INTEGER
  bool stringsJoin;   // two strings are joined
};

constexpr ScalarOp ADD_SE{Op::ADD, true, true, true};
constexpr ScalarOp SUB_SE{Op::SUB, true, true, false};
constexpr ScalarOp SUB_ES{Op::SUB, false, true, false};
constexpr ScalarOp MUL_SE{Op::MUL, true, true, false};
constexpr ScalarOp DIV_SE{Op::DIV, true, false, false};
constexpr ScalarOp DIV_ES{Op::DIV, false, true, false};
constexpr ScalarOp POW_SE{Op::POW, true, false, false};
constexpr ScalarOp POW_ES{Op::POW, false, false, false};

// A zero element met by the division of a scalar by an array.
struct ZeroElement {
  bool real;
};

bool isNumber(const Value& v) { return v.is<INTEGER>() || v.is<REAL>(); }

Value scalarElement(const ScalarOp& so, const Value& s, const Value& e) {
  if (so.op == Op::DIV && so.scalarLeft && isZero(e)) throw ZeroElement{e.is<REAL>() != nullptr};
  if (isNumber(s) && isNumber(e)) {
    const Value& left = so.scalarLeft ? s : e;
    const Value& right = so.scalarLeft ? e : s;
    const INTEGER* li = left.is<INTEGER>();
    const INTEGER* ri = right.is<INTEGER>();
    if (li && ri && so.integerStays) {
      if (so.op == Op::DIV) return INTEGER{intDiv(li->integer, ri->integer)};
      return integerOp(so.op, li->integer, ri->integer);
    }
    return REAL{realOp(so.op, valueReal(left), valueReal(right))};
  }
  require(so.stringsJoin);
  return STRING{s.as<STRING>().string + e.as<STRING>().string};
}

std::vector<Value> scalarArray(const ScalarOp& so, const Value& s, const std::vector<Value>& list) {
  std::vector<Value> result;
  result.reserve(list.size());
  for (const Value& e : list) {
    if (const ARRAY* a = e.is<ARRAY>())
      result.push_back(ARRAY{scalarArray(so, s, a->elements)});
    else
      result.push_back(scalarElement(so, s, e));
  }
  return result;
}

// The divisor's token is "0.0" for a Real zero and "0" for an Integer one.
void queueDivisionByZero(const std::string& dividend, bool realDivisor) {
  Error::addMessage(Error::DIVISION_BY_ZERO, {dividend, realDivisor ? "0.0" : "0"});
}

}  // namespace

std::vector<Value> addElementwiseArrayelt(const std::vector<Value>& a, const std::vector<Value>& b) {
  return elementwise(Op::ADD, a, b);
}
std::vector<Value> subElementwiseArrayelt(const std::vector<Value>& a, const std::vector<Value>& b) {
  return elementwise(Op::SUB, a, b);
}
std::vector<Value> mulElementwiseArrayelt(const std::vector<Value>& a, const std::vector<Value>& b) {
  return elementwise(Op::MUL, a, b);
}
std::vector<Value> divElementwiseArrayelt(const std::vector<Value>& a, const std::vector<Value>& b) {
  return elementwise(Op::DIV, a, b);
}
std::vector<Value> powElementwiseArrayelt(const std::vector<Value>& a, const std::vector<Value>& b) {
  return elementwise(Op::POW, a, b);
}

std::vector<Value> addScalarArrayelt(const Value& s, const std::vector<Value>& list) {
  return scalarArray(ADD_SE, s, list);
}
std::vector<Value> subScalarArrayelt(const Value& s, const std::vector<Value>& list) {
  return scalarArray(SUB_SE, s, list);
}
std::vector<Value> subArrayeltScalar(const Value& s, const std::vector<Value>& list) {
  return scalarArray(SUB_ES, s, list);
}
std::vector<Value> multScalarArrayelt(const Value& s, const std::vector<Value>& list) {
  return scalarArray(MUL_SE, s, list);
}
std::vector<Value> powScalarArrayelt(const Value& s, const std::vector<Value>& list) {
  return scalarArray(POW_SE, s, list);
}
std::vector<Value> powArrayeltScalar(const Value& s, const std::vector<Value>& list) {
  return scalarArray(POW_ES, s, list);
}

// The first zero element met, at any depth, ends the division with one
// report; the quotients computed before it are dropped.
std::vector<Value> divScalarArrayelt(const Value& s, const std::vector<Value>& list) {
  try {
    return scalarArray(DIV_SE, s, list);
  } catch (const ZeroElement& zero) {
    queueDivisionByZero(valString(s), zero.real);
    fail();
  }
}

// A zero divisor is reported once for the whole operation, and only when
// the division fails: a list without numbers at any depth ({}, {{}}) is
// divided without a report. A list that has no block form (Booleans,
// records) gives no report either.
std::vector<Value> divArrayeltScalar(const Value& s, const std::vector<Value>& list) {
  try {
    return scalarArray(DIV_ES, s, list);
  } catch (const Failure&) {
    if (isZero(s)) queueDivisionByZero(unparseValues(list), s.is<REAL>() != nullptr);
    throw;
  }
}

Value nthArrayelt(const Value& array, long n) {
  return listNth(array.as<ARRAY>().elements, intSub(n, 1));
}

Value nthnthArrayelt(const std::vector<Value>& indices, const Value& v, const Value& last) {
  if (indices.empty()) return last;
  Value current = v;
  for (const Value& index : indices) {
    require(current.is<ARRAY>() != nullptr);
    current = nthArrayelt(current, index.as<INTEGER>().integer);
  }
  return current;
}

// The sum of the rest has the kind of the last element, so every element
// must have that kind. Reals are added as q + p, the sum of the rest first.
Value sumArrayelt(const std::vector<Value>& values) {
  require(!values.empty());
  const Value& lastValue = values.back();
  const size_t n = values.size();
  if (const INTEGER* last = lastValue.is<INTEGER>()) {
    long sum = last->integer;
    for (size_t i = n - 1; i-- > 0;) sum = intAdd(sum, values[i].as<INTEGER>().integer);
    return INTEGER{sum};
  }
  if (const REAL* last = lastValue.is<REAL>()) {
    double sum = last->real;
    for (size_t i = n - 1; i-- > 0;) sum = realAdd(sum, values[i].as<REAL>().real);
    return REAL{sum};
  }
  Value sum = lastValue;
  require(sum.is<ARRAY>() != nullptr);
  for (size_t i = n - 1; i-- > 0;)
    sum = ARRAY{addElementwiseArrayelt(sum.as<ARRAY>().elements, values[i].as<ARRAY>().elements)};
  return sum;
}

}  // namespace ValuesUtil
