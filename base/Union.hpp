// The value core every tree of the compiler is built from.
//
// - `Failure` / `fail()`: a function of the compiler either returns its result
//   or fails; ordered cases catch `Failure` and try the next case.
// - `Union<R0, R1, ...>`: an immutable tagged union of records behind a
//   non-atomic intrusive reference count, with structural equality (identity
//   first). The record's position in the list is its constructor index.
// - `Array<T>`: an array changed in place and seen by every holder.
//
// All values live on the compiler's thread; nothing here is locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// Thrown by fail(); deliberately not derived from std::exception so that only
// explicit `catch (const Failure&)` blocks take it.
struct Failure {};

[[noreturn]] void fail();

// Fails unless the condition holds: the guard of a case.
inline void require(bool cond) {
  if (!cond) fail();
}

// Releasing the last handle of a deep tree (a long chain of nested records)
// must not recurse once per level: a node whose count drops to zero while
// another node is being freed is queued here and freed by the outermost
// release, in a loop.
//
// The queue is plain data, constant-initialised and never destroyed, so that
// releasing is safe at any point of process exit (also for trees that static
// objects hold). It grows with malloc, never by throwing: when no memory is
// left to queue a node, the node is freed at once instead.
namespace union_detail {
struct PendingFree {
  void* node;
  void (*free)(void*);
};
struct Reclaimer {
  bool draining;
  PendingFree* items;
  size_t size;
  size_t capacity;
};
inline constinit thread_local Reclaimer reclaimer{false, nullptr, 0, 0};

// Makes room for one more queued node; false when no memory is left.
bool growPending(Reclaimer& r) noexcept;

inline void reclaim(void* node, void (*freeNode)(void*)) noexcept {
  Reclaimer& r = reclaimer;
  if (r.draining) {
    if (r.size < r.capacity || growPending(r)) {
      r.items[r.size++] = {node, freeNode};
      return;
    }
    freeNode(node);
    return;
  }
  r.draining = true;
  freeNode(node);
  while (r.size > 0) {
    PendingFree p = r.items[--r.size];
    p.free(p.node);
  }
  r.draining = false;
}
}  // namespace union_detail

template <class... Rs>
class Union {
  static_assert(sizeof...(Rs) >= 1 && sizeof...(Rs) <= 255, "a union has 1 to 255 records");

  // Every node starts with its count and the constructor index of its record,
  // followed by the record itself. A node is allocated at the size of the
  // record it holds, not of the union's largest record: a literal among the
  // expressions takes a small heap block.
  //
  // A record without fields (`ET_REAL{}`, `STATE{}`) has one value only, so
  // all its handles share one node made at compile time: it is never
  // counted or freed, which also lets every thread hold it.
  struct Head {
    mutable uint32_t refs;
    uint8_t index;
    bool shared;
  };
  template <class R>
  struct Node : Head {
    template <class Arg>
    Node(uint8_t index, Arg&& a) : Head{1, index, false}, value(std::forward<Arg>(a)) {}
    constexpr explicit Node(uint8_t index) : Head{0, index, true}, value{} {}
    R value;
  };
  Head* node_ = nullptr;

  template <class R>
  static constexpr bool isRecord = (std::is_same_v<std::decay_t<R>, Rs> || ...);

  // The constructor index of record R.
  template <class R>
  static constexpr uint8_t indexOf() noexcept {
    constexpr bool same[] = {std::is_same_v<R, Rs>...};
    uint8_t i = 0;
    while (!same[i]) ++i;
    return i;
  }

  template <class R>
  static constexpr bool fieldless = std::is_empty_v<R> && std::is_trivially_default_constructible_v<R>;
  template <class R>
  static constinit inline Node<R> sharedNode{indexOf<R>()};

  template <class R>
  static const R& valueOf(const Head* n) noexcept {
    return static_cast<const Node<R>*>(n)->value;
  }

  template <class R>
  static void freeNode(void* n) {
    delete static_cast<Node<R>*>(static_cast<Head*>(n));
  }

  void release() noexcept {
    if (node_ && !node_->shared && --node_->refs == 0) {
      static constexpr void (*frees[])(void*) = {&freeNode<Rs>...};
      union_detail::reclaim(node_, frees[node_->index]);
    }
  }

  // Gives the record that `make` returns where the record is initialised, so
  // that the result of the call is built in its place.
  template <class R, class Make>
  struct Built {
    Make& make;
    operator R() const { return make(); }
  };

  template <class R, class F, class Ret>
  static Ret visitOne(F&& f, const Head* n) {
    return std::forward<F>(f)(valueOf<R>(n));
  }

  template <class R>
  static bool equalOne(const Head* a, const Head* b) {
    return valueOf<R>(a) == valueOf<R>(b);
  }

  using First = std::tuple_element_t<0, std::tuple<Rs...>>;

 public:
  static constexpr size_t numCtors = sizeof...(Rs);

  // The records in constructor order (a type list; no value of it is made).
  using Alternatives = std::variant<Rs...>;

  // The empty handle: only assignable, comparable and testable with empty().
  Union() noexcept = default;

  template <class R>
    requires isRecord<R>
  Union(R&& r) {
    using D = std::decay_t<R>;
    if constexpr (fieldless<D>)
      node_ = &sharedNode<D>;
    else
      node_ = new Node<D>(indexOf<D>(), std::forward<R>(r));
  }

  // Builds the record in its node: the node's memory is allocated first, then
  // `make()` runs and the record it returns is initialised in place, with no
  // record moved in and no moved-from record left to destroy. When `make`
  // throws, the memory is freed and the handle is not made.
  template <class R, class Make>
    requires isRecord<R>
  Union(std::in_place_type_t<R>, Make&& make)
      : node_(new Node<R>(indexOf<R>(), Built<R, std::remove_reference_t<Make>>{make})) {}

  Union(const Union& o) noexcept : node_(o.node_) {
    if (node_ && !node_->shared) ++node_->refs;
  }
  Union(Union&& o) noexcept : node_(o.node_) { o.node_ = nullptr; }
  Union& operator=(const Union& o) noexcept {
    if (o.node_ && !o.node_->shared) ++o.node_->refs;
    release();
    node_ = o.node_;
    return *this;
  }
  Union& operator=(Union&& o) noexcept {
    if (this != &o) {
      release();
      node_ = o.node_;
      o.node_ = nullptr;
    }
    return *this;
  }
  ~Union() { release(); }

  bool empty() const noexcept { return node_ == nullptr; }

  // The bytes of a node holding record R (for checks of the layout).
  template <class R>
  static constexpr size_t nodeSize() noexcept {
    return sizeof(Node<R>);
  }

  // The constructor index of the record held.
  size_t ctor() const {
    if (!node_) fail();
    return node_->index;
  }

  // The record when it is R, else nullptr.
  template <class R>
  const R* is() const noexcept {
    static_assert(isRecord<R>, "not a record of this union");
    return node_ && node_->index == indexOf<R>() ? &valueOf<R>(node_) : nullptr;
  }

  // The record; fails when the record differs (a pattern that does not match).
  template <class R>
  const R& as() const {
    const R* r = is<R>();
    if (!r) fail();
    return *r;
  }

  // Calls f with the record held; f gives one result type for every record.
  template <class F>
  decltype(auto) visit(F&& f) const {
    if (!node_) fail();
    using Ret = decltype(std::declval<F&&>()(std::declval<const First&>()));
    static constexpr Ret (*calls[])(F&&, const Head*) = {&visitOne<Rs, F, Ret>...};
    return calls[node_->index](std::forward<F>(f), node_);
  }

  // The node's address: equal for handles of one node (a key for tables that
  // go by identity).
  const void* identity() const {
    if (!node_) fail();
    return node_;
  }

  // How many handles the node has (0 for no node and for the shared node of a
  // record without fields).
  uint32_t holders() const noexcept { return node_ && !node_->shared ? node_->refs : 0; }

  // The record for a change in place when it is R, else nullptr. Every
  // handle of the node sees the change: only for a caller that knows them
  // all (see holders()).
  template <class R>
  R* recordInPlace() const noexcept {
    static_assert(isRecord<R>, "not a record of this union");
    if (!node_ || node_->shared || node_->index != indexOf<R>()) return nullptr;
    return &static_cast<Node<R>*>(node_)->value;
  }

  // True when both handles share one node (cheap identity test).
  bool sameNode(const Union& o) const noexcept { return node_ == o.node_; }

  friend bool operator==(const Union& a, const Union& b) {
    if (a.node_ == b.node_) return true;
    if (!a.node_ || !b.node_) return false;
    if (a.node_->index != b.node_->index) return false;
    static constexpr bool (*equals[])(const Head*, const Head*) = {&equalOne<Rs>...};
    return equals[a.node_->index](a.node_, b.node_);
  }
};

// The index of record R within Union U (for static_asserts on constructor order).
template <class U, class R, size_t I = 0>
constexpr size_t ctorIndex() {
  using V = typename std::remove_cvref_t<U>::Alternatives;
  static_assert(I < std::variant_size_v<V>, "record is not a member of this union");
  if constexpr (std::is_same_v<std::variant_alternative_t<I, V>, R>)
    return I;
  else
    return ctorIndex<U, R, I + 1>();
}

// An array changed in place: every copy of the handle sees the same elements.
// Positions given to get/set count from 1, as the system's arrays do.
template <class T>
class Array {
  std::shared_ptr<std::vector<T>> data_;

 public:
  Array() : data_(std::make_shared<std::vector<T>>()) {}
  explicit Array(std::vector<T> v) : data_(std::make_shared<std::vector<T>>(std::move(v))) {}
  Array(size_t n, const T& fill) : data_(std::make_shared<std::vector<T>>(n, fill)) {}

  size_t size() const noexcept { return data_->size(); }

  // std::vector<bool> hands out proxies, so Booleans are read by value.
  using Ref = std::conditional_t<std::is_same_v<T, bool>, bool, const T&>;

  // 1-based access; fails outside 1..size().
  Ref get(long pos) const {
    if (pos < 1 || static_cast<size_t>(pos) > data_->size()) fail();
    const std::vector<T>& v = *data_;
    return v[static_cast<size_t>(pos - 1)];
  }
  void set(long pos, T v) const {
    if (pos < 1 || static_cast<size_t>(pos) > data_->size()) fail();
    (*data_)[static_cast<size_t>(pos - 1)] = std::move(v);
  }

  std::vector<T>& vec() const noexcept { return *data_; }
  bool sameArray(const Array& o) const noexcept { return data_ == o.data_; }

  friend bool operator==(const Array& a, const Array& b) {
    return a.data_ == b.data_ || *a.data_ == *b.data_;
  }
};

// Calls f and gives its result, or nullopt when it fails.
template <class F>
auto tryCall(F&& f) -> std::optional<decltype(f())> {
  try {
    return f();
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// Calls f and tells whether it succeeded (result discarded).
template <class F>
bool succeeds(F&& f) {
  try {
    f();
    return true;
  } catch (const Failure&) {
    return false;
  }
}
