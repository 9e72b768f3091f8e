// The built-in environment: the outermost scope of every name lookup, with
// the predefined type classes, the classes Real, Integer, String, Boolean and
// StateSelect, the variable `time` and one function type per overload of
// every built-in function (and, under the Tarsk grammar, its extra
// built-ins). Not to be confused with runtime/Builtin.hpp, the primitives.
//
// Everything here is a constant built once; building an environment only
// allocates its frame and table nodes.
#pragma once

#include <string>
#include <vector>

namespace Builtin {

// Runs once (the done flag is set first), then initialises the modules
// Builtin uses.
void initModule();

// ---------------------------------------------------------------------------
// The signature tables, one row per table line as written: its number, its
// names, its overloads in the table's notation and its entry count.

struct SignatureRow {
  std::string number;
  std::string names;
  std::string overloads;
  long entries;
};
// The 455 entries of every initial environment.
const std::vector<SignatureRow>& signatureRows();
// The 86 entries of the Tarsk grammar.
const std::vector<SignatureRow>& tarskSignatureRows();

// "number | names | overloads | entries", the names and overloads printed
// back from their parsed form and the count of the entries they expand to;
// fails on a row outside the notation.
std::string printSignatureRow(const SignatureRow& row);
// The entries of one row in the order added: (name, signature in the
// notation of one overload, "(x: Real[3]) -> Integer").
std::vector<std::pair<std::string, std::string>> expandSignatureRow(const SignatureRow& row);

}  // namespace Builtin
