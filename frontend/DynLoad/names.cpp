// DynLoad: class paths and the names that generated code gives them.
#include <cstring>
#include <vector>

#include "frontend/DynLoad.hpp"

namespace DynLoad {

// Walks from the outermost name inwards and puts separator between names, so A.B.C with '_' gives
// "A_B_C". A fully qualified marker adds no text: both forms of a path give the same name.
std::string path_to_name(const Absyn::Path& path, char separator) {
  std::string name;
  const Absyn::Path* p = &path;
  for (;;) {
    if (auto f = p->is<Absyn::FULLYQUALIFIED>()) {
      p = &f->path;
    } else if (auto q = p->is<Absyn::QUALIFIED>()) {
      name += q->name;
      name += separator;
      p = &q->path;
    } else {
      name += p->as<Absyn::IDENT>().name;
      return name;
    }
  }
}

namespace {

// "__" as "_".
std::string unescape(const std::string& piece) {
  std::string out;
  out.reserve(piece.size());
  for (size_t i = 0; i < piece.size(); ++i) {
    out += piece[i];
    if (piece[i] == '_' && i + 1 < piece.size() && piece[i + 1] == '_') ++i;
  }
  return out;
}

}  // namespace

// A single '_' ends an identifier, a doubled one is an underscore inside it: "A_b__c" is cut into
// "A" and "b__c" and gives the path A.b_c. An empty name still yields one, empty, identifier, so
// back() below has an element.
Absyn::Path name_to_path(const std::string& name) {
  std::vector<std::string> idents;
  size_t start = 0, i = 0;
  while (i < name.size()) {
    if (name[i] != '_') {
      ++i;
    } else if (i + 1 < name.size() && name[i + 1] == '_') {
      // Pairs are taken from the left, so "a___b" splits after its second underscore, into a_ and
      // b.
      i += 2;
    } else {
      idents.push_back(unescape(name.substr(start, i - start)));
      start = ++i;
    }
  }
  idents.push_back(unescape(name.substr(start)));
  Absyn::Path path = Absyn::IDENT{idents.back()};
  // Wraps from the innermost name outwards; k is tested before it is decremented, so the unsigned
  // index ends at 0.
  for (size_t k = idents.size() - 1; k-- > 0;) path = Absyn::QUALIFIED{idents[k], path};
  return path;
}

std::string modelicaTextToChars(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    if (c == '\\' && k + 1 < text.size()) {
      const char* from = "'\"?\\abfnrtv";
      const char* to = "'\"?\\\a\b\f\n\r\t\v";
      // strchr also finds the terminating zero of from, so *e is tested to keep a backslash before
      // a zero character as it is. An unlisted pair such as \q keeps its backslash too.
      if (const char* e = std::strchr(from, text[k + 1]); e && *e) {
        out += to[e - from];
        ++k;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::string charsToModelicaText(const std::string& chars) {
  std::string out;
  out.reserve(chars.size());
  for (char c : chars) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace DynLoad
