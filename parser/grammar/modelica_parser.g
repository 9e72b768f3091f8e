// The Modelica parser (with the Tarsk extensions): tokens of the Modelica
// lexer into the intermediate tree of MyAST nodes that the walker reads. The
// tree shapes are the contract with the walker.
//
// Conventions: k = 2, no default error handler. Syntax errors are recovered
// only by element_list, element, the statement and equation rules and the
// section bodies; everything else travels to the parse entry points.
//
// Lists that can be long (section bodies, statement and equation lists,
// expression lists, argument tails, case equations) are loops, with their
// end decisions written out so that they take the same decisions and raise
// the same errors as the right-recursive forms of the language definition.
//
// The flat-model and interactive parsers inherit this grammar.

header "post_include_hpp" {
#include "parser/MyAST.hpp"
#include "parser/Parser.hpp"
#include "parser/grammar_support.hpp"
#include <antlr/ASTFactory.hpp>
#include <antlr/NoViableAltException.hpp>
#include <antlr/SemanticException.hpp>
}

options {
    language = "Cpp";
}

class modelica_parser extends Parser;

options {
    k = 2;
    buildAST = true;
    defaultErrorHandler = false;
    importVocab = ModelicaVocab;
    ASTLabelType = "RefMyAST";
}

{
public:
    // Sets the factory's highest node type to the parser's last type
    // (168 here; 171 in the interactive parser).
    static void init_ast_factory(antlr::ASTFactory& factory)
    {
        factory.setMaxNodeType(NUM_TOKENS - 1);
    }

protected:
    static constexpr grammar_support::Dialect dialect = grammar_support::Dialect::Modelica;

    bool guessing() const { return inputState->guessing > 0; }
    void no_viable_alternative() { throw antlr::NoViableAltException(LT(1), getFilename()); }
    bool section_ends() { return grammar_support::section_ends(LA(1), LA(2)); }
    bool equation_list_ends() { return grammar_support::equation_list_ends(LA(1), LA(2), dialect); }
    bool algorithm_list_ends() { return grammar_support::algorithm_list_ends(LA(1), LA(2), dialect); }
    bool argument_tail_stops() { return grammar_support::argument_tail_stops(LA(1), LA(2)); }
    bool argument_tail_continues() { return grammar_support::argument_tail_continues(LA(1), LA(2), dialect); }
}

// ---------------------------------------------------------------------------
// Stored definition and class definitions

stored_definition :
        ( within_clause SEMICOLON! )?
        ( ( FINAL )? cd:class_definition s:SEMICOLON!
            {
                if (#cd) {
                    #cd->set_end_line(s->getLine());
                    #cd->set_end_column(s->getColumn());
                }
            }
        )*
        EOF!
        { #stored_definition = #([STORED_DEFINITION, "STORED_DEFINITION"], #stored_definition); }
    ;

within_clause :
        WITHIN^ ( name_path )?
    ;

class_definition :
        ( ENCAPSULATED )?
        ( PARTIAL )?
        class_restriction
        class_specifier
        { #class_definition = #([CLASS_DEFINITION, "CLASS_DEFINITION"], #class_definition); }
    ;

class_restriction :
        ( CLASS
        | MODEL
        | RECORD
        | BLOCK
        | ( EXPANDABLE )? CONNECTOR
        | TYPE
        | PACKAGE
        | FUNCTION
        | UNIONTYPE
        )
    ;

class_specifier :
        i:IDENT class_specifier_named[#i]
    |   EXTENDS! start:IDENT ( class_modification )? string_comment composition END! stop:IDENT!
        {
            if (start->getText() != stop->getText())
                throw antlr::RecognitionException("The identifier at start and end are different",
                                                  ::Parser::current_file_name(), stop->getLine(), stop->getColumn());
            #class_specifier = #([CLASS_EXTENDS, "CLASS_EXTENDS"], #class_specifier);
        }
    ;

class_specifier_named[RefMyAST name] :
        string_comment composition END! stop:IDENT!
        {
            if (name && name->getText() != stop->getText())
                throw antlr::RecognitionException("The identifier at start and end are different",
                                                  ::Parser::current_file_name(), stop->getLine(), stop->getColumn());
        }
    |   EQUALS^ base_prefix type_specifier ( class_modification )? comment
    |   EQUALS^ enumeration
    |   EQUALS^ der_class_specifier
    |   EQUALS^ overloading
    |   SUBTYPEOF^ type_specifier
    ;

der_class_specifier :
        DER^ LPAR! name_path COMMA! ident_list RPAR! comment
    ;

enumeration :
        ENUMERATION^ LPAR! ( enum_list | COLON ) RPAR! comment
    ;

enum_list :
        enumeration_literal ( COMMA! enumeration_literal )*
    ;

enumeration_literal :
        IDENT comment
        { #enumeration_literal = #([ENUMERATION_LITERAL, "ENUMERATION_LITERAL"], #enumeration_literal); }
    ;

overloading :
        OVERLOAD^ LPAR! name_list RPAR! comment
    ;

composition :
        element_list
        ( public_element_list
        | protected_element_list
        | initial_equation_clause
        | initial_algorithm_clause
        | equation_clause
        | algorithm_clause
        )*
        ( external_clause )?
    ;

external_clause :
        EXTERNAL^
        ( language_specification )?
        ( external_function_call )?
        ( annotation )?
        SEMICOLON!
        ( external_annotation )?
    ;

external_annotation :
        annotation SEMICOLON!
        { #external_annotation = #([EXTERNAL_ANNOTATION, "EXTERNAL_ANNOTATION"], #external_annotation); }
    ;

public_element_list :
        PUBLIC^ element_list
    ;

protected_element_list :
        PROTECTED^ element_list
    ;

language_specification :
        STRING
    ;

external_function_call :
        ( component_reference EQUALS^ )?
        IDENT LPAR! ( expression_list )? RPAR!
        { #external_function_call = #([EXTERNAL_FUNCTION_CALL, "EXTERNAL_FUNCTION_CALL"], #external_function_call); }
    ;

// The elements of a list; the ";" that ends an element gives the element
// its end position.
element_list
{
    RefMyAST last;
}
    :   ( ( e:element { last = #e; } | annotation )
          s:SEMICOLON!
          {
              if (last) {
                  last->set_line(last->line());
                  last->set_column(last->column());
                  last->set_end_line(s->getLine());
                  last->set_end_column(s->getColumn());
                  RefMyAST child = RefMyAST(last->getFirstChild());
                  if (child) {
                      child->set_end_line(s->getLine());
                      child->set_end_column(s->getColumn());
                  }
              }
          }
        )*
    ;
    exception
    catch [antlr::RecognitionException& ex] {
        if (guessing()) throw;
        grammar_support::resynchronise(*this, ex, grammar_support::Resume::ElementList);
    }

element
{
    bool component = false;
}
    :   import_clause
    |   extends_clause
    |   defineunit_clause
    |   ( REDECLARE )?
        ( FINAL )?
        ( INNER )?
        ( OUTER )?
        ( ( class_definition | component_clause { component = true; } )
        | REPLACEABLE ( class_definition | component_clause { component = true; } )
          ( constraining_clause comment )?
        )
        {
            if (component)
                #element = #([DECLARATION, "DECLARATION"], #element);
            else
                #element = #([DEFINITION, "DEFINITION"], #element);
        }
    ;
    exception
    catch [antlr::RecognitionException& ex] {
        if (guessing()) throw;
        grammar_support::resynchronise(*this, ex, grammar_support::Resume::Semicolon);
    }

// ---------------------------------------------------------------------------
// Imports and names

import_clause :
        IMPORT^ ( explicit_import_name | implicit_import_name ) comment
    ;

defineunit_clause :
        DEFINEUNIT^ IDENT ( LPAR! named_arguments RPAR! )?
    ;

explicit_import_name :
        IDENT EQUALS^ name_path
    ;

implicit_import_name
{
    bool unqualified = false;
}
    :   unqualified = import_path
        {
            if (unqualified)
                #implicit_import_name = #([UNQUALIFIED, "UNQUALIFIED"], #implicit_import_name);
            else
                #implicit_import_name = #([QUALIFIED, "QUALIFIED"], #implicit_import_name);
        }
    ;

import_path returns [bool unqualified = false]
    :   IDENT ( STAR_EW! { unqualified = true; } )?
    |   IDENT DOT^ unqualified = import_path
    ;

// ---------------------------------------------------------------------------
// Extends clauses and component clauses

extends_clause :
        EXTENDS^ name_path ( class_modification )? ( annotation )?
    ;

constraining_clause :
        ( EXTENDS^ | CONSTRAINEDBY^ ) name_path ( class_modification )?
    ;

component_clause :
        type_prefix type_specifier component_list
    ;

type_prefix :
        ( FLOW | STREAM )?
        ( DISCRETE | PARAMETER | CONSTANT )?
        ( INPUT | OUTPUT )?
    ;

base_prefix :
        type_prefix
    ;

type_specifier :
        name_path ( type_specifier_list )? ( array_subscripts )?
    ;

type_specifier_list :
        LESS! type_specifier ( COMMA type_specifier )* GREATER!
        { #type_specifier_list = #([TYPE_LIST, "TYPE_LIST"], #type_specifier_list); }
    ;

name_path :
        IDENT
    |   IDENT DOT^ name_path
    ;

name_list :
        name_path ( COMMA! name_path )*
    ;

ident_list :
        IDENT
    |   IDENT COMMA! ident_list
        { #ident_list = #([IDENT_LIST, "IDENT_LIST"], #ident_list); }
    ;

component_list :
        component_declaration ( COMMA! component_declaration )*
    ;

component_declaration :
        declaration ( condition_attribute )? comment
    ;

condition_attribute :
        IF^ expression
    ;

declaration :
        IDENT^ ( array_subscripts )? ( modification )?
    ;

component_clause1 :
        type_prefix type_specifier component_declaration1
    ;

component_declaration1 :
        declaration comment
    ;

// ---------------------------------------------------------------------------
// Modifications

modification :
        class_modification ( EQUALS expression )?
    |   EQUALS^ expression
    |   ASSIGN^ expression
    ;

class_modification :
        LPAR! ( argument_list )? RPAR!
        { #class_modification = #([CLASS_MODIFICATION, "CLASS_MODIFICATION"], #class_modification); }
    ;

argument_list :
        argument ( COMMA! argument )*
        { #argument_list = #([ARGUMENT_LIST, "ARGUMENT_LIST"], #argument_list); }
    ;

argument :
        element_modification_or_replaceable
        { #argument = #([ELEMENT_MODIFICATION, "ELEMENT_MODIFICATION"], #argument); }
    |   element_redeclaration
        { #argument = #([ELEMENT_REDECLARATION, "ELEMENT_REDECLARATION"], #argument); }
    ;

element_modification_or_replaceable :
        ( EACH )? ( FINAL )? ( element_modification | element_replaceable )
    ;

element_modification :
        component_reference ( modification )? string_comment
    ;

element_redeclaration :
        REDECLARE^ ( EACH )? ( FINAL )?
        ( class_definition | component_clause1 | element_replaceable )
    ;

element_replaceable :
        REPLACEABLE^ ( class_definition | component_clause1 ) ( constraining_clause comment )?
    ;

// ---------------------------------------------------------------------------
// Sections

equation_clause :
        EQUATION^ equation_section_body
    ;

algorithm_clause :
        ALGORITHM^ algorithm_section_body
    ;

initial_equation_clause :
        { LA(2)==EQUATION}?
        INITIAL! equation_clause
        { #initial_equation_clause = #([INITIAL_EQUATION, "INTIAL_EQUATION"], #initial_equation_clause); }
    ;

initial_algorithm_clause :
        { LA(2)==ALGORITHM }?
        INITIAL! algorithm_clause
        { #initial_algorithm_clause = #([INITIAL_ALGORITHM, "INTIAL_ALGORITHM"], #initial_algorithm_clause); }
    ;

// The items of one equation section. An item joins the tree only once its
// ";" has been read, so an error keeps the items before it.
equation_section_body
{
    RefMyAST item;
}
    :   ( options { warnWhenFollowAmbig = false; }
        : { !section_ends() }?
          ( e:equation_statement! { item = #e; } | a:annotation! { item = #a; } )
          SEMICOLON!
          { astFactory->addASTChild(currentAST, antlr::RefAST(item)); }
        )*
        section_end_check
    ;
    exception
    catch [antlr::RecognitionException& ex] {
        if (guessing()) throw;
        equation_section_body_AST = RefMyAST(currentAST.root);
        grammar_support::resynchronise(*this, ex, grammar_support::Resume::Section);
    }

algorithm_section_body
{
    RefMyAST item;
}
    :   ( options { warnWhenFollowAmbig = false; }
        : { !section_ends() }?
          ( s:algorithm_statement! { item = #s; } | a:annotation! { item = #a; } )
          SEMICOLON!
          { astFactory->addASTChild(currentAST, antlr::RefAST(item)); }
        )*
        section_end_check
    ;
    exception
    catch [antlr::RecognitionException& ex] {
        if (guessing()) throw;
        algorithm_section_body_AST = RefMyAST(currentAST.root);
        grammar_support::resynchronise(*this, ex, grammar_support::Resume::Section);
    }

// Matches nothing; raises no-viable-alternative unless a section ends here.
section_end_check
{
    if (!section_ends()) no_viable_alternative();
}
    :
    ;

equation_statement :
        ( equality_equation
        | if_equation
        | for_equation
        | connect_clause
        | when_equation
        | FAILURE^ LPAR! equation_statement RPAR!
        | EQUALITY^ LPAR! expression ( EQUALS! | COMMA! ) expression RPAR!
        )
        { #equation_statement = #([EQUATION_STATEMENT, "EQUATION_STATEMENT"], #equation_statement); }
        comment
    ;
    exception
    catch [antlr::RecognitionException& ex] {
        if (guessing()) throw;
        grammar_support::resynchronise(*this, ex, grammar_support::Resume::Semicolon);
    }

algorithm_statement :
        ( assign_clause
        | if_statement
        | for_statement
        | while_statement
        | when_statement
        | RETURN
        | BREAK
        | EQUALITY^ LPAR! expression ( COMMA! | ASSIGN! | EQUALS! ) expression RPAR!
        | FAILURE^ LPAR! algorithm_statement RPAR!
        )
        { #algorithm_statement = #([ALGORITHM_STATEMENT, "ALGORITHM_STATEMENT"], #algorithm_statement); }
        comment
    ;
    exception
    catch [antlr::RecognitionException& ex] {
        if (guessing()) throw;
        // A statement with an error is left out whole, its comment included.
        algorithm_statement_AST = RefMyAST(antlr::nullAST);
        grammar_support::resynchronise(*this, ex, grammar_support::Resume::Semicolon);
    }

equality_equation :
        cons_expression ( EQUALS^ expression )?
    ;

assign_clause :
        cons_expression
        ( ASSIGN^ expression
        | eq:EQUALS^ expression
          {
              throw antlr::RecognitionException(
                  "Algorithms can not contain equations ('='), use assignments (':=') instead",
                  ::Parser::current_file_name(), eq->getLine(), eq->getColumn());
          }
        |
        )
    ;

if_equation :
        IF^ expression THEN! equation_list ( equation_elseif )* ( ELSE equation_list )? END! IF!
    ;

equation_elseif :
        ELSEIF^ expression THEN! equation_list
    ;

for_equation :
        FOR^ for_indices LOOP! equation_list END! FOR!
    ;

when_equation :
        WHEN^ expression THEN! equation_list ( equation_elsewhen )* END! WHEN!
    ;

equation_elsewhen :
        ELSEWHEN^ expression THEN! equation_list
    ;

equation_list :
        ( options { warnWhenFollowAmbig = false; }
        : { !equation_list_ends() }? equation_statement SEMICOLON! )*
        equation_list_end_check
    ;

equation_list_end_check
{
    if (!equation_list_ends()) no_viable_alternative();
}
    :
    ;

if_statement :
        IF^ expression THEN! algorithm_list ( algorithm_elseif )* ( ELSE algorithm_list )? END! IF!
    ;

algorithm_elseif :
        ELSEIF^ expression THEN! algorithm_list
    ;

for_statement :
        FOR^ for_indices LOOP! algorithm_list END! FOR!
    ;

while_statement :
        WHILE^ expression LOOP! algorithm_list END! WHILE!
    ;

when_statement :
        WHEN^ expression THEN! algorithm_list ( algorithm_elsewhen )* END! WHEN!
    ;

algorithm_elsewhen :
        ELSEWHEN^ expression THEN! algorithm_list
    ;

algorithm_list :
        ( options { warnWhenFollowAmbig = false; }
        : { !algorithm_list_ends() }? algorithm_statement SEMICOLON! )*
        algorithm_list_end_check
    ;

algorithm_list_end_check
{
    if (!algorithm_list_ends()) no_viable_alternative();
}
    :
    ;

connect_clause :
        CONNECT^ LPAR! connector_ref COMMA! connector_ref RPAR!
    ;

connector_ref :
        IDENT^ ( array_subscripts )? ( DOT^ connector_ref_2 )?
    ;

connector_ref_2 :
        IDENT^ ( array_subscripts )?
    ;

// ---------------------------------------------------------------------------
// Quoted sections

code_equation_clause :
        EQUATION^ ( ( equation_statement | annotation ) SEMICOLON! )*
    ;

code_initial_equation_clause :
        { LA(2)==EQUATION }?
        INITIAL! code_equation_clause
        { #code_initial_equation_clause = #([INITIAL_EQUATION, "INTIAL_EQUATION"], #code_initial_equation_clause); }
    ;

code_algorithm_clause :
        ALGORITHM^ ( ( algorithm_statement | annotation ) SEMICOLON! )*
    ;

code_initial_algorithm_clause :
        { LA(2) == ALGORITHM }?
        INITIAL! ALGORITHM^ ( ( algorithm_statement | annotation ) SEMICOLON! )*
        { #code_initial_algorithm_clause = #([INITIAL_ALGORITHM, "INTIAL_ALGORITHM"], #code_initial_algorithm_clause); }
    ;

// ---------------------------------------------------------------------------
// Expressions

expression :
        code_expression
    |   cons_expression
    |   partial_function_call
    |   if_expression
    |   MATCH^ expression_or_empty local_declarations match_cases END! MATCH!
    |   MATCHCONTINUE^ expression_or_empty local_declarations match_cases END! MATCHCONTINUE!
    ;

expression_or_empty :
        expression
    |   LPAR! RPAR!
        { #expression_or_empty = #[EMPTY, "EMPTY"]; }
    ;

local_declarations :
        ( LOCAL^ element_list )?
    ;

match_cases :
        ( match_case )+ ( match_else )?
    ;

match_case :
        CASE^ case_pattern string_comment local_declarations
        ( EQUATION! case_equation_list )?
        THEN! expression_or_empty SEMICOLON!
    ;

match_else :
        ELSE^ string_comment local_declarations
        ( EQUATION! case_equation_list )?
        THEN! expression_or_empty SEMICOLON!
    ;

case_pattern :
        expression_or_empty
    ;

case_equation_list :
        ( equation_statement SEMICOLON! )*
        case_equation_list_end_check
    ;

case_equation_list_end_check
{
    if (LA(1) != THEN) no_viable_alternative();
}
    :
    ;

code_expression
{
    int kind = 0;
}
    :   CODE! LPAR!
        ( code_algorithm_clause { kind = CODE_ALGORITHM; }
        | code_equation_clause { kind = CODE_EQUATION; }
        | ( expression RPAR ) => expression { kind = CODE_EXPRESSION; }
        | modification { kind = CODE_MODIFICATION; }
        | element ( SEMICOLON! )? { kind = CODE_ELEMENT; }
        | code_initial_equation_clause { kind = CODE_INITIALEQUATION; }
        | code_initial_algorithm_clause { kind = CODE_INITIALALGORITHM; }
        )
        RPAR!
        {
            if (#code_expression) {
                const char* text = "CODE_EXPRESSION";
                switch (kind) {
                case CODE_MODIFICATION: text = "CODE_MODIFICATION"; break;
                case CODE_ELEMENT: text = "CODE_ELEMENT"; break;
                case CODE_EQUATION: case CODE_INITIALEQUATION: text = "CODE_EQUATION"; break;
                case CODE_ALGORITHM: case CODE_INITIALALGORITHM: text = "CODE_ALGORITHM"; break;
                default: break;
                }
                RefMyAST quoted = RefMyAST(astFactory->create(kind, text));
                quoted->setFirstChild(antlr::RefAST(#code_expression));
                #code_expression = quoted;
            }
        }
    ;

if_expression :
        IF^ expression THEN! expression ( elseif_expression )* ELSE! expression
    ;

elseif_expression :
        ELSEIF^ expression THEN! expression
    ;

cons_expression :
        simple_expression ( COLONCOLON^ cons_expression )?
    |   IDENT AS^ cons_expression
    ;

simple_expression
{
    int operands = 1;
}
    :   logical_expression
        ( COLON! logical_expression { operands = 2; }
          ( COLON! logical_expression { operands = 3; } )?
        )?
        {
            if (operands == 3)
                #simple_expression = #([RANGE3, "RANGE3"], #simple_expression);
            else if (operands == 2)
                #simple_expression = #([RANGE2, "RANGE2"], #simple_expression);
        }
    ;

logical_expression :
        logical_term ( OR^ logical_term )*
    ;

logical_term :
        logical_factor ( AND^ logical_factor )*
    ;

logical_factor :
        ( NOT^ )? relation
    ;

relation :
        arithmetic_expression
        ( ( LESS^ | LESSEQ^ | GREATER^ | GREATEREQ^ | EQEQ^ | LESSGT^ ) arithmetic_expression )?
    ;

arithmetic_expression :
        unary_arithmetic_expression ( ( PLUS^ | MINUS^ | PLUS_EW^ | MINUS_EW^ ) term )*
    ;

unary_arithmetic_expression :
        PLUS! term
        { #unary_arithmetic_expression = #([UNARY_PLUS, "PLUS"], #unary_arithmetic_expression); }
    |   MINUS! term
        { #unary_arithmetic_expression = #([UNARY_MINUS, "MINUS"], #unary_arithmetic_expression); }
    |   PLUS_EW! term
        { #unary_arithmetic_expression = #([UNARY_PLUS_EW, "PLUS"], #unary_arithmetic_expression); }
    |   MINUS_EW! term
        { #unary_arithmetic_expression = #([UNARY_MINUS_EW, "MINUS"], #unary_arithmetic_expression); }
    |   term
    ;

term :
        factor ( ( STAR^ | SLASH^ | STAR_EW^ | SLASH_EW^ ) factor )*
    ;

factor :
        primary ( ( POWER^ | POWER_EW^ ) primary )?
    ;

primary :
        UNSIGNED_INTEGER
    |   UNSIGNED_REAL
    |   STRING
    |   FALSE_
    |   TRUE_
    |   reference_or_call
    |   DER^ function_call_args
    |   LPAR^ expression_list RPAR!
    |   LBRACK^ expression_list ( SEMICOLON! expression_list )* RBRACK!
    |   LBRACE^ positional_arguments RBRACE!
    |   END
    ;

reference_or_call
{
    bool call = false;
}
    :   component_reference ( function_call_args { call = true; } )?
        {
            if (call)
                #reference_or_call = #([FUNCTION_CALL, "FUNCTION_CALL"], #reference_or_call);
        }
    |   INITIAL LPAR! RPAR!
        { #reference_or_call = #([INITIAL_FUNCTION_CALL, "INITIAL_FUNCTION_CALL"], #reference_or_call); }
    ;

partial_function_call :
        FUNCTION^ component_reference function_call_args
    ;

component_reference :
        IDENT^ ( array_subscripts )? ( DOT^ component_reference )?
    |   WILD
    ;

function_call_args :
        LPAR! function_arguments RPAR!
        { #function_call_args = #([FUNCTION_ARGUMENTS, "FUNCTION_ARGUMENTS"], #function_call_args); }
    ;

function_arguments :
        positional_arguments ( named_arguments )?
    ;

positional_arguments
{
    bool iterator = false;
    bool open = true;
}
    :   { (LA(1) == IDENT && LA(2) == EQUALS) || LA(1) == RPAR || LA(1) == RBRACE }?
    |   expression
        ( positional_argument_tail[open]
        | FOR^ for_indices { iterator = true; }
        )?
        {
            if (iterator)
                #positional_arguments = #([FOR_ITERATOR, "FOR_ITERATOR"], #positional_arguments);
            else
                #positional_arguments = #([EXPRESSION_LIST, "EXPRESSION_LIST"], #positional_arguments);
        }
    ;

// The positional arguments after the first one, each after a comma; after a
// comma the list may also stop in front of a named argument. Its expressions
// join the caller's list as siblings.
positional_argument_tail[bool& open] :
        ( { open }?
          COMMA!
          ( { argument_tail_continues() }? expression
          | { argument_tail_stops() && grammar_support::clear(open) }?
          )
        )+
        argument_list_end_check
    ;

argument_list_end_check
{
    if (LA(1) != RPAR && LA(1) != RBRACE && LA(1) != IDENT) no_viable_alternative();
}
    :
    ;

named_arguments :
        named_argument_list
        { #named_arguments = #([NAMED_ARGUMENTS, "NAMED_ARGUMENTS"], #named_arguments); }
    ;

named_argument_list :
        named_argument ( COMMA! named_argument )*
    ;

named_argument :
        IDENT EQUALS^ expression
    ;

for_indices :
        for_index ( COMMA! for_index )*
    ;

for_index :
        IDENT ( IN expression )?
    ;

expression_list :
        expression_list_elements
        { #expression_list = #([EXPRESSION_LIST, "EXPRESSION_LIST"], #expression_list); }
    ;

expression_list_elements :
        expression ( COMMA! expression )*
        expression_list_end_check
    ;

expression_list_end_check
{
    if (LA(1) != RPAR && LA(1) != RBRACK && LA(1) != SEMICOLON) no_viable_alternative();
}
    :
    ;

array_subscripts :
        LBRACK^ subscript ( COMMA! subscript )* RBRACK!
    ;

subscript :
        expression
    |   COLON
    ;

// ---------------------------------------------------------------------------
// Comments and annotations

comment :
        ( string_comment ( annotation )? )
        { #comment = #([COMMENT, "COMMENT"], #comment); }
    ;

string_comment :
        ( STRING ( PLUS^ STRING )* )?
        {
            if (#string_comment)
                #string_comment = #([STRING_COMMENT, "STRING_COMMENT"], #string_comment);
        }
    ;

annotation :
        ANNOTATION^ class_modification
    ;
