// The memory of one parse: the tokens and syntax-tree nodes that a parse
// creates come from a pool that belongs to the parse, and the pool's memory is
// given back in one step when the parse ends, instead of one free per object.
//
// A pool is made current for a thread by a ParsePool::Scope. Objects allocated
// through ParsePool::allocate while a pool is current come from it; outside any
// scope they come from the ordinary heap. Every block remembers where it came
// from, so a block is always released to its own source. Objects go back to
// their pool's free lists as they are destroyed (tokens die while the parse
// runs), and the pool's memory is freed when its scope has ended and its last
// object is gone.
#pragma once

#include <cstddef>
#include <vector>

class ParsePool {
 public:
  // Makes a new pool current on this thread for the scope's lifetime.
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ParsePool* pool_;
    ParsePool* previous_;
  };

  // A block of `size` bytes from the current pool, or from the heap outside
  // any scope. Throws std::bad_alloc when memory runs out.
  static void* allocate(std::size_t size);
  // Gives a block of allocate back to where it came from.
  static void release(void* block) noexcept;

  // The current pool's live objects (tests); 0 outside any scope.
  static std::size_t liveBlocks();

 private:
  ParsePool() = default;
  ~ParsePool();
  void* take(std::size_t size);
  void give(void* block, std::size_t sizeClass) noexcept;
  void close() noexcept;

  static constexpr std::size_t granule = 8;
  static constexpr std::size_t classes = 64;          // blocks up to 512 bytes
  static constexpr std::size_t chunkBytes = 256 * 1024;

  std::vector<char*> chunks_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  void* free_[classes] = {};
  std::size_t live_ = 0;
  bool closed_ = false;
};
