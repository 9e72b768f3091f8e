// The Modelica lexer: characters of a source text into the token stream that
// the Modelica, flat-model and interactive parsers read. Token types come from
// the shared vocabulary (ModelicaVocabTokenTypes.txt), so every number and
// keyword is pinned there.

header "post_include_hpp" {
#include <antlr/CharScanner.hpp>
}

options {
    language = "Cpp";
}

class modelica_lexer extends Lexer;

options {
    k = 1;
    charVocabulary = '\3'..'\377';
    exportVocab = modelica;
    importVocab = ModelicaVocab;
    testLiterals = false;
    defaultErrorHandler = false;
    caseSensitiveLiterals = true;
}

LPAR      : '(' ;
RPAR      : ')' ;
LBRACK    : '[' ;
RBRACK    : ']' ;
LBRACE    : '{' ;
RBRACE    : '}' ;
COMMA     : ',' ;
SEMICOLON : ';' ;
MOD       : '%' ;

// "+&" and "+." are the plain operator too.
PLUS  : '+' ( '&' | '.' )? ;
MINUS : '-' ( '.' )? ;
STAR  : '*' ( '.' )? ;
POWER : '^' ( '.' )? ;

EQUALS
    : '=' ( '=' ( '&' | '.' )? { $setType(EQEQ); } )?
    ;

LESS
    : '<' ( '.'
          | '=' ( '.' )? { $setType(LESSEQ); }
          | '>' ( '.' )? { $setType(LESSGT); }
          )?
    ;

GREATER
    : '>' ( '.'
          | '=' ( '.' )? { $setType(GREATEREQ); }
          )?
    ;

COLON
    : ':' ( ':' { $setType(COLONCOLON); }
          | '=' { $setType(ASSIGN); }
          )?
    ;

// "/" and "/." are the division operator; block and line comments are skipped.
// Block comments do not nest: the first "*/" ends one.
SLASH
    : '/' ( '*'
            ( options { greedy = true; warnWhenFollowAmbig = false; }
            : { LA(2) != '/' }? '*'
            | ML_COMMENT_CHAR
            )*
            "*/" { $setType(antlr::Token::SKIP); }
          | '/' ( ~('\n' | '\r') )* { $setType(antlr::Token::SKIP); }
          | '.'
          )?
    ;

// One blank, tab or line end per token; each is skipped.
WS
    : ( ' ' | '\t' | NL ) { $setType(antlr::Token::SKIP); }
    ;

protected
NL
    : ( '\r' '\n' | '\n' ) { newline(); }
    ;

protected
ML_COMMENT_CHAR
    : NL
    | ~('*' | '\n' | '\r')
    ;

// Numbers, the lone ".", and the element-wise operators ".+", ".-", ".*",
// "./" and ".^". No value is computed: the token keeps its text.
UNSIGNED_INTEGER
    : '.' { $setType(DOT); }
      ( ( DIGIT )+ ( EXPONENT )? { $setType(UNSIGNED_REAL); }
      | '+' { $setType(PLUS_EW); }
      | '-' { $setType(MINUS_EW); }
      | '*' { $setType(STAR_EW); }
      | '/' { $setType(SLASH_EW); }
      | '^' { $setType(POWER_EW); }
      )?
    | ( DIGIT )+
      ( '.' ( DIGIT )* { $setType(UNSIGNED_REAL); } )?
      ( EXPONENT { $setType(UNSIGNED_REAL); } )?
    ;

protected
EXPONENT
    : ( 'e' | 'E' ) ( '+' | '-' )? ( DIGIT )+
    ;

protected
DIGIT
    : '0'..'9'
    ;

protected
NONDIGIT
    : 'a'..'z' | 'A'..'Z'
    ;

// Identifiers, keywords (through the keyword table) and the wildcard "_".
// A quoted identifier keeps its quotes, so it never becomes a keyword.
IDENT
    options { testLiterals = true; }
    : ( NONDIGIT | '_' { $setType(WILD); } )
      ( ( NONDIGIT | DIGIT | '_' ) { $setType(IDENT); } )*
    | QIDENT
    ;

protected
QIDENT
    : '\'' ( QCHAR | SESCAPE )+ '\''
    ;

protected
QCHAR
    : NL
    | '\t'
    | ~('\'' | '\\' | '\n' | '\r' | '\t')
    ;

// A string keeps its escapes as written; the enclosing quotes are dropped.
STRING
    : '"'! ( SCHAR | SESCAPE )* '"'!
    ;

protected
SCHAR
    : NL
    | '\t'
    | ~('"' | '\\' | '\n' | '\r' | '\t')
    ;

protected
SESCAPE
    : '\\' ( '\\' | '"' | '\'' | '?' | 'a' | 'b' | 'f' | 'n' | 'r' | 't' | 'v' )
    ;

protected
ESC
    : '\\' ( '"' | '\\' )
    ;
