// Expression elaboration: turning syntax-tree expressions into typed ones.
// So far only the module initialiser; the elaboration is not built yet.
#pragma once

namespace Static {

// Runs once, then initialises the modules Static uses.
void initModule();

}  // namespace Static

// ---------------------------------------------------------------------------
// The built-in operator tests that name lookup makes. The elaboration is not
// built yet: both fail for every name (frontend/Static/pending.cpp), so no
// name counts as a built-in operator.
#include <string>

namespace Static {

// Succeeds for the names of the built-in operators; the elaboration
// function it stands for comes with the elaboration.
void elabBuiltinHandler(const std::string& name);
// Succeeds for "cardinality", the operator elaborated as a whole call.
void elabBuiltinHandlerGeneric(const std::string& name);

}  // namespace Static

// ---------------------------------------------------------------------------
// The typing operations that modifier elaboration calls. The elaboration is
// not built yet: each fails (frontend/Static/pending.cpp), so a modifier
// whose binding or subscripts need typing fails to elaborate.
#include <optional>
#include <tuple>
#include <vector>

#include "backend/DAE.hpp"
#include "frontend/Env.hpp"
#include "interactive/Interactive.hpp"

namespace Static {

// (cache, typed expression, properties, symbol table, flat-model elements).
std::tuple<Env::Cache, DAE::Exp, Types::Properties, std::optional<Interactive::Symboltable>,
           DAE::DAElist>
elabExp(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& exp, bool impl,
        const std::optional<Interactive::Symboltable>& symbolTable, bool doVect);
// (cache, typed subscripts, their combined constness, flat-model elements).
std::tuple<Env::Cache, std::vector<DAE::Subscript>, Types::Const, DAE::DAElist> elabSubscripts(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Subscript>& subscripts,
    bool impl);
// The constant expression of a run-time value, of the matching expression
// type. For a value without an expression form it writes a "failtrace" line,
// queues an internal error and fails.
DAE::Exp valueExp(const Values::Value& value);

}  // namespace Static

// Function calls, vectorisation and the built-in operators, one header of
// their own inside this module.
#include "frontend/Static/calls.hpp"
