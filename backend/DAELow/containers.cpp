// The variable container (buckets by reference and by name over a growable
// array) and the equation arrays.
//
// A bucket is searched newest entry first, as a list with new entries in
// front would be. The search goes through the entries of the reference's
// printed text and the entries whose subscripts are not all integer
// constants (only those can equal a reference that prints differently); a
// reference of that kind is searched by walking the whole bucket.
#include "backend/DAELow.hpp"
#include "model/Exp.hpp"
#include "backend/DAELow/lookup.hpp"
#include "backend/DAELow/passes.hpp"
#include "backend/DAELow/translate.hpp"
#include "base/Builtin.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>

namespace DAELow {

namespace {

constexpr long initialBucketCount = 10;
constexpr long initialVarCapacity = 10;

// 40 % of the capacity, at least one slot.
long growth(long capacity) {
  long e = static_cast<long>(static_cast<double>(capacity) * 0.4);
  return e < 1 ? 1 : e;
}

// The bucket of a text whose byte sum (System::hash) is sum.
long bucketOfSum(long sum, long count) {
  long b = sum % count;
  return b < 0 ? b + count : b;
}

long bucketOf(const std::string& text, long count) { return bucketOfSum(System::hash(text), count); }

// A printed reference with the byte sum that picks its bucket and the hash
// of its text index, each computed once for every use a lookup or an add
// makes of them.
struct Keyed {
  std::string text;
  long sum;
  uint64_t hash;
  explicit Keyed(std::string t) : text(std::move(t)), sum(System::hash(text)), hash(textHash(text)) {}
  Keyed(const std::string& t, long s, uint64_t h) : text(t), sum(s), hash(h) {}
};

bool subscriptsRegular(const std::vector<DAE::Subscript>& subs) {
  for (const DAE::Subscript& s : subs) {
    auto i = s.is<DAE::INDEX>();
    if (!i || !i->exp.is<DAE::ICONST>()) return false;
  }
  return true;
}

// Every subscript an integer constant: such references are equal exactly
// when their texts are.
bool crefRegular(const DAE::ComponentRef& cr) {
  const DAE::ComponentRef* c = &cr;
  while (true) {
    if (auto q = c->is<DAE::CREF_QUAL>()) {
      if (!subscriptsRegular(q->subscripts)) return false;
      c = &q->rest;
      continue;
    }
    if (auto i = c->is<DAE::CREF_IDENT>()) return subscriptsRegular(i->subscripts);
    return false;
  }
}

// The position held by the newest entry of the bucket whose reference
// equals cr.
std::optional<long> findInBucket(const RefBucket& rb, const DAE::ComponentRef& cr, uint64_t hash) {
  const RefBucketContents& bucket = rb.read();
  const std::vector<RefIndexEntry>& entries = bucket.entries;
  if (!crefRegular(cr)) {
    for (size_t k = entries.size(); k-- > 0;)
      if (Exp::crefEqual(entries[k].cref, cr)) return entries[k].index;
    return std::nullopt;
  }
  // The entries of the text's hash and the irregular entries, newest first:
  // an entry of another text of the same hash is regular and so unequal.
  const TextIndex& index = bucket.byText;
  long same = index.newest(hash);
  const std::vector<long>& odd = bucket.irregular;
  size_t b = odd.size();
  while (same >= 0 || b > 0) {
    long k;
    if (b == 0 || (same >= 0 && same > odd[b - 1])) {
      k = same;
      same = index.before(same);
    } else {
      k = odd[--b];
    }
    if (Exp::crefEqual(entries[static_cast<size_t>(k)].cref, cr)) return entries[static_cast<size_t>(k)].index;
  }
  return std::nullopt;
}

const RefBucket& refBucketOfSum(const Variables& vars, long sum) {
  return vars.crefIdxLstArr.get(bucketOfSum(sum, vars.bucketSize) + 1);
}

// The scalar lookup: the newest equal entry, whose variable must carry that
// reference itself.
// The variable at a position, read in place: null where vararrayNth fails
// (with its line for an empty slot).
const Var* varAt(const VariableArray& arr, long pos) {
  if (pos >= arr.numberOfElements || pos < 0 || pos >= static_cast<long>(arr.varOptArr.size())) return nullptr;
  const VarSlot& slot = arr.varOptArr.vec()[static_cast<size_t>(pos)];
  if (slot) return &*slot;
  ::print("vararray_nth has NONE!!!\n");
  return nullptr;
}

// The scalar lookup of an entry position: the variable there must carry the
// reference itself; the variable in place and its number.
std::optional<std::pair<const Var*, long>> scalarAt(long pos, const DAE::ComponentRef& cr, const Variables& vars) {
  const Var* v = varAt(vars.varArr, pos);
  if (v == nullptr || !Exp::crefEqual(v->varName, cr)) return std::nullopt;
  return std::make_pair(v, pos + 1);
}

}  // namespace

// Every entry of the buckets `owner` in the order they were added, each
// reached from its bucket's own text index through the table number of each
// bucket entry. An entry keeps its position, its bucket and, for a simple
// reference added with dotted output, its printed text, so that a lookup of
// a simple reference compares texts without reading the entry's reference.
// An entry that is the newest of its hash half in its bucket can be
// recognised without the text index: a lookup first tries the entries next
// to the one it found last, since the passes look up neighbouring variables
// in turn.
struct RefTable {
  static constexpr size_t textRoom = 42;
  static constexpr uint8_t noText = 0xff;
  struct alignas(64) Entry {
    DAE::ComponentRef cref;
    long pos;
    int32_t bucket;
    uint8_t textLength;  // noText: the text is not kept
    bool newest;         // no later entry of the bucket has the same hash half
    char text[textRoom];
  };
  // The entries in blocks of a fixed size that never move, so that a table
  // of many entries is written once and not copied as it grows.
  static constexpr size_t blockBits = 10;
  static constexpr size_t blockSize = size_t{1} << blockBits;
  Array<RefBucket> owner;
  long bucketSize;
  std::vector<std::vector<Entry>> blocks;
  size_t count = 0;                        // entries
  std::vector<uint32_t> tags;              // per entry, its hash half
  std::vector<std::vector<int32_t>> ids;  // per bucket, the table entry of each of its entries

  RefTable(Array<RefBucket> buckets, long size) : owner(std::move(buckets)), bucketSize(size) {}

  const Entry& entry(size_t k) const { return blocks[k >> blockBits][k & (blockSize - 1)]; }
  Entry& entry(size_t k) { return blocks[k >> blockBits][k & (blockSize - 1)]; }

  // Room for `more` entries to follow, so that a bulk add grows the list of
  // hash halves once (and adds that announce a few more at a time, in
  // turn, grow it by doubling).
  void reserve(size_t more) {
    if (tags.capacity() < tags.size() + more) tags.reserve(std::max(2 * tags.capacity(), tags.size() + more));
  }

  // Records the next entry, the bucket's entry after its others; `before` is
  // the bucket entry that was the newest of the hash half, or -1. False (the
  // table then no longer answers) past the entry numbers it keeps.
  bool add(const DAE::ComponentRef& cref, long pos, long bucket, uint64_t hash, const std::string* text,
           long before) {
    if (count + 1 >= (1UL << 31) || bucket < 0 || bucket >= (1L << 31)) return false;
    const size_t b = static_cast<size_t>(bucket);
    if (b >= ids.size()) ids.resize(b + 1);
    if (before >= 0) {
      if (static_cast<size_t>(before) >= ids[b].size()) return false;
      entry(static_cast<size_t>(ids[b][static_cast<size_t>(before)])).newest = false;
    }
    ids[b].push_back(static_cast<int32_t>(count));
    if ((count & (blockSize - 1)) == 0) blocks.emplace_back().reserve(blockSize);
    blocks.back().push_back(Entry{cref, pos, static_cast<int32_t>(bucket), noText, true, {}});
    ++count;
    tags.push_back(static_cast<uint32_t>(hash));
    Entry& e = blocks.back().back();
    if (text != nullptr && text->size() <= textRoom) {
      e.textLength = static_cast<uint8_t>(text->size());
      std::memcpy(e.text, text->data(), text->size());
    }
    return true;
  }
};

namespace {

// No identifier holds a character that the printed form uses to separate
// identifiers and subscripts, and every subscript is an integer constant:
// with dotted output, two such references are equal exactly when their texts
// are.
bool crefSimple(const DAE::ComponentRef& cr) {
  auto plainIdent = [](const std::string& id) {
    for (const char ch : id)
      if (ch == '.' || ch == '[' || ch == ']' || ch == ',') return false;
    return true;
  };
  const DAE::ComponentRef* c = &cr;
  while (true) {
    if (auto q = c->is<DAE::CREF_QUAL>()) {
      if (!plainIdent(q->ident) || !subscriptsRegular(q->subscripts)) return false;
      c = &q->rest;
      continue;
    }
    if (auto i = c->is<DAE::CREF_IDENT>()) return plainIdent(i->ident) && subscriptsRegular(i->subscripts);
    return false;
  }
}

// The table of the buckets of vars, when it has one made for them.
const RefTable* tableOf(const Variables& vars) {
  const RefTable* t = vars.refTable.table.get();
  if (t == nullptr || !t->owner.sameArray(vars.crefIdxLstArr) || t->bucketSize != vars.bucketSize) return nullptr;
  return t;
}

// The scalar lookup of cr through the table, whose answer is that of the
// search by bucket (the same entries in the same order, newest first): an
// outer nullopt where the table cannot give it (no table, a reference that
// is not simple, a bucket with entries of irregular subscripts or one past
// the bucket array). text is cr printed, sum and hash its keys.
std::optional<std::optional<std::pair<const Var*, long>>> tableScalar(const DAE::ComponentRef& cr,
                                                                      const std::string& text, long sum,
                                                                      uint64_t hash, const Variables& vars) {
  const RefTable* t = tableOf(vars);
  if (t == nullptr || ZubOptions::modelicaOutput() || !crefSimple(cr)) return std::nullopt;
  const long b = bucketOfSum(sum, vars.bucketSize);
  const std::vector<RefBucket>& buckets = vars.crefIdxLstArr.vec();
  if (static_cast<size_t>(b) >= buckets.size()) return std::nullopt;
  const RefBucketContents& bucket = buckets[static_cast<size_t>(b)].read();
  // Every entry of the bucket must have its table entry.
  if (!bucket.irregular.empty() || static_cast<size_t>(b) >= t->ids.size() ||
      t->ids[static_cast<size_t>(b)].size() != bucket.entries.size())
    return std::nullopt;
  const std::vector<int32_t>& ids = t->ids[static_cast<size_t>(b)];
  const std::string_view wanted(text);
  const uint32_t tag = static_cast<uint32_t>(hash);
  // The entries found last in the tables looked up last, the latest table
  // first: a pass that asks two or three containers in turn keeps its place
  // in each.
  struct Last {
    const RefTable* table;
    long entry;
  };
  thread_local Last lasts[4] = {};
  size_t w = 0;
  while (w + 1 < std::size(lasts) && lasts[w].table != t) ++w;
  const bool seen = lasts[w].table == t;
  std::rotate(lasts, lasts + w, lasts + w + 1);
  if (!seen) lasts[0] = Last{t, 0};
  long& lastEntry = lasts[0].entry;
  // An entry near it that is the newest of the hash half in the bucket and
  // of the text is where the walk below would stop first.
  long k = -1;
  if (seen) {
    const long size = static_cast<long>(t->count);
    for (long d = 0; d <= 12 && k < 0; ++d)
      for (const long x : {lastEntry + d, lastEntry - d}) {
        if (x < 0 || x >= size || t->tags[static_cast<size_t>(x)] != tag) continue;
        const RefTable::Entry& e = t->entry(static_cast<size_t>(x));
        if (e.newest && e.bucket == b && e.textLength != RefTable::noText &&
            wanted == std::string_view(e.text, e.textLength)) {
          k = x;
          break;
        }
      }
  }
  // The bucket's entries of the hash half, newest first.
  long j = k < 0 ? bucket.byText.newest(hash) : -1;
  while (k >= 0 || j >= 0) {
    if (k < 0) {
      k = ids[static_cast<size_t>(j)];
      j = bucket.byText.before(j);
    }
    const long found = k;
    const RefTable::Entry& e = t->entry(static_cast<size_t>(k));
    k = -1;
    const bool equal = e.textLength != RefTable::noText ? wanted == std::string_view(e.text, e.textLength)
                                                        : Exp::crefEqual(e.cref, cr);
    if (!equal) continue;
    lastEntry = found;
    const Var* v = varAt(vars.varArr, e.pos);
    // The variable that carries the entry's own reference carries cr.
    if (v == nullptr || (!v->varName.sameNode(e.cref) && !Exp::crefEqual(v->varName, cr)))
      return std::optional<std::pair<const Var*, long>>();
    return std::optional<std::pair<const Var*, long>>(std::make_pair(v, e.pos + 1));
  }
  return std::optional<std::pair<const Var*, long>>();
}

// The scalar lookup: the newest equal entry, whose variable must carry that
// reference itself; the variable in place and its number. key is cr printed.
std::optional<std::pair<const Var*, long>> bucketScalar(const DAE::ComponentRef& cr, const Keyed& key,
                                                        const Variables& vars) {
  std::optional<long> pos = findInBucket(refBucketOfSum(vars, key.sum), cr, key.hash);
  if (!pos) return std::nullopt;
  return scalarAt(*pos, cr, vars);
}

std::optional<std::pair<const Var*, long>> lookupScalar(const DAE::ComponentRef& cr, const Keyed& key,
                                                        const Variables& vars) {
  if (auto r = tableScalar(cr, key.text, key.sum, key.hash, vars)) return *r;
  return bucketScalar(cr, key, vars);
}

// The numbers of the variables found; they are read in place, not copied.
using Found = std::vector<long>;

void append(Found& into, const Found& more) { into.insert(into.end(), more.begin(), more.end()); }

std::optional<long> intIndex(const DAE::Subscript& s) {
  if (auto i = s.is<DAE::INDEX>())
    if (auto c = i->exp.is<DAE::ICONST>()) return c->value;
  return std::nullopt;
}

DAE::Subscript indexSub(long i) { return DAE::INDEX{DAE::ICONST{i}}; }

// The subscripts [1] (dims 1) and [1,1] (dims 2).
const std::vector<DAE::Subscript>& firstSubscripts(long dims) {
  static const std::vector<DAE::Subscript> ones[2] = {{indexSub(1)}, {indexSub(1), indexSub(1)}};
  return ones[dims - 1];
}

// Their text, which follows the output mode: printed once for each mode,
// with its byte sum.
struct OnesText {
  std::string text;
  long sum;
};
const OnesText& firstSubscriptsText(long dims) {
  static std::optional<OnesText> texts[2][2];
  std::optional<OnesText>& t = texts[ZubOptions::modelicaOutput() ? 1 : 0][dims - 1];
  if (!t) {
    std::string text = Exp::printComponentRef2Str("", firstSubscripts(dims));
    const long sum = System::hash(text);
    t = OnesText{std::move(text), sum};
  }
  return *t;
}

std::optional<Found> getVarFull(const DAE::ComponentRef& cr, const Variables& vars);

// Every element reference looked up in order; nullopt when one is missing.
std::optional<Found> lookupAll(const std::vector<DAE::ComponentRef>& crs, const Variables& vars) {
  Found out;
  for (const DAE::ComponentRef& c : crs) {
    std::optional<Found> f = getVarFull(c, vars);
    if (!f) return std::nullopt;
    append(out, *f);
  }
  return out;
}

// The elements of the array r with the dimensions dims.
std::optional<Found> getArrayVar2(const std::vector<DAE::Subscript>& dims, const DAE::ComponentRef& r,
                                  const Variables& vars) {
  if (dims.size() == 1) {
    std::optional<long> n = intIndex(dims[0]);
    if (!n) return std::nullopt;
    std::vector<DAE::ComponentRef> crs;
    for (long i = 1; i <= *n; ++i) crs.push_back(Exp::subscriptCref(r, {indexSub(i)}));
    return lookupAll(crs, vars);
  }
  if (dims.size() != 2) return std::nullopt;
  std::optional<long> k1 = intIndex(dims[0]), k2 = intIndex(dims[1]);
  if (k1 && k2) {
    std::vector<DAE::ComponentRef> crs;
    for (long i = 1; i <= *k1; ++i)
      for (long j = 1; j <= *k2; ++j) crs.push_back(Exp::subscriptCref(r, {indexSub(i), indexSub(j)}));
    if (auto f = lookupAll(crs, vars)) return f;
  }
  // One row of a matrix: r already carries the row subscript.
  if (k2 && Exp::crefHaveSubs(r)) {
    std::vector<DAE::ComponentRef> crs;
    for (long m = 1; m <= *k2; ++m) crs.push_back(Exp::subscriptCref(r, {indexSub(m)}));
    return lookupAll(crs, vars);
  }
  return std::nullopt;
}

// A regular reference whose last identifier has no subscripts: its first
// element's text is its own text with the subscripts appended, so a probe
// that no entry can answer is skipped without building the reference.
bool plainLast(const DAE::ComponentRef& r) {
  const DAE::ComponentRef* c = &r;
  while (auto q = c->is<DAE::CREF_QUAL>()) c = &q->rest;
  auto i = c->is<DAE::CREF_IDENT>();
  return i != nullptr && i->subscripts.empty() && crefRegular(r);
}

// The array lookup of r; rKey, when given, is r printed.
std::optional<Found> getArrayVar(const DAE::ComponentRef& r, const Variables& vars, const Keyed* rKey = nullptr) {
  if (r.is<DAE::WILD>()) return std::nullopt;
  const bool plain = plainLast(r);
  // The marks of the array's name: whether some entry is its text followed
  // by [1] or by [1,1].
  TextIndex::Probe name{-1, true, true};
  std::optional<Keyed> own;
  if (plain) {
    if (!rKey) rKey = &own.emplace(Exp::printComponentRefStr(r));
    name = refBucketOfSum(vars, rKey->sum).read().byText.find(rKey->hash);
  }
  for (long n = 1; n <= 2; ++n) {
    // Unmarked, only an entry of irregular subscripts in the element's
    // bucket (that of the name's text followed by the subscripts' text)
    // could equal the element.
    if (plain && !(n == 1 ? name.firstOfVector : name.firstOfMatrix) &&
        refBucketOfSum(vars, rKey->sum + firstSubscriptsText(n).sum).read().irregular.empty())
      continue;
    DAE::ComponentRef first = Exp::subscriptCref(r, firstSubscripts(n));
    std::optional<std::pair<const Var*, long>> v = lookupScalar(first, Keyed(Exp::printComponentRefStr(first)), vars);
    if (!v) continue;
    if (auto f = getArrayVar2(v->first->arryDim, r, vars)) return f;
  }
  return std::nullopt;
}

// The lookup of cr, whose printed text crKey holds when given.
std::optional<Found> getVarFull(const DAE::ComponentRef& cr, const Variables& vars, const Keyed* crKey) {
  const DAE::ComponentRef scalar = Exp::convertEnumCref(cr);
  // Unconverted, the scalar lookup and the array lookup key the same text.
  const bool same = scalar.sameNode(cr);
  std::optional<Keyed> own;
  const Keyed* key = same && crKey ? crKey : &own.emplace(Exp::printComponentRefStr(scalar));
  if (auto v = lookupScalar(scalar, *key, vars)) return Found{v->second};
  return getArrayVar(cr, vars, same ? key : crKey);
}

std::optional<Found> getVarFull(const DAE::ComponentRef& cr, const Variables& vars) {
  return getVarFull(cr, vars, nullptr);
}

// The variables of the numbers found, copied.
std::pair<std::vector<Var>, std::vector<long>> withVars(const Found& numbers, const Variables& vars) {
  std::vector<Var> vs;
  vs.reserve(numbers.size());
  const std::vector<VarSlot>& slots = vars.varArr.varOptArr.vec();
  for (long n : numbers) vs.push_back(*slots[static_cast<size_t>(n - 1)]);
  return {std::move(vs), numbers};
}

}  // namespace

// --- the text index of a bucket ------------------------------------------------

uint64_t textHash(const std::string& text) { return std::hash<std::string>{}(text); }

namespace {
constexpr uint32_t firstOfVectorMark = 1, firstOfMatrixMark = 2, marks = 3;
}  // namespace

TextIndex::Probe TextIndex::find(uint64_t hash) const {
  if (slots.empty()) return {-1, false, false};
  const uint32_t tag = static_cast<uint32_t>(hash);
  if (!halves.mayHold(HashBits::mixHalf(tag))) return {-1, false, false};
  const size_t mask = slots.size() - 1;
  for (size_t i = tag & mask;; i = (i + 1) & mask) {
    const Slot& s = slots[i];
    if (s.word == 0) return {-1, false, false};
    if (s.tag == tag)
      return {static_cast<long>(s.word >> 2) - 1, (s.word & firstOfVectorMark) != 0, (s.word & firstOfMatrixMark) != 0};
  }
}

TextIndex::Slot& TextIndex::slotFor(uint64_t hash) {
  if (2 * (used + 1) > static_cast<long>(slots.size())) {
    std::vector<Slot> old = std::move(slots);
    slots.assign(old.empty() ? 8 : 2 * old.size(), Slot{0, 0});
    halves.reset(slots.size());
    const size_t mask = slots.size() - 1;
    for (const Slot& s : old)
      if (s.word != 0) {
        size_t i = s.tag & mask;
        while (slots[i].word != 0) i = (i + 1) & mask;
        slots[i] = s;
        halves.mark(HashBits::mixHalf(s.tag));
      }
  }
  const uint32_t tag = static_cast<uint32_t>(hash);
  const size_t mask = slots.size() - 1;
  size_t i = tag & mask;
  while (slots[i].word != 0 && slots[i].tag != tag) i = (i + 1) & mask;
  if (slots[i].word == 0) {
    slots[i].tag = tag;
    halves.mark(HashBits::mixHalf(tag));
    ++used;
  }
  return slots[i];
}

void TextIndex::add(uint64_t hash) {
  const long entry = static_cast<long>(previous.size());
  // An entry number is kept in 30 bits of its slot.
  if (entry + 1 >= (1L << 30)) fail();
  Slot& s = slotFor(hash);
  previous.push_back(static_cast<int32_t>(static_cast<long>(s.word >> 2) - 1));
  s.word = static_cast<uint32_t>((entry + 1) << 2) | (s.word & marks);
}

void TextIndex::markFirstElement(uint64_t hash, int dims) {
  slotFor(hash).word |= dims == 1 ? firstOfVectorMark : firstOfMatrixMark;
}

// --- variables ---------------------------------------------------------------

Variables emptyVars() {
  VariableArray arr{0, initialVarCapacity, Array<VarSlot>(static_cast<size_t>(initialVarCapacity), std::nullopt)};
  Array<RefBucket> buckets(static_cast<size_t>(initialBucketCount), RefBucket{});
  RefTableHandle table{std::make_shared<RefTable>(buckets, initialBucketCount)};
  return Variables{buckets, Array<NameBucket>(static_cast<size_t>(initialBucketCount), NameBucket{}), arr,
                   initialBucketCount, 0, std::move(table)};
}

namespace {

// When the text is an array's name followed by [1] or [1,1], marks that name
// in its bucket (see getArrayVar).
void markArrayName(const Variables& vars, const std::string& text) {
  for (long n = 1; n <= 2; ++n) {
    const std::string& ones = firstSubscriptsText(n).text;
    if (text.size() < ones.size() || text.compare(text.size() - ones.size(), ones.size(), ones) != 0) continue;
    const std::string name = text.substr(0, text.size() - ones.size());
    RefBucketContents& b = vars.crefIdxLstArr.vec()[static_cast<size_t>(bucketOf(name, vars.bucketSize))].write();
    b.byText.markFirstElement(textHash(name), static_cast<int>(n));
  }
}

VarSlot stored(const Var& v);
VarSlot stored(Var&& v);
VarSlot stored(VarSlot&& slot);

// The variable of an element of a list that a bulk add is given: a
// variable, or a slot (never empty) whose node the add stores as it is.
const Var& varOf(const Var& v) { return v; }
const Var& varOf(const VarSlot& slot) { return *slot; }

// How an append to a full array grows it: into a new array (the given one
// stays as its other holders see it) with room reserved for `more` appends
// to follow; or, for an array that nothing else holds (one that a bulk add
// made itself), in place.
struct Growth {
  size_t more = 0;
  bool inPlace = false;
};
VariableArray vararrayAddSlot(const VariableArray& arr, VarSlot slot, Growth g = {});

// vararraySetnth of a variable copied, a variable taken or a slot taken;
// nothing is taken when it fails.
template <class V>
VariableArray vararraySetStored(const VariableArray& arr, long pos, V&& v) {
  if (pos < 0 || pos >= arr.arrSize || pos >= static_cast<long>(arr.varOptArr.size())) {
    ::print("-vararray_setnth failed\n");
    fail();
  }
  arr.varOptArr.vec()[static_cast<size_t>(pos)] = stored(std::forward<V>(v));
  return VariableArray{arr.numberOfElements, arr.arrSize, arr.varOptArr};
}

// addVar of a variable that is copied (const Var&) or taken (Var&&) into
// its slot, or of a slot that is stored as it is (VarSlot&&).
template <class V>
Variables addVarTo(V&& given, const Variables& vars, Growth g = {}) {
  const Var& v = varOf(given);
  // The reference printed once, for the lookup and for the indexes.
  const Keyed key(Exp::printComponentRefStr(v.varName));
  // Replace the one variable the reference names.
  // The lookup, which mostly finds nothing, goes to the bucket whose index
  // the add then writes (the same container without its table), so that an
  // add reads one index instead of two.
  const std::optional<Found> f =
      getVarFull(v.varName, Variables{vars.crefIdxLstArr, vars.strIdxLstArr, vars.varArr, vars.bucketSize,
                                      vars.numberOfVars},
                 &key);
  if (f && f->size() == 1) {
    if (auto arr = tryCall([&] { return vararraySetStored(vars.varArr, f->front() - 1, std::forward<V>(given)); }))
      return Variables{vars.crefIdxLstArr, vars.strIdxLstArr, *arr, vars.bucketSize, vars.numberOfVars, vars.refTable};
  }
  // Append it.
  const DAE::ComponentRef ref = v.varName;
  const bool sameName = v.origVarName.sameNode(v.varName);
  std::string name = sameName ? key.text : Exp::printComponentRefStr(v.origVarName);
  const long nameSum = sameName ? key.sum : System::hash(name);
  // (v is not read from here on: its slot may be taken.)
  if (auto arr = tryCall([&] { return vararrayAddSlot(vars.varArr, stored(std::forward<V>(given)), g); })) {
    const long pos = vars.varArr.numberOfElements;
    RefBucketContents& rb =
        vars.crefIdxLstArr.vec()[static_cast<size_t>(bucketOfSum(key.sum, vars.bucketSize))].write();
    const long entry = static_cast<long>(rb.entries.size());
    const bool regular = crefRegular(ref);
    rb.entries.push_back(RefIndexEntry{ref, pos});
    const long before = rb.byText.newest(key.hash);
    rb.byText.add(key.hash);
    if (!regular) rb.irregular.push_back(entry);
    markArrayName(vars, key.text);
    // The table, shared as the buckets are, takes the entry as they do.
    if (tableOf(vars) != nullptr) {
      RefTable& t = *vars.refTable.table;
      const bool kept = !ZubOptions::modelicaOutput() && crefSimple(ref);
      if (!t.add(ref, pos, bucketOfSum(key.sum, vars.bucketSize), key.hash, kept ? &key.text : nullptr,
                 before))
        t.owner = Array<RefBucket>();  // it no longer answers for these buckets
    }
    NameBucketContents& nb =
        vars.strIdxLstArr.vec()[static_cast<size_t>(bucketOfSum(nameSum, vars.bucketSize))].write();
    nb.entries.push_back(NameIndexEntry{std::move(name), pos});
    return Variables{vars.crefIdxLstArr, vars.strIdxLstArr, *arr, vars.bucketSize, arr->numberOfElements,
                     vars.refTable};
  }
  ::print("-add_var failed\n");
  fail();
}

// Whether vars holds nothing: no variable, and no entry or mark in any
// bucket, so that a variable added to it can only be found by a lookup
// through the variables added with it.
bool holdsNothing(const Variables& vars) {
  if (vars.numberOfVars != 0 || vars.varArr.numberOfElements != 0 || vars.bucketSize <= 0) return false;
  const size_t buckets = static_cast<size_t>(vars.bucketSize);
  if (vars.crefIdxLstArr.size() != buckets || vars.strIdxLstArr.size() != buckets) return false;
  for (const RefBucket& b : vars.crefIdxLstArr.vec()) {
    const RefBucketContents& c = b.read();
    if (!c.entries.empty() || c.byText.used != 0 || !c.irregular.empty()) return false;
  }
  for (const NameBucket& b : vars.strIdxLstArr.vec())
    if (!b.read().entries.empty()) return false;
  return true;
}

bool endsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && std::string_view(text).substr(text.size() - end.size()) == end;
}

}  // namespace

// The adds to a container that holds nothing: while no variable's lookup
// can find one added before it, a variable is appended without the lookup:
// its reference is simple (see crefSimple), so it equals an earlier
// reference only when the texts are equal, and its array lookup finds
// something only when an earlier text is its own followed by the subscripts
// [1] or [1,1] (the first element the array lookup asks for; the subscripts
// follow those it has). At the first variable for which that cannot be
// ruled out, it and the rest are added by addVarTo on the container as the
// appends left it, which is the one the adds one by one would have made.
// Each append grows the array past the given container's into one of the
// appender's own, which the later appends then grow in place.
struct VarAppender::State {
  Variables given;
  size_t expected;
  size_t added = 0;
  // Every add (from the one that could not be ruled out, or from the first)
  // is addVarTo's, on `out`.
  bool oneByOne;
  Variables out;
  // The appends': each bucket's contents, taken for writing at its first
  // entry with room for a little more than its share of the adds expected.
  long bucketSize = 0;
  std::vector<RefBucketContents*> written;
  std::vector<NameBucketContents*> namesWritten;
  // The texts of references that end in subscripts whose array lookup asks
  // for an element that was added before (an element ending in the
  // subscript 1 after others, or in 1,1 after others). The array names
  // asked for by [1] and [1,1] carry their marks in the buckets instead.
  std::unordered_set<std::string> rowsAsked;
  const OnesText* ones[2] = {nullptr, nullptr};
  VariableArray arr;
  std::string buffer;

  State(const Variables& vars, size_t count)
      : given(vars),
        expected(count),
        // The texts follow the output mode, read once for all the adds.
        oneByOne(ZubOptions::modelicaOutput() || !holdsNothing(vars)),
        out(vars),
        arr(vars.varArr) {
    if (tableOf(vars) != nullptr) vars.refTable.table->reserve(count);
    if (oneByOne) return;
    bucketSize = vars.bucketSize;
    written.assign(static_cast<size_t>(bucketSize), nullptr);
    namesWritten.assign(static_cast<size_t>(bucketSize), nullptr);
    ones[0] = &firstSubscriptsText(1);
    ones[1] = &firstSubscriptsText(2);
  }

  size_t room() const {
    const size_t share = expected / static_cast<size_t>(bucketSize);
    return share + share / 4 + 4;
  }
  RefBucketContents& bucket(long b) {
    RefBucketContents*& c = written[static_cast<size_t>(b)];
    if (c == nullptr) {
      c = &given.crefIdxLstArr.vec()[static_cast<size_t>(b)].write();
      const size_t r = room();
      c->entries.reserve(r);
      c->byText.previous.reserve(r);
    }
    return *c;
  }
  NameBucketContents& nameBucket(long b) {
    NameBucketContents*& c = namesWritten[static_cast<size_t>(b)];
    if (c == nullptr) {
      c = &given.strIdxLstArr.vec()[static_cast<size_t>(b)].write();
      c->entries.reserve(room());
    }
    return *c;
  }

  // The appends still expected after this one.
  size_t more() const { return expected > added + 1 ? expected - added - 1 : 0; }

  // The append of a variable whose lookup cannot find an earlier one; false,
  // with nothing added, when that cannot be ruled out.
  template <class V>
  bool append(V&& element, const std::string* text, const std::string* name);

  template <class V>
  void add(V&& element, const std::string* text, const std::string* name) {
    if (!oneByOne) {
      if (append(std::forward<V>(element), text, name)) {
        ++added;
        return;
      }
      oneByOne = true;
      out = Variables{given.crefIdxLstArr, given.strIdxLstArr, arr, bucketSize, arr.numberOfElements, given.refTable};
    }
    const Growth g{more(), !out.varArr.varOptArr.sameArray(given.varArr.varOptArr)};
    out = addVarTo(std::forward<V>(element), out, g);
    ++added;
  }
};

template <class V>
bool VarAppender::State::append(V&& element, const std::string* text, const std::string* name) {
  const Var& v = varOf(element);
  if (!crefSimple(v.varName)) return false;
  if (text == nullptr) {
    buffer.clear();
    Exp::appendComponentRefStr(buffer, v.varName);
    text = &buffer;
  }
  const long sum = System::hash(*text);
  const uint64_t hash = textHash(*text);
  const long b = bucketOfSum(sum, bucketSize);
  RefBucketContents& rb = bucket(b);
  const TextIndex::Probe probe = rb.byText.find(hash);
  // Marked: the text followed by [1] or [1,1] was added.
  if (probe.firstOfVector || probe.firstOfMatrix) return false;
  for (long e = probe.entry; e >= 0; e = rb.byText.before(e))
    if (Exp::printComponentRefStr(rb.entries[static_cast<size_t>(e)].cref) == *text) return false;
  if (!rowsAsked.empty() && !text->empty() && text->back() == ']' && rowsAsked.count(*text) != 0) return false;
  // Append it, as addVarTo does where its lookup finds nothing.
  const bool sameName = v.origVarName.sameNode(v.varName);
  std::string ownName = sameName ? *text : name != nullptr ? *name : Exp::printComponentRefStr(v.origVarName);
  const long nameSum = sameName ? sum : System::hash(ownName);
  const Growth g{more(), !arr.varOptArr.sameArray(given.varArr.varOptArr)};
  // (v is not read from here on: its slot may be taken.)
  std::optional<VariableArray> grown = tryCall([&] { return vararrayAddSlot(arr, stored(std::forward<V>(element)), g); });
  if (!grown) {
    ::print("-add_var failed\n");
    fail();
  }
  const long pos = arr.numberOfElements;
  arr = std::move(*grown);
  // The reference as the slot now holds it (the same node).
  const DAE::ComponentRef& ref = (*std::as_const(arr.varOptArr.vec()[static_cast<size_t>(pos)])).varName;
  rb.entries.push_back(RefIndexEntry{ref, pos});
  rb.byText.add(hash);
  // The marks markArrayName writes; a name's byte sum is the text's less
  // that of the subscripts.
  if (!text->empty() && text->back() == ']') {
    for (int n = 1; n <= 2; ++n) {
      const OnesText& o = *ones[n - 1];
      if (!endsWith(*text, o.text)) continue;
      const std::string arrayName = text->substr(0, text->size() - o.text.size());
      bucket(bucketOfSum(sum - o.sum, bucketSize)).byText.markFirstElement(textHash(arrayName), n);
    }
    if (endsWith(*text, ",1]")) {
      rowsAsked.insert(text->substr(0, text->size() - 3) + "]");
      if (endsWith(*text, ",1,1]")) rowsAsked.insert(text->substr(0, text->size() - 5) + "]");
    }
  }
  if (tableOf(given) != nullptr) {
    RefTable& t = *given.refTable.table;
    if (!t.add(ref, pos, b, hash, text, probe.entry)) t.owner = Array<RefBucket>();
  }
  nameBucket(bucketOfSum(nameSum, bucketSize)).entries.push_back(NameIndexEntry{std::move(ownName), pos});
  return true;
}

VarAppender::VarAppender(const Variables& vars, size_t expected) : state_(std::make_unique<State>(vars, expected)) {}

VarAppender::~VarAppender() = default;

void VarAppender::expect(size_t more) {
  State& s = *state_;
  s.expected += more;
  if (tableOf(s.given) != nullptr) s.given.refTable.table->reserve(more);
}

void VarAppender::add(const Var& v, const std::string* text, const std::string* name) { state_->add(v, text, name); }

void VarAppender::add(Var&& v, const std::string* text, const std::string* name) {
  state_->add(std::move(v), text, name);
}

void VarAppender::add(VarSlot&& slot, const std::string* text, const std::string* name) {
  state_->add(std::move(slot), text, name);
}

Variables VarAppender::finish() {
  State& s = *state_;
  if (s.oneByOne) return s.out;
  return Variables{s.given.crefIdxLstArr, s.given.strIdxLstArr, s.arr, s.bucketSize, s.arr.numberOfElements,
                   s.given.refTable};
}

namespace {

// The variables added in turn (from the last, backwards, when reversed).
// texts, when given, holds each variable's reference printed (texts[k] that
// of vs[k]), names each variable's original name printed.
template <class Vs>
Variables addMany(Vs& vs, const Variables& vars, bool reversed, const std::string* texts = nullptr,
                  const std::string* names = nullptr) {
  const size_t count = vs.size();
  if (count == 0) return vars;  // what every road gives back
  VarAppender adds(vars, count);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = reversed ? count - 1 - i : i;
    const std::string* name = names != nullptr ? &names[at] : nullptr;
    const std::string* text = texts != nullptr ? &texts[at] : nullptr;
    if constexpr (std::is_const_v<Vs>)
      adds.add(vs[at], text, name);
    else
      adds.add(std::move(vs[at]), text, name);
  }
  return adds.finish();
}

// addMany of slots, which must all hold a variable: fails before adding
// any when one is empty.
Variables addManySlots(std::vector<VarSlot>& slots, const Variables& vars, bool reversed, const std::string* texts,
                       const std::string* names) {
  for (const VarSlot& s : slots)
    if (!s) fail();
  Variables out = addMany(slots, vars, reversed, texts, names);
  slots.clear();
  return out;
}

}  // namespace

Variables addVar(const Var& v, const Variables& vars) { return addVarTo(v, vars); }

Variables addVars(const std::vector<Var>& vs, const Variables& vars) { return addMany(vs, vars, false); }

Variables addVars(std::vector<Var>&& vs, const Variables& vars) {
  Variables out = addMany(vs, vars, false);
  vs.clear();
  return out;
}

Variables listVar(const std::vector<Var>& vs) { return addMany(vs, emptyVars(), true); }

Variables listVarOwned(std::vector<Var>&& vs) {
  Variables out = addMany(vs, emptyVars(), true);
  vs.clear();
  return out;
}

Variables listVarOwned(std::vector<Var>&& vs, const std::string* texts) {
  Variables out = addMany(vs, emptyVars(), true, texts);
  vs.clear();
  return out;
}

Variables addVarSlots(std::vector<VarSlot>&& slots, const Variables& vars, const std::string* texts,
                      const std::string* names) {
  return addManySlots(slots, vars, false, texts, names);
}

Variables listVarSlots(std::vector<VarSlot>&& slots, const std::string* texts, const std::string* names) {
  return addManySlots(slots, emptyVars(), true, texts, names);
}

std::vector<Var> varList(const Variables& vars) { return vararrayList(vars.varArr); }

long varsSize(const Variables& vars) { return vars.numberOfVars; }

std::optional<std::pair<std::vector<Var>, std::vector<long>>> getVarOpt(const DAE::ComponentRef& cr,
                                                                      const Variables& vars) {
  std::optional<Found> f = getVarFull(cr, vars);
  if (!f) return std::nullopt;
  return withVars(*f, vars);
}

std::optional<std::vector<long>> getVarNumbers(const DAE::ComponentRef& cr, const Variables& vars) {
  return getVarFull(cr, vars);
}

bool getVarNumbersInto(const DAE::ComponentRef& cr, const Variables& vars, std::vector<long>& into) {
  into.clear();
  // As getVarFull, the scalar's number without a list of its own. Only an
  // identifier with one subscript that is a reference can be converted;
  // any other reference is its own scalar.
  std::optional<DAE::ComponentRef> converted;
  if (const auto* i = cr.is<DAE::CREF_IDENT>(); i != nullptr && i->subscripts.size() == 1)
    if (const auto* x = i->subscripts[0].is<DAE::INDEX>(); x != nullptr && x->exp.is<DAE::CREF>())
      converted = Exp::convertEnumCref(cr);
  const DAE::ComponentRef& scalar = converted ? *converted : cr;
  // The text in a buffer kept from lookup to lookup: the table's answer
  // needs no text of its own.
  thread_local std::string text;
  text.clear();
  Exp::appendComponentRefStr(text, scalar);
  const long sum = System::hash(text);
  const uint64_t hash = textHash(text);
  const auto fromTable = tableScalar(scalar, text, sum, hash, vars);
  if (fromTable && *fromTable) {
    into.push_back((*fromTable)->second);
    return true;
  }
  const Keyed key(text, sum, hash);
  if (!fromTable)
    if (auto v = bucketScalar(scalar, key, vars)) {
      into.push_back(v->second);
      return true;
    }
  std::optional<Found> f = getArrayVar(cr, vars, scalar.sameNode(cr) ? &key : nullptr);
  if (!f) return false;
  into = std::move(*f);
  return true;
}

const Var& varAtNumber(const Variables& vars, long n) {
  const Var* v = n >= 1 ? varAt(vars.varArr, n - 1) : nullptr;
  if (v == nullptr) fail();
  return *v;
}

std::pair<std::vector<Var>, std::vector<long>> getVar(const DAE::ComponentRef& cr, const Variables& vars) {
  if (auto f = getVarFull(cr, vars)) return withVars(*f, vars);
  fail();
}

Var getVarAt(const Variables& vars, long n) {
  try {
    return vararrayNth(vars.varArr, n - 1);
  } catch (const Failure&) {
    Debug::fprintln("failtrace", "DAELow.getVarAt failed to get the variable at index:" + std::to_string(n));
    throw;
  }
}

std::pair<Var, long> getVarUsingName(const std::string& name, const Variables& vars) {
  const NameBucketContents& nb = vars.strIdxLstArr.get(bucketOf(name, vars.bucketSize) + 1).read();
  for (; nb.indexed < nb.entries.size(); ++nb.indexed) nb.byText.add(textHash(nb.entries[nb.indexed].str));
  long e = nb.byText.newest(textHash(name));
  while (e >= 0 && nb.entries[static_cast<size_t>(e)].str != name) e = nb.byText.before(e);
  if (e < 0) fail();
  const long pos = nb.entries[static_cast<size_t>(e)].index;
  Var v = vararrayNth(vars.varArr, pos);
  if (Exp::printComponentRefStr(v.origVarName) != name) fail();
  return {v, pos + 1};
}

bool existsVar(const DAE::ComponentRef& cr, const Variables& vars) {
  const Keyed key(Exp::printComponentRefStr(cr));
  const std::string& text = key.text;
  std::optional<long> pos = findInBucket(refBucketOfSum(vars, key.sum), cr, key.hash);
  if (!pos) return false;
  std::optional<Var> v = tryCall([&] { return vararrayNth(vars.varArr, *pos); });
  if (v && Exp::crefEqual(v->varName, cr)) return true;
  ::print("could not found variable, cr:" + text + "\n");
  return false;
}

bool isVarKnown(const std::vector<Var>& vs, const DAE::ComponentRef& cr) {
  for (const Var& v : vs)
    if (Exp::crefEqual(v.varName, cr)) return true;
  return false;
}

long hashString(const std::string& s) { return System::hash(s); }

long hashComponentRef(const DAE::ComponentRef& cr) { return hashString(Exp::printComponentRefStr(cr)); }

std::vector<long> getArrayDim(const std::vector<DAE::Subscript>& subs) {
  std::vector<long> out;
  for (const DAE::Subscript& s : subs) {
    std::optional<long> i = intIndex(s);
    if (!i) fail();
    out.push_back(*i);
  }
  return out;
}

const Variables& daeVars(const DAELow& dlow) { return dlow.orderedVars; }

long systemSize(const DAELow& dlow) { return equationSize(dlow.orderedEqs); }

// --- the growable variable array --------------------------------------------

namespace {

// The slot of a stored variable, which takes the one shared node of its
// kind and of its type where these have no fields, so that stored variables
// do not each hold two nodes of their own.
// The shared node of a kind or a type without fields; null for the others.
const VarKind* sharedKind(const VarKind& kind) {
  static const VarKind kinds[] = {VARIABLE{}, STATE{}, DUMMY_DER{}, DUMMY_STATE{}, DISCRETE{}, PARAM{}, CONST{}};
  const size_t k = kind.ctor();
  return k < std::size(kinds) ? &kinds[k] : nullptr;
}

const Type* sharedType(const Type& type) {
  static const Type types[] = {REAL{}, INTEGER{}, BOOLEAN{}, STRING{}};
  const size_t t = type.ctor();
  return t < std::size(types) ? &types[t] : nullptr;
}

VarSlot stored(Var&& v) {
  if (const VarKind* k = sharedKind(v.varKind)) v.varKind = *k;
  if (const Type* t = sharedType(v.varType)) v.varType = *t;
  return VarSlot(std::move(v));
}

VarSlot stored(const Var& v) { return stored(Var(v)); }

// A slot is stored as it is. One that nothing else holds takes the shared
// nodes in place where it has nodes of its own; a shared one keeps its own
// (equal) values rather than being copied for that.
VarSlot stored(VarSlot&& slot) {
  if (slot.shared()) return std::move(slot);
  const Var& in = *std::as_const(slot);
  const VarKind* k = sharedKind(in.varKind);
  const Type* t = sharedType(in.varType);
  if ((k != nullptr && !k->sameNode(in.varKind)) || (t != nullptr && !t->sameNode(in.varType))) {
    Var& v = *slot;  // not shared: written in place
    if (k != nullptr) v.varKind = *k;
    if (t != nullptr) v.varType = *t;
  }
  return std::move(slot);
}

VariableArray vararrayAddSlot(const VariableArray& arr, VarSlot slot, Growth g) {
  const long n = arr.numberOfElements, c = arr.arrSize;
  if (n < c) {
    arr.varOptArr.vec()[static_cast<size_t>(n)] = std::move(slot);
    return VariableArray{n + 1, c, arr.varOptArr};
  }
  const long e = growth(c);
  if (g.inPlace) {
    std::vector<VarSlot>& slots = arr.varOptArr.vec();
    slots.resize(static_cast<size_t>(c + e));
    slots[static_cast<size_t>(n)] = std::move(slot);
    return VariableArray{n + 1, c + e, arr.varOptArr};
  }
  // The capacity the appends to follow would grow to.
  long room = c + e;
  while (room < n + 1 + static_cast<long>(g.more)) room += growth(room);
  const std::vector<VarSlot>& old = arr.varOptArr.vec();
  std::vector<VarSlot> grown;
  grown.reserve(static_cast<size_t>(room));
  grown.insert(grown.end(), old.begin(), old.end());
  grown.resize(static_cast<size_t>(c + e));
  grown[static_cast<size_t>(n)] = std::move(slot);
  return VariableArray{n + 1, c + e, Array<VarSlot>(std::move(grown))};
}

}  // namespace

long vararrayLength(const VariableArray& arr) { return arr.numberOfElements; }

VariableArray vararrayAdd(const VariableArray& arr, const Var& v) { return vararrayAddSlot(arr, stored(v)); }

Var vararrayNth(const VariableArray& arr, long pos) {
  if (pos >= arr.numberOfElements) fail();
  const VarSlot& slot = arr.varOptArr.get(pos + 1);
  if (slot) return *slot;
  ::print("vararray_nth has NONE!!!\n");
  fail();
}

VariableArray vararraySetnth(const VariableArray& arr, long pos, const Var& v) {
  return vararraySetStored(arr, pos, v);
}

std::vector<Var> vararrayList(const VariableArray& arr) {
  std::vector<Var> out;
  out.reserve(static_cast<size_t>(arr.numberOfElements));
  for (long p = 0; p < arr.numberOfElements; ++p) {
    const VarSlot& slot = arr.varOptArr.get(p + 1);
    if (!slot) fail();
    out.push_back(*slot);
  }
  return out;
}

// --- equation arrays ---------------------------------------------------------

namespace {

template <class Eqs>
EquationArray listEquationFrom(Eqs& eqs) {
  const long n = static_cast<long>(eqs.size());
  const long capacity = static_cast<long>(static_cast<double>(n) * 1.4);
  std::vector<std::optional<Equation>> slots;
  slots.reserve(static_cast<size_t>(capacity));
  for (auto& e : eqs) {
    if constexpr (std::is_const_v<Eqs>)
      slots.emplace_back(e);
    else
      slots.emplace_back(std::move(e));
  }
  slots.resize(static_cast<size_t>(capacity));
  return EquationArray{n, capacity, Array<std::optional<Equation>>(std::move(slots))};
}

}  // namespace

EquationArray listEquation(const std::vector<Equation>& eqs) { return listEquationFrom(eqs); }

EquationArray listEquationOwned(std::vector<Equation>&& eqs) {
  EquationArray out = listEquationFrom(eqs);
  eqs.clear();
  return out;
}

EquationArray equationAdd(const EquationArray& arr, const Equation& e) {
  const long n = arr.numberOfElement, c = arr.arrSize;
  if (n < c) {
    if (n >= 0 && n < static_cast<long>(arr.equOptArr.size())) {
      arr.equOptArr.vec()[static_cast<size_t>(n)] = e;
      return EquationArray{n + 1, c, arr.equOptArr};
    }
  } else if (n >= 0) {
    const long g = growth(c);
    std::vector<std::optional<Equation>> grown = arr.equOptArr.vec();
    grown.resize(static_cast<size_t>(c + g));
    if (n < c + g) {
      grown[static_cast<size_t>(n)] = e;
      return EquationArray{n + 1, c + g, Array<std::optional<Equation>>(std::move(grown))};
    }
  }
  ::print("-equation_add failed\n");
  fail();
}

Equation equationNth(const EquationArray& arr, long pos) {
  if (pos >= 0 && pos < arr.numberOfElement && pos < static_cast<long>(arr.equOptArr.size())) {
    const std::optional<Equation>& slot = arr.equOptArr.vec()[static_cast<size_t>(pos)];
    if (slot) return *slot;
  }
  ::print("equation_nth failed\n");
  fail();
}

EquationArray equationSetnth(const EquationArray& arr, long pos, const Equation& e) {
  arr.equOptArr.set(pos + 1, e);
  return EquationArray{arr.numberOfElement, arr.arrSize, arr.equOptArr};
}

std::vector<Equation> equationList(const EquationArray& arr) {
  std::vector<Equation> out;
  const long n = arr.numberOfElement;
  if (n <= 0) return out;
  out.reserve(static_cast<size_t>(n));
  const std::vector<std::optional<Equation>>& slots = arr.equOptArr.vec();
  for (long p = 0; p < n; ++p) {
    if (p >= static_cast<long>(slots.size()) || !slots[static_cast<size_t>(p)]) {
      ::print("equation_list failed\n");
      fail();
    }
    out.push_back(*slots[static_cast<size_t>(p)]);
  }
  return out;
}

long equationSize(const EquationArray& arr) { return arr.numberOfElement; }

bool equationEqual(const Equation& e1, const Equation& e2) {
  try {
    if (auto a = e1.is<EQUATION>()) {
      auto b = e2.is<EQUATION>();
      return b && Exp::expEqual(a->exp, b->exp) && Exp::expEqual(a->scalar, b->scalar);
    }
    if (auto a = e1.is<SOLVED_EQUATION>()) {
      auto b = e2.is<SOLVED_EQUATION>();
      return b && Exp::crefEqual(a->componentRef, b->componentRef) && Exp::expEqual(a->exp, b->exp);
    }
    if (auto a = e1.is<RESIDUAL_EQUATION>()) {
      auto b = e2.is<RESIDUAL_EQUATION>();
      return b && Exp::expEqual(a->exp, b->exp);
    }
    if (auto a = e1.is<ARRAY_EQUATION>()) {
      auto b = e2.is<ARRAY_EQUATION>();
      return b && a->index == b->index;
    }
    if (auto a = e1.is<ALGORITHM>()) {
      auto b = e2.is<ALGORITHM>();
      return b && a->index == b->index;
    }
    if (auto a = e1.is<WHEN_EQUATION>()) {
      auto b = e2.is<WHEN_EQUATION>();
      return b && a->whenEquation->index == b->whenEquation->index;
    }
  } catch (const Failure&) {
  }
  return false;
}

}  // namespace DAELow
