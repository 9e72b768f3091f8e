// Connection sets on hand-built references: merging, array connections, the
// equations of the sets, deleted components, zero-flow equations of arrays,
// outer connections and the text of the sets.
#include "frontend/Connect.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Inst.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "model/Error.hpp"

namespace {

using namespace DAE;
using Connect::Face;
using Connect::Sets;
using DAE::Exp;

// "a.b.c" as a reference; "x[2]" gives an index subscript.
ComponentRef ref(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '.') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  auto one = [](const std::string& p, std::optional<ComponentRef> rest) -> ComponentRef {
    std::string name = p;
    std::vector<Subscript> subs;
    if (auto b = p.find('['); b != std::string::npos) {
      name = p.substr(0, b);
      subs.push_back(INDEX{ICONST{std::stol(p.substr(b + 1))}});
    }
    if (rest) return CREF_QUAL{name, ET_OTHER{}, subs, *rest};
    return CREF_IDENT{name, ET_REAL{}, subs};
  };
  std::optional<ComponentRef> out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) out = one(*it, out);
  return *out;
}

const ElementSource& src() { return emptyElementSource; }

// Each set as "E{a, b}" or "F{a+, b-}" (inside +, outside -).
std::vector<std::string> shape(const Sets& sets) {
  std::vector<std::string> out;
  for (const auto& s : sets.setList.toVector()) {
    std::string t;
    if (auto e = s.is<Connect::EQU>()) {
      t = "E{";
      for (size_t i = 0; i < e->members.size(); ++i)
        t += (i ? ", " : "") + ::Exp::printComponentRefStr(e->members[i].cref);
    } else {
      const auto& m = s.as<Connect::FLOW>().members;
      t = "F{";
      for (size_t i = 0; i < m.size(); ++i)
        t += (i ? ", " : "") + ::Exp::printComponentRefStr(m[i].cref) +
             (m[i].face == Face::INSIDE ? "+" : "-");
    }
    out.push_back(t + "}");
  }
  return out;
}

using Lines = std::vector<std::string>;

class ConnectTest : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    ZubOptions::resetState();
    PrintBuffer::resetState();
    ErrorQueue::resetState();
  }
  static std::string text(const DAElist& dae) { return DAEUtil::dumpElementsStr(dae.elements); }
};

TEST_F(ConnectTest, MergingKeepsMemberOrderAndPutsTheUnionFirst) {
  Sets s = Connect::addEqu(Connect::emptySet, ref("a"), ref("b"), src());
  EXPECT_EQ(shape(s), Lines{"E{a, b}"});
  s = Connect::addEqu(s, ref("b"), ref("c"), src());
  EXPECT_EQ(shape(s), Lines{"E{a, b, c}"});
  s = Connect::addEqu(s, ref("d"), ref("a"), src());
  EXPECT_EQ(shape(s), Lines{"E{d, a, b, c}"});

  // Two sets of the list merged: the union first, the others in order.
  Sets t = Connect::addEqu(s, ref("x"), ref("y"), src());
  t = Connect::addFlow(t, ref("p"), Face::INSIDE, ref("q"), Face::OUTSIDE, src());
  EXPECT_EQ(shape(t), (Lines{"F{p+, q-}", "E{x, y}", "E{d, a, b, c}"}));
  Sets u = Connect::addEqu(t, ref("c"), ref("x"), src());
  EXPECT_EQ(shape(u), (Lines{"E{d, a, b, c, x, y}", "F{p+, q-}"}));

  // Self-connections and connections inside one set change nothing, not
  // even the order.
  EXPECT_EQ(Connect::addEqu(t, ref("a"), ref("a"), src()), t);
  EXPECT_EQ(Connect::addEqu(t, ref("b"), ref("d"), src()), t);
  EXPECT_EQ(shape(Connect::addEqu(Connect::emptySet, ref("z"), ref("z"), src())), Lines{});

  // A member of a flow set cannot join an equality set, nor the other way
  // round; the sets given are left as they were.
  EXPECT_THROW(Connect::addEqu(t, ref("p"), ref("w"), src()), Failure);
  EXPECT_THROW(Connect::addFlow(t, ref("w"), Face::INSIDE, ref("a"), Face::INSIDE, src()), Failure);
  EXPECT_EQ(shape(t), (Lines{"F{p+, q-}", "E{x, y}", "E{d, a, b, c}"}));
}

TEST_F(ConnectTest, MembersAreFoundByNamesAndSubscriptsNotTypes) {
  ComponentRef typed = CREF_QUAL{"a", ET_INT{}, {}, CREF_IDENT{"v", ET_INT{}, {}}};
  Sets s = Connect::addEqu(Connect::emptySet, ref("a.v"), ref("b.v"), src());
  EXPECT_EQ(shape(Connect::addEqu(s, typed, ref("c.v"), src())), Lines{"E{a.v, b.v, c.v}"});
  // x[1] and x[2] are different members.
  Sets a = Connect::addEqu(Connect::emptySet, ref("x[1]"), ref("y"), src());
  EXPECT_EQ(shape(Connect::addEqu(a, ref("x[2]"), ref("z"), src())),
            (Lines{"E{x[2], z}", "E{x[1], y}"}));
}

TEST_F(ConnectTest, SpecOrderOfTheGenericMergeAndRemoval) {
  Sets s = Connect::addEqu(Connect::emptySet, ref("a"), ref("b"), src());
  s = Connect::addEqu(s, ref("c"), ref("d"), src());
  s = Connect::addEqu(s, ref("e"), ref("f"), src());
  std::vector<Connect::Set> all = s.setList.toVector();  // ef, cd, ab
  EXPECT_EQ(shape(Connect::merge(s, all[2], all[0])), (Lines{"E{a, b, e, f}", "E{c, d}"}));
  EXPECT_EQ(shape(Connect::removeSet(s, all[1])), (Lines{"E{e, f}", "E{a, b}"}));
  EXPECT_EQ(shape(Connect::removeSet2(s, all[2], all[1])), Lines{"E{e, f}"});
  EXPECT_EQ(Connect::merge(s, all[1], all[1]), s);
  EXPECT_THROW(Connect::merge(s, all[0], Connect::FLOW{{{ref("g"), Face::INSIDE, src()}}}), Failure);

  Connect::Set f1 = Connect::FLOW{{{ref("a"), Face::INSIDE, src()}, {ref("b"), Face::INSIDE, src()}}};
  Connect::Set f2 = Connect::FLOW{{{ref("a"), Face::INSIDE, src()}, {ref("b"), Face::OUTSIDE, src()}}};
  EXPECT_TRUE(Connect::setsEqual(f1, f1));
  EXPECT_FALSE(Connect::setsEqual(f1, f2));
  EXPECT_TRUE(Connect::setsEqual(Connect::EQU{}, Connect::EQU{}));
  EXPECT_FALSE(Connect::setsEqual(Connect::EQU{}, Connect::FLOW{}));
  EXPECT_NO_THROW(Connect::findInSet(f1, ref("b")));
  EXPECT_THROW(Connect::findInSet(f1, ref("c")), Failure);
}

TEST_F(ConnectTest, ArrayConnectionsInTheirOrder) {
  Sets s = Connect::addArrayFlow(Connect::emptySet, ref("a"), Face::INSIDE, ref("b"), Face::OUTSIDE, 3, src());
  EXPECT_EQ(shape(s), (Lines{"F{a[1]+, b[1]-}", "F{a[2]+, b[2]-}", "F{a[3]+, b[3]-}"}));
  for (long n : {0L, -2L})
    EXPECT_EQ(Connect::addArrayFlow(Connect::emptySet, ref("a"), Face::INSIDE, ref("b"),
                                    Face::INSIDE, n, src()),
              Connect::emptySet);

  // References to whole arrays carry their array types.
  ExpType arr23 = ET_ARRAY{ET_REAL{}, {2, 3}};
  ComponentRef x = CREF_IDENT{"x", arr23, {}}, y = CREF_QUAL{"m", ET_OTHER{}, {}, CREF_IDENT{"y", arr23, {}}};
  Sets m = Connect::addMultiArrayEqu(Connect::emptySet, x, y, {2, 3}, src());
  EXPECT_EQ(shape(m), (Lines{"E{x[1,1], m.y[1,1]}", "E{x[1,2], m.y[1,2]}", "E{x[1,3], m.y[1,3]}",
                             "E{x[2,1], m.y[2,1]}", "E{x[2,2], m.y[2,2]}", "E{x[2,3], m.y[2,3]}"}));
  for (const std::vector<long>& dims :
       {std::vector<long>{}, std::vector<long>{2, 0}, std::vector<long>{-1}})
    EXPECT_EQ(Connect::addMultiArrayEqu(Connect::emptySet, x, y, dims, src()),
              Connect::emptySet);
  EXPECT_EQ(Connect::generateSubscriptList({2, 2}),
            (std::vector<std::vector<long>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
}

TEST_F(ConnectTest, EquationsOfTheSets) {
  // A three-way node of pins and a connector of the class.
  Sets s = Connect::addEqu(Connect::emptySet, ref("a.n.v"), ref("b.p.v"), src());
  s = Connect::addEqu(s, ref("a.n.v"), ref("c.p.v"), src());
  s = Connect::addFlow(s, ref("a.n.i"), Face::INSIDE, ref("b.p.i"), Face::INSIDE, src());
  s = Connect::addFlow(s, ref("a.n.i"), Face::INSIDE, ref("c.p.i"), Face::INSIDE, src());
  s = Connect::addFlow(s, ref("p.i"), Face::OUTSIDE, ref("q.i"), Face::OUTSIDE, src());
  s = Connect::addEqu(s, ref("lonely"), ref("lonely"), src());
  s.setList = s.setList.pushFront(Connect::FLOW{{{ref("x.i"), Face::OUTSIDE, src()}}});
  s.setList = s.setList.pushFront(Connect::EQU{{{ref("y.v"), src()}}});
  EXPECT_EQ(text(Connect::equations(s, Prefix::NOPRE{})),
            "equation\n"
            "  -x.i = 0.0;\n"
            "  (-p.i) + (-q.i) = 0.0;\n"
            "  a.n.i + (b.p.i + c.p.i) = 0.0;\n"
            "a.n.v = b.p.v;\n"
            "b.p.v = c.p.v;\n");
  EXPECT_TRUE(Connect::equations(Connect::emptySet, Prefix::NOPRE{}).elements.empty());

  // The flow sum is nested to the right, each term signed.
  Exp sum = Connect::flowSum({{ref("a"), Face::OUTSIDE, src()}, {ref("b"), Face::OUTSIDE, src()}});
  Exp a = CREF{ref("a"), ET_OTHER{}}, b = CREF{ref("b"), ET_OTHER{}};
  EXPECT_EQ(sum, Exp(BINARY{UNARY{UMINUS{ET_REAL{}}, a}, ADD{ET_REAL{}}, UNARY{UMINUS{ET_REAL{}}, b}}));

  testing::internal::CaptureStdout();
  EXPECT_THROW(Connect::equEquations({}), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " FAILURE IN CONNECT \n");
}

TEST_F(ConnectTest, DeletedComponentsLeaveNoEquations) {
  Sets s = Connect::addEqu(Connect::emptySet, ref("c.p"), ref("cd.p"), src());
  s = Connect::addEqu(s, ref("c.q.r"), ref("e.r"), src());
  s = Connect::addEqu(s, ref("c"), ref("f"), src());
  s = Connect::addDeletedComponent(true, ref("e"), s);
  EXPECT_TRUE(s.deletedComponents.empty());
  s = Connect::addDeletedComponent(false, ref("c"), s);
  EXPECT_EQ(text(Connect::equations(s, Prefix::NOPRE{})), "");
  s = Connect::addEqu(s, ref("cd.p"), ref("g"), src());
  EXPECT_EQ(text(Connect::equations(s, Prefix::NOPRE{})), "equation\ncd.p = g;\n");
}

TEST_F(ConnectTest, DeletedComponentsCoverTheReferencesUnderThem) {
  const Connect::DeletedList deleted{ref("r[2]"), ref("a"), CREF_IDENT{"x.y", ET_OTHER{}, {}},
                                     CREF_IDENT{"m__n", ET_OTHER{}, {}}};
  ASSERT_EQ(deleted.size(), 4u);
  EXPECT_EQ(::Exp::printComponentRefStr(deleted.toVector().front()), "r[2]");
  const std::vector<std::pair<ComponentRef, bool>> cases{
      {ref("r[2].p"), true},  {ref("r[2]"), true},   {ref("r[1].p"), false},
      {ref("r.p"), false},    {ref("a.b.c"), true},  {ref("ab.c"), false},
      // A single identifier holding a text is compared by its text.
      {CREF_IDENT{"a.z", ET_OTHER{}, {}}, false},    {ref("x.y"), true},
      {ref("x.y.z"), false},  {ref("m.n"), false},
  };
  for (const auto& [cref, covered] : cases)
    EXPECT_EQ(deleted.covers(cref), covered) << ::Exp::printComponentRefStr(cref);
  EXPECT_FALSE(Connect::DeletedList{}.covers(ref("a")));
  // The texts of the Modelica output mode join the parts by "__".
  ZubOptions::parseArgs({"+m"});
  EXPECT_TRUE(deleted.covers(ref("m.n")));
}

TEST_F(ConnectTest, ZeroFlowEquationsOfArraysRowMajor) {
  Exp zero = RCONST{0.0};
  EXPECT_EQ(DAEUtil::dumpElementsStr(Connect::generateZeroflowArrayEquations(ref("f"), {3}, zero)),
            "equation\n  f[1] = 0.0;\n  f[2] = 0.0;\n  f[3] = 0.0;\n");
  EXPECT_EQ(DAEUtil::dumpElementsStr(Connect::generateZeroflowArrayEquations(ref("p.f"), {2, 2}, zero)),
            "equation\n  p.f[1,1] = 0.0;\n  p.f[1,2] = 0.0;\n  p.f[2,1] = 0.0;\n  p.f[2,2] = 0.0;\n");
  EXPECT_TRUE(Connect::generateZeroflowArrayEquations(ref("f"), {0}, zero).empty());
}

TEST_F(ConnectTest, ConnectedFlowVariablesAreRemovedOncePerReference) {
  std::vector<ComponentRef> cands{ref("a.i"), ref("b.i"), ref("a.i"), ref("c.i")};
  auto names = [](const std::vector<ComponentRef>& v) {
    Lines out;
    for (const auto& c : v) out.push_back(::Exp::printComponentRefStr(c));
    return out;
  };
  EXPECT_EQ(names(Connect::removeVariables(cands, {ref("a.i"), ref("c.i"), ref("z.i")})),
            (Lines{"b.i", "a.i"}));

  Sets s = Connect::addFlow(Connect::emptySet, ref("m.a.i"), Face::INSIDE, ref("m.b.i"), Face::OUTSIDE, src());
  EXPECT_EQ(names(Connect::getInsideFlowVariables(s)), Lines{"m.a.i"});

  // The top class (no prefix) keeps the references of its outer
  // connections as they are; an instance removes its prefix from the
  // non-outer ones.
  s = Connect::addOuterConnection(Prefix::NOPRE{}, s, ref("o"), ref("a"), Absyn::InnerOuter::OUTER,
                                  Absyn::InnerOuter::UNSPECIFIED, Face::OUTSIDE, Face::INSIDE, src());
  EXPECT_EQ(names(Connect::getOuterConnectFlowVariables(s, {ref("a.i"), ref("b.i"), ref("o.i")},
                                                        Prefix::NOPRE{})),
            (Lines{"o.i", "a.i"}));
  Prefix::Prefix m = Prefix::prefixAdd("m", {}, Prefix::NOPRE{}, SCode::Variability::VAR);
  EXPECT_EQ(::Exp::printComponentRefStr(Connect::removePrefixOnNonOuter(ref("m.a"), Absyn::InnerOuter::INNER, m)), "a");
  EXPECT_EQ(::Exp::printComponentRefStr(Connect::removePrefixOnNonOuter(ref("m.a"), Absyn::InnerOuter::OUTER, m)), "m.a");
  EXPECT_EQ(::Exp::printComponentRefStr(
                Connect::removePrefixOnNonOuter(ref("a"), Absyn::InnerOuter::UNSPECIFIED, Prefix::NOPRE{})),
            "a");
  EXPECT_THROW(Connect::removePrefixOnNonOuter(ref("x.a"), Absyn::InnerOuter::INNER, m), Failure);

  Sets d = Connect::addDeletedComponent(false, ref("m.b"), Connect::emptySet);
  EXPECT_EQ(names(Connect::removeUnconnectedDeletedComponents({ref("a.i"), ref("b.i")}, d, m)), Lines{"a.i"});
  EXPECT_EQ(names(Connect::removeUnconnectedDeletedComponents({ref("m.b.i"), ref("b.i")}, d, Prefix::NOPRE{})),
            Lines{"b.i"});
}

TEST_F(ConnectTest, OuterConnectionsRecordedOnceAndCarriedIntoSets) {
  using IO = Absyn::InnerOuter;
  Sets s = Connect::addOuterConnection(Prefix::NOPRE{}, Connect::emptySet, ref("c"), ref("x.p"), IO::OUTER,
                                       IO::UNSPECIFIED, Face::OUTSIDE, Face::INSIDE, src());
  Sets again = Connect::addOuterConnection(Prefix::NOPRE{}, s, ref("x.p"), ref("c"), IO::UNSPECIFIED,
                                           IO::OUTER, Face::INSIDE, Face::OUTSIDE, src());
  EXPECT_EQ(again.outerConnections.size(), 1u);

  Sets t = Connect::addFlow(Connect::emptySet, ref("c.i"), Face::INSIDE, ref("y.i"), Face::INSIDE, src());
  t = Connect::addEqu(t, ref("c.v"), ref("y.v"), src());
  t = Connect::addEqu(t, ref("k.v"), ref("l.v"), src());
  auto r = Connect::addOuterConnectToSets(ref("c"), ref("x.p"), IO::OUTER, IO::UNSPECIFIED, Face::OUTSIDE,
                                          Face::OUTSIDE, t.setList, {ref("q")});
  EXPECT_TRUE(r.added);
  EXPECT_EQ(r.connectionRefs.size(), 1u);
  Sets u = t;
  u.setList = r.sets;
  EXPECT_EQ(shape(u), (Lines{"E{k.v, l.v}", "E{x.p.v, c.v, y.v}", "F{x.p.i-, c.i+, y.i+}"}));

  // The outer one second: the roles exchange.
  auto r2 = Connect::addOuterConnectToSets(ref("x.p"), ref("c"), IO::UNSPECIFIED, IO::INNEROUTER,
                                           Face::INSIDE, Face::OUTSIDE, t.setList, {});
  u.setList = r2.sets;
  EXPECT_EQ(shape(u)[2], "F{x.p.i+, c.i+, y.i+}");

  // Neither outer, nothing under the outer reference, or a member that is
  // the outer reference itself: nothing added.
  EXPECT_FALSE(Connect::addOuterConnectToSets(ref("c"), ref("x"), IO::INNER, IO::UNSPECIFIED, Face::INSIDE,
                                              Face::INSIDE, t.setList, {})
                   .added);
  EXPECT_FALSE(Connect::addOuterConnectToSets(ref("z"), ref("x"), IO::OUTER, IO::UNSPECIFIED, Face::INSIDE,
                                              Face::INSIDE, t.setList, {})
                   .added);
  Sets w = Connect::addEqu(Connect::emptySet, ref("c"), ref("d"), src());
  EXPECT_FALSE(Connect::addOuterConnectToSets(ref("c"), ref("x"), IO::OUTER, IO::UNSPECIFIED, Face::INSIDE,
                                              Face::INSIDE, w.setList, {})
                   .added);
  EXPECT_EQ(Error::getNumMessages(), 0);
}

// The outer-connection list: newest first, shared tails, matches found in
// either order and through references of other forms, and the part of a
// list recorded in front of a given one.
TEST_F(ConnectTest, OuterListSharesTailsAndFindsMatches) {
  using IO = Absyn::InnerOuter;
  auto oc = [](const std::string& a, const std::string& b) {
    return Connect::OuterConnect{Prefix::NOPRE{}, ref(a), IO::OUTER, Face::OUTSIDE,
                                 ref(b), IO::UNSPECIFIED, Face::INSIDE, src()};
  };
  auto names = [](const std::vector<Connect::OuterConnect>& v) {
    Lines out;
    for (const auto& c : v) out.push_back(::Exp::printComponentRefStr(c.ref2));
    return out;
  };
  const Connect::OuterList given{oc("w", "a.p"), oc("w", "b.p")};
  Connect::OuterList grown = given.pushFront(oc("w", "c.p")).pushFront(oc("v", "d[2].p"));
  ASSERT_EQ(grown.size(), 4u);
  EXPECT_EQ(names(grown.toVector()), (Lines{"d[2].p", "c.p", "a.p", "b.p"}));
  EXPECT_EQ(::Exp::printComponentRefStr(grown[1].ref2), "c.p");
  EXPECT_EQ(given.size(), 2u);

  EXPECT_TRUE(grown.holds(ref("c.p"), ref("w")));
  EXPECT_TRUE(grown.holds(ref("w"), ref("b.p")));
  EXPECT_TRUE(grown.holds(ref("d[2].p"), ref("v")));
  // The same reference written as one identifier holding its text.
  EXPECT_TRUE(grown.holds(ref("v"), CREF_IDENT{"d[2].p", ET_OTHER{}, {}}));
  EXPECT_FALSE(grown.holds(ref("w"), ref("d[2].p")));
  EXPECT_FALSE(grown.holds(ref("w"), ref("d[1].p")));
  EXPECT_FALSE(given.holds(ref("w"), ref("c.p")));
  EXPECT_FALSE(Connect::OuterList().holds(ref("w"), ref("a.p")));
  // A reference subscripted by a variable is found by itself only.
  const ComponentRef byVar = CREF_QUAL{"d", ET_OTHER{}, {INDEX{CREF{ref("i"), ET_INT{}}}}, ref("p")};
  Connect::OuterList general = grown.pushFront(Connect::OuterConnect{Prefix::NOPRE{}, ref("v"), IO::OUTER,
                                                                     Face::OUTSIDE, byVar, IO::UNSPECIFIED,
                                                                     Face::INSIDE, src()});
  EXPECT_TRUE(general.holds(byVar, ref("v")));
  EXPECT_TRUE(general.holds(ref("v"), ref("d[2].p")));
  EXPECT_FALSE(general.holds(ref("v"), ref("d[3].p")));
  EXPECT_FALSE(grown.holds(ref("v"), byVar));

  // The connections recorded in front of a list it grew from, or of an
  // equal copy of it; none for a list it does not end in.
  EXPECT_EQ(names(*grown.before(given)), (Lines{"d[2].p", "c.p"}));
  EXPECT_EQ(names(*grown.before(Connect::OuterList{oc("w", "a.p"), oc("w", "b.p")})), (Lines{"d[2].p", "c.p"}));
  EXPECT_EQ(grown.before(grown)->size(), 0u);
  EXPECT_EQ(grown.before(Connect::OuterList())->size(), 4u);
  EXPECT_EQ(grown.before(Connect::OuterList{oc("w", "b.p")})->size(), 3u);
  EXPECT_FALSE(grown.before(Connect::OuterList{oc("w", "x.p"), oc("w", "b.p")}).has_value());
  EXPECT_FALSE(given.before(grown).has_value());

  EXPECT_EQ(grown.drop(2), given);
  EXPECT_EQ(grown.drop(2).before(given)->size(), 0u);
  EXPECT_FALSE(grown == given);
  EXPECT_FALSE(given == (Connect::OuterList{oc("w", "a.p"), oc("w", "x.p")}));

  // In the Modelica output mode references are matched one by one.
  ZubOptions::parseArgs({"+m"});
  EXPECT_TRUE(grown.holds(ref("c.p"), ref("w")));
  EXPECT_FALSE(grown.holds(ref("c.p"), ref("v")));
}

TEST_F(ConnectTest, LongOuterListsAreBuiltAndFreedWithoutDeepCalls) {
  using IO = Absyn::InnerOuter;
  Connect::OuterList list;
  for (long i = 0; i < 200000; ++i)
    list = list.pushFront(Connect::OuterConnect{Prefix::NOPRE{}, ref("w"), IO::OUTER, Face::OUTSIDE,
                                                CREF_IDENT{"m", ET_OTHER{}, {INDEX{ICONST{i}}}},
                                                IO::UNSPECIFIED, Face::INSIDE, src()});
  EXPECT_EQ(list.size(), 200000u);
  EXPECT_TRUE(list.holds(ref("w"), ref("m[17]")));
  list = Connect::OuterList();
  EXPECT_TRUE(list.empty());
}

TEST_F(ConnectTest, TwoOuterConnectorsReportedOncePerConnection) {
  using IO = Absyn::InnerOuter;
  Sets t = Connect::addEqu(Connect::emptySet, ref("c.v"), ref("y.v"), src());
  t = Connect::addEqu(t, ref("k.v"), ref("l.v"), src());
  auto r = Connect::addOuterConnectToSets(ref("c"), ref("d"), IO::OUTER, IO::INNEROUTER, Face::INSIDE,
                                          Face::INSIDE, t.setList, {});
  EXPECT_FALSE(r.added);
  EXPECT_EQ(r.sets, t.setList);
  ASSERT_EQ(Error::getNumMessages(), 1);
  EXPECT_NE(Error::printMessagesStr().find("The language feature Connections where both connectors are outer references is "
                         "not supported. Suggested workaround: No suggestion"),
            std::string::npos);
  Connect::addOuterConnectToSets(ref("c"), ref("d"), IO::OUTER, IO::OUTER, Face::INSIDE, Face::INSIDE,
                                 Connect::SetList(), {});
  EXPECT_EQ(Error::getNumMessages(), 0);
}

TEST_F(ConnectTest, TextOfTheSets) {
  EXPECT_EQ(Connect::printSetsStr(Connect::emptySet), "SETS( EMPTY )\n");
  Sets s = Connect::addEqu(Connect::emptySet, ref("a"), ref("b"), src());
  s = Connect::addFlow(s, ref("i"), Face::INSIDE, ref("j"), Face::OUTSIDE, src());
  s.connectionRefs = {ref("a"), ref("b")};
  s = Connect::addDeletedComponent(false, ref("d"), s);
  s = Connect::addDeletedComponent(false, ref("e"), s);
  s = Connect::addOuterConnection(Prefix::NOPRE{}, s, ref("o"), ref("p"), Absyn::InnerOuter::OUTER,
                                  Absyn::InnerOuter::UNSPECIFIED, Face::INSIDE, Face::INSIDE, src());
  EXPECT_EQ(Connect::printSetsStr(s),
            "SETS(  flow set: {i INSIDE, j OUTSIDE},  non-flow set: {a, b},  connect crs: {a, b}, "
            "deleted comps: e,d, outer connections:(o(outer ), p() ) ,)\n");
  Connect::printSets(s);
  EXPECT_EQ(PrintBuffer::contents(), " flow set: {i INSIDE, j OUTSIDE} non-flow set: {a, b}");
}

TEST_F(ConnectTest, OldValuesStayWhenDerivedListsChange) {
  Sets base = Connect::addEqu(Connect::emptySet, ref("a"), ref("b"), src());
  Sets one = Connect::addEqu(base, ref("b"), ref("c"), src());
  Sets two = Connect::addEqu(base, ref("d"), ref("e"), src());
  EXPECT_EQ(shape(base), Lines{"E{a, b}"});
  EXPECT_EQ(shape(one), Lines{"E{a, b, c}"});
  EXPECT_EQ(shape(two), (Lines{"E{d, e}", "E{a, b}"}));
  // A list built from a vector finds its members, and appended sets come last.
  Connect::SetList l({Connect::EQU{{{ref("x"), src()}}}});
  l = l.append({Connect::EQU{{{ref("y"), src()}}}}).pushFront(Connect::EQU{{{ref("z"), src()}}});
  Sets v;
  v.setList = l;
  EXPECT_EQ(shape(v), (Lines{"E{z}", "E{x}", "E{y}"}));
  EXPECT_EQ(shape(Connect::addEqu(v, ref("y"), ref("w"), src())), (Lines{"E{y, w}", "E{z}", "E{x}"}));
}

// The first part of the reference typed Integer, which the texts below mark.
ComponentRef typed(const ComponentRef& c) {
  if (auto q = c.is<CREF_QUAL>()) return CREF_QUAL{q->ident, ET_INT{}, q->subscripts, q->rest};
  const auto& i = c.as<CREF_IDENT>();
  return CREF_IDENT{i.ident, ET_INT{}, i.subscripts};
}
// Each reference's text, with "*" when its first part is typed Integer.
Lines texts(const Connect::RefList& refs) {
  Lines out;
  for (const auto& c : refs.toVector()) {
    const ExpType& t = c.is<CREF_QUAL>() ? c.as<CREF_QUAL>().type : c.as<CREF_IDENT>().type;
    out.push_back(::Exp::printComponentRefStr(c) + (t.is<ET_INT>() ? "*" : ""));
  }
  return out;
}

TEST_F(ConnectTest, ConnectReferencesTakeTypesAndAreTakenByPrefix) {
  // A single identifier holding the text of a qualified reference, and an
  // enumeration literal as a subscript: both equal other forms.
  ComponentRef text = CREF_IDENT{"r[2].p", ET_REAL{}, {}};
  ComponentRef literal = CREF_QUAL{"E", ET_OTHER{}, {}, CREF_IDENT{"b", ET_ENUM{2, Absyn::IDENT{"E"}, {"a", "b"}, {}}, {}}};
  ComponentRef x_b = CREF_IDENT{"x", ET_REAL{}, {INDEX{CREF{literal, ET_OTHER{}}}}};
  const Connect::RefList base{ref("r[1].n"), ref("r[2].p"), ref("r[2].n"), text, ref("a.p"), x_b, ref("r[2].n")};
  const Lines plain{"r[1].n", "r[2].p", "r[2].n", "r[2].p", "a.p", "x[E.b]", "r[2].n"};
  ASSERT_EQ(texts(base), plain);

  struct Case {
    ComponentRef cref;
    Lines updated;
    Lines taken;
  };
  const std::vector<Case> cases{
      // An equal reference is its own prefix.
      {ref("r[2].n"), {"r[1].n", "r[2].p", "r[2].n*", "r[2].p", "a.p", "x[E.b]", "r[2].n*"}, {"r[2].n", "r[2].n"}},
      {ref("r[2].p"), {"r[1].n", "r[2].p*", "r[2].n", "r[2].p*", "a.p", "x[E.b]", "r[2].n"}, {"r[2].p", "r[2].p"}},
      {text, {"r[1].n", "r[2].p*", "r[2].n", "r[2].p*", "a.p", "x[E.b]", "r[2].n"}, {"r[2].p", "r[2].p"}},
      // The prefix r[2] takes the references under it, not the text.
      {ref("r[2]"), plain, {"r[2].p", "r[2].n", "r[2].n"}},
      {ref("r[1].n"), {"r[1].n*", "r[2].p", "r[2].n", "r[2].p", "a.p", "x[E.b]", "r[2].n"}, {"r[1].n"}},
      {ref("x[2]"), {"r[1].n", "r[2].p", "r[2].n", "r[2].p", "a.p", "x[2]*", "r[2].n"}, {"x[E.b]"}},
      {ref("a"), plain, {"a.p"}},
      {ref("r"), plain, {}},
      {ref("r[3]"), plain, {}},
  };
  for (const Case& c : cases) {
    const std::string name = ::Exp::printComponentRefStr(c.cref);
    EXPECT_EQ(texts(base.update(typed(c.cref))), c.updated) << name;
    EXPECT_EQ(texts(base.withPrefix(c.cref)), c.taken) << name;
  }
  // A list taken under a prefix is taken when first read: lists taken alike
  // are equal unread, a list taken from a taken one takes from what that
  // one holds, and one that takes nothing is empty.
  EXPECT_EQ(base.withPrefix(ref("r[2]")), base.withPrefix(ref("r[2]")));
  EXPECT_EQ(base.withPrefix(ref("r[2]")), (Connect::RefList{ref("r[2].p"), ref("r[2].n"), ref("r[2].n")}));
  EXPECT_FALSE(base.withPrefix(ref("r[2]")) == base.withPrefix(ref("a")));
  EXPECT_EQ(texts(base.withPrefix(ref("r[2]")).withPrefix(ref("r[2].n"))), (Lines{"r[2].n", "r[2].n"}));
  EXPECT_TRUE(base.withPrefix(ref("r")).empty());
  EXPECT_EQ(base.withPrefix(ref("r")), Connect::RefList{});
  EXPECT_EQ(Connect::RefList{}.withPrefix(ref("r")).size(), 0u);
  // The list itself never changes, and a longer copy keeps its references.
  Connect::RefList longer = base.pushBack(ref("r[2].n"));
  EXPECT_EQ(texts(longer.update(typed(ref("r[2].n")))).back(), "r[2].n*");
  EXPECT_EQ(texts(base), plain);
  EXPECT_EQ(longer.size(), 8u);
  EXPECT_EQ(texts(Connect::RefList{}.update(ref("a"))), Lines{});

  // As every instance of a class adds its references and types them: those
  // added since an update are typed by an equal reference again, a
  // reference typed otherwise retypes all, and a list taken under a prefix
  // and grown is typed as well.
  Connect::RefList grown;
  for (int k = 0; k < 3; ++k)
    grown = grown.pushBack(ref("w")).pushBack(ref("p[1]")).update(typed(ref("w"))).update(typed(ref("p[1]")));
  EXPECT_EQ(texts(grown), (Lines{"w*", "p[1]*", "w*", "p[1]*", "w*", "p[1]*"}));
  EXPECT_EQ(texts(grown.update(ref("w"))), (Lines{"w", "p[1]*", "w", "p[1]*", "w", "p[1]*"}));
  const Connect::RefList taken = grown.withPrefix(ref("w")).pushBack(ref("w"));
  EXPECT_EQ(texts(taken), (Lines{"w*", "w*", "w*", "w"}));
  EXPECT_EQ(texts(taken.update(typed(ref("w")))), (Lines{"w*", "w*", "w*", "w*"}));
  EXPECT_EQ(texts(taken.update(ref("w")).pushBack(ref("w")).update(typed(ref("w")))),
            (Lines{"w*", "w*", "w*", "w*", "w*"}));

  // In the Modelica output mode the parts of a text are joined by "__".
  const Connect::RefList joined{CREF_IDENT{"a__p", ET_REAL{}, {}}, ref("b.p")};
  EXPECT_EQ(texts(joined.update(typed(ref("a.p")))), (Lines{"a__p", "b.p"}));
  ZubOptions::parseArgs({"+m"});
  EXPECT_EQ(texts(joined.update(typed(ref("a.p")))), (Lines{"a__p*", "b__p"}));
}

}  // namespace

namespace {

using namespace DAE;

Types::Type realT() { return {Types::T_REAL{{}}, std::nullopt}; }
Types::Var tvar(const std::string& n, Types::Type t, bool flow = false) {
  return {n, Types::Attributes{flow, false, SCode::Accessibility::READ_WRITE, SCode::Variability::VAR,
                               Absyn::Direction::BIDIR, Absyn::InnerOuter::UNSPECIFIED},
          false, std::move(t), Types::UNBOUND{}};
}
Types::Type complexT(const std::string& cls, bool connector, std::vector<Types::Var> vars) {
  ClassInf::State st = connector ? ClassInf::State(ClassInf::CONNECTOR{Absyn::IDENT{cls}, false})
                                 : ClassInf::State(ClassInf::MODEL{Absyn::IDENT{cls}});
  return {Types::T_COMPLEX{st, std::move(vars), std::nullopt, std::nullopt}, Absyn::Path(Absyn::IDENT{cls})};
}

class ZeroFlowTest : public ConnectTest {
 protected:
  // A class with an outside pin q and a component a with pins p and n.
  // Each variable's own scope holds its components, as instantiation leaves
  // them for lookup.
  static Env::Env scopeOf(const std::string& name, const std::vector<std::pair<Types::Var, Env::Env>>& vars) {
    Env::Env env = Env::openScope(Env::emptyEnv, false, name);
    for (const auto& [v, inner] : vars) env = Env::extendFrameV(env, v, std::nullopt, Env::InstStatus::TYPED, inner);
    return env;
  }
  Env::Env classEnv() {
    Types::Type pin = complexT("Pin", true, {tvar("v", realT()), tvar("i", realT(), true)});
    Types::Type resistor = complexT("Resistor", false, {tvar("p", pin), tvar("n", pin)});
    Env::Env pinEnv = scopeOf("Pin", {{tvar("v", realT()), Env::emptyEnv}, {tvar("i", realT(), true), Env::emptyEnv}});
    Env::Env resEnv = scopeOf("Resistor", {{tvar("p", pin), pinEnv}, {tvar("n", pin), pinEnv}});
    return scopeOf("C", {{tvar("q", pin), pinEnv}, {tvar("a", resistor), resEnv}});
  }
  std::string zeroFlow(const Sets& sets, const Prefix::Prefix& pre, bool top) {
    auto [cache, dae] = Connect::unconnectedFlowEquations(Env::emptyCache(), sets, DAEUtil::emptyDae, classEnv(),
                                                          pre, top, {});
    return DAEUtil::dumpElementsStr(dae.elements);
  }
};

TEST_F(ZeroFlowTest, UnconnectedFlowVariablesGetZeroEquations) {
  Sets s = Connect::addFlow(Connect::emptySet, ref("a.p.i"), Face::INSIDE, ref("q.i"), Face::OUTSIDE, src());
  // At the top both kinds of connector count; q is only an outside member
  // of its set and so still gets its equation.
  EXPECT_EQ(zeroFlow(s, Prefix::NOPRE{}, true), "equation\n  q.i = 0.0;\n  a.n.i = 0.0;\n");
  // A component's connectors come in the environment's order, the last
  // declared first.
  EXPECT_EQ(zeroFlow(Connect::emptySet, Prefix::NOPRE{}, true),
            "equation\n  q.i = 0.0;\n  a.n.i = 0.0;\n  a.p.i = 0.0;\n");
  // Inside an instance only the components' connectors, with the prefix.
  Prefix::Prefix m = Prefix::prefixAdd("m", {}, Prefix::NOPRE{}, SCode::Variability::VAR);
  Sets ms = Connect::addFlow(Connect::emptySet, ref("m.a.p.i"), Face::INSIDE, ref("m.q.i"), Face::OUTSIDE, src());
  EXPECT_EQ(zeroFlow(ms, m, false), "equation\n  m.a.n.i = 0.0;\n");
  // Without inside members nothing is connected: every one gets its equation.
  EXPECT_EQ(zeroFlow(Connect::emptySet, m, false), "equation\n  m.a.n.i = 0.0;\n  m.a.p.i = 0.0;\n");
  // A deleted component's flow variables get none.
  EXPECT_EQ(zeroFlow(Connect::addDeletedComponent(false, ref("a"), s), Prefix::NOPRE{}, true), "equation\n  q.i = 0.0;\n");
}

TEST_F(ZeroFlowTest, AnOuterConnectionAtTheTopKeepsTheOtherEquations) {
  // The outer connection of the non-outer connector a.n removes only what
  // it reaches.
  Sets s = Connect::addOuterConnection(Prefix::NOPRE{}, Connect::emptySet, ref("o"), ref("a.n"),
                                       Absyn::InnerOuter::OUTER, Absyn::InnerOuter::UNSPECIFIED, Face::OUTSIDE,
                                       Face::INSIDE, src());
  EXPECT_EQ(zeroFlow(s, Prefix::NOPRE{}, true), "equation\n  q.i = 0.0;\n  a.p.i = 0.0;\n");
}

// The types of a reference's parts: "C" for a connector class C, "I" for
// Integer, "-" for others.
std::string partTypes(const ComponentRef& cref) {
  std::string out;
  auto name = [](const ExpType& t) -> std::string {
    if (auto c = t.is<ET_COMPLEX>()) return Absyn::pathString(c->path);
    return t.is<ET_INT>() ? "I" : "-";
  };
  const ComponentRef* c = &cref;
  for (; auto q = c->is<CREF_QUAL>(); c = &q->rest) out += name(q->type) + ".";
  return out + name(c->as<CREF_IDENT>().type);
}

ExpType connectorT(const std::string& cls) {
  return ET_COMPLEX{Absyn::IDENT{cls}, {}, ClassInf::CONNECTOR{Absyn::IDENT{cls}, false}};
}

DAE::Element zeroEquation(const ComponentRef& cref) {
  return EQUATION{CREF{cref, ET_REAL{}}, RCONST{0.0}, emptyElementSource};
}

DAE::Element plainVar(const ComponentRef& cref) {
  return VAR{cref, VarKind::VARIABLE, VarDirection::BIDIR, VarProtection::PUBLIC,
             Types::Type{Types::T_REAL{{}}, std::nullopt}, std::nullopt, {}, Flow::NON_CONNECTOR,
             Stream::NON_STREAM_CONNECTOR, emptyElementSource, std::nullopt, std::nullopt,
             Absyn::InnerOuter::UNSPECIFIED};
}

TEST_F(ConnectTest, UnconnectedConnectorsGiveTheirVariablesTheirTypes) {
  // s[k].p.<leaf>, s's part typed as given, p a Pin connector.
  auto element = [](long k, const char* leaf, const ExpType& s, const ExpType& p) -> ComponentRef {
    return CREF_QUAL{"s", s, {INDEX{ICONST{k}}}, CREF_QUAL{"p", p, {}, CREF_IDENT{leaf, ET_REAL{}, {}}}};
  };
  // r.c.i: r a connector A, or r a component whose c is a connector B.
  const ComponentRef viaA = CREF_QUAL{"r", connectorT("A"), {}, ref("c.i")};
  const ComponentRef viaB = CREF_QUAL{"r", ET_OTHER{}, {}, CREF_QUAL{"c", connectorT("B"), {}, ref("i")}};
  DAElist dae{{plainVar(element(1, "v", ET_OTHER{}, ET_OTHER{})), plainVar(element(2, "v", ET_OTHER{}, ET_OTHER{})),
               plainVar(element(3, "v", ET_OTHER{}, ET_OTHER{})), plainVar(ref("r.c.i"))},
              DAEUtil::avlTreeNew()};
  // The elements' connectors reach only their own element's variables; the
  // two connectors of r both reach r.c.i, the later one's types last.
  struct Case {
    std::vector<ComponentRef> unconnected;
    Lines types;
  };
  const std::vector<Case> cases{
      {{element(3, "i", ET_INT{}, connectorT("Pin")), element(1, "i", ET_INT{}, connectorT("Pin")), viaA, viaB},
       {"I.Pin.-", "-.-.-", "I.Pin.-", "-.B.-"}},
      {{viaB, viaA, element(2, "i", ET_INT{}, connectorT("Pin"))}, {"-.-.-", "I.Pin.-", "-.-.-", "A.B.-"}},
  };
  for (const Case& c : cases) {
    DAElist zeroFlow{{}, DAEUtil::avlTreeNew()};
    for (const auto& u : c.unconnected) zeroFlow.elements.push_back(zeroEquation(u));
    DAElist out = Inst::updateTypesInUnconnectedConnectors(zeroFlow, dae);
    Lines types;
    for (const auto& e : out.elements) types.push_back(partTypes(e.as<VAR>().componentRef));
    EXPECT_EQ(types, c.types);
  }
}

}  // namespace
