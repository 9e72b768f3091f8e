// Cevalfunc: the interpreter of user-defined functions. A call is run
// statement by statement over an environment of values: one scope named
// after the function holds its variables, record arguments are read through
// replacement rules, every expression of the body is elaborated and then
// evaluated by Ceval. Everything fails (Failure) when a step fails; the call
// frame turns that into a failed call and removes the messages the call
// queued.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Absyn.hpp"
#include "frontend/Env.hpp"
#include "model/HashTable2.hpp"
#include "model/SCode.hpp"
#include "model/Values.hpp"

namespace Cevalfunc {

// A replacement rule: the reference of one scalar field of a record
// argument and the field's value as a literal.
using Rule = std::pair<DAE::ComponentRef, DAE::Exp>;
using Table = HashTable2::HashTable;

// Runs once at start; a second call returns at once.
void initModule();
// The name of the scope of a for loop: "$for loop scope$".
const std::string& loopScopeName();

// ---------------------------------------------------------------------------
// Call frame.

// The result of a call of the function class on the argument values: the
// single output's value, or TUPLE of the outputs. The steps of the body do
// not instantiate again the functions that the caller's cache, when given,
// records as instantiated.
Values::Value cevalUserFunc(const Env::Env& env, const DAE::Exp& callExp,
                            const std::vector<Values::Value>& argValues, const SCode::Class& cls,
                            const std::vector<DAE::Element>& ignored,
                            const Env::Cache* callerCache = nullptr);
// One value as itself, any other number as TUPLE.
Values::Value convertOutputVarValues(const std::vector<Values::Value>& values);
// The values of the output variables, in declaration order.
std::vector<Values::Value> getOutputVarValues(const std::vector<SCode::Element>& elements,
                                              const Env::Env& env);

// The limits of one evaluation: an interpreted call nested deeper than
// maxCallDepth calls, or an outermost call that runs more than maxPasses
// calls and loop passes in all, is given up with a warning naming the
// function, and fails as any call that cannot be evaluated.
inline constexpr long maxCallDepth = 256;
inline constexpr long maxPasses = 300000;
// Lower limits in force until the reset (for tests, which should not run
// for the seconds the limits allow).
void setEvaluationLimits(long callDepth, long passes);
// Forgets the depth and passes counted and restores the limits above.
void resetEvaluationLimits();
// The calls and loop passes the evaluation under way has counted so far: a
// step kept for reuse must not have counted any, so that the limits count
// the same with it.
long evaluationPasses();
// The number of calls the interpreter has run since the start: a count of
// its work, which tests compare before and after.
long interpretedCalls();
// The number of evaluations given up at the limits since the start, or
// stopped by a run-time error that compiled code meets as well (an array
// assigned to a variable of other sizes). A call given up is not tried again
// as compiled code, which would recurse or loop as the interpreter did,
// without the limits (a stack overflow that ends the compiler, or a loop
// that runs until its counter overflows), or fail as the interpreter did.
long evaluationsGivenUp();

// The number of scopes in front of env that the interpreter opened (a
// call's scope and its loop scopes).
size_t interpreterScopes(const Env::Env& env);
// Whether a and b read alike for elaboration and lookup: the same frames
// (by identity) around the interpreter's scopes, and those scopes alike but
// for the values their variables hold (the interpreter's variables are of
// variability VAR, whose references stand for themselves).
bool alikeScopes(const Env::Env& a, const Env::Env& b);
// The variable that a lookup of the plain name (without subscripts) finds in
// the interpreter's scopes in front of env: in the leading loop scopes or the
// call's scope, the first of them that declares a variable of that name.
// Null when none of them does; the lookup then goes on to the scopes around
// them. Valid while env lives.
const Types::Var* interpreterVariable(const Env::Env& env, const std::string& name);

// ---------------------------------------------------------------------------
// Function environment.

// Declares the function's variables in the innermost frame: inputs with the
// argument values (consumed in call order), outputs and locals with their
// declaration values or their types' defaults.
Env::Env extendEnvWithInputArgs(const Env::Env& env, const std::vector<SCode::Element>& elements,
                                const std::vector<Values::Value>& argValues,
                                const std::vector<DAE::Exp>& argExps, const Table& table);
// Enters the fields of a record type into the innermost frame.
Env::Env makeComplexEnv(const Env::Env& env, const std::vector<Types::Var>& fields);
Types::Type getTypeFromName(const Absyn::Path& path, const Env::Env& env);
// The type with the declared dimensions around it.
Types::Type addDims(const Types::Type& type, const std::vector<Absyn::Subscript>& dims,
                    const Env::Env& env, const Table& table);
// The binding of a declaration modifier.
Types::Binding makeBinding(const SCode::Mod& mod, const Env::Env& env, const Types::Type& type,
                           const Table& table);
// The value of a variable of the type: the given value, or the default.
Values::Value instFunctionArray(const Types::Type& type, const std::optional<Values::Value>& value);
Values::Value instFunctionArray2(const std::vector<long>& dims, const Types::Type& elementType,
                                 const std::optional<Values::Value>& value);
// The default value of a type.
Values::Value typeOfValue(const Types::Type& type);

// ---------------------------------------------------------------------------
// Record argument replacement rules.

std::vector<Rule> createReplacementRules(const std::vector<Values::Value>& argValues,
                                         const std::vector<SCode::Element>& elements);
std::vector<Rule> createReplacementRulesRecord(const DAE::ComponentRef& prefix,
                                               const std::vector<Values::Value>& values,
                                               const std::vector<std::string>& names);
std::vector<Rule> createReplacementRulesRecord2(const Values::Value& value,
                                                const DAE::ComponentRef& cref);
// position counts from 0.
std::vector<Rule> createReplacementRulesRecordArray(const std::vector<Values::Value>& values,
                                                    const std::vector<DAE::Subscript>& subscripts,
                                                    const DAE::ComponentRef& cref, long position);
Table generateHashMap(const std::vector<Rule>& rules, const Table& table);
// The expression with every reference of the table replaced by its literal.
DAE::Exp replaceComplex(const DAE::Exp& exp, const Table& table);

// ---------------------------------------------------------------------------
// Subscripted value update.

// The variable's new value after assigning to the subscripted part.
Values::Value mergeValues(const Values::Value& current, const Values::Value& assigned,
                          const std::vector<Absyn::Subscript>& subscripts, const Env::Env& env,
                          const Types::Type& type);
std::vector<Values::Value> mergeValues2(const std::vector<Values::Value>& current,
                                        const std::vector<Values::Value>& assigned,
                                        const std::vector<Absyn::Subscript>& subscripts,
                                        const Env::Env& env, const Types::Type& type);
// The value converted to the number kind of the type.
Values::Value checkValueTypes(const Values::Value& value, const Types::Type& type);

// ---------------------------------------------------------------------------
// Statements.

Env::Env evaluateAlgorithmsList(const Env::Env& env,
                                const std::vector<SCode::Algorithm>& sections,
                                const Table& table);
Env::Env evaluateAlgorithms(const Env::Env& env, const std::vector<Absyn::Algorithm>& statements,
                            const Table& table);
Env::Env evaluateAlgorithm(const Env::Env& env, const Absyn::Algorithm& statement,
                           const Table& table);
Env::Env evaluateConditionalStatement2(const std::vector<Absyn::AlgorithmItem>& items,
                                       const Env::Env& env, const Table& table);
// The value of an expression of the body, converted to the expected type.
Values::Value evaluateSingleExpression(const Absyn::Exp& exp, const Env::Env& env,
                                       const std::optional<Types::Type>& expectedType,
                                       const Table& table);
Env::Env evaluateIfStatementLst(
    const std::vector<std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>>>& branches,
    const Env::Env& env, const Table& table);
std::pair<DAE::Exp, Table> qualReplacer(const std::pair<DAE::Exp, Table>& expTable);

// ---------------------------------------------------------------------------
// Assignment.

Env::Env setValue(const Values::Value& value, const Env::Env& env, const Absyn::Exp& target);
Env::Env setValues(const std::vector<Absyn::Exp>& targets, const std::vector<Types::Type>& types,
                   const std::vector<Values::Value>& values, const Env::Env& env);
Env::Env setQualValue(const Env::Env& env, const Values::Value& value,
                      const Absyn::ComponentRef& cref);
std::vector<Types::Var> setValuesInRecord(const std::vector<Types::Var>& fields,
                                          const std::vector<std::string>& names,
                                          const std::vector<Values::Value>& values);
Types::Var setValuesInRecord2(const Types::Var& field, const std::vector<std::string>& names,
                              const std::vector<Values::Value>& values);

// ---------------------------------------------------------------------------
// Loops.

// Opens the loop scope and declares the iterator, typed after the value.
Env::Env addForLoopScope(const Env::Env& env, const std::string& iterator,
                         const Values::Value& value);
// for iterator in value:step:stop loop body.
Env::Env evaluateForLoopRange(const Env::Env& env, const std::string& iterator,
                              const std::vector<Absyn::AlgorithmItem>& body,
                              const Values::Value& value, const Values::Value& step,
                              const Values::Value& stop, const Table& table);
// for iterator in {values} loop body.
Env::Env evaluateForLoopArray(const Env::Env& env, const std::string& iterator,
                              const std::vector<Values::Value>& values,
                              const std::vector<Absyn::AlgorithmItem>& body, const Table& table);
// while condition loop body, given the condition's first value.
Env::Env evaluateConditionalStatement(const Values::Value& value, const Absyn::Exp& condition,
                                      const std::vector<Absyn::AlgorithmItem>& body,
                                      const Env::Env& env, const Table& table);

}  // namespace Cevalfunc
