// The memory pool: positions, edges, save and restore, growth, its stops.
#include "CRuntimeTest.hpp"

namespace {

using PoolTest = CRuntimeTest;

TEST_F(PoolTest, AllocationMovesOnePositionAndZeroChangesNothing) {
  modelica_real* a = real_alloc(0);
  EXPECT_EQ(current_state.real_buffer_ptr, 0);
  modelica_real* b = real_alloc(3);
  EXPECT_EQ(a, b);
  EXPECT_EQ(real_alloc(2), b + 3);
  EXPECT_EQ(current_state.real_buffer_ptr, 5);
  integer_alloc(4);
  string_alloc(1);
  boolean_alloc(2);
  size_alloc(6);
  index_alloc(7);
  char_alloc(8);
  const state s = get_memory_state();
  EXPECT_EQ((std::vector<int>{s.real_buffer_ptr, s.integer_buffer_ptr, s.string_buffer_ptr,
                              s.boolean_buffer_ptr, s.size_buffer_ptr, s.index_buffer_ptr,
                              s.char_buffer_ptr}),
            (std::vector<int>{5, 4, 1, 2, 6, 7, 8}));
}

TEST_F(PoolTest, CapacityMinusOneAndBeyondTheStartSize) {
  // The start sizes hold capacity - 1 elements; the pools grow past them.
  char* text = char_alloc(NR_CHAR_ELEMENTS - 1);
  text[NR_CHAR_ELEMENTS - 2] = 'x';
  EXPECT_EQ(current_state.char_buffer_ptr, NR_CHAR_ELEMENTS - 1);
  char* more = char_alloc(5 * NR_CHAR_ELEMENTS);
  more[5 * NR_CHAR_ELEMENTS - 1] = 'y';
  EXPECT_EQ(more, text + NR_CHAR_ELEMENTS - 1);
  modelica_boolean* flags = boolean_alloc(NR_BOOLEAN_ELEMENTS + 1);
  flags[NR_BOOLEAN_ELEMENTS] = 1;
  EXPECT_EQ(current_state.boolean_buffer_ptr, NR_BOOLEAN_ELEMENTS + 1);
}

TEST_F(PoolTest, GrowthKeepsWhatWasHandedOut) {
  modelica_real* first = real_alloc(10);
  for (int i = 0; i < 10; ++i) first[i] = i;
  modelica_real* big = real_alloc(3 * NR_REAL_ELEMENTS);
  big[3 * NR_REAL_ELEMENTS - 1] = 1.0;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(first[i], i);
  EXPECT_EQ(big, first + 10);
}

TEST_F(PoolTest, ReleaseAndNestedRestore) {
  real_alloc(4);
  real_free(4);
  EXPECT_EQ(current_state.real_buffer_ptr, 0);
  const state outer = get_memory_state();
  real_alloc(3);
  char_alloc(2);
  const state inner = get_memory_state();
  real_alloc(5);
  size_alloc(2);
  restore_memory_state(inner);
  EXPECT_EQ(current_state.real_buffer_ptr, 3);
  EXPECT_EQ(current_state.size_buffer_ptr, 0);
  restore_memory_state(outer);
  EXPECT_EQ(current_state.real_buffer_ptr, 0);
  EXPECT_EQ(current_state.char_buffer_ptr, 0);
}

TEST_F(PoolTest, ClearKeepsSizeAndIndexPositions) {
  real_alloc(1);
  integer_alloc(1);
  string_alloc(1);
  boolean_alloc(1);
  char_alloc(1);
  size_alloc(3);
  index_alloc(2);
  clear_current_state();
  const state s = get_memory_state();
  EXPECT_EQ((std::vector<int>{s.real_buffer_ptr, s.integer_buffer_ptr, s.string_buffer_ptr,
                              s.boolean_buffer_ptr, s.size_buffer_ptr, s.index_buffer_ptr,
                              s.char_buffer_ptr}),
            (std::vector<int>{0, 0, 0, 0, 3, 2, 0}));
}

TEST_F(PoolTest, PrintsTheFivePositions) {
  real_alloc(2);
  char_alloc(7);
  beginStdout();
  print_current_state();
  print_memory_state(state{1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(endStdout(),
            "=== Current state ===\nreal index: 2\ninteger index: 0\nstring index: 0\n"
            "boolean: 0\nchar: 7\n"
            "=== State ===\nreal index: 1\ninteger index: 2\nstring index: 3\n"
            "boolean: 4\nchar: 7\n");
}

using PoolDeathTest = CRuntimeTest;

TEST_F(PoolDeathTest, CallingCodeErrorsStopWithTheCondition) {
  EXPECT_EXIT(real_alloc(-1), ::testing::ExitedWithCode(1), "Error: .*failed condition: n>=0");
  EXPECT_EXIT(([] {
        integer_alloc(2);
        integer_free(3);
      })(),
      ::testing::ExitedWithCode(1), "failed condition: current_state.integer_buffer_ptr>=n");
  EXPECT_EXIT(char_free(-2), ::testing::ExitedWithCode(1), "n>=0");
}

TEST_F(PoolDeathTest, TheLimitNamesThePool) {
  EXPECT_EXIT(([] {
        char_alloc(NR_CHAR_ELEMENTS_MAX - 1);
        char_alloc(1);
      })(),
      ::testing::ExitedWithCode(1),
      "Error: memory pool exhausted: n \\+ current_state.char_buffer_ptr < NR_CHAR_ELEMENTS_MAX");
}

}  // namespace
