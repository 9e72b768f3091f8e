#include "parser/MyAST.hpp"

#include "flat_modelica_parser.hpp"
#include "modelica_expression_parser.hpp"
#include "modelica_parser.hpp"

#include <antlr/Token.hpp>

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "parser/ParseInput.hpp"
#include "base/ParsePool.hpp"

namespace {

// A reference handle is the pointer to the runtime's count record and
// nothing else; the release below reads and takes it as such.
static_assert(sizeof(antlr::RefBaseAST) == sizeof(antlr::ASTRef*));
// A count record starts with the address of its node, which is the node's own
// address (single inheritance): MyAST::operator delete tells a node behind its
// record by it.
static_assert(sizeof(antlr::ASTRef) == 2 * sizeof(void*) && std::is_polymorphic_v<antlr::AST>);

antlr::ASTRef* refOf(const antlr::RefBaseAST& link) {
  antlr::ASTRef* ref;
  std::memcpy(&ref, &link, sizeof ref);
  return ref;
}

// Empties a link without giving up its reference (the caller now owns it).
void detach(antlr::RefBaseAST& link) {
  antlr::ASTRef* none = nullptr;
  std::memcpy(static_cast<void*>(&link), &none, sizeof none);
}

// A new handle on the node a link holds.
antlr::RefAST share(const antlr::RefBaseAST& link) {
  antlr::RefAST handle;
  if (antlr::ASTRef* ref = refOf(link)) {
    ref->increment();
    std::memcpy(static_cast<void*>(&handle), &ref, sizeof ref);
  }
  return handle;
}

// Sets a link to the node of a handle, taking the handle's reference over.
void relink(antlr::RefBaseAST& link, antlr::RefAST& handle) {
  antlr::ASTRef* taken = RefMyAST::recordOf(handle);
  antlr::ASTRef* none = nullptr;
  std::memcpy(static_cast<void*>(&handle), &none, sizeof none);
  antlr::ASTRef* old = refOf(link);
  std::memcpy(static_cast<void*>(&link), &taken, sizeof taken);
  if (old != nullptr && old->decrement()) delete old;
}

// A node's count record as the runtime's constructor makes it for a node
// that has none yet: the node's address and one reference, the node pointing
// back at the record. The runtime's base node holds nothing but that pointer
// after its table pointer.
static_assert(sizeof(antlr::AST) == 2 * sizeof(void*));
static_assert(offsetof(antlr::ASTRef, ptr) == 0 && offsetof(antlr::ASTRef, count) == sizeof(void*));
antlr::ASTRef* makeRecord(void* block, antlr::AST* node) noexcept {
  std::memcpy(block, &node, sizeof node);
  auto* record = static_cast<antlr::ASTRef*>(block);
  record->count = 1;
  std::memcpy(reinterpret_cast<char*>(node) + sizeof(void*), &record, sizeof record);
  return record;
}

// A runtime handle on a record whose reference the caller gives up.
antlr::RefAST handleOn(antlr::ASTRef* record) noexcept {
  antlr::RefAST handle;
  std::memcpy(static_cast<void*>(&handle), &record, sizeof record);
  return handle;
}

// The node functions of a factory, looked up by type as the factory's own
// creation looks them up.
struct NodeFunctions : antlr::ASTFactory {
  static factory_type of(const antlr::ASTFactory& factory, int type) {
    return (factory.*&NodeFunctions::nodeFactories)[type]->second;
  }
};

}  // namespace

antlr::RefAST MyAST::getFirstChild() const { return share(down); }
antlr::RefAST MyAST::getNextSibling() const { return share(right); }
void MyAST::setFirstChild(antlr::RefAST c) { relink(down, c); }
void MyAST::setNextSibling(antlr::RefAST n) { relink(right, n); }

antlr::RefAST MyAST::createNamed(antlr::ASTFactory& factory, int type, std::string_view text) {
  antlr::ASTFactory::factory_type make = NodeFunctions::of(factory, type);
  if (make != &MyAST::factory) return factory.create(type, std::string(text));
  // The node is of this very class: its initialize(type, text) is done here.
  MyAST* node = pooledNode();
  antlr::RefAST made = node != nullptr ? handleOn(pooledRecord(node)) : MyAST::factory();
  if (node == nullptr) node = static_cast<MyAST*>(RefMyAST::recordOf(made)->ptr);
  node->ttype = type;
  node->referText(text);
  node->line_ = 0;
  node->column_ = 0;
  return made;
}

inline antlr::RefAST MyAST::createFrom(const parse_input::PooledToken& token) {
  MyAST* node = pooledNode();
  antlr::RefAST made = node != nullptr ? handleOn(pooledRecord(node)) : MyAST::factory();
  if (node == nullptr) node = static_cast<MyAST*>(RefMyAST::recordOf(made)->ptr);
  node->initializeFrom(token);
  return made;
}

antlr::RefAST MyAST::create(antlr::ASTFactory& factory, const antlr::RefToken& token) {
  const parse_input::PooledToken* pooled = parse_input::pooledToken(token);
  if (pooled == nullptr) return factory.create(token);
  if (NodeFunctions::of(factory, pooled->getType()) != &MyAST::factory) return factory.create(token);
  return createFrom(*pooled);
}

template <class Grammar>
antlr::RefAST MyAST::createNext(antlr::ASTFactory& factory, Grammar& parser) {
  using Buffered = parse_input::BufferedParser<Grammar>;
  if (typeid(parser) == typeid(Buffered)) {
    const antlr::Token* token = static_cast<Buffered&>(parser).next();
    if (parse_input::PooledToken::plain(token)) {
      const auto* pooled = static_cast<const parse_input::PooledToken*>(token);
      if (NodeFunctions::of(factory, pooled->getType()) == &MyAST::factory) return createFrom(*pooled);
    }
  }
  return create(factory, parser.LT(1));
}

template antlr::RefAST MyAST::createNext(antlr::ASTFactory&, modelica_parser&);
template antlr::RefAST MyAST::createNext(antlr::ASTFactory&, flat_modelica_parser&);
template antlr::RefAST MyAST::createNext(antlr::ASTFactory&, modelica_expression_parser&);

void MyAST::initializeFrom(const parse_input::PooledToken& token) {
  ttype = token.getType();
  // A token of a parse's source text made in the node's own pool: the pool
  // keeps the text as long as the node.
  const char* shared = token.sharedText();
  ParsePool* pool = shared != nullptr ? ParsePool::ownerOf(this) : nullptr;
  if (pool != nullptr && ParsePool::ownerOf(&token) == pool)
    referText(token.textView());
  else
    setTextView(token.textView());
  line_ = token.getLine();
  column_ = token.getColumn();
}

void MyAST::addASTChild(antlr::ASTFactory& factory, antlr::ASTPair& pair, const RefMyAST& child) {
  antlr::ASTRef* added = child.record();
  if (added == nullptr) return;
  // Most calls add a lone node into an empty pair (a rule whose tree is the
  // one of the rule it calls): it becomes both the root and the child.
  if (RefMyAST::recordOf(pair.root) == nullptr && RefMyAST::recordOf(pair.child) == nullptr && plain(added->ptr) &&
      recordOf(static_cast<MyAST*>(added->ptr)->right) == nullptr) {
    added->count += 2;
    std::memcpy(static_cast<void*>(&pair.root), &added, sizeof added);
    std::memcpy(static_cast<void*>(&pair.child), &added, sizeof added);
    return;
  }
  addASTChildInGeneral(factory, pair, child);
}

[[gnu::noinline]] void MyAST::addASTChildInGeneral(antlr::ASTFactory& factory, antlr::ASTPair& pair,
                                                   const RefMyAST& child) {
  antlr::ASTRef* added = child.record();
  if (added == nullptr) return;
  antlr::ASTRef* root = RefMyAST::recordOf(pair.root);
  antlr::ASTRef* last = RefMyAST::recordOf(pair.child);
  if (!plain(added->ptr) || (root != nullptr && !plain(root->ptr)) || (last != nullptr && !plain(last->ptr))) {
    factory.addASTChild(pair, antlr::RefAST(child));
    return;
  }
  if (root == nullptr)
    replace(pair.root, added->increment());
  else if (last == nullptr)
    replace(static_cast<MyAST*>(root->ptr)->down, added->increment());
  else
    replace(static_cast<MyAST*>(last->ptr)->right, added->increment());
  if (added != last) replace(pair.child, added->increment());
  advanceChildToEnd(pair);
}

void MyAST::resetTree(antlr::ASTPair& pair, const RefMyAST& tree) {
  antlr::ASTRef* root = tree.record();
  if (root != RefMyAST::recordOf(pair.root)) replace(pair.root, root != nullptr ? root->increment() : nullptr);
  // The first child as the node's own getter reads it (it is final).
  antlr::ASTRef* first = root != nullptr ? recordOf(static_cast<MyAST*>(root->ptr)->down) : nullptr;
  antlr::ASTRef* child = first != nullptr ? first : root;
  if (child != RefMyAST::recordOf(pair.child)) replace(pair.child, child != nullptr ? child->increment() : nullptr);
  advanceChildToEnd(pair);
}

void MyAST::advanceChildToEnd(antlr::ASTPair& pair) {
  // Mostly the child is the last already.
  antlr::ASTRef* child = RefMyAST::recordOf(pair.child);
  if (child == nullptr || (plain(child->ptr) && recordOf(static_cast<MyAST*>(child->ptr)->right) == nullptr)) return;
  advanceChildToEndInGeneral(pair);
}

[[gnu::noinline]] void MyAST::advanceChildToEndInGeneral(antlr::ASTPair& pair) {
  // One reference moved per step, as the pair's own steps move it.
  for (antlr::ASTRef* at = RefMyAST::recordOf(pair.child); at != nullptr;) {
    if (!plain(at->ptr)) {
      pair.advanceChildToEnd();
      return;
    }
    antlr::ASTRef* next = recordOf(static_cast<MyAST*>(at->ptr)->right);
    if (next == nullptr) return;
    replace(pair.child, next->increment());
    at = next;
  }
}

void MyAST::makeASTRoot(antlr::ASTFactory& factory, antlr::ASTPair& pair, const RefMyAST& root) {
  antlr::ASTRef* made = root.record();
  if (made == nullptr) return;
  // The pair's tree goes after the node's last child.
  antlr::ASTRef* tree = RefMyAST::recordOf(pair.root);
  antlr::RefBaseAST* link = plain(made->ptr) ? &static_cast<MyAST*>(made->ptr)->down : nullptr;
  while (tree != nullptr && link != nullptr) {
    antlr::ASTRef* r = recordOf(*link);
    if (r == nullptr) break;
    link = plain(r->ptr) ? &static_cast<MyAST*>(r->ptr)->right : nullptr;
  }
  if (link == nullptr) {
    factory.makeASTRoot(pair, antlr::RefAST(root));
    return;
  }
  if (tree != nullptr) replace(*link, tree->increment());
  // The pair's child becomes the old root, then its last sibling.
  if (tree != RefMyAST::recordOf(pair.child)) replace(pair.child, tree != nullptr ? tree->increment() : nullptr);
  advanceChildToEnd(pair);
  if (made != tree) replace(pair.root, made->increment());
}

antlr::RefAST MyAST::make(antlr::ASTFactory& factory, TreeNodes* nodes) {
  antlr::ASTRef* root = RefMyAST::recordOf(nodes->root_);
  antlr::ASTRef* children = RefMyAST::recordOf(nodes->children_);
  if (nodes->count_ != 2 || (root != nullptr && !plain(root->ptr)) || (children != nullptr && !plain(children->ptr))) {
    std::vector<antlr::RefAST> list;
    if (nodes->count_ > 0) list.push_back(nodes->root_);
    if (nodes->count_ > 1) list.push_back(nodes->children_);
    return factory.make(list);
  }
  if (root == nullptr) {
    antlr::RefAST list;
    TreeNodes::exchange(list, nodes->children_);
    return list;
  }
  auto* node = static_cast<MyAST*>(root->ptr);
  replace(node->down, nullptr);
  if (children != nullptr) replace(node->down, children->increment());
  antlr::RefAST tree;
  TreeNodes::exchange(tree, nodes->root_);
  return tree;
}

void* MyAST::operator new(std::size_t size) { return ParsePool::allocate(size); }
void MyAST::operator delete(void* block) noexcept { ParsePool::releaseObject(block, sizeof(antlr::ASTRef)); }

MyAST::MyAST(const MyAST& other)
    : antlr::CommonAST(other),
      line_(other.line_),
      column_(other.column_),
      endLine_(other.endLine_),
      endColumn_(other.endColumn_) {
  if (other.textData_ != nullptr) setTextView(other.textView());
}

void MyAST::setText(const std::string& txt) { setTextView(txt); }

void MyAST::setTextView(std::string_view txt) {
  // A text that fits in place needs no memory of its own.
  ParsePool* pool = txt.size() > 15 ? ParsePool::ownerOf(this) : nullptr;
  if (pool == nullptr) {
    textData_ = nullptr;
    textSize_ = 0;
    text.assign(txt.data(), txt.size());
    return;
  }
  text.clear();
  textData_ = pool->copyText(txt.data(), txt.size());
  textSize_ = txt.size();
}

// Releasing a node releases its children and siblings. Left to the reference
// counts that recurses once per node, and sibling chains (the equations of a
// section, the elements of a list) can be very long. So the nodes that this
// node holds the last reference to are detached here and released one by one
// from a work list, each with nothing left below it.
MyAST::~MyAST() {
  // One work list per thread, kept between trees so that releasing a tree
  // does not grow a new one. It holds the last references to detached
  // nodes; a release nested in another (through a node of another class)
  // works on the top of the same list.
  thread_local std::vector<antlr::ASTRef*> pending;
  const size_t bottom = pending.size();
  auto take = [](antlr::RefBaseAST& link) {
    antlr::ASTRef* ref = refOf(link);
    if (ref == nullptr) return;
    // Only nodes of this very class held by this link alone are detached (a
    // cheap exact type test); other nodes release their links themselves.
    if (ref->count == 1 && typeid(*ref->ptr) == typeid(MyAST)) {
      detach(link);
      pending.push_back(ref);
    } else {
      link = antlr::RefBaseAST();
    }
  };
  take(down);
  take(right);
  while (pending.size() > bottom) {
    antlr::ASTRef* ref = pending.back();
    pending.pop_back();
    auto* node = static_cast<MyAST*>(ref->ptr);
    // The child goes first (it is taken last): the release then follows the
    // order in which the parse made the nodes, which the memory prefetch
    // follows well.
    take(node->right);
    take(node->down);
    // The node has nothing left below it: freeing the count record frees it.
    // A node that shares its pool block with its record is destroyed and
    // the block given back here, as the record's release would do.
    if (ParsePool::owns(ref) && reinterpret_cast<char*>(node) == reinterpret_cast<char*>(ref) + sizeof(antlr::ASTRef)) {
      node->~MyAST();
      ParsePool::release(ref);
    } else {
      delete ref;
    }
  }
}

void MyAST::initialize(int t, const std::string& txt) {
  setType(t);
  setTextView(txt);
  line_ = 0;
  column_ = 0;
}

void MyAST::initialize(antlr::RefToken t) {
  if (const parse_input::PooledToken* token = parse_input::pooledToken(t)) {
    initializeFrom(*token);
    return;
  }
  setType(t->getType());
  setText(t->getText());
  line_ = t->getLine();
  column_ = t->getColumn();
}

int MyAST::line() const {
  if (line_ != 0) return line_;
  RefMyAST child = RefMyAST(getFirstChild());
  if (child) return child->line();
  return 0;
}

void MyAST::set_line(int l) { line_ = l; }

int MyAST::column() const {
  if (column_ != 0) return column_;
  RefMyAST child = RefMyAST(getFirstChild());
  if (child) return child->column();
  return 0;
}

void MyAST::set_column(int c) { column_ = c; }

int MyAST::end_line() const {
  if (endLine_ != 0) return endLine_;
  RefMyAST sibling = RefMyAST(getNextSibling());
  if (sibling) return sibling->line();
  RefMyAST child = RefMyAST(getFirstChild());
  if (child) return child->line();
  return 0;
}

void MyAST::set_end_line(int l) {
  if (l != 0) endLine_ = l;
}

int MyAST::end_column() const {
  if (endColumn_ != 0) return endColumn_;
  RefMyAST sibling = RefMyAST(getNextSibling());
  if (sibling) return sibling->column();
  RefMyAST child = RefMyAST(getFirstChild());
  if (child) return child->column();
  return 0;
}

void MyAST::set_end_column(int c) {
  if (c != 0) endColumn_ = c;
}

void MyAST::initialize_from_ast(RefMyAST other) {
  setType(other->getType());
  setText(other->getText());
  line_ = other->line();
  column_ = other->column();
}

RefMyAST MyAST::clone() {
  MyAST* copy = new MyAST();
  copy->setType(getType());
  copy->setTextView(textView());
  copy->line_ = line_;
  copy->column_ = column_;
  copy->endLine_ = endLine_;
  copy->endColumn_ = endColumn_;
  return RefMyAST(copy);
}

MyAST* MyAST::pooledNode() {
  // In a parse the node and its count record share one pool block, the record
  // first; the runtime frees the record with a plain delete, which gives pool
  // blocks back to their pool, and the record's release frees the node.
  void* block = ParsePool::allocateCounted(sizeof(antlr::ASTRef), sizeof(MyAST));
  if (block == nullptr) return nullptr;
  auto* node = ::new (static_cast<char*>(block) + sizeof(antlr::ASTRef)) MyAST();
  makeRecord(block, node);
  return node;
}

antlr::RefAST MyAST::factory() {
  if (MyAST* node = pooledNode()) return handleOn(pooledRecord(node));
  return antlr::RefAST(new MyAST());
}
