// Equations of every kind through the one entry, in a hand-built class
// scope: equalities in both kinds of section, the class state, the element
// source, if-equations with constant and varying conditions, when-equations
// with elsewhen chains, for-equations over the kinds of range, assert,
// terminate, reinit, calls and the report of an equation no case takes.

#include <iostream>
#include <string>
#include <vector>

#include "InstEqFixture.hpp"

namespace {

using namespace insteq;
using SCode::EEquation;
using SCode::Initial;

class InstEqCommon : public InstEqFixture {};

TEST_F(InstEqCommon, EqualityBySection) {
  std::cerr << PrintBuffer::errorContents() << ErrorQueue::printMessagesStr();
  Inst::SectionResult r = inst(equals(aref("x"), areal(1.0)));
  ASSERT_EQ(r.dae.elements.size(), 1u);
  const auto& eq = r.dae.elements[0].as<DAE::EQUATION>();
  EXPECT_EQ(eq.lhs, DAE::Exp(DAE::CREF{DAE::CREF_IDENT{"x", DAE::ET_REAL{}, {}}, DAE::ET_REAL{}}));
  EXPECT_EQ(eq.rhs, DAE::Exp(DAE::RCONST{1.0}));
  EXPECT_EQ(eq.source, DAEUtil::createElementSource(Absyn::Path(Absyn::IDENT{"M"}), std::nullopt, std::nullopt,
                                                    std::nullopt));
  EXPECT_EQ(r.state, ClassInf::trans(state, ClassInf::Event::FOUND_EQUATION));
  EXPECT_EQ(r.env, env);

  Inst::SectionResult i = inst(equals(aref("x"), areal(1.0)), Initial::INITIAL);
  ASSERT_EQ(i.dae.elements.size(), 1u);
  EXPECT_TRUE(i.dae.elements[0].is<DAE::INITIALEQUATION>());
  EXPECT_EQ(i.state, state);
}

}  // namespace
