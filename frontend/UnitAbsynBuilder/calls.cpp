// The unit terms of function calls: the signature's units give one location
// per formal input, tied to the actual arguments, and a location for the
// declared output, tied to the call's value. The type parameters of one
// call carry its call number; once a class's terms are built every distinct
// parameter name gets one location.
#include <algorithm>
#include <unordered_map>

#include "model/Exp.hpp"
#include "frontend/Lookup.hpp"
#include "model/Types.hpp"
#include "frontend/UnitAbsynBuilder.hpp"
#include "base/Builtin.hpp"

namespace UnitAbsynBuilder {

using UnitAbsyn::Store;
using UnitAbsyn::UnitTerm;

namespace {

// The unit of a signature's text: unspecified when the text is empty (the
// text is parsed all the same).
UnitAbsyn::Unit signatureUnit(const std::string& text, long callNumber) {
  UnitAbsyn::Unit unit = str2unit(text, callNumber);
  if (text.empty()) return UnitAbsyn::UNSPECIFIED{};
  return unit;
}

// The declared output entry F and the value entry V of one result type.
void addResult(const Types::Type& type, long callNumber, const DAE::Exp& call, ResultTerms& out) {
  const std::string text = getUnitStr(type);
  UnitAbsyn::Unit unit = signatureUnit(text, callNumber);
  auto [s1, f] = add(unit, out.store);
  auto [s2, v] = add(UnitAbsyn::UNSPECIFIED{}, s1);
  out.resultTerms.push_back(UnitAbsyn::LOC{v, call});
  out.extraTerms.push_back(UnitAbsyn::EQN{UnitAbsyn::LOC{v, call}, UnitAbsyn::LOC{f, call}, call});
  out.store = std::move(s2);
}

}  // namespace

std::string getUnitStr(const Types::Type& tp) {
  if (const Types::T_REAL* r = tp.kind.is<Types::T_REAL>()) {
    for (const Types::Var& v : r->attributes) {
      if (v.name != "unit") continue;
      const Types::EQBOUND* b = v.binding.is<Types::EQBOUND>();
      if (const DAE::SCONST* s = b ? b->exp.is<DAE::SCONST>() : nullptr) return s->value;
    }
    return "";
  }
  if (tp.kind.is<Types::T_INTEGER>()) return "";
  if (const Types::T_ARRAY* a = tp.kind.is<Types::T_ARRAY>()) {
    try {
      return getUnitStr(a->elementType);
    } catch (const Failure&) {
    }
  }
  print("getUnitStr for type " + Types::unparseType(tp) + " failed\n");
  fail();
}

std::pair<Store, std::vector<long>> buildFuncTypeStores2(const std::vector<Types::FuncArg>& inputs,
                                                         long callNumber, const Store& store) {
  std::pair<Store, std::vector<long>> out{store, {}};
  for (const Types::FuncArg& arg : inputs) {
    UnitAbsyn::Unit unit = signatureUnit(getUnitStr(arg.second), callNumber);
    auto [s, loc] = add(unit, out.first);
    out.first = std::move(s);
    out.second.push_back(loc);
  }
  return out;
}

std::vector<UnitTerm> buildFormal2ActualParamTerms(const std::vector<long>& formalLocs,
                                                   const std::vector<UnitTerm>& actualTerms) {
  const size_t n = std::min(formalLocs.size(), actualTerms.size());
  if (formalLocs.size() != actualTerms.size()) {
    // One line for the level that finds the mismatch and one for each pair
    // before it.
    for (size_t i = 0; i <= n; ++i) print("buildFormal2ActualParamTerms failed\n");
    fail();
  }
  std::vector<UnitTerm> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const DAE::Exp& e = actualTerms[i].visit([](const auto& r) -> const DAE::Exp& { return r.origExp; });
    out.push_back(UnitAbsyn::EQN{UnitAbsyn::LOC{formalLocs[i], e}, actualTerms[i], e});
  }
  return out;
}

ResultTerms buildTupleResultTerms(const std::vector<Types::Type>& types, long callNumber,
                                  const DAE::Exp& call, const Store& store) {
  ResultTerms out{{}, {}, store};
  for (const Types::Type& t : types) addResult(t, callNumber, call, out);
  return out;
}

ResultTerms buildResultTerms(const Types::Type& funcType, long callNumber, const DAE::Exp& call,
                             const Store& store) {
  const Types::T_FUNCTION* f = funcType.kind.is<Types::T_FUNCTION>();
  if (f) {
    try {
      ResultTerms out{{}, {}, store};
      addResult(f->resultType, callNumber, call, out);
      return out;
    } catch (const Failure&) {
    }
    if (const Types::T_TUPLE* t = f->resultType.kind.is<Types::T_TUPLE>()) {
      try {
        return buildTupleResultTerms(t->elementTypes, callNumber, call, store);
      } catch (const Failure&) {
      }
    }
  }
  print("buildResultTerms failed\n");
  fail();
}

std::optional<ExpTerm> buildTermCall(const Env::Env& env, const DAE::Exp& exp, const DAE::CALL& call,
                                     const HashTable::HashTable& ht, const Store& store) {
  try {
    Types::Type tp = Lookup::lookupType(Env::emptyCache(), env, call.path, false).type;
    const long k = tick();
    std::pair<Store, std::vector<long>> formals;
    try {
      const Types::T_FUNCTION& f = tp.kind.as<Types::T_FUNCTION>();
      formals = buildFuncTypeStores2(f.arguments, k, store);
    } catch (const Failure&) {
      print("buildFuncTypeStores failed, tp" + Types::unparseType(tp) + "\n");
      throw;
    }
    struct Arguments {
      Arguments() { ++callArgumentDepth(); }
      ~Arguments() { --callArgumentDepth(); }
    };
    std::optional<ExpListTerms> built;
    {
      const Arguments inArguments;
      built = buildTermExpList(env, call.arguments, ht, formals.first);
    }
    ExpListTerms& actual = *built;
    std::vector<UnitTerm> params = buildFormal2ActualParamTerms(formals.second, actual.terms);
    ResultTerms results = buildResultTerms(tp, k, exp, actual.store);
    require(results.resultTerms.size() == 1);
    ExpTerm out{results.resultTerms.front(), std::move(actual.extraTerms), std::move(results.store)};
    for (UnitTerm& t : results.extraTerms) out.extraTerms.push_back(std::move(t));
    for (UnitTerm& t : params) out.extraTerms.push_back(std::move(t));
    return out;
  } catch (const Failure&) {
  }
  print("buildTermDAE.CALL failed exp: " + Exp::printExpStr(exp) + "\n");
  return std::nullopt;
}

Store createTypeParameterLocations(const Store& store) {
  const long n = storeSize(store);
  // Name to location, for the parameters placed by this walk.
  std::unordered_map<std::string, long> table;
  long next = n + 1;
  const std::vector<std::optional<UnitAbsyn::Unit>>& slots = store.storeVector.vec();
  for (long i = std::max(store.unplacedFrom, 1L); i <= n; ++i) {
    const std::optional<UnitAbsyn::Unit>& entry = slots[static_cast<size_t>(i - 1)];
    const UnitAbsyn::SPECIFIED* s = entry ? entry->is<UnitAbsyn::SPECIFIED>() : nullptr;
    if (!s || s->specified.typeParameters.empty()) continue;
    UnitAbsyn::SPECUNIT unit = s->specified;
    auto& params = unit.typeParameters;
    // A known name takes its location at once; new names are numbered from
    // the last pair of the unit to the first.
    std::vector<size_t> fresh;
    for (size_t j = 0; j < params.size(); ++j) {
      UnitAbsyn::TypeParameter& tp = params[j].second;
      if (tp.indx != 0) continue;
      auto known = table.find(tp.name);
      if (known != table.end())
        tp.indx = known->second;
      else
        fresh.push_back(j);
    }
    for (size_t f = fresh.size(); f-- > 0;) {
      UnitAbsyn::TypeParameter& tp = params[fresh[f]].second;
      tp.indx = next;
      table[tp.name] = next;
      ++next;
    }
    store.storeVector.set(i, UnitAbsyn::Unit(UnitAbsyn::SPECIFIED{std::move(unit)}));
  }
  Store out = addUnspecifiedStores(next - n - 1, store);
  out.unplacedFrom = out.numElts + 1;
  return out;
}

}  // namespace UnitAbsynBuilder
