// The candidate signatures of the operators, row by row, and overload
// resolution among them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "util/Util.hpp"

namespace {

using Types::Type;
using O = Absyn::Operator;

// The operator records in constructor order.
const char* const opNames[] = {
    "ADD", "SUB", "MUL", "DIV", "POW", "UMINUS", "UPLUS", "UMINUS_ARR", "UPLUS_ARR", "ADD_ARR", "SUB_ARR",
    "MUL_ARR", "DIV_ARR", "MUL_SCALAR_ARRAY", "MUL_ARRAY_SCALAR", "ADD_SCALAR_ARRAY", "ADD_ARRAY_SCALAR",
    "SUB_SCALAR_ARRAY", "SUB_ARRAY_SCALAR", "MUL_SCALAR_PRODUCT", "MUL_MATRIX_PRODUCT", "DIV_ARRAY_SCALAR",
    "DIV_SCALAR_ARRAY", "POW_ARRAY_SCALAR", "POW_SCALAR_ARRAY", "POW_ARR", "POW_ARR2", "AND", "OR", "NOT",
    "LESS", "LESSEQ", "GREATER", "GREATEREQ", "EQUAL", "NEQUAL", "USERDEFINED"};

// Unhandled kinds give a question mark instead of stopping, so an unexpected type shows up as a
// readable mismatch in the row comparison.
std::string expTypeText(const DAE::ExpType& t) {
  if (t.is<DAE::ET_INT>()) return "INT";
  if (t.is<DAE::ET_REAL>()) return "REAL";
  if (t.is<DAE::ET_STRING>()) return "STRING";
  if (t.is<DAE::ET_BOOL>()) return "BOOL";
  if (const auto* a = t.is<DAE::ET_ARRAY>()) {
    std::string dims;
    // Each dimension ends in a comma, also the last: one open dimension of INT prints as INT[:,]
    // and a known size 3 as INT[3,].
    for (const auto& d : a->dimensions) dims += d ? std::to_string(*d) + "," : std::string(":,");
    return expTypeText(a->elementType) + "[" + dims + "]";
  }
  if (const auto* e = t.is<DAE::ET_ENUM>()) {
    const bool placeholder = e->index == 0L && e->path == Absyn::Path(Absyn::IDENT{""}) && e->names.empty() &&
                             e->variables.empty();
    return placeholder ? "ENUM0" : "ENUM?";
  }
  if (const auto* b = t.is<DAE::ET_BOXED>()) return b->type.is<DAE::ET_OTHER>() ? "BOXED(OTHER)" : "BOXED?";
  return "?";
}

// Records with a type field get it in brackets, as in ADD(INT). Those without one, such as AND,
// print the bare name; the check is made at compile time for each record.
std::string opText(const DAE::Operator& op) {
  std::string type = op.visit([](const auto& r) -> std::string {
    if constexpr (requires { r.type; })
      return "(" + expTypeText(r.type) + ")";
    else
      return "";
  });
  // The constructor number indexes opNames directly, without a bounds check. A new operator record
  // needs its name at the same position there, or later operators print under the wrong name or
  // read past the end.
  return opNames[op.ctor()] + type;
}

// One line per candidate, such as ADD(INT) {Integer, Integer} -> Integer. The bracket after the
// name is the type stored in the operator; the rest are the types used for matching arguments.
std::string candidateText(const Static::OperatorCandidate& c) {
  std::vector<std::string> params;
  for (const Type& t : c.paramTypes) params.push_back(Types::unparseType(t));
  return opText(c.op) + " {" + Util::stringDelimitList(params, ", ") + "} -> " + Types::unparseType(c.resultType);
}

// The expected texts of a group of nine rows.
std::string dims(int k) {
  // Starts with one colon and adds k - 1 more, so 1 gives [:] and 3 gives [:, :, :]. The spacing
  // follows the printed form of array types, unlike the compact form in expTypeText.
  std::string s = ":";
  for (int i = 1; i < k; ++i) s += ", :";
  return "[" + s + "]";
}
// Where the arrays stand among the operands: AA two arrays, SA scalar then array, AS array then
// scalar, UN a single array. The result is an array in all four.
enum G { AA, SA, AS, UN };
// Builds the rows for arrays of 1 to 9 dimensions, in rising order because the lists are compared
// position by position. rec and et describe the operator, e the element type as printed in the
// signature.
std::vector<std::string> group(const std::string& rec, const std::string& et, G g, const std::string& e) {
  std::vector<std::string> out;
  for (int k = 1; k <= 9; ++k) {
    const std::string a = e + dims(k);
    // The operator's own type keeps one open dimension whatever k is. For k = 2, ADD_ARR(INT[:,])
    // goes with operands Integer[:, :].
    const std::string head = rec + "(" + et + "[:,]) {";
    switch (g) {
      case AA: out.push_back(head + a + ", " + a + "} -> " + a); break;
      case SA: out.push_back(head + e + ", " + a + "} -> " + a); break;
      case AS: out.push_back(head + a + ", " + e + "} -> " + a); break;
      case UN: out.push_back(head + a + "} -> " + a); break;
    }
  }
  return out;
}
// Joins the parts in the order given, which the tests rely on since candidate order is part of
// what they compare.
std::vector<std::string> cat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const Type intT{Types::T_INTEGER{{}}, std::nullopt};
const Type realT{Types::T_REAL{{}}, std::nullopt};
// The default operand type for lists that are expected to be the same whatever the operands are.
const Type noT{Types::T_NOTYPE{}, std::nullopt};

// Asks for the candidates with an empty cache and an empty scope and returns them as text; the
// cache that comes back is dropped. The operand types matter for the relations, whose last row is
// built from them.
std::vector<std::string> texts(O op, const Type& t1 = noT, const Type& t2 = noT) {
  auto [cache, cands] = Static::operators(Env::emptyCache(), op, {}, t1, t2);
  std::vector<std::string> out;
  for (const auto& c : cands) out.push_back(candidateText(c));
  return out;
}

class StaticOperators : public ::testing::Test {
 protected:
  // Options, queued errors and printed text are global, so they are cleared before each test to
  // keep results independent of which tests ran earlier in the same process.
  void SetUp() override {
    ZubOptions::resetState();
    ErrorQueue::resetState();
    PrintBuffer::resetState();
  }
};

// Row order is checked along with content: scalar rows come first, and within a shape Integer rows
// come before Real ones.
TEST_F(StaticOperators, EveryListRowByRow) {
  const std::string ii = "{Integer, Integer} -> Integer", rr = "{Real, Real} -> Real",
                    ss = "{String, String} -> String";
  const std::vector<std::string> add3 = {"ADD(INT) " + ii, "ADD(REAL) " + rr, "ADD(STRING) " + ss};
  // The result drops the dimension that is summed over: two vectors give a scalar, a vector and a
  // matrix in either order give a vector, and two matrices give a matrix.
  const std::vector<std::string> products = {
      "MUL_SCALAR_PRODUCT(INT) {Integer[:], Integer[:]} -> Integer",
      "MUL_SCALAR_PRODUCT(REAL) {Real[:], Real[:]} -> Real",
      "MUL_MATRIX_PRODUCT(INT) {Integer[:], Integer[:, :]} -> Integer[:]",
      "MUL_MATRIX_PRODUCT(INT) {Integer[:, :], Integer[:]} -> Integer[:]",
      "MUL_MATRIX_PRODUCT(INT) {Integer[:, :], Integer[:, :]} -> Integer[:, :]",
      "MUL_MATRIX_PRODUCT(REAL) {Real[:], Real[:, :]} -> Real[:]",
      "MUL_MATRIX_PRODUCT(REAL) {Real[:, :], Real[:]} -> Real[:]",
      "MUL_MATRIX_PRODUCT(REAL) {Real[:, :], Real[:, :]} -> Real[:, :]"};
  struct Row {
    O op;
    // Written as a plain number on purpose of being independent of group and cat. ADD has 3 scalar
    // rows and 3 groups of 9, so 30; MUL has 2 scalar rows, 4 groups of 9 and 8 products, so 46.
    size_t count;
    std::vector<std::string> expected;
  };
  const std::vector<Row> rows = {
      {O::ADD, 30,
       cat({add3, group("ADD_ARR", "INT", AA, "Integer"), group("ADD_ARR", "REAL", AA, "Real"),
            group("ADD_ARR", "STRING", AA, "String")})},
      {O::SUB, 20,
       cat({{"SUB(INT) " + ii, "SUB(REAL) " + rr}, group("SUB_ARR", "INT", AA, "Integer"),
            group("SUB_ARR", "REAL", AA, "Real")})},
      {O::MUL, 46,
       cat({{"MUL(INT) " + ii, "MUL(REAL) " + rr}, group("MUL_SCALAR_ARRAY", "INT", SA, "Integer"),
            group("MUL_SCALAR_ARRAY", "REAL", SA, "Real"), group("MUL_ARRAY_SCALAR", "INT", AS, "Integer"),
            group("MUL_ARRAY_SCALAR", "REAL", AS, "Real"), products})},
      {O::DIV, 10, cat({{"DIV(REAL) " + rr}, group("DIV_ARRAY_SCALAR", "REAL", AS, "Real")})},
      {O::POW, 3, {"POW(INT) " + ii, "POW(REAL) " + rr, "POW_ARR(REAL) {Real[:, :], Integer} -> Real[:, :]"}},
      {O::UPLUS, 20,
       cat({{"UPLUS(INT) {Integer} -> Integer", "UPLUS(REAL) {Real} -> Real"}, group("UPLUS", "INT", UN, "Integer"),
            group("UPLUS", "REAL", UN, "Real")})},
      {O::UMINUS, 20,
       cat({{"UMINUS(INT) {Integer} -> Integer", "UMINUS(REAL) {Real} -> Real"},
            group("UMINUS_ARR", "INT", UN, "Integer"), group("UMINUS_ARR", "REAL", UN, "Real")})},
      {O::ADD_EW, 84,
       cat({add3, group("ADD_SCALAR_ARRAY", "INT", SA, "Integer"), group("ADD_SCALAR_ARRAY", "REAL", SA, "Real"),
            group("ADD_SCALAR_ARRAY", "STRING", SA, "String"), group("ADD_ARRAY_SCALAR", "INT", AS, "Integer"),
            group("ADD_ARRAY_SCALAR", "REAL", AS, "Real"), group("ADD_ARRAY_SCALAR", "STRING", AS, "String"),
            group("ADD_ARR", "INT", AA, "Integer"), group("ADD_ARR", "REAL", AA, "Real"),
            group("ADD_ARR", "STRING", AA, "String")})},
      {O::SUB_EW, 56,
       cat({{"SUB(INT) " + ii, "SUB(REAL) " + rr}, group("SUB_SCALAR_ARRAY", "INT", SA, "Integer"),
            group("SUB_SCALAR_ARRAY", "REAL", SA, "Real"), group("SUB_ARRAY_SCALAR", "INT", AS, "Integer"),
            group("SUB_ARRAY_SCALAR", "REAL", AS, "Real"), group("SUB_ARR", "INT", AA, "Integer"),
            group("SUB_ARR", "REAL", AA, "Real")})},
      {O::MUL_EW, 56,
       cat({{"MUL(INT) " + ii, "MUL(REAL) " + rr}, group("MUL_SCALAR_ARRAY", "INT", SA, "Integer"),
            group("MUL_SCALAR_ARRAY", "REAL", SA, "Real"), group("MUL_ARRAY_SCALAR", "INT", AS, "Integer"),
            group("MUL_ARRAY_SCALAR", "REAL", AS, "Real"), group("MUL_ARR", "INT", AA, "Integer"),
            group("MUL_ARR", "REAL", AA, "Real")})},
      {O::DIV_EW, 28,
       cat({{"DIV(REAL) " + rr}, group("DIV_SCALAR_ARRAY", "REAL", SA, "Real"),
            group("DIV_ARRAY_SCALAR", "REAL", AS, "Real"), group("DIV_ARR", "REAL", AA, "Real")})},
      {O::POW_EW, 28,
       cat({{"POW(REAL) " + rr}, group("POW_SCALAR_ARRAY", "REAL", SA, "Real"),
            group("POW_ARRAY_SCALAR", "REAL", AS, "Real"), group("POW_ARR2", "REAL", AA, "Real")})},
      {O::AND, 1, {"AND {Boolean, Boolean} -> Boolean"}},
      {O::OR, 1, {"OR {Boolean, Boolean} -> Boolean"}},
      {O::NOT, 1, {"NOT {Boolean} -> Boolean"}},
  };
  for (const Row& r : rows) {
    const std::vector<std::string> got = texts(r.op);
    // The size is compared before the contents, and the operator's number is printed because the
    // rows share these two lines.
    EXPECT_EQ(got.size(), r.count) << static_cast<int>(r.op);
    EXPECT_EQ(got, r.expected) << static_cast<int>(r.op);
  }
  // The dotted unary operators share the lists of the plain ones.
  EXPECT_EQ(texts(O::UPLUS_EW), texts(O::UPLUS));
  EXPECT_EQ(texts(O::UMINUS_EW), texts(O::UMINUS));
}

// The rows before the last are fixed; the last takes the two operand types as its parameters. This
// is how operands outside the basic types still find a candidate.
TEST_F(StaticOperators, RelationsEndWithARowOnTheOperandTypes) {
  const Type boolT{Types::T_BOOL{{}}, std::nullopt};
  const Type listT{Types::T_LIST{intT}, std::nullopt};
  const Type boxedT{Types::T_BOXED{intT}, std::nullopt};
  const std::string b = " -> Boolean";
  for (auto [op, name] : {std::pair{O::LESS, "LESS"}, {O::LESSEQ, "LESSEQ"}, {O::GREATER, "GREATER"},
                          {O::GREATEREQ, "GREATEREQ"}}) {
    // The loop variable is a character pointer, and two of those cannot be joined with +, so it is
    // copied into a string first.
    const std::string n = name;
    // The ordering relations have no Boolean row of their own, so Boolean operands appear only in
    // the final row, under the enumeration type.
    EXPECT_EQ(texts(op, boolT, boolT),
              (std::vector<std::string>{n + "(INT) {Integer, Integer}" + b, n + "(REAL) {Real, Real}" + b,
                                        n + "(STRING) {String, String}" + b, n + "(ENUM0) {Boolean, Boolean}" + b}));
  }
  for (auto [op, name] : {std::pair{O::EQUAL, "EQUAL"}, {O::NEQUAL, "NEQUAL"}}) {
    const std::string n = name;
    // Equality has a fixed Boolean row in addition to the three above, which makes the operand row
    // the fifth.
    const std::vector<std::string> head = {n + "(INT) {Integer, Integer}" + b, n + "(REAL) {Real, Real}" + b,
                                           n + "(STRING) {String, String}" + b, n + "(BOOL) {Boolean, Boolean}" + b};
    // Two boxed operands take the boxed type; one boxed and one not, the
    // enumeration type.
    EXPECT_EQ(texts(op, boxedT, boxedT), cat({head, {n + "(BOXED(OTHER)) {#boxed(Integer)#, #boxed(Integer)#}" + b}}));
    EXPECT_EQ(texts(op, boxedT, intT), cat({head, {n + "(ENUM0) {#boxed(Integer)#, Integer}" + b}}));
    // For lists only the number is checked: the four fixed rows plus the one on the operand types.
    EXPECT_EQ(texts(op, listT, listT).size(), 5u);
  }
}

// Parameter and result lists are combined position by position into one candidate each. Empty
// lists are of equal length and give no candidates rather than a failure.
TEST_F(StaticOperators, ZipsFailOnUnequalLengths) {
  EXPECT_TRUE(Static::operatorReturn(DAE::AND{}, {}, {}, {}).empty());
  EXPECT_TRUE(Static::operatorReturnUnary(DAE::NOT{}, {}, {}).empty());
  // One type for each operand but no result type: the lists run out at different points and the
  // call fails instead of returning a shortened list.
  EXPECT_FALSE(succeeds([] { Static::operatorReturn(DAE::AND{}, {intT}, {intT}, {}); }));
  EXPECT_FALSE(succeeds([] { Static::operatorReturnUnary(DAE::NOT{}, {intT, intT}, {intT}); }));
  // The operand types are crossed so that a mix-up of left and right, or of the two rows, changes
  // the outcome: the second row must be Real and Integer giving Real.
  const auto rows = Static::operatorReturn(DAE::AND{}, {intT, realT}, {realT, intT}, {intT, realT});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].paramTypes, (std::vector<Type>{realT, intT}));
  EXPECT_EQ(rows[1].resultType, realT);
}

}  // namespace
