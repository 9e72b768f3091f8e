// Renaming to the names of generated code: the two renaming tables (the
// derivatives of states, the variables with the marker "%", the whole
// arrays; then the marker dropped) and their application to every
// expression, equation, array equation, algorithm, when clause, zero
// crossing and variable of the system.
//
// A table applies its pairs one after another, each to the result of the
// previous one. Applying it pair by pair walks every expression once per
// pair; here an index from source to its pair numbers finds, in one walk,
// the first pair whose source occurs in the expression, that pair is
// applied, and the search goes on from the next pair number. Pairs whose
// source does not occur change nothing, so the result is the same.
#include "backend/DAELow.hpp"
#include "backend/DAELow/passes.hpp"
#include "backend/DAELow/translate.hpp"
#include "model/Exp.hpp"
#include "model/Exp/hash.hpp"
#include "base/Builtin.hpp"
#include "base/OptionsMap.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "model/ModUtil.hpp"
#include "util/Util.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace DAELow {

namespace {

// --- asking for nodes ahead of a walk ------------------------------------------
//
// On a large system the nodes of the equations, made by lowering long
// before, are no longer in the cache when a walk over the equations reaches
// them, and each one is waited for before the address of the next is known.
// The walks over lists of equations therefore ask for the nodes of the
// equations some places ahead, a level deeper the nearer an equation is:
// the equation's node far ahead, the nodes of its parts at the next stage
// (the equation's node has arrived by then), and so on down. A stage reads
// only nodes that an earlier stage asked for. Asking changes nothing that a
// walk computes or prints: it only starts loads early. (These functions are
// left out of the trace build's function-entry hook: they are no part of
// what the trace shows.)
namespace ahead {

constexpr size_t levels = 6;  // node levels asked for below an equation
constexpr size_t step = 4;    // equations between two stages
constexpr size_t fanOut = 8;  // elements of a list asked for

#define ZUB_AHEAD __attribute__((no_instrument_function))

// The cache lines of size bytes at p (a node read here spans at most two).
ZUB_AHEAD inline void lines(const void* p, size_t size) {
  const char* c = static_cast<const char*>(p);
  __builtin_prefetch(c);
  __builtin_prefetch(c + size - 1);
}

// A node of at most size bytes, without reading it.
template <class U>
ZUB_AHEAD inline void node(const U& u, size_t size) {
  if (!u.empty()) lines(u.identity(), size);
}

// The buffer of a list's first elements.
template <class T>
ZUB_AHEAD inline void buffer(const std::vector<T>& v) {
  if (!v.empty()) lines(v.data(), std::min(v.size(), fanOut) * sizeof(T));
}

ZUB_AHEAD void exp(const DAE::Exp& e, size_t depth);

// Each function below asks for the nodes depth levels below the value it
// is given (depth 0: the value's own node); a list's buffer is a level of
// its own.
ZUB_AHEAD void exps(const std::vector<DAE::Exp>& es, size_t depth) {
  if (depth == 0) return buffer(es);
  for (size_t k = 0; k < es.size() && k < fanOut; ++k) exp(es[k], depth - 1);
}

ZUB_AHEAD void subscripts(const std::vector<DAE::Subscript>& ss, size_t depth) {
  if (depth == 0) return buffer(ss);
  for (size_t k = 0; k < ss.size() && k < fanOut; ++k) {
    const DAE::Subscript& s = ss[k];
    if (depth == 1) {
      node(s, 24);
    } else if (auto i = s.is<DAE::INDEX>()) {
      exp(i->exp, depth - 2);
    } else if (auto l = s.is<DAE::SLICE>()) {
      exp(l->exp, depth - 2);
    }
  }
}

ZUB_AHEAD void ref(const DAE::ComponentRef& r, size_t depth) {
  if (depth == 0) return node(r, 80);
  if (auto i = r.is<DAE::CREF_IDENT>()) return subscripts(i->subscripts, depth - 1);
  if (auto q = r.is<DAE::CREF_QUAL>()) {
    subscripts(q->subscripts, depth - 1);
    ref(q->rest, depth - 1);
  }
}

ZUB_AHEAD void exp(const DAE::Exp& e, size_t depth) {
  if (depth == 0) return node(e, 64);
  if (e.empty()) return;
  const size_t d = depth - 1;
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, DAE::CREF>():
      return ref(e.as<DAE::CREF>().componentRef, d);
    case ctorIndex<DAE::Exp, DAE::BINARY>():
      exp(e.as<DAE::BINARY>().left, d);
      return exp(e.as<DAE::BINARY>().right, d);
    case ctorIndex<DAE::Exp, DAE::LBINARY>():
      exp(e.as<DAE::LBINARY>().left, d);
      return exp(e.as<DAE::LBINARY>().right, d);
    case ctorIndex<DAE::Exp, DAE::RELATION>():
      exp(e.as<DAE::RELATION>().left, d);
      return exp(e.as<DAE::RELATION>().right, d);
    case ctorIndex<DAE::Exp, DAE::UNARY>():
      return exp(e.as<DAE::UNARY>().operand, d);
    case ctorIndex<DAE::Exp, DAE::LUNARY>():
      return exp(e.as<DAE::LUNARY>().operand, d);
    case ctorIndex<DAE::Exp, DAE::CAST>():
      return exp(e.as<DAE::CAST>().operand, d);
    case ctorIndex<DAE::Exp, DAE::IFEXP>(): {
      const auto& i = e.as<DAE::IFEXP>();
      exp(i.condition, d);
      exp(i.thenBranch, d);
      return exp(i.elseBranch, d);
    }
    case ctorIndex<DAE::Exp, DAE::CALL>():
      return exps(e.as<DAE::CALL>().arguments, d);
    case ctorIndex<DAE::Exp, DAE::ARRAY>():
      return exps(e.as<DAE::ARRAY>().elements, d);
    default:
      return;
  }
}

ZUB_AHEAD void equation(const Equation& q, size_t depth) {
  if (depth == 0) return node(q, 48);
  if (q.empty()) return;
  const size_t d = depth - 1;
  if (auto e = q.is<EQUATION>()) {
    exp(e->exp, d);
    return exp(e->scalar, d);
  }
  if (auto w = q.is<WHEN_EQUATION>()) {
    const WhenEquation& when = w->whenEquation;
    if (d == 0 || when.empty()) return node(when, 48);
    ref(when->left, d - 1);
    return exp(when->right, d - 1);
  }
  if (auto s = q.is<SOLVED_EQUATION>()) {
    ref(s->componentRef, d);
    return exp(s->exp, d);
  }
  if (auto a = q.is<ARRAY_EQUATION>()) return exps(a->crefOrDerCref, d);
}

// At the k-th of count equations of a walk (in the walk's order, which
// at(i) maps to the i-th equation): the stages of the equations ahead, the
// one (levels - j) * step places ahead taking the nodes j levels below it.
// Nothing is asked for under the trace, which would show the reads of the
// stages among the walk's own calls.
// visit(x, j) asks for the nodes j levels below x.
template <class At, class Visit>
ZUB_AHEAD inline void stagesOf(size_t k, size_t count, const At& at, const Visit& visit) {
  if (RuntimeOptions::traceFlag()) return;
  for (size_t j = 0; j < levels; ++j) {
    const size_t i = k + (levels - j) * step;
    if (i < count) visit(at(i), j);
  }
}

template <class At>
ZUB_AHEAD inline void stages(size_t k, size_t count, const At& at) {
  stagesOf(k, count, at, [](const Equation& q, size_t depth) { equation(q, depth); });
}

// A variable's record (depth 0), then its binding's nodes one level down
// each.
ZUB_AHEAD void binding(const VarSlot& s, size_t depth) {
  if (!s) return;
  const Var& v = *s;
  if (depth == 0) return lines(&v, sizeof(Var));
  if (v.bindExp) exp(*v.bindExp, depth - 1);
  if (depth == 1 && v.values) node(*v.values, 64);
}

#undef ZUB_AHEAD

}  // namespace ahead

bool hasCallHead(std::string_view text) { return text.starts_with("der(") || text.starts_with("pre("); }

// The C name of a text without a der( or pre( head, the translation on, in
// one pass: "$", then the text with each character that a C identifier
// cannot hold spelled out: "." "$P", "[" "$lB", "]" "$rB", "(" "$lP", ")"
// "$rP", "," "$c", any other "$x" and its two hex digits. (None of the
// spelled-out forms holds one of the six characters, so this is the escape
// followed by the six replacements one after another.)
void appendTranslated(std::string& out, std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  out += '$';
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
      out += static_cast<char>(c);
      continue;
    }
    switch (c) {
      case '.': out += pointStr; break;
      case '[': out += leftBraketStr; break;
      case ']': out += rightBraketStr; break;
      case '(': out += leftParStr; break;
      case ')': out += rightParStr; break;
      case ',': out += commaStr; break;
      default:
        out += "$x";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
  }
}

}  // namespace

std::optional<bool> translationOption() {
  try {
    return OptionsMap::getOption("translateDAEString");
  } catch (const Failure&) {
    return std::nullopt;
  }
}

std::string generatedName(const std::string& name) {
  // Names are left as they are when the translation is switched off.
  const std::optional<bool> option = translationOption();
  if (option && !hasCallHead(name)) {
    if (!*option) return name;
    std::string out;
    out.reserve(name.size() + 1);
    appendTranslated(out, name);
    return out;
  }
  // A der( or pre( head, or an option that cannot be read (each step below
  // reads it again, with its message): the general conversion.
  const bool translate = option.value_or(true);
  if (!translate) return Util::modelicaStringToCStr(name, true);
  static const char hex[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(name.size());
  for (unsigned char c : name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '.' || c == '[' || c == ']' || c == '(' || c == ')' || c == ',';
    if (kept) {
      escaped += static_cast<char>(c);
    } else {
      escaped += "$x";
      escaped += hex[c >> 4];
      escaped += hex[c & 15];
    }
  }
  return Util::modelicaStringToCStr(escaped, true);
}

namespace {

// The name of which body is the translated text after the leading "$" (the
// escapes of appendTranslated spelled back); none where the text holds
// another "$" form.
std::optional<std::string> untranslated(std::string_view body) {
  auto hexDigit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < body.size();) {
    if (body[i] != '$') {
      out += body[i++];
      continue;
    }
    const std::string_view rest = body.substr(i + 1);
    if (rest.starts_with("P")) {
      out += '.';
      i += 2;
    } else if (rest.starts_with("lB") || rest.starts_with("rB") || rest.starts_with("lP") || rest.starts_with("rP")) {
      out += rest[0] == 'l' ? (rest[1] == 'B' ? '[' : '(') : (rest[1] == 'B' ? ']' : ')');
      i += 3;
    } else if (rest.starts_with("c")) {
      out += ',';
      i += 2;
    } else if (rest.size() >= 3 && rest[0] == 'x' && hexDigit(rest[1]) >= 0 && hexDigit(rest[2]) >= 0) {
      out += static_cast<char>(hexDigit(rest[1]) * 16 + hexDigit(rest[2]));
      i += 4;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// The variable's name of a generated name ("$" and the translated name, a
// derivative's "$DER" and that); none for another text.
std::optional<std::string> modelName(std::string_view generated) {
  const std::string_view der = Util::derivativeNamePrefix;
  if (generated.starts_with(der) && generated.size() > der.size() + 1 && generated[der.size()] == '$') {
    std::optional<std::string> name = untranslated(generated.substr(der.size() + 1));
    if (name) return "der(" + *name + ")";
    return std::nullopt;
  }
  if (generated.size() < 2 || generated[0] != '$') return std::nullopt;
  return untranslated(generated.substr(1));
}

}  // namespace

std::string modelNamesIn(const std::string& text) {
  auto nameChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      // A String literal, its escapes included, as it is.
      size_t j = i + 1;
      while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      j = std::min(j + 1, text.size());
      out.append(text, i, j - i);
      i = j;
      continue;
    }
    if (c == '$' && (i == 0 || !nameChar(text[i - 1]))) {
      size_t j = i;
      while (j < text.size() && nameChar(text[j])) ++j;
      const std::optional<std::string> name = modelName(std::string_view(text).substr(i, j - i));
      if (name)
        out += *name;
      else
        out.append(text, i, j - i);
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

namespace {

// The C name of a reference printed as text, appended to out.
void appendCNameOfText(std::string& out, const std::string& text, std::optional<bool> option) {
  if (!option || hasCallHead(text))
    out += generatedName(text);
  else if (*option)
    appendTranslated(out, text);
  else
    out += text;
}

}  // namespace

void appendCName(std::string& out, const DAE::ComponentRef& cr, std::optional<bool> option) {
  // The reference's text, built in a buffer kept for the next name.
  thread_local std::string text;
  text.clear();
  Exp::appendComponentRefStr(text, cr);
  appendCNameOfText(out, text, option);
}

namespace {

std::string cName(const DAE::ComponentRef& cr, std::optional<bool> option) {
  std::string out;
  appendCName(out, cr, option);
  return out;
}

std::string cName(const DAE::ComponentRef& cr) { return cName(cr, translationOption()); }

DAE::Exp cref(const std::string& name, const DAE::ExpType& t) { return DAE::CREF{DAE::CREF_IDENT{name, t, {}}, t}; }

// A variable's target in the first table: the marker "%" and its C name.
DAE::Exp markedTarget(const std::string& cname, const DAE::ExpType& t) {
  std::string name;
  name.reserve(cname.size() + 1);
  name += '%';
  name += cname;
  return cref(name, t);
}

// Every expression that replaceExp can match inside e.
template <class F>
void eachSubexpression(const DAE::Exp& e, F& f) {
  f(e);
  auto subs = [&](const std::vector<DAE::Subscript>& ss) {
    for (const DAE::Subscript& s : ss) {
      if (auto i = s.is<DAE::INDEX>()) eachSubexpression(i->exp, f);
      if (auto l = s.is<DAE::SLICE>()) eachSubexpression(l->exp, f);
    }
  };
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, DAE::CREF>(): {
      const auto& c = e.as<DAE::CREF>();
      if (auto i = c.componentRef.is<DAE::CREF_IDENT>()) {
        subs(i->subscripts);
      } else if (auto q = c.componentRef.is<DAE::CREF_QUAL>()) {
        subs(q->subscripts);
        eachSubexpression(DAE::Exp(DAE::CREF{q->rest, c.type}), f);
      }
      break;
    }
    case ctorIndex<DAE::Exp, DAE::BINARY>():
      eachSubexpression(e.as<DAE::BINARY>().left, f);
      eachSubexpression(e.as<DAE::BINARY>().right, f);
      break;
    case ctorIndex<DAE::Exp, DAE::LBINARY>():
      eachSubexpression(e.as<DAE::LBINARY>().left, f);
      eachSubexpression(e.as<DAE::LBINARY>().right, f);
      break;
    case ctorIndex<DAE::Exp, DAE::RELATION>():
      eachSubexpression(e.as<DAE::RELATION>().left, f);
      eachSubexpression(e.as<DAE::RELATION>().right, f);
      break;
    case ctorIndex<DAE::Exp, DAE::UNARY>():
      eachSubexpression(e.as<DAE::UNARY>().operand, f);
      break;
    case ctorIndex<DAE::Exp, DAE::LUNARY>():
      eachSubexpression(e.as<DAE::LUNARY>().operand, f);
      break;
    case ctorIndex<DAE::Exp, DAE::IFEXP>(): {
      const auto& i = e.as<DAE::IFEXP>();
      eachSubexpression(i.condition, f);
      eachSubexpression(i.thenBranch, f);
      eachSubexpression(i.elseBranch, f);
      break;
    }
    case ctorIndex<DAE::Exp, DAE::CALL>():
      for (const DAE::Exp& a : e.as<DAE::CALL>().arguments) eachSubexpression(a, f);
      break;
    case ctorIndex<DAE::Exp, DAE::PARTEVALFUNCTION>():
      for (const DAE::Exp& a : e.as<DAE::PARTEVALFUNCTION>().arguments) eachSubexpression(a, f);
      break;
    case ctorIndex<DAE::Exp, DAE::ARRAY>():
      for (const DAE::Exp& a : e.as<DAE::ARRAY>().elements) eachSubexpression(a, f);
      break;
    case ctorIndex<DAE::Exp, DAE::MATRIX>():
      for (const auto& row : e.as<DAE::MATRIX>().rows)
        for (const DAE::MatrixEntry& m : row) eachSubexpression(m.first, f);
      break;
    case ctorIndex<DAE::Exp, DAE::RANGE>(): {
      const auto& r = e.as<DAE::RANGE>();
      eachSubexpression(r.start, f);
      if (r.step) eachSubexpression(*r.step, f);
      eachSubexpression(r.stop, f);
      break;
    }
    case ctorIndex<DAE::Exp, DAE::TUPLE>():
      for (const DAE::Exp& a : e.as<DAE::TUPLE>().elements) eachSubexpression(a, f);
      break;
    case ctorIndex<DAE::Exp, DAE::CAST>():
      eachSubexpression(e.as<DAE::CAST>().operand, f);
      break;
    case ctorIndex<DAE::Exp, DAE::ASUB>():
      eachSubexpression(e.as<DAE::ASUB>().array, f);
      for (const DAE::Exp& a : e.as<DAE::ASUB>().subscripts) eachSubexpression(a, f);
      break;
    case ctorIndex<DAE::Exp, DAE::SIZE>():
      eachSubexpression(e.as<DAE::SIZE>().array, f);
      if (e.as<DAE::SIZE>().dimension) eachSubexpression(*e.as<DAE::SIZE>().dimension, f);
      break;
    case ctorIndex<DAE::Exp, DAE::REDUCTION>():
      eachSubexpression(e.as<DAE::REDUCTION>().body, f);
      eachSubexpression(e.as<DAE::REDUCTION>().range, f);
      break;
    default:
      break;
  }
}

}  // namespace

__attribute__((no_instrument_function)) int Renaming::appendKeyText(std::string& text, const DAE::ComponentRef& r) {
  const DAE::CREF_IDENT* i = r.is<DAE::CREF_IDENT>();
  if (!i) return -1;
  const size_t count = i->subscripts.size();
  if (count > 255) return -1;
  for (const DAE::Subscript& sub : i->subscripts) {
    const DAE::INDEX* at = sub.is<DAE::INDEX>();
    if (!at || !at->exp.is<DAE::ICONST>()) return -1;
  }
  text += i->ident;
  if (count == 0) return 0;
  for (const DAE::Subscript& sub : i->subscripts) {
    const uint64_t value = static_cast<uint64_t>(sub.as<DAE::INDEX>().exp.as<DAE::ICONST>().value);
    for (int b = 0; b < 8; ++b) text += static_cast<char>((value >> (8 * b)) & 0xff);
  }
  text += static_cast<char>(count);
  return 1;
}

// The pairs by source: one open-addressing table of the classes of equal
// sources (8-byte slots: the low half of the hash and the first pair), the
// pairs of a class chained in ascending order, and the record kinds the
// sources have (an expression of another kind equals none of them).
struct Renaming::Index {
  struct Slot {
    uint32_t tag;   // the low half of the hash
    int32_t first;  // -1: empty
  };
  // What tells two sources apart without reading them: a one-part reference
  // without subscripts, or a der() call of one, compared by its form and
  // its identifier (in text at textAt); a one-part reference with integer
  // indexes alone (indexed), by its text of Renaming::appendKeyText. Its
  // shape holds, from the top, the text's length, a byte of the text's own
  // hash (fingerprint), whether the pair is the first of its class, and the
  // form.
  enum Form : uint32_t { other = 0, reference = 1, derivative = 2, indexed = 3 };
  struct Key {
    uint32_t textAt;
    uint32_t shape;
  };
  static constexpr uint32_t formBits = 3;
  static constexpr uint32_t firstOfClass = 4;
  static constexpr uint32_t lengthShift = 11;
  static constexpr uint32_t noText = Renaming::noText;
  static constexpr size_t longestKey = (size_t{1} << (32 - lengthShift)) - 1;
  // The shape of a key of the form given, its identifier's text id (not
  // the first of its class). Building a table under the trace of the trace
  // build, which prints every function entered, shows it as before.
  __attribute__((no_instrument_function)) static uint32_t shapeOf(std::string_view id, Form form) {
    uint32_t h = 2166136261u;
    for (unsigned char c : id) h = (h ^ c) * 16777619u;
    const uint32_t fingerprint = (h ^ (h >> 8) ^ (h >> 16) ^ (h >> 24)) & 0xff;
    return static_cast<uint32_t>(id.size()) << lengthShift | fingerprint << 3 | form;
  }
  std::vector<Slot> slots;    // a power of two, at most half full
  // The tags of the slots in use: a lookup of a source that no pair has
  // (most often a reference that only the other table renames) answers
  // without reading the slots, which a large table no longer has in the
  // caches (not under -trace, where the probe's calls show).
  HashBits tags;
  std::vector<Key> keys;      // per pair
  // The key text of the reference looked up last, when indexed.
  mutable std::string lookedUp;
  // The pairs found last for two runs of lookups of references, and for
  // two of der() calls (the states' derivative pairs are a run of their
  // own), around which the next lookup of its form looks first (see
  // nearFirst).
  mutable uint32_t recent[2] = {0, 0};
  mutable uint32_t recentDerivatives[2] = {0, 0};
  static constexpr size_t reach = 8;  // how far from a recent pair it looks
  std::string text;           // the identifiers of the keys
  std::vector<int32_t> next;  // per pair: the next pair of an equal source, or -1
  uint64_t kinds = 0;         // bit k: some source has constructor k

  std::vector<Absyn::Path> callPaths;  // the distinct paths of the sources that are calls
  bool traced = false;                 // failtrace was set when the table was built
  // The sources left to their use (empty until Renaming::source makes
  // them): those of [namesFrom, namesFrom + names.size()) are references to
  // the variables' names, those of [0, derivatives.size()) der() calls of
  // the states.
  std::vector<const DAE::ComponentRef*> names;
  size_t namesFrom = 0;
  std::vector<DAE::ComponentRef> derivatives;
  std::optional<Absyn::Path> derPath;  // der, with derivatives given
  // Per whole array's pair from arraysFrom: how to make its target when it
  // was left to its use.
  std::vector<VarPairs::ArrayOnUse> arraysOnUse;
  size_t arraysFrom = 0;

  // The source of a state's derivative pair.
  static DAE::Exp derivativeCall(const DAE::ComponentRef& r) {
    const DAE::ExpType real = DAE::ET_REAL{};
    return DAE::CALL{Absyn::IDENT{"der"}, {DAE::CREF{r, real}}, false, true, real, DAE::InlineType::NO_INLINE};
  }

  // An expression or a source as the comparisons read it: made (e), or
  // left to its use, the reference to ref (call false) or der(ref).
  struct View {
    const DAE::Exp* e = nullptr;
    const DAE::ComponentRef* ref = nullptr;
    bool call = false;
  };

  View viewOf(size_t k, const std::vector<DAE::Exp>& sources) const {
    if (sources[k].empty()) {
      if (k < derivatives.size()) return View{nullptr, &derivatives[k], true};
      if (k >= namesFrom && k - namesFrom < names.size()) return View{nullptr, names[k - namesFrom], false};
    }
    return View{&sources[k], nullptr, false};
  }

  // Of x compared with a source left to its use: the reference that stands
  // where that source has its own (x itself, or the one argument of a call
  // of der), or null when x is of another form.
  const DAE::ComponentRef* referenceAt(const DAE::Exp& x, bool call) const {
    if (!call) {
      const DAE::CREF* c = x.is<DAE::CREF>();
      return c ? &c->componentRef : nullptr;
    }
    const DAE::CALL* c = x.is<DAE::CALL>();
    if (!c || !derPath || !ModUtil::pathEqual(c->path, *derPath) || c->arguments.size() != 1) return nullptr;
    const DAE::CREF* a = c->arguments[0].is<DAE::CREF>();
    return a ? &a->componentRef : nullptr;
  }

  // Exp.expEqual(a, b); two references compare as expEqual compares them,
  // without its reading of the flag.
  bool equal(const View& a, const View& b) const {
    if (a.e && b.e) {
      const DAE::CREF* ca = a.e->is<DAE::CREF>();
      const DAE::CREF* cb = ca ? b.e->is<DAE::CREF>() : nullptr;
      return cb ? Exp::crefEqual(ca->componentRef, cb->componentRef) : Exp::expEqual(*a.e, *b.e);
    }
    if (!a.e && !b.e) return a.call == b.call && Exp::crefEqual(*a.ref, *b.ref);
    const DAE::ComponentRef* ra = a.e ? referenceAt(*a.e, b.call) : a.ref;
    const DAE::ComponentRef* rb = b.e ? referenceAt(*b.e, a.call) : b.ref;
    return ra && rb && Exp::crefEqual(*ra, *rb);
  }

  // The identifier record of a one-part reference without subscripts.
  static const DAE::CREF_IDENT* plainIdent(const DAE::Exp& x) {
    const DAE::CREF* c = x.is<DAE::CREF>();
    const DAE::CREF_IDENT* i = c ? c->componentRef.is<DAE::CREF_IDENT>() : nullptr;
    return i && i->subscripts.empty() ? i : nullptr;
  }

  // The form of x and, unless other, the identifier it is compared by.
  // Two expressions of the forms reference or derivative are equal exactly
  // when their forms and identifiers are: a one-part reference without
  // subscripts equals another only by its identifier, and a call of der
  // (a path equal to the identifier der) with one argument equals such a
  // call when the arguments are equal.
  static Form formOf(const DAE::Exp& x, const std::string*& ident) {
    if (const DAE::CREF_IDENT* i = plainIdent(x)) {
      ident = &i->ident;
      return reference;
    }
    const DAE::CALL* c = x.is<DAE::CALL>();
    if (!c || c->arguments.size() != 1) return other;
    const Absyn::Path* p = &c->path;
    while (auto q = p->is<Absyn::FULLYQUALIFIED>()) p = &q->path;
    const Absyn::IDENT* name = p->is<Absyn::IDENT>();
    if (!name || name->name != "der") return other;
    const DAE::CREF_IDENT* i = plainIdent(c->arguments[0]);
    if (!i) return other;
    ident = &i->ident;
    return derivative;
  }

  bool mayMatch(const DAE::Exp& x) const { return x.ctor() < 64 && ((kinds >> x.ctor()) & 1) != 0; }

  // False when no source can equal x, whatever x's parts: no source has its
  // record kind, or x is a call of a path that no source call has.
  bool mayEqual(const DAE::Exp& x) const {
    if (!mayMatch(x)) return false;
    if (auto c = x.is<DAE::CALL>()) {
      for (const Absyn::Path& p : callPaths)
        if (ModUtil::pathEqual(p, c->path)) return true;
      return false;
    }
    return true;
  }

  // Of x a one-part reference without subscripts, its identifier id: a pair
  // near the recent ones whose key equals x's and that is the first of its
  // class (it joined the class of no earlier source). Then the answer of the
  // probe is that pair when it lies in [from, to), and to when it lies at
  // or after to. The probe would find that pair's class: a source that the
  // probe meets first and that equals x would equal that pair too (both
  // are x's identifier without subscripts, which is all that the
  // comparison of references reads of them), so the pair would have joined
  // its class. Nothing (npos) when no such pair is near or it lies before
  // from.
  //
  // Of x a call der(a) of the path that is the identifier der alone, with
  // a one-part reference a without subscripts as its one argument (form
  // derivative, id a's identifier), the same holds: a source whose key is
  // of that form and identifier is such a call (its path equal to der with
  // or without the root, which the comparison of paths ignores) or a
  // state's der() left to its use, and equals x exactly when its key does;
  // x hashes as that pair does (a call hashes by its arguments alone).
  //
  // Of x an indexed reference (id its key text), the same holds: the
  // comparisons and the hash read of it only its identifier and indexes,
  // which the text holds, so a source equals x exactly when it equals that
  // pair, and x hashes as that pair does.
  size_t nearFirst(std::string_view id, Form form, size_t from, size_t to) const {
    static constexpr size_t none = std::string::npos;
    if (id.size() > longestKey) return none;
    const uint32_t wanted = shapeOf(id, form) | firstOfClass;
    const size_t count = keys.size();
    for (uint32_t around : form == derivative ? recentDerivatives : recent) {
      const size_t lo = around > reach ? around - reach : 0;
      const size_t hi = std::min(count, size_t{around} + reach + 1);
      for (size_t k = lo; k < hi; ++k) {
        const Key key = keys[k];
        if (key.shape != wanted || text.compare(key.textAt, id.size(), id) != 0) continue;
        if (k < from) return none;
        return k < to ? k : to;
      }
    }
    return none;
  }

  // The answer k of a lookup, of [from, to), kept when it is a pair: the run
  // whose recent pair is near it goes on from k, else k starts a run in
  // place of the older one.
  size_t remembered(size_t k, Form form, size_t to) const {
    if (k >= to) return k;
    uint32_t* runs = form == derivative ? recentDerivatives : recent;
    const size_t last = runs[0];
    if ((k > last ? k - last : last - k) > reach) runs[1] = runs[0];
    runs[0] = static_cast<uint32_t>(k);
    return k;
  }

  // Of x a call of the path that is the identifier der alone (not rooted
  // nor qualified) with one argument, a one-part reference without
  // subscripts: that reference's identifier record.
  static const DAE::CREF_IDENT* plainDerivative(const DAE::Exp& x) {
    const DAE::CALL* c = x.is<DAE::CALL>();
    if (!c || c->arguments.size() != 1) return nullptr;
    const Absyn::IDENT* name = c->path.is<Absyn::IDENT>();
    return name && name->name == "der" ? plainIdent(c->arguments[0]) : nullptr;
  }

  // Of x a one-part reference with integer indexes alone: its key text,
  // in lookedUp.
  bool indexedKey(const DAE::Exp& x) const {
    const DAE::CREF* c = x.is<DAE::CREF>();
    const DAE::CREF_IDENT* i = c ? c->componentRef.is<DAE::CREF_IDENT>() : nullptr;
    if (!i || i->subscripts.empty()) return false;
    lookedUp.clear();
    return Renaming::appendKeyText(lookedUp, c->componentRef) == 1;
  }

  // The first pair in [from, to) whose source equals x, or to; failtrace
  // is off. With lookNear, a one-part reference without subscripts or with
  // integer indexes alone, and a der() call of one without subscripts (see
  // plainDerivative), is looked for near the pairs found last for lookups
  // of its run (references or der() calls) first. Other expressions, and
  // every one under the trace (whose comparisons and hashing print their
  // names), go to the probe alone, as the trace shows it.
  size_t firstEqual(const DAE::Exp& x, size_t from, size_t to, const std::vector<DAE::Exp>& sources,
                    bool lookNear = true) const {
    const bool near = lookNear && !RuntimeOptions::traceFlag();
    const DAE::CREF_IDENT* plain = near ? plainIdent(x) : nullptr;
    Form nearForm = reference;
    if (near && !plain && (plain = plainDerivative(x))) nearForm = derivative;
    const bool keyed = plain || (near && indexedKey(x));
    if (keyed) {
      const size_t k = plain ? nearFirst(plain->ident, nearForm, from, to) : nearFirst(lookedUp, indexed, from, to);
      if (k != std::string::npos) return remembered(k, nearForm, to);
    }
    // The probe.
    const View own{&x, nullptr, false};
    auto equal = [&](size_t pair) { return this->equal(own, viewOf(pair, sources)); };
    const uint32_t tag = static_cast<uint32_t>(Exp::expHash(x));
    if (!RuntimeOptions::traceFlag() && !tags.mayHold(HashBits::mixHalf(tag))) return to;
    const std::string* ident = nullptr;
    const Form form = formOf(x, ident);
    // A source with a key of a reference without subscripts or of a der()
    // call is compared by it when x has one too (an indexed one can equal
    // a reference without subscripts whose identifier is its printed text).
    auto equalFirst = [&](size_t pair) {
      const Key key = keys[pair];
      const Form keyForm = static_cast<Form>(key.shape & formBits);
      if (form == other || keyForm == other || keyForm == indexed) return equal(pair);
      const size_t length = key.shape >> lengthShift;
      return keyForm == form && length == ident->size() &&
             ident->compare(0, std::string::npos, text, key.textAt, length) == 0;
    };
    const size_t mask = slots.size() - 1;
    for (size_t i = tag & mask;; i = (i + 1) & mask) {
      const Slot slot = slots[i];
      if (slot.first < 0) return to;
      if (slot.tag != tag || !equalFirst(static_cast<size_t>(slot.first))) continue;
      // The class of x: its first source equals x, the others are checked.
      for (long k = slot.first; k >= 0 && static_cast<size_t>(k) < to; k = next[static_cast<size_t>(k)])
        if (static_cast<size_t>(k) >= from && (k == slot.first || equal(static_cast<size_t>(k))))
          return keyed ? remembered(static_cast<size_t>(k), nearForm, to) : static_cast<size_t>(k);
      return to;
    }
  }

  // The slot of the class of x (or, with x null, of source k): its own, or
  // the empty one it would take.
  size_t slotOf(const DAE::Exp* x, size_t k, size_t hash, const std::vector<DAE::Exp>& sources) const {
    const uint32_t tag = static_cast<uint32_t>(hash);
    const size_t mask = slots.size() - 1;
    for (size_t i = tag & mask;; i = (i + 1) & mask) {
      const Slot& s = slots[i];
      if (s.first < 0) return i;
      if (s.tag != tag) continue;
      if (equal(viewOf(static_cast<size_t>(s.first), sources), x ? View{x, nullptr, false} : viewOf(k, sources)))
        return i;
    }
  }
};

size_t Renaming::firstEqualPair(const DAE::Exp& e, size_t from, size_t to, bool probeOnly) const {
  return index->firstEqual(e, from, to, sources, !probeOnly);
}

Renaming::Renaming(std::vector<DAE::Exp> s, std::vector<DAE::Exp> t)
    : Renaming(std::move(s), std::move(t), 0, {}, std::string()) {}

Renaming::Renaming(std::vector<DAE::Exp> s, std::vector<DAE::Exp> t, size_t from, const std::vector<SourceKey>& keys,
                   std::string text, std::vector<const DAE::ComponentRef*> names,
                   std::vector<DAE::ComponentRef> derivatives)
    : sources(std::move(s)), targets(std::move(t)), index(std::make_shared<Index>()) {
  // Pair numbers are kept in 31 bits.
  if (sources.size() >= (size_t{1} << 31)) fail();
  if (from > sources.size() || keys.size() > sources.size() - from) fail();
  // The sources left to their use are keyed references.
  if (names.size() > keys.size()) fail();
  for (size_t k = 0; k < names.size(); ++k)
    if (!names[k] || keys[k].kind != ctorIndex<DAE::Exp, DAE::CREF>()) fail();
  index->names = std::move(names);
  index->namesFrom = from;
  // The states' derivative pairs left to their use come before the keys.
  if (derivatives.size() > from) fail();
  if (!derivatives.empty()) index->derPath = Absyn::IDENT{"der"};
  index->derivatives = std::move(derivatives);
  index->traced = ZubOptions::debugFlag("failtrace");
  size_t size = 8;
  while (size < 2 * sources.size()) size *= 2;
  index->slots.assign(size, Index::Slot{0, -1});
  index->tags.reset(size);
  index->next.assign(sources.size(), -1);
  index->keys.assign(sources.size(), Index::Key{0, Index::other});
  // The keys' identifiers come first in the text; those of other sources
  // are appended.
  index->text = std::move(text);
  const size_t given = index->text.size();
  // Per slot: the last pair of its class, made when a class first takes a
  // second pair (-1: the first is the last).
  std::vector<int32_t> last;
  // The home slot of a source some places ahead is asked for while this
  // one is placed: at a large table each would wait for memory. A keyed
  // source's hash is given; another's is worked out then (and a state's
  // derivative left to its use made then), not under -trace, whose hashing
  // prints.
  constexpr size_t ahead = 16;
  struct Early {
    bool ready = false;
    DAE::Exp made;
    size_t hash = 0;
  };
  Early early[ahead];  // source k's at k % ahead
  const bool hashAhead = !RuntimeOptions::traceFlag();
  auto askAhead = [&](size_t j) __attribute__((no_instrument_function)) {
    size_t hash;
    if (j >= from && j - from < keys.size()) {
      hash = keys[j - from].hash;
    } else {
      if (!hashAhead) return;
      Early& e = early[j % ahead];
      e.made = j < index->derivatives.size() && sources[j].empty() ? Index::derivativeCall(index->derivatives[j])
                                                                  : DAE::Exp();
      e.hash = hash = Exp::expHash(e.made.empty() ? sources[j] : e.made);
      e.ready = true;
    }
    __builtin_prefetch(&index->slots[static_cast<uint32_t>(hash) & (size - 1)], 1);
  };
  for (size_t k = 0; k < sources.size() && k < ahead; ++k) askAhead(k);
  for (size_t k = 0; k < sources.size(); ++k) {
    // A state's derivative left to its use is made for the reading below
    // and dropped.
    DAE::Exp made;
    std::optional<size_t> earlyHash;
    if (Early& e = early[k % ahead]; e.ready) {
      e.ready = false;
      made = std::move(e.made);
      earlyHash = e.hash;
    } else if (k < index->derivatives.size() && sources[k].empty()) {
      made = Index::derivativeCall(index->derivatives[k]);
    }
    if (k + ahead < sources.size()) askAhead(k + ahead);
    const DAE::Exp& x = made.empty() ? sources[k] : made;
    const bool keyed = k >= from && k - from < keys.size();
    // A keyed source other than a call is read only to tell it from the
    // source of an equal hash.
    const size_t kind = keyed ? keys[k - from].kind : x.ctor();
    if (kind < 64) index->kinds |= uint64_t{1} << kind;
    if (auto c = kind == ctorIndex<DAE::Exp, DAE::CALL>() ? x.is<DAE::CALL>() : nullptr) {
      bool known = false;
      for (const Absyn::Path& p : index->callPaths) known = known || ModUtil::pathEqual(p, c->path);
      if (!known) index->callPaths.push_back(c->path);
    }
    Index::Key& own = index->keys[k];
    if (keyed) {
      const SourceKey& key = keys[k - from];
      if (key.textLength != Index::noText && key.textLength <= Index::longestKey &&
          size_t{key.textAt} + key.textLength <= given)
        own = Index::Key{key.textAt,
                         Index::shapeOf(std::string_view(index->text).substr(key.textAt, key.textLength),
                                        key.indexed ? Index::indexed : Index::reference)};
    } else {
      const std::string* ident = nullptr;
      const Index::Form form = Index::formOf(x, ident);
      std::string& txt = index->text;
      const size_t at = txt.size();
      if (form != Index::other) {
        if (ident->size() <= Index::longestKey && at + ident->size() < Index::noText) {
          own = Index::Key{static_cast<uint32_t>(at), Index::shapeOf(*ident, form)};
          txt += *ident;
        }
      } else if (const DAE::CREF* c = x.is<DAE::CREF>(); c && Renaming::appendKeyText(txt, c->componentRef) == 1) {
        if (txt.size() - at <= Index::longestKey && txt.size() < Index::noText)
          own = Index::Key{static_cast<uint32_t>(at),
                           Index::shapeOf(std::string_view(txt).substr(at), Index::indexed)};
        else
          txt.resize(at);
      }
    }
    const size_t hash = keyed ? keys[k - from].hash : earlyHash ? *earlyHash : Exp::expHash(x);
    const size_t at = index->slotOf(nullptr, k, hash, sources);
    Index::Slot& slot = index->slots[at];
    const int32_t pair = static_cast<int32_t>(k);
    if (slot.first < 0) {
      slot = Index::Slot{static_cast<uint32_t>(hash), pair};
      index->tags.mark(HashBits::mixHalf(static_cast<uint32_t>(hash)));
      own.shape |= Index::firstOfClass;
      continue;
    }
    if (last.empty()) last.assign(size, -1);
    const int32_t tail = last[at] < 0 ? slot.first : last[at];
    index->next[static_cast<size_t>(tail)] = pair;
    last[at] = pair;
  }
}

namespace {

// For a node whose parts are all operands (a binary, logical, relational or
// unary operation, a cast, an if-expression, a call): each part through
// part, which sets changed when it gives back another node; when one did
// and rebuild holds, the node made again of the new parts, into rebuilt.
// False, with nothing walked, for a node of any other kind. A call without
// arguments stays as it is; a call's new arguments are gathered from the
// first that changes.
template <class Part>
bool walkOperands(const DAE::Exp& e, Part& part, const bool& changed, bool rebuild, std::optional<DAE::Exp>& rebuilt) {
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, DAE::BINARY>(): {
      const auto& b = e.as<DAE::BINARY>();
      DAE::Exp l = part(b.left);
      DAE::Exp r = part(b.right);
      if (changed && rebuild) rebuilt = DAE::BINARY{std::move(l), b.op, std::move(r)};
      return true;
    }
    case ctorIndex<DAE::Exp, DAE::LBINARY>(): {
      const auto& b = e.as<DAE::LBINARY>();
      DAE::Exp l = part(b.left);
      DAE::Exp r = part(b.right);
      if (changed && rebuild) rebuilt = DAE::LBINARY{std::move(l), b.op, std::move(r)};
      return true;
    }
    case ctorIndex<DAE::Exp, DAE::RELATION>(): {
      const auto& b = e.as<DAE::RELATION>();
      DAE::Exp l = part(b.left);
      DAE::Exp r = part(b.right);
      if (changed && rebuild) rebuilt = DAE::RELATION{std::move(l), b.op, std::move(r)};
      return true;
    }
    case ctorIndex<DAE::Exp, DAE::UNARY>(): {
      const auto& u = e.as<DAE::UNARY>();
      DAE::Exp x = part(u.operand);
      if (changed && rebuild) rebuilt = DAE::UNARY{u.op, std::move(x)};
      return true;
    }
    case ctorIndex<DAE::Exp, DAE::LUNARY>(): {
      const auto& u = e.as<DAE::LUNARY>();
      DAE::Exp x = part(u.operand);
      if (changed && rebuild) rebuilt = DAE::LUNARY{u.op, std::move(x)};
      return true;
    }
    case ctorIndex<DAE::Exp, DAE::CAST>(): {
      const auto& c = e.as<DAE::CAST>();
      DAE::Exp x = part(c.operand);
      if (changed && rebuild) rebuilt = DAE::CAST{c.type, std::move(x)};
      return true;
    }
    case ctorIndex<DAE::Exp, DAE::IFEXP>(): {
      const auto& i = e.as<DAE::IFEXP>();
      DAE::Exp c = part(i.condition);
      DAE::Exp t = part(i.thenBranch);
      DAE::Exp f = part(i.elseBranch);
      if (changed && rebuild) rebuilt = DAE::IFEXP{std::move(c), std::move(t), std::move(f)};
      return true;
    }
    case ctorIndex<DAE::Exp, DAE::CALL>(): {
      const auto& c = e.as<DAE::CALL>();
      std::vector<DAE::Exp> args;
      for (size_t k = 0; k < c.arguments.size(); ++k) {
        DAE::Exp a = part(c.arguments[k]);
        if (!changed) continue;
        if (args.empty()) {
          args.reserve(c.arguments.size());
          args.assign(c.arguments.begin(), c.arguments.begin() + static_cast<long>(k));
        }
        args.push_back(std::move(a));
      }
      if (changed && rebuild) rebuilt = DAE::CALL{c.path, std::move(args), c.tuple, c.builtin, c.type, c.inlineType};
      return true;
    }
    default:
      return false;
  }
}

// The pairs in [from, to) applied one after another to e, each found by a
// search of the whole expression and applied by Exp.replaceExp.
DAE::Exp applyByPairs(const Renaming& ren, const DAE::Exp& e, size_t from, size_t to) {
  const Renaming::Index& index = *ren.index;
  DAE::Exp out = e;
  size_t after = from;  // pair numbers below this are done
  while (true) {
    size_t next = to;
    auto look = [&](const DAE::Exp& x) {
      if (!index.mayMatch(x)) return;
      const Renaming::Index::Slot& slot = index.slots[index.slotOf(&x, 0, Exp::expHash(x), ren.sources)];
      for (long k = slot.first; k >= 0; k = index.next[static_cast<size_t>(k)])
        if (static_cast<size_t>(k) >= after) {
          if (static_cast<size_t>(k) < next) next = static_cast<size_t>(k);
          break;
        }
    };
    eachSubexpression(out, look);
    if (next == to) return out;
    out = Exp::replaceExp(out, ren.source(next), ren.target(next)).first;
    after = next + 1;
  }
}

// The pairs in [from, to) applied one after another to e, in one walk that
// keeps every unchanged subexpression as it is. Exp.replaceExp replaces a
// node equal to the source, else it goes on into the node's parts; so for a
// node that no source can equal, whatever its parts become, each part takes
// the pairs by itself. A node that some source may equal takes the pairs
// before the first source it equals in its parts, then that pair's target
// takes the rest; if a part changes on the way, the node might meet a source
// later on, and the pair-by-pair form decides. Records without a case here
// go to the pair-by-pair form as well.
// With hit given, a result that is the target of pair k under the pairs
// after it is not made: k is stored in *hit and an empty handle returned
// (the caller keeps its own result for k, so e is not copied to be dropped).
DAE::Exp applyInOneWalk(const Renaming& ren, const DAE::Exp& e, size_t from, size_t to, size_t* hit = nullptr) {
  RuntimeOptions::enter("DAELow.Renaming.apply");
  if (from >= to) return e;
  const Renaming::Index& index = *ren.index;
  const bool may = index.mayEqual(e);
  const size_t self = may ? index.firstEqual(e, from, to, ren.sources) : to;
  bool changed = false;
  auto part = [&](const DAE::Exp& x) {
    DAE::Exp y = applyInOneWalk(ren, x, from, self);
    if (!y.sameNode(x)) changed = true;
    return y;
  };
  std::optional<DAE::Exp> rebuilt;
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, DAE::ICONST>():
    case ctorIndex<DAE::Exp, DAE::RCONST>():
    case ctorIndex<DAE::Exp, DAE::SCONST>():
    case ctorIndex<DAE::Exp, DAE::BCONST>():
      break;
    case ctorIndex<DAE::Exp, DAE::CREF>(): {
      // The subscripts of every part; a reference whose last part is not an
      // identifier keeps its subscripts (replaceExp leaves it whole).
      const DAE::ComponentRef& ref = e.as<DAE::CREF>().componentRef;
      const DAE::ComponentRef* c = &ref;
      while (auto q = c->is<DAE::CREF_QUAL>()) c = &q->rest;
      if (!c->is<DAE::CREF_IDENT>()) break;
      auto subscripts = [&](const std::vector<DAE::Subscript>& ss) {
        for (const DAE::Subscript& s : ss) {
          if (auto x = s.is<DAE::INDEX>()) (void)part(x->exp);
          if (auto x = s.is<DAE::SLICE>()) (void)part(x->exp);
        }
      };
      for (c = &ref; auto q = c->is<DAE::CREF_QUAL>(); c = &q->rest) subscripts(q->subscripts);
      subscripts(c->as<DAE::CREF_IDENT>().subscripts);
      if (changed) return applyByPairs(ren, e, from, to);
      break;
    }
    default:
      if (!walkOperands(e, part, changed, !may, rebuilt)) return applyByPairs(ren, e, from, to);
      break;
  }
  if (changed) return may ? applyByPairs(ren, e, from, to) : std::move(*rebuilt);
  if (self < to) {
    if (hit) {
      *hit = self;
      return DAE::Exp();
    }
    return applyInOneWalk(ren, ren.target(self), self + 1, to);
  }
  return e;
}

// False when no subexpression of e that Exp.replaceExp can match is a
// reference with an identifier that starts with the marker "%": a
// reference equals a marked one-part name only then.
bool mayHoldMarked(const DAE::Exp& e) {
  bool found = false;
  auto look = [&](const DAE::Exp& x) {
    if (found) return;
    auto c = x.is<DAE::CREF>();
    if (!c) return;
    for (const DAE::ComponentRef* r = &c->componentRef;;) {
      if (auto q = r->is<DAE::CREF_QUAL>()) {
        if (q->ident.starts_with('%')) found = true;
        r = &q->rest;
      } else {
        if (auto i = r->is<DAE::CREF_IDENT>()) found = found || i->ident.starts_with('%');
        break;
      }
    }
  };
  eachSubexpression(e, look);
  return found;
}

// The table of variableReplacementsNoDollarOf for count variables whose
// first-table pairs start at firstPair, name(k) giving the C name of the
// k-th.
template <class Name>
Renaming noDollarTable(const Renaming& first, size_t firstPair, size_t count, Name&& name,
                       const std::vector<DAE::ExpType>& types, const std::vector<char>& states) {
  try {
    // A source is the first table's target for the variable: the reference
    // of the marked name, equal to the variable's name after the first pass
    // (types aside, which the comparison of references does not read).
    if (firstPair + count > first.targets.size() || types.size() < count || states.size() < count) fail();
    std::vector<DAE::Exp> s, t;
    s.reserve(count);
    t.reserve(count);
    for (size_t k = 0; k < count; ++k) {
      const DAE::ExpType& tp = types[k];
      const std::string& m = name(k);
      s.push_back(first.target(firstPair + k));
      t.push_back(cref(m, tp));
      if (states[k]) {
        s.push_back(cref("%derivative" + m, tp));
        t.push_back(cref(derivativeNamePrefix + m, tp));
      }
    }
    return Renaming(std::move(s), std::move(t));
  } catch (const Failure&) {
    ::print("-variableReplacementsNoDollar failed\n");
    throw;
  }
}

}  // namespace

RenamingTwice::RenamingTwice(const Renaming& first, const Renaming& second)
    : first_(first), second_(&second), rest_(first.sources.size()) {}

RenamingTwice::RenamingTwice(const Renaming& first, const RenamedVars& seen)
    : first_(first), firstVar_(seen.firstPair), count_(seen.types.size()), seen_(&seen),
      marked_(seen.marked), rest_(first.sources.size()) {
  // A variable's target under the second table is its C name when no
  // earlier source of that table equals its marked name (no equal C name
  // before it, no "%derivative" name of a state that equals it) and no
  // later one equals the C name (none starts with "%").
  const std::vector<std::string>& names = seen.names;
  if (firstVar_ + names.size() > first.targets.size()) return;
  size_t size = 8;
  while (size < 2 * names.size()) size *= 2;
  std::vector<uint32_t> slots(size, 0);  // 1 + the variable, 0: empty
  const std::hash<std::string_view> hash;
  // Each name's hash is worked out some names ahead of its turn, and its
  // home slot asked for meanwhile (a large table lies out of the caches).
  constexpr size_t ahead = 8;
  size_t early[ahead];
  auto askAhead = [&](size_t k) __attribute__((no_instrument_function)) {
    early[k % ahead] = hash(names[k]);
    __builtin_prefetch(&slots[early[k % ahead] & (size - 1)], 1);
  };
  for (size_t k = 0; k < names.size() && k < ahead; ++k) askAhead(k);
  for (size_t k = 0; k < names.size(); ++k) {
    const std::string& n = names[k];
    if (n.starts_with('%') || n.starts_with("derivative")) return;
    const size_t h = early[k % ahead];
    if (k + ahead < names.size()) askAhead(k + ahead);
    for (size_t i = h & (size - 1);; i = (i + 1) & (size - 1)) {
      if (slots[i] == 0) {
        slots[i] = static_cast<uint32_t>(k + 1);
        break;
      }
      if (names[slots[i] - 1] == n) return;
    }
  }
  direct_ = true;
}

const Renaming& RenamingTwice::second() {
  if (second_) return *second_;
  // The marked names are the first table's targets: their text after the
  // marker is the C name.
  const size_t count = count_;
  auto name = [&](size_t k) {
    const DAE::CREF* c = first_.target(firstVar_ + k).is<DAE::CREF>();
    const DAE::CREF_IDENT* i = c ? c->componentRef.is<DAE::CREF_IDENT>() : nullptr;
    if (!i || i->ident.empty()) fail();
    return i->ident.substr(1);
  };
  made_ = std::make_unique<Renaming>(noDollarTable(first_, firstVar_, count, name, seen_->types, seen_->states));
  second_ = made_.get();
  return *second_;
}

bool RenamingTwice::secondMayEqual(const DAE::Exp& e) const {
  // Every source of a second table made here is a reference.
  if (!second_) return e.is<DAE::CREF>() != nullptr;
  return second_->index->mayEqual(e);
}

DAE::Exp RenamingTwice::afterFirst(size_t pair) {
  const size_t count = first_.sources.size();
  // A variable's target, a marked one-part name, equals a source only if
  // that source's text starts with the marker.
  const bool own = pair >= firstVar_ && pair - firstVar_ < count_;
  // The second table not yet made: a variable's target that meets no later
  // pair of the first and its own pair of the second takes its C name (the
  // target's text after the marker), without reading the target.
  if (!second_ && direct_ && own && !marked_) {
    const DAE::ExpType& tp = seen_->types[pair - firstVar_];
    return DAE::CREF{DAE::CREF_IDENT{seen_->names[pair - firstVar_], tp, {}}, tp};
  }
  const DAE::Exp& target = first_.target(pair);
  DAE::Exp once = own && !marked_ ? target : applyInOneWalk(first_, target, pair + 1, count);
  if (!second_) {
    // Not yet made: a variable's target that meets its own pair takes its
    // C name, and a result without marked names stays as it is.
    if (direct_ && own && once.sameNode(target)) {
      const DAE::ExpType& tp = seen_->types[pair - firstVar_];
      return DAE::CREF{DAE::CREF_IDENT{seen_->names[pair - firstVar_], tp, {}}, tp};
    }
    if (!mayHoldMarked(once)) return once;
  }
  return second().apply(once);
}

// second.apply(first.apply(e)) in one walk. A node that neither table can
// match and that the one walk rebuilds from its parts (each part renamed by
// itself) takes both tables part by part; any other node takes the first
// table, then the second. When the first table's result is a pair's target
// under the pairs after it, both tables' result is the same for every
// occurrence: it is made once and kept.
DAE::Exp RenamingTwice::walk(const DAE::Exp& e) {
  RuntimeOptions::enter("DAELow.Renaming.apply");
  const bool plain = !first_.index->mayEqual(e) && !secondMayEqual(e);
  bool changed = false;
  auto part = [&](const DAE::Exp& x) {
    DAE::Exp y = walk(x);
    if (!y.sameNode(x)) changed = true;
    return y;
  };
  if (plain) {
    switch (e.ctor()) {
      case ctorIndex<DAE::Exp, DAE::ICONST>():
      case ctorIndex<DAE::Exp, DAE::RCONST>():
      case ctorIndex<DAE::Exp, DAE::SCONST>():
      case ctorIndex<DAE::Exp, DAE::BCONST>():
        return e;
      default:
        break;
    }
    std::optional<DAE::Exp> rebuilt;
    if (walkOperands(e, part, changed, true, rebuilt)) return changed ? std::move(*rebuilt) : e;
  }
  const size_t count = first_.sources.size();
  size_t hit = count;
  DAE::Exp once = applyInOneWalk(first_, e, 0, count, &hit);
  if (hit == count) {
    // A second table made here matches only references whose text starts
    // with its marker.
    if (!second_ && !mayHoldMarked(once)) return once;
    return second().apply(once);
  }
  DAE::Exp& done = rest_[hit];
  if (done.empty()) done = afterFirst(hit);
  return done;
}

DAE::Exp RenamingTwice::apply(const DAE::Exp& e) {
  if (first_.sources.size() != first_.targets.size()) fail();
  if (second_ && second_->sources.size() != second_->targets.size()) fail();
  if (first_.pairByPair() || (second_ && second_->pairByPair())) return second().apply(first_.apply(e));
  return walk(e);
}

std::optional<DAE::Exp> RenamingTwice::applyOpt(const std::optional<DAE::Exp>& e) {
  if (!e) return std::nullopt;
  return apply(*e);
}

DAE::Exp Renaming::apply(const DAE::Exp& e) const {
  if (sources.size() != targets.size()) fail();
  // With failtrace on, replaceExp's own trace lines are kept by replacing
  // pair by pair.
  if (index->traced) return applyByPairs(*this, e, 0, sources.size());
  return applyInOneWalk(*this, e, 0, sources.size());
}

std::optional<DAE::Exp> Renaming::applyOpt(const std::optional<DAE::Exp>& e) const {
  if (!e) return std::nullopt;
  return apply(*e);
}

// --- the tables ---------------------------------------------------------------

namespace {

// Calls f with each expression that statesEqns searches, in its order: an
// equation's own expressions after those of the equations behind it, an
// algorithm's before them. An equation of another kind prints the failure
// text once for it and once for every equation in front of it, and fails.
template <class F>
void eachStatesExpression(const std::vector<Equation>& eqns, F&& f) {
  std::vector<const Equation*> pending;
  for (size_t k = 0; k < eqns.size(); ++k) {
    const Equation& e = eqns[k];
    if (auto a = e.is<ALGORITHM>()) {
      for (const DAE::Exp& x : a->in) f(x);
      for (const DAE::Exp& x : a->out) f(x);
    } else if (e.is<EQUATION>() || e.is<ARRAY_EQUATION>()) {
      pending.push_back(&e);
    } else if (!e.is<WHEN_EQUATION>()) {
      for (size_t n = 0; n <= k; ++n) ::print("-states_eqns failed\n");
      if (const auto* c = e.is<COMPLEX_EQUATION>()) reportRefusedRecordEquation(*c);
      fail();
    }
  }
  // Walked from the last; the i-th walked is pending[count - 1 - i].
  struct FromLast {
    const std::vector<const Equation*>& pending;
    __attribute__((no_instrument_function)) const Equation& operator()(size_t i) const {
      return *pending[pending.size() - 1 - i];
    }
  };
  const FromLast fromLast{pending};
  for (size_t k = pending.size(); k-- > 0;) {
    ahead::stages(pending.size() - 1 - k, pending.size(), fromLast);
    if (auto q = pending[k]->is<EQUATION>()) {
      f(q->exp);
      f(q->scalar);
    } else {
      for (const DAE::Exp& x : pending[k]->as<ARRAY_EQUATION>().crefOrDerCref) f(x);
    }
  }
}

}  // namespace

BinTree statesEqns(const std::vector<Equation>& eqns, const BinTree& tree) {
  BinTree t = tree;
  eachStatesExpression(eqns, [&](const DAE::Exp& x) { t = statesExp(x, t); });
  return t;
}

std::vector<DAE::ComponentRef> stateKeys(const std::vector<Equation>& eqns) {
  // The keys in the order the tree would take them, as the tree stores them.
  std::vector<DAE::ComponentRef> keys;
  eachStatesExpression(eqns, [&](const DAE::Exp& x) { derivativeKeys(x, keys); });
  // By text, the earliest of equal texts kept (it stays in the tree; a
  // later equal key only sets the value).
  struct Key {
    std::string text;
    size_t seq;
  };
  std::vector<Key> sorted;
  sorted.reserve(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) sorted.push_back(Key{Exp::printComponentRefStr(keys[i]), i});
  std::stable_sort(sorted.begin(), sorted.end(), [](const Key& x, const Key& y) { return x.text < y.text; });
  sorted.erase(std::unique(sorted.begin(), sorted.end(), [](const Key& x, const Key& y) { return x.text == y.text; }),
               sorted.end());
  // The tree that inserting in that order builds: the earliest key of every
  // range of texts is that range's root; listed in pre-order.
  const size_t count = sorted.size();
  std::vector<long> smaller(count, -1), greater(count, -1), spine;
  for (size_t i = 0; i < count; ++i) {
    long last = -1;
    while (!spine.empty() && sorted[static_cast<size_t>(spine.back())].seq > sorted[i].seq) {
      last = spine.back();
      spine.pop_back();
    }
    if (!spine.empty()) greater[static_cast<size_t>(spine.back())] = static_cast<long>(i);
    smaller[i] = last;
    spine.push_back(static_cast<long>(i));
  }
  std::vector<DAE::ComponentRef> out;
  out.reserve(count);
  if (count == 0) return out;
  std::vector<long> pending{spine.front()};
  while (!pending.empty()) {
    const size_t i = static_cast<size_t>(pending.back());
    pending.pop_back();
    out.push_back(std::move(keys[sorted[i].seq]));
    if (greater[i] >= 0) pending.push_back(greater[i]);
    if (smaller[i] >= 0) pending.push_back(smaller[i]);
  }
  return out;
}

Renaming variableReplacements(const std::vector<Var>& all, const std::vector<Equation>& eqns) {
  std::vector<const Var*> refs;
  refs.reserve(all.size());
  for (const Var& v : all) refs.push_back(&v);
  return variableReplacementsOf(refs, eqns);
}

Renaming variableReplacementsOf(const std::vector<const Var*>& all, const std::vector<Equation>& eqns) {
  RenamedVars seen;
  return variableReplacementsNamed(all, eqns, translationOption(), seen);
}

void startVarPairs(VarPairs& pairs, RenamedVars& seen, size_t count) {
  pairs = VarPairs{};
  seen.names.clear();
  seen.types.clear();
  seen.states.clear();
  seen.marked = false;
  seen.names.reserve(count);
  seen.types.reserve(count);
  seen.states.reserve(count);
  pairs.sources.reserve(count);
  pairs.targets.reserve(count);
  pairs.keys.reserve(count);
}

// The sizes of a variable's own array: its trailing dims, as many as its
// name's last subscripts. An element of an array of components (b[1].gain[1]
// of Amp b[2]) holds the components' dimensions before its own.
std::vector<long> ownArrayDims(const DAE::ComponentRef& name, const std::vector<DAE::Subscript>& arryDim) {
  std::vector<long> all = Exp::subscriptsInt(arryDim);
  const std::optional<std::vector<DAE::Subscript>> last = tryCall([&] { return Exp::crefLastSubs(name); });
  const size_t own = last ? last->size() : 0;
  if (own > 0 && own < all.size()) all.erase(all.begin(), all.end() - static_cast<long>(own));
  return all;
}

void addVarPairs(const Var& v, std::optional<bool> option, VarPairs& pairs, RenamedVars& seen) {
  // makeExpType of the base types without fields, made once each.
  auto typeOf = [&](const Type& b) -> DAE::ExpType {
    if (b.is<ENUMERATION>()) return makeExpType(b);
    std::optional<DAE::ExpType>& known = pairs.plain[b.ctor()];
    if (!known) known = makeExpType(b);
    return *known;
  };
  seen.types.push_back(typeOf(v.varType));
  const DAE::ExpType& tp = seen.types.back();
  // The source's key, while its reference is at hand. A source left to its
  // use is hashed as it will be made, and only its name is kept.
  size_t hash;
  if (pairs.targetsOnUse) {
    if (pairs.names.capacity() == 0) pairs.names.reserve(pairs.keys.capacity());
    pairs.names.push_back(&v.varName);
    hash = Exp::crefExpHash(v.varName);
  } else {
    pairs.sources.push_back(DAE::CREF{v.varName, tp});
    hash = Exp::expHash(pairs.sources.back());
  }
  Renaming::SourceKey key{hash, 0, Renaming::noText, static_cast<uint32_t>(ctorIndex<DAE::Exp, DAE::CREF>())};
  const DAE::CREF_QUAL* q = v.varName.is<DAE::CREF_QUAL>();
  const DAE::CREF_IDENT* i = q ? nullptr : v.varName.is<DAE::CREF_IDENT>();
  const size_t at = pairs.text.size();
  if (const int form = Renaming::appendKeyText(pairs.text, v.varName); form >= 0) {
    if (pairs.text.size() < Renaming::noText) {
      key.textAt = static_cast<uint32_t>(at);
      key.textLength = static_cast<uint32_t>(pairs.text.size() - at);
      key.indexed = form == 1;
    } else {
      pairs.text.resize(at);
    }
  }
  pairs.keys.push_back(key);
  // The reference is printed once: its text is kept, and its C name is
  // made of that text.
  seen.names.emplace_back();
  std::string text;
  Exp::appendComponentRefStr(text, v.varName);
  appendCNameOfText(seen.names.back(), text, option);
  seen.texts.push_back(std::move(text));
  if (!pairs.targetsOnUse) pairs.targets.push_back(markedTarget(seen.names.back(), tp));
  seen.states.push_back(v.varKind.is<STATE>() ? 1 : 0);
  if ((q && q->ident.starts_with('%')) || (i && i->ident.starts_with('%'))) seen.marked = true;
  // The whole array, named at its first element.
  if (v.arryDim.empty() || !Exp::crefIsFirstArrayElt(v.varName)) return;
  // Its target is left to its use too when its C name can be made again
  // then without reading the option (whatever is read here is read again
  // the same way there).
  const bool targetOnUse = pairs.targetsOnUse && option.has_value();
  size_t own = 0;
  auto pair = tryCall([&] {
    DAE::ComponentRef a = Exp::crefStripLastSubs(v.varName);
    std::vector<std::optional<long>> dims;
    for (long d : ownArrayDims(v.varName, v.arryDim)) dims.push_back(d);
    own = dims.size();
    const DAE::ExpType atp = makeExpType(v.varType);
    std::string name = cName(a, option);
    if (targetOnUse) return std::make_pair(DAE::Exp(DAE::CREF{a, atp}), DAE::Exp());
    return std::make_pair(DAE::Exp(DAE::CREF{a, atp}),
                          DAE::Exp(DAE::CREF{DAE::CREF_IDENT{std::move(name), atp, {}}, DAE::ET_ARRAY{atp, dims}}));
  });
  if (!pair) return;
  pairs.arraySources.push_back(std::move(pair->first));
  pairs.arrayTargets.push_back(std::move(pair->second));
  if (pairs.targetsOnUse)
    pairs.arraysOnUse.push_back(VarPairs::ArrayOnUse{targetOnUse ? &v.arryDim : nullptr, option.value_or(true), own});
}

namespace {

// The first table: the states of eqns, then the variables' pairs, those of
// all (made here, after the states) when given, else those in pairs.
Renaming firstTable(const std::vector<Equation>& eqns, std::optional<bool> option, VarPairs& pairs,
                    RenamedVars& seen, const std::vector<const Var*>* all, bool failed) {
  try {
    std::vector<DAE::ComponentRef> states = stateKeys(eqns);
    if (failed) fail();
    if (all) {
      startVarPairs(pairs, seen, all->size());
      for (const Var* p : *all) addVarPairs(*p, option, pairs, seen);
    }
    const size_t count = states.size() + pairs.sources.size() + pairs.names.size() + pairs.arraySources.size();
    std::vector<DAE::Exp> s, t;
    s.reserve(count);
    t.reserve(count);
    const DAE::ExpType real = DAE::ET_REAL{};
    for (const DAE::ComponentRef& r : states) {
      // Of a table whose variables' sources are made on use, the states'
      // are as well.
      if (pairs.targetsOnUse)
        s.emplace_back();
      else
        s.push_back(Renaming::Index::derivativeCall(r));
      std::string name = derivativeNamePrefix;
      appendCName(name, r, option);
      t.push_back(cref(name, real));
    }
    seen.firstPair = s.size();
    for (DAE::Exp& x : pairs.sources) s.push_back(std::move(x));
    for (DAE::Exp& x : pairs.targets) t.push_back(std::move(x));
    // Sources and targets made on use are left empty.
    if (pairs.targetsOnUse) {
      if (!pairs.sources.empty() || pairs.names.size() != pairs.keys.size()) fail();
      s.resize(s.size() + pairs.names.size());
      t.resize(t.size() + pairs.names.size());
    }
    for (DAE::Exp& x : pairs.arraySources) s.push_back(std::move(x));
    for (DAE::Exp& x : pairs.arrayTargets) t.push_back(std::move(x));
    std::vector<DAE::ComponentRef> derivatives;
    if (pairs.targetsOnUse) derivatives = std::move(states);
    Renaming table(std::move(s), std::move(t), seen.firstPair, pairs.keys, std::move(pairs.text),
                   std::move(pairs.names), std::move(derivatives));
    if (pairs.targetsOnUse) {
      table.onUse = &seen;
      table.onUseFrom = seen.firstPair;
      table.index->arraysFrom = seen.firstPair + pairs.keys.size();
      table.index->arraysOnUse = std::move(pairs.arraysOnUse);
    }
    return table;
  } catch (const Failure&) {
    ::print("-variableReplacements failed\n");
    throw;
  }
}

}  // namespace

Renaming variableReplacementsNamed(const std::vector<const Var*>& all, const std::vector<Equation>& eqns,
                                   std::optional<bool> option, RenamedVars& seen) {
  VarPairs pairs;
  return firstTable(eqns, option, pairs, seen, &all, false);
}

Renaming variableReplacementsOfPairs(const std::vector<Equation>& eqns, std::optional<bool> option, VarPairs& pairs,
                                     RenamedVars& seen, bool failed) {
  return firstTable(eqns, option, pairs, seen, nullptr, failed);
}

namespace {

void removeDollar(const std::vector<Var>& vs, std::vector<DAE::Exp>& s, std::vector<DAE::Exp>& t) {
  for (size_t k = 0; k < vs.size(); ++k) {
    const Var& v = vs[k];
    auto i = v.varName.is<DAE::CREF_IDENT>();
    bool failed = !i || !i->subscripts.empty();
    if (!failed && (i->ident.empty() || i->ident[0] != '%')) {
      ::print("Error, variable not prefixed with dollar sign.\n");
      failed = true;
    }
    if (failed) {
      for (size_t n = 0; n <= k; ++n) ::print("-variableReplacementsRemoveDollar failed\n");
      fail();
    }
    const DAE::ExpType tp = makeExpType(v.varType);
    const std::string m = i->ident.substr(1);
    s.push_back(DAE::CREF{v.varName, tp});
    t.push_back(cref(m, tp));
    if (v.varKind.is<STATE>()) {
      s.push_back(cref("%derivative" + m, tp));
      t.push_back(cref(derivativeNamePrefix + m, tp));
    }
  }
}

}  // namespace

Renaming variableReplacementsNoDollarOf(const Renaming& first, const RenamedVars& seen) {
  auto name = [&](size_t k) -> const std::string& { return seen.names[k]; };
  return noDollarTable(first, seen.firstPair, seen.names.size(), name, seen.types, seen.states);
}

Renaming variableReplacementsNoDollar(const std::vector<Var>& vars, const std::vector<Var>& known,
                                      const std::vector<Var>& ext) {
  try {
    std::vector<DAE::Exp> s, t;
    removeDollar(vars, s, t);
    removeDollar(known, s, t);
    removeDollar(ext, s, t);
    return Renaming(std::move(s), std::move(t));
  } catch (const Failure&) {
    ::print("-variableReplacementsNoDollar failed\n");
    throw;
  }
}

// --- the passes -----------------------------------------------------------------

namespace {

// The renamers below take a Renaming or a RenamingTwice.
template <class R>
DAE::ComponentRef renamedRef(const DAE::ComponentRef& r, R& ren) {
  DAE::Exp x = ren.apply(DAE::CREF{r, DAE::ET_OTHER{}});
  auto c = x.is<DAE::CREF>();
  if (!c) fail();
  return c->componentRef;
}

template <class R>
std::vector<DAE::Exp> applyAll(const std::vector<DAE::Exp>& es, R& ren) {
  std::vector<DAE::Exp> out;
  out.reserve(es.size());
  for (const DAE::Exp& e : es) out.push_back(ren.apply(e));
  return out;
}

template <class R>
WhenEquation renameWhen(const WhenEquation& w, R& ren) {
  std::optional<WhenEquation> elsePart;
  if (w->elsewhenPart) elsePart = renameWhen(*w->elsewhenPart, ren);
  DAE::ComponentRef r = renamedRef(w->left, ren);
  return WHEN_EQ{w->index, std::move(r), ren.apply(w->right), std::move(elsePart)};
}

template <class R>
Equation renameEquation(const Equation& q, R& ren) {
  if (auto e = q.is<EQUATION>()) {
    DAE::Exp l = ren.apply(e->exp);
    DAE::Exp r = ren.apply(e->scalar);
    if (l.sameNode(e->exp) && r.sameNode(e->scalar)) return q;
    return EQUATION{std::move(l), std::move(r), e->source};
  }
  if (auto a = q.is<ARRAY_EQUATION>()) return ARRAY_EQUATION{a->index, applyAll(a->crefOrDerCref, ren), a->source};
  if (auto s = q.is<SOLVED_EQUATION>()) {
    DAE::ComponentRef r = renamedRef(s->componentRef, ren);
    return SOLVED_EQUATION{std::move(r), ren.apply(s->exp), s->source};
  }
  if (auto a = q.is<ALGORITHM>()) {
    std::vector<DAE::Exp> in = applyAll(a->in, ren);
    return ALGORITHM{a->index, std::move(in), applyAll(a->out, ren), a->source};
  }
  if (auto w = q.is<WHEN_EQUATION>()) return WHEN_EQUATION{renameWhen(w->whenEquation, ren), w->source};
  fail();
}

Algorithm::Statement renameStatement(const Algorithm::Statement& s, const Renaming& ren);

std::vector<Algorithm::Statement> renameStatements(const std::vector<Algorithm::Statement>& ss, const Renaming& ren) {
  std::vector<Algorithm::Statement> out;
  out.reserve(ss.size());
  for (const Algorithm::Statement& s : ss) out.push_back(renameStatement(s, ren));
  return out;
}

Algorithm::Else renameElse(const Algorithm::Else& e, const Renaming& ren) {
  if (auto ei = e.is<Algorithm::ELSEIF>()) {
    Algorithm::Else inner = renameElse(ei->elseBranch, ren);
    DAE::Exp c = ren.apply(ei->condition);
    return Algorithm::ELSEIF{c, renameStatements(ei->statements, ren), inner};
  }
  if (auto el = e.is<Algorithm::ELSE>()) return Algorithm::ELSE{renameStatements(el->statements, ren)};
  return e;
}

// A statement that cannot be rewritten is kept as it was, with a warning.
Algorithm::Statement renameStatement(const Algorithm::Statement& s, const Renaming& ren) {
  try {
    if (auto a = s.is<Algorithm::STMT_ASSIGN>()) {
      DAE::Exp l = ren.apply(a->lhs);
      return Algorithm::STMT_ASSIGN{a->type, l, ren.apply(a->rhs)};
    }
    if (auto t = s.is<Algorithm::STMT_TUPLE_ASSIGN>()) {
      std::vector<DAE::Exp> ls = applyAll(t->lhsExps, ren);
      return Algorithm::STMT_TUPLE_ASSIGN{t->type, ls, ren.apply(t->rhs)};
    }
    if (auto a = s.is<Algorithm::STMT_ASSIGN_ARR>()) {
      // The target keeps its name; the values its subscripts read (m[k, :]
      // with a discrete k, or a loop's renamed iterator) are renamed.
      DAE::ComponentRef target = a->componentRef;
      if (auto id = target.is<DAE::CREF_IDENT>(); id && !id->subscripts.empty()) {
        std::vector<DAE::Subscript> subs;
        for (const DAE::Subscript& sub : id->subscripts) {
          if (auto i = sub.is<DAE::INDEX>()) subs.push_back(DAE::INDEX{ren.apply(i->exp)});
          else if (auto l = sub.is<DAE::SLICE>()) subs.push_back(DAE::SLICE{ren.apply(l->exp)});
          else subs.push_back(sub);
        }
        target = DAE::CREF_IDENT{id->ident, id->type, std::move(subs)};
      }
      return Algorithm::STMT_ASSIGN_ARR{a->type, target, ren.apply(a->rhs)};
    }
    if (auto i = s.is<Algorithm::STMT_IF>()) {
      DAE::Exp c = ren.apply(i->condition);
      std::vector<Algorithm::Statement> body = renameStatements(i->statements, ren);
      return Algorithm::STMT_IF{c, body, renameElse(i->elseBranch, ren)};
    }
    if (auto f = s.is<Algorithm::STMT_FOR>()) {
      DAE::Exp r = ren.apply(f->range);
      // The iterator hides a variable of its name (for j in 1:j with a
      // constant j): where the table would rename that name, the loop takes
      // a name of its own that the table leaves alone.
      auto iteratorRef = [&](const std::string& name) -> DAE::Exp {
        return DAE::CREF{DAE::CREF_IDENT{name, f->type, {}}, f->type};
      };
      const DAE::Exp it = iteratorRef(f->iterator);
      if (Exp::expEqual(ren.apply(it), it))
        return Algorithm::STMT_FOR{f->type, f->isArray, f->iterator, r, renameStatements(f->statements, ren)};
      std::string name = f->iterator + "_it";
      while (!Exp::expEqual(ren.apply(iteratorRef(name)), iteratorRef(name))) name += "_";
      const Renaming local({it}, {iteratorRef(name)});
      return Algorithm::STMT_FOR{f->type, f->isArray, name, r,
                                 renameStatements(renameStatements(f->statements, local), ren)};
    }
    if (auto w = s.is<Algorithm::STMT_WHILE>()) {
      DAE::Exp c = ren.apply(w->condition);
      return Algorithm::STMT_WHILE{c, renameStatements(w->statements, ren)};
    }
    if (auto w = s.is<Algorithm::STMT_WHEN>()) {
      std::optional<Algorithm::Statement> elseWhen;
      if (w->elseWhen) elseWhen = renameStatement(*w->elseWhen, ren);
      DAE::Exp c = ren.apply(w->condition);
      return Algorithm::STMT_WHEN{c, renameStatements(w->statements, ren), elseWhen, w->helpVarIndices};
    }
    if (auto a = s.is<Algorithm::STMT_ASSERT>()) {
      DAE::Exp c = ren.apply(a->condition);
      return Algorithm::STMT_ASSERT{c, ren.apply(a->message)};
    }
  } catch (const Failure&) {
  }
  ::print("- DAELow.replaceVariablesInStmt: Warning moving to next element due to failure.\n");
  return s;
}

template <class R>
std::optional<DAE::VariableAttributes> renameAttributes(const std::optional<DAE::VariableAttributes>& attrs, R& ren) {
  if (!attrs) return std::nullopt;
  auto mm = [&](const DAE::MinMax& p) { return DAE::MinMax{ren.applyOpt(p.first), ren.applyOpt(p.second)}; };
  if (auto r = attrs->is<DAE::REAL_ATTRIBUTES>())
    return DAE::VariableAttributes(DAE::REAL_ATTRIBUTES{ren.applyOpt(r->quantity), ren.applyOpt(r->unit),
                                                        ren.applyOpt(r->displayUnit), mm(r->minMax), ren.applyOpt(r->start),
                                                        ren.applyOpt(r->fixed), ren.applyOpt(r->nominal), r->stateSelect,
                                                        ren.applyOpt(r->boundStartEquation), r->protectedFlag,
                                                        r->finalFlag});
  if (auto i = attrs->is<DAE::INT_ATTRIBUTES>())
    return DAE::VariableAttributes(DAE::INT_ATTRIBUTES{ren.applyOpt(i->quantity), mm(i->minMax), ren.applyOpt(i->start),
                                                       ren.applyOpt(i->fixed), ren.applyOpt(i->boundStartEquation),
                                                       i->protectedFlag, i->finalFlag});
  if (auto b = attrs->is<DAE::BOOL_ATTRIBUTES>())
    return DAE::VariableAttributes(DAE::BOOL_ATTRIBUTES{ren.applyOpt(b->quantity), ren.applyOpt(b->start),
                                                        ren.applyOpt(b->fixed), ren.applyOpt(b->boundStartEquation),
                                                        b->protectedFlag, b->finalFlag});
  if (auto s = attrs->is<DAE::STRING_ATTRIBUTES>())
    return DAE::VariableAttributes(DAE::STRING_ATTRIBUTES{ren.applyOpt(s->quantity), ren.applyOpt(s->start),
                                                          ren.applyOpt(s->boundStartEquation), s->protectedFlag,
                                                          s->finalFlag});
  const auto& e = attrs->as<DAE::ENUM_ATTRIBUTES>();
  return DAE::VariableAttributes(DAE::ENUM_ATTRIBUTES{ren.applyOpt(e.quantity), mm(e.minMax), ren.applyOpt(e.start),
                                                      ren.applyOpt(e.fixed), ren.applyOpt(e.boundStartEquation),
                                                      e.protectedFlag, e.finalFlag});
}

}  // namespace

std::vector<Equation> replaceVariables(const std::vector<Equation>& eqns, const Renaming& ren) {
  std::vector<Equation> out;
  out.reserve(eqns.size());
  for (size_t k = 0; k < eqns.size(); ++k) {
    try {
      out.push_back(renameEquation(eqns[k], ren));
    } catch (const Failure&) {
      for (size_t n = 0; n <= k; ++n) ::print("-replaceVariables failed\n");
      throw;
    }
  }
  return out;
}

void replaceVariablesTwice(std::vector<Equation>& eqns, const Renaming& first, const Renaming& second) {
  RenamingTwice both(first, second);
  replaceVariablesTwice(eqns, both);
}

void replaceVariablesTwice(std::vector<Equation>& eqns, RenamingTwice& both) {
  // An equation that the first table cannot rewrite fails as the first
  // pass would (the second rewrites whatever the first has, and keeps a
  // reference a reference).
  struct InOrder {
    const std::vector<Equation>& eqns;
    __attribute__((no_instrument_function)) const Equation& operator()(size_t i) const { return eqns[i]; }
  };
  const InOrder inOrder{eqns};
  for (size_t k = 0; k < eqns.size(); ++k) {
    ahead::stages(k, eqns.size(), inOrder);
    try {
      eqns[k] = renameEquation(eqns[k], both);
    } catch (const Failure&) {
      for (size_t n = 0; n <= k; ++n) ::print("-replaceVariables failed\n");
      throw;
    }
  }
}

std::vector<Algorithm::Algorithm> replaceVariablesInAlg(const std::vector<Algorithm::Algorithm>& algs,
                                                        const Renaming& ren) {
  // The sections are worked from the last to the first.
  std::vector<Algorithm::Algorithm> out(algs.size());
  for (size_t k = algs.size(); k-- > 0;) out[k] = Algorithm::Algorithm{renameStatements(algs[k].statementLst, ren)};
  return out;
}

ReinitStatement replaceVariableInReinit(const ReinitStatement& r, const Renaming& ren) {
  DAE::Exp value = ren.apply(r.value);
  return ReinitStatement{renamedRef(r.stateVar, ren), value, r.source};
}

namespace {

// The variable given, renamed in place.
void transformOwned(Var& v, const Renaming& ren, const std::string& prefix) {
  if (prefix == "%") {
    DAE::ComponentRef renamed = DAE::CREF_IDENT{"%" + cName(v.varName), DAE::ET_OTHER{}, {}};
    v.origVarName = std::move(v.varName);
    v.varName = std::move(renamed);
  } else if (prefix.empty()) {
    v.varName = DAE::CREF_IDENT{cName(v.origVarName), DAE::ET_OTHER{}, {}};
  } else {
    fail();
  }
  v.bindExp = ren.applyOpt(v.bindExp);
  v.values = renameAttributes(v.values, ren);
}

}  // namespace

Var transformVariable(const Var& v, const Renaming& ren, const std::string& prefix) {
  Var out = v;
  transformOwned(out, ren, prefix);
  return out;
}

std::vector<Var> transformVariables(const std::vector<Var>& vs, const Renaming& ren, const std::string& prefix) {
  std::vector<Var> out = vs;
  transformVariablesInPlace(out, ren, prefix);
  return out;
}

void transformVariablesInPlace(std::vector<Var>& vs, const Renaming& ren, const std::string& prefix) {
  // The rest is transformed before the variable in front of it.
  for (size_t k = vs.size(); k-- > 0;) transformOwned(vs[k], ren, prefix);
}

namespace {

// The variables in the slots vs[k] for k in bound (ascending; every k when
// null), from the last to the first, each written in its slot.
template <class F>
void eachBoundFromLast(std::vector<VarSlot>& vs, const std::vector<size_t>* bound, F&& f) {
  const size_t count = bound ? bound->size() : vs.size();
  // The place of the i-th variable of the walk, from the last.
  auto at = [&](size_t i) { return bound ? (*bound)[count - 1 - i] : count - 1 - i; };
  auto fromLast = [&](size_t i) -> const VarSlot& { return vs[at(i)]; };
  for (size_t i = 0; i < count; ++i) {
    ahead::stagesOf(i, count, fromLast, ahead::binding);
    f(*vs[at(i)]);
  }
}

}  // namespace

void renameBindings(std::vector<VarSlot>& vs, const Renaming& ren, const std::vector<size_t>* bound) {
  eachBoundFromLast(vs, bound, [&](Var& v) {
    if (v.bindExp) v.bindExp = ren.apply(*v.bindExp);
    if (v.values) v.values = renameAttributes(v.values, ren);
  });
}

void renameBindingsTwice(std::vector<VarSlot>& vs, RenamingTwice& both, const std::vector<size_t>* bound) {
  eachBoundFromLast(vs, bound, [&](Var& v) {
    if (v.bindExp) v.bindExp = both.apply(*v.bindExp);
    if (v.values) v.values = renameAttributes(v.values, both);
  });
}

bool Renaming::pairByPair() const { return index->traced; }

const DAE::Exp& Renaming::source(size_t k) const {
  DAE::Exp& s = sources[k];
  if (!s.empty()) return s;
  const Index::View v = index->viewOf(k, sources);
  if (!v.ref) fail();
  if (v.call) {
    s = Index::derivativeCall(*v.ref);
    return s;
  }
  if (!onUse || k < onUseFrom || k - onUseFrom >= onUse->types.size()) fail();
  s = DAE::CREF{*v.ref, onUse->types[k - onUseFrom]};
  return s;
}

const DAE::Exp& Renaming::target(size_t k) const {
  DAE::Exp& t = targets[k];
  const std::vector<VarPairs::ArrayOnUse>& arrays = index->arraysOnUse;
  if (t.empty() && k >= index->arraysFrom && k - index->arraysFrom < arrays.size()) {
    // A whole array's target, made of its source as addVarPairs makes it.
    const VarPairs::ArrayOnUse& a = arrays[k - index->arraysFrom];
    const DAE::CREF* c = a.dims ? sources[k].is<DAE::CREF>() : nullptr;
    if (!c) return t;
    std::vector<std::optional<long>> dims;
    const std::vector<long> all = Exp::subscriptsInt(*a.dims);
    const size_t from = a.own > 0 && a.own < all.size() ? all.size() - a.own : 0;
    for (size_t j = from; j < all.size(); ++j) dims.push_back(all[j]);
    std::string name;
    appendCName(name, c->componentRef, a.translate);
    t = DAE::CREF{DAE::CREF_IDENT{std::move(name), c->type, {}}, DAE::ET_ARRAY{c->type, dims}};
    return t;
  }
  if (t.empty() && onUse && k >= onUseFrom && k - onUseFrom < onUse->names.size() &&
      k - onUseFrom < onUse->types.size())
    t = markedTarget(onUse->names[k - onUseFrom], onUse->types[k - onUseFrom]);
  return t;
}

}  // namespace DAELow
