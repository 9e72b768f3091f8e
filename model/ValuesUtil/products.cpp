// Vector and matrix products of constant evaluation. A product is defined
// level by level: each level takes the first element (or row, or column) and
// leaves the rest to the next level, and a level that fails appends its
// "mult_scalar_product failed" text to the print buffer, so a failure leaves
// one text per level, innermost first. The levels are walked in loops here,
// so long vectors and many rows need no deep recursion; recursion is left
// for the sub-products of rows and columns.

#include <span>

#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"

namespace ValuesUtil {

using namespace Values;

namespace {

using Span = std::span<const Value>;

// An Integer result beyond 64 bits: the product fails without a text.
struct Overflow {};

long exactMul(long a, long b) {
  long r;
  if (__builtin_mul_overflow(a, b, &r)) throw Overflow{};
  return r;
}
long exactAdd(long a, long b) {
  long r;
  if (__builtin_add_overflow(a, b, &r)) throw Overflow{};
  return r;
}
long exactSub(long a, long b) {
  long r;
  if (__builtin_sub_overflow(a, b, &r)) throw Overflow{};
  return r;
}

bool isScalar(const Value& v) { return v.is<INTEGER>() || v.is<REAL>(); }

void levelFailed(size_t leftLength, size_t rightLength) {
  std::string text = "mult_scalar_product failed\n lst1 len:";
  text += intString(static_cast<long>(leftLength));
  text += "lst2 len:";
  text += intString(static_cast<long>(rightLength));
  text += '\n';
  PrintBuffer::append(text);
}

Value product(Span left, Span right);

// A vector times a matrix: one level per column of the first row, each
// stripping the first column of what the level before left. A level fails
// when a row has no element left for its column (or is not an ARRAY), when
// the column product fails, or, at the last column, when that product is not
// a scalar of the vector's kind; the failing level and every level before it
// append their texts.
Value vectorTimesMatrix(Span left, Span rows) {
  const bool integer = left.front().is<INTEGER>() != nullptr;
  const size_t columns = rows.front().as<ARRAY>().elements.size();
  auto chainFailed = [&](size_t column) {
    for (size_t k = 0; k <= column; ++k) levelFailed(left.size(), rows.size());
    fail();
  };
  std::vector<Value> results;
  results.reserve(columns);
  std::vector<Value> column(rows.size());
  for (size_t j = 0; j < columns; ++j) {
    for (size_t i = 0; i < rows.size(); ++i) {
      const ARRAY* row = rows[i].is<ARRAY>();
      if (!row || row->elements.size() <= j) chainFailed(j);
      column[i] = row->elements[j];
    }
    Value x;
    try {
      x = product(left, column);
    } catch (const Failure&) {
      chainFailed(j);
    }
    if (j + 1 == columns && !(integer ? x.is<INTEGER>() != nullptr : x.is<REAL>() != nullptr))
      chainFailed(j);
    results.push_back(std::move(x));
  }
  return ARRAY{std::move(results)};
}

// A level that waits for the product of the level after it.
struct Level {
  enum Kind : uint8_t { INTEGER_TERM, REAL_TERM, MATRIX_ROW } kind;
  size_t leftLength, rightLength;
  long ia = 0, ib = 0;
  double ra = 0, rb = 0;
  Value row;  // the product of the row, for MATRIX_ROW
};

Value product(Span left, Span right) {
  std::vector<Level> waiting;
  // Level k fails: its text and those of every level before it.
  auto failFrom = [&](size_t leftLength, size_t rightLength, size_t k) {
    levelFailed(leftLength, rightLength);
    while (k-- > 0) levelFailed(waiting[k].leftLength, waiting[k].rightLength);
    fail();
  };

  Value result;
  for (;;) {
    const size_t nl = left.size();
    const size_t nr = right.size();
    const Value* l = nl ? &left.front() : nullptr;
    const Value* r = nr ? &right.front() : nullptr;
    const INTEGER* li = l ? l->is<INTEGER>() : nullptr;
    const REAL* lr = l ? l->is<REAL>() : nullptr;
    const INTEGER* ri = r ? r->is<INTEGER>() : nullptr;
    const REAL* rr = r ? r->is<REAL>() : nullptr;
    if ((li && ri) || (lr && rr)) {
      // Vector times vector: a1*b1 + (a2*b2 + (... + an*bn)).
      if (nl == 1 && nr == 1) {
        result = li ? Value(INTEGER{exactMul(li->integer, ri->integer)})
                    : Value(REAL{realMul(lr->real, rr->real)});
        break;
      }
      if (nl < 2 || nr < 2) failFrom(nl, nr, waiting.size());
      if (li)
        waiting.push_back({Level::INTEGER_TERM, nl, nr, li->integer, ri->integer, 0, 0, Value()});
      else
        waiting.push_back({Level::REAL_TERM, nl, nr, 0, 0, lr->real, rr->real, Value()});
      left = left.subspan(1);
      right = right.subspan(1);
      continue;
    }
    if (l && r && l->is<ARRAY>() && isScalar(*r)) {
      // Matrix times vector: the product of the first row, then the rows after it.
      Value x;
      try {
        x = product(l->as<ARRAY>().elements, right);
      } catch (const Failure&) {
        failFrom(nl, nr, waiting.size());
      }
      waiting.push_back({Level::MATRIX_ROW, nl, nr, 0, 0, 0, 0, std::move(x)});
      left = left.subspan(1);
      continue;
    }
    if (!l && r && isScalar(*r)) {
      result = ARRAY{{}};
      break;
    }
    if (l && r && isScalar(*l) && r->is<ARRAY>() && !r->as<ARRAY>().elements.empty()) {
      try {
        result = vectorTimesMatrix(left, right);
      } catch (const Failure&) {
        // The chain has written the texts of its own levels.
        size_t k = waiting.size();
        while (k-- > 0) levelFailed(waiting[k].leftLength, waiting[k].rightLength);
        throw;
      }
      break;
    }
    failFrom(nl, nr, waiting.size());
  }

  for (size_t k = waiting.size(); k-- > 0;) {
    const Level& w = waiting[k];
    switch (w.kind) {
      case Level::INTEGER_TERM: {
        const INTEGER* c = result.is<INTEGER>();
        if (!c) failFrom(w.leftLength, w.rightLength, k);
        result = INTEGER{exactAdd(exactMul(w.ia, w.ib), c->integer)};
        break;
      }
      case Level::REAL_TERM: {
        const REAL* c = result.is<REAL>();
        if (!c) failFrom(w.leftLength, w.rightLength, k);
        result = REAL{realAdd(realMul(w.ra, w.rb), c->real)};
        break;
      }
      case Level::MATRIX_ROW: {
        const ARRAY* rest = result.is<ARRAY>();
        if (!rest) failFrom(w.leftLength, w.rightLength, k);
        // The rows of a run of matrix levels go in front of the rest at once
        // (every level of the run then sees an ARRAY).
        size_t first = k;
        while (first > 0 && waiting[first - 1].kind == Level::MATRIX_ROW) --first;
        std::vector<Value> rows;
        rows.reserve(k - first + 1 + rest->elements.size());
        for (size_t i = first; i <= k; ++i) rows.push_back(waiting[i].row);
        rows.insert(rows.end(), rest->elements.begin(), rest->elements.end());
        result = ARRAY{std::move(rows)};
        k = first;
        break;
      }
    }
  }
  return result;
}

}  // namespace

Value multScalarProduct(const std::vector<Value>& left, const std::vector<Value>& right) {
  try {
    return product(left, right);
  } catch (const Overflow&) {
    fail();
  }
}

std::vector<Value> multMatrix(const std::vector<Value>& left, const std::vector<Value>& right) {
  std::vector<Value> rows;
  rows.reserve(left.size());
  for (const Value& row : left) {
    require(row.is<ARRAY>() && !right.empty() && right.front().is<ARRAY>());
    rows.push_back(multScalarProduct(row.as<ARRAY>().elements, right));
  }
  return rows;
}

Value crossProduct(const std::vector<Value>& x, const std::vector<Value>& y) {
  auto all = [&](auto kind) {
    if (x.size() != 3 || y.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i)
      if (!x[i].is<decltype(kind)>() || !y[i].is<decltype(kind)>()) return false;
    return true;
  };
  if (all(INTEGER{})) {
    auto c = [&](size_t a, size_t b) {
      return exactSub(exactMul(x[a].as<INTEGER>().integer, y[b].as<INTEGER>().integer),
                      exactMul(x[b].as<INTEGER>().integer, y[a].as<INTEGER>().integer));
    };
    try {
      return ARRAY{{INTEGER{c(1, 2)}, INTEGER{c(2, 0)}, INTEGER{c(0, 1)}}};
    } catch (const Overflow&) {
      fail();
    }
  }
  if (all(REAL{})) {
    auto c = [&](size_t a, size_t b) {
      return realSub(realMul(x[a].as<REAL>().real, y[b].as<REAL>().real),
                     realMul(x[b].as<REAL>().real, y[a].as<REAL>().real));
    };
    return ARRAY{{REAL{c(1, 2)}, REAL{c(2, 0)}, REAL{c(0, 1)}}};
  }
  PrintBuffer::append("- ValuesUtil.crossProduct failed\n");
  fail();
}

}  // namespace ValuesUtil
