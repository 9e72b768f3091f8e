// Vector and matrix shaping: vector, matrix, transpose, skew and cross.
#include <optional>
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Union.hpp"
#include "model/Error.hpp"

namespace Static {

using callsDetail::builtinCall;
using callsDetail::elabArg;

namespace {

Types::Type arrayOf(const Types::ArrayDim& d, const Types::Type& t) {
  return Types::Type{Types::T_ARRAY{d, t}, std::nullopt};
}

// The sizes after the first: 0 when none is larger than 1; 10 after the
// report when one is.
long dimensionListMaxOne(const std::vector<long>& sizes, size_t from) {
  // A start past the end leaves nothing to check and gives 0, so callers may pass i + 1 at the
  // last level.
  for (size_t i = from; i < sizes.size(); ++i)
    if (sizes[i] > 1) {
      Error::addMessage(Error::ERROR_FLATTENING, {"Vector may only be 1x2 or 2x1 dimensions"});
      return 10;
    }
  return 0;
}

// The silent counterpart of dimensionListMaxOne, for looking ahead where a larger size is expected
// and must not be reported.
bool anyLargerThanOne(const std::vector<long>& sizes, size_t from) {
  for (size_t i = from; i < sizes.size(); ++i)
    if (sizes[i] > 1) return true;
  return false;
}

// One-element array expressions replaced by their element.
std::vector<DAE::Exp> unwrapSingles(const std::vector<DAE::Exp>& list) {
  std::vector<DAE::Exp> out;
  out.reserve(list.size());
  for (const DAE::Exp& e : list) {
    // x walks down by pointer inside the caller's list, and the copy is made once the walk ends.
    // {{5}} ends at 5; {{1, 2}} ends at {1, 2}, since an array of two elements stops it.
    const DAE::Exp* x = &e;
    while (const auto* a = x->is<DAE::ARRAY>()) {
      if (a->elements.size() != 1) break;
      x = &a->elements.front();
    }
    out.push_back(*x);
  }
  return out;
}

// The elements of a literal with exactly one size larger than 1; levels of
// size 1 before it must hold a single array expression.
std::vector<DAE::Exp> vectorElements(const std::vector<DAE::Exp>& elements,
                                     const std::vector<long>& sizes) {
  // Sizes {1, 3} with {{a, b, c}}: level 0 has size 1, so the walk steps into its single row, and
  // level 1 yields a, b, c. Sizes {3, 1} with {{a}, {b}, {c}}: level 0 is already the large one,
  // and unwrapSingles strips the inner braces.
  const std::vector<DAE::Exp>* level = &elements;
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (sizes[i] > 1) {
      if (dimensionListMaxOne(sizes, i + 1) != 0) fail();
      return unwrapSingles(*level);
    }
    // Without a larger size further down, the walk would step past the last level, so it fails
    // before stepping in.
    if (level->size() != 1 || !anyLargerThanOne(sizes, i + 1)) fail();
    level = &level->front().as<DAE::ARRAY>().elements;
  }
  fail();
}

// The elements of one level of an array literal, or nothing for another
// expression.
std::optional<std::vector<DAE::Exp>> literalLevel(const DAE::Exp& e) {
  if (const auto* arr = e.is<DAE::ARRAY>()) return arr->elements;
  // The entries of a matrix literal are pairs: the expression is kept and the flag beside it
  // dropped. Rows are rebuilt as arrays so that a further literalLevel call can open them like
  // nested array literals.
  if (const auto* m = e.is<DAE::MATRIX>()) {
    std::vector<DAE::Exp> rows;
    for (const auto& row : m->rows) {
      std::vector<DAE::Exp> entries;
      for (const auto& entry : row) entries.push_back(entry.first);
      rows.emplace_back(DAE::ARRAY{m->type, false, std::move(entries)});
    }
    return rows;
  }
  return std::nullopt;
}

// An element of a literal with levels of size 1 below it, as the single
// scalar they hold.
std::optional<DAE::Exp> innermostSingle(const DAE::Exp& e, size_t levels) {
  // With levels 0 the expression comes back unchanged, literal or not. For a 2x3x1x1 literal
  // levels is 2, and {{7}} gives 7.
  DAE::Exp x = e;
  for (size_t i = 0; i < levels; ++i) {
    std::optional<std::vector<DAE::Exp>> l = literalLevel(x);
    if (!l || l->size() != 1) return std::nullopt;
    x = l->front();
  }
  return x;
}

// The rows of a literal of ndims dimensions read as a matrix: the first
// two levels, each element of the second holding its trailing levels of
// size 1; nothing when some level is not a literal.
std::optional<std::vector<std::vector<DAE::Exp>>> matrixLiteralRows(const DAE::Exp& e, size_t ndims) {
  std::optional<std::vector<DAE::Exp>> first = literalLevel(e);
  if (!first) return std::nullopt;
  std::vector<std::vector<DAE::Exp>> rows;
  rows.reserve(first->size());
  for (const DAE::Exp& r : *first) {
    // A vector literal has no second level: {a, b, c} becomes the rows {a}, {b}, {c}.
    if (ndims == 1) {
      rows.push_back({r});
      continue;
    }
    std::optional<std::vector<DAE::Exp>> second = literalLevel(r);
    if (!second) return std::nullopt;
    std::vector<DAE::Exp> row;
    row.reserve(second->size());
    for (const DAE::Exp& x : *second) {
      // ndims - 2 is unsigned, so ndims must be at least 2 here. The case above takes 1, and
      // elabBuiltinMatrix handles a scalar before calling.
      std::optional<DAE::Exp> inner = innermostSingle(x, ndims - 2);
      if (!inner) return std::nullopt;
      row.push_back(std::move(*inner));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

// A scalar becomes an array of one element, a one-dimensional array literal is returned as it is,
// and a literal of more dimensions is flattened in element order when a single size is larger than
// 1.
BuiltinResult elabBuiltinVector(const Env::Cache& cache, const Env::Env& env,
                                const std::vector<Absyn::Exp>& args,
                                const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.size() != 1) fail();
  callsDetail::TypedArg a = elabArg(cache, env, args.front(), impl);
  // simpleType is the test for a scalar. It runs before anything is moved out of a, so when it
  // fails the code after the catch still finds a intact.
  try {
    Types::simpleType(a.type);
    return {std::move(a.cache), DAE::ARRAY{Types::elabType(a.type), true, {a.exp}},
            Types::PROP{Types::liftArray(a.type, 1L), a.constness}, std::move(a.dae)};
  } catch (const Failure&) {
  }
  const Types::Type elt = Types::arrayElementType(a.type);
  std::vector<DAE::Exp> flat;
  if (const auto* arr = a.exp.is<DAE::ARRAY>()) {
    if (Types::ndims(a.type) == 1) return {std::move(a.cache), a.exp, Types::PROP{a.type, a.constness},
                                           std::move(a.dae)};
    flat = vectorElements(arr->elements, Types::getDimensionSizes(a.type));
  } else if (const auto* m = a.exp.is<DAE::MATRIX>()) {
    const std::vector<long> sizes = Types::getDimensionSizes(a.type);
    // Skips leading sizes up to 1 while a larger one follows: sizes {1, 3} stop at i = 1, and {3,
    // 1} at i = 0.
    size_t i = 0;
    while (i < sizes.size() && sizes[i] <= 1 && anyLargerThanOne(sizes, i + 1)) ++i;
    // Sizes {2, 3} stop at i = 0 and fail with the report, since another large size follows. With
    // one large size, reading the entries row by row gives the right order for a row and a column
    // matrix alike.
    if (i >= sizes.size() || sizes[i] <= 1 || dimensionListMaxOne(sizes, i + 1) != 0) fail();
    for (const auto& row : m->rows)
      for (const auto& [x, b] : row) flat.push_back(x);
  } else {
    fail();
  }
  // Counted before flat is moved into the array below, because the type built after that move
  // needs the length.
  const long n = static_cast<long>(flat.size());
  return {std::move(a.cache), DAE::ARRAY{Types::elabType(elt), true, std::move(flat)},
          Types::PROP{arrayOf(n, elt), a.constness}, std::move(a.dae)};
}

// matrix(x): a scalar becomes a 1x1 matrix, a vector of n elements an n x 1
// matrix, a matrix stays as it is; an array of more dimensions drops its
// trailing dimensions, which must all have size 1. Literals are rebuilt as
// nested arrays; anything else stays a call with the matrix type.
BuiltinResult elabBuiltinMatrix(const Env::Cache& cache, const Env::Env& env,
                                const std::vector<Absyn::Exp>& args,
                                const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.size() != 1) fail();
  callsDetail::TypedArg a = elabArg(cache, env, args.front(), impl);
  const std::vector<Types::ArrayDim> dims = Types::getDimensions(a.type);
  if (dims.size() == 2) return {std::move(a.cache), a.exp, Types::PROP{a.type, a.constness},
                                std::move(a.dae)};
  // A trailing size not known yet is let through; a known one must be 1. Sizes {2, 3, 1} pass and
  // become 2x3, {2, 3, 4} fail.
  for (size_t i = 2; i < dims.size(); ++i)
    if (dims[i] && *dims[i] != 1) fail();
  const Types::Type elt = Types::arrayElementType(a.type);
  // Missing dimensions are filled with 1. An unknown size of a vector stays unknown as the number
  // of rows.
  const Types::ArrayDim rowsDim = dims.empty() ? Types::ArrayDim{1L} : dims[0];
  const Types::ArrayDim colsDim = dims.size() < 2 ? Types::ArrayDim{1L} : dims[1];
  const Types::Type rowType = arrayOf(colsDim, elt);
  const Types::Type t = arrayOf(rowsDim, rowType);
  const Types::PROP p{t, a.constness};
  if (dims.empty()) {
    DAE::Exp row = DAE::ARRAY{Types::elabType(rowType), true, {a.exp}};
    return {std::move(a.cache), DAE::ARRAY{Types::elabType(t), false, {std::move(row)}}, p,
            std::move(a.dae)};
  }
  std::optional<std::vector<std::vector<DAE::Exp>>> lit = matrixLiteralRows(a.exp, dims.size());
  if (lit) {
    std::vector<DAE::Exp> rows;
    rows.reserve(lit->size());
    for (std::vector<DAE::Exp>& r : *lit)
      rows.emplace_back(DAE::ARRAY{Types::elabType(rowType), true, std::move(r)});
    return {std::move(a.cache), DAE::ARRAY{Types::elabType(t), false, std::move(rows)}, p,
            std::move(a.dae)};
  }
  // The call holds the argument whole; dropped or added dimensions show in the result type alone.
  return {std::move(a.cache), builtinCall("matrix", {a.exp}, Types::elabType(t)), p,
          std::move(a.dae)};
}

BuiltinResult elabBuiltinTranspose(const Env::Cache& cache, const Env::Env& env,
                                   const std::vector<Absyn::Exp>& args,
                                   const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.size() != 1) fail();
  callsDetail::TypedArg a = elabArg(cache, env, args.front(), impl);
  const auto& a1 = a.type.kind.as<Types::T_ARRAY>();
  const auto& a2 = a1.elementType.kind.as<Types::T_ARRAY>();
  // The first two dimensions change places and what lies below them is kept, so 2x3 becomes 3x2.
  const Types::Type t = arrayOf(a2.dimension, arrayOf(a1.dimension, a2.elementType));
  // A transposed literal is as constant as the literal (a constant bound to
  // one has a value).
  const Types::PROP p{t, Types::Const::C_VAR};
  const Types::PROP literal{t, a.constness};
  if (a1.dimension && a2.dimension) {
    // The larger size is an upper bound on the number of columns; the loops below stop sooner when
    // a row runs out. A 3x2 literal gives n = 3, but i = 3 finds no third element, so the result
    // has two rows.
    const long n = std::max(*a1.dimension, *a2.dimension);
    if (const auto* arr = a.exp.is<DAE::ARRAY>()) {
      // Columns up to the first one that some row lacks.
      std::vector<DAE::Exp> rows;
      for (long i = 1; i <= n; ++i) {
        std::vector<DAE::Exp> column;
        try {
          // nthArrayExp counts from 0. Its failure past the end of a row ends the loop, and the
          // column begun so far is dropped, so a partial column never reaches the result.
          for (const DAE::Exp& r : arr->elements) column.push_back(Exp::nthArrayExp(r, i - 1));
        } catch (const Failure&) {
          break;
        }
        // A literal without rows gives an empty column and no failure; stopping here keeps
        // column.front() below valid.
        if (column.empty()) break;
        const DAE::ExpType ct = Exp::typeof(column.front());
        rows.emplace_back(DAE::ARRAY{ct, false, std::move(column)});
      }
      return {std::move(a.cache), DAE::ARRAY{arr->type, arr->scalar, std::move(rows)}, literal,
              std::move(a.dae)};
    }
    if (const auto* m = a.exp.is<DAE::MATRIX>()) {
      std::vector<std::vector<DAE::MatrixEntry>> rows;
      for (long i = 1; i <= n; ++i) {
        std::vector<DAE::MatrixEntry> column;
        bool complete = true;
        // Row lengths are compared here instead of catching a failure. Entries are copied as
        // pairs, so the flag of an entry moves with it.
        for (const auto& r : m->rows) {
          if (static_cast<long>(r.size()) < i) {
            complete = false;
            break;
          }
          column.push_back(r[static_cast<size_t>(i - 1)]);
        }
        if (!complete || column.empty()) break;
        rows.push_back(std::move(column));
      }
      return {std::move(a.cache), DAE::MATRIX{m->type, m->rowCount, std::move(rows)}, literal,
              std::move(a.dae)};
    }
  }
  return {std::move(a.cache), builtinCall("transpose", {a.exp}, Types::elabType(t)), p,
          std::move(a.dae)};
}

// symmetric(A) of a square matrix: one call on the whole matrix (never
// applied row by row).
BuiltinResult elabBuiltinSymmetric(const Env::Cache& cache, const Env::Env& env,
                                   const std::vector<Absyn::Exp>& args,
                                   const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.size() != 1) fail();
  callsDetail::TypedArg a = elabArg(cache, env, args.front(), impl);
  const auto* a1 = a.type.kind.is<Types::T_ARRAY>();
  const auto* a2 = a1 ? a1->elementType.kind.is<Types::T_ARRAY>() : nullptr;
  // Exactly two dimensions are accepted: a2 is null below two, and the second test refuses a
  // third. The null test must come first, as the code after it reads through a1 and a2.
  if (!a2 || a2->elementType.kind.is<Types::T_ARRAY>()) fail();
  // A size not known yet is let through; squareness is checked between known sizes.
  if (a1->dimension && a2->dimension && *a1->dimension != *a2->dimension) fail();
  return {std::move(a.cache), builtinCall("symmetric", {a.exp}, Types::elabType(a.type)),
          Types::PROP{a.type, Types::Const::C_VAR}, std::move(a.dae)};
}

// Builds the 3x3 matrix whose product with a vector y is cross(x, y). A literal of three elements
// is written out and keeps the constness of x; another expression keeps the call, with variable
// constness.
BuiltinResult elabBuiltinSkew(const Env::Cache& cache, const Env::Env& env,
                              const std::vector<Absyn::Exp>& args,
                              const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.size() != 1) fail();
  callsDetail::TypedArg x = elabArg(cache, env, args.front(), impl);
  if (Types::getDimensionSizes(x.type) != std::vector<long>{3}) fail();
  if (const auto* a = x.exp.is<DAE::ARRAY>(); a && a->elements.size() == 3) {
    const DAE::Exp& x1 = a->elements[0];
    const DAE::Exp& x2 = a->elements[1];
    const DAE::Exp& x3 = a->elements[2];
    const DAE::Exp z = Exp::makeConstZero(Exp::typeof(x1));
    const DAE::Exp n3 = Exp::negate(x3);
    const DAE::Exp n1 = Exp::negate(x1);
    const DAE::Exp n2 = Exp::negate(x2);
    const bool s = a->scalar;
    // For x = {1, 2, 3} the rows are {0, -3, 2}, {3, 0, -1} and {-2, 1, 0}: entries mirrored
    // across the zero diagonal are negatives of each other.
    std::vector<std::vector<DAE::MatrixEntry>> rows{{{z, s}, {n3, s}, {x2, s}},
                                                    {{x3, s}, {z, s}, {n1, s}},
                                                    {{n2, s}, {x1, s}, {z, s}}};
    return {std::move(x.cache), DAE::MATRIX{Types::elabType(x.type), 3, std::move(rows)},
            Types::PROP{Types::liftArray(x.type, 3L), x.constness}, std::move(x.dae)};
  }
  const Types::Type elt = Types::arrayElementType(x.type);
  return {std::move(x.cache),
          builtinCall("skew", {x.exp}, DAE::ET_ARRAY{Exp::typeof(x.exp), {3L, 3L}}),
          Types::PROP{arrayOf(3, arrayOf(3, elt)), Types::Const::C_VAR}, std::move(x.dae)};
}

// An Integer vector beside a Real one: its Real conversion.
void crossOperandToReal(callsDetail::TypedArg& a) {
  if (!Types::isIntegerOrSubTypeInteger(Types::arrayElementType(a.type))) return;
  // a.type must be an array type here, which the vector3 test in elabBuiltinCross has established.
  // Its dimension is reused, so an unknown size stays unknown.
  const Types::Type real = Types::liftArray(Types::Type{Types::T_REAL{{}}, std::nullopt},
                                            a.type.kind.as<Types::T_ARRAY>().dimension);
  auto [e, p] = Types::matchProp(a.exp, Types::PROP{a.type, a.constness}, Types::PROP{real, a.constness}, true);
  a.exp = Exp::simplify(e);
  a.type = Types::getPropType(p);
}

BuiltinResult elabBuiltinCross(const Env::Cache& cache, const Env::Env& env,
                               const std::vector<Absyn::Exp>& args,
                               const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.size() != 2) fail();
  callsDetail::TypedArg x = elabArg(cache, env, args[0], impl);
  // y is typed from the cache that x left behind, which is why y.cache is the one returned.
  callsDetail::TypedArg y = elabArg(x.cache, env, args[1], impl);
  // Two vectors of three numbers, sizes not known yet included.
  auto vector3 = [](const Types::Type& t) {
    const auto* a = t.kind.is<Types::T_ARRAY>();
    if (!a || (a->dimension && *a->dimension != 3)) return false;
    const Types::Type& e = a->elementType;
    return Types::isRealOrSubTypeReal(e) || Types::isIntegerOrSubTypeInteger(e);
  };
  if (!vector3(x.type) || !vector3(y.type)) {
    Error::addMessage(Error::CROSS_ARGUMENTS, {"cross", Types::unparseType(x.type), Types::unparseType(y.type)});
    fail();
  }
  // The product of a Real and an Integer vector is computed in Real.
  if (Types::isRealOrSubTypeReal(Types::arrayElementType(x.type)) ||
      Types::isRealOrSubTypeReal(Types::arrayElementType(y.type))) {
    // Both conversions must come before xa and ya are taken below, because they replace x.exp and
    // y.exp, into which those pointers point.
    crossOperandToReal(x);
    crossOperandToReal(y);
  }
  const auto* xa = x.exp.is<DAE::ARRAY>();
  const auto* ya = y.exp.is<DAE::ARRAY>();
  if (xa && xa->elements.size() == 3 && ya && ya->elements.size() == 3) {
    const auto& xs = xa->elements;
    const auto& ys = ya->elements;
    auto term = [&](size_t i, size_t j, size_t k, size_t l) {
      return Exp::makeDiff(Exp::makeProductLst({xs[i], ys[j]}), Exp::makeProductLst({xs[k], ys[l]}));
    };
    // Indices count from 0, and a term is xs[i] * ys[j] - xs[k] * ys[l]. For x = {1, 2, 3} and y =
    // {4, 5, 6}: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6 and 1*5 - 2*4 = -3, giving {-3, 6, -3}.
    std::vector<DAE::Exp> z{term(1, 2, 2, 1), term(2, 0, 0, 2), term(0, 1, 1, 0)};
    return {std::move(y.cache), DAE::ARRAY{Types::elabType(x.type), xa->scalar, std::move(z)},
            Types::PROP{x.type, Types::constAnd(x.constness, y.constness)}, DAEUtil::joinDaes(x.dae, y.dae)};
  }
  // The result has size 3 even when the size of an operand is not known yet, and its constness is
  // variable whatever the operands have.
  return {std::move(y.cache), builtinCall("cross", {x.exp, y.exp}, DAE::ET_ARRAY{Exp::typeof(x.exp), {3L}}),
          Types::PROP{arrayOf(3, Types::arrayElementType(x.type)), Types::Const::C_VAR},
          DAEUtil::joinDaes(x.dae, y.dae)};
}

}  // namespace Static
