// The template language Quillet: the syntax tree of a template package as
// the template parser builds it, the output tree of Tarsk declarations the
// translation makes from it, the scope frames and evaluated options the
// translation threads, and the module's constants and option tables.
//
// All values are immutable and compared structurally; records keep their
// defined order and field names.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/SharedList.hpp"
#include "base/Union.hpp"
#include "template/Tpl.hpp"

namespace TplAbsyn {

using Ident = std::string;

// --- dotted names ---------------------------------------------------------------------
struct IDENT;
struct PATH_IDENT;
// a.b.c is PATH_IDENT("a", PATH_IDENT("b", IDENT("c"))).
struct PathIdent : Union<IDENT, PATH_IDENT> {
  using Union::Union;
};
struct IDENT {
  Ident ident;
  bool operator==(const IDENT&) const = default;
};
struct PATH_IDENT {
  Ident ident;
  PathIdent path;
  bool operator==(const PATH_IDENT&) const = default;
};

// --- type signatures ------------------------------------------------------------------
struct LIST_TYPE;
struct ARRAY_TYPE;
struct OPTION_TYPE;
struct TUPLE_TYPE;
struct NAMED_TYPE;
struct STRING_TYPE;
struct TEXT_TYPE;
struct STRING_TOKEN_TYPE;
struct INTEGER_TYPE;
struct REAL_TYPE;
struct BOOLEAN_TYPE;
struct UNRESOLVED_TYPE;
struct TypeSignature : Union<LIST_TYPE, ARRAY_TYPE, OPTION_TYPE, TUPLE_TYPE, NAMED_TYPE, STRING_TYPE, TEXT_TYPE,
                             STRING_TOKEN_TYPE, INTEGER_TYPE, REAL_TYPE, BOOLEAN_TYPE, UNRESOLVED_TYPE> {
  using Union::Union;
};
struct LIST_TYPE {
  TypeSignature ofType;
  bool operator==(const LIST_TYPE&) const = default;
};
struct ARRAY_TYPE {
  TypeSignature ofType;
  bool operator==(const ARRAY_TYPE&) const = default;
};
struct OPTION_TYPE {
  TypeSignature ofType;
  bool operator==(const OPTION_TYPE&) const = default;
};
struct TUPLE_TYPE {
  std::vector<TypeSignature> ofTypes;
  bool operator==(const TUPLE_TYPE&) const = default;
};
struct NAMED_TYPE {
  PathIdent name;
  bool operator==(const NAMED_TYPE&) const = default;
};
struct STRING_TYPE {
  bool operator==(const STRING_TYPE&) const = default;
};
struct TEXT_TYPE {
  bool operator==(const TEXT_TYPE&) const = default;
};
struct STRING_TOKEN_TYPE {
  bool operator==(const STRING_TOKEN_TYPE&) const = default;
};
struct INTEGER_TYPE {
  bool operator==(const INTEGER_TYPE&) const = default;
};
struct REAL_TYPE {
  bool operator==(const REAL_TYPE&) const = default;
};
struct BOOLEAN_TYPE {
  bool operator==(const BOOLEAN_TYPE&) const = default;
};
struct UNRESOLVED_TYPE {
  std::string reason;
  bool operator==(const UNRESOLVED_TYPE&) const = default;
};

// Argument lists, record fields, locals: (name, type) in declaration order.
using TypedIdents = std::vector<std::pair<Ident, TypeSignature>>;

// --- match patterns -------------------------------------------------------------------
struct BIND_AS_MATCH;
struct BIND_MATCH;
struct RECORD_MATCH;
struct SOME_MATCH;
struct NONE_MATCH;
struct TUPLE_MATCH;
struct LIST_MATCH;
struct LIST_CONS_MATCH;
struct STRING_MATCH;
struct LITERAL_MATCH;
struct REST_MATCH;
struct MatchingExp : Union<BIND_AS_MATCH, BIND_MATCH, RECORD_MATCH, SOME_MATCH, NONE_MATCH, TUPLE_MATCH, LIST_MATCH,
                           LIST_CONS_MATCH, STRING_MATCH, LITERAL_MATCH, REST_MATCH> {
  using Union::Union;
};
struct BIND_AS_MATCH {
  Ident bindIdent;
  MatchingExp matchingExp;
  bool operator==(const BIND_AS_MATCH&) const = default;
};
struct BIND_MATCH {
  Ident bindIdent;
  bool operator==(const BIND_MATCH&) const = default;
};
struct RECORD_MATCH {
  PathIdent tagName;
  std::vector<std::pair<Ident, MatchingExp>> fieldMatchings;
  bool operator==(const RECORD_MATCH&) const = default;
};
struct SOME_MATCH {
  MatchingExp value;
  bool operator==(const SOME_MATCH&) const = default;
};
struct NONE_MATCH {
  bool operator==(const NONE_MATCH&) const = default;
};
struct TUPLE_MATCH {
  std::vector<MatchingExp> tupleArgs;
  bool operator==(const TUPLE_MATCH&) const = default;
};
struct LIST_MATCH {
  std::vector<MatchingExp> listElts;
  bool operator==(const LIST_MATCH&) const = default;
};
struct LIST_CONS_MATCH {
  MatchingExp head;
  MatchingExp rest;
  bool operator==(const LIST_CONS_MATCH&) const = default;
};
struct STRING_MATCH {
  std::string value;
  bool operator==(const STRING_MATCH&) const = default;
};
struct LITERAL_MATCH {
  std::string value;
  TypeSignature litType;
  bool operator==(const LITERAL_MATCH&) const = default;
};
struct REST_MATCH {
  bool operator==(const REST_MATCH&) const = default;
};

// --- template expressions -------------------------------------------------------------
struct TEXT_BLOCK;
struct TOKEN_TEXT;
struct LITERAL_VALUE;
struct SOFT_BREAK;
struct BOUND_VALUE;
struct FUN_CALL;
struct IF_EXP;
struct MATCH_EXP;
struct MAP_EXP;
struct ARG_LIST;
struct ESCAPE_EXP;
struct INDENT_BLOCK;
struct TEXT_CREATE;
struct TEXT_ADD;
struct NORET_CALL;
struct ERROR_EXP;
struct TemplateExp : Union<TEXT_BLOCK, TOKEN_TEXT, LITERAL_VALUE, SOFT_BREAK, BOUND_VALUE, FUN_CALL, IF_EXP, MATCH_EXP,
                           MAP_EXP, ARG_LIST, ESCAPE_EXP, INDENT_BLOCK, TEXT_CREATE, TEXT_ADD, NORET_CALL, ERROR_EXP> {
  using Union::Union;
};
// One pattern with its template; a case written with several patterns is one
// MatchCase per pattern, each with the same template.
using MatchCase = std::pair<MatchingExp, TemplateExp>;
// An option name with its value (none when written without one).
using EscapeOption = std::pair<Ident, std::optional<TemplateExp>>;

struct TEXT_BLOCK {
  std::vector<TemplateExp> items;
  std::string leftQuote;
  std::string rightQuote;
  bool operator==(const TEXT_BLOCK&) const = default;
};
struct TOKEN_TEXT {
  Tpl::StringToken token;
  bool operator==(const TOKEN_TEXT&) const = default;
};
struct LITERAL_VALUE {
  std::string value;
  TypeSignature litType;
  bool operator==(const LITERAL_VALUE&) const = default;
};
struct SOFT_BREAK {
  bool operator==(const SOFT_BREAK&) const = default;
};
struct BOUND_VALUE {
  PathIdent boundPath;
  bool operator==(const BOUND_VALUE&) const = default;
};
struct FUN_CALL {
  PathIdent name;
  std::vector<TemplateExp> args;
  bool operator==(const FUN_CALL&) const = default;
};
struct IF_EXP {
  bool isNot;
  TemplateExp condition;
  std::optional<MatchingExp> pattern;
  TemplateExp thenExp;
  std::optional<TemplateExp> elseExp;
  bool operator==(const IF_EXP&) const = default;
};
struct MATCH_EXP {
  TemplateExp matched;
  std::vector<MatchCase> cases;
  bool operator==(const MATCH_EXP&) const = default;
};
struct MAP_EXP {
  TemplateExp argExp;
  MatchingExp pattern;
  TemplateExp mapExp;
  bool operator==(const MAP_EXP&) const = default;
};
struct ARG_LIST {
  std::vector<TemplateExp> parts;
  bool operator==(const ARG_LIST&) const = default;
};
struct ESCAPE_EXP {
  TemplateExp exp;
  std::vector<EscapeOption> options;  // never empty
  bool operator==(const ESCAPE_EXP&) const = default;
};
struct INDENT_BLOCK {
  long width;
  std::vector<TemplateExp> items;
  bool operator==(const INDENT_BLOCK&) const = default;
};
struct TEXT_CREATE {
  Ident name;
  TemplateExp exp;
  bool operator==(const TEXT_CREATE&) const = default;
};
struct TEXT_ADD {
  Ident name;
  TemplateExp exp;
  bool operator==(const TEXT_ADD&) const = default;
};
struct NORET_CALL {
  PathIdent name;
  std::vector<TemplateExp> args;
  bool operator==(const NORET_CALL&) const = default;
};
// Stands only where the parser reported an error; the translation fails on it.
struct ERROR_EXP {
  bool operator==(const ERROR_EXP&) const = default;
};

// --- type views and the template package ---------------------------------------------
struct UNION_DEF;
struct RECORD_DEF;
struct ALIAS_DEF;
struct FUNCTION_DEF;
struct CONSTANT_DEF;
struct TypeDefinition : Union<UNION_DEF, RECORD_DEF, ALIAS_DEF, FUNCTION_DEF, CONSTANT_DEF> {
  using Union::Union;
};
struct UNION_DEF {
  std::vector<std::pair<Ident, TypedIdents>> tags;
  bool operator==(const UNION_DEF&) const = default;
};
struct RECORD_DEF {
  TypedIdents fields;
  bool operator==(const RECORD_DEF&) const = default;
};
struct ALIAS_DEF {
  TypeSignature aliasOf;
  bool operator==(const ALIAS_DEF&) const = default;
};
struct FUNCTION_DEF {
  TypedIdents inArgs;
  TypedIdents outArgs;
  std::vector<Ident> typeVars;
  bool operator==(const FUNCTION_DEF&) const = default;
};
struct CONSTANT_DEF {
  TypeSignature constType;
  bool operator==(const CONSTANT_DEF&) const = default;
};

// The type definitions of one imported package.
struct TYPE_VIEW {
  PathIdent importPackage;
  bool isDefault;  // declared public, or with neither public nor protected
  std::vector<std::pair<Ident, TypeDefinition>> types;
  bool operator==(const TYPE_VIEW&) const = default;
};
using TypeView = TYPE_VIEW;

struct TOKEN_CONSTANT;
struct LITERAL_CONSTANT;
struct TEMPLATE_FUNCTION;
struct TemplateDefinition : Union<TOKEN_CONSTANT, LITERAL_CONSTANT, TEMPLATE_FUNCTION> {
  using Union::Union;
};
struct TOKEN_CONSTANT {
  Tpl::StringToken value;
  bool operator==(const TOKEN_CONSTANT&) const = default;
};
struct LITERAL_CONSTANT {
  std::string value;
  TypeSignature litType;
  bool operator==(const LITERAL_CONSTANT&) const = default;
};
struct TEMPLATE_FUNCTION {
  TypedIdents args;  // without the implicit input text
  std::string leftEscape;
  std::string rightEscape;
  TemplateExp body;
  bool operator==(const TEMPLATE_FUNCTION&) const = default;
};

struct TEMPLATE_PACKAGE {
  PathIdent name;
  std::vector<TypeView> typeViews;                                 // declaration order
  std::vector<std::pair<Ident, TemplateDefinition>> templateDefs;  // source order
  bool operator==(const TEMPLATE_PACKAGE&) const = default;
};
using TemplatePackage = TEMPLATE_PACKAGE;

// --- the output tree --------------------------------------------------------------------
struct KX_ASSIGN;
struct KX_FN_CALL;
struct KX_IDENT;
struct KX_STR_TOKEN;
struct KX_STRING;
struct KX_LITERAL;
struct KX_MATCH;
struct KXExp : Union<KX_ASSIGN, KX_FN_CALL, KX_IDENT, KX_STR_TOKEN, KX_STRING, KX_LITERAL, KX_MATCH> {
  using Union::Union;
};
// (patterns, one per input of the function; the case's locals; its statements)
using KXMatchCase = std::tuple<std::vector<MatchingExp>, TypedIdents, std::vector<KXExp>>;

struct KX_ASSIGN {
  std::vector<Ident> lhsArgs;
  KXExp rhs;
  bool operator==(const KX_ASSIGN&) const = default;
};
struct KX_FN_CALL {
  PathIdent fnName;
  std::vector<KXExp> args;
  bool operator==(const KX_FN_CALL&) const = default;
};
struct KX_IDENT {
  PathIdent ident;
  bool operator==(const KX_IDENT&) const = default;
};
struct KX_STR_TOKEN {
  Tpl::StringToken value;
  bool operator==(const KX_STR_TOKEN&) const = default;
};
struct KX_STRING {
  std::string value;
  bool operator==(const KX_STRING&) const = default;
};
struct KX_LITERAL {
  std::string value;
  bool operator==(const KX_LITERAL&) const = default;
};
struct KX_MATCH {
  std::vector<KXMatchCase> matchCases;
  bool operator==(const KX_MATCH&) const = default;
};

// An evaluated option: its name, the output expression of its value and the
// value's type.
using OptionValue = std::pair<Ident, std::pair<KXExp, TypeSignature>>;

// What a map carries from one mapped value to the next.
struct MAP_CONTEXT {
  MatchingExp ofPattern;              // as written, not yet typed or encoded
  TemplateExp mapTemplate;            // the template written for each value
  std::vector<OptionValue> iterOptions;
  TypedIdents indexArgs;              // the index variables the previous value's template used
  bool useIterFunctions;              // fixed at the first value
  bool operator==(const MAP_CONTEXT&) const = default;
};

struct KX_IMPORT;
struct KX_STR_TOKEN_DECL;
struct KX_LITERAL_DECL;
struct KX_FUN;
struct KXDeclaration : Union<KX_IMPORT, KX_STR_TOKEN_DECL, KX_LITERAL_DECL, KX_FUN> {
  using Union::Union;
};
struct KX_IMPORT {
  bool isPublic;
  PathIdent packageName;
  bool operator==(const KX_IMPORT&) const = default;
};
struct KX_STR_TOKEN_DECL {
  bool isPublic;
  Ident name;
  Tpl::StringToken value;
  bool operator==(const KX_STR_TOKEN_DECL&) const = default;
};
struct KX_LITERAL_DECL {
  bool isPublic;
  Ident name;
  std::string value;
  TypeSignature litType;
  bool operator==(const KX_LITERAL_DECL&) const = default;
};
struct KX_FUN {
  bool isPublic;
  Ident name;
  TypedIdents inArgs;   // begins with ("txt", TEXT_TYPE)
  TypedIdents outArgs;  // the texts given back, "txt" first
  TypedIdents locals;   // newest first
  std::vector<KXExp> statements;
  // NONE for a translated template and a match helper; for a map helper the
  // mapped value's type and the map description.
  std::optional<std::pair<TypeSignature, MAP_CONTEXT>> mapOrigin;
  bool operator==(const KX_FUN&) const = default;
};

struct KX_PACKAGE {
  PathIdent name;
  std::vector<KXDeclaration> kxDeclarations;  // output order
  bool operator==(const KX_PACKAGE&) const = default;
};
using KXPackage = KX_PACKAGE;

// --- scope environment --------------------------------------------------------------------
struct FUNCTION_FRAME;
struct CASE_FRAME;
struct LOCAL_FRAME;
struct ScopeFrame : Union<FUNCTION_FRAME, CASE_FRAME, LOCAL_FRAME> {
  using Union::Union;
};
struct FUNCTION_FRAME {
  TypedIdents args;  // encoded names
  bool operator==(const FUNCTION_FRAME&) const = default;
};
struct CASE_FRAME {
  MatchingExp pattern;  // typed and encoded
  TypeSignature matchedType;
  TypedIdents extraArgs;  // names from outer scopes the case body used
  Ident itName;
  bool operator==(const CASE_FRAME&) const = default;
};
struct LOCAL_FRAME {
  Ident name;
  TypeSignature localType;
  bool operator==(const LOCAL_FRAME&) const = default;
};
using Tpl::Chain;

// The frames, innermost first.
using ScopeEnv = Chain<ScopeFrame>;

// --- constants of the module -------------------------------------------------------------
inline constexpr char imlicitTxt[] = "txt";
inline constexpr char outPrefix[] = "out_";
inline constexpr char emptyTxt[] = "emptyTxt";
// ("txt", TEXT_TYPE): the first input of every generated function.
const std::pair<Ident, TypeSignature>& imlicitTxtArg();
// BIND_MATCH("txt"): the first pattern of every case of a generated match.
const MatchingExp& imlicitTxtMExp();

inline constexpr char indexOffsetOptionId[] = "indexOffset";
inline constexpr char emptyOptionId[] = "empty";
inline constexpr char separatorOptionId[] = "separator";
inline constexpr char alignNumOptionId[] = "align";
inline constexpr char alignNumOffsetOptionId[] = "alignOffset";
inline constexpr char alignSeparatorOptionId[] = "alignSeparator";
inline constexpr char wrapWidthOptionId[] = "wrap";
inline constexpr char wrapSeparatorOptionId[] = "wrapSeparator";
inline constexpr char indentOptionId[] = "indent";
inline constexpr char absIndentOptionId[] = "absIndent";
inline constexpr char relIndentOptionId[] = "relIndent";
inline constexpr char anchorOptionId[] = "anchor";

// The value of every iteration option a map does not set, in the field
// order of Tpl::ITER_OPTIONS.
const std::vector<OptionValue>& nonSpecifiedIterOptions();
// The twelve options an escape knows, each with the value it takes when
// written without one.
const std::vector<OptionValue>& defaultEscOptions();



// --- the translation state ---------------------------------------------------------------
// What the translation of one template body threads, each list newest first:
// a failed case drops its state at no cost, and a helper's number is the
// kept size of the declaration list.
using KXStmts = SharedList<KXExp>;
using Locals = SharedList<std::pair<Ident, TypeSignature>>;
using Decls = Chain<KXDeclaration>;
using Options = std::vector<OptionValue>;  // newest first
struct TransState {
  KXStmts stmts;
  Locals locals;
  ScopeEnv scope;
  Decls decls;
};
// A translated expression's state and the name that holds the current text.
struct StmtsResult {
  TransState state;
  Ident txt;
};
// An argument value: its output expression and type.
using ArgValue = std::pair<KXExp, TypeSignature>;
// A callee as the generated code calls it.
struct FunSignature {
  PathIdent name;
  TypedIdents inArgs;
  TypedIdents outArgs;
  std::vector<Ident> typeVars;
};

// --- translation driver (template/TplAbsyn/driver.cpp) ----------------------------------
KXPackage transformAST(const TemplatePackage& pkg);
Decls importDeclarations(const std::vector<TypeView>& views, Decls decls);
std::pair<Ident, TypeSignature> encodeTypedIdent(const std::pair<Ident, TypeSignature>& arg);
KXExp tplStatement(const std::string& op, std::vector<KXExp> args, const Ident& inTxt, const Ident& outTxt);
// The statements in order with the output texts under their "out_" names,
// followed by the closing assignments of the texts never assigned.
std::vector<KXExp> addOutPrefixes(const std::vector<KXExp>& stmts, const TypedIdents& outArgs);
// When the body is one call of the helper made last while it was translated
// (declared after mark), with the same inputs and outputs: that helper's
// statements and locals, and the list without it.
struct InlineResult {
  std::vector<KXExp> stmts;
  TypedIdents locals;  // newest first
  Decls decls;
};
InlineResult inlineLastFunIfSingleCall(const TypedIdents& inArgs, const TypedIdents& outArgs,
                                       const std::vector<KXExp>& stmts, const TypedIdents& locals, const Decls& decls,
                                       size_t declsBeforeBody);

// --- type views and signatures (template/TplAbsyn/types.cpp) ---------------------------
// (NONE, name) for one part, else (all parts but the last, the last).
std::pair<std::optional<PathIdent>, Ident> splitPackageAndIdent(const PathIdent& path);
PathIdent makePathIdent(const PathIdent& path, const Ident& last);
// The parts joined with ".".
std::string pathIdentString(const PathIdent& path);
// Fails unless the option is NONE or holds an equal path.
void checkPackageOpt(const PathIdent& pkg, const std::optional<PathIdent>& pkgOpt);
// Tpl.Text is the text type; any other path a named type.
TypeSignature convertNameTypeIfIntrinsic(const PathIdent& path);
std::vector<TypeView> fullyQualifyASTDefs(const std::vector<TypeView>& views);
TemplateDefinition fullyQualifyTemplateDef(const TemplateDefinition& def, const std::vector<TypeView>& views);
// (the package of the view that defines it, the definition); fails when none does.
std::pair<PathIdent, TypeDefinition> getTypeInfo(const std::optional<PathIdent>& pkg, const Ident& name,
                                                 const std::vector<TypeView>& views);
// Aliases followed; a cycle of aliases stops at the repeated name.
TypeSignature deAliasedType(const TypeSignature& type, const std::vector<TypeView>& views);
const TypedIdents& getFields(const Ident& tag, const TypeDefinition& def, const Ident& typeName);
std::pair<TypedIdents, PathIdent> getFieldsForRecord(const TypeSignature& type, const PathIdent& tag,
                                                     const std::vector<TypeView>& views);
FunSignature getFunSignature(const PathIdent& name, const TemplatePackage& pkg);
void ensureResolvedType(const PathIdent& path, const TypeSignature& type, const std::string& context);
// The type's source form as the emitter writes it.
std::string typeSignatureString(const TypeSignature& type);
// The first template definition of the name, or null.
const TemplateDefinition* lookupTemplateDef(const TemplatePackage& pkg, const Ident& name);

// --- type equality and specialisation (template/TplAbsyn/typeEquality.cpp) --------------
using TypeBindings = TypedIdents;  // newest first
TypeBindings typesEqual(const TypeSignature& declared, const TypeSignature& actual,
                        const std::vector<Ident>& typeVars, const TypeBindings& bindings,
                        const std::vector<TypeView>& views);
TypeBindings typesEqualList(const std::vector<TypeSignature>& declared, const std::vector<TypeSignature>& actual,
                            const std::vector<Ident>& typeVars, const TypeBindings& bindings,
                            const std::vector<TypeView>& views);
void typesEqualConcrete(const TypeSignature& a, const TypeSignature& b, const std::vector<TypeView>& views);
TypeSignature specializeType(const TypeSignature& type, const std::vector<Ident>& typeVars,
                             const TypeBindings& bindings);

// --- statements from template expressions (template/TplAbsyn/statements.cpp) -------------
StmtsResult statementsFromExp(const TemplateExp& exp, const Options& options, const TransState& st,
                              const Ident& inTxt, const Ident& outTxt, const TemplatePackage& pkg);
StmtsResult statementsFromExpList(const std::vector<TemplateExp>& exps, const TransState& st, const Ident& inTxt,
                                  const Ident& outTxt, const TemplatePackage& pkg);
std::vector<TemplateExp> getExpListForMap(const TemplateExp& exp);
StmtsResult addWriteCallFromKXExp(bool hasValue, const KXExp& valueExp, const TypeSignature& valueType,
                                  const Options& options, const TransState& st, const Ident& inTxt,
                                  const Ident& outTxt, const TemplatePackage& pkg);
bool ensureNotUsingTheSameText(const PathIdent& path, const KXExp& valueExp, const TypeSignature& valueType,
                               const Ident& inTxt);
// The statements (in list order) as the emitter writes them.
std::string stmtsString(const std::vector<KXExp>& stmts);

// --- calls with text arguments (template/TplAbsyn/calls.cpp) ------------------------------
std::pair<ArgValue, TransState> statementsFromArg(const TemplateExp& arg, const TransState& st,
                                                  const TemplatePackage& pkg);
std::pair<std::vector<ArgValue>, TransState> statementsFromArgList(const std::vector<TemplateExp>& args,
                                                                   const TransState& st, const TemplatePackage& pkg);
std::vector<TemplateExp> addImplicitArgument(const std::vector<TemplateExp>& args, const TypedIdents& inArgs,
                                             const TypedIdents& outArgs, const TemplatePackage& pkg);
bool areTextInOutArgs(const std::pair<Ident, TypeSignature>& in, const std::pair<Ident, TypeSignature>& out,
                      const TemplatePackage& pkg);
struct FunStatement {
  bool hasValue;
  KXExp stmt;
  KXExp valueExp;
  TypeSignature valueType;
  Locals locals;
  Ident txt;
};
FunStatement statementFromFun(const std::vector<ArgValue>& args, const FunSignature& fn, const Ident& inTxt,
                              const Ident& outTxt, const Locals& locals, const TemplatePackage& pkg);
std::vector<Ident> elabOutTextArgs(const std::vector<KXExp>& args, const TypedIdents& inArgs,
                                   const TypedIdents& outArgs, const TemplatePackage& pkg);
bool isText(const std::pair<Ident, TypeSignature>& arg);

// --- argument adaptation (template/TplAbsyn/adaptation.cpp) --------------------------------
std::pair<std::vector<KXExp>, TypeBindings> typeAdaptKXArgsForFun(const std::vector<ArgValue>& args,
                                                                  const TypedIdents& params,
                                                                  const std::vector<Ident>& typeVars,
                                                                  const TypeBindings& bindings,
                                                                  const std::vector<TypeView>& views);
std::pair<KXExp, TypeBindings> typeAdaptKXArg(const KXExp& exp, const TypeSignature& argType,
                                              const TypeSignature& paramType, const std::vector<Ident>& typeVars,
                                              const TypeBindings& bindings, const std::vector<TypeView>& views);
std::tuple<KXExp, KXStmts, Locals> typeAdaptKXOption(const KXExp& exp, const TypeSignature& expType,
                                                     const TypeSignature& optionType, const KXStmts& stmts,
                                                     const Locals& locals, const std::vector<TypeView>& views);
std::tuple<KXExp, KXStmts, Locals> kxEnsureNonFunctionArg(const KXExp& exp, const TypeSignature& type,
                                                          const KXStmts& stmts, const Locals& locals);
std::tuple<ArgValue, KXStmts, Locals> adaptTextToString(const ArgValue& value, const KXStmts& stmts,
                                                        const Locals& locals, const TemplatePackage& pkg);
void warnIfSomeOptions(const Options& options);
ArgValue makeKXExpFromTemplateConstant(const TemplateDefinition& def, const Ident& name);

// --- scope and bound paths (template/TplAbsyn/scope.cpp) -----------------------------------
// Never fails: an unresolvable path has an UNRESOLVED_TYPE with the reason.
std::tuple<KXExp, TypeSignature, ScopeEnv> resolveBoundPath(const PathIdent& path, const ScopeEnv& scope,
                                                            const TemplatePackage& pkg);
std::tuple<Ident, TypeSignature, ScopeEnv> resolvePathInScopeEnv(const Ident& encName, const PathIdent& encPath,
                                                                 const ScopeEnv& scope,
                                                                 const std::vector<TypeView>& views);
std::pair<TypeSignature, MatchingExp> lookupUpdateMatchingExp(const Ident& encName, const PathIdent& encPath,
                                                              const MatchingExp& pattern, const TypeSignature& type,
                                                              const std::vector<TypeView>& views);
std::pair<TypeSignature, MatchingExp> lookupUpdateMExpDotPath(const Ident& encName, const PathIdent& rest,
                                                              const MatchingExp& pattern, const TypeSignature& type,
                                                              const std::vector<TypeView>& views);
std::tuple<Ident, TypeSignature, ScopeEnv> resolveIt(const ScopeEnv& scope);
Locals addLocalValue(const Ident& name, const TypeSignature& type, const Locals& locals);


// --- patterns (template/TplAbsyn/patterns.cpp) -------------------------------------------
// The pattern checked against the matched value's type and completed: a bare
// record tag becomes a record pattern, tags get their package.
MatchingExp typeCheckMatchingExp(const MatchingExp& pattern, const TypeSignature& type,
                                 const std::vector<TypeView>& views);
// Binding names encoded; tags and field names kept.
MatchingExp encodeMatchingExp(const MatchingExp& pattern);
// The names the pattern binds added to the locals, and its final form.
std::pair<Locals, MatchingExp> localsFromMatchExp(const MatchingExp& pattern, const TypeSignature& type,
                                                  const Locals& locals, const std::vector<TypeView>& views);
MatchingExp makeBindAs(const Ident& name, const MatchingExp& pattern);
std::vector<std::pair<Ident, MatchingExp>> updateFieldMatchingsForField(
    const Ident& name, const Ident& field, const std::vector<std::pair<Ident, MatchingExp>>& fms);

// --- match and condition helpers (template/TplAbsyn/matches.cpp) -------------------------
// One translated case: its final pattern, the outer names it used, its
// locals (newest first) and its statements in program order.
struct ElabCase {
  MatchingExp pattern;
  TypedIdents usedExtraArgs;
  TypedIdents locals;
  std::vector<KXExp> stmts;
};
struct MatchFun {
  std::vector<ArgValue> callArgs;
  FunSignature fn;
  ScopeEnv scope;
  Decls decls;
};
MatchFun makeMatchFun(const ArgValue& value, const std::vector<MatchCase>& cases, const ScopeEnv& scope,
                      const TemplatePackage& pkg, const Decls& decls);
std::vector<ElabCase> addRestElabCase(std::vector<ElabCase> cases);
bool isAlwaysMatched(const MatchingExp& pattern);
Ident getMatchIdent(const KXExp& valueExp);
KXMatchCase makeKXMatchCase(const ElabCase& c, const TypedIdents& extraArgs, const TypedIdents& passedTexts);
MatchingExp makeExtraArgBinding(const std::pair<Ident, TypeSignature>& extraArg, const TypedIdents& usedArgs,
                                const TypedIdents& passedTexts);
ScopeEnv releaseImmediateLocalScope(const ScopeEnv& scope);
std::vector<MatchCase> elabCasesFromCondition(const TypeSignature& condType, bool isNot,
                                              const std::optional<MatchingExp>& pattern, const TemplateExp& thenExp,
                                              const std::optional<TemplateExp>& elseExp);
// The names the statements assign at their top level, newest first, added to acc.
std::vector<Ident> getAssignedTexts(const std::vector<KXExp>& stmts, std::vector<Ident> acc);

// --- maps (template/TplAbsyn/maps.cpp) ----------------------------------------------------
StmtsResult statementsFromMapExp(bool isFirst, const std::vector<ArgValue>& values, const MAP_CONTEXT& ctx,
                                 const TransState& st, const Ident& inTxt, const Ident& outTxt,
                                 const TemplatePackage& pkg);
bool shouldUseIterFunctions(bool isFirst, bool previous, bool isList, const TypedIdents& usedIndexArgs,
                            const Options& options, size_t remaining);
Ident getItNameFromArg(const KXExp& argExp, const TypeSignature& argType, const MatchingExp& pattern,
                       const std::vector<TypeView>& views);

// --- escape options and blocks (template/TplAbsyn/escapes.cpp) -----------------------------
std::pair<Options, TransState> statementsFromEscOptions(const std::vector<EscapeOption>& escOptions,
                                                        const Options& evaluated, const TransState& st,
                                                        const TemplatePackage& pkg);
struct BlockPush {
  Options options;
  KXStmts stmts;
  std::vector<KXExp> pops;  // in opening order
  Ident txt;
};
BlockPush pushPopBlock(BlockPush b, const Ident& optionName, const std::string& blockType, const Ident& outTxt);
KXExp pushBlockStatement(const std::string& blockType, const KXExp& value, const Ident& inTxt, const Ident& outTxt);
std::vector<KXExp> makeKXExpOptions(const Options& defaults, Options options);

// --- identifier encoding and string forms (template/TplAbsyn/strings.cpp) ---------------
// "_" and the identifier with every "_" doubled; "_0..." when it begins with "_".
std::string encodeIdentNoPrefix(const Ident& id);
// "i" and the encoded part: the name of a template identifier in generated code.
std::string encodeIdent(const Ident& id);
// The encoded parts of all path elements, concatenated.
std::string encodePath(const PathIdent& path);
// The encoded whole path, and the path with its first part encoded.
std::pair<std::string, PathIdent> encodePathIdent(const PathIdent& path);
// The expression as one of string type; fails for types without a string form.
KXExp kxExpToString(const KXExp& exp, const TypeSignature& type);
// The expression's source text as the emitter writes it.
std::string kxExpString(const KXExp& exp);
// A string list fits on one line: at most 4 strings and 10 bytes in all.
bool canBeOnOneLine(const std::vector<std::string>& strList);
// Every string is non-empty and made only of escapable characters.
bool canBeEscapedUnquoted(const std::vector<std::string>& strList);
bool canBeEscapedUnquotedChars(const std::vector<std::string>& chars);

}  // namespace TplAbsyn
