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
BuiltinResult elabCallArgs(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& fn,
                           const std::vector<Absyn::Exp>& args,
                           const std::vector<Absyn::NamedArg>& nargs, bool impl,
                           const std::optional<Interactive::Symboltable>& symbolTable) {
  fail();
}

// Not built yet.
Absyn::Path deoverloadFuncname(const Absyn::Path& fn, const Types::Type& type) { fail(); }

// Not built yet.
std::pair<Env::Cache, bool> isBuiltinFunc(const Env::Cache& cache, const Absyn::Path& fn) {
  fail();
}

// Not built yet.
void checkSemiSupportedFunctions(const Absyn::Path& fn) { fail(); }

// Not built yet.
std::pair<Env::Cache, Types::Const> determineConstSpecialFunc(const Env::Cache& cache,
                                                              const Env::Env& env,
                                                              Types::Const constness,
                                                              const Absyn::Path& fn) {
  fail();
}

// Not built yet.
std::pair<Env::Cache, std::vector<DAE::Exp>> addDefaultArgs(
    const Env::Cache& cache, const Env::Env& env, const std::vector<DAE::Exp>& args,
    const Absyn::Path& fn, const std::vector<Slot>& slots, bool impl) {
  fail();
}

// Not built yet.
Types::Const calculateConstantness(const std::vector<Types::Const>& consts) { fail(); }

// Not built yet.
std::vector<Absyn::NamedArg> transformModificationsToNamedArguments(const SCode::Class& cls,
                                                                    const std::string& component) {
  fail();
}

// Not built yet.
std::pair<Env::Cache, Env::Env> addComponentFunctionsToCurrentEnvironment(
    const Env::Cache& cache, const Env::Env& env, const SCode::Class& cls, const Env::Env& classEnv,
    const std::string& component) {
  fail();
}

// Not built yet.
InputArgsResult elabInputArgs(const Env::Cache& cache, const Env::Env& env,
                              const std::vector<Absyn::Exp>& args,
                              const std::vector<Absyn::NamedArg>& nargs,
                              const std::vector<Slot>& slots, bool checkTypes, bool impl,
                              const Types::PolymorphicBindings& bindings) {
  fail();
}

// Not built yet.
ArgsFillResult elabPositionalInputArgs(const Env::Cache& cache, const Env::Env& env,
                                       const std::vector<Absyn::Exp>& args,
                                       const std::vector<Types::FuncArg>& params,
                                       const std::vector<Slot>& slots, bool checkTypes, bool impl,
                                       const Types::PolymorphicBindings& bindings) {
  fail();
}

// Not built yet.
ArgsFillResult elabNamedInputArgs(const Env::Cache& cache, const Env::Env& env,
                                  const std::vector<Absyn::NamedArg>& nargs,
                                  const std::vector<Types::FuncArg>& params,
                                  const std::vector<Slot>& slots, bool checkTypes, bool impl,
                                  const Types::PolymorphicBindings& bindings) {
  fail();
}

// Not built yet.
Types::Type findNamedArgType(const std::string& name, const std::vector<Types::FuncArg>& params) {
  fail();
}

// Not built yet.
std::pair<Env::Cache, DAE::Exp> getOptionalNamedArg(
    const Env::Cache& cache, const Env::Env& env,
    const std::optional<Interactive::Symboltable>& symbolTable, bool impl, const std::string& name,
    const Types::Type& type, const std::vector<Absyn::NamedArg>& nargs, const DAE::Exp& dflt) {
  fail();
}

// Not built yet.
std::vector<DAE::Exp> elabVariablenames(const std::vector<Absyn::Exp>& exps) { fail(); }

// Not built yet.
bool onlyCrefExpressions(const std::vector<Absyn::Exp>& exps) { fail(); }

// Not built yet.
ElabTypesResult elabTypes(const Env::Cache& cache, const Env::Env& env,
                          const std::vector<Absyn::Exp>& args,
                          const std::vector<Absyn::NamedArg>& nargs,
                          const std::vector<Types::Type>& candidates, bool checkTypes, bool impl) {
  fail();
}

// Not built yet.
Types::Type createActualFunctype(const Types::Type& fnType, const std::vector<Slot>& slots,
                                 bool checkTypes) {
  fail();
}

// Not built yet.
std::pair<Env::Cache, DAE::DAElist> instantiateDaeFunction(const Env::Cache& cache,
                                                           const Env::Env& env,
                                                           const Absyn::Path& fn, bool builtin,
                                                           const std::optional<SCode::Class>& cls) {
  fail();
}

// Not built yet.
Types::TupleConst elabConsts(const Types::Type& resultType, Types::Const constness) { fail(); }

// Not built yet.
std::vector<Types::TupleConst> checkConsts(const std::vector<Types::Type>& types,
                                           Types::Const constness) {
  fail();
}

// Not built yet.
Types::TupleConst checkConst(const Types::Type& type, Types::Const constness) { fail(); }

// Not built yet.
Types::Properties getProperties(const Types::Type& resultType, const Types::TupleConst& tc) {
  fail();
}

// Not built yet.
Types::Type stripExtraArgsFromType(long n, const Types::Type& fnType) { fail(); }

// Not built yet.
std::pair<std::vector<DAE::Exp>, std::vector<Types::Type>> elabArglist(
    const std::vector<Types::Type>& params,
    const std::vector<std::pair<DAE::Exp, Types::Type>>& args) {
  fail();
}

// Not built yet.
std::pair<std::vector<Absyn::ElementItem>, std::vector<Absyn::Exp>> extractOutputVarsType(
    const std::vector<Types::Type>& types, long index, const std::vector<Absyn::ElementItem>& decls,
    const std::vector<Absyn::Exp>& refs) {
  fail();
}

// Not built yet.
DAE::Exp elabCrefSlice(const DAE::ComponentRef& cr, const DAE::ExpType& elementType) { fail(); }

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
