// Renaming a component inside one class: declarations of the old name get the
// new one, and references that start with the old reference start with the
// new one. Calls, algorithms and external declarations are left as they are
// (with a line on standard output for calls and external declarations).
#include <utility>

#include "interactive/Interactive.hpp"
#include "base/Builtin.hpp"
#include "model/Error.hpp"

namespace Interactive {

namespace {

Absyn::ComponentRef replaceStart2(const Absyn::ComponentRef& ref, const Absyn::ComponentRef& oldRef,
                                  const Absyn::ComponentRef& newRef) {
  const auto* oi = oldRef.is<Absyn::CREF_IDENT>();
  const auto* ni = newRef.is<Absyn::CREF_IDENT>();
  if (oi && ni) {
    if (const auto* ri = ref.is<Absyn::CREF_IDENT>())
      return ri->name == oi->name ? Absyn::ComponentRef(Absyn::CREF_IDENT{ni->name, ri->subscripts}) : ref;
    if (const auto* rq = ref.is<Absyn::CREF_QUAL>())
      return rq->name == oi->name ? Absyn::ComponentRef(Absyn::CREF_QUAL{ni->name, rq->subScripts, rq->componentRef})
                                  : ref;
    return ref;
  }
  const auto* oq = oldRef.is<Absyn::CREF_QUAL>();
  const auto* nq = newRef.is<Absyn::CREF_QUAL>();
  const auto* rq = ref.is<Absyn::CREF_QUAL>();
  if (oq && nq && rq && rq->name == oq->name)
    return Absyn::CREF_QUAL{nq->name, rq->subScripts, replaceStart2(rq->componentRef, oq->componentRef, nq->componentRef)};
  return ref;
}

// One rule applied inside a class.
struct Renamer {
  const Absyn::ComponentRef& oldRef;
  const Absyn::ComponentRef& newRef;
  std::optional<std::string> oldName, newName;  // the names a declaration matches and gets

  Renamer(const Absyn::ComponentRef& o, const Absyn::ComponentRef& n) : oldRef(o), newRef(n) {
    try {
      oldName = Absyn::pathString(Absyn::crefToPath(o));
      newName = Absyn::pathString(Absyn::crefToPath(n));
    } catch (const Failure&) {
      oldName.reset();
      newName.reset();
    }
  }

  Absyn::ComponentRef cref(const Absyn::ComponentRef& r) const { return replaceStart2(r, oldRef, newRef); }

  // A list rewritten first to last; a failing element fails the list after the
  // list's text once per level down to it.
  template <class T, class F>
  std::vector<T> list(const std::vector<T>& items, const char* text, F&& one) const {
    std::vector<T> out;
    out.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      try {
        out.push_back(one(items[i]));
      } catch (const Failure&) {
        for (size_t k = 0; k <= i; ++k) print(text);
        throw;
      }
    }
    return out;
  }

  std::vector<Absyn::Exp> expList(const std::vector<Absyn::Exp>& l) const {
    return list(l, "-rename_component_in_exp_list failed\n", [&](const Absyn::Exp& e) { return exp(e); });
  }

  Absyn::Exp exp(const Absyn::Exp& e) const {
    try {
      return exp1(e);
    } catch (const Failure&) {
      print("-rename_component_in_exp failed\n");
      throw;
    }
  }

  Absyn::Exp exp1(const Absyn::Exp& e) const {
    using namespace Absyn;
    if (e.is<INTEGER>() || e.is<REAL>() || e.is<STRING>() || e.is<BOOL>() || e.is<END>()) return e;
    if (const auto* r = e.is<CREF>()) return CREF{cref(r->componentRef)};
    if (const auto* r = e.is<BINARY>()) {
      Exp a = exp(r->exp1);
      return BINARY{a, r->op, exp(r->exp2)};
    }
    if (const auto* r = e.is<LBINARY>()) {
      Exp a = exp(r->exp1);
      return LBINARY{a, r->op, exp(r->exp2)};
    }
    if (const auto* r = e.is<RELATION>()) {
      Exp a = exp(r->exp1);
      return RELATION{a, r->op, exp(r->exp2)};
    }
    if (const auto* r = e.is<UNARY>()) return UNARY{r->op, exp(r->exp)};
    if (const auto* r = e.is<LUNARY>()) return LUNARY{r->op, exp(r->exp)};
    if (const auto* r = e.is<IFEXP>()) {
      Exp c = exp(r->ifExp);
      Exp t = exp(r->trueBranch);
      Exp f = exp(r->elseBranch);
      auto branches = list(r->elseIfBranch, "-rename_component_in_exp_tuple_list failed\n",
                           [&](const std::pair<Exp, Exp>& b) {
                             Exp bc = exp(b.first);
                             return std::pair<Exp, Exp>{bc, exp(b.second)};
                           });
      return IFEXP{c, t, f, branches};
    }
    if (e.is<CALL>()) {
      print("-rename_component_in_exp for Absyn.CALL not implemented yet\n");
      return e;
    }
    if (const auto* r = e.is<ARRAY>()) return ARRAY{expList(r->arrayExp)};
    if (const auto* r = e.is<TUPLE>()) return TUPLE{expList(r->expressions)};
    if (const auto* r = e.is<MATRIX>())
      return MATRIX{list(r->matrix, "-rename_component_in_exp_list_list failed\n",
                         [&](const std::vector<Exp>& row) { return expList(row); })};
    if (const auto* r = e.is<RANGE>()) {
      Exp start = exp(r->start);
      std::optional<Exp> step;
      if (r->step) step = exp(*r->step);
      return RANGE{start, step, exp(r->stop)};
    }
    if (const auto* r = e.is<CODE>()) return CODE{code(r->code)};
    if (e.is<VALUEBLOCK>()) return e;
    fail();  // partial evaluation, as, cons, match and list expressions
  }

  Absyn::Code code(const Absyn::Code& c) const {
    using namespace Absyn;
    if (c.is<C_TYPENAME>() || c.is<C_ALGORITHMSECTION>()) return c;
    if (const auto* r = c.is<C_VARIABLENAME>()) return C_VARIABLENAME{cref(r->componentRef)};
    if (const auto* r = c.is<C_EQUATIONSECTION>()) return C_EQUATIONSECTION{r->boolean, equations(r->equationItemLst)};
    if (const auto* r = c.is<C_ELEMENT>()) {
      ELEMENT el = r->element.as<ELEMENT>();
      el.specification = spec(el.specification);
      return C_ELEMENT{el};
    }
    if (const auto* r = c.is<C_EXPRESSION>()) return C_EXPRESSION{exp(r->exp)};
    return C_MODIFICATION{modification(c.as<C_MODIFICATION>().modification)};
  }

  Absyn::Modification modification(const Absyn::Modification& m) const {
    std::optional<Absyn::Exp> binding;
    if (m.expOption) binding = exp(*m.expOption);
    return Absyn::CLASSMOD{elementArgs(m.elementArgLst), binding};
  }

  std::vector<Absyn::ElementArg> elementArgs(const std::vector<Absyn::ElementArg>& args) const {
    return list(args, "-rename_component_in_element_arg_list failed\n",
                [&](const Absyn::ElementArg& a) { return elementArg(a); });
  }

  Absyn::ElementArg elementArg(const Absyn::ElementArg& a) const {
    if (const auto* m = a.is<Absyn::MODIFICATION>()) {
      Absyn::MODIFICATION r = *m;
      r.componentRef = cref(m->componentRef);
      if (m->modification) r.modification = modification(*m->modification);
      return r;
    }
    Absyn::REDECLARATION r = a.as<Absyn::REDECLARATION>();
    r.elementSpec = spec(r.elementSpec);
    if (r.constrainClass) r.constrainClass->elementSpec = spec(r.constrainClass->elementSpec);
    return r;
  }

  Absyn::ElementSpec spec(const Absyn::ElementSpec& s) const {
    const auto* comps = s.is<Absyn::COMPONENTS>();
    if (!comps || !oldName) return s;
    Absyn::COMPONENTS c = *comps;
    for (auto it = c.components.rbegin(); it != c.components.rend(); ++it)
      if (it->component.name == *oldName) it->component.name = *newName;
    return c;
  }

  std::vector<Absyn::ElementItem> elements(const std::vector<Absyn::ElementItem>& items) const {
    std::vector<Absyn::ElementItem> out = items;
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
      const auto* ei = it->is<Absyn::ELEMENTITEM>();
      const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
      if (!el) continue;
      Absyn::ELEMENT ne = *el;
      ne.specification = spec(el->specification);
      *it = Absyn::ELEMENTITEM{ne};
    }
    return out;
  }

  std::vector<Absyn::EquationItem> equations(const std::vector<Absyn::EquationItem>& items) const {
    std::vector<Absyn::EquationItem> out = items;
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
      const auto* ei = it->is<Absyn::EQUATIONITEM>();
      if (!ei) continue;
      try {
        *it = Absyn::EQUATIONITEM{equation(ei->equation_), ei->comment};
      } catch (const Failure&) {
      }
    }
    return out;
  }

  using Branches = std::vector<std::pair<Absyn::Exp, std::vector<Absyn::EquationItem>>>;
  Branches branches(const Branches& bs) const {
    return list(bs, "-rename_component_in_exp_equationitem_list failed\n",
                [&](const std::pair<Absyn::Exp, std::vector<Absyn::EquationItem>>& b) {
                  Absyn::Exp c = exp(b.first);
                  return std::pair<Absyn::Exp, std::vector<Absyn::EquationItem>>{c, equations(b.second)};
                });
  }

  Absyn::Equation equation(const Absyn::Equation& eq) const {
    try {
      return equation1(eq);
    } catch (const Failure&) {
      print("-rename_component_in_equation failed\n");
      throw;
    }
  }

  Absyn::Equation equation1(const Absyn::Equation& eq) const {
    using namespace Absyn;
    if (const auto* r = eq.is<EQ_IF>()) {
      Exp c = exp(r->ifExp);
      auto t = equations(r->equationTrueItems);
      auto b = branches(r->elseIfBranches);
      return EQ_IF{c, t, b, equations(r->equationElseItems)};
    }
    if (const auto* r = eq.is<EQ_EQUALS>()) {
      Exp a = exp(r->leftSide);
      return EQ_EQUALS{a, exp(r->rightSide)};
    }
    if (const auto* r = eq.is<EQ_CONNECT>()) return EQ_CONNECT{cref(r->connector1), cref(r->connector2)};
    if (const auto* r = eq.is<EQ_FOR>()) {
      if (r->iterators.size() != 1 || !r->iterators.front().second) fail();
      Exp range = exp(*r->iterators.front().second);
      return EQ_FOR{{ForIterator{r->iterators.front().first, range}}, equations(r->forEquations)};
    }
    if (const auto* r = eq.is<EQ_WHEN_E>()) {
      Exp c = exp(r->whenExp);
      auto w = equations(r->whenEquations);
      return EQ_WHEN_E{c, w, branches(r->elseWhenEquations)};
    }
    if (eq.is<EQ_NORETCALL>()) {
      print("-rename_component_in_equation EQ_NORETCALL not implemented yet\n");
      return eq;
    }
    fail();  // EQ_FAILURE
  }

  std::vector<Absyn::ClassPart> parts(const std::vector<Absyn::ClassPart>& ps) const {
    std::vector<Absyn::ClassPart> out = ps;
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
      if (const auto* p = it->is<Absyn::PUBLIC>())
        *it = Absyn::PUBLIC{elements(p->contents)};
      else if (const auto* p2 = it->is<Absyn::PROTECTED>())
        *it = Absyn::PROTECTED{elements(p2->contents)};
      else if (const auto* e = it->is<Absyn::EQUATIONS>())
        *it = Absyn::EQUATIONS{equations(e->contents)};
      else if (const auto* ie = it->is<Absyn::INITIALEQUATIONS>())
        *it = Absyn::INITIALEQUATIONS{equations(ie->contents)};
      else if (it->is<Absyn::EXTERNAL>())
        print("-rename_component_in_external_decl not implemented yet\n");
    }
    return out;
  }
};

}  // namespace

Absyn::ComponentRef replaceStartInComponentRef(const Absyn::ComponentRef& ref, const Absyn::ComponentRef& oldRef,
                                               const Absyn::ComponentRef& newRef) {
  return replaceStart2(ref, oldRef, newRef);
}

Absyn::Class renameComponentInClass(const Absyn::Class& cls, const Absyn::ComponentRef& oldRef,
                                    const Absyn::ComponentRef& newRef) {
  const Renamer r(oldRef, newRef);
  Absyn::CLASS c = cls.as<Absyn::CLASS>();
  if (const auto* p = cls->body.is<Absyn::PARTS>()) {
    c.body = Absyn::PARTS{r.parts(p->classParts), p->comment};
  } else if (const auto* e = cls->body.is<Absyn::CLASS_EXTENDS>()) {
    Absyn::CLASS_EXTENDS ce = *e;
    ce.parts = r.parts(e->parts);
    c.body = ce;
  } else {
    return cls;
  }
  return c;
}

}  // namespace Interactive
