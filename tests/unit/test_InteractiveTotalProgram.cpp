// The total program of a model under usedep: the dependency collection of
// class bodies and the extraction of the classes the model reaches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstRoad.hpp"
#include "frontend/Ceval/compiled.hpp"
#include "model/Dump.hpp"
#include "frontend/Inst.hpp"
#include "frontend/SCodeUtil.hpp"
#include "interactive/Interactive/dependencies.hpp"
#include "parser/Parser.hpp"

namespace {

using instroad::pathOf;

Absyn::Program parse(const std::string& text) {
  auto [program, status] = Parser::parseString(text);
  EXPECT_EQ(status, "Ok") << text;
  return program;
}

std::string names(const Absyn::Program& p) {
  std::string out;
  for (const Absyn::Class& c : p->classes) out += (out.empty() ? "" : ",") + c->name;
  return out;
}

// The uses the collection records for one top-level class, as "p -> {...}"
// lines of the table.
std::string uses(const Absyn::Program& program, const std::string& cls) {
  const SCode::Program scode = SCodeUtil::translateAbsyn2SCode(program);
  const Env::Env env = Inst::makeEnvFromProgram(Env::emptyCache(), scode, Absyn::IDENT{""}).second;
  const Absyn::Class c = Interactive::getPathedClassInProgram(pathOf(cls), program);
  const Env::Env classEnv = Interactive::getClassEnvNoElaborationScope(program, pathOf(cls), env);
  const AbsynDep::Depends d = Interactive::buildClassDependsInClassDef(
      c->body, pathOf(cls), Absyn::IDENT{cls}, AbsynDep::emptyDepends(), program, classEnv);
  std::string out;
  for (const auto& e : AbsynDep::avlTreeToList(d.uses)) out += (out.empty() ? "" : "\n") + AbsynDep::printKeyValueTupleStr(e);
  return out;
}

const char* const library = R"(
package P
  constant Real c = 2;
  function f input Real x; output Real y; algorithm y := g(x); end f;
  function g input Real x; output Real y; algorithm y := 2*x; end g;
  model A Real v = c; end A;
end P;
model U Real u; end U;
model X Y y; end X;
model Y X x; end Y;
model M P.A a; Real z = P.f(P.c); end M;
)";

TEST(InteractiveTotalProgram, WithoutFlagTheWholeProgram) {
  instroad::resetCompiler();
  const Absyn::Program p = parse(library);
  EXPECT_EQ(Interactive::getTotalProgram(pathOf("M"), p), p);
}

TEST(InteractiveTotalProgram, ClassesTheModelReaches) {
  instroad::resetCompiler({"+d=usedep"});
  const Absyn::Program p = parse(library);
  // U and the cycle X, Y are not reached; the model comes last.
  EXPECT_EQ(names(Interactive::getTotalProgram(pathOf("M"), p)), "P,M");
  // Two classes that use each other are each collected once.
  EXPECT_EQ(names(Interactive::getTotalProgram(pathOf("X"), p)), "Y,X");
  const Absyn::Program qualified = Interactive::getTotalProgram(pathOf("P.A"), p);
  EXPECT_EQ(qualified->classes.back()->name, "P_A");
  EXPECT_NE(Dump::unparseStr(qualified).find("extends P.A;"), std::string::npos) << Dump::unparseStr(qualified);
  EXPECT_EQ(Interactive::getTotalProgram(Absyn::FULLYQUALIFIED{pathOf("M")}, p), p);
  instroad::takeMessages();
}

// Classes found by path as the stored program's lookup finds them: sections
// from the last to the first (of two local classes of one name the later
// section's), local classes of nested packages, package constants. The
// extraction lists the classes kept last to first, the model last.
TEST(InteractiveTotalProgram, ClassesFoundByPath) {
  instroad::resetCompiler({"+d=usedep"});
  const Absyn::Program p = parse(R"(
package P
  model A U u; end A;
  package Inner
    model B W w; end B;
    constant Real k = 3;
  end Inner;
protected
  model A V v; end A;
end P;
model U Real u; end U;
model V Real v; end V;
model W Real w; end W;
model M P.A a; P.Inner.B b; end M;
model N Real x = P.Inner.k; end N;
)");
  EXPECT_EQ(names(Interactive::getTotalProgram(pathOf("M"), p)), "W,V,P,M");
  EXPECT_EQ(names(Interactive::getTotalProgram(pathOf("P.Inner.B"), p)), "W,P,P_Inner_B");
  EXPECT_EQ(names(Interactive::getTotalProgram(pathOf("N"), p)), "P,N");
  instroad::takeMessages();
}

TEST(InteractiveTotalProgram, UsesOfOneClass) {
  instroad::resetCompiler();
  const Absyn::Program p = parse(R"(
package P
  function f input Real x; output Real y; algorithm y := x; end f;
  function g input Real x; output Real y; algorithm y := x; end g;
  constant Real k = 1;
  class E extends ExternalObject; end E;
end P;
model M
  Real x;
  Real w[2];
equation
  if x > P.k then x = P.f(P.g(1)); else x = 0; end if;
  w = {P.f(1), 2};
  connect(a, b);
  der(x) = w[1];
end M;
)");
  // Local names record nothing (der, not found, is qualified by the scope),
  // called functions are recorded after their
  // arguments, and the equation after an if-equation comes before its
  // condition.
  EXPECT_EQ(uses(p, "M"),
            "M -> {P.k,M.der,P.f,P.g,Real}");
  EXPECT_EQ(uses(p, "P.E"), "P.E -> {P.E.destructor,P.E.constructor}");
  instroad::takeMessages();
}

}  // namespace
