// Equality of expressions, references, subscripts, operators and types.
#include <cstring>

#include "model/Exp.hpp"
#include "model/Exp/internal.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/ModUtil.hpp"

namespace Exp {

using namespace DAE;

namespace {

// Decides whether two expression trees, references, subscript lists, operators or types are the
// same, and builds prefix, containment and ordering tests for references on that. expEqual
// branches on the node kind and hands references to crefEqual, which passes their subscripts to
// subscriptEqual, which calls expEqual again on the index expressions; the recursion ends at
// constants and plain identifiers. A reference may also be held flattened in one identifier text,
// so crefEqual falls back to printed text where the shapes differ. No state is kept between calls;
// the failtrace flag only decides how much of a failed comparison still runs.
bool startsWith(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && std::memcmp(s.data(), prefix.data(), prefix.size()) == 0;
}

// The comparison of two expressions. Where a row of comparisons is defined to
// be made in full even after one has failed, the only thing that the rest
// can still do is write the failtrace line of two quoted-code expressions;
// so the rest is skipped unless that flag is set (`full`).
struct ExpComparer {
  bool full;

  // The conjunction of a row, evaluated left to right.
  template <class... Fs>
  bool all(Fs&&... fs) {
    // Once false, the result stays false. With `full` unset, the first failing step makes the
    // later ones return at once; with it set, they still run, for their output only.
    bool result = true;
    auto step = [&](auto& f) {
      if (!result && !full) return;
      if (!f()) result = false;
    };
    (step(fs), ...);
    return result;
  }

  bool lists(const std::vector<DAE::Exp>& a, const std::vector<DAE::Exp>& b) {
    // A length mismatch ends the comparison even under `full`, since there is no pairing of
    // elements to go on with.
    if (a.size() != b.size()) return false;
    bool result = true;
    for (size_t i = 0; i < a.size(); ++i) {
      if (!result && !full) break;
      if (!eq(a[i], b[i])) result = false;
    }
    return result;
  }

  bool eq(const DAE::Exp& e1, const DAE::Exp& e2) {
    RuntimeOptions::enter("Exp.expEqual");
    // Past this test both nodes have the same constructor, so each as<> on e2 below is valid. It
    // also means that an Integer 1 and a Real 1.0 are different expressions.
    if (e1.ctor() != e2.ctor()) return false;
    switch (e1.ctor()) {
      case ctorIndex<DAE::Exp, ICONST>(): return e1.as<ICONST>().value == e2.as<ICONST>().value;
      // Compared as floating-point numbers: 0.0 equals -0.0, which is why expHash must give both
      // zeros one hash, and a NaN does not equal itself.
      case ctorIndex<DAE::Exp, RCONST>(): return e1.as<RCONST>().value == e2.as<RCONST>().value;
      case ctorIndex<DAE::Exp, SCONST>(): return e1.as<SCONST>().value == e2.as<SCONST>().value;
      case ctorIndex<DAE::Exp, BCONST>(): return e1.as<BCONST>().value == e2.as<BCONST>().value;
      case ctorIndex<DAE::Exp, CREF>():
        // The type stored beside the reference takes no part, and expHash leaves it out as well;
        // the two must stay in step, or equal references would land in different buckets.
        return crefEqual(e1.as<CREF>().componentRef, e2.as<CREF>().componentRef);
      case ctorIndex<DAE::Exp, BINARY>(): {
        const BINARY &a = e1.as<BINARY>(), &b = e2.as<BINARY>();
        // Operands are matched by position, so a + b and b + a are different expressions. No
        // algebraic rule is applied here.
        return all([&] { return operatorEqual(a.op, b.op); }, [&] { return eq(a.left, b.left); },
                   [&] { return eq(a.right, b.right); });
      }
      case ctorIndex<DAE::Exp, LBINARY>(): {
        const LBINARY &a = e1.as<LBINARY>(), &b = e2.as<LBINARY>();
        return all([&] { return operatorEqual(a.op, b.op); }, [&] { return eq(a.left, b.left); },
                   [&] { return eq(a.right, b.right); });
      }
      case ctorIndex<DAE::Exp, RELATION>(): {
        const RELATION &a = e1.as<RELATION>(), &b = e2.as<RELATION>();
        return all([&] { return operatorEqual(a.op, b.op); }, [&] { return eq(a.left, b.left); },
                   [&] { return eq(a.right, b.right); });
      }
      case ctorIndex<DAE::Exp, UNARY>(): {
        const UNARY &a = e1.as<UNARY>(), &b = e2.as<UNARY>();
        return all([&] { return operatorEqual(a.op, b.op); },
                   [&] { return eq(a.operand, b.operand); });
      }
      case ctorIndex<DAE::Exp, LUNARY>(): {
        const LUNARY &a = e1.as<LUNARY>(), &b = e2.as<LUNARY>();
        return all([&] { return operatorEqual(a.op, b.op); },
                   [&] { return eq(a.operand, b.operand); });
      }
      case ctorIndex<DAE::Exp, IFEXP>(): {
        // The else branches first.
        const IFEXP &a = e1.as<IFEXP>(), &b = e2.as<IFEXP>();
        return all([&] { return eq(a.elseBranch, b.elseBranch); },
                   [&] { return eq(a.condition, b.condition); },
                   [&] { return eq(a.thenBranch, b.thenBranch); });
      }
      case ctorIndex<DAE::Exp, CALL>(): {
        const CALL &a = e1.as<CALL>(), &b = e2.as<CALL>();
        return all([&] { return ModUtil::pathEqual(a.path, b.path); },
                   [&] { return lists(a.arguments, b.arguments); });
      }
      case ctorIndex<DAE::Exp, PARTEVALFUNCTION>(): {
        const PARTEVALFUNCTION &a = e1.as<PARTEVALFUNCTION>(), &b = e2.as<PARTEVALFUNCTION>();
        return all([&] { return ModUtil::pathEqual(a.path, b.path); },
                   [&] { return lists(a.arguments, b.arguments); });
      }
      case ctorIndex<DAE::Exp, ARRAY>(): {
        const ARRAY &a = e1.as<ARRAY>(), &b = e2.as<ARRAY>();
        // The types are compared by their own ==, not by equalTypes, and a mismatch returns before
        // any element is looked at, even under `full`.
        if (!(a.type == b.type)) return false;
        return lists(a.elements, b.elements);
      }
      case ctorIndex<DAE::Exp, MATRIX>(): return e1.as<MATRIX>() == e2.as<MATRIX>();
      case ctorIndex<DAE::Exp, RANGE>(): {
        const RANGE &a = e1.as<RANGE>(), &b = e2.as<RANGE>();
        // An omitted step is not taken as 1: the ranges 1:3 and 1:1:3 are unequal. The test also
        // guarantees that both steps exist when they are dereferenced below.
        if (a.step.has_value() != b.step.has_value()) return false;
        if (!a.step)
          return all([&] { return eq(a.stop, b.stop); }, [&] { return eq(a.start, b.start); });
        return all([&] { return eq(a.stop, b.stop); }, [&] { return eq(a.start, b.start); },
                   [&] { return eq(*a.step, *b.step); });
      }
      case ctorIndex<DAE::Exp, TUPLE>():
        return lists(e1.as<TUPLE>().elements, e2.as<TUPLE>().elements);
      case ctorIndex<DAE::Exp, CAST>(): {
        const CAST &a = e1.as<CAST>(), &b = e2.as<CAST>();
        if (!(a.type == b.type)) return false;
        return eq(a.operand, b.operand);
      }
      case ctorIndex<DAE::Exp, ASUB>(): {
        const ASUB &a = e1.as<ASUB>(), &b = e2.as<ASUB>();
        return all([&] { return lists(a.subscripts, b.subscripts); },
                   [&] { return eq(a.array, b.array); });
      }
      case ctorIndex<DAE::Exp, SIZE>(): {
        const SIZE &a = e1.as<SIZE>(), &b = e2.as<SIZE>();
        // size(a) and size(a, 1) differ in kind of result, so a dimension on one side only settles
        // it.
        if (a.dimension.has_value() != b.dimension.has_value()) return false;
        if (!a.dimension) return eq(a.array, b.array);
        return all([&] { return eq(a.array, b.array); },
                   [&] { return eq(*a.dimension, *b.dimension); });
      }
      case ctorIndex<DAE::Exp, CODE>():
        // Quoted code equals nothing, not even itself. This line of output is what `full` exists
        // to preserve.
        Debug::fprint("failtrace", "exp_equal on CODE not impl.\n");
        return false;
      case ctorIndex<DAE::Exp, REDUCTION>(): {
        const REDUCTION &a = e1.as<REDUCTION>(), &b = e2.as<REDUCTION>();
        // Iterators are compared by name without renaming, so two reductions that differ only in
        // the iterator's name are unequal.
        if (a.iterator != b.iterator) return false;
        return all([&] { return ModUtil::pathEqual(a.path, b.path); },
                   [&] { return eq(a.body, b.body); }, [&] { return eq(a.range, b.range); });
      }
      case ctorIndex<DAE::Exp, END>(): return true;
      default: return false;  // VALUEBLOCK and the meta-language records
    }
  }
};

bool identSubsEqualsText(const std::string& text, const std::string& ident,
                         const std::vector<Subscript>& subs) {
  // Only when the text begins with the identifier is the subscript text built.
  if (!startsWith(text, ident)) return false;
  // Matches a flattened name with a structured one: the text x[1,2] equals the identifier x with
  // the subscripts 1 and 2. The comma without a space has to agree with how such names were
  // written.
  return text == ident + "[" + printListStr(subs, printSubscriptStr, ",") + "]";
}

// The reference with its single enumeration-literal subscript converted, or
// nothing when convertEnumCref would return it unchanged.
std::optional<ComponentRef> convertedEnumCref(const ComponentRef& cref) {
  // Converts only an unqualified reference with exactly one subscript, which must be an index that
  // is itself a reference to an enumeration literal.
  const CREF_IDENT* i = cref.is<CREF_IDENT>();
  if (!i || i->subscripts.size() != 1) return std::nullopt;
  const INDEX* idx = i->subscripts[0].is<INDEX>();
  if (!idx) return std::nullopt;
  const CREF* c = idx->exp.is<CREF>();
  if (!c) return std::nullopt;
  auto n = enumLiteralIndex(c->componentRef);
  if (!n) return std::nullopt;
  // Identifier and type are kept and only the subscript changes: x indexed by a literal whose
  // index is 2 becomes x[2].
  return ComponentRef(CREF_IDENT{i->ident, i->type, {INDEX{ICONST{*n}}}});
}

// Compares the subscripts again after the enumeration conversion; a retry is
// made only when the conversion changed a side, since otherwise it would
// compare the very same lists again (and nested subscripts would double the
// work at every level).
bool subscriptsEqualAfterEnumConversion(const ComponentRef& c1, const ComponentRef& c2) {
  // Expects two CREF_IDENT references whose identifiers the caller has already found equal and
  // whose subscripts it has found unequal; only the subscripts are looked at here.
  auto x1 = convertedEnumCref(c1);
  auto x2 = convertedEnumCref(c2);
  if (!x1 && !x2) return false;
  const ComponentRef& r1 = x1 ? *x1 : c1;
  const ComponentRef& r2 = x2 ? *x2 : c2;
  return subscriptEqual(r1.as<CREF_IDENT>().subscripts, r2.as<CREF_IDENT>().subscripts);
}

}  // namespace

bool expEqual(const DAE::Exp& e1, const DAE::Exp& e2) {
  ExpComparer c{ZubOptions::debugFlag("failtrace")};
  return c.eq(e1, e2);
}

bool detail::expEqualWith(const DAE::Exp& e1, const DAE::Exp& e2, bool full) {
  // The given flag governs this walk only. Subscripts inside references go through subscriptEqual
  // to expEqual, which reads the flag itself.
  ExpComparer c{full};
  return c.eq(e1, e2);
}

bool crefEqual(const ComponentRef& c1, const ComponentRef& c2) {
  RuntimeOptions::enter("Exp.crefEqual");
  if (auto i1 = c1.is<CREF_IDENT>()) {
    if (auto i2 = c2.is<CREF_IDENT>()) {
      const bool empty1 = i1->subscripts.empty(), empty2 = i2->subscripts.empty();
      // The common case, settled without printing anything.
      if (empty1 && empty2) return i1->ident == i2->ident;
      // One side may carry its subscripts inside its identifier. This must come before the
      // identifiers are compared, because x[1] as a text and x as an identifier differ.
      if (empty1 && identSubsEqualsText(i1->ident, i2->ident, i2->subscripts)) return true;
      if (empty2 && identSubsEqualsText(i2->ident, i1->ident, i1->subscripts)) return true;
      if (i1->ident != i2->ident) return false;
      if (!empty1 && !empty2 && subscriptEqual(i1->subscripts, i2->subscripts)) return true;
      return subscriptsEqualAfterEnumConversion(c1, c2);
    }
    if (auto q2 = c2.is<CREF_QUAL>()) {
      // Printing both references is costly, so it is done only if the flat identifier begins with
      // the first part of the qualified one.
      if (!startsWith(i1->ident, q2->ident)) return false;
      return printComponentRefStr(c1) == printComponentRefStr(c2);
    }
    return false;
  }
  if (auto q1 = c1.is<CREF_QUAL>()) {
    if (auto i2 = c2.is<CREF_IDENT>()) {
      if (!startsWith(i2->ident, q1->ident)) return false;
      return printComponentRefStr(c1) == printComponentRefStr(c2);
    }
    if (auto q2 = c2.is<CREF_QUAL>()) {
      // The rest goes through crefEqual, so a flattened tail is still matched by text. Subscripts
      // of this part are compared last, and only if everything behind it was equal.
      return q1->ident == q2->ident && crefEqual(q1->rest, q2->rest) &&
             subscriptEqual(q1->subscripts, q2->subscripts);
    }
  }
  return false;
}

// Compares part by part, so a flattened name does not match its structured form, unlike in
// crefEqual. References inside the subscripts are still compared by crefEqual, through expEqual.
bool crefEqualNoStringCompare(const ComponentRef& c1, const ComponentRef& c2) {
  const ComponentRef* a = &c1;
  const ComponentRef* b = &c2;
  // Qualified parts in a loop; their subscripts are compared after the rest.
  std::vector<std::pair<const CREF_QUAL*, const CREF_QUAL*>> quals;
  while (true) {
    auto qa = a->is<CREF_QUAL>();
    auto qb = b->is<CREF_QUAL>();
    if (!qa || !qb) break;
    if (qa->ident != qb->ident) return false;
    quals.emplace_back(qa, qb);
    a = &qa->rest;
    b = &qb->rest;
  }
  auto ia = a->is<CREF_IDENT>();
  auto ib = b->is<CREF_IDENT>();
  // Also rejects references with different numbers of parts, where one side is still qualified
  // when the other has ended.
  if (!ia || !ib || ia->ident != ib->ident) return false;
  if (!subscriptEqual(ia->subscripts, ib->subscripts) &&
      !subscriptsEqualAfterEnumConversion(*a, *b))
    return false;
  // Goes from the innermost part outwards, the order in which crefEqual reaches them when its
  // recursion unwinds.
  for (size_t k = quals.size(); k-- > 0;)
    if (!subscriptEqual(quals[k].first->subscripts, quals[k].second->subscripts)) return false;
  return true;
}

ComponentRef crefEqualReturn(const ComponentRef& c1, const ComponentRef& c2) {
  // Inequality is raised as a failure, not returned. On success the caller gets c1, whose form may
  // differ from that of c2 when they matched by text.
  if (!crefEqual(c1, c2)) fail();
  return c1;
}

bool identEqual(const std::string& a, const std::string& b) { return a == b; }

bool subscriptEqual(const std::vector<Subscript>& s1, const std::vector<Subscript>& s2) {
  if (s1.size() != s2.size()) return false;
  for (size_t i = 0; i < s1.size(); ++i) {
    const Subscript &a = s1[i], &b = s2[i];
    if (a.ctor() != b.ctor()) return false;
    // Slices and indices are compared by their expressions; for another kind of subscript, having
    // the same constructor is enough.
    if (auto sa = a.is<SLICE>()) {
      if (!expEqual(sa->exp, b.as<SLICE>().exp)) return false;
    } else if (auto ia = a.is<INDEX>()) {
      if (!expEqual(ia->exp, b.as<INDEX>().exp)) return false;
    }
  }
  return true;
}

// Only the kind of operator counts, not the type it carries: an Integer MUL equals a Real MUL.
// User-defined operators must also name the same function.
bool operatorEqual(const Operator& o1, const Operator& o2) {
  if (o1.ctor() != o2.ctor()) return false;
  if (auto u1 = o1.is<USERDEFINED>()) return ModUtil::pathEqual(u1->path, o2.as<USERDEFINED>().path);
  return true;
}

bool equalTypes(const ExpType& t1, const ExpType& t2) {
  RuntimeOptions::enter("Exp.equalTypes");
  if (typeBuiltin(t1)) return t1.ctor() == t2.ctor();
  if (auto c1 = t1.is<ET_COMPLEX>()) {
    auto c2 = t2.is<ET_COMPLEX>();
    return c2 && equalTypesComplexVars(c1->variables, c2->variables);
  }
  if (auto a1 = t1.is<ET_ARRAY>()) {
    auto a2 = t2.is<ET_ARRAY>();
    if (!a2) return false;
    // Only dimensions with a known size enter the lists: the sizes 2, unknown, 3 give 2, 3.
    std::vector<long> k1, k2;
    for (const auto& d : a1->dimensions)
      if (d) k1.push_back(*d);
    for (const auto& d : a2->dimensions)
      if (d) k2.push_back(*d);
    return k1 == k2 && equalTypes(a1->elementType, a2->elementType);
  }
  return false;
}

bool equalTypesComplexVars(const std::vector<ExpVar>& v1, const std::vector<ExpVar>& v2) {
  if (v1.size() != v2.size()) return false;
  // Variables are matched by position, so the same variables in another order make a different
  // type.
  for (size_t i = 0; i < v1.size(); ++i)
    if (v1[i].name != v2[i].name || !equalTypes(v1[i].type, v2[i].type)) return false;
  return true;
}

bool crefPrefixOf(const ComponentRef& prefix, const ComponentRef& cr) {
  // A reference counts as a prefix of itself, flattened forms included.
  if (crefEqual(prefix, cr)) return true;
  const ComponentRef* p = &prefix;
  const ComponentRef* c = &cr;
  // Each round drops one matching part from both sides. For a.b against a.b.c, the part a matches,
  // b is not equal to b.c, and the next round finds b as the last part of the prefix matching the
  // qualified part b. When cr has no further parts, there is no prefix.
  while (true) {
    auto qc = c->is<CREF_QUAL>();
    if (!qc) return false;
    if (auto ip = p->is<CREF_IDENT>())
      return ip->ident == qc->ident && subscriptEqual(ip->subscripts, qc->subscripts);
    auto qp = p->is<CREF_QUAL>();
    if (!qp || qp->ident != qc->ident || !subscriptEqual(qp->subscripts, qc->subscripts)) return false;
    p = &qp->rest;
    c = &qc->rest;
    // The rest is compared by all cases again, equality first.
    if (crefEqual(*p, *c)) return true;
  }
}

bool crefNotPrefixOf(const ComponentRef& prefix, const ComponentRef& cr) {
  return !crefPrefixOf(prefix, cr);
}

// Tests `part` against cr and each of its tails: a.b.c contains b.c and c, but not a.b, since a
// tail always runs to the end.
bool crefContainedIn(const ComponentRef& cr, const ComponentRef& part) {
  const ComponentRef* c = &cr;
  while (true) {
    if (crefEqualNoStringCompare(*c, part)) return true;
    auto q = c->is<CREF_QUAL>();
    if (!q) return false;
    c = &q->rest;
  }
}

bool crefSortFunc(const ComponentRef& c1, const ComponentRef& c2) {
  // True if c1 prints as the greater text, false for equal texts. The order is by characters, not
  // numbers: x2 is greater than x10. Both references are printed anew at each call.
  return printComponentRefStr(c1).compare(printComponentRefStr(c2)) > 0;
}

bool isInverseCref(const DAE::Exp& e, const ComponentRef& cr) {
  auto b = e.is<BINARY>();
  // Recognises only the form 1 / cr with the scalar DIV; a power with exponent -1 is not taken as
  // an inverse.
  if (!b || !b->op.is<DIV>()) return false;
  auto c = b->right.is<CREF>();
  return c && crefEqual(cr, c->componentRef) && isConstOne(b->left);
}

std::optional<long> enumLiteralIndex(const ComponentRef& cref) {
  // The type that matters is that of the last part, so the qualifying parts are skipped.
  const ComponentRef* c = &cref;
  while (auto q = c->is<CREF_QUAL>()) c = &q->rest;
  const CREF_IDENT* i = c->is<CREF_IDENT>();
  const ET_ENUM* e = i ? i->type.is<ET_ENUM>() : nullptr;
  if (!e) return std::nullopt;
  return e->index;
}

long getEnumIndexfromCref(const ComponentRef& cref) {
  const ComponentRef* c = &cref;
  while (auto q = c->is<CREF_QUAL>()) c = &q->rest;
  const ET_ENUM& e = c->as<CREF_IDENT>().type.as<ET_ENUM>();
  // An enumeration type can lack an index, as the type itself does when it stands for no single
  // literal; here that is a failure, where enumLiteralIndex gives nothing.
  if (!e.index) fail();
  return *e.index;
}

ComponentRef convertEnumCref(const ComponentRef& cref) {
  // A qualified reference comes back unchanged even if its last part could be converted; crefHash
  // therefore walks to the last part before calling this.
  auto c = convertedEnumCref(cref);
  return c ? *c : cref;
}

}  // namespace Exp
