/* Meta-language data of compiled code: tagged words and boxes on the C
 * heap, structural equality, the record identity test and the debug
 * printer; and the guarded heap allocation they use.
 *
 * Data built here lives until the process ends. Every block stays linked
 * from one list, so the runtime keeps it reachable (and leak checkers see
 * it as held) instead of losing it. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "runtime_internal.h"

/* The hidden link in front of every block; the union keeps the block's
 * alignment that of a double. */
typedef union block_link_u {
  /* The block allocated before this one, or NULL in the oldest. */
  union block_link_u* next;
  double align;
} block_link;

/* Head of the list, newest block first. */
static block_link* all_blocks = NULL;

/* Returns the bytes just behind the link, uncleared. The result is not the address malloc gave, so
   it must never be passed to free. Running out of memory ends the process, which is why the
   callers here use the result unchecked. */
void* qvx_alloc_bytes(size_t n) {
  block_link* b = (block_link*)malloc(sizeof(block_link) + n);
  if (!b) {
    fprintf(stderr, "malloc(%u) failed: %s\n", (unsigned)n, strerror(errno));
    fflush(stderr);
    exit(1);
  }
  b->next = all_blocks;
  all_blocks = b;
  return b + 1;
}

void* qvx_alloc_words(size_t n) { return qvx_alloc_bytes(n * sizeof(void*)); }

/* The empty list and NONE: one header word 0 each. */
static qvx_uint_t nil_object[1] = {0};
/* Kept apart from nil_object although the contents are alike: the address is what lets the printer
   tell NONE() from {}. */
static qvx_uint_t none_object[1] = {0};

void* qvx_mk_icon(modelica_integer i) { return QVX_IMMEDIATE(i); }

void* qvx_mk_rcon(double d) {
  /* One header word plus the double rounded up to whole words: 1 + 15 / 8 = 2 words with 8-byte
     pointers, 1 + 11 / 4 = 3 with 4-byte ones. */
  qvx_uint_t* p = (qvx_uint_t*)qvx_alloc_words(1 + (sizeof(double) + sizeof(void*) - 1) / sizeof(void*));
  p[0] = QVX_REAL_HDR;
  /* Copied bytewise because the word after the header need not be aligned for a double. */
  memcpy(p + 1, &d, sizeof d);
  return QVX_TAGPTR(p);
}

void* qvx_mk_scon(const char* s) {
  size_t len = strlen(s);
  /* The terminator is counted before rounding up: with 8-byte words, a text of 8 characters needs
     1 + 16 / 8 = 3 words. */
  size_t words = 1 + (len + 1 + sizeof(void*) - 1) / sizeof(void*);
  qvx_uint_t* p = (qvx_uint_t*)qvx_alloc_words(words);
  /* Clears the padding behind the terminator, which malloc leaves undefined. */
  memset(p, 0, words * sizeof(void*));
  p[0] = QVX_STRINGHDR(len);
  memcpy(p + 1, s, len + 1);
  return QVX_TAGPTR(p);
}

void* qvx_mk_nil(void) { return QVX_TAGPTR(nil_object); }
void* qvx_mk_none(void) { return QVX_TAGPTR(none_object); }

/* The slots hold no defined values yet, so the caller must fill all of them before the box is
   compared or printed. */
void* qvx_alloc_box(int slots, int ctor) {
  RT_REQUIRE(slots >= 0);
  void** p = (void**)qvx_alloc_words((size_t)slots + 1);
  p[0] = (void*)QVX_STRUCTHDR(slots, ctor);
  return QVX_TAGPTR(p);
}

void* qvx_mk_box_arr(int slots, int ctor, void* const* args) {
  void* box = qvx_alloc_box(slots, ctor);
  void** p = (void**)QVX_UNTAGPTR(box);
  for (int i = 0; i < slots; ++i) p[1 + i] = args[i];
  return box;
}

/* Reads exactly slots arguments, each as a void*. The caller must pass that many and cast other
   types, since nothing here can check it. */
static void* box_from_list(int slots, int ctor, va_list ap) {
  void* box = qvx_alloc_box(slots, ctor);
  void** p = (void**)QVX_UNTAGPTR(box);
  for (int i = 0; i < slots; ++i) p[1 + i] = va_arg(ap, void*);
  return box;
}

void* qvx_mk_box_n(int slots, int ctor, ...) {
  va_list ap;
  va_start(ap, ctor);
  void* box = box_from_list(slots, ctor, ap);
  va_end(ap);
  return box;
}

void* qvx_mk_box(int slots, int ctor, ...) {
  va_list ap;
  va_start(ap, ctor);
  void* box = box_from_list(slots, ctor, ap);
  va_end(ap);
  return box;
}

/* Cells and SOME share constructor 1 and differ only in their slot count, two against one;
   equality and printing rely on that. */
void* qvx_mk_cons(void* car, void* cdr) { return qvx_mk_box2(1, car, cdr); }
void* qvx_mk_some(void* x) { return qvx_mk_box1(1, x); }

void* qvx_mk_box0(int ctor) { return qvx_alloc_box(0, ctor); }
void* qvx_mk_box1(int ctor, void* x0) {
  void* a[] = {x0};
  return qvx_mk_box_arr(1, ctor, a);
}
void* qvx_mk_box2(int ctor, void* x0, void* x1) {
  void* a[] = {x0, x1};
  return qvx_mk_box_arr(2, ctor, a);
}
void* qvx_mk_box3(int ctor, void* x0, void* x1, void* x2) {
  void* a[] = {x0, x1, x2};
  return qvx_mk_box_arr(3, ctor, a);
}
void* qvx_mk_box4(int ctor, void* x0, void* x1, void* x2, void* x3) {
  void* a[] = {x0, x1, x2, x3};
  return qvx_mk_box_arr(4, ctor, a);
}
void* qvx_mk_box5(int ctor, void* x0, void* x1, void* x2, void* x3, void* x4) {
  void* a[] = {x0, x1, x2, x3, x4};
  return qvx_mk_box_arr(5, ctor, a);
}
void* qvx_mk_box6(int ctor, void* x0, void* x1, void* x2, void* x3, void* x4, void* x5) {
  void* a[] = {x0, x1, x2, x3, x4, x5};
  return qvx_mk_box_arr(6, ctor, a);
}
void* qvx_mk_box7(int ctor, void* x0, void* x1, void* x2, void* x3, void* x4, void* x5,
                  void* x6) {
  void* a[] = {x0, x1, x2, x3, x4, x5, x6};
  return qvx_mk_box_arr(7, ctor, a);
}
void* qvx_mk_box8(int ctor, void* x0, void* x1, void* x2, void* x3, void* x4, void* x5,
                  void* x6, void* x7) {
  void* a[] = {x0, x1, x2, x3, x4, x5, x6, x7};
  return qvx_mk_box_arr(8, ctor, a);
}
void* qvx_mk_box9(int ctor, void* x0, void* x1, void* x2, void* x3, void* x4, void* x5,
                  void* x6, void* x7, void* x8) {
  void* a[] = {x0, x1, x2, x3, x4, x5, x6, x7, x8};
  return qvx_mk_box_arr(9, ctor, a);
}

/* Overwrites the number inside an existing box, so every holder of that box sees the new value.
   The header is not checked: cell must already be a boxed Real. */
void qvx_set_real(void* cell, double d) {
  memcpy((qvx_uint_t*)QVX_UNTAGPTR(cell) + 1, &d, sizeof d);
}

double qvx_get_real(void* x) {
  double d;
  memcpy(&d, (qvx_uint_t*)QVX_UNTAGPTR(x) + 1, sizeof d);
  return d;
}

const char* qvx_string_data(void* x) { return QVX_STRINGDATA(x); }

modelica_integer qvx_unbox_integer(void* x) { return (modelica_integer)QVX_UNTAGFIXNUM(x); }
modelica_real qvx_unbox_real(void* x) { return qvx_get_real(x); }
/* No pool copy is made, so the result is not to be given to free_modelica_string. */
modelica_string qvx_unbox_string(void* x) { return QVX_STRINGDATA(x); }

/* ---- lists and options ------------------------------------------------------ */

/* A list cell has two slots (head, tail); the empty list has header 0. */
static int is_cons(void* x) { return !QVX_IS_IMMEDIATE(x) && QVX_GETHDR(x) != 0; }

/* Positions count from 1, and r is written only on success. In {10, 20}, position 2 steps over the
   first cell and stores 20; position 3 reaches the empty list and gives 0. */
int qvx_try_list_get(void* lst, modelica_integer i, void** r) {
  if (i < 1) return 0;
  for (modelica_integer k = 1; is_cons(lst); ++k) {
    /* Skips the header word, so p[0] is the head and p[1] the tail. */
    void** p = (void**)QVX_UNTAGPTR(lst) + 1;
    if (k == i) {
      *r = p[0];
      return 1;
    }
    lst = p[1];
  }
  return 0;
}

int qvx_try_list_rest(void* lst, void** r) {
  if (!is_cons(lst)) return 0;
  *r = ((void**)QVX_UNTAGPTR(lst))[2];
  return 1;
}

void* listGet(void* lst, modelica_integer i) {
  void* r;
  if (qvx_try_list_get(lst, i, &r)) return r;
  /* Both failures come back as the same 0, so the position is looked at again just to choose the
     message. */
  if (i < 1) rt_error("listGet: position %ld is below 1", (long)i);
  rt_error("listGet: position %ld is past the end of the list", (long)i);
}

void* listRest(void* lst) {
  void* r;
  if (!qvx_try_list_rest(lst, &r)) rt_error("listRest: the list is empty");
  return r;
}

modelica_boolean listEmpty(void* lst) { return !is_cons(lst); }

/* NONE has header 0 like the empty list and SOME does not, so the list test serves for options
   too. */
modelica_boolean optionNone(void* opt) { return !is_cons(opt); }

/* ---- classification -------------------------------------------------------- */

static void** slots_of(void* x) { return (void**)QVX_UNTAGPTR(x) + 1; }

static void unclassified(int slots, int ctor) MODELICA_NORETURN;
/* Ends the process for a box whose slot count and constructor fit no known shape. stdout is
   flushed first so that earlier output is not lost behind the message. */
static void unclassified(int slots, int ctor) {
  fflush(stdout);
  fprintf(stderr, "%s:%d: %d slots; ctor %d - FAILED to detect the type\n", RT_FILE, __LINE__,
          slots, ctor);
  fflush(stderr);
  exit(1);
}

/* ---- equality ---------------------------------------------------------------- */

int qvx_boxes_equal(void* a, void* b) {
  /* Tails and SOME contents are followed by looping, so a long list needs no deeper stack; list
     heads, tuple elements and record fields recurse. */
  for (;;) {
    int ai = QVX_IS_IMMEDIATE(a), bi = QVX_IS_IMMEDIATE(b);
    if (ai || bi) return ai && bi && a == b; /* an immediate never equals a box */
    /* Identity settles it before any content is read, so a boxed NaN equals itself although two
       separate NaN boxes do not. */
    if (a == b) return 1;
    qvx_uint_t ha = QVX_GETHDR(a), hb = QVX_GETHDR(b);
    if (ha == 0 && hb == 0) return 1; /* two empty lists (or NONE) */
    if (QVX_HDRISREAL(ha)) return QVX_HDRISREAL(hb) && qvx_get_real(a) == qvx_get_real(b);
    /* The header is built from the length, so equal headers mean that b is a string of the same
       length and memcmp stays within both. */
    if (QVX_HDRISSTRING(ha))
      return ha == hb && memcmp(QVX_STRINGDATA(a), QVX_STRINGDATA(b), QVX_HDRSTRLEN(ha)) == 0;
    /* Structure headers have their two low bits clear; this turns away a Real or a string in b. */
    if ((ha & 3) != 0 || (hb & 3) != 0) return 0;
    int slots = (int)QVX_HDRSLOTS(ha), ctor = QVX_HDRCTOR(ha);
    if (slots != (int)QVX_HDRSLOTS(hb) || ctor != QVX_HDRCTOR(hb)) return 0;
    void** pa = slots_of(a);
    void** pb = slots_of(b);
    /* Must come before the record case: 255 is also >= 2, and an array's first element would then
       be read as a record description. */
    if (ctor == 255 || (slots >= 1 && ctor == 0)) { /* meta array, tuple */
      for (int i = 0; i < slots; ++i)
        if (!qvx_boxes_equal(pa[i], pb[i])) return 0;
      return 1;
    }
    if (slots >= 1 && ctor >= 2) { /* a record: its description, then the fields */
      const struct record_description* da = (const struct record_description*)pa[0];
      const struct record_description* db = (const struct record_description*)pb[0];
      /* Two descriptions at different addresses still mean the same record type when their names
         match. */
      if (da != db && (!da || !db || strcmp(da->name, db->name) != 0)) return 0;
      for (int i = 1; i < slots; ++i)
        if (!qvx_boxes_equal(pa[i], pb[i])) return 0;
      return 1;
    }
    if (ctor == 1 && slots == 0) return 1;
    if (ctor == 1 && slots == 1) { /* SOME */
      a = pa[0];
      b = pb[0];
      continue;
    }
    if (ctor == 1 && slots == 2) { /* list cells: heads, then the tails in this loop */
      if (!qvx_boxes_equal(pa[0], pb[0])) return 0;
      a = pa[1];
      b = pb[1];
      continue;
    }
    /* The constructors were already found equal above, and there are no slots left to compare. */
    if (slots == 0) return 1; /* equal field-less constructors */
    /* Reached, for example, by constructor 1 with three slots. */
    unclassified(slots, ctor);
  }
}

/* Tests whether value is the record called name. A record has one slot more than its fields, for
   the description, and its constructor is index + 3: index 0 with two fields needs constructor 3
   and 3 slots. The name is compared only once both numbers fit, because slot 0 holds a description
   only in a record. */
int qvx_uniontype_metarecord_typedef_equal(void* value, int index, int fieldNums,
                                           const char* name) {
  if (QVX_IS_IMMEDIATE(value)) return 0;
  qvx_uint_t h = QVX_GETHDR(value);
  if ((h & 3) != 0) return 0;
  if ((int)QVX_HDRSLOTS(h) != fieldNums + 1 || QVX_HDRCTOR(h) != index + 3) return 0;
  const struct record_description* d = (const struct record_description*)slots_of(value)[0];
  return d != NULL && strcmp(d->name, name) == 0;
}

/* ---- printing ------------------------------------------------------------------ */

static void print_value(void* x);

/* Prints the slots from from up to but not including to, separated by commas. */
static void print_sequence(void** slots, int from, int to) {
  for (int i = from; i < to; ++i) {
    if (i > from) fprintf(stderr, ", ");
    print_value(slots[i]);
  }
}

static void print_value(void* x) {
  if (QVX_IS_IMMEDIATE(x)) {
    fprintf(stderr, "%ld", (long)QVX_UNTAGFIXNUM(x));
    return;
  }
  qvx_uint_t h = QVX_GETHDR(x);
  if (h == 0) { /* the empty list, or NONE, whose header is 0 as well */
    /* Only the address tells the two apart, so this works because qvx_mk_none returns the same
       object each time. */
    fprintf(stderr, x == qvx_mk_none() ? "NONE()" : "{}");
    return;
  }
  if (QVX_HDRISREAL(h)) {
    fprintf(stderr, "%.7g", qvx_get_real(x));
    return;
  }
  if (QVX_HDRISSTRING(h)) {
    fprintf(stderr, "\"%s\"", QVX_STRINGDATA(x));
    return;
  }
  int slots = (int)QVX_HDRSLOTS(h), ctor = QVX_HDRCTOR(h);
  void** p = slots_of(x);
  /* Tested ahead of the record branch for the same reason as in the equality test: 255 would pass
     as a record constructor. */
  if ((h & 3) == 0 && slots >= 1 && ctor == 255) {
    fprintf(stderr, "meta_array(");
    print_sequence(p, 0, slots);
    fprintf(stderr, ")");
  } else if ((h & 3) == 0 && slots >= 1 && ctor >= 2) {
    const struct record_description* d = (const struct record_description*)p[0];
    fprintf(stderr, "%s(", d && d->name ? d->name : "(null)");
    for (int i = 1; i < slots; ++i) {
      if (i > 1) fprintf(stderr, ", ");
      /* Slot 0 is the description, so field values start at slot 1 while their names start at
         index 0. */
      const char* field = d && d->fieldNames ? d->fieldNames[i - 1] : NULL;
      fprintf(stderr, "%s = ", field ? field : "(null)");
      print_value(p[i]);
    }
    fprintf(stderr, ")");
  } else if ((h & 3) == 0 && slots >= 1 && ctor == 0) {
    fprintf(stderr, "(");
    print_sequence(p, 0, slots);
    fprintf(stderr, ")");
  } else if ((h & 3) == 0 && ctor == 1 && slots == 1) {
    fprintf(stderr, "SOME(");
    print_value(p[0]);
    fprintf(stderr, ")");
  } else if ((h & 3) == 0 && ctor == 1 && slots == 2) {
    fprintf(stderr, "{");
    /* Steps x itself along the tails instead of recursing, until it meets the empty list. Each
       tail must be a box, since its header is read without a test for immediates. */
    for (int first = 1; QVX_GETHDR(x) != 0; first = 0) {
      if (!first) fprintf(stderr, ", ");
      print_value(slots_of(x)[0]);
      x = slots_of(x)[1];
    }
    fprintf(stderr, "}");
  } else if ((h & 3) == 0 && ctor == 1 && slots == 0) {
    fprintf(stderr, "NONE()");
  } else {
    unclassified(slots, ctor);
  }
}

/* Flushes once, after the whole nested value has been written. */
void qvx_print(void* value) {
  print_value(value);
  fflush(stderr);
}
