// The notation of the built-in signature tables, parsed (shared by the source
// files of module Builtin, not part of its interface).
//
// A row's overloads are pieces: signatures "(x: Real, y: Real) -> Real" and
// the family bindings that follow a signature ("T = Integer, Real", "n =
// 1..8"), each piece with the separator written before it ("; ", "; then ",
// ", ", " for "). A type may name the family variable T, a dimension the
// variable n or k, and "x1: Integer, ..., xk: Integer" stands for k
// arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Builtin::notation {

struct TypeNote {
  // Integer, Real, String, Boolean, T, enumeration, connector, expandable
  // connector, any, anytype, no result, 'Type_A, 'A; or, with an element
  // type, list of, option of, array of, boxed.
  std::string atom;
  std::vector<TypeNote> element;  // one for the wrapping kinds
  std::optional<std::string> unit;
  std::optional<std::string> dim;  // a size, ":", or a family variable
  bool operator==(const TypeNote&) const = default;
};

struct ArgNote {
  bool ellipsis = false;  // the "..." between x1 and xk
  std::string name;
  TypeNote type;
  bool operator==(const ArgNote&) const = default;
};

struct SigNote {
  std::vector<ArgNote> args;
  TypeNote result;
  std::optional<std::string> remark;  // "(the same type as row 1)"
  bool operator==(const SigNote&) const = default;
};

struct BindingNote {
  std::string var;
  std::vector<std::string> types;  // T = ...
  long low = 0, high = 0;          // n = low..high
  bool operator==(const BindingNote&) const = default;
};

struct Piece {
  std::string separator;
  std::optional<SigNote> sig;  // else a binding
  BindingNote binding;
};

struct RowNote {
  std::vector<std::string> names;
  std::optional<std::string> namesRemark;  // "(one entry each, in this order)"
  std::vector<Piece> pieces;
};

// Parsing fails on text outside the notation.
RowNote parseRow(const std::string& names, const std::string& overloads);
SigNote parseSignature(const std::string& text);

std::string printNames(const RowNote& row);
std::string printPieces(const RowNote& row);
std::string printSignature(const SigNote& sig);
std::string printType(const TypeNote& type);

// The concrete signatures of a row in the order added, each with its name:
// names outermost, then the row's signatures left to right, each family
// with its first binding outermost.
std::vector<std::pair<std::string, SigNote>> expandRow(const RowNote& row);

}  // namespace Builtin::notation
