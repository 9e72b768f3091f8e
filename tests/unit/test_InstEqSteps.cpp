// The recurring steps of equation instantiation on hand-made values: the
// class-state transition, the branch of constant conditions, reinit forms,
// calls used as equations, the rewriting of array constructors with
// iterators, wildcard filling of tuple equations and derivative annotations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Inst.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "util/Util.hpp"

namespace {

using DAE::ElementSource;
using SCode::EEquation;

// The steps share global options, trace buffer and error queue, so each test starts and ends with
// them reset.
class InstEqSteps : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    ZubOptions::resetState();
    PrintBuffer::resetState();
    ErrorQueue::resetState();
  }
  const ElementSource& src = DAE::emptyElementSource;
};

// Two families of helpers follow: aref and eqn build the untyped syntax that goes into
// instantiation, while cr, ref and call build the typed DAE values that come out of it.
Absyn::Exp aref(const std::string& n) { return Absyn::CREF{Absyn::CREF_IDENT{n, {}}}; }
// The number on the right makes equations easy to tell apart when a test asks which list was
// chosen.
EEquation eqn(const std::string& lhs, long rhs) {
  return SCode::EQ_EQUALS{aref(lhs), Absyn::INTEGER{rhs}, std::nullopt};
}
DAE::ComponentRef cr(const std::string& n) { return DAE::CREF_IDENT{n, DAE::ET_REAL{}, {}}; }
DAE::Exp ref(const std::string& n) { return DAE::CREF{cr(n), DAE::ET_REAL{}}; }
// The argument serves as a label: the vectorisation test reads it back to see in which order the
// calls came out.
DAE::Exp call(const std::string& f, long arg) {
  return DAE::CALL{Absyn::IDENT{f}, {DAE::ICONST{arg}}, false, false, DAE::ET_NORETCALL{}, DAE::InlineType::NO_INLINE};
}

TEST_F(InstEqSteps, ClassStateMovesOnlyInOrdinarySections) {
  ClassInf::State model = ClassInf::MODEL{Absyn::IDENT{"M"}};
  EXPECT_EQ(Inst::instEquationCommonCiTrans(model, SCode::Initial::INITIAL), model);
  // The expected state is taken from ClassInf::trans itself, so the test states which event is
  // sent and not what the transition leads to.
  EXPECT_EQ(Inst::instEquationCommonCiTrans(model, SCode::Initial::NON_INITIAL),
            ClassInf::trans(model, ClassInf::Event::FOUND_EQUATION));
  // A class kind without equations refuses the event, and so the equation.
  ClassInf::State function = ClassInf::FUNCTION{Absyn::IDENT{"f"}};
  EXPECT_THROW(Inst::instEquationCommonCiTrans(function, SCode::Initial::NON_INITIAL), Failure);
  // No event is sent from an initial section, so even the function state, which refuses it above,
  // comes back unchanged.
  EXPECT_EQ(Inst::instEquationCommonCiTrans(function, SCode::Initial::INITIAL), function);
}

TEST_F(InstEqSteps, SelectListTakesTheFirstTrueBranch) {
  std::vector<EEquation> l1{eqn("a", 1)}, l2{eqn("b", 2)}, d{eqn("c", 3)};
  EXPECT_EQ(Inst::selectList({false, true}, {l1, l2}, d), l2);
  // The second true condition is never taken once the first has matched.
  EXPECT_EQ(Inst::selectList({true, true}, {l1, l2}, d), l1);
  EXPECT_EQ(Inst::selectList({false, false}, {l1, l2}, d), d);
  // With no conditions and no lists the default is the answer, not a failure.
  EXPECT_EQ(Inst::selectList({}, {}, d), d);
  // A true condition needs a list to select; here there is none, and the default does not step in.
  EXPECT_THROW(Inst::selectList({true}, {}, d), Failure);
  // One false condition uses up l1 and leaves l2 without a condition. The default needs both lists
  // to end together, so this fails.
  EXPECT_THROW(Inst::selectList({false}, {l1, l2}, d), Failure);
  // A true condition before the lists part is taken.
  EXPECT_EQ(Inst::selectList({true}, {l1, l2}, d), l1);
}

TEST_F(InstEqSteps, ReinitForms) {
  DAE::Exp v = DAE::RCONST{1.0};
  // The left side changes form: the equation holds an expression, the reinit only the component
  // reference inside it.
  EXPECT_EQ(Inst::makeDAEArrayEqToReinitForm(DAE::EQUATION{ref("x"), v, src}), DAE::Element(DAE::REINIT{cr("x"), v, src}));
  EXPECT_EQ(Inst::makeDAEArrayEqToReinitForm(DAE::DEFINE{cr("e"), v, src}), DAE::Element(DAE::REINIT{cr("e"), v, src}));
  // Here it is the right side that changes form: the component reference b is wrapped into an
  // expression, with the type the reference carries.
  EXPECT_EQ(Inst::makeDAEArrayEqToReinitForm(DAE::EQUEQUATION{cr("a"), cr("b"), src}),
            DAE::Element(DAE::REINIT{cr("a"), ref("b"), src}));
  // Initial equations and equations kept whole have no reinit form.
  for (const DAE::Element& e : {DAE::Element(DAE::INITIALEQUATION{ref("x"), v, src}),
                                DAE::Element(DAE::ARRAY_EQUATION{{2}, ref("x"), ref("y"), src}),
                                DAE::Element(DAE::EQUATION{v, ref("x"), src})}) {
    // Capturing starts and ends within the loop, so each refused element has to print its own line
    // exactly once.
    testing::internal::CaptureStdout();
    EXPECT_THROW(Inst::makeDAEArrayEqToReinitForm(e), Failure);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failure in: makeDAEArrayEqToReinitForm\n");
  }
}

TEST_F(InstEqSteps, VectorisedCallsLastFirst) {
  // Reads the label of each call. It expects each element to be a NORETCALL whose first argument
  // is an integer literal.
  auto args = [](const DAE::DAElist& d) {
    std::vector<long> out;
    for (const DAE::Element& e : d.elements) out.push_back(e.as<DAE::NORETCALL>().args[0].as<DAE::ICONST>().value);
    return out;
  };
  // A call outside any array gives a single element.
  EXPECT_EQ(args(Inst::instEquationNoRetCallVectorization(call("f", 7), src)), std::vector<long>{7});
  DAE::Exp flat = DAE::ARRAY{DAE::ET_OTHER{}, true, {call("f", 1), call("f", 2), call("f", 3)}};
  // Elements are put out in reverse: calls 1, 2, 3 come back as 3, 2, 1.
  EXPECT_EQ(args(Inst::instEquationNoRetCallVectorization(flat, src)), (std::vector<long>{3, 2, 1}));
  DAE::Exp nested = DAE::ARRAY{DAE::ET_OTHER{}, false,
                               {DAE::ARRAY{DAE::ET_OTHER{}, true, {call("f", 1), call("f", 2)}},
                                DAE::ARRAY{DAE::ET_OTHER{}, true, {call("f", 3), call("f", 4)}}}};
  // Both levels are reversed. The rows {1, 2} and {3, 4} give 4, 3 from the second row and then 2,
  // 1 from the first.
  EXPECT_EQ(args(Inst::instEquationNoRetCallVectorization(nested, src)), (std::vector<long>{4, 3, 2, 1}));
  EXPECT_TRUE(Inst::instEquationNoRetCallVectorization(DAE::ARRAY{DAE::ET_OTHER{}, true, {}}, src).elements.empty());
  EXPECT_THROW(Inst::instEquationNoRetCallVectorization(ref("x"), src), Failure);
  // One element that is no call fails the whole array, although f(1) beside it could be
  // instantiated.
  EXPECT_THROW(Inst::instEquationNoRetCallVectorization(DAE::ARRAY{DAE::ET_OTHER{}, true, {call("f", 1), ref("x")}}, src),
               Failure);
}

TEST_F(InstEqSteps, ArrayConstructorBecomesNestedLoops) {
  Absyn::Exp body = Absyn::BINARY{aref("i"), Absyn::Operator::MUL, aref("j")};
  Absyn::Exp r1 = Absyn::RANGE{Absyn::INTEGER{1}, std::nullopt, Absyn::INTEGER{2}};
  Absyn::Exp r2 = Absyn::RANGE{Absyn::INTEGER{1}, std::nullopt, Absyn::INTEGER{3}};
  std::vector<Absyn::ForIterator> iters{{"i", r1}, {"j", r2}};
  // The second argument holds names already collected. They stay in front and the iterators follow
  // in their order, giving k, i, j.
  std::vector<std::string> names = Inst::extractLoopVars(iters, {"k"});
  EXPECT_EQ(names, (std::vector<std::string>{"k", "i", "j"}));
  // Collected again without k, so that the names match the two iterators of the loops built below.
  names = Inst::extractLoopVars(iters, {});

  auto sub = [](const std::string& n) { return Absyn::Subscript(Absyn::SUBSCRIPT{aref(n)}); };
  auto [eq, dae] = Inst::createForIteratorEquations(body, iters, names, Absyn::CREF_IDENT{"x", {}});
  // The innermost equation is x[i,j] = i * j, with one subscript for each iterator in iterator
  // order.
  EEquation inner = SCode::EQ_EQUALS{Absyn::CREF{Absyn::CREF_IDENT{"x", {sub("i"), sub("j")}}}, body, std::nullopt};
  // The first iterator becomes the outer loop. With i in 1:2 and j in 1:3 the nest stands for 2 *
  // 3 = 6 equalities.
  EEquation want = SCode::EQ_FOR{"i", r1, {SCode::EQ_FOR{"j", r2, {inner}, std::nullopt}}, std::nullopt};
  EXPECT_EQ(eq, want);
  // The rewriting only produces syntax; the loops are still to be instantiated, so no DAE element
  // exists yet.
  EXPECT_TRUE(dae.elements.empty());

  // A qualified reference takes the subscripts on its first part.
  Absyn::ComponentRef ab = Absyn::CREF_QUAL{"a", {}, Absyn::CREF_IDENT{"b", {}}};
  // a.b with the subscript i becomes a[i].b and not a.b[i].
  EXPECT_EQ(Inst::createArrayReference(ab, {sub("i")}),
            Absyn::Exp(Absyn::CREF{Absyn::CREF_QUAL{"a", {sub("i")}, Absyn::CREF_IDENT{"b", {}}}}));
  // No range, or the wildcard: no rewriting.
  EXPECT_THROW(Inst::createForIteratorEquations(body, {{"i", std::nullopt}}, {"i"}, Absyn::CREF_IDENT{"x", {}}),
               Failure);
  // The range is present here, so it is the wildcard alone that makes this fail.
  EXPECT_THROW(Inst::createForIteratorEquations(body, {{"i", r1}}, {"i"}, Absyn::WILD{}), Failure);
}

TEST_F(InstEqSteps, TupleLeftSidesFilledWithWildcards) {
  using namespace Types;
  Type real{T_REAL{{}}, std::nullopt};
  // A filled-in position has no type of its own to offer and gets T_ANYTYPE.
  Type any{T_ANYTYPE{std::nullopt}, std::nullopt};
  Properties three = PROP_TUPLE{Type{T_TUPLE{{real, real, real}}, std::nullopt},
                                TUPLE_CONST{{SINGLE_CONST{Const::C_VAR}, SINGLE_CONST{Const::C_VAR},
                                             SINGLE_CONST{Const::C_VAR}}}};
  Absyn::Exp wild = Absyn::CREF{Absyn::WILD{}};

  // a = f(x): (a, _, _), the constness of a kept.
  auto [lhs1, p1] = Inst::expandTupleEquationWithWild(aref("a"), PROP{real, Const::C_PARAM}, three);
  // The right side has three components and the left one, so 3 - 1 = 2 wildcards are appended.
  EXPECT_EQ(lhs1, Absyn::Exp(Absyn::TUPLE{{aref("a"), wild, wild}}));
  // Types and constness grow together with the expression: each wildcard adds an any type and a
  // C_VAR entry, keeping the three lists equally long.
  EXPECT_EQ(p1, Properties(PROP_TUPLE{Type{T_TUPLE{{real, any, any}}, std::nullopt},
                                      TUPLE_CONST{{SINGLE_CONST{Const::C_PARAM}, SINGLE_CONST{Const::C_VAR},
                                                   SINGLE_CONST{Const::C_VAR}}}}));
  // (a, b) = f(x): (a, b, _), the left tuple type's path kept.
  Properties two = PROP_TUPLE{Type{T_TUPLE{{real, real}}, Absyn::IDENT{"P"}},
                              TUPLE_CONST{{SINGLE_CONST{Const::C_VAR}, SINGLE_CONST{Const::C_CONST}}}};
  auto [lhs2, p2] = Inst::expandTupleEquationWithWild(Absyn::TUPLE{{aref("a"), aref("b")}}, two, three);
  EXPECT_EQ(lhs2, Absyn::Exp(Absyn::TUPLE{{aref("a"), aref("b"), wild}}));
  // Only the third position is new; b keeps its C_CONST, and the path P stays on the widened type.
  EXPECT_EQ(p2, Properties(PROP_TUPLE{Type{T_TUPLE{{real, real, any}}, Absyn::IDENT{"P"}},
                                      TUPLE_CONST{{SINGLE_CONST{Const::C_VAR}, SINGLE_CONST{Const::C_CONST},
                                                   SINGLE_CONST{Const::C_VAR}}}}));
  // Not a tuple on the right: unchanged.
  auto [lhs3, p3] = Inst::expandTupleEquationWithWild(aref("a"), PROP{real, Const::C_VAR}, PROP{real, Const::C_VAR});
  EXPECT_EQ(lhs3, aref("a"));
  // A tuple-valued left side not written as a tuple.
  testing::internal::CaptureStdout();
  // The properties claim two components, but a plain reference has no component list to which a
  // wildcard could be appended.
  EXPECT_THROW(Inst::expandTupleEquationWithWild(aref("t"), two, three), Failure);
  // The space before the line break belongs to the printed text and has to match.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "expand_Tuple_Equation_With_Wild failed \n");
}


// Without a binding the modification's optional pair stays empty; with one, the expression is
// stored with the flag false.
SCode::SubMod entry(const std::string& name, std::optional<Absyn::Exp> binding, std::vector<SCode::SubMod> subs = {}) {
  std::optional<std::pair<Absyn::Exp, bool>> b;
  if (binding) b = std::make_pair(*binding, false);
  return SCode::NAMEMOD{name, SCode::MOD{false, Absyn::Each::NON_EACH, std::move(subs), b}};
}
// Only the name varies, as the index search in the test below looks components up by name.
SCode::Element component(const std::string& name) {
  return SCode::COMPONENT{name,
                          Absyn::InnerOuter::UNSPECIFIED,
                          false,
                          false,
                          false,
                          SCode::ATTR{{}, false, false, SCode::Accessibility::READ_WRITE, SCode::Variability::VAR,
                                      Absyn::Direction::INPUT},
                          Absyn::TPATH{Absyn::IDENT{"Real"}, std::nullopt},
                          SCode::NOMOD{},
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt};
}

TEST_F(InstEqSteps, DerivativeConditionsAndOrder) {
  // Positions count every element of the class, from 0.
  std::vector<SCode::Element> elements{SCode::IMPORT{Absyn::QUAL_IMPORT{Absyn::IDENT{"P"}}}, component("x"),
                                       component("y"), component("z")};
  // The import takes position 0, so x is at 1 even though it is the first component.
  EXPECT_EQ(Inst::setFunctionInputIndex(elements, "x", 0), 1);
  EXPECT_EQ(Inst::setFunctionInputIndex(elements, "z", 0), 3);
  testing::internal::CaptureStdout();
  EXPECT_THROW(Inst::setFunctionInputIndex(elements, "w", 0), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " failure in setFunctionInputIndex, didn't find any index for: w\n");

  // An order bound to a reference is passed over, and the later entry with the literal 2 counts.
  EXPECT_EQ(Inst::getDerivativeOrder({entry("order", aref("n")), entry("order", Absyn::INTEGER{2})}), 2);
  // With no order entry at all the order is 1.
  EXPECT_EQ(Inst::getDerivativeOrder({entry("noDerivative", aref("y"))}), 1);

  // Pairs in entry order; an entry naming no component is dropped after
  // its line on standard output.
  std::vector<SCode::SubMod> subs{entry("zeroDerivative", aref("z")), entry("order", Absyn::INTEGER{2}),
                                  entry("noDerivative", aref("y")), entry("zeroDerivative", aref("w"))};
  testing::internal::CaptureStdout();
  auto conditions = Inst::getDeriveCondition(subs, elements, Env::emptyCache(), Env::emptyEnv, Prefix::NOPRE{});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " failure in setFunctionInputIndex, didn't find any index for: w\n");
  using Cond = std::pair<long, DAE::DerivativeCond>;
  // Four entries give two pairs: z is at 3 and y at 2. The order entry is no condition, and w,
  // found nowhere, is dropped without failing the call.
  EXPECT_EQ(conditions, (std::vector<Cond>{{3, DAE::ZERO_DERIVATIVE{}}, {2, DAE::NO_DERIVATIVE{DAE::ICONST{99}}}}));
  // Sorted as the mapping keeps them: ascending positions.
  EXPECT_EQ(Util::sort(conditions, DAEUtil::derivativeOrder),
            (std::vector<Cond>{{2, DAE::NO_DERIVATIVE{DAE::ICONST{99}}}, {3, DAE::ZERO_DERIVATIVE{}}}));
}

TEST_F(InstEqSteps, NamesAddedToDerivativeMappings) {
  Absyn::Path f = Absyn::IDENT{"f"}, g = Absyn::IDENT{"g"};
  DAE::FunctionDefinition body = DAE::FUNCTION_DEF{{}};
  // The mapper already lists g, so the test can tell adding a name from replacing the list.
  DAE::FunctionDefinition mapper = DAE::FUNCTION_DER_MAPPER{Absyn::IDENT{"h"}, Absyn::IDENT{"hDer"}, 1, {}, std::nullopt, {g}};
  DAE::Element function = DAE::FUNCTION{Absyn::IDENT{"hDer"}, {body, mapper}, Types::Type{Types::T_NOTYPE{}, std::nullopt},
                                        false, DAE::InlineType::NO_INLINE, src};
  DAE::Element equation = DAE::EQUATION{ref("x"), ref("y"), src};
  auto out = Inst::addNameToDerivativeMappingElts({equation, function}, f);
  ASSERT_EQ(out.size(), 2u);
  // An element that is not a function passes through unchanged and keeps its place.
  EXPECT_EQ(out[0], equation);
  const auto& defs = out[1].as<DAE::FUNCTION>().definitions;
  EXPECT_EQ(defs[0], body);
  // The new name goes in front of those already there: {g} becomes {f, g}. The plain body beside
  // the mapper is left alone.
  EXPECT_EQ(defs[1].as<DAE::FUNCTION_DER_MAPPER>().lowerOrderDerivatives, (std::vector<Absyn::Path>{f, g}));
}

}  // namespace
