// The variable container (buckets by reference and by name over a growable
// array) and the equation arrays.
//
// A bucket is searched newest entry first, as a list with new entries in
// front would be. The search goes through the entries of the reference's
// printed text and the entries whose subscripts are not all integer
// constants (only those can equal a reference that prints differently); a
// reference of that kind is searched by walking the whole bucket.
#include "backend/DAELow.hpp"
#include "backend/Exp.hpp"
#include "runtime/Builtin.hpp"
#include "runtime/System.hpp"
#include "util/Debug.hpp"

namespace DAELow {

namespace {

constexpr long initialBucketCount = 10;
constexpr long initialVarCapacity = 10;

// 40 % of the capacity, at least one slot.
long growth(long capacity) {
  long e = static_cast<long>(static_cast<double>(capacity) * 0.4);
  return e < 1 ? 1 : e;
}

long bucketOf(const std::string& text, long count) {
  long b = System::hash(text) % count;
  return b < 0 ? b + count : b;
}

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
std::optional<long> findInBucket(const RefBucket& rb, const DAE::ComponentRef& cr, const std::string& text) {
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
  long same = index.newest(textHash(text));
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

const RefBucket& refBucket(const Variables& vars, const std::string& text) {
  return vars.crefIdxLstArr.get(bucketOf(text, vars.bucketSize) + 1);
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

// The scalar lookup: the newest equal entry, whose variable must carry that
// reference itself; the variable in place and its number.
std::optional<std::pair<const Var*, long>> lookupScalar(const DAE::ComponentRef& cr, const Variables& vars) {
  const std::string text = Exp::printComponentRefStr(cr);
  std::optional<long> pos = findInBucket(refBucket(vars, text), cr, text);
  if (!pos) return std::nullopt;
  const Var* v = varAt(vars.varArr, *pos);
  if (v == nullptr || !Exp::crefEqual(v->varName, cr)) return std::nullopt;
  return std::make_pair(v, *pos + 1);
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

// Whether the bucket of a regular reference with this text has an entry
// that could equal it: one of the same text or one of irregular subscripts.
bool mayHold(const Variables& vars, const std::string& text) {
  const RefBucketContents& b = refBucket(vars, text).read();
  return !b.irregular.empty() || b.byText.newest(textHash(text)) >= 0;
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

std::optional<Found> getArrayVar(const DAE::ComponentRef& r, const Variables& vars) {
  if (r.is<DAE::WILD>()) return std::nullopt;
  const bool plain = plainLast(r);
  const std::string text = plain ? Exp::printComponentRefStr(r) : std::string();
  // The subscripts [1] and [1,1], made once (their text follows the output
  // mode, so it is printed at each use).
  static const std::vector<DAE::Subscript> onesOf[2] = {{indexSub(1)}, {indexSub(1), indexSub(1)}};
  for (long n = 1; n <= 2; ++n) {
    const std::vector<DAE::Subscript>& ones = onesOf[n - 1];
    if (plain && !mayHold(vars, text + Exp::printComponentRef2Str("", ones))) continue;
    DAE::ComponentRef first = Exp::subscriptCref(r, ones);
    std::optional<std::pair<const Var*, long>> v = lookupScalar(first, vars);
    if (!v) continue;
    if (auto f = getArrayVar2(v->first->arryDim, r, vars)) return f;
  }
  return std::nullopt;
}

std::optional<Found> getVarFull(const DAE::ComponentRef& cr, const Variables& vars) {
  if (auto v = lookupScalar(Exp::convertEnumCref(cr), vars)) return Found{v->second};
  return getArrayVar(cr, vars);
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

long TextIndex::newest(uint64_t hash) const {
  if (slots.empty()) return -1;
  const size_t mask = slots.size() - 1;
  for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
    const Slot& s = slots[i];
    if (s.entry < 0) return -1;
    if (s.hash == hash) return s.entry;
  }
}

void TextIndex::add(uint64_t hash) {
  if (2 * (used + 1) > static_cast<long>(slots.size())) {
    std::vector<Slot> old = std::move(slots);
    slots.assign(old.empty() ? 8 : 2 * old.size(), Slot{0, -1});
    const size_t mask = slots.size() - 1;
    for (const Slot& s : old)
      if (s.entry >= 0) {
        size_t i = static_cast<size_t>(s.hash) & mask;
        while (slots[i].entry >= 0) i = (i + 1) & mask;
        slots[i] = s;
      }
  }
  const long entry = static_cast<long>(previous.size());
  const size_t mask = slots.size() - 1;
  size_t i = static_cast<size_t>(hash) & mask;
  while (slots[i].entry >= 0 && slots[i].hash != hash) i = (i + 1) & mask;
  if (slots[i].entry >= 0) {
    previous.push_back(slots[i].entry);
  } else {
    previous.push_back(-1);
    ++used;
  }
  slots[i] = Slot{hash, entry};
}

// --- variables ---------------------------------------------------------------

Variables emptyVars() {
  VariableArray arr{0, initialVarCapacity, Array<VarSlot>(static_cast<size_t>(initialVarCapacity), std::nullopt)};
  return Variables{Array<RefBucket>(static_cast<size_t>(initialBucketCount), RefBucket{}),
                   Array<NameBucket>(static_cast<size_t>(initialBucketCount), NameBucket{}), arr,
                   initialBucketCount, 0};
}

namespace {

VarSlot stored(const Var& v);
VarSlot stored(Var&& v);
VariableArray vararrayAddSlot(const VariableArray& arr, VarSlot slot);

// addVar of a variable that is copied (const Var&) or taken (Var&&) into
// its slot.
template <class V>
Variables addVarTo(V&& v, const Variables& vars) {
  // Replace the one variable the reference names.
  if (std::optional<Found> f = getVarFull(v.varName, vars); f && f->size() == 1) {
    if (auto arr = tryCall([&] { return vararraySetnth(vars.varArr, f->front() - 1, v); }))
      return Variables{vars.crefIdxLstArr, vars.strIdxLstArr, *arr, vars.bucketSize, vars.numberOfVars};
  }
  // Append it.
  const DAE::ComponentRef ref = v.varName;
  const std::string name = Exp::printComponentRefStr(v.origVarName);
  if (auto arr = tryCall([&] { return vararrayAddSlot(vars.varArr, stored(std::forward<V>(v))); })) {
    const long pos = vars.varArr.numberOfElements;
    const std::string text = Exp::printComponentRefStr(ref);
    RefBucketContents& rb = vars.crefIdxLstArr.vec()[static_cast<size_t>(bucketOf(text, vars.bucketSize))].write();
    const long entry = static_cast<long>(rb.entries.size());
    const bool regular = crefRegular(ref);
    rb.entries.push_back(RefIndexEntry{ref, pos});
    rb.byText.add(textHash(text));
    if (!regular) rb.irregular.push_back(entry);
    NameBucketContents& nb = vars.strIdxLstArr.vec()[static_cast<size_t>(bucketOf(name, vars.bucketSize))].write();
    nb.byText.add(textHash(name));
    nb.entries.push_back(NameIndexEntry{name, pos});
    return Variables{vars.crefIdxLstArr, vars.strIdxLstArr, *arr, vars.bucketSize, arr->numberOfElements};
  }
  ::print("-add_var failed\n");
  fail();
}

}  // namespace

Variables addVar(const Var& v, const Variables& vars) { return addVarTo(v, vars); }

Variables addVars(const std::vector<Var>& vs, const Variables& vars) {
  Variables out = vars;
  for (const Var& v : vs) out = addVarTo(v, out);
  return out;
}

Variables addVars(std::vector<Var>&& vs, const Variables& vars) {
  Variables out = vars;
  for (Var& v : vs) out = addVarTo(std::move(v), out);
  vs.clear();
  return out;
}

Variables listVar(const std::vector<Var>& vs) {
  Variables out = emptyVars();
  for (size_t k = vs.size(); k-- > 0;) out = addVar(vs[k], out);
  return out;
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
  long e = nb.byText.newest(textHash(name));
  while (e >= 0 && nb.entries[static_cast<size_t>(e)].str != name) e = nb.byText.before(e);
  if (e < 0) fail();
  const long pos = nb.entries[static_cast<size_t>(e)].index;
  Var v = vararrayNth(vars.varArr, pos);
  if (Exp::printComponentRefStr(v.origVarName) != name) fail();
  return {v, pos + 1};
}

bool existsVar(const DAE::ComponentRef& cr, const Variables& vars) {
  const std::string text = Exp::printComponentRefStr(cr);
  std::optional<long> pos = findInBucket(refBucket(vars, text), cr, text);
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
VarSlot stored(Var&& v) {
  static const VarKind kinds[] = {VARIABLE{}, STATE{}, DUMMY_DER{}, DUMMY_STATE{}, DISCRETE{}, PARAM{}, CONST{}};
  static const Type types[] = {REAL{}, INTEGER{}, BOOLEAN{}, STRING{}};
  if (const size_t k = v.varKind.ctor(); k < std::size(kinds)) v.varKind = kinds[k];
  if (const size_t t = v.varType.ctor(); t < std::size(types)) v.varType = types[t];
  return VarSlot(std::move(v));
}

VarSlot stored(const Var& v) { return stored(Var(v)); }

VariableArray vararrayAddSlot(const VariableArray& arr, VarSlot slot) {
  const long n = arr.numberOfElements, c = arr.arrSize;
  if (n < c) {
    arr.varOptArr.vec()[static_cast<size_t>(n)] = std::move(slot);
    return VariableArray{n + 1, c, arr.varOptArr};
  }
  const long e = growth(c);
  std::vector<VarSlot> grown;
  grown.reserve(static_cast<size_t>(c + e));
  grown = arr.varOptArr.vec();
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
  if (pos < 0 || pos >= arr.arrSize || pos >= static_cast<long>(arr.varOptArr.size())) {
    ::print("-vararray_setnth failed\n");
    fail();
  }
  arr.varOptArr.vec()[static_cast<size_t>(pos)] = stored(v);
  return VariableArray{arr.numberOfElements, arr.arrSize, arr.varOptArr};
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

EquationArray listEquation(const std::vector<Equation>& eqs) {
  const long n = static_cast<long>(eqs.size());
  const long capacity = static_cast<long>(static_cast<double>(n) * 1.4);
  std::vector<std::optional<Equation>> slots(static_cast<size_t>(capacity));
  for (size_t k = 0; k < eqs.size(); ++k) slots[k] = eqs[k];
  return EquationArray{n, capacity, Array<std::optional<Equation>>(std::move(slots))};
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
