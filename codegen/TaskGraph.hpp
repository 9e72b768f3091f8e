// The task graph of parallel simulation code: every value the simulation
// computes becomes a task of the task-graph backend, with edges from the
// tasks that compute its inputs. The module keeps no state; the graph lives
// in the backend.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/DAELow.hpp"
#include "model/VarTransform.hpp"

namespace TaskGraph {

// The operations of the task-graph backend the module calls. The default
// sends them to TaskGraphBackend; tests install a recording one.
struct Backend {
  virtual ~Backend() = default;
  virtual long newTask(const std::string& codeTemplate) = 0;
  virtual void addEdge(long fromTask, long toTask, const std::string& name, long position) = 0;
  virtual long getTask(const std::string& name) = 0;
  virtual void storeResult(const std::string& name, long task, bool computed, const std::string& origName) = 0;
  virtual void registerStartStop(long startTask, long endTask) = 0;
  virtual void markStartEndTask(long task, double value) = 0;
  virtual void setTaskProperty(long task, long kind) = 0;
  virtual void buildInitsOp1(long index, const std::string& value, const std::string& origName) = 0;
  virtual void buildInitsOp2(long index, const std::string& value, const std::string& origName) = 0;
  virtual void buildInitsOp3(long index, const std::string& value, const std::string& origName) = 0;
};
// Installs b (nullptr: back to TaskGraphBackend); tests only.
void setBackend(std::shared_ptr<Backend> b);

// A value of the graph: the task that computes it and the name it flows
// under ("" for an intermediate result).
using ValueRef = std::pair<long, std::string>;

// The whole graph of a sorted system: start and end tasks, the start
// task's registrations, the blocks, the initial values.
void buildTaskgraph(const DAELow::DAELow& dlow, const std::vector<long>& ass1, const std::vector<long>& ass2,
                    const std::vector<std::vector<long>>& blocks);
void buildBlocks(const DAELow::DAELow& dlow, const std::vector<long>& ass1, const std::vector<long>& ass2,
                 const std::vector<std::vector<long>>& blocks);
void buildEquation(const DAELow::DAELow& dlow, const std::vector<long>& ass1, const std::vector<long>& ass2, long e);
void buildSystem(const DAELow::DAELow& dlow, const std::vector<long>& ass1, const std::vector<long>& ass2,
                 const std::vector<long>& block);
std::vector<std::string> buildSystem2(const DAELow::DAELow& dlow, const std::vector<long>& ass1,
                                      const std::vector<long>& ass2, const std::vector<long>& eqns, long task);
void addVariables(const std::vector<DAELow::Var>& vars, long task);
// Succeeds for VARIABLE, DUMMY_DER and DUMMY_STATE.
void isNonState(const DAELow::VarKind& kind);
void buildAssignment(const DAE::ComponentRef& target, const DAE::Exp& exp, const std::string& origText);
ValueRef buildExpression(const DAE::Exp& exp);
std::string buildCallStr(const std::string& name, const std::vector<std::string>& args);
void addPredecessors(long task, const std::vector<long>& tasks, const std::vector<std::string>& names, long first);
void buildNonlinearEquations(const std::vector<DAE::Exp>& unknowns, const std::vector<DAE::Exp>& residuals);
void buildNonlinearEquations2(long task, const std::vector<DAE::Exp>& unknowns, const std::vector<DAE::Exp>& residuals);
std::string buildResidualCode(const std::vector<DAE::Exp>& unknowns, const std::vector<DAE::Exp>& residuals);
std::string buildResidualCode2(const std::vector<DAE::Exp>& residuals, long first,
                               const VarTransform::VariableReplacements& repl);
VarTransform::VariableReplacements makeResidualReplacements(const std::vector<DAE::Exp>& unknowns);
VarTransform::VariableReplacements makeResidualReplacements2(const VarTransform::VariableReplacements& repl,
                                                             const std::vector<DAE::Exp>& unknowns, long first);
void storeMultipleResults(const std::vector<DAE::Exp>& unknowns, long task);
void addEdgesFromVars(const std::vector<DAE::ComponentRef>& refs, long task, long first);
void buildInits(const DAELow::DAELow& dlow);
void buildInits2(const std::vector<DAELow::Var>& vars);

}  // namespace TaskGraph
