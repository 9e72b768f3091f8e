// The parser of interactive input: statements and expressions separated by
// ";", as a client sends them or a script holds them. It is the Modelica
// parser with an entry rule of its own; since the end of the input may follow
// an expression or a statement here, the generator recomputes every decision
// that tests a follow set.

header "post_include_hpp" {
#include "parser/MyAST.hpp"
#include <antlr/ASTFactory.hpp>
#include <antlr/NoViableAltException.hpp>
#include <antlr/SemanticException.hpp>
#include "parser/Parser.hpp"
#include "runtime/ErrorQueue.hpp"
#include <bitset>
#include <initializer_list>
#include <string>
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
