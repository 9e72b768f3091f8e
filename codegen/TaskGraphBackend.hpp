// TaskGraphBackend: the interface to the task-graph builder and scheduler of
// parallel simulation code. The builder is not part of this system: every
// operation writes one line saying so on standard error and fails.
#pragma once

#include <string>

namespace TaskGraphBackend {

void initModule();

long newTask(const std::string& codeTemplate);
void addEdge(long fromTask, long toTask, const std::string& name, long position);
long getTask(const std::string& name);
void storeResult(const std::string& name, long task, bool computed, const std::string& origName);
void registerStartStop(long startTask, long endTask);
void markStartEndTask(long task, double value);
void setTaskProperty(long task, long kind);
void buildInitsOp1(long index, const std::string& value, const std::string& origName);
void buildInitsOp2(long index, const std::string& value, const std::string& origName);
void buildInitsOp3(long index, const std::string& value, const std::string& origName);
void dumpGraph(const std::string& file);
void merge(double latency, double bandwidth);
void dumpMergedGraph(const std::string& file);
void schedule(long processors);
void generateCode(long size1, long size2, long size3);

}  // namespace TaskGraphBackend
