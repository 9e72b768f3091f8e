// Array constructors and reductions: elements with one common type (Integers
// promoted to Real where both occur), arrays with iterators unrolled, the
// neutral values of reductions over the empty matrix, and reductions kept for
// the later stages.
#include <optional>
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/Dump.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

namespace Static {

namespace {

using Types::Const;
using Types::Type;

using ArrayResult = std::tuple<Env::Cache, std::vector<DAE::Exp>, Types::Properties, DAE::DAElist>;

const Type& realType() {
  static const Type t{Types::T_REAL{{}}, std::nullopt};
  return t;
}

// The elements of an array constructor with an iterator over enumeration
// literals: the body typed once for each combination of the iterators'
// values, each iterator a constant of its value, so that a literal stands
// where the iterator is a value and its position where it is a subscript.
struct LiteralExpansion {
  const Absyn::Exp& exp;
  const ArrayIteratorsResult& it;
  const std::vector<Type>& types;
  bool impl;
  const SymbolTableOpt& st;
  bool doVect;
  bool scalar;
  DAE::ExpType type;
  Env::Cache cache;
  std::vector<DAE::DAElist> daes;

  // Level k runs over the iterator k from the last: the last iterator gives
  // the outermost level, the first the innermost.
  DAE::Exp expand(const Env::Env& scope, size_t level) {
    if (level == it.names.size()) {
      auto [c, e, props, st1, dae] = elabExp(cache, scope, exp, impl, st, doVect);
      cache = c;
      daes.push_back(dae);
      return e;
    }
    const size_t k = it.names.size() - 1 - level;
    const auto* e = it.elementTypes[k].kind.is<Types::T_ENUM>();
    std::vector<DAE::Exp> elements;
    elements.reserve(it.values[k].size());
    for (const Values::Value& v : it.values[k]) {
      Values::Value value = v;
      if (e) {
        const auto* position = v.is<Values::INTEGER>();
        std::optional<Values::Value> literal =
            position ? enumerationLiteral(it.elementTypes[k], position->integer) : std::optional<Values::Value>(v);
        if (!literal) fail();
        value = *literal;
      }
      const Env::Env bound = Env::extendFrameForIterator(scope, it.names[k], types[k], Types::VALBOUND{value},
                                                         SCode::Variability::CONST);
      elements.push_back(expand(bound, level + 1));
    }
    // Each level holds the arrays of the levels inside it but for the innermost.
    const bool last = k == 0;
    return DAE::ARRAY{Exp::unliftArrayX(type, static_cast<long>(level)), last && scalar, std::move(elements)};
  }
};

// The constness of an array constructor's body whose ranges have values:
// typed with each iterator a constant of its range's first value (the
// iterators are variables where the body is typed to be expanded, which
// makes {i*i for i in 1:3} a variable expression). A range without values
// leaves the body as typed.
Const bodyConstness(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& exp,
                    const ArrayIteratorsResult& it, Const typed, bool impl, const SymbolTableOpt& st,
                    bool doVect) {
  if (typed != Const::C_VAR || it.constness == Const::C_VAR) return typed;
  Env::Env scope = Env::openScope(env, false, std::string(Env::forScopeName));
  for (size_t k = 0; k < it.names.size(); ++k) {
    if (it.values[k].empty()) return typed;
    scope = Env::extendFrameForIterator(scope, it.names[k], it.elementTypes[k], Types::VALBOUND{it.values[k].front()},
                                        SCode::Variability::CONST);
  }
  ErrorQueue::setCheckpoint();
  try {
    auto [c, e, props, st1, dae] = elabExp(cache, scope, exp, impl, st, doVect);
    ErrorQueue::rollBack();
    return props.as<Types::PROP>().constness;
  } catch (const Failure&) {
  }
  ErrorQueue::rollBack();
  return typed;
}

ExpResult arrayWithIterators(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& exp,
                             const std::vector<Absyn::ForIterator>& iterators, bool impl, const SymbolTableOpt& st,
                             bool doVect) {
  ArrayIteratorsResult it = elabArrayIterators(cache, env, iterators, impl, st, doVect);
  bool literals = false;
  for (const Type& t : it.elementTypes) literals = literals || t.kind.is<Types::T_ENUM>();
  if (literals) {
    // The iterators take the enumeration's type (not their positions).
    std::vector<Type> types;
    Env::Env scope = Env::openScope(env, false, std::string(Env::forScopeName));
    for (size_t k = 0; k < it.names.size(); ++k) {
      types.push_back(enumerationVariableType(it.elementTypes[k]));
      scope = Env::extendFrameForIterator(scope, it.names[k], types.back(), Types::UNBOUND{}, SCode::Variability::VAR);
    }
    auto [cache1, body, props, st1, dae] = elabExp(it.cache, scope, exp, impl, st, doVect);
    const auto& p = props.as<Types::PROP>();
    const Type t = constructArrayType(it.skeleton, p.type);
    const Env::Env open = Env::openScope(env, false, std::string(Env::forScopeName));
    LiteralExpansion x{exp, it, types, impl, st, doVect, !Types::isArray(p.type), Types::elabType(t),
                       cache1, {it.dae, dae}};
    const DAE::Exp e = x.expand(open, 0);
    return {x.cache, e, Types::PROP{t, Types::constAnd(p.constness, it.constness)}, st1, DAEUtil::joinDaeLst(x.daes)};
  }
  auto [cache1, body, props, st1, dae] = elabExp(it.cache, it.env, exp, impl, st, doVect);
  const auto& p = props.as<Types::PROP>();
  const bool scalar = !Types::isArray(p.type);
  const Type t = constructArrayType(it.skeleton, p.type);
  const DAE::Exp e = expandArray(body, it.values, it.names, scalar, Types::elabType(t));
  const Const constness = bodyConstness(cache1, env, exp, it, p.constness, impl, st, doVect);
  return {cache1, e, Types::PROP{t, Types::constAnd(constness, it.constness)}, st1,
          DAEUtil::joinDaes(it.dae, dae)};
}

ExpResult emptyMatrixReduction(const Env::Cache& cache, const Env::Env& env, const std::string& name,
                               const Absyn::Exp& range, bool impl, const SymbolTableOpt& st, bool doVect) {
  auto [cache1, r, props, st1, dae] = elabExp(cache, env, range, impl, st, doVect);
  const auto* m = r.is<DAE::MATRIX>();
  if (!m || !m->type.is<DAE::ET_ARRAY>() || m->rowCount != 0 || !m->rows.empty()) fail();
  double neutral = 0;
  if (name == "max")
    neutral = -1.0e60;
  else if (name == "product")
    neutral = 1.0;
  else if (name == "sum")
    neutral = 0.0;
  else if (name == "min")
    neutral = 1.0e60;
  else
    fail();
  return {cache1, DAE::RCONST{neutral}, Types::PROP{realType(), Const::C_CONST}, st, dae};
}

ExpResult generalReduction(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& fn,
                           const Absyn::Exp& exp, const std::string& iter, const Absyn::Exp& range, bool impl,
                           const SymbolTableOpt& st, bool doVect) {
  auto [cache1, r0, rangeProps, st0, dae1] = elabExp(cache, env, range, impl, st, doVect);
  const auto& rp = rangeProps.as<Types::PROP>();
  // Over literals of an enumeration the iterator has the enumeration's type
  // and runs over the literals.
  const Type& element = rp.type.kind.as<Types::T_ARRAY>().elementType;
  const Type iterType = enumerationVariableType(element);
  const DAE::Exp r = enumerationLiteralArray(element, r0);
  Env::Env scope = Env::openScope(env, false, std::string(Env::forScopeName));
  scope = Env::extendFrameForIterator(scope, iter, iterType, Types::UNBOUND{}, SCode::Variability::VAR);
  auto [cache2, body, bodyProps, st2, dae2] = elabExp(cache1, scope, exp, impl, st, doVect);
  // The type of the whole reduction is the body's for the iterator value 1
  // (the first literal of an enumeration).
  const Values::Value first = enumerationLiteral(iterType, 1).value_or(Values::Value(Values::INTEGER{1}));
  const Env::Env scope1 =
      Env::extendFrameForIterator(scope, iter, iterType, Types::VALBOUND{first}, SCode::Variability::CONST);
  auto [cache3, body1, props1, st3, dae3] = elabExp(cache2, scope1, exp, impl, st2, doVect);
  const auto& p1 = props1.as<Types::PROP>();
  const Absyn::Path path = Absyn::crefToPath(fn);
  // An array constructor kept as a reduction (its range has no value here)
  // is an array of the body's values, one for each value of the range.
  Type type = p1.type;
  if (const auto* id = fn.is<Absyn::CREF_IDENT>(); id && id->name == "array" && id->subscripts.empty())
    type = Type{Types::T_ARRAY{rp.type.kind.as<Types::T_ARRAY>().dimension, p1.type}, std::nullopt};
  return {cache3, DAE::REDUCTION{path, body, iter, r}, Types::PROP{type, Types::constAnd(p1.constness, rp.constness)},
          st3, DAEUtil::joinDaeLst({dae1, dae2, dae3})};
}

// The first iterator whose range names an iterator nested around it, if
// any: nested, that range would see the iterator instead of what the name
// means where the call stands. A reduction nests the first iterator
// outermost (the ranges after it see it); an array constructor the last
// ({e for i in r, j in s} is {{e for i in r} for j in s}: the ranges before
// it see it).
bool lastOutermost(const Absyn::ComponentRef& fn) {
  const auto* id = fn.is<Absyn::CREF_IDENT>();
  return id && id->subscripts.empty() && id->name == "array";
}

std::optional<size_t> rangeNamingEnclosingIterator(const std::vector<Absyn::ForIterator>& iterators,
                                                   bool lastOuter) {
  for (size_t k = 0; k < iterators.size(); ++k) {
    std::vector<Absyn::ComponentRef> refs;
    try {
      refs = Absyn::getCrefFromExp(*iterators[k].second, true);
    } catch (const Failure&) {
      return k;
    }
    for (const Absyn::ComponentRef& r : refs) {
      const std::string* name = nullptr;
      if (const auto* id = r.is<Absyn::CREF_IDENT>()) name = &id->name;
      if (const auto* q = r.is<Absyn::CREF_QUAL>()) name = &q->name;
      if (name == nullptr) continue;
      for (size_t m = lastOuter ? k + 1 : 0; m < (lastOuter ? iterators.size() : k); ++m)
        if (iterators[m].first == *name) return k;
    }
  }
  return std::nullopt;
}

// The reduction forms that cannot be built get a message of their own:
// otherwise the call would fail with nothing said.
void reportUnbuiltReduction(const Absyn::ComponentRef& fn, const std::vector<Absyn::ForIterator>& iterators) {
  const std::string call = Dump::printComponentRefStr(fn) + "(...)";
  for (const Absyn::ForIterator& it : iterators) {
    if (!it.second) {
      Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                        {"an iterator without a range (" + it.first + ") in " + call,
                         "give it a range, such as " + it.first + " in 1:n"});
      return;
    }
  }
  if (iterators.size() < 2) return;
  const bool lastOuter = lastOutermost(fn);
  if (std::optional<size_t> k = rangeNamingEnclosingIterator(iterators, lastOuter)) {
    const Absyn::ForIterator& it = iterators[*k];
    Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                      {std::string(lastOuter ? "a range naming a later iterator (" : "a range naming an earlier iterator (") + it.first + " in " + Dump::printExpStr(*it.second) +
                           ") in " + call,
                       "nest the calls, one iterator each"});
  }
}

// A reduction whose one range types as no array (sum(x for i in r) with r a
// scalar): reported as a for-loop over it is. What typing the range says
// again is dropped; the roads tried have reported it already.
void reportScalarRange(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& range, bool impl) {
  ErrorQueue::setCheckpoint();
  std::optional<std::pair<DAE::Exp, Types::Type>> scalar;
  try {
    auto [c, e, props, st, dae] = elabExp(cache, env, range, impl, std::nullopt, true);
    if (const auto* p = props.is<Types::PROP>(); p && !p->type.kind.is<Types::T_ARRAY>())
      scalar = std::make_pair(e, p->type);
  } catch (const Failure&) {
  }
  ErrorQueue::rollBack();
  if (scalar)
    Error::addMessage(Error::FOR_EXPRESSION_TYPE_ERROR,
                      {Exp::printExpStr(scalar->first), Types::unparseType(scalar->second)});
}

}  // namespace

std::optional<Absyn::Exp> nestedReductionBody(const Absyn::ComponentRef& fn, const Absyn::Exp& exp,
                                              const std::vector<Absyn::ForIterator>& iterators) {
  if (iterators.size() < 2 || !reducesIterators(fn)) return std::nullopt;
  for (const Absyn::ForIterator& it : iterators)
    if (!it.second) return std::nullopt;
  const bool lastOuter = lastOutermost(fn);
  if (rangeNamingEnclosingIterator(iterators, lastOuter)) return std::nullopt;
  Absyn::Exp body = exp;
  if (lastOuter) {
    for (size_t i = 0; i + 1 < iterators.size(); ++i)
      body = Absyn::CALL{fn, Absyn::FOR_ITER_FARG{std::move(body), {iterators[i]}}};
  } else {
    for (size_t i = iterators.size(); i-- > 1;)
      body = Absyn::CALL{fn, Absyn::FOR_ITER_FARG{std::move(body), {iterators[i]}}};
  }
  return body;
}

namespace {

// The iterator the body nestedReductionBody gives is reduced over.
Absyn::ForIterator nestedReductionOuterIterator(const Absyn::ComponentRef& fn,
                                                const std::vector<Absyn::ForIterator>& iterators) {
  return lastOutermost(fn) ? iterators.back() : iterators.front();
}

}  // namespace

ExpResult elabCallReduction(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& fn,
                            const Absyn::Exp& exp, const std::vector<Absyn::ForIterator>& iterators, bool impl,
                            const SymbolTableOpt& symbolTable, bool doVect) {
  // A range naming an enumeration type runs over its literals.
  for (size_t k = 0; k < iterators.size(); ++k) {
    if (!iterators[k].second) continue;
    if (std::optional<Absyn::Exp> literals = enumerationTypeRange(cache, env, *iterators[k].second)) {
      std::vector<Absyn::ForIterator> ranges = iterators;
      ranges[k].second = std::move(*literals);
      return elabCallReduction(cache, env, fn, exp, ranges, impl, symbolTable, doVect);
    }
  }
  const auto* id = fn.is<Absyn::CREF_IDENT>();
  const bool simpleName = id && id->subscripts.empty();
  if (simpleName && id->name == "array") {
    try {
      return arrayWithIterators(cache, env, exp, iterators, impl, symbolTable, doVect);
    } catch (const Failure&) {
    }
  }
  const bool oneRange = iterators.size() == 1 && iterators.front().second.has_value();
  if (oneRange) {
    if (simpleName) {
      try {
        return emptyMatrixReduction(cache, env, id->name, *iterators.front().second, impl, symbolTable, doVect);
      } catch (const Failure&) {
      }
    }
    try {
      return generalReduction(cache, env, fn, exp, iterators.front().first, *iterators.front().second, impl,
                              symbolTable, doVect);
    } catch (const Failure&) {
    }
    reportScalarRange(cache, env, *iterators.front().second, impl);
  }
  if (std::optional<Absyn::Exp> inner = nestedReductionBody(fn, exp, iterators)) {
    try {
      return elabCallReduction(cache, env, fn, *inner, {nestedReductionOuterIterator(fn, iterators)}, impl,
                               symbolTable, doVect);
    } catch (const Failure&) {
    }
  } else {
    reportUnbuiltReduction(fn, iterators);
  }
  Debug::fprint("failtrace", "Static.elabCallReduction - failed!\n");
  fail();
}

namespace {

void traceRealFailure(const std::vector<Absyn::Exp>& elements) {
  if (!ZubOptions::debugFlag("failtrace")) return;
  std::vector<std::string> texts;
  for (const Absyn::Exp& e : elements) texts.push_back(Dump::printExpStr(e));
  Debug::fprint("failtrace", "-elab_array_real failed, expl=" + Util::stringDelimitList(texts, ",") + "\n");
}

// The elements of a constructor typed once, left to right, each with the
// cache the one before it left and with the caller's symbol table, as the
// last step of the step-by-step typing (below) types them.
struct TypedElements {
  Env::Cache cache;
  std::vector<DAE::Exp> exps;
  std::vector<Types::Properties> props;
  std::vector<DAE::DAElist> daes;
  // Some element returned another symbol table, which the conversion to
  // Real would have passed on to the next element.
  bool tableChanged = false;
  // What typing each element queued, set aside.
  std::vector<std::vector<ErrorQueue::ErrorMessage>> messages;
};

// The elements typed with their messages set aside, element by element;
// messages gets all of them in order.
std::optional<TypedElements> typeElementsAside(const Env::Cache& cache, const Env::Env& env,
                                               const std::vector<Absyn::Exp>& elements, bool impl,
                                               const SymbolTableOpt& symbolTable, bool doVect,
                                               std::vector<ErrorQueue::ErrorMessage>& messages) {
  TypedElements t{cache, {}, {}, {}, false, {}};
  t.exps.reserve(elements.size());
  t.props.reserve(elements.size());
  t.daes.reserve(elements.size());
  t.messages.reserve(elements.size());
  messages.clear();
  bool ok = true;
  for (const Absyn::Exp& element : elements) {
    t.messages.push_back(messagesAside([&] {
      try {
        auto [c, e, p, st, dae] = elabExp(t.cache, env, element, impl, symbolTable, doVect);
        t.tableChanged = t.tableChanged || !(st == symbolTable);
        t.cache = std::move(c);
        t.exps.push_back(std::move(e));
        t.props.push_back(std::move(p));
        t.daes.push_back(std::move(dae));
      } catch (const Failure&) {
        ok = false;
      }
    }));
    messages.insert(messages.end(), t.messages.back().begin(), t.messages.back().end());
    if (!ok) return std::nullopt;
  }
  return t;
}

template <class Kind>
bool elementOfKind(const Types::Properties& props) {
  const auto* p = props.is<Types::PROP>();
  return p && Types::arrayElementType(p->type).kind.is<Kind>();
}

// The step that looks for an element of the kind, each element typed alone
// until one has it, played from the elements typed already: what typing
// each element queued is queued again. Whether one has it.
template <class Kind>
bool replayHasElementKind(const TypedElements& t) {
  for (size_t i = 0; i < t.props.size(); ++i) {
    ErrorQueue::putBack(t.messages[i]);
    if (elementOfKind<Kind>(t.props[i])) return true;
  }
  return false;
}

// Integers and Reals mixed: everything converted to the type of the first
// Real element, or nothing when an element cannot be converted.
std::optional<ArrayResult> realArray(const TypedElements& t, const std::vector<Absyn::Exp>& elements) {
  bool hasInt = false;
  bool hasReal = false;
  for (const Types::Properties& p : t.props)
    if (const auto* prop = p.is<Types::PROP>()) {
      const Types::TType& kind = Types::arrayElementType(prop->type).kind;
      hasInt = hasInt || kind.is<Types::T_INTEGER>();
      hasReal = hasReal || kind.is<Types::T_REAL>();
    }
  if (!hasInt || !hasReal) return std::nullopt;
  try {
    const Type target = elabArrayFirstPropsReal(t.props);
    const Const c = elabArrayConst(t.props);
    std::vector<Type> types;
    types.reserve(t.props.size());
    for (const Types::Properties& p : t.props) types.push_back(Types::getPropType(p));
    auto [es, type] = elabArrayReal2(t.exps, types, target);
    return ArrayResult{t.cache, es, Types::PROP{type, c}, DAEUtil::joinDaeLst(t.daes)};
  } catch (const Failure&) {
  }
  traceRealFailure(elements);
  return std::nullopt;
}

// Elements of one type: that type, constant as far as all elements are;
// nothing when two neighbours differ.
std::optional<ArrayResult> sameTypeArray(const TypedElements& t) {
  Const c = Const::C_CONST;
  for (size_t i = 0; i < t.props.size(); ++i) {
    const auto* p = t.props[i].is<Types::PROP>();
    if (!p) return std::nullopt;
    if (i + 1 < t.props.size()) {
      const auto* next = t.props[i + 1].is<Types::PROP>();
      if (!next || !Types::equivtypes(p->type, next->type)) return std::nullopt;
    }
    c = Types::constAnd(p->constness, c);
  }
  DAE::DAElist dae = DAEUtil::emptyDae;
  for (const DAE::DAElist& d : t.daes) dae = DAEUtil::joinDaes(dae, d);
  return ArrayResult{t.cache, t.exps, Types::PROP{t.props.front().as<Types::PROP>().type, c}, std::move(dae)};
}

// One type for all elements, each typed again, with the message that names
// the first element whose type differs from the ones after it.
ArrayResult elabArrayOneType(const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& elements,
                             bool impl, const SymbolTableOpt& symbolTable, bool doVect) {
  ArrayResult r = elabArray2(cache, env, elements, impl, symbolTable, doVect);
  if (!std::get<2>(r).is<Types::PROP>()) fail();
  return r;
}

}  // namespace

std::vector<ErrorQueue::ErrorMessage> messagesAside(const std::function<void()>& typing) {
  static const ErrorQueue::ErrorMessage mark(-1, "", "", "", {});
  ErrorQueue::setCheckpoint();
  ErrorQueue::putBack({mark});
  typing();
  std::vector<ErrorQueue::ErrorMessage> messages = ErrorQueue::takeSinceCheckpoint();
  if (!messages.empty() && messages.front().id == mark.id) messages.erase(messages.begin());
  return messages;
}

std::tuple<Env::Cache, std::vector<DAE::Exp>, Types::Properties, DAE::DAElist> elabArray(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& elements, bool impl,
    const SymbolTableOpt& symbolTable, bool doVect) {
  if (elements.empty()) return elabArrayOneType(cache, env, elements, impl, symbolTable, doVect);
  // The constructor is typed in steps: whether Integers and Reals mix (each
  // element typed alone until one of each kind is found), then the
  // conversion to Real, then one type for all. The elements are typed once
  // here, as the last steps type them. When that fails, reports something
  // or changes the symbol table, the steps before are taken for real, in
  // front of its messages, so that the constructor reports what it always
  // has, as often and in the same order.
  std::vector<ErrorQueue::ErrorMessage> typing;
  const std::optional<TypedElements> typed = typeElementsAside(cache, env, elements, impl, symbolTable, doVect, typing);
  if (typed && !typed->tableChanged && typing.empty()) {
    if (std::optional<ArrayResult> r = realArray(*typed, elements)) return std::move(*r);
    if (std::optional<ArrayResult> r = sameTypeArray(*typed)) return std::move(*r);
    // The elements do not agree: typed again for the message that says so.
    return elabArrayOneType(cache, env, elements, impl, symbolTable, doVect);
  }
  if (typed && !typed->tableChanged) {
    // The elements queued messages: the steps are played from the typed
    // elements, each typing's messages queued where the step types it
    // again, so that a constructor nested in another is not typed again
    // by each step around it.
    if (replayHasElementKind<Types::T_INTEGER>(*typed) && replayHasElementKind<Types::T_REAL>(*typed)) {
      ErrorQueue::putBack(typing);
      if (std::optional<ArrayResult> r = realArray(*typed, elements)) return std::move(*r);
    }
    if (std::optional<ArrayResult> r = sameTypeArray(*typed)) {
      ErrorQueue::putBack(typing);
      return std::move(*r);
    }
    return elabArrayOneType(cache, env, elements, impl, symbolTable, doVect);
  }
  if (succeeds([&] { elabArrayHasMixedIntReals(cache, env, elements, impl, symbolTable, doVect); })) {
    try {
      return elabArrayReal(cache, env, elements, impl, symbolTable, doVect);
    } catch (const Failure&) {
    }
  }
  if (!typed) {
    ErrorQueue::putBack(typing);
    fail();
  }
  if (std::optional<ArrayResult> r = sameTypeArray(*typed)) {
    ErrorQueue::putBack(typing);
    return std::move(*r);
  }
  return elabArrayOneType(cache, env, elements, impl, symbolTable, doVect);
}

void elabArrayHasMixedIntReals(const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& elements,
                               bool impl, const SymbolTableOpt& symbolTable, bool doVect) {
  elabArrayHasInt(cache, env, elements, impl, symbolTable, doVect);
  elabArrayHasReal(cache, env, elements, impl, symbolTable, doVect);
}

std::tuple<Env::Cache, std::vector<DAE::Exp>, Types::Properties, DAE::DAElist> elabArrayReal(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& elements, bool impl,
    const SymbolTableOpt& symbolTable, bool doVect) {
  try {
    auto [cache1, es, props, st, dae] = elabExpList(cache, env, elements, impl, symbolTable, doVect);
    const Type target = elabArrayFirstPropsReal(props);
    const Const c = elabArrayConst(props);
    std::vector<Type> types;
    types.reserve(props.size());
    for (const Types::Properties& p : props) types.push_back(Types::getPropType(p));
    auto [es2, t] = elabArrayReal2(es, types, target);
    return {cache1, es2, Types::PROP{t, c}, dae};
  } catch (const Failure&) {
  }
  traceRealFailure(elements);
  fail();
}

}  // namespace Static

namespace Static {

std::tuple<Env::Cache, DAE::Exp, Types::Properties, SymbolTableOpt> elabListExp(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& elements, const Types::Properties& props,
    bool impl, const SymbolTableOpt& symbolTable, bool doVect) {
  if (elements.empty()) return {cache, DAE::LIST{DAE::ET_OTHER{}, {}}, props, symbolTable};
  try {
    const auto& target = props.as<Types::PROP>();
    if (!target.type.kind.is<Types::T_LIST>()) fail();
    auto [cache1, es, ps, st1, dae] = elabExpList(cache, env, elements, impl, symbolTable, doVect);
    std::vector<Types::Type> types;
    types.reserve(ps.size());
    for (const Types::Properties& p : ps) types.push_back(Types::getPropType(p));
    auto [es2, t, bindings] = Types::listMatchSuperType(es, types, {}, Types::matchTypeRegular, true);
    return {cache1, DAE::LIST{Types::elabType(t), es2},
            Types::PROP{Types::Type{Types::T_LIST{t}, std::nullopt}, target.constness}, st1};
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "- elabListExp failed, non-matching args in list constructor?");
  fail();
}

}  // namespace Static
