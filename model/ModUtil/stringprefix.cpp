// Prefixing the parameter references of a flat model, so that the C code of a
// generated function reads parameters through its "params" structure.
#include "model/DAE.hpp"
#include "model/Exp.hpp"
#include "base/RuntimeOptions.hpp"
#include "model/ModUtil.hpp"

namespace ModUtil {

using namespace DAE;

// The list serves both as the elements to rewrite and as the context that says which names are
// parameters.
DAElist stringPrefixParams(const DAElist& dae) {
  return DAElist{stringPrefixElements("params->", dae.elements, dae.elements), dae.functions};
}

// The context stays the same, unrewritten list for the whole loop, so a parameter is recognised
// wherever it is declared, even after the element that refers to it. Order and number of elements
// are kept.
std::vector<Element> stringPrefixElements(const std::string& prefix, const std::vector<Element>& context,
                                          const std::vector<Element>& elements) {
  std::vector<Element> out;
  out.reserve(elements.size());
  for (const auto& e : elements) out.push_back(stringPrefixElement(prefix, context, e));
  return out;
}

namespace {

// Picks the parts of an element that hold expressions and rebuilds the element around them.
// Declared names are left without the prefix; only uses within expressions get it.
Element prefixElement(const std::string& prefix, const std::vector<Element>& context, const Element& element) {
  auto rewrite = [&](const DAE::Exp& x) {
    return stringPrefixComponentRef(prefix, isParameterDaelist, context, x);
  };
  if (auto v = element.is<VAR>()) {
    // Without a binding there is no expression to rewrite.
    if (!v->binding) return element;
    VAR r = *v;
    r.binding = rewrite(*v->binding);
    return r;
  }
  if (auto d = element.is<DEFINE>()) return DEFINE{d->componentRef, rewrite(d->exp), d->source};
  if (auto q = element.is<EQUATION>()) {
    DAE::Exp lhs = rewrite(q->lhs);
    return EQUATION{std::move(lhs), rewrite(q->rhs), q->source};
  }
  // From here down the component's own elements replace the context, so a reference inside is
  // tested against the component's declarations and not against those of the enclosing list.
  if (auto c = element.is<COMP>())
    return COMP{c->name, stringPrefixElements(prefix, c->elements, c->elements), c->source};
  if (auto f = element.is<FUNCTION>()) {
    if (f->definitions.empty()) return element;
    // Works on a copy in which only the first definition is replaced; further definitions are
    // carried over as they are.
    FUNCTION r = *f;
    if (auto def = f->definitions[0].is<FUNCTION_DEF>()) {
      r.definitions[0] = FUNCTION_DEF{stringPrefixElements(prefix, def->body, def->body)};
      return r;
    }
    if (auto ext = f->definitions[0].is<FUNCTION_EXT>()) {
      // The body is its own context, as for FUNCTION_DEF, and the external declaration is copied
      // unchanged. This case also sets NO_INLINE, whereas a FUNCTION_DEF keeps its inline type.
      r.definitions[0] = FUNCTION_EXT{stringPrefixElements(prefix, ext->body, ext->body), ext->externalDecl};
      r.inlineType = InlineType::NO_INLINE;
      return r;
    }
  }
  // ALGORITHM sections and every other element stay as they are.
  return element;
}

}  // namespace

// A Failure during the rewrite is swallowed and the original element returned, so one element that
// cannot be rewritten does not stop the rest of the list.
Element stringPrefixElement(const std::string& prefix, const std::vector<Element>& context, const Element& element) {
  RuntimeOptions::enter("ModUtil.stringPrefixElement");
  try {
    return prefixElement(prefix, context, element);
  } catch (const Failure&) {
  }
  return element;
}

namespace {

// Rebuilds one expression node. Subexpressions go back through stringPrefixComponentRef, which
// catches failures, so a failure deep inside leaves just that subexpression unchanged while its
// parents are still rebuilt.
DAE::Exp prefixExp(const std::string& prefix, CrefCondition cond, const std::vector<Element>& context,
                   const DAE::Exp& exp) {
  auto rewrite = [&](const DAE::Exp& x) { return stringPrefixComponentRef(prefix, cond, context, x); };
  auto each = [&](const std::vector<DAE::Exp>& l) { return stringPrefixComponentRefs(prefix, cond, context, l); };
  switch (exp.ctor()) {
    case ctorIndex<DAE::Exp, CREF>(): {
      const CREF& c = exp.as<CREF>();
      // Must come before the prefixing, because stringPrefixCref fails for WILD.
      if (c.componentRef.is<WILD>()) return exp;
      try {
        // The condition answers by returning or failing, so a Failure here is the ordinary "no".
        // With p declared as a parameter and x as a plain variable, p + x becomes params->p + x.
        cond(c.componentRef, context);
      } catch (const Failure&) {
        return exp;
      }
      return CREF{stringPrefixCref(prefix, c.componentRef), c.type};
    }
    case ctorIndex<DAE::Exp, BINARY>(): {
      const BINARY& b = exp.as<BINARY>();
      DAE::Exp l = rewrite(b.left);
      return BINARY{std::move(l), b.op, rewrite(b.right)};
    }
    case ctorIndex<DAE::Exp, LBINARY>(): {
      const LBINARY& b = exp.as<LBINARY>();
      DAE::Exp l = rewrite(b.left);
      return LBINARY{std::move(l), b.op, rewrite(b.right)};
    }
    case ctorIndex<DAE::Exp, RELATION>(): {
      const RELATION& b = exp.as<RELATION>();
      DAE::Exp l = rewrite(b.left);
      return RELATION{std::move(l), b.op, rewrite(b.right)};
    }
    case ctorIndex<DAE::Exp, UNARY>(): return UNARY{exp.as<UNARY>().op, rewrite(exp.as<UNARY>().operand)};
    case ctorIndex<DAE::Exp, LUNARY>(): return LUNARY{exp.as<LUNARY>().op, rewrite(exp.as<LUNARY>().operand)};
    case ctorIndex<DAE::Exp, IFEXP>(): {
      const IFEXP& i = exp.as<IFEXP>();
      DAE::Exp c = rewrite(i.condition);
      DAE::Exp t = rewrite(i.thenBranch);
      return IFEXP{std::move(c), std::move(t), rewrite(i.elseBranch)};
    }
    case ctorIndex<DAE::Exp, CALL>(): {
      const CALL& c = exp.as<CALL>();
      // Only the arguments are rewritten; the function's path is no component reference and keeps
      // its name.
      return CALL{c.path, each(c.arguments), c.tuple, c.builtin, c.type, c.inlineType};
    }
    case ctorIndex<DAE::Exp, ARRAY>(): {
      const ARRAY& a = exp.as<ARRAY>();
      return ARRAY{a.type, a.scalar, each(a.elements)};
    }
    case ctorIndex<DAE::Exp, MATRIX>(): {
      const MATRIX& m = exp.as<MATRIX>();
      // Each matrix entry pairs an expression with a second value. The expressions are copied out
      // into a grid of the same shape, so that the list function can rewrite them.
      std::vector<std::vector<DAE::Exp>> exps;
      for (const auto& row : m.rows) {
        std::vector<DAE::Exp> r;
        for (const auto& entry : row) r.push_back(entry.first);
        exps.push_back(std::move(r));
      }
      exps = stringPrefixComponentRefsList(prefix, cond, context, exps);
      std::vector<std::vector<MatrixEntry>> rows;
      for (size_t i = 0; i < m.rows.size(); ++i) {
        std::vector<MatrixEntry> r;
        // Puts each rewritten expression back with the second value from the same row and column.
        // The indexing relies on stringPrefixComponentRefsList keeping the number of rows and the
        // length of each.
        for (size_t j = 0; j < m.rows[i].size(); ++j) r.emplace_back(exps[i][j], m.rows[i][j].second);
        rows.push_back(std::move(r));
      }
      return MATRIX{m.type, m.rowCount, std::move(rows)};
    }
    case ctorIndex<DAE::Exp, RANGE>(): {
      const RANGE& r = exp.as<RANGE>();
      DAE::Exp start = rewrite(r.start);
      std::optional<DAE::Exp> step;
      // A range without a step stays without one.
      if (r.step) step = rewrite(*r.step);
      return RANGE{r.type, std::move(start), std::move(step), rewrite(r.stop)};
    }
    case ctorIndex<DAE::Exp, TUPLE>(): return TUPLE{each(exp.as<TUPLE>().elements)};
    case ctorIndex<DAE::Exp, CAST>(): return CAST{exp.as<CAST>().type, rewrite(exp.as<CAST>().operand)};
    case ctorIndex<DAE::Exp, ASUB>(): return ASUB{rewrite(exp.as<ASUB>().array), exp.as<ASUB>().subscripts};
    // A kind with no case above comes back whole, so a new kind of expression that holds
    // subexpressions needs its own case to have them rewritten.
    default: return exp;
  }
}

}  // namespace

// The entry point of the recursion: on a Failure the expression is returned as it was, so callers
// get a usable expression either way.
DAE::Exp stringPrefixComponentRef(const std::string& prefix, CrefCondition condition,
                                  const std::vector<Element>& context, const DAE::Exp& exp) {
  RuntimeOptions::enter("ModUtil.stringPrefixComponentRef");
  try {
    return prefixExp(prefix, condition, context, exp);
  } catch (const Failure&) {
  }
  return exp;
}

// Gives one result for each input, in order; an expression that fails to rewrite still takes its
// place, unchanged. An empty list gives an empty list.
std::vector<DAE::Exp> stringPrefixComponentRefs(const std::string& prefix, CrefCondition condition,
                                                const std::vector<Element>& context,
                                                const std::vector<DAE::Exp>& exps) {
  std::vector<DAE::Exp> out;
  out.reserve(exps.size());
  for (const auto& e : exps) out.push_back(stringPrefixComponentRef(prefix, condition, context, e));
  return out;
}

std::vector<std::vector<DAE::Exp>> stringPrefixComponentRefsList(const std::string& prefix, CrefCondition condition,
                                                                 const std::vector<Element>& context,
                                                                 const std::vector<std::vector<DAE::Exp>>& exps) {
  std::vector<std::vector<DAE::Exp>> out;
  out.reserve(exps.size());
  for (const auto& l : exps) out.push_back(stringPrefixComponentRefs(prefix, condition, context, l));
  return out;
}

// Only the first identifier changes: with "params->", a.b becomes params->a.b, and the rest of the
// chain is copied. A reference that is neither form fails in the cast to CREF_QUAL.
ComponentRef stringPrefixCref(const std::string& prefix, const ComponentRef& cref) {
  if (auto i = cref.is<CREF_IDENT>()) return CREF_IDENT{prefix + i->ident, i->type, i->subscripts};
  const CREF_QUAL& q = cref.as<CREF_QUAL>();
  return CREF_QUAL{prefix + q.ident, q.type, q.subscripts, q.rest};
}

// Reports by control flow to fit CrefCondition: returning means yes, failing means no. Only VAR
// elements directly in the list count, not those nested in a COMP, and an empty list fails.
void isParameterDaelist(const ComponentRef& cref, const std::vector<Element>& elements) {
  for (const auto& e : elements) {
    auto v = e.is<VAR>();
    // The leading :: is needed because the using directive also brings in the type DAE::Exp, which
    // would make a bare Exp ambiguous with the namespace.
    if (v && v->kind == VarKind::PARAM && ::Exp::crefEqual(v->componentRef, cref)) return;
  }
  fail();
}

}  // namespace ModUtil
