// Index assignment and the names of generated code. Every variable gets the
// next index of its class (states, algebraic, parameters, their String
// counterparts, external objects): the scalars first, the containers in the
// reverse of their listing order, then the array elements grouped by name
// and in the order of their flat places. Then two renaming passes give
// every variable, and every reference to it, its generated name.
#include "backend/DAELow.hpp"
#include "backend/DAELow/translate.hpp"
#include "runtime/Builtin.hpp"
#include "util/Debug.hpp"

#include <algorithm>
#include <unordered_map>

namespace DAELow {

namespace {

struct Entry {
  Var var;
  int list;       // 0 ordered, 1 known, 2 external objects
  long position;  // in the visiting order of its container
};

// (counter, advanced) of a variable's class.
std::pair<int, bool> counterOf(const Var& v) {
  const bool str = v.varType.is<STRING>();
  const VarKind& k = v.varKind;
  if (k.is<STATE>()) return {str ? 6 : 0, true};
  if (k.is<VARIABLE>() || k.is<DUMMY_DER>() || k.is<DUMMY_STATE>() || k.is<DISCRETE>()) return {str ? 8 : 2, true};
  if (k.is<PARAM>()) return {str ? 9 : 3, true};
  if (k.is<CONST>()) return {3, false};
  return {5, true};  // EXTOBJ
}

// The flat place of an element, when it can be computed.
std::optional<long> placeOf(const Var& v) {
  return tryCall([&] { return calcPlace(getArrayDim(v.varName.as<DAE::CREF_IDENT>().subscripts), getArrayDim(v.arryDim)); });
}

// The array elements grouped by identifier, the groups in the order of their
// first entries; a group holds its later entries in order, then its first.
// Then each group ordered by place (an entry whose place cannot be compared
// keeps its place in the group). Fails, with two or more elements, when one
// has a reference that is not a single identifier.
std::vector<Entry> orderArrayElements(std::vector<Entry> entries) {
  if (entries.size() >= 2)
    for (const Entry& e : entries)
      if (!e.var.varName.is<DAE::CREF_IDENT>()) fail();
  std::vector<std::string> order;
  std::unordered_map<std::string, std::vector<Entry>> groups;
  for (Entry& e : entries) {
    const std::string& id = e.var.varName.is<DAE::CREF_IDENT>() ? e.var.varName.as<DAE::CREF_IDENT>().ident : "";
    auto [it, fresh] = groups.try_emplace(id);
    if (fresh) order.push_back(id);
    it->second.push_back(std::move(e));
  }
  std::vector<Entry> out;
  out.reserve(entries.size());
  for (const std::string& id : order) {
    std::vector<Entry>& g = groups[id];
    std::rotate(g.begin(), g.begin() + 1, g.end());
    // Ascending place, stable. When some place cannot be computed, each
    // entry, from the last, goes after the nearest following entry of a
    // smaller place, or to the group's front.
    std::vector<std::optional<long>> place;
    for (const Entry& e : g) place.push_back(placeOf(e.var));
    std::vector<size_t> idx;
    if (std::all_of(place.begin(), place.end(), [](const auto& p) { return p.has_value(); })) {
      for (size_t k = 0; k < g.size(); ++k) idx.push_back(k);
      std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return *place[a] < *place[b]; });
    } else {
      for (size_t k = g.size(); k-- > 0;) {
        size_t at = 0;
        for (size_t j = idx.size(); j-- > 0;)
          if (place[k] && place[idx[j]] && *place[idx[j]] < *place[k]) {
            at = j + 1;
            break;
          }
        idx.insert(idx.begin() + static_cast<long>(at), k);
      }
    }
    for (size_t k : idx) out.push_back(std::move(g[k]));
  }
  return out;
}

}  // namespace

std::tuple<std::vector<Var>, std::vector<Var>, std::vector<Var>> calculateIndexes(const std::vector<Var>& vars,
                                                                                  const std::vector<Var>& known,
                                                                                  const std::vector<Var>& ext) {
  return calculateIndexesOwned(vars, known, ext);
}

std::tuple<std::vector<Var>, std::vector<Var>, std::vector<Var>> calculateIndexesOwned(std::vector<Var> vars,
                                                                                       std::vector<Var> known,
                                                                                       std::vector<Var> ext) {
  try {
    std::vector<Entry> scalars, arrays;
    std::vector<Var>* lists[] = {&vars, &known, &ext};
    scalars.reserve(vars.size() + known.size() + ext.size());
    for (int c = 0; c < 3; ++c)
      for (size_t i = 0; i < lists[c]->size(); ++i) {
        Entry e{std::move((*lists[c])[i]), c, static_cast<long>(i)};
        (e.var.arryDim.empty() ? scalars : arrays).push_back(std::move(e));
      }
    std::vector<Entry> visit = std::move(scalars);
    for (Entry& e : orderArrayElements(std::move(arrays))) visit.push_back(std::move(e));
    // Every entry goes back to its own list and position.
    long counters[11] = {0};
    for (Entry& e : visit) {
      auto [c, advance] = counterOf(e.var);
      e.var.index = counters[c];
      if (advance) ++counters[c];
      (*lists[e.list])[static_cast<size_t>(e.position)] = std::move(e.var);
    }
    return {std::move(vars), std::move(known), std::move(ext)};
  } catch (const Failure&) {
    ::print("-calculate_indexes failed\n");
    throw;
  }
}

DAELow translateDae(const DAELow& dlow) {
  std::vector<Var> v0 = varList(dlow.orderedVars), k0 = varList(dlow.knownVars), e0 = varList(dlow.externalObjects);
  std::reverse(v0.begin(), v0.end());
  std::reverse(k0.begin(), k0.end());
  std::reverse(e0.begin(), e0.end());
  // Plain variables, not a structured binding: the renaming pass below
  // captures them.
  auto [indexedVars, indexedKnvars, indexedExtvars] = calculateIndexesOwned(std::move(v0), std::move(k0), std::move(e0));
  auto vars = std::move(indexedVars);
  auto knvars = std::move(indexedKnvars);
  auto extvars = std::move(indexedExtvars);
  std::vector<Equation> eqns = equationList(dlow.orderedEqs);
  std::vector<Equation> reqns = equationList(dlow.removedEqs);
  std::vector<Equation> ieqns = equationList(dlow.initialEqs);
  std::vector<MultiDimEquation> aeqns = dlow.arrayEqs.vec();
  std::vector<Algorithm::Algorithm> algs = dlow.algorithms.vec();
  std::vector<WhenClause> whens = dlow.eventInfo.whenClauseLst;
  std::vector<ZeroCrossing> zcs = dlow.eventInfo.zeroCrossingLst;

  auto pass = [&](const Renaming& ren, const std::string& prefix) {
    eqns = replaceVariables(eqns, ren);
    reqns = replaceVariables(reqns, ren);
    ieqns = replaceVariables(ieqns, ren);
    for (MultiDimEquation& m : aeqns) {
      DAE::Exp l = ren.apply(m.left);
      m = MultiDimEquation{m.dimSize, l, ren.apply(m.right), m.source};
    }
    algs = replaceVariablesInAlg(algs, ren);
    for (WhenClause& w : whens) {
      DAE::Exp c = ren.apply(w.condition);
      std::vector<ReinitStatement> rs;
      for (const ReinitStatement& r : w.reinitStmtLst) rs.push_back(replaceVariableInReinit(r, ren));
      w = WhenClause{c, rs, w.elseClause};
    }
    for (ZeroCrossing& z : zcs) z = ZeroCrossing{ren.apply(z.relation), z.occurEquLst, z.occurWhenLst};
    transformVariablesInPlace(vars, ren, prefix);
    transformVariablesInPlace(knvars, ren, prefix);
    transformVariablesInPlace(extvars, ren, prefix);
  };
  {
    // The ordered, then the known variables, then the external objects.
    std::vector<const Var*> all;
    all.reserve(vars.size() + knvars.size() + extvars.size());
    for (const std::vector<Var>* l : {&vars, &knvars, &extvars})
      for (const Var& v : *l) all.push_back(&v);
    Renaming first = variableReplacementsOf(all, eqns);
    all.clear();
    pass(first, "%");
  }
  pass(variableReplacementsNoDollar(vars, knvars, extvars), "");

  std::reverse(vars.begin(), vars.end());
  std::reverse(knvars.begin(), knvars.end());
  std::reverse(extvars.begin(), extvars.end());
  Variables ordered = addVars(std::move(vars), emptyVars());
  Variables knownVars = addVars(std::move(knvars), emptyVars());
  Variables extObjs = addVars(std::move(extvars), emptyVars());
  EquationArray eqArr = listEquation(eqns);
  EquationArray reqArr = listEquation(reqns);
  EquationArray ieqArr = listEquation(ieqns);
  DAELow out{ordered,
             knownVars,
             extObjs,
             eqArr,
             reqArr,
             ieqArr,
             Array<MultiDimEquation>(aeqns),
             Array<Algorithm::Algorithm>(algs),
             EventInfo{whens, zcs},
             dlow.extObjClasses};
  Debug::fcall("dumpindxdae", [](const DAELow& d) { dump(d); }, out);
  return out;
}

}  // namespace DAELow
