// Helpers shared by the files of module Exp: the operator families.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "model/DAE.hpp"

namespace Exp::detail {

inline bool isAddFamily(const DAE::Operator& op) {
  using namespace DAE;
  return op.is<ADD>() || op.is<ADD_ARR>() || op.is<ADD_SCALAR_ARRAY>() || op.is<ADD_ARRAY_SCALAR>();
}
inline bool isSubFamily(const DAE::Operator& op) {
  using namespace DAE;
  return op.is<SUB>() || op.is<SUB_ARR>() || op.is<SUB_SCALAR_ARRAY>() || op.is<SUB_ARRAY_SCALAR>();
}
inline bool isMulFamily(const DAE::Operator& op) {
  using namespace DAE;
  return op.is<MUL>() || op.is<MUL_ARR>() || op.is<MUL_SCALAR_ARRAY>() ||
         op.is<MUL_ARRAY_SCALAR>() || op.is<MUL_SCALAR_PRODUCT>() || op.is<MUL_MATRIX_PRODUCT>();
}
inline bool isDivFamily(const DAE::Operator& op) {
  using namespace DAE;
  return op.is<DIV>() || op.is<DIV_ARR>() || op.is<DIV_ARRAY_SCALAR>() || op.is<DIV_SCALAR_ARRAY>();
}
inline bool isPowFamily(const DAE::Operator& op) {
  using namespace DAE;
  return op.is<POW>() || op.is<POW_ARRAY_SCALAR>() || op.is<POW_SCALAR_ARRAY>() ||
         op.is<POW_ARR>() || op.is<POW_ARR2>();
}
inline bool isSignFamily(const DAE::Operator& op) {
  using namespace DAE;
  return op.is<UMINUS>() || op.is<UPLUS>() || op.is<UMINUS_ARR>() || op.is<UPLUS_ARR>();
}
inline bool isRelationFamily(const DAE::Operator& op) {
  size_t c = op.ctor();
  return c >= ctorIndex<DAE::Operator, DAE::LESS>() && c <= ctorIndex<DAE::Operator, DAE::NEQUAL>();
}

// The operator text of the expression printers: element-wise operators keep
// their dot (v .* w, s ./ v, v .^ 2, s .+ v), which the shared symbol table
// leaves out for the code generators; the rest as binopSymbol gives them.
std::string printedBinopSymbol(const DAE::Operator& op);

// Whether the text of e starts with a sign: a negative number (also one
// converted to Real), a unary sign, or an operator expression whose left
// operand, printed without brackets (as bracketsLeft(parent, left) of the
// printer says), starts with one. Such an operand right of a binary operator
// needs brackets: a - (-2.0 * b).
bool startsWithSign(const DAE::Exp& e, bool (*bracketsLeft)(const DAE::BINARY& parent, const DAE::Exp& left));

// The rules of the simplifier that a common operand does not meet, in forms
// that give nothing where the rule does not apply (an operand of another
// shape, an operator without a rule) and fail, with the same messages, only
// where the public form fails for another reason: simplifyBinaryArray,
// simplifyAsub and simplifyBinaryConst are these forms or a failure.
std::optional<DAE::Exp> binaryArray(const DAE::Exp& e1, const DAE::Operator& op, const DAE::Exp& e2);
std::optional<DAE::Exp> asub(const DAE::Exp& e, long i);
std::optional<DAE::Exp> binaryConst(const DAE::Operator& op, const DAE::Exp& e1, const DAE::Exp& e2);

// expEqual with the failtrace flag already read (`full`: every comparison of
// a row is made, for the quoted-code lines it may write).
bool expEqualWith(const DAE::Exp& e1, const DAE::Exp& e2, bool full);

// While a scope lives (the outermost simplify2 call opens one), the second
// pass remembers, keyed by node, each entry holding its node so that the
// address stays taken: the hash of each term or factor joined, so a sum chain
// re-normalised at every level hashes each term once; and its results that
// are fixed points, so a nest of sums and products is not simplified anew at
// every enclosing level (not kept while tracing or writing failtrace, whose
// output shows every call). Inner scopes share the outermost one's memory; it
// is dropped when that scope ends.
struct SimplifyMemory {
  std::unordered_map<const void*, std::pair<DAE::Exp, size_t>> hashes;
  std::optional<std::unordered_map<const void*, std::pair<DAE::Exp, DAE::Exp>>> fixedPoints;
};

class SimplifyScope {
 public:
  SimplifyScope();
  ~SimplifyScope();
  SimplifyScope(const SimplifyScope&) = delete;
  SimplifyScope& operator=(const SimplifyScope&) = delete;

  // The open scope's memory; null outside a scope.
  static SimplifyMemory* memory();

 private:
  bool outermost_;
};

// expHash(e), remembered by node within the current SimplifyScope.
size_t termHash(const DAE::Exp& e);

// What the simplification knows of nodes across calls (sumchain.cpp). The
// front end simplifies every operator it elaborates, its operands being
// results of the calls just made: so a long sum or chain is not simplified
// anew at every level. None of it is used while tracing or writing
// failtrace, whose output shows every call.
bool shortcutsOn();

// Whether e is one of the last few top-level inputs found to be their own
// result of simplify1 (pass 1) or of simplify2 (pass 2); noteFixed records
// one (operator nodes only).
bool knownFixed(const DAE::Exp& e, int pass);
void noteFixed(const DAE::Exp& e, int pass);

// Whether e is a sum in normal form known by its terms: the right-nested
// chain that makeSum builds of at least `sumChainMin` terms, none constant,
// each its own result of simplify2 and of the coefficient round trip of
// simplifyAdd, no two joined, perhaps after one non-zero number. simplify2
// gives such a sum back unchanged.
bool knownSum(const DAE::Exp& e);
inline constexpr size_t sumChainMin = 15;

// simplify2 of l + r, where l and r are results of simplify2, when one is a
// known sum and the other a known sum or a single term that joins none of
// its terms: the same tree as the rules give, made without normalising the
// terms again; nothing when the rules must run.
std::optional<DAE::Exp> joinSums(const DAE::Exp& l, const DAE::Exp& r);

// Whether e is a product of at least `sumChainMin` distinct references of one
// number type nested as makeProductLst nests them: simplify2 gives it back as the same
// tree (no constant, no factor joins another, each its own result), so it is
// given back as it is instead of normalising every level of it again.
bool plainProduct(const DAE::Exp& e);

// Whether e is a sum or product of two leaves that simplify2 gives back as
// the same tree (see simplify.cpp); it is then given back as it is. False
// under the traces, which show every step.
bool stablePair(const DAE::Exp& e);

// Equal as trees down to the bits of every real constant: only expressions
// equal in this sense are sure to simplify and print alike. Kinds other than
// constants, references and the arithmetic operators count as equal only
// when they share the node.
bool sameTree(const DAE::Exp& a, const DAE::Exp& b);

}  // namespace Exp::detail
