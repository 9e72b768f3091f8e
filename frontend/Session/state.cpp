// The session state's lists of instantiated classes and compiled functions.
#include "frontend/Ceval/compiled.hpp"
#include "frontend/Session/instantiated.hpp"
#include "model/Error.hpp"
#include "model/ModUtil.hpp"

namespace Session {

namespace {

// Keeps two lists of the session state, instantiated classes and compiled functions, behind shared
// pointers to constant vectors, where a null pointer reads as an empty list. The with-functions
// return a copy of the state with one new list, and the add and remove functions build that list
// from the old one without changing it. Equality of states follows the same reading of null.
template <class T>
const std::vector<T>& listOf(const std::shared_ptr<const std::vector<T>>& list) {
  // Allocated once and never freed, so the reference handed out for a null pointer stays valid
  // until the program ends.
  static const std::vector<T>* empty = new std::vector<T>();
  return list ? *list : *empty;
}

}  // namespace

bool SYMBOLTABLE::operator==(const SYMBOLTABLE& other) const {
  // Both lists are compared by content through their accessors, so null equals empty. For
  // sourceFiles the same rule is spelled out; once the pointers differ, at most one is null, which
  // keeps the last two dereferences valid.
  return program == other.program && depends == other.depends && spareOption == other.spareOption &&
         instantiatedClassesOf(*this) == instantiatedClassesOf(other) && variables == other.variables &&
         compiledFunctionsOf(*this) == compiledFunctionsOf(other) && loadedFiles == other.loadedFiles &&
         deletedClasses == other.deletedClasses &&
         (sourceFiles == other.sourceFiles ||
          (sourceFiles && other.sourceFiles && *sourceFiles == *other.sourceFiles) ||
          (!sourceFiles && other.sourceFiles->empty()) || (!other.sourceFiles && sourceFiles->empty()));
}

uint64_t textDigest(const std::string& text) {
  uint64_t h = 14695981039346656037ull;
  // Taking bytes as unsigned keeps those above 127 from being sign-extended into the upper bits of
  // h. The multiplication wraps modulo 2^64, and an empty text gives the start value.
  for (const unsigned char ch : text) {
    h ^= ch;
    h *= 1099511628211ull;
  }
  return h;
}

const std::vector<InstantiatedClass>& instantiatedClassesOf(const Symboltable& st) {
  return listOf(st.instantiatedClasses);
}

const std::vector<CompiledCFunction>& compiledFunctionsOf(const Symboltable& st) { return listOf(st.compiledFunctions); }

Symboltable withInstantiatedClasses(const Symboltable& st, std::vector<InstantiatedClass> list) {
  Symboltable out = st;
  out.instantiatedClasses = std::make_shared<const std::vector<InstantiatedClass>>(std::move(list));
  return out;
}

Symboltable withCompiledFunctions(const Symboltable& st, std::vector<CompiledCFunction> list) {
  Symboltable out = st;
  out.compiledFunctions = std::make_shared<const std::vector<CompiledCFunction>>(std::move(list));
  return out;
}

std::vector<InstantiatedClass> addInstantiatedClass(const std::vector<InstantiatedClass>& list,
                                                    const InstantiatedClass& entry) {
  std::vector<InstantiatedClass> out = list;
  for (InstantiatedClass& c : out) {
    if (ModUtil::pathEqual(c.path, entry.path)) {
      c = entry;
      return out;
    }
  }
  out.push_back(entry);
  return out;
}

InstantiatedClass getInstantiatedClass(const std::vector<InstantiatedClass>& list, const Absyn::Path& path) {
  for (const InstantiatedClass& c : list)
    if (ModUtil::pathEqual(c.path, path)) return c;
  fail();
}

std::vector<CompiledCFunction> removeCf(const Absyn::Path& path, const std::vector<CompiledCFunction>& list) {
  std::vector<CompiledCFunction> out;
  for (const CompiledCFunction& f : list) {
    if (ModUtil::pathEqual(f.path, path)) {
      try {
        Ceval::releaseCompiledFunction(f.handle);
        // Reached only when the release succeeded. On a Failure control falls out of the try to
        // the push_back, so the entry and its handle stay listed.
        continue;
      } catch (const Failure&) {
      }
    }
    out.push_back(f);
  }
  return out;
}

}  // namespace Session
