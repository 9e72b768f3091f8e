// Component references, subscripts and the equality tests of the tree.
#include "model/Absyn.hpp"
#include "model/Absyn/internal.hpp"
#include "model/ModUtil.hpp"

namespace Absyn {

// Recurses from the front and rebuilds each part as a path node, so a.b becomes QUALIFIED{a,
// IDENT{b}}. Every part must be free of subscripts, because a path has no place to keep them and
// dropping them would change what is named.
Path crefToPath(const ComponentRef& cref) {
  if (auto n = cref.is<CREF_IDENT>()) {
    require(n->subscripts.empty());
    return IDENT{n->name};
  }
  const CREF_QUAL& q = cref.as<CREF_QUAL>();
  require(q.subScripts.empty());
  return QUALIFIED{q.name, crefToPath(q.componentRef)};
}

Ident crefFirstIdent(const ComponentRef& cref) {
  if (auto q = cref.is<CREF_QUAL>()) return q->name;
  return cref.as<CREF_IDENT>().name;
}

// Subscripts of the first part are left out: a[1].b gives plain a.
ComponentRef crefGetFirst(const ComponentRef& cref) { return CREF_IDENT{crefFirstIdent(cref), {}}; }

// Walks to the innermost part and, unlike crefGetFirst, keeps its subscripts: a[1].b[2] gives
// b[2].
ComponentRef crefGetLastIdent(const ComponentRef& cref) {
  const ComponentRef* c = &cref;
  while (auto q = c->is<CREF_QUAL>()) c = &q->componentRef;
  const CREF_IDENT& last = c->as<CREF_IDENT>();
  return CREF_IDENT{last.name, last.subscripts};
}

ComponentRef crefStripFirst(const ComponentRef& cref) { return cref.as<CREF_QUAL>().componentRef; }

std::vector<Subscript> crefLastSubs(const ComponentRef& cref) {
  const ComponentRef* c = &cref;
  while (auto q = c->is<CREF_QUAL>()) c = &q->componentRef;
  return c->as<CREF_IDENT>().subscripts;
}

bool crefIsIdent(const ComponentRef& cref) {
  if (cref.is<CREF_IDENT>()) return true;
  // The result is discarded; the call is here for its demand that the reference be a CREF_QUAL.
  cref.as<CREF_QUAL>();
  return false;
}

// Rebuilds the outer parts with their subscripts and puts last in place of the innermost part,
// whose own subscripts go with it. Since last may itself be qualified, a.b[1] with c.d gives
// a.c.d.
ComponentRef crefSetLastIdent(const ComponentRef& cref, const ComponentRef& last) {
  if (auto q = cref.is<CREF_QUAL>())
    return CREF_QUAL{q->name, q->subScripts, crefSetLastIdent(q->componentRef, last)};
  cref.as<CREF_IDENT>();
  return last;
}

// Clears the subscripts of the innermost part and copies those of the outer parts: a[1].b[2] gives
// a[1].b.
ComponentRef crefStripLastSubs(const ComponentRef& cref) {
  if (auto q = cref.is<CREF_QUAL>())
    return CREF_QUAL{q->name, q->subScripts, crefStripLastSubs(q->componentRef)};
  return CREF_IDENT{cref.as<CREF_IDENT>().name, {}};
}

ComponentRef joinCrefs(const ComponentRef& first, const ComponentRef& second) {
  if (auto q = first.is<CREF_QUAL>())
    return CREF_QUAL{q->name, q->subScripts, joinCrefs(q->componentRef, second)};
  const CREF_IDENT& n = first.as<CREF_IDENT>();
  // The former last part of first turns into a qualifier and keeps its subscripts, so a[1] joined
  // with b gives a[1].b.
  return CREF_QUAL{n.name, n.subscripts, second};
}

// Collects the subscripts of all parts into one list, merging the recursive result for the later
// parts into this part's own. For a[i].b[j,k] the start is [i], then j and k go in front in turn,
// giving [k,j,i].
std::vector<Subscript> getSubsFromCref(const ComponentRef& cref) {
  if (auto n = cref.is<CREF_IDENT>()) return n->subscripts;
  const CREF_QUAL& q = cref.as<CREF_QUAL>();
  std::vector<Subscript> later = getSubsFromCref(q.componentRef);
  // Each subscript of the later parts not yet present goes in front, so they
  // end up before this part's own, in reverse order of appearance.
  std::vector<Subscript> result = q.subScripts;
  for (const Subscript& s : later) {
    bool present = false;
    // The search covers subscripts inserted in earlier rounds too, so a[i].b[j,j] gives [j,i].
    // Repeats inside this part's own list are not looked for and stay.
    for (const Subscript& r : result) {
      if (subscriptEqual(s, r)) {
        present = true;
        break;
      }
    }
    if (!present) result.insert(result.begin(), s);
  }
  return result;
}

// Subscripts are not printed: a[1].b[2] gives "a.b". References that differ in subscripts alone
// therefore share one text, which makes it unfit as a unique key for them.
std::string printComponentRefStr(const ComponentRef& cref) {
  std::string out;
  const ComponentRef* c = &cref;
  while (auto q = c->is<CREF_QUAL>()) {
    out += q->name;
    out += ".";
    c = &q->componentRef;
  }
  out += c->as<CREF_IDENT>().name;
  return out;
}

std::string expComponentRefStr(const Exp& exp) {
  if (auto c = exp.is<CREF>()) {
    // An empty result falls through to the same message and failure as an expression that is not a
    // CREF.
    if (auto s = tryCall([&] { return printComponentRefStr(c->componentRef); })) return *s;
  }
  internal::printOut("Error input for exp_Component_Ref_Str was not a string\n");
  fail();
}

Exp crefExp(const ComponentRef& cref) { return CREF{cref}; }

Exp buildExpFromCref(const ComponentRef& cref) { return CREF{cref}; }

ComponentRef expCref(const Exp& exp) { return exp.as<CREF>().componentRef; }

// Walks both references in step, comparing name and subscripts part by part. References of
// different length are unequal, and so is a pair that ends in anything but CREF_IDENT, such as two
// WILD.
bool crefEqual(const ComponentRef& a, const ComponentRef& b) {
  const ComponentRef* x = &a;
  const ComponentRef* y = &b;
  while (true) {
    if (auto qx = x->is<CREF_QUAL>()) {
      auto qy = y->is<CREF_QUAL>();
      if (!qy || qx->name != qy->name || !subscriptsEqual(qx->subScripts, qy->subScripts))
        return false;
      x = &qx->componentRef;
      y = &qy->componentRef;
      continue;
    }
    auto ix = x->is<CREF_IDENT>();
    auto iy = y->is<CREF_IDENT>();
    return ix && iy && ix->name == iy->name && subscriptsEqual(ix->subscripts, iy->subscripts);
  }
}

// The same walk as crefEqual with subscripts ignored, so a[1].b and a[2].b are equal here.
bool crefEqualNoSubs(const ComponentRef& a, const ComponentRef& b) {
  const ComponentRef* x = &a;
  const ComponentRef* y = &b;
  while (true) {
    if (auto qx = x->is<CREF_QUAL>()) {
      auto qy = y->is<CREF_QUAL>();
      if (!qy || qx->name != qy->name) return false;
      x = &qx->componentRef;
      y = &qy->componentRef;
      continue;
    }
    auto ix = x->is<CREF_IDENT>();
    auto iy = y->is<CREF_IDENT>();
    return ix && iy && ix->name == iy->name;
  }
}

// NOSUB matches NOSUB alone; two SUBSCRIPT values are as equal as their expressions.
bool subscriptEqual(const Subscript& a, const Subscript& b) {
  if (a.is<NOSUB>() && b.is<NOSUB>()) return true;
  auto sa = a.is<SUBSCRIPT>();
  auto sb = b.is<SUBSCRIPT>();
  return sa && sb && expEqual(sa->subScript, sb->subScript);
}

bool subscriptsEqual(const std::vector<Subscript>& a, const std::vector<Subscript>& b) {
  // Must come before the loop, which indexes b by the size of a.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!subscriptEqual(a[i], b[i])) return false;
  return true;
}

bool expEqual(const Exp& a, const Exp& b) { return a == b; }

bool eachEqual(Each a, Each b) { return a == b; }

// An absent dimension list differs from a present one, even from an empty one.
bool optArrayDimEqual(const std::optional<ArrayDim>& a, const std::optional<ArrayDim>& b) {
  if (!a && !b) return true;
  if (!a || !b) return false;
  return subscriptsEqual(*a, *b);
}

// A TPATH never equals a TPATH_ARGS, even with the same path. Type arguments are compared
// recursively and in order.
bool typeSpecEqual(const TypeSpec& a, const TypeSpec& b) {
  if (auto ta = a.is<TPATH>()) {
    auto tb = b.is<TPATH>();
    return tb && ModUtil::pathEqual(ta->path, tb->path) && optArrayDimEqual(ta->arrayDim, tb->arrayDim);
  }
  auto ta = a.is<TPATH_ARGS>();
  auto tb = b.is<TPATH_ARGS>();
  if (!ta || !tb || !ModUtil::pathEqual(ta->path, tb->path)) return false;
  if (ta->typeSpecs.size() != tb->typeSpecs.size()) return false;
  for (size_t i = 0; i < ta->typeSpecs.size(); ++i)
    if (!typeSpecEqual(ta->typeSpecs[i], tb->typeSpecs[i])) return false;
  return optArrayDimEqual(ta->arrayDim, tb->arrayDim);
}

// Pairs the one reference with each position in turn: a with {1,3} gives (a,1) and (a,3), and no
// positions give an empty list.
std::vector<IteratorOccurrence> combineCRefAndIntLst(const ComponentRef& cref,
                                                     const std::vector<long>& positions) {
  std::vector<IteratorOccurrence> out;
  out.reserve(positions.size());
  for (long p : positions) out.emplace_back(cref, p);
  return out;
}

// Puts one more part in front of each reference found further in. The position is carried over
// unchanged, since it counts within the innermost part and not within the one added here.
std::vector<IteratorOccurrence> qualifyCRefIntLst(const Ident& name,
                                                  const std::vector<Subscript>& subscripts,
                                                  const std::vector<IteratorOccurrence>& occurrences) {
  std::vector<IteratorOccurrence> out;
  out.reserve(occurrences.size());
  for (const auto& [cref, pos] : occurrences) out.emplace_back(CREF_QUAL{name, subscripts, cref}, pos);
  return out;
}

}  // namespace Absyn
