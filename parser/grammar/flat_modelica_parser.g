// The parser of flat Modelica files (".mof"): the Modelica parser with the
// rules that flattened models need changed. Components carry their full
// dotted names (Real a.b[2].c;), class names may be dotted paths, no
// expression begins with "function", "::" chains are loops, and algorithms
// have neither "equality" statements nor the "=" form.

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

class flat_modelica_parser extends modelica_parser;

options {
    importVocab = ModelicaVocab;
}

{
public:
    // Sets the factory's highest node type to the parser's last type
    // (168).
    static void init_ast_factory(antlr::ASTFactory& factory)
    {
        factory.setMaxNodeType(NUM_TOKENS - 1);
    }

protected:
    static constexpr grammar_support::Dialect dialect = grammar_support::Dialect::Flat;

    bool guessing() const { return inputState->guessing > 0; }
    void no_viable_alternative() { throw antlr::NoViableAltException(LT(1), getFilename()); }
    bool section_ends() { return grammar_support::section_ends(LA(1), LA(2)); }
    bool equation_list_ends() { return grammar_support::equation_list_ends(LA(1), LA(2), dialect); }
    bool algorithm_list_ends() { return grammar_support::algorithm_list_ends(LA(1), LA(2), dialect); }
    bool argument_tail_stops() { return grammar_support::argument_tail_stops(LA(1), LA(2)); }
    bool argument_tail_continues() { return grammar_support::argument_tail_continues(LA(1), LA(2), dialect); }
}

// As the Modelica rule, but the end of the input is not required: whatever
// follows the last class definition is left unread.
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
        { #stored_definition = #([STORED_DEFINITION, "STORED_DEFINITION"], #stored_definition); }
    ;

// The class name is a dotted name.
class_specifier :
        n:name_path class_specifier_named[#n]
    |   EXTENDS! start:IDENT ( class_modification )? string_comment composition END! stop:IDENT!
        {
            if (start->getText() != stop->getText())
                throw antlr::RecognitionException("The identifier at start and end are different",
                                                  ::Parser::current_file_name(), stop->getLine(), stop->getColumn());
            #class_specifier = #([CLASS_EXTENDS, "CLASS_EXTENDS"], #class_specifier);
        }
    ;

// The end name is a dotted name, compared identifier by identifier; a
// difference is reported at the "end" token.
class_specifier_named[RefMyAST name] :
        string_comment composition e:END! stop:name_path!
        {
            if (name && !grammar_support::same_name_path(name, #stop))
                throw antlr::RecognitionException("The identifier at start and end are different",
                                                  ::Parser::current_file_name(), e->getLine(), e->getColumn());
        }
    |   EQUALS^ base_prefix type_specifier ( class_modification )? comment
    |   EQUALS^ enumeration
    |   EQUALS^ der_class_specifier
    |   EQUALS^ overloading
    |   SUBTYPEOF^ type_specifier
    ;

// As the Modelica rule, but only the end position of an element is set, and
// an annotation item sets none.
element_list
{
    RefMyAST last;
}
    :   ( ( e:element { last = #e; } | annotation { last = RefMyAST(); } )
          s:SEMICOLON!
          {
              if (last) {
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

// The declared name is a whole component reference; with a modification it
// goes under a FLAT_IDENT node.
declaration
{
    bool modified = false;
}
    :   component_reference ( modification { modified = true; } )?
        {
            if (modified)
                #declaration = #([FLAT_IDENT, "FLAT_IDENT"], #declaration);
        }
    ;

expression :
        code_expression
    |   cons_expression
    |   if_expression
    |   MATCH^ expression_or_empty local_declarations match_cases END! MATCH!
    |   MATCHCONTINUE^ expression_or_empty local_declarations match_cases END! MATCHCONTINUE!
    ;

// "::" chains are read in a loop and group to the left.
cons_expression :
        simple_expression ( COLONCOLON^ simple_expression )*
    |   IDENT AS^ cons_expression
    ;

algorithm_statement :
        ( assign_clause
        | if_statement
        | for_statement
        | while_statement
        | when_statement
        | RETURN
        | BREAK
        | FAILURE^ LPAR! algorithm_statement RPAR!
        )
        { #algorithm_statement = #([ALGORITHM_STATEMENT, "ALGORITHM_STATEMENT"], #algorithm_statement); }
        comment
    ;
    exception
    catch [antlr::RecognitionException& ex] {
        if (guessing()) throw;
        algorithm_statement_AST = RefMyAST(antlr::nullAST);
        grammar_support::resynchronise(*this, ex, grammar_support::Resume::Semicolon);
    }

assign_clause :
        cons_expression ( ASSIGN^ expression | )
    ;
