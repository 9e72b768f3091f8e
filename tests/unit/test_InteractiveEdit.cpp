// The editing commands on the stored program. Programs are written as Modelica
// text and compared as printed source with the expected text, also parsed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "InstRoad.hpp"
#include "model/Dump.hpp"
#include "interactive/Interactive.hpp"
#include "frontend/Inst.hpp"
#include "frontend/SCodeUtil.hpp"
#include "interactive/Interactive/dependencies.hpp"
#include "interactive/Interactive/edit.hpp"
#include "interactive/Interactive/variables.hpp"
#include "parser/Parser.hpp"
#include "base/PrintBuffer.hpp"
#include "model/ModUtil.hpp"
#include "util/Util.hpp"

using namespace Absyn;
using Interactive::Symboltable;

namespace {

// A wrong status is recorded with EXPECT, as ASSERT cannot be used in a function that returns a
// value. The test therefore goes on with whatever program came back, and later mismatches in the
// same test may only follow from this one.
Program parse(const std::string& text) {
  auto [p, status] = Parser::parseString(text);
  EXPECT_EQ(status, "Ok") << text;
  return p;
}

// Printed source is what the tests mostly compare, since an edited tree and a freshly parsed one
// differ in data the text does not show, such as the file, positions and build times held in Info.
// Where such data matters, a test compares the trees or the Info itself.
std::string src(const Program& p) { return Dump::unparseStr(p); }

// The program printed as the expected text, also parsed, prints.
#define EXPECT_PROGRAM(program, text) EXPECT_EQ(src(program), src(parse(text)))

// The class at the dotted path printed alone.
std::string classSrc(const Program& p, const std::string& dotted) {
  // The printer takes a program, so the class is wrapped in a program of its own at top level. The
  // text given to EXPECT_CLASS is therefore the bare class, without its packages. A path that
  // names no class makes the lookup throw Failure, which ends the test.
  return src(PROGRAM{{Interactive::getPathedClassInProgram(instroad::pathOf(dotted), p)}, TOP{}, p->globalBuildTimes});
}
#define EXPECT_CLASS(program, path, text) EXPECT_EQ(classSrc(program, path), src(parse(text)))

// A dotted name as a reference; "" is the empty reference.
ComponentRef cr(const std::string& dotted) {
  // Works from the first dot onwards: "a.b.c" becomes CREF_QUAL a, holding CREF_QUAL b, holding
  // CREF_IDENT c. Subscripts are not parsed, so "a[1]" would become one identifier with brackets
  // in its name; tests that need a subscript build the reference by hand.
  const size_t dot = dotted.find('.');
  if (dot == std::string::npos) return CREF_IDENT{dotted, {}};
  return CREF_QUAL{dotted.substr(0, dot), {}, cr(dotted.substr(dot + 1))};
}

// The modification written after a name: "(start = 1) = 2", "= 5", "()".
Modification mod(const std::string& text) {
  // An empty modification is built directly, with no arguments and no binding. The setters under
  // test take it as the request to clear, as the rows with "()" further down show.
  if (text == "()") return CLASSMOD{{}, std::nullopt};
  // The text is glued to the name of a dummy component, so "(start = 1) = 2" is parsed as "model
  // M_ Real m_(start = 1) = 2; end M_;". The component is then reached through the class's first
  // public section, its first element and that element's first name.
  const Program p = parse("model M_ Real m_" + text + "; end M_;");
  const auto& parts = p->classes[0]->body.as<PARTS>().classParts;
  const auto& el = parts[0].as<PUBLIC>().contents[0].as<ELEMENTITEM>().element.as<ELEMENT>();
  // The modification is an optional that is dereferenced without a check, so the text has to
  // contain one; a plain blank would leave it empty and the dereference undefined.
  return *el.specification.as<COMPONENTS>().components[0].component.modification;
}

// The arguments of a call written as text, such as f(binding = 2).
FUNCTIONARGS callArgs(const std::string& call) {
  auto [stmts, status] = Parser::parseExpString(call);
  EXPECT_EQ(status, "Ok") << call;
  // The text must be a single call: the first statement is taken as an expression, the expression
  // as a call and its arguments as FUNCTIONARGS. The arguments are returned by value, so they do
  // not depend on the parsed statements, which end with this function.
  return stmts.statements[0].as<Interactive::IEXP>().expression.as<CALL>().functionArgs.as<FUNCTIONARGS>();
}
std::vector<NamedArg> named(const std::string& call) { return callArgs(call).argNames; }
// The text becomes the one positional argument of a dummy call. It has to be a plain expression:
// with "1, 2" the second value would be dropped, and "y = 1" would be a named argument, leaving
// the positional list empty and the index out of range.
Exp expr(const std::string& text) { return callArgs("f(" + text + ")").args[0]; }

class Edit : public ::testing::Test {
 protected:
  // Tests below compare the print buffer with exact text without clearing it first, so they depend
  // on this reset having dropped whatever the test before them left there.
  void SetUp() override { instroad::resetCompiler(); }
};

// ---------------------------------------------------------------------------
// Element lists.

ElementItem item(const std::string& name) {
  // Elements are built by hand, with dummyInfo and plain prefixes, so that two items of the same
  // name are equal as trees. The section tests need that: they compare the lists of parts
  // directly, which also shows how elements are spread over sections and where an empty section
  // remains.
  return ELEMENTITEM{ELEMENT{false, std::nullopt, InnerOuter::UNSPECIFIED, "component",
                             COMPONENTS{ATTR{false, false, Variability::VAR, Direction::BIDIR, {}},
                                        TPATH{IDENT{"Real"}, std::nullopt},
                                        {COMPONENTITEM{COMPONENT{name, {}, std::nullopt}, std::nullopt, std::nullopt}}},
                             dummyInfo, std::nullopt}};
}
ClassPart pub(std::vector<std::string> names) {
  std::vector<ElementItem> items;
  for (auto& n : names) items.push_back(item(n));
  return PUBLIC{items};
}
ClassPart pro(std::vector<std::string> names) {
  std::vector<ElementItem> items;
  for (auto& n : names) items.push_back(item(n));
  return PROTECTED{items};
}
// An empty equation section stands for any part that is neither public nor protected. Its place in
// an expected list shows whether a merge keeps the order of the other parts.
const ClassPart eqs = EQUATIONS{{}};
// Name, restriction and position are the same for each class built here, so two such classes are
// equal exactly when their bodies are.
Class cls(ClassDef body) { return CLASS{"M", false, false, false, R_MODEL{}, std::move(body), dummyInfo}; }

TEST_F(Edit, ElementListsMergeIntoOneSection) {
  struct Row {
    std::vector<ClassPart> parts;
    std::vector<ClassPart> afterAdd;
  };
  // In the first row d joins the first public section together with c from the later one, giving
  // a, c, d, and the emptied later section disappears while b and the equations keep their places.
  // Without a public section, as in the other two rows, a new one is appended at the end, after
  // the equations.
  const std::vector<Row> rows = {
      {{pub({"a"}), pro({"b"}), eqs, pub({"c"})}, {pub({"a", "c", "d"}), pro({"b"}), eqs}},
      {{pro({"b"}), eqs}, {pro({"b"}), eqs, pub({"d"})}},
      {{}, {pub({"d"})}},
  };
  for (const Row& r : rows) {
    // The class comment "c" is part of both trees, so the comparison also checks that rebuilding
    // the parts carries the comment over.
    const Class added = Interactive::addToPublic(cls(PARTS{r.parts, "c"}), item("d"));
    EXPECT_EQ(added, cls(PARTS{r.afterAdd, "c"}));
  }
  // Replacing the public elements by an empty list leaves one empty public section and not an
  // empty list of parts. The two old sections still collapse into that one.
  EXPECT_EQ(Interactive::replacePublicList({pub({"a"}), pub({"c"})}, {}), (std::vector<ClassPart>{PUBLIC{{}}}));
  const std::vector<ClassPart> noProtected = {pub({"a"}), eqs, pub({"c"})};
  // With no protected section the list comes back as it was: the two public sections around the
  // equations are not merged on the way. Deleting the public ones from the same list leaves just
  // the equation section.
  EXPECT_EQ(Interactive::deleteProtectedList(noProtected), noProtected);
  EXPECT_EQ(Interactive::deletePublicList(noProtected), (std::vector<ClassPart>{eqs}));
  // The protected side follows the same merge: b and c from two sections and the new d end in the
  // first protected section, and the public one before it is untouched.
  EXPECT_EQ(Interactive::addToProtected(cls(PARTS{{pub({"a"}), pro({"b"}), pro({"c"})}, std::nullopt}), item("d")),
            cls(PARTS{{pub({"a"}), pro({"b", "c", "d"})}, std::nullopt}));
  // A class extension keeps its base, modifications and comment.
  const Class ext = cls(CLASS_EXTENDS{"B", {}, "doc", {pro({"b"})}});
  EXPECT_EQ(Interactive::addToPublic(ext, item("d")), cls(CLASS_EXTENDS{"B", {}, "doc", {pro({"b"}), pub({"d"})}}));
  // Bodies without parts fail.
  const Class derived = cls(DERIVED{TPATH{IDENT{"Real"}, std::nullopt}, ATTR{false, false, Variability::VAR,
                                                                             Direction::BIDIR, {}},
                                    {}, std::nullopt});
  // A short class definition and an overload list have no sections an element could go into. Both
  // calls throw Failure instead of returning the class unchanged, so a caller has to catch it to
  // answer with an error.
  EXPECT_THROW(Interactive::addToPublic(derived, item("d")), Failure);
  EXPECT_THROW(Interactive::addToProtected(cls(OVERLOAD{{}, std::nullopt}), item("d")), Failure);
}

// ---------------------------------------------------------------------------
// Modification conversion.

TEST_F(Edit, ModificationArguments) {
  // This is the modification the component had before. It is handed in as the fallback and comes
  // back when no argument supplies a new one.
  const Modification keep = mod("(k = 1)");
  struct Row {
    std::string call;
    std::optional<std::string> result;  // nullopt: the kept one
  };
  // The first usable argument decides and later ones are ignored: with binding = 2 ahead of the
  // Code argument the result is "= 2", in the other order it is "(a = 1)". A modification that is
  // not Code(...), such as 3, is passed over, so the binding after it gives "= 4". If nothing
  // usable remains, the old modification is kept.
  const std::vector<Row> rows = {
      {"f(binding = 2, modification = Code((a = 1)))", "= 2"},
      {"f(modification = Code((a = 1)), binding = 2)", "(a = 1)"},
      {"f(modification = 3, binding = 4)", "= 4"},
      {"f(modification = 3, comment = \"c\")", std::nullopt},
      {"f()", std::nullopt},
  };
  for (const Row& r : rows) {
    auto m = Interactive::modificationToAbsyn(named(r.call), keep);
    // ASSERT and not EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(m) << r.call;
    EXPECT_EQ(*m, r.result ? mod(*r.result) : keep) << r.call;
  }
  // The fallback belongs to modificationToAbsyn; the inner step reports an empty argument list as
  // no value. In the same way, no sub-modifiers and no binding give no modification at all, while
  // a binding alone gives "= 3".
  EXPECT_EQ(Interactive::modificationToAbsyn2({}), std::nullopt);
  EXPECT_EQ(Interactive::createOptModificationFromEltargs({}, std::nullopt), std::nullopt);
  EXPECT_EQ(Interactive::createOptModificationFromEltargs({}, expr("3")), mod("= 3"));
}

TEST_F(Edit, RecordConstructorsBecomeModifications) {
  // R(S(a=1), b=2): the positional record first, then the named arguments.
  const ElementArg r = Interactive::recordConstructorToModification(expr("R(S(a = 1), b = 2)"));
  EXPECT_EQ(r, mod("(R(S(a = 1), b = 2))").elementArgLst[0]);
  // A named argument that is a call with positional arguments stays a binding.
  EXPECT_EQ(Interactive::namedargToModification(named("f(x = R(1))")[0]), mod("(x = R(1))").elementArgLst[0]);
  // A call with named arguments alone turns into nested modifiers, and the name of the constructor
  // is lost: x = R(y = 1) becomes x(y = 1). With a positional argument, as in the case before, the
  // call stays whole as the binding.
  EXPECT_EQ(Interactive::namedargToModification(named("f(x = R(y = 1))")[0]), mod("(x(y = 1))").elementArgLst[0]);
  EXPECT_EQ(PrintBuffer::contents(), "");
  // None of these can be turned into a modification: 3 is no call, and the other two have
  // positional arguments that are not calls themselves. In R(S(a = 1), b = 2) above, the
  // positional argument is a call, which is why that one works.
  for (const char* bad : {"R(1, 2)", "3", "R(1)"}) {
    // Cleared for each expression, since the checks below look at the start of the buffer and
    // count its line breaks.
    PrintBuffer::clear();
    EXPECT_THROW(Interactive::recordConstructorToModification(expr(bad)), Failure) << bad;
    const std::string text = PrintBuffer::contents();
    // A search backwards from index 0 can match only at index 0, so this tests that the text
    // starts with the message. The end of the message, which holds the expression, is left open;
    // the count after it requires exactly one line per failure.
    EXPECT_EQ(text.rfind("Interactive.recordConstructorToModification failed, exp=", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  }
}

// ---------------------------------------------------------------------------
// Parameter values and component modifiers, through the commands.

TEST_F(Edit, ParameterValues) {
  // One program covers the cases that matter here: a component with both a sub-modifier and a
  // binding, two names sharing a declaration, and a protected component.
  const std::string m = "model A Real x(start = 1) = 2; Real a, b; protected Real p; end A;";
  struct Row {
    std::string comp, value, reply, after;
  };
  // Setting x to 5 swaps the binding and leaves start = 1 in place; setting b leaves a, from the
  // same declaration, without a value. A name that is not declared, q, still gets the reply "Ok"
  // with the program unchanged, so the reply does not tell a caller that the component exists. A
  // dotted component name is answered with "Error".
  const std::vector<Row> rows = {
      {"x", "5", "Ok", "model A Real x(start = 1) = 5; Real a, b; protected Real p; end A;"},
      {"b", "2 * p", "Ok", "model A Real x(start = 1) = 2; Real a, b = 2 * p; protected Real p; end A;"},
      {"p", "\"s\"", "Ok", "model A Real x(start = 1) = 2; Real a, b; protected Real p = \"s\"; end A;"},
      {"q", "1", "Ok", m},
      {"a.b", "1", "Error", m},
  };
  for (const Row& r : rows) {
    auto [p, reply] = Interactive::setParameterValue(cr("A"), cr(r.comp), expr(r.value), parse(m));
    EXPECT_EQ(reply, r.reply) << r.comp;
    EXPECT_PROGRAM(p, r.after);
  }
  const Program withSubscript = parse(m);
  // The class reference carries a subscript here, x[1], and cannot stand for a class path, so the
  // call replies "Error" instead of throwing. The two checks after it get the same reply for a
  // class that is missing and for a short class definition, which has no components of its own.
  EXPECT_EQ(Interactive::setParameterValue(CREF_IDENT{"x", {SUBSCRIPT{expr("1")}}}, cr("x"), expr("1"),
                                           withSubscript)
                .second,
            "Error");
  EXPECT_EQ(Interactive::setParameterValue(cr("B"), cr("x"), expr("1"), withSubscript).second, "Error");
  EXPECT_EQ(Interactive::setParameterValue(cr("T"), cr("x"), expr("1"), parse("type T = Real;")).second,
            "Error");
}

TEST_F(Edit, ComponentModifierRoads) {
  // decl before, sub-modifier reference of component r (or "" for r itself),
  // modification, decl after. Road 1 (a binding of r itself) is the parameter
  // value above.
  struct Row {
    std::string before, sub, modification, after;
  };
  // What is replaced depends on the new value. For x(start = 1) = 3, the value "= 4" swaps the
  // binding and keeps start, "(start = 2)" replaces the whole modification so that the 3 goes, and
  // "()" takes away the binding and keeps start. Clearing x = 3 leaves nothing to hold, so x
  // itself disappears, and with it the empty parentheses. A final prefix survives a new value.
  const std::vector<Row> rows = {
      {"R r(R = 1)", "R", "= 10", "R r(R = 10)"},
      {"R r", "R", "= 10", "R r(R = 10)"},
      {"R r(start = 1) = 2", "", "()", "R r(start = 1)"},
      {"R r = 2", "", "()", "R r"},
      {"R r(y = 1)", "z", "= 3", "R r(y = 1, z = 3)"},
      {"R r(a(b = 1))", "a.b", "= 5", "R r(a(b = 5))"},
      {"R r(a(b = 1))", "a.b", "()", "R r(a)"},
      {"R r(a(b = 1) = x)", "a.b", "()", "R r(a = x)"},
      {"R r(x.a = 1, x.b = 2)", "x", "()", "R r(x.b = 2)"},
      {"R r(x(start = 1) = 3)", "x", "(start = 2)", "R r(x(start = 2))"},
      {"R r(final x = 1)", "x", "= 2", "R r(final x = 2)"},
      {"R r(x(start = 1) = 3)", "x", "= 4", "R r(x(start = 1) = 4)"},
      {"R r(x(start = 1) = 3)", "x", "()", "R r(x(start = 1))"},
      {"R r(x = 3)", "x", "()", "R r"},
      {"R r(x)", "x", "()", "R r(x())"},
      {"R r(x.y = 1)", "x.y", "()", "R r"},
      {"R r", "x", "()", "R r"},
  };
  for (const Row& r : rows) {
    const Program p = parse("model A " + r.before + "; end A;");
    // The reply is "Ok" for each row, also where the sub-modifier to clear does not exist, as in
    // "R r" with x. Callers learn what changed from the program, not from the reply.
    auto [out, reply] = Interactive::setComponentModifier(cr("A"), cr("r"), cr(r.sub), mod(r.modification), p);
    EXPECT_EQ(reply, "Ok") << r.before;
    EXPECT_PROGRAM(out, "model A " + r.after + "; end A;") << r.before << " / " << r.sub;
  }
  // Only the named component of a declaration changes; a name declared in a
  // public and a protected section changes in both.
  auto [both, ok] = Interactive::setComponentModifier(
      cr("A"), cr("b"), cr("s"), mod("= 1"), parse("model A R a, b; protected R b; end A;"));
  // The component a shares the first declaration with b and stays without a modifier, so the match
  // is by component name and not by declaration.
  EXPECT_PROGRAM(both, "model A R a, b(s = 1); protected R b(s = 1); end A;");
  const Program e = parse("type E = enumeration(a, b);");
  // An enumeration has no components to modify, which is reported as "Error" with no exception.
  EXPECT_EQ(Interactive::setComponentModifier(cr("E"), cr("r"), cr("x"), mod("= 1"), e).second, "Error");
  EXPECT_EQ(Interactive::setComponentModifier(cr("A"), cr("r.x"), cr("x"), mod("= 1"), e).second, "Error");
}

TEST_F(Edit, RemoveModificationIsAMembershipTest) {
  EXPECT_THROW(Interactive::removeModificationInElementargs(mod("(x = 1, y = 2)").elementArgLst, cr("x")),
               Failure);
  // The match is taken out and the order of the remaining arguments is kept; the call after this
  // shows that repeated matches all go, leaving y alone. An empty list has nothing to remove and
  // makes the function throw.
  EXPECT_EQ(Interactive::removeModificationInElementargs(mod("(y = 2, x = 1)").elementArgLst, cr("x")),
            mod("(y = 2)").elementArgLst);
  EXPECT_EQ(Interactive::removeModificationInElementargs(mod("(x = 2, y = 2, x = 1)").elementArgLst, cr("x")),
            mod("(y = 2)").elementArgLst);
  EXPECT_THROW(Interactive::removeModificationInElementargs({}, cr("x")), Failure);
  // Found means that the whole dotted reference is equal. The name a does not match the argument
  // a.b, so a prefix is not enough.
  EXPECT_TRUE(Interactive::findCrefModification(cr("a.b"), mod("(x = 1, a.b = 2)").elementArgLst));
  EXPECT_FALSE(Interactive::findCrefModification(cr("a"), mod("(a.b = 2)").elementArgLst));
}

// ---------------------------------------------------------------------------
// Annotations and comments.

TEST_F(Edit, AnnotationAndCommentArguments) {
  using Interactive::annotationListToAbsynComment;
  // The fallback has both halves, an annotation and a string, so that a row shows whether a new
  // value replaces one half or the whole comment.
  const Comment old = COMMENT{ANNOTATION{mod("(Icon(x = 1))").elementArgLst}, "old"};
  struct Row {
    std::string call;
    std::optional<Comment> result;
  };
  // Once an argument is usable, the result is built from the arguments alone and nothing of the
  // old comment is mixed in: f(comment = "only") gives "only" with no annotation, although the old
  // one had an Icon. The old comment comes back whole when no argument is usable, as with comment
  // = 3. An unusable annotate = 3 is skipped and the next annotate is taken.
  const std::vector<Row> rows = {
      {"f()", old},
      {"f(annotate = 3, annotate = Line(points = 1))", COMMENT{ANNOTATION{mod("(Line(points = 1))").elementArgLst},
                                                               std::nullopt}},
      {"f(comment = \"\", comment = \"later\")", COMMENT{std::nullopt, "later"}},
      {"f(comment = 3)", old},
      {"f(comment = \"only\")", COMMENT{std::nullopt, "only"}},
      {"f(annotate = Line(a = 1), comment = \"t\")", COMMENT{ANNOTATION{mod("(Line(a = 1))").elementArgLst}, "t"}},
  };
  for (const Row& r : rows) EXPECT_EQ(annotationListToAbsynComment(named(r.call), old), r.result) << r.call;
  EXPECT_EQ(Interactive::annotationListToAbsynComment2({}), std::nullopt);
  EXPECT_EQ(Interactive::annotationListToAbsyn({}), ANNOTATION{});
}

TEST_F(Edit, AnnotationMergeOrder) {
  auto ann = [](const std::string& m) { return ANNOTATION{mod(m).elementArgLst}; };
  // An entry with the same name as a new one is taken out and the new entry goes to the end, so
  // Diagram(b = 2) follows Documentation although the old Diagram stood in the middle. Code that
  // depends on the order of annotation entries has to expect this move.
  EXPECT_EQ(Interactive::mergeAnnotations(ann("(Icon(a = 1), Diagram(b = 1), Documentation(c = 1))"),
                                          ann("(Diagram(b = 2))")),
            ann("(Icon(a = 1), Documentation(c = 1), Diagram(b = 2))"));
  EXPECT_EQ(Interactive::mergeAnnotations(ann("(Icon(a = 1))"), ANNOTATION{}), ann("(Icon(a = 1))"));
  EXPECT_EQ(Interactive::mergeAnnotations(ANNOTATION{}, ann("(Icon(a = 2))")), ann("(Icon(a = 2))"));
  // A redeclaration in the old annotation has no modifier name to compare with Icon, and the merge
  // gives up with Failure.
  EXPECT_THROW(Interactive::mergeAnnotations(ann("(redeclare Real x)"), ann("(Icon(a = 2))")), Failure);
  // Only values with a one-identifier name and a binding become arguments.
  const FunctionArgs fa = Interactive::createFuncargsFromElementargs(mod("(x = 1, y(start = 2), z = 3, a.b = 4)").elementArgLst);
  // Of the four modifiers, y has a sub-modifier but no binding and a.b has two identifiers, so x
  // and z are left, in their old order. They come out as named arguments; the positional list
  // stays empty.
  EXPECT_EQ(fa, FunctionArgs(FUNCTIONARGS{{}, {NAMEDARG{"x", expr("1")}, NAMEDARG{"z", expr("3")}}}));
}

// ---------------------------------------------------------------------------
// Adding, deleting and updating components.

TEST_F(Edit, AddComponent) {
  // The types T, Q and IO carry the annotation defaultComponentPrefixes, whose words are put in
  // front of a new component of that type. The target classes differ in their sections: M has a
  // public element, N has only a protected one.
  const Program p = parse(
      "package P type T = Real annotation(defaultComponentPrefixes = \"inner replaceable\"); "
      "type Q = Real annotation(defaultComponentPrefixes = \"parameter\"); "
      "type IO = Real annotation(defaultComponentPrefixes = \"inner outer\"); "
      "package B model M Real a; protected Real b; end M; end B; end P; "
      "model N protected Real z; end N;");
  struct Row {
    std::string name, type, cls, call, reply, inM, inN;
  };
  const std::string m0 = "model M Real a; protected Real b; end M;", n0 = "model N protected Real z; end N;";
  // Three replies have to be told apart: "Ok" with a line break for success, "Error" without one,
  // and "false" with a line break for a class that is not found. The type T yields "inner
  // replaceable P.T t", whereas the combination "inner outer" of IO is refused. An existing name
  // is no obstacle: a second Real a is added after the first. P.T as the target is a short
  // definition and has no section to add to.
  const std::vector<Row> rows = {
      {"x", "Real", "P.B.M", "f()", "Ok\n", "model M Real a; Real x; protected Real b; end M;", n0},
      {"x", "Real", "N", "f(binding = 2, comment = \"gain\")", "Ok\n", m0,
       "model N Real x = 2 \"gain\"; protected Real z; end N;"},
      {"t", "P.T", "P.B.M", "f()", "Ok\n", "model M Real a; inner replaceable P.T t; protected Real b; end M;", n0},
      {"q", "P.Q", "P.B.M", "f()", "Ok\n", "model M Real a; parameter P.Q q; protected Real b; end M;", n0},
      {"i", "P.IO", "P.B.M", "f()", "Error", m0, n0},
      {"a", "Real", "P.B.M", "f()", "Ok\n", "model M Real a; Real a; protected Real b; end M;", n0},
      {"x", "Real", "Missing", "f()", "false\n", m0, n0},
      {"x", "Real", "P.T", "f()", "Error", m0, n0},
  };
  for (const Row& r : rows) {
    // The same p goes into each row and later rows expect its original classes, so this loop also
    // depends on addComponent leaving its argument as it was.
    auto [out, reply] = Interactive::addComponent(r.name, cr(r.type), cr(r.cls), named(r.call), p);
    EXPECT_EQ(reply, r.reply) << r.name << " " << r.type;
    EXPECT_CLASS(out, "P.B.M", r.inM) << r.name;
    EXPECT_CLASS(out, "N", r.inN) << r.name;
    // When nothing was added the whole trees are compared, which is stricter than the two printed
    // classes: positions and build times must be unchanged too.
    if (r.reply != "Ok\n") {
      EXPECT_EQ(out, p);
    }
  }
  // The new declaration's element: no name, the program's build times.
  const Program timed = PROGRAM{{parse("model N end N;")->classes[0]}, TOP{}, TimeStamp{4.0, 5.0}};
  const Program added = Interactive::addComponent("x", cr("Real"), cr("N"), {}, timed).first;
  const auto& el = added->classes[0]->body.as<PARTS>().classParts[0].as<PUBLIC>().contents[0].as<ELEMENTITEM>()
                       .element.as<ELEMENT>();
  EXPECT_EQ(el.name, "");
  // Positions are zero because the element comes from no text, and the build times are those of
  // the program it was added to.
  EXPECT_EQ(el.info, (Info{"", false, 0, 0, 0, 0, TimeStamp{4.0, 5.0}}));
}

TEST_F(Edit, DeleteComponent) {
  struct Row {
    std::string before, name, reply, after;
  };
  // A declaration is removed only if x is its sole name: "Real x, y" is left alone and the reply
  // is "false". Of two declarations of x the first goes and the second stays. Public elements are
  // tried before protected ones, even where the protected section stands first. A protected
  // section that loses its last element remains as an empty one.
  const std::vector<Row> rows = {
      {"model M Real x; Real y; protected Real z; end M;", "x", "true\n",
       "model M Real y; protected Real z; end M;"},
      {"model M Real a; protected Real z; public Real x; end M;", "x", "true\n",
       "model M Real a; protected Real z; end M;"},
      {"model M Real x, y; end M;", "x", "false\n", "model M Real x, y; end M;"},
      {"model M Real x = 1; Real x = 2; end M;", "x", "true\n", "model M Real x = 2; end M;"},
      {"model M Real a; public Real b; protected Real x; end M;", "x", "true\n",
       "model M Real a; public Real b; protected end M;"},
      {"model M Real a; protected Real x; public Real x; end M;", "x", "true\n",
       "model M Real a; protected Real x; end M;"},
  };
  for (const Row& r : rows) {
    auto [out, reply] = Interactive::deleteComponent(r.name, cr("M"), parse(r.before));
    EXPECT_EQ(reply, r.reply) << r.before;
    EXPECT_PROGRAM(out, r.after);
  }
  const Program nested = parse("package A package B model M Real x; end M; end B; end A;");
  // Deleting below two packages means rebuilding M, then B, then A, each put back into the one
  // around it; the expected text covers the whole chain.
  EXPECT_PROGRAM(Interactive::deleteComponent("x", cr("A.B.M"), nested).first,
                 "package A package B model M end M; end B; end A;");
  EXPECT_EQ(Interactive::deleteComponent("x", cr("Q"), nested).second, "false\n");
}

TEST_F(Edit, UpdateComponent) {
  struct Row {
    std::string before, call, after;
  };
  // The updated component leaves its place and is appended to the end of its section, with its old
  // binding, comment, prefixes and dimensions unless an argument replaces them. In the third row x
  // is protected, so it goes to the protected elements: those of both protected sections are
  // joined as b, d, and "Integer x = 3" follows them.
  const std::vector<Row> rows = {
      {"model M Real x = 1 \"d\"; Real y; end M;", "f()", "model M Real y; Integer x = 1 \"d\"; end M;"},
      {"model M Real x = 1 \"d\"; Real y; end M;", "f(comment = \"e\")",
       "model M Real y; Integer x = 1 \"e\"; end M;"},
      {"model M Real a; protected Real x; Real b; public Real c; protected Real d; end M;", "f(binding = 3)",
       "model M Real a; protected Real b; Real d; Integer x = 3; public Real c; end M;"},
      {"model M parameter Real[3] x; end M;", "f()", "model M parameter Integer[3] x; end M;"},
      // Dimensions written after the name stay, with those on the type.
      {"model M Real x[3]; end M;", "f()", "model M Integer x[3]; end M;"},
      {"model M Real[2] x[3](start = 1); end M;", "f(comment = \"c\")",
       "model M Integer[2] x[3](start = 1) \"c\"; end M;"},
      // One name of a shared declaration: the others stay where they are.
      {"model M Real w, x, y; Real z; end M;", "f()", "model M Real w, y; Real z; Integer x; end M;"},
  };
  for (const Row& r : rows) {
    auto [out, reply] = Interactive::updateComponent("x", cr("Integer"), cr("M"), named(r.call), parse(r.before));
    // The reply here is "true" without a line break, unlike the "true" of deleteComponent.
    EXPECT_EQ(reply, "true");
    EXPECT_PROGRAM(out, r.after) << r.before;
  }
  const Program nested = parse("package A package B model M Real x; Real y; end M; end B; end A;");
  EXPECT_PROGRAM(Interactive::updateComponent("x", cr("Integer"), cr("A.B.M"), {}, nested).first,
                 "package A package B model M Real y; Integer x; end M; end B; end A;");
  // This command throws where its neighbours reply with an error text. The three cases are a
  // component that is not declared, a class that is missing, and a component that is only
  // inherited: C gets x from B, and since C itself has no declaration of x, there is nothing to
  // update.
  EXPECT_THROW(Interactive::updateComponent("q", cr("Integer"), cr("A.B.M"), {}, nested), Failure);
  EXPECT_THROW(Interactive::updateComponent("x", cr("Integer"), cr("Z"), {}, nested), Failure);
  EXPECT_THROW(Interactive::updateComponent("x", cr("Integer"), cr("C"),
                                            {}, parse("model B Real x; end B; model C extends B; end C;")),
               Failure);
}

TEST_F(Edit, ComponentProperties) {
  struct Row {
    std::string before;
    bool final_, flow, stream, protected_, replaceable;
    std::string variability;
    bool inner, outer;
    std::string causality, reply, after;
  };
  // Properties are set, not added: whatever is passed replaces the old prefixes. "flow Real x"
  // with flow off, outer on and "output" becomes "outer output Real x". The redeclare prefix has
  // no argument and is kept. "Parameter" with a capital letter is accepted as well. Turning the
  // protected flag on or off moves the component to the end of the other section, and the section
  // it leaves may stay behind empty.
  const std::vector<Row> rows = {
      {"model M Real x; Real y; end M;", false, false, false, true, false, "", false, false, "", "Ok",
       "model M Real y; protected Real x; end M;"},
      {"model M Real a; protected Real x; end M;", false, false, false, false, false, "", false, false, "", "Ok",
       "model M Real a; Real x; protected end M;"},
      {"model M Real x[2](start = 1) \"c\"; end M;", false, false, false, false, false, "parameter", false, false,
       "input", "Ok", "model M parameter input Real x[2](start = 1) \"c\"; end M;"},
      {"model M redeclare Real x; end M;", false, false, false, false, true, "", false, false, "", "Ok",
       "model M redeclare replaceable Real x; end M;"},
      {"model M redeclare replaceable Real x; end M;", false, false, false, false, false, "", false, false, "", "Ok",
       "model M redeclare Real x; end M;"},
      {"model M parameter Real x; end M;", true, false, false, false, false, "Parameter", true, true, "", "Ok",
       "model M final inner outer parameter Real x; end M;"},
      {"model M Real y; end M;", true, false, false, false, false, "", false, false, "", "Ok",
       "model M Real y; end M;"},
      {"model M flow Real x; end M;", false, false, false, false, false, "", false, true, "output", "Ok",
       "model M outer output Real x; end M;"},
      // One name of a shared declaration moves alone.
      {"model M Real x, y; end M;", false, false, false, true, false, "", false, false, "", "Ok",
       "model M Real y; protected Real x; end M;"},
  };
  for (const Row& r : rows) {
    // The reply comes first in this pair and the program second, the reverse of setParameterValue
    // and setComponentModifier. Inner and outer travel together as one argument, so the five flags
    // before them and the strings around them have to be given in exactly this order.
    auto [reply, out] = Interactive::setComponentProperties(
        IDENT{"M"}, cr("x"), r.final_, r.flow, r.stream, r.protected_, r.replaceable, r.variability,
        {r.inner, r.outer}, r.causality, parse(r.before));
    EXPECT_EQ(reply, r.reply) << r.before;
    EXPECT_PROGRAM(out, r.after) << r.before;
  }
  // A dotted component name is refused with "Error"; a plain name that is not declared, as in the
  // row with only y, is answered with "Ok" and changes nothing.
  EXPECT_EQ(Interactive::setComponentProperties(IDENT{"M"}, cr("a.b"), false, false, false, false, false, "",
                                                {false, false}, "", parse("model M Real a; end M;"))
                .first,
            "Error");
  // A class extension is changed in its parts.
  auto [reply, ext] = Interactive::setComponentProperties(
      IDENT{"M"}, cr("x"), false, false, false, false, false, "constant", {false, false}, "",
      parse("model B end B; model M extends B; Real x; end M;"));
  EXPECT_PROGRAM(ext, "model B end B; model M extends B; constant Real x; end M;");
}

TEST_F(Edit, ExtendsModifiers) {
  // Two levels are involved: A extends Base by its short name inside P, while the tests name the
  // base from the top. A matching clause is found only if the short name is first resolved from
  // within A.
  const std::string lib = "package P model Base Real x; Real y; Real c; end Base; "
                          "model A extends Base(x = 1); end A; end P; model B Real x; end B; ";
  struct Row {
    std::string cls, base, ref, modification, reply, after;
  };
  // A written "Base" inside P.A stands for P.Base, so P.Base is matched and plain Base is not. B
  // exists, but A does not extend it, which is an error as well. Clearing the only modifier
  // removes the parentheses too, and a dotted reference is stored as one modifier, c.d = 5.
  const std::vector<Row> rows = {
      {"P.A", "P.Base", "x", "= 2", "Ok", "model A extends Base(x = 2); end A;"},
      {"P.A", "P.Base", "y", "= 3", "Ok", "model A extends Base(x = 1, y = 3); end A;"},
      {"P.A", "P.Base", "x", "()", "Ok", "model A extends Base; end A;"},
      // The base class is named from the top: Base is no base class of P.A.
      {"P.A", "Base", "x", "= 2", "Error", "model A extends Base(x = 1); end A;"},
      {"P.A", "B", "x", "= 2", "Error", "model A extends Base(x = 1); end A;"},
      {"P.A", "P.Base", "c.d", "= 5", "Ok", "model A extends Base(x = 1, c.d = 5); end A;"},
      {"P.Z", "P.Base", "x", "= 2", "Error", "model A extends Base(x = 1); end A;"},
  };
  for (const Row& r : rows) {
    // The text is parsed anew for each row, so an edit in one row cannot reach the next. The
    // printed class is also checked for the rows with an error, where the old x = 1 has to be in
    // place.
    auto [out, reply] = Interactive::setExtendsModifierValue(cr(r.cls), cr(r.base), cr(r.ref),
                                                            mod(r.modification), parse(lib));
    EXPECT_EQ(reply, r.reply) << r.cls << " " << r.base;
    EXPECT_CLASS(out, "P.A", r.after);
  }
  // Both clauses of the base class change.
  auto [two, ok] = Interactive::setExtendsModifierValue(
      cr("C"), cr("B"), cr("x"), mod("= 4"), parse("model B Real x; end B; model C extends B; extends B(x = 1); end C;"));
  // The first clause had no modifier and receives x = 4, the second has its x = 1 replaced; both
  // name B, and neither is skipped because the other has matched.
  EXPECT_CLASS(two, "C", "model C extends B(x = 4); extends B(x = 4); end C;");
  // An extends clause named from the top; any other element fails.
  const Program p = parse(lib);
  // This is the environment of P.A itself, as the name in an extends clause is looked up from the
  // class that contains the clause.
  const Env::Env env = Interactive::getClassEnv(p, instroad::pathOf("P.A"));
  const ElementSpec ext = EXTENDS{IDENT{"Base"}, mod("(x = 1)").elementArgLst, std::nullopt};
  // The short name is replaced by the full path with the fully-qualified mark, and the modifiers
  // pass through unchanged. An import is handed to the same function below and makes it throw.
  EXPECT_EQ(Interactive::makeExtendsFullyQualified(ext, env),
            ElementSpec(EXTENDS{FULLYQUALIFIED{instroad::pathOf("P.Base")}, mod("(x = 1)").elementArgLst, std::nullopt}));
  EXPECT_THROW(Interactive::makeExtendsFullyQualified(IMPORT{QUAL_IMPORT{IDENT{"B"}}, std::nullopt}, env), Failure);
}

// ---------------------------------------------------------------------------
// Connections, comments, class annotations and source files.

TEST_F(Edit, Connections) {
  const std::string two = "model M Real a, b; equation a = 1; equation b = 2; end M;";
  // With two equation sections the new connection goes to the front of the first one, ahead of a =
  // 1. The second section is not touched.
  auto [r1, p1] = Interactive::addConnection(cr("M"), cr("a.p"), cr("b.n"), {}, parse(two));
  EXPECT_EQ(r1, "Ok");
  EXPECT_PROGRAM(p1, "model M Real a, b; equation connect(a.p, b.n); a = 1; equation b = 2; end M;");
  auto [r2, p2] = Interactive::addConnection(cr("M"), cr("a"), cr("b"), named("f(x = 1)"),
                                             parse("model M algorithm x := 1; end M;"));
  // Without an equation section one is created after the existing parts. The named argument x = 1
  // is neither an annotation nor a comment and leaves no trace in the result.
  EXPECT_PROGRAM(p2, "model M algorithm x := 1; equation connect(a, b); end M;");
  // Annotation and comment together; a class inside a package stays there.
  auto [r3, p3] = Interactive::addConnection(cr("P.M"), cr("a"), cr("b"),
                                             named("f(annotate = Line(points = 1), comment = \"w\")"),
                                             parse("package P model M end M; end P;"));
  EXPECT_PROGRAM(p3, "package P model M equation connect(a, b) \"w\" annotation(Line(points = 1)); end M; end P;");
  // The two failures throw rather than reply: a short class definition has no sections for the
  // equation, and Z is not in the program.
  EXPECT_THROW(Interactive::addConnection(cr("T"), cr("a"), cr("b"), {}, parse("type T = Real;")), Failure);
  EXPECT_THROW(Interactive::addConnection(cr("Z"), cr("a"), cr("b"), {}, parse(two)), Failure);

  // Four of the five connections join a and b, in either order and in both sections. The fifth,
  // connect(a[1], b), differs in its subscript. A deletion of a and b therefore leaves that one in
  // the first section and an empty second section.
  const std::string dup = "model M equation connect(a, b); connect(b, a); connect(a, b); connect(a[1], b); "
                          "equation connect(a, b); end M;";
  struct Row {
    std::string c1, c2, reply, after;
  };
  // A connection is the same either way round and is deleted from every
  // equation section.
  const std::vector<Row> rows = {
      {"a", "b", "Ok", "model M equation connect(a[1], b); equation end M;"},
      {"b", "a", "Ok", "model M equation connect(a[1], b); equation end M;"},
      {"x", "y", "Error", dup},
  };
  for (const Row& r : rows) {
    auto [reply, out] = Interactive::deleteConnection(cr("M"), cr(r.c1), cr(r.c2), parse(dup));
    EXPECT_EQ(reply, r.reply);
    // For the pair x, y nothing matches, and the program is expected back in full beside the
    // "Error" reply.
    EXPECT_PROGRAM(out, r.after);
  }
  EXPECT_EQ(Interactive::deleteConnection(cr("M"), cr("a"), cr("b"), parse("model M end M;")).first, "Error");
  // An update moves the connection to the front with its new comment; with no
  // equation section the delete step's error is ignored.
  auto [r4, p4] = Interactive::updateConnection(cr("M"), cr("a"), cr("b"), named("f(comment = \"new\")"),
                                                parse("model M equation x = 1; connect(a, b) \"old\"; end M;"));
  EXPECT_EQ(r4, "Ok");
  // The old connection with its comment "old" is gone and the new one stands before x = 1, though
  // the old one came after it. An update therefore changes the order of the equations.
  EXPECT_PROGRAM(p4, "model M equation connect(a, b) \"new\"; x = 1; end M;");
  auto [r5, p5] = Interactive::updateConnection(cr("M"), cr("a"), cr("b"), {}, parse("model M end M;"));
  EXPECT_EQ(r5, "Ok");
  // The class has no equation section to delete from, yet the update answers "Ok" and leaves the
  // newly added connection in a section of its own.
  EXPECT_PROGRAM(p5, "model M equation connect(a, b); end M;");
}

TEST_F(Edit, Comments) {
  struct Row {
    std::string before, after;
  };
  // Each pair holds the new comment first, then the class before and after. The last one shows
  // that the annotation of a short definition is kept when the string in front of it changes.
  const std::vector<std::pair<std::string, Row>> classRows = {
      {"", {"model M \"old\" end M;", "model M end M;"}},
      {"new", {"model M \"old\" end M;", "model M \"new\" end M;"}},
      {"", {"type M = enumeration(a, b);", "type M = enumeration(a, b) \"\";"}},
      {"t", {"type M = Real \"x\" annotation(A(b = 1));", "type M = Real \"t\" annotation(A(b = 1));"}},
  };
  for (const auto& [text, r] : classRows) {
    auto [out, reply] = Interactive::setClassComment(cr("M"), text, parse(r.before));
    EXPECT_EQ(reply, "Ok");
    EXPECT_PROGRAM(out, r.after);
  }
  // Here b shares a declaration with a, and c is protected: the comment has to go to one name of a
  // list in the first case and into another section in the second.
  const Program m = parse("model M Real a, b; protected Real c; end M;");
  EXPECT_PROGRAM(Interactive::setComponentComment(cr("M"), cr("b"), "bee", m).first,
                 "model M Real a, b \"bee\"; protected Real c; end M;");
  EXPECT_PROGRAM(Interactive::setComponentComment(cr("M"), cr("c"), "see", m).first,
                 "model M Real a, b; protected Real c \"see\"; end M;");
  // A subscripted component name and an undeclared one both give "Error"; unlike
  // setParameterValue, this command does not answer "Ok" for a name it cannot find.
  EXPECT_EQ(Interactive::setComponentComment(cr("M"), CREF_IDENT{"a", {SUBSCRIPT{expr("1")}}}, "t", m).second,
            "Error");
  EXPECT_EQ(Interactive::setComponentComment(cr("M"), cr("z"), "t", m).second, "Error");

  // The class has two equal connections a, b in its second equation section, the first with a
  // comment and an annotation, and a third connection behind them.
  const Program c = parse("model M equation x = 1; equation connect(a, b) \"t\" annotation(L(p = 1)); "
                          "connect(a, b); connect(b, c); end M;");
  // Only the first of the two equal connections is changed, and its annotation stays while the
  // string is replaced. The next call reaches connect(b, c) past both of them.
  EXPECT_PROGRAM(Interactive::setConnectionComment(cr("M"), cr("a"), cr("b"), "", c).first,
                 "model M equation x = 1; equation connect(a, b) annotation(L(p = 1)); connect(a, b); "
                 "connect(b, c); end M;");
  EXPECT_PROGRAM(Interactive::setConnectionComment(cr("M"), cr("b"), cr("c"), "u", c).first,
                 "model M equation x = 1; equation connect(a, b) \"t\" annotation(L(p = 1)); connect(a, b); "
                 "connect(b, c) \"u\"; end M;");
  // The direction counts in this command: c, b does not match connect(b, c), whereas
  // deleteConnection accepts either order.
  EXPECT_EQ(Interactive::setConnectionComment(cr("M"), cr("c"), cr("b"), "u", c).second, "Error");
}

TEST_F(Edit, ClassAnnotationsAndSourceFile) {
  struct Row {
    std::string before, call, after;
  };
  // New entries are merged as in the test of the merge order: an entry of the same name is
  // replaced and moves to the end. A class without an annotation gets an empty one even from f().
  // If the annotation is in a public section, the public sections are joined on the way, which is
  // why y in the fifth row comes to stand before the protected p.
  const std::vector<Row> rows = {
      {"model M Real x; end M;", "f(annotate = Icon(a = 1))", "model M Real x; annotation(Icon(a = 1)); end M;"},
      {"model M annotation(Icon(a = 1), Documentation(d = 1)); end M;", "f(annotate = Icon(a = 2))",
       "model M annotation(Documentation(d = 1), Icon(a = 2)); end M;"},
      {"model M annotation(Icon(a = 1)); end M;", "f()", "model M annotation(Icon(a = 1)); end M;"},
      {"model M end M;", "f()", "model M annotation(); end M;"},
      {"model M Real x; annotation(Icon(a = 1)); protected Real p; public Real y; end M;",
       "f(annotate = Diagram(b = 1))",
       "model M Real x; annotation(Icon(a = 1), Diagram(b = 1)); Real y; protected Real p; end M;"},
      // The annotation after the equations, after an external clause or in a
      // protected section is the class's, merged where it stands.
      {"model M equation annotation(Icon(a = 1)); end M;", "f(annotate = Icon(a = 2))",
       "model M equation annotation(Icon(a = 2)); end M;"},
      {"model M Real x; equation x = 1; annotation(experiment(StopTime = 2), Documentation(info = \"d\")); end M;",
       "f(annotate = experiment(StopTime = 5))",
       "model M Real x; equation x = 1; annotation(Documentation(info = \"d\"), experiment(StopTime = 5)); end M;"},
      {"model M Real x; algorithm x := 1; annotation(Icon(a = 1)); end M;", "f(annotate = Diagram(b = 1))",
       "model M Real x; algorithm x := 1; annotation(Icon(a = 1), Diagram(b = 1)); end M;"},
      {"function M input Real u; output Real y; external \"C\" y = f(u); annotation(Icon(a = 1)); end M;",
       "f(annotate = Icon(a = 2))",
       "function M input Real u; output Real y; external \"C\" y = f(u); annotation(Icon(a = 2)); end M;"},
      {"model M protected Real p; annotation(Icon(a = 1)); end M;", "f(annotate = Icon(a = 2))",
       "model M protected Real p; annotation(Icon(a = 2)); end M;"},
      // A public one comes first (the public sections become one).
      {"model M protected annotation(Icon(a = 1)); public annotation(Icon(a = 3)); equation "
       "annotation(Icon(a = 4)); end M;",
       "f(annotate = Icon(a = 2))",
       "model M annotation(Icon(a = 2)); protected annotation(Icon(a = 1)); equation "
       "annotation(Icon(a = 4)); end M;"},
  };
  for (const Row& r : rows) EXPECT_PROGRAM(Interactive::addClassAnnotation(cr("M"), named(r.call), parse(r.before)), r.after);
  // A short definition and a missing class both throw Failure; this command returns a program
  // alone and has no reply in which to report an error.
  EXPECT_THROW(Interactive::addClassAnnotation(cr("T"), {}, parse("type T = Real;")), Failure);
  EXPECT_THROW(Interactive::addClassAnnotation(cr("Z"), {}, parse("type T = Real;")), Failure);

  // Built by hand so that each field of Info has a value that must change: another file name, the
  // read-only mark, positions 1 to 4 and a time of 1.0, while the program has the times 7.0 and
  // 8.0.
  const Program loaded = PROGRAM{{CLASS{"M", false, false, false, R_MODEL{}, PARTS{{}, std::nullopt},
                                        Info{"a.mo", true, 1, 2, 3, 4, TimeStamp{1.0, 1.0}}}},
                                  TOP{}, TimeStamp{7.0, 8.0}};
  auto [reply, out] = Interactive::setSourceFile(cr("M"), "b.mo", loaded);
  EXPECT_EQ(reply, "Ok");
  // Besides the name, the old positions and the read-only mark are dropped, since they describe
  // the old file, and the build times are taken from the program.
  EXPECT_EQ(out->classes[0]->info, (Info{"b.mo", false, 0, 0, 0, 0, TimeStamp{7.0, 8.0}}));
  EXPECT_EQ(Interactive::setSourceFile(cr("Z"), "b.mo", loaded).first, "Error");
}

// A class given a file by setSourceFile takes the classes read from its old
// file with it, and the program saved for it keeps every class of its file
// by real name, whatever the spelling of the name given.
TEST_F(Edit, SourceFileKeepsNestedClasses) {
  namespace fs = std::filesystem;
  // The process id in the directory name keeps test processes that run at the same time from
  // writing to the same files.
  const fs::path dir = fs::temp_directory_path() / ("zub_edit_source_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "P.mo").string();
  // The stream is a temporary that is destroyed at the end of the statement, so the text is
  // flushed and the file closed before the parser reads it on the next line.
  std::ofstream(file) << "package P model A end A; model B end B; end P;\n";
  const Program loaded = Parser::parseFile(file);
  const std::string whole = src(loaded);
  // Gives the text that would be saved for the file holding the class at the path; the second half
  // of the returned pair is not used here.
  auto saved = [](const std::string& path, const Program& p) {
    return src(Interactive::getContainedClassAndFile(instroad::pathOf(path), p).first);
  };
  // The names are the old file, the same file spelled with an extra "." directory, and a file that
  // does not exist. The first two are one file on disk under different strings, so comparing names
  // as text would not be enough.
  for (const std::string& name : {file, (dir / "." / "P.mo").string(), (dir / "N.mo").string()}) {
    auto [reply, p] = Interactive::setSourceFile(cr("P"), name, loaded);
    EXPECT_EQ(reply, "Ok");
    EXPECT_EQ(saved("P", p), whole) << name;
    const Class a = Interactive::getPathedClassInProgram(instroad::pathOf("P.A"), p);
    // The nested class A was not named in the call but reports the new file as well. Its file name
    // keeps the spelling that was given, while the name on disk is the absolute form, by which two
    // spellings of one file can be compared.
    EXPECT_EQ(Absyn::classFilename(a), name);
    EXPECT_EQ(Absyn::classFileOnDisk(a), Parser::absoluteFileName(name));
  }
  // A class inside given a file of its own leaves the file of the package.
  auto [reply, p] = Interactive::setSourceFile(cr("P.A"), (dir / "A.mo").string(), loaded);
  EXPECT_EQ(reply, "Ok");
  // Now A belongs to A.mo, so the text saved for P is the package without it. Asking for P.B gives
  // the same text, because B is saved through the package whose file it is in.
  EXPECT_EQ(saved("P", p), src(parse("package P model B end B; end P;")));
  EXPECT_EQ(saved("P.B", p), src(parse("package P model B end B; end P;")));
  fs::remove_all(dir);
}

// ---------------------------------------------------------------------------
// Classes.

TEST_F(Edit, DeleteClass) {
  struct Row {
    std::string path, reply, after;
  };
  // The name A occurs at the top, in P and in P.Q, next to a lower-case a, so a deletion by
  // anything less than the exact path would show. P has its public classes on both sides of an
  // equation section and a protected class at the end.
  const std::string p = "model A end A; package P model A end A; model C end C; equation x = 1; public model D end D; "
                        "package Q model A end A; end Q; protected model H end H; end P; model a end a;";
  // Editing the public classes of P joins its public sections, so D moves in front of the
  // equations in the rows P.A and P.Q.A; for P.Q.A this happens because the changed Q is put back
  // into P. Deleting the protected H leaves the public sections as they were and an empty
  // protected one behind. A missing path answers "false" with the program unchanged.
  const std::vector<Row> rows = {
      {"A", "true",
       "package P model A end A; model C end C; equation x = 1; public model D end D; "
       "package Q model A end A; end Q; protected model H end H; end P; model a end a;"},
      {"X", "false", p},
      {"P.A", "true",
       "model A end A; package P model C end C; model D end D; package Q model A end A; end Q; equation x = 1; "
       "protected model H end H; end P; model a end a;"},
      {"P.Q.A", "true",
       "model A end A; package P model A end A; model C end C; model D end D; package Q end Q; equation x = 1; "
       "protected model H end H; end P; model a end a;"},
      // A protected class is removed from its section.
      {"P.H", "true",
       "model A end A; package P model A end A; model C end C; equation x = 1; public model D end D; "
       "package Q model A end A; end Q; protected end P; model a end a;"},
      {"P.Z", "false", p},
  };
  for (const Row& r : rows) {
    auto [reply, out] = Interactive::deleteClass(instroad::pathOf(r.path), parse(p));
    EXPECT_EQ(reply, r.reply) << r.path;
    EXPECT_PROGRAM(out, r.after) << r.path;
  }
}

TEST_F(Edit, ProtectedClassesAreEditedInPlace) {
  // An edit below a protected class goes back into that class, not into a new
  // public one.
  const Program p = parse("package P protected package Q model M Real x; end M; end Q; end P;");
  auto [out, reply] = Interactive::setParameterValue(cr("P.Q.M"), cr("x"), expr("1"), p);
  EXPECT_EQ(reply, "Ok");
  // The path to M leads through the protected Q. Had the changed Q been put back among the public
  // elements, the text would show it twice or in the wrong section.
  EXPECT_PROGRAM(out, "package P protected package Q model M Real x = 1; end M; end Q; end P;");
  // A new class joins the public elements (the parser gives every class a
  // leading public section); the item has no name and no position.
  const Class placed = Interactive::insertClassInClass(parse("model N end N;")->classes[0], WITHIN{IDENT{"P"}},
                                                       p->classes[0]);
  // The inserted class comes back as a bare P, so it is wrapped in a program before it is printed.
  EXPECT_EQ(classSrc(PROGRAM{{placed}, TOP{}, TimeStamp{0, 0}}, "P"),
            src(parse("package P model N end N; protected package Q model M Real x; end M; end Q; end P;")));
  const auto& itemEl = placed->body.as<PARTS>().classParts[0].as<PUBLIC>().contents[0].as<ELEMENTITEM>()
                           .element.as<ELEMENT>();
  EXPECT_EQ(itemEl.name, "");
  EXPECT_EQ(itemEl.info, dummyInfo);
  // A class inserted "within" the top level has no package to go into, and this function fails
  // with a message in the print buffer. The buffer is compared in full, then cleared, so that the
  // second message below can be compared in full too.
  EXPECT_THROW(Interactive::insertClassInClass(placed, TOP{}, p->classes[0]), Failure);
  EXPECT_EQ(PrintBuffer::contents(), "insert_class_in_class failed\n");
  PrintBuffer::clear();
  // The class to be put back into is a short definition here and has no elements to search.
  EXPECT_THROW(Interactive::replaceInnerClass(placed, parse("type T = Real;")->classes[0]), Failure);
  EXPECT_EQ(PrintBuffer::contents(), "Failed in replaceInnerClass\n");
  // The single name is the first argument but becomes the last part of the path: C joined to A.B
  // is A.B.C.
  EXPECT_EQ(Interactive::joinPaths("C", instroad::pathOf("A.B")), instroad::pathOf("A.B.C"));
  EXPECT_EQ(Interactive::joinPaths("C", IDENT{"A"}), instroad::pathOf("A.C"));
}

// A session whose table is the only holder of the stored program changes the
// program in place when classes go into a package; the replies, the printed
// messages and the program are those of the session that rebuilds it (its
// old table kept alive by a copy), and a table kept from before sees nothing
// of the later edits.
TEST_F(Edit, EditsInPlaceMatchTheRebuiltProgram) {
  const std::string start =
      "package P model A end A; replaceable model C = A constrainedby A; package Q model R end R; end Q; end P;"
      "package H model X end X; protected model Y end Y; end H;"
      "package E model A end A; equation x = 1; public model B end B; end E;";
  // The commands mix successes with cases that cannot simply add a class: P.A, P.Q.R, H.Y and E.B
  // exist already, P.Z does not, and P.C is a replaceable short definition. H has a protected
  // section and E an equation section. T, T.U and T.U.V each need the class created by the command
  // before, and P.B is deleted and created again.
  const std::vector<std::string> commands = {
      "createModel(P.B)", "createModel(P.A)", "newModel(D, P)", "createModel(P.Q.S)", "createModel(P.Q.R)",
      "createModel(P.C)", "createModel(P.C.Z)", "createModel(P.Z.Y)", "createModel(H.Z)", "createModel(H.Y)",
      "createModel(E.F)", "createModel(E.B)", "createModel(T)", "createModel(T.U)", "createModel(T.U.V)",
      "deleteClass(P.B)", "createModel(P.B)", "createModel(P.Q.S)", "addComponent(k, Real, P.A)",
      "addComponent(j, Real, P.Q.R)", "deleteComponent(k, P.A)", "addComponent(i, Real, H.X)",
      "getClassNames(P)", "getClassNames(P.Q)"};
  // Runs the text, which may hold several commands, on the given table and returns the reply with
  // the new table. The argument is a const reference, so the caller's table is there for
  // comparison afterwards.
  auto evaluate = [](const std::string& text, const Symboltable& st) {
    auto [stmts, status] = Parser::parseExpString(text);
    EXPECT_EQ(status, "Ok") << text;
    return Interactive::evaluate(stmts, st, false);
  };
  Symboltable st = Interactive::emptySymboltable();
  st.program = parse(start);
  PrintBuffer::clear();
  // One command at a time, each table kept while the next one is made.
  std::string replies;
  Symboltable shared = st;
  for (const std::string& command : commands) {
    // This copy is a second holder of the stored program while the command runs, which forces the
    // way that rebuilds the program. It has to live until the check below, which compares its
    // program with the text printed before the command.
    const Symboltable before = shared;
    const std::string printed = src(before.program);
    auto [reply, next] = evaluate(command, before);
    replies += reply;
    EXPECT_EQ(src(before.program), printed) << command;
    shared = std::move(next);
  }
  const std::string messages = PrintBuffer::contents();
  PrintBuffer::clear();
  // All commands in one evaluation: its own table is the only holder of the
  // programs after the first command.
  std::string all;
  // The commands are joined with "; " into one input, so that a single call of evaluate carries
  // the program from one to the next with no table outside it holding the intermediate ones.
  for (const std::string& command : commands) all += (all.empty() ? "" : "; ") + command;
  const std::string startText = src(st.program);
  // The table st still holds the starting program during this call, so that program is shared at
  // the first command and must come out unchanged, as the check against startText shows.
  auto [reply, owned] = evaluate(all, st);
  // The replies of the single commands, put together without separators, must equal the one reply
  // here; the messages and the final program are compared in the same way.
  EXPECT_EQ(reply, replies);
  EXPECT_EQ(PrintBuffer::contents(), messages);
  EXPECT_EQ(src(owned.program), src(shared.program));
  EXPECT_EQ(src(st.program), startText);
  const std::string rebuilt = src(shared.program);
  // Two runs that both did nothing would agree as well. Finding the class made by newModel(D, P)
  // shows that the commands took effect.
  EXPECT_NE(rebuilt.find("model D"), std::string::npos);
}

// A large package looked up again is looked up through a table of its
// names; each class found is the one the walk of its items finds.
TEST_F(Edit, LookupTablesFindWhatTheWalkFinds) {
  // Several names are declared twice, in different orders of plain, replaceable and redeclared
  // classes. Each version has a component of its own name, a1 or a2, d1 or d2, so the printed
  // class tells which declaration was found.
  std::string text = "package P model A Real a1; end A; model A Real a2; end A;"
                     " replaceable model C = A constrainedby A; model C Real c; end C;"
                     " redeclare model extends D Real d1; end D; model D Real d2; end D;"
                     " model E Real e1; end E; redeclare model extends E Real e2; end E;";
  // Eighty more classes make the package a large one, for which a repeated lookup goes through the
  // table; F79 is the last of them.
  for (int i = 0; i < 80; ++i) text += " model F" + std::to_string(i) + " end F" + std::to_string(i) + ";";
  const Program p = parse(text + " end P;");
  // With a protected section the package has no table: its items are walked.
  const Program walked = parse(text + " protected model Z end Z; end P;");
  // A failed lookup is turned into the text "none", so a name that does not exist, P.G, can be
  // compared between the two programs like the others.
  auto lookUp = [](const Program& in, const char* name) -> std::string {
    try {
      return src(PROGRAM{{Interactive::getPathedClassInProgram(instroad::pathOf(name), in)}, TOP{}, in->globalBuildTimes});
    } catch (const Failure&) {
      return "none";
    }
  };
  for (const char* name : {"P.A", "P.C", "P.D", "P.E", "P.F79", "P.G", "P.A"}) {
    const std::string expected = lookUp(walked, name);
    // Looked up twice in a row because the table comes into play when a package is looked up
    // again; the second answer has to be the same as the first. P.A at the end of the list asks
    // once more after the failed P.G.
    EXPECT_EQ(lookUp(p, name), expected) << name;
    EXPECT_EQ(lookUp(p, name), expected) << name;
  }
  // For A, D and E the declaration that stands first is found, whether it is a plain class or a
  // redeclared one. For C it is the second, since the first is a replaceable short definition.
  EXPECT_NE(classSrc(p, "P.A").find("a1"), std::string::npos);
  EXPECT_NE(classSrc(p, "P.C").find("Real c"), std::string::npos);
  EXPECT_NE(classSrc(p, "P.D").find("d1"), std::string::npos);
  EXPECT_NE(classSrc(p, "P.E").find("e1"), std::string::npos);
}

// Import paths are qualified from the environment of the class that holds
// them, exactly as the other paths of the dependency collection are.
TEST_F(Edit, ClassPathHelpers) {
  const Program p = parse("package P model A end A; package Q import P.A; import B = P.A; import P.*; end Q; end P;");
  const Env::Env env =
      Inst::makeEnvFromProgram(Env::emptyCache(), SCodeUtil::translateAbsyn2SCode(p), IDENT{""}).second;
  // The same names are looked up from two places: env is the top of the program, inP the inside of
  // P, where A and Q can be written without their package.
  const Env::Env inP = Interactive::getClassEnvNoElaboration(IDENT{"P"}, env);
  struct Row {
    const Env::Env* env;
    std::string path, qualified;  // qualified "" when the path stays as written
  };
  // Seen from inside P, A becomes P.A with the fully-qualified mark. A path that cannot be
  // resolved stays as written without the mark, even if its first part is known: A exists, A.Nope
  // does not.
  const std::vector<Row> rows = {{&env, "P.A", "P.A"}, {&inP, "A", "P.A"}, {&inP, "Q", "P.Q"}, {&env, "Z", ""},
                                 {&inP, "A.Nope", ""}};
  for (const Row& r : rows) {
    const Path path = instroad::pathOf(r.path);
    const Path expected = r.qualified.empty() ? path : Path(FULLYQUALIFIED{instroad::pathOf(r.qualified)});
    EXPECT_EQ(Interactive::absynCheckFullyQualified(path, *r.env), expected) << r.path;
    // Both functions must agree on the unresolved paths too, not just on those that gain a
    // package.
    EXPECT_EQ(Interactive::absynCheckFullyQualified(path, *r.env), Interactive::absynMakeFullyQualified(path, *r.env));
  }
  // The collection records each import clause's package or class by its full
  // path.
  const Class q = Interactive::getPathedClassInProgram(instroad::pathOf("P.Q"), p);
  const Env::Env inQ = Interactive::getClassEnvNoElaborationScope(p, instroad::pathOf("P.Q"), env);
  // The collection starts from an empty set and uses the environment of the inside of Q, where the
  // import clauses stand.
  const AbsynDep::Depends d = Interactive::buildClassDependsInClassDef(q->body, instroad::pathOf("P.Q"), IDENT{"Q"},
                                                                      AbsynDep::emptyDepends(), p, inQ);
  std::string uses;
  for (const auto& e : AbsynDep::avlTreeToList(d.uses)) uses += AbsynDep::printKeyValueTupleStr(e);
  // The imports of P.A and of B = P.A give one entry for P.A, and P.* gives the package P, so
  // three clauses leave two names.
  EXPECT_EQ(uses, "P.Q -> {P,P.A}");
}

TEST_F(Edit, RenameClass) {
  const std::string p = "model A Real x; end A; model M extends A; A a; end M; "
                        "package Q import A; import X = A; import A.*; end Q; type T = A; model N Real y; end N;";
  testing::internal::CaptureStdout();
  auto [reply, out] = Interactive::renameClass(parse(p), cr("A"), cr("B"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The reply lists the changed classes from the last in the program to the first, then the
  // renamed class under its new name. N does not mention A and is not listed.
  EXPECT_EQ(reply, "{T,Q,M,B}");
  EXPECT_PROGRAM(out, "model B Real x; end B; model M extends B; B a; end M; "
                      "package Q import B; import X = B; import A.*; end Q; type T = B; model N Real y; end N;");
  // Inside a package, a dotted path keeps its qualification.
  auto [r2, o2] = Interactive::renameClass(
      parse("package P model A end A; model U extends P.A; end U; end P;"), cr("P.A"), cr("B"));
  // The reference P.A in U keeps its package and changes its last part only, and the new name in
  // the reply is qualified as well, although the command was given just B.
  EXPECT_EQ(r2, "{P.U,P.B}");
  EXPECT_PROGRAM(o2, "package P model B end B; model U extends P.B; end U; end P;");
  // A dotted new name.
  testing::internal::CaptureStdout();
  const Program unchanged = parse(p);
  auto [r3, o3] = Interactive::renameClass(unchanged, cr("A"), cr("P.B"));
  // A dotted new name is refused with "error", and the name is written on standard output; a
  // successful rename, checked above, writes nothing there.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "P.B\n");
  EXPECT_EQ(r3, "error");
  EXPECT_EQ(o3, unchanged);
  EXPECT_EQ(Interactive::renameClass(unchanged, cr("Nope"), cr("B")).first, "{}");
  // The last part of the first path is replaced by the last part of the second: A.B.C with X.Y
  // gives A.B.Y. A path with the fully-qualified mark is not accepted.
  EXPECT_EQ(Interactive::changeLastIdent(instroad::pathOf("A.B.C"), instroad::pathOf("X.Y")), instroad::pathOf("A.B.Y"));
  EXPECT_EQ(Interactive::changeLastIdent(IDENT{"A"}, instroad::pathOf("X.Y")), Path(IDENT{"Y"}));
  EXPECT_THROW(Interactive::changeLastIdent(FULLYQUALIFIED{IDENT{"A"}}, IDENT{"B"}), Failure);
}

// Classes marked read-only (hand-built: under root every file is writable).
Program readOnly(const Program& p, const std::string& name) {
  // The class record is copied before its mark is set, and a new program is built from the copies,
  // so the program passed in keeps its classes. Classes inside packages are not searched.
  std::vector<Class> classes;
  for (const Class& c : p->classes) {
    CLASS k = c.as<CLASS>();
    if (k.name == name) k.info.isReadOnly = true;
    classes.push_back(k);
  }
  return PROGRAM{classes, p->within_, p->globalBuildTimes};
}

TEST_F(Edit, RenameClassSkipsReadOnlyClasses) {
  const Program p = readOnly(readOnly(parse("model A end A; model M extends A; end M; model R extends A; end R;"), "A"),
                             "R");
  auto [reply, out] = Interactive::renameClass(p, cr("A"), cr("B"));
  // R extends A but is read-only, and so is A itself; neither is changed or listed. M, which can
  // be written, is the one class in the reply.
  EXPECT_EQ(reply, "{M}");
  EXPECT_PROGRAM(out, "model A end A; model M extends B; end M; model R extends A; end R;");
}

// ---------------------------------------------------------------------------
// Component extraction and renaming.

std::string entryText(const Interactive::Component& c) {
  // Gives "class:type:component" for a component and "class<base" for an extends clause, so a
  // whole collection can be compared as a list of short strings. The second cast is valid because
  // an entry is one of these two kinds.
  if (const auto* e = c.is<Interactive::COMPONENT_ENTRY>())
    return ModUtil::pathString(e->classPath) + ":" + ModUtil::pathString(e->typePath) + ":" +
           printComponentRefStr(e->componentRef);
  const auto& x = c.as<Interactive::EXTENDS_ENTRY>();
  return ModUtil::pathString(x.classPath) + "<" + ModUtil::pathString(x.basePath);
}

TEST_F(Edit, ComponentExtraction) {
  const Program p = parse(
      "model A Real x; end A; model B A a1, a2; Missing m; A a3[3]; end B; "
      "package P model C end C; model D C c; equation x = 1; protected C after; end D; end P; "
      "model E extends A(redeclare Real x); end E;");
  const Interactive::Components cs = Interactive::extractAllComponents(p);
  std::vector<std::string> texts;
  for (const auto& c : cs.components) texts.push_back(entryText(c));
  // Classes come in reverse order of the program, but names inside one class keep their order, as
  // a1, a2, a3 show. The redeclared x in the modifier of E counts as a component of E. No entry is
  // made for m, whose type does not exist.
  EXPECT_EQ(texts, (std::vector<std::string>{"E:Real:x", "E<A", "P.D:P.C:c", "B:A:a1", "B:A:a2", "B:A:a3",
                                             "A:Real:x"}));
  EXPECT_EQ(cs.count, 7);
  // The last entry belongs to A, the first class of the text. The strings above do not show the
  // fully-qualified mark, so it is checked on the paths themselves.
  const auto& first = cs.components.back().as<Interactive::COMPONENT_ENTRY>();
  EXPECT_TRUE(first.classPath.is<FULLYQUALIFIED>());
  EXPECT_TRUE(first.typePath.is<FULLYQUALIFIED>());
  EXPECT_EQ(Interactive::extractAllComponents(readOnly(parse("model A Real x; end A;"), "A")),
            (Interactive::COMPONENT_LIST{{}, 0}));
  // The name y stands second in its declaration, so the search has to go past x; a name that is
  // found is reported by returning without an exception.
  EXPECT_NO_THROW(Interactive::itemsContainCompname(
      parse("model M Real x, y; end M;")->classes[0]->body.as<PARTS>().classParts[0].as<PUBLIC>().contents[0]
          .as<ELEMENTITEM>().element.as<ELEMENT>().specification.as<COMPONENTS>().components,
      "y"));
}

// Packages extending one whose constant calls a function of another
// package: building each class's environment evaluates the constant again,
// and the function's type is kept, not instantiated again for each (twice
// per package before).
TEST_F(Edit, ComponentExtractionKeepsTheFunctionsPackageConstantsCall) {
  constexpr int packages = 30;
  std::string text =
      "package F function f input Real x; output Real y; algorithm y := 2 * x; end f; end F; "
      "package Base constant Real c = F.f(3); end Base; ";
  for (int i = 0; i < packages; ++i)
    text += "package A" + std::to_string(i) + " extends Base; model M Real k = c; end M; end A" + std::to_string(i) + "; ";
  // The counter runs on for the whole process, so its value before the extraction is subtracted
  // and instantiations from earlier tests do not count.
  const long before = Inst::functionInstantiations();
  const Interactive::Components cs = Interactive::extractAllComponents(parse(text));
  const long instantiated = Inst::functionInstantiations() - before;
  // One instantiation per package and ten more are allowed, 40 for the 30 packages. Two per
  // package would be 60 and over the limit.
  EXPECT_LE(instantiated, packages + 10) << instantiated;
  std::vector<std::string> texts;
  for (const auto& c : cs.components) texts.push_back(entryText(c));
  // Each package gives two entries, its extends clause and the k of its model, and three more come
  // from x and y of F.f and c of Base: 2 * 30 + 3 = 63. The size is asserted because fixed
  // positions are read next.
  ASSERT_EQ(texts.size(), 2 * packages + 3);
  EXPECT_EQ(texts[0], "A29.M:Real:k");
  EXPECT_EQ(texts[1], "A29<Base");
  // The last package pair starts at index 58 and belongs to A0, as the order runs backwards from
  // A29.
  EXPECT_EQ(texts[2 * packages - 2], "A0.M:Real:k");
  EXPECT_EQ(texts.back(), "F.f:Real:y");
}

TEST_F(Edit, StartReplacement) {
  struct Row {
    std::string ref, oldRef, newRef, result;
  };
  // Whole identifiers are compared from the left: x matches the start of x.v but not xx, and a.x
  // does not match a.w or the shorter a. In the last row the old start has one part and the new
  // one two, and the reference is returned as it is.
  const std::vector<Row> rows = {
      {"x", "x", "y", "y"},       {"x.v", "x", "y", "y.v"},   {"xx", "x", "y", "xx"},
      {"a.x.v", "a.x", "a.y", "a.y.v"}, {"a.w", "a.x", "a.y", "a.w"}, {"a", "a.x", "a.y", "a"},
      {"x.v", "x", "a.y", "x.v"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Interactive::replaceStartInComponentRef(cr(r.ref), cr(r.oldRef), cr(r.newRef)), cr(r.result))
        << r.ref;
  // Subscripts of the reference stay at their identifiers.
  const ComponentRef sub = CREF_QUAL{"a", {}, CREF_QUAL{"x", {SUBSCRIPT{expr("2")}}, cr("v")}};
  // The subscript [2] belongs to the x of the reference and moves over to y, although neither the
  // old nor the new name carries one.
  EXPECT_EQ(Interactive::replaceStartInComponentRef(sub, cr("a.x"), cr("a.y")),
            ComponentRef(CREF_QUAL{"a", {}, CREF_QUAL{"y", {SUBSCRIPT{expr("2")}}, cr("v")}}));
}

TEST_F(Edit, RenameInsideAClass) {
  struct Row {
    std::string before, after, printed;
  };
  // Every reference is rewritten: call arguments, subscripts, bindings and
  // modifier values, dimensions, algorithms, every for loop; a loop whose
  // iterator has the old name keeps its body, where the name is the
  // iterator's. Nothing is written on standard output.
  const std::vector<Row> rows = {
      {"model M Real x, z; equation x = 2 * x; end M;", "model M Real y, z; equation y = 2 * y; end M;", ""},
      {"model M equation x = sin(x); assert(x > 0, \"x\"); end M;",
       "model M equation y = sin(y); assert(y > 0, \"x\"); end M;", ""},
      {"model M equation x[2].v = xx + x2; connect(x.p, a.n); z[x] = w[x, 1]; end M;",
       "model M equation y[2].v = xx + x2; connect(y.p, a.n); z[y] = w[y, 1]; end M;", ""},
      {"model M equation for i in 1:x loop x = i; end for; for i in 1:2, j in 1:3 loop x = i; end for; end M;",
       "model M equation for i in 1:y loop y = i; end for; for i in 1:2, j in 1:3 loop y = i; end for; end M;", ""},
      {"model M Real x = x; Real v[x](start = x); protected Real x(start = x); end M;",
       "model M Real y = y; Real v[y](start = y); protected Real y(start = y); end M;", ""},
      {"model M equation when x > 1 then x = 1; elsewhen x < 0 then x = 2; end when; f(x); end M;",
       "model M equation when y > 1 then y = 1; elsewhen y < 0 then y = 2; end when; f(y); end M;", ""},
      {"model M algorithm x := x + 1; if x > 0 then f(x); end if; while x < 3 loop x := 2; end while; end M;",
       "model M algorithm y := y + 1; if y > 0 then f(y); end if; while y < 3 loop y := 2; end while; end M;", ""},
      {"model M Real x; Real z[3]; equation for x in 1:3 loop z[x] = x; end for; u = sum(z[x] for x in 1:x); end M;",
       "model M Real y; Real z[3]; equation for x in 1:3 loop z[x] = x; end for; u = sum(z[x] for x in 1:y); end M;",
       ""},
  };
  // The rows also show what must not change: the string "x", the longer names xx and x2, and an
  // iterator called x with its body. In sum(z[x] for x in 1:x) the range becomes 1:y while z[x]
  // stays, because the range is read outside the scope of the iterator.
  for (const Row& r : rows) {
    testing::internal::CaptureStdout();
    const Class out = Interactive::renameComponentInClass(parse(r.before)->classes[0], cr("x"), cr("y"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), r.printed) << r.before;
    // The extra parentheses keep the commas of the braced program from being read as separate
    // macro arguments.
    EXPECT_PROGRAM((PROGRAM{{out}, TOP{}, TimeStamp{0, 0}}), r.after);
  }
  // A class that holds an expression of the pattern grammar is refused
  // (nothing changes), and says nothing.
  const Exp bad = ARRAY{{expr("1"), expr("2"), AS{"y", expr("x")}}};
  const Class withAs = CLASS{"M", false, false, false, R_MODEL{},
                             PARTS{{EQUATIONS{{EQUATIONITEM{EQ_EQUALS{expr("x"), bad}, std::nullopt}}}}, std::nullopt},
                             dummyInfo};
  testing::internal::CaptureStdout();
  // Two entry points differ in how they refuse: this one returns no value, so a caller can stop
  // and report it, while the plain one returns the class as it was, which looks the same as a
  // class with nothing to rename.
  EXPECT_FALSE(Interactive::renameComponentInClassOrRefuse(withAs, cr("x"), cr("y")).has_value());
  EXPECT_EQ(Interactive::renameComponentInClass(withAs, cr("x"), cr("y")), withAs);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  const Class e = parse("type E = enumeration(x);")->classes[0];
  // The x here is an enumeration literal and not a component, so the tree comes back equal.
  EXPECT_EQ(Interactive::renameComponentInClass(e, cr("x"), cr("y")), e);
}

// The rename of a component reaches the references of other classes in every
// position (a declaration's modifier, a call argument, an extends modifier,
// a short class definition's modifier and the components of its type) and
// the binding in its own class, and the classes flatten afterwards. Where a
// class cannot be rewritten nothing is renamed and the reply says which
// class and reference stopped it.
TEST_F(Edit, RenameComponentRewritesEveryReference) {
  const std::string p =
      "package P model A Real x; Real w = x; equation x = 1; end A; "
      "model B A a(x(start = 1)); Real y; equation y = abs(a.x); end B; "
      "model C extends A(x(start = 3)); end C; end P;";
  auto [reply, out] = Interactive::renameComponent(parse(p), cr("P.A"), cr("x"), cr("xx"));
  // The classes that use the component come first in the reply and the class that declares it
  // last.
  EXPECT_EQ(reply, "{P.B,P.C,P.A}");
  EXPECT_PROGRAM(out,
                 "package P model A Real xx; Real w = xx; equation xx = 1; end A; "
                 "model B A a(xx(start = 1)); Real y; equation y = abs(a.xx); end B; "
                 "model C extends A(xx(start = 3)); end C; end P;");
  // The renamed program is printed and parsed again for the flattening, so a reference that was
  // missed would show as an unknown name. The empty message list also rules out an error or
  // warning beside a success.
  const std::string renamed = Dump::unparseStr(out);
  for (const char* model : {"P.B", "P.C"}) {
    const instroad::Outcome o = instroad::flatten(renamed, model);
    EXPECT_TRUE(o.ok) << model;
    EXPECT_EQ(o.messages, std::vector<std::string>{}) << model;
  }
  // Nested modifiers, a redeclaration, a short class definition and a user
  // of its type.
  auto [reply2, out2] = Interactive::renameComponent(
      parse("model A Real x; equation x = 1; end A; model H A a; end H; "
            "model K H h(a(x(start = 2)), a.x(fixed = true)); end K; "
            "model D = A(x(start = 4)); model E D d; equation d.x = 2; end E;"),
      cr("A"), cr("x"), cr("xx"));
  EXPECT_NE(reply2.find("D"), std::string::npos);
  // In K the same component is reached in two ways, by nested modifiers a(x(...)) and by the
  // dotted a.x(...), and both are rewritten. E has a d of the short type D, so its d.x follows the
  // rename through D to A.
  EXPECT_PROGRAM(out2,
                 "model A Real xx; equation xx = 1; end A; model H A a; end H; "
                 "model K H h(a(xx(start = 2)), a.xx(fixed = true)); end K; "
                 "model D = A(xx(start = 4)); model E D d; equation d.xx = 2; end E;");
  // References by class path and named arguments of calls of the class:
  // rewritten where the whole path is written or a shorter one surely names
  // the class, left where it surely names another, refused (nothing
  // changed, the class and reference named) where an inherited or imported
  // name may stand in between.
  struct Row {
    std::string program, cls, oldName, newName, reply, after;
  };
  // A common start for the rows about named arguments: the input u of the function is the
  // component being renamed, so a call has to change where it writes u = ...
  const std::string pf = "package P function f input Real u; output Real y; algorithm y := u; end f; ";
  // The first two rows are used again by index further down. In the refused rows nothing proves
  // which A or f is meant: B extends E, or has an import, and either could bring in another one.
  // In the rows that succeed, a component called A or a local function f inside C surely hides the
  // outer one, so the text there is left alone. P.A.xy and P.g(u = 3) stay, since neither names
  // the renamed component.
  const std::vector<Row> rows = {
      {"package P model A constant Real x = 1; end A; model B Real v = P.A.x; equation v = 2 * P.A.x; end B; end P; "
       "model Q parameter Real z[2] = {P.A.x, P.A.xy}; end Q;",
       "P.A", "x", "xx", "{P.B,Q,P.A}",
       "package P model A constant Real xx = 1; end A; model B Real v = P.A.xx; equation v = 2 * P.A.xx; end B; "
       "end P; model Q parameter Real z[2] = {P.A.xx, P.A.xy}; end Q;"},
      {pf + "model B Real v = P.f(u = 1); algorithm v := P.f(u = time); end B; end P; "
            "model Q Real z = P.f(u = 2) + P.g(u = 3); equation P.f(u = z); end Q;",
       "P.f", "u", "w", "{P.B,Q,P.f}",
       "package P function f input Real w; output Real y; algorithm y := w; end f; "
       "model B Real v = P.f(w = 1); algorithm v := P.f(w = time); end B; end P; "
       "model Q Real z = P.f(w = 2) + P.g(u = 3); equation P.f(w = z); end Q;"},
      {"package P record R Real x; end R; end P; model Q P.R r = P.R(x = 1); end Q;", "P.R", "x", "xx",
       "{Q,P.R}", "package P record R Real xx; end R; end P; model Q P.R r = P.R(xx = 1); end Q;"},
      // A shorter path that another package's class reads is left.
      {"package P model A constant Real x = 1; end A; end P; package S model A constant Real x = 2; end A; "
       "model B Real v = A.x; end B; end S;",
       "P.A", "x", "xx", "{P.A}",
       "package P model A constant Real xx = 1; end A; end P; package S model A constant Real x = 2; end A; "
       "model B Real v = A.x; end B; end S;"},
      {"package P model A constant Real x = 1; Real w = A.x; end A; model B Real v = A.x; "
       "model C Real A = 1; Real z = A.x; end C; end B; end P;",
       "P.A", "x", "xx", "{P.B,P.A}",
       "package P model A constant Real xx = 1; Real w = A.xx; end A; model B Real v = A.xx; "
       "model C Real A = 1; Real z = A.x; end C; end B; end P;"},
      {pf + "model B Real v = f(u = 1); model C function f input Real u; output Real y; algorithm y := u; end f; "
            "Real z = f(u = 2); end C; end B; end P;",
       "P.f", "u", "w", "{P.B,P.f}",
       "package P function f input Real w; output Real y; algorithm y := w; end f; model B Real v = f(w = 1); "
       "model C function f input Real u; output Real y; algorithm y := u; end f; Real z = f(u = 2); end C; "
       "end B; end P;"},
      {"package P model A constant Real x = 1; end A; model E end E; model B extends E; Real v = A.x; end B; end P;",
       "P.A", "x", "xx", "Error: the reference A.x in class P.B cannot be renamed, nothing was changed", ""},
      {pf + "model B import Modelica.Math; Real v = f(u = 1); end B; end P;", "P.f", "u", "w",
       "Error: the reference f(u) in class P.B cannot be renamed, nothing was changed", ""},
  };
  for (const Row& r : rows) {
    const Program before = parse(r.program);
    auto [rowReply, rowOut] = Interactive::renameComponent(before, cr(r.cls), cr(r.oldName), cr(r.newName));
    EXPECT_EQ(rowReply, r.reply) << r.program;
    // Rows without an expected program are the refusals; for them the whole tree has to equal the
    // one passed in, not just its printed text.
    if (r.after.empty())
      EXPECT_EQ(rowOut, before) << r.program;
    else
      EXPECT_PROGRAM(rowOut, r.after);
  }
  // The rewritten classes flatten.
  {
    // The programs are taken from the first two rows by position, and the names given here have to
    // match those rows; a row put in front of them would break this part.
    auto [r1, o1] = Interactive::renameComponent(parse(rows[0].program), cr("P.A"), cr("x"), cr("xx"));
    EXPECT_TRUE(instroad::flatten(Dump::unparseStr(o1), "P.B").ok);
    auto [r2, o2] = Interactive::renameComponent(parse(rows[1].program), cr("P.f"), cr("u"), cr("w"));
    const instroad::Outcome o = instroad::flatten(Dump::unparseStr(o2), "P.B");
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.messages, std::vector<std::string>{});
  }
  // B's equation holds an expression of the pattern grammar.
  Program withAs = parse(p);
  {
    Class pkg = withAs->classes[0];
    Program one = parse("model B A a; equation a.x = 1; end B;");
    Class b = one->classes[0];
    CLASS bc = b.as<CLASS>();
    // Copies are taken at each level, since the parsed class is reached through const access. The
    // body has to be stored back into the class after its last part, the equation section, has
    // been exchanged.
    PARTS parts = bc.body.as<PARTS>();
    parts.classParts.back() = EQUATIONS{{EQUATIONITEM{EQ_EQUALS{expr("a.x"), AS{"q", expr("1")}}, std::nullopt}}};
    bc.body = parts;
    // The class is merged into the program within P, where it takes the place of the old B of the
    // same name.
    withAs = Interactive::updateProgram(PROGRAM{{Class(bc)}, WITHIN{IDENT{"P"}}, TimeStamp{0, 0}}, withAs);
  }
  auto [refused, same] = Interactive::renameComponent(withAs, cr("P.A"), cr("x"), cr("xx"));
  EXPECT_EQ(refused, "Error: the reference a.x in class P.B cannot be renamed, nothing was changed");
  // B could not be rewritten, so the rename of x in A, which would have worked alone, is not done
  // either.
  EXPECT_EQ(same, withAs);
}

TEST_F(Edit, RenameComponentRulesAndReplies) {
  const std::string ab = "model A Real x; equation x = 1; end A; model B A a; equation a.x = 2; end B; ";
  struct Row {
    std::string program, reply, after;
  };
  // A rename travels along chains of use: C holds a B that holds an A, so b.a.x becomes b.a.y. D
  // extends A and also declares an x of its own; that declaration is renamed together with the
  // inherited one. F holds two components of type A, and both references change.
  const std::vector<Row> rows = {
      {ab, "{B,A}", "model A Real y; equation y = 1; end A; model B A a; equation a.y = 2; end B;"},
      {ab + "model C B b; equation b.a.x = 3; end C;", "{C,B,A}",
       "model A Real y; equation y = 1; end A; model B A a; equation a.y = 2; end B; "
       "model C B b; equation b.a.y = 3; end C;"},
      {ab + "model D extends A; Real x; equation x = 4; end D; model F A a1, a2; equation a1.x = a2.x; end F;",
       "{B,D,F,A}",
       "model A Real y; equation y = 1; end A; model B A a; equation a.y = 2; end B; "
       "model D extends A; Real y; equation y = 4; end D; model F A a1, a2; equation a1.y = a2.y; end F;"},
  };
  for (const Row& r : rows) {
    auto [reply, out] = Interactive::renameComponent(parse(r.program), cr("A"), cr("x"), cr("y"));
    EXPECT_EQ(reply, r.reply);
    EXPECT_PROGRAM(out, r.after);
  }
  // The worked example's rules, in order.
  using Interactive::COMPONENT_REPLACEMENT;
  // The rules come users first: class B with a.x to a.y, then the class itself with x to y. The
  // same order shows in the reply "{B,A}" of the first row above.
  const auto rules = Interactive::extractAllComponentreplacements(parse(ab), cr("A"), cr("x"), cr("y"));
  ASSERT_EQ(rules.count, 2);
  EXPECT_TRUE(ModUtil::pathEqual(rules.rules[0].classPath, IDENT{"B"}));
  EXPECT_EQ(rules.rules[0].oldRef, cr("a.x"));
  EXPECT_EQ(rules.rules[1], (COMPONENT_REPLACEMENT{IDENT{"A"}, cr("x"), cr("y")}));
  // Class A has two rules around the one for B, and its name is kept at the place of the last of
  // them, giving B, A.
  EXPECT_EQ(Interactive::extractRenamedClassesAsStringList(Interactive::REPLACEMENT_RULES{
                {COMPONENT_REPLACEMENT{IDENT{"A"}, cr("x"), cr("y")}, COMPONENT_REPLACEMENT{IDENT{"B"}, cr("x"), cr("y")},
                 COMPONENT_REPLACEMENT{IDENT{"A"}, cr("u"), cr("v")}},
                3}),
            (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(Interactive::extractRenamedClassesAsStringList(Interactive::REPLACEMENT_RULES{{}, 0}),
            std::vector<std::string>{});
}

// The rule derivation written out as its recursive definition, list unions
// and all: the reference that the derivation must match rule for rule, in
// order.
namespace reference {

using Interactive::Component;
using Interactive::ComponentReplacement;
using Rules = Interactive::ComponentReplacementRules;

Rules join(const Rules& r1, const Rules& r2) {
  std::vector<ComponentReplacement> l = Util::listUnion(r1.rules, r2.rules);
  // The length is read before the list is moved into the result; a moved-from vector would give a
  // meaningless count. It is the length of the union, so a rule present in both lists counts once,
  // which the fixed point below relies on to see that nothing new came in.
  const long n = static_cast<long>(l.size());
  return {std::move(l), n};
}

// Turns each user into one rule. A class with a component a of the type reads x as a.x, so the
// component name is put in front of both the old and the new reference. A class that extends the
// type sees x directly and keeps the references as they are.
Rules fromUsers(const std::vector<Component>& users, size_t i, const ComponentRef& o, const ComponentRef& n) {
  if (i == users.size()) return {{}, 0};
  const Component& c = users[i];
  const ComponentReplacement rule =
      c.is<Interactive::COMPONENT_ENTRY>()
          ? ComponentReplacement{c.as<Interactive::COMPONENT_ENTRY>().classPath,
                                 joinCrefs(c.as<Interactive::COMPONENT_ENTRY>().componentRef, o),
                                 joinCrefs(c.as<Interactive::COMPONENT_ENTRY>().componentRef, n)}
          : ComponentReplacement{c.as<Interactive::EXTENDS_ENTRY>().classPath, o, n};
  // The rules of the later users come first and the rule of this one is joined after them, so the
  // list runs backwards through the users. The production code is compared in this order, not just
  // as a set.
  return join(fromUsers(users, i + 1, o, n), Rules{{rule}, 1});
}

std::vector<Component> users(const std::vector<Component>& cs, const Path& path) {
  std::vector<Component> out;
  // A component entry matches by its type and an extends entry by its base class, so this finds
  // direct users only; users of users are reached by the next pass. The order of the collection is
  // kept.
  for (const Component& c : cs)
    if (const auto* e = c.is<Interactive::COMPONENT_ENTRY>(); e ? ModUtil::pathEqual(e->typePath, path)
                                                                 : ModUtil::pathEqual(
                                                                       c.as<Interactive::EXTENDS_ENTRY>().basePath, path))
      out.push_back(c);
  return out;
}

Rules forEachRule(const std::vector<Component>& cs, const Rules& rules, size_t i) {
  // At the end of the list the remaining count is the stored one less the number of rules walked,
  // which is zero as long as count and list agree.
  if (i == rules.rules.size()) return {{}, rules.count - static_cast<long>(i)};
  const ComponentReplacement& r = rules.rules[i];
  return join(fromUsers(users(cs, r.classPath), 0, r.oldRef, r.newRef), forEachRule(cs, rules, i + 1));
}

// Each pass puts the rules found from the present list in front of it. It stops when a pass added
// nothing, seen by an unchanged count, or when the passes are used up. The limit matters for
// classes that hold each other: their references grow longer at every pass, so the count alone
// might not settle.
Rules fixedPoint(const std::vector<Component>& cs, const Rules& rules, long previous, long passes) {
  if (rules.count == previous || passes == 0) return rules;
  return fixedPoint(cs, join(forEachRule(cs, rules, 0), rules), rules.count, passes - 1);
}

}  // namespace reference

// Collections of classes C0..Ck that hold components of each other's types
// and extend each other, with repeated entries and paths with and without the
// fully-qualified mark, drawn from a fixed seed; acyclic ones and cyclic ones.
TEST_F(Edit, RuleDerivationMatchesItsDefinition) {
  unsigned long seed = 12345;
  auto next = [&](unsigned long n) {
    // A linear congruential step on an unsigned type, whose overflow wraps round by definition.
    // The upper bits are used because the low bits of such a sequence repeat after few steps. The
    // shift by 33 needs a 64-bit unsigned long, and n must not be zero.
    seed = seed * 6364136223846793005UL + 1442695040888963407UL;
    return (seed >> 33) % n;
  };
  auto classPath = [&](unsigned long i) {
    // Class numbers divisible by three lie in package P. The mark is drawn again at each call, so
    // the same class turns up with and without it, and comparisons have to look through it.
    const Path p = i % 3 == 0 ? Path(QUALIFIED{"P", IDENT{"C" + std::to_string(i)}}) : Path(IDENT{"C" + std::to_string(i)});
    return next(2) ? Path(FULLYQUALIFIED{p}) : p;
  };
  const char* const names[] = {"a", "b", "c"};
  for (int round = 0; round < 300; ++round) {
    // One round in four, 75 of the 300, may contain cycles.
    const bool cyclic = round % 4 == 3;
    // Cycles multiply the rules at each pass: they are kept small.
    const unsigned long k = cyclic ? 2 + next(3) : 2 + next(7);
    std::vector<Interactive::Component> cs;
    // A cyclic round has 1 to k + 1 entries, an acyclic one k to 3k - 1.
    const unsigned long entries = cyclic ? 1 + next(k + 1) : k + next(2 * k);
    for (unsigned long e = 0; e < entries; ++e) {
      // The user has a number from 1 to k - 1. Without cycles the class it uses has a smaller
      // number, so following the uses goes down towards C0 and must end. In a cyclic round the
      // used class is drawn from all k, the user itself included. As k is at least 2, no draw is
      // made from an empty range.
      const unsigned long user = 1 + next(k - 1);
      const unsigned long used = cyclic ? next(k) : next(user);
      if (next(4) == 0)
        cs.push_back(Interactive::EXTENDS_ENTRY{classPath(user), classPath(used)});
      else
        cs.push_back(Interactive::COMPONENT_ENTRY{classPath(user), classPath(used), cr(names[next(3)])});
    }
    auto userClass = [](const Interactive::Component& c) {
      return ModUtil::pathString(c.is<Interactive::COMPONENT_ENTRY>() ? c.as<Interactive::COMPONENT_ENTRY>().classPath
                                                                      : c.as<Interactive::EXTENDS_ENTRY>().classPath);
    };
    // The distinct user classes are one of the two limits on the number of passes; a class that
    // uses nothing cannot add a rule.
    std::unordered_set<std::string> distinct;
    for (const auto& c : cs) distinct.insert(userClass(c));
    const Interactive::Components components{cs, static_cast<long>(cs.size())};
    const reference::Rules start{{Interactive::COMPONENT_REPLACEMENT{classPath(next(2)), cr("x"), cr("y")}}, 1};
    // The passes: the classes reached from the start through users, plus one.
    std::vector<std::string> reached = {ModUtil::pathString(start.rules[0].classPath)};
    // The list grows while it is walked, so it is addressed by index; an iterator would be invalid
    // after a push. A class already in the list is not added again, which ends the walk for cycles
    // too.
    for (size_t i = 0; i < reached.size(); ++i)
      for (const auto& c : reference::users(cs, instroad::pathOf(reached[i])))
        if (std::find(reached.begin(), reached.end(), userClass(c)) == reached.end()) reached.push_back(userClass(c));
    // The smaller of the two class counts, plus one, is the number of passes. For cyclic
    // collections the result depends on it, so a change to the limit in the production code needs
    // the same change here.
    const reference::Rules expected =
        reference::fixedPoint(cs, start, 0, static_cast<long>(std::min(distinct.size(), reached.size())) + 1);
    // The final 0 is the count of the previous pass, as in the call of fixedPoint; the start has
    // one rule, so the first pass is made.
    const reference::Rules rules = Interactive::getComponentreplacementsrules(components, start, 0);
    ASSERT_EQ(rules, expected) << "round " << round;

    // The single steps on the derived list, and the reply's class list.
    EXPECT_EQ(Interactive::getNewComponentreplacementsrulesForEachRule(components, rules),
              reference::forEachRule(cs, rules, 0))
        << "round " << round;
    EXPECT_EQ(Interactive::makeComponentsReplacementRulesFromComponents(components, cr("x"), cr("y")),
              reference::fromUsers(cs, 0, cr("x"), cr("y")))
        << "round " << round;
    std::vector<std::string> classes;
    // Walking backwards and putting each class in front of the union leaves a repeated class at
    // the place of its last rule: A, B, A gives {A}, then {B, A}, and the first A adds nothing.
    for (auto it = rules.rules.rbegin(); it != rules.rules.rend(); ++it)
      classes = Util::listUnion(std::vector<std::string>{ModUtil::pathString(it->classPath)}, classes);
    EXPECT_EQ(Interactive::extractRenamedClassesAsStringList(rules), classes) << "round " << round;
  }
}

TEST_F(Edit, RenameComponentEdges) {
  // Classes holding components of each other's types: the rules stop growing
  // after a bounded number of passes, and the rename completes.
  const Program cycle = parse("model A B b; Real x; end A; model B A a; end B;");
  auto [reply, out] = Interactive::renameComponent(cycle, cr("A"), cr("x"), cr("y"));
  // In this cycle the exact list is left open; the test asks for a list of classes in braces that
  // contains A.
  EXPECT_EQ(reply.front(), '{');
  EXPECT_NE(reply.find("A"), std::string::npos);
  EXPECT_CLASS(out, "A", "model A B b; Real y; end A;");
  // A class holding two components of the other doubles the rules at every
  // second pass: the passes count the classes the cycle reaches (A, B), not
  // the sixty other classes of the program. Rules: (A, x), then (B, a.x),
  // then (A, b1.a.x) and (A, b2.a.x), then (B, a.b1.a.x) and (B, a.b2.a.x).
  std::string others;
  for (int i = 0; i < 60; ++i) others += "model O" + std::to_string(i) + " Real v; end O" + std::to_string(i) + "; ";
  const Program doubling = parse("model A B b1, b2; Real x; end A; model B A a; end B; " + others);
  // Two classes are reached, so there are three passes: one starting rule, then one, two and two
  // more, six in all. Counting the sixty other classes as well would allow far more passes, with
  // the rules doubling at every second one.
  EXPECT_EQ(Interactive::extractAllComponentreplacements(doubling, cr("A"), cr("x"), cr("y")).count, 6);
  auto [r4, o4] = Interactive::renameComponent(doubling, cr("A"), cr("x"), cr("y"));
  // Class A has three rules and B three, but each is named once.
  EXPECT_EQ(r4, "{B,A}");
  EXPECT_CLASS(o4, "A", "model A B b1, b2; Real y; end A;");
  // Local classes, also protected ones, are reached below their package.
  auto [r3, o3] = Interactive::renameComponent(
      parse("package P model A Real x; equation x = 1; end A; protected model B A a; equation a.x = 2; end B; "
            "end P; model A Real x; end A;"),
      cr("P.A"), cr("x"), cr("y"));
  EXPECT_EQ(r3, "{P.B,P.A}");
  // The other class A, at top level, has the same short name and its own x, and is left alone
  // because the rules go by the full path.
  EXPECT_PROGRAM(o3, "package P model A Real y; equation y = 1; end A; protected model B A a; equation a.y = 2; "
                     "end B; end P; model A Real x; end A;");
  // A read-only class or a missing one.
  const Program p = parse("model A Real x; end A;");
  // A class that cannot be written and a class that does not exist give the same short reply, so
  // the two cannot be told apart by it.
  EXPECT_EQ(Interactive::renameComponent(readOnly(p, "A"), cr("A"), cr("x"), cr("y")).first, "error");
  EXPECT_EQ(Interactive::renameComponent(p, cr("Z"), cr("x"), cr("y")).first, "error");
  // A read-only user is not rewritten.
  const Program users = readOnly(parse("model A Real x; end A; model B A a; equation a.x = 1; end B;"), "B");
  auto [r2, o2] = Interactive::renameComponent(users, cr("A"), cr("x"), cr("y"));
  // The rename of A goes ahead although a user cannot be changed: B keeps a.x and is not listed.
  EXPECT_EQ(r2, "{A}");
  EXPECT_CLASS(o2, "B", "model B A a; equation a.x = 1; end B;");
}

// A new name that the class, a class it extends or a class that extends it
// declares, or that one of them reads (a reference's first name, a called
// function, an iterator), would capture or double a name: the rename is
// refused, naming the class and the name, and the program is the same one.
// A user that reads the component through a component of the class's type
// declares what it likes.
TEST_F(Edit, RenameComponentToANameInUseIsRefused) {
  struct Row {
    std::string program, cls, newName, user;
  };
  const std::string issue =
      "package P constant Real k = 5; model A parameter Real x = 2; Real y = k; Real s = 1; end A; "
      "model C extends A; Real k = x + 1; end C; end P;";
  // The conflict may lie in the class itself, below it or above it. In the first row A reads k
  // from P, so a component k in A would capture that reading. In the fifth row A and D know
  // nothing of each other, but C extends both and would get two k. The row with sin and the row
  // with i show that a called function and a loop iterator also count as names in use.
  const std::vector<Row> rows = {
      {issue, "P.A", "k", "P.A"},
      {issue, "P.A", "s", "P.A"},
      {"model A Real x; end A; model C extends A; Real k; end C;", "A", "k", "C"},
      {"model B Real k; end B; model A extends B; Real x; end A;", "A", "k", "B"},
      {"model A Real x; end A; model D Real k; end D; model C extends A; extends D; end C;", "A", "k", "D"},
      {"package P constant Real k = 1; model A Real x; end A; model C extends A; Real w = k; end C; end P;", "P.A",
       "k", "P.C"},
      {"model A Real x; Real y = sin(time); end A;", "A", "sin", "A"},
      {"model A Real x; Real v[2]; equation for i in 1:2 loop v[i] = x; end for; end A;", "A", "i", "A"},
      {"model A Real x; model k end k; end A;", "A", "k", "A"},
  };
  for (const Row& r : rows) {
    const Program before = parse(r.program);
    auto [reply, out] = Interactive::renameComponent(before, cr(r.cls), cr("x"), cr(r.newName));
    // The class named in the reply is the one that uses the name, which need not be the one being
    // renamed: it can be a base class such as B or D.
    EXPECT_EQ(reply, "Error: class " + r.user + " already uses the name " + r.newName + ", nothing was changed")
        << r.program;
    EXPECT_EQ(out, before) << r.program;
  }
  auto [reply, out] = Interactive::renameComponent(
      parse("model A Real x; end A; model B A a; Real k; equation k = a.x; end B;"), cr("A"), cr("x"), cr("k"));
  // No conflict arises here: B reads the component as a.k, which differs from its own k, so both
  // can stand in one equation.
  EXPECT_EQ(reply, "{B,A}");
  EXPECT_PROGRAM(out, "model A Real k; end A; model B A a; Real k; equation k = a.k; end B;");
  // The issue's program, renamed to a free name, still flattens.
  auto [r2, o2] = Interactive::renameComponent(parse(issue), cr("P.A"), cr("x"), cr("z"));
  EXPECT_EQ(r2, "{P.C,P.A}");
  EXPECT_TRUE(instroad::flatten(Dump::unparseStr(o2), "P.C").ok);
}

// ---------------------------------------------------------------------------
// Loaded files.

TEST_F(Edit, LoadedFiles) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("zub_edit_loaded_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "MN.mo").string();
  // The within clause puts both classes into P, so their names are reported as P.M and P.N
  // although the file writes M and N.
  std::ofstream(file) << "within P;\nmodel M end M;\nmodel N end N;\n";
  const std::string bad = (dir / "bad.mo").string();
  std::ofstream(bad) << "model end;\n";
  Symboltable st = Interactive::emptySymboltable();
  st.program = parse("package P end P;");
  // Parsing alone returns the names and a table with the same program; the classes of the file are
  // not added. The load further down gives the same reply but does add them, and neither call
  // records the file in the list of loaded files.
  auto [r1, s1] = Interactive::parseFile(file, st);
  EXPECT_EQ(r1, "{P.M,P.N}");
  EXPECT_EQ(s1.program, st.program);
  EXPECT_TRUE(s1.loadedFiles.empty());
  auto [r2, s2] = Interactive::loadFileInteractiveQualified(file, st);
  EXPECT_EQ(r2, "{P.M,P.N}");
  EXPECT_EQ(classSrc(s2.program, "P.N"), src(parse("model N end N;")));
  EXPECT_TRUE(s2.loadedFiles.empty());
  // A directory, a file that does not exist and a file with a syntax error all give the same reply
  // "error", and no exception reaches the caller.
  EXPECT_EQ(Interactive::parseFile(dir.string(), st).first, "error");
  EXPECT_EQ(Interactive::parseFile((dir / "none.mo").string(), st).first, "error");
  EXPECT_EQ(Interactive::parseFile(bad, st).first, "error");
  // The list keeps one record per file, the new one first.
  using Interactive::LoadedFile;
  const std::vector<LoadedFile> files = {{"f1", 1, "a"}, {"f2", 2, "b"}, {"f3", 3, "c"}};
  // The old record of f2 is dropped and the new one is put at the front. The others come out in
  // reverse, f3 before f1, so the order of the list says nothing about the order of loading.
  const auto updated = Interactive::updateLoadedFiles("f2", files, "n", {});
  ASSERT_EQ(updated.size(), 3u);
  EXPECT_EQ(updated[0].fileName, "f2");
  EXPECT_EQ(updated[0].topClassNames, "n");
  EXPECT_EQ(updated[1].fileName, "f3");
  EXPECT_EQ(updated[2].fileName, "f1");
  // A record newer than the file answers without parsing.
  EXPECT_EQ(Interactive::getLoadedFileInfo(file, {{file, 4e9, "{X}"}}), std::optional<std::string>("{X}"));
  // The file was written a moment ago, far later than the time 1.0 in this record, so the record
  // is out of date and no answer is given. The time 4e9 used before lies well ahead of the file's
  // own.
  EXPECT_EQ(Interactive::getLoadedFileInfo(file, {{file, 1.0, "{X}"}}), std::nullopt);
  // A record with a late time does not help when the file itself is gone: with no file to compare
  // against, there is no answer.
  EXPECT_EQ(Interactive::getLoadedFileInfo((dir / "none.mo").string(), {{(dir / "none.mo").string(), 4e9, "{X}"}}),
            std::nullopt);
  fs::remove_all(dir);
}

}  // namespace
