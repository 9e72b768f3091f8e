// Base arrays, index specifications and the array families: checks with
// their texts, slicing and indexed assignment, construction, concatenation,
// promotion, transposition and the Fortran 77 order.
#include "CRuntimeTest.hpp"

namespace {

using ArrayTest = CRuntimeTest;

TEST_F(ArrayTest, ChecksOfHeadersSayWhatIsWrong) {
  // Entry 1 holds the -1, so the last case reports dimension 1 counted from 0.
  int bad[] = {3, -1};
  base_array_t a{2, bad, nullptr};
  base_array_t noSizes{1, nullptr, nullptr};
  // The sizes are present here, so the negative count is the one thing the check can object to.
  base_array_t negative{-1, bad, nullptr};
  struct Case {
    const base_array_t* array;
    int ok;
    const char* text;
  };
  const Case cases[] = {
      {nullptr, 0, "base_array: array is NULL!\n"},
      {&negative, 0, "base_array: the number of array dimensions are < 0!\n"},
      {&noSizes, 0, "base_array: array dimensions sizes are NULL!\n"},
      {&a, 0, "base_array: array dimension size for dimension 1 is < 0!\n"},
  };
  for (const Case& c : cases) {
    beginStderr();
    EXPECT_EQ(base_array_ok(c.array), c.ok);
    EXPECT_EQ(endStderr(), c.text);
  }
  // A size of 0 is legal: the header passes the check and the element count is 2, 3 and 0 reduced
  // to 3 * 0 = 0.
  real_array empty;
  alloc_real_array(&empty, 2, 3, 0);
  EXPECT_EQ(base_array_ok(&empty), 1);
  EXPECT_EQ(base_array_element_count(&empty), 0);
  // With no dimensions the count is the empty product, 1. A scalar therefore still holds one
  // element, found at flat index 0 without a subscript vector.
  real_array scalar;
  alloc_real_array(&scalar, 0);
  EXPECT_EQ(base_array_element_count(&scalar), 1);
  EXPECT_EQ(base_array_one_element_ok(&scalar), 1);
  EXPECT_EQ(base_array_flat_index(0, nullptr, &scalar), 0);
}

// Both failing comparisons write into one capture, so the expected text joins their messages in
// call order, and the equal pair adds nothing. Against c the differing number of dimensions is
// reported, not a size.
TEST_F(ArrayTest, ShapeComparisonNamesTheFirstDifference) {
  real_array a, b, c;
  alloc_real_array(&a, 2, 2, 3);
  alloc_real_array(&b, 2, 2, 4);
  alloc_real_array(&c, 1, 2);
  beginStderr();
  EXPECT_EQ(base_array_shape_eq(&a, &b), 0);
  EXPECT_EQ(base_array_shape_eq(&a, &c), 0);
  EXPECT_EQ(base_array_shape_eq(&a, &a), 1);
  EXPECT_EQ(endStderr(), "a->dim_size[1] != b->dim_size[1], 3 != 4\na->ndims != b->ndims, 2 != 1\n");
  // The dimension number counts from 1 here, whereas the message above counts from 0: both
  // dimension 2 and dim_size[1] mean the size 4.
  EXPECT_EQ(size_of_dimension_real_array(b, 2), 4);
}

TEST_F(ArrayTest, IndexSpecificationChecks) {
  index_spec_t whole;
  // After the two counts, each dimension takes three arguments: a size, an index vector and a
  // letter. For 'W' the size is 0 and there is no vector.
  create_index_spec(&whole, 1, 1, 0, 'W');
  EXPECT_EQ(index_spec_ok(&whole), 1);
  // A size of 2 without an index vector contradicts itself, and the check names both halves of the
  // contradiction.
  whole.dim_size[0] = 2;
  beginStderr();
  EXPECT_EQ(index_spec_ok(&whole), 0);
  EXPECT_EQ(endStderr(), "index[0] == 0, size == 2\n");

  real_array a;
  alloc_real_array(&a, 1, 4);
  struct Case {
    int subscript;
    int fits;
    const char* text;
  };
  // Subscripts count from 1, so for a dimension of size 4 the values 1 and 4 are the ends that
  // fit, and 0 and 5 are the nearest that do not.
  const Case cases[] = {
      {0, 0, "array s->index[0][0] == 0 incorrect, a->dim_size[0] == 4\n"},
      {5, 0, "array s->index[0][0] == 5 incorrect, a->dim_size[0] == 4\n"},
      {1, 1, ""},
      {4, 1, ""},
  };
  for (const Case& c : cases) {
    index_spec_t s;
    create_index_spec(&s, 1, 1, make_index_array(1, c.subscript), 'S');
    beginStderr();
    EXPECT_EQ(index_spec_fit_base_array(&s, &a), c.fits) << c.subscript;
    EXPECT_EQ(endStderr(), c.text);
  }
  index_spec_t scalar;
  // The letter is 'S' as in the cases above but the size is 0, so the wording "scalar" instead of
  // "array" follows from the size and not from the letter.
  create_index_spec(&scalar, 1, 0, make_index_array(1, 9), 'S');
  beginStderr();
  EXPECT_EQ(index_spec_fit_base_array(&scalar, &a), 0);
  EXPECT_EQ(endStderr(), "scalar s->index[0][0] == 9 incorrect, a->dim_size[0] == 4\n");
}

TEST_F(ArrayTest, PrintersOfSpecificationsAndSizes) {
  index_spec_t s;
  // The three dimensions print as ":" for 'W', a bare number for one subscript and a braced list
  // for two. The newline in the expected text comes after the size vector, not after the
  // specification.
  create_index_spec(&s, 3, 1, 0, 'W', 1, make_index_array(1, 2), 'S', 2, make_index_array(2, 1, 3),
                    'A');
  beginStdout();
  print_index_spec(&s);
  int v[] = {3, 1, 4};
  print_size_vector(3, v);
  EXPECT_EQ(endStdout(), "[:, 2, {1,3}]{3,1,4}\n");
}

// The last position runs fastest: {0, 2} is followed by {1, 0}. The step returns non-zero when it
// passes the last combination and has set the vector back to zeros, so the body must run before
// the first step or {0, 0} would be missed.
TEST_F(ArrayTest, OdometerVisitsEveryCombinationOnce) {
  int counts[] = {2, 3};
  int v[] = {0, 0};
  std::vector<std::pair<int, int>> seen;
  int wrapped;
  do {
    seen.emplace_back(v[0], v[1]);
    wrapped = index_vector_next(2, v, counts);
  } while (!wrapped);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 0);
}

// The matrix holds 1 to 12 row by row, so element (i, j) has the value (i - 1) * 4 + j. For
// example, (2, 4) is 8.
TEST_F(ArrayTest, SlicesOfAMatrix) {
  real_array a = counting(3, 4);
  struct Case {
    const char* what;
    index_spec_t spec;
    std::vector<int> sizes;
    std::vector<double> elements;
  };
  std::vector<Case> cases(3);
  cases[0].what = "row 2";
  create_index_spec(&cases[0].spec, 2, 1, make_index_array(1, 2), 'S', 1, 0, 'W');
  cases[0].sizes = {4};
  cases[0].elements = {5, 6, 7, 8};
  cases[1].what = "columns 4 and 1";
  // The result follows the order of the index vector, not that of the matrix: each row gives its
  // column 4 first and then column 1, so row 1 yields 4, 1.
  create_index_spec(&cases[1].spec, 2, 1, 0, 'W', 2, make_index_array(2, 4, 1), 'A');
  cases[1].sizes = {3, 2};
  cases[1].elements = {4, 1, 8, 5, 12, 9};
  cases[2].what = "element (1, 1)";
  // Each 'S' removes its dimension. With both gone the result has no sizes but still one element.
  create_index_spec(&cases[2].spec, 2, 1, make_index_array(1, 1), 'S', 1, make_index_array(1, 1),
                    'S');
  cases[2].sizes = {};
  cases[2].elements = {1};
  for (Case& c : cases) {
    real_array d;
    // Taken after the specifications were built, so the difference measured below belongs to the
    // slice alone. What stays in use is one size entry per result dimension: 1 for the row, 2 for
    // the columns and 0 for the element.
    const state before = get_memory_state();
    index_alloc_real_array(&a, &c.spec, &d);
    EXPECT_EQ(sizes(d), c.sizes) << c.what;
    EXPECT_EQ(reals(d), c.elements) << c.what;
    // The scratch vectors of the copy went back to the pool.
    EXPECT_EQ(current_state.size_buffer_ptr, before.size_buffer_ptr + d.ndims) << c.what;
  }
  real_array row;
  // Fixes the first subscript, counted from 1, and needs no specification: 3 selects 9 to 12.
  simple_index_alloc_real_array1(&a, 3, &row);
  EXPECT_EQ(sizes(row), std::vector<int>{4});
  EXPECT_EQ(reals(row), (std::vector<double>{9, 10, 11, 12}));
}

TEST_F(ArrayTest, IntegerSliceByAnIntegerVector) {
  integer_array a, v, d;
  array_alloc_scalar_integer_array(&a, 3, 10, 20, 30);
  array_alloc_scalar_integer_array(&v, 2, 3, 1);
  index_spec_t s;
  // The vector's own elements serve as subscripts, and its length as the size: {3, 1} picks the
  // third element, then the first.
  create_index_spec(&s, 1, size_of_dimension_integer_array(v, 1),
                    integer_array_make_index_array(&v), 'A');
  index_alloc_integer_array(&a, &s, &d);
  EXPECT_EQ(ints(d), (std::vector<int>{30, 10}));
}

TEST_F(ArrayTest, IndexedAssignmentOfRowsAndOfASingleRow) {
  real_array dest = counting(3, 4);
  real_array source = counting(2, 4);
  // Source and destination are the same array, so the scaling works in place and leaves -1 to -8,
  // which cannot be confused with the values of dest.
  mul_real_array_scalar(&source, -1, &source);
  index_spec_t rows;
  // Source rows go to the listed rows in turn: source row 1 lands in row 3 and source row 2 in row
  // 1. Row 2 is not listed and keeps 5 to 8.
  create_index_spec(&rows, 2, 2, make_index_array(2, 3, 1), 'A', 1, 0, 'W');
  indexed_assign_real_array(&source, &dest, &rows);
  EXPECT_EQ(reals(dest), (std::vector<double>{-5, -6, -7, -8, 5, 6, 7, 8, -1, -2, -3, -4}));

  // x[2, :] := v: the single subscript takes no dimension of the source.
  real_array v;
  array_alloc_scalar_real_array(&v, 4, 0.5, 1.5, 2.5, 3.5);
  index_spec_t row2;
  // This builds on the assignment above, so rows 1 and 3 must still show its negative values
  // afterwards.
  create_index_spec(&row2, 2, 1, make_index_array(1, 2), 'S', 1, 0, 'W');
  indexed_assign_real_array(&v, &dest, &row2);
  EXPECT_EQ(reals(dest), (std::vector<double>{-5, -6, -7, -8, 0.5, 1.5, 2.5, 3.5, -1, -2, -3, -4}));
}

TEST_F(ArrayTest, ConstructionFromArraysAndScalars) {
  real_array v1, v2, v3, m;
  array_alloc_scalar_real_array(&v1, 2, 1.0, 2.0);
  array_alloc_scalar_real_array(&v2, 2, 3.0, 4.0);
  array_alloc_scalar_real_array(&v3, 2, 5.0, 6.0);
  // The number of parts becomes a new first dimension in front of theirs: three vectors of 2 give
  // 3 x 2, and two such matrices give 2 x 3 x 2.
  array_alloc_real_array(&m, 3, &v1, &v2, &v3);
  EXPECT_EQ(sizes(m), (std::vector<int>{3, 2}));
  EXPECT_EQ(reals(m), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  real_array cube;
  array_alloc_real_array(&cube, 2, &m, &m);
  EXPECT_EQ(sizes(cube), (std::vector<int>{2, 3, 2}));

  real_array empty;
  // No elements still means one dimension, of size 0. That differs from a scalar, which has no
  // dimensions and one element.
  array_alloc_scalar_real_array(&empty, 0);
  EXPECT_EQ(sizes(empty), std::vector<int>{0});

  boolean_array b;
  // 256 reads back as 0, which matches its low eight bits, so a non-zero int does not always stay
  // true once stored.
  array_alloc_scalar_boolean_array(&b, 3, 1, 0, 256);
  EXPECT_EQ(boolean_get(&b, 0), 1);
  EXPECT_EQ(boolean_get(&b, 1), 0);
  EXPECT_EQ(boolean_get(&b, 2), 0);
  beginStdout();
  print_boolean_array(&b);
  EXPECT_EQ(endStdout(), "T, F, F");

  string_array s, t;
  array_alloc_scalar_string_array(&s, 2, "ab", "cd");
  copy_alloc_string_array(&s, &t);
  // Comparing the pointers shows that the copy refers to the same characters as the source; the
  // elements are copied, the texts are not.
  EXPECT_EQ(string_get(&t, 1), string_get(&s, 1));  // the same text
  EXPECT_STREQ(string_get(&t, 1), "cd");
}

TEST_F(ArrayTest, ConcatenationAlongBothDimensions) {
  real_array a = counting(2, 1), b = counting(2, 2), d;
  // The first argument is the dimension to join along, counted from 1. Rows are joined pairwise
  // here: 1 with 1, 2 and then 2 with 3, 4. The sizes of the other dimension must agree, and those
  // along the joined one add up to 1 + 2 = 3.
  cat_alloc_real_array(2, &d, 2, &a, &b);
  EXPECT_EQ(sizes(d), (std::vector<int>{2, 3}));
  EXPECT_EQ(reals(d), (std::vector<double>{1, 1, 2, 2, 3, 4}));
  real_array c = counting(1, 2), e;
  cat_alloc_real_array(1, &e, 2, &c, &b);
  EXPECT_EQ(sizes(e), (std::vector<int>{3, 2}));
  EXPECT_EQ(reals(e), (std::vector<double>{1, 2, 1, 2, 3, 4}));
}

TEST_F(ArrayTest, PromotionSharesTheElements) {
  real_array v, p;
  array_alloc_scalar_real_array(&v, 3, 1.0, 2.0, 3.0);
  // The 2 is the number of dimensions of size 1 to append. For the scalar below, 3 is the total
  // number of dimensions.
  promote_real_array(&v, 2, &p);
  EXPECT_EQ(sizes(p), (std::vector<int>{3, 1, 1}));
  *real_array_element_addr(&p, 3, 2, 1, 1) = 9;
  // The write through p at (2, 1, 1) shows up in v at position 1 counted from 0, so changing
  // either array changes both.
  EXPECT_EQ(real_get(&v, 1), 9);
  real_array one;
  promote_scalar_real_array(4.5, 3, &one);
  EXPECT_EQ(sizes(one), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(scalar_real_array(&one), 4.5);
}

TEST_F(ArrayTest, AddressingAgreesBetweenGetAndElementAddress) {
  real_array a;
  alloc_real_array(&a, 3, 2, 3, 4);
  for (int i = 0; i < 24; ++i) put_real_element(i, i, &a);
  // real_get_3D counts from 0 and the element address from 1, so (1, 2, 3) and (2, 3, 4) are the
  // same place: (1 * 3 + 2) * 4 + 3 = 23.
  EXPECT_EQ(real_get_3D(&a, 1, 2, 3), *real_array_element_addr(&a, 3, 2, 3, 4));
  EXPECT_EQ(real_get_3D(&a, 1, 2, 3), 23);
  real_array m = counting(3, 4);
  EXPECT_EQ(*real_array_element_addr2(&m, 2, 2, 1), 5);
  // A single subscript on a matrix runs through all its elements in storage order, so 12 reaches
  // the last of the 3 x 4.
  EXPECT_EQ(*real_array_element_addr1(&m, 1, 12), 12);
}

TEST_F(ArrayTest, TransposeAndTheFortranOrderRoundTrip) {
  real_array a = counting(2, 3), t;
  transpose_alloc_real_array(&a, &t);
  EXPECT_EQ(sizes(t), (std::vector<int>{3, 2}));
  EXPECT_EQ(reals(t), (std::vector<double>{1, 4, 2, 5, 3, 6}));
  real_array f, back;
  // Unlike the transposition, this keeps the sizes 2 x 3 and changes just the storage order, to
  // column by column.
  convert_alloc_real_array_to_f77(&a, &f);
  EXPECT_EQ(sizes(f), (std::vector<int>{2, 3}));
  EXPECT_EQ(reals(f), (std::vector<double>{1, 4, 2, 5, 3, 6}));
  // The conversion back also changes its argument: f has sizes 3 x 2 afterwards. Its sizes and
  // elements are therefore checked before this call.
  convert_alloc_real_array_from_f77(&f, &back);
  EXPECT_EQ(sizes(back), (std::vector<int>{2, 3}));
  EXPECT_EQ(reals(back), reals(a));
  EXPECT_EQ(sizes(f), (std::vector<int>{3, 2}));
  // Three dimensions: the first subscript fastest.
  real_array c, cf;
  alloc_real_array(&c, 3, 2, 2, 2);
  // Each element holds its own row-order position, so the expected list shows where each came
  // from: 4, at (1, 0, 0) counted from 0, moves to second place.
  for (int i = 0; i < 8; ++i) put_real_element(i, i, &c);
  convert_alloc_real_array_to_f77(&c, &cf);
  EXPECT_EQ(reals(cf), (std::vector<double>{0, 4, 2, 6, 1, 5, 3, 7}));
}

TEST_F(ArrayTest, CastsAndPrinting) {
  real_array r;
  array_alloc_scalar_real_array(&r, 2, -2.7, 2.7);
  integer_array i;
  // The cast drops the fraction towards zero, so -2.7 becomes -2 and not -3.
  cast_real_array_to_integer(&r, &i);
  EXPECT_EQ(ints(i), (std::vector<int>{-2, 2}));
  real_array m = counting(2, 3);
  beginStdout();
  print_real_array(&m);
  // i is a vector, so the matrix printer reports its number of dimensions instead of printing
  // elements.
  print_integer_matrix(&i);
  EXPECT_EQ(endStdout(),
            "1.000000e+00, 2.000000e+00\n3.000000e+00, 4.000000e+00\n5.000000e+00, 6.000000e+00\n"
            "array with 1 dimensions\n");
}

using ArrayDeathTest = CRuntimeTest;

// The statements run in a child process, since the failed condition ends the program with code 1.
// The parentheses around each lambda keep the commas inside it from splitting the macro's
// arguments. The expected text is a regular expression, hence the escaped brackets, and wants the
// shape message before the condition.
TEST_F(ArrayDeathTest, BrokenRequirementsStopWithTheCondition) {
  EXPECT_EXIT(([] {
        real_array a, b;
        alloc_real_array(&a, 1, 2);
        alloc_real_array(&b, 1, 3);
        copy_real_array_data(&a, &b);
      })(),
      ::testing::ExitedWithCode(1),
      "a->dim_size\\[0\\] != b->dim_size\\[0\\], 2 != 3\n"
      "Error: .*: failed condition: base_array_shape_eq\\(source, dest\\)");
  EXPECT_EXIT(([] {
        real_array a = counting(2, 2);
        size_of_dimension_real_array(a, 3);
      })(),
      ::testing::ExitedWithCode(1), "failed condition: i >= 1 && i <= a.ndims");
  // The null source is reported with the same text as the header check gives.
  EXPECT_EXIT(cast_real_array_to_integer(nullptr, nullptr), ::testing::ExitedWithCode(1),
              "base_array: array is NULL!");
}

TEST_F(ArrayDeathTest, CastOutsideTheIntegerRangeIsAnOverflow) {
  EXPECT_EXIT(([] {
        real_array r;
        integer_array i;
        // 3e9 lies above 2147483647, the largest 32-bit integer, so the cast stops the program
        // instead of storing a wrapped value.
        array_alloc_scalar_real_array(&r, 1, 3e9);
        cast_real_array_to_integer(&r, &i);
      })(),
      ::testing::ExitedWithCode(1), "Error: Integer overflow");
}

}  // namespace
