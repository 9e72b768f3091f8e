// Frames and scopes: opening scopes, adding and updating entries, and the
// names and paths derived from an environment.
#include <unordered_map>

#include "frontend/Env.hpp"
#include "base/Builtin.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Env {

namespace {

// Set before the other modules are initialised, so a nested or repeated call of initModule returns
// at once.
bool initialised = false;

// The frame with one field replaced; the others are shared.
Frame withTree(const Frame& f, AvlTree classesAndVars) {
  FRAME r = *f;
  r.classesAndVars = std::move(classesAndVars);
  return r;
}

// env with its innermost frame replaced.
Env replaceFirst(const Env& env, Frame first) { return env.withFront(std::move(first)); }

// The number of named frames of the list frame, rest (see ENV_NODE).
size_t namedFramesOf(const Frame& frame, const Env& rest) {
  // The count is nonzero only while the outermost frame is unnamed and all frames in front of it
  // are named. With an unnamed top, adding a gives 1 and adding b gives 2; an unnamed frame added
  // next gives 0, and the count stays 0 for whatever is put in front of it.
  if (rest.empty() || !frame->scopeName) return 0;
  const ENV_NODE* n = rest.node();
  if (n->size == 1) return n->frame->scopeName ? 0 : 1;
  return n->namedFrames ? n->namedFrames + 1 : 0;
}

DAE::ComponentRef emptyCref() { return DAE::CREF_IDENT{"", DAE::ET_OTHER{}, {}}; }

// The frames first[0] .. first[n-1], innermost first, in front of rest.
Env inFront(const Frame* first, size_t n, Env rest) {
  // Builds from the back, because a node can only be made once its rest exists. The nodes of rest
  // are shared, and n == 0 returns rest itself.
  for (size_t i = n; i-- > 0;) rest = Env(first[i], rest);
  return rest;
}

}  // namespace

// Size, last node, named-frame count and the two scope flags are derived from the frame and the
// first node of rest alone, so adding a frame never walks the list. A changed frame therefore
// needs a new node, or these cached values would no longer match it.
Env::Env(Frame frame, const Env& rest)
    : node_(ENV_NODE{frame, rest, rest.size() + 1, rest.empty() ? nullptr : rest.node()->last,
                     namedFramesOf(frame, rest),
                     frame->modifiedInstance || (!rest.empty() && rest.node()->inModifiedInstance),
                     frame->componentPath || (!rest.empty() && rest.node()->inComponentScope)}) {
  ENV_NODE& n = const_cast<ENV_NODE&>(node_.as<ENV_NODE>());
  // The outermost node is its own last node, and its address is known only after it has been
  // built. Nodes added in front copy the pointer from rest.
  if (n.last == nullptr) n.last = &n;
}

Env Env::fromFrames(const std::vector<Frame>& frames) { return inFront(frames.data(), frames.size(), Env()); }

Env::Env(std::initializer_list<Frame> frames) : Env(inFront(frames.begin(), frames.size(), Env())) {}

Env::Env(const_iterator first, const_iterator last) {
  // A range that runs to the end of a list is already a list of its own, so it is shared. A range
  // that stops earlier needs new nodes, since the existing ones link on to the frames behind it.
  if (last == const_iterator()) {
    *this = first.env();
    return;
  }
  *this = Env(std::vector<Frame>(first, last));
}

Env::Env(const_iterator first, const_iterator last, const Env& rest) {
  const std::vector<Frame> frames(first, last);
  *this = inFront(frames.data(), frames.size(), rest);
}

// Replaces frame i, counted from the innermost. The i nodes in front are rebuilt and those behind
// are shared: with i = 2 in a list of five, two nodes are rebuilt, one is new and two are shared.
// An index at or past the size fails.
Env Env::withFrame(size_t i, Frame frame) const {
  std::vector<Frame> front;
  const Env* e = this;
  for (; !e->empty() && front.size() < i; e = &e->node()->next) front.push_back(e->front());
  if (e->empty()) fail();
  return inFront(front.data(), front.size(), Env(std::move(frame), e->rest()));
}

// The list that starts at frame i. For a nonempty environment i may equal the size, which gives
// the empty list; a larger i fails.
const Env& Env::at(size_t i) const {
  if (empty()) fail();
  if (i == 0) return *this;
  const Env* e;
  size_t k;
  // The cursor remembers the last position reached, so a loop over rising indices takes one step
  // per call. The links lead outwards only, so a smaller index has to start again from the front.
  if (cursor_ != nullptr && cursorIndex_ <= i) {
    e = cursor_;
    k = cursorIndex_;
  } else {
    e = &node()->next;
    k = 1;
  }
  for (; k < i && !e->empty(); ++k) e = &e->node()->next;
  // The walk ran out of frames before index i. With three frames, i = 3 ends with k = 3 on the
  // empty list and passes, while i = 4 stops at k = 3 and fails.
  if (k < i) fail();
  cursor_ = e;
  cursorIndex_ = i;
  return *e;
}

const Frame& Env::operator[](size_t i) const {
  const Env& e = at(i);
  // An index equal to the size gets through at() but has no frame.
  if (e.empty()) fail();
  return e.node()->frame;
}

Env Env::from(size_t i) const {
  // Handled before at(), which fails on an empty environment even for index 0.
  if (i == 0) return *this;
  return at(i);
}

Env Env::rest() const { return empty() ? Env() : node()->next; }

Env Env::withFront(Frame frame) const {
  if (empty()) fail();
  return Env(std::move(frame), node()->next);
}

bool operator==(const Env& a, const Env& b) {
  if (a.size() != b.size()) return false;
  const ENV_NODE* x = a.node();
  const ENV_NODE* y = b.node();
  // Equal sizes keep both walks in step. Once they meet in a shared node everything behind it is
  // the same, so the comparison ends there; without a shared node they meet at the end of the
  // lists.
  for (; x != y; x = x->next.node(), y = y->next.node())
    if (!(x->frame == y->frame)) return false;
  return true;
}

void initModule() {
  if (initialised) return;
  initialised = true;
  Absyn::initModule();
  SCode::initModule();
  DAE::initModule();
}

Frame newFrame(bool encapsulated) {
  // The fields after encapsulated are not listed and take their defaults, so a new frame carries
  // no instance or component marks.
  return FRAME{std::nullopt, avlTreeNew(), avlTreeNew(), {}, {}, {{}, emptyCref()}, {},
               encapsulated};
}

Env openScope(const Env& env, bool encapsulated, const std::optional<Ident>& name) {
  FRAME f = *newFrame(encapsulated);
  f.scopeName = name;
  return Env(Frame(std::move(f)), env);
}

Frame topFrame(const Env& env) {
  if (env.empty()) fail();
  return env.back();
}

Env enclosingScopeEnv(const Env& env) {
  return env.rest();
}

Env stripForLoopScope(const Env& env) {
  // Only the leading run of loop frames is dropped. The first unnamed or differently named frame
  // ends it, and a loop frame further out stays.
  Env::const_iterator i = env.begin();
  while (i != env.end() && (*i)->scopeName && *(*i)->scopeName == forScopeName) ++i;
  return Env(i, env.end());
}

Env extendFrameC(const Env& env, const SCode::Class& cls,
                 const SCode::BaseClassPath& inheritedFrom) {
  try {
    if (env.empty()) fail();
    // The entry holds the environment as it was before this class was added. After adding A and
    // then B, the environment stored with B contains A but not B, and the one stored with A
    // contains neither.
    AvlTree t = avlTreeAdd(env[0]->classesAndVars, cls->name, CLASS{cls, env, inheritedFrom});
    return replaceFirst(env, withTree(env[0], std::move(t)));
  } catch (const Failure&) {
    // The message is only a trace; the failure still reaches the caller.
    print("extend_frame_c FAILED\n");
    throw;
  }
}

Env extendFrameClasses(const Env& env, const std::vector<SCode::Class>& classes) {
  Env r = env;
  for (const SCode::Class& c : classes) r = extendFrameC(r, c);
  return r;
}

Env extendFrameV(const Env& env, const Types::Var& variable,
                 const std::optional<Declaration>& declaration, InstStatus status,
                 const Env& componentEnv) {
  if (env.empty()) fail();
  const Frame& f = env[0];
  try {
    AvlTree t = avlTreeAdd(f->classesAndVars, variable.name,
                           VAR{variable, declaration, status, componentEnv, std::nullopt});
    return replaceFirst(env, withTree(f, std::move(t)));
  } catch (const Failure&) {
  }
  // A failed add is tolerated when the name already has an entry: the environment comes back
  // unchanged. Without such an entry the call fails.
  if (avlTreeFind(f->classesAndVars, variable.name)) return env;
  fail();
}

Env extendFrameForIterator(const Env& env, const Ident& name, const Types::Type& type,
                           const Types::Binding& binding, SCode::Variability variability) {
  bool isConst;
  // Only VAR and CONST are accepted; another variability fails. CONST makes the iterator
  // read-only, VAR leaves it writable.
  if (variability == SCode::Variability::VAR)
    isConst = false;
  else if (variability == SCode::Variability::CONST)
    isConst = true;
  else
    fail();
  Types::Attributes attr{false,
                         false,
                         isConst ? SCode::Accessibility::READ_ONLY : SCode::Accessibility::READ_WRITE,
                         variability,
                         Absyn::Direction::BIDIR,
                         Absyn::InnerOuter::UNSPECIFIED};
  Types::Var v{name, attr, isConst, type, binding};
  return extendFrameV(env, v, std::nullopt, InstStatus::UNTYPED, {});
}

Env extendFrameT(const Env& env, const Ident& name, const Types::Type& type) {
  if (env.empty()) fail();
  const Frame& f = env[0];
  std::vector<Types::Type> overloads{type};
  // Earlier overloads of the name are kept behind the new one: adding t1 and then t2 gives the
  // list t2, t1.
  if (const Item* old = avlTreeFind(f->functionTypes, name))
    if (const TYPE* t = old->is<TYPE>())
      overloads.insert(overloads.end(), t->overloads.begin(), t->overloads.end());
  FRAME r = *f;
  r.functionTypes = avlTreeAdd(f->functionTypes, name, TYPE{std::move(overloads)});
  return replaceFirst(env, std::move(r));
}

bool memberImportList(const std::vector<Item>& items, const Absyn::Import& import) {
  for (const Item& it : items)
    if (const IMPORT* i = it.is<IMPORT>())
      if (i->importClause == import) return true;
  return false;
}

Env extendFrameI(const Env& env, const Absyn::Import& import) {
  // An empty environment is returned as it is here rather than failing. Duplicates are looked for
  // in the innermost frame only, so an import of an enclosing scope may be repeated.
  if (env.empty() || memberImportList(env[0]->imports, import)) return env;
  FRAME r = *env[0];
  r.imports.insert(r.imports.begin(), IMPORT{import});
  return replaceFirst(env, std::move(r));
}

Env extendFrameDefunit(const Env& env, const SCode::Element& element) {
  if (env.empty()) fail();
  FRAME r = *env[0];
  r.unitDefinitions.insert(r.unitDefinitions.begin(), element);
  return replaceFirst(env, std::move(r));
}

Env addBcFrame(const Env& env, const Env& baseEnv) {
  if (env.empty() || baseEnv.empty()) fail();
  FRAME r = *env[0];
  // Only the innermost frame of baseEnv is taken, and it goes in front of the base class frames
  // added before.
  r.baseClassFrames = Env(baseEnv[0], r.baseClassFrames);
  return replaceFirst(env, std::move(r));
}

Env updateFrameV(const Env& env, const Types::Var& variable, InstStatus status,
                 const Env& componentEnv, const std::optional<Types::Mod>& elementsMod) {
  // The innermost frame that holds a variable of that name is updated; the
  // frames in front of it are kept as they are.
  std::vector<Frame> front;
  for (Env::const_iterator i = env.begin(); i != env.end(); ++i) {
    const Frame& f = *i;
    const Item* old = avlTreeFind(f->classesAndVars, variable.name);
    const VAR* v = old ? old->is<VAR>() : nullptr;
    // An entry of that name that is not a variable counts as absent, and the search goes on
    // outwards.
    if (!v) {
      front.push_back(f);
      continue;
    }
    AvlTree t;
    try {
      // The declaration is carried over from the old entry; the variable, status, component
      // environment and modification come from the caller.
      t = avlTreeAdd(f->classesAndVars, variable.name,
                     VAR{variable, v->declaration, status, componentEnv, elementsMod});
    } catch (const Failure&) {
      return env;
    }
    return inFront(front.data(), front.size(), Env(withTree(f, std::move(t)), i.env().rest()));
  }
  // An unknown variable is not an error: the environment comes back unchanged.
  return env;
}

// Builds a new tree of the same shape, so keys and heights carry over and no rebalancing is
// needed. The old tree is left untouched for the environments that still share it.
AvlTree updateEnvClassesInTree(const AvlTree& tree, const Env& classEnv) {
  const AVL_NODE& n = *tree;
  std::optional<AvlTree> l = updateEnvClassesInTreeOpt(n.left, classEnv);
  std::optional<AvlTree> r = updateEnvClassesInTreeOpt(n.right, classEnv);
  std::optional<AvlEntry> e = n.entry;
  if (e)
    if (const CLASS* c = e->item.is<CLASS>()) e->item = CLASS{c->classDef, classEnv, c->inheritedFrom};
  return AVL_NODE{std::move(e), n.height, std::move(l), std::move(r)};
}

std::optional<AvlTree> updateEnvClassesInTreeOpt(const std::optional<AvlTree>& tree,
                                                 const Env& classEnv) {
  if (!tree) return std::nullopt;
  return updateEnvClassesInTree(*tree, classEnv);
}

Env updateEnvClasses(const Env& env, const Env& classEnv) {
  if (env.empty()) fail();
  // Only classes of the innermost frame are redirected, and they point at classEnv as passed in,
  // not at the environment returned here.
  return replaceFirst(env, withTree(env[0], updateEnvClassesInTree(env[0]->classesAndVars, classEnv)));
}

Env markModifiedInstance(const Env& env, const std::optional<Absyn::Path>& instancePath,
                         bool throughComponent, bool ownValues) {
  if (env.empty()) fail();
  FRAME r = *env[0];
  r.modifiedInstance = true;
  r.instancePath = instancePath;
  // The two flags exclude each other: the first holds only with an instance path, the second only
  // without one.
  r.instanceThroughComponent = instancePath && throughComponent;
  r.ownValues = !instancePath && ownValues;
  return replaceFirst(env, std::move(r));
}

bool instanceThroughComponent(const Env& env) {
  // The innermost marked frame decides, even when a marked frame further out would answer
  // differently.
  for (const Frame& f : env)
    if (f->modifiedInstance) return f->instancePath && f->instanceThroughComponent;
  return false;
}

Env markComponentScope(const Env& env, const Absyn::Path& path,
                       std::vector<Ident> plainClasses, std::vector<Ident> innerClasses,
                       std::optional<Absyn::Path> innerInstance, std::vector<Ident> instanceFunctions) {
  if (env.empty()) fail();
  FRAME r = *env[0];
  r.componentPath = path;
  r.plainClasses = std::move(plainClasses);
  r.innerClasses = std::move(innerClasses);
  r.innerInstance = std::move(innerInstance);
  r.instanceFunctions = std::move(instanceFunctions);
  return replaceFirst(env, std::move(r));
}

namespace {

// A process-wide table of functions by path, valid for one top frame at a time. The instantiated
// class is kept apart from it and survives when the table is emptied.
struct InstanceFunctions {
  std::optional<Frame> top;
  std::unordered_map<std::string, std::pair<Env, SCode::Class>> byPath;
  std::optional<Absyn::Path> instantiated;
};

InstanceFunctions& instanceFunctions() {
  static InstanceFunctions t;
  return t;
}

std::string instanceFunctionKey(const Absyn::Path& path) {
  const Absyn::FULLYQUALIFIED* fq = path.is<Absyn::FULLYQUALIFIED>();
  // The fully qualified wrapper is removed, so a path finds the same entry with or without it.
  return Absyn::pathString(fq != nullptr ? fq->path : path);
}

}  // namespace

void addInstanceFunction(const Absyn::Path& path, const Env& env, const SCode::Class& cls) {
  if (env.empty()) return;
  InstanceFunctions& t = instanceFunctions();
  // Entries belong to the top frame they were registered under. A different top node, even one
  // with equal contents, empties the table first.
  if (!t.top || !t.top->sameNode(env.back())) {
    t.byPath.clear();
    t.top = env.back();
  }
  // The first registration of a path wins; a later one leaves the entry unchanged.
  t.byPath.try_emplace(instanceFunctionKey(path), env, cls);
}

void forgetInstanceFunctions() {
  InstanceFunctions& t = instanceFunctions();
  t.byPath.clear();
  t.top.reset();
}

void setInstantiatedClass(const Absyn::Path& path) {
  const Absyn::FULLYQUALIFIED* fq = path.is<Absyn::FULLYQUALIFIED>();
  // Stored without the fully qualified wrapper, because belowInstantiatedClass uses it as the
  // front part of a longer path.
  instanceFunctions().instantiated = fq != nullptr ? fq->path : path;
}

Absyn::Path belowInstantiatedClass(const Absyn::Path& path) {
  const std::optional<Absyn::Path>& model = instanceFunctions().instantiated;
  return model ? Absyn::joinPaths(*model, path) : path;
}

std::optional<std::pair<Env, SCode::Class>> findInstanceFunction(const Absyn::Path& path) {
  InstanceFunctions& t = instanceFunctions();
  // Saves building the key string while nothing is registered.
  if (t.byPath.empty()) return std::nullopt;
  auto it = t.byPath.find(instanceFunctionKey(path));
  if (it == t.byPath.end()) return std::nullopt;
  return it->second;
}

// Reads the flag cached in the first node, which covers the enclosing frames too, so no walk is
// needed.
bool inModifiedInstance(const Env& env) { return !env.empty() && env.node()->inModifiedInstance; }

std::optional<Absyn::Path> getCacheScopePath(const Env& env) {
  // Inside a modified instance there is no scope path for the cache, so callers must handle an
  // empty result.
  if (inModifiedInstance(env)) return std::nullopt;
  return getEnvPath(env);
}

std::optional<Absyn::Path> getInstancePath(const Env& env) {
  if (!inModifiedInstance(env)) return getEnvPath(env);
  // Collects the frames inside the nearest marked frame, innermost first. They are joined in
  // reverse behind its instance path: scopes g in f in an instance with path M.x give M.x.f.g. The
  // marked frame's own name is not added, and an unnamed frame among those collected means there
  // is no path.
  std::vector<const Frame*> inner;
  for (const Frame& f : env) {
    if (!f->modifiedInstance) {
      inner.push_back(&f);
      continue;
    }
    if (!f->instancePath) break;
    Absyn::Path p = *f->instancePath;
    for (size_t j = inner.size(); j-- > 0;) {
      if (!(*inner[j])->scopeName) return std::nullopt;
      p = Absyn::joinPaths(p, Absyn::IDENT{*(*inner[j])->scopeName});
    }
    return p;
  }
  // Reached when the nearest marked frame has no instance path.
  return getEnvPath(env);
}

Absyn::Path joinEnvPath(const Env& env, const Absyn::Path& path) {
  std::optional<Absyn::Path> p = getEnvPath(env);
  return p ? Absyn::joinPaths(*p, path) : path;
}

Absyn::Path getEnvName(const Env& env) {
  if (std::optional<Absyn::Path> p = getEnvPath(env)) return *p;
  // The trace appears only under the failtrace flag; the call fails either way.
  if (ZubOptions::debugFlag("failtrace")) Debug::traceln("- Env.getEnvName failed");
  fail();
}

Ident getScopeName(const Env& env) {
  if (env.empty() || !env[0]->scopeName) fail();
  return *env[0]->scopeName;
}

Ident getClassName(const Env& env) { return getScopeName(env); }

std::vector<Ident> getScopeNames(const Env& env) {
  std::vector<Ident> r;
  r.reserve(env.size());
  // Unnamed frames get a placeholder, so the result has one name per frame and its indices match
  // those of the environment.
  for (const Frame& f : env) r.push_back(f->scopeName ? *f->scopeName : "-NONAME-");
  return r;
}

bool isTyped(InstStatus status) { return status != InstStatus::UNTYPED; }

}  // namespace Env
