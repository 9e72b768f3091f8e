// Derivative annotations of functions: an annotation entry such as
// derivative(order = 1, noDerivative = y, zeroDerivative = z) = fDer becomes
// the derivative mapping of the function's flat element, and the functions
// instantiated as derivatives record the lower-order derivatives they serve.
#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Mod.hpp"
#include "base/Builtin.hpp"
#include "base/ErrorQueue.hpp"
#include "util/Util.hpp"

namespace Inst {

namespace {

// The MOD of an entry with the given name, or none.
const SCode::MOD* namedMod(const SCode::SubMod& entry, const char* name) {
  // Null also covers an entry of the right name whose modification is not a MOD. The pointer leads
  // into the entry, so it is valid only as long as the entry is.
  const auto* n = entry.is<SCode::NAMEMOD>();
  if (!n || n->ident != name) return nullptr;
  return n->modification.is<SCode::MOD>();
}

// Gives null both for a missing binding and for one that is any expression other than a bare
// component reference. The pointer leads into mod.
const Absyn::ComponentRef* crefBinding(const SCode::MOD& mod) {
  if (!mod.binding) return nullptr;
  if (const auto* c = mod.binding->first.is<Absyn::CREF>()) return &c->componentRef;
  return nullptr;
}

// The pair of one condition entry; fails when no rule gives one.
std::pair<long, DAE::DerivativeCond> deriveCondition(const SCode::SubMod& entry,
                                                     const std::vector<SCode::Element>& elements,
                                                     const Env::Cache& cache, const Env::Env& env,
                                                     const Prefix::Prefix& prefix) {
  if (const auto* m = namedMod(entry, "noDerivative")) {
    if (const auto* cref = crefBinding(*m)) {
      // A name that is not among the elements is no final failure here: the entry gets a second
      // try in its elaborated form below.
      try {
        long pos = setFunctionInputIndex(elements, Absyn::printComponentRefStr(*cref), 0);
        return {pos, DAE::NO_DERIVATIVE{DAE::ICONST{99}}};
      } catch (const Failure&) {
      }
    }
  }
  if (const auto* m = namedMod(entry, "zeroDerivative")) {
    if (const auto* cref = crefBinding(*m))
      return {setFunctionInputIndex(elements, Absyn::printComponentRefStr(*cref), 0), DAE::ZERO_DERIVATIVE{}};
    // A zeroDerivative entry has no second form, so without a component reference it fails, as it
    // does when the lookup finds no such element.
    fail();
  }
  const auto* n = entry.is<SCode::NAMEMOD>();
  // The name is tested directly rather than through namedMod, which would also demand a MOD.
  // Entries such as order = 1 end here, and getDeriveCondition then leaves them out.
  if (!n || n->ident != "noDerivative") fail();
  // Another form of noDerivative: its elaborated modifier names the input
  // and gives the binding.
  auto [cache1, mod, dae] = Mod::elabMod(cache, env, prefix, n->modification, false);
  const auto* tm = mod.is<Types::MOD>();
  // Exactly one inner modifier is required because extractNameAndExp reads just the first. For
  // example, noDerivative(y = 3) gives the position of y paired with the elaborated 3.
  if (!tm || tm->subModLst.size() != 1) fail();
  auto [name, binding] = extractNameAndExp(mod);
  long pos = setFunctionInputIndex(elements, name, 0);
  if (!binding) fail();
  return {pos, DAE::NO_DERIVATIVE{*binding}};
}

}  // namespace

// The first derivative entry that can be resolved yields a list with one mapper. A Failure on one
// entry moves on to the next, and the whole call fails only when the entries run out.
std::vector<DAE::FunctionDefinition> getDeriveAnnotation3(const std::vector<SCode::SubMod>& subMods,
                                                          const std::vector<SCode::Element>& elements,
                                                          const Absyn::Path& path, const Env::Cache& cache,
                                                          const Env::Env& env, const Prefix::Prefix& prefix) {
  for (size_t i = 0; i < subMods.size(); ++i) {
    const SCode::MOD* m = namedMod(subMods[i], "derivative");
    // A bare derivative function without order or conditions is passed over.
    if (!m || m->subModLst.empty()) continue;
    const Absyn::ComponentRef* cref = crefBinding(*m);
    if (!cref) continue;
    try {
      auto [cache1, function] = makeFullyQualified(cache, env, Absyn::crefToPath(*cref));
      long order = getDerivativeOrder(m->subModLst);
      // Messages queued while the conditions are read are dropped.
      ErrorQueue::setCheckpoint();
      std::vector<std::pair<long, DAE::DerivativeCond>> conditions;
      try {
        conditions = getDeriveCondition(m->subModLst, elements, cache, env, prefix);
      } catch (const Failure&) {
        // The checkpoint has to be taken back on this path too, otherwise it would still be open
        // when the loop goes on to the next entry.
        ErrorQueue::rollBack();
        throw;
      }
      ErrorQueue::rollBack();
      // Up to here the pairs follow the annotation; from here on they follow the order set by
      // derivativeOrder.
      conditions = Util::sort(conditions, DAEUtil::derivativeOrder);
      // Only entries after the chosen one can supply the fallback. With derivative(order = 1) = f1
      // followed by derivative = f2, the mapper is built for f1 and f2 becomes its default.
      std::vector<SCode::SubMod> later(subMods.begin() + static_cast<long>(i) + 1, subMods.end());
      std::optional<Absyn::Path> fallback = getDerivativeSubModsOptDefault(later, cache, env, prefix);
      // The list of lower-order derivatives starts empty; addNameToDerivativeMappingFunctionDefs
      // puts paths into it.
      return {DAE::FUNCTION_DER_MAPPER{path, function, order, conditions, fallback, {}}};
    } catch (const Failure&) {
    }
  }
  fail();
}

// The first order entry bound to an integer literal wins. An order bound to any other expression
// is skipped, so order = 2 gives 2, while order = n gives 1 unless a later entry has a literal.
long getDerivativeOrder(const std::vector<SCode::SubMod>& subMods) {
  for (const SCode::SubMod& entry : subMods)
    if (const auto* m = namedMod(entry, "order"))
      if (m->binding)
        if (const auto* i = m->binding->first.is<Absyn::INTEGER>()) return i->value;
  return 1;
}

// Unlike getDeriveAnnotation3, this accepts a bare derivative entry without inner modifiers. The
// first function whose name can be qualified is taken, and having none is a normal outcome, not a
// failure.
std::optional<Absyn::Path> getDerivativeSubModsOptDefault(const std::vector<SCode::SubMod>& subMods,
                                                          const Env::Cache& cache, const Env::Env& env,
                                                          const Prefix::Prefix&) {
  for (const SCode::SubMod& entry : subMods) {
    const SCode::MOD* m = namedMod(entry, "derivative");
    if (!m) continue;
    const Absyn::ComponentRef* cref = crefBinding(*m);
    if (!cref) continue;
    try {
      return makeFullyQualified(cache, env, Absyn::crefToPath(*cref)).second;
    } catch (const Failure&) {
    }
  }
  return std::nullopt;
}

std::vector<std::pair<long, DAE::DerivativeCond>> getDeriveCondition(const std::vector<SCode::SubMod>& subMods,
                                                                     const std::vector<SCode::Element>& elements,
                                                                     const Env::Cache& cache, const Env::Env& env,
                                                                     const Prefix::Prefix& prefix) {
  // The later entries are read first; the pairs keep the entries' order. An
  // entry no rule accepts is passed over once (its rest is not read again).
  std::vector<std::pair<long, DAE::DerivativeCond>> reversed;
  // The test compares k before lowering it, so the unsigned index runs from size - 1 down to 0 and
  // an empty list is never entered. For (order = 1, noDerivative = y, zeroDerivative = z) the
  // pairs are collected as z, y, order is dropped, and the return turns them back to y, z.
  for (size_t k = subMods.size(); k-- > 0;) {
    try {
      reversed.push_back(deriveCondition(subMods[k], elements, cache, env, prefix));
    } catch (const Failure&) {
    }
  }
  return {reversed.rbegin(), reversed.rend()};
}

// Looks at the first inner modifier only. A modifier without a binding counts as bound to the
// integer 1; a binding that is not TYPED gives no expression, which deriveCondition treats as a
// failure.
std::pair<std::string, std::optional<DAE::Exp>> extractNameAndExp(const Types::Mod& mod) {
  const auto* m = mod.is<Types::MOD>();
  if (m && !m->subModLst.empty())
    if (const auto* n = m->subModLst.front().is<Types::NAMEMOD>())
      if (const auto* inner = n->modification.is<Types::MOD>()) {
        if (!inner->eqModOption) return {n->ident, DAE::Exp(DAE::ICONST{1})};
        if (const auto* typed = inner->eqModOption->is<Types::TYPED>()) return {n->ident, typed->exp};
      }
  return {"", std::nullopt};
}

// Every element takes up a position, whether or not it is a COMPONENT. With start 0 and the
// elements x, a non-component and y, the result for y is 2. The first match wins, and the message
// is printed even when the caller catches the failure.
long setFunctionInputIndex(const std::vector<SCode::Element>& elements, const std::string& name, long start) {
  long pos = start;
  for (const SCode::Element& element : elements) {
    if (const auto* c = element.is<SCode::COMPONENT>())
      if (c->name == name) return pos;
    ++pos;
  }
  ::print(" failure in setFunctionInputIndex, didn't find any index for: " + name + "\n");
  fail();
}

// Returns a new list with the elements in their old order. Only FUNCTION elements are changed, and
// on a copy, so the input keeps its definitions.
std::vector<DAE::Element> addNameToDerivativeMappingElts(const std::vector<DAE::Element>& elements,
                                                         const Absyn::Path& path) {
  std::vector<DAE::Element> out;
  out.reserve(elements.size());
  for (const DAE::Element& element : elements) {
    if (const auto* f = element.is<DAE::FUNCTION>()) {
      DAE::FUNCTION g = *f;
      g.definitions = addNameToDerivativeMappingFunctionDefs(f->definitions, path);
      out.push_back(std::move(g));
    } else {
      out.push_back(element);
    }
  }
  return out;
}

std::vector<DAE::FunctionDefinition> addNameToDerivativeMappingFunctionDefs(
    const std::vector<DAE::FunctionDefinition>& definitions, const Absyn::Path& path) {
  std::vector<DAE::FunctionDefinition> out;
  out.reserve(definitions.size());
  for (const DAE::FunctionDefinition& d : definitions) {
    if (const auto* m = d.is<DAE::FUNCTION_DER_MAPPER>()) {
      DAE::FUNCTION_DER_MAPPER n = *m;
      // The newest path goes to the front: adding A and then B leaves B, A. There is no check for
      // duplicates, so adding the same path twice lists it twice.
      n.lowerOrderDerivatives.insert(n.lowerOrderDerivatives.begin(), path);
      out.push_back(std::move(n));
    } else {
      out.push_back(d);
    }
  }
  return out;
}

}  // namespace Inst
