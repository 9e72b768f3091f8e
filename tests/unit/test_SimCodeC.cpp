// The C target's templates of statements, expressions and equation code:
// hand-built inputs rendered to text, and the equation code of the
// fixtures compiled against the runtimes and run.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ExpTestTrees.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/SimCodeC.hpp"
#include "model/ClassInf.hpp"
#include "model/Error.hpp"
#include "base/RuntimeOptions.hpp"
#include "platform/System.hpp"

#include <algorithm>
#include <cstdio>

namespace {

using namespace exptest;
using Algorithm::Statement;
using SimCode::SimEqSystem;
namespace C = SimCodeC;

// The templates choose their text by context, so a test must name the right one. A Real relation x
// < y becomes RELATIONLESS into a temporary with sim but plain (x < y) with other, and a when
// statement writes text with disc and nothing with the other two.
const auto& sim = SimCode::contextSimulationNonDescrete;
const auto& disc = SimCode::contextSimulationDescrete;
const auto& other = SimCode::contextOther;

std::string S(const Tpl::Text& t) { return Tpl::textString(t); }

// The three texts an expression yields: out stands where the value is used, pre holds the
// statements that must run before that place, and decls declares the temporaries both mention. For
// a slice of x, out is just tmp3, pre fills tmp3 and decls declares it.
struct R3 {
  std::string out, pre, decls;
};
// The counter is reset before rendering, because temporaries are numbered from a shared tick;
// without it the expected names would depend on what ran earlier. With tick 7 the first temporary
// is tmp7. All texts start empty, so pre and decls hold only what this one expression added.
R3 exp3(const DAE::Exp& e, const SimCode::Context& c = other, long tick = 1) {
  System::tmpTickReset(tick);
  auto [o, p, d] = C::daeExp(Tpl::emptyTxt(), e, c, Tpl::emptyTxt(), Tpl::emptyTxt());
  return {S(o), S(p), S(d)};
}
// A statement returns two texts, not three: whatever its expressions need beforehand is written
// into the statement text itself, ahead of the statement, and only the declarations stay apart.
// Comparisons of first therefore cover those preparing lines too.
std::pair<std::string, std::string> stmt(const Statement& s, const SimCode::Context& c = other, long tick = 1) {
  System::tmpTickReset(tick);
  auto [o, d] = C::algStatement(Tpl::emptyTxt(), s, c, Tpl::emptyTxt());
  return {S(o), S(d)};
}
// Works like stmt for a whole equation, but defaults to the simulation context. A test that leaves
// the context out gets event-aware relations and model variables here, where exp3 and stmt would
// give function code.
std::pair<std::string, std::string> eqn(const SimEqSystem& e, const SimCode::Context& c = sim, long tick = 1) {
  System::tmpTickReset(tick);
  auto [o, d] = C::equation_(Tpl::emptyTxt(), e, c, Tpl::emptyTxt());
  return {S(o), S(d)};
}

// An Integer reference renders with a cast in front, so icr("n") reads as (modelica_integer)n,
// while a Boolean one stays the bare name. Expected strings below depend on which of the two
// helpers built the operand.
DAE::Exp icr(const std::string& n) { return cr(n, tInt()); }
DAE::Exp bcr(const std::string& n) { return cr(n, ET_BOOL{}); }
// The statement's type is Real whatever the operands are; the text follows the operands, so
// assigning ic(1) to y gives "y = 1;". String assignments need ET_STRING on the statement and are
// built by hand in the tests that use them.
Statement assign(DAE::Exp l, DAE::Exp r) { return Algorithm::STMT_ASSIGN{tReal(), std::move(l), std::move(r)}; }
// The flags steer the text. With both false the call is _f(...) and the value is read from the
// field f_rettype_1 of the result; with builtin true the underscore goes and the temporary itself
// is the value; with tuple true the whole result structure is the value. The type defaults to
// Real.
DAE::Exp ucall(const std::string& f, std::vector<DAE::Exp> args, bool tuple = false, bool builtin = false,
               ExpType t = ET_REAL{}) {
  return CALL{path(f), std::move(args), tuple, builtin, std::move(t), InlineType::NO_INLINE};
}
// The initialisers are positional, so their order has to follow SimVar's members. The same name
// fills both reference members, which makes the rendered unknown carry exactly the name given
// here.
SimCode::SimVar simvar(const std::string& n) { return SimCode::SimVar{id(n), id(n), "", 0, false, tReal(), false, {}}; }
// The type sits on the operator, not on the operands, and it is the operator's type that selects
// the numeric, Boolean or String form of a relation.
DAE::Exp less(DAE::Exp a, DAE::Exp b) { return rel(std::move(a), LESS{tReal()}, std::move(b)); }

class SimCodeCTest : public FreshState {
 protected:
  // The base set-up runs first and the template module is initialised after it, once before every
  // test. An override in a derived fixture has to call this one, or its tests would start without
  // either step.
  void SetUp() override {
    FreshState::SetUp();
    C::initModule();
  }
};

// --- names, references and temporaries -------------------------------------------------

TEST_F(SimCodeCTest, NamesAndTemporaries) {
  // Texts are passed in and handed back by value, so the second call must receive t1 and d1. That
  // is why both names end up in one text, tmp7tmp8, and the declarations pile up in the order the
  // temporaries were taken.
  System::tmpTickReset(7);
  auto [t1, d1] = C::tempDecl(Tpl::emptyTxt(), "T", Tpl::emptyTxt());
  auto [t2, d2] = C::tempDecl(t1, "modelica_real", d1);
  EXPECT_EQ(S(t2), "tmp7tmp8");
  EXPECT_EQ(S(d2), "T tmp7;\nmodelica_real tmp8;\n");
  // The part b_c has an underscore of its own. Path parts are joined by one underscore and an
  // underscore inside a part is doubled, so A.b_c gives A_b__c and cannot be confused with A.b.c,
  // which the same rule turns into A_b_c.
  const Absyn::Path abc = Absyn::QUALIFIED{"A", Absyn::IDENT{"b_c"}};
  const struct {
    Absyn::Path p;
    const char* under;
    const char* dot;
  } paths[] = {{abc, "A_b__c", "A.b_c"},
               {Absyn::IDENT{"x_"}, "x__", "x_"},
               {Absyn::IDENT{"plain"}, "plain", "plain"},
               {Absyn::FULLYQUALIFIED{abc}, "A_b__c", "A.b_c"}};
  // Each path is rendered both ways. The fully qualified wrapper adds nothing to either text, so
  // its row expects the same strings as the path it wraps, and the dotted form leaves underscores
  // alone.
  for (const auto& r : paths) {
    EXPECT_EQ(S(C::underscorePath(Tpl::emptyTxt(), r.p)), r.under);
    EXPECT_EQ(S(C::dotPath(Tpl::emptyTxt(), r.p)), r.dot);
  }
  // Only constant subscripts have a text here. An index read from a variable and a whole dimension
  // each leave a marker in their own position, and an empty list yields no brackets at all.
  EXPECT_EQ(S(C::subscriptsTpl(Tpl::emptyTxt(), {ix(1), ix(2)})), "[1,2]");
  EXPECT_EQ(S(C::subscriptsTpl(Tpl::emptyTxt(), {})), "");
  EXPECT_EQ(S(C::subscriptsTpl(Tpl::emptyTxt(), {ix(cr("i")), WHOLEDIM{}})),
            "[SUBSCRIPT_NOT_CONSTANT,SUBSCRIPT_NOT_CONSTANT]");
  // Every level of this reference has a subscript, 3 on a, 2 on b and 1 on c, and cref drops all
  // of them: the result is the bare a.b.c. The marker for a wildcard appears where the wildcard
  // stands, after any prefix already written.
  const ComponentRef abcRef = qual("a", qual("b", id("c", {ix(1)}), {ix(2)}), {ix(3)});
  EXPECT_EQ(S(C::cref(Tpl::emptyTxt(), abcRef)), "a.b.c");
  EXPECT_EQ(S(C::cref(Tpl::emptyTxt(), WILD{})), "CREF_NOT_IDENT_OR_QUAL");
  EXPECT_EQ(S(C::cref(Tpl::emptyTxt(), qual("a", WILD{}))), "a.CREF_NOT_IDENT_OR_QUAL");
  // This variant keeps the subscripts but accepts a single identifier only; a qualified name gives
  // the marker even when it has no subscripts.
  EXPECT_EQ(S(C::crefSubscript(Tpl::emptyTxt(), id("x", {ix(1), ix(2)}))), "x[1,2]");
  EXPECT_EQ(S(C::crefSubscript(Tpl::emptyTxt(), qual("a", id("b")))), "CREF_NOT_IDENT");
  // The argument says whether the function is built in. The underscore for the false case is the
  // one seen in calls such as _f(x), against sin(x) for a built-in.
  EXPECT_EQ(S(C::daeExpCallBuiltinPrefix(Tpl::emptyTxt(), false)), "_");
  EXPECT_EQ(S(C::daeExpCallBuiltinPrefix(Tpl::emptyTxt(), true)), "");
}

TEST_F(SimCodeCTest, ScalarLeftHandSides) {
  // Joins value, preparing statements and declarations with bars so that one string comparison
  // covers all three. An expected text ending in "||" therefore also asserts that the target
  // needed no statement and no temporary.
  const auto lhs = [](const DAE::Exp& e) {
    System::tmpTickReset(1);
    auto [o, p, d] = C::scalarLhsCref(Tpl::emptyTxt(), e, other, Tpl::emptyTxt(), Tpl::emptyTxt());
    return S(o) + "|" + S(p) + "|" + S(d);
  };
  EXPECT_EQ(lhs(cr("x")), "x||");
  // The address routine takes the array, the number of subscripts and then the subscripts. For
  // x[2] that is one subscript with value 2, hence "1, 2"; the dereference around it makes the
  // element assignable.
  EXPECT_EQ(lhs(cr(id("x", {ix(2)}))), "(*real_array_element_addr(&x, 1, 2))||");
  // A field of a function's record variable is the structure's field; an
  // element of an array field is written in the field's array, an element
  // of an array of records has no text here.
  EXPECT_EQ(lhs(cr(qual("a", id("b")))), "a.b||");
  EXPECT_EQ(lhs(cr(qual("a", id("b", {ix(2)})))), "(*real_array_element_addr(&a.b, 1, 2))||");
  EXPECT_EQ(lhs(cr(qual("a", id("b"), {ix(2)}))), "ONLY IDENT SUPPORTED||");
  EXPECT_EQ(lhs(cr(WILD{})), "ONLY IDENT SUPPORTED||");
  EXPECT_EQ(lhs(rc(1.0)), "ONLY IDENT SUPPORTED||");
}

// --- type words --------------------------------------------------------------------------

TEST_F(SimCodeCTest, TypeWords) {
  // The type's own path is A.B_c while its class state carries the path A. The expected struct
  // name A_B__c shows that the type's path is the one used.
  const ExpType rec = ET_COMPLEX{Absyn::QUALIFIED{"A", Absyn::IDENT{"B_c"}}, {}, ClassInf::RECORD{path("A")}};
  const ExpType ext = ET_COMPLEX{path("E"), {}, ClassInf::EXTERNAL_OBJ{path("E")}};
  // Column n of f holds the word for flag n: the short name, the C scalar type, the array type,
  // and last the type of the value itself, which is the array type for arrays and the scalar type
  // otherwise. The nested array row shows that the element type is found beneath both array
  // layers.
  const struct {
    ExpType t;
    const char* f[4];
  } rows[] = {
      {tInt(), {"integer", "modelica_integer", "integer_array", "modelica_integer"}},
      {tReal(), {"real", "modelica_real", "real_array", "modelica_real"}},
      {ET_BOOL{}, {"boolean", "modelica_boolean", "boolean_array", "modelica_boolean"}},
      {ET_STRING{}, {"string", "modelica_string", "string_array", "modelica_string"}},
      {tArr(tArr(tReal(), {2}), {3}), {"real", "modelica_real", "real_array", "real_array"}},
      {rec, {"struct A_B__c", "struct A_B__c", "struct A_B__c_array", "struct A_B__c"}},
      {ext, {"complex", "modelica_complex", "complex_array", "modelica_complex"}},
      {ET_OTHER{}, {"complex", "modelica_complex", "complex_array", "modelica_complex"}},
      // An enumeration is stored as its ordinal.
      {ET_ENUM{}, {"integer", "modelica_integer", "integer_array", "modelica_integer"}},
      {tArr(ET_ENUM{}, {2}), {"integer", "modelica_integer", "integer_array", "integer_array"}},
  };
  // Flags count from 1 and the column array from 0, hence f - 1. The flag is streamed into the
  // failure message because all four checks of a row share this one line.
  for (const auto& r : rows)
    for (long f = 1; f <= 4; ++f) EXPECT_EQ(S(C::expTypeFlag(Tpl::emptyTxt(), r.t, f)), r.f[f - 1]) << f;
  // Flag 0 selects none of the four words and leaves the text empty, without a marker.
  EXPECT_EQ(S(C::expTypeFlag(Tpl::emptyTxt(), tReal(), 0)), "");
  EXPECT_EQ(S(C::expTypeFromExpFlag(Tpl::emptyTxt(), ic(1), 5)), "modelica_integer");
  EXPECT_EQ(S(C::expType(Tpl::emptyTxt(), ET_BOOL{}, true)), "boolean_array");
  // The type of an if-expression is taken from its first branch: Integer 1 against Real 2 gives
  // "integer". The same rule decides the type of the result temporary in the if-expression tests.
  EXPECT_EQ(S(C::expTypeFromExpShort(Tpl::emptyTxt(), IFEXP{bcr("b"), ic(1), rc(2)})), "integer");
  EXPECT_EQ(S(C::expTypeFromExpModelica(Tpl::emptyTxt(), LBINARY{bcr("a"), AND{}, bcr("b")})), "modelica_boolean");
  // A relation reports the type of the operands it compares, here "real", whereas the logical
  // operation above reports Boolean. Code that needs the type of a relation's result cannot take
  // it from this word.
  EXPECT_EQ(S(C::expTypeFromExpShort(Tpl::emptyTxt(), less(cr("x"), cr("y")))), "real");
  EXPECT_EQ(S(C::expTypeFromExpShort(Tpl::emptyTxt(), bin(cr("x"), USERDEFINED{path("f")}, cr("y")))),
            "expTypeFromOpFlag:ERROR");
  EXPECT_EQ(S(C::expTypeFromExpShort(Tpl::emptyTxt(), TUPLE{{}})), "expTypeFromExpFlag:ERROR");
}

// --- expressions ------------------------------------------------------------------------------

TEST_F(SimCodeCTest, ConstantsAndMarkers) {
  // Every row must render without preparing statements or temporaries. The rows mix real values,
  // such as a Real 2 that keeps its decimal point as 2.0, with marker texts for forms that have no
  // rendering. The ASUB markers count the nesting: two constant positions around x give ASUB_2D,
  // four give ASUB_4D.
  const struct {
    DAE::Exp e;
    const char* out;
  } rows[] = {{ic(-3), "-3"},
              {rc(2), "2.0"},
              {bc(false), "(0)"},
              {bc(true), "(1)"},
              {TUPLE{{ic(1)}}, "UNKNOWN_EXP"},
              {END{}, "UNKNOWN_EXP"},
              {cr(WILD{}), "UNKNOWN RHS CREF: ONLY IDENT SUPPORTED"},
              {bin(cr("x"), UMINUS{tReal()}, cr("y")), "daeExpBinary:ERR"},
              {UNARY{UMINUS_ARR{ET_BOOL{}}, cr("x")}, "UMINUS_ARR_NOT_IMPLEMENTED"},
              {UNARY{UPLUS_ARR{ET_BOOL{}}, cr("x")}, "UPLUS_ARR_NOT_IMPLEMENTED"},
              {UNARY{NOT{}, cr("x")}, "daeExpUnary:ERR"},
              {LBINARY{bcr("a"), NOT{}, bcr("b")}, "daeExpLbinary:ERR"},
              {LUNARY{AND{}, bcr("a")}, ""},
              {SIZE{cr("x"), std::nullopt}, "size(X) not implemented"},
              {ASUB{ucall("f", {}), {cr("i")}}, "OTHER_ASUB"},
              {ASUB{cr("x"), {ic(2)}}, "ASUB_ARRAY"},
              {ASUB{ASUB{cr("x"), {ic(1)}}, {ic(2)}}, "ASUB_2D"},
              {ASUB{ASUB{ASUB{cr("x"), {ic(1)}}, {ic(2)}}, {ic(3)}}, "ASUB_3D"},
              {ASUB{ASUB{ASUB{ASUB{cr("x"), {ic(1)}}, {ic(2)}}, {ic(3)}}, {ic(4)}}, "ASUB_4D"},
              {ASUB{RANGE{tInt(), ic(1), std::nullopt, ic(3)}, {cr("i")}}, "ASUB_EASY_CASE"}};
  // A range used as a value is an array built before the expression.
  const R3 range = exp3(RANGE{tInt(), ic(1), std::nullopt, ic(3)}, sim);
  EXPECT_EQ(range.out, "tmp1");
  // The arguments are start, stop and step, in that order, then the address of the result. The
  // range 1:3 has no step, so 1 is filled in as the third argument.
  EXPECT_EQ(range.pre, "range_alloc_integer_array(1, 3, 1, &tmp1);\n");
  EXPECT_EQ(range.decls, "integer_array tmp1;\n");
  // One element of an array that a call yields.
  const R3 el = exp3(ASUB{ucall("f", {}, false, false, tArr(tReal(), {3})), {ic(2)}}, sim);
  // The call's statement stores a result structure in tmp1, and the array is its first field. The
  // element is then addressed through &tmp1.f_rettype_1, with one subscript of value 2.
  EXPECT_EQ(el.out, "(*real_array_element_addr(&tmp1.f_rettype_1, 1, 2))") << el.pre;
  // Each row starts again at tick 1 through exp3, so rows cannot influence one another. The
  // expected text is streamed on failure to tell which row broke.
  for (const auto& r : rows) {
    const R3 x = exp3(r.e, sim);
    EXPECT_EQ(x.out, r.out);
    EXPECT_EQ(x.pre, "") << r.out;
    EXPECT_EQ(x.decls, "") << r.out;
  }
  // Enumerations compare by their ordinals, in and outside simulation code.
  EXPECT_EQ(exp3(rel(cr("x"), LESS{ET_ENUM{}}, cr("y")), other).out, "(x < y)");
  EXPECT_EQ(exp3(rel(cr("x"), EQUAL{ET_ENUM{}}, cr("y")), sim).out, "(x == y)");
  EXPECT_EQ(exp3(rel(cr("x"), NEQUAL{ET_ENUM{}}, cr("y")), other).out, "(x != y)");
  // An enumeration literal is its ordinal, a qualified one too; a variable of
  // an enumeration type (no ordinal) is its name, without a cast in a
  // function, and read as an Integer from model data.
  const ExpType lit2 = ET_ENUM{2, path("E"), {}, {}};
  EXPECT_EQ(exp3(cr(qual("E", id("b", {}, lit2)), lit2), sim).out, "2");
  // The reference as a whole has an enumeration type without an ordinal; the 3 comes from the type
  // held by the innermost identifier c, reached through P and E.
  EXPECT_EQ(exp3(cr(qual("P", qual("E", id("c", {}, ET_ENUM{3, path("P.E"), {}, {}}))), ET_ENUM{}), other).out, "3");
  EXPECT_EQ(exp3(rel(cr("f", ET_ENUM{}), GREATER{ET_ENUM{}}, cr(qual("E", id("b", {}, lit2)), lit2)), other).out,
            "(f > 2)");
  EXPECT_EQ(exp3(cr("f", ET_ENUM{}), sim).out, "(modelica_integer)f");
  // Markers stand in the code only: nothing is queued.
  EXPECT_EQ(Error::printMessagesStr(), "");
}

TEST_F(SimCodeCTest, RightHandReferences) {
  // A plain name, the Integer cast, an element read, a slice, the array box.
  EXPECT_EQ(exp3(cr("x"), sim).out, "x");
  EXPECT_EQ(exp3(icr("n")).out, "(modelica_integer)n");
  EXPECT_EQ(exp3(bcr("b")).out, "b");
  EXPECT_EQ(exp3(cr(qual("a", id("b", {ix(1)})), tArr(tReal(), {2}))).out, "a.b");
  // A record variable of simulation code is assembled from its fields'
  // variables; in a function it is the C variable.
  const ExpType rec = ET_COMPLEX{path("R"), {ExpVar{"p", tReal()}, ExpVar{"n", tInt()}}, ClassInf::RECORD{path("R")}};
  const R3 a = exp3(cr(qual("m", id("st", {}, rec)), rec), sim);
  EXPECT_EQ(a.out, "tmp1");
  EXPECT_EQ(a.decls, "struct R tmp1;\n");
  // The members are filled one by one from separate model variables, whose C names start with $
  // and join their parts with $P: m.st.p is $m$Pst$Pp. The Integer member gets its cast just as a
  // lone Integer reference does.
  EXPECT_EQ(a.pre, "tmp1.p = $m$Pst$Pp;\ntmp1.n = (modelica_integer)$m$Pst$Pn;\n");
  EXPECT_EQ(exp3(cr(id("st", {}, rec), rec), other).out, "st");
  // An element of a record's array member is read from the member's array.
  EXPECT_EQ(exp3(cr(qual("data", id("alow", {ix(2)})), tReal())).out, "(*real_array_element_addr(&data.alow, 1, 2))");
  // The subscript is an expression of its own and keeps its Integer cast inside the argument list.
  // The element type picks the integer_array routine.
  EXPECT_EQ(exp3(cr(qual("r", id("n", {ix(icr("i"))})), tInt()), sim).out,
            "(*integer_array_element_addr(&r.n, 1, (modelica_integer)i))");
  EXPECT_EQ(exp3(cr(id("x", {ix(2), ix(icr("i"))}), tReal()), sim).out,
            "(*real_array_element_addr(&x, 2, 2, (modelica_integer)i))");
  const DAE::Exp slice = cr(id("x", {WHOLEDIM{}, ix(2)}), tArr(tReal(), {std::nullopt}));
  const R3 s = exp3(slice, other, 3);
  // The result takes its number before the index specification does, so with tick 3 the result is
  // tmp3 and the specification tmp4, although the specification is filled first in the statements.
  EXPECT_EQ(s.decls, "real_array tmp3;\nindex_spec_t tmp4;\n");
  // After the count of dimensions come three arguments for each: a size, the indices and a kind
  // letter. The whole dimension is (1), (0), 'W' and the fixed index 2 is (1), make_index_array(1,
  // 2), 'S'. The specification has to be filled before the copy that reads it.
  EXPECT_EQ(s.pre,
            "create_index_spec(&tmp4, 2, (1), (0), 'W', (1), make_index_array(1, 2), 'S');\n"
            "index_alloc_real_array(&x, &tmp4, &tmp3);\n");
  EXPECT_EQ(s.out, "tmp3");
  // In simulation code the same reference of array type is its box.
  const R3 b = exp3(slice, sim, 5);
  EXPECT_EQ(b.out, "tmp5");
  EXPECT_EQ(b.pre, "real_array_create(&tmp5, &x, 1, );\n");
  // A slice subscript takes a size temporary before the specification.
  const R3 sl = exp3(cr(id("x", {SLICE{cr("v", tArr(tInt(), {2}))}}), tArr(tReal(), {2})), other);
  // An index vector uses kind 'A' and its size is known only when the code runs, so tmp2 is
  // computed first, then the specification tmp3 that contains it, and last the result tmp1.
  EXPECT_EQ(sl.pre,
            "tmp2 = size_of_dimension_integer_array(v, 1);\n"
            "create_index_spec(&tmp3, 1, tmp2, integer_array_make_index_array(&v), 'A');\n"
            "index_alloc_real_array(&x, &tmp3, &tmp1);\n");
  // The box lists only the known sizes.
  const R3 box = exp3(cr("x", tArr(tReal(), {2, std::nullopt})), sim);
  EXPECT_EQ(box.pre, "real_array_create(&tmp1, &x, 2, 2);\n");
  EXPECT_EQ(exp3(cr("x", tArr(tReal(), {3, 4})), sim).pre, "real_array_create(&tmp1, &x, 2, 3, 4);\n");
  // size(x, 1).
  const R3 sz = exp3(SIZE{cr("x", tArr(tReal(), {3})), ic(1)}, other, 5);
  EXPECT_EQ(sz.out + "|" + sz.pre + "|" + sz.decls, "tmp5|tmp5 = size_of_dimension_real_array(x, 1);\n|modelica_integer tmp5;\n");
  // size(A): the vector of every size.
  const R3 all = exp3(SIZE{cr("m", tArr(tReal(), {std::nullopt, 2})), std::nullopt}, other, 2);
  // The vector has one element per dimension in the type, here two. Both sizes are read from the
  // array when the code runs, the second one too although the type already says 2.
  EXPECT_EQ(all.out + "|" + all.pre + "|" + all.decls,
            "tmp2|alloc_integer_array(&tmp2, 1, 2);\n"
            "*integer_array_element_addr1(&tmp2, 1, 1) = size_of_dimension_real_array(m, 1);\n"
            "*integer_array_element_addr1(&tmp2, 1, 2) = size_of_dimension_real_array(m, 2);\n|integer_array tmp2;\n");
  // An element of an array variable through its box, which names the
  // variable by its C name (the reference read at i keeps its Modelica name).
  const R3 el = exp3(ASUB{cr("x", tArr(tReal(), {10})), {cr("i")}}, sim, 4);
  EXPECT_EQ(el.out + "|" + el.pre, "(*real_array_element_addr(&tmp4, 1, i))|real_array_create(&tmp4, &$x, 1, 10);\n");
  // In a function an element of its own Integer vector at a constant
  // position is read as the subscripted reference (it may stand as a
  // subscript of another array).
  const DAE::Exp idx = cr("idx", tArr(tInt(), {3}));
  EXPECT_EQ(exp3(ASUB{idx, {ic(1)}}).out, "(*integer_array_element_addr(&idx, 1, 1))");
  // The inner element is rendered as a plain expression with no statement of its own, which is
  // what lets it stand inside the argument list of the outer address.
  EXPECT_EQ(exp3(ASUB{cr("a", tArr(tReal(), {3})), {ASUB{idx, {ic(3)}}}}).out,
            "(*real_array_element_addr(&a, 1, (*integer_array_element_addr(&idx, 1, 3))))");
  // diagonal of a vector known when the code runs.
  const R3 dg = exp3(CALL{Absyn::IDENT{"diagonal"}, {cr("v", tArr(tReal(), {2}))}, false, true,
                          tArr(tReal(), {2, 2}), DAE::InlineType::NO_INLINE});
  EXPECT_EQ(dg.out + "|" + dg.pre + "|" + dg.decls, "tmp1|diagonal_alloc_real_array(&v, &tmp1);\n|real_array tmp1;\n");
}

TEST_F(SimCodeCTest, Operators) {
  const DAE::Exp x = cr("x"), y = cr("y");
  EXPECT_EQ(exp3(add(x, y)).out, "(x + y)");
  EXPECT_EQ(exp3(bin(x, SUB{ET_STRING{}}, y)).out, "(x - y)");
  // Each operation writes its own parentheses, so nested trees keep their meaning in C without any
  // reasoning about precedence; the product inside the negation shows both pairs.
  EXPECT_EQ(exp3(neg(mul(x, y))).out, "(-(x * y))");
  EXPECT_EQ(exp3(UNARY{UPLUS{tReal()}, x}).out, "(x)");
  EXPECT_EQ(exp3(pow(x, y)).out, "pow((modelica_real)x, (modelica_real)y)");
  EXPECT_EQ(exp3(LBINARY{bcr("a"), OR{}, bcr("b")}).out, "(a || b)");
  EXPECT_EQ(exp3(LUNARY{NOT{}, bcr("a")}).out, "(!a)");
  // The checked forms: Real division, Integer product and power.
  EXPECT_EQ(exp3(div(x, y)).out, "checked_real_div(x, y, \"x / y\")");
  // The checked form is chosen by the operator's Integer type. The arguments stay ordinary Integer
  // expressions with their casts, and overflow is left to the routine to detect when the code
  // runs.
  EXPECT_EQ(exp3(bin(icr("i"), MUL{tInt()}, icr("j"))).out,
            "checked_integer_mul((modelica_integer)i, (modelica_integer)j)");
  EXPECT_EQ(exp3(bin(ic(2), POW{tInt()}, ic(3))).out, "checked_integer_pow(2, 3)");
  // The left operand is an Integer constant, but the operator is a Real power, so both sides are
  // cast to modelica_real and pow is used. The line before has the Integer operator and goes to
  // the checked routine.
  EXPECT_EQ(exp3(bin(ic(2), POW{tReal()}, rc(3))).out, "pow((modelica_real)2, (modelica_real)3.0)");
  // Strings and arrays through temporaries.
  const R3 s = exp3(bin(cr("s1", ET_STRING{}), ADD{ET_STRING{}}, cr("s2", ET_STRING{})));
  EXPECT_EQ(s.out + "|" + s.pre + "|" + s.decls, "tmp1|cat_modelica_string(&tmp1,&s1,&s2);\n|modelica_string tmp1;\n");
  const DAE::Exp A = cr("A", tArr(tReal(), {2})), B = cr("B", tArr(tReal(), {2}));
  // Both operands are Real arrays, yet the routine and the temporary are Integer ones: the type on
  // the operator decides. A tree whose operator type disagrees with its operands renders by the
  // operator.
  const R3 ai = exp3(bin(A, ADD_ARR{tArr(tInt(), {2})}, B));
  EXPECT_EQ(ai.pre + ai.decls, "add_alloc_integer_array(&A, &B, &tmp1);\ninteger_array tmp1;\n");
  // The inner sum is finished first and its tmp1 is then an operand of the subtraction, so the
  // statements must stay in this order. The outer operator carries a Boolean type, for which the
  // Real array routine is chosen.
  const R3 nested = exp3(bin(bin(A, ADD_ARR{tArr(tReal(), {2})}, B), SUB_ARR{ET_BOOL{}}, B));
  EXPECT_EQ(nested.pre, "add_alloc_real_array(&A, &B, &tmp1);\nsub_alloc_real_array(&tmp1, &B, &tmp2);\n");
  EXPECT_EQ(exp3(bin(A, MUL_ARRAY_SCALAR{tArr(tReal(), {2})}, cr("k"))).pre,
            "mul_alloc_real_array_scalar(&A, k, &tmp1);\n");
  EXPECT_EQ(exp3(bin(A, DIV_ARRAY_SCALAR{tArr(tReal(), {2})}, cr("k"))).pre,
            "div_alloc_real_array_scalar(&A, k, &tmp1);\n");
  // The scalar product of two vectors.
  EXPECT_EQ(exp3(bin(A, MUL_SCALAR_PRODUCT{tReal()}, B)).out, "mul_real_scalar_product(&A, &B)");
  EXPECT_EQ(exp3(bin(A, MUL_SCALAR_PRODUCT{tArr(tInt(), {2})}, B)).out, "mul_integer_scalar_product(&A, &B)");
  // A marker keeps the operands' statements.
  const R3 m = exp3(UNARY{UMINUS_ARR{ET_BOOL{}}, bin(A, ADD_ARR{tReal()}, B)});
  EXPECT_EQ(m.out + "|" + m.decls, "UMINUS_ARR_NOT_IMPLEMENTED|real_array tmp1;\n");
  // Negation and the element-wise operators make new arrays: an operand
  // (an input among them) keeps its elements.
  const R3 n = exp3(UNARY{UMINUS_ARR{tArr(tReal(), {2})}, A});
  EXPECT_EQ(n.out + "|" + n.pre + n.decls, "tmp1|usub_alloc_real_array(&A, &tmp1);\nreal_array tmp1;\n");
  EXPECT_EQ(exp3(UNARY{UMINUS_ARR{tArr(tInt(), {2})}, A}).pre, "usub_alloc_integer_array(&A, &tmp1);\n");
  // Unary plus on an array is the operand itself, with no temporary and no copy, unlike the
  // negation above which allocates.
  EXPECT_EQ(exp3(UNARY{UPLUS_ARR{tArr(tReal(), {2})}, A}).out, "A");
  const DAE::Exp k = cr("k");
  // Arrays are passed by address and scalars by value, in the order the operands are written, with
  // the result last. The routine's name follows that order too: A + k uses real_array_scalar and k
  // + A uses scalar_real_array, which matters for subtraction, division and power.
  const struct {
    DAE::Exp e;
    const char* pre;
  } ops[] = {{bin(A, MUL_ARR{tArr(tReal(), {2})}, B), "mul_alloc_real_array(&A, &B, &tmp1);\n"},
             {bin(A, MUL_ARR{tArr(tInt(), {2})}, B), "mul_alloc_integer_array(&A, &B, &tmp1);\n"},
             {bin(A, DIV_ARR{tArr(tReal(), {2})}, B), "div_alloc_real_array(&A, &B, &tmp1);\n"},
             {bin(A, ADD_ARRAY_SCALAR{tArr(tReal(), {2})}, k), "add_alloc_real_array_scalar(&A, k, &tmp1);\n"},
             {bin(k, ADD_SCALAR_ARRAY{tArr(tReal(), {2})}, A), "add_alloc_scalar_real_array(k, &A, &tmp1);\n"},
             {bin(A, SUB_ARRAY_SCALAR{tArr(tInt(), {2})}, k), "sub_alloc_integer_array_scalar(&A, k, &tmp1);\n"},
             {bin(k, SUB_SCALAR_ARRAY{tArr(tReal(), {2})}, A), "sub_alloc_scalar_real_array(k, &A, &tmp1);\n"},
             {bin(k, MUL_SCALAR_ARRAY{tArr(tReal(), {2})}, A), "mul_alloc_scalar_real_array(k, &A, &tmp1);\n"},
             {bin(k, DIV_SCALAR_ARRAY{tArr(tReal(), {2})}, A), "div_alloc_scalar_real_array(k, &A, &tmp1);\n"},
             {bin(A, POW_ARR2{tArr(tReal(), {2})}, B), "pow_elementwise_alloc_real_array(&A, &B, &tmp1);\n"},
             {bin(A, POW_ARRAY_SCALAR{tArr(tReal(), {2})}, k),
              "pow_elementwise_alloc_real_array_scalar(&A, k, &tmp1);\n"},
             {bin(k, POW_SCALAR_ARRAY{tArr(tReal(), {2})}, A),
              "pow_elementwise_alloc_scalar_real_array(k, &A, &tmp1);\n"},
             {bin(A, MUL_MATRIX_PRODUCT{tReal()}, B), "mul_alloc_real_matrix_product_smart(&A, &B, &tmp1);\n"}};
  // Each operation has to deliver its value in tmp1, so the expected out is fixed here and a row
  // lists only the statement that fills it.
  for (const auto& o : ops) {
    const R3 r = exp3(o.e);
    EXPECT_EQ(r.out + "|" + r.pre, std::string("tmp1|") + o.pre) << o.pre;
  }
  // An element-wise power of Integers has no form.
  EXPECT_EQ(exp3(bin(A, POW_ARR2{tArr(tInt(), {2})}, B)).out, "daeExpBinary:ERR");
}

TEST_F(SimCodeCTest, Relations) {
  const DAE::Exp x = cr("x"), y = cr("y");
  // In simulation code an ordering relation is a statement that writes its result into a Boolean
  // temporary, and the temporary is the value. Outside it the relation stays an ordinary C
  // expression.
  const R3 s = exp3(less(x, y), sim);
  EXPECT_EQ(s.out + "|" + s.pre + "|" + s.decls, "tmp1|RELATIONLESS(tmp1, x, y);\n|modelica_boolean tmp1;\n");
  EXPECT_EQ(exp3(less(x, y), other).out, "(x < y)");
  // An equality in simulation code: the abandoned attempt's temporary stays.
  const R3 eq = exp3(rel(x, EQUAL{tReal()}, y), sim);
  EXPECT_EQ(eq.out + "|" + eq.decls, "(x == y)|modelica_boolean tmp1;\n");
  const DAE::Exp a = bcr("a"), b = bcr("b");
  EXPECT_EQ(exp3(rel(a, GREATEREQ{ET_BOOL{}}, b), sim).pre, "RELATIONGREATEREQ(tmp1, a, b);\n");
  // One row per operator, one column per operand type. Booleans order false before true, so a < b
  // is !a && b, which holds only for a = 0 and b = 1. Strings go through strcmp, whose result is
  // zero for equal text; that is why equality negates it and inequality uses it as it is.
  const struct {
    Operator op;
    const char *num, *boolean, *str;
  } rows[] = {{LESS{}, "(x < y)", "(!a && b)", "(strcmp(s, t) < 0)"},
              {LESSEQ{}, "(x <= y)", "(!a || b)", "(strcmp(s, t) <= 0)"},
              {GREATER{}, "(x > y)", "(a && !b)", "(strcmp(s, t) > 0)"},
              {GREATEREQ{}, "(x >= y)", "(a || !b)", "(strcmp(s, t) >= 0)"},
              {EQUAL{}, "(x == y)", "((!a && !b) || (a && b))", "(!strcmp(s, t))"},
              {NEQUAL{}, "(x != y)", "((!a && b) || (a && !b))", "(strcmp(s, t))"}};
  // Returns a copy of the operator with its type replaced, so one row can be tried with three
  // operand types and the table stays unchanged. An operator alternative without a type member
  // passes through as it was, which the compile-time test allows for.
  const auto typed = [](Operator op, ExpType t) {
    return op.visit([&t](const auto& r) -> Operator {
      auto c = r;
      if constexpr (requires { c.type; }) c.type = t;
      return c;
    });
  };
  // The default context is used on purpose: with sim the ordering relations would turn into
  // statements and out would be a temporary's name instead of the texts in the table.
  for (const auto& r : rows) {
    EXPECT_EQ(exp3(rel(x, typed(r.op, tInt()), y)).out, r.num);
    EXPECT_EQ(exp3(rel(a, typed(r.op, ET_BOOL{}), b)).out, r.boolean);
    EXPECT_EQ(exp3(rel(cr("s", ET_STRING{}), typed(r.op, ET_STRING{}), cr("t", ET_STRING{}))).out, r.str);
  }
}

// The relations and step functions of the model's zero crossings read the
// runtime's values of the last event in every context of the model's code
// (functionODE writes its equations in the other context); inside noEvent()
// and with no crossing in force they compute their values.
TEST_F(SimCodeCTest, CrossingsKeepTheirEventValues) {
  const DAE::Exp x = cr("x"), y = cr("y");
  const DAE::Exp lt = less(x, y), fl = ucall("floor", {x}, false, true);
  const DAE::Exp rm = ucall("rem", {x, rc(3)}, false, true), in = ucall("integer", {x}, false, true, tInt());
  // The position in this list is the number written into the code: sample is 0, lt is 1, fl is 2,
  // rm is 3 and in is 4, which matches the numbers in HELDLESS and the sim_held calls below. The
  // list is in force while this object lives, so it needs a name that lasts to the end of the
  // test.
  const Codegen::ZeroCrossingScope crossings({ucall("sample", {rc(0), rc(1)}, false, true, ET_BOOL{}), lt, fl, rm, in});
  const struct {
    DAE::Exp e;
    const SimCode::Context& c;
    const char *out, *pre, *decls;
  } rows[] = {
      {lt, sim, "tmp1", "HELDLESS(tmp1, 1, x, y);\n", "modelica_boolean tmp1;\n"},
      {lt, other, "tmp1", "HELDLESS(tmp1, 1, x, y);\n", "modelica_boolean tmp1;\n"},
      {fl, other, "tmp1", "tmp1 = floor(x);\ntmp1 = sim_held_step(2, tmp1);\n", "modelica_real tmp1;\n"},
      {rm, disc, "tmp1", "tmp1 = modelica_rem_real(x, 3.0);\ntmp1 = sim_held_remainder(3, x, 3.0, tmp1);\n",
       "modelica_real tmp1;\n"},
      {in, sim, "tmp1", "tmp1 = modelica_integer_floor(x);\ntmp1 = sim_held_step(4, tmp1);\n",
       "modelica_integer tmp1;\n"},
      // No crossing: another relation, another argument.
      {less(y, x), sim, "tmp1", "RELATIONLESS(tmp1, y, x);\n", "modelica_boolean tmp1;\n"},
      {less(y, x), other, "(y < x)", "", ""},
      {ucall("floor", {y}, false, true), other, "tmp1", "tmp1 = floor(y);\n", "floor_rettype tmp1;\n"},
      // The relation inside noEvent().
      {ucall("noEvent", {lt}, false, true, ET_BOOL{}), other, "tmp1", "tmp1 = noEvent((x < y));\n",
       "noEvent_rettype tmp1;\n"},
  };
  // All three texts are compared as one string, so a crossing that rendered properly but left an
  // extra temporary behind would still fail.
  for (const auto& r : rows) {
    const R3 got = exp3(r.e, r.c);
    EXPECT_EQ(got.out + "|" + got.pre + "|" + got.decls, std::string(r.out) + "|" + r.pre + "|" + r.decls);
  }
}

TEST_F(SimCodeCTest, IfExpressions) {
  const R3 r = exp3(IFEXP{bcr("b"), rc(1), rc(2)}, other, 7);
  EXPECT_EQ(r.decls, "modelica_boolean tmp7;\nmodelica_real tmp8;\n");
  // The condition is stored in tmp7 and the result in tmp8. Each branch assigns the result inside
  // its own block, so only the statements of the chosen branch run.
  EXPECT_EQ(r.pre, "tmp7 = b;\nif (tmp7) {\n  tmp8 = 1.0;\n} else {\n  tmp8 = 2.0;\n}\n");
  EXPECT_EQ(r.out, "tmp8");
  EXPECT_EQ(exp3(IFEXP{bcr("b"), ic(1), rc(2)}).decls, "modelica_boolean tmp1;\nmodelica_integer tmp2;\n");
  // A negation that alias elimination built carries no type: the temporary
  // takes the else branch's (a model of a loop through an if-equation).
  const DAE::Exp negx = UNARY{UMINUS{ET_OTHER{}}, cr("x")};
  EXPECT_EQ(exp3(IFEXP{bcr("b"), negx, bin(negx, SUB{tReal()}, cr("y"))}).decls,
            "modelica_boolean tmp1;\nmodelica_real tmp2;\n");
  // A nested if-expression and a call stand inside their branches.
  const R3 n = exp3(IFEXP{bcr("b"), IFEXP{bcr("c"), ucall("f", {}), rc(0)}, rc(2)});
  // Numbers go out in nesting order: tmp1 and tmp2 for the outer condition and result, tmp3 and
  // tmp4 for the inner ones, tmp5 for the call. The call sits in the innermost block, so f runs
  // only when both b and c are true.
  EXPECT_EQ(n.pre,
            "tmp1 = b;\nif (tmp1) {\n  tmp3 = c;\n  if (tmp3) {\n    tmp5 = _f();\n    tmp4 = tmp5.f_rettype_1;\n"
            "  } else {\n    tmp4 = 0.0;\n  }\n  tmp2 = tmp4;\n} else {\n  tmp2 = 2.0;\n}\n");
}

TEST_F(SimCodeCTest, Reductions) {
  // sum(i for i in 1:3): the accumulator starts at 0 before the loop, each
  // pass evaluates the body into a temporary and adds it.
  const DAE::Exp range = RANGE{tInt(), ic(1), std::nullopt, ic(3)};
  // Here tmp1 holds the value of the body in one pass, tmp2 the running sum and tmp3 a saved
  // memory state. The loop's start, step and stop follow as tmp4, tmp5 and tmp6.
  const R3 s = exp3(REDUCTION{path("sum"), icr("i"), "i", range});
  EXPECT_EQ(s.out, "tmp2");
  // Searching backwards from position 0 can match only at the very beginning, so this idiom means
  // "starts with". It leaves the later declarations unchecked while fixing the order of the first
  // three.
  EXPECT_EQ(s.decls.rfind("modelica_integer tmp1;\nmodelica_integer tmp2;\nstruct state_s tmp3;\n", 0), 0u) << s.decls;
  EXPECT_EQ(s.pre.rfind("tmp2 = 0;\n", 0), 0u) << s.pre;
  EXPECT_NE(s.pre.find("for (i = tmp4; in_range_integer(i, tmp4, tmp5, tmp6); i += tmp5) {"), std::string::npos) << s.pre;
  EXPECT_NE(s.pre.find("tmp1 = (modelica_integer)i;\n    tmp2 = ((modelica_integer)tmp2 + (modelica_integer)tmp1);"),
            std::string::npos)
      << s.pre;
  // max and min of Reals start at the infinities and combine by the call.
  const R3 m = exp3(REDUCTION{path("max"), cr(id("x", {ix(icr("i"))})), "i", range});
  // Starting from minus infinity lets the first element replace it whatever its value. A range
  // without elements would leave the accumulator at that start value, since nothing is combined
  // with it; min mirrors this with plus infinity.
  EXPECT_EQ(m.pre.rfind("tmp2 = (-HUGE_VAL);\n", 0), 0u) << m.pre;
  EXPECT_NE(m.pre.find("max(tmp2, tmp1)"), std::string::npos) << m.pre;
  EXPECT_EQ(exp3(REDUCTION{path("min"), cr("x"), "i", range}).pre.rfind("tmp2 = HUGE_VAL;\n", 0), 0u);
  // An array constructor by iterator counts the passes, allocates the array
  // and fills it in a second pass; one whose elements are of sizes the type
  // does not tell has no C text here.
  const R3 a = exp3(REDUCTION{path("array"), icr("i"), "i", range});
  // The first loop counts passes in tmp1, the array tmp3 is allocated with that count, and the
  // second loop uses tmp2 as the position. For 1:3 the count ends at 3 and the position runs 1, 2,
  // 3, being raised before each store because elements are numbered from 1.
  EXPECT_EQ(a.out, "tmp3");
  EXPECT_EQ(a.pre.rfind("tmp1 = 0;\n", 0), 0u) << a.pre;
  EXPECT_NE(a.pre.find("alloc_integer_array(&tmp3, 1, tmp1);\ntmp2 = 0;\n"), std::string::npos) << a.pre;
  EXPECT_NE(a.pre.find("tmp1 = ((modelica_integer)tmp1 + 1);"), std::string::npos) << a.pre;
  EXPECT_NE(a.pre.find("tmp2 = ((modelica_integer)tmp2 + 1);\n    "
                       "(*integer_array_element_addr(&tmp3, 1, (modelica_integer)tmp2)) = (modelica_integer)i;"),
            std::string::npos)
      << a.pre;
  // An array constructor of array constructors: the length of the inner one
  // counted in the first pass of the outer one, the matrix allocated from
  // both counts, every pass of the inner one checked against the length.
  const R3 nested = exp3(REDUCTION{path("array"), REDUCTION{path("array"), icr("i"), "i", range}, "j", range});
  // In the nested form tmp1 and tmp2 are the outer count and position, tmp4 is the row length and
  // tmp5 the position within a row. The row length is counted only while tmp1 equals 1, that is in
  // the first outer pass.
  EXPECT_EQ(nested.out, "tmp3");
  // The two checks catch different rows. With a length of 3, a fourth element fails tmp5 <= tmp4
  // before it would be stored beyond its row, and a row of two elements fails the equality after
  // its loop. Only characteristic lines are searched for, as the full text is long.
  for (const char* line : {"    if (((modelica_integer)tmp1 == 1)) {\n      tmp4 = 0;\n",
                           "alloc_integer_array(&tmp3, 2, tmp1, tmp4);\n",
                           "        if (!(((modelica_integer)tmp5 <= (modelica_integer)tmp4))) {\n",
                           "(*integer_array_element_addr(&tmp3, 2, (modelica_integer)tmp2, (modelica_integer)tmp5)) = "
                           "(modelica_integer)i;\n",
                           "    if (!(((modelica_integer)tmp5 == (modelica_integer)tmp4))) {\n"
                           "      init_modelica_string(&tmp23,\"array constructor elements differ in size\");\n"})
    EXPECT_NE(nested.pre.find(line), std::string::npos) << line << nested.pre;
}

TEST_F(SimCodeCTest, Calls) {
  const DAE::Exp x = cr("x");
  // A user's function is called with a leading underscore and its value read from the first result
  // field; its path is also part of the type name, underscores doubled, so my_pkg.my_fun gives
  // my__pkg_my__fun_rettype. Built-ins with a known result type take a plain temporary, while the
  // others declare a temporary of type <name>_rettype.
  const struct {
    DAE::Exp call;
    const char *out, *pre, *decls;
  } rows[] = {
      {ucall("pre", {icr("n")}, false, true), "tmp1", "tmp1 = (modelica_integer)pre(n);\n", "modelica_integer tmp1;\n"},
      {ucall("pre", {cr(id("v", {ix(1)}))}, false, true), "tmp1", "tmp1 = pre(v);\n", "modelica_real tmp1;\n"},
      // pre of an expression reads the pre values of its variables (a
      // constant is its own); change reads the variable's own slot, not a cast.
      {ucall("pre", {rc(1)}, false, true), "1.0", "", ""},
      {ucall("pre", {DAE::BINARY{x, DAE::ADD{DAE::ET_REAL{}}, rc(1)}}, false, true), "(tmp1 + 1.0)",
       "tmp1 = pre(x);\n", "modelica_real tmp1;\n"},
      {ucall("change", {icr("n")}, false, true), "tmp1", "tmp1 = change(n);\n", "modelica_boolean tmp1;\n"},
      {ucall("abs", {icr("n")}, false, true), "tmp1", "tmp1 = fabs((modelica_integer)n);\n",
       "modelica_integer tmp1;\n"},
      {ucall("max", {x, cr("y")}, false, true), "tmp1", "tmp1 = max(x, y);\n", "max_rettype tmp1;\n"},
      {ucall("max", {cr("v", tArr(tReal(), {3}))}, false, true), "tmp1", "tmp1 = max_real_array(&v);\n",
       "modelica_real tmp1;\n"},
      {ucall("transpose", {cr("m", tArr(tReal(), {2, 2}))}, false, true), "tmp1",
       "transpose_alloc_real_array(&m, &tmp1);\n", "real_array tmp1;\n"},
      {ucall("String", {x, ic(0), bc(true), ic(6)}, false, true), "tmp1",
       "modelica_real_to_modelica_string(&tmp1, x, 0, (1), 6);\n", "modelica_string tmp1;\n"},
      {ucall("sin", {x}, false, true), "tmp1", "tmp1 = sin(x);\n", "sin_rettype tmp1;\n"},
      // The ordinal of an enumeration value is the value the code holds (an
      // Integer_rettype temporary did not build).
      {ucall("Integer", {cr("e", ET_ENUM{std::nullopt, path("E"), {"a", "b"}, {}})}, false, true),
       "((modelica_integer)(e))", "", ""},
      {ucall("abs", {x}), "tmp1.abs_rettype_1", "tmp1 = _abs(x);\n", "abs_rettype tmp1;\n"},
      {CALL{Absyn::QUALIFIED{"my_pkg", Absyn::IDENT{"my_fun"}}, {x, ic(2)}, false, false, tReal(),
            InlineType::NO_INLINE},
       "tmp1.my__pkg_my__fun_rettype_1", "tmp1 = _my__pkg_my__fun(x, 2);\n", "my__pkg_my__fun_rettype tmp1;\n"},
      {ucall("g", {x}, true, true), "tmp1", "tmp1 = g(x);\n", "g_rettype tmp1;\n"},
      {ucall("print", {}, false, false, ET_NORETCALL{}), "/* NORETCALL */", "_print();\n", ""},
      // Built-ins whose runtime routines have other names, with their checks,
      // into a temporary of the call's type.
      {ucall("div", {icr("n"), ic(3)}, false, true, tInt()), "tmp1",
       "tmp1 = modelica_div_integer((modelica_integer)n, 3);\n", "modelica_integer tmp1;\n"},
      {ucall("mod", {icr("n"), icr("k")}, false, true, tInt()), "tmp1",
       "tmp1 = modelica_mod_integer((modelica_integer)n, (modelica_integer)k);\n", "modelica_integer tmp1;\n"},
      {ucall("rem", {x, rc(3)}, false, true), "tmp1", "tmp1 = modelica_rem_real(x, 3.0);\n", "modelica_real tmp1;\n"},
      {ucall("arctan", {x}, false, true), "tmp1", "tmp1 = atan(x);\n", "modelica_real tmp1;\n"},
      {ucall("ln", {x}, false, true), "tmp1", "tmp1 = log(x);\n", "modelica_real tmp1;\n"},
      // min of an array; min of Integers is an Integer (it serves as an index).
      {ucall("min", {cr("v", tArr(tReal(), {3}))}, false, true), "tmp1", "tmp1 = min_real_array(&v);\n",
       "modelica_real tmp1;\n"},
      {ucall("min", {icr("k"), ic(4)}, false, true, tInt()), "tmp1", "tmp1 = min((modelica_integer)k, 4);\n",
       "modelica_integer tmp1;\n"},
      // delay(k, x, d, dmax) reads the run's store of delayed values.
      {ucall("delay", {ic(0), x, rc(0.25), rc(0.25)}, false, true), "tmp1", "tmp1 = delayImpl(0, x, time, 0.25);\n",
       "modelica_real tmp1;\n"},
      // The array built-ins with the runtime's routines, arrays by address
      // (no <name>_rettype is declared for them anywhere).
      {ucall("sum", {cr("v", tArr(tReal(), {std::nullopt}))}, false, true), "tmp1", "tmp1 = sum_real_array(&v);\n",
       "modelica_real tmp1;\n"},
      {ucall("product", {cr("k", tArr(tInt(), {3}))}, false, true, tInt()), "tmp1",
       "tmp1 = product_integer_array(&k);\n", "modelica_integer tmp1;\n"},
      {ucall("fill", {x, icr("n"), ic(2)}, false, true, tArr(tReal(), {std::nullopt, 2})), "tmp1",
       "alloc_real_array(&tmp1, 2, (int)((modelica_integer)n), (int)(2));\nfill_real_array(&tmp1, x);\n",
       "real_array tmp1;\n"},
      {ucall("zeros", {ic(3)}, false, true, tArr(tInt(), {3})), "tmp1",
       "alloc_integer_array(&tmp1, 1, (int)(3));\nfill_integer_array(&tmp1, 0);\n", "integer_array tmp1;\n"},
      {ucall("linspace", {rc(0), x, ic(3)}, false, true, tArr(tReal(), {3})), "tmp1",
       "alloc_real_array(&tmp1, 1, (int)(3));\nlinspace_real_array(0.0, x, (int)(3), &tmp1);\n", "real_array tmp1;\n"},
      {ucall("cat", {ic(1), cr("v", tArr(tReal(), {std::nullopt})), cr("w", tArr(tReal(), {1}))}, false, true,
             tArr(tReal(), {std::nullopt})),
       "tmp1", "cat_alloc_real_array((int)(1), &tmp1, 2, &v, &w);\n", "real_array tmp1;\n"},
      {ucall("cross", {cr("v", tArr(tReal(), {std::nullopt})), cr("w", tArr(tReal(), {3}))}, false, true, tArr(tReal(), {3})),
       "tmp1", "cross_alloc_real_array(&v, &w, &tmp1);\n", "real_array tmp1;\n"},
      {ucall("matrix", {cr("v", tArr(tReal(), {std::nullopt}))}, false, true, tArr(tReal(), {std::nullopt, 1})), "tmp1",
       "alloc_real_array(&tmp1, 2, size_of_dimension_real_array(v, 1), 1);\nmatrix_real_array(&v, &tmp1);\n",
       "real_array tmp1;\n"},
      // identity and String of a size: the size has no type word of its own.
      {ucall("identity", {SIZE{cr("v", tArr(tReal(), {std::nullopt})), ic(1)}}, false, true, tArr(tInt(), {std::nullopt, std::nullopt})), "tmp2",
       "tmp1 = size_of_dimension_real_array(v, 1);\nidentity_alloc_integer_array(tmp1, &tmp2);\n",
       "modelica_integer tmp1;\ninteger_array tmp2;\n"},
      {ucall("String", {SIZE{cr("v", tArr(tReal(), {std::nullopt})), ic(1)}, ic(0), bc(true), ic(0)}, false, true,
             DAE::ET_STRING{}),
       "tmp1",
       "tmp2 = size_of_dimension_real_array(v, 1);\nmodelica_integer_to_modelica_string(&tmp1, tmp2, 0, (1), 0);\n",
       "modelica_string tmp1;\nmodelica_integer tmp2;\n"},
  };
  // The rows use the function context and tick 1. For nested arguments the numbers show which
  // temporary was taken first: in String of a size the result is tmp1 although tmp2 is computed
  // before it, while identity takes its argument's number first.
  for (const auto& r : rows) {
    const R3 c = exp3(r.call);
    EXPECT_EQ(c.out, r.out) << r.pre;
    EXPECT_EQ(c.pre, r.pre);
    EXPECT_EQ(c.decls, r.decls) << r.pre;
  }
}

TEST_F(SimCodeCTest, CastsArraysMatricesStrings) {
  EXPECT_EQ(exp3(CAST{tInt(), cr("x")}).out, "((modelica_int)x)");
  EXPECT_EQ(exp3(CAST{tReal(), icr("i")}).out, "((modelica_real)(modelica_integer)i)");
  // An array cannot be converted by a C cast, so a new Real array is filled from the Integer one
  // and becomes the value; the source array is passed by address.
  const R3 ca = exp3(CAST{tArr(tReal(), {2}), cr("a", tArr(tInt(), {2}))});
  EXPECT_EQ(ca.pre + ca.decls, "cast_integer_array_to_real(&a, &tmp1);\nreal_array tmp1;\n");
  EXPECT_EQ(exp3(CAST{ET_BOOL{}, icr("i")}).out, "");
  // The flag in the middle says that the elements are scalars and selects the scalar routine. Its
  // arguments are the result's address, the element count and then the elements, so the count must
  // agree with the list, here 3.
  const R3 a = exp3(ARRAY{tArr(tReal(), {3}), true, {rc(1), cr("y"), ic(3)}}, other, 7);
  EXPECT_EQ(a.out + "|" + a.pre, "tmp7|array_alloc_scalar_real_array(&tmp7, 3, 1.0, y, 3);\n");
  // An empty array has no element list.
  EXPECT_EQ(exp3(ARRAY{tArr(tReal(), {0}), false, {}}).pre, "array_alloc_real_array(&tmp1, 0);\n");
  // [a, b; c, d].
  const ExpType mt = tArr(tReal(), {2, 2});
  // Each scalar is promoted to a two-dimensional array, the elements of a row are joined along
  // dimension 2 and the rows then along dimension 1. The temporaries are tmp1 for row one with its
  // elements tmp2 and tmp3, tmp4 for row two with tmp5 and tmp6, and tmp7 for the matrix.
  const R3 m = exp3(MATRIX{mt, 2, {{{cr("a"), true}, {cr("b"), true}}, {{cr("c"), true}, {cr("d"), true}}}});
  std::string decls;
  for (int i = 1; i <= 7; ++i) decls += "real_array tmp" + std::to_string(i) + ";\n";
  EXPECT_EQ(m.decls, decls);
  EXPECT_EQ(m.pre,
            "promote_scalar_real_array(a, 2, &tmp2);\npromote_scalar_real_array(b, 2, &tmp3);\n"
            "promote_scalar_real_array(c, 2, &tmp5);\npromote_scalar_real_array(d, 2, &tmp6);\n"
            "cat_alloc_real_array(2, &tmp1, 2, &tmp2, &tmp3);\ncat_alloc_real_array(2, &tmp4, 2, &tmp5, &tmp6);\n"
            "cat_alloc_real_array(1, &tmp7, 2, &tmp1, &tmp4);\n");
  EXPECT_EQ(m.out, "tmp7");
  // A row without elements leaves nothing to join, so the matrix is allocated directly with no
  // rows and one column.
  EXPECT_EQ(exp3(MATRIX{mt, 0, {{}}}).pre, "alloc_real_array(&tmp1, 2, 0, 1);\n");
  // An element marked as not scalar is promoted by the array routine and passed by address. Even a
  // single row goes through both joins, so the result is tmp6 and not the row tmp4.
  EXPECT_EQ(exp3(MATRIX{mt, 1, {{{cr("v", tArr(tReal(), {2})), false}}}}, other, 4).pre,
            "promote_real_array(&v, 2, &tmp5);\ncat_alloc_real_array(2, &tmp4, 1, &tmp5);\n"
            "cat_alloc_real_array(1, &tmp6, 1, &tmp4);\n");
  // Strings: the value's quotes, backslashes and control bytes are escaped.
  const R3 s = exp3(sc("a\nb"), other, 3);
  EXPECT_EQ(s.out + "|" + s.pre + "|" + s.decls, "tmp3|init_modelica_string(&tmp3,\"a\\nb\");\n|modelica_string tmp3;\n");
  // A control byte without a short escape is written as three octal digits. C reads at most three,
  // so a digit that follows in the string cannot become part of the escape, which a hexadecimal
  // escape would not guarantee.
  EXPECT_EQ(exp3(sc("q\"b\\s\tz\x01")).pre, "init_modelica_string(&tmp1,\"q\\\"b\\\\s\\tz\\001\");\n");
  // This entry point is called without exp3, so the counter has to be reset by hand to make the
  // name predictable.
  System::tmpTickReset(1);
  EXPECT_EQ(S(C::daeExpToString(Tpl::emptyTxt(), sc("ab"))), "tmp1");
}

// --- statements ---------------------------------------------------------------------------------

TEST_F(SimCodeCTest, AssignmentsAndMarkers) {
  // The overview's output assignment, with empty declarations.
  EXPECT_EQ(stmt(assign(cr("x"), mul(cr("a"), cr("b")))), std::make_pair(std::string("x = (a * b);"), std::string()));
  // A wildcard target drops the value but not the call, which may have effects of its own. The
  // next line shows the other side: a constant assigned to a wildcard has nothing to run and
  // writes no text.
  EXPECT_EQ(stmt(assign(cr(WILD{}), ucall("f", {cr("x")}))).first, "tmp1 = _f(x);\n");
  EXPECT_EQ(stmt(assign(cr(WILD{}), rc(1))).first, "");
  // Case 10: the target's statements first.
  EXPECT_EQ(stmt(assign(ASUB{ucall("f", {}), {cr("i")}}, ucall("g", {}))).first, "tmp1 = _g();\nOTHER_ASUB = tmp1.g_rettype_1;");
  const Statement tuple = Algorithm::STMT_TUPLE_ASSIGN{tReal(), {cr("a"), cr("b")}, ucall("f", {cr("x")}, true)};
  // The call runs once into a structure, and each target then copies its own field, targ1 for the
  // first and targ2 for the second. Taking the fields by position is what allows a target to be
  // left out further down.
  EXPECT_EQ(stmt(tuple, other, 3).first, "tmp3 = _f(x);\na = tmp3.targ1;\nb = tmp3.targ2;");
  // An element at a run-time position takes its output where its
  // expression places it; the outputs after it keep their numbers.
  const Statement element = Algorithm::STMT_TUPLE_ASSIGN{
      tReal(), {cr("a"), ASUB{cr("v", tArr(tReal(), {3})), {cr("i")}}, cr("c")}, ucall("f", {}, true)};
  EXPECT_EQ(stmt(element).first,
            "tmp1 = _f();\na = tmp1.targ1;\n(*real_array_element_addr(&v, 1, i)) = tmp1.targ2;\nc = tmp1.targ3;");
  // A tuple assignment is rendered only from a call on the right; with a plain reference there the
  // statement becomes a C comment, as it does for the statement kinds below.
  EXPECT_EQ(stmt(Algorithm::STMT_TUPLE_ASSIGN{tReal(), {cr("a")}, cr("b")}).first,
            "/* not implemented alg statement*/");
  EXPECT_EQ(stmt(Algorithm::STMT_REINIT{cr("x"), rc(1)}),
            std::make_pair(std::string("/* not implemented alg statement*/"), std::string()));
  EXPECT_EQ(stmt(Algorithm::STMT_TERMINATE{sc("t")}).first, "/* not implemented alg statement*/");
  // break leaves the loop; return goes to the copies of a function's outputs.
  EXPECT_EQ(stmt(Algorithm::STMT_BREAK{}).first, "break;");
  EXPECT_EQ(stmt(Algorithm::STMT_RETURN{}).first, "goto _return;");
  // An output left out of a tuple keeps its number.
  const Statement dropped = Algorithm::STMT_TUPLE_ASSIGN{tReal(), {cr(WILD{}), cr("b"), cr(WILD{})}, ucall("f", {}, true)};
  EXPECT_EQ(stmt(dropped).first, "tmp1 = _f();\nb = tmp1.targ2;");
  EXPECT_EQ(stmt(Algorithm::STMT_ASSERT{less(cr("x"), rc(1)), cr("m", ET_STRING{})}).first,
            "if (!((x < 1.0))) {\n  modelica_assert_failed(m);\n}\n");
  // The source comes first and the target second, the reverse of the assignment's own order. The
  // elements are copied into the target's existing storage.
  EXPECT_EQ(stmt(Algorithm::STMT_ASSIGN_ARR{tArr(tReal(), {2}), id("x"), cr("y", tArr(tReal(), {2}))}).first,
            "copy_real_array_data(&y, &x);");
  // A statement after unfinished text starts a new line.
  System::tmpTickReset(1);
  // The text passed in ends in the middle of a line, which stmt cannot produce since it starts
  // from an empty text; hence the direct call.
  auto [o, d] = C::algStatement(Tpl::writeStr(Tpl::emptyTxt(), "a"), assign(cr("x"), rc(1)), other, Tpl::emptyTxt());
  EXPECT_EQ(S(o), "a\nx = 1.0;");
}

TEST_F(SimCodeCTest, IfWhileFor) {
  const Statement y1 = assign(cr("y"), ic(1));
  const DAE::Exp c = rel(cr("x"), GREATER{tReal()}, ic(0));
  EXPECT_EQ(stmt(Algorithm::STMT_IF{c, {y1}, Algorithm::NOELSE{}}).first, "if ((x > 0)) {\n  y = 1;\n}\n");
  EXPECT_EQ(stmt(Algorithm::STMT_IF{c, {}, Algorithm::NOELSE{}}).first, "if ((x > 0)) {\n}\n");
  // A statement that writes nothing (a when outside event code) leaves no
  // empty line.
  const Statement quiet = Algorithm::STMT_WHEN{bcr("a"), {y1}, std::nullopt, {0}};
  EXPECT_EQ(stmt(Algorithm::STMT_IF{bcr("c"), {y1, quiet, y1}, Algorithm::NOELSE{}}, sim).first,
            "if (c) {\n  y = 1;\n  y = 1;\n}\n");
  const Algorithm::Else chain = Algorithm::ELSEIF{bcr("c2"), {assign(cr("y"), ic(2))}, Algorithm::ELSE{{assign(cr("y"), ic(3))}}};
  // An else-if is written as an if nested in an else block. Every such part therefore closes two
  // braces, its own and the surrounding else's, and the closing braces gather at the end of the
  // chain.
  EXPECT_EQ(stmt(Algorithm::STMT_IF{bcr("c1"), {y1, y1}, chain}).first,
            "if (c1) {\n  y = 1;\n  y = 1;\n}\nelse {\nif (c2) {\n  y = 2;\n}\nelse {\n  y = 3;\n}\n}");
  // A while condition's statements run inside the loop.
  EXPECT_EQ(stmt(Algorithm::STMT_WHILE{less(cr("x"), ucall("f", {})), {y1}}).first,
            "while (1) {\n  tmp1 = _f();\n  if (!(x < tmp1.f_rettype_1)) break;\n  y = 1;\n}");
  const Statement loop =
      Algorithm::STMT_FOR{tInt(), false, "i", RANGE{tInt(), ic(1), std::nullopt, icr("n")}, {y1}};
  const auto [lt, ld] = stmt(loop);
  EXPECT_EQ(ld, "struct state_s tmp1;\nmodelica_integer tmp2;\nmodelica_integer tmp3;\nmodelica_integer tmp4;\n");
  // Start, step and stop are evaluated once, before the loop, so a body that changes n does not
  // change the number of passes; a missing step becomes 1. The iterator is declared in a block of
  // its own and hides an outer i. Memory taken during a pass is given back at the end of that
  // pass.
  EXPECT_EQ(lt,
            "tmp2 = 1; tmp3 = (1); tmp4 = (modelica_integer)n;\n{\nmodelica_integer i;\n\n"
            "  for (i = tmp2; in_range_integer(i, tmp2, tmp3, tmp4); i += tmp3) {\n"
            "    tmp1 = get_memory_state();\n    y = 1;\n    restore_memory_state(tmp1);\n  }\n} /*end for*/");
  const Statement rloop = Algorithm::STMT_FOR{tReal(), false, "r", RANGE{tReal(), rc(0), rc(0.5), rc(1)}, {}};
  EXPECT_NE(stmt(rloop).first.find("in_range_real(r, tmp2, tmp3, tmp4)"), std::string::npos);
  const Statement aloop = Algorithm::STMT_FOR{tReal(), false, "e", cr("v", tArr(tReal(), {3})), {y1}};
  const auto [at, ad] = stmt(aloop, other);
  EXPECT_EQ(ad, "struct state_s tmp1;\nint tmp2;\nmodelica_real tmp3;\n");
  // The counter tmp2 runs from 1, as elements are numbered, and each pass copies the current
  // element into e. The size is part of the loop condition and is read anew in every pass.
  EXPECT_EQ(at,
            "{\nmodelica_real e;\n\n  for (tmp2 = 1; tmp2 <= size_of_dimension_real_array(v, 1); ++tmp2) {\n"
            "    tmp1 = get_memory_state();\n    e = *(real_array_element_addr1(&v, 1, tmp2));\n    y = 1;\n"
            "    restore_memory_state(tmp1);\n  }\n} /* end for*/");
}

TEST_F(SimCodeCTest, WhenStatements) {
  const Statement body = assign(cr("y"), ic(1));
  const Statement single = Algorithm::STMT_WHEN{less(cr("x"), rc(1)), {body}, std::nullopt, {0}};
  // The condition is first stored in the helper variable whose number the statement carries, here
  // 0, and the body is guarded by the edge of that variable and not by the condition itself. It
  // thus runs when the condition becomes true and not while it stays true.
  EXPECT_EQ(stmt(single, disc).first,
            "RELATIONLESS(tmp1, x, 1.0);\nlocalData->helpVars[0] = tmp1;\nif (edge(localData->helpVars[0])) {\n"
            "  y = 1;\n}\n");
  EXPECT_EQ(stmt(single, sim).first, "");
  EXPECT_EQ(stmt(single, other).first, "");
  const Statement arrWhen = Algorithm::STMT_WHEN{arr({bcr("a"), bcr("b")}), {}, std::nullopt, {5, 6}};
  // A vector of conditions pairs its elements with the listed helper numbers by position, a with 5
  // and b with 6. Any one of them becoming true triggers the body.
  EXPECT_EQ(stmt(arrWhen, disc).first,
            "localData->helpVars[5] = a;\nlocalData->helpVars[6] = b;\n"
            "if (edge(localData->helpVars[5]) || edge(localData->helpVars[6])) {\n}\n");
  EXPECT_EQ(stmt(Algorithm::STMT_WHEN{bcr("a"), {}, std::nullopt, {}}, disc).first, "if () {\n}\n");
  EXPECT_EQ(stmt(Algorithm::STMT_WHEN{bcr("a"), {}, std::nullopt, {1, 2}}, disc).first,
            "if (edge(localData->helpVars[1]) || edge(localData->helpVars[2])) {\n}\n");
  const Statement e2 = Algorithm::STMT_WHEN{bcr("d"), {body}, std::nullopt, {4}};
  const Statement chain = Algorithm::STMT_WHEN{bcr("c"), {body}, e2, {3}};
  // All helper variables of the chain are updated before the first edge is tested. The else-when
  // part's variable is therefore current even when the first part is the one that fires.
  EXPECT_EQ(stmt(chain, disc).first,
            "localData->helpVars[3] = c;\nlocalData->helpVars[4] = d;\nif (edge(localData->helpVars[3])) {\n"
            "  y = 1;\n}\nelse if (edge(localData->helpVars[4])) {\n  y = 1;\n}\n");
  // An else-when part's condition is made before its parent's: it takes the
  // lower temporary number, while the assignments keep the chain's order.
  const Statement relChain = Algorithm::STMT_WHEN{
      less(cr("x"), rc(1)), {}, Statement{Algorithm::STMT_WHEN{less(cr("x"), rc(2)), {}, std::nullopt, {1}}}, {0}};
  // Only the text before the first if is compared, which isolates the order of the condition
  // assignments from the bodies.
  const auto [rt, rd] = stmt(relChain, disc);
  EXPECT_EQ(rt.substr(0, rt.find("if (")),
            "RELATIONLESS(tmp2, x, 1.0);\nlocalData->helpVars[0] = tmp2;\nRELATIONLESS(tmp1, x, 2.0);\n"
            "localData->helpVars[1] = tmp1;\n");
  EXPECT_EQ(rd, "modelica_boolean tmp1;\nmodelica_boolean tmp2;\n");
}

// Absurd depth ends in the stack check's message, on the compiler's thread.
void deepExpression(const std::vector<std::string>&) {
  DAE::Exp e = cr("x");
  // Each round wraps the tree in one more negation, so rendering would need three million nested
  // levels. The size printed at the end would be reached only if the stack were large enough for
  // that.
  for (int i = 0; i < 3000000; ++i) e = neg(e);
  auto r = C::daeExp(Tpl::emptyTxt(), e, other, Tpl::emptyTxt(), Tpl::emptyTxt());
  std::printf("%zu\n", S(std::get<0>(r)).size());
}

TEST_F(SimCodeCTest, DeepNestingStopsWithStackOverflow) {
  // The argument vector has to be made of writable characters and end in a null pointer, as for
  // main, so the name is an array and not a string literal.
  char name[] = "test_SimCodeC";
  char* argv[] = {name, nullptr};
  // The body runs in a child process, so ending it does not end the test run. The predicate asks
  // for a regular exit with a non-zero status: a process killed by a signal from a real stack
  // overflow would fail here. The last argument is matched against the child's error output.
  EXPECT_EXIT(RuntimeOptions::runCompiler(1, argv, deepExpression),
              [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }, "Stack overflow!");
}

TEST_F(SimCodeCTest, LongElseIfChainsAndLists) {
  // An else-if chain of 10^5 branches is written by a loop.
  Algorithm::Else chain = Algorithm::NOELSE{};
  // The chain grows from the inside out: each round puts the chain so far into the else part of a
  // new branch, so the last one built is the first one tested.
  for (int i = 0; i < 100000; ++i) chain = Algorithm::ELSEIF{bcr("c"), {}, chain};
  const auto [o, d] = stmt(Algorithm::STMT_IF{bcr("c"), {}, chain});
  // Each else-if closes two braces and the leading if closes one, which gives 200001. Counting
  // them checks that no branch was lost without spelling out a text of that length.
  EXPECT_EQ(std::count(o.begin(), o.end(), '}'), 2 * 100000 + 1);
  EXPECT_EQ(d, "");
}

// --- equations ----------------------------------------------------------------------------------------

SimCode::SIMEQ_LINEAR linear2(bool mixed) {
  // The system is x + y = 3 and x - y = 1, solved by x = 2 and y = 1. Each entry gives row, column
  // and a residual that holds the coefficient. The argument only chooses between the plain and the
  // mixed solver call; the numbers stay the same.
  return SimCode::SIMEQ_LINEAR{mixed,
                               {simvar("x"), simvar("y")},
                               {rc(3), rc(1)},
                               {{0, 0, SimCode::SIMEQ_RESIDUAL{rc(1)}},
                                {0, 1, SimCode::SIMEQ_RESIDUAL{rc(1)}},
                                {1, 0, SimCode::SIMEQ_RESIDUAL{rc(1)}},
                                {1, 1, SimCode::SIMEQ_RESIDUAL{rc(-1)}}}};
}

TEST_F(SimCodeCTest, EquationCode) {
  // The call is made in a statement before the assignment, as in algorithm code; equation text
  // carries such preparing lines itself.
  EXPECT_EQ(eqn(SimCode::SIMEQ_ASSIGN{qual("a", id("b", {ix(1)})), add(cr("x"), ucall("f", {}))}).first,
            "tmp1 = _f();\na.b = (x + tmp1.f_rettype_1);");
  // In simulation code the target is the plain memory of the model's variables, so the routine
  // ends in _mem. The function form of the same copy, tested with the statements above, works on
  // an array structure and lacks the suffix.
  EXPECT_EQ(eqn(SimCode::SIMEQ_ARRAY_ASSIGN{id("x"), ucall("f", {}, false, false, tArr(tReal(), {2}))}).first,
            "tmp1 = _f();\ncopy_real_array_data_mem(&tmp1.f_rettype_1, &x);");
  EXPECT_EQ(eqn(SimCode::SIMEQ_ALGORITHM{{}}).first, "");
  EXPECT_EQ(eqn(SimCode::SIMEQ_RESIDUAL{rc(1)}).first, "notimplemented = notimplemented;");
  // Three entries are listed but only the two residuals yield matrix lines; the entry at row 1,
  // column 0 is another kind of equation and is passed over.
  const SimCode::SIMEQ_LINEAR l{false,
                                {simvar("x"), simvar("y")},
                                {cr("e1"), cr("e2")},
                                {{0, 0, SimCode::SIMEQ_RESIDUAL{cr("k1")}},
                                 {1, 1, SimCode::SIMEQ_RESIDUAL{cr("k2")}},
                                 {1, 0, SimCode::SIMEQ_ASSIGN{id("z"), rc(0)}}}};
  // The tick value 7 names the matrix and vector and is also the solver's last argument, which
  // keeps several systems in one function apart. The solver leaves the solution in the right-hand
  // side, so the unknowns are read back from b7.
  EXPECT_EQ(eqn(l, sim, 7).first,
            "declare_matrix(A7, 2, 2);\ndeclare_vector(b7, 2);\nset_matrix_elt(A7, 0, 0, 2, k1);\n"
            "set_matrix_elt(A7, 1, 1, 2, k2);\nset_vector_elt(b7, 0, e1);\nset_vector_elt(b7, 1, e2);\n"
            "solve_linear_equation_system(A7, b7, 2, 7);\nx = get_vector_elt(b7, 0);\ny = get_vector_elt(b7, 1);");
  const SimCode::SIMEQ_LINEAR empty{true, {simvar("x")}, {cr("e")}, {}};
  EXPECT_EQ(eqn(empty, sim, 12).first,
            "declare_matrix(A12, 1, 1);\ndeclare_vector(b12, 1);\nset_vector_elt(b12, 0, e);\n"
            "solve_linear_equation_system_mixed(A12, b12, 1, 12);\nx = get_vector_elt(b12, 0);");
  const SimCode::SIMEQ_NONLINEAR nl{3, {}, {id("u"), id("v"), id("w")}};
  // Every unknown gives two starting values, an extrapolated one and its old one, and is read back
  // from nls_x at the same position. The residual function's name is built from the system's
  // number, so a function of that name must exist in the generated program.
  EXPECT_EQ(eqn(nl).first,
            "start_nonlinear_system(3);\nnls_x[0] = extraPolate(u);\nnls_xold[0] = old(&u);\n"
            "nls_x[1] = extraPolate(v);\nnls_xold[1] = old(&v);\nnls_x[2] = extraPolate(w);\nnls_xold[2] = old(&w);\n"
            "solve_nonlinear_system(residualFunc3, 3);\nu = nls_x[0];\nv = nls_x[1];\nw = nls_x[2];\n"
            "end_nonlinear_system();");
  const SimCode::SIMEQ_MIXED mx{SimCode::SIMEQ_NONLINEAR{1, {}, {id("z")}},
                                {simvar("b")},
                                {SimCode::SIMEQ_ASSIGN{id("b"), ucall("f", {})}, SimCode::SIMEQ_ALGORITHM{{}},
                                 SimCode::SIMEQ_ASSIGN{id("c"), ucall("g", {})}},
                                {"1.0", "0.0"},
                                {2}};
  // The continuous part is solved in a block of its own, then both calls run, and only then are
  // the discrete variables assigned. The value of b before that is kept in discrete_loc and the
  // new values go to discrete_loc2 for comparison. The empty algorithm among the discrete
  // equations adds no line and takes no position.
  EXPECT_EQ(eqn(mx).first,
            "mixed_equation_system(1);\ndouble values[2] = {1.0, 0.0};\nint value_dims[1] = {2};\n"
            "discrete_loc[0] = b;\n{\n  start_nonlinear_system(1);\n  nls_x[0] = extraPolate(z);\n"
            "  nls_xold[0] = old(&z);\n  solve_nonlinear_system(residualFunc1, 1);\n  z = nls_x[0];\n"
            "  end_nonlinear_system();\n}\ntmp1 = _f();\ntmp2 = _g();\nb = tmp1.f_rettype_1;\ndiscrete_loc2[0] = b;\n"
            "c = tmp2.g_rettype_1;\ndiscrete_loc2[1] = c;\n{\n  double *loc_ptrs[1] = {&b};\n"
            "  check_discrete_values(1, 2);\n}\nmixed_equation_system_end(1);");
}

// --- the equation code compiled and run ------------------------------------------------------------------

std::string env(const char* n) {
  // getenv returns a null pointer for an unset variable, and a std::string must not be built from
  // one. Unset and empty therefore look the same to the callers.
  const char* v = std::getenv(n);
  return v ? v : "";
}

TEST_F(SimCodeCTest, GeneratedCodeCompilesAndSolves) {
  // The test needs the runtime's header and library from a build tree named by the environment.
  // Without either it is skipped and not failed, so the text-only tests remain useful on their
  // own.
  const std::string build = env("ZUB_BUILD_DIR");
  if (build.empty() || !std::filesystem::exists(build + "/include/simulation_runtime.h") ||
      !std::filesystem::exists(build + "/lib/libsimcore.a"))
    GTEST_SKIP() << "no runtime in the build tree";
  // One function per fixture, each with its declarations at its head.
  std::string code;
  // Declarations are written before the statements that use them. The counter restarts for each
  // function, which is harmless because the temporaries are local to it. The functions are
  // appended in call order, so anything a function refers to has to be in the text already.
  const auto fn = [&code](const std::string& name, const SimEqSystem& eq, const SimCode::Context& c) {
    System::tmpTickReset(1);
    auto [o, d] = C::equation_(Tpl::emptyTxt(), eq, c, Tpl::emptyTxt());
    code += "void " + name + "()\n{\n" + S(d) + S(o) + "\n}\n\n";
  };
  fn("linear", linear2(false), sim);
  const DAE::Exp z = cr("z");
  // The generated solver call names residualFunc5, so this text must come before the function that
  // uses it and carry the same number as the system. The equation z*z*z + z - 2 = 0 has the real
  // solution 1, since 1 + 1 - 2 = 0.
  code +=
      "void residualFunc5(int* n, double* xloc, double* res, int* iflag)\n{\n"
      "  res[0] = xloc[0] * xloc[0] * xloc[0] + xloc[0] - 2.0;\n}\n\n";
  fn("nonlinear", SimCode::SIMEQ_NONLINEAR{5, {}, {id("z")}}, sim);
  fn("mixed", SimCode::SIMEQ_MIXED{linear2(true), {simvar("b")}, {SimCode::SIMEQ_ASSIGN{id("b"), bc(true)}}, {"1.0", "0.0"}, {2}}, sim);
  // With x = 0.5 and y = 1 left from the systems, s becomes 1.5. The loop multiplies k, which
  // starts at 1, by 1, 2 and 3 and gives 6. The string holds a quote and a line break so that the
  // escaping is tested through a real compiler.
  const std::vector<Statement> stmts = {
      assign(cr("s"), IFEXP{less(cr("x"), rc(5)), add(cr("x"), cr("y")), rc(0)}),
      Algorithm::STMT_FOR{tInt(), false, "i", RANGE{tInt(), ic(1), std::nullopt, ic(3)},
                          {assign(cr("k"), bin(icr("k"), MUL{tInt()}, icr("i")))}},
      Algorithm::STMT_WHEN{less(cr("x"), rc(1)), {assign(cr("w"), rc(1))}, std::nullopt, {0}},
      Algorithm::STMT_ASSIGN{ET_STRING{}, cr("txt", ET_STRING{}), sc("a \"b\"\nc")},
  };
  // The discrete context is needed here because the when statement would produce no text in the
  // others.
  fn("algorithm", SimCode::SIMEQ_ALGORITHM{stmts}, disc);
  fn("checks", SimCode::SIMEQ_ALGORITHM{{Algorithm::STMT_ASSERT{rel(cr("x"), GREATER{tReal()}, rc(0)), sc("a \"b\"\nc")}}},
     disc);
  // The array families and the loops: in functions (v, u real arrays) and in
  // simulation code (xs an array of model variables, its C name $xs), and a String stored
  // by every pass of a loop.
  const ExpType v3 = tArr(tReal(), {3});
  // With v = {1, 2, 3} the loop sums acc to 6, w2 takes the second element, u receives a copy of
  // the whole vector and n2 its size 3. The last loop puts "pass " in front of kept three times.
  const std::vector<Statement> arrays = {
      Algorithm::STMT_FOR{tReal(), false, "e", cr("v", v3), {assign(cr("acc"), add(cr("acc"), cr("e")))}},
      assign(cr("w2"), cr(id("v", {ix(2)}), tReal())),
      Algorithm::STMT_ASSIGN_ARR{v3, id("u"), cr(id("v", {WHOLEDIM{}}), v3)},
      assign(cr("n2"), SIZE{cr("v", v3), ic(1)}),
      Algorithm::STMT_FOR{tInt(), false, "i", RANGE{tInt(), ic(1), std::nullopt, ic(3)},
                          {Algorithm::STMT_ASSIGN{ET_STRING{}, cr("kept", ET_STRING{}),
                                                  bin(sc("pass "), ADD{ET_STRING{}}, cr("kept", ET_STRING{}))}}},
  };
  fn("arrays", SimCode::SIMEQ_ALGORITHM{arrays}, other);
  // The index is the variable two, so the element is found when the code runs, through a box
  // around the model's memory. With xs = {7, 8, 9} the result is 8.
  fn("boxed2", SimCode::SIMEQ_ASSIGN{id("w3"), ASUB{cr("xs", v3), {icr("two")}}}, sim);
  // Built-in calls: each result type is the runtime's.
  const auto bi = [](const char* f, std::vector<DAE::Exp> a, ExpType t = ET_REAL{}) {
    return ucall(f, std::move(a), false, true, std::move(t));
  };
  fn("builtins",
     SimCode::SIMEQ_ASSIGN{id("w4"), add(add(bi("sin", {rc(0)}), bi("max", {cr("x"), rc(3)})),
                                         add(bi("sqrt", {rc(4)}), bi("noEvent", {rc(1)})))},
     sim);
  // The generated main calls this function and the one named more only when it has more than five
  // arguments, which no run below gives. The condition is a run-time one, so both must still
  // compile and link.
  fn("events",
     SimCode::SIMEQ_ALGORITHM{{assign(cr("w5"), IFEXP{bi("edge", {bcr("x")}, ET_BOOL{}), bi("floor", {rc(1)}), rc(0)}),
                               assign(cr("w5"), IFEXP{bi("sample", {rc(0), rc(1)}, ET_BOOL{}), rc(1), rc(0)}),
                               assign(cr("w5"), IFEXP{bi("initial", {}, ET_BOOL{}), rc(1), rc(0)})}},
     disc);
  // Compiled only: the remaining array families and loop forms.
  const ExpType m22 = tArr(tReal(), {2, 2});
  const std::vector<Statement> more = {
      Algorithm::STMT_FOR{tReal(), false, "r", RANGE{tReal(), rc(0), rc(0.5), rc(1)}, {}},
      Algorithm::STMT_ASSIGN_ARR{m22, id("mm"),
                                 MATRIX{m22, 2, {{{cr("a"), true}, {cr("x"), true}}, {{cr("y"), true}, {cr("z"), true}}}}},
      Algorithm::STMT_ASSIGN_ARR{v3, id("u"), ARRAY{v3, true, {rc(1), rc(2), rc(3)}}},
      Algorithm::STMT_ASSIGN_ARR{v3, id("u"), CAST{v3, cr("iv", tArr(tInt(), {3}))}},
      Algorithm::STMT_ASSIGN_ARR{v3, id("u"), bin(cr("u", v3), ADD_ARR{v3}, cr("v", v3))},
      Algorithm::STMT_FOR{tReal(), true, "row", cr("mm", m22), {}},
      Algorithm::STMT_ASSIGN{ET_STRING{}, cr("kept", ET_STRING{}), bin(sc("a"), ADD{ET_STRING{}}, sc("b"))},
  };
  fn("more", SimCode::SIMEQ_ALGORITHM{more}, other);
  // The run for this case gives v three elements and sets k to 4, so the bounds check has to stop
  // it.
  fn("outside", SimCode::SIMEQ_ASSIGN{id("w2"), cr(id("v", {ix(icr("k"))}), tReal())}, other);
  fn("divide", SimCode::SIMEQ_ASSIGN{id("q"), div(cr("x"), cr("zero"))}, sim);
  // The variable big is 100000, and its square, 10000000000, does not fit in 32 bits; the checked
  // product has to report that.
  fn("overflow", SimCode::SIMEQ_ASSIGN{id("big"), bin(icr("big"), MUL{tInt()}, icr("big"))}, sim);
  // The process number in the name keeps test runs that happen at the same time out of each
  // other's files.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zub_simcodec_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    // The stream lives in a block of its own so that it is closed, and its buffer written to disk,
    // before the compiler opens the file.
    std::ofstream out(dir / "eqs.cpp");
    // The globals carry the names the fixtures use and must precede the generated functions. $xs
    // is a macro for the first element, so that &$xs, as the box writes it, is the address of the
    // array's memory. main follows last and picks a failing case by its first argument or runs all
    // the solving ones.
    out << "#define MODELICA_TEMPLATE_ROAD\n#include \"modelica.h\"\n#include \"simulation_runtime.h\"\n#include <cstring>\n"
        << "static DATA* localData = 0;\n"
        << "double x = 0, y = 0, z = 0.5, b = 0, s = 0, w = 0, q = 0, zero = 0;\n"
        << "modelica_integer k = 1, big = 100000, two = 2;\nmodelica_string kept = \"\";\n"
        // txt is a String variable of the model, which owns its text.
        << "char* txt = 0;\n"
        << "real_array v, u, mm, row;\ninteger_array iv;\ndouble a = 1;\ndouble acc = 0, w2 = 0, w3 = 0, n2 = 0, w4 = 0, w5 = 0;\ndouble xsdata[3] = {7, 8, 9};\n#define $xs xsdata[0]\n"
        << code
        << "int main(int argc, char** argv) {\n"
        << "  static double help[1] = {0};\n  static DATA data;\n  data.helpVars = help;\n  data.nHelpVars = 1;\n"
        << "  localData = &data;\n"
        << "  if (argc > 1 && !strcmp(argv[1], \"assert\")) { x = -1; checks(); return 0; }\n"
        << "  if (argc > 1 && !strcmp(argv[1], \"divide\")) { divide(); return 0; }\n"
        << "  if (argc > 1 && !strcmp(argv[1], \"outside\")) { alloc_real_array(&v, 1, 3); k = 4; outside(); return 0; }\n"
        << "  if (argc > 1 && !strcmp(argv[1], \"overflow\")) { overflow(); return 0; }\n"
        << "  linear(); printf(\"%.12f %.12f\\n\", x, y);\n"
        << "  x = 0; y = 0; mixed(); printf(\"%.12f %.12f\\n\", x, y);\n"
        << "  nonlinear(); printf(\"%.12f\\n\", z);\n"
        << "  x = 0.5; algorithm(); printf(\"%g %ld %g %s\\n\", s, (long)k, w, txt);\n"
        << "  alloc_real_array(&v, 1, 3); alloc_real_array(&u, 1, 3);\n"
        << "  for (int j = 1; j <= 3; ++j) *real_array_element_addr1(&v, 1, j) = j;\n"
        << "  arrays(); boxed2(); x = 0.5; builtins(); if (argc > 5) { events(); more(); }\n"
        << "  printf(\"%g %g %g %g %g %g %s\\n\", acc, w2, *real_array_element_addr1(&u, 1, 3), n2, w3, w4, kept);\n"
        << "  return 0;\n}\n";
  }
  const std::string flags = env("MODELICAUSERCFLAGS");
  // The steps are chained, so a failed compilation also yields a non-zero status and the program
  // is not started. Compiler messages, program output and program errors go to separate files,
  // because out.txt is parsed by position. The libraries come after the source file that needs
  // them, as the linker resolves names from left to right.
  const std::string cmd = "cd '" + dir.string() + "' && g++ -std=c++17 -Wall " +
                          flags + " -I'" + build + "/include' eqs.cpp -L'" + build +
                          "/lib' -lsimcore -lc_runtime -lsendData -lQt6Network -lQt6Gui -lQt6Core -lm -o eqs > compile.log 2>&1 && ./eqs > out.txt 2> err.txt";
  // From here on rc is the exit status and hides the helper of the same name that builds Real
  // constants, so trees have to be built above this line.
  const int rc = std::system(cmd.c_str());
  std::stringstream log;
  log << std::ifstream(dir / "compile.log").rdbuf() << std::ifstream(dir / "err.txt").rdbuf();
  // This is a hard assertion, since everything below reads the program's output. The status is
  // decoded only after ruling out -1, which system returns when it could not start a shell. The
  // generated source is added to the message.
  ASSERT_TRUE(rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << log.str() << "\n" << code;
  EXPECT_EQ(log.str().find("was not declared"), std::string::npos) << log.str();
  std::ifstream res(dir / "out.txt");
  double x, y, x2, y2, zz, ss, ww;
  long kk;
  // The order follows the prints in main: the linear pair, the mixed pair, the nonlinear solution,
  // then s, k and w. The extraction skips line ends, so the layout in lines does not matter up to
  // this point.
  res >> x >> y >> x2 >> y2 >> zz >> ss >> kk >> ww;
  std::string rest;
  // The string on the same line contains a line break, so it arrives in two reads: the first gives
  // the separating blank and the part up to the break, the second gives "c".
  std::getline(res, rest);
  std::string second;
  std::getline(res, second);
  EXPECT_NEAR(x, 2.0, 1e-12);
  EXPECT_NEAR(y, 1.0, 1e-12);
  EXPECT_NEAR(x2, 2.0, 1e-12);
  EXPECT_NEAR(y2, 1.0, 1e-12);
  // The nonlinear solution is found by iteration from 0.5, so it gets a wider tolerance than the
  // linear ones.
  EXPECT_NEAR(zz, 1.0, 1e-9);
  EXPECT_EQ(ss, 1.5);  // x + y
  EXPECT_EQ(kk, 6);
  // Outside an event run the helper variable has no pre value of its own,
  // so its edge is false.
  EXPECT_EQ(ww, 0.0);
  // The string keeps its quote and its line break.
  EXPECT_EQ(rest + "\n" + second, " a \"b\"\nc");
  double acc, w2, u3, n2, w3, w4;
  std::string kept;
  res >> acc >> w2 >> u3 >> n2 >> w3 >> w4;
  // An exact comparison works because the terms are whole numbers: 0 + 3 + 2 + 1.
  EXPECT_EQ(w4, 6.0);  // sin(0) + max(0.5, 3) + sqrt(4) + 1
  // The remainder of the line is taken whole, because the string has blanks of its own. The
  // leading blank in the expected text is the separator that main prints.
  std::getline(res, kept);
  EXPECT_EQ(acc, 6.0);
  EXPECT_EQ(w2, 2.0);
  EXPECT_EQ(u3, 3.0);
  EXPECT_EQ(n2, 3.0);
  // The second element of {7, 8, 9}, which confirms that the run-time index counts from 1.
  EXPECT_EQ(w3, 8.0);
  // The String of the last pass outlives the pass's memory.
  EXPECT_EQ(kept, " pass pass pass ");
  // The run-time errors: the assert's message, a division by zero, an
  // Integer overflow, an index outside the array.
  const struct {
    const char* arg;
    const char* text;
  } errors[] = {{"assert", "a \"b\"\nc"}, {"divide", "Division by zero"}, {"overflow", "Integer overflow"},
                    {"outside", "Index out of bounds"}};
  // The program built above is run again once per case, with the case's name as its argument;
  // nothing is compiled a second time.
  for (const auto& e : errors) {
    // Both output streams go to one file, overwritten in each round, so the check does not depend
    // on which stream carries the message.
    const std::string run = "cd '" + dir.string() + "' && ./eqs " + e.arg + " > err.txt 2>&1";
    const int r = std::system(run.c_str());
    std::stringstream err;
    err << std::ifstream(dir / "err.txt").rdbuf();
    // The program must end by itself with an error status. Being killed by a signal does not
    // count, even if the message had been printed before.
    EXPECT_TRUE(r != -1 && WIFEXITED(r) && WEXITSTATUS(r) != 0) << e.arg;
    EXPECT_NE(err.str().find(e.text), std::string::npos) << e.arg << ": " << err.str();
  }
  // Reached when the compilation and the first run succeeded. A failure of the hard assertion
  // leaves the function earlier, and the source and logs then stay in the directory for
  // inspection.
  std::filesystem::remove_all(dir);
}

}  // namespace
