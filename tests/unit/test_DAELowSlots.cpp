// The bulk adds of slots (addVarSlots, listVarSlots): the container they
// make equals the one that adding the slots' variables makes (records,
// indexes, lookups, dumps), in every text mode and with the printed texts
// given or not; the container holds the given nodes, and a container that
// shares them keeps seeing its own variables. Then the passes that add
// slots: the simple-equation removal of lower and translateDae.
#include "backend/DAELow.hpp"
#include "backend/DAELow/lookup.hpp"
#include "DAELowTestChecks.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace {

using DAE::ComponentRef;
namespace ExpM = ::Exp;
using DAELow::Var;
using DAELow::Variables;
using DAELow::VarSlot;

DAE::Subscript idx(long i) { return DAE::INDEX{DAE::ICONST{i}}; }
ComponentRef cr(const std::string& n, std::vector<DAE::Subscript> subs = {}) {
  return DAE::CREF_IDENT{n, DAE::ET_REAL{}, std::move(subs)};
}
ComponentRef qual(const std::string& a, const ComponentRef& rest) {
  return DAE::CREF_QUAL{a, DAE::ET_REAL{}, {}, rest};
}

Var var(const ComponentRef& name, DAELow::VarKind kind = DAELow::VARIABLE{}, std::vector<DAE::Subscript> dims = {}) {
  return Var{name,  kind,  DAE::VarDirection::BIDIR, DAELow::REAL{}, std::nullopt, std::nullopt,
             dims,  -1,    name,  DAE::emptyElementSource, std::nullopt, std::nullopt,
             DAE::Flow::NON_CONNECTOR, DAE::Stream::NON_STREAM_CONNECTOR};
}
Var var(const std::string& n, DAELow::VarKind kind = DAELow::VARIABLE{}) { return var(cr(n), kind); }
Var el(const std::string& n, std::vector<DAE::Subscript> subs, std::vector<DAE::Subscript> dims) {
  return var(cr(n, std::move(subs)), DAELow::VARIABLE{}, std::move(dims));
}
// A variable renamed: its original name is another reference.
Var renamed(const std::string& n, const ComponentRef& orig) {
  Var v = var(n);
  v.origVarName = orig;
  return v;
}

// Each variable in a slot of its own.
std::vector<VarSlot> slotsOf(const std::vector<Var>& vs) { return std::vector<VarSlot>(vs.begin(), vs.end()); }

// The node each slot holds.
std::vector<const Var*> nodes(const std::vector<VarSlot>& slots) {
  std::vector<const Var*> out;
  for (const VarSlot& s : slots) out.push_back(&*s);
  return out;
}
std::vector<const Var*> nodes(const Variables& vs) {
  std::vector<const Var*> out;
  for (long p = 0; p < vs.varArr.numberOfElements; ++p) out.push_back(&*vs.varArr.varOptArr.get(p + 1));
  return out;
}

using daelow_test::expectSameIndexes;

// What every lookup gives for the references (by reference, into a list,
// existence with its printed line, by name), and the container's dump.
std::vector<std::string> answers(const Variables& vs, const std::vector<ComponentRef>& refs) {
  std::vector<std::string> out;
  for (const ComponentRef& r : refs) {
    std::string line = daelow_test::referenceLookups(vs, r);
    for (const Var& v : DAELow::varList(vs)) {
      if (!ExpM::crefEqual(v.varName, r)) continue;
      const std::string name = ExpM::printComponentRefStr(v.origVarName);
      if (auto byName = tryCall([&] { return DAELow::getVarUsingName(name, vs); }))
        line += " name " + std::to_string(byName->second);
    }
    out.push_back(line);
  }
  ::testing::internal::CaptureStdout();
  DAELow::dumpVars(DAELow::varList(vs));
  out.push_back(::testing::internal::GetCapturedStdout());
  return out;
}

void expectSameContainer(const Variables& slotted, const Variables& general, const std::vector<ComponentRef>& probes) {
  EXPECT_TRUE(slotted == general);
  EXPECT_EQ(slotted.numberOfVars, general.numberOfVars);
  expectSameIndexes(slotted, general);
  EXPECT_EQ(answers(slotted, probes), answers(general, probes));
}

class DAELowSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    DAELow::initModule();
    ZubOptions::resetState();
    PrintBuffer::resetState();
  }
  void TearDown() override { ZubOptions::resetState(); }
};

// The lists: plain names past several growths, qualified names, elements
// of vectors and matrices (whose [1] and [1,1] mark their names), renamed
// variables, and the shapes where a variable's lookup can find an earlier
// one or cannot be ruled out cheaply, from which the adds go on one by one
// (duplicates, a name after its element, a row after its element,
// irregular subscripts, a dotted identifier).
std::vector<std::pair<const char*, std::vector<Var>>> cases() {
  const DAE::Subscript byRef = DAE::INDEX{DAE::CREF{cr("i"), DAE::ET_INT{}}};
  std::vector<Var> many;
  for (int k = 0; k < 40; ++k) many.push_back(k % 4 == 0 ? renamed("d" + std::to_string(k), qual("o", cr("d")))
                                                         : var("d" + std::to_string(k)));
  std::vector<Var> late = many;
  late.push_back(var("d7", DAELow::STATE{}));
  return {
      {"empty", {}},
      {"plain and renamed names past growths", many},
      {"a duplicate past the others", late},
      {"qualified names", {var(qual("a", cr("b"))), var(qual("a", cr("c", {idx(2)}))), var("a")}},
      {"a vector and a matrix",
       {el("v", {idx(1)}, {idx(2)}), el("v", {idx(2)}, {idx(2)}), el("m", {idx(1), idx(1)}, {idx(2), idx(2)}),
        el("m", {idx(1), idx(2)}, {idx(2), idx(2)}), el("m", {idx(2), idx(1)}, {idx(2), idx(2)}),
        el("m", {idx(2), idx(2)}, {idx(2), idx(2)}), var("w")}},
      {"duplicates", {var("a"), var("b"), var("a", DAELow::STATE{}), var("c"), var("b", DAELow::PARAM{})}},
      {"an element, then its name", {el("x", {idx(1)}, {idx(1)}), var("y"), var("x")}},
      {"a row after its element", {el("m", {idx(2), idx(1)}, {idx(1)}), var("z"), el("m", {idx(2)}, {})}},
      {"irregular subscripts", {var("u"), el("x", {byRef}, {}), el("x", {DAE::WHOLEDIM{}}, {}), var("u")}},
      {"a dotted identifier", {var(qual("p", cr("q"))), var("p.q"), renamed("s", qual("p", cr("q")))}},
  };
}

std::vector<ComponentRef> probesOf(const std::vector<Var>& list) {
  std::vector<ComponentRef> probes = {cr("x"), cr("v"), cr("m"), cr("m", {idx(2)}), qual("a", cr("b")),
                                      cr("missing")};
  for (const Var& v : list) probes.push_back(v.varName);
  return probes;
}

// Each list as slots, to an empty container and to one that holds
// variables, from the first and from the last, with its texts given or
// not (texts of dotted output, which modelica output must not read): the
// container of addVars and listVar of its variables, with the given nodes.
TEST_F(DAELowSlots, SlotAddsEqualTheAddsOfTheirVariables) {
  for (const char* mode : {"", "+m"}) {
    for (const auto& [what, list] : cases()) {
      SCOPED_TRACE(std::string(what) + (*mode ? " (modelica output)" : ""));
      ZubOptions::resetState();
      std::vector<std::string> texts, names;
      for (const Var& v : list) {
        texts.push_back(ExpM::printComponentRefStr(v.varName));
        names.push_back(ExpM::printComponentRefStr(v.origVarName));
      }
      if (*mode) ZubOptions::parseArgs({mode});
      const std::vector<ComponentRef> probes = probesOf(list);
      for (const bool given : {false, true}) {
        SCOPED_TRACE(given ? "texts given" : "texts printed");
        const std::string* t = given ? texts.data() : nullptr;
        const std::string* n = given ? names.data() : nullptr;
        std::vector<VarSlot> slots = slotsOf(list);
        const std::vector<const Var*> mine = nodes(slots);
        const Variables listed = DAELow::listVarSlots(std::move(slots), t, n);
        EXPECT_TRUE(slots.empty());
        expectSameContainer(listed, DAELow::listVar(list), probes);
        // Every position holds a given node; without duplicates, in order.
        const std::set<const Var*> given_nodes(mine.begin(), mine.end());
        for (const Var* p : nodes(listed)) EXPECT_EQ(given_nodes.count(p), 1u);
        if (listed.numberOfVars == static_cast<long>(list.size())) {
          EXPECT_EQ(nodes(listed), std::vector<const Var*>(mine.rbegin(), mine.rend()));
        }

        slots = slotsOf(list);
        const Variables added = DAELow::addVarSlots(std::move(slots), DAELow::emptyVars(), t, n);
        expectSameContainer(added, DAELow::addVars(list, DAELow::emptyVars()), probes);

        // To a container that holds variables, one of them among the list's.
        const std::vector<Var> base = {var("a", DAELow::PARAM{}), el("v", {idx(1)}, {idx(3)}), var("base")};
        slots = slotsOf(list);
        const Variables onto = DAELow::addVarSlots(std::move(slots), DAELow::addVars(base, DAELow::emptyVars()), t, n);
        expectSameContainer(onto, DAELow::addVars(list, DAELow::addVars(base, DAELow::emptyVars())), probes);
      }
    }
  }
}

// The slots of another container: the new one holds the same nodes,
// without copying them (nor giving them the shared kind and type nodes);
// written through, either container copies the node first and the other
// keeps seeing its own variable.
TEST_F(DAELowSlots, SharedSlotsStayTheOlderContainersOwn) {
  std::vector<Var> list;
  for (int k = 0; k < 12; ++k) list.push_back(var("s" + std::to_string(k)));
  std::vector<VarSlot> first = slotsOf(list);
  const std::vector<const Var*> firstNodes = nodes(first);
  Variables older = DAELow::addVarSlots(std::move(first), DAELow::emptyVars());
  EXPECT_EQ(nodes(older), firstNodes);

  std::vector<VarSlot> shared;
  for (long p = 0; p < older.varArr.numberOfElements; ++p) shared.push_back(older.varArr.varOptArr.get(p + 1));
  Variables newer = DAELow::addVarSlots(std::move(shared), DAELow::emptyVars());
  EXPECT_EQ(nodes(newer), firstNodes);
  EXPECT_TRUE(newer == older);
  expectSameIndexes(newer, older);

  // Kind and type nodes of its own, in a slot held elsewhere: kept as they
  // are, the slot not copied.
  Var own = var("own");
  own.varKind = DAELow::VarKind(DAELow::STATE{});
  own.varType = DAELow::Type(DAELow::INTEGER{});
  const VarSlot held(own);
  const Variables holding = DAELow::listVarSlots({held});
  EXPECT_EQ(&*holding.varArr.varOptArr.get(1), &*held);
  EXPECT_TRUE(held->varKind.sameNode(own.varKind));
  EXPECT_TRUE(held->varType.sameNode(own.varType));
  EXPECT_TRUE(holding == DAELow::listVar({own}));

  // Written through the newer container's slot, and replaced by an add.
  newer.varArr.varOptArr.vec()[2]->index = 7;
  newer = DAELow::addVar(var("s5", DAELow::STATE{}), newer);
  EXPECT_EQ(DAELow::getVarAt(newer, 3).index, 7);
  EXPECT_TRUE(DAELow::getVarAt(newer, 6).varKind.is<DAELow::STATE>());
  EXPECT_EQ(DAELow::getVarAt(older, 3).index, -1);
  EXPECT_TRUE(DAELow::getVarAt(older, 6).varKind.is<DAELow::VARIABLE>());
  EXPECT_EQ(nodes(older), firstNodes);
  EXPECT_NE(nodes(newer)[2], firstNodes[2]);
  EXPECT_EQ(nodes(newer)[3], firstNodes[3]);
  // Written through the older one: the newer keeps its variable.
  older.varArr.varOptArr.vec()[3]->index = 9;
  EXPECT_EQ(DAELow::getVarAt(newer, 4).index, -1);
  EXPECT_EQ(DAELow::getVarAt(older, 4).index, 9);
}

// A slot nothing else holds is stored as it is, its kind and type taking
// the shared nodes that the add of a variable gives: the same sharing as
// the general add.
TEST_F(DAELowSlots, UnsharedSlotsTakeTheSharedKindAndTypeNodes) {
  std::vector<Var> list;
  for (int k = 0; k < 3; ++k) {
    list.push_back(var("k" + std::to_string(k), DAELow::VarKind(DAELow::PARAM{})));
    list.back().varType = DAELow::Type(DAELow::BOOLEAN{});
  }
  std::vector<VarSlot> slots = slotsOf(list);
  const std::vector<const Var*> mine = nodes(slots);
  const Variables slotted = DAELow::listVarSlots(std::move(slots));
  const Variables general = DAELow::listVar(list);
  EXPECT_EQ(nodes(slotted), std::vector<const Var*>(mine.rbegin(), mine.rend()));
  for (const Variables* c : {&slotted, &general}) {
    const VarSlot& a = c->varArr.varOptArr.get(1);
    const VarSlot& b = c->varArr.varOptArr.get(3);
    EXPECT_TRUE(a->varKind.sameNode(b->varKind));
    EXPECT_TRUE(a->varType.sameNode(b->varType));
  }
}

// The failures: an empty slot fails before anything is added; an original
// name that cannot be printed fails at that variable, as the add of the
// variables does, the earlier ones left in the given container's arrays.
TEST_F(DAELowSlots, SlotAddsFailAsTheAddsOfTheirVariables) {
  using daelow_test::bucketEntries;
  auto entries = bucketEntries;
  for (const bool listed : {false, true}) {
    std::vector<VarSlot> slots = slotsOf({var("a"), var("b")});
    slots.insert(slots.begin() + 1, VarSlot());
    const Variables given = DAELow::emptyVars();
    EXPECT_THROW(listed ? DAELow::listVarSlots(std::move(slots)) : DAELow::addVarSlots(std::move(slots), given),
                 Failure);
    EXPECT_TRUE(given == DAELow::emptyVars());
    EXPECT_TRUE(entries(given).empty());
  }
  std::vector<Var> list;
  for (int k = 0; k < 20; ++k) list.push_back(var("f" + std::to_string(k)));
  list[5].origVarName = cr("bad", {DAE::Subscript()});  // an empty subscript handle
  const Variables general = DAELow::emptyVars();
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::addVars(list, general), Failure);
  const std::string generalOut = ::testing::internal::GetCapturedStdout();
  const Variables slotted = DAELow::emptyVars();
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::addVarSlots(slotsOf(list), slotted), Failure);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), generalOut);
  EXPECT_EQ(entries(slotted), entries(general));
  EXPECT_EQ(entries(slotted).size(), 5u);
}

// --- the passes that add slots ------------------------------------------------

DAE::Exp ref(const ComponentRef& c) { return DAE::CREF{c, DAE::ET_REAL{}}; }
DAE::Exp real(double v) { return DAE::RCONST{v}; }
DAE::Exp mul(const DAE::Exp& a, const DAE::Exp& b) { return DAE::BINARY{a, DAE::MUL{DAE::ET_REAL{}}, b}; }
DAE::Exp der(const DAE::Exp& e) {
  return DAE::CALL{Absyn::IDENT{"der"}, {e}, false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
}
DAE::Element element(const ComponentRef& c, DAE::VarKind kind = DAE::VarKind::VARIABLE,
                     std::optional<DAE::Exp> binding = std::nullopt, std::vector<DAE::Subscript> dims = {}) {
  return DAE::VAR{c,         kind,          DAE::VarDirection::BIDIR, DAE::VarProtection::PUBLIC,
                  Types::Type{Types::T_REAL{{}}, std::nullopt}, binding, std::move(dims), DAE::Flow::NON_CONNECTOR,
                  DAE::Stream::NON_STREAM_CONNECTOR, DAE::emptyElementSource, std::nullopt, std::nullopt,
                  Absyn::InnerOuter::UNSPECIFIED};
}
DAE::Element eq(const DAE::Exp& l, const DAE::Exp& r) { return DAE::EQUATION{l, r, DAE::emptyElementSource}; }

// Each container is the one that adding its variables in its order makes.
void expectAsAdded(const Variables& c, const std::vector<ComponentRef>& extra) {
  const std::vector<Var> list = DAELow::varList(c);
  std::vector<ComponentRef> probes = extra;
  for (const Var& v : list) probes.push_back(v.varName);
  expectSameContainer(c, DAELow::addVars(list, DAELow::emptyVars()), probes);
}

// The simple-equation removal adds the staying and the moved variables'
// slots (the staying ones with the texts its check printed), and
// translateDae its numbered copies' slots with their C names and original
// names: each container is the one the adds of its variables make, in
// both text modes; the removal moves what it moved before.
TEST_F(DAELowSlots, LoweredAndTranslatedContainersEqualTheAddsOfTheirVariables) {
  const ComponentRef s = qual("sub", cr("s")), a = cr("a"), b = qual("sub", cr("b")), p = cr("p");
  const ComponentRef v1 = cr("v", {idx(1)}), v2 = cr("v", {idx(2)});
  std::vector<DAE::Element> els = {element(s), element(a), element(b), element(p, DAE::VarKind::PARAM, real(2)),
                                   element(v1, DAE::VarKind::VARIABLE, std::nullopt, {idx(2)}),
                                   element(v2, DAE::VarKind::VARIABLE, std::nullopt, {idx(2)}),
                                   eq(der(ref(s)), mul(ref(p), ref(a))), eq(ref(a), mul(real(3), ref(s))),
                                   eq(ref(b), ref(a)), eq(ref(v1), ref(b)), eq(ref(v2), mul(ref(b), ref(s)))};
  for (int k = 0; k < 12; ++k) {
    const ComponentRef x = cr("x" + std::to_string(k));
    els.push_back(element(x));
    els.push_back(eq(ref(x), mul(real(k), ref(s))));
  }
  const DAE::DAElist model{els, DAEUtil::emptyDae.functions};
  const std::vector<ComponentRef> probes = {cr("v"), cr("missing")};
  for (const char* mode : {"", "+m"}) {
    SCOPED_TRACE(*mode ? "modelica output" : "dotted output");
    ZubOptions::resetState();
    if (*mode) ZubOptions::parseArgs({mode});
    const DAELow::DAELow d = DAELow::lower(model, true, true);
    std::vector<std::string> known;
    for (const Var& v : DAELow::varList(d.knownVars)) known.push_back(ExpM::printComponentRefStr(v.varName));
    // x1 = 1.0 * s and v[1] = sub.b = a are aliases, x0 = 0.0 * s a
    // constant: moved in the order of the variables (the last element
    // first), then the parameter.
    EXPECT_EQ(known, (*mode ? std::vector<std::string>{"x1", "x0", "v_L1_R", "sub__b", "p"}
                            : std::vector<std::string>{"x1", "x0", "v[1]", "sub.b", "p"}));
    for (const Variables* c : {&d.orderedVars, &d.knownVars}) expectAsAdded(*c, probes);
    const DAELow::DAELow t = DAELow::translateDae(d);
    for (const Variables* c : {&t.orderedVars, &t.knownVars, &t.externalObjects}) expectAsAdded(*c, probes);
  }
}

// Variables whose C names are equal: the container keeps the one added
// last (the first of its list), whose binding is renamed in the slot it
// stands in, with either order of the renaming passes.
TEST_F(DAELowSlots, TranslatedVariablesOfOneCNameKeepTheLastAddedWithItsBindingRenamed) {
  auto bound = [](const ComponentRef& c, DAELow::VarKind kind, std::optional<DAE::Exp> binding) {
    Var v = var(c, kind);
    v.bindExp = std::move(binding);
    return v;
  };
  const std::vector<Var> vars = {bound(qual("a.b", cr("c")), DAELow::VARIABLE{}, mul(real(2), ref(cr("p")))),
                                 bound(cr("y"), DAELow::VARIABLE{}, ref(cr("q"))),
                                 bound(qual("a", cr("b.c")), DAELow::VARIABLE{}, mul(real(3), ref(cr("q")))),
                                 bound(cr("a.b.c"), DAELow::VARIABLE{}, mul(real(5), ref(cr("p")))),
                                 var("z", DAELow::STATE{})};
  const std::vector<Var> known = {bound(cr("p"), DAELow::PARAM{}, real(1)),
                                  bound(cr("q"), DAELow::PARAM{}, mul(real(4), ref(cr("p")))),
                                  bound(qual("k", cr("m")), DAELow::PARAM{}, ref(cr("q"))),
                                  bound(cr("k.m"), DAELow::PARAM{}, ref(cr("p")))};
  const DAELow::DAELow d{DAELow::addVars(vars, DAELow::emptyVars()),
                         DAELow::addVars(known, DAELow::emptyVars()),
                         DAELow::emptyVars(),
                         DAELow::listEquation({DAELow::EQUATION{ref(cr("y")), ref(cr("z")), DAE::emptyElementSource}}),
                         DAELow::listEquation({}),
                         DAELow::listEquation({}),
                         Array<DAELow::MultiDimEquation>(),
                         Array<Algorithm::Algorithm>(),
                         DAELow::EventInfo{},
                         {}};
  auto texts = [](const Variables& c) {
    std::vector<std::string> out;
    for (const Var& v : DAELow::varList(c))
      out.push_back(ExpM::printComponentRefStr(v.varName) + (v.bindExp ? " = " + ExpM::printExpStr(*v.bindExp) : ""));
    return out;
  };
  for (const char* flags : {"", "+d=failtrace"}) {
    SCOPED_TRACE(flags);
    ZubOptions::resetState();
    if (*flags) ZubOptions::parseArgs({flags});
    ::testing::internal::CaptureStdout();
    const DAELow::DAELow t = DAELow::translateDae(d);
    (void)::testing::internal::GetCapturedStdout();
    EXPECT_EQ(texts(t.orderedVars), (std::vector<std::string>{"$a$Pb$Pc = 5.0 * $p", "$y = $q", "$z"}));
    EXPECT_EQ(texts(t.knownVars), (std::vector<std::string>{"$p = 1.0", "$q = 4.0 * $p", "$k$Pm = $p"}));
    expectAsAdded(t.orderedVars, {});
  }
}

}  // namespace
