// Tests of environments: frames and scopes, the frame-content tree, the
// environment cache and the environment texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "model/Exp.hpp"
#include "model/ClassInf.hpp"
#include "model/Dump.hpp"
#include "frontend/Env.hpp"
#include "frontend/Env/scope_queries.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "EnvTestValues.hpp"
#include "tests/support/ModuleState.hpp"

using namespace envtest;

namespace {

class EnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::resetOptionsAndMessages();
    Env::initModule();
  }
  void TearDown() override {
    OptionsMap::initModule();
    ZubOptions::resetState();
  }
};

// Checks order, balance and stored heights; returns the real height.
long checkAvl(const std::optional<Env::AvlTree>& t, const std::string* low, const std::string* high,
              std::vector<std::string>& keys) {
  if (!t) return 0;
  const Env::AVL_NODE& n = **t;
  if (!n.entry) {
    EXPECT_FALSE(n.left || n.right);
    EXPECT_EQ(n.height, 0);
    return 0;
  }
  const std::string& k = n.entry->key;
  if (low) {
    EXPECT_LT(*low, k);
  }
  if (high) {
    EXPECT_LT(k, *high);
  }
  const long hl = checkAvl(n.left, low, &k, keys);
  keys.push_back(k);
  const long hr = checkAvl(n.right, &k, high, keys);
  EXPECT_LE(std::abs(hl - hr), 1) << "at " << k;
  EXPECT_EQ(n.height, std::max(hl, hr) + 1) << "at " << k;
  return std::max(hl, hr) + 1;
}

std::vector<std::string> inorderKeys(const Env::AvlTree& t) {
  std::vector<std::string> keys;
  checkAvl(t, nullptr, nullptr, keys);
  return keys;
}

Env::AvlTree treeOf(const std::vector<std::string>& keys) {
  Env::AvlTree t = Env::avlTreeNew();
  for (const std::string& k : keys) t = Env::avlTreeAdd(t, k, classItem(k));
  return t;
}

std::string rootKey(const Env::AvlTree& t) { return t->entry->key; }

}  // namespace

// ---------------------------------------------------------------------------
// Frame-content tree.

TEST_F(EnvTest, ThreeKeysInAnyOrderGiveOneBalancedShape) {
  const std::vector<std::vector<std::string>> orders = {
      {"c", "b", "a"}, {"a", "b", "c"}, {"a", "c", "b"}, {"c", "a", "b"}};
  for (const auto& order : orders) {
    Env::AvlTree t = treeOf(order);
    EXPECT_EQ(rootKey(t), "b");
    EXPECT_EQ(t->height, 2);
    ASSERT_TRUE(t->left && t->right);
    EXPECT_EQ((*t->left)->entry->key, "a");
    EXPECT_EQ((*t->right)->entry->key, "c");
    EXPECT_EQ((*t->left)->height, 1);
    EXPECT_EQ((*t->right)->height, 1);
  }
}

TEST_F(EnvTest, RandomInsertionsKeepOrderAndBalance) {
  std::mt19937 rng(20);
  for (int round = 0; round < 5; ++round) {
    Env::AvlTree t = Env::avlTreeNew();
    std::set<std::string> expected;
    for (int i = 0; i < 2000; ++i) {
      std::string k = "k" + std::to_string(rng() % 1500);
      t = Env::avlTreeAdd(t, k, classItem(k));
      expected.insert(k);
    }
    std::vector<std::string> keys;
    const long h = checkAvl(t, nullptr, nullptr, keys);
    EXPECT_EQ(keys, std::vector<std::string>(expected.begin(), expected.end()));
    // An AVL tree of n keys is at most about 1.44 log2(n) high.
    EXPECT_LE(h, 16);
    for (const std::string& k : expected) EXPECT_NE(Env::avlTreeFind(t, k), nullptr);
  }
}

TEST_F(EnvTest, KeysOrderByTheirBytes) {
  Env::AvlTree t = treeOf({"a", "B", "_x", "Z", "ab", "A"});
  EXPECT_EQ(inorderKeys(t), (std::vector<std::string>{"A", "B", "Z", "_x", "a", "ab"}));
}

TEST_F(EnvTest, AddingAnExistingKeyReplacesItsItemAndKeepsTheShape) {
  Env::AvlTree t = treeOf({"d", "b", "f", "a", "c"});
  Env::AvlTree t2 = Env::avlTreeAdd(t, "c", varItem("c"));
  EXPECT_EQ(inorderKeys(t2), inorderKeys(t));
  EXPECT_EQ(t2->height, t->height);
  EXPECT_TRUE(Env::avlTreeGet(t2, "c").is<Env::VAR>());
  // The old tree is unchanged and shares the untouched subtree.
  EXPECT_TRUE(Env::avlTreeGet(t, "c").is<Env::CLASS>());
  EXPECT_TRUE(t2->right->sameNode(*t->right));
}

TEST_F(EnvTest, GetFailsForAbsentKeys) {
  EXPECT_THROW(Env::avlTreeGet(Env::avlTreeNew(), "x"), Failure);
  EXPECT_THROW(Env::avlTreeGet(treeOf({"x"}), "y"), Failure);
  EXPECT_EQ(Env::avlTreeFind(treeOf({"x", "y"}), "z"), nullptr);
}

TEST_F(EnvTest, MalformedNodeFailsWithItsText) {
  Env::AvlTree bad = Env::AVL_NODE{std::nullopt, 1, treeOf({"a"}), std::nullopt};
  testing::internal::CaptureStdout();
  EXPECT_THROW(Env::avlTreeAdd(bad, "b", classItem("b")), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "avlTreeAdd failed\n");
}

// ---------------------------------------------------------------------------
// Frames and scopes.

TEST_F(EnvTest, ScopePathsNameTheFramesAboveTheTopFrame) {
  const Env::Env top = Env::openScope(Env::emptyEnv, false, std::nullopt);
  EXPECT_THROW(Env::getScopeName(top), Failure);
  EXPECT_FALSE(Env::getEnvPath(top));
  EXPECT_THROW(Env::getEnvName(top), Failure);
  const Env::Env a = Env::openScope(top, false, "A");
  const Env::Env ab = Env::openScope(a, true, "B");
  EXPECT_EQ(Absyn::pathString(*Env::getEnvPath(a)), "A");
  EXPECT_EQ(Absyn::pathString(Env::getEnvName(ab)), "A.B");
  EXPECT_EQ(Absyn::pathString(Env::joinEnvPath(ab, Absyn::IDENT{"C"})), "A.B.C");
  EXPECT_EQ(Absyn::pathString(Env::joinEnvPath(top, Absyn::IDENT{"C"})), "C");
  EXPECT_EQ(Env::getScopeName(ab), "B");
  EXPECT_TRUE(ab[0]->encapsulated);
  EXPECT_EQ(Env::getScopeNames(ab), (std::vector<std::string>{"B", "A", "-NONAME-"}));
  // Without an unnamed outermost frame there is no path.
  const Env::Env named = Env::openScope(Env::openScope(Env::emptyEnv, false, "X"), false, "Y");
  EXPECT_FALSE(Env::getEnvPath(named));
  EXPECT_FALSE(Env::getEnvPath(Env::emptyEnv));
  EXPECT_EQ(Env::printEnvPathStr(ab), "A.B");
  EXPECT_EQ(Env::printEnvPathStr(top), "<global scope>");
  EXPECT_EQ(Env::printEnvPathStr(Env::emptyEnv), "<global scope>");
}

// A frame keeps the paths of the scopes directly inside it; what it keeps
// must follow where the frame sits, however the frames are combined.
TEST_F(EnvTest, ScopePathsFollowTheFramesAround) {
  const Env::Env top = topEnv();
  const Env::Env ab = Env::openScope(Env::openScope(top, false, "A"), false, "B");
  const Env::Env xy = Env::openScope(Env::openScope(top, false, "X"), false, "Y");
  const Env::Env abc = Env::openScope(ab, false, "C");
  // The frames B and C under X.Y, then again under A, in turn.
  const Env::Env xyb = {ab[0], xy[0], xy[1], top[0]};
  const Env::Env xybc = {abc[0], ab[0], xy[0], xy[1], top[0]};
  const Env::Env bc = {abc[0], ab[0], top[0]};
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Env::printEnvPathStr(abc), "A.B.C");
    EXPECT_EQ(Env::printEnvPathStr(xybc), "X.Y.B.C");
    EXPECT_EQ(Absyn::pathString(*Env::getEnvPath(xyb)), "X.Y.B");
    EXPECT_EQ(Absyn::pathString(*Env::getEnvPath(abc)), "A.B.C");
    EXPECT_EQ(Absyn::pathString(*Env::getEnvPath(bc)), "B.C");
    EXPECT_EQ(Absyn::pathString(*Env::getEnvPath(xybc)), "X.Y.B.C");
  }
  // Sibling scopes, and a changed innermost frame, under the same frames.
  EXPECT_EQ(Env::printEnvPathStr(Env::openScope(ab, false, "D")), "A.B.D");
  EXPECT_EQ(Env::printEnvPathStr(Env::extendFrameC(abc, cls("K"))), "A.B.C");
  // A copied frame is a new node: its scopes get paths of their own.
  const Env::Env copied = Env::extendFrameC(ab, cls("K"));
  EXPECT_EQ(Env::printEnvPathStr(Env::openScope(copied, false, "E")), "A.B.E");
  // An unnamed frame inside, or a named outermost frame: no path, even for
  // frames that have been met as enclosing scopes.
  EXPECT_FALSE(Env::getEnvPath(Env::Env{abc[0], top[0], ab[0], top[0]}));
  EXPECT_FALSE(Env::getEnvPath(Env::Env{abc[0], ab[0]}));
  EXPECT_EQ(Env::printEnvPathStr(Env::Env{abc[0], ab[0]}), "<global scope>");
  // What a frame keeps is no part of its value.
  const Env::Env fresh = Env::openScope(Env::openScope(top, false, "A"), false, "B");
  EXPECT_TRUE(*ab[0] == *fresh[0]);
  EXPECT_TRUE(ab == fresh);
  EXPECT_TRUE(Env::sameEnv(ab, fresh));
}

// A plain path shares nothing with the path of the scope around it, so only
// shallow scopes keep theirs (one value for every caller). The plain paths
// and texts of deep scopes are made whole where they are asked for; the
// class-state path of a scope is the state path around it and its name,
// which keeps the paths of D nested scopes in D nodes.
TEST_F(EnvTest, DeepScopePathsAreWholeAndTheirStatePathsShared) {
  const size_t depth = 3000;
  std::vector<Env::Env> scopes;
  Env::Env e = topEnv();
  std::string expected;
  for (size_t i = 1; i <= depth; ++i) {
    e = Env::openScope(e, false, "P" + std::to_string(i));
    scopes.push_back(e);
    expected += (i > 1 ? "." : "") + ("P" + std::to_string(i));
  }
  EXPECT_EQ(Env::printEnvPathStr(e), expected);
  const std::optional<Absyn::Path> p = Env::getEnvPath(e);
  ASSERT_TRUE(p);
  EXPECT_EQ(Absyn::pathString(*p), expected);
  EXPECT_EQ(Absyn::pathString(Env::getEnvName(e)), expected);
  // The scope one level out, asked after the inner one.
  const Env::Env outer(e.begin() + 1, e.end());
  const std::string outerText = expected.substr(0, expected.rfind('.'));
  EXPECT_EQ(Absyn::pathString(*Env::getEnvPath(outer)), outerText);
  EXPECT_EQ(Env::printEnvPathStr(outer), outerText);
  ASSERT_NE(Env::firstScopeName(e), nullptr);
  EXPECT_EQ(*Env::firstScopeName(e), "P1");
  EXPECT_EQ(Env::firstScopeName(topEnv()), nullptr);
  // A shallow scope: one plain path, which its state holds too.
  const Env::Env& shallow = scopes[9];
  EXPECT_TRUE(Env::getEnvPath(shallow)->sameNode(*Env::getEnvPath(shallow)));
  EXPECT_TRUE(Env::getEnvStatePath(shallow).path().sameNode(*Env::getEnvPath(shallow)));
  // A deep scope's state path: no plain path kept, the text whole.
  const ClassInf::StatePath s = Env::getEnvStatePath(e);
  EXPECT_FALSE(s.path().sameNode(s.path()));
  EXPECT_EQ(Absyn::pathString(s.path()), expected);
  EXPECT_TRUE(s == Env::getEnvStatePath(e));
  EXPECT_TRUE(s == ClassInf::StatePath(*p));
  EXPECT_FALSE(s == Env::getEnvStatePath(outer));
  // The same frames in another environment: another memo, an equal path.
  const Env::Env copy(std::vector<Env::Frame>(e.begin(), e.end()));
  EXPECT_TRUE(Env::getEnvStatePath(copy) == s);
  EXPECT_THROW(Env::getEnvStatePath(topEnv()), Failure);
}

TEST_F(EnvTest, GetEnvNameTracesUnderFailtrace) {
  ZubOptions::parseArgs({"+d=failtrace"});
  EXPECT_THROW(Env::getEnvName(Env::emptyEnv), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(), "- Env.getEnvName failed\n");
}

TEST_F(EnvTest, TopFrameIsTheOutermost) {
  const Env::Env e = Env::openScope(Env::openScope(topEnv(), false, "A"), false, "B");
  EXPECT_FALSE(Env::topFrame(e)->scopeName);
  EXPECT_TRUE(Env::topFrame(e).sameNode(e.back()));
  EXPECT_THROW(Env::topFrame(Env::emptyEnv), Failure);
  EXPECT_EQ(Env::enclosingScopeEnv(e).size(), 2u);
  EXPECT_TRUE(Env::enclosingScopeEnv(Env::emptyEnv).empty());
}

// The environment is a shared list: a copy, a scope opened in front and
// the environments from a frame outwards all share the nodes behind.
TEST_F(EnvTest, EnvironmentsShareTheirOuterFrames) {
  const Env::Env top = topEnv();
  const Env::Env a = Env::openScope(top, false, "A");
  const Env::Env ab = Env::openScope(a, false, "B");
  const Env::Env abc = Env::openScope(ab, false, "C");
  ASSERT_EQ(abc.size(), 4u);
  EXPECT_TRUE(abc.from(1).sameNode(ab));
  EXPECT_TRUE(Env::enclosingScopeEnv(abc).sameNode(ab));
  EXPECT_TRUE(abc.from(4).empty());
  EXPECT_THROW(abc.from(5), Failure);
  EXPECT_TRUE(Env::Env(abc.begin() + 2, abc.end()).sameNode(a));
  // Indexing forwards, backwards, and past the end.
  const std::vector<std::string> names = {"C", "B", "A"};
  for (size_t i : {0, 1, 2, 1, 0, 2}) EXPECT_EQ(*abc[i]->scopeName, names[i]);
  EXPECT_FALSE(abc[3]->scopeName);
  EXPECT_THROW(abc[4], Failure);
  EXPECT_THROW(Env::emptyEnv[0], Failure);
  EXPECT_THROW(Env::emptyEnv.front(), Failure);
  EXPECT_TRUE(abc.back().sameNode(top.front()));
  EXPECT_EQ(abc.frames().size(), 4u);
  // A frame replaced: new nodes in front of it, the rest shared.
  const Env::Frame other = Env::openScope(top, true, "X").front();
  const Env::Env replaced = abc.withFrame(1, other);
  EXPECT_TRUE(replaced[0].sameNode(abc[0]));
  EXPECT_TRUE(replaced[1].sameNode(other));
  EXPECT_TRUE(replaced.from(2).sameNode(a));
  EXPECT_EQ(Env::printEnvPathStr(replaced), "A.X.C");
  EXPECT_TRUE(abc.withFront(other).from(1).sameNode(ab));
  EXPECT_THROW(Env::emptyEnv.withFront(other), Failure);
  // Frames taken from one list in front of another.
  const Env::Env spliced(abc.begin(), abc.begin() + 2, a);
  EXPECT_EQ(spliced.size(), 4u);
  EXPECT_TRUE(spliced.from(2).sameNode(a));
  EXPECT_EQ(Env::printEnvPathStr(spliced), "A.B.C");
  // Equal frame for frame, whether or not the nodes are shared.
  const Env::Env rebuilt{abc[0], abc[1], abc[2], abc[3]};
  EXPECT_FALSE(rebuilt.sameNode(abc));
  EXPECT_TRUE(rebuilt == abc);
  EXPECT_FALSE(ab == abc);
  EXPECT_FALSE(replaced == abc);
}

// The number of a path's text: one number for one text, also for texts
// built in other ways, and for the instance path of an environment.
TEST_F(EnvTest, PathTextNumbersFollowTheText) {
  const Absyn::Path ab = Absyn::QUALIFIED{"A", Absyn::IDENT{"B"}};
  const Absyn::Path abAgain = Absyn::joinPaths(Absyn::IDENT{"A"}, Absyn::IDENT{"B"});
  const Absyn::Path fq = Absyn::FULLYQUALIFIED{ab};
  const Absyn::Path ba = Absyn::QUALIFIED{"B", Absyn::IDENT{"A"}};
  EXPECT_EQ(Env::pathTextNumber(std::nullopt), 0);
  EXPECT_EQ(Env::pathTextNumber(ab), Env::pathTextNumber(abAgain));
  EXPECT_EQ(Env::pathTextNumber(ab), Env::pathTextNumber(fq));
  EXPECT_NE(Env::pathTextNumber(ab), Env::pathTextNumber(ba));
  EXPECT_NE(Env::pathTextNumber(ab), Env::pathTextNumber(Absyn::Path(Absyn::IDENT{"A"})));
  EXPECT_NE(Env::pathTextNumber(ab), 0);
  const Env::Env top = topEnv();
  const Env::Env abEnv = Env::openScope(Env::openScope(top, false, "A"), false, "B");
  EXPECT_EQ(Env::instancePathNumber(abEnv), Env::pathTextNumber(ab));
  EXPECT_EQ(Env::instancePathNumber(Env::openScope(top, false, "A")),
            Env::pathTextNumber(Absyn::Path(Absyn::IDENT{"A"})));
  EXPECT_EQ(Env::instancePathNumber(top), 0);
  // Inside a modified instance the instance's path stands for the scopes
  // around it: W.B for B inside package W = A(k = 1).
  const Env::Env w = Env::markModifiedInstance(Env::openScope(top, false, "A"), Absyn::IDENT{"W"});
  const Env::Env wb = Env::openScope(w, false, "B");
  EXPECT_TRUE(Env::inModifiedInstance(wb));
  EXPECT_FALSE(Env::inModifiedInstance(abEnv));
  EXPECT_EQ(Env::instancePathNumber(wb), Env::pathTextNumber(Absyn::QUALIFIED{"W", Absyn::IDENT{"B"}}));
  EXPECT_EQ(Env::instancePathNumber(wb), Env::pathTextNumber(Env::getInstancePath(wb)));
}

TEST_F(EnvTest, StripForLoopScopeDropsOnlyLeadingLoopFrames) {
  Env::Env e = Env::openScope(topEnv(), false, "M");
  e = Env::openScope(e, false, std::string(Env::forScopeName));
  Env::Env inner = Env::openScope(Env::openScope(e, false, "N"), false, std::string(Env::forScopeName));
  inner = Env::openScope(inner, false, std::string(Env::forScopeName));
  const Env::Env s = Env::stripForLoopScope(inner);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(*s[0]->scopeName, "N");
  EXPECT_EQ(Env::stripForLoopScope(topEnv()).size(), 1u);
  // A loop frame is part of the scope path like any name.
  EXPECT_EQ(Env::printEnvPathStr(e), "M.$for loop scope$");
}

TEST_F(EnvTest, ExtendingChangesOnlyTheInnermostFrame) {
  const Env::Env outer = Env::openScope(topEnv(), false, "A");
  const Env::Env e = Env::extendFrameC(outer, cls("C"));
  EXPECT_TRUE(e[1].sameNode(outer[1]));
  const Env::CLASS& c = Env::avlTreeGet(e[0]->classesAndVars, "C").as<Env::CLASS>();
  // The class keeps the environment it was added to.
  EXPECT_EQ(c.definitionEnv, outer);
  EXPECT_THROW(Env::avlTreeGet(outer[0]->classesAndVars, "C"), Failure);
  // A variable of the same name replaces the class.
  const Env::Env v = Env::extendFrameV(e, realVar("C"), std::nullopt, Env::InstStatus::UNTYPED, {});
  EXPECT_TRUE(Env::avlTreeGet(v[0]->classesAndVars, "C").is<Env::VAR>());
  EXPECT_THROW(Env::extendFrameV(Env::emptyEnv, realVar("x"), std::nullopt,
                                 Env::InstStatus::UNTYPED, {}),
               Failure);
  const Env::Env cs = Env::extendFrameClasses(outer, {cls("P"), cls("Q")});
  EXPECT_EQ(inorderKeys(cs[0]->classesAndVars), (std::vector<std::string>{"P", "Q"}));
  // Q was added to the environment that already held P; P's does not hold Q.
  const Env::Env& qEnv = Env::avlTreeGet(cs[0]->classesAndVars, "Q").as<Env::CLASS>().definitionEnv;
  EXPECT_NE(Env::avlTreeFind(qEnv[0]->classesAndVars, "P"), nullptr);
}

TEST_F(EnvTest, ExtendFrameCOnTheEmptyEnvironmentPrintsItsText) {
  testing::internal::CaptureStdout();
  EXPECT_THROW(Env::extendFrameC(Env::emptyEnv, cls("C")), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "extend_frame_c FAILED\n");
}

TEST_F(EnvTest, FunctionTypesAccumulateNewestFirst) {
  const Types::Type t1 = realType();
  const Types::Type t2 = intType();
  Env::Env e = Env::extendFrameT(topEnv(), "f", t1);
  e = Env::extendFrameT(e, "f", t2);
  EXPECT_EQ(Env::avlTreeGet(e[0]->functionTypes, "f").as<Env::TYPE>().overloads,
            (std::vector<Types::Type>{t2, t1}));
  EXPECT_THROW(Env::extendFrameT(Env::emptyEnv, "f", t1), Failure);
}

TEST_F(EnvTest, EqualImportsAreAddedOnce) {
  const Absyn::Import i1 = Absyn::QUAL_IMPORT{path("A.B")};
  const Absyn::Import i2 = Absyn::UNQUAL_IMPORT{path("C")};
  Env::Env e = Env::extendFrameI(topEnv(), i1);
  e = Env::extendFrameI(e, i2);
  const Env::Env same = Env::extendFrameI(e, Absyn::QUAL_IMPORT{path("A.B")});
  EXPECT_TRUE(same[0].sameNode(e[0]));
  ASSERT_EQ(e[0]->imports.size(), 2u);
  EXPECT_EQ(e[0]->imports[0].as<Env::IMPORT>().importClause, i2);
  EXPECT_TRUE(Env::extendFrameI(Env::emptyEnv, i1).empty());
  EXPECT_TRUE(Env::memberImportList({classItem("x"), Env::IMPORT{i1}}, i1));
  EXPECT_FALSE(Env::memberImportList({classItem("x")}, i1));
}

TEST_F(EnvTest, UnitDefinitionsAndBaseClassFrames) {
  const SCode::Element u = SCode::DEFINEUNIT{"m", std::nullopt, std::nullopt};
  const Env::Env e = Env::extendFrameDefunit(topEnv(), u);
  EXPECT_EQ(e[0]->unitDefinitions, std::vector<SCode::Element>{u});
  const Env::Env base = Env::openScope(topEnv(), false, "Base");
  const Env::Env withBase = Env::addBcFrame(e, base);
  ASSERT_EQ(withBase[0]->baseClassFrames.size(), 1u);
  EXPECT_TRUE(withBase[0]->baseClassFrames[0].sameNode(base[0]));
  EXPECT_THROW(Env::addBcFrame(e, Env::emptyEnv), Failure);
}

TEST_F(EnvTest, IteratorsAreUntypedVariables) {
  const Env::Env loop = Env::openScope(topEnv(), false, std::string(Env::forScopeName));
  const Env::Env v = Env::extendFrameForIterator(loop, "i", intType(), Types::UNBOUND{},
                                                 SCode::Variability::VAR);
  const Env::VAR& iv = Env::avlTreeGet(v[0]->classesAndVars, "i").as<Env::VAR>();
  EXPECT_EQ(iv.status, Env::InstStatus::UNTYPED);
  EXPECT_FALSE(iv.declaration);
  EXPECT_FALSE(iv.variable.protected_);
  EXPECT_EQ(iv.variable.attributes.accessibility, SCode::Accessibility::READ_WRITE);
  const Env::Env c = Env::extendFrameForIterator(loop, "j", intType(), Types::UNBOUND{},
                                                 SCode::Variability::CONST);
  const Env::VAR& jv = Env::avlTreeGet(c[0]->classesAndVars, "j").as<Env::VAR>();
  EXPECT_TRUE(jv.variable.protected_);
  EXPECT_EQ(jv.variable.attributes.variability, SCode::Variability::CONST);
  EXPECT_EQ(jv.variable.attributes.accessibility, SCode::Accessibility::READ_ONLY);
  EXPECT_THROW(Env::extendFrameForIterator(loop, "k", intType(), Types::UNBOUND{},
                                           SCode::Variability::PARAM),
               Failure);
}

TEST_F(EnvTest, UpdateFrameVUpdatesTheInnermostHolderAndKeepsTheDeclaration) {
  const Env::Declaration decl{component("x"), Types::NOMOD{}};
  Env::Env outer = Env::extendFrameV(Env::openScope(topEnv(), false, "A"), realVar("x"), decl,
                                     Env::InstStatus::UNTYPED, {});
  // The inner frame holds a class named x: it is passed over.
  const Env::Env inner = Env::extendFrameC(Env::openScope(outer, false, "B"), cls("x"));
  Types::Var typed = realVar("x");
  typed.binding = Types::EQBOUND{DAE::ICONST{1}, std::nullopt, Types::Const::C_CONST};
  const Env::Env u = Env::updateFrameV(inner, typed, Env::InstStatus::TYPED, {});
  EXPECT_TRUE(u[0].sameNode(inner[0]));
  const Env::VAR& v = Env::avlTreeGet(u[1]->classesAndVars, "x").as<Env::VAR>();
  EXPECT_EQ(v.status, Env::InstStatus::TYPED);
  EXPECT_EQ(v.variable, typed);
  EXPECT_EQ(v.declaration, std::optional<Env::Declaration>(decl));
  const Env::Env none = Env::updateFrameV(inner, realVar("y"), Env::InstStatus::TYPED, {});
  EXPECT_EQ(none, inner);
  EXPECT_TRUE(Env::updateFrameV(Env::emptyEnv, typed, Env::InstStatus::TYPED, {}).empty());
  EXPECT_FALSE(Env::isTyped(Env::InstStatus::UNTYPED));
  EXPECT_TRUE(Env::isTyped(Env::InstStatus::TYPED));
  EXPECT_TRUE(Env::isTyped(Env::InstStatus::INSTANTIATED));
}

TEST_F(EnvTest, UpdateEnvClassesTouchesOnlyTheInnermostFrame) {
  const Env::Env outer = Env::extendFrameC(topEnv(), cls("O"));
  Env::Env e = Env::extendFrameClasses(Env::openScope(outer, false, "A"), {cls("P"), cls("Q")});
  e = Env::extendFrameV(e, realVar("v"), std::nullopt, Env::InstStatus::UNTYPED, {});
  const Env::Env u = Env::updateEnvClasses(e, e);
  for (const char* n : {"P", "Q"})
    EXPECT_EQ(Env::avlTreeGet(u[0]->classesAndVars, n).as<Env::CLASS>().definitionEnv, e);
  EXPECT_TRUE(Env::avlTreeGet(u[0]->classesAndVars, "v").is<Env::VAR>());
  EXPECT_EQ(u[0]->classesAndVars->height, e[0]->classesAndVars->height);
  EXPECT_TRUE(u[1].sameNode(e[1]));
  EXPECT_THROW(Env::updateEnvClasses(Env::emptyEnv, e), Failure);
}

// ---------------------------------------------------------------------------
// The environment cache.

TEST_F(EnvTest, StoringCreatesIntermediateScopesAndTheFirstStoreWins) {
  const Env::Cache cache = Env::emptyCache();
  const Env::Env ab = Env::openScope(Env::openScope(topEnv(), false, "A"), false, "B");
  const Env::Env a = Env::openScope(topEnv(), false, "A");
  Env::Cache c = Env::addCachedEnv(cache, "B", ab);
  c = Env::addCachedEnv(c, "A", a);
  // A was created on the way to A.B with the empty environment, and keeps it.
  EXPECT_EQ(Env::cacheGet(path("A"), path("B"), c), ab);
  EXPECT_EQ(Env::printCacheStr(c),
            "Cache:\n $global\n  A\n   B\n\n\nInstantiated funcs: HashTable:\n\n\n");
  const Env::Env other = Env::openScope(Env::openScope(topEnv(), true, "A"), false, "B");
  c = Env::cacheAdd(path("A.B"), c, other);
  EXPECT_EQ(Env::cacheGet(path("A"), path("B"), c), ab);
  // The array is shared: the first cache value sees what was stored.
  EXPECT_EQ(Env::cacheGet(path("A"), path("B"), cache), ab);
  EXPECT_THROW(Env::cacheGet(path("A"), path("C"), c), Failure);
}

TEST_F(EnvTest, AQualifiedScopeFollowsOnlyTheFirstChild) {
  Env::Cache c = Env::emptyCache();
  const Env::Env ax = Env::openScope(Env::openScope(topEnv(), false, "A"), false, "X");
  const Env::Env cy = Env::openScope(Env::openScope(topEnv(), false, "C"), false, "Y");
  Env::Env cde = Env::openScope(Env::openScope(topEnv(), false, "C"), false, "D");
  cde = Env::openScope(cde, false, "E");
  c = Env::addCachedEnv(c, "X", ax);
  c = Env::addCachedEnv(c, "Y", cy);
  c = Env::addCachedEnv(c, "E", cde);
  EXPECT_EQ(Env::cacheGet(path("C"), path("Y"), c), cy);
  EXPECT_EQ(Env::cacheGet(path("C"), path("D.E"), c), cde);
  EXPECT_THROW(Env::cacheGet(path("C.D"), path("E"), c), Failure);
  EXPECT_FALSE(Env::cacheFind(path("C.D"), path("E"), c));
  // The children stay in the order they were added; siblings' texts are
  // joined by a line end of their own.
  EXPECT_EQ(Env::printCacheTreeStr(*c->scopeTree.get(1), 0),
            "$global\n A\n  X\n\n C\n  Y\n\n  D\n   E\n");
}

// Stores and finds go by the scope path values of the environments (and
// remember them): a path met again must give what a search from the root
// gives, the first-child rule included.
TEST_F(EnvTest, ScopesMetAgainAreFoundAsFromTheRoot) {
  Env::Cache c = Env::emptyCache();
  const Env::Env a = Env::openScope(topEnv(), false, "A");
  const Env::Env cd = Env::openScope(Env::openScope(topEnv(), false, "C"), false, "D");
  const Env::Env cde = Env::openScope(cd, false, "E");
  c = Env::addCachedEnv(c, "A", a);
  c = Env::addCachedEnv(c, "D", cd);
  c = Env::addCachedEnv(c, "E", cde);
  // The store of C.D.E went through C.D: one node each.
  EXPECT_EQ(Env::printCacheTreeStr(*c->scopeTree.get(1), 0), "$global\n A\n\n C\n  D\n   E\n");
  // C is not the first top-level scope: C.D is never a scope to read from,
  // by the path value the stores used or by an equal one.
  const Absyn::Path scope = *Env::getEnvPath(cd);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(Env::cacheFind(scope, path("E"), c));
    EXPECT_FALSE(Env::cacheFind(path("C.D"), path("E"), c));
  }
  EXPECT_EQ(Env::cacheGet(path("C"), path("D.E"), c), cde);
  // Below the first top-level scope a qualified scope is read.
  const Env::Env ax = Env::openScope(a, false, "X");
  const Env::Env axy = Env::openScope(ax, false, "Y");
  c = Env::addCachedEnv(c, "Y", axy);
  const Absyn::Path ax1 = *Env::getEnvPath(ax);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Env::cacheGet(ax1, path("Y"), c), axy);
  // X was made on the way with the empty environment; a later store of it
  // keeps that, also by the path value the store of X.Y used.
  c = Env::addCachedEnv(c, "X", ax);
  EXPECT_EQ(Env::cacheGet(path("A"), path("X"), c), Env::emptyEnv);
  EXPECT_EQ(Env::cacheGet(path("A"), path("X.Y"), c), axy);
}

// The class lookup reads the cache in the scope of an environment, by the
// scope's link where it has one: it must find what a find by the scope's
// path finds, in deep scopes, under the first-child rule and inside a
// modified instance (where nothing is read).
TEST_F(EnvTest, AFindInAScopeFindsWhatTheFindByItsPathFinds) {
  Env::Cache c = Env::emptyCache();
  const Env::Env a = Env::openScope(topEnv(), false, "A");
  c = Env::addCachedEnv(c, "A", a);
  std::vector<Env::Env> scopes{a};
  for (int i = 1; i <= 80; ++i) {
    scopes.push_back(Env::openScope(scopes.back(), false, "P" + std::to_string(i)));
    if (i % 3 != 0) c = Env::addCachedEnv(c, "P", scopes.back());
  }
  const Env::Env cd = Env::openScope(Env::openScope(topEnv(), false, "C"), false, "D");
  const Env::Env cde = Env::openScope(cd, false, "E");
  c = Env::addCachedEnv(c, "E", cde);
  for (size_t k = 0; k + 1 < scopes.size(); ++k) {
    const Absyn::Path next = Absyn::IDENT{"P" + std::to_string(k + 1)};
    const std::optional<Env::Env> byPath = Env::cacheFind(*Env::getEnvPath(scopes[k]), next, c);
    const std::optional<Env::Env> inScope = Env::cacheFindIn(scopes[k], next, c);
    ASSERT_TRUE(byPath) << k;
    ASSERT_TRUE(inScope) << k;
    EXPECT_EQ(*inScope, *byPath) << k;
    EXPECT_EQ(*inScope, (k + 1) % 3 != 0 ? scopes[k + 1] : Env::emptyEnv) << k;
    EXPECT_FALSE(Env::cacheFindIn(scopes[k], Absyn::IDENT{"Q"}, c)) << k;
  }
  // C is not the first top-level scope: C.D is no scope to read from.
  EXPECT_FALSE(Env::cacheFind(*Env::getEnvPath(cd), path("E"), c));
  EXPECT_FALSE(Env::cacheFindIn(cd, path("E"), c));
  EXPECT_EQ(*Env::cacheFindIn(Env::openScope(topEnv(), false, "C"), path("D.E"), c), cde);
  EXPECT_FALSE(Env::cacheFindIn(topEnv(), path("A"), c));
  EXPECT_FALSE(Env::cacheFindIn(Env::markModifiedInstance(scopes[40], std::nullopt), path("P41"), c));
}

TEST_F(EnvTest, ManySiblingsKeepTheirOrderAndTheFirstStore) {
  Env::Cache c = Env::emptyCache();
  std::vector<std::string> names;
  for (int i = 9; i >= 0; --i) names.push_back("S" + std::to_string(i));
  const Env::Env p = Env::openScope(topEnv(), false, "P");
  for (const std::string& n : names) {
    c = Env::addCachedEnv(c, n, Env::openScope(topEnv(), false, n));
    c = Env::addCachedEnv(c, n, Env::openScope(p, false, n));
  }
  // A second store under each name, through another path value, changes
  // nothing.
  for (const std::string& n : names) {
    c = Env::addCachedEnv(c, n, Env::openScope(Env::openScope(topEnv(), true, "P"), true, n));
    c = Env::cacheAdd(path("P." + n), c, Env::emptyEnv);
  }
  for (const std::string& n : names) {
    EXPECT_EQ(Env::cacheGet(path("P"), path(n), c), Env::openScope(p, false, n)) << n;
    EXPECT_FALSE(Env::cacheFind(path(n), path("P"), c)) << n;
  }
  // P came second, with the store of P.S9.
  EXPECT_EQ(Env::printCacheTreeStr(*c->scopeTree.get(1), 0),
            "$global\n S9\n\n P\n  S9\n\n  S8\n\n  S7\n\n  S6\n\n  S5\n\n  S4\n\n  S3\n\n"
            "  S2\n\n  S1\n\n  S0\n\n S8\n\n S7\n\n S6\n\n S5\n\n S4\n\n S3\n\n S2\n\n S1\n\n S0\n");
}

// The scopes of one environment stored into two caches: each cache gets its
// own nodes.
TEST_F(EnvTest, AnEnvironmentStoredInTwoCaches) {
  const Env::Env ab = Env::openScope(Env::openScope(topEnv(), false, "A"), false, "B");
  const Env::Env abc = Env::openScope(ab, false, "C");
  const Env::Cache c1 = Env::addCachedEnv(Env::emptyCache(), "B", ab);
  const Env::Cache c2 = Env::addCachedEnv(Env::emptyCache(), "C", abc);
  Env::addCachedEnv(c1, "C", abc);
  EXPECT_EQ(Env::cacheGet(path("A"), path("B"), c1), ab);
  EXPECT_EQ(Env::cacheGet(path("A.B"), path("C"), c1), abc);
  EXPECT_EQ(Env::cacheGet(path("A"), path("B"), c2), Env::emptyEnv);
  EXPECT_EQ(Env::cacheGet(path("A.B"), path("C"), c2), abc);
  EXPECT_EQ(Env::printCacheTreeStr(*c2->scopeTree.get(1), 0), "$global\n A\n  B\n   C\n");
}

TEST_F(EnvTest, TheOptionSwitchesStoringAndFindingAtEveryCall) {
  Env::Cache c = Env::emptyCache();
  const Env::Env a = Env::openScope(Env::openScope(topEnv(), false, "P"), false, "A");
  c = Env::addCachedEnv(c, "A", a);
  OptionsMap::setOption("envCache", false);
  EXPECT_THROW(Env::cacheGet(path("P"), path("A"), c), Failure);
  const Env::Env b = Env::openScope(Env::openScope(topEnv(), false, "P"), false, "B");
  c = Env::addCachedEnv(c, "B", b);
  c = Env::cacheAdd(path("P.B"), c, b);
  OptionsMap::setOption("envCache", true);
  EXPECT_EQ(Env::cacheGet(path("P"), path("A"), c), a);
  EXPECT_THROW(Env::cacheGet(path("P"), path("B"), c), Failure);
}

TEST_F(EnvTest, TwoEmptyCachesShareNothing) {
  const Env::Cache c1 = Env::emptyCache();
  const Env::Cache c2 = Env::emptyCache();
  Env::addCachedEnv(c1, "A", Env::openScope(topEnv(), false, "A"));
  Env::addCachedEnv(c1, "B", Env::openScope(Env::openScope(topEnv(), false, "A"), false, "B"));
  EXPECT_NO_THROW(Env::cacheGet(path("A"), path("B"), c1));
  EXPECT_THROW(Env::cacheGet(path("A"), path("B"), c2), Failure);
  EXPECT_EQ(Env::printCacheStr(c2), "EMPTY CACHE\n");
  const Env::Cache f = Env::addCachedInstFunc(c1, path("P.f"));
  EXPECT_NO_THROW(Env::getCachedInstFunc(f, path("P.f")));
  EXPECT_THROW(Env::getCachedInstFunc(f, path("P.g")), Failure);
  EXPECT_THROW(Env::getCachedInstFunc(c2, path("P.f")), Failure);
}

TEST_F(EnvTest, TheInitialEnvironmentTravelsWithTheCacheValue) {
  const Env::Cache c = Env::emptyCache();
  EXPECT_THROW(Env::getCachedInitialEnv(c), Failure);
  const Env::Cache c2 = Env::setCachedInitialEnv(c, topEnv());
  EXPECT_EQ(Env::getCachedInitialEnv(c2), topEnv());
  EXPECT_THROW(Env::getCachedInitialEnv(c), Failure);
  EXPECT_TRUE(c2->scopeTree.sameArray(c->scopeTree));
}

TEST_F(EnvTest, EnvironmentsWithoutPathAreNotStored) {
  ZubOptions::parseArgs({"+d=env"});
  const Env::Cache c = Env::addCachedEnv(Env::emptyCache(), "top", topEnv());
  EXPECT_EQ(Env::printCacheStr(c), "EMPTY CACHE\n");
  EXPECT_EQ(PrintBuffer::errorContents(),
            "<<<< Env.addCachedEnv - failed to add env to cache for: <global scope> [top]\n");
}

TEST_F(EnvTest, AFullyQualifiedPathCannotBeStored) {
  const Env::Cache c = Env::emptyCache();
  testing::internal::CaptureStdout();
  EXPECT_THROW(Env::cacheAdd(Absyn::FULLYQUALIFIED{path("A")}, c, topEnv()), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "cacheAddEnv path=A failed\ncacheAdd failed\n");
  testing::internal::CaptureStdout();
  EXPECT_THROW(
      Env::cacheAdd(Absyn::QUALIFIED{"A", Absyn::FULLYQUALIFIED{path("B")}}, c, topEnv()), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "cacheAddEnv2 failed\ncacheAddEnv2 failed\ncacheAddEnv path=A.B failed\ncacheAdd failed\n");
}

// ---------------------------------------------------------------------------
// Flow variables of local connectors.

namespace {

// connector Pin: flow Real i; Real v;
Types::Type pinType(const std::string& name = "Pin") {
  return Types::Type{Types::T_COMPLEX{ClassInf::CONNECTOR{path(name), false},
                                      {var("i", realType(), attrs(SCode::Variability::VAR,
                                                                  Absyn::InnerOuter::UNSPECIFIED, true)),
                                       realVar("v")},
                                      std::nullopt, std::nullopt},
                     path(name)};
}
Types::Type modelType(std::vector<Types::Var> components) {
  return Types::Type{Types::T_COMPLEX{ClassInf::MODEL{path("Sub")}, std::move(components),
                                      std::nullopt, std::nullopt},
                     path("Sub")};
}
Types::Type arrayOf(std::vector<long> sizes, Types::Type t) {
  for (auto it = sizes.rbegin(); it != sizes.rend(); ++it)
    t = Types::Type{Types::T_ARRAY{*it, t}, std::nullopt};
  return t;
}
Types::Var comp(const std::string& name, const Types::Type& t,
                Absyn::InnerOuter io = Absyn::InnerOuter::UNSPECIFIED) {
  return var(name, t, attrs(SCode::Variability::VAR, io));
}

std::vector<std::string> texts(const std::vector<DAE::ComponentRef>& refs) {
  std::vector<std::string> r;
  for (const DAE::ComponentRef& c : refs) r.push_back(Exp::printComponentRefStr(c));
  return r;
}

std::pair<std::vector<std::string>, std::vector<std::string>> flowvars(
    const std::vector<Types::Var>& vars) {
  Env::Env e = Env::openScope(topEnv(), false, "M");
  e = Env::extendFrameC(e, cls("Pin", SCode::CONNECTOR{false}));
  for (const Types::Var& v : vars) e = Env::extendFrameV(e, v, std::nullopt, Env::InstStatus::TYPED, {});
  return {texts(Env::localOutsideConnectorFlowvars(e)), texts(Env::localInsideConnectorFlowvars(e))};
}

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(EnvTest, FlowVariablesOfOutsideAndInsideConnectors) {
  const Types::Type sub = modelType({comp("c", pinType())});
  struct Case {
    std::vector<Types::Var> vars;
    Strings outside;
    Strings inside;
  };
  const std::vector<Case> cases = {
      {{comp("p", pinType())}, {"p.i"}, {}},
      {{comp("p", pinType(), Absyn::InnerOuter::INNER)}, {"p.i"}, {}},
      {{comp("p", pinType(), Absyn::InnerOuter::OUTER)}, {}, {}},
      {{comp("p", pinType(), Absyn::InnerOuter::INNEROUTER)}, {}, {}},
      {{comp("p", arrayOf({3}, pinType()))}, {}, {}},
      {{comp("a", sub)}, {}, {"a.c.i"}},
      {{comp("a", sub, Absyn::InnerOuter::OUTER)}, {}, {}},
      {{comp("a", sub, Absyn::InnerOuter::INNEROUTER)}, {}, {}},
      {{comp("m", arrayOf({2}, sub))}, {}, {"m[1].c.i", "m[2].c.i"}},
      {{comp("m", arrayOf({2, 3}, sub))},
       {},
       {"m[1,1].c.i", "m[1,2].c.i", "m[1,3].c.i", "m[2,1].c.i", "m[2,2].c.i", "m[2,3].c.i"}},
      // No element, no candidate (an element 1 would not exist).
      {{comp("m", arrayOf({0}, sub))}, {}, {}},
      {{comp("m", arrayOf({2, 0}, sub))}, {}, {}},
      {{comp("a", modelType({comp("c1", pinType()), comp("c2", pinType())}))}, {}, {"a.c2.i", "a.c1.i"}},
      {{comp("a", modelType({comp("c", arrayOf({2}, pinType())), comp("d", pinType())}))},
       {},
       {"a.d.i", "a.c[2].i", "a.c[1].i"}},
      {{comp("a", modelType({comp("c", arrayOf({0}, pinType()))}))}, {}, {}},
      // An array of sub-models whose class holds an array of connectors.
      {{comp("m", arrayOf({2}, modelType({comp("c", arrayOf({2}, pinType()))})))}, {}, {}},
  };
  for (const Case& c : cases) {
    auto [outside, inside] = flowvars(c.vars);
    EXPECT_EQ(outside, c.outside) << c.vars.front().name << " " << Types::unparseType(c.vars.front().type);
    EXPECT_EQ(inside, c.inside) << c.vars.front().name << " " << Types::unparseType(c.vars.front().type);
  }
  EXPECT_THROW(Env::localOutsideConnectorFlowvars(Env::emptyEnv), Failure);
  EXPECT_THROW(Env::localInsideConnectorFlowvars(Env::emptyEnv), Failure);
  EXPECT_EQ(flowvars({}), std::make_pair(Strings{}, Strings{}));
  // The base reference of an outside connector carries no type.
  Env::Env e = Env::extendFrameV(topEnv(), comp("p", pinType()), std::nullopt, Env::InstStatus::TYPED, {});
  EXPECT_EQ(Env::localOutsideConnectorFlowvars(e).at(0).as<DAE::CREF_QUAL>().type,
            DAE::ExpType(DAE::ET_OTHER{}));
}

TEST_F(EnvTest, SubscriptTuplesRunRowMajor) {
  auto tuples = [](const std::vector<long>& sizes) {
    std::vector<std::vector<long>> r;
    for (const auto& t : Env::createSubs(sizes)) {
      std::vector<long> is;
      for (const DAE::Subscript& s : t) is.push_back(s.as<DAE::INDEX>().exp.as<DAE::ICONST>().value);
      r.push_back(is);
    }
    return r;
  };
  using T = std::vector<std::vector<long>>;
  EXPECT_EQ(tuples({}), T{});
  EXPECT_EQ(tuples({2}), (T{{1}, {2}}));
  EXPECT_EQ(tuples({2, 3}), (T{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}));
  EXPECT_EQ(tuples({0}), T{});
  EXPECT_EQ(tuples({2, 0}), T{});
  EXPECT_EQ(tuples({0, 2}), T{});
  EXPECT_EQ(tuples({-1}), T{});
}

// ---------------------------------------------------------------------------
// Environment dumps.

TEST_F(EnvTest, DumpOfANewFrame) {
  EXPECT_EQ(Env::printEnvStr(Env::emptyEnv), "Empty env\n");
  EXPECT_EQ(Env::printEnvStr(topEnv()),
            "FRAME: unnamed (enc=false) \nclasses and vars:\n=============\n, "
            "   Types:\n======\n, "
            "   Imports:\n=======\n"
            "baseclass:\n======\nEmpty env\nend baseclass\n"
            "Empty env\n");
  const Env::Env m = Env::openScope(topEnv(), true, "M");
  EXPECT_EQ(Env::printFrameStr(m[0]).substr(0, 17), "FRAME: M (enc=tru");
}

TEST_F(EnvTest, DumpOfEntries) {
  Env::Env e = Env::extendFrameV(topEnv(), realVar("x"), std::nullopt, Env::InstStatus::TYPED, {});
  const std::string real = Types::unparseType(realType());
  EXPECT_EQ(Env::printAvlTreeStr(e[0]->classesAndVars), "v: x " + real + ",  ,  ");
  // Pre-order: the root b, then a, then c.
  e = Env::extendFrameClasses(topEnv(), {cls("a"), cls("b"), cls("c")});
  EXPECT_EQ(Env::printAvlTreeStr(e[0]->classesAndVars), "c: b,  c: a,  ,  ,  c: c,  ,  ");
  e = Env::extendFrameI(topEnv(), Absyn::QUAL_IMPORT{path("A.B")});
  e = Env::extendFrameI(e, Absyn::UNQUAL_IMPORT{path("C")});
  EXPECT_EQ(Env::printImportsStr(e[0]->imports),
            "imp:" + Dump::unparseImportStr(Absyn::UNQUAL_IMPORT{path("C")}) + "\n, imp:" +
                Dump::unparseImportStr(Absyn::QUAL_IMPORT{path("A.B")}) + "\n");
  EXPECT_EQ(Env::printImportsStr({}), "");
  const Env::Item sin = Env::TYPE{{realType(), realType(), realType()}};
  EXPECT_EQ(Env::printFrameElementStr({"sin", sin}), "t:sin (3)\n");
  EXPECT_EQ(Env::printFrameElementStr({"C", classItem("C")}), "c:C\n");
  EXPECT_EQ(Env::printFrameElementStr({"x", varItem("x")}), "v:x\n");
  const Env::Item declared = Env::VAR{realVar("x"), Env::Declaration{component("x"), Types::NOMOD{}},
                                      Env::InstStatus::TYPED, {}};
  EXPECT_EQ(Env::printFrameElementStr({"x", declared}),
            "v:x VAR(" + SCode::printElementStr(component("x")) + ") [" + real + "] {" +
                Types::unparseVar(realVar("x")) + "}, compframe: []");
  EXPECT_EQ(Env::valueStr(Env::IMPORT{Absyn::UNQUAL_IMPORT{path("C")}}),
            "imp: " + Dump::unparseImportStr(Absyn::UNQUAL_IMPORT{path("C")}));
  EXPECT_THROW(Env::valueStr(Env::TYPE{{}}), Failure);
  EXPECT_EQ(Env::printFrameVarsStr(Env::extendFrameT(topEnv(), "f", realType())[0]),
            "FRAME: unnamed (enc=false) \nclasses and vars:\n=============\n, \n\n\n");
}

namespace {

// Environments built by the same steps without sharing a node: each class
// points at the frame it was added to, so the frames form a graph with a
// number of paths exponential in the number of classes.
Env::Env classChain(long classes, long changedAt, const SCode::Class& changed, bool varInside = false) {
  Env::Env e = Env::openScope(topEnv(), false, "P");
  for (long i = 0; i < classes; ++i) {
    const std::string name = "C" + std::to_string(i);
    e = Env::extendFrameC(e, i == changedAt ? changed : cls(name));
    if (varInside && i == changedAt) {
      const Env::Env inner = Env::extendFrameV(Env::openScope(e, false, name), var("v", intType()),
                                               std::nullopt, Env::InstStatus::TYPED, {});
      e = Env::extendFrameV(e, realVar("x" + name), std::nullopt, Env::InstStatus::TYPED, inner);
    } else {
      e = Env::extendFrameV(e, realVar("x" + name), std::nullopt, Env::InstStatus::TYPED,
                            Env::openScope(e, false, name));
    }
  }
  return e;
}

}  // namespace

TEST_F(EnvTest, SameEnvAgreesWithStructuralEqualityOnSharedGraphs) {
  // Small enough for the structural comparison to answer as well.
  const long k = 5;
  const Env::Env a = classChain(k, -1, cls("unused"));
  struct Case {
    const char* what;
    Env::Env other;
  };
  const Case cases[] = {
      {"built again", classChain(k, -1, cls("unused"))},
      {"first class another restriction", classChain(k, 0, cls("C0", SCode::PACKAGE{}))},
      {"middle class another name", classChain(k, 2, cls("D2"))},
      {"variable inside a component scope", classChain(k, 1, cls("C1"), true)},
      {"one frame more", Env::openScope(a, false, "Q")},
      {"innermost frame encapsulated", [&] {
         Env::Env e = classChain(k, -1, cls("unused"));
         Env::FRAME f = *e[0];
         f.encapsulated = true;
         return e.withFront(Env::Frame(std::move(f)));
       }()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Env::sameEnv(a, c.other), a == c.other) << c.what;
    EXPECT_EQ(Env::sameEnv(c.other, a), a == c.other) << c.what;
  }
  EXPECT_TRUE(Env::sameEnv(a, cases[0].other));
  EXPECT_TRUE(Env::sameEnv(Env::emptyEnv, Env::emptyEnv));
  EXPECT_FALSE(Env::sameEnv(a, Env::emptyEnv));
}

TEST_F(EnvTest, SameEnvComparesEachSharedPairOnce) {
  // Far too many paths for a walk of each: an answer at all shows the
  // shared pairs are remembered; a difference at the oldest class is found.
  const long k = 200;
  EXPECT_TRUE(Env::sameEnv(classChain(k, -1, cls("unused")), classChain(k, -1, cls("unused"))));
  EXPECT_FALSE(Env::sameEnv(classChain(k, -1, cls("unused")), classChain(k, 0, cls("C0", SCode::PACKAGE{}))));
  EXPECT_FALSE(Env::sameEnv(classChain(k, -1, cls("unused")), classChain(k, 0, cls("C0"), true)));
}
