// Equality of environments through their shared graph. An environment's
// class entries point at earlier versions of their frames, and those at
// earlier ones again, so the plain structural comparison walks one shared
// node once for every path that reaches it: exponential in the number of
// classes of a scope. This comparison gives the same answer, field for field,
// but remembers the pairs of frames, tree nodes and items it has proven
// equal, so each distinct pair is compared once.
#include <unordered_set>

#include "frontend/Env.hpp"

namespace Env {

namespace {

struct PairHash {
  size_t operator()(const std::pair<const void*, const void*>& p) const noexcept {
    const auto a = reinterpret_cast<uintptr_t>(p.first);
    const auto b = reinterpret_cast<uintptr_t>(p.second);
    return std::hash<uintptr_t>()(a * 0x9E3779B97F4A7C15ull ^ (b + (a << 6) + (a >> 2)));
  }
};

class GraphEquality {
 public:
  bool envs(const Env& a, const Env& b) {
    if (a.size() != b.size()) return false;
    for (Env::const_iterator i = a.begin(), j = b.begin(); i != a.end() && !i.env().sameNode(j.env()); ++i, ++j)
      if (!frames(*i, *j)) return false;
    return true;
  }

 private:
  // The pairs of nodes already proven equal. Every compared node is held by
  // one of the two environments for the whole comparison, so no address is
  // reused while the set lives.
  std::unordered_set<std::pair<const void*, const void*>, PairHash> proven_;

  // Identity, then a pair proven before, then the fields; a proven pair is
  // remembered. Empty handles are equal only to empty handles.
  template <class U, class Fields>
  bool nodes(const U& a, const U& b, Fields&& fields) {
    if (a.sameNode(b)) return true;
    if (a.empty() || b.empty()) return false;
    const std::pair<const void*, const void*> key{a.identity(), b.identity()};
    if (proven_.count(key)) return true;
    if (!fields()) return false;
    proven_.insert(key);
    return true;
  }

  bool frames(const Frame& a, const Frame& b) {
    return nodes(a, b, [&] {
      // Every field of the frame is named here: a field added to FRAME stops
      // this from compiling until it is compared as well.
      const auto& [scopeName, classesAndVars, functionTypes, imports, baseClassFrames, connectionRefs,
                   unitDefinitions, encapsulated, modifiedInstance, instanceThroughComponent, ownValues, instancePath,
                   componentPath, plainClasses, innerClasses, innerInstance, instanceFunctions] = *a;
      const FRAME& o = *b;
      if (scopeName != o.scopeName || encapsulated != o.encapsulated ||
          modifiedInstance != o.modifiedInstance || instanceThroughComponent != o.instanceThroughComponent ||
          ownValues != o.ownValues ||
          instancePath != o.instancePath || componentPath != o.componentPath || plainClasses != o.plainClasses ||
          innerClasses != o.innerClasses || innerInstance != o.innerInstance ||
          instanceFunctions != o.instanceFunctions)
        return false;
      if (!trees(classesAndVars, o.classesAndVars) || !trees(functionTypes, o.functionTypes)) return false;
      if (imports.size() != o.imports.size() || baseClassFrames.size() != o.baseClassFrames.size()) return false;
      for (size_t i = 0; i < imports.size(); ++i)
        if (!items(imports[i], o.imports[i])) return false;
      for (Env::const_iterator i = baseClassFrames.begin(), j = o.baseClassFrames.begin(); i != baseClassFrames.end();
           ++i, ++j)
        if (!frames(*i, *j)) return false;
      return connectionRefs == o.connectionRefs && unitDefinitions == o.unitDefinitions;
    });
  }

  bool optionalTrees(const std::optional<AvlTree>& a, const std::optional<AvlTree>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || trees(*a, *b);
  }

  bool trees(const AvlTree& a, const AvlTree& b) {
    return nodes(a, b, [&] {
      const auto& [entry, height, left, right] = *a;
      const AVL_NODE& o = *b;
      if (height != o.height || entry.has_value() != o.entry.has_value()) return false;
      if (entry && (entry->key != o.entry->key || !items(entry->item, o.entry->item))) return false;
      return optionalTrees(left, o.left) && optionalTrees(right, o.right);
    });
  }

  bool items(const Item& a, const Item& b) {
    return nodes(a, b, [&] {
      if (a.ctor() != b.ctor()) return false;
      if (const VAR* v = a.is<VAR>()) {
        const auto& [variable, declaration, status, componentEnv, elementsMod] = *v;
        const VAR& o = b.as<VAR>();
        return status == o.status && variable == o.variable && declaration == o.declaration &&
               elementsMod == o.elementsMod && envs(componentEnv, o.componentEnv);
      }
      if (const CLASS* c = a.is<CLASS>()) {
        const auto& [classDef, definitionEnv, inheritedFrom] = *c;
        const CLASS& o = b.as<CLASS>();
        return classDef == o.classDef && inheritedFrom == o.inheritedFrom && envs(definitionEnv, o.definitionEnv);
      }
      // Function types and imports hold no environment.
      return a == b;
    });
  }
};

}  // namespace

bool sameEnv(const Env& a, const Env& b) {
  if (a.size() != b.size()) return false;
  bool allShared = true;
  for (Env::const_iterator i = a.begin(), j = b.begin(); i != a.end() && allShared; ++i, ++j) {
    if (i.env().sameNode(j.env())) break;
    allShared = i->sameNode(*j);
  }
  if (allShared) return true;
  return GraphEquality().envs(a, b);
}

}  // namespace Env
