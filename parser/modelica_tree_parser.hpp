// The tree walker: turns the intermediate tree of MyAST nodes that the
// Modelica, flat-model and interactive-input parsers build into values of
// the abstract syntax tree (Absyn) and of interactive input (Interactive).
//
// Every rule is a method that takes the first node of its construct (a node
// handle that may be empty, see WalkNode), walks the construct, leaves the node after it in
// `_retTree` (the resume node, from which the caller goes on) and returns its
// value. Decisions look at the type of the current node alone; the end of a
// run of siblings counts as NULL_TREE_LOOKAHEAD. A decision that finds no
// alternative throws antlr::NoViableAltException, a missing or mistyped
// required node antlr::MismatchedTokenException; no rule catches either, so
// the first error ends the walk and reaches the parse entry point.
//
// The rules live in parser/walker/<family>.cpp.
#pragma once

// The runtime's reference-counting header trips a false use-after-free
// warning of g++ 12 wherever node handles are inlined.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
#include <antlr/AST.hpp>
#include <antlr/ASTFactory.hpp>
#include <antlr/TreeParser.hpp>
#pragma GCC diagnostic pop

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Absyn.hpp"
#include "modelica_tree_parserTokenTypes.hpp"
#include "parser/MyAST.hpp"
#include "parser/Parser.hpp"

// A node of the tree being walked, or no node. It holds no reference: whoever
// gives a tree to a rule keeps it alive while the rule runs and while the
// resume node it leaves is used. Its getters read the node in place.
class WalkNode {
 public:
  WalkNode() noexcept = default;
  // The node of a handle; the tree must be one of MyAST nodes.
  WalkNode(const antlr::RefAST& t) noexcept : node_(static_cast<MyAST*>(t.get())) {}
  explicit WalkNode(MyAST* node) noexcept : node_(node) {}

  explicit operator bool() const noexcept { return node_ != nullptr; }
  // The getters are the handle's own, so that `t->getFirstChild()` reads as
  // it does on a counted handle.
  const WalkNode* operator->() const noexcept { return this; }
  WalkNode getFirstChild() const noexcept { return WalkNode(node_->firstChildNode()); }
  WalkNode getNextSibling() const noexcept { return WalkNode(node_->nextSiblingNode()); }
  int getType() const noexcept { return node_->nodeType(); }
  std::string getText() const { return std::string(node_->textView()); }
  // The text in place, valid while the tree lives.
  std::string_view getTextView() const { return node_->textView(); }
  MyAST* get() const noexcept { return node_; }
  // A counted handle on the node; empty for no node.
  antlr::RefAST counted() const { return antlr::RefAST(node_); }

  friend bool operator==(const WalkNode& a, const WalkNode& b) noexcept { return a.node_ == b.node_; }

 private:
  MyAST* node_ = nullptr;
};

class modelica_tree_parser : public antlr::TreeParser, public modelica_tree_parserTokenTypes {
 public:
  // Number of node types of the walker's vocabulary (0-171).
  static constexpr int NUM_TOKEN_TYPES = 172;

  modelica_tree_parser();
  ~modelica_tree_parser() override;

  // Lets the parse's node factory make nodes of every walker type (up to 171).
  static void init_ast_factory(antlr::ASTFactory& factory);

  antlr::RefAST getAST() override;
  const char* getTokenName(int type) const override;
  int getNumTokens() const override;
  const char* const* getTokenNames() const override;

  // The resume node of the last rule that returned (while its tree lives).
  antlr::RefAST resumeNode() const { return _retTree.counted(); }

  // ---- Entry rules.
  Absyn::Program stored_definition(WalkNode _t);
  Absyn::InteractiveStmts interactive_statements(WalkNode _t);

  // ---- Prefixes, restrictions, operators.
  struct TypePrefix {
    bool flow = false;
    bool stream = false;
    Absyn::Variability variability = Absyn::Variability::VAR;
    Absyn::Direction direction = Absyn::Direction::BIDIR;
  };
  void type_prefix(WalkNode _t, TypePrefix& prefix);
  Absyn::Restriction class_restriction(WalkNode _t);
  Absyn::Operator relational_operator(WalkNode _t);

  // ---- Names, imports, within clauses, string comments.
  Absyn::Path name_path(WalkNode _t);
  std::string name_path_text(WalkNode _t);
  Absyn::Import implicit_import_name(WalkNode _t);
  Absyn::Import explicit_import_name(WalkNode _t);
  Absyn::Within within_clause(WalkNode _t);
  std::string string_concatenation(WalkNode _t);
  std::optional<std::string> string_comment(WalkNode _t);
  std::vector<Absyn::Ident> ident_list(WalkNode _t);

  // ---- Declarations and component clauses.
  std::string flat_subscript(WalkNode _t);
  std::string flat_array_subscripts(WalkNode _t);
  Absyn::Component declaration(WalkNode _t);
  Absyn::ComponentItem component_declaration(WalkNode _t);
  std::vector<Absyn::ComponentItem> component_list(WalkNode _t);
  Absyn::ElementSpec component_clause(WalkNode _t);
  Absyn::ElementSpec component_clause1(WalkNode _t);

  // ---- Elements.
  Absyn::Element element(WalkNode _t);
  std::vector<Absyn::ElementItem> element_list(WalkNode _t);
  Absyn::ClassPart public_element_list(WalkNode _t);
  Absyn::ClassPart protected_element_list(WalkNode _t);
  std::vector<Absyn::ElementItem> local_declarations(WalkNode _t);
  Absyn::ElementSpec import_clause(WalkNode _t);

  // ---- Class definitions and bodies.
  Absyn::Class class_definition(WalkNode _t, bool final_);
  Absyn::ClassDef class_specifier(WalkNode _t, std::optional<std::string>& name);
  std::vector<Absyn::ClassPart> composition(WalkNode _t);
  Absyn::ClassDef short_class_specifier(WalkNode _t);
  Absyn::ClassDef enumeration(WalkNode _t);
  Absyn::EnumLiteral enumeration_literal(WalkNode _t);
  Absyn::ClassDef der_class_specifier(WalkNode _t);
  Absyn::ClassDef overloading(WalkNode _t);
  Absyn::ExternalDecl external_clause(WalkNode _t);

  // ---- Modifications, annotations, comments, extends clauses.
  std::vector<Absyn::ElementArg> class_modification(WalkNode _t);
  std::vector<Absyn::ElementArg> argument_list(WalkNode _t);
  Absyn::ElementArg argument(WalkNode _t);
  Absyn::ElementArg element_redeclaration(WalkNode _t);
  Absyn::ElementArg element_replaceable(WalkNode _t, bool each, bool final_, bool redeclare);
  Absyn::ElementSpec constraining_clause(WalkNode _t);
  Absyn::Annotation annotation(WalkNode _t);
  Absyn::Annotation external_annotation(WalkNode _t);
  std::optional<Absyn::Comment> comment(WalkNode _t);
  Absyn::ElementSpec extends_clause(WalkNode _t);
  Absyn::Modification modification(WalkNode _t);
  Absyn::ElementArg element_modification(WalkNode _t, bool each, bool final_);
  Absyn::ElementArg element_modification_or_replaceable(WalkNode _t);
  Absyn::Exp condition_attribute(WalkNode _t);

  // ---- References, subscripts, types, named arguments, connections.
  Absyn::ComponentRef component_reference(WalkNode _t);
  std::vector<Absyn::Subscript> array_subscripts(WalkNode _t);
  Absyn::Subscript subscript(WalkNode _t);
  // The name text of a flattened declaration; `lastSubscripts` receives the
  // subscripts of the name's last part, or nothing when it has none.
  std::string flat_component_reference(WalkNode _t,
                                       std::optional<std::vector<Absyn::Subscript>>& lastSubscripts);
  Absyn::TypeSpec type_specifier(WalkNode _t);
  // The parts of a type specifier, for a caller that places them itself.
  struct TypeSpecParts {
    Absyn::Path path;
    std::optional<std::vector<Absyn::TypeSpec>> typeArgs;
    std::optional<Absyn::ArrayDim> dims;
  };
  TypeSpecParts type_specifier_parts(WalkNode _t);
  std::vector<Absyn::TypeSpec> type_specifier_list(WalkNode _t);
  Absyn::NamedArg named_argument(WalkNode _t);
  std::vector<Absyn::NamedArg> named_arguments(WalkNode _t);
  Absyn::Equation connect_clause(WalkNode _t);
  Absyn::ComponentRef connector_ref(WalkNode _t);
  Absyn::ComponentRef connector_ref_2(WalkNode _t);

  // ---- Algorithms.
  Absyn::ClassPart algorithm_clause(WalkNode _t);
  std::vector<Absyn::AlgorithmItem> algorithm_list(WalkNode _t);
  Absyn::AlgorithmItem algorithm_statement(WalkNode _t);
  Absyn::Algorithm for_statement(WalkNode _t);
  Absyn::Algorithm while_statement(WalkNode _t);
  Absyn::Algorithm when_statement(WalkNode _t);
  std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>> algorithm_elsewhen(WalkNode _t);
  Absyn::Algorithm if_statement(WalkNode _t);
  std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>> algorithm_elseif(WalkNode _t);
  std::vector<Absyn::ForIterator> for_indices(WalkNode _t);
  Absyn::FunctionArgs for_iterator(WalkNode _t);

  // ---- Equations and match cases.
  Absyn::ClassPart equation_clause(WalkNode _t);
  std::vector<Absyn::EquationItem> equation_list(WalkNode _t);
  Absyn::EquationItem equation_statement(WalkNode _t);
  Absyn::Equation equality_equation(WalkNode _t);
  Absyn::Equation if_equation(WalkNode _t);
  std::pair<Absyn::Exp, std::vector<Absyn::EquationItem>> equation_elseif(WalkNode _t);
  Absyn::Equation for_equation(WalkNode _t);
  Absyn::Equation when_equation(WalkNode _t);
  std::pair<Absyn::Exp, std::vector<Absyn::EquationItem>> equation_elsewhen(WalkNode _t);
  std::vector<Absyn::Case> match_cases(WalkNode _t);

  // ---- Expressions.
  Absyn::Exp expression(WalkNode _t);
  Absyn::Exp if_expression(WalkNode _t);
  std::pair<Absyn::Exp, Absyn::Exp> elseif_expression(WalkNode _t);
  Absyn::Exp expression_or_empty(WalkNode _t);
  Absyn::Exp case_pattern(WalkNode _t);
  Absyn::Exp tuple_expression_list(WalkNode _t);
  Absyn::Exp code_expression(WalkNode _t);
  Absyn::Exp cons_expression(WalkNode _t);
  Absyn::Exp simple_expression(WalkNode _t);
  Absyn::Exp logical_expression(WalkNode _t);
  Absyn::Exp logical_term(WalkNode _t);
  Absyn::Exp logical_factor(WalkNode _t);
  Absyn::Exp relation(WalkNode _t);
  Absyn::Exp arithmetic_expression(WalkNode _t);
  Absyn::Exp unary_arithmetic_expression(WalkNode _t);
  Absyn::Exp term(WalkNode _t);
  Absyn::Exp factor(WalkNode _t);
  Absyn::Exp primary(WalkNode _t);

  // ---- Calls and argument lists.
  std::vector<Absyn::Exp> expression_list(WalkNode _t);
  Absyn::FunctionArgs function_arguments(WalkNode _t);
  Absyn::FunctionArgs function_call_args(WalkNode _t);
  Absyn::Exp reference_or_call(WalkNode _t);
  Absyn::Exp partial_function_call(WalkNode _t);
  Absyn::Algorithm function_call_statement(WalkNode _t);
  Absyn::Equation function_call_equation(WalkNode _t);

  // ---- The walker's constant sets of node types.
  static bool inExpressionStartSet(int type);
  static bool inSubscriptStartSet(int type);
  static bool inClassPartStartSet(int type);
  static bool inDeclarationStartSet(int type);
  static bool inFlatSubscriptStartSet(int type);
  // The node types a component clause begins with (type prefixes or a type name).
  static bool startsComponentClause(int type);

 private:
  // The type of a node, NULL_TREE_LOOKAHEAD for no node.
  static int la(WalkNode t) {
    Parser::checkDetachedStack();
    return t ? t.getType() : NULL_TREE_LOOKAHEAD;
  }
  // A counted handle on the node or, for no node, the no-node sentinel.
  static antlr::RefAST orNull(WalkNode t);
  [[noreturn]] void noViableAlt(WalkNode t) const;
  // The number of nodes from the node through its last sibling: the room a
  // list of a node's children needs, made at once instead of as it grows.
  static std::size_t runLength(WalkNode t) {
    std::size_t n = 0;
    for (; t; t = t.getNextSibling()) ++n;
    return n;
  }
  // Matches a node of the given type (mismatched-node error otherwise).
  void matchType(WalkNode t, int type) {
    if (!t || t.getType() != type) mismatch(t, type);
  }
  [[noreturn]] void mismatch(WalkNode t, int type);
  // The source information of an element or class-definition node.
  Absyn::Info nodeInfo(WalkNode t, bool readOnly);

  antlr::RefAST returnAST;
  WalkNode _retTree;

 public:
  // One part of a qualified reference before the reference is built: its
  // identifier node and its subscripts.
  struct RefQualifier {
    WalkNode ident;
    std::vector<Absyn::Subscript> subscripts;
  };

 private:
  // Scratch stacks of the rules that collect a chain before building it from
  // its inner end (names, references, operator chains). A rule pushes above
  // the size it finds and cuts back to that size before it returns; rules it
  // calls meanwhile do the same, so one stack serves every depth and keeps its
  // room from one construct to the next. An error ends the walk, so what it
  // leaves above a base is never read.
  std::vector<WalkNode> nodeStack_;
  std::vector<RefQualifier> refStack_;
  // The current file's name as the source information of this walk holds it:
  // made once and shared by every position, remade if the name changes.
  Absyn::FileName fileName_;
};
