// The transition, validity, start and print tables of the class-restriction
// state machine, one row per state (or restriction) in constructor order.
#include "model/ClassInf/tables.hpp"

#include <array>
#include <cstdint>
#include <initializer_list>

#include "model/Error.hpp"

namespace ClassInf::tables {

namespace {

using K = Kind;
using R = Restr;

constexpr Cell keep{Cell::KEEP, K::UNKNOWN, 0};
constexpr Cell fails{Cell::FAIL, K::UNKNOWN, 0};
constexpr Cell to(K k) { return {Cell::TO, k, 0}; }
constexpr Cell failsWith(long id) { return {Cell::FAIL, K::UNKNOWN, id}; }

// Columns: FOUND_EQUATION, NEWDEF, FOUND_COMPONENT.
using Row = std::array<Cell, eventCount>;
constexpr std::array<Row, kindCount> transitions = {{
    /* UNKNOWN          */ {to(K::HAS_EQUATIONS), to(K::IS_NEW), to(K::IS_NEW)},
    /* MODEL            */ {keep, keep, keep},
    /* RECORD           */ {failsWith(Error::EQUATION_IN_RECORD), keep, keep},
    /* BLOCK            */ {keep, keep, keep},
    /* CONNECTOR        */ {failsWith(Error::EQUATION_IN_CONNECTOR), keep, keep},
    /* TYPE             */ {fails, keep, failsWith(Error::TYPE_NOT_FROM_PREDEFINED)},
    /* PACKAGE          */ {fails, keep, keep},
    /* FUNCTION         */ {fails, keep, keep},
    /* ENUMERATION      */ {fails, keep, keep},
    /* HAS_EQUATIONS    */ {keep, fails, fails},
    /* IS_NEW           */ {to(K::HAS_EQUATIONS), keep, keep},
    /* TYPE_INTEGER     */ {fails, keep, keep},
    /* TYPE_REAL        */ {fails, keep, keep},
    /* TYPE_STRING      */ {fails, keep, keep},
    /* TYPE_BOOL        */ {fails, keep, keep},
    /* TYPE_ENUM        */ {fails, keep, keep},
    /* EXTERNAL_OBJ     */ {fails, fails, fails},
    /* META_TUPLE       */ {fails, fails, fails},
    /* META_LIST        */ {fails, fails, fails},
    /* META_OPTION      */ {fails, fails, fails},
    /* META_RECORD      */ {fails, keep, keep},
    /* META_UNIONTYPE   */ {fails, keep, fails},
    /* META_ARRAY       */ {fails, fails, fails},
    /* META_POLYMORPHIC */ {fails, fails, fails},
}};

constexpr uint32_t bits(std::initializer_list<R> restrictions) {
  uint32_t b = 0;
  for (R r : restrictions) b |= uint32_t{1} << static_cast<int>(r);
  return b;
}
constexpr uint32_t every = (uint32_t{1} << restrCount) - 1;
constexpr uint32_t none = 0;

// The accepted restrictions per state; the connector row is the one with
// isExpandable false, the expandable connector has its own below.
constexpr std::array<uint32_t, kindCount> validity = {{
    /* UNKNOWN          */ every,
    /* MODEL            */ bits({R::MODEL}),
    /* RECORD           */ bits({R::RECORD}),
    /* BLOCK            */ bits({R::BLOCK}),
    /* CONNECTOR        */ bits({R::CONNECTOR}),
    /* TYPE             */ bits({R::TYPE}),
    /* PACKAGE          */ bits({R::PACKAGE}),
    /* FUNCTION         */ bits({R::FUNCTION}),
    /* ENUMERATION      */ bits({R::TYPE}),
    /* HAS_EQUATIONS    */ bits({R::CLASS, R::MODEL, R::BLOCK}),
    /* IS_NEW           */
    bits({R::CLASS, R::MODEL, R::RECORD, R::CONNECTOR, R::EXPANDABLE_CONNECTOR, R::PACKAGE,
          R::FUNCTION}),
    /* TYPE_INTEGER     */ bits({R::TYPE, R::CONNECTOR, R::EXPANDABLE_CONNECTOR}),
    /* TYPE_REAL        */ bits({R::TYPE, R::CONNECTOR, R::EXPANDABLE_CONNECTOR}),
    /* TYPE_STRING      */ bits({R::TYPE, R::CONNECTOR, R::EXPANDABLE_CONNECTOR}),
    /* TYPE_BOOL        */ bits({R::TYPE, R::CONNECTOR, R::EXPANDABLE_CONNECTOR}),
    /* TYPE_ENUM        */ none,
    /* EXTERNAL_OBJ     */ none,
    /* META_TUPLE       */ bits({R::TYPE}),
    /* META_LIST        */ bits({R::TYPE}),
    /* META_OPTION      */ bits({R::TYPE}),
    /* META_RECORD      */ bits({R::TYPE}),
    /* META_UNIONTYPE   */ bits({R::TYPE}),
    /* META_ARRAY       */ none,
    /* META_POLYMORPHIC */ none,
}};
constexpr uint32_t expandableConnectorValidity = bits({R::EXPANDABLE_CONNECTOR});

// The initial state per restriction; none for the operator kinds.
constexpr std::array<std::optional<K>, restrCount> starts = {{
    /* CLASS                */ K::UNKNOWN,
    /* MODEL                */ K::MODEL,
    /* RECORD               */ K::RECORD,
    /* BLOCK                */ K::BLOCK,
    /* CONNECTOR            */ K::CONNECTOR,
    /* EXPANDABLE_CONNECTOR */ K::CONNECTOR,
    /* OPERATOR             */ std::nullopt,
    /* OPERATOR_FUNCTION    */ std::nullopt,
    /* TYPE                 */ K::TYPE,
    /* PACKAGE              */ K::PACKAGE,
    /* FUNCTION             */ K::FUNCTION,
    /* EXTFUNCTION          */ K::FUNCTION,
    /* ENUMERATION          */ K::ENUMERATION,
    /* PREDEFINED_INT       */ K::TYPE_INTEGER,
    /* PREDEFINED_REAL      */ K::TYPE_REAL,
    /* PREDEFINED_STRING    */ K::TYPE_STRING,
    /* PREDEFINED_BOOL      */ K::TYPE_BOOL,
    /* PREDEFINED_ENUM      */ K::TYPE_ENUM,
    /* METARECORD           */ K::META_RECORD,
    /* UNIONTYPE            */ K::META_UNIONTYPE,
}};

// The record name that printState writes; none for the states it refuses.
constexpr std::array<std::optional<std::string_view>, kindCount> printedNames = {{
    /* UNKNOWN          */ "UNKNOWN",
    /* MODEL            */ "MODEL",
    /* RECORD           */ "RECORD",
    /* BLOCK            */ "BLOCK",
    /* CONNECTOR        */ "CONNECTOR",
    /* TYPE             */ "TYPE",
    /* PACKAGE          */ "PACKAGE",
    /* FUNCTION         */ "FUNCTION",
    /* ENUMERATION      */ std::nullopt,
    /* HAS_EQUATIONS    */ "HAS_EQUATIONS",
    /* IS_NEW           */ "IS_NEW",
    /* TYPE_INTEGER     */ "TYPE_INTEGER",
    /* TYPE_REAL        */ "TYPE_REAL",
    /* TYPE_STRING      */ "TYPE_STRING",
    /* TYPE_BOOL        */ "TYPE_BOOL",
    /* TYPE_ENUM        */ std::nullopt,
    /* EXTERNAL_OBJ     */ std::nullopt,
    /* META_TUPLE       */ std::nullopt,
    /* META_LIST        */ std::nullopt,
    /* META_OPTION      */ std::nullopt,
    /* META_RECORD      */ std::nullopt,
    /* META_UNIONTYPE   */ std::nullopt,
    /* META_ARRAY       */ std::nullopt,
    /* META_POLYMORPHIC */ std::nullopt,
}};

constexpr std::array<std::optional<std::string_view>, eventCount> eventNames = {
    "FOUND_EQUATION", "NEWDEF", std::nullopt};

}  // namespace

Restr restrOf(const SCode::Restriction& restriction) {
  if (auto c = restriction.is<SCode::CONNECTOR>())
    return c->isExpandable ? R::EXPANDABLE_CONNECTOR : R::CONNECTOR;
  if (auto o = restriction.is<SCode::OPERATOR>())
    return o->isFunction ? R::OPERATOR_FUNCTION : R::OPERATOR;
  // The other records follow in the same order, the two flagged kinds taking
  // two places each.
  size_t i = restriction.ctor();
  if (i > 5) return static_cast<R>(i + 2);
  return static_cast<R>(i);
}

std::optional<Kind> startKind(Restr restriction) { return starts[static_cast<int>(restriction)]; }

const Cell& transition(Kind state, int event) { return transitions[static_cast<int>(state)][event]; }

bool accepts(Kind state, bool isExpandable, Restr restriction) {
  uint32_t accepted = state == K::CONNECTOR && isExpandable
                          ? expandableConnectorValidity
                          : validity[static_cast<int>(state)];
  return (accepted >> static_cast<int>(restriction)) & 1;
}

std::optional<std::string_view> printedName(Kind state) { return printedNames[static_cast<int>(state)]; }

std::optional<std::string_view> eventName(int event) { return eventNames[event]; }

}  // namespace ClassInf::tables
