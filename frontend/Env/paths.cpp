// The scope path of an environment and its dotted text.
//
// Lookup and instantiation ask for the path of the scope they work in at
// nearly every step, and a path of D scopes is D nodes: built afresh each
// time, a class D packages deep costs time quadratic in D. So a node of an
// environment met as an enclosing scope keeps, in its memo, the paths of
// the scopes directly inside it by name; the path of a scope is then found
// in the memo of the node around it and shared by every caller. The nodes
// outside a node never change, so a memo holds while it lives.
//
// A plain path of a scope shares nothing with the path of the scope around
// it, so the memo keeps plain paths (and their texts) only for scopes up to
// internal::plainPathDepth deep: past that, D nested scopes would hold
// D * D / 2 nodes. Every entry keeps its path as a shared scope path (the
// path around it and its last name), which the class states of deep scopes
// hold; a plain path of a deeper scope is made where it is asked for.
#include <unordered_map>

#include "frontend/Env.hpp"
#include "frontend/Env/internal.hpp"
#include "frontend/Env/scope_queries.hpp"
#include "base/PrintBuffer.hpp"
#include "model/ClassInf.hpp"

namespace Env {

struct ScopeMemo {
  struct Inner {
    // Absent past internal::plainPathDepth.
    std::optional<Absyn::Path> path;
    // pathTextNumber(path).
    long number;
    ClassInf::ScopePath scope;
    // The first identifier: the name of the outermost named frame, which
    // the node the memo lives in holds.
    const Ident* first;
    std::optional<std::string> text = std::nullopt;
    internal::CacheLink link = {};
  };
  std::unordered_map<Ident, Inner> inner;
};

namespace {

// The numbers of path texts: by the number of the text without its last
// identifier and that identifier.
struct TextNumbers {
  struct Key {
    long prefix;
    std::string name;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const noexcept {
      return std::hash<std::string>()(k.name) ^ (static_cast<size_t>(k.prefix) * 0x9e3779b97f4a7c15ULL);
    }
  };
  std::unordered_map<Key, long, KeyHash> numbers;

  long number(long prefix, const std::string& name) {
    auto [it, added] = numbers.try_emplace(Key{prefix, name}, 0);
    if (added) it->second = static_cast<long>(numbers.size());
    return it->second;
  }
};

// Never emptied: a number handed out may be held in any table of keys.
TextNumbers& textNumbers() {
  static TextNumbers* t = new TextNumbers();
  return *t;
}

ScopeMemo& memoOf(const ENV_NODE* n) {
  if (!n->memo) n->memo = std::make_shared<ScopeMemo>();
  return *n->memo;
}

const Ident& nameOf(const ENV_NODE* n) { return *n->frame->scopeName; }

// The entry of the scope at node n (n->namedFrames >= 2) in the memo of the
// node around it. Missing entries further out are made on the way, from the
// outermost missing one inwards.
ScopeMemo::Inner& innerEntry(const ENV_NODE* n) {
  {
    ScopeMemo& m = memoOf(n->next.node());
    auto found = m.inner.find(nameOf(n));
    if (found != m.inner.end()) return found->second;
  }
  // The nodes from n outwards whose entries are missing.
  std::vector<const ENV_NODE*> missing{n};
  const ScopeMemo::Inner* known = nullptr;
  for (const ENV_NODE* o = n->next.node(); o->namedFrames >= 2; o = o->next.node()) {
    ScopeMemo& m = memoOf(o->next.node());
    auto found = m.inner.find(nameOf(o));
    if (found != m.inner.end()) {
      known = &found->second;
      break;
    }
    missing.push_back(o);
  }
  // The path of the scope around the outermost missing one.
  const ENV_NODE* around = missing.back()->next.node();
  std::optional<Absyn::Path> p;
  long number;
  ClassInf::ScopePath scope;
  const Ident* first;
  if (known) {
    p = known->path;
    number = known->number;
    scope = known->scope;
    first = known->first;
  } else {
    first = &nameOf(around);
    p = Absyn::IDENT{nameOf(around)};
    number = textNumbers().number(0, nameOf(around));
    scope = std::make_shared<const ClassInf::ScopePathNode>(
        ClassInf::ScopePathNode{nullptr, nameOf(around), number, 1});
  }
  ScopeMemo::Inner* e = nullptr;
  for (size_t k = missing.size(); k-- > 0;) {
    const ENV_NODE* m = missing[k];
    number = textNumbers().number(number, nameOf(m));
    scope = std::make_shared<const ClassInf::ScopePathNode>(
        ClassInf::ScopePathNode{scope, nameOf(m), number, m->namedFrames});
    if (p && m->namedFrames <= internal::plainPathDepth)
      p = Absyn::joinPaths(*p, Absyn::IDENT{nameOf(m)});
    else
      p.reset();
    e = &memoOf(m->next.node()).inner.emplace(nameOf(m), ScopeMemo::Inner{p, number, scope, first}).first->second;
  }
  return *e;
}

// The dotted text of a shared scope path, made without the plain path.
std::string scopePathText(const ClassInf::ScopePathNode& node) {
  std::vector<const std::string*> names;
  names.reserve(node.length);
  size_t length = 0;
  for (const ClassInf::ScopePathNode* o = &node; o; o = o->outer.get()) {
    names.push_back(&o->name);
    length += o->name.size() + 1;
  }
  std::string text;
  text.reserve(length);
  for (size_t i = names.size(); i-- > 0;) {
    text += *names[i];
    if (i > 0) text += '.';
  }
  return text;
}

// The dotted text of env's scope path; nullopt for the top-level scope.
std::optional<std::string> envPathText(const Env& env) {
  const size_t n = internal::namedFrames(env);
  if (n == 0) return std::nullopt;
  if (n == 1) return nameOf(env.node());
  ScopeMemo::Inner& e = innerEntry(env.node());
  if (!e.path) return scopePathText(*e.scope);
  if (!e.text) e.text = Absyn::pathString(*e.path);
  return *e.text;
}

}  // namespace

size_t internal::namedFrames(const Env& env) { return env.empty() ? 0 : env.node()->namedFrames; }

internal::ScopeEntry internal::scopeEntry(const ENV_NODE* node) {
  ScopeMemo::Inner& e = innerEntry(node);
  return {e.path ? &*e.path : nullptr, &e.link};
}

std::optional<Absyn::Path> getEnvPath(const Env& env) {
  const size_t n = internal::namedFrames(env);
  if (n == 0) return std::nullopt;
  if (n == 1) return Absyn::IDENT{nameOf(env.node())};
  const ScopeMemo::Inner& e = innerEntry(env.node());
  if (e.path) return e.path;
  return ClassInf::scopePathToPath(*e.scope);
}

const Ident* firstScopeName(const Env& env) {
  const size_t n = internal::namedFrames(env);
  if (n == 0) return nullptr;
  if (n == 1) return &nameOf(env.node());
  return innerEntry(env.node()).first;
}

ClassInf::StatePath getEnvStatePath(const Env& env) {
  const size_t n = internal::namedFrames(env);
  if (n >= 2) {
    const ScopeMemo::Inner& e = innerEntry(env.node());
    if (e.path) return *e.path;
    return ClassInf::StatePath(e.scope);
  }
  return getEnvName(env);
}

long pathTextNumber(const std::optional<Absyn::Path>& path) {
  if (!path) return 0;
  // The text leaves out the marks of fully qualified parts.
  long number = 0;
  for (const Absyn::Path* p = &*path;;) {
    if (const Absyn::FULLYQUALIFIED* fq = p->is<Absyn::FULLYQUALIFIED>()) {
      p = &fq->path;
    } else if (const Absyn::QUALIFIED* q = p->is<Absyn::QUALIFIED>()) {
      number = textNumbers().number(number, q->name);
      p = &q->path;
    } else {
      return textNumbers().number(number, p->as<Absyn::IDENT>().name);
    }
  }
}

long instancePathNumber(const Env& env) {
  if (inModifiedInstance(env)) return pathTextNumber(getInstancePath(env));
  const size_t n = internal::namedFrames(env);
  if (n == 0) return 0;
  if (n == 1) return textNumbers().number(0, nameOf(env.node()));
  return innerEntry(env.node()).number;
}

std::string printEnvPathStr(const Env& env) {
  std::optional<std::string> text = envPathText(env);
  return text ? std::move(*text) : std::string("<global scope>");
}

void printEnvPath(const Env& env) {
  std::optional<std::string> text = envPathText(env);
  PrintBuffer::append(text ? std::move(*text) : std::string("TOPENV"));
}

}  // namespace Env
