// Argument slots: one per input of a candidate function type, filled by the
// call's arguments and then by the declaration's defaults.
#include <string>
#include <vector>

#include "backend/Exp.hpp"
#include "frontend/ClassInf.hpp"
#include "frontend/SCode.hpp"
#include "frontend/Static.hpp"
#include "frontend/Types.hpp"
#include "runtime/Union.hpp"
#include "util/Error.hpp"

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

// The default binding of the input of that name in the class, if any.
std::optional<Absyn::Exp> defaultBinding(const std::string& name, const SCode::Class& cls) {
  try {
    const SCode::Element el = SCode::getElementNamed(name, cls);
    const auto* comp = el.is<SCode::COMPONENT>();
    if (!comp) return std::nullopt;
    const auto* mod = comp->modifications.is<SCode::MOD>();
    if (!mod || !mod->binding) return std::nullopt;
    return mod->binding->first;
  } catch (const Failure&) {
    return std::nullopt;
  }
}

}  // namespace

std::pair<Env::Cache, std::vector<Slot>> fillDefaultSlots(const Env::Cache& cache,
                                                          const std::vector<Slot>& slots,
                                                          const SCode::Class& cls,
                                                          const Env::Env& env, bool impl) {
  // The later slots are filled first, threading the cache backwards. A
  // default that cannot be used closes its slot without a value, and the
  // slots after it lose the defaults they took: the call's values stand in
  // parameter order, so a value after a missing one would take its place.
  Env::Cache c = cache;
  std::vector<Slot> out = slots;
  for (size_t i = out.size(); i-- > 0;) {
    Slot& s = out[i];
    if (s.filled) continue;
    s.filled = true;
    bool used = false;
    if (const std::optional<Absyn::Exp> dflt = defaultBinding(s.argument.first, cls)) {
      try {
        auto [c2, e, props, st, dae] = elabExp(c, env, *dflt, impl, std::nullopt, true);
        if (const auto* p = props.is<Types::PROP>()) {
          auto [e2, t2] = Types::matchType(e, p->type, s.argument.second, true);
          s.value = std::move(e2);
          c = std::move(c2);
          used = true;
        }
      } catch (const Failure&) {
      }
    }
    if (!used)
      for (size_t j = i + 1; j < out.size(); ++j) out[j] = slots[j];
  }
  return {std::move(c), std::move(out)};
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
