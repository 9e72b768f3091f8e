#include "frontend/Absyn.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace Absyn;

namespace {

// "A.B.C" as a path, written by hand as the walker would build it.
Path P(const std::string& dotted) {
  std::vector<std::string> ids;
  size_t start = 0;
  while (true) {
    size_t dot = dotted.find('.', start);
    ids.push_back(dotted.substr(start, dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  Path p = IDENT{ids.back()};
  for (size_t i = ids.size() - 1; i-- > 0;) p = QUALIFIED{ids[i], p};
  return p;
}
Path FQ(const std::string& dotted) { return FULLYQUALIFIED{P(dotted)}; }

Exp cref(const ComponentRef& c) { return CREF{c}; }
Exp var(const std::string& n) { return CREF{CREF_IDENT{n, {}}}; }
Subscript sub(const Exp& e) { return SUBSCRIPT{e}; }
Subscript isub(long i) { return SUBSCRIPT{INTEGER{i}}; }

// Runs f with standard output captured; gives what it wrote.
template <class F>
std::string captureStdout(F&& f) {
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// ---------------------------------------------------------------------------
// Types.

TEST(AbsynTypes, BuildsAndComparesStructurally) {
  // a.b[1].c
  ComponentRef abc = CREF_QUAL{"a", {}, CREF_QUAL{"b", {isub(1)}, CREF_IDENT{"c", {}}}};
  Exp e1 = BINARY{INTEGER{1}, Operator::ADD, CREF{abc}};
  Exp e2 = BINARY{INTEGER{1}, Operator::ADD, CREF{abc}};
  Exp e3 = BINARY{INTEGER{1}, Operator::SUB, CREF{abc}};
  EXPECT_EQ(e1, e2);
  EXPECT_NE(e1, e3);
  EXPECT_EQ(e1.ctor(), 5u);
  const auto& rest = e1.as<BINARY>().exp2.as<CREF>().componentRef.as<CREF_QUAL>().componentRef;
  EXPECT_EQ(rest.as<CREF_QUAL>().subScripts.size(), 1u);
}

TEST(AbsynTypes, FieldlessRecordsAreBoxedNotImmediates) {
  Restriction r = R_CLASS{};
  EXPECT_EQ(r.ctor(), 0u);
  Algorithm brk = ALG_BREAK{};
  EXPECT_EQ(brk.ctor(), 7u);
  EXPECT_EQ(static_cast<int>(Operator::ADD), 0);
  Within top = TOP{};
  EXPECT_EQ(top.ctor(), 1u);
  EXPECT_NE(top, Within{WITHIN{IDENT{"P"}}});
}

TEST(AbsynTypes, ProgramOfOneClass) {
  Class c = CLASS{"M", false, false, false, R_MODEL{}, PARTS{{PUBLIC{{}}}, std::nullopt}, dummyInfo};
  Program p = PROGRAM{{c}, TOP{}, TimeStamp{0.0, 1.0}};
  EXPECT_EQ(p->classes.size(), 1u);
  EXPECT_EQ(p->classes[0]->name, "M");
  EXPECT_EQ(p->classes[0]->info, dummyInfo);
  Exp vb = VALUEBLOCK{{}, VALUEBLOCKALGORITHMS{{}}, BOOL{true}};
  EXPECT_EQ(vb.ctor(), 23u);
}

// ---------------------------------------------------------------------------
// Paths.

TEST(AbsynPaths, TextForms) {
  EXPECT_EQ(pathString(P("A.B.C")), "A.B.C");
  EXPECT_EQ(pathString(FQ("A.B")), "A.B");
  EXPECT_EQ(pathString2(P("A.B.C"), "__"), "A__B__C");
  EXPECT_EQ(pathString(QUALIFIED{"A", FQ("B")}), "A.B");
  EXPECT_EQ(optPathString(std::nullopt), "");
  EXPECT_EQ(optPathString(P("X.Y")), "X.Y");
  EXPECT_EQ(typeSpecPathString(TPATH_ARGS{P("list"), {TPATH{P("Real"), std::nullopt}}, std::nullopt}),
            "list");
  EXPECT_EQ(printImportString(NAMED_IMPORT{"SI", P("Modelica.SIunits")}), "SI");
  EXPECT_EQ(printImportString(UNQUAL_IMPORT{P("Modelica.Math")}), "Modelica.Math");
  EXPECT_EQ(pathToStringList(FQ("A.B.C")), (std::vector<std::string>{"C", "B", "A"}));
}

TEST(AbsynPaths, TakingApart) {
  EXPECT_EQ(pathFirstIdent(FQ("A.B")), "A");
  EXPECT_EQ(pathLastIdent(FQ("A.B")), "B");
  EXPECT_EQ(pathLastIdent(P("A")), "A");
  EXPECT_EQ(pathTwoLastIdents(P("A.B.C")), P("B.C"));
  EXPECT_THROW(pathTwoLastIdents(P("A")), Failure);

  EXPECT_EQ(stripLast(P("A.B.C")), P("A.B"));
  EXPECT_EQ(stripLast(FQ("A.B")), FQ("A"));
  EXPECT_THROW(stripLast(P("A")), Failure);
  EXPECT_EQ(stripFirst(FQ("A.B")), P("B"));
  EXPECT_THROW(stripFirst(P("A")), Failure);

  auto [qual, last] = splitQualAndIdentPath(FQ("A.B.C"));
  EXPECT_EQ(qual, P("A.B"));
  EXPECT_EQ(last, P("C"));
  std::string out = captureStdout([] { EXPECT_THROW(splitQualAndIdentPath(P("A")), Failure); });
  EXPECT_EQ(out, " Failure in: A\n");
}

TEST(AbsynPaths, RemovePrefix) {
  struct Row {
    Path prefix, path;
    std::optional<Path> result;
  };
  const Row rows[] = {
      {P("A.B"), P("A.B.C"), P("C")},
      {P("A"), FQ("A.B"), P("B")},
      {P("A"), P("A"), std::nullopt},
      {P("A.B"), P("A.B"), std::nullopt},
      {P("A"), P("B.C"), std::nullopt},
      {FQ("A"), P("A.B"), std::nullopt},  // a marked prefix is not looked through
  };
  for (const Row& r : rows) {
    auto got = tryCall([&] { return removePrefix(r.prefix, r.path); });
    EXPECT_EQ(got, r.result) << pathString(r.prefix) << " from " << pathString(r.path);
  }
}

TEST(AbsynPaths, Building) {
  EXPECT_EQ(makeIdentPathFromString("x"), P("x"));
  EXPECT_EQ(joinPaths(FQ("A"), P("B")), P("A.B"));
  Path markInside = joinPaths(P("A"), FQ("B"));
  EXPECT_EQ(markInside, Path(QUALIFIED{"A", FQ("B")}));
  EXPECT_EQ(joinPathsOpt(std::nullopt, P("B")), P("B"));
  EXPECT_EQ(joinPathsOpt(P("A.B"), P("C.D")), P("A.B.C.D"));
  EXPECT_EQ(optPathAppend(P("A"), P("B")), P("A.B"));
  EXPECT_EQ(pathAppendList({}), P(""));
  Path single = P("X.Y");
  EXPECT_TRUE(pathAppendList({single}).sameNode(single));
  EXPECT_EQ(pathAppendList({P("A"), P("B.C"), P("D")}), P("A.B.C.D"));
  EXPECT_EQ(pathReplaceIdent(FQ("A.B"), "Z"), FQ("A.Z"));
  EXPECT_EQ(pathToCref(FQ("a.b")), ComponentRef(CREF_QUAL{"a", {}, CREF_IDENT{"b", {}}}));
}

TEST(AbsynPaths, PrefixSuffixContains) {
  struct Row {
    Path a, b;
    bool prefixOf, suffixOf;
  };
  const Row rows[] = {
      {P("A.B"), P("A.B"), true, true},    {P("A"), P("A.B.C"), true, false},
      {P("B.C"), P("A.B.C"), false, true}, {P("A.B.C"), P("A.B"), false, false},
      {P("A.B"), FQ("A.B.C"), true, false}, {P("C"), FQ("A.B.C"), false, true},
      {P("B"), P("A.B.C"), false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(pathPrefixOf(r.a, r.b), r.prefixOf) << pathString(r.a) << " / " << pathString(r.b);
    EXPECT_EQ(pathSuffixOf(r.a, r.b), r.suffixOf) << pathString(r.a) << " / " << pathString(r.b);
  }
  EXPECT_TRUE(pathContains(FQ("A.B.C"), P("B")));
  EXPECT_FALSE(pathContains(P("A.B.C"), P("D")));
  EXPECT_THROW(pathContains(P("A.B"), P("A.B")), Failure);
}

TEST(AbsynPaths, ContainedIn) {
  EXPECT_EQ(pathContainedIn(P("B.C"), P("A.B.C")), P("A.B.C"));
  EXPECT_EQ(pathContainedIn(P("C.D"), P("A.B.C")), P("A.B.C.D"));
  EXPECT_THROW(pathContainedIn(P("X"), P("A")), Failure);
}

// ---------------------------------------------------------------------------
// Component references and equality tests.

// a[1].b[2]
ComponentRef a1b2() { return CREF_QUAL{"a", {isub(1)}, CREF_IDENT{"b", {isub(2)}}}; }

TEST(AbsynCrefs, TakingApartAndRebuilding) {
  ComponentRef ab = CREF_QUAL{"a", {}, CREF_IDENT{"b", {}}};
  ComponentRef wild = WILD{};
  EXPECT_EQ(crefToPath(ab), P("a.b"));
  EXPECT_THROW(crefToPath(a1b2()), Failure);
  EXPECT_THROW(crefToPath(wild), Failure);
  EXPECT_EQ(crefFirstIdent(a1b2()), "a");
  EXPECT_EQ(crefGetFirst(a1b2()), ComponentRef(CREF_IDENT{"a", {}}));
  EXPECT_EQ(crefGetLastIdent(a1b2()), ComponentRef(CREF_IDENT{"b", {isub(2)}}));
  EXPECT_EQ(crefStripFirst(a1b2()), ComponentRef(CREF_IDENT{"b", {isub(2)}}));
  EXPECT_THROW(crefStripFirst(CREF_IDENT{"b", {}}), Failure);
  EXPECT_EQ(crefLastSubs(a1b2()), std::vector<Subscript>{isub(2)});
  EXPECT_FALSE(crefIsIdent(ab));
  EXPECT_TRUE(crefIsIdent(CREF_IDENT{"x", {}}));
  EXPECT_THROW(crefIsIdent(wild), Failure);
  ComponentRef cd = CREF_QUAL{"c", {}, CREF_IDENT{"d", {}}};
  EXPECT_EQ(crefSetLastIdent(ab, cd),
            ComponentRef(CREF_QUAL{"a", {}, CREF_QUAL{"c", {}, CREF_IDENT{"d", {}}}}));
  EXPECT_EQ(crefStripLastSubs(a1b2()), ComponentRef(CREF_QUAL{"a", {isub(1)}, CREF_IDENT{"b", {}}}));
  EXPECT_EQ(joinCrefs(CREF_IDENT{"x", {isub(3)}}, ab),
            ComponentRef(CREF_QUAL{"x", {isub(3)}, ab}));
  EXPECT_THROW(joinCrefs(wild, ab), Failure);
  EXPECT_EQ(printComponentRefStr(CREF_QUAL{"a", {isub(1)}, CREF_IDENT{"b", {}}}), "a.b");
  EXPECT_THROW(printComponentRefStr(wild), Failure);
}

TEST(AbsynCrefs, SubscriptsOfAllPartsWithoutRepeats) {
  Subscript i = sub(var("i")), j = sub(var("j")), k = sub(var("k"));
  ComponentRef aibjck = CREF_QUAL{"a", {i}, CREF_QUAL{"b", {j}, CREF_IDENT{"c", {k}}}};
  EXPECT_EQ(getSubsFromCref(aibjck), (std::vector<Subscript>{j, k, i}));
  ComponentRef aibi = CREF_QUAL{"a", {i}, CREF_IDENT{"b", {i}}};
  EXPECT_EQ(getSubsFromCref(aibi), std::vector<Subscript>{i});
  ComponentRef repeats = CREF_IDENT{"a", {i, i}};
  EXPECT_EQ(getSubsFromCref(repeats), (std::vector<Subscript>{i, i}));
}

TEST(AbsynCrefs, ExpressionsOfReferences) {
  ComponentRef x = CREF_IDENT{"x", {}};
  EXPECT_EQ(crefExp(x), Exp(CREF{x}));
  EXPECT_EQ(buildExpFromCref(x), crefExp(x));
  EXPECT_EQ(expCref(CREF{x}), x);
  EXPECT_THROW(expCref(INTEGER{1}), Failure);
  EXPECT_EQ(expComponentRefStr(cref(CREF_QUAL{"p", {}, CREF_IDENT{"q", {}}})), "p.q");
  const char* error = "Error input for exp_Component_Ref_Str was not a string\n";
  EXPECT_EQ(captureStdout([] { EXPECT_THROW(expComponentRefStr(INTEGER{1}), Failure); }), error);
  EXPECT_EQ(captureStdout([] { EXPECT_THROW(expComponentRefStr(CREF{WILD{}}), Failure); }), error);
}

TEST(AbsynCrefs, EqualityTests) {
  struct Row {
    ComponentRef a, b;
    bool equal, equalNoSubs;
  };
  const Row rows[] = {
      {CREF_IDENT{"a", {isub(1)}}, CREF_IDENT{"a", {isub(1)}}, true, true},
      {CREF_IDENT{"a", {isub(1)}}, CREF_IDENT{"a", {isub(2)}}, false, true},
      {CREF_IDENT{"a", {}}, CREF_IDENT{"a", {isub(1)}}, false, true},
      {CREF_IDENT{"a", {}}, CREF_QUAL{"a", {}, CREF_IDENT{"b", {}}}, false, false},
      {a1b2(), a1b2(), true, true},
      {a1b2(), CREF_QUAL{"a", {isub(1)}, CREF_IDENT{"c", {isub(2)}}}, false, false},
      {WILD{}, WILD{}, false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(crefEqual(r.a, r.b), r.equal);
    EXPECT_EQ(crefEqualNoSubs(r.a, r.b), r.equalNoSubs);
  }
  Subscript colon = NOSUB{};
  EXPECT_FALSE(subscriptsEqual({isub(1)}, {isub(1), isub(2)}));
  EXPECT_TRUE(subscriptsEqual({colon}, {colon}));
  EXPECT_TRUE(subscriptsEqual({}, {}));
  EXPECT_FALSE(subscriptEqual(colon, isub(1)));
  EXPECT_TRUE(expEqual(REAL{1.0}, REAL{1.0}));
  EXPECT_FALSE(expEqual(REAL{1.0}, INTEGER{1}));
  EXPECT_TRUE(eachEqual(Each::EACH, Each::EACH));
  EXPECT_FALSE(eachEqual(Each::EACH, Each::NON_EACH));
  EXPECT_FALSE(optArrayDimEqual(std::nullopt, ArrayDim{}));
  EXPECT_TRUE(optArrayDimEqual(std::nullopt, std::nullopt));
  EXPECT_TRUE(optArrayDimEqual(ArrayDim{colon}, ArrayDim{colon}));

  TypeSpec real = TPATH{P("Real"), std::nullopt};
  TypeSpec realFq = TPATH{FQ("Real"), std::nullopt};
  TypeSpec real3 = TPATH{P("Real"), ArrayDim{isub(3)}};
  TypeSpec listReal = TPATH_ARGS{P("list"), {real}, std::nullopt};
  EXPECT_TRUE(typeSpecEqual(real, realFq));
  EXPECT_FALSE(typeSpecEqual(real, real3));
  EXPECT_FALSE(typeSpecEqual(real, TPATH_ARGS{P("Real"), {}, std::nullopt}));
  EXPECT_TRUE(typeSpecEqual(listReal, TPATH_ARGS{P("list"), {realFq}, std::nullopt}));
  EXPECT_FALSE(typeSpecEqual(listReal, TPATH_ARGS{P("list"), {real, real}, std::nullopt}));
}

TEST(AbsynCrefs, PositionListsForIteratorSearch) {
  ComponentRef b = CREF_IDENT{"b", {}};
  auto pairs = combineCRefAndIntLst(b, {2, 1});
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0], IteratorOccurrence(b, 2));
  EXPECT_EQ(pairs[1], IteratorOccurrence(b, 1));
  auto qualified = qualifyCRefIntLst("a", {isub(1)}, pairs);
  EXPECT_EQ(qualified[1], IteratorOccurrence(CREF_QUAL{"a", {isub(1)}, b}, 1));
}

}  // namespace
