// The memory pool: positions, edges, save and restore, growth, its stops.
#include "CRuntimeTest.hpp"

namespace {

using PoolTest = CRuntimeTest;

// A request for zero elements returns the current position without moving it, which is why a and b
// are the same address. The next request follows directly, at b + 3.
TEST_F(PoolTest, AllocationMovesOnePositionAndZeroChangesNothing) {
  modelica_real* a = real_alloc(0);
  EXPECT_EQ(current_state.real_buffer_ptr, 0);
  modelica_real* b = real_alloc(3);
  EXPECT_EQ(a, b);
  EXPECT_EQ(real_alloc(2), b + 3);
  EXPECT_EQ(current_state.real_buffer_ptr, 5);
  // The counts differ from pool to pool, so a request that moved the wrong position would show in
  // the comparison.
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
  // Writing the last element shows that the memory is usable, not just that the position moved.
  text[NR_CHAR_ELEMENTS - 2] = 'x';
  EXPECT_EQ(current_state.char_buffer_ptr, NR_CHAR_ELEMENTS - 1);
  char* more = char_alloc(5 * NR_CHAR_ELEMENTS);
  more[5 * NR_CHAR_ELEMENTS - 1] = 'y';
  // Growth keeps the pool contiguous: the new block starts right behind the characters already
  // handed out.
  EXPECT_EQ(more, text + NR_CHAR_ELEMENTS - 1);
  modelica_boolean* flags = boolean_alloc(NR_BOOLEAN_ELEMENTS + 1);
  flags[NR_BOOLEAN_ELEMENTS] = 1;
  EXPECT_EQ(current_state.boolean_buffer_ptr, NR_BOOLEAN_ELEMENTS + 1);
}

// Pointers handed out before a growth must stay valid, so growing must not move the block. The ten
// values are read again through the old pointer.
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
  // Sets five positions to 0 but leaves size at 3 and index at 2, whereas a restore moves the size
  // position back too.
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
  // The seven values differ, so the output shows which ones are printed: 5 and 6, the size and
  // index positions, are left out.
  print_memory_state(state{1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(endStdout(),
            "=== Current state ===\nreal index: 2\ninteger index: 0\nstring index: 0\n"
            "boolean: 0\nchar: 7\n"
            "=== State ===\nreal index: 1\ninteger index: 2\nstring index: 3\n"
            "boolean: 4\nchar: 7\n");
}

// The texts of a restored area that kept references point to.
TEST_F(PoolTest, KeptTextsMoveDownToTheRestoredPosition) {
  // Stored before the state is saved; its 6 characters and terminator put the saved position at
  // below + 7.
  modelica_string below;
  init_modelica_string(&below, "caller");
  const state saved = get_memory_state();
  real_alloc(3);
  modelica_string dead1, a, dead2, b;
  init_modelica_string(&dead1, "xx");
  init_modelica_string(&a, "alpha");
  init_modelica_string(&dead2, "yyy");
  init_modelica_string(&b, "beta");
  // Covers the special cases: a second reference to beta, one into the middle of alpha, and three
  // that must not move, namely a literal outside the pool, a null and a text below the saved
  // position.
  modelica_string shared = b, inner = a + 2, literal = "literal", none = NULL, old = below;
  // Kept out of address order, some twice.
  for (modelica_string* r : {&b, &inner, &literal, &a, &shared, &none, &old, &b}) keep_modelica_string(r);
  restore_memory_state(saved);
  // The dead texts are squeezed out and the address order stays: alpha takes 6 characters from
  // base, and beta follows at base + 6.
  const char* base = below + 7;
  EXPECT_EQ(a, base);
  EXPECT_EQ(b, base + 6);
  EXPECT_STREQ(a, "alpha");
  EXPECT_STREQ(b, "beta");
  EXPECT_EQ(shared, b);
  EXPECT_EQ(inner, a + 2);
  EXPECT_STREQ(literal, "literal");
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(old, below);
  // 6 for alpha and 5 for beta; the duplicates and the inner reference take no extra room.
  EXPECT_EQ(current_state.char_buffer_ptr, saved.char_buffer_ptr + 11);
  EXPECT_EQ(current_state.real_buffer_ptr, 0);
  // The references are kept for one restore only.
  restore_memory_state(saved);
  EXPECT_EQ(current_state.char_buffer_ptr, saved.char_buffer_ptr);
}

// A loop that saves the state once and keeps what each pass stores: the
// elements of an array filled in any order and a text replaced on every pass
// take the room of the live texts only.
TEST_F(PoolTest, PassesOfALoopKeepTheLiveTexts) {
  string_array up, down;
  alloc_string_array(&up, 1, 40);
  alloc_string_array(&down, 1, 40);
  modelica_string grown;
  init_modelica_string(&grown, "");
  const state loop = get_memory_state();
  for (int i = 1; i <= 40; ++i) {
    modelica_string n, scratch, x = "x";
    modelica_integer_to_modelica_string(&n, i, 0, 1);
    init_modelica_string(&scratch, "scratch");
    cat_modelica_string(string_array_element_addr1(&up, 1, i), &scratch, &n);
    copy_modelica_string(&n, string_array_element_addr1(&down, 1, 41 - i));
    cat_modelica_string(&grown, &grown, &x);
    // A reference is kept for one restore only, so the live texts are registered again on every
    // pass, and before the restore that would otherwise give up their characters.
    keep_string_array(&up);
    keep_modelica_string(&grown);
    keep_string_array(&down);
    restore_memory_state(loop);
  }
  // grown ends as 40 characters and a terminator, 41. Number i adds its digits and terminator
  // twice plus 7 for scratch: 11 for i = 1, 13 for i = 10. The sum is 41 + 9 * 11 + 31 * 13 = 543.
  int live = 41;
  for (int i = 1; i <= 40; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(string_get(&up, i - 1), "scratch" + n);
    EXPECT_EQ(string_get(&down, 40 - i), n);
    live += 2 * static_cast<int>(n.size() + 1) + 7;
  }
  EXPECT_EQ(std::string(grown), std::string(40, 'x'));
  EXPECT_EQ(current_state.char_buffer_ptr, loop.char_buffer_ptr + live);
}

// A String variable of a simulation holds its own copy on the heap: the
// restore that gives the text's pool area back leaves it intact, and each
// new value frees the copy before.
TEST_F(PoolTest, StringVariablesOwnTheirTexts) {
  char* place = nullptr;
  const state saved = get_memory_state();
  modelica_string text;
  init_modelica_string(&text, "first");
  set_string_variable(&place, text);
  restore_memory_state(saved);
  // Takes the room that the first text had, so a place still pointing into the pool would now read
  // other.
  init_modelica_string(&text, "other");
  EXPECT_STREQ(place, "first");
  // Source and old value are the same memory here, so the copy has to be made before the old one
  // is freed.
  set_string_variable(&place, place);  // its own text
  EXPECT_STREQ(place, "first");
  // A null value is stored as an empty text, not as a null pointer.
  set_string_variable(&place, nullptr);
  EXPECT_STREQ(place, "");
  std::free(place);
}

// Registers a text and then leaves through the run-time error, which does not return. text is
// static so that the registered address outlives the abandoned call.
int keepsAndFails(type_description*, type_description*) {
  static modelica_string text = NULL;
  init_modelica_string(&text, "lost");
  keep_modelica_string(&text);
  modelica_runtime_error("stop");
}

TEST_F(PoolTest, AFailedGuardedCallKeepsNothing) {
  const state saved = get_memory_state();
  const char* error = nullptr;
  EXPECT_EQ(call_compiled_function_guarded(keepsAndFails, nullptr, nullptr, &error), -1);
  EXPECT_STREQ(error, "stop");
  // A reference left over from the failed call would carry the 5 characters of lost across this
  // restore and leave the position higher.
  restore_memory_state(saved);
  EXPECT_EQ(current_state.char_buffer_ptr, saved.char_buffer_ptr);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature. The check is nested because a preprocessor without it could
// not parse the expression next to defined.
#define POOL_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define POOL_TEST_ASAN 1
#endif

#ifdef POOL_TEST_ASAN
}  // namespace
#include <sanitizer/asan_interface.h>
namespace {

// Under the sanitizer the elements that are not in use are poisoned.
TEST_F(PoolTest, ReleasedAreasArePoisoned) {
  const state saved = get_memory_state();
  modelica_string kept, lost;
  // lost comes first, so the restore has to move kept down by 5 characters. Its 5 characters at
  // the new place are usable and the one behind them is poisoned.
  init_modelica_string(&lost, "lost");
  init_modelica_string(&kept, "kept");
  modelica_real* r = real_alloc(2);
  keep_modelica_string(&kept);
  restore_memory_state(saved);
  EXPECT_EQ(__asan_region_is_poisoned(const_cast<char*>(kept), 5), nullptr);
  EXPECT_TRUE(__asan_address_is_poisoned(kept + 5));
  EXPECT_TRUE(__asan_address_is_poisoned(r));
  // Taking one element unpoisons that element alone; its neighbour stays poisoned.
  modelica_real* again = real_alloc(1);
  EXPECT_EQ(again, r);
  EXPECT_FALSE(__asan_address_is_poisoned(again));
  EXPECT_TRUE(__asan_address_is_poisoned(again + 1));
  real_free(1);
  EXPECT_TRUE(__asan_address_is_poisoned(again));
  (void)lost;
}

TEST(PoolSanitizerDeathTest, ADanglingStringIsReported) {
  // The copy reads s after its characters were given back, and the sanitizer ends the child
  // process. The parentheses around the lambda keep the preprocessor from splitting the macro
  // argument at the comma in the declaration of s and t.
  EXPECT_DEATH(([] {
        const state saved = get_memory_state();
        modelica_string s, t;
        init_modelica_string(&s, "dangling");
        restore_memory_state(saved);
        copy_modelica_string(&s, &t);
      })(),
      "use-after-poison");
}
#endif

using PoolDeathTest = CRuntimeTest;

TEST_F(PoolDeathTest, CallingCodeErrorsStopWithTheCondition) {
  EXPECT_EXIT(real_alloc(-1), ::testing::ExitedWithCode(1), "Error: .*failed condition: n>=0");
  EXPECT_EXIT(([] {
        integer_alloc(2);
        // Releasing 3 with 2 in use would make the position negative.
        integer_free(3);
      })(),
      ::testing::ExitedWithCode(1), "failed condition: current_state.integer_buffer_ptr>=n");
  // A negative release would raise the position instead of lowering it, so it is refused like a
  // negative request.
  EXPECT_EXIT(char_free(-2), ::testing::ExitedWithCode(1), "n>=0");
}

TEST_F(PoolDeathTest, TheLimitNamesThePool) {
  EXPECT_EXIT(([] {
        // The limit is exclusive: from position 0, a request for the maximum minus 1 still passes,
        // and one more character reaches the maximum and stops.
        char_alloc(NR_CHAR_ELEMENTS_MAX - 1);
        char_alloc(1);
      })(),
      ::testing::ExitedWithCode(1),
      "Error: memory pool exhausted: n \\+ current_state.char_buffer_ptr < NR_CHAR_ELEMENTS_MAX");
}

}  // namespace
