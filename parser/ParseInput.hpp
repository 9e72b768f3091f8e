// How the generated lexer and parsers are fed: the whole source text lexed
// from memory, the common tokens (blanks, comments, identifiers and keywords,
// strings, plain numbers) scanned in one pass over the characters, keywords
// found without building strings, tokens taken from the parse's pool, and the
// parser's lookahead read from an array of token types.
//
// Nothing of this changes what the parse yields: every token carries the type,
// text, line and column the grammar's rules give it, and wherever a scan finds
// input it does not handle (an error, a rare form) the generated rule scans it
// from the same place, so errors are raised exactly as before.
#pragma once

#include <antlr/BitSet.hpp>
#include <antlr/CharInputBuffer.hpp>
#include <antlr/CommonToken.hpp>
#include <antlr/LexerSharedInputState.hpp>
#include <antlr/MismatchedCharException.hpp>
#include <antlr/Parser.hpp>
#include <antlr/TokenStream.hpp>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ParsePool.hpp"
#include "parser/Parser.hpp"

namespace parse_input {

// The base token class's own copy of the type, which only its out-of-line
// setter writes otherwise. An explicit instantiation may name a private
// member; the friend it defines hands the member out.
int antlr::Token::*tokenTypeMember() noexcept;
template <int antlr::Token::*Member>
struct TokenTypeAccess {
  friend int antlr::Token::*tokenTypeMember() noexcept { return Member; }
};
template struct TokenTypeAccess<&antlr::Token::type>;

// A token from the current parse's pool.
class PooledToken final : public antlr::CommonToken {
 public:
  // Provided, not defaulted: a new token is not cleared before its
  // members get their initial values.
  PooledToken() {}
  static void* operator new(std::size_t size) { return ParsePool::allocate(size); }
  static void operator delete(void* block) noexcept { ParsePool::releaseObject(block, sizeof(antlr::TokenRef)); }

  std::string getText() const override { return view_ != nullptr ? std::string(view_, size_) : text; }
  void setText(const std::string& s) override {
    view_ = nullptr;
    text = s;
  }
  // The text without a copy.
  std::string_view textView() const { return view_ != nullptr ? std::string_view(view_, size_) : std::string_view(text); }
  // The place of the text when the token only refers to it (a source text
  // its pool keeps), else null.
  const char* sharedText() const noexcept { return view_; }
  // The type, read without a call (the base class's getter is not inline).
  int getType() const override { return type_; }
  void setType(int t) override {
    this->*tokenTypeMember() = t;
    type_ = t;
  }
  // Type, position and text; with `shared` the token keeps only the place of
  // its text, which must live as long as the token (a source text its pool
  // keeps).
  void assign(int type, int line, int column, const char* text, std::size_t size, bool shared) {
    PooledToken::setType(type);
    this->line = line;
    this->col = column;
    if (shared) {
      view_ = text;
      size_ = size;
    } else {
      view_ = nullptr;
      this->text.assign(text, size);
    }
  }

  // Whether a token is of this very class. The test compares the type's
  // record by address only: a class with two such records would merely be
  // taken for another one, whose tokens then take the general paths.
  static bool plain(const antlr::Token* t) noexcept { return &typeid(*t) == &typeid(PooledToken); }

  // The token factory of the lexers.
  static antlr::RefToken factory();
  // Empties a handle. A pooled token that shares its pool block with its
  // count record and has no other reference is destroyed and its block given
  // back here, without the runtime's release through the record.
  static void release(antlr::RefToken& handle) noexcept;
  // Gives up a reference to a token held without a handle (none for null),
  // as release of a handle does; the common cases (one of several
  // references, a token kept as a spare) inline.
  static void release(antlr::TokenRef* ref) noexcept {
    if (ref != nullptr) {
      if (ref->count > 1) {
        --ref->count;
        return;
      }
      if (keptAsSpare(ref)) return;
    }
    antlr::RefToken h = handle(ref);
    release(h);
  }
  // Keeps the token of a last reference as a spare of its pool where it
  // can (a pooled token that shares its pool block with the record and
  // whose text takes no memory outside it); whether it did.
  static bool keptAsSpare(antlr::TokenRef* ref) noexcept {
    if (!ParsePool::owns(ref)) return false;
    antlr::Token* token = ref->ptr;
    if (!plain(token) || reinterpret_cast<char*>(token) != reinterpret_cast<char*>(ref) + sizeof(antlr::TokenRef))
      return false;
    return static_cast<PooledToken*>(token)->holdsTextInPlace() && ParsePool::keepSpare(ref);
  }
  // Whether the text, if it is the token's own, takes no memory outside the
  // token.
  bool holdsTextInPlace() const noexcept {
    const char* own = reinterpret_cast<const char*>(&text);
    return text.data() >= own && text.data() < own + sizeof text;
  }
  // The first reference to a new token; in a parse the token and its count
  // record share one pool block.
  static antlr::RefToken make();
  // The first reference to a token whose type, position and text the caller
  // sets at once (assign): a spare token of the current pool, with the
  // fields of the token it was, or a new one.
  static antlr::RefToken makeToAssign() { return handle(refToAssign()); }
  // The same as the record of its one reference, held without a handle.
  static antlr::TokenRef* refToAssign(ParsePool* pool = ParsePool::current()) {
    if (void* block = ParsePool::takeSpare(pool)) {
      auto* ref = static_cast<antlr::TokenRef*>(block);
      ref->count = 1;
      return ref;
    }
    return unwrap(make());
  }
  // A handle that takes over a reference held without one, and the
  // reverse.
  static antlr::RefToken handle(antlr::TokenRef* ref) noexcept {
    antlr::RefToken result;
    std::memcpy(static_cast<void*>(&result), &ref, sizeof ref);
    return result;
  }
  static antlr::TokenRef* unwrap(antlr::RefToken&& handle) noexcept {
    antlr::TokenRef* ref;
    std::memcpy(&ref, static_cast<const void*>(&handle), sizeof ref);
    antlr::TokenRef* none = nullptr;
    std::memcpy(static_cast<void*>(&handle), &none, sizeof none);
    return ref;
  }

 private:
  const char* view_ = nullptr;
  std::size_t size_ = 0;
  int type_ = INVALID_TYPE;  // as the base class holds it
};

// The token as a pooled one, or null.
inline const PooledToken* pooledToken(const antlr::RefToken& token) {
  const antlr::Token* t = token.get();
  if (t != nullptr && PooledToken::plain(t)) return static_cast<const PooledToken*>(t);
  return nullptr;
}

// The keyword table of a lexer, searched with the token text in place.
class KeywordTable {
 public:
  template <class Map>
  explicit KeywordTable(const Map& literals) {
    for (const auto& [text, type] : literals) insert(text, type);
  }
  // The keyword's type, or `otherwise`.
  int find(std::string_view text, int otherwise) const {
    if (text.empty()) return otherwise;
    for (std::size_t i = hash(text);; i = (i + 1) & (size - 1)) {
      const Entry& e = entries_[i];
      if (e.type == 0) return otherwise;
      if (e.text == text) return e.type;
    }
  }

 private:
  struct Entry {
    std::string_view text;
    int type = 0;
  };
  static constexpr std::size_t size = 512;
  static std::size_t hash(std::string_view t) {
    std::size_t h = t.size() * 31u;
    h = h * 131u + static_cast<unsigned char>(t[0]);
    h = h * 131u + static_cast<unsigned char>(t[t.size() - 1]);
    if (t.size() > 2) h = h * 131u + static_cast<unsigned char>(t[t.size() / 2]);
    return (h ^ (h >> 7)) & (size - 1);
  }
  void insert(const std::string& text, int type) {
    if (text.empty() || type == 0) return;
    std::size_t i = hash(text);
    while (entries_[i].type != 0) i = (i + 1) & (size - 1);
    entries_[i] = Entry{std::string_view(text), type};
  }
  Entry entries_[size];
};

// The characters of an unquoted identifier after its first: letters, digits
// and the underscore, marked in a table by code.
struct IdentParts {
  unsigned char in[256] = {};
  constexpr IdentParts() {
    for (int c = 0; c < 256; ++c)
      in[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= '0' && c <= '9');
  }
};
inline constexpr IdentParts identParts{};

// Owns the character buffer that the lexer's shared input state points to; a
// base class so that it exists before the lexer is constructed.
struct MemoryBuffer {
  MemoryBuffer(const char* data, std::size_t size)
      : buffer(reinterpret_cast<unsigned char*>(const_cast<char*>(data)), size, false) {}
  antlr::CharInputBuffer buffer;
};

// A lexer of class Base (a generated lexer) reading a text held in memory.
// The text must outlive the lexer. Inside a parse's pool scope the pool keeps
// a copy of the text, and the tokens scanned in one pass refer to their text
// in it instead of copying it.
template <class Base>
class MemoryLexer final : private MemoryBuffer, public Base {
 public:
  MemoryLexer(const char* data, std::size_t size)
      : MemoryBuffer(data, size),
        Base(static_cast<antlr::InputBuffer&>(MemoryBuffer::buffer)),
        kept_(ParsePool::keepText(data, size)),
        keeper_(kept_ != nullptr ? ParsePool::current() : nullptr),
        data_(reinterpret_cast<const unsigned char*>(kept_ != nullptr ? kept_ : data)),
        size_(size),
        keywords_(this->literals),
        state_(this->inputState.get()) {
    this->setTokenObjectFactory(&PooledToken::factory);
  }

  // The input state is read through its place, kept here.
  void setInputState(antlr::LexerSharedInputState state) override {
    Base::setInputState(state);
    state_ = this->inputState.get();
  }

  antlr::RefToken nextToken() override {
    antlr::TokenRef* ref;
    if (scan(ref) != 0) return PooledToken::handle(ref);
    return Base::nextToken();
  }

  // The next token where one pass scans it: its type, with `ref` set to the
  // token's one reference. 0 when the generated rules scan it (or the end
  // of the input): then only the blanks before it are skipped, as the rules
  // would skip them, nothing is made and nothing is reported, so that a
  // reader may stop there and leave the rest to nextToken.
  [[gnu::always_inline]] int scan(antlr::TokenRef*& ref) {
    skipBlanks();
    antlr::LexerInputState& state = *state_;
    const int line = state.line;
    const int column = state.column;
    const int c = at(0);
    int type;
    std::size_t from = pos_;
    std::size_t length;
    if (isIdentStart(c)) {
      length = identifierLength();
      type = (length == 1 && c == '_') ? Base::WILD : Base::IDENT;
      type = keywords_.find(std::string_view(reinterpret_cast<const char*>(data_) + from, length), type);
      pos_ += length;
      state.column = column + static_cast<int>(length);
    } else if (std::size_t end; c == '"' && (end = scanString(state.line, state.column)) != 0) {
      // The text without the enclosing quotes, escapes as written.
      type = Base::STRING;
      ++from;
      length = end - 1 - from;
      pos_ = end;
    } else if (isDigit(c) && (length = numberLength()) != 0) {
      type = Base::UNSIGNED_INTEGER;
      for (std::size_t i = from; i < from + length; ++i)
        if (!isDigit(data_[i])) type = Base::UNSIGNED_REAL;
      pos_ += length;
      state.column = column + static_cast<int>(length);
    } else if ((type = punctuation(c, length)) != 0) {
      pos_ += length;
      state.column = column + static_cast<int>(length);
    } else {
      return 0;
    }
    state.tokenStartLine = line;
    state.tokenStartColumn = column;
    ref = finish(type, from, length, line, column);
    return type;
  }

  int LA(unsigned int i) override { return at(i - 1); }

  void consume() override {
    if (state_->guessing == 0) {
      const int c = at(0);
      if (this->saveConsumedInput) this->text.push_back(static_cast<char>(c));
      if (c == '\t')
        tabColumn();
      else
        ++state_->column;
    }
    ++pos_;
  }

  void match(int c) override {
    const int la = at(0);
    if (la != c) throw antlr::MismatchedCharException(la, c, false, this);
    MemoryLexer::consume();
  }
  void match(const antlr::BitSet& b) override {
    const int la = at(0);
    if (!b.member(la)) throw antlr::MismatchedCharException(la, b, false, this);
    MemoryLexer::consume();
  }
  void matchNot(int c) override {
    const int la = at(0);
    if (la == c) throw antlr::MismatchedCharException(la, c, true, this);
    MemoryLexer::consume();
  }
  void matchRange(int c1, int c2) override {
    const int la = at(0);
    if (la < c1 || la > c2) throw antlr::MismatchedCharException(la, c1, c2, false, this);
    MemoryLexer::consume();
  }

  unsigned int mark() override {
    ++marks_;
    return static_cast<unsigned int>(pos_);
  }
  void rewind(unsigned int position) override {
    pos_ = position;
    --marks_;
  }
  void commit() override { --marks_; }

  void resetText() override {
    this->text.clear();
    state_->tokenStartColumn = state_->column;
    state_->tokenStartLine = state_->line;
  }

  int testLiteralsTable(int ttype) const override { return keywords_.find(this->text, ttype); }
  int testLiteralsTable(const std::string& text, int ttype) const override { return keywords_.find(text, ttype); }

 private:
  int at(std::size_t offset) const {
    const std::size_t i = pos_ + offset;
    return i < size_ ? data_[i] : EOF;
  }
  static bool isIdentStart(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
  static bool isIdentPart(unsigned char c) { return identParts.in[c] != 0; }
  static bool isDigit(int c) { return c >= '0' && c <= '9'; }

  // The characters of a string body that are not plain: the quote, the
  // escape and every code below 16 (line ends, tab and the codes the rule
  // rejects among them). A bit per character of a block, set where one is.
#if defined(__SSE2__)
  static constexpr std::size_t blockSize = 16;
  static unsigned stringStops(const unsigned char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8('"'));
    const __m128i escape = _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(15)), v);
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quote, escape), control)));
  }
#else
  static constexpr std::size_t blockSize = 8;
  static unsigned stringStops(const unsigned char* p) {
    unsigned mask = 0;
    for (std::size_t k = 0; k < blockSize; ++k)
      if (p[k] == '"' || p[k] == '\\' || p[k] < 16) mask |= 1u << k;
    return mask;
  }
#endif

  void tabColumn() {
    const int c = state_->column;
    state_->column = ((c - 1) / this->tabsize + 1) * this->tabsize + 1;
  }
  void newline() override {
    ++state_->line;
    state_->column = 1;
  }

  // Blanks, tabs, line ends and comments, skipped as the rules skip them.
  // Stops before anything that is not one of them or that a rule would
  // reject (a carriage return without a line feed, a comment holding a
  // character outside the vocabulary, an unterminated block comment).
  void skipBlanks() {
    for (;;) {
      const int c = at(0);
      // Most tokens start right after one blank or none.
      if (c > ' ' && c != '/') return;
      if (c == ' ') {
        // A run of spaces at once (indentation).
        std::size_t i = pos_ + 1;
        while (i < size_ && data_[i] == ' ') ++i;
        state_->column += static_cast<int>(i - pos_);
        pos_ = i;
      } else if (c == '\n') {
        ++pos_;
        newline();
      } else if (c == '\t') {
        ++pos_;
        tabColumn();
      } else if (c == '\r' && at(1) == '\n') {
        pos_ += 2;
        newline();
      } else if (c == '/' && at(1) == '/') {
        if (!lineComment()) return;
      } else if (c == '/' && at(1) == '*') {
        if (!blockComment()) return;
      } else {
        return;
      }
    }
  }

  // A line comment up to its line end (not included).
  bool lineComment() {
    std::size_t i = pos_ + 2;
    int column = state_->column + 2;
    for (; i < size_; ++i) {
      const int c = data_[i];
      if (c == '\n' || c == '\r') break;
      if (c < 3) return false;
      if (c == '\t')
        column = ((column - 1) / this->tabsize + 1) * this->tabsize + 1;
      else
        ++column;
    }
    pos_ = i;
    state_->column = column;
    return true;
  }

  // A block comment through its first "*/".
  bool blockComment() {
    std::size_t i = pos_ + 2;
    int column = state_->column + 2;
    int line = state_->line;
    for (;;) {
      if (i >= size_) return false;
      const int c = data_[i];
      if (c == '*' && i + 1 < size_ && data_[i + 1] == '/') {
        i += 2;
        column += 2;
        break;
      }
      if (c == '\n') {
        ++i;
        ++line;
        column = 1;
      } else if (c == '\r') {
        if (i + 1 >= size_ || data_[i + 1] != '\n') return false;
        i += 2;
        ++line;
        column = 1;
      } else if (c < 3) {
        return false;
      } else {
        if (c == '\t')
          column = ((column - 1) / this->tabsize + 1) * this->tabsize + 1;
        else
          ++column;
        ++i;
      }
    }
    pos_ = i;
    state_->column = column;
    state_->line = line;
    return true;
  }

  // The token scanned in one pass. The lexer's own text and last token are
  // only read by the generated rules, which set them anew.
  [[gnu::always_inline]] antlr::TokenRef* finish(int type, std::size_t from, std::size_t length, int line,
                                                 int column) {
    ParsePool* pool = ParsePool::current();
    antlr::TokenRef* ref = PooledToken::refToAssign(pool);
    static_cast<PooledToken*>(ref->ptr)
        ->assign(type, line, column, reinterpret_cast<const char*>(data_) + from, length,
                 keeper_ != nullptr && pool == keeper_);
    return ref;
  }

  // The length of the identifier at the current position (its first
  // character taken).
  std::size_t identifierLength() const {
    std::size_t i = pos_ + 1;
    while (i < size_ && isIdentPart(data_[i])) ++i;
    return i - pos_;
  }

  // The string at the current position, scanned in one pass: on a
  // well-formed string, the index just past its closing quote, with `line`
  // and `column` set to the position after it; 0 when the rule would reject
  // it, `line` and `column` untouched (they may be the lexer's own).
  std::size_t scanString(int& line, int& column) const {
    std::size_t i = pos_ + 1;
    int col = state_->column + 1;
    int ln = state_->line;
    for (;;) {
      // Plain characters in blocks, up to the first that needs a look.
      while (i + blockSize <= size_) {
        const unsigned mask = stringStops(data_ + i);
        if (mask == 0) {
          i += blockSize;
          col += static_cast<int>(blockSize);
          continue;
        }
        const int n = __builtin_ctz(mask);
        i += static_cast<std::size_t>(n);
        col += n;
        break;
      }
      if (i >= size_) return 0;
      const int c = data_[i];
      if (c == '"') {
        line = ln;
        column = col + 1;
        return i + 1;
      }
      if (c == '\\') {
        if (i + 1 >= size_) return 0;
        switch (data_[i + 1]) {
          case '\\': case '"': case '\'': case '?': case 'a': case 'b': case 'f': case 'n': case 'r': case 't':
          case 'v':
            i += 2;
            col += 2;
            continue;
          default:
            return 0;
        }
      }
      if (c == '\n') {
        ++i;
        ++ln;
        col = 1;
      } else if (c == '\r') {
        if (i + 1 >= size_ || data_[i + 1] != '\n') return 0;
        i += 2;
        ++ln;
        col = 1;
      } else if (c < 3) {
        return 0;
      } else {
        if (c == '\t')
          col = ((col - 1) / this->tabsize + 1) * this->tabsize + 1;
        else
          ++col;
        ++i;
      }
    }
  }

  // The length of a number of the forms digits, digits "." digits? and either
  // with an exponent, at the current position; 0 when the rule would reject
  // it (an exponent without digits).
  std::size_t numberLength() const {
    std::size_t i = pos_;
    while (i < size_ && isDigit(data_[i])) ++i;
    if (i < size_ && data_[i] == '.') {
      ++i;
      while (i < size_ && isDigit(data_[i])) ++i;
    }
    if (i < size_ && (data_[i] == 'e' || data_[i] == 'E')) {
      ++i;
      if (i < size_ && (data_[i] == '+' || data_[i] == '-')) ++i;
      if (i >= size_ || !isDigit(data_[i])) return 0;
      while (i < size_ && isDigit(data_[i])) ++i;
    }
    return i - pos_;
  }

  // The type and length of an operator or punctuation token at the current
  // position, or 0 for what the rules scan (numbers and element-wise
  // operators after ".", comments).
  [[gnu::always_inline]] int punctuation(int c, std::size_t& length) const {
    const int next = at(1);
    length = 1;
    switch (c) {
      case '(': return Base::LPAR;
      case ')': return Base::RPAR;
      case '[': return Base::LBRACK;
      case ']': return Base::RBRACK;
      case '{': return Base::LBRACE;
      case '}': return Base::RBRACE;
      case ',': return Base::COMMA;
      case ';': return Base::SEMICOLON;
      case '%': return Base::MOD;
      case '+':
        if (next == '&' || next == '.') length = 2;
        return Base::PLUS;
      case '-':
        if (next == '.') length = 2;
        return Base::MINUS;
      case '*':
        if (next == '.') length = 2;
        return Base::STAR;
      case '^':
        if (next == '.') length = 2;
        return Base::POWER;
      case '=':
        if (next != '=') return Base::EQUALS;
        length = (at(2) == '&' || at(2) == '.') ? 3 : 2;
        return Base::EQEQ;
      case '<':
        if (next == '.') length = 2;
        if (next == '=' || next == '>') length = at(2) == '.' ? 3 : 2;
        return next == '=' ? Base::LESSEQ : next == '>' ? Base::LESSGT : Base::LESS;
      case '>':
        if (next == '.') length = 2;
        if (next == '=') length = at(2) == '.' ? 3 : 2;
        return next == '=' ? Base::GREATEREQ : Base::GREATER;
      case ':':
        if (next == ':' || next == '=') length = 2;
        return next == ':' ? Base::COLONCOLON : next == '=' ? Base::ASSIGN : Base::COLON;
      case '.':
        if (isDigit(next) || next == '+' || next == '-' || next == '*' || next == '/' || next == '^') return 0;
        return Base::DOT;
      case '/':
        if (next == '*' || next == '/') return 0;
        if (next == '.') length = 2;
        return Base::SLASH;
      default:
        return 0;
    }
  }

  const char* kept_;  // the pool's copy of the text, or null
  const ParsePool* keeper_;  // the pool that keeps it
  const unsigned char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  unsigned int marks_ = 0;
  KeywordTable keywords_;
  antlr::LexerInputState* state_;  // the shared input state's object
};

// A parser of class Base (a generated parser) whose lookahead is an array of
// the tokens read so far and their types. Tokens are read from the lexer only
// when the parser first looks at them, as with the runtime's token buffer, so
// lexical errors are raised at the same point of the parse. The lexer is read
// through a function made for its class, so that a lexer of a final class
// (a MemoryLexer) is called directly.
template <class Base>
class BufferedParser final : public Base {
 public:
  template <class Lexer>
  explicit BufferedParser(Lexer& lexer)
      : Base(lexer), lexer_(static_cast<void*>(&lexer)), read_(&BufferedParser::template readFrom<Lexer>) {}
  ~BufferedParser() override {
    for (antlr::TokenRef* t : tokens_) PooledToken::release(t);
  }

  int LA(unsigned int i) override {
    Parser::checkDetachedStack();
    const std::size_t k = at_ + i - 1;
    if (k >= types_.size()) [[unlikely]]
      return read_(*this, k);
    return types_[k];
  }
  antlr::RefToken LT(unsigned int i) override {
    Parser::checkDetachedStack();
    const std::size_t k = at_ + i - 1;
    if (k >= types_.size()) [[unlikely]]
      read_(*this, k);
    // A new reference to the token kept at k.
    antlr::TokenRef* ref = tokens_[k]->increment();
    antlr::RefToken handle;
    std::memcpy(static_cast<void*>(&handle), &ref, sizeof ref);
    return handle;
  }
  // The token LT(1) gives, without a new reference: the buffer keeps its
  // own until the token is consumed and dropped.
  const antlr::Token* next() {
    Parser::checkDetachedStack();
    if (at_ >= types_.size()) [[unlikely]]
      read_(*this, at_);
    return tokens_[at_]->ptr;
  }
  void consume() override {
    ++pos_;
    if (++at_ >= compactAt && marks_ == 0) [[unlikely]]
      compact();
  }
  // As the runtime's match, without its two further virtual calls on the
  // common path, which then needs no registers saved.
  void match(int t) override {
    if (antlr::DEBUG_PARSER || LA(1) != t) [[unlikely]] {
      matchInGeneral(t);
      return;
    }
    consume();
  }
  unsigned int mark() override {
    ++marks_;
    return static_cast<unsigned int>(pos_);
  }
  void rewind(unsigned int position) override {
    pos_ = position;
    at_ = pos_ - base_;
    --marks_;
  }

 private:
  // Small enough that the tokens dropped, and the pool blocks they give back
  // for the next tokens and nodes, are still in the processor's caches.
  static constexpr std::size_t compactAt = 256;
  // How many tokens past the one asked for are read at once.
  static constexpr std::size_t readAhead = 15;

  [[gnu::noinline]] void matchInGeneral(int t) { Base::match(t); }
  // Reads tokens from a lexer of class Lexer until index k holds one, and
  // gives its type (kept out of LA, whose common path then needs no
  // registers saved). The buffer keeps the reference of each token it reads.
  template <class Lexer>
  static int readFrom(BufferedParser& parser, std::size_t k) {
    Lexer& lexer = *static_cast<Lexer*>(parser.lexer_);
    if constexpr (requires(antlr::TokenRef*& ref) { lexer.scan(ref); }) {
      // A lexer that scans tokens in one pass: those are read a few ahead,
      // since scanning one raises and reports nothing. The first token that
      // the generated rules must scan is read only when it is asked for.
      const std::size_t until = k + 1 + readAhead;
      while (parser.types_.size() < until) {
        antlr::TokenRef* ref;
        const int type = lexer.scan(ref);
        if (type == 0) {
          if (parser.types_.size() > k) break;
          parser.take(PooledToken::unwrap(lexer.nextToken()));
          continue;
        }
        parser.keep(ref, type);
      }
    } else {
      while (parser.types_.size() <= k) parser.take(PooledToken::unwrap(lexer.nextToken()));
    }
    return parser.types_[k];
  }
  // Keeps the reference of a token read from the lexer, and its type.
  void take(antlr::TokenRef* ref) {
    const antlr::Token* token = ref->ptr;
    keep(ref, PooledToken::plain(token) ? static_cast<const PooledToken*>(token)->getType() : token->getType());
  }
  void keep(antlr::TokenRef* ref, int type) {
    try {
      tokens_.push_back(ref);
    } catch (...) {
      PooledToken::release(ref);
      throw;
    }
    types_.push_back(type);
  }
  // Drops the tokens before the current one (no mark can return to them).
  [[gnu::noinline]] void compact() {
    const std::size_t drop = std::min(pos_ - base_, tokens_.size());
    for (std::size_t i = 0; i < drop; ++i) PooledToken::release(tokens_[i]);
    tokens_.erase(tokens_.begin(), tokens_.begin() + static_cast<std::ptrdiff_t>(drop));
    types_.erase(types_.begin(), types_.begin() + static_cast<std::ptrdiff_t>(drop));
    base_ += drop;
    at_ = pos_ - base_;
  }

  void* lexer_;  // the lexer, of the class that read_ was made for
  int (*read_)(BufferedParser&, std::size_t);
  std::vector<antlr::TokenRef*> tokens_;  // a reference to each token read and kept
  std::vector<int> types_;
  std::size_t base_ = 0;  // the position of tokens_[0]
  std::size_t pos_ = 0;   // the position of the current token
  std::size_t at_ = 0;    // its index in tokens_ (pos_ - base_)
  unsigned int marks_ = 0;
};

}  // namespace parse_input
