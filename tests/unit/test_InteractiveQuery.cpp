/*
 * Checks the answers a session gives about its loaded classes, along two roads. The Navigation
 * tests and a few free ones mostly build syntax trees by hand and call the lookup and listing
 * functions directly. The Commands tests send command strings through Main::handleCommand and
 * compare the exact reply, line ends included. Within one of them the symbol table passes from
 * command to command, so rows depend on the definitions and settings before them. The message
 * queue and the print buffer outlive a single call, so the fixtures clear the queue around each
 * test and some tests check what is left in either.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "interactive/Interactive.hpp"
#include "interactive/Interactive/dependencies.hpp"
#include "interactive/Interactive/query.hpp"
#include "frontend/Inst.hpp"
#include "interactive/Main.hpp"
#include "parser/Parser.hpp"
#include "base/OptionsMap.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"
#include "tests/support/NestedGraphics.hpp"

using namespace Absyn;

namespace {

// Hand-built trees: classes with a marker comment so that two classes of one
// name can be told apart.
Class cls(const std::string& name, std::vector<ClassPart> parts = {}, const std::string& mark = "",
          Restriction r = R_MODEL{}) {
  // The mark is kept as the comment of the PARTS body, where mark() reads it back. An unmarked
  // class has an empty comment, not a missing one.
  return CLASS{name, false, false, false, std::move(r), PARTS{std::move(parts), mark}, dummyInfo};
}

// A constrained item is both replaceable (the first field of CLASSDEF) and bound by a constraining
// clause on Base. The tests use it as the kind of class that listings and lookups leave out.
ElementItem classItem(const Class& c, bool constrained = false) {
  std::optional<ConstrainClass> cc;
  if (constrained) cc = CONSTRAINCLASS{EXTENDS{IDENT{"Base"}, {}, std::nullopt}, std::nullopt};
  return ELEMENTITEM{ELEMENT{false, std::nullopt, InnerOuter::UNSPECIFIED, "??", CLASSDEF{constrained, c}, dummyInfo, cc}};
}

// Puts all the names into one declaration, as in "Real x, y;". Tests that count elements see one
// item here, while tests that count components see one for each name.
ElementItem component(const std::string& type, std::vector<std::string> names) {
  std::vector<ComponentItem> items;
  for (const auto& n : names) items.push_back(COMPONENTITEM{COMPONENT{n, {}, std::nullopt}, std::nullopt, std::nullopt});
  return ELEMENTITEM{ELEMENT{false, std::nullopt, InnerOuter::UNSPECIFIED, "component",
                             COMPONENTS{ATTR{false, false, Variability::VAR, Direction::BIDIR, {}},
                                        TPATH{IDENT{type}, std::nullopt}, items},
                             dummyInfo, std::nullopt}};
}

// The equation itself is a dummy, 1 = 1; a test recognises it by its comment.
EquationItem equation(const std::string& comment) {
  return EQUATIONITEM{EQ_EQUALS{INTEGER{1}, INTEGER{1}}, COMMENT{std::nullopt, comment}};
}

// The program stands at the top level, with no within clause, and its fixed time stamp keeps
// programs built from the same classes equal.
Program program(std::vector<Class> classes) { return PROGRAM{std::move(classes), TOP{}, TimeStamp{0.0, 0.0}}; }

// Splits the text at the dots and builds the path from its last part outward: "A.B.C" starts as
// the identifier C, is then qualified by B, then by A. A text without a dot gives a plain
// identifier.
Path path(const std::string& dotted) {
  std::vector<std::string> parts;
  std::string cur;
  for (char ch : dotted) {
    if (ch == '.') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  parts.push_back(cur);
  Path p = IDENT{parts.back()};
  // Starts one past the reverse beginning because the last part is already in p.
  for (auto it = parts.rbegin() + 1; it != parts.rend(); ++it) p = QUALIFIED{*it, p};
  return p;
}

// Needs a class with a PARTS body. Short definitions, enumerations and class-extends entries have
// another body, so tests that meet those must not pass them here.
std::string mark(const Class& c) { return c->body.as<PARTS>().comment.value_or(""); }

std::vector<std::string> names(const std::vector<Class>& cs) {
  std::vector<std::string> out;
  for (const auto& c : cs) out.push_back(c->name);
  return out;
}

using V = std::vector<std::string>;

// Several tests compare the whole text of the message queue, so each needs it empty at the start
// and leaves it empty for the next.
class Navigation : public ::testing::Test {
 protected:
  void SetUp() override { Error::clearMessages(); }
  void TearDown() override { Error::clearMessages(); }
};

TEST_F(Navigation, LocalClassesTakeSectionsLastFirst) {
  const std::vector<ClassPart> parts{PUBLIC{{classItem(cls("A")), classItem(cls("B"))}}, EQUATIONS{{}},
                                     PROTECTED{{classItem(cls("C")), classItem(cls("K"), true)}}};
  // The protected section stands last and so gives its C first, followed by A and B in written
  // order. The equation section is passed over and the constrained K is left out.
  EXPECT_EQ(names(Interactive::getClassesInParts(parts)), (V{"C", "A", "B"}));
  EXPECT_EQ(names(Interactive::getClassesInElts(parts[0].as<PUBLIC>().contents)), (V{"A", "B"}));
}

TEST_F(Navigation, ClassByPath) {
  // P: public {M "first", D = Real}, protected {Hidden, M "second", K constrainedby}.
  const Class derived = CLASS{"D", false, false, false, R_TYPE{}, DERIVED{TPATH{IDENT{"Real"}, std::nullopt},
                                                                          ATTR{false, false, Variability::VAR, Direction::BIDIR, {}}, {}, std::nullopt},
                              dummyInfo};
  const Class enumeration = CLASS{"E", false, false, false, R_TYPE{}, ENUMERATION{ENUM_COLON{}, std::nullopt}, dummyInfo};
  // M is declared in both sections with different marks, so the result shows which section was
  // searched first. Hidden tests protection and K the constraining clause.
  const Class p = cls("P", {PUBLIC{{classItem(cls("M", {}, "first")), classItem(derived), classItem(enumeration)}},
                            PROTECTED{{classItem(cls("Hidden")), classItem(cls("M", {}, "second")), classItem(cls("K"), true)}}});
  const Program prog = program({p, cls("Q")});
  struct Case {
    Path path;
    std::string found;  // the marker of the class found, or "-" for a failure
  };
  const std::vector<Case> cases{
      {path("P.M"), "second"},                 // the later section wins
      {FULLYQUALIFIED{path("P.M")}, "second"},  // a leading dot changes nothing
      {path("P.Hidden"), ""},                  // protected classes are found
      {path("P.K"), "-"},                      // constrained ones are not
      {path("P.D.X"), "-"},                    // nothing below a short class definition
      {path("P.E.X"), "-"},                    // an enumeration fails
      {path("P.Missing"), "-"},
      {path("Q"), ""},
      {path("R"), "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pathString(c.path));
    // A failure needs a sign of its own because the empty string is a valid result: Hidden and Q
    // are found but carry no mark.
    if (c.found == "-") {
      EXPECT_THROW(Interactive::getPathedClassInProgram(c.path, prog), Failure);
    } else {
      EXPECT_EQ(mark(Interactive::getPathedClassInProgram(c.path, prog)), c.found);
    }
  }
  EXPECT_TRUE(Interactive::existClass(CREF_QUAL{"P", {}, CREF_IDENT{"Hidden", {}}}, prog));
  // P exists, but the subscripted reference P[1] does not name a class, so the answer is false and
  // not a failure.
  EXPECT_FALSE(Interactive::existClass(CREF_IDENT{"P", {SUBSCRIPT{INTEGER{1}}}}, prog));
  EXPECT_FALSE(Interactive::existClass(WILD{}, prog));
}

TEST_F(Navigation, ClassExtendsIsFoundByBaseNameFirstAndOwnNameLast) {
  auto classExtends = [](const std::string& name, const std::string& base, const std::string& m) {
    return Class(CLASS{name, false, false, false, R_MODEL{}, CLASS_EXTENDS{base, {}, m, {}}, dummyInfo});
  };
  // The order of the entries matters. X extending B stands before the plain B, a plain X follows
  // later, and Y occurs twice as a class-extends entry with no plain class of that name.
  const Program prog = program({classExtends("X", "B", "ext"), cls("B", {}, "plain"), cls("X", {}, "later"),
                                classExtends("Y", "Z", "own1"), classExtends("Y", "W", "own2")});
  // A class-extends entry has its comment in a different body, which mark() cannot read.
  auto markOf = [](const Class& c) {
    if (auto ce = c->body.is<CLASS_EXTENDS>()) return ce->comment.value_or("");
    return mark(c);
  };
  // The class-extends entry is met under its base name B and stands first, so it wins over the
  // plain class B.
  EXPECT_EQ(markOf(Interactive::getPathedClassInProgram(path("B"), prog)), "ext");
  // Asked by its own name, a class-extends entry gives way to a plain class even when that class
  // comes later.
  EXPECT_EQ(markOf(Interactive::getPathedClassInProgram(path("X"), prog)), "later");
  // No later plain class: the last class-extends entry of the name is taken.
  EXPECT_EQ(markOf(Interactive::getPathedClassInProgram(path("Y"), prog)), "own2");
}

TEST_F(Navigation, LookupClassdefWalksScopesOutward) {
  const Class pinA = cls("Pin", {}, "A.Pin");
  const Class pinC = cls("Pin", {}, "A.B.C.Pin");
  // Both trees have a Pin in A, but only withPin has another inside C. The same question asked
  // from A.B.C then shows whether the innermost scope is tried first.
  const Class withoutPin = cls("A", {PUBLIC{{classItem(cls("B", {PUBLIC{{classItem(cls("C"))}}})), classItem(pinA)}}});
  const Class withPin =
      cls("A", {PUBLIC{{classItem(cls("B", {PUBLIC{{classItem(cls("C", {PUBLIC{{classItem(pinC)}}}))}}})), classItem(pinA)}}});
  {
    // Neither C nor B has a Pin, so the walk goes out to A, and the path returned is the full one
    // of the place where it was found.
    auto [c, p] = Interactive::lookupClassdef(path("Pin"), path("A.B.C"), program({withoutPin}));
    EXPECT_EQ(mark(c), "A.Pin");
    EXPECT_EQ(pathString(p), "A.Pin");
    // A qualified name is resolved by its first part: A is not found inside the scopes and is then
    // met at the top level.
    auto [c2, p2] = Interactive::lookupClassdef(path("A.Pin"), path("A.B.C"), program({withoutPin}));
    EXPECT_EQ(pathString(p2), "A.Pin");
    EXPECT_EQ(mark(c2), "A.Pin");
  }
  {
    auto [c, p] = Interactive::lookupClassdef(path("Pin"), path("A.B.C"), program({withPin}));
    EXPECT_EQ(pathString(p), "A.B.C.Pin");
    EXPECT_EQ(mark(c), "A.B.C.Pin");
  }
  {
    // Predefined types unless a class of the name is in reach.
    auto [c, p] = Interactive::lookupClassdef(path("Real"), path("A.B"), program({withoutPin}));
    EXPECT_TRUE(c->restriction.is<R_PREDEFINED_REAL>());
    // The class Real at the top level is in reach of the scope A and so takes precedence over the
    // predefined type.
    auto [c2, p2] = Interactive::lookupClassdef(path("Real"), path("A"), program({withoutPin, cls("Real", {}, "mine")}));
    EXPECT_EQ(mark(c2), "mine");
  }
  // Trying a scope without success queues nothing as long as the lookup succeeds in the end.
  EXPECT_EQ(Error::printMessagesStr(), "");
  EXPECT_THROW(Interactive::lookupClassdef(path("Nowhere"), path("A.B"), program({withoutPin})), Failure);
  // The failed lookup leaves one message for each named scope it tried, the outer A printed before
  // A.B, and none for the top level.
  EXPECT_EQ(Error::printMessagesStr(),
            "Error: Class Nowhere not found in scope A.\nError: Class Nowhere not found in scope A.B.\n");
}

TEST_F(Navigation, DefiningClassFollowsExtendsAndShortDefinitions) {
  // The class found is told by its first line.
  auto [prog, status] = Parser::parseString(
      "package K\n"
      "  package P0\n"
      "    function f end f;\n"
      "    package In function g end g; end In;\n"
      "  end P0;\n"
      "  package P2 = P0(c = 2);\n"
      "  package P3 extends P0; end P3;\n"
      "  package P4 extends P3;\n"
      "    function f end f;\n"
      "  end P4;\n"
      "  package Loop extends Loop; end Loop;\n"
      "  package A extends B; end A;\n"
      "  package B extends A; end B;\n"
      "  package Q extends Sub.Base; package Sub package Base function h end h; end Base; end Sub; end Q;\n"
      "end K;\n"
      "package Top extends K.P2; end Top;\n");
  ASSERT_EQ(status, "Ok");
  struct Case {
    const char* path;
    long line;  // 0: none found
  };
  const std::vector<Case> cases{
      {"K.P0.f", 3},     // its own
      {"K.P2.f", 3},     // through a modified short definition
      {"K.P3.f", 3},     // through extends
      {"K.P3.In.g", 4},  // and a class below the inherited one
      {"K.P4.f", 9},     // a class of its own before an inherited one
      {"Top.f", 3},      // a base named from the top, itself a short definition
      {"K.Q.h", 14},     // a base that is a local class of the class
      {"K.P3.x", 0},
      {"K.Loop.f", 0},   // bases that lead back end the search
      {"K.A.f", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.line == 0) {
      EXPECT_THROW(Session::definingClassInProgram(path(c.path), prog), Failure);
    } else {
      EXPECT_EQ(Session::definingClassInProgram(path(c.path), prog)->info.lineNumberStart, c.line);
    }
  }
  // Unlike lookupClassdef, this search queues no message when it fails.
  EXPECT_EQ(Error::printMessagesStr(), "");
}

TEST_F(Navigation, SectionListsAndComponents) {
  // The sections alternate on purpose: a public and an equation section each come twice with
  // others in between. This shows which functions gather over all sections and which stop at the
  // first match.
  const std::vector<ClassPart> parts{PUBLIC{{component("Real", {"x", "y"})}}, EQUATIONS{{equation("first")}},
                                     PROTECTED{{component("Real", {"p"})}}, EQUATIONS{{equation("second")}},
                                     PUBLIC{{component("Integer", {"z"})}}};
  const Class c = cls("M", parts);
  EXPECT_EQ(Interactive::getPublicList(parts).size(), 2u);
  EXPECT_EQ(Interactive::getProtectedList(parts).size(), 1u);
  // Only the first equation section is returned, so "second" is not among the results. With no
  // equation section at all the function fails instead of giving an empty list.
  const auto eqs = Interactive::getEquationList(parts);
  ASSERT_EQ(eqs.size(), 1u);
  EXPECT_EQ(Interactive::getStringComment(eqs[0]), "\"first\"");
  EXPECT_THROW(Interactive::getEquationList({PUBLIC{{}}}), Failure);
  // The leading element sections only: the walk ends at the equations.
  EXPECT_EQ(Interactive::getElementitemsInClass(c).size(), 1u);

  const Program prog = program({c});
  const auto spec = Interactive::getPathedComponentElementInProgram(path("M.y"), prog);
  EXPECT_EQ(spec.as<COMPONENTS>().components.size(), 2u);  // the whole declaration
  // z is declared after both equation sections, and the component lookup still reaches it, unlike
  // the element list above that ends at the first of them.
  EXPECT_EQ(Interactive::getComponentInClass(c, "z").as<COMPONENTS>().typeSpec, TypeSpec(TPATH{IDENT{"Integer"}, std::nullopt}));
  EXPECT_THROW(Interactive::getPathedComponentElementInProgram(path("M.p"), prog), Failure);  // protected
  // A path of one part names a class but no component in it.
  EXPECT_THROW(Interactive::getPathedComponentElementInProgram(path("M"), prog), Failure);
  // x and y are both declared, but a qualified reference is not matched against component names.
  EXPECT_THROW(Interactive::getCompitemNamed(CREF_QUAL{"x", {}, CREF_IDENT{"y", {}}},
                                             spec.as<COMPONENTS>().components),
               Failure);
}

TEST_F(Navigation, SurroundingPackageFollowsTheFile) {
  // Works on a copy of the class node, so the class passed in keeps its file name.
  auto in = [](Class c, const std::string& file) {
    CLASS r = c.as<CLASS>();
    r.info.fileName = file;
    return Class(r);
  };
  const Class own = in(cls("Own"), "own.mo");
  const Class same = in(cls("Same"), "lib.mo");
  // Lib, Sub and Same come from one file, while Own, though nested in Sub, has a file of its own.
  const Class lib = in(cls("Lib", {PUBLIC{{classItem(in(cls("Sub", {PUBLIC{{classItem(own), classItem(same)}}}), "lib.mo"))}}}), "lib.mo");
  const Program prog = program({lib});
  // Own is the only one of its file, so it comes back alone, and the within clause records where
  // it belongs.
  const Program a = Interactive::getSurroundingPackage(path("Lib.Sub.Own"), prog);
  EXPECT_EQ(a->classes[0]->name, "Own");
  EXPECT_EQ(a->within_, Within(WITHIN{path("Lib.Sub")}));
  // Same shares its file with Sub and Lib, so the answer is the outermost class of that file,
  // which has no package around it.
  const Program b = Interactive::getSurroundingPackage(path("Lib.Sub.Same"), prog);
  EXPECT_EQ(b->classes[0]->name, "Lib");
  EXPECT_EQ(b->within_, Within(TOP{}));
  EXPECT_THROW(Interactive::getSurroundingPackage(path("Lib.None"), prog), Failure);
}

TEST_F(Navigation, Comments) {
  // A missing comment gives a pair of quotes, not an empty string, since this function returns the
  // quoted form.
  EXPECT_EQ(Interactive::getClassComment(PARTS{{}, std::nullopt}), "\"\"");
  EXPECT_EQ(Interactive::getClassComment(PARTS{{}, "say \"hi\""}), "\"say \"hi\"\"");  // unescaped
  // The comment of a partial derivative definition is not reported, although it is there.
  EXPECT_EQ(Interactive::getClassComment(PDER{IDENT{"f"}, {}, COMMENT{std::nullopt, "x"}}), "\"\"");
  // The inner function returns the bare text, without the quotes.
  EXPECT_EQ(Interactive::getClassComment2(ENUMERATION{ENUM_COLON{}, COMMENT{std::nullopt, "e"}}), "e");
  // An annotation standing among the equations has no comment to give, so it fails.
  EXPECT_THROW(Interactive::getStringComment(EQUATIONITEMANN{ANNOTATION{{}}}), Failure);
}

TEST(ElementDescriptions, GroupsKindsAndLayout) {
  // Sets the final, replaceable and inner prefixes all together, so that their text in the reply
  // differs from the defaults that classItem and component produce.
  auto element = [](ElementSpec spec, bool final = true) {
    return ElementItem(ELEMENTITEM{ELEMENT{final, RedeclareKeywords::REPLACEABLE, InnerOuter::INNER, "??",
                                           std::move(spec), dummyInfo, std::nullopt}});
  };
  CLASS inner = cls("Inner", {}, "", R_BLOCK{}).as<CLASS>();
  inner.info.lineNumberStart = 7;  // a class definition reports its own position
  const Class m = cls("M", {PUBLIC{{classItem(inner), component("Real", {"a", "b"}),
                                    element(IMPORT{NAMED_IMPORT{"SI", path("Lib.Units")}, std::nullopt}, true),
                                    ANNOTATIONITEM{ANNOTATION{{}}}}},
                            PROTECTED{{element(EXTENDS{path("Lib.Base"), {}, std::nullopt})}}});
  const Class onlyProtected = cls("Q", {PROTECTED{{element(IMPORT{UNQUAL_IMPORT{path("Lib")}, std::nullopt})}}});
  const Program prog = program({m, onlyProtected, cls("Empty")});
  // The position text of an element made with dummyInfo: no file name and zeros throughout. It
  // recurs in most of the expected entries.
  const std::string plain =
      "elementfile=\"\", elementreadonly=\"writable\", elementStartLine=0, elementStartColumn=0, "
      "elementEndLine=0, elementEndColumn=0";
  const std::string noPrefixes = ", final=false, replaceable=false, inout=\"none\"";
  const std::string prefixed = ", final=true, replaceable=true, inout=\"inner\"";
  EXPECT_EQ(Interactive::getElementsInfo(CREF_IDENT{"M", {}}, prog),
            "{ { rec(elementvisibility=public, elementfile=\"\", elementreadonly=\"writable\", elementStartLine=7, "
            "elementStartColumn=0, elementEndLine=0, elementEndColumn=0" + noPrefixes +
                ", elementtype=classdef, classname=Inner, classrestriction=BLOCK) },\n"
                "{ rec(elementvisibility=public, " + plain + noPrefixes +
                ", elementtype=component, typename=Real, names={a,\"\", b,\"\"}, flow=false, stream=false, "
                "variability=\"unspecified\", direction=\"unspecified\") },\n"
                "{ rec(elementvisibility=public, " + plain + prefixed +
                ", elementtype=import, kind=named, id=SI, path=Lib.Units) },\n"
                "{ rec(elementvisibility=public, elementtype=annotation) }\n"
                ", { rec(elementvisibility=protected, " + plain + prefixed +
                ", elementtype=extends, path=Lib.Base) }\n }");
  // Without a public section the reply starts directly with the protected entries, with no leading
  // comma.
  EXPECT_EQ(Interactive::getElementsInfo(CREF_IDENT{"Q", {}}, prog),
            "{ { rec(elementvisibility=protected, " + plain + prefixed + ", elementtype=import, kind=unqualified, path=Lib) }\n }");
  EXPECT_EQ(Interactive::getElementsInfo(CREF_IDENT{"Empty", {}}, prog), "{  }");
  // An unknown class gives the text "Error" and does not throw, unlike the path lookups tested
  // above.
  EXPECT_EQ(Interactive::getElementsInfo(CREF_IDENT{"Nope", {}}, prog), "Error");
}

// ---------------------------------------------------------------------------
// The command tables through the client road: one command string at a time,
// the session state threaded from one to the next.

class Commands : public ::testing::Test {
 protected:
  // The options, the print buffer and the message queue outlive a test, so they are set back here
  // before the modules are initialised and used. The symbol table needs no reset, because the
  // framework makes a new fixture object for each test.
  void SetUp() override {
    ZubOptions::resetState();
    ZubOptions::initModule();
    OptionsMap::initModule();
    Inst::initModule();
    PrintBuffer::resetState();
    Error::clearMessages();
  }
  void TearDown() override { Error::clearMessages(); }

  std::string run(const std::string& command) {
    // Only the reply and the next state matter here. Storing that state in st lets a later command
    // see what an earlier one defined or changed.
    auto [keep, reply, next] = Main::handleCommand(command, st);
    st = next;
    return reply;
  }
  // Class text goes the same way as a command. The reply is dropped, so a definition that does not
  // load shows up only in the replies that follow.
  void define(const std::string& classes) { run(classes); }

  struct Row {
    const char* command;
    const char* reply;
  };
  // The rows run in the order written against one shared state, so moving a row can change the
  // replies of those after it. The command is printed with a mismatch to tell which row failed.
  void expectReplies(const std::vector<Row>& rows) {
    for (const Row& r : rows) EXPECT_EQ(run(r.command), r.reply) << r.command;
  }

  Interactive::Symboltable st = Interactive::emptySymboltable();
};

// Each listed local class is the one a lookup of its whole path finds: of a
// name declared in a public and a later protected section the protected one
// (sections are searched last first), also for a class-extends entry listed
// under its base class name.
TEST_F(Commands, RecursiveClassNamesFollowTheLookup) {
  // Three entries go by the name A: a public package holding X, a class-extends entry holding Y,
  // and a protected package holding Z.
  define(
      "package Q package A model X end X; end A; model B end B;"
      "  redeclare model extends A model Y end Y; end A; type T = Real[2];"
      "protected package A model Z end Z; end A; end Q;");
  // Q.A is listed twice, once for the public package and once for the class-extends entry; the
  // protected one gets no line of its own. Both show Q.A.Z because the contents come from looking
  // up Q.A, which finds the protected package, so X and Y do not appear.
  expectReplies({
      {"getClassNamesRecursive(Q)", "    Q\n      Q.A\n        Q.A.Z\n      Q.B\n      Q.A\n        Q.A.Z\n      Q.T\n\n"},
      {"getClassNamesRecursive(Q.B)", "    Q.B\n\n"},
      {"getClassNamesRecursive(Q.N)", "    Q.N\nPROBLEM GETTING CLASS NAMES: \n"},
  });
}

TEST_F(Commands, ClassListsAndKinds) {
  // P mixes the cases a listing treats differently: a short type, a constrained class R, a
  // class-extends entry and a protected class. X refers to itself and Y and Z to each other, to
  // show that following short definitions comes to an end.
  define(
      "package P \"a package\" "
      "  model M \"the model\" parameter Real k = 1; end M;"
      "  type T = Real[3];"
      "  expandable connector Bus end Bus;"
      "  package Sub model C end C; end Sub;"
      "  replaceable model R = M constrainedby M;"
      "  redeclare model extends Base end Base;"
      "protected"
      "  model Hidden end Hidden;"
      "end P;"
      "class X = X;"
      "class Y = Z; class Z = Y;"
      "class W = P.T;"
      "type E = enumeration(a, b);"
      "function f input Real x; output Real y; algorithm y := x; end f;");
  // Top-level classes come newest first, the classes inside P in written order. R is constrained
  // and Hidden protected, so neither is listed, and the class-extends entry appears as Base.
  // existClass still finds Hidden, because it looks up a path and does not read the listing. The
  // kind tests compare the exact restriction: M is a model, so isClass(P.M) is false. isPrimitive
  // follows W to P.T and on to Real, which makes it true.
  expectReplies({
      {"getClassNames()", "{f,E,W,Z,Y,X,P}\n"},
      {"getClassNames(P)", "{M,T,Bus,Sub,Base}\n"},
      {"getClassNames(P.Sub, P)", "{}\n"},
      {"getClassNames(\"P\")", "{}\n"},
      {"getClassNames(P[1])", "{}\n"},
      {"getClassNames(E)", "Error\n"},
      {"getClassNames(Nope)", "Error\n"},
      {"getClassNames(P.T)", "{}\n"},
      {"getPackages()", "{P}\n\n"},
      {"getPackages(P)", "{Sub}\n"},
      {"getClassNamesRecursive(P)", "    P\n      P.M\n      P.T\n      P.Bus\n      P.Sub\n        P.Sub.C\n      P.Base\n\n"},
      {"getClassNamesRecursive(P.E)", "    P.E\nPROBLEM GETTING CLASS NAMES: \n"},
      {"getClassRestriction(P.Bus)", "\"expandable connector\"\n"},
      {"getClassRestriction(f)", "\"function\"\n"},
      {"isModel(P.M)", "true\n"},
      {"isClass(P.M)", "false\n"},
      {"isPackage(P)", "true\n"},
      {"isConnector(P.Bus)", "true\n"},
      {"isType(P.T)", "true\n"},
      {"isFunction(f)", "true\n"},
      {"isRecord(Nope)", "false\n"},
      {"isPrimitive(P.T)", "true\n"},
      {"isPrimitive(Real)", "true\n"},
      {"isPrimitive(W)", "true\n"},
      {"isPrimitive(P.M)", "false\n"},
      // Short class definitions that lead back to themselves end at once.
      {"isPrimitive(X)", "false\n"},
      {"isPrimitive(Y)", "false\n"},
      {"existClass(P.Hidden)", "true\n"},
      {"existClass(P.R)", "false\n"},
      {"existModel(P)", "false\n"},
      {"existModel(Nope)", "false\n"},
      {"existPackage(P)", "true\n"},
      {"getClassInformation(Nope)", "error\n"},
      {"getCrefInfo(Nope)", "Error\n"},
      {"list(Nope)", "\n"},
  });
}

TEST_F(Commands, ClassDescriptionsOfSessionClasses) {
  // The rows build on each other: A and Pkg must be created before they are queried. Classes made
  // by command come from no file, so their file name is empty and their positions are 0. A class
  // gets into Pkg either through newModel with a parent or through createModel with a dotted name,
  // and both then appear in the listing. newModel does not accept a dotted name.
  expectReplies({
      {"createModel(A)", "true\n"},
      {"getClassInformation(A)", "{\"model\",\"\",\"\",{false,false,false},{\"writable\",0,0,0,0},{}}\n"},
      {"getClassAttributes(A)",
       "{ rec(name=\"A\", partial=false, final=false, encapsulated=false, restriction=MODEL, comment=\"\", "
       "file=\"\", readonly=\"writable\", startLine=0, startColumn=0, endLine=0, endColumn=0) }\n"},
      {"getCrefInfo(A)", "{,writable,0,0,0,0}\n"},
      {"getComponents(A)", "{}\n"},
      {"list(A)", "\"model A\nend A;\n\n\"\n"},
      {"getSourceFile(A)", "\n"},
      {"getSourceFile(Nope)", "Error\n"},
      {"createModel(Pkg)", "true\n"},
      {"newModel(Inner, Pkg)", "true\n"},
      {"createModel(Pkg.Dotted)", "true\n"},
      {"getClassNames(Pkg)", "{Inner,Dotted}\n"},
      {"newModel(A.B, Pkg)", "\n"},
      {"refactorClass(Nope)", "Failed in translatingNope to Modelica v2.0 graphicall annotations\n"},
  });
}

TEST_F(Commands, Components) {
  // M covers the cases that count and order depend on: k has a type local to P, u has dimensions
  // on both type and name, r is constrained, x and y share one protected declaration, and n is
  // public again after the equations.
  define(
      "package P "
      "  type T = Real;"
      "  model M"
      "    parameter T k = 1 \"gain\";"
      "    input Real[2] u[3](start = 0, fixed = true);"
      "    replaceable Real r constrainedby Real;"
      "  protected"
      "    Real x, y \"state\";"
      "  equation x = y;"
      "  public"
      "    final constant Integer n(start = 1) = 3;"
      "  end M;"
      "end P;"
      "model D = P.M;");
  // The four flags after the visibility start with final and end with replaceable, as the texts
  // for n and r show. The type T is given by its full path, P.T.
  const std::string k = "{P.T,k,\"gain\", \"public\", false, false, false, false, \"parameter\", \"none\", \"unspecified\",{}}";
  // The dimensions of the name come before those of the type: Real[2] u[3] gives {3,2}.
  const std::string u = "{Real,u,\"\", \"public\", false, false, false, false, \"unspecified\", \"none\", \"input\",{3,2}}";
  const std::string r = "{Real,r,\"\", \"public\", false, false, false, true, \"unspecified\", \"none\", \"unspecified\",{}}";
  const std::string n = "{Integer,n,\"\", \"public\", true, false, false, false, \"constant\", \"none\", \"unspecified\",{}}";
  const std::string x = "{Real,x,\"\", \"protected\", false, false, false, false, \"unspecified\", \"none\", \"unspecified\",{}}";
  const std::string y = "{Real,y,\"state\", \"protected\", false, false, false, false, \"unspecified\", \"none\", \"unspecified\",{}}";
  // getComponents puts the public sections before the protected ones, so n comes before x. The
  // positions of getNthComponent follow the written order instead: k, u, x, y, n, which is also
  // how the count reaches 5. The strings behind c_str() are temporaries that last until this whole
  // statement ends, so these rows must stay inside the call and not be moved into a variable.
  expectReplies({
      {"getComponents(P.M)", ("{" + k + "," + u + "," + r + "," + n + "," + x + "," + y + "}\n").c_str()},
      {"getComponents(P.M, extra = 1)", ("{" + k + "," + u + "," + r + "," + n + "," + x + "," + y + "}\n").c_str()},
      {"getComponents(Nope)", "Error\n"},
      // The constrained declaration takes no count but a position.
      {"getComponentCount(P.M)", "5\n"},
      {"getComponentCount(D)", "-1\n"},
      // Positions run through the sections in order; the constrained r is
      // counted nowhere and so never reached in its public section.
      {"getNthComponent(P.M, 1)", "{P.T,k,\"gain\"}\n"},
      {"getNthComponent(P.M, 2)", "{Real,u,\"\"}\n"},
      {"getNthComponent(P.M, 3)", "{Real,x,\"\"}\n"},
      {"getNthComponent(P.M, 4)", "{Real,y,\"state\"}\n"},
      {"getNthComponent(P.M, 5)", "{Integer,n,\"\"}\n"},
      {"getNthComponent(P.M, 6)", "Error\n"},
      {"getNthComponent(P.M, 0)", "Error\n"},
      {"getNthComponentModification(P.M, 1)", "{Code( = 1)}\n"},
      {"getNthComponentModification(P.M, 5)", "{Code((start = 1) = 3)}\n"},
      {"getNthComponentModification(P.M, 3)", "{Code()}\n"},
      {"getNthComponentModification(P.M, 4)", "{}\n"},
      {"getNthComponentModification(P.M, 9)", "Error\n"},
      {"isParameter(k, P.M)", "true\n"},
      {"isConstant(n, P.M)", "true\n"},
      {"isConstant(x, P.M)", "false\n"},
      {"isProtected(y, P.M)", "true\n"},
      {"isProtected(y[1], P.M)", "true\n"},
      {"isProtected(k, Nope)", "false\n"},
      {"getParameterNames(P.M)", "{k}\n"},
      {"getParameterNames(Nope)", "Error\n"},
      {"getParameterValue(P.M, k)", "1\n"},
      {"getParameterValue(P.M, x)", "\n"},
      {"getParameterValue(P.M, k[1])", "Error\n"},
      {"getComponentModifierValue(P.M, k[1])", "1\n"},
      {"getComponentModifierNames(P.M, u)", "{start, fixed}\n"},
      {"getComponentModifierNames(P.M, x)", "{}\n"},
      // n stands after the equation section, where these lookups stop.
      {"getComponentModifierNames(P.M, n)", "{}\n"},
      {"getComponentModifierValue(P.M, u.start)", " = 0\n"},
      {"getComponentModifierValue(P.M, u.nominal)", "Error\n"},
  });
  // The n-th component's failure is announced on standard output.
  testing::internal::CaptureStdout();
  // D is a short definition with no sections of its own, so not even position 1 exists. The output
  // is captured to be compared and to stay out of the test log.
  EXPECT_EQ(run("getNthComponent(D, 1)"), "Error\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Interactive.getNthComponent2 failed\n");
}

TEST_F(Commands, ConnectionsAndConnectors) {
  // Ports has one connection or component for each case the queries separate: a connect inside a
  // for loop, one in an initial equation section, an unknown type, a constrained port and a
  // protected one. Two is inherited once publicly and once in the protected section. The models
  // after it form cycles through extends clauses and short definitions.
  define(
      "connector Pin Real v; flow Real i; end Pin;"
      "expandable connector Bus end Bus;"
      "record Rec Real a; end Rec;"
      "model Two Pin p, n; end Two;"
      "model Ports"
      "  extends Two;"
      "  Pin q[3];"
      "  Bus bus;"
      "  Rec rec;"
      "  Missing m;"
      "  replaceable Pin r constrainedby Pin;"
      "protected"
      "  Pin hidden;"
      "  extends Two;"
      "equation"
      "  connect(p, n);"
      "  for i in 1:3 loop connect(q[i], p); end for;"
      "  connect(q[1], n) \"first \\\"quoted\\\"\";"
      "initial equation"
      "  connect(p, q[2]);"
      "equation"
      "  connect(bus, bus);"
      "end Ports;"
      "model Same = Ports;"
      "model A extends A; end A;"
      "model B1 extends B2; Pin p; end B1; model B2 extends B1; Pin p2; end B2;"
      "model C1 = C2; model C2 = C1;");
  // Three connections count: p to n, q[1] to n and bus to bus. The one in the for loop and the one
  // among the initial equations do not. Inherited connectors come before own ones, so p and n from
  // Two take positions 1 and 2. In the cycle, B1 gets p2 from B2 and then adds its own p; B2 leads
  // back to B1, which is not entered again, so the count is 2.
  expectReplies({
      {"getConnectionCount(Ports)", "3\n"},
      {"getConnectionCount(Same)", "0\n"},
      {"getConnectionCount(Nope)", "Error\n"},
      {"getNthConnection(Ports, 1)", "{p,n, \"\"}\n"},
      {"getNthConnection(Ports, 2)", "{q[1],n, \"first \\\"quoted\\\"\"}\n"},
      {"getNthConnection(Ports, 3)", "{bus,bus, \"\"}\n"},
      {"getNthConnection(Ports, 0)", "Error\n"},
      {"getNthConnection(Ports, 4)", "Error\n"},
      {"getNthConnection(Same, 1)", "Error\n"},
      // Two inherited, q (one array), bus; not the record, the unknown type,
      // the constrained port or the protected ones.
      {"getConnectorCount(Ports)", "4\n"},
      {"getNthConnector(Ports, 1)", "p,Pin\n"},
      {"getNthConnector(Ports, 2)", "n,Pin\n"},
      {"getNthConnector(Ports, 3)", "q,Pin\n"},
      {"getNthConnector(Ports, 4)", "bus,Bus\n"},
      {"getNthConnector(Ports, 5)", "Error\n"},
      {"getNthConnector(Ports, 0)", "Error\n"},
      {"getConnectorCount(Same)", "4\n"},
      {"getNthConnector(Same, 1)", "Error\n"},
      {"getConnectorCount(Nope)", "Error\n"},
      // Inheritance cycles: a class met again contributes nothing.
      {"getConnectorCount(A)", "0\n"},
      {"getNthConnector(A, 1)", "Error\n"},
      {"getConnectorCount(B1)", "2\n"},
      {"getNthConnector(B1, 1)", "p2,Pin\n"},
      {"getNthConnector(B1, 2)", "p,Pin\n"},
      {"getNthConnector(B1, 3)", "Error\n"},
      {"getConnectorCount(C1)", "0\n"},
  });
}

TEST_F(Commands, Inheritance) {
  // M has four extends clauses: public A and Nowhere, a protected B and a public B. Nowhere is not
  // defined, so the names that can be resolved are fewer than the clauses written.
  define(
      "package P"
      "  model A end A;"
      "  model B end B;"
      "  model M extends A; extends Nowhere; protected extends B; public extends B; end M;"
      "  type T = Real;"
      "end P;"
      "model Top end Top;"
      "model N extends Top; end N;");
  // The count takes the public clauses A, Nowhere and B, which makes 3, whether or not they can be
  // found. A short definition such as T counts as having one base. The full names are only P.A and
  // P.B, so position 3 is read from the written list, again counted from its start, and gives A.
  expectReplies({
      {"getInheritanceCount(P.M)", "3\n"},
      {"getInheritanceCount(P.T)", "1\n"},
      {"getInheritanceCount(Nope)", "0\n"},
      {"getNthInheritedClass(P.M, 1)", "P.A\n"},
      // Nowhere is not found: the later public base moves up.
      {"getNthInheritedClass(P.M, 2)", "P.B\n"},
      // No third full name: the written names, later sections first
      // (B, B, A, Nowhere).
      {"getNthInheritedClass(P.M, 3)", "A\n"},
      {"getNthInheritedClass(P.M, 4)", "Nowhere\n"},
      {"getNthInheritedClass(P.M, 5)", "Error\n"},
      {"getNthInheritedClass(N, 1)", "Top\n"},
      {"getNthInheritedClass(Nope, 1)", "Error\n"},
  });
  // E changes both parameters of B, and m has a nested modification besides its value. Twice
  // extends the same base two times.
  define(
      "package Q"
      "  model B parameter Real k = 1; parameter Real m = 1; end B;"
      "  model E extends B(k = 3, m(start = 2) = 4); end E;"
      "  model Twice extends B; extends B(k = 2); end Twice;"
      "end Q;");
  // A nested modification is listed after its owner with a dotted name, here m.start. Asking for m
  // gives the nested part together with the value, asking for m.start only the inner one.
  expectReplies({
      // The base class is named by its fully qualified path.
      {"getExtendsModifierNames(Q.E, Q.B)", "{k, m, m.start}\n"},
      {"getExtendsModifierNames(Q.E, B)", "Error\n"},
      {"getExtendsModifierValue(Q.E, Q.B, k)", " = 3\n"},
      {"getExtendsModifierValue(Q.E, Q.B, m)", "(start = 2) = 4\n"},
      {"getExtendsModifierValue(Q.E, Q.B, m.start)", " = 2\n"},
      {"getExtendsModifierValue(Q.E, Q.B, x)", "Error\n"},
      // Two clauses of the same base class are not told apart.
      {"getExtendsModifierNames(Q.Twice, Q.B)", "Error\n"},
  });
}

TEST_F(Commands, FallThroughAndArgumentShapes) {
  // k has the value 2, so a plain query for it would get an answer; the rows below differ from
  // such a query in the shape of their arguments.
  define("model M parameter Real k = 2; Real x; end M;");
  // An empty line as reply means that no query took the command. This differs from "Error", which
  // a query replies itself when the arguments have the right shape but name nothing.
  expectReplies({
      // Named arguments where the command takes none: not a command.
      {"getParameterValue(M, k, extra = 1)", "\n"},
      {"getParameterNames(M, extra = 1)", "\n"},
      // A subscripted class has no path: the query fails and falls through.
      {"getComponentCount(M[1])", "\n"},
      {"getNthComponent(M, 1.0)", "\n"},
      {"getComponents(M, M)", "\n"},
      {"getPackages(M, M)", "\n"},
      {"getDefinitions(\"x\")", "\n"},
  });
}

TEST_F(Commands, SecondTableSettings) {
  // The variable may be set in the environment the tests run in, and the first read below expects
  // it to be absent.
  unsetenv("ZUB_QUERY_TEST_VAR");
  // Each setting is read back after it is written. The refused version 4.x must leave the earlier
  // 3.x in place, so the third read gives the same as the second.
  expectReplies({
      {"getAnnotationVersion()", "\"2.x\"\n"},
      {"setAnnotationVersion(\"3.x\")", "true\n"},
      {"getAnnotationVersion()", "\"3.x\"\n"},
      {"setAnnotationVersion(\"4.x\")", "false\n"},
      {"getAnnotationVersion()", "\"3.x\"\n"},
      {"setNoSimplify(true)", "NoSimplify = true\n"},
      {"getNoSimplify()", "NoSimplify = true\n"},
      {"getEnvironmentVar(\"ZUB_QUERY_TEST_VAR\")", "error\n"},
      {"setEnvironmentVar(\"ZUB_QUERY_TEST_VAR\", \"v 1\")", "Ok\n"},
      {"getEnvironmentVar(\"ZUB_QUERY_TEST_VAR\")", "v 1\n"},
      {"getErrorString()", "\"\"\n"},
      {"getClassNamesForSimulation()", "{}\n"},
      {"setClassNamesForSimulation(\"{A,B}\")", "true\n"},
      {"getClassNamesForSimulation()", "{A,B}\n"},
      {"parseFile(\"/nonexistent/q.mo\")", "error\n"},
      {"loadFileInteractiveQualified(\"/nonexistent/q.mo\")", "error\n"},
      {"loadFileInteractive(\"/nonexistent/q.mo\")", "error\n"},
  });
  // The environment belongs to the whole process, so the value set by command is removed again for
  // the tests that follow.
  unsetenv("ZUB_QUERY_TEST_VAR");
  // The corba text is the same twice: the print buffer is emptied around it.
  define("model M end M;");
  const std::string first = run("getAstAsCorbaString()");
  EXPECT_NE(first.find("M"), std::string::npos);
  EXPECT_EQ(run("getAstAsCorbaString()"), first);
  EXPECT_EQ(PrintBuffer::contents(), "");
}

// A nested class and an unrelated top-level class of the same name: the
// conversion of the nested one goes back into its own package.
TEST_F(Commands, RefactorClassStoresTheNestedClassInItsPackage) {
  define(testsupport::nestedGraphicsModel);
  // Taken before the conversion, the text of the top-level M and the list of names serve as the
  // standard for what must not change.
  const std::string unrelated = run("list(M)");
  const std::string names = run("getClassNames()");
  const std::string reply = run("refactorClass(Top.P.M)");
  // Searching backward from position 0 can match only at the very start, so this checks that the
  // reply begins with the converted model.
  EXPECT_EQ(reply.rfind("model M\n  Sub.A a1 annotation(Placement(", 0), 0u) << reply;
  EXPECT_EQ(run("list(M)"), unrelated);
  // A copy stored at the top level by mistake would show up here as a new or moved name.
  EXPECT_EQ(run("getClassNames()"), names);
  const std::string stored = run("list(Top.P.M)");
  EXPECT_NE(stored.find("Sub.A a1 annotation(Placement("), std::string::npos) << stored;
  // The reply ends with a line end and list() puts its text in quotes. Dropping that last
  // character and adding the quotes makes the two comparable: the class returned is exactly the
  // one stored.
  EXPECT_EQ("\"" + reply.substr(0, reply.size() - 1) + "\"\n", stored);
  // The types are those of the class's own package.
  for (const char* component : {"a1", "b1"})
    EXPECT_NE(stored.find("Sub." + std::string(1, component[0] - 'a' + 'A') + " " + component +
                          " annotation(Placement(transformation(x = 10.0, y = 10.0, scale = 0.2, aspectRatio = 1.0, "
                          "flipHorizontal = false, flipVertical = false)));"),
              std::string::npos)
        << component << "\n" << stored;
}

// A file the parser recovered from a syntax error in is not loaded: each
// loading command replies "error" with the parser's message queued, and the
// stored program, which holds a class of the same name, is as it was.
TEST_F(Commands, FileWithASyntaxErrorIsNotLoaded) {
  namespace fs = std::filesystem;
  // The process number in the directory name keeps test runs at the same time from writing into
  // each other's files.
  const fs::path dir = fs::temp_directory_path() / ("zub_query_syntax_" + std::to_string(::getpid()));
  fs::create_directories(dir / "L");
  const std::string file = (dir / "B.mo").string();
  // The broken class stands between two good ones, so a parser that recovers has something to hand
  // over. Good has g = 1 here and g = 0 in the session, so loading even the recovered part would
  // change the program.
  const std::string text =
      "package B\n  model Good Real g = 1; end Good;\n  model Broken Real x = ; end Broken;\n"
      "  model After Real a = 2; end After;\nend B;\n";
  // The stream is a temporary and is closed at the end of the statement, so the text is on disk
  // before a command reads it.
  std::ofstream(file) << text;
  // In a package kept in a directory, a broken class file spoils the load.
  const std::string root = (dir / "L" / "package.mo").string();
  std::ofstream(root) << "package L end L;\n";
  // The error is in C.mo while package.mo is correct, so the load can fail only after the
  // directory's other files have been read.
  std::ofstream((dir / "L" / "C.mo").string()) << "within L; model C Real c = ; end C;\n";
  define("package B model Good Real g = 0; end Good; end B;");
  // The whole program is kept for comparison, because a partial load could change more than the
  // class B.
  const Absyn::Program before = st.program;
  for (const std::string& command : {"loadFileInteractive(\"" + file + "\")",
                                     "loadFileInteractiveQualified(\"" + file + "\")",
                                     "parseFile(\"" + file + "\")", "loadFileInteractive(\"" + root + "\")"}) {
    EXPECT_EQ(run(command), "error\n") << command;
    EXPECT_EQ(st.program, before) << command;
    // Read after each command, so that a loading command that fails without a message is noticed.
    const std::string messages = run("getErrorString()");
    EXPECT_NE(messages.find("Error: unexpected token: ;"), std::string::npos) << command << messages;
  }
  std::ifstream in(file);
  // The commands must leave the file on disk as it was written, too.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
  fs::remove_all(dir);
}

TEST_F(Commands, NamedClassAnnotations) {
  // The classes put their annotations in different places: directly in the class, on a short
  // definition, in a second annotation item, after the equations, and in a protected section. Bare
  // has an empty Documentation, Three has none.
  define(
      "model World annotation(defaultComponentName = \"world\", defaultComponentPrefixes = \"inner replaceable\","
      "  Documentation(revisions = \"r\", other = 1, info = \"<html>i</html>\")); end World;"
      "model Bare annotation(Documentation()); end Bare;"
      "model Three annotation(defaultComponentName = 3); end Three;"
      "type Short = Real annotation(defaultComponentName = \"s\");"
      "model Later Real x; annotation(Icon()); annotation(defaultComponentName = \"late\"); end Later;"
      // Annotations after the equations, in a protected section, and in a
      // public section after an equation section.
      "model After Real x; equation x = 1; annotation(defaultComponentName = \"after\","
      "  defaultComponentPrefixes = \"inner\", Documentation(info = \"a\")); end After;"
      "model Prot protected Real p; annotation(Documentation(info = \"p\")); end Prot;"
      "model EqFirst Real x; equation x = 1; public"
      "  annotation(Icon(coordinateSystem(extent = {{-10, -10}, {10, 10}}))); end EqFirst;");
  // An empty Documentation replies "{}", a missing one an empty line, and so does an unknown
  // class. Entries other than info and revisions are left out, as other = 1 in World shows. The
  // name is printed as the expression it is, so the 3 of Three has no quotes, and the integers of
  // the icon's extent come out as reals.
  expectReplies({
      {"getDefaultComponentName(World)", "\"world\"\n"},
      {"getDefaultComponentPrefixes(World)", "\"inner replaceable\"\n"},
      {"getDocumentationAnnotation(World)", "{\"r\",\"<html>i</html>\"}\n"},
      {"getDocumentationAnnotation(Bare)", "{}\n"},
      {"getDocumentationAnnotation(Three)", "\n"},
      {"getDocumentationAnnotation(Nope)", "\n"},
      {"getDefaultComponentName(Three)", "3\n"},
      {"getDefaultComponentName(Short)", "\"s\"\n"},
      // Every annotation item is tried in turn.
      {"getDefaultComponentName(Later)", "\"late\"\n"},
      {"getDefaultComponentPrefixes(Bare)", "\n"},
      {"getDefaultComponentName(Nope)", "\n"},
      {"getDefaultComponentName(After)", "\"after\"\n"},
      {"getDefaultComponentPrefixes(After)", "\"inner\"\n"},
      {"getDocumentationAnnotation(After)", "{\"a\"}\n"},
      {"getDocumentationAnnotation(Prot)", "{\"p\"}\n"},
      {"getIconAnnotation(EqFirst)", "{-10.0,-10.0,10.0,10.0}\n"},
  });
}

TEST_F(Commands, ElementsOfVisualisationTypes) {
  // The declarations differ in type and in the number of names: x has a type the listing does not
  // want, s1 and s2 share one declaration, and p2 is protected.
  define(
      "model V Tamblet.Position p1 \"first\"; Real x; Tamblet.PositionSize s1, s2;"
      " protected Tamblet.Position p2; end V;"
      "model Plain Real x; end Plain;");
  testing::internal::CaptureStdout();
  // Each matching declaration gives one line, its names followed by the type, and an empty line
  // separates the public from the protected section.
  EXPECT_EQ(run("getElementsOfVisType(V)"),
            "p1,\"first\":Tamblet.Position\ns1,\"\", s2,\"\":Tamblet.PositionSize\n\np2,\"\":Tamblet.Position\n");
  // The query also writes to standard output, and that text is part of what is checked. The names
  // of a matching declaration appear twice, those of x only once.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "names: p1,\"first\"\nnames: p1,\"first\"\nnames: x,\"\"\nnames: s1,\"\", s2,\"\"\n"
            "names: s1,\"\", s2,\"\"\nnames: p2,\"\"\nnames: p2,\"\"\n"
            "elementsofvistype:\np1,\"first\":Tamblet.Position\ns1,\"\", s2,\"\":Tamblet.PositionSize\n\n"
            "p2,\"\":Tamblet.Position");
  // This capture only keeps the output out of the test log. It must be ended below, since the
  // framework allows one capture at a time.
  testing::internal::CaptureStdout();
  EXPECT_EQ(run("getElementsOfVisType(Plain)"), "\n");
  testing::internal::GetCapturedStdout();
}

// The order the visualisation-type listing relies on.
TEST(ListUnion, KeepsTheSecondListsLastEqualElement) {
  using Util::listUnion;
  // b is in both lists and is kept where the second list has it. What is left of the first list
  // comes in front in reverse order, c before a, and the second list follows as written.
  EXPECT_EQ(listUnion(V{"a", "b", "c"}, V{"b", "d"}), (V{"c", "a", "b", "d"}));
  // Of the two equal elements the last stays, so x moves behind y.
  EXPECT_EQ(listUnion(V{}, V{"x", "y", "x"}), (V{"y", "x"}));
  EXPECT_EQ(listUnion(V{"a", "a"}, V{}), (V{"a"}));
}

TEST_F(Commands, AnnotationElaboration) {
  // Builds one argument of the form name(args) = binding. Leaving out the binding gives a
  // modification without a value, which the graphics case below depends on.
  auto mod = [](const std::string& name, std::vector<ElementArg> args, std::optional<Exp> binding = std::nullopt) {
    return ElementArg(MODIFICATION{false, Each::NON_EACH, CREF_IDENT{name, {}}, CLASSMOD{std::move(args), binding},
                                   std::nullopt});
  };
  const Program v2 = Interactive::modelicaAnnotationProgram("2.x");
  // Class defaults, fifteen entries of the placement record.
  EXPECT_EQ(Interactive::getAnnotationString(v2, {mod("Placement", {})}),
            "true,0.0,0.0,1.0,1.0,false,false,0.0,0.0,0.0,1.0,1.0,false,false,0.0");
  // An unbound last variable leaves a trailing comma.
  EXPECT_EQ(Interactive::getAnnotationString(v2, {mod("CoordinateSystem", {})}), "-,-,-,");
  // A graphics argument without "=" is no graphics expression.
  EXPECT_EQ(Interactive::getAnnotationString(v2, {mod("Icon", {mod("graphics", {})})}), "-10.0,-10.0,10.0,10.0");
  // The loop compares the whole content of the print buffer, so text from earlier calls has to go
  // first.
  PrintBuffer::clear();
  // The three failing inputs are no annotation at all, two at once, and one whose name has no
  // record: the function wants exactly one that it knows.
  for (const std::vector<ElementArg>& bad :
       {std::vector<ElementArg>{}, std::vector<ElementArg>{mod("Placement", {}), mod("Placement", {})},
        std::vector<ElementArg>{mod("NoSuchRecord", {})}}) {
    EXPECT_THROW(Interactive::getAnnotationString(v2, bad), Failure);
    EXPECT_EQ(PrintBuffer::contents(), "Interactive.getAnnotationString failed!\n");
    // Cleared in each round; otherwise the second failure would find its line in the buffer twice.
    PrintBuffer::clear();
  }
  EXPECT_THROW(Interactive::getAnnotationString(Interactive::modelicaAnnotationProgram("1.x"), {mod("Placement", {})}),
               Failure);
  EXPECT_THROW(Interactive::modelicaAnnotationProgram("4.x"), Failure);
  // Only the first graphics argument is split off. The other arguments, a second graphics among
  // them, stay in the remaining list.
  auto [others, graphics] =
      Interactive::stripGraphicsModification({mod("a", {}), mod("graphics", {}), mod("graphics", {}), mod("b", {})});
  EXPECT_EQ(others.size(), 3u);  // a, the second graphics, b
  EXPECT_EQ(graphics.size(), 1u);
}

TEST_F(Commands, ExtendsMaps) {
  // C extends B twice, first with an IconMap annotation and then without one, so positions 1 and 2
  // show both cases for the same base.
  define("model B end B; model C extends B annotation(IconMap(primitivesVisible = false)); extends B; end C;");
  // The same query is asked before and after the change of version, so the order of these rows
  // matters. The space in "{B, {}}" marks a clause that has an annotation but gives no text;
  // "{B,{}}" is a clause without an annotation. The four zeros under 3.x are defaults, as the
  // clause sets only primitivesVisible.
  expectReplies({
      // No IconMap record under 2.x: the entry gives no text.
      {"getNthInheritedClassIconMapAnnotation(C, 1)", "{B, {}}\n"},
      {"setAnnotationVersion(\"3.x\")", "true\n"},
      {"getNthInheritedClassIconMapAnnotation(C, 1)", "{B, 0.0,0.0,0.0,0.0,false}\n"},
      {"getNthInheritedClassDiagramMapAnnotation(C, 1)", "{B, {}}\n"},
      {"getNthInheritedClassIconMapAnnotation(C, 2)", "{B,{}}\n"},
      {"getNthInheritedClassIconMapAnnotation(C, 3)", "{Error,{}}\n"},
      {"getNthInheritedClassDiagramMapAnnotation(Nope, 1)", "{Error,{}}\n"},
  });
}

TEST_F(Commands, GuardedCommandsRollBackTheirMessages) {
  // The transformation names an entry, nosuch, that its record does not have, so working out this
  // annotation fails and can queue messages on the way.
  define("model M Real x annotation(Placement(transformation(nosuch = 1))); end M;");
  // Queued ahead of the commands to show that rolling back stops at the state before them and does
  // not empty the queue.
  Error::addMessage(Error::LOOKUP_ERROR, {"Before", "here"});
  expectReplies({
      {"getNthComponentAnnotation(M, 1)", "{}\n"},
      {"getComponentAnnotations(M)", "{{}}\n"},
      {"getNthComponentAnnotation(Nope, 1)", "Error\n"},
      {"getIconAnnotation(M)", "\n"},
  });
  // Only what was queued before the commands is left.
  EXPECT_EQ(Error::printMessagesStr(), "Error: Class Before not found in scope here.\n");
}

TEST_F(Commands, DefinitionsListing) {
  // With no classes loaded, the reply is the bare frame of quotes and brackets that also surrounds
  // the full listing below.
  EXPECT_EQ(run("getDefinitions(true)"), "\"(\n\n)\"\n");
  define(
      "package P"
      "  record R constant Real c = 1; Real v; Real w[2]; extends Base; end R;"
      "  model M end M;"
      "  function f input Real a; input Real[2] b[3]; output Real y; protected Real t; algorithm y := a; end f;"
      "  type A2 = Real[2, 3];"
      "end P;");
  // Text put into the print buffer beforehand must neither get into the reply nor be lost; the
  // check after the two listings looks for it.
  PrintBuffer::append("kept");
  // The constant c is left out of the record, and w appears without its dimension.
  const std::string record = "(record R (Real v) (Real w) (extends Base) )";
  // With true, functions are listed by their inputs and outputs, and the protected t is left out.
  // The model M gives no text, which leaves the empty line after the record.
  EXPECT_EQ(run("getDefinitions(true)"), "\"(\n(package P\n" + record +
                                             "\n\n(function f (input Real a) (input [2Real b) (output Real y) )\n"
                                             "(type A2 [2Real )\n)\n\n)\"\n");
  // With false the function gives no text either, so there are now two empty lines, one for M and
  // one for f.
  EXPECT_EQ(run("getDefinitions(false)"), "\"(\n(package P\n" + record + "\n\n\n(type A2 [2Real )\n)\n\n)\"\n");
  EXPECT_EQ(PrintBuffer::contents(), "kept");
  // Partial functions, uniontypes and polymorphic replaceable types.
  auto [parsed, status] = Parser::parseString("partial function pf end pf; model N end N;");
  ASSERT_EQ(status, "Ok");
  // A partial function is printed even with the flag false, which drops the ordinary function f
  // above. The model N gives an empty text with the flag true.
  EXPECT_EQ(Interactive::getDefinitionsClass(parsed->classes[0], false), "(partial function pf )");
  EXPECT_EQ(Interactive::getDefinitionsClass(parsed->classes[1], true), "");
  EXPECT_EQ(Interactive::getDefinitionsClass(cls("U", {}, "", R_UNIONTYPE{}), true), "(uniontype U )");
  const TypeSpec listOfInt = TPATH_ARGS{IDENT{"List"}, {TPATH{IDENT{"Integer"}, std::nullopt}}, std::nullopt};
  EXPECT_EQ(Interactive::getDefinitionTypeSpecPathString(listOfInt), "List<Integer>");
  // A type defined as polymorphic<Any>. It is printed as a replaceable type and not by the type it
  // stands for.
  const Class poly = CLASS{"T", false, false, false, R_TYPE{},
                           DERIVED{TPATH_ARGS{IDENT{"polymorphic"}, {TPATH{IDENT{"Any"}, std::nullopt}}, std::nullopt},
                                   ATTR{false, false, Variability::VAR, Direction::BIDIR, {}}, {}, std::nullopt},
                           dummyInfo};
  // T is replaceable without a constraining clause, while the record K has one. Only T appears in
  // the result, so the clause is what keeps K out.
  const Class pkg = cls("Q", {PUBLIC{{ElementItem(ELEMENTITEM{ELEMENT{false, std::nullopt, InnerOuter::UNSPECIFIED, "??",
                                                                        CLASSDEF{true, poly}, dummyInfo, std::nullopt}}),
                                      classItem(cls("K", {}, "", R_RECORD{}), true)}}},
                      "", R_PACKAGE{});
  EXPECT_EQ(Interactive::getDefinitionsClass(pkg, false), "(package Q\n(replaceable type T)\n)");
}

}  // namespace
