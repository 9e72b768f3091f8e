// Reference operations of inner and outer components: rebuilding an outer
// reference from the replacements, cutting references to their common part,
// and stripping shared leading identifiers.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Inst.hpp"

namespace Inst {

DAE::ComponentRef changeOuterReferences4(const DAE::ComponentRef& cref,
                                         const std::vector<DAE::ComponentRef>& sources,
                                         const std::vector<DAE::ComponentRef>& targets) {
  // Pairs are tried in list order, and the first source that has cref as prefix settles the
  // result, even when that is a failure.
  for (size_t i = 0; i < sources.size() && i < targets.size(); ++i) {
    if (!Exp::crefPrefixOf(cref, sources[i])) continue;
    DAE::ComponentRef common = extractCommonPart(cref, targets[i]);
    if (Exp::crefIsIdent(common)) fail();
    return DAEUtil::nameInnerouterUniqueCref(common);
  }
  fail();
}

DAE::ComponentRef extractCommonPart(const DAE::ComponentRef& a, const DAE::ComponentRef& b) {
  DAE::ComponentRef last = Exp::crefIdent(a);
  DAE::ComponentRef cut = b;
  for (;;) {
    // The identifiers come from b but the last type from a: with a = a.b.w and b = a.w.x, the
    // result is a.w typed as w is in a.
    if (Exp::crefEqual(last, Exp::crefIdent(cut))) return Exp::crefSetLastType(cut, Exp::crefLastType(a));
    if (!cut.is<DAE::CREF_QUAL>()) fail();
    cut = Exp::crefStripLastIdent(cut);
  }
}

std::pair<DAE::ComponentRef, DAE::ComponentRef> stripCommonCrefPart(const DAE::ComponentRef& x,
                                                                    const DAE::ComponentRef& y) {
  DAE::ComponentRef p = x, q = y;
  for (;;) {
    auto qp = p.is<DAE::CREF_QUAL>();
    auto qq = q.is<DAE::CREF_QUAL>();
    // Only identifiers are compared, not subscripts. The last identifier is never stripped, so
    // neither result is empty.
    if (!qp || !qq || qp->ident != qq->ident) return {p, q};
    // The rests are copied first because qp and qq point into p and q, which are overwritten next.
    DAE::ComponentRef np = qp->rest, nq = qq->rest;
    p = np;
    q = nq;
  }
}

}  // namespace Inst
