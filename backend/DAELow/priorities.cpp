// State-selection priorities of the candidates of index reduction, and the
// flat position of an array element.
#include <algorithm>
#include <unordered_map>

#include "backend/DAELow.hpp"
#include "backend/DAELow/passes.hpp"
#include "model/Exp.hpp"
#include "base/Builtin.hpp"

namespace DAELow {

std::optional<long> flatPlace(const std::vector<long>& subscripts, const std::vector<long>& dimensions) {
  if (subscripts.empty() && dimensions.empty()) return 0;
  if (subscripts.size() == 1) return subscripts.front();
  // Row-major position: the first size is never needed.
  if (subscripts.size() >= 2 && dimensions.size() >= subscripts.size()) {
    long p = subscripts[0];
    for (size_t k = 1; k < subscripts.size(); ++k) p = p * dimensions[k] + subscripts[k];
    return p;
  }
  return std::nullopt;
}

long calcPlace(const std::vector<long>& subscripts, const std::vector<long>& dimensions) {
  if (std::optional<long> p = flatPlace(subscripts, dimensions)) return *p;
  print("-calcPlace failed\n");
  fail();
}

}  // namespace DAELow

namespace DAELow {

double varStateSelectPrio(const Var& v) {
  switch (varStateSelect(v)) {
    case DAE::StateSelect::NEVER: return -10.0;
    case DAE::StateSelect::AVOID: return 0.0;
    case DAE::StateSelect::DEFAULT: return 10.0;
    case DAE::StateSelect::PREFER: return 50.0;
    case DAE::StateSelect::ALWAYS: return 100.0;
  }
  return -10.0;
}

bool isStateConstraintEquation(const DAE::ComponentRef& c, const Equation& q, const Variables& vars) {
  const auto* eq = q.is<EQUATION>();
  if (eq == nullptr) return false;
  // c = e or e = c, e a sum of at least two terms over states only.
  auto test = [&](const DAE::Exp& side, const DAE::Exp& other) -> std::optional<bool> {
    const auto* r = side.is<DAE::CREF>();
    if (r == nullptr || !Exp::crefEqual(c, r->componentRef)) return std::nullopt;
    try {
      if (Exp::terms(other).size() < 2) return std::nullopt;
      bool allStates = true;
      for (const DAE::ComponentRef& cr : Exp::getCrefFromExp(other)) {
        const std::optional<std::vector<long>> numbers = getVarNumbers(cr, vars);
        if (!numbers) return std::nullopt;
        for (long n : *numbers) allStates = allStates && isStateVar(varAtNumber(vars, n));
      }
      return allStates;
    } catch (const Failure&) {
      return std::nullopt;
    }
  };
  if (std::optional<bool> r = test(eq->exp, eq->scalar)) return *r;
  if (std::optional<bool> r = test(eq->scalar, eq->exp)) return *r;
  return false;
}

double varStateSelectHeuristicPrio1(const DAE::ComponentRef& c, const std::vector<long>& eqns, const Variables& vars,
                                    const EquationArray& eqs) {
  for (long e : eqns) {
    try {
      if (isStateConstraintEquation(c, equationNth(eqs, e - 1), vars)) return -1.0;
    } catch (const Failure&) {
    }
  }
  return 0.0;
}

namespace {

// The reference without its last identifier; none for a reference that is
// not qualified (tested first: a failure costs far more than the test).
std::optional<DAE::ComponentRef> strippedLastIdent(const DAE::ComponentRef& o) {
  if (!o.is<DAE::CREF_QUAL>()) return std::nullopt;
  try {
    return Exp::crefStripLastIdent(o);
  } catch (const Failure&) {
    return std::nullopt;
  }
}

}  // namespace

bool varInSameComponent(const Var& w, const DAE::ComponentRef& o) {
  const std::optional<DAE::ComponentRef> a = strippedLastIdent(varOrigCref(w));
  if (!a) return false;
  const std::optional<DAE::ComponentRef> b = strippedLastIdent(o);
  if (!b) return false;
  try {
    return Exp::crefEqual(*a, *b);
  } catch (const Failure&) {
    return false;
  }
}

bool varHasSameLastIdent(const Var& w, const DAE::ComponentRef& o) {
  try {
    return Exp::crefLastIdent(varOrigCref(w)) == Exp::crefLastIdent(o);
  } catch (const Failure&) {
    return false;
  }
}

namespace {

// Within one matching run the heuristics of every reduction ask the same
// two questions of all variables: how many share a last identifier, and
// whether a component holds a dummy state. The run keeps the answers by
// variable position and brings them up to date as index reduction appends
// variables and turns states into dummy states (the only changes to the
// variables during a run).
struct PriorityIndex {
  long count = 0;
  std::unordered_map<std::string, long> lastIdent;
  std::unordered_map<std::string, long> dummyIn;
  std::vector<std::optional<std::string>> prefixAt;
  std::vector<char> dummyAt;

  static std::optional<std::string> prefixOf(const DAE::ComponentRef& o) {
    const std::optional<DAE::ComponentRef> p = strippedLastIdent(o);
    if (!p) return std::nullopt;
    try {
      return Exp::printComponentRefStr(*p);
    } catch (const Failure&) {
      return std::nullopt;
    }
  }
  static std::optional<std::string> lastOf(const DAE::ComponentRef& o) {
    try {
      return Exp::crefLastIdent(o);
    } catch (const Failure&) {
      return std::nullopt;
    }
  }

  void sync(const Variables& vars) {
    const long n = vars.varArr.numberOfElements;
    const std::vector<VarSlot>& slots = vars.varArr.varOptArr.vec();
    for (; count < n && static_cast<size_t>(count) < slots.size(); ++count) {
      const VarSlot& v = slots[static_cast<size_t>(count)];
      std::optional<std::string> prefix, last;
      bool dummy = false;
      if (v) {
        prefix = prefixOf(v->origVarName);
        last = lastOf(v->origVarName);
        dummy = isDummyStateVar(*v);
      }
      if (last) ++lastIdent[*last];
      if (prefix && dummy) ++dummyIn[*prefix];
      prefixAt.push_back(prefix);
      dummyAt.push_back(dummy ? 1 : 0);
    }
  }

  // The variable at a 0-based position became a dummy state.
  void noteDummyState(long pos) {
    if (pos < 0 || pos >= count || dummyAt[static_cast<size_t>(pos)]) return;
    dummyAt[static_cast<size_t>(pos)] = 1;
    if (const std::optional<std::string>& p = prefixAt[static_cast<size_t>(pos)]) ++dummyIn[*p];
  }
};

thread_local PriorityIndex* activeIndex = nullptr;

}  // namespace

PriorityIndexScope::PriorityIndexScope() : index_(new PriorityIndex), outer_(activeIndex) {
  activeIndex = static_cast<PriorityIndex*>(index_);
}
PriorityIndexScope::~PriorityIndexScope() {
  activeIndex = static_cast<PriorityIndex*>(outer_);
  delete static_cast<PriorityIndex*>(index_);
}

void noteDummyState(const Variables& vars, long number) {
  if (activeIndex == nullptr) return;
  activeIndex->sync(vars);
  activeIndex->noteDummyState(number - 1);
}

double varStateSelectHeuristicPrio2(const DAE::ComponentRef& o, const Variables& vars) {
  // A system of an earlier level of the matching holds fewer variables
  // than the index: it is walked instead.
  if (activeIndex != nullptr && vars.varArr.numberOfElements >= activeIndex->count) {
    activeIndex->sync(vars);
    std::optional<std::string> p = PriorityIndex::prefixOf(o);
    if (!p) return 0.0;
    auto it = activeIndex->dummyIn.find(*p);
    return it != activeIndex->dummyIn.end() && it->second > 0 ? -1.0 : 0.0;
  }
  const long n = vars.varArr.numberOfElements;
  const std::vector<VarSlot>& slots = vars.varArr.varOptArr.vec();
  for (long i = 0; i < n && static_cast<size_t>(i) < slots.size(); ++i)
    if (slots[static_cast<size_t>(i)] && varInSameComponent(*slots[static_cast<size_t>(i)], o) &&
        isDummyStateVar(*slots[static_cast<size_t>(i)]))
      return -1.0;
  return 0.0;
}

double varStateSelectHeuristicPrio3(const DAE::ComponentRef& o, const Variables& vars) {
  long n = 0;
  if (activeIndex != nullptr && vars.varArr.numberOfElements >= activeIndex->count) {
    activeIndex->sync(vars);
    std::optional<std::string> last = PriorityIndex::lastOf(o);
    if (last) {
      auto it = activeIndex->lastIdent.find(*last);
      if (it != activeIndex->lastIdent.end()) n = it->second;
    }
    return static_cast<double>(n) * 0.01;
  }
  const long count = vars.varArr.numberOfElements;
  const std::vector<VarSlot>& slots = vars.varArr.varOptArr.vec();
  for (long i = 0; i < count && static_cast<size_t>(i) < slots.size(); ++i)
    if (slots[static_cast<size_t>(i)] && varHasSameLastIdent(*slots[static_cast<size_t>(i)], o)) ++n;
  return static_cast<double>(n) * 0.01;
}

double varStateSelectHeuristicPrio(const Var& v, const Variables& vars, const EquationArray& eqs,
                                   const IncidenceMatrixT& mt) {
  const DAE::ComponentRef& c = varCref(v);
  auto [found, numbers] = getVar(c, vars);
  if (numbers.empty()) fail();
  std::vector<long> eqns = eqnsForVarWithStates(mt, numbers.front());
  const DAE::ComponentRef& o = varOrigCref(v);
  const double p1 = varStateSelectHeuristicPrio1(c, eqns, vars, eqs);
  const double p2 = varStateSelectHeuristicPrio2(o, vars);
  const double p3 = varStateSelectHeuristicPrio3(o, vars);
  return (p1 + p2) + p3;
}

std::vector<PrioTuple> calculateVarPriorities(const std::vector<DAE::ComponentRef>& states,
                                              const std::vector<long>& numbers, const Variables& vars,
                                              const EquationArray& eqs, const IncidenceMatrixT& mt) {
  if (states.size() != numbers.size()) fail();
  std::vector<PrioTuple> out;
  out.reserve(states.size());
  // The tails are worked out first, as the definition does.
  for (size_t k = states.size(); k-- > 0;) {
    auto [found, nums] = getVar(states[k], vars);
    if (found.empty()) fail();
    const Var& v = found.front();
    const double p = varStateSelectPrio(v) + varStateSelectHeuristicPrio(v, vars, eqs, mt);
    out.push_back(PrioTuple{states[k], numbers[k], p});
  }
  std::reverse(out.begin(), out.end());
  return out;
}

const PrioTuple& ssPrioTupleMin(const PrioTuple& a, const PrioTuple& b) {
  if (a.prio < b.prio) return a;
  if (b.prio < a.prio) return b;
  return a;
}

}  // namespace DAELow
