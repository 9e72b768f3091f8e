// Tests of the simplified class representation: its values, accessors,
// printers, equation texts, iterator search and equality.
#include <gtest/gtest.h>

#include "SCodeTestTrees.hpp"
#include "model/SCode.hpp"
#include "base/PrintBuffer.hpp"

using namespace scodetest;
using namespace SCode;

namespace {

// A modifier that carries a value and nothing else; binding(i(1)) prints as " = 1". The flag
// beside the expression is false here, and modEqual does not look at it.
Mod binding(const A::Exp& e) { return MOD{false, A::Each::NON_EACH, {}, std::make_pair(e, false)}; }
// A modifier with sub-modifiers but no value of its own.
Mod subs(std::vector<SubMod> s) { return MOD{false, A::Each::NON_EACH, std::move(s), std::nullopt}; }
// A MOD with nothing in it, which is a different value from NOMOD and does not compare equal to
// it.
Mod emptyMod() { return subs({}); }

// A class body that has elements at most; equations, algorithms, external declaration, annotations
// and comment stay empty, so a test adds just the part it is about.
ClassDef emptyParts(std::vector<Element> elements = {}) {
  return PARTS{std::move(elements), {}, {}, {}, {}, std::nullopt, {}, std::nullopt};
}

// Both prefix flags are false; a test that needs a partial class goes through classSetPartial.
Class sclass(const std::string& name, const Restriction& r, const ClassDef& body) {
  return CLASS{name, false, false, r, body};
}

// Defaults to a plain scalar variable, so a printed or compared difference comes from what the
// test passes in.
Attributes attrs(Variability v = Variability::VAR, std::vector<A::Subscript> dims = {}) {
  return ATTR{std::move(dims), false, false, Accessibility::READ_WRITE, v, A::Direction::BIDIR};
}

// Returns the COMPONENT itself and not an Element, so that a test can still change single fields
// before it is wrapped. All prefixes are off, and comment, condition, info and base class path are
// absent.
COMPONENT component(const std::string& name, const Mod& m = NOMOD{},
                    Variability v = Variability::VAR, const std::string& type = "Real") {
  return COMPONENT{name,     A::InnerOuter::UNSPECIFIED, false, false, false, attrs(v),
                   tpath(type), m, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                   std::nullopt};
}

// The element and the class inside it get the same name.
Element classdef(const std::string& name, const ClassDef& body, const Restriction& r = MODEL{}) {
  return CLASSDEF{name, false, false, sclass(name, r, body), std::nullopt, std::nullopt};
}

EEquation eq(const A::Exp& a, const A::Exp& b) { return EQ_EQUALS{a, b, std::nullopt}; }

// Literals keep the given order and have no comments; order matters to classDefEqual, comments do
// not.
ClassDef enumeration(std::vector<std::string> names) {
  std::vector<Enum> lits;
  for (auto& n : names) lits.push_back(ENUM{n, std::nullopt});
  return ENUMERATION{std::move(lits), std::nullopt};
}

}  // namespace

// ---------------------------------------------------------------------------
// Data model and accessors.

TEST(SCodeData, NomodAndEmptyModAreDifferentValues) {
  // Neither the plain comparison nor modEqual may treat a missing modifier as an empty one, so
  // code that builds modifiers must not swap the two.
  EXPECT_FALSE(Mod(NOMOD{}) == emptyMod());
  EXPECT_TRUE(Mod(NOMOD{}) == Mod(NOMOD{}));
  EXPECT_FALSE(modEqual(NOMOD{}, emptyMod()));
  EXPECT_TRUE(modEqual(NOMOD{}, NOMOD{}));
}

TEST(SCodeAccessors, NamesAndBaseClassPaths) {
  BaseClassPath base = std::make_pair(path("P.B"), emptyMod());
  COMPONENT inherited = component("x");
  // The base class path is a pair of the class path and the modifier used in the extends; it comes
  // back unchanged from the accessor.
  inherited.baseClassPath = base;
  EXPECT_EQ(elementName(Element(inherited)), "x");
  EXPECT_TRUE(elementBaseClassPath(Element(inherited)) == base);
  EXPECT_EQ(elementName(classdef("L", emptyParts())), "L");
  // Extends clauses, imports and unit definitions carry neither a name of their own nor a base
  // class path, and the accessors answer for them without failing.
  const std::vector<Element> nameless = {EXTENDS{path("B"), emptyMod(), std::nullopt},
                                         IMPORT{A::QUAL_IMPORT{path("P")}},
                                         DEFINEUNIT{"N", std::nullopt, std::nullopt}};
  for (const Element& e : nameless) {
    EXPECT_EQ(elementName(e), "");
    EXPECT_FALSE(elementBaseClassPath(e).has_value());
  }
}

TEST(SCodeAccessors, ElementSearchesOverTheBody) {
  Element ext = EXTENDS{path("x"), emptyMod(), std::nullopt};
  // The name x occurs three times on purpose: as the path of an extends clause, as a local class
  // and as a component, in that order.
  std::vector<Element> elts = {ext, IMPORT{A::QUAL_IMPORT{path("P")}}, classdef("x", emptyParts()),
                               component("x"), component("y")};
  Class c = sclass("C", MODEL{}, emptyParts(elts));
  EXPECT_TRUE(getElementNamed("x", c).is<CLASSDEF>());  // the first of that name
  // The search goes on past elements of other kinds and names; y is the last of the five.
  EXPECT_TRUE(getElementNamed("y", c).is<COMPONENT>());
  // An unknown name is a Failure, not an empty result, so a caller that is unsure has to be ready
  // to catch it.
  EXPECT_THROW(getElementNamed("z", c), Failure);
  // Just components count here, so x stands for the component and the local class x adds no second
  // entry.
  EXPECT_EQ(componentNames(c), (std::vector<std::string>{"x", "y"}));
  // Counts all elements, including the extends clause and the import that have no name: five in
  // all, against two components.
  EXPECT_EQ(countParts(c), 5);
  auto [comps, names] = getClassComponents(c);
  EXPECT_EQ(comps.size(), 2u);
  EXPECT_EQ(names, (std::vector<std::string>{"x", "y"}));
  // The body of a class extends holds elements as well, and they are searched like those of PARTS.
  ClassDef ce = CLASS_EXTENDS{"B", emptyMod(), {component("z")}, {}, {}, {}, {}, {}, std::nullopt};
  EXPECT_EQ(componentNames(sclass("C", MODEL{}, ce)), (std::vector<std::string>{"z"}));

  // Bodies without an element list split the accessors into two groups: the search and
  // getClassComponents fail, while componentNames and countParts answer with an empty list and 0.
  const std::vector<ClassDef> noElements = {
      DERIVED{tpath("Real"), emptyMod(), attr(), std::nullopt}, enumeration({"a"}),
      OVERLOAD{{path("f")}, std::nullopt}, PDER{path("f"), {"x"}, std::nullopt}};
  for (const ClassDef& body : noElements) {
    Class d = sclass("D", TYPE{}, body);
    EXPECT_THROW(getClassComponents(d), Failure);
    EXPECT_THROW(getElementNamed("x", d), Failure);
    EXPECT_TRUE(componentNames(d).empty());
    EXPECT_EQ(countParts(d), 0);
  }
}

TEST(SCodeAccessors, UpdatesAndPredicates) {
  Class c = sclass("C", FUNCTION{}, emptyParts());
  // The update gives back a changed class and leaves its argument alone. Since a Class is reached
  // through "->", the check on c guards against a change made through shared contents.
  Class p = classSetPartial(c, true);
  EXPECT_TRUE(p->partialPrefix);
  EXPECT_FALSE(c->partialPrefix);
  Class e = setClassRestriction(EXTFUNCTION{}, c);
  EXPECT_TRUE(e->restriction.is<EXTFUNCTION>());
  EXPECT_TRUE(isFunction(c));
  // An external function counts as a function too, so isFunction does not tell the two
  // restrictions apart.
  EXPECT_TRUE(isFunction(e));
  EXPECT_FALSE(isFunction(sclass("M", MODEL{}, emptyParts())));
  EXPECT_TRUE(isElementExtends(EXTENDS{path("B"), emptyMod(), std::nullopt}));
  EXPECT_FALSE(isElementExtends(component("x")));
  ClassDef ce = CLASS_EXTENDS{"B", emptyMod(), {}, {}, {}, {}, {}, {}, std::nullopt};
  // The negated predicate is false for a local class whose body is CLASS_EXTENDS. An ordinary
  // local class and an element that is no class at all both give true.
  EXPECT_FALSE(isNotElementClassExtends(classdef("B", ce)));
  EXPECT_TRUE(isNotElementClassExtends(classdef("B", emptyParts())));
  EXPECT_TRUE(isNotElementClassExtends(component("x")));
  EXPECT_TRUE(isParameterOrConst(Variability::PARAM));
  EXPECT_TRUE(isParameterOrConst(Variability::CONST));
  // A discrete variable can still change during simulation, so it belongs to neither group.
  EXPECT_FALSE(isParameterOrConst(Variability::DISCRETE));
  // Stricter than isParameterOrConst: a parameter does not pass.
  EXPECT_TRUE(isConstant(Variability::CONST));
  EXPECT_FALSE(isConstant(Variability::PARAM));
  EXPECT_EQ(attrVariability(attrs(Variability::DISCRETE)), Variability::DISCRETE);
}

// Both forms of an enumeration class give their literals; a body with
// anything beside the literal components, or any other class, gives none.
TEST(SCodeAccessors, EnumerationLiteralsOfEitherForm) {
  using Names = std::optional<std::vector<Ident>>;
  // A constant beside the plain variable "a", to show that the variability of a literal component
  // does not matter.
  const Element literalB = component("b", NOMOD{}, Variability::CONST);
  ClassDef withEquation = PARTS{{component("a")}, {EQUATION{eq(c("a"), c("b")), std::nullopt}}, {}, {}, {}, std::nullopt,
                                {}, std::nullopt};
  // Restriction and body have to fit: TYPE goes with an ENUMERATION body, and ENUMERATION_ with
  // PARTS made of components. Crossing them gives no value, as does a local class among the
  // literals. An enumeration without literals is still an enumeration and gives an empty list,
  // which is not the same as no value.
  const struct {
    Class cls;
    Names names;
  } cases[] = {
      {sclass("E", TYPE{}, enumeration({"x", "y"})), Names{{"x", "y"}}},
      {sclass("E", TYPE{}, enumeration({})), Names{std::vector<Ident>{}}},
      {sclass("E", ENUMERATION_{}, emptyParts({component("a"), literalB})), Names{{"a", "b"}}},
      {sclass("E", ENUMERATION_{}, emptyParts({component("a"), classdef("C", emptyParts())})), std::nullopt},
      {sclass("E", ENUMERATION_{}, withEquation), std::nullopt},
      {sclass("E", ENUMERATION_{}, enumeration({"x"})), std::nullopt},
      {sclass("E", TYPE{}, emptyParts({component("a")})), std::nullopt},
      {sclass("E", MODEL{}, enumeration({"x"})), std::nullopt},
  };
  // The row number is printed on failure, because the rows share the class name E.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(enumerationLiterals(cases[i].cls), cases[i].names) << i;
}

// Drops the sub-modifiers of a MOD while the final and each prefixes and the value survive. NOMOD
// and REDECL have no such list and come back as they are.
TEST(SCodeAccessors, StripSubmodKeepsBindingAndPrefixes) {
  Mod m = MOD{true, A::Each::EACH, {NAMEMOD{"a", binding(i(1))}}, std::make_pair(i(2), false)};
  EXPECT_TRUE(stripSubmod(m) == Mod(MOD{true, A::Each::EACH, {}, std::make_pair(i(2), false)}));
  EXPECT_TRUE(stripSubmod(NOMOD{}) == Mod(NOMOD{}));
  Mod redecl = REDECL{false, {component("x")}};
  EXPECT_TRUE(stripSubmod(redecl) == redecl);
}

// ---------------------------------------------------------------------------
// Printers.

TEST(SCodePrinters, ModifierTexts) {
  struct Case {
    Mod mod;
    std::string text;
  };
  // The blanks are part of the expected texts. A named sub-modifier writes its name and a blank,
  // and a value starts with a blank too, so "a" bound to 1 gives "a  = 1" with two, while an index
  // gives "[1] = 2" with one. "final" in a redeclare is followed directly by the element text. The
  // flag beside the value x is true and leaves no trace.
  const std::vector<Case> cases = {
      {NOMOD{}, ""},
      {emptyMod(), ""},
      {binding(i(1)), " = 1"},
      {MOD{true, A::Each::NON_EACH, {}, std::make_pair(c("x"), true)}, "final = x"},
      {MOD{false, A::Each::EACH, {NAMEMOD{"start", binding(i(0))}}, std::nullopt}, "each (start  = 0)"},
      {subs({NAMEMOD{"a", binding(i(1))}, NAMEMOD{"b", subs({NAMEMOD{"c", NOMOD{}}})}}),
       "(a  = 1, b (c ))"},
      {subs({IDXMOD{{sub(i(1))}, binding(i(2))}}), "([1] = 2)"},
      {REDECL{true, {component("x")}},
       "redeclare(finalCOMPONENT(x in/out:  mod:  tp: Real var :VAR, baseClass: <nothing>))"},
  };
  for (const Case& k : cases) EXPECT_EQ(printModStr(k.mod), k.text);
  EXPECT_EQ(printSubs1Str({}), "");
  // Unlike a modifier's text, the list comes without parentheses. The blank before the comma is
  // the one that ends the name a.
  EXPECT_EQ(printSubsStr({NAMEMOD{"a", NOMOD{}}, NAMEMOD{"b", NOMOD{}}}), "a , b ");
}

TEST(SCodePrinters, ElementTexts) {
  // Uses a value, a parameter and an inner prefix together, so that the order of the fields in the
  // text is fixed.
  COMPONENT x = component("x", binding(i(1)), Variability::PARAM);
  x.innerOuter = A::InnerOuter::INNER;
  EXPECT_EQ(printElementStr(x), "COMPONENT(x in/out: INNER mod:  = 1 tp: Real var :PARAM, baseClass: <nothing>)");
  EXPECT_EQ(printElementStr(EXTENDS{path("P.B"), subs({NAMEMOD{"k", binding(i(2))}}), std::nullopt}),
            "EXTENDS(P.B, modification=(k  = 2))");
  EXPECT_EQ(printElementStr(IMPORT{A::QUAL_IMPORT{path("P.Q")}}), "IMPORT(P.Q);");
  // The class text ends with a newline, so the closing parenthesis of CLASSDEF lands on a line of
  // its own.
  EXPECT_EQ(printElementStr(classdef("L", emptyParts({component("v")}))),
            "CLASSDEF(L,...,CLASS(L,_,_,MODEL,PARTS(\n"
            "COMPONENT(v in/out:  mod:  tp: Real var :VAR, baseClass: <nothing>),_,_,_,_,_))\n)");
  CLASSDEF inherited = classdef("L", enumeration({"a"})).as<CLASSDEF>();
  // Setting the base class path alone switches the form. The body is an enumeration, which
  // printClassdefStr refuses, so the text below can appear only if the body is not visited.
  inherited.baseClassPath = std::make_pair(path("P.B"), binding(i(3)));
  // An inherited local class prints its origin, not its body.
  EXPECT_EQ(printElementStr(inherited), "CLASSDEF(L, from baseclass: P.B with mod:  = 3)");
  // A unit definition has no text in this printer, so callers must expect a Failure for it.
  EXPECT_THROW(printElementStr(DEFINEUNIT{"N", std::nullopt, std::nullopt}), Failure);
}

TEST(SCodePrinters, ClassAndBodyTexts) {
  // The flag of CONNECTOR selects the word EXPANDABLE_CONNECTOR. Elements are joined by a comma
  // and a newline, and the five other parts show as underscores, whatever they hold.
  Class withTwo = sclass("C", CONNECTOR{true}, emptyParts({component("a"), component("b")}));
  EXPECT_EQ(printClassStr(withTwo),
            "CLASS(C,_,_,EXPANDABLE_CONNECTOR,PARTS(\n"
            "COMPONENT(a in/out:  mod:  tp: Real var :VAR, baseClass: <nothing>),\n"
            "COMPONENT(b in/out:  mod:  tp: Real var :VAR, baseClass: <nothing>),_,_,_,_,_))\n");
  // A class extends prints like PARTS with the class name in front; an empty element list leaves
  // its line break behind.
  ClassDef ce = CLASS_EXTENDS{"B", emptyMod(), {}, {}, {}, {}, {}, {}, std::nullopt};
  EXPECT_EQ(printClassdefStr(ce), "CLASS_EXTENDS(B PARTS(\n,_,_,_,_,_))");
  ClassDef derived = DERIVED{tpath("Real"), subs({NAMEMOD{"start", binding(i(1))}}), attr(), std::nullopt};
  EXPECT_EQ(printClassdefStr(derived), "DERIVED(Real,(start  = 1))");
  // Enumerations, overloads and partial derivatives have no text here. The modifier tests below
  // use the enumeration as a body that is sure to fail.
  EXPECT_THROW(printClassdefStr(enumeration({"a"})), Failure);
  EXPECT_THROW(printClassdefStr(OVERLOAD{{path("f")}, std::nullopt}), Failure);
  EXPECT_THROW(printClassdefStr(PDER{path("f"), {}, std::nullopt}), Failure);
}

TEST(SCodePrinters, FailingModifierWritesItsLineToThePrintBuffer) {
  // The buffer is shared by the whole process, so it is emptied before each check and again at the
  // end, or lines of one test would show up in another.
  PrintBuffer::clear();
  // A redeclare of a class with an enumeration body: the modifier is valid, but printing the body
  // fails, and that failure comes up through printModStr.
  Mod redecl = REDECL{false, {classdef("E", enumeration({"a"}))}};
  EXPECT_THROW(printModStr(redecl), Failure);
  EXPECT_EQ(PrintBuffer::contents(), "#-- Inst.printModStr failed\n");
  PrintBuffer::clear();
  // The last sub-modifier is tried twice, then the outer modifier fails too.
  EXPECT_THROW(printModStr(subs({NAMEMOD{"x", redecl}})), Failure);
  EXPECT_EQ(PrintBuffer::contents(), "#-- Inst.printModStr failed\n#-- Inst.printModStr failed\n"
                                     "#-- Inst.printModStr failed\n");
  PrintBuffer::clear();
  // A failing sub-modifier that is not the last is tried once.
  EXPECT_THROW(printModStr(subs({NAMEMOD{"x", redecl}, NAMEMOD{"y", binding(i(1))}})), Failure);
  EXPECT_EQ(PrintBuffer::contents(), "#-- Inst.printModStr failed\n#-- Inst.printModStr failed\n");
  PrintBuffer::clear();
}

TEST(SCodePrinters, NestedFailingModifiersWriteOneLineMorePerLevel) {
  // Each enclosing level writes its own failure line and the repeated line
  // of its last sub-modifier, without trying the nested modifiers again: the
  // lines grow with the depth, not doubling with it.
  Mod m = REDECL{false, {classdef("E", enumeration({"a"}))}};
  // Wraps the failing redeclare in 40 modifiers with one sub-modifier apiece, so at all levels the
  // failing one is also the last, the case that is tried twice.
  for (int level = 0; level < 40; ++level) m = subs({NAMEMOD{"a", m}});
  PrintBuffer::clear();
  EXPECT_THROW(printModStr(m), Failure);
  std::string expected;
  // One line from the redeclare and two from each of the 40 levels, 81 in total. Really trying
  // twice at each level would follow f(n) = 2 * f(n-1) + 1, so 3, 7, 15 and beyond a million
  // million lines at level 40.
  for (int line = 0; line < 1 + 2 * 40; ++line) expected += "#-- Inst.printModStr failed\n";
  EXPECT_EQ(PrintBuffer::contents(), expected);
  PrintBuffer::clear();
}

TEST(SCodePrinters, UnparseTexts) {
  // A component without prefixes still starts with the blank that separates prefix and type. The
  // origin comment is written even when there is no base class.
  EXPECT_EQ(unparseElementStr(component("x", binding(i(1)))),
            " Real x = 1; // from baseclass: <nothing>\n");
  COMPONENT p = component("k", NOMOD{}, Variability::PARAM, "Integer");
  // With both prefixes present the order is outer, then parameter, then the type. The origin then
  // names the class and its modifier, and "with mod: " stays even if that modifier is empty.
  p.innerOuter = A::InnerOuter::OUTER;
  p.baseClassPath = std::make_pair(path("B"), emptyMod());
  EXPECT_EQ(unparseElementStr(p), "outer parameter Integer k; // from baseclass: B with mod: \n");
  // The modifier of the extends clause, a value of 1 here, does not appear in this text, whereas
  // printElementStr does write such modifiers.
  EXPECT_EQ(unparseElementStr(EXTENDS{path("P.B"), binding(i(1)), std::nullopt}), "extends P.B;");
  EXPECT_EQ(unparseElementStr(IMPORT{A::QUAL_IMPORT{path("P.Q")}}), "import P.Q;");
  // The body between "class L" and "end L" is the text of the CLASS printer and not Modelica
  // source, so this output cannot be parsed back.
  EXPECT_EQ(unparseElementStr(classdef("L", emptyParts(), PACKAGE{})),
            "class L\nCLASS(L,_,_,PACKAGE,PARTS(\n,_,_,_,_,_))\nend L;\n");
  EXPECT_THROW(unparseElementStr(DEFINEUNIT{"N", std::nullopt, std::nullopt}), Failure);
  EXPECT_EQ(unparseOptPath(std::nullopt), "<nothing>");
}

TEST(SCodePrinters, WordsOfRestrictionsVariabilitiesAndPrefixes) {
  // The flags of CONNECTOR and OPERATOR choose between two words apiece, so both values are
  // listed. The path and index of a METARECORD do not show in its word.
  const std::vector<std::pair<Restriction, std::string>> restrictions = {
      {CLASS_{}, "CLASS"},
      {MODEL{}, "MODEL"},
      {RECORD{}, "RECORD"},
      {BLOCK{}, "BLOCK"},
      {CONNECTOR{false}, "CONNECTOR"},
      {CONNECTOR{true}, "EXPANDABLE_CONNECTOR"},
      {OPERATOR{false}, "OPERATOR"},
      {OPERATOR{true}, "OPERATOR_FUNCTION"},
      {TYPE{}, "TYPE"},
      {PACKAGE{}, "PACKAGE"},
      {FUNCTION{}, "FUNCTION"},
      {EXTFUNCTION{}, "EXTFUNCTION"},
      {ENUMERATION_{}, "ENUMERATION"},
      {PREDEFINED_INT{}, "PREDEFINED_INT"},
      {PREDEFINED_REAL{}, "PREDEFINED_REAL"},
      {PREDEFINED_STRING{}, "PREDEFINED_STRING"},
      {PREDEFINED_BOOL{}, "PREDEFINED_BOOL"},
      {PREDEFINED_ENUM{}, "PREDEFINED_ENUM"},
      {METARECORD{path("U"), 1}, "METARECORD"},
      {UNIONTYPE{}, "UNIONTYPE"}};
  for (const auto& [r, word] : restrictions) EXPECT_EQ(restrString(r), word);
  // Two texts per variability: the constructor word of the debug printers, and the Modelica
  // keyword that unparsing puts in front of a type.
  const std::vector<std::tuple<Variability, std::string, std::string>> variabilities = {
      {Variability::VAR, "VAR", ""},
      {Variability::DISCRETE, "DISCRETE", "discrete"},
      {Variability::PARAM, "PARAM", "parameter"},
      {Variability::CONST, "CONST", "constant"}};
  for (const auto& [v, word, keyword] : variabilities) {
    EXPECT_EQ(variabilityString(v), word);
    EXPECT_EQ(unparseVariability(v), keyword);
  }
  EXPECT_EQ(innerouterString(A::InnerOuter::INNER), "INNER");
  EXPECT_EQ(innerouterString(A::InnerOuter::OUTER), "OUTER");
  EXPECT_EQ(innerouterString(A::InnerOuter::INNEROUTER), "INNER/OUTER");
  EXPECT_EQ(innerouterString(A::InnerOuter::UNSPECIFIED), "");
}

// These procedures append to the shared buffer instead of returning text, and put no separator
// between calls: the blank before "= 4" belongs to the modifier's own text, and PACKAGE follows
// the 4 directly.
TEST(SCodePrinters, PrintBufferProcedures) {
  PrintBuffer::clear();
  printElementList({IMPORT{A::QUAL_IMPORT{path("A")}}, IMPORT{A::QUAL_IMPORT{path("B")}}});
  printMod(binding(i(4)));
  printRestr(PACKAGE{});
  EXPECT_EQ(PrintBuffer::contents(), "IMPORT(A);IMPORT(B); = 4PACKAGE");
  PrintBuffer::clear();
}

// ---------------------------------------------------------------------------
// Equation texts and the iterator search.

TEST(SCodeEquations, OneLineTexts) {
  struct Case {
    EEquation eq;
    std::string text;
  };
  // A loop puts its equations on separate lines. A when equation gives a fixed placeholder,
  // whatever its condition and body. In an if, the first branch stays on the line and later ones
  // start a new line after "then"; "else" is written even for an empty else part. Three conditions
  // are used so that the elseif text is joined to a further one.
  const std::vector<Case> cases = {
      {eq(c("a"), c("b")), "a = b;"},
      {EQ_CONNECT{cref("p.x"), cref("q", {sub(i(1))}), std::nullopt}, "connect(p.x, q[1]);"},
      {EQ_FOR{"i", c("v"), {eq(c("a"), c("i")), eq(c("b"), c("i"))}, std::nullopt},
       "for i in v loop\na = i;\nb = i;\nend for;"},
      {EQ_WHEN{c("c"), {eq(c("a"), c("b"))}, {}, std::nullopt}, "EQ_WHEN(... not impl ...)"},
      {EQ_ASSERT{c("c"), c("m"), std::nullopt}, "assert(c, m);"},
      {EQ_REINIT{cref("x"), c("y"), std::nullopt}, "reinit(x, y);"},
      {EQ_NORETCALL{cref("f"), A::FUNCTIONARGS{{c("x")}, {}}, std::nullopt}, "f(x);"},
      {EQ_IF{{c("c")}, {{eq(c("a"), c("b"))}}, {}, std::nullopt}, "if c then a = b;else end if;"},
      {EQ_IF{{c("c1"), c("c2"), c("c3")},
             {{eq(c("a"), c("b"))}, {eq(c("a"), c("c"))}, {eq(c("a"), c("e"))}},
             {eq(c("a"), c("d"))},
             std::nullopt},
       "if c1 then a = b; elseif c2 then\na = c;\n elseif c3 then\na = e;else a = d;end if;"},
  };
  for (const Case& k : cases) EXPECT_EQ(equationStr(k.eq), k.text);
  // Works on the equation inside the EQUATION and leaves out the base class it came from.
  EXPECT_EQ(equationStr2(EQUATION{eq(c("a"), c("b")), std::make_pair(path("B"), emptyMod())}),
            "a = b;");
}

TEST(SCodeEquations, TextsThatFail) {
  // A terminate equation has no text and fails. The next check puts it inside an if, to show that
  // the failure of a nested equation is not swallowed.
  EEquation terminate = EQ_TERMINATE{c("m"), std::nullopt};
  EXPECT_THROW(equationStr(terminate), Failure);
  EXPECT_THROW(equationStr(EQ_IF{{c("c")}, {{terminate}}, {}, std::nullopt}), Failure);
  // An if needs at least one condition with its branch.
  EXPECT_THROW(equationStr(EQ_IF{{}, {}, {}, std::nullopt}), Failure);
  // Conditions and branches are walked together, so a condition without a branch is a Failure,
  // while both lists running out together is the normal end.
  EXPECT_THROW(elseIfEquationStr({c("c")}, {}), Failure);
  EXPECT_EQ(elseIfEquationStr({}, {}), "");
}

TEST(SCodeEquations, IteratorUsesAsSubscripts) {
  // for j in 1:n loop x[i, j] = y[j]; end for;  searched for i and for j
  EEquation body = eq(c("x", {sub(c("i")), sub(c("j"))}), c("y", {sub(c("j"))}));
  EEquation loopJ = EQ_FOR{"j", c("n"), {body}, std::nullopt};
  // The inner loop has another iterator, so its body is searched for i. The result pairs the
  // component with the position of the subscript, counted from 1; y[j] does not count.
  auto uses = findIteratorInEEquationLst("i", {loopJ});
  ASSERT_EQ(uses.size(), 1u);
  EXPECT_TRUE(uses[0].first == cref("x"));
  EXPECT_EQ(uses[0].second, 1);
  // The loop over j hides the outer j in its body; only its range is searched.
  EXPECT_TRUE(findIteratorInEEquationLst("j", {loopJ}).empty());
  // The loop variable has the name that is searched for, and the range v[i] uses it as well. The
  // range still belongs to the outer i, so v is found, but x[i, j] in the body refers to the new i
  // and is left out: one use instead of two.
  EEquation loopRange = EQ_FOR{"i", c("v", {sub(c("i"))}), {body}, std::nullopt};
  auto inRange = findIteratorInEEquationLst("i", {loopRange});
  ASSERT_EQ(inRange.size(), 1u);
  EXPECT_TRUE(inRange[0].first == cref("v"));

  // Each of the four places gets its own component name, so the result shows the order of the
  // search: condition c, body a, then the condition d and the body r of the further branch.
  EEquation when = EQ_WHEN{c("c", {sub(c("k"))}), {eq(c("a", {sub(c("k"))}), i(0))},
                           {{c("d", {sub(c("k"))}), {EQ_REINIT{cref("r", {sub(c("k"))}), i(0), std::nullopt}}}},
                           std::nullopt};
  std::vector<std::string> found;
  for (const auto& [r, pos] : findIteratorInEEquationLst("k", {when}))
    found.push_back(A::printComponentRefStr(r));
  EXPECT_EQ(found, (std::vector<std::string>{"c", "a", "d", "r"}));
  // The subscript k stands both on the function name and in an argument, so that the single result
  // tells which of the two was visited.
  EEquation call = EQ_NORETCALL{cref("f", {sub(c("k"))}), A::FUNCTIONARGS{{c("z", {sub(c("k"))})}, {}},
                                std::nullopt};
  auto inCall = findIteratorInEEquationLst("k", {call});
  ASSERT_EQ(inCall.size(), 1u);  // the function name is not searched
  EXPECT_TRUE(inCall[0].first == cref("z"));
}

// ---------------------------------------------------------------------------
// Equality.

TEST(SCodeEquality, ComponentsCompareDeclarationsNotTypesOrComments) {
  // The two components differ in their type alone and still compare equal; code that needs the
  // type to match has to compare it separately.
  COMPONENT real = component("x", binding(i(1)));
  COMPONENT integer = component("x", binding(i(1)), Variability::VAR, "Integer");
  EXPECT_TRUE(elementEqual(real, integer));
  COMPONENT decorated = real;
  // Comment, condition, source info and base class path are set together, and none of them may
  // influence the result.
  decorated.comment = COMMENT{std::nullopt, std::string("d")};
  decorated.condition = c("b");
  decorated.info = info(7);
  decorated.baseClassPath = std::make_pair(path("B"), emptyMod());
  EXPECT_TRUE(elementEqual(real, decorated));

  // Changes one field in a fresh copy of the component, so a failing line below points to that
  // field, and earlier changes do not add up.
  auto differs = [&](auto change) {
    COMPONENT other = real;
    change(other);
    return !elementEqual(real, other);
  };
  EXPECT_TRUE(differs([](COMPONENT& o) { o.name = "y"; }));
  EXPECT_TRUE(differs([](COMPONENT& o) { o.finalPrefix = true; }));
  EXPECT_TRUE(differs([](COMPONENT& o) { o.replaceablePrefix = true; }));
  EXPECT_TRUE(differs([](COMPONENT& o) { o.protectedPrefix = true; }));
  EXPECT_TRUE(differs([](COMPONENT& o) { o.innerOuter = A::InnerOuter::OUTER; }));
  EXPECT_TRUE(differs([](COMPONENT& o) { o.attributes.variability = Variability::PARAM; }));
  EXPECT_TRUE(differs([](COMPONENT& o) { o.attributes.accessibility = Accessibility::READ_ONLY; }));
  EXPECT_TRUE(differs([](COMPONENT& o) { o.attributes.direction = A::Direction::INPUT; }));
  EXPECT_TRUE(differs([](COMPONENT& o) { o.attributes.arrayDims = {sub(i(2))}; }));
  EXPECT_TRUE(differs([](COMPONENT& o) { o.modifications = binding(i(2)); }));
}

TEST(SCodeEquality, LocalClassesAndElementsThatNeverCompareEqual) {
  Element a = classdef("L", emptyParts());
  EXPECT_TRUE(elementEqual(a, classdef("L", emptyParts())));
  // The copy is changed and the original element stays as it was, so the final prefix further down
  // is tested on its own.
  CLASSDEF repl = a.as<CLASSDEF>();
  repl.replaceablePrefix = true;
  EXPECT_FALSE(elementEqual(a, repl));
  CLASSDEF fin = a.as<CLASSDEF>();
  fin.finalPrefix = true;
  EXPECT_FALSE(elementEqual(a, fin));
  Element ext = EXTENDS{path("B"), emptyMod(), std::nullopt};
  Element imp = IMPORT{A::QUAL_IMPORT{path("P")}};
  Element unit = DEFINEUNIT{"N", std::nullopt, std::nullopt};
  // Extends clauses, imports and unit definitions do not even equal themselves. elementEqual is
  // thus not reflexive, and a search or a removal of duplicates built on it would not recognise
  // such elements.
  EXPECT_FALSE(elementEqual(ext, ext));
  EXPECT_FALSE(elementEqual(imp, imp));
  EXPECT_FALSE(elementEqual(unit, unit));
  // The same name is not enough: a local class and a component are different kinds.
  EXPECT_FALSE(elementEqual(a, component("L")));
}

TEST(SCodeEquality, Restrictions) {
  EXPECT_TRUE(restrictionEqual(MODEL{}, MODEL{}));
  EXPECT_FALSE(restrictionEqual(MODEL{}, BLOCK{}));
  EXPECT_TRUE(restrictionEqual(CONNECTOR{true}, CONNECTOR{true}));
  // The flag is compared along with the kind, so an expandable connector differs from a plain one.
  EXPECT_FALSE(restrictionEqual(CONNECTOR{false}, CONNECTOR{true}));
  EXPECT_FALSE(restrictionEqual(OPERATOR{false}, OPERATOR{true}));
  EXPECT_TRUE(restrictionEqual(PREDEFINED_ENUM{}, PREDEFINED_ENUM{}));
  // Union types and meta records are unequal even to themselves, although both sides carry the
  // same contents. A class with such a restriction therefore needs another way to be recognised.
  EXPECT_FALSE(restrictionEqual(UNIONTYPE{}, UNIONTYPE{}));
  EXPECT_FALSE(restrictionEqual(METARECORD{path("U"), 0}, METARECORD{path("U"), 0}));
}

TEST(SCodeEquality, ClassDefinitions) {
  PARTS p = emptyParts({component("x")}).as<PARTS>();
  PARTS decorated = p;
  // Annotations, comment and external declaration are set together; a body that differs in these
  // parts alone still counts as the same.
  decorated.annotations = {ANNOTATION{subs({NAMEMOD{"Icon", NOMOD{}}})}};
  decorated.comment = COMMENT{std::nullopt, std::string("c")};
  decorated.externalDecl = A::EXTERNALDECL{std::string("f"), std::nullopt, std::nullopt, {}, std::nullopt};
  EXPECT_TRUE(classDefEqual(p, decorated));
  // A longer element list differs even though all elements of the shorter one match.
  PARTS longer = p;
  longer.elements.push_back(component("y"));
  EXPECT_FALSE(classDefEqual(p, longer));
  PARTS moreAlg = p;
  moreAlg.algorithms = {ALGORITHM{{A::ALG_ASSIGN{c("x"), i(1)}}, std::nullopt}};
  PARTS otherAlg = p;
  // Both bodies have one algorithm section, but with one and two statements. Compared directly,
  // such sections make algorithmEqual fail, as the test of statements shows; here the answer has
  // to be a plain false.
  otherAlg.algorithms = {ALGORITHM{{A::ALG_ASSIGN{c("x"), i(1)}, A::ALG_ASSIGN{c("x"), i(2)}}, std::nullopt}};
  EXPECT_FALSE(classDefEqual(moreAlg, otherAlg));
  EXPECT_TRUE(classDefEqual(moreAlg, moreAlg));

  ENUMERATION e1 = enumeration({"a", "b"}).as<ENUMERATION>();
  ENUMERATION e2 = e1;
  // Comments on a literal and on the whole enumeration are ignored; the order of the literals is
  // not, as the swapped names below show.
  e2.enumLiterals[0].comment = COMMENT{std::nullopt, std::string("first")};
  e2.comment = COMMENT{std::nullopt, std::string("enum")};
  EXPECT_TRUE(classDefEqual(e1, e2));
  EXPECT_FALSE(classDefEqual(e1, enumeration({"b", "a"})));
  // The function path is left out of the comparison: derivatives of f and g by x are equal, while
  // those of f by x and by y are not.
  EXPECT_TRUE(classDefEqual(PDER{path("f"), {"x"}, std::nullopt}, PDER{path("g"), {"x"}, std::nullopt}));
  EXPECT_FALSE(classDefEqual(PDER{path("f"), {"x"}, std::nullopt}, PDER{path("f"), {"y"}, std::nullopt}));
  OVERLOAD o1{{path("f")}, std::nullopt};
  OVERLOAD o2{{path("f")}, COMMENT{std::nullopt, std::string("c")}};
  EXPECT_TRUE(classDefEqual(o1, o1));
  // Here the comment does count, unlike in the other kinds of body in this test.
  EXPECT_FALSE(classDefEqual(o1, o2));
  DERIVED d1{tpath("Real"), binding(i(1)), attr(), std::nullopt};
  DERIVED d2 = d1;
  d2.comment = COMMENT{std::nullopt, std::string("c")};
  EXPECT_TRUE(classDefEqual(d1, d2));
  // The type of a derived class is compared, in contrast to the type of a component, which
  // elementEqual ignores.
  d2.typeSpec = tpath("Integer");
  EXPECT_FALSE(classDefEqual(d1, d2));
  EXPECT_FALSE(classDefEqual(p, e1));
}

TEST(SCodeEquality, Modifiers) {
  // The four modifiers share prefixes and sub-modifiers and differ just in the value part: its
  // flag, its absence or its expression.
  Mod withBinding = MOD{false, A::Each::NON_EACH, {NAMEMOD{"a", NOMOD{}}}, std::make_pair(i(1), false)};
  Mod otherFlag = MOD{false, A::Each::NON_EACH, {NAMEMOD{"a", NOMOD{}}}, std::make_pair(i(1), true)};
  Mod without = MOD{false, A::Each::NON_EACH, {NAMEMOD{"a", NOMOD{}}}, std::nullopt};
  Mod otherBinding = MOD{false, A::Each::NON_EACH, {NAMEMOD{"a", NOMOD{}}}, std::make_pair(i(2), false)};
  EXPECT_TRUE(modEqual(withBinding, otherFlag));
  // A value on one side alone is no difference, but two different values are, as the next line
  // shows. Equality of modifiers is thus weaker than equality of their contents.
  EXPECT_TRUE(modEqual(withBinding, without));
  EXPECT_FALSE(modEqual(withBinding, otherBinding));
  // The prefixes are compared even when one side has no value.
  EXPECT_FALSE(modEqual(withBinding, MOD{true, A::Each::NON_EACH, {NAMEMOD{"a", NOMOD{}}}, std::nullopt}));
  EXPECT_FALSE(modEqual(withBinding, MOD{false, A::Each::EACH, {NAMEMOD{"a", NOMOD{}}}, std::nullopt}));
  // The same two sub-modifiers in both orders; they are compared place by place, so (a = 1, b = 2)
  // and (b = 2, a = 1) are unequal although they mean the same settings.
  Mod ab = subs({NAMEMOD{"a", binding(i(1))}, NAMEMOD{"b", binding(i(2))}});
  Mod ba = subs({NAMEMOD{"b", binding(i(2))}, NAMEMOD{"a", binding(i(1))}});
  EXPECT_TRUE(modEqual(ab, ab));
  EXPECT_FALSE(modEqual(ab, ba));
  EXPECT_FALSE(modEqual(subs({NAMEMOD{"a", NOMOD{}}}), subs({IDXMOD{{sub(i(1))}, NOMOD{}}})));
  EXPECT_TRUE(modEqual(REDECL{true, {component("x")}}, REDECL{true, {component("x")}}));
  // For redeclares the number of elements and the final flag both count.
  EXPECT_FALSE(modEqual(REDECL{true, {component("x")}}, REDECL{true, {component("x"), component("y")}}));
  EXPECT_FALSE(modEqual(REDECL{true, {component("x")}}, REDECL{false, {component("x")}}));
  // An annotation is compared through its modifier, so the order of its entries matters as well.
  EXPECT_TRUE(annotationEqual(ANNOTATION{ab}, ANNOTATION{ab}));
  EXPECT_FALSE(annotationEqual(ANNOTATION{ab}, ANNOTATION{ba}));
}

TEST(SCodeEquality, SubscriptLists) {
  EXPECT_TRUE(SCode::subscriptsEqual({}, {}));
  // An open dimension does not match a fixed size; it is not a wildcard, and matches another open
  // dimension in the line below.
  EXPECT_FALSE(arrayDimEqual({A::NOSUB{}}, {sub(i(2))}));
  EXPECT_TRUE(arrayDimEqual({A::NOSUB{}, sub(i(2))}, {A::NOSUB{}, sub(i(2))}));
  // Lists of different length are unequal and do not fail, even where the shorter one is the start
  // of the longer.
  EXPECT_FALSE(SCode::subscriptsEqual({sub(i(2))}, {sub(i(2)), sub(i(2))}));
  // The subscripts 1 and 1.0 differ: expressions are compared by form, not by numeric value.
  EXPECT_FALSE(SCode::subscriptsEqual({sub(i(1))}, {sub(r(1.0))}));
}

TEST(SCodeEquality, Equations) {
  EXPECT_TRUE(equationEqual2(eq(c("a"), c("b")), eq(c("a"), c("b"))));
  EXPECT_FALSE(equationEqual2(eq(c("a"), c("b")), eq(c("a"), c("c"))));
  // The same equation with a comment, then also with a base class path around it; neither takes
  // part in the comparison.
  EEquation commented = EQ_EQUALS{c("a"), c("b"), COMMENT{std::nullopt, std::string("x")}};
  EXPECT_TRUE(equationEqual(EQUATION{eq(c("a"), c("b")), std::nullopt},
                            EQUATION{commented, std::make_pair(path("B"), emptyMod())}));
  EEquation term = EQ_TERMINATE{c("m"), std::nullopt};
  EEquation call = EQ_NORETCALL{cref("f"), A::FUNCTIONARGS{{}, {}}, std::nullopt};
  // Terminate equations and calls without result are unequal even to themselves, so a list that
  // contains one does not compare equal to its own copy.
  EXPECT_FALSE(equationEqual2(term, term));
  EXPECT_FALSE(equationEqual2(call, call));
  EEquation w1 = EQ_WHEN{c("c"), {eq(c("a"), i(1))}, {}, std::nullopt};
  // Has the condition and body of w1 plus a further branch. The two count as equal, so the extra
  // branches of a when equation have no influence on the result.
  EEquation w2 = EQ_WHEN{c("c"), {eq(c("a"), i(1))}, {{c("d"), {eq(c("a"), i(2))}}}, std::nullopt};
  EXPECT_TRUE(equationEqual2(w1, w2));
  EEquation if1 = EQ_IF{{c("c")}, {{eq(c("a"), i(1))}}, {}, std::nullopt};
  EEquation if2 = EQ_IF{{c("c"), c("d")}, {{eq(c("a"), i(1))}, {eq(c("a"), i(2))}}, {}, std::nullopt};
  // One branch as in if1, but with two equations in it. if2 varies the number of branches, if3 the
  // length of a branch.
  EEquation if3 = EQ_IF{{c("c")}, {{eq(c("a"), i(1)), eq(c("b"), i(1))}}, {}, std::nullopt};
  EXPECT_TRUE(equationEqual2(if1, if1));
  EXPECT_FALSE(equationEqual2(if1, if2));
  EXPECT_FALSE(equationEqual2(if1, if3));
  EEquation f1 = EQ_FOR{"i", c("v"), {eq(c("a"), i(1))}, std::nullopt};
  EXPECT_TRUE(equationEqual2(f1, EQ_FOR{"i", c("v"), {eq(c("a"), i(1))}, std::nullopt}));
  // The name of the iterator is compared as text: the loops differ although their bodies do not
  // use it.
  EXPECT_FALSE(equationEqual2(f1, EQ_FOR{"j", c("v"), {eq(c("a"), i(1))}, std::nullopt}));
  EXPECT_TRUE(equationEqual2(EQ_CONNECT{cref("a"), cref("b"), std::nullopt},
                             EQ_CONNECT{cref("a"), cref("b"), std::nullopt}));
  // A connect with a wildcard on one side does not equal itself, as wildcard references do not
  // match each other.
  EXPECT_FALSE(equationEqual2(EQ_CONNECT{A::WILD{}, cref("b"), std::nullopt},
                              EQ_CONNECT{A::WILD{}, cref("b"), std::nullopt}));
  // Same operands, different kind of equation.
  EXPECT_FALSE(equationEqual2(eq(c("a"), c("b")), EQ_ASSERT{c("a"), c("b"), std::nullopt}));

  EXPECT_TRUE(equationEqual22({}, {}).empty());
  // The result holds one flag per branch. A branch without a partner gives false, but partners of
  // different length raise a Failure, as the line below shows; equationEqual2 gives a plain false
  // for that case.
  EXPECT_EQ(equationEqual22({{eq(c("a"), i(1))}}, {}), (std::vector<bool>{false}));
  EXPECT_THROW(equationEqual22({{eq(c("a"), i(1))}}, {{}}), Failure);
}

TEST(SCodeEquality, Statements) {
  ALGORITHM one{{A::ALG_ASSIGN{c("x"), i(1)}}, std::nullopt};
  ALGORITHM two{{A::ALG_ASSIGN{c("x"), i(1)}, A::ALG_ASSIGN{c("y"), i(1)}}, std::nullopt};
  EXPECT_TRUE(algorithmEqual(one, one));
  // A different number of statements is a Failure here, not false. A direct caller has to catch
  // it; classDefEqual answers false for such sections.
  EXPECT_THROW(algorithmEqual(one, two), Failure);
  // Assigning to the wildcard does not compare equal to itself, for the same reason as the connect
  // equation above.
  A::Algorithm wild = A::ALG_ASSIGN{A::CREF{A::WILD{}}, i(1)};
  EXPECT_FALSE(algorithmEqual2(wild, wild));
  // An assignment to several targets is compared through its tuple and the call on the right.
  A::Algorithm tuple = A::ALG_ASSIGN{A::TUPLE{{c("a"), c("b")}}, call("f", {})};
  EXPECT_TRUE(algorithmEqual2(tuple, tuple));
  A::Algorithm ret = A::ALG_RETURN{};
  EXPECT_TRUE(algorithmEqual2(ret, ret));
  EXPECT_FALSE(algorithmEqual2(ret, A::ALG_BREAK{}));
  // The targets agree, so the right side alone decides.
  EXPECT_FALSE(algorithmEqual2(A::ALG_ASSIGN{c("x"), i(1)}, A::ALG_ASSIGN{c("x"), i(2)}));
}
