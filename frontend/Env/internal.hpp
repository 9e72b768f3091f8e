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

// The deepest scope whose plain path (and text) the scope-path memo keeps:
// deeper ones keep only their shared scope path (see paths.cpp).
constexpr size_t plainPathDepth = 32;

// The number of named frames of env: 0 when env has no scope path.
size_t namedFrames(const Env& env);

// The memo entry of the scope whose innermost node is node, for a node of
// at least two named frames (the scope right inside the top-level scope has
// none): its path (null past plainPathDepth) and cache link.
struct ScopeEntry {
  const Absyn::Path* path;
  CacheLink* link;
};
ScopeEntry scopeEntry(const ENV_NODE* node);

}  // namespace Env::internal
