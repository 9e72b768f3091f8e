/*
 * Helpers for grammar parsers: recovery after a syntax error, two-token lookahead tests and a
 * comparison of dotted names. Recovery moves the parser itself, skipping tokens up to a resume
 * point and queueing one message, or throwing when the input ends first. The lookahead tests
 * consume nothing: they look up the next two token types in constant sets and answer yes or no,
 * with the dialect narrowing or widening some answers. The sets are function-local statics, built
 * on first use and only read afterwards, so parses on several threads share them.
 */
#include "parser/grammar_support.hpp"

#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"

#include <string>
#include <vector>

namespace grammar_support {

using T = modelicaTokenTypes;

TokenSet::TokenSet(std::initializer_list<int> types) {
  for (int t : types) bits_.set(static_cast<size_t>(t));
}

// Returns the exception rather than throwing it, so the caller writes the throw. The position is
// that of the next unconsumed token.
antlr::RecognitionException unexpected_end_of_file(antlr::LLkParser& parser) {
  antlr::RefToken t = parser.LT(1);
  return antlr::RecognitionException("unexpected end of file", Parser::current_file_name(), t->getLine(),
                                     t->getColumn());
}

namespace {

// ElementList stops at "external" but not at "initial"; Section does the reverse. The end-of-file
// token is in none of the sets, so a skipping loop has to test for it separately.
const TokenSet& resumeSet(Resume resume) {
  static const TokenSet semicolon{T::SEMICOLON};
  static const TokenSet elementList{T::PUBLIC, T::PROTECTED, T::EQUATION, T::ALGORITHM, T::EXTERNAL, T::END};
  static const TokenSet section{T::END, T::EQUATION, T::ALGORITHM, T::INITIAL, T::PROTECTED, T::PUBLIC};
  switch (resume) {
    case Resume::Semicolon:
      return semicolon;
    case Resume::ElementList:
      return elementList;
    case Resume::Section:
      break;
  }
  return section;
}

}  // namespace

// Leaves the stop token unconsumed for the rule that goes on. If the next token is already a stop
// token, nothing is skipped and the message is still queued.
void resynchronise(antlr::LLkParser& parser, const antlr::RecognitionException& ex, Resume resume) {
  const std::string message = ex.getMessage();
  // An end-of-file error from an inner rule is passed outward instead of being recovered from
  // again. It is recognised by its text, which must stay identical to the one
  // unexpected_end_of_file uses.
  if (message == "unexpected end of file") throw unexpected_end_of_file(parser);
  // The start position is taken before the loop consumes tokens, so that the message spans the
  // skipped text.
  antlr::RefToken start = parser.LT(1);
  const int startLine = start->getLine();
  const int startColumn = start->getColumn();
  const TokenSet& stop = resumeSet(resume);
  while (!stop.member(parser.LA(1))) {
    if (parser.LA(1) == T::EOF_) throw unexpected_end_of_file(parser);
    parser.consume();
  }
  antlr::RefToken at = parser.LT(1);
  std::vector<std::string> tokens{message, at->getText(),
                                  std::to_string(at->getLine()) + ", column " + std::to_string(at->getColumn())};
  // Goes through Parser and not straight to the error queue, because a detached parse must hold
  // its messages back.
  Parser::addSourceMessage(2, "SYNTAX", "Error", "%s, parsing resumed at token '%s' on line %s", tokens, startLine,
                     startColumn, at->getLine(), at->getColumn(), false, Parser::current_file_name());
}

// Both tokens must fit: "initial" before "equation" gives true, "end" before the end of the file
// gives false.
bool section_ends(int la1, int la2) {
  static const TokenSet second{
      T::ALGORITHM, T::ANNOTATION, T::BLOCK, T::CLASS, T::CONNECT, T::CONNECTOR, T::CONSTANT, T::DISCRETE, T::DER,
      T::DEFINEUNIT, T::END, T::EQUATION, T::ENCAPSULATED, T::EXPANDABLE, T::EXTENDS, T::EXTERNAL, T::FALSE_,
      T::FINAL, T::FLOW, T::FOR, T::FUNCTION, T::IF, T::IMPORT, T::INITIAL, T::INNER, T::INPUT, T::MODEL, T::NOT,
      T::OUTER, T::OUTPUT, T::PACKAGE, T::PARAMETER, T::PARTIAL, T::PROTECTED, T::PUBLIC, T::RECORD, T::REDECLARE,
      T::REPLACEABLE, T::TRUE_, T::TYPE, T::UNSIGNED_REAL, T::WHEN, T::WHILE, T::RETURN, T::BREAK, T::STREAM,
      T::PLUS_EW, T::MINUS_EW, T::EQUALITY, T::FAILURE, T::UNIONTYPE, T::WILD, T::LPAR, T::LBRACK, T::LBRACE,
      T::PLUS, T::MINUS, T::SEMICOLON, T::IDENT, T::UNSIGNED_INTEGER, T::STRING};
  return resumeSet(Resume::Section).member(la1) && second.member(la2);
}

namespace {

bool listEndFirst(int la1) { return la1 == T::ELSE || la1 == T::ELSEIF || la1 == T::ELSEWHEN || la1 == T::END; }

}  // namespace

// The second tokens: what may follow "else" (a statement or equation),
// "elseif" and "elsewhen" (an expression) and "end" (the closing keyword).
// Flat-model files have no expression that begins with "function".
bool equation_list_ends(int la1, int la2, Dialect dialect) {
  static const TokenSet second{
      T::CODE, T::CONNECT, T::DER, T::END, T::FALSE_, T::FOR, T::FUNCTION, T::IF, T::INITIAL, T::NOT, T::TRUE_,
      T::UNSIGNED_REAL, T::WHEN, T::PLUS_EW, T::MINUS_EW, T::EQUALITY, T::FAILURE, T::MATCH, T::MATCHCONTINUE,
      T::WILD, T::LPAR, T::LBRACK, T::LBRACE, T::PLUS, T::MINUS, T::IDENT, T::UNSIGNED_INTEGER, T::STRING};
  if (dialect == Dialect::Flat && la2 == T::FUNCTION) return false;
  // An identifier may follow "else", as in "else x = 1", so the set holds it; after "end" it is
  // excluded again. Thus "end if" gives true and "end Foo" false.
  return listEndFirst(la1) && second.member(la2) && !(la1 == T::END && la2 == T::IDENT);
}

// Unlike the equation test, this one accepts "while", "return" and "break" as second token and not
// "connect", so "end while" gives true only here.
bool algorithm_list_ends(int la1, int la2, Dialect dialect) {
  static const TokenSet second{
      T::CODE, T::DER, T::END, T::FALSE_, T::FOR, T::FUNCTION, T::IF, T::INITIAL, T::NOT, T::TRUE_,
      T::UNSIGNED_REAL, T::WHEN, T::WHILE, T::RETURN, T::BREAK, T::PLUS_EW, T::MINUS_EW, T::EQUALITY, T::FAILURE,
      T::MATCH, T::MATCHCONTINUE, T::WILD, T::LPAR, T::LBRACK, T::LBRACE, T::PLUS, T::MINUS, T::IDENT,
      T::UNSIGNED_INTEGER, T::STRING};
  if (dialect == Dialect::Flat && (la2 == T::FUNCTION || la2 == T::EQUALITY)) return false;
  return listEndFirst(la1) && second.member(la2) && !(la1 == T::END && la2 == T::IDENT);
}

// True for the start of a named argument, such as "y = 2" in "f(x, y = 2)". The set of second
// tokens in argument_tail_continues lacks EQUALS, so the two tests never both hold for one pair.
bool argument_tail_stops(int la1, int la2) {
  return (la1 == T::RPAR || la1 == T::RBRACE || la1 == T::IDENT) && la2 == T::EQUALS;
}

// In interactive input the end of the input may follow an argument too.
bool argument_tail_continues(int la1, int la2, Dialect dialect) {
  static const TokenSet first{T::CODE, T::DER, T::END, T::FALSE_, T::FUNCTION, T::IF, T::INITIAL, T::MATCH,
                              T::MATCHCONTINUE, T::NOT, T::TRUE_, T::UNSIGNED_REAL, T::PLUS_EW, T::MINUS_EW,
                              T::WILD, T::LPAR, T::LBRACK, T::LBRACE, T::PLUS, T::MINUS, T::IDENT,
                              T::UNSIGNED_INTEGER, T::STRING};
  static const TokenSet second{
      T::AND, T::CODE, T::DER, T::END, T::FALSE_, T::FUNCTION, T::IF, T::INITIAL, T::NOT, T::OR, T::TRUE_,
      T::UNSIGNED_REAL, T::DOT, T::LESSEQ, T::LESSGT, T::GREATEREQ, T::EQEQ, T::COLON, T::PLUS_EW, T::MINUS_EW,
      T::STAR_EW, T::SLASH_EW, T::POWER_EW, T::AS, T::MATCH, T::MATCHCONTINUE, T::WILD, T::COLONCOLON, T::LPAR,
      T::RPAR, T::LBRACK, T::LBRACE, T::RBRACE, T::PLUS, T::MINUS, T::STAR, T::COMMA, T::LESS, T::GREATER,
      T::POWER, T::SLASH, T::IDENT, T::UNSIGNED_INTEGER, T::STRING, T::RLESS, T::RGREATER};
  if (dialect == Dialect::Flat && (la1 == T::FUNCTION || la2 == T::FUNCTION)) return false;
  if (dialect == Dialect::Interactive && la2 == T::EOF_) return first.member(la1);
  return first.member(la1) && second.member(la2);
}

// Expects names nested to the right: a.b.c is a DOT whose first child is a and whose next child is
// the DOT of b and c. Each round compares one part and steps to the rest. For a.b against a.b.c,
// the a parts match, then the leaf b meets a DOT and the answer is false.
bool same_name_path(RefMyAST a, RefMyAST b) {
  while (a && b) {
    const bool aDot = a->getType() == T::DOT;
    const bool bDot = b->getType() == T::DOT;
    if (aDot != bDot) return false;
    // Leaves are compared by text alone; their token types and children play no part.
    if (!aDot) return a->getText() == b->getText();
    RefMyAST aFirst = RefMyAST(a->getFirstChild());
    RefMyAST bFirst = RefMyAST(b->getFirstChild());
    if (!aFirst || !bFirst || aFirst->getText() != bFirst->getText()) return false;
    a = RefMyAST(aFirst->getNextSibling());
    b = RefMyAST(bFirst->getNextSibling());
  }
  // Reached when a side has run out: two null names are equal, a null and a non-null one are not.
  return !a && !b;
}

}  // namespace grammar_support
