// Class instantiation with the cache and the entry points, on hand-built
// values: a stored full or partial item is returned for equal compared
// inputs (the stored environment node, the caller's cache), other inputs or
// noCache miss it, a wanted constant's item serves its references of any
// type; the entry points' messages for an empty program, a class
// that no top-level class is, and a fully qualified path; the current
// component of the error store after a component variable.
#include <gtest/gtest.h>

#include <any>

#include "EnvTestValues.hpp"
#include "model/DAEUtil.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/Inst.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/UnitAbsynBuilder.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "model/Error.hpp"
#include "tests/support/ModuleState.hpp"

using namespace envtest;

namespace {

class InstClassIn : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::resetOptionsAndMessages();
    System::addToRoots("instantiationCache", Inst::emptyInstHashTable());
  }
  void TearDown() override { ZubOptions::resetState(); }

  static void store(const Absyn::Path& key, const Inst::InstCacheValue& value) {
    Inst::InstHashTable t =
        std::any_cast<Inst::InstHashTable>(System::getFromRoots("instantiationCache"));
    System::addToRoots("instantiationCache", Inst::add({key, std::any(value)}, t));
  }
};

// The key of class name in the scope at scopePath: the number of that
// path's text and the name.
Absyn::Path instKey(const std::string& scopePath, const std::string& name) {
  return Absyn::QUALIFIED{"$scope" + std::to_string(Env::pathTextNumber(path(scopePath))), Absyn::IDENT{name}};
}

const Types::Mod someMod = Types::MOD{false, Absyn::Each::NON_EACH, {}, std::nullopt};

TEST_F(InstClassIn, StoredFullItemIsReturnedForEqualInputs) {
  const SCode::Class m = cls("M");
  const Env::Env env = Env::openScope(topEnv(), false, "M");
  const Env::Env storedEnv = Env::extendFrameV(env, realVar("x"), std::nullopt,
                                               Env::InstStatus::INSTANTIATED, {});
  const Env::Cache storedCache = Env::emptyCache();
  const ClassInf::State state = ClassInf::MODEL{path("M")};
  Inst::InstClassResult out{storedCache,      storedEnv,         {},    UnitAbsyn::noStore,
                            DAEUtil::emptyDae, Connect::emptySet, state, {realVar("x")},
                            std::nullopt,     std::nullopt,      std::nullopt,
                            ConnectionGraph::EMPTY};
  Inst::FullInstanceInputs in{storedCache, env,  {},    UnitAbsyn::noStore, Types::NOMOD{},
                              Prefix::NOPRE{}, Connect::emptySet, state, m,  false,
                              {},          false, ConnectionGraph::EMPTY, std::nullopt};
  // The key is the path of the class's own scope with its name.
  store(instKey("M", "M"), {Inst::InstCacheItem(Inst::FULL_INSTANCE{in, out}), std::nullopt});

  const Env::Cache mine = Env::emptyCache();
  auto call = [&](const Types::Mod& mod) {
    return Inst::instClassIn(mine, env, {}, UnitAbsynBuilder::emptyInstStore(), mod,
                             Prefix::NOPRE{}, Connect::emptySet, state, m, true, {}, false,
                             ConnectionGraph::EMPTY, std::nullopt);
  };
  Inst::InstClassResult r = call(Types::NOMOD{});
  EXPECT_TRUE(r.env.front().sameNode(storedEnv.front()));
  EXPECT_TRUE(r.cache.sameNode(mine));
  EXPECT_EQ(r.vars, out.vars);
  // Another modifier is another instantiation, and noCache skips the
  // table: neither returns the stored environment.
  auto notStored = [&](const Types::Mod& mod) {
    try {
      return !call(mod).env.front().sameNode(storedEnv.front());
    } catch (const Failure&) {
      return true;
    }
  };
  EXPECT_TRUE(notStored(someMod));
  ZubOptions::parseArgs({"+d=noCache"});
  EXPECT_TRUE(notStored(Types::NOMOD{}));
}

TEST_F(InstClassIn, StoredPartialItemIsReturnedForEqualInputs) {
  const SCode::Class p = cls("P", SCode::PACKAGE{});
  const Env::Env env = Env::openScope(topEnv(), false, "P");
  const Env::Env storedEnv = Env::extendFrameC(env, cls("Inner"));
  const ClassInf::State state = ClassInf::PACKAGE{path("P")};
  Inst::PartialInstanceInputs in{Env::emptyCache(), env,   {}, Types::NOMOD{}, Prefix::NOPRE{},
                                 Connect::emptySet, state, p,  false,          {}};
  Inst::PartialInstResult out{Env::emptyCache(), storedEnv, {}, state};
  store(instKey("P", "P"), {std::nullopt, Inst::InstCacheItem(Inst::PARTIAL_INSTANCE{in, out})});
  const Env::Cache mine = Env::emptyCache();
  Inst::PartialInstResult r = Inst::partialInstClassIn(mine, env, {}, Types::NOMOD{},
                                                       Prefix::NOPRE{}, Connect::emptySet, state,
                                                       p, true, {});
  EXPECT_TRUE(r.env.front().sameNode(storedEnv.front()));
  EXPECT_TRUE(r.cache.sameNode(mine));
  // The full item of the same key is absent: a full instantiation misses.
  bool missed = true;
  try {
    missed = !Inst::instClassIn(mine, env, {}, UnitAbsyn::noStore, Types::NOMOD{},
                                Prefix::NOPRE{}, Connect::emptySet, state, p, false, {}, false,
                                ConnectionGraph::EMPTY, std::nullopt)
                  .env.front()
                  .sameNode(storedEnv.front());
  } catch (const Failure&) {
  }
  EXPECT_TRUE(missed);
}

// A lookup through a package passes no modifier, the scope of an inherited
// element the (often empty) modifier of its extends clause: the two kinds of
// caller take turns on one class, and each finds the item of its own last
// call, also after a full item is stored under the key.
TEST_F(InstClassIn, PartialItemsWithAndWithoutModifierAreKeptApart) {
  const SCode::Class p = cls("P", SCode::PACKAGE{});
  const Env::Env env = Env::openScope(topEnv(), false, "P");
  const ClassInf::State state = ClassInf::PACKAGE{path("P")};
  auto partial = [&](const Types::Mod& mod) {
    return Inst::partialInstClassIn(Env::emptyCache(), env, {}, mod, Prefix::NOPRE{},
                                    Connect::emptySet, state, p, false, {})
        .env;
  };
  const Env::Env plain = partial(Types::NOMOD{});
  const Env::Env modified = partial(someMod);
  EXPECT_FALSE(plain.front().sameNode(modified.front()));
  Inst::instClassIn(Env::emptyCache(), env, {}, UnitAbsyn::noStore, Types::NOMOD{},
                    Prefix::NOPRE{}, Connect::emptySet, state, p, false, {}, false,
                    ConnectionGraph::EMPTY, std::nullopt);
  EXPECT_TRUE(partial(Types::NOMOD{}).front().sameNode(plain.front()));
  EXPECT_TRUE(partial(someMod).front().sameNode(modified.front()));
  // Another modifier replaces the item of the calls with one only.
  const Types::Mod other = Types::MOD{true, Absyn::Each::NON_EACH, {}, std::nullopt};
  const Env::Env third = partial(other);
  EXPECT_FALSE(partial(someMod).front().sameNode(modified.front()));
  EXPECT_TRUE(partial(Types::NOMOD{}).front().sameNode(plain.front()));
  EXPECT_FALSE(third.front().sameNode(plain.front()));
  // Under noCache every call builds the scope again.
  ZubOptions::parseArgs({"+d=noCache"});
  EXPECT_FALSE(partial(Types::NOMOD{}).front().sameNode(plain.front()));
}

// A package instantiated for one wanted constant serves a later reference
// to the same constant elaborated with another type; another constant is
// another instantiation, and the items of the two stay side by side when the
// lookups take turns. A new call for a wanted constant with other inputs
// replaces that constant's item only.
TEST_F(InstClassIn, FullItemForAWantedConstantServesItsReferencesOfAnyType) {
  auto constant = [](const std::string& name) {
    SCode::Element e = component(name);
    SCode::COMPONENT c = e.as<SCode::COMPONENT>();
    c.attributes.variability = SCode::Variability::CONST;
    return SCode::Element(c);
  };
  const SCode::Class p = cls("P", SCode::PACKAGE{}, {constant("a"), constant("b")});
  const Env::Env env = Env::openScope(Builtin::initialEnv(Env::emptyCache()).second, false, "P");
  const ClassInf::State state = ClassInf::PACKAGE{path("P")};
  auto inst = [&](const std::string& name, const DAE::ExpType& type) {
    return Inst::instClassIn(Env::emptyCache(), env, {}, UnitAbsyn::noStore, Types::NOMOD{},
                             Prefix::NOPRE{}, Connect::emptySet, state, p, false, {}, false,
                             ConnectionGraph::EMPTY, DAE::ComponentRef(DAE::CREF_IDENT{name, type, {}}))
        .env;
  };
  const Env::Env forA = inst("a", DAE::ET_OTHER{});
  EXPECT_TRUE(inst("a", DAE::ET_REAL{}).front().sameNode(forA.front()));
  const Env::Env forB = inst("b", DAE::ET_REAL{});
  EXPECT_FALSE(forB.front().sameNode(forA.front()));
  for (int turn = 0; turn < 2; ++turn) {
    EXPECT_TRUE(inst("a", DAE::ET_REAL{}).front().sameNode(forA.front()));
    EXPECT_TRUE(inst("b", DAE::ET_OTHER{}).front().sameNode(forB.front()));
  }
  // Other inputs for a: its item is replaced, b's stays.
  const Env::Env otherA =
      Inst::instClassIn(Env::emptyCache(), env, {}, UnitAbsyn::noStore, Types::NOMOD{},
                        Prefix::NOPRE{}, Connect::emptySet, state, p, false, {}, true,
                        ConnectionGraph::EMPTY, DAE::ComponentRef(DAE::CREF_IDENT{"a", DAE::ET_REAL{}, {}}))
          .env;
  EXPECT_FALSE(otherA.front().sameNode(forA.front()));
  EXPECT_FALSE(inst("a", DAE::ET_REAL{}).front().sameNode(forA.front()));
  EXPECT_TRUE(inst("b", DAE::ET_REAL{}).front().sameNode(forB.front()));
  ZubOptions::parseArgs({"+d=noCache"});
  EXPECT_FALSE(inst("b", DAE::ET_REAL{}).front().sameNode(forB.front()));
}

TEST_F(InstClassIn, ShortDefinitionCycleEnds) {
  auto shortClass = [](const std::string& name, const std::string& base) {
    return SCode::Class(SCode::CLASS{
        name, false, false, SCode::TYPE{},
        SCode::DERIVED{Absyn::TPATH{path(base), std::nullopt}, SCode::NOMOD{},
                       Absyn::ATTR{false, false, Absyn::Variability::VAR, Absyn::Direction::BIDIR,
                                   {}},
                       std::nullopt}});
  };
  const SCode::Class a = shortClass("A", "B");
  Env::Env top = Env::extendFrameClasses(topEnv(), {a, shortClass("B", "A")});
  EXPECT_FALSE(succeeds([&] {
    Inst::partialInstClassIn(Env::emptyCache(), Env::openScope(top, false, "A"), {},
                             Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet,
                             ClassInf::TYPE{path("A")}, a, false, {});
  }));
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: Class A has a recursive definition, i.e. contains an instance of itself\n");
}

TEST_F(InstClassIn, EntryPointMessages) {
  const Env::Cache cache = Env::emptyCache();
  struct Row {
    SCode::Program program;
    Absyn::Path path;
    std::string messages;
  };
  const std::vector<Row> rows = {
      {{}, path("M"),
       "Error: No classes are loaded.\n"
       "Error: Error occured while flattening model M\n"},
      {{cls("A")}, path("B"),
       "Error: Class B not found in scope <global scope>.\n"
       "Error: Error occured while flattening model B\n"},
      {{cls("A")}, Absyn::FULLYQUALIFIED{path("A")},
       "Error: Error occured while flattening model A\n"},
  };
  for (const Row& r : rows) {
    EXPECT_FALSE(succeeds([&] {
      Inst::instantiateClass(cache, InstanceHierarchy::emptyInstHierarchy, r.program, r.path);
    }));
    EXPECT_EQ(ErrorQueue::printMessagesStr(), r.messages) << Absyn::pathString(r.path);
  }
}

TEST_F(InstClassIn, NoCurrentComponentAfterAComponentVariable) {
  Error::updateCurrentComponent("outer", std::nullopt);
  // Whatever instVar's outcome, the component is no longer current.
  succeeds([&] {
    Inst::instVar(Env::emptyCache(), topEnv(), {}, UnitAbsyn::noStore, ClassInf::MODEL{path("M")},
                  Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, "x",
                  cls("Undefined", SCode::MODEL{}), SCode::ATTR{}, false, {}, {}, {}, false,
                  std::nullopt, Absyn::InnerOuter::UNSPECIFIED, false, std::nullopt,
                  ConnectionGraph::EMPTY);
  });
  Error::addMessage(Error::NO_CLASSES_LOADED, {});
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: No classes are loaded.\n");
}

}  // namespace
