// Component references: lookup and typing of a reference, the array
// addressing of variable subscripts, and the index expressions of an array
// subscript expression.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "model/Dump.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/unbuilt_constants.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/SCodeUtil/skipped.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Effects.hpp"
#include "base/ErrorQueue.hpp"
#include "base/ErrorQueueTexts.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Static {

namespace {

using Types::Const;

using CrefResult = std::tuple<Env::Cache, DAE::Exp, Types::Properties, SCode::Accessibility, DAE::DAElist>;

void refuseNotWhole(const std::string& name, const SCodeUtil::SkippedText& skipped) {
  Error::addMessage(Error::GENERIC_TRANSLATION_ERROR,
                    {"class " + name + " was not loaded whole: a syntax error in " + skipped.file + " at line " +
                     std::to_string(skipped.line) + " skipped part of its text"});
}

// Queues the refusal of the class not loaded whole that a name not found
// was looked for in, naming the file and line of the error: the innermost
// such class of env's scopes, else the first class the name's leading parts
// name (S in S.k) that is one (a load kept it with part of its text skipped,
// or left it as a stand-in for a file that did not parse). False when there
// is none.
bool refusedEnclosingNotWhole(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& cref) {
  if (!SCodeUtil::anyNotLoadedWhole()) return false;
  const size_t n = env.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    const Env::Frame& inner = env[i];
    if (!inner->scopeName) continue;
    const Env::Item* item = Env::avlTreeFind(env[i + 1]->classesAndVars, *inner->scopeName);
    const auto* c = item ? item->is<Env::CLASS>() : nullptr;
    if (!c) continue;
    const std::optional<SCodeUtil::SkippedText> skipped = SCodeUtil::skippedText(c->classDef);
    if (!skipped) continue;
    const std::optional<Absyn::Path> path = Env::getEnvPath(env.from(i));
    refuseNotWhole(path ? Absyn::pathString(*path) : *inner->scopeName, *skipped);
    return true;
  }
  const std::optional<Absyn::Path> written = tryCall([&] { return Absyn::crefToPath(cref); });
  return written && refusedThroughNotWhole(cache, env, *written);
}

}  // namespace

namespace {

// What the class a path names from env is: not found, loaded whole, or not
// loaded whole and so refused (the refusal queued).
enum class Found { MISSING, WHOLE, REFUSED };

Found refusingNotWhole(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path) {
  // The lookup's own messages are dropped: the refusal is the report.
  ErrorQueue::setCheckpoint();
  std::optional<Lookup::ClassResult> result;
  try {
    result = Lookup::lookupClass(cache, env, path, false);
  } catch (const Failure&) {
  }
  ErrorQueue::rollBack();
  if (!result) return Found::MISSING;
  const Lookup::ClassResult& found = *result;
  const std::optional<SCodeUtil::SkippedText> skipped = SCodeUtil::skippedText(found.cls);
  if (!skipped) return Found::WHOLE;
  const std::optional<Absyn::Path> scope = Env::getEnvPath(found.env);
  refuseNotWhole(scope ? Absyn::pathString(Absyn::joinPaths(*scope, Absyn::IDENT{found.cls->name}))
                       : found.cls->name,
                 *skipped);
  return Found::REFUSED;
}

// refusedThroughNotWhole for the leading parts of the path, each looked up
// from env, or from the global scope when `global` (an imported path): the
// first that is not found or is refused ends the search.
bool refusedHeadsNotWhole(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path, bool global) {
  std::vector<Absyn::Path> heads;
  for (Absyn::Path head = path; head.is<Absyn::QUALIFIED>();) {
    head = Absyn::stripLast(head);
    heads.insert(heads.begin(), head);
  }
  for (const Absyn::Path& head : heads) {
    const Found found =
        refusingNotWhole(cache, env, global ? Absyn::Path(Absyn::FULLYQUALIFIED{head}) : head);
    if (found != Found::WHOLE) return found == Found::REFUSED;
  }
  return false;
}

// The path with its first identifier replaced by what an import clause
// makes it stand for (import A.B.C, import C = A.B.C): nullopt when the
// clause imports no such name.
std::optional<Absyn::Path> importedAs(const Absyn::Import& clause, const Absyn::Path& path) {
  std::optional<Absyn::Path> target;
  const Absyn::Ident first = Absyn::pathFirstIdent(path);
  if (const auto* q = clause.is<Absyn::QUAL_IMPORT>()) {
    if (Absyn::pathLastIdent(q->path) == first) target = q->path;
  } else if (const auto* n = clause.is<Absyn::NAMED_IMPORT>()) {
    if (n->name == first) target = n->path;
  }
  if (!target || !path.is<Absyn::QUALIFIED>()) return target;
  return Absyn::joinPaths(*target, Absyn::stripFirst(path));
}

}  // namespace

bool refusedThroughNotWhole(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path) {
  if (!SCodeUtil::anyNotLoadedWhole()) return false;
  if (path.is<Absyn::FULLYQUALIFIED>())
    return refusedHeadsNotWhole(cache, env, path.as<Absyn::FULLYQUALIFIED>().path, true);
  if (refusedHeadsNotWhole(cache, env, path, false)) return true;
  // A name that an import clause of an enclosing scope brings in: read
  // through the imported path (import T.Top.Inner, then Inner), or through
  // the package of an unqualified import (import T.Top.*, then Inner). The
  // innermost scope that imports the name by name decides.
  for (size_t k = 0; k < env.size(); ++k) {
    for (const Env::Item& item : env[k]->imports) {
      const Env::IMPORT* imp = item.is<Env::IMPORT>();
      if (!imp) continue;
      if (std::optional<Absyn::Path> full = importedAs(imp->importClause, path))
        return refusedHeadsNotWhole(cache, env, *full, true);
    }
    for (const Env::Item& item : env[k]->imports) {
      const Env::IMPORT* imp = item.is<Env::IMPORT>();
      const auto* u = imp ? imp->importClause.is<Absyn::UNQUAL_IMPORT>() : nullptr;
      if (u && refusedHeadsNotWhole(cache, env, Absyn::joinPaths(u->path, path), true)) return true;
    }
  }
  return false;
}

bool refusedCalledNotWhole(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& fn) {
  if (!SCodeUtil::anyNotLoadedWhole()) return false;
  if (const auto* id = fn.is<Absyn::CREF_IDENT>(); id && answeredByOperator(id->name)) return false;
  const std::optional<Absyn::Path> path = tryCall([&] { return Absyn::crefToPath(fn); });
  return path && refusingNotWhole(cache, env, *path) == Found::REFUSED;
}

namespace {

CrefResult elabCrefWild(const Env::Cache& cache) {
  const Types::Type t{Types::T_ANYTYPE{std::nullopt}, std::nullopt};
  return {cache, DAE::CREF{DAE::WILD{}, Types::elabType(t)}, Types::PROP{t, Const::C_VAR},
          SCode::Accessibility::WRITE_ONLY, DAEUtil::emptyDae};
}

// A constant declared in an enclosing class or package that stays a
// reference is named by its full path: the flat model has no scopes in which
// the name as written could be found, and a component of the same name would
// take its place. Every reference to it in e (its elements included) gets
// the path of the declaring scope in front of the parts that name it there.
// An enumeration literal is such a constant of its type's scope.
DAE::Exp qualifyDeclared(const DAE::Exp& e, const DAE::ComponentRef& cr, const Lookup::Declaration& d) {
  const std::optional<Absyn::Path> scope = Env::getEnvPath(d.scope);
  const std::vector<std::string> ids = Exp::crefIdents(cr);
  if (!scope || d.parts == 0 || d.parts > ids.size()) return e;
  const DAE::ComponentRef head = Exp::pathToCref(*scope);
  const size_t strip = ids.size() - d.parts;
  auto visit = [&](const std::pair<DAE::Exp, int>& p) -> std::pair<DAE::Exp, int> {
    const auto* c = p.first.is<DAE::CREF>();
    if (c == nullptr || Exp::crefIdents(c->componentRef) != ids) return p;
    DAE::ComponentRef rest = c->componentRef;
    for (size_t i = 0; i < strip; ++i) rest = Exp::crefStripFirstIdent(rest);
    return {DAE::CREF{Exp::joinCrefs(head, rest), c->type}, p.second};
  };
  return Exp::traverseExp(e, visit, 0).first;
}

bool containsEnd(const DAE::Exp& e) {
  auto visit = [](const std::pair<DAE::Exp, bool>& p) -> std::pair<DAE::Exp, bool> {
    return {p.first, p.second || p.first.is<DAE::END>() != nullptr};
  };
  return Exp::traverseExp(e, visit, false).second;
}

const DAE::Exp* subscriptExp(const DAE::Subscript& s) {
  if (const auto* i = s.is<DAE::INDEX>()) return &i->exp;
  if (const auto* l = s.is<DAE::SLICE>()) return &l->exp;
  return nullptr;
}

bool anyEnd(const std::vector<DAE::Subscript>& subs) {
  for (const DAE::Subscript& s : subs)
    if (const DAE::Exp* e = subscriptExp(s); e && !e->is<DAE::ICONST>() && containsEnd(*e)) return true;
  return false;
}

// The sizes of a part's array levels, outermost first (absent: unknown).
std::vector<std::optional<long>> partDimensions(const DAE::ExpType& type) {
  std::vector<std::optional<long>> dims;
  const DAE::ExpType* t = &type;
  while (const auto* a = t->is<DAE::ET_ARRAY>()) {
    dims.insert(dims.end(), a->dimensions.begin(), a->dimensions.end());
    t = &a->elementType;
  }
  return dims;
}

// The subscripts of one part with `end` replaced by the size of the
// dimension it stands in: the size itself when it is known, else
// size(part, dimension) of the part (named in full by whole). Subscripts
// left unevaluated (a variable index, or an unknown size) would otherwise
// keep an `end` that nothing after elaboration can resolve.
std::vector<DAE::Subscript> endSubscripts(const std::vector<DAE::Subscript>& subs, const DAE::ExpType& type,
                                          const DAE::ComponentRef& whole) {
  const std::vector<std::optional<long>> dims = partDimensions(type);
  std::vector<DAE::Subscript> out;
  out.reserve(subs.size());
  for (size_t i = 0; i < subs.size(); ++i) {
    const DAE::Exp* e = subscriptExp(subs[i]);
    if (e == nullptr || i >= dims.size() || !containsEnd(*e)) {
      out.push_back(subs[i]);
      continue;
    }
    const DAE::Exp size = dims[i] ? DAE::Exp(DAE::ICONST{*dims[i]})
                                  : DAE::Exp(DAE::SIZE{DAE::CREF{whole, type}, DAE::ICONST{static_cast<long>(i) + 1}});
    auto visit = [&size](const std::pair<DAE::Exp, int>& p) -> std::pair<DAE::Exp, int> {
      if (p.first.is<DAE::END>()) return {size, p.second};
      return p;
    };
    const DAE::Exp replaced = Exp::traverseExp(*e, visit, 0).first;
    if (subs[i].is<DAE::INDEX>())
      out.push_back(DAE::INDEX{replaced});
    else
      out.push_back(DAE::SLICE{replaced});
  }
  return out;
}

// cr with every `end` of its subscripts replaced (see endSubscripts); head
// is the reference of the parts before it, with their subscripts.
DAE::ComponentRef replaceEnd(const DAE::ComponentRef& cr, const std::optional<DAE::ComponentRef>& head) {
  auto whole = [&head](const std::string& ident, const DAE::ExpType& type,
                       const std::vector<DAE::Subscript>& subs) -> DAE::ComponentRef {
    const DAE::ComponentRef part = DAE::CREF_IDENT{ident, type, subs};
    return head ? Exp::joinCrefs(*head, part) : part;
  };
  if (const auto* id = cr.is<DAE::CREF_IDENT>()) {
    if (!anyEnd(id->subscripts)) return cr;
    return DAE::CREF_IDENT{id->ident, id->type, endSubscripts(id->subscripts, id->type, whole(id->ident, id->type, {}))};
  }
  if (const auto* q = cr.is<DAE::CREF_QUAL>()) {
    std::vector<DAE::Subscript> subs =
        anyEnd(q->subscripts) ? endSubscripts(q->subscripts, q->type, whole(q->ident, q->type, {})) : q->subscripts;
    DAE::ComponentRef rest = replaceEnd(q->rest, whole(q->ident, q->type, subs));
    return DAE::CREF_QUAL{q->ident, q->type, std::move(subs), std::move(rest)};
  }
  return cr;
}

bool crefHasEnd(const DAE::ComponentRef& cr) {
  const DAE::ComponentRef* c = &cr;
  while (true) {
    if (const auto* id = c->is<DAE::CREF_IDENT>()) return anyEnd(id->subscripts);
    const auto* q = c->is<DAE::CREF_QUAL>();
    if (q == nullptr) return false;
    if (anyEnd(q->subscripts)) return true;
    c = &q->rest;
  }
}

// A record constant whose binding is a call without a value that names no
// component: the call is all there is of it.
bool keptRecordCall(const DAE::ComponentRef& cr, const Types::Type& type, const Types::EQBOUND& eq) {
  return !eq.value && eq.constness == Const::C_CONST && Types::isRecord(type) && !Exp::crefHaveSubs(cr) &&
         eq.exp.is<DAE::CALL>() && Exp::getCrefFromExp(eq.exp).empty();
}

// The functions a record constant's kept call names, for the flat model:
// the call was elaborated where the constant is declared, and the functions
// that elaboration instantiated went with that scope. They are instantiated
// afresh, so that the functions they call come along too.
DAE::DAElist functionsOfKeptCall(const Env::Env& env, const DAE::Exp& call) {
  using Paths = std::vector<Absyn::Path>;
  Paths paths = Exp::traverseExp(
                    call,
                    [](const std::pair<DAE::Exp, Paths>& in) {
                      Paths out = in.second;
                      if (const auto* c = in.first.is<DAE::CALL>(); c && !c->builtin) out.push_back(c->path);
                      return std::make_pair(in.first, out);
                    },
                    Paths{})
                    .second;
  std::vector<DAE::DAElist> daes;
  for (const Absyn::Path& path : paths) {
    try {
      const Lookup::ClassResult r = Lookup::lookupClass(Env::emptyCache(), env, path, false);
      Inst::EnvDaeResult ir =
          Inst::implicitFunctionInstantiation(r.cache, r.env, InstanceHierarchy::emptyInstHierarchy, Types::NOMOD{},
                                              Prefix::NOPRE{}, Connect::emptySet, r.cls, {});
      daes.push_back(DAEUtil::addDaeFunction(ir.dae));
    } catch (const Failure&) {
    }
  }
  return DAEUtil::joinDaeLst(daes);
}

bool basicElements(const Types::Type& t) {
  const Types::TType& k = Types::flattenArrayType(t).first.kind;
  return k.is<Types::T_REAL>() || k.is<Types::T_INTEGER>() || k.is<Types::T_BOOL>() || k.is<Types::T_STRING>();
}

// The elements of v that subscripts k.. select; a slice or a whole
// dimension keeps its level as an array.
Values::Value selectElements(const Env::Cache& cache, const Env::Env& env, const std::vector<DAE::Subscript>& subs,
                             size_t k, const Values::Value& v) {
  if (k == subs.size()) return v;
  const auto* array = v.is<Values::ARRAY>();
  if (array == nullptr) fail();
  const long n = static_cast<long>(array->elements.size());
  auto pick = [&](const Values::Value& index) {
    const auto* i = index.is<Values::INTEGER>();
    if (i == nullptr || i->integer < 1 || i->integer > n) fail();
    return selectElements(cache, env, subs, k + 1, array->elements[static_cast<size_t>(i->integer - 1)]);
  };
  Values::ARRAY out;
  if (subs[k].is<DAE::WHOLEDIM>()) {
    for (long i = 1; i <= n; ++i) out.elements.push_back(pick(Values::INTEGER{i}));
    return out;
  }
  const DAE::Exp* e = subscriptExp(subs[k]);
  if (e == nullptr) fail();
  const Values::Value index =
      std::get<1>(Ceval::ceval(cache, env, *e, false, std::nullopt, n, Ceval::ReportMode::QUIET));
  if (subs[k].is<DAE::INDEX>()) return pick(index);
  const auto* indices = index.is<Values::ARRAY>();
  if (indices == nullptr) fail();
  for (const Values::Value& i : indices->elements) out.elements.push_back(pick(i));
  return out;
}

// Whether e is a reference whose last subscripts select more than one
// element, or an array of references (a whole dimension spelt out).
bool slicedCref(const DAE::Exp& e) {
  if (const auto* ref = e.is<DAE::CREF>()) {
    for (const DAE::Subscript& s : Exp::crefLastSubs(ref->componentRef))
      if (!s.is<DAE::INDEX>()) return true;
    return false;
  }
  const auto* array = e.is<DAE::ARRAY>();
  if (array == nullptr || array->elements.empty()) return false;
  for (const DAE::Exp& element : array->elements)
    if (!element.is<DAE::CREF>() && !slicedCref(element)) return false;
  return true;
}

// The value of a reference to a constant: of the whole constant, then the
// elements its last subscripts select; of an array of them, element by
// element.
Values::Value constantValue(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& e) {
  if (const auto* array = e.is<DAE::ARRAY>()) {
    Values::ARRAY out;
    for (const DAE::Exp& element : array->elements) out.elements.push_back(constantValue(cache, env, element));
    return out;
  }
  const DAE::CREF& ref = e.as<DAE::CREF>();
  const std::vector<DAE::Subscript> subs = Exp::crefLastSubs(ref.componentRef);
  const DAE::ComponentRef whole = Exp::crefStripLastSubs(ref.componentRef);
  const Values::Value v = std::get<1>(
      Ceval::ceval(cache, env, DAE::CREF{whole, ref.type}, false, std::nullopt, std::nullopt, Ceval::ReportMode::QUIET));
  return selectElements(cache, env, subs, 0, v);
}

// A slice of a constant (or a whole dimension of it) that would stay a
// name: selecting from a value takes single elements only, though the
// elements have values. Its value, taken element by element. Only
// constants of the basic types and their arrays; otherwise nothing.
std::optional<DAE::Exp> constantElementsValue(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& e,
                                              const Types::Type& type) {
  if (!basicElements(type) || !slicedCref(e)) return std::nullopt;
  // A second try of what elaboration tried already: its messages would
  // only repeat.
  ErrorQueue::setCheckpoint();
  std::optional<Values::Value> value;
  try {
    value = constantValue(cache, env, e);
  } catch (const Failure&) {
  }
  ErrorQueue::rollBack();
  if (!value) return std::nullopt;
  try {
    return Types::matchType(valueExp(*value), Types::typeOfValue(*value), type, true).first;
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// The failure of a reference to a variable that exists but has no form in
// the flat model, reported already: no other reading of the name is tried.
struct ReportedReference : Failure {};

// Whether no part of the reference carries a binding: the constant and
// every component it is a part of were declared without one and got none
// from a modifier. A part that cannot be looked up counts as bound.
bool declaredWithoutValue(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cr) {
  std::optional<DAE::ComponentRef> prefix;
  for (const DAE::ComponentRef* c = &cr;;) {
    const auto* q = c->is<DAE::CREF_QUAL>();
    if (q == nullptr) return true;
    DAE::ComponentRef last = DAE::CREF_IDENT{q->ident, DAE::ET_OTHER{}, {}};
    prefix = prefix ? Exp::joinCrefs(*prefix, last) : last;
    std::optional<Lookup::VarResult> v = tryCall([&] { return Lookup::lookupVar(cache, env, *prefix); });
    if (!v || !v->binding.is<Types::UNBOUND>()) return false;
    c = &q->rest;
  }
}

// The expression of a variable's reference, with the calls of a record
// constant's binding that stand in the expression for the constant (the
// interpreter could not run them); their functions go with the reference.
struct Cref2Result {
  Env::Cache cache;
  DAE::Exp exp;
  Const constness;
  SCode::Accessibility accessibility;
  std::vector<DAE::Exp> keptCalls = {};
};

bool fieldOfKeptRecordCall(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cr);
Cref2Result elabCref2Kept(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cref,
                          SCode::Accessibility accessibility, SCode::Variability variability,
                          Absyn::InnerOuter innerOuter, const Types::Type& type, const Types::Binding& binding,
                          bool doVect, const std::optional<DAE::Exp>& spliced);
bool variableElementOfKeptCalls(const DAE::ComponentRef& cr, const Types::Type& type, const Types::EQBOUND& eq);

template <class SubscriptsConst>
DAE::Exp asubArrayAdressing(const Absyn::ComponentRef& cref, const DAE::Exp& exp,
                            const std::optional<DAE::Exp>& spliced, SubscriptsConst&& subscriptsConst);

using CrefSubsResult = std::tuple<Env::Cache, DAE::ComponentRef, Const, DAE::DAElist>;

// The reference's parts and subscripts typed (elabCrefSubs without a
// prefix) by the variable reading of elabCref, kept for its report of a
// reference that nothing takes: typing them again there, with the same
// cache, could only give the same result and queue at most the one message
// that the first typing left, a repeat of the newest message, which the
// queue drops. So the report takes the kept result when the first typing
// wrote nothing, left at most one message and nothing was queued since.
// Otherwise it types them again. Without this a reference nested in the
// subscript of another (v[v[...]] that fails) is typed 2^d times.
class CrefSubsOnce {
 public:
  CrefSubsResult type(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& cref, bool impl) {
    if (typed_ && Effects::writes() == writesAfter_) {
      const ErrorQueue::QueueMark now = ErrorQueue::queueEnd();
      if (now.messages == end_.messages && now.dropped == end_.dropped) {
        if (!result_) fail();
        return *result_;
      }
    }
    const long writes = Effects::writes();
    const ErrorQueue::QueueMark before = ErrorQueue::queueEnd();
    auto keep = [&] {
      end_ = ErrorQueue::queueEnd();
      writesAfter_ = Effects::writes();
      typed_ = writesAfter_ == writes && end_.messages <= before.messages + 1;
    };
    try {
      result_ = elabCrefSubs(cache, env, cref, Prefix::NOPRE{}, impl);
    } catch (const Failure&) {
      result_.reset();
      keep();
      throw;
    }
    keep();
    return *result_;
  }

 private:
  bool typed_ = false;
  std::optional<CrefSubsResult> result_;
  ErrorQueue::QueueMark end_;
  long writesAfter_ = 0;
};

// An outer element read through the path of the instances around it
// (b.a1.T0, the outer T0 of a1 inside b) stands for its inner: the element
// of that name declared inner by the nearest of those instances (b.T0), or
// by the scope itself. The flat model holds no variable of the outer name.
std::optional<std::pair<DAE::ComponentRef, Lookup::VarResult>> innerOfOuterRead(const Env::Cache& cache,
                                                                                const Env::Env& env,
                                                                                const DAE::ComponentRef& cr) {
  // The instances on the path, outermost first, and the element's own name.
  std::vector<const DAE::CREF_QUAL*> owners;
  const DAE::ComponentRef* last = &cr;
  while (const auto* q = last->is<DAE::CREF_QUAL>()) {
    owners.push_back(q);
    last = &q->rest;
  }
  if (owners.empty()) return std::nullopt;
  const auto* element = last->is<DAE::CREF_IDENT>();
  if (element == nullptr) return std::nullopt;
  const std::string& name = element->ident;
  // The scope of the instance that the first `kept` parts name (the scope
  // itself for none), where only its own elements are looked at.
  auto instanceScope = [&](size_t kept) -> std::optional<Env::Env> {
    if (kept == 0) return env;
    std::optional<Lookup::IdentResult> r = Lookup::tryLookupIdent(cache, env, owners[0]->ident);
    for (size_t i = 1; r && i < kept; ++i) r = Lookup::tryLookupIdentLocal(cache, r->componentEnv, owners[i]->ident);
    if (!r || r->componentEnv.empty()) return std::nullopt;
    return r->componentEnv;
  };
  // Each candidate drops one more of the innermost instances.
  for (size_t kept = owners.size(); kept-- > 0;) {
    const std::optional<Env::Env> scope = instanceScope(kept);
    if (!scope || scope->empty()) continue;
    const Env::Item* item = Env::avlTreeFind(scope->front()->classesAndVars, name);
    if (item == nullptr || !item->is<Env::VAR>()) continue;
    DAE::ComponentRef candidate = *last;
    for (size_t i = kept; i-- > 0;)
      candidate = DAE::CREF_QUAL{owners[i]->ident, owners[i]->type, owners[i]->subscripts, candidate};
    std::optional<Lookup::VarResult> found = tryCall([&] { return Lookup::lookupVar(cache, env, candidate); });
    if (!found) continue;
    const Absyn::InnerOuter io = found->attributes.innerOuter;
    if (io == Absyn::InnerOuter::INNER || io == Absyn::InnerOuter::INNEROUTER)
      return std::pair{std::move(candidate), std::move(*found)};
  }
  return std::nullopt;
}

CrefResult elabCrefVariable(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& cref, bool impl,
                            bool doVect, CrefSubsOnce& subsOnce) {
  auto [cache1, cr0, subsConst, dae] = subsOnce.type(cache, env, cref, impl);
  DAE::ComponentRef cr = crefHasEnd(cr0) ? replaceEnd(cr0, std::nullopt) : cr0;
  Lookup::VarResult v = Lookup::lookupVar(cache1, env, cr);
  if (v.attributes.innerOuter == Absyn::InnerOuter::OUTER)
    if (auto inner = innerOfOuterRead(v.cache, env, cr)) {
      cr = std::move(inner->first);
      v = std::move(inner->second);
    }
  auto [cache2, exp, constness, accessibility, keptCalls] =
      elabCref2Kept(v.cache, env, cr, v.attributes.accessibility, v.attributes.variability, v.attributes.innerOuter,
                    v.type, v.binding, doVect, v.exp);
  // The subscripts of a plain name were elaborated by elabCrefSubs.
  // A plain copy: not every compiler lets a lambda capture a structured binding.
  const auto plainConst = subsConst;
  DAE::Exp exp2 = asubArrayAdressing(cref, exp, v.exp, [&](const Absyn::CREF_IDENT&) -> std::optional<Const> {
    return plainConst;
  });
  if (v.attributes.variability == SCode::Variability::CONST) {
    if (std::optional<DAE::Exp> value = constantElementsValue(cache2, env, exp2, v.type))
      return {cache2, *value, Types::PROP{v.type, constness}, accessibility, dae};
    // A field without a value of a constant of another scope bound to a
    // call the interpreter cannot run: its name is declared in no flat
    // model, and the call has no field to write in its place. Message 26
    // was given for it.
    if (v.binding.is<Types::UNBOUND>() && exp2.is<DAE::CREF>() && v.declaredIn.parts > 1 &&
        v.declaredIn.parts <= Exp::crefIdents(cr).size()) {
      DAE::ComponentRef declared = cr;
      for (size_t k = Exp::crefIdents(cr).size(); k > v.declaredIn.parts; --k)
        declared = Exp::crefStripFirstIdent(declared);
      if (fieldOfKeptRecordCall(cache2, v.declaredIn.scope, declared)) throw ReportedReference{};
    }
    exp2 = qualifyDeclared(exp2, cr, v.declaredIn);
  }
  const auto* eq = v.binding.is<Types::EQBOUND>();
  if (v.attributes.variability == SCode::Variability::CONST && eq && subsConst == Const::C_VAR &&
      variableElementOfKeptCalls(cr, v.type, *eq)) {
    Error::addMessage(Error::NO_CONSTANT_BINDING, {Exp::printComponentRefStr(cr), Env::printEnvPathStr(env)});
    throw ReportedReference{};
  }
  // A record constant that stands as its calls brings their functions.
  DAE::DAElist dae2 = dae;
  for (const DAE::Exp& call : keptCalls) dae2 = DAEUtil::joinDaes(dae2, functionsOfKeptCall(env, call));
  // An element of a parameter array at a varying position (p[k]) varies.
  const Const readConst = subsConst == Const::C_VAR && v.attributes.variability == SCode::Variability::PARAM
                              ? Const::C_VAR
                              : constness;
  return {cache2, exp2, Types::PROP{v.type, readConst}, accessibility, dae2};
}

CrefResult elabCrefFunction(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& cref) {
  const Absyn::Path path = Absyn::crefToPath(cref);
  auto [cache1, types] = Lookup::lookupFunctionsInEnv(cache, env, path);
  if (types.empty() || !types.front().path) fail();
  const Types::Type t2 = Types::makeFunctionPolymorphicReference(types.front());
  const DAE::ComponentRef cr = Exp::toExpCref(Absyn::pathToCref(*types.front().path));
  return {cache1, DAE::CREF{cr, DAE::ET_FUNCTION_NAME{}}, Types::PROP{t2, Const::C_CONST},
          SCode::Accessibility::READ_ONLY, DAEUtil::emptyDae};
}

// The typed reference of a variable in the forms its elaboration needs.
struct VarRef {
  const Env::Cache& cache;
  const Env::Env& env;
  const DAE::ComponentRef& cr;
  const Types::Type& type;
  bool doVect;

  DAE::Exp plain() const { return DAE::CREF{cr, Types::elabType(type)}; }
  DAE::Exp filled() const {
    const DAE::ExpType et = Types::elabType(type);
    return DAE::CREF{fillCrefSubscripts(cr, type), et};
  }
  DAE::Exp vectorised(const std::optional<DAE::Exp>& sliced) const {
    return crefVectorize(doVect, filled(), type, sliced);
  }
  // The value of the reference itself, found again through the environment.
  std::pair<Env::Cache, DAE::Exp> evaluated() const {
    const DAE::Exp e = vectorised(std::nullopt);
    auto [cache1, v, st] = Ceval::ceval(cache, env, e, false, std::nullopt, std::nullopt, Ceval::ReportMode::REPORT);
    return {cache1, asType(v)};
  }
  // A value's expression matched to the declared type.
  DAE::Exp asType(const Values::Value& v) const {
    const DAE::Exp e = valueExp(v);
    return Types::matchType(e, Types::typeOfValue(v), type, true).first;
  }
};

bool hasIndexWithoutLiteral(const DAE::ComponentRef& cr) {
  for (const DAE::Subscript& s : Exp::crefSubs(cr))
    if (const auto* index = s.is<DAE::INDEX>(); index && !Exp::isConst(index->exp)) return true;
  return false;
}

// The elements of the first dimension of a binding written element by
// element (a matrix gives its rows); none for another binding.
std::vector<DAE::Exp> boundElements(const DAE::Exp& e) {
  if (const DAE::ARRAY* a = e.is<DAE::ARRAY>()) return a->elements;
  std::vector<DAE::Exp> rows;
  if (const DAE::MATRIX* m = e.is<DAE::MATRIX>())
    for (const std::vector<DAE::MatrixEntry>& row : m->rows) {
      DAE::ARRAY a{Exp::unliftArray(m->type), true, {}};
      for (const DAE::MatrixEntry& entry : row) a.elements.push_back(entry.first);
      rows.emplace_back(std::move(a));
    }
  return rows;
}

// The element of a record array constant's binding written element by
// element that constant indices select; none for another subscript.
std::optional<DAE::Exp> boundElement(DAE::Exp e, const std::vector<DAE::Subscript>& subs) {
  for (const DAE::Subscript& s : subs) {
    const DAE::INDEX* index = s.is<DAE::INDEX>();
    const DAE::ICONST* i = index ? index->exp.is<DAE::ICONST>() : nullptr;
    const std::vector<DAE::Exp> elements = boundElements(e);
    if (i == nullptr || i->value < 1 || i->value > static_cast<long>(elements.size())) return std::nullopt;
    e = elements[static_cast<size_t>(i->value - 1)];
  }
  return e;
}

// The part of a binding written element by element that constant
// subscripts select from the k-th on: an index picks one element, a slice
// or a whole dimension an array of type type. None for another subscript.
std::optional<DAE::Exp> boundPart(const DAE::Exp& e, const std::vector<DAE::Subscript>& subs, size_t k,
                                  const DAE::ExpType& type) {
  if (k == subs.size()) return e;
  const std::vector<DAE::Exp> elements = boundElements(e);
  const long size = static_cast<long>(elements.size());
  std::vector<long> picked;
  if (const auto* index = subs[k].is<DAE::INDEX>()) {
    const auto* i = index->exp.is<DAE::ICONST>();
    if (i == nullptr || i->value < 1 || i->value > size) return std::nullopt;
    return boundPart(elements[static_cast<size_t>(i->value - 1)], subs, k + 1, type);
  }
  if (subs[k].is<DAE::WHOLEDIM>()) {
    for (long i = 1; i <= size; ++i) picked.push_back(i);
  } else if (const auto* slice = subs[k].is<DAE::SLICE>()) {
    const auto* a = slice->exp.is<DAE::ARRAY>();
    if (a == nullptr) return std::nullopt;
    for (const DAE::Exp& x : a->elements) {
      const auto* i = x.is<DAE::ICONST>();
      if (i == nullptr) return std::nullopt;
      picked.push_back(i->value);
    }
  } else {
    return std::nullopt;
  }
  DAE::ARRAY out{type, true, {}};
  for (long i : picked) {
    if (i < 1 || i > size) return std::nullopt;
    std::optional<DAE::Exp> part =
        boundPart(elements[static_cast<size_t>(i - 1)], subs, k + 1, Exp::unliftArray(type));
    if (!part) return std::nullopt;
    out.scalar = out.scalar && !part->is<DAE::ARRAY>() && !part->is<DAE::MATRIX>();
    out.elements.push_back(std::move(*part));
  }
  return out;
}

// Whether the subscripts are indices, some of them without a constant value.
bool variableIndices(const std::vector<DAE::Subscript>& subs) {
  bool variable = false;
  for (const DAE::Subscript& s : subs) {
    const auto* index = s.is<DAE::INDEX>();
    if (index == nullptr) return false;
    variable = variable || !Exp::isConst(index->exp);
  }
  return variable;
}

// Whether some element of a binding written element by element, depth
// levels down, is a call that names no component.
bool holdsKeptCall(const DAE::Exp& e, size_t depth) {
  if (depth == 0) return e.is<DAE::CALL>() && Exp::getCrefFromExp(e).empty();
  for (const DAE::Exp& element : boundElements(e))
    if (holdsKeptCall(element, depth - 1)) return true;
  return false;
}

// Whether the reference is an element of a record array constant without a
// value, bound element by element to calls some of which name no component,
// that a subscript without a constant value selects: the flat model has no
// name for the array, and no call stands for the element.
bool variableElementOfKeptCalls(const DAE::ComponentRef& cr, const Types::Type& type, const Types::EQBOUND& eq) {
  const std::vector<DAE::Subscript> subs = Exp::crefLastSubs(cr);
  return !eq.value && eq.constness == Const::C_CONST && Types::isRecord(Types::arrayElementType(type)) &&
         !subs.empty() && Exp::crefSubs(cr).size() == subs.size() &&
         holdsKeptCall(eq.exp, subs.size() + static_cast<size_t>(Types::ndims(type)));
}

// The value of a call, tried quietly: none when the interpreter cannot run it.
std::optional<Values::Value> callValue(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& call) {
  ErrorQueue::setCheckpoint();
  std::optional<Values::Value> value = tryCall([&] {
    return std::get<1>(Ceval::ceval(cache, env, call, false, std::nullopt, std::nullopt, Ceval::ReportMode::QUIET));
  });
  ErrorQueue::rollBack();
  return value;
}

// The call that one element of a record array constant stands as: the
// element that constant indices on the reference's last part select of a
// binding without a value written element by element, when it is a call
// that names no component (as for a record constant bound to such a call).
std::optional<DAE::Exp> keptElementCall(const DAE::ComponentRef& cr, const Types::Type& type,
                                        const Types::EQBOUND& eq) {
  const std::vector<DAE::Subscript> subs = Exp::crefLastSubs(cr);
  if (eq.value || eq.constness != Const::C_CONST || !Types::isRecord(type) || subs.empty() ||
      Exp::crefSubs(cr).size() != subs.size())
    return std::nullopt;
  std::optional<DAE::Exp> element = boundElement(eq.exp, subs);
  if (!element || !element->is<DAE::CALL>() || !Exp::getCrefFromExp(*element).empty()) return std::nullopt;
  return element;
}

// The binding of a whole record array constant without a value, or of the
// part of it that constant subscripts select, bound element by element to
// calls that name no component: each element stands as its call, or as its
// value when its call runs (a part whose calls all run has their values,
// though the array as a whole has none). None when some element is not
// such a call, or when the array has a value. The calls that stand are
// added to kept.
std::optional<DAE::Exp> keptElementCalls(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cr,
                                         const Types::Type& type, const Types::EQBOUND& eq,
                                         std::vector<DAE::Exp>& kept) {
  const std::vector<DAE::Subscript> subs = Exp::crefLastSubs(cr);
  const Types::Type element = Types::arrayElementType(type);
  if (eq.value || eq.constness != Const::C_CONST || !Types::isArray(type) || !Types::isRecord(element) ||
      Exp::crefSubs(cr).size() != subs.size())
    return std::nullopt;
  std::optional<DAE::Exp> part = boundPart(eq.exp, subs, 0, Types::elabType(type));
  if (!part) return std::nullopt;
  std::vector<DAE::Exp> calls;
  std::function<std::optional<DAE::Exp>(const DAE::Exp&, long)> standing =
      [&](const DAE::Exp& e, long depth) -> std::optional<DAE::Exp> {
    if (depth == 0) {
      if (!e.is<DAE::CALL>() || !Exp::getCrefFromExp(e).empty()) return std::nullopt;
      std::optional<Values::Value> value = callValue(cache, env, e);
      if (!value) {
        calls.push_back(e);
        return e;
      }
      try {
        return Types::matchType(valueExp(*value), Types::typeOfValue(*value), element, true).first;
      } catch (const Failure&) {
        return std::nullopt;
      }
    }
    if (const auto* a = e.is<DAE::ARRAY>()) {
      DAE::ARRAY out = *a;
      for (DAE::Exp& x : out.elements) {
        std::optional<DAE::Exp> k = standing(x, depth - 1);
        if (!k) return std::nullopt;
        x = std::move(*k);
      }
      return out;
    }
    if (const auto* m = e.is<DAE::MATRIX>(); m && depth == 2) {
      DAE::MATRIX out = *m;
      for (std::vector<DAE::MatrixEntry>& row : out.rows)
        for (DAE::MatrixEntry& entry : row) {
          std::optional<DAE::Exp> k = standing(entry.first, 0);
          if (!k) return std::nullopt;
          entry.first = std::move(*k);
        }
      return out;
    }
    return std::nullopt;
  };
  std::optional<DAE::Exp> out = standing(*part, Types::ndims(type));
  if (!out) return std::nullopt;
  kept.insert(kept.end(), calls.begin(), calls.end());
  return out;
}

// Whether the reference names a field, at any depth (also of an element of
// an array field, or of one element of a record array constant bound to
// calls element by element), of a record constant of this scope that stands
// as a call: such a field has no value of its own, whatever default its
// record class declares. Only a reference whose first part is a variable of
// the scope is looked at.
bool fieldOfKeptRecordCall(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cr) {
  std::vector<std::pair<std::string, std::vector<DAE::Subscript>>> parts;
  // A subscripted part is no record constant bound as a whole: the parts
  // up to it are looked at.
  for (const DAE::ComponentRef* c = &cr; const auto* q = c->is<DAE::CREF_QUAL>(); c = &q->rest) {
    parts.emplace_back(q->ident, q->subscripts);
    if (!q->subscripts.empty()) break;
  }
  std::optional<DAE::ComponentRef> prefix;
  for (const auto& [id, subs] : parts) {
    DAE::ComponentRef last = DAE::CREF_IDENT{id, DAE::ET_OTHER{}, {}};
    prefix = prefix ? Exp::joinCrefs(*prefix, last) : last;
    std::optional<Lookup::VarResult> v = tryCall([&] { return Lookup::lookupVar(cache, env, *prefix); });
    if (!v || v->attributes.variability != SCode::Variability::CONST) return false;
    const auto* eq = v->binding.is<Types::EQBOUND>();
    if (Types::isArray(v->type)) {
      // One element, a part or the whole of a record array constant bound
      // to calls.
      if (eq == nullptr || eq->value || eq->constness != Const::C_CONST ||
          !Types::isRecord(Types::arrayElementType(v->type)))
        return false;
      const size_t dims = static_cast<size_t>(Types::ndims(v->type));
      // An index without a constant value may select any element.
      if (variableIndices(subs)) return holdsKeptCall(eq->exp, dims);
      size_t depth = dims - std::min(dims, subs.size());
      for (const DAE::Subscript& s : subs)
        if (!s.is<DAE::INDEX>()) ++depth;
      std::optional<DAE::Exp> part = boundPart(eq->exp, subs, 0, Types::elabType(v->type));
      return part && holdsKeptCall(*part, depth);
    }
    if (!Types::isRecord(v->type)) return false;
    if (eq && keptRecordCall(*prefix, v->type, *eq)) return true;
  }
  return false;
}

// Whether the reference's first name is a class: the reference names a
// constant of a package, not a component of the model.
bool ofClassConstant(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cr) {
  const std::vector<std::string> ids = Exp::crefIdents(cr);
  return !ids.empty() &&
         tryCall([&] { return Lookup::lookupClass(cache, env, Absyn::IDENT{ids.front()}, false); }).has_value();
}

Cref2Result elabCref2Cases(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cr,
                           SCode::Accessibility acc, SCode::Variability variability, Absyn::InnerOuter innerOuter,
                           const Types::Type& type, const Types::Binding& binding, bool doVect,
                           const std::optional<DAE::Exp>& spliced) {
  using V = SCode::Variability;
  const VarRef r{cache, env, cr, type, doVect};
  const auto RO = SCode::Accessibility::READ_ONLY;
  const bool evalparam = ZubOptions::debugFlag("evalparam");
  const auto* eq = binding.is<Types::EQBOUND>();
  const bool valBound = binding.is<Types::VALBOUND>() != nullptr;
  const bool unbound = binding.is<Types::UNBOUND>() != nullptr;

  if (type.kind.is<Types::T_NOTYPE>()) return {cache, r.plain(), Const::C_VAR, acc};
  if (variability == V::VAR) {
    try {
      return {cache, r.vectorised(spliced), Const::C_VAR, acc};
    } catch (const Failure&) {
    }
  }
  if (variability == V::DISCRETE) {
    try {
      return {cache, r.vectorised(std::nullopt), Const::C_VAR, acc};
    } catch (const Failure&) {
    }
  }
  // The causes a constant of a class gave for having no value: noted as
  // failing the model when the reference itself stands below.
  std::vector<std::string> noValueCauses;
  if (variability == V::CONST) {
    // An index without a value yet (the iterator of an array constructor
    // in a function body, data[i]) is not a missing value of the constant:
    // such a reference is tried quietly, and stands as the reference below.
    const Ceval::ReportMode mode =
        hasIndexWithoutLiteral(cr) ? Ceval::ReportMode::QUIET : Ceval::ReportMode::REPORT;
    const ErrorQueue::QueueMark mark = ErrorQueue::queueEnd();
    try {
      if (cr.is<DAE::CREF_QUAL>() && fieldOfKeptRecordCall(cache, env, cr)) fail();
      auto [cache1, v] = Ceval::cevalCrefBinding(cache, env, cr, binding, false, mode);
      return {cache1, r.asType(v), Const::C_CONST, RO};
    } catch (const Failure&) {
    }
    // A constant of a class (a package) whose binding has no value, because
    // a constant it reads has none, is declared by no flat model: a model
    // that keeps the reference fails with that cause.
    if (eq && ErrorQueue::queuedSince(mark, Error::NO_CONSTANT_BINDING) && ofClassConstant(cache, env, cr))
      noValueCauses = ErrorQueue::queuedTextsSince(mark, Error::NO_CONSTANT_BINDING);
  }
  auto standing = [&](Cref2Result result) {
    for (const std::string& text : noValueCauses) Mod::noteFailingReport(text);
    return result;
  };
  if (variability == V::PARAM && valBound) {
    if (evalparam) {
      try {
        auto [cache1, e] = r.evaluated();
        return {cache1, e, Const::C_PARAM, RO};
      } catch (const Failure&) {
      }
    }
    try {
      return {cache, r.vectorised(std::nullopt), Const::C_PARAM, acc};
    } catch (const Failure&) {
    }
  }
  if (eq) {
    if (SCode::isParameterOrConst(variability) && evalparam) {
      try {
        auto [cache1, e] = r.evaluated();
        return {cache1, e, Const::C_PARAM, RO};
      } catch (const Failure&) {
      }
    }
    // A record constant bound to a call the interpreter cannot run stands
    // as that call: its name is declared in no flat model. Only a call that
    // names no component, since those would be read in the wrong scope.
    if (variability == V::CONST && keptRecordCall(cr, type, *eq))
      return {cache, eq->exp, Const::C_CONST, RO, {eq->exp}};
    // So does one element of a record array constant bound element by
    // element, unless its own call runs (the array has no value when any
    // of its calls does not).
    if (variability == V::CONST)
      if (std::optional<DAE::Exp> call = keptElementCall(cr, type, *eq)) {
        if (std::optional<Values::Value> value = callValue(cache, env, *call))
          return {cache, r.asType(*value), Const::C_CONST, RO};
        return {cache, *call, Const::C_CONST, RO, {*call}};
      }
    // And the whole array, or a part of it, element by element; only the
    // calls that stand bring their functions.
    if (variability == V::CONST) {
      std::vector<DAE::Exp> kept;
      if (std::optional<DAE::Exp> calls = keptElementCalls(cache, env, cr, type, *eq, kept))
        return {cache, *calls, Const::C_CONST, RO, std::move(kept)};
    }
    if (variability == V::CONST) {
      try {
        return standing({cache, r.vectorised(std::nullopt), eq->constness, acc});
      } catch (const Failure&) {
      }
    }
    if (variability == V::PARAM) {
      try {
        return {cache, r.vectorised(spliced), Const::C_PARAM, acc};
      } catch (const Failure&) {
      }
    }
    try {
      return standing({cache, r.vectorised(std::nullopt), Const::C_VAR, acc});
    } catch (const Failure&) {
    }
  }
  if (const auto* e = type.kind.is<Types::T_ENUM>(); e && e->index) return {cache, r.plain(), Const::C_CONST, acc};
  // An element of a constant with a value that an index without a value yet
  // selects (v[i] in an array constructor's body) stands as the reference,
  // as it does for a constant bound to an expression; the index is replaced
  // where the body is expanded.
  if (variability == V::CONST && valBound && hasIndexWithoutLiteral(cr)) {
    try {
      return {cache, r.vectorised(std::nullopt), Const::C_CONST, acc};
    } catch (const Failure&) {
    }
  }
  if (eq && eq->constness == Const::C_VAR) {
    // Bound to another variable: that variable stands in its place.
    if (const auto* other = eq->exp.is<DAE::CREF>()) {
      try {
        Lookup::VarResult v = Lookup::lookupVar(cache, env, other->componentRef);
        return elabCref2Kept(v.cache, env, other->componentRef, acc, v.attributes.variability,
                             v.attributes.innerOuter, v.type, v.binding, doVect, v.exp);
      } catch (const Failure&) {
      }
    }
    Error::addMessage(Error::CONSTANT_OR_PARAM_WITH_NONCONST_BINDING,
                      {Exp::printComponentRefStr(cr), Exp::printExpStr(eq->exp)});
    fail();
  }
  if (variability == V::PARAM && unbound) {
    if (std::optional<bool> fixed = tryCall([&] { return Types::getFixedVarAttribute(type); }); fixed && !*fixed) {
      try {
        return {cache, r.filled(), Const::C_PARAM, acc};
      } catch (const Failure&) {
      }
    }
    if (std::optional<std::pair<bool, bool>> io = tryCall([&] { return Inst::innerOuterBooleans(innerOuter); });
        io && io->second) {
      try {
        return {cache, r.filled(), Const::C_PARAM, acc};
      } catch (const Failure&) {
      }
    }
    Error::addMessage(Error::UNBOUND_PARAMETER_WARNING, {Exp::printComponentRefStr(cr)});
    try {
      return {cache, r.vectorised(std::nullopt), Const::C_PARAM, acc};
    } catch (const Failure&) {
    }
  }
  // A record constant of which only some fields have values stands as the
  // reference; its fields are evaluated where they are used.
  if (variability == V::CONST && unbound && Ceval::recordWithFieldValues(type))
    return {cache, r.filled(), Const::C_CONST, acc};
  if (variability == V::CONST && unbound) {
    const std::string text = Exp::printComponentRefStr(cr);
    const std::string scope = Env::printEnvPathStr(env);
    // The reference stands. A constant of a class (a package) is declared
    // by no flat model: a model that keeps the reference fails.
    const bool ofClass = ofClassConstant(cache, env, cr);
    ErrorQueue::setCheckpoint();
    Error::addMessage(Error::NO_CONSTANT_BINDING, {text, scope});
    const std::vector<ErrorQueue::ErrorMessage> added = ErrorQueue::takeSinceCheckpoint();
    // So does a constant of the model declared without a value, when
    // nothing around it (a record constant bound as a whole) gives one.
    const bool failing = ofClass || declaredWithoutValue(cache, env, cr);
    if (failing)
      for (const ErrorQueue::ErrorMessage& m : added) Mod::noteFailingReport(m.getFullMessage());
    ErrorQueue::putBack(added);
    try {
      const DAE::Exp e = r.filled();
      Debug::fprintln("static", "- Static.elabCref2 failed on: " + text + " with no constant binding in scope: " + scope);
      // Otherwise the reference is the constant's place in the flat model,
      // whose binding gives it: the message says why no value was put in,
      // and fails nothing.
      if (!failing) Error::markReplaced(added);
      return {cache, e, Const::C_CONST, acc};
    } catch (const Failure&) {
    }
  }
  fail();
}

Cref2Result elabCref2Kept(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cref,
                          SCode::Accessibility accessibility, SCode::Variability variability,
                          Absyn::InnerOuter innerOuter, const Types::Type& type, const Types::Binding& binding,
                          bool doVect, const std::optional<DAE::Exp>& spliced) {
  RuntimeOptions::enter("Static.elabCref2");
  try {
    return elabCref2Cases(cache, env, cref, accessibility, variability, innerOuter, type, binding, doVect, spliced);
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("failtrace"))
    Debug::fprint("failtrace", "- Static.elabCref2 failed for: " + Exp::printComponentRefStr(cref) +
                                   "\n env:" + Env::printEnvStr(env));
  fail();
}

}  // namespace

std::tuple<Env::Cache, DAE::Exp, Types::Const, SCode::Accessibility> elabCref2(
    const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cref, SCode::Accessibility accessibility,
    SCode::Variability variability, Absyn::InnerOuter innerOuter, const Types::Type& type,
    const Types::Binding& binding, bool doVect, const std::optional<DAE::Exp>& spliced) {
  Cref2Result r =
      elabCref2Kept(cache, env, cref, accessibility, variability, innerOuter, type, binding, doVect, spliced);
  return {std::move(r.cache), std::move(r.exp), r.constness, r.accessibility};
}

std::tuple<Env::Cache, DAE::Exp, Types::Properties, SCode::Accessibility, DAE::DAElist> elabCref(
    const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& cref, bool impl, bool doVect) {
  if (cref.is<Absyn::WILD>()) return elabCrefWild(cache);
  // A package constant left unbuilt for want of a size is refused with
  // that cause, not read as a constant of no size.
  if (Inst::refusedUnbuiltConstant(env, cref)) fail();
  const Error::NoValueWatch noValue;
  CrefSubsOnce subsOnce;
  try {
    return elabCrefVariable(cache, env, cref, impl, doVect, subsOnce);
  } catch (const ReportedReference&) {
    fail();
  } catch (const Failure&) {
  }
  try {
    return elabCrefFunction(cache, env, cref);
  } catch (const Failure&) {
  }
  // A reference that fails for a constant without a value reads nothing
  // more than that cause.
  if (noValue.causeGiven()) fail();
  // A name read inside a class not loaded whole may be one whose text was
  // skipped: the refusal of that class, not that the name is unknown.
  if (refusedEnclosingNotWhole(cache, env, cref)) fail();
  // Neither a variable nor a function: a plain name gets the class message,
  // then every name the variable message.
  if (std::optional<Absyn::Path> path = tryCall([&] { return Absyn::crefToPath(cref); })) {
    if (!succeeds([&] { Lookup::lookupFunctionsInEnv(cache, env, *path); }))
      Error::addMessage(Error::LOOKUP_ERROR, {Absyn::pathString(*path), Env::printEnvPathStr(env)});
  }
  // The subscripts of a reference are typed against the dimensions that the
  // reference has up to them, so a subscript on a scalar field of an array
  // of records (a.x[2] for a[2].x) passes them; the variable lookup then
  // rejects it, and that is reported as for any variable not found.
  bool found = false;
  try {
    const auto subs = subsOnce.type(cache, env, cref, impl);
    const Env::Cache& c1 = std::get<0>(subs);
    const DAE::ComponentRef& cr0 = std::get<1>(subs);
    const DAE::ComponentRef cr = crefHasEnd(cr0) ? replaceEnd(cr0, std::nullopt) : cr0;
    found = !Exp::crefHaveSubs(cr) || succeeds([&] { Lookup::lookupVar(c1, env, cr); });
  } catch (const Failure&) {
  }
  if (!found)
    Error::addMessage(Error::LOOKUP_VARIABLE_ERROR, {Dump::printComponentRefStr(cref), Env::printEnvPathStr(env)});
  if (ZubOptions::debugFlag("failtrace")) Debug::traceln("- Static.elabCref failed: " + Dump::printComponentRefStr(cref));
  fail();
}

namespace {

// makeASUBArrayAdressing with the constness of the written subscripts
// given: a caller that has just elaborated them (elabCrefSubs) hands it on,
// so that nested subscripts v[v[...]] are not elaborated again at every
// level. subscriptsConst is called only when the answer is needed.
template <class SubscriptsConst>
DAE::Exp asubArrayAdressing(const Absyn::ComponentRef& cref, const DAE::Exp& exp,
                            const std::optional<DAE::Exp>& spliced, SubscriptsConst&& subscriptsConst) {
  const auto* ce = exp.is<DAE::CREF>();
  // A constant replaced by its value is no longer a reference to the
  // variable: an enumeration literal stays the literal, and the reference
  // of the lookup does not take its place.
  if (!ce || Exp::isConst(exp)) return exp;
  const auto* ident = ce->componentRef.is<DAE::CREF_IDENT>();
  const DAE::CREF* splicedCref = spliced ? spliced->is<DAE::CREF>() : nullptr;
  // Variable subscripts on a plain name: an array-subscript expression of
  // the unsubscripted reference.
  if (const auto* aid = cref.is<Absyn::CREF_IDENT>(); aid && ident) {
    const std::optional<Const> constness = subscriptsConst(*aid);
    const bool variable = constness && *constness == Const::C_VAR;
    if (variable) {
      if (std::optional<std::vector<DAE::Exp>> indices =
              tryCall([&] { return makeASUBArrayAdressing2(ident->subscripts); })) {
        if (splicedCref) {
          const DAE::ExpType t = Exp::crefType(splicedCref->componentRef);
          return DAE::ASUB{DAE::CREF{DAE::CREF_IDENT{ident->ident, t, {}}, t}, *indices};
        }
        return DAE::ASUB{DAE::CREF{DAE::CREF_IDENT{ident->ident, ident->type, {}}, ce->type}, *indices};
      }
    }
  }
  if (ident && splicedCref)
    return DAE::CREF{DAE::CREF_IDENT{ident->ident, Exp::crefType(splicedCref->componentRef), ident->subscripts},
                     ce->type};
  if (ce->componentRef.is<DAE::CREF_QUAL>() && splicedCref) return *spliced;
  return exp;
}

}  // namespace

DAE::Exp makeASUBArrayAdressing(const Absyn::ComponentRef& cref, const Env::Cache& cache, const Env::Env& env,
                                bool impl, const DAE::Exp& exp, const std::optional<DAE::Exp>& spliced) {
  return asubArrayAdressing(cref, exp, spliced, [&](const Absyn::CREF_IDENT& aid) -> std::optional<Const> {
    try {
      return std::get<2>(elabSubscripts(cache, env, aid.subscripts, impl));
    } catch (const Failure&) {
      return std::nullopt;
    }
  });
}

std::vector<DAE::Exp> makeASUBArrayAdressing2(const std::vector<DAE::Subscript>& subscripts) {
  std::vector<DAE::Exp> out;
  out.reserve(subscripts.size());
  // A failure anywhere fails every index before it as well; each of those
  // levels writes its trace, the failing one first.
  auto failFrom = [&](size_t failed, bool traceFailed) {
    if (ZubOptions::debugFlag("failtrace")) {
      for (size_t i = traceFailed ? failed + 1 : failed; i-- > 0;)
        Debug::traceln("- Static.makeASUBArrayAdressing2 failed for INDEX(" +
                       Exp::printExpStr(subscripts[i].as<DAE::INDEX>().exp) + ")");
    }
    fail();
  };
  for (size_t k = 0; k < subscripts.size(); ++k) {
    const auto* index = subscripts[k].is<DAE::INDEX>();
    if (!index) failFrom(k, false);
    const DAE::Exp& e = index->exp;
    if (e.is<DAE::ICONST>() || e.is<DAE::BINARY>()) {
      out.push_back(e);
      continue;
    }
    if (const auto* c = e.is<DAE::CREF>()) {
      if (const auto* id = c->componentRef.is<DAE::CREF_IDENT>()) {
        if (id->subscripts.empty()) {
          out.push_back(e);
          continue;
        }
        std::optional<std::vector<DAE::Exp>> inner = tryCall([&] { return makeASUBArrayAdressing2(id->subscripts); });
        if (inner) {
          // The unsubscripted reference is the whole array: it has the
          // identifier's type, not the type of the element it is read at.
          out.push_back(DAE::ASUB{DAE::CREF{DAE::CREF_IDENT{id->ident, id->type, {}}, id->type}, *inner});
          continue;
        }
      }
    }
    failFrom(k, true);
  }
  return out;
}

}  // namespace Static
