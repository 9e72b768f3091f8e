// Inlining applied to every expression of flat-model elements, algorithm
// statements, function bodies and the equation system.
#include "backend/Inline.hpp"
#include "util/Debug.hpp"

namespace Inline {

namespace {

using Fns = std::vector<DAE::Element>;

// Gives one result per input, in the same order, so argument lists and tuple targets keep their
// positions. inlineExp hands back an expression it cannot inline, so one bad entry does not stop
// the others.
std::vector<DAE::Exp> exps(const std::vector<DAE::Exp>& es, const Fns& f) {
  std::vector<DAE::Exp> out;
  out.reserve(es.size());
  for (const DAE::Exp& e : es) out.push_back(inlineExp(e, f));
  return out;
}

// The statement count stays the same. getRhsExp accepts only an algorithm section of exactly one
// statement, so a function body that could be inlined before this walk still has the required
// shape after it.
std::vector<Algorithm::Statement> stmts(const std::vector<Algorithm::Statement>& ss, const Fns& f) {
  std::vector<Algorithm::Statement> out;
  out.reserve(ss.size());
  for (const Algorithm::Statement& s : ss) out.push_back(inlineStatement(s, f));
  return out;
}

// For places that hold a single element, such as an elsewhen part or a constructor. A Failure
// while rewriting e is already caught in inlineDAEElements, which then returns e itself; the size
// check guards the rule that one element in gives one element out.
DAE::Element one(const DAE::Element& e, const Fns& f) {
  std::vector<DAE::Element> l = inlineDAEElements({e}, f);
  if (l.size() != 1) fail();
  return l.front();
}

// Serves both IF_EQUATION and INITIAL_IF_EQUATION, so R must have these four fields in this order.
// Each condition belongs to the branch at the same position; neither list is shortened or
// reordered, which keeps the pairs together.
template <class R>
R ifEquation(const R& i, const Fns& f) {
  std::vector<std::vector<DAE::Element>> branches;
  for (const auto& b : i.trueBranches) branches.push_back(inlineDAEElements(b, f));
  return R{exps(i.conditions, f), std::move(branches), inlineDAEElements(i.elseBranch, f), i.source};
}

// Rebuilds one element with its expressions inlined and its source copied. For example, with an
// inlinable f whose input is u and whose body is y := u * 2, the equation a = f(b) + 1 becomes a =
// (b * 2) + 1: the right side is searched, u is bound to b, and the body's right side takes the
// place of the call.
DAE::Element element(const DAE::Element& e, const Fns& f) {
  using namespace DAE;
  if (const auto* v = e.is<VAR>()) {
    // Without a binding there is nothing to inline. With one, the record is copied first, so all
    // its other fields carry over and only the binding changes.
    if (!v->binding) return e;
    VAR o = *v;
    o.binding = inlineExp(*v->binding, f);
    return o;
  }
  // The defined variable is a component reference, not an expression, so it is copied. The
  // equation records below have expressions on both sides and inline both.
  if (const auto* d = e.is<DEFINE>()) return DEFINE{d->componentRef, inlineExp(d->exp, f), d->source};
  if (const auto* d = e.is<INITIALDEFINE>()) return INITIALDEFINE{d->componentRef, inlineExp(d->exp, f), d->source};
  if (const auto* q = e.is<EQUATION>()) return EQUATION{inlineExp(q->lhs, f), inlineExp(q->rhs, f), q->source};
  if (const auto* q = e.is<ARRAY_EQUATION>())
    return ARRAY_EQUATION{q->dimensions, inlineExp(q->lhs, f), inlineExp(q->rhs, f), q->source};
  if (const auto* q = e.is<COMPLEX_EQUATION>()) return COMPLEX_EQUATION{inlineExp(q->lhs, f), inlineExp(q->rhs, f), q->source};
  if (const auto* q = e.is<INITIAL_COMPLEX_EQUATION>())
    return INITIAL_COMPLEX_EQUATION{inlineExp(q->lhs, f), inlineExp(q->rhs, f), q->source};
  if (const auto* w = e.is<WHEN_EQUATION>()) {
    std::optional<Element> elsewhen;
    DAE::Exp c = inlineExp(w->condition, f);
    std::vector<Element> body = inlineDAEElements(w->equations, f);
    if (w->elsewhen) elsewhen = one(*w->elsewhen, f);
    return WHEN_EQUATION{c, body, elsewhen, w->source};
  }
  if (const auto* i = e.is<IF_EQUATION>()) return ifEquation(*i, f);
  if (const auto* i = e.is<INITIAL_IF_EQUATION>()) return ifEquation(*i, f);
  if (const auto* q = e.is<INITIALEQUATION>()) return INITIALEQUATION{inlineExp(q->lhs, f), inlineExp(q->rhs, f), q->source};
  if (const auto* a = e.is<ALGORITHM>()) return ALGORITHM{inlineAlgorithm(a->algorithm, f), a->source};
  if (const auto* a = e.is<INITIALALGORITHM>()) return INITIALALGORITHM{inlineAlgorithm(a->algorithm, f), a->source};
  if (const auto* c = e.is<COMP>()) return COMP{c->name, inlineDAEElements(c->elements, f), c->source};
  // Only the first definition is rewritten, the same one inlineOne reads when it replaces a call;
  // later definitions are carried over by the copy. An empty list is returned early because
  // front() needs at least one entry.
  if (const auto* fn = e.is<FUNCTION>()) {
    if (fn->definitions.empty()) return e;
    FUNCTION o = *fn;
    if (const auto* b = fn->definitions.front().is<FUNCTION_DEF>()) {
      o.definitions.front() = FUNCTION_DEF{inlineDAEElements(b->body, f)};
      return o;
    }
    if (const auto* x = fn->definitions.front().is<FUNCTION_EXT>()) {
      o.definitions.front() = FUNCTION_EXT{inlineDAEElements(x->body, f), x->externalDecl};
      return o;
    }
    return e;
  }
  if (const auto* x = e.is<EXTOBJECTCLASS>()) {
    Element c = one(x->constructor, f);
    return EXTOBJECTCLASS{x->path, c, one(x->destructor, f), x->source};
  }
  if (const auto* a = e.is<ASSERT>()) return ASSERT{inlineExp(a->condition, f), inlineExp(a->message, f), a->source};
  if (const auto* t = e.is<TERMINATE>()) return TERMINATE{inlineExp(t->message, f), t->source};
  if (const auto* r = e.is<REINIT>()) return REINIT{r->componentRef, inlineExp(r->exp, f), r->source};
  if (const auto* n = e.is<NORETCALL>()) return NORETCALL{n->path, exps(n->args, f), n->source};
  return e;
}

}  // namespace

// A Failure is contained per element: the element goes into the result as it was and the walk
// continues. Nested bodies come back through here too, so a failure deep in a branch costs only
// the innermost element that holds it.
std::vector<DAE::Element> inlineDAEElements(const std::vector<DAE::Element>& elements, const Fns& f) {
  std::vector<DAE::Element> out;
  out.reserve(elements.size());
  for (const DAE::Element& e : elements) {
    try {
      out.push_back(element(e, f));
    } catch (const Failure&) {
      out.push_back(e);
    }
  }
  return out;
}

// The list is both the text to rewrite and the source of the bodies, and the source is not updated
// on the way, so list order does not matter. If f calls g, g calls h and all are inlinable, f ends
// up calling h, because g's body is taken as passed, while g itself receives h's body.
std::vector<DAE::Element> inlineCallsInFunctions(const Fns& functions) { return inlineDAEElements(functions, functions); }

Algorithm::Algorithm inlineAlgorithm(const Algorithm::Algorithm& section, const Fns& f) {
  return Algorithm::ALGORITHM{stmts(section.statementLst, f)};
}

// Follows an elseif chain by recursion, one level per ELSEIF, until ELSE or a record without
// statements, which is returned as it is.
Algorithm::Else inlineElse(const Algorithm::Else& e, const Fns& f) {
  try {
    if (const auto* i = e.is<Algorithm::ELSEIF>())
      return Algorithm::ELSEIF{inlineExp(i->condition, f), stmts(i->statements, f), inlineElse(i->elseBranch, f)};
    if (const auto* l = e.is<Algorithm::ELSE>()) return Algorithm::ELSE{stmts(l->statements, f)};
  } catch (const Failure&) {
  }
  return e;
}

// Nested statement lists come back here through stmts. Kinds without a case, and a statement whose
// rewriting raises Failure, are returned unchanged. Targets held as expressions are walked like
// values, while the component reference of STMT_ASSIGN_ARR is copied.
Algorithm::Statement inlineStatement(const Algorithm::Statement& s, const Fns& f) {
  using namespace Algorithm;
  try {
    if (const auto* a = s.is<STMT_ASSIGN>()) return STMT_ASSIGN{a->type, inlineExp(a->lhs, f), inlineExp(a->rhs, f)};
    if (const auto* a = s.is<STMT_TUPLE_ASSIGN>()) return STMT_TUPLE_ASSIGN{a->type, exps(a->lhsExps, f), inlineExp(a->rhs, f)};
    if (const auto* a = s.is<STMT_ASSIGN_ARR>()) return STMT_ASSIGN_ARR{a->type, a->componentRef, inlineExp(a->rhs, f)};
    if (const auto* i = s.is<STMT_IF>()) return STMT_IF{inlineExp(i->condition, f), stmts(i->statements, f), inlineElse(i->elseBranch, f)};
    if (const auto* x = s.is<STMT_FOR>())
      return STMT_FOR{x->type, x->isArray, x->iterator, inlineExp(x->range, f), stmts(x->statements, f)};
    if (const auto* w = s.is<STMT_WHILE>()) return STMT_WHILE{inlineExp(w->condition, f), stmts(w->statements, f)};
    // The elsewhen part is itself a statement, so recursion handles the whole chain. The
    // helpVarIndices are copied, as inlining adds and removes no when statement.
    if (const auto* w = s.is<STMT_WHEN>()) {
      std::optional<Statement> elseWhen;
      DAE::Exp c = inlineExp(w->condition, f);
      std::vector<Statement> body = stmts(w->statements, f);
      if (w->elseWhen) elseWhen = inlineStatement(*w->elseWhen, f);
      return STMT_WHEN{c, body, elseWhen, w->helpVarIndices};
    }
    if (const auto* a = s.is<STMT_ASSERT>()) return STMT_ASSERT{inlineExp(a->condition, f), inlineExp(a->message, f)};
    if (const auto* t = s.is<STMT_TERMINATE>()) return STMT_TERMINATE{inlineExp(t->message, f)};
    if (const auto* r = s.is<STMT_REINIT>()) return STMT_REINIT{inlineExp(r->variable, f), inlineExp(r->value, f)};
    if (const auto* c = s.is<STMT_NORETCALL>()) return STMT_NORETCALL{inlineExp(c->callExp, f)};
    if (const auto* t = s.is<STMT_TRY>()) return STMT_TRY{stmts(t->statements, f)};
    if (const auto* c = s.is<STMT_CATCH>()) return STMT_CATCH{stmts(c->statements, f)};
    if (const auto* m = s.is<STMT_MATCHCASES>()) return STMT_MATCHCASES{exps(m->caseExps, f)};
  } catch (const Failure&) {
  }
  return s;
}

// ---------------------------------------------------------------------------
// The equation system.

namespace {

// Walks the elsewhen chain recursively; only the right side is an expression to inline, and index
// and left stay as they are at each level.
DAELow::WhenEquation inlineWhenEq(const DAELow::WhenEquation& w, const Fns& f) {
  const DAELow::WHEN_EQ& we = w.as<DAELow::WHEN_EQ>();
  std::optional<DAELow::WhenEquation> next;
  DAE::Exp right = inlineExp(we.right, f);
  if (we.elsewhenPart) next = inlineWhenEq(*we.elsewhenPart, f);
  return DAELow::WHEN_EQ{we.index, we.left, right, next};
}

// Unlike element, which returns an unknown kind unchanged, this fails for one, and inlineCalls
// then fails as a whole. A new equation kind therefore needs a case here. The index fields are
// copied; inlineCalls keeps the order and length of its lists, so positions in them do not shift.
DAELow::Equation inlineEq(const DAELow::Equation& q, const Fns& f) {
  if (const auto* e = q.is<DAELow::EQUATION>()) return DAELow::EQUATION{inlineExp(e->exp, f), inlineExp(e->scalar, f), e->source};
  if (const auto* a = q.is<DAELow::ARRAY_EQUATION>()) return DAELow::ARRAY_EQUATION{a->index, exps(a->crefOrDerCref, f), a->source};
  if (const auto* s = q.is<DAELow::SOLVED_EQUATION>())
    return DAELow::SOLVED_EQUATION{s->componentRef, inlineExp(s->exp, f), s->source};
  if (const auto* r = q.is<DAELow::RESIDUAL_EQUATION>()) return DAELow::RESIDUAL_EQUATION{inlineExp(r->exp, f), r->source};
  if (const auto* a = q.is<DAELow::ALGORITHM>()) return DAELow::ALGORITHM{a->index, exps(a->in, f), exps(a->out, f), a->source};
  if (const auto* w = q.is<DAELow::WHEN_EQUATION>()) return DAELow::WHEN_EQUATION{inlineWhenEq(w->whenEquation, f), w->source};
  fail();
}

// Only bindings change. Empty slots are kept, so slots [a, empty, b] give three slots again with b
// still third, and both arrSize and the element count can be copied. The remaining fields of vars
// carry over with the copy.
DAELow::Variables inlineVariables(const DAELow::Variables& vars, const Fns& f) {
  std::vector<DAELow::VarSlot> slots = vars.varArr.varOptArr.vec();
  for (DAELow::VarSlot& v : slots)
    if (v && v->bindExp) v->bindExp = inlineExp(*v->bindExp, f);
  DAELow::Variables out = vars;
  out.varArr = DAELow::VariableArray{vars.varArr.numberOfElements, vars.varArr.arrSize,
                                     Array<DAELow::VarSlot>(std::move(slots))};
  return out;
}

// Empty slots stay in place here as well, so equation positions are the same before and after. A
// Failure from inlineEq is not caught here and passes to inlineCalls.
DAELow::EquationArray inlineEquationArray(const DAELow::EquationArray& eqs, const Fns& f) {
  std::vector<std::optional<DAELow::Equation>> slots = eqs.equOptArr.vec();
  for (std::optional<DAELow::Equation>& q : slots)
    if (q) q = inlineEq(*q, f);
  return DAELow::EquationArray{eqs.numberOfElement, eqs.arrSize, Array<std::optional<DAELow::Equation>>(std::move(slots))};
}

}  // namespace

// The result is complete or there is none: work goes into a copy, and a Failure from any step
// drops it, writes the failtrace line and fails again. A call that merely cannot be inlined is no
// such failure, since inlineExp returns the expression as it was.
DAELow::DAELow inlineCalls(const Fns& functions, const DAELow::DAELow& dlow) {
  const Fns& f = functions;
  try {
    DAELow::DAELow out = dlow;
    out.orderedVars = inlineVariables(dlow.orderedVars, f);
    out.knownVars = inlineVariables(dlow.knownVars, f);
    out.externalObjects = inlineVariables(dlow.externalObjects, f);
    out.orderedEqs = inlineEquationArray(dlow.orderedEqs, f);
    out.removedEqs = inlineEquationArray(dlow.removedEqs, f);
    out.initialEqs = inlineEquationArray(dlow.initialEqs, f);
    std::vector<DAELow::MultiDimEquation> ae;
    for (const DAELow::MultiDimEquation& m : dlow.arrayEqs.vec())
      ae.push_back(DAELow::MultiDimEquation{m.dimSize, inlineExp(m.left, f), inlineExp(m.right, f), m.source});
    out.arrayEqs = Array<DAELow::MultiDimEquation>(std::move(ae));
    std::vector<Algorithm::Algorithm> algs;
    for (const Algorithm::Algorithm& a : dlow.algorithms.vec()) algs.push_back(inlineAlgorithm(a, f));
    out.algorithms = Array<Algorithm::Algorithm>(std::move(algs));
    // Built from an empty record, so when clauses and zero crossings are appended in their old
    // order. The occurrence lists of a zero crossing are copied, which relies on equations and
    // when clauses keeping their positions.
    DAELow::EventInfo ev;
    for (const DAELow::WhenClause& w : dlow.eventInfo.whenClauseLst) {
      DAELow::WhenClause c{inlineExp(w.condition, f), {}, w.elseClause};
      for (const DAELow::ReinitStatement& r : w.reinitStmtLst)
        c.reinitStmtLst.push_back(DAELow::ReinitStatement{r.stateVar, inlineExp(r.value, f), r.source});
      ev.whenClauseLst.push_back(std::move(c));
    }
    for (const DAELow::ZeroCrossing& z : dlow.eventInfo.zeroCrossingLst)
      ev.zeroCrossingLst.push_back(DAELow::ZeroCrossing{inlineExp(z.relation, f), z.occurEquLst, z.occurWhenLst});
    out.eventInfo = std::move(ev);
    std::vector<DAELow::ExternalObjectClass> classes;
    for (const DAELow::ExternalObjectClass& c : dlow.extObjClasses) {
      // front() is valid because inlineDAEElements returns exactly one element for a list of one,
      // even when the rewriting fails.
      std::vector<DAE::Element> ctor = inlineDAEElements({c.constructor}, f);
      std::vector<DAE::Element> dtor = inlineDAEElements({c.destructor}, f);
      classes.push_back(DAELow::ExternalObjectClass{c.path, ctor.front(), dtor.front(), c.source});
    }
    out.extObjClasses = std::move(classes);
    return out;
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "Inline.inlineCalls failed");
  fail();
}

}  // namespace Inline
