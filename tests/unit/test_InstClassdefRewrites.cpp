// Assignments rewritten before typing: iterator calls into loops inside a
// value block (in place for array(...), through a temporary array for any
// other function) unless they are builtin reductions over ranges, list
// constructors under the Tarsk grammar, and match expressions; with the
// value blocks they produce typed by elaboration.
#include <gtest/gtest.h>

#include "ScopeFixture.hpp"
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/classdefs.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace {

using Types::Type;

const Type intT{Types::T_INTEGER{{}}, std::nullopt};
const Type realT{Types::T_REAL{{}}, std::nullopt};
Type arrayOf(const Type& t, long n) { return Type{Types::T_ARRAY{n, t}, std::nullopt}; }

Absyn::Exp ref(const std::string& n) { return Absyn::CREF{Absyn::CREF_IDENT{n, {}}}; }

class InstClassdefRewrites : public envtest::ScopeTest {
 protected:
  void SetUp() override {
    ScopeTest::SetUp();
    declare("v", arrayOf(realT, 3));
    declare("w", arrayOf(arrayOf(realT, 3), 2));
    declare("s", realT);
  }
  Inst::StatementResult inst(const Absyn::Exp& target, const Absyn::Exp& value) {
    return Inst::instStatement(cache, env, Prefix::NOPRE{}, Absyn::ALG_ASSIGN{target, value},
                               SCode::Initial::NON_INITIAL, false);
  }
  // The local declarations of a typed value block: each name with its
  // dimensions, as "name[d1,d2]".
  static std::vector<std::string> locals(const DAE::VALUEBLOCK& vb) {
    std::vector<std::string> out;
    for (const DAE::Element& e : vb.declarations) {
      const auto* v = e.is<DAE::VAR>();
      if (v == nullptr) continue;
      std::string text = Exp::printComponentRefStr(v->componentRef);
      for (size_t i = 0; i < v->dims.size(); ++i)
        text += (i == 0 ? "[" : ",") + Exp::printExpStr(v->dims[i].as<DAE::INDEX>().exp);
      out.push_back(v->dims.empty() ? text : text + "]");
    }
    return out;
  }
};

TEST_F(InstClassdefRewrites, ArrayComprehensionFillsTargetInPlace) {
  // The loops of the in-place form, which an assignment reaches only where
  // no reduction over one range each can take its place.
  const Absyn::Exp value = parse("array(i * j for i in 1:2, j in 1:3)");
  Inst::StatementResult r = Inst::instIteratorArrayInPlace(
      cache, env, Absyn::CREF_IDENT{"w", {}},
      value.as<Absyn::CALL>().functionArgs.as<Absyn::FOR_ITER_FARG>(), false);
  const auto& a = r.statement.as<Algorithm::STMT_ASSIGN>();
  EXPECT_EQ(a.type, DAE::ExpType(DAE::ET_BOOL{}));
  EXPECT_EQ(a.lhs, DAE::Exp(DAE::CREF{DAE::WILD{}, DAE::ET_OTHER{}}));
  const auto& vb = a.rhs.as<DAE::VALUEBLOCK>();
  EXPECT_EQ(locals(vb), (std::vector<std::string>{"LOOPVAR__1", "LOOPVAR__2"}));
  EXPECT_EQ(vb.result, DAE::Exp(DAE::BCONST{true}));
  // Counters reset, the nested loops that count and store, each inner
  // counter reset after its loop.
  std::string body;
  for (const Algorithm::Statement& st : vb.statements) body += DAEUtil::ppStatementStr(st);
  EXPECT_EQ(body,
            "  LOOPVAR__1 := 0;\n  LOOPVAR__2 := 0;\n  for i in 1:2 loop\n    LOOPVAR__1 := 1 + LOOPVAR__1;\n"
            "    for j in 1:3 loop\n      LOOPVAR__2 := 1 + LOOPVAR__2;\n"
            "      w[LOOPVAR__1, LOOPVAR__2] := Real(i * j);\n    end for;\n    LOOPVAR__2 := 0;\n"
            "  end for;\n  LOOPVAR__1 := 0;\n");
  EXPECT_TRUE(r.dae.elements.empty());
}

TEST_F(InstClassdefRewrites, ReductionOverOneRangeIsAnOrdinaryAssignment) {
  // A builtin reduction over one range, known or not, is assigned as the
  // reduction itself, never through a value block.
  declare("n", intT);
  const std::pair<const char*, const char*> cases[] = {
      {"sum(v[i] for i in 1:3)", "<reduction>sum(v[i] for i in {1,2,3})"},
      {"product(v[i] for i in 1:n)", "<reduction>product(v[i] for i in 1:n)"},
      {"min(v[i] for i in 1:3)", "<reduction>min(v[i] for i in {1,2,3})"},
      {"max(2.0 * v[i] for i in 1:size(v, 1))", "<reduction>max(2.0 * v[i] for i in {1,2,3})"},
  };
  for (const auto& [value, text] : cases) {
    Inst::StatementResult r = inst(ref("s"), parse(value));
    const auto& a = r.statement.as<Algorithm::STMT_ASSIGN>();
    EXPECT_EQ(Exp::printExpStr(a.lhs), "s") << value;
    EXPECT_EQ(Exp::printExpStr(a.rhs), text) << value;
  }
}

TEST_F(InstClassdefRewrites, ReductionOverSeveralRangesNestsFirstIteratorOutermost) {
  // A builtin reduction over several ranges is assigned as reductions over
  // one range each, never through a temporary array in a value block.
  declare("n", intT);
  const std::pair<const char*, const char*> cases[] = {
      {"sum(w[j, i] for i in 1:3, j in 1:2)",
       "<reduction>sum(<reduction>sum(w[j, i] for j in {1,2}) for i in {1,2,3})"},
      {"max(w[j, i] * k for i in 1:n, j in 1:2, k in 1:2)",
       "<reduction>max(<reduction>max(<reduction>max(w[j, i] * Real(k) for k in {1,2}) for j in {1,2}) for i in 1:n)"},
  };
  for (const auto& [value, text] : cases) {
    Inst::StatementResult r = inst(ref("s"), parse(value));
    EXPECT_EQ(Exp::printExpStr(r.statement.as<Algorithm::STMT_ASSIGN>().rhs), text) << value;
  }
  // A range that names another iterator is not nested into its scope.
  std::optional<Inst::StatementResult> r = tryCall([&] { return inst(ref("s"), parse("sum(i for i in 1:2, j in 1:i)")); });
  if (r) {
    EXPECT_FALSE(r->statement.as<Algorithm::STMT_ASSIGN>().rhs.is<DAE::REDUCTION>());
  }
}

TEST_F(InstClassdefRewrites, IteratorWithoutRangeIsAnOrdinaryAssignment) {
  const Absyn::Exp noRange = Absyn::CALL{Absyn::CREF_IDENT{"sum", {}},
                                         Absyn::FOR_ITER_FARG{ref("i"), {{"i", std::nullopt}}}};
  std::optional<Inst::StatementResult> r = tryCall([&] { return inst(ref("s"), noRange); });
  if (r) {
    EXPECT_FALSE(r->statement.as<Algorithm::STMT_ASSIGN>().rhs.is<DAE::VALUEBLOCK>());
  }
}

TEST_F(InstClassdefRewrites, ListConstructorAssignedToListUnderTarsk) {
  declare("l", Type{Types::T_LIST{intT}, std::nullopt});
  ZubOptions::parseArgs({"+g=Tarsk"});
  Inst::StatementResult r = inst(ref("l"), parse("{1, 2}"));
  const auto& a = r.statement.as<Algorithm::STMT_ASSIGN>();
  EXPECT_EQ(Exp::printExpStr(a.lhs), "l");
  const auto& list = a.rhs.as<DAE::LIST>();
  EXPECT_EQ(list.elements, (std::vector<DAE::Exp>{DAE::ICONST{1}, DAE::ICONST{2}}));
}

TEST_F(InstClassdefRewrites, MatchAssignmentNeedsTheTarskGrammar) {
  declare("x", intT);
  const Absyn::Exp match =
      Absyn::MATCHEXP{Absyn::MatchType::MATCH, ref("x"), {},
                      {Absyn::CASE{Absyn::INTEGER{1}, {}, {}, Absyn::INTEGER{2}, std::nullopt}}, std::nullopt};
  ZubOptions::parseArgs({"+d=matchcase"});
  EXPECT_FALSE(succeeds([&] { inst(Absyn::CREF{Absyn::WILD{}}, match); }));
  EXPECT_EQ(PrintBuffer::errorContents().find("- Inst.createMatchStatement failed"), std::string::npos);
  // With the grammar the match form is tried: two targets for one result
  // make the match compiler refuse, so the form reports and the statement
  // fails; one target takes the compiled match, assigned to the wildcard.
  ZubOptions::parseArgs({"+g=Tarsk"});
  PrintBuffer::clearError();
  EXPECT_FALSE(succeeds([&] { inst(Absyn::TUPLE{{ref("x"), ref("x")}}, match); }));
  EXPECT_NE(PrintBuffer::errorContents().find("- Inst.createMatchStatement failed\n"), std::string::npos);
  const Inst::StatementResult r = inst(ref("x"), match);
  const auto& a = r.statement.as<Algorithm::STMT_ASSIGN>();
  EXPECT_TRUE(a.lhs.as<DAE::CREF>().componentRef.is<DAE::WILD>());
  EXPECT_TRUE(a.rhs.is<DAE::VALUEBLOCK>());
}

}  // namespace
