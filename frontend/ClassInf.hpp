// Class restrictions: the state a class reaches while it is instantiated.
// The state starts from the declared restriction, is advanced by the events
// of the class body and is finally checked against the restriction. It also
// travels inside complex types, where it names the class and tells its kind.
//
// Every state record holds the class path; `CONNECTOR` also whether the
// connector is expandable. The records are in constructor order.
#pragma once

#include <string>

#include "frontend/Absyn.hpp"
#include "runtime/Union.hpp"

namespace ClassInf {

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
    Absyn::Path path;                         \
    bool operator==(const R&) const = default; \
  }

ZUB_CLASSINF_STATE(UNKNOWN);
ZUB_CLASSINF_STATE(MODEL);
ZUB_CLASSINF_STATE(RECORD);
ZUB_CLASSINF_STATE(BLOCK);
struct CONNECTOR {
  Absyn::Path path;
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

}  // namespace ClassInf
