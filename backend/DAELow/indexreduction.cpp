// Index reduction by dummy derivatives: the equations of a structurally
// singular subset are differentiated, one of their states becomes a dummy
// state and its derivative a new algebraic variable, and the incidence rows
// of the changed equations are rebuilt.
#include <algorithm>
#include <unordered_set>

#include "backend/DAELow.hpp"
#include "model/Derive.hpp"
#include "model/Exp.hpp"
#include "base/Builtin.hpp"
#include "backend/DAEExt.hpp"
#include "backend/DAELow/passes.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace DAELow {

namespace {

std::string numbersText(const std::vector<long>& l) {
  std::vector<std::string> parts;
  parts.reserve(l.size());
  for (long x : l) parts.push_back(intString(x));
  return Util::stringDelimitList(parts, ", ");
}

// During a matching run the differentiated equations are also kept here,
// so that each reduction tests membership instead of listing the set.
thread_local std::unordered_set<long>* runDifferentiated = nullptr;

// While a DifferentiatedScope is open, undifferentiated reads only the set and never asks DAEExt.
// An equation marked in DAEExt but not inserted here would therefore count as not yet
// differentiated for the rest of the run, so both records must be updated together.
void recordDifferentiated(long e) {
  DAEExt::markDifferentiated(e);
  if (runDifferentiated != nullptr) runDifferentiated->insert(e);
}

// The marked equations that were not differentiated before, order kept.
std::vector<long> undifferentiated(const std::vector<long>& marks) {
  std::vector<long> out;
  if (runDifferentiated != nullptr) {
    for (long e : marks)
      if (runDifferentiated->count(e) == 0) out.push_back(e);
    return out;
  }
  // With no scope open, the DAEExt listing is fetched and hashed on each call, so the result is
  // the same as with a set but costs a full pass over the listing.
  const std::vector<long> differentiated = DAEExt::getDifferentiatedEqns();
  std::unordered_set<long> d(differentiated.begin(), differentiated.end());
  for (long e : marks)
    if (d.count(e) == 0) out.push_back(e);
  return out;
}

// Why the last reduction stopped at an algorithm section, when it did.
thread_local std::optional<AlgorithmRefusal> algorithmRefusal;

// The position in eqns of the first equation that is an algorithm, or the
// size of eqns.
size_t firstAlgorithm(const EquationArray& eqs, const std::vector<long>& eqns) {
  // Equation numbers start at 1 while equationNth counts from 0, hence the subtraction. The result
  // is a position in eqns, not an equation number: for eqns {4, 7, 9} with 7 the algorithm it is
  // 1, which before() then turns into the prefix {4}.
  for (size_t k = 0; k < eqns.size(); ++k)
    if (equationNth(eqs, eqns[k] - 1).is<ALGORITHM>()) return k;
  return eqns.size();
}

std::vector<long> before(const std::vector<long>& l, size_t k) { return std::vector<long>(l.begin(), l.begin() + k); }

std::string algorithmPlace(const Equation& eq) {
  const std::string place = elementPlaceText(eq.as<ALGORITHM>().source, true);
  return place == "the algorithm section" ? "an algorithm section" : place;
}

// The parenthesis opened here is closed by whoever appends the assignment, so each text built from
// this prefix has to end in ")".
const std::string kAsEquations = "write the algorithm's assignments as equations (";

std::string asEquation(const Algorithm::STMT_ASSIGN& a) {
  const std::string lhs = Exp::printExpStr(a.lhs), rhs = Exp::printExpStr(a.rhs);
  return kAsEquations + lhs + " = " + rhs + " in place of " + lhs + " := " + rhs + ")";
}

// The pointer refers into dlow's own statement list, so it must not outlive dlow. An index outside
// the list gives null, and both callers then keep their general workaround text.
const std::vector<Algorithm::Statement>* statementsOf(const DAELow& dlow, const Equation& eq) {
  const long index = eq.as<ALGORITHM>().index;
  const std::vector<Algorithm::Algorithm>& algs = dlow.algorithms.vec();
  if (index < 0 || index >= static_cast<long>(algs.size())) return nullptr;
  return &algs[static_cast<size_t>(index)].statementLst;
}

// A left side that is not a plain component reference gives the empty string, which
// readingAlgorithm tests for explicitly.
std::string assignedName(const Algorithm::STMT_ASSIGN& a) {
  const auto* c = a.lhs.is<DAE::CREF>();
  return c ? Exp::printComponentRefStr(c->componentRef) : std::string();
}

// The algorithm itself is among the equations to differentiate: the
// derivatives of what it assigns are needed.
AlgorithmRefusal assignedAlgorithm(const DAELow& dlow, const Equation& eq) {
  // The two lists run in parallel and feed the message: outputs x and y give "assigns x, y, and
  // der(x), der(y) are needed", a single output gives "is needed".
  std::vector<std::string> names, ders;
  for (const DAE::Exp& x : eq.as<ALGORITHM>().out) {
    names.push_back(Exp::printExpStr(x));
    ders.push_back("der(" + names.back() + ")");
  }
  std::string text = "index reduction through an algorithm section (" + algorithmPlace(eq);
  if (names.empty()) text += " is to be differentiated; an algorithm cannot be differentiated)";
  else
    text += " assigns " + Util::stringDelimitList(names, ", ") + ", and " + Util::stringDelimitList(ders, ", ") +
            (ders.size() == 1 ? " is" : " are") +
            " needed: the derivative of the algorithm itself; an algorithm cannot be differentiated)";
  // The first assignment to one of them, as the equation to write.
  std::string workaround = kAsEquations + "x = e in place of x := e)";
  // Only assignments standing directly in the statement list are considered. If none of them
  // targets an output, the placeholder text with x and e stays.
  if (const auto* stmts = statementsOf(dlow, eq); stmts && !names.empty())
    for (const Algorithm::Statement& st : *stmts)
      if (const auto* a = st.is<Algorithm::STMT_ASSIGN>();
          a && std::find(names.begin(), names.end(), assignedName(*a)) != names.end()) {
        workaround = asEquation(*a);
        break;
      }
  return {text, workaround};
}

// The algorithm reads the state that becomes a dummy state, whose
// derivative the differentiated equations give. Named as the algorithm's
// own first assignment reads it: through the copies of removed aliases that
// the lowering puts in front of its statements (assignments to variables
// that are not its outputs), an alias of the state.
AlgorithmRefusal readingAlgorithm(const DAELow& dlow, const Equation& eq, const DAE::ComponentRef& s,
                                  const DAE::ComponentRef& d) {
  const std::string state = Exp::printComponentRefStr(s);
  std::string read = state;
  std::string workaround = kAsEquations + "x = e in place of x := e)";
  // names starts with the state and grows by each copy found, so a later statement that reads the
  // copy is recognised too. With outputs {y} and the statements a := x; y := a + 1, the first adds
  // a to names, and the second is reported as reading "a (equal to x)".
  std::unordered_set<std::string> outs, names{state};
  for (const DAE::Exp& x : eq.as<ALGORITHM>().out)
    if (const auto* c = x.is<DAE::CREF>()) outs.insert(Exp::printComponentRefStr(c->componentRef));
  if (const auto* stmts = statementsOf(dlow, eq))
    for (const Algorithm::Statement& st : *stmts) {
      const auto* a = st.is<Algorithm::STMT_ASSIGN>();
      if (a == nullptr) continue;
      std::optional<std::string> found;
      for (const DAE::ComponentRef& r : Exp::getCrefFromExp(a->rhs))
        if (const std::string n = Exp::printComponentRefStr(r); names.count(n) != 0) {
          found = n;
          break;
        }
      if (!found) continue;
      const std::string target = assignedName(*a);
      // A target that is not an output marks the statement as a leading copy: its name is
      // remembered and the search goes on. A target without a name cannot be remembered, so that
      // statement ends the search like an assignment to an output.
      if (!target.empty() && outs.count(target) == 0) {
        names.insert(target);
        continue;
      }
      read = *found;
      workaround = asEquation(*a);
      break;
    }
  return {"index reduction through an algorithm section (" + algorithmPlace(eq) + " reads " + read +
              (read == state ? std::string() : " (equal to " + state + ")") + ", and " +
              Exp::printComponentRefStr(d) +
              " is needed: the derivative of an equation the algorithm depends on; an algorithm cannot be "
              "differentiated)",
          workaround};
}

}  // namespace

std::optional<AlgorithmRefusal> takeAlgorithmRefusal() {
  std::optional<AlgorithmRefusal> out = std::move(algorithmRefusal);
  // Moving out of an optional leaves it engaged with a moved-from value, so it is reset
  // explicitly. A second call then returns nothing instead of a hollow refusal.
  algorithmRefusal.reset();
  return out;
}

// The set starts as a copy of what DAEExt already holds, since undifferentiated will consult
// nothing else while the scope is open. The previous pointer is kept for the destructor, so scopes
// must end in the reverse order of their creation.
DifferentiatedScope::DifferentiatedScope() : outer_(runDifferentiated) {
  const std::vector<long> d = DAEExt::getDifferentiatedEqns();
  set_ = new std::unordered_set<long>(d.begin(), d.end());
  runDifferentiated = static_cast<std::unordered_set<long>*>(set_);
}
DifferentiatedScope::~DifferentiatedScope() {
  // An outer run sees what this one differentiated.
  auto* mine = static_cast<std::unordered_set<long>*>(set_);
  // The outer pointer is put back before the set is deleted, so runDifferentiated never points to
  // freed memory.
  runDifferentiated = static_cast<std::unordered_set<long>*>(outer_);
  if (runDifferentiated != nullptr) runDifferentiated->insert(mine->begin(), mine->end());
  delete mine;
}

// Only an EQUATION can be differentiated; an algorithm or other kind prints a message and fails.
// The result keeps the source of the original equation.
Equation differentiateEquationTime(const Equation& eq, const Variables& vars) {
  if (const auto* q = eq.is<EQUATION>()) {
    // The variables are read in place, not copied.
    auto lookup = [&](const DAE::ComponentRef& cr) {
      const std::optional<std::vector<long>> found = getVarNumbers(cr, vars);
      if (!found) return Derive::TimeVar::NOT_FOUND;
      // A reference counts as a dummy state only when it resolves to exactly one variable. One
      // that resolves to several elements is reported as FOUND, whatever their kinds.
      if (found->size() == 1 && varAtNumber(vars, found->front()).varKind.is<DUMMY_STATE>())
        return Derive::TimeVar::DUMMY_STATE;
      return Derive::TimeVar::FOUND;
    };
    try {
      auto [l, r] = Derive::differentiateEquationSidesTime(q->exp, q->scalar, lookup);
      return EQUATION{l, r, q->source};
    } catch (const Failure&) {
      fail();  // the text is printed already
    }
  }
  if (eq.is<ALGORITHM>()) print("-differentiate_equation_time on algorithm not impl yet.\n");
  print("-differentiate_equation_time failed\n");
  fail();
}

// Originals stay in place and derivatives are appended. The returned list holds, for each
// equation, the new number followed by the old one: with 10 equations, eqns {3, 5} gives {11, 3,
// 12, 5}. The input dlow is not changed, but the record of differentiated equations is.
std::pair<DAELow, std::vector<long>> differentiateEqns(const DAELow& dlow, const std::vector<long>& eqns) {
  DAELow S = dlow;
  std::vector<long> result;
  size_t k = 0;
  try {
    for (; k < eqns.size(); ++k) {
      const long e = eqns[k];
      Equation q = equationNth(S.orderedEqs, e - 1);
      Equation q1 = differentiateEquationTime(q, S.orderedVars);
      // The texts are built only when they are printed.
      if (ZubOptions::debugFlag("bltdump")) {
        const std::string before = equationStr(q);
        const std::string after = equationStr(q1);
        Debug::fprint("bltdump", "High index problem, differentiated equation: ");
        Debug::fprint("bltdump", before);
        Debug::fprint("bltdump", " to ");
        Debug::fprint("bltdump", after);
        Debug::fprint("bltdump", "\n");
      }
      S.orderedEqs = equationAdd(S.orderedEqs, q1);
      const long n = equationSize(S.orderedEqs);
      // Recorded only once the derivative exists. If a later equation fails, S is dropped but the
      // marks made so far remain, which the diagnosis in reduceIndexDummyDer later sees.
      recordDifferentiated(e);
      result.push_back(n);
      result.push_back(e);
    }
    return {S, result};
  } catch (const Failure&) {
  }
  // One line is printed for each equation from the first up to the failing one: a failure at the
  // third, k = 2, prints three lines.
  for (size_t j = 0; j <= k && j < eqns.size(); ++j) print("-differentiate_eqns failed\n");
  fail();
}

std::vector<long> statesInEqn(const Equation& eq, const Variables& vars) {
  return incidenceRowStates(vars, eq);
}

std::pair<std::vector<DAE::ComponentRef>, std::vector<long>> statesInVars(const Variables& vars,
                                                                          const std::vector<long>& row) {
  std::pair<std::vector<DAE::ComponentRef>, std::vector<long>> out;
  const long n = vars.varArr.numberOfElements;
  for (long i : row) {
    // Entries that are not valid variable numbers are skipped, so names and numbers stay matched
    // by position. With 4 variables, the row {2, -3, 5} yields only variable 2.
    if (i < 1 || i > n) continue;
    out.first.push_back(vararrayNth(vars.varArr, i - 1).varName);
    out.second.push_back(i);
  }
  return out;
}

std::pair<std::vector<DAE::ComponentRef>, std::vector<long>> statesInEqns(const std::vector<long>& eqns,
                                                                          const DAELow& dlow) {
  // The states of the first equation come first; the rest is worked out
  // first, last equation first, as the definition does.
  std::vector<std::pair<std::vector<DAE::ComponentRef>, std::vector<long>>> parts(eqns.size());
  size_t k = eqns.size();
  try {
    // The test lowers k before the body runs, so inside the loop, and in the handler after a
    // failure, k is the index of the equation being worked on. A state found in two equations
    // appears twice in the result.
    while (k-- > 0) {
      Equation q = equationNth(dlow.orderedEqs, eqns[k] - 1);
      parts[k] = statesInVars(dlow.orderedVars, statesInEqn(q, dlow.orderedVars));
    }
  } catch (const Failure&) {
    for (size_t j = 0; j <= k; ++j) print("-DAELow.statesInEqns failed\n");
    fail();
  }
  std::pair<std::vector<DAE::ComponentRef>, std::vector<long>> out;
  for (auto& p : parts) {
    out.first.insert(out.first.end(), p.first.begin(), p.first.end());
    out.second.insert(out.second.end(), p.second.begin(), p.second.end());
  }
  return out;
}

std::pair<DAE::ComponentRef, long> selectDummyState(const std::vector<DAE::ComponentRef>& states,
                                                    const std::vector<long>& numbers, const Variables& vars,
                                                    const EquationArray& eqs, const IncidenceMatrixT& mt) {
  try {
    std::vector<PrioTuple> p = calculateVarPriorities(states, numbers, vars, eqs, mt);
    if (p.empty()) {
      Debug::fprint("failtrace", "-Util.listReduce failed on empty list\n");
      fail();
    }
    const PrioTuple* best = &p.front();
    // best points into p, or to whichever of its elements ssPrioTupleMin hands back, so p must
    // stay alive and unchanged until the result has been copied out.
    for (size_t i = 1; i < p.size(); ++i) best = &ssPrioTupleMin(*best, p[i]);
    return {best->cref, best->number};
  } catch (const Failure&) {
  }
  if (states.empty()) print("Error, no state to select\nDAE:");
  fail();
}

// Order matters: the first reference whose first variable is still of kind STATE wins. Variables
// already turned into DUMMY_STATE are passed over, and finding none is a failure.
DAE::ComponentRef findState(const Variables& vars, const std::vector<DAE::ComponentRef>& crefs) {
  for (const DAE::ComponentRef& cr : crefs) {
    const std::optional<std::vector<long>> found = getVarNumbers(cr, vars);
    if (found && !found->empty() && varAtNumber(vars, found->front()).varKind.is<STATE>()) return cr;
  }
  fail();
}

// When the chosen state s is not fixed, another state found in the same equations is made not
// fixed as well. This step is optional for the reduction: if there is no other state, or a lookup
// does not give exactly one variable, dlow comes back unchanged and only the failtrace output
// mentions it.
DAELow propagateDummyFixedAttribute(const DAELow& dlow, const std::vector<long>& eqns, const DAE::ComponentRef& s) {
  try {
    std::vector<Equation> eqs;
    for (long e : eqns) eqs.push_back(equationNth(dlow.orderedEqs, e - 1));
    std::vector<DAE::ComponentRef> crefs = equationsCrefs(eqs);
    for (size_t i = 0; i < crefs.size(); ++i)
      if (Exp::crefEqual(crefs[i], s)) {
        crefs.erase(crefs.begin() + static_cast<long>(i));
        break;
      }
    DAE::ComponentRef t = findState(dlow.orderedVars, crefs);
    auto [sv, sn] = getVar(s, dlow.orderedVars);
    if (sv.size() != 1) fail();
    if (varFixed(sv.front())) return dlow;
    auto [tv, tn] = getVar(t, dlow.orderedVars);
    if (tv.size() != 1) fail();
    DAELow out = dlow;
    out.orderedVars = addVar(setVarFixed(tv.front(), false), dlow.orderedVars);
    return out;
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "propagate_dummy_initial_equations failed\n");
  return dlow;
}

std::pair<DAE::ComponentRef, DAELow> newDummyVar(const DAE::ComponentRef& s, const DAELow& dlow) {
  try {
    auto [found, numbers] = getVar(s, dlow.orderedVars);
    if (found.empty()) fail();
    DAE::ComponentRef d = createDummyVar(s);
    // The new variable is built from the state's own entry and then set to not fixed, whatever the
    // state's attribute was.
    Var v = setVarFixed(dummyDerVar(d, found.front()), false);
    DAELow out = dlow;
    out.orderedVars = addVar(v, dlow.orderedVars);
    return {d, out};
  } catch (const Failure&) {
  }
  print("-DAELow.newDummyVar failed!\n");
  fail();
}

DAELow makeAlgebraic(const DAELow& dlow, const DAE::ComponentRef& s) {
  try {
    auto [found, numbers] = getVar(s, dlow.orderedVars);
    if (found.empty()) fail();
    DAELow out = dlow;
    out.orderedVars = addVar(setVarKind(found.front(), DUMMY_STATE{}), dlow.orderedVars);
    // The number was looked up before addVar ran, so this counts on the variable keeping its
    // number when its entry is written again with the new kind.
    noteDummyState(out.orderedVars, numbers.front());
    return out;
  } catch (const Failure&) {
  }
  print("DAELow.makeAlgebraic failed\n");
  fail();
}

// Rows are rebuilt from the equations as they now stand in dlow, so it must run after the
// rewriting and the change of kind. The variables of the new rows are gathered on the way, because
// the transposed matrix is updated from them.
std::pair<IncidenceMatrix, IncidenceMatrixT> updateIncidenceMatrix(const DAELow& dlow, const IncidenceMatrix& m,
                                                                   const IncidenceMatrixT& mt,
                                                                   const std::vector<long>& eqns) {
  try {
    IncidenceMatrix m1 = m;
    std::vector<long> vars;
    size_t k = 0;
    try {
      for (; k < eqns.size(); ++k) {
        const long e = eqns[k];
        Equation q = equationNth(dlow.orderedEqs, e - 1);
        std::vector<long> row = incidenceRow(dlow.orderedVars, q, dlow.eventInfo.whenClauseLst);
        // Derivative equations have numbers beyond the old matrix, so the row may have to be
        // created rather than replaced.
        m1 = growAndSet(m1, e, std::move(row));
        std::vector<long> w = varsInEqn(m1, e);
        vars.insert(vars.end(), w.begin(), w.end());
      }
    } catch (const Failure&) {
      for (size_t j = 0; j <= k && j < eqns.size(); ++j) print("-update_incididence_matrix2 failed\n");
      // Passed on to the outer handler, which adds its own message and fails.
      throw;
    }
    IncidenceMatrixT mt1 = updateTransposedMatrix(vars, m1, mt, eqns);
    return {m1, mt1};
  } catch (const Failure&) {
  }
  print("- DAELow.updateIncidenceMatrix failed\n");
  fail();
}

std::tuple<DAELow, IncidenceMatrix, IncidenceMatrixT> reduceIndexDummyDer(const DAELow& dlow, const IncidenceMatrix& m,
                                                                          const IncidenceMatrixT& mt, long /*r*/,
                                                                          long /*c*/) {
  // A refusal left by an earlier reduction would otherwise be taken for the outcome of this one.
  algorithmRefusal.reset();
  // An algorithm that would have to be differentiated or rewritten stops
  // the reduction where it would fail, with what was done before it done
  // (the equations before it differentiated and recorded, the changed
  // equations before it rewritten in place), and with no trace: the
  // matching names the algorithm.
  bool stopped = false;
  try {
    const std::vector<long> E = DAEExt::getEMarks();
    const std::vector<long> E1 = undifferentiated(E);
    // Candidate states come from all marked equations, including those differentiated in earlier
    // reductions, while only E1 is differentiated now.
    auto [states, numbers] = statesInEqns(E, dlow);
    if (const size_t a = firstAlgorithm(dlow.orderedEqs, E1); a < E1.size()) {
      // The returned system is dropped; the call matters for the marks it records. If it fails
      // itself, stopped is still false and the ordinary diagnosis follows.
      differentiateEqns(dlow, before(E1, a));
      algorithmRefusal = assignedAlgorithm(dlow, equationNth(dlow.orderedEqs, E1[a] - 1));
      stopped = true;
      fail();
    }
    auto [S1, R] = differentiateEqns(dlow, E1);
    auto [s, k] = selectDummyState(states, numbers, S1.orderedVars, S1.orderedEqs, mt);
    DAELow S2 = propagateDummyFixedAttribute(S1, E1, s);
    auto [d, S3] = newDummyVar(s, S2);
    // mt dates from before the differentiation, so Q cannot contain the equations just appended.
    // They come in through R below.
    const std::vector<long> Q = eqnsForVarWithStates(mt, k);
    // The union puts the derivative equations not held by the state in
    // front of its equations, as the list union does.
    std::unordered_set<long> inQ(Q.begin(), Q.end());
    std::vector<long> front;
    // With R = {11, 3, 12, 5} and Q = {3, 7}, front becomes {11, 12, 5}, and C, which takes it
    // reversed, is {5, 12, 11, 3, 7}. Inserting into inQ also removes repeats within R.
    for (long e : R)
      if (inQ.insert(e).second) front.push_back(e);
    std::vector<long> C(front.rbegin(), front.rend());
    C.insert(C.end(), Q.begin(), Q.end());
    if (const size_t a = firstAlgorithm(S3.orderedEqs, C); a < C.size()) {
      replaceDummyDer(s, d, S3, m, mt, before(C, a));
      algorithmRefusal = readingAlgorithm(S3, equationNth(S3.orderedEqs, C[a] - 1), s, d);
      stopped = true;
      fail();
    }
    auto [S4, m4, mt4] = replaceDummyDer(s, d, S3, m, mt, C);
    // The kind changes only after the derivative has been replaced, and before the rows are
    // rebuilt, so that the new incidence is computed with s as a dummy state and d among the
    // variables.
    DAELow S5 = makeAlgebraic(S4, s);
    auto [m5, mt5] = updateIncidenceMatrix(S5, m4, mt4, C);
    return {S5, m5, mt5};
  } catch (const Failure&) {
    // Failing inside the handler leaves the function at once, so a refusal skips the diagnosis
    // below.
    if (stopped) fail();
  }
  // Diagnosis: the marked equations that hold no state.
  try {
    // The marks are read afresh: equations that the failed attempt managed to differentiate are
    // recorded by now and no longer listed.
    const std::vector<long> E1 = undifferentiated(DAEExt::getEMarks());
    print("eqns =");
    print(numbersText(E1));
    print("\n");
    auto [states, numbers] = statesInEqns(E1, dlow);
    // If a state does exist, the cause lies elsewhere. The jump to the handler ends the diagnosis
    // after the "eqns =" line, and the function still fails.
    if (!states.empty()) fail();
    print("no states found in equations:");
    printEquations(E1, dlow);
    print("differentiated equations:");
    printEquations(DAEExt::getDifferentiatedEqns(), dlow);
    print("Variables :");
    print(numbersText(DAEExt::getVMarks()));
    print("\n");
  } catch (const Failure&) {
  }
  print("-reduce_index_dummy_der failed\n");
  fail();
}

}  // namespace DAELow
