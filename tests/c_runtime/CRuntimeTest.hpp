// Shared by the tests of the C runtime: a fixture that starts every test
// with an empty memory pool, and readers of captured output.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "modelica.h"

class CRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { restore_memory_state(state{0, 0, 0, 0, 0, 0, 0}); }
  void TearDown() override { restore_memory_state(state{0, 0, 0, 0, 0, 0, 0}); }

  static void beginStdout() { ::testing::internal::CaptureStdout(); }
  static std::string endStdout() {
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
  }
  static void beginStderr() { ::testing::internal::CaptureStderr(); }
  static std::string endStderr() {
    std::fflush(stderr);
    return ::testing::internal::GetCapturedStderr();
  }

  static std::vector<double> reals(const real_array& a) {
    const int n = base_array_element_count(&a);
    const auto* p = static_cast<const double*>(a.data);
    return std::vector<double>(p, p + n);
  }
  static std::vector<int> ints(const integer_array& a) {
    const int n = base_array_element_count(&a);
    const auto* p = static_cast<const modelica_integer*>(a.data);
    return std::vector<int>(p, p + n);
  }
  static std::vector<int> sizes(const base_array_t& a) {
    return std::vector<int>(a.dim_size, a.dim_size + a.ndims);
  }
  // A matrix of rows x cols holding 1, 2, 3, ... in storage order.
  static real_array counting(int rows, int cols) {
    real_array a;
    alloc_real_array(&a, 2, rows, cols);
    for (int i = 0; i < rows * cols; ++i) put_real_element(i + 1, i, &a);
    return a;
  }
};
