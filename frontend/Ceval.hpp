// Constant evaluation: typed expressions to values. Declared ahead of the
// evaluator for its callers (modifier elaboration); until it is built the
// evaluation fails (frontend/Ceval/pending.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <tuple>

#include "backend/DAE.hpp"
#include "frontend/Env.hpp"
#include "frontend/Values.hpp"
#include "interactive/Interactive.hpp"

namespace Ceval {

// Whether evaluation errors are reported through the message table.
enum class Msg : uint8_t { MSG, NO_MSG };

// (cache, value, symbol table); the optional dimension is the value END
// stands for inside subscripts. Fails when the expression cannot be
// evaluated.
std::tuple<Env::Cache, Values::Value, std::optional<Interactive::Symboltable>> ceval(
    const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp, bool impl,
    const std::optional<Interactive::Symboltable>& symbolTable, const std::optional<long>& dimension,
    Msg msg);

}  // namespace Ceval
