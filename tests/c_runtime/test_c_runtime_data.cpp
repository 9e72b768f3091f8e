// Runtime strings, meta-language data, type descriptions and the reads and
// writes of wrappers.
#include <cstring>
#include <functional>

#include "CRuntimeTest.hpp"

namespace {

using StringTest = CRuntimeTest;

// The arguments after the value are the minimum width and then a flag that puts the padding behind
// the text (1) or in front of it (0); for the enumeration the literal names come before them.
TEST_F(StringTest, ConversionsToText) {
  struct Case {
    const char* what;
    // Owns a copy of the characters, because s is set to a new text by each conversion while the
    // rows are compared only after the last one.
    std::string text;
    std::string expected;
  };
  modelica_string s;
  std::vector<Case> cases;
  modelica_integer_to_modelica_string(&s, 42, 5, 1);
  cases.push_back({"left", s, "42   "});
  modelica_integer_to_modelica_string(&s, 42, 5, 0);
  cases.push_back({"right", s, "   42"});
  modelica_integer_to_modelica_string(&s, -7, 0, 0, 6);  // the generated form
  cases.push_back({"digits ignored", s, "-7"});
  // The 6 counts significant digits, not decimals: 3.14159265 becomes 3.14159.
  modelica_real_to_modelica_string(&s, 3.14159265, 0, 0, 6);
  cases.push_back({"real", s, "3.14159"});
  modelica_real_to_modelica_string(&s, 2.5, 6, 1, 3);
  cases.push_back({"real left", s, "2.5   "});
  // Booleans accept a width but are not padded: width 10 still gives the four characters of true.
  modelica_boolean_to_modelica_string(&s, 1, 10, 1);
  cases.push_back({"true", s, "true"});
  modelica_boolean_to_modelica_string(&s, 0, 10, 0, 6);
  cases.push_back({"false", s, "false"});
  // Enumeration values count from 1, so 2 picks names[1]. High has four characters, so width 6
  // with flag 0 puts two spaces in front.
  modelica_string names[] = {"Low", "High"};
  modelica_integer_to_modelica_string(&s, 2, names, 6, 0, 6);
  cases.push_back({"enumeration", s, "  High"});
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
}

TEST_F(StringTest, TextsWiderThanTheFormatBuffer) {
  modelica_string s;
  modelica_integer_to_modelica_string(&s, 7, 1000, 0);
  std::string expected(999, ' ');
  expected += "7";
  EXPECT_EQ(std::string(s), expected);
  modelica_real_to_modelica_string(&s, 0.5, 1000, 1, 6);
  EXPECT_EQ(std::strlen(s), 1000u);
  EXPECT_EQ(std::string(s, 3), "0.5");
  // Each text takes its 1000 characters plus the terminator, so two of them move the position from
  // 0 to 2002. The absolute number relies on the test starting with an empty pool.
  EXPECT_EQ(current_state.char_buffer_ptr, 2002);
}

TEST_F(StringTest, CopiesAndConcatenationTakeTheirLengthPlusOne) {
  modelica_string a, b, c, d;
  init_modelica_string(&a, "");
  init_modelica_string(&b, "");
  // Read after both inputs are stored, so that the difference below counts the concatenation
  // alone: 0 + 0 characters and one terminator.
  const int before = current_state.char_buffer_ptr;
  cat_modelica_string(&c, &a, &b);
  EXPECT_EQ(current_state.char_buffer_ptr, before + 1);
  EXPECT_STREQ(c, "");
  init_modelica_string(&a, "ab");
  init_modelica_string(&b, "cde");
  cat_modelica_string(&c, &a, &b);
  EXPECT_STREQ(c, "abcde");
  copy_modelica_string(&c, &d);
  EXPECT_NE(c, d);
  EXPECT_STREQ(d, "abcde");
  EXPECT_EQ(modelica_string_length(&d), 5);
  const int top = current_state.char_buffer_ptr;
  // d is the newest text in the char pool, so giving back its 5 characters and the terminator
  // lowers the position by 6.
  free_modelica_string(&d);
  EXPECT_EQ(current_state.char_buffer_ptr, top - 6);
  const char* texts[] = {"x", "yz"};
  // The selector counts from 1: 2 picks texts[1].
  select_modelica_string(&d, 2, texts);
  EXPECT_STREQ(d, "yz");
}

using QvxTest = CRuntimeTest;

const char* pointFields[] = {"x", "y"};
// Holds the name with underscores, the dotted name and the field names. Printing a boxed record
// shows the dotted one.
record_description pointDesc = {"P_Point", "P.Point", pointFields};
const char* otherFields[] = {"x", "y"};
// Has the same fields as pointDesc, so boxes with equal values that use the two can differ only by
// the record's name.
record_description otherDesc = {"P_Other", "P.Other", otherFields};
// Standard C++ has no empty arrays, so one null entry fills the place; a box with this description
// carries no field slots and prints as P.E().
const char* emptyFields[] = {nullptr};
record_description emptyDesc = {"P_E", "P.E", emptyFields};

// Builds the list from back to front, since a cons cell needs its finished tail: {a, b} makes
// cons(b, nil) and then cons(a, that). The test k-- > 0 compares before it decrements, so the
// unsigned k ends the loop at 0 and an empty input returns nil.
void* list(std::initializer_list<void*> items) {
  std::vector<void*> v(items);
  void* l = qvx_mk_nil();
  for (size_t k = v.size(); k-- > 0;) l = qvx_mk_cons(v[k], l);
  return l;
}

// Pins the layout that code working on raw words depends on. An integer is stored as twice its
// value, which leaves the low bit 0; a box is a tagged pointer to a header word followed by its
// slots.
TEST_F(QvxTest, WordsAndHeaders) {
  EXPECT_EQ(reinterpret_cast<intptr_t>(qvx_mk_icon(21)), 42);
  EXPECT_EQ(reinterpret_cast<intptr_t>(qvx_mk_icon(-3)), -6);
  void* s = qvx_mk_scon("");
  // String headers are (length + 4) << 8 | 5: the empty string gives 4 * 256 + 5 = 1029, and abc
  // gives 7 * 256 + 5 = 1797.
  EXPECT_EQ(QVX_GETHDR(s), 1029u);
  EXPECT_EQ(QVX_GETHDR(qvx_mk_scon("abc")), ((3u + 4) << 8) | 5);
  EXPECT_STREQ(QVX_STRINGDATA(qvx_mk_scon("abc")), "abc");
  EXPECT_EQ(QVX_GETHDR(qvx_mk_rcon(1.5)), 2057u);
  EXPECT_EQ(qvx_get_real(qvx_mk_rcon(1.5)), 1.5);
  // Box headers hold the slot count from bit 10 up and the constructor from bit 2: a cons cell
  // with 2 slots and constructor 1 is 2 * 1024 + 4 = 2052, and SOME with one slot is 1028.
  EXPECT_EQ(QVX_GETHDR(qvx_mk_cons(qvx_mk_icon(1), qvx_mk_nil())), 2052u);
  EXPECT_EQ(QVX_GETHDR(qvx_mk_some(qvx_mk_icon(1))), 1028u);
  // nil and NONE share the header 0, so the header alone cannot tell them apart.
  EXPECT_EQ(QVX_GETHDR(qvx_mk_nil()), 0u);
  EXPECT_EQ(QVX_GETHDR(qvx_mk_none()), 0u);
  // The constructor field is eight bits wide: of 258 = 256 + 2 only the 2 remains.
  EXPECT_EQ(QVX_HDRCTOR(QVX_GETHDR(qvx_mk_box2(258, nullptr, nullptr))), 2);
  // Slots are numbered from 1. In a record slot 1 holds the description, so field n is in slot n +
  // 1.
  void* r = qvx_mk_box3(3, &pointDesc, qvx_mk_icon(1), qvx_mk_icon(2));
  EXPECT_EQ(QVX_FETCH(QVX_OFFSET(QVX_UNTAGPTR(r), 2)), qvx_mk_icon(1));
  EXPECT_EQ(QVX_FETCH(QVX_OFFSET(QVX_UNTAGPTR(r), 1)), &pointDesc);
  // Takes the slot count, then the constructor, then that many values. The integer 10 is the
  // eleventh value and so ends up in slot 11.
  void* big = qvx_mk_box(11, 0, qvx_mk_icon(0), qvx_mk_icon(1), qvx_mk_icon(2), qvx_mk_icon(3),
                         qvx_mk_icon(4), qvx_mk_icon(5), qvx_mk_icon(6), qvx_mk_icon(7),
                         qvx_mk_icon(8), qvx_mk_icon(9), qvx_mk_icon(10));
  EXPECT_EQ(QVX_HDRSLOTS(QVX_GETHDR(big)), 11u);
  EXPECT_EQ(QVX_FETCH(QVX_OFFSET(QVX_UNTAGPTR(big), 11)), qvx_mk_icon(10));
}

// The strings, lists and records of a pair are built separately, so a result of 1 needs a
// comparison of contents, not of addresses.
TEST_F(QvxTest, StructuralEquality) {
  struct Case {
    const char* what;
    void* a;
    void* b;
    int equal;
  };
  void* one = qvx_mk_icon(1);
  const Case cases[] = {
      {"integers", qvx_mk_icon(4), qvx_mk_icon(4), 1},
      {"integer and box", one, qvx_mk_some(one), 0},
      {"box and integer", qvx_mk_some(one), one, 0},
      {"reals", qvx_mk_rcon(0.5), qvx_mk_rcon(0.5), 1},
      {"strings", qvx_mk_scon("ab"), qvx_mk_scon("ab"), 1},
      {"different strings", qvx_mk_scon("ab"), qvx_mk_scon("ac"), 0},
      {"empty lists", qvx_mk_nil(), qvx_mk_nil(), 1},
      {"lists", list({one, qvx_mk_scon("x")}), list({one, qvx_mk_scon("x")}), 1},
      {"shorter list", list({one, one}), list({one}), 0},
      {"tuples", qvx_mk_box2(0, one, one), qvx_mk_box2(0, one, one), 1},
      {"records", qvx_mk_box3(3, &pointDesc, one, one), qvx_mk_box3(3, &pointDesc, one, one), 1},
      {"record names", qvx_mk_box3(3, &pointDesc, one, one), qvx_mk_box3(3, &otherDesc, one, one), 0},
      {"record fields", qvx_mk_box3(3, &pointDesc, one, one),
       qvx_mk_box3(3, &pointDesc, one, qvx_mk_icon(2)), 0},
      {"SOME", qvx_mk_some(qvx_mk_rcon(2)), qvx_mk_some(qvx_mk_rcon(2)), 1},
      {"meta arrays", qvx_mk_box2(255, one, qvx_mk_icon(2)), qvx_mk_box2(255, one, qvx_mk_icon(2)), 1},
      {"meta arrays differ", qvx_mk_box2(255, one, qvx_mk_icon(2)), qvx_mk_box2(255, one, one), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(qvx_boxes_equal(c.a, c.b), c.equal) << c.what;
  // After the box come the record's index in its uniontype, its number of fields and its dotted
  // name. Constructor 4 goes with index 1 here; the next two calls show that a wrong index or a
  // wrong name gives 0.
  EXPECT_EQ(qvx_uniontype_metarecord_typedef_equal(qvx_mk_box3(4, &pointDesc, one, one), 1, 2, "P.Point"), 1);
  EXPECT_EQ(qvx_uniontype_metarecord_typedef_equal(qvx_mk_box3(4, &pointDesc, one, one), 0, 2, "P.Point"), 0);
  EXPECT_EQ(qvx_uniontype_metarecord_typedef_equal(qvx_mk_box3(4, &pointDesc, one, one), 1, 2, "P.Other"), 0);
}

// The printer writes no separator or line end after a value, so the outputs of the eight calls run
// together in the expected text.
TEST_F(QvxTest, PrintsEveryShape) {
  void* one = qvx_mk_icon(1);
  beginStderr();
  qvx_print(list({one, qvx_mk_rcon(2.5), qvx_mk_scon("s")}));
  qvx_print(qvx_mk_nil());
  qvx_print(qvx_mk_none());
  qvx_print(qvx_mk_some(one));
  qvx_print(qvx_mk_box2(0, one, one));
  qvx_print(qvx_mk_box3(3, &pointDesc, one, qvx_mk_icon(2)));
  qvx_print(qvx_mk_box1(3, &emptyDesc));
  qvx_print(qvx_mk_box2(255, one, one));
  EXPECT_EQ(endStderr(),
            "{1, 2.5, \"s\"}{}NONE()SOME(1)(1, 1)P.Point(x = 1, y = 2)P.E()meta_array(1, 1)");
}

using QvxDeathTest = CRuntimeTest;

// Three slots with constructor 1 fit neither a cons cell (2 slots) nor SOME (1 slot), so both
// functions end the process with code 1. The statement runs in a child process, which lets the
// test go on after the exit.
TEST_F(QvxDeathTest, UnclassifiableValuesStop) {
  EXPECT_EXIT(qvx_boxes_equal(qvx_mk_box3(1, nullptr, nullptr, nullptr),
                              qvx_mk_box3(1, nullptr, nullptr, nullptr)),
              ::testing::ExitedWithCode(1), "3 slots; ctor 1 - FAILED to detect the type");
  EXPECT_EXIT(qvx_print(qvx_mk_box3(1, nullptr, nullptr, nullptr)), ::testing::ExitedWithCode(1),
              "3 slots; ctor 1 - FAILED to detect the type");
}

using DescriptionTest = CRuntimeTest;

// Each case starts from a freshly initialised description and sets what its kind needs. The number
// in brackets after TYPE is the type code; for arrays the second bracket holds the number of
// dimensions and the parentheses the sizes.
TEST_F(DescriptionTest, PrintsOfEveryKind) {
  type_description d;
  struct Case {
    std::function<void(type_description*)> fill;
    const char* text;
  };
  const Case cases[] = {
      {[](type_description*) {}, "TYPE[0] -> NONE\n"},
      {[](type_description* t) { t->type = TYPE_DESC_REAL; t->data.real = 1.5; }, "TYPE[1] -> REAL: 1.5\n"},
      {[](type_description* t) { t->type = TYPE_DESC_INT; t->data.integer = -3; }, "TYPE[3] -> INT: -3\n"},
      {[](type_description* t) { t->type = TYPE_DESC_BOOL; t->data.boolean = 1; }, "TYPE[5] -> BOOL: t\n"},
      {[](type_description* t) { t->type = TYPE_DESC_STRING; t->data.string = "ab"; }, "TYPE[7] -> STR: 'ab'\n"},
      {[](type_description* t) {
         t->type = TYPE_DESC_REAL_ARRAY;
         array_alloc_scalar_real_array(&t->data.real_array, 2, 1.0, 2.5);
       },
       "TYPE[2] -> REAL ARRAY [1] (2, )\n\t[1, 2.5, ]\n"},
      {[](type_description* t) {
         t->type = TYPE_DESC_INT_ARRAY;
         // Two dimensions, 2 by 3. The expected text stops after the sizes, so the elements, which
         // are not set here, do not matter.
         alloc_integer_array(&t->data.int_array, 2, 2, 3);
       },
       "TYPE[4] -> INT ARRAY [2] (2, 3, )\n"},
      {[](type_description* t) {
         t->type = TYPE_DESC_BOOL_ARRAY;
         array_alloc_scalar_boolean_array(&t->data.bool_array, 2, 1, 0);
       },
       "TYPE[6] -> BOOL ARRAY [1] (2, )\n\t[T, F, ]\n"},
      {[](type_description* t) { t->type = TYPE_DESC_RECORD; }, "TYPE[11] -> RECORD: [no name] has no members!?\n"},
      {[](type_description* t) { t->type = TYPE_DESC_QVX; }, "TYPE[13] -> UNKNOWN: Values.Value!\n"},
      {[](type_description* t) { t->type = TYPE_DESC_NORETCALL; }, "TYPE[14] -> UNKNOWN: Values.Value!\n"},
      {[](type_description* t) { t->type = TYPE_DESC_COMPLEX; }, "TYPE[10] -> COMPLEX\n"},
  };
  for (const Case& c : cases) {
    init_type_description(&d);
    c.fill(&d);
    beginStderr();
    print_type_description(&d);
    EXPECT_EQ(endStderr(), c.text);
  }
  // Clears what the last case left in d before it becomes a tuple.
  init_type_description(&d);
  d.type = TYPE_DESC_TUPLE;
  add_tuple_member(&d)->type = TYPE_DESC_NONE;
  type_description* r = add_tuple_member(&d);
  r->type = TYPE_DESC_RECORD;
  r->data.record.record_name = "A.R";
  // The name comes with a length and only that many characters count: xyz with length 1 is printed
  // as x.
  type_description* m = add_modelica_record_member(r, "xyz", 1);
  m->type = TYPE_DESC_INT;
  m->data.integer = 4;
  beginStderr();
  print_type_description(&d);
  EXPECT_EQ(endStderr(),
            "TYPE[9] -> TUPLE (2):\n\tTYPE[0] -> NONE\n\tTYPE[11] -> RECORD: A.R has the following "
            "members:\nNAME: x\nTYPE[3] -> INT: 4\n");
  free_type_description(&d);
}

// Without retval the array lives in the pool and freeing lowers the position again; with retval
// set to 1 the written data lives on the heap and is released there.
TEST_F(DescriptionTest, FreeingGivesPoolDataBackAndHeapDataAway) {
  type_description d;
  init_type_description(&d);
  d.type = TYPE_DESC_REAL_ARRAY;
  alloc_real_array(&d.data.real_array, 1, 6);
  const int reals = current_state.real_buffer_ptr;
  free_type_description(&d);
  EXPECT_EQ(current_state.real_buffer_ptr, reals - 6);

  type_description result;
  init_type_description(&result);
  result.retval = 1;
  string_array s;
  // The cast gives the null the type const char* like its neighbours. The missing text has to
  // survive the write as a null element, with c still at index 2.
  array_alloc_scalar_string_array(&s, 3, "a", static_cast<const char*>(nullptr), "c");
  write_string_array(&result, &s);
  ASSERT_EQ(result.type, TYPE_DESC_STRING_ARRAY);
  EXPECT_EQ(static_cast<modelica_string*>(result.data.string_array.data)[1], nullptr);
  EXPECT_STREQ(static_cast<modelica_string*>(result.data.string_array.data)[2], "c");
  free_type_description(&result);  // skips the null text
}

using ReadWriteTest = CRuntimeTest;

// A read takes the address of the cursor, checks the argument it points to and moves on by one.
// The three reads show a conversion, an empty array that changes its type and a refusal; the
// fourth argument only gives the cursor an element to end on.
TEST_F(ReadWriteTest, ReadsConvertAndAdvance) {
  type_description args[4];
  for (auto& a : args) init_type_description(&a);
  args[0].type = TYPE_DESC_INT;
  args[0].data.integer = 3;
  args[1].type = TYPE_DESC_REAL_ARRAY;
  // Two dimensions, 2 by 0. With no elements there is nothing to convert, so the read accepts it
  // as an integer array, changes its type in place and keeps both sizes.
  alloc_real_array(&args[1].data.real_array, 2, 2, 0);
  args[2].type = TYPE_DESC_REAL_ARRAY;
  array_alloc_scalar_real_array(&args[2].data.real_array, 1, 1.0);
  type_description* cursor = args;
  modelica_real x = 0;
  EXPECT_EQ(read_modelica_real(&cursor, &x), 0);
  EXPECT_EQ(x, 3.0);
  integer_array empty;
  EXPECT_EQ(read_integer_array(&cursor, &empty), 0);
  EXPECT_EQ(args[1].type, TYPE_DESC_INT_ARRAY);
  EXPECT_EQ(sizes(empty), (std::vector<int>{2, 0}));
  integer_array wrong;
  beginStderr();
  // This real array has an element, so it is refused, and the message prints the whole description
  // that was found.
  EXPECT_EQ(read_integer_array(&cursor, &wrong), -1);
  EXPECT_EQ(endStderr(),
            "input failed: ia type\nExpected integer array, got:TYPE[2] -> REAL ARRAY [1] (1, )\n\t[1, ]\n");
  EXPECT_EQ(cursor, args + 3);  // a failing read moves on too
}

// A record is read flat: the destinations follow the members in order, and a nested record
// contributes its own members instead of one destination. Here x goes to rx and inner.n to rn.
TEST_F(ReadWriteTest, RecordReadsRefuseTuplesAtAnyDepth) {
  type_description rec;
  init_type_description(&rec);
  rec.type = TYPE_DESC_RECORD;
  type_description* x = add_modelica_record_member(&rec, "x", 1);
  x->type = TYPE_DESC_REAL;
  x->data.real = 2;
  type_description* inner = add_modelica_record_member(&rec, "inner", 5);
  inner->type = TYPE_DESC_RECORD;
  type_description* n = add_modelica_record_member(inner, "n", 1);
  n->type = TYPE_DESC_INT;
  n->data.integer = 7;
  type_description* cursor = &rec;
  modelica_real rx = 0;
  modelica_integer rn = 0;
  EXPECT_EQ(read_modelica_record(&cursor, &rx, &rn), 0);
  EXPECT_EQ(rx, 2);
  EXPECT_EQ(rn, 7);
  // The tuple sits one level down, so the refusal shows that nested records are checked too. The
  // earlier read moved the cursor, hence the reset to rec.
  add_modelica_record_member(inner, "t", 1)->type = TYPE_DESC_TUPLE;
  cursor = &rec;
  beginStderr();
  EXPECT_EQ(read_modelica_record(&cursor, &rx, &rn), -1);
  EXPECT_EQ(endStderr(), "input failed: tuple in record is unsupported.\n");
  free_type_description(&rec);
}

// The first write fills out itself. The second finds a value there and turns out into a tuple,
// with the old value as element 0 and the new one as element 1; the third is appended.
TEST_F(ReadWriteTest, WritesBuildATupleInOrder) {
  type_description out;
  init_type_description(&out);
  out.retval = 1;
  modelica_real a = 1, b = 2;
  modelica_integer c = 3;
  write_modelica_real(&out, &a);
  EXPECT_EQ(out.type, TYPE_DESC_REAL);
  write_modelica_real(&out, &b);
  ASSERT_EQ(out.type, TYPE_DESC_TUPLE);
  EXPECT_EQ(out.data.tuple.elements, 2u);
  write_modelica_integer(&out, &c);
  ASSERT_EQ(out.data.tuple.elements, 3u);
  EXPECT_EQ(out.data.tuple.element[0].data.real, 1);
  EXPECT_EQ(out.data.tuple.element[1].data.real, 2);
  EXPECT_EQ(out.data.tuple.element[2].data.integer, 3);
  // Members take over retval from the description they were added to.
  EXPECT_EQ(out.data.tuple.element[2].retval, 1);
  free_type_description(&out);

  // A record with a nested record, written into pool memory (no retval).
  static const char* innerFields[] = {"s"};
  static record_description innerDesc = {"P_In", "P.In", innerFields};
  static const char* outerFields[] = {"x", "in", "v"};
  static record_description outerDesc = {"P_Out", "P.Out", outerFields};
  modelica_real x = 4;
  modelica_string s = "text";
  real_array v;
  array_alloc_scalar_real_array(&v, 2, 1.0, 2.0);
  type_description rec;
  init_type_description(&rec);
  // After the description come pairs of type and address. A nested record gives its description in
  // place of an address, then its own pairs up to a TYPE_DESC_NONE: the first NONE ends P.In, the
  // second ends P.Out.
  write_modelica_record(&rec, &outerDesc, TYPE_DESC_REAL, &x, TYPE_DESC_RECORD, &innerDesc,
                        TYPE_DESC_STRING, &s, TYPE_DESC_NONE, TYPE_DESC_REAL_ARRAY, &v, TYPE_DESC_NONE);
  ASSERT_EQ(rec.type, TYPE_DESC_RECORD);
  // The written name is the underscore form, not the dotted one.
  EXPECT_STREQ(rec.data.record.record_name, "P_Out");
  ASSERT_EQ(rec.data.record.elements, 3u);
  EXPECT_STREQ(rec.data.record.name[1], "in");
  const type_description& in = rec.data.record.element[1];
  ASSERT_EQ(in.type, TYPE_DESC_RECORD);
  EXPECT_STREQ(in.data.record.name[0], "s");
  EXPECT_STREQ(in.data.record.element[0].data.string, "text");
  EXPECT_NE(in.data.record.element[0].data.string, s);  // a pool copy
  EXPECT_EQ(reals(rec.data.record.element[2].data.real_array), (std::vector<double>{1, 2}));
  free_type_description(&rec);
}

}  // namespace

namespace {

// Position 2 of a one-element list raises the run-time error inside listGet, so the return is not
// reached. The unused parameters give the signature that the guarded call takes.
int readsPastTheEnd(type_description*, type_description*) {
  listGet(list({qvx_mk_icon(1)}), 2);
  return 0;
}

int throwsLikeAMatchThatFitsNoCase(type_description*, type_description*) { throw 1; }

}  // namespace

// listGet counts from 1. The rest of a one-element list is nil, so taking the rest twice from two
// elements ends at the empty list.
TEST_F(QvxTest, ListAndOptionBuiltinsOfMatchCode) {
  void* l = list({qvx_mk_icon(1), qvx_mk_scon("b")});
  EXPECT_EQ(qvx_unbox_integer(listGet(l, 1)), 1);
  EXPECT_STREQ(qvx_unbox_string(listGet(l, 2)), "b");
  EXPECT_FALSE(listEmpty(l));
  EXPECT_FALSE(listEmpty(listRest(l)));
  EXPECT_TRUE(listEmpty(listRest(listRest(l))));
  EXPECT_TRUE(optionNone(qvx_mk_none()));
  // SOME(0) counts as present although its content, the integer 0, is stored as a zero word.
  EXPECT_FALSE(optionNone(qvx_mk_some(qvx_mk_icon(0))));
  EXPECT_EQ(qvx_unbox_integer(qvx_mk_icon(-7)), -7);
  EXPECT_EQ(qvx_unbox_real(qvx_mk_rcon(2.5)), 2.5);
  // A position past the end is a run-time error, not a read of the cell.
  const char* error = nullptr;
  // The guard turns the error into the return value -1 and hands out its text through the last
  // argument.
  EXPECT_EQ(call_compiled_function_guarded(readsPastTheEnd, nullptr, nullptr, &error), -1);
  EXPECT_STREQ(error, "listGet: position 2 is past the end of the list");
}

TEST_F(QvxTest, AThrowLeavesTheGuardedCallAndTheGuardIsRestored) {
  // Saved before the call, because an exception that leaves call_compiled_function_guarded skips
  // its normal return; the catch block then puts this guard back in force.
  void* const guard = compiled_call_guard();
  bool thrown = false;
  try {
    call_compiled_function_guarded(throwsLikeAMatchThatFitsNoCase, nullptr, nullptr, nullptr);
  } catch (int) {
    thrown = true;
    restore_compiled_call_guard(guard);
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(compiled_call_guard(), guard);
  // Error exits of later guarded calls still end their own call.
  const char* error = nullptr;
  EXPECT_EQ(call_compiled_function_guarded(readsPastTheEnd, nullptr, nullptr, &error), -1);
}
