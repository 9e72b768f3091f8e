// Stand-ins for the type operations that the element-wise coercions, list
// subtyping, tuple constness, type-variable operations and the failure
// report call, until the type system's own definitions are in: each fails,
// so a caller's case that needs one falls through as for a failure. This
// file goes when those definitions arrive.

#include "frontend/Types.hpp"

namespace Types {

bool subtype(const Type&, const Type&) { fail(); }
MatchResult typeConvert(const DAE::Exp&, const Type&, const Type&, const PolymorphicBindings&, MatchFunc, bool) {
  fail();
}
bool isArray(const Type&) { fail(); }
DAE::ExpType elabType(const Type&) { fail(); }
Type expTypetoTypesType(const DAE::ExpType&) { fail(); }
Var varlistLookup(const std::vector<Var>&, const std::string&) { fail(); }
bool isInputAttr(const Attributes&) { fail(); }
bool isOutputAttr(const Attributes&) { fail(); }
std::string printTypeStr(const Type&) { fail(); }
std::string unparseType(const Type&) { fail(); }
std::string unparseTupleconst(const TupleConst&) { fail(); }
Const constAnd(Const, Const) { fail(); }

}  // namespace Types
