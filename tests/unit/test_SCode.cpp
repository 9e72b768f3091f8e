// Tests of the simplified class representation: its values, accessors,
// printers and equality.
#include <gtest/gtest.h>

#include "frontend/SCode.hpp"

using namespace SCode;

namespace {

Absyn::Path ident(const std::string& n) { return Absyn::IDENT{n}; }

}  // namespace

TEST(SCodeData, NomodAndEmptyModAreDifferentValues) {
  Mod nomod = NOMOD{};
  Mod empty = MOD{false, Absyn::Each::NON_EACH, {}, std::nullopt};
  EXPECT_FALSE(nomod == empty);
  EXPECT_TRUE(nomod == Mod(NOMOD{}));
}

TEST(SCodeData, ClassFieldsAndConstructorOrder) {
  Class c = CLASS{"C", true, false, CONNECTOR{true},
                  PARTS{{}, {}, {}, {}, {}, std::nullopt, {}, std::nullopt}};
  EXPECT_EQ(c->name, "C");
  EXPECT_EQ(c->restriction.ctor(), 4u);
  EXPECT_TRUE(c->restriction.as<CONNECTOR>().isExpandable);
  Restriction meta = METARECORD{ident("U"), 2};
  EXPECT_EQ(meta.ctor(), 16u);
}
