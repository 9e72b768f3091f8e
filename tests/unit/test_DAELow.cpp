// The equation system's containers: growth and sharing of the variable and
// equation arrays, lookups by reference (scalars, vectors, matrices, rows)
// and by name, the reference tree's orders, the variable accessors, the
// collectors, the sizes and the text dump.
#include "backend/DAELow.hpp"
#include "backend/DAELow/lookup.hpp"
#include "DAELowTestChecks.hpp"
#include "backend/DAELow/translate.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace {

using DAE::ComponentRef;
namespace ExpM = ::Exp;
using DAE::Exp;
using DAELow::Equation;
using DAELow::Var;
using DAELow::Variables;

DAE::Subscript idx(long i) { return DAE::INDEX{DAE::ICONST{i}}; }
ComponentRef cr(const std::string& n, std::vector<DAE::Subscript> subs = {}) {
  return DAE::CREF_IDENT{n, DAE::ET_REAL{}, std::move(subs)};
}
Exp ref(const std::string& n) { return DAE::CREF{cr(n), DAE::ET_REAL{}}; }
Exp real(double v) { return DAE::RCONST{v}; }

Var var(const ComponentRef& name, DAELow::VarKind kind = DAELow::VARIABLE{}, std::vector<DAE::Subscript> dims = {}) {
  return Var{name,  kind,  DAE::VarDirection::BIDIR, DAELow::REAL{}, std::nullopt, std::nullopt,
             dims,  -1,    name,  DAE::emptyElementSource, std::nullopt, std::nullopt,
             DAE::Flow::NON_CONNECTOR, DAE::Stream::NON_STREAM_CONNECTOR};
}
Var var(const std::string& n, DAELow::VarKind kind = DAELow::VARIABLE{}) { return var(cr(n), kind); }

std::vector<std::string> names(const std::vector<Var>& vs) {
  std::vector<std::string> out;
  for (const Var& v : vs) out.push_back(ExpM::printComponentRefStr(v.varName));
  return out;
}

Equation eq(const Exp& l, const Exp& r) { return DAELow::EQUATION{l, r, DAE::emptyElementSource}; }

class DAELowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DAELow::initModule();
    ZubOptions::resetState();
    PrintBuffer::resetState();
  }
};

// --- variable container ------------------------------------------------------

TEST_F(DAELowTest, VariableArrayGrowsByFortyPercent) {
  Variables vs = DAELow::emptyVars();
  std::vector<long> capacities;
  for (int i = 0; i < 27; ++i) {
    vs = DAELow::addVar(var("v" + std::to_string(i)), vs);
    if (capacities.empty() || capacities.back() != vs.varArr.arrSize) capacities.push_back(vs.varArr.arrSize);
  }
  EXPECT_EQ(capacities, (std::vector<long>{10, 14, 19, 26, 36}));
  EXPECT_EQ(DAELow::varsSize(vs), 27);
}

TEST_F(DAELowTest, OlderRecordSeesStoredSlotButKeepsItsCount) {
  Variables a = DAELow::addVar(var("x"), DAELow::emptyVars());
  Variables b = DAELow::addVar(var("y"), a);
  EXPECT_EQ(a.numberOfVars, 1);
  EXPECT_TRUE(a.varArr.varOptArr.sameArray(b.varArr.varOptArr));
  ASSERT_TRUE(a.varArr.varOptArr.get(2).has_value());
  EXPECT_EQ(names(DAELow::varList(a)), (std::vector<std::string>{"x"}));
  // Reading at the count fails whatever the shared slot holds.
  EXPECT_THROW(DAELow::vararrayNth(a.varArr, 1), Failure);
  // The older record finds y through the shared buckets, yet cannot read it.
  EXPECT_FALSE(DAELow::getVarOpt(cr("y"), a).has_value());
}

TEST_F(DAELowTest, GrownArrayAndCopiedSlotsAreIndependentOfTheOldOnes) {
  // Ten variables fill the first capacity; the eleventh grows a new array.
  Variables old = DAELow::emptyVars();
  for (int i = 0; i < 10; ++i) old = DAELow::addVar(var("v" + std::to_string(i)), old);
  Variables grown = DAELow::addVar(var("w"), old);
  ASSERT_FALSE(grown.varArr.varOptArr.sameArray(old.varArr.varOptArr));
  grown = DAELow::addVar(var("v3", DAELow::STATE{}), grown);
  EXPECT_TRUE(DAELow::getVarAt(grown, 4).varKind.is<DAELow::STATE>());
  EXPECT_TRUE(DAELow::getVarAt(old, 4).varKind.is<DAELow::VARIABLE>());
  // A slot written through after copying leaves the copy's variable alone.
  DAELow::VarSlot a = var("p");
  DAELow::VarSlot b = a;
  b->index = 7;
  EXPECT_EQ(a->index, -1);
  EXPECT_EQ(b->index, 7);
  EXPECT_FALSE(a == b);
  b->index = -1;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(DAELow::VarSlot() == a);
  EXPECT_TRUE(DAELow::VarSlot() == DAELow::VarSlot(std::nullopt));
}

// Adding a list at once grows the array as adding its variables one by one
// would (the same counts, capacities, slots and lookups), a replaced name
// included; the given record keeps its count and sees the slots written
// before the first growth, which leaves its array behind.
TEST_F(DAELowTest, BulkAddsEqualOneByOneAdds) {
  Variables base = DAELow::emptyVars();
  for (int i = 0; i < 6; ++i) base = DAELow::addVar(var("b" + std::to_string(i)), base);
  std::vector<Var> more;
  for (int i = 0; i < 40; ++i) more.push_back(var("m" + std::to_string(i)));
  more.push_back(var("m7", DAELow::STATE{}));  // replaces m7
  Variables single = base;
  for (const Var& v : more) single = DAELow::addVar(v, single);
  for (bool moved : {false, true}) {
    std::vector<Var> list = more;
    Variables bulk = moved ? DAELow::addVars(std::move(list), base) : DAELow::addVars(list, base);
    EXPECT_EQ(bulk.varArr.arrSize, single.varArr.arrSize);
    EXPECT_EQ(bulk.varArr.arrSize, 50);  // 10, 14, 19, 26, 36, 50
    EXPECT_EQ(bulk.varArr.varOptArr.size(), 50u);
    EXPECT_TRUE(bulk == single);
    EXPECT_EQ(DAELow::getVar(cr("m7"), bulk).second, (std::vector<long>{14}));
    EXPECT_TRUE(DAELow::getVarAt(bulk, 14).varKind.is<DAELow::STATE>());
    EXPECT_EQ(base.numberOfVars, 6);
    EXPECT_FALSE(base.varArr.varOptArr.sameArray(bulk.varArr.varOptArr));
    EXPECT_EQ(base.varArr.varOptArr.size(), 10u);
    ASSERT_TRUE(base.varArr.varOptArr.get(10).has_value());
    EXPECT_EQ(ExpM::printComponentRefStr(base.varArr.varOptArr.get(10)->varName), "m3");
  }
  // listVar adds from the last: the same as the reversed list added in turn.
  std::vector<Var> reversed(more.rbegin(), more.rend());
  Variables byOne = DAELow::emptyVars();
  for (const Var& v : reversed) byOne = DAELow::addVar(v, byOne);
  EXPECT_TRUE(DAELow::listVar(more) == byOne);
}

using daelow_test::expectSameIndexes;

// What every lookup gives for the references, with the lines it prints.
std::vector<std::string> lookups(const Variables& vs, const std::vector<ComponentRef>& refs) {
  std::vector<std::string> out;
  for (const ComponentRef& r : refs) {
    std::string line = daelow_test::referenceLookups(vs, r);
    if (auto byName = tryCall([&] { return DAELow::getVarUsingName(ExpM::printComponentRefStr(r), vs); }))
      line += " name " + std::to_string(byName->second);
    out.push_back(line);
  }
  return out;
}

// A list added at once to an empty container (listVar, addVars, owned or
// not) gives the container that adding its variables one by one gives: the
// same slots, entries, indexes and marks, the same answers to every lookup,
// and the same container after further adds. The lists hold the cases where
// a variable's lookup can find an earlier one (a duplicate, an array name
// after its only element, a row after its element) or cannot be ruled out
// cheaply (irregular subscripts, dotted identifiers), where the adds go on
// one by one from that variable; in both text modes.
TEST_F(DAELowTest, BulkAddsToAnEmptyContainerEqualAddsOneByOne) {
  const ComponentRef i = cr("i");
  const DAE::Subscript byRef = DAE::INDEX{DAE::CREF{i, DAE::ET_INT{}}};
  auto el = [](const std::string& n, std::vector<DAE::Subscript> subs, std::vector<DAE::Subscript> dims) {
    return var(cr(n, std::move(subs)), DAELow::VARIABLE{}, std::move(dims));
  };
  auto qual = [](const std::string& a, const ComponentRef& rest) -> ComponentRef {
    return DAE::CREF_QUAL{a, DAE::ET_REAL{}, {}, rest};
  };
  std::vector<Var> many;
  for (int k = 0; k < 30; ++k) many.push_back(var("d" + std::to_string(k)));
  Var renamed = var("r");
  renamed.origVarName = qual("orig", cr("r"));
  // Longer than the bulk add's look-ahead, with original names of their own
  // and a duplicate far in.
  std::vector<Var> longer;
  for (int k = 0; k < 40; ++k) {
    longer.push_back(var("e" + std::to_string(k)));
    if (k % 3 == 0) longer.back().origVarName = qual("o", cr("e" + std::to_string(k)));
    if (k == 27) longer.push_back(var("e4", DAELow::STATE{}));
  }
  const std::vector<std::pair<const char*, std::vector<Var>>> cases = {
      {"empty", {}},
      {"distinct plain names past three growths", many},
      {"duplicates", {var("a"), var("b"), var("a", DAELow::STATE{}), var("c"), var("b", DAELow::PARAM{})}},
      {"an element of one, then its name", {el("x", {idx(1)}, {idx(1)}), var("y"), var("x")}},
      {"a name, then its element", {var("x"), el("x", {idx(1)}, {idx(1)})}},
      {"two elements, then their name", {el("x", {idx(1)}, {idx(2)}), el("x", {idx(2)}, {idx(2)}), var("x")}},
      {"a vector and a matrix marking their names",
       {el("v", {idx(1)}, {idx(2)}), el("v", {idx(2)}, {idx(2)}), el("m", {idx(1), idx(1)}, {idx(2), idx(2)}),
        el("m", {idx(1), idx(2)}, {idx(2), idx(2)}), el("m", {idx(2), idx(1)}, {idx(2), idx(2)}),
        el("m", {idx(2), idx(2)}, {idx(2), idx(2)}), var("w")}},
      {"a row after its one element", {el("m", {idx(2), idx(1)}, {idx(1)}), var("z"), el("m", {idx(2)}, {})}},
      {"a row before its element", {el("m", {idx(2)}, {}), el("m", {idx(2), idx(1)}, {idx(1)})}},
      {"a three-part element and its rows",
       {el("t", {idx(1), idx(1), idx(1)}, {idx(1), idx(1)}), el("t", {idx(1), idx(1)}, {}), el("t", {idx(1)}, {})}},
      {"qualified names", {var(qual("a", cr("b"))), var(qual("a", cr("c"))), var(qual("a", cr("b", {idx(1)}))),
                           var(qual("a", cr("b")), DAELow::STATE{}), var("a")}},
      {"a dotted identifier and the qualified name of its text", {var(qual("p", cr("q"))), var("p.q"), var("s")}},
      {"irregular subscripts", {var("u"), el("x", {byRef}, {}), el("x", {DAE::WHOLEDIM{}}, {}), var("u"), var("e")}},
      {"an original name of its own", {renamed, var("r2")}},
      {"a duplicate past the look-ahead", longer},
  };
  for (const char* mode : {"", "+m"}) {
    for (const auto& [what, list] : cases) {
      SCOPED_TRACE(std::string(what) + (*mode ? " (modelica output)" : ""));
      ZubOptions::resetState();
      if (*mode) ZubOptions::parseArgs({mode});
      std::vector<ComponentRef> probes = {cr("x"), cr("v"), cr("m"), cr("m", {idx(2)}), cr("t", {idx(1)}),
                                          qual("a", cr("b")), cr("missing")};
      for (const Var& v : list) probes.push_back(v.varName);
      const std::vector<Var> later = {var("late"), var("a"), el("v", {idx(3)}, {})};
      for (const bool reversed : {false, true}) {
        std::vector<Var> order = list;
        if (reversed) order.assign(list.rbegin(), list.rend());
        for (const bool owned : {false, true}) {
          SCOPED_TRACE(std::string(reversed ? "listVar" : "addVars") + (owned ? " owned" : " const"));
          // Made anew for each: the adds below write into its shared arrays.
          const Variables start = DAELow::emptyVars();
          Variables single = start;
          for (const Var& v : order) single = DAELow::addVar(v, single);
          std::vector<Var> copy = list;
          const Variables given = DAELow::emptyVars();
          Variables bulk = reversed ? (owned ? DAELow::listVarOwned(std::move(copy)) : DAELow::listVar(copy))
                                    : (owned ? DAELow::addVars(std::move(copy), given) : DAELow::addVars(copy, given));
          EXPECT_TRUE(bulk == single);
          EXPECT_EQ(bulk.numberOfVars, single.numberOfVars);
          EXPECT_EQ(names(DAELow::varList(bulk)), names(DAELow::varList(single)));
          expectSameIndexes(bulk, single);
          EXPECT_EQ(lookups(bulk, probes), lookups(single, probes));
          // The given record keeps its count of none and sees what the adds
          // wrote into its arrays.
          if (!reversed) {
            EXPECT_EQ(given.numberOfVars, 0);
            EXPECT_TRUE(given == start);
          }
          Variables bulkLater = bulk, singleLater = single;
          for (const Var& v : later) {
            bulkLater = DAELow::addVar(v, bulkLater);
            singleLater = DAELow::addVar(v, singleLater);
          }
          EXPECT_TRUE(bulkLater == singleLater);
          expectSameIndexes(bulkLater, singleLater);
          EXPECT_EQ(lookups(bulkLater, probes), lookups(singleLater, probes));
        }
      }
      // With the references' texts given (dotted output), as printed.
      if (*mode == 0) {
        std::vector<std::string> texts;
        for (const Var& v : list) texts.push_back(ExpM::printComponentRefStr(v.varName));
        std::vector<Var> copy = list;
        Variables withTexts = DAELow::listVarOwned(std::move(copy), texts.data());
        const Variables byPrinting = DAELow::listVar(list);
        EXPECT_TRUE(withTexts == byPrinting);
        expectSameIndexes(withTexts, byPrinting);
        EXPECT_EQ(lookups(withTexts, probes), lookups(byPrinting, probes));
      }
    }
  }
}

// A bulk add whose variable has an original name that cannot be printed
// fails at that variable, as adding one by one does: the earlier variables
// stay in the given container's shared arrays, the later ones are not there.
TEST_F(DAELowTest, BulkAddFailsAtAnUnprintableOriginalName) {
  std::vector<Var> list;
  for (int k = 0; k < 20; ++k) list.push_back(var("f" + std::to_string(k)));
  list[5].origVarName = cr("bad", {DAE::Subscript()});  // an empty subscript handle
  using daelow_test::bucketEntries;
  auto entries = bucketEntries;
  for (const bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "owned" : "const");
    const Variables single = DAELow::emptyVars();
    EXPECT_THROW(
        [&] {
          Variables s = single;
          for (const Var& v : list) s = DAELow::addVar(v, s);
        }(),
        Failure);
    std::vector<Var> copy = list;
    const Variables given = DAELow::emptyVars();
    EXPECT_THROW(owned ? DAELow::addVars(std::move(copy), given) : DAELow::addVars(copy, given), Failure);
    EXPECT_EQ(entries(given), entries(single));
    EXPECT_EQ(entries(given).size(), 5u);
  }
}

// translateDae gives its containers the C names the renaming printed: each
// is the container that printing the variables' names again makes.
TEST_F(DAELowTest, TranslatedContainersEqualThoseOfTheirListsPrintedAgain) {
  auto el = [](const std::string& n, std::vector<DAE::Subscript> subs, long dim) {
    return var(cr(n, std::move(subs)), DAELow::VARIABLE{}, {idx(dim)});
  };
  std::vector<Var> vars = {var("x", DAELow::STATE{}), var(DAE::CREF_QUAL{"a", DAE::ET_REAL{}, {}, cr("b")}),
                           el("v", {idx(1)}, 2), el("v", {idx(2)}, 2), var("y")};
  for (int k = 0; k < 20; ++k) vars.push_back(var("z" + std::to_string(k)));
  const std::vector<Var> known = {var("p", DAELow::PARAM{}), var("c", DAELow::CONST{})};
  const DAELow::DAELow d{DAELow::addVars(vars, DAELow::emptyVars()), DAELow::addVars(known, DAELow::emptyVars()),
                         DAELow::emptyVars(), DAELow::listEquation({eq(ref("x"), real(1))}), DAELow::listEquation({}),
                         DAELow::listEquation({}), Array<DAELow::MultiDimEquation>(), Array<Algorithm::Algorithm>(),
                         DAELow::EventInfo{}, {}};
  const DAELow::DAELow t = DAELow::translateDae(d);
  for (const Variables* c : {&t.orderedVars, &t.knownVars, &t.externalObjects}) {
    const std::vector<Var> list = DAELow::varList(*c);
    const Variables printed = DAELow::listVar(std::vector<Var>(list.rbegin(), list.rend()));
    EXPECT_TRUE(*c == printed);
    expectSameIndexes(*c, printed);
    std::vector<ComponentRef> probes = {cr("v"), cr("missing")};
    for (const Var& v : list) probes.push_back(v.varName);
    EXPECT_EQ(lookups(*c, probes), lookups(printed, probes));
  }
}

TEST_F(DAELowTest, ReplacingKeepsCountAndOrder) {
  Variables vs = DAELow::addVars({var("a"), var("b"), var("c")}, DAELow::emptyVars());
  vs = DAELow::addVar(var("b", DAELow::STATE{}), vs);
  EXPECT_EQ(names(DAELow::varList(vs)), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(vs.numberOfVars, 3);
  EXPECT_TRUE(DAELow::getVarAt(vs, 2).varKind.is<DAELow::STATE>());
}

TEST_F(DAELowTest, ListVarAddsTheLastFirst) {
  EXPECT_EQ(names(DAELow::varList(DAELow::listVar({var("a"), var("b"), var("c")}))),
            (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(names(DAELow::varList(DAELow::addVars({var("a"), var("b"), var("c")}, DAELow::emptyVars()))),
            (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(DAELowTest, GetVarExpandsVectorsMatricesAndRows) {
  Variables vs = DAELow::emptyVars();
  for (long i = 1; i <= 3; ++i) vs = DAELow::addVar(var(cr("x", {idx(i)}), DAELow::VARIABLE{}, {idx(3)}), vs);
  for (long i = 1; i <= 2; ++i)
    for (long j = 1; j <= 3; ++j)
      vs = DAELow::addVar(var(cr("m", {idx(i), idx(j)}), DAELow::VARIABLE{}, {idx(2), idx(3)}), vs);
  vs = DAELow::addVar(var("s"), vs);

  struct Case {
    ComponentRef ref;
    std::vector<std::string> found;
    std::vector<long> numbers;
  };
  const std::vector<Case> cases = {
      {cr("s"), {"s"}, {10}},
      {cr("x", {idx(2)}), {"x[2]"}, {2}},
      {cr("x"), {"x[1]", "x[2]", "x[3]"}, {1, 2, 3}},
      {cr("m"), {"m[1,1]", "m[1,2]", "m[1,3]", "m[2,1]", "m[2,2]", "m[2,3]"}, {4, 5, 6, 7, 8, 9}},
      {cr("m", {idx(2)}), {"m[2,1]", "m[2,2]", "m[2,3]"}, {7, 8, 9}},
  };
  for (const Case& c : cases) {
    auto [found, numbers] = DAELow::getVar(c.ref, vs);
    EXPECT_EQ(names(found), c.found) << ExpM::printComponentRefStr(c.ref);
    EXPECT_EQ(numbers, c.numbers) << ExpM::printComponentRefStr(c.ref);
  }
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::getVar(cr("nothing"), vs), Failure);
  EXPECT_FALSE(DAELow::existsVar(cr("nothing"), vs));
  EXPECT_TRUE(DAELow::existsVar(cr("x", {idx(1)}), vs));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A vector under a qualified name, its elements stored structured or as
// one flattened identifier, found by its name in both text modes (+m prints
// "a__v_L1_R" for a.v[1]); a name that only starts like it finds nothing.
// The element texts that a lookup builds must be the texts the elements
// were stored under.
TEST_F(DAELowTest, GetVarExpandsQualifiedVectorsInBothTextModes) {
  for (const char* mode : {"", "+m"}) {
    ZubOptions::resetState();
    if (*mode) ZubOptions::parseArgs({mode});
    auto qual = [](const std::string& a, const ComponentRef& rest) {
      return ComponentRef(DAE::CREF_QUAL{a, DAE::ET_OTHER{}, {}, rest});
    };
    Variables vs = DAELow::emptyVars();
    for (long i = 1; i <= 2; ++i) vs = DAELow::addVar(var(qual("a", cr("v", {idx(i)})), DAELow::VARIABLE{}, {idx(2)}), vs);
    vs = DAELow::addVar(var(cr("b.w", {idx(1)}), DAELow::VARIABLE{}, {idx(1)}), vs);
    vs = DAELow::addVar(var(qual("c", cr("u", {idx(1), idx(1)})), DAELow::VARIABLE{}, {idx(1), idx(1)}), vs);
    std::vector<std::pair<ComponentRef, std::vector<long>>> cases = {
        {qual("a", cr("v")), {1, 2}},
        {cr("b.w"), {3}},
        {qual("c", cr("u")), {4}},
    };
    // Only the dotted text names the flattened identifier structured.
    if (!*mode) cases.push_back({qual("b", cr("w")), {3}});
    for (const auto& [ref, numbers] : cases) {
      auto found = DAELow::getVarOpt(ref, vs);
      ASSERT_TRUE(found.has_value()) << mode << " " << ExpM::printComponentRefStr(ref);
      EXPECT_EQ(found->second, numbers) << mode << " " << ExpM::printComponentRefStr(ref);
    }
    EXPECT_FALSE(DAELow::getVarOpt(qual("a", cr("vv")), vs).has_value()) << mode;
    EXPECT_FALSE(DAELow::getVarOpt(cr("a"), vs).has_value()) << mode;
  }
}

TEST_F(DAELowTest, QualifiedAndIdentReferencesOfOneTextAreOneVariable) {
  // A flattened name is one identifier holding the dotted text; the
  // structured reference of the same text finds it.
  Variables vs = DAELow::addVar(var("a.b"), DAELow::emptyVars());
  ComponentRef q = DAE::CREF_QUAL{"a", DAE::ET_OTHER{}, {}, cr("b")};
  EXPECT_EQ(DAELow::getVar(q, vs).second, (std::vector<long>{1}));
  EXPECT_EQ(DAELow::getVarUsingName("a.b", vs).second, 1);
  EXPECT_THROW(DAELow::getVarUsingName("a", vs), Failure);
}

TEST_F(DAELowTest, TextIndexChainsEntriesOfOneHashAndProbesPastOthers) {
  // Hashes 5, 13 and 21 share a start slot in every table size up to 8, so
  // they probe past each other; 5 comes back after the others (a chain of
  // two), and the table grows three times with every chain intact.
  DAELow::TextIndex index;
  const uint64_t hashes[] = {5, 13, 5, 21, 1, 2, 3, 4, 6, 7, 9, 5};
  for (uint64_t h : hashes) index.add(h);
  EXPECT_EQ(index.slots.size(), 32u);
  EXPECT_EQ(index.used, 10);
  EXPECT_EQ(index.newest(5), 11);
  EXPECT_EQ(index.before(11), 2);
  EXPECT_EQ(index.before(2), 0);
  EXPECT_EQ(index.before(0), -1);
  EXPECT_EQ(index.newest(13), 1);
  EXPECT_EQ(index.before(1), -1);
  EXPECT_EQ(index.newest(21), 3);
  EXPECT_EQ(index.newest(9), 10);
  EXPECT_EQ(index.newest(29), -1);
  EXPECT_EQ(DAELow::TextIndex{}.newest(5), -1);
}

TEST_F(DAELowTest, TextIndexProbesAnswerAsAScanOfItsSlots) {
  // The bits beside the slots only skip probes for halves that no slot
  // holds: every probe gives what a scan of the slots for its half gives,
  // through growths, for stored halves, halves marked only, halves never
  // stored, and hashes that share a stored low half.
  DAELow::TextIndex index;
  auto scan = [&](uint64_t h) {
    const uint32_t tag = static_cast<uint32_t>(h);
    for (const DAELow::TextIndex::Slot& s : index.slots)
      if (s.word != 0 && s.tag == tag)
        return DAELow::TextIndex::Probe{static_cast<long>(s.word >> 2) - 1, (s.word & 1) != 0, (s.word & 2) != 0};
    return DAELow::TextIndex::Probe{-1, false, false};
  };
  std::vector<uint64_t> stored;
  uint64_t x = 88172645463325252ULL;
  auto next = [&] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  for (int k = 0; k < 3000; ++k) {
    const uint64_t h = next();
    if (k % 7 == 3)
      index.markFirstElement(h, 1 + k % 2);
    else
      index.add(h);
    stored.push_back(h);
    if (k % 500 == 0 || k == 2999) {
      for (uint64_t s : stored)
        for (uint64_t probe : {s, s ^ (uint64_t{1} << 40), s + 1, s ^ uint64_t{0x80000000}, uint64_t{next()}}) {
          const DAELow::TextIndex::Probe got = index.find(probe), want = scan(probe);
          ASSERT_EQ(got.entry, want.entry) << probe;
          ASSERT_EQ(got.firstOfVector, want.firstOfVector) << probe;
          ASSERT_EQ(got.firstOfMatrix, want.firstOfMatrix) << probe;
        }
    }
  }
  for (uint64_t probe : {uint64_t{0}, ~uint64_t{0}, uint64_t{1} << 32}) EXPECT_EQ(index.find(probe).entry, scan(probe).entry);
  // A copy answers as the original.
  const DAELow::TextIndex copy = index;
  for (uint64_t s : stored) ASSERT_EQ(copy.find(s).entry, index.find(s).entry);
}

TEST_F(DAELowTest, TextIndexMarksFirstElementsOfArrayNames) {
  // A mark takes a slot of its own or joins an entry's; marks and entries
  // keep each other through later entries and through growth.
  DAELow::TextIndex index;
  index.markFirstElement(5, 1);
  auto p = index.find(5);
  EXPECT_EQ(p.entry, -1);
  EXPECT_TRUE(p.firstOfVector);
  EXPECT_FALSE(p.firstOfMatrix);
  index.add(5);
  index.add(13);
  index.markFirstElement(13, 2);
  for (uint64_t h = 100; h < 120; ++h) index.add(h);
  index.add(5);
  EXPECT_EQ(index.slots.size(), 64u);
  p = index.find(5);
  EXPECT_EQ(p.entry, 22);
  EXPECT_TRUE(p.firstOfVector);
  EXPECT_FALSE(p.firstOfMatrix);
  EXPECT_EQ(index.before(22), 0);
  p = index.find(13);
  EXPECT_EQ(p.entry, 1);
  EXPECT_FALSE(p.firstOfVector);
  EXPECT_TRUE(p.firstOfMatrix);
  p = index.find(100);
  EXPECT_EQ(p.entry, 2);
  EXPECT_FALSE(p.firstOfVector || p.firstOfMatrix);
  p = index.find(21);
  EXPECT_EQ(p.entry, -1);
  EXPECT_FALSE(p.firstOfVector || p.firstOfMatrix);
}

ComponentRef irregularElement() { return cr("w", {DAE::INDEX{ref("k")}}); }

// A scalar y then elements y[1], y[2] of its own name, z[1,1] and z[1,2],
// and w[k], whose subscript is no integer constant: entries 1 to 6.
Variables irregularArrays() {
  Variables vs = DAELow::emptyVars();
  vs = DAELow::addVar(var("y"), vs);
  for (long i = 1; i <= 2; ++i) vs = DAELow::addVar(var(cr("y", {idx(i)}), DAELow::VARIABLE{}, {idx(2)}), vs);
  for (long j = 1; j <= 2; ++j)
    vs = DAELow::addVar(var(cr("z", {idx(1), idx(j)}), DAELow::VARIABLE{}, {idx(1), idx(2)}), vs);
  return DAELow::addVar(var(irregularElement(), DAELow::VARIABLE{}, {idx(1)}), vs);
}

// An array whose elements are stored after a scalar of its own name, one
// given with subscripts that are not integer constants, and elements of
// one dimension beside those of two: each lookup finds what was stored.
TEST_F(DAELowTest, ArrayLookupsThroughMarksAndIrregularEntries) {
  const Variables vs = irregularArrays();
  const ComponentRef odd = irregularElement();
  EXPECT_EQ(DAELow::getVar(cr("y"), vs).second, (std::vector<long>{1}));
  EXPECT_EQ(DAELow::getVar(cr("z"), vs).second, (std::vector<long>{4, 5}));
  EXPECT_EQ(DAELow::getVar(odd, vs).second, (std::vector<long>{6}));
  EXPECT_FALSE(DAELow::getVarOpt(cr("w"), vs).has_value());
  EXPECT_FALSE(DAELow::getVarOpt(cr("zz"), vs).has_value());
}

// The kept-list lookup of the analysis passes gives what getVarNumbers
// gives (scalar, vector, matrix, irregular element, missing), whatever the
// list held before.
TEST_F(DAELowTest, LookupIntoAKeptListEqualsGetVarNumbers) {
  const Variables vs = irregularArrays();
  const ComponentRef odd = irregularElement();
  const struct {
    ComponentRef ref;
    std::optional<std::vector<long>> numbers;
  } cases[] = {{cr("y"), std::vector<long>{1}},
               {cr("y", {idx(2)}), std::vector<long>{3}},
               {cr("z"), std::vector<long>{4, 5}},
               {odd, std::vector<long>{6}},
               {cr("w"), std::nullopt},
               {cr("zz"), std::nullopt}};
  std::vector<long> kept{99, 98, 97};
  for (const auto& c : cases) {
    SCOPED_TRACE(::Exp::printComponentRefStr(c.ref));
    EXPECT_EQ(DAELow::getVarNumbers(c.ref, vs), c.numbers);
    EXPECT_EQ(DAELow::getVarNumbersInto(c.ref, vs, kept), c.numbers.has_value());
    EXPECT_EQ(kept, c.numbers.value_or(std::vector<long>{}));
  }
}

TEST_F(DAELowTest, LookupsFindTheNewestEntryAmongMany) {
  // Enough names for every bucket's index to grow; a name added again (an
  // element of another text first) is found at its newest position.
  Variables vs = DAELow::emptyVars();
  for (long i = 0; i < 300; ++i) vs = DAELow::addVar(var("v" + std::to_string(i)), vs);
  for (long i = 0; i < 300; i += 37) {
    EXPECT_EQ(DAELow::getVar(cr("v" + std::to_string(i)), vs).second, (std::vector<long>{i + 1}));
    EXPECT_EQ(DAELow::getVarUsingName("v" + std::to_string(i), vs).second, i + 1);
  }
  EXPECT_FALSE(DAELow::getVarOpt(cr("v300"), vs));
  EXPECT_THROW(DAELow::getVarUsingName("v300", vs), Failure);
  // A variable whose name differs from its reference: found by its name.
  Var w = var("w");
  w.origVarName = cr("v7");
  vs = DAELow::addVar(w, vs);
  EXPECT_EQ(DAELow::getVarUsingName("v7", vs).second, 301);
  EXPECT_EQ(DAELow::getVar(cr("v7"), vs).second, (std::vector<long>{8}));
}

// A container's flat table answers every lookup as the search by bucket
// does (the same container without its table): names of one byte sum (one
// bucket), a dotted identifier and the qualified reference of its text,
// subscripts, a name too long for the table to keep its text, a scalar added
// after elements of its name, an irregular entry, a slot written again
// through a container that shares the arrays, and a name added again after
// its variable was replaced under another name; entries added and looked up
// in either text mode.
TEST_F(DAELowTest, TableLookupsAnswerAsTheSearchByBucket) {
  auto qual = [](const std::string& a, const ComponentRef& rest) {
    return ComponentRef(DAE::CREF_QUAL{a, DAE::ET_OTHER{}, {}, rest});
  };
  const std::string longName(60, 'n');
  const std::vector<ComponentRef> queries = {
      cr("s"), cr("ss"), cr("ab"), cr("ba"), cr("m"), cr("n"), cr("a.b"), qual("a", cr("b")), qual("a", cr("c")),
      cr(longName), cr(longName.substr(1)), qual("c", cr("d", {idx(2)})), qual("c", cr("d", {idx(3)})),
      qual("c", cr("d")), cr("c.d[2]"), cr("q"), cr("q", {idx(1)}), cr("q", {idx(2)}), cr("q", {idx(3)}),
      irregularElement(), cr("w"), cr("missing"), cr("ab"), cr("s")};
  // The answers in dotted mode, by hand: for the container, and for the one
  // that shares its first arrays.
  using Numbers = std::optional<std::vector<long>>;
  auto n = [](long k) { return Numbers(std::vector<long>{k}); };
  const std::vector<Numbers> dotted = {n(12),        std::nullopt, n(2), n(3),  std::nullopt, n(4),  n(5),  n(5),
                                       std::nullopt, n(6),         std::nullopt, n(7), std::nullopt, std::nullopt,
                                       n(7),         n(10),        n(8), n(9),  std::nullopt, n(11), std::nullopt,
                                       std::nullopt, n(2),         n(12)};
  // The newest entry of s is past the other container's count.
  const std::vector<Numbers> dottedOther = {
      std::nullopt, std::nullopt, n(2),         n(3),         std::nullopt, n(4),         std::nullopt, std::nullopt,
      std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
      std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, n(2),         std::nullopt};
  for (const char* addMode : {"", "+m"})
    for (const char* lookMode : {"", "+m"}) {
      ZubOptions::resetState();
      if (*addMode) ZubOptions::parseArgs({addMode});
      Variables vs = DAELow::emptyVars();
      for (const char* name : {"s", "ab", "ba"}) vs = DAELow::addVar(var(name), vs);
      // Both append at the fourth position of the shared array: n is stored
      // over m, whose entry stays.
      const Variables other = DAELow::addVar(var("m"), vs);
      vs = DAELow::addVar(var("n"), vs);
      vs = DAELow::addVar(var("a.b"), vs);
      vs = DAELow::addVar(var(qual("a", cr("b"))), vs);
      vs = DAELow::addVar(var(longName), vs);
      vs = DAELow::addVar(var(qual("c", cr("d", {idx(2)}))), vs);
      for (long i = 1; i <= 2; ++i) vs = DAELow::addVar(var(cr("q", {idx(i)}), DAELow::VARIABLE{}, {idx(2)}), vs);
      vs = DAELow::addVar(var("q"), vs);
      vs = DAELow::addVar(var(irregularElement(), DAELow::VARIABLE{}, {idx(1)}), vs);
      // s's variable replaced under another name, then s added again: its
      // older entry stays beside the neighbours that the lookups find.
      vs.varArr = DAELow::vararraySetnth(vs.varArr, 0, var("ss"));
      vs = DAELow::addVar(var("s"), vs);
      ZubOptions::resetState();
      if (*lookMode) ZubOptions::parseArgs({lookMode});
      ASSERT_NE(vs.refTable.table, nullptr);
      for (const Variables* c : std::initializer_list<const Variables*>{&vs, &other}) {
        Variables bare = *c;
        bare.refTable = {};
        for (size_t k = 0; k < queries.size(); ++k) {
          SCOPED_TRACE(std::string(addMode) + "/" + lookMode + " " + ExpM::printComponentRefStr(queries[k]));
          const Numbers got = DAELow::getVarNumbers(queries[k], *c);
          EXPECT_EQ(got, DAELow::getVarNumbers(queries[k], bare));
          std::vector<long> into{99}, bareInto{98};
          EXPECT_EQ(DAELow::getVarNumbersInto(queries[k], *c, into),
                    DAELow::getVarNumbersInto(queries[k], bare, bareInto));
          EXPECT_EQ(into, bareInto);
          if (!*addMode && !*lookMode) {
            EXPECT_EQ(got, (c == &vs ? dotted : dottedOther)[k]);
          }
        }
      }
    }
}

TEST_F(DAELowTest, VarArrayPositionChecks) {
  Variables vs = DAELow::addVar(var("a"), DAELow::emptyVars());
  // Setting at the count (below the capacity) is accepted and not counted.
  DAELow::VariableArray arr = DAELow::vararraySetnth(vs.varArr, 1, var("b"));
  EXPECT_EQ(arr.numberOfElements, 1);
  EXPECT_THROW(DAELow::vararrayNth(arr, 1), Failure);
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::vararraySetnth(vs.varArr, 10, var("c")), Failure);
  EXPECT_THROW(DAELow::getVarAt(vs, 0), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "-vararray_setnth failed\n");
  EXPECT_EQ(DAELow::getArrayDim({idx(2), idx(3)}), (std::vector<long>{2, 3}));
  EXPECT_THROW(DAELow::getArrayDim({DAE::WHOLEDIM{}}), Failure);
  EXPECT_FALSE(DAELow::isVarKnown({}, cr("a")));
}

// --- equation arrays -----------------------------------------------------------

TEST_F(DAELowTest, EquationArrayCapacities) {
  const std::vector<std::pair<long, long>> fromList = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 5}, {5, 7}, {10, 14}, {100, 140}};
  for (auto [n, capacity] : fromList) {
    std::vector<Equation> eqs(static_cast<size_t>(n), eq(ref("a"), real(1.0)));
    DAELow::EquationArray arr = DAELow::listEquation(eqs);
    EXPECT_EQ(arr.numberOfElement, n);
    EXPECT_EQ(arr.arrSize, capacity) << n;
  }
  DAELow::EquationArray arr = DAELow::listEquation({});
  std::vector<long> capacities{arr.arrSize};
  for (int i = 0; i < 12; ++i) {
    arr = DAELow::equationAdd(arr, eq(ref("a"), real(i)));
    if (capacities.back() != arr.arrSize) capacities.push_back(arr.arrSize);
  }
  EXPECT_EQ(capacities, (std::vector<long>{0, 1, 2, 3, 4, 5, 7, 9, 12}));
  EXPECT_EQ(DAELow::equationList(arr).size(), 12u);
}

TEST_F(DAELowTest, EquationArraySharingAndPositions) {
  DAELow::EquationArray three = DAELow::listEquation({eq(ref("a"), real(1)), eq(ref("b"), real(2)), eq(ref("c"), real(3))});
  DAELow::EquationArray four = DAELow::equationAdd(three, eq(ref("d"), real(4)));
  EXPECT_EQ(DAELow::equationSize(three), 3);
  EXPECT_TRUE(three.equOptArr.sameArray(four.equOptArr));
  EXPECT_TRUE(three.equOptArr.get(4).has_value());
  EXPECT_EQ(DAELow::equationAdd(four, eq(ref("e"), real(5))).arrSize, 5);
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::equationNth(three, 3), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "equation_nth failed\n");
  DAELow::EquationArray one = DAELow::listEquation({eq(ref("a"), real(1))});
  EXPECT_EQ(DAELow::equationStr(DAELow::equationNth(one, 0)), "a = 1.0");
  DAELow::EquationArray set = DAELow::equationSetnth(DAELow::listEquation({eq(ref("a"), real(1)), eq(ref("b"), real(2)),
                                                                          eq(ref("c"), real(3))}),
                                                     3, eq(ref("z"), real(0)));
  EXPECT_EQ(DAELow::equationSize(set), 3);
  EXPECT_EQ(DAELow::equationList(set).size(), 3u);
}

TEST_F(DAELowTest, EquationEqual) {
  auto when = [](long index, double rhs) {
    return Equation(DAELow::WHEN_EQUATION{DAELow::WHEN_EQ{index, cr("y"), real(rhs), std::nullopt}, DAE::emptyElementSource});
  };
  Equation complex = DAELow::COMPLEX_EQUATION{-1, ref("a"), ref("b"), DAE::emptyElementSource};
  struct Case {
    Equation a, b;
    bool equal;
  };
  const std::vector<Case> cases = {
      {eq(ref("a"), ref("b")), eq(ref("a"), ref("b")), true},
      {eq(ref("a"), ref("b")), eq(ref("b"), ref("a")), false},
      {when(1, 1.0), when(1, 2.0), true},
      {when(1, 1.0), when(2, 1.0), false},
      {eq(ref("a"), ref("b")), DAELow::RESIDUAL_EQUATION{ref("a"), DAE::emptyElementSource}, false},
      {complex, complex, false},
  };
  for (const Case& c : cases) EXPECT_EQ(DAELow::equationEqual(c.a, c.b), c.equal) << DAELow::equationStr(c.a);
}

// --- reference tree ------------------------------------------------------------

std::vector<std::string> treeKeys(const DAELow::BinTree& t) {
  std::vector<std::string> out;
  for (const ComponentRef& k : DAELow::bintreeToList(t).first) out.push_back(ExpM::printComponentRefStr(k));
  return out;
}

DAELow::BinTree treeOf(const std::vector<std::string>& keys) {
  DAELow::BinTree t = DAELow::emptyReferenceTree;
  for (const std::string& k : keys) t = DAELow::treeAdd(t, cr(k), 0);
  return t;
}

TEST_F(DAELowTest, TreeListsInThePreOrderOfItsInsertionOrder) {
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
      {{}, {}},
      {{"b", "a", "c"}, {"b", "a", "c"}},
      {{"a", "b", "c"}, {"a", "b", "c"}},
      {{"c", "b", "a"}, {"c", "b", "a"}},
      // d, then b's subtree (b, a, c), then f's (f, e, g).
      {{"d", "f", "b", "c", "a", "g", "e"}, {"d", "b", "a", "c", "f", "e", "g"}},
      // Byte order: upper case before lower case, "x[10]" before "x[2]".
      {{"x[2]", "x[10]", "B", "a"}, {"x[2]", "x[10]", "B", "a"}},
      {{"a", "a", "b"}, {"a", "b"}},
  };
  for (const auto& [inserted, listed] : cases) EXPECT_EQ(treeKeys(treeOf(inserted)), listed);
}

TEST_F(DAELowTest, TreeIsPersistentAndKeepsTheStoredKey) {
  DAELow::BinTree one = treeOf({"m", "c"});
  DAELow::BinTree two = DAELow::treeAdd(one, cr("x"), 7);
  EXPECT_EQ(treeKeys(one), (std::vector<std::string>{"m", "c"}));
  EXPECT_EQ(DAELow::treeGet(two, cr("x")), 7);
  EXPECT_THROW(DAELow::treeGet(one, cr("x")), Failure);
  EXPECT_THROW(DAELow::treeGet(DAELow::emptyReferenceTree, cr("x")), Failure);
  // A structured reference of the same text is the same key.
  DAELow::BinTree three = DAELow::treeAdd(two, DAE::CREF_QUAL{"m", DAE::ET_OTHER{}, {}, cr("n")}, 1);
  three = DAELow::treeAdd(three, cr("m.n"), 5);
  EXPECT_EQ(DAELow::treeSize(three), 4);
  EXPECT_EQ(DAELow::treeGet(three, cr("m.n")), 5);
  EXPECT_TRUE(DAELow::bintreeToList(three).first[3].is<DAE::CREF_QUAL>());
}

TEST_F(DAELowTest, TreeOfManySortedKeysListsThemInOrder) {
  DAELow::BinTree t = DAELow::emptyReferenceTree;
  std::vector<std::string> keys;
  for (int i = 0; i < 2000; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "k%05d", i);
    keys.push_back(buf);
    t = DAELow::treeAdd(t, cr(buf), i);
  }
  EXPECT_EQ(treeKeys(t), keys);
  std::vector<std::string> reversed(keys.rbegin(), keys.rend());
  EXPECT_EQ(treeKeys(treeOf(reversed)), reversed);
}

// Keys in a scattered order force the double rotations of the balanced
// tree; the listing must still be the pre-order of the plain search tree
// built in insertion order (built here node by node), and every key found.
TEST_F(DAELowTest, TreeOfScatteredKeysMatchesThePlainSearchTree) {
  struct Plain {
    std::string key;
    std::unique_ptr<Plain> smaller, greater;
  };
  std::unique_ptr<Plain> root;
  DAELow::BinTree t = DAELow::emptyReferenceTree;
  const int n = 1500;
  for (int i = 0; i < n; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "k%05d", (i * 677) % n);
    std::unique_ptr<Plain>* at = &root;
    while (*at) at = std::string(buf) < (*at)->key ? &(*at)->smaller : &(*at)->greater;
    *at = std::make_unique<Plain>(Plain{buf, nullptr, nullptr});
    t = DAELow::treeAdd(t, cr(buf), i);
  }
  std::vector<std::string> expected;
  std::vector<const Plain*> pending{root.get()};
  while (!pending.empty()) {
    const Plain* p = pending.back();
    pending.pop_back();
    if (!p) continue;
    expected.push_back(p->key);
    pending.push_back(p->greater.get());
    pending.push_back(p->smaller.get());
  }
  EXPECT_EQ(treeKeys(t), expected);
  EXPECT_EQ(DAELow::treeSize(t), n);
  for (int i = 0; i < n; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "k%05d", (i * 677) % n);
    ASSERT_EQ(DAELow::treeGet(t, cr(buf)), i) << buf;
  }
}

// --- accessors -------------------------------------------------------------------

TEST_F(DAELowTest, FixedStartNominalAndStateSelect) {
  Var x = var("x", DAELow::STATE{});
  EXPECT_TRUE(DAELow::varFixed(x));
  EXPECT_EQ(DAELow::varStateSelect(x), DAE::StateSelect::DEFAULT);
  EXPECT_EQ(DAELow::varStartValue(x), real(0.0));
  EXPECT_THROW(DAELow::varNominal(x), Failure);

  Var p = var("p", DAELow::PARAM{});
  p.varType = DAELow::INTEGER{};
  p.values = DAE::VariableAttributes(DAE::INT_ATTRIBUTES{std::nullopt, {std::nullopt, std::nullopt}, std::nullopt,
                                                         Exp(DAE::BCONST{false}), std::nullopt, std::nullopt,
                                                         std::nullopt});
  EXPECT_FALSE(DAELow::varFixed(p));
  Var q = var("q", DAELow::PARAM{});
  q.values = DAE::VariableAttributes(DAE::REAL_ATTRIBUTES{std::nullopt, std::nullopt, std::nullopt,
                                                          {std::nullopt, std::nullopt}, std::nullopt, ref("c"),
                                                          real(2.5), DAE::StateSelect::PREFER, std::nullopt,
                                                          std::nullopt, std::nullopt});
  EXPECT_TRUE(DAELow::varFixed(q));  // not a constant: the kind decides
  EXPECT_EQ(DAELow::varNominal(q), 2.5);
  EXPECT_EQ(DAELow::varStateSelect(q), DAE::StateSelect::PREFER);
  EXPECT_FALSE(DAELow::varFixed(var("v")));
}

// The value a fixed variable is held at: its start, the start of its type
// when it is fixed explicitly without one, none when it is not fixed or is
// a state fixed only by default without a start.
TEST_F(DAELowTest, FixedStartValueByKindAndType) {
  auto realAttrs = [](std::optional<Exp> start, std::optional<Exp> fixed) {
    return DAE::VariableAttributes(DAE::REAL_ATTRIBUTES{std::nullopt, std::nullopt, std::nullopt,
                                                        {std::nullopt, std::nullopt}, start, fixed, std::nullopt,
                                                        std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  };
  const Exp yes = DAE::BCONST{true}, no = DAE::BCONST{false};
  const DAELow::Type enumeration = DAELow::ENUMERATION{{"a", "b", "c"}};
  auto enumAttrs = [](std::optional<Exp> min, std::optional<Exp> start, std::optional<Exp> fixed) {
    return DAE::VariableAttributes(DAE::ENUM_ATTRIBUTES{std::nullopt, {std::move(min), std::nullopt}, std::move(start),
                                                        std::move(fixed), std::nullopt, std::nullopt, std::nullopt});
  };
  struct Case {
    const char* what;
    DAELow::VarKind kind;
    DAELow::Type type;
    std::optional<DAE::VariableAttributes> attrs;
    std::optional<Exp> expected;
  };
  const std::vector<Case> cases = {
      {"fixed algebraic with a start", DAELow::VARIABLE{}, DAELow::REAL{}, realAttrs(real(3.0), yes), real(3.0)},
      {"fixed algebraic without a start", DAELow::VARIABLE{}, DAELow::REAL{}, realAttrs(std::nullopt, yes),
       real(0.0)},
      {"fixed dummy state without a start", DAELow::DUMMY_STATE{}, DAELow::REAL{}, realAttrs(std::nullopt, yes),
       real(0.0)},
      {"fixed state without a start", DAELow::STATE{}, DAELow::REAL{}, realAttrs(std::nullopt, yes), real(0.0)},
      {"defaulted state with a start", DAELow::STATE{}, DAELow::REAL{}, realAttrs(real(2.0), std::nullopt),
       real(2.0)},
      {"defaulted state without a start", DAELow::STATE{}, DAELow::REAL{}, std::nullopt, std::nullopt},
      {"not fixed, with a start", DAELow::VARIABLE{}, DAELow::REAL{}, realAttrs(real(1.0), no), std::nullopt},
      {"algebraic without attributes", DAELow::VARIABLE{}, DAELow::REAL{}, std::nullopt, std::nullopt},
      {"fixed Integer without a start", DAELow::DISCRETE{}, DAELow::INTEGER{},
       DAE::VariableAttributes(DAE::INT_ATTRIBUTES{std::nullopt, {std::nullopt, std::nullopt}, std::nullopt, yes,
                                                   std::nullopt, std::nullopt, std::nullopt}),
       Exp(DAE::ICONST{0})},
      {"fixed Boolean without a start", DAELow::DISCRETE{}, DAELow::BOOLEAN{},
       DAE::VariableAttributes(
           DAE::BOOL_ATTRIBUTES{std::nullopt, std::nullopt, yes, std::nullopt, std::nullopt, std::nullopt}),
       Exp(DAE::BCONST{false})},
      // An enumeration starts at its min, or at its first literal.
      {"fixed enumeration without a start", DAELow::DISCRETE{}, enumeration, enumAttrs(std::nullopt, std::nullopt, yes),
       Exp(DAE::ICONST{1})},
      {"fixed enumeration with a min", DAELow::DISCRETE{}, enumeration, enumAttrs(ref("E.b"), std::nullopt, yes),
       ref("E.b")},
      {"fixed enumeration with a min and a start", DAELow::DISCRETE{}, enumeration,
       enumAttrs(ref("E.b"), ref("E.c"), yes), ref("E.c")},
      {"enumeration parameter without attributes", DAELow::PARAM{}, enumeration, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    Var v = var("v", c.kind);
    v.varType = c.type;
    v.values = c.attrs;
    EXPECT_EQ(DAELow::fixedStartValue(v), c.expected) << c.what;
  }
  // The start value of any enumeration variable, fixed or not.
  Var e = var("e", DAELow::DISCRETE{});
  e.varType = enumeration;
  EXPECT_EQ(DAELow::varStartValue(e), Exp(DAE::ICONST{1}));
  e.values = enumAttrs(ref("E.b"), std::nullopt, no);
  EXPECT_EQ(DAELow::varStartValue(e), ref("E.b"));
}

TEST_F(DAELowTest, TopLevelRule) {
  auto output = [](const ComponentRef& r, DAE::Flow flow) {
    Var v = var(r);
    v.varDirection = DAE::VarDirection::OUTPUT;
    v.flowPrefix = flow;
    return DAELow::isVarOnTopLevelAndOutput(v);
  };
  const ComponentRef pq = DAE::CREF_QUAL{"p", DAE::ET_OTHER{}, {}, cr("y")};
  const ComponentRef abc = DAE::CREF_QUAL{"a", DAE::ET_OTHER{}, {}, DAE::CREF_QUAL{"b", DAE::ET_OTHER{}, {}, cr("c")}};
  EXPECT_TRUE(output(cr("y"), DAE::Flow::NON_CONNECTOR));
  EXPECT_TRUE(output(cr("p.y"), DAE::Flow::NON_FLOW));
  EXPECT_TRUE(output(pq, DAE::Flow::NON_FLOW));
  EXPECT_TRUE(output(pq, DAE::Flow::FLOW));
  EXPECT_FALSE(output(cr("p.y"), DAE::Flow::NON_CONNECTOR));
  EXPECT_FALSE(output(pq, DAE::Flow::NON_CONNECTOR));
  EXPECT_FALSE(output(cr("a.b.c"), DAE::Flow::FLOW));
  EXPECT_FALSE(output(abc, DAE::Flow::FLOW));
  Var in = var("u");
  EXPECT_FALSE(DAELow::isVarOnTopLevelAndInput(in));
  in.varDirection = DAE::VarDirection::INPUT;
  EXPECT_TRUE(DAELow::isVarOnTopLevelAndInput(in));
}

TEST_F(DAELowTest, PrefixStatesAndSetters) {
  const ComponentRef ab = DAE::CREF_QUAL{"a", DAE::ET_OTHER{}, {}, cr("b")};
  EXPECT_EQ(ExpM::printComponentRefStr(DAELow::varCrefPrefixStates(var("x", DAELow::STATE{}))), "$DERx");
  EXPECT_EQ(ExpM::printComponentRefStr(DAELow::varCrefPrefixStates(var(ab, DAELow::STATE{}))), "$DERa.b");
  EXPECT_EQ(ExpM::printComponentRefStr(DAELow::varCrefPrefixStates(var("$DERx", DAELow::STATE{}))), "$DERx");
  EXPECT_EQ(ExpM::printComponentRefStr(DAELow::varCrefPrefixStates(var("x"))), "x");

  Var i = var("i");
  i.varType = DAELow::INTEGER{};
  Var fixedI = DAELow::setVarFixed(i, true);
  ASSERT_TRUE(fixedI.values.has_value());
  EXPECT_EQ(*fixedI.values, DAE::VariableAttributes(DAE::INT_ATTRIBUTES{std::nullopt, {std::nullopt, std::nullopt},
                                                                        std::nullopt, Exp(DAE::BCONST{true}),
                                                                        std::nullopt, std::nullopt, std::nullopt}));
  Var s = var("s");
  s.varType = DAELow::STRING{};
  EXPECT_THROW(DAELow::setVarFixed(s, true), Failure);
  EXPECT_FALSE(DAELow::isNonState(DAELow::CONST{}));
  EXPECT_TRUE(DAELow::isKindDiscrete(DAELow::PARAM{}));
  EXPECT_FALSE(DAELow::isKindDiscrete(DAELow::EXTOBJ{Absyn::IDENT{"E"}}));
  EXPECT_EQ(DAELow::makeExpType(DAELow::EXTERNAL_OBJECT{Absyn::IDENT{"E"}}), DAE::ExpType(DAE::ET_OTHER{}));
  EXPECT_TRUE(DAELow::generateDaeType(DAELow::EXTERNAL_OBJECT{Absyn::IDENT{"E"}}).kind.is<Types::T_COMPLEX>());
}

// --- collectors and sizes -------------------------------------------------------

TEST_F(DAELowTest, EquationsCrefsOrder) {
  auto names = [](const std::vector<ComponentRef>& rs) {
    std::vector<std::string> out;
    for (const ComponentRef& r : rs) out.push_back(ExpM::printComponentRefStr(r));
    return out;
  };
  EXPECT_EQ(names(DAELow::equationsCrefs({eq(ref("a"), ref("b")), eq(ref("c"), ref("d"))})),
            (std::vector<std::string>{"c", "d", "a", "b"}));
  EXPECT_EQ(names(DAELow::equationsCrefs({DAELow::SOLVED_EQUATION{cr("x"), ref("y"), DAE::emptyElementSource},
                                          eq(ref("c"), ref("d"))})),
            (std::vector<std::string>{"x", "c", "d", "y"}));
  EXPECT_TRUE(DAELow::equationsCrefs({}).empty());
  EXPECT_THROW(DAELow::equationsCrefs({DAELow::COMPLEX_EQUATION{-1, ref("a"), ref("b"), DAE::emptyElementSource}}),
               Failure);
}

TEST_F(DAELowTest, AllExpsOfVariablesAndWhenEquations) {
  Var p = var(cr("p"), DAELow::PARAM{}, {idx(3)});
  p.bindExp = Exp(DAE::BINARY{DAE::ICONST{2}, DAE::MUL{DAE::ET_INT{}}, ref("q")});
  std::vector<Exp> exps = DAELow::getAllExpsVar(p);
  ASSERT_EQ(exps.size(), 3u);
  EXPECT_EQ(ExpM::printExpStr(exps[0]), "2 * q");
  EXPECT_EQ(exps[1], Exp(DAE::ICONST{3}));
  EXPECT_EQ(exps[2], Exp(DAE::CREF{cr("p"), DAE::ET_OTHER{}}));

  DAELow::WhenEquation inner = DAELow::WHEN_EQ{1, cr("y"), DAE::ICONST{2}, std::nullopt};
  Equation w = DAELow::WHEN_EQUATION{DAELow::WHEN_EQ{0, cr("y"), DAE::ICONST{1}, inner}, DAE::emptyElementSource};
  exps = DAELow::getAllExpsEqn(w);
  ASSERT_EQ(exps.size(), 4u);
  EXPECT_EQ(exps[0], Exp(DAE::CREF{cr("y"), DAE::ET_INT{}}));
  EXPECT_EQ(exps[3], Exp(DAE::ICONST{2}));
}

TEST_F(DAELowTest, Sizes) {
  Variables vars = DAELow::addVars({var("s1", DAELow::STATE{}), var("s2", DAELow::STATE{}), var("a"), var("b")},
                                   DAELow::emptyVars());
  Var str = var("t");
  str.varType = DAELow::STRING{};
  vars = DAELow::addVar(str, vars);
  Var pa = var("pa", DAELow::PARAM{}), pb = var("pb", DAELow::PARAM{}), c = var("c", DAELow::CONST{});
  pb.varType = DAELow::STRING{};
  c.varType = DAELow::STRING{};
  DAELow::DAELow dlow{vars, DAELow::addVars({pa, pb, c}, DAELow::emptyVars()), DAELow::emptyVars(),
                      DAELow::listEquation({}), DAELow::listEquation({}), DAELow::listEquation({}),
                      Array<DAELow::MultiDimEquation>(), Array<Algorithm::Algorithm>(), DAELow::EventInfo{}, {}};
  EXPECT_EQ(DAELow::calculateSizes(dlow), std::make_tuple(2L, 2L, 1L, 0L, 0L, 1L, 1L));
}

TEST_F(DAELowTest, ParameterValues) {
  Var p = var("p", DAELow::PARAM{}), q = var("q", DAELow::PARAM{}), r = var("r", DAELow::PARAM{});
  p.bindExp = Exp(DAE::ICONST{2});
  q.bindExp = Exp(DAE::BINARY{DAE::ICONST{2}, DAE::MUL{DAE::ET_INT{}}, DAE::CREF{cr("p"), DAE::ET_INT{}}});
  r.bindExp = ref("nowhere");
  DAELow::DAELow dlow{DAELow::emptyVars(), DAELow::addVars({p, q, r}, DAELow::emptyVars()), DAELow::emptyVars(),
                      DAELow::listEquation({}), DAELow::listEquation({}), DAELow::listEquation({}),
                      Array<DAELow::MultiDimEquation>(), Array<Algorithm::Algorithm>(), DAELow::EventInfo{}, {}};
  DAELow::DAELow valued = DAELow::calculateValues(dlow);
  std::vector<Var> known = DAELow::varList(valued.knownVars);
  ASSERT_EQ(known.size(), 3u);
  ASSERT_TRUE(known[0].bindValue.has_value());
  EXPECT_EQ(*known[0].bindValue, Values::Value(Values::INTEGER{2}));
  ASSERT_TRUE(known[1].bindValue.has_value());
  EXPECT_EQ(*known[1].bindValue, Values::Value(Values::INTEGER{4}));
  EXPECT_FALSE(known[2].bindValue.has_value());
  EXPECT_NE(PrintBuffer::contents().find("Warning, ceval failed for parameter: r\n"), std::string::npos);
}

// The evaluation environment holds every unqualified known variable (many
// names, added out of order), a known variable of a built-in name in that
// name's place, and skips a qualified one with its warning.
TEST_F(DAELowTest, ParameterValuesSeeEveryNameOfTheEnvironment) {
  auto intRef = [](const std::string& n) { return Exp(DAE::CREF{cr(n), DAE::ET_INT{}}); };
  auto name = [](long i) { return std::string("k") + (i < 10 ? "0" : "") + std::to_string(i); };
  const long count = 40;
  std::vector<Var> known;
  for (long j = 0; j < count; ++j) {
    const long i = j * 17 % count;  // every number once, out of order
    Var k = var(name(i), DAELow::PARAM{});
    k.bindExp = i == 0 ? Exp(DAE::ICONST{1})
                       : Exp(DAE::BINARY{intRef(name(i - 1)), DAE::ADD{DAE::ET_INT{}}, DAE::ICONST{1}});
    known.push_back(k);
  }
  Var t = var("time", DAELow::PARAM{}), u = var("u", DAELow::PARAM{});
  t.bindExp = Exp(DAE::ICONST{5});
  u.bindExp = Exp(DAE::BINARY{intRef("time"), DAE::MUL{DAE::ET_INT{}}, DAE::ICONST{2}});
  Var q = var(DAE::CREF_QUAL{"a", DAE::ET_REAL{}, {}, cr("b")}, DAELow::PARAM{});
  q.bindExp = Exp(DAE::ICONST{3});
  known.insert(known.begin() + 7, {t, q, u});
  DAELow::DAELow dlow{DAELow::emptyVars(), DAELow::addVars(known, DAELow::emptyVars()), DAELow::emptyVars(),
                      DAELow::listEquation({}), DAELow::listEquation({}), DAELow::listEquation({}),
                      Array<DAELow::MultiDimEquation>(), Array<Algorithm::Algorithm>(), DAELow::EventInfo{}, {}};
  const std::vector<Var> valued = DAELow::varList(DAELow::calculateValues(dlow).knownVars);
  ASSERT_EQ(names(valued), names(known));
  for (const Var& v : valued) {
    const std::string n = ExpM::printComponentRefStr(v.varName);
    ASSERT_TRUE(v.bindValue.has_value()) << n;
    long expected = n == "time" ? 5 : n == "u" ? 10 : n == "a.b" ? 3 : std::stol(n.substr(1)) + 1;
    EXPECT_EQ(*v.bindValue, Values::Value(Values::INTEGER{expected})) << n;
  }
  EXPECT_NE(PrintBuffer::contents().find("Warning, skipping a variable qualified:a.b"), std::string::npos);
}

// Names that agree in their first bytes, or one of which starts another,
// and names of bytes past 127, each find their own variable; the elements
// of an array share the array's name, under which the last element stands.
// The variables have no source (an empty handle), which changes nothing.
TEST_F(DAELowTest, ParameterValuesTellApartNamesOfOneBeginning) {
  auto intRef = [](const std::string& n) { return Exp(DAE::CREF{cr(n), DAE::ET_INT{}}); };
  auto plus = [&](const std::string& n, long k) {
    return Exp(DAE::BINARY{intRef(n), DAE::ADD{DAE::ET_INT{}}, DAE::ICONST{k}});
  };
  struct Case {
    std::string name;
    std::optional<std::vector<DAE::Subscript>> subs;
    Exp binding;
    long value;
  };
  const std::vector<Case> cases = {
      {"parameterB", {}, plus("parameter", 20), 21},
      {"parameter", {}, Exp(DAE::ICONST{1}), 1},
      {"parameterA", {}, plus("parameterB", 300), 321},
      {"paramete", {}, plus("parameterA", 4000), 4321},
      {"paramet", {}, plus("paramete", 50000), 54321},
      {"parameterAA", {}, plus("paramet", 600000), 654321},
      {"v", std::vector<DAE::Subscript>{idx(1)}, Exp(DAE::ICONST{2}), 2},
      {"v", std::vector<DAE::Subscript>{idx(2)}, Exp(DAE::ICONST{7}), 7},
      {"w", {}, plus("v", 10), 17},
      // Bytes past 127 order after every ASCII byte.
      {"'p\xc3\xa4'", {}, plus("'pz'", 1), 9},
      {"'pz'", {}, Exp(DAE::ICONST{8}), 8},
      {"'p\xc3\xa4\xc3\xa4'", {}, plus("'p\xc3\xa4'", 10), 19},
  };
  std::vector<Var> known;
  for (const Case& c : cases) {
    Var k = var(cr(c.name, c.subs.value_or(std::vector<DAE::Subscript>{})), DAELow::PARAM{});
    k.bindExp = c.binding;
    k.source = DAE::ElementSource{};
    known.push_back(k);
  }
  DAELow::DAELow dlow{DAELow::emptyVars(), DAELow::addVars(known, DAELow::emptyVars()), DAELow::emptyVars(),
                      DAELow::listEquation({}), DAELow::listEquation({}), DAELow::listEquation({}),
                      Array<DAELow::MultiDimEquation>(), Array<Algorithm::Algorithm>(), DAELow::EventInfo{}, {}};
  const std::vector<Var> valued = DAELow::varList(DAELow::calculateValues(dlow).knownVars);
  ASSERT_EQ(valued.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    ASSERT_TRUE(valued[i].bindValue.has_value()) << cases[i].name;
    EXPECT_EQ(*valued[i].bindValue, Values::Value(Values::INTEGER{cases[i].value})) << cases[i].name;
  }
}

// --- dump -------------------------------------------------------------------------

DAE::ElementSource sourceWithType(const std::string& type) {
  return DAEUtil::addElementSourceType(DAE::emptyElementSource, Absyn::IDENT{type});
}

DAELow::DAELow emptySystem() {
  return DAELow::DAELow{DAELow::emptyVars(), DAELow::emptyVars(), DAELow::emptyVars(),
                        DAELow::listEquation({}), DAELow::listEquation({}), DAELow::listEquation({}),
                        Array<DAELow::MultiDimEquation>(), Array<Algorithm::Algorithm>(), DAELow::EventInfo{}, {}};
}

TEST_F(DAELowTest, DumpOfTheDefinedExample) {
  Var x = var("x", DAELow::STATE{});
  x.source = sourceWithType("M");
  x.index = 0;
  x.values = DAE::VariableAttributes(DAE::REAL_ATTRIBUTES{std::nullopt, std::nullopt, std::nullopt,
                                                          {std::nullopt, std::nullopt}, std::nullopt,
                                                          Exp(DAE::BCONST{false}), std::nullopt, std::nullopt,
                                                          std::nullopt, std::nullopt, std::nullopt});
  Var y = var("y");
  y.source = sourceWithType("M");
  y.index = 1;
  y.varDirection = DAE::VarDirection::OUTPUT;
  Var p = var("p", DAELow::PARAM{});
  p.source = sourceWithType("M");
  p.varDirection = DAE::VarDirection::INPUT;
  p.bindExp = ref("k");
  DAELow::DAELow dlow = emptySystem();
  dlow.orderedVars = DAELow::addVars({x, y}, DAELow::emptyVars());
  dlow.knownVars = DAELow::addVars({p}, DAELow::emptyVars());
  dlow.orderedEqs = DAELow::listEquation(
      {eq(ref("x"), ref("y")), DAELow::SOLVED_EQUATION{cr("y"), ref("p"), DAE::emptyElementSource}});
  testing::internal::CaptureStdout();
  DAELow::dump(dlow);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Variables (2)\n"
            "=========\n"
            "1:  x:STATE M type: Real  indx = 0 fixed:false\n"
            "2: output  y:VARIABLE M type: Real  indx = 1 fixed:false\n"
            "\n"
            "Known Variables (constants) (1)\n"
            "=============================\n"
            "1: input  p:PARAM= k M type: Real  indx = -1 fixed:true\n"
            "External Objects (0)\n"
            "=============================\n"
            "Classes of External Objects (0)\n"
            "=============================\n"
            "\n"
            "Equations (2)\n"
            "=========\n"
            "1 : x = y\n"
            "2 : y := p\n"
            "Simple Equations (0)\n"
            "=========\n"
            "Initial Equations (0)\n"
            "=========\n"
            "Zero Crossings :\n"
            "===============\n"
            "\n"
            "Array Equations :\n"
            "===============\n"
            "Algorithms:\n"
            "===============\n");
}

TEST_F(DAELowTest, DumpOfZeroCrossingsAndEquationKinds) {
  DAELow::DAELow dlow = emptySystem();
  Exp rel = DAE::RELATION{ref("x"), DAE::GREATER{DAE::ET_REAL{}}, real(1.0)};
  dlow.eventInfo.zeroCrossingLst = {DAELow::ZeroCrossing{rel, {1, 3}, {}}, DAELow::ZeroCrossing{rel, {}, {2}}};
  Var e = var("e");
  e.varType = DAELow::ENUMERATION{{"a", "b"}};
  e.arryDim = {idx(2)};
  dlow.orderedVars = DAELow::addVar(e, dlow.orderedVars);
  testing::internal::CaptureStdout();
  DAELow::dump(dlow);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("1:  e:VARIABLE  type: enumeration(a, b)[2] indx = -1 fixed:false\n"), std::string::npos);
  EXPECT_NE(out.find("===============\n"
                     "x > 1.0 in equations [1,3] and when conditions []\n"
                     ",\n"
                     "x > 1.0 in equations [] and when conditions [2]\n"
                     "\n"
                     "Array Equations :\n"),
            std::string::npos);
  EXPECT_EQ(DAELow::equationStr(DAELow::RESIDUAL_EQUATION{ref("r"), DAE::emptyElementSource}), "r= 0");
  EXPECT_EQ(DAELow::equationStr(DAELow::ALGORITHM{2, {}, {}, DAE::emptyElementSource}), "Algorithm no: 2");
  EXPECT_EQ(DAELow::equationStr(DAELow::ARRAY_EQUATION{0, {ref("a"), ref("b")}, DAE::emptyElementSource}),
            "Array eqn no: 0 for variables: a, b");
  EXPECT_EQ(DAELow::equationStr(DAELow::WHEN_EQUATION{DAELow::WHEN_EQ{3, cr("y"), real(2.0), std::nullopt},
                                                      DAE::emptyElementSource}),
            "y := 2.0 when clause no: 3");
}

TEST_F(DAELowTest, DummyStateConstants) {
  const Var& d = DAELow::dummyStateVar();
  EXPECT_TRUE(d.varKind.is<DAELow::STATE>());
  EXPECT_TRUE(DAELow::varFixed(d));
  EXPECT_EQ(DAELow::equationStr(DAELow::dummyStateEquation()), "der($dummy) = 0.0");
}

}  // namespace
