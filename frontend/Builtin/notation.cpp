// Parsing, printing and expansion of the signature tables' notation.
#include "frontend/Builtin/notation.hpp"

#include <cctype>
#include <charconv>
#include <string_view>
#include <utility>

#include "base/Union.hpp"

namespace Builtin::notation {

namespace {

// A cursor over one text; every reader fails on text it does not expect.
struct Reader {
  // A view, not a copy: the text must outlive the reader. Whatever goes into a note is first
  // copied into a std::string.
  std::string_view text;
  size_t pos = 0;

  bool atEnd() const { return pos == text.size(); }
  std::string_view rest() const { return text.substr(pos); }
  // substr cuts the length at the end of the text, so a remainder shorter than s simply compares
  // unequal.
  bool startsWith(std::string_view s) const { return rest().substr(0, s.size()) == s; }
  bool accept(std::string_view s) {
    if (!startsWith(s)) return false;
    pos += s.size();
    return true;
  }
  void expect(std::string_view s) { require(accept(s)); }
  // Up to (not including) the first of the stop characters, or the end.
  std::string_view until(std::string_view stops) {
    // Any single character of stops ends the word, not the string as a whole: until(", (") halts
    // at a comma, a space or a parenthesis. The word may be empty, so callers that need one check
    // for it.
    size_t end = text.find_first_of(stops, pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(pos, end - pos);
    pos = end;
    return word;
  }
};

long toLong(std::string_view digits) {
  long v = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // Both tests are needed: from_chars reports an error for empty or overflowing text, but accepts
  // "12x" and stops at the x, which only the end test rejects.
  require(ec == std::errc() && end == digits.data() + digits.size());
  return v;
}

// The atoms, longest first where one begins another.
constexpr std::string_view atoms[] = {
    "Integer",  "Real",        "String",      "Boolean", "T",         "enumeration",
    "connector", "expandable connector", "anytype", "any", "no result", "'Type_A", "'A"};
constexpr std::string_view wrappers[] = {"list of", "option of", "array of", "boxed"};

// Wrappers nest by recursion: "list of option of T" becomes "list of" holding "option of" holding
// T. A unit or dimension therefore belongs to the innermost atom, as in "array of Real[3]", where
// the 3 is stored on Real.
TypeNote readType(Reader& r) {
  TypeNote t;
  for (std::string_view w : wrappers) {
    if (r.accept(std::string(w) + " ")) {
      t.atom = w;
      t.element.push_back(readType(r));
      return t;
    }
  }
  for (std::string_view a : atoms) {
    if (!r.startsWith(a)) continue;
    // A whole word only: "anytype" is not "any" followed by "type".
    size_t after = r.pos + a.size();
    if (after < r.text.size() && std::isalnum(static_cast<unsigned char>(r.text[after]))) continue;
    r.pos = after;
    t.atom = a;
    break;
  }
  require(!t.atom.empty());
  if (r.accept("{unit \"")) {
    t.unit = std::string(r.until("\""));
    r.expect("\"}");
  }
  if (r.accept("[")) {
    t.dim = std::string(r.until("]"));
    require(!t.dim->empty());
    r.expect("]");
  }
  return t;
}

ArgNote readArg(Reader& r) {
  ArgNote a;
  // An ellipsis has neither name nor type; instantiate() later replaces it using its two
  // neighbours.
  if (r.accept("...")) {
    a.ellipsis = true;
    return a;
  }
  a.name = std::string(r.until(":"));
  require(!a.name.empty());
  r.expect(": ");
  a.type = readType(r);
  return a;
}

// A signature; the text after its result type and remark is left unread.
SigNote readSignature(Reader& r) {
  SigNote s;
  r.expect("(");
  if (!r.accept(")")) {
    s.args.push_back(readArg(r));
    while (r.accept(", ")) s.args.push_back(readArg(r));
    r.expect(")");
  }
  r.expect(" -> ");
  s.result = readType(r);
  // The remark ends at the first closing parenthesis, so it cannot contain a pair of its own. Text
  // such as " for n = 1..8" does not match and is left for parseRow.
  if (r.accept(" (")) {
    s.remark = std::string(r.until(")"));
    r.expect(")");
  }
  return s;
}

BindingNote readBinding(Reader& r) {
  BindingNote b;
  b.var = std::string(r.until(" "));
  require(b.var == "T" || b.var == "n" || b.var == "k");
  r.expect(" = ");
  if (b.var == "T") {
    b.types.push_back(std::string(r.until(",")));
    while (r.accept(", ")) b.types.push_back(std::string(r.until(",")));
    for (const auto& t : b.types) require(t == "Integer" || t == "Real" || t == "String" || t == "Boolean");
  } else {
    b.low = toLong(r.until("."));
    r.expect("..");
    // A size binding takes everything that remains as its upper bound, so nothing may follow it in
    // the same text.
    b.high = toLong(r.rest());
    r.pos = r.text.size();
    require(b.low <= b.high);
  }
  require(r.atEnd());
  return b;
}

// Splits at "; " outside parentheses, braces and quotes.
std::vector<std::string_view> splitPieces(std::string_view text) {
  // Tracking depth and quotes keeps a "; " inside a remark or a unit string from splitting the
  // row. There is always at least one piece; for empty text it is an empty one, which readBinding
  // rejects.
  std::vector<std::string_view> parts;
  int depth = 0;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(' || c == '{' || c == '[') ++depth;
    if (c == ')' || c == '}' || c == ']') --depth;
    if (depth == 0 && text.substr(i, 2) == "; ") {
      parts.push_back(text.substr(start, i - start));
      start = i + 2;
      ++i;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::string printArgs(const std::vector<ArgNote>& args) {
  std::string s;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) s += ", ";
    s += args[i].ellipsis ? std::string("...") : args[i].name + ": " + printType(args[i].type);
  }
  return s;
}

std::string printBinding(const BindingNote& b) {
  std::string s = b.var + " = ";
  if (b.var != "T") return s + std::to_string(b.low) + ".." + std::to_string(b.high);
  for (size_t i = 0; i < b.types.size(); ++i) s += (i ? ", " : "") + b.types[i];
  return s;
}

// The value of each family variable while a family is expanded.
struct Bound {
  std::optional<std::string> type;
  std::vector<std::pair<std::string, long>> sizes;
  std::optional<long> size(const std::string& var) const {
    // The search starts at the outermost binding, so if a variable were bound twice in one family,
    // the outer value would win.
    for (const auto& [v, n] : sizes)
      if (v == var) return n;
    return std::nullopt;
  }
};

TypeNote instantiate(const TypeNote& t, const Bound& bound) {
  TypeNote r = t;
  for (auto& e : r.element) e = instantiate(e, bound);
  if (r.atom == "T") {
    require(bound.type.has_value());
    r.atom = *bound.type;
  }
  if (r.dim) {
    // With n bound to 4, "Real[n]" becomes "Real[4]". Numbers and ":" have no binding and pass
    // unchanged, while a variable left unbound fails the check below.
    if (auto n = bound.size(*r.dim)) r.dim = std::to_string(*n);
    require(*r.dim == ":" || std::isdigit(static_cast<unsigned char>((*r.dim)[0])));
  }
  return r;
}

SigNote instantiate(const SigNote& s, const Bound& bound) {
  // The remark is not carried over, so expanded signatures print without one.
  SigNote r;
  r.result = instantiate(s.result, bound);
  for (size_t i = 0; i < s.args.size(); ++i) {
    if (!s.args[i].ellipsis) {
      r.args.push_back({false, s.args[i].name, instantiate(s.args[i].type, bound)});
      continue;
    }
    // x1: T, ..., xk: T: the first argument is already in; the last names
    // the count after the common stem.
    require(i > 0 && i + 1 < s.args.size() && !r.args.empty());
    const std::string& first = s.args[i - 1].name;
    const std::string& last = s.args[i + 1].name;
    require(first.size() >= 2 && first.back() == '1');
    // For "x1: Integer, ..., xk: Integer" with k = 3, the stem is "x" and the rest of "xk" is "k",
    // which gives the count 3.
    std::string stem = first.substr(0, first.size() - 1);
    require(last.size() > stem.size() && last.compare(0, stem.size(), stem) == 0);
    auto count = bound.size(last.substr(stem.size()));
    require(count.has_value() && *count >= 1);
    // The loop numbers from 1 again, so the x1 already added must go first or it would appear
    // twice. All k arguments take the type of the last one.
    r.args.pop_back();
    TypeNote type = instantiate(s.args[i + 1].type, bound);
    for (long k = 1; k <= *count; ++k) r.args.push_back({false, stem + std::to_string(k), type});
    ++i;  // the last argument is consumed
  }
  return r;
}

void expandFamily(const SigNote& sig, const std::vector<BindingNote>& bindings, size_t level,
                  Bound& bound, std::vector<SigNote>& out) {
  // Each level fixes one binding, and the signature is emitted once all are fixed. "T = Integer,
  // Real" followed by "n = 1..2" gives Integer with 1, Integer with 2, Real with 1, Real with 2.
  // Every level undoes its own change to bound before returning.
  if (level == bindings.size()) {
    out.push_back(instantiate(sig, bound));
    return;
  }
  const BindingNote& b = bindings[level];
  if (b.var == "T") {
    for (const auto& t : b.types) {
      bound.type = t;
      expandFamily(sig, bindings, level + 1, bound, out);
    }
    bound.type.reset();
    return;
  }
  for (long n = b.low; n <= b.high; ++n) {
    bound.sizes.emplace_back(b.var, n);
    expandFamily(sig, bindings, level + 1, bound, out);
    bound.sizes.pop_back();
  }
}

}  // namespace

SigNote parseSignature(const std::string& text) {
  Reader r{text};
  SigNote s = readSignature(r);
  require(r.atEnd());
  return s;
}

RowNote parseRow(const std::string& names, const std::string& overloads) {
  RowNote row;
  Reader n{names};
  row.names.push_back(std::string(n.until(", (")));
  while (n.accept(", ")) row.names.push_back(std::string(n.until(", (")));
  if (n.accept(" (")) {
    row.namesRemark = std::string(n.until(")"));
    n.expect(")");
  }
  require(n.atEnd());
  for (const auto& name : row.names) require(!name.empty() && name.find(' ') == std::string::npos);

  bool first = true;
  for (std::string_view part : splitPieces(overloads)) {
    std::string separator = first ? "" : "; ";
    first = false;
    Reader r{part};
    // "then " is kept in the separator, so printPieces can write the row back as it was.
    if (r.accept("then ")) separator += "then ";
    // A piece that does not open with a parenthesis is a binding and belongs to the nearest
    // signature before it.
    if (!r.startsWith("(")) {
      row.pieces.push_back({separator, std::nullopt, readBinding(r)});
      continue;
    }
    row.pieces.push_back({separator, readSignature(r), {}});
    // A binding written after the signature in the same piece.
    for (std::string_view sep : {", ", " for "}) {
      if (!r.accept(sep)) continue;
      Reader b{r.rest()};
      // readBinding insists on reaching the end of its text, so it gets a reader over the
      // remainder, and r is then moved to the end by hand. One binding at most can follow a
      // signature this way; further ones need "; " pieces.
      row.pieces.push_back({std::string(sep), std::nullopt, readBinding(b)});
      r.pos = r.text.size();
    }
    require(r.atEnd());
  }
  // expandRow relies on this: a leading binding would have no signature to apply to.
  require(!row.pieces.empty() && row.pieces.front().sig.has_value());
  return row;
}

std::string printType(const TypeNote& t) {
  // readType sets no unit or dimension on a wrapper, so nothing is lost by printing only its
  // element.
  if (!t.element.empty()) return t.atom + " " + printType(t.element.front());
  std::string s = t.atom;
  if (t.unit) s += "{unit \"" + *t.unit + "\"}";
  if (t.dim) s += "[" + *t.dim + "]";
  return s;
}

std::string printSignature(const SigNote& sig) {
  std::string s = "(" + printArgs(sig.args) + ") -> " + printType(sig.result);
  if (sig.remark) s += " (" + *sig.remark + ")";
  return s;
}

std::string printNames(const RowNote& row) {
  std::string s;
  for (size_t i = 0; i < row.names.size(); ++i) s += (i ? ", " : "") + row.names[i];
  if (row.namesRemark) s += " (" + *row.namesRemark + ")";
  return s;
}

std::string printPieces(const RowNote& row) {
  std::string s;
  for (const Piece& p : row.pieces)
    s += p.separator + (p.sig ? printSignature(*p.sig) : printBinding(p.binding));
  return s;
}

std::vector<std::pair<std::string, SigNote>> expandRow(const RowNote& row) {
  std::vector<SigNote> sigs;
  for (size_t i = 0; i < row.pieces.size();) {
    // The inner loop stops only at the next signature or at the end, so together with parseRow's
    // check on the first piece, sig is set here.
    const SigNote& sig = *row.pieces[i].sig;
    std::vector<BindingNote> bindings;
    for (++i; i < row.pieces.size() && !row.pieces[i].sig; ++i) bindings.push_back(row.pieces[i].binding);
    // Fresh for each signature, so bindings do not carry over to the next. With no bindings,
    // expandFamily emits the signature once.
    Bound bound;
    expandFamily(sig, bindings, 0, bound, sigs);
  }
  // Two names with three signatures give six entries: all three for the first name, then all three
  // for the second.
  std::vector<std::pair<std::string, SigNote>> entries;
  for (const auto& name : row.names)
    for (const auto& s : sigs) entries.emplace_back(name, s);
  return entries;
}

}  // namespace Builtin::notation
