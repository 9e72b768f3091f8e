// Argument slots: one per input of a candidate function type, filled by the
// call's arguments and then by the declaration's defaults.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "model/Exp.hpp"
#include "model/ClassInf.hpp"
#include "frontend/Lookup.hpp"
#include "model/SCode.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Union.hpp"
#include "model/Error.hpp"
#include "base/ErrorQueue.hpp"

namespace Static {

std::vector<Slot> makeEmptySlots(const std::vector<Types::FuncArg>& params) {
  std::vector<Slot> slots;
  slots.reserve(params.size());
  for (const Types::FuncArg& p : params) slots.push_back(Slot{p, false, std::nullopt, {}});
  return slots;
}

std::vector<Slot> fillSlot(const Types::FuncArg& param, const DAE::Exp& exp,
                           const std::vector<Types::ArrayDim>& dims,
                           const std::vector<Slot>& slots, bool checkTypes) {
  const std::string& name = param.first;
  size_t k = 0;
  while (k < slots.size() && slots[k].argument.first != name) ++k;
  if (k < slots.size() && !slots[k].filled) {
    std::vector<Slot> out = slots;
    Slot& s = out[k];
    if (!checkTypes) s.argument.second = param.second;
    s.filled = true;
    s.value = exp;
    s.vectorDims = dims;
    return out;
  }
  // The slot is filled already, or no slot has the name: the filled slot is
  // reported once, the name once for it (or for the end of the list) and
  // once more for every slot in front of it.
  if (k < slots.size()) Error::addMessage(Error::FUNCTION_SLOT_ALLREADY_FILLED, {name});
  for (size_t i = 0; i <= k; ++i) Error::addMessage(Error::NO_SUCH_ARGUMENT, {name});
  fail();
}

namespace {

// A default binding and the scope it is written in.
struct Default {
  Absyn::Exp exp;
  Env::Env env;
  // Not written in the class but implied by a record field's declaration:
  // when it cannot be worked out it says nothing, and the slot is reported
  // as one without a default.
  bool implied = false;
};

// The default binding of the input of that name: the class's own, or for an
// input the class inherits, the binding the extends clause gives it or the
// base class's default (in the base's scope), if any. declared, when given,
// is set once the input's declaration has been found.
std::optional<Default> defaultBinding(Env::Cache& cache, const std::string& name, const SCode::Class& cls,
                                      const Env::Env& env, int depth = 0, bool* declared = nullptr) {
  try {
    const SCode::Element el = SCode::getElementNamed(name, cls);
    const auto* comp = el.is<SCode::COMPONENT>();
    if (!comp) return std::nullopt;
    if (declared) *declared = true;
    const auto* mod = comp->modifications.is<SCode::MOD>();
    if (!mod || !mod->binding) return std::nullopt;
    return Default{mod->binding->first, env};
  } catch (const Failure&) {
  }
  // A chain of bases this deep is a cycle, which the instantiation reports.
  if (depth > 32) return std::nullopt;
  // A short definition (function f2 = f(a = 3)): the binding its modifier
  // gives the input, written where the definition stands, or the default of
  // the class it names.
  if (const auto* derived = cls->classDef.is<SCode::DERIVED>()) {
    const auto* path = derived->typeSpec.is<Absyn::TPATH>();
    if (!path || path->arrayDim) return std::nullopt;
    if (const auto* m = derived->modifications.is<SCode::MOD>())
      for (const SCode::SubMod& sub : m->subModLst)
        if (const auto* named = sub.is<SCode::NAMEMOD>(); named && named->ident == name) {
          const auto* given = named->modification.is<SCode::MOD>();
          if (given && given->binding) {
            if (declared) *declared = true;
            return Default{given->binding->first, env};
          }
        }
    try {
      Lookup::ClassResult base = Lookup::lookupClass(cache, env, path->path, false);
      cache = base.cache;
      return defaultBinding(cache, name, base.cls, base.env, depth + 1, declared);
    } catch (const Failure&) {
    }
    return std::nullopt;
  }
  const auto* parts = cls->classDef.is<SCode::PARTS>();
  if (!parts) return std::nullopt;
  for (const SCode::Element& e : parts->elements) {
    const auto* ext = e.is<SCode::EXTENDS>();
    if (!ext) continue;
    if (const auto* m = ext->modifications.is<SCode::MOD>())
      for (const SCode::SubMod& sub : m->subModLst)
        if (const auto* named = sub.is<SCode::NAMEMOD>(); named && named->ident == name) {
          const auto* given = named->modification.is<SCode::MOD>();
          if (given && given->binding) return Default{given->binding->first, env};
        }
    try {
      Lookup::ClassResult base = Lookup::lookupClass(cache, env, ext->path, false);
      cache = base.cache;
      if (std::optional<Default> d = defaultBinding(cache, name, base.cls, base.env, depth + 1, declared))
        return d;
    } catch (const Failure&) {
    }
  }
  return std::nullopt;
}

// The default of a record constructor's input that is itself a record
// declared without a binding (Rb i(a = 3)): the record the declaration makes,
// the call of its constructor with the declaration's modifiers as named
// arguments (Rb(a = 3)), its other fields taking their own defaults. None
// when the input is no record, is an array, or has a modifier that is not
// a plain value of a field.
std::optional<Default> recordComponentDefault(Env::Cache& cache, const std::string& name, const SCode::Class& cls,
                                              const Env::Env& env) {
  const SCode::COMPONENT* comp = nullptr;
  try {
    comp = SCode::getElementNamed(name, cls).is<SCode::COMPONENT>();
  } catch (const Failure&) {
  }
  if (!comp) return std::nullopt;
  const auto* tp = comp->typeSpec.is<Absyn::TPATH>();
  if (!tp || tp->arrayDim || !comp->attributes.arrayDims.empty()) return std::nullopt;
  std::vector<Absyn::NamedArg> fields;
  if (const auto* mod = comp->modifications.is<SCode::MOD>()) {
    if (mod->binding) return std::nullopt;
    for (const SCode::SubMod& sub : mod->subModLst) {
      const auto* named = sub.is<SCode::NAMEMOD>();
      const auto* given = named ? named->modification.is<SCode::MOD>() : nullptr;
      if (!given || !given->binding || !given->subModLst.empty()) return std::nullopt;
      fields.push_back(Absyn::NAMEDARG{named->ident, given->binding->first});
    }
  } else if (!comp->modifications.is<SCode::NOMOD>()) {
    return std::nullopt;
  }
  try {
    Lookup::ClassResult type = Lookup::lookupClass(cache, env, tp->path, false);
    cache = type.cache;
    if (!type.cls->restriction.is<SCode::RECORD>()) return std::nullopt;
  } catch (const Failure&) {
    return std::nullopt;
  }
  return Default{Absyn::CALL{Absyn::pathToCref(tp->path), Absyn::FUNCTIONARGS{{}, std::move(fields)}}, env, true};
}

}  // namespace

namespace {

// The slots of the inputs a default names. Inside the function an input
// hides every outer name spelt the same, so a default that names one can
// only be worked out from the call's arguments, never in the scope the
// function was found in (where the name may well mean something else).
std::vector<const Slot*> inputsNamed(const Absyn::Exp& dflt, const std::vector<Slot>& slots) {
  std::vector<const Slot*> out;
  std::vector<Absyn::ComponentRef> refs;
  try {
    refs = Absyn::getCrefFromExp(dflt, true);
  } catch (const Failure&) {
    return out;
  }
  for (const Absyn::ComponentRef& r : refs) {
    if (!r.is<Absyn::CREF_IDENT>() && !r.is<Absyn::CREF_QUAL>()) continue;
    const Absyn::Ident first = Absyn::crefFirstIdent(r);
    for (const Slot& s : slots)
      if (s.argument.first == first) out.push_back(&s);
  }
  return out;
}

// The fields of a record input as plain variables without values, so that a
// default can name them (r.u); a record field has fields of its own.
Env::Env fieldScope(const Types::Type& type, int depth = 0) {
  const auto* complex = type.kind.is<Types::T_COMPLEX>();
  if (!complex || !complex->state.is<ClassInf::RECORD>() || depth > 32) return {};
  Env::Env scope =
      Env::openScope({}, false, Absyn::pathLastIdent(ClassInf::getStateName(complex->state)));
  for (const Types::Var& field : complex->components) {
    Types::Var v = field;
    v.attributes.variability = SCode::Variability::VAR;
    v.binding = Types::UNBOUND{};
    scope = Env::extendFrameV(scope, v, std::nullopt, Env::InstStatus::UNTYPED,
                              fieldScope(field.type, depth + 1));
  }
  return scope;
}

// The field `rest`, of expression type `type`, of the record value `whole`:
// a field of a reference to a record is that reference's field, a field of a
// constructor call is the call's argument for it, and an element of an
// array field (i.v[2]) that element of the argument. Absent when none
// applies.
std::optional<DAE::Exp> recordField(const DAE::Exp& whole, const DAE::ComponentRef& rest,
                                    const DAE::ExpType& type) {
  if (const auto* ref = whole.is<DAE::CREF>())
    return DAE::Exp(DAE::CREF{Exp::joinCrefs(ref->componentRef, rest), type});
  const auto* call = whole.is<DAE::CALL>();
  if (!call) return std::nullopt;
  const auto* complex = call->type.is<DAE::ET_COMPLEX>();
  if (!complex || !complex->state.is<ClassInf::RECORD>() ||
      complex->variables.size() != call->arguments.size())
    return std::nullopt;
  const std::string* name = nullptr;
  const std::vector<DAE::Subscript>* subs = nullptr;
  const DAE::ComponentRef* deeper = nullptr;
  if (const auto* id = rest.is<DAE::CREF_IDENT>()) {
    name = &id->ident;
    subs = &id->subscripts;
  } else if (const auto* q = rest.is<DAE::CREF_QUAL>()) {
    name = &q->ident;
    subs = &q->subscripts;
    deeper = &q->rest;
  } else {
    return std::nullopt;
  }
  // Elements are taken only of the field read last: an element of an array
  // of records (i.r[2].x) is not worked out here.
  if (!subs->empty() && deeper) return std::nullopt;
  std::vector<DAE::Exp> index;
  for (const DAE::Subscript& sub : *subs) {
    const auto* ix = sub.is<DAE::INDEX>();
    if (!ix) return std::nullopt;
    index.push_back(ix->exp);
  }
  for (size_t i = 0; i < complex->variables.size(); ++i)
    if (complex->variables[i].name == *name) {
      if (deeper) return recordField(call->arguments[i], *deeper, type);
      if (index.empty()) return call->arguments[i];
      return Exp::simplify(DAE::ASUB{call->arguments[i], std::move(index)});
    }
  return std::nullopt;
}

// The default of slot k worked out from the other slots' values: the default
// is elaborated with the inputs in scope as plain variables, and each
// reference to an input (to an element or a field of one) is then replaced
// by that input's value (that element or field of it). Fails when the
// default reads an input that has no value, reads an input through a slice
// or a subscript that reads an input, or reads a vectorised argument.
std::pair<Env::Cache, DAE::Exp> defaultFromArguments(const Env::Cache& cache, const std::vector<Slot>& slots,
                                                     size_t k, const Absyn::Exp& dflt, const Env::Env& env,
                                                     bool impl) {
  // A default that reads an input without a value, or a vectorised one, is
  // not tried at all: nothing is reported for it but that it has no value.
  for (const Slot* s : inputsNamed(dflt, slots))
    if (!s->value || !s->vectorDims.empty()) fail();
  Env::Env scope = Env::openScope(env, false, std::string(Env::forScopeName));
  for (const Slot& s : slots) {
    Types::Var v{s.argument.first,
                 Types::Attributes{false, false, SCode::Accessibility::READ_WRITE,
                                   SCode::Variability::VAR, Absyn::Direction::BIDIR,
                                   Absyn::InnerOuter::UNSPECIFIED},
                 false, s.argument.second, Types::UNBOUND{}};
    scope = Env::extendFrameV(scope, v, std::nullopt, Env::InstStatus::UNTYPED,
                              fieldScope(s.argument.second));
  }
  auto [c, e, props, st, dae] = elabExp(cache, scope, dflt, impl, std::nullopt, true);
  const auto* p = props.is<Types::PROP>();
  if (!p) fail();
  DAE::Exp converted = Types::matchType(e, p->type, slots[k].argument.second, true).first;

  auto slotNamed = [&slots](const std::string& name) -> const Slot* {
    for (const Slot& s : slots)
      if (s.argument.first == name) return &s;
    return nullptr;
  };
  auto readsInput = [&slotNamed](const DAE::Exp& x) {
    for (const DAE::ComponentRef& r : Exp::getCrefFromExp(x))
      if (slotNamed(Exp::crefFirstIdent(r).as<DAE::CREF_IDENT>().ident)) return true;
    return false;
  };
  // A reference's subscripts are not walked below, so an input read in one
  // of them is caught here.
  auto subscriptsReadInput = [&readsInput](const DAE::ComponentRef& r) {
    for (const Exp::CrefLevel& level : Exp::crefLevels(r))
      for (const DAE::Subscript& sub : *level.subscripts) {
        if (const auto* ix = sub.is<DAE::INDEX>(); ix && readsInput(ix->exp)) return true;
        if (const auto* sl = sub.is<DAE::SLICE>(); sl && readsInput(sl->exp)) return true;
      }
    return false;
  };

  // The walk's extra value says whether an input was read in a way that
  // cannot be replaced.
  auto visit = [&slotNamed, &subscriptsReadInput](const std::pair<DAE::Exp, bool>& in) -> std::pair<DAE::Exp, bool> {
    // The size of an input is that of its argument, where the argument's
    // type tells it (size(x, 1) with x = {a, b, c}): the flat call gets a
    // number, not a size of an array expression.
    if (const auto* sz = in.first.is<DAE::SIZE>()) {
      const std::vector<std::optional<long>> dims = Exp::arrayDimension(Exp::typeof(sz->array));
      if (!sz->dimension) {
        if (dims.empty() || std::any_of(dims.begin(), dims.end(), [](const auto& d) { return !d; })) return in;
        std::vector<DAE::Exp> sizes;
        for (const std::optional<long>& d : dims) sizes.push_back(DAE::ICONST{*d});
        const long n = static_cast<long>(sizes.size());
        return {DAE::ARRAY{DAE::ET_ARRAY{DAE::ET_INT{}, {n}}, true, std::move(sizes)}, in.second};
      }
      const auto* k = sz->dimension->is<DAE::ICONST>();
      if (k == nullptr || k->value < 1 || k->value > static_cast<long>(dims.size()) || !dims[k->value - 1])
        return in;
      return {DAE::ICONST{*dims[k->value - 1]}, in.second};
    }
    // A sum or product of an input is that of its argument's elements where
    // the argument is a literal array of scalars, as for a call written so.
    if (const auto* call = in.first.is<DAE::CALL>(); call && call->builtin && call->arguments.size() == 1) {
      const auto* id = call->path.is<Absyn::IDENT>();
      const auto* array = call->arguments.front().is<DAE::ARRAY>();
      if (id && array && !array->elements.empty() && (id->name == "sum" || id->name == "product") &&
          std::all_of(array->elements.begin(), array->elements.end(),
                      [](const DAE::Exp& e) { return Exp::typeBuiltin(Exp::typeof(e)); }))
        return {id->name == "sum" ? Exp::makeSum(array->elements) : Exp::makeProductLst(array->elements), in.second};
      return in;
    }
    const auto* ref = in.first.is<DAE::CREF>();
    if (!ref) return in;
    const bool badSubscript = subscriptsReadInput(ref->componentRef);
    const std::string first = Exp::crefFirstIdent(ref->componentRef).as<DAE::CREF_IDENT>().ident;
    const Slot* s = slotNamed(first);
    if (!s) return {in.first, in.second || badSubscript};
    if (!s->value || !s->vectorDims.empty() || badSubscript) return {in.first, true};
    if (const auto* q = ref->componentRef.is<DAE::CREF_QUAL>()) {
      // A field of a record input: that field of the argument.
      std::optional<DAE::Exp> field;
      if (q->subscripts.empty()) field = recordField(*s->value, q->rest, ref->type);
      if (!field) return {in.first, true};
      return {std::move(*field), in.second};
    }
    const auto* id = ref->componentRef.is<DAE::CREF_IDENT>();
    if (!id) return {in.first, true};
    if (id->subscripts.empty()) return {*s->value, in.second};
    // An element of an input array: that element of the argument.
    std::vector<DAE::Exp> index;
    for (const DAE::Subscript& sub : id->subscripts) {
      const auto* ix = sub.is<DAE::INDEX>();
      if (!ix) return {in.first, true};
      index.push_back(ix->exp);
    }
    return {Exp::simplify(DAE::ASUB{*s->value, std::move(index)}), in.second};
  };
  auto [out, unresolved] = Exp::traverseExp(converted, visit, false);
  if (unresolved) fail();
  return {std::move(c), std::move(out)};
}

// The default of slot k in a call vectorised over one dimension of n
// elements, when it reads a vectorised argument: worked out for each element
// call from the elements of the vectorised arguments, as the array of those
// values, and vectorised like them (its dimensions go to dims). Any other
// default is worked out once. Only a caller that vectorises over the filled
// slots (elementwise) may take such a value.
std::pair<Env::Cache, DAE::Exp> defaultOfSlot(const Env::Cache& cache, const std::vector<Slot>& slots,
                                              size_t k, const Absyn::Exp& dflt, const Env::Env& env,
                                              bool impl, bool elementwise,
                                              std::vector<Types::ArrayDim>& dims) {
  const Slot* vectorised = nullptr;
  for (const Slot* s : inputsNamed(dflt, slots))
    if (!s->vectorDims.empty()) vectorised = s;
  if (!vectorised) return defaultFromArguments(cache, slots, k, dflt, env, impl);
  const std::vector<Types::ArrayDim>& over = vectorised->vectorDims;
  if (!elementwise || over.size() != 1 || !over.front()) fail();
  const long n = *over.front();
  Env::Cache c = cache;
  std::vector<DAE::Exp> elements;
  for (long i = 1; i <= n; ++i) {
    std::vector<Slot> element = slots;
    for (Slot& s : element) {
      if (s.vectorDims.empty()) continue;
      if (s.vectorDims != over || !s.value) fail();
      s.value = Exp::simplify(DAE::ASUB{*s.value, {DAE::ICONST{i}}});
      s.vectorDims.clear();
    }
    auto [c2, e] = defaultFromArguments(c, element, k, dflt, env, impl);
    c = std::move(c2);
    elements.push_back(std::move(e));
  }
  const DAE::ExpType et = Types::elabType(slots[k].argument.second);
  const bool scalar = Exp::typeBuiltin(et);
  dims = over;
  return {std::move(c), DAE::ARRAY{DAE::ET_ARRAY{et, {n}}, scalar, std::move(elements)}};
}

}  // namespace

std::pair<Env::Cache, std::vector<Slot>> fillDefaultSlots(const Env::Cache& cache,
                                                          const std::vector<Slot>& slots,
                                                          const SCode::Class& cls,
                                                          const Env::Env& env, bool impl,
                                                          bool everySlot, bool allDefaults) {
  // The later slots are filled first, threading the cache backwards. A
  // default that reads another input, or cannot be used in env, closes its
  // slot without a value.
  Env::Cache c = cache;
  std::vector<Slot> out = slots;
  std::vector<std::optional<Default>> defaults(out.size());
  for (size_t i = out.size(); i-- > 0;) {
    Slot& s = out[i];
    if (s.filled) continue;
    s.filled = true;
    defaults[i] = defaultBinding(c, s.argument.first, cls, env);
    if (!defaults[i] && everySlot) defaults[i] = recordComponentDefault(c, s.argument.first, cls, env);
    if (!defaults[i] || !inputsNamed(defaults[i]->exp, slots).empty()) continue;
    const bool implied = defaults[i]->implied;
    if (implied) ErrorQueue::setCheckpoint();
    try {
      auto [c2, e, props, st, dae] = elabExp(c, defaults[i]->env, defaults[i]->exp, impl, std::nullopt, true);
      if (const auto* p = props.is<Types::PROP>()) {
        auto [e2, t2] = Types::matchType(e, p->type, s.argument.second, true);
        s.value = std::move(e2);
        c = std::move(c2);
      }
      if (implied) ErrorQueue::deleteCheckpoint();
    } catch (const Failure&) {
      if (implied) ErrorQueue::rollBack();
    }
  }
  // The call's values stand in parameter order. A slot without a value in
  // front of an argument the call gives would let that argument take its
  // place, so such a slot gets its default worked out from the other
  // arguments (repeated while that fills more of them, as one default may
  // read another); one that stays empty is an error.
  // With everySlot (a record's constructor, which has no body to fill in
  // the rest, and whose call is vectorised over the filled slots) every slot
  // needs its value, and a default that reads a vectorised argument is
  // worked out for each element. With allDefaults (a function's call, also
  // vectorised over the filled slots) every default that can be is worked
  // out, those behind the last argument too: the flat call passes every
  // input, as the compiled function takes them all.
  const bool elementwise = everySlot || allDefaults;
  size_t lastGiven = 0;
  bool anyGiven = false;
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].filled) {
      lastGiven = i;
      anyGiven = true;
    }
  if (everySlot && !slots.empty()) {
    lastGiven = slots.size();
    anyGiven = true;
  }
  auto missing = [&out](size_t i) { return out[i].filled && !out[i].value; };
  const size_t worked = allDefaults ? out.size() : lastGiven;
  bool progress = anyGiven || allDefaults;
  while (progress) {
    progress = false;
    for (size_t i = 0; i < worked; ++i) {
      if (!missing(i) || !defaults[i]) continue;
      // A default behind the last argument that cannot be worked out here
      // is left to the function without a word; an implied one that cannot
      // be leaves its slot to the report of a missing value.
      const bool behind = !anyGiven || i > lastGiven;
      const bool quiet = behind || defaults[i]->implied;
      if (quiet) ErrorQueue::setCheckpoint();
      try {
        std::vector<Types::ArrayDim> dims;
        auto [c2, e] = defaultOfSlot(c, out, i, defaults[i]->exp, defaults[i]->env, impl, elementwise, dims);
        out[i].value = std::move(e);
        out[i].vectorDims = std::move(dims);
        c = std::move(c2);
        progress = true;
        if (quiet) ErrorQueue::deleteCheckpoint();
      } catch (const Failure&) {
        if (quiet) ErrorQueue::rollBack();
      }
    }
  }
  for (size_t i = 0; anyGiven && i < lastGiven; ++i)
    if (missing(i)) {
      Error::addMessage(Error::GENERIC_TRANSLATION_ERROR,
                        {"input " + out[i].argument.first + " of " + SCode::className(cls) +
                         " has no value: it is not given and its default cannot be computed from "
                         "the arguments of the call"});
      fail();
    }
  // The defaults after a slot left empty are dropped: only the call's own
  // trailing values could stand behind it, and there are none. (Behind the
  // last argument a default that reads what only the function's own scope
  // declares, a protected constant, is left to the function.)
  for (size_t i = 0; i < out.size(); ++i)
    if (missing(i)) {
      for (size_t j = i + 1; j < out.size(); ++j) out[j] = slots[j];
      break;
    }
  return {std::move(c), std::move(out)};
}

std::optional<std::string> inputWithoutDefault(const Env::Cache& cache,
                                               const std::vector<Slot>& slots,
                                               const SCode::Class& cls, const Env::Env& env) {
  Env::Cache c = cache;
  for (const Slot& s : slots) {
    if (s.value) continue;
    bool declared = false;
    if (!defaultBinding(c, s.argument.first, cls, env, 0, &declared) && declared)
      return s.argument.first;
  }
  return std::nullopt;
}

std::vector<DAE::Exp> expListFromSlots(const std::vector<Slot>& slots) {
  std::vector<DAE::Exp> out;
  out.reserve(slots.size());
  for (const Slot& s : slots)
    if (s.value) out.push_back(*s.value);
  return out;
}

std::vector<Types::FuncArg> funcargLstFromSlots(const std::vector<Slot>& slots) {
  std::vector<Types::FuncArg> out;
  out.reserve(slots.size());
  for (const Slot& s : slots) out.push_back(s.argument);
  return out;
}

std::string printSlotsStr(const std::vector<Slot>& slots) {
  std::string out;
  for (const Slot& s : slots) {
    out += "SLOT(";
    out += Types::printFargStr(s.argument);
    out += s.filled ? ", filled, " : ", not filled, ";
    if (s.value) out += Exp::printExpStr(*s.value);
    out += ", [";
    for (size_t i = 0; i < s.vectorDims.size(); ++i) {
      if (i) out += ", ";
      out += Types::printArraydimStr(s.vectorDims[i]);
    }
    out += "])\n";
  }
  return out;
}

Types::FuncArg createDummyFarg(const std::string& name) {
  return {name, callsDetail::noType()};
}

DAE::ExpType complexTypeFromSlots(const std::vector<Slot>& slots, const ClassInf::State& state) {
  std::vector<DAE::ExpVar> vars;
  vars.reserve(slots.size());
  for (const Slot& s : slots)
    vars.push_back(DAE::ExpVar{s.argument.first, Types::elabType(s.argument.second)});
  return DAE::ET_COMPLEX{ClassInf::getStateName(state), std::move(vars), state};
}

}  // namespace Static
