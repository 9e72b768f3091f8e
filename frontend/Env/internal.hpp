// Helpers shared by the source files of module Env (not part of its
// interface): the link between the scope-path memo of the frames and the
// nodes of the environment cache's scope tree.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frontend/Env.hpp"

namespace Env::internal {

// The cache node of a scope, kept with the scope's path in the memo of the
// frame around it: the node holds in the tree numbered tree, which is
// never reused for another tree.
struct CacheLink {
  uint64_t tree = 0;
  const SCOPE_NODE* node = nullptr;
  // Whether the node and each one above it is the first child of its parent.
  bool firstChildren = false;
};

// The number of named frames of env: 0 when env has no scope path. The
// memos of the frames are made to hold for env on the way.
size_t namedFrames(const Env& env);

// The memo entry of the scope env[i..], for i + 1 < n = namedFrames(env)
// (the top-level scope env[n - 1..] has none): its path and cache link.
struct ScopeEntry {
  const Absyn::Path* path;
  CacheLink* link;
};
ScopeEntry scopeEntry(const Env& env, size_t i, size_t n);

}  // namespace Env::internal
