// The built-in environment: the outermost scope of every name lookup, with
// the predefined type classes, the classes Real, Integer, String, Boolean and
// StateSelect, the variable `time` and one function type per overload of
// every built-in function (and, under the Tarsk grammar, its extra
// built-ins). Not to be confused with base/Builtin.hpp, the primitives.
//
// Everything here is a constant built once; building an environment only
// allocates its frame and table nodes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Absyn.hpp"
#include "frontend/Env.hpp"
#include "model/SCode.hpp"

namespace Builtin {

// Runs once (the done flag is set first), then initialises the modules
// Builtin uses.
void initModule();

// ---------------------------------------------------------------------------
// Environments.

// The cache's initial environment when it holds one (whatever the grammar
// now); otherwise one unnamed frame with the eleven classes, `time`, the 455
// function entries and, under "+g=Tarsk", the 86 Tarsk entries, stored in
// the returned cache. Lookup of a function name gives its overloads newest
// first. Does not fail.
std::pair<Env::Cache, Env::Env> initialEnv(const Env::Cache& cache);
// The environment with the Tarsk entries added when the grammar is on; all
// or none of them.
Env::Env initialEnvTarsk(const Env::Env& env);
// One unnamed frame with only the eleven classes; no cache is read or
// written.
Env::Env simpleInitialEnv();

// The built-in classes with public names: Real, and the type classes
// RealType, IntegerType, StringType, BooleanType and ExternalObject.
const SCode::Class& realType();
const SCode::Class& rlType();
const SCode::Class& intType();
const SCode::Class& strType();
const SCode::Class& boolType();
const SCode::Class& ExternalObjectType();

// ---------------------------------------------------------------------------
// Predicates of the elementary functions: each succeeds when the path names
// its function, as a plain name (sin, arcsin ...) or in Modelica.Math (sin,
// asin ...), with or without a leading dot, and fails otherwise.

void isSin(const Absyn::Path& path);
void isCos(const Absyn::Path& path);
void isTan(const Absyn::Path& path);
void isASin(const Absyn::Path& path);
void isACos(const Absyn::Path& path);
void isATan(const Absyn::Path& path);
void isATan2(const Absyn::Path& path);
void isSinh(const Absyn::Path& path);
void isCosh(const Absyn::Path& path);
void isTanh(const Absyn::Path& path);
void isExp(const Absyn::Path& path);
void isLog(const Absyn::Path& path);
void isLog10(const Absyn::Path& path);
void isSqrt(const Absyn::Path& path);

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
// A built-in function type in the notation of one overload; fails for other
// types.
std::string printFunctionType(const Types::Type& type);

}  // namespace Builtin
