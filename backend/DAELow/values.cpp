// The bindings of the known variables evaluated to values. Unqualified
// known variables are put into an environment over the built-in one; each
// binding is then evaluated there, from the last variable to the first, and
// a binding that does not evaluate keeps its variable as it was.
#include "backend/DAELow.hpp"
#include "model/Exp.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Env.hpp"
#include "model/HashTable5.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace DAELow {

namespace {

// The types of the environment's variables: generateDaeType's, one shared
// record for each type without fields, made at its first use.
class EnvTypes {
 public:
  Types::Type of(const Type& t) {
    const size_t k = t.ctor();
    if (k >= std::size(shared_)) return generateDaeType(t);
    if (!shared_[k]) shared_[k] = generateDaeType(t);
    return *shared_[k];
  }

 private:
  std::optional<Types::Type> shared_[4];  // REAL, INTEGER, BOOLEAN, STRING
};
static_assert(ctorIndex<Type, REAL>() == 0 && ctorIndex<Type, INTEGER>() == 1 && ctorIndex<Type, BOOLEAN>() == 2 &&
              ctorIndex<Type, STRING>() == 3);

// The variable of the environment that stands for v.
Types::Var envVar(const Var& v, const std::string& ident, EnvTypes& types) {
  Types::Binding binding =
      v.bindExp ? Types::Binding(std::in_place_type<Types::EQBOUND>,
                                 [&] { return Types::EQBOUND{*v.bindExp, std::nullopt, Types::Const::C_CONST}; })
                : Types::Binding(Types::UNBOUND{});
  return Types::Var{ident,
                    Types::Attributes{false, false, SCode::Accessibility::READ_WRITE, SCode::Variability::CONST,
                                      Absyn::Direction::BIDIR, Absyn::InnerOuter::UNSPECIFIED},
                    false, types.of(v.varType), std::move(binding)};
}

// Its entry's item, made in place.
Env::Item envItem(const Var& v, const std::string& ident, EnvTypes& types) {
  return Env::Item(std::in_place_type<Env::VAR>, [&] {
    return Env::VAR{envVar(v, ident, types), std::nullopt, Env::InstStatus::UNTYPED, Env::Env{}, std::nullopt};
  });
}

// The variable's one identifier; for any other name, its warning and
// nothing.
const DAE::CREF_IDENT* unqualified(const Var& v) {
  if (const auto* ident = v.varName.is<DAE::CREF_IDENT>()) return ident;
  if (v.varName.is<DAE::CREF_QUAL>()) {
    PrintBuffer::append("Warning, skipping a variable qualified:");
    PrintBuffer::append(Exp::printComponentRefStr(v.varName));
  } else {
    PrintBuffer::append("Warning, skipping a variable :");
  }
  return nullptr;
}

// Each variable added to the innermost frame in turn, as extendFrameV adds
// it.
Env::Env addVariablesInTurn(const std::vector<Var>& vs, Env::Env env) {
  EnvTypes types;
  for (const Var& v : vs) {
    const auto* ident = unqualified(v);
    if (!ident) continue;
    try {
      env = Env::extendFrameV(env, envVar(v, ident->ident, types), std::nullopt, Env::InstStatus::UNTYPED,
                              Env::Env{});
    } catch (const Failure&) {
      PrintBuffer::append("Warning, skipping a variable :");
    }
  }
  return env;
}

// The entries of a well-formed tree in key order; false for a node without
// entry that has children.
bool entriesInOrder(const Env::AvlTree& tree, std::vector<const Env::AvlEntry*>& out) {
  std::vector<const Env::AVL_NODE*> walk;
  const Env::AVL_NODE* n = &*tree;
  auto child = [](const std::optional<Env::AvlTree>& c) -> const Env::AVL_NODE* {
    return c ? &**c : nullptr;
  };
  while (n || !walk.empty()) {
    while (n) {
      if (!n->entry) {
        if (n->left || n->right) return false;
        n = nullptr;
        break;
      }
      walk.push_back(n);
      n = child(n->left);
    }
    if (walk.empty()) break;
    n = walk.back();
    walk.pop_back();
    out.push_back(&*n->entry);
    n = child(n->right);
  }
  return true;
}

// The first eight bytes of a key, the first in the highest byte, zeros past
// its end: of two keys whose prefixes differ, the one of the smaller prefix
// is the smaller key (keys compare bytes as unsigned), so that sorting
// compares the texts only where the prefixes are equal.
uint64_t keyPrefix(std::string_view key) {
  uint64_t p = 0;
  const size_t n = std::min<size_t>(key.size(), 8);
  for (size_t i = 0; i < n; ++i) p |= static_cast<uint64_t>(static_cast<unsigned char>(key[i])) << (56 - 8 * i);
  return p;
}

// The keys of the variables in the order added, their texts one after the
// other in one buffer (read again while sorting, merging and building the
// tree, long after the variables' own names were read), and their sorting
// order: each key's number with its prefix.
class VarKeys {
 public:
  void reserve(size_t n) {
    order_.reserve(n);
    ends_.reserve(n + 1);
  }
  void add(const std::string& key) {
    if (order_.size() >= UINT32_MAX) fail();
    order_.push_back(Sorted{keyPrefix(key), static_cast<uint32_t>(order_.size())});
    text_ += key;
    ends_.push_back(text_.size());
  }
  // Key order; the keys of one text in the order added. The prefixes are
  // sorted a byte at a time from the last, each pass stable and skipped
  // where all keys have the same byte, so that the keys are in the order
  // of their prefixes and, for one prefix, in the order added; then each
  // run of one prefix is sorted by text, stably.
  void sort() {
    const size_t n = order_.size();
    size_t counts[8][256] = {};
    for (const Sorted& s : order_)
      for (int b = 0; b < 8; ++b) ++counts[b][(s.prefix >> (8 * b)) & 0xff];
    std::vector<Sorted> other(n);
    for (int b = 0; b < 8; ++b) {
      size_t* count = counts[b];
      if (std::find(count, count + 256, n) != count + 256) continue;
      size_t start = 0;
      for (size_t d = 0; d < 256; ++d) start += std::exchange(count[d], start);
      for (const Sorted& s : order_) other[count[(s.prefix >> (8 * b)) & 0xff]++] = s;
      order_.swap(other);
    }
    for (size_t first = 0; first < n;) {
      size_t end = first + 1;
      while (end < n && order_[end].prefix == order_[first].prefix) ++end;
      if (end - first > 1)
        std::stable_sort(order_.begin() + first, order_.begin() + end,
                         [&](const Sorted& a, const Sorted& b) { return text(a.added) < text(b.added); });
      first = end;
    }
  }
  size_t size() const { return order_.size(); }
  // The key k-th in key order, and its number.
  std::string_view key(size_t k) const { return text(order_[k].added); }
  size_t added(size_t k) const { return order_[k].added; }
  bool sameKey(size_t k, size_t l) const { return order_[k].prefix == order_[l].prefix && key(k) == key(l); }

 private:
  struct Sorted {
    uint64_t prefix;
    uint32_t added;
  };
  std::string_view text(size_t n) const {
    const size_t begin = n == 0 ? 0 : ends_[n - 1];
    return std::string_view(text_).substr(begin, ends_[n] - begin);
  }
  std::vector<Sorted> order_;
  std::vector<size_t> ends_;
  std::string text_;
};

// One entry of the frame in key order: the key and its item, which is the
// frame's own (copied) or a variable's (moved).
struct FrameEntry {
  std::string_view key;
  const Env::Item* kept;
  Env::Item* added;
};

// A balanced tree of the entries [lo, hi), which are in key order; each node
// made in place and also put into `made`.
std::optional<Env::AvlTree> balancedTree(const std::vector<FrameEntry>& entries, size_t lo, size_t hi,
                                         std::vector<Env::AvlTree>& made) {
  if (lo == hi) return std::nullopt;
  const size_t mid = lo + (hi - lo) / 2;
  std::optional<Env::AvlTree> left = balancedTree(entries, lo, mid, made);
  std::optional<Env::AvlTree> right = balancedTree(entries, mid + 1, hi, made);
  const long height = 1 + std::max(left ? (*left)->height : 0L, right ? (*right)->height : 0L);
  const FrameEntry& e = entries[mid];
  return made.emplace_back(std::in_place_type<Env::AVL_NODE>, [&] {
    return Env::AVL_NODE{Env::AvlEntry{std::string(e.key), e.added ? std::move(*e.added) : *e.kept}, height,
                         std::move(left), std::move(right)};
  });
}

// The known variables copied out of their container, as varList gives them,
// and the environment with the unqualified ones in its innermost frame,
// their warnings as addVariablesInTurn gives them. The frame's tree is
// built once from its entries and the variables in key order (a later
// variable of a name taking the place of an earlier entry), instead of one
// insertion each: lookups in it find what they find after the insertions.
// Each variable's entry is made right after its copy, while it is at hand.
// Every node of the frame's tree is also put into `made`, in the order made.
std::pair<std::vector<Var>, Env::Env> knownWithEnv(const Variables& knownVars, const Env::Env& env,
                                                   std::vector<Env::AvlTree>& made) {
  std::vector<const Env::AvlEntry*> old;
  if (env.empty() || !entriesInOrder(env[0]->classesAndVars, old)) {
    std::vector<Var> known = varList(knownVars);
    Env::Env withVars = addVariablesInTurn(known, env);
    return {std::move(known), std::move(withVars)};
  }
  // varList fails, before any warning, on a slot that holds no variable.
  const VariableArray& arr = knownVars.varArr;
  const std::vector<VarSlot>& slots = arr.varOptArr.vec();
  const size_t count = arr.numberOfElements > 0 ? static_cast<size_t>(arr.numberOfElements) : 0;
  if (count > slots.size()) fail();
  for (size_t p = 0; p < count; ++p)
    if (!slots[p]) fail();
  std::vector<Var> known;
  known.reserve(count);
  std::vector<Env::Item> items;
  VarKeys keys;
  items.reserve(count);
  keys.reserve(count);
  EnvTypes types;
  for (size_t p = 0; p < count; ++p) {
    const Var& v = known.emplace_back(*slots[p]);
    const auto* ident = unqualified(v);
    if (!ident) continue;
    keys.add(ident->ident);
    items.push_back(envItem(v, ident->ident, types));
  }
  keys.sort();
  // The frame's entries and the last variable of each name, merged.
  std::vector<FrameEntry> merged;
  merged.reserve(old.size() + keys.size());
  size_t o = 0;
  for (size_t k = 0; k < keys.size(); ++k) {
    if (k + 1 < keys.size() && keys.sameKey(k, k + 1)) continue;
    const std::string_view key = keys.key(k);
    Env::Item* item = &items[keys.added(k)];
    int c = 1;
    while (o < old.size() && (c = old[o]->key.compare(key)) < 0) {
      merged.push_back(FrameEntry{old[o]->key, &old[o]->item, nullptr});
      ++o;
    }
    if (o < old.size() && c == 0) {
      // The frame's key stays, the variable takes its place.
      merged.push_back(FrameEntry{old[o]->key, nullptr, item});
      ++o;
    } else {
      merged.push_back(FrameEntry{key, nullptr, item});
    }
  }
  for (; o < old.size(); ++o) merged.push_back(FrameEntry{old[o]->key, &old[o]->item, nullptr});
  made.reserve(merged.size());
  std::optional<Env::AvlTree> tree = balancedTree(merged, 0, merged.size(), made);
  Env::FRAME frame = *env[0];
  frame.classesAndVars = tree ? std::move(*tree) : Env::avlTreeNew();
  return {std::move(known), env.withFront(Env::Frame(std::move(frame)))};
}

// Whether nothing was stored into the shared parts of a cache made by
// valueCache: a store into its scope tree fills the tree's one slot, and
// every pair added to its table of instantiated functions, or to a table
// made from it by adding, goes into its one bucket, which nothing empties
// again. Such a cache is as good as a new empty one.
bool untouched(const Env::Cache& cache) {
  if (cache->scopeTree.size() != 1 || cache->scopeTree.get(1)) return false;
  for (const auto& bucket : cache->instantiatedFunctions.buckets.vec())
    if (!bucket.empty()) return false;
  return true;
}

// An empty cache whose table of instantiated functions has one bucket:
// the bucket count changes no result (all pairs of a key share its bucket),
// and one bucket is made at once and checked by untouched at once.
Env::Cache valueCache() {
  return Env::CACHE{Array<std::optional<Env::ScopeTree>>(1, std::nullopt), std::nullopt,
                    HashTable5::Ops::emptyHashTableSized(1)};
}

}  // namespace

DAELow calculateValues(const DAELow& dlow) {
  std::vector<Var> updated;
  {
    const Env::Env builtin = Builtin::initialEnv(Env::emptyCache()).second;
    std::vector<Env::AvlTree> made;
    auto [known, env] = knownWithEnv(dlow.knownVars, builtin, made);
    // Evaluated from the last variable to the first, results in list order.
    updated = std::move(known);
    // Each binding is evaluated with an empty cache: one made here, and made
    // again only after an evaluation stored something into it.
    std::optional<Env::Cache> cache;
    for (size_t k = updated.size(); k-- > 0;) {
      Var& v = updated[k];
      if (!v.bindExp) continue;
      if (!cache || !untouched(*cache)) cache = valueCache();
      // A binding that cannot be evaluated here is computed by the
      // generated code: the messages of the attempt are not the model's.
      ErrorQueue::setCheckpoint();
      try {
        auto result = Ceval::ceval(*cache, env, *v.bindExp, false, std::nullopt, std::nullopt,
                                   Ceval::ReportMode::REPORT);
        v.bindValue = std::get<1>(result);
        ErrorQueue::deleteCheckpoint();
      } catch (const Failure&) {
        ErrorQueue::rollBack();
        PrintBuffer::append("Warning, ceval failed for parameter: ");
        PrintBuffer::append(Exp::printComponentRefStr(v.varName));
        PrintBuffer::append("\n");
      }
    }
    // The environment released while its parts are still at hand, and its
    // frame's nodes last made first: each node is then released right after
    // the one made after it, walking memory in order.
    env = Env::Env{};
    while (!made.empty()) made.pop_back();
  }
  DAELow out = dlow;
  out.knownVars = addVars(std::move(updated), emptyVars());
  return out;
}

}  // namespace DAELow
