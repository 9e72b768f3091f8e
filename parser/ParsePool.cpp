/*
 * Cuts small blocks from large chunks and reuses freed ones through one list per size class. A
 * scope makes its pool current for the thread, and scopes nest because each restores the previous
 * pool. The header before each object leads a release back to its own pool, whichever pool is
 * current then.
 */
#include "parser/ParsePool.hpp"

#include <cstdint>
#include <new>

namespace {

thread_local ParsePool* currentPool = nullptr;

// Chunks of ended parses, kept for the next parse on the same thread.
struct ChunkCache {
  std::vector<char*> chunks;
  ~ChunkCache() {
    for (char* chunk : chunks) ::operator delete(chunk);
  }
};
// At 256 KiB a chunk, a thread keeps at most 4 MiB between parses.
constexpr std::size_t cachedChunks = 16;
thread_local ChunkCache chunkCache;

// Every block starts with a header: the pool it belongs to (null for a heap
// block) and its size class. Sixteen bytes keep the object after it aligned as
// the heap would align it.
struct Header {
  ParsePool* pool;
  std::size_t sizeClass;
};

constexpr std::size_t headerBytes = sizeof(Header);

}  // namespace

ParsePool::Scope::Scope() : pool_(new ParsePool()), previous_(currentPool) { currentPool = pool_; }

ParsePool::Scope::~Scope() {
  currentPool = previous_;
  pool_->close();
}

ParsePool::~ParsePool() {
  for (char* chunk : chunks_) {
    if (chunkCache.chunks.size() < cachedChunks)
      chunkCache.chunks.push_back(chunk);
    else
      ::operator delete(chunk);
  }
}

void ParsePool::close() noexcept {
  closed_ = true;
  // With objects still live, the pool outlasts its scope and the last give deletes it.
  if (live_ == 0) delete this;
}

void* ParsePool::take(std::size_t bytes) {
  // Rounds up to whole granules: 36 bytes give (36 + 7) / 8 = class 5, a block of 40.
  const std::size_t sizeClass = (bytes + granule - 1) / granule;
  const std::size_t rounded = sizeClass * granule;
  void* block;
  if (free_[sizeClass] != nullptr) {
    block = free_[sizeClass];
    free_[sizeClass] = *static_cast<void**>(block);
  } else {
    if (static_cast<std::size_t>(end_ - next_) < rounded) {
      // Reserving first means push_back cannot throw and lose the chunk.
      chunks_.reserve(chunks_.size() + 1);
      char* chunk;
      if (!chunkCache.chunks.empty()) {
        chunk = chunkCache.chunks.back();
        chunkCache.chunks.pop_back();
      } else {
        chunk = static_cast<char*>(::operator new(chunkBytes));
      }
      chunks_.push_back(chunk);
      next_ = chunk;
      end_ = chunk + chunkBytes;
    }
    block = next_;
    next_ += rounded;
  }
  ++live_;
  auto* header = static_cast<Header*>(block);
  header->pool = this;
  header->sizeClass = sizeClass;
  return header + 1;
}

void ParsePool::give(void* block, std::size_t sizeClass) noexcept {
  *static_cast<void**>(block) = free_[sizeClass];
  // The link overwrites the header's pool field, so take writes the header afresh on reuse.
  free_[sizeClass] = block;
  if (--live_ == 0 && closed_) delete this;
}

void* ParsePool::allocate(std::size_t size) {
  const std::size_t bytes = size + headerBytes;
  // The limit is 63 * 8 = 504 bytes with the header, which keeps the class within free_.
  if (currentPool != nullptr && bytes <= (classes - 1) * granule) return currentPool->take(bytes);
  auto* header = static_cast<Header*>(::operator new(bytes));
  header->pool = nullptr;
  header->sizeClass = 0;
  return header + 1;
}

void ParsePool::release(void* block) noexcept {
  if (block == nullptr) return;
  Header* header = static_cast<Header*>(block) - 1;
  if (header->pool == nullptr) {
    ::operator delete(header);
    return;
  }
  header->pool->give(header, header->sizeClass);
}

std::size_t ParsePool::liveBlocks() { return currentPool != nullptr ? currentPool->live_ : 0; }
