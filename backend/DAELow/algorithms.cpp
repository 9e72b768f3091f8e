// Algorithms in the equation list: one ALGORITHM equation per output, each
// with the unknowns the algorithm reads and what it assigns.
#include "backend/DAELow.hpp"
#include "backend/DAELow/passes.hpp"
#include "model/Exp.hpp"
#include "model/ClassInf.hpp"
#include "model/Algorithm.hpp"
#include "model/DAEUtil.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>

namespace DAELow {

std::optional<std::vector<Var>> arrayElementVars(const DAE::ComponentRef& array, const Variables& vars) {
  if (auto found = getVarOpt(array, vars)) return std::move(found->first);
  // An array of three or more dimensions: its first element gives the
  // sizes, and every element is looked up, the last index fastest.
  const auto* id = array.is<DAE::CREF_IDENT>();
  if (id && !id->subscripts.empty()) return std::nullopt;
  for (size_t rank = 3; rank <= 8; ++rank) {
    const std::vector<DAE::Subscript> ones(rank, DAE::Subscript(DAE::INDEX{DAE::ICONST{1}}));
    auto first = getVarOpt(Exp::subscriptCref(array, ones), vars);
    if (!first || first->first.size() != 1) continue;
    std::vector<long> sizes;
    for (const DAE::Subscript& d : first->first.front().arryDim) {
      const auto* i = d.is<DAE::INDEX>();
      const auto* n = i ? i->exp.is<DAE::ICONST>() : nullptr;
      if (!n || n->value < 1) return std::nullopt;
      sizes.push_back(n->value);
    }
    if (sizes.size() != rank) return std::nullopt;
    std::vector<Var> out;
    std::vector<long> at(rank, 1);
    for (;;) {
      std::vector<DAE::Subscript> subs;
      for (long k : at) subs.push_back(DAE::INDEX{DAE::ICONST{k}});
      auto v = getVarOpt(Exp::subscriptCref(array, subs), vars);
      if (!v || v->first.size() != 1) return std::nullopt;
      out.push_back(std::move(v->first.front()));
      size_t k = rank;
      while (k-- > 0 && ++at[k] > sizes[k]) at[k] = 1;
      if (k == static_cast<size_t>(-1)) break;
    }
    return out;
  }
  return std::nullopt;
}

namespace {

using Exps = std::vector<DAE::Exp>;
using InOut = std::pair<Exps, Exps>;

Exps unionExp(const Exps& a, const Exps& b) { return Util::listUnionOnTrue(a, b, Exp::expEqual); }
Exps unionOfLists(const std::vector<Exps>& lists) { return Util::listListUnionOnTrue(lists, Exp::expEqual); }
Exps concat(Exps a, const Exps& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

bool contains(const DAE::Exp& e, const DAE::Exp& iterator) {
  if (tryCall([&] { return Exp::expContains(e, iterator); }).value_or(false)) return true;
  // A range (2*i - 1:2*i), which expContains does not take.
  const DAE::ComponentRef& it = iterator.as<DAE::CREF>().componentRef;
  for (const DAE::ComponentRef& c : Exp::extractCrefsFromExp(e))
    if (Exp::crefEqual(c, it)) return true;
  return false;
}

bool isLoopDependent(const DAE::Exp& e, const DAE::Exp& iterator) {
  if (auto c = e.is<DAE::CREF>()) {
    // A part of an array at subscripts of the iterator (m[i, :]).
    for (const DAE::Subscript& s : Exp::crefSubs(c->componentRef)) {
      if (auto i = s.is<DAE::INDEX>(); i && contains(i->exp, iterator)) return true;
      if (auto l = s.is<DAE::SLICE>(); l && contains(l->exp, iterator)) return true;
    }
    return false;
  }
  auto a = e.is<DAE::ASUB>();
  if (!a) return false;
  for (const DAE::Exp& s : a->subscripts)
    if (contains(s, iterator)) return true;
  return false;
}

// The reference with the iterator given the value v in its subscripts.
DAE::ComponentRef crefAtIteration(const DAE::ComponentRef& c, const DAE::Exp& iterator, const DAE::Exp& v) {
  auto at = [&](const std::vector<DAE::Subscript>& subs) {
    std::vector<DAE::Subscript> out;
    for (const DAE::Subscript& s : Exp::replaceExpSubs(subs, iterator, v).first) {
      if (auto i = s.is<DAE::INDEX>()) {
        out.push_back(DAE::INDEX{Exp::simplify(i->exp)});
      } else if (auto l = s.is<DAE::SLICE>()) {
        // A range of constants (2*i - 1:2*i) as the array of its values.
        const DAE::Exp e = Exp::simplify(l->exp);
        std::optional<std::vector<long>> values =
            e.is<DAE::RANGE>() ? Exp::constantIntegerValues(e, 1000000) : std::nullopt;
        if (!values) {
          out.push_back(DAE::SLICE{e});
          continue;
        }
        Exps elements;
        for (long k : *values) elements.push_back(DAE::ICONST{k});
        const long n = static_cast<long>(elements.size());
        out.push_back(DAE::SLICE{DAE::ARRAY{DAE::ET_ARRAY{DAE::ET_INT{}, {n}}, true, std::move(elements)}});
      } else {
        out.push_back(s);
      }
    }
    return out;
  };
  if (auto q = c.is<DAE::CREF_QUAL>())
    return DAE::CREF_QUAL{q->ident, q->type, at(q->subscripts), crefAtIteration(q->rest, iterator, v)};
  if (auto i = c.is<DAE::CREF_IDENT>()) return DAE::CREF_IDENT{i->ident, i->type, at(i->subscripts)};
  return c;
}

void assignedElements(const DAE::ComponentRef& c, const DAE::ExpType& type, const Variables& vars, Exps& outs);
std::optional<Exps> slicedElements(const DAE::ComponentRef& c, const Variables& vars);

// Whether a position reads a variable of the model (a discrete k, a counter
// of a while loop), which makes it known only at run time; a parameter or a
// constant is known at translation, and the position is the one written.
bool readsModelVariable(const DAE::Exp& e, const Variables& vars) {
  if (!Exp::isNotConst(e)) return false;
  for (const DAE::ComponentRef& c : Exp::extractCrefsFromExp(e))
    if (getVarOpt(c, vars)) return true;
  return false;
}

// A slice whose positions are not known here (u[2*i - 1:2*i] at a pass
// the range was not folded for) counts as varying all the same.
bool subscriptsReadModelVariable(const std::vector<DAE::Subscript>& subs, const Variables& vars) {
  for (const DAE::Subscript& s : subs) {
    if (const auto* i = s.is<DAE::INDEX>(); i && readsModelVariable(i->exp, vars)) return true;
    if (const auto* l = s.is<DAE::SLICE>(); l && Exp::isNotConst(l->exp)) return true;
  }
  return false;
}

DAE::Exp tryAsubToCref(const DAE::Exp& e) {
  auto a = e.is<DAE::ASUB>();
  if (!a) return e;
  auto c = a->array.is<DAE::CREF>();
  if (!c) return e;
  auto i = c->componentRef.is<DAE::CREF_IDENT>();
  if (!i) return e;
  for (const DAE::Exp& s : a->subscripts)
    if (Exp::isNotConst(s)) return e;
  std::vector<DAE::Subscript> subs;
  for (const DAE::Exp& s : a->subscripts) subs.push_back(Exp::makeIndexSubscript(Exp::simplify(s)));
  return DAE::CREF{DAE::CREF_IDENT{i->ident, i->type, subs}, c->type};
}

Exps explodeArrayVars(const DAE::Exp& x, const DAE::Exp& iterator, const DAE::Exp& range, const Variables& vars) {
  if (auto c = x.is<DAE::CREF>()) {
    // A part of an array at each value of the range; the whole array where
    // the range is not known here.
    Exps out;
    const auto whole = [&] {
      std::optional<std::vector<Var>> elements = arrayElementVars(Exp::crefStripLastSubs(c->componentRef), vars);
      if (!elements) fail();
      for (const Var& v : *elements) out.push_back(Exp::crefExp(varCref(v)));
    };
    auto values = range.is<DAE::ARRAY>();
    if (!values) {
      whole();
      return out;
    }
    for (const DAE::Exp& v : values->elements) {
      const DAE::ComponentRef at = crefAtIteration(c->componentRef, iterator, v);
      if (std::optional<Exps> elements = slicedElements(at, vars)) {
        out.insert(out.end(), elements->begin(), elements->end());
        continue;
      }
      if (getVarOpt(at, vars) || (at.is<DAE::CREF_IDENT>() && !subscriptsReadModelVariable(Exp::crefLastSubs(at), vars))) {
        assignedElements(at, c->type, vars, out);
        continue;
      }
      // Positions that still vary (m[k, :] with k computed in the loop).
      out.clear();
      whole();
      return out;
    }
    return out;
  }
  auto a = x.is<DAE::ASUB>();
  if (!a) fail();
  if (auto values = range.is<DAE::ARRAY>()) {
    Exps out;
    for (const DAE::Exp& v : values->elements) {
      const DAE::Exp at = tryAsubToCref(Exp::replaceExp(x, iterator, v).first);
      // A row of a matrix (x[i] of x[2, 2]), a block of a larger array or a
      // record (rs[i] of an array of records) stands for each element or
      // field it writes.
      if (const auto* c = at.is<DAE::CREF>()) {
        assignedElements(c->componentRef, Exp::typeof(x), vars, out);
        continue;
      }
      out.push_back(at);
    }
    return out;
  }
  auto c = a->array.is<DAE::CREF>();
  if (!c) fail();
  std::optional<std::vector<Var>> elements = arrayElementVars(c->componentRef, vars);
  if (!elements) fail();
  Exps out;
  for (const Var& v : *elements) out.push_back(Exp::crefExp(varCref(v)));
  return out;
}

InOut statementsInOut(const Variables& vars, const std::vector<Algorithm::Statement>& stmts);

// Whether simulation code writes a part of an array variable at positions
// known only at run time: through a box of the whole variable, an array of
// known size whose elements model data holds as Reals.
bool boxedTarget(const DAE::ComponentRef& c) {
  const auto* id = c.is<DAE::CREF_IDENT>();
  const auto* whole = id ? id->type.is<DAE::ET_ARRAY>() : nullptr;
  if (!whole || whole->dimensions.size() != id->subscripts.size()) return false;
  for (const auto& d : whole->dimensions)
    if (!d) return false;
  const DAE::ExpType& e = whole->elementType;
  return e.is<DAE::ET_REAL>() || e.is<DAE::ET_INT>() || e.is<DAE::ET_BOOL>() || e.is<DAE::ET_ENUM>();
}

// Whether the target is a part of an array variable at positions known only
// at run time (m[k, :] with a discrete k).
bool varyingTarget(const DAE::ComponentRef& c) {
  const auto* id = c.is<DAE::CREF_IDENT>();
  if (!id) return false;
  for (const DAE::Subscript& s : id->subscripts) {
    if (auto i = s.is<DAE::INDEX>(); i && Exp::isNotConst(i->exp)) return true;
    if (auto l = s.is<DAE::SLICE>(); l && Exp::isNotConst(l->exp)) return true;
  }
  return false;
}

std::optional<Algorithm::Statement> unbuildableSliceIn(const std::vector<Algorithm::Statement>& stmts,
                                                       const DAE::Exp& iterator);

std::optional<Algorithm::Statement> unbuildableSliceInElse(const Algorithm::Else& e, const DAE::Exp& iterator) {
  if (auto ei = e.is<Algorithm::ELSEIF>()) {
    if (std::optional<Algorithm::Statement> u = unbuildableSliceIn(ei->statements, iterator)) return u;
    return unbuildableSliceInElse(ei->elseBranch, iterator);
  }
  if (auto el = e.is<Algorithm::ELSE>()) return unbuildableSliceIn(el->statements, iterator);
  return std::nullopt;
}

// The first slice assignment among the statements (and in their bodies)
// whose subscripts depend on the iterator and that simulation code cannot
// write (m[i, :] of a String array, a[i].v[:] of an array of components).
std::optional<Algorithm::Statement> unbuildableSliceIn(const std::vector<Algorithm::Statement>& stmts,
                                                       const DAE::Exp& iterator) {
  for (const Algorithm::Statement& s : stmts) {
    std::optional<Algorithm::Statement> u;
    if (auto a = s.is<Algorithm::STMT_ASSIGN_ARR>()) {
      if (isLoopDependent(DAE::CREF{a->componentRef, a->type}, iterator) && !boxedTarget(a->componentRef)) u = s;
    } else if (auto i = s.is<Algorithm::STMT_IF>()) {
      u = unbuildableSliceIn(i->statements, iterator);
      if (!u) u = unbuildableSliceInElse(i->elseBranch, iterator);
    } else if (auto f = s.is<Algorithm::STMT_FOR>()) {
      u = unbuildableSliceIn(f->statements, iterator);
    } else if (auto w = s.is<Algorithm::STMT_WHILE>()) {
      u = unbuildableSliceIn(w->statements, iterator);
    } else if (auto w = s.is<Algorithm::STMT_WHEN>()) {
      u = unbuildableSliceIn(w->statements, iterator);
      if (!u && w->elseWhen) u = unbuildableSliceIn({*w->elseWhen}, iterator);
    }
    if (u) return u;
  }
  return std::nullopt;
}

std::optional<Algorithm::Statement> unbuildableSlice(const Algorithm::STMT_FOR& f) {
  const DAE::Exp iterator = DAE::CREF{DAE::CREF_IDENT{f.iterator, DAE::ET_INT{}, {}}, DAE::ET_INT{}};
  return unbuildableSliceIn(f.statements, iterator);
}

// Whether the index x is one of those the subscript s names; nullopt when s
// is not known at translation (a slice of expressions that are not literals).
std::optional<bool> subscriptNames(const DAE::Subscript& s, const DAE::Exp& x) {
  if (s.is<DAE::WHOLEDIM>()) return true;
  if (const auto* i = s.is<DAE::INDEX>()) {
    if (Exp::isNotConst(i->exp)) return std::nullopt;
    return Exp::expEqual(Exp::simplify(i->exp), x);
  }
  const auto* values = s.as<DAE::SLICE>().exp.is<DAE::ARRAY>();
  if (!values) return std::nullopt;
  bool named = false;
  for (const DAE::Exp& v : values->elements) {
    if (Exp::isNotConst(v)) return std::nullopt;
    named = named || Exp::expEqual(Exp::simplify(v), x);
  }
  return named;
}

// The elements of the array that the last identifier of c names through a
// slice or ":" (y[{3,2,1}], y[:], m[1,:], x[1,:,:]) or through fewer
// subscripts than the array has dimensions (the row m[1], the block x[1]),
// in the order of the variables; nullopt when c names no such part or its
// indices are not known here.
std::optional<Exps> slicedElements(const DAE::ComponentRef& c, const Variables& vars) {
  const std::vector<DAE::Subscript> subs = Exp::crefLastSubs(c);
  if (subs.empty()) return std::nullopt;
  bool sliced = false;
  for (const DAE::Subscript& s : subs) sliced = sliced || !s.is<DAE::INDEX>();
  if (!sliced)
    if (auto scalar = getVarOpt(c, vars); scalar && scalar->first.size() == 1) return std::nullopt;
  std::optional<std::vector<Var>> whole = arrayElementVars(Exp::crefStripLastSubs(c), vars);
  if (!whole) return std::nullopt;
  if (!sliced) {
    bool part = false;
    for (const Var& v : *whole) part = part || Exp::crefLastSubs(v.varName).size() > subs.size();
    if (!part) return std::nullopt;
  }
  Exps out;
  for (const Var& v : *whole) {
    const std::vector<DAE::Subscript> at = Exp::crefLastSubs(v.varName);
    if (at.size() < subs.size()) return std::nullopt;
    bool named = true;
    for (size_t k = 0; k < subs.size() && named; ++k) {
      const auto* i = at[k].is<DAE::INDEX>();
      if (!i) return std::nullopt;
      const std::optional<bool> n = subscriptNames(subs[k], i->exp);
      if (!n) return std::nullopt;
      named = *n;
    }
    if (named) out.push_back(Exp::crefExp(varCref(v)));
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// The variables a whole record c stands for (r := R(time, 2*time) assigns
// r.a and r.b), fields of nested records and array fields element by
// element; false when c is no record held field by field.
bool recordFields(const DAE::ComponentRef& c, const DAE::ExpType& type, const Variables& vars, Exps& outs) {
  const auto* record = type.is<DAE::ET_COMPLEX>();
  if (!record || record->variables.empty() || getVarOpt(c, vars)) return false;
  Exps fields;
  for (const DAE::ExpVar& f : record->variables) {
    const DAE::ComponentRef field = Exp::extendCref(c, f.type, f.name, {});
    if (recordFields(field, f.type, vars, fields)) continue;
    auto found = getVarOpt(field, vars);
    if (!found) return false;
    for (const Var& v : found->first) fields.push_back(Exp::crefExp(varCref(v)));
  }
  outs.insert(outs.end(), fields.begin(), fields.end());
  return true;
}

// What an assignment to c assigns: each element of an array (or of the part
// of it that c names), each field of a record, else c itself.
void assignedElements(const DAE::ComponentRef& c, const DAE::ExpType& type, const Variables& vars, Exps& outs) {
  if (recordFields(c, type, vars, outs)) return;
  if (std::optional<Exps> elements = slicedElements(c, vars)) {
    outs.insert(outs.end(), elements->begin(), elements->end());
    return;
  }
  auto found = getVarOpt(c, vars);
  if (found && !(found->first.size() == 1 && found->first.front().varName == c)) {
    for (const Var& v : found->first) outs.push_back(Exp::crefExp(varCref(v)));
    return;
  }
  // A part at positions known only at run time (m[k, :] with a discrete k)
  // may be any part: the assignment assigns the whole array.
  if (!found && Exp::crefHaveSubs(c) && c.is<DAE::CREF_IDENT>()) {
    if (subscriptsReadModelVariable(Exp::crefLastSubs(c), vars))
      if (std::optional<std::vector<Var>> whole = arrayElementVars(Exp::crefStripLastSubs(c), vars)) {
        for (const Var& v : *whole) outs.push_back(Exp::crefExp(varCref(v)));
        return;
      }
  }
  outs.push_back(Exp::makeCrefExp(c, type));
}

InOut elseInOut(const Variables& vars, const Algorithm::Else& e) {
  if (auto ei = e.is<Algorithm::ELSEIF>()) {
    InOut nested = elseInOut(vars, ei->elseBranch);
    InOut body = statementsInOut(vars, ei->statements);
    return {unionOfLists({nested.first, body.first, statesAndVarsExp(ei->condition, vars)}),
            unionExp(nested.second, body.second)};
  }
  if (auto el = e.is<Algorithm::ELSE>()) return statementsInOut(vars, el->statements);
  return {};
}

InOut statementInOut(const Variables& vars, const Algorithm::Statement& s) {
  auto sv = [&](const DAE::Exp& e) { return statesAndVarsExp(e, vars); };
  if (auto a = s.is<Algorithm::STMT_ASSIGN>()) {
    // A whole record counts as each of its fields.
    Exps fields;
    if (const auto* c = a->lhs.is<DAE::CREF>(); c && recordFields(c->componentRef, c->type, vars, fields))
      return {sv(a->rhs), fields};
    return {sv(a->rhs), {a->lhs}};
  }
  if (auto t = s.is<Algorithm::STMT_TUPLE_ASSIGN>()) {
    Exps outs;
    // An output left out ("_") assigns nothing.
    for (const DAE::Exp& e : t->lhsExps) {
      if (const auto* c = e.is<DAE::CREF>(); c && recordFields(c->componentRef, c->type, vars, outs)) continue;
      for (const DAE::ComponentRef& c : Exp::getCrefFromExp(e))
        if (!c.is<DAE::WILD>()) assignedElements(c, DAE::ET_OTHER{}, vars, outs);
    }
    return {sv(t->rhs), outs};
  }
  if (auto a = s.is<Algorithm::STMT_ASSIGN_ARR>()) {
    if (varyingTarget(a->componentRef) && !boxedTarget(a->componentRef)) fail();
    Exps outs;
    assignedElements(a->componentRef, a->type, vars, outs);
    return {sv(a->rhs), outs};
  }
  if (auto i = s.is<Algorithm::STMT_IF>()) {
    InOut body = statementsInOut(vars, i->statements);
    InOut el = elseInOut(vars, i->elseBranch);
    return {unionOfLists({body.first, el.first, sv(i->condition)}), unionExp(body.second, el.second)};
  }
  if (auto f = s.is<Algorithm::STMT_FOR>()) {
    if (unbuildableSlice(*f)) fail();
    InOut body = statementsInOut(vars, f->statements);
    const DAE::Exp iterator = DAE::CREF{DAE::CREF_IDENT{f->iterator, DAE::ET_INT{}, {}}, DAE::ET_INT{}};
    Exps dependent, others;
    for (const DAE::Exp& o : body.second) (isLoopDependent(o, iterator) ? dependent : others).push_back(o);
    Exps expanded;
    for (const DAE::Exp& o : dependent) expanded = concat(expanded, explodeArrayVars(o, iterator, f->range, vars));
    return {Util::listUnion(body.first, sv(f->range)), Util::listUnion(others, expanded)};
  }
  if (auto w = s.is<Algorithm::STMT_WHILE>()) {
    InOut body = statementsInOut(vars, w->statements);
    return {Util::listUnion(body.first, sv(w->condition)), body.second};
  }
  if (auto w = s.is<Algorithm::STMT_WHEN>()) {
    InOut body = statementsInOut(vars, w->statements);
    Exps in = concat(sv(w->condition), body.first);
    Exps out = body.second;
    if (w->elseWhen) {
      InOut el = statementInOut(vars, *w->elseWhen);
      in = concat(in, el.first);
      out = concat(out, el.second);
    }
    return {in, out};
  }
  if (auto a = s.is<Algorithm::STMT_ASSERT>()) return {unionExp(sv(a->condition), sv(a->message)), {}};
  fail();
}

InOut statementsInOut(const Variables& vars, const std::vector<Algorithm::Statement>& stmts) {
  // (in1 u in2, out1 u out2) with the first statement's lists first; built
  // from the last statement back.
  InOut acc;
  for (size_t k = stmts.size(); k-- > 0;) {
    InOut one = statementInOut(vars, stmts[k]);
    acc = {unionExp(one.first, acc.first), unionExp(one.second, acc.second)};
  }
  return acc;
}

// The innermost statement of s of a kind statementInOut does not take:
// the first one met, in statement order, walking down the bodies of the
// kinds it takes.
std::optional<Algorithm::Statement> untakenIn(const Algorithm::Statement& s);

std::optional<Algorithm::Statement> untakenInList(const std::vector<Algorithm::Statement>& stmts) {
  for (const Algorithm::Statement& s : stmts)
    if (std::optional<Algorithm::Statement> u = untakenIn(s)) return u;
  return std::nullopt;
}

std::optional<Algorithm::Statement> untakenInElse(const Algorithm::Else& e) {
  if (auto ei = e.is<Algorithm::ELSEIF>()) {
    if (std::optional<Algorithm::Statement> u = untakenInList(ei->statements)) return u;
    return untakenInElse(ei->elseBranch);
  }
  if (auto el = e.is<Algorithm::ELSE>()) return untakenInList(el->statements);
  return std::nullopt;
}

std::optional<Algorithm::Statement> untakenIn(const Algorithm::Statement& s) {
  if (auto a = s.is<Algorithm::STMT_ASSIGN_ARR>()) {
    if (varyingTarget(a->componentRef) && !boxedTarget(a->componentRef)) return s;
    return std::nullopt;
  }
  if (s.is<Algorithm::STMT_ASSIGN>() || s.is<Algorithm::STMT_TUPLE_ASSIGN>() || s.is<Algorithm::STMT_ASSERT>())
    return std::nullopt;
  if (auto i = s.is<Algorithm::STMT_IF>()) {
    if (std::optional<Algorithm::Statement> u = untakenInList(i->statements)) return u;
    return untakenInElse(i->elseBranch);
  }
  if (auto f = s.is<Algorithm::STMT_FOR>()) {
    if (std::optional<Algorithm::Statement> u = unbuildableSlice(*f)) return u;
    return untakenInList(f->statements);
  }
  if (auto w = s.is<Algorithm::STMT_WHILE>()) return untakenInList(w->statements);
  if (auto w = s.is<Algorithm::STMT_WHEN>()) {
    if (std::optional<Algorithm::Statement> u = untakenInList(w->statements)) return u;
    return w->elseWhen ? untakenIn(*w->elseWhen) : std::nullopt;
  }
  return s;
}

// The element of the flat model that holds the statement as one of its
// own (an algorithm section, or the terminate equation made into one), or
// none. The lists of COMPs are searched too.
const DAE::Element* holderOf(const std::vector<DAE::Element>& elements, const Algorithm::Statement& s) {
  std::vector<const std::vector<DAE::Element>*> pending{&elements};
  while (!pending.empty()) {
    const std::vector<DAE::Element>* list = pending.back();
    pending.pop_back();
    for (const DAE::Element& e : *list) {
      if (auto a = e.is<DAE::ALGORITHM>()) {
        for (const Algorithm::Statement& x : a->algorithm.statementLst)
          if (x.identity() == s.identity()) return &e;
      } else if (auto t = e.is<DAE::TERMINATE>()) {
        auto st = s.is<Algorithm::STMT_TERMINATE>();
        if (st && st->message == t->message) return &e;
      } else if (auto c = e.is<DAE::COMP>()) {
        pending.push_back(&c->elements);
      }
    }
  }
  return nullptr;
}

// "the algorithm section of <instance> (<class>)", "... of <class>" for the
// model's own section, from the element's source.
std::string placeText(const DAE::ElementSource& source, bool section) {
  std::string out = section ? "the algorithm section" : "the equation";
  const auto& instances = source->instances;
  const auto& partOf = source->partOf;
  std::optional<std::string> instance, cls;
  if (!instances.empty() && instances.front()) instance = Exp::printComponentRefStr(*instances.front());
  if (!partOf.empty())
    if (auto w = partOf.front().is<Absyn::WITHIN>()) cls = Absyn::pathString(w->path);
  if (instance) out += " of " + *instance + (cls ? " (" + *cls + ")" : "");
  else if (cls) out += " of " + *cls;
  return out;
}

// The statement as one line of text: its first printed line without the
// ";", and " ..." when more lines follow.
std::string statementLine(const Algorithm::Statement& s) {
  std::string text = DAEUtil::ppStmtStr(s, 0);
  const size_t eol = text.find('\n');
  const bool more = eol != std::string::npos && eol + 1 < text.size();
  std::string line = text.substr(0, eol);
  if (!line.empty() && line.back() == ';') line.pop_back();
  return more ? line + " ..." : line;
}

// Whether the refused statement is a slice assignment that a for loop in
// top refuses for its loop variable.
bool refusedForLoop(const Algorithm::Statement& top, const Algorithm::Statement& refused) {
  bool found = false;
  std::function<void(const std::vector<Algorithm::Statement>&)> walk;
  std::function<void(const Algorithm::Else&)> walkElse = [&](const Algorithm::Else& e) {
    if (auto ei = e.is<Algorithm::ELSEIF>()) {
      walk(ei->statements);
      walkElse(ei->elseBranch);
    } else if (auto el = e.is<Algorithm::ELSE>()) {
      walk(el->statements);
    }
  };
  walk = [&](const std::vector<Algorithm::Statement>& ss) {
    for (const Algorithm::Statement& s : ss) {
      if (found) return;
      if (auto f = s.is<Algorithm::STMT_FOR>()) {
        std::optional<Algorithm::Statement> u = unbuildableSlice(*f);
        if (u && u->identity() == refused.identity()) found = true;
        walk(f->statements);
      } else if (auto i = s.is<Algorithm::STMT_IF>()) {
        walk(i->statements);
        walkElse(i->elseBranch);
      } else if (auto w = s.is<Algorithm::STMT_WHILE>()) {
        walk(w->statements);
      } else if (auto w = s.is<Algorithm::STMT_WHEN>()) {
        walk(w->statements);
        if (w->elseWhen) walk({*w->elseWhen});
      }
    }
  };
  walk({top});
  return found;
}

std::string kindText(const Algorithm::Statement& s);

std::string kindText(const Algorithm::Statement& s, bool forLoop) {
  if (s.is<Algorithm::STMT_ASSIGN_ARR>())
    return forLoop ? "a slice assignment whose subscripts depend on the loop variable"
                   : "a slice assignment at positions known only at run time";
  return kindText(s);
}

std::string kindText(const Algorithm::Statement& s) {
  if (s.is<Algorithm::STMT_REINIT>()) return "reinit";
  if (s.is<Algorithm::STMT_TERMINATE>()) return "terminate";
  if (s.is<Algorithm::STMT_NORETCALL>()) return "a call statement";
  if (s.is<Algorithm::STMT_RETURN>()) return "return";
  if (s.is<Algorithm::STMT_BREAK>()) return "break";
  return "the statement";
}

}  // namespace

namespace {

bool isInitialCall(const DAE::Exp& e) {
  const auto* c = e.is<DAE::CALL>();
  if (!c || !c->arguments.empty()) return false;
  const auto* i = c->path.is<Absyn::IDENT>();
  return i && i->name == "initial";
}

// Whether initial() stands as an operand of an or in the condition, or in
// one of the conditions of a vector of them.
bool initialJoinedByOr(const DAE::Exp& c) {
  if (const auto* a = c.is<DAE::ARRAY>()) {
    for (const DAE::Exp& x : a->elements)
      if (initialJoinedByOr(x)) return true;
    return false;
  }
  const auto* b = c.is<DAE::LBINARY>();
  if (!b || !b->op.is<DAE::OR>()) return false;
  return isInitialCall(b->left) || isInitialCall(b->right) || initialJoinedByOr(b->left) ||
         initialJoinedByOr(b->right);
}

void refuseInitialJoinedByOr(const DAE::Exp& condition, const std::string& place) {
  if (!initialJoinedByOr(condition)) return;
  Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                    {"initial() joined to other conditions by or in a when condition (" +
                         Exp::printExpStr(condition) + " in " + place + ")",
                     "give the conditions as a vector, when {initial(), ...}"});
}

void refuseInitialJoinedByOrIn(const Algorithm::Statement& s, const std::string& place) {
  const auto* w = s.is<Algorithm::STMT_WHEN>();
  if (!w) return;
  refuseInitialJoinedByOr(w->condition, place);
  if (w->elseWhen) refuseInitialJoinedByOrIn(*w->elseWhen, place);
}

bool initialJoinedByOrIn(const Algorithm::Statement& s) {
  const auto* w = s.is<Algorithm::STMT_WHEN>();
  return w && (initialJoinedByOr(w->condition) || (w->elseWhen && initialJoinedByOrIn(*w->elseWhen)));
}

}  // namespace

// At the start event a when-clause fires where its condition rose, and the
// runtime takes the values before it with initial() false: where initial()
// is joined to a condition that already holds there (initial() or c), the
// clause would not fire at the start, as it must. The vector form {initial(),
// c} means the same and is exact, so the joined form is refused.
bool holdsInitialJoinedByOr(const DAE::Element& e) {
  if (const auto* w = e.is<DAE::WHEN_EQUATION>()) {
    for (const DAE::WHEN_EQUATION* b = w; b != nullptr;) {
      if (initialJoinedByOr(b->condition)) return true;
      b = b->elsewhen ? b->elsewhen->is<DAE::WHEN_EQUATION>() : nullptr;
    }
  } else if (const auto* a = e.is<DAE::ALGORITHM>()) {
    for (const Algorithm::Statement& s : a->algorithm.statementLst)
      if (initialJoinedByOrIn(s)) return true;
  }
  return false;
}

bool reportInitialJoinedByOr(const DAE::Element& e) {
  if (!holdsInitialJoinedByOr(e)) return false;
  try {
    if (const auto* w = e.is<DAE::WHEN_EQUATION>()) {
      std::string place = placeText(w->source, false);
      place.replace(0, std::string("the equation").size(), "the when-equation");
      for (const DAE::WHEN_EQUATION* b = w; b != nullptr;) {
        refuseInitialJoinedByOr(b->condition, place);
        b = b->elsewhen ? b->elsewhen->is<DAE::WHEN_EQUATION>() : nullptr;
      }
    } else if (const auto* a = e.is<DAE::ALGORITHM>()) {
      const std::string place = placeText(a->source, true);
      for (const Algorithm::Statement& s : a->algorithm.statementLst) refuseInitialJoinedByOrIn(s, place);
    }
  } catch (const Failure&) {
  }
  return true;
}

void reportRefusedCallEquation(const DAE::NORETCALL& call) {
  try {
    const DAE::Exp e = DAE::CALL{call.path, call.args, false, false, DAE::ET_NORETCALL{}, DAE::InlineType::NO_INLINE};
    std::string place = placeText(call.source, false);
    place.replace(0, std::string("the equation").size(), "the equation section");
    const std::string feature = "a call equation (" + Exp::printExpStr(e) + " in " + place + ")";
    Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE, {feature, "rewrite the model without it"});
  } catch (const Failure&) {
  }
}

void reportRefusedIfEquation(const DAE::ElementSource& source, const std::string& model) {
  try {
    std::string place = placeText(source, false);
    place.replace(0, std::string("the equation").size(), "the if-equation");
    const auto& instances = source->instances;
    if (!model.empty() && !instances.empty() && instances.front()) place += " in " + model;
    const std::string& feature = "if-equations (" + place + ")";
    Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE, {feature, "rewrite equations using if-expressions"});
  } catch (const Failure&) {
  }
}

void reportRefusedRecordEquation(const COMPLEX_EQUATION& eq) {
  try {
    const std::string feature = "an equation between records (" + Exp::printExpStr(eq.lhs) + " = " +
                                Exp::printExpStr(eq.rhs) + " in " + placeText(eq.source, false) + ")";
    Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                      {feature, "write an equation for each field of the record"});
  } catch (const Failure&) {
  }
}

void reportRefusedParameterRecordEquation(const COMPLEX_EQUATION& eq, const std::string& field) {
  try {
    const std::string lhs = Exp::printExpStr(eq.lhs);
    const std::string feature = "a record parameter bound as a whole to an expression without a value (" + lhs +
                                " = " + Exp::printExpStr(eq.rhs) + " in " + placeText(eq.source, false) + ")";
    Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                      {feature, "bind each field of the record, as in " + lhs + "(" + field + " = ...)"});
  } catch (const Failure&) {
  }
}

void reportRefusedWhenElement(const DAE::Element& refused, const DAE::ElementSource& when) {
  try {
    std::string kind = "an equation";
    std::string text;
    const DAE::Exp* lhs = nullptr;
    const DAE::Exp* rhs = nullptr;
    if (const auto* q = refused.is<DAE::EQUATION>()) lhs = &q->lhs, rhs = &q->rhs;
    if (const auto* c = refused.is<DAE::COMPLEX_EQUATION>()) lhs = &c->lhs, rhs = &c->rhs;
    if (lhs) {
      kind = "an equation whose left side is not a variable";
      text = Exp::printExpStr(*lhs) + " = " + Exp::printExpStr(*rhs) + " in ";
    } else if (refused.is<DAE::IF_EQUATION>()) {
      kind = "an if-equation";
    } else if (refused.is<DAE::WHEN_EQUATION>()) {
      kind = "a nested when-equation";
    } else if (refused.is<DAE::ARRAY_EQUATION>()) {
      kind = "an array equation";
    } else if (refused.is<DAE::ASSERT>()) {
      kind = "assert";
    } else if (refused.is<DAE::TERMINATE>()) {
      kind = "terminate";
    } else if (const auto* n = refused.is<DAE::NORETCALL>()) {
      kind = "a call equation";
      text = Exp::printExpStr(DAE::CALL{n->path, n->args, false, false, DAE::ET_NORETCALL{},
                                        DAE::InlineType::NO_INLINE}) + " in ";
    }
    std::string place = placeText(when, false);
    place.replace(0, std::string("the equation").size(), "the when-equation");
    const std::string feature = kind + " (" + text + place + ")";
    // A terminate has no variable to assign: what stops a run is an assert
    // outside the when-equation, whose run keeps the rows it computed.
    const std::string workaround =
        refused.is<DAE::TERMINATE>()
            ? "stop the run with an assert outside the when-equation (assert(not (c), ...) for the condition c), "
              "which keeps the rows computed up to the stop"
            : "assign one variable in each equation of the when-equation";
    Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE, {feature, workaround});
  } catch (const Failure&) {
  }
}

void reportRefusedStatement(const Variables& vars, const std::vector<Algorithm::Algorithm>& algs,
                            const std::vector<DAE::Element>& elements) {
  try {
    for (const Algorithm::Algorithm& a : algs)
      for (const Algorithm::Statement& top : a.statementLst) {
        if (tryCall([&] { return statementInOut(vars, top); })) continue;
        const Algorithm::Statement refused = untakenIn(top).value_or(top);
        const DAE::Element* holder = holderOf(elements, top);
        const bool section = holder && holder->is<DAE::ALGORITHM>();
        std::string feature = kindText(refused, refusedForLoop(top, refused)) +
                              (section ? " in an algorithm section" : "") + " (" +
                              statementLine(refused);
        if (holder) {
          const DAE::ElementSource& source =
              section ? holder->as<DAE::ALGORITHM>().source : holder->as<DAE::TERMINATE>().source;
          feature += " in " + placeText(source, section);
        }
        feature += ")";
        const std::string workaround = refused.is<Algorithm::STMT_REINIT>()
                                           ? "reinit in a when-equation of an equation section"
                                           : "rewrite the model without it";
        Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE, {feature, workaround});
        return;
      }
  } catch (const Failure&) {
  }
}

namespace {

// Whether a subscript of the target is not known at translation.
bool varyingSubscripts(const DAE::Exp& target, const Variables& vars) {
  if (const auto* a = target.is<DAE::ASUB>()) {
    for (const DAE::Exp& s : a->subscripts)
      if (readsModelVariable(s, vars)) return true;
    return false;
  }
  const auto* c = target.is<DAE::CREF>();
  return c && c->componentRef.is<DAE::CREF_IDENT>() &&
         subscriptsReadModelVariable(Exp::crefLastSubs(c->componentRef), vars);
}

// The outputs of a whole algorithm, where every loop has taken the targets
// its iterator positions: a target whose subscripts still read a variable of
// the model (w[k] with a discrete k, v[i] with a counter of a while loop) may
// be any element at run time, so the algorithm assigns the whole array.
Exps wholeWhereVarying(const Exps& outs, const Variables& vars) {
  Exps out;
  bool changed = false;
  for (const DAE::Exp& o : outs) {
    const auto* a = o.is<DAE::ASUB>();
    const auto* c = a ? a->array.is<DAE::CREF>() : o.is<DAE::CREF>();
    if (c && varyingSubscripts(o, vars)) {
      const DAE::ComponentRef array = a ? c->componentRef : Exp::crefStripLastSubs(c->componentRef);
      if (!(a && Exp::crefHaveSubs(array)))
        if (std::optional<std::vector<Var>> whole = arrayElementVars(array, vars)) {
          for (const Var& v : *whole) out.push_back(Exp::crefExp(varCref(v)));
          changed = true;
          continue;
        }
    }
    out.push_back(o);
  }
  if (!changed) return outs;
  // Each element once, where it first stands.
  Exps unique;
  std::set<std::string> seen;
  for (const DAE::Exp& o : out)
    if (seen.insert(Exp::printExpStr(o)).second) unique.push_back(o);
  return unique;
}

InOut algorithmInOut(const Variables& vars, const std::vector<Algorithm::Statement>& stmts) {
  InOut io = statementsInOut(vars, stmts);
  io.second = wholeWhereVarying(io.second, vars);
  return io;
}

}  // namespace

std::pair<std::vector<DAE::Exp>, std::vector<DAE::Exp>> lowerAlgorithmInputsOutputs(
    const Variables& vars, const std::vector<Algorithm::Statement>& stmts) {
  return algorithmInOut(vars, stmts);
}

std::string elementPlaceText(const DAE::ElementSource& source, bool section) { return placeText(source, section); }

std::vector<Algorithm::Algorithm> readRemovedFirst(std::vector<Algorithm::Algorithm> algs,
                                                   const std::vector<Equation>& eqns,
                                                   const std::vector<Equation>& removed) {
  if (removed.empty()) return algs;
  std::vector<char> done(algs.size(), 0);
  for (const Equation& q : eqns) {
    const auto* a = q.is<ALGORITHM>();
    if (!a || a->index < 0 || static_cast<size_t>(a->index) >= algs.size() || done[a->index]) continue;
    done[a->index] = 1;
    std::set<std::string> reads, writes;
    for (const DAE::Exp& x : a->in)
      if (const auto* c = x.is<DAE::CREF>()) reads.insert(Exp::printComponentRefStr(c->componentRef));
    for (const DAE::Exp& x : a->out)
      if (const auto* c = x.is<DAE::CREF>()) writes.insert(Exp::printComponentRefStr(c->componentRef));
    std::vector<Algorithm::Statement> first;
    for (const Equation& r : removed) {
      const auto* s = r.is<SOLVED_EQUATION>();
      if (!s) continue;
      const std::string name = Exp::printComponentRefStr(s->componentRef);
      // An element of an array the algorithm reads whole counts as read.
      const bool read = reads.count(name) != 0 ||
                        reads.count(Exp::printComponentRefStr(Exp::crefStripLastSubs(s->componentRef))) != 0;
      if (!read || writes.count(name) != 0) continue;
      // A String alias shares its text with the variable it stands for:
      // setting it as a variable would free that text.
      // A field of an equation between records keeps the whole record's
      // type on its reference: the statement has the variable's own.
      DAE::ExpType type = Exp::typeof(s->exp);
      if (type.is<DAE::ET_COMPLEX>()) type = Exp::crefLastType(s->componentRef);
      if (type.is<DAE::ET_STRING>()) continue;
      first.push_back(Algorithm::STMT_ASSIGN{type, DAE::CREF{s->componentRef, type}, s->exp});
    }
    if (first.empty()) continue;
    Algorithm::Algorithm& alg = algs[static_cast<size_t>(a->index)];
    first.insert(first.end(), alg.statementLst.begin(), alg.statementLst.end());
    alg.statementLst = std::move(first);
  }
  return algs;
}

DAELow algorithmsFromStartValues(const DAELow& dlow) {
  std::vector<Algorithm::Algorithm> algs = dlow.algorithms.vec();
  std::vector<char> done(algs.size(), 0);
  bool changed = false;
  const Variables& vars = dlow.orderedVars;
  for (const EquationArray* arr : {&dlow.orderedEqs, &dlow.removedEqs, &dlow.initialEqs}) {
    for (const Equation& q : equationList(*arr)) {
      const auto* a = q.is<ALGORITHM>();
      if (!a || a->index < 0 || static_cast<size_t>(a->index) >= algs.size() || done[a->index]) continue;
      done[a->index] = 1;
      Algorithm::Algorithm& alg = algs[static_cast<size_t>(a->index)];
      // The variables the leading plain assignments (at positions known at
      // translation) set whole before anything reads them.
      std::set<std::string> setFirst, read;
      for (const Algorithm::Statement& s : alg.statementLst) {
        DAE::ComponentRef target = DAE::WILD{};
        DAE::ExpType targetType = DAE::ET_OTHER{};
        const DAE::Exp* rhs = nullptr;
        if (const auto* as = s.is<Algorithm::STMT_ASSIGN>()) {
          const auto* c = as->lhs.is<DAE::CREF>();
          if (!c) break;
          target = c->componentRef;
          targetType = c->type;
          rhs = &as->rhs;
        } else if (const auto* aa = s.is<Algorithm::STMT_ASSIGN_ARR>()) {
          target = aa->componentRef;
          rhs = &aa->rhs;
        } else {
          break;
        }
        bool varying = false;
        for (const DAE::ComponentRef* r = &target; r;) {
          const std::vector<DAE::Subscript>* subs = nullptr;
          if (const auto* q = r->is<DAE::CREF_QUAL>()) {
            subs = &q->subscripts;
            r = &q->rest;
          } else if (const auto* id = r->is<DAE::CREF_IDENT>()) {
            subs = &id->subscripts;
            r = nullptr;
          } else {
            break;
          }
          for (const DAE::Subscript& sub : *subs)
            if (!sub.is<DAE::INDEX>() || !Exp::isConst(sub.as<DAE::INDEX>().exp)) varying = true;
        }
        if (target.is<DAE::WILD>() || varying) break;
        for (const DAE::Exp& r : statesAndVarsExp(*rhs, vars))
          if (const auto* c = r.is<DAE::CREF>()) read.insert(Exp::printComponentRefStr(c->componentRef));
        Exps outs;
        assignedElements(target, targetType, vars, outs);
        for (const DAE::Exp& o : outs)
          if (const auto* c = o.is<DAE::CREF>()) {
            const std::string name = Exp::printComponentRefStr(c->componentRef);
            if (!read.count(name)) setFirst.insert(name);
          }
      }
      // What a when-statement assigns is discrete: it keeps its value
      // between the instants of its condition.
      std::set<std::string> inWhen;
      bool whenRead = true;
      std::function<void(const std::vector<Algorithm::Statement>&)> whens =
          [&](const std::vector<Algorithm::Statement>& ss) {
            for (const Algorithm::Statement& s : ss) {
              if (s.is<Algorithm::STMT_WHEN>()) {
                try {
                  for (const DAE::Exp& o : wholeWhereVarying(statementInOut(vars, s).second, vars))
                    for (const DAE::ComponentRef& c : Exp::getCrefFromExp(o)) {
                      inWhen.insert(Exp::printComponentRefStr(c));
                      if (auto found = getVarOpt(c, vars))
                        for (const Var& v : found->first) inWhen.insert(Exp::printComponentRefStr(v.varName));
                    }
                } catch (const Failure&) {
                  whenRead = false;
                }
              } else if (const auto* i = s.is<Algorithm::STMT_IF>()) {
                whens(i->statements);
                for (const Algorithm::Else* e = &i->elseBranch;;) {
                  if (const auto* ei = e->is<Algorithm::ELSEIF>()) {
                    whens(ei->statements);
                    e = &ei->elseBranch;
                  } else {
                    if (const auto* el = e->is<Algorithm::ELSE>()) whens(el->statements);
                    break;
                  }
                }
              } else if (const auto* f = s.is<Algorithm::STMT_FOR>()) {
                whens(f->statements);
              } else if (const auto* w = s.is<Algorithm::STMT_WHILE>()) {
                whens(w->statements);
              }
            }
          };
      whens(alg.statementLst);
      if (!whenRead) continue;
      std::vector<Algorithm::Statement> starts;
      std::set<std::string> seen;
      for (const DAE::Exp& o : a->out) {
        const auto* c = o.is<DAE::CREF>();
        if (!c) continue;
        auto found = getVarOpt(c->componentRef, vars);
        if (!found) continue;
        for (const Var& v : found->first) {
          if (!v.varKind.is<VARIABLE>() || !v.varType.is<REAL>()) continue;
          const std::string name = Exp::printComponentRefStr(v.varName);
          if (setFirst.count(name) || inWhen.count(name) || !seen.insert(name).second) continue;
          const DAE::Exp start = DAEUtil::getStartAttr(v.values);
          if (!statesAndVarsExp(start, vars).empty()) continue;
          starts.push_back(Algorithm::STMT_ASSIGN{DAE::ET_REAL{}, DAE::CREF{v.varName, DAE::ET_REAL{}}, start});
        }
      }
      if (starts.empty()) continue;
      starts.insert(starts.end(), alg.statementLst.begin(), alg.statementLst.end());
      alg.statementLst = std::move(starts);
      changed = true;
    }
  }
  if (!changed) return dlow;
  DAELow out = dlow;
  out.algorithms = Array<Algorithm::Algorithm>(std::move(algs));
  return out;
}

namespace {

using Stmts = std::vector<Algorithm::Statement>;

// The reference of the array variable c with its subscripts completed by
// ":" up to its number of dimensions (x[i] of x[2, 2, 2] is x[i, :, :]),
// typed as the whole array; none where the variable's sizes are not known
// or c names no such part.
std::optional<DAE::ComponentRef> completedPart(const DAE::ComponentRef& array,
                                               const std::vector<DAE::Subscript>& given,
                                               const DAE::ExpType& element, const Variables& vars) {
  const auto* id = array.is<DAE::CREF_IDENT>();
  if (!id || !id->subscripts.empty()) return std::nullopt;
  std::optional<std::vector<Var>> elements = arrayElementVars(array, vars);
  if (!elements || elements->empty()) return std::nullopt;
  const std::vector<DAE::Subscript>& dims = elements->front().arryDim;
  if (given.empty() || given.size() >= dims.size()) return std::nullopt;
  std::vector<std::optional<long>> sizes;
  for (const DAE::Subscript& d : dims) {
    const auto* i = d.is<DAE::INDEX>();
    const auto* n = i ? i->exp.is<DAE::ICONST>() : nullptr;
    if (!n) return std::nullopt;
    sizes.push_back(n->value);
  }
  std::vector<DAE::Subscript> subs = given;
  while (subs.size() < dims.size()) subs.push_back(DAE::WHOLEDIM{});
  return DAE::ComponentRef(DAE::CREF_IDENT{id->ident, DAE::ET_ARRAY{element, std::move(sizes)}, std::move(subs)});
}

DAE::ExpType elementTypeOf(const DAE::ExpType& t) {
  if (const auto* a = t.is<DAE::ET_ARRAY>()) return elementTypeOf(a->elementType);
  return t;
}

// x[i] := e of an array variable x with more dimensions than subscripts,
// as the slice assignment x[i, :] (x[i, :, :] ...); none for another target.
std::optional<Algorithm::Statement> asSliceAssignment(const Algorithm::STMT_ASSIGN& a, const Variables& vars) {
  const auto* s = a.lhs.is<DAE::ASUB>();
  const auto* c = s ? s->array.is<DAE::CREF>() : nullptr;
  if (!c) return std::nullopt;
  const DAE::ExpType part = Exp::typeof(a.lhs);
  if (!part.is<DAE::ET_ARRAY>()) return std::nullopt;
  std::vector<DAE::Subscript> given;
  for (const DAE::Exp& x : s->subscripts) given.push_back(DAE::INDEX{x});
  std::optional<DAE::ComponentRef> target = completedPart(c->componentRef, given, elementTypeOf(part), vars);
  if (!target) return std::nullopt;
  return Algorithm::STMT_ASSIGN_ARR{a.type, std::move(*target), a.rhs};
}

// A slice assignment with fewer subscripts than its array has dimensions
// (x[i, :] of x[2, 2, 2]) with the rest made ":"; none where it has them
// all.
std::optional<Algorithm::Statement> completedSlice(const Algorithm::STMT_ASSIGN_ARR& a, const Variables& vars) {
  const auto* id = a.componentRef.is<DAE::CREF_IDENT>();
  if (!id || id->subscripts.empty()) return std::nullopt;
  const DAE::ComponentRef array = DAE::CREF_IDENT{id->ident, id->type, {}};
  std::optional<DAE::ComponentRef> target = completedPart(array, id->subscripts, elementTypeOf(a.type), vars);
  if (!target) return std::nullopt;
  return Algorithm::STMT_ASSIGN_ARR{a.type, std::move(*target), a.rhs};
}

bool isRecordType(const DAE::ExpType& t) {
  const auto* c = t.is<DAE::ET_COMPLEX>();
  return c && c->state.is<ClassInf::RECORD>();
}

// Whether the statements write a record at a position that reads the
// iterator (rs[i] := ...), and hold no break or return, which a loop run as
// its passes would not keep.
bool writesRecordAtIterator(const Stmts& stmts, const DAE::Exp& iterator, bool& leaves) {
  bool found = false;
  std::function<void(const Stmts&)> walk;
  std::function<void(const Algorithm::Else&)> walkElse = [&](const Algorithm::Else& e) {
    if (const auto* ei = e.is<Algorithm::ELSEIF>()) {
      walk(ei->statements);
      walkElse(ei->elseBranch);
    } else if (const auto* el = e.is<Algorithm::ELSE>()) {
      walk(el->statements);
    }
  };
  walk = [&](const Stmts& ss) {
    for (const Algorithm::Statement& s : ss) {
      if (s.is<Algorithm::STMT_BREAK>() || s.is<Algorithm::STMT_RETURN>()) leaves = true;
      if (const auto* a = s.is<Algorithm::STMT_ASSIGN>()) {
        if ((a->lhs.is<DAE::ASUB>() || a->lhs.is<DAE::CREF>()) && isRecordType(Exp::typeof(a->lhs)) &&
            isLoopDependent(a->lhs, iterator))
          found = true;
      } else if (const auto* i = s.is<Algorithm::STMT_IF>()) {
        walk(i->statements);
        walkElse(i->elseBranch);
      } else if (const auto* f = s.is<Algorithm::STMT_FOR>()) {
        walk(f->statements);
      } else if (const auto* w = s.is<Algorithm::STMT_WHILE>()) {
        walk(w->statements);
      } else if (const auto* w = s.is<Algorithm::STMT_WHEN>()) {
        walk(w->statements);
        if (w->elseWhen) walk({*w->elseWhen});
      }
    }
  };
  walk(stmts);
  return found;
}

// The statements with the iterator given the value v; a nested loop over
// an iterator of the same name keeps its own.
Stmts atValue(const Stmts& stmts, const DAE::Exp& iterator, const DAE::Exp& v);

Algorithm::Else atValueElse(const Algorithm::Else& e, const DAE::Exp& iterator, const DAE::Exp& v) {
  const auto x = [&](const DAE::Exp& y) { return Exp::replaceExp(y, iterator, v).first; };
  if (const auto* ei = e.is<Algorithm::ELSEIF>())
    return Algorithm::ELSEIF{x(ei->condition), atValue(ei->statements, iterator, v),
                             atValueElse(ei->elseBranch, iterator, v)};
  if (const auto* el = e.is<Algorithm::ELSE>()) return Algorithm::ELSE{atValue(el->statements, iterator, v)};
  return e;
}

Algorithm::Statement atValue(const Algorithm::Statement& s, const DAE::Exp& iterator, const DAE::Exp& v) {
  const auto x = [&](const DAE::Exp& y) { return Exp::replaceExp(y, iterator, v).first; };
  if (const auto* a = s.is<Algorithm::STMT_ASSIGN>()) {
    DAE::Exp lhs = x(a->lhs);
    // rs[1] as the reference of the element, as written at a constant
    // position.
    if (lhs.is<DAE::ASUB>()) {
      const DAE::Exp ref = tryAsubToCref(lhs);
      if (const auto* c = ref.is<DAE::CREF>()) lhs = DAE::CREF{c->componentRef, Exp::typeof(lhs)};
    }
    // A record element read at the pass's position (rs1[i] at 1) likewise,
    // so that it is copied as a record written at a constant position.
    DAE::Exp rhs = x(a->rhs);
    if (rhs.is<DAE::ASUB>() && isRecordType(Exp::typeof(rhs))) {
      const DAE::Exp ref = tryAsubToCref(rhs);
      if (const auto* c = ref.is<DAE::CREF>()) rhs = DAE::CREF{c->componentRef, Exp::typeof(rhs)};
    }
    return Algorithm::STMT_ASSIGN{a->type, std::move(lhs), std::move(rhs)};
  }
  if (const auto* t = s.is<Algorithm::STMT_TUPLE_ASSIGN>()) {
    std::vector<DAE::Exp> lhs;
    for (const DAE::Exp& e : t->lhsExps) lhs.push_back(x(e));
    return Algorithm::STMT_TUPLE_ASSIGN{t->type, std::move(lhs), x(t->rhs)};
  }
  if (const auto* a = s.is<Algorithm::STMT_ASSIGN_ARR>())
    return Algorithm::STMT_ASSIGN_ARR{a->type, crefAtIteration(a->componentRef, iterator, v), x(a->rhs)};
  if (const auto* i = s.is<Algorithm::STMT_IF>())
    return Algorithm::STMT_IF{x(i->condition), atValue(i->statements, iterator, v),
                              atValueElse(i->elseBranch, iterator, v)};
  if (const auto* f = s.is<Algorithm::STMT_FOR>()) {
    const DAE::Exp own = DAE::CREF{DAE::CREF_IDENT{f->iterator, DAE::ET_INT{}, {}}, DAE::ET_INT{}};
    const bool shadows = Exp::expEqual(own, iterator);
    return Algorithm::STMT_FOR{f->type, f->isArray, f->iterator, x(f->range),
                               shadows ? f->statements : atValue(f->statements, iterator, v)};
  }
  if (const auto* w = s.is<Algorithm::STMT_WHILE>())
    return Algorithm::STMT_WHILE{x(w->condition), atValue(w->statements, iterator, v)};
  if (const auto* w = s.is<Algorithm::STMT_WHEN>()) {
    std::optional<Algorithm::Statement> elseWhen;
    if (w->elseWhen) elseWhen = atValue(*w->elseWhen, iterator, v);
    return Algorithm::STMT_WHEN{x(w->condition), atValue(w->statements, iterator, v), std::move(elseWhen),
                                w->helpVarIndices};
  }
  if (const auto* a = s.is<Algorithm::STMT_ASSERT>()) return Algorithm::STMT_ASSERT{x(a->condition), x(a->message)};
  if (const auto* t = s.is<Algorithm::STMT_TERMINATE>()) return Algorithm::STMT_TERMINATE{x(t->message)};
  if (const auto* r = s.is<Algorithm::STMT_REINIT>()) return Algorithm::STMT_REINIT{x(r->variable), x(r->value)};
  if (const auto* c = s.is<Algorithm::STMT_NORETCALL>()) return Algorithm::STMT_NORETCALL{x(c->callExp)};
  return s;
}

Stmts atValue(const Stmts& stmts, const DAE::Exp& iterator, const DAE::Exp& v) {
  Stmts out;
  out.reserve(stmts.size());
  for (const Algorithm::Statement& s : stmts) out.push_back(atValue(s, iterator, v));
  return out;
}

// withNestedStatements of an if's elseif and else branches.
std::optional<Algorithm::Else> withNestedElse(const Algorithm::Else& e, const StatementsChange& lists) {
  if (const auto* ei = e.is<Algorithm::ELSEIF>()) {
    std::optional<Stmts> stmts = lists(ei->statements);
    std::optional<Algorithm::Else> rest = withNestedElse(ei->elseBranch, lists);
    if (!stmts && !rest) return std::nullopt;
    return Algorithm::ELSEIF{ei->condition, stmts ? std::move(*stmts) : ei->statements,
                             rest ? std::move(*rest) : ei->elseBranch};
  }
  if (const auto* el = e.is<Algorithm::ELSE>()) {
    std::optional<Stmts> stmts = lists(el->statements);
    if (!stmts) return std::nullopt;
    return Algorithm::ELSE{std::move(*stmts)};
  }
  return std::nullopt;
}

// The statements a statement becomes with its targets named (see
// modelAlgorithmTargets); none where it stays as it is.
std::optional<Stmts> namedTargets(const Algorithm::Statement& s, const Variables& vars);

// The statements with their targets named; none where every one stays.
std::optional<Stmts> namedTargets(const Stmts& stmts, const Variables& vars) {
  std::optional<Stmts> out;
  for (size_t k = 0; k < stmts.size(); ++k) {
    std::optional<Stmts> named = namedTargets(stmts[k], vars);
    if (!named) {
      if (out) out->push_back(stmts[k]);
      continue;
    }
    if (!out) {
      out.emplace();
      out->reserve(stmts.size());
      out->insert(out->end(), stmts.begin(), stmts.begin() + static_cast<std::ptrdiff_t>(k));
    }
    out->insert(out->end(), std::make_move_iterator(named->begin()), std::make_move_iterator(named->end()));
  }
  return out;
}

std::optional<Stmts> namedTargets(const Algorithm::Statement& s, const Variables& vars) {
  auto one = [](std::optional<Algorithm::Statement> x) -> std::optional<Stmts> {
    if (!x) return std::nullopt;
    return Stmts{std::move(*x)};
  };
  if (const auto* a = s.is<Algorithm::STMT_ASSIGN>()) return one(asSliceAssignment(*a, vars));
  if (const auto* a = s.is<Algorithm::STMT_ASSIGN_ARR>()) return one(completedSlice(*a, vars));
  if (const auto* f = s.is<Algorithm::STMT_FOR>()) {
    const DAE::Exp iterator = DAE::CREF{DAE::CREF_IDENT{f->iterator, DAE::ET_INT{}, {}}, DAE::ET_INT{}};
    const auto* values = f->range.is<DAE::ARRAY>();
    bool leaves = false;
    if (values && writesRecordAtIterator(f->statements, iterator, leaves) && !leaves) {
      Stmts out;
      for (const DAE::Exp& v : values->elements) {
        Stmts pass = atValue(f->statements, iterator, v);
        std::optional<Stmts> named = namedTargets(pass, vars);
        const Stmts& taken = named ? *named : pass;
        out.insert(out.end(), taken.begin(), taken.end());
      }
      return out;
    }
  }
  // A when's elsewhen is one statement: one that would become several
  // stays as it is.
  auto elseWhen = [&](const Algorithm::Statement& w) -> std::optional<Algorithm::Statement> {
    std::optional<Stmts> named = namedTargets(w, vars);
    if (!named || named->size() != 1) return std::nullopt;
    return std::move(named->front());
  };
  return one(withNestedStatements(
      s, [&](const Stmts& stmts) { return namedTargets(stmts, vars); }, elseWhen));
}

}  // namespace

std::optional<Algorithm::Statement> withNestedStatements(const Algorithm::Statement& s, const StatementsChange& lists,
                                                         const StatementChange& one) {
  if (const auto* i = s.is<Algorithm::STMT_IF>()) {
    std::optional<Stmts> stmts = lists(i->statements);
    std::optional<Algorithm::Else> rest = withNestedElse(i->elseBranch, lists);
    if (!stmts && !rest) return std::nullopt;
    return Algorithm::STMT_IF{i->condition, stmts ? std::move(*stmts) : i->statements,
                              rest ? std::move(*rest) : i->elseBranch};
  }
  if (const auto* f = s.is<Algorithm::STMT_FOR>()) {
    std::optional<Stmts> stmts = lists(f->statements);
    if (!stmts) return std::nullopt;
    return Algorithm::STMT_FOR{f->type, f->isArray, f->iterator, f->range, std::move(*stmts)};
  }
  if (const auto* w = s.is<Algorithm::STMT_WHILE>()) {
    std::optional<Stmts> stmts = lists(w->statements);
    if (!stmts) return std::nullopt;
    return Algorithm::STMT_WHILE{w->condition, std::move(*stmts)};
  }
  if (const auto* w = s.is<Algorithm::STMT_WHEN>()) {
    std::optional<Stmts> stmts = lists(w->statements);
    std::optional<Algorithm::Statement> elseWhen = w->elseWhen ? one(*w->elseWhen) : std::nullopt;
    if (!stmts && !elseWhen) return std::nullopt;
    return Algorithm::STMT_WHEN{w->condition, stmts ? std::move(*stmts) : w->statements,
                                elseWhen ? std::move(elseWhen) : w->elseWhen, w->helpVarIndices};
  }
  return std::nullopt;
}

std::vector<Algorithm::Algorithm> modelAlgorithmTargets(std::vector<Algorithm::Algorithm> algs,
                                                      const Variables& vars) {
  for (Algorithm::Algorithm& a : algs)
    if (std::optional<Stmts> named = namedTargets(a.statementLst, vars)) a.statementLst = std::move(*named);
  return algs;
}

std::pair<std::vector<Equation>, long> lowerAlgorithms2(const Variables& vars,
                                                         const std::vector<Algorithm::Algorithm>& algs, long first) {
  std::vector<Equation> out;
  long i = first;
  for (const Algorithm::Algorithm& a : algs) {
    auto [in, outs] = algorithmInOut(vars, a.statementLst);
    for (size_t c = 0; c < outs.size(); ++c) out.push_back(ALGORITHM{i, in, outs, DAE::emptyElementSource});
    ++i;
  }
  return {out, i};
}

}  // namespace DAELow
