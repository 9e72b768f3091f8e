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

}  // namespace
