/* The memory pool: seven stacks of scratch memory, one per element kind.
 *
 * Each pool reserves address space for its limit at first use and commits
 * it as the position grows (starting with the classic sizes), so what was
 * handed out never moves and a large temporary does not stop the program.
 * Past the limit the error exit names the pool's condition. */
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "runtime_internal.h"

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

/* Commits room for at least need elements (need <= limit). */
static void pool_commit(pool_t* p, long need) {
  if (!p->base) {
    void* base = mmap(NULL, (size_t)p->limit * p->element, PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) rt_error("memory pool: no address space for %s", p->limit_condition);
    p->base = (char*)base;
    p->committed = 0;
  }
  long grown = p->committed ? p->committed * 2 : p->start;
  if (grown < need) grown = need;
  if (grown > p->limit) grown = p->limit;
  size_t bytes = (size_t)grown * p->element;
  size_t page = page_size();
  bytes = (bytes + page - 1) / page * page;
  if (mprotect(p->base, bytes, PROT_READ | PROT_WRITE) != 0)
    rt_error("memory pool: out of memory for %s", p->limit_condition);
  long usable = (long)(bytes / p->element);
  p->committed = usable < p->limit ? usable : p->limit;
}

static void* pool_take(pool_t* p, int32_t* position, int n) {
  RT_REQUIRE(n>=0);
  long next = (long)*position + n;
  if (!(next < p->limit)) rt_error("memory pool exhausted: %s", p->limit_condition);
  if (!p->base || next > p->committed) pool_commit(p, next);
  void* result = p->base + (size_t)*position * p->element;
  *position = (int32_t)next;
  return result;
}

static void pool_give(pool_t* p, int32_t* position, int n) {
  RT_REQUIRE(n>=0);
  if (!(*position >= n)) rt_failed_condition(p->free_condition, RT_FILE, __LINE__);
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

state get_memory_state(void) { return current_state; }

void restore_memory_state(state restore_state) { current_state = restore_state; }

void clear_current_state(void) {
  current_state.real_buffer_ptr = 0;
  current_state.integer_buffer_ptr = 0;
  current_state.string_buffer_ptr = 0;
  current_state.boolean_buffer_ptr = 0;
  current_state.char_buffer_ptr = 0;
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
