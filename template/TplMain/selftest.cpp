// The built-in self-test of the template language: the text buffer, the
// emitter, the translator and the parser checked against fixed texts, then
// three template files translated and compared with their expected output.
#include <functional>

#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "template/TplAbsyn.hpp"
#include "template/TplCodegen.hpp"
#include "template/TplMain.hpp"
#include "template/TplParser.hpp"
#include "util/Debug.hpp"

namespace TplMain {

namespace {

using namespace TplAbsyn;

// Reads the buffer without emptying it; testStringEquality clears it after printing this block.
// With showErrors off, a non-empty buffer still leaves a notice, so errors behind a passing text
// are not silent.
std::string errorBlock(bool showErrors) {
  const std::string buffer = PrintBuffer::errorContents();
  if (buffer.empty()) return "";
  if (showErrors) return "### Error Buffer ###\n" + buffer + "\n### End of Error Buffer ###\n";
  return "### Error Buffer is NOT empty - not shown ###\n";
}

// The fatal report of a run that could not go on.
void fatalReport(const std::string& setName) {
  // Printing comes before clearing, since the buffer holds what the failed step left behind, and
  // clearing keeps it out of any later report.
  print("\n######## tplMainTest '" + setName + "' (fatally) failed!  ########\n");
  print("### Error Buffer ###\n");
  print(PrintBuffer::errorContents());
  print("\n### End of Error Buffer ###\n");
  PrintBuffer::clearError();
}

// Turns a false result into a Failure. Unlike a differing text, which Run counts before going on,
// this leaves the whole set: tplMainTest catches it and prints the fatal report instead of the
// summary.
void need(bool ok) {
  if (!ok) fail();
}

// Builds the nested path from a flat list of names, which must hold at least one, because the last
// name becomes the innermost IDENT.
PathIdent path(std::initializer_list<const char*> names) {
  std::vector<const char*> v(names);
  PathIdent p = IDENT{v.back()};
  // Wraps from the inside out. For Pa, Li, Ko the start is IDENT Ko, then k = 1 wraps it in Li and
  // k = 0 wraps that in Pa; the test 0 > 0 then ends the loop before the unsigned index could be
  // used below zero. A single name skips the loop.
  for (size_t k = v.size() - 1; k-- > 0;) p = PATH_IDENT{v[k], p};
  return p;
}
TypeSignature named(std::initializer_list<const char*> names) { return NAMED_TYPE{path(names)}; }
TypeSignature listOf(TypeSignature t) { return LIST_TYPE{std::move(t)}; }
TemplateExp bound(const char* n) { return BOUND_VALUE{IDENT{n}}; }
TemplateExp str(const std::string& s) { return TOKEN_TEXT{Tpl::ST_STRING{s}}; }
KXExp kxIdent(const char* n) { return KX_IDENT{IDENT{n}}; }
// Builds the tree of a call to Tpl.writeStr in the generated code; nothing is written to a text
// buffer here, unlike Tpl::writeStr.
KXExp writeStr(KXExp txt, KXExp v) { return KX_FN_CALL{path({"Tpl", "writeStr"}), {std::move(txt), std::move(v)}}; }
KXExp assign(const char* to, KXExp rhs) { return KX_ASSIGN{{to}, std::move(rhs)}; }

// Runs one writer on an empty text and flattens the result to a string. A Failure thrown by the
// writer passes through and ends the set.
std::string textOf(const std::function<Tpl::Text(const Tpl::Text&)>& write) {
  return Tpl::textString(write(Tpl::emptyTxt()));
}

// --- the trees and texts of the emitter, translator and package cases -----------------

TypeView absynView() {
  // Serves two cases: as the type view that t7 is translated against, and as the tree expected
  // from parsing S15. A change here has to be matched in S15 and possibly in E7. Vectors are
  // compared in order, so the definitions must stay in the order of the source text.
  return TYPE_VIEW{path({"TplAbsyn"}), true,
                   {{"Ident", ALIAS_DEF{STRING_TYPE{}}},
                    {"TypedIdents", ALIAS_DEF{listOf(TUPLE_TYPE{{named({"Ident"}), named({"PathIdent"})}})}},
                    {"PathIdent", UNION_DEF{{{"IDENT", {{"ident", named({"Ident"})}}},
                                             {"PATH_IDENT", {{"ident", named({"Ident"})}, {"path", named({"PathIdent"})}}}}}}}};
}

// The output tree whose emitted text is E6; the two have to be changed together. It covers an
// import, a token constant, a literal constant, a function of plain assignments and a function
// made of one match.
KXPackage k6() {
  // Used both as inputs and as locals of MuchFun, which is why E6 lists txt, laughLevel and jokes
  // twice.
  const TypedIdents muchArgs{{"txt", TEXT_TYPE{}}, {"laughLevel", INTEGER_TYPE{}}, {"jokes", listOf(STRING_TYPE{})}};
  KX_FUN much{true,
              "MuchFun",
              muchArgs,
              {{"txt", TEXT_TYPE{}}},
              muchArgs,
              {assign("out_txt", writeStr(kxIdent("txt"), KX_STRING{"Quillet"})),
               assign("out_txt", KX_FN_CALL{path({"Tpl", "writeTok"}),
                                            {kxIdent("out_txt"), KX_STR_TOKEN{Tpl::ST_LINE{"Quillet is cosmic!\n"}}}})},
              std::nullopt};
  // The three cases cover a fixed string bound to a name, any other present value, and no value.
  // Locals name what the case binds besides txt, so v_jokes is declared in the first case and
  // missing where REST_MATCH prints as "_".
  std::vector<KXMatchCase> cases{
      {{BIND_MATCH{"txt"}, SOME_MATCH{BIND_AS_MATCH{"v_hej", STRING_MATCH{"Hej"}}}, BIND_MATCH{"v_jokes"}},
       {{"v_hej", STRING_TYPE{}}, {"v_jokes", listOf(STRING_TYPE{})}},
       {assign("txt", writeStr(kxIdent("txt"), kxIdent("v_hej")))}},
      {{BIND_MATCH{"txt"}, SOME_MATCH{BIND_MATCH{"v_hej"}}, REST_MATCH{}},
       {{"v_hej", STRING_TYPE{}}},
       {assign("txt", writeStr(kxIdent("txt"), KX_STRING{"Not hej:"})),
        assign("txt", writeStr(kxIdent("txt"), kxIdent("v_hej")))}},
      {{BIND_MATCH{"txt"}, NONE_MATCH{}, REST_MATCH{}}, {}, {assign("txt", writeStr(kxIdent("txt"), KX_STRING{"NONE at all"}))}},
  };
  // Because the body is a match, E6 shows the inputs with an "in_" prefix, such as
  // in_v_laughLevel, and keeps txt as a local of the match. MuchFun, without a match, keeps its
  // input names as they are.
  KX_FUN more{true,
              "MoreFun",
              {{"txt", TEXT_TYPE{}}, {"v_laughLevel", OPTION_TYPE{STRING_TYPE{}}}, {"v_jokes", listOf(STRING_TYPE{})}},
              {{"txt", TEXT_TYPE{}}},
              {{"txt", TEXT_TYPE{}}},
              {KX_MATCH{std::move(cases)}},
              std::nullopt};
  // The declarations are emitted in this order. The emptyTxt constant and the import of Tpl at the
  // head of E6 are not in the tree; the translation to text adds them, as E7 shows too.
  return KX_PACKAGE{path({"Quillet"}),
                    {KX_IMPORT{true, path({"Pa", "Li", "Ko"})},
                     KX_STR_TOKEN_DECL{true, "strTokConst", Tpl::ST_STRING_LIST{{"Quillet", "is", "beautiful\n"}, true}},
                     KX_LITERAL_DECL{false, "c_literalValueConst", "123", INTEGER_TYPE{}}, std::move(much),
                     std::move(more)}};
}

// The parsed form of two templates, given to transformAST so that the translator is tested without
// the parser. Its emitted result is E7.
TemplatePackage t7() {
  TemplateExp pathBody = MATCH_EXP{
      bound("it"),
      {{RECORD_MATCH{path({"IDENT"}), {}}, bound("ident")},
       {RECORD_MATCH{path({"PATH_IDENT"}), {}},
        TEXT_BLOCK{{bound("ident"), str("."), FUN_CALL{path({"pathIdent"}), {bound("path")}}}, "\"", "\""}}}};
  // The body applied to each pair of the list: type path, space, name, semicolon. In E7 it becomes
  // the generated function lm_2, with the two constant strings as token writes.
  TemplateExp mapped = TEXT_BLOCK{
      {FUN_CALL{path({"pathIdent"}), {bound("pid")}}, str(" "), bound("id"), str(";")}, "\"", "\""};
  // The tuple match names the two halves of each element, id and pid, and the separator option
  // turns into the new-line separator of the pushIter call around lm_2.
  TemplateExp typedBody = ESCAPE_EXP{
      MAP_EXP{bound("decls"), TUPLE_MATCH{{BIND_MATCH{"id"}, BIND_MATCH{"pid"}}}, mapped},
      {{"separator", TemplateExp(TOKEN_TEXT{Tpl::ST_NEW_LINE{}})}}};
  // The view makes the field names known: the record matches in pathIdent list no fields, yet E7
  // has "ident = i_ident" and "path = i_path" in its patterns, taken from the fields that the
  // bodies use.
  return TEMPLATE_PACKAGE{
      path({"Quillet"}),
      {absynView()},
      {{"pathIdent", TEMPLATE_FUNCTION{{{"it", named({"PathIdent"})}}, "", "", pathBody}},
       {"typedIdents", TEMPLATE_FUNCTION{{{"decls", named({"TypedIdents"})}}, "", "", typedBody}}}};
}

// The tree expected from parsing Builtin inside a package named Quillet. Input and output
// arguments sit in separate lists, and there are no templates.
TemplatePackage p16() {
  return TEMPLATE_PACKAGE{
      path({"Quillet"}),
      {TYPE_VIEW{path({"builtin"}),
                 true,
                 {{"stringListStringChar",
                   FUNCTION_DEF{{{"inString", STRING_TYPE{}}}, {{"outStringList", listOf(STRING_TYPE{})}}, {}}}}}},
      {}};
}

// Compared character for character, so indentation and blank lines count, and there is no line
// break after the final semicolon. In this raw string \n stands for a backslash and an n, since
// the emitter has to write its string constants escaped.
const char* const E6 = R"(package Quillet

protected constant Tpl.Text emptyTxt = Tpl.MEM_TEXT({}, {});

public import Tpl;

public import Pa.Li.Ko;

public constant Tpl.StringToken strTokConst = Tpl.ST_STRING_LIST({
                                                  "Quillet",
                                                  "is",
                                                  "beautiful\n"
                                              }, true);

protected constant Integer c_literalValueConst = 123;

public function MuchFun
  input Tpl.Text txt;
  input Integer laughLevel;
  input list<String> jokes;

  output Tpl.Text out_txt;
protected
  Tpl.Text txt;
  Integer laughLevel;
  list<String> jokes;
algorithm
  out_txt := Tpl.writeStr(txt, "Quillet");
  out_txt := Tpl.writeTok(out_txt, Tpl.ST_LINE("Quillet is cosmic!\n"));
end MuchFun;

public function MoreFun
  input Tpl.Text in_txt;
  input Option<String> in_v_laughLevel;
  input list<String> in_v_jokes;

  output Tpl.Text out_txt;
algorithm
  out_txt :=
  matchcontinue(in_txt, in_v_laughLevel, in_v_jokes)
    local
      Tpl.Text txt;

    case ( txt,
           SOME((v_hej as "Hej")),
           v_jokes )
      local
        String v_hej;
        list<String> v_jokes;
      equation
        txt = Tpl.writeStr(txt, v_hej);
      then txt;

    case ( txt,
           SOME(v_hej),
           _ )
      local
        String v_hej;
      equation
        txt = Tpl.writeStr(txt, "Not hej:");
        txt = Tpl.writeStr(txt, v_hej);
      then txt;

    case ( txt,
           NONE,
           _ )
      equation
        txt = Tpl.writeStr(txt, "NONE at all");
      then txt;
  end matchcontinue;
end MoreFun;

end Quillet;)";

// Expected translation of t7. Here lm_2 recurses over the list: the empty list ends it, a pair is
// written and followed by nextIter, and the last case drops an element and goes on with the rest.
// Order matters in the local declarations as well, where the latest binding comes first: i_path
// before i_ident, rest before i_pid before i_id.
const char* const E7 = R"(package Quillet

protected constant Tpl.Text emptyTxt = Tpl.MEM_TEXT({}, {});

public import Tpl;

public import TplAbsyn;

public function pathIdent
  input Tpl.Text in_txt;
  input TplAbsyn.PathIdent in_i_it;

  output Tpl.Text out_txt;
algorithm
  out_txt :=
  matchcontinue(in_txt, in_i_it)
    local
      Tpl.Text txt;

    case ( txt,
           TplAbsyn.IDENT(ident = i_ident) )
      local
        TplAbsyn.Ident i_ident;
      equation
        txt = Tpl.writeStr(txt, i_ident);
      then txt;

    case ( txt,
           TplAbsyn.PATH_IDENT(ident = i_ident, path = i_path) )
      local
        TplAbsyn.PathIdent i_path;
        TplAbsyn.Ident i_ident;
      equation
        txt = Tpl.writeStr(txt, i_ident);
        txt = Tpl.writeTok(txt, Tpl.ST_STRING("."));
        txt = pathIdent(txt, i_path);
      then txt;

    case ( txt,
           _ )
      then txt;
  end matchcontinue;
end pathIdent;

protected function lm_2
  input Tpl.Text in_txt;
  input TplAbsyn.TypedIdents in_items;

  output Tpl.Text out_txt;
algorithm
  out_txt :=
  matchcontinue(in_txt, in_items)
    local
      Tpl.Text txt;

    case ( txt,
           {} )
      then txt;

    case ( txt,
           (i_id, i_pid) :: rest )
      local
        TplAbsyn.TypedIdents rest;
        TplAbsyn.PathIdent i_pid;
        TplAbsyn.Ident i_id;
      equation
        txt = pathIdent(txt, i_pid);
        txt = Tpl.writeTok(txt, Tpl.ST_STRING(" "));
        txt = Tpl.writeStr(txt, i_id);
        txt = Tpl.writeTok(txt, Tpl.ST_STRING(";"));
        txt = Tpl.nextIter(txt);
        txt = lm_2(txt, rest);
      then txt;

    case ( txt,
           _ :: rest )
      local
        TplAbsyn.TypedIdents rest;
      equation
        txt = lm_2(txt, rest);
      then txt;
  end matchcontinue;
end lm_2;

public function typedIdents
  input Tpl.Text txt;
  input TplAbsyn.TypedIdents i_decls;

  output Tpl.Text out_txt;
algorithm
  out_txt := Tpl.pushIter(txt, Tpl.ITER_OPTIONS(0, NONE, SOME(Tpl.ST_NEW_LINE()), 0, 0, Tpl.ST_NEW_LINE(), 0, Tpl.ST_NEW_LINE()));
  out_txt := lm_2(out_txt, i_decls);
  out_txt := Tpl.popIter(out_txt);
end typedIdents;

end Quillet;)";

// The leading line break, blank lines, mixed tabs and trailing spaces are part of the test, as the
// parser has to skip them. The ":)" after the end marks where parsing must stop; the case expects
// exactly that to be left.
const char* const S15 =
    "\nspackage Quillet\n"
    "\tpackage TplAbsyn\n"
    "\t\ttype Ident = String;\n"
    "\t\ttype TypedIdents = list<tuple<Ident, PathIdent>>;\n"
    "\t\t\n"
    "\t\tuniontype PathIdent\n"
    "\t\t\trecord IDENT\n"
    "\t\t\t\t  Ident ident;    \n"
    "\t\t\tend IDENT;\n"
    "\t\t\t\n"
    "\t\t\trecord PATH_IDENT\n"
    "\t\t\t\t  Ident ident;\n"
    "\t\t\t\t  PathIdent path;\n"
    "\t\t\tend PATH_IDENT;\n"
    "\t\tend PathIdent;\n"
    "\tend TplAbsyn;\n"
    "end Quillet;:)";

// Holds a complete inner package but no outer one. Both users put the opening of package Quillet
// before it and the rest after it, so it has to end in a line break.
const char* const Builtin =
    "package builtin\n"
    "\tfunction stringListStringChar\n"
    "\t  input String inString;\n"
    "\t  output list<String> outStringList;\n"
    "\tend stringListStringChar;\n"
    "end builtin;\n";

// The type view of the template language's own types.
const char* const S17Views = R"(

protected package Tpl
	uniontype StringToken
		record ST_NEW_LINE "a new line" end ST_NEW_LINE;
		record ST_STRING "a string without new lines"
			String value;
		end ST_STRING;
		
		record ST_LINE "a line ending in a new line"
			String line;
		end ST_LINE;
		record ST_STRING_LIST "strings, each may end in a new line"
			list<String> strList;
			Boolean lastHasNewLine "true when the last string ends in a new line";
		end ST_STRING_LIST;
	end StringToken;
end Tpl;

package TplAbsyn
	type Ident = String; // a name
	type TypedIdents = list<tuple<Ident, TypeSignature>>;
	type StringToken = Tpl.StringToken;
	
	uniontype PathIdent
		record IDENT
			Ident ident;
		end IDENT;
		record PATH_IDENT
			Ident ident;
			PathIdent path;
		end PATH_IDENT;
	end PathIdent;
	
	uniontype TypeSignature
		record LIST_TYPE  TypeSignature ofType; end LIST_TYPE;
		record ARRAY_TYPE  TypeSignature ofType; end ARRAY_TYPE; 
		record OPTION_TYPE  TypeSignature ofType; end OPTION_TYPE;
		record TUPLE_TYPE  list<TypeSignature> ofTypes; end TUPLE_TYPE;
		record NAMED_TYPE  PathIdent name; end NAMED_TYPE; // a type by name
		record STRING_TYPE end STRING_TYPE;
		record TEXT_TYPE end TEXT_TYPE;
		record STRING_TOKEN_TYPE end STRING_TOKEN_TYPE;
		record INTEGER_TYPE end INTEGER_TYPE;
		record REAL_TYPE end REAL_TYPE;
		record BOOLEAN_TYPE end BOOLEAN_TYPE;
		record UNRESOLVED_TYPE String reason; end UNRESOLVED_TYPE;
	end TypeSignature;
    
	uniontype MatchingExp
		record BIND_AS_MATCH
			Ident bindIdent;
			MatchingExp matchingExp;
		end BIND_AS_MATCH;
		record BIND_MATCH Ident bindIdent; end BIND_MATCH;
		record RECORD_MATCH
			PathIdent tagName;
			list<tuple<Ident, MatchingExp>> fieldMatchings;
		end RECORD_MATCH;
		record SOME_MATCH MatchingExp value; end SOME_MATCH;
		record NONE_MATCH end NONE_MATCH;
		record TUPLE_MATCH list<MatchingExp> tupleArgs; end TUPLE_MATCH;
		record LIST_MATCH list<MatchingExp> listElts; end LIST_MATCH;
		record LIST_CONS_MATCH
			MatchingExp head;
			MatchingExp rest;
		end LIST_CONS_MATCH;
		record STRING_MATCH String value; end STRING_MATCH;
		record LITERAL_MATCH
			String value;
			TypeSignature litType; // the type of the literal
		end LITERAL_MATCH;
		record REST_MATCH end REST_MATCH;
	end MatchingExp;
	
	// **** the (core) output AST
	uniontype KXPackage
		record KX_PACKAGE
			PathIdent name;
			list<KXDeclaration> kxDeclarations;
		end KX_PACKAGE;
	end KXPackage;
	
	type KXMatchCase = tuple<list<MatchingExp>, TypedIdents, list<KXExp>>;
	
	uniontype KXDeclaration
		record KX_IMPORT
			Boolean isPublic;
			PathIdent packageName;
		end KX_IMPORT;
		record KX_STR_TOKEN_DECL
			Boolean isPublic;
			Ident name;
			StringToken value;
		end KX_STR_TOKEN_DECL;
		record KX_LITERAL_DECL
			Boolean isPublic;
			Ident name;
			String value;
			TypeSignature litType;
		end KX_LITERAL_DECL;
		record KX_FUN
			Boolean isPublic;
			Ident name;
			TypedIdents inArgs;
			TypedIdents outArgs;
			TypedIdents locals;
			list<KXExp> statements;
		end KX_FUN;
	end KXDeclaration;
	
	uniontype KXExp
		record KX_ASSIGN
			list<Ident> lhsArgs;
			KXExp rhs;
		end KX_ASSIGN;
		record KX_FN_CALL
			PathIdent fnName;
			list<KXExp> args;
		end KX_FN_CALL;
		record KX_IDENT PathIdent ident; end KX_IDENT;
		record KX_STR_TOKEN StringToken value; end KX_STR_TOKEN;
		record KX_STRING String value; end KX_STRING;
		record KX_LITERAL String value; end KX_LITERAL;
		record KX_MATCH list<KXMatchCase> matchCases; end KX_MATCH;
	end KXExp;
end TplAbsyn;
end Quillet;:))";

// --- the runs of the cases -----------------------------------------------------------------

struct Run {
  // Number of checks whose texts differed so far. Zero at the end means success, and the sample
  // cases pass it through testTranslateTplFile themselves.
  long count = 0;
  // One flag governs both the result text and the error buffer, so a check with show off prints
  // neither, even when it fails.
  void check(const std::string& actual, const std::string& expected, bool show, const std::string& title) {
    count = testStringEquality(actual, expected, show, show, title, count);
  }
};

// The parse of one in-memory text: the text kept alive for the views.
struct Parse {
  // Must be declared before chars and lineInfo: members are initialised in declaration order, and
  // both of the others are built from this text. As chars views it, a copied Parse would still
  // look into the text of its source, so the cases use each Parse where it was made.
  std::string text;
  TplParser::Chars chars;
  TplParser::LineInfo lineInfo;
  explicit Parse(std::string t)
      : text(std::move(t)), chars(text), lineInfo(TplParser::makeStartLineInfo(chars, "in memory test")) {}
  // What the parser has not consumed. The parsers take chars by reference and move it forward, so
  // comparing this with the expected tail shows that they stopped at the right character.
  std::string rest() const { return std::string(chars); }
};

// Puts the outcome of a tree comparison into the compared text, so one check covers the tree, the
// printed form and the unread rest. A wrong tree shows up as "false*" at the front.
std::string flag(bool same) { return Tpl::booleanString(same); }

void textCases(Run& r) {
  const std::string ahoj = "Ahoj Quillet";
  // "Ahoj Quillet" is 12 characters long, so the anchor is set at column 12 and the text after the
  // line break starts with 12 spaces, right under the second copy.
  r.check(textOf([&](const Tpl::Text& t) {
            Tpl::Text x = Tpl::writeStr(t, ahoj);
            x = Tpl::pushBlock(x, Tpl::BT_ANCHOR{0});
            x = Tpl::writeStr(x, ahoj);
            x = Tpl::newLine(x);
            x = Tpl::writeStr(x, ahoj);
            return Tpl::popBlock(x);
          }),
          "Ahoj QuilletAhoj Quillet\n            Ahoj Quillet", true, "Anchor");
  r.check(textOf([](const Tpl::Text& t) { return TplCodegen::pathIdent(t, path({"Quillet"})); }), "Quillet", true,
          "PathIdent IDENT");
  r.check(textOf([](const Tpl::Text& t) { return TplCodegen::pathIdent(t, path({"Hej", "Quillet"})); }),
          "Hej.Quillet", true, "PathIdent PATH_IDENT");
  r.check(textOf([](const Tpl::Text& t) {
            return TplCodegen::typedIdents(t, {{"Hej", TEXT_TYPE{}}, {"Quillet", listOf(named({"Pa", "Li"}))}});
          }),
          "Tpl.Text Hej;\nlist<Pa.Li> Quillet;", true, "typedIdents");
  // The keyword goes before each type and the prefix before each name: "input" and "in" turn Hej
  // into "input Tpl.Text inHej;".
  r.check(textOf([](const Tpl::Text& t) {
            return TplCodegen::typedIdentsEx(t, {{"Hej", TEXT_TYPE{}}, {"Quillet", named({"Pa", "Li"})}}, "input", "in");
          }),
          "input Tpl.Text inHej;\ninput Pa.Li inQuillet;", true, "typedIdentsEx");
  // Show is off for the two package texts because of their length. A mismatch is still counted and
  // marked as not passed, but the texts have to be compared by other means.
  r.check(textOf([](const Tpl::Text& t) { return TplCodegen::kxPackage(t, k6()); }), E6, false, "kxPackage");
  r.check(textOf([](const Tpl::Text& t) { return TplCodegen::kxPackage(t, transformAST(t7())); }), E7, false,
          "transformAST - pathIdent() + typedIdents()");
}

void parserCases(Run& r) {
  // Places the input itself in the printed title, so a report shows what was parsed next to what
  // came out.
  auto title = [](const std::string& prefix, const std::string& input, const std::string& suffix) {
    return prefix + input + suffix;
  };
  {
    const std::string in =
        "// Hej Quillet\n/*this is another dance with Quillet */  \n/* event I will /*nest*/ into */ //and still "
        "comment\n\t\t\tQuillet lives!";
    Parse p(in);
    TplParser::interleave(p.chars, p.lineInfo);
    r.check(p.rest(), "Quillet lives!", true, title("TplParser.interleave \n\"", in, "\"\n"));
  }
  {
    const std::string in = "(Quillet)";
    // The condition tested is this one: a "(" right after a keyword has to be accepted as its end.
    // A refusal ends the set instead of being counted.
    need(TplParser::afterKeyword(in));
    r.check(in, "(Quillet)", true, title("TplParser.afterKeyword \n\"", in, "\"\n"));
  }
  {
    // The digit belongs to the name and the colon ends it, so "Quillet2" is taken and ":)" stays.
    // The stars in the compared text mark where the name starts and stops.
    const std::string in = "Quillet2:)";
    TplParser::Chars chars(in);
    std::string ident;
    need(TplParser::identifier(chars, ident));
    r.check("*" + ident + "*" + std::string(chars), "*Quillet2*:)", true, title("TplParser.identifier \n\"", in, "\"\n"));
  }
  // The second input has spaces and a comment around its dots. They must vanish from the path,
  // which is why the printed form is the plain Quillet.Quillet2.tpl3_h4.
  for (const auto& [in, expected] : {std::pair<std::string, std::string>{"Quillet:)", "*Quillet*:)"},
                                     {"Quillet./*comment*/ Quillet2 . tpl3_h4:)", "*Quillet.Quillet2.tpl3_h4*:)"}}) {
    Parse p(in);
    PathIdent id = IDENT{""};
    need(TplParser::pathIdent(p.chars, p.lineInfo, id));
    r.check("*" + textOf([&](const Tpl::Text& t) { return TplCodegen::pathIdent(t, id); }) + "*" + p.rest(), expected,
            true, title("TplParser.pathIdent \n\"", in, "\"\n"));
  }
  // The two \xe1 bytes sit inside a comment and are not valid UTF-8, so this also checks that the
  // parser passes over bytes beyond ASCII. The uneven spacing, "> >" included, has to come out in
  // the regular form of the expected text.
  const std::string latin = "list< tuple<Hej.Quillet,list <String>,Option< /*u\xe1\xe1*/Integer>> >:)";
  for (const auto& [in, tree, expected] :
       {std::tuple<std::string, TypeSignature, std::string>{"Tpl.Quillet:)", named({"Tpl", "Quillet"}),
                                                            "true*Tpl.Quillet*:)"},
        {latin,
         listOf(TUPLE_TYPE{{named({"Hej", "Quillet"}), listOf(STRING_TYPE{}), OPTION_TYPE{INTEGER_TYPE{}}}}),
         "true*list<tuple<Hej.Quillet, list<String>, Option<Integer>>>*:)"}}) {
    Parse p(in);
    // Starts as a type that neither expected tree equals, so a parser that succeeded without
    // setting t would show "false".
    TypeSignature t = STRING_TYPE{};
    need(TplParser::typeSig(p.chars, p.lineInfo, t));
    r.check(flag(t == tree) + "*" + textOf([&](const Tpl::Text& x) { return TplCodegen::typeSig(x, t); }) + "*" +
                p.rest(),
            expected, true, title("TplParser.typeSig \n\"", in, "\"\n"));
  }
  {
    Parse p(S15);
    TemplatePackage pkg{IDENT{""}, {}, {}};
    need(TplParser::templPackage(p.chars, p.lineInfo, pkg));
    // S15 declares types and no templates, so any template found means the text was misread, and
    // the set ends here.
    need(pkg.templateDefs.empty());
    r.check(flag(pkg.typeViews == std::vector<TypeView>{absynView()}) + "*" +
                textOf([&](const Tpl::Text& t) { return TplCodegen::pathIdent(t, pkg.name); }) + "*" + p.rest(),
            "true*Quillet*:)", true, "TplParser.templPackage - absyn - type Ident, TypedIdents, PathIdent \n");
  }
  {
    // Wraps the builtin package in an outer one and adds the ":)" marker. The comparison with p16
    // covers the whole package, its name included, so the name is not printed separately.
    Parse p(std::string("\nspackage Quillet\n") + Builtin + "end Quillet;:)");
    TemplatePackage pkg{IDENT{""}, {}, {}};
    need(TplParser::templPackage(p.chars, p.lineInfo, pkg));
    r.check(flag(pkg == p16()) + "*" + p.rest(), "true*:)", true,
            "TplParser.templPackage - function stringListStringChar\n");
  }
  {
    // S17Views supplies the end of the outer package and the marker. Its last line closes with two
    // parentheses: the first belongs to ":)", the second ends the raw string.
    Parse p(std::string("\nspackage Quillet\n") + Builtin + S17Views);
    TemplatePackage pkg{IDENT{""}, {}, {}};
    need(TplParser::templPackage(p.chars, p.lineInfo, pkg));
    // The tree is not compared here; the check is that the long text parses and that nothing but
    // the marker remains. A parse failure has already left through need.
    r.check("parsed*" + p.rest(), "parsed*:)", true, "TplParser.templPackage - all types for Quillet's backend\n");
  }
}

// One expression parsed from "<input>~:)" and compared with its tree.
void expressionCase(Run& r, const std::string& in, const TemplateExp& tree, const std::string& expected,
                    const std::string& titlePrefix, const std::string& titleSuffix) {
  Parse p(in);
  // Starts as an error node, which equals none of the expected trees, so a result left unset
  // cannot pass.
  TemplateExp e = ERROR_EXP{};
  need(TplParser::expression(p.chars, p.lineInfo, '<', '>', false, e));
  // The expected tree decides how the value is read: a token is written through the text buffer,
  // anything else must be a literal and gives its source text. If the parser returns the other
  // kind, need ends the set rather than counting one failure.
  const bool token = tree.is<TOKEN_TEXT>();
  std::string value;
  if (token) {
    const auto* t = e.is<TOKEN_TEXT>();
    need(t != nullptr);
    value = textOf([&](const Tpl::Text& x) { return Tpl::writeTok(x, t->token); });
  } else {
    const auto* l = e.is<LITERAL_VALUE>();
    need(l != nullptr);
    value = l->value;
  }
  // Three parts joined by stars: tree equality, value, unread rest. The input "- 1234567~:)" gives
  // "true*-1234567*~:)", with the space after the sign dropped.
  r.check(flag(e == tree) + "*" + value + "*" + p.rest(), expected, true, titlePrefix + in + titleSuffix);
}

TemplateExp tokenExp(Tpl::StringToken t) { return TOKEN_TEXT{std::move(t)}; }
TemplateExp literal(const std::string& v, TypeSignature t) { return LITERAL_VALUE{v, std::move(t)}; }

void expressionCases(Run& r) {
  const std::string angle = "TplParser.expression \n>";
  expressionCase(r, "\"Quillet\"~:)", tokenExp(Tpl::ST_STRING{"Quillet"}), "true*Quillet*~:)", angle, "<\n");
  // A lone line break has its own token, ST_NEW_LINE, and text with one break at its end becomes
  // ST_LINE, as in the next case. Only the tree comparison tells these apart from ST_STRING, since
  // the written text would be the same.
  expressionCase(r, "\"\\n\"~:)", tokenExp(Tpl::ST_NEW_LINE{}), "true*\n*~:)", angle, "<\n");
  expressionCase(r, "\",\\n\"~:)", tokenExp(Tpl::ST_LINE{",\n"}), "true*,\n*~:)", angle, "<\n");
  // The literal forms.
  const struct {
    // In double quotes a real line break and an escaped one both end a piece of the list, and the
    // flag tells whether the last piece ends in a break. Between %/ and /% the backslash stays as
    // it is, and the breaks next to the delimiters are dropped. Escapes outside quotes form tokens
    // too.
    const char* in;
    TemplateExp tree;
    const char* expected;
  } rows[] = {
      {"\"Quillet\nis\\nfantastic!\"~:)", tokenExp(Tpl::ST_STRING_LIST{{"Quillet\n", "is\n", "fantastic!"}, false}),
       "true*Quillet\nis\nfantastic!*~:)"},
      {"\"\nQuillet\nis\\n new lined!\n\"~:)",
       tokenExp(Tpl::ST_STRING_LIST{{"\n", "Quillet\n", "is\n", " new lined!\n"}, true}),
       "true*\nQuillet\nis\n new lined!\n*~:)"},
      {"%(Quillet)%~:)", tokenExp(Tpl::ST_STRING{"Quillet"}), "true*Quillet*~:)"},
      {"%/\nQuillet\nis\\n verbatim!\n/%~:)", tokenExp(Tpl::ST_STRING_LIST{{"Quillet\n", "is\\n verbatim!"}, false}),
       "true*Quillet\nis\\n verbatim!*~:)"},
      {"1234567~:)", literal("1234567", INTEGER_TYPE{}), "true*1234567*~:)"},
      {"- 1234567~:)", literal("-1234567", INTEGER_TYPE{}), "true*-1234567*~:)"},
      {"- 1234567.0123e-12~:)", literal("-1234567.0123e-12", REAL_TYPE{}), "true*-1234567.0123e-12*~:)"},
      {".0123E12~:)", literal(".0123E12", REAL_TYPE{}), "true*.0123E12*~:)"},
      {"true~:)", literal("true", BOOLEAN_TYPE{}), "true*true*~:)"},
      {"false~:)", literal("false", BOOLEAN_TYPE{}), "true*false*~:)"},
      {"\\n~:)", tokenExp(Tpl::ST_NEW_LINE{}), "true*\n*~:)"},
      {"\\\"\\n\\n\\ ~:)", tokenExp(Tpl::ST_STRING_LIST{{"\"\n", "\n", " "}, false}), "true*\"\n\n *~:)"},
      {"'Quillet'~:)", tokenExp(Tpl::ST_STRING{"Quillet"}), "true*Quillet*~:)"},
  };
  // The index only selects the printed title: the first two rows use the angle form and the others
  // the quoted one. It has no effect on parsing or on the verdict.
  for (size_t k = 0; k < std::size(rows); ++k)
    expressionCase(r, rows[k].in, rows[k].tree, rows[k].expected, k < 2 ? angle : "TplParser.expression \n\"",
                   k < 2 ? "<\n" : "\"\n");
}

void sampleCases(Run& r) {
  {
    // The text has 9 characters; counting from 1 gives a length of 10. Dropping two characters
    // leaves 7, and 10 - 7 = 3 is the column of the third character, counted from 1. The line, 11,
    // comes back as it was given.
    const std::string s = "Quillet:)";
    const long length = TplParser::charsTillEndOfLine(s, 1);
    const std::string rest = s.substr(2);
    TplParser::LineInfo info{TplParser::ERROR_INFO{"test - no file", {}, false, nullptr}, 11, length, rest};
    auto [line, column] = TplParser::getPosition(rest, info);
    r.check(intString(line) + "," + intString(column) + " of " + intString(length),
            intString(11) + "," + intString(3) + " of " + intString(10), true,
            "TplParser.charsTillEndOfLine and getPosition \n");
  }
  // Covers nesting in both expressions and statements. The body has a single assignment, so no
  // separator appears, and the line break before the closing brace comes from softNewLine.
  const Statement paper = WHILE_STMT{
      BINARY_EXP{IDENT_EXP{"x"}, Operator::LESS_OP, INT_EXP{20}},
      {ASSIGN_STMT{IDENT_EXP{"x"},
                   BINARY_EXP{IDENT_EXP{"x"}, Operator::PLUS_OP, BINARY_EXP{IDENT_EXP{"y"}, Operator::TIMES_OP, INT_EXP{2}}}}}};
  r.check(textOf([&](const Tpl::Text& t) { return statement(t, paper); }), "while((x < 20)) {\n  x = (x + (y * 2));\n}",
          true, "Paper Example statement()");
  // Both iterations show here: ", " between numbers, ";" with a line break between rows, and
  // neither after the last element. The two leading spaces of later rows come from the anchor.
  r.check(textOf([](const Tpl::Text& t) {
            return intMatrix(t, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}});
          }),
          "[ 1, 2, 3, 4, 5;\n  6, 7, 8, 9, 10;\n  11, 12, 13, 14, 15 ]", true, "intMatrix() from test.tpl");
  // These work on files named relative to the working directory, and each one overwrites its .mo
  // file. The failure count is handed in and taken back because they do not go through Run::check.
  // Leftover errors are printed for the last file alone.
  r.count = testTranslateTplFile("TplCodegen", false, false, r.count);
  r.count = testTranslateTplFile("paper", false, false, r.count);
  r.count = testTranslateTplFile("test", false, true, r.count);
}

}  // namespace

long testStringEquality(const std::string& actual, const std::string& expected, bool showResult, bool showErrors,
                        const std::string& title, long count) {
  // Only the compared texts decide the verdict. Errors in the buffer are printed if wanted but do
  // not make a check fail.
  const bool same = actual == expected;
  print("\n" + std::string(50, same ? '*' : '#') + "\n" + title);
  if (!showResult)
    print("\n result not shown \n");
  else if (same)
    print("  returned <<\n" + actual + ">>\n");
  else
    print("  returned <<\n" + actual + ">>\nshould be <<\n" + expected + ">>\n");
  // Has to come before clearError below, which empties the buffer so that the next check reports
  // just its own errors.
  print(errorBlock(showErrors));
  print(same ? "*** OK ***\n" : "### NOT Passed ###\n");
  PrintBuffer::clearError();
  return same ? count : count + 1;
}

long testTranslateTplFile(const std::string& name, bool showResult, bool showErrors, long count) {
  // Written first so that output from an earlier run cannot pass for this one: if the translation
  // fails before writing, the comparison reads "Test failed." and the check counts as a failure.
  System::writeFile(name + ".mo", "Test failed.");
  try {
    // On a failure translateFile has already printed the error buffer and emptied it, so
    // swallowing the Failure loses no report. The check below then finds an empty buffer and
    // reports the differing text.
    translateFile(name + ".tpl");
  } catch (const Failure&) {
  }
  // Carriage returns are dropped from both sides, so files with either line ending compare equal.
  const std::string cr = intStringChar(13);
  const std::string actual = System::stringReplace(System::readFile(name + ".mo"), cr, "");
  const std::string expected = System::stringReplace(System::readFile(name + "__testShouldBe.mo"), cr, "");
  return testStringEquality(actual, expected, showResult, showErrors, "translateFile " + name + ".tpl", count);
}

bool tplMainTest(const std::string& setName) {
  if (setName == "a") {
    try {
      // Errors left from before the run would otherwise be printed with the first check.
      PrintBuffer::clearError();
      print("\n A Test:\n");
      const double start = clock_();
      Run r;
      textCases(r);
      parserCases(r);
      expressionCases(r);
      sampleCases(r);
      print("All tests took " + realString(clock_() - start) + " seconds.\n");
      // Reached when no Failure escaped, so the count covers the complete set. Differing texts
      // alone give the failure summary and false, without the fatal report.
      if (r.count == 0)
        print("\n ***** All a) tests OK *****\n\n");
      else
        print("\n #### " + intString(r.count) + " test" + (r.count >= 2 ? "s" : "") + " DID NOT passed ####\n\n");
      return r.count == 0;
    } catch (const Failure&) {
    }
  }
  // Reached for an unknown set name or after a Failure such as one from need. The count made up to
  // then is not printed; the reports of the checks already run remain the record of them.
  fatalReport(setName == "a" ? "a" : setName);
  return false;
}

}  // namespace TplMain
