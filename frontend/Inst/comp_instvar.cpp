// The component variable and the element walk of array components.
#include "frontend/Inst.hpp"

#include <algorithm>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Mod/internal.hpp"
#include "model/Types.hpp"
#include "frontend/UnitAbsyn.hpp"
#include "frontend/UnitAbsynBuilder.hpp"
#include "base/Effects.hpp"
#include "base/ErrorQueue.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

namespace Inst {

namespace {

DAE::ElementSource sourceOf(const Env::Env& env, const Prefix::Prefix& pre) {
  return DAEUtil::createElementSource(Env::getEnvPath(env), Prefix::prefixToCrefOpt(pre), std::nullopt,
                                      std::nullopt);
}

bool isFunctionState(const ClassInf::State& state) { return state.is<ClassInf::FUNCTION>() != nullptr; }

// The attributes a scalar is declared with: no array dimensions, the given
// variability and direction.
SCode::Attributes scalarAttributes(const SCode::Attributes& attr, SCode::Variability v,
                                   Absyn::Direction d) {
  SCode::Attributes a = attr;
  a.arrayDims.clear();
  a.variability = v;
  a.direction = d;
  return a;
}

// The reference of the scalar being built: the prefix, the name, the
// element's indices (outermost first) and the reference type of the
// instantiation dimensions.
DAE::ComponentRef scalarCref(const Prefix::Prefix& pre, const std::string& name,
                             const std::vector<long>& revIndices, const Types::Type& type,
                             const InstDims& instDims) {
  DAE::ExpType t = makeCrefBaseType(type, instDims);
  return Prefix::prefixCref(pre, DAE::CREF_IDENT{name, t, Exp::intSubscripts(revIndices)});
}

std::vector<long> reversed(const std::vector<long>& v) { return std::vector<long>(v.rbegin(), v.rend()); }

// The arrays of a component of an enumeration type whose elements are being
// instantiated, the newest last. The class of an enumeration of N literals
// costs O(N) to instantiate, and each element instantiated it again: an
// array of M elements cost O(M N). The first element's instance of the class
// is kept and, once the second element's has been found the same, given to
// the elements after it that have the same class modifier, as long as
// instantiating it changed nothing else (no message, no output, no element
// of the flat model, the walk's hierarchy, sets and graph as given, the
// store as given or none).
struct EnumerationArray {
  SCode::Class cls;
  const Env::Env* env;
  bool impl;
  struct Kept {
    Types::Mod mod;
    InstDims instDims;
    ClassInstanceResult instance;
    // Whether the instance gave the store it was given back, else no store.
    bool storeKept;
  };
  std::optional<Kept> kept;
  bool verified = false;
  bool off = false;
};

std::vector<EnumerationArray*>& enumerationArrays() {
  static std::vector<EnumerationArray*> arrays;
  return arrays;
}

class EnumerationArrayRegistration {
 public:
  EnumerationArrayRegistration(const SCode::Class& cls, const Env::Env& env, bool impl) : array_{cls, &env, impl, std::nullopt} {
    enumerationArrays().push_back(&array_);
  }
  ~EnumerationArrayRegistration() { enumerationArrays().pop_back(); }
  EnumerationArrayRegistration(const EnumerationArrayRegistration&) = delete;
  EnumerationArrayRegistration& operator=(const EnumerationArrayRegistration&) = delete;

 private:
  EnumerationArray array_;
};

bool emptyDae(const DAE::DAElist& dae) {
  return DAEUtil::daeElements(dae).empty() && !DAEUtil::daeFunctionTree(dae)->value;
}

// instClass for an element of a component, from the kept instance where the
// innermost array of an enumeration type under way has one for it.
ClassInstanceResult elementClassInstance(const Env::Cache& cache, const Env::Env& env,
                                         const InstanceHierarchy::InstanceHierarchy& ih,
                                         const UnitAbsyn::InstStore& store, const Types::Mod& classMod,
                                         const Prefix::Prefix& pre, const Connect::Sets& sets,
                                         const SCode::Class& cls, const InstDims& instDims, bool impl,
                                         const ConnectionGraph::ConnectionGraph& graph) {
  auto plain = [&] {
    return instClass(cache, env, ih, store, classMod, pre, sets, cls, instDims, impl, CallingScope::NESTED_CALL,
                     graph);
  };
  std::vector<EnumerationArray*>& arrays = enumerationArrays();
  EnumerationArray* a = arrays.empty() ? nullptr : arrays.back();
  if (!a || a->off || !a->cls.sameNode(cls) || a->env != &env || a->impl != impl) return plain();
  const bool same = a->kept && a->kept->mod == classMod && a->kept->instDims == instDims;
  if (same && a->verified) {
    ClassInstanceResult r = a->kept->instance;
    r.cache = cache;
    r.ih = ih;
    if (a->kept->storeKept) r.store = store;
    r.sets = sets;
    r.graph = graph;
    return r;
  }
  const long writes = Effects::writes();
  const ErrorQueue::QueueMark before = ErrorQueue::queueEnd();
  ClassInstanceResult r = plain();
  const ErrorQueue::QueueMark after = ErrorQueue::queueEnd();
  // Without unit checking every store comes back as no store.
  const bool storeKept = r.store == store;
  const bool clean = Effects::writes() == writes && after.messages == before.messages &&
                     after.dropped == before.dropped && emptyDae(r.dae) && ih.empty() && r.ih.empty() &&
                     (storeKept || r.store.is<UnitAbsyn::NOSTORE>()) && r.sets == sets && r.graph == graph;
  if (!clean) {
    a->off = true;
  } else if (!a->kept) {
    a->kept = EnumerationArray::Kept{classMod, instDims, r, storeKept};
  } else if (same && !a->verified) {
    const ClassInstanceResult& k = a->kept->instance;
    // The first element may turn a store into none; the second, given
    // the store the walk threads on from then, tells the rule.
    a->verified = r.type == k.type && r.state == k.state && r.derivedAttr == k.derivedAttr;
    a->kept->storeKept = storeKept;
    if (!a->verified) a->off = true;
  }
  return r;
}

// The binding equations of a record component as a whole: those whose left
// side is the component itself, not one of its fields. When the binding has
// no value, such an equation is all that carries it, since no field can take
// a part of it as its own binding.
DAE::DAElist wholeRecordEquations(const DAE::ComponentRef& cref, const DAE::DAElist& eqs) {
  std::vector<DAE::Element> whole;
  for (const auto& el : eqs.elements)
    if (findCorrespondingBinding(cref, {el})) whole.push_back(el);
  return DAE::DAElist{std::move(whole), eqs.functions};
}

// The component's own modifier for the field that the reference names below
// the component, or nothing.
std::optional<Types::Mod> fieldModifier(const DAE::ComponentRef& field, const DAE::ComponentRef& cref,
                                        const Types::Mod& mod) {
  std::optional<DAE::ComponentRef> rel = tryCall([&] { return Exp::crefStripPrefix(field, cref); });
  if (!rel) return std::nullopt;
  Types::Mod m = mod;
  const DAE::ComponentRef* c = &*rel;
  while (true) {
    if (auto q = c->is<DAE::CREF_QUAL>()) {
      m = Mod::lookupCompModification(m, q->ident);
      c = &q->rest;
      continue;
    }
    return Mod::lookupCompModification(m, c->as<DAE::CREF_IDENT>().ident);
  }
}

bool ownFieldBinding(const DAE::ComponentRef& field, const DAE::ComponentRef& cref, const Types::Mod& mod) {
  std::optional<Types::Mod> own = fieldModifier(field, cref, mod);
  const auto* m = own ? own->is<Types::MOD>() : nullptr;
  return m && m->eqModOption;
}

// The component a binding equation gives and what it is given, when the
// left side names a component.
std::optional<std::pair<DAE::ComponentRef, DAE::Exp>> boundBy(const DAE::Element& el) {
  if (auto d = el.is<DAE::DEFINE>()) return std::make_pair(d->componentRef, d->exp);
  if (auto q = el.is<DAE::EQUEQUATION>()) return std::make_pair(q->cref1, Exp::crefExp(q->cref2));
  const DAE::Exp* lhs = nullptr;
  const DAE::Exp* rhs = nullptr;
  if (auto e = el.is<DAE::EQUATION>()) lhs = &e->lhs, rhs = &e->rhs;
  else if (auto c = el.is<DAE::COMPLEX_EQUATION>()) lhs = &c->lhs, rhs = &c->rhs;
  else if (auto a = el.is<DAE::ARRAY_EQUATION>()) lhs = &a->lhs, rhs = &a->rhs;
  if (lhs)
    if (auto c = lhs->is<DAE::CREF>()) return std::make_pair(c->componentRef, *rhs);
  return std::nullopt;
}

// The binding equation that gives the field (itself or a record around it).
std::optional<std::pair<DAE::ComponentRef, DAE::Exp>> coveringEquation(const DAE::ComponentRef& field,
                                                                       const DAE::DAElist& eqs) {
  for (const auto& el : eqs.elements)
    if (auto b = boundBy(el); b && Exp::crefPrefixOf(b->first, field)) return b;
  return std::nullopt;
}

// Whether the field the reference names below the record component is
// declared constant in the record.
bool constantField(const DAE::ComponentRef& field, const DAE::ComponentRef& cref, const Types::Type& type) {
  std::optional<DAE::ComponentRef> rel = tryCall([&] { return Exp::crefStripPrefix(field, cref); });
  if (!rel) return false;
  Types::Type t = type;
  const DAE::ComponentRef* c = &*rel;
  while (true) {
    const auto* complex = Types::arrayElementType(t).kind.is<Types::T_COMPLEX>();
    if (!complex) return false;
    const auto* q = c->is<DAE::CREF_QUAL>();
    const std::string& ident = q ? q->ident : c->as<DAE::CREF_IDENT>().ident;
    const Types::Var* found = nullptr;
    for (const Types::Var& v : complex->components)
      if (v.name == ident) found = &v;
    if (!found) return false;
    if (found->attributes.variability == SCode::Variability::CONST) return true;
    if (!q) return false;
    t = found->type;
    c = &q->rest;
  }
}

// A record bound to an expression without a value gives its fields their
// values through the binding equations alone: the binding of the whole
// record replaces the defaults the record class declares for the fields it
// covers, which would otherwise give them a second time. A field declared
// constant keeps its own, and a field the component's own modifier binds
// keeps that binding, to be reported as given twice.
DAE::DAElist withoutCoveredDefaults(const DAE::ComponentRef& cref, const Types::Type& type,
                                    const Types::Mod& mod, const DAE::DAElist& fields,
                                    const DAE::DAElist& eqs) {
  if (eqs.elements.empty()) return fields;
  std::vector<DAE::Element> out;
  out.reserve(fields.elements.size());
  for (const auto& el : fields.elements) {
    const auto* v = el.is<DAE::VAR>();
    if (v && v->binding && !constantField(v->componentRef, cref, type) &&
        !ownFieldBinding(v->componentRef, cref, mod) && coveringEquation(v->componentRef, eqs)) {
      DAE::VAR r = *v;
      r.binding = std::nullopt;
      out.push_back(std::move(r));
      continue;
    }
    out.push_back(el);
  }
  return DAE::DAElist{std::move(out), fields.functions};
}

bool anyOwnFieldBinding(const DAE::ComponentRef& cref, const Types::Mod& mod, const DAE::DAElist& fields) {
  for (const auto& el : fields.elements)
    if (const auto* v = el.is<DAE::VAR>(); v && ownFieldBinding(v->componentRef, cref, mod)) return true;
  return false;
}

// The equations of each field of the record component cref that a call of
// the record's own constructor (the call that names the record class its
// result is, all fields given in order) binds it to: a field of a record
// type bound by such a call in turn gets those of its own fields. None when
// the binding is another expression, or a field is given by anything but a
// scalar or array equation of its own: the record's equation as a whole then
// stays what carries the binding.
std::optional<DAE::DAElist> constructorFieldEquations(const DAE::ComponentRef& cref, const Types::Type& type,
                                                      const DAE::Exp& binding, const DAE::ElementSource& source) {
  auto named = [](const Absyn::Path& p) {
    std::string s = Absyn::pathString(p);
    return s.starts_with(".") ? s.substr(1) : s;
  };
  const auto* call = binding.is<DAE::CALL>();
  const auto* et = call ? call->type.is<DAE::ET_COMPLEX>() : nullptr;
  const auto* complex = type.kind.is<Types::T_COMPLEX>();
  if (!et || !complex || !et->state.is<ClassInf::RECORD>() || call->builtin || complex->baseType ||
      named(call->path) != named(et->path) || et->variables.size() != call->arguments.size() ||
      complex->components.size() != call->arguments.size())
    return std::nullopt;
  DAE::DAElist out = DAEUtil::emptyDae;
  for (size_t k = 0; k < complex->components.size(); ++k) {
    const Types::Var& field = complex->components[k];
    if (et->variables[k].name != field.name) return std::nullopt;
    const DAE::ExpType fieldType = Types::elabType(field.type);
    const DAE::ComponentRef fieldCref = Exp::extendCref(cref, fieldType, field.name, {});
    const DAE::Exp& arg = call->arguments[k];
    std::optional<DAE::DAElist> eqs;
    if (Types::isRecord(field.type) && arg.is<DAE::CALL>()) {
      eqs = constructorFieldEquations(fieldCref, field.type, arg, source);
    } else {
      eqs = tryCall([&] {
        return instEqEquation2(DAE::CREF{fieldCref, fieldType}, arg, field.type, source, SCode::Initial::NON_INITIAL);
      });
      if (eqs)
        for (const DAE::Element& e : eqs->elements)
          if (!e.is<DAE::EQUATION>() && !e.is<DAE::DEFINE>() && !e.is<DAE::EQUEQUATION>()) return std::nullopt;
    }
    if (!eqs) return std::nullopt;
    out = DAEUtil::joinDaes(out, *eqs);
  }
  return out;
}

bool bindingHasValue(const Types::Mod& mod) {
  const auto* m = mod.is<Types::MOD>();
  const auto* t = m && m->eqModOption ? m->eqModOption->is<Types::TYPED>() : nullptr;
  return t && t->value;
}

// Whether the binding has a value and depends on no variable: its value
// then gives the fields their bindings, as for a record parameter, and the
// equation of the whole record would give them a second time.
bool bindingFixedByValue(const Types::Mod& mod) {
  if (!bindingHasValue(mod)) return false;
  const auto* p = mod.as<Types::MOD>().eqModOption->as<Types::TYPED>().properties.is<Types::PROP>();
  return p && p->constness != Types::Const::C_VAR;
}

// A record whose binding gives its fields through binding equations must
// not also have a field bound by its own modifier: the field would be given
// twice. This is the conflict a record binding with a value reports when a
// field modifier meets the value's field; the second part is what the
// equation gives the field, or the whole binding when the equation is that
// of the whole record.
void checkFieldsBoundOnce(const std::string& name, const Prefix::Prefix& pre, const DAE::ComponentRef& cref,
                          const DAE::DAElist& fields, const Types::Mod& mod, const DAE::DAElist& eqs) {
  const auto* m = mod.is<Types::MOD>();
  if (eqs.elements.empty() || !m || m->subModLst.empty() || !m->eqModOption) return;
  for (const auto& el : fields.elements) {
    const auto* v = el.is<DAE::VAR>();
    if (!v || !v->binding) continue;
    std::optional<Types::Mod> own = fieldModifier(v->componentRef, cref, mod);
    const auto* fm = own ? own->is<Types::MOD>() : nullptr;
    if (!fm || !fm->eqModOption) continue;
    std::optional<std::pair<DAE::ComponentRef, DAE::Exp>> eq = coveringEquation(v->componentRef, eqs);
    if (!eq) continue;
    // The binding as written: its type would print the whole record.
    std::string first = Mod::printModStr(*own);
    const DAE::Exp& given =
        Exp::crefEqual(eq->first, cref) ? m->eqModOption->as<Types::TYPED>().exp : eq->second;
    std::string second = " = " + Exp::printExpStr(given);
    // The fields instantiated since have cleared the component the message
    // is about.
    Error::updateCurrentComponent(Absyn::pathString(Prefix::prefixPath(Absyn::IDENT{name}, pre)), std::nullopt);
    Error::addMessage(Error::DUPLICATE_MODIFICATIONS, {first + " and " + second});
    Error::updateCurrentComponent("", std::nullopt);
    fail();
  }
}

// The submodifiers of an array of components hand each element its part of
// their bindings, so a binding not marked each must have the array's sizes
// as its leading dimensions: a size that differs leaves elements without a
// part, or parts without an element. A binding with fewer dimensions is
// left to the per-element lookup, which warns about it; sizes of zero are
// left to the trial instantiation of empty arrays.
void checkArrayModifierSizes(const Types::Mod& mod, const std::vector<DimExp>& dims) {
  const auto* m = mod.is<Types::MOD>();
  if (!m) return;
  const Types::Mod subsOnly = Mod::internal::withoutKeptSides(mod);
  for (const Types::SubMod& sub : subsOnly.as<Types::MOD>().subModLst) {
    const auto* n = sub.is<Types::NAMEMOD>();
    const auto* sm = n ? n->modification.is<Types::MOD>() : nullptr;
    if (!sm || sm->eachPrefix == Absyn::Each::EACH) continue;
    const auto* typed = sm->eqModOption ? sm->eqModOption->is<Types::TYPED>() : nullptr;
    const auto* prop = typed ? typed->properties.is<Types::PROP>() : nullptr;
    if (prop) {
      std::vector<Types::ArrayDim> given = Types::getDimensions(prop->type);
      for (size_t i = 0; i < dims.size() && i < given.size(); ++i) {
        const auto* d = dims[i].is<DIMSIZE>();
        if (!d || d->size == 0 || !given[i] || *given[i] == d->size) continue;
        std::vector<std::optional<DimExp>> expected(dims.begin(), dims.end());
        Error::addMessage(Error::ARRAY_DIMENSION_MISMATCH,
                          {Exp::printExpStr(typed->exp), Types::unparseType(prop->type), printDimStr(expected)});
        fail();
      }
    }
    checkArrayModifierSizes(n->modification, dims);
  }
}

InstVarResult instVarFunctionBound(const Env::Cache& cache, const Env::Env& env,
                                   const InstanceHierarchy::InstanceHierarchy& ih,
                                   const UnitAbsyn::InstStore& store, const ClassInf::State& ciState,
                                   const Types::Mod& mod, const Prefix::Prefix& pre,
                                   const Connect::Sets& sets, const std::string& name,
                                   const SCode::Class& cls, const SCode::Attributes& attr, bool prot,
                                   const std::vector<DimExp>& dims, const InstDims& instDims, bool impl,
                                   const std::optional<SCode::Comment>& comment,
                                   Absyn::InnerOuter io, bool finalPrefix,
                                   const ConnectionGraph::ConnectionGraph& graph) {
  ClassInf::isFunction(ciState);
  std::vector<DAE::Subscript> subs = instDimExpLst(dims, impl);
  std::optional<Types::EqMod> eq = Mod::modEquation(mod);
  if (!eq) fail();
  const auto* typed = eq->is<Types::TYPED>();
  if (!typed) fail();
  ClassInstanceResult c = instClass(cache, env, ih, store, Types::NOMOD{}, pre, sets, cls, instDims, impl,
                                    CallingScope::NESTED_CALL, graph);
  Types::Type arrType = makeArrayType(dims, c.type);
  auto [cache2, varAttr] = instDaeVariableAttributes(c.cache, env, mod, c.type, {});
  DAE::Exp binding =
      Types::matchProp(typed->exp, typed->properties, Types::PROP{arrType, Types::Const::C_VAR}, true).first;
  DAE::ComponentRef cref = Prefix::prefixCref(pre, DAE::CREF_IDENT{name, Types::elabType(arrType), {}});
  DAE::ElementSource source = sourceOf(env, pre);
  DAE::DAElist dae = daeDeclare(cref, ciState, c.type, attr, prot, binding, {subs}, std::nullopt, varAttr,
                                comment, io, finalPrefix, source, true);
  UnitAbsyn::InstStore store2 = UnitAbsynBuilder::instAddStore(c.store, c.type, cref);
  return {cache2, c.env, c.ih, store2, dae, c.sets, arrType, c.graph};
}

namespace {

bool hasBoundVar(const std::vector<DAE::Element>& elements) {
  for (const DAE::Element& e : elements) {
    if (const auto* v = e.is<DAE::VAR>(); v && v->binding) return true;
    if (const auto* c = e.is<DAE::COMP>(); c && hasBoundVar(c->elements)) return true;
  }
  return false;
}

void collectFieldBindings(const std::vector<DAE::Element>& elements,
                          std::vector<std::pair<DAE::ComponentRef, DAE::Exp>>& out) {
  for (const DAE::Element& e : elements) {
    if (const auto* v = e.is<DAE::VAR>(); v && v->binding) out.emplace_back(v->componentRef, *v->binding);
    if (const auto* c = e.is<DAE::COMP>()) collectFieldBindings(c->elements, out);
  }
}

}  // namespace

InstVarResult instVarFunction(const Env::Cache& cache, const Env::Env& env,
                              const InstanceHierarchy::InstanceHierarchy& ih,
                              const UnitAbsyn::InstStore& store, const ClassInf::State& ciState,
                              const Types::Mod& mod, const Prefix::Prefix& pre, const Connect::Sets& sets,
                              const std::string& name, const SCode::Class& cls,
                              const SCode::Attributes& attr, bool prot, const std::vector<DimExp>& dims,
                              const InstDims& instDims, bool impl,
                              const std::optional<SCode::Comment>& comment, Absyn::InnerOuter io,
                              bool finalPrefix, const ConnectionGraph::ConnectionGraph& graph) {
  ClassInf::isFunction(ciState);
  ClassInstanceResult c = instClass(cache, env, ih, store, extractEnumerationClassModifier(mod, cls), pre,
                                    sets, cls, instDims, impl, CallingScope::NESTED_CALL, ConnectionGraph::EMPTY);
  DAE::ComponentRef cref = Prefix::prefixCref(pre, DAE::CREF_IDENT{name, DAE::ET_OTHER{}, {}});
  auto [cache2, varAttr] = instDaeVariableAttributes(c.cache, env, mod, c.type, {});
  std::vector<DAE::Subscript> subs = instDimExpLst(dims, impl);
  DAE::ElementSource source = sourceOf(env, pre);
  DAE::DAElist dae = daeDeclare(cref, ciState, c.type, attr, prot, std::nullopt, {subs}, std::nullopt,
                                varAttr, comment, io, finalPrefix, source, true);
  // A record output or local starts at the bindings of its fields.
  if (dims.empty() && attr.direction != Absyn::Direction::INPUT && Types::isRecord(c.type) && dae.elements.size() == 1 &&
      dae.elements.front().is<DAE::VAR>()) {
    std::vector<std::pair<DAE::ComponentRef, DAE::Exp>> fields =
        recordFieldBindings(c.cache, env, extractEnumerationClassModifier(mod, cls), pre, name, cls, &c.dae);
    if (!fields.empty()) {
      DAE::VAR v = dae.elements.front().as<DAE::VAR>();
      v.fieldBindings = std::move(fields);
      dae.elements.front() = DAE::Element(std::move(v));
    }
  }
  Types::Type arrType = makeArrayType(dims, c.type);
  UnitAbsyn::InstStore store2 = UnitAbsynBuilder::instAddStore(c.store, c.type, cref);
  return {cache2, c.env, c.ih, store2, dae, c.sets, arrType, graph};
}

// A scalar constant or parameter with a typed binding.
InstVarResult instVarBoundScalar(const Env::Cache& cache, const Env::Env& env,
                                 const InstanceHierarchy::InstanceHierarchy& ih,
                                 const UnitAbsyn::InstStore& store, const ClassInf::State& ciState,
                                 const Types::Mod& mod, const Prefix::Prefix& pre,
                                 const Connect::Sets& sets, const std::string& name,
                                 const SCode::Class& cls, const SCode::Attributes& attr, bool prot,
                                 const std::vector<long>& indices, const InstDims& instDims, bool impl,
                                 const std::optional<SCode::Comment>& comment, Absyn::InnerOuter io,
                                 bool finalPrefix, const ConnectionGraph::ConnectionGraph& graph,
                                 const DAE::Exp& binding, SCode::Variability v) {
  std::vector<long> rev = reversed(indices);
  Prefix::Prefix pre2 = Prefix::prefixAdd(name, rev, pre, v);
  // As for a variable, the attributes of an enumeration component are no
  // elements of its class: kept in the class modifier they would become
  // literals of the component's type.
  Types::Mod classMod = extractEnumerationClassModifier(mod, cls);
  ClassInstanceResult c = instClass(cache, env, ih, store, classMod, pre2, sets, cls, instDims, impl,
                                    CallingScope::NESTED_CALL, graph);
  DAE::DAElist inner = propagateAttributes(c.dae, attr.direction, io, v);
  DAE::ComponentRef cref = scalarCref(pre, name, rev, c.type, instDims);
  std::optional<DAE::Exp> start;
  if (v == SCode::Variability::PARAM) start = instStartBindingExp(mod, c.type, rev);
  auto [cache2, varAttr] = instDaeVariableAttributes(c.cache, env, mod, c.type, {});
  DAE::ElementSource source = sourceOf(env, pre);
  DAE::DAElist decl = daeDeclare(cref, ciState, c.type, scalarAttributes(attr, v, attr.direction), prot, binding,
                                 instDims, start, varAttr, comment, io, finalPrefix, source, false);
  // The binding equations give the variables of a record parameter their
  // bindings; they are not part of the flat model. A record whose binding has
  // no value (a call that cannot be evaluated), constant or parameter, keeps
  // the equation of the whole record instead, as a record variable does:
  // its fields cannot take parts of the call as bindings.
  const bool recordWithoutValue =
      Types::isRecord(c.type) && !mod.as<Types::MOD>().eqModOption->as<Types::TYPED>().value;
  DAE::DAElist whole = DAEUtil::emptyDae;
  if (v == SCode::Variability::PARAM || recordWithoutValue) {
    DAE::DAElist eqs = instModEquation(cref, c.type, mod, source, impl);
    // A record parameter bound by its own constructor to what has no value
    // yet (a parameter the initialization computes) binds its fields to
    // the call's arguments, as the same record with modified fields would.
    // With a field bound by its own modifier too, the record's equation
    // stays, and the field is reported as given twice.
    if (recordWithoutValue && v == SCode::Variability::PARAM && eqs.elements.size() == 1 &&
        wholeRecordEquations(cref, eqs).elements.size() == 1 && !anyOwnFieldBinding(cref, mod, inner))
      if (std::optional<DAE::DAElist> fields = constructorFieldEquations(
              cref, c.type, mod.as<Types::MOD>().eqModOption->as<Types::TYPED>().exp, source))
        eqs = *fields;
    if (recordWithoutValue) inner = withoutCoveredDefaults(cref, c.type, mod, inner, eqs);
    inner = propagateBinding(inner, eqs);
    if (recordWithoutValue) {
      whole = wholeRecordEquations(cref, eqs);
      checkFieldsBoundOnce(name, pre, cref, inner, mod, eqs);
    }
  }
  DAE::DAElist dae = DAEUtil::joinDaes(inner, DAEUtil::joinDaes(whole, decl));
  UnitAbsyn::InstStore store2 = UnitAbsynBuilder::instAddStore(c.store, c.type, cref);
  return {cache2, c.env, c.ih, store2, dae, c.sets, c.type, c.graph};
}

InstVarResult instVarScalar(const Env::Cache& cache, const Env::Env& env,
                            const InstanceHierarchy::InstanceHierarchy& ih,
                            const UnitAbsyn::InstStore& store, const ClassInf::State& ciState,
                            const Types::Mod& mod, const Prefix::Prefix& pre, const Connect::Sets& sets,
                            const std::string& name, const SCode::Class& cls,
                            const SCode::Attributes& attr, bool prot, const std::vector<long>& indices,
                            const InstDims& instDims, bool impl,
                            const std::optional<SCode::Comment>& comment, Absyn::InnerOuter io,
                            bool finalPrefix, const ConnectionGraph::ConnectionGraph& graph) {
  std::vector<long> rev = reversed(indices);
  Prefix::Prefix pre2 = Prefix::prefixAdd(name, rev, pre, attr.variability);
  Types::Mod classMod = extractEnumerationClassModifier(mod, cls);
  ClassInstanceResult c =
      elementClassInstance(cache, env, ih, store, classMod, pre2, sets, cls, instDims, impl, graph);
  DAE::DAElist inner = propagateAttributes(c.dae, attr.direction, io, attr.variability);
  DAE::ComponentRef cref = scalarCref(pre, name, rev, c.type, instDims);
  DAE::ElementSource source = sourceOf(env, pre);
  DAE::DAElist eqs = instModEquation(cref, c.type, mod, source, impl);
  std::optional<DAE::Exp> start = instStartBindingExp(mod, c.type, rev);
  std::optional<DAE::Exp> binding = makeVariableBinding(c.type, mod);
  auto [cache2, varAttr] = instDaeVariableAttributes(c.cache, env, mod, c.type, {});
  Absyn::Direction dir = propagateAbSCDirection(attr.direction, c.derivedAttr);
  if (modificationOnOuter(cache2, env, c.ih, pre, name, cref, mod, io, impl)) fail();
  DAE::DAElist decl = daeDeclare(cref, ciState, c.type, scalarAttributes(attr, attr.variability, dir), prot,
                                 binding, instDims, start, varAttr, comment, io, finalPrefix, source, false);
  decl = DAEUtil::addComponentTypeOpt(decl, Types::getClassnameOpt(c.type));
  // Binding equations stay for structured types only: a scalar's binding is
  // the declared binding.
  if (!Types::isComplexType(c.type)) eqs = DAEUtil::emptyDae;
  else if (Types::isRecord(c.type) && bindingFixedByValue(mod)) eqs = DAEUtil::emptyDae;
  else if (Types::isRecord(c.type)) {
    if (!bindingHasValue(mod)) inner = withoutCoveredDefaults(cref, c.type, mod, inner, eqs);
    checkFieldsBoundOnce(name, pre, cref, inner, mod, eqs);
  }
  // The class's elements first, then the binding equations, then the
  // variable.
  DAE::DAElist dae = DAEUtil::joinDaes(inner, DAEUtil::joinDaes(eqs, decl));
  UnitAbsyn::InstStore store2 = UnitAbsynBuilder::instAddStore(c.store, c.type, cref);
  return {cache2, c.env, c.ih, store2, dae, c.sets, c.type, c.graph};
}

}  // namespace

InstVarResult instVar2(const Env::Cache& cache, const Env::Env& env,
                       const InstanceHierarchy::InstanceHierarchy& ih,
                       const UnitAbsyn::InstStore& store, const ClassInf::State& ciState,
                       const Types::Mod& mod, const Prefix::Prefix& pre,
                       const Connect::Sets& sets, const std::string& name,
                       const SCode::Class& cls, const SCode::Attributes& attr, bool protected_,
                       const std::vector<DimExp>& dims, const std::vector<long>& indices,
                       const InstDims& instDims, bool impl,
                       const std::optional<SCode::Comment>& comment,
                       Absyn::InnerOuter innerOuter, bool finalPrefix,
                       const ConnectionGraph::ConnectionGraph& graph) {
  // Variables of functions are declared whole, arrays included.
  if (isFunctionState(ciState)) {
    try {
      return instVarFunctionBound(cache, env, ih, store, ciState, mod, pre, sets, name, cls, attr, protected_,
                                  dims, instDims, impl, comment, innerOuter, finalPrefix, graph);
    } catch (const Failure&) {
    }
    try {
      return instVarFunction(cache, env, ih, store, ciState, mod, pre, sets, name, cls, attr, protected_, dims,
                             instDims, impl, comment, innerOuter, finalPrefix, graph);
    } catch (const Failure&) {
    }
  }
  try {
    if (dims.empty()) {
      // Scalar constants and parameters with a typed binding.
      const SCode::Variability v = attr.variability;
      if (v == SCode::Variability::CONST || v == SCode::Variability::PARAM) {
        if (auto m = mod.is<Types::MOD>(); m && m->eqModOption) {
          // An outer constant or parameter given a value of its own is
          // refused as any modified outer component is.
          if (innerOuter == Absyn::InnerOuter::OUTER) {
            const DAE::ComponentRef cref = Prefix::prefixCref(
                pre, DAE::CREF_IDENT{name, DAE::ET_OTHER{}, Exp::intSubscripts(reversed(indices))});
            if (modificationOnOuter(cache, env, ih, pre, name, cref, mod, innerOuter, impl)) fail();
          }
          if (auto typed = m->eqModOption->is<Types::TYPED>()) {
            try {
              return instVarBoundScalar(cache, env, ih, store, ciState, mod, pre, sets, name, cls, attr,
                                        protected_, indices, instDims, impl, comment, innerOuter, finalPrefix,
                                        graph, typed->exp, v);
            } catch (const Failure&) {
            }
          }
        }
      }
      return instVarScalar(cache, env, ih, store, ciState, mod, pre, sets, name, cls, attr, protected_, indices,
                           instDims, impl, comment, innerOuter, finalPrefix, graph);
    }
    // An array: the elements of the first dimension, each with the rest.
    checkArrayModifierSizes(mod, dims);
    const DimExp& dim = dims.front();
    std::vector<DimExp> rest(dims.begin() + 1, dims.end());
    DAE::Subscript sub = instDimExp(dim, impl);
    InstDims instDims2 = Util::listListAppendLast(instDims, std::vector<DAE::Subscript>{sub});
    InstVarResult r = instArray(cache, env, ih, store, ciState, mod, pre, sets, name, {cls, attr}, protected_, 1,
                                dim, rest, indices, instDims2, impl, comment, innerOuter, finalPrefix, graph);
    Types::ArrayDim size;
    if (auto s = dim.is<DIMSIZE>()) size = s->size;
    r.type = liftNonBasicTypes(r.type, size);
    r.sets.setList = Connect::SetList();
    return r;
  } catch (const Failure&) {
    Debug::fprintln("failtrace", "- Inst.instVar2 failed: " + name);
    fail();
  }
}

// ---------------------------------------------------------------------------
// Array components.

namespace {

struct ArrayWalk {
  const Env::Env& env;
  const ClassInf::State& ciState;
  const Types::Mod& mod;
  const Prefix::Prefix& pre;
  const std::string& name;
  const SCode::Class& cls;
  const SCode::Attributes& attr;
  bool prot;
  const std::vector<DimExp>& dims;
  const std::vector<long>& indices;
  bool impl;
  const std::optional<SCode::Comment>& comment;
  Absyn::InnerOuter io;
  bool finalPrefix;

  std::vector<long> with(long index) const {
    std::vector<long> v{index};
    v.insert(v.end(), indices.begin(), indices.end());
    return v;
  }
};

// One element of a component whose class is a short definition with array
// dimensions, instantiated from the base class, followed by the rest of the
// dimension.
InstVarResult shortDefinitionElements(const ArrayWalk& w, const Env::Cache& cache,
                                      const InstanceHierarchy::InstanceHierarchy& ih,
                                      const UnitAbsyn::InstStore& store, const Connect::Sets& sets,
                                      long index, const DimExp& dim, const Absyn::Path& basePath,
                                      const SCode::Mod& shortMod, const ConnectionGraph::ConnectionGraph& graph) {
  Lookup::ClassResult base = Lookup::lookupClass(cache, w.env, basePath, true);
  auto [c0, m2, f3] = Mod::elabMod(cache, w.env, w.pre, shortMod, w.impl);
  Types::Mod m3 = Mod::merge(w.mod, m2, w.env, w.pre);
  Types::Mod m1 = Mod::lookupIdxModification(m3, index);
  InstVarResult first = instVar2(base.cache, w.env, ih, store, w.ciState, m1, w.pre, sets, w.name, base.cls,
                                 w.attr, w.prot, w.dims, w.with(index), {}, w.impl, w.comment, w.io,
                                 w.finalPrefix, graph);
  InstVarResult rest = instArray(first.cache, w.env, first.ih, first.store, w.ciState, w.mod, w.pre, first.sets,
                                 w.name, {w.cls, w.attr}, w.prot, index + 1, dim, w.dims, w.indices, {}, w.impl,
                                 w.comment, w.io, w.finalPrefix, first.graph);
  return {rest.cache, first.env, rest.ih, rest.store, DAEUtil::joinDaeLst({first.dae, rest.dae, f3}), rest.sets,
          first.type, rest.graph};
}

// The arrays of components whose elements are being instantiated, the
// newest last: each under the reference text of the array (u[1].m), with
// the array's modifier and dimensions, and once asked whether every element
// gets the same modifier.
struct ArrayUnderWay {
  std::string key;
  Types::Mod mod;
  std::vector<DimExp> dims;
  std::optional<bool> alike;
};

std::vector<ArrayUnderWay>& arraysUnderWay() {
  static std::vector<ArrayUnderWay> arrays;
  return arrays;
}

// The array of components named by key, registered while its elements
// are instantiated.
class ArrayRegistration {
 public:
  ArrayRegistration(std::string key, const Types::Mod& mod, std::vector<DimExp> dims) {
    arraysUnderWay().push_back(ArrayUnderWay{std::move(key), mod, std::move(dims), std::nullopt});
  }
  ~ArrayRegistration() { arraysUnderWay().pop_back(); }
  ArrayRegistration(const ArrayRegistration&) = delete;
  ArrayRegistration& operator=(const ArrayRegistration&) = delete;
};

std::string indicesText(const std::vector<long>& indices) {
  std::string text = "[";
  for (size_t i = 0; i < indices.size(); ++i) {
    if (i > 0) text += ",";
    text += std::to_string(indices[i]);
  }
  return text + "]";
}

// The components of the prefix pre, outermost first.
std::vector<const Prefix::PRE*> componentChain(const Prefix::Prefix& pre) {
  std::vector<const Prefix::PRE*> chain;
  if (const Prefix::PREFIX* p = pre.is<Prefix::PREFIX>())
    for (const Prefix::PRE* c = p->compPre.is<Prefix::PRE>(); c != nullptr; c = c->next.is<Prefix::PRE>())
      chain.push_back(c);
  return {chain.rbegin(), chain.rend()};
}

// The reference text of the component name under the prefix pre (u[1].m).
std::string componentKey(const Prefix::Prefix& pre, const std::string& name) {
  std::string key;
  for (const Prefix::PRE* c : componentChain(pre)) {
    key += c->name;
    if (!c->indices.empty()) key += indicesText(c->indices);
    key += ".";
  }
  return key + name;
}

// Whether every element of the dimensions from k on gets the same modifier
// out of mod. The elements' parts are taken as the walk takes them; a part
// that cannot be taken counts as a difference.
bool elementsAlike(const Types::Mod& mod, const std::vector<DimExp>& dims, size_t k) {
  if (k == dims.size() || mod.is<Types::NOMOD>()) return true;
  const DIMSIZE* d = dims[k].is<DIMSIZE>();
  if (d == nullptr) return false;
  if (d->size < 1) return true;
  Types::Mod first = Mod::lookupIdxModification(mod, 1);
  for (long i = 2; i <= d->size; ++i)
    if (!(Mod::lookupIdxModification(mod, i) == first)) return false;
  return elementsAlike(first, dims, k + 1);
}

// Whether the elements of the array under way named by key all get the
// same modifier; false for an array that is not under way. Taking the parts
// again adds no message: those of the walk itself stand.
bool arrayElementsAlike(const std::string& key) {
  std::vector<ArrayUnderWay>& arrays = arraysUnderWay();
  for (size_t i = arrays.size(); i-- > 0;) {
    ArrayUnderWay& a = arrays[i];
    if (a.key != key) continue;
    if (!a.alike) {
      ErrorQueue::setCheckpoint();
      try {
        a.alike = elementsAlike(a.mod, a.dims, 0);
      } catch (const Failure&) {
        a.alike = false;
      }
      ErrorQueue::rollBack();
    }
    return *a.alike;
  }
  return false;
}

}  // namespace

std::optional<Absyn::Path> componentInstancePath(const Prefix::Prefix& pre) {
  const std::vector<const Prefix::PRE*> chain = componentChain(pre);
  if (chain.empty()) return std::nullopt;
  // Without array elements the path is the component names.
  if (std::all_of(chain.begin(), chain.end(), [](const Prefix::PRE* c) { return c->indices.empty(); })) {
    Absyn::Path path = Absyn::IDENT{chain.back()->name};
    for (size_t i = chain.size() - 1; i-- > 0;) path = Absyn::QUALIFIED{chain[i]->name, path};
    return path;
  }
  // Outermost first: each component's key is its reference text, which
  // keeps the indices of the enclosing elements.
  std::vector<std::string> names;
  std::string key;
  for (const Prefix::PRE* element : chain) {
    const Prefix::PRE& c = *element;
    key += c.name;
    std::string name = c.name;
    if (!c.indices.empty()) {
      // No class name has brackets: an element's path cannot name a class.
      const std::string subs = indicesText(c.indices);
      if (!arrayElementsAlike(key)) name += subs;
      key += subs;
    }
    key += ".";
    names.push_back(std::move(name));
  }
  Absyn::Path path = Absyn::IDENT{names.back()};
  for (size_t i = names.size() - 1; i-- > 0;) path = Absyn::QUALIFIED{names[i], path};
  return path;
}

InstVarResult instArray(const Env::Cache& cache, const Env::Env& env,
                        const InstanceHierarchy::InstanceHierarchy& ih,
                        const UnitAbsyn::InstStore& store, const ClassInf::State& ciState,
                        const Types::Mod& mod, const Prefix::Prefix& pre,
                        const Connect::Sets& sets, const std::string& name,
                        const std::pair<SCode::Class, SCode::Attributes>& clsAttr,
                        bool protected_, long index, const DimExp& dim,
                        const std::vector<DimExp>& dims, const std::vector<long>& indices,
                        const InstDims& instDims, bool impl,
                        const std::optional<SCode::Comment>& comment,
                        Absyn::InnerOuter innerOuter, bool finalPrefix,
                        const ConnectionGraph::ConnectionGraph& graph) {
  const auto& [cls, attr] = clsAttr;
  ArrayWalk w{env,  ciState, mod,  pre,     name,      cls,        attr,       protected_,
              dims, indices, impl, comment, innerOuter, finalPrefix};
  const auto* size = dim.is<DIMSIZE>();
  if (!size) {
    // A function variable of no known size with a binding is one equation
    // for the whole variable.
    if (ciState.is<ClassInf::FUNCTION>()) {
      try {
        std::optional<Types::EqMod> eq = Mod::modEquation(mod);
        if (!eq) fail();
        const auto& typed = eq->as<Types::TYPED>();
        ClassInstanceResult c = instClass(cache, env, ih, store, mod, pre, sets, cls, instDims, true,
                                          CallingScope::NESTED_CALL, graph);
        DAE::ExpType et = Types::elabType(c.type);
        DAE::ComponentRef cref = Prefix::prefixCref(pre, DAE::CREF_IDENT{name, et, {}});
        DAE::Exp binding =
            Types::matchProp(typed.exp, typed.properties, Types::PROP{c.type, Types::Const::C_VAR}, true).first;
        DAE::ElementSource source = sourceOf(env, pre);
        DAE::DAElist dae = makeDaeEquation(DAE::CREF{cref, et}, binding, source, SCode::Initial::NON_INITIAL);
        return {c.cache, c.env, c.ih, c.store, dae, c.sets, c.type, c.graph};
      } catch (const Failure&) {
      }
    }
    try {
      return instVar2(cache, env, ih, store, ciState, mod, pre, sets, name, cls, attr, protected_, dims,
                      w.with(index), instDims, impl, comment, innerOuter, finalPrefix, graph);
    } catch (const Failure&) {
      Debug::fprintln("failtrace", "- Inst.instArray failed: " + name);
      fail();
    }
  }
  const long n = size->size;
  if (n == 0) {
    // One trial element gives the element type; none of its messages stay.
    ErrorQueue::setCheckpoint();
    try {
      InstVarResult r = instVar2(cache, env, ih, store, ciState, mod, pre, sets, name, cls, attr, protected_,
                                 dims, w.with(0), instDims, impl, comment, innerOuter, finalPrefix, graph);
      ErrorQueue::rollBack();
      r.dae = DAEUtil::emptyDae;
      return r;
    } catch (const Failure&) {
      ErrorQueue::rollBack();
    }
  }
  const Types::Type noType{Types::T_NOTYPE{}, std::nullopt};
  // A short class definition with array dimensions of its own is
  // instantiated from its base class.
  std::optional<std::pair<Absyn::Path, SCode::Mod>> shortDef;
  if (auto d = cls->classDef.is<SCode::DERIVED>()) {
    if (auto tp = d->typeSpec.is<Absyn::TPATH>(); tp && tp->arrayDim) shortDef.emplace(tp->path, d->modifications);
  }
  // The whole array, from its first element: the scopes of its elements
  // ask whether their modifiers differ. The elements of a short definition
  // with dimensions take their parts of another modifier and stay apart.
  std::optional<ArrayRegistration> registration;
  if (index == 1 && indices.empty() && !shortDef && !cls->restriction.is<SCode::TYPE>()) {
    std::vector<DimExp> all{dim};
    all.insert(all.end(), dims.begin(), dims.end());
    registration.emplace(componentKey(pre, name), mod, std::move(all));
  }
  // The elements of an array of an enumeration type share one instance of
  // the enumeration where they can.
  std::optional<EnumerationArrayRegistration> enumeration;
  if (index == 1 && !shortDef && dims.empty() && SCode::enumerationLiterals(cls)) enumeration.emplace(cls, env, impl);
  // The elements from index to n, in order; each level of the walk is one
  // index. The environment and type are those of the first element.
  Env::Cache c = cache;
  InstanceHierarchy::InstanceHierarchy h = ih;
  UnitAbsyn::InstStore s = store;
  Connect::Sets cs = sets;
  ConnectionGraph::ConnectionGraph g = graph;
  std::vector<DAE::DAElist> parts;
  // What follows the last element: nothing, or the elements built from a
  // short class definition.
  DAE::DAElist tail = DAEUtil::emptyDae;
  std::optional<Env::Env> firstEnv;
  std::optional<Types::Type> firstType;
  // Each element threads the walk's state on; the first also gives the
  // environment and type.
  auto take = [&](const InstVarResult& r) {
    if (!firstEnv) {
      firstEnv = r.env;
      firstType = r.type;
    }
    c = r.cache;
    h = r.ih;
    s = r.store;
    cs = r.sets;
    g = r.graph;
  };
  for (long i = index;; ++i) {
    if (n < i) break;
    if (shortDef) {
      try {
        InstVarResult r = shortDefinitionElements(w, c, h, s, cs, i, dim, shortDef->first, shortDef->second, g);
        take(r);
        tail = r.dae;
        break;
      } catch (const Failure&) {
      }
    }
    try {
      Types::Mod m1 = Mod::lookupIdxModification(mod, i);
      InstVarResult r = instVar2(c, env, h, s, ciState, m1, pre, cs, name, cls, attr, protected_, dims, w.with(i),
                                 instDims, impl, comment, innerOuter, finalPrefix, g);
      take(r);
      parts.push_back(r.dae);
    } catch (const Failure&) {
      // Every level of the walk from the first index to this one reports.
      if (ZubOptions::debugFlag("failtrace"))
        for (long j = index; j <= i; ++j) Debug::fprintln("failtrace", "- Inst.instArray failed: " + name);
      fail();
    }
  }
  // Each level joins its element in front of the levels after it: one join
  // of all the parts in order, with the function trees folded from the right.
  parts.push_back(tail);
  const DAE::DAElist dae = DAEUtil::joinDaeLst(parts);
  return {c, firstEnv ? *firstEnv : env, h, s, dae, cs, firstType ? *firstType : noType, g};
}

bool modificationOnOuter(const Env::Cache& cache, const Env::Env& env,
                         const InstanceHierarchy::InstanceHierarchy& ih,
                         const Prefix::Prefix& pre, const std::string& name,
                         const DAE::ComponentRef& cref, const Types::Mod& mod,
                         Absyn::InnerOuter innerOuter, bool impl) {
  if (!mod.is<Types::MOD>() || innerOuter != Absyn::InnerOuter::OUTER) return false;
  try {
    auto [onInner, innerTyped] = handleOuterWithModificationOnInner(
        cache, env, ih, pre, name, Absyn::InnerOuter::OUTER, SCode::NOMOD{}, Types::NOMOD{}, impl);
    // An inner already instantiated hands on its elaborated modifier.
    Types::Mod typedInner = innerTyped;
    if (!onInner.is<SCode::NOMOD>())
      typedInner = std::get<1>(Mod::elabMod(cache, env, Prefix::NOPRE{}, onInner, impl));
    // The outer's modifier only repeats its inner's.
    if (SCode::modEqual(Mod::unelabMod(typedInner), Mod::unelabMod(mod))) return false;
  } catch (const Failure&) {
  }
  try {
    std::string token = Exp::printComponentRefStr(cref) + " " + SCode::printModStr(Mod::unelabMod(mod));
    Error::addMessage(Error::OUTER_MODIFICATION, {token});
    return true;
  } catch (const Failure&) {
    return false;
  }
}

std::vector<std::pair<DAE::ComponentRef, DAE::Exp>> recordFieldBindings(
    const Env::Cache& cache, const Env::Env& env, const Types::Mod& mod, const Prefix::Prefix& pre,
    const std::string& name, const SCode::Class& cls, const DAE::DAElist* dae) {
  if (dae && !hasBoundVar(dae->elements)) return {};
  ErrorQueue::setCheckpoint();
  std::vector<std::pair<DAE::ComponentRef, DAE::Exp>> out;
  try {
    const Prefix::Prefix own = Prefix::prefixAdd(name, {}, pre, SCode::Variability::VAR);
    const ClassInstanceResult c = instClass(cache, env, InstanceHierarchy::emptyInstHierarchy, UnitAbsyn::noStore,
                                            mod, own, Connect::emptySet, cls, {}, true, CallingScope::NESTED_CALL,
                                            ConnectionGraph::EMPTY);
    collectFieldBindings(c.dae.elements, out);
  } catch (const Failure&) {
    ErrorQueue::rollBack();
    throw;
  }
  ErrorQueue::rollBack();
  return out;
}

}  // namespace Inst
