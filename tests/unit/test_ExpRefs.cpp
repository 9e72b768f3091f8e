// The expression core's reference and subscript operations, stringification,
// replacement, queries and the way back to source syntax.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "ExpTestTrees.hpp"
#include "model/Exp.hpp"
#include "model/Dump.hpp"
#include "parser/Parser.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace {

using namespace exptest;
using Subs = std::vector<Subscript>;
using Crefs = std::vector<ComponentRef>;

using ExpRefs = exptest::FreshState;

// Printed text carries no types, so checks made through this helper compare only names and
// subscripts. Checks on whole trees also cover how the parts are nested.
std::string text(const ComponentRef& c) { return ::Exp::printComponentRefStr(c); }

// ---------------------------------------------------------------------------
// References

TEST_F(ExpRefs, BuildAndTakeApart) {
  // This is a[1].b[2] with the Int type attached to the first part, a. Several checks below rely
  // on that placement to tell first-part queries from last-part ones.
  ComponentRef ab = qual("a", id("b", {ix(2)}), {ix(1)}, tInt());
  ComponentRef cd = qual("c", id("d"));
  // The second reference is hung below the last part of the first. For that, b turns from a final
  // part into a qualifying one and must keep its [2], giving a[1].b[2].c.d. A wildcard has no part
  // to hang anything on, so it fails.
  EXPECT_EQ(::Exp::crefAppend(ab, cd), qual("a", qual("b", cd, {ix(2)}), {ix(1)}, tInt()));
  EXPECT_FALSE(succeeds([&] { ::Exp::crefAppend(WILD{}, cd); }));
  EXPECT_EQ(::Exp::extendCref(id("a"), tReal(), "x", {}), qual("a", id("x")));
  EXPECT_EQ(text(::Exp::prependStringCref("p_", qual("a", id("b")))), "p_a.b");
  // New subscripts go after those the last part already has, so b[2] becomes b[2,3], while a[1] is
  // left as it was.
  EXPECT_EQ(text(::Exp::subscriptCref(ab, {ix(3)})), "a[1].b[2,3]");
  EXPECT_EQ(text(::Exp::addSubscriptsLast(id("x"), 4)), "x[4]");
  EXPECT_TRUE(::Exp::crefHaveSubs(qual("a", id("b"), {ix(1)})));
  EXPECT_TRUE(::Exp::crefHaveSubs(qual("a", id("b", {ix(1)}))));
  // Subscripts may also sit inside the identifier text, as they do once a reference has been
  // stringified. A "[" counts there only when something precedes it, hence the false result for
  // "[x]" below.
  EXPECT_TRUE(::Exp::crefHaveSubs(id("x[3]")));
  EXPECT_FALSE(::Exp::crefHaveSubs(id("x")));
  EXPECT_FALSE(::Exp::crefHaveSubs(id("[x]")));
  EXPECT_FALSE(::Exp::crefHaveSubs(WILD{}));
  ComponentRef abc = qual("a", qual("b", id("c")));
  EXPECT_EQ(::Exp::crefStripPrefix(abc, qual("a", id("b"))), id("c"));
  // The prefix must be strictly shorter than the reference, because stripping all of a.b would
  // leave no reference to return.
  EXPECT_FALSE(succeeds([] { ::Exp::crefStripPrefix(qual("a", id("b")), qual("a", id("b"))); }));
  // Subscripts take part in the prefix match, so a[2] is no prefix of a[1].b. Types do not: the
  // next check strips a Real a from an Int a.
  EXPECT_FALSE(succeeds([] { ::Exp::crefStripPrefix(qual("a", id("b"), {ix(1)}), id("a", {ix(2)})); }));
  EXPECT_EQ(::Exp::crefStripPrefix(qual("a", id("b"), {}, tInt()), id("a", {}, tReal())), id("b"));
  // The part before the removed one becomes the new last part and keeps its subscripts: a.b[1].c
  // gives a.b[1]. A single identifier has nothing before it and fails.
  EXPECT_EQ(::Exp::crefStripLastIdent(qual("a", qual("b", id("c"), {ix(1)}))), qual("a", id("b", {ix(1)})));
  EXPECT_FALSE(succeeds([] { ::Exp::crefStripLastIdent(id("a")); }));
  EXPECT_EQ(::Exp::crefStripFirstIdent(abc), qual("b", id("c")));
  EXPECT_EQ(text(::Exp::crefStripSubs(qual("a", id("b", {ix(2)}), {ix(1)}))), "a.b");
  EXPECT_EQ(text(::Exp::crefStripLastSubs(qual("a", id("b", {ix(2)}), {ix(1)}))), "a[1].b");
  EXPECT_EQ(::Exp::crefSetLastType(qual("a", id("b")), tInt()), qual("a", id("b", {}, tInt())));
  EXPECT_EQ(::Exp::crefLastIdent(abc), "c");
  using Ids = std::vector<std::string>;
  EXPECT_EQ(::Exp::crefIdents(ab), (Ids{"a", "b"}));
  EXPECT_EQ(::Exp::crefIdents(abc), (Ids{"a", "b", "c"}));
  EXPECT_EQ(::Exp::crefIdents(WILD{}), Ids{});
  // A wildcard at the end of the chain adds no name, so the result can be shorter than the number
  // of parts.
  EXPECT_EQ(::Exp::crefIdents(qual("a", WILD{})), Ids{"a"});
  EXPECT_EQ(::Exp::crefSubs(ab), (Subs{ix(1), ix(2)}));
  // The last part is returned with its subscripts, whereas the first-part query on the next line
  // drops the [1] and keeps only name and type.
  EXPECT_EQ(::Exp::crefIdent(ab), id("b", {ix(2)}));
  EXPECT_EQ(::Exp::crefFirstIdent(ab), id("a", {}, tInt()));
  EXPECT_TRUE(::Exp::crefIsIdent(id("a")));
  EXPECT_FALSE(::Exp::crefIsIdent(WILD{}));
  // The type comes from the first part, here the Int on a, and not from the final part b. Code
  // that needs the type of the final part has to use crefLastType.
  EXPECT_EQ(::Exp::crefType(ab), tInt());
  EXPECT_EQ(::Exp::crefNameType(ab), (std::pair<std::string, ExpType>{"a", tInt()}));
  EXPECT_FALSE(succeeds([] { ::Exp::crefLastType(WILD{}); }));
  // With this flag a failure also writes a trace to the error buffer. It is set only now so that
  // nothing from the failures provoked above can end up in the exact text compared below.
  flags({"+d=failtrace"});
  EXPECT_FALSE(succeeds([] { ::Exp::crefType(WILD{}); }));
  EXPECT_EQ(PrintBuffer::errorContents(), "-Exp.crefType failed on Cref:_\n");
}

TEST_F(ExpRefs, StripLastSubsStringifiedKeepsPlainNames) {
  // Only the last bracket group is cut from the identifier text, so x[1][2] loses [2] and keeps
  // [1].
  EXPECT_EQ(::Exp::crefStripLastSubsStringified(id("x[1][2]")), id("x[1]"));
  EXPECT_EQ(::Exp::crefStripLastSubsStringified(id("a[1].b[3]")), id("a[1].b"));
  // A name without "[" stays whole, so {x, y} are not taken for one array.
  EXPECT_EQ(::Exp::crefStripLastSubsStringified(id("x")), id("x"));
  // Subscripts held in the list are not part of the name text and stay. A qualified reference is
  // returned unchanged too, even when its last name contains brackets.
  EXPECT_EQ(::Exp::crefStripLastSubsStringified(id("x", {ix(1)})), id("x", {ix(1)}));
  EXPECT_EQ(::Exp::crefStripLastSubsStringified(qual("a", id("b[1]"))), qual("a", id("b[1]")));
}

TEST_F(ExpRefs, PathsCrefExpAndQualType) {
  EXPECT_EQ(::Exp::crefToPath(qual("a", id("b"))), Absyn::Path(Absyn::QUALIFIED{"a", path("b")}));
  // A path has no place for subscripts, so a subscripted part makes the conversion fail instead of
  // being dropped silently.
  EXPECT_FALSE(succeeds([] { ::Exp::crefToPath(qual("a", id("b"), {ix(1)})); }));
  Absyn::Path ab = Absyn::QUALIFIED{"a", path("b")};
  // The fully qualified wrapper leaves no mark on the reference: both spellings give equal trees,
  // in which each part has the type ET_OTHER.
  EXPECT_EQ(::Exp::pathToCref(Absyn::FULLYQUALIFIED{ab}), ::Exp::pathToCref(ab));
  EXPECT_EQ(::Exp::pathToCref(ab), qual("a", id("b", {}, ET_OTHER{}), {}, ET_OTHER{}));
  ExpType r3 = tArr(tReal(), {3});
  // The expression's type is that of the value after subscripting. One index into a Real[3] leaves
  // Real, while the unsubscripted x keeps the whole array type; the reference inside stays typed
  // Real[3] in both cases.
  EXPECT_EQ(::Exp::crefExp(id("x", {ix(2)}, r3)), cr(id("x", {ix(2)}, r3), tReal()));
  EXPECT_EQ(::Exp::crefExp(id("x", {}, r3)), cr(id("x", {}, r3), r3));

  ExpType rec = ET_COMPLEX{path("R"), {}, ClassInf::RECORD{path("R")}};
  // For a record the member's type is chosen, since r.x denotes the member. For an array qualifier
  // the array type wins over the member's Int, and a wildcard below the record leaves the record
  // type.
  EXPECT_EQ(::Exp::elaborateCrefQualType(qual("r", id("x", {}, tInt()), {}, rec)), tInt());
  EXPECT_EQ(::Exp::elaborateCrefQualType(qual("m", id("x", {}, tInt()), {}, r3)), r3);
  EXPECT_EQ(::Exp::elaborateCrefQualType(qual("r", WILD{}, {}, rec)), rec);
  flags({"+d=failtrace"});
  // ET_OTHER on the qualifier still yields the member's type, but with the flag on it adds a
  // warning. That text names r.x without the [1].
  EXPECT_EQ(::Exp::elaborateCrefQualType(qual("r", id("x", {}, tInt()), {ix(1)}, ET_OTHER{})), tInt());
  EXPECT_EQ(PrintBuffer::errorContents(),
            "- **WARNING** Exp.elaborateCrefQualType caught an Exp.DAE.ET_OTHER() type: r.x\n");
}

// ---------------------------------------------------------------------------
// Subscripts

TEST_F(ExpRefs, SubscriptOperations) {
  // Each subscript has to be the literal 1. An empty subscript list names the whole variable and
  // not an element, so it gives false, as does a whole dimension.
  EXPECT_TRUE(::Exp::crefIsFirstArrayElt(id("x", {ix(1), ix(1)})));
  EXPECT_FALSE(::Exp::crefIsFirstArrayElt(id("x", {ix(1), ix(2)})));
  EXPECT_FALSE(::Exp::crefIsFirstArrayElt(id("x")));
  EXPECT_FALSE(::Exp::crefIsFirstArrayElt(id("x", {WHOLEDIM{}})));
  EXPECT_TRUE(::Exp::intSubscripts({}).empty());
  EXPECT_EQ(::Exp::subscriptsInt(::Exp::intSubscripts({3, -1})), (std::vector<long>{3, -1}));
  // One subscript that is not an integer literal fails the whole conversion; no partial list comes
  // back.
  EXPECT_FALSE(succeeds([] { ::Exp::subscriptsInt({ix(1), WHOLEDIM{}}); }));
  EXPECT_FALSE(succeeds([] { ::Exp::subscriptsInt({ix(cr("n", tInt()))}); }));
  EXPECT_FALSE(succeeds([] { ::Exp::subscriptExp(WHOLEDIM{}); }));
  // A dimension without a known size turns into a whole-dimension subscript. Size 0 is a known
  // size and stays an ordinary index.
  EXPECT_EQ(::Exp::arrayDimensionsToSubscripts({2, std::nullopt, 0}), (Subs{ix(2), WHOLEDIM{}, ix(0)}));
  DAE::Exp ax2 = cr(qual("a", id("x", {ix(2)})), tInt());
  // The new subscript goes in front of the existing ones on the last part: a.x[2] becomes
  // a.x[1,2]. Only reference expressions are accepted.
  EXPECT_EQ(::Exp::prependSubscriptExp(ax2, ix(1)), cr(qual("a", id("x", {ix(1), ix(2)})), tInt()));
  EXPECT_FALSE(succeeds([] { ::Exp::prependSubscriptExp(ic(1), ix(1)); }));

  // A trailing whole dimension is filled by the new index, otherwise the index is added at the
  // end. From [:,:] with 3 comes [:,3], so the earlier whole dimension stays open.
  const std::vector<std::pair<Subs, Subs>> appends = {
      {{}, {ix(3)}},
      {{WHOLEDIM{}}, {ix(3)}},
      {{ix(2)}, {ix(2), ix(3)}},
      {{WHOLEDIM{}, WHOLEDIM{}}, {WHOLEDIM{}, ix(3)}},
      {{ix(2), WHOLEDIM{}}, {ix(2), ix(3)}},
  };
  for (const auto& [in, expected] : appends) EXPECT_EQ(::Exp::subscriptsAppend(in, 3), expected);
  // For a slice the number is a position within the slice, not an index of the array: position 2
  // of {4,5,6} selects 5.
  EXPECT_EQ(::Exp::subscriptsAppend({SLICE{arr({ic(4), ic(5), ic(6)})}}, 2), (Subs{ix(5)}));

  ExpType r3 = tArr(tReal(), {3});
  EXPECT_TRUE(::Exp::containWholeDim(id("x", {WHOLEDIM{}}, r3)));
  EXPECT_FALSE(::Exp::containWholeDim(id("x", {ix(1)}, r3)));
  // Only the last part is examined; a whole dimension on the qualifier a does not count.
  EXPECT_FALSE(::Exp::containWholeDim(qual("a", id("x"), {WHOLEDIM{}}, r3)));
  // A slice counts as whole when it covers the dimension: {1,2,3} does for size 3 but not for size
  // 4, as the next check shows.
  EXPECT_TRUE(::Exp::containWholeDim(id("x", {SLICE{arr({ic(1), ic(2), ic(3)})}}, r3)));
  EXPECT_FALSE(::Exp::containWholeDim(id("x", {SLICE{arr({ic(1), ic(2), ic(3)})}}, tArr(tReal(), {4}))));
  EXPECT_FALSE(::Exp::containWholeDim2({WHOLEDIM{}}, tReal()));
  EXPECT_TRUE(::Exp::containWholeDim2({ix(1), WHOLEDIM{}}, r3));
  EXPECT_FALSE(::Exp::containWholeDim(WILD{}));

  SLICE s123{arr({ic(1), ic(2), ic(3)})};
  // The first list is the narrower one and is compared position by position with the second. It
  // may be shorter, since missing subscripts exclude nothing, but a longer one is never contained.
  EXPECT_TRUE(::Exp::subscriptContain({}, {ix(9)}));
  EXPECT_TRUE(::Exp::subscriptContain({ix(1)}, {WHOLEDIM{}}));
  EXPECT_TRUE(::Exp::subscriptContain({ix(2)}, {s123}));
  EXPECT_FALSE(::Exp::subscriptContain({ix(4)}, {s123}));
  EXPECT_FALSE(::Exp::subscriptContain({ix(1)}, {ix(2)}));
  EXPECT_FALSE(::Exp::subscriptContain({ix(1), ix(2)}, {ix(1)}));
  EXPECT_TRUE(::Exp::subscriptContain({ix(1)}, {ix(1), ix(2)}));
  EXPECT_TRUE(::Exp::subscriptContain2(2, {ic(1), arr({ic(3), ic(2)})}));
  // Elements are looked at in order and nested arrays are entered, but a reference ahead of the 2
  // already settles the answer as false.
  EXPECT_FALSE(::Exp::subscriptContain2(2, {cr("x"), ic(2)}));
  using Dims = std::vector<std::optional<long>>;
  EXPECT_EQ(::Exp::subscriptDimensions({}), Dims{});
  EXPECT_EQ(::Exp::subscriptDimensions({WHOLEDIM{}}), Dims{-1});
  EXPECT_EQ(::Exp::subscriptDimensions({ix(1), s123}), (Dims{1, 3}));
  // A whole dimension is reported as -1 and a slice as its number of elements. Nothing after a
  // whole dimension is reported, so the last index of [1,:,2] is missing from the result.
  EXPECT_EQ(::Exp::subscriptDimensions({ix(1), WHOLEDIM{}, ix(2)}), (Dims{1, -1}));
}

// ---------------------------------------------------------------------------
// Stringification

TEST_F(ExpRefs, Stringification) {
  DAE::Exp e = add(cr(qual("a", id("b"))), cr(id("c", {ix(2)})));
  DAE::Exp s = ::Exp::stringifyCrefs(e);
  // The parts are folded into one identifier "a.b". The [2] on c stays a real subscript, because
  // only subscripts of qualifying parts have to move into the text, as a[i].b[j] shows next.
  EXPECT_EQ(s, add(cr(id("a.b")), cr(id("c", {ix(2)}))));
  ComponentRef aibj = qual("a", id("b", {ix(cr("j"))}), {ix(cr("i"))});
  EXPECT_EQ(::Exp::stringifyComponentRef(aibj), id("a[i].b", {ix(cr("j"))}));
  EXPECT_FALSE(succeeds([] { ::Exp::stringifyComponentRef(WILD{}); }));
  DAE::Exp fn = cr(qual("f", id("g")), ET_FUNCTION_NAME{});
  EXPECT_EQ(::Exp::stringifyCrefs(fn), fn);
  // Over an expression the wildcard passes through unchanged, although stringifyComponentRef fails
  // on it directly. Function names are left alone too.
  EXPECT_EQ(::Exp::stringifyCrefs(cr(WILD{})), cr(WILD{}));
  DAE::Exp asub = ASUB{cr(qual("a", id("b"))), {cr(qual("c", id("d")))}};
  // Only the subscripted base is rewritten; the reference c.d used as a subscript keeps its
  // structure.
  EXPECT_EQ(::Exp::stringifyCrefs(asub), DAE::Exp(ASUB{cr(id("a.b")), {cr(qual("c", id("d")))}}));
  // The type is the one elaborateCrefQualType chooses.
  ExpType r3 = tArr(tReal(), {3});
  EXPECT_EQ(::Exp::stringifyComponentRef(qual("m", id("x", {}, tInt()), {}, r3)), id("m.x", {}, r3));
  // This option changes the spelling of the folded name: a[1].b becomes a_L1_R__b, with no
  // brackets or dot. The last part's [2] is still kept in the list.
  flags({"+m"});
  EXPECT_EQ(::Exp::stringifyComponentRef(qual("a", id("b", {ix(2)}), {ix(1)})), id("a_L1_R__b", {ix(2)}));
}

// ---------------------------------------------------------------------------
// Replacement

TEST_F(ExpRefs, ReplaceExpCounts) {
  DAE::Exp a = cr("a"), b = cr("b"), c = cr("c"), i = cr("i", tInt());
  // The second member of the result counts the replacements made, so callers can tell an unchanged
  // tree by 0.
  EXPECT_EQ(::Exp::replaceExp(add(a, a), a, b), (std::pair<DAE::Exp, long>{add(b, b), 2}));
  // The target is not searched.
  EXPECT_EQ(::Exp::replaceExp(a, a, add(a, a)), (std::pair<DAE::Exp, long>{add(a, a), 1}));
  EXPECT_EQ(::Exp::replaceExp(cr(id("x", {ix(i)})), i, ic(2)),
            (std::pair<DAE::Exp, long>{cr(id("x", {ix(2)})), 1}));
  EXPECT_EQ(::Exp::replaceExp(cr(qual("a", qual("b", id("c")), {}, tReal())), i, ic(2)).second, 0);
  EXPECT_EQ(::Exp::replaceExp(cr(qual("a", qual("b", id("c"), {ix(i)}))), i, ic(2)).first,
            cr(qual("a", qual("b", id("c"), {ix(2)}))));
  // A source matches whole references only, never the tail of a longer one:
  // a rule for medium.rho leaves a.medium.rho alone, while a subscript of
  // any part is still searched.
  DAE::Exp rho = cr(qual("medium", id("rho")));
  DAE::Exp tail = cr(qual("a", qual("medium", id("rho"))));
  EXPECT_EQ(::Exp::replaceExp(cr(qual("a", id("b"))), b, c), (std::pair<DAE::Exp, long>{cr(qual("a", id("b"))), 0}));
  EXPECT_EQ(::Exp::replaceExp(tail, rho, cr("$medium$Prho")), (std::pair<DAE::Exp, long>{tail, 0}));
  EXPECT_EQ(::Exp::replaceExp(rho, rho, cr("$medium$Prho")), (std::pair<DAE::Exp, long>{cr("$medium$Prho"), 1}));
  EXPECT_EQ(::Exp::replaceExp(cr(qual("a", qual("b", id("c", {ix(i)}), {ix(i)}), {ix(i)})), i, ic(2)),
            (std::pair<DAE::Exp, long>{cr(qual("a", qual("b", id("c", {ix(2)}), {ix(2)}), {ix(2)})), 3}));
  // Empty argument lists fall back (the reduction over no counts fails).
  DAE::Exp f = call("f", {}), asub = ASUB{a, {}};
  EXPECT_EQ(::Exp::replaceExp(f, a, b), (std::pair<DAE::Exp, long>{f, 0}));
  EXPECT_EQ(::Exp::replaceExp(arr({}), a, b).second, 0);
  EXPECT_EQ(::Exp::replaceExp(asub, a, b), (std::pair<DAE::Exp, long>{asub, 0}));
  DAE::Exp code = CODE{Absyn::C_TYPENAME{path("T")}, ET_OTHER{}};
  // The flag is switched on after the silent calls, so the buffer holds one line from the empty
  // subscript list and then one from CODE, in call order.
  flags({"+d=failtrace"});
  EXPECT_EQ(::Exp::replaceExp(asub, a, b).second, 0);
  EXPECT_EQ(::Exp::replaceExp(code, a, b).second, 0);
  // The match test of CODE against the source a compares different records:
  // no CODE line from the equality, only the replacement's own.
  EXPECT_EQ(PrintBuffer::errorContents(),
            "- Util.listReduce failed on empty list!\n"
            "-Exp.replaceExp on CODE not implemented.\n");
}

TEST_F(ExpRefs, ReplaceListsAndSlices) {
  DAE::Exp a = cr("a"), b = cr("b"), c = cr("c");
  // The pairs are applied one after another, each to the previous result. a + b first becomes b +
  // b with one replacement, then c + c with two more, which adds up to 3. Pair order therefore
  // matters.
  EXPECT_EQ(::Exp::replaceExpList(add(a, b), {a, b}, {b, c}), (std::pair<DAE::Exp, long>{add(c, c), 3}));
  EXPECT_FALSE(succeeds([&] { ::Exp::replaceExpList(a, {a, b}, {b}); }));
  EXPECT_EQ(::Exp::replaceExpList(a, {}, {}), (std::pair<DAE::Exp, long>{a, 0}));
  EXPECT_EQ(::Exp::replaceExpListOpt(std::nullopt, {a}, {b}).second, 0);
  std::vector<std::vector<MatrixEntry>> rows = {{{a, true}, {b, true}}, {{a, false}}};
  auto [rows2, n] = ::Exp::replaceExpMatrix(rows, a, c);
  EXPECT_EQ(n, 2);
  // The flag stored beside each matrix element belongs to the entry and survives the replacement
  // of its expression.
  EXPECT_EQ(rows2[1][0], (MatrixEntry{c, false}));
  EXPECT_EQ(::Exp::replaceExpSubs({WHOLEDIM{}, SLICE{a}, INDEX{a}}, a, ic(1)).second, 2);

  DAE::Exp i = cr("i", tInt());
  SLICE s{arr({ic(1), ic(2)})}, t{arr({ic(3)})};
  // Each new subscript uses up one slice, from left to right: the index 1 is skipped, s is
  // replaced, and t stays as no new subscript is left. Without a slice to take it, the replacement
  // fails.
  EXPECT_EQ(::Exp::replaceSliceSub({ix(1), s, t}, {ix(i)}), (Subs{ix(1), ix(i), t}));
  EXPECT_FALSE(succeeds([&] { ::Exp::replaceSliceSub({ix(1), WHOLEDIM{}}, {ix(i)}); }));
  // A known position names the slice's index that stands there, for an
  // index vector and for ranges of either direction; past the end it fails.
  DAE::Exp down = RANGE{tInt(), ic(3), ic(-1), ic(1)}, up = RANGE{tInt(), ic(2), std::nullopt, ic(3)};
  // The range 3:-1:1 holds 3, 2, 1, so position 1 gives 3 and position 3 gives 1. The range 2:3
  // has no step and counts by 1, so position 2 gives 3.
  for (const auto& [slice, position, index] : std::vector<std::tuple<DAE::Exp, long, long>>{
           {arr({ic(1), ic(3)}), 2, 3}, {down, 1, 3}, {down, 3, 1}, {up, 1, 2}, {up, 2, 3}})
    EXPECT_EQ(::Exp::replaceSliceSub({SLICE{slice}}, {ix(ic(position))}), (Subs{ix(ic(index))})) << position;
  for (const DAE::Exp& slice : {arr({ic(1), ic(3)}), down, up})
    EXPECT_FALSE(succeeds([&] { ::Exp::replaceSliceSub({SLICE{slice}}, {ix(ic(4))}); }));
  ExpType r3 = tArr(tReal(), {3});
  EXPECT_EQ(::Exp::replaceCrefSliceSub(id("x", {}, r3), {ix(i)}), id("x", {ix(i)}, r3));
  EXPECT_EQ(::Exp::replaceCrefSliceSub(qual("a", id("b", {s})), {ix(i)}), qual("a", id("b", {ix(i)})));
  flags({"+d=failtrace"});
  // x already has a subscript but no slice to replace. The new one is then appended, and a warning
  // is written instead of a failure.
  EXPECT_EQ(::Exp::replaceCrefSliceSub(id("x", {ix(1)}, r3), {ix(i)}), id("x", {ix(1), ix(i)}, r3));
  EXPECT_EQ(PrintBuffer::errorContents(),
            "WARNING - Exp.replaceCref_SliceSub setting subscript last, not containing dimension\n ");
  // The buffer accumulates, so the warning just checked must be cleared before the next exact
  // comparison.
  PrintBuffer::clearError();
  EXPECT_FALSE(succeeds([&] { ::Exp::replaceCrefSliceSub(qual("a", id("x")), {ix(i)}); }));
  // The failure inside the part x also fails the enclosing a, and each level writes its own line,
  // hence the same text twice.
  EXPECT_EQ(PrintBuffer::errorContents(), "- Exp.replaceCref_SliceSub failed\n - Exp.replaceCref_SliceSub failed\n ");
}

TEST_F(ExpRefs, ExpContains) {
  DAE::Exp a = cr("a");
  DAE::Exp dera = call("der", {a}), prea = call("pre", {a});
  EXPECT_TRUE(::Exp::expContains(a, a));
  EXPECT_FALSE(::Exp::expContains(ic(1), a));
  EXPECT_FALSE(::Exp::expContains(a, add(a, a)));
  // An occurrence inside pre does not count as containing the variable, while one inside der does.
  EXPECT_FALSE(::Exp::expContains(prea, a));
  EXPECT_TRUE(::Exp::expContains(dera, a));
  EXPECT_TRUE(::Exp::expContains(dera, dera));
  EXPECT_FALSE(::Exp::expContains(call("f", {}), ic(1)));
  EXPECT_FALSE(::Exp::expContains(CAST{tReal(), ic(1)}, a));
  EXPECT_FALSE(succeeds([&] { ::Exp::expContains(CAST{tInt(), a}, a); }));
  // The expression searched for cannot be a literal here, yet the call without arguments above
  // returns false before this matters.
  EXPECT_FALSE(succeeds([&] { ::Exp::expContains(dera, ic(1)); }));
  // The argument order is reversed compared with expContains: the part sought comes first, the
  // tree to search second.
  EXPECT_TRUE(::Exp::containsExp(a, add(ic(1), a)));
  // A failing operand fails every enclosing level, each writing its lines.
  flags({"+d=failtrace"});
  DAE::Exp range = RANGE{tInt(), ic(1), std::nullopt, ic(2)};
  EXPECT_FALSE(succeeds([&] { ::Exp::expContains(add(a, range), a); }));
  EXPECT_EQ(PrintBuffer::errorContents(),
            "-Exp.expContains failed\nexp = 1:2\n-Exp.expContains failed\nexp = a + (1:2)\n");
}

// ---------------------------------------------------------------------------
// Queries

TEST_F(ExpRefs, Queries) {
  DAE::Exp a = cr("a"), b = cr("b"), v = cr("v"), i = cr("i");
  EXPECT_EQ(::Exp::getCrefFromExp(add(a, a)), (Crefs{id("a"), id("a")}));
  // Subscripts inside a reference are not searched, so i is not listed separately; the same holds
  // for ASUB on the next line. Repeated references are kept as often as they occur.
  EXPECT_EQ(::Exp::getCrefFromExp(cr(id("x", {ix(i)}))), (Crefs{id("x", {ix(i)})}));
  EXPECT_EQ(::Exp::getCrefFromExp(ASUB{v, {i}}), (Crefs{id("v")}));
  EXPECT_EQ(::Exp::getCrefFromExp(IFEXP{cr("c"), cr("t"), cr("f")}), (Crefs{id("c"), id("t"), id("f")}));
  // The step is stored between start and stop but is listed last, after both bounds.
  EXPECT_EQ(::Exp::getCrefFromExp(RANGE{tReal(), a, cr("s"), b}), (Crefs{id("a"), id("b"), id("s")}));
  EXPECT_TRUE(::Exp::getCrefFromExp(TUPLE{{a, b}}).empty());
  EXPECT_EQ(PrintBuffer::contents(), "Exp.getCrefFromExp(Exp.DAE.TUPLE(...)): Not implemented yet\n");
  // Unlike getCrefFromExp, this one lists a repeated reference once and also reports references
  // used as ASUB subscripts. The order is not that of first occurrence: a + b + a gives b, a.
  EXPECT_EQ(::Exp::extractCrefsFromExp(add(add(a, b), a)), (Crefs{id("b"), id("a")}));
  EXPECT_EQ(::Exp::extractCrefsFromExp(ASUB{v, {i}}), (Crefs{id("i"), id("v")}));

  DAE::Exp x = cr("x");
  DAE::Exp sinx = call("sin", {x});
  EXPECT_FALSE(::Exp::containFunctioncall(call("der", {x})));
  // The argument of der is not searched either, so the sin call below it goes unnoticed.
  EXPECT_FALSE(::Exp::containFunctioncall(call("der", {sinx})));
  EXPECT_TRUE(::Exp::containFunctioncall(add(sinx, ic(1))));
  DAE::Exp mpre = CALL{Absyn::QUALIFIED{"M", path("pre")}, {x}, false, false, tReal(), InlineType::NO_INLINE};
  // The exemption applies to the plain name only; M.pre is an ordinary function call.
  EXPECT_TRUE(::Exp::containFunctioncall(mpre));
  EXPECT_FALSE(::Exp::containFunctioncall(ASUB{sinx, {ic(1)}}));
  EXPECT_TRUE(::Exp::containFunctioncall(TUPLE{{a, b}}));
  EXPECT_FALSE(::Exp::containFunctioncall(LIST{tReal(), {sinx}}));
  DAE::Exp vcall = call("f", {x}, tArr(tReal(), {3}));
  EXPECT_TRUE(::Exp::containVectorFunctioncall(vcall));
  // What counts is the array type of the call itself; an array-valued call passed as argument to a
  // scalar one is not found.
  EXPECT_FALSE(::Exp::containVectorFunctioncall(call("g", {vcall})));
  EXPECT_FALSE(::Exp::containVectorFunctioncall(call("der", {v}, tArr(tReal(), {3}))));

  DAE::Exp r1 = rel(x, GREATER{tReal()}, ic(0)), r2 = rel(a, LESS{tReal()}, b), r3 = rel(cr("c"), GREATEREQ{tReal()}, cr("d"));
  // Relations do not come in source order: the else branch precedes condition and then branch, and
  // array elements come out reversed, while a logical operator gives left before right.
  EXPECT_EQ(::Exp::getRelations(IFEXP{r1, r2, r3}), (std::vector<DAE::Exp>{r3, r1, r2}));
  DAE::Exp y2 = rel(cr("y"), GREATER{tReal()}, ic(2)), x1 = rel(x, GREATER{tReal()}, ic(1));
  EXPECT_EQ(::Exp::getRelations(arr({x1, y2})), (std::vector<DAE::Exp>{y2, x1}));
  EXPECT_EQ(::Exp::getRelations(LUNARY{NOT{}, r1}), (std::vector<DAE::Exp>{r1}));
  // noEvent hides the relation inside it from this query.
  EXPECT_TRUE(::Exp::getRelations(::Exp::makeNoEvent(r1)).empty());
  EXPECT_EQ(::Exp::getRelations(LBINARY{r1, AND{}, r2}), (std::vector<DAE::Exp>{r1, r2}));
}

// ---------------------------------------------------------------------------
// Back to source syntax

std::string absynText(const DAE::Exp& e) { return Dump::printExpStr(::Exp::unelabExp(e)); }

TEST_F(ExpRefs, UnelabExpPrintedAsSource) {
  DAE::Exp x = cr("x"), a = cr("a");
  const std::vector<std::pair<DAE::Exp, std::string>> cases = {
      {add(x, rc(2.0)), "x + 2.0"},
      {bin(x, ADD_ARR{tArr(tReal(), {2})}, a), "x + a"},
      {CAST{tReal(), ic(1)}, "1"},
      {SIZE{a, ic(1)}, "size(a, 1)"},
      {IFEXP{bc(true), x, IFEXP{bc(false), a, ic(0)}}, "if true then x else if false then a else 0"},
      {cr(qual("a", id("b"), {ix(cr("i")), ix(2)})), "a[i,2].b"},
      {cr(id("a", {WHOLEDIM{}})), "a[:]"},
      {call("f", {x, sc("s")}), "f(x, \"s\")"},
      {RANGE{tInt(), ic(1), ic(2), ic(9)}, "1:2:9"},
      {MATRIX{tInt(), 1, {{{ic(1), true}, {ic(2), true}}}}, "[1,2]"},
      {LUNARY{NOT{}, rel(x, LESSEQ{tReal()}, a)}, "not x <= a"},
      {END{}, "end"},
  };
  // These texts come from the source-syntax printer. Array operators lose their element-wise
  // marking, and a cast disappears, leaving its operand: Real(1) prints as 1.
  for (const auto& [e, t] : cases) EXPECT_EQ(absynText(e), t) << ::Exp::printExpStr(e);
  EXPECT_EQ(::Exp::unelabExp(IFEXP{bc(true), x, a}).as<Absyn::IFEXP>().elseIfBranch.size(), 0u);

  // Returns "ok" when the conversion succeeds, otherwise whatever it printed to standard output.
  // An empty string therefore means a failure without a message and cannot be confused with
  // success.
  auto fails = [](const DAE::Exp& e) {
    testing::internal::CaptureStdout();
    bool ok = succeeds([&] { ::Exp::unelabExp(e); });
    std::string out = testing::internal::GetCapturedStdout();
    return ok ? std::string("ok") : out;
  };
  EXPECT_EQ(fails(SIZE{a, std::nullopt}), "");
  EXPECT_EQ(fails(add(x, ASUB{a, {ic(1)}})), "Internal Error, can not unelab ASUB\n");
  EXPECT_EQ(fails(REDUCTION{path("sum"), x, "i", a}), "unelab of reduction not impl. yet");
  EXPECT_EQ(fails(VALUEBLOCK{tReal(), {}, {}, x}), "unelab of VALUEBLOCK not impl. yet");
  EXPECT_EQ(fails(META_OPTION{}), "");
  // The operator is converted before the operands: no ASUB message.
  EXPECT_EQ(fails(bin(ASUB{a, {ic(1)}}, USERDEFINED{path("op")}, x)), "");
  EXPECT_EQ(fails(cr(WILD{})), "");
  // References convert from the end: only the right-most message comes.
  EXPECT_EQ(fails(cr(id("v", {ix(ASUB{a, {ic(1)}}), ix(ASUB{a, {ic(2)}})}))),
            "Internal Error, can not unelab ASUB\n");
}

// Parses "x = <ref>;" in a model and takes the reference of the left side.
Absyn::ComponentRef parseRef(const std::string& ref) {
  // The reference ends up on the left side of the only equation, so a[1] is parsed from "model M
  // equation a[1] = 0; end M;". It is returned by value, since the parsed program is local to this
  // function.
  auto [p, reply] = Parser::parseString("model M equation " + ref + " = 0; end M;");
  if (reply != "Ok") fail();
  const auto& parts = p->classes.at(0)->body.as<Absyn::PARTS>().classParts;
  for (const auto& part : parts)
    if (auto eqs = part.is<Absyn::EQUATIONS>())
      return eqs->contents.at(0).as<Absyn::EQUATIONITEM>().equation_.as<Absyn::EQ_EQUALS>()
          .leftSide.as<Absyn::CREF>().componentRef;
  // Reached when the class has no equation section. The call must not return, as the function has
  // no reference to give back.
  fail();
}

TEST_F(ExpRefs, ToExpCrefFromSnippets) {
  // Source references carry no types, so each part gets ET_OTHER. A name used as a subscript
  // becomes an expression of type Int around an ET_OTHER reference.
  EXPECT_EQ(::Exp::toExpCref(parseRef("a[1, i].b")),
            qual("a", id("b", {}, ET_OTHER{}), {ix(1), ix(cr(id("i", {}, ET_OTHER{}), tInt()))}, ET_OTHER{}));
  EXPECT_EQ(::Exp::toExpCref(parseRef("a[i+1]")), id("a", {}, ET_OTHER{}));
  EXPECT_EQ(::Exp::toExpCref(parseRef("a[:]")), id("a", {}, ET_OTHER{}));
  // Only literal and plain-name subscripts are carried over in these cases; i+1 is left out
  // without a failure. The remaining ones close up, so the 3 moves from third to second place.
  EXPECT_EQ(::Exp::toExpCref(parseRef("a[2, i+1, 3]")), id("a", {ix(2), ix(3)}, ET_OTHER{}));
  EXPECT_FALSE(succeeds([] { ::Exp::toExpCref(Absyn::WILD{}); }));
  // For a reference with literal subscripts alone, nothing is dropped and the way back gives the
  // parsed tree again.
  EXPECT_EQ(::Exp::unelabCref(::Exp::toExpCref(parseRef("a[1].b"))), parseRef("a[1].b"));
}

}  // namespace
