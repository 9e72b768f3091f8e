// The node of the intermediate syntax tree that the parsers build and the tree
// walker reads: an ANTLR common node (type, text, first child, next sibling)
// that also knows where in the source it starts and ends.
//
// A node without a position of its own (an imaginary node such as a
// CLASS_DEFINITION root) borrows one from its neighbours: the start getters
// descend along first children, the end getters take the start of the next
// sibling or of the first child.
#pragma once

#include <antlr/ASTFactory.hpp>
#include <antlr/ASTPair.hpp>
#include <antlr/ASTRefCount.hpp>
#include <antlr/CommonAST.hpp>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <typeinfo>

#include "base/ParsePool.hpp"

class MyAST;

namespace parse_input {
class PooledToken;
}

namespace antlr {

// Handles on MyAST nodes (RefMyAST). Like every handle of the runtime, one
// is the pointer to its node's count record and nothing else; this one moves,
// and converts to and from the runtime's RefAST by sharing or taking over the
// record it holds, where the runtime's own conversions go through the node
// pointer and look the record up again.
template <>
class ASTRefCount<MyAST> {
 public:
  ASTRefCount(const AST* p = nullptr) : ref_(p ? ASTRef::getRef(p) : nullptr) {}
  ASTRefCount(const ASTRefCount& other) noexcept : ref_(other.ref_ ? other.ref_->increment() : nullptr) {}
  ASTRefCount(ASTRefCount&& other) noexcept : ref_(other.ref_) { other.ref_ = nullptr; }
  ASTRefCount(const RefAST& other) noexcept : ref_(recordOf(other)) {
    if (ref_ != nullptr) ref_->increment();
  }
  ASTRefCount(RefAST&& other) noexcept : ref_(takeRecord(other)) {}
  ~ASTRefCount() {
    if (ref_ != nullptr && ref_->decrement()) drop(ref_);
  }

  ASTRefCount& operator=(const ASTRefCount& other) noexcept {
    reset(other.ref_ ? other.ref_->increment() : nullptr);
    return *this;
  }
  ASTRefCount& operator=(ASTRefCount&& other) noexcept {
    if (this != &other) {
      ASTRef* taken = other.ref_;
      other.ref_ = nullptr;
      reset(taken);
    }
    return *this;
  }
  ASTRefCount& operator=(const RefAST& other) noexcept {
    ASTRef* r = recordOf(other);
    reset(r ? r->increment() : nullptr);
    return *this;
  }
  ASTRefCount& operator=(RefAST&& other) noexcept {
    reset(takeRecord(other));
    return *this;
  }
  ASTRefCount& operator=(AST* p) {
    reset(p ? ASTRef::getRef(p) : nullptr);
    return *this;
  }

  operator RefAST() const& noexcept {
    if (ref_ != nullptr) ref_->increment();
    return makeHandle(ref_);
  }
  operator RefAST() && noexcept {
    ASTRef* taken = ref_;
    ref_ = nullptr;
    return makeHandle(taken);
  }

  explicit operator bool() const noexcept { return ref_ != nullptr; }
  // The count record, without a reference taken.
  ASTRef* record() const noexcept { return ref_; }
  // Empties the handle without giving its reference up (the node's pool is
  // dropped with the node in it).
  void forget() noexcept { ref_ = nullptr; }
  inline MyAST* operator->() const noexcept;
  inline MyAST* get() const noexcept;

  friend bool operator==(const ASTRefCount& a, const ASTRefCount& b) noexcept { return a.ref_ == b.ref_; }
  friend bool operator!=(const ASTRefCount& a, const ASTRefCount& b) noexcept { return a.ref_ != b.ref_; }

  // The count record of a runtime handle, read in place.
  static ASTRef* recordOf(const RefAST& handle) noexcept {
    ASTRef* r;
    std::memcpy(&r, static_cast<const void*>(&handle), sizeof r);
    return r;
  }

 private:
  static ASTRef* takeRecord(RefAST& handle) noexcept {
    ASTRef* r = recordOf(handle);
    ASTRef* none = nullptr;
    std::memcpy(static_cast<void*>(&handle), &none, sizeof none);
    return r;
  }
  // A runtime handle on a record whose reference the caller gives up.
  static RefAST makeHandle(ASTRef* r) noexcept {
    RefAST handle;
    std::memcpy(static_cast<void*>(&handle), &r, sizeof r);
    return handle;
  }
  void reset(ASTRef* r) noexcept {
    ASTRef* old = ref_;
    ref_ = r;
    if (old != nullptr && old->decrement()) drop(old);
  }
  // Frees a record whose last reference went (and with it its node), out of
  // the way of the handles' short common paths.
  [[gnu::noinline]] static void drop(ASTRef* r) noexcept { delete r; }

  ASTRef* ref_;
};

static_assert(sizeof(RefAST) == sizeof(ASTRef*), "a runtime handle is its record pointer");

}  // namespace antlr

typedef antlr::ASTRefCount<MyAST> RefMyAST;

class MyAST : public antlr::CommonAST {
 public:
  // Provided, not defaulted: a new node gets its members' initial values
  // alone, without the whole object being cleared first.
  MyAST() {}
  MyAST(const MyAST& other);
  ~MyAST() override;

  using antlr::CommonAST::initialize;
  // Type and text; line and column become 0, the end position stays.
  void initialize(int t, const std::string& txt) override;
  // Type, text, line and column of the token; the end position stays.
  void initialize(antlr::RefToken t) override;

  // A node of a parse's pool keeps a text that does not fit in place in the
  // pool's memory: its release then frees nothing, and the pool may drop it
  // with its memory. A node made from a literal text, or in a parse's pool
  // from a token of the pool's source text, only refers to that text.
  std::string getText() const override {
    return textData_ != nullptr ? std::string(textData_, textSize_) : text;
  }
  void setText(const std::string& txt) override;
  // The text without a copy.
  std::string_view textView() const {
    return textData_ != nullptr ? std::string_view(textData_, textSize_) : std::string_view(text);
  }

  // The links as the runtime's own getters give them, without looking the
  // node's count record up again (a node has one record, its links hold it).
  antlr::RefAST getFirstChild() const final;
  antlr::RefAST getNextSibling() const final;
  // The links set from the given handle's own record (the runtime's setters
  // look the record up from the node).
  void setFirstChild(antlr::RefAST c) final;
  void setNextSibling(antlr::RefAST n) final;

  // What the factory's create(type, text) does: the node function of the
  // type makes the node, which is then initialised with the type and the
  // text. A node made by this class's own function is initialised in place
  // and refers to the text, which must outlive it (a literal).
  static antlr::RefAST create(antlr::ASTFactory& factory, int type, const char* text) {
    return createNamed(factory, type, std::string_view(text));
  }
  // What the factory's create(token) does: the node function of the
  // token's type makes the node, which is then initialised from the token.
  // A node made by this class's own function from a pooled token is
  // initialised in place, without the token's virtual getters.
  static antlr::RefAST create(antlr::ASTFactory& factory, const antlr::RefToken& token);
  // create(factory, parser.LT(1)), without the token handle where the parser
  // is a parse_input::BufferedParser of its class.
  template <class Grammar>
  static antlr::RefAST createNext(antlr::ASTFactory& factory, Grammar& parser);

  // What the factory's addASTChild(pair, child) does, done on the links in
  // place: an empty handle adds nothing; else the node becomes the pair's
  // root when it has none, the root's first child when the pair has no
  // child yet, or the next sibling of the pair's child, and the pair's child
  // then moves to the last sibling of the added node. Nodes of another
  // class (whose links may behave otherwise) are left to the factory.
  static void addASTChild(antlr::ASTFactory& factory, antlr::ASTPair& pair, const RefMyAST& child);

  // What the factory's makeASTRoot(pair, root) does, done on the links in
  // place: an empty handle does nothing; else the pair's tree is appended to
  // the node's children, the pair's child moves to the last sibling of the
  // pair's old root, and the node becomes the pair's root. Nodes of another
  // class are left to the factory.
  static void makeASTRoot(antlr::ASTFactory& factory, antlr::ASTPair& pair, const RefMyAST& root);

  // What a rule's action does when it sets the rule's tree to the node
  // (`currentAST.root = node`, the child then the node's first child, or the
  // node when it has none, and the child advanced to its last sibling), on
  // the links in place: the pair's root, then its child, each given up only
  // when it changes.
  static void resetTree(antlr::ASTPair& pair, const RefMyAST& tree);

  // What the pair's advanceChildToEnd does, on the links in place: the
  // pair's child moves to its last sibling.
  static void advanceChildToEnd(antlr::ASTPair& pair);

  // A root and the list of its children, as a rule's action names them to
  // make a tree of, held without the heap: add the root, then the list.
  class TreeNodes {
   public:
    TreeNodes() = default;
    TreeNodes(const TreeNodes&) = delete;
    TreeNodes& operator=(const TreeNodes&) = delete;
    // Chained as the runtime's node arrays are.
    TreeNodes* operator->() noexcept { return this; }
    TreeNodes* add(antlr::RefAST node) noexcept {
      exchange(count_ == 0 ? root_ : children_, node);
      ++count_;
      return this;
    }
    // Swaps what two handles hold, no count touched.
    static void exchange(antlr::RefAST& a, antlr::RefAST& b) noexcept {
      char held[sizeof a];
      std::memcpy(held, static_cast<const void*>(&a), sizeof a);
      std::memcpy(static_cast<void*>(&a), static_cast<const void*>(&b), sizeof a);
      std::memcpy(static_cast<void*>(&b), held, sizeof a);
    }

   private:
    friend class MyAST;
    antlr::RefAST root_;
    antlr::RefAST children_;
    int count_ = 0;
  };
  // What the factory's make does with the nodes [root, children]: the root
  // (when there is one) loses the children it had and gets the list as its
  // children, and is the tree made; without a root the list is. Nodes of
  // another class are left to the factory.
  static antlr::RefAST make(antlr::ASTFactory& factory, TreeNodes* nodes);

  virtual int line() const;
  virtual void set_line(int l);
  virtual int column() const;
  virtual void set_column(int c);
  virtual int end_line() const;
  // Stores only a value other than 0.
  virtual void set_end_line(int l);
  virtual int end_column() const;
  // Stores only a value other than 0.
  virtual void set_end_column(int c);
  // Type and text of the other node, and its start position as its getters
  // report it (fall-backs included); the end position is not copied.
  virtual void initialize_from_ast(RefMyAST other);
  // A single node with type, text and the four positions as stored; no
  // children, no sibling.
  virtual RefMyAST clone();
  // The runtime's own copy of a node stays callable beside it.
  using antlr::CommonAST::clone;

  // The node-creation function registered with antlr::ASTFactory as "MyAST".
  static antlr::RefAST factory();

  // Nodes come from the current parse's pool (base/ParsePool.hpp), or from
  // the heap outside a parse.
  static void* operator new(std::size_t size);
  static void operator delete(void* block) noexcept;

  // The first child, the next sibling and the type, read in place without a
  // handle or a virtual call. The links of a node hold nodes of this class
  // (the factory makes no other) or nothing.
  MyAST* firstChildNode() const noexcept { return linked(down); }
  MyAST* nextSiblingNode() const noexcept { return linked(right); }
  int nodeType() const noexcept { return ttype; }

  // The positions as stored, without fall-back.
  int own_line() const { return line_; }
  int own_column() const { return column_; }
  int own_end_line() const { return endLine_; }
  int own_end_column() const { return endColumn_; }

 private:
  void setTextView(std::string_view txt);
  // Type, text, line and column of a pooled token; the end position stays.
  void initializeFrom(const parse_input::PooledToken& token);
  // Refers to a text that outlives the node instead of holding a copy.
  void referText(std::string_view txt) noexcept {
    text.clear();
    textData_ = txt.data();
    textSize_ = txt.size();
  }
  static antlr::RefAST createNamed(antlr::ASTFactory& factory, int type, std::string_view text);
  // A node of this class made from a pooled token, as its initialize(token).
  static antlr::RefAST createFrom(const parse_input::PooledToken& token);
  // A new node in the current parse's pool with its count record (one
  // reference, which the caller takes), or null outside a parse or where
  // records are not pooled.
  static MyAST* pooledNode();
  // The count record of a node made by pooledNode.
  static antlr::ASTRef* pooledRecord(const MyAST* node) noexcept {
    return reinterpret_cast<antlr::ASTRef*>(reinterpret_cast<char*>(const_cast<MyAST*>(node)) - sizeof(antlr::ASTRef));
  }
  // addASTChild past its common case (a lone node into an empty pair).
  static void addASTChildInGeneral(antlr::ASTFactory& factory, antlr::ASTPair& pair, const RefMyAST& child);
  // advanceChildToEnd past its common case (a child without a sibling).
  static void advanceChildToEndInGeneral(antlr::ASTPair& pair);
  // Whether a node is of this very class. The test compares the type's
  // record by address only: a class with two such records would merely be
  // taken for another one, whose nodes are left to the general paths.
  static bool plain(const antlr::AST* node) noexcept { return &typeid(*node) == &typeid(MyAST); }
  static antlr::ASTRef* recordOf(const antlr::RefBaseAST& link) noexcept {
    antlr::ASTRef* r;
    std::memcpy(&r, static_cast<const void*>(&link), sizeof r);
    return r;
  }
  // Sets a handle to a record whose reference the caller hands over, and
  // gives up the reference the handle held.
  template <class Handle>
  static void replace(Handle& handle, antlr::ASTRef* taken) noexcept {
    antlr::ASTRef* old;
    std::memcpy(&old, static_cast<const void*>(&handle), sizeof old);
    std::memcpy(static_cast<void*>(&handle), &taken, sizeof taken);
    if (old != nullptr && old->decrement()) delete old;
  }
  static MyAST* linked(const antlr::RefBaseAST& link) noexcept {
    antlr::ASTRef* r;
    std::memcpy(&r, static_cast<const void*>(&link), sizeof r);
    return r != nullptr ? static_cast<MyAST*>(r->ptr) : nullptr;
  }

  int line_ = 0;
  int column_ = 0;
  int endLine_ = 0;
  int endColumn_ = 0;
  const char* textData_ = nullptr;  // the text held elsewhere, or null: `text`
  std::size_t textSize_ = 0;        // its length
};

inline MyAST* antlr::ASTRefCount<MyAST>::operator->() const noexcept {
  return ref_ ? static_cast<MyAST*>(ref_->ptr) : nullptr;
}
inline MyAST* antlr::ASTRefCount<MyAST>::get() const noexcept {
  return ref_ ? static_cast<MyAST*>(ref_->ptr) : nullptr;
}
