// The lowering driver: the passes that turn a flat model into the equation
// system, in their fixed order, on the plain road or the simplifying one
// (simple equations removed, der() of expressions expanded).
#include "backend/DAELow.hpp"
#include "backend/DAELow/passes.hpp"
#include "backend/DAELow/translate.hpp"
#include "model/Exp.hpp"
#include "model/Exp/traverse.hpp"
#include "model/Algorithm.hpp"
#include "model/Error.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"

#include <algorithm>
#include <deque>
#include <functional>
#include <iterator>
#include <set>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>

namespace DAELow {

namespace {

template <class T>
std::vector<T> concat(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

std::pair<Variables, std::vector<Equation>> addDummyState(const Variables& vars, const std::vector<Equation>& eqns,
                                                          bool add) {
  if (!add) return {vars, eqns};
  Variables v = addVar(dummyStateVar(), vars);
  std::vector<Equation> e{dummyStateEquation()};
  e.insert(e.end(), eqns.begin(), eqns.end());
  return {v, e};
}

bool hasNoStates(const BinTree& states) { return states.empty(); }

std::vector<Equation> sortEqn(const std::vector<Equation>& eqns) {
  try {
    auto [algebraic, differential, arrays] = extractAlgebraicAndDifferentialEqn(eqns);
    return concat(concat(algebraic, differential), arrays);
  } catch (const Failure&) {
    ::print("sort_eqn failed \n");
    throw;
  }
}

namespace {

std::optional<DAE::Exp> withKnownValuesAt(const DAE::Exp& e, const Variables& known, const KnownValueAdmit& admit,
                                          UnknownReference unknown, int depth);

// The Integer literal the binding b of an admitted variable comes to, b
// at depth bindings down; none where it comes to none.
std::optional<DAE::Exp> boundInteger(const DAE::Exp& b, const Variables& known, const KnownValueAdmit& admit,
                                     UnknownReference unknown, int depth) {
  if (unknown == UnknownReference::STAYS && b.is<DAE::ICONST>()) return b;
  if (depth > 16) return std::nullopt;
  std::optional<DAE::Exp> folded = withKnownValuesAt(b, known, admit, unknown, depth);
  if (!folded) return std::nullopt;
  std::optional<DAE::Exp> value = tryCall([&] { return Exp::simplify(*folded); });
  if (!value || !value->is<DAE::ICONST>()) return std::nullopt;
  return value;
}

std::optional<DAE::Exp> withKnownValuesAt(const DAE::Exp& e, const Variables& known, const KnownValueAdmit& admit,
                                          UnknownReference unknown, int depth) {
  bool failed = false;
  auto visit = [&](const std::pair<DAE::Exp, bool>& p) -> std::pair<DAE::Exp, bool> {
    const auto* c = p.first.is<DAE::CREF>();
    if (c == nullptr || failed) return p;
    const auto found = getVarOpt(c->componentRef, known);
    const Var* v = found && found->first.size() == 1 ? &found->first.front() : nullptr;
    std::optional<DAE::Exp> value;
    if (v != nullptr && v->bindExp && admit(*v, c->componentRef))
      value = boundInteger(*v->bindExp, known, admit, unknown, depth + 1);
    if (value) return {std::move(*value), true};
    failed = unknown == UnknownReference::FAILS;
    return p;
  };
  auto [out, changed] = Exp::traverseExp(e, visit, false);
  if (failed) return std::nullopt;
  return changed ? out : e;
}

}  // namespace

std::optional<DAE::Exp> withKnownValues(const DAE::Exp& e, const Variables& known, const KnownValueAdmit& admit,
                                        UnknownReference unknown) {
  return withKnownValuesAt(e, known, admit, unknown, 0);
}

namespace {

bool isParameterOrConstant(const Var& v, const DAE::ComponentRef&) {
  return v.varKind.is<PARAM>() || v.varKind.is<CONST>();
}

// Whether a variable was declared final (a parameter without final may be
// set anew at the start).
bool isFinal(const Var& v) {
  return v.values && v.values->visit([](const auto& r) { return r.finalFlag; }).value_or(false);
}

// e with each parameter or constant bound to an Integer known at
// translation (through other such parameters) in its place, simplified;
// none where a reference is not so known.
std::optional<DAE::Exp> knownValues(const DAE::Exp& e, const Variables& known) {
  std::optional<DAE::Exp> out = withKnownValues(e, known, isParameterOrConstant, UnknownReference::FAILS);
  if (!out) return std::nullopt;
  return Exp::simplify(*out);
}

// The value of e where knownValues makes it an Integer.
std::optional<long> knownInteger(const DAE::Exp& e, const Variables& known) {
  std::optional<DAE::Exp> v = knownValues(e, known);
  const auto* i = v ? v->is<DAE::ICONST>() : nullptr;
  if (i == nullptr) return std::nullopt;
  return i->value;
}

// A part of an array written in a loop pass (x[div(2*i, 2), :] with i at
// its value, x[p, 1:2]): every element it names, where parameters or
// constants give its positions; else the whole array, as a part at
// positions known only at run time.
std::vector<DAE::Exp> partAtParameterValues(const DAE::Exp& o, const DAE::CREF_IDENT& id, const Variables& vars,
                                            const Variables& known) {
  const DAE::ComponentRef array = DAE::CREF_IDENT{id.ident, id.type, {}};
  std::optional<std::pair<std::vector<Var>, std::vector<long>>> whole = getVarOpt(array, vars);
  if (!whole) return {o};
  // The indices each subscript names; none for ":".
  std::vector<std::optional<std::set<long>>> named;
  bool allKnown = true;
  for (const DAE::Subscript& s : id.subscripts) {
    if (s.is<DAE::WHOLEDIM>()) {
      named.push_back(std::nullopt);
    } else if (const auto* i = s.is<DAE::INDEX>()) {
      std::optional<long> value = knownInteger(i->exp, known);
      if (!value) allKnown = false;
      named.push_back(std::set<long>{value.value_or(0)});
    } else {
      std::optional<DAE::Exp> e = knownValues(s.as<DAE::SLICE>().exp, known);
      std::optional<std::vector<long>> values = e ? Exp::constantIntegerValues(*e, 1000000) : std::nullopt;
      if (!values) allKnown = false;
      named.push_back(values ? std::set<long>(values->begin(), values->end()) : std::set<long>{});
    }
  }
  std::vector<DAE::Exp> out;
  if (allKnown)
    for (const Var& v : whole->first) {
      const std::vector<DAE::Subscript> at = Exp::crefLastSubs(v.varName);
      if (at.size() < named.size()) {
        out.clear();
        break;
      }
      bool in = true;
      for (size_t k = 0; k < named.size() && in; ++k) {
        const auto* i = at[k].is<DAE::INDEX>();
        const auto* n = i ? i->exp.is<DAE::ICONST>() : nullptr;
        in = n && (!named[k] || named[k]->count(n->value));
      }
      if (in) out.push_back(Exp::crefExp(v.varName));
    }
  if (!out.empty()) return out;
  for (const Var& v : whole->first) out.push_back(Exp::crefExp(v.varName));
  return out;
}

// An algorithm's output at a position that parameters give (m[p, j] in a
// loop over a constant range) names the element at their values, the one
// the sorting matches with the algorithm; the code reads the parameters.
// Where their values are not known here, the output stands for the whole
// array, as one at a position known only at run time.
std::vector<DAE::Exp> outputAtParameterValues(const DAE::Exp& o, const Variables& vars, const Variables& known) {
  // m[p, 1] as a reference with subscripts, or as subscripts of one.
  const auto* asub = o.is<DAE::ASUB>();
  const auto* c = asub ? asub->array.is<DAE::CREF>() : o.is<DAE::CREF>();
  const auto* id = c ? c->componentRef.is<DAE::CREF_IDENT>() : nullptr;
  if (id == nullptr || (asub != nullptr) == !id->subscripts.empty()) return {o};
  std::vector<DAE::Exp> positions;
  if (asub != nullptr) {
    positions = asub->subscripts;
  } else {
    if (getVarOpt(c->componentRef, vars)) return {o};
    bool sliced = false;
    for (const DAE::Subscript& s : id->subscripts) {
      const auto* i = s.is<DAE::INDEX>();
      if (i == nullptr) {
        sliced = true;
        break;
      }
      positions.push_back(i->exp);
    }
    if (sliced) return partAtParameterValues(o, *id, vars, known);
  }
  bool varying = false;
  for (const DAE::Exp& x : positions) varying = varying || Exp::isNotConst(x);
  if (!varying) return {o};
  std::vector<DAE::Subscript> subs;
  for (const DAE::Exp& x : positions) {
    std::optional<long> value = knownInteger(x, known);
    if (!value) break;
    subs.push_back(DAE::INDEX{DAE::ICONST{*value}});
  }
  if (subs.size() == positions.size()) {
    const DAE::ComponentRef at = DAE::CREF_IDENT{id->ident, id->type, subs};
    if (getVarOpt(at, vars)) {
      const auto* whole = asub ? c->type.is<DAE::ET_ARRAY>() : nullptr;
      return {DAE::CREF{at, whole ? whole->elementType : c->type}};
    }
  }
  const DAE::ComponentRef array = DAE::CREF_IDENT{id->ident, id->type, {}};
  std::optional<std::pair<std::vector<Var>, std::vector<long>>> whole = getVarOpt(array, vars);
  if (!whole) return {o};
  std::vector<DAE::Exp> out;
  for (const Var& v : whole->first) out.push_back(Exp::crefExp(v.varName));
  return out;
}

// The type of a record of the model c assigned whole in an algorithm (r2 :=
// r1, r2 := R(a = time)) without its constant fields: a constant field is
// no unknown and keeps its value, so the assignment writes the other
// fields alone (of nested records too). None when no field is a constant,
// when c is no record held field by field, or when every field is one.
std::optional<DAE::ExpType> variableFieldsType(const DAE::ComponentRef& c, const DAE::ExpType& type,
                                               const Variables& vars, const Variables& known) {
  const auto* record = type.is<DAE::ET_COMPLEX>();
  if (!record || record->variables.empty() || getVarOpt(c, vars)) return std::nullopt;
  DAE::ET_COMPLEX out = *record;
  out.variables.clear();
  bool changed = false;
  for (const DAE::ExpVar& f : record->variables) {
    const DAE::ComponentRef field = Exp::extendCref(c, f.type, f.name, {});
    if (std::optional<DAE::ExpType> nested = variableFieldsType(field, f.type, vars, known)) {
      out.variables.push_back(DAE::ExpVar{f.name, std::move(*nested)});
      changed = true;
      continue;
    }
    if (!getVarOpt(field, vars)) {
      auto fixed = getVarOpt(field, known);
      if (fixed && std::all_of(fixed->first.begin(), fixed->first.end(),
                               [](const Var& v) { return v.varKind.is<CONST>(); })) {
        changed = true;
        continue;
      }
    }
    out.variables.push_back(f);
  }
  if (!changed || out.variables.empty()) return std::nullopt;
  return DAE::ExpType(std::move(out));
}

std::optional<Algorithm::Statement> withoutConstantFields(const Algorithm::Statement& s, const Variables& vars,
                                                          const Variables& known);

// The statements with withoutConstantFields of each; none where every one
// stays as it is.
std::optional<std::vector<Algorithm::Statement>> withoutConstantFields(const std::vector<Algorithm::Statement>& stmts,
                                                                      const Variables& vars, const Variables& known) {
  std::optional<std::vector<Algorithm::Statement>> out;
  for (size_t k = 0; k < stmts.size(); ++k) {
    std::optional<Algorithm::Statement> s = withoutConstantFields(stmts[k], vars, known);
    if (!s) continue;
    if (!out) out = stmts;
    (*out)[k] = std::move(*s);
  }
  return out;
}

// A whole-record assignment of the statement (in branches, loops and
// when-statements too) typed by the fields it writes; none where the
// statement stays as it is.
std::optional<Algorithm::Statement> withoutConstantFields(const Algorithm::Statement& s, const Variables& vars,
                                                          const Variables& known) {
  if (const auto* a = s.is<Algorithm::STMT_ASSIGN>()) {
    const auto* c = a->lhs.is<DAE::CREF>();
    if (!c) return std::nullopt;
    std::optional<DAE::ExpType> t = variableFieldsType(c->componentRef, c->type, vars, known);
    if (!t) return std::nullopt;
    return Algorithm::STMT_ASSIGN{*t, DAE::CREF{c->componentRef, *t}, a->rhs};
  }
  return withNestedStatements(
      s, [&](const std::vector<Algorithm::Statement>& l) { return withoutConstantFields(l, vars, known); },
      [&](const Algorithm::Statement& w) { return withoutConstantFields(w, vars, known); });
}

// The reference with each subscript replaced by 1: the first element of
// every array on the way, which stands for all of them (the elements of an
// array of records share their fields' variability).
DAE::ComponentRef firstElement(const DAE::ComponentRef& c) {
  auto first = [](const std::vector<DAE::Subscript>& subs) {
    return std::vector<DAE::Subscript>(subs.size(), DAE::Subscript(DAE::INDEX{DAE::Exp(DAE::ICONST{1})}));
  };
  if (const auto* q = c.is<DAE::CREF_QUAL>())
    return DAE::CREF_QUAL{q->ident, q->type, first(q->subscripts), firstElement(q->rest)};
  if (const auto* i = c.is<DAE::CREF_IDENT>()) return DAE::CREF_IDENT{i->ident, i->type, first(i->subscripts)};
  return c;
}

// Whether the target c of an algorithm's assignment is a parameter or a
// record with a parameter field (of nested records too).
bool writesParameter(const DAE::ComponentRef& c, const DAE::ExpType& type, const Variables& vars,
                     const Variables& known) {
  if (getVarOpt(c, vars)) return false;
  if (auto fixed = getVarOpt(c, known))
    return std::any_of(fixed->first.begin(), fixed->first.end(), [](const Var& v) { return v.varKind.is<PARAM>(); });
  const DAE::ExpType* element = &type;
  while (const auto* a = element->is<DAE::ET_ARRAY>()) element = &a->elementType;
  const auto* record = element->is<DAE::ET_COMPLEX>();
  if (!record) return false;
  return std::any_of(record->variables.begin(), record->variables.end(), [&](const DAE::ExpVar& f) {
    return writesParameter(Exp::extendCref(c, f.type, f.name, {}), f.type, vars, known);
  });
}

bool writesParameter(const DAE::Exp& target, const Variables& vars, const Variables& known) {
  if (const auto* a = target.is<DAE::ASUB>()) {
    const auto* c = a->array.is<DAE::CREF>();
    if (!c) return false;
    const std::vector<DAE::Subscript> first(a->subscripts.size(),
                                            DAE::Subscript(DAE::INDEX{DAE::Exp(DAE::ICONST{1})}));
    return writesParameter(Exp::subscriptCref(firstElement(c->componentRef), first), c->type, vars, known);
  }
  const auto* c = target.is<DAE::CREF>();
  return c && writesParameter(firstElement(c->componentRef), c->type, vars, known);
}

void refuseParameterAssignments(const std::vector<Algorithm::Statement>& stmts, const Variables& vars,
                                const Variables& known, bool& refused);

void refuseParameterAssignments(const Algorithm::Else& e, const Variables& vars, const Variables& known,
                                bool& refused) {
  if (const auto* ei = e.is<Algorithm::ELSEIF>()) {
    refuseParameterAssignments(ei->statements, vars, known, refused);
    refuseParameterAssignments(ei->elseBranch, vars, known, refused);
  } else if (const auto* el = e.is<Algorithm::ELSE>()) {
    refuseParameterAssignments(el->statements, vars, known, refused);
  }
}

// A parameter is fixed while the model runs: an algorithm of the model
// that assigns one, whole or as a field of a record it assigns whole
// (r2 := r1 where the record has a parameter field), is refused, naming
// each such statement.
void refuseParameterAssignments(const std::vector<Algorithm::Statement>& stmts, const Variables& vars,
                                const Variables& known, bool& refused) {
  auto refuse = [&](const std::string& lhs, const DAE::Exp& rhs) {
    Error::addMessage(Error::ASSIGN_PARAM_ERROR, {lhs, Exp::printExpStr(rhs)});
    refused = true;
  };
  for (const Algorithm::Statement& s : stmts) {
    if (const auto* a = s.is<Algorithm::STMT_ASSIGN>()) {
      if (writesParameter(a->lhs, vars, known)) refuse(Exp::printExpStr(a->lhs), a->rhs);
    } else if (const auto* aa = s.is<Algorithm::STMT_ASSIGN_ARR>()) {
      if (writesParameter(firstElement(aa->componentRef), aa->type, vars, known))
        refuse(Exp::printComponentRefStr(aa->componentRef), aa->rhs);
    } else if (const auto* t = s.is<Algorithm::STMT_TUPLE_ASSIGN>()) {
      if (std::any_of(t->lhsExps.begin(), t->lhsExps.end(),
                      [&](const DAE::Exp& e) { return writesParameter(e, vars, known); })) {
        std::string lhs = "(";
        for (size_t i = 0; i < t->lhsExps.size(); ++i) lhs += (i ? ", " : "") + Exp::printExpStr(t->lhsExps[i]);
        refuse(lhs + ")", t->rhs);
      }
    } else if (const auto* i = s.is<Algorithm::STMT_IF>()) {
      refuseParameterAssignments(i->statements, vars, known, refused);
      refuseParameterAssignments(i->elseBranch, vars, known, refused);
    } else if (const auto* w = s.is<Algorithm::STMT_WHEN>()) {
      refuseParameterAssignments(w->statements, vars, known, refused);
      if (w->elseWhen) refuseParameterAssignments({*w->elseWhen}, vars, known, refused);
    } else if (const auto* f = s.is<Algorithm::STMT_FOR>()) {
      refuseParameterAssignments(f->statements, vars, known, refused);
    } else if (const auto* wh = s.is<Algorithm::STMT_WHILE>()) {
      refuseParameterAssignments(wh->statements, vars, known, refused);
    }
  }
}

std::vector<Equation> outputsAtParameterValues(std::vector<Equation> eqns, const Variables& vars,
                                               const Variables& known) {
  std::vector<Equation> out;
  out.reserve(eqns.size());
  for (size_t k = 0; k < eqns.size();) {
    const auto* a = eqns[k].is<ALGORITHM>();
    if (a == nullptr) {
      out.push_back(std::move(eqns[k++]));
      continue;
    }
    // The copies of one algorithm stand together, one for each output.
    size_t next = k + 1;
    while (next < eqns.size() && eqns[next].is<ALGORITHM>() && eqns[next].as<ALGORITHM>().index == a->index) ++next;
    std::vector<DAE::Exp> outs;
    std::set<std::string> seen;
    bool changed = false;
    for (const DAE::Exp& o : a->out) {
      std::vector<DAE::Exp> at = outputAtParameterValues(o, vars, known);
      changed = changed || at.size() != 1 || !(at.front() == o);
      for (DAE::Exp& x : at)
        if (seen.insert(Exp::printExpStr(x)).second) outs.push_back(std::move(x));
    }
    if (!changed) {
      for (; k < next; ++k) out.push_back(std::move(eqns[k]));
      continue;
    }
    const ALGORITHM copy{a->index, a->in, outs, a->source};
    for (size_t c = 0; c < outs.size(); ++c) out.push_back(copy);
    k = next;
  }
  return out;
}

// The lists in this order, moved into one.
std::vector<Equation> joined(std::vector<Equation>&& a, std::vector<Equation>&& b, std::vector<Equation>&& c) {
  std::vector<Equation> out;
  out.reserve(a.size() + b.size() + c.size());
  for (std::vector<Equation>* part : {&a, &b, &c}) {
    out.insert(out.end(), std::make_move_iterator(part->begin()), std::make_move_iterator(part->end()));
    std::vector<Equation>().swap(*part);
  }
  return out;
}

// sortEqn of a list the caller gives up: the same order, the equations moved.
std::vector<Equation> sortEqnOwned(std::vector<Equation>&& eqns) {
  try {
    std::vector<Equation> algebraic, differential, arrays;
    for (Equation& e : eqns) {
      switch (equationGroup(e)) {
        case EquationGroup::ALGEBRAIC: algebraic.push_back(std::move(e)); break;
        case EquationGroup::DIFFERENTIAL: differential.push_back(std::move(e)); break;
        case EquationGroup::ARRAY: arrays.push_back(std::move(e)); break;
      }
    }
    std::vector<Equation>().swap(eqns);
    return joined(std::move(algebraic), std::move(differential), std::move(arrays));
  } catch (const Failure&) {
    ::print("sort_eqn failed \n");
    throw;
  }
}

struct Expanded {
  std::vector<Equation> eqns, ieqns;
  std::vector<MultiDimEquation> aeqns;
  std::vector<Algorithm::Algorithm> algs;
  Variables vars;
  std::vector<ZeroCrossing> zcs;
};

// expandDerOperator, then findZeroCrossings over its results. Without the
// walks that print (trace, failtrace), the search of each equation is made
// right after its expansion, while its nodes are at hand, with the
// container as it stands then; that is the final container unless an
// expansion walked a der() call that may change it, and then the search
// runs again over the final lists. An array equation's or an algorithm's
// search reads the expanded arrays and algorithms: it waits for them.
Expanded expandAndFindZeroCrossings(const Variables& vars, const Variables& known, const std::vector<Equation>& eqns,
                                    const std::vector<Equation>& ieqns, const std::vector<MultiDimEquation>& aeqns,
                                    const std::vector<Algorithm::Algorithm>& algs,
                                    const std::vector<WhenClause>& whenclauses) {
  Expanded x;
  if (RuntimeOptions::traceFlag() || ZubOptions::debugFlag("failtrace")) {
    std::tie(x.eqns, x.ieqns, x.aeqns, x.algs, x.vars) = expandDerOperator(vars, eqns, ieqns, aeqns, algs);
    x.zcs = findZeroCrossings(x.vars, known, x.eqns, x.aeqns, whenclauses, x.algs);
    return x;
  }
  long walks = 0;
  ZeroCrossingParts parts;
  std::vector<size_t> waiting;
  auto each = [&](size_t k, const Equation& e, const Variables& v) {
    if (e.is<ARRAY_EQUATION>() || e.is<ALGORITHM>())
      waiting.push_back(k);
    else
      parts.add(k, e, v, known, {}, {});
  };
  std::tie(x.eqns, x.ieqns, x.aeqns, x.algs, x.vars) = expandDerOperatorEach(vars, eqns, ieqns, aeqns, algs, each, &walks);
  if (walks != 0) {
    x.zcs = findZeroCrossings(x.vars, known, x.eqns, x.aeqns, whenclauses, x.algs);
    return x;
  }
  for (size_t k : waiting) parts.add(k, x.eqns[k], x.vars, known, x.aeqns, x.algs);
  x.zcs = parts.finish(whenclauses, x.vars, known);
  return x;
}

// An equation of a record as a whole whose fields are parameters (a record
// parameter bound to an expression that had no value when it was
// instantiated, and that could not be split into bindings of its fields)
// determines no variable and leaves the fields without values: refused,
// naming it, before the count of equations and variables would report a
// mismatch the model does not have.
void refuseParameterRecordEquations(const Lowered& l) {
  for (const Equation& e : l.eqns) {
    const auto* c = e.is<COMPLEX_EQUATION>();
    const auto* lhs = c ? c->lhs.is<DAE::CREF>() : nullptr;
    const auto* t = lhs ? lhs->type.is<DAE::ET_COMPLEX>() : nullptr;
    if (!t) continue;
    // A field among the variables makes it the equation of a record
    // variable, whose refusal comes later.
    const std::string* known = nullptr;
    bool variable = false;
    for (const DAE::ExpVar& f : t->variables) {
      const DAE::ComponentRef field = Exp::extendCref(lhs->componentRef, f.type, f.name, {});
      if (existsVar(field, l.vars)) variable = true;
      else if (!known && existsVar(field, l.knownVars)) known = &f.name;
    }
    if (known && !variable) {
      reportRefusedParameterRecordEquation(*c, *known);
      fail();
    }
  }
}

// reinit sets a state, a variable der() is applied to, anew at an event:
// a model that reinits another variable (an algebraic one, a derivative) is
// refused, naming it.
void refuseReinitOfNonStates(const std::vector<WhenClause>& clauses, const Variables& vars) {
  bool refused = false;
  std::set<std::string> named;
  for (const WhenClause& w : clauses)
    for (const ReinitStatement& r : w.reinitStmtLst) {
      const auto found = getVarOpt(r.stateVar, vars);
      if (!found) continue;
      for (const Var& v : found->first) {
        if (v.varKind.is<STATE>()) continue;
        refused = true;
        const std::string name = Exp::printComponentRefStr(r.stateVar);
        if (!named.insert(name).second) continue;
        Error::addMessage(Error::REINIT_NOT_STATE, {name});
      }
    }
  if (refused) fail();
}

bool isInitialCall(const DAE::Exp& e) {
  const auto* c = e.is<DAE::CALL>();
  const auto* i = c && c->arguments.empty() ? c->path.is<Absyn::IDENT>() : nullptr;
  return i && i->name == "initial";
}

// The first of the variables named in marked that e reads, or "initial()"
// where it calls initial() (with initial true), or nothing.
std::optional<std::string> readsMarked(const DAE::Exp& e, const std::unordered_set<std::string>& marked,
                                       bool initial) {
  using Found = std::optional<std::string>;
  auto visit = [&](const std::pair<DAE::Exp, Found>& in) -> std::pair<DAE::Exp, Found> {
    if (in.second) return in;
    if (initial && isInitialCall(in.first)) return {in.first, std::string("initial()")};
    if (const auto* c = in.first.is<DAE::CREF>()) {
      // An element is marked with its array (b[i] := ... in a for loop).
      std::string name = Exp::printComponentRefStr(c->componentRef);
      if (marked.count(name) || marked.count(Exp::printComponentRefStr(Exp::crefStripLastSubs(c->componentRef))))
        return {in.first, std::move(name)};
    }
    return in;
  };
  return Exp::traverseExp(e, visit, Found{}).second;
}

// The value of a Boolean that cannot change from the translation on: a
// literal, a constant or a final parameter bound to one (a parameter
// without final may be set anew at the start), and not, and, or of such.
std::optional<bool> fixedBoolean(const DAE::Exp& e, const Variables& known, int depth) {
  if (depth > 16) return std::nullopt;
  if (const auto* b = e.is<DAE::BCONST>()) return b->value;
  if (const auto* u = e.is<DAE::LUNARY>()) {
    if (!u->op.is<DAE::NOT>()) return std::nullopt;
    const std::optional<bool> v = fixedBoolean(u->operand, known, depth + 1);
    if (!v) return std::nullopt;
    return !*v;
  }
  if (const auto* b = e.is<DAE::LBINARY>()) {
    const bool isAnd = b->op.is<DAE::AND>();
    if (!isAnd && !b->op.is<DAE::OR>()) return std::nullopt;
    const std::optional<bool> l = fixedBoolean(b->left, known, depth + 1);
    const std::optional<bool> r = fixedBoolean(b->right, known, depth + 1);
    // false and anything, true or anything.
    if ((l && *l != isAnd) || (r && *r != isAnd)) return !isAnd;
    if (l && r) return isAnd;
    return std::nullopt;
  }
  const auto* c = e.is<DAE::CREF>();
  if (!c) return std::nullopt;
  const auto found = getVarOpt(c->componentRef, known);
  const Var* v = found && found->first.size() == 1 ? &found->first.front() : nullptr;
  if (!v || !v->bindExp) return std::nullopt;
  if (!v->varKind.is<CONST>() && !(v->varKind.is<PARAM>() && isFinal(*v))) return std::nullopt;
  return fixedBoolean(*v->bindExp, known, depth + 1);
}

// The value of a relation between two numeric literals (i == 1 in a loop
// pass with i at 2).
std::optional<bool> literalRelation(const DAE::RELATION& r) {
  auto number = [](const DAE::Exp& e) -> std::optional<double> {
    if (const auto* i = e.is<DAE::ICONST>()) return static_cast<double>(i->value);
    if (const auto* x = e.is<DAE::RCONST>()) return x->value;
    return std::nullopt;
  };
  const auto* i = r.left.is<DAE::ICONST>();
  const auto* j = r.right.is<DAE::ICONST>();
  if (i && j) {
    // Integers as they are: a double holds no 64-bit value exactly.
    const long x = i->value, y = j->value;
    if (r.op.is<DAE::LESS>()) return x < y;
    if (r.op.is<DAE::LESSEQ>()) return x <= y;
    if (r.op.is<DAE::GREATER>()) return x > y;
    if (r.op.is<DAE::GREATEREQ>()) return x >= y;
    if (r.op.is<DAE::EQUAL>()) return x == y;
    if (r.op.is<DAE::NEQUAL>()) return x != y;
    return std::nullopt;
  }
  const std::optional<double> a = number(r.left), b = number(r.right);
  if (!a || !b) return std::nullopt;
  if (r.op.is<DAE::LESS>()) return *a < *b;
  if (r.op.is<DAE::LESSEQ>()) return *a <= *b;
  if (r.op.is<DAE::GREATER>()) return *a > *b;
  if (r.op.is<DAE::GREATEREQ>()) return *a >= *b;
  if (r.op.is<DAE::EQUAL>()) return *a == *b;
  if (r.op.is<DAE::NEQUAL>()) return *a != *b;
  return std::nullopt;
}

// The names of the parameters that gave dimensions at the translation (the
// flat model's variables record them), fixed from then on.
std::unordered_set<std::string> sizingParameters(const std::vector<DAE::Element>& elements) {
  std::unordered_set<std::string> out;
  std::vector<const std::vector<DAE::Element>*> pending{&elements};
  while (!pending.empty()) {
    const std::vector<DAE::Element>* list = pending.back();
    pending.pop_back();
    for (const DAE::Element& e : *list) {
      if (const auto* v = e.is<DAE::VAR>()) {
        for (const DAE::ComponentRef& c : v->sizedBy) out.insert(Exp::printComponentRefStr(c));
      } else if (const auto* c = e.is<DAE::COMP>()) {
        pending.push_back(&c->elements);
      }
    }
  }
  return out;
}

// e with each constant, final parameter or parameter that gave a dimension
// (through the parameters it is bound to, each fixed too) replaced by its
// Integer value: a range that cannot change from the translation on (1:m
// with a final m, or an m that sizes an array); none where a reference is
// not so fixed.
std::optional<DAE::Exp> fixedValues(const DAE::Exp& e, const Variables& known,
                                    const std::unordered_set<std::string>& sizing) {
  auto fixed = [&](const Var& v, const DAE::ComponentRef& c) {
    return v.varKind.is<CONST>() ||
           (v.varKind.is<PARAM>() && (isFinal(v) || sizing.count(Exp::printComponentRefStr(c))));
  };
  std::optional<DAE::Exp> out = withKnownValues(e, known, fixed, UnknownReference::FAILS);
  if (!out) return std::nullopt;
  std::optional<DAE::Exp> simple = tryCall([&] { return Exp::simplify(*out); });
  return simple ? *simple : *out;
}

// e with every and that a fixed false operand decides made false, every or
// that a fixed true one decides made true (useIni and initial() with a
// constant useIni = false), and every if-expression whose condition is
// fixed (if i == 1 then initial() else x > 0.5 in a loop pass with i at 2)
// made the branch it takes. For the rule below only: the model keeps its
// expressions as written.
DAE::Exp foldFixedSwitches(const DAE::Exp& e, const Variables& known) {
  auto visit = [&](const std::pair<DAE::Exp, bool>& in) -> std::pair<DAE::Exp, bool> {
    if (const auto* r = in.first.is<DAE::RELATION>()) {
      if (const std::optional<bool> v = literalRelation(*r)) return {DAE::BCONST{*v}, true};
      return in;
    }
    if (const auto* i = in.first.is<DAE::IFEXP>()) {
      const std::optional<bool> v = fixedBoolean(i->condition, known, 0);
      if (!v) return in;
      return {*v ? i->thenBranch : i->elseBranch, true};
    }
    if (const auto* u = in.first.is<DAE::LUNARY>()) {
      const std::optional<bool> v = u->op.is<DAE::NOT>() ? fixedBoolean(in.first, known, 0) : std::nullopt;
      if (!v) return in;
      return {DAE::BCONST{*v}, true};
    }
    const auto* b = in.first.is<DAE::LBINARY>();
    if (!b || !(b->op.is<DAE::AND>() || b->op.is<DAE::OR>())) return in;
    const std::optional<bool> v = fixedBoolean(in.first, known, 0);
    if (!v) return in;
    return {DAE::BCONST{*v}, true};
  };
  return Exp::traverseExp(e, visit, false).first;
}

// A when-clause acts at the initialization only where its condition is
// initial() or a vector holding it: a variable computed from initial()
// (Boolean b = initial() or c, Integer k = if initial() then 1 else 0, a
// Real r bound so), read by a when condition, has one value at the
// initialization and another right after, so the clause would not act
// then, which the run cannot tell. Such a condition is refused, naming the
// variable, as initial() joined by or in the condition itself is. Values
// assigned in when bodies are the clauses' own and are not followed.
void refuseInitialThroughVariables(const std::vector<Equation>& eqns, const Variables& vars,
                                   const Variables& known, const std::vector<WhenClause>& clauses,
                                   const std::vector<Algorithm::Algorithm>& algs,
                                   const std::vector<DAE::Element>& elements) {
  std::optional<std::unordered_set<std::string>> sizing;
  std::unordered_set<std::string> marked;
  // The name a reference to a variable marks: the variable's, or its
  // array's where its subscripts vary (b[i] in a for loop); an array whose
  // first element is a variable is one.
  auto array = [&](const DAE::ComponentRef& r, size_t subscripts) -> std::optional<std::string> {
    const std::vector<DAE::Subscript> first(subscripts, DAE::Subscript(DAE::INDEX{DAE::ICONST{1}}));
    if (!getVarOpt(Exp::subscriptCref(r, first), vars)) return std::nullopt;
    return Exp::printComponentRefStr(r);
  };
  auto variable = [&](const DAE::Exp& e) -> std::optional<std::string> {
    if (const auto* a = e.is<DAE::ASUB>()) {
      const auto* c = a->array.is<DAE::CREF>();
      if (!c) return std::nullopt;
      // An element at a position known here (B[1, 2] in a pass of nested
      // loops) is marked alone.
      std::vector<DAE::Subscript> at;
      for (const DAE::Exp& x : a->subscripts)
        if (x.is<DAE::ICONST>()) at.push_back(DAE::INDEX{x});
      if (at.size() == a->subscripts.size() && !Exp::crefHaveSubs(c->componentRef)) {
        const DAE::ComponentRef element = Exp::subscriptCref(c->componentRef, at);
        if (auto found = getVarOpt(element, vars); found && found->first.size() == 1)
          return Exp::printComponentRefStr(element);
      }
      return array(Exp::crefStripLastSubs(c->componentRef), a->subscripts.size());
    }
    const auto* c = e.is<DAE::CREF>();
    if (!c) return std::nullopt;
    if (lastSubscriptsVary(c->componentRef)) {
      const DAE::ComponentRef* last = &c->componentRef;
      while (const auto* q = last->is<DAE::CREF_QUAL>()) last = &q->rest;
      const auto* i = last->is<DAE::CREF_IDENT>();
      return array(Exp::crefStripLastSubs(c->componentRef), i ? i->subscripts.size() : 0);
    }
    const auto found = getVarOpt(c->componentRef, vars);
    if (!found || found->first.empty()) return std::nullopt;
    return Exp::printComponentRefStr(c->componentRef);
  };
  // The equations between a variable and an expression, either way.
  std::vector<std::pair<std::string, const DAE::Exp*>> defining;
  for (const Equation& q : eqns)
    if (const auto* e = q.is<EQUATION>()) {
      if (auto v = variable(e->exp)) defining.push_back({*v, &e->scalar});
      if (auto v = variable(e->scalar)) defining.push_back({*v, &e->exp});
    } else if (const auto* e = q.is<SOLVED_EQUATION>()) {
      if (auto v = variable(DAE::CREF{e->componentRef, DAE::ET_BOOL{}})) defining.push_back({*v, &e->exp});
    }
  // An assignment in an algorithm defines its target from its value and
  // from the conditions of the if-statements and loops it stands under (if
  // initial() then b := true; ...): each of them is a defining expression
  // of it.
  //
  // A for loop over a range known here is followed pass by pass, with the
  // iterator at its value, as the loop of an equation section is unrolled:
  // b[i] := if i == 1 then initial() else x > 0.5 defines b[1] from
  // initial() and b[2] from x alone.
  std::vector<const DAE::Exp*> conditions;
  std::vector<std::pair<DAE::Exp, DAE::Exp>> iterators;
  std::deque<DAE::Exp> owned;
  long passes = 0;
  auto at = [&](const DAE::Exp& e) -> const DAE::Exp* {
    if (iterators.empty()) return &e;
    DAE::Exp out = e;
    for (const auto& [iterator, value] : iterators) out = Exp::replaceExp(out, iterator, value).first;
    std::optional<DAE::Exp> simple = tryCall([&] { return Exp::simplify(out); });
    owned.push_back(simple ? std::move(*simple) : std::move(out));
    return &owned.back();
  };
  std::function<void(const std::vector<Algorithm::Statement>&)> statements =
      [&](const std::vector<Algorithm::Statement>& list) {
        for (const Algorithm::Statement& st : list) {
          if (const auto* as = st.is<Algorithm::STMT_ASSIGN>()) {
            if (auto v = variable(*at(as->lhs))) {
              defining.push_back({*v, at(as->rhs)});
              for (const DAE::Exp* c : conditions) defining.push_back({*v, c});
            }
          } else if (const auto* i = st.is<Algorithm::STMT_IF>()) {
            const size_t depth = conditions.size();
            conditions.push_back(at(i->condition));
            statements(i->statements);
            // Each later branch stands under the conditions before it too.
            for (const Algorithm::Else* e = &i->elseBranch;;) {
              if (const auto* ei = e->is<Algorithm::ELSEIF>()) {
                conditions.push_back(at(ei->condition));
                statements(ei->statements);
                e = &ei->elseBranch;
              } else {
                if (const auto* el = e->is<Algorithm::ELSE>()) statements(el->statements);
                break;
              }
            }
            conditions.resize(depth);
          } else if (const auto* w = st.is<Algorithm::STMT_WHILE>()) {
            // A loop's body stands under its condition (or range) as under
            // an if-statement's.
            conditions.push_back(at(w->condition));
            statements(w->statements);
            conditions.pop_back();
          } else if (const auto* f = st.is<Algorithm::STMT_FOR>()) {
            // A constant, a final parameter or one that sizes an array bound
            // the range for good; the iterators of the loops around it are
            // at their pass's values first (j in i:m).
            if (!sizing) sizing = sizingParameters(elements);
            const DAE::Exp* range = at(f->range);
            if (std::optional<DAE::Exp> fixed = fixedValues(*range, known, *sizing)) {
              owned.push_back(std::move(*fixed));
              range = &owned.back();
            }
            conditions.push_back(range);
            const std::optional<std::vector<long>> values =
                passes < 100000 ? Exp::constantIntegerValues(*range, 100000 - passes) : std::nullopt;
            if (values) {
              passes += static_cast<long>(values->size());
              const DAE::Exp iterator = DAE::CREF{DAE::CREF_IDENT{f->iterator, DAE::ET_INT{}, {}}, DAE::ET_INT{}};
              for (long k : *values) {
                iterators.push_back({iterator, DAE::ICONST{k}});
                statements(f->statements);
                iterators.pop_back();
              }
            } else {
              statements(f->statements);
            }
            conditions.pop_back();
          }
        }
      };
  for (const Algorithm::Algorithm& a : algs) statements(a.statementLst);
  if (defining.empty()) return;
  // An and or or that a constant or final switch decides reads nothing of
  // the other operand.
  std::vector<std::pair<std::string, DAE::Exp>> folded;
  folded.reserve(defining.size());
  for (const auto& [name, rhs] : defining) folded.push_back({name, foldFixedSwitches(*rhs, known)});
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [name, rhs] : folded)
      if (!marked.count(name) && readsMarked(rhs, marked, true)) grew = marked.insert(name).second || grew;
  }
  if (marked.empty()) return;
  bool refused = false;
  auto check = [&](const DAE::Exp& condition) {
    const std::optional<std::string> v = readsMarked(condition, marked, false);
    if (!v) return;
    refused = true;
    Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                      {"initial() read through the variable " + *v + " in a when condition (when " +
                           Exp::printExpStr(condition) + ")",
                       "write initial() in the when condition itself, when {initial(), ...}, or leave it out of " +
                           *v});
  };
  std::unordered_set<std::string> seen;
  for (const WhenClause& w : clauses)
    if (seen.insert(Exp::printExpStr(w.condition)).second) check(w.condition);
  std::function<void(const Algorithm::Statement&)> statement = [&](const Algorithm::Statement& st) {
    if (const auto* w = st.is<Algorithm::STMT_WHEN>()) {
      check(w->condition);
      if (w->elseWhen) statement(*w->elseWhen);
    }
  };
  for (const Algorithm::Algorithm& a : algs)
    for (const Algorithm::Statement& st : a.statementLst) statement(st);
  if (refused) fail();
}

}  // namespace

// The equation lists are moved from pass to pass, not copied.
DAELow lower(const DAE::DAElist& daeGiven, bool addDummy, bool simplify) {
  const DAE::DAElist daeIn = expandArrayEquations(chooseComponentsAtPositions(daeGiven));
  // A model without delay() calls is read in place, and its states are
  // found in the walk that lowers it (but under the traces), or else in the
  // walk that looks for delay() calls. The states are kept as the set of
  // their texts: the driver only asks whether a reference is one and
  // whether there is any. The walk that lowers keeps them in a flat table
  // (probed by every variable of the walk and of the removal of simple
  // equations), the passes apart in a node-based set.
  TextSet flat;
  std::unordered_set<std::string> texts;
  std::optional<Lowered> lowered = lowerFindingStates(daeIn, flat);
  std::optional<DAE::DAElist> numbered;
  if (!lowered) {
    std::optional<std::unordered_set<std::string>> found = stateTextsWithoutDelay(daeIn);
    if (!found) numbered = processDelayExpressions(daeIn);
    texts = found ? std::move(*found) : stateTexts(numbered ? *numbered : daeIn);
  }
  const StateLookup s = lowered ? StateLookup{nullptr, nullptr, nullptr, &flat} : StateLookup{nullptr, &texts};
  if (!lowered) {
    const Variables empty1 = emptyVars(), empty2 = emptyVars(), empty3 = emptyVars();
    lowered = lower2With(numbered ? *numbered : daeIn, s, empty1, empty2, empty3, {});
  }
  Lowered& l = *lowered;
  refuseParameterRecordEquations(l);
  const bool noStates = s.empty();
  Variables vars = l.vars;
  std::vector<Equation> eqns;
  if (noStates && addDummy) {
    std::tie(vars, eqns) = addDummyState(l.vars, l.eqns, true);
  } else {
    eqns = std::move(l.eqns);
  }
  std::vector<WhenClause> whenclauses =
      onlyInitialActivates(conditionsByElements(std::vector<WhenClause>(l.whenclauses.rbegin(), l.whenclauses.rend())));
  refuseReinitOfNonStates(whenclauses, vars);
  bool parameterAssigned = false;
  for (const Algorithm::Algorithm& a : l.algs) refuseParameterAssignments(a.statementLst, vars, l.knownVars, parameterAssigned);
  if (parameterAssigned) fail();
  l.algs = modelAlgorithmTargets(std::move(l.algs), vars);
  refuseInitialThroughVariables(eqns, vars, l.knownVars, whenclauses, l.algs, (numbered ? *numbered : daeIn).elements);
  std::vector<Equation> algEqns;
  try {
    for (Algorithm::Algorithm& a : l.algs)
      if (auto out = withoutConstantFields(a.statementLst, vars, l.knownVars)) a.statementLst = std::move(*out);
    algEqns = outputsAtParameterValues(lowerAlgorithms(vars, l.algs), vars, l.knownVars);
  } catch (const Failure&) {
    reportRefusedStatement(vars, l.algs, (numbered ? *numbered : daeIn).elements);
    throw;
  }
  l.algs = relationsAtStatements(onlyInitialActivates(conditionsByElements(std::move(l.algs))));
  std::vector<Equation> arrEqns = lowerMultidimeqns(vars, l.aeqns);
  eqns = unrollIndexedReductions(joined(std::move(arrEqns), std::move(algEqns), std::move(eqns)));
  l.ieqns = unrollIndexedReductions(std::move(l.ieqns));
  vars = unrollIndexedReductions(vars);
  l.knownVars = unrollIndexedReductions(l.knownVars);

  if (!simplify) {
    Variables ordered = detectImplicitDiscrete(vars, eqns);
    std::vector<Equation> sorted = sortEqnOwned(std::move(eqns));
    std::vector<ZeroCrossing> zcs = findZeroCrossings(ordered, l.knownVars, sorted, l.aeqns, whenclauses, l.algs);
    checkSampleArguments(zcs, ordered, l.knownVars);
    return discreteStartsFromInitialEquations(DAELow{ordered,
                                                     l.knownVars,
                                                     l.extVars,
                                                     listEquationOwned(std::move(sorted)),
                                                     listEquationOwned(std::move(l.reqns)),
                                                     listEquationOwned(std::move(l.ieqns)),
                                                     Array<MultiDimEquation>(std::move(l.aeqns)),
                                                     Array<Algorithm::Algorithm>(std::move(l.algs)),
                                                     EventInfo{std::move(whenclauses), std::move(zcs)},
                                                     std::move(l.extObjClasses)});
  }

  SimpleRemoval r = removeSimpleEquations(eqns, l.reqns, l.ieqns, l.aeqns, vars, l.knownVars, s, &whenclauses);
  l.algs = readRemovedFirst(std::move(l.algs), r.eqns, r.reqns);
  Variables discrete = detectImplicitDiscrete(r.vars, r.eqns);
  std::vector<Equation> sorted = sortEqnOwned(std::move(r.eqns));
  auto [eqns2, ieqns2, aeqns2, algs2, vars2, zcs] =
      expandAndFindZeroCrossings(discrete, r.knownVars, sorted, r.ieqns, r.aeqns, l.algs, whenclauses);
  checkSampleArguments(zcs, vars2, r.knownVars);
  // A discrete variable's initial equation of a parameter value is its start.
  return discreteStartsFromInitialEquations(DAELow{vars2,
                                                   r.knownVars,
                                                   l.extVars,
                                                   listEquationOwned(std::move(eqns2)),
                                                   listEquationOwned(std::move(r.reqns)),
                                                   listEquationOwned(std::move(ieqns2)),
                                                   Array<MultiDimEquation>(std::move(aeqns2)),
                                                   Array<Algorithm::Algorithm>(std::move(algs2)),
                                                   EventInfo{std::move(whenclauses), std::move(zcs)},
                                                   std::move(l.extObjClasses)});
}

}  // namespace DAELow
