// Stand-ins for the parts of the evaluator that are not built yet: each
// fails, so a caller goes on without a value.
#include "frontend/Cevalfunc.hpp"
#include "runtime/Union.hpp"

namespace Cevalfunc {

Values::Value cevalUserFunc(const Env::Env& env, const DAE::Exp& callExp, const std::vector<Values::Value>& argValues, const SCode::Class& cls, const std::vector<DAE::Element>& ignored) {
  fail();  // not built yet
}

Values::Value convertOutputVarValues(const std::vector<Values::Value>& values) {
  fail();  // not built yet
}

std::vector<Values::Value> getOutputVarValues(const std::vector<SCode::Element>& elements, const Env::Env& env) {
  fail();  // not built yet
}

Env::Env extendEnvWithInputArgs(const Env::Env& env, const std::vector<SCode::Element>& elements, const std::vector<Values::Value>& argValues, const std::vector<DAE::Exp>& argExps, const Table& table) {
  fail();  // not built yet
}

Env::Env makeComplexEnv(const Env::Env& env, const std::vector<Types::Var>& fields) {
  fail();  // not built yet
}

Types::Type getTypeFromName(const Absyn::Path& path, const Env::Env& env) {
  fail();  // not built yet
}

Types::Type addDims(const Types::Type& type, const std::vector<Absyn::Subscript>& dims, const Env::Env& env, const Table& table) {
  fail();  // not built yet
}

Types::Binding makeBinding(const SCode::Mod& mod, const Env::Env& env, const Types::Type& type, const Table& table) {
  fail();  // not built yet
}

Values::Value instFunctionArray(const Types::Type& type, const std::optional<Values::Value>& value) {
  fail();  // not built yet
}

Values::Value instFunctionArray2(const std::vector<long>& dims, const Types::Type& elementType, const std::optional<Values::Value>& value) {
  fail();  // not built yet
}

Values::Value typeOfValue(const Types::Type& type) {
  fail();  // not built yet
}

std::vector<Rule> createReplacementRules(const std::vector<Values::Value>& argValues, const std::vector<SCode::Element>& elements) {
  fail();  // not built yet
}

std::vector<Rule> createReplacementRulesRecord(const DAE::ComponentRef& prefix, const std::vector<Values::Value>& values, const std::vector<std::string>& names) {
  fail();  // not built yet
}

std::vector<Rule> createReplacementRulesRecord2(const Values::Value& value, const DAE::ComponentRef& cref) {
  fail();  // not built yet
}

std::vector<Rule> createReplacementRulesRecordArray(const std::vector<Values::Value>& values, const std::vector<DAE::Subscript>& subscripts, const DAE::ComponentRef& cref, long position) {
  fail();  // not built yet
}

Table generateHashMap(const std::vector<Rule>& rules, const Table& table) {
  fail();  // not built yet
}

DAE::Exp replaceComplex(const DAE::Exp& exp, const Table& table) {
  fail();  // not built yet
}

Values::Value mergeValues(const Values::Value& current, const Values::Value& assigned, const std::vector<Absyn::Subscript>& subscripts, const Env::Env& env, const Types::Type& type) {
  fail();  // not built yet
}

std::vector<Values::Value> mergeValues2(const std::vector<Values::Value>& current, const std::vector<Values::Value>& assigned, const std::vector<Absyn::Subscript>& subscripts, const Env::Env& env, const Types::Type& type) {
  fail();  // not built yet
}

Values::Value checkValueTypes(const Values::Value& value, const Types::Type& type) {
  fail();  // not built yet
}

Env::Env evaluateAlgorithmsList(const Env::Env& env, const std::vector<SCode::Algorithm>& sections, const Table& table) {
  fail();  // not built yet
}

Env::Env evaluateAlgorithms(const Env::Env& env, const std::vector<Absyn::Algorithm>& statements, const Table& table) {
  fail();  // not built yet
}

Env::Env evaluateAlgorithm(const Env::Env& env, const Absyn::Algorithm& statement, const Table& table) {
  fail();  // not built yet
}

Env::Env evaluateConditionalStatement2(const std::vector<Absyn::AlgorithmItem>& items, const Env::Env& env, const Table& table) {
  fail();  // not built yet
}

Values::Value evaluateSingleExpression(const Absyn::Exp& exp, const Env::Env& env, const std::optional<Types::Type>& expectedType, const Table& table) {
  fail();  // not built yet
}

Env::Env evaluateIfStatementLst( const std::vector<std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>>>& branches, const Env::Env& env, const Table& table) {
  fail();  // not built yet
}

std::pair<DAE::Exp, Table> qualReplacer(const std::pair<DAE::Exp, Table>& expTable) {
  fail();  // not built yet
}

Env::Env setValue(const Values::Value& value, const Env::Env& env, const Absyn::Exp& target) {
  fail();  // not built yet
}

Env::Env setValues(const std::vector<Absyn::Exp>& targets, const std::vector<Types::Type>& types, const std::vector<Values::Value>& values, const Env::Env& env) {
  fail();  // not built yet
}

Env::Env setQualValue(const Env::Env& env, const Values::Value& value, const Absyn::ComponentRef& cref) {
  fail();  // not built yet
}

std::vector<Types::Var> setValuesInRecord(const std::vector<Types::Var>& fields, const std::vector<std::string>& names, const std::vector<Values::Value>& values) {
  fail();  // not built yet
}

Types::Var setValuesInRecord2(const Types::Var& field, const std::vector<std::string>& names, const std::vector<Values::Value>& values) {
  fail();  // not built yet
}

Env::Env addForLoopScope(const Env::Env& env, const std::string& iterator, const Values::Value& value) {
  fail();  // not built yet
}

Env::Env evaluateForLoopRange(const Env::Env& env, const std::string& iterator, const std::vector<Absyn::AlgorithmItem>& body, const Values::Value& value, const Values::Value& step, const Values::Value& stop, const Table& table) {
  fail();  // not built yet
}

Env::Env evaluateForLoopArray(const Env::Env& env, const std::string& iterator, const std::vector<Values::Value>& values, const std::vector<Absyn::AlgorithmItem>& body, const Table& table) {
  fail();  // not built yet
}

Env::Env evaluateConditionalStatement(const Values::Value& value, const Absyn::Exp& condition, const std::vector<Absyn::AlgorithmItem>& body, const Env::Env& env, const Table& table) {
  fail();  // not built yet
}

}  // namespace Cevalfunc
