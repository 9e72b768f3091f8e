// Unit weights for the check of a class: the weighted defineunits in scope
// of the class's variables, or the built-in SI list when none is in scope.
// Also the store and terms of a whole flat model, built from its variables'
// unit attributes.
#include <algorithm>
#include <set>

#include "model/DAEUtil.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/UnitAbsynBuilder.hpp"
#include "base/Builtin.hpp"
#include "base/OptionsMap.hpp"
#include "platform/UnitParserInterface.hpp"

namespace UnitAbsynBuilder {

using UnitAbsyn::Store;

// The list is built on the first call and kept, so the returned reference stays valid for the rest
// of the run.
const std::vector<SCode::Element>& builtinDefineunits() {
  static const std::vector<SCode::Element> list = [] {
    // A null exp marks a base unit, and weight 0 stands for no weight.
    struct Def {
      const char* name;
      const char* exp;
      double weight;
    };
    // A derived unit may name one that comes later, as W does with J, because derived units are
    // queued before the parser commits them.
    static const Def defs[] = {
        {"m", nullptr, 0},        {"kg", nullptr, 0},       {"s", nullptr, 0},
        {"A", nullptr, 0},        {"K", nullptr, 0},        {"mol", nullptr, 0},
        {"cd", nullptr, 0},       {"rad", "m/m", 0},        {"sr", "m2/m2", 0},
        {"Hz", "s-1", 0.8},       {"N", "m.kg.s-2", 0},     {"Pa", "N/m2", 0},
        {"W", "J/s", 0},          {"J", "N.m", 0},          {"C", "s.A", 0},
        {"V", "W/A", 0},          {"F", "C/V", 0},          {"Ohm", "V/A", 0},
        {"S", "A/V", 0},          {"Wb", "V.s", 0},         {"T", "Wb/m2", 0},
        {"H", "Wb/A", 0},         {"lm", "cd.sr", 0},       {"lx", "lm/m2", 0},
        {"Bq", "s-1", 0.8},       {"Gy", "J/kg", 0},        {"Sv", "J/kg", 0},
        {"kat", "s-1.mol", 0},
    };
    std::vector<SCode::Element> out;
    for (const Def& d : defs) {
      std::optional<std::string> exp;
      if (d.exp) exp = d.exp;
      std::optional<double> weight;
      // Zero becomes an empty optional, so of this list only Hz and Bq reach registerWeight, both
      // with 0.8.
      if (d.weight != 0) weight = d.weight;
      out.push_back(SCode::DEFINEUNIT{d.name, exp, weight});
    }
    return out;
  }();
  return list;
}

void registerUnitWeightDefineunits2(const std::vector<SCode::Element>& elements) {
  for (const SCode::Element& e : elements) {
    const SCode::DEFINEUNIT* d = e.is<SCode::DEFINEUNIT>();
    if (!d || !d->weight) continue;
    // Each weight has its own try, so one that fails does not keep the following ones from being
    // registered.
    try {
      UnitParserInterface::registerWeight(d->name, *d->weight);
    } catch (const Failure&) {
    }
  }
}

// Takes the unit definitions from the first frame of the environment in which the lookup found the
// class. A class that is not found contributes an empty list and does not stop the check.
std::vector<SCode::Element> retrieveUnitsFromEnv(const Absyn::Path& path, const Env::Cache& cache,
                                                 const Env::Env& env) {
  try {
    Lookup::ClassResult r = Lookup::lookupClass(cache, env, path, false);
    if (r.env.empty()) return {};
    return r.env.front()->unitDefinitions;
  } catch (const Failure&) {
    return {};
  }
}

void registerUnitWeights(const Env::Cache& cache, const Env::Env& env, const DAE::DAElist& dae) {
  if (!OptionsMap::getOption("unitChecking")) return;
  // The classes of the model's variables, each once, in order of first use.
  std::vector<Absyn::Path> paths;
  // The set answers whether a path was seen and the vector keeps the order: classes A, B, A give
  // the paths A, B.
  std::set<std::string> seenPaths;
  for (const DAE::Element& e : dae.elements)
    for (Absyn::Path& p : DAEUtil::getClassList(e))
      if (seenPaths.insert(Absyn::pathString(p)).second) paths.push_back(std::move(p));
  std::vector<SCode::Element> units;
  for (const Absyn::Path& p : paths)
    for (SCode::Element& u : retrieveUnitsFromEnv(p, cache, env))
      if (std::find(units.begin(), units.end(), u) == units.end()) units.push_back(std::move(u));
  // The test is on the defineunits found, not on their weights: a single one without a weight
  // already keeps the built-in list out.
  registerUnitWeightDefineunits2(units.empty() ? builtinDefineunits() : units);
}

// In x + 2 the constant is left unspecified, since it may carry the unit of x; in 2 * x it is a
// pure number and gets the unit of the text "1". A literal under no operator is treated as in a
// sum.
UnitAbsyn::Unit selectConstantUnit(const std::optional<DAE::Operator>& parent) {
  if (!parent || parent->is<DAE::ADD>() || parent->is<DAE::SUB>()) return UnitAbsyn::UNSPECIFIED{};
  return str2unit("1", std::nullopt);
}

namespace {

// Every numeric literal of an expression gets an entry, keyed by its text.
void buildStoreExp(const DAE::Exp& exp, Store& store, HashTable::HashTable& ht,
                   const std::optional<DAE::Operator>& parent) {
  // The stack holds pointers into exp, which must therefore outlive the loop unchanged. Each entry
  // carries the operator directly around it.
  std::vector<std::pair<const DAE::Exp*, std::optional<DAE::Operator>>> todo{{&exp, parent}};
  while (!todo.empty()) {
    auto [e, par] = todo.back();
    todo.pop_back();
    std::optional<std::string> literal;
    if (const DAE::RCONST* r = e->is<DAE::RCONST>()) literal = realString(r->value);
    // An integer literal counts only inside a conversion; a bare ICONST gets no entry.
    if (const DAE::CAST* c = e->is<DAE::CAST>())
      if (const DAE::ICONST* i = c->operand.is<DAE::ICONST>()) literal = intString(i->value);
    if (literal) {
      try {
        auto [s, loc] = add(selectConstantUnit(par), store);
        ht = HashTable::add({DAE::CREF_IDENT{*literal, DAE::ET_OTHER{}, {}}, loc}, ht);
        // The store is replaced last, so after a Failure the old count stands and the next add
        // uses the same slot again.
        store = std::move(s);
      } catch (const Failure&) {
      }
      continue;
    }
    // Operands are pushed right first, so the left one is done first.
    if (const DAE::BINARY* b = e->is<DAE::BINARY>()) {
      todo.push_back({&b->right, b->op});
      todo.push_back({&b->left, b->op});
    } else if (const DAE::UNARY* u = e->is<DAE::UNARY>()) {
      // A negation passes on the outer operator, so the 2.0 in x * (-2.0) is still dimensionless.
      todo.push_back({&u->operand, par});
    } else if (const DAE::IFEXP* i = e->is<DAE::IFEXP>()) {
      // Only the two branches are visited; literals in the condition get no entry.
      todo.push_back({&i->elseBranch, par});
      todo.push_back({&i->thenBranch, par});
    }
  }
}

}  // namespace

// Works in a fixed order: locations for the variables, then for the literals, then the terms,
// which look their references up in the finished table.
FlatModelTerms buildUnitTerms(const Env::Env& env, const DAE::DAElist& dae) {
  Store store = emptyStore();
  HashTable::HashTable ht = HashTable::emptyHashTable();
  for (const DAE::Element& e : dae.elements) {
    const DAE::VAR* v = e.is<DAE::VAR>();
    if (!v) continue;
    // Remains in place when the unit attribute is not a constant string or its text does not
    // parse.
    UnitAbsyn::Unit unit = UnitAbsyn::UNSPECIFIED{};
    const DAE::Exp attr = DAEUtil::getUnitAttr(v->attributes);
    if (const DAE::SCONST* s = attr.is<DAE::SCONST>()) {
      try {
        unit = str2unit(s->value, std::nullopt);
      } catch (const Failure&) {
      }
    }
    auto [s1, loc] = add(unit, store);
    store = std::move(s1);
    // The store starts empty, so the first variable gets location 1, the second location 2, and so
    // on.
    ht = HashTable::add({v->componentRef, loc}, ht);
  }
  for (const DAE::Element& e : dae.elements)
    if (const DAE::EQUATION* q = e.is<DAE::EQUATION>()) {
      buildStoreExp(q->lhs, store, ht, std::nullopt);
      buildStoreExp(q->rhs, store, ht, std::nullopt);
    }
  TermsResult t = buildTerms(env, dae, ht, store);
  // Type parameters are placed last, on the store that buildTerms returns, since building terms
  // may add locations.
  return {std::move(t.terms), createTypeParameterLocations(t.store), std::move(ht)};
}

}  // namespace UnitAbsynBuilder
