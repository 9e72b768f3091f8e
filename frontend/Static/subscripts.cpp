// Subscripts: each part of a syntax reference typed from the variable it
// names, its subscripts elaborated against that variable's dimensions, and
// the small subscript operations that reference typing uses afterwards.
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "model/Dump.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Static {

namespace {

using Types::Const;

using CrefSubsResult = std::tuple<Env::Cache, DAE::ComponentRef, Const, DAE::DAElist>;

// The looked-up variable of one part of a reference under the prefix.
Lookup::VarResult lookupPart(const Env::Cache& cache, const Env::Env& env, const std::string& name,
                             const Prefix::Prefix& prefix) {
  const DAE::ComponentRef part = DAE::CREF_IDENT{name, DAE::ET_OTHER{}, {}};
  return Lookup::lookupVar(cache, env, Prefix::prefixCref(prefix, part));
}

// The expression type of a package name that stands in a reference.
DAE::ExpType packageType() {
  const Absyn::Path unknown = Absyn::IDENT{"?"};
  return DAE::ET_COMPLEX{unknown, {}, ClassInf::UNKNOWN{unknown}};
}

CrefSubsResult elabCrefSubsAt(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& cref,
                              const Prefix::Prefix& prefix, bool impl, const Types::Type* runTimeOwner);

// The dimensions a part's subscripts select among. After a part at a
// position known only at run time (ia[k] of ia[2]) the part is looked up in
// the whole array of components, and its type holds their dimensions before
// its own (v of ia[k].v as 2,3): its own are the last ones, as many as the
// class of the components declares.
std::vector<Types::ArrayDim> ownDimensions(const Types::Type& type, const Types::Type* runTimeOwner,
                                           const std::string& name) {
  std::vector<Types::ArrayDim> dims = Types::getDimensions(type);
  if (runTimeOwner == nullptr) return dims;
  const Types::Type element = Types::arrayElementType(*runTimeOwner);
  const auto* c = element.kind.is<Types::T_COMPLEX>();
  if (c == nullptr) return dims;
  for (const Types::Var& field : c->components) {
    if (field.name != name) continue;
    const size_t own = Types::getDimensions(field.type).size();
    if (own < dims.size()) dims.erase(dims.begin(), dims.end() - static_cast<std::ptrdiff_t>(own));
    break;
  }
  return dims;
}

// Whether the subscripts select one component at a position known only at
// run time (ia[k]): each an index, one at least not evaluated.
bool runTimePosition(const std::vector<DAE::Subscript>& subs) {
  if (subs.empty()) return false;
  bool varying = false;
  for (const DAE::Subscript& s : subs) {
    const auto* i = s.is<DAE::INDEX>();
    if (i == nullptr) return false;
    varying = varying || !i->exp.is<DAE::ICONST>();
  }
  return varying;
}

CrefSubsResult elabQualSubscripted(const Env::Cache& cache, const Env::Env& env, const Absyn::CREF_QUAL& q,
                                   const Prefix::Prefix& prefix, bool impl, const Types::Type* runTimeOwner) {
  Lookup::VarResult v = lookupPart(cache, env, q.name, prefix);
  const std::vector<Types::ArrayDim> dims = ownDimensions(v.type, runTimeOwner, q.name);
  const DAE::ExpType et = Types::elabType(v.type);
  auto [cache2, subs, c1, dae1] = elabSubscriptsDims(v.cache, env, q.subScripts, dims, impl);
  // The rest is looked up in the subscripted part (c[2].a is one C's a, of
  // a's own dimensions).
  std::vector<long> indices;
  for (const DAE::Subscript& s : subs) {
    const auto* i = s.is<DAE::INDEX>();
    const auto* k = i ? i->exp.is<DAE::ICONST>() : nullptr;
    if (!k) {
      indices.clear();
      break;
    }
    indices.push_back(k->value);
  }
  const Prefix::Prefix prefix2 = Prefix::prefixAdd(q.name, indices, prefix, v.attributes.variability);
  const Types::Type* owner = runTimeOwner != nullptr || runTimePosition(subs) ? &v.type : nullptr;
  auto [cache3, rest, c2, dae2] = elabCrefSubsAt(cache2, env, q.componentRef, prefix2, impl, owner);
  return {cache3, DAE::CREF_QUAL{q.name, et, subs, rest}, Types::constAnd(c1, c2), DAEUtil::joinDaes(dae1, dae2)};
}

using SubsResult = std::tuple<Env::Cache, std::vector<DAE::Subscript>, Const, DAE::DAElist>;

// A position written as a number below 1 selects nothing, whichever branch it
// stands in. Positions computed from other values are left to evaluation:
// the untaken branch of an if-expression may hold one out of range.
bool literalBelowOne(const Absyn::Subscript& s) {
  const auto* sub = s.is<Absyn::SUBSCRIPT>();
  if (!sub) return false;
  const Absyn::Exp* e = &sub->subScript;
  bool negated = false;
  if (const auto* u = e->is<Absyn::UNARY>(); u && u->op == Absyn::Operator::UMINUS) {
    e = &u->exp;
    negated = true;
  }
  const auto* i = e->is<Absyn::INTEGER>();
  return i && (negated || i->value < 1);
}

// Subscripts and dimensions in step. A constant or parameter subscript on a
// known dimension is evaluated, once the subscripts to its right are known
// not to be variable.
SubsResult elabSubscriptsDims2(const Env::Cache& cache, const Env::Env& env,
                               const std::vector<Absyn::Subscript>& subscripts,
                               const std::vector<Types::ArrayDim>& dims, bool impl) {
  if (subscripts.size() > dims.size()) fail();
  const size_t n = subscripts.size();
  std::vector<DAE::Subscript> subs;
  std::vector<Const> consts;
  std::vector<DAE::DAElist> daes;
  subs.reserve(n);
  Env::Cache c = cache;
  for (size_t i = 0; i < n; ++i) {
    if (literalBelowOne(subscripts[i])) fail();
    auto [c1, s, sc, dae] = elabSubscript(c, env, subscripts[i], impl);
    c = std::move(c1);
    subs.push_back(std::move(s));
    consts.push_back(sc);
    daes.push_back(std::move(dae));
  }
  // From the last subscript outwards, as the combined constness of each
  // subscript with those after it decides its evaluation.
  Const rest = Const::C_CONST;
  for (size_t i = n; i-- > 0;) {
    rest = Types::constAnd(consts[i], rest);
    if (dims[i] && Types::isParameterOrConstant(rest)) {
      auto [c1, s] = Ceval::cevalSubscript(c, env, subs[i], *dims[i], impl, Ceval::ReportMode::REPORT);
      c = std::move(c1);
      subs[i] = std::move(s);
    }
  }
  return {c, std::move(subs), rest, daes.empty() ? DAEUtil::emptyDae : DAEUtil::joinDaeLst(daes)};
}

}  // namespace

std::tuple<Env::Cache, std::vector<DAE::Subscript>, Types::Const, DAE::DAElist> elabSubscriptsDims(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Subscript>& subscripts,
    const std::vector<Types::ArrayDim>& dims, bool impl) {
  // Messages of the elaboration and evaluation of the subscripts do not
  // survive, but for a constant without a value or an index out of range
  // inside a function call: that is the cause of the failure, and stands in
  // place of the illegal-subscript message.
  const Error::NoValueWatch noValue;
  ErrorQueue::setCheckpoint();
  std::optional<SubsResult> r;
  try {
    r = elabSubscriptsDims2(cache, env, subscripts, dims, impl);
  } catch (const Failure&) {
  }
  std::vector<ErrorQueue::ErrorMessage> given = ErrorQueue::takeSinceCheckpoint();
  if (r) return std::move(*r);
  for (const ErrorQueue::ErrorMessage& m : given)
    if (m.id == Error::NO_CONSTANT_BINDING || m.id == Error::ARRAY_INDEX_OUT_OF_BOUNDS) {
      ErrorQueue::putBack({m});
      fail();
    }
  // The same cause given just before stands already.
  if (noValue.causeGiven()) fail();
  Error::addMessage(Error::ILLEGAL_SUBSCRIPT, {Dump::printSubscriptsStr(subscripts), Types::printDimensionsStr(dims)});
  fail();
}

std::pair<Env::Cache, DAE::ComponentRef> canonCref(const Env::Cache& cache, const Env::Env& env,
                                                   const DAE::ComponentRef& cref, bool impl) {
  try {
    if (cref.is<DAE::WILD>()) {
      if (!ZubOptions::acceptTarskGrammar()) fail();
      return {cache, cref};
    }
    if (const auto* id = cref.is<DAE::CREF_IDENT>()) {
      Lookup::VarResult v = Lookup::lookupVar(cache, env, DAE::CREF_IDENT{id->ident, DAE::ET_OTHER{}, {}});
      auto [cache1, subs] = Ceval::cevalSubscripts(v.cache, env, id->subscripts, Types::getDimensionSizes(v.type),
                                                   impl, Ceval::ReportMode::REPORT);
      return {cache1, DAE::CREF_IDENT{id->ident, Types::elabType(v.type), subs}};
    }
    const auto& q = cref.as<DAE::CREF_QUAL>();
    const auto& last = q.rest.as<DAE::CREF_IDENT>();
    Lookup::VarResult v = Lookup::lookupVar(cache, env, DAE::CREF_IDENT{q.ident, DAE::ET_OTHER{}, {}});
    const DAE::ExpType t = Types::elabType(v.type);
    auto [cache1, subs] = Ceval::cevalSubscripts(v.cache, env, q.subscripts, Types::getDimensionSizes(v.type), impl,
                                                 Ceval::ReportMode::REPORT);
    // The second part is looked up through the first, canonical one.
    const DAE::ComponentRef joined =
        Exp::joinCrefs(DAE::CREF_IDENT{q.ident, t, subs}, DAE::CREF_IDENT{last.ident, last.type, {}});
    Lookup::VarResult v2 = Lookup::lookupVar(cache1, env, joined);
    auto [cache2, subs2] = Ceval::cevalSubscripts(v2.cache, env, last.subscripts, Types::getDimensionSizes(v2.type),
                                                  impl, Ceval::ReportMode::REPORT);
    return {cache2, DAE::CREF_QUAL{q.ident, t, subs, DAE::CREF_IDENT{last.ident, last.type, subs2}}};
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "- Static.canonCref failed, cr: ");
  Debug::fprint("failtrace", Exp::printComponentRefStr(cref));
  Debug::fprint("failtrace", "\n");
  fail();
}

std::tuple<Env::Cache, DAE::ComponentRef, Types::Const, DAE::DAElist> elabCrefSubs(const Env::Cache& cache,
                                                                                   const Env::Env& env,
                                                                                   const Absyn::ComponentRef& cref,
                                                                                   const Prefix::Prefix& prefix,
                                                                                   bool impl) {
  return elabCrefSubsAt(cache, env, cref, prefix, impl, nullptr);
}

namespace {

CrefSubsResult elabCrefSubsAt(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& cref,
                              const Prefix::Prefix& prefix, bool impl, const Types::Type* runTimeOwner) {
  if (cref.is<Absyn::WILD>()) return {cache, DAE::WILD{}, Const::C_VAR, DAEUtil::emptyDae};
  if (const auto* id = cref.is<Absyn::CREF_IDENT>()) {
    Lookup::VarResult v = lookupPart(cache, env, id->name, prefix);
    const DAE::ExpType et = Types::elabType(v.type);
    const std::vector<Types::ArrayDim> dims = ownDimensions(v.type, runTimeOwner, id->name);
    auto [cache2, subs, c, dae] = elabSubscriptsDims(v.cache, env, id->subscripts, dims, impl);
    return {cache2, DAE::CREF_IDENT{id->name, et, subs}, c, dae};
  }
  const auto& q = cref.as<Absyn::CREF_QUAL>();
  if (q.subScripts.empty()) {
    const Prefix::Prefix prefix2 = Prefix::prefixAdd(q.name, {}, prefix, SCode::Variability::VAR);
    // The qualifier is a variable.
    try {
      Lookup::VarResult v = lookupPart(cache, env, q.name, prefix);
      const DAE::ExpType et = Types::elabType(v.type);
      auto [cache2, rest, c, dae] = elabCrefSubsAt(v.cache, env, q.componentRef, prefix2, impl,
                                                   runTimeOwner != nullptr ? &v.type : nullptr);
      return {cache2, DAE::CREF_QUAL{q.name, et, {}, rest}, c, dae};
    } catch (const Failure&) {
    }
    // The qualifier is a package or class name.
    try {
      auto [cache2, rest, c, dae] = elabCrefSubs(cache, env, q.componentRef, prefix2, impl);
      return {cache2, DAE::CREF_QUAL{q.name, packageType(), {}, rest}, c, dae};
    } catch (const Failure&) {
    }
  }
  return elabQualSubscripted(cache, env, q, prefix, impl, runTimeOwner);
}

}  // namespace

std::tuple<Env::Cache, std::vector<DAE::Subscript>, Types::Const, DAE::DAElist> elabSubscripts(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Subscript>& subscripts, bool impl) {
  Env::Cache c = cache;
  std::vector<DAE::Subscript> out;
  out.reserve(subscripts.size());
  Const constness = Const::C_CONST;
  std::vector<DAE::DAElist> daes;
  for (const Absyn::Subscript& s : subscripts) {
    auto [c1, sub, sc, dae] = elabSubscript(c, env, s, impl);
    c = c1;
    out.push_back(sub);
    constness = Types::constAnd(constness, sc);
    daes.push_back(dae);
  }
  return {c, out, constness, daes.empty() ? DAEUtil::emptyDae : DAEUtil::joinDaeLst(daes)};
}

std::tuple<Env::Cache, DAE::Subscript, Types::Const, DAE::DAElist> elabSubscript(const Env::Cache& cache,
                                                                                 const Env::Env& env,
                                                                                 const Absyn::Subscript& subscript,
                                                                                 bool impl) {
  if (subscript.is<Absyn::NOSUB>()) return {cache, DAE::WHOLEDIM{}, Const::C_CONST, DAEUtil::emptyDae};
  const Absyn::Exp& written = subscript.as<Absyn::SUBSCRIPT>().subScript;
  // x[E] with E an enumeration type selects the elements of all its
  // literals. Such a name is no expression: it is looked for only when the
  // subscript does not elaborate, and what that attempt said is dropped.
  std::optional<ExpResult> r;
  ErrorQueue::setCheckpoint();
  try {
    r = elabExp(cache, env, written, impl, std::nullopt, true);
  } catch (const Failure&) {
  }
  std::optional<Absyn::Exp> literals;
  if (!r) literals = enumerationTypeRange(cache, env, written);
  if (literals)
    ErrorQueue::rollBack();
  else
    ErrorQueue::deleteCheckpoint();
  if (!r && !literals) fail();
  if (!r) r = elabExp(cache, env, *literals, impl, std::nullopt, true);
  const Absyn::Exp& e = literals ? *literals : written;
  auto& [cache1, e2, props, st, dae] = *r;
  const auto* p = props.is<Types::PROP>();
  if (!p) fail();
  return {cache1, elabSubscriptType(p->type, e, e2), p->constness, dae};
}

DAE::Subscript elabSubscriptType(const Types::Type& type, const Absyn::Exp& exp, const DAE::Exp& typed) {
  if (type.kind.is<Types::T_INTEGER>() || type.kind.is<Types::T_ENUM>()) return DAE::INDEX{typed};
  if (const auto* a = type.kind.is<Types::T_ARRAY>();
      a && (a->elementType.kind.is<Types::T_INTEGER>() || a->elementType.kind.is<Types::T_ENUM>()))
    return DAE::SLICE{typed};
  Error::addMessage(Error::SUBSCRIPT_NOT_INT_OR_INT_ARRAY, {Dump::printExpStr(exp), Types::unparseType(type)});
  fail();
}

DAE::ComponentRef fillCrefSubscripts(const DAE::ComponentRef& cref, const Types::Type& type) {
  if (const auto* id = cref.is<DAE::CREF_IDENT>()) {
    if (id->subscripts.empty()) return cref;
    return DAE::CREF_IDENT{id->ident, id->type, fillSubscripts(id->subscripts, type)};
  }
  if (const auto* q = cref.is<DAE::CREF_QUAL>())
    return DAE::CREF_QUAL{q->ident, q->type, q->subscripts, fillCrefSubscripts(q->rest, type)};
  fail();
}

std::vector<DAE::Subscript> fillSubscripts(const std::vector<DAE::Subscript>& subscripts, const Types::Type& type) {
  // The given subscripts consume the outer array levels; every level left
  // gets a whole-dimension subscript.
  std::vector<DAE::Subscript> out = subscripts;
  const Types::Type* t = &type;
  size_t given = 0;
  while (const auto* a = t->kind.is<Types::T_ARRAY>()) {
    if (given < subscripts.size())
      ++given;
    else
      out.push_back(DAE::WHOLEDIM{});
    t = &a->elementType;
  }
  return out;
}

void eqSubscripts(const std::vector<DAE::Subscript>& a, const std::vector<DAE::Subscript>& b) {
  if (a.size() != b.size()) fail();
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].is<DAE::WHOLEDIM>() && b[i].is<DAE::WHOLEDIM>()) continue;
    const auto* x = a[i].is<DAE::INDEX>();
    const auto* y = b[i].is<DAE::INDEX>();
    if (x && y && x->exp == y->exp) continue;
    fail();
  }
}

void eqCref(const DAE::ComponentRef& a, const DAE::ComponentRef& b) {
  const DAE::ComponentRef* x = &a;
  const DAE::ComponentRef* y = &b;
  while (true) {
    if (const auto* ix = x->is<DAE::CREF_IDENT>()) {
      const auto* iy = y->is<DAE::CREF_IDENT>();
      if (!iy || ix->ident != iy->ident) fail();
      eqSubscripts(ix->subscripts, iy->subscripts);
      return;
    }
    const auto* qx = x->is<DAE::CREF_QUAL>();
    const auto* qy = y->is<DAE::CREF_QUAL>();
    if (!qx || !qy || qx->ident != qy->ident) fail();
    eqSubscripts(qx->subscripts, qy->subscripts);
    x = &qx->rest;
    y = &qy->rest;
  }
}

Absyn::Path componentRefToPath(const DAE::ComponentRef& cref) {
  if (const auto* id = cref.is<DAE::CREF_IDENT>()) {
    if (!id->subscripts.empty()) fail();
    return Absyn::IDENT{id->ident};
  }
  if (const auto* q = cref.is<DAE::CREF_QUAL>()) return Absyn::QUALIFIED{q->ident, componentRefToPath(q->rest)};
  fail();
}

std::pair<Env::Cache, DAE::ComponentRef> elabUntypedCref(const Env::Cache& cache, const Env::Env& env,
                                                         const Absyn::ComponentRef& cref, bool impl) {
  if (const auto* id = cref.is<Absyn::CREF_IDENT>()) {
    auto [cache1, subs, c, dae] = elabSubscripts(cache, env, id->subscripts, impl);
    return {cache1, DAE::CREF_IDENT{id->name, DAE::ET_OTHER{}, subs}};
  }
  if (const auto* q = cref.is<Absyn::CREF_QUAL>()) {
    auto [cache1, subs, c, dae] = elabSubscripts(cache, env, q->subScripts, impl);
    auto [cache2, rest] = elabUntypedCref(cache1, env, q->componentRef, impl);
    return {cache2, DAE::CREF_QUAL{q->name, DAE::ET_OTHER{}, subs, rest}};
  }
  fail();
}

}  // namespace Static
