/*
 * Checks the syntax tree types and the functions that take them apart, rebuild them, walk them and
 * search them. Trees are put together by hand with short builders, so expected values do not
 * depend on a parser. Many tests loop over a local table of rows, and expected failures are seen
 * as a thrown Failure or as an empty optional from tryCall. The traversal tests pass a visitor
 * that takes and returns a pair of node and running value, often a log of labels, so the log shows
 * the visiting order. Standard output and PrintBuffer are shared state, so they are captured or
 * cleared around the calls that write to them.
 */
#include "model/Absyn.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "base/PrintBuffer.hpp"
#include <string>
#include <vector>

using namespace Absyn;

namespace {

// "A.B.C" as a path, written by hand as the walker would build it.
Path P(const std::string& dotted) {
  // Collects the names front to back, then wraps them back to front. Both steps are loops, so the
  // texts of thousands of names used below need no deep recursion here.
  std::vector<std::string> ids;
  size_t start = 0;
  while (true) {
    size_t dot = dotted.find('.', start);
    // For the last name dot is npos, and the huge count dot - start is cut by substr to the end of
    // the text. The name must be pushed before the break, or the last one would be lost.
    ids.push_back(dotted.substr(start, dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  Path p = IDENT{ids.back()};
  // The test reads i before lowering it: with three names i starts at 2 and the body sees 1, then
  // 0. With one name it starts at 0 and the body is skipped, which leaves the bare IDENT.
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
  // Text still buffered from before would otherwise be flushed into the captured output and break
  // the exact comparisons.
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  // An exception leaving f would skip the call that ends the capture. Callers therefore put
  // EXPECT_THROW inside the lambda, so that an expected Failure is caught there.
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
  // ctor() gives the position of the record among the alternatives of its type, counted from 0.
  // BINARY is the sixth form of Exp, after INTEGER, REAL, CREF, STRING and BOOL; the name table in
  // label relies on the same order.
  EXPECT_EQ(e1.ctor(), 5u);
  // Steps past the "a" of a.b[1].c, so rest is b[1].c and its own subscript list holds the single
  // 1.
  const auto& rest = e1.as<BINARY>().exp2.as<CREF>().componentRef.as<CREF_QUAL>().componentRef;
  EXPECT_EQ(rest.as<CREF_QUAL>().subScripts.size(), 1u);
}

// Records without fields still carry a constructor number and can be asked for it with ctor(),
// just like records with fields. Operator is different: it is an enumeration, whose values are
// read by a cast to int.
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
  // VALUEBLOCK is the last of the 24 forms of Exp, hence number 23. A form inserted before it
  // would shift this number and the entries of the table in label.
  Exp vb = VALUEBLOCK{{}, VALUEBLOCKALGORITHMS{{}}, BOOL{true}};
  EXPECT_EQ(vb.ctor(), 23u);
}

// ---------------------------------------------------------------------------
// Paths.

TEST(AbsynPaths, TextForms) {
  // The text form drops the mark of a fully qualified path, at the front or in the middle, so
  // different trees can print alike. Text is therefore no test of path equality.
  EXPECT_EQ(pathString(P("A.B.C")), "A.B.C");
  EXPECT_EQ(pathString(FQ("A.B")), "A.B");
  EXPECT_EQ(pathString2(P("A.B.C"), "__"), "A__B__C");
  EXPECT_EQ(pathString(QUALIFIED{"A", FQ("B")}), "A.B");
  EXPECT_EQ(optPathString(std::nullopt), "");
  EXPECT_EQ(optPathString(P("X.Y")), "X.Y");
  EXPECT_EQ(typeSpecPathString(TPATH_ARGS{P("list"), {TPATH{P("Real"), std::nullopt}}, std::nullopt}),
            "list");
  // A named import prints as its alias, not as the path it stands for, while an unqualified import
  // prints its path.
  EXPECT_EQ(printImportString(NAMED_IMPORT{"SI", P("Modelica.SIunits")}), "SI");
  EXPECT_EQ(printImportString(UNQUAL_IMPORT{P("Modelica.Math")}), "Modelica.Math");
  // The names come out last first.
  EXPECT_EQ(pathToStringList(FQ("A.B.C")), (std::vector<std::string>{"C", "B", "A"}));
}

TEST(AbsynPaths, TakingApart) {
  EXPECT_EQ(pathFirstIdent(FQ("A.B")), "A");
  EXPECT_EQ(pathLastIdent(FQ("A.B")), "B");
  EXPECT_EQ(pathLastIdent(P("A")), "A");
  EXPECT_EQ(pathTwoLastIdents(P("A.B.C")), P("B.C"));
  EXPECT_THROW(pathTwoLastIdents(P("A")), Failure);

  EXPECT_EQ(stripLast(P("A.B.C")), P("A.B"));
  // stripLast keeps the mark of a fully qualified path, but stripFirst drops it, as what is left
  // no longer starts at the top.
  EXPECT_EQ(stripLast(FQ("A.B")), FQ("A"));
  EXPECT_THROW(stripLast(P("A")), Failure);
  EXPECT_EQ(stripFirst(FQ("A.B")), P("B"));
  EXPECT_THROW(stripFirst(P("A")), Failure);

  // The mark is dropped from the qualifying part: .A.B.C splits into a plain A.B and C.
  auto [qual, last] = splitQualAndIdentPath(FQ("A.B.C"));
  EXPECT_EQ(qual, P("A.B"));
  EXPECT_EQ(last, P("C"));
  // For a single name there is no qualifying part. The message goes to standard output before the
  // Failure is thrown, so the call is captured and the text compared exactly.
  std::string out = captureStdout([] { EXPECT_THROW(splitQualAndIdentPath(P("A")), Failure); });
  EXPECT_EQ(out, " Failure in: A\n");
}

// A prefix equal to the whole path is a failure and not an empty rest. A mark on the path is
// looked through, unlike a mark on the prefix.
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
    // tryCall turns a Failure into an empty optional, so rows with and without a result go through
    // the same comparison.
    auto got = tryCall([&] { return removePrefix(r.prefix, r.path); });
    EXPECT_EQ(got, r.result) << pathString(r.prefix) << " from " << pathString(r.path);
  }
}

TEST(AbsynPaths, Building) {
  EXPECT_EQ(makeIdentPathFromString("x"), P("x"));
  EXPECT_EQ(joinPaths(FQ("A"), P("B")), P("A.B"));
  // The marks of the first path go, wherever they stand.
  EXPECT_EQ(joinPaths(Path(QUALIFIED{"A", FQ("B.C")}), P("D")), P("A.B.C.D"));
  // A mark at the front of the second path stays where it was and ends up inside the result, in
  // contrast to the marks of the first path.
  Path markInside = joinPaths(P("A"), FQ("B"));
  EXPECT_EQ(markInside, Path(QUALIFIED{"A", FQ("B")}));
  EXPECT_EQ(joinPathsOpt(std::nullopt, P("B")), P("B"));
  EXPECT_EQ(joinPathsOpt(P("A.B"), P("C.D")), P("A.B.C.D"));
  EXPECT_EQ(optPathAppend(P("A"), P("B")), P("A.B"));
  EXPECT_EQ(pathAppendList({}), P(""));
  Path single = P("X.Y");
  // A list of one path hands back the very node it was given; sameNode checks identity where an
  // equality test would accept a copy.
  EXPECT_TRUE(pathAppendList({single}).sameNode(single));
  EXPECT_EQ(pathAppendList({P("A"), P("B.C"), P("D")}), P("A.B.C.D"));
  // The last identifier is the one replaced, and the mark of the path survives.
  EXPECT_EQ(pathReplaceIdent(FQ("A.B"), "Z"), FQ("A.Z"));
  EXPECT_EQ(pathToCref(FQ("a.b")), ComponentRef(CREF_QUAL{"a", {}, CREF_IDENT{"b", {}}}));
}

TEST(AbsynPaths, JoiningALongPathTakesNoDeepRecursion) {
  // With this many names, a function that called itself once per name could exhaust the stack, so
  // the size is the point of the test.
  const size_t n = 300000;
  Path first = IDENT{"x" + std::to_string(n)};
  // Built from the back, as a path holds its rest: it starts as x300000, and the loop puts x299999
  // down to x1 in front.
  for (size_t i = n - 1; i > 0; --i) first = QUALIFIED{"x" + std::to_string(i), first};
  const Path joined = joinPaths(FULLYQUALIFIED{first}, P("y.z"));
  size_t count = 0;
  const Path* p = &joined;
  // The joined path has n + 2 names, the last an IDENT, which makes n + 1 QUALIFIED nodes. The
  // walk would stop at once on a FULLYQUALIFIED node, so the count also shows that the mark of the
  // first path is gone. Moving a pointer avoids handling a path value at each step.
  for (; p->is<QUALIFIED>(); p = &p->as<QUALIFIED>().path) ++count;
  EXPECT_EQ(count, n + 1);
  EXPECT_EQ(p->as<IDENT>().name, "z");
  EXPECT_EQ(pathFirstIdent(joined), "x1");
}

// A path counts as prefix and as suffix of itself. Prefix tests look through a mark on either
// side, so .A.B is a prefix of A.B.C here although removePrefix rejects a marked prefix.
TEST(AbsynPaths, PrefixSuffixContains) {
  struct Row {
    Path a, b;
    bool prefixOf, suffixOf;
  };
  const Row rows[] = {
      {P("A.B"), P("A.B"), true, true},    {P("A"), P("A.B.C"), true, false},
      {P("B.C"), P("A.B.C"), false, true}, {P("A.B.C"), P("A.B"), false, false},
      {P("A.B"), FQ("A.B.C"), true, false}, {P("C"), FQ("A.B.C"), false, true},
      {P("B"), P("A.B.C"), false, false},  {P("B"), P("A"), false, false},
      {P("B"), FQ("A"), false, false},
      {FQ("A.B"), P("A.B.C"), true, false}, {P("A.C"), P("A.B.C"), false, false},
      {P("A.B.D"), P("A.B.C"), false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(pathPrefixOf(r.a, r.b), r.prefixOf) << pathString(r.a) << " / " << pathString(r.b);
    EXPECT_EQ(pathSuffixOf(r.a, r.b), r.suffixOf) << pathString(r.a) << " / " << pathString(r.b);
  }
  // Long paths: the prefix of all but the last identifier, and one that
  // differs in its last identifier only.
  std::string longText = "P0", otherText = "P0";
  for (int i = 1; i < 3000; ++i) {
    longText += ".P" + std::to_string(i);
    // longText ends up with the 3000 names P0 to P2999 and otherText with the 2999 names P0 to
    // P2998. Adding "x" to otherText then turns P2998 into P2998x, so the mismatch shows at its
    // very last name.
    if (i < 2999) otherText += ".P" + std::to_string(i);
  }
  EXPECT_TRUE(pathPrefixOf(P(otherText), P(longText)));
  EXPECT_FALSE(pathPrefixOf(P(otherText + "x"), P(longText)));
  EXPECT_FALSE(pathPrefixOf(P(longText), P(otherText)));
  EXPECT_TRUE(pathContains(FQ("A.B.C"), P("B")));
  EXPECT_FALSE(pathContains(P("A.B.C"), P("D")));
  // The second argument has to be a single identifier: a path of two names fails here even though
  // it equals the first.
  EXPECT_THROW(pathContains(P("A.B"), P("A.B")), Failure);
}

// In the second check C.D overlaps the end of A.B.C: C is found as its suffix, and the D that
// hangs over is appended, giving A.B.C.D.
TEST(AbsynPaths, ContainedIn) {
  EXPECT_EQ(pathContainedIn(P("B.C"), P("A.B.C")), P("A.B.C"));
  EXPECT_EQ(pathContainedIn(P("C.D"), P("A.B.C")), P("A.B.C.D"));
  EXPECT_THROW(pathContainedIn(P("X"), P("A")), Failure);
}

// The three cases as defined, tried in order by plain recursion: the oracle
// for small paths.
std::optional<Path> containedInByCases(const Path& sub, const Path& complete) {
  // First case: sub already ends complete, so complete is the answer. The order of the cases
  // matters, as the first one with a result wins.
  if (pathSuffixOf(sub, complete)) return complete;
  try {
    // Second case: drop the last name of complete, search again and put the name back. For B in
    // A.B.C the search in A.B succeeds by suffix, and C is added again to give A.B.C. When
    // complete is a single name, stripLast fails and the catch moves on to the third case.
    if (auto r = containedInByCases(sub, stripLast(complete)))
      return joinPaths(*r, IDENT{pathLastIdent(complete)});
  } catch (const Failure&) {
  }
  try {
    // Third case: the same with the last name of sub. For C.D in A.B.C the search for C gives
    // A.B.C, and D is appended. A call can branch into two smaller searches, so the cost grows too
    // fast for long paths.
    if (auto r = containedInByCases(stripLast(sub), complete)) return joinPaths(*r, IDENT{pathLastIdent(sub)});
  } catch (const Failure&) {
  }
  return std::nullopt;
}

TEST(AbsynPaths, ContainedInAgreesWithTheCasesAndEndsOnLongMisses) {
  // Every pair of paths of up to four names over A, B, C, plain and marked.
  std::vector<Path> paths;
  // The single empty text is the seed from which the first round makes A, B and C.
  std::vector<std::string> texts = {""};
  for (int len = 1; len <= 4; ++len) {
    std::vector<std::string> longer;
    for (const std::string& t : texts)
      for (const char* n : {"A", "B", "C"}) longer.push_back(t.empty() ? n : t + "." + n);
    for (const std::string& t : longer) {
      paths.push_back(P(t));
      // The rounds give 3, 9, 27 and 81 plain paths, 120 together. Marking just those of one or
      // two names adds 12, so the loops below compare 132 times 132 pairs.
      if (len <= 2) paths.push_back(FQ(t));
    }
    // The next round extends the texts of this round alone, so a text is not produced twice.
    texts = longer;
  }
  size_t found = 0;
  for (const Path& sub : paths)
    for (const Path& complete : paths) {
      const std::optional<Path> expected = containedInByCases(sub, complete);
      // Stays empty when pathContainedIn throws, which puts its failure in the same form as the
      // oracle's missing result.
      std::optional<Path> got;
      try {
        got = pathContainedIn(sub, complete);
      } catch (const Failure&) {
      }
      // ASSERT rather than EXPECT, because the test must stop before got is read through a missing
      // value.
      ASSERT_EQ(got.has_value(), expected.has_value()) << pathString(sub) << " in " << pathString(complete);
      if (expected) {
        EXPECT_EQ(*got, *expected) << pathString(sub) << " in " << pathString(complete);
        ++found;
      }
    }
  // Without this check, two searches that found nothing at all would also agree.
  EXPECT_GT(found, 0u);

  // Long paths without a common name: the search ends (it used to take time
  // exponential in the number of names).
  std::string a = "A0", b = "B0";
  for (int i = 1; i < 200; ++i) {
    a += ".A" + std::to_string(i);
    b += ".B" + std::to_string(i);
  }
  EXPECT_THROW(pathContainedIn(P(a), P(b)), Failure);
  // The common name is A0, last in complete and first in sub. Once sub is cut down to A0 the
  // suffix case holds, and the cut names A1 to A199 and X are appended again. substr(3) skips the
  // leading "A0." of a, as that name is already there.
  EXPECT_EQ(pathContainedIn(P(a + ".X"), P(b + ".A0")), P(b + ".A0." + a.substr(3) + ".X"));
}

// ---------------------------------------------------------------------------
// Component references and equality tests.

// a[1].b[2]
ComponentRef a1b2() { return CREF_QUAL{"a", {isub(1)}, CREF_IDENT{"b", {isub(2)}}}; }

TEST(AbsynCrefs, TakingApartAndRebuilding) {
  ComponentRef ab = CREF_QUAL{"a", {}, CREF_IDENT{"b", {}}};
  ComponentRef wild = WILD{};
  EXPECT_EQ(crefToPath(ab), P("a.b"));
  // A path has no place for subscripts, so a reference with subscripts fails instead of losing
  // them. The wildcard has no name to convert and fails too.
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
  // For the wildcard the question itself fails; it does not answer false.
  EXPECT_THROW(crefIsIdent(wild), Failure);
  ComponentRef cd = CREF_QUAL{"c", {}, CREF_IDENT{"d", {}}};
  // The last part is replaced by a whole reference, not just by a name: a.b with c.d set last
  // becomes a.c.d.
  EXPECT_EQ(crefSetLastIdent(ab, cd),
            ComponentRef(CREF_QUAL{"a", {}, CREF_QUAL{"c", {}, CREF_IDENT{"d", {}}}}));
  // Subscripts go from the last part alone: a[1].b[2] becomes a[1].b.
  EXPECT_EQ(crefStripLastSubs(a1b2()), ComponentRef(CREF_QUAL{"a", {isub(1)}, CREF_IDENT{"b", {}}}));
  EXPECT_EQ(joinCrefs(CREF_IDENT{"x", {isub(3)}}, ab),
            ComponentRef(CREF_QUAL{"x", {isub(3)}, ab}));
  EXPECT_THROW(joinCrefs(wild, ab), Failure);
  // The printed form leaves out subscripts, so a[1].b and a.b give the same text. The labels in
  // the visit logs below share this.
  EXPECT_EQ(printComponentRefStr(CREF_QUAL{"a", {isub(1)}, CREF_IDENT{"b", {}}}), "a.b");
  EXPECT_THROW(printComponentRefStr(wild), Failure);
}

TEST(AbsynCrefs, SubscriptsOfAllPartsWithoutRepeats) {
  Subscript i = sub(var("i")), j = sub(var("j")), k = sub(var("k"));
  ComponentRef aibjck = CREF_QUAL{"a", {i}, CREF_QUAL{"b", {j}, CREF_IDENT{"c", {k}}}};
  // The subscripts of the outermost part come last while those of b stand before those of c, so
  // the result for a[i].b[j].c[k] follows neither reading direction. Callers that compare lists
  // depend on this exact order.
  EXPECT_EQ(getSubsFromCref(aibjck), (std::vector<Subscript>{j, k, i}));
  ComponentRef aibi = CREF_QUAL{"a", {i}, CREF_IDENT{"b", {i}}};
  EXPECT_EQ(getSubsFromCref(aibi), std::vector<Subscript>{i});
  ComponentRef repeats = CREF_IDENT{"a", {i, i}};
  // Repeats are dropped between parts, as in a[i].b[i] above, but not within the list of one part:
  // a[i, i] keeps both.
  EXPECT_EQ(getSubsFromCref(repeats), (std::vector<Subscript>{i, i}));
}

TEST(AbsynCrefs, ExpressionsOfReferences) {
  ComponentRef x = CREF_IDENT{"x", {}};
  EXPECT_EQ(crefExp(x), Exp(CREF{x}));
  EXPECT_EQ(buildExpFromCref(x), crefExp(x));
  EXPECT_EQ(expCref(CREF{x}), x);
  EXPECT_THROW(expCref(INTEGER{1}), Failure);
  EXPECT_EQ(expComponentRefStr(cref(CREF_QUAL{"p", {}, CREF_IDENT{"q", {}}})), "p.q");
  // One message serves both failures: an expression that is no reference, and the wildcard, which
  // is a reference but cannot be printed.
  const char* error = "Error input for exp_Component_Ref_Str was not a string\n";
  EXPECT_EQ(captureStdout([] { EXPECT_THROW(expComponentRefStr(INTEGER{1}), Failure); }), error);
  EXPECT_EQ(captureStdout([] { EXPECT_THROW(expComponentRefStr(CREF{WILD{}}), Failure); }), error);
}

// The wildcard is unequal even to itself under both tests. The looser test ignores whether
// subscripts are present as well as their values, but the number of parts and their names must
// still agree.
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
  // The kind of literal counts, so REAL 1.0 and INTEGER 1 are unequal although their values agree.
  EXPECT_FALSE(expEqual(REAL{1.0}, INTEGER{1}));
  EXPECT_TRUE(eachEqual(Each::EACH, Each::EACH));
  EXPECT_FALSE(eachEqual(Each::EACH, Each::NON_EACH));
  // Absent dimensions and an empty list of dimensions are not the same.
  EXPECT_FALSE(optArrayDimEqual(std::nullopt, ArrayDim{}));
  EXPECT_TRUE(optArrayDimEqual(std::nullopt, std::nullopt));
  EXPECT_TRUE(optArrayDimEqual(ArrayDim{colon}, ArrayDim{colon}));

  TypeSpec real = TPATH{P("Real"), std::nullopt};
  TypeSpec realFq = TPATH{FQ("Real"), std::nullopt};
  TypeSpec real3 = TPATH{P("Real"), ArrayDim{isub(3)}};
  TypeSpec listReal = TPATH_ARGS{P("list"), {real}, std::nullopt};
  // The mark of a fully qualified type name is ignored, also inside type arguments, as the
  // listReal check shows. Dimensions and the number of arguments do count, and so does the form:
  // TPATH never matches a TPATH_ARGS here, even one with no arguments.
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
  // Qualifying puts the new part in front of the reference in each pair and leaves position and
  // order alone: (b, 1) becomes (a[1].b, 1).
  auto qualified = qualifyCRefIntLst("a", {isub(1)}, pairs);
  EXPECT_EQ(qualified[1], IteratorOccurrence(CREF_QUAL{"a", {isub(1)}, b}, 1));
}

// ---------------------------------------------------------------------------
// Classes, elements, prefixes, source information and time stamps.

Info someInfo() { return INFO{"m.mo", true, 3, 4, 5, 6, TimeStamp{1.0, 2.0}}; }

AlgorithmItem stmt(const std::string& target, long value) {
  return ALGORITHMITEM{ALG_ASSIGN{var(target), INTEGER{value}}, std::nullopt};
}

// The comment "doc" is there so that a later check can see it survive when the sections are
// replaced.
Class modelWithSections(std::vector<ClassPart> parts) {
  return CLASS{"M", false, false, false, R_MODEL{}, PARTS{std::move(parts), std::string("doc")}, someInfo()};
}

TEST(AbsynClasses, NamesFilesAndSourceInformation) {
  Class c = modelWithSections({});
  EXPECT_EQ(getClassName(c), "M");
  EXPECT_EQ(className(c), P("M"));
  EXPECT_EQ(classFilename(c), "m.mo");

  Class f = setClassFilename(c, "n.mo", TimeStamp{7.0, 8.0});
  // The whole source information is replaced, not just the file name: positions return to 0 and
  // the flag to false, as they belonged to the old file.
  EXPECT_EQ(f->info, (INFO{"n.mo", false, 0, 0, 0, 0, TimeStamp{7.0, 8.0}}));
  EXPECT_EQ(f->body, c->body);

  Class named = setClassName(c, "N");
  EXPECT_EQ(named->name, "N");
  // setClassName resets the source information to dummyInfo, whereas renameClass keeps it. The two
  // are not interchangeable where positions matter.
  EXPECT_EQ(named->info, dummyInfo);
  Class renamed = renameClass("N", c);
  EXPECT_EQ(renamed->name, "N");
  EXPECT_EQ(renamed->info, someInfo());
  EXPECT_EQ(c->name, "M");  // the original is untouched

  EXPECT_EQ(emptyClassInfo(), dummyInfo);
  EXPECT_EQ(dummyInfo, (INFO{"", false, 0, 0, 0, 0, TimeStamp{0.0, 0.0}}));
  EXPECT_EQ(getFileNameFromInfo(someInfo()), "m.mo");
  // File names compare by their text, whether or not two infos share it.
  EXPECT_NE(someInfo(), (INFO{"n.mo", true, 3, 4, 5, 6, TimeStamp{1.0, 2.0}}));
  EXPECT_EQ((FileName{std::string("m.mo")}), FileName{"m.mo"});
  EXPECT_NE(FileName{"m.mo"}, FileName{});
  EXPECT_EQ(FileName{""}, FileName{});
  EXPECT_EQ(FileName{}.str(), "");
  EXPECT_EQ(setBuildTimeInInfo(9.0, someInfo()).buildTimes, (TimeStamp{9.0, 2.0}));
  // The build time stands first and the edit time second, so a new stamp counts as edited after
  // its last build.
  EXPECT_EQ(getNewTimeStamp(), (TimeStamp{0.0, 1.0}));
  EXPECT_EQ(setTimeStampEdit(TimeStamp{1.0, 2.0}, 5.0), (TimeStamp{1.0, 5.0}));
  EXPECT_EQ(setTimeStampBuild(TimeStamp{1.0, 2.0}, 5.0), (TimeStamp{5.0, 2.0}));
  // The flag selects the half that takes the current time: true the edit time, false the build
  // time. The clock cannot be predicted, so the check is a lower bound, while the untouched half
  // is compared exactly.
  TimeStamp edited = setTimeStampBool(TimeStamp{1.0, 2.0}, true);
  EXPECT_EQ(edited.lastBuildTime, 1.0);
  EXPECT_GT(edited.lastEditTime, 1.0e9);  // seconds since 1970
  TimeStamp built = setTimeStampBool(TimeStamp{1.0, 2.0}, false);
  EXPECT_GT(built.lastBuildTime, 1.0e9);
  EXPECT_EQ(built.lastEditTime, 2.0);
}

TEST(AbsynClasses, SectionsAndAlgorithms) {
  ElementItem e1 = ANNOTATIONITEM{Annotation{}};
  Class c = modelWithSections({PUBLIC{{e1}}, ALGORITHMS{{stmt("a", 1)}}, INITIALALGORITHMS{{stmt("b", 2)}},
                               PROTECTED{{e1}}, ALGORITHMS{{stmt("c", 3)}}, PUBLIC{{e1, e1}}});
  EXPECT_EQ(getClassParts(c).size(), 6u);
  // The two PUBLIC sections hold one and two elements; the one in the PROTECTED section is left
  // out, which gives 3.
  EXPECT_EQ(getPublicElementsFromClassParts(getClassParts(c)).size(), 3u);
  // Statements of the ALGORITHMS sections are joined in order, and the initial algorithm with b is
  // passed over.
  EXPECT_EQ(getAlgorithmItems(c), (std::vector<AlgorithmItem>{stmt("a", 1), stmt("c", 3)}));

  std::vector<AlgorithmItem> l = {stmt("x", 9)};
  Class set = setAlgorithmItems(l, c);
  std::vector<ClassPart> parts = getClassParts(set);
  // The list is not shared out among the sections: both ALGORITHMS sections, at index 1 and 4,
  // receive all of it. The initial algorithm at index 2 stays as it was.
  EXPECT_EQ(parts[1], ClassPart(ALGORITHMS{l}));
  EXPECT_EQ(parts[4], ClassPart(ALGORITHMS{l}));
  EXPECT_EQ(parts[2], getClassParts(c)[2]);
  EXPECT_EQ(set->body.as<PARTS>().comment, std::optional<std::string>("doc"));
  std::vector<ClassPart> noAlgorithms = {PUBLIC{{}}};
  // No section is created when there is none to fill, so the statements given are silently
  // dropped.
  EXPECT_EQ(setAlgorithmItems2(l, noAlgorithms), noAlgorithms);

  Class derived = CLASS{"D", false, false, false, R_TYPE{},
                        DERIVED{TPATH{P("Real"), std::nullopt}, ATTR{false, false, Variability::VAR,
                                                                     Direction::BIDIR, {}},
                                {}, std::nullopt},
                        dummyInfo};
  EXPECT_TRUE(getClassParts(derived).empty());
  EXPECT_TRUE(getAlgorithmItems(derived).empty());
  // A class without PARTS comes back as the same node, and reading its sections gives empty lists.
  // setClassParts is stricter and fails for such a class.
  EXPECT_TRUE(setAlgorithmItems(l, derived).sameNode(derived));
  EXPECT_THROW(setClassParts({}, derived), Failure);
  EXPECT_TRUE(getClassParts(setClassParts({}, c)).empty());

  Program prog = PROGRAM{{c, derived}, TOP{}, dummyTimeStamp};
  EXPECT_EQ(lastClassname(prog), P("D"));
  EXPECT_THROW(lastClassname(PROGRAM{{}, TOP{}, dummyTimeStamp}), Failure);
  EXPECT_EQ(getClassByName("D", prog->classes), derived);
  EXPECT_THROW(getClassByName("X", prog->classes), Failure);
}

TEST(AbsynClasses, ElementSpecNameAndRestrictions) {
  ATTR attr{false, false, Variability::VAR, Direction::BIDIR, {}};
  TypeSpec real = TPATH{P("Real"), std::nullopt};
  ComponentItem x{COMPONENT{"x", {}, std::nullopt}, std::nullopt, std::nullopt};
  ComponentItem y{COMPONENT{"y", {}, std::nullopt}, std::nullopt, std::nullopt};
  // A component specification has a name only if it declares exactly one component; with x and y
  // together there is no single answer, so it fails.
  EXPECT_EQ(elementSpecName(COMPONENTS{attr, real, {x}}), "x");
  EXPECT_THROW(elementSpecName(COMPONENTS{attr, real, {x, y}}), Failure);
  EXPECT_EQ(elementSpecName(CLASSDEF{false, modelWithSections({})}), "M");
  EXPECT_THROW(elementSpecName(IMPORT{QUAL_IMPORT{P("A.B")}, std::nullopt}), Failure);
  // The EXTENDS case writes a line before it fails, so it needs the capture that the IMPORT case
  // above does without.
  EXPECT_EQ(captureStdout([] {
              EXPECT_THROW(elementSpecName(EXTENDS{P("Base"), {}, std::nullopt}), Failure);
            }),
            "#- Absyn.elementSpecName EXTENDS\n");

  EXPECT_TRUE(isPackageRestriction(R_PACKAGE{}));
  EXPECT_FALSE(isPackageRestriction(R_MODEL{}));
  struct Row {
    Restriction r;
    const char* word;  // nullptr: fails
  };
  const Row rows[] = {
      {R_CLASS{}, "CLASS"},
      {R_EXP_CONNECTOR{}, "EXPANDABLE CONNECTOR"},
      {R_FUNCTION{}, "FUNCTION"},
      {R_PREDEFINED_INT{}, "PREDEFINED_INT"},
      {R_PREDEFINED_BOOL{}, "PREDEFINED_BOOL"},
      {R_UNIONTYPE{}, "UNIONTYPE"},
      {R_OPERATOR{}, nullptr},
      {R_OPERATOR_FUNCTION{}, nullptr},
      {R_ENUMERATION{}, nullptr},
      {R_PREDEFINED_ENUM{}, nullptr},
      {R_METARECORD{P("U"), 2}, nullptr},
      {R_UNKNOWN{}, nullptr},
  };
  for (const Row& row : rows) {
    auto got = tryCall([&] { return restrString(row.r); });
    // In the else branch, *got is evaluated only if the check fails, which is when got holds a
    // value, so an empty optional is not read.
    if (row.word)
      EXPECT_EQ(got, std::optional<std::string>(row.word));
    else
      EXPECT_FALSE(got) << *got;
  }
  // The buffer outlives a test, so old contents are removed before the exact comparison and the
  // new ones afterwards.
  PrintBuffer::clear();
  printRestr(R_BLOCK{});
  EXPECT_EQ(PrintBuffer::contents(), "BLOCK");
  EXPECT_THROW(printRestr(R_UNKNOWN{}), Failure);
  PrintBuffer::clear();
}

TEST(AbsynClasses, PrefixesAndMergedAttributes) {
  EXPECT_TRUE(isInner(InnerOuter::INNER));
  EXPECT_TRUE(isInner(InnerOuter::INNEROUTER));
  EXPECT_FALSE(isInner(InnerOuter::OUTER));
  EXPECT_TRUE(isOuter(InnerOuter::OUTER));
  EXPECT_TRUE(isOuter(InnerOuter::INNEROUTER));
  EXPECT_FALSE(isOuter(InnerOuter::UNSPECIFIED));

  ATTR input{false, false, Variability::PARAM, Direction::INPUT, {isub(2)}};
  ATTR typeAttr{true, true, Variability::CONST, Direction::BIDIR, {isub(3)}};
  // With nothing to merge, the first attributes come back unchanged. Below, the flags set in the
  // second record alone come out true, while variability, direction and dimensions are those of
  // the first: PARAM, INPUT and 2 instead of CONST, BIDIR and 3.
  EXPECT_EQ(mergeElementAttributes(input, std::nullopt), std::optional<ATTR>(input));
  EXPECT_EQ(mergeElementAttributes(input, typeAttr),
            std::optional<ATTR>(ATTR{true, true, Variability::PARAM, Direction::INPUT, {isub(2)}}));
  ATTR bidir{false, false, Variability::VAR, Direction::BIDIR, {}};
  ATTR output{false, false, Variability::VAR, Direction::OUTPUT, {}};
  // BIDIR gives way to a stated direction. Two different stated directions contradict each other,
  // so the last check expects a message and a Failure.
  EXPECT_EQ(mergeElementAttributes(bidir, output)->direction, Direction::OUTPUT);
  EXPECT_EQ(captureStdout([&] { EXPECT_THROW(mergeElementAttributes(input, output), Failure); }),
            " failure in propagateAbsynDirection, inner outer mismatch");
}

// ---------------------------------------------------------------------------
// References in expressions and call arguments.

Exp call(const std::string& f, std::vector<Exp> args, std::vector<NamedArg> named = {}) {
  return CALL{CREF_IDENT{f, {}}, FUNCTIONARGS{std::move(args), std::move(named)}};
}
Exp add(const Exp& a, const Exp& b) { return BINARY{a, Operator::ADD, b}; }
ComponentRef cr(const std::string& n, std::vector<Subscript> subs = {}) { return CREF_IDENT{n, std::move(subs)}; }

TEST(AbsynExpCrefs, CollectsInOrderOfAppearance) {
  using Refs = std::vector<ComponentRef>;
  // References are not made unique: a + a gives a twice.
  EXPECT_EQ(getCrefFromExp(add(var("a"), var("a")), false), (Refs{cr("a"), cr("a")}));
  EXPECT_EQ(getCrefFromExp(call("f", {var("x")}, {NAMEDARG{"y", var("z")}}), false), (Refs{cr("x"), cr("z")}));
  Exp ai = cref(cr("a", {sub(var("i"))}));
  EXPECT_EQ(getCrefFromExp(ai, false), (Refs{cr("a", {sub(var("i"))})}));
  // The flag adds the references found in subscripts, after the reference that holds them. It also
  // decides about the wildcard further down: false returns it, true leaves it out.
  EXPECT_EQ(getCrefFromExp(ai, true), (Refs{cr("a", {sub(var("i"))}), cr("i")}));
  Exp ifexp = IFEXP{var("c"), var("t"), var("e"), {{var("d"), var("u")}}};
  // The elseif branch is not searched: d and u are missing from the result.
  EXPECT_EQ(getCrefFromExp(ifexp, false), (Refs{cr("c"), cr("t"), cr("e")}));
  Exp range = RANGE{var("s"), var("st"), var("e")};
  EXPECT_EQ(getCrefFromExp(range, false), (Refs{cr("s"), cr("st"), cr("e")}));
  Exp matrix = MATRIX{{{var("a"), INTEGER{1}}, {var("b")}}};
  EXPECT_EQ(getCrefFromExp(matrix, false), (Refs{cr("a"), cr("b")}));
  EXPECT_EQ(getCrefFromExp(CREF{WILD{}}, false), (Refs{ComponentRef(WILD{})}));
  EXPECT_TRUE(getCrefFromExp(CREF{WILD{}}, true).empty());
  EXPECT_TRUE(getCrefFromExp(END{}, true).empty());
  // Forms that cannot be searched make the whole search fail.
  EXPECT_THROW(getCrefFromExp(add(var("a"), LIST{{}}), false), Failure);
  Exp reduction = CALL{cr("sum"), FOR_ITER_FARG{var("x"), {{"i", std::nullopt}}}};
  // The reduction sits inside an array, which shows that its failure is passed up and does not
  // merely leave a gap in the list.
  EXPECT_THROW(getCrefFromExp(ARRAY{{reduction}}, false), Failure);
  EXPECT_EQ(getCrefsFromSubs({NOSUB{}, sub(var("k"))}), (Refs{cr("k")}));
}

TEST(AbsynExpCrefs, CallArgumentHelpers) {
  FunctionArgs a = FUNCTIONARGS{{var("x")}, {NAMEDARG{"p", INTEGER{1}}}};
  FunctionArgs b = FUNCTIONARGS{{var("y")}, {NAMEDARG{"q", INTEGER{2}}}};
  FunctionArgs reduction = FOR_ITER_FARG{var("x"), {}};
  // Positional arguments are joined with positional ones and named with named, so p stays before q
  // and no named argument gets ahead of y. A reduction has no such lists, so it fails here and in
  // extractArgs.
  EXPECT_EQ(appendFunctionArgs(a, b),
            FunctionArgs(FUNCTIONARGS{{var("x"), var("y")}, {NAMEDARG{"p", INTEGER{1}}, NAMEDARG{"q", INTEGER{2}}}}));
  EXPECT_THROW(appendFunctionArgs(a, reduction), Failure);
  auto [pos, named] = extractArgs(a);
  EXPECT_EQ(pos, std::vector<Exp>{var("x")});
  EXPECT_EQ(named.size(), 1u);
  EXPECT_THROW(extractArgs(reduction), Failure);
  // Names and values are paired until the shorter list ends: three names and two values give two
  // arguments, and "c" is dropped without an error.
  auto built = buildNamedArgList({"a", "b", "c"}, {INTEGER{1}, INTEGER{2}});
  EXPECT_EQ(built, (std::vector<NamedArg>{NAMEDARG{"a", INTEGER{1}}, NAMEDARG{"b", INTEGER{2}}}));
  EXPECT_EQ(getExpListFromNamedArgList(built), (std::vector<Exp>{INTEGER{1}, INTEGER{2}}));
  auto [names, values] = getNamedFuncArgNamesAndValues(built);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(values.size(), 2u);
  auto empty = getNamedFuncArgNamesAndValues({});
  EXPECT_TRUE(empty.first.empty() && empty.second.empty());
}

// ---------------------------------------------------------------------------
// Expression traversal.

// A short label of a node for visit logs.
std::string label(const Exp& e) {
  // References and integers are shown by content, so that logs can tell operands apart; other
  // forms get their constructor name.
  if (auto c = e.is<CREF>()) return printComponentRefStr(c->componentRef);
  if (auto i = e.is<INTEGER>()) return std::to_string(i->value);
  // Indexed by ctor(), so the entries must keep the order of the alternatives of Exp. INTEGER and
  // CREF are returned earlier, yet their entries must stay to hold the places.
  static const char* names[] = {"INTEGER", "REAL",  "CREF", "STRING", "BOOL",  "BINARY",   "UNARY",   "LBINARY",
                                "LUNARY",  "RELATION", "IFEXP", "CALL", "PARTEVALFUNCTION", "ARRAY", "MATRIX",
                                "RANGE",   "TUPLE", "END",  "CODE",   "AS",    "CONS",     "MATCHEXP", "LIST",
                                "VALUEBLOCK"};
  return names[e.ctor()];
}

using Log = std::vector<std::string>;

// Returns its input and logs the visit.
auto logging = [](std::pair<Exp, Log> p) {
  p.second.push_back(label(p.first));
  return p;
};

// Besides giving the log, checks for each tree passed in that a visitor which changes nothing
// leaves an equal tree.
Log visitOrder(const Exp& e) {
  auto [out, log] = traverseExp(e, logging, Log{});
  EXPECT_EQ(out, e) << "an identity visitor rebuilds an equal tree";
  return log;
}

TEST(AbsynTraverseExp, BottomUpOrder) {
  struct Row {
    Exp e;
    Log order;
  };
  // As the root, this call logs "x" and then "CALL". Inside an array, tuple or matrix just "CALL"
  // appears, because the walk does not go down into such elements.
  Exp fx = call("f", {var("x")});
  const Row rows[] = {
      {INTEGER{1}, {"1"}},
      {add(var("a"), INTEGER{1}), {"a", "1", "BINARY"}},
      {UNARY{Operator::UMINUS, var("a")}, {"a", "UNARY"}},
      // Array and tuple elements are handed to the visitor whole.
      {ARRAY{{fx}}, {"CALL", "ARRAY"}},
      {TUPLE{{var("a"), fx}}, {"a", "CALL", "TUPLE"}},
      {MATRIX{{{fx, var("a")}, {var("b")}}}, {"CALL", "a", "b", "MATRIX"}},
      // elseif branches from the last to the first.
      {IFEXP{var("c"), var("a"), var("b"), {{var("d"), var("p")}, {var("g"), var("q")}}},
       {"c", "a", "b", "g", "q", "d", "p", "IFEXP"}},
      // Reduction ranges are not visited.
      {CALL{cr("sum"), FOR_ITER_FARG{var("x"), {{"i", RANGE{INTEGER{1}, std::nullopt, var("n")}}}}},
       {"x", "CALL"}},
      {call("f", {var("x")}, {NAMEDARG{"y", var("z")}}), {"x", "z", "CALL"}},
      {PARTEVALFUNCTION{cr("f"), FUNCTIONARGS{{var("x")}, {}}}, {"x", "PARTEVALFUNCTION"}},
      // Subscripts are not visited.
      {cref(cr("a", {sub(add(var("i"), INTEGER{1}))})), {"a"}},
      {RANGE{INTEGER{1}, INTEGER{2}, INTEGER{10}}, {"1", "2", "10", "RANGE"}},
      {RANGE{INTEGER{1}, std::nullopt, INTEGER{10}}, {"1", "10", "RANGE"}},
      {CONS{var("h"), var("t")}, {"CONS"}},
      {LIST{{var("a")}}, {"LIST"}},
  };
  // The rows for CONS and LIST log a single label: their parts are not visited on their own.
  for (const Row& r : rows) EXPECT_EQ(visitOrder(r.e), r.order) << label(r.e);
}

TEST(AbsynTraverseExp, ElseIfBranchesKeepTheirOrder) {
  Exp e = IFEXP{var("c"), var("a"), var("b"), {{var("d"), var("p")}, {var("g"), var("q")}}};
  // Renames every reference x to x2.
  auto rename = [](std::pair<Exp, int> p) {
    if (auto c = p.first.is<CREF>()) return std::pair<Exp, int>(var(printComponentRefStr(c->componentRef) + "2"), p.second + 1);
    return p;
  };
  auto [out, count] = traverseExp(e, rename, 0);
  // The seven references c, a, b, d, p, g and q are counted; the IFEXP passes through the visitor
  // without adding one. Although the branches are visited from the last, the rebuilt list is in
  // source order.
  EXPECT_EQ(count, 7);
  EXPECT_EQ(out, Exp(IFEXP{var("c2"), var("a2"), var("b2"), {{var("d2"), var("p2")}, {var("g2"), var("q2")}}}));
}

TEST(AbsynTraverseExp, ChangedRecordFallsBackToASecondVisit) {
  // Every BINARY becomes INTEGER 0; the count of visits is the extra value.
  auto zeroBinaries = [](std::pair<Exp, int> p) {
    if (p.first.is<BINARY>()) return std::pair<Exp, int>(INTEGER{0}, p.second + 1);
    return std::pair<Exp, int>(p.first, p.second + 1);
  };
  // The walk visits a and b, then the BINARY, which comes back as an INTEGER that has no place for
  // the visited operands. That attempt is given up with its count, and the original expression is
  // visited whole from the starting value 0, giving 1.
  auto [out, count] = traverseExp(add(var("a"), var("b")), zeroBinaries, 0);
  EXPECT_EQ(out, Exp(INTEGER{0}));
  EXPECT_EQ(count, 1);  // the fallback visit starts again from 0

  // A call may be rebuilt freely by the visitor as long as it stays a CALL.
  auto renameCall = [](std::pair<Exp, int> p) {
    if (auto c = p.first.is<CALL>()) return std::pair<Exp, int>(CALL{cr("g"), c->functionArgs}, p.second);
    return p;
  };
  // The visitor returns a CALL again, so the visited arguments can be fitted into it and no second
  // visit is needed.
  EXPECT_EQ(traverseExp(call("f", {var("x")}), renameCall, 0).first, call("g", {var("x")}));
}

TEST(AbsynTraverseExp, FailingVisitor) {
  // Fails on every reference: the BINARY's row fails and it is visited whole.
  auto failOnCref = [](std::pair<Exp, Log> p) {
    if (p.first.is<CREF>()) fail();
    p.second.push_back(label(p.first));
    return p;
  };
  // The failure on a discards the attempt to walk the operands, and the BINARY is then visited
  // whole with the original empty log. Hence neither "a" nor "1" is logged.
  auto [out, log] = traverseExp(add(var("a"), INTEGER{1}), failOnCref, Log{});
  EXPECT_EQ(log, Log{"BINARY"});
  EXPECT_EQ(out, add(var("a"), INTEGER{1}));
  // A bare reference has nothing to fall back to, so the visitor's Failure reaches the caller.
  EXPECT_THROW(traverseExp(var("a"), failOnCref, Log{}), Failure);

  // With an empty list the visitor is not called, and the extra value comes back as it was given.
  auto none = traverseExpList({}, logging, Log{"start"});
  EXPECT_TRUE(none.first.empty());
  EXPECT_EQ(none.second, Log{"start"});
  EXPECT_TRUE(traverseExpNamedArgs({}, logging, Log{}).second.empty());
  EXPECT_TRUE(traverseExpElseIfBranch({}, logging, Log{}).second.empty());
}

// ---------------------------------------------------------------------------
// Equation and statement traversal.

EquationItem eqItem(const Equation& eq) { return EQUATIONITEM{eq, std::nullopt}; }
Equation equals(const std::string& a, const std::string& b) { return EQ_EQUALS{var(a), var(b)}; }

std::string eqLabel(const Equation& eq) {
  if (auto e = eq.is<EQ_EQUALS>()) return label(e->leftSide) + "=" + label(e->rightSide);
  // Indexed by ctor(), so the order must match the alternatives of Equation. The EQ_EQUALS entry
  // is not returned, but it keeps the later ones in place.
  static const char* names[] = {"EQ_IF", "EQ_EQUALS", "EQ_CONNECT", "EQ_FOR", "EQ_WHEN_E", "EQ_NORETCALL",
                                "EQ_FAILURE"};
  return names[eq.ctor()];
}

auto eqLogging = [](std::pair<Equation, Log> p) {
  p.second.push_back(eqLabel(p.first));
  return p;
};

TEST(AbsynTraverseEquation, VisitsNestedEquationsFirst) {
  Equation forEq = EQ_FOR{{{"i", std::nullopt}}, {eqItem(equals("a", "b")), eqItem(equals("c", "d"))}};
  auto [out, log] = traverseEquation(forEq, eqLogging, Log{});
  EXPECT_EQ(log, (Log{"a=b", "c=d", "EQ_FOR"}));
  EXPECT_EQ(out, forEq);

  Equation ifEq = EQ_IF{var("c"), {eqItem(equals("a", "b"))},
                        {{var("d"), {eqItem(equals("e", "f"))}}, {var("g"), {EQUATIONITEMANN{Annotation{}}}}},
                        {eqItem(EQ_FAILURE{eqItem(equals("x", "y"))})}};
  // Conditions leave no trace, since this visitor receives equations and not expressions. The
  // annotation item in the second elseif branch adds nothing either. The equation inside
  // EQ_FAILURE is visited before its wrapper, and the EQ_IF comes last.
  EXPECT_EQ(traverseEquation(ifEq, eqLogging, Log{}).second,
            (Log{"a=b", "e=f", "x=y", "EQ_FAILURE", "EQ_IF"}));

  Equation whenEq = EQ_WHEN_E{var("c"), {eqItem(equals("a", "b"))}, {{var("d"), {eqItem(equals("e", "f"))}}}};
  EXPECT_EQ(traverseEquation(whenEq, eqLogging, Log{}).second, (Log{"a=b", "e=f", "EQ_WHEN_E"}));
  EXPECT_EQ(traverseEquation(equals("a", "b"), eqLogging, Log{}).second, Log{"a=b"});
}

TEST(AbsynTraverseEquation, FailingVisitorKeepsItemsUnchanged) {
  auto failOnEquals = [](std::pair<Equation, int> p) {
    if (p.first.is<EQ_EQUALS>()) fail();
    if (auto f = p.first.is<EQ_FOR>()) return std::pair<Equation, int>(EQ_FOR{{{"j", std::nullopt}}, f->forEquations}, p.second + 1);
    return std::pair<Equation, int>(p.first, p.second + 1);
  };
  std::vector<EquationItem> body = {eqItem(equals("a", "b")), eqItem(equals("c", "d"))};
  // Both equations of the body make the visitor fail; their items are kept and the count stays 0.
  // The EQ_FOR is then visited normally and brings it to 1.
  auto [out, count] = traverseEquation(EQ_FOR{{{"i", std::nullopt}}, body}, failOnEquals, 0);
  EXPECT_EQ(count, 1);
  // The iterators come from the visitor's equation, the body from the walk.
  EXPECT_EQ(out, Equation(EQ_FOR{{{"j", std::nullopt}}, body}));
  // A failure on the equation itself reaches the caller. The same equation wrapped in an item is
  // absorbed: the item and the extra value 5 come back unchanged.
  EXPECT_THROW(traverseEquation(equals("a", "b"), failOnEquals, 0), Failure);
  auto item = traverseEquationItem(eqItem(equals("a", "b")), failOnEquals, 5);
  EXPECT_EQ(item.first, eqItem(equals("a", "b")));
  EXPECT_EQ(item.second, 5);
}

std::string algLabel(const Algorithm& alg) {
  if (auto a = alg.is<ALG_ASSIGN>()) return label(a->assignComponent) + ":=" + label(a->value);
  // Indexed by ctor(), in the order of the alternatives of Algorithm; ALG_ASSIGN is labelled by
  // its two sides but must keep its place at the front.
  static const char* names[] = {"ALG_ASSIGN", "ALG_IF",    "ALG_FOR",  "ALG_WHILE",      "ALG_WHEN_A",
                                "ALG_NORETCALL", "ALG_RETURN", "ALG_BREAK", "ALG_TRY",   "ALG_CATCH",
                                "ALG_THROW",  "ALG_MATCHCASES", "ALG_GOTO", "ALG_LABEL", "ALG_FAILURE"};
  return names[alg.ctor()];
}

auto algLogging = [](std::pair<Algorithm, Log> p) {
  p.second.push_back(algLabel(p.first));
  return p;
};

TEST(AbsynTraverseAlgorithm, VisitsNestedStatementsFirst) {
  AlgorithmItem annotation = ALGORITHMITEMANN{Annotation{}};
  // The annotation item in the elseif branch is not passed to the visitor, so it is absent from
  // the log, but it must still be in the rebuilt statement.
  Algorithm ifAlg = ALG_IF{var("c"), {stmt("a", 1)}, {{var("d"), {stmt("b", 2), annotation}}}, {stmt("e", 3)}};
  auto [out, log] = traverseAlgorithm(ifAlg, algLogging, Log{});
  EXPECT_EQ(log, (Log{"a:=1", "b:=2", "e:=3", "ALG_IF"}));
  EXPECT_EQ(out, ifAlg);

  AlgorithmItem inner = ALGORITHMITEM{ALG_FAILURE{stmt("x", 1)}, std::nullopt};
  Algorithm loops = ALG_WHILE{var("c"), {ALGORITHMITEM{ALG_FOR{{{"i", std::nullopt}}, {stmt("a", 1)}}, std::nullopt},
                                         ALGORITHMITEM{ALG_TRY{{stmt("t", 1)}}, std::nullopt},
                                         ALGORITHMITEM{ALG_CATCH{{stmt("u", 1)}}, std::nullopt}, inner}};
  // The statement inside ALG_FAILURE is not visited.
  EXPECT_EQ(traverseAlgorithm(loops, algLogging, Log{}).second,
            (Log{"a:=1", "ALG_FOR", "t:=1", "ALG_TRY", "u:=1", "ALG_CATCH", "ALG_FAILURE", "ALG_WHILE"}));
  Algorithm when = ALG_WHEN_A{var("c"), {stmt("a", 1)}, {{var("d"), {stmt("b", 2)}}}};
  EXPECT_EQ(traverseAlgorithm(when, algLogging, Log{}).second, (Log{"a:=1", "b:=2", "ALG_WHEN_A"}));

  // The condition of an if-statement comes from the visitor's statement.
  auto newCondition = [](std::pair<Algorithm, int> p) {
    // The visitor hands back an ALG_IF with empty branches on purpose. The rebuilt statement takes
    // the condition true from it and the branches from the walk, so nothing is lost.
    if (p.first.is<ALG_IF>())
      return std::pair<Algorithm, int>(ALG_IF{BOOL{true}, {}, {}, {}}, p.second);
    return p;
  };
  Algorithm rebuilt = traverseAlgorithm(ifAlg, newCondition, 0).first;
  EXPECT_EQ(rebuilt, Algorithm(ALG_IF{BOOL{true}, {stmt("a", 1)}, {{var("d"), {stmt("b", 2), annotation}}}, {stmt("e", 3)}}));
  EXPECT_TRUE(traverseAlgorithmItemList({}, algLogging, Log{}).first.empty());
}

// ---------------------------------------------------------------------------
// Iterator search (iterator i throughout).

using Occ = std::vector<IteratorOccurrence>;
Subscript si() { return sub(var("i")); }

// Positions count from 1 and include colons, so a[:, i] gives 2. A subscript counts if it is
// exactly the iterator: a[i + 1] and a[b[i]] give nothing. The reported reference loses the
// subscripts of its last part but keeps those of its qualifiers, so a[i].b[i] yields a and a[i].b.
// Elements of a LIST are searched, but the parts of a CONS are not.
TEST(AbsynIteratorSearch, SubscriptPositions) {
  struct Row {
    Exp e;
    Occ found;
  };
  ComponentRef a = cr("a");
  const Row rows[] = {
      {cref(cr("a", {si()})), {{a, 1}}},
      {cref(cr("a", {isub(1), si()})), {{a, 2}}},
      {cref(cr("a", {si(), si()})), {{a, 1}, {a, 2}}},
      {cref(cr("a", {NOSUB{}, si()})), {{a, 2}}},
      {cref(cr("a", {sub(add(var("i"), INTEGER{1}))})), {}},
      {cref(cr("a", {sub(cref(cr("b", {si()})))})), {}},
      {cref(cr("a", {sub(var("j"))})), {}},
      {cref(CREF_QUAL{"b", {}, cr("c", {si()})}), {{CREF_QUAL{"b", {}, cr("c")}, 1}}},
      {cref(CREF_QUAL{"a", {si()}, cr("b", {si()})}), {{a, 1}, {CREF_QUAL{"a", {si()}, cr("b")}, 1}}},
      {add(var("x"), BINARY{cref(cr("a", {si()})), Operator::MUL, cref(cr("b", {isub(2), si()}))}),
       {{a, 1}, {cr("b"), 2}}},
      {cref(WILD{}), {}},
      {LIST{{cref(cr("a", {si()}))}}, {{a, 1}}},
      {CONS{cref(cr("a", {si()})), LIST{{}}}, {}},
  };
  for (const Row& r : rows) EXPECT_EQ(findIteratorInExp("i", r.e), r.found) << label(r.e);
  // The last argument is the number of the first subscript. Starting at 4, the colon takes 5, so
  // the two iterators stand at 4 and 6.
  EXPECT_EQ(findIteratorInSubscripts("i", {si(), NOSUB{}, si()}, 4), (std::vector<long>{4, 6}));
}

TEST(AbsynIteratorSearch, ReductionIteratorsShadow) {
  // sum(a[i] for i in 1:n): the reduction's own i hides the searched one.
  Exp own = CALL{cr("sum"), FOR_ITER_FARG{cref(cr("a", {si()})), {{"i", RANGE{INTEGER{1}, std::nullopt, var("n")}}}}};
  // Nothing is found although a[i] stands in the body, since that i belongs to the reduction.
  EXPECT_TRUE(findIteratorInExp("i", own).empty());
  // sum(a[i, j] for j in 1:size(b[i])): body first, then the range.
  Exp sizeB = call("size", {cref(cr("b", {si()}))});
  Exp other = CALL{cr("sum"), FOR_ITER_FARG{cref(cr("a", {si(), sub(var("j"))})),
                                            {{"j", RANGE{INTEGER{1}, std::nullopt, sizeB}}}}};
  // The iterator j does not hide i, so a[i, j] counts with position 1, and then b[i] inside the
  // range of j.
  EXPECT_EQ(findIteratorInExp("i", other), (Occ{{cr("a"), 1}, {cr("b"), 1}}));

  // Ranges of iterators before the shadowing one are still searched.
  std::vector<ForIterator> iters = {{"j", cref(cr("x", {si()}))}, {"k", std::nullopt}, {"i", cref(cr("y", {si()}))}};
  // The search reads x[i] in the range of j, passes k, which has no range, and stops at i. The
  // range y[i] belongs to the shadowing iterator itself and is not reported.
  auto [shadowed, inRanges] = findIteratorInForIteratorsBounds2("i", iters);
  EXPECT_TRUE(shadowed);
  EXPECT_EQ(inRanges, (Occ{{cr("x"), 1}}));
  auto none = findIteratorInForIteratorsBounds2("i", {});
  EXPECT_FALSE(none.first);
}

TEST(AbsynIteratorSearch, Statements) {
  AlgorithmItem xy = ALGORITHMITEM{ALG_ASSIGN{cref(cr("x", {si()})), cref(cr("y", {si()}))}, std::nullopt};
  Exp range3 = RANGE{INTEGER{1}, std::nullopt, cref(cr("n", {si()}))};
  AlgorithmItem forI = ALGORITHMITEM{ALG_FOR{{{"i", range3}}, {xy}}, std::nullopt};
  AlgorithmItem forJ = ALGORITHMITEM{ALG_FOR{{{"j", range3}}, {xy}}, std::nullopt};
  // A loop over i hides its body and also its own range, so not even n[i] is reported.
  EXPECT_TRUE(findIteratorInAlgorithmItemLst("i", {forI}).empty());
  // For a loop over j the body comes first, x and y, and the range with n after it.
  EXPECT_EQ(findIteratorInAlgorithmItemLst("i", {forJ}), (Occ{{cr("x"), 1}, {cr("y"), 1}, {cr("n"), 1}}));

  AlgorithmItem callF = ALGORITHMITEM{ALG_NORETCALL{cr("f", {si()}), FUNCTIONARGS{{cref(cr("a", {si()}))}, {}}},
                                      std::nullopt};
  // The subscript on the called name f is not searched; the result comes from the argument a[i]
  // alone.
  EXPECT_EQ(findIteratorInAlgorithmItem("i", callF), (Occ{{cr("a"), 1}}));

  AlgorithmItem ifStmt = ALGORITHMITEM{
      ALG_IF{cref(cr("c", {si()})), {xy}, {{cref(cr("d", {si()})), {callF}}}, {ALGORITHMITEM{ALG_TRY{{xy}}, std::nullopt}}},
      std::nullopt};
  // Follows the text of the statement: condition c, then x and y, the elseif condition d with the
  // a of its call, and last x and y again from inside the ALG_TRY of the else branch.
  EXPECT_EQ(findIteratorInAlgorithmItem("i", ifStmt),
            (Occ{{cr("c"), 1}, {cr("x"), 1}, {cr("y"), 1}, {cr("d"), 1}, {cr("a"), 1}, {cr("x"), 1}, {cr("y"), 1}}));
  AlgorithmItem onlyShifted =
      ALGORITHMITEM{ALG_ASSIGN{var("s"), cref(cr("a", {sub(add(var("i"), INTEGER{1}))}))}, std::nullopt};
  // These statements give nothing for different reasons: i + 1 is not the plain iterator,
  // annotations, return and break hold no reference, and the contents of ALG_MATCHCASES and
  // ALG_FAILURE are not searched although i occurs in them as a subscript.
  const std::vector<AlgorithmItem> silent = {
      onlyShifted,
      ALGORITHMITEMANN{Annotation{}},
      ALGORITHMITEM{ALG_RETURN{}, std::nullopt},
      ALGORITHMITEM{ALG_BREAK{}, std::nullopt},
      ALGORITHMITEM{ALG_MATCHCASES{{cref(cr("a", {si()}))}}, std::nullopt},
      ALGORITHMITEM{ALG_FAILURE{xy}, std::nullopt},
  };
  EXPECT_TRUE(findIteratorInAlgorithmItemLst("i", silent).empty());
}

}  // namespace
