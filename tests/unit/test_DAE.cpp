// The typed-expression, type and flat-model records: structural equality,
// constructor positions, the module constants and the class-state texts.
#include "model/DAE.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/Algorithm.hpp"
#include "model/ClassInf.hpp"

namespace {

// Exercises record values by building them through small helpers and checking them in three ways:
// structural equality, the number that ctor() reports, and the contents of shared empty constants.
// The near-miss pairs differ in a single part, so a failed check points at the field that equality
// overlooked. Later tests leave the records and run tables through ClassInf::printStateStr and
// Exp::safeIntOp. In the state table a row's index is itself an expected value, while the
// arithmetic tables can be reordered freely.
Absyn::Path ident(const std::string& n) { return Absyn::IDENT{n}; }
DAE::Exp icon(long v) { return DAE::ICONST{v}; }
// Both the identifier and the whole reference get ET_REAL, so two calls with the same name give
// equal values built independently of each other.
DAE::Exp cref(const std::string& n) {
  return DAE::CREF{DAE::CREF_IDENT{n, DAE::ET_REAL{}, {}}, DAE::ET_REAL{}};
}

TEST(DAERecords, SeparatelyBuiltValuesAreEqual) {
  DAE::Exp a = DAE::BINARY{cref("x"), DAE::ADD{DAE::ET_REAL{}}, DAE::RCONST{1.5}};
  DAE::Exp b = DAE::BINARY{cref("x"), DAE::ADD{DAE::ET_REAL{}}, DAE::RCONST{1.5}};
  EXPECT_EQ(a, b);
  // Rules out shared identity as the reason for the equality above: a and b are distinct nodes, so
  // == has to compare their contents.
  EXPECT_FALSE(a.sameNode(b));
  DAE::Exp c = DAE::BINARY{cref("x"), DAE::SUB{DAE::ET_REAL{}}, DAE::RCONST{1.5}};
  EXPECT_FALSE(a == c);
  // The operator's type takes part in the comparison.
  DAE::Exp d = DAE::BINARY{cref("x"), DAE::ADD{DAE::ET_INT{}}, DAE::RCONST{1.5}};
  EXPECT_FALSE(a == d);
}

TEST(DAERecords, OptionalFieldsAndEmptyLists) {
  DAE::Exp none = DAE::META_OPTION{std::nullopt};
  DAE::Exp some = DAE::META_OPTION{icon(1)};
  EXPECT_FALSE(none == some);
  // A default-built META_OPTION must mean the same as one given nullopt explicitly.
  EXPECT_EQ(none, DAE::Exp(DAE::META_OPTION{}));
  DAE::Exp noStep = DAE::RANGE{DAE::ET_INT{}, icon(1), std::nullopt, icon(3)};
  DAE::Exp step1 = DAE::RANGE{DAE::ET_INT{}, icon(1), icon(1), icon(3)};
  // An omitted step stays distinct from a written step of 1, although 1:3 and 1:1:3 describe the
  // same numbers. Equality compares structure and not meaning.
  EXPECT_FALSE(noStep == step1);
  DAE::Exp emptyArray = DAE::ARRAY{DAE::ET_ARRAY{DAE::ET_INT{}, {0}}, true, {}};
  EXPECT_EQ(emptyArray.ctor(), 13u);
  EXPECT_EQ(DAE::Exp(DAE::TUPLE{}).ctor(), 16u);
}

// Pins chosen constructors to fixed numbers. Placing a new constructor ahead of one of them shifts
// it, for example END from 22 to 23, and the check here fails.
TEST(DAERecords, ConstructorPositions) {
  EXPECT_EQ(DAE::Exp(DAE::END{}).ctor(), 22u);
  EXPECT_EQ(DAE::Exp(DAE::METARECORDCALL{ident("R"), {}, {}, 2}).ctor(), 28u);
  EXPECT_EQ(DAE::ExpType(DAE::ET_NORETCALL{}).ctor(), 17u);
  EXPECT_EQ(DAE::Operator(DAE::USERDEFINED{ident("f")}).ctor(), 36u);
  EXPECT_EQ(DAE::ComponentRef(DAE::WILD{}).ctor(), 2u);
  EXPECT_EQ(DAE::Subscript(DAE::INDEX{icon(1)}).ctor(), 2u);
  EXPECT_EQ(Types::TType(Types::T_META_ARRAY{{Types::T_REAL{}, std::nullopt}}).ctor(), 19u);
  EXPECT_EQ(Algorithm::Statement(Algorithm::STMT_MATCHCASES{}).ctor(), 18u);
  DAE::Element nrc = DAE::NORETCALL{ident("f"), {}, DAE::emptyElementSource};
  EXPECT_EQ(nrc.ctor(), 21u);
}

TEST(DAERecords, RecursiveFamilyBuildsAndCompares) {
  // A value block holding a variable whose type's attribute is bound to an
  // expression, and a statement holding an expression.
  Types::Attributes attr{false, false, SCode::Accessibility::READ_WRITE, SCode::Variability::PARAM,
                         Absyn::Direction::BIDIR, Absyn::InnerOuter::UNSPECIFIED};
  // The variable's own type is a T_REAL without attributes, which ends the nesting: real holds
  // start, and start holds a plain Real.
  Types::Var start{"start", attr, false, {Types::T_REAL{}, std::nullopt},
                   Types::EQBOUND{DAE::RCONST{0.0}, std::nullopt, Types::Const::C_CONST}};
  Types::Type real{Types::T_REAL{{start}}, std::nullopt};
  DAE::Element var = DAE::VAR{DAE::CREF_IDENT{"x", DAE::ET_REAL{}, {}},
                              DAE::VarKind::VARIABLE,
                              DAE::VarDirection::BIDIR,
                              DAE::VarProtection::PUBLIC,
                              real,
                              std::nullopt,
                              {},
                              DAE::Flow::NON_CONNECTOR,
                              DAE::Stream::NON_STREAM_CONNECTOR,
                              DAE::emptyElementSource,
                              std::nullopt,
                              std::nullopt,
                              Absyn::InnerOuter::UNSPECIFIED};
  Algorithm::Statement assign = Algorithm::STMT_ASSIGN{DAE::ET_REAL{}, cref("x"), DAE::RCONST{2.0}};
  DAE::Exp block = DAE::VALUEBLOCK{DAE::ET_REAL{}, {var}, {assign}, cref("x")};
  // Built from the same var and assign as block, but with a fresh cref("x") as its result, so that
  // part has to match by content.
  DAE::Exp block2 = DAE::VALUEBLOCK{DAE::ET_REAL{}, {var}, {assign}, cref("x")};
  EXPECT_EQ(block, block2);
  // A type differing only in its class path is another value.
  EXPECT_FALSE(real == (Types::Type{Types::T_REAL{{start}}, ident("Real")}));
}

TEST(DAERecords, ModuleConstants) {
  const auto& src = DAE::emptyElementSource;
  EXPECT_TRUE(src->partOf.empty() && src->instances.empty() && src->connects.empty() &&
              src->types.empty());
  EXPECT_TRUE(DAEUtil::emptyDae.elements.empty());
  // An empty function table is still a tree node: it has no value, height 0 and no children. Code
  // that looks for emptiness must test the node's value, not whether a root is there.
  const DAE::AVLTREENODE& root = DAEUtil::emptyDae.functions.as<DAE::AVLTREENODE>();
  EXPECT_FALSE(root.value.has_value());
  EXPECT_EQ(root.height, 0);
  EXPECT_FALSE(root.left || root.right);
  DAE::DAElist empty{{}, DAE::AVLTREENODE{std::nullopt, 0, std::nullopt, std::nullopt}};
  EXPECT_EQ(empty, DAEUtil::emptyDae);
}

TEST(ClassInfState, PrintStateStrPerRecord) {
  Absyn::Path p = ident("A");
  // Rows must follow the constructor order of ClassInf::State, because the loop below compares
  // each row's index with ctor(); FUNCTION, for instance, sits at index 7. ENUMERATION and
  // TYPE_ENUM expect the failure text, which is returned as an ordinary string.
  const std::vector<std::pair<ClassInf::State, std::string>> cases = {
      {ClassInf::UNKNOWN{p}, "unknown"},
      {ClassInf::MODEL{p}, "model"},
      {ClassInf::RECORD{p}, "record"},
      {ClassInf::BLOCK{p}, "block"},
      {ClassInf::CONNECTOR{p, true}, "connector"},
      {ClassInf::TYPE{p}, "type"},
      {ClassInf::PACKAGE{p}, "package"},
      {ClassInf::FUNCTION{p}, "function"},
      {ClassInf::ENUMERATION{p}, "#printStateStr failed#"},
      {ClassInf::HAS_EQUATIONS{p}, "has eqn"},
      {ClassInf::IS_NEW{p}, "new def"},
      {ClassInf::TYPE_INTEGER{p}, "Integer"},
      {ClassInf::TYPE_REAL{p}, "Real"},
      {ClassInf::TYPE_STRING{p}, "String"},
      {ClassInf::TYPE_BOOL{p}, "Boolean"},
      {ClassInf::TYPE_ENUM{p}, "#printStateStr failed#"},
      {ClassInf::EXTERNAL_OBJ{p}, "ExternalObject"},
      {ClassInf::META_TUPLE{p}, "tuple"},
      {ClassInf::META_LIST{p}, "list"},
      {ClassInf::META_OPTION{p}, "Option"},
      {ClassInf::META_RECORD{p}, "meta_record"},
      {ClassInf::META_UNIONTYPE{p}, "uniontype"},
      {ClassInf::META_ARRAY{p}, "meta_array"},
      {ClassInf::META_POLYMORPHIC{p}, "polymorphic"},
  };
  // Ties the table to the number of constructors, so adding a state without a row stops the test
  // here. The loop alone would not notice a state missing from the end.
  ASSERT_EQ(cases.size(), ClassInf::State::numCtors);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].first.ctor(), i);
    EXPECT_EQ(ClassInf::printStateStr(cases[i].first), cases[i].second) << i;
  }
}

// ---------------------------------------------------------------------------
// Exact 64-bit integer folding.

TEST(ExpSafeIntOp, ExactResultsAndFailures) {
  using Op = Exp::IntArithOp;
  // The limits and the expected values below presume a 64-bit long.
  const long maxL = std::numeric_limits<long>::max();
  const long minL = std::numeric_limits<long>::min();
  struct Case {
    long a, b;
    Op op;
    std::optional<long> expected;  // nullopt: fails
  };
  // Overflow rows sit right at the edge: minL * -1 and minL / -1 would both be 2^63, one more than
  // maxL, whereas (-2)^63 is exactly minL and must succeed. Division truncates toward zero, so -7
  // / 2 gives -3 and not -4. 0^0 counts as 1, but 0^-1 fails because it would divide by zero.
  const std::vector<Case> cases = {
      {1073741823, 1, Op::INT_ADD, 1073741824},
      {65536, 65536, Op::INT_MUL, 4294967296},
      {maxL, 1, Op::INT_ADD, std::nullopt},
      {minL, 1, Op::INT_SUB, std::nullopt},
      {minL, -1, Op::INT_MUL, std::nullopt},
      {maxL, -1, Op::INT_SUB, std::nullopt},
      {-7, 2, Op::INT_DIV, -3},
      {7, -2, Op::INT_DIV, -3},
      {7, 0, Op::INT_DIV, std::nullopt},
      {minL, -1, Op::INT_DIV, std::nullopt},
      {minL, 1, Op::INT_DIV, minL},
      {2, 62, Op::INT_POW, 4611686018427387904},
      {2, 63, Op::INT_POW, std::nullopt},
      {-2, 63, Op::INT_POW, minL},
      {3, 0, Op::INT_POW, 1},
      {0, 0, Op::INT_POW, 1},
      {10, 19, Op::INT_POW, std::nullopt},
      {0, -1, Op::INT_POW, std::nullopt},
  };
  for (const auto& c : cases) {
    // tryCall turns a failing call into an empty result, so one loop can check both outcomes.
    auto r = tryCall([&] { return Exp::safeIntOp(c.a, c.b, c.op); });
    if (!c.expected) {
      EXPECT_FALSE(r.has_value()) << c.a << " op" << int(c.op) << " " << c.b;
      continue;
    }
    // Must be an ASSERT, since the next check dereferences r.
    ASSERT_TRUE(r.has_value()) << c.a << " op" << int(c.op) << " " << c.b;
    EXPECT_EQ(*r, DAE::Exp(DAE::ICONST{*c.expected})) << c.a << " op" << int(c.op) << " " << c.b;
  }
  // A negative exponent gives the Real power.
  const std::vector<std::tuple<long, long, double>> negative = {
      {2, -1, 0.5}, {-2, -1, -0.5}, {-2, -2, 0.25}, {10, -3, 1e-3}, {-1, -3, -1.0}, {-1, -4, 1.0}, {1, minL, 1.0}};
  // The result changes from ICONST to RCONST even when it is a whole number, as in (-1)^-4 = 1.0.
  // The row with exponent minL matters because its negation does not fit in a long, so the
  // exponent cannot simply be negated as a long.
  for (const auto& [a, b, expected] : negative)
    EXPECT_EQ(Exp::safeIntOp(a, b, Op::INT_POW), DAE::Exp(DAE::RCONST{expected})) << a << " ^ " << b;
}

}  // namespace
