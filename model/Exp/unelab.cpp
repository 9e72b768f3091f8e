// Typed expressions and references back to the syntax tree, and syntactic
// references to flat ones.
#include "model/Exp.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"

namespace Exp {

using namespace DAE;

namespace {

// One element that cannot be converted fails the whole list; no shortened list is returned.
std::vector<Absyn::Exp> unelabList(const std::vector<DAE::Exp>& l) {
  std::vector<Absyn::Exp> out;
  out.reserve(l.size());
  for (const auto& e : l) out.push_back(unelabExp(e));
  return out;
}

// The typed calls hold one flat argument list, so the second part of FUNCTIONARGS stays empty.
Absyn::FunctionArgs args(const std::vector<DAE::Exp>& l) { return Absyn::FUNCTIONARGS{unelabList(l), {}}; }

}  // namespace

// The type information of the typed tree is lost on the way: operator types, call attributes and
// casts do not appear in the result. A part without a syntactic form fails the whole conversion,
// sometimes after printing a message.
Absyn::Exp unelabExp(const DAE::Exp& e) {
  RuntimeOptions::enter("Exp.unelabExp");
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, ICONST>(): return Absyn::INTEGER{e.as<ICONST>().value};
    case ctorIndex<DAE::Exp, RCONST>(): return Absyn::REAL{e.as<RCONST>().value};
    case ctorIndex<DAE::Exp, SCONST>(): return Absyn::STRING{e.as<SCONST>().value};
    case ctorIndex<DAE::Exp, BCONST>(): return Absyn::BOOL{e.as<BCONST>().value};
    case ctorIndex<DAE::Exp, CREF>(): return Absyn::CREF{unelabCref(e.as<CREF>().componentRef)};
    // An operator is converted before its operands.
    case ctorIndex<DAE::Exp, BINARY>(): {
      const BINARY& b = e.as<BINARY>();
      // The record lists the left operand first, and a braced initialiser is evaluated in that
      // order. The locals are what puts the operator first, so a USERDEFINED operator fails before
      // an operand can print its own message.
      Absyn::Operator op = unelabOperator(b.op);
      Absyn::Exp l = unelabExp(b.left);
      return Absyn::BINARY{std::move(l), op, unelabExp(b.right)};
    }
    case ctorIndex<DAE::Exp, UNARY>(): {
      const UNARY& u = e.as<UNARY>();
      Absyn::Operator op = unelabOperator(u.op);
      return Absyn::UNARY{op, unelabExp(u.operand)};
    }
    case ctorIndex<DAE::Exp, LBINARY>(): {
      const LBINARY& b = e.as<LBINARY>();
      Absyn::Operator op = unelabOperator(b.op);
      Absyn::Exp l = unelabExp(b.left);
      return Absyn::LBINARY{std::move(l), op, unelabExp(b.right)};
    }
    case ctorIndex<DAE::Exp, LUNARY>(): {
      const LUNARY& u = e.as<LUNARY>();
      Absyn::Operator op = unelabOperator(u.op);
      return Absyn::LUNARY{op, unelabExp(u.operand)};
    }
    case ctorIndex<DAE::Exp, RELATION>(): {
      const RELATION& b = e.as<RELATION>();
      Absyn::Operator op = unelabOperator(b.op);
      Absyn::Exp l = unelabExp(b.left);
      return Absyn::RELATION{std::move(l), op, unelabExp(b.right)};
    }
    case ctorIndex<DAE::Exp, IFEXP>(): {
      const IFEXP& i = e.as<IFEXP>();
      Absyn::Exp c = unelabExp(i.condition);
      Absyn::Exp t = unelabExp(i.thenBranch);
      // The last field stays empty: an IFEXP in the else branch comes out as a nested IFEXP.
      return Absyn::IFEXP{std::move(c), std::move(t), unelabExp(i.elseBranch), {}};
    }
    case ctorIndex<DAE::Exp, CALL>(): {
      const CALL& c = e.as<CALL>();
      return Absyn::CALL{Absyn::pathToCref(c.path), args(c.arguments)};
    }
    case ctorIndex<DAE::Exp, PARTEVALFUNCTION>(): {
      const PARTEVALFUNCTION& c = e.as<PARTEVALFUNCTION>();
      return Absyn::PARTEVALFUNCTION{Absyn::pathToCref(c.path), args(c.arguments)};
    }
    case ctorIndex<DAE::Exp, ARRAY>(): return Absyn::ARRAY{unelabList(e.as<ARRAY>().elements)};
    case ctorIndex<DAE::Exp, MATRIX>(): {
      std::vector<std::vector<Absyn::Exp>> rows;
      for (const auto& row : e.as<MATRIX>().rows) {
        std::vector<Absyn::Exp> r;
        // Only the expression of an entry is used; the flag beside it is dropped.
        for (const auto& entry : row) r.push_back(unelabExp(entry.first));
        rows.push_back(std::move(r));
      }
      return Absyn::MATRIX{std::move(rows)};
    }
    case ctorIndex<DAE::Exp, RANGE>(): {
      const RANGE& r = e.as<RANGE>();
      Absyn::Exp start = unelabExp(r.start);
      // A range without a step keeps an empty step rather than an explicit 1.
      std::optional<Absyn::Exp> step;
      if (r.step) step = unelabExp(*r.step);
      return Absyn::RANGE{std::move(start), std::move(step), unelabExp(r.stop)};
    }
    case ctorIndex<DAE::Exp, TUPLE>(): return Absyn::TUPLE{unelabList(e.as<TUPLE>().elements)};
    // The cast disappears and only its operand remains, so a cast around i reads back as i.
    case ctorIndex<DAE::Exp, CAST>(): return unelabExp(e.as<CAST>().operand);
    case ctorIndex<DAE::Exp, ASUB>(): print("Internal Error, can not unelab ASUB\n"); fail();
    case ctorIndex<DAE::Exp, SIZE>(): {
      const SIZE& s = e.as<SIZE>();
      // Refused before the array is converted: only the form with a dimension has a conversion
      // here.
      if (!s.dimension) fail();
      Absyn::Exp a = unelabExp(s.array);
      Absyn::Exp d = unelabExp(*s.dimension);
      // The syntax tree gets an ordinary call named size with two positional arguments.
      return Absyn::CALL{Absyn::CREF_IDENT{"size", {}}, Absyn::FUNCTIONARGS{{std::move(a), std::move(d)}, {}}};
    }
    case ctorIndex<DAE::Exp, CODE>(): return Absyn::CODE{e.as<CODE>().code};
    case ctorIndex<DAE::Exp, REDUCTION>(): print("unelab of reduction not impl. yet"); fail();
    case ctorIndex<DAE::Exp, END>(): return Absyn::END{};
    case ctorIndex<DAE::Exp, VALUEBLOCK>(): print("unelab of VALUEBLOCK not impl. yet"); fail();
    default: fail();  // the meta-language records
  }
}

// Works from the inside out without recursion over the qualifiers. For a.b[1].c the first loop
// collects a and b and stops at c; the second wraps c into b[1].c and that into a.b[1].c. The
// identifier types are dropped.
Absyn::ComponentRef unelabCref(const ComponentRef& cref) {
  // The rest of a reference before the part's own subscripts.
  std::vector<const CREF_QUAL*> quals;
  const ComponentRef* c = &cref;
  while (auto q = c->is<CREF_QUAL>()) {
    // The pointers lead into cref, which outlives this call, so no part of the reference is copied
    // while collecting.
    quals.push_back(q);
    c = &q->rest;
  }
  const CREF_IDENT& last = c->as<CREF_IDENT>();
  Absyn::ComponentRef out = Absyn::CREF_IDENT{last.ident, unelabSubscripts(last.subscripts)};
  // Counts an unsigned index down from size - 1 to 0; the decrement after the test lets a
  // reference without qualifiers skip the loop.
  for (size_t k = quals.size(); k-- > 0;)
    out = Absyn::CREF_QUAL{quals[k]->ident, unelabSubscripts(quals[k]->subscripts), std::move(out)};
  return out;
}

std::vector<Absyn::Subscript> unelabSubscripts(const std::vector<Subscript>& subs) {
  // The rest of the list before its first subscript: from the end.
  std::vector<Absyn::Subscript> out(subs.size(), Absyn::Subscript(Absyn::NOSUB{}));
  for (size_t k = subs.size(); k-- > 0;) {
    if (auto s = subs[k].is<SLICE>())
      out[k] = Absyn::SUBSCRIPT{unelabExp(s->exp)};
    else if (auto i = subs[k].is<INDEX>())
      out[k] = Absyn::SUBSCRIPT{unelabExp(i->exp)};
  }
  return out;
}

// The element-wise operators keep their dot: v .* w read back as v * w
// would be a scalar product.
Absyn::Operator unelabOperator(const Operator& op) {
  using AO = Absyn::Operator;
  // The dotted results match the operators that detail::printedBinopSymbol prints with a dot; a
  // change to one belongs in the other too. Several typed operators share one result, such as the
  // five that give MUL, so the mapping cannot be reversed without the operand types.
  switch (op.ctor()) {
    case ctorIndex<Operator, ADD>():
    case ctorIndex<Operator, ADD_ARR>(): return AO::ADD;
    case ctorIndex<Operator, ADD_SCALAR_ARRAY>():
    case ctorIndex<Operator, ADD_ARRAY_SCALAR>(): return AO::ADD_EW;
    case ctorIndex<Operator, SUB>():
    case ctorIndex<Operator, SUB_ARR>(): return AO::SUB;
    case ctorIndex<Operator, SUB_SCALAR_ARRAY>():
    case ctorIndex<Operator, SUB_ARRAY_SCALAR>(): return AO::SUB_EW;
    case ctorIndex<Operator, MUL>():
    case ctorIndex<Operator, MUL_SCALAR_ARRAY>():
    case ctorIndex<Operator, MUL_ARRAY_SCALAR>():
    case ctorIndex<Operator, MUL_SCALAR_PRODUCT>():
    case ctorIndex<Operator, MUL_MATRIX_PRODUCT>(): return AO::MUL;
    case ctorIndex<Operator, MUL_ARR>(): return AO::MUL_EW;
    case ctorIndex<Operator, DIV>():
    case ctorIndex<Operator, DIV_ARRAY_SCALAR>(): return AO::DIV;
    case ctorIndex<Operator, DIV_ARR>():
    case ctorIndex<Operator, DIV_SCALAR_ARRAY>(): return AO::DIV_EW;
    // POW_ARR stays plain while POW_ARR2 gets the dot, so the two are still distinct in the syntax
    // tree.
    case ctorIndex<Operator, POW>():
    case ctorIndex<Operator, POW_ARR>(): return AO::POW;
    case ctorIndex<Operator, POW_ARRAY_SCALAR>():
    case ctorIndex<Operator, POW_SCALAR_ARRAY>():
    case ctorIndex<Operator, POW_ARR2>(): return AO::POW_EW;
    case ctorIndex<Operator, UMINUS>():
    case ctorIndex<Operator, UMINUS_ARR>(): return AO::UMINUS;
    case ctorIndex<Operator, UPLUS>():
    case ctorIndex<Operator, UPLUS_ARR>(): return AO::UPLUS;
    case ctorIndex<Operator, AND>(): return AO::AND;
    case ctorIndex<Operator, OR>(): return AO::OR;
    case ctorIndex<Operator, NOT>(): return AO::NOT;
    case ctorIndex<Operator, LESS>(): return AO::LESS;
    case ctorIndex<Operator, LESSEQ>(): return AO::LESSEQ;
    case ctorIndex<Operator, GREATER>(): return AO::GREATER;
    case ctorIndex<Operator, GREATEREQ>(): return AO::GREATEREQ;
    case ctorIndex<Operator, EQUAL>(): return AO::EQUAL;
    case ctorIndex<Operator, NEQUAL>(): return AO::NEQUAL;
    default: fail();  // USERDEFINED
  }
}

// Mirrors unelabCref in the other direction, again wrapping from the last part outwards. The
// syntax tree holds no types, so every part gets ET_OTHER and a caller that needs the real type
// has to find it elsewhere.
ComponentRef toExpCref(const Absyn::ComponentRef& cref) {
  std::vector<const Absyn::CREF_QUAL*> quals;
  const Absyn::ComponentRef* c = &cref;
  while (auto q = c->is<Absyn::CREF_QUAL>()) {
    quals.push_back(q);
    c = &q->componentRef;
  }
  const Absyn::CREF_IDENT& last = c->as<Absyn::CREF_IDENT>();
  ComponentRef out = CREF_IDENT{last.name, ET_OTHER{}, toExpCrefSubs(last.subscripts)};
  for (size_t k = quals.size(); k-- > 0;)
    out = CREF_QUAL{quals[k]->name, ET_OTHER{}, toExpCrefSubs(quals[k]->subScripts), std::move(out)};
  return out;
}

std::vector<Subscript> toExpCrefSubs(const std::vector<Absyn::Subscript>& subs) {
  // A subscript that cannot be converted is left out; the caller's reference
  // then names the whole dimension.
  std::vector<Subscript> out;
  for (const auto& s : subs) {
    auto sub = s.is<Absyn::SUBSCRIPT>();
    if (!sub) continue;
    // Integer literals and references are the two forms converted: x[3, i] gives INDEX of the
    // constant 3 and INDEX of the reference i. Anything else, such as n + 1, is skipped.
    if (auto i = sub->subScript.is<Absyn::INTEGER>()) {
      out.push_back(INDEX{ICONST{i->value}});
      continue;
    }
    if (auto c = sub->subScript.is<Absyn::CREF>()) {
      // tryCall keeps a failure within this one subscript, so the enclosing reference is still
      // converted. The new CREF is typed ET_INT because it stands as an index; its own parts
      // remain ET_OTHER.
      if (auto r = tryCall([&] { return toExpCref(c->componentRef); }))
        out.push_back(INDEX{CREF{*r, ET_INT{}}});
    }
  }
  return out;
}

}  // namespace Exp
