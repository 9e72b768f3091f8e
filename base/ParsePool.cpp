#include "base/ParsePool.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

char* ParsePool::low_ = nullptr;
char* ParsePool::high_ = nullptr;

// The address range of the pools' chunks: reserved once (pages are used only
// as chunks are written), aligned to the chunk size, and handed out chunk by
// chunk. Chunks given back are kept for reuse, the ones beyond a few
// megabytes with their pages returned to the system. Past the range's end
// chunks come from the heap.
struct PoolArena {
  std::mutex lock;
  char* next = nullptr;
  std::vector<char*> warm;  // pages in use
  std::vector<char*> cold;  // pages returned
  static constexpr std::size_t reserveBytes = std::size_t(16) << 30;
  static constexpr std::size_t warmChunks = 64;

  PoolArena() {
#ifdef ZUB_POOL_RECORDS
    const std::size_t chunk = ParsePool::chunkBytes;
    void* range = mmap(nullptr, reserveBytes + chunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (range == MAP_FAILED) return;
    const auto start = reinterpret_cast<std::uintptr_t>(range);
    ParsePool::low_ = static_cast<char*>(range) + ((chunk - start % chunk) % chunk);
    ParsePool::high_ = ParsePool::low_ + reserveBytes;
    next = ParsePool::low_;
#endif
  }

  char* take() {
    {
      std::lock_guard<std::mutex> hold(lock);
      if (!warm.empty()) {
        char* chunk = warm.back();
        warm.pop_back();
        return chunk;
      }
      if (!cold.empty()) {
        char* chunk = cold.back();
        cold.pop_back();
        return chunk;
      }
      if (next != nullptr && static_cast<std::size_t>(ParsePool::high_ - next) >= ParsePool::chunkBytes) {
        char* chunk = next;
        next += ParsePool::chunkBytes;
        return chunk;
      }
    }
    return static_cast<char*>(::operator new(ParsePool::chunkBytes));
  }

  void give(char* chunk) noexcept {
    if (!ParsePool::owns(chunk)) {
      ::operator delete(chunk);
      return;
    }
    std::lock_guard<std::mutex> hold(lock);
    if (warm.size() < warmChunks) {
      warm.push_back(chunk);
      return;
    }
    madvise(chunk, ParsePool::chunkBytes, MADV_DONTNEED);
    cold.push_back(chunk);
  }
};

namespace {

// Never destroyed: blocks may be released while the process ends. Made while
// the process starts, so the range is fixed before other threads run.
PoolArena& arena() {
  static PoolArena* made = new PoolArena();
  return *made;
}
[[maybe_unused]] PoolArena& madeAtStart = arena();

// Chunks of ended parses, kept for the next parse on the same thread.
struct ChunkCache {
  std::vector<char*> chunks;
  ~ChunkCache() {
    for (char* chunk : chunks) arena().give(chunk);
  }
};
constexpr std::size_t cachedChunks = 16;
thread_local ChunkCache chunkCache;

}  // namespace

ParsePool::Scope::Scope() : pool_(new ParsePool()), previous_(current_) { current_ = pool_; }

ParsePool::Scope::~Scope() {
  current_ = previous_;
  pool_->close();
}

ParsePool::~ParsePool() {
  for (char* chunk : chunks_) {
    if (chunkCache.chunks.size() < cachedChunks)
      chunkCache.chunks.push_back(chunk);
    else
      arena().give(chunk);
  }
}

bool ParsePool::Scope::dropAtEnd() noexcept {
  pool_->drop_ = low_ != nullptr && pool_->plain_ == 0;
  return pool_->drop_;
}

void ParsePool::close() noexcept {
  closed_ = true;
  if (live_ == 0 || (drop_ && plain_ == 0)) delete this;
}

void* ParsePool::take(std::size_t bytes) {
  const std::size_t sizeClass = (bytes + granule - 1) / granule;
  const std::size_t rounded = sizeClass * granule;
  void* block;
  if (free_[sizeClass] != nullptr) {
    block = free_[sizeClass];
    free_[sizeClass] = *static_cast<void**>(block);
  } else {
    block = bump(rounded);
  }
  ++live_;
  auto* header = static_cast<Header*>(block);
  header->pool = this;
  header->sizeClass = sizeClass;
  return header + 1;
}

char* ParsePool::newChunk(std::size_t counted) {
  chunks_.reserve(chunks_.size() + 1);
  char* chunk;
  if (!chunkCache.chunks.empty()) {
    chunk = chunkCache.chunks.back();
    chunkCache.chunks.pop_back();
  } else {
    chunk = arena().take();
  }
  chunks_.push_back(chunk);
  auto* note = reinterpret_cast<ChunkNote*>(chunk);
  note->pool = this;
  note->counted = counted;
  return chunk + sizeof(ChunkNote);
}

char* ParsePool::bump(std::size_t rounded) {
  if (static_cast<std::size_t>(end_ - next_) < rounded) {
    next_ = newChunk(0);
    end_ = next_ - sizeof(ChunkNote) + chunkBytes;
  }
  char* block = next_;
  next_ += rounded;
  return block;
}

void* ParsePool::takeCounted(std::size_t sizeClass) {
  if (noLanes_ || low_ == nullptr) return nullptr;
  char* start = newChunk(sizeClass);
  if (!owns(start)) {
    // A chunk of the heap: its blocks could not tell their pool. It serves
    // the other blocks of the pool; records and objects take those too.
    noLanes_ = true;
    reinterpret_cast<ChunkNote*>(start - sizeof(ChunkNote))->counted = 0;
    next_ = start;
    end_ = start - sizeof(ChunkNote) + chunkBytes;
    return nullptr;
  }
  Lane& lane = lanes_[sizeClass];
  lane.next = start + sizeClass * granule;
  lane.end = start - sizeof(ChunkNote) + chunkBytes;
  ++live_;
  return start;
}

const char* ParsePool::copyText(const char* data, std::size_t size) {
  const std::size_t bytes = sizeof(std::size_t) + size;
  char* block;
  if (size > chunkBytes / 8) {
    auto copy = std::make_unique<char[]>(bytes);
    block = copy.get();
    texts_.push_back(std::move(copy));
  } else {
    block = bump((bytes + granule - 1) / granule * granule);
  }
  std::memcpy(block, &size, sizeof size);
  if (size != 0) std::memcpy(block + sizeof size, data, size);
  return block + sizeof size;
}

void ParsePool::releaseLast() noexcept { delete this; }

void* ParsePool::allocate(std::size_t size) {
  const std::size_t bytes = size + headerBytes;
  if (current_ != nullptr && bytes <= (classes - 1) * granule) {
    void* object = current_->take(bytes);
    static_cast<Header*>(object)[-1].sizeClass |= plainFlag;
    ++current_->plain_;
    return object;
  }
  auto* header = static_cast<Header*>(::operator new(bytes));
  header->pool = nullptr;
  header->sizeClass = 0;
  return header + 1;
}

void* ParsePool::allocateRecord(std::size_t size) {
  if (current_ == nullptr || low_ == nullptr || size + headerBytes > (classes - 1) * granule) return nullptr;
  void* block = current_->take(size + headerBytes);
  if (owns(block)) return block;
  release(block);
  return nullptr;
}

const char* ParsePool::keepText(const char* data, std::size_t size) {
  if (current_ == nullptr) return nullptr;
  auto copy = std::make_unique<char[]>(size + 1);
  if (size != 0) std::memcpy(copy.get(), data, size);
  copy[size] = 0;
  current_->texts_.push_back(std::move(copy));
  return current_->texts_.back().get();
}

std::size_t ParsePool::liveBlocks() { return current_ != nullptr ? current_->live_ : 0; }
