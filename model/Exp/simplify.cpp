// The simplification driver: the local rules of the first pass over every
// expression kind, the normal-form second pass, unary rules, constant folding
// and the expansion of references subscripted by index arrays.
#include <cstring>
#include <limits>

#include "model/Exp.hpp"
#include "model/Exp/internal.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"

namespace Exp {

using namespace DAE;

namespace {

bool isIdentCall(const CALL& c, const char* name) {
  auto i = c.path.is<Absyn::IDENT>();
  return i && i->name == name;
}

std::vector<DAE::Exp> mapS1(const std::vector<DAE::Exp>& l) {
  std::vector<DAE::Exp> out;
  out.reserve(l.size());
  for (const auto& x : l) out.push_back(simplify1(x));
  return out;
}

DAE::Exp simplifyCref(const DAE::Exp& e, const CREF& c) {
  if (auto id = c.componentRef.is<CREF_IDENT>()) {
    if (!id->subscripts.empty()) {
      if (auto s = id->subscripts[0].is<SLICE>(); s && s->exp.is<ARRAY>()) {
        DAE::Exp bare = CREF{CREF_IDENT{id->ident, id->type, {}}, c.type};
        if (auto r = tryCall([&] { return simplifyCref2(bare, id->subscripts); })) return *r;
      }
    }
  }
  return e;
}

DAE::Exp simplifyIf(const IFEXP& x) {
  DAE::Exp c = simplify1(x.condition);
  if (isConst(c)) {
    if (auto b = tryCall([&] { return boolExp(c); })) return simplify1(*b ? x.thenBranch : x.elseBranch);
  }
  DAE::Exp t = simplify1(x.thenBranch);
  DAE::Exp f = simplify1(x.elseBranch);
  if (expEqual(t, f)) return t;
  return IFEXP{x.condition, t, f};
}

DAE::Exp simplifyCall(const DAE::Exp& e, const CALL& c) {
  if (isIdentCall(c, "identity") && c.arguments.size() == 1) {
    if (auto n = c.arguments[0].is<ICONST>()) {
      long size = n->value;
      if (auto rows = tryCall([&] { return simplifyIdentity(1, size); }))
        return ARRAY{ET_ARRAY{ET_INT{}, {size, size}}, false, std::move(*rows)};
    }
  }
  if (isIdentCall(c, "noEvent") && c.arguments.size() == 1)
    return addNoEventToRelations(simplify1(stripNoEvent(c.arguments[0])));
  std::vector<DAE::Exp> args = mapS1(c.arguments);
  // A call none of whose arguments changed is given back as it is.
  bool same = true;
  for (size_t k = 0; k < args.size() && same; ++k) same = args[k].sameNode(c.arguments[k]);
  if (same) return e;
  CALL out = c;
  out.arguments = std::move(args);
  return out;
}

// Every element cast to the type; the flags kept.
std::vector<std::vector<MatrixEntry>> castRows(const std::vector<std::vector<MatrixEntry>>& rows,
                                                const ExpType& t) {
  std::vector<std::vector<MatrixEntry>> out;
  out.reserve(rows.size());
  for (const auto& row : rows) {
    std::vector<MatrixEntry> r;
    r.reserve(row.size());
    for (const auto& [x, flag] : row) r.emplace_back(addCast(x, t), flag);
    out.push_back(std::move(r));
  }
  return out;
}

DAE::Exp simplifyCast(const DAE::Exp& e, const CAST& c) {
  // The operand is simplified once and shared by the cases.
  DAE::Exp s = simplify1(c.operand);
  if (c.type.is<ET_REAL>()) {
    if (auto i = s.is<ICONST>()) return RCONST{static_cast<double>(i->value)};
    if (s.is<RCONST>()) return s;
  }
  if (auto a = s.is<ARRAY>()) {
    ExpType t = unliftArray(c.type);
    std::vector<DAE::Exp> elts;
    elts.reserve(a->elements.size());
    for (const auto& el : a->elements) elts.push_back(simplify1(addCast(el, t)));
    return ARRAY{c.type, a->scalar, std::move(elts)};
  }
  if (auto f = c.operand.is<IFEXP>())
    return IFEXP{f->condition, simplify1(CAST{c.type, f->thenBranch}), simplify1(CAST{c.type, f->elseBranch})};
  if (auto m = s.is<MATRIX>())
    return simplify1(MATRIX{c.type, m->rowCount, castRows(m->rows, unliftArray(unliftArray(c.type)))});
  // A built-in that rearranges the elements of its one argument: the
  // argument converted (symmetric of an Integer matrix wanted as Real).
  if (auto call = s.is<CALL>(); call && call->builtin && !call->tuple && call->arguments.size() == 1) {
    const auto* id = call->path.is<Absyn::IDENT>();
    const auto* ct = c.type.is<ET_ARRAY>();
    if (id && ct && (id->name == "symmetric" || id->name == "transpose")) {
      if (auto at = tryCall([&] { return typeof(call->arguments[0]); })) {
        if (const auto* aa = at->is<ET_ARRAY>()) {
          const ExpType argType = ET_ARRAY{ct->elementType, aa->dimensions};
          return CALL{call->path, {simplify1(CAST{argType, call->arguments[0]})}, false, true, c.type,
                      call->inlineType};
        }
      }
    }
  }
  if (auto t = tryCall([&] { return typeof(s); })) {
    if (arrayEltType(c.type) == arrayEltType(*t)) return s;
  }
  return e;
}

// simplify1 of an array operand. The elements of one array are taken one by
// one (x[1], x[2], ... of an array equation or of an array binding), each
// time with the whole array as the operand: the last few operands are
// remembered with their results by node, so a long array is simplified once
// and not once per element. Under the traces every call runs, as each
// prints its steps.
DAE::Exp simplifiedOperand(const DAE::Exp& array) {
  if (RuntimeOptions::traceFlag() || ZubOptions::debugFlag("failtrace")) return simplify1(array);
  struct Entry {
    DAE::Exp operand;
    DAE::Exp result;
  };
  static constexpr size_t slots = 4;
  static Entry* const entries = new Entry[slots];
  static size_t next = 0;
  for (size_t k = 0; k < slots; ++k)
    if (!entries[k].operand.empty() && entries[k].operand.sameNode(array)) return entries[k].result;
  DAE::Exp r = simplify1(array);
  entries[next] = Entry{array, r};
  next = (next + 1) % slots;
  return r;
}

// The terms of an Integer sum with their signs, its literals added up.
void sumTerms(const DAE::Exp& e, long sign, std::vector<std::pair<const DAE::Exp*, long>>& terms, long& constant) {
  if (const auto* c = e.is<ICONST>()) {
    constant += sign * c->value;
    return;
  }
  if (const auto* b = e.is<BINARY>(); b && (b->op.is<ADD>() || b->op.is<SUB>())) {
    sumTerms(b->left, sign, terms, constant);
    sumTerms(b->right, b->op.is<ADD>() ? sign : -sign, terms, constant);
    return;
  }
  if (const auto* u = e.is<UNARY>(); u && u->op.is<UMINUS>()) {
    sumTerms(u->operand, -sign, terms, constant);
    return;
  }
  terms.emplace_back(&e, sign);
}

// b - a where the two differ by a literal only (i + 1 and i).
std::optional<long> literalDifference(const DAE::Exp& b, const DAE::Exp& a) {
  std::vector<std::pair<const DAE::Exp*, long>> terms;
  long constant = 0;
  sumTerms(b, 1, terms, constant);
  sumTerms(a, -1, terms, constant);
  std::vector<bool> gone(terms.size(), false);
  for (size_t k = 0; k < terms.size(); ++k) {
    if (gone[k]) continue;
    size_t m = k + 1;
    while (m < terms.size() && (gone[m] || terms[m].second != -terms[k].second || !expEqual(*terms[m].first, *terms[k].first)))
      ++m;
    if (m == terms.size()) return std::nullopt;
    gone[k] = gone[m] = true;
  }
  return constant;
}

// Element i of an Integer range whose number of elements the form of its
// bounds fixes (i:i+1 has two, whatever i is): its start and i - 1 steps.
// Nothing where the number is not known or i is outside it.
std::optional<DAE::Exp> rangeElement(const RANGE& r, long i) {
  if (i < 1 || !typeof(r.start).is<ET_INT>() || !typeof(r.stop).is<ET_INT>()) return std::nullopt;
  long step = 1;
  if (r.step) {
    const auto* st = r.step->is<ICONST>();
    if (!st || st->value == 0) return std::nullopt;
    step = st->value;
  }
  const std::optional<long> span = literalDifference(r.stop, r.start);
  if (!span || (*span != 0 && (*span < 0) != (step < 0))) return std::nullopt;
  if (i - 1 > *span / step) return std::nullopt;
  // The steps join a literal the start adds or subtracts.
  long offset = (i - 1) * step;
  if (offset == 0) return r.start;
  if (const auto* c = r.start.is<ICONST>()) return ICONST{c->value + offset};
  const DAE::Exp* base = &r.start;
  if (const auto* b = r.start.is<BINARY>(); b && (b->op.is<ADD>() || b->op.is<SUB>()) && b->right.is<ICONST>()) {
    base = &b->left;
    offset += b->op.is<ADD>() ? b->right.as<ICONST>().value : -b->right.as<ICONST>().value;
  }
  if (offset == 0) return *base;
  if (offset > 0) return BINARY{*base, ADD{ET_INT{}}, ICONST{offset}};
  return BINARY{*base, SUB{ET_INT{}}, ICONST{-offset}};
}

// The subscripts with the first slice or whole dimension replaced by its
// element i; nothing when every subscript is an index or the element
// cannot be named.
std::optional<std::vector<Subscript>> indexFirstSlice(const std::vector<Subscript>& subs, long i) {
  for (size_t k = 0; k < subs.size(); ++k) {
    std::optional<DAE::Exp> element;
    if (subs[k].is<WHOLEDIM>()) {
      element = ICONST{i};
    } else if (const auto* s = subs[k].is<SLICE>()) {
      DAE::Exp x = simplify1(ASUB{s->exp, {ICONST{i}}});
      const auto type = tryCall([&] { return typeof(x); });
      if (x.is<ASUB>() || !type || type->is<ET_ARRAY>()) return std::nullopt;
      element = std::move(x);
    } else {
      continue;
    }
    std::vector<Subscript> out = subs;
    out[k] = INDEX{std::move(*element)};
    return out;
  }
  return std::nullopt;
}

DAE::Exp simplifyAsubExp(const DAE::Exp& e, const ASUB& a) {
  if (a.subscripts.size() != 1) return e;
  auto ic = a.subscripts[0].is<ICONST>();
  if (!ic) return e;
  const long i = ic->value;
  // The array operand is simplified once and shared by the cases.
  DAE::Exp s = simplifiedOperand(a.array);
  if (auto arr = s.is<ARRAY>()) {
    if (i >= 1 && static_cast<unsigned long>(i) <= arr->elements.size())
      return arr->elements[static_cast<size_t>(i - 1)];
  } else if (auto m = s.is<MATRIX>()) {
    if (i >= 1 && static_cast<unsigned long>(i) <= m->rows.size()) {
      const auto& row = m->rows[static_cast<size_t>(i - 1)];
      bool scalar = true;
      std::vector<DAE::Exp> elts;
      elts.reserve(row.size());
      for (const auto& [x, flag] : row) {
        scalar = scalar && flag;
        elts.push_back(x);
      }
      return ARRAY{unliftArray(m->type), scalar, std::move(elts)};
    }
  } else if (auto r = s.is<RANGE>()) {
    if (std::optional<DAE::Exp> element = rangeElement(*r, i)) return *element;
  } else if (auto f = s.is<IFEXP>()) {
    return IFEXP{f->condition, simplify1(ASUB{f->thenBranch, {ICONST{i}}}),
                 simplify1(ASUB{f->elseBranch, {ICONST{i}}})};
  } else if (auto c = s.is<CREF>()) {
    if (auto id = c->componentRef.is<CREF_IDENT>()) {
      // The index selects along the first dimension the subscripts leave
      // whole (x[1, :, :] at 2 is x[1, 2, :]); the subscripts' own
      // append looks at the last one alone (x[1, :, 2]).
      size_t first = 0;
      while (first < id->subscripts.size() && id->subscripts[first].is<INDEX>()) ++first;
      const bool inner = first + 1 < id->subscripts.size();
      auto subs = tryCall([&] {
        if (!inner) return subscriptsAppend(id->subscripts, i);
        std::vector<Subscript> out = id->subscripts;
        if (const auto* s = out[first].is<SLICE>()) out[first] = INDEX{simplify1(ASUB{s->exp, {ICONST{i}}})};
        else out[first] = INDEX{ICONST{i}};
        return out;
      });
      if (subs) {
        // An element of a slice at bounds known only at run time (x[i:i+1]
        // at 2 is x[i+1]) is read at its position in the whole variable,
        // whose type the name keeps.
        const auto* picked = (*subs)[inner ? first : subs->size() - 1].is<INDEX>();
        const bool sliced =
            !id->subscripts.empty() && id->subscripts[inner ? first : id->subscripts.size() - 1].is<SLICE>();
        const bool varying = sliced && picked && !isConst(picked->exp) && id->type.is<ET_ARRAY>();
        return CREF{CREF_IDENT{id->ident, varying ? id->type : unliftArray(id->type), std::move(*subs)},
                    unliftArray(c->type)};
      }
    } else if (auto q = c->componentRef.is<CREF_QUAL>()) {
      // A qualifier taken as a slice (sa[{1,2}].u, the field of an array of
      // components) gives the reference its first dimension: the index
      // picks one of its components (sa[1].u), it does not go on to the
      // field.
      if (std::optional<std::vector<Subscript>> picked = indexFirstSlice(q->subscripts, i))
        return CREF{CREF_QUAL{q->ident, q->type, std::move(*picked), q->rest}, unliftArray(c->type)};
      DAE::Exp r = simplify1(ASUB{CREF{q->rest, c->type}, {ICONST{i}}});
      if (auto rc = r.is<CREF>())
        return CREF{CREF_QUAL{q->ident, q->type, q->subscripts, rc->componentRef}, rc->type};
    }
  }
  if (auto r = tryCall([&] { return detail::asub(a.array, i); }); r && *r) return **r;
  return e;
}

double realOp(const Operator& op, double a, double b) {
  if (op.is<ADD>()) return a + b;
  if (op.is<SUB>()) return a - b;
  if (op.is<MUL>()) return a * b;
  if (op.is<DIV>()) {
    if (b == 0.0) fail();
    return a / b;
  }
  return realPow(a, b);
}

DAE::Exp simplify2Node(const DAE::Exp& e);

// Whether an operand is itself an operation: only then is a result worth
// remembering; the terms of a long sum, each a constant times a reference,
// are many and cheap to simplify again.
bool hasCompoundOperand(const DAE::Exp& e) {
  const auto compound = [](const DAE::Exp& x) { return x.is<BINARY>() || x.is<UNARY>(); };
  if (auto u = e.is<UNARY>()) return compound(u->operand);
  const BINARY& b = e.as<BINARY>();
  return compound(b.left) || compound(b.right);
}

}  // namespace

// A pair of nodes entered in the open scope's memory as input and result of
// simplify2 are the same tree: the walk stops there, so that comparing the
// levels of a chain one after another costs each level once.
bool detail::sameTree(const DAE::Exp& a, const DAE::Exp& b) {
  if (a.sameNode(b)) return true;
  if (a.ctor() != b.ctor()) return false;
  if (auto x = a.is<BINARY>()) {
    const BINARY& y = b.as<BINARY>();
    if (auto* m = SimplifyScope::memory(); m && m->fixedPoints) {
      if (auto it = m->fixedPoints->find(b.identity()); it != m->fixedPoints->end() && it->second.second.sameNode(a))
        return true;
    }
    return x->op == y.op && sameTree(x->left, y.left) && sameTree(x->right, y.right);
  }
  if (auto x = a.is<UNARY>()) {
    const UNARY& y = b.as<UNARY>();
    return x->op == y.op && sameTree(x->operand, y.operand);
  }
  if (auto x = a.is<RCONST>()) return std::memcmp(&x->value, &b.as<RCONST>().value, sizeof(double)) == 0;
  if (auto x = a.is<ICONST>()) return x->value == b.as<ICONST>().value;
  if (auto x = a.is<CREF>()) return *x == b.as<CREF>();
  return false;
}

namespace {

// A reference of a scalar number type that is not a constant, or a number.
bool numberRef(const DAE::Exp& x) {
  auto c = x.is<CREF>();
  return c && (c->type.is<ET_REAL>() || c->type.is<ET_INT>());
}
bool number(const DAE::Exp& x) { return x.is<RCONST>() || x.is<ICONST>(); }

}  // namespace

// The second pass takes a sum or product of two operands apart into its
// terms or factors, puts the constants first, joins equal ones and builds
// the operation again: for the pairs below nothing is joined or moved, and
// the operation comes back as the same tree, its operator typed as its first
// operand (ICONST Integer, RCONST Real, a reference its own type).
//   r1 + r2, r1 * r2: two references not expEqual;
//   n + r, n * r: a number that is not zero (nor one in a product) first.
bool detail::stablePair(const DAE::Exp& e) {
  auto b = e.is<BINARY>();
  if (!b) return false;
  const bool add = b->op.is<ADD>();
  if (!add && !b->op.is<MUL>()) return false;
  const DAE::Exp &x = b->left, &y = b->right;
  if (!numberRef(y)) return false;
  const bool refs = !number(x);
  if (!refs) {
    if (isZero(x) || (!add && isConstOne(x))) return false;
  } else if (!numberRef(x)) {
    return false;
  }
  const ExpType t = x.is<RCONST>() ? ExpType(ET_REAL{}) : x.is<ICONST>() ? ExpType(ET_INT{}) : x.as<CREF>().type;
  if (!(add ? b->op == Operator(ADD{t}) : b->op == Operator(MUL{t}))) return false;
  // The options last: the comparison is traced, and the shortcut is not
  // taken under the traces.
  if (!shortcutsOn()) return false;
  if (!refs) return true;
  auto equal = tryCall([&] { return expEqualWith(x, y, false); });
  return equal && !*equal;
}

DAE::Exp simplify(const DAE::Exp& e) {
  const DAE::Exp first = simplify1(e);
  // A result that is its own input is remembered for the next calls: the
  // front end simplifies an operator whose operands it has just simplified.
  const bool shortcuts = detail::shortcutsOn();
  if (shortcuts && first.sameNode(e)) detail::noteFixed(e, 1);
  if (ZubOptions::getNoSimplify()) return first;
  DAE::Exp r = simplify2(first);
  if (shortcuts && r.sameNode(first)) detail::noteFixed(first, 2);
  return r;
}

namespace {

// The expression rebuilt from its operands, or the expression itself when
// the operands are its own: a pass that changes nothing gives its input back.
template <class R>
DAE::Exp rebuiltBinary(const DAE::Exp& e, const R& b, const DAE::Exp& l, const DAE::Exp& r) {
  if (l.sameNode(b.left) && r.sameNode(b.right)) return e;
  return R{l, b.op, r};
}
template <class R>
DAE::Exp rebuiltUnary(const DAE::Exp& e, const R& u, const DAE::Exp& x) {
  if (x.sameNode(u.operand)) return e;
  return R{u.op, x};
}

}  // namespace

DAE::Exp simplify1(const DAE::Exp& e) {
  RuntimeOptions::enter("Exp.simplify1");
  if (auto c = e.is<CREF>()) return simplifyCref(e, *c);
  if (auto b = e.is<BINARY>()) {
    if (detail::knownFixed(e, 1)) return e;
    if (isBinaryArrayOperator(b->op))
      if (auto r = tryCall([&] { return detail::binaryArray(b->left, b->op, b->right); }); r && *r) return **r;
    DAE::Exp l = simplify1(b->left);
    DAE::Exp r = simplify1(b->right);
    return simplifyBinary(rebuiltBinary(e, *b, l, r), b->op, l, r);
  }
  if (auto u = e.is<UNARY>()) {
    if (detail::knownFixed(e, 1)) return e;
    DAE::Exp x = simplify1(u->operand);
    return simplifyUnary(rebuiltUnary(e, *u, x), u->op, x);
  }
  if (auto b = e.is<LBINARY>()) {
    DAE::Exp l = simplify1(b->left);
    DAE::Exp r = simplify1(b->right);
    return simplifyBinary(rebuiltBinary(e, *b, l, r), b->op, l, r);
  }
  if (auto b = e.is<RELATION>()) {
    DAE::Exp l = simplify1(b->left);
    DAE::Exp r = simplify1(b->right);
    return simplifyBinary(rebuiltBinary(e, *b, l, r), b->op, l, r);
  }
  if (auto u = e.is<LUNARY>()) {
    DAE::Exp x = simplify1(u->operand);
    return simplifyUnary(rebuiltUnary(e, *u, x), u->op, x);
  }
  if (auto f = e.is<IFEXP>()) return simplifyIf(*f);
  if (auto c = e.is<CALL>()) return simplifyCall(e, *c);
  if (auto p = e.is<PARTEVALFUNCTION>()) return PARTEVALFUNCTION{p->path, mapS1(p->arguments), p->type};
  if (auto a = e.is<ARRAY>()) return ARRAY{a->type, a->scalar, mapS1(a->elements)};
  if (auto m = e.is<MATRIX>()) {
    std::vector<std::vector<MatrixEntry>> rows;
    rows.reserve(m->rows.size());
    for (const auto& row : m->rows) rows.push_back(simplifyMatrixRows(row));
    return MATRIX{m->type, m->rowCount, std::move(rows)};
  }
  if (auto c = e.is<CAST>()) return simplifyCast(e, *c);
  if (auto a = e.is<ASUB>()) return simplifyAsubExp(e, *a);
  return e;
}

DAE::Exp simplify1time(const DAE::Exp& e) {
  const double t0 = clock_();
  DAE::Exp r = simplify1(e);
  const double t = clock_() - t0;
  if (t > 0.01) {
    ::print("simplify1 took ");
    ::print(realString(t));
    ::print(" seconds for exp: ");
    ::print(printExpStr(e));
    ::print(" \nsimplified to :");
    ::print(printExpStr(r));
    ::print("\n");
  }
  return r;
}

DAE::Exp simplify2(const DAE::Exp& e) {
  RuntimeOptions::enter("Exp.simplify2");
  if (detail::stablePair(e)) return e;
  // A long product is checked whole only where a call starts, not again at
  // every level of it.
  const bool outermost = detail::SimplifyScope::memory() == nullptr;
  detail::SimplifyScope scope;
  if (!e.is<UNARY>() && !e.is<BINARY>()) return e;
  if (detail::knownFixed(e, 2) || detail::knownSum(e)) return e;
  if (outermost && detail::shortcutsOn() && detail::plainProduct(e)) return e;
  auto& fixedPoints = detail::SimplifyScope::memory()->fixedPoints;
  if (!fixedPoints || !hasCompoundOperand(e)) return simplify2Node(e);
  const void* key = e.identity();
  if (auto it = fixedPoints->find(key); it != fixedPoints->end()) return it->second.second;
  DAE::Exp r = simplify2Node(e);
  // A result that is the same tree as its input is entered for both nodes;
  // other results are not kept: a long chain's intermediate sums would stay
  // alive to no use.
  if (r.sameNode(e) || detail::sameTree(r, e)) {
    fixedPoints->emplace(key, std::make_pair(e, r));
    fixedPoints->emplace(r.identity(), std::make_pair(r, r));
  }
  return r;
}

namespace {

DAE::Exp simplify2Node(const DAE::Exp& e) {
  if (auto u = e.is<UNARY>()) return rebuiltUnary(e, *u, simplify2(u->operand));
  if (auto b = e.is<BINARY>()) {
    auto t = tryCall([&] { return typeof(e); });
    if (t && (t->is<ET_INT>() || t->is<ET_REAL>())) {
      DAE::Exp l = simplify2(b->left);
      DAE::Exp r = simplify2(b->right);
      if (b->op.is<ADD>())
        if (auto joined = detail::joinSums(l, r)) return *joined;
      return simplifyBinaryCoeff(simplifyBinarySortConstants(rebuiltBinary(e, *b, l, r)));
    }
  }
  return e;
}

}  // namespace

DAE::Exp simplifyUnary(const DAE::Exp& whole, const Operator& op, const DAE::Exp& e) {
  if (auto m = op.is<UMINUS>()) {
    const ExpType& ty = m->type;
    if (auto i = e.is<ICONST>()) {
      // The smallest Integer has no negation: the expression is kept.
      if (i->value == std::numeric_limits<long>::min()) return whole;
      return ICONST{-i->value};
    }
    if (auto r = e.is<RCONST>()) return RCONST{0.0 - r->value};
    auto b = e.is<BINARY>();
    if (b && b->op.is<MUL>()) return simplify1(BINARY{UNARY{UMINUS{ty}, b->left}, b->op, b->right});
    DAE::Exp s = simplify1(e);
    if (isZero(s)) return s;
    if (b) {
      if (b->op.is<ADD>())
        return simplify1(BINARY{UNARY{UMINUS{ty}, b->left}, b->op, UNARY{UMINUS{ty}, b->right}});
      if (b->op.is<SUB>()) return simplify1(BINARY{b->right, b->op, b->left});
      if (b->op.is<DIV>()) return simplify1(BINARY{UNARY{UMINUS{ty}, b->left}, b->op, b->right});
    }
    if (auto u = e.is<UNARY>(); u && u->op.is<UMINUS>()) return simplify1(u->operand);
    return whole;
  }
  if (op.is<UPLUS>()) return e;
  return whole;
}

DAE::Exp simplifyBinaryConst(const Operator& op, const DAE::Exp& e1, const DAE::Exp& e2) {
  if (auto r = detail::binaryConst(op, e1, e2)) return *r;
  fail();
}

std::optional<DAE::Exp> detail::binaryConst(const Operator& op, const DAE::Exp& e1, const DAE::Exp& e2) {
  IntArithOp code;
  if (op.is<ADD>())
    code = IntArithOp::INT_ADD;
  else if (op.is<SUB>())
    code = IntArithOp::INT_SUB;
  else if (op.is<MUL>())
    code = IntArithOp::INT_MUL;
  else if (op.is<DIV>())
    code = IntArithOp::INT_DIV;
  else if (op.is<POW>())
    code = IntArithOp::INT_POW;
  else
    return std::nullopt;
  auto i1 = e1.is<ICONST>();
  auto i2 = e2.is<ICONST>();
  if (i1 && i2) return safeIntOp(i1->value, i2->value, code);
  auto r1 = e1.is<RCONST>();
  auto r2 = e2.is<RCONST>();
  if ((!i1 && !r1) || (!i2 && !r2)) return std::nullopt;
  double a = i1 ? static_cast<double>(i1->value) : r1->value;
  double b = i2 ? static_cast<double>(i2->value) : r2->value;
  return RCONST{realOp(op, a, b)};
}

DAE::Exp createConstOne(const ExpType& t) {
  if (t.is<ET_INT>()) return ICONST{1};
  if (t.is<ET_REAL>()) return RCONST{1.0};
  fail();
}

bool isConstMinusOne(const DAE::Exp& e) {
  if (auto i = e.is<ICONST>()) return i->value == -1;
  if (auto r = e.is<RCONST>()) return r->value == -1.0;
  return false;
}

DAE::Exp simplifyCref2(const DAE::Exp& e, const std::vector<Subscript>& subs) {
  RuntimeOptions::enter("Exp.simplifyCref2");
  if (subs.empty()) return e;
  const std::vector<Subscript> rest(subs.begin() + 1, subs.end());
  if (auto c = e.is<CREF>(); c && c->componentRef.is<CREF_IDENT>()) {
    auto s = subs[0].is<SLICE>();
    if (!s) fail();
    const ARRAY& idx = s->exp.as<ARRAY>();
    std::vector<DAE::Exp> elts;
    elts.reserve(idx.elements.size());
    for (const auto& x : idx.elements)
      elts.push_back(makeCrefExp(subscriptCref(c->componentRef, {makeIndexSubscript(x)}), c->type));
    const long n = static_cast<long>(elts.size());
    return simplifyCref2(ARRAY{ET_ARRAY{c->type, {n}}, true, std::move(elts)}, rest);
  }
  if (auto a = e.is<ARRAY>()) {
    std::vector<DAE::Exp> elts;
    elts.reserve(a->elements.size());
    for (const auto& el : a->elements) elts.push_back(simplifyCref2(el, subs));
    return ARRAY{a->type, a->scalar, std::move(elts)};
  }
  fail();
}

std::vector<DAE::Exp> simplifyIdentity(long i, long n) {
  if (i > n) fail();
  std::vector<DAE::Exp> rows;
  rows.reserve(static_cast<size_t>(n - i + 1));
  for (long r = i; r <= n; ++r) rows.push_back(ARRAY{ET_ARRAY{ET_INT{}, {n}}, true, simplifyIdentityMakeRow(n, 1, r)});
  return rows;
}

std::vector<DAE::Exp> simplifyIdentityMakeRow(long n, long j, long r) {
  if (j > n) fail();
  std::vector<DAE::Exp> row;
  row.reserve(static_cast<size_t>(n - j + 1));
  for (long k = j; k <= n; ++k) row.push_back(ICONST{k == r ? 1 : 0});
  return row;
}

std::vector<MatrixEntry> simplifyMatrixRows(const std::vector<MatrixEntry>& row) {
  std::vector<MatrixEntry> out;
  out.reserve(row.size());
  for (const auto& [x, flag] : row) out.emplace_back(simplify(x), flag);
  return out;
}

}  // namespace Exp
