// Sums and products over a constant range whose body reads variables through
// the iterator (`sum(s[j].x * w[j] for j in 1:3)`) written out term by term
// at lowering. The equation system holds each array element as a variable of
// its own: only with the iterator replaced by each of its values do the
// references name those variables, for the incidence, the removal of simple
// equations and the generated code alike (a reference such as `s[j].x`
// names no C variable at run time).
#include "backend/DAELow.hpp"
#include "backend/DAELow/passes.hpp"
#include "backend/DAELow/varwalk.hpp"
#include "model/Exp.hpp"
#include "base/Builtin.hpp"

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace DAELow {

namespace {

bool isIterator(const DAE::Exp& e, const std::string& iterator) {
  const auto* c = e.is<DAE::CREF>();
  if (!c) return false;
  const auto* i = c->componentRef.is<DAE::CREF_IDENT>();
  return i != nullptr && i->subscripts.empty() && i->ident == iterator;
}

// Whether some node of e (subscripts of references aside) satisfies pred.
template <class P>
bool anyNode(const DAE::Exp& e, P&& pred) {
  bool found = false;
  auto visit = [&found, &pred](const std::pair<DAE::Exp, bool>& in) {
    if (!found && pred(in.first)) found = true;
    return in;
  };
  Exp::traverseExp(e, visit, false);
  return found;
}

bool mentions(const DAE::Exp& e, const std::string& iterator) {
  return anyNode(e, [&iterator](const DAE::Exp& x) { return isIterator(x, iterator); });
}

bool subscriptsMention(const std::vector<DAE::Subscript>& subs, const std::string& iterator) {
  for (const DAE::Subscript& s : subs) {
    if (const auto* i = s.is<DAE::INDEX>(); i && mentions(i->exp, iterator)) return true;
    if (const auto* l = s.is<DAE::SLICE>(); l && mentions(l->exp, iterator)) return true;
  }
  return false;
}

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Whether the text holds the word as a whole name.
bool holdsWord(std::string_view text, const std::string& word) {
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const bool before = at == 0 || !isNameChar(text[at - 1]);
    const size_t end = at + word.size();
    const bool after = end == text.size() || !isNameChar(text[end]);
    if (before && after) return true;
  }
  return false;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A flattened name holds the subscripts of its leading parts in its text
// (`s[j].x`). The text with each subscript that is the iterator alone
// replaced by value; `mentioned` tells whether the iterator stands in a
// subscript at all. Nothing where it stands there in another form (`s[j+1].x`
// names no variable once written out).
std::optional<std::string> substitutedName(const std::string& ident, const std::string& iterator,
                                           const std::string& value, bool& mentioned) {
  mentioned = false;
  if (ident.find('[') == std::string::npos) return ident;
  std::string out;
  out.reserve(ident.size());
  size_t i = 0;
  while (i < ident.size()) {
    if (ident[i] != '[') {
      out += ident[i++];
      continue;
    }
    size_t j = i + 1;
    for (int depth = 1; j < ident.size(); ++j) {
      if (ident[j] == '[') ++depth;
      if (ident[j] == ']' && --depth == 0) break;
    }
    if (j >= ident.size()) return std::nullopt;
    out += '[';
    // The subscripts, split at the commas outside inner brackets.
    const std::string_view inner(ident.data() + i + 1, j - i - 1);
    size_t from = 0;
    int depth = 0;
    for (size_t k = 0; k <= inner.size(); ++k) {
      if (k < inner.size() && inner[k] == '[') ++depth;
      if (k < inner.size() && inner[k] == ']') --depth;
      if (k < inner.size() && (inner[k] != ',' || depth != 0)) continue;
      const std::string_view item = inner.substr(from, k - from);
      if (trimmed(item) == iterator) {
        mentioned = true;
        out += value;
      } else if (holdsWord(item, iterator)) {
        mentioned = true;
        return std::nullopt;
      } else {
        out += item;
      }
      if (k < inner.size()) out += ',';
      from = k + 1;
    }
    out += ']';
    i = j + 1;
  }
  return out;
}

// Whether the body indexes a reference with the iterator (in a subscript of
// any part of the reference, also one spelled out in a flattened name) in
// forms that writing the iterator's values in makes names of variables, and
// holds no inner reduction over an iterator of the same name. (A whole
// array subscripted with the iterator, `w[j]` read as an array subscript,
// reads all the array's elements and is indexed at run time: it alone
// leaves the reduction as it is.)
bool indexesWithIterator(const DAE::Exp& body, const std::string& iterator) {
  bool found = false, blocked = false;
  auto look = [&](const DAE::Exp& x) {
    if (const auto* c = x.is<DAE::CREF>()) {
      for (const DAE::ComponentRef* r = &c->componentRef;;) {
        if (const auto* q = r->is<DAE::CREF_QUAL>()) {
          if (subscriptsMention(q->subscripts, iterator)) found = true;
          r = &q->rest;
          continue;
        }
        if (const auto* i = r->is<DAE::CREF_IDENT>()) {
          if (subscriptsMention(i->subscripts, iterator)) found = true;
          bool mentioned = false;
          if (!substitutedName(i->ident, iterator, "1", mentioned)) blocked = true;
          if (mentioned) found = true;
        }
        break;
      }
    } else if (const auto* r = x.is<DAE::REDUCTION>(); r && r->iterator == iterator) {
      blocked = true;
    }
    return false;
  };
  anyNode(body, look);
  return found && !blocked;
}

// The body with the iterator's value written in, the names of flattened
// references included.
DAE::Exp withValue(const DAE::Exp& body, const std::string& iterator, long value) {
  const DAE::Exp it = DAE::CREF{DAE::CREF_IDENT{iterator, DAE::ET_INT{}, {}}, DAE::ET_INT{}};
  const DAE::Exp replaced = Exp::replaceExp(body, it, DAE::ICONST{value}).first;
  const std::string text = std::to_string(value);
  auto visit = [&](const std::pair<DAE::Exp, bool>& in) -> std::pair<DAE::Exp, bool> {
    const auto* c = in.first.is<DAE::CREF>();
    const auto* i = c ? c->componentRef.is<DAE::CREF_IDENT>() : nullptr;
    if (!i) return in;
    bool mentioned = false;
    std::optional<std::string> name = substitutedName(i->ident, iterator, text, mentioned);
    if (!name || !mentioned) return in;
    return {DAE::Exp(DAE::CREF{DAE::CREF_IDENT{std::move(*name), i->type, i->subscripts}, c->type}), true};
  };
  return Exp::simplify(Exp::traverseExp(replaced, visit, false).first);
}

// A range of more values than this is left as it is (no model holds that
// many variables for one reduction to read).
constexpr long maxTerms = 1000000;

// The terms joined by op as a balanced tree (a long range gives no deep
// chain to the passes that walk it).
DAE::Exp joinedTerms(std::vector<DAE::Exp>& terms, size_t from, size_t to, const DAE::Operator& op) {
  if (to - from == 1) return std::move(terms[from]);
  const size_t mid = from + (to - from) / 2;
  DAE::Exp left = joinedTerms(terms, from, mid, op);
  DAE::Exp right = joinedTerms(terms, mid, to, op);
  return DAE::BINARY{std::move(left), op, std::move(right)};
}

// The reduction written out, or nothing where it stays as it is.
std::optional<DAE::Exp> unrolled(const DAE::REDUCTION& r) {
  const auto* name = r.path.is<Absyn::IDENT>();
  if (!name || (name->name != "sum" && name->name != "product")) return std::nullopt;
  const bool sum = name->name == "sum";
  if (!indexesWithIterator(r.body, r.iterator)) return std::nullopt;
  std::optional<std::vector<long>> values = Exp::constantIntegerValues(r.range, maxTerms);
  if (!values) return std::nullopt;
  std::optional<DAE::ExpType> type = tryCall([&] { return Exp::typeof(r.body); });
  if (!type || !(type->is<DAE::ET_REAL>() || type->is<DAE::ET_INT>())) return std::nullopt;
  if (values->empty()) {
    if (type->is<DAE::ET_INT>()) return DAE::Exp(DAE::ICONST{sum ? 0 : 1});
    return DAE::Exp(DAE::RCONST{sum ? 0.0 : 1.0});
  }
  const DAE::Operator op = sum ? DAE::Operator(DAE::ADD{*type}) : DAE::Operator(DAE::MUL{*type});
  std::vector<DAE::Exp> terms;
  terms.reserve(values->size());
  for (long k : *values) terms.push_back(withValue(r.body, r.iterator, k));
  return joinedTerms(terms, 0, terms.size(), op);
}

DAE::Exp unrollIn(const DAE::Exp& e) {
  if (!maySeeNode(e, [](const DAE::Exp& x) { return x.is<DAE::REDUCTION>() != nullptr; })) return e;
  bool changed = false;
  auto visit = [&changed](const std::pair<DAE::Exp, bool>& in) -> std::pair<DAE::Exp, bool> {
    if (const auto* r = in.first.is<DAE::REDUCTION>())
      if (std::optional<DAE::Exp> u = unrolled(*r)) {
        changed = true;
        return {std::move(*u), true};
      }
    return in;
  };
  DAE::Exp out = Exp::traverseExp(e, visit, false).first;
  return changed ? out : e;
}

}  // namespace

std::vector<Equation> unrollIndexedReductions(std::vector<Equation>&& eqns) {
  for (Equation& q : eqns) {
    const auto* e = q.is<EQUATION>();
    if (!e) continue;
    DAE::Exp a = unrollIn(e->exp);
    DAE::Exp b = unrollIn(e->scalar);
    if (a.sameNode(e->exp) && b.sameNode(e->scalar)) continue;
    q = Equation(EQUATION{std::move(a), std::move(b), e->source});
  }
  return std::move(eqns);
}

Variables unrollIndexedReductions(const Variables& vars) {
  std::vector<Var> changed;
  eachVar(vars, [&changed](const Var& v) {
    if (!v.bindExp) return;
    DAE::Exp b = unrollIn(*v.bindExp);
    if (b.sameNode(*v.bindExp)) return;
    Var w = v;
    w.bindExp = std::move(b);
    changed.push_back(std::move(w));
  });
  Variables out = vars;
  for (const Var& v : changed) out = addVar(v, out);
  return out;
}

}  // namespace DAELow
