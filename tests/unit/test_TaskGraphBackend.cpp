/*
 * Runs a table of task graph backend operations and expects each one to throw Failure after
 * writing the same message to stderr. Arguments are plausible but play no part in the expected
 * result.
 */
#include "codegen/TaskGraphBackend.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Union.hpp"

namespace {

TEST(TaskGraphBackend, EveryOperationReportsOnceAndFails) {
  const std::string line =
      "SKELP disabled. Configure with --with-BOOST=boostdir and --with-SKELP and recompile for "
      "enabling.\n";
  const std::vector<std::function<void()>> calls = {
      [] { TaskGraphBackend::newTask("start"); },
      [] { TaskGraphBackend::addEdge(1, 2, "x", 0); },
      [] { TaskGraphBackend::getTask("x"); },
      [] { TaskGraphBackend::storeResult("x", 1, true, "x"); },
      [] { TaskGraphBackend::registerStartStop(1, 2); },
      [] { TaskGraphBackend::markStartEndTask(1, 1.0); },
      [] { TaskGraphBackend::setTaskProperty(1, 3); },
      [] { TaskGraphBackend::buildInitsOp1(0, "0.0", "x"); },
      [] { TaskGraphBackend::buildInitsOp2(0, "0.0", "x"); },
      [] { TaskGraphBackend::buildInitsOp3(0, "0.0", "x"); },
      [] { TaskGraphBackend::dumpGraph("model.viz"); },
      [] { TaskGraphBackend::merge(0.1, 0.2); },
      [] { TaskGraphBackend::dumpMergedGraph("merged_model.viz"); },
      [] { TaskGraphBackend::schedule(2); },
      [] { TaskGraphBackend::generateCode(1, 2, 3); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    // A fresh capture for each call ties a missing or doubled message to its index i, which both
    // checks print.
    testing::internal::CaptureStderr();
    EXPECT_THROW(calls[i](), Failure) << i;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line) << i;
  }
  // The message is not limited to the first use: two calls under one capture must give the line
  // twice.
  testing::internal::CaptureStderr();
  EXPECT_THROW(calls[0](), Failure);
  EXPECT_THROW(calls[0](), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), line + line);
}

}  // namespace
