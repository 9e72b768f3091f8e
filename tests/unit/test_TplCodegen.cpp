// The Tarsk emitter and the template package printer on hand-built trees.
#include "template/TplCodegen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TplAbsyn;
using namespace TplCodegen;
using Tpl::textString;
// The shared empty text that the renderings in these tests start from. It is handed out by const
// reference, so a test cannot write into it; pushBlock, writeTok and the printers return the grown
// text, and a test has to carry that result on to the next call.
const Tpl::Text& empty() { return Tpl::emptyTxt(); }
using Tpl::textString;

namespace {

PathIdent P(const std::string& a) { return IDENT{a}; }
// Paths are built from the right, because the rest must exist before its head: P("a", P("b",
// P("c"))) is a.b.c, and the one-argument form makes the IDENT that ends the chain.
PathIdent P(const std::string& a, const PathIdent& rest) { return PATH_IDENT{a, rest}; }
TypeSignature named(PathIdent p) { return NAMED_TYPE{std::move(p)}; }
KXExp id(const std::string& n) { return KX_IDENT{IDENT{n}}; }
KXExp tplCall(const std::string& f, std::vector<KXExp> args) {
  return KX_FN_CALL{PATH_IDENT{"Tpl", IDENT{f}}, std::move(args)};
}
// The node holds no operator. kxExp takes it as an argument, so one and the same tree prints with
// "=" or with ":=".
KXExp assign(std::vector<Ident> lhs, KXExp rhs) { return KX_ASSIGN{std::move(lhs), std::move(rhs)}; }

std::string sig(const TypeSignature& t) { return textString(typeSig(empty(), t)); }
// The default operator is the one used inside the cases of a match function; the statements of a
// plain function print with ":=".
std::string exp(const KXExp& e, const std::string& op = "=") { return textString(kxExp(empty(), e, op)); }
std::string mexp(const MatchingExp& m) { return textString(kxMatchingExp(empty(), m)); }
std::string tok(const Tpl::StringToken& t) { return textString(kxStringTokenConstant(empty(), t)); }
std::string pkg(const KXPackage& p) { return textString(kxPackage(empty(), p)); }

TEST(TplCodegen, TypeSignatures) {
  // The first row nests list, tuple, named path and option, so it also checks that each inner
  // signature is written in place. An unresolved type still prints, as a marker that keeps its
  // text, and does not fail.
  struct Case {
    TypeSignature type;
    std::string text;
  } cases[] = {
      {LIST_TYPE{TUPLE_TYPE{{named(P("Hej", P("Name"))), LIST_TYPE{STRING_TYPE{}}, OPTION_TYPE{INTEGER_TYPE{}}}}},
       "list<tuple<Hej.Name, list<String>, Option<Integer>>>"},
      {ARRAY_TYPE{STRING_TYPE{}}, "String[:]"},
      {TUPLE_TYPE{{}}, "tuple<>"},
      {UNRESOLVED_TYPE{"no such type"}, "#type? no such type ?#"},
      {TEXT_TYPE{}, "Tpl.Text"},
      {STRING_TOKEN_TYPE{}, "Tpl.StringToken"},
      {REAL_TYPE{}, "Real"},
      {BOOLEAN_TYPE{}, "Boolean"},
  };
  for (const Case& c : cases) EXPECT_EQ(sig(c.type), c.text);
}

TEST(TplCodegen, TypedIdentsAndPaths) {
  TypedIdents ids{{"Hej", TEXT_TYPE{}}, {"Name", named(P("Pa", P("Li")))}};
  // The name prefix is joined to the name as it stands: "in" and "Hej" give inHej. A separator
  // such as an underscore therefore has to be part of the prefix.
  EXPECT_EQ(textString(typedIdentsEx(empty(), ids, "input", "in")), "input Tpl.Text inHej;\ninput Pa.Li inName;");
  EXPECT_EQ(textString(typedIdents(empty(), ids)), "Tpl.Text Hej;\nPa.Li Name;");
  EXPECT_EQ(textString(pathIdent(empty(), P("a", P("b", P("c"))))), "a.b.c");
  EXPECT_EQ(textString(kxPublic(empty(), false)), "protected");
}

TEST(TplCodegen, StringTokensAndEscapes) {
  EXPECT_EQ(tok(Tpl::ST_NEW_LINE{}), "Tpl.ST_NEW_LINE()");
  EXPECT_EQ(tok(Tpl::ST_STRING{""}), "Tpl.ST_STRING(\"\")");
  // Both kinds of quote, the backslash, the tab and the line feed become two-character escapes,
  // while the carriage return between f and g passes through unchanged.
  EXPECT_EQ(tok(Tpl::ST_STRING{"a'b\"c\\d\te\nf\rg"}), "Tpl.ST_STRING(\"a\\'b\\\"c\\\\d\\te\\nf\rg\")");
  EXPECT_EQ(tok(Tpl::ST_LINE{"x\n"}), "Tpl.ST_LINE(\"x\\n\")");
  // The list is anchored where it begins: strings four columns right of it,
  // the closing brace under it.
  Tpl::Text t = Tpl::writeTok(empty(), Tpl::ST_STRING{"ab = "});
  // The text before the list is five columns wide, so the closing brace stands behind 5 spaces and
  // the strings behind 5 + 4 = 9.
  t = kxStringTokenConstant(t, Tpl::ST_STRING_LIST{{"a\n", "b"}, false});
  EXPECT_EQ(textString(t), "ab = Tpl.ST_STRING_LIST({\n         \"a\\n\",\n         \"b\"\n     }, false)");
  // An empty list still breaks the line between its braces, and no element line is written.
  EXPECT_EQ(tok(Tpl::ST_STRING_LIST{{}, true}), "Tpl.ST_STRING_LIST({\n}, true)");
  // With the last argument false the line break stays a real one; compare the ST_STRING rows
  // above, where it is written as backslash and n.
  EXPECT_EQ(textString(kxEscapeStringConst(empty(), "a\nb", false)), "a\nb");
}

TEST(TplCodegen, Expressions) {
  // The number of targets decides the left side: two or none are put in parentheses, as in "(a,
  // b)" and "()", and a single one is written bare, as the package tests below show.
  EXPECT_EQ(exp(assign({"a", "b"}, KX_FN_CALL{P("f"), {id("x")}})), "(a, b) = f(x)");
  EXPECT_EQ(exp(assign({"a", "b"}, KX_FN_CALL{P("f"), {id("x")}}), ":="), "(a, b) := f(x)");
  EXPECT_EQ(exp(assign({}, id("x"))), "() = x");
  EXPECT_EQ(exp(tplCall("writeStr", {id("txt"), id("v_hej")})), "Tpl.writeStr(txt, v_hej)");
  EXPECT_EQ(exp(KX_LITERAL{"3.0"}), "3.0");
  // An expression printer given a match writes nothing. A match gets its text only as the sole
  // statement of a function body, which MatchFunction checks.
  EXPECT_EQ(exp(KX_MATCH{{}}), "");
  // A plain string keeps its line breaks, continued at column 0.
  Tpl::Text t = Tpl::pushBlock(empty(), Tpl::BT_INDENT{4});
  t = Tpl::writeTok(t, Tpl::ST_STRING{"f("});
  t = kxExp(t, KX_STRING{"a\nb'"}, "=");
  t = Tpl::writeTok(t, Tpl::ST_STRING{")"});
  t = Tpl::popBlock(t);
  EXPECT_EQ(textString(t), "    f(\"a\nb\\'\")");
  // In contrast to KX_STRING above, a string inside a token constant has its line break escaped,
  // so it stays on one line whatever the indentation is.
  EXPECT_EQ(exp(KX_STR_TOKEN{Tpl::ST_STRING{"a\nb"}}), "Tpl.ST_STRING(\"a\\nb\")");
}

TEST(TplCodegen, Patterns) {
  // A SOME around a named pattern shows doubled parentheses, because the "as" pattern brings its
  // own pair. A literal prints its value without its type, and a string pattern escapes its line
  // break, unlike a KX_STRING expression.
  struct Case {
    MatchingExp m;
    std::string text;
  } cases[] = {
      {RECORD_MATCH{P("TplAbsyn", P("IDENT")), {{"ident", BIND_MATCH{"i_ident"}}}}, "TplAbsyn.IDENT(ident = i_ident)"},
      {RECORD_MATCH{P("TplAbsyn", P("PATH_IDENT")), {{"ident", BIND_MATCH{"i_ident"}}, {"path", BIND_MATCH{"i_path"}}}},
       "TplAbsyn.PATH_IDENT(ident = i_ident, path = i_path)"},
      {LIST_CONS_MATCH{TUPLE_MATCH{{BIND_MATCH{"i_id"}, BIND_MATCH{"i_pid"}}}, BIND_MATCH{"rest"}},
       "(i_id, i_pid) :: rest"},
      {LIST_CONS_MATCH{REST_MATCH{}, BIND_MATCH{"rest"}}, "_ :: rest"},
      {LIST_MATCH{{}}, "{}"},
      {SOME_MATCH{BIND_AS_MATCH{"v_hej", STRING_MATCH{"Hej"}}}, "SOME((v_hej as \"Hej\"))"},
      {NONE_MATCH{}, "NONE"},
      {LITERAL_MATCH{"12", INTEGER_TYPE{}}, "12"},
      {STRING_MATCH{"a\n"}, "\"a\\n\""},
  };
  for (const Case& c : cases) EXPECT_EQ(mexp(c.m), c.text);
}

TEST(TplCodegen, PackageWithPlainFunction) {
  // The Jokes example: imports, a string-list constant, a literal and a
  // plain function with locals.
  KX_FUN f{true,
           "MuchFun",
           {{"txt", TEXT_TYPE{}}, {"laughLevel", INTEGER_TYPE{}}, {"jokes", LIST_TYPE{STRING_TYPE{}}}},
           {{"txt", TEXT_TYPE{}}},
           {{"txt", TEXT_TYPE{}}, {"laughLevel", INTEGER_TYPE{}}, {"jokes", LIST_TYPE{STRING_TYPE{}}}},
           {assign({"out_txt"}, tplCall("writeStr", {id("txt"), KX_STRING{"Hello"}})),
            assign({"out_txt"}, tplCall("writeTok", {id("out_txt"), KX_STR_TOKEN{Tpl::ST_LINE{"Hello is cosmic!\n"}}}))},
           std::nullopt};
  KXPackage p{P("Jokes"),
              {KX_IMPORT{true, P("Pa", P("Li", P("Ko")))},
               KX_STR_TOKEN_DECL{true, "strTokConst", Tpl::ST_STRING_LIST{{"Life", "is", "good\n"}, true}},
               KX_LITERAL_DECL{false, "c_literalValueConst", "123", INTEGER_TYPE{}}, f}};
  // The string list shows the anchor rule at a real depth: the text up to the "=" and its space
  // takes 46 columns, so the closing brace is indented by 46 and the strings by 50. In this plain
  // form the inputs keep their bare names.
  const std::string expected =
      "package Jokes\n"
      "\n"
      "protected constant Tpl.Text emptyTxt = Tpl.MEM_TEXT({}, {});\n"
      "\n"
      "public import Tpl;\n"
      "\n"
      "public import Pa.Li.Ko;\n"
      "\n"
      "public constant Tpl.StringToken strTokConst = Tpl.ST_STRING_LIST({\n"
      "                                                  \"Life\",\n"
      "                                                  \"is\",\n"
      "                                                  \"good\\n\"\n"
      "                                              }, true);\n"
      "\n"
      "protected constant Integer c_literalValueConst = 123;\n"
      "\n"
      "public function MuchFun\n"
      "  input Tpl.Text txt;\n"
      "  input Integer laughLevel;\n"
      "  input list<String> jokes;\n"
      "\n"
      "  output Tpl.Text out_txt;\n"
      "protected\n"
      "  Tpl.Text txt;\n"
      "  Integer laughLevel;\n"
      "  list<String> jokes;\n"
      "algorithm\n"
      "  out_txt := Tpl.writeStr(txt, \"Hello\");\n"
      "  out_txt := Tpl.writeTok(out_txt, Tpl.ST_LINE(\"Hello is cosmic!\\n\"));\n"
      "end MuchFun;\n"
      "\n"
      "end Jokes;";
  EXPECT_EQ(pkg(p), expected);
}

TEST(TplCodegen, PackageFrameEdges) {
  // With no declarations the frame keeps its own blank lines, so two of them stand between the
  // import of Tpl and the end line.
  EXPECT_EQ(pkg(KXPackage{P("E"), {}}),
            "package E\n\nprotected constant Tpl.Text emptyTxt = Tpl.MEM_TEXT({}, {});\n\npublic import Tpl;\n\n\nend E;");
  // Imports of builtin and Tpl write nothing; A.Tpl is written.
  EXPECT_EQ(pkg(KXPackage{P("E"), {KX_IMPORT{true, P("builtin")}, KX_IMPORT{false, P("Tpl")},
                                   KX_IMPORT{false, P("A", P("Tpl"))}}}),
            "package E\n\nprotected constant Tpl.Text emptyTxt = Tpl.MEM_TEXT({}, {});\n\npublic import Tpl;\n\n"
            "protected import A.Tpl;\n\nend E;");
  // A function without inputs still has the blank line before its outputs;
  // a match among other statements leaves only its ";".
  KX_FUN f{false, "g", {}, {{"txt", TEXT_TYPE{}}}, {}, {KX_MATCH{{}}, assign({"out_txt"}, id("txt"))}, std::nullopt};
  // The text begins with a line break, which is what separates a declaration from the one before
  // it. As the locals are empty, the "protected" section is missing.
  EXPECT_EQ(textString(kxDeclaration(empty(), f)),
            "\nprotected function g\n\n  output Tpl.Text out_txt;\nalgorithm\n  ;\n  out_txt := txt;\nend g;");
}

TEST(TplCodegen, MatchFunction) {
  // These names appear twice in the result: with "in_" in front as the inputs and in the
  // matchcontinue head, and bare as the variables that the patterns bind.
  TypedIdents in{{"txt", TEXT_TYPE{}}, {"v_laughLevel", OPTION_TYPE{STRING_TYPE{}}}, {"v_jokes", LIST_TYPE{STRING_TYPE{}}}};
  // Builds txt = Tpl.writeStr(txt, v). Reading and assigning the same name threads the text
  // through the statements of a case.
  auto write = [](KXExp v) { return assign({"txt"}, tplCall("writeStr", {id("txt"), std::move(v)})); };
  std::vector<KXMatchCase> cases{
      {{BIND_MATCH{"txt"}, SOME_MATCH{BIND_AS_MATCH{"v_hej", STRING_MATCH{"Hej"}}}, BIND_MATCH{"v_jokes"}},
       {{"v_hej", STRING_TYPE{}}, {"v_jokes", LIST_TYPE{STRING_TYPE{}}}},
       {write(id("v_hej"))}},
      {{BIND_MATCH{"txt"}, SOME_MATCH{BIND_MATCH{"v_hej"}}, REST_MATCH{}},
       {{"v_hej", STRING_TYPE{}}},
       {write(KX_STRING{"Not hej:"}), write(id("v_hej"))}},
      {{BIND_MATCH{"txt"}, NONE_MATCH{}, REST_MATCH{}}, {}, {write(KX_STRING{"NONE at all"})}},
  };
  // The match is the only statement, which selects the matchcontinue form. Beside another
  // statement it would leave just a ";", as in PackageFrameEdges.
  KX_FUN f{true, "MoreFun", in, {{"txt", TEXT_TYPE{}}}, {{"txt", TEXT_TYPE{}}}, {KX_MATCH{cases}}, std::nullopt};
  // The third case has no variables, so its "local" section is left out. The last line of a case
  // returns the bare output name, here "then txt", which the head assigns to out_txt.
  const std::string expected =
      "\npublic function MoreFun\n"
      "  input Tpl.Text in_txt;\n"
      "  input Option<String> in_v_laughLevel;\n"
      "  input list<String> in_v_jokes;\n"
      "\n"
      "  output Tpl.Text out_txt;\n"
      "algorithm\n"
      "  out_txt :=\n"
      "  matchcontinue(in_txt, in_v_laughLevel, in_v_jokes)\n"
      "    local\n"
      "      Tpl.Text txt;\n"
      "\n"
      "    case ( txt,\n"
      "           SOME((v_hej as \"Hej\")),\n"
      "           v_jokes )\n"
      "      local\n"
      "        String v_hej;\n"
      "        list<String> v_jokes;\n"
      "      equation\n"
      "        txt = Tpl.writeStr(txt, v_hej);\n"
      "      then txt;\n"
      "\n"
      "    case ( txt,\n"
      "           SOME(v_hej),\n"
      "           _ )\n"
      "      local\n"
      "        String v_hej;\n"
      "      equation\n"
      "        txt = Tpl.writeStr(txt, \"Not hej:\");\n"
      "        txt = Tpl.writeStr(txt, v_hej);\n"
      "      then txt;\n"
      "\n"
      "    case ( txt,\n"
      "           NONE,\n"
      "           _ )\n"
      "      equation\n"
      "        txt = Tpl.writeStr(txt, \"NONE at all\");\n"
      "      then txt;\n"
      "  end matchcontinue;\n"
      "end MoreFun;";
  EXPECT_EQ(textString(kxDeclaration(empty(), f)), expected);
}

TEST(TplCodegen, MatchBodyOutputsAndEmptyCases) {
  // One case with neither variables nor statements: its "local" and "equation" parts vanish, while
  // the "local" of the whole match stays although its list is empty too.
  std::vector<KXMatchCase> cases{{{BIND_MATCH{"a"}}, {}, {}}};
  auto body = [&](const TypedIdents& outs) {
    return textString(kxMatchFunBody(empty(), {{"a", TEXT_TYPE{}}}, outs, {}, cases));
  };
  // Two outputs need parentheses on both sides, in the assignment head and after "then".
  // MatchFunction shows the bare form for one output.
  EXPECT_EQ(body({{"a", TEXT_TYPE{}}, {"b", TEXT_TYPE{}}}),
            "  input Tpl.Text in_a;\n\n  output Tpl.Text out_a;\n  output Tpl.Text out_b;\nalgorithm\n"
            "  (out_a, out_b) :=\n  matchcontinue(in_a)\n    local\n\n    case ( a )\n      then (a, b);\n"
            "  end matchcontinue;");
  EXPECT_EQ(body({}),
            "  input Tpl.Text in_a;\n\nalgorithm\n  () :=\n  matchcontinue(in_a)\n    local\n\n    case ( a )\n"
            "      then ();\n  end matchcontinue;");
}

TEST(TplCodegen, PrinterTypeViewsAndConstants) {
  TYPE_VIEW v{P("Pk"),
              true,
              {{"U", UNION_DEF{{{"R", {{"x", INTEGER_TYPE{}}, {"y", STRING_TYPE{}}}}, {"E", {}}}}},
               {"A", ALIAS_DEF{LIST_TYPE{named(P("Pk", P("U")))}}},
               {"f", FUNCTION_DEF{{{"a", STRING_TYPE{}}}, {{"b", INTEGER_TYPE{}}}, {}}},
               {"k", CONSTANT_DEF{REAL_TYPE{}}}}};
  // Of the four definitions only c and d are in the expected text; the literal n and the template
  // t write nothing. The line token is printed in quotes with its line break escaped, and the lone
  // new line without quotes.
  TemplatePackage p{P("S"),
                    {v},
                    {{"c", TOKEN_CONSTANT{Tpl::ST_LINE{"a\n"}}},
                     {"n", LITERAL_CONSTANT{"1", INTEGER_TYPE{}}},
                     {"d", TOKEN_CONSTANT{Tpl::ST_NEW_LINE{}}},
                     {"t", TEMPLATE_FUNCTION{{}, "<", ">", ERROR_EXP{}}}}};
  // The blank separator lines of a string-list token take the indentation.
  const std::string expected =
      "spackage S\n"
      "  default absyn Pk\n"
      "    uniontype U\n"
      "      record R \n"
      "        Integer x;\n"
      "        String y;\n"
      "      end R;\n"
      "      record E end E;\n"
      "    end U;\n"
      "    \n"
      "    type A = list<Pk.U>;\n"
      "    \n"
      "    function f\n"
      "      input String a;\n"
      "      output Integer b;\n"
      "    end f;\n"
      "    \n"
      "    constant Real k;\n"
      "  end Pk;\n"
      "\n"
      "c = \"a\\n\"\n"
      "\n"
      "d = \\n\n"
      "end S;";
  EXPECT_EQ(textString(sTemplPackage(empty(), p)), expected);
}

TEST(TplCodegen, PrinterStringLists) {
  auto s = [](std::vector<std::string> l) {
    return textString(sConstStringToken(empty(), Tpl::ST_STRING_LIST{std::move(l), false}));
  };
  // Short lists are joined on one line with escaped breaks. The next row has only line breaks and
  // loses its quotes, and the empty list gives an empty quoted string.
  EXPECT_EQ(s({"ab\n", "cd"}), "\"ab\\ncd\"");
  EXPECT_EQ(s({"\n", "\n"}), "\\n\\n");
  EXPECT_EQ(s({}), "\"\"");
  // Nine characters in all, but five strings, which is one too many for a single line; the breaks
  // are therefore written as real ones.
  EXPECT_EQ(s({"a\n", "b\n", "c\n", "d\n", "e"}), "\"a\nb\nc\nd\ne\"");
  // The continuation lines of a long list start at column 0.
  Tpl::Text t = Tpl::pushBlock(empty(), Tpl::BT_INDENT{2});
  // Here the length decides: 7 + 6 = 13 characters are over the limit of ten, though there are
  // just two strings.
  t = sConstStringToken(Tpl::writeTok(t, Tpl::ST_STRING{"x = "}), Tpl::ST_STRING_LIST{{"abcdef\n", "ghijk'"}, true});
  EXPECT_EQ(textString(Tpl::popBlock(t)), "  x = \"abcdef\nghijk\\'\"");
}

TEST(TplAbsynStrings, ListTests) {
  // The rows fix two limits that must both hold: at most four strings and at most ten characters
  // in total. The second row sits exactly on both.
  EXPECT_TRUE(canBeOnOneLine({}));
  EXPECT_TRUE(canBeOnOneLine({"ab", "cd", "ef", "ghij"}));
  EXPECT_FALSE(canBeOnOneLine({"a", "b", "c", "d", "e"}));
  EXPECT_FALSE(canBeOnOneLine({"abcdefghijk"}));
  // Unquoted output needs at least one string, no empty string among them, and only characters
  // such as blanks, quotes, the backslash and the question mark; a letter rules it out.
  EXPECT_FALSE(canBeEscapedUnquoted({}));
  EXPECT_TRUE(canBeEscapedUnquoted({"\n"}));
  EXPECT_TRUE(canBeEscapedUnquoted({"\n", "\t "}));
  EXPECT_FALSE(canBeEscapedUnquoted({""}));
  EXPECT_FALSE(canBeEscapedUnquoted({"a"}));
  EXPECT_TRUE(canBeEscapedUnquoted({"'\"?\\"}));
}

}  // namespace
