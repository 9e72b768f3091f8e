// Prefixing the parameter references of a small flat model.
#include <gtest/gtest.h>

#include "ExpTestTrees.hpp"
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/ModUtil.hpp"

namespace {

using namespace exptest;

// Without a third argument the variable has no binding, and such an element must not be given to
// bindingText. The type is Real for each variable, also where the binding is an Integer literal
// such as 2.
Element var(const std::string& name, VarKind kind, std::optional<DAE::Exp> binding = std::nullopt) {
  return VAR{id(name), kind, VarDirection::BIDIR, VarProtection::PUBLIC,
             Types::Type{Types::T_REAL{}, std::nullopt}, std::move(binding), {},
             Flow::NON_CONNECTOR, Stream::NON_STREAM_CONNECTOR, DAE::emptyElementSource,
             std::nullopt, std::nullopt, Absyn::InnerOuter::UNSPECIFIED};
}

Element equation(DAE::Exp lhs, DAE::Exp rhs) { return EQUATION{std::move(lhs), std::move(rhs), DAE::emptyElementSource}; }

// Requires a VAR that has a binding, because the optional is dereferenced unchecked.
std::string bindingText(const Element& e) { return Exp::printExpStr(*e.as<VAR>().binding); }
std::string equationText(const Element& e) {
  const EQUATION& q = e.as<EQUATION>();
  return Exp::printExpStr(q.lhs) + " = " + Exp::printExpStr(q.rhs);
}

TEST(ModUtilPrefix, ParametersOfASmallFlatModel) {
  DAE::Exp k = cr("k"), x = cr("x"), y = cr("y");
  Algorithm::Statement readsK = Algorithm::STMT_ASSIGN{tReal(), x, k};
  // The expectations below address these elements by position, so a new element belongs at the end
  // or the indices must move with it.
  std::vector<Element> elements = {
      var("k", VarKind::PARAM, ic(2)),
      var("x", VarKind::VARIABLE),
      var("y", VarKind::VARIABLE),
      equation(x, mul(k, y)),
      var("z", VarKind::VARIABLE, add(k, ic(1))),
      equation(x, call("f", {k})),
      equation(x, ASUB{cr("v"), {k}}),
      ALGORITHM{Algorithm::ALGORITHM{{readsK}}, DAE::emptyElementSource},
      // k.a is compared as a whole: it is not the parameter k.
      equation(x, cr(qual("k", id("a")))),
  };
  DAElist dae{elements, DAEUtil::emptyDae.functions};
  DAElist out = ModUtil::stringPrefixParams(dae);
  // Ends the test on a size mismatch, before the indexed reads below could run past the end.
  ASSERT_EQ(out.elements.size(), elements.size());
  EXPECT_EQ(bindingText(out.elements[0]), "2");
  EXPECT_EQ(equationText(out.elements[3]), "x = params->k * y");
  // Bindings are rewritten like equations: k + 1 refers to the parameter declared first in this
  // list.
  EXPECT_EQ(bindingText(out.elements[4]), "params->k + 1");
  EXPECT_EQ(equationText(out.elements[5]), "x = f(params->k)");
  // The subscript of an ASUB is left as it was, so k stays plain here although the call argument
  // above was prefixed.
  EXPECT_EQ(equationText(out.elements[6]), "x = v[k]");
  // Algorithm sections come back unchanged: the statement in readsK still reads plain k.
  EXPECT_EQ(out.elements[7], elements[7]);
  EXPECT_EQ(equationText(out.elements[8]), "x = k.a");
  EXPECT_EQ(out.functions, dae.functions);
}

TEST(ModUtilPrefix, FunctionsAndComponentsUseTheirOwnElements) {
  DAE::Exp k = cr("k"), p = cr("p"), x = cr("x");
  // One body serves both functions and the component. It declares p but not k, so each use shows
  // which element list the parameter lookup searches.
  std::vector<Element> body = {var("p", VarKind::PARAM), equation(x, add(p, k))};
  Types::Type ft{Types::T_FUNCTION{{}, {Types::T_REAL{}, std::nullopt}, InlineType::NORMAL_INLINE}, std::nullopt};
  Element plain = FUNCTION{path("f"), {FUNCTION_DEF{body}}, ft, false, InlineType::NORMAL_INLINE,
                           DAE::emptyElementSource};
  ExternalDecl decl{"f_ext", {}, NOEXTARG{}, "C", std::nullopt};
  // The inline type of an external function is the one that changes: AFTER_INDEX_INLINE here is
  // expected as NO_INLINE in the result, while the plain function keeps NORMAL_INLINE.
  Element external = FUNCTION{path("g"), {FUNCTION_EXT{body, decl}}, ft, false, InlineType::AFTER_INDEX_INLINE,
                              DAE::emptyElementSource};
  std::vector<Element> top = {var("k", VarKind::PARAM), plain, external, COMP{"c", body, DAE::emptyElementSource}};
  DAElist out = ModUtil::stringPrefixParams(DAElist{top, DAEUtil::emptyDae.functions});
  // Inside, the body's own parameter p is found; the model's k is not.
  const FUNCTION& f = out.elements[1].as<FUNCTION>();
  EXPECT_EQ(equationText(f.definitions[0].as<FUNCTION_DEF>().body[1]), "x = params->p + k");
  EXPECT_EQ(f.inlineType, InlineType::NORMAL_INLINE);
  const FUNCTION& g = out.elements[2].as<FUNCTION>();
  EXPECT_EQ(equationText(g.definitions[0].as<FUNCTION_EXT>().body[1]), "x = params->p + k");
  EXPECT_EQ(g.inlineType, InlineType::NO_INLINE);
  EXPECT_EQ(equationText(out.elements[3].as<COMP>().elements[1]), "x = params->p + k");
  // The prefix goes on the first identifier only, so p.q becomes params->p.q and the rest of the
  // reference is kept.
  EXPECT_EQ(ModUtil::stringPrefixCref("params->", qual("p", id("q"))), qual("params->p", id("q")));
  EXPECT_FALSE(succeeds([] { ModUtil::stringPrefixCref("params->", WILD{}); }));
  // No element of top declares x, and the lookup answers an unknown name with a failure, not with
  // false. A caller has to handle that case apart from a variable that is found but is no
  // parameter.
  EXPECT_FALSE(succeeds([&] { ModUtil::isParameterDaelist(id("x"), top); }));
}

}  // namespace
