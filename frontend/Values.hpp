// Values: the run-time value of the compiler, what constant evaluation
// computes, what the interactive session stores and prints, what parameter
// bindings carry and what the compiled-function bridge converts to and from C
// data. The records are in constructor order: code that builds or tests
// values by constructor index relies on it. The operations are in ValuesUtil.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontend/Absyn.hpp"
#include "runtime/Union.hpp"

namespace Values {

struct INTEGER;
struct REAL;
struct STRING;
struct BOOL;
struct ENUM;
struct ARRAY;
struct LIST;
struct META_ARRAY;
struct TUPLE;
struct META_TUPLE;
struct RECORD;
struct OPTION;
struct CODE;
struct NORETCALL;

struct Value : Union<INTEGER, REAL, STRING, BOOL, ENUM, ARRAY, LIST, META_ARRAY, TUPLE, META_TUPLE,
                     RECORD, OPTION, CODE, NORETCALL> {
  using Union::Union;
};

struct INTEGER {
  long integer;
  bool operator==(const INTEGER&) const = default;
};
struct REAL {
  double real;
  bool operator==(const REAL&) const = default;
};
// The text without quotes.
struct STRING {
  std::string string;
  bool operator==(const STRING&) const = default;
};
struct BOOL {
  bool boolean;
  bool operator==(const BOOL&) const = default;
};
// An enumeration literal: its index in the enumeration type, the path of the
// literal itself, and the literal names of the whole type.
struct ENUM {
  long index;
  Absyn::Path path;
  std::vector<std::string> names;
  bool operator==(const ENUM&) const = default;
};
// A Modelica array; a matrix is an ARRAY of row ARRAYs.
struct ARRAY {
  std::vector<Value> elements;
  bool operator==(const ARRAY&) const = default;
};
struct LIST {
  std::vector<Value> elements;
  bool operator==(const LIST&) const = default;
};
struct META_ARRAY {
  std::vector<Value> elements;
  bool operator==(const META_ARRAY&) const = default;
};
// The results of a function with several outputs.
struct TUPLE {
  std::vector<Value> elements;
  bool operator==(const TUPLE&) const = default;
};
struct META_TUPLE {
  std::vector<Value> elements;
  bool operator==(const META_TUPLE&) const = default;
};
// A record value: the record class, the field values and names in
// declaration order, and the record's position in its uniontype (-1 for a
// plain Modelica record).
struct RECORD {
  Absyn::Path path;
  std::vector<Value> values;
  std::vector<std::string> names;
  long index;
  bool operator==(const RECORD&) const = default;
};
struct OPTION {
  std::optional<Value> option;
  bool operator==(const OPTION&) const = default;
};
// Quoted program text.
struct CODE {
  Absyn::Code code;
  bool operator==(const CODE&) const = default;
};
// The result of a call of a function that returns nothing.
struct NORETCALL {
  bool operator==(const NORETCALL&) const = default;
};

static_assert(Value::numCtors == 14);

}  // namespace Values
