// The template translation: names, types, bound paths, statements, calls,
// matches, maps and the driver, on parsed and hand-built packages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "template/TplAbsyn.hpp"
#include "template/TplCodegen.hpp"
#include "template/TplParser.hpp"

using namespace TplAbsyn;

namespace {

PathIdent P(const std::string& a) { return IDENT{a}; }
PathIdent P(const std::string& a, const PathIdent& rest) { return PATH_IDENT{a, rest}; }
TypeSignature named(PathIdent p) { return NAMED_TYPE{std::move(p)}; }
KXExp id(const std::string& n) { return KX_IDENT{IDENT{n}}; }

TemplatePackage parse(const std::string& text) {
  TplParser::Chars chars = text;
  TplParser::LineInfo li = TplParser::makeStartLineInfo(chars, "t.tpl");
  TemplatePackage pkg;
  EXPECT_TRUE(TplParser::templPackage(chars, li, pkg)) << text;
  return pkg;
}
// The translated package as the emitter writes it.
std::string translate(const std::string& text) {
  return Tpl::textString(TplCodegen::kxPackage(Tpl::emptyTxt(), transformAST(parse(text))));
}
const KX_FUN& fun(const KXPackage& p, const std::string& name) {
  for (const KXDeclaration& d : p.kxDeclarations)
    if (const auto* f = d.is<KX_FUN>(); f && f->name == name) return *f;
  ADD_FAILURE() << "no function " << name;
  static KX_FUN none{};
  return none;
}
bool hasFun(const KXPackage& p, const std::string& name) {
  for (const KXDeclaration& d : p.kxDeclarations)
    if (const auto* f = d.is<KX_FUN>(); f && f->name == name) return true;
  return false;
}

// Runs with the failtrace flag and gives the error buffer's text.
struct Failtrace {
  Failtrace() {
    ZubOptions::resetState();
    ZubOptions::parseArgs({"+d=failtrace"});
    PrintBuffer::clearError();
  }
  ~Failtrace() {
    PrintBuffer::clearError();
    ZubOptions::resetState();
  }
  std::string text() const { return PrintBuffer::errorContents(); }
};
size_t count(const std::string& text, const std::string& sub) {
  size_t n = 0;
  for (size_t p = text.find(sub); p != std::string::npos; p = text.find(sub, p + 1)) ++n;
  return n;
}

const char* kTypeView =
    "spackage Q\n"
    "package P\n"
    "  type Ident = String;\n"
    "  type Names = list<Ident>;\n"
    "  uniontype U\n"
    "    record R\n"
    "      Integer x;\n"
    "      String y;\n"
    "    end R;\n"
    "    record E end E;\n"
    "  end U;\n"
    "  function f\n"
    "    input Integer a;\n"
    "    output Integer b;\n"
    "  end f;\n"
    "end P;\n";

TEST(TplTranslate, Encoding) {
  struct Case {
    std::string in, out;
  } cases[] = {{"name", "i_name"}, {"_", "i_0__"}, {"", "i_"}, {"a__b", "i_a____b"}, {"a_b", "i_a__b"},
               {"_tmp", "i_0__tmp"}};
  for (const Case& c : cases) EXPECT_EQ(encodeIdent(c.in), c.out) << c.in;
  EXPECT_EQ(encodePath(P("a_x", P("b"))), "_a__x_b");
  auto [s, p] = encodePathIdent(P("x", P("y")));
  EXPECT_EQ(s, "i_x_y");
  EXPECT_EQ(p, P("i_x", P("y")));
  EXPECT_EQ(encodePathIdent(P("x")).second, P("i_x"));
}

TEST(TplTranslate, ToString) {
  EXPECT_EQ(kxExpToString(KX_LITERAL{"3"}, INTEGER_TYPE{}), KXExp(KX_STRING{"3"}));
  EXPECT_EQ(kxExpToString(KX_STR_TOKEN{Tpl::ST_NEW_LINE{}}, STRING_TOKEN_TYPE{}), KXExp(KX_STRING{"\n"}));
  EXPECT_EQ(kxExpToString(id("a"), STRING_TYPE{}), id("a"));
  EXPECT_EQ(kxExpString(kxExpToString(id("a"), TEXT_TYPE{})), "Tpl.textString(a)");
  EXPECT_EQ(kxExpString(kxExpToString(id("a"), INTEGER_TYPE{})), "intString(a)");
  EXPECT_EQ(kxExpString(kxExpToString(id("a"), BOOLEAN_TYPE{})), "Tpl.booleanString(a)");
  EXPECT_THROW(kxExpToString(id("a"), LIST_TYPE{STRING_TYPE{}}), Failure);
  Failtrace ft;
  EXPECT_THROW(kxExpToString(id("a"), UNRESOLVED_TYPE{"why"}), Failure);
  EXPECT_NE(ft.text().find("Unresolution reason:\n    why"), std::string::npos);
  EXPECT_NE(ft.text().find("-!!!kxExpToString failed\n"), std::string::npos);
}

TEST(TplTranslate, TypeEquality) {
  const std::vector<TypeView> none;
  const TypeSignature T = named(P("T"));
  EXPECT_TRUE(typesEqual(LIST_TYPE{STRING_TYPE{}}, LIST_TYPE{STRING_TYPE{}}, {}, {}, none).empty());
  EXPECT_THROW(typesEqual(LIST_TYPE{STRING_TYPE{}}, ARRAY_TYPE{STRING_TYPE{}}, {}, {}, none), Failure);
  TypeBindings b = typesEqual(LIST_TYPE{T}, LIST_TYPE{INTEGER_TYPE{}}, {"T"}, {}, none);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].second, TypeSignature(INTEGER_TYPE{}));
  {
    Failtrace ft;
    EXPECT_THROW(typesEqual(T, STRING_TYPE{}, {"T"}, b, none), Failure);
    EXPECT_NE(ft.text().find("Error - unmatched type for type variable 'T'. Firstly inferred 'Integer', next inferred "
                             "'String'(dealiased 'String').\n"),
              std::string::npos);
  }
  EXPECT_EQ(typesEqual(TUPLE_TYPE{{T, T}}, TUPLE_TYPE{{INTEGER_TYPE{}, INTEGER_TYPE{}}}, {"T"}, {}, none).size(), 1u);
  EXPECT_THROW(typesEqual(TUPLE_TYPE{{T, T}}, TUPLE_TYPE{{INTEGER_TYPE{}, REAL_TYPE{}}}, {"T"}, {}, none), Failure);
  EXPECT_NO_THROW(typesEqual(UNRESOLVED_TYPE{"a"}, UNRESOLVED_TYPE{"b"}, {}, {}, none));
  EXPECT_EQ(specializeType(OPTION_TYPE{T}, {"T"}, {{"T", TEXT_TYPE{}}}), TypeSignature(OPTION_TYPE{TEXT_TYPE{}}));
  EXPECT_EQ(specializeType(OPTION_TYPE{T}, {"T"}, {}), TypeSignature(OPTION_TYPE{T}));
  EXPECT_THROW(specializeType(T, {"T"}, {}), Failure);
  EXPECT_EQ(specializeType(T, {}, {}), T);
}

TEST(TplTranslate, TypeViewsAndAliases) {
  TemplatePackage pkg = parse(std::string(kTypeView) + "end Q;\n");
  std::vector<TypeView> views = fullyQualifyASTDefs(pkg.typeViews);
  EXPECT_EQ(deAliasedType(named(P("P", P("Names"))), views), TypeSignature(LIST_TYPE{named(P("P", P("Ident")))}));
  EXPECT_EQ(deAliasedType(named(P("P", P("Ident"))), views), TypeSignature(STRING_TYPE{}));
  EXPECT_EQ(deAliasedType(named(P("P", P("U"))), views), named(P("P", P("U"))));
  auto [fields, tag] = getFieldsForRecord(named(P("P", P("U"))), P("R"), views);
  EXPECT_EQ(tag, P("P", P("R")));
  EXPECT_EQ(fields.size(), 2u);
  EXPECT_THROW(getFieldsForRecord(named(P("P", P("U"))), P("Q", P("R")), views), Failure);
  EXPECT_EQ(splitPackageAndIdent(P("a", P("b"))).first, std::optional<PathIdent>(P("a")));
  EXPECT_EQ(makePathIdent(P("a", P("b")), "c"), P("a", P("b", P("c"))));
  // A function of the view is called by its full path, one of builtin bare.
  EXPECT_EQ(getFunSignature(P("f"), TemplatePackage{P("Q"), views, {}}).name, P("P", P("f")));
}

TEST(TplTranslate, TypeLookupOrder) {
  auto view = [](const char* pkg, bool isDefault, const char* type) {
    return TYPE_VIEW{P(pkg), isDefault, {{type, ALIAS_DEF{INTEGER_TYPE{}}}}};
  };
  // Without a package only default views count; with one, a later view of
  // the same package is searched when the first lacks the name.
  std::vector<TypeView> views{view("A", false, "T"), view("B", true, "T"), view("C", false, "X"), view("C", false, "Y")};
  EXPECT_EQ(getTypeInfo(std::nullopt, "T", views).first, P("B"));
  EXPECT_EQ(getTypeInfo(P("C"), "Y", views).first, P("C"));
  EXPECT_THROW(getTypeInfo(std::nullopt, "X", views), Failure);
}

TEST(TplTranslate, CyclicAliasEnds) {
  // type X = Y; type Y = X; stops at the repeated name.
  std::vector<TypeView> views{
      TYPE_VIEW{P("P"), true, {{"X", ALIAS_DEF{named(P("P", P("Y")))}}, {"Y", ALIAS_DEF{named(P("P", P("X")))}}}}};
  EXPECT_EQ(deAliasedType(named(P("P", P("X"))), views), named(P("P", P("X"))));
  // A template writing such a value fails its translation.
  TemplatePackage pkg{P("Q"), views, {{"t", TEMPLATE_FUNCTION{{{"v", named(P("X"))}}, "<", ">", BOUND_VALUE{P("v")}}}}};
  EXPECT_THROW(transformAST(pkg), Failure);
}

TEST(TplTranslate, DriverDeclarations) {
  KXPackage empty = transformAST(TemplatePackage{P("E"), {}, {}});
  EXPECT_EQ(empty, (KXPackage{P("E"), {}}));
  KXPackage p = transformAST(parse(
      "spackage Q\npublic package A end A;\nprotected package B end B;\nc = \"x\"\nn = 1\n"
      "t(Text x, Integer n) ::= 'a'\nend Q;\n"));
  ASSERT_EQ(p.kxDeclarations.size(), 5u);
  EXPECT_EQ(p.kxDeclarations[0], KXDeclaration(KX_IMPORT{true, P("A")}));
  EXPECT_EQ(p.kxDeclarations[1], KXDeclaration(KX_IMPORT{false, P("B")}));
  EXPECT_EQ(p.kxDeclarations[2], KXDeclaration(KX_STR_TOKEN_DECL{true, "c_c", Tpl::ST_STRING{"x"}}));
  EXPECT_EQ(p.kxDeclarations[3], KXDeclaration(KX_LITERAL_DECL{true, "c_n", "1", INTEGER_TYPE{}}));
  const KX_FUN& t = fun(p, "t");
  EXPECT_EQ(t.inArgs, (TypedIdents{{"txt", TEXT_TYPE{}}, {"i_x", TEXT_TYPE{}}, {"i_n", INTEGER_TYPE{}}}));
  EXPECT_EQ(t.outArgs, (TypedIdents{{"txt", TEXT_TYPE{}}, {"i_x", TEXT_TYPE{}}}));
  // The text never written is given back as it came.
  ASSERT_EQ(t.statements.size(), 2u);
  EXPECT_EQ(kxExpString(t.statements[1]), "out_i_x = i_x");
}

TEST(TplTranslate, OutPrefixes) {
  std::vector<KXExp> s{tplStatement("writeTok", {KX_STR_TOKEN{Tpl::ST_STRING{"a"}}}, "txt", "txt"),
                       tplStatement("writeTok", {KX_STR_TOKEN{Tpl::ST_STRING{"b"}}}, "txt", "txt")};
  std::vector<KXExp> r = addOutPrefixes(s, {{"txt", TEXT_TYPE{}}});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(kxExpString(r[0]), "out_txt = Tpl.writeTok(txt, Tpl.ST_STRING(\"a\"))");
  EXPECT_EQ(kxExpString(r[1]), "out_txt = Tpl.writeTok(out_txt, Tpl.ST_STRING(\"b\"))");
  EXPECT_EQ(kxExpString(addOutPrefixes({}, {{"txt", TEXT_TYPE{}}})[0]), "out_txt = txt");
}

TEST(TplTranslate, Statements) {
  struct Case {
    const char* body;
    std::vector<std::string> stmts;
  } cases[] = {
      {"''", {"out_txt = txt"}},
      {"'a\n'", {"out_txt = Tpl.writeTok(txt, Tpl.ST_LINE(\"a\\n\"))"}},
      {"<<<n>>>", {"out_txt = Tpl.writeStr(txt, intString(i_n))"}},
      {"<<<s>>>", {"out_txt = Tpl.writeStr(txt, i_s)"}},
      {"<<<42>>>", {"out_txt = Tpl.writeTok(txt, Tpl.ST_STRING(\"42\"))"}},
      {"<<<c>>>", {"out_txt = Tpl.writeTok(txt, c_c)"}},
      {"<<<f(n)>>>", {"ret_0 = P.f(i_n)", "out_txt = Tpl.writeStr(txt, intString(ret_0))"}},
      {"<<<# x = 'a' #><x>>>",
       {"i_x = Tpl.writeTok(emptyTxt, Tpl.ST_STRING(\"a\"))", "out_txt = Tpl.writeText(txt, i_x)"}},
      {"<<<# x = '' #><x>>>", {"i_x = emptyTxt", "out_txt = Tpl.writeText(txt, i_x)"}},
      {"<<<s ; anchor ; indent=2>>>",
       {"out_txt = Tpl.pushBlock(txt, Tpl.BT_INDENT(2))", "out_txt = Tpl.pushBlock(out_txt, Tpl.BT_ANCHOR(0))",
        "out_txt = Tpl.writeStr(out_txt, i_s)", "out_txt = Tpl.popBlock(out_txt)", "out_txt = Tpl.popBlock(out_txt)"}},
  };
  for (const Case& c : cases) {
    KXPackage p = transformAST(parse(std::string(kTypeView) + "c = \"z\"\nt(String s, Integer n) ::= " + c.body +
                                     "\nend Q;\n"));
    const KX_FUN& t = fun(p, "t");
    std::vector<std::string> got;
    for (const KXExp& s : t.statements) got.push_back(kxExpString(s));
    EXPECT_EQ(got, c.stmts) << c.body;
  }
}

TEST(TplTranslate, FailuresAndTraces) {
  const std::string head = std::string(kTypeView) + "t(String s, Text a) ::= ";
  struct Case {
    const char* body;
    const char* trace;
  } cases[] = {
      {"x", " BOUND_VALUE unresolved path 'x', reason = 'Unresolved path 'x'.'.\n"},
      {"<<<# a += a #>>>", "Error - trying to use 'a' Text recursively during self evaluation."},
      {"<<<# s = 'a' #>>>", "\nError - TEXT_CREATE ident = 's' is NOT fresh (type = String)\n"},
      {"<<<s ; separator=','>>>", ""},
  };
  for (const Case& c : cases) {
    const std::string text = head + c.body + "\nend Q;\n";
    {
      Failtrace ft;
      if (c.trace[0] == '\0') {
        // With failtrace superfluous options only warn.
        EXPECT_NO_THROW(transformAST(parse(text))) << c.body;
        EXPECT_NE(ft.text().find("Warning - more options specified than expected for an expression (first option is "
                                 "'separator')."),
                  std::string::npos);
      } else {
        EXPECT_THROW(transformAST(parse(text)), Failure) << c.body;
        EXPECT_NE(ft.text().find(c.trace), std::string::npos) << ft.text();
        EXPECT_NE(ft.text().find("-!!!statementsFromExp failed\n"), std::string::npos);
      }
    }
    if (c.trace[0] == '\0') {
      EXPECT_THROW(transformAST(parse(text)), Failure) << c.body;
    }
  }
  // A sequence whose fourth element fails traces the list failure four times.
  Failtrace ft;
  EXPECT_THROW(transformAST(parse(head + "<<a<s>b<x>>>\nend Q;\n")), Failure);
  EXPECT_EQ(count(ft.text(), "-!!!statementsFromExpList failed\n"), 4u);
}

TEST(TplTranslate, InlineOnlyOwnHelper) {
  // b's body is one call of a, made before b: a stays, b calls it.
  KXPackage p = transformAST(parse("spackage Q\na(String s) ::= <<x<s>>>\nb(String s) ::= a(s)\nend Q;\n"));
  ASSERT_TRUE(hasFun(p, "a"));
  const KX_FUN& b = fun(p, "b");
  ASSERT_EQ(b.statements.size(), 1u);
  EXPECT_EQ(kxExpString(b.statements[0]), "out_txt = a(txt, i_s)");
  // A template whose whole body is a match gets the helper's body.
  KXPackage m = transformAST(parse(std::string(kTypeView) +
                                   "t(U u) ::= match u case R() then 'r' case E() then 'e'\nend Q;\n"));
  for (const KXDeclaration& d : m.kxDeclarations) EXPECT_EQ(d.is<KX_FUN>() ? 1 : 0, d.is<KX_IMPORT>() ? 0 : 1);
  ASSERT_EQ(m.kxDeclarations.size(), 2u);  // the import and t: the helper fun_1 went into t
  const KX_FUN& t = fun(m, "t");
  ASSERT_EQ(t.statements.size(), 1u);
  const auto* match = t.statements[0].is<KX_MATCH>();
  ASSERT_NE(match, nullptr);
  ASSERT_EQ(match->matchCases.size(), 3u);  // R, E and the rest case
  EXPECT_EQ(std::get<0>(match->matchCases[0])[1],
            MatchingExp(RECORD_MATCH{P("P", P("R")), {{"x", REST_MATCH{}}}}));
}

TEST(TplTranslate, FailingNestedCallIsLinear) {
  // f(f(...f(x)...)) 40 deep with x unknown: each level fails once.
  std::string call = "x";
  for (int i = 0; i < 40; ++i) call = "f(" + call + ")";
  const std::string text = "spackage Q\nf(String s) ::= s\nt() ::= <<<" + call + ">>>\nend Q;\n";
  Failtrace ft;
  EXPECT_THROW(transformAST(parse(text)), Failure);
  EXPECT_EQ(count(ft.text(), "-!!!statementsFromArg failed\n"), 40u);
}

TEST(TplTranslate, MapsAndConditions) {
  const std::string out = translate(std::string(kTypeView) +
                                    "t(Names ns, Option<String> o, Boolean b) ::= <<<ns ; separator=\", \"><o><if b "
                                    "then 'y' else 'n'><ns of n : '<i1>'>>>\nend Q;\n");
  // The list is mapped with the iteration, the option matched, the condition
  // made into two cases; an index used turns the iteration on.
  EXPECT_NE(out.find("out_txt := Tpl.pushIter(txt, Tpl.ITER_OPTIONS(0, NONE, SOME(Tpl.ST_STRING(\", \")), 0, 0, "
                     "Tpl.ST_NEW_LINE(), 0, Tpl.ST_NEW_LINE()));"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("protected function lm_1"), std::string::npos) << out;
  EXPECT_NE(out.find("SOME(i_val)"), std::string::npos) << out;
  EXPECT_NE(out.find("           false )"), std::string::npos) << out;
  EXPECT_NE(out.find("i_i1 = Tpl.getIteri_i1(txt);"), std::string::npos) << out;
}


TEST(TplTranslate, PatternHelpers) {
  EXPECT_EQ(makeBindAs("n", BIND_AS_MATCH{"a", BIND_MATCH{"b"}}),
            MatchingExp(BIND_AS_MATCH{"a", BIND_AS_MATCH{"n", BIND_MATCH{"b"}}}));
  EXPECT_EQ(makeBindAs("n", BIND_MATCH{"n"}), MatchingExp(BIND_MATCH{"n"}));
  using FMs = std::vector<std::pair<Ident, MatchingExp>>;
  EXPECT_EQ(updateFieldMatchingsForField("i_a_f", "f", {}), (FMs{{"f", BIND_MATCH{"i_a_f"}}}));
  EXPECT_EQ(updateFieldMatchingsForField("i_a_f", "f", {{"f", STRING_MATCH{"s"}}}),
            (FMs{{"f", BIND_AS_MATCH{"i_a_f", STRING_MATCH{"s"}}}}));
  EXPECT_EQ(updateFieldMatchingsForField("i_a_f", "f", {{"f", BIND_MATCH{"i_a_f"}}}), (FMs{{"f", BIND_MATCH{"i_a_f"}}}));
  EXPECT_TRUE(isAlwaysMatched(TUPLE_MATCH{{}}));
  EXPECT_TRUE(isAlwaysMatched(BIND_AS_MATCH{"a", REST_MATCH{}}));
  EXPECT_FALSE(isAlwaysMatched(RECORD_MATCH{P("R"), {}}));
  EXPECT_EQ(getMatchIdent(id("i_x")), "i_x");
  EXPECT_EQ(getMatchIdent(id("i_")), "it");
  EXPECT_EQ(getMatchIdent(KX_LITERAL{"1"}), "it");
  // Pattern bindings become locals, the newer first.
  auto [locals, p] = localsFromMatchExp(encodeMatchingExp(BIND_AS_MATCH{"x", SOME_MATCH{BIND_MATCH{"y"}}}),
                                        OPTION_TYPE{STRING_TYPE{}}, {}, {});
  EXPECT_EQ(locals.toVector(), (TypedIdents{{"i_y", STRING_TYPE{}}, {"i_x", OPTION_TYPE{STRING_TYPE{}}}}));
  // Locals: emptyTxt never, a second i0 not again, other duplicates again.
  EXPECT_TRUE(addLocalValue("emptyTxt", TEXT_TYPE{}, {}).empty());
  Locals l = addLocalValue("i0", INTEGER_TYPE{}, {});
  EXPECT_EQ(addLocalValue("i0", INTEGER_TYPE{}, l).size(), 1u);
  EXPECT_EQ(addLocalValue("a", INTEGER_TYPE{}, addLocalValue("a", STRING_TYPE{}, {})).size(), 2u);
}

TEST(TplTranslate, ConditionCases) {
  const TemplateExp t = TOKEN_TEXT{Tpl::ST_STRING{"t"}};
  const TemplateExp nothing = ARG_LIST{{}};
  struct Case {
    TypeSignature type;
    MatchingExp falsePattern;
  } cases[] = {{LIST_TYPE{STRING_TYPE{}}, LIST_MATCH{{}}},
               {OPTION_TYPE{STRING_TYPE{}}, NONE_MATCH{}},
               {STRING_TYPE{}, STRING_MATCH{""}},
               {INTEGER_TYPE{}, LITERAL_MATCH{"0", INTEGER_TYPE{}}},
               {REAL_TYPE{}, LITERAL_MATCH{"0.0", REAL_TYPE{}}},
               {BOOLEAN_TYPE{}, LITERAL_MATCH{"false", BOOLEAN_TYPE{}}}};
  for (const Case& c : cases) {
    EXPECT_EQ(elabCasesFromCondition(c.type, false, std::nullopt, t, std::nullopt),
              (std::vector<MatchCase>{{c.falsePattern, nothing}, {REST_MATCH{}, t}}));
    EXPECT_EQ(elabCasesFromCondition(c.type, true, std::nullopt, t, std::nullopt),
              (std::vector<MatchCase>{{c.falsePattern, t}, {REST_MATCH{}, nothing}}));
  }
  EXPECT_THROW(elabCasesFromCondition(TUPLE_TYPE{{}}, false, std::nullopt, t, std::nullopt), Failure);
  EXPECT_EQ(elabCasesFromCondition(TUPLE_TYPE{{}}, true, MatchingExp(REST_MATCH{}), t, std::nullopt),
            (std::vector<MatchCase>{{REST_MATCH{}, nothing}, {REST_MATCH{}, t}}));
}

TEST(TplTranslate, ExtraArgumentsOfMatchHelpers) {
  // A match in a template body takes the template's other arguments in
  // their order; a Text assigned in a case is given back.
  KXPackage p = transformAST(parse(std::string(kTypeView) +
                                   "t(U u, String a, Text b) ::= match u case R() then <<<b><a>>> case E() then "
                                   "<<<# b += 'x' #>>>\nend Q;\n"));
  const KX_FUN& t = fun(p, "t");
  EXPECT_EQ(t.inArgs, (TypedIdents{{"txt", TEXT_TYPE{}}, {"i_u", named(P("P", P("U")))}, {"i_a", STRING_TYPE{}},
                                   {"i_b", TEXT_TYPE{}}}));
  ASSERT_EQ(t.statements.size(), 1u);
  ASSERT_NE(t.statements[0].is<KX_MATCH>(), nullptr);
  EXPECT_EQ(t.outArgs, (TypedIdents{{"txt", TEXT_TYPE{}}, {"i_b", TEXT_TYPE{}}}));
}

}  // namespace
