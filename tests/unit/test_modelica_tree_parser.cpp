// Tests of the tree walker on hand-built intermediate trees: one rule at a
// time, with the shapes, the decisions at the end of a run of children and
// the two recognition errors that the rules raise.
#include <antlr/MismatchedTokenException.hpp>
#include <antlr/NoViableAltException.hpp>
#include <gtest/gtest.h>

#include <functional>

#include "parser/modelica_tree_parser.hpp"
#include "tests/support/AbsynText.hpp"
#include "tests/support/TreeBuilder.hpp"

namespace {

using antlr::RefAST;
using Walker = modelica_tree_parser;

// Runs one rule on the tree and gives the value's text, or "NVA" / "MTE" for
// the two recognition errors.
template <class F>
std::string walk(const std::string& tree, F rule) {
  // The walker works with the builder's factory, so the builder is declared first: locals are
  // destroyed in reverse order, and the factory outlives the walker. The tree handle t also stays
  // alive until the rule's value has become text.
  tree_builder::Builder b;
  RefAST t = b.build(tree);
  Walker w;
  w.setASTFactory(&b.factory());
  try {
    // A rule that returns a string prints with quotes, so the bare result NVA cannot be confused
    // with a string value of that text.
    return absyn_text::text(rule(w, t));
  } catch (const antlr::NoViableAltException&) {
    // ANTLR raises this error where a rule must choose among alternatives and the current or
    // missing node starts none of them. The other one arises where a single token type is
    // required, so the two results show whether the walk stopped at a choice or after it was
    // committed.
    return "NVA";
  } catch (const antlr::MismatchedTokenException&) {
    return "MTE";
  }
}

// In the tree texts, parentheses hold a node followed by its children, and nodes side by side at
// top level are siblings. Quoted words are keyword tokens, STRING:x gives a token type with its
// text, words that are no token name are identifiers, and digits are integer literals. An empty
// text means no node at all. In the expected texts a bare underscore stands for a source position.
struct Case {
  const char* tree;
  const char* expected;
};

// The lambda deduces its return type, so one form serves rules that give paths, lists or optional
// values. Rules that take a second argument or fill an out parameter need a handwritten lambda, as
// class_definition and type_prefix do.
#define RULE(name) [](Walker& w, const RefAST& t) { return w.name(t); }

// Token types run from 0 to 171, so 172 is the first index outside the table. Types 109 and 110
// share one text, so a name cannot be mapped back to a single type. Keyword names carry their own
// quotes, and the error messages show them in that form.
TEST(WalkerFrame, NameTable) {
  Walker w;
  EXPECT_EQ(w.getNumTokens(), 172);
  EXPECT_STREQ(w.getTokenName(0), "<0>");
  EXPECT_STREQ(w.getTokenName(3), "NULL_TREE_LOOKAHEAD");
  EXPECT_STREQ(w.getTokenName(4), "\"algorithm\"");
  EXPECT_STREQ(w.getTokenName(6), "\"annotation\"");
  EXPECT_STREQ(w.getTokenName(109), "an identifier");
  EXPECT_STREQ(w.getTokenName(110), "an identifier");
  EXPECT_STREQ(w.getTokenName(171), "INTERACTIVE_EXP");
  // The accessor answers null past the end and for negative numbers. The raw array has a null
  // entry at index 172, so code can walk it without knowing the count.
  EXPECT_EQ(w.getTokenName(172), nullptr);
  EXPECT_EQ(w.getTokenName(1000), nullptr);
  EXPECT_EQ(w.getTokenName(-1), nullptr);
  EXPECT_EQ(w.getTokenNames()[172], nullptr);
}

TEST(WalkerFrame, ErrorMessagesNameBothTypes) {
  tree_builder::Builder b;
  Walker w;
  w.setASTFactory(&b.factory());
  try {
    w.annotation(b.build("COMMENT"));
    FAIL();
  } catch (const antlr::MismatchedTokenException& e) {
    EXPECT_NE(e.getMessage().find("\"annotation\""), std::string::npos) << e.getMessage();
    EXPECT_NE(e.getMessage().find("COMMENT"), std::string::npos) << e.getMessage();
  }
  try {
    // A null handle stands for a missing node, and the message must be built without a node to
    // take the text from.
    w.expression(RefAST());
    FAIL();
  } catch (const antlr::NoViableAltException& e) {
    EXPECT_EQ(e.getMessage(), "unexpected AST node: <ASTNULL>");
  }
}

// Prefixes are read in a given order: flow or stream, then the variability, then the direction.
// That is why flow followed by stream has no alternative. The rule also looks at the node after
// the prefixes: a string or nothing at all in place of the type name is an error, although the
// type name itself is left for the caller.
TEST(WalkerPrefixes, TypePrefix) {
  struct P {
    const char* tree;
    const char* expected;
  } cases[] = {
      {"Real", "false false VAR BIDIR"},
      {"\"flow\" \"parameter\" \"input\" Real", "true false PARAM INPUT"},
      {"\"stream\" \"constant\" \"output\" Real", "false true CONST OUTPUT"},
      {"\"discrete\" Real", "false false DISCRETE BIDIR"},
      {"\"flow\" \"stream\" Real", "NVA"},
      {"\"constant\" STRING:x", "NVA"},
      {"", "NVA"},
  };
  for (const auto& c : cases) {
    std::string got = walk(c.tree, [](Walker& w, const RefAST& t) {
      // The rule fills a caller's struct instead of returning a value, so the lambda prints the
      // four fields itself. Without a prefix they are false, false, VAR and BIDIR.
      Walker::TypePrefix p;
      w.type_prefix(t, p);
      absyn_text::Printer pr(false);
      pr.val(p.flow);
      pr.out += ' ';
      pr.val(p.stream);
      pr.out += ' ';
      pr.val(p.variability);
      pr.out += ' ';
      pr.val(p.direction);
      return pr.out;
    });
    // A rule result that is already text prints quoted; strip the quotes.
    if (got.size() > 1 && got.front() == '"') got = got.substr(1, got.size() - 2);
    EXPECT_EQ(got, c.expected) << c.tree;
  }
  // A direction before a variability ends the prefixes at the variability.
  tree_builder::Builder b;
  Walker w;
  Walker::TypePrefix p;
  // The caller keeps the tree while it reads the resume node.
  const RefAST tree = b.build("\"input\" \"parameter\" Real");
  // Once input has been taken, the variability group lies behind the walk, so parameter is left as
  // the node where the caller goes on. No error is raised here; the rule that reads parameter next
  // has to accept or refuse it.
  w.type_prefix(tree, p);
  EXPECT_EQ(p.direction, Absyn::Direction::INPUT);
  EXPECT_EQ(w.resumeNode()->getText(), "parameter");
}

TEST(WalkerPrefixes, RestrictionsAndRelations) {
  // The expandable keyword commits the rule to a connector, so model after it is a mismatch, while
  // an unknown first node is a failed choice.
  const Case restrictions[] = {
      {"\"class\"", "R_CLASS"},         {"\"model\"", "R_MODEL"},
      {"\"record\"", "R_RECORD"},       {"\"block\"", "R_BLOCK"},
      {"\"connector\"", "R_CONNECTOR"}, {"\"expandable\" \"connector\"", "R_EXP_CONNECTOR"},
      {"\"type\"", "R_TYPE"},           {"\"package\"", "R_PACKAGE"},
      {"\"function\"", "R_FUNCTION"},   {"\"uniontype\"", "R_UNIONTYPE"},
      {"\"expandable\" \"model\"", "MTE"}, {"x", "NVA"},
  };
  for (const auto& c : restrictions) EXPECT_EQ(walk(c.tree, RULE(class_restriction)), c.expected) << c.tree;
  // Two token names differ from the values they give: EQEQ becomes EQUAL and LESSGT becomes
  // NEQUAL.
  const Case relations[] = {{"LESS", "LESS"},       {"LESSEQ", "LESSEQ"}, {"GREATER", "GREATER"},
                            {"GREATEREQ", "GREATEREQ"}, {"EQEQ", "EQUAL"},  {"LESSGT", "NEQUAL"},
                            {"PLUS", "NVA"}};
  for (const auto& c : relations) EXPECT_EQ(walk(c.tree, RULE(relational_operator)), c.expected) << c.tree;
}

TEST(WalkerNames, PathsImportsWithinComments) {
  // Qualified names nest to the right: the left child of a dot is one identifier, the right child
  // is the rest. So a.b.c arrives as a dot over a and another dot over b and c. The tree nested to
  // the left fails with a mismatch, because a dot stands where the identifier is required.
  const Case paths[] = {
      {"a", "IDENT(\"a\")"},
      {"(\".\" a (\".\" b c))", "QUALIFIED(\"a\", QUALIFIED(\"b\", IDENT(\"c\")))"},
      {"(\".\" (\".\" a b) c)", "MTE"},
      {"STRING:x", "NVA"},
  };
  for (const auto& c : paths) EXPECT_EQ(walk(c.tree, RULE(name_path)), c.expected) << c.tree;
  EXPECT_EQ(walk("(\".\" a (\".\" b c))", RULE(name_path_text)), "\"a.b.c\"");

  // The wrapper node decides the kind of import, and a bare name without one is refused. One
  // comment at most is read: in the last row the first, empty COMMENT gives NONE, and the second
  // one with its text is left alone.
  const Case imports[] = {
      {"(\"import\" (QUALIFIED (\".\" A B)))",
       "IMPORT(QUAL_IMPORT(QUALIFIED(\"A\", IDENT(\"B\"))), NONE)"},
      {"(\"import\" (UNQUALIFIED (\".\" a b)) COMMENT)",
       "IMPORT(UNQUAL_IMPORT(QUALIFIED(\"a\", IDENT(\"b\"))), NONE)"},
      {"(\"import\" (EQUALS x (\".\" a b)))",
       "IMPORT(NAMED_IMPORT(\"x\", QUALIFIED(\"a\", IDENT(\"b\"))), NONE)"},
      {"(\"import\" (QUALIFIED a) (COMMENT (STRING_COMMENT STRING:doc)))",
       "IMPORT(QUAL_IMPORT(IDENT(\"a\")), SOME(COMMENT(NONE, SOME(\"doc\"))))"},
      {"(\"import\" a)", "NVA"},
      {"(\"import\" (QUALIFIED a) COMMENT (COMMENT (STRING_COMMENT STRING:x)))",
       "IMPORT(QUAL_IMPORT(IDENT(\"a\")), NONE)"},
  };
  for (const auto& c : imports) EXPECT_EQ(walk(c.tree, RULE(import_clause)), c.expected) << c.tree;

  const Case within[] = {{"\"within\"", "TOP"},
                         {"(\"within\" (\".\" a b))", "WITHIN(QUALIFIED(\"a\", IDENT(\"b\")))"},
                         {"(\"within\" STRING:x)", "NVA"}};
  for (const auto& c : within) EXPECT_EQ(walk(c.tree, RULE(within_clause)), c.expected) << c.tree;

  // Strings joined by plus nest to the left, with a string required on the right, so the tree
  // nested to the right ends in a mismatch. The comment is optional: a missing node or an
  // annotation gives NONE, but COMMENT, which cannot follow here, is refused.
  const Case comments[] = {
      {"(STRING_COMMENT STRING:one)", "SOME(\"one\")"},
      {"(STRING_COMMENT (PLUS (PLUS STRING:a STRING:) STRING:c))", "SOME(\"ac\")"},
      {"(STRING_COMMENT (PLUS STRING:a (PLUS STRING:b STRING:c)))", "MTE"},
      {"", "NONE"},
      {"\"annotation\"", "NONE"},
      {"COMMENT", "NVA"},
  };
  for (const auto& c : comments) EXPECT_EQ(walk(c.tree, RULE(string_comment)), c.expected) << c.tree;
}

TEST(WalkerNames, IdentListForms) {
  // The list shapes come out as one flat list: children side by side, a list nested in the tail,
  // or a single identifier without a list node. Callers need not know which shape the tree has.
  const Case cases[] = {
      {"x", "{\"x\"}"},
      {"(IDENT_LIST x y)", "{\"x\", \"y\"}"},
      {"(IDENT_LIST x (IDENT_LIST y z))", "{\"x\", \"y\", \"z\"}"},
      {"(IDENT_LIST x y z)", "{\"x\", \"y\", \"z\"}"},
      {"STRING:x", "MTE"},
  };
  for (const auto& c : cases) EXPECT_EQ(walk(c.tree, RULE(ident_list)), c.expected) << c.tree;
}

TEST(WalkerDeclarations, DeclarationForms) {
  // A dotted component name collapses into one text. Subscripts before the last name are written
  // into that text, while those of the last name stay real subscripts: a[1].b[2].c[3] gives the
  // name a[1].b[2].c with the subscript list {3}.
  const Case cases[] = {
      {"x", "COMPONENT(\"x\", {}, NONE)"},
      {"(x (LBRACK 2) (EQUALS 1))",
       "COMPONENT(\"x\", {SUBSCRIPT(INTEGER(2))}, SOME(CLASSMOD({}, SOME(INTEGER(1)))))"},
      {"(x STRING:s)", "NVA"},
      {"(FLAT_IDENT x)", "COMPONENT(\"x\", {}, NONE)"},
      {"(FLAT_IDENT (\".\" a (b (LBRACK 2))))", "COMPONENT(\"a.b\", {SUBSCRIPT(INTEGER(2))}, NONE)"},
      {"(FLAT_IDENT (\".\" (a (LBRACK 1 2)) b))", "COMPONENT(\"a[1,2].b\", {}, NONE)"},
      {"(FLAT_IDENT (\".\" (a (LBRACK 1 COLON n)) b) (ASSIGN 3))",
       "COMPONENT(\"a[1,:,n].b\", {}, SOME(CLASSMOD({}, SOME(INTEGER(3)))))"},
      {"(\".\" (a (LBRACK 1)) (\".\" (b (LBRACK 2)) (c (LBRACK 3))))",
       "COMPONENT(\"a[1].b[2].c\", {SUBSCRIPT(INTEGER(3))}, NONE)"},
      {"(\".\" a b) (EQUALS 1)", "COMPONENT(\"a.b\", {}, SOME(CLASSMOD({}, SOME(INTEGER(1)))))"},
      {"(\".\" a b) STRING:x", "NVA"},
      {"(\".\" a \"_\")", "NVA"},
      {"(FLAT_IDENT (\".\" (a (LBRACK)) b))", "NVA"},
      {"STRING:x", "NVA"},
  };
  // Where the modification stands depends on the shape: under a plain name it is a child, after a
  // dotted name or inside FLAT_IDENT it is the next sibling. The wildcard and an empty subscript
  // list are refused inside a dotted name.
  for (const auto& c : cases) EXPECT_EQ(walk(c.tree, RULE(declaration)), c.expected) << c.tree;
}

TEST(WalkerDeclarations, ComponentClauses) {
  // Dimensions after the type land in ATTR and leave the type path without any, so in the first
  // row 3 belongs to both x and y through the shared attributes, while 2 belongs to y alone. A
  // COMMENT ends the component list quietly, but a string in its place is an error.
  const Case clauses[] = {
      {"Real (LBRACK 3) x (y (LBRACK 2))",
       "COMPONENTS(ATTR(false, false, VAR, BIDIR, {SUBSCRIPT(INTEGER(3))}), TPATH(IDENT(\"Real\"), NONE), "
       "{COMPONENTITEM(COMPONENT(\"x\", {}, NONE), NONE, NONE), "
       "COMPONENTITEM(COMPONENT(\"y\", {SUBSCRIPT(INTEGER(2))}, NONE), NONE, NONE)})"},
      {"\"parameter\" L (TYPE_LIST Real) (LBRACK COLON) x (\"if\" c) (COMMENT (\"annotation\" CLASS_MODIFICATION))",
       "COMPONENTS(ATTR(false, false, PARAM, BIDIR, {NOSUB}), "
       "TPATH_ARGS(IDENT(\"L\"), {TPATH(IDENT(\"Real\"), NONE)}, NONE), "
       "{COMPONENTITEM(COMPONENT(\"x\", {}, NONE), SOME(CREF(CREF_IDENT(\"c\", {}))), "
       "SOME(COMMENT(SOME(ANNOTATION({})), NONE)))})"},
      {"Real x y z", "COMPONENTS(ATTR(false, false, VAR, BIDIR, {}), TPATH(IDENT(\"Real\"), NONE), "
                     "{COMPONENTITEM(COMPONENT(\"x\", {}, NONE), NONE, NONE), "
                     "COMPONENTITEM(COMPONENT(\"y\", {}, NONE), NONE, NONE), "
                     "COMPONENTITEM(COMPONENT(\"z\", {}, NONE), NONE, NONE)})"},
      {"Real x COMMENT", "COMPONENTS(ATTR(false, false, VAR, BIDIR, {}), TPATH(IDENT(\"Real\"), NONE), "
                         "{COMPONENTITEM(COMPONENT(\"x\", {}, NONE), NONE, NONE)})"},
      {"Real x STRING:s", "NVA"},
  };
  // The condition and the comment are siblings that follow their component and are stored in its
  // COMPONENTITEM, not in the clause.
  for (const auto& c : clauses) EXPECT_EQ(walk(c.tree, RULE(component_clause)), c.expected) << c.tree;

  // This variant takes one component: y does not appear in the result, though no error is raised.
  EXPECT_EQ(walk("\"input\" Real x y", RULE(component_clause1)),
            "COMPONENTS(ATTR(false, false, VAR, INPUT, {}), TPATH(IDENT(\"Real\"), NONE), "
            "{COMPONENTITEM(COMPONENT(\"x\", {}, NONE), NONE, NONE)})");
  // Dimensions on the type of a redeclared component stand where the name
  // is expected.
  EXPECT_EQ(walk("Real (LBRACK 3) x", RULE(component_clause1)), "NVA");
}

TEST(WalkerElements, ElementForms) {
  // Prefixes come in a given order, so final before redeclare and a repeated inner are refused.
  // Pairs fold into one value: inner with outer gives INNEROUTER, redeclare with replaceable gives
  // REDECLARE_REPLACEABLE.
  const Case cases[] = {
      {"(DECLARATION \"final\" \"inner\" Real x)",
       "ELEMENT(true, NONE, INNER, \"component\", COMPONENTS(ATTR(false, false, VAR, BIDIR, {}), "
       "TPATH(IDENT(\"Real\"), NONE), {COMPONENTITEM(COMPONENT(\"x\", {}, NONE), NONE, NONE)}), _, NONE)"},
      {"(DECLARATION \"redeclare\" \"replaceable\" Real x (\"constrainedby\" C) COMMENT)",
       "ELEMENT(false, SOME(REDECLARE_REPLACEABLE), UNSPECIFIED, \"replaceable_component\", "
       "COMPONENTS(ATTR(false, false, VAR, BIDIR, {}), TPATH(IDENT(\"Real\"), NONE), "
       "{COMPONENTITEM(COMPONENT(\"x\", {}, NONE), NONE, NONE)}), _, "
       "SOME(CONSTRAINCLASS(EXTENDS(IDENT(\"C\"), {}, NONE), NONE)))"},
      {"(DECLARATION \"replaceable\" Real x)",
       "ELEMENT(false, SOME(REPLACEABLE), UNSPECIFIED, \"replaceable_component\", "
       "COMPONENTS(ATTR(false, false, VAR, BIDIR, {}), TPATH(IDENT(\"Real\"), NONE), "
       "{COMPONENTITEM(COMPONENT(\"x\", {}, NONE), NONE, NONE)}), _, NONE)"},
      {"(DECLARATION \"replaceable\" Real x (\"extends\" C))", "MTE"},
      {"(DECLARATION \"final\" \"redeclare\" Real x)", "NVA"},
      {"(DECLARATION \"inner\" \"inner\" Real x)", "NVA"},
      {"(DEFINITION \"redeclare\" \"inner\" \"outer\" (CLASS_DEFINITION \"model\" M))",
       "ELEMENT(false, SOME(REDECLARE), INNEROUTER, \"??\", CLASSDEF(false, CLASS(\"M\", false, false, "
       "false, R_MODEL, PARTS({PUBLIC({})}, NONE), _)), _, NONE)"},
      {"(DEFINITION \"final\" \"replaceable\" (CLASS_DEFINITION \"model\" M))",
       "ELEMENT(true, SOME(REPLACEABLE), UNSPECIFIED, \"??\", CLASSDEF(true, CLASS(\"M\", false, true, "
       "false, R_MODEL, PARTS({PUBLIC({})}, NONE), _)), _, NONE)"},
      {"(DEFINITION \"final\" Real)", "NVA"},
      {"(\"defineunit\" m)", "DEFINEUNIT(\"m\", {})"},
      {"(\"defineunit\" m (NAMED_ARGUMENTS (EQUALS exp STRING:s) (EQUALS weight 1)))",
       "DEFINEUNIT(\"m\", {NAMEDARG(\"exp\", STRING(\"s\")), NAMEDARG(\"weight\", INTEGER(1))})"},
      {"(\"defineunit\" m COMMENT)", "NVA"},
      {"(\"extends\" A)", "ELEMENT(false, NONE, UNSPECIFIED, \"extends\", EXTENDS(IDENT(\"A\"), {}, NONE), _, NONE)"},
      {"\"equation\"", "NVA"},
      {"", "NVA"},
  };
  // For a class definition, final is recorded twice, in ELEMENT and in the CLASS below it, and
  // replaceable goes into CLASSDEF too. A replaceable component takes its constraint in the
  // constrainedby form here, while extends in that place is a mismatch.
  for (const auto& c : cases) EXPECT_EQ(walk(c.tree, RULE(element)), c.expected) << c.tree;
}

TEST(WalkerElements, ListsAndLocals) {
  // The list keeps the tree's order and mixes annotations with elements. It ends at the equation
  // keyword without an error, so a caller can start the next class part there.
  EXPECT_EQ(walk("(\"import\" (QUALIFIED a)) (\"annotation\" CLASS_MODIFICATION) (\"extends\" B) \"equation\"",
                 RULE(element_list)),
            "{ELEMENTITEM(ELEMENT(false, NONE, UNSPECIFIED, \"import\", IMPORT(QUAL_IMPORT(IDENT(\"a\")), "
            "NONE), _, NONE)), ANNOTATIONITEM(ANNOTATION({})), ELEMENTITEM(ELEMENT(false, NONE, "
            "UNSPECIFIED, \"extends\", EXTENDS(IDENT(\"B\"), {}, NONE), _, NONE))}");
  EXPECT_EQ(walk("\"equation\"", RULE(element_list)), "{}");
  EXPECT_EQ(walk("\"public\"", RULE(public_element_list)), "PUBLIC({})");
  EXPECT_EQ(walk("\"protected\"", RULE(public_element_list)), "MTE");
  EXPECT_EQ(walk("(\"protected\" (\"extends\" B))", RULE(protected_element_list)),
            "PROTECTED({ELEMENTITEM(ELEMENT(false, NONE, UNSPECIFIED, \"extends\", EXTENDS(IDENT(\"B\"), "
            "{}, NONE), _, NONE))})");
  // A missing local section is legal where a node follows that may come after it, namely case,
  // EMPTY or if. No node at all, or else, fails the choice.
  const Case locals[] = {{"\"case\"", "{}"}, {"EMPTY", "{}"}, {"\"if\"", "{}"},
                         {"\"local\"", "{}"}, {"", "NVA"}, {"\"else\"", "NVA"}};
  for (const auto& c : locals) EXPECT_EQ(walk(c.tree, RULE(local_declarations)), c.expected) << c.tree;
}

TEST(WalkerClasses, ClassDefinitionsAndBodies) {
  // The second argument is the final prefix. The class tree does not hold it, so callers read it
  // from a node outside and pass it in.
  auto cls = [](Walker& w, const RefAST& t) { return w.class_definition(t, false); };
  // PARTS starts with a PUBLIC part even when the tree has none. Further parts follow in tree
  // order and repeated sections are not merged, as the two EQUATIONS in the second row show. After
  // the name, CLASS lists partial, final and encapsulated in that order.
  const Case cases[] = {
      {"(CLASS_DEFINITION \"encapsulated\" \"partial\" \"model\" (\".\" A B))",
       "CLASS(\"A.B\", true, false, true, R_MODEL, PARTS({PUBLIC({})}, NONE), _)"},
      {"(CLASS_DEFINITION \"model\" M (STRING_COMMENT STRING:doc) (\"protected\") (\"equation\") "
       "(\"public\") (\"equation\") (\"external\"))",
       "CLASS(\"M\", false, false, false, R_MODEL, PARTS({PUBLIC({}), PROTECTED({}), EQUATIONS({}), "
       "PUBLIC({}), EQUATIONS({}), EXTERNAL(EXTERNALDECL(NONE, NONE, NONE, {}, NONE), NONE)}, "
       "SOME(\"doc\")), _)"},
      {"(CLASS_DEFINITION \"class\" (CLASS_EXTENDS A (CLASS_MODIFICATION)))",
       "CLASS(\"A\", false, false, false, R_CLASS, CLASS_EXTENDS(\"A\", {}, NONE, {PUBLIC({})}), _)"},
      {"(CLASS_DEFINITION \"class\" B (CLASS_EXTENDS A))",
       "CLASS(\"B\", false, false, false, R_CLASS, CLASS_EXTENDS(\"A\", {}, NONE, {PUBLIC({})}), _)"},
      {"(CLASS_DEFINITION \"type\" T (\"subtypeof\" X))",
       "CLASS(\"T\", false, false, false, R_TYPE, DERIVED(TPATH_ARGS(IDENT(\"polymorphic\"), "
       "{TPATH(IDENT(\"X\"), NONE)}, NONE), ATTR(false, false, VAR, BIDIR, {}), {}, NONE), _)"},
      {"(CLASS_DEFINITION \"type\" T (EQUALS \"input\" Real (LBRACK 3) (CLASS_MODIFICATION) "
       "(COMMENT (STRING_COMMENT STRING:t))))",
       "CLASS(\"T\", false, false, false, R_TYPE, DERIVED(TPATH(IDENT(\"Real\"), "
       "SOME({SUBSCRIPT(INTEGER(3))})), ATTR(false, false, VAR, INPUT, {}), {}, "
       "SOME(COMMENT(NONE, SOME(\"t\")))), _)"},
      {"(CLASS_DEFINITION \"type\" E (EQUALS (\"enumeration\" COLON)))",
       "CLASS(\"E\", false, false, false, R_TYPE, ENUMERATION(ENUM_COLON, NONE), _)"},
      {"(CLASS_DEFINITION \"type\" E (EQUALS (\"enumeration\" (ENUMERATION_LITERAL a) "
       "(ENUMERATION_LITERAL b (COMMENT (STRING_COMMENT STRING:bee))) (COMMENT (STRING_COMMENT STRING:e)))))",
       "CLASS(\"E\", false, false, false, R_TYPE, ENUMERATION(ENUMLITERALS({ENUMLITERAL(\"a\", NONE), "
       "ENUMLITERAL(\"b\", SOME(COMMENT(NONE, SOME(\"bee\"))))}), SOME(COMMENT(NONE, SOME(\"e\")))), _)"},
      {"(CLASS_DEFINITION \"function\" df (EQUALS (\"der\" f (IDENT_LIST x (IDENT_LIST y z)) COMMENT)))",
       "CLASS(\"df\", false, false, false, R_FUNCTION, PDER(IDENT(\"f\"), {\"x\", \"y\", \"z\"}, NONE), _)"},
      {"(CLASS_DEFINITION \"function\" g (EQUALS (\"overload\" f1 (\".\" P f2) COMMENT)))",
       "CLASS(\"g\", false, false, false, R_FUNCTION, OVERLOAD({IDENT(\"f1\"), QUALIFIED(\"P\", "
       "IDENT(\"f2\"))}, NONE), _)"},
      {"(CLASS_DEFINITION \"type\" E (EQUALS \"enumeration\"))", "NVA"},
      {"(CLASS_DEFINITION \"type\" E (EQUALS (\"der\" f)))", "MTE"},
      {"(CLASS_DEFINITION \"type\" E (EQUALS UNSIGNED_INTEGER:1))", "NVA"},
      {"(CLASS_DEFINITION M)", "NVA"},
      {"CLASS_DEFINITION", "NVA"},
      {"(CLASS_DEFINITION \"model\")", "NVA"},
      {"(CLASS_DEFINITION \"model\" M (\"external\") (\"equation\"))",
       "CLASS(\"M\", false, false, false, R_MODEL, PARTS({PUBLIC({}), EXTERNAL(EXTERNALDECL(NONE, NONE, "
       "NONE, {}, NONE), NONE)}, NONE), _)"},
      {"(CLASS_DEFINITION \"model\" M \"end\")", "NVA"},
  };
  // An external part closes the body: the equation section after it does not appear in the result
  // and raises no error. By contrast, end as a child fails the choice. A class-extends body lends
  // its name to a class without one, so A names the class in the third row, while B keeps its own
  // name in the fourth.
  for (const auto& c : cases) EXPECT_EQ(walk(c.tree, cls), c.expected) << c.tree;
}

TEST(WalkerClasses, ExternalClauses) {
  auto ext = [](Walker& w, const RefAST& t) { return w.external_clause(t); };
  // EXTERNALDECL holds the called name, the language, the output reference, the arguments and an
  // annotation. An empty tree is legal and sets none of them. The order counts: a language string
  // after the call is refused. After an equals node and the output, a called name is required, so
  // a number there is a mismatch.
  const Case cases[] = {
      {"", "EXTERNALDECL(NONE, NONE, NONE, {}, NONE)"},
      {"STRING:C", "EXTERNALDECL(NONE, SOME(\"C\"), NONE, {}, NONE)"},
      {"STRING:C (EXTERNAL_FUNCTION_CALL f (EXPRESSION_LIST x 2))",
       "EXTERNALDECL(SOME(\"f\"), SOME(\"C\"), NONE, {CREF(CREF_IDENT(\"x\", {})), INTEGER(2)}, NONE)"},
      {"(EXTERNAL_FUNCTION_CALL (EQUALS y f (EXPRESSION_LIST x))) (\"annotation\" CLASS_MODIFICATION)",
       "EXTERNALDECL(SOME(\"f\"), NONE, SOME(CREF_IDENT(\"y\", {})), {CREF(CREF_IDENT(\"x\", {}))}, "
       "SOME(ANNOTATION({})))"},
      {"(EXTERNAL_FUNCTION_CALL f) EXTERNAL_ANNOTATION", "EXTERNALDECL(SOME(\"f\"), NONE, NONE, {}, NONE)"},
      {"(EXTERNAL_FUNCTION_CALL (EQUALS y 1))", "MTE"},
      {"(EXTERNAL_FUNCTION_CALL f) STRING:C", "NVA"},
  };
  for (const auto& c : cases) EXPECT_EQ(walk(c.tree, ext), c.expected) << c.tree;
  // The annotation after the clause belongs to the class part.
  auto cls = [](Walker& w, const RefAST& t) { return w.class_definition(t, false); };
  // The clause stops at EXTERNAL_ANNOTATION, and class_definition picks that node up. The
  // annotation therefore ends in the second field of EXTERNAL, while the last field of
  // EXTERNALDECL remains NONE.
  EXPECT_EQ(walk("(CLASS_DEFINITION \"function\" f (\"external\" STRING:C (EXTERNAL_ANNOTATION "
                 "(\"annotation\" CLASS_MODIFICATION))))",
                 cls),
            "CLASS(\"f\", false, false, false, R_FUNCTION, PARTS({PUBLIC({}), EXTERNAL(EXTERNALDECL(NONE, "
            "SOME(\"C\"), NONE, {}, NONE), SOME(ANNOTATION({})))}, NONE), _)");
}

TEST(WalkerModifications, ArgumentsAndRedeclarations) {
  auto mod = [](Walker& w, const RefAST& t) { return w.class_modification(t); };
  // In modifications and redeclarations alike, each comes before final; the other order is
  // refused. An empty CLASS_MODIFICATION gives an empty list, but an ARGUMENT_LIST needs at least
  // one argument. STRING_COMMENT, which cannot be an argument, ends the list after the first one.
  const Case cases[] = {
      {"CLASS_MODIFICATION", "{}"},
      {"(CLASS_MODIFICATION (ARGUMENT_LIST (ELEMENT_MODIFICATION \"each\" \"final\" x (EQUALS 1)) "
       "(ELEMENT_MODIFICATION y (STRING_COMMENT STRING:c))))",
       "{MODIFICATION(true, EACH, CREF_IDENT(\"x\", {}), SOME(CLASSMOD({}, SOME(INTEGER(1)))), NONE), "
       "MODIFICATION(false, NON_EACH, CREF_IDENT(\"y\", {}), NONE, SOME(\"c\"))}"},
      {"(CLASS_MODIFICATION (ARGUMENT_LIST (ELEMENT_MODIFICATION x) STRING_COMMENT))",
       "{MODIFICATION(false, NON_EACH, CREF_IDENT(\"x\", {}), NONE, NONE)}"},
      {"(CLASS_MODIFICATION ARGUMENT_LIST)", "NVA"},
      {"(CLASS_MODIFICATION COMMENT)", "NVA"},
      {"(CLASS_MODIFICATION (ARGUMENT_LIST (ELEMENT_MODIFICATION \"final\" \"each\" x)))", "NVA"},
      {"(CLASS_MODIFICATION (ARGUMENT_LIST ELEMENT_MODIFICATION))", "NVA"},
      {"(CLASS_MODIFICATION (ARGUMENT_LIST (ELEMENT_REDECLARATION (\"redeclare\" \"final\" \"parameter\" Real x))))",
       "{REDECLARATION(true, REDECLARE, NON_EACH, COMPONENTS(ATTR(false, false, PARAM, BIDIR, {}), "
       "TPATH(IDENT(\"Real\"), NONE), {COMPONENTITEM(COMPONENT(\"x\", {}, NONE), NONE, NONE)}), NONE)}"},
      {"(CLASS_MODIFICATION (ARGUMENT_LIST (ELEMENT_REDECLARATION (\"redeclare\" \"each\" \"final\" "
       "(CLASS_DEFINITION \"model\" M)))))",
       "{REDECLARATION(true, REDECLARE, EACH, CLASSDEF(false, CLASS(\"M\", false, false, false, R_MODEL, "
       "PARTS({PUBLIC({})}, NONE), _)), NONE)}"},
      {"(CLASS_MODIFICATION (ARGUMENT_LIST (ELEMENT_REDECLARATION (\"redeclare\" \"each\" "
       "(\"replaceable\" Real x (\"extends\" C (CLASS_MODIFICATION)) COMMENT)))))",
       "{REDECLARATION(false, REDECLARE_REPLACEABLE, EACH, COMPONENTS(ATTR(false, false, VAR, BIDIR, {}), "
       "TPATH(IDENT(\"Real\"), NONE), {COMPONENTITEM(COMPONENT(\"x\", {}, NONE), NONE, NONE)}), "
       "SOME(CONSTRAINCLASS(EXTENDS(IDENT(\"C\"), {}, NONE), NONE)))}"},
      {"(CLASS_MODIFICATION (ARGUMENT_LIST (ELEMENT_MODIFICATION \"each\" (\"replaceable\" "
       "(CLASS_DEFINITION \"model\" M)))))",
       "{REDECLARATION(false, REPLACEABLE, EACH, CLASSDEF(true, CLASS(\"M\", false, false, false, R_MODEL, "
       "PARTS({PUBLIC({})}, NONE), _)), NONE)}"},
      {"(CLASS_MODIFICATION (ARGUMENT_LIST (ELEMENT_REDECLARATION (\"redeclare\" \"final\" \"each\" Real x))))",
       "NVA"},
      {"(CLASS_MODIFICATION (ARGUMENT_LIST (ELEMENT_REDECLARATION \"redeclare\")))", "NVA"},
      {"(CLASS_MODIFICATION (ARGUMENT_LIST (ELEMENT_REDECLARATION (\"redeclare\" (\".\" P T) x))))",
       "{REDECLARATION(false, REDECLARE, NON_EACH, COMPONENTS(ATTR(false, false, VAR, BIDIR, {}), "
       "TPATH(QUALIFIED(\"P\", IDENT(\"T\")), NONE), {COMPONENTITEM(COMPONENT(\"x\", {}, NONE), NONE, NONE)}), "
       "NONE)}"},
  };
  // The wrapper node does not settle the kind of value: replaceable inside an ELEMENT_MODIFICATION
  // also gives a REDECLARATION. For a redeclared class, final is recorded in the REDECLARATION and
  // the CLASS keeps false, unlike in an element, where both carry it.
  for (const auto& c : cases) EXPECT_EQ(walk(c.tree, mod), c.expected) << c.tree;
}

TEST(WalkerModifications, ModificationsCommentsExtends) {
  // A value that stands alone is the child of EQUALS or ASSIGN, and both give the same result.
  // After a class modification, EQUALS is a sibling and the value is the sibling behind it, so the
  // third row yields the argument x together with the value 2.
  const Case mods[] = {
      {"(EQUALS 2)", "CLASSMOD({}, SOME(INTEGER(2)))"},
      {"(ASSIGN 2)", "CLASSMOD({}, SOME(INTEGER(2)))"},
      {"(CLASS_MODIFICATION (ARGUMENT_LIST (ELEMENT_MODIFICATION x))) EQUALS 2",
       "CLASSMOD({MODIFICATION(false, NON_EACH, CREF_IDENT(\"x\", {}), NONE, NONE)}, SOME(INTEGER(2)))"},
      {"CLASS_MODIFICATION", "CLASSMOD({}, NONE)"},
      {"CLASS_MODIFICATION CLASS_MODIFICATION", "NVA"},
      {"STRING:x", "NVA"},
  };
  for (const auto& c : mods) EXPECT_EQ(walk(c.tree, RULE(modification)), c.expected) << c.tree;

  // A COMMENT node without content collapses to NONE. The string comes before the annotation: in
  // the reversed row the annotation is taken and the string after it is not read. Two strings in a
  // row fail, because after a string an annotation or the end is expected.
  const Case comments[] = {
      {"COMMENT", "NONE"},
      {"(COMMENT (STRING_COMMENT STRING:t))", "SOME(COMMENT(NONE, SOME(\"t\")))"},
      {"(COMMENT (\"annotation\" CLASS_MODIFICATION))", "SOME(COMMENT(SOME(ANNOTATION({})), NONE))"},
      {"(COMMENT (STRING_COMMENT STRING:t) (\"annotation\" CLASS_MODIFICATION))",
       "SOME(COMMENT(SOME(ANNOTATION({})), SOME(\"t\")))"},
      {"(COMMENT (STRING_COMMENT STRING:a) (STRING_COMMENT STRING:b))", "NVA"},
      {"(COMMENT (\"annotation\" CLASS_MODIFICATION) (STRING_COMMENT STRING:b))",
       "SOME(COMMENT(SOME(ANNOTATION({})), NONE))"},
      {"(COMMENT \"annotation\")", "MTE"},
      {"STRING_COMMENT", "MTE"},
  };
  for (const auto& c : comments) EXPECT_EQ(walk(c.tree, RULE(comment)), c.expected) << c.tree;

  // Modification and annotation are both optional but ordered. Once the annotation has been read
  // the rule is done, so the class modification behind it in the fourth row leaves the argument
  // list empty.
  const Case extends[] = {
      {"(\"extends\" A)", "EXTENDS(IDENT(\"A\"), {}, NONE)"},
      {"(\"extends\" A CLASS_MODIFICATION)", "EXTENDS(IDENT(\"A\"), {}, NONE)"},
      {"(\"extends\" A (\"annotation\" CLASS_MODIFICATION))", "EXTENDS(IDENT(\"A\"), {}, SOME(ANNOTATION({})))"},
      {"(\"extends\" A (\"annotation\" CLASS_MODIFICATION) (CLASS_MODIFICATION (ARGUMENT_LIST "
       "(ELEMENT_MODIFICATION x))))",
       "EXTENDS(IDENT(\"A\"), {}, SOME(ANNOTATION({})))"},
      {"(\"extends\" A STRING_COMMENT)", "NVA"},
  };
  for (const auto& c : extends) EXPECT_EQ(walk(c.tree, RULE(extends_clause)), c.expected) << c.tree;
  // "extends" and "constrainedby" give equal constraints.
  EXPECT_EQ(walk("(\"constrainedby\" C)", RULE(constraining_clause)),
            walk("(\"extends\" C)", RULE(constraining_clause)));
}

TEST(WalkerReferences, ReferencesSubscriptsTypes) {
  // A dot needs an identifier on its left, so the wildcard can end a reference but not start one.
  // Quoted identifiers keep their quotes in the name. A subscript list needs one entry and ends at
  // the first node that cannot continue it: COLON EQUALS COLON gives a single NOSUB.
  const Case crefs[] = {
      {"x", "CREF_IDENT(\"x\", {})"},
      {"(x (LBRACK 1 COLON))", "CREF_IDENT(\"x\", {SUBSCRIPT(INTEGER(1)), NOSUB})"},
      {"(\".\" (a (LBRACK i)) b)", "CREF_QUAL(\"a\", {SUBSCRIPT(CREF(CREF_IDENT(\"i\", {})))}, CREF_IDENT(\"b\", {}))"},
      {"\"_\"", "WILD"},
      {"(\".\" a \"_\")", "CREF_QUAL(\"a\", {}, WILD)"},
      {"IDENT:'a b'", "CREF_IDENT(\"'a b'\", {})"},
      {"(\".\" \"_\" a)", "MTE"},
      {"\".\"", "MTE"},
      {"(\".\" a)", "NVA"},
      {"(x STRING:y)", "NVA"},
      {"(x LBRACK)", "NVA"},
      {"(x (LBRACK COLON EQUALS COLON))", "CREF_IDENT(\"x\", {NOSUB})"},
  };
  for (const auto& c : crefs) EXPECT_EQ(walk(c.tree, RULE(component_reference)), c.expected) << c.tree;

  // COMMA nodes between type arguments are skipped, and an argument may have arguments of its own,
  // as C below B shows. Dimensions are a sibling after the type list and go into the last field. A
  // TYPE_LIST without entries is refused, and so is a second one in the place of the dimensions.
  const Case types[] = {
      {"Real", "TPATH(IDENT(\"Real\"), NONE)"},
      {"(\".\" M T) (LBRACK 2)", "TPATH(QUALIFIED(\"M\", IDENT(\"T\")), SOME({SUBSCRIPT(INTEGER(2))}))"},
      {"L (TYPE_LIST A COMMA B (TYPE_LIST C))",
       "TPATH_ARGS(IDENT(\"L\"), {TPATH(IDENT(\"A\"), NONE), TPATH_ARGS(IDENT(\"B\"), "
       "{TPATH(IDENT(\"C\"), NONE)}, NONE)}, NONE)"},
      {"L (TYPE_LIST A) (LBRACK COLON)", "TPATH_ARGS(IDENT(\"L\"), {TPATH(IDENT(\"A\"), NONE)}, SOME({NOSUB}))"},
      {"L TYPE_LIST TYPE_LIST", "NVA"},
      {"L (TYPE_LIST A) TYPE_LIST", "NVA"},
      {"L EQUALS", "NVA"},
      {"L TYPE_LIST", "NVA"},
  };
  for (const auto& c : types) EXPECT_EQ(walk(c.tree, RULE(type_specifier)), c.expected) << c.tree;
}

TEST(WalkerReferences, ConnectClauses) {
  // A connector is a plain name or a name with one qualifier, with subscripts allowed on either
  // part. For a.b.c the right child of the dot is another dot where an identifier is required,
  // hence the mismatch. The wildcard, which component_reference accepts, is refused.
  const Case cases[] = {
      {"(\"connect\" a b)", "EQ_CONNECT(CREF_IDENT(\"a\", {}), CREF_IDENT(\"b\", {}))"},
      {"(\"connect\" (\".\" a p) (\".\" (b (LBRACK 2)) n))",
       "EQ_CONNECT(CREF_QUAL(\"a\", {}, CREF_IDENT(\"p\", {})), "
       "CREF_QUAL(\"b\", {SUBSCRIPT(INTEGER(2))}, CREF_IDENT(\"n\", {})))"},
      {"(\"connect\" (\".\" a (p (LBRACK 1))) b)",
       "EQ_CONNECT(CREF_QUAL(\"a\", {}, CREF_IDENT(\"p\", {SUBSCRIPT(INTEGER(1))})), CREF_IDENT(\"b\", {}))"},
      {"(\"connect\" (\".\" a (\".\" b c)) d)", "MTE"},
      {"(\"connect\" (\".\" a) d)", "MTE"},
      {"(\"connect\" \"_\" d)", "NVA"},
      {"(\"connect\" a)", "NVA"},
  };
  for (const auto& c : cases) EXPECT_EQ(walk(c.tree, RULE(connect_clause)), c.expected) << c.tree;
}

TEST(WalkerEntry, StoredDefinitionAndInteractiveInput) {
  auto prog = [](Walker& w, const RefAST& t) {
    Absyn::Program p = w.stored_definition(t);
    // The edit time is the walk's time: only the build time is fixed.
    EXPECT_EQ(p->globalBuildTimes.lastBuildTime, 0.0);
    EXPECT_GT(p->globalBuildTimes.lastEditTime, 1.0e9);
    std::string s;
    for (const auto& c : p->classes) s += c->name + (c->finalPrefix ? "(final) " : " ");
    return s + absyn_text::text(p->within_);
  };
  // The final keyword is a node of its own and holds for the next class alone: B is final, C is
  // not. A class must follow it, so within after it is a mismatch. A within behind the classes
  // ends the list without error and does not replace the first one.
  const Case cases[] = {
      {"STORED_DEFINITION", "\"TOP\""},
      {"(STORED_DEFINITION \"within\")", "\"TOP\""},
      {"(STORED_DEFINITION (\"within\" (\".\" P Q)) (CLASS_DEFINITION \"model\" A) \"final\" "
       "(CLASS_DEFINITION \"model\" B) (CLASS_DEFINITION \"model\" C) \"within\")",
       "\"A B(final) C WITHIN(QUALIFIED(\"P\", IDENT(\"Q\")))\""},
      {"(STORED_DEFINITION \"final\" \"within\")", "MTE"},
      {"(STORED_DEFINITION \"model\")", "NVA"},
      {"CLASS_DEFINITION", "MTE"},
  };
  for (const auto& c : cases) EXPECT_EQ(walk(c.tree, prog), c.expected) << c.tree;

  // The Boolean tells whether the input ended with a semicolon. SEMICOLON also ends the walk, so
  // the node after it is not examined; without the semicolon the same node fails the choice.
  const Case interactive[] = {
      {"", "STATEMENTS({}, false)"},
      {"SEMICOLON", "STATEMENTS({}, true)"},
      {"(INTERACTIVE_ALG (ALGORITHM_STATEMENT (ASSIGN x 1))) (INTERACTIVE_EXP (FUNCTION_CALL f "
       "(FUNCTION_ARGUMENTS (EXPRESSION_LIST x))))",
       "STATEMENTS({IALG(ALGORITHMITEM(ALG_ASSIGN(CREF(CREF_IDENT(\"x\", {})), INTEGER(1)), NONE)), "
       "IEXP(CALL(CREF_IDENT(\"f\", {}), FUNCTIONARGS({CREF(CREF_IDENT(\"x\", {}))}, {})))}, false)"},
      {"(INTERACTIVE_EXP x) SEMICOLON INTERACTIVE_STMT", "STATEMENTS({IEXP(CREF(CREF_IDENT(\"x\", {})))}, true)"},
      {"(INTERACTIVE_EXP x) INTERACTIVE_STMT", "NVA"},
  };
  for (const auto& c : interactive) EXPECT_EQ(walk(c.tree, RULE(interactive_statements)), c.expected) << c.tree;
}

// RLESS and RGREATER give the same relations as LESS and GREATER. The Boolean of an equation
// section comes from the CODE node: an INITIAL_EQUATION inside CODE_EQUATION still gives false,
// while CODE_INITIALEQUATION gives true.
TEST(WalkerExpressions, MalformedExpressionTrees) {
  // A POWER, LESS or "and" node is refused as the right operand of its own kind, and "not"
  // directly below "not" is refused too. List construction is the mirror case: a nested COLONCOLON
  // is refused on the left and belongs on the right.
  const Case cases[] = {
      {"EMPTY", "NVA"},
      {"(\"if\" a b)", "NVA"},
      {"(LPAR (EXPRESSION_LIST x EMPTY))", "CREF(CREF_IDENT(\"x\", {}))"},
      {"(LPAR (EXPRESSION_LIST EMPTY))", "NVA"},
      {"(LPAR x)", "MTE"},
      {"(PLUS a (UNARY_MINUS b))", "NVA"},
      {"(POWER a (POWER b c))", "NVA"},
      {"(LESS a (LESS b c))", "NVA"},
      {"(\"and\" a (\"and\" b c))", "NVA"},
      {"(\"not\" (\"not\" a))", "NVA"},
      {"(RANGE3 (RANGE2 a b) c d)", "NVA"},
      {"(COLONCOLON (COLONCOLON a b) c)", "NVA"},
      {"(\"as\" STRING:x y)", "MTE"},
      {"MOD", "NVA"},
      {"(RANGE2 a)", "NVA"},
      {"(RANGE2 a b c)", "RANGE(CREF(CREF_IDENT(\"a\", {})), NONE, CREF(CREF_IDENT(\"b\", {})))"},
      {"(RLESS a b)", "RELATION(CREF(CREF_IDENT(\"a\", {})), LESS, CREF(CREF_IDENT(\"b\", {})))"},
      {"(RGREATER a b)", "RELATION(CREF(CREF_IDENT(\"a\", {})), GREATER, CREF(CREF_IDENT(\"b\", {})))"},
      {"(FUNCTION_CALL f (FUNCTION_ARGUMENTS x))", "NVA"},
      {"(FUNCTION_CALL f (FUNCTION_ARGUMENTS (EXPRESSION_LIST a) (FOR_ITERATOR)))", "NVA"},
      {"(FUNCTION_CALL f (FUNCTION_ARGUMENTS) extra)", "CALL(CREF_IDENT(\"f\", {}), FUNCTIONARGS({}, {}))"},
      {"(FUNCTION_CALL f)", "MTE"},
      {"(INITIAL_FUNCTION_CALL x)", "MTE"},
      {"(LBRACE COMMENT)", "NVA"},
      {"LBRACE", "ARRAY({})"},
      {"LBRACK", "MATRIX({})"},
      {"(LBRACK (EXPRESSION_LIST 1 2) (EXPRESSION_LIST 3))", "MATRIX({{INTEGER(1), INTEGER(2)}, {INTEGER(3)}})"},
      {"(FUNCTION_CALL f (FUNCTION_ARGUMENTS (EXPRESSION_LIST a b COLON c)))",
       "CALL(CREF_IDENT(\"f\", {}), FUNCTIONARGS({CREF(CREF_IDENT(\"a\", {})), CREF(CREF_IDENT(\"b\", {}))}, {}))"},
      {"(CODE_EQUATION (INITIAL_EQUATION \"equation\"))", "CODE(C_EQUATIONSECTION(false, {}))"},
      {"(CODE_INITIALEQUATION \"equation\")", "CODE(C_EQUATIONSECTION(true, {}))"},
      {"(CODE_ALGORITHM \"algorithm\")", "CODE(C_ALGORITHMSECTION(false, {}))"},
      {"(CODE_ALGORITHM STRING:x)", "NVA"},
      {"(\"match\" EMPTY \"else\")", "NVA"},
      {"(\"match\" x (\"case\" EMPTY EMPTY) (\"else\" EMPTY) (\"else\" EMPTY))",
       "MATCHEXP(MATCH, CREF(CREF_IDENT(\"x\", {})), {}, {CASE(TUPLE({}), {}, {}, TUPLE({}), NONE), "
       "ELSE({}, {}, TUPLE({}), NONE)}, NONE)"},
      {"(\"match\" x (\"case\" EMPTY EMPTY) COMMENT)", "NVA"},
  };
  // Several lists stop at a node that cannot be an entry and drop the rest without an error: c
  // after COLON is missing from the call, and the second else from the match. Surplus children of
  // RANGE2 and FUNCTION_CALL are ignored in the same way.
  for (const auto& c : cases) EXPECT_EQ(walk(c.tree, RULE(expression)), c.expected) << c.tree;
}

TEST(WalkerStatements, MalformedStatementTrees) {
  // A stray x after return or after an if statement is refused, but inside a when it ends the list
  // of elsewhen branches and is ignored. A failure wraps a complete statement, and both keep their
  // own comment. An equality has no value type of its own and turns into a call of that name with
  // two arguments.
  const Case algs[] = {
      {"(ALGORITHM_STATEMENT (\"failure\" (ALGORITHM_STATEMENT \"break\" (COMMENT (STRING_COMMENT STRING:in)))) "
       "(COMMENT (STRING_COMMENT STRING:out)))",
       "ALGORITHMITEM(ALG_FAILURE(ALGORITHMITEM(ALG_BREAK, SOME(COMMENT(NONE, SOME(\"in\"))))), "
       "SOME(COMMENT(NONE, SOME(\"out\"))))"},
      {"(ALGORITHM_STATEMENT \"failure\")", "MTE"},
      {"(ALGORITHM_STATEMENT \"return\" x)", "NVA"},
      {"ALGORITHM_STATEMENT", "NVA"},
      {"(ALGORITHM_STATEMENT (\"if\" c) x)", "NVA"},
      {"(ALGORITHM_STATEMENT (\"if\" c \"else\"))", "ALGORITHMITEM(ALG_IF(CREF(CREF_IDENT(\"c\", {})), {}, {}, {}), NONE)"},
      {"(ALGORITHM_STATEMENT (\"when\" c (\"elsewhen\" d) x))",
       "ALGORITHMITEM(ALG_WHEN_A(CREF(CREF_IDENT(\"c\", {})), {}, {(CREF(CREF_IDENT(\"d\", {})), {})}), NONE)"},
      {"(ALGORITHM_STATEMENT (\"for\" i STRING:x))", "NVA"},
      {"(ALGORITHM_STATEMENT (\"for\" STRING:x))", "MTE"},
      {"(ALGORITHM_STATEMENT (\"equality\" a b))",
       "ALGORITHMITEM(ALG_NORETCALL(CREF_IDENT(\"equality\", {}), FUNCTIONARGS({CREF(CREF_IDENT(\"a\", {})), "
       "CREF(CREF_IDENT(\"b\", {}))}, {})), NONE)"},
  };
  for (const auto& c : algs) EXPECT_EQ(walk(c.tree, RULE(algorithm_statement)), c.expected) << c.tree;

  // The section takes statements until another kind of node comes, so the break behind COMMENT is
  // dropped.
  const Case sections[] = {
      {"(\"algorithm\" (ALGORITHM_STATEMENT \"break\") COMMENT (ALGORITHM_STATEMENT \"break\"))",
       "ALGORITHMS({ALGORITHMITEM(ALG_BREAK, NONE)})"},
      {"(INITIAL_ALGORITHM \"algorithm\")", "INITIALALGORITHMS({})"},
      {"(INITIAL_ALGORITHM ALGORITHM_STATEMENT)", "MTE"},
      {"\"equation\"", "NVA"},
  };
  for (const auto& c : sections) EXPECT_EQ(walk(c.tree, RULE(algorithm_clause)), c.expected) << c.tree;

  // Annotations act differently in two kinds of equation: inside an if they fail the choice, while
  // in a when they end the body, and the elsewhen behind is then left out, so the branch list is
  // empty. After a COMMENT the rule is done and ignores the second equation.
  const Case eqs[] = {
      {"(EQUATION_STATEMENT (EQUALS a b) (EQUALS c d))", "NVA"},
      {"(EQUATION_STATEMENT (ASSIGN a b))", "NVA"},
      {"(EQUATION_STATEMENT (\"if\" c (EQUATION_STATEMENT (EQUALS a b)) (\"annotation\" CLASS_MODIFICATION)))", "NVA"},
      {"(EQUATION_STATEMENT (\"when\" c (EQUATION_STATEMENT (EQUALS a b)) (\"annotation\" CLASS_MODIFICATION) "
       "(\"elsewhen\" d)))",
       "EQUATIONITEM(EQ_WHEN_E(CREF(CREF_IDENT(\"c\", {})), {EQUATIONITEM(EQ_EQUALS(CREF(CREF_IDENT(\"a\", {})), "
       "CREF(CREF_IDENT(\"b\", {}))), NONE)}, {}), NONE)"},
      {"(EQUATION_STATEMENT (EQUALS (\"if\" a b c) d))", "NVA"},
      {"(EQUATION_STATEMENT (\"failure\" (EQUATION_STATEMENT (\"failure\" (EQUATION_STATEMENT (EQUALS a b))))))",
       "EQUATIONITEM(EQ_FAILURE(EQUATIONITEM(EQ_FAILURE(EQUATIONITEM(EQ_EQUALS(CREF(CREF_IDENT(\"a\", {})), "
       "CREF(CREF_IDENT(\"b\", {}))), NONE)), NONE)), NONE)"},
      {"(EQUATION_STATEMENT (EQUALS a b) COMMENT (EQUALS c d))",
       "EQUATIONITEM(EQ_EQUALS(CREF(CREF_IDENT(\"a\", {})), CREF(CREF_IDENT(\"b\", {}))), NONE)"},
  };
  for (const auto& c : eqs) EXPECT_EQ(walk(c.tree, RULE(equation_statement)), c.expected) << c.tree;
  EXPECT_EQ(walk("(INITIAL_EQUATION EQUATION_STATEMENT)", RULE(equation_clause)), "MTE");
}

}  // namespace

// ---------------------------------------------------------------------------
// From source text through the Modelica parser to Absyn values.

#include "base/ErrorQueue.hpp"
#include "tests/support/ParseWalk.hpp"

namespace {

// The class parts of the only class of a source text.
std::string partsOf(const std::string& source) {
  // A count other than one is reported as text instead of indexing into the list, so a source that
  // yields two classes shows up in the comparison as "classes: 2".
  Absyn::Program p = parse_walk::program(source);
  if (p->classes.size() != 1) return "classes: " + std::to_string(p->classes.size());
  return absyn_text::text(p->classes[0]->body);
}

// The text of one part of `model M <body> end M;`: part 0 is the leading
// public part.
std::string part(const std::string& body, size_t index) {
  // Sections written in body start at index 1, because the class begins with a public part even if
  // that is empty. The reference parts points into the value held by p, so p has to stay alive
  // while parts is used.
  Absyn::Program p = parse_walk::program("model M\n" + body + "\nend M;");
  const auto& parts = p->classes.at(0)->body.as<Absyn::PARTS>().classParts;
  if (index >= parts.size()) return "no part " + std::to_string(index);
  return absyn_text::text(parts[index]);
}

// The right side of `model M equation y = <exp>; end M;`.
std::string exp(const std::string& e) {
  // The wrapper puts exactly 21 characters before the expression, so it starts at column 22. The
  // test of literals relies on that column in its warning texts; a change to this string changes
  // them too.
  Absyn::Program p = parse_walk::program("model M equation y = " + e + "; end M;");
  const auto& parts = p->classes.at(0)->body.as<Absyn::PARTS>().classParts;
  const auto& eq = parts.at(1).as<Absyn::EQUATIONS>().contents.at(0).as<Absyn::EQUATIONITEM>();
  return absyn_text::text(eq.equation_.as<Absyn::EQ_EQUALS>().rightSide);
}

// These cases own their strings, because many expected texts are joined at run time; a plain
// pointer into such a temporary would dangle. The member tree holds source text here, not a tree.
struct SCase {
  std::string tree;
  std::string expected;
};

std::string cref(const char* name) { return std::string("CREF(CREF_IDENT(\"") + name + "\", {}))"; }

TEST(WalkerSources, ClassesAndSections) {
  // The semicolon after the external language decides where the annotation goes: with it the
  // annotation lands in EXTERNAL, without it in the last field of EXTERNALDECL. In a short class
  // such as type T the dimension 3 goes into the type path, not into ATTR as for a component.
  const SCase cases[] = {
      {"model M end M;", "PARTS({PUBLIC({})}, NONE)"},
      {"model M \"doc\" + \"more\" end M;", "PARTS({PUBLIC({})}, SOME(\"docmore\"))"},
      {"model M protected Real x; end M;",
       "PARTS({PUBLIC({}), PROTECTED({ELEMENTITEM(ELEMENT(false, NONE, UNSPECIFIED, \"component\", "
       "COMPONENTS(ATTR(false, false, VAR, BIDIR, {}), TPATH(IDENT(\"Real\"), NONE), "
       "{COMPONENTITEM(COMPONENT(\"x\", {}, NONE), NONE, NONE)}), _, NONE))})}, NONE)"},
      {"model M equation public equation initial equation initial algorithm algorithm end M;",
       "PARTS({PUBLIC({}), EQUATIONS({}), PUBLIC({}), EQUATIONS({}), INITIALEQUATIONS({}), "
       "INITIALALGORITHMS({}), ALGORITHMS({})}, NONE)"},
      {"function f external \"C\"; annotation(x=1); end f;",
       "PARTS({PUBLIC({}), EXTERNAL(EXTERNALDECL(NONE, SOME(\"C\"), NONE, {}, NONE), "
       "SOME(ANNOTATION({MODIFICATION(false, NON_EACH, CREF_IDENT(\"x\", {}), "
       "SOME(CLASSMOD({}, SOME(INTEGER(1)))), NONE)})))}, NONE)"},
      {"function f external \"C\" annotation(x=1); end f;",
       "PARTS({PUBLIC({}), EXTERNAL(EXTERNALDECL(NONE, SOME(\"C\"), NONE, {}, "
       "SOME(ANNOTATION({MODIFICATION(false, NON_EACH, CREF_IDENT(\"x\", {}), "
       "SOME(CLASSMOD({}, SOME(INTEGER(1)))), NONE)}))), NONE)}, NONE)"},
      {"function f input Real u; output Real y; external \"C\" y = g(u, 2) annotation(L=\"m\"); end f;",
       "PARTS({PUBLIC({ELEMENTITEM(ELEMENT(false, NONE, UNSPECIFIED, \"component\", "
       "COMPONENTS(ATTR(false, false, VAR, INPUT, {}), TPATH(IDENT(\"Real\"), NONE), "
       "{COMPONENTITEM(COMPONENT(\"u\", {}, NONE), NONE, NONE)}), _, NONE)), "
       "ELEMENTITEM(ELEMENT(false, NONE, UNSPECIFIED, \"component\", COMPONENTS(ATTR(false, false, VAR, "
       "OUTPUT, {}), TPATH(IDENT(\"Real\"), NONE), {COMPONENTITEM(COMPONENT(\"y\", {}, NONE), NONE, NONE)}), "
       "_, NONE))}), EXTERNAL(EXTERNALDECL(SOME(\"g\"), SOME(\"C\"), SOME(CREF_IDENT(\"y\", {})), "
       "{" + std::string("CREF(CREF_IDENT(\"u\", {})), INTEGER(2)}") + ", SOME(ANNOTATION({MODIFICATION(false, "
       "NON_EACH, CREF_IDENT(\"L\", {}), SOME(CLASSMOD({}, SOME(STRING(\"m\")))), NONE)}))), NONE)}, NONE)"},
      {"type T = input Real[3](unit=\"m\") \"len\";",
       "DERIVED(TPATH(IDENT(\"Real\"), SOME({SUBSCRIPT(INTEGER(3))})), ATTR(false, false, VAR, INPUT, {}), "
       "{MODIFICATION(false, NON_EACH, CREF_IDENT(\"unit\", {}), SOME(CLASSMOD({}, SOME(STRING(\"m\")))), "
       "NONE)}, SOME(COMMENT(NONE, SOME(\"len\"))))"},
      {"type E = enumeration(a \"first\", b);",
       "ENUMERATION(ENUMLITERALS({ENUMLITERAL(\"a\", SOME(COMMENT(NONE, SOME(\"first\")))), "
       "ENUMLITERAL(\"b\", NONE)}), NONE)"},
      {"type E = enumeration(:);", "ENUMERATION(ENUM_COLON, NONE)"},
      {"function df = der(f, x, y, z);", "PDER(IDENT(\"f\"), {\"x\", \"y\", \"z\"}, NONE)"},
      {"function df = der(f, x);", "PDER(IDENT(\"f\"), {\"x\"}, NONE)"},
      {"function g = overload(f1, P.f2);", "OVERLOAD({IDENT(\"f1\"), QUALIFIED(\"P\", IDENT(\"f2\"))}, NONE)"},
  };
  for (const auto& c : cases) EXPECT_EQ(partsOf(c.tree), c.expected) << c.tree;

  // Class prefixes, the name of a class-extends body, "final" at top level,
  // within clauses.
  Absyn::Program p = parse_walk::program(
      "within A.B; encapsulated partial block X end X; final model Y end Y; "
      "class extends Z(k=1) end Z; expandable connector C end C;");
  // The checks below index the list up to 3, so a wrong count must stop the test here.
  ASSERT_EQ(p->classes.size(), 4u);
  EXPECT_EQ(absyn_text::text(p->within_), "WITHIN(QUALIFIED(\"A\", IDENT(\"B\")))");
  const Absyn::Class& x = p->classes[0];
  EXPECT_TRUE(x->encapsulatedPrefix && x->partialPrefix && !x->finalPrefix);
  EXPECT_EQ(absyn_text::text(x->restriction), "R_BLOCK");
  EXPECT_TRUE(p->classes[1]->finalPrefix);
  EXPECT_EQ(p->classes[2]->name, "Z");
  EXPECT_EQ(absyn_text::text(p->classes[2]->body),
            "CLASS_EXTENDS(\"Z\", {MODIFICATION(false, NON_EACH, CREF_IDENT(\"k\", {}), "
            "SOME(CLASSMOD({}, SOME(INTEGER(1)))), NONE)}, NONE, {PUBLIC({})})");
  EXPECT_EQ(absyn_text::text(p->classes[3]->restriction), "R_EXP_CONNECTOR");
  EXPECT_EQ(absyn_text::text(parse_walk::program("model M end M;")->within_), "TOP");
}

TEST(WalkerSources, SourcePositions) {
  // File name and read-only flag are static state of the parser. Resetting them after the walk
  // keeps them from leaking into later tests.
  Parser::set_current_file_name("pos.mo");
  Parser::set_current_file_read_only(true);
  Absyn::Program p = parse_walk::program("model M\n  Real x;\n  import A.B;\nend M;\n");
  Parser::resetState();
  const Absyn::Class& m = p->classes.at(0);
  // The class spans from its first token to the end of its definition; the
  // read-only flag reaches classes, never elements.
  EXPECT_EQ(absyn_text::text(m->info, true), "INFO(\"pos.mo\", true, 1, 1, 4, 6)");
  const auto& items = m->body.as<Absyn::PARTS>().classParts.at(0).as<Absyn::PUBLIC>().contents;
  ASSERT_EQ(items.size(), 2u);
  const auto& x = items[0].as<Absyn::ELEMENTITEM>().element.as<Absyn::ELEMENT>();
  EXPECT_EQ(absyn_text::text(x.info, true), "INFO(\"pos.mo\", false, 2, 3, 2, 9)");
  const auto& imp = items[1].as<Absyn::ELEMENTITEM>().element.as<Absyn::ELEMENT>();
  EXPECT_EQ(imp.info.lineNumberStart, 3);
  EXPECT_EQ(imp.info.fileName, "pos.mo");
  EXPECT_FALSE(imp.info.isReadOnly);
  EXPECT_EQ(x.info.buildTimes, (Absyn::TIMESTAMP{0.0, 0.0}));
  // The positions of one walk hold one text of the file name; a walk of
  // another file names that file.
  EXPECT_EQ(&imp.info.fileName.str(), &m->info.fileName.str());
  Parser::set_current_file_name("other.mo");
  // The first program stays alive across this walk, so the last check shows that its positions
  // keep the old name after the parser's current name has changed.
  Absyn::Program q = parse_walk::program("model N end N;");
  Parser::resetState();
  EXPECT_EQ(q->classes.at(0)->info.fileName, "other.mo");
  EXPECT_EQ(m->info.fileName, "pos.mo");
}

TEST(WalkerSources, DeclarationsAndModifications) {
  const std::string real = "TPATH(IDENT(\"Real\"), NONE)";
  // For 'q x' the modifier list and the value 2 join in one CLASSMOD, the condition b goes into
  // the COMPONENTITEM, and the string and annotation share its COMMENT. A value written with :=
  // gives the same CLASSMOD as one written with =, and the string after k is stored in the
  // MODIFICATION of k.
  const SCase cases[] = {
      {"parameter Real[3] x, y[2];",
       "PUBLIC({ELEMENTITEM(ELEMENT(false, NONE, UNSPECIFIED, \"component\", COMPONENTS(ATTR(false, false, "
       "PARAM, BIDIR, {SUBSCRIPT(INTEGER(3))}), TPATH(IDENT(\"Real\"), NONE), "
       "{COMPONENTITEM(COMPONENT(\"x\", {}, NONE), NONE, NONE), COMPONENTITEM(COMPONENT(\"y\", "
       "{SUBSCRIPT(INTEGER(2))}, NONE), NONE, NONE)}), _, NONE))})"},
      {"flow input Real 'q x'(start=1, each fixed=true) = 2 if b \"doc\" annotation(A);",
       "PUBLIC({ELEMENTITEM(ELEMENT(false, NONE, UNSPECIFIED, \"component\", COMPONENTS(ATTR(true, false, "
       "VAR, INPUT, {}), TPATH(IDENT(\"Real\"), NONE), {COMPONENTITEM(COMPONENT(\"'q x'\", {}, "
       "SOME(CLASSMOD({MODIFICATION(false, NON_EACH, CREF_IDENT(\"start\", {}), SOME(CLASSMOD({}, "
       "SOME(INTEGER(1)))), NONE), MODIFICATION(false, EACH, CREF_IDENT(\"fixed\", {}), SOME(CLASSMOD({}, "
       "SOME(BOOL(true)))), NONE)}, SOME(INTEGER(2))))), SOME(CREF(CREF_IDENT(\"b\", {}))), "
       "SOME(COMMENT(SOME(ANNOTATION({MODIFICATION(false, NON_EACH, CREF_IDENT(\"A\", {}), NONE, NONE)})), "
       "SOME(\"doc\"))))}), _, NONE))})"},
      {"final inner outer Modelica.Blocks.Gain g(final k := 2 \"gain\");",
       "PUBLIC({ELEMENTITEM(ELEMENT(true, NONE, INNEROUTER, \"component\", COMPONENTS(ATTR(false, false, "
       "VAR, BIDIR, {}), TPATH(QUALIFIED(\"Modelica\", QUALIFIED(\"Blocks\", IDENT(\"Gain\"))), NONE), "
       "{COMPONENTITEM(COMPONENT(\"g\", {}, SOME(CLASSMOD({MODIFICATION(true, NON_EACH, "
       "CREF_IDENT(\"k\", {}), SOME(CLASSMOD({}, SOME(INTEGER(2)))), SOME(\"gain\"))}, NONE))), NONE, "
       "NONE)}), _, NONE))})"},
      {"List<Integer, Real> l;",
       "PUBLIC({ELEMENTITEM(ELEMENT(false, NONE, UNSPECIFIED, \"component\", COMPONENTS(ATTR(false, false, "
       "VAR, BIDIR, {}), TPATH_ARGS(IDENT(\"List\"), {TPATH(IDENT(\"Integer\"), NONE), " + real + "}, NONE), "
       "{COMPONENTITEM(COMPONENT(\"l\", {}, NONE), NONE, NONE)}), _, NONE))})"},
      {"import x = a.b; import a.*; extends B(redeclare model M = N) annotation(Q);",
       "PUBLIC({ELEMENTITEM(ELEMENT(false, NONE, UNSPECIFIED, \"import\", IMPORT(NAMED_IMPORT(\"x\", "
       "QUALIFIED(\"a\", IDENT(\"b\"))), NONE), _, NONE)), ELEMENTITEM(ELEMENT(false, NONE, UNSPECIFIED, "
       "\"import\", IMPORT(UNQUAL_IMPORT(IDENT(\"a\")), NONE), _, NONE)), ELEMENTITEM(ELEMENT(false, NONE, "
       "UNSPECIFIED, \"extends\", EXTENDS(IDENT(\"B\"), {REDECLARATION(false, REDECLARE, NON_EACH, "
       "CLASSDEF(false, CLASS(\"M\", false, false, false, R_MODEL, DERIVED(TPATH(IDENT(\"N\"), NONE), "
       "ATTR(false, false, VAR, BIDIR, {}), {}, NONE), _)), NONE)}, SOME(ANNOTATION({MODIFICATION(false, "
       "NON_EACH, CREF_IDENT(\"Q\", {}), NONE, NONE)}))), _, NONE))})"},
      {"annotation(x); Real a; annotation(y);",
       "PUBLIC({ANNOTATIONITEM(ANNOTATION({MODIFICATION(false, NON_EACH, CREF_IDENT(\"x\", {}), NONE, "
       "NONE)})), ELEMENTITEM(ELEMENT(false, NONE, UNSPECIFIED, \"component\", COMPONENTS(ATTR(false, false, "
       "VAR, BIDIR, {}), " + real + ", {COMPONENTITEM(COMPONENT(\"a\", {}, NONE), NONE, NONE)}), _, NONE)), "
       "ANNOTATIONITEM(ANNOTATION({MODIFICATION(false, NON_EACH, CREF_IDENT(\"y\", {}), NONE, NONE)}))})"},
  };
  // The bodies hold no section keyword, so index 0, the leading public part, contains everything
  // in source order.
  for (const auto& c : cases) EXPECT_EQ(part(c.tree, 0), c.expected) << c.tree;
}

TEST(WalkerSources, RedeclareReplaceableConstrainedby) {
  // A comment after constrainedby is stored with the constraint: c ends in CONSTRAINCLASS, and the
  // COMPONENTITEM has none. In the modifier list of the last row, p gives REDECLARE with final and
  // each set, while M gives REPLACEABLE with the constraint K.
  const SCase cases[] = {
      {"replaceable Real x constrainedby Real(min=0) \"c\";",
       "PUBLIC({ELEMENTITEM(ELEMENT(false, SOME(REPLACEABLE), UNSPECIFIED, \"replaceable_component\", "
       "COMPONENTS(ATTR(false, false, VAR, BIDIR, {}), TPATH(IDENT(\"Real\"), NONE), "
       "{COMPONENTITEM(COMPONENT(\"x\", {}, NONE), NONE, NONE)}), _, SOME(CONSTRAINCLASS(EXTENDS(IDENT(\"Real\"), "
       "{MODIFICATION(false, NON_EACH, CREF_IDENT(\"min\", {}), SOME(CLASSMOD({}, SOME(INTEGER(0)))), "
       "NONE)}, NONE), SOME(COMMENT(NONE, SOME(\"c\")))))))})"},
      {"redeclare replaceable model N = K;",
       "PUBLIC({ELEMENTITEM(ELEMENT(false, SOME(REDECLARE_REPLACEABLE), UNSPECIFIED, \"??\", CLASSDEF(true, "
       "CLASS(\"N\", false, false, false, R_MODEL, DERIVED(TPATH(IDENT(\"K\"), NONE), ATTR(false, false, VAR, "
       "BIDIR, {}), {}, NONE), _)), _, NONE))})"},
      {"A a(redeclare each final parameter Real p = 1, replaceable model M = N constrainedby K);",
       "PUBLIC({ELEMENTITEM(ELEMENT(false, NONE, UNSPECIFIED, \"component\", COMPONENTS(ATTR(false, false, "
       "VAR, BIDIR, {}), TPATH(IDENT(\"A\"), NONE), {COMPONENTITEM(COMPONENT(\"a\", {}, "
       "SOME(CLASSMOD({REDECLARATION(true, REDECLARE, EACH, COMPONENTS(ATTR(false, false, PARAM, BIDIR, {}), "
       "TPATH(IDENT(\"Real\"), NONE), {COMPONENTITEM(COMPONENT(\"p\", {}, SOME(CLASSMOD({}, "
       "SOME(INTEGER(1))))), NONE, NONE)}), NONE), REDECLARATION(false, REPLACEABLE, NON_EACH, "
       "CLASSDEF(true, CLASS(\"M\", false, false, false, R_MODEL, DERIVED(TPATH(IDENT(\"N\"), NONE), "
       "ATTR(false, false, VAR, BIDIR, {}), {}, NONE), _)), SOME(CONSTRAINCLASS(EXTENDS(IDENT(\"K\"), {}, "
       "NONE), NONE)))}, NONE))), NONE, NONE)}), _, NONE))})"},
  };
  for (const auto& c : cases) EXPECT_EQ(part(c.tree, 0), c.expected) << c.tree;
}

TEST(WalkerSources, EquationsAndConnect) {
  const std::string a = cref("a"), b = cref("b");
  // In an if equation the elseif branches form a list of condition and body pairs, and the else
  // body comes last. An iterator without a range, such as j, gives NONE. A call without an equals
  // sign becomes EQ_NORETCALL, and an annotation between equations is an item of its own, so the
  // order is kept.
  const SCase cases[] = {
      {"equation connect(a.p, b[2].n); connect(x, y);",
       "EQUATIONS({EQUATIONITEM(EQ_CONNECT(CREF_QUAL(\"a\", {}, CREF_IDENT(\"p\", {})), CREF_QUAL(\"b\", "
       "{SUBSCRIPT(INTEGER(2))}, CREF_IDENT(\"n\", {}))), NONE), EQUATIONITEM(EQ_CONNECT(CREF_IDENT(\"x\", "
       "{}), CREF_IDENT(\"y\", {})), NONE)})"},
      {"equation a = b \"eq\"; annotation(k); f(a);",
       "EQUATIONS({EQUATIONITEM(EQ_EQUALS(" + a + ", " + b + "), SOME(COMMENT(NONE, SOME(\"eq\")))), "
       "EQUATIONITEMANN(ANNOTATION({MODIFICATION(false, NON_EACH, CREF_IDENT(\"k\", {}), NONE, NONE)})), "
       "EQUATIONITEM(EQ_NORETCALL(CREF_IDENT(\"f\", {}), FUNCTIONARGS({" + a + "}, {})), NONE)})"},
      {"equation if a then b = 1; elseif b then a = 2; else a = 3; b = 4; end if;",
       "EQUATIONS({EQUATIONITEM(EQ_IF(" + a + ", {EQUATIONITEM(EQ_EQUALS(" + b + ", INTEGER(1)), NONE)}, "
       "{(" + b + ", {EQUATIONITEM(EQ_EQUALS(" + a + ", INTEGER(2)), NONE)})}, {EQUATIONITEM(EQ_EQUALS(" + a +
       ", INTEGER(3)), NONE), EQUATIONITEM(EQ_EQUALS(" + b + ", INTEGER(4)), NONE)}), NONE)})"},
      {"equation for i in 1:3, j loop a = b; end for;",
       "EQUATIONS({EQUATIONITEM(EQ_FOR({(\"i\", SOME(RANGE(INTEGER(1), NONE, INTEGER(3)))), (\"j\", NONE)}, "
       "{EQUATIONITEM(EQ_EQUALS(" + a + ", " + b + "), NONE)}), NONE)})"},
      {"equation when a then b = 1; elsewhen b then a = 1; end when;",
       "EQUATIONS({EQUATIONITEM(EQ_WHEN_E(" + a + ", {EQUATIONITEM(EQ_EQUALS(" + b + ", INTEGER(1)), NONE)}, "
       "{(" + b + ", {EQUATIONITEM(EQ_EQUALS(" + a + ", INTEGER(1)), NONE)})}), NONE)})"},
      {"initial equation a = b;",
       "INITIALEQUATIONS({EQUATIONITEM(EQ_EQUALS(" + a + ", " + b + "), NONE)})"},
  };
  for (const auto& c : cases) EXPECT_EQ(part(c.tree, 1), c.expected) << c.tree;
}

TEST(WalkerSources, AlgorithmsAndStatements) {
  const std::string a = cref("a"), b = cref("b");
  // A left side in parentheses with two names becomes a TUPLE, so one ALG_ASSIGN covers both
  // results. Empty branches are legal: the elseif on a and the elsewhen on b have empty lists. In
  // equality(a = b) the two sides become positional arguments of a call.
  const SCase cases[] = {
      {"algorithm a := b; (a, b) := f(a); f(b); return; break;",
       "ALGORITHMS({ALGORITHMITEM(ALG_ASSIGN(" + a + ", " + b + "), NONE), ALGORITHMITEM(ALG_ASSIGN(TUPLE({" +
       a + ", " + b + "}), CALL(CREF_IDENT(\"f\", {}), FUNCTIONARGS({" + a + "}, {}))), NONE), "
       "ALGORITHMITEM(ALG_NORETCALL(CREF_IDENT(\"f\", {}), FUNCTIONARGS({" + b + "}, {})), NONE), "
       "ALGORITHMITEM(ALG_RETURN, NONE), ALGORITHMITEM(ALG_BREAK, NONE)})"},
      {"algorithm for i in 1:2 loop a := i; end for; while a loop end while;",
       "ALGORITHMS({ALGORITHMITEM(ALG_FOR({(\"i\", SOME(RANGE(INTEGER(1), NONE, INTEGER(2))))}, "
       "{ALGORITHMITEM(ALG_ASSIGN(" + a + ", " + cref("i") + "), NONE)}), NONE), "
       "ALGORITHMITEM(ALG_WHILE(" + a + ", {}), NONE)})"},
      {"algorithm if a then b := 1; elseif b then a := 1; elseif a then else b := 2; end if;",
       "ALGORITHMS({ALGORITHMITEM(ALG_IF(" + a + ", {ALGORITHMITEM(ALG_ASSIGN(" + b + ", INTEGER(1)), NONE)}, "
       "{(" + b + ", {ALGORITHMITEM(ALG_ASSIGN(" + a + ", INTEGER(1)), NONE)}), (" + a + ", {})}, "
       "{ALGORITHMITEM(ALG_ASSIGN(" + b + ", INTEGER(2)), NONE)}), NONE)})"},
      {"algorithm when a then b := 1; elsewhen b then end when;",
       "ALGORITHMS({ALGORITHMITEM(ALG_WHEN_A(" + a + ", {ALGORITHMITEM(ALG_ASSIGN(" + b + ", INTEGER(1)), "
       "NONE)}, {(" + b + ", {})}), NONE)})"},
      {"algorithm a := 1; annotation(k); b := 2;",
       "ALGORITHMS({ALGORITHMITEM(ALG_ASSIGN(" + a + ", INTEGER(1)), NONE), ALGORITHMITEMANN(ANNOTATION("
       "{MODIFICATION(false, NON_EACH, CREF_IDENT(\"k\", {}), NONE, NONE)})), ALGORITHMITEM(ALG_ASSIGN(" + b +
       ", INTEGER(2)), NONE)})"},
      {"algorithm equality(a = b); failure(a := b);",
       "ALGORITHMS({ALGORITHMITEM(ALG_NORETCALL(CREF_IDENT(\"equality\", {}), FUNCTIONARGS({" + a + ", " + b +
       "}, {})), NONE), ALGORITHMITEM(ALG_FAILURE(ALGORITHMITEM(ALG_ASSIGN(" + a + ", " + b + "), NONE)), NONE)})"},
      {"initial algorithm a := 1 \"set\";",
       "INITIALALGORITHMS({ALGORITHMITEM(ALG_ASSIGN(" + a + ", INTEGER(1)), SOME(COMMENT(NONE, "
       "SOME(\"set\"))))})"},
  };
  for (const auto& c : cases) EXPECT_EQ(part(c.tree, 1), c.expected) << c.tree;
}

TEST(WalkerSources, ExpressionsAndOperators) {
  const std::string a = cref("a"), b = cref("b"), c = cref("c"), d = cref("d"), e = cref("e");
  // The nesting of the expected values shows precedence and grouping. a - b + c groups from the
  // left, as (a - b) + c. Unary minus takes a whole product, so -a * b negates a * b, but not a
  // sum: in -a + b it covers a alone.
  const SCase cases[] = {
      {"a - b + c", "BINARY(BINARY(" + a + ", SUB, " + b + "), ADD, " + c + ")"},
      {"a / b * c", "BINARY(BINARY(" + a + ", DIV, " + b + "), MUL, " + c + ")"},
      {"a .+ b .- c", "BINARY(BINARY(" + a + ", ADD_EW, " + b + "), SUB_EW, " + c + ")"},
      {"a .* b ./ c .^ d", "BINARY(BINARY(" + a + ", MUL_EW, " + b + "), DIV_EW, BINARY(" + c + ", POW_EW, " +
                               d + "))"},
      {"-a * b", "UNARY(UMINUS, BINARY(" + a + ", MUL, " + b + "))"},
      {"-a + b", "BINARY(UNARY(UMINUS, " + a + "), ADD, " + b + ")"},
      {"+a", "UNARY(UPLUS, " + a + ")"},
      {"-a ^ b", "UNARY(UMINUS, BINARY(" + a + ", POW, " + b + "))"},
      {"(a ^ b) ^ c", "BINARY(BINARY(" + a + ", POW, " + b + "), POW, " + c + ")"},
      {"a + b < c", "RELATION(BINARY(" + a + ", ADD, " + b + "), LESS, " + c + ")"},
      {"a <= b", "RELATION(" + a + ", LESSEQ, " + b + ")"},
      {"a > b", "RELATION(" + a + ", GREATER, " + b + ")"},
      {"a >= b", "RELATION(" + a + ", GREATEREQ, " + b + ")"},
      {"a == b", "RELATION(" + a + ", EQUAL, " + b + ")"},
      {"a <> b", "RELATION(" + a + ", NEQUAL, " + b + ")"},
      {"not a < b", "LUNARY(NOT, RELATION(" + a + ", LESS, " + b + "))"},
      {"a or b and c", "LBINARY(" + a + ", OR, LBINARY(" + b + ", AND, " + c + "))"},
      {"a and b and c", "LBINARY(LBINARY(" + a + ", AND, " + b + "), AND, " + c + ")"},
      {"not a and b", "LBINARY(LUNARY(NOT, " + a + "), AND, " + b + ")"},
      {"1:n", "RANGE(INTEGER(1), NONE, " + cref("n") + ")"},
      {"1:2:10", "RANGE(INTEGER(1), SOME(INTEGER(2)), INTEGER(10))"},
      {"if a then b elseif c then d else e",
       "IFEXP(" + a + ", " + b + ", IFEXP(" + c + ", " + d + ", " + e + ", {}), {})"},
      {"(a)", a},
      {"((a, b))", "TUPLE({" + a + ", " + b + "})"},
      {"a :: b :: c", "CONS(" + a + ", CONS(" + b + ", " + c + "))"},
      {"{1, 2, 3}", "ARRAY({INTEGER(1), INTEGER(2), INTEGER(3)})"},
      {"{}", "ARRAY({})"},
      {"[1, 2; 3, 4]", "MATRIX({{INTEGER(1), INTEGER(2)}, {INTEGER(3), INTEGER(4)}})"},
      {"[1]", "MATRIX({{INTEGER(1)}})"},
      {"a.b[1, :].'c d'",
       "CREF(CREF_QUAL(\"a\", {}, CREF_QUAL(\"b\", {SUBSCRIPT(INTEGER(1)), NOSUB}, CREF_IDENT(\"'c d'\", {}))))"},
      {"x[end]", "CREF(CREF_IDENT(\"x\", {SUBSCRIPT(END)}))"},
      // Chains inside the parts of chains: references in the subscripts of a
      // qualified reference, operator chains in the operands of one.
      {"a.b[c.d[e], f.g].h",
       "CREF(CREF_QUAL(\"a\", {}, CREF_QUAL(\"b\", {SUBSCRIPT(CREF(CREF_QUAL(\"c\", {}, CREF_IDENT(\"d\", "
       "{SUBSCRIPT(" + e + ")})))), SUBSCRIPT(CREF(CREF_QUAL(\"f\", {}, CREF_IDENT(\"g\", {}))))}, "
       "CREF_IDENT(\"h\", {}))))"},
      {"a - b * (c - d * e) - a.b[c - d - e]",
       "BINARY(BINARY(" + a + ", SUB, BINARY(" + b + ", MUL, BINARY(" + c + ", SUB, BINARY(" + d + ", MUL, " +
           e + ")))), SUB, CREF(CREF_QUAL(\"a\", {}, CREF_IDENT(\"b\", {SUBSCRIPT(BINARY(BINARY(" + c +
           ", SUB, " + d + "), SUB, " + e + "))}))))"},
  };
  // An elseif folds into an IFEXP in the else place of the outer one, so the branch list in the
  // fourth field stays empty. In 1:2:10 the middle number is the step and is wrapped in SOME.
  // Parentheses around one name vanish from the value. The list operator groups from the right,
  // unlike the arithmetic chains.
  for (const auto& cs : cases) EXPECT_EQ(exp(cs.tree), cs.expected) << cs.tree;
}

TEST(WalkerSources, CallsAndReductions) {
  const std::string a = cref("a"), b = cref("b"), f = "CREF_IDENT(\"f\", {})";
  // An array built with for turns into a call of array over FOR_ITER_FARG, the same argument form
  // as f(a for i in b). Named arguments keep the order of writing, so y stays before x. The form
  // function f(a) is no call but a PARTEVALFUNCTION.
  const SCase cases[] = {
      {"f()", "CALL(" + f + ", FUNCTIONARGS({}, {}))"},
      {"f(a, b)", "CALL(" + f + ", FUNCTIONARGS({" + a + ", " + b + "}, {}))"},
      {"f(a, x = b)", "CALL(" + f + ", FUNCTIONARGS({" + a + "}, {NAMEDARG(\"x\", " + b + ")}))"},
      {"f(y = a, x = b)", "CALL(" + f + ", FUNCTIONARGS({}, {NAMEDARG(\"y\", " + a + "), NAMEDARG(\"x\", " +
                              b + ")}))"},
      {"f(a for i in b)", "CALL(" + f + ", FOR_ITER_FARG(" + a + ", {(\"i\", SOME(" + b + "))}))"},
      {"f(a for i in 1:2, j in b)",
       "CALL(" + f + ", FOR_ITER_FARG(" + a + ", {(\"i\", SOME(RANGE(INTEGER(1), NONE, INTEGER(2)))), "
       "(\"j\", SOME(" + b + "))}))"},
      {"{i for i in 1:3}",
       "CALL(CREF_IDENT(\"array\", {}), FOR_ITER_FARG(" + cref("i") + ", {(\"i\", SOME(RANGE(INTEGER(1), "
       "NONE, INTEGER(3))))}))"},
      {"der(a)", "CALL(CREF_IDENT(\"der\", {}), FUNCTIONARGS({" + a + "}, {}))"},
      {"initial()", "CALL(CREF_IDENT(\"initial\", {}), FUNCTIONARGS({}, {}))"},
      {"P.g(a)", "CALL(CREF_QUAL(\"P\", {}, CREF_IDENT(\"g\", {})), FUNCTIONARGS({" + a + "}, {}))"},
      {"function f(a)", "PARTEVALFUNCTION(" + f + ", FUNCTIONARGS({" + a + "}, {}))"},
  };
  for (const auto& c : cases) EXPECT_EQ(exp(c.tree), c.expected) << c.tree;
}

TEST(WalkerSources, LiteralsAndTheIntegerLadder) {
  // The border is 2147483647, the largest 32-bit signed value: it stays an INTEGER without a
  // warning, and the next number becomes a REAL with one. Literals too large for 64 bits, such as
  // 1 followed by 20 zeros, take the same path.
  struct L {
    const char* literal;
    const char* value;
    const char* warning;  // the text after "<file>:1:<column>", or "" for none
  } cases[] = {
      {"0", "INTEGER(0)", ""},
      {"007", "INTEGER(7)", ""},
      {"1073741823", "INTEGER(1073741823)", ""},
      // Integers are 64-bit: no clamp below Modelica's own 32-bit limit.
      {"1073741824", "INTEGER(1073741824)", ""},
      {"2147483647", "INTEGER(2147483647)", ""},
      {"2147483648", "REAL(2147483648)",
       " Warning: Modelica supports only 32 bit signed integers! Transforming: 2147483648 into a real"},
      {"4294967295", "REAL(4294967295)",
       " Warning: Modelica supports only 32 bit signed integers! Transforming: 4294967295 into a real"},
      {"4294967296", "REAL(4294967296)",
       " Warning: Modelica supports only 32 bit signed integers! Transforming: 4294967296 into a real"},
      {"100000000000000000000", "REAL(1e+20)",
       " Warning: Modelica supports only 32 bit signed integers! Transforming: 100000000000000000000 into a real"},
      {"1.5e3", "REAL(1500)", ""},
      {"2.", "REAL(2)", ""},
      // Out of a double's range the value decides, not the exponent's sign.
      {"1e400", "REAL(inf)", ""},
      {"1e-400", "REAL(0)", ""},
      {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
       "REAL(0)", ""},
      {"1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000.0e-5",
       "REAL(inf)", ""},
      {"true", "BOOL(true)", ""},
      {"false", "BOOL(false)", ""},
      {"\"a\\\"b\\\\n\"", "STRING(\"a\\\"b\\\\n\")", ""},
  };
  Parser::set_current_file_name("m.mo");
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    // The literal stands at line 1, column 22 of the wrapping model.
    const std::string got = exp(c.literal);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(got, c.value) << c.literal;
    // The test on the first character separates rows without a warning, for which stderr must stay
    // empty, from rows whose message also begins with a line break.
    const std::string expectedErr =
        *c.warning ? std::string("\nm.mo:1:22") + c.warning + "\n" : std::string();
    EXPECT_EQ(err, expectedErr) << c.literal;
  }
  Parser::resetState();
  // The sign is a node of its own: the literal turns into a real before it is negated.
  testing::internal::CaptureStderr();
  // With the state reset the file name is empty, so the message begins with the colon. The minus
  // sign takes column 22, which puts the literal at 23. The result is a REAL although the negated
  // value would fit in 32 bits.
  EXPECT_EQ(exp("-2147483648"), "UNARY(UMINUS, REAL(2147483648))");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\n:1:23 Warning: Modelica supports only 32 bit signed integers! Transforming: 2147483648 into a "
            "real\n");
}

// Several out-of-range literals warn in the order in which they stand in the
// source, whatever the shape of the value built around them: the called name's
// subscripts before the arguments, positional before named arguments, the
// elseif branches (folded into nested IFEXP values) before the else value,
// the operands of left-nested chains and of list construction left to right.
TEST(WalkerSources, IntegerWarningsComeInSourceOrder) {
  // The 24 literals are numbered in source order and lie above 2147483647, so each one warns and
  // its last digits show its place. In the call of f the subscript is 4, the positional arguments
  // are 5 and 6, and the named ones 7 and 8.
  testing::internal::CaptureStderr();
  Absyn::Program p = parse_walk::program(
      "model M\n"
      "  Real x[3000000001](start = 3000000002) = 3000000003;\n"
      "equation\n"
      "  y = f[3000000004](3000000005, 3000000006, b = 3000000007, a = 3000000008);\n"
      "  y = if 3000000009 then 3000000010 elseif 3000000011 then 3000000012\n"
      "      elseif 3000000013 then 3000000014 else 3000000015;\n"
      "  y = 3000000016 - 3000000017 - 3000000018 * 3000000019;\n"
      "  y = 3000000020 :: 3000000021 :: 3000000022;\n"
      "  y = sum(3000000023 for i in 3000000024);\n"
      "end M;\n");
  const std::string err = testing::internal::GetCapturedStderr();
  std::string seen;
  // The loop cuts out the ten digits behind each marker, the length of the numbers in use.
  // Searching on from at + 1 moves past the match just handled. A warning too many, too few or out
  // of place changes the collected text.
  const std::string marker = "Transforming: ";
  for (size_t at = err.find(marker); at != std::string::npos; at = err.find(marker, at + 1))
    seen += err.substr(at + marker.size(), 10) + " ";
  std::string expected;
  // 3000000000 does not fit in a 32-bit int, so the literal gets a wider type and the sum with i
  // cannot overflow.
  for (int i = 1; i <= 24; ++i) expected += std::to_string(3000000000 + i) + " ";
  EXPECT_EQ(seen, expected);
}

TEST(WalkerSources, MatchExpressionsAndCode) {
  const std::string x = cref("x"), y = cref("y");
  // MATCHEXP holds the kind, the subject, the local declarations, the cases and a comment. ELSE
  // has the fields of CASE without the pattern. In h :: t as _ the as part binds tighter, so t
  // names the tail pattern alone.
  const SCase cases[] = {
      {"match x case 1 then 2; case _ then 3; end match",
       "MATCHEXP(MATCH, " + x + ", {}, {CASE(INTEGER(1), {}, {}, INTEGER(2), NONE), CASE(CREF(WILD), {}, {}, "
       "INTEGER(3), NONE)}, NONE)"},
      {"matchcontinue (x, y) local Real z; case (1, z) equation z = y; then z; else then 0; end matchcontinue",
       "MATCHEXP(MATCHCONTINUE, TUPLE({" + x + ", " + y + "}), {ELEMENTITEM(ELEMENT(false, NONE, UNSPECIFIED, "
       "\"component\", COMPONENTS(ATTR(false, false, VAR, BIDIR, {}), TPATH(IDENT(\"Real\"), NONE), "
       "{COMPONENTITEM(COMPONENT(\"z\", {}, NONE), NONE, NONE)}), _, NONE))}, {CASE(TUPLE({INTEGER(1), " +
       cref("z") + "}), {}, {EQUATIONITEM(EQ_EQUALS(" + cref("z") + ", " + y + "), NONE)}, " + cref("z") +
       ", NONE), ELSE({}, {}, INTEGER(0), NONE)}, NONE)"},
      {"match x case h :: t as _ then h; end match",
       "MATCHEXP(MATCH, " + x + ", {}, {CASE(CONS(" + cref("h") + ", AS(\"t\", CREF(WILD))), {}, {}, " +
       cref("h") + ", NONE)}, NONE)"},
      {"Code(a.b)", "CODE(C_EXPRESSION(CREF(CREF_QUAL(\"a\", {}, CREF_IDENT(\"b\", {})))))"},
      {"Code(equation x = 1;)",
       "CODE(C_EQUATIONSECTION(false, {EQUATIONITEM(EQ_EQUALS(" + x + ", INTEGER(1)), NONE)}))"},
      {"Code(initial algorithm x := 1;)",
       "CODE(C_ALGORITHMSECTION(true, {ALGORITHMITEM(ALG_ASSIGN(" + x + ", INTEGER(1)), NONE)}))"},
      {"Code(algorithm)", "CODE(C_ALGORITHMSECTION(false, {}))"},
      {"Code(=2)", "CODE(C_MODIFICATION(CLASSMOD({}, SOME(INTEGER(2)))))"},
      {"Code(Real x)",
       "CODE(C_ELEMENT(ELEMENT(false, NONE, UNSPECIFIED, \"component\", COMPONENTS(ATTR(false, false, VAR, "
       "BIDIR, {}), TPATH(IDENT(\"Real\"), NONE), {COMPONENTITEM(COMPONENT(\"x\", {}, NONE), NONE, NONE)}), "
       "_, NONE)))"},
  };
  // What stands inside Code decides the kind of value: an expression, a section with a Boolean for
  // initial, a modification that starts with an equals sign, or an element. A section keyword
  // without content is enough, as Code(algorithm) shows.
  for (const auto& c : cases) EXPECT_EQ(exp(c.tree), c.expected) << c.tree;
}

TEST(WalkerSources, EquationWithoutSideIsAWalkError) {
  // The parser accepts a bare expression as an equation; the walker has no
  // alternative for it. Nothing is queued.
  ErrorQueue::resetState();
  try {
    parse_walk::program("model M equation x; end M;");
    FAIL() << "the walk should fail";
  } catch (const antlr::NoViableAltException& e) {
    EXPECT_EQ(e.getMessage(), "unexpected AST node: x");
  }
  // This count is meaningful because the queue was emptied at the start; messages left by earlier
  // tests would otherwise be included.
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

TEST(WalkerSources, LongListsAndChainsAreLoops) {
  // Long element and equation lists and long operator chains walk without
  // deep recursion.
  std::string src = "model M\n";
  // The second loop builds one sum with 20000 plus signs, which nests 20000 levels deep to the
  // left, so a walk with one call per level would use as many stack frames. The third adds 20000
  // equations, which with the one for y makes 20001.
  for (int i = 0; i < 20000; ++i) src += "  Real x" + std::to_string(i) + ";\n";
  src += "equation\n  y = 0";
  for (int i = 0; i < 20000; ++i) src += " + x" + std::to_string(i);
  src += ";\n";
  for (int i = 0; i < 20000; ++i) src += "  x" + std::to_string(i) + " = 1;\n";
  src += "end M;\n";
  Absyn::Program p = parse_walk::program(src);
  const auto& parts = p->classes.at(0)->body.as<Absyn::PARTS>().classParts;
  EXPECT_EQ(parts.at(0).as<Absyn::PUBLIC>().contents.size(), 20000u);
  EXPECT_EQ(parts.at(1).as<Absyn::EQUATIONS>().contents.size(), 20001u);
}

}  // namespace

namespace {

TEST(WalkerSources, InteractiveInput) {
  const std::string x = "CREF(CREF_IDENT(\"x\", {}))";
  // The final semicolon changes the Boolean and leaves the statements as they are. An assignment
  // or a loop gives IALG, while a bare name or a call gives IEXP, although f(x) inside an
  // algorithm section becomes a statement.
  const SCase cases[] = {
      {"x := 1; f(x)",
       "STATEMENTS({IALG(ALGORITHMITEM(ALG_ASSIGN(" + x + ", INTEGER(1)), NONE)), "
       "IEXP(CALL(CREF_IDENT(\"f\", {}), FUNCTIONARGS({" + x + "}, {})))}, false)"},
      {"x := 1; f(x);",
       "STATEMENTS({IALG(ALGORITHMITEM(ALG_ASSIGN(" + x + ", INTEGER(1)), NONE)), "
       "IEXP(CALL(CREF_IDENT(\"f\", {}), FUNCTIONARGS({" + x + "}, {})))}, true)"},
      {"x;", "STATEMENTS({IEXP(" + x + ")}, true)"},
      {"for i in 1:2 loop x := i; end for",
       "STATEMENTS({IALG(ALGORITHMITEM(ALG_FOR({(\"i\", SOME(RANGE(INTEGER(1), NONE, INTEGER(2))))}, "
       "{ALGORITHMITEM(ALG_ASSIGN(" + x + ", CREF(CREF_IDENT(\"i\", {}))), NONE)}), NONE))}, false)"},
  };
  for (const auto& c : cases) EXPECT_EQ(absyn_text::text(parse_walk::statements(c.tree)), c.expected) << c.tree;
}

TEST(WalkerSources, FlatModelNamesAreOneText) {
  Absyn::Program p = parse_walk::flatProgram("class M Real a.b[2].c; Real a.d[3]; Real e[1].f = 2; end M;");
  const auto& items = p->classes.at(0)->body.as<Absyn::PARTS>().classParts.at(0).as<Absyn::PUBLIC>().contents;
  std::vector<std::string> got;
  // Each clause in the source declares one component, so the first entry of its list is enough.
  for (const auto& item : items) {
    const auto& spec = item.as<Absyn::ELEMENTITEM>().element.as<Absyn::ELEMENT>().specification;
    got.push_back(absyn_text::text(spec.as<Absyn::COMPONENTS>().components.at(0).component));
  }
  const std::vector<std::string> expected = {
      "COMPONENT(\"a.b[2].c\", {}, NONE)",
      "COMPONENT(\"a.d\", {SUBSCRIPT(INTEGER(3))}, NONE)",
      "COMPONENT(\"e[1].f\", {}, SOME(CLASSMOD({}, SOME(INTEGER(2)))))",
  };
  // In a.b[2].c the subscript sits inside the name, while the 3 at the end of a.d stays a
  // subscript. Comparing whole vectors also catches a missing or additional item.
  EXPECT_EQ(got, expected);
}

}  // namespace
