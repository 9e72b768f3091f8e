// Instance prefixes: the prefix operations with their failures, and the
// prefixing of expressions, declarations and statements, where loop
// iterators and the iterators of reductions and value-block loops stay as
// they are.
#include "frontend/Prefix.hpp"
#include "frontend/Prefix/shared_reference.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/ClassInf.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace {

using namespace Prefix;

const DAE::ExpType REAL = DAE::ET_REAL{};
// The type of the parts a prefix contributes (a function: a static value
// with nested parts would be released after the release queue at exit).
DAE::ExpType T0() { return DAE::ET_COMPLEX{Absyn::IDENT{""}, {}, ClassInf::UNKNOWN{Absyn::IDENT{""}}}; }

DAE::ComponentRef id(const std::string& name, std::vector<DAE::Subscript> subs = {}) {
  return DAE::CREF_IDENT{name, REAL, subs};
}
DAE::Exp ref(const std::string& name) { return DAE::CREF{id(name), REAL}; }
DAE::Exp qref(const std::string& a, const std::string& b) {
  return DAE::CREF{DAE::CREF_QUAL{a, DAE::ET_OTHER{}, {}, id(b)}, REAL};
}
DAE::Exp add(const DAE::Exp& a, const DAE::Exp& b) { return DAE::BINARY{a, DAE::ADD{REAL}, b}; }
std::string text(const DAE::Exp& e) { return Exp::printExpStr(e); }

// a, then a.b[2, 3].
Prefix::Prefix ab() {
  return prefixAdd("b", {2, 3}, prefixAdd("a", {}, NOPRE{}, SCode::Variability::VAR),
                   SCode::Variability::PARAM);
}
Prefix::Prefix plainAb() {
  return prefixAdd("b", {}, prefixAdd("a", {}, NOPRE{}, SCode::Variability::VAR),
                   SCode::Variability::VAR);
}

Types::Var realVar(const std::string& name) {
  return Types::Var{name,
                    Types::Attributes{false, false, SCode::Accessibility::READ_WRITE,
                                      SCode::Variability::VAR, Absyn::Direction::BIDIR,
                                      Absyn::InnerOuter::UNSPECIFIED},
                    false, Types::Type{Types::T_REAL{{}}, std::nullopt}, Types::UNBOUND{}};
}

// The scope of a class with the variables x and y.
Env::Env classEnv() {
  Env::Env env = Env::openScope(Env::emptyEnv, false, std::string("A"));
  for (const char* v : {"x", "y"})
    env = Env::extendFrameV(env, realVar(v), std::nullopt, Env::InstStatus::TYPED, Env::emptyEnv);
  return env;
}

// The class scope inside `for i in ... loop`.
Env::Env loopEnv() {
  Env::Env env = Env::openScope(classEnv(), false, std::string(Env::forScopeName));
  return Env::extendFrameForIterator(env, "i", Types::Type{Types::T_INTEGER{{}}, std::nullopt},
                                     Types::UNBOUND{}, SCode::Variability::CONST);
}

DAE::Exp prefixed(const Env::Env& env, const DAE::Exp& e, const Prefix::Prefix& pre = plainAb()) {
  return prefixExp(Env::emptyCache(), env, e, pre).second;
}

TEST(PrefixOps, BuildAndPrint) {
  Prefix::Prefix p = ab();
  EXPECT_EQ(p, Prefix::Prefix(PREFIX{PRE{"b", {2, 3}, PRE{"a", {}, NOCOMPPRE{}}}, SCode::Variability::PARAM}));
  EXPECT_EQ(printPrefixStr(p), "a.b[]");
  EXPECT_EQ(printPrefixStr(NOPRE{}), "<NOPRE>");
  Prefix::Prefix abc = prefixAdd("c", {}, p, SCode::Variability::VAR);
  EXPECT_EQ(printPrefixStr(abc), "a.b[].c");
  EXPECT_EQ(printPrefixStr(prefixFirst(abc)), "c");
  EXPECT_EQ(printPrefixStr(prefixLast(abc)), "a");
  EXPECT_EQ(printPrefixStr(prefixStripLast(abc)), "b[].c");
  EXPECT_EQ(Absyn::pathString(prefixToPath(abc)), "c.b.a");
  EXPECT_EQ(Absyn::pathString(prefixPath(Absyn::IDENT{"P"}, abc)), "a.b.c.P");
  EXPECT_EQ(prefixPath(Absyn::IDENT{"P"}, NOPRE{}), Absyn::Path(Absyn::IDENT{"P"}));
  PrintBuffer::clear();
  printPrefix(abc);
  EXPECT_EQ(PrintBuffer::contents(), "a.b[].c");
}

TEST(PrefixOps, References) {
  DAE::ComponentRef x = id("x", {DAE::INDEX{DAE::ICONST{1}}});
  EXPECT_EQ(prefixCref(NOPRE{}, x), x);
  DAE::ComponentRef r = prefixCref(ab(), x);
  // The prefix's parts carry T0 and their indices; x keeps its own.
  EXPECT_EQ(r, DAE::ComponentRef(DAE::CREF_QUAL{
                   "a", T0(), {},
                   DAE::CREF_QUAL{"b", T0(), {DAE::INDEX{DAE::ICONST{2}}, DAE::INDEX{DAE::ICONST{3}}}, x}}));
  EXPECT_EQ(Exp::printComponentRefStr(prefixToCref(ab())), "a.b[2,3]");
  EXPECT_FALSE(prefixToCrefOpt(NOPRE{}).has_value());
  EXPECT_EQ(prefixToCrefOpt(ab()), prefixToCref(ab()));
  EXPECT_EQ(prefixCrefList(plainAb(), {id("x"), id("y")}).size(), 2u);
  EXPECT_FALSE(succeeds([] { prefixToCref(NOPRE{}); }));
}

// While an instance is made, the reference of its prefix alone is made once
// and shared, also inside the scope of a nested instance. A reference with
// a name after the prefix, a longer prefix, and a changed copy of the
// prefix's record each get their own; outside a scope each call builds one.
TEST(PrefixOps, ReferenceOfAPrefixSharedWhileItsInstanceIsMade) {
  Prefix::Prefix p = ab();
  Prefix::Prefix abc = prefixAdd("c", {}, p, SCode::Variability::VAR);
  EXPECT_NE(prefixToCref(p).identity(), prefixToCref(p).identity());
  SharedReference outer(p);
  DAE::ComponentRef r = prefixToCref(p);
  EXPECT_EQ(prefixToCref(p).identity(), r.identity());
  EXPECT_EQ(prefixToCrefOpt(p)->identity(), r.identity());
  {
    SharedReference inner(abc);
    EXPECT_EQ(prefixToCref(p).identity(), r.identity());
    EXPECT_EQ(Exp::printComponentRefStr(prefixToCref(abc)), "a.b[2,3].c");
    EXPECT_EQ(prefixToCref(abc).identity(), prefixToCref(abc).identity());
  }
  EXPECT_EQ(Exp::printComponentRefStr(prefixCref(p, id("x", {DAE::INDEX{DAE::ICONST{1}}}))), "a.b[2,3].x[1]");
  PRE renamed = p.as<PREFIX>().compPre.as<PRE>();
  renamed.name = "z";
  EXPECT_EQ(Exp::printComponentRefStr(prefixToCref(PREFIX{renamed, SCode::Variability::VAR})), "a.z[2,3]");
  EXPECT_EQ(prefixToCref(ab()), r);
  EXPECT_EQ(Exp::printComponentRefStr(r), "a.b[2,3]");
  // A scope of a prefix without components shares nothing and fails nothing.
  SharedReference none(NOPRE{});
  EXPECT_EQ(prefixToCref(p).identity(), r.identity());
}

// A prefix stripped of its only component has no components: the
// operations that need one fail, prefixCref hands its reference back.
TEST(PrefixOps, PrefixWithoutComponents) {
  Prefix::Prefix empty = prefixStripLast(prefixAdd("a", {}, NOPRE{}, SCode::Variability::VAR));
  EXPECT_EQ(empty, Prefix::Prefix(PREFIX{NOCOMPPRE{}, SCode::Variability::VAR}));
  EXPECT_EQ(prefixCref(empty, id("x")), id("x"));
  EXPECT_FALSE(succeeds([&] { printPrefixStr(empty); }));
  EXPECT_FALSE(succeeds([&] { prefixToCref(empty); }));
  EXPECT_FALSE(succeeds([&] { prefixToCrefOpt(empty); }));
  EXPECT_FALSE(succeeds([&] { prefixPath(Absyn::IDENT{"P"}, empty); }));
  EXPECT_FALSE(succeeds([&] { prefixFirst(empty); }));
  EXPECT_FALSE(succeeds([&] { prefixFirst(NOPRE{}); }));
  EXPECT_EQ(prefixStripLast(NOPRE{}), Prefix::Prefix(NOPRE{}));
}

TEST(PrefixExp, LocalVariablesOnly) {
  Env::Env env = classEnv();
  // x local; P.c and time are not variables of the scope.
  EXPECT_EQ(text(prefixed(env, add(ref("x"), qref("P", "c")))), "a.b.x + P.c");
  EXPECT_EQ(text(prefixed(env, add(ref("time"), ref("y")))), "time + a.b.y");
  // The subscripted local is prefixed, its subscript i (no variable) not.
  DAE::Exp x = DAE::CREF{prefixCref(plainAb(), id("x")), REAL};
  EXPECT_EQ(prefixed(env, DAE::ASUB{ref("x"), {ref("i")}}), DAE::Exp(DAE::ASUB{x, {ref("i")}}));
  // NOPRE: nothing is looked at, not even END.
  EXPECT_EQ(prefixed(env, DAE::END{}, NOPRE{}), DAE::Exp(DAE::END{}));
  EXPECT_FALSE(succeeds([&] { prefixed(env, DAE::END{}); }));
  // A matrix keeps its rows' scalar flags.
  DAE::Exp m = DAE::MATRIX{REAL, 2, {{{ref("x"), true}, {ref("z"), false}}, {{ref("y"), true}}}};
  DAE::Exp pm = prefixed(env, m);
  const auto& rows = pm.as<DAE::MATRIX>().rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(text(rows[0][0].first), "a.b.x");
  EXPECT_EQ(text(rows[0][1].first), "z");
  EXPECT_FALSE(rows[0][1].second);
  EXPECT_EQ(text(rows[1][0].first), "a.b.y");
}

// The iterator of `for i in 1:2 loop x[i] := i;` is no component of the
// instance: i stays i, x becomes a.b.x.
TEST(PrefixExp, LoopIteratorStaysUnprefixed) {
  Env::Env env = loopEnv();
  EXPECT_EQ(text(prefixed(env, ref("i"))), "i");
  DAE::Exp x = DAE::CREF{prefixCref(plainAb(), id("x")), REAL};
  EXPECT_EQ(prefixed(env, DAE::ASUB{ref("x"), {ref("i")}}), DAE::Exp(DAE::ASUB{x, {ref("i")}}));
  EXPECT_EQ(text(prefixed(env, add(ref("x"), ref("i")))), "a.b.x + i");
}

// Inside a reduction's body the iterator's name is the iterator, even
// where a local variable has that name; the range is outside it.
TEST(PrefixExp, ReductionIteratorShadowsLocal) {
  Env::Env env = classEnv();
  DAE::Exp red = DAE::REDUCTION{Absyn::IDENT{"sum"}, add(ref("x"), ref("y")), "x",
                                DAE::RANGE{DAE::ET_INT{}, DAE::ICONST{1}, std::nullopt, ref("x")}};
  DAE::Exp pr = prefixed(env, red);
  const auto& r = pr.as<DAE::REDUCTION>();
  EXPECT_EQ(text(r.body), "x + a.b.y");
  EXPECT_EQ(text(r.range.as<DAE::RANGE>().stop), "a.b.x");
  // The iterator is bound only inside the body.
  EXPECT_EQ(text(prefixed(env, add(red, ref("x"))).as<DAE::BINARY>().right), "a.b.x");
}

TEST(PrefixExp, ValueBlocks) {
  Env::Env env = classEnv();
  auto assign = [](const DAE::Exp& l, const DAE::Exp& r) {
    return Algorithm::Statement(Algorithm::STMT_ASSIGN{REAL, l, r});
  };
  Algorithm::Statement loop = Algorithm::STMT_FOR{
      DAE::ET_INT{}, false, "x", DAE::RANGE{DAE::ET_INT{}, DAE::ICONST{1}, std::nullopt, ref("y")},
      {assign(ref("y"), ref("x"))}};
  DAE::Element var = DAE::VAR{id("v"),  DAE::VarKind::VARIABLE, DAE::VarDirection::BIDIR,
                              DAE::VarProtection::PUBLIC, Types::Type{Types::T_REAL{{}}, std::nullopt},
                              std::nullopt, {}, DAE::Flow::NON_CONNECTOR, DAE::Stream::NON_STREAM_CONNECTOR,
                              DAE::emptyElementSource, std::nullopt, std::nullopt,
                              Absyn::InnerOuter::UNSPECIFIED};
  DAE::Exp block = DAE::VALUEBLOCK{REAL, {var}, {loop}, ref("y")};
  DAE::Exp pb = prefixed(env, block);
  const auto& v = pb.as<DAE::VALUEBLOCK>();
  EXPECT_EQ(Exp::printComponentRefStr(v.declarations[0].as<DAE::VAR>().componentRef), "a.b.v");
  const auto& f = v.statements[0].as<Algorithm::STMT_FOR>();
  EXPECT_EQ(text(f.range.as<DAE::RANGE>().stop), "a.b.y");
  const auto& body = f.statements[0].as<Algorithm::STMT_ASSIGN>();
  EXPECT_EQ(text(body.lhs), "a.b.y");
  EXPECT_EQ(text(body.rhs), "x");  // the loop's x, not the variable
  EXPECT_EQ(text(v.result), "a.b.y");

  // A when statement fails the block; a declaration that is neither a
  // variable nor an equation prints its text and fails.
  Algorithm::Statement when = Algorithm::STMT_WHEN{DAE::BCONST{true}, {}, std::nullopt, {}};
  EXPECT_FALSE(succeeds([&] { prefixed(env, DAE::VALUEBLOCK{REAL, {}, {when}, ref("y")}); }));
  DAE::Element assertion = DAE::ASSERT{DAE::BCONST{true}, DAE::SCONST{"m"}, DAE::emptyElementSource};
  testing::internal::CaptureStdout();
  EXPECT_FALSE(succeeds([&] { prefixed(env, DAE::VALUEBLOCK{REAL, {assertion}, {}, ref("y")}); }));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Prefix.prefixDecls failed\n");
}

TEST(PrefixExp, FailureTraceOnePerEnclosingExpression) {
  ZubOptions::resetState();
  ZubOptions::parseArgs({"+d=failtrace"});
  PrintBuffer::clearError();
  Env::Env env = classEnv();
  EXPECT_FALSE(succeeds([&] { prefixed(env, add(ref("x"), DAE::END{})); }));
  const std::string line = "-prefix_exp failed on exp:";
  EXPECT_EQ(PrintBuffer::errorContents(), line + text(DAE::END{}) + "\n" + line +
                                              text(add(ref("x"), DAE::END{})) + "\n");
  ZubOptions::resetState();
}

// A sum of 10^5 terms is prefixed without deep recursion, in order.
TEST(PrefixExp, LongSum) {
  Env::Env env = classEnv();
  DAE::Exp sum = ref("x");
  for (int k = 0; k < 100000; ++k) sum = add(sum, k % 2 ? ref("y") : ref("z"));
  DAE::Exp p = prefixed(env, sum);
  const DAE::Exp* cur = &p;
  long terms = 0;
  while (auto b = cur->is<DAE::BINARY>()) {
    EXPECT_EQ(text(b->right), terms % 2 ? "z" : "a.b.y");
    cur = &b->left;
    ++terms;
  }
  EXPECT_EQ(terms, 100000);
  EXPECT_EQ(text(*cur), "a.b.x");
}

}  // namespace
