// Array equations taken apart element by element: an equation kept whole
// because a side calls a function with an array result, whose sides still
// give every element as a scalar expression once the built-in calls that
// only join arrays (cat) are written as the arrays they make, becomes one
// scalar equation per element, as the front end splits the array equations
// without such calls; so does one over a field of an array of components
// (sa.u = f(time)), which names no variable as a whole. The others (v =
// f(x) of a function with an array result) stay whole.
#include "backend/DAELow.hpp"
#include "model/Exp.hpp"
#include "model/Exp/traverse.hpp"
#include "base/Builtin.hpp"

#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace DAELow {

namespace {

bool isCat(const DAE::CALL& c) {
  const auto* p = c.path.is<Absyn::IDENT>();
  return c.builtin && p && p->name == "cat";
}

// The size of the first dimension of an array expression, where it is known.
std::optional<long> firstSize(const DAE::Exp& e) {
  if (const auto* a = e.is<DAE::ARRAY>()) return static_cast<long>(a->elements.size());
  if (const auto* m = e.is<DAE::MATRIX>()) return static_cast<long>(m->rows.size());
  const std::optional<DAE::ExpType> t = tryCall([&] { return Exp::typeof(e); });
  const auto* a = t ? t->is<DAE::ET_ARRAY>() : nullptr;
  if (!a || a->dimensions.empty() || !a->dimensions.front()) return std::nullopt;
  return *a->dimensions.front();
}

DAE::Exp element(const DAE::Exp& e, long i) { return Exp::simplify(DAE::ASUB{e, {DAE::ICONST{i}}}); }

// cat(k, a1, ..., an) as the array it makes, its dimension k a literal and
// the sizes it joins known; nothing otherwise.
std::optional<DAE::Exp> catArray(const DAE::CALL& c) {
  if (c.arguments.size() < 2) return std::nullopt;
  const auto* k = c.arguments.front().is<DAE::ICONST>();
  const auto* type = c.type.is<DAE::ET_ARRAY>();
  if (!k || k->value < 1 || !type || static_cast<size_t>(k->value) > type->dimensions.size()) return std::nullopt;
  const DAE::ExpType rowType = Exp::unliftArray(c.type);
  const bool scalar = !rowType.is<DAE::ET_ARRAY>();
  std::vector<DAE::Exp> rows;
  if (k->value == 1) {
    // The rows of the arguments one after the other.
    for (size_t j = 1; j < c.arguments.size(); ++j) {
      const std::optional<long> n = firstSize(c.arguments[j]);
      if (!n) return std::nullopt;
      for (long i = 1; i <= *n; ++i) rows.push_back(element(c.arguments[j], i));
    }
  } else {
    // Row i joins the rows i of the arguments along dimension k - 1.
    const std::optional<long> n = firstSize(c.arguments[1]);
    if (!n) return std::nullopt;
    for (size_t j = 2; j < c.arguments.size(); ++j)
      if (firstSize(c.arguments[j]) != n) return std::nullopt;
    for (long i = 1; i <= *n; ++i) {
      std::vector<DAE::Exp> parts{DAE::ICONST{k->value - 1}};
      for (size_t j = 1; j < c.arguments.size(); ++j) parts.push_back(element(c.arguments[j], i));
      DAE::CALL row{c.path, std::move(parts), c.tuple, c.builtin, rowType, c.inlineType};
      std::optional<DAE::Exp> joined = catArray(row);
      if (!joined) return std::nullopt;
      rows.push_back(std::move(*joined));
    }
  }
  if (type->dimensions.front() && *type->dimensions.front() != static_cast<long>(rows.size())) return std::nullopt;
  return DAE::ARRAY{c.type, scalar, std::move(rows)};
}

DAE::Exp catsAsArrays(const DAE::Exp& e) {
  auto visit = [](const std::pair<DAE::Exp, bool>& p) -> std::pair<DAE::Exp, bool> {
    const auto* c = p.first.is<DAE::CALL>();
    if (!c || !isCat(*c)) return p;
    if (std::optional<DAE::Exp> a = catArray(*c)) return {std::move(*a), true};
    return p;
  };
  return Exp::traverseExp(e, visit, false).first;
}

bool holdsAsub(const DAE::Exp& e) {
  auto visit = [](const std::pair<DAE::Exp, bool>& p) -> std::pair<DAE::Exp, bool> {
    return {p.first, p.second || p.first.is<DAE::ASUB>()};
  };
  return Exp::traverseExp(e, visit, false).second;
}

// The type of an expression, of an element read (f(time)[1]) the element's:
// the type an element read carries is its array's.
DAE::ExpType elementType(const DAE::Exp& e) {
  if (const auto* a = e.is<DAE::ASUB>())
    return Exp::unliftArrayX(elementType(a->array), static_cast<long>(a->subscripts.size()));
  return Exp::typeof(e);
}

// The element of a side, where it is a scalar expression of its own: one
// that calls no function with an array result and takes no element of an
// array expression it would compute whole (unless reads is set, which
// allows both).
std::optional<DAE::Exp> scalarElement(const DAE::Exp& x, bool reads) {
  const std::optional<DAE::ExpType> t = tryCall([&] { return elementType(x); });
  if (!t || t->is<DAE::ET_ARRAY>()) return std::nullopt;
  if (!reads && (Exp::containVectorFunctioncall(x) || holdsAsub(x))) return std::nullopt;
  return x;
}

// A field of an array of components (sa[{1,2}].u): a reference with a
// qualifier taken as a slice, which names no variable of the equation
// system as a whole.
bool fieldOfComponents(const DAE::Exp& e) {
  const auto* c = e.is<DAE::CREF>();
  if (!c) return false;
  for (const DAE::ComponentRef* r = &c->componentRef; const auto* q = r->is<DAE::CREF_QUAL>(); r = &q->rest)
    for (const DAE::Subscript& s : q->subscripts)
      if (!s.is<DAE::INDEX>()) return true;
  return false;
}

// The scalar equations of an array equation in the order of its elements
// (the last index running fastest); nothing when one element is not a
// scalar expression.
std::optional<std::vector<DAE::Element>> elementEquations(const DAE::ARRAY_EQUATION& a) {
  if (a.dimensions.empty()) return std::nullopt;
  long count = 1;
  for (long d : a.dimensions) {
    if (d < 1 || count > std::numeric_limits<long>::max() / d) return std::nullopt;
    count *= d;
  }
  const DAE::Exp lhs = catsAsArrays(a.lhs);
  const DAE::Exp rhs = catsAsArrays(a.rhs);
  // Equated with a field of an array of components, the other side is
  // taken apart even where its elements are read from a whole array it
  // computes (sa[1].u = f(time)[1]): the equation cannot stay whole.
  const bool lhsField = fieldOfComponents(a.lhs), rhsField = fieldOfComponents(a.rhs);
  std::vector<DAE::Element> out;
  out.reserve(static_cast<size_t>(count));
  // One dimension at a time: the elements of each level are taken once
  // from the level above, not again from the whole side for every element.
  std::function<bool(const DAE::Exp&, const DAE::Exp&, size_t)> collect = [&](const DAE::Exp& l, const DAE::Exp& r,
                                                                                size_t level) {
    if (level == a.dimensions.size()) {
      std::optional<DAE::Exp> ls = scalarElement(l, rhsField);
      if (!ls) return false;
      std::optional<DAE::Exp> rs = scalarElement(r, lhsField);
      if (!rs) return false;
      out.push_back(DAE::EQUATION{std::move(*ls), std::move(*rs), a.source});
      return true;
    }
    const long n = a.dimensions[level];
    std::vector<DAE::Exp> ls, rs;
    ls.reserve(static_cast<size_t>(n));
    rs.reserve(static_cast<size_t>(n));
    for (long i = 1; i <= n; ++i) ls.push_back(element(l, i));
    for (long i = 1; i <= n; ++i) rs.push_back(element(r, i));
    for (size_t i = 0; i < ls.size(); ++i)
      if (!collect(ls[i], rs[i], level + 1)) return false;
    return true;
  };
  if (!collect(lhs, rhs, 0)) return std::nullopt;
  return out;
}

bool holdsArrayEquation(const std::vector<DAE::Element>& elements) {
  for (const DAE::Element& e : elements) {
    if (e.is<DAE::ARRAY_EQUATION>()) return true;
    if (const auto* c = e.is<DAE::COMP>(); c && holdsArrayEquation(c->elements)) return true;
  }
  return false;
}

// The elements with their array equations taken apart where they can be,
// within the lists of components as well.
std::vector<DAE::Element> expanded(const std::vector<DAE::Element>& elements) {
  std::vector<DAE::Element> out;
  out.reserve(elements.size());
  for (const DAE::Element& e : elements) {
    if (const auto* c = e.is<DAE::COMP>(); c && holdsArrayEquation(c->elements)) {
      out.push_back(DAE::COMP{c->name, expanded(c->elements), c->source});
      continue;
    }
    const auto* a = e.is<DAE::ARRAY_EQUATION>();
    std::optional<std::vector<DAE::Element>> scalars;
    if (a) scalars = elementEquations(*a);
    if (scalars)
      out.insert(out.end(), std::make_move_iterator(scalars->begin()), std::make_move_iterator(scalars->end()));
    else
      out.push_back(e);
  }
  return out;
}

}  // namespace

DAE::DAElist expandArrayEquations(const DAE::DAElist& dae) {
  if (!holdsArrayEquation(dae.elements)) return dae;
  DAE::DAElist out = dae;
  out.elements = expanded(dae.elements);
  return out;
}

}  // namespace DAELow
