// The abstract syntax tree of parsed Modelica and Tarsk programs: programs,
// classes, their sections, elements, equations, statements and expressions.
//
// Every uniontype with fields is a `Union` handle whose records are listed in
// constructor order (the record's position is its constructor index, which
// the syntax tree walker and every pattern test rely on). Uniontypes whose
// members have no fields are `enum class`es. Single records are plain
// aggregates, except `Program` and `Class`, which are large and recursive and
// therefore one-record handles (`cls->name` reads a field).
//
// Record and field names are those the record-text printer writes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Union.hpp"

namespace Absyn {

using Ident = std::string;

// ---------------------------------------------------------------------------
// Records of the uniontypes, declared ahead so the handles can refer to each
// other freely.

// Programs and classes.
struct PROGRAM;
struct CLASS;
struct WITHIN;
struct TOP;
struct PARTS;
struct DERIVED;
struct ENUMERATION;
struct OVERLOAD;
struct CLASS_EXTENDS;
struct PDER;
struct R_CLASS;
struct R_MODEL;
struct R_RECORD;
struct R_BLOCK;
struct R_CONNECTOR;
struct R_EXP_CONNECTOR;
struct R_TYPE;
struct R_PACKAGE;
struct R_FUNCTION;
struct R_OPERATOR;
struct R_OPERATOR_FUNCTION;
struct R_ENUMERATION;
struct R_PREDEFINED_INT;
struct R_PREDEFINED_REAL;
struct R_PREDEFINED_STRING;
struct R_PREDEFINED_BOOL;
struct R_PREDEFINED_ENUM;
struct R_UNIONTYPE;
struct R_METARECORD;
struct R_UNKNOWN;
struct PUBLIC;
struct PROTECTED;
struct EQUATIONS;
struct INITIALEQUATIONS;
struct ALGORITHMS;
struct INITIALALGORITHMS;
struct EXTERNAL;
struct ENUMLITERALS;
struct ENUM_COLON;

// Elements.
struct ELEMENTITEM;
struct ANNOTATIONITEM;
struct ELEMENT;
struct DEFINEUNIT;
struct TEXT;
struct CLASSDEF;
struct EXTENDS;
struct IMPORT;
struct COMPONENTS;
struct NAMED_IMPORT;
struct QUAL_IMPORT;
struct UNQUAL_IMPORT;
struct TPATH;
struct TPATH_ARGS;
struct MODIFICATION;
struct REDECLARATION;

// Equations, statements and match cases.
struct EQUATIONITEM;
struct EQUATIONITEMANN;
struct EQ_IF;
struct EQ_EQUALS;
struct EQ_CONNECT;
struct EQ_FOR;
struct EQ_WHEN_E;
struct EQ_NORETCALL;
struct EQ_FAILURE;
struct ALGORITHMITEM;
struct ALGORITHMITEMANN;
struct ALG_ASSIGN;
struct ALG_IF;
struct ALG_FOR;
struct ALG_WHILE;
struct ALG_WHEN_A;
struct ALG_NORETCALL;
struct ALG_RETURN;
struct ALG_BREAK;
struct ALG_TRY;
struct ALG_CATCH;
struct ALG_THROW;
struct ALG_MATCHCASES;
struct ALG_GOTO;
struct ALG_LABEL;
struct ALG_FAILURE;
struct CASE;
struct ELSE;

// Expressions, references, paths.
struct INTEGER;
struct REAL;
struct CREF;
struct STRING;
struct BOOL;
struct BINARY;
struct UNARY;
struct LBINARY;
struct LUNARY;
struct RELATION;
struct IFEXP;
struct CALL;
struct PARTEVALFUNCTION;
struct ARRAY;
struct MATRIX;
struct RANGE;
struct TUPLE;
struct END;
struct CODE;
struct AS;
struct CONS;
struct MATCHEXP;
struct LIST;
struct VALUEBLOCK;
struct VALUEBLOCKALGORITHMS;
struct VALUEBLOCKMATCHCASE;
struct FUNCTIONARGS;
struct FOR_ITER_FARG;
struct C_TYPENAME;
struct C_VARIABLENAME;
struct C_EQUATIONSECTION;
struct C_ALGORITHMSECTION;
struct C_ELEMENT;
struct C_EXPRESSION;
struct C_MODIFICATION;
struct CREF_QUAL;
struct CREF_IDENT;
struct WILD;
struct NOSUB;
struct SUBSCRIPT;
struct QUALIFIED;
struct IDENT;
struct FULLYQUALIFIED;

// ---------------------------------------------------------------------------
// Handles.

// A whole parsed file or program store (one record).
struct Program : Union<PROGRAM> {
  using Union::Union;
  const PROGRAM* operator->() const;
};

// One class definition (one record).
struct Class : Union<CLASS> {
  using Union::Union;
  const CLASS* operator->() const;
};

struct Within : Union<WITHIN, TOP> {
  using Union::Union;
};

struct ClassDef : Union<PARTS, DERIVED, ENUMERATION, OVERLOAD, CLASS_EXTENDS, PDER> {
  using Union::Union;
};

struct Restriction
    : Union<R_CLASS, R_MODEL, R_RECORD, R_BLOCK, R_CONNECTOR, R_EXP_CONNECTOR, R_TYPE, R_PACKAGE,
            R_FUNCTION, R_OPERATOR, R_OPERATOR_FUNCTION, R_ENUMERATION, R_PREDEFINED_INT,
            R_PREDEFINED_REAL, R_PREDEFINED_STRING, R_PREDEFINED_BOOL, R_PREDEFINED_ENUM,
            R_UNIONTYPE, R_METARECORD, R_UNKNOWN> {
  using Union::Union;
};

struct ClassPart : Union<PUBLIC, PROTECTED, EQUATIONS, INITIALEQUATIONS, ALGORITHMS,
                         INITIALALGORITHMS, EXTERNAL> {
  using Union::Union;
};

struct EnumDef : Union<ENUMLITERALS, ENUM_COLON> {
  using Union::Union;
};

struct ElementItem : Union<ELEMENTITEM, ANNOTATIONITEM> {
  using Union::Union;
};

struct Element : Union<ELEMENT, DEFINEUNIT, TEXT> {
  using Union::Union;
};

struct ElementSpec : Union<CLASSDEF, EXTENDS, IMPORT, COMPONENTS> {
  using Union::Union;
};

struct Import : Union<NAMED_IMPORT, QUAL_IMPORT, UNQUAL_IMPORT> {
  using Union::Union;
};

struct TypeSpec : Union<TPATH, TPATH_ARGS> {
  using Union::Union;
};

struct ElementArg : Union<MODIFICATION, REDECLARATION> {
  using Union::Union;
};

struct EquationItem : Union<EQUATIONITEM, EQUATIONITEMANN> {
  using Union::Union;
};

struct Equation
    : Union<EQ_IF, EQ_EQUALS, EQ_CONNECT, EQ_FOR, EQ_WHEN_E, EQ_NORETCALL, EQ_FAILURE> {
  using Union::Union;
};

struct AlgorithmItem : Union<ALGORITHMITEM, ALGORITHMITEMANN> {
  using Union::Union;
};

struct Algorithm
    : Union<ALG_ASSIGN, ALG_IF, ALG_FOR, ALG_WHILE, ALG_WHEN_A, ALG_NORETCALL, ALG_RETURN,
            ALG_BREAK, ALG_TRY, ALG_CATCH, ALG_THROW, ALG_MATCHCASES, ALG_GOTO, ALG_LABEL,
            ALG_FAILURE> {
  using Union::Union;
};

struct Case : Union<CASE, ELSE> {
  using Union::Union;
};

struct Exp : Union<INTEGER, REAL, CREF, STRING, BOOL, BINARY, UNARY, LBINARY, LUNARY, RELATION,
                   IFEXP, CALL, PARTEVALFUNCTION, ARRAY, MATRIX, RANGE, TUPLE, END, CODE, AS,
                   CONS, MATCHEXP, LIST, VALUEBLOCK> {
  using Union::Union;
};

// The body of a value block: plain statements, or the three parts of one
// compiled match case.
struct ValueblockBody : Union<VALUEBLOCKALGORITHMS, VALUEBLOCKMATCHCASE> {
  using Union::Union;
};

struct FunctionArgs : Union<FUNCTIONARGS, FOR_ITER_FARG> {
  using Union::Union;
};

struct Code : Union<C_TYPENAME, C_VARIABLENAME, C_EQUATIONSECTION, C_ALGORITHMSECTION, C_ELEMENT,
                    C_EXPRESSION, C_MODIFICATION> {
  using Union::Union;
};

struct ComponentRef : Union<CREF_QUAL, CREF_IDENT, WILD> {
  using Union::Union;
};

struct Subscript : Union<NOSUB, SUBSCRIPT> {
  using Union::Union;
};

// A dotted class name; never empty (the smallest path is IDENT).
struct Path : Union<QUALIFIED, IDENT, FULLYQUALIFIED> {
  using Union::Union;
};

// ---------------------------------------------------------------------------
// Field-less uniontypes, stored as their member index.

enum class Operator : uint8_t {
  ADD,
  SUB,
  MUL,
  DIV,
  POW,
  UPLUS,
  UMINUS,
  ADD_EW,
  SUB_EW,
  MUL_EW,
  DIV_EW,
  POW_EW,
  UPLUS_EW,
  UMINUS_EW,
  AND,
  OR,
  NOT,
  LESS,
  LESSEQ,
  GREATER,
  GREATEREQ,
  EQUAL,
  NEQUAL
};

enum class Variability : uint8_t { VAR, DISCRETE, PARAM, CONST };
enum class Direction : uint8_t { INPUT, OUTPUT, BIDIR };
enum class InnerOuter : uint8_t { INNER, OUTER, INNEROUTER, UNSPECIFIED };
enum class Each : uint8_t { EACH, NON_EACH };
enum class RedeclareKeywords : uint8_t { REDECLARE, REPLACEABLE, REDECLARE_REPLACEABLE };
enum class MatchType : uint8_t { MATCH, MATCHCONTINUE };

static_assert(static_cast<int>(Operator::NEQUAL) == 22);
static_assert(static_cast<int>(Operator::LESS) == 17);
static_assert(static_cast<int>(InnerOuter::UNSPECIFIED) == 3);

// ---------------------------------------------------------------------------
// Lists and pairs with names of their own.

// One subscript per dimension; NOSUB for a dimension written ":".
using ArrayDim = std::vector<Subscript>;

// An iterator's name and its range; no range means the range is deduced from
// the dimensions the iterator indexes.
using ForIterator = std::pair<Ident, std::optional<Exp>>;

// ---------------------------------------------------------------------------
// Single records kept as plain aggregates (the type name is an alias of the
// record).

struct TIMESTAMP {
  double lastBuildTime;
  double lastEditTime;
  bool operator==(const TIMESTAMP&) const = default;
};
using TimeStamp = TIMESTAMP;

// The name of a source file as the source information holds it: one text that
// every copy shares, so that the positions of one file hold it once. Reads as
// the std::string it holds ("" when empty). A file read from disk keeps as
// well the absolute name it had when it was read (the parser records it), so
// that a later change of the working directory does not move it.
class FileName {
 public:
  constexpr FileName() noexcept = default;
  FileName(const char* name);
  FileName(std::string name);
  FileName(std::string name, std::string absolute);

  const std::string& str() const { return text_ ? text_->name : noText(); }
  // The absolute name kept at the read, else the name itself.
  const std::string& absolute() const {
    return text_ ? (text_->absolute.empty() ? text_->name : text_->absolute) : noText();
  }
  operator const std::string&() const { return str(); }
  bool empty() const { return !text_; }
  const char* c_str() const { return str().c_str(); }
  std::size_t size() const { return str().size(); }

  friend bool operator==(const FileName& a, const FileName& b) {
    return a.text_ == b.text_ || a.str() == b.str();
  }
  friend bool operator==(const FileName& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const FileName& a, const char* b) { return a.str() == b; }
  friend std::ostream& operator<<(std::ostream& os, const FileName& name);

 private:
  struct Text {
    std::string name, absolute;
  };
  static const std::string& noText();
  std::shared_ptr<const Text> text_;
};

struct INFO {
  FileName fileName;
  bool isReadOnly;
  long lineNumberStart;
  long columnNumberStart;
  long lineNumberEnd;
  long columnNumberEnd;
  TimeStamp buildTimes;
  bool operator==(const INFO&) const = default;
};
using Info = INFO;

struct ANNOTATION {
  std::vector<ElementArg> elementArgs;
  bool operator==(const ANNOTATION&) const = default;
};
using Annotation = ANNOTATION;

struct COMMENT {
  std::optional<Annotation> annotation_;
  std::optional<std::string> comment;
  bool operator==(const COMMENT&) const = default;
};
using Comment = COMMENT;

struct CLASSMOD {
  std::vector<ElementArg> elementArgLst;
  std::optional<Exp> expOption;
  bool operator==(const CLASSMOD&) const = default;
};
using Modification = CLASSMOD;

struct COMPONENT {
  Ident name;
  ArrayDim arrayDim;
  std::optional<Modification> modification;
  bool operator==(const COMPONENT&) const = default;
};
using Component = COMPONENT;

struct COMPONENTITEM {
  Component component;
  std::optional<Exp> condition;
  std::optional<Comment> comment;
  bool operator==(const COMPONENTITEM&) const = default;
};
using ComponentItem = COMPONENTITEM;

struct ATTR {
  bool flowPrefix;
  bool streamPrefix;
  Variability variability;
  Direction direction;
  ArrayDim arrayDim;
  bool operator==(const ATTR&) const = default;
};
using ElementAttributes = ATTR;

struct NAMEDARG {
  Ident argName;
  Exp argValue;
  bool operator==(const NAMEDARG&) const = default;
};
using NamedArg = NAMEDARG;

struct ENUMLITERAL {
  Ident literal;
  std::optional<Comment> comment;
  bool operator==(const ENUMLITERAL&) const = default;
};
using EnumLiteral = ENUMLITERAL;

struct EXTERNALDECL {
  std::optional<Ident> funcName;
  std::optional<std::string> lang;
  std::optional<ComponentRef> output_;
  std::vector<Exp> args;
  std::optional<Annotation> annotation_;
  bool operator==(const EXTERNALDECL&) const = default;
};
using ExternalDecl = EXTERNALDECL;

struct CONSTRAINCLASS {
  ElementSpec elementSpec;
  std::optional<Comment> comment;
  bool operator==(const CONSTRAINCLASS&) const = default;
};
using ConstrainClass = CONSTRAINCLASS;

// ---------------------------------------------------------------------------
// Records: programs, classes and class parts.

struct PROGRAM {
  std::vector<Class> classes;
  Within within_;
  TimeStamp globalBuildTimes;
  bool operator==(const PROGRAM&) const = default;
};

struct CLASS {
  Ident name;
  bool partialPrefix;
  bool finalPrefix;
  bool encapsulatedPrefix;
  Restriction restriction;
  ClassDef body;
  Info info;
  bool operator==(const CLASS&) const = default;
};

inline const PROGRAM* Program::operator->() const { return &as<PROGRAM>(); }
inline const CLASS* Class::operator->() const { return &as<CLASS>(); }

struct WITHIN {
  Path path;
  bool operator==(const WITHIN&) const = default;
};
struct TOP {
  bool operator==(const TOP&) const = default;
};

struct PARTS {
  std::vector<ClassPart> classParts;
  std::optional<std::string> comment;
  bool operator==(const PARTS&) const = default;
};
struct DERIVED {
  TypeSpec typeSpec;
  ElementAttributes attributes;
  std::vector<ElementArg> arguments;
  std::optional<Comment> comment;
  bool operator==(const DERIVED&) const = default;
};
struct ENUMERATION {
  EnumDef enumLiterals;
  std::optional<Comment> comment;
  bool operator==(const ENUMERATION&) const = default;
};
struct OVERLOAD {
  std::vector<Path> functionNames;
  std::optional<Comment> comment;
  bool operator==(const OVERLOAD&) const = default;
};
struct CLASS_EXTENDS {
  Ident baseClassName;
  std::vector<ElementArg> modifications;
  std::optional<std::string> comment;
  std::vector<ClassPart> parts;
  bool operator==(const CLASS_EXTENDS&) const = default;
};
struct PDER {
  Path functionName;
  std::vector<Ident> vars;
  std::optional<Comment> comment;
  bool operator==(const PDER&) const = default;
};

#define ZUB_ABSYN_EMPTY_RECORD(R) \
  struct R {                      \
    bool operator==(const R&) const = default; \
  }

ZUB_ABSYN_EMPTY_RECORD(R_CLASS);
ZUB_ABSYN_EMPTY_RECORD(R_MODEL);
ZUB_ABSYN_EMPTY_RECORD(R_RECORD);
ZUB_ABSYN_EMPTY_RECORD(R_BLOCK);
ZUB_ABSYN_EMPTY_RECORD(R_CONNECTOR);
ZUB_ABSYN_EMPTY_RECORD(R_EXP_CONNECTOR);
ZUB_ABSYN_EMPTY_RECORD(R_TYPE);
ZUB_ABSYN_EMPTY_RECORD(R_PACKAGE);
ZUB_ABSYN_EMPTY_RECORD(R_FUNCTION);
ZUB_ABSYN_EMPTY_RECORD(R_OPERATOR);
ZUB_ABSYN_EMPTY_RECORD(R_OPERATOR_FUNCTION);
ZUB_ABSYN_EMPTY_RECORD(R_ENUMERATION);
ZUB_ABSYN_EMPTY_RECORD(R_PREDEFINED_INT);
ZUB_ABSYN_EMPTY_RECORD(R_PREDEFINED_REAL);
ZUB_ABSYN_EMPTY_RECORD(R_PREDEFINED_STRING);
ZUB_ABSYN_EMPTY_RECORD(R_PREDEFINED_BOOL);
ZUB_ABSYN_EMPTY_RECORD(R_PREDEFINED_ENUM);
ZUB_ABSYN_EMPTY_RECORD(R_UNIONTYPE);
// A record of a uniontype: the uniontype's path and the record's number in it.
struct R_METARECORD {
  Path name;
  long index;
  bool operator==(const R_METARECORD&) const = default;
};
ZUB_ABSYN_EMPTY_RECORD(R_UNKNOWN);

struct PUBLIC {
  std::vector<ElementItem> contents;
  bool operator==(const PUBLIC&) const = default;
};
struct PROTECTED {
  std::vector<ElementItem> contents;
  bool operator==(const PROTECTED&) const = default;
};
struct EQUATIONS {
  std::vector<EquationItem> contents;
  bool operator==(const EQUATIONS&) const = default;
};
struct INITIALEQUATIONS {
  std::vector<EquationItem> contents;
  bool operator==(const INITIALEQUATIONS&) const = default;
};
struct ALGORITHMS {
  std::vector<AlgorithmItem> contents;
  bool operator==(const ALGORITHMS&) const = default;
};
struct INITIALALGORITHMS {
  std::vector<AlgorithmItem> contents;
  bool operator==(const INITIALALGORITHMS&) const = default;
};
struct EXTERNAL {
  ExternalDecl externalDecl;
  std::optional<Annotation> annotation_;
  bool operator==(const EXTERNAL&) const = default;
};

struct ENUMLITERALS {
  std::vector<EnumLiteral> enumLiterals;
  bool operator==(const ENUMLITERALS&) const = default;
};
ZUB_ABSYN_EMPTY_RECORD(ENUM_COLON);

// ---------------------------------------------------------------------------
// Records: elements, modifications.

struct ELEMENTITEM {
  Element element;
  bool operator==(const ELEMENTITEM&) const = default;
};
struct ANNOTATIONITEM {
  Annotation annotation_;
  bool operator==(const ANNOTATIONITEM&) const = default;
};

struct ELEMENT {
  bool finalPrefix;
  std::optional<RedeclareKeywords> redeclareKeywords;
  InnerOuter innerOuter;
  // The element's kind ("component", "replaceable_component", "extends",
  // "import", "??"), not the declared name.
  Ident name;
  ElementSpec specification;
  Info info;
  std::optional<ConstrainClass> constrainClass;
  bool operator==(const ELEMENT&) const = default;
};
struct DEFINEUNIT {
  Ident name;
  std::vector<NamedArg> args;
  bool operator==(const DEFINEUNIT&) const = default;
};
struct TEXT {
  std::optional<Ident> optName;
  std::string string;
  Info info;
  bool operator==(const TEXT&) const = default;
};

struct CLASSDEF {
  bool replaceable_;
  Class class_;
  bool operator==(const CLASSDEF&) const = default;
};
struct EXTENDS {
  Path path;
  std::vector<ElementArg> elementArg;
  std::optional<Annotation> annotationOpt;
  bool operator==(const EXTENDS&) const = default;
};
struct IMPORT {
  Import import_;
  std::optional<Comment> comment;
  bool operator==(const IMPORT&) const = default;
};
struct COMPONENTS {
  ElementAttributes attributes;
  TypeSpec typeSpec;
  std::vector<ComponentItem> components;
  bool operator==(const COMPONENTS&) const = default;
};

struct NAMED_IMPORT {
  Ident name;
  Path path;
  bool operator==(const NAMED_IMPORT&) const = default;
};
struct QUAL_IMPORT {
  Path path;
  bool operator==(const QUAL_IMPORT&) const = default;
};
struct UNQUAL_IMPORT {
  Path path;
  bool operator==(const UNQUAL_IMPORT&) const = default;
};

struct TPATH {
  Path path;
  std::optional<ArrayDim> arrayDim;
  bool operator==(const TPATH&) const = default;
};
// Written under the name TPATH in record text.
struct TPATH_ARGS {
  Path path;
  std::vector<TypeSpec> typeSpecs;
  std::optional<ArrayDim> arrayDim;
  bool operator==(const TPATH_ARGS&) const = default;
};

struct MODIFICATION {
  bool finalItem;
  Each each_;
  ComponentRef componentRef;
  std::optional<Modification> modification;
  std::optional<std::string> comment;
  bool operator==(const MODIFICATION&) const = default;
};
struct REDECLARATION {
  bool finalItem;
  RedeclareKeywords redeclareKeywords;
  Each each_;
  ElementSpec elementSpec;
  std::optional<ConstrainClass> constrainClass;
  bool operator==(const REDECLARATION&) const = default;
};

// ---------------------------------------------------------------------------
// Records: equations, statements, match cases.

struct EQUATIONITEM {
  Equation equation_;
  std::optional<Comment> comment;
  bool operator==(const EQUATIONITEM&) const = default;
};
struct EQUATIONITEMANN {
  Annotation annotation_;
  bool operator==(const EQUATIONITEMANN&) const = default;
};

struct EQ_IF {
  Exp ifExp;
  std::vector<EquationItem> equationTrueItems;
  std::vector<std::pair<Exp, std::vector<EquationItem>>> elseIfBranches;
  std::vector<EquationItem> equationElseItems;
  bool operator==(const EQ_IF&) const = default;
};
struct EQ_EQUALS {
  Exp leftSide;
  Exp rightSide;
  bool operator==(const EQ_EQUALS&) const = default;
};
struct EQ_CONNECT {
  ComponentRef connector1;
  ComponentRef connector2;
  bool operator==(const EQ_CONNECT&) const = default;
};
struct EQ_FOR {
  std::vector<ForIterator> iterators;
  std::vector<EquationItem> forEquations;
  bool operator==(const EQ_FOR&) const = default;
};
struct EQ_WHEN_E {
  Exp whenExp;
  std::vector<EquationItem> whenEquations;
  std::vector<std::pair<Exp, std::vector<EquationItem>>> elseWhenEquations;
  bool operator==(const EQ_WHEN_E&) const = default;
};
struct EQ_NORETCALL {
  ComponentRef functionName;
  FunctionArgs functionArgs;
  bool operator==(const EQ_NORETCALL&) const = default;
};
struct EQ_FAILURE {
  EquationItem equ;
  bool operator==(const EQ_FAILURE&) const = default;
};

struct ALGORITHMITEM {
  Algorithm algorithm_;
  std::optional<Comment> comment;
  bool operator==(const ALGORITHMITEM&) const = default;
};
struct ALGORITHMITEMANN {
  Annotation annotation_;
  bool operator==(const ALGORITHMITEMANN&) const = default;
};

struct ALG_ASSIGN {
  Exp assignComponent;
  Exp value;
  bool operator==(const ALG_ASSIGN&) const = default;
};
struct ALG_IF {
  Exp ifExp;
  std::vector<AlgorithmItem> trueBranch;
  std::vector<std::pair<Exp, std::vector<AlgorithmItem>>> elseIfAlgorithmBranch;
  std::vector<AlgorithmItem> elseBranch;
  bool operator==(const ALG_IF&) const = default;
};
struct ALG_FOR {
  std::vector<ForIterator> iterators;
  std::vector<AlgorithmItem> forBody;
  bool operator==(const ALG_FOR&) const = default;
};
struct ALG_WHILE {
  Exp boolExpr;
  std::vector<AlgorithmItem> whileBody;
  bool operator==(const ALG_WHILE&) const = default;
};
struct ALG_WHEN_A {
  Exp boolExpr;
  std::vector<AlgorithmItem> whenBody;
  std::vector<std::pair<Exp, std::vector<AlgorithmItem>>> elseWhenAlgorithmBranch;
  bool operator==(const ALG_WHEN_A&) const = default;
};
struct ALG_NORETCALL {
  ComponentRef functionCall;
  FunctionArgs functionArgs;
  bool operator==(const ALG_NORETCALL&) const = default;
};
ZUB_ABSYN_EMPTY_RECORD(ALG_RETURN);
ZUB_ABSYN_EMPTY_RECORD(ALG_BREAK);
struct ALG_TRY {
  std::vector<AlgorithmItem> tryBody;
  bool operator==(const ALG_TRY&) const = default;
};
struct ALG_CATCH {
  std::vector<AlgorithmItem> catchBody;
  bool operator==(const ALG_CATCH&) const = default;
};
ZUB_ABSYN_EMPTY_RECORD(ALG_THROW);
struct ALG_MATCHCASES {
  std::vector<Exp> switchCases;
  bool operator==(const ALG_MATCHCASES&) const = default;
};
struct ALG_GOTO {
  std::string label;
  bool operator==(const ALG_GOTO&) const = default;
};
struct ALG_LABEL {
  std::string label;
  bool operator==(const ALG_LABEL&) const = default;
};
struct ALG_FAILURE {
  AlgorithmItem equ;
  bool operator==(const ALG_FAILURE&) const = default;
};

struct CASE {
  Exp pattern;
  std::vector<ElementItem> localDecls;
  std::vector<EquationItem> equations;
  Exp result;
  std::optional<std::string> comment;
  bool operator==(const CASE&) const = default;
};
struct ELSE {
  std::vector<ElementItem> localDecls;
  std::vector<EquationItem> equations;
  Exp result;
  std::optional<std::string> comment;
  bool operator==(const ELSE&) const = default;
};

// ---------------------------------------------------------------------------
// Records: expressions.

struct INTEGER {
  long value;
  bool operator==(const INTEGER&) const = default;
};
struct REAL {
  double value;
  bool operator==(const REAL&) const = default;
};
struct CREF {
  ComponentRef componentRef;
  bool operator==(const CREF&) const = default;
};
struct STRING {
  std::string value;
  bool operator==(const STRING&) const = default;
};
struct BOOL {
  bool value;
  bool operator==(const BOOL&) const = default;
};
struct BINARY {
  Exp exp1;
  Operator op;
  Exp exp2;
  bool operator==(const BINARY&) const = default;
};
struct UNARY {
  Operator op;
  Exp exp;
  bool operator==(const UNARY&) const = default;
};
struct LBINARY {
  Exp exp1;
  Operator op;
  Exp exp2;
  bool operator==(const LBINARY&) const = default;
};
struct LUNARY {
  Operator op;
  Exp exp;
  bool operator==(const LUNARY&) const = default;
};
struct RELATION {
  Exp exp1;
  Operator op;
  Exp exp2;
  bool operator==(const RELATION&) const = default;
};
// The else value comes before the elseif branches.
struct IFEXP {
  Exp ifExp;
  Exp trueBranch;
  Exp elseBranch;
  std::vector<std::pair<Exp, Exp>> elseIfBranch;
  bool operator==(const IFEXP&) const = default;
};
struct CALL {
  ComponentRef function_;
  FunctionArgs functionArgs;
  bool operator==(const CALL&) const = default;
};
struct PARTEVALFUNCTION {
  ComponentRef function_;
  FunctionArgs functionArgs;
  bool operator==(const PARTEVALFUNCTION&) const = default;
};
struct ARRAY {
  std::vector<Exp> arrayExp;
  bool operator==(const ARRAY&) const = default;
};
struct MATRIX {
  std::vector<std::vector<Exp>> matrix;
  bool operator==(const MATRIX&) const = default;
};
struct RANGE {
  Exp start;
  std::optional<Exp> step;
  Exp stop;
  bool operator==(const RANGE&) const = default;
};
struct TUPLE {
  std::vector<Exp> expressions;
  bool operator==(const TUPLE&) const = default;
};
ZUB_ABSYN_EMPTY_RECORD(END);
struct CODE {
  Code code;
  bool operator==(const CODE&) const = default;
};
struct AS {
  Ident id;
  Exp exp;
  bool operator==(const AS&) const = default;
};
struct CONS {
  Exp head;
  Exp rest;
  bool operator==(const CONS&) const = default;
};
// Match expressions are rare, and every expression node is as large as its
// largest form: the local declarations, the cases and the comment are held
// apart, shared by the copies of the record (they never change).
struct MATCHEXP {
  struct Body {
    std::vector<ElementItem> localDecls;
    std::vector<Case> cases;
    std::optional<std::string> comment;
    bool operator==(const Body&) const = default;
  };
  MATCHEXP(MatchType matchTy, Exp inputExp, std::vector<ElementItem> localDecls, std::vector<Case> cases,
           std::optional<std::string> comment)
      : matchTy(matchTy),
        inputExp(std::move(inputExp)),
        body(std::make_shared<const Body>(Body{std::move(localDecls), std::move(cases), std::move(comment)})) {}
  MatchType matchTy;
  Exp inputExp;
  std::shared_ptr<const Body> body;
  const std::vector<ElementItem>& localDecls() const { return body->localDecls; }
  const std::vector<Case>& cases() const { return body->cases; }
  const std::optional<std::string>& comment() const { return body->comment; }
  bool operator==(const MATCHEXP& o) const {
    return matchTy == o.matchTy && inputExp == o.inputExp && (body == o.body || *body == *o.body);
  }
};
static_assert(sizeof(MATCHEXP) <= sizeof(IFEXP), "a match expression makes no expression node larger");
struct LIST {
  std::vector<Exp> exps;
  bool operator==(const LIST&) const = default;
};
// An expression that declares local components, runs its body and yields
// its result (built by the match compiler, never written by users).
struct VALUEBLOCK {
  std::vector<ElementItem> localDecls;
  ValueblockBody body;
  Exp result;
  bool operator==(const VALUEBLOCK&) const = default;
};

struct VALUEBLOCKALGORITHMS {
  std::vector<AlgorithmItem> algorithms;
  bool operator==(const VALUEBLOCKALGORITHMS&) const = default;
};
struct VALUEBLOCKMATCHCASE {
  std::vector<AlgorithmItem> assignments;
  std::vector<EquationItem> equations;
  std::vector<AlgorithmItem> lastAssignments;
  bool operator==(const VALUEBLOCKMATCHCASE&) const = default;
};

struct FUNCTIONARGS {
  std::vector<Exp> args;
  std::vector<NamedArg> argNames;
  bool operator==(const FUNCTIONARGS&) const = default;
};
struct FOR_ITER_FARG {
  Exp exp;
  std::vector<ForIterator> iterators;
  bool operator==(const FOR_ITER_FARG&) const = default;
};

struct C_TYPENAME {
  Path path;
  bool operator==(const C_TYPENAME&) const = default;
};
struct C_VARIABLENAME {
  ComponentRef componentRef;
  bool operator==(const C_VARIABLENAME&) const = default;
};
struct C_EQUATIONSECTION {
  bool boolean;
  std::vector<EquationItem> equationItemLst;
  bool operator==(const C_EQUATIONSECTION&) const = default;
};
struct C_ALGORITHMSECTION {
  bool boolean;
  std::vector<AlgorithmItem> algorithmItemLst;
  bool operator==(const C_ALGORITHMSECTION&) const = default;
};
struct C_ELEMENT {
  Element element;
  bool operator==(const C_ELEMENT&) const = default;
};
struct C_EXPRESSION {
  Exp exp;
  bool operator==(const C_EXPRESSION&) const = default;
};
struct C_MODIFICATION {
  Modification modification;
  bool operator==(const C_MODIFICATION&) const = default;
};

// ---------------------------------------------------------------------------
// Records: component references, subscripts, paths.

// The field is spelled subScripts here and subscripts in CREF_IDENT.
struct CREF_QUAL {
  Ident name;
  std::vector<Subscript> subScripts;
  ComponentRef componentRef;
  bool operator==(const CREF_QUAL&) const = default;
};
struct CREF_IDENT {
  Ident name;
  std::vector<Subscript> subscripts;
  bool operator==(const CREF_IDENT&) const = default;
};
ZUB_ABSYN_EMPTY_RECORD(WILD);

ZUB_ABSYN_EMPTY_RECORD(NOSUB);
struct SUBSCRIPT {
  Exp subScript;
  bool operator==(const SUBSCRIPT&) const = default;
};

struct QUALIFIED {
  Ident name;
  Path path;
  bool operator==(const QUALIFIED&) const = default;
};
struct IDENT {
  Ident name;
  bool operator==(const IDENT&) const = default;
};
struct FULLYQUALIFIED {
  Path path;
  bool operator==(const FULLYQUALIFIED&) const = default;
};

#undef ZUB_ABSYN_EMPTY_RECORD

// Constructor indices that the walker, the printers and the pattern tests
// rely on.
static_assert(ctorIndex<Within, TOP>() == 1);
static_assert(ctorIndex<ClassDef, PDER>() == 5);
static_assert(ctorIndex<Restriction, R_UNIONTYPE>() == 17);
static_assert(ctorIndex<Restriction, R_METARECORD>() == 18);
static_assert(ctorIndex<Restriction, R_UNKNOWN>() == 19);
static_assert(ctorIndex<ClassPart, EXTERNAL>() == 6);
static_assert(ctorIndex<Element, TEXT>() == 2);
static_assert(ctorIndex<ElementSpec, COMPONENTS>() == 3);
static_assert(ctorIndex<Equation, EQ_FAILURE>() == 6);
static_assert(ctorIndex<Algorithm, ALG_RETURN>() == 6);
static_assert(ctorIndex<Algorithm, ALG_BREAK>() == 7);
static_assert(ctorIndex<Algorithm, ALG_THROW>() == 10);
static_assert(ctorIndex<Algorithm, ALG_FAILURE>() == 14);
static_assert(ctorIndex<Exp, CALL>() == 11);
static_assert(ctorIndex<Exp, END>() == 17);
static_assert(ctorIndex<Exp, MATCHEXP>() == 21);
static_assert(ctorIndex<Exp, LIST>() == 22);
static_assert(ctorIndex<Exp, VALUEBLOCK>() == 23);
static_assert(Exp::numCtors == 24);
static_assert(ctorIndex<ValueblockBody, VALUEBLOCKMATCHCASE>() == 1);
static_assert(ctorIndex<Code, C_MODIFICATION>() == 6);
static_assert(ctorIndex<ComponentRef, WILD>() == 2);
static_assert(ctorIndex<Subscript, SUBSCRIPT>() == 1);
static_assert(ctorIndex<Path, FULLYQUALIFIED>() == 2);

// ---------------------------------------------------------------------------
// Constants of the module (constant-initialised, so usable during static
// initialisation of other files).

// TIMESTAMP(0.0, 0.0).
inline constinit const TimeStamp dummyTimeStamp{0.0, 0.0};
// The source information of a class that has no source position.
extern const Info dummyInfo;

// Run-once initialiser of the module and of the modules it uses.
void initModule();

// ---------------------------------------------------------------------------
// Paths. A FULLYQUALIFIED mark is looked through wherever a path is read.

std::string pathString(const Path& path);
std::string pathString2(const Path& path, const std::string& separator);
std::string optPathString(const std::optional<Path>& path);
std::string typeSpecPathString(const TypeSpec& typeSpec);
// The alias of a named import, else the imported path (no ".*").
std::string printImportString(const Import& import);
// The identifiers from the last to the first.
std::vector<std::string> pathToStringList(const Path& path);

Ident pathFirstIdent(const Path& path);
Ident pathLastIdent(const Path& path);
// QUALIFIED(second-last, IDENT(last)); fails for one identifier.
Path pathTwoLastIdents(const Path& path);
// Without the last identifier (a mark stays); fails for IDENT.
Path stripLast(const Path& path);
// Without the first identifier (a mark is dropped); fails for IDENT.
Path stripFirst(const Path& path);
// (path without its last identifier, IDENT of the last identifier); prints a
// line and fails for one identifier.
std::pair<Path, Path> splitQualAndIdentPath(const Path& path);
// The path without the leading prefix; fails when the prefix does not lead.
Path removePrefix(const Path& prefix, const Path& path);
Path typeSpecPath(const TypeSpec& typeSpec);

Path makeIdentPathFromString(const std::string& name);
// The identifiers of first followed by second (first's mark is dropped).
Path joinPaths(const Path& first, const Path& second);
Path joinPathsOpt(const std::optional<Path>& first, const Path& second);
Path optPathAppend(const std::optional<Path>& first, const Path& second);
// {} gives IDENT(""), otherwise the paths joined in order.
Path pathAppendList(const std::vector<Path>& paths);
// The path with its last identifier replaced (a mark stays).
Path pathReplaceIdent(const Path& path, const Ident& last);
ComponentRef pathToCref(const Path& path);

bool pathPrefixOf(const Path& prefix, const Path& path);
bool pathSuffixOf(const Path& suffix, const Path& path);
// Whether any identifier of path is the one of ident; fails unless ident is
// an IDENT.
bool pathContains(const Path& path, const Path& ident);
// The complete path that subPath denotes inside completePath; fails when
// there is none.
Path pathContainedIn(const Path& subPath, const Path& completePath);

// ---------------------------------------------------------------------------
// Component references and subscripts. Operations that read the parts of a
// reference fail on WILD; the equality tests answer false for it.

// Fails on any subscript and on WILD.
Path crefToPath(const ComponentRef& cref);
Ident crefFirstIdent(const ComponentRef& cref);
ComponentRef crefGetFirst(const ComponentRef& cref);
ComponentRef crefGetLastIdent(const ComponentRef& cref);
ComponentRef crefStripFirst(const ComponentRef& cref);
std::vector<Subscript> crefLastSubs(const ComponentRef& cref);
bool crefIsIdent(const ComponentRef& cref);
ComponentRef crefSetLastIdent(const ComponentRef& cref, const ComponentRef& last);
ComponentRef crefStripLastSubs(const ComponentRef& cref);
ComponentRef joinCrefs(const ComponentRef& first, const ComponentRef& second);
// All subscripts of the reference without repeats (later parts first).
std::vector<Subscript> getSubsFromCref(const ComponentRef& cref);

// The part names joined by "."; subscripts are not written.
std::string printComponentRefStr(const ComponentRef& cref);
std::string expComponentRefStr(const Exp& exp);
Exp crefExp(const ComponentRef& cref);
Exp buildExpFromCref(const ComponentRef& cref);
ComponentRef expCref(const Exp& exp);

bool crefEqual(const ComponentRef& a, const ComponentRef& b);
bool crefEqualNoSubs(const ComponentRef& a, const ComponentRef& b);
bool subscriptEqual(const Subscript& a, const Subscript& b);
bool subscriptsEqual(const std::vector<Subscript>& a, const std::vector<Subscript>& b);
bool expEqual(const Exp& a, const Exp& b);
bool eachEqual(Each a, Each b);
bool optArrayDimEqual(const std::optional<ArrayDim>& a, const std::optional<ArrayDim>& b);
bool typeSpecEqual(const TypeSpec& a, const TypeSpec& b);

// A reference and the 1-based position of a subscript in its last part.
using IteratorOccurrence = std::pair<ComponentRef, long>;

std::vector<IteratorOccurrence> combineCRefAndIntLst(const ComponentRef& cref,
                                                     const std::vector<long>& positions);
std::vector<IteratorOccurrence> qualifyCRefIntLst(const Ident& name,
                                                  const std::vector<Subscript>& subscripts,
                                                  const std::vector<IteratorOccurrence>& occurrences);

// ---------------------------------------------------------------------------
// Classes, elements, restrictions, source information and time stamps.
// Setting operations return new records sharing the unchanged fields.

std::string getClassName(const Class& cls);
Path className(const Class& cls);
std::string classFilename(const Class& cls);
// The absolute name of that file as it was when the file was read (the name
// itself for a class of no file read from disk).
std::string classFileOnDisk(const Class& cls);
// Replaces the source information by INFO(fileName, false, 0, 0, 0, 0,
// buildTimes).
Class setClassFilename(const Class& cls, const std::string& fileName, const TimeStamp& buildTimes);
// New name and dummyInfo.
Class setClassName(const Class& cls, const std::string& name);
// New name; the source information stays.
Class renameClass(const std::string& name, const Class& cls);
// The sections of a PARTS body, {} for any other body.
std::vector<ClassPart> getClassParts(const Class& cls);
// Fails unless the body is PARTS.
Class setClassParts(const std::vector<ClassPart>& parts, const Class& cls);
Class getClassByName(const std::string& name, const std::vector<Class>& classes);
Path lastClassname(const Program& program);
std::vector<ElementItem> getPublicElementsFromClassParts(const std::vector<ClassPart>& parts);
std::vector<AlgorithmItem> getAlgorithmItems(const Class& cls);
std::vector<AlgorithmItem> getAlgorithmItems2(const std::vector<ClassPart>& parts);
Class setAlgorithmItems(const std::vector<AlgorithmItem>& items, const Class& cls);
std::vector<ClassPart> setAlgorithmItems2(const std::vector<AlgorithmItem>& items,
                                          const std::vector<ClassPart>& parts);

// The declared name of a local class or of a clause declaring exactly one
// component.
Ident elementSpecName(const ElementSpec& spec);
bool isPackageRestriction(const Restriction& restriction);
// The upper-case word of a restriction; fails for the kinds without one.
std::string restrString(const Restriction& restriction);
// Appends restrString to the print buffer.
void printRestr(const Restriction& restriction);
bool isInner(InnerOuter io);
bool isOuter(InnerOuter io);
// An element's type prefixes merged with those of its type; always SOME.
std::optional<ElementAttributes> mergeElementAttributes(
    const ElementAttributes& attributes, const std::optional<ElementAttributes>& typeAttributes);
// Fails (after a line on standard output) when an input meets an output.
Direction propagateAbsynDirection(Direction d1, Direction d2);

Info emptyClassInfo();
std::string getFileNameFromInfo(const Info& info);
Info setBuildTimeInInfo(double buildTime, const Info& info);
// TIMESTAMP(0.0, 1.0).
TimeStamp getNewTimeStamp();
TimeStamp setTimeStampEdit(const TimeStamp& ts, double editTime);
TimeStamp setTimeStampBuild(const TimeStamp& ts, double buildTime);
// The current time as the edit time (true) or the build time (false).
TimeStamp setTimeStampBool(const TimeStamp& ts, bool edit);

// ---------------------------------------------------------------------------
// Component references in expressions; call arguments.

// The references of the expression in order of appearance, repeats kept;
// with subscripts, also those inside each reference's subscripts. Fails on
// CODE, AS, CONS, MATCHEXP, LIST and reduction arguments anywhere inside.
std::vector<ComponentRef> getCrefFromExp(const Exp& exp, bool subscripts);
std::vector<ComponentRef> getCrefFromFarg(const FunctionArgs& args, bool subscripts);
std::vector<ComponentRef> getCrefFromNarg(const NamedArg& arg, bool subscripts);
std::vector<ComponentRef> getCrefsFromSubs(const std::vector<Subscript>& subs);
FunctionArgs appendFunctionArgs(const FunctionArgs& first, const FunctionArgs& second);
std::pair<std::vector<Exp>, std::vector<NamedArg>> extractArgs(const FunctionArgs& args);
// Pairs names and values up to the end of the shorter list.
std::vector<NamedArg> buildNamedArgList(const std::vector<Ident>& names, const std::vector<Exp>& values);
std::vector<Exp> getExpListFromNamedArgList(const std::vector<NamedArg>& args);
std::pair<std::vector<Ident>, std::vector<Exp>> getNamedFuncArgNamesAndValues(
    const std::vector<NamedArg>& args);

// ---------------------------------------------------------------------------
// Traversals. A visitor is a function taking one pair (node, extra value) and
// returning one pair; it may fail. The walks are bottom-up and thread the
// extra value through the visits; when a step of a node's walk fails, the
// visitor is called once more on the node as it was, with the extra value the
// node's walk started from, and that pair is the result.

template <class T, class F>
std::pair<Exp, T> traverseExp(const Exp& exp, F&& visitor, const T& extra);
template <class T, class F>
std::pair<std::vector<Exp>, T> traverseExpList(const std::vector<Exp>& exps, F&& visitor, const T& extra);
template <class T, class F>
std::pair<std::vector<Exp>, T> traverseExpPosArgs(const std::vector<Exp>& args, F&& visitor, const T& extra);
template <class T, class F>
std::pair<std::vector<NamedArg>, T> traverseExpNamedArgs(const std::vector<NamedArg>& args, F&& visitor,
                                                         const T& extra);
template <class T, class F>
std::pair<FunctionArgs, T> traverseExpFunctionArgs(const FunctionArgs& args, F&& visitor, const T& extra);
// The branches are walked from the last to the first; the result keeps the
// order of the input.
template <class T, class F>
std::pair<std::vector<std::pair<Exp, Exp>>, T> traverseExpElseIfBranch(
    const std::vector<std::pair<Exp, Exp>>& branches, F&& visitor, const T& extra);

template <class T, class F>
std::pair<Equation, T> traverseEquation(const Equation& eq, F&& visitor, const T& extra);
template <class T, class F>
std::pair<EquationItem, T> traverseEquationItem(const EquationItem& item, F&& visitor, const T& extra);
template <class T, class F>
std::pair<std::vector<EquationItem>, T> traverseEquationItemList(const std::vector<EquationItem>& items,
                                                                 F&& visitor, const T& extra);
template <class T, class F>
std::pair<std::vector<std::pair<Exp, std::vector<EquationItem>>>, T> traverseExpEqItemTupleList(
    const std::vector<std::pair<Exp, std::vector<EquationItem>>>& branches, F&& visitor, const T& extra);

template <class T, class F>
std::pair<Algorithm, T> traverseAlgorithm(const Algorithm& alg, F&& visitor, const T& extra);
template <class T, class F>
std::pair<AlgorithmItem, T> traverseAlgorithmItem(const AlgorithmItem& item, F&& visitor, const T& extra);
template <class T, class F>
std::pair<std::vector<AlgorithmItem>, T> traverseAlgorithmItemList(const std::vector<AlgorithmItem>& items,
                                                                   F&& visitor, const T& extra);
template <class T, class F>
std::pair<std::vector<std::pair<Exp, std::vector<AlgorithmItem>>>, T> traverseExpAlgItemTupleList(
    const std::vector<std::pair<Exp, std::vector<AlgorithmItem>>>& branches, F&& visitor, const T& extra);

namespace detail {

template <class N, class T, class F>
std::pair<N, T> callVisitor(F& visitor, const N& node, const T& extra) {
  return visitor(std::pair<N, T>(node, extra));
}

// The record R of the visitor's result; fails when the visitor changed the
// record.
template <class R, class N>
const R& sameRecord(const N& node) {
  return node.template as<R>();
}

// Hands each element to the visitor itself (elements are not walked).
template <class T, class F>
std::pair<std::vector<Exp>, T> visitEach(const std::vector<Exp>& exps, F& visitor, const T& extra) {
  std::pair<std::vector<Exp>, T> out{{}, extra};
  out.first.reserve(exps.size());
  for (const Exp& e : exps) {
    auto [v, x] = callVisitor(visitor, e, out.second);
    out.first.push_back(std::move(v));
    out.second = std::move(x);
  }
  return out;
}

template <class T, class F, class Bin>
std::pair<Exp, T> walkBinary(const Exp& exp, const Bin& b, F& visitor, const T& extra) {
  auto [e1, x1] = traverseExp(b.exp1, visitor, extra);
  auto [e2, x2] = traverseExp(b.exp2, visitor, x1);
  auto [v, x3] = callVisitor(visitor, exp, x2);
  return {Bin{std::move(e1), sameRecord<Bin>(v).op, std::move(e2)}, std::move(x3)};
}

template <class T, class F, class Un>
std::pair<Exp, T> walkUnary(const Exp& exp, const Un& u, F& visitor, const T& extra) {
  auto [e1, x1] = traverseExp(u.exp, visitor, extra);
  auto [v, x2] = callVisitor(visitor, exp, x1);
  return {Un{sameRecord<Un>(v).op, std::move(e1)}, std::move(x2)};
}

// One row of the expression walk; fails when any step fails. Leaves give
// nullopt (no row).
template <class T, class F>
std::optional<std::pair<Exp, T>> traverseExpRow(const Exp& exp, F& visitor, const T& extra) {
  if (auto b = exp.is<BINARY>()) return walkBinary(exp, *b, visitor, extra);
  if (auto b = exp.is<LBINARY>()) return walkBinary(exp, *b, visitor, extra);
  if (auto b = exp.is<RELATION>()) return walkBinary(exp, *b, visitor, extra);
  if (auto u = exp.is<UNARY>()) return walkUnary(exp, *u, visitor, extra);
  if (auto u = exp.is<LUNARY>()) return walkUnary(exp, *u, visitor, extra);
  if (auto i = exp.is<IFEXP>()) {
    auto [c, x1] = traverseExp(i->ifExp, visitor, extra);
    auto [t, x2] = traverseExp(i->trueBranch, visitor, x1);
    auto [e, x3] = traverseExp(i->elseBranch, visitor, x2);
    auto [branches, x4] = traverseExpElseIfBranch(i->elseIfBranch, visitor, x3);
    auto [v, x5] = callVisitor(visitor, exp, x4);
    return std::pair<Exp, T>{IFEXP{std::move(c), std::move(t), std::move(e), std::move(branches)},
                             std::move(x5)};
  }
  if (auto c = exp.is<CALL>()) {
    auto [args, x1] = traverseExpFunctionArgs(c->functionArgs, visitor, extra);
    auto [v, x2] = callVisitor(visitor, Exp(CALL{c->function_, std::move(args)}), x1);
    sameRecord<CALL>(v);
    return std::pair<Exp, T>{std::move(v), std::move(x2)};
  }
  if (auto p = exp.is<PARTEVALFUNCTION>()) {
    auto [args, x1] = traverseExpFunctionArgs(p->functionArgs, visitor, extra);
    auto [v, x2] = callVisitor(visitor, exp, x1);
    return std::pair<Exp, T>{PARTEVALFUNCTION{sameRecord<PARTEVALFUNCTION>(v).function_, std::move(args)},
                             std::move(x2)};
  }
  if (auto a = exp.is<ARRAY>()) {
    auto [elems, x1] = visitEach(a->arrayExp, visitor, extra);
    auto [v, x2] = callVisitor(visitor, exp, x1);
    sameRecord<ARRAY>(v);
    return std::pair<Exp, T>{ARRAY{std::move(elems)}, std::move(x2)};
  }
  if (auto m = exp.is<MATRIX>()) {
    std::vector<std::vector<Exp>> rows;
    rows.reserve(m->matrix.size());
    T x = extra;
    for (const auto& row : m->matrix) {
      auto [r, xr] = visitEach(row, visitor, x);
      rows.push_back(std::move(r));
      x = std::move(xr);
    }
    auto [v, x2] = callVisitor(visitor, exp, x);
    sameRecord<MATRIX>(v);
    return std::pair<Exp, T>{MATRIX{std::move(rows)}, std::move(x2)};
  }
  if (auto t = exp.is<TUPLE>()) {
    auto [elems, x1] = visitEach(t->expressions, visitor, extra);
    auto [v, x2] = callVisitor(visitor, exp, x1);
    return std::pair<Exp, T>{TUPLE{std::move(elems)}, std::move(x2)};
  }
  if (auto r = exp.is<RANGE>()) {
    auto [start, x1] = traverseExp(r->start, visitor, extra);
    std::optional<Exp> step;
    T x = std::move(x1);
    if (r->step) {
      auto [s, xs] = traverseExp(*r->step, visitor, x);
      step = std::move(s);
      x = std::move(xs);
    }
    auto [stop, x2] = traverseExp(r->stop, visitor, x);
    auto [v, x3] = callVisitor(visitor, exp, x2);
    sameRecord<RANGE>(v);
    return std::pair<Exp, T>{RANGE{std::move(start), std::move(step), std::move(stop)}, std::move(x3)};
  }
  return std::nullopt;
}

// One row of the equation walk; nullopt for the records without one.
template <class T, class F>
std::optional<std::pair<Equation, T>> traverseEquationRow(const Equation& eq, F& visitor, const T& extra) {
  if (auto i = eq.is<EQ_IF>()) {
    auto [t, x1] = traverseEquationItemList(i->equationTrueItems, visitor, extra);
    auto [b, x2] = traverseExpEqItemTupleList(i->elseIfBranches, visitor, x1);
    auto [e, x3] = traverseEquationItemList(i->equationElseItems, visitor, x2);
    auto [v, x4] = callVisitor(visitor, eq, x3);
    sameRecord<EQ_IF>(v);
    return std::pair<Equation, T>{EQ_IF{i->ifExp, std::move(t), std::move(b), std::move(e)}, std::move(x4)};
  }
  if (auto f = eq.is<EQ_FOR>()) {
    auto [body, x1] = traverseEquationItemList(f->forEquations, visitor, extra);
    auto [v, x2] = callVisitor(visitor, eq, x1);
    return std::pair<Equation, T>{EQ_FOR{sameRecord<EQ_FOR>(v).iterators, std::move(body)}, std::move(x2)};
  }
  if (auto w = eq.is<EQ_WHEN_E>()) {
    auto [body, x1] = traverseEquationItemList(w->whenEquations, visitor, extra);
    auto [b, x2] = traverseExpEqItemTupleList(w->elseWhenEquations, visitor, x1);
    auto [v, x3] = callVisitor(visitor, eq, x2);
    return std::pair<Equation, T>{EQ_WHEN_E{sameRecord<EQ_WHEN_E>(v).whenExp, std::move(body), std::move(b)},
                                  std::move(x3)};
  }
  if (auto f = eq.is<EQ_FAILURE>()) {
    auto [item, x1] = traverseEquationItem(f->equ, visitor, extra);
    auto [v, x2] = callVisitor(visitor, eq, x1);
    sameRecord<EQ_FAILURE>(v);
    return std::pair<Equation, T>{EQ_FAILURE{std::move(item)}, std::move(x2)};
  }
  return std::nullopt;
}

// One row of the statement walk; nullopt for the records without one.
template <class T, class F>
std::optional<std::pair<Algorithm, T>> traverseAlgorithmRow(const Algorithm& alg, F& visitor, const T& extra) {
  if (auto i = alg.is<ALG_IF>()) {
    auto [t, x1] = traverseAlgorithmItemList(i->trueBranch, visitor, extra);
    auto [b, x2] = traverseExpAlgItemTupleList(i->elseIfAlgorithmBranch, visitor, x1);
    auto [e, x3] = traverseAlgorithmItemList(i->elseBranch, visitor, x2);
    auto [v, x4] = callVisitor(visitor, alg, x3);
    return std::pair<Algorithm, T>{ALG_IF{sameRecord<ALG_IF>(v).ifExp, std::move(t), std::move(b), std::move(e)},
                                   std::move(x4)};
  }
  if (auto f = alg.is<ALG_FOR>()) {
    auto [body, x1] = traverseAlgorithmItemList(f->forBody, visitor, extra);
    auto [v, x2] = callVisitor(visitor, alg, x1);
    return std::pair<Algorithm, T>{ALG_FOR{sameRecord<ALG_FOR>(v).iterators, std::move(body)}, std::move(x2)};
  }
  if (auto w = alg.is<ALG_WHILE>()) {
    auto [body, x1] = traverseAlgorithmItemList(w->whileBody, visitor, extra);
    auto [v, x2] = callVisitor(visitor, alg, x1);
    return std::pair<Algorithm, T>{ALG_WHILE{sameRecord<ALG_WHILE>(v).boolExpr, std::move(body)}, std::move(x2)};
  }
  if (auto w = alg.is<ALG_WHEN_A>()) {
    auto [body, x1] = traverseAlgorithmItemList(w->whenBody, visitor, extra);
    auto [b, x2] = traverseExpAlgItemTupleList(w->elseWhenAlgorithmBranch, visitor, x1);
    auto [v, x3] = callVisitor(visitor, alg, x2);
    return std::pair<Algorithm, T>{
        ALG_WHEN_A{sameRecord<ALG_WHEN_A>(v).boolExpr, std::move(body), std::move(b)}, std::move(x3)};
  }
  if (auto t = alg.is<ALG_TRY>()) {
    auto [body, x1] = traverseAlgorithmItemList(t->tryBody, visitor, extra);
    auto [v, x2] = callVisitor(visitor, alg, x1);
    sameRecord<ALG_TRY>(v);
    return std::pair<Algorithm, T>{ALG_TRY{std::move(body)}, std::move(x2)};
  }
  if (auto c = alg.is<ALG_CATCH>()) {
    auto [body, x1] = traverseAlgorithmItemList(c->catchBody, visitor, extra);
    auto [v, x2] = callVisitor(visitor, alg, x1);
    sameRecord<ALG_CATCH>(v);
    return std::pair<Algorithm, T>{ALG_CATCH{std::move(body)}, std::move(x2)};
  }
  return std::nullopt;
}

}  // namespace detail

template <class T, class F>
std::pair<Exp, T> traverseExp(const Exp& exp, F&& visitor, const T& extra) {
  try {
    if (auto row = detail::traverseExpRow(exp, visitor, extra)) return std::move(*row);
  } catch (const Failure&) {
    // The row is dropped; the node is visited as a whole below.
  }
  return detail::callVisitor(visitor, exp, extra);
}

template <class T, class F>
std::pair<std::vector<Exp>, T> traverseExpList(const std::vector<Exp>& exps, F&& visitor, const T& extra) {
  std::pair<std::vector<Exp>, T> out{{}, extra};
  out.first.reserve(exps.size());
  for (const Exp& e : exps) {
    auto [v, x] = traverseExp(e, visitor, out.second);
    out.first.push_back(std::move(v));
    out.second = std::move(x);
  }
  return out;
}

template <class T, class F>
std::pair<std::vector<Exp>, T> traverseExpPosArgs(const std::vector<Exp>& args, F&& visitor, const T& extra) {
  return traverseExpList(args, visitor, extra);
}

template <class T, class F>
std::pair<std::vector<NamedArg>, T> traverseExpNamedArgs(const std::vector<NamedArg>& args, F&& visitor,
                                                         const T& extra) {
  std::pair<std::vector<NamedArg>, T> out{{}, extra};
  out.first.reserve(args.size());
  for (const NamedArg& a : args) {
    auto [v, x] = traverseExp(a.argValue, visitor, out.second);
    out.first.push_back(NAMEDARG{a.argName, std::move(v)});
    out.second = std::move(x);
  }
  return out;
}

template <class T, class F>
std::pair<FunctionArgs, T> traverseExpFunctionArgs(const FunctionArgs& args, F&& visitor, const T& extra) {
  if (auto f = args.is<FUNCTIONARGS>()) {
    auto [pos, x1] = traverseExpPosArgs(f->args, visitor, extra);
    auto [named, x2] = traverseExpNamedArgs(f->argNames, visitor, x1);
    return {FUNCTIONARGS{std::move(pos), std::move(named)}, std::move(x2)};
  }
  const FOR_ITER_FARG& r = args.as<FOR_ITER_FARG>();
  auto [e, x1] = traverseExp(r.exp, visitor, extra);
  return {FOR_ITER_FARG{std::move(e), r.iterators}, std::move(x1)};
}

template <class T, class F>
std::pair<std::vector<std::pair<Exp, Exp>>, T> traverseExpElseIfBranch(
    const std::vector<std::pair<Exp, Exp>>& branches, F&& visitor, const T& extra) {
  std::pair<std::vector<std::pair<Exp, Exp>>, T> out{branches, extra};
  for (size_t i = branches.size(); i-- > 0;) {
    auto [c, x1] = traverseExp(branches[i].first, visitor, out.second);
    auto [v, x2] = traverseExp(branches[i].second, visitor, x1);
    out.first[i] = {std::move(c), std::move(v)};
    out.second = std::move(x2);
  }
  return out;
}

template <class T, class F>
std::pair<Equation, T> traverseEquation(const Equation& eq, F&& visitor, const T& extra) {
  try {
    if (auto row = detail::traverseEquationRow(eq, visitor, extra)) return std::move(*row);
  } catch (const Failure&) {
    // The row is dropped; the equation is visited as a whole below.
  }
  return detail::callVisitor(visitor, eq, extra);
}

template <class T, class F>
std::pair<EquationItem, T> traverseEquationItem(const EquationItem& item, F&& visitor, const T& extra) {
  auto e = item.is<EQUATIONITEM>();
  if (!e) return {item, extra};
  try {
    auto [eq, x] = traverseEquation(e->equation_, visitor, extra);
    return {EQUATIONITEM{std::move(eq), e->comment}, std::move(x)};
  } catch (const Failure&) {
    return {item, extra};
  }
}

template <class T, class F>
std::pair<std::vector<EquationItem>, T> traverseEquationItemList(const std::vector<EquationItem>& items,
                                                                 F&& visitor, const T& extra) {
  std::pair<std::vector<EquationItem>, T> out{{}, extra};
  out.first.reserve(items.size());
  for (const EquationItem& item : items) {
    auto [v, x] = traverseEquationItem(item, visitor, out.second);
    out.first.push_back(std::move(v));
    out.second = std::move(x);
  }
  return out;
}

template <class T, class F>
std::pair<std::vector<std::pair<Exp, std::vector<EquationItem>>>, T> traverseExpEqItemTupleList(
    const std::vector<std::pair<Exp, std::vector<EquationItem>>>& branches, F&& visitor, const T& extra) {
  std::pair<std::vector<std::pair<Exp, std::vector<EquationItem>>>, T> out{{}, extra};
  out.first.reserve(branches.size());
  for (const auto& [cond, items] : branches) {
    auto [v, x] = traverseEquationItemList(items, visitor, out.second);
    out.first.emplace_back(cond, std::move(v));
    out.second = std::move(x);
  }
  return out;
}

template <class T, class F>
std::pair<Algorithm, T> traverseAlgorithm(const Algorithm& alg, F&& visitor, const T& extra) {
  try {
    if (auto row = detail::traverseAlgorithmRow(alg, visitor, extra)) return std::move(*row);
  } catch (const Failure&) {
    // The row is dropped; the statement is visited as a whole below.
  }
  return detail::callVisitor(visitor, alg, extra);
}

template <class T, class F>
std::pair<AlgorithmItem, T> traverseAlgorithmItem(const AlgorithmItem& item, F&& visitor, const T& extra) {
  auto a = item.is<ALGORITHMITEM>();
  if (!a) return {item, extra};
  try {
    auto [alg, x] = traverseAlgorithm(a->algorithm_, visitor, extra);
    return {ALGORITHMITEM{std::move(alg), a->comment}, std::move(x)};
  } catch (const Failure&) {
    return {item, extra};
  }
}

template <class T, class F>
std::pair<std::vector<AlgorithmItem>, T> traverseAlgorithmItemList(const std::vector<AlgorithmItem>& items,
                                                                   F&& visitor, const T& extra) {
  std::pair<std::vector<AlgorithmItem>, T> out{{}, extra};
  out.first.reserve(items.size());
  for (const AlgorithmItem& item : items) {
    auto [v, x] = traverseAlgorithmItem(item, visitor, out.second);
    out.first.push_back(std::move(v));
    out.second = std::move(x);
  }
  return out;
}

template <class T, class F>
std::pair<std::vector<std::pair<Exp, std::vector<AlgorithmItem>>>, T> traverseExpAlgItemTupleList(
    const std::vector<std::pair<Exp, std::vector<AlgorithmItem>>>& branches, F&& visitor, const T& extra) {
  std::pair<std::vector<std::pair<Exp, std::vector<AlgorithmItem>>>, T> out{{}, extra};
  out.first.reserve(branches.size());
  for (const auto& [cond, items] : branches) {
    auto [v, x] = traverseAlgorithmItemList(items, visitor, out.second);
    out.first.emplace_back(cond, std::move(v));
    out.second = std::move(x);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Iterator search: the references that use an iterator name as a plain
// subscript, with the position of that subscript. Never fails.

std::vector<IteratorOccurrence> findIteratorInExp(const Ident& name, const Exp& exp);
std::vector<IteratorOccurrence> findIteratorInExpLst(const Ident& name, const std::vector<Exp>& exps);
std::vector<IteratorOccurrence> findIteratorInExpLstLst(const Ident& name,
                                                        const std::vector<std::vector<Exp>>& rows);
std::vector<IteratorOccurrence> findIteratorInCRef(const Ident& name, const ComponentRef& cref);
// The positions (numbered from start) of the subscripts that are exactly the
// iterator.
std::vector<long> findIteratorInSubscripts(const Ident& name, const std::vector<Subscript>& subs, long start);
std::vector<IteratorOccurrence> findIteratorInFunctionArgs(const Ident& name, const FunctionArgs& args);
std::vector<IteratorOccurrence> findIteratorInNamedArgs(const Ident& name, const std::vector<NamedArg>& args);
std::vector<IteratorOccurrence> findIteratorInElseIfExpBranch(const Ident& name,
                                                              const std::vector<std::pair<Exp, Exp>>& branches);
// (whether an iterator has the name, occurrences in the ranges before it).
std::pair<bool, std::vector<IteratorOccurrence>> findIteratorInForIteratorsBounds2(
    const Ident& name, const std::vector<ForIterator>& iterators);
std::vector<IteratorOccurrence> findIteratorInAlgorithmItemLst(const Ident& name,
                                                               const std::vector<AlgorithmItem>& items);
std::vector<IteratorOccurrence> findIteratorInAlgorithmItem(const Ident& name, const AlgorithmItem& item);
std::vector<IteratorOccurrence> findIteratorInAlgorithm(const Ident& name, const Algorithm& alg);
std::vector<IteratorOccurrence> findIteratorInElseIfBranch(
    const Ident& name, const std::vector<std::pair<Exp, std::vector<AlgorithmItem>>>& branches);

// ---------------------------------------------------------------------------
// Interactive input: the statements of a command string of a client or of a
// script file, as the tree walker builds them and the session evaluates them.

struct IALG;
struct IEXP;

// One statement of interactive input.
struct InteractiveStmt : Union<IALG, IEXP> {
  using Union::Union;
};

// An algorithm statement typed at the prompt (an assignment, a loop ...).
struct IALG {
  Absyn::AlgorithmItem algorithmItem;
  bool operator==(const IALG&) const = default;
};

// An expression whose value is to be computed, calls of scripting commands
// included.
struct IEXP {
  Absyn::Exp expression;
  bool operator==(const IEXP&) const = default;
};

static_assert(ctorIndex<InteractiveStmt, IEXP>() == 1);

// All statements of one input, in input order, and whether the input ended
// with a semicolon after its last statement.
struct STATEMENTS {
  std::vector<InteractiveStmt> statements;
  bool endsWithSemicolon;
  bool operator==(const STATEMENTS&) const = default;
};
using InteractiveStmts = STATEMENTS;

}  // namespace Absyn
