// Array arithmetic and linear algebra, ranges, the checked Integer
// arithmetic and the loop tests of generated code.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "CRuntimeTest.hpp"

namespace {

using ArithTest = CRuntimeTest;

// Each alloc call sets up its result descriptor anew, so d can serve for several results. The
// fixture resets the memory pool around each test, so nothing is freed here.
TEST_F(ArithTest, ElementWiseOperations) {
  real_array a = counting(2, 2), b = counting(2, 2), d;
  add_alloc_real_array(&a, &b, &d);
  EXPECT_EQ(sizes(d), (std::vector<int>{2, 2}));
  EXPECT_EQ(reals(d), (std::vector<double>{2, 4, 6, 8}));
  real_array e;
  // Taking a away from a + b must give back b, which holds the same 1 to 4 as a.
  sub_alloc_real_array(&d, &a, &e);
  EXPECT_EQ(reals(e), (std::vector<double>{1, 2, 3, 4}));
  mul_alloc_scalar_real_array(3, &a, &d);
  EXPECT_EQ(reals(d), (std::vector<double>{3, 6, 9, 12}));
  div_alloc_real_array_scalar(&a, 2, &d);
  EXPECT_EQ(reals(d), (std::vector<double>{0.5, 1, 1.5, 2}));

  real_array u;
  // Negating 0.0 must give -0.0. The two compare equal, so the sign bit is tested; computing 0 - x
  // would give +0.0 and fail.
  array_alloc_scalar_real_array(&u, 2, 0.0, 3.5);
  usub_real_array(&u);
  EXPECT_TRUE(std::signbit(real_get(&u, 0)));
  EXPECT_EQ(real_get(&u, 1), -3.5);

  integer_array i, q;
  // Integer division cuts towards zero: -7 / 2 is -3, where rounding down would give -4.
  array_alloc_scalar_integer_array(&i, 3, 7, -7, INT_MAX);
  div_alloc_integer_array_scalar(&i, 2, &q);
  EXPECT_EQ(ints(q), (std::vector<int>{3, -3, INT_MAX / 2}));
  // INT_MAX + INT_MAX is 4294967294, which is -2 modulo 2^32. Array sums wrap, whereas
  // checked_integer_add takes the error exit.
  add_alloc_integer_array(&i, &i, &q);  // wraps around in 32 bits
  EXPECT_EQ(ints(q), (std::vector<int>{14, -14, -2}));
}

// Besides the results, this checks that a and i keep their values, after the first negation and
// again after the later operations.
TEST_F(ArithTest, NewArraysLeaveTheirOperands) {
  real_array a = counting(2, 2), b = counting(2, 2), d;
  usub_alloc_real_array(&a, &d);
  EXPECT_EQ(sizes(d), (std::vector<int>{2, 2}));
  EXPECT_EQ(reals(d), (std::vector<double>{-1, -2, -3, -4}));
  EXPECT_EQ(reals(a), (std::vector<double>{1, 2, 3, 4}));
  struct Case {
    std::function<void(real_array*)> op;
    std::vector<double> expected;
  };
  // The values tell the operand orders apart: a - 1 starts 0, 1 but 1 - a starts 0, -1, and for
  // the element 3, a ^ 2 is 9 but 2 ^ a is 8. Powers go element by element, so 3 ^ 3 is 27; this
  // is not the matrix power of pow_alloc_real_array_scalar.
  for (const Case& c : std::vector<Case>{
           {[&](real_array* r) { mul_alloc_real_array(&a, &b, r); }, {1, 4, 9, 16}},
           {[&](real_array* r) { div_alloc_real_array(&a, &b, r); }, {1, 1, 1, 1}},
           {[&](real_array* r) { add_alloc_real_array_scalar(&a, 1, r); }, {2, 3, 4, 5}},
           {[&](real_array* r) { add_alloc_scalar_real_array(1, &a, r); }, {2, 3, 4, 5}},
           {[&](real_array* r) { sub_alloc_real_array_scalar(&a, 1, r); }, {0, 1, 2, 3}},
           {[&](real_array* r) { sub_alloc_scalar_real_array(1, &a, r); }, {0, -1, -2, -3}},
           {[&](real_array* r) { div_alloc_scalar_real_array(12, &a, r); }, {12, 6, 4, 3}},
           {[&](real_array* r) { pow_elementwise_alloc_real_array(&a, &b, r); }, {1, 4, 27, 256}},
           {[&](real_array* r) { pow_elementwise_alloc_real_array_scalar(&a, 2, r); }, {1, 4, 9, 16}},
           {[&](real_array* r) { pow_elementwise_alloc_scalar_real_array(2, &a, r); }, {2, 4, 8, 16}}}) {
    real_array r;
    c.op(&r);
    EXPECT_EQ(sizes(r), (std::vector<int>{2, 2}));
    EXPECT_EQ(reals(r), c.expected);
  }
  EXPECT_EQ(reals(a), (std::vector<double>{1, 2, 3, 4}));
  integer_array i, n, m;
  // INT_MIN has no positive counterpart in 32 bits, so its negation wraps back to INT_MIN.
  array_alloc_scalar_integer_array(&i, 3, 1, -2, INT_MIN);
  usub_alloc_integer_array(&i, &n);  // wraps around in 32 bits
  EXPECT_EQ(ints(n), (std::vector<int>{-1, 2, INT_MIN}));
  EXPECT_EQ(ints(i), (std::vector<int>{1, -2, INT_MIN}));
  // INT_MIN squared is 2^62, a multiple of 2^32, so 0 remains.
  mul_alloc_integer_array(&i, &i, &m);
  EXPECT_EQ(ints(m), (std::vector<int>{1, 4, 0}));
  // 1 - INT_MIN is 2147483649, which wraps to -2147483647, that is INT_MIN + 1.
  sub_alloc_scalar_integer_array(1, &i, &m);
  EXPECT_EQ(ints(m), (std::vector<int>{0, 3, INT_MIN + 1}));
}

TEST_F(ArithTest, ProductsChosenByShape) {
  real_array v1, v2;
  array_alloc_scalar_real_array(&v1, 3, 1.0, 2.0, 3.0);
  array_alloc_scalar_real_array(&v2, 3, 4.0, 5.0, 6.0);
  // 1*4 + 2*5 + 3*6 = 32. For the empty vectors below, the sum has no terms and is 0.
  EXPECT_EQ(mul_real_scalar_product(&v1, &v2), 32);
  real_array e1, e2;
  array_alloc_scalar_real_array(&e1, 0);
  array_alloc_scalar_real_array(&e2, 0);
  EXPECT_EQ(mul_real_scalar_product(&e1, &e2), 0);

  real_array m = counting(2, 3), d;  // ((1, 2, 3), (4, 5, 6))
  // Matrix times column vector: 1*1 + 2*2 + 3*3 = 14 and 4*1 + 5*2 + 6*3 = 32.
  mul_alloc_real_matrix_product_smart(&m, &v1, &d);
  EXPECT_EQ(reals(d), (std::vector<double>{14, 32}));
  real_array w;
  array_alloc_scalar_real_array(&w, 2, 1.0, 10.0);
  // On the left a vector acts as a row: 1*1 + 10*4 = 41, then 2 + 50 and 3 + 60.
  mul_alloc_real_matrix_product_smart(&w, &m, &d);
  EXPECT_EQ(reals(d), (std::vector<double>{41, 52, 63}));
  real_array mt, p;
  transpose_alloc_real_array(&m, &mt);
  // A matrix times its transpose is symmetric, hence 32 twice; the last element is 16 + 25 + 36 =
  // 77.
  mul_alloc_real_matrix_product_smart(&m, &mt, &p);
  EXPECT_EQ(sizes(p), (std::vector<int>{2, 2}));
  EXPECT_EQ(reals(p), (std::vector<double>{14, 32, 32, 77}));
  // Two vectors are no matrix product: the call prints a message to stdout and returns. The null
  // descriptor shows that no result was set up.
  real_array untouched{0, nullptr, nullptr};
  beginStdout();
  mul_alloc_real_matrix_product_smart(&v1, &v2, &untouched);
  EXPECT_EQ(endStdout(), "Invalid size of matrix\n");
  EXPECT_EQ(untouched.dim_size, nullptr);
}

// The n-th power of ((1, 1), (0, 1)) is ((1, n), (0, 1)), so the expected values can be read off
// the exponent; power 0 is the identity.
TEST_F(ArithTest, MatrixPowers) {
  real_array a, d;
  alloc_real_array(&a, 2, 2, 2);
  const double m[] = {1, 1, 0, 1};
  for (int i = 0; i < 4; ++i) put_real_element(m[i], i, &a);
  const std::vector<std::pair<int, std::vector<double>>> cases = {
      {0, {1, 0, 0, 1}}, {1, {1, 1, 0, 1}}, {3, {1, 3, 0, 1}}};
  for (const auto& [n, expected] : cases) {
    // Taken anew in each round, because the result of the round before stays in the pool. The 4
    // added below is the number of reals in a 2 x 2 result.
    const state before = get_memory_state();
    pow_alloc_real_array_scalar(&a, n, &d);
    EXPECT_EQ(reals(d), expected) << n;
    // Only the result stays taken.
    EXPECT_EQ(current_state.real_buffer_ptr, before.real_buffer_ptr + 4) << n;
  }
}

TEST_F(ArithTest, BuildersAndReductions) {
  real_array d;
  alloc_real_array(&d, 1, 5);
  // Both ends belong to the 5 points, so the step is (1 - 0) / (5 - 1) = 0.25. The target must be
  // allocated beforehand, as for the other builders here without "alloc" in their names.
  linspace_real_array(0, 1, 5, &d);
  EXPECT_EQ(reals(d), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  real_array s = counting(2, 2), t;
  alloc_real_array(&t, 2, 2, 2);
  // The upper triangle is mirrored down: in ((1, 2), (3, 4)) the 3 is replaced by the 2.
  symmetric_real_array(&s, &t);
  EXPECT_EQ(reals(t), (std::vector<double>{1, 2, 2, 4}));
  real_array x, y, c;
  array_alloc_scalar_real_array(&x, 3, 1.0, 0.0, 0.0);
  array_alloc_scalar_real_array(&y, 3, 0.0, 1.0, 0.0);
  cross_alloc_real_array(&x, &y, &c);
  EXPECT_EQ(reals(c), (std::vector<double>{0, 0, 1}));
  real_array v, k;
  array_alloc_scalar_real_array(&v, 3, 1.0, 2.0, 3.0);
  alloc_real_array(&k, 2, 3, 3);
  // Multiplying this matrix by a vector w gives the cross product of v and w. Its rows are (0, -3,
  // 2), (3, 0, -1) and (-2, 1, 0).
  skew_real_array(&v, &k);
  EXPECT_EQ(reals(k), (std::vector<double>{0, -3, 2, 3, 0, -1, -2, 1, 0}));
  integer_array id;
  identity_alloc_integer_array(2, &id);
  EXPECT_EQ(ints(id), (std::vector<int>{1, 0, 0, 1}));
  real_array rid;
  identity_alloc_real_array(2, &rid);
  EXPECT_EQ(reals(rid), (std::vector<double>{1, 0, 0, 1}));
  // diagonal(v) of a vector known when the code runs; sign and semiLinear
  // of compiled functions.
  real_array dv, dm;
  array_alloc_scalar_real_array(&dv, 2, 0.5, 1.0);
  diagonal_alloc_real_array(&dv, &dm);
  EXPECT_EQ(dm.ndims, 2);
  EXPECT_EQ(reals(dm), (std::vector<double>{0.5, 0, 0, 1.0}));
  integer_array iv, im;
  array_alloc_scalar_integer_array(&iv, 3, 1, 2, 3);
  diagonal_alloc_integer_array(&iv, &im);
  EXPECT_EQ(ints(im), (std::vector<int>{1, 0, 0, 0, 2, 0, 0, 0, 3}));
  EXPECT_EQ(sign(-0.2), -1.0);
  EXPECT_EQ(sign(0.0), 0.0);
  EXPECT_EQ(sign(3.0), 1.0);
  // The second argument is the slope for positive x, the third that for negative x: 0.5 * 2 = 1
  // and -0.5 * 3 = -1.5.
  EXPECT_EQ(semiLinear(0.5, 2, 3), 1.0);
  EXPECT_EQ(semiLinear(-0.5, 2, 3), -1.5);
  EXPECT_EQ(semiLinear(0.0, 2, 3), 0.0);

  real_array p;
  array_alloc_scalar_real_array(&p, 3, 2.0, 3.0, 4.0);
  EXPECT_EQ(product_real_array(&p), 24);
  EXPECT_EQ(sum_real_array(&p), 9);
  EXPECT_EQ(max_real_array(&p), 4);
  EXPECT_EQ(min_real_array(&p), 2);
  real_array none;
  // For an empty array each of these four reductions returns 0, so the result alone does not tell
  // it from an array of zeros.
  array_alloc_scalar_real_array(&none, 0);
  EXPECT_EQ(sum_real_array(&none), 0);
  EXPECT_EQ(max_real_array(&none), 0);
  EXPECT_EQ(min_real_array(&none), 0);
  EXPECT_EQ(product_real_array(&none), 0);
}

TEST_F(ArithTest, RangesCountLikeTheLoops) {
  struct RealCase {
    double start, stop, step;
    std::vector<double> elements;
  };
  // The stop value is included when a step lands on it. A range that leads away from its stop is
  // empty however far away that is (1:1:-5), and so is one whose stop is NaN.
  const RealCase realCases[] = {
      {1, 2, 0.5, {1, 1.5, 2}}, {1, 0, 1, {}}, {1, -5, 1, {}}, {3, 1, -1, {3, 2, 1}},
      {0, NAN, 1, {}}};
  for (const RealCase& c : realCases) {
    real_array d;
    range_alloc_real_array(c.start, c.stop, c.step, &d);
    EXPECT_EQ(reals(d), c.elements) << c.start << ":" << c.step << ":" << c.stop;
  }
  struct IntCase {
    int start, stop, step;
    std::vector<int> elements;
  };
  // 1:2:6 ends at 5 because 7 would pass the stop. The last case ends at INT_MAX, where stepping
  // once more before testing would overflow.
  const IntCase intCases[] = {{1, 0, 2, {}},           {1, 0, 1, {}},     {3, 1, -1, {3, 2, 1}},
                              {1, 5, 2, {1, 3, 5}},    {1, -9, 1, {}},    {1, 6, 2, {1, 3, 5}},
                              {INT_MAX - 1, INT_MAX, 1, {INT_MAX - 1, INT_MAX}}};
  for (const IntCase& c : intCases) {
    integer_array d;
    range_alloc_integer_array(c.start, c.stop, c.step, &d);
    EXPECT_EQ(ints(d), c.elements) << c.start << ":" << c.step << ":" << c.stop;
  }
}

// The results lie at the edge of what still fits: -65536 * 32768 is exactly -2^31, which is
// INT_MIN. The quotient -7 / 2 is cut towards zero.
TEST_F(ArithTest, CheckedIntegerArithmeticInRange) {
  EXPECT_EQ(checked_integer_add(INT_MAX - 1, 1), INT_MAX);
  EXPECT_EQ(checked_integer_sub(INT_MIN + 1, 1), INT_MIN);
  EXPECT_EQ(checked_integer_mul(-65536, 32768), INT_MIN);
  EXPECT_EQ(checked_integer_div(-7, 2), -3);
  EXPECT_EQ(checked_integer_neg(INT_MAX), -INT_MAX);
}

TEST_F(ArithTest, LoopTestsFollowTheSignOfTheStep) {
  struct Case {
    int i, start, step, stop;
    bool in;
  };
  // With a negative step the range runs down from start, so 0 lies below the stop of 3:-1:1 and 4
  // lies above its start. The first case is an empty range, whose start is already outside.
  const Case cases[] = {
      {1, 1, 1, 0, false}, {1, 1, 1, 1, true},  {3, 3, -1, 1, true}, {1, 3, -1, 1, true},
      {0, 3, -1, 1, false}, {4, 3, -1, 1, false}, {INT_MAX, 1, 1, INT_MAX, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(in_range_integer(c.i, c.start, c.step, c.stop) != 0, c.in)
        << c.i << " in " << c.start << ":" << c.step << ":" << c.stop;
  // The stop itself is inside, as the descending range 0:-0.5:-1 shows for -1.
  EXPECT_TRUE(in_range_real(1.5, 1, 0.5, 2));
  EXPECT_FALSE(in_range_real(2.5, 1, 0.5, 2));
  EXPECT_TRUE(in_range_real(-1, 0, -0.5, -1));
}

using ArithDeathTest = CRuntimeTest;

// EXPECT_EXIT runs its statement in a child process, so one test can check many exits. The anchors
// in the patterns require the message to be the whole of stderr.
TEST_F(ArithDeathTest, ErrorExitsOfGeneratedArithmetic) {
  const auto exit1 = ::testing::ExitedWithCode(1);
  EXPECT_EXIT(checked_integer_add(INT_MAX, 1), exit1, "^Error: Integer overflow\n$");
  EXPECT_EXIT(checked_integer_sub(INT_MIN, 1), exit1, "^Error: Integer overflow\n$");
  // 65536 * 65536 is 2^32, which would wrap to a harmless-looking 0 in 32 bits.
  EXPECT_EXIT(checked_integer_mul(65536, 65536), exit1, "^Error: Integer overflow\n$");
  // The quotient would be 2^31, one more than INT_MAX.
  EXPECT_EXIT(checked_integer_div(INT_MIN, -1), exit1, "^Error: Integer overflow\n$");
  EXPECT_EXIT(checked_integer_neg(INT_MIN), exit1, "^Error: Integer overflow\n$");
  EXPECT_EXIT(checked_integer_div(1, 0), exit1, "^Error: Integer division by zero\n$");
  EXPECT_EXIT(MODELICA_ASSERT(1 > 2, "boom"), exit1, "^Error: boom\n$");
  // An assertion that holds must simply return. This line runs in the test process itself, so
  // taking the exit here would end the whole run.
  MODELICA_ASSERT(2 > 1, "not reached");
  EXPECT_EQ(max(1.5, -2.0), 1.5);
  EXPECT_EQ(min(1.5, -2.0), -2.0);
  EXPECT_EXIT(in_range_integer(1, 1, 0, 3), exit1, "^Error: range with step 0\n$");
  EXPECT_EXIT(in_range_real(1, 1, 0, 3), exit1, "^Error: range with step 0\n$");
  // A NaN step has no direction and takes the same exit as step 0.
  EXPECT_EXIT(in_range_real(1, 1, NAN, 3), exit1, "^Error: range with step 0\n$");
}

// Every element access of generated code checks its indices: the error
// exit names the index (counted from 1) and the size of its dimension.
TEST_F(ArithDeathTest, IndicesOutOfRange) {
  const auto exit1 = ::testing::ExitedWithCode(1);
  real_array v, m;
  alloc_real_array(&v, 1, 3);
  alloc_real_array(&m, 2, 2, 3);
  // Each element holds its storage offset, so a value read back tells which element was addressed:
  // row 2, column 3 is (2 - 1) * 3 + (3 - 1) = 5.
  for (int i = 0; i < 6; ++i) put_real_element(i, i, &m);
  EXPECT_EQ(*real_array_element_addr2(&m, 2, 2, 3), 5);
  EXPECT_EQ(*real_array_element_addr1(&m, 1, 6), 5);  // one index counts every element
  // real_get_2D counts from 0, so (1, 2) is the element that the address functions call (2, 3).
  EXPECT_EQ(real_get_2D(&m, 1, 2), 5);
  // Messages count from 1 even for the real_get calls that count from 0: index 3 is reported as 4
  // and -1 as 0. INT_MAX is reported as 2147483648, a number that does not fit in 32 bits. One
  // index into the 2 x 3 matrix is checked against all 6 elements, two indices each against their
  // own dimension.
  struct Case {
    std::function<void()> access;
    const char* message;
  } cases[] = {
      {[&] { real_array_element_addr1(&v, 1, 4); }, "position: 4, while array length is: 3"},
      {[&] { real_array_element_addr1(&v, 1, 0); }, "position: 0, while array length is: 3"},
      {[&] { real_array_element_addr1(&v, 1, INT_MIN); }, "position: -2147483648, while array length is: 3"},
      {[&] { real_array_element_addr1(&m, 1, 7); }, "position: 7, while array length is: 6"},
      {[&] { real_array_element_addr2(&m, 2, 3, 1); }, "position: 3, while array length is: 2"},
      {[&] { real_array_element_addr2(&m, 2, 1, 4); }, "position: 4, while array length is: 3"},
      {[&] { real_array_element_addr(&m, 2, 1, 0); }, "position: 0, while array length is: 3"},
      {[&] { real_get(&v, 3); }, "position: 4, while array length is: 3"},
      {[&] { real_get(&v, -1); }, "position: 0, while array length is: 3"},
      {[&] { real_get(&v, INT_MAX); }, "position: 2147483648, while array length is: 3"},
      {[&] { real_get_2D(&m, 0, 3); }, "position: 4, while array length is: 3"},
      {[&] {
         real_array row;
         // Asks for row 3 of a matrix with two rows; taking a row checks its index like an element
         // access does.
         simple_index_alloc_real_array1(&m, 3, &row);
       },
       "position: 3, while array length is: 2"},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(c.access(), exit1, std::string("^Error: Index out of bounds. Adressing ") + c.message + "\n$");
}

// A Real division of generated code: the quotient, or the error exit naming
// the division; a program's own exit is told which kind of error it ends.
TEST_F(ArithDeathTest, RealDivisionByZero) {
  // The text is used for the message alone. Only the divisor is tested: a zero or NaN on the left
  // goes through, and 0.0 / -2.0 is -0.0, which compares equal to 0.0.
  EXPECT_EQ(checked_real_div(1.0, 4.0, "a / b"), 0.25);
  EXPECT_EQ(checked_real_div(0.0, -2.0, "a / b"), 0.0);
  EXPECT_TRUE(std::isnan(checked_real_div(NAN, 1.0, "a / b")));
  const auto exit1 = ::testing::ExitedWithCode(1);
  // The pattern is a regular expression, so the parentheses of the plain text are escaped in it.
  EXPECT_EXIT(checked_real_div(1.0, 0.0, "x / (y - 1)"), exit1, "^Error: Division by zero in x / \\(y - 1\\)\n$");
  // -0.0 equals 0.0, so it counts as a zero divisor too.
  EXPECT_EXIT(checked_real_div(1.0, -0.0, "x / y"), exit1, "^Error: Division by zero in x / y\n$");
  // Gets the message without "Error: " and without the line end, plus a kind: 1 for the Real
  // division by zero, 0 for the Integer one below. Code 3 shows that this function ended the run
  // and not the default exit with code 1.
  auto own = [](const char* text, int kind) {
    std::fprintf(stderr, "own %d %s\n", kind, text);
    std::exit(3);
  };
  EXPECT_EXIT(([&] {
                // Installed in the child process, so the other checks keep the default exit.
                modelica_set_error_exit(own);
                checked_real_div(1.0, 0.0, "x / y");
              }()),
              ::testing::ExitedWithCode(3), "^own 1 Division by zero in x / y\n$");
  EXPECT_EXIT(([&] {
                modelica_set_error_exit(own);
                checked_integer_div(1, 0);
              }()),
              ::testing::ExitedWithCode(3), "^own 0 Integer division by zero\n$");
}

TEST_F(ArithDeathTest, ErrorExitsOfArrayArithmetic) {
  const auto exit1 = ::testing::ExitedWithCode(1);
  // The parentheses around the lambda are needed: without them the comma in its declaration of a
  // and d would split the macro's arguments.
  EXPECT_EXIT(([] {
        integer_array a, d;
        array_alloc_scalar_integer_array(&a, 2, 1, 2);
        div_alloc_integer_array_scalar(&a, 0, &d);
      })(),
      exit1, "^Error: Integer division by zero\n$");
  EXPECT_EXIT(([] {
        integer_array d;
        range_alloc_integer_array(1, 3, 0, &d);
      })(),
      exit1, "^Error: range with step 0\n$");
  EXPECT_EXIT(([] {
        real_array d;
        range_alloc_real_array(1, 3, 0, &d);
      })(),
      exit1, "^Error: range with step 0\n$");
  EXPECT_EXIT(([] {
        real_array a = counting(2, 2), d;
        // Exponent 0 is allowed and gives the identity, as MatrixPowers checks; a negative one is
        // refused.
        pow_alloc_real_array_scalar(&a, -1, &d);
      })(),
      exit1, "^Error: matrix power with a negative exponent\n$");
  // Operands of sizes that do not fit (known only when the call runs).
  struct Case {
    // message is a piece of a regular expression, hence the escaped brackets; the common start of
    // the text is added in the check below.
    std::function<void()> op;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {[] {
              real_array a = counting(2, 3), v, d;
              // A matrix with 3 columns needs a vector of 3 on its right.
              array_alloc_scalar_real_array(&v, 2, 1.0, 2.0);
              mul_alloc_real_matrix_product_smart(&a, &v, &d);
            },
            "matrix multiplication: \\[2, 3\\] and \\[2\\]"},
           {[] {
              real_array a = counting(2, 3), v, d;
              // As a row on the left, the vector must have as many elements as the matrix has
              // rows, here 2 and not 3.
              array_alloc_scalar_real_array(&v, 3, 1.0, 2.0, 3.0);
              mul_alloc_real_matrix_product_smart(&v, &a, &d);
            },
            "matrix multiplication: \\[3\\] and \\[2, 3\\]"},
           {[] {
              real_array a = counting(2, 3), b = counting(2, 2), d;
              mul_alloc_real_matrix_product_smart(&a, &b, &d);
            },
            "matrix multiplication: \\[2, 3\\] and \\[2, 2\\]"},
           {[] {
              // Both operands have four elements, so comparing element counts would not be enough;
              // the sizes must agree dimension by dimension.
              real_array a = counting(2, 2), b = counting(1, 4), d;
              add_alloc_real_array(&a, &b, &d);
            },
            "addition: \\[2, 2\\] and \\[1, 4\\]"},
           {[] {
              integer_array a, b, d;
              array_alloc_scalar_integer_array(&a, 2, 1, 2);
              array_alloc_scalar_integer_array(&b, 3, 1, 2, 3);
              sub_alloc_integer_array(&a, &b, &d);
            },
            "subtraction: \\[2\\] and \\[3\\]"},
           {[] {
              real_array a, b;
              array_alloc_scalar_real_array(&a, 2, 1.0, 2.0);
              array_alloc_scalar_real_array(&b, 3, 1.0, 2.0, 3.0);
              mul_real_scalar_product(&a, &b);
            },
            "scalar product: \\[2\\] and \\[3\\]"},
           {[] {
              // A single column is not spread over the columns of the other operand.
              real_array a = counting(2, 2), b = counting(2, 1), d;
              mul_alloc_real_array(&a, &b, &d);
            },
            "element-wise multiplication: \\[2, 2\\] and \\[2, 1\\]"},
           {[] {
              // The shapes are each other's transpose, with equal counts and still no match.
              real_array a = counting(1, 2), b = counting(2, 1), d;
              pow_elementwise_alloc_real_array(&a, &b, &d);
            },
            "element-wise power: \\[1, 2\\] and \\[2, 1\\]"}})
    EXPECT_EXIT(c.op(), exit1, std::string("^Error: Array sizes do not match in ") + c.message + "\n$");
  // A zero divisor of an element-wise division stops the run.
  EXPECT_EXIT(([] {
        real_array a = counting(1, 2), b, d;
        array_alloc_scalar_real_array(&b, 2, 1.0, 0.0);
        // b is built as a vector of 2 while a is 1 x 2. The shapes must be made equal first, or
        // the size check would end the run before the zero divisor is met.
        base_array_copy_shape(&a, &b);
        div_alloc_real_array(&a, &b, &d);
      })(),
      exit1, "^Error: Division by zero in element-wise division\n$");
  EXPECT_EXIT(([] {
        real_array b, d;
        // One zero among the divisors is enough, and -0.0 counts as zero here as well.
        array_alloc_scalar_real_array(&b, 2, 1.0, -0.0);
        div_alloc_scalar_real_array(1, &b, &d);
      })(),
      exit1, "^Error: Division by zero in element-wise division\n$");
}

}  // namespace
