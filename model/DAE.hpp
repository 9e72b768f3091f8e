// The typed vocabulary of everything after name lookup: typed expressions,
// their types, component references, subscripts and operators; the types,
// bindings, properties and modifiers of instantiated classes and components
// (namespace `Types`); and the flat model: its elements, variable attributes,
// function definitions, external declarations, element sources and the
// function tree. The statements of algorithm sections (namespace
// `Algorithm`) belong to the same family: their records are declared in
// model/Algorithm.hpp, which this header includes at its end.
//
// The records form one recursive family (a value block holds elements and
// statements, a variable a type whose binding holds an expression, statements
// hold expressions), so every record is declared first, then every handle,
// then the records themselves. Records are listed in constructor order: the
// position of a record in its union is its constructor index, which the
// printers, the pattern tests and the code generators rely on. Field names
// are the defined ones; where a name is a C++ keyword it is shortened (`op`
// for an operator) or takes one trailing underscore (`protected_`).
//
// The module keeps no state; its operations live in `Exp`, `Types`, `DAEUtil`
// and the stages that use the records.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Absyn.hpp"
#include "model/ClassInf.hpp"
#include "model/SCode.hpp"
#include "model/Values.hpp"
#include "base/SharedList.hpp"
#include "base/Union.hpp"

namespace DAE {

// The literal names of one enumeration (defined with the values, which hold
// them too).
using EnumNames = Values::EnumNames;

}  // namespace DAE

// ---------------------------------------------------------------------------
// Records, declared ahead so the handles can refer to each other freely.

namespace DAE {

// Typed expressions.
struct ICONST;
struct RCONST;
struct SCONST;
struct BCONST;
struct CREF;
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
struct CAST;
struct ASUB;
struct SIZE;
struct CODE;
struct REDUCTION;
struct END;
struct VALUEBLOCK;
struct LIST;
struct CONS;
struct META_TUPLE;
struct META_OPTION;
struct METARECORDCALL;

// Expression types.
struct ET_INT;
struct ET_REAL;
struct ET_BOOL;
struct ET_STRING;
struct ET_ENUM;
struct ET_COMPLEX;
struct ET_OTHER;
struct ET_ARRAY;
struct ET_LIST;
struct ET_METATUPLE;
struct ET_METAOPTION;
struct ET_FUNCTION;
struct ET_FUNCTION_NAME;
struct ET_UNIONTYPE;
struct ET_BOXED;
struct ET_POLYMORPHIC;
struct ET_METATYPE;
struct ET_NORETCALL;

// Operators.
struct ADD;
struct SUB;
struct MUL;
struct DIV;
struct POW;
struct UMINUS;
struct UPLUS;
struct UMINUS_ARR;
struct UPLUS_ARR;
struct ADD_ARR;
struct SUB_ARR;
struct MUL_ARR;
struct DIV_ARR;
struct MUL_SCALAR_ARRAY;
struct MUL_ARRAY_SCALAR;
struct ADD_SCALAR_ARRAY;
struct ADD_ARRAY_SCALAR;
struct SUB_SCALAR_ARRAY;
struct SUB_ARRAY_SCALAR;
struct MUL_SCALAR_PRODUCT;
struct MUL_MATRIX_PRODUCT;
struct DIV_ARRAY_SCALAR;
struct DIV_SCALAR_ARRAY;
struct POW_ARRAY_SCALAR;
struct POW_SCALAR_ARRAY;
struct POW_ARR;
struct POW_ARR2;
struct AND;
struct OR;
struct NOT;
struct LESS;
struct LESSEQ;
struct GREATER;
struct GREATEREQ;
struct EQUAL;
struct NEQUAL;
struct USERDEFINED;

// Component references and subscripts.
struct CREF_QUAL;
struct CREF_IDENT;
struct WILD;
struct WHOLEDIM;
struct SLICE;
struct INDEX;

// Flat-model elements.
struct VAR;
struct DEFINE;
struct INITIALDEFINE;
struct EQUATION;
struct EQUEQUATION;
struct ARRAY_EQUATION;
struct COMPLEX_EQUATION;
struct INITIAL_COMPLEX_EQUATION;
struct WHEN_EQUATION;
struct IF_EQUATION;
struct INITIAL_IF_EQUATION;
struct INITIALEQUATION;
struct ALGORITHM;
struct INITIALALGORITHM;
struct COMP;
struct FUNCTION;
struct RECORD_CONSTRUCTOR;
struct EXTOBJECTCLASS;
struct ASSERT;
struct TERMINATE;
struct REINIT;
struct NORETCALL;

// Variable attributes, function definitions, external arguments, sources and
// the function tree.
struct REAL_ATTRIBUTES;
struct INT_ATTRIBUTES;
struct BOOL_ATTRIBUTES;
struct STRING_ATTRIBUTES;
struct ENUM_ATTRIBUTES;
struct FUNCTION_DEF;
struct FUNCTION_EXT;
struct FUNCTION_DER_MAPPER;
struct ZERO_DERIVATIVE;
struct NO_DERIVATIVE;
struct EXTARG;
struct EXTARGEXP;
struct EXTARGSIZE;
struct NOEXTARG;
struct ELEMENT_SOURCE;
struct AVLTREENODE;

}  // namespace DAE

namespace Types {

// Type kinds.
struct T_INTEGER;
struct T_REAL;
struct T_STRING;
struct T_BOOL;
struct T_ENUM;
struct T_ARRAY;
struct T_NORETCALL;
struct T_NOTYPE;
struct T_ANYTYPE;
struct T_LIST;
struct T_METATUPLE;
struct T_METAOPTION;
struct T_UNIONTYPE;
struct T_METARECORD;
struct T_COMPLEX;
struct T_FUNCTION;
struct T_TUPLE;
struct T_BOXED;
struct T_POLYMORPHIC;
struct T_META_ARRAY;

// Bindings, properties, tuple constness.
struct UNBOUND;
struct EQBOUND;
struct VALBOUND;
struct PROP;
struct PROP_TUPLE;
struct SINGLE_CONST;
struct TUPLE_CONST;

// Elaborated modifiers.
struct MOD;
struct REDECL;
struct NOMOD;
struct NAMEMOD;
struct IDXMOD;
struct TYPED;
struct UNTYPED;

}  // namespace Types

namespace Algorithm {

struct STMT_ASSIGN;
struct STMT_TUPLE_ASSIGN;
struct STMT_ASSIGN_ARR;
struct STMT_IF;
struct STMT_FOR;
struct STMT_WHILE;
struct STMT_WHEN;
struct STMT_ASSERT;
struct STMT_TERMINATE;
struct STMT_REINIT;
struct STMT_NORETCALL;
struct STMT_RETURN;
struct STMT_BREAK;
struct STMT_TRY;
struct STMT_CATCH;
struct STMT_THROW;
struct STMT_GOTO;
struct STMT_LABEL;
struct STMT_MATCHCASES;
struct NOELSE;
struct ELSEIF;
struct ELSE;

}  // namespace Algorithm

// ---------------------------------------------------------------------------
// Handles and field-less unions.

namespace DAE {

struct Exp : Union<ICONST, RCONST, SCONST, BCONST, CREF, BINARY, UNARY, LBINARY, LUNARY, RELATION,
                   IFEXP, CALL, PARTEVALFUNCTION, ARRAY, MATRIX, RANGE, TUPLE, CAST, ASUB, SIZE,
                   CODE, REDUCTION, END, VALUEBLOCK, LIST, CONS, META_TUPLE, META_OPTION,
                   METARECORDCALL> {
  using Union::Union;
};

struct ExpType : Union<ET_INT, ET_REAL, ET_BOOL, ET_STRING, ET_ENUM, ET_COMPLEX, ET_OTHER, ET_ARRAY,
                       ET_LIST, ET_METATUPLE, ET_METAOPTION, ET_FUNCTION, ET_FUNCTION_NAME,
                       ET_UNIONTYPE, ET_BOXED, ET_POLYMORPHIC, ET_METATYPE, ET_NORETCALL> {
  using Union::Union;
};

struct Operator
    : Union<ADD, SUB, MUL, DIV, POW, UMINUS, UPLUS, UMINUS_ARR, UPLUS_ARR, ADD_ARR, SUB_ARR, MUL_ARR,
            DIV_ARR, MUL_SCALAR_ARRAY, MUL_ARRAY_SCALAR, ADD_SCALAR_ARRAY, ADD_ARRAY_SCALAR,
            SUB_SCALAR_ARRAY, SUB_ARRAY_SCALAR, MUL_SCALAR_PRODUCT, MUL_MATRIX_PRODUCT,
            DIV_ARRAY_SCALAR, DIV_SCALAR_ARRAY, POW_ARRAY_SCALAR, POW_SCALAR_ARRAY, POW_ARR,
            POW_ARR2, AND, OR, NOT, LESS, LESSEQ, GREATER, GREATEREQ, EQUAL, NEQUAL, USERDEFINED> {
  using Union::Union;
};

struct ComponentRef : Union<CREF_QUAL, CREF_IDENT, WILD> {
  using Union::Union;
};

struct Subscript : Union<WHOLEDIM, SLICE, INDEX> {
  using Union::Union;
};

struct Element
    : Union<VAR, DEFINE, INITIALDEFINE, EQUATION, EQUEQUATION, ARRAY_EQUATION, COMPLEX_EQUATION,
            INITIAL_COMPLEX_EQUATION, WHEN_EQUATION, IF_EQUATION, INITIAL_IF_EQUATION,
            INITIALEQUATION, ALGORITHM, INITIALALGORITHM, COMP, FUNCTION, RECORD_CONSTRUCTOR,
            EXTOBJECTCLASS, ASSERT, TERMINATE, REINIT, NORETCALL> {
  using Union::Union;
};

struct VariableAttributes
    : Union<REAL_ATTRIBUTES, INT_ATTRIBUTES, BOOL_ATTRIBUTES, STRING_ATTRIBUTES, ENUM_ATTRIBUTES> {
  using Union::Union;
};

// The entries of a function element: its body first, then the mappings of
// its derivative annotations.
struct FunctionDefinition : Union<FUNCTION_DEF, FUNCTION_EXT, FUNCTION_DER_MAPPER> {
  using Union::Union;
};

struct DerivativeCond : Union<ZERO_DERIVATIVE, NO_DERIVATIVE> {
  using Union::Union;
};

struct ExtArg : Union<EXTARG, EXTARGEXP, EXTARGSIZE, NOEXTARG> {
  using Union::Union;
};

// Where an element came from (one record, shared by every copy).
struct ElementSource : Union<ELEMENT_SOURCE> {
  using Union::Union;
  const ELEMENT_SOURCE* operator->() const;
};

// The function tree: a height-balanced search tree keyed by function path
// (one record).
struct AvlTree : Union<AVLTREENODE> {
  using Union::Union;
  const AVLTREENODE* operator->() const;
};

enum class VarKind : uint8_t { VARIABLE, DISCRETE, PARAM, CONST };
enum class VarDirection : uint8_t { INPUT, OUTPUT, BIDIR };
enum class VarProtection : uint8_t { PUBLIC, PROTECTED };
enum class Flow : uint8_t { FLOW, NON_FLOW, NON_CONNECTOR };
enum class Stream : uint8_t { STREAM, NON_STREAM, NON_STREAM_CONNECTOR };
// Inline before index reduction, no inlining, inline after index reduction.
enum class InlineType : uint8_t { NORMAL_INLINE, NO_INLINE, AFTER_INDEX_INLINE };
enum class StateSelect : uint8_t { NEVER, AVOID, DEFAULT, PREFER, ALWAYS };

}  // namespace DAE

namespace Types {

struct TType : Union<T_INTEGER, T_REAL, T_STRING, T_BOOL, T_ENUM, T_ARRAY, T_NORETCALL, T_NOTYPE,
                     T_ANYTYPE, T_LIST, T_METATUPLE, T_METAOPTION, T_UNIONTYPE, T_METARECORD,
                     T_COMPLEX, T_FUNCTION, T_TUPLE, T_BOXED, T_POLYMORPHIC, T_META_ARRAY> {
  using Union::Union;
};

struct Binding : Union<UNBOUND, EQBOUND, VALBOUND> {
  using Union::Union;
};

struct Properties : Union<PROP, PROP_TUPLE> {
  using Union::Union;
};

struct TupleConst : Union<SINGLE_CONST, TUPLE_CONST> {
  using Union::Union;
};

struct Mod : Union<MOD, REDECL, NOMOD> {
  using Union::Union;
};

struct SubMod : Union<NAMEMOD, IDXMOD> {
  using Union::Union;
};

struct EqMod : Union<TYPED, UNTYPED> {
  using Union::Union;
};

// Most constant first: the order is the order of constness.
enum class Const : uint8_t { C_CONST, C_PARAM, C_VAR };

}  // namespace Types

namespace Algorithm {

struct Statement
    : Union<STMT_ASSIGN, STMT_TUPLE_ASSIGN, STMT_ASSIGN_ARR, STMT_IF, STMT_FOR, STMT_WHILE,
            STMT_WHEN, STMT_ASSERT, STMT_TERMINATE, STMT_REINIT, STMT_NORETCALL, STMT_RETURN,
            STMT_BREAK, STMT_TRY, STMT_CATCH, STMT_THROW, STMT_GOTO, STMT_LABEL, STMT_MATCHCASES> {
  using Union::Union;
};

struct Else : Union<NOELSE, ELSEIF, ELSE> {
  using Union::Union;
};

// One algorithm section: its statements in source order. The type is named
// after the module, so code inside namespace Algorithm writes `ALGORITHM`.
struct ALGORITHM {
  std::vector<Statement> statementLst;
  bool operator==(const ALGORITHM&) const = default;
};
using Algorithm = ALGORITHM;

}  // namespace Algorithm

// ---------------------------------------------------------------------------
// Pairs and small records with names of their own.

namespace DAE {

// One component of a record type or of an enumeration type's attributes.
struct ExpVar {
  std::string name;
  ExpType type;
  bool operator==(const ExpVar&) const = default;
};

// One entry of a matrix row: the expression and whether it is a scalar.
using MatrixEntry = std::pair<Exp, bool>;

}  // namespace DAE

namespace Types {

// The kind of a type and the class it was instantiated from, if any.
struct Type {
  TType kind;
  std::optional<Absyn::Path> path;
  bool operator==(const Type&) const = default;
};

// One array dimension: a known size, or none when the size is unknown.
using ArrayDim = std::optional<long>;

// The prefixes of a variable.
struct Attributes {
  bool flowPrefix;
  bool streamPrefix;
  SCode::Accessibility accessibility;
  SCode::Variability variability;
  Absyn::Direction direction;
  Absyn::InnerOuter innerOuter;
  bool operator==(const Attributes&) const = default;
};

// A named variable of a type: a record field or class component, a builtin
// attribute, an enumeration literal, a function argument.
struct Var {
  std::string name;
  Attributes attributes;
  bool protected_;
  Type type;
  Binding binding;
  bool operator==(const Var&) const = default;
};

// A function argument: its name and type.
using FuncArg = std::pair<std::string, Type>;

}  // namespace Types

// ---------------------------------------------------------------------------
// Records: typed expressions.

namespace DAE {

#define ZUB_DAE_EMPTY_RECORD(R)                \
  struct R {                                   \
    bool operator==(const R&) const = default; \
  }

struct ICONST {
  long value;
  bool operator==(const ICONST&) const = default;
};
struct RCONST {
  double value;
  bool operator==(const RCONST&) const = default;
};
// The text without quotes.
struct SCONST {
  std::string value;
  bool operator==(const SCONST&) const = default;
};
struct BCONST {
  bool value;
  bool operator==(const BCONST&) const = default;
};
struct CREF {
  ComponentRef componentRef;
  // The type of the value the reference denotes.
  ExpType type;
  bool operator==(const CREF&) const = default;
};
struct BINARY {
  Exp left;
  Operator op;
  Exp right;
  bool operator==(const BINARY&) const = default;
};
struct UNARY {
  Operator op;
  Exp operand;
  bool operator==(const UNARY&) const = default;
};
struct LBINARY {
  Exp left;
  Operator op;
  Exp right;
  bool operator==(const LBINARY&) const = default;
};
struct LUNARY {
  Operator op;
  Exp operand;
  bool operator==(const LUNARY&) const = default;
};
struct RELATION {
  Exp left;
  Operator op;
  Exp right;
  bool operator==(const RELATION&) const = default;
};
struct IFEXP {
  Exp condition;
  Exp thenBranch;
  Exp elseBranch;
  bool operator==(const IFEXP&) const = default;
};
struct CALL {
  Absyn::Path path;
  std::vector<Exp> arguments;
  // The whole structure of the outputs (true) or the first output (false).
  bool tuple;
  bool builtin;
  ExpType type;
  InlineType inlineType;
  bool operator==(const CALL&) const = default;
};
// A function applied to some of its arguments: a function value.
struct PARTEVALFUNCTION {
  Absyn::Path path;
  std::vector<Exp> arguments;
  ExpType type;
  bool operator==(const PARTEVALFUNCTION&) const = default;
};
struct ARRAY {
  ExpType type;
  // The elements are scalars (not arrays themselves).
  bool scalar;
  std::vector<Exp> elements;
  bool operator==(const ARRAY&) const = default;
};
struct MATRIX {
  ExpType type;
  long rowCount;
  std::vector<std::vector<MatrixEntry>> rows;
  bool operator==(const MATRIX&) const = default;
};
// start:stop has no step; start:step:stop has one.
struct RANGE {
  ExpType type;
  Exp start;
  std::optional<Exp> step;
  Exp stop;
  bool operator==(const RANGE&) const = default;
};
struct TUPLE {
  std::vector<Exp> elements;
  bool operator==(const TUPLE&) const = default;
};
struct CAST {
  ExpType type;
  Exp operand;
  bool operator==(const CAST&) const = default;
};
// An expression with index expressions applied, first dimension first.
struct ASUB {
  Exp array;
  std::vector<Exp> subscripts;
  bool operator==(const ASUB&) const = default;
};
struct SIZE {
  Exp array;
  std::optional<Exp> dimension;
  bool operator==(const SIZE&) const = default;
};
struct CODE {
  Absyn::Code code;
  ExpType type;
  bool operator==(const CODE&) const = default;
};
// reducer(body for iterator in range).
struct REDUCTION {
  Absyn::Path path;
  Exp body;
  std::string iterator;
  Exp range;
  bool operator==(const REDUCTION&) const = default;
};
ZUB_DAE_EMPTY_RECORD(END);
// Local declarations and statements whose value is the result expression.
struct VALUEBLOCK {
  ExpType type;
  std::vector<Element> declarations;
  std::vector<Algorithm::Statement> statements;
  Exp result;
  bool operator==(const VALUEBLOCK&) const = default;
};
struct LIST {
  ExpType type;
  std::vector<Exp> elements;
  bool operator==(const LIST&) const = default;
};
// head :: tail.
struct CONS {
  ExpType type;
  Exp head;
  Exp tail;
  bool operator==(const CONS&) const = default;
};
struct META_TUPLE {
  std::vector<Exp> elements;
  bool operator==(const META_TUPLE&) const = default;
};
// SOME(value), or NONE when absent.
struct META_OPTION {
  std::optional<Exp> value;
  bool operator==(const META_OPTION&) const = default;
};
// A record of a uniontype: its path, the field values and names in field
// order, and its index within the uniontype.
struct METARECORDCALL {
  Absyn::Path path;
  std::vector<Exp> arguments;
  std::vector<std::string> fieldNames;
  long index;
  bool operator==(const METARECORDCALL&) const = default;
};

// ---------------------------------------------------------------------------
// Records: expression types.

ZUB_DAE_EMPTY_RECORD(ET_INT);
ZUB_DAE_EMPTY_RECORD(ET_REAL);
ZUB_DAE_EMPTY_RECORD(ET_BOOL);
ZUB_DAE_EMPTY_RECORD(ET_STRING);
// The index is present when the type is that of one literal.
struct ET_ENUM {
  std::optional<long> index;
  Absyn::Path path;
  EnumNames names;
  std::vector<ExpVar> variables;
  bool operator==(const ET_ENUM&) const = default;
};
struct ET_COMPLEX {
  Absyn::Path path;
  std::vector<ExpVar> variables;
  ClassInf::State state;
  bool operator==(const ET_COMPLEX&) const = default;
};
ZUB_DAE_EMPTY_RECORD(ET_OTHER);
// Dimensions outermost first; an absent size is unknown.
struct ET_ARRAY {
  ExpType elementType;
  std::vector<std::optional<long>> dimensions;
  bool operator==(const ET_ARRAY&) const = default;
};
struct ET_LIST {
  ExpType elementType;
  bool operator==(const ET_LIST&) const = default;
};
struct ET_METATUPLE {
  std::vector<ExpType> elementTypes;
  bool operator==(const ET_METATUPLE&) const = default;
};
struct ET_METAOPTION {
  ExpType elementType;
  bool operator==(const ET_METAOPTION&) const = default;
};
ZUB_DAE_EMPTY_RECORD(ET_FUNCTION);
ZUB_DAE_EMPTY_RECORD(ET_FUNCTION_NAME);
ZUB_DAE_EMPTY_RECORD(ET_UNIONTYPE);
struct ET_BOXED {
  ExpType type;
  bool operator==(const ET_BOXED&) const = default;
};
ZUB_DAE_EMPTY_RECORD(ET_POLYMORPHIC);
ZUB_DAE_EMPTY_RECORD(ET_METATYPE);
ZUB_DAE_EMPTY_RECORD(ET_NORETCALL);

// ---------------------------------------------------------------------------
// Records: operators. The arithmetic records carry the type of the
// operation, the relations the type of their operands.

#define ZUB_DAE_TYPED_OPERATOR(R)              \
  struct R {                                   \
    ExpType type;                              \
    bool operator==(const R&) const = default; \
  }

ZUB_DAE_TYPED_OPERATOR(ADD);
ZUB_DAE_TYPED_OPERATOR(SUB);
ZUB_DAE_TYPED_OPERATOR(MUL);
ZUB_DAE_TYPED_OPERATOR(DIV);
ZUB_DAE_TYPED_OPERATOR(POW);
ZUB_DAE_TYPED_OPERATOR(UMINUS);
ZUB_DAE_TYPED_OPERATOR(UPLUS);
ZUB_DAE_TYPED_OPERATOR(UMINUS_ARR);
ZUB_DAE_TYPED_OPERATOR(UPLUS_ARR);
ZUB_DAE_TYPED_OPERATOR(ADD_ARR);
ZUB_DAE_TYPED_OPERATOR(SUB_ARR);
ZUB_DAE_TYPED_OPERATOR(MUL_ARR);
ZUB_DAE_TYPED_OPERATOR(DIV_ARR);
ZUB_DAE_TYPED_OPERATOR(MUL_SCALAR_ARRAY);
ZUB_DAE_TYPED_OPERATOR(MUL_ARRAY_SCALAR);
ZUB_DAE_TYPED_OPERATOR(ADD_SCALAR_ARRAY);
ZUB_DAE_TYPED_OPERATOR(ADD_ARRAY_SCALAR);
ZUB_DAE_TYPED_OPERATOR(SUB_SCALAR_ARRAY);
ZUB_DAE_TYPED_OPERATOR(SUB_ARRAY_SCALAR);
ZUB_DAE_TYPED_OPERATOR(MUL_SCALAR_PRODUCT);
ZUB_DAE_TYPED_OPERATOR(MUL_MATRIX_PRODUCT);
ZUB_DAE_TYPED_OPERATOR(DIV_ARRAY_SCALAR);
ZUB_DAE_TYPED_OPERATOR(DIV_SCALAR_ARRAY);
ZUB_DAE_TYPED_OPERATOR(POW_ARRAY_SCALAR);
ZUB_DAE_TYPED_OPERATOR(POW_SCALAR_ARRAY);
ZUB_DAE_TYPED_OPERATOR(POW_ARR);
ZUB_DAE_TYPED_OPERATOR(POW_ARR2);
ZUB_DAE_EMPTY_RECORD(AND);
ZUB_DAE_EMPTY_RECORD(OR);
ZUB_DAE_EMPTY_RECORD(NOT);
ZUB_DAE_TYPED_OPERATOR(LESS);
ZUB_DAE_TYPED_OPERATOR(LESSEQ);
ZUB_DAE_TYPED_OPERATOR(GREATER);
ZUB_DAE_TYPED_OPERATOR(GREATEREQ);
ZUB_DAE_TYPED_OPERATOR(EQUAL);
ZUB_DAE_TYPED_OPERATOR(NEQUAL);
// An overloaded operator: the function that implements it.
struct USERDEFINED {
  Absyn::Path path;
  bool operator==(const USERDEFINED&) const = default;
};

#undef ZUB_DAE_TYPED_OPERATOR

// ---------------------------------------------------------------------------
// Records: component references and subscripts. Each part carries the type
// of the component it names, before its own subscripts are applied.

struct CREF_QUAL {
  std::string ident;
  ExpType type;
  std::vector<Subscript> subscripts;
  ComponentRef rest;
  bool operator==(const CREF_QUAL&) const = default;
};
struct CREF_IDENT {
  std::string ident;
  ExpType type;
  std::vector<Subscript> subscripts;
  bool operator==(const CREF_IDENT&) const = default;
};
ZUB_DAE_EMPTY_RECORD(WILD);

// ":".
ZUB_DAE_EMPTY_RECORD(WHOLEDIM);
// An array of indices.
struct SLICE {
  Exp exp;
  bool operator==(const SLICE&) const = default;
};
struct INDEX {
  Exp exp;
  bool operator==(const INDEX&) const = default;
};

}  // namespace DAE

// ---------------------------------------------------------------------------
// Records: types, bindings, properties and modifiers.

namespace Types {

struct T_INTEGER {
  std::vector<Var> attributes;
  bool operator==(const T_INTEGER&) const = default;
};
struct T_REAL {
  std::vector<Var> attributes;
  bool operator==(const T_REAL&) const = default;
};
struct T_STRING {
  std::vector<Var> attributes;
  bool operator==(const T_STRING&) const = default;
};
struct T_BOOL {
  std::vector<Var> attributes;
  bool operator==(const T_BOOL&) const = default;
};
// Without an index an enumeration type (literals: one variable each); with
// an index the type of that literal (numbered from 1, no literal variables).
struct T_ENUM {
  std::optional<long> index;
  Absyn::Path path;
  DAE::EnumNames names;
  std::vector<Var> literals;
  bool operator==(const T_ENUM&) const = default;
};
// One dimension around an element type; nested for several dimensions.
struct T_ARRAY {
  ArrayDim dimension;
  Type elementType;
  bool operator==(const T_ARRAY&) const = default;
};
struct T_NORETCALL {
  bool operator==(const T_NORETCALL&) const = default;
};
struct T_NOTYPE {
  bool operator==(const T_NOTYPE&) const = default;
};
// Any type; with a class state, any class of that restriction (the built-in
// connector and expandable connector types).
struct T_ANYTYPE {
  std::optional<ClassInf::State> anyClassType;
  bool operator==(const T_ANYTYPE&) const = default;
};
struct T_LIST {
  Type elementType;
  bool operator==(const T_LIST&) const = default;
};
struct T_METATUPLE {
  std::vector<Type> elementTypes;
  bool operator==(const T_METATUPLE&) const = default;
};
struct T_METAOPTION {
  Type elementType;
  bool operator==(const T_METAOPTION&) const = default;
};
// The uniontype's own name is the class path of the enclosing type.
struct T_UNIONTYPE {
  std::vector<Absyn::Path> recordPaths;
  bool operator==(const T_UNIONTYPE&) const = default;
};
struct T_METARECORD {
  long index;
  std::vector<Var> fields;
  bool operator==(const T_METARECORD&) const = default;
};
// A structured class: its restriction state, its components, the type it
// extends when it derives from a predefined or array type, and the path and
// result size of its equalityConstraint function.
struct T_COMPLEX {
  ClassInf::State state;
  std::vector<Var> components;
  std::optional<Type> baseType;
  std::optional<std::pair<Absyn::Path, long>> equalityConstraint;
  bool operator==(const T_COMPLEX&) const = default;
};
struct T_FUNCTION {
  std::vector<FuncArg> arguments;
  Type resultType;
  DAE::InlineType inlineType;
  bool operator==(const T_FUNCTION&) const = default;
};
// The result of a function with two or more outputs.
struct T_TUPLE {
  std::vector<Type> elementTypes;
  bool operator==(const T_TUPLE&) const = default;
};
struct T_BOXED {
  Type type;
  bool operator==(const T_BOXED&) const = default;
};
// A type variable of a polymorphic function.
struct T_POLYMORPHIC {
  std::string name;
  bool operator==(const T_POLYMORPHIC&) const = default;
};
struct T_META_ARRAY {
  Type elementType;
  bool operator==(const T_META_ARRAY&) const = default;
};

struct UNBOUND {
  bool operator==(const UNBOUND&) const = default;
};
// Where a parameter binding without a value was written: the path of the
// scope it was typed in and the first names of the references it makes
// there. No part of the binding itself: bindings alike compare equal
// wherever they were written.
struct BindingOrigin {
  std::optional<std::string> scope;
  std::vector<std::string> names;
  bool operator==(const BindingOrigin&) const { return true; }
};
// An expression, its value once evaluated, and its constness.
struct EQBOUND {
  DAE::Exp exp;
  std::optional<Values::Value> value;
  Const constness;
  BindingOrigin origin{};
  bool operator==(const EQBOUND&) const = default;
};
struct VALBOUND {
  Values::Value value;
  bool operator==(const VALBOUND&) const = default;
};

struct PROP {
  Type type;
  Const constness;
  bool operator==(const PROP&) const = default;
};
// A call with several outputs.
struct PROP_TUPLE {
  Type type;
  TupleConst tupleConst;
  bool operator==(const PROP_TUPLE&) const = default;
};

struct SINGLE_CONST {
  Const constness;
  bool operator==(const SINGLE_CONST&) const = default;
};
struct TUPLE_CONST {
  std::vector<TupleConst> tupleConsts;
  bool operator==(const TUPLE_CONST&) const = default;
};

// A modification with its own final and each flags (never passed on to the
// submodifiers).
struct MOD {
  bool finalPrefix;
  Absyn::Each eachPrefix;
  std::vector<SubMod> subModLst;
  std::optional<EqMod> eqModOption;
  bool operator==(const MOD&) const = default;
};
// Redeclared elements, each with the modifier elaborated from its own.
struct REDECL {
  bool finalPrefix;
  std::vector<std::pair<SCode::Element, Mod>> elements;
  bool operator==(const REDECL&) const = default;
};
struct NOMOD {
  bool operator==(const NOMOD&) const = default;
};

struct NAMEMOD {
  std::string ident;
  Mod modification;
  bool operator==(const NAMEMOD&) const = default;
};
// The array element addressed, outermost dimension first.
struct IDXMOD {
  std::vector<long> indices;
  Mod modification;
  bool operator==(const IDXMOD&) const = default;
};

// A binding with the instance prefix applied, its value when evaluated (from
// the expression before prefixing) and its properties.
struct TYPED {
  DAE::Exp exp;
  std::optional<Values::Value> value;
  Properties properties;
  BindingOrigin origin{};
  bool operator==(const TYPED&) const = default;
};
struct UNTYPED {
  Absyn::Exp exp;
  bool operator==(const UNTYPED&) const = default;
};

}  // namespace Types

// ---------------------------------------------------------------------------
// Records: the flat model.

namespace DAE {

// The origin of an element; new entries are put in front.
struct ELEMENT_SOURCE {
  // The lists that every source has are shared with the sources made from
  // it: every enclosing instance copies the sources of all the variables
  // below it to add its class in front of types, and keeps its copy.
  SharedList<Absyn::Within> partOf;
  SharedList<std::optional<ComponentRef>> instances;
  std::vector<std::optional<std::pair<ComponentRef, ComponentRef>>> connects;
  SharedList<Absyn::Path> types;
  bool operator==(const ELEMENT_SOURCE&) const = default;
};
inline const ELEMENT_SOURCE* ElementSource::operator->() const { return &as<ELEMENT_SOURCE>(); }

struct VAR {
  ComponentRef componentRef;
  VarKind kind;
  VarDirection direction;
  VarProtection protection;
  // Without the array dimensions, which are in dims.
  Types::Type type;
  std::optional<Exp> binding;
  std::vector<Subscript> dims;
  Flow flow;
  Stream stream;
  ElementSource source;
  std::optional<VariableAttributes> attributes;
  std::optional<SCode::Comment> comment;
  Absyn::InnerOuter innerOuter;
  // A record variable of a function declared without a binding: the
  // bindings its fields take from the record's declarations and the
  // variable's modifier, each field by its reference (the variable's, then
  // the field's: d.a, d.n.x, d.v[2]) with its value, in declaration order.
  // Its fields start at them, the others at their kinds' start values.
  std::vector<std::pair<ComponentRef, Exp>> fieldBindings{};
  // The parameters whose values at the translation gave the dimensions of
  // the variable or of a component it is part of (Real x[n] with a
  // parameter n): fixed from then on, as the sizes are.
  std::vector<ComponentRef> sizedBy{};
  bool operator==(const VAR&) const = default;
};
// A solved equation: the variable equals the expression.
struct DEFINE {
  ComponentRef componentRef;
  Exp exp;
  ElementSource source;
  bool operator==(const DEFINE&) const = default;
};
struct INITIALDEFINE {
  ComponentRef componentRef;
  Exp exp;
  ElementSource source;
  bool operator==(const INITIALDEFINE&) const = default;
};
struct EQUATION {
  Exp lhs;
  Exp rhs;
  ElementSource source;
  bool operator==(const EQUATION&) const = default;
};
// Two connected non-flow variables are equal.
struct EQUEQUATION {
  ComponentRef cref1;
  ComponentRef cref2;
  ElementSource source;
  bool operator==(const EQUEQUATION&) const = default;
};
// An array equation kept whole; the sizes of its leading known dimensions.
struct ARRAY_EQUATION {
  std::vector<long> dimensions;
  Exp lhs;
  Exp rhs;
  ElementSource source;
  bool operator==(const ARRAY_EQUATION&) const = default;
};
// An equation between values of a record type.
struct COMPLEX_EQUATION {
  Exp lhs;
  Exp rhs;
  ElementSource source;
  bool operator==(const COMPLEX_EQUATION&) const = default;
};
struct INITIAL_COMPLEX_EQUATION {
  Exp lhs;
  Exp rhs;
  ElementSource source;
  bool operator==(const INITIAL_COMPLEX_EQUATION&) const = default;
};
// The next elsewhen clause is another WHEN_EQUATION in elsewhen.
struct WHEN_EQUATION {
  Exp condition;
  std::vector<Element> equations;
  std::optional<Element> elsewhen;
  ElementSource source;
  bool operator==(const WHEN_EQUATION&) const = default;
};
// One branch per condition, in the same order; elseBranch is empty when there
// is no else part.
struct IF_EQUATION {
  std::vector<Exp> conditions;
  std::vector<std::vector<Element>> trueBranches;
  std::vector<Element> elseBranch;
  ElementSource source;
  bool operator==(const IF_EQUATION&) const = default;
};
struct INITIAL_IF_EQUATION {
  std::vector<Exp> conditions;
  std::vector<std::vector<Element>> trueBranches;
  std::vector<Element> elseBranch;
  ElementSource source;
  bool operator==(const INITIAL_IF_EQUATION&) const = default;
};
struct INITIALEQUATION {
  Exp lhs;
  Exp rhs;
  ElementSource source;
  bool operator==(const INITIALEQUATION&) const = default;
};
struct ALGORITHM {
  Algorithm::Algorithm algorithm;
  ElementSource source;
  bool operator==(const ALGORITHM&) const = default;
};
struct INITIALALGORITHM {
  Algorithm::Algorithm algorithm;
  ElementSource source;
  bool operator==(const INITIALALGORITHM&) const = default;
};
// Elements grouped under a name.
struct COMP {
  std::string name;
  std::vector<Element> elements;
  ElementSource source;
  bool operator==(const COMP&) const = default;
};
// The first definition is the body; the others map derivative annotations.
struct FUNCTION {
  Absyn::Path path;
  std::vector<FunctionDefinition> definitions;
  Types::Type type;
  bool partial;
  InlineType inlineType;
  ElementSource source;
  bool operator==(const FUNCTION&) const = default;
};
// The implicit constructor of a record type; its inputs are in the type.
struct RECORD_CONSTRUCTOR {
  Absyn::Path path;
  Types::Type type;
  ElementSource source;
  bool operator==(const RECORD_CONSTRUCTOR&) const = default;
};
// An external-object class with its constructor and destructor FUNCTIONs.
struct EXTOBJECTCLASS {
  Absyn::Path path;
  Element constructor;
  Element destructor;
  ElementSource source;
  bool operator==(const EXTOBJECTCLASS&) const = default;
};
struct ASSERT {
  Exp condition;
  Exp message;
  ElementSource source;
  bool operator==(const ASSERT&) const = default;
};
struct TERMINATE {
  Exp message;
  ElementSource source;
  bool operator==(const TERMINATE&) const = default;
};
struct REINIT {
  ComponentRef componentRef;
  Exp exp;
  ElementSource source;
  bool operator==(const REINIT&) const = default;
};
// A call of a function without result.
struct NORETCALL {
  Absyn::Path path;
  std::vector<Exp> args;
  ElementSource source;
  bool operator==(const NORETCALL&) const = default;
};

// The builtin-type attributes of a variable; every one is optional but the
// pair (min, max).
using MinMax = std::pair<std::optional<Exp>, std::optional<Exp>>;

struct REAL_ATTRIBUTES {
  std::optional<Exp> quantity;
  std::optional<Exp> unit;
  std::optional<Exp> displayUnit;
  MinMax minMax;
  std::optional<Exp> start;
  std::optional<Exp> fixed;
  std::optional<Exp> nominal;
  std::optional<StateSelect> stateSelect;
  std::optional<Exp> boundStartEquation;
  std::optional<bool> protectedFlag;
  std::optional<bool> finalFlag;
  bool operator==(const REAL_ATTRIBUTES&) const = default;
};
struct INT_ATTRIBUTES {
  std::optional<Exp> quantity;
  MinMax minMax;
  std::optional<Exp> start;
  std::optional<Exp> fixed;
  std::optional<Exp> boundStartEquation;
  std::optional<bool> protectedFlag;
  std::optional<bool> finalFlag;
  bool operator==(const INT_ATTRIBUTES&) const = default;
};
struct BOOL_ATTRIBUTES {
  std::optional<Exp> quantity;
  std::optional<Exp> start;
  std::optional<Exp> fixed;
  std::optional<Exp> boundStartEquation;
  std::optional<bool> protectedFlag;
  std::optional<bool> finalFlag;
  bool operator==(const BOOL_ATTRIBUTES&) const = default;
};
struct STRING_ATTRIBUTES {
  std::optional<Exp> quantity;
  std::optional<Exp> start;
  std::optional<Exp> boundStartEquation;
  std::optional<bool> protectedFlag;
  std::optional<bool> finalFlag;
  bool operator==(const STRING_ATTRIBUTES&) const = default;
};
struct ENUM_ATTRIBUTES {
  std::optional<Exp> quantity;
  MinMax minMax;
  std::optional<Exp> start;
  std::optional<Exp> fixed;
  std::optional<Exp> boundStartEquation;
  std::optional<bool> protectedFlag;
  std::optional<bool> finalFlag;
  bool operator==(const ENUM_ATTRIBUTES&) const = default;
};

struct FUNCTION_DEF {
  std::vector<Element> body;
  bool operator==(const FUNCTION_DEF&) const = default;
};

// An external declaration (one record): the external function's name, its
// arguments, where its result goes (NOEXTARG when nowhere), its language and
// the annotation of the external clause.
struct EXTERNALDECL {
  std::string name;
  std::vector<ExtArg> args;
  ExtArg returnArg;
  std::string language;
  std::optional<Absyn::Annotation> annotation_;
  bool operator==(const EXTERNALDECL&) const = default;
};
using ExternalDecl = EXTERNALDECL;

struct FUNCTION_EXT {
  std::vector<Element> body;
  ExternalDecl externalDecl;
  bool operator==(const FUNCTION_EXT&) const = default;
};
// derivativeFunction computes the derivative of the given order of
// derivedFunction; conditions pair input positions with a condition.
struct FUNCTION_DER_MAPPER {
  Absyn::Path derivedFunction;
  Absyn::Path derivativeFunction;
  long order;
  std::vector<std::pair<long, DerivativeCond>> conditions;
  std::optional<Absyn::Path> defaultDerivative;
  std::vector<Absyn::Path> lowerOrderDerivatives;
  bool operator==(const FUNCTION_DER_MAPPER&) const = default;
};

ZUB_DAE_EMPTY_RECORD(ZERO_DERIVATIVE);
struct NO_DERIVATIVE {
  Exp binding;
  bool operator==(const NO_DERIVATIVE&) const = default;
};

struct EXTARG {
  ComponentRef componentRef;
  Types::Attributes attributes;
  Types::Type type;
  bool operator==(const EXTARG&) const = default;
};
struct EXTARGEXP {
  Exp exp;
  Types::Type type;
  bool operator==(const EXTARGEXP&) const = default;
};
// size(componentRef, exp).
struct EXTARGSIZE {
  ComponentRef componentRef;
  Types::Attributes attributes;
  Types::Type type;
  Exp exp;
  bool operator==(const EXTARGSIZE&) const = default;
};
// No argument ("void").
ZUB_DAE_EMPTY_RECORD(NOEXTARG);

// A function-tree entry: a FUNCTION or RECORD_CONSTRUCTOR under its path.
struct AVLTREEVALUE {
  Absyn::Path key;
  Element value;
  bool operator==(const AVLTREEVALUE&) const = default;
};
using AvlTreeValue = AVLTREEVALUE;

// The empty tree has no value, height 0 and no children; a leaf has height 1.
struct AVLTREENODE {
  std::optional<AvlTreeValue> value;
  long height;
  std::optional<AvlTree> left;
  std::optional<AvlTree> right;
  bool operator==(const AVLTREENODE&) const = default;
};
inline const AVLTREENODE* AvlTree::operator->() const { return &as<AVLTREENODE>(); }

// The flat model (the record DAE): the elements in instantiation order and
// the tree of the functions they use.
struct DAElist {
  std::vector<Element> elements;
  AvlTree functions;
  bool operator==(const DAElist&) const = default;
};

#undef ZUB_DAE_EMPTY_RECORD

// The source with four empty lists. Built once and never destroyed: a
// release at exit would come after the value core's per-thread release queue
// is gone.
inline const ElementSource& emptyElementSource = *new ElementSource(ELEMENT_SOURCE{});

// Counts and positions that printers and pattern tests rely on.
static_assert(Exp::numCtors == 29);
static_assert(ExpType::numCtors == 18);
static_assert(Operator::numCtors == 37);
static_assert(ComponentRef::numCtors == 3);
static_assert(Subscript::numCtors == 3);
static_assert(Element::numCtors == 22);
static_assert(ctorIndex<Exp, END>() == 22);
static_assert(ctorIndex<Exp, METARECORDCALL>() == 28);
static_assert(ctorIndex<ExpType, ET_ARRAY>() == 7);
static_assert(ctorIndex<ExpType, ET_NORETCALL>() == 17);
static_assert(ctorIndex<Operator, AND>() == 27);
static_assert(ctorIndex<Operator, LESS>() == 30);
static_assert(ctorIndex<Operator, USERDEFINED>() == 36);
static_assert(ctorIndex<Element, FUNCTION>() == 15);
static_assert(ctorIndex<Element, NORETCALL>() == 21);
static_assert(static_cast<int>(StateSelect::ALWAYS) == 4);

// Runs once, then initialises the modules DAE uses.
void initModule();

}  // namespace DAE

namespace Types {
static_assert(TType::numCtors == 20);
static_assert(ctorIndex<TType, T_COMPLEX>() == 14);
static_assert(ctorIndex<TType, T_META_ARRAY>() == 19);
static_assert(Binding::numCtors == 3);
static_assert(Properties::numCtors == 2);
static_assert(Mod::numCtors == 3);
static_assert(SubMod::numCtors == 2);
static_assert(EqMod::numCtors == 2);
}  // namespace Types

// The statement records complete the family.
#include "model/Algorithm.hpp"
