// The package constants a partial instantiation left declared but unbuilt
// (see inst_classin.cpp). Include after frontend/Inst.hpp.
#pragma once

#include <string>
#include <vector>

#include "frontend/Env.hpp"
#include "model/Absyn.hpp"
#include "base/ErrorQueue.hpp"

namespace Inst {

// A constant declared with an open size whose binding calls a function
// with an output sized by the call's arguments gets no size: the lookup
// scope of its class keeps it declared and unbuilt, so that the class's
// other elements are found, and the cause is noted here, with the scope
// (by its path's text) and the declaration. Kept for the process: the
// declaration tells a class loaded anew from the one noted.
void noteUnbuiltConstant(const std::string& scope, const SCode::Element& declaration,
                         const ErrorQueue::ErrorMessage& cause);

// Where the reference names such a constant (c from a scope inside its
// package, or its path, P.c), queues the cause and answers true; false,
// queueing nothing, otherwise.
bool refusedUnbuiltConstant(const Env::Env& env, const Absyn::ComponentRef& cref);

}  // namespace Inst
