// The scope path of an environment and its dotted text.
//
// Lookup and instantiation ask for the path of the scope they work in at
// nearly every step, and a path of D scopes is D nodes: built afresh each
// time, a class D packages deep costs time and memory quadratic in D. So a
// frame met as an enclosing scope keeps, in its memo, the paths of the
// scopes directly inside it by name; the path of a scope is then found in
// the memo of the frame around it and shared by every caller. A memo holds
// only while the frame sits under the same enclosing frames: it names the
// memo of the frame around it, and one that names another is remade.
#include <unordered_map>

#include "frontend/Env.hpp"
#include "frontend/Env/internal.hpp"
#include "runtime/PrintBuffer.hpp"

namespace Env {

struct ScopeMemo {
  // The memo of the next frame outwards; null right inside the top-level
  // frame.
  std::shared_ptr<ScopeMemo> outer;
  struct Inner {
    Absyn::Path path;
    std::optional<std::string> text;
    internal::CacheLink link = {};
  };
  std::unordered_map<Ident, Inner> inner;
};

namespace {

ScopeMemo& memoOf(const Env& env, size_t i) { return *env[i]->scopeMemo.memo; }

const Ident& nameOf(const Env& env, size_t i) { return *env[i]->scopeName; }

// The number of named frames of env: 0 unless env is named frames above one
// unnamed outermost frame. On the way the memos of env[1] .. env[n - 1] are
// made to hold for env: each names the memo of the frame around it. Only a
// named frame gets a memo, so a frame whose memo holds needs no look at its
// name.
size_t settleMemos(const Env& env) {
  if (env.empty() || env.back()->scopeName) return 0;
  const size_t n = env.size() - 1;
  const std::shared_ptr<ScopeMemo>* outer = nullptr;
  for (size_t i = n; i-- > 1;) {
    std::shared_ptr<ScopeMemo>& m = env[i]->scopeMemo.memo;
    if (!m || m->outer.get() != (outer ? outer->get() : nullptr)) {
      if (!env[i]->scopeName) return 0;
      m = std::make_shared<ScopeMemo>();
      if (outer) m->outer = *outer;
    }
    outer = &m;
  }
  return n > 0 && env[0]->scopeName ? n : 0;
}

// The entry of the scope env[i..] in the memo of env[i + 1] (i + 1 < n, the
// memos settled). Missing entries further out are made on the way, from
// the outermost missing one inwards.
ScopeMemo::Inner& innerEntry(const Env& env, size_t i, size_t n) {
  auto found = memoOf(env, i + 1).inner.find(nameOf(env, i));
  if (found != memoOf(env, i + 1).inner.end()) return found->second;
  size_t j = i;
  while (j + 2 < n && !memoOf(env, j + 2).inner.count(nameOf(env, j + 1))) ++j;
  Absyn::Path p = j + 2 == n ? Absyn::Path(Absyn::IDENT{nameOf(env, j + 1)})
                             : memoOf(env, j + 2).inner.at(nameOf(env, j + 1)).path;
  for (size_t k = j + 1; k-- > i;) {
    p = Absyn::joinPaths(p, Absyn::IDENT{nameOf(env, k)});
    memoOf(env, k + 1).inner.emplace(nameOf(env, k), ScopeMemo::Inner{p, std::nullopt, {}});
  }
  return memoOf(env, i + 1).inner.at(nameOf(env, i));
}

// The dotted text of env's scope path; nullopt for the top-level scope.
std::optional<std::string> envPathText(const Env& env) {
  const size_t n = settleMemos(env);
  if (n == 0) return std::nullopt;
  if (n == 1) return nameOf(env, 0);
  ScopeMemo::Inner& e = innerEntry(env, 0, n);
  if (!e.text) e.text = Absyn::pathString(e.path);
  return *e.text;
}

}  // namespace

size_t internal::namedFrames(const Env& env) { return settleMemos(env); }

internal::ScopeEntry internal::scopeEntry(const Env& env, size_t i, size_t n) {
  ScopeMemo::Inner& e = innerEntry(env, i, n);
  return {&e.path, &e.link};
}

std::optional<Absyn::Path> getEnvPath(const Env& env) {
  const size_t n = settleMemos(env);
  if (n == 0) return std::nullopt;
  if (n == 1) return Absyn::IDENT{nameOf(env, 0)};
  return innerEntry(env, 0, n).path;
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
