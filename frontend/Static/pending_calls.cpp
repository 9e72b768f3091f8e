// Stand-ins for the call elaborators not built yet: each fails, so the
// calling case falls through as for any failure.
#include "frontend/Static.hpp"
#include "runtime/Union.hpp"

namespace Static {

// Not built yet.
std::tuple<Env::Cache, DAE::Exp, Types::Properties, std::optional<Interactive::Symboltable>,
           DAE::DAElist>
elabCall(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& fn,
         const std::vector<Absyn::Exp>& args, const std::vector<Absyn::NamedArg>& nargs, bool impl,
         const std::optional<Interactive::Symboltable>& symbolTable) {
  fail();
}

// Not built yet.
BuiltinResult elabCallBuiltin(const Env::Cache& cache, const Env::Env& env,
                              const Absyn::ComponentRef& fn, const std::vector<Absyn::Exp>& args,
                              const std::vector<Absyn::NamedArg>& nargs, bool impl) {
  fail();
}

// Not built yet.
BuiltinResult elabBuiltinIsRoot(const Env::Cache& cache, const Env::Env& env,
                                const std::vector<Absyn::Exp>& args,
                                const std::vector<Absyn::NamedArg>& nargs, bool impl) {
  fail();
}

// Not built yet.
bool hasBuiltInHandler(const Absyn::ComponentRef& fn, const std::vector<Absyn::Exp>& args) {
  fail();
}

// Not built yet.
std::pair<std::vector<Absyn::ElementItem>, std::vector<Absyn::Exp>> extractOutputVarsType(
    const std::vector<Types::Type>& types, long index, const std::vector<Absyn::ElementItem>& decls,
    const std::vector<Absyn::Exp>& refs) {
  fail();
}

#define ZUB_STATIC_PENDING(name)                                                         \
  BuiltinResult name(const Env::Cache&, const Env::Env&, const std::vector<Absyn::Exp>&, \
                     const std::vector<Absyn::NamedArg>&, bool) {                        \
    fail();                                                                              \
  }
// Handlers not built yet.
ZUB_STATIC_PENDING(elabBuiltinAbs)
ZUB_STATIC_PENDING(elabBuiltinArray)
ZUB_STATIC_PENDING(elabBuiltinCardinality)
ZUB_STATIC_PENDING(elabBuiltinCat)
ZUB_STATIC_PENDING(elabBuiltinCeil)
ZUB_STATIC_PENDING(elabBuiltinChange)
ZUB_STATIC_PENDING(elabBuiltinClock)
ZUB_STATIC_PENDING(elabBuiltinCross)
ZUB_STATIC_PENDING(elabBuiltinDelay)
ZUB_STATIC_PENDING(elabBuiltinDer)
ZUB_STATIC_PENDING(elabBuiltinDiagonal)
ZUB_STATIC_PENDING(elabBuiltinDifferentiate)
ZUB_STATIC_PENDING(elabBuiltinDiv)
ZUB_STATIC_PENDING(elabBuiltinEdge)
ZUB_STATIC_PENDING(elabBuiltinFill)
ZUB_STATIC_PENDING(elabBuiltinFloor)
ZUB_STATIC_PENDING(elabBuiltinIdentity)
ZUB_STATIC_PENDING(elabBuiltinIfExp)
ZUB_STATIC_PENDING(elabBuiltinInitial)
ZUB_STATIC_PENDING(elabBuiltinInteger)
ZUB_STATIC_PENDING(elabBuiltinIntegerEnum)
ZUB_STATIC_PENDING(elabBuiltinLinspace)
ZUB_STATIC_PENDING(elabBuiltinMax)
ZUB_STATIC_PENDING(elabBuiltinMin)
ZUB_STATIC_PENDING(elabBuiltinMod)
ZUB_STATIC_PENDING(elabBuiltinNDims)
ZUB_STATIC_PENDING(elabBuiltinNoevent)
ZUB_STATIC_PENDING(elabBuiltinOnes)
ZUB_STATIC_PENDING(elabBuiltinPre)
ZUB_STATIC_PENDING(elabBuiltinProduct)
ZUB_STATIC_PENDING(elabBuiltinQVXGetField)
ZUB_STATIC_PENDING(elabBuiltinQVX_Uniontype_MetaRecord_Typedefs_Equal)
ZUB_STATIC_PENDING(elabBuiltinRem)
ZUB_STATIC_PENDING(elabBuiltinRooted)
ZUB_STATIC_PENDING(elabBuiltinSample)
ZUB_STATIC_PENDING(elabBuiltinScalar)
ZUB_STATIC_PENDING(elabBuiltinSign)
ZUB_STATIC_PENDING(elabBuiltinSimplify)
ZUB_STATIC_PENDING(elabBuiltinSize)
ZUB_STATIC_PENDING(elabBuiltinSkew)
ZUB_STATIC_PENDING(elabBuiltinSmooth)
ZUB_STATIC_PENDING(elabBuiltinSqrt)
ZUB_STATIC_PENDING(elabBuiltinString)
ZUB_STATIC_PENDING(elabBuiltinSum)
ZUB_STATIC_PENDING(elabBuiltinTerminal)
ZUB_STATIC_PENDING(elabBuiltinTranspose)
ZUB_STATIC_PENDING(elabBuiltinVector)
ZUB_STATIC_PENDING(elabBuiltinZeros)
#undef ZUB_STATIC_PENDING

}  // namespace Static
