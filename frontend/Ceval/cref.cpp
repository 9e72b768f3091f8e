// Component references: enumeration literals directly, everything else
// through the binding that lookup finds. Subscripts on the last identifier
// then select from the whole value of the variable.
#include "model/Exp.hpp"
#include <unordered_map>
#include <string_view>
#include <unordered_set>

#include "frontend/Ceval.hpp"
#include "frontend/Ceval/internal.hpp"
#include "frontend/Cevalfunc.hpp"
#include "frontend/Lookup.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/Effects.hpp"
#include "base/ErrorRetry.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "util/ScopedValue.hpp"
#include "model/Error.hpp"
#include "model/ValuesUtil.hpp"

namespace Ceval {

using Values::Value;

namespace {

// The value of the reference as written, from the whole value v of its
// variable (computed by wholeValue once the variable's sizes are known).
template <class WholeValue>
CacheValue selectByLastSubscripts(const Env::Cache& cache, const Env::Env& env,
                                  const DAE::ComponentRef& cref, bool impl, ReportMode mode,
                                  WholeValue wholeValue) {
  const std::vector<DAE::Subscript> subs = Exp::crefLastSubs(cref);
  // Without subscripts the whole value is the value: the sizes are not
  // needed, and neither is a second lookup.
  if (subs.empty()) return wholeValue(cache);
  const DAE::ComponentRef stripped = Exp::crefStripLastSubs(cref);
  const Lookup::VarResult found = Lookup::lookupVar(cache, env, stripped);
  const std::vector<long> sizes = Types::getDimensionSizes(found.type);
  auto [c1, v] = wholeValue(found.cache);
  return cevalSubscriptValue(c1, env, subs, v, sizes, impl, mode);
}

CacheValue selectFromValue(const Env::Cache& cache, const Env::Env& env,
                           const DAE::ComponentRef& cref, const Value& v, bool impl,
                           ReportMode mode) {
  return selectByLastSubscripts(cache, env, cref, impl, mode,
                                [&](const Env::Cache& c) { return CacheValue{c, v}; });
}

// The binding e is evaluated in expEnv, the subscripts of the reference in
// env.
CacheValue selectFromExpIn(const Env::Cache& cache, const Env::Env& env, const Env::Env& expEnv,
                           const DAE::ComponentRef& cref, const DAE::Exp& e, bool impl,
                           ReportMode mode) {
  return selectByLastSubscripts(cache, env, cref, impl, mode, [&](const Env::Cache& c) {
    auto [c1, v, ignored] = ceval(c, expEnv, e, impl, std::nullopt, std::nullopt, mode);
    return CacheValue{c1, v};
  });
}

CacheValue selectFromExp(const Env::Cache& cache, const Env::Env& env,
                         const DAE::ComponentRef& cref, const DAE::Exp& e, bool impl,
                         ReportMode mode) {
  return selectFromExpIn(cache, env, env, cref, e, impl, mode);
}

// The scope a constant's binding was written in, when the reference names
// a constant of another scope than env itself (a package constant P.c, or
// c of an enclosing class): the names of the binding mean what they mean
// there, not what env may give them.
std::optional<Env::Env> bindingScope(const Env::Cache& cache, const Env::Env& env,
                                     const DAE::ComponentRef& cref) {
  ErrorQueue::setCheckpoint();
  std::optional<Env::Env> scope;
  try {
    Lookup::VarResult found = Lookup::lookupVar(cache, env, Exp::crefStripLastSubs(cref));
    if (!found.packageEnv.empty()) scope = std::move(found.packageEnv);
    else if (!found.declaredIn.scope.empty()) scope = std::move(found.declaredIn.scope);
  } catch (const Failure&) {
  }
  ErrorQueue::rollBack();
  return scope;
}

// The references whose bindings are being evaluated, each with the scope
// it is evaluated in. A binding that leads back to one of them (parameters
// bound to each other, a package constant bound to a call of a function that
// reads the constant) has no value; without the guard the evaluation would
// never end. Scopes compare by their frames' names: looking the constant up
// again from the function's body instantiates its package anew, so the same
// scope comes back in new frames.
thread_local std::vector<std::pair<const Env::Env*, const DAE::ComponentRef*>> bindingsUnderway;

bool sameScope(const Env::Env& a, const Env::Env& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!a[i].sameNode(b[i]) && a[i]->scopeName != b[i]->scopeName) return false;
  return true;
}

// The questions of bindingUnderway while readings are under way: one log
// shared by the readings, each of which starts at a position in it. A
// question already in the log at or after the innermost reading's start is
// in every reading under way and is not noted again (the questions of kept
// computations are noted again with every reuse), so that the log grows
// with the distinct questions of each reading, not with its reuses.
struct BindingReadLog {
  std::vector<BindingRead> asked;
  // The last position of each question in the log.
  std::unordered_map<std::string, size_t> last;
  std::vector<size_t> starts;
  // The number of questions answered yes, and where each reading began.
  long met = 0;
  std::vector<long> metAtStart;
};

BindingReadLog& bindingReadLog() {
  static BindingReadLog log;
  return log;
}

// Notes a question in the readings under way.
void noteRead(BindingReadLog& log, const BindingRead& r) {
  auto [it, added] = log.last.try_emplace(r.key, log.asked.size());
  if (!added) {
    if (it->second >= log.starts.back()) return;
    it->second = log.asked.size();
  }
  log.asked.push_back(r);
}

std::string readKey(const DAE::ComponentRef& cref, const std::vector<std::optional<std::string>>& scope) {
  std::string key = Exp::printComponentRefStr(cref);
  for (const std::optional<std::string>& n : scope) key += n ? "\n." + *n : std::string("\n");
  return key;
}

std::vector<std::optional<std::string>> scopeNames(const Env::Env& env) {
  std::vector<std::optional<std::string>> names;
  names.reserve(env.size());
  for (const Env::Frame& f : env) names.push_back(f->scopeName);
  return names;
}

bool underwayNow(const DAE::ComponentRef& cref, const std::vector<std::optional<std::string>>& scope) {
  for (const auto& [env, underway] : bindingsUnderway) {
    if (env->size() != scope.size() || !Exp::crefEqual(*underway, cref)) continue;
    bool same = true;
    for (size_t i = 0; same && i < scope.size(); ++i) same = (*env)[i]->scopeName == scope[i];
    if (same) return true;
  }
  return false;
}

bool bindingUnderway(const Env::Env& env, const DAE::ComponentRef& cref) {
  if (env.empty()) return false;
  bool underway = false;
  for (const auto& [scope, held] : bindingsUnderway)
    if (Exp::crefEqual(*held, cref) && sameScope(*scope, env)) {
      underway = true;
      break;
    }
  BindingReadLog& log = bindingReadLog();
  if (!log.starts.empty()) {
    std::vector<std::optional<std::string>> names = scopeNames(env);
    std::string key = readKey(cref, names);
    noteRead(log, BindingRead{cref, std::move(names), std::move(key)});
    if (underway) ++log.met;
  }
  return underway;
}

// Marks the binding of cref in env as underway while it lives; both are
// the evaluating function's arguments, which outlive it.
struct BindingGuard : Util::ScopedPush<std::pair<const Env::Env*, const DAE::ComponentRef*>> {
  BindingGuard(const Env::Env& env, const DAE::ComponentRef& cref)
      : ScopedPush(bindingsUnderway,
                   env.empty() ? std::nullopt : std::optional(std::pair(&env, &cref))) {}
};

// The kept values of package constants (see ConstantValueSpan), by the
// printed reference without the subscripts of its last identifier, with the
// sizes of the variable's declared dimensions.
struct KeptConstant {
  Value value;
  std::vector<long> sizes;
};

struct ConstantValues {
  long depth = 0;
  std::unordered_map<std::string, KeptConstant> kept;
};

ConstantValues& constantValues() {
  static ConstantValues s;
  return s;
}

// Whether frame f (or a frame it inherits from) gives name a meaning other
// than the top-level class topClass: a declaration of its own, an import
// that may bring the name in. A frame that holds the very same class under
// the name is the top-level scope seen again through a base class's frames.
bool hidesTopName(const Env::FRAME& f, const std::string& name, const SCode::Class& topClass) {
  if (const Env::Item* item = Env::avlTreeFind(f.classesAndVars, name)) {
    const auto* c = item->is<Env::CLASS>();
    if (c == nullptr || !c->classDef.sameNode(topClass)) return true;
  }
  for (const Env::Item& item : f.imports) {
    const auto* imp = item.is<Env::IMPORT>();
    if (imp == nullptr) return true;
    const Absyn::Import& clause = imp->importClause;
    if (const auto* named = clause.is<Absyn::NAMED_IMPORT>()) {
      if (named->name == name) return true;
    } else if (const auto* qual = clause.is<Absyn::QUAL_IMPORT>()) {
      if (Absyn::pathLastIdent(qual->path) == name) return true;
    } else {
      return true;  // an unqualified import may bring in any name
    }
  }
  for (const Env::Frame& base : f.baseClassFrames)
    if (hidesTopName(*base, name, topClass)) return true;
  return false;
}

// Whether the reference is qualified and its first identifier names a class
// of the top-level scope that no inner scope of env hides.
bool crefNamedFromTop(const Env::Env& env, const DAE::ComponentRef& cref) {
  const auto* qual = cref.is<DAE::CREF_QUAL>();
  return qual != nullptr && detail::namedFromTop(env, qual->ident);
}

// The value of a package constant read by a name from the top-level scope,
// kept while a span lives: a kept value when there is one, otherwise the
// value of the constant's binding, which is kept when its evaluation wrote
// nothing. Fails when the reference is not such a constant or has no value;
// evaluated tells whether the constant's binding was evaluated (and failed),
// otherwise the ordinary evaluation is tried.
CacheValue keptConstant(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cref,
                        bool impl, ReportMode mode, bool& evaluated,
                        std::optional<Error::NoValueWatch>& noValue) {
  ConstantValues& s = constantValues();
  if (s.depth == 0 || !crefNamedFromTop(env, cref)) fail();
  const std::vector<DAE::Subscript> subs = Exp::crefLastSubs(cref);
  const DAE::ComponentRef stripped = Exp::crefStripLastSubs(cref);
  const std::string key = Exp::printComponentRefStr(stripped);
  if (auto it = s.kept.find(key); it != s.kept.end()) {
    // Copied: the selection may evaluate subscripts that read constants.
    const KeptConstant kept = it->second;
    if (subs.empty()) return {cache, kept.value};
    return cevalSubscriptValue(cache, env, subs, kept.value, kept.sizes, impl, mode);
  }
  const Lookup::VarResult found = Lookup::lookupVar(cache, env, stripped);
  if (found.attributes.variability != SCode::Variability::CONST ||
      crefEqualValue(stripped, found.binding) || bindingUnderway(env, stripped))
    fail();
  const long writes = Effects::writes();
  evaluated = true;
  noValue.emplace();
  auto [c1, v] = cevalCrefBinding(found.cache, env, stripped, found.binding, impl, mode);
  std::vector<long> sizes = Types::getDimensionSizes(found.type);
  if (Effects::writes() == writes && s.depth > 0) s.kept.insert_or_assign(key, KeptConstant{v, sizes});
  if (subs.empty()) return {c1, v};
  return cevalSubscriptValue(c1, env, subs, v, sizes, impl, mode);
}

}  // namespace

bool detail::namedFromTop(const Env::Env& env, const std::string& name) {
  if (env.empty()) return false;
  const Env::Item* top = Env::avlTreeFind(env.back()->classesAndVars, name);
  const auto* c = top != nullptr ? top->is<Env::CLASS>() : nullptr;
  if (c == nullptr) return false;
  for (size_t i = 0; i + 1 < env.size(); ++i)
    if (hidesTopName(*env[i], name, c->classDef)) return false;
  return true;
}

void beginBindingReads() {
  BindingReadLog& log = bindingReadLog();
  log.starts.push_back(log.asked.size());
  log.metAtStart.push_back(log.met);
}

BindingReads endBindingReads() {
  BindingReadLog& log = bindingReadLog();
  BindingReads reads;
  const size_t start = log.starts.back();
  reads.metUnderway = log.met != log.metAtStart.back();
  log.starts.pop_back();
  log.metAtStart.pop_back();
  // The same question asked again is noted once.
  std::unordered_set<std::string_view> seen;
  for (size_t i = start; i < log.asked.size(); ++i) {
    const BindingRead& r = log.asked[i];
    if (seen.insert(r.key).second) reads.asked.push_back(r);
  }
  if (log.starts.empty()) {
    log.asked.clear();
    log.last.clear();
    log.met = 0;
  }
  return reads;
}

bool bindingReadsHold(const BindingReads& reads) {
  if (bindingsUnderway.empty()) return true;
  for (const BindingRead& r : reads.asked)
    if (underwayNow(r.cref, r.scope)) return false;
  return true;
}

void replayBindingReads(const BindingReads& reads) {
  BindingReadLog& log = bindingReadLog();
  if (log.starts.empty()) return;
  for (const BindingRead& r : reads.asked) noteRead(log, r);
}

detail::ConstantValueSpan::ConstantValueSpan() { ++constantValues().depth; }

detail::ConstantValueSpan::~ConstantValueSpan() {
  ConstantValues& s = constantValues();
  if (--s.depth == 0) s.kept.clear();
}

bool recordWithFieldValues(const Types::Type& type) {
  const Types::T_COMPLEX* c = type.kind.is<Types::T_COMPLEX>();
  if (c == nullptr || c->state.is<ClassInf::RECORD>() == nullptr) return false;
  for (const Types::Var& field : c->components)
    if (!field.binding.is<Types::UNBOUND>() || recordWithFieldValues(field.type)) return true;
  return false;
}

namespace {

thread_local int startOfUnboundDepth = 0;

// The constant value of a scalar's start attribute: a value given or a
// literal; none for a start that reads other variables.
std::optional<Values::Value> constantStart(const Types::Type& type) {
  const std::vector<Types::Var>* attrs = nullptr;
  if (const auto* i = type.kind.is<Types::T_INTEGER>()) attrs = &i->attributes;
  else if (const auto* r = type.kind.is<Types::T_REAL>()) attrs = &r->attributes;
  else if (const auto* b = type.kind.is<Types::T_BOOL>()) attrs = &b->attributes;
  else if (const auto* t = type.kind.is<Types::T_STRING>()) attrs = &t->attributes;
  if (attrs == nullptr) return std::nullopt;
  for (const Types::Var& v : *attrs) {
    if (v.name != "start") continue;
    if (const auto* vb = v.binding.is<Types::VALBOUND>()) return vb->value;
    const auto* eb = v.binding.is<Types::EQBOUND>();
    if (eb == nullptr) return std::nullopt;
    // An expression of literals alone (true, -1, "Y", a cast of an
    // Integer); a start that reads a name is no constant of its own.
    if (!Exp::isConst(eb->exp)) return std::nullopt;
    if (eb->value) return *eb->value;
    try {
      return std::get<1>(ceval(Env::emptyCache(), Env::emptyEnv, eb->exp, false, std::nullopt, std::nullopt,
                               ReportMode::QUIET));
    } catch (const Failure&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

StartOfUnboundParameter::StartOfUnboundParameter() { ++startOfUnboundDepth; }

StartOfUnboundParameter::~StartOfUnboundParameter() { --startOfUnboundDepth; }

bool crefEqualValue(const DAE::ComponentRef& cref, const Types::Binding& binding) {
  const auto* eq = binding.is<Types::EQBOUND>();
  if (!eq || eq->value) return false;
  const auto* c = eq->exp.is<DAE::CREF>();
  return c && Exp::crefEqual(cref, c->componentRef);
}

namespace {

// The part of a value that the rest of a reference names: a field of a
// record, its elements, a field of those.
CacheValue selectPart(const Env::Cache& cache, const Env::Env& env, const Value& v, const DAE::ComponentRef& ref,
                      bool impl, ReportMode mode) {
  const std::string* ident = nullptr;
  const std::vector<DAE::Subscript>* subs = nullptr;
  const DAE::ComponentRef* rest = nullptr;
  if (const auto* q = ref.is<DAE::CREF_QUAL>()) {
    ident = &q->ident;
    subs = &q->subscripts;
    rest = &q->rest;
  } else {
    const auto& id = ref.as<DAE::CREF_IDENT>();
    ident = &id.ident;
    subs = &id.subscripts;
  }
  const auto& record = v.as<Values::RECORD>();
  size_t k = 0;
  while (k < record.names.size() && record.names[k] != *ident) ++k;
  if (k == record.names.size() || k >= record.values.size()) fail();
  CacheValue field{cache, record.values[k]};
  if (!subs->empty()) field = cevalSubscriptValue(cache, env, *subs, record.values[k], ValuesUtil::arraySizes(record.values[k]), impl, mode);
  if (!rest) return field;
  return selectPart(field.first, env, field.second, *rest, impl, mode);
}

// An element's field of an array of records that an interpreted call holds
// (ps[i].a, ps[i].r.x[j]): read from the variable's value. The lookup
// would find the field in the environment of the element's fields, which
// holds no values.
std::optional<CacheValue> interpretedRecordElement(const Env::Cache& cache, const Env::Env& env,
                                                   const DAE::ComponentRef& cref, bool impl, ReportMode mode) {
  const auto* q = cref.is<DAE::CREF_QUAL>();
  if (!q || q->subscripts.empty() || !detail::insideInterpretedCall()) return std::nullopt;
  const Types::Var* local = Cevalfunc::interpreterVariable(env, q->ident);
  if (!local) return std::nullopt;
  const auto* bound = local->binding.is<Types::VALBOUND>();
  if (!bound || !bound->value.is<Values::ARRAY>()) return std::nullopt;
  const auto [c1, element] = cevalSubscriptValue(cache, env, q->subscripts, bound->value, ValuesUtil::arraySizes(bound->value), impl, mode);
  // A slice of the array (ps[1:2].a) goes the ordinary way.
  if (!element.is<Values::RECORD>()) return std::nullopt;
  return selectPart(c1, env, element, q->rest, impl, mode);
}

}  // namespace

CacheValue cevalCref(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cref,
                     bool impl, ReportMode mode) {
  if (std::optional<CacheValue> element = interpretedRecordElement(cache, env, cref, impl, mode)) return *element;
  // An enumeration literal is its own value.
  try {
    const DAE::ExpType t = Exp::getEnumTypefromCref(cref);
    if (const auto* e = t.is<DAE::ET_ENUM>(); e && e->index && e->variables.empty())
      return {cache, Values::ENUM{*e->index, Exp::crefToPath(cref), e->names}};
  } catch (const Failure&) {
  }
  // A binding whose evaluation told which constant has no value has told
  // all there is: the reference is not reported again on top of it. Only
  // the evaluation is watched, not the lookup before it, which may
  // instantiate a package and report its other constants.
  std::optional<Error::NoValueWatch> noValue;
  // The binding of a constant evaluated there and failing fails here too:
  // it is not evaluated a second time.
  bool evaluated = false;
  // Only a constant named from the top-level scope while a span lives can
  // be kept: any other reference goes on without trying (and failing).
  if (constantValues().depth > 0 && crefNamedFromTop(env, cref)) {
    try {
      return keptConstant(cache, env, cref, impl, mode, evaluated, noValue);
    } catch (const Failure&) {
    }
  }
  bool cyclic = false;
  try {
    if (evaluated) fail();
    // A variable of an interpreted call is read from its frame, as the
    // lookup would find it there (with the cache as it was).
    const Types::Var* local = nullptr;
    if (const auto* id = cref.is<DAE::CREF_IDENT>(); id && id->subscripts.empty())
      local = Cevalfunc::interpreterVariable(env, id->ident);
    std::optional<Lookup::VarResult> looked;
    if (!local) looked = Lookup::lookupVar(cache, env, cref);
    const Types::Binding& binding = local ? local->binding : looked->binding;
    // Not an outer parameter, whose value is its inner's, nor one that the
    // initial equations compute (fixed = false).
    if (startOfUnboundDepth > 0 && looked && binding.is<Types::UNBOUND>() &&
        looked->attributes.variability == SCode::Variability::PARAM &&
        !Absyn::isOuter(looked->attributes.innerOuter) && Exp::crefLastSubs(cref).empty() &&
        tryCall([&] { return Types::getFixedVarAttribute(looked->type); }).value_or(true))
      if (std::optional<Values::Value> start = constantStart(looked->type)) return {looked->cache, *start};
    if (!crefEqualValue(cref, binding)) {
      cyclic = bindingUnderway(env, cref);
      if (cyclic) fail();
      noValue.emplace();
      return cevalCrefBinding(local ? cache : looked->cache, env, cref, binding, impl, mode);
    }
  } catch (const Failure&) {
  }
  // The outer evaluation of a cyclic binding reports it if it must.
  if (impl || cyclic) fail();
  const std::string crefText = Exp::printComponentRefStr(cref);
  // A record constant with only some fields given has no value as a whole
  // but is not unbound: its fields are evaluated where they are used.
  bool partialRecord = false;
  try {
    const Lookup::VarResult found = Lookup::lookupVar(cache, env, cref);
    partialRecord = found.attributes.variability == SCode::Variability::CONST &&
                    found.binding.is<Types::UNBOUND>() && recordWithFieldValues(found.type);
  } catch (const Failure&) {
    if (mode == ReportMode::REPORT)
      Error::addMessage(Error::LOOKUP_VARIABLE_ERROR, {crefText, Env::printEnvPathStr(env)});
  }
  if (mode == ReportMode::REPORT && !partialRecord && !(noValue && noValue->causeGiven())) {
    const std::string scope = Env::printEnvPathStr(env);
    Error::addMessage(Error::NO_CONSTANT_BINDING, {crefText, scope});
    Debug::fprintln("ceval", "-Ceval.cevalCref on: " + crefText +
                                 " failed with no constant binding in scope: " + scope);
  }
  fail();
}

CacheValue cevalCrefBinding(const Env::Cache& cache, const Env::Env& env,
                            const DAE::ComponentRef& cref, const Types::Binding& binding, bool impl,
                            ReportMode mode) {
  if (binding.is<Types::UNBOUND>()) {
    if (impl && mode == ReportMode::REPORT)
      Debug::fprint("ceval", "#- Ceval.cevalCrefBinding: Ignoring unbound when implicit");
    fail();
  }
  if (const auto* vb = binding.is<Types::VALBOUND>()) {
    // The note's text is made only when it is written (every read of a
    // variable with a value passes here).
    if (ZubOptions::debugFlag("tcvt")) Debug::fprint("tcvt", "+++++++ Ceval.cevalCrefBinding DAE.VALBOUND\n");
    return selectFromValue(cache, env, cref, vb->value, impl, mode);
  }
  const auto& eq = binding.as<Types::EQBOUND>();
  // Elaboration evaluates a constant's binding here directly, so the cycle
  // is caught here too.
  if (bindingUnderway(env, cref)) fail();
  BindingGuard guard(env, cref);
  switch (eq.constness) {
    case Types::Const::C_CONST: {
      if (const auto* r = eq.exp.is<DAE::REDUCTION>();
          r && cref.is<DAE::CREF_IDENT>() && mode == ReportMode::REPORT &&
          r->path == Absyn::Path(Absyn::IDENT{"array"}))
        Debug::fprintln("ceval", "#- Ceval.cevalCrefBinding: Array evaluation");
      if (!eq.value) {
        if (std::optional<Env::Env> own = bindingScope(cache, env, cref))
          return selectFromExpIn(cache, env, *own, cref, eq.exp, impl, mode);
        return selectFromExp(cache, env, cref, eq.exp, impl, mode);
      }
      // The expression names what the constant's own scope holds (a package
      // constant bound to v[1] + v[2], read from a model), which need not
      // mean anything here; the value found where it was declared stands in.
      return ErrorQueue::attemptThenRetry(
          [&] { return selectFromExp(cache, env, cref, eq.exp, impl, mode); },
          [&] { return selectFromValue(cache, env, cref, *eq.value, impl, mode); });
    }
    case Types::Const::C_PARAM:
      // The expression is the binding as instantiated: its references carry
      // the instance prefix of the scope the binding was written in, which
      // may be a modifier of an enclosing class. Read here, in the scope of
      // the parameter's own class, they name other variables or nothing; the
      // value was sought where the binding was written and is kept with it.
      // A binding without that value has none here either.
      if (!eq.value) fail();
      return selectFromValue(cache, env, cref, *eq.value, impl, mode);
    case Types::Const::C_VAR:
      if (eq.value) {
        try {
          return selectFromValue(cache, env, cref, *eq.value, impl, mode);
        } catch (const Failure&) {
        }
      }
      if (mode == ReportMode::REPORT && ZubOptions::debugFlag("ceval")) {
        Debug::fprint("ceval", "#- Ceval.cevalCrefBinding failed (nonconstant EQBOUND(");
        Debug::fprint("ceval", Exp::printExpStr(eq.exp));
        Debug::fprintln("ceval", "))");
      }
      fail();
  }
  fail();
}

}  // namespace Ceval
