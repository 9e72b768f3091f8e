// The built-in operator handler tables: which name leads to which typing
// function, with and without the Tarsk grammar.
#include <gtest/gtest.h>

#include "frontend/Static.hpp"
#include "base/ZubOptions.hpp"

namespace {

// The tests look operator names up in the built-in handler tables and compare the function that
// comes back with the expected one. Two local tables hold the expectations: names that must
// resolve under the default options, and names that must resolve only after the Tarsk grammar is
// selected. That selection is global option state, so the fixture resets it before and after each
// test; otherwise the result of a lookup would depend on which test ran earlier. Names outside the
// tables must make the lookup fail.
class StaticHandlers : public ::testing::Test {
 protected:
  void SetUp() override { ZubOptions::resetState(); }
  void TearDown() override { ZubOptions::resetState(); }
};

struct Entry {
  // The lookup key, matched with its exact case: "integer" and "Integer" stand for two different
  // handlers.
  const char* name;
  Static::BuiltinHandler handler;
};

const Entry always[] = {
    {"abs", Static::elabBuiltinAbs},         {"array", Static::elabBuiltinArray},
    {"cat", Static::elabBuiltinCat},         {"ceil", Static::elabBuiltinCeil},
    {"change", Static::elabBuiltinChange},   {"cross", Static::elabBuiltinCross},
    {"delay", Static::elabBuiltinDelay},     {"der", Static::elabBuiltinDer},
    {"diagonal", Static::elabBuiltinDiagonal}, {"differentiate", Static::elabBuiltinDifferentiate},
    {"div", Static::elabBuiltinDiv},         {"edge", Static::elabBuiltinEdge},
    {"fill", Static::elabBuiltinFill},       {"floor", Static::elabBuiltinFloor},
    {"identity", Static::elabBuiltinIdentity}, {"initial", Static::elabBuiltinInitial},
    {"integer", Static::elabBuiltinInteger}, {"Integer", Static::elabBuiltinIntegerEnum},
    {"linspace", Static::elabBuiltinLinspace}, {"matrix", Static::elabBuiltinMatrix},
    {"max", Static::elabBuiltinMax},
    {"min", Static::elabBuiltinMin},         {"mod", Static::elabBuiltinMod},
    {"ndims", Static::elabBuiltinNDims},     {"noEvent", Static::elabBuiltinNoevent},
    {"ones", Static::elabBuiltinOnes},       {"pre", Static::elabBuiltinPre},
    {"product", Static::elabBuiltinProduct}, {"rem", Static::elabBuiltinRem},
    {"rooted", Static::elabBuiltinRooted},   {"sample", Static::elabBuiltinSample},
    {"scalar", Static::elabBuiltinScalar},   {"sign", Static::elabBuiltinSign},
    {"simplify", Static::elabBuiltinSimplify}, {"size", Static::elabBuiltinSize},
    {"skew", Static::elabBuiltinSkew},       {"smooth", Static::elabBuiltinSmooth},
    {"sqrt", Static::elabBuiltinSqrt},       {"String", Static::elabBuiltinString},
    {"sum", Static::elabBuiltinSum},         {"terminal", Static::elabBuiltinTerminal},
    {"transpose", Static::elabBuiltinTranspose}, {"vector", Static::elabBuiltinVector},
    {"zeros", Static::elabBuiltinZeros},
};
const Entry tarskOnly[] = {
    {"clock", Static::elabBuiltinClock},
    {"if_exp", Static::elabBuiltinIfExp},
    {"qvx_get_field", Static::elabBuiltinQVXGetField},
    {"qvx_uniontype_metarecord_typedef_equal", Static::elabBuiltinQVX_Uniontype_MetaRecord_Typedefs_Equal},
};

// Drops the handler and reports only whether the lookup went through, so an unknown name shows up
// as a failed call, not as a special return value.
bool known(const std::string& name) {
  return succeeds([&] { Static::elabBuiltinHandler(name); });
}

TEST_F(StaticHandlers, NamesAndHandlers) {
  // 44 names plus 4 Tarsk names; an entry added to or dropped from either table has to change this
  // number too.
  EXPECT_EQ(std::size(always) + std::size(tarskOnly), 48u);
  for (const Entry& e : always) EXPECT_EQ(Static::elabBuiltinHandler(e.name), e.handler) << e.name;
  for (const Entry& e : tarskOnly) EXPECT_FALSE(known(e.name)) << e.name;
  // "Der", "SUM" and "string" differ from table names only in case, and "cardinality" resolves
  // through the generic table instead.
  for (const char* name : {"Der", "SUM", "string", "cardinality", "sin", ""}) EXPECT_FALSE(known(name)) << name;

  // Must come after the negative checks above, since from here on the grammar stays switched on
  // until TearDown.
  ZubOptions::parseArgs({"+g=Tarsk"});
  for (const Entry& e : tarskOnly) EXPECT_EQ(Static::elabBuiltinHandler(e.name), e.handler) << e.name;
  // Selecting the grammar adds names and leaves the ordinary ones resolvable.
  EXPECT_EQ(Static::elabBuiltinHandler("der"), Static::elabBuiltinDer);
}

// The generic lookup is separate from the ordinary one: names such as "der" and "size", which
// resolve there, fail here.
TEST_F(StaticHandlers, GenericTableHoldsOnlyCardinality) {
  EXPECT_EQ(Static::elabBuiltinHandlerGeneric("cardinality"), Static::elabBuiltinCardinality);
  for (const char* name : {"der", "Cardinality", "size"})
    EXPECT_FALSE(succeeds([&] { Static::elabBuiltinHandlerGeneric(name); })) << name;
}

}  // namespace
