// What the three parser grammars share besides their rules: the recovery
// after a syntax error and the decisions that end the loops of long lists.
// The sets depend on the grammar (Modelica, flat-model or interactive input)
// as the language definition's right-recursive rules would give them.
#pragma once

#include "modelicaTokenTypes.hpp"
#include "parser/MyAST.hpp"

#include <antlr/LLkParser.hpp>
#include <antlr/RecognitionException.hpp>

#include <bitset>
#include <initializer_list>

namespace grammar_support {

enum class Dialect { Modelica, Flat, Interactive };

// A constant set of token types.
class TokenSet {
 public:
  TokenSet(std::initializer_list<int> types);
  bool member(int t) const { return t >= 0 && t < 256 && bits_.test(static_cast<size_t>(t)); }

 private:
  std::bitset<256> bits_;
};

// Whether a token type is in one of a generated parser's constant sets, read
// from the words the generator writes for the set: `count` of them, 32 types
// to a word, the lowest type in the lowest bit. Types past the set's last
// word are in no set.
inline bool in_set(const unsigned long* words, unsigned int count, unsigned int t) {
  return t < count * 32u && ((words[t >> 5] >> (t & 31u)) & 1u) != 0;
}

// Where a recovery resumes.
enum class Resume { Semicolon, ElementList, Section };

// The recovery after a syntax error, outside guessing: skip to a resume
// token (not consumed) and queue one message naming the error, the resume
// token and its position. The end of the input is passed on as "unexpected
// end of file", with nothing queued.
void resynchronise(antlr::LLkParser& parser, const antlr::RecognitionException& ex, Resume resume);

// "unexpected end of file" at the current token.
antlr::RecognitionException unexpected_end_of_file(antlr::LLkParser& parser);

// A section body ends at a section keyword ("external" is none) followed by
// a token that may follow one.
bool section_ends(int la1, int la2);
// The statement list of a compound equation or statement ends at "else",
// "elseif", "elsewhen" or "end", unless "end" is followed by a name.
bool equation_list_ends(int la1, int la2, Dialect dialect);
bool algorithm_list_ends(int la1, int la2, Dialect dialect);
// After a comma between positional arguments: the list stops in front of a
// named argument, or goes on with an expression.
bool argument_tail_stops(int la1, int la2);
bool argument_tail_continues(int la1, int la2, Dialect dialect);

// Whether two name paths (an IDENT, or "." over an IDENT and the rest) name
// the same identifiers in the same order.
bool same_name_path(RefMyAST a, RefMyAST b);

// Clears a flag from inside a semantic predicate, which also runs while
// guessing; always true.
inline bool clear(bool& flag) {
  flag = false;
  return true;
}

}  // namespace grammar_support
