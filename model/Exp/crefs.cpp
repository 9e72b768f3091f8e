// Building component references from pieces, taking them apart, replacing
// one of their parts, and converting them to and from class paths.
#include "model/Exp.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Exp {

using namespace DAE;

namespace {

// The qualified parts in order and the last part; fails on WILD (also at
// the end of a qualified reference).
struct Parts {
  // The pointers lead into the reference given to parts, so that reference must outlive this
  // struct.
  std::vector<const CREF_QUAL*> quals;
  const CREF_IDENT* last;
};

// Walks down the qualifiers without copying them. Every Parts it returns has a non-null last,
// because a reference that does not end in CREF_IDENT fails here; callers therefore use last
// unchecked.
Parts parts(const ComponentRef& cref) {
  Parts p{{}, nullptr};
  const ComponentRef* c = &cref;
  while (auto q = c->is<CREF_QUAL>()) {
    p.quals.push_back(q);
    c = &q->rest;
  }
  p.last = &c->as<CREF_IDENT>();
  return p;
}

// The qualified parts put back in front of a new end.
ComponentRef rebuild(const std::vector<const CREF_QUAL*>& quals, ComponentRef end) {
  // Works from the innermost qualifier outwards: with qualifiers a and b and the end c, it makes
  // b.c first and then a.b.c. Each level keeps its type and subscripts.
  for (size_t k = quals.size(); k-- > 0;)
    end = CREF_QUAL{quals[k]->ident, quals[k]->type, quals[k]->subscripts, std::move(end)};
  return end;
}

}  // namespace

// The last part of a turns into a qualifier and keeps its type and subscripts: a.b[1] and c.d give
// a.b[1].c.d. Only a is taken apart, so a must not end in WILD, while b is attached as it is.
ComponentRef crefAppend(const ComponentRef& a, const ComponentRef& b) {
  Parts p = parts(a);
  return rebuild(p.quals, CREF_QUAL{p.last->ident, p.last->type, p.last->subscripts, b});
}

ComponentRef joinCrefs(const ComponentRef& a, const ComponentRef& b) { return crefAppend(a, b); }

ComponentRef extendCref(const ComponentRef& cref, const ExpType& type, const std::string& ident,
                        const std::vector<Subscript>& subs) {
  return crefAppend(cref, CREF_IDENT{ident, type, subs});
}

// Only the first identifier changes: "p_" in front of a.b gives p_a.b. WILD has no identifier and
// fails.
ComponentRef prependStringCref(const std::string& s, const ComponentRef& cref) {
  if (auto i = cref.is<CREF_IDENT>()) return CREF_IDENT{s + i->ident, i->type, i->subscripts};
  const CREF_QUAL& q = cref.as<CREF_QUAL>();
  return CREF_QUAL{s + q.ident, q.type, q.subscripts, q.rest};
}

ComponentRef subscriptCref(const ComponentRef& cref, const std::vector<Subscript>& subs) {
  Parts p = parts(cref);
  std::vector<Subscript> all = p.last->subscripts;
  // New subscripts go after those already on the last part: a.b[1] with {2} gives a.b[1,2]. The
  // stored type of the part is not adjusted.
  all.insert(all.end(), subs.begin(), subs.end());
  return rebuild(p.quals, CREF_IDENT{p.last->ident, p.last->type, std::move(all)});
}

ComponentRef addSubscriptsLast(const ComponentRef& cref, long i) {
  return subscriptCref(cref, {INDEX{ICONST{i}}});
}

// The type comes from the last part. For an array type, the subscripts of that same part are used
// to reduce it; subscripts on earlier parts play no role.
DAE::Exp crefExp(const ComponentRef& cref) {
  ExpType t = crefLastType(cref);
  if (t.is<ET_ARRAY>()) return CREF{cref, unliftArrayTypeWithSubs(crefLastSubs(cref), t)};
  return CREF{cref, t};
}

// A path has no place for subscripts, so a subscript on any part fails rather than being dropped.
Absyn::Path crefToPath(const ComponentRef& cref) {
  Parts p = parts(cref);
  if (!p.last->subscripts.empty()) fail();
  Absyn::Path path = Absyn::IDENT{p.last->ident};
  // The path starts as the last name and gets one qualifier per step, so the first identifier ends
  // up outermost.
  for (size_t k = p.quals.size(); k-- > 0;) {
    if (!p.quals[k]->subscripts.empty()) fail();
    path = Absyn::QUALIFIED{p.quals[k]->ident, std::move(path)};
  }
  return path;
}

// Fully qualified markers are skipped at whatever depth they occur, so .A.B and A.B give the same
// reference. The parts have type ET_OTHER and no subscripts, since a path carries neither.
ComponentRef pathToCref(const Absyn::Path& path) {
  std::vector<std::string> names;
  const Absyn::Path* p = &path;
  while (true) {
    if (auto fq = p->is<Absyn::FULLYQUALIFIED>()) {
      p = &fq->path;
    } else if (auto q = p->is<Absyn::QUALIFIED>()) {
      names.push_back(q->name);
      p = &q->path;
    } else {
      names.push_back(p->as<Absyn::IDENT>().name);
      break;
    }
  }
  ComponentRef c = CREF_IDENT{names.back(), ET_OTHER{}, {}};
  // The loop above ends only after adding a name, so names is not empty and the subtraction cannot
  // wrap. A single name makes no round here.
  for (size_t k = names.size() - 1; k-- > 0;) c = CREF_QUAL{names[k], ET_OTHER{}, {}, std::move(c)};
  return c;
}

// Returns the whole last part with its type and subscripts, while crefFirstIdent drops the
// subscripts of the first part.
ComponentRef crefIdent(const ComponentRef& cref) { return *parts(cref).last; }

ComponentRef crefFirstIdent(const ComponentRef& cref) {
  if (auto q = cref.is<CREF_QUAL>()) return CREF_IDENT{q->ident, q->type, {}};
  const CREF_IDENT& i = cref.as<CREF_IDENT>();
  return CREF_IDENT{i.ident, i.type, {}};
}

std::string crefLastIdent(const ComponentRef& cref) { return parts(cref).last->ident; }

std::vector<std::string> crefIdents(const ComponentRef& cref) {
  std::vector<std::string> ids;
  const ComponentRef* c = &cref;
  while (auto q = c->is<CREF_QUAL>()) {
    ids.push_back(q->ident);
    c = &q->rest;
  }
  // A WILD end adds nothing, so the list may be shorter than the reference; crefLastIdent fails on
  // the same input.
  if (auto i = c->is<CREF_IDENT>()) ids.push_back(i->ident);
  return ids;
}

std::vector<Subscript> crefLastSubs(const ComponentRef& cref) { return parts(cref).last->subscripts; }

// The entries point into cref instead of copying from it, so they must not be used after cref is
// gone or changed. A WILD end gets no entry.
std::vector<CrefLevel> crefLevels(const ComponentRef& cref) {
  std::vector<CrefLevel> out;
  const ComponentRef* c = &cref;
  while (auto q = c->is<CREF_QUAL>()) {
    out.push_back({&q->ident, &q->type, &q->subscripts});
    c = &q->rest;
  }
  if (auto i = c->is<CREF_IDENT>()) out.push_back({&i->ident, &i->type, &i->subscripts});
  return out;
}

// Subscripts are collected from the first part to the last: a[1].b[2,3] gives 1, 2, 3. Which part
// each came from is lost; crefLevels keeps that.
std::vector<Subscript> crefSubs(const ComponentRef& cref) {
  Parts p = parts(cref);
  std::vector<Subscript> all;
  for (const CREF_QUAL* q : p.quals) all.insert(all.end(), q->subscripts.begin(), q->subscripts.end());
  all.insert(all.end(), p.last->subscripts.begin(), p.last->subscripts.end());
  return all;
}

ExpType crefLastType(const ComponentRef& cref) { return parts(cref).last->type; }

ExpType getEnumTypefromCref(const ComponentRef& cref) { return crefLastType(cref); }

// Gives the type of the first part: for a.b it is the type of a. The type of b comes from
// crefLastType. WILD has no type and fails.
ExpType crefType(const ComponentRef& cref) {
  if (auto q = cref.is<CREF_QUAL>()) return q->type;
  if (auto i = cref.is<CREF_IDENT>()) return i->type;
  if (ZubOptions::debugFlag("failtrace")) {
    Debug::fprint("failtrace", "-Exp.crefType failed on Cref:");
    Debug::fprint("failtrace", printComponentRefStr(cref));
    Debug::fprint("failtrace", "\n");
  }
  fail();
}

std::pair<std::string, ExpType> crefNameType(const ComponentRef& cref) {
  if (auto q = cref.is<CREF_QUAL>()) return {q->ident, q->type};
  if (auto i = cref.is<CREF_IDENT>()) return {i->ident, i->type};
  crefType(cref);  // writes the failtrace text and fails
  // Not reached, since crefType has already failed for a reference that is neither kind; it ends
  // the function for the compiler.
  fail();
}

bool crefIsIdent(const ComponentRef& cref) { return cref.is<CREF_IDENT>() != nullptr; }

bool crefHaveSubs(const ComponentRef& cref) {
  const ComponentRef* c = &cref;
  while (auto q = c->is<CREF_QUAL>()) {
    if (!q->subscripts.empty()) return true;
    c = &q->rest;
  }
  auto i = c->is<CREF_IDENT>();
  if (!i) return false;
  if (!i->subscripts.empty()) return true;
  // A name into which subscripts were already written as text.
  size_t bracket = i->ident.find('[');
  // The bracket must follow at least one character: "a[1]" counts as subscripted, "[1]" does not.
  return bracket != std::string::npos && bracket > 0;
}

// Each path through the loop body returns, so the walk down is made by the recursive call and not
// by a second round. For a.b.c with a record a and a real b, the result is the type of b, and c is
// not looked at.
ExpType elaborateCrefQualType(const ComponentRef& cref) {
  const ComponentRef* c = &cref;
  while (auto q = c->is<CREF_QUAL>()) {
    // The first part whose type is neither unelaborated, a record, nor an
    // enumeration type without a literal decides; when the rest is WILD the
    // part's own type does.
    bool lookFurther = false;
    if (q->type.is<ET_OTHER>()) {
      if (ZubOptions::debugFlag("failtrace")) {
        Debug::fprint("failtrace",
                      "- **WARNING** Exp.elaborateCrefQualType caught an Exp.DAE.ET_OTHER() type: ");
        // The warning prints the reference from this part on, without the part's own subscripts.
        Debug::fprint("failtrace", printComponentRefStr(CREF_QUAL{q->ident, q->type, {}, q->rest}));
        Debug::fprint("failtrace", "\n");
      }
      lookFurther = true;
    } else if (q->type.is<ET_COMPLEX>()) {
      lookFurther = true;
    } else if (auto en = q->type.is<ET_ENUM>(); en && !en->index) {
      lookFurther = true;
    }
    if (!lookFurther) return q->type;
    // The tryCall turns a failure in the rest into a fallback on this part's type; without it a
    // reference ending in WILD would fail as a whole.
    if (auto r = tryCall([&] { return elaborateCrefQualType(q->rest); })) return *r;
    return q->type;
  }
  return c->as<CREF_IDENT>().type;
}

// Walks both references in step and compares names and subscripts, but not types. Something must
// remain after the prefix: a.b taken from a.b.c gives c, while a.b taken from a.b fails, because
// the last part of cref is not a CREF_QUAL.
ComponentRef crefStripPrefix(const ComponentRef& cref, const ComponentRef& prefix) {
  const ComponentRef* c = &cref;
  const ComponentRef* p = &prefix;
  while (true) {
    const CREF_QUAL& q = c->as<CREF_QUAL>();
    if (auto pi = p->is<CREF_IDENT>()) {
      if (q.ident != pi->ident || !subscriptEqual(q.subscripts, pi->subscripts)) fail();
      return q.rest;
    }
    const CREF_QUAL& pq = p->as<CREF_QUAL>();
    if (q.ident != pq.ident || !subscriptEqual(q.subscripts, pq.subscripts)) fail();
    c = &q.rest;
    p = &pq.rest;
  }
}

// The last qualifier becomes the new end with its type and subscripts: a.b[2].c gives a.b[2]. A
// reference of one part has nothing left to return and fails.
ComponentRef crefStripLastIdent(const ComponentRef& cref) {
  Parts p = parts(cref);
  if (p.quals.empty()) fail();
  // This is a pointer to the node inside cref, not to the vector's slot, so it stays valid after
  // pop_back.
  const CREF_QUAL* lastQual = p.quals.back();
  p.quals.pop_back();
  return rebuild(p.quals, CREF_IDENT{lastQual->ident, lastQual->type, lastQual->subscripts});
}

ComponentRef crefStripFirstIdent(const ComponentRef& cref) { return cref.as<CREF_QUAL>().rest; }

ComponentRef crefStripLastSubs(const ComponentRef& cref) { return crefSetLastSubs(cref, {}); }

// Clears the subscripts of every part, where crefStripLastSubs clears those of the last part only:
// a[1].b[2] gives a.b.
ComponentRef crefStripSubs(const ComponentRef& cref) {
  Parts p = parts(cref);
  ComponentRef c = CREF_IDENT{p.last->ident, p.last->type, {}};
  for (size_t k = p.quals.size(); k-- > 0;) c = CREF_QUAL{p.quals[k]->ident, p.quals[k]->type, {}, std::move(c)};
  return c;
}

ComponentRef crefStripLastSubsStringified(const ComponentRef& cref) {
  auto i = cref.is<CREF_IDENT>();
  // Qualified references and those with real subscripts are returned unchanged; only a flat name
  // can hold subscripts as text.
  if (!i || !i->subscripts.empty()) return cref;
  // Cut the text from the last "["; a name without any is left as it is (the
  // vectorised-reference test relies on plain names staying whole).
  size_t bracket = i->ident.rfind('[');
  if (bracket == std::string::npos) return cref;
  return CREF_IDENT{i->ident.substr(0, bracket), i->type, {}};
}

// Replaces the type of the last part only; the qualifiers keep theirs.
ComponentRef crefSetLastType(const ComponentRef& cref, const ExpType& type) {
  Parts p = parts(cref);
  return rebuild(p.quals, CREF_IDENT{p.last->ident, type, p.last->subscripts});
}

ComponentRef crefSetLastSubs(const ComponentRef& cref, const std::vector<Subscript>& subs) {
  Parts p = parts(cref);
  return rebuild(p.quals, CREF_IDENT{p.last->ident, p.last->type, subs});
}

}  // namespace Exp
