// The fuzz targets' own mutator (libFuzzer's LLVMFuzzerCustomMutator): most
// byte-level changes of a Modelica text end in a lexical or syntax error
// within a few characters, so that the parsers' deeper rules are seldom
// reached. Half of the changes here work on tokens instead: delete one or a
// few, empty a bracketed group ("annotation(x = 1)" into "annotation()"),
// copy a run elsewhere, swap two, or put in a word of the dictionary that the
// run was given (-dict=) at a token boundary. The other half are libFuzzer's
// own byte-level mutations.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTarget.hpp"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// A token: its offset and length in the text.
struct Token {
  size_t begin, size;
};

bool identChar(unsigned char c) { return std::isalnum(c) || c == '_'; }

// Splits a text into tokens as far as the mutations need it: words, numbers,
// strings and quoted names (with their escapes), comments, runs of blanks,
// and single characters for the rest.
std::vector<Token> tokens(const std::string& t) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < t.size()) {
    const size_t start = i;
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (identChar(c)) {
      while (i < t.size() && (identChar(static_cast<unsigned char>(t[i])) || t[i] == '.')) ++i;
    } else if (c == '"' || c == '\'') {
      ++i;
      while (i < t.size() && t[i] != static_cast<char>(c)) i += (t[i] == '\\') ? 2 : 1;
      i = std::min(i + 1, t.size());
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
      while (i < t.size() && t[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
      const size_t end = t.find("*/", i + 2);
      i = end == std::string::npos ? t.size() : end + 2;
    } else if (std::isspace(c)) {
      while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    } else {
      ++i;
    }
    out.push_back({start, i - start});
  }
  return out;
}

bool opening(char c) { return c == '(' || c == '[' || c == '{'; }
bool closing(char c) { return c == ')' || c == ']' || c == '}'; }

// The words of the run's dictionary file (the -dict= argument), read once.
const std::vector<std::string>& dictionary() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> out;
    const std::string file = fuzz::dictionaryFile();
    if (file.empty()) return out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      const size_t open = line.find('"');
      const size_t close = line.rfind('"');
      if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) continue;
      std::string word;
      for (size_t i = open + 1; i < close; ++i) {
        if (line[i] == '\\' && i + 1 < close) {
          if (line[i + 1] == 'x' && i + 3 < close) {
            word += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
            i += 3;
          } else {
            word += line[++i];
          }
        } else {
          word += line[i];
        }
      }
      out.push_back(word);
    }
    return out;
  }();
  return words;
}

// One token-level change of the text; false when none applies.
bool mutateTokens(std::string& text, std::minstd_rand& rng) {
  const std::vector<Token> tok = tokens(text);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  auto piece = [&](size_t from, size_t to) {  // tokens [from, to) as text
    return text.substr(tok[from].begin, tok[to - 1].begin + tok[to - 1].size - tok[from].begin);
  };
  auto boundary = [&](size_t k) { return k < tok.size() ? tok[k].begin : text.size(); };
  const size_t n = tok.size();
  switch (pick(7)) {
    case 0: {  // delete one token
      if (n == 0) return false;
      const Token& t = tok[pick(n)];
      text.erase(t.begin, t.size);
      return true;
    }
    case 1: {  // delete a run of up to 8 tokens
      if (n < 2) return false;
      const size_t from = pick(n), to = std::min(n, from + 2 + pick(7));
      text.erase(tok[from].begin, boundary(to) - tok[from].begin);
      return true;
    }
    case 2: {  // empty a bracketed group
      std::vector<size_t> opens;
      for (size_t k = 0; k < n; ++k)
        if (tok[k].size == 1 && opening(text[tok[k].begin])) opens.push_back(k);
      if (opens.empty()) return false;
      const size_t from = opens[pick(opens.size())];
      long depth = 0;
      for (size_t k = from; k < n; ++k) {
        const char c = tok[k].size == 1 ? text[tok[k].begin] : ' ';
        if (opening(c)) ++depth;
        if (closing(c) && --depth == 0) {
          text.erase(tok[from].begin + 1, tok[k].begin - tok[from].begin - 1);
          return true;
        }
      }
      return false;
    }
    case 3: {  // copy a run of up to 8 tokens to another boundary
      if (n == 0) return false;
      const size_t from = pick(n), to = std::min(n, from + 1 + pick(8));
      const std::string run = piece(from, to);
      text.insert(boundary(pick(n + 1)), run);
      return true;
    }
    case 4: {  // swap two tokens
      if (n < 2) return false;
      size_t a = pick(n), b = pick(n);
      if (a == b) return false;
      if (a > b) std::swap(a, b);
      const std::string ta = piece(a, a + 1), tb = piece(b, b + 1);
      text.replace(tok[b].begin, tok[b].size, ta);
      text.replace(tok[a].begin, tok[a].size, tb);
      return true;
    }
    case 5:
    case 6: {  // a dictionary word, between blanks, at a boundary or for a token
      const std::vector<std::string>& words = dictionary();
      if (words.empty()) return false;
      const std::string word = " " + words[pick(words.size())] + " ";
      if (n > 0 && pick(2) == 0) {
        const Token& t = tok[pick(n)];
        text.replace(t.begin, t.size, word);
      } else {
        text.insert(boundary(pick(n + 1)), word);
      }
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::minstd_rand rng(seed);
  if (rng() % 2 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  std::string text(reinterpret_cast<const char*>(data), size);
  const int changes = 1 + static_cast<int>(rng() % 3);
  bool changed = false;
  for (int i = 0; i < changes; ++i) changed = mutateTokens(text, rng) || changed;
  if (!changed || text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, text.data(), text.size());
  return text.size();
}
