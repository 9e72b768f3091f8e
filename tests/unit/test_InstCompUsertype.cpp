// The dimensions user types add to a component, and the ends of an array
// walk, on environments of translated snippets: type Vec = Real[3] and
// Mat = Vec[2], a binding that does not fit the type's dimensions, a type
// extending one class, a function used as a type, and arrays of size 0 and
// of negative size.
#include "frontend/Inst.hpp"

#include <gtest/gtest.h>

#include "frontend/Builtin.hpp"
#include "frontend/SCodeUtil.hpp"
#include "model/Types.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace {

using Inst::DimExp;
using Inst::DIMSIZE;

// Runs each test on its own builtin environment, which classes() then extends in place. The
// helpers read env as it stands when they are called, so a snippet has to be entered before cls()
// or dims() names one of its classes.
class InstCompUsertypeTest : public testing::Test {
 protected:
  void SetUp() override {
    ZubOptions::resetState();
    OptionsMap::initModule();
    Inst::initModule();
    ErrorQueue::resetState();
    PrintBuffer::resetState();
    auto [c, e] = Builtin::initialEnv(Env::emptyCache());
    cache = c;
    env = e;
  }
  // The classes of the snippet entered into the top frame.
  void classes(const std::string& text) {
    auto [program, status] = Parser::parseString(text);
    // ASSERT_EQ returns from this void helper only, not from the test. After a parse error the
    // test goes on without the snippet's classes, and a later cls() for one of them records a
    // second failure.
    ASSERT_EQ(status, "Ok") << text;
    // extendFrameC hands back the extended environment, so the result must be stored on each
    // round; otherwise only the last class, or none, would be visible to the lookups.
    for (const SCode::Class& c : SCodeUtil::translateAbsyn2SCode(program)) env = Env::extendFrameC(env, c);
  }
  // Searches the frames from the front of env and returns the first entry of that name that is a
  // class. An entry of another kind is passed over and the search goes on in the next frame. When
  // nothing matches, the name is recorded as a test failure and fail() stands where a result would
  // be returned.
  SCode::Class cls(const std::string& name) {
    for (const auto& frame : env) {
      if (const Env::Item* item = Env::avlTreeFind(frame->classesAndVars, name))
        if (auto c = item->is<Env::CLASS>()) return c->classDef;
    }
    ADD_FAILURE() << name;
    fail();
  }
  // The result pairs the collected dimensions with the class left once they are taken off: type
  // Vec = Real[3] gives [3] and Real. Without a modifier argument the type is resolved as if the
  // component had no binding.
  Inst::UsertypeDimensionsResult dims(const std::string& name, const Types::Mod& mod = Types::NOMOD{}) {
    return Inst::getUsertypeDimensions(cache, env, mod, Prefix::NOPRE{}, cls(name), {}, false);
  }
  Env::Cache cache = Env::emptyCache();
  Env::Env env;
};

TEST_F(InstCompUsertypeTest, DimensionsOfUserTypesOuterFirst) {
  classes("type Vec = Real[3];\ntype Mat = Vec[2];\ntype Len = Real(unit = \"m\");\n");
  Inst::UsertypeDimensionsResult vec = dims("Vec");
  EXPECT_EQ(vec.dims, std::vector<DimExp>{DIMSIZE{3}});
  EXPECT_EQ(vec.cls->name, "Real");
  Inst::UsertypeDimensionsResult mat = dims("Mat");
  // Mat's own [2] comes before the [3] it gets from Vec, so a component of type Mat is indexed as
  // [2,3]. The reverse order would transpose it.
  EXPECT_EQ(mat.dims, (std::vector<DimExp>{DIMSIZE{2}, DIMSIZE{3}}));
  EXPECT_EQ(mat.cls->name, "Real");
  Inst::UsertypeDimensionsResult len = dims("Len");
  // Len adds a unit but no dimension; it is still followed down to Real, with an empty list.
  EXPECT_TRUE(len.dims.empty());
  EXPECT_EQ(len.cls->name, "Real");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0) << ErrorQueue::printMessagesStr();
}

TEST_F(InstCompUsertypeTest, BindingThatDoesNotFitTheTypeGivesNoDimensions) {
  classes("type Vec = Real[3];\n");
  // Vec v = {1, 2}: the mismatch is reported, and the component keeps the
  // class Vec itself.
  Types::Type int2{Types::T_ARRAY{2, Types::Type{Types::T_INTEGER{{}}, std::nullopt}}, std::nullopt};
  DAE::Exp two = DAE::ARRAY{DAE::ET_ARRAY{DAE::ET_INT{}, {2}}, true, {DAE::ICONST{1}, DAE::ICONST{2}}};
  // The binding is already typed: its property says Integer[2], and this is what gets compared
  // with the [3] of Vec and printed in the message.
  Types::Mod bound = Types::MOD{false, Absyn::Each::NON_EACH, {},
                                Types::EqMod(Types::TYPED{two, std::nullopt, Types::PROP{int2, Types::Const::C_CONST}})};
  Inst::UsertypeDimensionsResult vec = dims("Vec", bound);
  EXPECT_TRUE(vec.dims.empty());
  EXPECT_EQ(vec.cls->name, "Vec");
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: Array dimension mismatch, expression {1,2} has type Integer[2], expected array dimensions [3]\n");
}

TEST_F(InstCompUsertypeTest, ExtendingOneClassAndFunctionsAsTypes) {
  classes(
      "type R1\n  extends Real;\nend R1;\n"
      "type R2\n  extends Real;\n  extends Real;\nend R2;\n"
      "function f\n  input Real u;\nend f;\n"
      "partial function g\n  input Real u;\nend g;\n");
  EXPECT_EQ(dims("R1").cls->name, "Real");
  // Two extends clauses are not followed even though both name Real, so R2 itself comes back,
  // while R1 with its single clause resolves to Real.
  EXPECT_EQ(dims("R2").cls->name, "R2");
  EXPECT_EQ(dims("g").cls->name, "g");
  // This count has to be taken before f is tried, because f queues an error while the partial
  // function g does not.
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  Inst::UsertypeDimensionsResult f = dims("f");
  EXPECT_TRUE(f.dims.empty());
  EXPECT_EQ(f.cls->name, "f");
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: f is used as a function reference, but doesn't specify the partial prefix.\n");
}

TEST_F(InstCompUsertypeTest, TypeDefinedThroughItselfEnds) {
  classes("type T = T[2];\n");
  // Following T to its own definition would add another 2 on every round. The call must return,
  // and with T itself and no dimensions, not with a partly built list such as [2].
  Inst::UsertypeDimensionsResult t = dims("T");
  EXPECT_TRUE(t.dims.empty());
  EXPECT_EQ(t.cls->name, "T");
}

TEST_F(InstCompUsertypeTest, EmptyAndNegativeArrays) {
  classes("model C\n  Real x;\nend C;\n");
  SCode::Attributes attr{{}, false, false, SCode::Accessibility::READ_WRITE, SCode::Variability::VAR,
                         Absyn::Direction::BIDIR};
  // Only the size differs between calls. The lambda does not store the result's environment back,
  // so the fixture's env remains the one that was passed in and can be compared with the returned
  // one.
  auto walk = [&](long n) {
    return Inst::instArray(cache, env, InstanceHierarchy::emptyInstHierarchy, UnitAbsyn::noStore,
                           ClassInf::MODEL{Absyn::IDENT{"M"}}, Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, "c",
                           {cls("C"), attr}, false, 1, DIMSIZE{n}, {}, {}, {}, false, std::nullopt,
                           Absyn::InnerOuter::UNSPECIFIED, false, ConnectionGraph::EMPTY);
  };
  // A negative size: nothing, no type, everything threaded unchanged.
  Inst::InstVarResult neg = walk(-1);
  EXPECT_TRUE(neg.dae.elements.empty());
  EXPECT_EQ(neg.type, (Types::Type{Types::T_NOTYPE{}, std::nullopt}));
  EXPECT_EQ(neg.env, env);
  // Size 0: one trial element gives the type, and none of its messages stay.
  Inst::InstVarResult zero = walk(0);
  EXPECT_TRUE(zero.dae.elements.empty());
  // The queue is not reset between the two walks, so this covers the negative size as well as the
  // trial element.
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

// ---------------------------------------------------------------------------
// Declared dimensions.

TEST_F(InstCompUsertypeTest, DeclaredDimensionsAndTheirMessages) {
  classes("type E = enumeration(a, b, c, d);\n");
  const Types::Type integer{Types::T_INTEGER{{}}, std::nullopt};
  auto var = [&](const std::string& name, SCode::Variability v, Types::Binding b) {
    Types::Attributes a{false, false, SCode::Accessibility::READ_WRITE, v, Absyn::Direction::BIDIR,
                        Absyn::InnerOuter::UNSPECIFIED};
    env = Env::extendFrameV(env, Types::Var{name, a, false, integer, std::move(b)}, std::nullopt,
                            Env::InstStatus::TYPED, Env::emptyEnv);
  };
  // The binding of n carries the value 5 beside the expression, and a dimension written as n is
  // expected to become the plain size 5. The unbound variable v has neither.
  var("n", SCode::Variability::PARAM,
      Types::EQBOUND{DAE::ICONST{5}, Values::Value(Values::INTEGER{5}), Types::Const::C_PARAM});
  var("v", SCode::Variability::VAR, Types::UNBOUND{});
  auto cr = [](const std::string& n) { return Absyn::Exp(Absyn::CREF{Absyn::CREF_IDENT{n, {}}}); };
  auto sub = [](const Absyn::Exp& e) { return Absyn::Subscript(Absyn::SUBSCRIPT{e}); };
  Absyn::ComponentRef x = Absyn::CREF_IDENT{"x", {}};
  // A failing elabArraydim becomes nullopt through tryCall, which keeps a failure distinct from an
  // empty list of dimensions.
  auto elab = [&](const Absyn::ArrayDim& ad, std::optional<Types::EqMod> eq = std::nullopt, bool impl = false) {
    return tryCall([&] {
      return Inst::elabArraydim(cache, env, x, Absyn::IDENT{"Real"}, ad, eq, impl, std::nullopt, true).dims;
    });
  };
  const DimExp whole = Inst::DIMEXP{DAE::WHOLEDIM{}, std::nullopt};
  // This is size(x, 1) used as a dimension of x itself. The size cannot come from the declaration
  // being elaborated, so the row expects the same open dimension as for a colon, and the 2 after
  // it is unaffected.
  Absyn::Exp ownSize = Absyn::CALL{Absyn::CREF_IDENT{"size", {}}, Absyn::FUNCTIONARGS{{cr("x"), Absyn::INTEGER{1}}, {}}};
  struct Row {
    Absyn::ArrayDim ad;
    std::optional<std::vector<DimExp>> dims;
  };
  const std::vector<Row> rows = {
      {{sub(Absyn::INTEGER{3})}, std::vector<DimExp>{DIMSIZE{3}}},
      {{Absyn::NOSUB{}}, std::vector<DimExp>{whole}},
      {{sub(cr("n"))}, std::vector<DimExp>{DIMSIZE{5}}},
      {{sub(cr("E"))}, std::vector<DimExp>{DIMSIZE{4}}},
      {{sub(ownSize), sub(Absyn::INTEGER{2})}, std::vector<DimExp>{whole, DIMSIZE{2}}},
  };
  for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(elab(rows[k].ad), rows[k].dims) << "row " << k;
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0) << ErrorQueue::printMessagesStr();
  // A variable size: an error in explicit instantiation, an expression
  // dimension in implicit instantiation.
  EXPECT_EQ(elab({sub(cr("v"))}), std::nullopt);
  // The comparisons from here on each expect only the messages queued since the previous print, so
  // they rely on printMessagesStr emptying the queue.
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Dimensions must be parameter or constant expression (in v).\n");
  auto implicitV = elab({sub(cr("v"))}, std::nullopt, true);
  ASSERT_TRUE(implicitV);
  // Both assertions stop the test before an absent result is dereferenced or an empty list is
  // indexed.
  ASSERT_EQ(implicitV->size(), 1u);
  EXPECT_TRUE((*implicitV)[0].is<Inst::DIMEXP>());
  // A Real size.
  EXPECT_EQ(elab({sub(Absyn::REAL{2.5})}), std::nullopt);
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: Array dimension must be integer expression in 2.5 which has type Real\n");
  // Real x[2] = {1, 2, 3}: reported with the declared dimensions.
  Types::Type int3{Types::T_ARRAY{3, integer}, std::nullopt};
  DAE::Exp three = DAE::ARRAY{DAE::ET_ARRAY{DAE::ET_INT{}, {3}}, true, {DAE::ICONST{1}, DAE::ICONST{2}, DAE::ICONST{3}}};
  Types::EqMod bound3 = Types::TYPED{three, std::nullopt, Types::PROP{int3, Types::Const::C_CONST}};
  EXPECT_EQ(elab({sub(Absyn::INTEGER{2})}, bound3), std::nullopt);
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: Array dimension mismatch, expression {1,2,3} has type Integer[3], expected array dimensions [2]\n");
  // Real x[3, 2] = 1.0: the type mismatch is reported, and only once.
  Types::EqMod scalar = Types::TYPED{DAE::RCONST{1.0}, std::nullopt,
                                     Types::PROP{Types::Type{Types::T_REAL{{}}, std::nullopt}, Types::Const::C_CONST}};
  ErrorQueue::resetState();
  EXPECT_EQ(elab({sub(Absyn::INTEGER{3}), sub(Absyn::INTEGER{2})}, scalar), std::nullopt);
  // The count has to come before the print below, which takes the message out of the queue.
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: Type mismatch in modifier, declared type Real[3,2], got modifier 1.0 of type Real\n");
}

}  // namespace
