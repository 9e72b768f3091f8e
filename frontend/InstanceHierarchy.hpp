// InstanceHierarchy: the table of inner components that instantiation keeps
// (full instance name of each component declared inner or inner outer, with
// its element and elaborated modifier, so that an outer component finds the
// inner declaration of an enclosing instance), and a builder of a tree of
// instances from a program's simplified classes, with a search and dumps.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Absyn.hpp"
#include "frontend/Connect.hpp"
#include "util/HashTableGeneric.hpp"
#include "model/SCode.hpp"
#include "base/Union.hpp"

namespace InstanceHierarchy {

// ---------------------------------------------------------------------------
// The inner-component table. Keys are compared by their text without
// subscripts, so a[1].b and a[2].b are one key.

struct InstHierarchyHashTableTraits {
  using Key = DAE::ComponentRef;
  using Value = std::pair<SCode::Element, Types::Mod>;
  static std::string keyText(const DAE::ComponentRef& key);
  static bool keyEqual(const DAE::ComponentRef& a, const DAE::ComponentRef& b);
  // "{" name ", " element "}\n"
  static std::string entryText(const std::pair<DAE::ComponentRef, Value>& entry);
  static constexpr const char* name = "InstHierarchyHashTable";
  static constexpr const char* addNoUpdCheckName = "InstHierarchyHashTable";
  static constexpr GenericHashTable::DeleteAbsent deleteAbsent = GenericHashTable::DeleteAbsent::DumpContent;
};

using Ops = GenericHashTable::Ops<InstHierarchyHashTableTraits>;
ZUB_HASHTABLE_COMMON_NAMES()
using InstHierarchyHashTable = Ops::HashTable;

inline constexpr auto& emptyInstHierarchyHashTable = Ops::emptyHashTable;
inline constexpr auto& cloneInstHierarchyHashTable = Ops::cloneHashTable;
// Prints "InstHierarchyHashTable:\n", the entries joined by "\n", and "\n".
inline constexpr auto& dumpInstHierarchyHashTable = Ops::dumpHashTable;
inline constexpr auto& isEmpty = Ops::isEmpty;
inline constexpr auto& addNoUpdCheck = Ops::addNoUpdCheck;
inline constexpr auto& dumpTuple = Ops::dumpTuple;
inline constexpr auto& keyEqual = Ops::keyEqual;

// What instantiation threads along: entries of a field it leaves empty and a
// table; only the first entry is used.
struct TopInstance {
  std::optional<Absyn::Path> path;
  InstHierarchyHashTable ht;
};
using InstanceHierarchy = std::vector<TopInstance>;

// The hierarchy every instantiation that lookup starts is given.
inline const InstanceHierarchy emptyInstHierarchy{};

// ---------------------------------------------------------------------------
// The instance tree that the builder makes. Trees are never changed once
// built.

struct INSTANCE;

struct Instance : Union<INSTANCE> {
  using Union::Union;
  const INSTANCE* operator->() const;
};

struct INSTANCE_ELEMENT {
  SCode::Element element;
  std::optional<Types::Type> ty;
  std::optional<Connect::Face> face;
  bool operator==(const INSTANCE_ELEMENT&) const = default;
};
using InstanceElement = INSTANCE_ELEMENT;

// The connect equations of a class, both references prefixed by the class's
// path; references is never filled by the builder.
struct CONNECTS {
  std::vector<SCode::EEquation> equations;
  std::vector<Absyn::ComponentRef> references;
  bool operator==(const CONNECTS&) const = default;
};
using Connects = CONNECTS;

// The empty CONNECTS.
inline const CONNECTS emptyConnects{};

// The spare fields are never set or read.
struct INSTANCE {
  Absyn::ComponentRef name;
  INSTANCE_ELEMENT element;
  std::vector<Instance> children;
  CONNECTS connects;
  std::optional<long> spare1;
  std::optional<long> spare2;
  bool operator==(const INSTANCE&) const = default;
};

inline const INSTANCE* Instance::operator->() const { return &as<INSTANCE>(); }

// A list of instances (what the builder returns and the search walks).
using Instances = std::vector<Instance>;

// A scope is an optional class path.
using Scope = std::optional<Absyn::Path>;

// The instances of the classes, each named by its path in the scope, put in
// front of the hierarchy in reverse class order.
Instances createInstanceHierarchyFromProgram(const Instances& hierarchy, const Scope& scope,
                                             const std::vector<SCode::Class>& classes);
Instance createInstanceFromClass(const Absyn::ComponentRef& name, const INSTANCE_ELEMENT& element);
std::pair<Instances, CONNECTS> createInstanceHierarchyFromClassDef(const Scope& scope,
                                                                   const SCode::ClassDef& classDef);
Instances createInstanceHierarchyFromElements(const Scope& scope, const std::vector<SCode::Element>& elements);
Instance createInstance(const Absyn::ComponentRef& name, const INSTANCE_ELEMENT& element,
                        const Instances& children, const CONNECTS& connects,
                        const std::optional<long>& spare1, const std::optional<long>& spare2);
// The class definition of a CLASSDEF element; fails for any other element.
SCode::ClassDef getClassDefinition(const INSTANCE_ELEMENT& element);
Absyn::Path makePath(const Scope& scope, const std::string& name);
CONNECTS addConnects(const Scope& scope, const std::vector<SCode::Equation>& equations, const CONNECTS& connects);
SCode::EEquation addScopeToConnects(const Scope& scope, const SCode::EEquation& equation);
// The list unchanged when it holds only connect equations; fails otherwise.
std::vector<SCode::EEquation> filterConnects(const std::vector<SCode::EEquation>& equations);
// Depth-first, pre-order; never fails.
std::optional<Instance> lookupInstance(const Instances& hierarchy, const Absyn::ComponentRef& name);

void dumpInstanceHierarchy(const Instances& hierarchy, long level);
void dumpInstance(const Instance& instance, long level);
void printInstanceConnects(const CONNECTS& connects, long level);
std::string printElementStr(const SCode::Element& element);
void printTypeOpt(const std::optional<Types::Type>& ty);
void printFaceOpt(const std::optional<Connect::Face>& face);
void printInnerOuterOpt(const std::optional<Absyn::InnerOuter>& innerOuter);
void printPathOpt(const std::optional<Absyn::Path>& path);

}  // namespace InstanceHierarchy
