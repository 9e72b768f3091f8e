// The additive terms and multiplicative factors of an expression, and the
// inversion of factor lists.
#include "backend/Exp.hpp"
#include "runtime/RuntimeOptions.hpp"

namespace Exp {

using namespace DAE;

namespace {

// BCONST, LBINARY, LUNARY, RELATION, TUPLE, CODE and the records from END on
// have neither terms nor factors.
bool hasNoTermsOrFactors(const DAE::Exp& e) {
  if (e.ctor() >= ctorIndex<DAE::Exp, END>()) return true;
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
      if (b->op.is<MUL>() || b->op.is<DIV>() || b->op.is<POW>()) out.push_back(*x);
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

std::vector<DAE::Exp> factors(const DAE::Exp& e) {
  RuntimeOptions::enter("Exp.factors");
  if (auto b = e.is<BINARY>()) {
    const bool mul = b->op.is<MUL>();
    const DIV* div = b->op.is<DIV>();
    if (mul || (div && div->type.is<ET_REAL>())) {
      try {
        std::vector<DAE::Exp> out = noFactors(factors(b->left), b->left);
        std::vector<DAE::Exp> right = noFactors(factors(b->right), b->right);
        if (div) right = inverseFactors(right);
        out.insert(out.end(), right.begin(), right.end());
        return out;
      } catch (const Failure&) {
      }
    }
    return {e};
  }
  if (hasNoTermsOrFactors(e)) return {};
  return {e};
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
