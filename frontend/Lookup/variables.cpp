// Variable lookup: a component reference resolved through the declarations
// of the scopes (innermost first), with its type after the subscripts, its
// binding and the reference expression with completed subscripts; the
// package route (packages, imports, base-class frames) when no scope holds it.
#include <algorithm>

#include "model/Exp.hpp"
#include "base/Effects.hpp"
#include "frontend/Lookup/internal.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Mod.hpp"
#include "base/ErrorQueue.hpp"
#include "util/ScopedValue.hpp"
#include "util/Util.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"

namespace Lookup {

namespace {

// The identifier of the first part of a reference; absent for WILD.
const Ident* firstIdent(const DAE::ComponentRef& cref) {
  if (const DAE::CREF_IDENT* i = cref.is<DAE::CREF_IDENT>()) return &i->ident;
  if (const DAE::CREF_QUAL* q = cref.is<DAE::CREF_QUAL>()) return &q->ident;
  return nullptr;
}

// Whether the tree holds a variable under the reference's first identifier:
// the cheap test before a frame is searched.
bool holdsVariable(const Env::AvlTree& tree, const DAE::ComponentRef& cref) {
  const Ident* id = firstIdent(cref);
  if (!id) return false;
  const Env::Item* item = Env::avlTreeFind(tree, *id);
  return item && item->is<Env::VAR>();
}

std::optional<LocalVarResult> tryLookupVarF(const Env::Cache& cache, const Env::AvlTree& tree,
                                            const DAE::ComponentRef& cref) {
  if (!holdsVariable(tree, cref)) return std::nullopt;
  try {
    return lookupVarF(cache, tree, cref);
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// The position from 0 that a constant index names among n elements.
std::optional<size_t> positionOf(const DAE::Exp& index, size_t n) {
  const DAE::ICONST* i = index.is<DAE::ICONST>();
  if (i == nullptr || i->value < 1 || static_cast<size_t>(i->value) > n) return std::nullopt;
  return static_cast<size_t>(i->value) - 1;
}

// The element at constant indices of an array value (Values::ARRAY) or of an
// array expression (DAE::ARRAY).
template <typename Array, typename T>
std::optional<T> elementAt(T v, const std::vector<DAE::Subscript>& subs) {
  for (const DAE::Subscript& s : subs) {
    const DAE::INDEX* index = s.is<DAE::INDEX>();
    const Array* a = v.template is<Array>();
    std::optional<size_t> k = index && a ? positionOf(index->exp, a->elements.size()) : std::nullopt;
    if (!k) return std::nullopt;
    T e = a->elements[*k];
    v = std::move(e);
  }
  return v;
}

std::optional<Values::Value> selectIndices(Values::Value v, const std::vector<DAE::Subscript>& subs) {
  return elementAt<Values::ARRAY>(std::move(v), subs);
}

// The value of the field that rest names in the record value v; subscripts
// on the fields before the last select their elements, those of the last
// are left to the caller, as for a binding.
std::optional<Values::Value> fieldValue(Values::Value v, const DAE::ComponentRef& rest) {
  const DAE::ComponentRef* part = &rest;
  while (true) {
    const DAE::CREF_QUAL* q = part->is<DAE::CREF_QUAL>();
    const DAE::CREF_IDENT* i = part->is<DAE::CREF_IDENT>();
    const Ident* name = q ? &q->ident : i ? &i->ident : nullptr;
    const Values::RECORD* r = v.is<Values::RECORD>();
    if (name == nullptr || r == nullptr || r->names.size() != r->values.size())
      return std::nullopt;
    size_t k = 0;
    while (k < r->names.size() && r->names[k] != *name) ++k;
    if (k == r->names.size()) return std::nullopt;
    Values::Value field = r->values[k];
    if (i) return field;
    std::optional<Values::Value> selected = selectIndices(std::move(field), q->subscripts);
    if (!selected) return std::nullopt;
    v = std::move(*selected);
    part = &q->rest;
  }
}

// The field that rest names of the elements of the array value v that the
// subscripts from k on select: one element for an index, the array of
// the fields of all elements for a whole dimension (data[:].MM) or of the
// elements listed by a slice.
std::optional<Values::Value> elementsField(const Values::Value& v,
                                           const std::vector<DAE::Subscript>& subs, size_t k,
                                           const DAE::ComponentRef& rest) {
  if (k == subs.size()) return fieldValue(v, rest);
  const Values::ARRAY* a = v.is<Values::ARRAY>();
  if (a == nullptr) return std::nullopt;
  std::vector<size_t> picked;
  if (const DAE::INDEX* index = subs[k].is<DAE::INDEX>()) {
    std::optional<size_t> p = positionOf(index->exp, a->elements.size());
    if (!p) return std::nullopt;
    return elementsField(a->elements[*p], subs, k + 1, rest);
  }
  if (subs[k].is<DAE::WHOLEDIM>()) {
    for (size_t p = 0; p < a->elements.size(); ++p) picked.push_back(p);
  } else if (const DAE::SLICE* slice = subs[k].is<DAE::SLICE>()) {
    const DAE::ARRAY* list = slice->exp.is<DAE::ARRAY>();
    if (list == nullptr) return std::nullopt;
    for (const DAE::Exp& e : list->elements) {
      std::optional<size_t> p = positionOf(e, a->elements.size());
      if (!p) return std::nullopt;
      picked.push_back(*p);
    }
  } else {
    return std::nullopt;
  }
  Values::ARRAY out;
  out.elements.reserve(picked.size());
  for (size_t p : picked) {
    std::optional<Values::Value> f = elementsField(a->elements[p], subs, k + 1, rest);
    if (!f) return std::nullopt;
    out.elements.push_back(std::move(*f));
  }
  return Values::Value{std::move(out)};
}

// The binding of a field of an element that indices not known yet select
// (data[i].MM in a loop): the array of that field of all elements, indexed
// by them. The component environment's own binding of the field is that of
// one element only.
std::optional<Types::Binding> indexedField(const Values::Value& whole, const std::vector<DAE::Subscript>& subs,
                                           const DAE::ComponentRef& rest) {
  std::vector<DAE::Subscript> all;
  std::vector<DAE::Exp> indices;
  for (const DAE::Subscript& s : subs) {
    const DAE::INDEX* index = s.is<DAE::INDEX>();
    if (index == nullptr) return std::nullopt;
    all.push_back(DAE::WHOLEDIM{});
    indices.push_back(index->exp);
  }
  std::optional<Values::Value> fields = elementsField(whole, all, 0, rest);
  if (!fields) return std::nullopt;
  return Types::Binding(
      Types::EQBOUND{DAE::ASUB{Static::valueExp(*fields), std::move(indices)}, std::nullopt, Types::Const::C_CONST});
}

std::optional<Values::Value> bindingValue(const Types::Binding& b) {
  if (const Types::VALBOUND* vb = b.is<Types::VALBOUND>()) return vb->value;
  if (const Types::EQBOUND* eq = b.is<Types::EQBOUND>()) return eq->value;
  return std::nullopt;
}

// The modifier of one element of an array of structured components: each
// constant index takes its part; none when a subscript is no constant index.
std::optional<Types::Mod> elementModifier(Types::Mod mod, const std::vector<DAE::Subscript>& subs) {
  for (const DAE::Subscript& s : subs) {
    const DAE::INDEX* index = s.is<DAE::INDEX>();
    const DAE::ICONST* i = index ? index->exp.is<DAE::ICONST>() : nullptr;
    if (i == nullptr) return std::nullopt;
    std::optional<Types::Mod> m = tryCall([&] { return Mod::lookupIdxModification(mod, i->value); });
    if (!m) return std::nullopt;
    mod = std::move(*m);
  }
  return mod;
}

// The binding that the modifier of an array of structured components gives
// the part rest of the one element the subscripts name (arr[2].g of
// arr(g = {1, 2}) or of arr(each g = 4)); none when the subscripts name no
// single element by constant indices or the modifier does not give that
// part. The modifier was checked when the array was instantiated: its
// messages are not given again here.
std::optional<Types::Binding> elementPartBinding(const std::optional<Types::Mod>& elementsMod,
                                                 const Types::Type& type,
                                                 const std::vector<DAE::Subscript>& subs,
                                                 const DAE::ComponentRef& rest,
                                                 const Types::Type* fieldType = nullptr) {
  if (!elementsMod || subs.empty() || static_cast<long>(subs.size()) != Types::ndims(type))
    return std::nullopt;
  ErrorQueue::setCheckpoint();
  std::optional<Types::EqMod> eq = tryCall([&]() -> std::optional<Types::EqMod> {
    std::optional<Types::Mod> m = elementModifier(*elementsMod, subs);
    const DAE::ComponentRef* part = &rest;
    while (m) {
      if (const DAE::CREF_IDENT* last = part->is<DAE::CREF_IDENT>())
        return Mod::modEquation(Mod::lookupCompModification(*m, last->ident));
      const DAE::CREF_QUAL& q = part->as<DAE::CREF_QUAL>();
      m = elementModifier(Mod::lookupCompModification(*m, q.ident), q.subscripts);
      part = &q.rest;
    }
    return std::nullopt;
  }).value_or(std::nullopt);
  ErrorQueue::rollBack();
  const Types::TYPED* typed = eq ? eq->is<Types::TYPED>() : nullptr;
  if (typed == nullptr) return std::nullopt;
  // Converted to the field's type as the field's own binding is.
  DAE::Exp e = typed->exp;
  if (fieldType)
    if (std::optional<std::pair<DAE::Exp, Types::Type>> m = tryCall([&] {
          return Types::matchType(typed->exp, Types::getPropType(typed->properties), *fieldType, true);
        }))
      e = Exp::simplify(m->first);
  return Types::Binding(Types::EQBOUND{std::move(e), typed->value, Types::propAllConst(typed->properties)});
}

// The environment entry of the part that rest names in a component
// environment; none when it holds no such component.
const Env::VAR* partEntry(const Env::Env& componentEnv, const DAE::ComponentRef& rest) {
  const Env::Env* env = &componentEnv;
  for (const DAE::ComponentRef* part = &rest;;) {
    const DAE::CREF_QUAL* q = part->is<DAE::CREF_QUAL>();
    const std::string& id = q ? q->ident : part->as<DAE::CREF_IDENT>().ident;
    if (env->empty()) return nullptr;
    const Env::Item* item = Env::avlTreeFind(env->front()->classesAndVars, id);
    const Env::VAR* var = item ? item->is<Env::VAR>() : nullptr;
    if (var == nullptr || q == nullptr) return var;
    env = &var->componentEnv;
    part = &q->rest;
  }
}

// Whether a modifier gives a part to a constant component of the
// environment at any depth, or a binding to a structured one (which gives
// its constants theirs). A constant read elsewhere stands as its value.
bool givesConstant(const Types::Mod& mod, const Env::Env& env) {
  if (mod.is<Types::REDECL>()) return true;
  const Types::MOD* m = mod.is<Types::MOD>();
  if (m == nullptr) return false;
  for (const Types::SubMod& sub : m->subModLst) {
    if (const Types::IDXMOD* idx = sub.is<Types::IDXMOD>()) {
      if (givesConstant(idx->modification, env)) return true;
      continue;
    }
    const Types::NAMEMOD& named = sub.as<Types::NAMEMOD>();
    const Env::Item* item = env.empty() ? nullptr : Env::avlTreeFind(env.front()->classesAndVars, named.ident);
    const Env::VAR* var = item ? item->is<Env::VAR>() : nullptr;
    if (var == nullptr) continue;
    if (var->variable.attributes.variability == SCode::Variability::CONST) return true;
    if (!Types::isComplexType(Types::arrayElementType(var->variable.type))) continue;
    const Types::MOD* part = named.modification.is<Types::MOD>();
    if (part && part->eqModOption) return true;
    if (givesConstant(named.modification, var->componentEnv)) return true;
  }
  return false;
}

// Whether the field that rest names has the same binding in every element
// of an array of structured components, so that the one the shared
// component environment holds (that of the first element) is each
// element's: the array has no binding of its own, and no modifier or one
// that gives no part on the way to the field nor to a constant (read as its
// value where the field's binding names it); the field's binding, and its
// declaration's when that binds it, read no other component (a field bound
// to another field takes that field of each element, which may differ).
bool sameInEveryElement(const Types::Var& var, const Env::Env& componentEnv,
                        const std::optional<Types::Mod>& elementsMod, const DAE::ComponentRef& rest,
                        const Types::Binding& fieldBinding) {
  if (!var.binding.is<Types::UNBOUND>()) return false;
  // Without a modifier every element is the first.
  if (!elementsMod) return true;
  const Types::EQBOUND* eq = fieldBinding.is<Types::EQBOUND>();
  if (eq == nullptr || !Exp::getCrefFromExp(eq->exp).empty()) return false;
  const Env::VAR* field = partEntry(componentEnv, rest);
  if (field == nullptr || !field->declaration) return false;
  const Types::MOD* declMod = field->declaration->second.is<Types::MOD>();
  if (declMod && declMod->eqModOption) {
    if (const Types::UNTYPED* u = declMod->eqModOption->is<Types::UNTYPED>();
        u && !Absyn::getCrefFromExp(u->exp, true).empty())
      return false;
  } else if (const SCode::COMPONENT* c = field->declaration->first.is<SCode::COMPONENT>()) {
    if (const SCode::MOD* own = c->modifications.is<SCode::MOD>();
        own && own->binding && !Absyn::getCrefFromExp(own->binding->first, true).empty())
      return false;
  }
  if (givesConstant(*elementsMod, componentEnv)) return false;
  ErrorQueue::setCheckpoint();
  std::optional<bool> given = tryCall([&] {
    Types::Mod m = *elementsMod;
    for (const DAE::ComponentRef* part = &rest;;) {
      if (const DAE::CREF_IDENT* last = part->is<DAE::CREF_IDENT>())
        return !Mod::lookupCompModification(m, last->ident).is<Types::NOMOD>();
      const DAE::CREF_QUAL& q = part->as<DAE::CREF_QUAL>();
      m = Mod::lookupCompModification(m, q.ident);
      if (m.is<Types::NOMOD>()) return false;
      part = &q.rest;
    }
  });
  ErrorQueue::rollBack();
  return given && !*given;
}

// The references whose element bindings are being worked out, innermost
// last: a binding that reads itself through other parts gives none.
std::vector<std::string>& elementBindingsInWork() {
  static std::vector<std::string> inWork;
  return inWork;
}

// Whether no part of the reference has subscripts.
bool withoutSubscripts(const DAE::ComponentRef& cref) {
  for (const DAE::ComponentRef* c = &cref;;) {
    if (const DAE::CREF_IDENT* i = c->is<DAE::CREF_IDENT>()) return i->subscripts.empty();
    const DAE::CREF_QUAL* q = c->is<DAE::CREF_QUAL>();
    if (q == nullptr || !q->subscripts.empty()) return false;
    c = &q->rest;
  }
}

// The part of the element that a reference of the shared binding names: the
// reference goes through the first element (arr[1].n, w.e[1].n) and the
// parts down to the record holding the field; none for another reference.
std::optional<DAE::ComponentRef> firstElementPart(const DAE::ComponentRef& cref, const Ident& id, size_t ndims,
                                                  const DAE::ComponentRef* parent, const Env::Env& holder) {
  for (const DAE::ComponentRef* c = &cref;;) {
    const DAE::CREF_QUAL* q = c->is<DAE::CREF_QUAL>();
    if (q == nullptr) return std::nullopt;
    bool first = q->ident == id && q->subscripts.size() == ndims;
    for (const DAE::Subscript& s : q->subscripts) {
      const DAE::INDEX* index = s.is<DAE::INDEX>();
      const DAE::ICONST* i = index ? index->exp.is<DAE::ICONST>() : nullptr;
      if (i == nullptr || i->value != 1) first = false;
    }
    if (first) {
      const DAE::ComponentRef* r = &q->rest;
      for (const DAE::ComponentRef* pp = parent; pp != nullptr && r != nullptr;) {
        const DAE::CREF_QUAL* pq = pp->is<DAE::CREF_QUAL>();
        const Ident& pid = pq ? pq->ident : pp->as<DAE::CREF_IDENT>().ident;
        const DAE::CREF_QUAL* rq = r->is<DAE::CREF_QUAL>();
        if (rq == nullptr || rq->ident != pid) {
          r = nullptr;
          break;
        }
        r = &rq->rest;
        pp = pq ? &pq->rest : nullptr;
      }
      if (r && withoutSubscripts(*r) && partEntry(holder, *r)) return *r;
    }
    c = &q->rest;
  }
}

// The binding of the field that rest names of the one element of an array
// of structured components (named id in tree) that constant subscripts
// select, when the field's binding reads other parts of the element
// (g = n + 1): the shared component environment holds the first element's,
// yet the array's modifier may give those parts element by element
// (arr(n = {1, 2}), each n = 3). The binding is typed and evaluated again
// with each part read replaced by the value of the element's own part.
// The shared binding gives the parts read; where constants were folded into
// it, the binding as written in the record's declaration does, when the
// record inherits nothing and that binding gives the first element's value.
// None when the array has a binding of its own, the subscripts name no
// single element, a part read has no value, or the binding does not
// evaluate in the record's scope.
std::optional<Types::Binding> elementOwnBinding(const Env::Cache& cache, const Env::AvlTree& tree,
                                                const Ident& id, const Env::VAR& var,
                                                const std::vector<DAE::Subscript>& subs,
                                                const DAE::ComponentRef& rest) {
  if (!var.variable.binding.is<Types::UNBOUND>() || subs.empty() ||
      static_cast<long>(subs.size()) != Types::ndims(var.variable.type))
    return std::nullopt;
  for (const DAE::Subscript& s : subs) {
    const DAE::INDEX* index = s.is<DAE::INDEX>();
    if (index == nullptr || !index->exp.is<DAE::ICONST>()) return std::nullopt;
  }
  const Env::VAR* field = partEntry(var.componentEnv, rest);
  if (field == nullptr || !field->declaration) return std::nullopt;
  // The element (arr[2]), down to the record that holds the field.
  DAE::ComponentRef element = DAE::CREF_IDENT{id, DAE::ExpType{DAE::ET_OTHER{}}, subs};
  const Env::Env* holder = &var.componentEnv;
  std::optional<DAE::ComponentRef> parent;
  if (rest.is<DAE::CREF_QUAL>()) {
    parent = Exp::crefStripLastIdent(rest);
    const Env::VAR* p = partEntry(var.componentEnv, *parent);
    if (p == nullptr) return std::nullopt;
    holder = &p->componentEnv;
    element = Exp::joinCrefs(element, *parent);
  }
  if (holder->empty()) return std::nullopt;
  const Types::EQBOUND* shared = field->variable.binding.is<Types::EQBOUND>();
  std::optional<Values::Value> sharedValue = bindingValue(field->variable.binding);
  if (shared == nullptr && !sharedValue) return std::nullopt;
  // Each part read, as a reference relative to the element (n, s.n).
  std::vector<std::pair<Absyn::ComponentRef, DAE::ComponentRef>> parts;
  std::optional<Absyn::Exp> written;
  bool fromShared = false;
  if (shared && !Exp::getCrefFromExp(shared->exp).empty()) {
    fromShared = true;
    written = tryCall([&] { return Exp::unelabExp(shared->exp); });
    if (!written) return std::nullopt;
    // Every reference is one to a part of the first element: another (a
    // part with subscripts) would be read there as the first element's.
    for (const DAE::ComponentRef& c : Exp::getCrefFromExp(shared->exp)) {
      std::optional<DAE::ComponentRef> part = firstElementPart(c, id, subs.size(), parent ? &*parent : nullptr, *holder);
      if (!part) return std::nullopt;
      parts.emplace_back(Exp::unelabCref(c), *part);
    }
  } else {
    if (!holder->front()->baseClassFrames.empty()) return std::nullopt;
    if (const SCode::COMPONENT* c = field->declaration->first.is<SCode::COMPONENT>())
      if (const SCode::MOD* own = c->modifications.is<SCode::MOD>(); own && own->binding)
        written = own->binding->first;
    const Types::MOD* declMod = field->declaration->second.is<Types::MOD>();
    if (!written || (declMod && declMod->eqModOption)) return std::nullopt;
    std::vector<Absyn::ComponentRef> read;
    try {
      read = Absyn::getCrefFromExp(*written, true);
    } catch (const Failure&) {
      return std::nullopt;
    }
    for (const Absyn::ComponentRef& r : read) {
      DAE::ComponentRef part = Exp::toExpCref(r);
      if (withoutSubscripts(part) && partEntry(*holder, part)) parts.emplace_back(r, part);
      else if (partEntry(*holder, Exp::crefFirstIdent(part))) return std::nullopt;
    }
  }
  if (parts.empty()) return std::nullopt;
  const std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(&tree)) + " " +
                          Exp::printComponentRefStr(Exp::joinCrefs(element, rest));
  std::vector<std::string>& inWork = elementBindingsInWork();
  if (std::find(inWork.begin(), inWork.end(), key) != inWork.end()) return std::nullopt;
  inWork.push_back(key);
  bool sound = true, allConstant = true;
  auto replace = [&](const std::pair<Absyn::Exp, int>& p) -> std::pair<Absyn::Exp, int> {
    const Absyn::CREF* c = p.first.is<Absyn::CREF>();
    if (c == nullptr || !sound) return p;
    auto it = std::find_if(parts.begin(), parts.end(), [&](const auto& e) { return e.first == c->componentRef; });
    if (it == parts.end()) return p;
    std::optional<Values::Value> value;
    try {
      LocalVarResult r = lookupVarF(cache, tree, Exp::joinCrefs(element, it->second));
      value = bindingValue(r.binding);
      if (const Types::EQBOUND* eq = r.binding.is<Types::EQBOUND>(); eq && eq->constness != Types::Const::C_CONST)
        allConstant = false;
    } catch (const Failure&) {
    }
    if (!value) {
      sound = false;
      return p;
    }
    return {Exp::unelabExp(Static::valueExp(*value)), p.second};
  };
  Absyn::Exp own = Absyn::traverseExp(*written, replace, 0).first;
  inWork.pop_back();
  if (!sound) return std::nullopt;
  auto evaluate = [&](const Absyn::Exp& exp) {
    return tryCall([&] {
      auto [c1, e, props, st, dae] = Static::elabExp(cache, *holder, exp, false, std::nullopt, false);
      DAE::Exp typed = Types::matchType(e, Types::getPropType(props), field->variable.type, true).first;
      return std::get<1>(
          Ceval::ceval(c1, *holder, typed, false, std::nullopt, std::nullopt, Ceval::ReportMode::QUIET));
    });
  };
  ErrorQueue::setCheckpoint();
  std::optional<Values::Value> value = evaluate(own);
  // The declaration's binding, read in the first element, gives its value.
  bool gives = fromShared || (value && sharedValue && evaluate(*written) == sharedValue);
  ErrorQueue::rollBack();
  if (!value || !gives) return std::nullopt;
  return Types::Binding(Types::EQBOUND{Static::valueExp(*value), std::move(value),
                                       allConstant ? Types::Const::C_CONST : Types::Const::C_PARAM});
}

// For a component that the reference passes through on its way to a field:
// nothing when the component is no array; otherwise whether the field's
// binding the lookup gives is the one that the shared component environment
// holds for all elements (true), or the field of the elements named, taken
// from the value of the whole array or from the array's modifier (false).
// Whether the modifier gives it is known to the caller at the first part.
std::optional<bool> sharedByElements(const Types::Var& var, const Env::Env& componentEnv,
                                     const std::optional<Types::Mod>& elementsMod,
                                     const std::vector<DAE::Subscript>& subs,
                                     const DAE::ComponentRef& rest, const Types::Binding& fieldBinding,
                                     std::optional<bool> givenByModifier = std::nullopt) {
  if (!Types::isArray(var.type)) return std::nullopt;
  std::optional<Values::Value> whole = bindingValue(var.binding);
  if (whole && !subs.empty() && elementsField(*whole, subs, 0, rest)) return false;
  if (givenByModifier ? *givenByModifier : elementPartBinding(elementsMod, var.type, subs, rest).has_value())
    return false;
  return !sameInEveryElement(var, componentEnv, elementsMod, rest, fieldBinding);
}

// Whether the binding of the field that q names, through the variable v of
// its first part, is that of the shared fields of an array of records at
// some depth: it is then the binding of one element, not necessarily of the
// elements named.
// The lookup of the rest tells in elementOwn, when it worked it out,
// whether the element's own parts bound the field at the first array below.
bool fieldSharedByElements(const IdentResult& v, const DAE::CREF_QUAL& q, const Types::Binding& fieldBinding,
                           bool givenByModifier, std::optional<bool> elementOwn) {
  if (std::optional<bool> shared =
          sharedByElements(v.variable, v.componentEnv, v.elementsMod, q.subscripts, q.rest, fieldBinding, givenByModifier))
    return *shared;
  const Env::Env* env = &v.componentEnv;
  const DAE::ComponentRef* part = &q.rest;
  while (const DAE::CREF_QUAL* p = part->is<DAE::CREF_QUAL>()) {
    if (env->empty()) return false;
    const Env::Item* item = Env::avlTreeFind(env->front()->classesAndVars, p->ident);
    const Env::VAR* var = item ? item->is<Env::VAR>() : nullptr;
    if (var == nullptr) return false;
    if (Types::isArray(var->variable.type) && elementOwn) {
      if (*elementOwn) return false;
    } else if (elementOwnBinding(v.cache, env->front()->classesAndVars, p->ident, *var, p->subscripts, p->rest)) {
      return false;
    }
    if (std::optional<bool> shared =
            sharedByElements(var->variable, var->componentEnv, var->elementsMod, p->subscripts, p->rest, fieldBinding))
      return *shared;
    env = &var->componentEnv;
    part = &p->rest;
  }
  return false;
}

std::optional<DAE::Exp> selectElementExp(DAE::Exp e, const std::vector<DAE::Subscript>& subs) {
  return elementAt<DAE::ARRAY>(std::move(e), subs);
}

// The argument for field name of a record constructor call made from a
// record value (all fields given, in order). Only the call of the record's
// own constructor, which names the record class its result is: another
// function's inputs are no fields.
std::optional<DAE::Exp> constructorArgument(const DAE::Exp& e, const Ident& name) {
  auto named = [](const Absyn::Path& p) {
    std::string s = Absyn::pathString(p);
    return s.starts_with(".") ? s.substr(1) : s;
  };
  const DAE::CALL* call = e.is<DAE::CALL>();
  const DAE::ET_COMPLEX* t = call ? call->type.is<DAE::ET_COMPLEX>() : nullptr;
  if (t == nullptr || t->state.is<ClassInf::RECORD>() == nullptr || call->builtin ||
      named(call->path) != named(t->path) || t->variables.size() != call->arguments.size())
    return std::nullopt;
  for (size_t k = 0; k < t->variables.size(); ++k)
    if (t->variables[k].name == name) return call->arguments[k];
  return std::nullopt;
}

// The argument of a record constructor call (the call that names the
// record class its result is) for the field that rest names, through the
// calls given for the record fields before it; none for another call or a
// field given no argument.
std::optional<DAE::Exp> constructorFieldArgument(const DAE::Exp& e, const DAE::ComponentRef& rest) {
  if (const DAE::CREF_IDENT* last = rest.is<DAE::CREF_IDENT>()) return constructorArgument(e, last->ident);
  const DAE::CREF_QUAL& q = rest.as<DAE::CREF_QUAL>();
  if (!q.subscripts.empty()) return std::nullopt;
  std::optional<DAE::Exp> field = constructorArgument(e, q.ident);
  return field ? constructorFieldArgument(*field, q.rest) : std::nullopt;
}

// The binding of the field that rest names of e, one element of a constant
// record array: the field of the record constant e names, looked up in
// declared, or the field's argument of a record value given as a call.
std::optional<Types::Binding> fieldOfElement(Env::Cache& cache, const Env::Env& declared,
                                             std::optional<DAE::Exp> e,
                                             const DAE::ComponentRef* rest,
                                             Types::Const constness) {
  while (e) {
    if (const DAE::CREF* named = e->is<DAE::CREF>()) {
      try {
        VarResult f = lookupVar(cache, declared, Exp::joinCrefs(named->componentRef, *rest));
        cache = std::move(f.cache);
        if (!f.binding.is<Types::UNBOUND>()) return std::move(f.binding);
      } catch (const Failure&) {
      }
      return std::nullopt;
    }
    if (const DAE::CREF_IDENT* last = rest->is<DAE::CREF_IDENT>()) {
      std::optional<DAE::Exp> arg = constructorArgument(*e, last->ident);
      if (arg && last->subscripts.empty())
        return Types::Binding(Types::EQBOUND{std::move(*arg), std::nullopt, constness});
      return std::nullopt;
    }
    const DAE::CREF_QUAL* part = rest->is<DAE::CREF_QUAL>();
    if (part == nullptr) return std::nullopt;
    e = constructorArgument(*e, part->ident);
    if (e) e = selectElementExp(std::move(*e), part->subscripts);
    rest = &part->rest;
  }
  return std::nullopt;
}

// A field of elements of a constant record array whose binding has no
// value, because an element is a record constant with only some fields
// given (fcs = {Data.A, Data.B}): for one element (fcs[1].mm), that
// element's field; for an element an index without a value yet selects
// (fcs[i].mm in a loop) or for all elements (fcs[:].mm), the array of the
// fields of all elements when each has a value, indexed as the reference
// says.
void bindElementField(const Env::Env& declared, const DAE::ComponentRef& cref, LocalVarResult& r) {
  const DAE::CREF_QUAL* q = cref.is<DAE::CREF_QUAL>();
  if (q == nullptr || q->subscripts.empty() || r.binding.is<Types::VALBOUND>()) return;
  const Env::Item* item = Env::avlTreeFind(declared.front()->classesAndVars, q->ident);
  const Env::VAR* var = item ? item->is<Env::VAR>() : nullptr;
  if (var == nullptr || var->variable.attributes.variability != SCode::Variability::CONST) return;
  const Types::EQBOUND* eq = var->variable.binding.is<Types::EQBOUND>();
  if (eq == nullptr || eq->value) return;
  if (std::optional<DAE::Exp> e = selectElementExp(eq->exp, q->subscripts)) {
    if (std::optional<Types::Binding> b = fieldOfElement(r.cache, declared, std::move(e), &q->rest, eq->constness))
      r.binding = std::move(*b);
    return;
  }
  const DAE::ARRAY* elements = eq->exp.is<DAE::ARRAY>();
  if (elements == nullptr || q->subscripts.size() != 1) return;
  const DAE::INDEX* index = q->subscripts.front().is<DAE::INDEX>();
  if (index == nullptr && !q->subscripts.front().is<DAE::WHOLEDIM>()) return;
  // A literal index out of range stays as it is, for the check that reports it.
  if (index != nullptr && Exp::isConst(index->exp)) return;
  Values::ARRAY fields;
  for (const DAE::Exp& element : elements->elements) {
    std::optional<Types::Binding> b = fieldOfElement(r.cache, declared, element, &q->rest, eq->constness);
    std::optional<Values::Value> v = b ? bindingValue(*b) : std::nullopt;
    if (!v) return;
    fields.elements.push_back(std::move(*v));
  }
  Values::Value whole{std::move(fields)};
  if (index == nullptr) {
    r.binding = Types::VALBOUND{std::move(whole)};
    return;
  }
  r.binding = Types::EQBOUND{DAE::ASUB{Static::valueExp(whole), {index->exp}}, std::nullopt,
                             Types::Const::C_CONST};
}

// The variable the scopes hold, with the index of the frame that declares
// it; none when no scope holds it.
std::optional<std::pair<LocalVarResult, size_t>> lookupVarInScopes(const Env::Cache& cache,
                                                                   const Env::Env& env,
                                                                   const DAE::ComponentRef& cref) {
  for (size_t i = 0; i < env.size(); ++i) {
    std::optional<LocalVarResult> r = tryLookupVarF(cache, env[i]->classesAndVars, cref);
    if (!r) continue;
    bindElementField(detail::envFrom(env, i), cref, *r);
    // A variable of an enclosing scope has no reference expression here.
    if (i > 0) r->exp = std::nullopt;
    return std::make_pair(std::move(*r), i);
  }
  return std::nullopt;
}

// The number of loop scopes in front of the innermost scope of env.
size_t loopScopes(const Env::Env& env) {
  size_t n = 0;
  while (n < env.size() && env[n]->scopeName && *env[n]->scopeName == Env::forScopeName) ++n;
  return n;
}

// The base-class frames (by their first frame) of the scopes whose names
// are found in the enclosing scopes first.
std::vector<const Env::FRAME*>& enclosingFirst() {
  static std::vector<const Env::FRAME*> scopes;
  return scopes;
}

const Env::FRAME* baseFramesKey(const Env::Env& env) {
  const size_t own = loopScopes(env);
  if (own >= env.size() || env[own]->baseClassFrames.empty()) return nullptr;
  return &*env[own]->baseClassFrames.front();
}

// A constant of the scopes where the base class of an inherited element is
// declared, for a name that only a scope enclosing the extending class held.
std::optional<VarResult> inheritedConstant(const Env::Cache& cache, const Env::Env& env,
                                           const DAE::ComponentRef& cref) {
  const Env::FRAME* key = baseFramesKey(env);
  if (key == nullptr) return std::nullopt;
  const auto& skip = enclosingFirst();
  if (std::find(skip.begin(), skip.end(), key) != skip.end()) return std::nullopt;
  std::optional<PackageVarResult> p = detail::inBaseClassFrames(cache, env[loopScopes(env)], cref);
  if (!p || p->attributes.variability != SCode::Variability::CONST) return std::nullopt;
  return VarResult{std::move(p->cache), std::move(p->attributes), std::move(p->type),
                   std::move(p->binding), std::nullopt, std::move(p->env), std::move(p->declaredIn)};
}

// Whether frame k of env is the plain scope of a model, block, connector,
// record or class (declared in frame k + 1): not one that a loop, a
// reduction or the evaluation of a function opened, nor that of a package,
// a function or a short definition under a modifier, whose modifiers and
// defaults are read where the definition is written.
bool instanceClassScope(const Env::Env& env, size_t k) {
  const Env::Frame& f = env[k];
  if (!f->scopeName || f->scopeName->empty() || f->modifiedInstance || f->ownValues || f->instancePath) return false;
  const std::string& n = *f->scopeName;
  if (n[0] == '$' || n.compare(0, 10, "cevalfunc_") == 0 || k + 1 >= env.size()) return false;
  try {
    const Env::Item item = Env::avlTreeGet(env[k + 1]->classesAndVars, n);
    const Env::CLASS* c = item.is<Env::CLASS>();
    if (!c) return false;
    const SCode::Restriction& r = c->classDef->restriction;
    return r.is<SCode::MODEL>() || r.is<SCode::BLOCK>() || r.is<SCode::CONNECTOR>() || r.is<SCode::RECORD>() ||
           r.is<SCode::CLASS_>();
  } catch (const Failure&) {
    return false;
  }
}

// Whether frame k of env is the scope of a function (declared in frame
// k + 1), not one its evaluation opened.
bool functionScope(const Env::Env& env, size_t k) {
  const Env::Frame& f = env[k];
  if (!f->scopeName || f->scopeName->empty() || k + 1 >= env.size()) return false;
  const std::string& n = *f->scopeName;
  if (n[0] == '$' || n.compare(0, 10, "cevalfunc_") == 0) return false;
  const Env::Item* item = Env::avlTreeFind(env[k + 1]->classesAndVars, n);
  const Env::CLASS* c = item != nullptr ? item->is<Env::CLASS>() : nullptr;
  return c != nullptr && SCode::isFunctionOrExtFunction(c->classDef->restriction);
}

// Whether frame k of env is the scope of a class, not the global one nor
// one that a loop, a reduction or the evaluation of a function opened.
bool namedClassScope(const Env::Env& env, size_t k) {
  const Env::Frame& f = env[k];
  if (!f->scopeName || f->scopeName->empty() || k + 1 >= env.size()) return false;
  const std::string& n = *f->scopeName;
  return n[0] != '$' && n.compare(0, 10, "cevalfunc_") != 0;
}

int& inputDefaults() {
  static int depth = 0;
  return depth;
}

// A name that only an enclosing class declares must be a constant there:
// the variables of an enclosing class are no part of the instance the
// name is read in, and a function reads nothing of the instance that
// calls it but its arguments.
void refuseEnclosingNonConstant(const Env::Env& env, size_t found, const Types::Attributes& attributes,
                                const DAE::ComponentRef& cref) {
  if (attributes.variability == SCode::Variability::CONST) return;
  size_t own = 0;
  while (own < env.size() && env[own]->scopeName && !env[own]->scopeName->empty() && (*env[own]->scopeName)[0] == '$')
    ++own;
  if (own < found && inputDefaults() == 0 && functionScope(env, own) && namedClassScope(env, found)) {
    checkPackageVariableConstant(detail::envFrom(env, found), attributes, cref);
    return;
  }
  for (size_t k = loopScopes(env); k <= found; ++k)
    if (!instanceClassScope(env, k)) return;
  checkPackageVariableConstant(detail::envFrom(env, found), attributes, cref);
}

}  // namespace

FunctionInputDefault::FunctionInputDefault(bool on) : on_(on) {
  if (!on_) return;
  if (++inputDefaults() == 1) Effects::guardEntered("inputDefault", "");
}

FunctionInputDefault::~FunctionInputDefault() {
  if (!on_) return;
  if (--inputDefaults() == 0) Effects::guardLeft("inputDefault", "");
}

EnclosingScopesFirst::EnclosingScopesFirst(const Env::Env& env) {
  if (const Env::FRAME* key = baseFramesKey(env)) {
    enclosingFirst().push_back(key);
    Effects::guardEntered("enclosing", std::to_string(reinterpret_cast<std::uintptr_t>(key)));
    pushed_ = true;
  }
}

EnclosingScopesFirst::~EnclosingScopesFirst() {
  if (!pushed_) return;
  Effects::guardLeft("enclosing",
                     std::to_string(reinterpret_cast<std::uintptr_t>(enclosingFirst().back())));
  enclosingFirst().pop_back();
}

VarResult lookupVar(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cref) {
  return Util::getOption(detail::tryLookupVar(cache, env, cref));
}

std::optional<VarResult> detail::tryLookupVar(const Env::Cache& cache, const Env::Env& env,
                                              const DAE::ComponentRef& cref) {
  try {
    if (std::optional<std::pair<LocalVarResult, size_t>> found =
            lookupVarInScopes(cache, env, cref)) {
      LocalVarResult& r = found->first;
      const size_t i = found->second;
      if (i > loopScopes(env))
        if (std::optional<VarResult> inherited = inheritedConstant(r.cache, env, cref))
          return inherited;
      if (i > loopScopes(env)) refuseEnclosingNonConstant(env, i, r.attributes, cref);
      Declaration declaredIn;
      if (i > loopScopes(env))
        declaredIn = Declaration{detail::envFrom(env, i), Exp::crefIdents(cref).size()};
      // Only a variable of the first scope is the one a caller finds again
      // in that scope's frame.
      return VarResult{std::move(r.cache), std::move(r.attributes), std::move(r.type),
                       std::move(r.binding), std::move(r.exp), {}, std::move(declaredIn),
                       i == 0 ? r.elementOwn : std::nullopt};
    }
  } catch (const Failure&) {
  }
  std::optional<PackageVarResult> p = detail::tryLookupVarInPackages(cache, env, cref);
  if (!p) return std::nullopt;
  checkPackageVariableConstant(p->env, p->attributes, cref);
  return VarResult{std::move(p->cache), std::move(p->attributes), std::move(p->type),
                   std::move(p->binding), std::nullopt, std::move(p->env), std::move(p->declaredIn)};
}

LocalVarResult lookupVarInternal(const Env::Cache& cache, const Env::Env& env,
                                 const DAE::ComponentRef& cref) {
  std::optional<std::pair<LocalVarResult, size_t>> found = lookupVarInScopes(cache, env, cref);
  if (!found) fail();
  return std::move(found->first);
}

std::optional<LocalVarResult> detail::tryLookupVarLocal(const Env::Cache& cache,
                                                        const Env::Env& env,
                                                        const DAE::ComponentRef& cref) {
  // Frames of loop iterators are looked through.
  for (Env::Env::const_iterator i = env.begin(); i != env.end(); ++i) {
    const Env::Frame& f = *i;
    if (std::optional<LocalVarResult> r = tryLookupVarF(cache, f->classesAndVars, cref)) {
      bindElementField(i.env(), cref, *r);
      return r;
    }
    if (!f->scopeName || *f->scopeName != Env::forScopeName) break;
  }
  return std::nullopt;
}

LocalVarResult lookupVarLocal(const Env::Cache& cache, const Env::Env& env,
                              const DAE::ComponentRef& cref) {
  return Util::getOption(detail::tryLookupVarLocal(cache, env, cref));
}

namespace {

// Set while the rest of a reference through a record constant is looked up
// in the record's component environment: the records below it are parts of
// the constant too.
thread_local bool fieldsOfConstant = false;

// The value of a field's binding that was typed as a variable's in the
// record's own scope (Real a[n] = fill(1, n), n a sibling field), read in
// that scope: in a record constant the fields it reads are constants. The
// reader's scope gives those names nothing or another meaning.
std::optional<Values::Value> ownScopeValue(const Env::Cache& cache, const Env::Env& componentEnv,
                                           const Types::Binding& binding) {
  const Types::EQBOUND* eq = binding.is<Types::EQBOUND>();
  if (eq == nullptr || eq->value || eq->constness != Types::Const::C_VAR) return std::nullopt;
  ErrorQueue::setCheckpoint();
  std::optional<Values::Value> value = tryCall([&] {
    return std::get<1>(
        Ceval::ceval(cache, componentEnv, eq->exp, false, std::nullopt, std::nullopt, Ceval::ReportMode::QUIET));
  });
  ErrorQueue::rollBack();
  return value;
}

}  // namespace

LocalVarResult lookupVarF(const Env::Cache& cache, const Env::AvlTree& tree,
                          const DAE::ComponentRef& cref) {
  if (const DAE::CREF_IDENT* ci = cref.is<DAE::CREF_IDENT>()) {
    IdentResult v = lookupVar2(cache, tree, ci->ident);
    const Types::Type& declared = v.variable.type;
    Types::Type ty = checkSubscripts(declared, ci->subscripts);
    std::vector<DAE::Subscript> subs = addArrayDimensions(declared, ty, ci->subscripts);
    DAE::ExpType te = Types::elabType(ty);
    DAE::ExpType tdecl = Types::elabType(declared);
    DAE::Exp e = DAE::CREF{DAE::CREF_IDENT{ci->ident, std::move(tdecl), std::move(subs)}, std::move(te)};
    return LocalVarResult{std::move(v.cache), v.variable.attributes, std::move(ty),
                          v.variable.binding, std::move(e)};
  }
  const DAE::CREF_QUAL& q = cref.as<DAE::CREF_QUAL>();
  IdentResult v = lookupVar2(cache, tree, q.ident);
  const bool ofConstant = v.variable.attributes.variability == SCode::Variability::CONST || fieldsOfConstant;
  VarResult inner = [&] {
    Util::ScopedValue nested(fieldsOfConstant, ofConstant && q.rest.is<DAE::CREF_QUAL>());
    return lookupVar(v.cache, v.componentEnv, q.rest);
  }();
  if (ofConstant && q.subscripts.empty() && q.rest.is<DAE::CREF_IDENT>())
    if (std::optional<Values::Value> own = ownScopeValue(inner.cache, v.componentEnv, inner.binding))
      inner.binding = Types::VALBOUND{std::move(*own)};
  // The component environment of an array of records holds one set of
  // fields for all elements: a field of one element (data[2].MM), or of
  // several (data[:].MM), of an array with a known value is bound to those
  // elements' field. A field of a whole constant array (data.MM) is that of
  // all its elements.
  const std::vector<DAE::Subscript> firstSubs =
      q.subscripts.empty() && v.variable.attributes.variability == SCode::Variability::CONST
          ? addArrayDimensions(v.variable.type, v.variable.type, {})
          : q.subscripts;
  if (!firstSubs.empty())
    if (std::optional<Values::Value> whole = bindingValue(v.variable.binding)) {
      if (std::optional<Values::Value> field = elementsField(*whole, firstSubs, 0, q.rest))
        inner.binding = Types::VALBOUND{std::move(*field)};
      else if (!q.subscripts.empty() && v.variable.attributes.variability == SCode::Variability::CONST)
        if (std::optional<Types::Binding> picked = indexedField(*whole, q.subscripts, q.rest))
          inner.binding = std::move(*picked);
    }
  // Without the value of the whole array, the element's own part of the
  // array's modifier gives the field its binding.
  // A field of a record constant bound to a record constructor call without
  // a value (S(a = mk(2), z = 1), mk a function the interpreter cannot run)
  // has the call's argument for it, when that names no component: those
  // were elaborated where the constant is declared.
  if (inner.binding.is<Types::UNBOUND>() && q.subscripts.empty() &&
      v.variable.attributes.variability == SCode::Variability::CONST)
    if (const Types::EQBOUND* eq = v.variable.binding.is<Types::EQBOUND>(); eq && !eq->value)
      if (std::optional<DAE::Exp> arg = constructorFieldArgument(eq->exp, q.rest);
          arg && Exp::getCrefFromExp(*arg).empty())
        inner.binding = Types::EQBOUND{std::move(*arg), std::nullopt, Types::Const::C_CONST};
  // What the rest's lookup found out for the first array below passes on
  // through parts that are no arrays.
  std::optional<bool> elementOwn = Types::isArray(v.variable.type) ? std::nullopt : inner.elementOwn;
  bool givenByModifier = false;
  if (v.elementsMod && !q.subscripts.empty() && !bindingValue(v.variable.binding))
    if (std::optional<Types::Binding> own =
            elementPartBinding(v.elementsMod, v.variable.type, q.subscripts, q.rest,
                               Exp::crefLastSubs(q.rest).empty() ? &inner.type : nullptr)) {
      inner.binding = std::move(*own);
      givenByModifier = true;
    }
  // A field bound to other parts of the element has the binding that the
  // element's own parts give it.
  if (!givenByModifier && !q.subscripts.empty())
    if (const Env::Item* item = Env::avlTreeFind(tree, q.ident))
      if (const Env::VAR* var = item->is<Env::VAR>()) {
        std::optional<Types::Binding> own = elementOwnBinding(cache, tree, q.ident, *var, q.subscripts, q.rest);
        if (Types::isArray(v.variable.type)) elementOwn = own.has_value();
        if (own) {
          inner.binding = std::move(*own);
          givenByModifier = true;
        }
      }
  // A field of a constant is a constant, one of a parameter a parameter.
  // Two fields of a parameter record stay as declared: one without a binding
  // of its own in a record bound as a whole, which that binding gives its
  // value (as a parameter it would be one without a value), and one read
  // through the shared fields of an array of records, whose binding is that
  // of one element (as a parameter's it would be taken as the value of the
  // others).
  if (v.variable.attributes.variability == SCode::Variability::CONST)
    inner.attributes.variability = SCode::Variability::CONST;
  else if (v.variable.attributes.variability == SCode::Variability::PARAM &&
           inner.attributes.variability < SCode::Variability::PARAM &&
           !(inner.binding.is<Types::UNBOUND>() && !v.variable.binding.is<Types::UNBOUND>()) &&
           !fieldSharedByElements(v, q, inner.binding, givenByModifier, inner.elementOwn))
    inner.attributes.variability = SCode::Variability::PARAM;
  std::vector<DAE::ComponentRef> r = elabComponentRecursive(inner.exp);
  if (r.empty())
    return LocalVarResult{std::move(inner.cache), std::move(inner.attributes),
                          std::move(inner.type), std::move(inner.binding), std::nullopt, elementOwn};
  const Types::Type& declared = v.variable.type;
  Types::Type t1 = checkSubscripts(declared, q.subscripts);
  Types::Type combined = sliceDimensionType(t1, inner.type);
  std::vector<DAE::Subscript> subs = addArrayDimensions(declared, declared, q.subscripts);
  DAE::ExpType tdecl = Types::elabType(declared);
  DAE::ExpType te = Types::elabType(combined);
  DAE::Exp e = DAE::CREF{DAE::CREF_QUAL{q.ident, std::move(tdecl), std::move(subs), r.front()},
                         std::move(te)};
  return LocalVarResult{std::move(inner.cache), std::move(inner.attributes), std::move(combined),
                        std::move(inner.binding), std::move(e), elementOwn};
}

IdentResult lookupVar2(const Env::Cache& cache, const Env::AvlTree& tree, const Ident& id) {
  const Env::Item* item = Env::avlTreeFind(tree, id);
  if (!item) fail();
  const Env::VAR& v = item->as<Env::VAR>();
  return IdentResult{cache, v.variable, v.declaration, v.status, v.componentEnv, v.elementsMod};
}

std::optional<IdentResult> tryLookupIdent(const Env::Cache& cache, const Env::Env& env,
                                          const Ident& id) {
  for (const Env::Frame& f : env) {
    const Env::Item* item = Env::avlTreeFind(f->classesAndVars, id);
    if (item && item->is<Env::VAR>()) return lookupVar2(cache, f->classesAndVars, id);
  }
  return std::nullopt;
}

IdentResult lookupIdent(const Env::Cache& cache, const Env::Env& env, const Ident& id) {
  return Util::getOption(tryLookupIdent(cache, env, id));
}

std::optional<IdentResult> tryLookupIdentLocal(const Env::Cache& cache, const Env::Env& env,
                                               const Ident& id) {
  if (env.empty()) return std::nullopt;
  const Env::Item* item = Env::avlTreeFind(env[0]->classesAndVars, id);
  if (!item || !item->is<Env::VAR>()) return std::nullopt;
  return lookupVar2(cache, env[0]->classesAndVars, id);
}

IdentResult lookupIdentLocal(const Env::Cache& cache, const Env::Env& env, const Ident& id) {
  return Util::getOption(tryLookupIdentLocal(cache, env, id));
}

ConnectorVarResult lookupConnectorVar(const Env::Cache& cache, const Env::Env& env,
                                      const DAE::ComponentRef& cref) {
  if (cref.is<DAE::CREF_IDENT>()) {
    LocalVarResult r = lookupVarLocal(cache, env, cref);
    return ConnectorVarResult{std::move(r.cache), std::move(r.attributes), std::move(r.type)};
  }
  if (!cref.is<DAE::CREF_QUAL>()) fail();
  // The connector's own attributes, except inner/outer: that of the
  // component that holds it.
  LocalVarResult r = lookupVarLocal(cache, env, cref);
  LocalVarResult owner = lookupVarLocal(r.cache, env, Exp::crefStripLastIdent(cref));
  Types::Attributes a = r.attributes;
  a.innerOuter = owner.attributes.innerOuter;
  return ConnectorVarResult{std::move(owner.cache), std::move(a), std::move(r.type)};
}

std::vector<DAE::ComponentRef> elabComponentRecursive(const std::optional<DAE::Exp>& exp) {
  if (!exp) return {};
  const DAE::CREF* c = exp->is<DAE::CREF>();
  if (!c || c->componentRef.is<DAE::WILD>()) return {};
  return {c->componentRef};
}

}  // namespace Lookup
