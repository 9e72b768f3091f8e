// Parts of constants read from a model: an element or a field of a package
// constant whose binding reads a constant without a value has none either,
// and a model that would keep the reference (a name no flat model declares)
// fails with that cause, whatever form reads it; a field of a constant or
// parameter record whose dimensions or binding read its sibling fields reads
// them as the record's own constants or parameters, in the record's scope.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstRoad.hpp"

namespace {

struct Row {
  const char* name;
  const char* model;  // appended to the package; its last class is the model
  bool ok;
  std::vector<std::string> messages;
  std::vector<std::string> present;  // lines of the flat text
  std::vector<std::string> absent;
};

void check(const std::string& package, const Row& row) {
  SCOPED_TRACE(row.name);
  instroad::resetCompiler();
  const instroad::Outcome o = instroad::flatten(package + row.model);
  EXPECT_EQ(o.ok, row.ok);
  EXPECT_EQ(o.messages, row.messages);
  for (const std::string& line : row.present) EXPECT_NE(o.flat.find(line + "\n"), std::string::npos) << o.flat;
  for (const std::string& line : row.absent) EXPECT_EQ(o.flat.find(line + "\n"), std::string::npos) << o.flat;
}

const char* const withoutValue =
    "package P\n"
    "  constant Real nc;\n"
    "  constant Real arr[2] = {nc, 1};\n"
    "  constant Real m2[2, 2] = {{1, nc}, {2, 3}};\n"
    "  record R Real x = 1; Real y = nc; end R;\n"
    "  constant R r;\n"
    "end P;\n";

const std::string noNc = "Error: No constant value for variable nc in scope P.";

const Row withoutValueRows[] = {
    {"element of the binding that reads the constant", "model T Real z = P.arr[1]; end T;\n", false, {noNc}, {}, {}},
    {"element of the binding that does not read it", "model T Real z = P.arr[2]; end T;\n", false, {noNc}, {}, {}},
    {"element in an equation", "model T Real z; equation z = P.arr[2]; end T;\n", false, {noNc}, {}, {}},
    {"element as a parameter's binding", "model T parameter Real p = P.arr[2]; end T;\n", false, {noNc}, {}, {}},
    {"element of a matrix", "model T Real z = P.m2[2, 1]; end T;\n", false, {noNc}, {}, {}},
    {"element sizing an array", "model T Real a[integer(P.arr[2])]; end T;\n", false, {noNc}, {}, {}},
    {"element read by the model's function",
     "model T\n"
     "  function g input Real u; output Real w; algorithm w := u * P.arr[2]; end g;\n"
     "  Real z = g(time);\n"
     "end T;\n",
     false,
     {noNc},
     {},
     {}},
    // The field read has a value, but the package's own record constant
    // reads nc, which no modifier gives a value: that report fails the run.
    {"field whose own binding has a value, sibling reading nc", "model T Real z = P.r.x; end T;\n", false,
     {"Error: No constant value for variable nc in scope P.R."}, {}, {}},
};

TEST(InstPackageConstantParts, PartsOfBindingWithoutValueFailTheModel) {
  for (const Row& row : withoutValueRows) check(withoutValue, row);
}

const char* const records =
    "package P\n"
    "  constant Integer m = 4;\n"
    "  record R Integer n = 2; Real a[n] = fill(1, n); end R;\n"
    "  constant R rc;\n"
    "  constant R rc3(n = 3);\n"
    "  record S R r; Integer k = 1; end S;\n"
    "  constant S s;\n"
    "  record Q Integer n = m; Real a[n] = fill(2, n); end Q;\n"
    "  constant Q q;\n"
    "end P;\n";

const Row recordRows[] = {
    {"package record constant", "model T Real y[size(P.rc.a, 1)]; equation y = P.rc.a; end T;\n", true, {},
     {"Real y[2];", "  y[1] = 1.0;", "  y[2] = 1.0;"}, {"Real y[3];"}},
    {"modifier of the constant", "model T Real y[size(P.rc3.a, 1)]; equation y = P.rc3.a; end T;\n", true, {},
     {"Real y[3];", "  y[3] = 1.0;"}, {"Real y[4];"}},
    {"record nested in a record constant", "model T Real y[size(P.s.r.a, 1)]; equation y = P.s.r.a; end T;\n", true,
     {}, {"Real y[2];", "  y[2] = 1.0;"}, {"Real y[3];"}},
    {"sibling bound to a package constant", "model T Real y[size(P.q.a, 1)]; equation y = P.q.a; end T;\n", true, {},
     {"Real y[4];", "  y[4] = 2.0;"}, {"Real y[5];"}},
    {"one element of the field", "model T Real z = P.rc.a[2]; end T;\n", true, {}, {"Real z = 1.0;"}, {}},
    {"reader declaring the sibling's name",
     "model T constant Integer n = 5; Real y[size(P.rc.a, 1)]; equation y = P.rc.a; end T;\n", true, {},
     {"Real y[2];"}, {"Real y[3];"}},
    {"model's own record constant with a modifier", "model T constant P.R c(n = 4); Real y[size(c.a, 1)]; end T;\n",
     true, {}, {"Real y[4];"}, {"Real y[5];"}},
    {"model's own record parameter", "model T parameter P.R c; Real y[size(c.a, 1)]; end T;\n", true, {},
     {"Real y[2];"}, {"Real y[3];"}},
    {"record variable: its fields are variables", "model T P.R v; end T;\n", false,
     {"Error: Dimensions must be parameter or constant expression (in n)."}, {}, {}},
};

TEST(InstPackageConstantParts, RecordFieldsSizedBySiblings) {
  for (const Row& row : recordRows) check(records, row);
}

// The constants of a plain package read one by one share one scope of the
// package, which each reference adds its constant to. Each reference reads
// as it reads in an instance of the package for it alone, as under
// +d=insttr, where nothing is shared: the same flat text and messages.
struct SharedRow {
  const char* name;
  const char* source;  // its last class is the model
  bool ok;
  std::vector<std::string> present;  // lines of the flat text
};

const SharedRow sharedRows[] = {
    {"constants read in another order than declared, each reading the one before",
     "package P\n  constant Real a = 1;\n  constant Real b = a + 1;\n  constant Real c = b * 3;\nend P;\n"
     "model T Real x = P.c; Real y = P.a; Real z = P.b; Real w = P.c; end T;\n",
     true, {"Real x = 6.0;", "Real y = 1.0;", "Real z = 2.0;", "Real w = 6.0;"}},
    {"a constant reading another through the package's own name",
     "package P\n  constant Real a = 1;\n  constant Real b = P.a * 4;\nend P;\n"
     "model T Real y = P.a; Real x = P.b; end T;\n",
     true, {"Real y = 1.0;", "Real x = 4.0;"}},
    {"packages and a nested package with constants of one name",
     "package P\n  constant Real a = 1;\nend P;\n"
     "package Q\n  constant Real a = 5;\n  constant Real b = P.a + a;\n"
     "  package Inner\n    constant Real a = 7;\n  end Inner;\nend Q;\n"
     "model T Real x = P.a; Real y = Q.a; Real z = Q.b; Real w = Q.Inner.a; Real u = P.a; end T;\n",
     true, {"Real x = 1.0;", "Real y = 5.0;", "Real z = 6.0;", "Real w = 7.0;", "Real u = 1.0;"}},
    {"a failing constant between readable ones",
     "package P\n  constant Real a = 1;\n  constant Real bad = undefinedName;\n  constant Real c = a * 3;\nend P;\n"
     "model T Real x = P.a; Real y = P.c; Real z = P.bad; end T;\n",
     false, {}},
    // Its own instance holds n, which its dimension reads.
    {"a dimension reading a constant read before",
     "package P\n  constant Integer n = 2;\n  constant Real v[n] = {1, 2};\nend P;\n"
     "model T Real x = P.n; Real y = P.v[2]; end T;\n",
     true, {"Real x = 2.0;", "Real y = 2.0;"}},
    {"a type of the package reading a constant read before",
     "package P\n  type L = Real(start = s0);\n  constant Real s0 = 2;\n  constant Real a = 1;\n  constant L d = 3;\nend P;\n"
     "model T Real x = P.a; Real y = P.s0; Real z = P.d; end T;\n",
     false, {}},
};

TEST(InstPackageConstantParts, ConstantsReadOneByOneReadAsInTheirOwnInstances) {
  for (const SharedRow& row : sharedRows) {
    SCOPED_TRACE(row.name);
    const auto [shared, alone] = instroad::flattenSharedAndAlone(row.source);
    EXPECT_EQ(shared.ok, row.ok);
    EXPECT_EQ(shared.ok, alone.ok);
    EXPECT_EQ(shared.flat, alone.flat);
    EXPECT_EQ(shared.messages, alone.messages);
    for (const std::string& line : row.present)
      EXPECT_NE(shared.flat.find(line + "\n"), std::string::npos) << shared.flat;
  }
}

}  // namespace
