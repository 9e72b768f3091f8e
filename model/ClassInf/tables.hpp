// The tables of the class-restriction state machine, shared by the source
// files of module ClassInf (not part of its interface). States are named by
// their constructor position, restrictions by the word restrString writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/SCode.hpp"

namespace ClassInf::tables {

// The records of ClassInf::State, in constructor order.
enum class Kind : uint8_t {
  UNKNOWN,
  MODEL,
  RECORD,
  BLOCK,
  CONNECTOR,
  TYPE,
  PACKAGE,
  FUNCTION,
  ENUMERATION,
  HAS_EQUATIONS,
  IS_NEW,
  TYPE_INTEGER,
  TYPE_REAL,
  TYPE_STRING,
  TYPE_BOOL,
  TYPE_ENUM,
  EXTERNAL_OBJ,
  META_TUPLE,
  META_LIST,
  META_OPTION,
  META_RECORD,
  META_UNIONTYPE,
  META_ARRAY,
  META_POLYMORPHIC,
};
inline constexpr int kindCount = 24;
inline constexpr int eventCount = 3;

// A declared restriction, the two connector kinds and the two operator kinds
// told apart by their flags.
enum class Restr : uint8_t {
  CLASS,
  MODEL,
  RECORD,
  BLOCK,
  CONNECTOR,
  EXPANDABLE_CONNECTOR,
  OPERATOR,
  OPERATOR_FUNCTION,
  TYPE,
  PACKAGE,
  FUNCTION,
  EXTFUNCTION,
  ENUMERATION,
  PREDEFINED_INT,
  PREDEFINED_REAL,
  PREDEFINED_STRING,
  PREDEFINED_BOOL,
  PREDEFINED_ENUM,
  METARECORD,
  UNIONTYPE,
};
inline constexpr int restrCount = 20;

Restr restrOf(const SCode::Restriction& restriction);

// The initial state of a restriction; none for the operator kinds.
std::optional<Kind> startKind(Restr restriction);

// One cell of the transition table: the state stays what it is, becomes
// another record (same path), or the transition fails, with the error
// message of that id queued first when message is not 0.
struct Cell {
  enum Op : uint8_t { KEEP, TO, FAIL } op;
  Kind to;
  long message;
};
const Cell& transition(Kind state, int event);

// Whether a state accepts a restriction; the connector state's row depends
// on its isExpandable flag.
bool accepts(Kind state, bool isExpandable, Restr restriction);

// The record name that printState writes, or none for a state it refuses.
std::optional<std::string_view> printedName(Kind state);
// The event's name in the failure text; none for FOUND_COMPONENT.
std::optional<std::string_view> eventName(int event);

}  // namespace ClassInf::tables
