// Stand-ins for the parts of the evaluator that are not built yet: each
// fails, so a caller goes on without a value.
#include "frontend/Ceval.hpp"
#include "runtime/Union.hpp"

namespace Ceval {

Result ceval(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp, bool impl, const SymbolTable& symbolTable, const std::optional<long>& endSize, ReportMode mode) {
  fail();  // not built yet
}



CacheValues cevalList(const Env::Cache& cache, const Env::Env& env, const std::vector<DAE::Exp>& exps, bool impl, const SymbolTable& symbolTable, ReportMode mode) {
  fail();  // not built yet
}

CacheValues cevalMatrixElt(const Env::Cache& cache, const Env::Env& env, const std::vector<std::vector<DAE::MatrixEntry>>& rows, bool impl, ReportMode mode) {
  fail();  // not built yet
}

CacheValue cevalMatrixEltRow(const Env::Cache& cache, const Env::Env& env, const std::vector<DAE::MatrixEntry>& row, bool impl, ReportMode mode) {
  fail();  // not built yet
}

Result cevalReduction(const Env::Cache& cache, const Env::Env& env, ValueCombine combine, const DAE::Exp& exp, const std::string& iterator, const std::vector<Values::Value>& values, bool impl, const SymbolTable& symbolTable, const std::optional<long>& endSize, ReportMode mode) {
  fail();  // not built yet
}

Values::Value valueAdd(const Values::Value& a, const Values::Value& b) {
  fail();  // not built yet
}

Values::Value valueMul(const Values::Value& a, const Values::Value& b) {
  fail();  // not built yet
}

Values::Value valueMax(const Values::Value& a, const Values::Value& b) {
  fail();  // not built yet
}

Values::Value valueMin(const Values::Value& a, const Values::Value& b) {
  fail();  // not built yet
}

std::vector<Values::Value> cevalRange(long start, long step, long stop) {
  fail();  // not built yet
}

std::vector<Values::Value> cevalRange2(long start, long step, long stop) {
  fail();  // not built yet
}

std::vector<Values::Value> cevalRangeReal(double start, double step, double stop) {
  fail();  // not built yet
}

std::vector<Values::Value> cevalRangeReal2(double start, double step, double stop) {
  fail();  // not built yet
}

Values::Value cevalRelation(const Values::Value& left, const DAE::Operator& op, const Values::Value& right) {
  fail();  // not built yet
}

CacheValue cevalCref(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cref, bool impl, ReportMode mode) {
  fail();  // not built yet
}

CacheValue cevalCrefBinding(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cref, const Types::Binding& binding, bool impl, ReportMode mode) {
  fail();  // not built yet
}

bool crefEqualValue(const DAE::ComponentRef& cref, const Types::Binding& binding) {
  fail();  // not built yet
}

CacheValue cevalSubscriptValue(const Env::Cache& cache, const Env::Env& env, const std::vector<DAE::Subscript>& subscripts, const Values::Value& value, const std::vector<long>& dims, bool impl, ReportMode mode) {
  fail();  // not built yet
}

std::pair<Env::Cache, std::vector<DAE::Subscript>> cevalSubscripts( const Env::Cache& cache, const Env::Env& env, const std::vector<DAE::Subscript>& subscripts, const std::vector<long>& dims, bool impl, ReportMode mode) {
  fail();  // not built yet
}

std::pair<Env::Cache, DAE::Subscript> cevalSubscript(const Env::Cache& cache, const Env::Env& env, const DAE::Subscript& subscript, long dim, bool impl, ReportMode mode) {
  fail();  // not built yet
}

bool dimensionSliceInRange(const Values::Value& array, long dim) {
  fail();  // not built yet
}

Result cevalBuiltinSize(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp, const DAE::Exp& dim, bool impl, const SymbolTable& symbolTable, ReportMode mode) {
  fail();  // not built yet
}

Result cevalBuiltinSizeMatrix(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp, bool impl, const SymbolTable& symbolTable, ReportMode mode) {
  fail();  // not built yet
}

Values::Value cevalBuiltinSize2(const Values::Value& value, long dim) {
  fail();  // not built yet
}

Values::Value cevalBuiltinSize3(const std::vector<Inst::DimExp>& dims, long dim) {
  fail();  // not built yet
}

Result cevalBuiltin(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp, bool impl, const SymbolTable& symbolTable, const std::optional<long>& endSize, ReportMode mode) {
  fail();  // not built yet
}

BuiltinFunction cevalBuiltinHandler(const std::string& name) {
  fail();  // not built yet
}

std::string getValueString(const DAE::Exp& exp) {
  fail();  // not built yet
}

Result cevalBuiltinSin(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinCos(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinTan(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinAsin(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinAcos(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinAtan(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinAtan2(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinSinh(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinCosh(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinTanh(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinExp(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinLog(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinLog10(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinSqrt(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinFloor(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinCeil(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinInteger(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinIntegerEnumeration(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinAbs(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinSign(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinDiv(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinMod(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinRem(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinString(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinTranspose(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

std::vector<Values::Value> cevalBuiltinTranspose2(const std::vector<Values::Value>& rows, long index, long count) {
  fail();  // not built yet
}

Result cevalBuiltinPromote(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Values::Value cevalBuiltinPromote2(const Values::Value& value, long k) {
  fail();  // not built yet
}

Result cevalBuiltinIdentity(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinDiagonal(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

CacheValues cevalBuiltinDiagonal2(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& vector, bool impl, const SymbolTable& symbolTable, long sizePlusOne, long index, const std::vector<Values::Value>& rows, ReportMode mode) {
  fail();  // not built yet
}

Result cevalBuiltinCross(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinMin(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinMax(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Values::Value cevalBuiltinMin2(const Values::Value& value) {
  fail();  // not built yet
}

Values::Value cevalBuiltinMax2(const Values::Value& value) {
  fail();  // not built yet
}

Result cevalBuiltinLinspace(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

void verifyLinspaceN(long n, const std::vector<DAE::Exp>& exps) {
  fail();  // not built yet
}

std::vector<Values::Value> cevalBuiltinLinspace2(double x1, double x2, long n, long i) {
  fail();  // not built yet
}

Result cevalBuiltinCat(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Values::Value cevalCat(const std::vector<Values::Value>& values, long d) {
  fail();  // not built yet
}

std::vector<Values::Value> catDimension(const std::vector<Values::Value>& values, long d) {
  fail();  // not built yet
}

std::vector<std::vector<Values::Value>> catDimension2( const std::vector<std::vector<Values::Value>>& lists, long d) {
  fail();  // not built yet
}

Result cevalBuiltinCardinality(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

long cevalCardinality(const Env::Env& env, const DAE::ComponentRef& cref) {
  fail();  // not built yet
}

Result cevalBuiltinSimplify(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinDifferentiate(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinPrint(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinNoevent(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalBuiltinRooted(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalIntReal(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalRealInt(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalStringCharInt(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalStringInt(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalIntString(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalRealString(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalIntStringChar(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalStringListStringChar(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalListStringCharString(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

Result cevalNoBoxUnbox(const Env::Cache&, const Env::Env&, const std::vector<DAE::Exp>&, bool, const SymbolTable&, ReportMode) {
  fail();  // not built yet
}

std::string extractValueStringChar(const Values::Value& value) {
  fail();  // not built yet
}

Values::Value generateValueString(const std::string& s) {
  fail();  // not built yet
}

Result cevalCallFunction(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& callExp, const std::vector<Values::Value>& argValues, bool impl, const SymbolTable& symbolTable) {
  fail();  // not built yet
}

CacheValue cevalKnownExternalFuncs(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path, const std::vector<Values::Value>& argValues) {
  fail();  // not built yet
}

void isKnownExternalFunc(const std::string& name, const std::optional<std::string>& externalName) {
  fail();  // not built yet
}

Values::Value cevalKnownExternalFuncs2(const std::string& name, const std::optional<std::string>& externalName, const std::vector<Values::Value>& argValues) {
  fail();  // not built yet
}

void cevalIsExternalObjectConstructor(const Env::Cache& cache, const Absyn::Path& path, const Env::Env& env) {
  fail();  // not built yet
}

Result cevalCompiledFunction(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path, const std::vector<Values::Value>& argValues, const SymbolTable& symbolTable) {
  fail();  // not built yet
}

}  // namespace Ceval
