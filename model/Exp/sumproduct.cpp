// The additive terms and multiplicative factors of an expression, and the
// inversion of factor lists.
#include "model/Exp.hpp"
#include "base/RuntimeOptions.hpp"

namespace Exp {

using namespace DAE;

namespace {

// BCONST, LBINARY, LUNARY, RELATION, TUPLE, CODE and the records after END
// have neither terms nor factors. An end subscript is an integer that stands
// for itself, like a reference: dropping it would change a sum it is in.
bool hasNoTermsOrFactors(const DAE::Exp& e) {
  if (e.ctor() > ctorIndex<DAE::Exp, END>()) return true;
  return e.is<BCONST>() || e.is<LBINARY>() || e.is<LUNARY>() || e.is<RELATION>() || e.is<TUPLE>() ||
         e.is<CODE>();
}

void collectTerms(const DAE::Exp& e, std::vector<DAE::Exp>& out) {
  RuntimeOptions::enter("Exp.terms");
  // Right-nested sums are walked in a loop.
  const DAE::Exp* x = &e;
  while (true) {
    if (auto b = x->is<BINARY>()) {
      if (b->op.is<ADD>()) {
        collectTerms(b->left, out);
        x = &b->right;
        continue;
      }
      if (b->op.is<SUB>()) {
        collectTerms(b->left, out);
        std::vector<DAE::Exp> sub;
        collectTerms(b->right, sub);
        for (const auto& t : sub) out.push_back(negate(t));  // may fail
        return;
      }
      // A product, a quotient, a power and the scalar product of two
      // vectors are one term each.
      if (b->op.is<MUL>() || b->op.is<DIV>() || b->op.is<POW>() || b->op.is<MUL_SCALAR_PRODUCT>())
        out.push_back(*x);
      return;
    }
    if (!hasNoTermsOrFactors(*x)) out.push_back(*x);
    return;
  }
}

}  // namespace

bool isConstOne(const DAE::Exp& e) {
  if (auto i = e.is<ICONST>()) return i->value == 1;
  if (auto r = e.is<RCONST>()) return r->value == 1.0;
  return false;
}

std::vector<DAE::Exp> terms(const DAE::Exp& e) {
  std::vector<DAE::Exp> out;
  try {
    collectTerms(e, out);
  } catch (const Failure&) {
    // A negation that fails empties the whole list.
    return {};
  }
  return out;
}

std::vector<DAE::Exp> noFactors(const std::vector<DAE::Exp>& fs, const DAE::Exp& e) {
  if (fs.empty()) return {e};
  return fs;
}

namespace {

void collectFactors(const DAE::Exp& e, std::vector<DAE::Exp>& out);

// The factors of an operand of a product, or the operand itself when it has
// none.
void collectOperandFactors(const DAE::Exp& e, std::vector<DAE::Exp>& out) {
  const size_t start = out.size();
  collectFactors(e, out);
  if (out.size() == start) out.push_back(e);
}

// Appends the factors of e to out; right-nested products are walked in a
// loop, and every level appends to the one list, so a chain of n factors
// costs n steps.
void collectFactors(const DAE::Exp& e, std::vector<DAE::Exp>& out) {
  RuntimeOptions::enter("Exp.factors");
  const DAE::Exp* x = &e;
  while (true) {
    if (auto b = x->is<BINARY>()) {
      if (b->op.is<MUL>()) {
        collectOperandFactors(b->left, out);
        x = &b->right;
        continue;
      }
      if (auto div = b->op.is<DIV>(); div && div->type.is<ET_REAL>()) {
        // A denominator that cannot be inverted leaves the quotient whole.
        const size_t start = out.size();
        try {
          collectOperandFactors(b->left, out);
          std::vector<DAE::Exp> right;
          collectOperandFactors(b->right, right);
          std::vector<DAE::Exp> inv = inverseFactors(right);
          out.insert(out.end(), inv.begin(), inv.end());
        } catch (const Failure&) {
          out.resize(start);
          out.push_back(*x);
        }
        return;
      }
      out.push_back(*x);
      return;
    }
    // The right operand of a product is one factor even without factors of
    // its own.
    if (!hasNoTermsOrFactors(*x) || x != &e) out.push_back(*x);
    return;
  }
}

}  // namespace

std::vector<DAE::Exp> factors(const DAE::Exp& e) {
  std::vector<DAE::Exp> out;
  collectFactors(e, out);
  return out;
}

std::vector<DAE::Exp> inverseFactors(const std::vector<DAE::Exp>& fs) {
  // Each factor is inverted once: a power whose exponent type cannot be
  // computed is inverted as a plain factor; the rest of the list is never
  // inverted twice.
  std::vector<DAE::Exp> out;
  out.reserve(fs.size());
  for (const auto& f : fs) {
    if (auto b = f.is<BINARY>(); b && b->op.is<POW>()) {
      if (auto u = tryCall([&] { return typeof(b->right); })) {
        out.push_back(BINARY{b->left, b->op, UNARY{UMINUS{*u}, b->right}});
        continue;
      }
    }
    ExpType t = typeof(f);
    if (t.is<ET_INT>())
      out.push_back(BINARY{ICONST{1}, DIV{ET_INT{}}, f});
    else if (t.is<ET_REAL>())
      out.push_back(BINARY{RCONST{1.0}, DIV{ET_REAL{}}, f});
    else
      fail();
  }
  return out;
}

}  // namespace Exp

namespace Exp {

// The terms of a sum with products and quotients of sums multiplied out:
// (a + b) * (c + d) gives a*c, b*c, a*d, b*d, grouped by the terms of the
// second factor; a denominator is never split.
std::vector<DAE::Exp> allTerms(const DAE::Exp& e) {
  RuntimeOptions::enter("Exp.allTerms");
  const auto* b = e.is<BINARY>();
  if (b == nullptr) {
    if (hasNoTermsOrFactors(e)) return {};
    return {e};
  }
  auto expand = [](const std::vector<DAE::Exp>& ts, auto&& make) {
    std::vector<DAE::Exp> out;
    for (const DAE::Exp& t : ts) {
      std::vector<DAE::Exp> sub = allTerms(make(t));
      out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
  };
  if (b->op.is<ADD>() || b->op.is<SUB>()) {
    try {
      std::vector<DAE::Exp> out = allTerms(b->left);
      std::vector<DAE::Exp> right = allTerms(b->right);
      for (const DAE::Exp& t : right) out.push_back(b->op.is<SUB>() ? negate(t) : t);
      return out;
    } catch (const Failure&) {
      return {};
    }
  }
  if (b->op.is<MUL>()) {
    std::vector<DAE::Exp> ts = allTerms(b->right);
    if (ts.size() >= 2) return expand(ts, [&](const DAE::Exp& t) { return makeProduct(t, b->left); });
    ts = allTerms(b->left);
    if (ts.size() >= 2) return expand(ts, [&](const DAE::Exp& t) { return makeProduct(t, b->right); });
    return {e};
  }
  if (b->op.is<DIV>()) {
    std::vector<DAE::Exp> ts = allTerms(b->left);
    if (ts.size() >= 2) return expand(ts, [&](const DAE::Exp& t) { return makeFraction(t, b->right); });
    return {e};
  }
  if (b->op.is<POW>() || b->op.is<MUL_SCALAR_PRODUCT>()) return {e};
  return {};
}

}  // namespace Exp
