// Match expressions of the Tarsk grammar: the pattern matrix and its failure
// lines, patterns named into path variables, and the case blocks with their
// path-variable declarations, tests and assignments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScopeFixture.hpp"
#include "codegen/Codegen.hpp"
#include "frontend/DFA.hpp"
#include "frontend/Inst.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "model/DAEUtil.hpp"
#include "frontend/Patternm.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/MetaUtil.hpp"
#include "model/Types.hpp"
#include "frontend/SCodeUtil.hpp"
#include "util/Util.hpp"
#include "model/Dump.hpp"
#include "model/Error.hpp"

namespace {

using namespace Patternm;

// Checks how patterns are renamed, laid out as a matrix and turned into case blocks, by comparing
// results with trees or compact text written by hand. Small builders make the expected syntax
// trees, and two fixtures supply the cache and environment that the calls under test take. Failure
// texts come back through the print buffer or the error queue, so a test reads them only after a
// reset, the call, and nothing else that prints in between. One test goes further: it generates
// functions, compiles them with g++ and runs the program.
const Types::Type intT{Types::T_INTEGER{{}}, std::nullopt};
const Types::Type stringT{Types::T_STRING{{}}, std::nullopt};

Absyn::TypeSpec named(const std::string& n) { return Absyn::TPATH{Absyn::IDENT{n}, std::nullopt}; }
// The arguments are the element types, so an Option of String is generic("Option",
// {named("String")}). A type with no arguments goes through named instead, which gives a different
// node and would not compare equal.
Absyn::TypeSpec generic(const std::string& n, std::vector<Absyn::TypeSpec> a) {
  return Absyn::TPATH_ARGS{Absyn::IDENT{n}, std::move(a), std::nullopt};
}
Absyn::Exp ref(const std::string& n) { return Absyn::CREF{Absyn::CREF_IDENT{n, {}}}; }
Absyn::AlgorithmItem item(Absyn::Algorithm a) { return Absyn::ALGORITHMITEM{std::move(a), std::nullopt}; }
Absyn::Exp call(const std::string& f, std::vector<Absyn::Exp> args) {
  return Absyn::CALL{Absyn::CREF_IDENT{f, {}}, Absyn::FUNCTIONARGS{std::move(args), {}}};
}
Absyn::AlgorithmItem assign(const std::string& v, Absyn::Exp e) { return item(Absyn::ALG_ASSIGN{ref(v), std::move(e)}); }
// The condition states the mismatch, not the match: when it is true the break leaves the case. A
// constant 1 is therefore tested with NEQUAL, and a cons pattern with listEmpty.
Absyn::AlgorithmItem breakIf(Absyn::Exp c) { return item(Absyn::ALG_IF{std::move(c), {item(Absyn::ALG_BREAK{})}, {}, {}}); }
Absyn::Exp notE(Absyn::Exp e) { return Absyn::LUNARY{Absyn::Operator::NOT, std::move(e)}; }
Absyn::Exp rel(Absyn::Exp a, Absyn::Operator op, Absyn::Exp b) { return Absyn::RELATION{std::move(a), op, std::move(b)}; }
// The variable from the pattern stands on the left and the path variable on the right. Swapping
// them would break each comparison of bindings, as the sides are compared by position.
Absyn::EquationItem bind(const std::string& name, const std::string& pathVar) {
  return Absyn::EQUATIONITEM{Absyn::EQ_EQUALS{ref(name), ref(pathVar)}, std::nullopt};
}
// Each call makes one element holding one component, so an expected list has exactly one entry per
// path variable, in the order the variables are declared.
Absyn::ElementItem decl(const std::string& name, Absyn::TypeSpec type) {
  return Absyn::ELEMENTITEM{Absyn::ELEMENT{
      false, std::nullopt, Absyn::InnerOuter::UNSPECIFIED, "component",
      Absyn::COMPONENTS{Absyn::ATTR{false, false, Absyn::Variability::VAR, Absyn::Direction::BIDIR, {}},
                        std::move(type),
                        {Absyn::COMPONENTITEM{Absyn::COMPONENT{name, {}, std::nullopt}, std::nullopt, std::nullopt}}},
      Absyn::INFO{"f", false, 0, 0, 0, 0, Absyn::TIMESTAMP{0.0, 0.0}}, std::nullopt}};
}

// A path pattern as compact text: "v:_", "v:1", "v:R(...)", "v:(...)",
// "v:h::t", "v:{}", "v:NONE", "v:SOME(...)".
std::string text(const PathPattern& p);
// Calls text for each entry, and text calls this for the arguments of calls and tuples, so text
// has to be declared before it. An empty list gives an empty string, which makes a constructor
// without arguments print as "()".
std::string texts(const std::vector<PathPattern>& ps) {
  std::string out;
  for (size_t i = 0; i < ps.size(); ++i) out += (i ? "," : "") + text(ps[i]);
  return out;
}
// Prefixes each node, not just the root, with its path variable, so one string checks both the
// shape and the names. PP_CONS{"x", PP_INTEGER{"x_1__1", 1}, PP_WILDCARD{"x_1__2"}} gives
// "x:[x_1__1:1::x_1__2:_]".
std::string text(const PathPattern& p) {
  const std::string v = DFA::extractPathVar(p) + ":";
  if (const auto* i = p.is<PP_INTEGER>()) return v + std::to_string(i->value);
  if (const auto* s = p.is<PP_STRING>()) return v + "\"" + s->value + "\"";
  if (const auto* b = p.is<PP_BOOL>()) return v + (b->value ? "true" : "false");
  if (const auto* c = p.is<PP_CALL>())
    return v + Absyn::pathString(Absyn::crefToPath(c->constructor)) + "(" + texts(c->arguments) + ")";
  if (const auto* t = p.is<PP_TUPLE>()) return v + "(" + texts(t->elements) + ")";
  // The brackets show where a cons ends. In a longer list the tail is itself a cons, and without
  // them the nesting could not be read from the text.
  if (const auto* c = p.is<PP_CONS>()) return v + "[" + text(c->head) + "::" + text(c->tail) + "]";
  if (p.is<PP_WILDCARD>()) return v + "_";
  if (p.is<PP_EMPTY_LIST>()) return v + "{}";
  if (p.is<PP_NONE>()) return v + "NONE";
  if (const auto* s = p.is<PP_SOME>()) return v + "SOME(" + text(s->pattern) + ")";
  // A kind of pattern not handled above still leaves a mark, so it shows up as a difference in the
  // compared text.
  return v + "?";
}

// Splits at newlines and keeps empty lines in the middle, but a newline at the very end adds no
// empty entry: "a\nb\n" gives {"a", "b"}. Empty text gives an empty vector.
std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from < s.size()) {
    const size_t nl = s.find('\n', from);
    // Without a further newline, nl is npos and the count becomes a huge number, which substr cuts
    // down to the rest of the text.
    out.push_back(s.substr(from, nl - from));
    // This exit is needed for text without a final newline: npos + 1 wraps to 0, and the loop
    // would start again from the front without end.
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  return out;
}

// Holds the environment that the match sources below refer to. GoogleTest makes a new fixture
// object for each test and runs SetUp on it, so what one test does to cache or env is not carried
// into the next.
class PatternmTest : public envtest::ScopeTest {
 protected:
  void SetUp() override {
    ScopeTest::SetUp();
    // The options come before the parse of the classes below, because their uniontype is written
    // in the grammar chosen here.
    ZubOptions::parseArgs({"+g=Tarsk", "+d=matchcase"});
    auto [c, builtin] = Builtin::initialEnv(Env::emptyCache());
    cache = c;
    // A record R(a, b, c) and a uniontype U of the records A(x) and B(p, q),
    // whose records also stand beside it.
    auto [program, status] = Parser::parseString(
        "record R Integer a; Integer b; Integer c; end R;\n"
        "uniontype U record A Integer x; end A; record B Integer p; String q; end B; end U;\n");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on an
    // environment built from a program that did not parse.
    ASSERT_EQ(status, "Ok");
    // The classes join the builtin frame, and a scope named M is opened above it. That name is
    // visible in results: looking up an unknown class reports "Class FOO not found in scope M."
    env = Env::openScope(Env::extendFrameClasses(builtin, SCodeUtil::translateAbsyn2SCode(program)), false,
                         std::string("M"));
    // The match sources rely on these types. For example, the path variable under SOME in a match
    // on o is expected to be a String because o is declared here as an Option of String.
    declare("x", intT);
    declare("y", intT);
    declare("s", stringT);
    declare("l", Types::Type{Types::T_LIST{intT}, std::nullopt});
    declare("o", Types::Type{Types::T_METAOPTION{stringT}, std::nullopt});
    declare("t", Types::Type{Types::T_METATUPLE{{intT, stringT}}, std::nullopt});
    // Comes last so that nothing printed during the set-up can stand in front of the failure lines
    // a test compares.
    PrintBuffer::resetState();
  }
  Absyn::MATCHEXP matchOf(const std::string& source) {
    const Absyn::Exp e = parse(source);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that has a result.
    EXPECT_TRUE(e.is<Absyn::MATCHEXP>()) << source;
    return e.as<Absyn::MATCHEXP>();
  }
  // The rows of the matrix of a match text as pattern texts, each row's
  // patterns joined by " | "; the failure lines when it fails.
  std::vector<std::string> rowsOf(const std::string& source, std::vector<std::vector<Absyn::EquationItem>>* bindings = nullptr) {
    const Absyn::MATCHEXP m = matchOf(source);
    std::vector<Absyn::Exp> patterns;
    // Reads each entry as a CASE, so the sources given to rowsOf hold no else branch, which has no
    // pattern.
    for (const Absyn::Case& c : m.cases()) patterns.push_back(c.as<Absyn::CASE>().pattern);
    // A tuple input is taken apart and a single expression gives one input: (x, y) makes two
    // columns, while x makes one and keeps a tuple pattern in that column whole.
    const std::vector<Absyn::Exp> inputs = extractListFromTuple(m.inputExp, 0);
    PrintBuffer::resetState();
    try {
      // The two starting lists have different sizes on purpose: one empty binding list per case
      // and one empty column per input. A new tag table makes the constructor tags start from 1.
      FilledMatrix f = fillMatrix(1, std::vector<std::vector<Absyn::EquationItem>>(patterns.size()), inputs, patterns,
                                  std::vector<std::vector<PathPattern>>(inputs.size()), cache, env, ConstTagTable{});
      // Reached only when the matrix was filled, so after a failure the caller's vector is as it
      // was before the call.
      if (bindings) *bindings = f.bindings;
      std::vector<std::string> rows;
      // The matrix is held by columns, so it is transposed to compare it case by case. For cases
      // (a, b) and (1, _) the columns are {x:_, x:1} and {y:_, y:_}, and the rows become "x:_ |
      // y:_" and "x:1 | y:_".
      for (const auto& row : Util::listlistTranspose(DFA::matrixFix(f.columns))) {
        std::string r;
        for (size_t i = 0; i < row.size(); ++i) r += (i ? " | " : "") + text(row[i]);
        rows.push_back(r);
      }
      return rows;
    } catch (const Failure&) {
      // The leading word keeps a failure that printed nothing apart from a match that gave no
      // rows.
      return lines("FAILED\n" + PrintBuffer::errorContents());
    }
  }
  // Names everything from the root variable v with a new tag table per call, so the expected names
  // do not depend on which patterns were renamed before.
  Renamed rename(const std::string& pattern) {
    return renameMain(parse(pattern), "v", {}, cache, env, ConstTagTable{});
  }
};

// The number of addRow lines shows how far along the row the failure came, since each level prints
// while unwinding. The input f(x) fails at position one and gives one line; the constant in (x, 1)
// is second and gives two; the third pattern of (a, b, c) has no input left and gives three.
TEST_F(PatternmTest, RowsAndColumnsOfTheMatrix) {
  const struct {
    std::string source;
    std::vector<std::string> rows;
  } cases[] = {
      // One input keeps a tuple pattern whole.
      {"match x case (a, b) then 1; end match", {"x:(x_1__1:_,x_1__2:_)"}},
      {"match (x, y) case (a, b) then 1; case (1, _) then 2; end match", {"x:_ | y:_", "x:1 | y:_"}},
      // The row is added, then the count test fails.
      {"match (x, y) case _ then 1; end match", {"FAILED", "- fillMatrix failed: _"}},
      {"match (x, y) case (a, b, c) then 1; end match",
       {"FAILED", "- Patternm.addRow failed", "- Patternm.addRow failed", "- Patternm.addRow failed",
        "- fillMatrix failed: (a,b,c)"}},
      {"match f(x) case 1 then 1; end match", {"FAILED", "- Patternm.addRow failed", "- fillMatrix failed: 1"}},
      {"match (x, 1) case (a, b) then 1; end match",
       {"FAILED", "- Patternm.addRow failed", "- Patternm.addRow failed", "- fillMatrix failed: (a,b)"}},
      // Elements of one array would share the root name "x".
      {"match (x[1], x[2]) case (1, 2) then 1; end match",
       {"FAILED", "- Patternm.addRow failed", "- fillMatrix failed: (1,2)"}},
      // Every active row prints its line, innermost first.
      {"match x case 1 then 1; case 2 then 2; case 1.5 + 1 then 3; end match",
       {"FAILED", "- Patternm.renameMain failed, invalid pattern 1.5 + 1", "- Patternm.addRow failed",
        "- fillMatrix failed: 1.5 + 1", "- fillMatrix failed: 2", "- fillMatrix failed: 1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(rowsOf(c.source), c.rows) << c.source;
}

// A name given with "as" is bound before the names inside its pattern: "b as SOME(c)" yields b = y
// first and then c = y_1__1.
TEST_F(PatternmTest, BindingsOfEachRowInTheOrderTheirPatternsWereNamed) {
  std::vector<std::vector<Absyn::EquationItem>> bindings;
  EXPECT_EQ(rowsOf("match (x, y) case (a, b as SOME(c)) then 1; case (1, 2) then 2; end match", &bindings),
            (std::vector<std::string>{"x:_ | y:SOME(y_1__1:_)", "x:1 | y:2"}));
  ASSERT_EQ(bindings.size(), 2u);
  EXPECT_EQ(bindings[0], (std::vector<Absyn::EquationItem>{bind("a", "x"), bind("b", "y"), bind("c", "y_1__1")}));
  // A row without variables still has its entry, though an empty one, so the index into the
  // bindings stays equal to the index of the row.
  EXPECT_TRUE(bindings[1].empty());

  // The bindings of a row go in front of the equations its body already had: a = x and b = y, then
  // e = f. The second body has no bindings and must come back unchanged.
  const std::vector<RightHandSide> rhs{RHS_BODY{{}, {bind("e", "f")}, ref("r"), 1}, RHS_BODY{{}, {}, ref("q"), 2}};
  const std::vector<RightHandSide> out = addAsBindings(rhs, {{bind("a", "x"), bind("b", "y")}, {}});
  EXPECT_EQ(out[0].equations, (std::vector<Absyn::EquationItem>{bind("a", "x"), bind("b", "y"), bind("e", "f")}));
  EXPECT_EQ(out[0].caseNumber, 1);
  EXPECT_EQ(out[1], rhs[1]);
  // There must be one list of bindings per body. Here two bodies meet one list: the first pair is
  // handled, the second body finds nothing, and the line is printed at that level and again at the
  // one above, hence two lines.
  EXPECT_THROW(addAsBindings(rhs, {{}}), Failure);
  EXPECT_EQ(lines(PrintBuffer::errorContents()), (std::vector<std::string>{"- Patternm.addAsBindings failed",
                                                                          "- Patternm.addAsBindings failed"}));
}

// A path variable is its parent's name, the tag of the parent's constructor and the field
// position. In {a, b} the list is a cons within a cons, so b is the head (field 1) of the outer
// tail (field 2): v_1__2_1__1. Both steps use tag 1 because the constructor is the same.
TEST_F(PatternmTest, PatternsNamedIntoPathVariables) {
  const struct {
    std::string pattern;
    std::string tree;
    std::vector<std::string> bound;  // name=pathVar in order
  } cases[] = {
      {"SOME(x)", "v:SOME(v_1__1:_)", {"x=v_1__1"}},
      {"x as SOME(_)", "v:SOME(v_1__1:_)", {"x=v"}},
      {"{}", "v:{}", {}},
      {"{a, b}", "v:[v_1__1:_::v_1__2:[v_1__2_1__1:_::v_1__2_1__2:{}]]", {"a=v_1__1", "b=v_1__2_1__1"}},
      {"a :: (b :: {})", "v:[v_1__1:_::v_1__2:[v_1__2_1__1:_::v_1__2_1__2:{}]]", {"a=v_1__1", "b=v_1__2_1__1"}},
      {"NONE", "v:NONE", {}},
      {"NONE()", "v:NONE", {}},
      {"SOME(a, b)", "v:SOME(v_1__1:_)", {"a=v_1__1"}},
      // Record patterns are completed from the record's fields.
      {"R(1, c = y)", "v:R(v_1__1:1,v_1__2:_,v_1__3:_)", {"y=v_1__3"}},
      // Named arguments count for the fields after the positional ones only.
      {"R(1, a = 5)", "v:R(v_1__1:1,v_1__2:_,v_1__3:_)", {}},
      {"R(a = 1)", "v:R(v_1__1:1,v_1__2:_,v_1__3:_)", {}},
      {"R()", "v:R(v_1__1:_,v_1__2:_,v_1__3:_)", {}},
      // A tag per constructor name, the parent's first.
      {"(SOME(a), SOME(b), (c, d))", "v:(v_1__1:SOME(v_1__1_2__1:_),v_1__2:SOME(v_1__2_2__1:_),v_1__3:(v_1__3_1__1:_,v_1__3_1__2:_))",
       {"a=v_1__1_2__1", "b=v_1__2_2__1", "c=v_1__3_1__1", "d=v_1__3_1__2"}},
      {"B(p, _)", "v:B(v_1__1:_,v_1__2:_)", {"p=v_1__1"}},
  };
  for (const auto& c : cases) {
    const Renamed r = rename(c.pattern);
    EXPECT_EQ(text(r.pattern), c.tree) << c.pattern;
    std::vector<std::string> bound;
    // Writes each binding as "name=pathVar" and keeps the order, so the comparison below also
    // fails when the right bindings come in the wrong order.
    for (const Absyn::EquationItem& b : r.bindings) {
      const auto& e = b.as<Absyn::EQUATIONITEM>().equation_.as<Absyn::EQ_EQUALS>();
      bound.push_back(Dump::printExpStr(e.leftSide) + "=" + Dump::printExpStr(e.rightSide));
    }
    EXPECT_EQ(bound, c.bound) << c.pattern;
  }
  // A pattern variable keeps its reference as written.
  EXPECT_EQ(Dump::printExpStr(rename("r.x[2]").bindings.at(0).as<Absyn::EQUATIONITEM>().equation_.as<Absyn::EQ_EQUALS>().leftSide),
            "r.x[2]");
}

// The innermost fault is printed first and its callers follow. In (1, x + 1) the element x + 1 is
// refused, renamePatList adds a line for each of the two positions, and the last line names the
// whole tuple.
TEST_F(PatternmTest, PatternsThatAreNoPatterns) {
  const struct {
    std::string pattern;
    std::vector<std::string> lines;
  } cases[] = {
      {"-1", {"- Patternm.renameMain failed, invalid pattern  -1"}},
      {"(1, x + 1)",
       {"- Patternm.renameMain failed, invalid pattern x + 1", "- Patternm.renamePatList failed",
        "- Patternm.renamePatList failed", "- Patternm.renameMain failed, invalid pattern (1,x + 1)"}},
      // NONE(x) is a record pattern of a class that does not exist.
      {"NONE(x)", {"- Patternm.renameMain failed, invalid pattern NONE(x)"}},
  };
  for (const auto& c : cases) {
    // The whole buffer is compared, so lines from the previous entry have to be gone before this
    // call.
    PrintBuffer::resetState();
    EXPECT_THROW(rename(c.pattern), Failure) << c.pattern;
    EXPECT_EQ(lines(PrintBuffer::errorContents()), c.lines) << c.pattern;
  }
  // A named argument that is no field of the record would test nothing.
  ErrorQueue::resetState();
  // This message goes to the error queue, not to the print buffer. The argument a = 5 causes no
  // error although the 1 already fills that field, since a is a field of R; d is none, so d is the
  // name reported.
  EXPECT_THROW(rename("R(1, a = 5, d = 2)"), Failure);
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: The pattern R(1, a = 5, d = 2) names the field d, which the record R does not have.\n");
  ErrorQueue::resetState();
  // More positional arguments than fields.
  testing::internal::CaptureStdout();
  // R has three fields and gets four positional arguments. The text goes to standard output, so
  // the capture has to start before the call, and reading it ends the capture.
  EXPECT_THROW(rename("R(1, 2, 3, 4)"), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Index out of bounds (greater than list length) in relation listSplit\n");
}

// A tag belongs to the full constructor path, so R and P.R are different entries although the last
// name is the same. Asking again for a known path returns its old tag and adds nothing.
TEST_F(PatternmTest, ConstructorTagsOfOneTable) {
  ConstTagTable table;
  EXPECT_EQ(getUniqueConstTag(Absyn::IDENT{"R"}, table), 1);
  EXPECT_EQ(getUniqueConstTag(Absyn::QUALIFIED{"P", Absyn::IDENT{"R"}}, table), 2);
  EXPECT_EQ(getUniqueConstTag(Absyn::IDENT{"R"}, table), 1);
  // Tags 1 and 2 are taken by two entries, and the third request reused tag 1, so the next free
  // tag is 3.
  EXPECT_EQ(table.nextTag, 3);
  EXPECT_EQ(table.entries, (std::vector<std::pair<std::string, long>>{{"R", 1}, {"P.R", 2}}));
  EXPECT_EQ(findConstTag("P.R", table.entries), 2);
  // An unknown path gives 0. Tags start at 1, so 0 cannot be mistaken for the tag of an entry.
  EXPECT_EQ(findConstTag("Q", table.entries), 0);
  EXPECT_THROW(createConsFromList({}), Failure);
}

TEST_F(PatternmTest, MemberNamesAndConstructorFields) {
  // Expects the class definition to be made of parts and returns its elements: the nested records
  // for the uniontype U, the components for the record R.
  const auto elementsOf = [&](const std::string& name) {
    return Lookup::lookupClass(cache, env, Absyn::IDENT{name}, false).cls->classDef.as<SCode::PARTS>().elements;
  };
  EXPECT_EQ(MetaUtil::getListOfStrings(elementsOf("U")), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(MetaUtil::getListOfStrings({}).empty());
  // The elements of R are components, not the nested records found in U, and asking for their
  // names this way must fail instead of returning a, b and c.
  EXPECT_THROW(MetaUtil::getListOfStrings(elementsOf("R")), Failure);

  const auto fieldsOf = [&](const std::string& name) {
    // Names and types are two parallel lists, joined below by index, so a field paired with its
    // neighbour's type would show in the text.
    auto [names, types] =
        MetaUtil::constructorCallTypeToNamesAndTypes(Lookup::lookupType(cache, env, Absyn::IDENT{name}, false).type);
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) out += names[i] + ":" + Types::unparseType(types[i]) + " ";
    return out;
  };
  EXPECT_EQ(fieldsOf("B"), "p:Integer q:String ");
  EXPECT_EQ(fieldsOf("R"), "a:Integer b:Integer c:Integer ");
  EXPECT_THROW(MetaUtil::constructorCallTypeToNamesAndTypes(intT), Failure);
}

// ---------------------------------------------------------------------------
// Case blocks.

class DfaTest : public PatternmTest {
 protected:
  // The case blocks of a match assigned to the targets.
  std::vector<Absyn::Exp> blocksOf(const std::string& source, const std::vector<Absyn::Exp>& targets) {
    auto [c, block] = matchMain(parse(source), targets, cache, env);
    const auto& vb = block.as<Absyn::VALUEBLOCK>();
    const auto& algs = vb.body.as<Absyn::VALUEBLOCKALGORITHMS>().algorithms;
    EXPECT_EQ(algs.size(), 1u);
    return algs.at(0).as<Absyn::ALGORITHMITEM>().algorithm_.as<Absyn::ALG_MATCHCASES>().switchCases;
  }
  // Returns a reference into the given block, so the block must live as long as the result is
  // used. The tests keep the vector from blocksOf in a variable for this reason.
  static const Absyn::VALUEBLOCKMATCHCASE& body(const Absyn::Exp& block) {
    return block.as<Absyn::VALUEBLOCK>().body.as<Absyn::VALUEBLOCKMATCHCASE>();
  }
  // Only the root variable gets a type here. The types of the path variables below it have to be
  // worked out from the pattern and this one entry, for instance Integer for x_1__1 when x is a
  // list of Integer.
  DFA::DfaEnv typesOf(const std::string& name, const Absyn::TypeSpec& type) {
    DFA::DfaEnv e;
    e.append(name, type);
    return e;
  }
};

// The last assignments carry the result of a case to the targets. An empty tuple with no targets
// leaves nothing to assign, the value 2 becomes y := 2, and a result of fail() becomes a break in
// place of an assignment.
TEST_F(DfaTest, LastAssignmentsOfEachCase) {
  const Absyn::Exp y = ref("y"), a = ref("x"), wild = Absyn::CREF{Absyn::WILD{}};
  {
    const auto b = blocksOf("match x case 1 then (); case _ then (); end match", {});
    ASSERT_EQ(b.size(), 2u);
    EXPECT_TRUE(body(b[0]).lastAssignments.empty());
    EXPECT_TRUE(body(b[1]).lastAssignments.empty());
  }
  {
    const auto b = blocksOf("matchcontinue x case 1 then 2; case _ then fail(); end matchcontinue", {y});
    EXPECT_EQ(body(b[0]).lastAssignments, (std::vector<Absyn::AlgorithmItem>{item(Absyn::ALG_ASSIGN{y, Absyn::INTEGER{2}})}));
    EXPECT_EQ(body(b[1]).lastAssignments, (std::vector<Absyn::AlgorithmItem>{item(Absyn::ALG_BREAK{})}));
  }
  // Targets and values are paired by position: y gets 1, and the variable named a here, which
  // refers to x, gets 2.
  EXPECT_EQ(DFA::createLastAssignments({y, a}, {Absyn::INTEGER{1}, Absyn::INTEGER{2}}),
            (std::vector<Absyn::AlgorithmItem>{item(Absyn::ALG_ASSIGN{y, Absyn::INTEGER{1}}),
                                               item(Absyn::ALG_ASSIGN{a, Absyn::INTEGER{2}})}));
  // Only the wildcard left: what came before is dropped.
  EXPECT_TRUE(DFA::createLastAssignments({y, wild}, {Absyn::INTEGER{1}}).empty());
  PrintBuffer::resetState();
  // Two targets take two values and the third value has no target. The failure is met at the third
  // level and printed at each level on the way out, which gives three equal lines.
  EXPECT_THROW(DFA::createLastAssignments({y, a}, {Absyn::INTEGER{1}, Absyn::INTEGER{2}, Absyn::INTEGER{3}}), Failure);
  EXPECT_EQ(lines(PrintBuffer::errorContents()),
            std::vector<std::string>(3, "- DFA.createLastAssignments failed"));
}

TEST_F(DfaTest, MatchAndMatchcontinueGiveTheSameBlock) {
  // The spaces at both ends let the same text stand between either pair of keywords, so the two
  // sources differ in the keyword alone and the trees can be compared as a whole.
  const std::string cases = " x case 1 then 2; case _ then 3; end ";
  auto [c1, m] = matchMain(parse("match" + cases + "match"), {ref("y")}, cache, env);
  auto [c2, mc] = matchMain(parse("matchcontinue" + cases + "matchcontinue"), {ref("y")}, cache, env);
  EXPECT_EQ(m, mc);
}

TEST_F(DfaTest, TagsRestartForEveryMatch) {
  for (int i = 0; i < 2; ++i) {
    const auto b = blocksOf("match o case SOME(z) then 1; case _ then 2; end match", {ref("y")});
    // The first declaration is the path variable of the field in SOME, not the pattern variable z.
    // Its type String comes from o, an Option of String.
    EXPECT_EQ(b[0].as<Absyn::VALUEBLOCK>().localDecls.at(0), decl("o_1__1", named("String")));
  }
}

TEST_F(DfaTest, ElseBecomesTheLastCaseBlock) {
  // The local k belongs to the whole match and z to the else, which is why the else block is
  // expected to declare one variable. An else has no pattern, so its block has no assignments for
  // path variables, but it keeps its own equation z = 4 and ends with y := z.
  const auto b = blocksOf("match x local Integer k; case 1 then 2; else local Integer z; equation z = 4; then z; end match",
                          {ref("y")});
  ASSERT_EQ(b.size(), 2u);
  const auto& e = b[1].as<Absyn::VALUEBLOCK>();
  EXPECT_EQ(e.localDecls.size(), 1u);
  EXPECT_TRUE(body(b[1]).assignments.empty());
  EXPECT_EQ(body(b[1]).equations.size(), 1u);
  EXPECT_EQ(body(b[1]).lastAssignments, (std::vector<Absyn::AlgorithmItem>{item(Absyn::ALG_ASSIGN{ref("y"), ref("z")})}));
}

// Each entry breaks another stage: no input at all, a target with a subscript where a plain name
// is needed, and a local element that is a package and so has no component name.
TEST_F(DfaTest, FailuresOfTheWholeMatch) {
  const struct {
    std::string source;
    std::vector<Absyn::Exp> targets;
    std::vector<std::string> firstLines;
  } cases[] = {
      {"match () case _ then 1; end match", {ref("y")},
       {"- Patternm.ASTtoMatrixForm failed, non-matching patterns in matchcase or zero input variables: "}},
      {"match x case _ then 1; end match", {Absyn::CREF{Absyn::CREF_IDENT{"y", {Absyn::SUBSCRIPT{Absyn::INTEGER{1}}}}}},
       {"- DFA.addVarsToDfaEnv failed y[1]"}},
      {"match x case _ local package Q end Q; then 1; end match", {ref("y")},
       {"- DFA.getElementName failed", "- DFA.matchContinueToSwitch2 failed"}},
  };
  for (const auto& c : cases) {
    PrintBuffer::resetState();
    EXPECT_THROW(matchMain(parse(c.source), c.targets, cache, env), Failure) << c.source;
    const std::vector<std::string> got = lines(PrintBuffer::errorContents());
    // One more line than listed is required, because matchMain adds its own line after those of
    // the stage that failed.
    ASSERT_GE(got.size(), c.firstLines.size() + 1) << c.source;
    // Only the start of a line is compared, as the rest can hold the printed source.
    for (size_t i = 0; i < c.firstLines.size(); ++i) EXPECT_EQ(got[i].substr(0, c.firstLines[i].size()), c.firstLines[i]) << c.source;
    // The closing line must appear exactly once, however many inner levels have printed before it.
    EXPECT_EQ(std::count_if(got.begin(), got.end(),
                            [](const std::string& l) { return l.rfind("- Patternm.matchMain failed: ", 0) == 0; }),
              1)
        << c.source;
  }
}

TEST_F(DfaTest, AnElseBeforeAnotherCaseFails) {
  // The parser never gives this order; the case list is built by hand.
  const Absyn::Case one = Absyn::CASE{Absyn::INTEGER{1}, {}, {}, Absyn::INTEGER{2}, std::nullopt};
  const Absyn::Case otherwise = Absyn::ELSE{{}, {}, Absyn::INTEGER{1}, std::nullopt};
  const Absyn::Exp m = Absyn::MATCHEXP{Absyn::MatchType::MATCH, ref("x"), {}, {one, otherwise, one}, std::nullopt};
  EXPECT_THROW(matchMain(m, {ref("y")}, cache, env), Failure);
  const std::vector<std::string> got = lines(PrintBuffer::errorContents());
  ASSERT_GE(got.size(), 3u);
  // The else is refused because a case follows it, so its line comes first; the case before it
  // prints while unwinding. The case after the else gets no line of its own.
  EXPECT_EQ(got[0], "- Patternm.extractFromMatchAST failed: " + Dump::printCaseStr(otherwise));
  EXPECT_EQ(got[1], "- Patternm.extractFromMatchAST failed: " + Dump::printCaseStr(one));
  EXPECT_EQ(got[2].rfind("- Patternm.ASTtoMatrixForm failed, ", 0), 0u);
}

// Covers both clashes: a local of the whole match named like the target y, and a local of one case
// named like the input x.
TEST_F(DfaTest, ShadowingLocalQueuesTheErrorAtItsDeclaration) {
  for (const std::string source : {"match x local Integer y; case _ then 1; end match",
                                   "match x case _ local Integer k, x; then 1; end match"}) {
    ErrorQueue::resetState();
    EXPECT_THROW(matchMain(parse(source), {ref("y")}, cache, env), Failure) << source;
    const std::string messages = ErrorQueue::printMessagesStr();
    // Works out the expected name from the source itself: only the second text contains "k, x",
    // and there the clash is with x.
    const std::string name = source.find("k, x") != std::string::npos ? "x" : "y";
    EXPECT_NE(messages.find("Error:  Local variable '" + name +
                            "' shadows input or result variables in a {match,matchcontinue} expression."),
              std::string::npos)
        << messages;
    // At the declaration: "Integer y;" and "Integer k, x;".
    EXPECT_EQ(messages.substr(0, 20), name == "y" ? "[:1:15-1:24:writable" : "[:1:22-1:34:writable") << messages;
  }
}

// The order of the statements is part of the check. A cons first leaves on the empty list, then
// reads and tests the head, and only then reads the rest. Tuples and records read all their fields
// first and test them afterwards. A plain record needs no constructor test, while a record of a
// uniontype is tested before its fields are read.
TEST_F(DfaTest, PathVariablesOfOneRow) {
  const Absyn::TypeSpec I = named("Integer"), S = named("String");
  const struct {
    std::string name;
    PathPattern pattern;
    Absyn::TypeSpec type;
    std::vector<Absyn::ElementItem> decls;
    std::vector<Absyn::AlgorithmItem> stmts;
  } cases[] = {
      {"cons", PP_CONS{"x", PP_INTEGER{"x_1__1", 1}, PP_WILDCARD{"x_1__2"}}, generic("list", {I}),
       {decl("x_1__1", I), decl("x_1__2", generic("list", {I}))},
       // A cons pattern does not match the empty list.
       {breakIf(call("listEmpty", {ref("x")})), assign("x_1__1", call("listGet", {ref("x"), Absyn::INTEGER{1}})),
        breakIf(rel(ref("x_1__1"), Absyn::Operator::NEQUAL, Absyn::INTEGER{1})),
        assign("x_1__2", call("listRest", {ref("x")}))}},
      {"empty list", PP_EMPTY_LIST{"x"}, generic("list", {I}), {}, {breakIf(notE(call("listEmpty", {ref("x")})))}},
      {"wildcard", PP_WILDCARD{"x"}, I, {}, {}},
      {"none", PP_NONE{"x"}, generic("Option", {S}), {}, {breakIf(notE(call("optionNone", {ref("x")})))}},
      {"some", PP_SOME{"x", PP_WILDCARD{"x_1__1"}}, generic("Option", {S}), {decl("x_1__1", S)},
       {breakIf(call("optionNone", {ref("x")})), assign("x_1__1", call("qvx_get_field", {ref("x"), Absyn::INTEGER{1}}))}},
      {"tuple", PP_TUPLE{"x", {PP_WILDCARD{"x_1__1"}, PP_STRING{"x_1__2", "a"}}}, generic("tuple", {I, S}),
       {decl("x_1__1", I), decl("x_1__2", S)},
       {assign("x_1__1", call("qvx_get_field", {ref("x"), Absyn::INTEGER{1}})),
        assign("x_1__2", call("qvx_get_field", {ref("x"), Absyn::INTEGER{2}})),
        breakIf(rel(ref("x_1__2"), Absyn::Operator::NEQUAL, Absyn::STRING{"a"}))}},
      {"record", PP_CALL{"x", Absyn::CREF_IDENT{"R", {}}, {PP_WILDCARD{"x_1__1"}, PP_WILDCARD{"x_1__2"}, PP_WILDCARD{"x_1__3"}}},
       named("R"), {decl("x_1__1", I), decl("x_1__2", I), decl("x_1__3", I)},
       {assign("x_1__1", Absyn::CREF{Absyn::CREF_QUAL{"x", {}, Absyn::CREF_IDENT{"a", {}}}}),
        assign("x_1__2", Absyn::CREF{Absyn::CREF_QUAL{"x", {}, Absyn::CREF_IDENT{"b", {}}}}),
        assign("x_1__3", Absyn::CREF{Absyn::CREF_QUAL{"x", {}, Absyn::CREF_IDENT{"c", {}}}})}},
      {"uniontype record", PP_CALL{"x", Absyn::CREF_IDENT{"B", {}}, {PP_INTEGER{"x_1__1", 3}, PP_WILDCARD{"x_1__2"}}},
       named("U"), {decl("x_1__1", I), decl("x_1__2", S)},
       {breakIf(notE(call("qvx_uniontype_metarecord_typedef_equal",
                          {ref("x"), Absyn::INTEGER{1}, Absyn::INTEGER{2}, Absyn::STRING{"B"}}))),
        assign("x_1__1", call("qvx_get_field", {ref("x"), Absyn::CREF{Absyn::CREF_IDENT{"B", {}}}, Absyn::STRING{"p"}})),
        assign("x_1__2", call("qvx_get_field", {ref("x"), Absyn::CREF{Absyn::CREF_IDENT{"B", {}}}, Absyn::STRING{"q"}})),
        breakIf(rel(ref("x_1__1"), Absyn::Operator::NEQUAL, Absyn::INTEGER{3}))}},
  };
  for (const auto& c : cases) {
    // Each entry starts with x as the only known name. Names such as x_1__1 come back in many
    // entries with other types, and the first entry of a name is the one that counts.
    DFA::DfaEnv types = typesOf("x", c.type);
    const DFA::PathVarCode code = DFA::generatePathVarDeclarationsList({c.pattern}, {ref("x")}, cache, env, types);
    EXPECT_EQ(code.declarations, c.decls) << c.name;
    EXPECT_EQ(code.statements, c.stmts) << c.name;
  }
}

// A pattern that cannot be tested on the value it stands for never becomes a
// case without a test: it throws the fault that names it and, when it does
// not fit the value's type, that type.
TEST_F(DfaTest, PatternsThatCannotBeTestedAreFaults) {
  const Absyn::TypeSpec I = named("Integer");
  const Absyn::TypeSpec S = named("String");
  struct Case {
    std::string name;
    PathPattern pattern;
    Absyn::TypeSpec type;
    std::string text;
    // Empty when the fault lies in the constructor and not in the type: FOO is unknown whatever
    // the type of x is.
    std::optional<std::string> typeText;
  } cases[] = {
      {"tuple of three", PP_TUPLE{"x", {PP_WILDCARD{"a"}, PP_WILDCARD{"b"}, PP_INTEGER{"c", 1}}},
       generic("tuple", {I, S}), "(_, _, 1)", "tuple<Integer, String>"},
      {"tuple on Integer", PP_TUPLE{"x", {PP_INTEGER{"a", 1}, PP_INTEGER{"b", 2}}}, I, "(1, 2)", "Integer"},
      {"some on Integer", PP_SOME{"x", PP_INTEGER{"x_1__1", 1}}, I, "SOME(1)", "Integer"},
      {"cons on Integer", PP_CONS{"x", PP_INTEGER{"x_1__1", 1}, PP_WILDCARD{"x_1__2"}}, I, "1 :: _", "Integer"},
      {"cons on an option", PP_CONS{"x", PP_WILDCARD{"x_1__1"}, PP_EMPTY_LIST{"x_1__2"}}, generic("Option", {S}),
       "_ :: {}", "Option<String>"},
      {"record on Integer", PP_CALL{"x", Absyn::CREF_IDENT{"A", {}}, {PP_WILDCARD{"x_1__1"}}}, I, "A(_)", "Integer"},
      {"empty list on Integer", PP_EMPTY_LIST{"x"}, I, "{}", "Integer"},
      {"none on a list", PP_NONE{"x"}, generic("list", {I}), "NONE()", "list<Integer>"},
      {"unknown constructor", PP_CALL{"x", Absyn::CREF_IDENT{"FOO", {}}, {}}, named("U"), "FOO()", std::nullopt},
      // Inside a pattern that fits: the inner pattern is the fault.
      {"inner", PP_SOME{"x", PP_SOME{"x_1__1", PP_STRING{"x_1__1_1__1", "a"}}}, generic("Option", {S}),
       "SOME(\"a\")", "String"},
  };
  for (const auto& c : cases) {
    DFA::DfaEnv types = typesOf("x", c.type);
    // Only a PatternFault is caught, so any other exception leaves the loop and fails the test.
    // The fault spells the pattern as source text without path variables, such as "1 :: _", and
    // for the nested entry gives the inner SOME("a") with the element type String.
    try {
      DFA::generatePathVarDeclarationsList({c.pattern}, {ref("x")}, cache, env, types);
      ADD_FAILURE() << c.name << ": no fault";
    } catch (const DFA::PatternFault& f) {
      EXPECT_EQ(f.pattern, c.text) << c.name;
      EXPECT_EQ(f.type, c.typeText) << c.name;
    }
  }
}

TEST_F(DfaTest, TheFirstEntryOfANameStands) {
  DFA::DfaEnv e;
  e.append("a", named("Integer"));
  e.append("b", named("Real"));
  e.append("a", named("String"));
  EXPECT_EQ(DFA::lookupTypeOfVar(e, "a"), named("Integer"));
  // Keeps the first entry only, so b and the second a both go, while the a of type Integer stays.
  e.truncate(1);
  EXPECT_THROW(DFA::lookupTypeOfVar(e, "b"), Failure);
  EXPECT_EQ(e.size(), 1u);
}


// ---------------------------------------------------------------------------
// Match functions through the function code generator, compiled with g++
// against the compiled-function runtime of the build tree and run.

namespace compiled {

// The one equation of M reaches each function: it calls test and onlyZero, and test calls eval,
// sumList and orZero. A function added here has to be called from one of these to be reached from
// M in the same way. The match in onlyZero has a case for 0 alone, so another argument shows what
// happens when no case fits.
const char* const source = R"(package U
  uniontype Exp
    record NUM Integer v; end NUM;
    record ADD Exp a; Exp b; end ADD;
    record MUL Exp a; Exp b; end MUL;
    record NEG Exp a; end NEG;
  end Exp;
  function eval
    input Exp e;
    output Integer y;
  algorithm
    y := match e
      local Integer v; Exp a, b;
      case NUM(v) then v;
      case ADD(a, b) then eval(a) + eval(b);
      case MUL(a, b) then eval(a) * eval(b);
      case NEG(a) then -eval(a);
    end match;
  end eval;
  function sumList
    input list<Integer> l;
    output Integer s;
  algorithm
    s := match l
      local Integer h; list<Integer> t;
      case h :: t then h + sumList(t);
      case {} then 0;
    end match;
  end sumList;
  function orZero
    input Option<Integer> o;
    output Integer y;
  algorithm
    y := match o local Integer v; case NONE() then 0; case SOME(v) then v; end match;
  end orZero;
  function onlyZero
    input Integer x;
    output Integer y;
  algorithm
    y := match x case 0 then 1; end match;
  end onlyZero;
  function test
    input Integer k;
    output Integer y;
  algorithm
    y := eval(ADD(NUM(k), MUL(NUM(2), NEG(NUM(3))))) + 1000 * sumList({k, 2, 3}) + orZero(SOME(k));
  end test;
end U;
model M
  Integer y = U.test(1) + U.onlyZero(0);
end M;
)";

// Appended behind the generated text, because it calls those functions by their generated names
// and reads the first result from targ1. The handler takes an int since the generated code throws
// the value 1 when no case fits.
const char* const driver = R"(
#include <stdio.h>
int main(void) {
  printf("%d %d\n", (int)_U_test(10).targ1, (int)_U_test(0).targ1);
  try {
    _U_onlyZero(3);
    printf("no case: returned\n");
  } catch (int) {
    printf("no case: thrown\n");
  }
  printf("%d\n", (int)_U_onlyZero(0).targ1);
  return 0;
}
)";

// A file that cannot be opened gives empty text and no exception, so the comparison or message
// that uses it simply shows nothing.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text of one generated function, from its head to its closing brace.
std::string functionText(const std::string& file, const std::string& head) {
  // The opening brace on the next line is part of the search, so a prototype with the same head,
  // which ends in a semicolon, is passed over.
  const size_t from = file.find(head + "\n{\n");
  if (from == std::string::npos) return "";
  // Relies on the closing brace standing alone at the start of a line; the first such brace after
  // the head ends the function.
  const size_t to = file.find("\n}\n", from);
  // The 3 covers the newline, the brace and the newline after it. For "f\n{\nx;\n}\n" the end is
  // found at 6 and 9 characters are taken, the whole text. Without an end the rest of the file is
  // returned.
  return file.substr(from, to == std::string::npos ? std::string::npos : to + 3 - from);
}

TEST(MatchCompiled, UniontypeListAndOptionFunctionsCompileAsCxxAndRun) {
  // The variable is tested before it is used, because building a std::string from a null pointer
  // is undefined. An unset variable becomes an empty path, and the test is then skipped.
  const std::string build = std::getenv("ZUB_BUILD_DIR") ? std::getenv("ZUB_BUILD_DIR") : "";
  if (build.empty()) GTEST_SKIP() << "no build tree";
  // This test uses no fixture, so it resets the options and messages itself before it selects the
  // grammar.
  testsupport::resetOptionsAndMessages();
  ZubOptions::parseArgs({"+g=Tarsk"});
  auto [program, status] = Parser::parseString(source);
  ASSERT_EQ(status, "Ok");
  Inst::EnvDaeResult r = Inst::instantiateClass(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy,
                                                SCodeUtil::translateAbsyn2SCode(program), Absyn::IDENT{"M"});
  std::vector<DAE::Element> fns;
  for (const auto& [path, fn] : DAEUtil::avlTreeToList(r.dae.functions)) fns.push_back(fn);
  // Collects the uniontypes used by the functions and looks up their record types, starting from
  // the cache and environment that the instantiation returned. The generator takes these types
  // beside the functions.
  auto [cache1, recordTypes] = Lookup::lookupMetarecordsRecursive(r.cache, r.env, Codegen::getUniontypePaths(fns), {});
  // The generated code is read from the shared print buffer: cleared first so that it holds
  // nothing else, copied, then cleared again so that the code does not remain for later readers.
  PrintBuffer::clear();
  Codegen::generateFunctions(DAE::DAElist{fns, DAEUtil::avlTreeNew()}, recordTypes);
  const std::string text = PrintBuffer::contents();
  PrintBuffer::clear();

  // The case blocks of eval: a record test per case, leaving the case by
  // break; the fields read by position; the cases inside one try; no case
  // that fits throws.
  const std::string eval = functionText(text, "U_eval_rettype _U_eval(modelica_metatype e)");
  // Stops here if the function was not found, since each search below would then only report the
  // same absence again.
  ASSERT_NE(eval, "") << text;
  // The limit 4 is the number of cases in eval. A break inside the switch leaves only the switch,
  // so the loop goes on with the next case while tmp4 is 0; if it is still 0 at the end, the
  // function throws. The numbers of the temporaries are part of these lines, so a change in how
  // the generator hands them out shows up here.
  for (const std::string line :
       {"for (tmp3=0; 0==tmp4 && tmp3<4;tmp3++) {", "try {", "switch (tmp3) {",
        "init_modelica_string(&tmp5,\"U.NUM\");", "tmp6 = qvx_uniontype_metarecord_typedef_equal(e, 0, 1, tmp5);",
        "if ((!tmp6)) {", "tmp7 = QVX_FETCH(QVX_OFFSET(QVX_UNTAGPTR(e),2));", "tmp8 = qvx_unbox_integer(tmp7);",
        "e_1__1 = tmp8;", "v = (modelica_integer)e_1__1;", "init_modelica_string(&tmp10,\"U.ADD\");",
        "tmp11 = qvx_uniontype_metarecord_typedef_equal(e, 1, 2, tmp10);", "e_2__2 = tmp13;",
        "\"U.NEG\"", "} catch (int i) {", "if (0 == tmp4) throw 1; /* Didn't end in a valid state */"})
    EXPECT_NE(eval.find(line), std::string::npos) << line << "\n" << eval;
  // A cons pattern leaves its case on the empty list before reading the head.
  const std::string sum = functionText(text, "U_sumList_rettype _U_sumList(modelica_metatype l)");
  ASSERT_NE(sum, "") << text;
  const size_t empty = sum.find("listEmpty(l)"), head = sum.find("listGet(l, 1)");
  EXPECT_NE(empty, std::string::npos) << sum;
  EXPECT_LT(empty, head) << sum;

  const std::string dir = std::filesystem::current_path().string() + "/match_compiled";
  // Removes the results of an earlier run, so that an old program or output cannot stand in for
  // the new one.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the compiler reads it.
  std::ofstream(dir + "/funcs.c") << "#include \"modelica.h\"\n" << text << driver;
  const std::string out = dir + "/run.out";
  // The file is named .c but uses try and throw, so -x c++ sets its language; -x none ends that
  // setting, or the archive after it would be read as source too. The compiler's messages go to
  // run.out, which is shown if the build fails.
  const int built = std::system(("g++ -x c++ -I" + build + "/include " + dir + "/funcs.c -x none " + build +
                                 "/lib/libc_runtime.a -lm -o " + dir + "/prog >" + out + " 2>&1")
                                    .c_str());
  ASSERT_EQ(built, 0) << readFile(out);
  // Overwrites run.out with the program's own output. Errors are sent there as well, so anything
  // extra on that stream makes the comparison below fail.
  ASSERT_EQ(std::system((dir + "/prog >" + out + " 2>&1").c_str()), 0) << readFile(out);
  // test(10) = 10 + 2 * -3 + 1000 * 15 + 10; test(0) = -6 + 5000.
  EXPECT_EQ(readFile(out), "15014 4994\nno case: thrown\n1\n");
}

}  // namespace compiled

}  // namespace

// A value keeps its record's position plus 3 in 8 bits of its header, and
// 255 stands for an array: a uniontype of 252 records is the largest one;
// one more record refuses it with a message naming it and the limit.
TEST_F(PatternmTest, UniontypeOfMoreRecordsThanAValueTellsApartIsRefused) {
  const std::string refused = "Error: The uniontype P.T has 253 records; a uniontype can have at most 252.\n";
  // Checks both sides of the limit. Counting positions from 0, the last of 252 records has
  // position 251 and is kept as 254; one record more would need 255, the value that stands for an
  // array.
  for (const long n : {252L, 253L}) {
    std::string source = "package P uniontype T\n";
    for (long i = 1; i <= n; ++i) source += "record R" + std::to_string(i) + " Integer a; end R" + std::to_string(i) + ";\n";
    // F takes a T and M calls F with a record of it, so the uniontype is really used when M is
    // instantiated.
    source += "end T;\nfunction F input T t; output Integer y; algorithm y := 1; end F;\nend P;\n"
              "model M Integer y = P.F(P.R1(1)); end M;\n";
    auto [program, status] = Parser::parseString(source);
    ASSERT_EQ(status, "Ok");
    ErrorQueue::resetState();
    // A failure is accepted here for either size, because the messages checked below decide the
    // result.
    try {
      Inst::instantiateClass(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy,
                             SCodeUtil::translateAbsyn2SCode(program), Absyn::IDENT{"M"});
    } catch (const Failure&) {
    }
    const std::string messages = ErrorQueue::printMessagesStr();
    // Checks both directions at once: the message must be there for 253 records and must not be
    // there for 252.
    EXPECT_EQ(messages.find(refused) != std::string::npos, n == 253) << n << "\n" << messages;
    // For the largest allowed size the queue has to be empty, which is stricter than lacking this
    // one message.
    if (n == 252) EXPECT_EQ(messages, "");
  }
}

// A pattern that cannot match its value's type fails the match with a message
// naming it: the whole pattern as written, or the inner pattern that does not
// fit, with the type of the value it stands for.
TEST_F(DfaTest, PatternOfAnotherTypeFailsTheMatchNamingIt) {
  // The message names the smallest pattern that does not fit. For (1, 2) :: _ on a list of Integer
  // this is (1, 2), which stands for one Integer element; for (1, 2) on t the 1 fits and the 2
  // meets a String.
  const struct {
    std::string source;
    std::string message;
  } cases[] = {
      {"match x case SOME(1) then 1; case _ then 2; end match",
       "Error: The pattern SOME(1) cannot match a value of type Integer.\n"},
      {"match l case (1, 2) :: _ then 1; end match", "Error: The pattern (1, 2) cannot match a value of type Integer.\n"},
      {"match o case FOO() then 1; end match", "Error: Class FOO not found in scope M.\n"},
      // A constant of another type, alone or inside a pattern; an Integer
      // fits a Real only.
      {"match x case true then 1; case _ then 2; end match",
       "Error: The pattern true cannot match a value of type Integer.\n"},
      {"match x case 1.0 then 1; case _ then 2; end match",
       "Error: The pattern 1.0 cannot match a value of type Integer.\n"},
      {"match s case 3 then 1; case _ then 2; end match", "Error: The pattern 3 cannot match a value of type String.\n"},
      {"match t case (1, 2) then 1; case _ then 2; end match",
       "Error: The pattern 2 cannot match a value of type String.\n"},
      {"match l case \"a\" :: _ then 1; case _ then 2; end match",
       "Error: The pattern \"a\" cannot match a value of type Integer.\n"},
      {"match o case 1 then 1; case _ then 2; end match",
       "Error: The pattern 1 cannot match a value of type Option<String>.\n"},
      // A named argument that is no field of the record.
      {"match x case R(d = 1) then 1; case _ then 2; end match",
       "Error: The pattern R(d = 1) names the field d, which the record R does not have.\n"},
  };
  for (const auto& c : cases) {
    ErrorQueue::resetState();
    // The call must fail even where a later case _ would accept the value: a pattern of the wrong
    // type is an error of the whole match, not a case that is passed over.
    EXPECT_THROW(matchMain(parse(c.source), {ref("y")}, cache, env), Failure) << c.source;
    // Searches for the message within the queue's text, so other messages around it do not matter.
    EXPECT_NE(ErrorQueue::printMessagesStr().find(c.message), std::string::npos)
        << c.source << "\n" << ErrorQueue::printMessagesStr();
  }
}
