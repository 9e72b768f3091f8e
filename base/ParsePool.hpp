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
//
// The pools' memory lies in one reserved address range, so the process-wide
// operator delete can tell a pool block by its address (ParsePool::owns) and
// give it back here. That lets the grammar runtime's reference-count records,
// which it frees with a plain delete, come from the pool too
// (ParsePool::allocateRecord). The range is cut into aligned chunks, each of
// one pool at a time, and a chunk starts with a note of its pool, so a block
// of the range finds its pool from its address alone. A count record with its
// object (allocateCounted) takes chunks of its size only, whose note gives the
// size as well: such a block carries no header. Where the process-wide
// operator delete is not ours (sanitizer builds) or the range cannot be
// reserved, records come from the heap as before.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define ZUB_POOL_RECORDS 1
#endif

class ParsePool {
 public:
  // Makes a new pool current on this thread for the scope's lifetime.
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Lets the pool's memory go in one step when the scope ends, with the
    // objects still alive in it, instead of one release per object. The
    // caller gives up every reference to them: none may be used afterwards.
    // Only a pool whose live objects all share their block with their count
    // record is dropped so (then they hold no record or text outside the
    // pool); returns whether this pool will be.
    bool dropAtEnd() noexcept;

   private:
    ParsePool* pool_;
    ParsePool* previous_;
  };

  // A block of `size` bytes from the current pool, or from the heap outside
  // any scope. Throws std::bad_alloc when memory runs out.
  static void* allocate(std::size_t size);
  // Gives a block of allocate back to where it came from.
  static void release(void* block) noexcept {
    if (block == nullptr) return;
    if (owns(block)) {
      const ChunkNote* note = noteOf(block);
      if (note->counted != 0) {
        note->pool->giveCounted(block, note->counted);
        return;
      }
    }
    Header* header = static_cast<Header*>(block) - 1;
    if (header->pool == nullptr) {
      ::operator delete(header);
      return;
    }
    if (header->sizeClass & plainFlag) {
      --header->pool->plain_;
      header->pool->give(header, header->sizeClass & ~plainFlag);
      return;
    }
    header->pool->give(header, header->sizeClass);
  }

  // A block for a record that is freed with the process-wide delete, from the
  // current pool; null outside any scope or where records cannot be pooled.
  static void* allocateRecord(std::size_t size);
  // One block for a count record and the object it counts: the record at the
  // start, the object `recordSize` bytes after it, so that following a
  // reference touches one place. Null where allocateRecord gives none. The
  // record must start with the object's address; its release frees both.
  static void* allocateCounted(std::size_t recordSize, std::size_t objectSize) {
    // The common case inline: a block of the current pool's free list or of
    // its current chunk of the size, both in the reserved range.
    ParsePool* pool = current_;
    const std::size_t sizeClass = countedClass(recordSize + objectSize);
    if (pool != nullptr && sizeClass < classes) {
      Lane& lane = pool->lanes_[sizeClass];
      void* block = lane.free;
      if (block != nullptr) {
        lane.free = *static_cast<void**>(block);
        ++pool->live_;
        return block;
      }
      if (static_cast<std::size_t>(lane.end - lane.next) >= sizeClass * granule) {
        block = lane.next;
        lane.next += sizeClass * granule;
        ++pool->live_;
        return block;
      }
      if (void* fresh = pool->takeCounted(sizeClass)) return fresh;
    }
    return allocateRecord(recordSize + objectSize);
  }
  // What an object's operator delete does with a block of allocate or
  // allocateCounted: an object behind its record is left to the record's
  // release, any other block goes back.
  static void releaseObject(void* object, std::size_t recordSize) noexcept {
    if (*reinterpret_cast<void* const*>(static_cast<char*>(object) - recordSize) == object) return;
    release(object);
  }
  // Spare tokens: blocks of allocateCounted whose token has lost its last
  // reference and is kept constructed, for the next token of its pool to
  // take over without being made anew. A spare is not a live block, and a
  // pool's memory goes with its spares in it, unreleased: a spare token
  // holds nothing outside the pool. Only tokens are kept so.
  // Keeps a block of the reserved range as its pool's spare; false when
  // the pool keeps no more of them (or has ended).
  static bool keepSpare(void* block) noexcept {
    ParsePool* pool = noteOf(block)->pool;
    if (pool->closed_ || pool->spareCount_ == spareLimit) return false;
    pool->spares_[pool->spareCount_++] = block;
    --pool->live_;
    return true;
  }
  // A spare of the pool (the current one), live again; null when it has
  // none.
  static void* takeSpare(ParsePool* pool) noexcept {
    if (pool == nullptr || pool->spareCount_ == 0) return nullptr;
    ++pool->live_;
    return pool->spares_[--pool->spareCount_];
  }
  // Whether records are pooled in this process.
  static bool recordsPooled() { return low_ != nullptr; }
  // Whether the block lies in the pools' address range (then only release may
  // free it).
  static bool owns(const void* block) {
    const char* p = static_cast<const char*>(block);
    return p >= low_ && p < high_;
  }

  // A copy of a text that the current pool keeps until its memory goes, for
  // its objects to refer to; null outside any scope.
  static const char* keepText(const char* data, std::size_t size);
  // The pool current on this thread, null outside any scope: to tell
  // whether the current pool is still the one that kept a text of keepText
  // (so that an object of the current pool may refer to it), and to take
  // its spares.
  static ParsePool* current() noexcept { return current_; }

  // The pool of an object of allocate or allocateCounted, or null for an
  // object that no pool's range holds.
  static ParsePool* ownerOf(const void* object) noexcept { return owns(object) ? noteOf(object)->pool : nullptr; }
  // A copy of a text in this pool's memory, kept until the memory goes and
  // preceded by its length (see keptSize); not terminated.
  const char* copyText(const char* data, std::size_t size);
  static std::size_t keptSize(const char* copy) noexcept {
    return reinterpret_cast<const std::size_t*>(copy)[-1];
  }

  // The current pool's live objects (tests); 0 outside any scope.
  static std::size_t liveBlocks();

 private:
  friend struct PoolArena;
  // The reserved address range; both null while no range is reserved. Set
  // once while the process starts, before any thread but the first runs.
  static char* low_;
  static char* high_;

  ParsePool() = default;
  ~ParsePool();

  // Every block but those of allocateCounted in the reserved range starts
  // with a header: the pool it belongs to (null for a heap block) and its size
  // class. Sixteen bytes keep the object after it aligned as the heap would
  // align it.
  struct Header {
    ParsePool* pool;
    std::size_t sizeClass;
  };
  static constexpr std::size_t headerBytes = sizeof(Header);
  // The start of every chunk: its pool, and for a chunk of count records
  // with their objects the size class of its blocks (else 0). Sixteen bytes,
  // as a header, so the blocks after it are aligned alike.
  struct ChunkNote {
    ParsePool* pool;
    std::size_t counted;
  };
  static_assert(sizeof(ChunkNote) == headerBytes);
  // The note of the chunk that holds a block of the reserved range.
  static const ChunkNote* noteOf(const void* block) noexcept {
    const std::size_t offset = static_cast<std::size_t>(static_cast<const char*>(block) - low_);
    return reinterpret_cast<const ChunkNote*>(low_ + (offset & ~(chunkBytes - 1)));
  }
  // The size class of a count record and its object: sixteen-byte steps,
  // as the heap aligns; `classes` or more for a size no chunk of its own takes.
  static constexpr std::size_t countedClass(std::size_t bytes) noexcept {
    return (bytes + 15) / 16 * 2;
  }
  // The free list and the current chunk of one size class of allocateCounted.
  struct Lane {
    char* next = nullptr;
    char* end = nullptr;
    void* free = nullptr;
  };
  // A block of a new chunk of the size class for allocateCounted, or null
  // when no chunk of the reserved range is left.
  void* takeCounted(std::size_t sizeClass);
  void giveCounted(void* block, std::size_t sizeClass) noexcept {
    Lane& lane = lanes_[sizeClass];
    *static_cast<void**>(block) = lane.free;
    lane.free = block;
    if (--live_ == 0 && closed_) releaseLast();
  }
  // Marks the size class of a block of allocate (its object shares no block
  // with a count record).
  static constexpr std::size_t plainFlag = std::size_t(1) << 32;
  // The pool made current on this thread by the innermost scope. Defined
  // here with its constant initial value, so that every reader takes it from
  // the thread's storage directly, with no initialisation check first.
  static inline thread_local constinit ParsePool* current_ = nullptr;
  void* take(std::size_t size);
  // Raw bytes of the current chunk (a new one when it is full).
  char* bump(std::size_t rounded);
  // A chunk taken for this pool, its note written (`counted` as there); the
  // place after the note.
  char* newChunk(std::size_t counted);
  void give(void* block, std::size_t sizeClass) noexcept {
    *static_cast<void**>(block) = free_[sizeClass];
    free_[sizeClass] = block;
    if (--live_ == 0 && closed_) releaseLast();
  }
  // Frees a closed pool whose last block went back.
  void releaseLast() noexcept;
  void close() noexcept;

  static constexpr std::size_t granule = 8;
  static constexpr std::size_t classes = 64;          // blocks up to 512 bytes
  static constexpr std::size_t chunkBytes = 256 * 1024;

  std::vector<char*> chunks_;
  std::vector<std::unique_ptr<char[]>> texts_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  void* free_[classes] = {};
  Lane lanes_[classes];
  bool noLanes_ = false;  // the range had no chunk left for a lane
  std::size_t live_ = 0;
  std::size_t plain_ = 0;  // live blocks of allocate
  // About the tokens of a parser's lookahead between two of its cuts.
  static constexpr std::size_t spareLimit = 512;
  std::size_t spareCount_ = 0;
  void* spares_[spareLimit];
  bool closed_ = false;
  bool drop_ = false;
};
