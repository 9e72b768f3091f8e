// The walker's frame: construction, the node vocabulary and its display
// names, the constant sets of node types, and the helpers every rule uses
// to match nodes, raise its two recognition errors and record positions.
#include <antlr/ASTNULLType.hpp>
#include <antlr/MismatchedTokenException.hpp>
#include <antlr/NoViableAltException.hpp>

#include "parser/modelica_tree_parser.hpp"
#include "parser/walker/glue.hpp"

namespace {

// Display names of the 172 node types, followed by the end marker.
const char* const tokenNames[] = {
    "<0>",
    "EOF",
    "<2>",
    "NULL_TREE_LOOKAHEAD",
    "\"algorithm\"",
    "\"and\"",
    "\"annotation\"",
    "\"block\"",
    "\"Code\"",
    "\"class\"",
    "\"connect\"",
    "\"connector\"",
    "\"constant\"",
    "\"discrete\"",
    "\"der\"",
    "\"defineunit\"",
    "\"each\"",
    "\"else\"",
    "\"elseif\"",
    "\"elsewhen\"",
    "\"end\"",
    "\"enumeration\"",
    "\"equation\"",
    "\"encapsulated\"",
    "\"expandable\"",
    "\"extends\"",
    "\"constrainedby\"",
    "\"external\"",
    "\"false\"",
    "\"final\"",
    "\"flow\"",
    "\"for\"",
    "\"function\"",
    "\"if\"",
    "\"import\"",
    "\"in\"",
    "\"initial\"",
    "\"inner\"",
    "\"input\"",
    "\"loop\"",
    "\"model\"",
    "\"not\"",
    "\"outer\"",
    "\"overload\"",
    "\"or\"",
    "\"output\"",
    "\"package\"",
    "\"parameter\"",
    "\"partial\"",
    "\"protected\"",
    "\"public\"",
    "\"record\"",
    "\"redeclare\"",
    "\"replaceable\"",
    "\"results\"",
    "\"then\"",
    "\"true\"",
    "\"type\"",
    "\"unsigned_real\"",
    "\".\"",
    "\"when\"",
    "\"while\"",
    "\"within\"",
    "\"return\"",
    "\"break\"",
    "\"stream\"",
    "LESSEQ",
    "LESSGT",
    "GREATEREQ",
    "EQEQ",
    "COLON",
    "ASSIGN",
    "ML_COMMENT",
    "PLUS_EW",
    "MINUS_EW",
    "STAR_EW",
    "SLASH_EW",
    "POWER_EW",
    "\"as\"",
    "\"case\"",
    "\"equality\"",
    "\"failure\"",
    "\"local\"",
    "\"match\"",
    "\"matchcontinue\"",
    "\"uniontype\"",
    "\"_\"",
    "\"subtypeof\"",
    "COLONCOLON",
    "LPAR",
    "RPAR",
    "LBRACK",
    "RBRACK",
    "LBRACE",
    "RBRACE",
    "PLUS",
    "MINUS",
    "STAR",
    "COMMA",
    "LESS",
    "GREATER",
    "EQUALS",
    "SEMICOLON",
    "POWER",
    "MOD",
    "WS",
    "SLASH",
    "NL",
    "ML_COMMENT_CHAR",
    "an identifier",
    "an identifier",
    "NONDIGIT",
    "DIGIT",
    "EXPONENT",
    "UNSIGNED_INTEGER",
    "STRING",
    "SCHAR",
    "QCHAR",
    "SESCAPE",
    "ESC",
    "ALGORITHM_STATEMENT",
    "ARGUMENT_LIST",
    "CLASS_DEFINITION",
    "CLASS_EXTENDS",
    "CLASS_MODIFICATION",
    "CODE_EXPRESSION",
    "CODE_MODIFICATION",
    "CODE_ELEMENT",
    "CODE_EQUATION",
    "CODE_INITIALEQUATION",
    "CODE_ALGORITHM",
    "CODE_INITIALALGORITHM",
    "COMMENT",
    "COMPONENT_DEFINITION",
    "DECLARATION",
    "DEFINITION",
    "ENUMERATION_LITERAL",
    "ELEMENT",
    "ELEMENT_MODIFICATION",
    "ELEMENT_REDECLARATION",
    "EQUATION_STATEMENT",
    "EXTERNAL_ANNOTATION",
    "INITIAL_EQUATION",
    "INITIAL_ALGORITHM",
    "IMPORT_DEFINITION",
    "IDENT_LIST",
    "EXPRESSION_LIST",
    "EXTERNAL_FUNCTION_CALL",
    "FOR_INDICES",
    "FOR_ITERATOR",
    "FUNCTION_CALL",
    "INITIAL_FUNCTION_CALL",
    "FUNCTION_ARGUMENTS",
    "NAMED_ARGUMENTS",
    "QUALIFIED",
    "RANGE2",
    "RANGE3",
    "STORED_DEFINITION",
    "STRING_COMMENT",
    "UNARY_MINUS",
    "UNARY_PLUS",
    "UNARY_MINUS_EW",
    "UNARY_PLUS_EW",
    "UNQUALIFIED",
    "FLAT_IDENT",
    "TYPE_LIST",
    "EMPTY",
    "RLESS",
    "RGREATER",
    "INTERACTIVE_STMT",
    "INTERACTIVE_ALG",
    "INTERACTIVE_EXP",
    nullptr,
};
// The table is indexed by the node type itself, so the position of each name counts. The assert
// compares lengths only: with 172 types it wants 173 entries, the last one the end marker. A
// missing name stops the build, but two swapped names do not.
static_assert(sizeof(tokenNames) / sizeof(tokenNames[0]) == modelica_tree_parser::NUM_TOKEN_TYPES + 1);

using T = modelica_tree_parserTokenTypes;

// A constant set of node types with a constant-time member test.
struct TypeSet {
  // Starts out all false, so a type that no constructor names is no member.
  bool member[modelica_tree_parser::NUM_TOKEN_TYPES] = {};
  // The sets below are constexpr objects, so this loop runs during compilation, where a write
  // outside the array is an error. A type number beyond the table therefore fails the build.
  constexpr TypeSet(std::initializer_list<int> types) {
    for (int t : types) member[t] = true;
  }
  // Copies the base set first and then adds to the copy; the base stays as it was. Naming a type
  // the base already has changes nothing.
  constexpr TypeSet(const TypeSet& base, std::initializer_list<int> more) : TypeSet(base) {
    for (int t : more) member[t] = true;
  }
  // The two bounds come before the array access on purpose: a negative or too large type answers
  // false and never reaches the index.
  constexpr bool operator()(int type) const {
    return type >= 0 && type < modelica_tree_parser::NUM_TOKEN_TYPES && member[type];
  }
};

// The 55 node types with which an expression can begin.
constexpr TypeSet expressionStart{
    T::AND, T::DER, T::END, T::FALSE_, T::FUNCTION, T::IF, T::NOT, T::OR, T::TRUE_,
    T::UNSIGNED_REAL, T::DOT, T::AS, T::MATCH, T::MATCHCONTINUE, T::WILD,
    T::LESSEQ, T::LESSGT, T::GREATEREQ, T::EQEQ, T::PLUS_EW, T::MINUS_EW, T::STAR_EW,
    T::SLASH_EW, T::POWER_EW, T::COLONCOLON, T::LPAR, T::LBRACK, T::LBRACE, T::PLUS,
    T::MINUS, T::STAR, T::LESS, T::GREATER, T::POWER, T::SLASH,
    T::IDENT, T::UNSIGNED_INTEGER, T::STRING,
    T::CODE_EXPRESSION, T::CODE_MODIFICATION, T::CODE_ELEMENT, T::CODE_EQUATION,
    T::CODE_INITIALEQUATION, T::CODE_ALGORITHM, T::CODE_INITIALALGORITHM, T::FUNCTION_CALL,
    T::INITIAL_FUNCTION_CALL, T::RANGE2, T::RANGE3, T::UNARY_MINUS, T::UNARY_PLUS,
    T::UNARY_MINUS_EW, T::UNARY_PLUS_EW, T::RLESS, T::RGREATER};
// A subscript is an expression or a bare colon, which selects a whole dimension. Building on
// expressionStart keeps the two in step when an expression type is added.
constexpr TypeSet subscriptStart{expressionStart, {T::COLON}};
constexpr TypeSet classPartStart{T::ALGORITHM, T::EQUATION, T::PROTECTED, T::PUBLIC,
                                 T::INITIAL_EQUATION, T::INITIAL_ALGORITHM};
constexpr TypeSet declarationStart{T::DOT, T::IDENT, T::FLAT_IDENT};
// Much narrower than subscriptStart: a name, an unsigned integer or a colon, and no operators or
// calls.
constexpr TypeSet flatSubscriptStart{T::COLON, T::IDENT, T::UNSIGNED_INTEGER};

// Counts distinct types, since a type listed twice sets the same flag twice. The asserts below
// thus notice a repeated entry as well as a forgotten one.
constexpr int countMembers(const TypeSet& s) {
  int n = 0;
  for (bool b : s.member) n += b ? 1 : 0;
  return n;
}
// Adding one type to expressionStart means raising both numbers, here to 56 and below to 57,
// because the subscript set is derived from this one.
static_assert(countMembers(expressionStart) == 55);
// 55 expression types plus COLON. If COLON were ever put into expressionStart too, the two counts
// would be equal.
static_assert(countMembers(subscriptStart) == 56);

}  // namespace

modelica_tree_parser::modelica_tree_parser() = default;

modelica_tree_parser::~modelica_tree_parser() = default;

// INTERACTIVE_EXP is the last node type, the name just before the end marker in the table. A type
// added after it has to take its place here.
void modelica_tree_parser::init_ast_factory(antlr::ASTFactory& factory) {
  factory.setMaxNodeType(INTERACTIVE_EXP);
}

antlr::RefAST modelica_tree_parser::getAST() { return returnAST; }

// The upper test lets a type equal to getNumTokens() through: with 172 types, index 172 reads the
// end marker, so the result is nullptr just as for a type out of range.
const char* modelica_tree_parser::getTokenName(int type) const {
  if (type < 0 || type > getNumTokens()) return nullptr;
  return tokenNames[type];
}

// Counts the node types without the end marker, so it is one less than the length of the name
// table.
int modelica_tree_parser::getNumTokens() const { return NUM_TOKEN_TYPES; }

const char* const* modelica_tree_parser::getTokenNames() const { return tokenNames; }

// The sets have internal linkage, so rules in the other walker sources reach them through these
// members. NULL_TREE_LOOKAHEAD is in none of the five sets, so a loop that tests one of them ends
// when the siblings run out.
bool modelica_tree_parser::inExpressionStartSet(int type) { return expressionStart(type); }
bool modelica_tree_parser::inSubscriptStartSet(int type) { return subscriptStart(type); }
bool modelica_tree_parser::inClassPartStartSet(int type) { return classPartStart(type); }
bool modelica_tree_parser::inDeclarationStartSet(int type) { return declarationStart(type); }
bool modelica_tree_parser::inFlatSubscriptStartSet(int type) { return flatSubscriptStart(type); }

// True for the prefix keywords and for DOT or IDENT, which begin the type name when there is no
// prefix. The redeclaration rules use it to tell a component from a CLASS_DEFINITION.
bool modelica_tree_parser::startsComponentClause(int type) {
  using T = modelica_tree_parserTokenTypes;
  switch (type) {
    case T::CONSTANT: case T::DISCRETE: case T::FLOW: case T::INPUT: case T::OUTPUT:
    case T::PARAMETER: case T::STREAM: case T::DOT: case T::IDENT:
      return true;
    default:
      return false;
  }
}

// Always throws. Rules rely on that: after a call in a default branch they go on as if one of the
// accepted types had been seen, or end without a return.
void modelica_tree_parser::noViableAlt(WalkNode t) const {
  throw antlr::NoViableAltException(orNull(t));
}

antlr::RefAST modelica_tree_parser::orNull(WalkNode t) {
  // The walk uses WalkNode, but the runtime's exceptions hold a counted reference, so the
  // conversion is made only here, on the way to an error.
  if (t) return t.counted();
  // A limit of 0 selects the runtime's shared sentinel; with another value the thread-local one
  // below is used.
  if (Parser::detail::detachedStackLimit == 0) return ASTNULL;
  // A parse on a worker thread must not share the runtime's sentinel (its
  // reference count is no atomic): it gets one of its own, which the match
  // rejects as the sentinel is rejected.
  thread_local antlr::RefAST local(new antlr::ASTNULLType());
  // The copy handed out changes the reference count of this thread's own sentinel, not that of the
  // shared one.
  return local;
}

// The error of the runtime's match for a node that is missing or of another type.
void modelica_tree_parser::mismatch(WalkNode t, int type) {
  // The final false means that the given type was expected, not that it was the one type excluded.
  // The name table lets the exception spell out both types in its message.
  throw antlr::MismatchedTokenException(getTokenNames(), getNumTokens(), orNull(t), type, false);
}

// The position comes from the node, the file from the parse glue's current state, and the
// read-only flag from the caller. It must therefore run while the node's own file is still the
// current one. With no node the four position numbers are 0.
Absyn::Info modelica_tree_parser::nodeInfo(WalkNode t, bool readOnly) {
  const walker_glue::Position pos = walker_glue::nodePosition(t.get());
  const std::string& name = walker_glue::currentFileName();
  const std::string& absolute = walker_glue::currentFileAbsolute();
  // fileName_ is kept between calls and rebuilt only when the file changes, so the nodes of one
  // file do not each construct a new name. An empty absolute path is compared as the plain name:
  // for "a.mo" without an absolute path, the cached entry matches when its absolute() is "a.mo".
  if (fileName_.str() != name || fileName_.absolute() != (absolute.empty() ? name : absolute))
    fileName_ = Absyn::FileName(name, absolute);
  return Absyn::INFO{fileName_, readOnly, pos.line, pos.column,
                     pos.endLine, pos.endColumn, Absyn::TIMESTAMP{0.0, 0.0}};
}
