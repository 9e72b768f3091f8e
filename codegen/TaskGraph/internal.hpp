// Inside the task-graph module: the backend in use.
#pragma once

#include "codegen/TaskGraph.hpp"

namespace TaskGraph {

Backend& backend();

}  // namespace TaskGraph
