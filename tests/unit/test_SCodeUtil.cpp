// Tests of the translation of syntax trees into simplified classes.
#include <gtest/gtest.h>

#include <any>

#include "SCodeTestTrees.hpp"
#include "frontend/Inst.hpp"
#include "model/SCode.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/Session.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"

using namespace scodetest;
namespace S = SCode;

namespace {

// Checks how syntax trees become simplified classes: the tests build trees by hand or parse source
// text, run them through SCodeUtil and compare the resulting nodes, flags and messages with
// expected values. The translation works with process-wide state, namely options, the error queue,
// the print buffer and the System flags and roots, so the fixture clears these before a test runs.
// Most tests hand one class to a small wrapper that translates a one-class program, then look into
// its body. A derived fixture further down starts from source text instead, so that parser and
// translation are checked together. The test of reference prefixing needs none of this state and
// stands outside the fixture.
class Translate : public ::testing::Test {
 protected:
  // The resets come before initModule, so whatever the module sets up starts from cleared options
  // and an empty error queue. A new piece of process-wide state used by the translation belongs
  // above that last call.
  void SetUp() override {
    ZubOptions::resetState();
    ErrorQueue::resetState();
    PrintBuffer::resetState();
    System::resetState();
    SCodeUtil::initModule();
  }
  // Options are cleared on the way out as well, because flags() changes them for the whole
  // process. Without this, a +g=Tarsk set by a test here could still be on in a test that does not
  // use this fixture, such as the PrefixCrefs one.
  void TearDown() override { ZubOptions::resetState(); }

  // Takes options in command-line form. They stay in force until the next resetState, so a test
  // calls this just before the translation that should see them and can translate without them
  // earlier in the same test.
  static void flags(const std::vector<std::string>& args) { ZubOptions::parseArgs(args); }

  // The one class of a translated one-class program.
  static S::Class one(const A::Class& c) {
    // The whole-program entry point is used, not translateClass, because it also clears the
    // inner/outer and expandable connector flags before translating. A flag read after this call
    // therefore tells about this class alone.
    S::Program p = SCodeUtil::translateAbsyn2SCode(program({c}));
    // The ASSERT macros return without a value and cannot be used in a function that returns a
    // class. The count is therefore a non-fatal check, and at(0) throws on an empty program
    // instead of reading past its end.
    EXPECT_EQ(p.size(), 1u);
    return p.at(0);
  }
  static S::Class model(std::vector<A::ClassPart> body) {
    return one(cls("M", A::R_MODEL{}, parts(std::move(body))));
  }
  // The result refers into the class that was passed in. Keep that class in a variable while the
  // reference is in use; a temporary is enough only when everything happens within one statement,
  // as in body(model({})).externalDecl.has_value().
  static const S::PARTS& body(const S::Class& c) { return c->classDef.as<S::PARTS>(); }
  static const S::COMPONENT& component(const S::Element& e) { return e.as<S::COMPONENT>(); }

  // The expected form of a plain "= e": not final, not each, no sub-modifiers, and the expression
  // paired with false. Modifiers that carry final or each have to be written out in full.
  static S::Mod bindingMod(const A::Exp& e) {
    return S::MOD{false, A::Each::NON_EACH, {}, std::make_pair(e, false)};
  }
  // With an empty list this gives a MOD without content, which is a different value from NOMOD.
  // Several tests depend on the difference: a component without a modifier has NOMOD, while an
  // extends clause without arguments has this empty MOD.
  static S::Mod subs(std::vector<S::SubMod> s) {
    return S::MOD{false, A::Each::NON_EACH, std::move(s), std::nullopt};
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Programs, restrictions and prefixes.

TEST_F(Translate, EmptyProgramResetsCacheAndFlags) {
  // Stale values are planted first, so that the checks below prove a reset and not merely a clean
  // start. Translating a program without classes must still perform it.
  System::setHasInnerOuterDefinitions(true);
  System::setHasExpandableConnectors(true);
  // A long is stored under the key on purpose. It is not a hash table, so finding an
  // Inst::InstHashTable there afterwards shows that the translation replaced the entry.
  System::addToRoots("instantiationCache", std::any(7L));
  EXPECT_TRUE(SCodeUtil::translateAbsyn2SCode(program({})).empty());
  EXPECT_FALSE(System::getHasInnerOuterDefinitions());
  EXPECT_FALSE(System::getHasExpandableConnectors());
  std::any root = System::getFromRoots("instantiationCache");
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, and the ASSERT
  // below stops the test before that null is dereferenced.
  const auto* table = std::any_cast<Inst::InstHashTable>(&root);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->bucketCount, 1000);
  EXPECT_EQ(table->buckets.size(), 1000u);
  EXPECT_EQ(table->entryCount, 0);
  EXPECT_EQ(table->entries.count, 0);
  // Capacity and count are separate: the entry array already holds 100 slots while no entry is in
  // use. Code that walks the slots must go by the count and not by the size of the array.
  EXPECT_EQ(table->entries.capacity, 100);
  EXPECT_EQ(table->entries.slots.size(), 100u);
}

TEST_F(Translate, RestrictionsMapOneToOne) {
  struct Case {
    A::Restriction in;
    S::Restriction out;
  };
  // Each restriction is tried with an empty class body. That matters for R_FUNCTION, which becomes
  // FUNCTION here but EXTFUNCTION once the body has an external section.
  const std::vector<Case> cases = {
      {A::R_CLASS{}, S::CLASS_{}},
      {A::R_MODEL{}, S::MODEL{}},
      {A::R_RECORD{}, S::RECORD{}},
      {A::R_BLOCK{}, S::BLOCK{}},
      {A::R_CONNECTOR{}, S::CONNECTOR{false}},
      {A::R_EXP_CONNECTOR{}, S::CONNECTOR{true}},
      {A::R_TYPE{}, S::TYPE{}},
      {A::R_PACKAGE{}, S::PACKAGE{}},
      {A::R_FUNCTION{}, S::FUNCTION{}},
      {A::R_OPERATOR{}, S::OPERATOR{false}},
      {A::R_OPERATOR_FUNCTION{}, S::OPERATOR{true}},
      {A::R_ENUMERATION{}, S::ENUMERATION_{}},
      {A::R_PREDEFINED_INT{}, S::PREDEFINED_INT{}},
      {A::R_PREDEFINED_REAL{}, S::PREDEFINED_REAL{}},
      {A::R_PREDEFINED_STRING{}, S::PREDEFINED_STRING{}},
      {A::R_PREDEFINED_BOOL{}, S::PREDEFINED_BOOL{}},
      {A::R_PREDEFINED_ENUM{}, S::PREDEFINED_ENUM{}},
      {A::R_UNIONTYPE{}, S::UNIONTYPE{}},
      {A::R_METARECORD{path("P.U"), 3}, S::METARECORD{path("P.U"), 3}},
  };
  for (const Case& k : cases) {
    // This loop calls translateClass directly, without the program-level reset, so it clears the
    // flag itself. Otherwise the true left by the R_EXP_CONNECTOR case could show up in the cases
    // after it.
    System::setHasExpandableConnectors(false);
    S::Class c = SCodeUtil::translateClass(cls("C", k.in, parts({})));
    EXPECT_TRUE(c->restriction == k.out) << S::restrString(k.out);
    // Only an expandable connector sets the flag.
    EXPECT_EQ(System::getHasExpandableConnectors(), k.in.is<A::R_EXP_CONNECTOR>() != nullptr);
  }
}

TEST_F(Translate, ExternalSectionAnywhereMakesAnExternalFunction) {
  A::ExternalDecl decl{std::string("f"), std::string("C"), std::nullopt, {}, std::nullopt};
  // The external section stands second, after an empty equation section, so a check of the first
  // section alone would miss it.
  S::Class ext = one(cls("F", A::R_FUNCTION{},
                         parts({A::EQUATIONS{{}}, A::EXTERNAL{decl, std::nullopt}})));
  EXPECT_TRUE(ext->restriction.is<S::EXTFUNCTION>());
  EXPECT_TRUE(S::isFunction(ext));
  S::Class plain = one(cls("F", A::R_FUNCTION{}, parts({A::PUBLIC{{comp("Real", "x")}}})));
  EXPECT_TRUE(plain->restriction.is<S::FUNCTION>());
  // G is not defined in this one-class program, yet the translation succeeds. A short function
  // definition keeps FUNCTION without its target being looked up, whether or not that target is
  // external.
  S::Class derived =
      one(cls("F", A::R_FUNCTION{}, A::DERIVED{tpath("G"), attr(), {}, std::nullopt}));
  EXPECT_TRUE(derived->restriction.is<S::FUNCTION>());
  // An operator function is not checked for an external section.
  S::Class op = one(cls("F", A::R_OPERATOR_FUNCTION{}, parts({A::EXTERNAL{decl, std::nullopt}})));
  EXPECT_TRUE(op->restriction == S::Restriction(S::OPERATOR{true}));
}

TEST_F(Translate, NestedExpandableConnectorLeavesFlagSet) {
  A::Class inner = cls("EC", A::R_EXP_CONNECTOR{}, parts({}));
  // The connector sits inside a package, so the flag is set while a nested class is translated and
  // must survive until the outer one is finished.
  one(cls("P", A::R_PACKAGE{}, parts({A::PUBLIC{{localClass(inner)}}})));
  EXPECT_TRUE(System::getHasExpandableConnectors());
  // The returned class is of no interest here. The call is made for its side effect, the reset of
  // the flag at the start of a translation.
  one(cls("P", A::R_PACKAGE{}, parts({})));
  EXPECT_FALSE(System::getHasExpandableConnectors());
}

TEST_F(Translate, ClassPrefixesKeptAndFinalDropped) {
  // The last two arguments set partial and encapsulated. The final prefix is set on a copied CLASS
  // node afterwards, and the translation must accept it and still deliver the two other prefixes.
  A::CLASS c = cls("C", A::R_BLOCK{}, parts({}), true, true).as<A::CLASS>();
  c.finalPrefix = true;
  S::Class t = one(c);
  EXPECT_EQ(t->name, "C");
  EXPECT_TRUE(t->partialPrefix);
  EXPECT_TRUE(t->encapsulatedPrefix);
  EXPECT_TRUE(t->restriction.is<S::BLOCK>());
}

TEST_F(Translate, UnknownRestrictionFailsWithDebugLines) {
  flags({"+d=translate,failtrace"});
  A::Program p = program({cls("A", A::R_MODEL{}, parts({})), cls("B", A::R_MODEL{}, parts({})),
                          cls("C", A::R_UNKNOWN{}, parts({}))});
  // Clearing the buffer here, after the options and the trees are set up, limits the compared text
  // to what the translation itself writes.
  PrintBuffer::clearError();
  EXPECT_THROW(SCodeUtil::translateAbsyn2SCode(p), Failure);
  std::string err = PrintBuffer::errorContents();
  const std::string failedClass =
      "SCodeUtil.translateAbsyn2SCodeClass: Translating class failed:C\n\n";
  // This line is written once per class of the list up to the failing one, as the failure passes
  // outwards. C is the third class, so the line is expected three times, after the single message
  // that names C.
  const std::string level = "-SCodeUtil.translateAbsyn2SCode2 failed\n";
  // "translating class parts" appears twice, for A and B. C does not add a third, so its
  // restriction is rejected before its body is looked at.
  EXPECT_EQ(err, "translating class parts\ntranslating class parts\n" + failedClass + level + level +
                     level);
}

TEST_F(Translate, FailingClassWithoutDebugFlagsWritesNothing) {
  // The same failure as in the test before, without the debug options: the exception is still
  // thrown, but no text goes with it. A caller must rely on the Failure and not on output.
  PrintBuffer::clearError();
  EXPECT_THROW(SCodeUtil::translateAbsyn2SCode(program({cls("C", A::R_UNKNOWN{}, parts({}))})),
               Failure);
  EXPECT_EQ(PrintBuffer::errorContents(), "");
}

// ---------------------------------------------------------------------------
// Class bodies.

TEST_F(Translate, DerivedClassKeepsTypeAttributesAndTranslatesModifier) {
  // The type with its dimension and the attributes are taken over as they are, while the arguments
  // and the comment are converted. Here unit = "m" becomes one NAMEMOD named unit that holds the
  // string as its binding.
  A::ElementAttributes at = attr(A::Variability::PARAM);
  A::Comment comment{std::nullopt, std::string("length")};
  S::Class t = one(cls("L", A::R_TYPE{},
                       A::DERIVED{tpath("Real", A::ArrayDim{sub(i(3))}), at,
                                  {arg(cref("unit"), bind(s("m")))}, comment}));
  const auto& d = t->classDef.as<S::DERIVED>();
  EXPECT_TRUE(d.typeSpec == tpath("Real", A::ArrayDim{sub(i(3))}));
  EXPECT_TRUE(d.attributes == at);
  EXPECT_TRUE(d.modifications == subs({S::NAMEMOD{"unit", bindingMod(s("m"))}}));
  EXPECT_TRUE(d.comment == S::Comment(S::COMMENT{std::nullopt, std::string("length")}));
}

TEST_F(Translate, DerivedClassWithoutArgumentsGetsAnEmptyMod) {
  S::Class t = one(cls("T", A::R_TYPE{}, A::DERIVED{tpath("Real"), attr(), {}, std::nullopt}));
  const auto& d = t->classDef.as<S::DERIVED>();
  // An empty argument list gives a MOD with no sub-modifiers, not NOMOD, so a test for NOMOD does
  // not recognise a short class definition without arguments.
  EXPECT_TRUE(d.modifications == subs({}));
  // A missing comment stays missing on a derived class. A class with sections differs: it gets a
  // comment object even when nothing was written.
  EXPECT_FALSE(d.comment.has_value());
}

TEST_F(Translate, EnumerationsWithLiteralsAndColon) {
  A::EnumLiteral a{"a", A::COMMENT{std::nullopt, std::string("first")}};
  A::EnumLiteral b{"b", std::nullopt};
  S::Class e = one(cls("E", A::R_ENUMERATION{},
                       A::ENUMERATION{A::ENUMLITERALS{{a, b}}, std::nullopt}));
  // Literals keep their source order, and the comment is optional for each literal separately: a
  // has a text, b has nothing.
  const auto& lits = e->classDef.as<S::ENUMERATION>().enumLiterals;
  ASSERT_EQ(lits.size(), 2u);
  EXPECT_EQ(lits[0].literal, "a");
  EXPECT_TRUE(lits[0].comment == S::Comment(S::COMMENT{std::nullopt, std::string("first")}));
  EXPECT_EQ(lits[1].literal, "b");
  EXPECT_FALSE(lits[1].comment.has_value());
  // An enumeration given as ":" is represented by an empty literal list, so an empty list must not
  // be taken for a mistake in the declaration.
  S::Class colon = one(cls("E", A::R_ENUMERATION{}, A::ENUMERATION{A::ENUM_COLON{}, std::nullopt}));
  EXPECT_TRUE(colon->classDef.as<S::ENUMERATION>().enumLiterals.empty());
}

TEST_F(Translate, OverloadAndPartialDerivativeBodies) {
  S::Class o = one(cls("F", A::R_FUNCTION{}, A::OVERLOAD{{path("f1"), path("P.f2")}, std::nullopt}));
  EXPECT_EQ(o->classDef.as<S::OVERLOAD>().functionNames.size(), 2u);
  S::Class d = one(cls("D", A::R_FUNCTION{}, A::PDER{path("f"), {"x", "y"}, std::nullopt}));
  const auto& pder = d->classDef.as<S::PDER>();
  EXPECT_TRUE(pder.functionName == path("f"));
  EXPECT_EQ(pder.vars, (std::vector<std::string>{"x", "y"}));
}

TEST_F(Translate, ClassCommentIsAlwaysPresent) {
  S::Class described = one(cls("M", A::R_MODEL{}, parts({}, std::string("a model"))));
  EXPECT_TRUE(body(described).comment == S::Comment(S::COMMENT{std::nullopt, std::string("a model")}));
  S::Class bare = model({});
  // Without a text the comment object exists and both of its members are empty. Code that asks
  // whether a class with sections is documented has to look at the inner text and not at
  // has_value() of the comment.
  EXPECT_TRUE(body(bare).comment == S::Comment(S::COMMENT{std::nullopt, std::nullopt}));
}

TEST_F(Translate, ClassExtendsBody) {
  A::Class ce0 = cls("B", A::R_MODEL{},
                   A::CLASS_EXTENDS{"B", {arg(cref("k"), bind(i(2)))}, std::nullopt,
                                    {A::PUBLIC{{comp("Real", "x")}}, A::EQUATIONS{{equals(c("x"), i(1))}}}});
  S::Class t = one(ce0);
  // The sections of a class extends go through the same conversion as those of an ordinary class,
  // but they are stored directly in the CLASS_EXTENDS node next to the modifier. componentNames
  // finds x there too.
  const auto& ce = t->classDef.as<S::CLASS_EXTENDS>();
  EXPECT_EQ(ce.baseClassName, "B");
  EXPECT_TRUE(ce.modifications == subs({S::NAMEMOD{"k", bindingMod(i(2))}}));
  EXPECT_EQ(S::componentNames(t), (std::vector<std::string>{"x"}));
  EXPECT_EQ(ce.equations.size(), 1u);
  EXPECT_TRUE(ce.comment == S::Comment(S::COMMENT{std::nullopt, std::nullopt}));
  // The predicate works on an element, so the class is wrapped in a CLASSDEF first. It answers
  // false because the body of the wrapped class is a CLASS_EXTENDS.
  EXPECT_FALSE(S::isNotElementClassExtends(S::CLASSDEF{"B", false, false, t, std::nullopt, std::nullopt}));
}

TEST_F(Translate, AnnotationsFromElementEquationAndAlgorithmSections) {
  // The three annotations bear the names A, B and C so that their origin and order can be
  // recognised after they are gathered into one list. Their arguments have no modification, which
  // gives NOMOD under each name.
  auto annA = annItem({arg(cref("A"), std::nullopt)});
  A::EquationItem annB = A::EQUATIONITEMANN{A::ANNOTATION{{arg(cref("B"), std::nullopt)}}};
  A::AlgorithmItem annC = A::ALGORITHMITEMANN{A::ANNOTATION{{arg(cref("C"), std::nullopt)}}};
  S::Class t = model({A::PUBLIC{{comp("Real", "x"), annA}}, A::EQUATIONS{{annB}},
                      A::ALGORITHMS{{annC}}});
  const auto& anns = body(t).annotations;
  ASSERT_EQ(anns.size(), 3u);
  EXPECT_TRUE(anns[0].modification == subs({S::NAMEMOD{"A", S::NOMOD{}}}));
  EXPECT_TRUE(anns[1].modification == subs({S::NAMEMOD{"B", S::NOMOD{}}}));
  EXPECT_TRUE(anns[2].modification == subs({S::NAMEMOD{"C", S::NOMOD{}}}));
  // The equation section holding only an annotation gives no equations.
  EXPECT_TRUE(body(t).equations.empty());
  // Algorithm sections stay separate, so a section that held nothing but an annotation remains as
  // one section with no statements. Equation sections are merged into one list, where such a
  // section leaves no trace.
  ASSERT_EQ(body(t).algorithms.size(), 1u);
  EXPECT_TRUE(body(t).algorithms[0].statements.empty());
}

TEST_F(Translate, ExternalDeclarationTakesFirstAnnotationOfTheClass) {
  A::ExternalDecl decl{std::string("f"), std::string("C"), std::nullopt, {}, std::nullopt};
  // Two annotations compete: Library belongs to the external clause itself and Include stands in
  // the public section.
  A::Annotation own{{arg(cref("Library"), bind(s("m")))}};
  auto ann = annItem({arg(cref("Include"), bind(s("h")))});
  // Include wins, although the external clause has an annotation of its own. That own annotation
  // is taken when the element sections offer none, and with neither the field stays empty. The
  // chosen annotation is kept in its syntax tree form.
  S::Class withItem = one(cls("F", A::R_FUNCTION{},
                              parts({A::PUBLIC{{comp("Real", "x"), ann}}, A::EXTERNAL{decl, own}})));
  ASSERT_TRUE(body(withItem).externalDecl.has_value());
  EXPECT_TRUE(body(withItem).externalDecl->annotation_ ==
              std::optional<A::Annotation>(A::ANNOTATION{{arg(cref("Include"), bind(s("h")))}}));
  S::Class trailing = one(cls("F", A::R_FUNCTION{}, parts({A::EXTERNAL{decl, own}})));
  EXPECT_TRUE(body(trailing).externalDecl->annotation_ == std::optional<A::Annotation>(own));
  S::Class neither = one(cls("F", A::R_FUNCTION{}, parts({A::EXTERNAL{decl, std::nullopt}})));
  EXPECT_FALSE(body(neither).externalDecl->annotation_.has_value());
  A::ExternalDecl second = decl;
  // The second declaration differs in the function name alone, so the name in the result tells
  // which of the two sections was used. The first one is, giving f and not g.
  second.funcName = std::string("g");
  S::Class two = one(cls("F", A::R_FUNCTION{},
                         parts({A::EXTERNAL{decl, std::nullopt}, A::EXTERNAL{second, std::nullopt}})));
  EXPECT_EQ(body(two).externalDecl->funcName, std::optional<std::string>("f"));
  EXPECT_FALSE(body(model({})).externalDecl.has_value());
}

// ---------------------------------------------------------------------------
// Elements.

TEST_F(Translate, DeclarationOfTwoComponentsGivesTwoElements) {
  // One declaration "Real a, b(start = 1)" has a single type and a single set of attributes for
  // two items. The translation splits it into two elements and repeats the shared parts in both,
  // while the modifier stays with b.
  A::ElementSpec spec =
      components("Real", {compItem("a"), compItem("b", mod({arg(cref("start"), bind(i(1)))}))});
  S::Class t = model({A::PUBLIC{{item(element(spec))}}});
  const auto& elts = body(t).elements;
  ASSERT_EQ(elts.size(), 2u);
  const auto& a = component(elts[0]);
  const auto& b = component(elts[1]);
  EXPECT_EQ(a.name, "a");
  // A component without a modifier has NOMOD, in contrast to the empty MOD that extends clauses
  // and short class definitions get.
  EXPECT_TRUE(a.modifications == S::Mod(S::NOMOD{}));
  EXPECT_EQ(b.name, "b");
  EXPECT_TRUE(b.modifications == subs({S::NAMEMOD{"start", bindingMod(i(1))}}));
  for (const auto* x : {&a, &b}) {
    EXPECT_EQ(x->attributes.accessibility, S::Accessibility::READ_WRITE);
    EXPECT_FALSE(x->baseClassPath.has_value());
    EXPECT_FALSE(x->protectedPrefix);
    // The source position belongs to the whole declaration, so both elements carry the same one.
    EXPECT_TRUE(x->info == std::optional<A::Info>(info(1)));
    EXPECT_TRUE(x->typeSpec == tpath("Real"));
  }
}

TEST_F(Translate, ComponentAttributesDimensionsAndProtection) {
  // The dimension 3 comes with the type and 2 with the component name, as in "Real[3] x[2]". The
  // component's own subscripts go first, which gives the dimensions [2, 3]; the reverse order
  // would describe a different array.
  A::ElementAttributes at{true, false, A::Variability::PARAM, A::Direction::INPUT, {sub(i(3))}};
  A::ElementSpec spec = A::COMPONENTS{at, tpath("Real"), {compItem("x", std::nullopt, {sub(i(2))})}};
  S::Class t = model({A::PROTECTED{{item(element(spec, true))}}});
  const auto& x = component(body(t).elements.at(0));
  ASSERT_EQ(x.attributes.arrayDims.size(), 2u);
  EXPECT_TRUE(x.attributes.arrayDims[0] == sub(i(2)));
  EXPECT_TRUE(x.attributes.arrayDims[1] == sub(i(3)));
  EXPECT_TRUE(x.attributes.flowPrefix);
  EXPECT_EQ(x.attributes.variability, S::Variability::PARAM);
  EXPECT_EQ(x.attributes.direction, A::Direction::INPUT);
  // Protection is not written on the element itself. It follows from the PROTECTED section the
  // element stands in.
  EXPECT_TRUE(x.protectedPrefix);
  EXPECT_TRUE(x.finalPrefix);
}

TEST_F(Translate, ReplaceableFlagAndInnerOuterFlag) {
  struct Case {
    std::optional<A::RedeclareKeywords> keywords;
    bool replaceable;
  };
  // The keyword redeclare alone does not make an element replaceable; the value must be one of the
  // two that include replaceable.
  const std::vector<Case> cases = {{std::nullopt, false},
                                   {A::RedeclareKeywords::REDECLARE, false},
                                   {A::RedeclareKeywords::REPLACEABLE, true},
                                   {A::RedeclareKeywords::REDECLARE_REPLACEABLE, true}};
  for (const Case& k : cases) {
    S::Class t = model({A::PUBLIC{{item(element(components("Real", {compItem("x")}), false, k.keywords))}}});
    EXPECT_EQ(component(body(t).elements.at(0)).replaceablePrefix, k.replaceable);
  }
  // The four cases above declare neither inner nor outer, so the flag must still be false here.
  // This also makes sure that the loop below starts from a cleared flag.
  EXPECT_FALSE(System::getHasInnerOuterDefinitions());
  for (A::InnerOuter io : {A::InnerOuter::INNER, A::InnerOuter::OUTER, A::InnerOuter::INNEROUTER}) {
    // Every call of model() clears the flag before translating, so a true after each pass is the
    // work of that one component and not a leftover from the pass before.
    S::Class t = model({A::PUBLIC{{item(element(components("Real", {compItem("x")}), false,
                                                std::nullopt, io))}}});
    EXPECT_TRUE(System::getHasInnerOuterDefinitions());
    EXPECT_EQ(component(body(t).elements.at(0)).innerOuter, io);
  }
}

TEST_F(Translate, LocalClassExtendsAndImport) {
  A::Class local = cls("L", A::R_RECORD{}, parts({}), true);
  A::ElementItem ext = item(element(A::EXTENDS{path("P.Base"), {}, std::nullopt}));
  A::ElementItem extAnn =
      item(element(A::EXTENDS{path("B2"), {arg(cref("k"), bind(i(1)))},
                              A::ANNOTATION{{arg(cref("x"), std::nullopt)}}}));
  A::ElementItem imp = item(element(A::IMPORT{A::QUAL_IMPORT{path("P.Q")}, std::nullopt}));
  S::Class t = model({A::PUBLIC{{localClass(local, true), ext, extAnn, imp}}});
  const auto& elts = body(t).elements;
  ASSERT_EQ(elts.size(), 4u);
  const auto& cd = elts[0].as<S::CLASSDEF>();
  EXPECT_EQ(cd.name, "L");
  EXPECT_TRUE(cd.replaceablePrefix);
  EXPECT_TRUE(cd.class_->partialPrefix);
  EXPECT_TRUE(cd.class_->restriction.is<S::RECORD>());
  EXPECT_FALSE(cd.baseClassPath.has_value());
  const auto& e1 = elts[1].as<S::EXTENDS>();
  EXPECT_TRUE(e1.path == path("P.Base"));
  EXPECT_TRUE(e1.modifications == subs({}));  // never NOMOD
  EXPECT_FALSE(e1.annotation.has_value());
  const auto& e2 = elts[2].as<S::EXTENDS>();
  EXPECT_TRUE(e2.modifications == subs({S::NAMEMOD{"k", bindingMod(i(1))}}));
  EXPECT_TRUE(e2.annotation == std::optional<S::Annotation>(S::ANNOTATION{subs({S::NAMEMOD{"x", S::NOMOD{}}})}));
  EXPECT_TRUE(elts[3].as<S::IMPORT>().import_ == A::Import(A::QUAL_IMPORT{path("P.Q")}));
  // countParts counts every kind of element, here a class, two extends clauses and an import,
  // while componentNames collects components and finds none.
  EXPECT_EQ(S::countParts(t), 4);
  EXPECT_TRUE(S::componentNames(t).empty());
}

TEST_F(Translate, UnitDefinitionParameters) {
  // The element is returned by value because the translated class lives in this lambda; a
  // reference into it would dangle after the return.
  auto unit = [&](std::vector<A::NamedArg> args) {
    S::Class t = model({A::PUBLIC{{item(A::DEFINEUNIT{"N", std::move(args)})}}});
    return body(t).elements.at(0).as<S::DEFINEUNIT>();
  };
  S::DEFINEUNIT both = unit({{"exp", s("kg.m/s2")}, {"weight", r(0.5)}});
  EXPECT_EQ(both.name, "N");
  EXPECT_EQ(both.exp, std::optional<std::string>("kg.m/s2"));
  EXPECT_EQ(both.weight, std::optional<double>(0.5));
  // The argument exp occurs twice. The integer is skipped because the wrong kind of literal does
  // not end the search, and the string "m" after it is found. A weight has to be a real literal,
  // so the integer 1 leaves it empty.
  S::DEFINEUNIT intWeight = unit({{"exp", i(1)}, {"exp", s("m")}, {"weight", i(1)}});
  EXPECT_EQ(intWeight.exp, std::optional<std::string>("m"));  // the string literal is found
  EXPECT_FALSE(intWeight.weight.has_value());
  S::DEFINEUNIT none = unit({});
  EXPECT_FALSE(none.exp.has_value());
  EXPECT_FALSE(none.weight.has_value());
}

TEST_F(Translate, SectionWithVerbatimTextIsDropped) {
  // The text item comes after x in the same section, and x is still lost with it. The protected
  // section is unaffected, so the effect stops at the section and the translation of the class
  // goes on.
  A::ElementItem text = item(A::TEXT{std::nullopt, "verbatim", info(2)});
  S::Class t = model({A::PUBLIC{{comp("Real", "x"), text}}, A::PROTECTED{{comp("Real", "y")}}});
  EXPECT_EQ(S::componentNames(t), (std::vector<std::string>{"y"}));
}

// ---------------------------------------------------------------------------
// Modifiers and redeclarations.

TEST_F(Translate, NestedModificationWithoutSubscripts) {
  // a(b = 1)
  S::Class t = model({A::PUBLIC{{comp("C", "x", mod({arg(cref("a"), mod({arg(cref("b"), bind(i(1)))}))}))}}});
  // Each pair of parentheses becomes one level of sub-modifiers. Only the innermost level, b, has
  // a binding; the level of a has none.
  S::Mod expected = subs({S::NAMEMOD{"a", subs({S::NAMEMOD{"b", bindingMod(i(1))}})}});
  EXPECT_TRUE(component(body(t).elements.at(0)).modifications == expected);
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

TEST_F(Translate, DottedTargetBecomesNestedSubModifiers) {
  // x.y[2].z = 5
  A::ComponentRef target =
      A::CREF_QUAL{"x", {}, A::CREF_QUAL{"y", {sub(i(2))}, A::CREF_IDENT{"z", {}}}};
  S::Class t = model({A::PUBLIC{{comp("C", "c", mod({arg(target, bind(i(5)))}))}}});
  // Every name of the dotted target becomes a NAMEMOD of its own, and the subscript of y adds an
  // IDXMOD between y and z. Read from outside in, the result is x, y, [2], z, and the binding 5
  // sits on z.
  S::Mod expected = subs({S::NAMEMOD{
      "x", subs({S::NAMEMOD{
               "y", subs({S::IDXMOD{{sub(i(2))}, subs({S::NAMEMOD{"z", bindingMod(i(5))}})}})}})}});
  EXPECT_TRUE(component(body(t).elements.at(0)).modifications == expected);
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

TEST_F(Translate, SubscriptedTargetWithSubModifiersReportsError62) {
  // a[1](b = 1): reported, and translated anyway.
  S::Class t = model({A::PUBLIC{{comp("C", "x", mod({arg(cref("a", {sub(i(1))}), mod({arg(cref("b"), bind(i(1)))}))}))}}});
  S::Mod expected =
      subs({S::NAMEMOD{"a", subs({S::IDXMOD{{sub(i(1))}, subs({S::NAMEMOD{"b", bindingMod(i(1))}})}})}});
  EXPECT_TRUE(component(body(t).elements.at(0)).modifications == expected);
  // A subscripted target may take a binding but not sub-modifiers. Because the translation reports
  // this and still returns a usable class, a caller learns of the error from the queue and not
  // from an exception. The two blanks after b come from the way modifiers are printed.
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Illegal modification (b  = 1) (of a[1])\n");
}

TEST_F(Translate, Error62ReportedOnceAtTheSubscriptedLevel) {
  // x.y[2].z(w = 1)
  A::ComponentRef target =
      A::CREF_QUAL{"x", {}, A::CREF_QUAL{"y", {sub(i(2))}, A::CREF_IDENT{"z", {}}}};
  model({A::PUBLIC{{comp("C", "c", mod({arg(target, mod({arg(cref("w"), bind(i(1)))}))}))}}});
  // The target is named from the subscripted level inwards, so the message says y[2].z and leaves
  // out x. The levels of x and z have no subscript and add no message of their own.
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Illegal modification (w  = 1) (of y[2].z)\n");
}

TEST_F(Translate, SubscriptedBindingIsLegal) {
  // a[1] = 2
  S::Class t = model({A::PUBLIC{{comp("C", "x", mod({arg(cref("a", {sub(i(1))}), bind(i(2)))}))}}});
  // Compared with the rejected a[1](b = 1), the IDXMOD here holds a binding directly and has no
  // named sub-modifiers below it, so no message is queued.
  S::Mod expected = subs({S::NAMEMOD{"a", subs({S::IDXMOD{{sub(i(1))}, bindingMod(i(2))}})}});
  EXPECT_TRUE(component(body(t).elements.at(0)).modifications == expected);
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

TEST_F(Translate, FinalAndEachOnModificationArguments) {
  S::Class t = model({A::PUBLIC{{comp("C", "x",
                                      mod({arg(cref("p"), bind(i(1)), true, A::Each::EACH)}))}}});
  // The final and each prefixes of an argument are stored on the MOD that holds its binding, not
  // on the NAMEMOD or on the surrounding modifier.
  S::Mod expected =
      subs({S::NAMEMOD{"p", S::MOD{true, A::Each::EACH, {}, std::make_pair(i(1), false)}}});
  EXPECT_TRUE(component(body(t).elements.at(0)).modifications == expected);
}

TEST_F(Translate, RedeclarationOfAComponent) {
  A::ElementArg redecl = A::REDECLARATION{true, A::RedeclareKeywords::REDECLARE, A::Each::NON_EACH,
                                          components("Integer", {compItem("x")}), std::nullopt};
  S::Class t = model({A::PUBLIC{{comp("C", "c", mod({redecl}))}}});
  const auto& m = component(body(t).elements.at(0)).modifications.as<S::MOD>();
  ASSERT_EQ(m.subModLst.size(), 1u);
  const auto& named = m.subModLst[0].as<S::NAMEMOD>();
  // A redeclaration has no target reference to take a name from, so the sub-modifier is named
  // after the redeclared component, x.
  EXPECT_EQ(named.ident, "x");
  const auto& re = named.modification.as<S::REDECL>();
  // The final prefix of the redeclaration shows up twice, on the REDECL and again on the element
  // inside it. The second copy is what code sees when it handles the element by itself.
  EXPECT_TRUE(re.finalPrefix);
  ASSERT_EQ(re.elements.size(), 1u);
  const auto& x = component(re.elements[0]);
  // The element goes through the conversion for ordinary components, but no section or enclosing
  // declaration surrounds it. It therefore counts as public, has no inner or outer, and carries no
  // source position, so code reading info must allow for its absence.
  EXPECT_EQ(x.innerOuter, A::InnerOuter::UNSPECIFIED);
  EXPECT_FALSE(x.protectedPrefix);
  EXPECT_FALSE(x.replaceablePrefix);
  EXPECT_TRUE(x.finalPrefix);
  EXPECT_FALSE(x.info.has_value());
  EXPECT_TRUE(x.typeSpec == tpath("Integer"));
}

// A component redeclared replaceable in a modifier stays replaceable, for a
// redeclaration further out.
TEST_F(Translate, ReplaceableRedeclarationOfAComponent) {
  // Compared with the test above, the keyword includes replaceable and final is off, so each of
  // the two element prefixes must follow its own input.
  A::ElementArg redecl = A::REDECLARATION{false, A::RedeclareKeywords::REDECLARE_REPLACEABLE,
                                          A::Each::NON_EACH, components("Integer", {compItem("x")}),
                                          std::nullopt};
  S::Class t = model({A::PUBLIC{{comp("C", "c", mod({redecl}))}}});
  const auto& m = component(body(t).elements.at(0)).modifications.as<S::MOD>();
  const auto& re = m.subModLst.at(0).as<S::NAMEMOD>().modification.as<S::REDECL>();
  ASSERT_EQ(re.elements.size(), 1u);
  EXPECT_TRUE(component(re.elements[0]).replaceablePrefix);
  EXPECT_FALSE(component(re.elements[0]).finalPrefix);
}

TEST_F(Translate, WildcardTargetDropsTheSection) {
  // A wildcard has no name that a NAMEMOD could carry. As with verbatim text, the failure costs
  // the section it occurs in, and y in the next section is still translated.
  S::Class t = model({A::PUBLIC{{comp("C", "c", mod({arg(A::WILD{}, bind(i(1)))}))}},
                      A::PUBLIC{{comp("Real", "y")}}});
  EXPECT_EQ(S::componentNames(t), (std::vector<std::string>{"y"}));
}

TEST_F(Translate, CommentWithOnlyAnAnnotation) {
  std::optional<S::Comment> c = SCodeUtil::translateComment(
      A::COMMENT{A::ANNOTATION{{arg(cref("Icon"), std::nullopt)}}, std::nullopt});
  ASSERT_TRUE(c.has_value());
  // An annotation alone is enough to make a comment object. Its text then stays empty, which is
  // not the same as having no comment at all.
  EXPECT_FALSE(c->comment.has_value());
  EXPECT_TRUE(c->annotation_ == std::optional<S::Annotation>(S::ANNOTATION{subs({S::NAMEMOD{"Icon", S::NOMOD{}}})}));
  EXPECT_FALSE(SCodeUtil::translateComment(std::nullopt).has_value());
}

TEST_F(Translate, RecordModifierAsNamedArguments) {
  // Sub-modifiers become named arguments in the same order. References in the bindings are
  // prefixed with the record name, so x turns into r.x, while the literal 1 stays as it is.
  S::Mod m = subs({S::NAMEMOD{"a", bindingMod(i(1))}, S::NAMEMOD{"b", bindingMod(c("x"))}});
  std::vector<A::NamedArg> args = SCodeUtil::translateSCodeModToNArgs("r", m);
  ASSERT_EQ(args.size(), 2u);
  EXPECT_TRUE(args[0] == (A::NamedArg{"a", i(1)}));
  EXPECT_TRUE(args[1] == (A::NamedArg{"b", c("r.x")}));
  // Here a has a nested modifier but no binding of its own, so there is no value to pass. The two
  // cases below fail for related reasons: NOMOD has no sub-modifiers to convert, and an IDXMOD has
  // no name for an argument.
  S::Mod noBinding = subs({S::NAMEMOD{"a", subs({S::NAMEMOD{"c", bindingMod(i(1))}})}});
  EXPECT_THROW(SCodeUtil::translateSCodeModToNArgs("r", noBinding), Failure);
  EXPECT_THROW(SCodeUtil::translateSCodeModToNArgs("r", S::NOMOD{}), Failure);
  S::Mod indexed = subs({S::IDXMOD{{sub(i(1))}, bindingMod(i(1))}});
  EXPECT_THROW(SCodeUtil::translateSCodeModToNArgs("r", indexed), Failure);
}

// ---------------------------------------------------------------------------
// Equations and algorithm sections.

TEST_F(Translate, LaterEquationSectionsComeFirst) {
  // The equation sections are a, b and then c. A later section is put in front as a block while
  // the order inside it is kept, which gives c, a, b. Initial equations follow the same rule in a
  // list of their own, hence q before p.
  S::Class t = model({A::EQUATIONS{{equals(c("a"), i(1)), equals(c("b"), i(2))}},
                      A::INITIALEQUATIONS{{equals(c("p"), i(1))}},
                      A::EQUATIONS{{equals(c("c"), i(3))}},
                      A::INITIALEQUATIONS{{equals(c("q"), i(2))}}});
  // Reduces a list of equations to their left sides, which are enough to recognise the order. On
  // the way it checks that no equation is marked as coming from a base class.
  auto lefts = [](const std::vector<S::Equation>& eqs) {
    std::vector<A::Exp> out;
    for (const S::Equation& e : eqs) {
      EXPECT_FALSE(e.baseClassPath.has_value());
      out.push_back(e.eEquation.as<S::EQ_EQUALS>().expLeft);
    }
    return out;
  };
  EXPECT_TRUE(lefts(body(t).equations) == (std::vector<A::Exp>{c("c"), c("a"), c("b")}));
  EXPECT_TRUE(lefts(body(t).initialEquations) == (std::vector<A::Exp>{c("q"), c("p")}));
}

TEST_F(Translate, AlgorithmSectionsInSourceOrder) {
  A::AlgorithmItem commented =
      A::ALGORITHMITEM{A::ALG_ASSIGN{c("y"), i(2)}, A::COMMENT{std::nullopt, std::string("c")}};
  A::AlgorithmItem ann = A::ALGORITHMITEMANN{A::ANNOTATION{{}}};
  S::Class t = model({A::ALGORITHMS{{assign(c("x"), i(1)), ann}}, A::INITIALALGORITHMS{{}},
                      A::ALGORITHMS{{commented}}});
  // Unlike equations, algorithm sections are neither merged nor reordered, since the order of
  // statements carries meaning. The annotation item is left out of the statements, and so is the
  // comment attached to the second assignment.
  const auto& algs = body(t).algorithms;
  ASSERT_EQ(algs.size(), 2u);
  EXPECT_TRUE(algs[0].statements == (std::vector<A::Algorithm>{A::ALG_ASSIGN{c("x"), i(1)}}));
  EXPECT_TRUE(algs[1].statements == (std::vector<A::Algorithm>{A::ALG_ASSIGN{c("y"), i(2)}}));
  EXPECT_FALSE(algs[0].baseClassPath.has_value());
  // An initial algorithm section without statements is kept as an empty section instead of being
  // removed.
  ASSERT_EQ(body(t).initialAlgorithms.size(), 1u);
  EXPECT_TRUE(body(t).initialAlgorithms[0].statements.empty());
}

TEST_F(Translate, ForEquationsOneIteratorPerLoop) {
  A::Comment comment{std::nullopt, std::string("loop")};
  // Written out, this is "for i in 1:3, j in 1:2". An EQ_FOR has room for one index, so the
  // translation nests two loops, i outside and j inside, and places the body in the inner one.
  A::Equation eq = A::EQ_FOR{{{"i", A::Exp(A::RANGE{i(1), std::nullopt, i(3)})},
                              {"j", A::Exp(A::RANGE{i(1), std::nullopt, i(2)})}},
                             {equals(c("x"), i(0))}};
  S::Class t = model({A::EQUATIONS{{eqItem(eq, comment)}}});
  const auto& outer = body(t).equations.at(0).eEquation.as<S::EQ_FOR>();
  S::Comment sc{std::nullopt, std::string("loop")};
  EXPECT_EQ(outer.index, "i");
  // The single source comment is repeated on every loop that the split produces, so counting
  // comments does not tell how many loops were written.
  EXPECT_TRUE(outer.comment == std::optional<S::Comment>(sc));
  ASSERT_EQ(outer.equations.size(), 1u);
  const auto& inner = outer.equations[0].as<S::EQ_FOR>();
  EXPECT_EQ(inner.index, "j");
  EXPECT_TRUE(inner.range == A::Exp(A::RANGE{i(1), std::nullopt, i(2)}));
  EXPECT_TRUE(inner.comment == std::optional<S::Comment>(sc));
  EXPECT_TRUE(inner.equations.at(0).is<S::EQ_EQUALS>());

  S::Class noRange = model({A::EQUATIONS{{eqItem(A::EQ_FOR{{{"i", std::nullopt}}, {}})}}});
  // A missing range is recorded as the expression END. Code that evaluates the range has to
  // recognise this marker before treating it as an ordinary expression.
  EXPECT_TRUE(body(noRange).equations.at(0).eEquation.as<S::EQ_FOR>().range == A::Exp(A::END{}));
  // A loop without iterators cannot be translated: its section disappears.
  S::Class none = model({A::EQUATIONS{{eqItem(A::EQ_FOR{{}, {}})}}, A::EQUATIONS{{equals(c("a"), i(1))}}});
  EXPECT_EQ(body(none).equations.size(), 1u);
}

TEST_F(Translate, WhenEquationKeepsElsewhenPairsInOrder) {
  A::Equation eq = A::EQ_WHEN_E{c("c1"), {equals(c("a"), i(1))},
                                {{c("c2"), {equals(c("a"), i(2))}}, {c("c3"), {equals(c("a"), i(3))}}}};
  S::Class t = model({A::EQUATIONS{{eqItem(eq)}}});
  const auto& w = body(t).equations.at(0).eEquation.as<S::EQ_WHEN>();
  // The first condition stays on the node itself, and the elsewhen branches follow as pairs of
  // condition and equations. Their order must hold, because earlier branches take precedence.
  EXPECT_TRUE(w.condition == c("c1"));
  ASSERT_EQ(w.elseBranches.size(), 2u);
  EXPECT_TRUE(w.elseBranches[0].first == c("c2"));
  EXPECT_TRUE(w.elseBranches[1].first == c("c3"));
  EXPECT_TRUE(w.elseBranches[1].second.at(0).as<S::EQ_EQUALS>().expRight == i(3));
}

TEST_F(Translate, IfEquationBranchesAndFailureMessage) {
  A::Equation eq = A::EQ_IF{c("c1"), {equals(c("a"), i(1))},
                            {{c("c2"), {equals(c("a"), i(2))}}}, {equals(c("a"), i(3))}};
  S::Class t = model({A::EQUATIONS{{eqItem(eq)}}});
  const auto& e = body(t).equations.at(0).eEquation.as<S::EQ_IF>();
  // The if condition and the elseif conditions are joined into one list, and thenBranches runs
  // parallel to it: two conditions and two branches here. The final else is kept apart because it
  // has no condition.
  EXPECT_TRUE(e.conditions == (std::vector<A::Exp>{c("c1"), c("c2")}));
  ASSERT_EQ(e.thenBranches.size(), 2u);
  EXPECT_EQ(e.elseBranch.size(), 1u);

  A::EquationItem bad = eqItem(A::EQ_FAILURE{equals(c("a"), i(1))});
  // The failure text goes to standard output and not to the print buffer or the error queue, so it
  // can be checked only by capturing the stream.
  testing::internal::CaptureStdout();
  // An if-equation without elseif fails silently. The text appears in the second run, where the
  // elseif list is not empty.
  model({A::EQUATIONS{{eqItem(A::EQ_IF{c("c1"), {bad}, {}, {}})}}});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  testing::internal::CaptureStdout();
  S::Class failed = model({A::EQUATIONS{{eqItem(A::EQ_IF{c("c1"), {}, {{c("c2"), {bad}}}, {}})}}});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " failure in SCode==> translateEquation IF_EQ\n");
  EXPECT_TRUE(body(failed).equations.empty());
}

TEST_F(Translate, CallEquationsOfSpecialShapes) {
  struct Case {
    A::EquationItem in;
    size_t ctor;
  };
  // The cases are compared by the position of the node type within the EEquation variant, which
  // lets one table cover four different result types.
  const size_t kAssert = ctorIndex<S::EEquation, S::EQ_ASSERT>();
  const size_t kReinit = ctorIndex<S::EEquation, S::EQ_REINIT>();
  const size_t kTerminate = ctorIndex<S::EEquation, S::EQ_TERMINATE>();
  const size_t kCall = ctorIndex<S::EEquation, S::EQ_NORETCALL>();
  A::EquationItem qualified = eqItem(A::EQ_NORETCALL{cref("P.assert"), A::FUNCTIONARGS{{c("c"), s("m")}, {}}});
  // A call gets its special form when the plain name and the shape of the arguments both fit: two
  // positional arguments for assert, a component reference first for reinit, one argument for
  // terminate. A third argument, a named argument, a qualified name or an expression such as x + 1
  // as reinit target leaves an ordinary call.
  const std::vector<Case> cases = {
      {noretcall("assert", {c("c"), s("m")}), kAssert},
      {noretcall("assert", {c("c"), s("m"), i(1)}), kCall},
      {noretcall("assert", {c("c")}, {{"message", s("m")}}), kCall},
      {qualified, kCall},
      {noretcall("reinit", {c("x"), i(0)}), kReinit},
      {noretcall("reinit", {add(c("x"), i(1)), i(0)}), kCall},
      {noretcall("terminate", {s("done")}), kTerminate},
      {noretcall("terminate", {}), kCall},
      {noretcall("f", {c("x")}), kCall},
  };
  for (const Case& k : cases) {
    S::Class t = model({A::EQUATIONS{{k.in}}});
    EXPECT_EQ(body(t).equations.at(0).eEquation.ctor(), k.ctor);
  }
  S::Class t = model({A::EQUATIONS{{noretcall("reinit", {c("x"), i(0)})}}});
  const auto& re = body(t).equations.at(0).eEquation.as<S::EQ_REINIT>();
  EXPECT_TRUE(re.cref == cref("x"));
  EXPECT_TRUE(re.expReinit == i(0));
}

// ---------------------------------------------------------------------------
// Whole translations.

namespace {

// A model with a bit of everything, built afresh on each call.
A::Program richProgram() {
  A::Class local = cls("R", A::R_RECORD{}, parts({A::PUBLIC{{comp("Real", "v")}}}));
  // One declaration with two components, so it accounts for two of the elements that the equality
  // test counts later.
  A::ElementSpec decl = components("Real", {compItem("a", mod({arg(cref("start"), bind(i(1)))}), {sub(i(2))}),
                                            compItem("b")},
                                   attr(A::Variability::PARAM));
  A::Class m = cls(
      "M", A::R_MODEL{},
      parts({A::PUBLIC{{localClass(local), item(element(decl)),
                        item(element(A::EXTENDS{path("P.Base"), {arg(cref("k"), bind(i(3)))}, std::nullopt})),
                        annItem({arg(cref("Icon"), std::nullopt)})}},
             A::PROTECTED{{comp("Integer", "n")}},
             A::EQUATIONS{{equals(c("a"), add(c("b"), i(1))),
                           eqItem(A::EQ_FOR{{{"i", std::nullopt}}, {equals(c("x", {sub(c("i"))}), i(0))}})}},
             A::ALGORITHMS{{assign(c("n"), i(2))}}},
            std::string("described")));
  A::Class e = cls("E", A::R_ENUMERATION{},
                   A::ENUMERATION{A::ENUMLITERALS{{A::EnumLiteral{"x", std::nullopt}}}, std::nullopt});
  return program({m, e});
}

}  // namespace

TEST_F(Translate, TwoTranslationsOfTheSameSourceAreEqual) {
  S::Program p1 = SCodeUtil::translateAbsyn2SCode(richProgram());
  S::Program p2 = SCodeUtil::translateAbsyn2SCode(richProgram());
  ASSERT_EQ(p1.size(), 2u);
  ASSERT_EQ(p2.size(), 2u);
  // This operator compares the content of the trees. The two programs were built separately, so
  // equality cannot come from shared nodes.
  for (size_t k = 0; k < p1.size(); ++k) EXPECT_TRUE(p1[k] == p2[k]);
  // By the system's own equality the enumeration equals itself, while the
  // model does not: an extends clause never compares equal.
  EXPECT_TRUE(S::classEqual(p1[1], p2[1]));
  EXPECT_FALSE(S::classEqual(p1[0], p2[0]));
  // The local classes and components compare equal as elements; the extends
  // clause never does.
  const auto& e1 = p1[0]->classDef.as<S::PARTS>().elements;
  const auto& e2 = p2[0]->classDef.as<S::PARTS>().elements;
  // The five are the local class R, the components a and b from one declaration, the extends
  // clause and the protected n. The Icon annotation goes to the class annotations and is not an
  // element.
  ASSERT_EQ(e1.size(), 5u);
  EXPECT_TRUE(S::elementEqual(e1[0], e2[0]));
  EXPECT_TRUE(S::elementEqual(e1[1], e2[1]));
  EXPECT_TRUE(S::elementEqual(e1[2], e2[2]));
  EXPECT_FALSE(S::elementEqual(e1[3], e2[3]));
  EXPECT_TRUE(S::elementEqual(e1[4], e2[4]));
  EXPECT_FALSE(S::classEqual(p1[0], p2[1]));
}

TEST_F(Translate, DebugLinesOfTheTranslation) {
  flags({"+d=translate"});
  PrintBuffer::clearError();
  A::ElementItem imp = item(element(A::IMPORT{A::QUAL_IMPORT{path("P.Q")}, std::nullopt}));
  A::ElementItem ext = item(element(A::EXTENDS{path("P.Base"), {}, std::nullopt}));
  // M has a body of sections and three elements, which accounts for the first four lines. The
  // other three classes have bodies of other kinds and give one line each, so "translating class
  // parts" occurs once.
  SCodeUtil::translateAbsyn2SCode(program(
      {cls("M", A::R_MODEL{}, parts({A::PUBLIC{{comp("Real", "x"), imp, ext}}})),
       cls("E", A::R_ENUMERATION{}, A::ENUMERATION{A::ENUM_COLON{}, std::nullopt}),
       cls("D", A::R_FUNCTION{}, A::PDER{path("P.f"), {"x"}, std::nullopt}),
       cls("X", A::R_MODEL{}, A::CLASS_EXTENDS{"X", {}, std::nullopt, {}})}));
  EXPECT_EQ(PrintBuffer::errorContents(),
            "translating class parts\n"
            "translating component: x\n"
            "translating import: P.Q\n"
            "translating extends: P.Base\n"
            "translating enumeration of ':'\n"
            "translating pder( P.f, vars)\n"
            "translating model extends X ... end X;\n");
}

// ---------------------------------------------------------------------------
// Meta classes of uniontypes.

TEST_F(Translate, UniontypeRecordsBecomeMetaRecordsWithTarsk) {
  A::Class a = cls("A", A::R_RECORD{}, parts({A::PUBLIC{{comp("Integer", "f")}}}));
  A::Class b = cls("B", A::R_RECORD{}, parts({}));
  A::Class u = cls("U", A::R_UNIONTYPE{}, parts({A::PUBLIC{{localClass(a), localClass(b)}}}));
  // M follows the uniontype so that the place of the added classes can be seen. They go to the end
  // of the program, after M, and not directly behind U.
  A::Class m = cls("M", A::R_MODEL{}, parts({}));
  S::Program plain = SCodeUtil::translateAbsyn2SCode(program({u, m}));
  EXPECT_EQ(plain.size(), 2u);

  // The same two trees are translated again, so the growth from two classes to four is due to this
  // option alone.
  flags({"+g=Tarsk"});
  S::Program meta = SCodeUtil::translateAbsyn2SCode(program({u, m}));
  ASSERT_EQ(meta.size(), 4u);
  EXPECT_EQ(meta[0]->name, "U");
  EXPECT_TRUE(meta[0]->restriction.is<S::UNIONTYPE>());
  EXPECT_EQ(meta[1]->name, "M");
  EXPECT_EQ(meta[2]->name, "A");
  // The copy of a record names its uniontype by path and carries its position in it, counted from
  // 0: A gets 0 and B gets 1.
  EXPECT_TRUE(meta[2]->restriction == S::Restriction(S::METARECORD{path("U"), 0}));
  EXPECT_EQ(S::componentNames(meta[2]), (std::vector<std::string>{"f"}));
  EXPECT_EQ(meta[3]->name, "B");
  EXPECT_TRUE(meta[3]->restriction == S::Restriction(S::METARECORD{path("U"), 1}));
  // The records inside the uniontype stay records.
  const auto& inside = meta[0]->classDef.as<S::PARTS>().elements;
  ASSERT_EQ(inside.size(), 2u);
  EXPECT_TRUE(inside[0].as<S::CLASSDEF>().class_->restriction.is<S::RECORD>());
}

TEST_F(Translate, NestedUniontypeGetsMetaClassesInItsSection) {
  flags({"+g=Tarsk"});
  A::Class a = cls("A", A::R_RECORD{}, parts({}));
  // A class that is not a record stands between the two records, to show whether it is copied and
  // whether it is counted.
  A::Class notRecord = cls("T", A::R_CLASS{}, parts({}));
  A::Class b = cls("B", A::R_RECORD{}, parts({}));
  A::Class u = cls("U", A::R_UNIONTYPE{},
                   parts({A::PUBLIC{{localClass(a), localClass(notRecord), localClass(b)}}}));
  A::Class p = cls("P", A::R_PACKAGE{},
                   parts({A::PROTECTED{{localClass(u), localClass(cls("C", A::R_MODEL{}, parts({})))}}}));
  S::Program out = SCodeUtil::translateAbsyn2SCode(program({p}));
  ASSERT_EQ(out.size(), 1u);
  const auto& elts = out[0]->classDef.as<S::PARTS>().elements;
  std::vector<std::string> names;
  for (const auto& e : elts) names.push_back(S::elementName(e));
  // In a nested uniontype the copies come right behind U in the same section and before C, whereas
  // those of a top-level uniontype go to the end of the program.
  EXPECT_EQ(names, (std::vector<std::string>{"U", "A", "T", "B", "C"}));
  EXPECT_TRUE(elts[1].as<S::CLASSDEF>().class_->restriction == S::Restriction(S::METARECORD{path("U"), 0}));
  EXPECT_TRUE(elts[2].as<S::CLASSDEF>().class_->restriction.is<S::CLASS_>());
  // The position counts every class in the uniontype, not just the records. T takes number 1 while
  // keeping its own restriction, so B gets 2. The path is U without the surrounding package P.
  EXPECT_TRUE(elts[3].as<S::CLASSDEF>().class_->restriction == S::Restriction(S::METARECORD{path("U"), 2}));
  EXPECT_TRUE(elts[1].as<S::CLASSDEF>().class_->encapsulatedPrefix == false);
}

// ---------------------------------------------------------------------------
// Prefixing of unqualified references.

TEST(PrefixCrefs, UnqualifiedReferencesGetThePrefix) {
  // The prefix "a" is fixed for the whole table, so an unqualified x is expected back as a.x.
  auto pre = [](const A::Exp& e) { return SCodeUtil::prefixUnqualifiedCrefsFromExp(e, "a"); };
  A::Exp ax = A::CREF{A::CREF_QUAL{"a", {}, A::CREF_IDENT{"x", {}}}};
  A::Exp ay = c("a.y");
  struct Case {
    A::Exp in;
    A::Exp out;
  };
  // This expression and the iterator call below must come back unchanged, although both contain
  // the unqualified x. In a call with iterators x may be the loop variable, and prefixing it would
  // break its link to the iterator.
  A::Exp matchExp = A::MATCHEXP{A::MatchType::MATCH, c("x"), {}, {}, std::nullopt};
  A::Exp iterCall = A::CALL{cref("sum"), A::FOR_ITER_FARG{c("x"), {{"x", c("v")}}}};
  // Positional arguments are prefixed, but the function name and the values of named arguments are
  // not: f(x, k = y) becomes f(a.x, k = y). References that are already qualified, wildcards and
  // quoted code stay as they are too. In an if-expression the elseif conditions are covered as
  // well.
  const std::vector<Case> cases = {
      {c("x"), ax},
      // The subscript stays on the reference and is not prefixed.
      {c("x", {sub(c("i"))}), A::CREF{A::CREF_QUAL{"a", {}, A::CREF_IDENT{"x", {sub(c("i"))}}}}},
      {c("b.c"), c("b.c")},
      {A::CREF{A::WILD{}}, A::CREF{A::WILD{}}},
      {add(c("x"), A::BINARY{i(2), A::Operator::MUL, c("y")}),
       add(ax, A::BINARY{i(2), A::Operator::MUL, ay})},
      {A::UNARY{A::Operator::UMINUS, c("x")}, A::UNARY{A::Operator::UMINUS, ax}},
      {A::LBINARY{c("x"), A::Operator::AND, c("y")}, A::LBINARY{ax, A::Operator::AND, ay}},
      {A::LUNARY{A::Operator::NOT, c("x")}, A::LUNARY{A::Operator::NOT, ax}},
      {A::RELATION{c("x"), A::Operator::LESS, c("y")}, A::RELATION{ax, A::Operator::LESS, ay}},
      {call("f", {c("x")}, {{"k", c("y")}}), call("f", {ax}, {{"k", c("y")}})},
      {A::PARTEVALFUNCTION{cref("f"), A::FUNCTIONARGS{{c("x")}, {}}},
       A::PARTEVALFUNCTION{cref("f"), A::FUNCTIONARGS{{ax}, {}}}},
      {iterCall, iterCall},
      {A::IFEXP{c("c"), c("x"), c("y"), {{c("d"), i(1)}}},
       A::IFEXP{c("a.c"), ax, ay, {{c("a.d"), i(1)}}}},
      {A::RANGE{c("x"), i(2), c("y")}, A::RANGE{ax, i(2), ay}},
      {A::RANGE{c("x"), std::nullopt, c("y")}, A::RANGE{ax, std::nullopt, ay}},
      {A::ARRAY{{c("x"), i(1)}}, A::ARRAY{{ax, i(1)}}},
      {A::MATRIX{{{c("x"), c("y")}, {i(1), c("x")}}}, A::MATRIX{{{ax, ay}, {i(1), ax}}}},
      {A::TUPLE{{c("x"), c("y")}}, A::TUPLE{{ax, ay}}},
      {A::LIST{{c("x")}}, A::LIST{{ax}}},
      {A::CONS{c("x"), c("y")}, A::CONS{ax, ay}},
      {A::AS{"p", c("x")}, A::AS{"p", ax}},
      {i(1), i(1)},
      {r(1.5), r(1.5)},
      {s("x"), s("x")},
      {A::BOOL{true}, A::BOOL{true}},
      {A::END{}, A::END{}},
      {A::CODE{A::C_EXPRESSION{c("x")}}, A::CODE{A::C_EXPRESSION{c("x")}}},
      {matchExp, matchExp},
  };
  // Expressions are compared inside EXPECT_TRUE, so a failure would not show the values. The case
  // number tells which row of the table to look at.
  for (size_t k = 0; k < cases.size(); ++k) EXPECT_TRUE(pre(cases[k].in) == cases[k].out) << "case " << k;
  EXPECT_FALSE(SCodeUtil::prefixUnqualifiedCrefsFromExpOpt(std::nullopt, "a").has_value());
  EXPECT_TRUE(SCodeUtil::prefixUnqualifiedCrefsFromExpLst({}, "a").empty());
  // Iterator arguments passed in directly are refused with a Failure. The iterCall row shows the
  // other side: within a complete call expression the same kind of arguments is left alone and
  // nothing is thrown.
  EXPECT_THROW(SCodeUtil::prefixFunctionArgs(A::FOR_ITER_FARG{c("x"), {}}, "a"), Failure);
}

// ---------------------------------------------------------------------------
// From source text.

namespace {

// Replaces the hand-built trees by source text and inherits the resets and helpers of the base
// fixture. A failure here may thus come from the parser as well as from the translation.
class FromSource : public Translate {
 protected:
  static S::Program translate(const std::string& text) {
    auto [program, status] = Parser::parseString(text);
    // A status other than "Ok" marks the test as failed but does not stop it, since this function
    // has to return a program. The checks that follow may then fail as a consequence.
    EXPECT_EQ(status, "Ok");
    return SCodeUtil::translateAbsyn2SCode(program);
  }
};

}  // namespace

TEST_F(FromSource, RestrictionsPrefixesAndComponents) {
  S::Program p = translate(
      "partial model M \"doc\"\n"
      "  parameter Real a[2] = {1, 2}, b(start = 1);\n"
      "protected\n"
      "  inner Integer n;\n"
      "end M;\n"
      "expandable connector EC end EC;\n"
      "function F external \"C\"; end F;\n"
      "encapsulated package P end P;\n");
  ASSERT_EQ(p.size(), 4u);
  EXPECT_TRUE(p[0]->partialPrefix);
  EXPECT_TRUE(p[0]->restriction.is<S::MODEL>());
  EXPECT_TRUE(p[0]->classDef.as<S::PARTS>().comment ==
              S::Comment(S::COMMENT{std::nullopt, std::string("doc")}));
  EXPECT_TRUE(p[1]->restriction == S::Restriction(S::CONNECTOR{true}));
  EXPECT_TRUE(p[2]->restriction.is<S::EXTFUNCTION>());
  EXPECT_TRUE(p[3]->encapsulatedPrefix);
  // Both flags are read after the translation has returned. They keep their values until another
  // program is translated or they are set by hand.
  EXPECT_TRUE(System::getHasExpandableConnectors());
  EXPECT_TRUE(System::getHasInnerOuterDefinitions());
  const auto& elts = p[0]->classDef.as<S::PARTS>().elements;
  ASSERT_EQ(elts.size(), 3u);
  const auto& a = elts[0].as<S::COMPONENT>();
  EXPECT_EQ(a.name, "a");
  EXPECT_EQ(a.attributes.variability, S::Variability::PARAM);
  EXPECT_EQ(a.attributes.arrayDims.size(), 1u);
  // "= {1, 2}" becomes the binding of the modifier of a, while "(start = 1)" becomes a
  // sub-modifier of b. Both components come from the same parameter declaration.
  EXPECT_TRUE(a.modifications.as<S::MOD>().binding.has_value());
  const auto& b = elts[1].as<S::COMPONENT>();
  EXPECT_EQ(b.modifications.as<S::MOD>().subModLst.size(), 1u);
  const auto& n = elts[2].as<S::COMPONENT>();
  EXPECT_TRUE(n.protectedPrefix);
  EXPECT_EQ(n.innerOuter, A::InnerOuter::INNER);
}

TEST_F(FromSource, DerivedClassesEnumerationsAndRedeclarations) {
  S::Program p = translate(
      "type Length = Real(unit = \"m\") \"a length\";\n"
      "type E = enumeration(a \"first\", b);\n"
      "type Open = enumeration(:);\n"
      "model M\n"
      "  replaceable model R = N;\n"
      "  Sub s(redeclare Integer x, k = 2);\n"
      "end M;\n");
  ASSERT_EQ(p.size(), 4u);
  const auto& d = p[0]->classDef.as<S::DERIVED>();
  // The expected value is written in full here; it has the same form as subs({...}) builds.
  EXPECT_TRUE(d.modifications == S::Mod(S::MOD{false, A::Each::NON_EACH,
                                            {S::NAMEMOD{"unit", bindingMod(s("m"))}}, std::nullopt}));
  EXPECT_TRUE(d.comment == S::Comment(S::COMMENT{std::nullopt, std::string("a length")}));
  const auto& e = p[1]->classDef.as<S::ENUMERATION>().enumLiterals;
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].literal, "a");
  EXPECT_TRUE(p[2]->classDef.as<S::ENUMERATION>().enumLiterals.empty());
  const auto& elts = p[3]->classDef.as<S::PARTS>().elements;
  ASSERT_EQ(elts.size(), 2u);
  // R is a short class definition inside a model. It is still a CLASSDEF element, and the
  // replaceable prefix lies on the element and not on the class within.
  EXPECT_TRUE(elts[0].as<S::CLASSDEF>().replaceablePrefix);
  // This local name hides the fixture helper subs() for the rest of the test. The arguments of s
  // keep their source order, with the redeclaration of x before k.
  const auto& subs = elts[1].as<S::COMPONENT>().modifications.as<S::MOD>().subModLst;
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[0].as<S::NAMEMOD>().ident, "x");
  EXPECT_TRUE(subs[0].as<S::NAMEMOD>().modification.is<S::REDECL>());
  EXPECT_TRUE(subs[1].as<S::NAMEMOD>().modification == bindingMod(i(2)));
}

TEST_F(FromSource, SectionsInTheirOrderAndError62) {
  S::Program p = translate(
      "model M\n"
      "  C c(a[1](b = 1));\n"
      "equation\n"
      "  x = 1;\n"
      "  y = 2;\n"
      "algorithm\n"
      "  z := 1;\n"
      "equation\n"
      "  w = 3;\n"
      "algorithm\n"
      "  z := 2;\n"
      "end M;\n");
  // The local name hides the fixture helper body(). The parsed sections must give the same results
  // as the hand-built trees: w from the second equation section precedes x and y, and the two
  // algorithm sections stay apart and in order.
  const auto& body = p.at(0)->classDef.as<S::PARTS>();
  std::vector<A::Exp> lefts;
  for (const S::Equation& eq : body.equations) lefts.push_back(eq.eEquation.as<S::EQ_EQUALS>().expLeft);
  EXPECT_TRUE(lefts == (std::vector<A::Exp>{c("w"), c("x"), c("y")}));
  ASSERT_EQ(body.algorithms.size(), 2u);
  EXPECT_TRUE(body.algorithms[0].statements.at(0) == A::Algorithm(A::ALG_ASSIGN{c("z"), i(1)}));
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Illegal modification (b  = 1) (of a[1])\n");
}

TEST_F(FromSource, FailingEquationInsideNestedIfEquationsDropsTheSection) {
  flags({"+g=Tarsk"});
  // Forty nested if-equations without elseif around a failure equation: the
  // section is dropped, each level is translated once.
  std::string deep = "model M\nequation\n  z = 0;\nequation\n";
  // None of the forty levels has an elseif, so the failure must pass through them without text.
  // The depth also guards the running time: if a failing level were translated a second time, the
  // work would double per level, about 2^40 translations of the innermost equation.
  for (int k = 0; k < 40; ++k) deep += "  if c then\n";
  deep += "  failure(x = 1);\n";
  for (int k = 0; k < 40; ++k) deep += "  end if;\n";
  deep += "end M;\n";
  testing::internal::CaptureStdout();
  S::Program p = translate(deep);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  const auto& eqs = p.at(0)->classDef.as<S::PARTS>().equations;
  // The equation z = 0 stands in an equation section of its own in front of the failing one, and
  // so it is the single equation left.
  ASSERT_EQ(eqs.size(), 1u);
  EXPECT_TRUE(eqs[0].eEquation.as<S::EQ_EQUALS>().expLeft == c("z"));
  // An inner if-equation with elseif branches reports its failure once,
  // though the outer one has none.
  testing::internal::CaptureStdout();
  // The inner if-equation has an elseif and prints the line. The outer one fails as a result but
  // has no elseif, so the line must not appear twice.
  translate(
      "model M\nequation\n  if c then\n    if d then failure(x = 1); elseif e then y = 2; end if;\n"
      "  end if;\nend M;\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " failure in SCode==> translateEquation IF_EQ\n");
}

TEST_F(FromSource, PrefixesKeywordsAndWhereTheAnnotationsGo) {
  S::Program p = translate(
      "model M\n"
      "  flow Real f;\n  stream Real s;\n  output Real o;\n"
      "  replaceable Real r;\n  redeclare Real d;\n  redeclare replaceable Real dr;\n"
      "  Real x \"doc\" annotation(X = 1);\n"
      "  annotation(A = 1);\n"
      "equation\n  f = 1;\n  annotation(B = 2);\n"
      "algorithm\n  s := 1;\n  annotation(C = 3);\n"
      "end M;\n"
      "function F\n  input Real u;\n  annotation(P = 1);\nexternal \"C\";\n  annotation(Q = 2);\nend F;\n");
  ASSERT_EQ(p.size(), 2u);
  // Builds the expected translated annotation with a single integer argument, for example X = 1.
  auto ann = [](const std::string& name, long value) {
    return S::Annotation{subs({S::NAMEMOD{name, bindingMod(i(value))}})};
  };
  const auto& m = p[0]->classDef.as<S::PARTS>();
  ASSERT_EQ(m.elements.size(), 7u);
  struct Row {
    bool flow, stream;
    A::Direction direction;
    bool replaceable;
  };
  // The rows match the first six components by position: f, s, o, r, d and dr. Of the last three,
  // d has redeclare alone and is not replaceable. The seventh component, x, is checked separately
  // for its comment.
  const std::vector<Row> rows = {{true, false, A::Direction::BIDIR, false},
                                 {false, true, A::Direction::BIDIR, false},
                                 {false, false, A::Direction::OUTPUT, false},
                                 {false, false, A::Direction::BIDIR, true},
                                 {false, false, A::Direction::BIDIR, false},
                                 {false, false, A::Direction::BIDIR, true}};
  for (size_t k = 0; k < rows.size(); ++k) {
    const auto& e = m.elements[k].as<S::COMPONENT>();
    EXPECT_EQ(e.attributes.flowPrefix, rows[k].flow) << e.name;
    EXPECT_EQ(e.attributes.streamPrefix, rows[k].stream) << e.name;
    EXPECT_EQ(e.attributes.direction, rows[k].direction) << e.name;
    EXPECT_EQ(e.replaceablePrefix, rows[k].replaceable) << e.name;
  }
  // An annotation written behind a component belongs to the comment of that component and does not
  // join the class annotations compared below.
  EXPECT_TRUE(m.elements[6].as<S::COMPONENT>().comment ==
              S::Comment(S::COMMENT{ann("X", 1), std::string("doc")}));
  // The class annotations of every section, in order, the one among the
  // algorithm statements too.
  EXPECT_TRUE(m.annotations == (std::vector<S::Annotation>{ann("A", 1), ann("B", 2), ann("C", 3)}));
  ASSERT_EQ(m.algorithms.size(), 1u);
  // The annotation C stands among the statements in the source but is not counted as one, so the
  // assignment to s remains alone.
  EXPECT_EQ(m.algorithms[0].statements.size(), 1u);
  EXPECT_EQ(m.equations.size(), 1u);
  // The external call without an annotation of its own takes the first
  // annotation item of the public section, not the one after the clause.
  const auto& f = p[1]->classDef.as<S::PARTS>();
  EXPECT_TRUE(p[1]->restriction.is<S::EXTFUNCTION>());
  // The order of the two tests matters: the annotation may be looked at only once the external
  // declaration is known to exist. The ASSERT also protects the dereferences below.
  ASSERT_TRUE(f.externalDecl && f.externalDecl->annotation_);
  const auto& args = f.externalDecl->annotation_->elementArgs;
  ASSERT_EQ(args.size(), 1u);
  EXPECT_TRUE(args[0].as<A::MODIFICATION>().componentRef == A::ComponentRef(A::CREF_IDENT{"P", {}}));
  // The annotation Q after the external clause does not become a class annotation either, so the
  // list holds P alone.
  EXPECT_TRUE(f.annotations == (std::vector<S::Annotation>{ann("P", 1)}));
}

// A function's Inline annotation counts wherever it stands in the class:
// before the algorithm or after it.
TEST_F(FromSource, InlineAnnotationBeforeOrAfterTheAlgorithm) {
  S::Program p = translate(
      "function F\n  input Real x;\n  output Real y;\nalgorithm\n  y := 2 * x;\n"
      "  annotation(Inline = true);\nend F;\n"
      "function G\n  annotation(Inline = true);\n  input Real x;\n  output Real y;\nalgorithm\n"
      "  y := 2 * x;\nend G;\n"
      "function H\n  input Real x;\n  output Real y;\nalgorithm\n  y := 2 * x;\n"
      "  annotation(Inline = false);\nend H;\n");
  ASSERT_EQ(p.size(), 3u);
  // The function receives nothing but the translated class, so it can see the annotation of F only
  // because the translation gathers annotations from algorithm sections too. G has its annotation
  // in front of the elements, and H shows that the value false is respected.
  EXPECT_EQ(Inst::isInlineFunc2(p[0]), DAE::InlineType::NORMAL_INLINE);
  EXPECT_EQ(Inst::isInlineFunc2(p[1]), DAE::InlineType::NORMAL_INLINE);
  EXPECT_EQ(Inst::isInlineFunc2(p[2]), DAE::InlineType::NO_INLINE);
}

TEST_F(FromSource, SameSourceTranslatesToEqualElements) {
  const std::string text =
      "model M\n  parameter Real k(min = 0) = 1;\n  Real x[3];\n  model L Real v; end L;\n"
      "equation\n  for i in 1:3 loop x[i] = k; end for;\nend M;\n";
  S::Program p1 = translate(text);
  S::Program p2 = translate(text);
  ASSERT_EQ(p1.size(), 1u);
  // There is no extends clause in this model, so classEqual can hold. With one, two translations
  // of the same text would not compare equal.
  EXPECT_TRUE(S::classEqual(p1[0], p2[0]));
  EXPECT_TRUE(p1[0] == p2[0]);
  // This text differs in two ways: k is bound to 2 instead of 1, and the equation section is
  // missing. The test shows that the classes are told apart, not which difference decides it.
  S::Program p3 = translate("model M\n  parameter Real k(min = 0) = 2;\n  Real x[3];\n  model L Real v; end L;\nend M;\n");
  EXPECT_FALSE(S::classEqual(p1[0], p3[0]));
}

TEST_F(FromSource, PrinterTextsOfATranslatedClass) {
  S::Program p = translate(
      "model M\n  Real x = 1;\n  extends B(k = 2);\n  discrete Integer n[2](each start = 0);\nend M;\n");
  // The printed forms leave out things that the tree holds. The dimension [2] of n is not shown in
  // this text or in the unparsed one, and the unparsed extends clause omits k = 2. Equal texts are
  // therefore no proof of equal classes.
  EXPECT_EQ(S::printClassStr(p.at(0)),
            "CLASS(M,_,_,MODEL,PARTS(\n"
            "COMPONENT(x in/out:  mod:  = 1 tp: Real var :VAR, baseClass: <nothing>),\n"
            "EXTENDS(B, modification=(k  = 2)),\n"
            "COMPONENT(n in/out:  mod: (start each  = 0) tp: Integer var :DISCRETE, baseClass: <nothing>),"
            "_,_,_,_,_))\n");
  const auto& elts = p[0]->classDef.as<S::PARTS>().elements;
  EXPECT_EQ(S::unparseElementStr(elts.at(0)), " Real x = 1; // from baseclass: <nothing>\n");
  EXPECT_EQ(S::unparseElementStr(elts.at(1)), "extends B;");
  EXPECT_EQ(S::unparseElementStr(elts.at(2)),
            "discrete Integer n(start each  = 0); // from baseclass: <nothing>\n");
}

// The program translated last is given again while it is the very same
// program node, with the flags its translation set; a class placed into it
// in place (which the held translation does not prevent) is translated
// anew, and a translation that queued a message queues it each time.
TEST_F(FromSource, UnchangedProgramReusedUntilChangedInPlace) {
  auto parse = [](const std::string& text) {
    auto [program, status] = Parser::parseString(text);
    EXPECT_EQ(status, "Ok");
    return program;
  };
  Absyn::Program p = parse("package P model A end A; expandable connector C end C; end P;");
  const S::Program first = SCodeUtil::translateAbsyn2SCode(p);
  // The flag is cleared by hand, so a true after the second call shows that a reused translation
  // restores the flags and does not just hand back the classes.
  System::setHasExpandableConnectors(false);
  const S::Program again = SCodeUtil::translateAbsyn2SCode(p);
  ASSERT_EQ(again.size(), 1u);
  // Compares node identity and not content: a second translation with an equal result would fail
  // this check.
  EXPECT_TRUE(again[0].sameNode(first[0]));
  EXPECT_TRUE(System::getHasExpandableConnectors());
  {
    // The block limits the lifetime of this scope object to the update, so it is gone before the
    // program is translated again.
    const Session::StoredProgramScope owned(p);
    const void* node = p.identity();
    p = Session::updateStoredProgram(parse("within P; model B end B;"), p);
    // The update must keep the program node itself. This makes the next check meaningful: a reuse
    // decided by the identity of the node alone would return the old translation without B.
    EXPECT_EQ(p.identity(), node);
  }
  const S::Program edited = SCodeUtil::translateAbsyn2SCode(p);
  ASSERT_EQ(edited.size(), 1u);
  EXPECT_FALSE(edited[0].sameNode(first[0]));
  ASSERT_EQ(edited[0]->classDef.as<S::PARTS>().elements.size(), 3u);
  // The new class B is placed behind A and C, which are already in the package, so it has index 2.
  EXPECT_EQ(edited[0]->classDef.as<S::PARTS>().elements.at(2).as<S::CLASSDEF>().name, "B");

  // Kept in one variable so that both passes below translate the very same node, the situation in
  // which a translation could be reused.
  const Absyn::Program illegal = parse("model M Real a[2]; end M; model N M m(a[1](start = 1)); end N;");
  for (int k = 0; k < 2; ++k) {
    SCodeUtil::translateAbsyn2SCode(illegal);
    // Reusing the result on the second pass would lose the message, so a translation with messages
    // has to run again. Expecting one message on both passes also relies on printMessagesStr
    // emptying the queue.
    EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Illegal modification (start  = 1) (of a[1])\n") << k;
  }
}
