// Class and element instantiation. So far this module holds the
// instantiation cache table that the translation into simplified classes
// stores, fresh and empty, in the root slot under "instantiationCache".
#pragma once

#include <any>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/Absyn.hpp"
#include "frontend/HashTableGeneric.hpp"
#include "runtime/Union.hpp"

namespace Inst {

void initModule();

// The instantiation cache: fully qualified class paths to their cache
// values, which the table never looks into. Two paths with the same text are
// one key.
struct InstHashTableTraits {
  using Key = Absyn::Path;
  using Value = std::any;
  static std::string keyText(const Absyn::Path& key);
  static bool keyEqual(const Absyn::Path& a, const Absyn::Path& b);
  // "{" path ", OPAQUE_VALUE}"
  static std::string entryText(const std::pair<Absyn::Path, std::any>& entry);
  static constexpr const char* name = "InstHashTable";
  static constexpr const char* addNoUpdCheckName = "InstHashTable";
  static constexpr GenericHashTable::DeleteAbsent deleteAbsent = GenericHashTable::DeleteAbsent::DumpContent;
};

using InstHashOps = GenericHashTable::Ops<InstHashTableTraits>;
using InstHashEntry = InstHashOps::Entry;
using ValueArray = InstHashOps::ValueArray;
using InstHashTable = InstHashOps::HashTable;

// 1000 empty buckets and an empty value array of capacity 100.
inline constexpr auto& emptyInstHashTable = InstHashOps::emptyHashTable;
inline constexpr auto& cloneInstHashTable = InstHashOps::cloneHashTable;
// Prints "InstHashTable:\n", the entries one a line, and a line feed.
inline constexpr auto& dumpInstHashTable = InstHashOps::dumpHashTable;
inline constexpr auto& isEmpty = InstHashOps::isEmpty;
inline constexpr auto& add = InstHashOps::add;
inline constexpr auto& addNoUpdCheck = InstHashOps::addNoUpdCheck;
inline constexpr auto& get = InstHashOps::get;
inline constexpr auto& get1 = InstHashOps::get1;
inline constexpr auto& get2 = InstHashOps::get2;
inline constexpr auto& delete_ = InstHashOps::delete_;
inline constexpr auto& hashTableList = InstHashOps::hashTableList;
inline constexpr auto& hashTableKeyList = InstHashOps::hashTableKeyList;
inline constexpr auto& hashTableValueList = InstHashOps::hashTableValueList;
inline constexpr auto& dumpTuple = InstHashOps::dumpTuple;
inline constexpr auto& hashFunc = InstHashOps::hashFunc;
inline constexpr auto& keyEqual = InstHashOps::keyEqual;
inline constexpr auto& valueArrayAdd = InstHashOps::valueArrayAdd;
inline constexpr auto& valueArraySetnth = InstHashOps::valueArraySetnth;
inline constexpr auto& valueArrayClearnth = InstHashOps::valueArrayClearnth;
inline constexpr auto& valueArrayNth = InstHashOps::valueArrayNth;
inline constexpr auto& valueArrayLength = InstHashOps::valueArrayLength;
inline constexpr auto& valueArrayList = InstHashOps::valueArrayList;
inline constexpr auto& valueArrayList2 = InstHashOps::valueArrayList2;

}  // namespace Inst

// ---------------------------------------------------------------------------
// The instantiation operations that name lookup starts. The instantiation is
// not built yet: each of these fails (frontend/Inst/pending.cpp), and the
// lookup case that calls it falls through as for any failure. Lookup always
// passes the empty instance hierarchy, no prefix, the empty connection sets,
// the empty connection graph, no unit store, no instance dimensions and false
// for the flags; those arguments join the signatures with the modules that
// define them.
#include "backend/DAE.hpp"
#include "frontend/ClassInf.hpp"
#include "frontend/Env.hpp"

namespace Inst {

struct PartialInstResult {
  Env::Cache cache;
  Env::Env env;
  ClassInf::State state;
};
// The class's classes, imports and base-class frames added to the innermost
// frame of env (the new, empty scope of the class); no components.
PartialInstResult partialInstClassIn(const Env::Cache& cache, const Env::Env& env,
                                     const Types::Mod& mod, const ClassInf::State& state,
                                     const SCode::Class& cls);

struct InstClassResult {
  Env::Cache cache;
  Env::Env env;
  std::vector<Types::Var> typeVars;
};
// The whole class instantiated in env (the new scope of the class); wanted
// names the one component asked for, when there is one.
InstClassResult instClassIn(const Env::Cache& cache, const Env::Env& env, const Types::Mod& mod,
                            const ClassInf::State& state, const SCode::Class& cls,
                            const std::optional<DAE::ComponentRef>& wanted);
// The class instantiated in env; the result's innermost frame is its scope.
std::pair<Env::Cache, Env::Env> instClass(const Env::Cache& cache, const Env::Env& env,
                                          const Types::Mod& mod, const SCode::Class& cls);
InstClassResult instElementList(const Env::Cache& cache, const Env::Env& env,
                                const Types::Mod& mod, const ClassInf::State& state,
                                const std::vector<std::pair<SCode::Element, Types::Mod>>& elements,
                                bool implicit);
// env with the function's type recorded under its name.
std::pair<Env::Cache, Env::Env> implicitFunctionTypeInstantiation(const Env::Cache& cache,
                                                                  const Env::Env& env,
                                                                  const SCode::Class& cls);
std::pair<Env::Cache, Env::Env> implicitFunctionInstantiation(const Env::Cache& cache,
                                                              const Env::Env& env,
                                                              const Types::Mod& mod,
                                                              const SCode::Class& cls);
bool classIsExternalObject(const SCode::Class& cls);
std::pair<Env::Cache, Absyn::Path> makeFullyQualified(const Env::Cache& cache, const Env::Env& env,
                                                      const Absyn::Path& path);

// Class definitions (with imports and unit definitions), class-extends
// definitions, extends clauses and components, each in element order.
struct SplitElements {
  std::vector<SCode::Element> classDefs;
  std::vector<SCode::Element> classExtends;
  std::vector<SCode::Element> extendsClauses;
  std::vector<SCode::Element> components;
};
SplitElements splitElts(const std::vector<SCode::Element>& elements);
struct ExtendsResult {
  Env::Cache cache;
  Env::Env env;
  Types::Mod mod;
  std::vector<std::pair<SCode::Element, Types::Mod>> inherited;
};
ExtendsResult instExtendsAndClassExtendsList(const Env::Cache& cache, const Env::Env& env,
                                             const Types::Mod& mod,
                                             const std::vector<SCode::Element>& extendsClauses,
                                             const std::vector<SCode::Element>& classExtends,
                                             const ClassInf::State& state,
                                             const std::string& className, bool implicit);
std::vector<std::pair<SCode::Element, Types::Mod>> addNomod(
    const std::vector<SCode::Element>& elements);
Env::Env addClassdefsToEnv(const Env::Env& env, const std::vector<SCode::Element>& classDefs,
                           bool implicit);
std::pair<Env::Cache, Env::Env> addComponentsToEnv(
    const Env::Cache& cache, const Env::Env& env, const Types::Mod& mod,
    const ClassInf::State& state,
    const std::vector<std::pair<SCode::Element, Types::Mod>>& components,
    const std::vector<std::pair<SCode::Element, Types::Mod>>& allComponents, bool implicit);

}  // namespace Inst
