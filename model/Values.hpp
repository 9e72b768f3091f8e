// Values: the run-time value of the compiler, what constant evaluation
// computes, what the interactive session stores and prints, what parameter
// bindings carry and what the compiled-function bridge converts to and from C
// data. The records are in constructor order: code that builds or tests
// values by constructor index relies on it. The operations are in ValuesUtil.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "model/Absyn.hpp"
#include "base/Union.hpp"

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

// The literal names of one enumeration, in declaration order: one immutable
// list shared by the enumeration type, the type of each of its literals, the
// expression types made from them and every literal value, so that a type of
// N literals and its N literal types and values take memory in proportion to
// N. Copies are handles; equality is identity first, then by contents (as the
// list of strings it stands for).
class EnumNames {
  struct Names {
    std::vector<std::string> names;
    bool operator==(const Names&) const = default;
  };
  Union<Names> names_;  // empty for no names

  static const std::vector<std::string>& none() {
    static const std::vector<std::string>& v = *new std::vector<std::string>();
    return v;
  }

 public:
  using const_iterator = std::vector<std::string>::const_iterator;

  EnumNames() = default;
  EnumNames(std::vector<std::string> names) {  // NOLINT: a list of names is its names
    if (!names.empty()) names_ = Union<Names>(Names{std::move(names)});
  }
  EnumNames(std::initializer_list<std::string> names) : EnumNames(std::vector<std::string>(names)) {}

  const std::vector<std::string>& vec() const { return names_.empty() ? none() : names_.as<Names>().names; }
  operator const std::vector<std::string>&() const { return vec(); }  // NOLINT

  size_t size() const { return vec().size(); }
  bool empty() const noexcept { return names_.empty(); }
  const std::string& operator[](size_t i) const { return vec()[i]; }
  const std::string& front() const { return vec().front(); }
  const std::string& back() const { return vec().back(); }
  const_iterator begin() const { return vec().begin(); }
  const_iterator end() const { return vec().end(); }

  // True when both are one list (the cheap test).
  bool sameList(const EnumNames& o) const noexcept { return names_.sameNode(o.names_); }

  friend bool operator==(const EnumNames& a, const EnumNames& b) { return a.names_ == b.names_; }
};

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
  EnumNames names;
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
