// The partial-evaluation pass over flat-model elements, algorithm statements
// and the equation system, the function list threaded in visiting order.
#include "model/Exp.hpp"
#include "backend/PartFn.hpp"
#include "util/Debug.hpp"

namespace PartFn {

namespace {

using Elements = std::vector<DAE::Element>;

// The list in the result carries whatever elabExp did to it during the walk, so it must be the
// input of the next visit. Passing the same fns to two visits would lose the first one's changes,
// which is why callers hand on f1, f2 and f3 in turn.
std::pair<DAE::Exp, Functions> visit(const DAE::Exp& e, const Functions& fns) { return Exp::traverseExp(e, elabExp, fns); }

// A one-element list walked: its one element.
std::pair<DAE::Element, Functions> elabOne(const DAE::Element& e, const Functions& fns) {
  // elabElements keeps an element whose case fails, so one element in gives one element out and
  // such a failure does not reach the caller. If e is a function with a pending list entry, the
  // entry is replaced before this call returns.
  auto [l, f] = elabElements({e}, fns);
  if (l.size() != 1) fail();
  return {std::move(l.front()), std::move(f)};
}

template <class R>
std::pair<DAE::Element, Functions> elabIf(const R& i, const Functions& fns) {
  auto [conds, f1] = elabExpList(i.conditions, fns);
  // An if is rewritten only when it has exactly one true branch. With two, this fails,
  // elabElements keeps the whole equation as it was, and the list f1 from the conditions is
  // dropped too.
  if (i.trueBranches.size() != 1) fail();
  auto [branch, f2] = elabElements(i.trueBranches.front(), f1);
  auto [elseBranch, f3] = elabElements(i.elseBranch, f2);
  return {R{std::move(conds), {std::move(branch)}, std::move(elseBranch), i.source}, std::move(f3)};
}

template <class R>
std::pair<DAE::Element, Functions> elabTwo(const R& q, const Functions& fns) {
  auto [l, f1] = visit(q.lhs, fns);
  auto [r, f2] = visit(q.rhs, f1);
  // Starting from a copy carries over the fields other than the two sides, whatever the element
  // type has, so one template can serve plain, array, complex and initial equations.
  R o = q;
  o.lhs = std::move(l);
  o.rhs = std::move(r);
  return {DAE::Element(std::move(o)), std::move(f2)};
}

// One element with its fields rewritten. A FUNCTION with a Modelica body
// also names the function-list entry that its rewritten form replaces once
// the rest of the list has been walked.
struct Rewritten {
  DAE::Element element;
  Functions functions;
  // True only for a FUNCTION whose definition is a FUNCTION_DEF. elabElements then checks the name
  // with inList and queues the element. A FUNCTION_EXT leaves it false, so its rewritten form goes
  // into the element list but not into the function list.
  bool replaceInList = false;
};

// Picks the case by element kind, then rebuilds the element while the list passes from field to
// field. Component references, paths and sources are copied without a walk. The input is const and
// partial results are local, so a Failure halfway leaves nothing for the caller to undo.
Rewritten elabElement(const DAE::Element& e, const Functions& fns) {
  using namespace DAE;
  auto plain = [](std::pair<Element, Functions> p) { return Rewritten{std::move(p.first), std::move(p.second)}; };
  if (const auto* v = e.is<VAR>()) {
    auto [b, f] = elabExpOption(v->binding, fns);
    VAR o = *v;
    o.binding = std::move(b);
    return Rewritten{std::move(o), std::move(f)};
  }
  if (const auto* d = e.is<DEFINE>()) {
    auto [x, f] = visit(d->exp, fns);
    return Rewritten{DEFINE{d->componentRef, std::move(x), d->source}, std::move(f)};
  }
  if (const auto* d = e.is<INITIALDEFINE>()) {
    auto [x, f] = visit(d->exp, fns);
    return Rewritten{INITIALDEFINE{d->componentRef, std::move(x), d->source}, std::move(f)};
  }
  if (const auto* q = e.is<EQUATION>()) return plain(elabTwo(*q, fns));
  if (const auto* q = e.is<ARRAY_EQUATION>()) return plain(elabTwo(*q, fns));
  if (const auto* q = e.is<COMPLEX_EQUATION>()) return plain(elabTwo(*q, fns));
  if (const auto* q = e.is<INITIAL_COMPLEX_EQUATION>()) return plain(elabTwo(*q, fns));
  if (const auto* w = e.is<WHEN_EQUATION>()) {
    auto [c, f1] = visit(w->condition, fns);
    auto [body, f2] = elabElements(w->equations, f1);
    std::optional<Element> elsewhen;
    // The elsewhen goes last and through elabOne. One that cannot be rewritten comes back
    // unchanged, and the when equation around it still gets its new condition and body. Moving f3
    // into f2 makes the return below hand on the newest list.
    if (w->elsewhen) {
      auto [x, f3] = elabOne(*w->elsewhen, f2);
      elsewhen = std::move(x);
      f2 = std::move(f3);
    }
    return Rewritten{WHEN_EQUATION{std::move(c), std::move(body), std::move(elsewhen), w->source}, std::move(f2)};
  }
  if (const auto* i = e.is<IF_EQUATION>()) return plain(elabIf(*i, fns));
  if (const auto* i = e.is<INITIAL_IF_EQUATION>()) return plain(elabIf(*i, fns));
  if (const auto* q = e.is<INITIALEQUATION>()) return plain(elabTwo(*q, fns));
  if (const auto* a = e.is<ALGORITHM>()) {
    auto [alg, f] = elabAlg(a->algorithm, fns);
    return Rewritten{ALGORITHM{std::move(alg), a->source}, std::move(f)};
  }
  if (const auto* a = e.is<INITIALALGORITHM>()) {
    auto [alg, f] = elabAlg(a->algorithm, fns);
    return Rewritten{INITIALALGORITHM{std::move(alg), a->source}, std::move(f)};
  }
  if (const auto* c = e.is<COMP>()) {
    // The inner call makes its own replacements when the component's list ends. Later elements
    // inside the component still see the old body of a function rewritten there, while elements
    // after the component see the new one.
    auto [l, f] = elabElements(c->elements, fns);
    return Rewritten{COMP{c->name, std::move(l), c->source}, std::move(f)};
  }
  if (const auto* fn = e.is<FUNCTION>()) {
    // None or several definitions fail here, before front() is read, and the function stays as it
    // was.
    if (fn->definitions.size() != 1) fail();
    FUNCTION o = *fn;
    if (const auto* b = fn->definitions.front().is<FUNCTION_DEF>()) {
      auto [body, f] = elabElements(b->body, fns);
      o.definitions.front() = FUNCTION_DEF{std::move(body)};
      return Rewritten{std::move(o), std::move(f), true};
    }
    if (const auto* x = fn->definitions.front().is<FUNCTION_EXT>()) {
      auto [body, f] = elabElements(x->body, fns);
      o.definitions.front() = FUNCTION_EXT{std::move(body), x->externalDecl};
      return Rewritten{std::move(o), std::move(f)};
    }
    fail();
  }
  if (const auto* x = e.is<EXTOBJECTCLASS>()) {
    // The constructor's list entry, if it has one to replace, is replaced before the destructor is
    // walked, because elabOne finishes a whole one-element walk.
    auto [c, f1] = elabOne(x->constructor, fns);
    auto [d, f2] = elabOne(x->destructor, f1);
    return Rewritten{EXTOBJECTCLASS{x->path, std::move(c), std::move(d), x->source}, std::move(f2)};
  }
  if (const auto* a = e.is<ASSERT>()) {
    auto [c, f1] = visit(a->condition, fns);
    auto [m, f2] = visit(a->message, f1);
    return Rewritten{ASSERT{std::move(c), std::move(m), a->source}, std::move(f2)};
  }
  if (const auto* t = e.is<TERMINATE>()) {
    auto [m, f] = visit(t->message, fns);
    return Rewritten{TERMINATE{std::move(m), t->source}, std::move(f)};
  }
  if (const auto* r = e.is<REINIT>()) {
    auto [x, f] = visit(r->exp, fns);
    return Rewritten{REINIT{r->componentRef, std::move(x), r->source}, std::move(f)};
  }
  if (const auto* n = e.is<NORETCALL>()) {
    auto [args, f] = elabExpList(n->args, fns);
    return Rewritten{NORETCALL{n->path, std::move(args), n->source}, std::move(f)};
  }
  fail();  // EQUEQUATION, RECORD_CONSTRUCTOR and the rest stay as they are
}

// Matches by path, comparing both paths as component references and skipping entries that are not
// FUNCTION. The argument must itself be a FUNCTION, which holds because elabElements asks only
// when replaceInList is set.
bool inList(const DAE::Element& fn, const Functions& fns) {
  const DAE::ComponentRef name = Exp::pathToCref(fn.as<DAE::FUNCTION>().path);
  for (const DAE::Element& g : fns)
    if (const auto* f = g.is<DAE::FUNCTION>(); f != nullptr && Exp::crefEqual(Exp::pathToCref(f->path), name))
      return true;
  return false;
}

}  // namespace

// Each element before the rest, threading the list. A rewritten function
// body replaces its list entry only after the whole rest is walked, so later
// elements still see the old body; replacements apply last element first.
// An element whose case fails (or whose function is not in the list) stays
// as it was, and the rest starts from the list as it was before it.
std::pair<Elements, Functions> elabElements(const Elements& elements, const Functions& functions) {
  std::pair<Elements, Functions> out{{}, functions};
  out.first.reserve(elements.size());
  // For elements A, x, B, where A and B are rewritten functions, pending becomes 0, 2. After the
  // loop B is put in the list first, then A.
  std::vector<size_t> pending;  // positions in out.first of functions to put in the list
  for (const DAE::Element& x : elements) {
    try {
      Rewritten r = elabElement(x, out.second);
      // The name is looked up in r.functions, the list as the body's walk left it. Testing inside
      // the try means a missing name costs just this element's rewrite. The replacement loop below
      // runs outside the try, so a failure there would end the whole walk.
      if (r.replaceInList && !inList(r.element, r.functions)) {
        Debug::fprintln("failtrace", "- PartFn.replaceFnInFnLst failed");
        fail();
      }
      if (r.replaceInList) pending.push_back(out.first.size());
      out.first.push_back(std::move(r.element));
      // Assigned last, after everything that can raise a Failure, so the catch finds out.second
      // still as it was before x. Each pass adds one element, rewritten or original, which keeps
      // the output in step with the input.
      out.second = std::move(r.functions);
    } catch (const Failure&) {
      out.first.push_back(x);
    }
  }
  for (auto it = pending.rbegin(); it != pending.rend(); ++it)
    out.second = replaceFnInFnLst(out.first[*it], out.second);
  return out;
}

std::pair<Algorithm::Algorithm, Functions> elabAlg(const Algorithm::Algorithm& alg, const Functions& functions) {
  try {
    // Statements that cannot be rewritten are kept by elabStmts, so the new algorithm has as many
    // statements as the old one, in the same order.
    auto [stmts, f] = elabStmts(alg.statementLst, functions);
    return {Algorithm::ALGORITHM{std::move(stmts)}, std::move(f)};
  } catch (const Failure&) {
    Debug::fprintln("failtrace", "- PartFn.elabAlg failed");
    throw;
  }
}

namespace {

// Gives a rebuilt statement or a Failure, on which elabStmts copies s. Nested bodies go through
// elabStmts as well, so a failing statement in a loop body stays unchanged on its own. A failure
// in the loop's condition or range leaves the whole loop as it was, body included.
std::pair<Algorithm::Statement, Functions> elabStmt(const Algorithm::Statement& s, const Functions& fns) {
  using namespace Algorithm;
  if (const auto* a = s.is<STMT_ASSIGN>()) {
    auto [l, f1] = visit(a->lhs, fns);
    auto [r, f2] = visit(a->rhs, f1);
    return {STMT_ASSIGN{a->type, std::move(l), std::move(r)}, std::move(f2)};
  }
  if (const auto* a = s.is<STMT_TUPLE_ASSIGN>()) {
    auto [l, f1] = elabExpList(a->lhsExps, fns);
    auto [r, f2] = visit(a->rhs, f1);
    return {STMT_TUPLE_ASSIGN{a->type, std::move(l), std::move(r)}, std::move(f2)};
  }
  if (const auto* i = s.is<STMT_IF>()) {
    auto [c, f1] = visit(i->condition, fns);
    auto [body, f2] = elabStmts(i->statements, f1);
    auto [e, f3] = elabElse(i->elseBranch, f2);
    return {STMT_IF{std::move(c), std::move(body), std::move(e)}, std::move(f3)};
  }
  if (const auto* x = s.is<STMT_FOR>()) {
    auto [r, f1] = visit(x->range, fns);
    auto [body, f2] = elabStmts(x->statements, f1);
    return {STMT_FOR{x->type, x->isArray, x->iterator, std::move(r), std::move(body)}, std::move(f2)};
  }
  if (const auto* w = s.is<STMT_WHILE>()) {
    auto [c, f1] = visit(w->condition, fns);
    auto [body, f2] = elabStmts(w->statements, f1);
    return {STMT_WHILE{std::move(c), std::move(body)}, std::move(f2)};
  }
  if (const auto* w = s.is<STMT_WHEN>()) {
    auto [c, f1] = visit(w->condition, fns);
    auto [body, f2] = elabStmts(w->statements, f1);
    std::optional<Statement> elseWhen;
    if (w->elseWhen) {
      // The else-when is a statement itself, so it is walked as a list of one. If its case fails
      // it comes back unchanged and the outer when is still rewritten.
      auto [l, f3] = elabStmts({*w->elseWhen}, f2);
      if (l.size() != 1) fail();
      elseWhen = std::move(l.front());
      f2 = std::move(f3);
    }
    return {STMT_WHEN{std::move(c), std::move(body), std::move(elseWhen), w->helpVarIndices}, std::move(f2)};
  }
  if (const auto* a = s.is<STMT_ASSERT>()) {
    auto [c, f1] = visit(a->condition, fns);
    auto [m, f2] = visit(a->message, f1);
    return {STMT_ASSERT{std::move(c), std::move(m)}, std::move(f2)};
  }
  if (const auto* t = s.is<STMT_TERMINATE>()) {
    auto [m, f] = visit(t->message, fns);
    return {STMT_TERMINATE{std::move(m)}, std::move(f)};
  }
  if (const auto* r = s.is<STMT_REINIT>()) {
    // Here the variable is an expression and is visited too, unlike the REINIT element, whose
    // componentRef is copied.
    auto [v, f1] = visit(r->variable, fns);
    auto [x, f2] = visit(r->value, f1);
    return {STMT_REINIT{std::move(v), std::move(x)}, std::move(f2)};
  }
  if (const auto* c = s.is<STMT_NORETCALL>()) {
    auto [x, f] = visit(c->callExp, fns);
    return {STMT_NORETCALL{std::move(x)}, std::move(f)};
  }
  if (const auto* t = s.is<STMT_TRY>()) {
    auto [body, f] = elabStmts(t->statements, fns);
    return {STMT_TRY{std::move(body)}, std::move(f)};
  }
  if (const auto* c = s.is<STMT_CATCH>()) {
    auto [body, f] = elabStmts(c->statements, fns);
    return {STMT_CATCH{std::move(body)}, std::move(f)};
  }
  if (const auto* m = s.is<STMT_MATCHCASES>()) {
    auto [l, f] = elabExpList(m->caseExps, fns);
    return {STMT_MATCHCASES{std::move(l)}, std::move(f)};
  }
  fail();  // array assignments, return, break, throw, goto and labels are copied
}

}  // namespace

std::pair<std::vector<Algorithm::Statement>, Functions> elabStmts(const std::vector<Algorithm::Statement>& stmts,
                                                                  const Functions& functions) {
  std::pair<std::vector<Algorithm::Statement>, Functions> out{{}, functions};
  out.first.reserve(stmts.size());
  for (const Algorithm::Statement& s : stmts) {
    try {
      // The list moves on only when elabStmt succeeds. If the second of three statements fails,
      // the third starts from the list the first one left.
      auto [s2, f] = elabStmt(s, out.second);
      out.first.push_back(std::move(s2));
      out.second = std::move(f);
    } catch (const Failure&) {
      out.first.push_back(s);
    }
  }
  return out;
}

// There is no fallback at this level. A failing ELSEIF condition passes through elabStmt, and
// elabStmts then keeps the whole STMT_IF, dropping the condition and body already rewritten for
// it.
std::pair<Algorithm::Else, Functions> elabElse(const Algorithm::Else& e, const Functions& functions) {
  try {
    if (const auto* l = e.is<Algorithm::ELSE>()) {
      auto [body, f] = elabStmts(l->statements, functions);
      return {Algorithm::ELSE{std::move(body)}, std::move(f)};
    }
    if (const auto* i = e.is<Algorithm::ELSEIF>()) {
      auto [c, f1] = visit(i->condition, functions);
      auto [body, f2] = elabStmts(i->statements, f1);
      auto [inner, f3] = elabElse(i->elseBranch, f2);
      return {Algorithm::ELSEIF{std::move(c), std::move(body), std::move(inner)}, std::move(f3)};
    }
    // A branch that is neither ELSE nor ELSEIF is returned as it is. Failing here would undo the
    // rewrite of the if statement around it.
    return {e, functions};
  } catch (const Failure&) {
    Debug::fprintln("failtrace", "- PartFn.elabElse failed");
    throw;
  }
}

Functions createPartEvalFunctions(const Functions& functions) {
  try {
    // The functions serve both as the elements to walk and as the list to thread. Only the
    // threaded list is used: the rewritten bodies are put into it when the walk ends, and it also
    // holds whatever the expression walks did to it.
    Functions threaded = elabElements(functions, functions).second;
    Functions out;
    out.reserve(threaded.size());
    // The list is local, so its elements can be moved out. Entries that isFunctionElement refuses
    // are dropped, and the others keep their order.
    for (DAE::Element& e : threaded)
      if (isFunctionElement(e)) out.push_back(std::move(e));
    return out;
  } catch (const Failure&) {
    Debug::fprintln("failtrace", "PartFn.createPartEvalFunctions failed");
    throw;
  }
}

std::pair<DAE::DAElist, Functions> partEvalDAE(const DAE::DAElist& dae, const Functions& functions) {
  try {
    auto [elements, f] = elabElements(dae.elements, functions);
    // The functions stored in the flat model are copied as they came. The changed list goes back
    // separately, as the second part of the pair.
    return {DAE::DAElist{std::move(elements), dae.functions}, std::move(f)};
  } catch (const Failure&) {
    Debug::fprintln("failtrace", "- PartFn.partEvalDAE failed");
    throw;
  }
}

// ---------------------------------------------------------------------------
// The equation system: no fallback, a failure anywhere fails the whole.

namespace {

// Logs the message on a Failure and raises it again, so nested calls report from the inside out. A
// failing variable binding logs partEvalVarLst, then partEvalVars, then partEvalDAELow.
template <class F>
auto traced(const char* message, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const Failure&) {
    Debug::fprintln("failtrace", message);
    throw;
  }
}

std::pair<DAELow::Variables, Functions> partEvalVars(const DAELow::Variables& vars, const Functions& fns) {
  return traced("- PartFn.partEvalVars failed", [&] {
    std::vector<DAELow::VarSlot> slots = vars.varArr.varOptArr.vec();
    Functions f = fns;
    traced("- PartFn.partEvalVarLst failed", [&] {
      for (DAELow::VarSlot& v : slots) {
        // Empty slots are skipped but stay in place, so variables keep their positions and the
        // element count and array size copied below still fit.
        if (!v) continue;
        auto [b, f2] = elabExpOption(v->bindExp, f);
        v->bindExp = std::move(b);
        f = std::move(f2);
      }
      return 0;
    });
    // Copying the whole set first keeps its other members. They stay in step with the new array
    // because no slot has moved.
    DAELow::Variables out = vars;
    out.varArr = DAELow::VariableArray{vars.varArr.numberOfElements, vars.varArr.arrSize,
                                       Array<DAELow::VarSlot>(std::move(slots))};
    return std::pair<DAELow::Variables, Functions>{std::move(out), std::move(f)};
  });
}

std::pair<DAELow::WhenEquation, Functions> partEvalWhenEq(const DAELow::WhenEquation& w, const Functions& fns) {
  return traced("- PartFn.partEvalWhenEq failed", [&] {
    const DAELow::WHEN_EQ& we = w.as<DAELow::WHEN_EQ>();
    auto [right, f] = visit(we.right, fns);
    std::optional<DAELow::WhenEquation> next;
    // The chain is followed by recursion until a part has no elsewhen. Each level has its own
    // traced call, so a failure in the third part logs the message three times. The index and the
    // left side are copied at each level.
    if (we.elsewhenPart) {
      auto [n, f2] = partEvalWhenEq(*we.elsewhenPart, f);
      next = std::move(n);
      f = std::move(f2);
    }
    return std::pair<DAELow::WhenEquation, Functions>{DAELow::WHEN_EQ{we.index, we.left, std::move(right), next},
                                                     std::move(f)};
  });
}

std::pair<DAELow::Equation, Functions> partEvalEq(const DAELow::Equation& q, const Functions& fns) {
  using R = std::pair<DAELow::Equation, Functions>;
  if (const auto* e = q.is<DAELow::EQUATION>()) {
    auto [l, f1] = visit(e->exp, fns);
    auto [r, f2] = visit(e->scalar, f1);
    return R{DAELow::EQUATION{std::move(l), std::move(r), e->source}, std::move(f2)};
  }
  if (const auto* a = q.is<DAELow::ARRAY_EQUATION>()) {
    auto [l, f] = elabExpList(a->crefOrDerCref, fns);
    // The index is copied and only the expressions held here are visited. The array equations
    // themselves are walked in partEvalDAELow, and the same goes for ALGORITHM below and the
    // algorithms.
    return R{DAELow::ARRAY_EQUATION{a->index, std::move(l), a->source}, std::move(f)};
  }
  if (const auto* s = q.is<DAELow::SOLVED_EQUATION>()) {
    auto [x, f] = visit(s->exp, fns);
    return R{DAELow::SOLVED_EQUATION{s->componentRef, std::move(x), s->source}, std::move(f)};
  }
  if (const auto* r = q.is<DAELow::RESIDUAL_EQUATION>()) {
    auto [x, f] = visit(r->exp, fns);
    return R{DAELow::RESIDUAL_EQUATION{std::move(x), r->source}, std::move(f)};
  }
  if (const auto* a = q.is<DAELow::ALGORITHM>()) {
    auto [in, f1] = elabExpList(a->in, fns);
    auto [out, f2] = elabExpList(a->out, f1);
    return R{DAELow::ALGORITHM{a->index, std::move(in), std::move(out), a->source}, std::move(f2)};
  }
  if (const auto* w = q.is<DAELow::WHEN_EQUATION>()) {
    auto [x, f] = partEvalWhenEq(w->whenEquation, fns);
    return R{DAELow::WHEN_EQUATION{std::move(x), w->source}, std::move(f)};
  }
  // An equation of another kind ends the whole run, since the callers up to partEvalDAELow only
  // log and raise again. In elabElement the same closing call just means that the element is
  // copied.
  fail();
}

std::pair<DAELow::EquationArray, Functions> partEvalEqArr(const DAELow::EquationArray& eqs, const Functions& fns) {
  return traced("- PartFn.partEvalEqArr failed", [&] {
    std::vector<std::optional<DAELow::Equation>> slots = eqs.equOptArr.vec();
    Functions f = fns;
    traced("- PartFn.partEvalEqs failed", [&] {
      for (std::optional<DAELow::Equation>& q : slots) {
        if (!q) continue;
        auto [q2, f2] = partEvalEq(*q, f);
        q = std::move(q2);
        f = std::move(f2);
      }
      return 0;
    });
    return std::pair<DAELow::EquationArray, Functions>{
        DAELow::EquationArray{eqs.numberOfElement, eqs.arrSize, Array<std::optional<DAELow::Equation>>(std::move(slots))},
        std::move(f)};
  });
}

}  // namespace

std::pair<Functions, DAELow::DAELow> partEvalDAELow(const Functions& functions, const DAELow::DAELow& dlow) {
  return traced("- PartFn.partEvalDAELow failed", [&] {
    DAELow::DAELow out = dlow;
    // Both lambdas and the later steps share this list by reference. Each step starts from what
    // the one before left, so changing the order of the calls below changes which list the later
    // parts see.
    Functions f = functions;
    auto vars = [&](DAELow::Variables& v) {
      auto [x, f2] = partEvalVars(v, f);
      v = std::move(x);
      f = std::move(f2);
    };
    auto eqs = [&](DAELow::EquationArray& a) {
      auto [x, f2] = partEvalEqArr(a, f);
      a = std::move(x);
      f = std::move(f2);
    };
    vars(out.orderedVars);
    vars(out.knownVars);
    vars(out.externalObjects);
    eqs(out.orderedEqs);
    eqs(out.removedEqs);
    eqs(out.initialEqs);
    traced("- PartFn.partEvalArrEqs failed", [&] {
      std::vector<DAELow::MultiDimEquation> ae = dlow.arrayEqs.vec();
      for (DAELow::MultiDimEquation& m : ae) {
        auto [l, f1] = visit(m.left, f);
        auto [r, f2] = visit(m.right, f1);
        m.left = std::move(l);
        m.right = std::move(r);
        f = std::move(f2);
      }
      out.arrayEqs = Array<DAELow::MultiDimEquation>(std::move(ae));
      return 0;
    });
    traced("- PartFn.partEvalAlgs failed", [&] {
      std::vector<Algorithm::Algorithm> algs = dlow.algorithms.vec();
      traced("- PartFn.partEvalAlgLst failed", [&] {
        for (Algorithm::Algorithm& a : algs) {
          // elabStmts absorbs the failure of a single statement, so an algorithm containing one
          // comes back with that statement unchanged. A failing equation, by contrast, fails the
          // system.
          auto [x, f2] = elabAlg(a, f);
          a = std::move(x);
          f = std::move(f2);
        }
        return 0;
      });
      out.algorithms = Array<Algorithm::Algorithm>(std::move(algs));
      return 0;
    });
    // The list comes first in this pair, unlike in the other walks here, where it is second.
    return std::pair<Functions, DAELow::DAELow>{std::move(f), std::move(out)};
  });
}

}  // namespace PartFn
