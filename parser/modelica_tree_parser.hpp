// The tree walker: turns the intermediate tree of MyAST nodes that the
// Modelica, flat-model and interactive-input parsers build into values of
// the abstract syntax tree (Absyn) and of interactive input (Interactive).
//
// Every rule is a method that takes the first node of its construct (a node
// handle that may be empty), walks the construct, leaves the node after it in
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
#pragma GCC diagnostic ignored "-Wuse-after-free"
#include <antlr/AST.hpp>
#include <antlr/ASTFactory.hpp>
#include <antlr/TreeParser.hpp>
#pragma GCC diagnostic pop

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/Absyn.hpp"
#include "interactive/Interactive.hpp"
#include "modelica_tree_parserTokenTypes.hpp"
#include "parser/Parser.hpp"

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

  // The resume node of the last rule that returned.
  antlr::RefAST resumeNode() const { return _retTree; }

  // ---- Entry rules.
  Absyn::Program stored_definition(antlr::RefAST _t);
  Interactive::InteractiveStmts interactive_statements(antlr::RefAST _t);

  // ---- Prefixes, restrictions, operators.
  struct TypePrefix {
    bool flow = false;
    bool stream = false;
    Absyn::Variability variability = Absyn::Variability::VAR;
    Absyn::Direction direction = Absyn::Direction::BIDIR;
  };
  void type_prefix(antlr::RefAST _t, TypePrefix& prefix);
  Absyn::Restriction class_restriction(antlr::RefAST _t);
  Absyn::Operator relational_operator(antlr::RefAST _t);

  // ---- Names, imports, within clauses, string comments.
  Absyn::Path name_path(antlr::RefAST _t);
  std::string name_path_text(antlr::RefAST _t);
  Absyn::Import implicit_import_name(antlr::RefAST _t);
  Absyn::Import explicit_import_name(antlr::RefAST _t);
  Absyn::Within within_clause(antlr::RefAST _t);
  std::string string_concatenation(antlr::RefAST _t);
  std::optional<std::string> string_comment(antlr::RefAST _t);
  std::vector<Absyn::Ident> ident_list(antlr::RefAST _t);

  // ---- Declarations and component clauses.
  std::string flat_subscript(antlr::RefAST _t);
  std::string flat_array_subscripts(antlr::RefAST _t);
  Absyn::Component declaration(antlr::RefAST _t);
  Absyn::ComponentItem component_declaration(antlr::RefAST _t);
  std::vector<Absyn::ComponentItem> component_list(antlr::RefAST _t);
  Absyn::ElementSpec component_clause(antlr::RefAST _t);
  Absyn::ElementSpec component_clause1(antlr::RefAST _t);

  // ---- Elements.
  Absyn::Element element(antlr::RefAST _t);
  std::vector<Absyn::ElementItem> element_list(antlr::RefAST _t);
  Absyn::ClassPart public_element_list(antlr::RefAST _t);
  Absyn::ClassPart protected_element_list(antlr::RefAST _t);
  std::vector<Absyn::ElementItem> local_declarations(antlr::RefAST _t);
  Absyn::ElementSpec import_clause(antlr::RefAST _t);

  // ---- Class definitions and bodies.
  Absyn::Class class_definition(antlr::RefAST _t, bool final_);
  Absyn::ClassDef class_specifier(antlr::RefAST _t, std::optional<std::string>& name);
  std::vector<Absyn::ClassPart> composition(antlr::RefAST _t);
  Absyn::ClassDef short_class_specifier(antlr::RefAST _t);
  Absyn::ClassDef enumeration(antlr::RefAST _t);
  Absyn::EnumLiteral enumeration_literal(antlr::RefAST _t);
  Absyn::ClassDef der_class_specifier(antlr::RefAST _t);
  Absyn::ClassDef overloading(antlr::RefAST _t);
  Absyn::ExternalDecl external_clause(antlr::RefAST _t);

  // ---- Modifications, annotations, comments, extends clauses.
  std::vector<Absyn::ElementArg> class_modification(antlr::RefAST _t);
  std::vector<Absyn::ElementArg> argument_list(antlr::RefAST _t);
  Absyn::ElementArg argument(antlr::RefAST _t);
  Absyn::ElementArg element_redeclaration(antlr::RefAST _t);
  Absyn::ElementArg element_replaceable(antlr::RefAST _t, bool each, bool final_, bool redeclare);
  Absyn::ElementSpec constraining_clause(antlr::RefAST _t);
  Absyn::Annotation annotation(antlr::RefAST _t);
  Absyn::Annotation external_annotation(antlr::RefAST _t);
  std::optional<Absyn::Comment> comment(antlr::RefAST _t);
  Absyn::ElementSpec extends_clause(antlr::RefAST _t);
  Absyn::Modification modification(antlr::RefAST _t);
  Absyn::ElementArg element_modification(antlr::RefAST _t, bool each, bool final_);
  Absyn::ElementArg element_modification_or_replaceable(antlr::RefAST _t);
  Absyn::Exp condition_attribute(antlr::RefAST _t);

  // ---- References, subscripts, types, named arguments, connections.
  Absyn::ComponentRef component_reference(antlr::RefAST _t);
  std::vector<Absyn::Subscript> array_subscripts(antlr::RefAST _t);
  Absyn::Subscript subscript(antlr::RefAST _t);
  // The name text of a flattened declaration; `lastSubscripts` receives the
  // subscripts of the name's last part, or nothing when it has none.
  std::string flat_component_reference(antlr::RefAST _t,
                                       std::optional<std::vector<Absyn::Subscript>>& lastSubscripts);
  Absyn::TypeSpec type_specifier(antlr::RefAST _t);
  std::vector<Absyn::TypeSpec> type_specifier_list(antlr::RefAST _t);
  Absyn::NamedArg named_argument(antlr::RefAST _t);
  std::vector<Absyn::NamedArg> named_arguments(antlr::RefAST _t);
  Absyn::Equation connect_clause(antlr::RefAST _t);
  Absyn::ComponentRef connector_ref(antlr::RefAST _t);
  Absyn::ComponentRef connector_ref_2(antlr::RefAST _t);

  // ---- Algorithms.
  Absyn::ClassPart algorithm_clause(antlr::RefAST _t);
  std::vector<Absyn::AlgorithmItem> algorithm_list(antlr::RefAST _t);
  Absyn::AlgorithmItem algorithm_statement(antlr::RefAST _t);
  Absyn::Algorithm for_statement(antlr::RefAST _t);
  Absyn::Algorithm while_statement(antlr::RefAST _t);
  Absyn::Algorithm when_statement(antlr::RefAST _t);
  std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>> algorithm_elsewhen(antlr::RefAST _t);
  Absyn::Algorithm if_statement(antlr::RefAST _t);
  std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>> algorithm_elseif(antlr::RefAST _t);
  std::vector<Absyn::ForIterator> for_indices(antlr::RefAST _t);
  Absyn::FunctionArgs for_iterator(antlr::RefAST _t);

  // ---- Equations and match cases.
  Absyn::ClassPart equation_clause(antlr::RefAST _t);
  std::vector<Absyn::EquationItem> equation_list(antlr::RefAST _t);
  Absyn::EquationItem equation_statement(antlr::RefAST _t);
  Absyn::Equation equality_equation(antlr::RefAST _t);
  Absyn::Equation if_equation(antlr::RefAST _t);
  std::pair<Absyn::Exp, std::vector<Absyn::EquationItem>> equation_elseif(antlr::RefAST _t);
  Absyn::Equation for_equation(antlr::RefAST _t);
  Absyn::Equation when_equation(antlr::RefAST _t);
  std::pair<Absyn::Exp, std::vector<Absyn::EquationItem>> equation_elsewhen(antlr::RefAST _t);
  std::vector<Absyn::Case> match_cases(antlr::RefAST _t);

  // ---- Expressions.
  Absyn::Exp expression(antlr::RefAST _t);
  Absyn::Exp if_expression(antlr::RefAST _t);
  std::pair<Absyn::Exp, Absyn::Exp> elseif_expression(antlr::RefAST _t);
  Absyn::Exp expression_or_empty(antlr::RefAST _t);
  Absyn::Exp case_pattern(antlr::RefAST _t);
  Absyn::Exp tuple_expression_list(antlr::RefAST _t);
  Absyn::Exp code_expression(antlr::RefAST _t);
  Absyn::Exp cons_expression(antlr::RefAST _t);
  Absyn::Exp simple_expression(antlr::RefAST _t);
  Absyn::Exp logical_expression(antlr::RefAST _t);
  Absyn::Exp logical_term(antlr::RefAST _t);
  Absyn::Exp logical_factor(antlr::RefAST _t);
  Absyn::Exp relation(antlr::RefAST _t);
  Absyn::Exp arithmetic_expression(antlr::RefAST _t);
  Absyn::Exp unary_arithmetic_expression(antlr::RefAST _t);
  Absyn::Exp term(antlr::RefAST _t);
  Absyn::Exp factor(antlr::RefAST _t);
  Absyn::Exp primary(antlr::RefAST _t);

  // ---- Calls and argument lists.
  std::vector<Absyn::Exp> expression_list(antlr::RefAST _t);
  Absyn::FunctionArgs function_arguments(antlr::RefAST _t);
  Absyn::FunctionArgs function_call_args(antlr::RefAST _t);
  Absyn::Exp reference_or_call(antlr::RefAST _t);
  Absyn::Exp partial_function_call(antlr::RefAST _t);
  Absyn::Algorithm function_call_statement(antlr::RefAST _t);
  Absyn::Equation function_call_equation(antlr::RefAST _t);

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
  static int la(const antlr::RefAST& t) {
    Parser::checkDetachedStack();
    return t ? t->getType() : NULL_TREE_LOOKAHEAD;
  }
  // The node or, for no node, the no-node sentinel.
  static antlr::RefAST orNull(const antlr::RefAST& t);
  [[noreturn]] void noViableAlt(const antlr::RefAST& t) const;
  // Matches a node of the given type (mismatched-node error otherwise).
  void matchType(const antlr::RefAST& t, int type);
  // The source information of an element or class-definition node.
  static Absyn::Info nodeInfo(const antlr::RefAST& t, bool readOnly);

  antlr::RefAST returnAST;
  antlr::RefAST _retTree;
};
