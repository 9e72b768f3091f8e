// The instance hierarchy: the table of inner components (keys compared by
// their text without subscripts) and the instance tree built from source
// through the parser and the translation into simplified classes: names,
// extends instances, connect equations with their class prefix and order,
// the search, the dump and the "instance" debug lines.
#include "frontend/InstanceHierarchy.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Dump.hpp"
#include "frontend/SCodeUtil.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "tests/support/ParseWalk.hpp"

namespace {

namespace IH = InstanceHierarchy;

// Each test starts from reset global state, turns Modelica text into a hierarchy through classes
// and build, and compares it as plain strings through name, names and connects.
class InstanceHierarchyTest : public ::testing::Test {
 protected:
  // Options, messages, printed text and system state are reached through static calls and outlive
  // a test, so they are reset here. initModule comes last, after the resets.
  void SetUp() override {
    ZubOptions::resetState();
    ErrorQueue::resetState();
    PrintBuffer::resetState();
    System::resetState();
    SCodeUtil::initModule();
  }
  // A flag set by a test, such as +d=instance, would otherwise stay on for tests outside this
  // fixture that run later in the same process.
  void TearDown() override { ZubOptions::resetState(); }

  static SCode::Program classes(const std::string& source) {
    return SCodeUtil::translateAbsyn2SCode(parse_walk::program(source));
  }
  // Starts from an empty hierarchy with no scope, so a top-level instance is named by its class
  // name alone.
  static IH::Instances build(const std::string& source) {
    return IH::createInstanceHierarchyFromProgram({}, std::nullopt, classes(source));
  }
  static std::string name(const IH::Instance& i) { return Dump::printComponentRefStr(i->name); }
  static std::vector<std::string> names(const IH::Instances& is) {
    std::vector<std::string> out;
    for (const IH::Instance& i : is) out.push_back(name(i));
    return out;
  }
  // Gives the stored equations as text in stored order, so a test checks prefix and order
  // together.
  static std::vector<std::string> connects(const IH::Instance& i) {
    std::vector<std::string> out;
    for (const SCode::EEquation& e : i->connects.equations) out.push_back(SCode::equationStr(e));
    return out;
  }
};

using SL = std::vector<std::string>;

// Builds the reference from the last part to the first, because each CREF_QUAL holds the finished
// rest. For {a,{1}}, {b,{}} the first pass (k = 1) makes b and the second (k = 0) wraps it, giving
// a[1].b. The test k-- > 0 ends the unsigned count at zero, and an empty list returns a default
// reference.
DAE::ComponentRef cref(const std::vector<std::pair<std::string, std::vector<long>>>& parts) {
  DAE::ComponentRef out;
  for (size_t k = parts.size(); k-- > 0;) {
    std::vector<DAE::Subscript> subs;
    for (long i : parts[k].second) subs.push_back(DAE::INDEX{DAE::ICONST{i}});
    if (k + 1 == parts.size()) out = DAE::CREF_IDENT{parts[k].first, DAE::ET_OTHER{}, subs};
    else out = DAE::CREF_QUAL{parts[k].first, DAE::ET_OTHER{}, subs, out};
  }
  return out;
}

TEST_F(InstanceHierarchyTest, InnerTableKeysIgnoreSubscripts) {
  const SCode::Program p = classes("model M inner Real x; outer Real y; end M;");
  const auto& parts = p.front()->classDef.as<SCode::PARTS>();
  const SCode::Element x = parts.elements.at(0), y = parts.elements.at(1);
  const Types::Mod nomod = Types::NOMOD{};
  IH::InstHierarchyHashTable t = IH::emptyInstHierarchyHashTable();
  // Looking up an absent key fails instead of giving an empty entry.
  EXPECT_FALSE(succeeds([&] { IH::get(cref({{"a", {1}}, {"b", {}}}), t); }));
  t = IH::add({cref({{"a", {1}}, {"b", {}}}), {x, nomod}}, t);
  // The entry was stored under a[1].b, yet a[2].b and a.b find it, since all three have the key
  // text a.b.
  EXPECT_EQ(IH::get(cref({{"a", {2}}, {"b", {}}}), t).first, x);
  EXPECT_EQ(IH::get(cref({{"a", {}}, {"b", {}}}), t).first, x);
  // Adding under a[2].b replaces the value x of a[1].b with y, so the count stays 1.
  t = IH::add({cref({{"a", {2}}, {"b", {}}}), {y, nomod}}, t);
  EXPECT_EQ(t.entryCount, 1);
  EXPECT_EQ(IH::get(cref({{"a", {1}}, {"b", {}}}), t).first, y);

  testing::internal::CaptureStdout();
  // The table returned by add is used only for this dump. The a.b entry shows y, the value that
  // replaced x.
  IH::dumpInstHierarchyHashTable(IH::add({cref({{"c", {}}}), {x, nomod}}, t));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "InstHierarchyHashTable:\n"
            "{a.b, COMPONENT(y in/out: OUTER mod:  tp: Real var :VAR, baseClass: <nothing>)}\n\n"
            "{c, COMPONENT(x in/out: INNER mod:  tp: Real var :VAR, baseClass: <nothing>)}\n\n");
  testing::internal::CaptureStdout();
  // Deleting an absent key fails after printing the failure line and the table's content, which is
  // empty here.
  EXPECT_FALSE(succeeds([&] { IH::delete_(cref({{"z", {}}}), IH::emptyInstHierarchyHashTable()); }));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "-InstHierarchyHashTable.delete failed\ncontent:InstHierarchyHashTable:\n\n");
  testing::internal::CaptureStdout();
  // Adding to the null table fails too, but prints just the failure line without any content.
  EXPECT_FALSE(succeeds([&] { IH::add({cref({{"a", {}}}), {x, nomod}}, IH::Ops::nullHashTable()); }));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "-InstHierarchyHashTable.add failed\n");
  EXPECT_TRUE(IH::emptyInstHierarchy.empty());
}

TEST_F(InstanceHierarchyTest, ClassesGoInFrontInReverseOrder) {
  const IH::Instances h = build("model Old end Old;");
  EXPECT_EQ(IH::createInstanceHierarchyFromProgram(h, std::nullopt, {}), h);
  // Each class is put in front of the hierarchy so far: A gives A, Old, then B gives B, A, Old.
  const IH::Instances r = IH::createInstanceHierarchyFromProgram(h, std::nullopt, classes("class A end A; class B end B;"));
  EXPECT_EQ(names(r), (SL{"B", "A", "Old"}));
  // A class instance is identified by its name, not its element: the instance B holds an element
  // that prints as dummy.
  EXPECT_EQ(IH::printElementStr(r[0]->element.element), "class dummy ... end dummy;");
  // Inside a scope the instances are named by the scope's path.
  const IH::Instances s =
      IH::createInstanceHierarchyFromProgram({}, Absyn::Path(Absyn::IDENT{"P"}), classes("class A Real x; end A;"));
  EXPECT_EQ(names(s), (SL{"P.A"}));
  // The scope's prefix carries on into the children.
  EXPECT_EQ(names(s[0]->children), (SL{"P.A.x"}));
}

TEST_F(InstanceHierarchyTest, ChildrenAreNamedByTheirFullNames) {
  const IH::Instances r = build(
      "model A extends B; Real x; class C Real y; end C; end A;"
      "model D = E;");
  ASSERT_EQ(names(r), (SL{"D", "A"}));
  // Children keep their source order, unlike top-level classes. The marker $extends$ separates the
  // instance of base B from a component or class of that name.
  EXPECT_EQ(names(r[1]->children), (SL{"A.$extends$.B", "A.x", "A.C"}));
  EXPECT_EQ(names(r[1]->children[2]->children), (SL{"A.C.y"}));
  // A short definition D = E gives the same kind of child as an extends clause.
  EXPECT_EQ(names(r[0]->children), (SL{"D.$extends$.E"}));
  EXPECT_TRUE(r[0]->connects.equations.empty());
  EXPECT_EQ(IH::printElementStr(r[0]->children[0]->element.element), "extends E;");
  EXPECT_EQ(IH::printElementStr(r[1]->children[1]->element.element), " Real x; baseclass: <nothing>;");

  // Search: pre-order, into the children.
  const auto found = IH::lookupInstance(r, Absyn::pathToCref(Absyn::QUALIFIED{"A", Absyn::QUALIFIED{"C", Absyn::IDENT{"y"}}}));
  // The search takes the full name from the top level, here A.C.y, and gives no value when nothing
  // matches.
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(name(*found), "A.C.y");
  EXPECT_FALSE(IH::lookupInstance(r, Absyn::ComponentRef(Absyn::CREF_IDENT{"Z", {}})).has_value());
}

TEST_F(InstanceHierarchyTest, ConnectEquationsGetTheClassPrefix) {
  const IH::Instances r = build(
      "model M "
      "equation "
      "  connect(a.p, b.n);"
      "  for i in 1:2 loop connect(c, d); connect(e, f); end for;"
      "  for i in 1:2 loop connect(g, h); x = 1; end for;"
      "  y = 2;"
      "  connect(k, l);"
      "end M;");
  // The last plain connect, (k, l), comes first, and those of the first loop follow in source
  // order, once each and without their loop. The second loop also holds x = 1, so its connect(g,
  // h) is left out with it; y = 2 is left out as well.
  EXPECT_EQ(connects(r[0]), (SL{"connect(M.k, M.l);", "connect(M.a.p, M.b.n);", "connect(M.c, M.d);",
                                "connect(M.e, M.f);"}));
  // A class one of whose elements cannot be handled keeps neither children
  // nor connect equations.
  const IH::Instances bad = build("model N import Modelica.SIunits; Real z; equation connect(a, b); end N;");
  EXPECT_TRUE(bad[0]->children.empty());
  EXPECT_TRUE(bad[0]->connects.equations.empty());
}

TEST_F(InstanceHierarchyTest, UnhandledElementsAndTheirDebugLines) {
  // Switches on the debug lines checked below; the buffer is then cleared so that it holds only
  // what the build prints.
  ZubOptions::parseArgs({"+d=instance"});
  PrintBuffer::clearError();
  const IH::Instances r = build("model N Real z; import Modelica.SIunits; end N;");
  EXPECT_TRUE(r[0]->children.empty());
  // The lines run from the innermost failure outwards: the import fails first, then Real z, which
  // stands before it, is reported on the way back.
  EXPECT_EQ(PrintBuffer::errorContents(),
            "IH: Creating instance: N\n"
            "InstanceHierarchy.getClassDefinition failed\n"
            "InstanceHierarchy.createInstanceHierarchyFromElements failed on element: import Modelica.SIunits;\n"
            "InstanceHierarchy.createInstanceHierarchyFromElements failed on element:  Real z; // from baseclass: "
            "<nothing>\n\n");

  // A unit definition goes the same way; it has no text for its own line.
  PrintBuffer::clearError();
  // Called directly, the failure reaches the caller, whereas build above still returned the class
  // instance, with no children.
  EXPECT_FALSE(succeeds([&] {
    IH::createInstanceHierarchyFromElements(std::nullopt, {SCode::Element(SCode::DEFINEUNIT{"m", {}, {}})});
  }));
  EXPECT_EQ(PrintBuffer::errorContents(), "InstanceHierarchy.getClassDefinition failed\n");
  // With the flag off again, the same kind of failing import must leave the buffer empty.
  ZubOptions::resetState();
  PrintBuffer::clearError();
  (void)build("model N import Modelica.SIunits; end N;");
  EXPECT_EQ(PrintBuffer::errorContents(), "");
}

}  // namespace
