// DynLoad: values as type descriptions of the C runtime and back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "c_runtime/modelica.h"
#include "frontend/DynLoad.hpp"
#include "base/ErrorQueue.hpp"

namespace DynLoad {

namespace {

// Both ends are included: 2147483647 passes and 2147483648 does not. The callers test before
// casting to modelica_integer, because the cast itself would not report a lost value.
bool fitsInteger(long v) { return v >= INT32_MIN && v <= INT32_MAX; }

// A pool copy of the text (up to a zero byte inside it).
modelica_string poolText(const std::string& s) {
  // Taking the length through c_str() stops at the first zero byte, which is where a C reader of
  // the string would stop too.
  const size_t n = std::strlen(s.c_str());
  // The allocator takes an int. Refusing INT32_MAX itself leaves room for the terminator in that
  // range, and callers turn the nullptr into a failed conversion.
  if (n >= static_cast<size_t>(INT32_MAX)) return nullptr;
  modelica_string text = nullptr;
  alloc_modelica_string(&text, static_cast<int>(n));
  // modelica_string points to const characters; the cast is only used to fill the buffer that was
  // allocated just above.
  char* p = const_cast<char*>(text);
  std::memcpy(p, s.c_str(), n);
  p[n] = '\0';
  return text;
}

// The copy belongs to the C heap, not the pool, so release_argument must free it. Running out of
// memory ends the process, so callers never see a null pointer.
char* heapCopy(const std::string& s) {
  char* p = static_cast<char*>(std::malloc(s.size() + 1));
  if (!p) {
    std::fprintf(stderr, "malloc(%u) failed: %s\n", static_cast<unsigned>(s.size() + 1), "out of memory");
    std::exit(1);
  }
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

void queueFailure(const char* text) { c_add_message(-1, "RUNTIME", "ERROR", text, nullptr, 0); }

// The array kind of a scalar value, or TYPE_DESC_NONE. Compiled code holds
// an enumeration literal as its ordinal (1 for the first literal): an array
// of literals is an Integer array.
int scalarKind(const Values::Value& v) {
  if (v.is<Values::REAL>()) return TYPE_DESC_REAL_ARRAY;
  if (v.is<Values::INTEGER>() || v.is<Values::ENUM>()) return TYPE_DESC_INT_ARRAY;
  if (v.is<Values::STRING>()) return TYPE_DESC_STRING_ARRAY;
  if (v.is<Values::BOOL>()) return TYPE_DESC_BOOL_ARRAY;
  return TYPE_DESC_NONE;
}

// Stores the elements of one list at depth k (of sizes[0..dims-1]) from
// position at on: every list has the length of its dimension, above the
// last dimension every element is an ARRAY, in it every element is a
// scalar of the kind (of enumeration literals alone, or of none, in an
// Integer array).
bool storeElements(const std::vector<Values::Value>& list, int k, int dims, const int* sizes,
                   int kind, bool literals, void* data, size_t& at) {
  // Catches ragged arrays. For {{1, 2}, {3}} the sizes are 2 and 2, taken from the first elements,
  // and the second inner list is refused here.
  if (static_cast<long>(list.size()) != sizes[k]) return false;
  for (const Values::Value& e : list) {
    if (k + 1 < dims) {
      const Values::ARRAY* sub = e.is<Values::ARRAY>();
      // The position is shared by reference across the recursion, so the leaves are stored one
      // after another with the last dimension varying fastest: {{1, 2}, {3, 4}} is stored as 1, 2,
      // 3, 4.
      if (!sub || !storeElements(sub->elements, k + 1, dims, sizes, kind, literals, data, at)) return false;
      continue;
    }
    // Literals and Integers share one array kind, so the kind alone could not tell them apart.
    // With this flag a list that mixes the two is refused, whichever comes first.
    if (literals) {
      const Values::ENUM* l = e.is<Values::ENUM>();
      if (!l || !fitsInteger(l->index)) return false;
      static_cast<modelica_integer*>(data)[at++] = static_cast<modelica_integer>(l->index);
      continue;
    }
    switch (kind) {
      case TYPE_DESC_REAL_ARRAY: {
        const Values::REAL* r = e.is<Values::REAL>();
        // No conversion between kinds takes place: an Integer among Reals makes the whole array
        // fail.
        if (!r) return false;
        static_cast<modelica_real*>(data)[at++] = r->real;
        break;
      }
      case TYPE_DESC_INT_ARRAY: {
        const Values::INTEGER* i = e.is<Values::INTEGER>();
        if (!i || !fitsInteger(i->integer)) return false;
        static_cast<modelica_integer*>(data)[at++] = static_cast<modelica_integer>(i->integer);
        break;
      }
      case TYPE_DESC_BOOL_ARRAY: {
        const Values::BOOL* b = e.is<Values::BOOL>();
        if (!b) return false;
        static_cast<modelica_boolean*>(data)[at++] = b->boolean ? 1 : 0;
        break;
      }
      default: {
        const Values::STRING* s = e.is<Values::STRING>();
        if (!s) return false;
        modelica_string text = poolText(modelicaTextToChars(s->string));
        if (!text) return false;
        static_cast<modelica_string*>(data)[at++] = text;
        break;
      }
    }
  }
  return true;
}

}  // namespace

// Works in two passes: the chain of first elements gives kind and shape, then storeElements checks
// every element against them while copying.
int parse_array(type_description* desc, const std::vector<Values::Value>& elements) {
  if (desc->type != TYPE_DESC_NONE) {
    std::fprintf(stderr, "DynLoad: parse_array needs an empty description (desc->type == TYPE_DESC_NONE)\n");
    std::fflush(stderr);
    return -1;
  }
  // Kind and dimensions from the chain of first elements.
  int dims = 1;
  // Stays in force when the chain ends in an empty list, since there is no scalar to decide the
  // kind. An empty array therefore becomes a Real array.
  int kind = TYPE_DESC_REAL_ARRAY;
  bool literals = false;
  std::vector<int> sizes{static_cast<int>(elements.size())};
  const std::vector<Values::Value>* list = &elements;
  // For {{1, 2}, {3, 4}} the chain visits the outer list, then {1, 2}, then 1, giving sizes 2, 2
  // and the Integer kind. {{}, {}} ends at the inner list with sizes 2, 0.
  while (!list->empty()) {
    const Values::Value& first = list->front();
    if (const Values::ARRAY* sub = first.is<Values::ARRAY>()) {
      ++dims;
      list = &sub->elements;
      sizes.push_back(static_cast<int>(list->size()));
      continue;
    }
    kind = scalarKind(first);
    literals = first.is<Values::ENUM>();
    // The first leaf is neither a supported scalar nor an array. The description has not been
    // touched yet, so nothing has to be undone.
    if (kind == TYPE_DESC_NONE) {
      std::printf("dims: %d\n", dims == 1 ? -1 : 0);
      std::fflush(stdout);
      return -1;
    }
    break;
  }
  long count = 1;
  for (int s : sizes) {
    count *= s;
    // The product is tested after each factor, so it is still small when the next one is
    // multiplied in. Sizes 70000 and 70000 give 4900000000 and are refused.
    if (count > INT32_MAX) return -1;
  }
  desc->type = kind;
  // Selects the member of the data union that matches the kind; the steps below can then work
  // through one base_array_t pointer.
  base_array_t* a = kind == TYPE_DESC_REAL_ARRAY     ? &desc->data.real_array
                    : kind == TYPE_DESC_INT_ARRAY    ? &desc->data.int_array
                    : kind == TYPE_DESC_BOOL_ARRAY   ? &desc->data.bool_array
                                                     : &desc->data.string_array;
  // The sizes live in the pool with the elements: both go back when the
  // bridge restores the pool state.
  a->ndims = dims;
  a->dim_size = size_alloc(dims);
  // The allocation calls below receive nothing but the array, so its dimensions must be filled in
  // before them.
  for (int k = 0; k < dims; ++k) a->dim_size[k] = sizes[static_cast<size_t>(k)];
  switch (kind) {
    case TYPE_DESC_REAL_ARRAY:
      alloc_real_array_data(a);
      break;
    case TYPE_DESC_INT_ARRAY:
      alloc_integer_array_data(a);
      break;
    case TYPE_DESC_BOOL_ARRAY:
      alloc_boolean_array_data(a);
      break;
    default:
      alloc_string_array_data(a);
      break;
  }
  size_t at = 0;
  if (!storeElements(elements, 0, dims, a->dim_size, kind, literals, a->data, at)) {
    // Elements may already have been copied when a mismatch shows up. The description is reset so
    // that the caller does not see a half-filled array; the pool memory stays taken until the pool
    // state is restored.
    init_type_description(desc);
    return -1;
  }
  return 0;
}

// Picks the description by the value's type and calls itself for the members of tuples and plain
// records. A failure in a member ends the conversion and leaves the members added so far in place,
// so the caller still has heap memory to release after -1.
int value_to_type_desc(const Values::Value& value, type_description* desc) {
  if (auto i = value.is<Values::INTEGER>()) {
    if (!fitsInteger(i->integer)) return -1;
    desc->type = TYPE_DESC_INT;
    desc->data.integer = static_cast<modelica_integer>(i->integer);
    return 0;
  }
  // An enumeration literal as its ordinal, which the wrapper reads as an
  // Integer; the caller gives a result its enumeration type back.
  if (auto l = value.is<Values::ENUM>()) {
    if (!fitsInteger(l->index)) return -1;
    desc->type = TYPE_DESC_INT;
    desc->data.integer = static_cast<modelica_integer>(l->index);
    return 0;
  }
  if (auto r = value.is<Values::REAL>()) {
    desc->type = TYPE_DESC_REAL;
    desc->data.real = r->real;
    return 0;
  }
  if (auto b = value.is<Values::BOOL>()) {
    desc->type = TYPE_DESC_BOOL;
    desc->data.boolean = b->boolean ? 1 : 0;
    return 0;
  }
  if (auto s = value.is<Values::STRING>()) {
    modelica_string text = poolText(modelicaTextToChars(s->string));
    if (!text) return -1;
    desc->type = TYPE_DESC_STRING;
    desc->data.string = text;
    return 0;
  }
  if (auto a = value.is<Values::ARRAY>()) {
    if (parse_array(desc, a->elements) != 0) {
      std::printf("Parsing of array failed\n");
      std::fflush(stdout);
      return -1;
    }
    return 0;
  }
  if (auto t = value.is<Values::TUPLE>()) {
    // The type is set before the first member is added, so release_argument can recognise and walk
    // the tuple even if a later member fails.
    desc->type = TYPE_DESC_TUPLE;
    // Each new member slot is filled at once, before the next one is requested, so no pointer to a
    // slot is kept while the tuple grows.
    for (const Values::Value& e : t->elements)
      if (value_to_type_desc(e, add_tuple_member(desc)) != 0) return -1;
    return 0;
  }
  // Index -1 marks a plain record. A record with any other index is meta-language data and is
  // handled further down as a tagged word.
  if (auto r = value.is<Values::RECORD>(); r && r->index == -1) {
    desc->type = TYPE_DESC_RECORD;
    // The name is a heap copy because release_argument frees it.
    desc->data.record.record_name = heapCopy(path_to_name(r->path, '.'));
    // Names and values are paired by position, and the shorter list sets the number of members.
    const size_t n = std::min(r->names.size(), r->values.size());
    for (size_t k = 0; k < n; ++k) {
      const std::string& name = r->names[k];
      if (value_to_type_desc(r->values[k], add_modelica_record_member(desc, name.data(), name.size())) != 0)
        return -1;
    }
    return 0;
  }
  // Plain records have already returned above, so the records that arrive here are the
  // meta-language ones.
  if (value.is<Values::RECORD>() || value.is<Values::LIST>() || value.is<Values::META_TUPLE>() ||
      value.is<Values::OPTION>()) {
    std::optional<void*> data = value_to_qvx(value);
    if (!data) return -1;
    desc->type = TYPE_DESC_QVX;
    desc->data.qvx = *data;
    return 0;
  }
  if (value.is<Values::CODE>())
    queueFailure("systemimpl:value_to_type_desc failed: Values.CODE\n");
  else
    queueFailure("systemimpl:value_to_type_desc failed\n");
  return -1;
}

// Walks the description depth first. Descriptions without members, such as scalars and arrays, own
// nothing on the C heap and are only reset.
void release_argument(type_description* desc) {
  // Only the heap parts: members, member names and record names. Pool
  // parts are given back by restoring the pool state.
  switch (desc->type) {
    case TYPE_DESC_TUPLE:
      for (uint32_t i = 0; i < desc->data.tuple.elements; ++i)
        release_argument(&desc->data.tuple.element[i]);
      std::free(desc->data.tuple.element);
      break;
    case TYPE_DESC_RECORD:
      for (uint32_t i = 0; i < desc->data.record.elements; ++i) {
        // Each member name is a heap string of its own, apart from the array that holds the
        // pointers, so both levels have to be freed.
        std::free(desc->data.record.name[i]);
        release_argument(&desc->data.record.element[i]);
      }
      std::free(desc->data.record.element);
      std::free(desc->data.record.name);
      std::free(const_cast<char*>(desc->data.record.record_name));
      break;
    default:
      break;
  }
  // Resetting the description drops the pointers that were just freed, so they cannot be followed
  // or freed again through it.
  init_type_description(desc);
}

namespace {

// Reads one element at the given position, with kind being one of the array kinds. Every branch
// returns a value; a null string becomes the empty text.
std::optional<Values::Value> scalarOf(int kind, const void* data, size_t at) {
  switch (kind) {
    case TYPE_DESC_REAL_ARRAY:
      return Values::REAL{static_cast<const modelica_real*>(data)[at]};
    case TYPE_DESC_INT_ARRAY:
      return Values::INTEGER{static_cast<long>(static_cast<const modelica_integer*>(data)[at])};
    case TYPE_DESC_BOOL_ARRAY:
      return Values::BOOL{static_cast<const modelica_boolean*>(data)[at] != 0};
    default: {
      modelica_string s = static_cast<const modelica_string*>(data)[at];
      return Values::STRING{charsToModelicaText(s ? s : "")};
    }
  }
}

// The values of dimension k on, from element position at on.
Values::Value arrayOf(const base_array_t& a, int kind, int k, size_t& at) {
  Values::ARRAY out;
  const int n = a.dim_size[k];
  out.elements.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Above the last dimension each step builds a sub-array; in the last one it reads scalars. The
    // shared position moves on by one per scalar, so with sizes 2 and 3 the second row starts at
    // position 3. The result of scalarOf can be dereferenced because it is never empty.
    if (k + 1 < a.ndims)
      out.elements.push_back(arrayOf(a, kind, k + 1, at));
    else
      out.elements.push_back(*scalarOf(kind, a.data, at++));
  }
  return out;
}

}  // namespace

// The reverse of value_to_type_desc. It copies out of the description and frees nothing, and one
// member that cannot be converted makes the whole result nullopt.
std::optional<Values::Value> type_desc_to_value(const type_description* desc) {
  switch (desc->type) {
    case TYPE_DESC_REAL:
      return Values::REAL{desc->data.real};
    case TYPE_DESC_INT:
      return Values::INTEGER{static_cast<long>(desc->data.integer)};
    case TYPE_DESC_BOOL:
      return Values::BOOL{desc->data.boolean != 0};
    case TYPE_DESC_STRING:
      return Values::STRING{charsToModelicaText(desc->data.string ? desc->data.string : "")};
    case TYPE_DESC_REAL_ARRAY:
    case TYPE_DESC_INT_ARRAY:
    case TYPE_DESC_BOOL_ARRAY:
    case TYPE_DESC_STRING_ARRAY: {
      const base_array_t& a = desc->data.real_array;  // the four share one layout
      // A positive number of dimensions without a size vector cannot be walked, so it is refused
      // before arrayOf reads the sizes.
      if (a.ndims < 0 || (a.ndims > 0 && !a.dim_size)) return std::nullopt;
      size_t at = 0;
      // An array description without dimensions holds a single element and comes back as a scalar,
      // not as an ARRAY.
      if (a.ndims == 0) return scalarOf(desc->type, a.data, at);
      return arrayOf(a, desc->type, 0, at);
    }
    case TYPE_DESC_TUPLE: {
      Values::TUPLE t;
      for (uint32_t i = 0; i < desc->data.tuple.elements; ++i) {
        std::optional<Values::Value> v = type_desc_to_value(&desc->data.tuple.element[i]);
        if (!v) return std::nullopt;
        t.elements.push_back(std::move(*v));
      }
      return t;
    }
    case TYPE_DESC_RECORD: {
      const char* name = desc->data.record.record_name;
      // Returned record names are read as joined by "_", with "__" for a literal underscore:
      // A_b__c gives the path A.b_c. Arguments, in contrast, go out joined by ".". The index -1
      // marks the result as a plain record.
      Values::RECORD r{name_to_path(name ? name : ""), {}, {}, -1};
      for (uint32_t i = 0; i < desc->data.record.elements; ++i) {
        std::optional<Values::Value> v = type_desc_to_value(&desc->data.record.element[i]);
        if (!v) return std::nullopt;
        r.values.push_back(std::move(*v));
        r.names.push_back(desc->data.record.name[i] ? desc->data.record.name[i] : "");
      }
      return r;
    }
    case TYPE_DESC_QVX: {
      // Only a starting value, since qvx_to_value needs a Value to write to; it is returned only
      // after that call reports 0.
      Values::Value v = Values::NORETCALL{};
      if (qvx_to_value(desc->data.qvx, &v) != 0) return std::nullopt;
      return v;
    }
    case TYPE_DESC_NORETCALL:
      return Values::NORETCALL{};
    // Covers every kind without a case above, including TYPE_DESC_NONE, a description that was
    // never filled.
    default:
      return std::nullopt;
  }
}

}  // namespace DynLoad
