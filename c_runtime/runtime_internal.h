/* Shared by the sources of the C runtime; not installed. */
#ifndef C_RUNTIME_INTERNAL_H_
#define C_RUNTIME_INTERNAL_H_

#include <stddef.h>

#include "modelica.h"

#ifdef __FILE_NAME__
#define RT_FILE __FILE_NAME__
#else
#define RT_FILE __FILE__
#endif

/* A requirement on the calling code: when it does not hold, the error exit
 * names the condition with the source file and line. */
#define RT_REQUIRE(cond)                                      \
  do {                                                        \
    if (!(cond)) rt_failed_condition(#cond, RT_FILE, __LINE__); \
  } while (0)

void rt_failed_condition(const char* condition, const char* file, int line) MODELICA_NORETURN;

/* An index of generated code within 1..size (RT_CHECK_INDEX1) or, counted
 * from 0, within 0..size-1 (RT_CHECK_INDEX0); one compare, the error exit
 * names the index (counted from 1) and the size. */
#define RT_CHECK_INDEX1(i, size)                                              \
  do {                                                                        \
    if ((unsigned)(i) - 1u >= (unsigned)(size)) rt_index_error((i), (size));      \
  } while (0)
#define RT_CHECK_INDEX0(i, size)                                              \
  do {                                                                        \
    if ((unsigned)(i) >= (unsigned)(size)) rt_index_error((long)(i) + 1, (size)); \
  } while (0)

void rt_index_error(long index, long size) MODELICA_NORETURN;

/* The error exit with a formatted text. */
void rt_error(const char* format, ...) MODELICA_NORETURN __attribute__((format(printf, 1, 2)));

/* Drops the references kept for the next restore (a guarded call that
 * ended in the error exit never reaches it). */
void pool_forget_kept(void);

/* Guarded heap blocks that the caller frees (free()). */
void* rt_malloc(size_t n);
void* rt_realloc(void* p, size_t n);
char* rt_strdup_n(const char* s, size_t n);

/* The text formatted into a new heap block of exactly its length. */
char* rt_format(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
