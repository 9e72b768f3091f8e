// The candidate signatures of every syntactic operator, in the order in which
// overload resolution tries them. Each operator's list is a fixed sequence of
// pieces: constant scalar rows, or a group of nine rows (ranks 1 to 9) zipped
// from the shared type ladders. Only the relational operators add a row made
// from the operand types.
#include <array>
#include <string>
#include <vector>

#include "model/Dump.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Static {

namespace {

using Types::Type;

// Builds, for an operator, the ordered list of signatures that overload resolution will try. A
// static table maps each operator to pieces, which either point at prebuilt scalar and product
// rows or describe a group to be zipped from the type ladders. On a request the pieces are
// expanded in table order, and relations then get one more row made from the operand types.
// Ladders, fixed rows and the piece table are built on first use and only read afterwards. Since
// order decides which signature is tried first, moving a piece can change how an expression is
// typed.
enum class Elem { INT, REAL, STRING };
enum class Group { ARRAY_ARRAY, SCALAR_ARRAY, ARRAY_SCALAR, UNARY };

// Highest rank with array rows.
constexpr int maxRank = 9;

Type scalarType(Elem e) {
  switch (e) {
    case Elem::INT: return Type{Types::T_INTEGER{{}}, std::nullopt};
    case Elem::REAL: return Type{Types::T_REAL{{}}, std::nullopt};
    case Elem::STRING: return Type{Types::T_STRING{{}}, std::nullopt};
  }
  fail();
}

DAE::ExpType scalarExpType(Elem e) {
  switch (e) {
    case Elem::INT: return DAE::ET_INT{};
    case Elem::REAL: return DAE::ET_REAL{};
    case Elem::STRING: return DAE::ET_STRING{};
  }
  fail();
}

const Type& boolType() {
  static const Type t{Types::T_BOOL{{}}, std::nullopt};
  return t;
}

// E with k unknown dimensions.
Type arrayOf(const Type& e, int k) {
  // Each pass wraps the type so far in one more array level, so k = 2 gives an array of arrays of
  // E, and k = 0 returns E itself.
  Type t = e;
  for (int i = 0; i < k; ++i) t = Type{Types::T_ARRAY{std::nullopt, t}, std::nullopt};
  return t;
}

// The two lists are parallel: array[k - 1] has rank k, and scalar repeats the same type to the
// same length because operatorReturn refuses lists of unequal size.
struct Ladders {
  std::vector<Type> array;   // E(1) .. E(9)
  std::vector<Type> scalar;  // E nine times
};

const Ladders& ladders(Elem e) {
  static const std::array<Ladders, 3> all = [] {
    std::array<Ladders, 3> out;
    for (Elem x : {Elem::INT, Elem::REAL, Elem::STRING}) {
      // The enumerator's value is the index, both here and in the lookup below, so a new Elem
      // needs a larger array and an entry in this loop.
      Ladders& l = out[static_cast<size_t>(x)];
      for (int k = 1; k <= maxRank; ++k) {
        l.array.push_back(arrayOf(scalarType(x), k));
        l.scalar.push_back(scalarType(x));
      }
    }
    return out;
  }();
  return all[static_cast<size_t>(e)];
}

// The array rows' expression type: the element's scalar type with exactly one
// unknown dimension, whatever the rank.
DAE::ExpType arrayRowExpType(Elem e) { return DAE::ET_ARRAY{scalarExpType(e), {std::nullopt}}; }

using MakeOp = DAE::Operator (*)(const DAE::ExpType&);

// Gives every operator type the same function signature, so the piece table can name an operator
// before its expression type is known; appendGroup supplies that type later.
template <class R>
DAE::Operator make(const DAE::ExpType& t) {
  return R{t};
}

// One piece of an operator's list.
struct Piece {
  // Non-null selects the fixed rows and the other fields are ignored. Null selects a group, and
  // then op must be set because appendGroup calls it.
  const std::vector<OperatorCandidate>* rows = nullptr;  // fixed rows, or
  Group group{};                                          // a zipped group
  Elem elem{};
  MakeOp op = nullptr;
};

// Keeps only the address of the rows, so they must outlive the piece. The table passes members of
// the static FixedRows, which meets this.
Piece fixed(const std::vector<OperatorCandidate>& rows) { return Piece{&rows, {}, {}, nullptr}; }
Piece group(Group g, Elem e, MakeOp op) { return Piece{nullptr, g, e, op}; }

void appendGroup(std::vector<OperatorCandidate>& out, const Piece& p) {
  const Ladders& l = ladders(p.elem);
  // One operator value is shared by the nine rows of the group. A rank 3 row therefore carries the
  // same one-dimensional expression type as a rank 1 row; only the operand and result types tell
  // the ranks apart.
  const DAE::Operator op = p.op(arrayRowExpType(p.elem));
  std::vector<OperatorCandidate> rows;
  switch (p.group) {
    case Group::ARRAY_ARRAY: rows = operatorReturn(op, l.array, l.array, l.array); break;
    case Group::SCALAR_ARRAY: rows = operatorReturn(op, l.scalar, l.array, l.array); break;
    case Group::ARRAY_SCALAR: rows = operatorReturn(op, l.array, l.scalar, l.array); break;
    case Group::UNARY: rows = operatorReturnUnary(op, l.array, l.array); break;
  }
  out.insert(out.end(), rows.begin(), rows.end());
}

OperatorCandidate binaryRow(const DAE::Operator& op, const Type& a, const Type& b, const Type& r) {
  return OperatorCandidate{op, {a, b}, r};
}
OperatorCandidate unaryRow(const DAE::Operator& op, const Type& a, const Type& r) {
  return OperatorCandidate{op, {a}, r};
}

// A scalar row R(E) {E, E} -> E.
template <class R>
OperatorCandidate scalarBinary(Elem e) {
  return binaryRow(R{scalarExpType(e)}, scalarType(e), scalarType(e), scalarType(e));
}
template <class R>
OperatorCandidate scalarUnary(Elem e) {
  return unaryRow(R{scalarExpType(e)}, scalarType(e), scalarType(e));
}
// A relation row R(E) {E, E} -> Boolean.
template <class R>
OperatorCandidate relationRow(const DAE::ExpType& et, const Type& t) {
  return binaryRow(R{et}, t, t, boolType());
}

// The fixed rows, built once.
struct FixedRows {
  std::vector<OperatorCandidate> add3, add2, sub2, mul2, div1, pow, powReal, uplus, uminus, andRow, orRow, notRow,
      products;
  std::vector<OperatorCandidate> less, lessEq, greater, greaterEq, equal, nEqual;
};

template <class R>
std::vector<OperatorCandidate> orderRows() {
  return {relationRow<R>(DAE::ET_INT{}, scalarType(Elem::INT)),
          relationRow<R>(DAE::ET_REAL{}, scalarType(Elem::REAL)),
          relationRow<R>(DAE::ET_STRING{}, scalarType(Elem::STRING))};
}
template <class R>
std::vector<OperatorCandidate> equalityRows() {
  std::vector<OperatorCandidate> rows = orderRows<R>();
  // Equality has a Boolean row that the ordering relations lack, giving four fixed rows against
  // three.
  rows.push_back(relationRow<R>(DAE::ET_BOOL{}, boolType()));
  return rows;
}

const FixedRows& fixedRows() {
  static const FixedRows f = [] {
    FixedRows r;
    const Type i = scalarType(Elem::INT), x = scalarType(Elem::REAL);
    // Integer comes before Real here and in the other lists that have both, so the Integer
    // signature is tried first.
    r.add2 = {scalarBinary<DAE::ADD>(Elem::INT), scalarBinary<DAE::ADD>(Elem::REAL)};
    r.add3 = r.add2;
    r.add3.push_back(scalarBinary<DAE::ADD>(Elem::STRING));
    r.sub2 = {scalarBinary<DAE::SUB>(Elem::INT), scalarBinary<DAE::SUB>(Elem::REAL)};
    r.mul2 = {scalarBinary<DAE::MUL>(Elem::INT), scalarBinary<DAE::MUL>(Elem::REAL)};
    // Division has no Integer row, so no candidate for it yields an Integer result.
    r.div1 = {scalarBinary<DAE::DIV>(Elem::REAL)};
    // The third row raises a Real matrix to an Integer power and yields a Real matrix. It belongs
    // to plain power only; the elementwise operator uses powReal instead.
    r.pow = {scalarBinary<DAE::POW>(Elem::INT), scalarBinary<DAE::POW>(Elem::REAL),
             binaryRow(DAE::POW_ARR{DAE::ET_REAL{}}, arrayOf(x, 2), i, arrayOf(x, 2))};
    r.powReal = {scalarBinary<DAE::POW>(Elem::REAL)};
    r.uplus = {scalarUnary<DAE::UPLUS>(Elem::INT), scalarUnary<DAE::UPLUS>(Elem::REAL)};
    r.uminus = {scalarUnary<DAE::UMINUS>(Elem::INT), scalarUnary<DAE::UMINUS>(Elem::REAL)};
    r.andRow = {binaryRow(DAE::AND{}, boolType(), boolType(), boolType())};
    r.orRow = {binaryRow(DAE::OR{}, boolType(), boolType(), boolType())};
    r.notRow = {unaryRow(DAE::NOT{}, boolType(), boolType())};
    for (Elem e : {Elem::INT, Elem::REAL}) {
      const Type s = scalarType(e);
      // Vector times vector yields the bare element type, the only product here whose result is
      // not an array.
      r.products.push_back(binaryRow(DAE::MUL_SCALAR_PRODUCT{scalarExpType(e)}, arrayOf(s, 1), arrayOf(s, 1), s));
    }
    for (Elem e : {Elem::INT, Elem::REAL}) {
      const Type s = scalarType(e);
      // One operator covers three shapes, told apart by rank: vector * matrix gives a vector,
      // matrix * vector gives a vector, and matrix * matrix gives a matrix. With the two scalar
      // products above, products holds 2 + 2 * 3 = 8 rows.
      const DAE::Operator op = DAE::MUL_MATRIX_PRODUCT{scalarExpType(e)};
      r.products.push_back(binaryRow(op, arrayOf(s, 1), arrayOf(s, 2), arrayOf(s, 1)));
      r.products.push_back(binaryRow(op, arrayOf(s, 2), arrayOf(s, 1), arrayOf(s, 1)));
      r.products.push_back(binaryRow(op, arrayOf(s, 2), arrayOf(s, 2), arrayOf(s, 2)));
    }
    r.less = orderRows<DAE::LESS>();
    r.lessEq = orderRows<DAE::LESSEQ>();
    r.greater = orderRows<DAE::GREATER>();
    r.greaterEq = orderRows<DAE::GREATEREQ>();
    r.equal = equalityRows<DAE::EQUAL>();
    r.nEqual = equalityRows<DAE::NEQUAL>();
    return r;
  }();
  return f;
}

// The enumeration type of the last relation row.
DAE::ExpType relationEnumType() { return DAE::ET_ENUM{0L, Absyn::IDENT{""}, {}, {}}; }

// The pieces of each operator, built once.
const std::vector<Piece>& pieces(Absyn::Operator op) {
  using O = Absyn::Operator;
  static const std::vector<std::vector<Piece>> all = [] {
    // Calling fixedRows() inside this initializer makes sure the rows exist before any piece takes
    // their address.
    const FixedRows& f = fixedRows();
    // Slots are indexed by the operator's value, so NEQUAL must have the highest value of the
    // operators looked up. A slot that is not filled below stays an empty list.
    std::vector<std::vector<Piece>> t(static_cast<size_t>(O::NEQUAL) + 1);
    auto at = [&](O o) -> std::vector<Piece>& { return t[static_cast<size_t>(o)]; };
    const Group AA = Group::ARRAY_ARRAY, SA = Group::SCALAR_ARRAY, AS = Group::ARRAY_SCALAR, U = Group::UNARY;
    const Elem I = Elem::INT, R = Elem::REAL, S = Elem::STRING;
    // Expands to 3 scalar rows and 3 groups of 9, 30 candidates in all.
    at(O::ADD) = {fixed(f.add3), group(AA, I, make<DAE::ADD_ARR>), group(AA, R, make<DAE::ADD_ARR>),
                  group(AA, S, make<DAE::ADD_ARR>)};
    at(O::SUB) = {fixed(f.sub2), group(AA, I, make<DAE::SUB_ARR>), group(AA, R, make<DAE::SUB_ARR>)};
    // Two array operands are covered only by the products at the end, not by an ARRAY_ARRAY group;
    // that group appears in MUL_EW. The total is 2 + 4 * 9 + 8 = 46 rows.
    at(O::MUL) = {fixed(f.mul2),
                  group(SA, I, make<DAE::MUL_SCALAR_ARRAY>),
                  group(SA, R, make<DAE::MUL_SCALAR_ARRAY>),
                  group(AS, I, make<DAE::MUL_ARRAY_SCALAR>),
                  group(AS, R, make<DAE::MUL_ARRAY_SCALAR>),
                  fixed(f.products)};
    at(O::DIV) = {fixed(f.div1), group(AS, R, make<DAE::DIV_ARRAY_SCALAR>)};
    at(O::POW) = {fixed(f.pow)};
    at(O::UPLUS) = {fixed(f.uplus), group(U, I, make<DAE::UPLUS>), group(U, R, make<DAE::UPLUS>)};
    // Copies the list as it stands now, so the UPLUS entry has to be filled first. The same holds
    // for UMINUS_EW below.
    at(O::UPLUS_EW) = at(O::UPLUS);
    at(O::UMINUS) = {fixed(f.uminus), group(U, I, make<DAE::UMINUS_ARR>), group(U, R, make<DAE::UMINUS_ARR>)};
    at(O::UMINUS_EW) = at(O::UMINUS);
    at(O::ADD_EW) = {fixed(f.add3),
                     group(SA, I, make<DAE::ADD_SCALAR_ARRAY>),
                     group(SA, R, make<DAE::ADD_SCALAR_ARRAY>),
                     group(SA, S, make<DAE::ADD_SCALAR_ARRAY>),
                     group(AS, I, make<DAE::ADD_ARRAY_SCALAR>),
                     group(AS, R, make<DAE::ADD_ARRAY_SCALAR>),
                     group(AS, S, make<DAE::ADD_ARRAY_SCALAR>),
                     group(AA, I, make<DAE::ADD_ARR>),
                     group(AA, R, make<DAE::ADD_ARR>),
                     group(AA, S, make<DAE::ADD_ARR>)};
    at(O::SUB_EW) = {fixed(f.sub2),
                     group(SA, I, make<DAE::SUB_SCALAR_ARRAY>),
                     group(SA, R, make<DAE::SUB_SCALAR_ARRAY>),
                     group(AS, I, make<DAE::SUB_ARRAY_SCALAR>),
                     group(AS, R, make<DAE::SUB_ARRAY_SCALAR>),
                     group(AA, I, make<DAE::SUB_ARR>),
                     group(AA, R, make<DAE::SUB_ARR>)};
    at(O::MUL_EW) = {fixed(f.mul2),
                     group(SA, I, make<DAE::MUL_SCALAR_ARRAY>),
                     group(SA, R, make<DAE::MUL_SCALAR_ARRAY>),
                     group(AS, I, make<DAE::MUL_ARRAY_SCALAR>),
                     group(AS, R, make<DAE::MUL_ARRAY_SCALAR>),
                     group(AA, I, make<DAE::MUL_ARR>),
                     group(AA, R, make<DAE::MUL_ARR>)};
    at(O::DIV_EW) = {fixed(f.div1), group(SA, R, make<DAE::DIV_SCALAR_ARRAY>),
                     group(AS, R, make<DAE::DIV_ARRAY_SCALAR>), group(AA, R, make<DAE::DIV_ARR>)};
    // The scalar row and all groups are Real, so elementwise power has no Integer signature and no
    // matrix power.
    at(O::POW_EW) = {fixed(f.powReal),
                     group(SA, R, make<DAE::POW_SCALAR_ARRAY>), group(AS, R, make<DAE::POW_ARRAY_SCALAR>),
                     group(AA, R, make<DAE::POW_ARR2>)};
    at(O::AND) = {fixed(f.andRow)};
    at(O::OR) = {fixed(f.orRow)};
    at(O::NOT) = {fixed(f.notRow)};
    at(O::LESS) = {fixed(f.less)};
    at(O::LESSEQ) = {fixed(f.lessEq)};
    at(O::GREATER) = {fixed(f.greater)};
    at(O::GREATEREQ) = {fixed(f.greaterEq)};
    at(O::EQUAL) = {fixed(f.equal)};
    at(O::NEQUAL) = {fixed(f.nEqual)};
    return t;
  }();
  return all[static_cast<size_t>(op)];
}

// The last row of a relation, on the operand types themselves.
template <class R>
OperatorCandidate operandRow(const DAE::ExpType& et, const Type& t1, const Type& t2) {
  return binaryRow(R{et}, t1, t2, boolType());
}

std::vector<OperatorCandidate> candidates(Absyn::Operator op, const Type& t1, const Type& t2) {
  using O = Absyn::Operator;
  std::vector<OperatorCandidate> out;
  // Fixed rows are copied and groups are zipped afresh on each call, so the caller owns a list it
  // can change without touching the static tables.
  for (const Piece& p : pieces(op)) {
    if (p.rows)
      out.insert(out.end(), p.rows->begin(), p.rows->end());
    else
      appendGroup(out, p);
  }
  const DAE::ExpType enumType = relationEnumType();
  // The extra row takes t1 and t2 exactly as given, even when they differ, and comes last so that
  // the fixed rows are tried before it. LESS thus has 3 + 1 rows and EQUAL 4 + 1. For operators
  // outside the relations, t1 and t2 have no effect.
  switch (op) {
    case O::LESS: out.push_back(operandRow<DAE::LESS>(enumType, t1, t2)); break;
    case O::LESSEQ: out.push_back(operandRow<DAE::LESSEQ>(enumType, t1, t2)); break;
    case O::GREATER: out.push_back(operandRow<DAE::GREATER>(enumType, t1, t2)); break;
    case O::GREATEREQ: out.push_back(operandRow<DAE::GREATEREQ>(enumType, t1, t2)); break;
    case O::EQUAL:
    case O::NEQUAL: {
      const bool boxed1 = Types::isBoxedType(t1);
      const bool boxed2 = Types::isBoxedType(t2);
      // Both operands must be boxed to get the boxed expression type; with only one boxed, the row
      // keeps the enumeration type.
      const DAE::ExpType et = boxed1 && boxed2 ? DAE::ExpType(DAE::ET_BOXED{DAE::ET_OTHER{}}) : enumType;
      out.push_back(op == O::EQUAL ? operandRow<DAE::EQUAL>(et, t1, t2) : operandRow<DAE::NEQUAL>(et, t1, t2));
      break;
    }
    default: break;
  }
  return out;
}

}  // namespace

std::vector<OperatorCandidate> operatorReturn(const DAE::Operator& op, const std::vector<Types::Type>& firsts,
                                              const std::vector<Types::Type>& seconds,
                                              const std::vector<Types::Type>& results) {
  // The lists are read in step, row i taking firsts[i], seconds[i] and results[i], so unequal
  // lengths fail instead of reading past the shorter one. Three empty lists give an empty result.
  if (firsts.size() != seconds.size() || firsts.size() != results.size()) fail();
  std::vector<OperatorCandidate> out;
  out.reserve(firsts.size());
  for (size_t i = 0; i < firsts.size(); ++i) out.push_back(OperatorCandidate{op, {firsts[i], seconds[i]}, results[i]});
  return out;
}

std::vector<OperatorCandidate> operatorReturnUnary(const DAE::Operator& op, const std::vector<Types::Type>& operands,
                                                   const std::vector<Types::Type>& results) {
  if (operands.size() != results.size()) fail();
  std::vector<OperatorCandidate> out;
  out.reserve(operands.size());
  for (size_t i = 0; i < operands.size(); ++i) out.push_back(OperatorCandidate{op, {operands[i]}, results[i]});
  return out;
}

// The cache is handed back unchanged and the environment is not consulted. A failure while
// building the list is traced with the operator's symbol and then raised again, so callers still
// see it as a Failure.
std::pair<Env::Cache, std::vector<OperatorCandidate>> operators(const Env::Cache& cache, Absyn::Operator op,
                                                                const Env::Env&, const Types::Type& t1,
                                                                const Types::Type& t2) {
  try {
    return {cache, candidates(op, t1, t2)};
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "-operators failed, op: ");
  Debug::fprint("failtrace", Dump::opSymbol(op));
  Debug::fprint("failtrace", "\n");
  fail();
}

}  // namespace Static
