// DynLoad: values as meta-language data of the C runtime (tagged words and
// boxes, c_runtime/modelica.h) and back.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "c_runtime/modelica.h"
#include "frontend/DynLoad.hpp"

namespace DynLoad {

namespace {

// Tagged integers hold 62 bits and a sign on 64-bit words.
constexpr long maxTagged = (1L << 61) - 1;

char* heapText(const std::string& s) {
  char* p = static_cast<char*>(qvx_alloc_bytes(s.size() + 1));
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

// A new record description of a path and its field names, held by the
// runtime for the rest of the process (records refer to it).
record_description* newRecordDescription(const Absyn::Path& path,
                                         const std::vector<std::string>& names) {
  // The '_' form in path is the one qvx_to_value hands to name_to_path; name holds the dotted
  // form.
  auto* desc = static_cast<record_description*>(qvx_alloc_bytes(sizeof(record_description)));
  desc->path = heapText(path_to_name(path, '_'));
  desc->name = heapText(path_to_name(path, '.'));
  // One slot more than there are names, for the null pointer that ends the array.
  auto** fields = static_cast<const char**>(qvx_alloc_bytes((names.size() + 1) * sizeof(char*)));
  for (size_t i = 0; i < names.size(); ++i) fields[i] = heapText(names[i]);
  fields[names.size()] = nullptr;
  desc->fieldNames = fields;
  return desc;
}

}  // namespace

// Converts depth first. One part that cannot be represented, however deeply nested, makes the
// whole result nullopt, so no partly filled box is returned.
std::optional<void*> value_to_qvx(const Values::Value& value) {
  if (auto i = value.is<Values::INTEGER>()) {
    // The bound is the same on both sides of zero; a larger magnitude is refused here rather than
    // losing bits in the tagging.
    if (i->integer > maxTagged || i->integer < -maxTagged) return std::nullopt;
    return QVX_IMMEDIATE(i->integer);
  }
  if (auto r = value.is<Values::REAL>()) return qvx_mk_rcon(r->real);
  if (auto s = value.is<Values::STRING>()) return qvx_mk_scon(modelicaTextToChars(s->string).c_str());
  // A Boolean becomes the tagged integer 1 or 0, and qvx_to_value gives it back as an INTEGER,
  // since the word does not tell the two apart.
  if (auto b = value.is<Values::BOOL>()) return QVX_IMMEDIATE(b->boolean ? 1 : 0);
  if (auto l = value.is<Values::LIST>()) {
    std::vector<void*> items;
    items.reserve(l->elements.size());
    for (const Values::Value& e : l->elements) {
      std::optional<void*> item = value_to_qvx(e);
      if (!item) return std::nullopt;
      items.push_back(*item);
    }
    void* list = qvx_mk_nil();
    // Each cons needs its finished tail, so the list grows from the back: for {1, 2, 3} the first
    // cell made is 3 in front of nil.
    for (size_t k = items.size(); k-- > 0;) list = qvx_mk_cons(items[k], list);
    return list;
  }
  if (auto t = value.is<Values::META_TUPLE>()) {
    std::vector<void*> items;
    for (const Values::Value& e : t->elements) {
      std::optional<void*> item = value_to_qvx(e);
      if (!item) return std::nullopt;
      items.push_back(*item);
    }
    return qvx_mk_box_arr(static_cast<int>(items.size()), 0, items.data());
  }
  if (auto r = value.is<Values::RECORD>()) {
    std::vector<void*> slots;
    // Slot 0 holds the description, so field k lands in slot k + 1; the reading side starts at
    // slot 1 for the same reason.
    slots.push_back(newRecordDescription(r->path, r->names));
    // Stops at the shorter of the two lists, so neither names nor values is read past its end.
    const size_t n = std::min(r->names.size(), r->values.size());
    for (size_t k = 0; k < n; ++k) {
      std::optional<void*> item = value_to_qvx(r->values[k]);
      if (!item) return std::nullopt;
      slots.push_back(*item);
    }
    // The constructor number is the record's index plus 3: index 0 is stored as 3, and
    // qvx_to_value subtracts the 3 again. This keeps records apart from tuples (0) and from
    // options and list cells (1).
    return qvx_mk_box_arr(static_cast<int>(slots.size()), static_cast<int>(r->index + 3),
                          slots.data());
  }
  if (auto o = value.is<Values::OPTION>()) {
    if (!o->option) return qvx_mk_none();
    std::optional<void*> item = value_to_qvx(*o->option);
    if (!item) return std::nullopt;
    return qvx_mk_some(*item);
  }
  if (value.is<Values::ENUM>() || value.is<Values::CODE>()) {
    std::fprintf(stderr, "%s:%d: enum,code unsupported in Tarsk data\n", "DynLoad/qvx.cpp", __LINE__);
    std::fflush(stderr);
    return std::nullopt;
  }
  if (value.is<Values::ARRAY>()) {
    std::fputs("Parsing of array inside uniontype failed\n", stdout);
    std::fflush(stdout);
    return std::nullopt;
  }
  std::fprintf(stderr, "%s:%d: Error, unknown type\n", "DynLoad/qvx.cpp", __LINE__);
  std::fflush(stderr);
  return std::nullopt;
}

namespace {

// The header takes the first word of a box, so slot 0 is one word further on.
void** slotsOf(void* x) { return static_cast<void**>(QVX_UNTAGPTR(x)) + 1; }

// Converts slots from up to but not including to. On a failure out keeps what was converted before
// it; the callers then drop their local value.
int convertSlots(void** slots, int from, int to, std::vector<Values::Value>& out) {
  for (int i = from; i < to; ++i) {
    Values::Value v = Values::NORETCALL{};
    if (qvx_to_value(slots[i], &v) != 0) return 1;
    out.push_back(std::move(v));
  }
  return 0;
}

int unclassified(int slots, int ctor) {
  std::fprintf(stderr, "qvx_to_value: %d slots; ctor %d - FAILED to detect the type\n", slots, ctor);
  std::fflush(stderr);
  return 1;
}

}  // namespace

// Returns 0 with *result set, or 1 with *result untouched, because every branch assigns it only
// once all its parts are converted. The order of the tests matters: an immediate word has no
// header to read, so it must be handled before QVX_GETHDR.
int qvx_to_value(void* data, Values::Value* result) {
  if (QVX_IS_IMMEDIATE(data)) {
    *result = Values::INTEGER{static_cast<long>(QVX_UNTAGFIXNUM(data))};
    return 0;
  }
  const qvx_uint_t h = QVX_GETHDR(data);
  if (QVX_HDRISREAL(h)) {
    *result = Values::REAL{qvx_get_real(data)};
    return 0;
  }
  if (QVX_HDRISSTRING(h)) {
    *result = Values::STRING{charsToModelicaText(std::string(QVX_STRINGDATA(data), QVX_HDRSTRLEN(h)))};
    return 0;
  }
  // NONE and the empty list share the header 0; NONE is its one object.
  if (h == 0) {
    // The header cannot separate the two here, so the address decides.
    if (data == qvx_mk_none())
      *result = Values::OPTION{std::nullopt};
    else
      *result = Values::LIST{{}};
    return 0;
  }
  // Reals and strings are already handled; what follows reads the slots as values, which holds
  // only for headers whose two low bits are clear.
  if ((h & 3) != 0) return unclassified(static_cast<int>(QVX_HDRSLOTS(h)), QVX_HDRCTOR(h));
  const int slots = static_cast<int>(QVX_HDRSLOTS(h));
  const int ctor = QVX_HDRCTOR(h);
  void** p = slotsOf(data);
  // Has to come before the record test: 255 also satisfies ctor >= 2, and the first array element
  // would then be taken for a record description.
  if (slots >= 1 && ctor == 255) {
    Values::META_ARRAY a;
    if (convertSlots(p, 0, slots, a.elements)) return 1;
    *result = std::move(a);
    return 0;
  }
  if (slots >= 1 && ctor >= 2) {
    const auto* desc = static_cast<const record_description*>(p[0]);
    if (!desc) {
      std::fprintf(stderr, "qvx_to_value: a record without its description\n");
      std::fflush(stderr);
      return 1;
    }
    // Undoes the offset of value_to_qvx: constructor 4 gives index 1. Without a path the record
    // gets a single empty identifier.
    Values::RECORD r{name_to_path(desc->path ? desc->path : ""), {}, {}, ctor - 3};
    if (convertSlots(p, 1, slots, r.values)) return 1;
    for (int i = 1; i < slots; ++i) {
      // Slot i belongs to name i - 1, as slot 0 is the description; names stay as many as values
      // even where a name is missing.
      const char* field = desc->fieldNames ? desc->fieldNames[i - 1] : nullptr;
      r.names.push_back(field ? field : "(null)");
    }
    *result = std::move(r);
    return 0;
  }
  if (slots >= 1 && ctor == 0) {
    Values::META_TUPLE t;
    if (convertSlots(p, 0, slots, t.elements)) return 1;
    *result = std::move(t);
    return 0;
  }
  if (ctor == 1 && slots == 0) {
    *result = Values::OPTION{std::nullopt};
    return 0;
  }
  // With constructor 1 the slot count decides: one slot is an option with a value, two are a list
  // cell.
  if (ctor == 1 && slots == 1) {
    Values::Value v = Values::NORETCALL{};
    if (qvx_to_value(p[0], &v) != 0) return 1;
    *result = Values::OPTION{std::move(v)};
    return 0;
  }
  if (ctor == 1 && slots == 2) {
    Values::LIST l;
    void* cell = data;
    // Follows the tails in a loop, so only nested elements deepen the recursion, not the length of
    // the list. Each further cell must carry exactly the header of a two-slot box with constructor
    // 1.
    while (!QVX_IS_IMMEDIATE(cell) && QVX_GETHDR(cell) == QVX_STRUCTHDR(2, 1)) {
      Values::Value v = Values::NORETCALL{};
      if (qvx_to_value(slotsOf(cell)[0], &v) != 0) return 1;
      l.elements.push_back(std::move(v));
      cell = slotsOf(cell)[1];
    }
    // The chain has to end in an object with header 0, as the empty list has; a pair whose second
    // slot is, say, a tagged integer is reported and refused.
    if (QVX_IS_IMMEDIATE(cell) || QVX_GETHDR(cell) != 0) return unclassified(slots, ctor);
    *result = std::move(l);
    return 0;
  }
  return unclassified(slots, ctor);
}

}  // namespace DynLoad
