// Element-wise array operators distributed over array literals, subscripts
// pushed into array expressions, and products of vector and matrix literals.
// A rule that does not apply fails, and the simplifier goes on with its next
// rule; nothing is reported. The simplifier itself asks the forms that give
// nothing for a rule that does not apply, so that a common operand (a
// reference, a call) is not a thrown failure at every node.
#include "model/Exp.hpp"
#include "model/Exp/internal.hpp"
#include "base/Union.hpp"
#include "base/RuntimeOptions.hpp"
#include "util/Debug.hpp"

namespace Exp {

namespace {

using namespace DAE;

// Two outcomes come out as an empty optional: f throws Failure, or f itself returns an empty
// optional. Any other exception passes through. The callable may therefore return either a plain
// expression or an optional one.
template <class F>
std::optional<DAE::Exp> attempt(F&& f) {
  try {
    return f();
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// The scalar operator an array operator applies to the elements.
enum class Scalar { ADD, SUB, MUL, DIV, POW, UMINUS, UPLUS };

// The type t is attached unchanged, so the caller must already have taken off the array
// dimensions. The final fail() is reached only by a value outside the enumerators.
Operator scalarOp(Scalar s, const ExpType& t) {
  switch (s) {
    case Scalar::ADD: return ADD{t};
    case Scalar::SUB: return SUB{t};
    case Scalar::MUL: return MUL{t};
    case Scalar::DIV: return DIV{t};
    case Scalar::POW: return POW{t};
    case Scalar::UMINUS: return UMINUS{t};
    case Scalar::UPLUS: return UPLUS{t};
  }
  fail();
}

// The same array operator with another type.
Operator retyped(const Operator& op, const ExpType& t) {
  if (op.is<UMINUS_ARR>()) return UMINUS_ARR{t};
  if (op.is<UPLUS_ARR>()) return UPLUS_ARR{t};
  if (op.is<ADD_ARR>()) return ADD_ARR{t};
  if (op.is<SUB_ARR>()) return SUB_ARR{t};
  if (op.is<MUL_ARR>()) return MUL_ARR{t};
  if (op.is<DIV_ARR>()) return DIV_ARR{t};
  if (op.is<POW_ARR2>()) return POW_ARR2{t};
  if (op.is<MUL_SCALAR_ARRAY>()) return MUL_SCALAR_ARRAY{t};
  if (op.is<MUL_ARRAY_SCALAR>()) return MUL_ARRAY_SCALAR{t};
  if (op.is<ADD_SCALAR_ARRAY>()) return ADD_SCALAR_ARRAY{t};
  if (op.is<ADD_ARRAY_SCALAR>()) return ADD_ARRAY_SCALAR{t};
  if (op.is<SUB_SCALAR_ARRAY>()) return SUB_SCALAR_ARRAY{t};
  if (op.is<SUB_ARRAY_SCALAR>()) return SUB_ARRAY_SCALAR{t};
  if (op.is<DIV_SCALAR_ARRAY>()) return DIV_SCALAR_ARRAY{t};
  if (op.is<DIV_ARRAY_SCALAR>()) return DIV_ARRAY_SCALAR{t};
  if (op.is<POW_SCALAR_ARRAY>()) return POW_SCALAR_ARRAY{t};
  if (op.is<POW_ARRAY_SCALAR>()) return POW_ARRAY_SCALAR{t};
  fail();
}

// An operator that combines an array with a scalar: its element operator,
// whether the array stands right, and whether the scalar goes first in the
// element expressions.
struct ArrayScalarRule {
  Scalar scalar;
  bool arrayRight;
  // Order inside the element expression, independent of arrayRight: {a, b} * s has its array on
  // the left, yet its elements are built as s * a and s * b.
  bool scalarFirst;
};

// Addition and multiplication put the scalar first on either side, since the order does not change
// their value. With the array on the left, subtraction, division and power must keep the element
// first: {5, 7} - s is {5 - s, 7 - s}. An empty result means that op does not combine an array
// with a scalar.
std::optional<ArrayScalarRule> arrayScalarRule(const Operator& op) {
  if (op.is<MUL_SCALAR_ARRAY>()) return ArrayScalarRule{Scalar::MUL, true, true};
  if (op.is<MUL_ARRAY_SCALAR>()) return ArrayScalarRule{Scalar::MUL, false, true};
  if (op.is<ADD_SCALAR_ARRAY>()) return ArrayScalarRule{Scalar::ADD, true, true};
  if (op.is<ADD_ARRAY_SCALAR>()) return ArrayScalarRule{Scalar::ADD, false, true};
  if (op.is<SUB_SCALAR_ARRAY>()) return ArrayScalarRule{Scalar::SUB, true, true};
  if (op.is<SUB_ARRAY_SCALAR>()) return ArrayScalarRule{Scalar::SUB, false, false};
  if (op.is<DIV_SCALAR_ARRAY>()) return ArrayScalarRule{Scalar::DIV, true, true};
  if (op.is<DIV_ARRAY_SCALAR>()) return ArrayScalarRule{Scalar::DIV, false, false};
  if (op.is<POW_SCALAR_ARRAY>()) return ArrayScalarRule{Scalar::POW, true, true};
  if (op.is<POW_ARRAY_SCALAR>()) return ArrayScalarRule{Scalar::POW, false, false};
  return std::nullopt;
}

// The operator between the scalar and an element that is itself an array:
// the scalar stands left of the element, so an array-left operator that puts
// the scalar first becomes its scalar-left mirror.
Operator elementArrayOp(const Operator& op, const ExpType& t) {
  if (op.is<ADD_ARRAY_SCALAR>()) return ADD_SCALAR_ARRAY{t};
  if (op.is<MUL_ARRAY_SCALAR>()) return MUL_SCALAR_ARRAY{t};
  return retyped(op, t);
}

// The scalar operator of an element-wise operator of two arrays or of one
// array, as a subscript passes through it.
std::optional<Scalar> elementScalar(const Operator& op) {
  if (op.is<UMINUS_ARR>()) return Scalar::UMINUS;
  if (op.is<UPLUS_ARR>()) return Scalar::UPLUS;
  if (op.is<ADD_ARR>()) return Scalar::ADD;
  if (op.is<SUB_ARR>()) return Scalar::SUB;
  if (op.is<MUL_ARR>()) return Scalar::MUL;
  if (op.is<DIV_ARR>()) return Scalar::DIV;
  if (op.is<POW_ARR2>()) return Scalar::POW;
  if (auto r = arrayScalarRule(op)) return r->scalar;
  return std::nullopt;
}

// The scalar operator when the element type is a built-in scalar type, else
// the array operator again, each with that type.
Operator elementOperator(const Operator& op, Scalar scalar, const ExpType& t) {
  return typeBuiltin(t) ? scalarOp(scalar, t) : retyped(op, t);
}

// Adds from the left: {a, b, c} and {x, y, z} give (a*x + b*y) + c*z, built with expMul and
// expAdd. Lists of different lengths fail. Two empty lists fail too, because there is no first
// product to start the sum from and no type from which to choose a zero.
DAE::Exp sumOfProducts(const std::vector<DAE::Exp>& xs, const std::vector<DAE::Exp>& ys) {
  require(xs.size() == ys.size());
  if (xs.empty()) {
    Debug::fprint("failtrace", "- Util.listReduce failed on empty list!");
    fail();
  }
  DAE::Exp sum = expMul(xs[0], ys[0]);
  for (size_t k = 1; k < xs.size(); ++k) sum = expAdd(sum, expMul(xs[k], ys[k]));
  return sum;
}

// Keeps only the expressions; the scalar flag of each entry is dropped, so a caller that needs it
// must read it from the row.
std::vector<DAE::Exp> rowExps(const std::vector<MatrixEntry>& row) {
  std::vector<DAE::Exp> out;
  out.reserve(row.size());
  for (const auto& entry : row) out.push_back(entry.first);
  return out;
}

}  // namespace

// op must already be the operator for one element, since it is copied into each element expression
// as it is. The operand order is kept: s and {1, 2} give {s op 1, s op 2}, and {1, 2} and s give
// {1 op s, 2 op s}. The right operand is examined first. The new elements are not simplified here.
DAE::Exp simplifyVectorScalar(const DAE::Exp& x, const Operator& op, const DAE::Exp& y) {
  if (auto a = y.is<ARRAY>(); a && !a->elements.empty()) {
    std::vector<DAE::Exp> elts;
    elts.reserve(a->elements.size());
    for (const auto& e : a->elements) elts.push_back(BINARY{x, op, e});
    return ARRAY{a->type, a->scalar, std::move(elts)};
  }
  // The scalar is x and stands left, hence matrixLeft is false; the mirrored call further down
  // passes y and true.
  if (auto m = y.is<MATRIX>()) return MATRIX{m->type, m->rowCount, simplifyVectorScalarMatrix(m->rows, op, x, false)};
  if (auto a = x.is<ARRAY>(); a && !a->elements.empty()) {
    std::vector<DAE::Exp> elts;
    elts.reserve(a->elements.size());
    for (const auto& e : a->elements) elts.push_back(BINARY{e, op, y});
    return ARRAY{a->type, a->scalar, std::move(elts)};
  }
  if (auto m = x.is<MATRIX>()) return MATRIX{m->type, m->rowCount, simplifyVectorScalarMatrix(m->rows, op, y, true)};
  // An empty array literal stays empty whatever the scalar.
  if (auto a = y.is<ARRAY>()) return *a;
  if (auto a = x.is<ARRAY>()) return *a;
  fail();
}

// matrixLeft only decides the order within the element expressions, which matters for subtraction,
// division and power. The shape of the matrix is unchanged, and empty rows stay empty.
std::vector<std::vector<MatrixEntry>> simplifyVectorScalarMatrix(const std::vector<std::vector<MatrixEntry>>& rows,
                                                                 const Operator& op, const DAE::Exp& s,
                                                                 bool matrixLeft) {
  std::vector<std::vector<MatrixEntry>> out;
  out.reserve(rows.size());
  for (const auto& row : rows) out.push_back(simplifyVectorScalarMatrixRow(row, op, s, matrixLeft));
  return out;
}

// The flag of each entry is carried over unchanged, as combining an entry with a scalar does not
// alter whether the entry is a scalar.
std::vector<MatrixEntry> simplifyVectorScalarMatrixRow(const std::vector<MatrixEntry>& row, const Operator& op,
                                                       const DAE::Exp& s, bool matrixLeft) {
  std::vector<MatrixEntry> out;
  out.reserve(row.size());
  for (const auto& entry : row)
    out.emplace_back(matrixLeft ? DAE::Exp(BINARY{entry.first, op, s}) : DAE::Exp(BINARY{s, op, entry.first}),
                     entry.second);
  return out;
}

// op carries the type of the whole array, unlike in simplifyVectorScalar, and loses one dimension
// here. {a, b} + {c, d} becomes {a + c, b + d}, with type and scalar flag taken from x. Only ADD
// and SUB get through, because removeOperatorDimension fails for other operators.
DAE::Exp simplifyVectorBinary(const DAE::Exp& x, const Operator& op, const DAE::Exp& y) {
  auto ax = x.is<ARRAY>();
  auto ay = y.is<ARRAY>();
  // vectorBinaryApplies tests the same condition without throwing; the two must be changed
  // together, or binaryArray would turn down pairs this function accepts or run into this failure.
  require(ax && ay && !ax->elements.empty() && ax->elements.size() == ay->elements.size());
  const Operator elementOp = removeOperatorDimension(op);
  std::vector<DAE::Exp> elts;
  elts.reserve(ax->elements.size());
  for (size_t k = 0; k < ax->elements.size(); ++k) elts.push_back(BINARY{ax->elements[k], elementOp, ay->elements[k]});
  return ARRAY{ax->type, ax->scalar, std::move(elts)};
}

// ADD with type Real[3] becomes ADD with type Real, while ADD with type Real[2,3] becomes ADD_ARR
// with type Real[3].
Operator removeOperatorDimension(const Operator& op) {
  // The rows of a matrix (the elements of an array of arrays) are added as
  // arrays.
  if (auto a = op.is<ADD>()) {
    const ExpType t = unliftArray(a->type);
    return t.is<ET_ARRAY>() ? Operator(ADD_ARR{t}) : Operator(ADD{t});
  }
  if (auto s = op.is<SUB>()) {
    const ExpType t = unliftArray(s->type);
    return t.is<ET_ARRAY>() ? Operator(SUB_ARR{t}) : Operator(SUB{t});
  }
  fail();
}

// Applies f to the expression of each entry and hands it the same extra type each time. The shape
// and the scalar flags are kept, so f must not turn a scalar entry into an array or the reverse.
std::vector<std::vector<MatrixEntry>> matrixExpMap1(const std::vector<std::vector<MatrixEntry>>& rows,
                                                    const std::function<DAE::Exp(const DAE::Exp&, const ExpType&)>& f,
                                                    const ExpType& extra) {
  std::vector<std::vector<MatrixEntry>> out;
  out.reserve(rows.size());
  for (const auto& row : rows) out.push_back(matrixExpMap1Help(row, f, extra));
  return out;
}

std::vector<MatrixEntry> matrixExpMap1Help(const std::vector<MatrixEntry>& row,
                                           const std::function<DAE::Exp(const DAE::Exp&, const ExpType&)>& f,
                                           const ExpType& extra) {
  std::vector<MatrixEntry> out;
  out.reserve(row.size());
  for (const auto& entry : row) out.emplace_back(f(entry.first, extra), entry.second);
  return out;
}

// These are the operators for which detail::binaryArray has a branch; a new branch there needs its
// operator here as well. MUL_ARR, DIV_ARR and POW_ARR2 are not among them, although detail::asub
// can push a subscript through those.
bool isBinaryArrayOperator(const Operator& op) {
  return op.is<ADD_ARR>() || op.is<SUB_ARR>() || arrayScalarRule(op) || op.is<MUL_SCALAR_PRODUCT>() ||
         op.is<MUL_MATRIX_PRODUCT>();
}

namespace {

// simplifyVectorScalar's rule applies: one operand an array literal or a
// matrix.
bool vectorScalarApplies(const DAE::Exp& x, const DAE::Exp& y) {
  return x.is<ARRAY>() || x.is<MATRIX>() || y.is<ARRAY>() || y.is<MATRIX>();
}

// simplifyScalarProduct's rule applies: two array literals, or one and a
// matrix.
bool scalarProductApplies(const DAE::Exp& e1, const DAE::Exp& e2) {
  const bool a1 = e1.is<ARRAY>(), a2 = e2.is<ARRAY>();
  return (a1 && a2) || (a1 && e2.is<MATRIX>()) || (a2 && e1.is<MATRIX>());
}

// simplifyVectorBinary's rule applies: two array literals of one non-zero
// length.
bool vectorBinaryApplies(const DAE::Exp& x, const DAE::Exp& y) {
  auto ax = x.is<ARRAY>();
  auto ay = y.is<ARRAY>();
  return ax && ay && !ax->elements.empty() && ax->elements.size() == ay->elements.size();
}

}  // namespace

// An empty result says that no rule applies, and simplifyBinaryArray turns it into a failure.
// Sums, differences and array-scalar operators simplify their operands before looking for
// literals, whereas the two product operators test the operands as they are given. Steps outside
// attempt can still throw Failure, so a caller has to expect both outcomes.
std::optional<DAE::Exp> detail::binaryArray(const DAE::Exp& e1, const Operator& op, const DAE::Exp& e2) {
  if (op.is<ADD_ARR>() || op.is<SUB_ARR>()) {
    const bool add = op.is<ADD_ARR>();
    const ExpType& ty = add ? op.as<ADD_ARR>().type : op.as<SUB_ARR>().type;
    // The operator is built with the type of the unsimplified left operand, and
    // simplifyVectorBinary then removes one dimension from it. A failure in typeof or in
    // simplifying an operand ends only this attempt, and the rule for a negated right operand is
    // still tried.
    if (auto r = attempt([&]() -> std::optional<DAE::Exp> {
          const ExpType tp = typeof(e1);
          DAE::Exp a = simplify1(e1);
          DAE::Exp b = simplify1(e2);
          if (!vectorBinaryApplies(a, b)) return std::nullopt;
          return simplifyVectorBinary(a, add ? Operator(ADD{tp}) : Operator(SUB{tp}), b);
        }))
      return *r;
    // Without two matching literals, a minus on the right operand is absorbed into the operator: a
    // + (-b) becomes a - b, and a - (-b) becomes a + b. The left operand is simplified only once a
    // minus has been found.
    DAE::Exp b = simplify1(e2);
    const DAE::Exp* negated = nullptr;
    if (auto u = b.is<UNARY>(); u && (u->op.is<UMINUS_ARR>() || u->op.is<UMINUS>())) negated = &u->operand;
    if (negated == nullptr) return std::nullopt;
    DAE::Exp a = simplify1(e1);
    return BINARY{a, add ? Operator(SUB_ARR{ty}) : Operator(ADD_ARR{ty}), *negated};
  }
  if (auto rule = arrayScalarRule(op)) {
    const DAE::Exp& arrayOperand = rule->arrayRight ? e2 : e1;
    const DAE::Exp& s = rule->arrayRight ? e1 : e2;
    const DAE::Exp a = simplify1(arrayOperand);
    // te is the type of one element and decides the operator. A built-in scalar element takes the
    // plain scalar operator, typed after the scalar operand; an array element takes an array
    // operator of type te, so that the next level can be distributed in turn.
    const auto build = [&](const ExpType& te) -> std::optional<DAE::Exp> {
      const ExpType ts = typeof(s);
      const Operator elementOp = typeBuiltin(te) ? scalarOp(rule->scalar, ts) : elementArrayOp(op, te);
      if (!vectorScalarApplies(s, a)) return std::nullopt;
      // The operands are swapped here according to scalarFirst and not according to their place in
      // the source, so elementOp must fit this order; elementArrayOp sees to that for array
      // elements.
      return rule->scalarFirst ? simplifyVectorScalar(s, elementOp, a) : simplifyVectorScalar(a, elementOp, s);
    };
    // The elements of a matrix literal take the operator of the type with
    // both dimensions removed, whatever the operator.
    if (a.is<MATRIX>()) {
      // For a matrix of type Real[2,3] the entries are Real, hence two dimensions go. If that
      // fails, the single-dimension form below is tried.
      if (auto r = attempt([&] { return build(unliftArray(unliftArray(typeof(a)))); })) return *r;
    }
    return build(unliftArray(typeof(a)));
  }
  if (op.is<MUL_SCALAR_PRODUCT>()) {
    if (!scalarProductApplies(e1, e2)) return std::nullopt;
    return simplifyScalarProduct(e1, e2);
  }
  if (op.is<MUL_MATRIX_PRODUCT>()) {
    // Two matrix literals are never accepted by scalarProductApplies, so if their product fails,
    // the result is empty.
    if (e1.is<MATRIX>() && e2.is<MATRIX>()) {
      if (auto r = attempt([&] { return simplifyMatrixProduct(e1, e2); })) return *r;
    }
    if (!scalarProductApplies(e1, e2)) return std::nullopt;
    return simplifyScalarProduct(e1, e2);
  }
  return std::nullopt;
}

DAE::Exp simplifyBinaryArray(const DAE::Exp& e1, const Operator& op, const DAE::Exp& e2) {
  if (auto r = detail::binaryArray(e1, op, e2)) return *r;
  fail();
}

// Subscripts are 1-based, and i selects along the first dimension. The subscript moves inwards
// through conditionals and element-wise operators until it reaches a literal or a reference; if
// any operand that needs it cannot take it, the whole result is empty and nothing is half
// rewritten.
std::optional<DAE::Exp> detail::asub(const DAE::Exp& e, long i) {
  RuntimeOptions::enter("Exp.simplifyAsub");
  if (e.is<CREF>()) return simplify1(ASUB{e, {ICONST{i}}});
  if (auto a = e.is<ARRAY>()) {
    // Testing i < 1 first keeps a negative i out of the unsigned comparison. For three elements, 1
    // to 3 are accepted, while 0 and 4 give an empty result.
    if (i < 1 || static_cast<unsigned long>(i) > a->elements.size()) return std::nullopt;
    return a->elements[static_cast<size_t>(i - 1)];
  }
  if (auto m = e.is<MATRIX>()) {
    if (i < 1 || static_cast<unsigned long>(i) > m->rows.size()) return std::nullopt;
    const auto& row = m->rows[static_cast<size_t>(i - 1)];
    // The row becomes an array literal whose scalar flag holds only if each entry is scalar; an
    // empty row counts as scalar. Subscript 2 of [1, 2; 3, 4] gives {3, 4}.
    bool scalar = true;
    for (const auto& entry : row) scalar = scalar && entry.second;
    return ARRAY{unliftArray(m->type), scalar, rowExps(row)};
  }
  // Both branches must accept the subscript. The condition is left alone, so (if c then {1, 2}
  // else {3, 4})[2] becomes if c then 2 else 4.
  if (auto f = e.is<IFEXP>()) {
    std::optional<DAE::Exp> a = asub(f->thenBranch, i);
    if (!a) return std::nullopt;
    std::optional<DAE::Exp> b = asub(f->elseBranch, i);
    if (!b) return std::nullopt;
    return IFEXP{f->condition, *a, *b};
  }
  if (auto u = e.is<UNARY>()) {
    if (!u->op.is<UMINUS_ARR>() && !u->op.is<UPLUS_ARR>()) return std::nullopt;
    std::optional<DAE::Exp> x = asub(u->operand, i);
    if (!x) return std::nullopt;
    const ExpType t = typeof(*x);
    // Dereferencing elementScalar is sound because the test above admits only the two unary
    // operators it knows; the list of binary operators below serves the same purpose.
    return simplify1(UNARY{elementOperator(u->op, *elementScalar(u->op), t), *x});
  }
  if (auto b = e.is<BINARY>()) {
    if (b->op.is<ADD_ARR>() || b->op.is<SUB_ARR>() || b->op.is<MUL_ARR>() || b->op.is<DIV_ARR>() ||
        b->op.is<POW_ARR2>()) {
      std::optional<DAE::Exp> x1 = asub(b->left, i);
      if (!x1) return std::nullopt;
      std::optional<DAE::Exp> x2 = asub(b->right, i);
      if (!x2) return std::nullopt;
      // The type comes from the subscripted left operand, so it is already one dimension smaller
      // than the type of the operator.
      const ExpType t = typeof(*x1);
      return simplify1(BINARY{*x1, elementOperator(b->op, *elementScalar(b->op), t), *x2});
    }
    if (auto rule = arrayScalarRule(b->op)) {
      std::optional<DAE::Exp> x = asub(rule->arrayRight ? b->right : b->left, i);
      if (!x) return std::nullopt;
      DAE::Exp s = simplify1(rule->arrayRight ? b->left : b->right);
      const ExpType t = typeof(*x);
      // The operands keep their source order here, so the array operator is only retyped and not
      // mirrored as in elementArrayOp. Only the array side takes the subscript: ({a, b} - s)[2]
      // becomes b - s.
      const Operator elementOp = elementOperator(b->op, rule->scalar, t);
      return simplify1(rule->arrayRight ? BINARY{s, elementOp, *x} : BINARY{*x, elementOp, s});
    }
    if (b->op.is<MUL_MATRIX_PRODUCT>()) {
      if (!b->left.is<MATRIX>() || !b->right.is<MATRIX>()) return std::nullopt;
      // The whole product is formed first and then one row is taken from it.
      return asub(simplifyMatrixProduct(b->left, b->right), i);
    }
  }
  return std::nullopt;
}

DAE::Exp simplifyAsub(const DAE::Exp& e, long i) {
  if (auto r = detail::asub(e, i)) return *r;
  fail();
}

// Two arrays give one scalar expression; an array and a matrix give an array. Which of the two is
// on the left decides whether the sums run along columns or rows, so the operands cannot be
// exchanged.
DAE::Exp simplifyScalarProduct(const DAE::Exp& e1, const DAE::Exp& e2) {
  auto a1 = e1.is<ARRAY>();
  auto a2 = e2.is<ARRAY>();
  if (a1 && a2) return sumOfProducts(a1->elements, a2->elements);
  if (a1) {
    if (auto m = e2.is<MATRIX>()) return ARRAY{m->type, a1->scalar, simplifyScalarProductVectorMatrix(a1->elements, m->rows)};
  }
  if (a2) {
    if (auto m = e1.is<MATRIX>()) return ARRAY{a2->type, a2->scalar, simplifyScalarProductMatrixVector(m->rows, a2->elements)};
  }
  fail();
}

// One sum for each row: [1, 2; 3, 4] times {5, 6} gives 1*5 + 2*6 = 17 and 3*5 + 4*6 = 39. An
// empty row yields the Integer 0 directly, as sumOfProducts would fail on it. Any other row must
// have the length of ys.
std::vector<DAE::Exp> simplifyScalarProductMatrixVector(const std::vector<std::vector<MatrixEntry>>& rows,
                                                        const std::vector<DAE::Exp>& ys) {
  std::vector<DAE::Exp> out;
  out.reserve(rows.size());
  for (const auto& row : rows) out.push_back(row.empty() ? DAE::Exp(ICONST{0}) : sumOfProducts(rowExps(row), ys));
  return out;
}

// One sum for each column: {1, 2} times [3, 4; 5, 6] gives 1*3 + 2*5 = 13 and 1*4 + 2*6 = 16. The
// number of columns is read from the first row, so there must be one and it must not be empty; a
// later row that is shorter fails.
std::vector<DAE::Exp> simplifyScalarProductVectorMatrix(const std::vector<DAE::Exp>& xs,
                                                        const std::vector<std::vector<MatrixEntry>>& rows) {
  require(!rows.empty() && !rows.front().empty());
  const size_t columns = rows.front().size();
  std::vector<DAE::Exp> out;
  out.reserve(columns);
  for (size_t c = 0; c < columns; ++c) {
    std::vector<DAE::Exp> column;
    column.reserve(rows.size());
    for (const auto& row : rows) {
      require(c < row.size());
      column.push_back(row[c].first);
    }
    out.push_back(sumOfProducts(xs, column));
  }
  return out;
}

DAE::Exp simplifyMatrixProduct(const DAE::Exp& e1, const DAE::Exp& e2) {
  auto m1 = e1.is<MATRIX>();
  auto m2 = e2.is<MATRIX>();
  require(m1 && m2);
  return MATRIX{m1->type, m1->rowCount, simplifyMatrixProduct2(m1->rows, m2->rows)};
}

// Each row of the left matrix gives one row of the result, in the same order; the right matrix is
// passed whole, as its columns are gathered again for each row.
std::vector<std::vector<MatrixEntry>> simplifyMatrixProduct2(const std::vector<std::vector<MatrixEntry>>& rows1,
                                                             const std::vector<std::vector<MatrixEntry>>& rows2) {
  std::vector<std::vector<MatrixEntry>> out;
  out.reserve(rows1.size());
  for (const auto& r : rows1) out.push_back(simplifyMatrixProduct3(r, rows2));
  return out;
}

// The loop has no bound of its own and ends through its returns. With r = [1, 2] and m = [3, 4; 5,
// 6], column 0 is (3, 5) and column 1 is (4, 6); at c = 2 the first row of m is exhausted and the
// two finished entries are returned.
std::vector<MatrixEntry> simplifyMatrixProduct3(const std::vector<MatrixEntry>& r,
                                                const std::vector<std::vector<MatrixEntry>>& m) {
  std::vector<MatrixEntry> out;
  if (r.empty()) return out;
  // Column c of m; the row ends at the first column that cannot be formed.
  for (size_t c = 0;; ++c) {
    std::vector<MatrixEntry> column;
    column.reserve(m.size());
    // An empty m has no column at all, so the row ends at c = 0.
    bool complete = !m.empty();
    for (const auto& row : m) {
      if (c >= row.size()) {
        complete = false;
        break;
      }
      column.push_back(row[c]);
    }
    if (!complete) return out;
    try {
      DAE::Exp x = simplifyMatrixProduct4(r, column);
      // The flag is worked out from the type of the new entry, because neither factor's flag
      // describes the sum.
      const bool scalar = typeBuiltin(typeof(x));
      out.emplace_back(std::move(x), scalar);
    } catch (const Failure&) {
      return out;
    }
  }
}

// For rows (a, b, c) and (x, y, z) it starts with c*z, then forms b*y + c*z, then a*x in front of
// that result. The type is read again at each level, since simplify1 may have replaced the partial
// sum by another expression.
DAE::Exp simplifyMatrixProduct4(const std::vector<MatrixEntry>& r, const std::vector<MatrixEntry>& c) {
  require(!r.empty() && r.size() == c.size());
  // Built from the last product backwards, simplified at every level but the
  // innermost.
  const size_t n = r.size();
  const ExpType t0 = arrayEltType(typeof(r[n - 1].first));
  DAE::Exp rest = BINARY{r[n - 1].first, MUL{t0}, c[n - 1].first};
  // Counts from n - 2 down to 0 without an unsigned wrap. For n = 1 the body never runs, and the
  // single product is returned unsimplified.
  for (size_t k = n - 1; k-- > 0;) {
    const ExpType t = arrayEltType(typeof(rest));
    rest = simplify1(BINARY{BINARY{r[k].first, MUL{t}, c[k].first}, ADD{t}, rest});
  }
  return rest;
}

}  // namespace Exp
