// The builtin classes and the other hand-built parts of class definitions:
// attribute variables from typed modifiers with their messages, enumeration
// classes, annotations, external clauses, the filters of partial
// instantiation, class extends, the cache store, the unit parser's stack and
// the chain that turns a cycle into a message.
#include <gtest/gtest.h>

#include <any>

#include "EnvTestValues.hpp"
#include "model/Dump.hpp"
#include "frontend/Inst.hpp"
#include "model/Types.hpp"
#include "platform/UnitParserInterface.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "tests/support/ModuleState.hpp"

using namespace envtest;

namespace {

// The message queue, the options and the unit parser hold state shared by the whole process, so
// they are reset before each test. The options are reset again afterwards because a test may
// switch on a debug flag, as the cache test does.
class InstClassdefBuiltin : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::resetOptionsAndMessages();
    UnitParserInterface::resetState();
  }
  void TearDown() override { ZubOptions::resetState(); }
  // The ids of the queued messages, in order (the queue is emptied).
  static std::vector<std::string> messageLines() {
    std::string all = ErrorQueue::printMessagesStr();
    std::vector<std::string> lines;
    size_t start = 0;
    // Only text ended by a newline becomes a line: "a\nb\n" gives {"a", "b"}, an empty queue gives
    // no lines, and an unterminated tail would be dropped. Since reading empties the queue, a
    // second call sees just what was queued in between.
    for (size_t nl; (nl = all.find('\n', start)) != std::string::npos; start = nl + 1)
      lines.push_back(all.substr(start, nl - start));
    return lines;
  }
};

Types::Type stringType() { return Types::Type{Types::T_STRING{{}}, std::nullopt}; }
Types::Type boolType() { return Types::Type{Types::T_BOOL{{}}, std::nullopt}; }

// name = exp, with the expression's properties and, when given, its value.
Types::SubMod attribute(const std::string& name, const DAE::Exp& exp, const Types::Type& type,
                        std::optional<Values::Value> value = std::nullopt) {
  // The type given describes the expression, not the attribute it is meant for, so a test can
  // build a mismatch on purpose, such as min bound to a String. Without a value the modifier
  // carries the expression alone, and the code under test has to evaluate it.
  return Types::NAMEMOD{name, Types::MOD{false, Absyn::Each::NON_EACH, {},
                                         Types::EqMod(Types::TYPED{
                                             exp, std::move(value),
                                             Types::PROP{type, Types::Const::C_CONST}})}};
}
// The outer modifier has no binding of its own, and the order of the sub-modifiers is kept, which
// the order checks and the expected messages below depend on.
Types::Mod modOf(std::vector<Types::SubMod> subs) {
  return Types::MOD{false, Absyn::Each::NON_EACH, std::move(subs), std::nullopt};
}

// Keeps the order of the variables, so comparing the result checks their sequence as well as which
// ones exist.
std::vector<std::string> names(const std::vector<Types::Var>& vars) {
  std::vector<std::string> out;
  for (const Types::Var& v : vars) out.push_back(v.name);
  return out;
}

TEST_F(InstClassdefBuiltin, AttributesInModifierOrder) {
  const Env::Cache cache = Env::emptyCache();
  const Env::Env env = topEnv();
  const Prefix::Prefix pre = Prefix::NOPRE{};
  // No modifier and a modifier without parts both mean no attributes and give an empty list. A
  // redeclaration is not a way to set attributes and fails.
  EXPECT_TRUE(Inst::instRealClass(cache, env, Types::NOMOD{}, pre).empty());
  EXPECT_TRUE(Inst::instRealClass(cache, env, modOf({}), pre).empty());
  EXPECT_THROW(Inst::instRealClass(cache, env, Types::REDECL{false, {}}, pre), Failure);
  std::vector<Types::Var> vars = Inst::instRealClass(
      cache, env,
      modOf({attribute("start", DAE::RCONST{1.0}, realType()),
             attribute("fixed", DAE::BCONST{true}, boolType()),
             attribute("unit", DAE::SCONST{"m"}, stringType())}),
      pre);
  // The attributes come out in the order they were written, not in a fixed order of the class.
  EXPECT_EQ(names(vars), (std::vector<std::string>{"start", "fixed", "unit"}));
  // Each is a parameter bound to its value, computed when none came along.
  const auto& bound = vars[0].binding.as<Types::EQBOUND>();
  EXPECT_TRUE(bound.value.has_value());
  // The helper marked the expression C_CONST, yet the binding comes out as C_PARAM: the
  // variability belongs to the attribute and is not taken over from the expression.
  EXPECT_EQ(bound.constness, Types::Const::C_PARAM);
  EXPECT_EQ(vars[0].attributes.variability, SCode::Variability::PARAM);
  EXPECT_TRUE(messageLines().empty());

  // An Integer value for a Real attribute is converted.
  std::vector<Types::Var> converted =
      Inst::instRealClass(cache, env, modOf({attribute("min", DAE::ICONST{0}, intType())}), pre);
  // The variable takes the type the attribute expects, Real, and not the Integer type of the
  // literal 0.
  EXPECT_TRUE(converted[0].type.kind.is<Types::T_REAL>());

  std::vector<Types::Var> boolVars = Inst::instBooleanClass(
      cache, env,
      modOf({attribute("fixed", DAE::BCONST{true}, boolType()),
             attribute("start", DAE::BCONST{false}, boolType())}),
      pre);
  EXPECT_EQ(names(boolVars), (std::vector<std::string>{"fixed", "start"}));
}

// Checks which messages are queued and in which order. A failure deep in the sub-modifier list is
// reported again by the enclosing level, so with start and foo the valid start is named too: it is
// the first part of the modifier that failed as a whole.
TEST_F(InstClassdefBuiltin, UnknownAttributeReportedOncePerLevel) {
  const Env::Cache cache = Env::emptyCache();
  const Env::Env env = topEnv();
  // The modifier printer shows the first sub-modifier of the part reported.
  auto unused = [](const std::string& sub, const std::string& cls) {
    // The name is the text before the first space, so "foo = 2" gives "foo". The printed form of
    // the sub-modifier therefore has to begin with the name and a space.
    const std::string name = sub.substr(0, sub.find(' '));
    return "Error: In modifier (" + sub + "), class or component " + name +
           ", not found in the built-in class " + cls;
  };
  struct Row {
    const char* what;
    // A plain function pointer lets one loop run all four builtin classes, which requires them to
    // keep this same signature.
    std::vector<Types::Var> (*inst)(const Env::Cache&, const Env::Env&, const Types::Mod&,
                                    const Prefix::Prefix&);
    Types::Mod mod;
    std::vector<std::string> expected;
  };
  const std::vector<Row> rows = {
      // The second sub-modifier is unknown: one message for the tail from
      // it on, then one for the whole modifier.
      {"Real foo", &Inst::instRealClass,
       modOf({attribute("start", DAE::RCONST{1.0}, realType()),
              attribute("foo", DAE::ICONST{2}, intType())}),
       {unused("foo = 2", "Real"), unused("start = 1.0", "Real")}},
      {"Integer unit", &Inst::instIntegerClass,
       modOf({attribute("unit", DAE::SCONST{"m"}, stringType())}),
       {unused("unit = \"m\"", "Integer")}},
      {"String min", &Inst::instStringClass,
       modOf({attribute("min", DAE::SCONST{"a"}, stringType())}),
       {unused("min = \"a\"", "String")}},
      {"Boolean nominal", &Inst::instBooleanClass,
       modOf({attribute("fixed", DAE::BCONST{true}, boolType()),
              attribute("nominal", DAE::BCONST{true}, boolType())}),
       {unused("nominal = true", "Boolean"), unused("fixed = true", "Boolean")}},
      // A wrongly typed value: the type message first, then one per level.
      {"Real min string", &Inst::instRealClass,
       modOf({attribute("fixed", DAE::BCONST{true}, boolType()),
              attribute("min", DAE::SCONST{"a"}, stringType())}),
       {"Error: Wrong type on builtin attribute min of type String, expected Real",
        unused("min = \"a\"", "Real"), unused("fixed = true", "Real")}},
      {"Boolean start real", &Inst::instBooleanClass,
       modOf({attribute("start", DAE::RCONST{1.0}, realType())}),
       {"Error: Wrong type on builtin attribute start of type Real, expected Boolean",
        unused("start = 1.0", "Boolean")}},
  };
  for (const Row& r : rows) {
    EXPECT_THROW(r.inst(cache, env, r.mod, Prefix::NOPRE{}), Failure) << r.what;
    // Reading the messages also empties the queue, so the next row starts clean and its expected
    // list holds just its own messages. The comparison is exact: an extra or reordered message
    // fails the row.
    EXPECT_EQ(messageLines(), r.expected) << r.what;
  }
}

TEST_F(InstClassdefBuiltin, EnumerationClass) {
  // The literals become the components of an ordinary class with parts, in the order given.
  SCode::Class e = Inst::instEnumeration("E", {SCode::ENUM{"a", std::nullopt},
                                               SCode::ENUM{"b", std::nullopt},
                                               SCode::ENUM{"c", std::nullopt}},
                                         std::nullopt);
  EXPECT_TRUE(e->restriction.is<SCode::ENUMERATION_>());
  const auto& els = e->classDef.as<SCode::PARTS>().elements;
  ASSERT_EQ(els.size(), 3u);
  for (size_t i = 0; i < els.size(); ++i) {
    const auto& c = els[i].as<SCode::COMPONENT>();
    // The expected name is computed from the index: i = 0 gives "a" and i = 2 gives "c", so the
    // order of the literals is checked too.
    EXPECT_EQ(c.name, std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(c.attributes.variability, SCode::Variability::CONST);
    EXPECT_EQ(c.typeSpec, Absyn::TypeSpec(Absyn::TPATH{Absyn::IDENT{"EnumType"}, std::nullopt}));
  }
  // An enumeration without literals is refused rather than built as an empty class.
  EXPECT_THROW(Inst::instEnumeration("E", {}, std::nullopt), Failure);
}

SCode::Mod annotationBinding(const std::string& name, const Absyn::Exp& value) {
  return SCode::MOD{false, Absyn::Each::NON_EACH,
                    {SCode::NAMEMOD{name, SCode::MOD{false, Absyn::Each::NON_EACH, {},
                                                      std::make_pair(value, false)}}},
                    std::nullopt};
}

TEST_F(InstClassdefBuiltin, InlineAnnotations) {
  // Builds the sub-modifier list directly, one named entry per pair and in the order given,
  // because the order decides which annotation applies.
  auto subs = [](std::vector<std::pair<std::string, Absyn::Exp>> entries) {
    std::vector<SCode::SubMod> out;
    for (auto& [n, v] : entries)
      out.push_back(SCode::NAMEMOD{n, SCode::MOD{false, Absyn::Each::NON_EACH, {},
                                                 std::make_pair(v, false)}});
    return out;
  };
  using DAE::InlineType;
  EXPECT_EQ(Inst::isInlineFunc4(subs({{"Inline", Absyn::BOOL{true}}})), InlineType::NORMAL_INLINE);
  EXPECT_EQ(Inst::isInlineFunc4(subs({{"Inline", Absyn::BOOL{false}}})), InlineType::NO_INLINE);
  EXPECT_EQ(Inst::isInlineFunc4(subs({{"__Dymola_InlineAfterIndexReduction", Absyn::BOOL{true}}})),
            InlineType::AFTER_INDEX_INLINE);
  // The first one written wins.
  EXPECT_EQ(Inst::isInlineFunc4(subs({{"__Pellmar_InlineAfterIndexReduction", Absyn::BOOL{true}},
                                      {"Inline", Absyn::BOOL{true}}})),
            InlineType::AFTER_INDEX_INLINE);
  // Without annotations the answer is the same as for an explicit Inline = false, so a caller
  // cannot tell the two apart from the result.
  EXPECT_EQ(Inst::isInlineFunc4({}), InlineType::NO_INLINE);
  (void)annotationBinding;
}

SCode::Element outputComponent(const std::string& name, std::vector<Absyn::Subscript> dims) {
  // Works on a copy of the component, so just the direction and the dimensions differ from what
  // the shared helper builds.
  SCode::COMPONENT c = component(name).as<SCode::COMPONENT>();
  c.attributes.direction = Absyn::Direction::OUTPUT;
  c.attributes.arrayDims = std::move(dims);
  return c;
}

SCode::Element classDef(const SCode::Class& c) {
  return SCode::CLASSDEF{c->name, false, false, c, std::nullopt, std::nullopt};
}

TEST_F(InstClassdefBuiltin, EqualityConstraint) {
  const Env::Cache cache = Env::emptyCache();
  // The opened scope supplies the first part of the resulting path, which is why the function
  // found in it is reported as C.equalityConstraint.
  const Env::Env inC = Env::openScope(topEnv(), false, "C");
  auto withOutput = [](std::vector<Absyn::Subscript> dims, const SCode::Restriction& r) {
    return classDef(cls("equalityConstraint", r, {outputComponent("residue", std::move(dims))}));
  };
  const Absyn::Subscript two = Absyn::SUBSCRIPT{Absyn::INTEGER{2}};
  const Absyn::Subscript n = Absyn::SUBSCRIPT{Absyn::CREF{Absyn::CREF_IDENT{"n", {}}}};
  auto ec = Inst::equalityConstraint(cache, inC, {withOutput({two}, SCode::FUNCTION{})});
  ASSERT_TRUE(ec.has_value());
  EXPECT_EQ(Absyn::pathString(ec->first), "C.equalityConstraint");
  // The number is the size of the output's dimension: the literal 2 in residue[2] gives 2.
  EXPECT_EQ(ec->second, 2);
  // A dimension that is a name and not a literal still counts as a match. The size is then 0, so a
  // caller must not read 0 as "no such function".
  EXPECT_EQ(Inst::equalityConstraint(cache, inC, {withOutput({n}, SCode::FUNCTION{})})->second, 0);
  // Not a function, or at the top scope: none.
  EXPECT_FALSE(Inst::equalityConstraint(cache, inC, {withOutput({two}, SCode::RECORD{})}));
  EXPECT_FALSE(Inst::equalityConstraint(cache, topEnv(), {withOutput({two}, SCode::FUNCTION{})}));
}

TEST_F(InstClassdefBuiltin, ExternalClauses) {
  const Absyn::ExternalDecl none{std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt};
  // With nothing written in the clause, the external name falls back to the name of the function
  // itself and the language to C.
  EXPECT_EQ(Inst::instExtGetFname(none, "f"), "f");
  EXPECT_EQ(Inst::instExtGetLang(none), "C");
  // These checks answer by control flow: a plain return means yes and Failure means no. That is
  // why they are tested with EXPECT_THROW and EXPECT_NO_THROW and not by a returned value.
  EXPECT_THROW(Inst::isExtExplicitCall(none), Failure);
  const Absyn::ExternalDecl named{std::string("g"), std::string("FORTRAN 77"), std::nullopt, {},
                                  std::nullopt};
  EXPECT_EQ(Inst::instExtGetFname(named, "f"), "g");
  EXPECT_EQ(Inst::instExtGetLang(named), "FORTRAN 77");
  EXPECT_NO_THROW(Inst::isExtExplicitCall(named));

  // The default call's arguments of Real a[:, 2]: a, size(a, 1), size(a, 2).
  SCode::COMPONENT a = component("a").as<SCode::COMPONENT>();
  a.attributes.arrayDims = {Absyn::NOSUB{}, Absyn::SUBSCRIPT{Absyn::INTEGER{2}}};
  std::vector<Absyn::Exp> crefs = Inst::instExtMakeCrefs(SCode::Element(a));
  // The array itself comes first, then one size call per dimension, counted from 1, so two
  // dimensions give 1 + 2 = 3 arguments. The second size is passed as size(a, 2) although the
  // literal 2 is known.
  ASSERT_EQ(crefs.size(), 3u);
  EXPECT_EQ(Dump::printExpStr(crefs[0]), "a");
  EXPECT_EQ(Dump::printExpStr(crefs[1]), "size(a, 1)");
  EXPECT_EQ(Dump::printExpStr(crefs[2]), "size(a, 2)");
  // Arguments are made from components; a class definition among the elements fails instead of
  // giving an empty list.
  EXPECT_THROW(Inst::instExtMakeCrefs(classDef(cls("f"))), Failure);

  // Direction predicates: a plain local variable is neither.
  EXPECT_THROW(Inst::isInoutVar(component("t")), Failure);
  // An output alone satisfies this check; it does not ask for both directions at once.
  EXPECT_NO_THROW(Inst::isInoutVar(outputComponent("y", {})));
  EXPECT_NO_THROW(Inst::isOutputVar(outputComponent("y", {})));
  EXPECT_THROW(Inst::isInputVar(outputComponent("y", {})), Failure);

  // External-object classes; a qualified ExternalObject does not count.
  const std::vector<SCode::Element> obj{
      SCode::EXTENDS{Absyn::IDENT{"ExternalObject"}, SCode::NOMOD{}, std::nullopt},
      classDef(cls("constructor", SCode::FUNCTION{})), classDef(cls("destructor", SCode::FUNCTION{}))};
  // Unlike the direction checks above, the has-functions return a bool. The get-functions return
  // the class and fail when it is absent, as the empty list further down shows.
  EXPECT_TRUE(Inst::hasExtendsOfExternalObject(obj));
  EXPECT_TRUE(Inst::hasExternalObjectConstructor(obj));
  EXPECT_TRUE(Inst::hasExternalObjectDestructor(obj));
  EXPECT_EQ(Inst::getExternalObjectDestructor(obj)->name, "destructor");
  EXPECT_FALSE(Inst::hasExtendsOfExternalObject(
      {SCode::EXTENDS{path("A.ExternalObject"), SCode::NOMOD{}, std::nullopt}}));
  EXPECT_THROW(Inst::getExternalObjectConstructor({}), Failure);
}

TEST_F(InstClassdefBuiltin, PartialInstantiationFilters) {
  SCode::COMPONENT c = component("c").as<SCode::COMPONENT>();
  c.attributes.variability = SCode::Variability::CONST;
  const SCode::Element constant = c;
  const SCode::Element variable = component("v");
  const SCode::Element pkg = classDef(cls("P", SCode::PACKAGE{}));
  const SCode::Element model = classDef(cls("M"));
  const SCode::Element imp = SCode::IMPORT{Absyn::QUAL_IMPORT{path("A.B")}};
  // The filter takes elements paired with a modifier, so the plain elements are wrapped first.
  const std::vector<Inst::ElementMod> pairs = Inst::addNomod({constant, variable, pkg, model});
  auto [defs, consts] = Inst::classdefElts2(pairs, false);
  // Of the four elements the package and the model are kept as definitions and the constant goes
  // to the second list. The variable appears in neither.
  EXPECT_EQ(defs.size(), 2u);
  ASSERT_EQ(consts.size(), 1u);
  EXPECT_EQ(consts[0].first, constant);
  auto [pdefs, pconsts] = Inst::classdefElts2(pairs, true);
  // With the flag set just the package is left: the model is dropped from the definitions, and the
  // constant is no longer collected either.
  EXPECT_EQ(pdefs, std::vector<SCode::Element>{pkg});
  EXPECT_TRUE(pconsts.empty());
  // Being a constant is asked of components, so the model is filtered out along with the variable.
  EXPECT_EQ(Inst::constantEls({variable, constant, model}), std::vector<SCode::Element>{constant});
  EXPECT_EQ(Inst::noImportElements({imp, variable}), std::vector<SCode::Element>{variable});

  // Marks replace an earlier one; other elements stay as they are.
  const std::pair<Absyn::Path, SCode::Mod> mark{path("B"), SCode::NOMOD{}};
  std::vector<SCode::Element> marked = Inst::addInheritScope({variable, imp}, mark);
  EXPECT_EQ(SCode::elementBaseClassPath(marked[0]), SCode::BaseClassPath(mark));
  EXPECT_EQ(marked[1], imp);
}

TEST_F(InstClassdefBuiltin, ClassExtendsRenamesTheInheritedClass) {
  // C inherited; class extends C adds x.
  const SCode::Element inherited = classDef(cls("C", SCode::MODEL{}, {component("y")}));
  // The class extends clause is built by hand: it has the same name C as the class it extends, and
  // its own body adds x.
  const SCode::Element ce = SCode::CLASSDEF{
      "C", false, false,
      SCode::Class(SCode::CLASS{"C", false, false, SCode::MODEL{},
                                SCode::CLASS_EXTENDS{"C", SCode::NOMOD{}, {component("x")}, {}, {},
                                                     {}, {}, {}, std::nullopt}}),
      std::nullopt, std::nullopt};
  const Env::Env inM = Env::openScope(topEnv(), false, "M");
  auto [mod, comps] = Inst::instClassExtendsList(inM, Types::NOMOD{}, {ce},
                                                 Inst::addNomod({component("a"), inherited}));
  // Two elements go in and three come out: a is untouched, the inherited C is renamed in its
  // place, and the new C is added after them.
  ASSERT_EQ(comps.size(), 3u);
  EXPECT_EQ(SCode::elementName(comps[1].first), "C$parent");
  // The name is stored twice, in the element and in the class it holds, and both have to change
  // together.
  EXPECT_EQ(comps[1].first.as<SCode::CLASSDEF>().class_->name, "C$parent");
  const auto& newParts = comps[2].first.as<SCode::CLASSDEF>().class_->classDef.as<SCode::PARTS>();
  ASSERT_EQ(newParts.elements.size(), 2u);
  // The new C is now an ordinary class whose first element extends the renamed one, followed by x.
  // Without the renaming, C would extend its own name.
  EXPECT_EQ(Absyn::pathString(newParts.elements[0].as<SCode::EXTENDS>().path), "C$parent");
  // No inherited class of that name: fails, naming the missing base.
  EXPECT_THROW(Inst::instClassExtendsList(inM, Types::NOMOD{}, {ce}, Inst::addNomod({component("a")})),
               Failure);
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Base class C not found in scope M\n");
  // The failure is reported through the message queue alone; nothing is written to the separate
  // error buffer.
  EXPECT_EQ(PrintBuffer::errorContents(), "");
}

TEST_F(InstClassdefBuiltin, CacheStoreKeepsTheOtherItem) {
  // The cache lives in a global root slot, so the test installs an empty table before adding
  // anything and does not depend on entries from elsewhere.
  System::addToRoots("instantiationCache", Inst::emptyInstHashTable());
  const Absyn::Path key = path("M");
  Inst::PartialInstResult out{Env::emptyCache(), topEnv(), {}, ClassInf::UNKNOWN{path("M")}};
  Inst::PartialInstanceInputs in{Env::emptyCache(), topEnv(), {},  Types::NOMOD{}, Prefix::NOPRE{},
                                 Connect::emptySet, ClassInf::UNKNOWN{path("M")}, cls("M"), false,
                                 {}};
  Inst::InstCacheItem partial = Inst::PARTIAL_INSTANCE{in, out};
  // The stored value has two places, one per optional argument. Passing nothing for the first
  // leaves v[0] empty while the partial item lands in v[1].
  Inst::addToInstCache(key, std::nullopt, partial);
  auto stored = [&]() {
    // The table is fetched afresh on each call so that later additions are seen. The slot is kept
    // in a local variable because t refers into it; the value is copied out before the slot goes
    // away.
    std::any slot = System::getFromRoots("instantiationCache");
    const Inst::InstHashTable& t = std::any_cast<const Inst::InstHashTable&>(slot);
    return std::any_cast<Inst::InstCacheValue>(Inst::get(key, t));
  };
  Inst::InstCacheValue v = stored();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_FALSE(v[0].has_value());
  ASSERT_TRUE(v[1].has_value());
  EXPECT_TRUE(v[1]->is<Inst::PARTIAL_INSTANCE>());
  // Nothing given changes nothing; noCache stores nothing.
  Inst::addToInstCache(key, std::nullopt, std::nullopt);
  // An absent argument means "leave as it is" and not "erase": the partial item stored earlier is
  // still there.
  EXPECT_TRUE(stored()[1].has_value());
  ZubOptions::parseArgs({"+d=noCache"});
  Inst::addToInstCache(path("N"), std::nullopt, partial);
  std::any slot = System::getFromRoots("instantiationCache");
  // Looking up a missing key fails instead of returning an empty value, so the exception shows
  // that N was not stored while the flag was on.
  EXPECT_THROW(Inst::get(path("N"), std::any_cast<const Inst::InstHashTable&>(slot)), Failure);
}

TEST_F(InstClassdefBuiltin, UnitParserStack) {
  EXPECT_EQ(UnitParserInterface::stackDepth(), 0u);
  UnitParserInterface::checkpoint();
  UnitParserInterface::checkpoint();
  // Checkpoints nest: each one adds a level, and each needs its own rollback before the depth is 0
  // again.
  EXPECT_EQ(UnitParserInterface::stackDepth(), 2u);
  UnitParserInterface::rollback();
  UnitParserInterface::rollback();
  EXPECT_EQ(UnitParserInterface::stackDepth(), 0u);
  // Capturing has to start before the call, because the message about the empty stack goes
  // straight to stderr and not to the message queue.
  testing::internal::CaptureStderr();
  EXPECT_THROW(UnitParserInterface::rollback(), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error, rollback on empty stack\n");
}

TEST_F(InstClassdefBuiltin, RecursionChain) {
  const Env::Env env = topEnv();
  {
    // The chain is shared by all these objects, and an object takes its entry off again when it is
    // destroyed. The nested blocks therefore set the order in which entries leave.
    Inst::RecursionChain a;
    a.enter(env, "A");
    {
      Inst::RecursionChain b;
      b.enter(env, "B");
      Inst::RecursionChain again;
      // The whole chain is searched, not just its last entry: A is found although B was entered
      // after it.
      EXPECT_THROW(again.enter(env, "A"), Failure);
      // The refused entry is not added, so the depth is still 2, for A and B.
      EXPECT_EQ(Inst::RecursionChain::depth(), 2u);
    }
    // Leaving the block destroys two objects but removes one entry, B's. The object whose entry
    // was refused must not remove anything, or A would be lost here and a later cycle through it
    // missed.
    EXPECT_EQ(Inst::RecursionChain::depth(), 1u);
  }
  EXPECT_EQ(Inst::RecursionChain::depth(), 0u);
  // The refused entry queued exactly one message, naming the class that was entered again; the
  // successful entries and the clean-up queued none.
  EXPECT_EQ(messageLines(), std::vector<std::string>{
                                "Error: Class A has a recursive definition, i.e. contains an "
                                "instance of itself"});
}

}  // namespace
