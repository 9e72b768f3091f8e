// Helpers the translation files share: traces, pair-list lookups and the
// name indexes of the package under translation.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "template/TplAbsyn.hpp"
#include "util/Debug.hpp"

namespace TplAbsyn::detail {

inline bool failtrace() { return ZubOptions::debugFlag("failtrace"); }
inline void trace(const std::string& text) { Debug::fprint("failtrace", text); }

// The value of the first pair with the key, or null.
template <class K, class V>
const V* lookupTuple(const std::vector<std::pair<K, V>>& list, const K& key) {
  for (const auto& [k, v] : list)
    if (k == key) return &v;
  return nullptr;
}
template <class K, class V>
const V* lookupTuple(const SharedList<std::pair<K, V>>& list, const K& key) {
  for (const auto& [k, v] : list)
    if (k == key) return &v;
  return nullptr;
}
// The list unchanged when the key is present, else the pair in front.
template <class K, class V>
std::vector<std::pair<K, V>> updateTupleList(const std::vector<std::pair<K, V>>& list, const std::pair<K, V>& p) {
  if (lookupTuple(list, p.first)) return list;
  std::vector<std::pair<K, V>> r;
  r.reserve(list.size() + 1);
  r.push_back(p);
  r.insert(r.end(), list.begin(), list.end());
  return r;
}

// The first entries by name of a package's template definitions and of each
// type view's types; built once per translation (first-match answers, the
// same as a search from the head).
struct PackageIndex {
  const void* defs = nullptr;   // the indexed definition list
  const void* views = nullptr;  // the indexed type views
  std::unordered_map<std::string, size_t> firstDef;
  std::vector<std::unordered_map<std::string, size_t>> viewTypes;
};
// The index of the list, when it is the one being translated.
const PackageIndex* indexForDefs(const void* defs);
const PackageIndex* indexForViews(const void* views);
// Indexes the package for as long as it lives.
class PackageIndexScope {
 public:
  explicit PackageIndexScope(const TemplatePackage& pkg);
  ~PackageIndexScope();
  PackageIndexScope(const PackageIndexScope&) = delete;
  PackageIndexScope& operator=(const PackageIndexScope&) = delete;

 private:
  const PackageIndex* previous_;
  PackageIndex index_;
};

inline KXExp identExp(const Ident& n) { return KX_IDENT{IDENT{n}}; }
inline KXExp tplCall(const char* f, std::vector<KXExp> args) {
  return KX_FN_CALL{PATH_IDENT{"Tpl", IDENT{f}}, std::move(args)};
}

}  // namespace TplAbsyn::detail
