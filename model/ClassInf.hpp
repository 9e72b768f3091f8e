// Class restrictions: the state a class reaches while it is instantiated.
// The state starts from the declared restriction, is advanced by the events
// of the class body and is finally checked against the restriction. It also
// travels inside complex types, where it names the class and tells its kind.
//
// Every state record holds the class path; `CONNECTOR` also whether the
// connector is expandable. The records are in constructor order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/Absyn.hpp"
#include "model/SCode.hpp"
#include "base/Union.hpp"

namespace ClassInf {

// A class path kept as the path of its enclosing scope and its last
// identifier, so that the paths of scopes nested one in the other share
// their prefixes: the paths of D nested scopes take D nodes, not D * D / 2.
// number names the path's text (equal texts, equal numbers) when it is not
// 0; nodes numbered by one table are compared by their numbers.
struct ScopePathNode {
  std::shared_ptr<const ScopePathNode> outer;
  std::string name;
  long number = 0;
  size_t length = 1;
  // Frees a chain of outer nodes held by this one only in a loop, not one
  // nested call a scope.
  ~ScopePathNode();
};
using ScopePath = std::shared_ptr<const ScopePathNode>;
// The path of the node's text (one Absyn node per identifier).
Absyn::Path scopePathToPath(const ScopePathNode& node);

// The path a state holds: a plain path, or a shared scope path that is
// turned into a plain one where it is read.
class StatePath {
 public:
  template <class P>
    requires(!std::is_same_v<std::remove_cvref_t<P>, StatePath> &&
             std::is_constructible_v<Absyn::Path, P &&>)
  StatePath(P&& path) : path_(std::forward<P>(path)) {}
  explicit StatePath(ScopePath scope) : scope_(std::move(scope)) {}
  Absyn::Path path() const { return scope_ ? scopePathToPath(*scope_) : path_; }
  operator Absyn::Path() const { return path(); }
  bool operator==(const StatePath& o) const;

 private:
  Absyn::Path path_;
  ScopePath scope_;
};

struct UNKNOWN;
struct MODEL;
struct RECORD;
struct BLOCK;
struct CONNECTOR;
struct TYPE;
struct PACKAGE;
struct FUNCTION;
struct ENUMERATION;
struct HAS_EQUATIONS;
struct IS_NEW;
struct TYPE_INTEGER;
struct TYPE_REAL;
struct TYPE_STRING;
struct TYPE_BOOL;
struct TYPE_ENUM;
struct EXTERNAL_OBJ;
struct META_TUPLE;
struct META_LIST;
struct META_OPTION;
struct META_RECORD;
struct META_UNIONTYPE;
struct META_ARRAY;
struct META_POLYMORPHIC;

struct State
    : Union<UNKNOWN, MODEL, RECORD, BLOCK, CONNECTOR, TYPE, PACKAGE, FUNCTION, ENUMERATION,
            HAS_EQUATIONS, IS_NEW, TYPE_INTEGER, TYPE_REAL, TYPE_STRING, TYPE_BOOL, TYPE_ENUM,
            EXTERNAL_OBJ, META_TUPLE, META_LIST, META_OPTION, META_RECORD, META_UNIONTYPE,
            META_ARRAY, META_POLYMORPHIC> {
  using Union::Union;
};

#define ZUB_CLASSINF_STATE(R)                 \
  struct R {                                  \
    StatePath path;                           \
    bool operator==(const R&) const = default; \
  }

ZUB_CLASSINF_STATE(UNKNOWN);
ZUB_CLASSINF_STATE(MODEL);
ZUB_CLASSINF_STATE(RECORD);
ZUB_CLASSINF_STATE(BLOCK);
struct CONNECTOR {
  StatePath path;
  bool isExpandable;
  bool operator==(const CONNECTOR&) const = default;
};
ZUB_CLASSINF_STATE(TYPE);
ZUB_CLASSINF_STATE(PACKAGE);
ZUB_CLASSINF_STATE(FUNCTION);
ZUB_CLASSINF_STATE(ENUMERATION);
ZUB_CLASSINF_STATE(HAS_EQUATIONS);
ZUB_CLASSINF_STATE(IS_NEW);
ZUB_CLASSINF_STATE(TYPE_INTEGER);
ZUB_CLASSINF_STATE(TYPE_REAL);
ZUB_CLASSINF_STATE(TYPE_STRING);
ZUB_CLASSINF_STATE(TYPE_BOOL);
ZUB_CLASSINF_STATE(TYPE_ENUM);
ZUB_CLASSINF_STATE(EXTERNAL_OBJ);
ZUB_CLASSINF_STATE(META_TUPLE);
ZUB_CLASSINF_STATE(META_LIST);
ZUB_CLASSINF_STATE(META_OPTION);
ZUB_CLASSINF_STATE(META_RECORD);
ZUB_CLASSINF_STATE(META_UNIONTYPE);
ZUB_CLASSINF_STATE(META_ARRAY);
ZUB_CLASSINF_STATE(META_POLYMORPHIC);

#undef ZUB_CLASSINF_STATE

static_assert(State::numCtors == 24);
static_assert(ctorIndex<State, CONNECTOR>() == 4);
static_assert(ctorIndex<State, TYPE_ENUM>() == 15);
static_assert(ctorIndex<State, META_POLYMORPHIC>() == 23);

// Runs once, then initialises the modules ClassInf uses.
void initModule();

// The short text of the state's kind ("model", "record", "Integer" ...);
// never fails.
std::string printStateStr(const State& state);

// ---------------------------------------------------------------------------
// The state machine. States never change: a transition builds a new record
// with the same path (and, for a connector, the same isExpandable flag).

// What instantiation reports while it works through a class body.
enum class Event : uint8_t { FOUND_EQUATION, NEWDEF, FOUND_COMPONENT };

// The initial state of a class declared with the restriction; fails for the
// operator restrictions.
State start(const SCode::Restriction& restriction, const StatePath& path);
// The next state. A forbidden event queues message 27, 28 or 29 where the
// class kind has one, appends "- trans failed: ", the printed state, ", "
// and the event's name to the print buffer, and fails.
State trans(const State& state, Event event);
// Succeeds when the state satisfies the restriction, fails otherwise.
void valid(const State& state, const SCode::Restriction& restriction);
// As valid; a refused state writes "# Restriction violation: " and the rest
// of that line to the error buffer before failing.
void assertValid(const State& state, const SCode::Restriction& restriction);
// The class path the state holds.
Absyn::Path getStateName(const State& state);
// Succeed for a connector (either flag), respectively a function; fail
// otherwise.
void isConnector(const State& state);
void isFunction(const State& state);
// Appends the record name, a blank and the dotted path to the print buffer;
// fails for the enumeration states and the states from EXTERNAL_OBJ on.
void printState(const State& state);
// True when the list holds a state of the same record (UNKNOWN to TYPE_ENUM
// only; paths and flags are not compared); fails when none matches.
bool matchingState(const State& state, const std::vector<State>& states);

}  // namespace ClassInf
