// Index assignment and the names of generated code: indices per class and
// visiting order, array elements by place, the renaming tables, the one-walk
// renaming against the pair-by-pair form, the renaming of every container;
// and the dumps of analysis results.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "backend/DAELow.hpp"
#include "backend/DAELow/translate.hpp"
#include "model/Exp.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "util/Util.hpp"

namespace {

namespace ExpM = ::Exp;
using DAE::ComponentRef;
using DAE::Exp;
using DAELow::Equation;
using DAELow::Var;

DAE::Subscript idx(long i) { return DAE::INDEX{DAE::ICONST{i}}; }
ComponentRef cr(const std::string& n, std::vector<DAE::Subscript> subs = {}) {
  return DAE::CREF_IDENT{n, DAE::ET_REAL{}, std::move(subs)};
}
Exp rx(const ComponentRef& c) { return DAE::CREF{c, DAE::ET_REAL{}}; }
Exp rx(const char* n) { return rx(cr(n)); }
Exp real(double v) { return DAE::RCONST{v}; }
Exp mul(const Exp& a, const Exp& b) { return DAE::BINARY{a, DAE::MUL{DAE::ET_REAL{}}, b}; }
Exp der(const Exp& e) {
  return DAE::CALL{Absyn::IDENT{"der"}, {e}, false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
}
Equation leq(const Exp& l, const Exp& r) { return DAELow::EQUATION{l, r, DAE::emptyElementSource}; }

Var var(const ComponentRef& name, DAELow::VarKind kind = DAELow::VARIABLE{}, std::vector<DAE::Subscript> dims = {},
        DAELow::Type type = DAELow::REAL{}) {
  return Var{name, kind, DAE::VarDirection::BIDIR, type, std::nullopt, std::nullopt, dims, -1, name,
             DAE::emptyElementSource, std::nullopt, std::nullopt, DAE::Flow::NON_CONNECTOR,
             DAE::Stream::NON_STREAM_CONNECTOR};
}
Var var(const char* n, DAELow::VarKind kind = DAELow::VARIABLE{}) { return var(cr(n), kind); }

DAELow::DAELow systemOf(std::vector<Var> vars, std::vector<Var> known, std::vector<Equation> eqs) {
  return DAELow::DAELow{DAELow::addVars(vars, DAELow::emptyVars()), DAELow::addVars(known, DAELow::emptyVars()),
                        DAELow::emptyVars(), DAELow::listEquation(eqs), DAELow::listEquation({}),
                        DAELow::listEquation({}), Array<DAELow::MultiDimEquation>(), Array<Algorithm::Algorithm>(),
                        DAELow::EventInfo{}, {}};
}

std::vector<std::string> namesAndIndexes(const DAELow::Variables& vs) {
  std::vector<std::string> out;
  for (const Var& v : DAELow::varList(vs))
    out.push_back(ExpM::printComponentRefStr(v.varName) + "=" + std::to_string(v.index));
  return out;
}

class Translate : public ::testing::Test {
 protected:
  void SetUp() override {
    DAELow::initModule();
    ZubOptions::resetState();
    PrintBuffer::resetState();
  }
};

TEST_F(Translate, IndicesPerClassInVisitingOrder) {
  Var s = var("s", DAELow::STATE{});
  Var q = var(cr("q"), DAELow::PARAM{}, {}, DAELow::STRING{});
  DAELow::DAELow d = systemOf({var("x"), var("y"), var("z"), s},
                              {var("p1", DAELow::PARAM{}), var("c", DAELow::CONST{}), var("p2", DAELow::PARAM{}), q,
                               var("u")},
                              {leq(der(rx("s")), rx("x"))});
  DAELow::DAELow t = DAELow::translateDae(d);
  // The visit starts at the last variable of a container; a constant reads
  // the parameter counter without advancing it; a known VARIABLE counts with
  // the algebraic ones, after those of the ordered variables.
  EXPECT_EQ(namesAndIndexes(t.orderedVars), (std::vector<std::string>{"$x=2", "$y=1", "$z=0", "$s=0"}));
  EXPECT_EQ(namesAndIndexes(t.knownVars), (std::vector<std::string>{"$p1=1", "$c=1", "$p2=0", "$q=0", "$u=3"}));
  EXPECT_EQ(DAELow::equationStr(DAELow::equationNth(t.orderedEqs, 0)), "$DER$s = $x");
}

TEST_F(Translate, ArrayElementsAfterScalarsByPlace) {
  std::vector<Var> vars;
  for (long i : {3, 1, 2}) vars.push_back(var(cr("v", {idx(i)}), DAELow::VARIABLE{}, {idx(3)}));
  vars.push_back(var("a"));
  for (auto [i, j] : std::vector<std::pair<long, long>>{{2, 2}, {1, 2}, {2, 1}, {1, 1}})
    vars.push_back(var(cr("m", {idx(i), idx(j)}), DAELow::VARIABLE{}, {idx(2), idx(2)}));
  // Visited from the last: m[1,1], m[2,1], m[1,2], m[2,2], a, v[2], v[1], v[3].
  auto [out, known, ext] = DAELow::calculateIndexes(std::vector<Var>(vars.rbegin(), vars.rend()), {}, {});
  std::vector<std::string> got;
  for (const Var& v : out) got.push_back(ExpM::printComponentRefStr(v.varName) + "=" + std::to_string(v.index));
  EXPECT_EQ(got, (std::vector<std::string>{"m[1,1]=1", "m[2,1]=3", "m[1,2]=2", "m[2,2]=4", "a=0", "v[2]=6", "v[1]=5",
                                           "v[3]=7"}));
  // translateDae numbers the containers' variables as calculateIndexes
  // numbers them in visiting order, the last first, across the containers.
  std::vector<Var> params = {var(cr("q", {idx(2)}), DAELow::PARAM{}, {idx(2)}), var("p", DAELow::PARAM{}),
                            var(cr("q", {idx(1)}), DAELow::PARAM{}, {idx(2)}), var("c", DAELow::CONST{})};
  DAELow::DAELow t = DAELow::translateDae(systemOf(vars, params, {}));
  auto [ov, okn, oe] = DAELow::calculateIndexes(std::vector<Var>(vars.rbegin(), vars.rend()),
                                                std::vector<Var>(params.rbegin(), params.rend()), {});
  for (auto [container, listed] : {std::pair{&t.orderedVars, &ov}, std::pair{&t.knownVars, &okn}}) {
    std::vector<long> fromTranslate, fromIndexes;
    for (const Var& v : DAELow::varList(*container)) fromTranslate.push_back(v.index);
    for (auto it = listed->rbegin(); it != listed->rend(); ++it) fromIndexes.push_back(it->index);
    EXPECT_EQ(fromTranslate, fromIndexes);
  }
  // Interleaved arrays are numbered group by group.
  std::vector<Var> mixed = {var(cr("a", {idx(1)}), DAELow::VARIABLE{}, {idx(2)}),
                            var(cr("b", {idx(1)}), DAELow::VARIABLE{}, {idx(2)}),
                            var(cr("a", {idx(2)}), DAELow::VARIABLE{}, {idx(2)}),
                            var(cr("b", {idx(2)}), DAELow::VARIABLE{}, {idx(2)})};
  auto [o2, k2, e2] = DAELow::calculateIndexes(mixed, {}, {});
  std::vector<long> indexes;
  for (const Var& v : o2) indexes.push_back(v.index);
  EXPECT_EQ(indexes, (std::vector<long>{0, 2, 1, 3}));
  // Three subscripts number in row-major order.
  std::vector<Var> cube;
  for (long i = 2; i >= 1; --i)
    for (long j = 2; j >= 1; --j)
      for (long k = 2; k >= 1; --k)
        cube.push_back(var(cr("t", {idx(i), idx(j), idx(k)}), DAELow::VARIABLE{}, {idx(2), idx(2), idx(2)}));
  testing::internal::CaptureStdout();
  auto [o3, k3, e3] = DAELow::calculateIndexes(cube, {}, {});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(ExpM::printComponentRefStr(o3.back().varName), "t[1,1,1]");
  EXPECT_EQ(o3.back().index, 0);
  EXPECT_EQ(o3.front().index, 7);
  // Elements whose place cannot be computed: one whose subscripts outnumber
  // its dimensions (calcPlace prints its line, once, when the group is
  // ordered), one with a subscript that is not a constant (no line); each
  // keeps its place among the others as the insertion from the last puts it.
  std::vector<Var> odd = {var(cr("w", {idx(2)}), DAELow::VARIABLE{}, {idx(3)}),
                          var(cr("w", {idx(2), idx(1)}), DAELow::VARIABLE{}, {idx(3)}),
                          var(cr("u"), DAELow::VARIABLE{}),
                          var(cr("w", {DAE::INDEX{rx("u")}}), DAELow::VARIABLE{}, {idx(3)}),
                          var(cr("w", {idx(1)}), DAELow::VARIABLE{}, {idx(3)}),
                          var(cr("w", {idx(3)}), DAELow::VARIABLE{}, {idx(3)})};
  testing::internal::CaptureStdout();
  auto [o4, k4, e4] = DAELow::calculateIndexes(odd, {}, {});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "-calcPlace failed\n");
  std::vector<std::string> oddIndexes;
  for (const Var& v : o4) oddIndexes.push_back(ExpM::printComponentRefStr(v.varName) + "=" + std::to_string(v.index));
  EXPECT_EQ(oddIndexes,
            (std::vector<std::string>{"w[2]=4", "w[2,1]=1", "u=0", "w[u]=2", "w[1]=3", "w[3]=5"}));
  // Elements of arrays of records: their dimensions hold the records' first.
  // A scalar field (rs[2].a of R rs[2], no subscript of its own) is at place
  // 0 of its own, printing nothing; a matrix field of b[2] (b[1].m of
  // [2, 2, 3]) is numbered row-major by its own sizes, 2 by 3.
  std::vector<Var> fields = {var(cr("rs[2].a"), DAELow::VARIABLE{}, {idx(2)}),
                             var(cr("rs[1].a"), DAELow::VARIABLE{}, {idx(2)})};
  for (long i = 1; i <= 2; ++i)
    for (long j = 3; j >= 1; --j)
      fields.push_back(var(cr("b[1].m", {idx(i), idx(j)}), DAELow::VARIABLE{}, {idx(2), idx(2), idx(3)}));
  testing::internal::CaptureStdout();
  auto [o5, k5, e5] = DAELow::calculateIndexes(fields, {}, {});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  std::vector<std::string> fieldIndexes;
  for (const Var& v : o5) fieldIndexes.push_back(ExpM::printComponentRefStr(v.varName) + "=" + std::to_string(v.index));
  EXPECT_EQ(fieldIndexes, (std::vector<std::string>{"rs[2].a=0", "rs[1].a=1", "b[1].m[1,3]=4", "b[1].m[1,2]=3",
                                                    "b[1].m[1,1]=2", "b[1].m[2,3]=7", "b[1].m[2,2]=6",
                                                    "b[1].m[2,1]=5"}));
}

// One expression of each kind whose parts are all operands: calls with and
// without arguments, an if-expression over a relation, a negation and a
// cast, logical operations, and an array (a kind the one walk passes on).
// Then each kind with parts that no table renames (the name u, constants)
// before, between and after parts that change, and a tree that stays whole.
std::vector<Exp> operandShapes() {
  const Exp u = rx("u"), two = real(2);
  auto call = [](std::vector<Exp> args) {
    return DAE::CALL{Absyn::IDENT{"g"}, std::move(args), false, false, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
  };
  return {
      mul(u, rx("x")), mul(rx("x"), two), DAE::RELATION{u, DAE::LESS{DAE::ET_REAL{}}, rx("y")},
      DAE::RELATION{rx("y"), DAE::LESS{DAE::ET_REAL{}}, u}, DAE::LBINARY{rx("q"), DAE::OR{}, u},
      DAE::LBINARY{u, DAE::OR{}, rx("q")}, call({u, rx("x"), two, der(rx("y")), u}), call({u, two, rx("z")}),
      call({rx("z"), u}), DAE::IFEXP{DAE::RELATION{u, DAE::GREATER{DAE::ET_REAL{}}, two}, rx("x"), u},
      DAE::IFEXP{u, two, rx("y")}, DAE::IFEXP{rx("y"), u, two}, DAE::UNARY{DAE::UMINUS{DAE::ET_REAL{}}, u},
      DAE::CAST{DAE::ET_REAL{}, mul(u, rx("x"))}, DAE::LUNARY{DAE::NOT{}, DAE::LBINARY{u, DAE::AND{}, rx("x")}},
      mul(u, call({two, DAE::CAST{DAE::ET_REAL{}, u}, DAE::UNARY{DAE::UMINUS{DAE::ET_REAL{}}, two}})),
      DAE::CALL{Absyn::IDENT{"sin"}, {rx("x"), der(rx("y"))}, false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE},
      DAE::CALL{Absyn::IDENT{"f"}, {}, false, false, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE},
      DAE::IFEXP{DAE::RELATION{rx("y"), DAE::GREATER{DAE::ET_REAL{}}, real(0)},
                 DAE::UNARY{DAE::UMINUS{DAE::ET_REAL{}}, rx("x")}, DAE::CAST{DAE::ET_REAL{}, rx("z")}},
      DAE::LUNARY{DAE::NOT{}, DAE::LBINARY{rx("x"), DAE::AND{}, rx("q")}},
      DAE::ARRAY{DAE::ET_REAL{}, true, {rx("x"), der(rx("z"))}},
  };
}

TEST_F(Translate, RenamingInOneWalkEqualsThePairByPairForm) {
  // Pairs that feed each other: der(x) before x, a target that a later
  // source matches, a source that only a rewritten parent forms.
  std::vector<Exp> s = {der(rx("x")), rx("x"), rx("y"), rx("%$y"), rx("z"), der(rx("%$z"))};
  std::vector<Exp> t = {rx("$DER$x"), rx("%$x"), rx("%$y"), rx("$y"), rx("%$z"), rx("w")};
  DAELow::Renaming ren(s, t);
  std::vector<Exp> cases = {
      mul(der(rx("x")), rx("x")),
      mul(rx("y"), der(rx("y"))),
      der(rx("z")),
      DAE::CREF{cr("arr", {DAE::INDEX{rx("y")}}), DAE::ET_REAL{}},
      real(1),
      // A der() whose argument changes; nested parts; then one expression
      // of each operand kind.
      der(DAE::CREF{cr("arr", {DAE::INDEX{rx("y")}}), DAE::ET_REAL{}}),
      mul(der(rx("x")), mul(rx("q"), der(rx("z")))),
  };
  for (const Exp& x : operandShapes()) cases.push_back(x);
  for (const Exp& e : cases) {
    Exp sequential = e;
    for (size_t k = 0; k < s.size(); ++k) sequential = ExpM::replaceExp(sequential, s[k], t[k]).first;
    EXPECT_EQ(ExpM::printExpStr(ren.apply(e)), ExpM::printExpStr(sequential)) << ExpM::printExpStr(e);
  }
  EXPECT_EQ(ExpM::printExpStr(ren.apply(der(rx("z")))), "w");
}

TEST_F(Translate, RenamingWithRepeatedSourcesEqualsThePairByPairForm) {
  // x twice: its later pair catches the x that the pair of u brings back;
  // forty more pairs fill the table so that sources probe past each other.
  std::vector<Exp> s = {rx("x"), rx("u"), rx("x"), rx("v")};
  std::vector<Exp> t = {rx("a"), rx("x"), rx("b"), rx("u")};
  for (int i = 0; i < 40; ++i) {
    s.push_back(rx(cr("p" + std::to_string(i))));
    t.push_back(rx(cr(i % 2 == 0 ? std::string("x") : "q" + std::to_string(i))));
  }
  DAELow::Renaming ren(s, t);
  const std::vector<Exp> cases = {mul(rx("x"), rx("u")), mul(rx("v"), rx("x")), mul(rx("p0"), rx("p1")),
                                  mul(rx("p38"), rx("p39")), rx("w")};
  for (const Exp& e : cases) {
    Exp sequential = e;
    for (size_t k = 0; k < s.size(); ++k) sequential = ExpM::replaceExp(sequential, s[k], t[k]).first;
    EXPECT_EQ(ExpM::printExpStr(ren.apply(e)), ExpM::printExpStr(sequential)) << ExpM::printExpStr(e);
  }
  EXPECT_EQ(ExpM::printExpStr(ren.apply(mul(rx("x"), rx("u")))), "a * b");
  EXPECT_EQ(ExpM::printExpStr(ren.apply(rx("p0"))), "x");
}

TEST_F(Translate, DerivativeCallsMatchAsThePairByPairFormMatchesThem) {
  // der() of a one-part name is told apart by its identifier; a path
  // written fully qualified, a name that holds its subscripts, a qualified
  // argument, two arguments and a call of another function are not.
  // Names that differ only in "L", "R" or "_" hash alike.
  auto call = [](const Absyn::Path& p, std::vector<Exp> args) {
    return Exp(DAE::CALL{p, std::move(args), false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE});
  };
  const Absyn::Path derPath = Absyn::IDENT{"der"};
  const Absyn::Path rooted = Absyn::FULLYQUALIFIED{derPath};
  const Exp ab = rx(DAE::CREF_QUAL{"a", DAE::ET_REAL{}, {}, cr("b")});
  std::vector<Exp> s = {der(rx("x")),       call(rooted, {rx("y")}),        rx("x"),
                        der(rx("v[1]")),    der(ab),                        call(derPath, {rx("x"), rx("y")}),
                        call(Absyn::IDENT{"pre"}, {rx("z")}), der(rx("z")), der(rx("zR"))};
  std::vector<Exp> t = {rx("DX"), rx("DY"), rx("X"), rx("DV1"), rx("DAB"), rx("DXY"), rx("PZ"), rx("DZ"), rx("DZR")};
  DAELow::Renaming ren(s, t);
  const std::vector<Exp> cases = {der(rx("x")),
                                  call(rooted, {rx("x")}),
                                  der(rx("y")),
                                  der(rx(cr("v", {idx(1)}))),
                                  der(rx("a.b")),
                                  der(ab),
                                  call(derPath, {rx("x"), rx("y")}),
                                  call(Absyn::IDENT{"pre"}, {rx("z")}),
                                  mul(der(rx("z")), rx("x")),
                                  der(rx("zL")),
                                  der(rx("z_")),
                                  der(rx("zR")),
                                  der(rx("w"))};
  for (const Exp& e : cases) {
    Exp sequential = e;
    for (size_t k = 0; k < s.size(); ++k) sequential = ExpM::replaceExp(sequential, s[k], t[k]).first;
    EXPECT_EQ(ExpM::printExpStr(ren.apply(e)), ExpM::printExpStr(sequential)) << ExpM::printExpStr(e);
  }
  EXPECT_EQ(ExpM::printExpStr(ren.apply(call(rooted, {rx("x")}))), "DX");
  EXPECT_EQ(ExpM::printExpStr(ren.apply(der(rx("y")))), "DY");
  EXPECT_EQ(ExpM::printExpStr(ren.apply(der(rx(cr("v", {idx(1)}))))), "DV1");
  EXPECT_EQ(ExpM::printExpStr(ren.apply(mul(der(rx("z")), rx("x")))), "DZ * X");
  EXPECT_EQ(ExpM::printExpStr(ren.apply(mul(der(rx("zL")), der(rx("z_"))))), "der(zL) * der(z_)");
  EXPECT_EQ(ExpM::printExpStr(ren.apply(der(rx("zR")))), "DZR");
}

TEST_F(Translate, RenamingMatchesReferencesOfOneTextInEitherForm) {
  // A one-part name holding its subscripts or dots equals the reference
  // that prints alike, in both directions.
  const ComponentRef ab = DAE::CREF_QUAL{"a", DAE::ET_REAL{}, {}, cr("b")};
  std::vector<Exp> s = {rx(cr("v", {idx(1)})), rx("w[2]"), rx("a.b"), rx(DAE::CREF_QUAL{"c", DAE::ET_REAL{}, {}, cr("d")})};
  std::vector<Exp> t = {rx("V1"), rx("W2"), rx("AB"), rx("CD")};
  DAELow::Renaming ren(s, t);
  const std::vector<std::pair<Exp, std::string>> cases = {
      {rx("v[1]"), "V1"}, {rx(cr("w", {idx(2)})), "W2"}, {rx(ab), "AB"}, {rx("c.d"), "CD"}, {rx("v"), "v"}};
  for (const auto& [e, expected] : cases) {
    Exp sequential = e;
    for (size_t k = 0; k < s.size(); ++k) sequential = ExpM::replaceExp(sequential, s[k], t[k]).first;
    EXPECT_EQ(ExpM::printExpStr(sequential), expected);
    EXPECT_EQ(ExpM::printExpStr(ren.apply(e)), expected) << ExpM::printExpStr(e);
  }
}

TEST_F(Translate, TableWithSourceKeysEqualsTheTableOfItsSources) {
  // Keys for the references after der(x): x twice (one class), a one-part
  // name, a subscripted one and a qualified one (no text), a marked name,
  // and a key whose text lies outside the text given (compared by source).
  const ComponentRef ab = DAE::CREF_QUAL{"a", DAE::ET_REAL{}, {}, cr("b")};
  std::vector<Exp> s = {der(rx("x")), rx("x"),  rx("y"),  rx("x"),  rx(cr("v", {idx(1)})),
                        rx(ab),       rx("%m"), rx("zz"), rx("w[2]")};
  std::vector<Exp> t = {rx("DX"), rx("X1"), rx("Y"), rx("X2"), rx("V1"), rx("AB"), rx("M"), rx("ZZ"), rx("W2")};
  std::string text;
  std::vector<DAELow::Renaming::SourceKey> keys;
  for (size_t k = 1; k < s.size(); ++k) {
    DAELow::Renaming::SourceKey key{ExpM::expHash(s[k]), 0, DAELow::Renaming::noText,
                                    static_cast<uint32_t>(s[k].ctor())};
    const auto& c = s[k].as<DAE::CREF>().componentRef;
    if (auto i = c.is<DAE::CREF_IDENT>(); i && i->subscripts.empty()) {
      key.textAt = static_cast<uint32_t>(text.size());
      key.textLength = static_cast<uint32_t>(i->ident.size());
      text += i->ident;
    }
    keys.push_back(key);
  }
  keys[6].textAt = 1000;  // zz
  DAELow::Renaming keyed(s, t, 1, keys, text), plain(s, t);
  const std::vector<Exp> cases = {mul(der(rx("x")), rx("x")), mul(rx("y"), rx(cr("v", {idx(1)}))), rx("a.b"),
                                  rx(ab),  rx("%m"), rx("zz"), rx(cr("w", {idx(2)})), rx("v"), der(rx("y"))};
  for (const Exp& e : cases)
    EXPECT_EQ(ExpM::printExpStr(keyed.apply(e)), ExpM::printExpStr(plain.apply(e))) << ExpM::printExpStr(e);
  EXPECT_EQ(ExpM::printExpStr(keyed.apply(mul(der(rx("x")), rx("x")))), "DX * X1");
  EXPECT_EQ(ExpM::printExpStr(keyed.apply(rx("zz"))), "ZZ");
  EXPECT_EQ(ExpM::printExpStr(keyed.apply(rx("a.b"))), "AB");

  // The variables' pairs made one at a time give the table made of the
  // variables after the states.
  Var v1 = var(cr("v", {idx(1)}), DAELow::VARIABLE{}, {idx(2)});
  const std::vector<Var> vars = {var("x", DAELow::STATE{}), v1, var(DAE::CREF_QUAL{"a", DAE::ET_REAL{}, {}, cr("p")}),
                                 var("x")};
  const std::vector<Equation> eqs = {leq(der(rx("x")), mul(rx("x"), rx("a.p")))};
  DAELow::RenamedVars seenAll, seenEach;
  std::vector<const Var*> all;
  for (const Var& v : vars) all.push_back(&v);
  const DAELow::Renaming whole = DAELow::variableReplacementsNamed(all, eqs, true, seenAll);
  DAELow::VarPairs pairs;
  for (const Var& v : vars) DAELow::addVarPairs(v, true, pairs, seenEach);
  const DAELow::Renaming each = DAELow::variableReplacementsOfPairs(eqs, true, pairs, seenEach, false);
  auto texts = [](const DAELow::Renaming& r) {
    std::vector<std::string> out;
    for (size_t k = 0; k < r.sources.size(); ++k)
      out.push_back(ExpM::printExpStr(r.sources[k]) + "->" + ExpM::printExpStr(r.targets[k]));
    return out;
  };
  EXPECT_EQ(texts(each), texts(whole));
  EXPECT_EQ(seenEach.names, seenAll.names);
  EXPECT_EQ(seenEach.firstPair, seenAll.firstPair);
  for (const Exp& e : {mul(der(rx("x")), rx("a.p")), rx(cr("v", {idx(1)})), rx("v"), rx("x")})
    EXPECT_EQ(ExpM::printExpStr(each.apply(e)), ExpM::printExpStr(whole.apply(e))) << ExpM::printExpStr(e);
  // The sources and marked targets left to their use: none is made by the
  // pairs, each read one equals the one made at once, and so do the
  // renamings (one of them with both tables, the second made of the marked
  // targets).
  DAELow::VarPairs lazyPairs;
  DAELow::RenamedVars seenLazy;
  DAELow::startVarPairs(lazyPairs, seenLazy, vars.size());
  lazyPairs.targetsOnUse = true;
  for (const Var& v : vars) DAELow::addVarPairs(v, true, lazyPairs, seenLazy);
  EXPECT_TRUE(lazyPairs.targets.empty());
  EXPECT_TRUE(lazyPairs.sources.empty());
  const DAELow::Renaming lazy = DAELow::variableReplacementsOfPairs(eqs, true, lazyPairs, seenLazy, false);
  ASSERT_EQ(lazy.targets.size(), whole.targets.size());
  EXPECT_TRUE(lazy.targets[lazy.onUseFrom].empty());
  EXPECT_TRUE(lazy.sources[lazy.onUseFrom].empty());
  for (const Exp& e : {mul(der(rx("x")), rx("a.p")), rx(cr("v", {idx(1)})), rx("v"), rx("x")})
    EXPECT_EQ(ExpM::printExpStr(lazy.apply(e)), ExpM::printExpStr(whole.apply(e))) << ExpM::printExpStr(e);
  const DAELow::Renaming lazySecond = DAELow::variableReplacementsNoDollarOf(lazy, seenLazy);
  const DAELow::Renaming wholeSecond = DAELow::variableReplacementsNoDollarOf(whole, seenAll);
  EXPECT_EQ(texts(lazySecond), texts(wholeSecond));
  std::vector<std::string> made;
  for (size_t k = 0; k < lazy.targets.size(); ++k) {
    const Exp& t = lazy.target(k);
    EXPECT_EQ(t.as<DAE::CREF>().type, whole.targets[k].as<DAE::CREF>().type) << k;
    EXPECT_EQ(lazy.source(k), whole.sources[k]) << k;
    made.push_back(ExpM::printExpStr(lazy.source(k)) + "->" + ExpM::printExpStr(t));
  }
  EXPECT_EQ(made, texts(whole));
  // A variable whose pairs could not be made fails the table after the
  // states are found, with the table's message.
  DAELow::VarPairs none;
  DAELow::RenamedVars seenNone;
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::variableReplacementsOfPairs(eqs, true, none, seenNone, true), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "-variableReplacements failed\n");
}

TEST_F(Translate, LookupsNearThePairsFoundLastEqualTheProbe) {
  // Forty neighbours q0..q39 around sources of every kind that a look at
  // the pairs near the last ones found could take for the answer: x at 1
  // and again at 30 (not the first of its class), the qualified a.b before
  // the one-part name "a.b", a subscripted w[2] before "w[2]", der(y) and
  // y, a call and a product; der() calls: der(u) at 4 and again at 27, the
  // rooted .der(v) before der(v), der(w[2]) subscripted before der("w[2]"),
  // der(a.b) qualified before der("a.b"), and der(x); references with
  // integer indexes: w[3], m[1] and m[1,-2], and u[5] after "u[5]" (so not
  // the first of its class).
  const ComponentRef ab = DAE::CREF_QUAL{"a", DAE::ET_REAL{}, {}, cr("b")};
  auto call = [](Absyn::Path path, const Exp& e) {
    return Exp(DAE::CALL{std::move(path), {e}, false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE});
  };
  const Absyn::Path rooted = Absyn::FULLYQUALIFIED{Absyn::IDENT{"der"}};
  std::vector<Exp> s;
  for (int i = 0; i < 40; ++i) s.push_back(rx(cr("q" + std::to_string(i))));
  s[0] = der(rx("y"));
  s[4] = der(rx("u"));
  s[27] = der(rx("u"));
  s[6] = call(rooted, rx("v"));
  s[8] = der(rx("v"));
  s[7] = der(rx(cr("w", {idx(2)})));
  s[9] = der(rx("w[2]"));
  s[11] = der(rx(ab));
  s[13] = der(rx("a.b"));
  s[17] = der(rx("x"));
  s[1] = rx("x");
  s[30] = rx("x");
  s[10] = rx(ab);
  s[14] = rx("a.b");
  s[20] = rx(cr("w", {idx(2)}));
  s[24] = rx("w[2]");
  s[33] = rx("y");
  s[21] = rx(cr("w", {idx(3)}));
  s[23] = rx(cr("m", {idx(1)}));
  s[25] = rx("u[5]");
  s[26] = rx(cr("u", {idx(5)}));
  s[28] = rx(cr("m", {idx(1), idx(-2)}));
  s[36] = DAE::CALL{Absyn::IDENT{"f"}, {rx("q1")}, false, false, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
  s[38] = mul(rx("q2"), rx("q3"));
  const std::vector<Exp> t(s.size(), rx("T"));
  // The same table with keys given for the references after the first
  // pair, their texts read from a text given with them.
  std::string text;
  std::vector<DAELow::Renaming::SourceKey> keys;
  for (size_t k = 1; k < s.size(); ++k) {
    DAELow::Renaming::SourceKey key{ExpM::expHash(s[k]), 0, DAELow::Renaming::noText,
                                    static_cast<uint32_t>(s[k].ctor())};
    const DAE::CREF* c = s[k].is<DAE::CREF>();
    const size_t at = text.size();
    if (const int form = c ? DAELow::Renaming::appendKeyText(text, c->componentRef) : -1; form >= 0) {
      key.textAt = static_cast<uint32_t>(at);
      key.textLength = static_cast<uint32_t>(text.size() - at);
      key.indexed = form == 1;
    }
    keys.push_back(key);
  }
  const DAELow::Renaming plain(s, t), keyed(s, t, 1, keys, text);
  // The same table with the der() calls of the identifier der among the
  // first ten pairs left to their use, as the states' derivative pairs are.
  std::vector<Exp> lazySources = s;
  std::vector<ComponentRef> derivatives;
  for (size_t k = 0; k < 10; ++k) {
    const DAE::CALL* c = s[k].is<DAE::CALL>();
    const bool own = c && c->path.is<Absyn::IDENT>();
    derivatives.push_back(own ? c->arguments[0].as<DAE::CREF>().componentRef : cr("unused"));
    if (own) lazySources[k] = Exp();
  }
  const DAELow::Renaming lazy(lazySources, t, 10, {}, std::string(), {}, derivatives);
  // The first pair in [from, to) whose source equals e, one by one.
  auto sequential = [&](const Exp& e, size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
      const DAE::CREF* a = e.is<DAE::CREF>();
      const DAE::CREF* b = s[k].is<DAE::CREF>();
      if (a && b ? ExpM::crefEqual(a->componentRef, b->componentRef) : ExpM::expEqual(e, s[k])) return k;
    }
    return to;
  };
  const std::vector<Exp> lookups = {rx("x"),  rx("a.b"), rx(ab),      rx("w[2]"), rx(cr("w", {idx(2)})),
                                    rx("y"),  der(rx("y")), rx("q31"), rx("q5"),   rx("none"), s[36], s[38],
                                    der(rx("u")), call(rooted, rx("u")), der(rx("v")), call(rooted, rx("v")),
                                    der(rx("w[2]")), der(rx(cr("w", {idx(2)}))), der(rx("a.b")), der(rx(ab)),
                                    der(rx("x")), der(rx("none")), call(Absyn::IDENT{"pre"}, rx("u")),
                                    call(Absyn::QUALIFIED{"M", Absyn::IDENT{"der"}}, rx("u")),
                                    rx(cr("w", {idx(3)})), rx(cr("u", {idx(5)})), rx("u[5]"), rx(cr("m", {idx(1)})),
                                    rx(cr("m", {idx(1), idx(-2)})), rx(cr("m", {idx(-2), idx(1)})),
                                    rx(cr("w", {idx(3), idx(0)})), rx("m[1,-2]")};
  // Each lookup after one that leaves a pair of every region as the last
  // found, with limits on either side of the pairs that equal it.
  const std::vector<size_t> primes = {3, 4, 12, 17, 22, 29, 31, 35};
  const std::vector<std::pair<size_t, size_t>> limits = {{0, 40}, {2, 40}, {15, 40}, {0, 14}, {0, 1}, {31, 40}, {22, 40}, {26, 29},
                                                         {2, 30}, {25, 26}};
  for (const DAELow::Renaming* table : {&plain, &keyed, &lazy})
    for (size_t prime : primes)
      for (const Exp& e : lookups)
        for (auto [from, to] : limits) {
          EXPECT_EQ(table->firstEqualPair(s[prime], 0, 40), prime);
          const size_t fast = table->firstEqualPair(e, from, to);
          EXPECT_EQ(fast, table->firstEqualPair(e, from, to, true))
              << ExpM::printExpStr(e) << " [" << from << ", " << to << ") after " << prime;
          EXPECT_EQ(fast, sequential(e, from, to))
              << ExpM::printExpStr(e) << " [" << from << ", " << to << ") after " << prime;
        }
  // The answers that a look near the last pairs could miss.
  (void)plain.firstEqualPair(s[31], 0, 40);
  EXPECT_EQ(plain.firstEqualPair(rx("x"), 0, 40), 1u);
  EXPECT_EQ(plain.firstEqualPair(rx("x"), 2, 40), 30u);
  (void)plain.firstEqualPair(s[15], 0, 40);
  EXPECT_EQ(plain.firstEqualPair(rx("a.b"), 0, 40), 10u);
  EXPECT_EQ(lazy.firstEqualPair(der(rx("u")), 15, 40), 27u);
  EXPECT_EQ(lazy.firstEqualPair(der(rx("u")), 0, 40), 4u);
  EXPECT_EQ(lazy.firstEqualPair(der(rx("v")), 0, 40), 6u);
  EXPECT_EQ(lazy.firstEqualPair(der(rx("u")), 5, 27), 27u);
#ifndef ZUB_TRACE_BUILD
  // Under the trace a lookup prints what the probe prints.
  RuntimeOptions::setTraceFlag(true);
  testing::internal::CaptureStderr();
  (void)plain.firstEqualPair(rx("a.b"), 0, 40);
  const std::string traced = testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  (void)plain.firstEqualPair(rx("a.b"), 0, 40, true);
  const std::string probed = testing::internal::GetCapturedStderr();
  RuntimeOptions::setTraceFlag(false);
  EXPECT_NE(traced, "");
  EXPECT_EQ(traced, probed);
#endif
}

TEST_F(Translate, SourcesLeftToTheirUseEqualTheMadeSources) {
  // Variables whose sources are compared by their names: names that hash
  // alike ("L", "R" and "_" do not count), a name twice, a qualified name
  // and the one-part name that prints alike, a subscripted element and the
  // one-part name holding its subscript, array elements (their whole
  // arrays, whose targets are left to their use as well), and states
  // (their der() sources left to their use too) of each form. Each table
  // with failtrace off (one walk) and on (pair by pair), and with the
  // translation of names on and off.
  const ComponentRef ab = DAE::CREF_QUAL{"a", DAE::ET_REAL{}, {}, cr("b")};
  const std::vector<Var> vars = {
      var("x", DAELow::STATE{}), var("zL"), var("z_"), var("zR"), var(ab), var("a.b", DAELow::PARAM{}),
      var(cr("v", {idx(1)}), DAELow::VARIABLE{}, {idx(2)}), var("v[1]"), var("x"), var("y"),
      var(cr("w", {idx(1)}), DAELow::VARIABLE{}, {idx(2)}, DAELow::INTEGER{}),
      var(cr("w", {idx(2)}), DAELow::VARIABLE{}, {idx(2)}, DAELow::INTEGER{})};
  // The states: x, y (no state variable), the qualified a.b and the
  // element v[1] (no text to compare by).
  const std::vector<Equation> eqs = {leq(der(rx("x")), mul(rx("zR"), der(rx("y")))),
                                     leq(der(rx(ab)), der(rx(cr("v", {idx(1)}))))};
  const Exp rootedDer = DAE::CALL{Absyn::FULLYQUALIFIED{Absyn::IDENT{"der"}}, {rx("x")}, false, true, DAE::ET_REAL{},
                                  DAE::InlineType::NO_INLINE};
  const std::vector<Exp> cases = {
      der(rx("a.b")), der(rx(ab)), der(rx("v[1]")), der(rx(cr("v", {idx(1)}))), rootedDer, der(rx("zR")),
      rx("zL"), rx("z_"), rx("zR"), rx("zLR"), rx("a.b"), rx(ab), rx("v[1]"), rx(cr("v", {idx(1)})), rx("v"),
      rx(DAE::CREF_QUAL{"a", DAE::ET_REAL{}, {}, cr("c")}), der(rx("x")), der(rx("y")), der(rx("zL")),
      mul(rx("x"), rx("w")), rx(cr("w", {idx(2)})), rx(cr("v", {DAE::INDEX{rx("z_")}})), rx("q"),
      mul(der(rx("x")), mul(rx("a.b"), rx("y"))),
      // Calls of one argument hash as der() calls of it do.
      DAE::CALL{Absyn::IDENT{"pre"}, {rx("x")}, false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE},
      DAE::CALL{Absyn::IDENT{"pre"}, {rx(ab)}, false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE}};
  for (auto [traced, translate] : {std::pair{false, true}, {true, true}, {false, false}, {true, false}}) {
    ZubOptions::resetState();
    if (traced) ZubOptions::parseArgs({"+d=failtrace"});
    DAELow::VarPairs madePairs, lazyPairs;
    DAELow::RenamedVars madeSeen, lazySeen;
    DAELow::startVarPairs(madePairs, madeSeen, vars.size());
    DAELow::startVarPairs(lazyPairs, lazySeen, vars.size());
    lazyPairs.targetsOnUse = true;
    for (const Var& v : vars) {
      DAELow::addVarPairs(v, translate, madePairs, madeSeen);
      DAELow::addVarPairs(v, translate, lazyPairs, lazySeen);
    }
    const DAELow::Renaming made = DAELow::variableReplacementsOfPairs(eqs, translate, madePairs, madeSeen, false);
    const DAELow::Renaming lazy = DAELow::variableReplacementsOfPairs(eqs, translate, lazyPairs, lazySeen, false);
    ASSERT_EQ(lazy.sources.size(), made.sources.size());
    // The whole arrays' targets (the last two pairs) are left to their use.
    EXPECT_TRUE(lazy.targets[lazy.targets.size() - 1].empty());
    EXPECT_TRUE(lazy.targets[lazy.targets.size() - 2].empty());
    EXPECT_EQ(lazy.pairByPair(), traced);
    testing::internal::CaptureStdout();
    for (const Exp& e : cases) {
      EXPECT_EQ(ExpM::printExpStr(lazy.apply(e)), ExpM::printExpStr(made.apply(e))) << ExpM::printExpStr(e);
      DAELow::RenamingTwice both(lazy, lazySeen), bothMade(made, madeSeen);
      EXPECT_EQ(ExpM::printExpStr(both.apply(e)), ExpM::printExpStr(bothMade.apply(e))) << ExpM::printExpStr(e);
    }
    (void)testing::internal::GetCapturedStdout();
    for (size_t k = 0; k < made.sources.size(); ++k) {
      EXPECT_EQ(lazy.source(k), made.sources[k]) << k;
      EXPECT_EQ(lazy.target(k), made.targets[k]) << k;
    }
  }
  ZubOptions::resetState();
  // The names that hash alike and the two forms of one text do go through
  // the comparison of the names: the first of equal names takes them.
  DAELow::VarPairs pairs;
  DAELow::RenamedVars seen;
  DAELow::startVarPairs(pairs, seen, vars.size());
  pairs.targetsOnUse = true;
  for (const Var& v : vars) DAELow::addVarPairs(v, true, pairs, seen);
  const DAELow::Renaming lazy = DAELow::variableReplacementsOfPairs(eqs, true, pairs, seen, false);
  const std::vector<std::pair<Exp, std::string>> expected = {
      {rx("z_"), "%$z_"}, {rx("zR"), "%$zR"}, {rx("a.b"), "%$a$Pb"}, {rx("v[1]"), "%$v$lB1$rB"},
      {rx("x"), "%$x"},   {der(rx("y")), "$DER$y"}, {rx("zLR"), "zLR"}, {der(rx("a.b")), "$DER$a$Pb"},
      {der(rx("v[1]")), "$DER$v$lB1$rB"}, {rootedDer, "$DER$x"}};
  for (const auto& [e, text] : expected) EXPECT_EQ(ExpM::printExpStr(lazy.apply(e)), text) << ExpM::printExpStr(e);
}

TEST_F(Translate, BothTablesInOneWalkEqualTheTwoPasses) {
  // A first table whose targets later pairs match, and a second table that
  // also matches names the first leaves alone; each case twice in a row, so
  // that the kept results of the first-table targets are used again.
  std::vector<Exp> s1 = {der(rx("x")), rx("x"), rx("y"), rx("%$y"), rx("z"), der(rx("%$z"))};
  std::vector<Exp> t1 = {rx("$DER$x"), rx("%$x"), rx("%$y"), rx("$y"), rx("%$z"), rx("w")};
  std::vector<Exp> s2 = {rx("%$x"), rx("$y"), rx("q"), rx("%$z"), rx("w")};
  std::vector<Exp> t2 = {rx("$x"), rx("%$z"), rx("r"), rx("$z"), rx("$w")};
  DAELow::Renaming first(s1, t1), second(s2, t2);
  DAELow::RenamingTwice both(first, second);
  const Exp sub = DAE::CREF{cr("arr", {DAE::INDEX{rx("y")}}), DAE::ET_REAL{}};
  std::vector<Exp> cases = {
      mul(der(rx("x")), rx("x")),
      mul(rx("y"), mul(rx("q"), rx("y"))),
      der(rx("z")),
      sub,
      der(sub),
      real(1),
      rx("%$x"),
  };
  for (const Exp& x : operandShapes()) cases.push_back(x);
  for (int round = 0; round < 2; ++round)
    for (const Exp& e : cases)
      EXPECT_EQ(ExpM::printExpStr(both.apply(e)), ExpM::printExpStr(second.apply(first.apply(e))))
          << ExpM::printExpStr(e);
  EXPECT_EQ(ExpM::printExpStr(both.apply(mul(rx("y"), rx("x")))), "$z * $x");
  // An expression that neither table changes comes back as the same node.
  const Exp kept = mul(rx("u"), DAE::IFEXP{DAE::BCONST{true}, real(2), DAE::CAST{DAE::ET_REAL{}, rx("u")}});
  EXPECT_TRUE(both.apply(kept).sameNode(kept));
  // The two passes over equations and variables take the same shortcut.
  std::vector<Equation> eqs = {leq(der(rx("x")), mul(rx("y"), rx("q"))),
                               DAELow::SOLVED_EQUATION{cr("x"), rx("z"), DAE::emptyElementSource}};
  DAELow::replaceVariablesTwice(eqs, both);
  EXPECT_EQ(DAELow::equationStr(eqs[0]), "$DER$x = $z * r");
  EXPECT_EQ(DAELow::equationStr(eqs[1]), "$x := $z");
}

TEST_F(Translate, StateKeysEqualTheTreeListing) {
  // Keys met in several orders, twice, inside algorithms and when-equations
  // and array equations; the listing order of the tree decides.
  auto alg = [](std::vector<Exp> in) { return DAELow::ALGORITHM{0, std::move(in), {}, DAE::emptyElementSource}; };
  auto when = [](const Exp& e) {
    return DAELow::WHEN_EQUATION{DAELow::WHEN_EQ{0, cr("w"), e, std::nullopt}, DAE::emptyElementSource};
  };
  const std::vector<std::vector<Equation>> cases = {
      {},
      {leq(der(rx("b")), der(rx("a"))), leq(der(rx("c")), mul(der(rx("b")), der(rx("d"))))},
      {leq(der(rx("a")), real(1)), leq(der(rx("b")), real(1)), leq(der(rx("c")), real(1))},
      {leq(der(rx(cr("v", {idx(10)}))), der(rx(cr("v", {idx(2)})))), alg({der(rx("m")), der(rx("B"))}),
       when(der(rx("z"))), DAELow::ARRAY_EQUATION{0, {der(rx("k")), der(rx("a"))}, DAE::emptyElementSource},
       leq(der(rx("a.b")), der(rx("m")))},
  };
  for (const std::vector<Equation>& eqs : cases) {
    std::vector<std::string> tree, keys;
    for (const ComponentRef& c : DAELow::bintreeToList(DAELow::statesEqns(eqs, DAELow::emptyReferenceTree)).first)
      tree.push_back(ExpM::printComponentRefStr(c));
    for (const ComponentRef& c : DAELow::stateKeys(eqs)) keys.push_back(ExpM::printComponentRefStr(c));
    EXPECT_EQ(keys, tree);
  }
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::stateKeys({leq(rx("a"), rx("b")), leq(rx("a"), rx("b")),
                                  DAELow::RESIDUAL_EQUATION{rx("c"), DAE::emptyElementSource}}),
               Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "-states_eqns failed\n-states_eqns failed\n-states_eqns failed\n");
}

TEST_F(Translate, TablesAndNames) {
  Var v1 = var(cr("v", {idx(1)}), DAELow::VARIABLE{}, {idx(3)});
  DAELow::Renaming first = DAELow::variableReplacements({var("x", DAELow::STATE{}), v1}, {leq(der(rx("x")), real(1))});
  std::vector<std::string> pairs;
  for (size_t k = 0; k < first.sources.size(); ++k)
    pairs.push_back(ExpM::printExpStr(first.sources[k]) + "->" + ExpM::printExpStr(first.targets[k]));
  EXPECT_EQ(pairs, (std::vector<std::string>{"der(x)->$DER$x", "x->%$x", "v[1]->%$v$lB1$rB", "v->$v"}));
  EXPECT_EQ(first.targets[3].as<DAE::CREF>().type,
            DAE::ExpType(DAE::ET_ARRAY{DAE::ET_REAL{}, {std::optional<long>(3)}}));

  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::variableReplacements({}, {leq(rx("a"), rx("b")),
                                                 DAELow::SOLVED_EQUATION{cr("c"), real(1), DAE::emptyElementSource}}),
               Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "-states_eqns failed\n-states_eqns failed\n-variableReplacements failed\n");
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::variableReplacementsNoDollar({var("x")}, {}, {}), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error, variable not prefixed with dollar sign.\n-variableReplacementsRemoveDollar failed\n"
            "-variableReplacementsNoDollar failed\n");
}

TEST_F(Translate, WholeSystemRenamed) {
  Var x = var("x", DAELow::STATE{});
  Var p = var("a.p", DAELow::PARAM{});
  p.bindExp = mul(real(2), rx("x"));
  DAELow::DAELow d = systemOf({x, var("y")}, {p}, {leq(der(rx("x")), mul(rx("a.p"), rx("y")))});
  d.removedEqs = DAELow::listEquation({DAELow::SOLVED_EQUATION{cr("x"), rx("y"), DAE::emptyElementSource}});
  d.eventInfo.whenClauseLst = {DAELow::WhenClause{DAE::RELATION{rx("y"), DAE::GREATER{DAE::ET_REAL{}}, real(1)},
                                                  {DAELow::ReinitStatement{cr("x"), real(0), DAE::emptyElementSource}},
                                                  std::nullopt}};
  d.algorithms = Array<Algorithm::Algorithm>(std::vector<Algorithm::Algorithm>{Algorithm::Algorithm{
      {Algorithm::STMT_ASSIGN{DAE::ET_REAL{}, rx("y"), rx("x")}, Algorithm::STMT_BREAK{},
       Algorithm::STMT_ASSIGN_ARR{DAE::ET_REAL{}, cr("y"), rx("x")}}}});
  testing::internal::CaptureStdout();
  DAELow::DAELow t = DAELow::translateDae(d);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "- DAELow.replaceVariablesInStmt: Warning moving to next element due to failure.\n"
            "- DAELow.replaceVariablesInStmt: Warning moving to next element due to failure.\n");
  EXPECT_EQ(DAELow::equationStr(DAELow::equationNth(t.orderedEqs, 0)), "$DER$x = $a$Pp * $y");
  // A solved state gets the variable's name, not the derivative's.
  EXPECT_EQ(DAELow::equationStr(DAELow::equationNth(t.removedEqs, 0)), "$x := $y");
  const Var kp = DAELow::varList(t.knownVars).front();
  EXPECT_EQ(ExpM::printComponentRefStr(kp.varName), "$a$Pp");
  EXPECT_EQ(ExpM::printExpStr(*kp.bindExp), "2.0 * $x");
  EXPECT_EQ(ExpM::printComponentRefStr(kp.origVarName), "a.p");
  EXPECT_EQ(ExpM::printExpStr(t.eventInfo.whenClauseLst[0].condition), "$y > 1.0");
  EXPECT_EQ(ExpM::printComponentRefStr(t.eventInfo.whenClauseLst[0].reinitStmtLst[0].stateVar), "$x");
  const auto& stmts = t.algorithms.vec()[0].statementLst;
  EXPECT_EQ(ExpM::printExpStr(stmts[0].as<Algorithm::STMT_ASSIGN>().lhs), "$y");
  // An array assignment keeps its target.
  EXPECT_EQ(ExpM::printComponentRefStr(stmts[2].as<Algorithm::STMT_ASSIGN_ARR>().componentRef), "y");
  EXPECT_EQ(ExpM::printExpStr(stmts[2].as<Algorithm::STMT_ASSIGN_ARR>().rhs), "$x");
}

TEST_F(Translate, SamePassesWithFailtraceOnAndOff) {
  // With failtrace on the pairs go one by one and each pass renames the
  // variables after the rest; the result is the same.
  auto texts = [] {
    Var x = var("x", DAELow::STATE{});
    Var p = var("p", DAELow::PARAM{});
    p.bindExp = mul(der(rx("x")), rx(cr("v", {idx(1)})));
    p.values = DAE::VariableAttributes(DAE::REAL_ATTRIBUTES{std::nullopt, std::nullopt, std::nullopt,
                                                            {rx("x"), std::nullopt}, rx("p"), std::nullopt,
                                                            std::nullopt, std::nullopt, std::nullopt,
                                                            std::nullopt, std::nullopt});
    Var v1 = var(cr("v", {idx(1)}), DAELow::VARIABLE{}, {idx(2)});
    Var v2 = var(cr("v", {idx(2)}), DAELow::VARIABLE{}, {idx(2)});
    const Exp f = DAE::CALL{Absyn::IDENT{"f"}, {}, false, false, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
    DAELow::DAELow t = DAELow::translateDae(systemOf(
        {x, v1, v2}, {p}, {leq(der(rx("x")), mul(rx("p"), f)), leq(rx(cr("v", {idx(2)})), rx("x")),
                           leq(rx(cr("v", {idx(1)})), der(rx("x")))}));
    std::vector<std::string> out = namesAndIndexes(t.orderedVars);
    for (long k = 0; k < DAELow::equationSize(t.orderedEqs); ++k)
      out.push_back(DAELow::equationStr(DAELow::equationNth(t.orderedEqs, k)));
    const Var kp = DAELow::varList(t.knownVars).front();
    out.push_back(ExpM::printExpStr(*kp.bindExp) + " / " + ExpM::printComponentRefStr(kp.origVarName));
    const auto& attrs = kp.values->as<DAE::REAL_ATTRIBUTES>();
    out.push_back(ExpM::printExpStr(*attrs.minMax.first) + " / " + ExpM::printExpStr(*attrs.start));
    return out;
  };
  const std::vector<std::string> off = texts();
  EXPECT_EQ(off, (std::vector<std::string>{"$x=0", "$v$lB1$rB=0", "$v$lB2$rB=1", "$DER$x = $p * f()",
                                           "$v$lB2$rB = $x", "$v$lB1$rB = $DER$x", "$DER$x * $v$lB1$rB / p",
                                           "$x / $p"}));
  ZubOptions::parseArgs({"+d=failtrace"});
  testing::internal::CaptureStdout();
  const std::vector<std::string> on = texts();
  (void)testing::internal::GetCapturedStdout();
  EXPECT_EQ(on, off);
}

TEST_F(Translate, SecondTableShortcutsEqualThePairByPairPasses) {
  // The second table is made only when a variable's own pair is not what
  // its marked name meets: a C name that two variables of unequal
  // references share (the pair met first gives the type), a "derivative"
  // name after a state with the option off (the state's derivative pair
  // comes first), a marked name in an equation, and a variable of a marked
  // name whose pair catches another variable's target. Each system with
  // failtrace off and on.
  auto qual = [](const char* a, const char* b) -> ComponentRef { return DAE::CREF_QUAL{a, DAE::ET_REAL{}, {}, cr(b)}; };
  struct Case {
    bool translate;
    std::vector<Var> vars;
    std::vector<Equation> eqs;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {true,
       {var("x", DAELow::STATE{}), var("y")},
       {leq(der(rx("x")), mul(rx("y"), rx("time"))), leq(rx("y"), rx("%$x"))},
       {"$DER$x = $y * time", "$y = $x"}},
      {true,
       {var(qual("a.b", "c")), var(qual("a", "b.c"), DAELow::VARIABLE{}, {}, DAELow::INTEGER{}), var("c")},
       {leq(rx(qual("a.b", "c")), rx("c")), leq(rx(qual("a", "b.c")), rx("c"))},
       {"$a$Pb$Pc = $c", "$a$Pb$Pc = $c"}},
      {true,
       {var("%$y"), var("y")},
       {leq(rx("y"), rx("%$y"))},
       {"$$x25$x24y = $$x25$x24y"}},
      {false,
       {var("derivativex"), var("x", DAELow::STATE{})},
       {leq(der(rx("x")), rx("derivativex")), leq(rx("derivativex"), rx("x"))},
       {"$DERx = $DERx", "$DERx = x"}},
  };
  for (const Case& c : cases) {
    auto texts = [&] {
      OptionsMap::setOption("translateDAEString", c.translate);
      DAELow::DAELow t = DAELow::translateDae(systemOf(c.vars, {}, c.eqs));
      OptionsMap::setOption("translateDAEString", true);
      std::vector<std::string> out;
      for (long k = 0; k < DAELow::equationSize(t.orderedEqs); ++k)
        out.push_back(DAELow::equationStr(DAELow::equationNth(t.orderedEqs, k)));
      if (c.vars.size() == 3) {
        for (long k = 0; k < 2; ++k)
          EXPECT_TRUE(DAELow::equationNth(t.orderedEqs, k).as<DAELow::EQUATION>().exp.as<DAE::CREF>().type.is<DAE::ET_INT>());
      }
      return out;
    };
    ZubOptions::resetState();
    const std::vector<std::string> off = texts();
    EXPECT_EQ(off, c.expected);
    ZubOptions::parseArgs({"+d=failtrace"});
    testing::internal::CaptureStdout();
    const std::vector<std::string> on = texts();
    (void)testing::internal::GetCapturedStdout();
    EXPECT_EQ(on, off);
  }
  ZubOptions::resetState();
}

TEST_F(Translate, EquationThatNoPassRewritesFailsOnceWithEitherOrder) {
  // The third removed equation has no case: its text once for it and once
  // for each equation in front of it, with failtrace off and on.
  for (bool traced : {false, true}) {
    if (traced) ZubOptions::parseArgs({"+d=failtrace"});
    DAELow::DAELow d = systemOf({var("x"), var("y")}, {}, {leq(rx("x"), rx("y"))});
    d.removedEqs = DAELow::listEquation({DAELow::SOLVED_EQUATION{cr("x"), rx("y"), DAE::emptyElementSource},
                                         leq(rx("y"), real(1)),
                                         DAELow::RESIDUAL_EQUATION{rx("x"), DAE::emptyElementSource}});
    testing::internal::CaptureStdout();
    EXPECT_THROW(DAELow::translateDae(d), Failure);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string three = "-replaceVariables failed\n-replaceVariables failed\n-replaceVariables failed\n";
    // With failtrace on, its own lines may come first.
    if (traced)
      EXPECT_TRUE(out.ends_with(three)) << out;
    else
      EXPECT_EQ(out, three);
  }
}

TEST_F(Translate, GeneratedNamesAreCIdentifiers) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"a.b[1,2]", "$a$Pb$lB1$c2$rB"},
      {"'p q'", "$$x27p$x20q$x27"},
      // A quoted name may hold the replacement texts themselves: its "$"
      // is escaped, so it cannot meet the name of a.b.
      {"'a$Pb'", "$$x27a$x24Pb$x27"},
      {"'a.b'", "$$x27a$Pb$x27"},
      {"der('x+y')", "$DER$$x27x$x2by$x27"},
  };
  for (const Case& c : cases) EXPECT_EQ(DAELow::generatedName(c.name), c.expected) << c.name;
  OptionsMap::setOption("translateDAEString", false);
  const std::string off = DAELow::generatedName("'p q'");
  OptionsMap::setOption("translateDAEString", true);
  EXPECT_EQ(off, "'p q'");
  // Against the general conversion of the escaped text, every character
  // that is spelled out, with the option on and off.
  const char* const names[] = {"x", "a.b[1,2]", "f(x)", "q,r", "", "_9", "$", "a..b]]", "der(a.b)", "pre(v[1])", "pre(", "der("};
  for (bool on : {true, false}) {
    OptionsMap::setOption("translateDAEString", on);
    for (const char* n : names) {
      std::string escaped;
      for (unsigned char ch : std::string(n)) {
        if (std::isalnum(ch) || std::string("_.[](),").find(static_cast<char>(ch)) != std::string::npos || !on) {
          escaped += static_cast<char>(ch);
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "$x%02x", ch);
          escaped += hex;
        }
      }
      EXPECT_EQ(DAELow::generatedName(n), Util::modelicaStringToCStr(escaped, true)) << n << " " << on;
    }
  }
  OptionsMap::setOption("translateDAEString", true);
}

// A text printed from generated code names the model's variables again:
// every generated name in it, a derivative's and a quoted one's included,
// as the variable's name; String literals and other "$" forms as they are.
TEST_F(Translate, ModelNamesInTextsOfGeneratedCode) {
  const char* const names[] = {"M", "a.b[1,2]", "'p q'", "'a$Pb'", "der(a.b)", "der('x+y')", "r.c_1"};
  for (const char* n : names)
    EXPECT_EQ(DAELow::modelNamesIn("1.0 / (" + DAELow::generatedName(n) + " - 1.0) / " + DAELow::generatedName(n)),
              std::string("1.0 / (") + n + " - 1.0) / " + n);
  EXPECT_EQ(DAELow::modelNamesIn("x / $a$Pb[k]"), "x / a.b[k]");
  EXPECT_EQ(DAELow::modelNamesIn("f(\"$a \\\" $M\", $M)"), "f(\"$a \\\" $M\", M)");
  EXPECT_EQ(DAELow::modelNamesIn("$a$zz / $ / a$M"), "$a$zz / $ / a$M");
}

TEST_F(Translate, NamesWithTheOptionOff) {
  OptionsMap::setOption("translateDAEString", false);
  DAELow::DAELow t = DAELow::translateDae(systemOf({var("x", DAELow::STATE{}), var("a.b")}, {},
                                                   {leq(der(rx("x")), rx("a.b"))}));
  OptionsMap::setOption("translateDAEString", true);
  EXPECT_EQ(DAELow::equationStr(DAELow::equationNth(t.orderedEqs, 0)), "$DERx = a.b");
  EXPECT_EQ(namesAndIndexes(t.orderedVars), (std::vector<std::string>{"x=0", "a.b=0"}));
}

// --- analysis dumps --------------------------------------------------------------

TEST_F(Translate, AnalysisDumpsOfTheDefinedExample) {
  testing::internal::CaptureStdout();
  DAELow::dumpIncidenceMatrix(Array<std::vector<long>>(std::vector<std::vector<long>>{{1, -2}, {}, {2}}));
  DAELow::dumpMatching({2, 1});
  DAELow::dumpComponents({{2}, {1, 3}});
  DAELow::dumpTearing({{3}}, {{2, 4}, {5}});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Incidence Matrix (row == equation)\n"
            "====================================\n"
            "number of rows: 3\n"
            "1:1 -2 \n"
            "2:\n"
            "3:2 \n"
            "Matching\n"
            "========\n"
            "2 variables and equations\n"
            "var 1 is solved in eqn 2\n"
            "var 2 is solved in eqn 1\n"
            "Blocks\n"
            "=======\n"
            "{2}\n"
            "{1, 3}\n"
            "ResidualEqns: 3\n"
            "TearingVars: 2, 4\n"
            "\n");
  testing::internal::CaptureStdout();
  DAELow::dumpIncidenceMatrixT(Array<std::vector<long>>());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Transpose Incidence Matrix (row == var)\n=====================================\nnumber of rows: 0\n");
  EXPECT_EQ(DAELow::dumpJacobianStr(std::vector<DAELow::JacobianEntry>{
                {1, 2, DAELow::RESIDUAL_EQUATION{rx("x"), DAE::emptyElementSource}},
                {2, 2, DAELow::RESIDUAL_EQUATION{rx("y"), DAE::emptyElementSource}}}),
            "{1,2}:x, {2,2}:y");
  EXPECT_EQ(DAELow::dumpJacobianStr(std::nullopt), "No analytic jacobian available\n");
  EXPECT_EQ(DAELow::dumpJacobianStr(std::vector<DAELow::JacobianEntry>{}), "");
  EXPECT_EQ(DAELow::dumpComponentsGraphStr(0, {}, {}, {}, {}), "{}");
  // Equation 1 solves variable 1, which equation 2 also uses.
  Array<std::vector<long>> m(std::vector<std::vector<long>>{{1}, {1, 2}});
  Array<std::vector<long>> mt(std::vector<std::vector<long>>{{1, 2}, {2}});
  EXPECT_EQ(DAELow::dumpComponentsGraphStr(2, m, mt, {1, 2}, {1, 2}), "{{{1,2}},{}}");
  EXPECT_EQ(DAELow::intListStr({1, 2}), "{1,2}");
  EXPECT_EQ(DAELow::jacobianTypeStr(DAELow::JacobianType::NO_JACOBIAN), "No analythic jacobian");
  EXPECT_EQ(DAELow::jacobianTypeStr(DAELow::JacobianType::JACOBIAN_TIME_VARYING), "Jacobian Time varying");
}

TEST_F(Translate, MarkedEquationsAndVariables) {
  DAELow::DAELow d = systemOf({var("a"), var("b"), var("c")}, {}, {leq(rx("a"), real(1)), leq(rx("b"), rx("c"))});
  EXPECT_EQ(DAELow::dumpMarkedEqns(d, {2, 1}), "b = c;\na = 1.0;\n");
  EXPECT_EQ(DAELow::dumpMarkedVars(d, {3}), "c(3), ");
  EXPECT_EQ(DAELow::dumpMarkedEqns(d, {}), "");
  testing::internal::CaptureStdout();
  DAELow::printEquations({1, 2}, d);
  DAELow::printEquation(DAELow::WHEN_EQUATION{DAELow::WHEN_EQ{0, cr("w"), real(1), std::nullopt}, DAE::emptyElementSource});
  DAELow::dumpDAELowEqnList({}, "head\n", false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "b = c\na = 1.0\nw =  1.0\nhead\n===================\n");
}

}  // namespace
