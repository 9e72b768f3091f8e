// The walk over the flat model's elements: every element lands in the
// containers and lists of the system being built. Variables are classified
// (ordered, known or external objects), equations lowered (simplified, their
// references flattened), array equations and algorithms collected.
//
// Each element is added to what the elements after it gave (so variables
// enter their containers in the reverse of the element order, equations
// keep it). The elements after it are lowered once; then the element's
// cases are tried on that result. A COMP's own list is lowered where the
// COMP stands, before the elements after it, and the containers flow from
// it into them.
#include "backend/DAELow.hpp"
#include "backend/DAELow/passes.hpp"
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/Algorithm.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

#include <algorithm>
#include <deque>
#include <iterator>

namespace DAELow {

namespace {

DAE::Exp lowered(const DAE::Exp& simplified) { return Exp::stringifyCrefs(simplified); }

// The flattened name: one identifier holding the printed reference without
// its last subscripts, which stay subscripts.
DAE::ComponentRef flattenedName(const DAE::ComponentRef& cr) {
  // A reference of one identifier is that already.
  if (cr.is<DAE::CREF_IDENT>() && !RuntimeOptions::traceFlag()) return cr;
  std::vector<DAE::Subscript> subs = Exp::crefLastSubs(cr);
  DAE::ComponentRef stripped = Exp::crefStripLastSubs(cr);
  DAE::ExpType t = Exp::crefType(cr);
  return DAE::CREF_IDENT{Exp::printComponentRefStr(stripped), t, subs};
}

// Only an input can be one: the other directions are told without the
// failure of topLevelInput.
bool isTopLevelInput(const DAE::ComponentRef& cr, DAE::VarDirection dir, DAE::Flow flow) {
  if (dir != DAE::VarDirection::INPUT) return false;
  return tryCall([&] {
           topLevelInput(cr, dir, flow);
           return true;
         })
      .has_value();
}

VarKind lowerVarkind(DAE::VarKind kind, const Types::Type& type, const DAE::ComponentRef& name,
                     DAE::VarDirection dir, DAE::Flow flow, const StateLookup& states,
                     const std::optional<DAE::VariableAttributes>& attrs) {
  if (kind == DAE::VarKind::VARIABLE) {
    if (states.has(name)) return STATE{};
    if (attrs)
      if (auto r = attrs->is<DAE::REAL_ATTRIBUTES>(); r && r->stateSelect == DAE::StateSelect::ALWAYS)
        return STATE{};
    const bool input = isTopLevelInput(name, dir, flow);
    if (input) fail();
    // Integer, Boolean and enumeration variables change at events only.
    if (type.kind.is<Types::T_INTEGER>() || type.kind.is<Types::T_BOOL>() || type.kind.is<Types::T_ENUM>())
      return DISCRETE{};
    return VARIABLE{};
  }
  if (kind == DAE::VarKind::DISCRETE && !isTopLevelInput(name, dir, flow)) return DISCRETE{};
  fail();
}

Var buildVar(const DAE::VAR& v, const DAE::ComponentRef& name, const VarKind& kind, const Type& type) {
  return Var{name,   kind,     v.direction, type,         std::nullopt, std::nullopt, v.dims,
             -1,     v.componentRef, v.source, v.attributes, v.comment, v.flow, v.stream};
}

std::optional<Var> lowerExtObjVar(const DAE::Element& e) {
  auto v = e.is<DAE::VAR>();
  if (!v) return std::nullopt;
  auto c = v->type.kind.is<Types::T_COMPLEX>();
  if (!c) return std::nullopt;
  auto x = c->state.is<ClassInf::EXTERNAL_OBJ>();
  if (!x) return std::nullopt;
  return tryCall([&] {
    std::optional<DAE::Exp> binding = lowerBinding(v->binding);
    Type type = lowerType(v->type);
    Var out = buildVar(*v, flattenedName(v->componentRef), EXTOBJ{x->path}, type);
    out.bindExp = binding;
    return out;
  });
}

VarKind lowerKnownVarkind(DAE::VarKind kind, const DAE::ComponentRef& cr, DAE::VarDirection dir, DAE::Flow flow,
                          bool quiet) {
  switch (kind) {
    case DAE::VarKind::VARIABLE:
      if (isTopLevelInput(cr, dir, flow)) return VARIABLE{};
      break;
    case DAE::VarKind::PARAM:
      return PARAM{};
    case DAE::VarKind::CONST:
      return CONST{};
    default:
      break;
  }
  if (!quiet) ::print("lower_known_varkind failed\n");
  fail();
}

// Quiet: a failure prints nothing.
Var lowerKnownVar(const DAE::Element& e, bool quiet) {
  try {
    const DAE::VAR& v = e.as<DAE::VAR>();
    VarKind kind = lowerKnownVarkind(v.kind, v.componentRef, v.direction, v.flow, quiet);
    std::optional<DAE::Exp> binding = lowerBinding(v.binding);
    Type type = lowerType(v.type);
    Var out = buildVar(v, flattenedName(v.componentRef), kind, type);
    out.bindExp = binding;
    return out;
  } catch (const Failure&) {
    if (!quiet) ::print("-DAELow.lowerKnownVar failed\n");
    throw;
  }
}

MultiDimEquation lowerArrEqn(const DAE::ARRAY_EQUATION& a) {
  DAE::Exp l = Exp::simplify(a.lhs);
  DAE::Exp r = Exp::simplify(a.rhs);
  DAE::Exp l2 = lowered(l);
  DAE::Exp r2 = lowered(r);
  return MultiDimEquation{a.dimensions, l2, r2, a.source};
}

// Fails, with error 98 queued, when the condition is the constant false.
void checkAssertCondition(const DAE::Exp& condition, const DAE::Exp& message) {
  if (!Exp::isConstFalse(condition)) return;
  Error::addMessage(Error::ASSERT_CONSTANT_FALSE_ERROR, {Exp::printExpStr(message)});
  fail();
}

Variables mergeVars(const Variables& from, const Variables& into, bool quiet) {
  try {
    return addVars(varList(from), into);
  } catch (const Failure&) {
    if (!quiet) ::print("-merge_vars failed\n");
    throw;
  }
}

// lowerComplexEqn; quiet: a failure prints nothing.
std::vector<Equation> complexEqn(const DAE::Element& e, bool quiet);

// The adds of the walk that finds the states to one of its containers, each
// made as soon as its variable is lowered, while the variable's nodes are
// at hand. An add that fails (a name that cannot be printed) fails nothing
// in the walk, which goes on as it would and may still leave the model to
// the passes; the failure comes when the container is taken, after the
// walk, and the adds after it are not made.
struct WalkAdds {
  VarAppender adds;
  bool failed = false;
  void add(Var&& v) {
    if (failed) return;
    try {
      adds.add(std::move(v));
    } catch (const Failure&) {
      failed = true;
    }
  }
  Variables take() {
    if (failed) fail();
    return adds.finish();
  }
};

// The results of the elements after the one being lowered; contributions
// go in front of the lists (the when-equations behind), so the lists are
// double-ended while they are built.
struct Acc {
  Variables vars;
  Variables knownVars;
  Variables extVars;
  std::deque<Equation> eqns;
  std::deque<Equation> reqns;
  std::deque<Equation> ieqns;
  std::deque<MultiDimEquation> aeqns;
  std::deque<Algorithm::Algorithm> algs;
  std::deque<WhenClause> whenclauses;  // newest first
  std::deque<ExternalObjectClass> extObjClasses;
  // A failure prints and queues nothing: the walk that finds the states as
  // it lowers leaves a failing model to the passes one after another.
  bool quiet = false;
  // Where given, the adds for vars and knownVars, which then stay as they
  // were given.
  WalkAdds* laterVars = nullptr;
  WalkAdds* laterKnownVars = nullptr;
};

template <class T>
void prepend(std::deque<T>& list, const std::vector<T>& front) {
  list.insert(list.begin(), front.begin(), front.end());
}

template <class T>
void prepend(std::deque<T>& list, const T& front) {
  list.push_front(front);
}

// front moved in front of the list.
template <class T>
void prependMoved(std::deque<T>& list, std::vector<T>& front) {
  list.insert(list.begin(), std::make_move_iterator(front.begin()), std::make_move_iterator(front.end()));
  std::vector<T>().swap(front);
}

template <class T>
std::vector<T> toVector(const std::deque<T>& d) {
  return std::vector<T>(d.begin(), d.end());
}

// The list moved out of d.
template <class T>
std::vector<T> takeVector(std::deque<T>& d) {
  std::vector<T> out(std::make_move_iterator(d.begin()), std::make_move_iterator(d.end()));
  d.clear();
  return out;
}

Algorithm::Algorithm oneStatement(Algorithm::Statement s) { return Algorithm::Algorithm{{std::move(s)}}; }

void report(const DAE::Element& e) {
  if (ZubOptions::debugFlag("failtrace"))
    Debug::fprintln("failtrace", "- DAELow.lower2 failed on: " + DAEUtil::dumpElementsStr({e}));
}

// The classification of a variable into one of the three containers.
void lowerVariable(const DAE::Element& e, const StateLookup& states, Acc& acc) {
  if (std::optional<Var> x = lowerExtObjVar(e)) {
    if (auto added = tryCall([&] { return addVar(*x, acc.extVars); })) {
      acc.extVars = *added;
      return;
    }
  }
  if (isStateOrAlgvar(e)) {
    auto lowered = tryCall([&] { return lowerVarWith(e, states); });
    if (lowered) {
      bool added = false;
      if (acc.laterVars) {
        acc.laterVars->add(std::move(lowered->first));
        added = true;
      } else if (auto a = tryCall([&] { return addVar(lowered->first, acc.vars); })) {
        acc.vars = *a;
        added = true;
      }
      if (added) {
        if (lowered->second) {
          const DAE::VAR& v = e.as<DAE::VAR>();
          prepend(acc.eqns, Equation(EQUATION{DAE::CREF{v.componentRef, DAE::ET_OTHER{}}, *lowered->second, v.source}));
        }
        return;
      }
    }
  }
  Var k = lowerKnownVar(e, acc.quiet);
  if (acc.laterKnownVars)
    acc.laterKnownVars->add(std::move(k));
  else
    acc.knownVars = addVar(k, acc.knownVars);
}

void lowerEquation(const DAE::EQUATION& q, const DAE::Element& e, Acc& acc) {
  const auto* lt = q.lhs.is<DAE::TUPLE>();
  const auto* rt = q.rhs.is<DAE::TUPLE>();
  if (lt && q.rhs.is<DAE::CALL>()) {
    prepend(acc.algs, oneStatement(Algorithm::STMT_TUPLE_ASSIGN{DAE::ET_OTHER{}, lt->elements, q.rhs}));
    return;
  }
  if (rt && q.lhs.is<DAE::CALL>()) {
    prepend(acc.algs, oneStatement(Algorithm::STMT_TUPLE_ASSIGN{DAE::ET_OTHER{}, rt->elements, q.lhs}));
    return;
  }
  if (lt && rt) {
    if (auto eqs = tryCall([&] { return lowerTupleAssignment(lt->elements, rt->elements, q.source); })) {
      prepend(acc.eqns, *eqs);
      return;
    }
  }
  prepend(acc.eqns, lowerEqn(e));
}

void lowerWhen(const DAE::Element& e, Acc& acc) {
  const long i = static_cast<long>(acc.whenclauses.size());
  auto [weqs, vars, next, clauses] = lowerWhenEqnNew(e, i, acc.quiet);
  (void)next;
  acc.vars = mergeVars(vars, acc.vars, acc.quiet);
  acc.eqns.insert(acc.eqns.end(), weqs.begin(), weqs.end());
  prepend(acc.whenclauses, clauses);
}

// What element e adds to the result of the elements after it.
void lowerElement(const DAE::Element& e, const StateLookup& states, Acc& acc) {
  switch (e.ctor()) {
    case ctorIndex<DAE::Element, DAE::VAR>():
      return lowerVariable(e, states, acc);
    case ctorIndex<DAE::Element, DAE::EQUATION>():
      return lowerEquation(e.as<DAE::EQUATION>(), e, acc);
    case ctorIndex<DAE::Element, DAE::DEFINE>():
    case ctorIndex<DAE::Element, DAE::EQUEQUATION>():
      return prepend(acc.eqns, lowerEqn(e));
    case ctorIndex<DAE::Element, DAE::INITIALEQUATION>():
      return prepend(acc.ieqns, lowerEqn(e));
    case ctorIndex<DAE::Element, DAE::ARRAY_EQUATION>():
      return prepend(acc.aeqns, lowerArrEqn(e.as<DAE::ARRAY_EQUATION>()));
    case ctorIndex<DAE::Element, DAE::COMPLEX_EQUATION>():
      return prepend(acc.eqns, complexEqn(e, acc.quiet));
    case ctorIndex<DAE::Element, DAE::INITIAL_COMPLEX_EQUATION>():
      return prepend(acc.ieqns, complexEqn(e, acc.quiet));
    case ctorIndex<DAE::Element, DAE::WHEN_EQUATION>():
      return lowerWhen(e, acc);
    case ctorIndex<DAE::Element, DAE::ALGORITHM>():
      return prepend(acc.algs, e.as<DAE::ALGORITHM>().algorithm);
    case ctorIndex<DAE::Element, DAE::ASSERT>(): {
      const auto& a = e.as<DAE::ASSERT>();
      return prepend(acc.algs, oneStatement(Algorithm::STMT_ASSERT{a.condition, a.message}));
    }
    case ctorIndex<DAE::Element, DAE::TERMINATE>():
      return prepend(acc.algs, oneStatement(Algorithm::STMT_TERMINATE{e.as<DAE::TERMINATE>().message}));
    case ctorIndex<DAE::Element, DAE::EXTOBJECTCLASS>(): {
      const auto& c = e.as<DAE::EXTOBJECTCLASS>();
      return prepend(acc.extObjClasses, ExternalObjectClass{c.path, c.constructor, c.destructor, c.source});
    }
    default:
      fail();
  }
}

// What an element does before the elements after it are lowered: an assert
// checks its condition, an initial algorithm is dropped with error 35, an
// if-equation fails with error 35, naming it in the model (the name of the
// outermost COMP). False when nothing remains to be done. (A when condition
// joining initial() by or is refused by the caller.)
bool beforeRest(const DAE::Element& e, const std::string& model) {
  if (auto a = e.is<DAE::ASSERT>()) {
    checkAssertCondition(a->condition, a->message);
    return true;
  }
  if (e.is<DAE::INITIALALGORITHM>()) {
    Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                      {"initial algorithm", "rewrite initial algorithms to initial equations"});
    return false;
  }
  if (const auto* c = e.is<DAE::NORETCALL>()) {
    reportRefusedCallEquation(*c);
    fail();
  }
  if (const auto* i = e.is<DAE::IF_EQUATION>()) {
    reportRefusedIfEquation(i->source, model);
    fail();
  }
  if (const auto* i = e.is<DAE::INITIAL_IF_EQUATION>()) {
    reportRefusedIfEquation(i->source, model);
    fail();
  }
  return true;
}

// The walk that finds the states as it lowers: the set it fills, and what
// it does with the COMPs' lists within when-equations (searched, not
// lowered). It is left, with nothing printed or queued, by throwing
// LeftToThePasses.
struct FindingStates {
  TextSet& texts;
  const std::function<void(const DAE::Element&)>& within;
  const bool& failed;
  // The adds to the containers vars and knownVars, in their order.
  WalkAdds& vars;
  WalkAdds& knownVars;
};
struct LeftToThePasses {};

// Whether the walk that finds the states may take the element (not a
// COMP): the walk for delay() calls opens it and the elements of its
// branches (a when-equation's: a reinit statement there sends the model
// to the numbering, found before anything is lowered), and its check
// before the rest passes without an effect.
bool quietlyBeforeRest(const DAE::Element& e) {
  if (!delayWalkOpens(e) || holdsInitialJoinedByOr(e)) return false;
  if (auto a = e.is<DAE::ASSERT>()) return !Exp::isConstFalse(a->condition);
  for (const DAE::WHEN_EQUATION* w = e.is<DAE::WHEN_EQUATION>(); w != nullptr;) {
    for (const DAE::Element& x : w->equations)
      if (!delayWalkOpens(x)) return false;
    if (!w->elsewhen) break;
    if (!delayWalkOpens(*w->elsewhen)) return false;
    w = w->elsewhen->is<DAE::WHEN_EQUATION>();
  }
  return true;
}

// lower2With over a list of elements; with finding, the element's search
// for delay() calls and states made right before it is lowered. The model
// is the name of the outermost COMP around the list (empty at the top).
Lowered lowerList(const std::vector<DAE::Element>& elements, const StateLookup& states, const Variables& vars,
                  const Variables& knownVars, const Variables& extVars, const std::vector<WhenClause>& whenclauses,
                  const FindingStates* finding, const std::string& model = "") {
  // Forward: what comes before the rest (checks, and the lists of COMPs,
  // whose results the elements after them start from).
  Acc acc{vars, knownVars, extVars, {}, {}, {}, {}, {}, {whenclauses.begin(), whenclauses.end()}, {}};
  if (finding) {
    acc.quiet = true;
    acc.laterVars = &finding->vars;
    acc.laterKnownVars = &finding->knownVars;
  }
  // With finding, the variables met (by their kind, which decides their
  // container but for inputs and external objects), announced to the adds
  // before a COMP's list adds its own and before this list's adds, so that
  // the containers' lists are made about the right size at once.
  size_t ordered = 0, known = 0;
  auto announce = [&] {
    finding->vars.adds.expect(ordered);
    finding->knownVars.adds.expect(known);
    // Each variable of the ordered kinds that is not a state leaves its text.
    if (std::vector<uint64_t>* denied = states.denied;
        denied != nullptr && denied->capacity() < denied->size() + ordered)
      denied->reserve(std::max(2 * denied->capacity(), denied->size() + ordered));
    ordered = known = 0;
  };
  // The results of the COMPs, in element order (one slot per COMP, not per
  // element: most elements are not COMPs).
  std::vector<Lowered> inner;
  std::vector<bool> pending(elements.size(), false);
  // Whether a when condition joins initial() to others by or: each such
  // condition of the list is named before the translation stops.
  bool joinedByOr = false;
  for (size_t k = 0; k < elements.size(); ++k) {
    const DAE::Element& e = elements[k];
    try {
      if (auto c = e.is<DAE::COMP>()) {
        if (finding) announce();
        inner.push_back(lowerList(c->elements, states, acc.vars, acc.knownVars, acc.extVars,
                                  toVector(acc.whenclauses), finding, model.empty() ? c->name : model));
        const Lowered& in = inner.back();
        acc.vars = in.vars;
        acc.knownVars = in.knownVars;
        acc.extVars = in.extVars;
        acc.whenclauses.assign(in.whenclauses.begin(), in.whenclauses.end());
      } else if (finding) {
        if (!quietlyBeforeRest(e)) throw LeftToThePasses{};
        pending[k] = true;
        if (const auto* v = e.is<DAE::VAR>())
          ++(v->kind == DAE::VarKind::VARIABLE || v->kind == DAE::VarKind::DISCRETE ? ordered : known);
      } else {
        if (reportInitialJoinedByOr(e)) joinedByOr = true;
        pending[k] = beforeRest(e, model);
      }
    } catch (const Failure&) {
      for (size_t n = k + 1; n-- > 0;) report(elements[n]);
      throw;
    }
  }
  if (joinedByOr) fail();
  if (finding) announce();
  // Backward: each element added to what the elements after it gave.
  size_t comps = inner.size();
  for (size_t k = elements.size(); k-- > 0;) {
    const DAE::Element& e = elements[k];
    try {
      if (e.is<DAE::COMP>()) {
        Lowered& in = inner[--comps];
        prependMoved(acc.eqns, in.eqns);
        prependMoved(acc.reqns, in.reqns);
        prependMoved(acc.ieqns, in.ieqns);
        prependMoved(acc.aeqns, in.aeqns);
        prependMoved(acc.algs, in.algs);
        prependMoved(acc.extObjClasses, in.extObjClasses);
      } else if (pending[k] && finding) {
        if (elementMayHoldDelay(e, &finding->within) || finding->failed) throw LeftToThePasses{};
        if (!succeeds([&] { addStateTexts(e, finding->texts); })) throw LeftToThePasses{};
        if (!succeeds([&] { lowerElement(e, states, acc); })) throw LeftToThePasses{};
      } else if (pending[k]) {
        lowerElement(e, states, acc);
      }
    } catch (const Failure&) {
      for (size_t n = k + 1; n-- > 0;) report(elements[n]);
      throw;
    }
  }
  return Lowered{acc.vars,
                 acc.knownVars,
                 acc.extVars,
                 takeVector(acc.eqns),
                 takeVector(acc.reqns),
                 takeVector(acc.ieqns),
                 takeVector(acc.aeqns),
                 takeVector(acc.algs),
                 takeVector(acc.whenclauses),
                 takeVector(acc.extObjClasses)};
}

}  // namespace

std::optional<Lowered> lowerFindingStates(const DAE::DAElist& dae, std::unordered_set<std::string>& texts) {
  TextSet found;
  std::optional<Lowered> out = lowerFindingStates(dae, found);
  if (out) texts = found.toSet();
  return out;
}

// The set only grows as the walk goes on: an answer yes stays right, and
// each answer no is asked again of the whole set at the end, by its text's
// hash: a text of the set with that hash (the same text, or another one of
// the same hash, which is not told apart) leaves the model to the passes.
std::optional<Lowered> lowerFindingStates(const DAE::DAElist& dae, TextSet& texts) {
  if (RuntimeOptions::traceFlag() || ZubOptions::debugFlag("failtrace")) return std::nullopt;
  if (functionsMayHoldDelay(dae)) return std::nullopt;
  TextSet found;
  bool failed = false;
  const std::function<void(const DAE::Element&)> within = [&](const DAE::Element& e) {
    if (failed || e.is<DAE::COMP>()) return;
    if (!succeeds([&] { addStateTexts(e, found); })) failed = true;
  };
  // The containers the variables go to, apart from those the walk is given
  // and gives on: only the when-equations' merges write those, with no
  // variable, so that they stay as empty as they are given, and the adds one
  // by one to them would make these.
  WalkAdds vars{VarAppender(emptyVars(), 0)}, knownVars{VarAppender(emptyVars(), 0)};
  const FindingStates finding{found, within, failed, vars, knownVars};
  std::vector<uint64_t> denied;
  const StateLookup states{nullptr, nullptr, &denied, &found};
  const Variables empty1 = emptyVars(), empty2 = emptyVars(), empty3 = emptyVars();
  std::optional<Lowered> out;
  try {
    out = lowerList(dae.elements, states, empty1, empty2, empty3, {}, &finding);
  } catch (const LeftToThePasses&) {
    return std::nullopt;
  }
  for (uint64_t h : denied)
    if (found.holdsHash(h)) return std::nullopt;
  out->vars = vars.take();
  out->knownVars = knownVars.take();
  texts = std::move(found);
  return out;
}

bool StateLookup::has(const DAE::ComponentRef& cr) const {
  if (tree) return treeGetOpt(*tree, cr).has_value();
  std::string text = Exp::printComponentRefStr(cr);
  if (flat) {
    const uint64_t hash = textHash(text);
    if (flat->contains(text, hash)) return true;
    if (denied) denied->push_back(hash);
    return false;
  }
  if (texts->count(text) != 0) return true;
  if (denied) denied->push_back(textHash(text));
  return false;
}

Lowered lower2(const DAE::DAElist& dae, const BinTree& states, const Variables& vars, const Variables& knownVars,
               const Variables& extVars, const std::vector<WhenClause>& whenclauses) {
  return lower2With(dae, StateLookup{&states, nullptr}, vars, knownVars, extVars, whenclauses);
}

Lowered lower2With(const DAE::DAElist& dae, const StateLookup& states, const Variables& vars,
                   const Variables& knownVars, const Variables& extVars, const std::vector<WhenClause>& whenclauses) {
  return lowerList(dae.elements, states, vars, knownVars, extVars, whenclauses, nullptr);
}

std::vector<Equation> lowerAlgorithms(const Variables& vars, const std::vector<Algorithm::Algorithm>& algs) {
  return lowerAlgorithms2(vars, algs, 0).first;
}

std::vector<Equation> lowerMultidimeqns(const Variables& vars, const std::vector<MultiDimEquation>& aeqns) {
  return lowerMultidimeqns2(vars, aeqns, 0).first;
}

std::pair<std::vector<Equation>, long> lowerMultidimeqns2(const Variables& vars,
                                                           const std::vector<MultiDimEquation>& aeqns, long first) {
  std::vector<Equation> out;
  long i = first;
  for (const MultiDimEquation& a : aeqns) {
    std::vector<DAE::Exp> refs = statesAndVarsExp(a.left, vars);
    std::vector<DAE::Exp> right = statesAndVarsExp(a.right, vars);
    refs.insert(refs.end(), right.begin(), right.end());
    if (a.dimSize.empty()) {
      Debug::fprint("failtrace", "- Util.listReduce failed on empty list!");
      fail();
    }
    long n = 1;
    for (long d : a.dimSize) n *= d;
    for (long c = 0; c < n; ++c) out.push_back(ARRAY_EQUATION{i, refs, a.source});
    ++i;
  }
  return {out, i};
}

// --- variables --------------------------------------------------------------

bool isStateOrAlgvar(const DAE::Element& e) {
  auto v = e.is<DAE::VAR>();
  return v && (v->kind == DAE::VarKind::VARIABLE || v->kind == DAE::VarKind::DISCRETE);
}

std::pair<Var, std::optional<DAE::Exp>> lowerVar(const DAE::Element& e, const BinTree& states) {
  return lowerVarWith(e, StateLookup{&states, nullptr});
}

std::pair<Var, std::optional<DAE::Exp>> lowerVarWith(const DAE::Element& e, const StateLookup& states) {
  const DAE::VAR& v = e.as<DAE::VAR>();
  DAE::ComponentRef name = flattenedName(v.componentRef);
  VarKind kind = lowerVarkind(v.kind, v.type, name, v.direction, v.flow, states, v.attributes);
  std::optional<DAE::Exp> binding = lowerBinding(v.binding);
  Type type = lowerType(v.type);
  return {buildVar(v, name, kind, type), binding};
}

Type lowerType(const Types::Type& t) {
  const Types::TType& k = t.kind;
  if (k.is<Types::T_INTEGER>()) return INTEGER{};
  if (k.is<Types::T_REAL>()) return REAL{};
  if (k.is<Types::T_STRING>()) return STRING{};
  if (k.is<Types::T_BOOL>()) return BOOLEAN{};
  if (auto e = k.is<Types::T_ENUM>()) return ENUMERATION{e->names};
  if (auto c = k.is<Types::T_COMPLEX>())
    if (auto x = c->state.is<ClassInf::EXTERNAL_OBJ>()) return EXTERNAL_OBJECT{x->path};
  fail();
}

std::optional<DAE::Exp> lowerBinding(const std::optional<DAE::Exp>& binding) {
  if (!binding) return std::nullopt;
  return Exp::stringifyCrefs(*binding);
}

// --- equations --------------------------------------------------------------

Equation lowerEqn(const DAE::Element& e) {
  DAE::Exp l = DAE::ICONST{0}, r = DAE::ICONST{0};
  DAE::ElementSource source = DAE::emptyElementSource;
  if (auto d = e.is<DAE::DEFINE>()) {
    l = DAE::CREF{d->componentRef, DAE::ET_OTHER{}}, r = d->exp, source = d->source;
  } else if (auto d = e.is<DAE::INITIALDEFINE>()) {
    l = DAE::CREF{d->componentRef, DAE::ET_OTHER{}}, r = d->exp, source = d->source;
  } else if (auto q = e.is<DAE::EQUATION>()) {
    l = q->lhs, r = q->rhs, source = q->source;
  } else if (auto q = e.is<DAE::EQUEQUATION>()) {
    l = DAE::CREF{q->cref1, DAE::ET_OTHER{}}, r = DAE::CREF{q->cref2, DAE::ET_OTHER{}}, source = q->source;
  } else if (auto q = e.is<DAE::INITIALEQUATION>()) {
    l = q->lhs, r = q->rhs, source = q->source;
  } else {
    fail();
  }
  DAE::Exp ls = Exp::simplify(l);
  DAE::Exp rs = Exp::simplify(r);
  DAE::Exp lf = lowered(ls);
  DAE::Exp rf = lowered(rs);
  return EQUATION{lf, rf, source};
}

// An equation between records counts as one equation per scalar part. One
// that cannot be lowered is reported and fails the lowering: dropping it
// would leave the system an equation short.
std::vector<Equation> lowerComplexEqn(const DAE::Element& e) { return complexEqn(e, false); }

namespace {

std::vector<Equation> complexEqn(const DAE::Element& e, bool quiet) {
  try {
    const DAE::Exp* lhs = nullptr;
    const DAE::Exp* rhs = nullptr;
    const DAE::ElementSource* source = nullptr;
    if (auto c = e.is<DAE::COMPLEX_EQUATION>()) {
      lhs = &c->lhs, rhs = &c->rhs, source = &c->source;
    } else if (auto c = e.is<DAE::INITIAL_COMPLEX_EQUATION>()) {
      lhs = &c->lhs, rhs = &c->rhs, source = &c->source;
    } else {
      fail();
    }
    DAE::Exp ls = Exp::simplify(*lhs);
    DAE::Exp rs = Exp::simplify(*rhs);
    DAE::Exp lf = lowered(ls);
    DAE::Exp rf = lowered(rs);
    const long n = Exp::sizeOf(Exp::typeof(*lhs));
    return std::vector<Equation>(static_cast<size_t>(n < 0 ? 0 : n), COMPLEX_EQUATION{-1, lf, rf, *source});
  } catch (const Failure&) {
    if (!quiet) ::print("- DAELow.lowerComplexEqn failed!\n");
    throw;
  }
}

}  // namespace

std::vector<Equation> lowerTupleAssignment(const std::vector<DAE::Exp>& lhs, const std::vector<DAE::Exp>& rhs,
                                           const DAE::ElementSource& source) {
  if (lhs.size() != rhs.size()) fail();
  std::vector<Equation> out;
  out.reserve(lhs.size());
  for (size_t k = 0; k < lhs.size(); ++k) out.push_back(lowerEqn(DAE::EQUATION{lhs[k], rhs[k], source}));
  return out;
}

}  // namespace DAELow
