// Adding connections to the sets, merging sets and their text.
#include "model/Exp.hpp"
#include "frontend/Connect.hpp"
#include "model/Dump.hpp"
#include "base/PrintBuffer.hpp"
#include "util/Util.hpp"

namespace Connect {

namespace {

// Joins connected references into sets of one kind, EQU or FLOW, and renders the sets as text.
// addEqu and addFlow look up the set of either end, make a one-member set for an end not found,
// and hand both to mergeFound; the array variants repeat this per element. merge does the same for
// sets given by value, matching them with setsEqual instead of by key. Sets come in by const
// reference and a changed copy goes back, so a caller must keep the result. unionOf puts the
// members of s1 before those of s2, keeps duplicates and fails when the kinds differ.
Set unionOf(const Set& s1, const Set& s2) {
  if (auto e1 = s1.is<EQU>()) {
    auto e2 = s2.is<EQU>();
    if (!e2) fail();
    std::vector<EquMember> members = e1->members;
    members.insert(members.end(), e2->members.begin(), e2->members.end());
    return EQU{std::move(members)};
  }
  auto f2 = s2.is<FLOW>();
  if (!f2) fail();
  std::vector<FlowMember> members = s1.as<FLOW>().members;
  members.insert(members.end(), f2->members.begin(), f2->members.end());
  return FLOW{std::move(members)};
}

// Merges two sets that were found (with their keys) or made new: the
// found ones leave the list and the union goes in front.
Sets mergeFound(const Sets& sets, const std::optional<SetList::Entry>& e1, const Set& s1,
                const std::optional<SetList::Entry>& e2, const Set& s2) {
  // Covers two ends already in one set, and a new reference connected to itself with the same
  // face: there is nothing to join.
  if (setsEqual(s1, s2)) return sets;
  Set u = unionOf(s1, s2);
  SetList list = sets.setList;
  if (e1) list = list.removeKey(e1->key);
  // Removing the first set does not renumber the list, so the second key still names its set.
  if (e2 && !(e1 && e1->key == e2->key)) list = list.removeKey(e2->key);
  Sets out = sets;
  out.setList = list.pushFront(u);
  return out;
}

// Drops the first set equal to set from the sets, keeping the others.
std::vector<Set> removeFirstEqual(const std::vector<Set>& sets, const Set& set, size_t from,
                                  std::vector<Set> out) {
  // Sets before from are not looked at; the caller has dealt with them and passes the ones to keep
  // in out. For {A, B, C}, from 0 and B to drop, the loop copies A and stops past B, and the final
  // insert adds C. Without a match the loop has copied everything and the insert adds nothing.
  size_t i = from;
  for (; i < sets.size(); ++i) {
    if (setsEqual(sets[i], set)) {
      ++i;
      break;
    }
    out.push_back(sets[i]);
  }
  out.insert(out.end(), sets.begin() + static_cast<std::ptrdiff_t>(std::min(i, sets.size())),
             sets.end());
  return out;
}

const char* faceStr(Face f) { return f == Face::INSIDE ? " INSIDE" : " OUTSIDE"; }

}  // namespace

// With the sets {a, b} and {c}, connecting b and c leaves {a, b, c} in front. source is recorded
// only for an end that was in no set; a member found keeps its own. An end found in a flow set
// makes the union fail when the other set is an EQU.
Sets addEqu(const Sets& sets, const DAE::ComponentRef& c1, const DAE::ComponentRef& c2,
            const DAE::ElementSource& source) {
  auto e1 = sets.setList.findEntry(c1);
  Set s1 = e1 ? e1->set : Set(EQU{{EquMember{c1, source}}});
  auto e2 = sets.setList.findEntry(c2);
  Set s2 = e2 ? e2->set : Set(EQU{{EquMember{c2, source}}});
  return mergeFound(sets, e1, s1, e2, s2);
}

// The lookup goes by reference alone, so a face and source given here are stored only for an end
// not yet in a set. One new reference given with two different faces yields a set with two
// members, since setsEqual compares faces.
Sets addFlow(const Sets& sets, const DAE::ComponentRef& c1, Face f1, const DAE::ComponentRef& c2,
             Face f2, const DAE::ElementSource& source) {
  auto e1 = sets.setList.findEntry(c1);
  Set s1 = e1 ? e1->set : Set(FLOW{{FlowMember{c1, f1, source}}});
  auto e2 = sets.setList.findEntry(c2);
  Set s2 = e2 ? e2->set : Set(FLOW{{FlowMember{c2, f2, source}}});
  return mergeFound(sets, e1, s1, e2, s2);
}

namespace {

bool hasSlice(const DAE::ComponentRef& cref) {
  for (const DAE::ComponentRef* c = &cref;;) {
    // The empty vector in the last case makes the whole expression a temporary, so subs is bound
    // to a copy that lives until the end of this pass.
    const std::vector<DAE::Subscript>& subs =
        c->is<DAE::CREF_IDENT>() ? c->as<DAE::CREF_IDENT>().subscripts
        : c->is<DAE::CREF_QUAL>() ? c->as<DAE::CREF_QUAL>().subscripts
                                  : std::vector<DAE::Subscript>{};
    for (const DAE::Subscript& s : subs)
      if (s.is<DAE::SLICE>()) return true;
    const auto* q = c->is<DAE::CREF_QUAL>();
    if (!q) return false;
    c = &q->rest;
  }
}

// An element of an array connector: of a slice, the slice's index at the
// position; of a whole array, the position itself.
DAE::ComponentRef arrayElement(const DAE::ComponentRef& cref, const std::vector<DAE::Subscript>& position) {
  return hasSlice(cref) ? Exp::replaceCrefSliceSub(cref, position) : Exp::subscriptCref(cref, position);
}

}  // namespace

Sets addArrayFlow(const Sets& sets, const DAE::ComponentRef& c1, Face f1,
                  const DAE::ComponentRef& c2, Face f2, long n, const DAE::ElementSource& source) {
  Sets out = sets;
  // Counts down because a union goes to the front: for n = 3 with new elements, the set of element
  // 1 is made last and ends up first. An n below 1 adds nothing.
  for (long i = n; i >= 1; --i) {
    std::vector<DAE::Subscript> sub{DAE::INDEX{DAE::ICONST{i}}};
    out = addFlow(out, arrayElement(c1, sub), f1, arrayElement(c2, sub), f2, source);
  }
  return out;
}

// Counts like an odometer with the last position turning fastest: {2, 3} gives {1,1}, {1,2},
// {1,3}, {2,1}, {2,2}, {2,3}.
std::vector<std::vector<long>> generateSubscriptList(const std::vector<long>& dims) {
  std::vector<std::vector<long>> tuples;
  // Without this exit the loop below would not end, as it returns only from inside the walk over
  // the positions.
  if (dims.empty()) return tuples;
  for (long d : dims)
    if (d <= 0) return tuples;
  std::vector<long> current(dims.size(), 1);
  for (;;) {
    tuples.push_back(current);
    size_t k = dims.size();
    // From {1,3} with dimensions {2,3}, the last position is full and goes back to 1, then the
    // first steps to 2, giving {2,1}. When position 0 is full too, all tuples have been listed.
    while (k > 0) {
      --k;
      if (current[k] < dims[k]) {
        ++current[k];
        break;
      }
      current[k] = 1;
      if (k == 0) return tuples;
    }
  }
}

Sets addMultiArrayEqu(const Sets& sets, const DAE::ComponentRef& c1, const DAE::ComponentRef& c2,
                      const std::vector<long>& dims, const DAE::ElementSource& source) {
  std::vector<std::vector<long>> tuples = generateSubscriptList(dims);
  Sets out = sets;
  // Goes backwards for the same reason as addArrayFlow: new sets then stand in the order of the
  // tuples, {1,1} foremost.
  for (auto it = tuples.rbegin(); it != tuples.rend(); ++it) {
    std::vector<DAE::Subscript> subs = Exp::intSubscripts(*it);
    out = addEqu(out, Exp::replaceCrefSliceSub(c1, subs), Exp::replaceCrefSliceSub(c2, subs), source);
  }
  return out;
}

// The reference is recorded only when cond is false; a true condition returns the sets unchanged.
Sets addDeletedComponent(bool cond, const DAE::ComponentRef& cref, const Sets& sets) {
  if (cond) return sets;
  Sets out = sets;
  out.deletedComponents = out.deletedComponents.pushFront(cref);
  return out;
}

// A set made here is not entered in the list. A set found is returned whatever its kind, so the
// result can be a FLOW.
Set findEquSet(const Sets& sets, const DAE::ComponentRef& cref, const DAE::ElementSource& source) {
  if (auto s = sets.setList.find(cref)) return *s;
  return EQU{{EquMember{cref, source}}};
}

Set findFlowSet(const Sets& sets, const DAE::ComponentRef& cref, Face face,
                const DAE::ElementSource& source) {
  if (auto s = sets.setList.find(cref)) return *s;
  return FLOW{{FlowMember{cref, face, source}}};
}

// Returning at all is the positive answer; a reference that is not a member ends in fail().
void findInSet(const Set& set, const DAE::ComponentRef& cref) {
  if (auto e = set.is<EQU>()) {
    for (const auto& m : e->members)
      if (sameCref(m.cref, cref)) return;
  } else {
    for (const auto& m : set.as<FLOW>().members)
      if (sameCref(m.cref, cref)) return;
  }
  fail();
}

// A given set that is not in the list is still joined into the union, since removeSet2 simply
// finds nothing to drop for it.
Sets merge(const Sets& sets, const Set& set1, const Set& set2) {
  if (setsEqual(set1, set2)) return sets;
  Set u = unionOf(set1, set2);
  Sets out = removeSet2(sets, set1, set2);
  out.setList = out.setList.pushFront(u);
  return out;
}

bool faceEqual(Face f1, Face f2) { return f1 == f2; }

// Compares in order, so {a, b} and {b, a} differ. Faces count for flow sets; the sources of the
// members are ignored.
bool setsEqual(const Set& set1, const Set& set2) {
  if (auto e1 = set1.is<EQU>()) {
    auto e2 = set2.is<EQU>();
    if (!e2 || e1->members.size() != e2->members.size()) return false;
    for (size_t i = 0; i < e1->members.size(); ++i)
      if (!Exp::crefEqual(e1->members[i].cref, e2->members[i].cref)) return false;
    return true;
  }
  auto f2 = set2.is<FLOW>();
  const auto& m1 = set1.as<FLOW>().members;
  if (!f2 || m1.size() != f2->members.size()) return false;
  for (size_t i = 0; i < m1.size(); ++i) {
    if (!faceEqual(m1[i].face, f2->members[i].face)) return false;
    if (!Exp::crefEqual(m1[i].cref, f2->members[i].cref)) return false;
  }
  return true;
}

// Rebuilding the list from a vector gives the sets new keys, so an Entry taken before must not be
// used on the result. removeSet2 does the same.
Sets removeSet(const Sets& sets, const Set& set) {
  Sets out = sets;
  out.setList = SetList(removeFirstEqual(sets.setList.toVector(), set, 0, {}));
  return out;
}

// Drops one set for each argument in a single pass. Whichever is met first decides which one is
// still sought, and only behind it, as the sets before matched neither. For {A, B, C, D} with set1
// = C and set2 = A, the match at A leaves C to be sought from B on, and {B, D} remains.
Sets removeSet2(const Sets& sets, const Set& set1, const Set& set2) {
  std::vector<Set> all = sets.setList.toVector();
  std::vector<Set> kept;
  for (size_t i = 0; i < all.size(); ++i) {
    if (setsEqual(all[i], set1)) {
      kept = removeFirstEqual(all, set2, i + 1, std::move(kept));
      break;
    }
    if (setsEqual(all[i], set2)) {
      kept = removeFirstEqual(all, set1, i + 1, std::move(kept));
      break;
    }
    kept.push_back(all[i]);
  }
  Sets out = sets;
  out.setList = SetList(kept);
  return out;
}

std::string printSetStr(const Set& set) {
  std::string s;
  if (auto e = set.is<EQU>()) {
    s = " non-flow set: {";
    for (size_t i = 0; i < e->members.size(); ++i) {
      if (i) s += ", ";
      s += Exp::printComponentRefStr(e->members[i].cref);
    }
  } else {
    const auto& members = set.as<FLOW>().members;
    s = " flow set: {";
    for (size_t i = 0; i < members.size(); ++i) {
      if (i) s += ", ";
      s += Exp::printComponentRefStr(members[i].cref);
      s += faceStr(members[i].face);
    }
  }
  return s + "}";
}

std::string printSetsStr(const Sets& sets) {
  if (sets.setList.empty() && sets.connectionRefs.empty() && sets.deletedComponents.empty() &&
      sets.outerConnections.empty())
    return "SETS( EMPTY )\n";
  std::string s = "SETS( ";
  std::vector<Set> all = sets.setList.toVector();
  for (size_t i = 0; i < all.size(); ++i) {
    if (i) s += ", ";
    s += printSetStr(all[i]);
  }
  // Written even when there are no sets, so the text then starts with "SETS( ," before the
  // references.
  s += ", ";
  s += " connect crs: {";
  std::vector<DAE::ComponentRef> refs = sets.connectionRefs.toVector();
  for (size_t i = 0; i < refs.size(); ++i) {
    if (i) s += ", ";
    s += Exp::printComponentRefStr(refs[i]);
  }
  s += "}";
  s += ", deleted comps: ";
  std::vector<DAE::ComponentRef> deleted = sets.deletedComponents.toVector();
  for (size_t i = 0; i < deleted.size(); ++i) {
    if (i) s += ",";
    s += Exp::printComponentRefStr(deleted[i]);
  }
  s += ", outer connections:";
  // Each connection brings its own trailing comma, the last one included, unlike the lists above.
  for (const auto& oc : sets.outerConnections) {
    s += "(" + Exp::printComponentRefStr(oc.ref1) + "(" + Dump::unparseInnerouterStr(oc.innerOuter1) +
         "), " + Exp::printComponentRefStr(oc.ref2) + "(" +
         Dump::unparseInnerouterStr(oc.innerOuter2) + ") ) ,";
  }
  return s + ")\n";
}

// Puts out the sets alone, with no separator or line end between them; the references, deleted
// components and outer connections appear only in printSetsStr.
void printSets(const Sets& sets) {
  for (const auto& set : sets.setList.toVector()) PrintBuffer::append(printSetStr(set));
}

}  // namespace Connect
