// The kept elaborations of one evaluation. Every statement of a body is
// elaborated again at each pass and each call, but what elaboration makes of
// an expression depends on the scopes it reads, not on the values the
// function's variables hold: a variable of the interpreter is of variability
// VAR, whose reference stands as itself whatever its value. So an expression
// elaborated once in a scope is taken again when the scopes around the
// call's own are the same frames and the call's own scopes declare the same
// names with the same types. Only an elaboration that queued, read or wrote
// nothing, ran no interpreted call and held the same recursion guards is
// kept; the kept ones are forgotten when the outermost call ends.
#include <array>
#include <cstdint>
#include <unordered_map>

#include "frontend/Cevalfunc.hpp"
#include "frontend/Cevalfunc/internal.hpp"
#include "base/Effects.hpp"
#include "base/ErrorQueue.hpp"
#include "base/ZubOptions.hpp"

namespace Cevalfunc::detail {

namespace {

bool interpreterScopeName(const std::optional<std::string>& name) {
  return name && (*name == loopScopeName() || name->compare(0, 10, "cevalfunc_") == 0);
}

bool sameShapeEnv(const Env::Env& a, const Env::Env& b, size_t frames);

bool sameShapeBinding(const Types::Var& a, const Types::Var& b) {
  if (a.attributes.variability == SCode::Variability::VAR && a.binding.is<Types::VALBOUND>() &&
      b.binding.is<Types::VALBOUND>())
    return true;
  return a.binding == b.binding;
}

bool sameShapeItem(const Env::Item& a, const Env::Item& b) {
  if (a.sameNode(b)) return true;
  const auto* va = a.is<Env::VAR>();
  const auto* vb = b.is<Env::VAR>();
  if (va == nullptr || vb == nullptr) return a == b;
  const Types::Var& x = va->variable;
  const Types::Var& y = vb->variable;
  return x.name == y.name && x.attributes == y.attributes && x.protected_ == y.protected_ &&
         x.type == y.type && sameShapeBinding(x, y) && va->declaration == vb->declaration &&
         va->status == vb->status && va->elementsMod == vb->elementsMod &&
         va->componentEnv.size() == vb->componentEnv.size() &&
         sameShapeEnv(va->componentEnv, vb->componentEnv, va->componentEnv.size());
}

bool sameShapeTree(const std::optional<Env::AvlTree>& a, const std::optional<Env::AvlTree>& b) {
  if (!a || !b) return !a && !b;
  if (a->sameNode(*b)) return true;
  const Env::AVL_NODE& x = **a;
  const Env::AVL_NODE& y = **b;
  if (x.height != y.height || x.entry.has_value() != y.entry.has_value()) return false;
  if (x.entry && (x.entry->key != y.entry->key || !sameShapeItem(x.entry->item, y.entry->item))) return false;
  return sameShapeTree(x.left, y.left) && sameShapeTree(x.right, y.right);
}

// Every field of a frame but its tree is compared as it is; a field added
// to frames must be added here.
static_assert(sizeof(Env::FRAME) == 280, "compare the new field of Env::FRAME in sameShapeFrameFields");

bool sameShapeFrameFields(const Env::Frame& a, const Env::Frame& b);

// Recent comparisons of two frames, by the frames' nodes, with both
// frames held so that their nodes are not freed and taken by others: the
// steps of a call compare the call's frame with the same kept frame again
// and again. A few only: a frame held holds its variables' values, and a
// loop over a long array makes a new frame with each pass.
struct ComparedFrames {
  Env::Frame a;
  Env::Frame b;
  bool same = false;
};
constexpr size_t comparedSlots = 8;

std::array<ComparedFrames, comparedSlots>& comparedFrames() {
  static auto* slots = new std::array<ComparedFrames, comparedSlots>();
  return *slots;
}

bool sameShapeFrame(const Env::Frame& a, const Env::Frame& b) {
  if (a.sameNode(b)) return true;
  const size_t at = ((reinterpret_cast<std::uintptr_t>(a.identity()) >> 4) * 31 +
                     (reinterpret_cast<std::uintptr_t>(b.identity()) >> 4)) %
                    comparedSlots;
  const ComparedFrames& slot = comparedFrames()[at];
  if (slot.a.sameNode(a) && slot.b.sameNode(b)) return slot.same;
  const bool same = sameShapeFrameFields(a, b);
  comparedFrames()[at] = ComparedFrames{a, b, same};
  return same;
}

bool sameShapeFrameFields(const Env::Frame& a, const Env::Frame& b) {
  const Env::FRAME& x = *a;
  const Env::FRAME& y = *b;
  return x.scopeName == y.scopeName && x.encapsulated == y.encapsulated &&
         x.modifiedInstance == y.modifiedInstance && x.instanceThroughComponent == y.instanceThroughComponent &&
         x.ownValues == y.ownValues &&
         x.imports == y.imports && x.baseClassFrames == y.baseClassFrames &&
         sameShapeTree(x.classesAndVars, y.classesAndVars) && x.functionTypes == y.functionTypes &&
         x.connectionRefs == y.connectionRefs && x.unitDefinitions == y.unitDefinitions &&
         x.instancePath == y.instancePath && x.componentPath == y.componentPath &&
         x.plainClasses == y.plainClasses && x.innerClasses == y.innerClasses && x.innerInstance == y.innerInstance &&
         x.instanceFunctions == y.instanceFunctions;
}

// The first frames of a and b (both at least that long) alike but for the
// values of their variables.
bool sameShapeEnv(const Env::Env& a, const Env::Env& b, size_t frames) {
  Env::Env::const_iterator i = a.begin();
  Env::Env::const_iterator j = b.begin();
  for (size_t k = 0; k < frames; ++k, ++i, ++j)
    if (!sameShapeFrame(*i, *j)) return false;
  return true;
}

struct Key {
  const void* exp;
  bool doVect;
  std::uint64_t guards;
  size_t frames;
  const void* outer;  // the first frame around the call's scopes, or null
  bool operator==(const Key&) const = default;
};

struct KeyHash {
  size_t operator()(const Key& k) const {
    size_t h = std::hash<const void*>{}(k.exp) * 31 + std::hash<const void*>{}(k.outer);
    return (h * 31 + k.frames) * 2 + (k.doVect ? 1 : 0) + k.guards * 0x9e3779b97f4a7c15ULL;
  }
};

struct Kept {
  // The expression and the scopes stay alive with the result, so that their
  // addresses are not taken by others.
  Absyn::Exp exp;
  Env::Env env;
  size_t own;
  Elaboration result;
};

struct Memo {
  std::unordered_map<Key, std::vector<Kept>, KeyHash> kept;
  size_t count = 0;
};

Memo& memo() {
  static Memo m;
  return m;
}

constexpr size_t maxKept = 50000;
constexpr size_t maxShapes = 8;

bool sameOuterFrames(const Env::Env& a, const Env::Env& b, size_t own) {
  if (a.size() != b.size()) return false;
  for (size_t k = own; k < a.size(); ++k)
    if (!a[k].sameNode(b[k])) return false;
  return true;
}

}  // namespace

}  // namespace Cevalfunc::detail

namespace Cevalfunc {

size_t interpreterScopes(const Env::Env& env) {
  size_t k = 0;
  while (k < env.size() && detail::interpreterScopeName(env[k]->scopeName)) ++k;
  return k;
}

bool alikeScopes(const Env::Env& a, const Env::Env& b) {
  const size_t own = interpreterScopes(a);
  return own == interpreterScopes(b) && detail::sameOuterFrames(a, b, own) && detail::sameShapeEnv(a, b, own);
}

}  // namespace Cevalfunc

namespace Cevalfunc::detail {

Elaboration keptElaboration(const Env::Env& env, const Absyn::Exp& exp, bool doVect,
                            const std::function<Elaboration()>& elaborate) {
  if (ZubOptions::debugFlag("failtrace")) return elaborate();
  const size_t own = interpreterScopes(env);
  const Key key{exp.identity(), doVect, Effects::guardsHeld(), env.size(),
                own < env.size() ? env[own].identity() : nullptr};
  Memo& m = memo();
  auto it = m.kept.find(key);
  if (it != m.kept.end())
    for (const Kept& k : it->second)
      // Both have own interpreter scopes in front (the key's outer frame
      // is the frame behind them).
      if (k.own == own && sameOuterFrames(k.env, env, own) && sameShapeEnv(k.env, env, own)) return k.result;
  const long writes = Effects::writes();
  const long passes = passesSoFar();
  ErrorQueue::beginReads();
  Elaboration result;
  try {
    result = elaborate();
  } catch (...) {
    ErrorQueue::discardReads();
    throw;
  }
  const ErrorQueue::QueueReads reads = ErrorQueue::endReads();
  if (Effects::writes() != writes || passesSoFar() != passes || reads.spoiled || !reads.queued.empty() ||
      !reads.newest.empty() || !reads.added.empty())
    return result;
  if (m.count >= maxKept) {
    m.kept.clear();
    m.count = 0;
  }
  std::vector<Kept>& alike = m.kept[key];
  // A few shapes per expression are looked through; a recursion over
  // arrays of ever other sizes would make more, and they are not asked for
  // again.
  if (alike.size() >= maxShapes) {
    m.count -= alike.size();
    alike.clear();
  }
  alike.push_back(Kept{exp, env, own, result});
  ++m.count;
  return result;
}

void forgetElaborations() {
  Memo& m = memo();
  m.kept.clear();
  m.count = 0;
  comparedFrames().fill(ComparedFrames{});
}

}  // namespace Cevalfunc::detail
