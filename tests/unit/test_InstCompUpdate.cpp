// The late update of components on hand-built environments: references that
// need no update, a package constant, an unknown name, failing updates that
// must leave nothing pending, and a cycle through array dimensions that must
// end.
#include "frontend/Inst.hpp"

#include <gtest/gtest.h>

#include "frontend/Builtin.hpp"
#include "frontend/Lookup.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace {

const Types::Attributes kAttr{false, false, SCode::Accessibility::READ_WRITE, SCode::Variability::VAR,
                              Absyn::Direction::BIDIR, Absyn::InnerOuter::UNSPECIFIED};
const Types::Type kNoType{Types::T_NOTYPE{}, std::nullopt};

Absyn::ComponentRef ref(const std::string& n) { return Absyn::CREF_IDENT{n, {}}; }
Absyn::Exp cref(const std::string& n) { return Absyn::CREF{ref(n)}; }
Absyn::Exp sizeOf(const std::string& n) {
  return Absyn::CALL{ref("size"), Absyn::FUNCTIONARGS{{cref(n), Absyn::INTEGER{1}}, {}}};
}

SCode::Element component(const std::string& name, std::vector<Absyn::Subscript> dims,
                         const SCode::Mod& mod = SCode::NOMOD{}) {
  return SCode::COMPONENT{name, Absyn::InnerOuter::UNSPECIFIED, false, false, false,
                          SCode::ATTR{std::move(dims), false, false, SCode::Accessibility::READ_WRITE,
                                      SCode::Variability::VAR, Absyn::Direction::BIDIR},
                          Absyn::TPATH{Absyn::IDENT{"Real"}, std::nullopt}, mod, std::nullopt, std::nullopt,
                          std::nullopt, std::nullopt, std::nullopt};
}

class InstCompUpdateTest : public testing::Test {
 protected:
  void SetUp() override {
    ZubOptions::resetState();
    OptionsMap::initModule();
    Inst::initModule();
    ErrorQueue::resetState();
    PrintBuffer::resetState();
    auto [c, e] = Builtin::initialEnv(Env::emptyCache());
    cache = c;
    env = Env::openScope(e, false, std::string("M"));
  }
  // An untyped entry, as environment building stores it.
  void declare(const SCode::Element& el, const Types::Binding& binding = Types::UNBOUND{}) {
    Types::Var v{SCode::elementName(el), kAttr, false, kNoType, binding};
    env = Env::extendFrameV(env, v, Env::Declaration{el, Types::NOMOD{}}, Env::InstStatus::UNTYPED, Env::emptyEnv);
  }
  Inst::UpdateComponentsInEnv2Result update(const std::vector<Absyn::ComponentRef>& refs,
                                            const Inst::PendingTable& pending) {
    return Inst::updateComponentsInEnv2(cache, env, InstanceHierarchy::emptyInstHierarchy, Types::NOMOD{}, refs,
                                        ClassInf::MODEL{Absyn::IDENT{"M"}}, Connect::emptySet, false, pending);
  }
  Env::Cache cache = Env::emptyCache();
  Env::Env env;
};

TEST_F(InstCompUpdateTest, ReferencesThatNeedNoUpdate) {
  // A bound component is skipped without looking at its declaration; a
  // name that is neither a component nor a class is left as it is.
  declare(component("k", {}), Types::EQBOUND{DAE::ICONST{1}, std::nullopt, Types::Const::C_CONST});
  Inst::UpdateComponentsInEnv2Result r = update({}, HashTable5::emptyHashTable());
  EXPECT_EQ(r.env, env);
  EXPECT_TRUE(r.dae.elements.empty());
  r = update({ref("k"), ref("nowhere"), Absyn::CREF_QUAL{"Real", {}, ref("k")}}, HashTable5::emptyHashTable());
  EXPECT_EQ(r.env, env);
  EXPECT_TRUE(HashTable5::hashTableList(r.pending).empty());
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

TEST_F(InstCompUpdateTest, FailingUpdatesLeaveNothingPending) {
  // Each update fails after the reference was marked: its dimension is not
  // an integer. Three in a row, then the caller's own table is asked.
  Absyn::ArrayDim realDim = {Absyn::SUBSCRIPT{Absyn::REAL{2.5}}};
  for (const char* n : {"a", "b", "c"}) declare(component(n, realDim));
  Inst::PendingTable mine = HashTable5::emptyHashTable();
  Inst::UpdateComponentsInEnv2Result r = update({ref("a"), ref("b"), ref("c")}, mine);
  for (const char* n : {"a", "b", "c"}) {
    EXPECT_EQ(HashTable5::Ops::lookup(ref(n), r.pending), nullptr) << n;
    EXPECT_EQ(HashTable5::Ops::lookup(ref(n), mine), nullptr) << n;
  }
  EXPECT_TRUE(HashTable5::hashTableList(r.pending).empty());
  // Each failed at its dimension (the queue keeps one copy of a repeated
  // message).
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: Array dimension must be integer expression in 2.5 which has type Real\n");
  // The entries stay untyped.
  for (const char* n : {"a", "b", "c"})
    EXPECT_EQ(Lookup::lookupIdent(r.cache, r.env, n).status, Env::InstStatus::UNTYPED) << n;
}

TEST_F(InstCompUpdateTest, CycleThroughDimensionsEnds) {
  declare(component("x", {Absyn::SUBSCRIPT{sizeOf("y")}}));
  declare(component("y", {Absyn::SUBSCRIPT{sizeOf("x")}}));
  Inst::UpdateComponentsInEnv2Result r = update({ref("x")}, HashTable5::emptyHashTable());
  EXPECT_TRUE(HashTable5::hashTableList(r.pending).empty());
}

}  // namespace
