// Sum and product normal forms: like terms joined into coefficient times
// term, like factors into powers. Equal expressions are found through a hash
// consistent with expEqual, so joining n terms costs about n comparisons
// instead of n^2.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "model/Exp.hpp"
#include "model/Exp/hash.hpp"
#include "model/Exp/internal.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"

namespace Exp {

using namespace DAE;

namespace {

size_t mix(size_t h, size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }

// The text of a reference, its last part's enumeration-literal subscript
// taken as its index, reduced to letters and digits without 'L' and 'R': a
// stringified reference and the reference it prints hash alike whatever the
// joining and framing texts (".", "__", "[", "_L" ...).
size_t crefHash(const ComponentRef& cref) {
  size_t h = 0;
  const auto text = [&](std::string_view t) {
    for (char ch : t) {
      const bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
      if (alnum && ch != 'L' && ch != 'R') h = mix(h, static_cast<unsigned char>(ch));
    }
  };
  // Only the letters and digits count, so the subscripts' brackets and
  // commas need not be written; an integer index is hashed by its digits
  // without printing it.
  const auto addSubs = [&](const std::vector<Subscript>& subs) {
    for (const Subscript& sub : subs) {
      const INDEX* idx = sub.is<INDEX>();
      const ICONST* i = idx ? idx->exp.is<ICONST>() : nullptr;
      if (i) {
        char digits[24];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, i->value);
        text(std::string_view(digits, static_cast<size_t>(end - digits)));
      } else {
        text(printSubscriptStr(sub));
      }
    }
  };
  const ComponentRef* c = &cref;
  while (true) {
    if (auto q = c->is<CREF_QUAL>()) {
      text(q->ident);
      addSubs(q->subscripts);
      c = &q->rest;
      continue;
    }
    if (c->is<CREF_IDENT>()) {
      ComponentRef last = convertEnumCref(*c);
      const CREF_IDENT& i = last.as<CREF_IDENT>();
      text(i.ident);
      addSubs(i.subscripts);
    }
    break;
  }
  return h;
}

size_t doubleHash(double d) { return d == 0.0 ? 0 : std::hash<double>{}(d); }

}  // namespace

size_t crefExpHash(const ComponentRef& cref) {
  RuntimeOptions::enter("Exp.expHash");
  return mix(ctorIndex<DAE::Exp, CREF>(), crefHash(cref));
}

size_t expHash(const DAE::Exp& e) {
  RuntimeOptions::enter("Exp.expHash");
  size_t h = e.ctor();
  if (auto i = e.is<ICONST>()) return mix(h, std::hash<long>{}(i->value));
  if (auto r = e.is<RCONST>()) return mix(h, doubleHash(r->value));
  if (auto s = e.is<SCONST>()) return mix(h, std::hash<std::string>{}(s->value));
  if (auto b = e.is<BCONST>()) return mix(h, b->value);
  if (auto c = e.is<CREF>()) return mix(h, crefHash(c->componentRef));
  if (auto b = e.is<BINARY>()) return mix(mix(mix(h, b->op.ctor()), expHash(b->left)), expHash(b->right));
  if (auto b = e.is<LBINARY>()) return mix(mix(mix(h, b->op.ctor()), expHash(b->left)), expHash(b->right));
  if (auto b = e.is<RELATION>()) return mix(mix(mix(h, b->op.ctor()), expHash(b->left)), expHash(b->right));
  if (auto u = e.is<UNARY>()) return mix(mix(h, u->op.ctor()), expHash(u->operand));
  if (auto u = e.is<LUNARY>()) return mix(mix(h, u->op.ctor()), expHash(u->operand));
  // The records below are hashed by the parts expEqual compares as
  // expressions, so that distinct if-expressions, subscripted arrays or
  // calls of one argument list do not all fall into one bucket.
  const auto list = [](size_t h, const std::vector<DAE::Exp>& es) {
    for (const auto& x : es) h = mix(h, expHash(x));
    return mix(h, es.size());
  };
  if (auto c = e.is<CALL>()) return list(h, c->arguments);
  if (auto c = e.is<CAST>()) return mix(h, expHash(c->operand));
  if (auto f = e.is<IFEXP>())
    return mix(mix(mix(h, expHash(f->condition)), expHash(f->thenBranch)), expHash(f->elseBranch));
  if (auto a = e.is<ASUB>()) return list(mix(h, expHash(a->array)), a->subscripts);
  if (auto a = e.is<ARRAY>()) return list(h, a->elements);
  if (auto t = e.is<TUPLE>()) return list(h, t->elements);
  if (auto p = e.is<PARTEVALFUNCTION>()) return list(h, p->arguments);
  if (auto m = e.is<MATRIX>()) {
    for (const auto& row : m->rows) {
      for (const auto& entry : row) h = mix(h, expHash(entry.first));
      h = mix(h, row.size());
    }
    return h;
  }
  if (auto r = e.is<RANGE>()) {
    h = mix(mix(h, expHash(r->start)), expHash(r->stop));
    return r->step ? mix(h, expHash(*r->step)) : h;
  }
  if (auto s = e.is<SIZE>()) {
    h = mix(h, expHash(s->array));
    return s->dimension ? mix(h, expHash(*s->dimension)) : h;
  }
  if (auto r = e.is<REDUCTION>())
    return mix(mix(mix(h, std::hash<std::string>{}(r->iterator)), expHash(r->body)), expHash(r->range));
  return h;
}

namespace {

detail::SimplifyMemory* openMemory = nullptr;

}  // namespace

namespace detail {

SimplifyScope::SimplifyScope() : outermost_(openMemory == nullptr) {
  if (!outermost_) return;
  openMemory = new SimplifyMemory;
  if (!RuntimeOptions::traceFlag() && !ZubOptions::debugFlag("failtrace")) openMemory->fixedPoints.emplace();
}

SimplifyScope::~SimplifyScope() {
  if (outermost_) {
    delete openMemory;
    openMemory = nullptr;
  }
}

SimplifyMemory* SimplifyScope::memory() { return openMemory; }

size_t termHash(const DAE::Exp& e) {
  if (!openMemory) return expHash(e);
  const void* key = e.identity();
  auto it = openMemory->hashes.find(key);
  if (it != openMemory->hashes.end()) return it->second.second;
  const size_t h = expHash(e);
  openMemory->hashes.emplace(key, std::make_pair(e, h));
  return h;
}

}  // namespace detail

namespace {

// Groups equal expressions of the pairs: for each first occurrence, the
// positions of the later ones (the pairs a first occurrence removes).
// `removed` marks the later occurrences.
template <class Visit>
void joinEqual(const std::vector<CoeffPair>& ps, Visit&& visit) {
  // Short lists (the factors of one term, most sums) are compared pair by
  // pair; the hash pays off only for longer ones.
  constexpr size_t hashFrom = 16;
  const bool hashed = ps.size() >= hashFrom;
  std::unordered_multimap<size_t, size_t> byHash;
  std::vector<size_t> hashes;
  if (hashed) {
    byHash.reserve(ps.size());
    hashes.resize(ps.size());
    for (size_t i = 0; i < ps.size(); ++i) {
      hashes[i] = detail::termHash(ps[i].first);
      byHash.emplace(hashes[i], i);
    }
  }
  std::vector<char> removed(ps.size(), 0);
  std::vector<size_t> later;
  for (size_t i = 0; i < ps.size(); ++i) {
    if (removed[i]) continue;
    later.clear();
    const auto consider = [&](size_t j) {
      if (j <= i || removed[j]) return;
      bool eq = false;
      try {
        eq = expEqual(ps[i].first, ps[j].first);
      } catch (const Failure&) {
      }
      if (eq) later.push_back(j);
    };
    if (hashed) {
      auto range = byHash.equal_range(hashes[i]);
      for (auto it = range.first; it != range.second; ++it) consider(it->second);
      std::sort(later.begin(), later.end());
    } else {
      for (size_t j = i + 1; j < ps.size(); ++j) consider(j);
    }
    for (size_t j : later) removed[j] = 1;
    // The coefficients of the later occurrences are added from the last back
    // to the first, then to the first occurrence's.
    double s = 0.0;
    for (size_t k = later.size(); k-- > 0;) s = ps[later[k]].second + s;
    visit(i, ps[i].second + s);
  }
}

}  // namespace

std::vector<DAE::Exp> simplifyAdd(const std::vector<DAE::Exp>& ts) {
  return simplifyAddMakeMul(simplifyAddJoinTerms(simplifyAdd2(ts)));
}

std::vector<CoeffPair> simplifyAdd2(const std::vector<DAE::Exp>& ts) {
  std::vector<CoeffPair> out;
  out.reserve(ts.size());
  for (const auto& t : ts) out.push_back(simplifyBinaryAddCoeff2(t));
  return out;
}

CoeffPair simplifyBinaryAddCoeff2(const DAE::Exp& e) {
  if (e.is<CREF>()) return {e, 1.0};
  if (auto b = e.is<BINARY>()) {
    if (b->op.is<MUL>()) {
      if (auto r = b->left.is<RCONST>()) return {b->right, r->value};
      if (auto r = b->right.is<RCONST>()) return {b->left, r->value};
      if (auto i = b->right.is<ICONST>()) return {b->left, static_cast<double>(i->value)};
      if (auto i = b->left.is<ICONST>()) return {b->right, static_cast<double>(i->value)};
    }
    if (b->op.is<ADD>()) {
      bool eq = false;
      try {
        eq = expEqual(b->left, b->right);
      } catch (const Failure&) {
      }
      if (eq) return {b->left, 2.0};
    }
  }
  return {e, 1.0};
}

std::vector<CoeffPair> simplifyAddJoinTerms(const std::vector<CoeffPair>& ps) {
  std::vector<CoeffPair> out;
  joinEqual(ps, [&](size_t i, double c) { out.emplace_back(ps[i].first, c); });
  return out;
}

std::vector<DAE::Exp> simplifyAddMakeMul(const std::vector<CoeffPair>& ps) {
  std::vector<DAE::Exp> out;
  out.reserve(ps.size());
  for (const CoeffPair& p : ps) {
    const DAE::Exp& e = p.first;
    const double c = p.second;
    if (c == 1.0) {
      out.push_back(e);
      continue;
    }
    auto t = tryCall([&] { return typeof(e); });
    if (t && t->is<ET_INT>()) {
      if (auto n = tryCall([&] { return realInt(c); })) {
        out.push_back(BINARY{ICONST{*n}, MUL{ET_INT{}}, e});
        continue;
      }
    }
    out.push_back(BINARY{RCONST{c}, MUL{ET_REAL{}}, e});
  }
  return out;
}

std::vector<DAE::Exp> simplifyMul(const std::vector<DAE::Exp>& fs) {
  return simplifyMulMakePow(simplifyMulJoinFactors(simplifyMul2(fs)));
}

std::vector<CoeffPair> simplifyMul2(const std::vector<DAE::Exp>& fs) {
  std::vector<CoeffPair> out;
  out.reserve(fs.size());
  for (const auto& f : fs) out.push_back(simplifyBinaryMulCoeff2(f));
  return out;
}

CoeffPair simplifyBinaryMulCoeff2(const DAE::Exp& f) {
  if (f.is<CREF>()) return {f, 1.0};
  if (auto b = f.is<BINARY>()) {
    if (b->op.is<MUL>()) {
      bool eq = false;
      try {
        eq = expEqual(b->left, b->right);
      } catch (const Failure&) {
      }
      if (eq) return {b->left, 2.0};
    }
    if (b->op.is<POW>()) {
      if (auto i = b->right.is<ICONST>()) return {b->left, static_cast<double>(i->value)};
      if (auto r = b->right.is<RCONST>()) return {b->left, r->value};
      if (auto u = b->right.is<UNARY>(); u && u->op.is<UMINUS>()) {
        if (auto i = u->operand.is<ICONST>()) return {b->left, -static_cast<double>(i->value)};
        if (auto r = u->operand.is<RCONST>()) return {b->left, 0.0 - r->value};
      }
    }
  }
  return {f, 1.0};
}

std::vector<CoeffPair> simplifyMulJoinFactors(const std::vector<CoeffPair>& ps) {
  // Only equal bases are joined. A difference and the same difference with
  // its operands swapped differ in sign, so (a - b) * (b - a) stays a product
  // rather than becoming (a - b) ^ 2.0.
  std::vector<CoeffPair> out;
  joinEqual(ps, [&](size_t i, double c) { out.emplace_back(ps[i].first, c); });
  return out;
}

std::vector<DAE::Exp> simplifyMulMakePow(const std::vector<CoeffPair>& ps) {
  std::vector<DAE::Exp> out;
  out.reserve(ps.size());
  for (const CoeffPair& p : ps) {
    const DAE::Exp& e = p.first;
    const double c = p.second;
    if (c == 1.0) {
      out.push_back(e);
      continue;
    }
    // An Integer factor joined with itself stays Integer (as joined terms
    // do above): i*i is i^2 of Integers, not a Real power.
    auto t = tryCall([&] { return typeof(e); });
    if (t && t->is<ET_INT>() && c > 0) {
      if (auto n = tryCall([&] { return realInt(c); })) {
        out.push_back(BINARY{e, POW{ET_INT{}}, ICONST{*n}});
        continue;
      }
    }
    out.push_back(BINARY{e, POW{ET_REAL{}}, RCONST{c}});
  }
  return out;
}

}  // namespace Exp
