// Flat equations of literals and references as assignment statements.
#include "frontend/Convert.hpp"

#include <optional>

#include "base/Union.hpp"

namespace Convert {

std::pair<std::vector<Absyn::AlgorithmItem>, DAE::DAElist> fromDAEEqsToAbsynAlg(const DAE::DAElist& dae) {
  // Only the element list is split; the functions go into the result as they came.
  auto [items, kept] = fromDAEEqsToAbsynAlgElts(dae.elements, {}, {});
  return {std::move(items), DAE::DAElist{std::move(kept), dae.functions}};
}

std::pair<std::vector<Absyn::AlgorithmItem>, std::vector<DAE::Element>> fromDAEEqsToAbsynAlgElts(
    const std::vector<DAE::Element>& elements, const std::vector<Absyn::AlgorithmItem>& items,
    const std::vector<DAE::Element>& kept) {
  std::vector<Absyn::AlgorithmItem> outItems = items;
  std::vector<DAE::Element> outKept = kept;
  for (const DAE::Element& element : elements) {
    if (const auto* eq = element.is<DAE::EQUATION>()) {
      // tryCall turns a failed conversion into an empty optional, so one unconvertible equation
      // does not end the loop. With x = 3 both sides convert and x := 3 is added; with x = y + 1
      // the sum fails and the whole equation is kept.
      std::optional<Absyn::Exp> lhs = tryCall([&] { return fromExpExpToAbsynExp(eq->lhs); });
      std::optional<Absyn::Exp> rhs;
      if (lhs) rhs = tryCall([&] { return fromExpExpToAbsynExp(eq->rhs); });
      if (lhs && rhs) {
        outItems.push_back(Absyn::ALGORITHMITEM{Absyn::ALG_ASSIGN{*lhs, *rhs}, std::nullopt});
        // Skips the push below; without it a converted equation would also stay in the flat model
        // and be stated twice.
        continue;
      }
    }
    outKept.push_back(element);
  }
  return {std::move(outItems), std::move(outKept)};
}

Absyn::Exp fromExpExpToAbsynExp(const DAE::Exp& exp) {
  if (const auto* i = exp.is<DAE::ICONST>()) return Absyn::INTEGER{i->value};
  if (const auto* r = exp.is<DAE::RCONST>()) return Absyn::REAL{r->value};
  if (const auto* s = exp.is<DAE::SCONST>()) return Absyn::STRING{s->value};
  if (const auto* b = exp.is<DAE::BCONST>()) return Absyn::BOOL{b->value};
  if (const auto* c = exp.is<DAE::CREF>()) return Absyn::CREF{fromExpCrefToAbsynCref(c->componentRef)};
  fail();
}

Absyn::ComponentRef fromExpCrefToAbsynCref(const DAE::ComponentRef& cref) {
  // A loop over the qualified parts: the parts are converted outermost first
  // and rebuilt from the innermost outwards.
  std::vector<const DAE::CREF_QUAL*> quals;
  // For a.b[2].c the loop collects a and b[2] and stops at c. The rebuild then makes c, b[2].c and
  // a.b[2].c in turn, because each CREF_QUAL must be given its finished rest.
  const DAE::ComponentRef* cur = &cref;
  while (const auto* q = cur->is<DAE::CREF_QUAL>()) {
    quals.push_back(q);
    cur = &q->rest;
  }
  const auto* last = cur->is<DAE::CREF_IDENT>();
  if (!last) fail();
  Absyn::ComponentRef out = Absyn::CREF_IDENT{last->ident, fromExpSubsToAbsynSubs(last->subscripts, {})};
  for (auto it = quals.rbegin(); it != quals.rend(); ++it)
    out = Absyn::CREF_QUAL{(*it)->ident, fromExpSubsToAbsynSubs((*it)->subscripts, {}), std::move(out)};
  return out;
}

std::vector<Absyn::Subscript> fromExpSubsToAbsynSubs(const std::vector<DAE::Subscript>& subscripts,
                                                     const std::vector<Absyn::Subscript>& done) {
  std::vector<Absyn::Subscript> out = done;
  for (const DAE::Subscript& s : subscripts) {
    const auto* index = s.is<DAE::INDEX>();
    if (!index) fail();
    // The index is converted by the same rules as an equation side, so a[b[1]] works by recursion,
    // while a[i + 1] fails and the whole reference with it.
    out.push_back(Absyn::SUBSCRIPT{fromExpExpToAbsynExp(index->exp)});
  }
  return out;
}

}  // namespace Convert
