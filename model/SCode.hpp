// The simplified class representation: the form in which name lookup,
// instantiation, the built-in environment and the interactive commands see
// Modelica classes. `SCodeUtil::translateAbsyn2SCode` builds it from the
// syntax tree once per program.
//
// Compared with the syntax tree, a simplified class keeps all elements of its
// public and protected sections in one list (protection is a flag on each
// component), its equations, initial equations, algorithm sections and initial
// algorithm sections in four lists, its annotations in one list, and every
// modification and annotation as one uniform modifier tree. Expressions,
// references, paths, type specifications, imports and subscripts stay in their
// syntax-tree form.
//
// Every uniontype lists its records in constructor order. Two records of the
// restriction share their names with other records of this module; they take
// one trailing underscore: the restriction records `CLASS_` and `ENUMERATION_`
// (the class record is `CLASS`, the enumeration body `ENUMERATION`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Absyn.hpp"
#include "base/Union.hpp"

namespace SCode {

using Ident = std::string;

// ---------------------------------------------------------------------------
// Records, declared ahead so the handles can refer to each other.

struct CLASS;

struct PARTS;
struct CLASS_EXTENDS;
struct DERIVED;
struct ENUMERATION;
struct OVERLOAD;
struct PDER;

struct CLASS_;
struct MODEL;
struct RECORD;
struct BLOCK;
struct CONNECTOR;
struct OPERATOR;
struct TYPE;
struct PACKAGE;
struct FUNCTION;
struct EXTFUNCTION;
struct ENUMERATION_;
struct PREDEFINED_INT;
struct PREDEFINED_REAL;
struct PREDEFINED_STRING;
struct PREDEFINED_BOOL;
struct PREDEFINED_ENUM;
struct METARECORD;
struct UNIONTYPE;

struct EXTENDS;
struct CLASSDEF;
struct IMPORT;
struct COMPONENT;
struct DEFINEUNIT;

struct MOD;
struct REDECL;
struct NOMOD;

struct NAMEMOD;
struct IDXMOD;

struct EQ_IF;
struct EQ_EQUALS;
struct EQ_CONNECT;
struct EQ_FOR;
struct EQ_WHEN;
struct EQ_ASSERT;
struct EQ_TERMINATE;
struct EQ_REINIT;
struct EQ_NORETCALL;

// ---------------------------------------------------------------------------
// Handles.

// A class: one record, large and recursive (`cls->name` reads a field).
struct Class : Union<CLASS> {
  using Union::Union;
  const CLASS* operator->() const;
};

// The body of a class.
struct ClassDef : Union<PARTS, CLASS_EXTENDS, DERIVED, ENUMERATION, OVERLOAD, PDER> {
  using Union::Union;
};

// The kind of a class.
struct Restriction
    : Union<CLASS_, MODEL, RECORD, BLOCK, CONNECTOR, OPERATOR, TYPE, PACKAGE, FUNCTION,
            EXTFUNCTION, ENUMERATION_, PREDEFINED_INT, PREDEFINED_REAL, PREDEFINED_STRING,
            PREDEFINED_BOOL, PREDEFINED_ENUM, METARECORD, UNIONTYPE> {
  using Union::Union;
};

struct Element : Union<EXTENDS, CLASSDEF, IMPORT, COMPONENT, DEFINEUNIT> {
  using Union::Union;
};

// The modifier. NOMOD is no modification at all; an empty modification is a
// MOD without sub-modifiers and binding, a different value.
struct Mod : Union<MOD, REDECL, NOMOD> {
  using Union::Union;
};

struct SubMod : Union<NAMEMOD, IDXMOD> {
  using Union::Union;
};

// One equation.
struct EEquation : Union<EQ_IF, EQ_EQUALS, EQ_CONNECT, EQ_FOR, EQ_WHEN, EQ_ASSERT, EQ_TERMINATE,
                         EQ_REINIT, EQ_NORETCALL> {
  using Union::Union;
};

// ---------------------------------------------------------------------------
// Field-less uniontypes.

enum class Accessibility : uint8_t { READ_WRITE, READ_ONLY, WRITE_ONLY };
// Same order as the syntax tree's variability.
enum class Variability : uint8_t { VAR, DISCRETE, PARAM, CONST };
// Whether an equation or algorithm section is an initial one.
enum class Initial : uint8_t { INITIAL, NON_INITIAL };

// ---------------------------------------------------------------------------
// Small single records and named pairs.

// The base class through which an element, equation or algorithm section was
// inherited, with the modifier of that extends clause; absent after
// translation, set by the instantiation.
using BaseClassPath = std::optional<std::pair<Absyn::Path, Mod>>;

// An annotation is a modifier and nothing else.
struct ANNOTATION {
  Mod modification;
  bool operator==(const ANNOTATION&) const = default;
};
using Annotation = ANNOTATION;

struct COMMENT {
  std::optional<Annotation> annotation_;
  std::optional<std::string> comment;
  bool operator==(const COMMENT&) const = default;
};
using Comment = COMMENT;

// The attributes of a component.
struct ATTR {
  // Dimensions after the component name first, then those of the declaration.
  std::vector<Absyn::Subscript> arrayDims;
  bool flowPrefix;
  bool streamPrefix;
  Accessibility accessibility;
  Variability variability;
  Absyn::Direction direction;
  bool operator==(const ATTR&) const = default;
};
using Attributes = ATTR;

// One enumeration literal.
struct ENUM {
  Ident literal;
  std::optional<Comment> comment;
  bool operator==(const ENUM&) const = default;
};
using Enum = ENUM;

// One equation of a class's equation lists.
struct EQUATION {
  EEquation eEquation;
  BaseClassPath baseClassPath;
  bool operator==(const EQUATION&) const = default;
};
using Equation = EQUATION;

// One algorithm section; its statements stay syntax-tree statements.
struct ALGORITHM {
  std::vector<Absyn::Algorithm> statements;
  BaseClassPath baseClassPath;
  bool operator==(const ALGORITHM&) const = default;
};
using Algorithm = ALGORITHM;

// The translation of one program, in the order of the program's classes.
using Program = std::vector<Class>;

// ---------------------------------------------------------------------------
// Records: classes and class bodies.

struct CLASS {
  Ident name;
  bool partialPrefix;
  bool encapsulatedPrefix;
  Restriction restriction;
  ClassDef classDef;
  bool operator==(const CLASS&) const = default;
};

inline const CLASS* Class::operator->() const { return &as<CLASS>(); }

struct PARTS {
  std::vector<Element> elements;
  std::vector<Equation> equations;
  std::vector<Equation> initialEquations;
  std::vector<Algorithm> algorithms;
  std::vector<Algorithm> initialAlgorithms;
  std::optional<Absyn::ExternalDecl> externalDecl;
  std::vector<Annotation> annotations;
  std::optional<Comment> comment;
  bool operator==(const PARTS&) const = default;
};
// A body that extends the inherited class of the same name; it has no
// external declaration.
struct CLASS_EXTENDS {
  Ident baseClassName;
  Mod modifications;
  std::vector<Element> elements;
  std::vector<Equation> equations;
  std::vector<Equation> initialEquations;
  std::vector<Algorithm> algorithms;
  std::vector<Algorithm> initialAlgorithms;
  std::vector<Annotation> annotations;
  std::optional<Comment> comment;
  bool operator==(const CLASS_EXTENDS&) const = default;
};
// A short class definition.
struct DERIVED {
  Absyn::TypeSpec typeSpec;
  Mod modifications;
  Absyn::ElementAttributes attributes;
  std::optional<Comment> comment;
  bool operator==(const DERIVED&) const = default;
};
// Empty literal list for enumeration(:).
struct ENUMERATION {
  std::vector<Enum> enumLiterals;
  std::optional<Comment> comment;
  bool operator==(const ENUMERATION&) const = default;
};
struct OVERLOAD {
  std::vector<Absyn::Path> functionNames;
  std::optional<Comment> comment;
  bool operator==(const OVERLOAD&) const = default;
};
struct PDER {
  Absyn::Path functionName;
  std::vector<Ident> vars;
  std::optional<Comment> comment;
  bool operator==(const PDER&) const = default;
};

// ---------------------------------------------------------------------------
// Records: restrictions.

#define ZUB_SCODE_EMPTY_RECORD(R)              \
  struct R {                                   \
    bool operator==(const R&) const = default; \
  }

ZUB_SCODE_EMPTY_RECORD(CLASS_);
ZUB_SCODE_EMPTY_RECORD(MODEL);
ZUB_SCODE_EMPTY_RECORD(RECORD);
ZUB_SCODE_EMPTY_RECORD(BLOCK);
struct CONNECTOR {
  bool isExpandable;
  bool operator==(const CONNECTOR&) const = default;
};
struct OPERATOR {
  bool isFunction;
  bool operator==(const OPERATOR&) const = default;
};
ZUB_SCODE_EMPTY_RECORD(TYPE);
ZUB_SCODE_EMPTY_RECORD(PACKAGE);
ZUB_SCODE_EMPTY_RECORD(FUNCTION);
// A function whose body has an external section.
ZUB_SCODE_EMPTY_RECORD(EXTFUNCTION);
ZUB_SCODE_EMPTY_RECORD(ENUMERATION_);
ZUB_SCODE_EMPTY_RECORD(PREDEFINED_INT);
ZUB_SCODE_EMPTY_RECORD(PREDEFINED_REAL);
ZUB_SCODE_EMPTY_RECORD(PREDEFINED_STRING);
ZUB_SCODE_EMPTY_RECORD(PREDEFINED_BOOL);
ZUB_SCODE_EMPTY_RECORD(PREDEFINED_ENUM);
// A record of a uniontype: the uniontype and the record's position in it.
struct METARECORD {
  Absyn::Path name;
  long index;
  bool operator==(const METARECORD&) const = default;
};
ZUB_SCODE_EMPTY_RECORD(UNIONTYPE);

// ---------------------------------------------------------------------------
// Records: elements.

struct EXTENDS {
  Absyn::Path path;
  Mod modifications;
  std::optional<Annotation> annotation;
  bool operator==(const EXTENDS&) const = default;
};
struct CLASSDEF {
  Ident name;
  bool finalPrefix;
  bool replaceablePrefix;
  Class class_;
  BaseClassPath baseClassPath;
  std::optional<Absyn::ConstrainClass> constrainClass;
  // Written with redeclare as an element of a class's body: the class
  // replaces the one of the same name that the class inherits.
  bool redeclarePrefix = false;
  bool operator==(const CLASSDEF&) const = default;
};
struct IMPORT {
  Absyn::Import import_;
  bool operator==(const IMPORT&) const = default;
};
struct COMPONENT {
  Ident name;
  Absyn::InnerOuter innerOuter;
  bool finalPrefix;
  bool replaceablePrefix;
  bool protectedPrefix;
  Attributes attributes;
  Absyn::TypeSpec typeSpec;
  Mod modifications;
  BaseClassPath baseClassPath;
  std::optional<Comment> comment;
  std::optional<Absyn::Exp> condition;
  std::optional<Absyn::Info> info;
  std::optional<Absyn::ConstrainClass> constrainClass;
  // Written with redeclare as an element of a class's body: the component
  // stands for the one of the same name that the class inherits.
  bool redeclarePrefix = false;
  bool operator==(const COMPONENT&) const = default;
};
struct DEFINEUNIT {
  Ident name;
  std::optional<std::string> exp;
  std::optional<double> weight;
  bool operator==(const DEFINEUNIT&) const = default;
};

// ---------------------------------------------------------------------------
// Records: modifiers.

struct MOD {
  bool finalPrefix;
  Absyn::Each eachPrefix;
  std::vector<SubMod> subModLst;
  // The binding expression and whether it stays unelaborated (false from
  // translation: elaborate it with the modifier).
  std::optional<std::pair<Absyn::Exp, bool>> binding;
  bool operator==(const MOD&) const = default;
};
struct REDECL {
  bool finalPrefix;
  std::vector<Element> elements;
  bool operator==(const REDECL&) const = default;
};
ZUB_SCODE_EMPTY_RECORD(NOMOD);

struct NAMEMOD {
  Ident ident;
  Mod modification;
  bool operator==(const NAMEMOD&) const = default;
};
struct IDXMOD {
  std::vector<Absyn::Subscript> subscripts;
  Mod modification;
  bool operator==(const IDXMOD&) const = default;
};

// ---------------------------------------------------------------------------
// Records: equations. The comment of the equation item is the last field.

struct EQ_IF {
  // The if condition, then each elseif condition.
  std::vector<Absyn::Exp> conditions;
  // Parallel to conditions.
  std::vector<std::vector<EEquation>> thenBranches;
  std::vector<EEquation> elseBranch;
  std::optional<Comment> comment;
  bool operator==(const EQ_IF&) const = default;
};
struct EQ_EQUALS {
  Absyn::Exp expLeft;
  Absyn::Exp expRight;
  std::optional<Comment> comment;
  bool operator==(const EQ_EQUALS&) const = default;
};
struct EQ_CONNECT {
  Absyn::ComponentRef crefLeft;
  Absyn::ComponentRef crefRight;
  std::optional<Comment> comment;
  bool operator==(const EQ_CONNECT&) const = default;
};
// One iterator; the range is Absyn::END when the loop was written without one.
struct EQ_FOR {
  Ident index;
  Absyn::Exp range;
  std::vector<EEquation> equations;
  std::optional<Comment> comment;
  bool operator==(const EQ_FOR&) const = default;
};
struct EQ_WHEN {
  Absyn::Exp condition;
  std::vector<EEquation> equations;
  // One pair per elsewhen part, in source order.
  std::vector<std::pair<Absyn::Exp, std::vector<EEquation>>> elseBranches;
  std::optional<Comment> comment;
  bool operator==(const EQ_WHEN&) const = default;
};
struct EQ_ASSERT {
  Absyn::Exp condition;
  Absyn::Exp message;
  std::optional<Comment> comment;
  bool operator==(const EQ_ASSERT&) const = default;
};
struct EQ_TERMINATE {
  Absyn::Exp message;
  std::optional<Comment> comment;
  bool operator==(const EQ_TERMINATE&) const = default;
};
struct EQ_REINIT {
  Absyn::ComponentRef cref;
  Absyn::Exp expReinit;
  std::optional<Comment> comment;
  bool operator==(const EQ_REINIT&) const = default;
};
struct EQ_NORETCALL {
  Absyn::ComponentRef functionName;
  Absyn::FunctionArgs functionArgs;
  std::optional<Comment> comment;
  bool operator==(const EQ_NORETCALL&) const = default;
};

#undef ZUB_SCODE_EMPTY_RECORD

static_assert(ctorIndex<ClassDef, PDER>() == 5);
static_assert(Restriction::numCtors == 18);
static_assert(ctorIndex<Restriction, CONNECTOR>() == 4);
static_assert(ctorIndex<Restriction, ENUMERATION_>() == 10);
static_assert(ctorIndex<Restriction, METARECORD>() == 16);
static_assert(ctorIndex<Element, DEFINEUNIT>() == 4);
static_assert(ctorIndex<Mod, NOMOD>() == 2);
static_assert(ctorIndex<SubMod, IDXMOD>() == 1);
static_assert(EEquation::numCtors == 9);
static_assert(ctorIndex<EEquation, EQ_NORETCALL>() == 8);

// ---------------------------------------------------------------------------
// Module initialiser (run once).

void initModule();

// ---------------------------------------------------------------------------
// Accessors and updates. The elements of a body are those of PARTS or
// CLASS_EXTENDS; the other bodies have none.

Ident className(const Class& cls);
Class classSetPartial(const Class& cls, bool partialPrefix);
// Note the argument order.
Class setClassRestriction(const Restriction& restriction, const Class& cls);
Variability attrVariability(const Attributes& attributes);
// The name of a local class or component; "" for the other elements.
Ident elementName(const Element& element);
BaseClassPath elementBaseClassPath(const Element& element);
// A MOD without its sub-modifiers; REDECL and NOMOD unchanged.
Mod stripSubmod(const Mod& mod);
std::vector<Ident> componentNames(const Class& cls);
std::vector<Ident> componentNamesFromElts(const std::vector<Element>& elements);
long countParts(const Class& cls);
// Fails for a body without element list.
std::pair<std::vector<Element>, std::vector<Ident>> getClassComponents(const Class& cls);
std::pair<std::vector<Element>, std::vector<Ident>> filterComponents(
    const std::vector<Element>& elements);
// The first local class or component of that name; fails when there is none
// or the body has no element list. Note the argument order.
Element getElementNamed(const Ident& name, const Class& cls);
Element getElementNamedFromElts(const Ident& name, const std::vector<Element>& elements);
// The same search without failing.
std::optional<Element> findElementNamedFromElts(const Ident& name,
                                                const std::vector<Element>& elements);

bool isFunction(const Class& cls);
// The literal names of an enumeration class in declaration order, in either
// of its forms: `type E = enumeration(...)` as written, or the class made of
// it, a body of the literal components alone. nullopt for any other class.
std::optional<std::vector<Ident>> enumerationLiterals(const Class& cls);
bool isFunctionOrExtFunction(const Restriction& restriction);
bool isElementExtends(const Element& element);
bool isNotElementClassExtends(const Element& element);
bool isParameterOrConst(Variability variability);
bool isConstant(Variability variability);

// ---------------------------------------------------------------------------
// Printers: the debug form (constructor-like, most fields elided) and the
// unparse form (one Modelica-like line per element). They fail where a body
// or element has no text (enumerations, overloads, partial derivatives, unit
// definitions).

std::string printClassStr(const Class& cls);
std::string printClassdefStr(const ClassDef& classDef);
std::string printElementStr(const Element& element);
// Writes "#-- Inst.printModStr failed\n" to the print buffer when it fails.
std::string printModStr(const Mod& mod);
std::string printSubs1Str(const std::vector<SubMod>& subMods);
std::string printSubsStr(const std::vector<SubMod>& subMods);
std::string restrString(const Restriction& restriction);
std::string variabilityString(Variability variability);
std::string unparseVariability(Variability variability);
std::string innerouterString(Absyn::InnerOuter innerOuter);
std::string unparseOptPath(const BaseClassPath& baseClassPath);
std::string unparseElementStr(const Element& element);

// Append the texts above to the print buffer.
void printElement(const Element& element);
void printElementList(const std::vector<Element>& elements);
void printMod(const Mod& mod);
void printRestr(const Restriction& restriction);

// The one-line text of an equation for diagnostics; fails for a terminate
// equation and anything that holds one.
std::string equationStr(const EEquation& equation);
std::string elseIfEquationStr(const std::vector<Absyn::Exp>& conditions,
                              const std::vector<std::vector<EEquation>>& branches);
std::string equationStr2(const Equation& equation);

// ---------------------------------------------------------------------------
// The uses of a for-loop iterator as a subscript: (reference, 1-based position
// of the subscript), in the order met.

using IteratorUse = std::pair<Absyn::ComponentRef, long>;
std::vector<IteratorUse> findIteratorInEEquationLst(const Ident& iterator,
                                                    const std::vector<EEquation>& equations);
std::vector<IteratorUse> findIteratorInEEquationLstLst(
    const Ident& iterator, const std::vector<std::vector<EEquation>>& branches);
std::vector<IteratorUse> findIteratorInElsewhen(
    const Ident& iterator, const std::vector<std::pair<Absyn::Exp, std::vector<EEquation>>>& elseBranches);

// ---------------------------------------------------------------------------
// Equality: whether two declarations count as the same. Comments,
// annotations, positions, conditions, constraining clauses, the inherited-from
// record and a component's type are left out; extends clauses, imports, unit
// definitions, terminate and call equations never compare equal.

bool elementEqual(const Element& a, const Element& b);
bool classEqual(const Class& a, const Class& b);
bool restrictionEqual(const Restriction& a, const Restriction& b);
bool classDefEqual(const ClassDef& a, const ClassDef& b);
bool attributesEqual(const Attributes& a, const Attributes& b);
bool accessibilityEqual(Accessibility a, Accessibility b);
bool variabilityEqual(Variability a, Variability b);
bool directionEqual(Absyn::Direction a, Absyn::Direction b);
bool modEqual(const Mod& a, const Mod& b);
bool annotationEqual(const Annotation& a, const Annotation& b);
bool subModsEqual(const std::vector<SubMod>& a, const std::vector<SubMod>& b);
bool subscriptsEqual(const std::vector<Absyn::Subscript>& a,
                     const std::vector<Absyn::Subscript>& b);
bool arrayDimEqual(const std::vector<Absyn::Subscript>& a, const std::vector<Absyn::Subscript>& b);
bool enumEqual(const Enum& a, const Enum& b);
bool equationEqual(const Equation& a, const Equation& b);
bool equationEqual2(const EEquation& a, const EEquation& b);
// One Boolean per equation of corresponding branches; fails when two
// corresponding branches differ in length.
std::vector<bool> equationEqual22(const std::vector<std::vector<EEquation>>& a,
                                  const std::vector<std::vector<EEquation>>& b);
// Fails when the sections hold different numbers of statements.
bool algorithmEqual(const Algorithm& a, const Algorithm& b);
bool algorithmEqual2(const Absyn::Algorithm& a, const Absyn::Algorithm& b);

}  // namespace SCode
