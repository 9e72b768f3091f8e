// Equalities of typed sides, built on hand-made expressions and types:
// scalars in both kinds of section, type conversion, enumerations, arrays
// split element by element or kept whole, unknown sizes, records field by
// field, constant record values, tuples and the refused kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Inst.hpp"
#include "model/Types.hpp"
#include "model/Values.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace {

using namespace DAE;
using DAE::Exp;
using SCode::Initial;
using Types::Properties;
using Types::Type;

// The section is an argument of each call, so a test passes INI or REG with the same sides to see
// the element kind change and nothing else.
const Initial INI = Initial::INITIAL;
const Initial REG = Initial::NON_INITIAL;

Type tReal() { return Type{Types::T_REAL{{}}, std::nullopt}; }
Type tInt() { return Type{Types::T_INTEGER{{}}, std::nullopt}; }
Type tString() { return Type{Types::T_STRING{{}}, std::nullopt}; }
// An empty n is an unknown size. Matrices come from nesting, with the outer call giving the first
// dimension: tArray(tArray(tReal(), 3), 2) has 2 rows of 3.
Type tArray(Type elt, std::optional<long> n) { return Type{Types::T_ARRAY{n, std::move(elt)}, std::nullopt}; }
// The literal names given here are what a mismatch message prints as enumeration(red, green).
Type tEnum() {
  return Type{Types::T_ENUM{std::nullopt, Absyn::IDENT{"Colors"}, {"red", "green"}, {}}, Absyn::IDENT{"Colors"}};
}
// Fields differ in name and type alone; the attributes are fixed and no field has a binding.
Types::Var field(const std::string& name, Type type) {
  return Types::Var{name,
                    Types::Attributes{false, false, SCode::Accessibility::READ_WRITE, SCode::Variability::VAR,
                                      Absyn::Direction::BIDIR, Absyn::InnerOuter::UNSPECIFIED},
                    false, std::move(type), Types::UNBOUND{}};
}
// The state tells a record from an external object. The type's path stays R whatever state is
// passed, so a test that changes the state changes nothing else.
Type tRecord(std::vector<Types::Var> fields, ClassInf::State state = ClassInf::RECORD{Absyn::IDENT{"R"}}) {
  return Type{Types::T_COMPLEX{std::move(state), std::move(fields), std::nullopt, std::nullopt}, Absyn::IDENT{"R"}};
}
// Constness defaults to variable, which suits references; tests with a literal on the right pass
// C_CONST.
Properties prop(Type t, Types::Const c = Types::Const::C_VAR) { return Types::PROP{std::move(t), c}; }

// The type is stored twice, on the identifier and on the whole reference. Both get the same t, so
// that a reference built here equals one built elsewhere from consistent types.
Exp ref(const std::string& n, ExpType t = ET_REAL{}) { return CREF{CREF_IDENT{n, t, {}}, t}; }

// "KIND lhs = rhs" for the equation elements the tests meet.
std::string text(const Element& e) {
  // The leading :: reaches the namespace Exp with the printing functions, because plain Exp is the
  // DAE expression type here.
  auto two = [](const char* kind, const Exp& l, const Exp& r) {
    return std::string(kind) + " " + ::Exp::printExpStr(l) + " = " + ::Exp::printExpStr(r);
  };
  if (auto q = e.is<EQUATION>()) return two("EQUATION", q->lhs, q->rhs);
  if (auto q = e.is<INITIALEQUATION>()) return two("INITIALEQUATION", q->lhs, q->rhs);
  if (auto q = e.is<COMPLEX_EQUATION>()) return two("COMPLEX_EQUATION", q->lhs, q->rhs);
  if (auto q = e.is<INITIAL_COMPLEX_EQUATION>()) return two("INITIAL_COMPLEX_EQUATION", q->lhs, q->rhs);
  // Every size is followed by a comma, the last one too, so dimensions {3} print as [3,].
  if (auto q = e.is<ARRAY_EQUATION>()) {
    std::string dims;
    for (long d : q->dimensions) dims += std::to_string(d) + ",";
    return "ARRAY_EQUATION[" + dims + "] " + ::Exp::printExpStr(q->lhs) + " = " + ::Exp::printExpStr(q->rhs);
  }
  // The two DEFINE kinds hold a component reference on the left instead of an expression, hence
  // the other printing function.
  if (auto q = e.is<DEFINE>()) return "DEFINE " + ::Exp::printComponentRefStr(q->componentRef) + " = " +
                                      ::Exp::printExpStr(q->exp);
  if (auto q = e.is<INITIALDEFINE>())
    return "INITIALDEFINE " + ::Exp::printComponentRefStr(q->componentRef) + " = " + ::Exp::printExpStr(q->exp);
  // No expected text contains a question mark, so an element of an unforeseen kind makes the
  // comparison fail instead of being passed over.
  return "?";
}
// Order and number of elements are kept, so comparing two lists also checks the order in which
// equations were generated.
std::vector<std::string> texts(const DAElist& dae) {
  std::vector<std::string> out;
  for (const Element& e : dae.elements) out.push_back(text(e));
  return out;
}
using Texts = std::vector<std::string>;

// Options, trace buffer and error queue are global state. They are reset on both sides of a test,
// so that a failtrace flag or a queued message cannot reach the next test.
class InstEqEquality : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    ZubOptions::resetState();
    PrintBuffer::resetState();
    ErrorQueue::resetState();
  }
  const ElementSource& src = emptyElementSource;
};

TEST_F(InstEqEquality, ScalarsBySection) {
  // One type serves both sides of a case; only the constness differs, variable on the left and
  // constant on the right.
  struct Case {
    Type type;
    Exp lhs, rhs;
    Initial initial;
    Texts want;
  };
  const std::vector<Case> cases = {
      {tReal(), ref("x"), RCONST{2.0}, REG, {"EQUATION x = 2.0"}},
      {tReal(), ref("x"), RCONST{2.0}, INI, {"INITIALEQUATION x = 2.0"}},
      {tInt(), ref("n", ET_INT{}), ICONST{1}, REG, {"EQUATION n = 1"}},
      {tString(), ref("s", ET_STRING{}), SCONST{"a"}, INI, {"INITIALEQUATION s = \"a\""}},
  };
  for (const Case& c : cases) {
    DAElist d = Inst::instEqEquation(c.lhs, prop(c.type), c.rhs, prop(c.type, Types::Const::C_CONST), src, c.initial);
    EXPECT_EQ(texts(d), c.want);
  }
  // Checked once after the loop: none of the cases may leave a message behind, even though it
  // succeeded.
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "");
}

TEST_F(InstEqEquality, RightSideConvertedToTheLeftType) {
  // A Real left side cannot take the Integer type; the literal becomes Real.
  DAElist d = Inst::instEqEquation(ref("x"), prop(tReal()), ICONST{3}, prop(tInt(), Types::Const::C_CONST), src, REG);
  ASSERT_EQ(d.elements.size(), 1u);
  const EQUATION& eq = d.elements[0].as<EQUATION>();
  EXPECT_EQ(eq.lhs, ref("x"));
  // The expected side is computed with matchProp itself, from the literal's properties to those of
  // x, so the test does not depend on how a conversion is represented.
  EXPECT_EQ(eq.rhs, Types::matchProp(ICONST{3}, prop(tInt(), Types::Const::C_CONST), prop(tReal()), false).first);
  // Without this line the test would also pass if matchProp handed the Integer literal back
  // unchanged.
  EXPECT_NE(eq.rhs, Exp(ICONST{3}));
}

// Scalars of the other basic types become EQUATION elements; an enumeration becomes a DEFINE,
// which needs a component reference on its left.
TEST_F(InstEqEquality, EnumerationDefinesItsReference) {
  ExpType et = ET_ENUM{std::nullopt, Absyn::IDENT{"Colors"}, {"red", "green"}, {}};
  // An enumeration literal is itself a reference, the qualified name Colors.red, and prints that
  // way in the expected texts.
  Exp red = CREF{CREF_QUAL{"Colors", et, {}, CREF_IDENT{"red", et, {}}}, et};
  EXPECT_EQ(texts(Inst::instEqEquation(ref("c", et), prop(tEnum()), red, prop(tEnum()), src, REG)),
            Texts{"DEFINE c = Colors.red"});
  EXPECT_EQ(texts(Inst::instEqEquation(ref("c", et), prop(tEnum()), red, prop(tEnum()), src, INI)),
            Texts{"INITIALDEFINE c = Colors.red"});
  // Not a reference on the left: no case builds it, so the mismatch is reported.
  Exp ifexp = IFEXP{BCONST{true}, red, red};
  // The two types in the message are equal: it is reported because the equation could not be
  // built, not because the types differ.
  EXPECT_THROW(Inst::instEqEquation(ifexp, prop(tEnum()), red, prop(tEnum()), src, REG), Failure);
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: Type mismatch in equation if true then Colors.red else Colors.red=Colors.red of type "
            "enumeration(red, green)=enumeration(red, green)\n");
}

TEST_F(InstEqEquality, TypeMismatchMessageAndTrace) {
  // The flag adds the trace text in PrintBuffer; the user's message goes to ErrorQueue, and the
  // two are checked apart.
  ZubOptions::parseArgs({"+d=failtrace"});
  EXPECT_THROW(Inst::instEqEquation(ref("x"), prop(tReal()), SCONST{"a"}, prop(tString()), src, REG), Failure);
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Type mismatch in equation x=\"a\" of type Real=String\n");
  // The trace is searched, not compared whole, so that further trace lines around this one do not
  // matter.
  EXPECT_NE(PrintBuffer::errorContents().find(
                "- Inst.instEqEquation failed with type mismatch in equation: x=\"a\" tys: Real=String"),
            std::string::npos);
}

TEST_F(InstEqEquality, ArraysSplitInIndexOrder) {
  // The sizes are given twice and have to agree: as a flat list in the expression's type and as
  // nested arrays in the other type.
  ExpType a3 = ET_ARRAY{ET_REAL{}, {3}};
  Type t3 = tArray(tReal(), 3);
  EXPECT_EQ(texts(Inst::instEqEquation(ref("a", a3), prop(t3), ref("b", a3), prop(t3), src, REG)),
            (Texts{"EQUATION a[1] = b[1]", "EQUATION a[2] = b[2]", "EQUATION a[3] = b[3]"}));
  ExpType a22 = ET_ARRAY{ET_REAL{}, {2, 2}};
  Type t22 = tArray(tArray(tReal(), 2), 2);
  // The last index runs fastest: [1,1], [1,2], then [2,1], [2,2]. A changed order of recursion
  // would show here.
  EXPECT_EQ(texts(Inst::instEqEquation(ref("a", a22), prop(t22), ref("b", a22), prop(t22), src, INI)),
            (Texts{"INITIALEQUATION a[1,1] = b[1,1]", "INITIALEQUATION a[1,2] = b[1,2]",
                   "INITIALEQUATION a[2,1] = b[2,1]", "INITIALEQUATION a[2,2] = b[2,2]"}));
  // An empty array gives no element.
  Type t0 = tArray(tReal(), 0);
  // Both references carry the default scalar expression type; the size 0 in the properties alone
  // makes the result empty.
  EXPECT_TRUE(Inst::instEqEquation(ref("a"), prop(t0), ref("b"), prop(t0), src, REG).elements.empty());
}

TEST_F(InstEqEquality, ArrayWithVectorCallKeptWhole) {
  ExpType a3 = ET_ARRAY{ET_REAL{}, {3}};
  Type t3 = tArray(tReal(), 3);
  Exp f = CALL{Absyn::IDENT{"f"}, {ref("x")}, false, false, a3, InlineType::NO_INLINE};
  // The call stays a single expression. Splitting it would repeat f(x) in each of the three
  // element equations, as the initial section below shows.
  EXPECT_EQ(texts(Inst::instEqEquation(ref("a", a3), prop(t3), f, prop(t3), src, REG)),
            Texts{"ARRAY_EQUATION[3,] a = f(x)"});
  // A call on the left side keeps the equation whole just as well.
  EXPECT_EQ(texts(Inst::instEqEquation(f, prop(t3), ref("a", a3), prop(t3), src, REG)),
            Texts{"ARRAY_EQUATION[3,] f(x) = a"});
  // An array equation is no initial equation: in an initial section the
  // equation is split, each element an initial equation.
  EXPECT_EQ(texts(Inst::instEqEquation(ref("a", a3), prop(t3), f, prop(t3), src, INI)),
            (Texts{"INITIALEQUATION a[1] = f(x)[1]", "INITIALEQUATION a[2] = f(x)[2]",
                   "INITIALEQUATION a[3] = f(x)[3]"}));
}

TEST_F(InstEqEquality, UnknownSizeReportedThenMismatch) {
  ExpType au = ET_ARRAY{ET_REAL{}, {std::nullopt}};
  Type tu = tArray(tReal(), std::nullopt);
  // Both sides have the same type Real[:], yet the equation fails, since without a size there is
  // no number of elements to split into.
  EXPECT_THROW(Inst::instEqEquation(ref("a", au), prop(tu), ref("b", au), prop(tu), src, REG), Failure);
  // Both matching directions report the size; the queue keeps one of two
  // equal messages in a row.
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: Array equation has unknown size in a=b\n"
            "Error: Type mismatch in equation a=b of type Real[:]=Real[:]\n");
}

TEST_F(InstEqEquality, RecordsFieldByField) {
  Type r = tRecord({field("x", tReal()), field("y", tArray(tReal(), 2))});
  // The expression type is derived from the record type, so that the references and the properties
  // describe the same fields.
  ExpType et = Types::elabType(r);
  // The array field y is split in its turn, so two fields give 1 + 2 = 3 equations, in the order
  // of declaration.
  EXPECT_EQ(texts(Inst::instEqEquation(ref("r1", et), prop(r), ref("r2", et), prop(r), src, REG)),
            (Texts{"EQUATION r1.x = r2.x", "EQUATION r1.y[1] = r2.y[1]", "EQUATION r1.y[2] = r2.y[2]"}));
  Type empty = tRecord({});
  EXPECT_TRUE(Inst::instEqEquation(ref("r1"), prop(empty), ref("r2"), prop(empty), src, REG).elements.empty());
  // Not two references: one complex equation, initial in an initial section.
  Exp call = CALL{Absyn::IDENT{"g"}, {}, false, false, et, InlineType::NO_INLINE};
  // instEqEquation2 is called directly: it takes one type for both sides instead of a pair of
  // properties.
  EXPECT_EQ(texts(Inst::instEqEquation2(call, ref("r2", et), r, src, INI)),
            Texts{"INITIAL_COMPLEX_EQUATION g() = r2"});
  // Equalities of external objects give no element.
  Type ext = tRecord({field("x", tReal())}, ClassInf::EXTERNAL_OBJ{Absyn::IDENT{"E"}});
  // The type has a field x, so the empty result comes from the external object state and not from
  // a lack of fields.
  EXPECT_TRUE(Inst::instComplexEquation(call, call, ext, src, REG).elements.empty());
}

TEST_F(InstEqEquality, ConstantRecordValueLastFieldFirst) {
  // Values and names are parallel lists: x is 1.0 and y is {2, 3}.
  Values::Value v = Values::RECORD{Absyn::IDENT{"R"},
                                   {Values::REAL{1.0}, Values::ARRAY{{Values::INTEGER{2}, Values::INTEGER{3}}}},
                                   {"x", "y"},
                                   0};
  ComponentRef p = CREF_IDENT{"p", ET_OTHER{}, {}};
  auto build = [&](Initial initial) {
    std::vector<std::string> out;
    for (const Element& e : Inst::assignComplexConstantConstruct(v, p, src, initial)) out.push_back(text(e));
    return out;
  };
  // The reversal holds at both levels: y before x, and within y the entry 3 at index 2 before the
  // entry 2 at index 1.
  EXPECT_EQ(build(REG), (Texts{"EQUATION p.y[2] = 3", "EQUATION p.y[1] = 2", "EQUATION p.x = 1.0"}));
  // In an initial section the value's equations are initial equations.
  EXPECT_EQ(build(INI),
            (Texts{"INITIALEQUATION p.y[2] = 3", "INITIALEQUATION p.y[1] = 2", "INITIALEQUATION p.x = 1.0"}));

  // A value without an equation form: every step reports what it was given.
  Values::Value bad = Values::RECORD{Absyn::IDENT{"R"}, {Values::REAL{1.0}, Values::LIST{{}}}, {"x", "l"}, 0};
  // The reports go to standard output, so capturing has to start before the call and end after it.
  testing::internal::CaptureStdout();
  EXPECT_THROW(Inst::assignComplexConstantConstruct(bad, p, src, REG), Failure);
  std::string out = testing::internal::GetCapturedStdout();
  // A result of 0 means the output starts with this text: the innermost step, the one given p.l,
  // reports first.
  EXPECT_EQ(out.rfind(" failure to assign: p.l to ", 0), 0u);
  size_t lines = 0;
  // Each search starts one character past the last hit, so every report is counted once.
  for (size_t at = out.find(" failure to assign: "); at != std::string::npos; at = out.find(" failure to assign: ", at + 1)) ++lines;
  EXPECT_EQ(lines, 3u);
}

TEST_F(InstEqEquality, TuplesAndRefusedKinds) {
  Type tup{Types::T_TUPLE{{tReal(), tReal()}}, std::nullopt};
  // The constness tuple mirrors the type tuple, one entry for each component.
  Properties pt = Types::PROP_TUPLE{tup, Types::TUPLE_CONST{{Types::SINGLE_CONST{Types::Const::C_VAR},
                                                             Types::SINGLE_CONST{Types::Const::C_VAR}}}};
  Exp lhs = TUPLE{{ref("a"), ref("b")}};
  Exp f = CALL{Absyn::IDENT{"f"}, {}, true, false, ET_OTHER{}, InlineType::NO_INLINE};
  // The tuple equation stays one element; it is not split into one for a and one for b.
  EXPECT_EQ(texts(Inst::instEqEquation(lhs, pt, f, pt, src, REG)), Texts{"EQUATION (a,b) = f()"});
  // A tuple against a single value fails with the type-mismatch message.
  EXPECT_THROW(Inst::instEqEquation(lhs, pt, ref("x"), prop(tReal()), src, REG), Failure);
  // The text is compared whole, so the successful equation before must have queued nothing.
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Type mismatch in equation (a,b)=x of type (Real, Real)=Real\n");
  // Lists need the meta-language grammar.
  ZubOptions::parseArgs({"+d=failtrace"});
  Type list{Types::T_LIST{tReal()}, std::nullopt};
  EXPECT_THROW(Inst::instEqEquation2(ref("l"), ref("m"), list, src, REG), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(), "- Inst.instEqEquation2 failed\n");
}

}  // namespace
