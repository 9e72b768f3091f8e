// The parser of interactive input: statements and expressions separated by
// ";", as a client sends them or a script holds them. It is the Modelica
// parser with an entry rule of its own; since the end of the input may follow
// an expression or a statement here, the generator recomputes every decision
// that tests a follow set.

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

class modelica_expression_parser extends modelica_parser;

options {
    importVocab = ModelicaVocab;
}

tokens {
    INTERACTIVE_STMT; INTERACTIVE_ALG; INTERACTIVE_EXP;
}

{
public:
    // Sets the factory's highest node type to the parser's last type
    // (171).
    static void init_ast_factory(antlr::ASTFactory& factory)
    {
        factory.setMaxNodeType(NUM_TOKENS - 1);
    }

protected:
    static constexpr grammar_support::Dialect dialect = grammar_support::Dialect::Interactive;

    bool guessing() const { return inputState->guessing > 0; }
    void no_viable_alternative() { throw antlr::NoViableAltException(LT(1), getFilename()); }
    bool section_ends() { return grammar_support::section_ends(LA(1), LA(2)); }
    bool equation_list_ends() { return grammar_support::equation_list_ends(LA(1), LA(2), dialect); }
    bool algorithm_list_ends() { return grammar_support::algorithm_list_ends(LA(1), LA(2), dialect); }
    bool argument_tail_stops() { return grammar_support::argument_tail_stops(LA(1), LA(2)); }
    bool argument_tail_continues() { return grammar_support::argument_tail_continues(LA(1), LA(2), dialect); }
}

// The items in input order, then a ";" node when a ";" ends the input. Read
// in a loop: an item is the last one when it, an optional ";" and the end of
// the input follow.
interactive_statements
{
    bool last = false;
}
    :   ( ( interactive_statement ( SEMICOLON )? EOF ) =>
              interactive_statement ( SEMICOLON )? EOF! { last = true; }
        |   interactive_statement SEMICOLON!
        )+
        { if (!last) no_viable_alternative(); }
    ;

interactive_statement :
        ( expression ) => expression
        { #interactive_statement = #([INTERACTIVE_EXP, "INTERACTIVE_EXP"], #interactive_statement); }
    |   algorithm_statement
        { #interactive_statement = #([INTERACTIVE_ALG, "INTERACTIVE_ALG"], #interactive_statement); }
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
