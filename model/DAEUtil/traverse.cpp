// The one walk over every expression of a flat model: the caller's visitor is
// shown each expression (and each declared or assigned reference, wrapped as
// a reference expression) in a fixed order, with one extra argument threaded
// through all visits; every element is rebuilt from the results.
#include "model/DAEUtil.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"
#include "model/Error.hpp"

namespace DAEUtil {

namespace {

using Extra = std::any;

// Carries the visitor and the current extra argument through one element list or one statement.
// Visits change extra, so the order of calls in the methods below is part of the result: swapping
// two visits changes what the visitor receives. The visitor is held by reference and must outlive
// the Walk.
struct Walk {
  const AnyVisitor& visitor;
  Extra extra;

  // The one place where the visitor is called. It gets the whole expression, and descending into
  // subexpressions is left to it. Its second result replaces extra before the next visit.
  DAE::Exp exp(const DAE::Exp& e) {
    std::pair<DAE::Exp, Extra> r = visitor(e, extra);
    extra = std::move(r.second);
    return std::move(r.first);
  }

  // An absent expression stays absent: the visitor is not called and extra keeps its value.
  std::optional<DAE::Exp> optExp(const std::optional<DAE::Exp>& e) {
    if (!e) return std::nullopt;
    return exp(*e);
  }

  std::vector<DAE::Exp> expList(const std::vector<DAE::Exp>& es) {
    std::vector<DAE::Exp> out;
    out.reserve(es.size());
    for (const DAE::Exp& e : es) out.push_back(exp(e));
    return out;
  }

  // A reference is shown as a reference expression; the result must be one.
  DAE::ComponentRef cref(const DAE::ComponentRef& c, const DAE::ExpType& type) {
    DAE::Exp r = exp(DAE::CREF{c, type});
    return r.as<DAE::CREF>().componentRef;
  }

  // The wrapper's type is ET_REAL whatever the variable's own type, so a visitor cannot learn the
  // declared type from it.
  DAE::ComponentRef varCref(const DAE::ComponentRef& c) { return cref(c, DAE::ET_REAL{}); }

  // Nested lists go back through the public function, which builds a Walk of its own, so extra is
  // handed in and taken back to keep the thread unbroken. A Failure that arrives from there has
  // already been reported for the nested list.
  std::vector<DAE::Element> elements(const std::vector<DAE::Element>& es) {
    std::pair<std::vector<DAE::Element>, Extra> r = traverseDAE2Any(es, visitor, extra);
    extra = std::move(r.second);
    return std::move(r.first);
  }

  // Unlike elements, this does not pass on the Failure of a statement: that statement is kept as
  // it was, the rest of the list is still walked, and the enclosing construct can be rebuilt.
  std::vector<Algorithm::Statement> statements(const std::vector<Algorithm::Statement>& ss) {
    std::pair<std::vector<Algorithm::Statement>, Extra> r = traverseDAEEquationsStmtsAny(ss, visitor, extra);
    extra = std::move(r.second);
    return std::move(r.first);
  }

  std::optional<DAE::VariableAttributes> attributes(const std::optional<DAE::VariableAttributes>& a);
  DAE::Element element(const DAE::Element& e);
  DAE::Element function(const DAE::FUNCTION& f);
  Algorithm::Statement statement(const Algorithm::Statement& s);
  Algorithm::Else elsePart(const Algorithm::Else& e);
};

// Each kind starts from a copy, so fields not reassigned below carry over unvisited. The order of
// the assignments is the order of the visits.
std::optional<DAE::VariableAttributes> Walk::attributes(const std::optional<DAE::VariableAttributes>& a) {
  if (!a) return a;
  if (auto r = a->is<DAE::REAL_ATTRIBUTES>()) {
    DAE::REAL_ATTRIBUTES n = *r;
    n.quantity = optExp(r->quantity);
    n.unit = optExp(r->unit);
    n.displayUnit = optExp(r->displayUnit);
    std::optional<DAE::Exp> min = optExp(r->minMax.first);
    std::optional<DAE::Exp> max = optExp(r->minMax.second);
    n.minMax = {min, max};
    n.start = optExp(r->start);
    n.fixed = optExp(r->fixed);
    n.nominal = optExp(r->nominal);
    return DAE::VariableAttributes{n};
  }
  if (auto r = a->is<DAE::INT_ATTRIBUTES>()) {
    DAE::INT_ATTRIBUTES n = *r;
    n.quantity = optExp(r->quantity);
    std::optional<DAE::Exp> min = optExp(r->minMax.first);
    std::optional<DAE::Exp> max = optExp(r->minMax.second);
    n.minMax = {min, max};
    n.start = optExp(r->start);
    n.fixed = optExp(r->fixed);
    return DAE::VariableAttributes{n};
  }
  if (auto r = a->is<DAE::BOOL_ATTRIBUTES>()) {
    DAE::BOOL_ATTRIBUTES n = *r;
    n.quantity = optExp(r->quantity);
    n.start = optExp(r->start);
    n.fixed = optExp(r->fixed);
    return DAE::VariableAttributes{n};
  }
  if (auto r = a->is<DAE::STRING_ATTRIBUTES>()) {
    DAE::STRING_ATTRIBUTES n = *r;
    n.quantity = optExp(r->quantity);
    n.start = optExp(r->start);
    return DAE::VariableAttributes{n};
  }
  // Of an enumeration only quantity and start are shown.
  DAE::ENUM_ATTRIBUTES n = a->as<DAE::ENUM_ATTRIBUTES>();
  n.quantity = optExp(n.quantity);
  n.start = optExp(n.start);
  return DAE::VariableAttributes{n};
}

DAE::Element Walk::function(const DAE::FUNCTION& f) {
  // Only the first definition is walked, so there must be one; later definitions stay as copied
  // into n.
  if (f.definitions.empty()) fail();
  DAE::FUNCTION n = f;
  // Refers to f, not n, so the body being read stays intact while the front of n is replaced.
  const DAE::FunctionDefinition& first = f.definitions.front();
  if (auto d = first.is<DAE::FUNCTION_DEF>()) {
    n.definitions.front() = DAE::FUNCTION_DEF{elements(d->body)};
  } else {
    const DAE::FUNCTION_EXT& x = first.as<DAE::FUNCTION_EXT>();
    // The external declaration is carried over unvisited, and the rebuilt function is marked as
    // not inlined whatever f said.
    n.definitions.front() = DAE::FUNCTION_EXT{elements(x.body), x.externalDecl};
    n.inlineType = DAE::InlineType::NO_INLINE;
  }
  return n;
}

DAE::Element Walk::element(const DAE::Element& e) {
  RuntimeOptions::enter("DAEUtil.traverseDAE2");
  if (auto v = e.is<DAE::VAR>()) {
    DAE::VAR n = *v;
    n.componentRef = varCref(v->componentRef);
    n.binding = optExp(v->binding);
    n.attributes = attributes(v->attributes);
    return n;
  }
  if (auto d = e.is<DAE::DEFINE>()) {
    // The expression is visited before the reference, the reverse of their order in the record.
    // The local x fixes this, since the members of a braced list are evaluated left to right.
    DAE::Exp x = exp(d->exp);
    return DAE::DEFINE{varCref(d->componentRef), x, d->source};
  }
  if (auto d = e.is<DAE::INITIALDEFINE>()) {
    DAE::Exp x = exp(d->exp);
    return DAE::INITIALDEFINE{varCref(d->componentRef), x, d->source};
  }
  if (auto d = e.is<DAE::REINIT>()) {
    DAE::Exp x = exp(d->exp);
    return DAE::REINIT{varCref(d->componentRef), x, d->source};
  }
  if (auto q = e.is<DAE::EQUATION>()) {
    DAE::Exp l = exp(q->lhs);
    return DAE::EQUATION{l, exp(q->rhs), q->source};
  }
  if (auto q = e.is<DAE::INITIALEQUATION>()) {
    DAE::Exp l = exp(q->lhs);
    return DAE::INITIALEQUATION{l, exp(q->rhs), q->source};
  }
  if (auto q = e.is<DAE::COMPLEX_EQUATION>()) {
    DAE::Exp l = exp(q->lhs);
    return DAE::COMPLEX_EQUATION{l, exp(q->rhs), q->source};
  }
  if (auto q = e.is<DAE::INITIAL_COMPLEX_EQUATION>()) {
    DAE::Exp l = exp(q->lhs);
    return DAE::INITIAL_COMPLEX_EQUATION{l, exp(q->rhs), q->source};
  }
  if (auto q = e.is<DAE::ARRAY_EQUATION>()) {
    DAE::Exp l = exp(q->lhs);
    return DAE::ARRAY_EQUATION{q->dimensions, l, exp(q->rhs), q->source};
  }
  if (auto q = e.is<DAE::EQUEQUATION>()) {
    DAE::ComponentRef a = varCref(q->cref1);
    return DAE::EQUEQUATION{a, varCref(q->cref2), q->source};
  }
  if (auto a = e.is<DAE::ASSERT>()) {
    DAE::Exp c = exp(a->condition);
    return DAE::ASSERT{c, exp(a->message), a->source};
  }
  if (auto t = e.is<DAE::TERMINATE>()) return DAE::TERMINATE{exp(t->message), t->source};
  if (auto w = e.is<DAE::WHEN_EQUATION>()) {
    DAE::WHEN_EQUATION n = *w;
    // The order here is condition, else-when, own equations, whereas the when-statement in
    // statement visits its condition last.
    n.condition = exp(w->condition);
    if (w->elsewhen) {
      // The else-when is a single element, wrapped in a list of one to use the common walk, so
      // exactly one must come back.
      std::vector<DAE::Element> one = elements({*w->elsewhen});
      if (one.size() != 1) fail();
      n.elsewhen = one.front();
    }
    n.equations = elements(w->equations);
    return n;
  }
  // Generic so that both if kinds share it; n takes the type of q. The conditions are all visited
  // before the first branch, and the branches are rebuilt in order so that condition i still
  // belongs to branch i.
  auto ifBranches = [this](const auto& q) {
    auto n = q;
    n.conditions = expList(q.conditions);
    n.trueBranches.clear();
    for (const auto& b : q.trueBranches) n.trueBranches.push_back(elements(b));
    n.elseBranch = elements(q.elseBranch);
    return n;
  };
  if (auto q = e.is<DAE::IF_EQUATION>()) return ifBranches(*q);
  if (auto q = e.is<DAE::INITIAL_IF_EQUATION>()) return ifBranches(*q);
  if (auto a = e.is<DAE::ALGORITHM>())
    return DAE::ALGORITHM{Algorithm::ALGORITHM{statements(a->algorithm.statementLst)}, a->source};
  if (auto a = e.is<DAE::INITIALALGORITHM>())
    return DAE::INITIALALGORITHM{Algorithm::ALGORITHM{statements(a->algorithm.statementLst)}, a->source};
  if (auto c = e.is<DAE::COMP>()) return DAE::COMP{c->name, elements(c->elements), c->source};
  if (auto f = e.is<DAE::FUNCTION>()) return function(*f);
  if (auto x = e.is<DAE::EXTOBJECTCLASS>()) {
    // Both go through one list, so the extra left by the constructor's visits reaches the
    // destructor. The size is checked before the two are picked by position.
    std::vector<DAE::Element> two = elements({x->constructor, x->destructor});
    if (two.size() != 2) fail();
    return DAE::EXTOBJECTCLASS{x->path, two[0], two[1], x->source};
  }
  if (auto c = e.is<DAE::NORETCALL>()) return DAE::NORETCALL{c->path, expList(c->args), c->source};
  return e;  // RECORD_CONSTRUCTOR: nothing to show.
}

// Bodies come before the expressions that govern them.
Algorithm::Statement Walk::statement(const Algorithm::Statement& s) {
  using namespace Algorithm;
  if (auto a = s.is<STMT_ASSIGN>()) {
    DAE::Exp value = exp(a->rhs);
    return STMT_ASSIGN{a->type, exp(a->lhs), value};
  }
  if (auto a = s.is<STMT_TUPLE_ASSIGN>()) {
    DAE::Exp value = exp(a->rhs);
    return STMT_TUPLE_ASSIGN{a->type, expList(a->lhsExps), value};
  }
  if (auto a = s.is<STMT_ASSIGN_ARR>()) {
    DAE::Exp value = exp(a->rhs);
    // An array target is wrapped with ET_OTHER, which lets a visitor tell it from the references
    // wrapped by varCref.
    return STMT_ASSIGN_ARR{a->type, cref(a->componentRef, DAE::ET_OTHER{}), value};
  }
  if (auto i = s.is<STMT_IF>()) {
    // The else part goes first, then the body, then the condition. For "if a then S1 elseif b then
    // S2 else S3" the visits run S3, S2, b, S1, a. The locals hold the results until the node can
    // be built in its own field order.
    Else e = elsePart(i->elseBranch);
    std::vector<Statement> body = statements(i->statements);
    return STMT_IF{exp(i->condition), body, e};
  }
  if (auto f = s.is<STMT_FOR>()) {
    std::vector<Statement> body = statements(f->statements);
    return STMT_FOR{f->type, f->isArray, f->iterator, exp(f->range), body};
  }
  if (auto w = s.is<STMT_WHILE>()) {
    std::vector<Statement> body = statements(w->statements);
    return STMT_WHILE{exp(w->condition), body};
  }
  if (auto w = s.is<STMT_WHEN>()) {
    STMT_WHEN n = *w;
    if (w->elseWhen) {
      // The list function returns one entry per input even when the inner statement failed, so a
      // failing else-when is kept as it was and the rest of this when is still walked.
      std::vector<Statement> one = statements({*w->elseWhen});
      if (one.size() != 1) fail();
      n.elseWhen = one.front();
    }
    n.statements = statements(w->statements);
    n.condition = exp(w->condition);
    return n;
  }
  if (auto a = s.is<STMT_ASSERT>()) {
    DAE::Exp c = exp(a->condition);
    return STMT_ASSERT{c, exp(a->message)};
  }
  if (auto t = s.is<STMT_TERMINATE>()) return STMT_TERMINATE{exp(t->message)};
  if (auto r = s.is<STMT_REINIT>()) {
    DAE::Exp v = exp(r->variable);
    return STMT_REINIT{v, exp(r->value)};
  }
  if (auto c = s.is<STMT_NORETCALL>()) return STMT_NORETCALL{exp(c->callExp)};
  if (s.is<STMT_RETURN>() || s.is<STMT_BREAK>()) return s;
  fail();  // The meta-language statements are not walked.
}

Algorithm::Else Walk::elsePart(const Algorithm::Else& e) {
  using namespace Algorithm;
  if (auto i = e.is<ELSEIF>()) {
    // The recursion reaches the end of the else chain before anything is visited, so the last
    // branch is shown first.
    Else nested = elsePart(i->elseBranch);
    std::vector<Statement> body = statements(i->statements);
    return ELSEIF{exp(i->condition), body, nested};
  }
  if (auto l = e.is<ELSE>()) return ELSE{statements(l->statements)};
  return e;
}

// The report of an element whose handling failed.
void reportFailedElement(const DAE::Element& e) {
  if (e.is<DAE::NORETCALL>())
    Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                      {"Empty function call in equations", "Move the function calls to appropriate algorithm section"});
  print(" failure in DAE.traverseDAE\n");
  print(dumpElementsStr({e}));
}

}  // namespace

std::pair<std::vector<DAE::Element>, std::any> traverseDAE2Any(const std::vector<DAE::Element>& elements,
                                                               const AnyVisitor& visitor, const std::any& extra) {
  // One Walk serves the whole list, so extra flows from one element to the next. It starts as a
  // copy, which leaves the caller's value alone.
  Walk w{visitor, extra};
  std::vector<DAE::Element> out;
  out.reserve(elements.size());
  for (size_t i = 0; i < elements.size(); ++i) {
    try {
      out.push_back(w.element(elements[i]));
    } catch (const Failure&) {
      // The handling of each element includes the rest of its list, so the
      // failing element reports first and the head of the list last.
      for (size_t k = i + 1; k-- > 0;) reportFailedElement(elements[k]);
      // After a failure at index 2 the loop has reported elements 2, 1 and 0. The results gathered
      // so far are lost, and an enclosing element list reports its own elements when the exception
      // reaches it.
      throw;
    }
  }
  return {std::move(out), std::move(w.extra)};
}

std::pair<std::vector<Algorithm::Statement>, std::any> traverseDAEEquationsStmtsAny(
    const std::vector<Algorithm::Statement>& statements, const AnyVisitor& visitor, const std::any& extra) {
  std::vector<Algorithm::Statement> out;
  out.reserve(statements.size());
  std::any current = extra;
  for (const Algorithm::Statement& s : statements) {
    // Each statement works on a copy of current, and only success moves the copy back. This drops
    // a failed statement's changes to the any itself, but not changes made through a pointer
    // stored in it.
    Walk w{visitor, current};
    try {
      out.push_back(w.statement(s));
      current = std::move(w.extra);
    } catch (const Failure&) {
      // The statement stays as it was and its visits are forgotten.
      print("Warning, not implemented in replace_equations_stmts\n");
      // Keeping the original makes the result as long as the input, which the size check for an
      // else-when relies on.
      out.push_back(s);
    }
  }
  return {std::move(out), std::move(current)};
}

std::pair<DAE::DAElist, std::any> traverseDAEAny(const DAE::DAElist& dae, const AnyVisitor& visitor,
                                                 const std::any& extra) {
  std::pair<std::vector<DAE::Element>, std::any> elems = traverseDAE2Any(dae.elements, visitor, extra);
  std::any current = std::move(elems.second);
  std::vector<AvlEntry> entries = avlTreeToList(dae.functions);
  for (AvlEntry& entry : entries) {
    // A function travels as a list of one so that it takes the same path, failure report included,
    // as an element of the model. It starts with the extra left by the elements and the functions
    // before it. A Failure here ends the whole traversal without a partial result.
    std::pair<std::vector<DAE::Element>, std::any> one = traverseDAE2Any({entry.second}, visitor, current);
    if (one.first.size() != 1) fail();
    entry.second = one.first.front();
    current = std::move(one.second);
  }
  // The keys are those read from the old tree; only the values were replaced, and they go into a
  // new tree.
  return {DAE::DAElist{std::move(elems.first), avlTreeAddLst(entries, avlTreeNew())}, std::move(current)};
}

}  // namespace DAEUtil
