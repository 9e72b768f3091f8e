/* The memory pool: seven stacks of scratch memory, one per element kind.
 *
 * Each pool reserves address space for its limit at first use and commits
 * it as the position grows (starting with the classic sizes), so what was
 * handed out never moves and a large temporary does not stop the program.
 * Past the limit the error exit names the pool's condition. Under a limit
 * of the process's address space (ulimit -v) a pool reserves a share of
 * that limit, and less where even that is not to be had, down to its
 * starting size; its limit is then what it reserved.
 *
 * In a process with AddressSanitizer the elements of a pool that are not in
 * use are poisoned: a read of a released area (a dangling String, an array
 * of a restored state) is reported where it happens. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include "runtime_internal.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define POOL_ASAN 1
#endif

#ifdef POOL_ASAN
#include <sanitizer/asan_interface.h>
static void pool_poison(const void* p, size_t bytes) { ASAN_POISON_MEMORY_REGION(p, bytes); }
static void pool_unpoison(const void* p, size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(p, bytes); }
#else
/* The runtime is compiled without the sanitizer (generated code links it
 * with a plain compiler), but it may run in a process that has one, such as
 * the compiler's sanitizer build that loads compiled functions: then the
 * sanitizer's own entry points are there and the pool uses them. */
extern void __asan_poison_memory_region(void const volatile* addr, size_t size) __attribute__((weak));
extern void __asan_unpoison_memory_region(void const volatile* addr, size_t size) __attribute__((weak));
static void pool_poison(const void* p, size_t bytes) {
  if (__asan_poison_memory_region && bytes) __asan_poison_memory_region(p, bytes);
}
static void pool_unpoison(const void* p, size_t bytes) {
  if (__asan_unpoison_memory_region && bytes) __asan_unpoison_memory_region(p, bytes);
}
#endif

state current_state = {0, 0, 0, 0, 0, 0, 0};

typedef struct pool_s {
  char* base;          /* reserved address space, null before first use */
  size_t element;      /* bytes per element */
  long committed;      /* elements usable without committing more */
  long start;          /* elements committed at first use */
  long limit;          /* positions stay below this */
  const char* limit_condition;
  const char* free_condition;
} pool_t;

static pool_t real_pool = {NULL, sizeof(modelica_real), 0, NR_REAL_ELEMENTS,
                           NR_REAL_ELEMENTS_MAX,
                           "current_state.real_buffer_ptr +n < NR_REAL_ELEMENTS_MAX",
                           "current_state.real_buffer_ptr>=n"};
static pool_t integer_pool = {NULL, sizeof(modelica_integer), 0, NR_INTEGER_ELEMENTS,
                              NR_INTEGER_ELEMENTS_MAX,
                              "current_state.integer_buffer_ptr +n < NR_INTEGER_ELEMENTS_MAX",
                              "current_state.integer_buffer_ptr>=n"};
static pool_t string_pool = {NULL, sizeof(modelica_string), 0, NR_STRING_ELEMENTS,
                             NR_STRING_ELEMENTS_MAX,
                             "current_state.string_buffer_ptr +n < NR_STRING_ELEMENTS_MAX",
                             "current_state.string_buffer_ptr>=n"};
static pool_t boolean_pool = {NULL, sizeof(modelica_boolean), 0, NR_BOOLEAN_ELEMENTS,
                              NR_BOOLEAN_ELEMENTS_MAX,
                              "current_state.boolean_buffer_ptr +n < NR_BOOLEAN_ELEMENTS_MAX",
                              "current_state.boolean_buffer_ptr>=n"};
static pool_t size_pool = {NULL, sizeof(int), 0, NR_SIZE_ELEMENTS, NR_SIZE_ELEMENTS_MAX,
                           "n + current_state.size_buffer_ptr < NR_SIZE_ELEMENTS_MAX",
                           "current_state.size_buffer_ptr>=n"};
static pool_t index_pool = {NULL, sizeof(int*), 0, NR_INDEX_ELEMENTS, NR_INDEX_ELEMENTS_MAX,
                            "n + current_state.index_buffer_ptr < NR_INDEX_ELEMENTS_MAX",
                            "current_state.index_buffer_ptr>=n"};
static pool_t char_pool = {NULL, sizeof(char), 0, NR_CHAR_ELEMENTS, NR_CHAR_ELEMENTS_MAX,
                           "n + current_state.char_buffer_ptr < NR_CHAR_ELEMENTS_MAX",
                           "current_state.char_buffer_ptr>=n"};

static size_t page_size(void) {
  static size_t page = 0;
  if (!page) {
    long p = sysconf(_SC_PAGESIZE);
    page = p > 0 ? (size_t)p : 4096;
  }
  return page;
}

/* Under a limit of the address space each pool asks for at most this part
 * of it: the seven together leave most of the space to the process. */
#define POOL_SHARE_OF_ADDRESS_LIMIT 64

/* Reserves the pool's address space: for its limit, or under a limit of the
 * address space for its share of that, halved while the reservation fails,
 * but never for fewer than need elements nor than its starting size. The
 * pool's limit becomes what was reserved. 0 on success, -1 when not even
 * the smallest reservation could be made. */
static int pool_reserve(pool_t* p, long need) {
  if (p->base) return 0;
  long want = p->limit;
  struct rlimit rl;
  if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) {
    unsigned long long share = (unsigned long long)rl.rlim_cur / POOL_SHARE_OF_ADDRESS_LIMIT / p->element;
    if (share < (unsigned long long)want) want = (long)share;
  }
  long least = need > p->start ? need : p->start;
  if (least > p->limit) least = p->limit;
  if (want < least) want = least;
  for (;;) {
    void* base = mmap(NULL, (size_t)want * p->element, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                      -1, 0);
    if (base != MAP_FAILED) {
      p->base = (char*)base;
      p->committed = 0;
      p->limit = want;
      return 0;
    }
    if (want <= least) return -1;
    want = want / 2 < least ? least : want / 2;
  }
}

int memory_pool_reserve(const char** error_text) {
  pool_t* pools[] = {&real_pool, &integer_pool, &string_pool, &boolean_pool, &size_pool, &index_pool, &char_pool};
  for (size_t k = 0; k < sizeof pools / sizeof pools[0]; ++k) {
    if (pool_reserve(pools[k], 0) != 0) {
      if (error_text) *error_text = "memory pool: no address space for the compiled call's pools";
      return -1;
    }
  }
  return 0;
}

/* Commits room for at least need elements (need <= limit). */
static void pool_commit(pool_t* p, long need) {
  if (!p->base && pool_reserve(p, need) != 0)
    rt_error("memory pool: no address space for %s", p->limit_condition);
  long grown = p->committed ? p->committed * 2 : p->start;
  if (grown < need) grown = need;
  if (grown > p->limit) grown = p->limit;
  size_t bytes = (size_t)grown * p->element;
  size_t page = page_size();
  bytes = (bytes + page - 1) / page * page;
  if (mprotect(p->base, bytes, PROT_READ | PROT_WRITE) != 0)
    rt_error("memory pool: out of memory for %s", p->limit_condition);
  long usable = (long)(bytes / p->element);
  if (usable > p->limit) usable = p->limit;
  /* Committed elements are in use only once taken. */
  pool_poison(p->base + (size_t)p->committed * p->element, (size_t)(usable - p->committed) * p->element);
  p->committed = usable;
}

/* The sanitizer's view of the elements between two positions of a pool:
 * those below the new position are in use, those above it are not. */
static void pool_moved(pool_t* p, int32_t from, int32_t to) {
  if (!p->base || from == to) return;
  long lo = from < to ? from : to, hi = from < to ? to : from;
  if (hi > p->committed) hi = p->committed;
  if (lo >= hi) return;
  char* start = p->base + (size_t)lo * p->element;
  size_t bytes = (size_t)(hi - lo) * p->element;
  if (to > from)
    pool_unpoison(start, bytes);
  else
    pool_poison(start, bytes);
}

static void* pool_take(pool_t* p, int32_t* position, int n) {
  RT_REQUIRE(n>=0);
  long next = (long)*position + n;
  if (!(next < p->limit)) rt_error("memory pool exhausted: %s", p->limit_condition);
  if (!p->base || next > p->committed) pool_commit(p, next);
  void* result = p->base + (size_t)*position * p->element;
  pool_moved(p, *position, (int32_t)next);
  *position = (int32_t)next;
  return result;
}

static void pool_give(pool_t* p, int32_t* position, int n) {
  RT_REQUIRE(n>=0);
  if (!(*position >= n)) rt_failed_condition(p->free_condition, RT_FILE, __LINE__);
  pool_moved(p, *position, *position - n);
  *position -= n;
}

modelica_real* real_alloc(int n) {
  return (modelica_real*)pool_take(&real_pool, &current_state.real_buffer_ptr, n);
}
modelica_integer* integer_alloc(int n) {
  return (modelica_integer*)pool_take(&integer_pool, &current_state.integer_buffer_ptr, n);
}
modelica_string* string_alloc(int n) {
  return (modelica_string*)pool_take(&string_pool, &current_state.string_buffer_ptr, n);
}
modelica_boolean* boolean_alloc(int n) {
  return (modelica_boolean*)pool_take(&boolean_pool, &current_state.boolean_buffer_ptr, n);
}
int* size_alloc(int n) { return (int*)pool_take(&size_pool, &current_state.size_buffer_ptr, n); }
int** index_alloc(int n) {
  return (int**)pool_take(&index_pool, &current_state.index_buffer_ptr, n);
}
char* char_alloc(int n) { return (char*)pool_take(&char_pool, &current_state.char_buffer_ptr, n); }

void real_free(int n) { pool_give(&real_pool, &current_state.real_buffer_ptr, n); }
void integer_free(int n) { pool_give(&integer_pool, &current_state.integer_buffer_ptr, n); }
void string_free(int n) { pool_give(&string_pool, &current_state.string_buffer_ptr, n); }
void boolean_free(int n) { pool_give(&boolean_pool, &current_state.boolean_buffer_ptr, n); }
void size_free(int n) { pool_give(&size_pool, &current_state.size_buffer_ptr, n); }
void index_free(int n) { pool_give(&index_pool, &current_state.index_buffer_ptr, n); }
void char_free(int n) { pool_give(&char_pool, &current_state.char_buffer_ptr, n); }

/* ---- texts kept across a restore ----------------------------------------
 * The references given to keep_modelica_string and keep_string_array since
 * the last restore, as runs of consecutive references. */

typedef struct kept_run_s {
  modelica_string* refs;
  size_t n;
} kept_run;

static kept_run* kept_runs = NULL;
static size_t kept_count = 0, kept_capacity = 0;

static void keep_run(modelica_string* refs, size_t n) {
  if (!n) return;
  if (kept_count == kept_capacity) {
    kept_capacity = kept_capacity ? 2 * kept_capacity : 16;
    kept_runs = (kept_run*)rt_realloc(kept_runs, kept_capacity * sizeof *kept_runs);
  }
  kept_runs[kept_count].refs = refs;
  kept_runs[kept_count].n = n;
  ++kept_count;
}

void keep_modelica_string(modelica_string* s) { keep_run(s, 1); }

void keep_string_array(string_array* a) {
  int n = base_array_element_count(a);
  if (n > 0) keep_run((modelica_string*)a->data, (size_t)n);
}

void pool_forget_kept(void) { kept_count = 0; }

void set_string_variable(char** place, modelica_string text) {
  RT_REQUIRE(place != NULL);
  const char* t = text ? text : "";
  const size_t n = strlen(t) + 1;
  char* copy = (char*)rt_malloc(n);
  memcpy(copy, t, n);
  free(*place);
  *place = copy;
}

/* One reference to a text that is to be moved. */
typedef struct kept_text_s {
  const char* text;
  modelica_string* ref;
} kept_text;

static int kept_text_order(const void* a, const void* b) {
  const char* x = ((const kept_text*)a)->text;
  const char* y = ((const kept_text*)b)->text;
  return x < y ? -1 : x > y ? 1 : 0;
}

static kept_text* kept_texts = NULL; /* the references to move */
static size_t kept_texts_capacity = 0;

/* Moves the kept texts that lie between the char positions from and the
 * current one down to from, in address order, so that no text overwrites
 * one that is still to be moved, and points their references at the new
 * places. Texts that lie next to each other move as one block, and a
 * reference into a block moved before follows it. Returns the char
 * position above the moved texts. */
static int32_t move_kept_texts(int32_t from) {
  const int32_t to = current_state.char_buffer_ptr;
  if (!char_pool.base || from >= to) return from;
  const char* lo = char_pool.base + from;
  const char* hi = char_pool.base + to;
  size_t count = 0;
  for (size_t r = 0; r < kept_count; ++r) {
    for (size_t k = 0; k < kept_runs[r].n; ++k) {
      modelica_string* ref = kept_runs[r].refs + k;
      const char* t = *ref;
      if (!t || t < lo || t >= hi) continue;
      if (count == kept_texts_capacity) {
        kept_texts_capacity = kept_texts_capacity ? 2 * kept_texts_capacity : 64;
        kept_texts = (kept_text*)rt_realloc(kept_texts, kept_texts_capacity * sizeof *kept_texts);
      }
      kept_texts[count].text = t;
      kept_texts[count].ref = ref;
      ++count;
    }
  }
  if (!count) return from;
  qsort(kept_texts, count, sizeof *kept_texts, kept_text_order);
  const kept_text* texts = kept_texts;
  char* dest = char_pool.base + from;
  /* The block being gathered: its source and where it goes. */
  const char* block = NULL;
  const char* block_end = NULL;
  char* block_to = dest;
  for (size_t k = 0; k < count; ++k) {
    const char* t = texts[k].text;
    if (!block || t > block_end) {
      if (block && block_to != block) memmove(block_to, block, (size_t)(block_end - block));
      block_to = block ? block_to + (block_end - block) : dest;
      block = block_end = t;
    }
    if (t >= block_end) {
      /* A text of its own, up to its NUL (an element that was never set
       * may point anywhere: then up to the end of the area). */
      const char* nul = (const char*)memchr(t, '\0', (size_t)(hi - t));
      block_end = nul ? nul + 1 : hi;
    }
    *texts[k].ref = block_to + (t - block);
  }
  if (block_to != block) memmove(block_to, block, (size_t)(block_end - block));
  return (int32_t)(block_to + (block_end - block) - char_pool.base);
}

state get_memory_state(void) { return current_state; }

void restore_memory_state(state restore_state) {
  if (kept_count) {
    restore_state.char_buffer_ptr = move_kept_texts(restore_state.char_buffer_ptr);
    kept_count = 0;
  }
  pool_moved(&real_pool, current_state.real_buffer_ptr, restore_state.real_buffer_ptr);
  pool_moved(&integer_pool, current_state.integer_buffer_ptr, restore_state.integer_buffer_ptr);
  pool_moved(&string_pool, current_state.string_buffer_ptr, restore_state.string_buffer_ptr);
  pool_moved(&boolean_pool, current_state.boolean_buffer_ptr, restore_state.boolean_buffer_ptr);
  pool_moved(&size_pool, current_state.size_buffer_ptr, restore_state.size_buffer_ptr);
  pool_moved(&index_pool, current_state.index_buffer_ptr, restore_state.index_buffer_ptr);
  pool_moved(&char_pool, current_state.char_buffer_ptr, restore_state.char_buffer_ptr);
  current_state = restore_state;
}

void clear_current_state(void) {
  state cleared = current_state;
  cleared.real_buffer_ptr = 0;
  cleared.integer_buffer_ptr = 0;
  cleared.string_buffer_ptr = 0;
  cleared.boolean_buffer_ptr = 0;
  cleared.char_buffer_ptr = 0;
  kept_count = 0;
  restore_memory_state(cleared);
}

static void print_positions(const state* s) {
  printf("real index: %d\n", (int)s->real_buffer_ptr);
  printf("integer index: %d\n", (int)s->integer_buffer_ptr);
  printf("string index: %d\n", (int)s->string_buffer_ptr);
  printf("boolean: %d\n", (int)s->boolean_buffer_ptr);
  printf("char: %d\n", (int)s->char_buffer_ptr);
}

void print_current_state(void) {
  printf("=== Current state ===\n");
  print_positions(&current_state);
}

void print_memory_state(state s) {
  printf("=== State ===\n");
  print_positions(&s);
}
