// The session's walks over classes and expressions, and the flat program
// transformation built on them.
#include "frontend/Session/traversal.hpp"
#include "interactive/Interactive.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstRoad.hpp"
#include "model/Dump.hpp"
#include "parser/Parser.hpp"

namespace {

using Names = std::vector<std::string>;

// A wrong status is a non-fatal failure: it is reported together with the source text, and the
// test goes on with whatever program came back.
Absyn::Program parse(const std::string& text) {
  auto [program, status] = Parser::parseString(text);
  EXPECT_EQ(status, "Ok") << text;
  return program;
}

// The parser is given whole programs here, so the text is wrapped as the right side of an equation
// in a small model. The first equation section is then found among the class parts and the right
// side of its first equation returned.
Absyn::Exp parseExp(const std::string& text) {
  const Absyn::Program p = parse("model M equation x = " + text + "; end M;");
  for (const Absyn::ClassPart& part : p->classes.front()->body.as<Absyn::PARTS>().classParts)
    if (const auto* e = part.is<Absyn::EQUATIONS>())
      return e->contents.front().as<Absyn::EQUATIONITEM>().equation_.as<Absyn::EQ_EQUALS>().rightSide;
  throw std::runtime_error("no equation");
}

// Visits recorded as "name@path"; fails on the classes named in `failOn`.
struct Recorder {
  Names failOn;
  // A visit is a triple of class, optional enclosing path and extra value. The names are copied
  // before the new one is added, so when fail() leaves the call the caller's list is still without
  // it.
  Session::ClassVisit<Names> operator()(const Session::ClassVisit<Names>& v) const {
    const auto& [cls, path, seen] = v;
    Names next = seen;
    next.push_back(cls->name + "@" + (path ? Absyn::pathString(*path) : std::string("-")));
    for (const std::string& n : failOn)
      if (cls->name == n) fail();
    return {cls, path, next};
  }
};

Names topNames(const Absyn::Program& p) {
  Names out;
  for (const Absyn::Class& c : p->classes) out.push_back(c->name);
  return out;
}

TEST(InteractiveTraversal, ClassesInOrderWithPaths) {
  instroad::resetCompiler();
  const Absyn::Program p = parse(
      "package A model A1 model A2 end A2; end A1; protected model H end H; end A; model B Real x; model L end L; "
      "equation x = 1; end B; model C end C;");
  // With the flag set, a class is visited before its local classes and siblings come in source
  // order. The protected H and the local L of the model with an equation section are reached too.
  auto [all, path, seen] = Session::traverseClasses(p, std::nullopt, Recorder{}, Names{}, true);
  EXPECT_EQ(seen, (Names{"A@-", "A1@A", "A2@A.A1", "H@A", "B@-", "L@B", "C@-"}));
  // Without the flag protected and equation sections are not entered.
  auto [some, path2, seen2] = Session::traverseClasses(p, std::nullopt, Recorder{}, Names{}, false);
  // The expected names are just the three top-level classes, so the public A1 and L are left out
  // as well.
  EXPECT_EQ(seen2, (Names{"A@-", "B@-", "C@-"}));
  // A class the visitor fails on goes, unless it has local classes.
  auto [kept, path3, seen3] = Session::traverseClasses(p, std::nullopt, Recorder{{"A", "C"}}, Names{}, true);
  // Both A and C fail in the visitor. C is empty and disappears, while A stays because it still
  // holds A1 and H.
  EXPECT_EQ(topNames(kept), (Names{"A", "B"}));
  // A failed visit leaves no trace in the extra value.
  EXPECT_EQ(seen3, (Names{"A1@A", "A2@A.A1", "H@A", "B@-", "L@B"}));
  EXPECT_EQ(kept->within_, p->within_);
}

TEST(InteractiveTraversal, ExpressionsBottomUp) {
  instroad::resetCompiler();
  // Returns the visiting order as one string. The visitor hands every expression back unchanged
  // and appends its printed form, so the position in the string is the position in the walk.
  auto order = [](const std::string& text) {
    Names seen;
    auto visit = [](const Session::ExpVisit<Names>& v) -> Session::ExpVisit<Names> {
      Names n = v.second;
      n.push_back(Dump::printExpStr(v.first));
      return {v.first, n};
    };
    auto [e, names] = Session::traverseExp(parseExp(text), visit, seen);
    std::string out;
    for (const std::string& s : names) out += (out.empty() ? "" : "|") + s;
    return out;
  };
  // Operands come before the operation that holds them.
  EXPECT_EQ(order("a + b"), "a|b|a + b");
  // The call f(a) is visited as a whole; its argument a gets no visit of its own in the expected
  // order.
  EXPECT_EQ(order("{f(a), b}"), "f(a)|b|{f(a),b}");
  // The elseif branches last to first, each condition before its value.
  auto id = [](const char* n) -> Absyn::Exp { return Absyn::CREF{Absyn::CREF_IDENT{n, {}}}; };
  // Built by hand so that the branches sit in known places: condition, value, else value, then the
  // elseif pairs. The else value e4 is visited before the elseif branches, although it comes last
  // in source text.
  const Absyn::Exp ifexp = Absyn::IFEXP{id("c1"), id("e1"), id("e4"), {{id("c2"), id("e2")}, {id("c3"), id("e3")}}};
  auto visit = [](const Session::ExpVisit<Names>& v) -> Session::ExpVisit<Names> {
    Names n = v.second;
    // References are recorded by name and anything else as "node", which keeps the final visit of
    // the whole if-expression short.
    n.push_back(v.first.is<Absyn::CREF>() ? Dump::printExpStr(v.first) : "node");
    return {v.first, n};
  };
  EXPECT_EQ(Session::traverseExp(ifexp, visit, Names{}).second,
            (Names{"c1", "e1", "e4", "c3", "e3", "c2", "e2", "node"}));
  // A call with an iterator is likewise one visit, without separate ones for x or v.
  EXPECT_EQ(order("f(x for x in v)"), "f(x for x in v)");
  EXPECT_EQ(order("1:2:10"), "1|2|10|1:2:10");
}

TEST(InteractiveTraversal, FlatReferences) {
  instroad::resetCompiler();
  // Each row is an input and the printed form expected after flattening. The two are the same
  // text, because only the structure changes: a chain of names becomes one identifier.
  const std::pair<const char*, const char*> rows[] = {
      {"x", "x"}, {"a.b.c", "a.b.c"}, {"a.b[2]", "a.b[2]"}, {"a[1].b.c[3,4]", "a[1].b.c[3,4]"}, {"a[1,2].b", "a[1,2].b"},
  };
  for (const auto& [in, printed] : rows) {
    SCOPED_TRACE(in);
    const Absyn::Exp e = parseExp(in);
    const Absyn::ComponentRef cref = e.as<Absyn::CREF>().componentRef;
    const Absyn::ComponentRef out = Interactive::transformFlatComponentRef(cref);
    ASSERT_TRUE(out.is<Absyn::CREF_IDENT>()) << in;
    EXPECT_EQ(Dump::printComponentRefStr(out), printed) << in;
    // Flattening a flat reference must change nothing, since the program transformation may be
    // applied more than once.
    EXPECT_EQ(Interactive::transformFlatComponentRef(out), out) << in;
  }
  const Absyn::Exp e = parseExp("a[1].b.c[3,4]");
  const Absyn::ComponentRef sub = Interactive::transformFlatComponentRef(e.as<Absyn::CREF>().componentRef);
  // Subscripts on the inner parts become text in the name, while those on the last part stay real
  // subscripts: a[1].b.c[3,4] gives the name a[1].b.c with two subscripts.
  EXPECT_EQ(sub.as<Absyn::CREF_IDENT>().name, "a[1].b.c");
  EXPECT_EQ(sub.as<Absyn::CREF_IDENT>().subscripts.size(), 2u);
  // A wildcard has no name to flatten, so it fails instead of being passed through.
  EXPECT_THROW(Interactive::transformFlatComponentRef(Absyn::WILD{}), Failure);
}

TEST(InteractiveTraversal, FlatProgramOnceAndAgain) {
  instroad::resetCompiler();
  // One model puts dotted references into an array dimension, a modification, a statement, calls,
  // a connect and an array constructor, so a single run covers these places.
  const Absyn::Program p = parse(
      "model M Real x[a.b](start = c.d); algorithm x := a.b + 1; M.f(a.b); equation M.f(a.b); connect(a.b, c.d); "
      "y = {a.b, c.d + 1}; end M;");
  const Absyn::Program once = Interactive::transformFlatProgram(p);
  const std::string text = Dump::unparseStr(once);
  EXPECT_NE(text.find("x:=a.b + 1"), std::string::npos) << text;
  EXPECT_EQ(Interactive::transformFlatProgram(once), once);
  // The call statement of the algorithm names one identifier; the equation's keeps M.f.
  const auto& parts = once->classes.front()->body.as<Absyn::PARTS>().classParts;
  bool sawAlg = false, sawEq = false;
  for (const Absyn::ClassPart& part : parts) {
    if (const auto* a = part.is<Absyn::ALGORITHMS>()) {
      // Index 1 is the call, as the assignment to x is statement 0.
      const auto& call = a->contents[1].as<Absyn::ALGORITHMITEM>().algorithm_.as<Absyn::ALG_NORETCALL>();
      EXPECT_EQ(call.functionCall.as<Absyn::CREF_IDENT>().name, "M.f");
      sawAlg = true;
    }
    if (const auto* e = part.is<Absyn::EQUATIONS>()) {
      const auto& call = e->contents[0].as<Absyn::EQUATIONITEM>().equation_.as<Absyn::EQ_NORETCALL>();
      EXPECT_TRUE(call.functionName.is<Absyn::CREF_QUAL>());
      // Index 2 is the equation for y, after the call and the connect. Its first element is the
      // bare reference a.b, which is flattened; the second is the sum c.d + 1.
      const auto& arr = e->contents[2].as<Absyn::EQUATIONITEM>().equation_.as<Absyn::EQ_EQUALS>().rightSide.as<Absyn::ARRAY>();
      EXPECT_TRUE(arr.arrayExp[0].as<Absyn::CREF>().componentRef.is<Absyn::CREF_IDENT>());
      // Nested inside an element, the reference stays qualified.
      EXPECT_TRUE(arr.arrayExp[1].as<Absyn::BINARY>().exp1.as<Absyn::CREF>().componentRef.is<Absyn::CREF_QUAL>());
      sawEq = true;
    }
  }
  // The checks above sit inside conditions, so without this line a program that lost either
  // section would pass unnoticed.
  EXPECT_TRUE(sawAlg && sawEq);
  // A for-equation of two iterators cannot be transformed: the whole
  // transformation fails, so the caller keeps the program as parsed.
  testing::internal::CaptureStdout();
  // The loop sits in M inside P, so the failure has to travel outwards through both classes. The
  // captured text fixes the order of the messages and their number: part, class definition and
  // class, three times over.
  EXPECT_THROW(Interactive::transformFlatProgram(
                   parse("package P model M equation for i in 1:2, j in 1:2 loop x = 1; end for; end M; end P;")),
               Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Interactive.transformFlatPart failed\nInteractive.transformFlatClassDef failed\n"
            "Interactive.transformFlatClass failed\nInteractive.transformFlatPart failed\n"
            "Interactive.transformFlatClassDef failed\nInteractive.transformFlatClass failed\n"
            "Interactive.transformFlatPart failed\nInteractive.transformFlatClassDef failed\n"
            "Interactive.transformFlatClass failed\n");
}

}  // namespace
