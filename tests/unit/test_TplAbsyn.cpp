// The template syntax tree and output tree: structural equality, record
// orders, and the module's constants and option tables.
#include "template/TplAbsyn.hpp"

#include <gtest/gtest.h>

using namespace TplAbsyn;

namespace {
// Gives a pointer to the expression inside the table itself, so it is valid only as long as the
// table is. A name that is not there gives nullptr.
const KXExp* lookup(const std::vector<OptionValue>& table, const std::string& name) {
  for (const OptionValue& o : table)
    if (o.first == name) return &o.second.first;
  return nullptr;
}
}  // namespace

TEST(TplAbsyn, PathsAndEquality) {
  PathIdent a = IDENT{"a"};
  PathIdent ab = PATH_IDENT{"a", IDENT{"b"}};
  // ctor() tells which alternative is held: 0 for a plain name and 1 for a name followed by a
  // further path.
  EXPECT_EQ(a.ctor(), 0u);
  EXPECT_EQ(ab.ctor(), 1u);
  EXPECT_EQ(ab, PathIdent(PATH_IDENT{"a", IDENT{"b"}}));
  EXPECT_FALSE(ab == PathIdent(PATH_IDENT{"a", IDENT{"c"}}));

  KX_FUN f{false, "f", {imlicitTxtArg()}, {imlicitTxtArg()}, {}, {}, std::nullopt};
  KX_FUN g = f;
  // g differs from f only in mapOrigin, so the comparison below fails if equality leaves that
  // field out.
  g.mapOrigin = std::make_pair(TypeSignature(STRING_TYPE{}),
                               MAP_CONTEXT{imlicitTxtMExp(), BOUND_VALUE{IDENT{"it"}}, {}, {}, false});
  EXPECT_FALSE(KXDeclaration(f) == KXDeclaration(g));
  EXPECT_EQ(KXDeclaration(f), KXDeclaration(KX_FUN(f)));
}

TEST(TplAbsyn, Constants) {
  EXPECT_EQ(std::string(imlicitTxt), "txt");
  EXPECT_EQ(imlicitTxtArg(), std::make_pair(Ident("txt"), TypeSignature(TEXT_TYPE{})));
  EXPECT_EQ(imlicitTxtMExp(), MatchingExp(BIND_MATCH{"txt"}));
  EXPECT_EQ(std::string(outPrefix), "out_");
  EXPECT_EQ(std::string(emptyTxt), "emptyTxt");

  const std::vector<OptionValue>& iter = nonSpecifiedIterOptions();
  const std::vector<OptionValue>& esc = defaultEscOptions();
  ASSERT_EQ(iter.size(), 8u);
  ASSERT_EQ(esc.size(), 12u);
  const char* iterOrder[] = {"indexOffset", "empty", "separator", "align", "alignOffset", "alignSeparator", "wrap",
                             "wrapSeparator"};
  // Both tables must start with the same eight names in this order, since the checks further down
  // pick entries by position.
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(iter[i].first, iterOrder[i]);
    EXPECT_EQ(esc[i].first, iterOrder[i]);
  }
  EXPECT_EQ(*lookup(esc, "align"), KXExp(KX_LITERAL{"10"}));
  EXPECT_EQ(*lookup(iter, "align"), KXExp(KX_LITERAL{"0"}));
  EXPECT_EQ(*lookup(esc, "wrap"), KXExp(KX_LITERAL{"100"}));
  EXPECT_EQ(*lookup(iter, "wrap"), KXExp(KX_LITERAL{"0"}));
  EXPECT_EQ(*lookup(iter, "empty"), KXExp(KX_LITERAL{"NONE"}));
  EXPECT_EQ(*lookup(esc, "empty"), KXExp(KX_FN_CALL{IDENT{"SOME"}, {KXExp(KX_STR_TOKEN{Tpl::ST_STRING{""}})}}));
  // Position 7 is wrapSeparator, a plain string token. Position 1 is empty, whose type is an
  // option because the token may be absent.
  EXPECT_EQ(esc[7].second.second, TypeSignature(STRING_TOKEN_TYPE{}));
  EXPECT_EQ(iter[1].second.second, TypeSignature(OPTION_TYPE{STRING_TOKEN_TYPE{}}));
  // These four names exist only in the escape table and account for its size: 8 + 4 = 12.
  for (const char* name : {"indent", "absIndent", "relIndent", "anchor"}) {
    EXPECT_NE(lookup(esc, name), nullptr);
    EXPECT_EQ(lookup(iter, name), nullptr);
  }
}
