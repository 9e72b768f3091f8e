// Helpers shared by the files of module Exp: the operator families.
#pragma once

#include "backend/DAE.hpp"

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

// expEqual with the failtrace flag already read (`full`: every comparison of
// a row is made, for the quoted-code lines it may write).
bool expEqualWith(const DAE::Exp& e1, const DAE::Exp& e2, bool full);

// While a scope lives (the outermost simplify2 call opens one), the hash of
// each term or factor joined is remembered with its node, so a sum chain
// re-normalised at every level hashes each term once. Inner scopes share the
// outermost one's memory; it is dropped when that scope ends.
class HashScope {
 public:
  HashScope();
  ~HashScope();
  HashScope(const HashScope&) = delete;
  HashScope& operator=(const HashScope&) = delete;

 private:
  bool outermost_;
};

// expHash(e), remembered by node within the current HashScope.
size_t termHash(const DAE::Exp& e);

}  // namespace Exp::detail
