/*
 * Merges newly parsed classes into a stored program and checks where they land, which version of a
 * name survives and what is reported when the target package is missing. Small builders make
 * classes, packages and programs by hand, and matching readers pull the names back out, so the
 * expectations are plain lists of names in order. The messages go to a shared print buffer, which
 * the fixture clears before each test because several tests compare its whole contents.
 */
#include <gtest/gtest.h>

#include "interactive/Interactive.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"

using namespace Absyn;

namespace {

// A model with a marker in its comment so that versions of one name differ.
Class model(const std::string& name, const std::string& version = "") {
  return CLASS{name, false, false, false, R_MODEL{}, PARTS{{}, version}, dummyInfo};
}

// Wraps the classes as class definitions in a single public section. The section is there even
// when the list is empty, so package("B", {}) still has a place for an insertion.
Class package(const std::string& name, std::vector<Class> inner) {
  std::vector<ElementItem> items;
  for (auto& c : inner)
    items.push_back(ELEMENTITEM{ELEMENT{false, std::nullopt, InnerOuter::UNSPECIFIED, "??", CLASSDEF{false, c},
                                        dummyInfo, std::nullopt}});
  return CLASS{name, false, false, false, R_PACKAGE{}, PARTS{{PUBLIC{items}}, std::nullopt}, dummyInfo};
}

// By default the program is at top level and both times are zero; tests that check which times
// survive pass their own.
Program program(std::vector<Class> classes, Within within = TOP{}, TimeStamp t = {0.0, 0.0}) {
  return PROGRAM{std::move(classes), std::move(within), t};
}

std::vector<std::string> names(const Program& p) {
  std::vector<std::string> out;
  for (const auto& c : p->classes) out.push_back(c->name);
  return out;
}

// The names of the public classes of a package.
std::vector<std::string> innerNames(const Class& c) {
  std::vector<std::string> out;
  for (const auto& part : c->body.as<PARTS>().classParts)
    if (auto pub = part.is<PUBLIC>())
      for (const auto& item : pub->contents)
        out.push_back(item.as<ELEMENTITEM>().element.as<ELEMENT>().specification.as<CLASSDEF>().class_->name);
  return out;
}

// Looks one level deep only. Deeper classes are reached by nesting the calls, and a missing name
// ends in fail() and not in an empty result.
Class innerClass(const Class& c, const std::string& name) {
  for (const auto& part : c->body.as<PARTS>().classParts)
    if (auto pub = part.is<PUBLIC>())
      for (const auto& item : pub->contents) {
        const Class& k = item.as<ELEMENTITEM>().element.as<ELEMENT>().specification.as<CLASSDEF>().class_;
        if (k->name == name) return k;
      }
  fail();
}

using V = std::vector<std::string>;

class UpdateProgram : public ::testing::Test {
 protected:
  void SetUp() override { PrintBuffer::resetState(); }
};

TEST_F(UpdateProgram, TopLevelMerge) {
  const Program stored = program({model("X")}, TOP{}, {1.0, 2.0});
  // Merging an empty program leaves the stored one as it was.
  EXPECT_EQ(Interactive::updateProgram(program({}), stored), stored);
  // New classes go in front, in reverse order; the stored within and times stay.
  Program r = Interactive::updateProgram(program({model("A"), model("B")}, TOP{}, {7.0, 7.0}), stored);
  EXPECT_EQ(names(r), (V{"B", "A", "X"}));
  // The new program carries 7.0 for both times, so seeing 1.0 and 2.0 proves that the stored ones
  // are kept.
  EXPECT_EQ(r->globalBuildTimes, (TimeStamp{1.0, 2.0}));
  // A stored name is replaced in place.
  Program r2 = Interactive::updateProgram(program({model("A", "new")}),
                                          program({model("X"), model("A"), model("Y")}));
  // A stays in the middle between X and Y. A removal followed by an insertion at the front would
  // give A, X, Y.
  EXPECT_EQ(names(r2), (V{"X", "A", "Y"}));
  EXPECT_EQ(r2->classes[1], model("A", "new"));
  EXPECT_EQ(PrintBuffer::contents(), "");
}

TEST_F(UpdateProgram, TwoClassesOfOneName) {
  // Not stored: the later one is kept.
  Program r = Interactive::updateProgram(program({model("A", "1"), model("A", "2")}), program({}));
  // ASSERT stops the test here if the list is empty, before classes[0] is read.
  ASSERT_EQ(names(r), (V{"A"}));
  EXPECT_EQ(r->classes[0], model("A", "2"));
  // Stored: the earlier one is kept.
  Program r2 = Interactive::updateProgram(program({model("A", "1"), model("A", "2")}), program({model("A")}));
  ASSERT_EQ(names(r2), (V{"A"}));
  EXPECT_EQ(r2->classes[0], model("A", "1"));
}

TEST_F(UpdateProgram, WithinClauseInsertsIntoThePackage) {
  const Program stored = program({model("X"), package("P", {model("Old")}), model("Y")}, TOP{}, {3.0, 3.0});
  Program r = Interactive::updateProgram(program({model("C")}, WITHIN{IDENT{"P"}}), stored);
  EXPECT_EQ(names(r), (V{"X", "P", "Y"}));
  // Inside a package the new class goes behind the existing ones, whereas at top level it goes to
  // the front.
  EXPECT_EQ(innerNames(r->classes[1]), (V{"Old", "C"}));
  EXPECT_EQ(r->globalBuildTimes, (TimeStamp{3.0, 3.0}));
  // A class of the same name inside the package is replaced in place.
  Program r2 = Interactive::updateProgram(program({model("Old", "v2")}, WITHIN{IDENT{"P"}}), r);
  EXPECT_EQ(innerNames(r2->classes[1]), (V{"Old", "C"}));
  EXPECT_EQ(innerClass(r2->classes[1], "Old"), model("Old", "v2"));
  // A deeper within path goes through the inner packages.
  Program nested = program({package("A", {package("B", {})})});
  // The path A.B is followed through A to B. The result is a new A that holds the changed B.
  Program r3 = Interactive::updateProgram(program({model("M")}, WITHIN{QUALIFIED{"A", IDENT{"B"}}}), nested);
  EXPECT_EQ(innerNames(innerClass(r3->classes[0], "B")), (V{"M"}));
  EXPECT_EQ(PrintBuffer::contents(), "");
}

TEST_F(UpdateProgram, MissingPackageIsReportedAndDropped) {
  const Program stored = program({model("X")});
  // The report is split: the insertion error with the program text goes to standard output, the
  // closing line to the print buffer. Both have to be watched.
  testing::internal::CaptureStdout();
  Program r = Interactive::updateProgram(program({model("C"), model("D")}, WITHIN{IDENT{"Q"}}), stored);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(r, stored);
  // Only the start is compared, as the printed program follows it.
  const std::string head = "Error inserting class: C within: (within Q;\n) program: \n";
  EXPECT_EQ(out.substr(0, head.size()), head);
  // C and D are both dropped, yet the line appears once.
  EXPECT_EQ(PrintBuffer::contents(), "Further program merging not implemented yet\n");
}

TEST_F(UpdateProgram, MissingInnerPackage) {
  const Program stored = program({package("P", {})});
  testing::internal::CaptureStdout();
  Program r = Interactive::updateProgram(program({model("C")}, WITHIN{QUALIFIED{"P", IDENT{"Z"}}}), stored);
  // Ends the capture and discards the text; this test looks at the print buffer alone.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(r, stored);
  // A missing inner class fails the insertion at once, without a line of its own.
  EXPECT_EQ(PrintBuffer::contents(), "Further program merging not implemented yet\n");
}

TEST_F(UpdateProgram, Helpers) {
  const Program p = program({model("A"), model("B")});
  EXPECT_TRUE(Interactive::classInProgram("B", p));
  // Names are compared with regard to case.
  EXPECT_FALSE(Interactive::classInProgram("b", p));
  EXPECT_FALSE(Interactive::classInProgram("A", program({})));
  // Replacing a class that is not there adds it at the end, unlike updateProgram, which puts new
  // classes in front.
  EXPECT_EQ(names(Interactive::replaceClassInProgram(model("Z"), p)), (V{"A", "B", "Z"}));
  EXPECT_THROW(Interactive::getClassInProgram("Q", p), Failure);
  EXPECT_EQ(Interactive::getClassInProgram("B", p), model("B"));
  // The within clause of a class is its path without the last name: M alone gives the top level,
  // A.B.M gives A.B.
  EXPECT_EQ(Interactive::buildWithin(IDENT{"M"}), Within(TOP{}));
  EXPECT_EQ(Interactive::buildWithin(QUALIFIED{"A", QUALIFIED{"B", IDENT{"M"}}}),
            Within(WITHIN{QUALIFIED{"A", IDENT{"B"}}}));
  EXPECT_EQ(Interactive::emptySymboltable().program, program({}));
}

// With 50000 classes, a merge that recursed once per class could run out of stack. The first name,
// C49999, also confirms the reversed order at this size.
TEST_F(UpdateProgram, ALongProgramMergesWithoutDeepRecursion) {
  std::vector<Class> many;
  for (int i = 0; i < 50000; ++i) many.push_back(model("C" + std::to_string(i)));
  Program r = Interactive::updateProgram(program(many), program({}));
  ASSERT_EQ(r->classes.size(), 50000u);
  EXPECT_EQ(r->classes.front()->name, "C49999");
}

}  // namespace

namespace {

TEST_F(UpdateProgram, TotalProgramIsTheWholeProgram) {
  // B is not used by A but is still returned, since this test sets no flag that would ask for a
  // reduced program.
  const Program p = program({model("A"), model("B")});
  EXPECT_EQ(Interactive::getTotalProgram(IDENT{"A"}, p), p);
  EXPECT_EQ(Interactive::getTotalProgramLastClass(p), p);
  // Without classes there is no last one, so the call fails.
  EXPECT_THROW(Interactive::getTotalProgramLastClass(program({})), Failure);
}

}  // namespace
