// Unique names of inner/outer variables: the references of one of the two
// sets an inner-outer component stands for carry "$unique$outer$" in front of
// their last identifier.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "base/Builtin.hpp"
#include "platform/System.hpp"

namespace DAEUtil {

DAE::ComponentRef nameInnerouterUniqueCref(const DAE::ComponentRef& cref) {
  if (auto i = cref.is<DAE::CREF_IDENT>()) return DAE::CREF_IDENT{UNIQUEIO + i->ident, i->type, i->subscripts};
  const DAE::CREF_QUAL& q = cref.as<DAE::CREF_QUAL>();
  return DAE::CREF_QUAL{q.ident, q.type, q.subscripts, nameInnerouterUniqueCref(q.rest)};
}

DAE::ComponentRef unNameInnerouterUniqueCref(const DAE::ComponentRef& cref, const std::string& text) {
  if (cref.is<DAE::WILD>()) return cref;
  try {
    if (auto i = cref.is<DAE::CREF_IDENT>())
      return DAE::CREF_IDENT{System::stringReplace(i->ident, text, ""), i->type, i->subscripts};
    const DAE::CREF_QUAL& q = cref.as<DAE::CREF_QUAL>();
    DAE::ComponentRef rest = unNameInnerouterUniqueCref(q.rest, text);
    return DAE::CREF_QUAL{System::stringReplace(q.ident, text, ""), q.type, q.subscripts, rest};
  } catch (const Failure&) {
    print(" failure unNameInnerouterUniqueCref: ");
    print(Exp::printComponentRefStr(cref) + "\n");
    throw;
  }
}

namespace {

std::pair<DAE::Exp, long> addUniqieIdentifierToCref(const std::pair<DAE::Exp, long>& in) {
  if (auto c = in.first.is<DAE::CREF>()) {
    try {
      return {DAE::CREF{nameInnerouterUniqueCref(c->componentRef), c->type}, in.second};
    } catch (const Failure&) {
    }
  }
  return in;
}

std::pair<DAE::Exp, long> removeUniqieIdentifierFromCref(const std::pair<DAE::Exp, long>& in) {
  if (auto c = in.first.is<DAE::CREF>()) {
    try {
      return {DAE::CREF{unNameInnerouterUniqueCref(c->componentRef, UNIQUEIO), c->type}, in.second};
    } catch (const Failure&) {
    }
  }
  return in;
}

// References compared with the marker deleted from both texts.
bool compareUniquedVarWithNonUnique(const DAE::ComponentRef& a, const DAE::ComponentRef& b) {
  return System::stringReplace(Exp::printComponentRefStr(a), UNIQUEIO, "") ==
         System::stringReplace(Exp::printComponentRefStr(b), UNIQUEIO, "");
}

std::vector<DAE::Element> removeInnerAttrList(const DAE::ComponentRef& name, const std::vector<DAE::Element>& elements) {
  std::vector<DAE::Element> out;
  out.reserve(elements.size() + 1);
  size_t i = 0;
  for (; i < elements.size(); ++i) {
    const DAE::Element& e = elements[i];
    if (auto c = e.is<DAE::COMP>()) {
      out.push_back(DAE::COMP{c->name, removeInnerAttrList(name, c->elements), c->source});
      continue;
    }
    if (auto v = e.is<DAE::VAR>()) {
      if (v->innerOuter == Absyn::InnerOuter::INNEROUTER && compareUniquedVarWithNonUnique(v->componentRef, name)) {
        DAE::VAR marked = *v;
        marked.componentRef = nameInnerouterUniqueCref(v->componentRef);
        marked.innerOuter = Absyn::InnerOuter::UNSPECIFIED;
        DAE::VAR outer = *v;
        outer.innerOuter = Absyn::InnerOuter::OUTER;
        outer.binding = std::nullopt;
        out.push_back(std::move(marked));
        out.push_back(std::move(outer));
        break;
      }
      if (Exp::crefEqual(v->componentRef, name)) {
        DAE::VAR changed = *v;
        if (v->innerOuter == Absyn::InnerOuter::INNER) changed.innerOuter = Absyn::InnerOuter::UNSPECIFIED;
        if (v->innerOuter == Absyn::InnerOuter::INNEROUTER) changed.innerOuter = Absyn::InnerOuter::OUTER;
        out.push_back(std::move(changed));
        break;
      }
    }
    out.push_back(e);
  }
  // After the first match the rest of the list stays as it is.
  if (i < elements.size()) out.insert(out.end(), elements.begin() + i + 1, elements.end());
  return out;
}

std::vector<DAE::Element> removeVariableList(const DAE::ComponentRef& name, const std::vector<DAE::Element>& elements) {
  std::vector<DAE::Element> out;
  out.reserve(elements.size());
  size_t i = 0;
  for (; i < elements.size(); ++i) {
    const DAE::Element& e = elements[i];
    if (auto c = e.is<DAE::COMP>()) {
      out.push_back(DAE::COMP{c->name, removeVariableList(name, c->elements), c->source});
      continue;
    }
    if (auto v = e.is<DAE::VAR>(); v && Exp::crefEqual(v->componentRef, name)) break;
    out.push_back(e);
  }
  if (i < elements.size()) out.insert(out.end(), elements.begin() + i + 1, elements.end());
  return out;
}

// A reference's text without what its brackets hold: references that
// crefEqual calls equal (a text identifier against its parts, subscripts
// written as enumeration literals or as numbers) have the same key.
std::string removalKey(const DAE::ComponentRef& cref) {
  const std::string text = Exp::printComponentRefStr(cref);
  std::string key;
  key.reserve(text.size());
  long depth = 0;
  for (char ch : text) {
    if (ch == '[') ++depth;
    if (depth == 0) key += ch;
    if (ch == ']' && depth > 0) --depth;
  }
  return key;
}

// Removing several distinct references in one walk: each name removes, in a
// list, the first variable it equals and, in every component before that
// variable, what it removes there, exactly as one removeVariableList per
// name in turn does (removals by different names do not move each other's
// first matches). A variable equal to several active names is taken by the
// first of them in the given order, as the first of the sequential walks
// would take it.
class BatchRemoval {
 public:
  explicit BatchRemoval(const std::vector<DAE::ComponentRef>& names) : names_(names), matched_(names.size(), false) {
    for (size_t k = 0; k < names.size(); ++k) byKey_[removalKey(names[k])].push_back(k);
    active_ = names.size();
  }

  // Whether two of the names are equal: then the order of the walks matters
  // and the caller walks once per name.
  bool hasRepeats() const {
    for (const auto& [key, ks] : byKey_)
      for (size_t a = 0; a < ks.size(); ++a)
        for (size_t b = a + 1; b < ks.size(); ++b)
          if (Exp::crefEqual(names_[ks[a]], names_[ks[b]]) || Exp::crefEqual(names_[ks[b]], names_[ks[a]])) return true;
    return false;
  }

  std::vector<DAE::Element> run(const std::vector<DAE::Element>& elements) {
    std::vector<DAE::Element> out;
    out.reserve(elements.size());
    std::vector<size_t> matchedHere;
    size_t i = 0;
    for (; i < elements.size() && active_ > 0; ++i) {
      const DAE::Element& e = elements[i];
      if (auto c = e.is<DAE::COMP>()) {
        out.push_back(DAE::COMP{c->name, run(c->elements), c->source});
        continue;
      }
      if (auto v = e.is<DAE::VAR>()) {
        if (std::optional<size_t> k = firstActiveMatch(v->componentRef)) {
          matched_[*k] = true;
          --active_;
          matchedHere.push_back(*k);
          continue;
        }
      }
      out.push_back(e);
    }
    out.insert(out.end(), elements.begin() + static_cast<std::ptrdiff_t>(i), elements.end());
    // The enclosing list has not met these names' variables yet.
    for (size_t k : matchedHere) matched_[k] = false;
    active_ += matchedHere.size();
    return out;
  }

 private:
  std::optional<size_t> firstActiveMatch(const DAE::ComponentRef& cref) const {
    auto it = byKey_.find(removalKey(cref));
    if (it == byKey_.end()) return std::nullopt;
    for (size_t k : it->second)
      if (!matched_[k] && Exp::crefEqual(cref, names_[k])) return k;
    return std::nullopt;
  }

  const std::vector<DAE::ComponentRef>& names_;
  std::unordered_map<std::string, std::vector<size_t>> byKey_;
  std::vector<bool> matched_;
  size_t active_ = 0;
};

}  // namespace

std::pair<DAE::Exp, long> nameUniqueVisitor(const DAE::Exp& exp, long extra) {
  return Exp::traverseExp(exp, addUniqieIdentifierToCref, extra);
}

std::pair<DAE::Exp, long> renameUniqueVisitor(const DAE::Exp& exp, long extra) {
  return Exp::traverseExp(exp, removeUniqieIdentifierFromCref, extra);
}

DAE::DAElist nameUniqueOuterVars(const DAE::DAElist& dae) {
  return traverseDAE(dae, nameUniqueVisitor, 0L).first;
}

DAE::DAElist renameUniqueOuterVars(const DAE::DAElist& dae) {
  return traverseDAE(dae, renameUniqueVisitor, 0L).first;
}

DAE::DAElist removeInnerAttr(const DAE::ComponentRef& name, const DAE::DAElist& dae) {
  return DAE::DAElist{removeInnerAttrList(name, dae.elements), dae.functions};
}

DAE::DAElist removeInnerAttrs(const DAE::DAElist& dae, const std::vector<DAE::ComponentRef>& names) {
  // A name equal to one before it changes nothing: the first walk with it
  // took the inner prefix off each list's first variable it names (or split
  // it), a walk for another name only takes prefixes off, and a variable it
  // adds that the name matches has none. Each name is walked once, in the
  // order of first appearance (the targets of many outer references are
  // mostly the same inner variables).
  std::unordered_map<std::string, std::vector<size_t>> seen;
  DAE::DAElist out = dae;
  for (size_t k = 0; k < names.size(); ++k) {
    std::vector<size_t>& alike = seen[Exp::printComponentRefStr(names[k])];
    bool repeated = false;
    for (size_t j : alike) repeated = repeated || names[j] == names[k];
    if (repeated) continue;
    alike.push_back(k);
    out = removeInnerAttr(names[k], out);
  }
  return out;
}

DAE::DAElist removeVariable(const DAE::ComponentRef& name, const DAE::DAElist& dae) {
  return DAE::DAElist{removeVariableList(name, dae.elements), dae.functions};
}

DAE::DAElist removeVariables(const DAE::DAElist& dae, const std::vector<DAE::ComponentRef>& names) {
  if (names.size() > 1) {
    try {
      BatchRemoval batch(names);
      if (!batch.hasRepeats()) return DAE::DAElist{batch.run(dae.elements), dae.functions};
    } catch (const Failure&) {
    }
  }
  DAE::DAElist out = dae;
  for (const DAE::ComponentRef& n : names) out = removeVariable(n, out);
  return out;
}

}  // namespace DAEUtil
