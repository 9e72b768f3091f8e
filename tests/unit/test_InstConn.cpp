// Connecting connector variables on hand-built types and references: the
// rules of the connector check, valid connector types, the cases of
// connecting components (scalars, parameters, arrays, records, constrained
// records, outer connectors), inner/outer helpers and outer references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Inst.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "model/Error.hpp"

namespace {

using namespace DAE;
using DAE::Exp;
using Connect::Face;
using IO = Absyn::InnerOuter;
using Var_ = SCode::Variability;

// Builds a reference from dotted text, first part outermost: "a.b.c" becomes a holding b holding
// c. Only the last part is typed ET_REAL, the ones before it ET_OTHER. Subscripts are not parsed,
// so tests that need them build the reference by hand.
ComponentRef ref(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The index runs one step past the end, so that the last part is stored as if a dot followed it.
  // The size test must come first, before text[i] is read.
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '.') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  std::optional<ComponentRef> out;
  // Built from the last part backwards, because each qualified part holds the rest of the
  // reference and that rest must already exist.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (out) out = CREF_QUAL{*it, ET_OTHER{}, {}, *out};
    else out = CREF_IDENT{*it, ET_REAL{}, {}};
  }
  // Even an empty text yields one (empty) part, so a value is present here.
  return *out;
}
// The reference with its last part typed (arrays name their sizes there).
ComponentRef typedRef(const std::string& text, const ExpType& last) {
  // ref() types the last part ET_REAL, which carries no sizes; the given type replaces it.
  ComponentRef r = ref(text);
  return ::Exp::crefSetLastType(r, last);
}
std::string str(const ComponentRef& c) { return ::Exp::printComponentRefStr(c); }

Types::Type real() { return {Types::T_REAL{{}}, std::nullopt}; }
Types::Type integer() { return {Types::T_INTEGER{{}}, std::nullopt}; }
// The dimension added last is the outermost: array(2, array(3, real())) is a 2 by 3 matrix.
Types::Type array(long n, Types::Type elt) { return {Types::T_ARRAY{n, std::move(elt)}, std::nullopt}; }
// The missing size shows up as a colon in messages, as in "Real[:]".
Types::Type unknownArray(Types::Type elt) { return {Types::T_ARRAY{std::nullopt, std::move(elt)}, std::nullopt}; }
// The parameters are ordered by how often the tests set them, not as Types::Attributes orders its
// fields; the return statement puts them in place.
Types::Attributes attr(bool flow = false, Absyn::Direction dir = Absyn::Direction::BIDIR, bool stream = false,
                       Var_ var = Var_::VAR, IO io = IO::UNSPECIFIED) {
  return {flow, stream, SCode::Accessibility::READ_WRITE, var, dir, io};
}
Types::Var field(const std::string& n, Types::Type t, bool flow = false) {
  return {n, attr(flow), false, std::move(t), Types::UNBOUND{}};
}
// The class name goes both into the class state and into the type's path. The constraint pairs the
// path of an equality constraint function with the size of its result; a base makes the record
// extend another type, such as Real. With connector false the class is a plain model, which the
// connector checks refuse.
Types::Type record(const std::string& cls, std::vector<Types::Var> vars,
                   std::optional<std::pair<Absyn::Path, long>> constraint = std::nullopt,
                   std::optional<Types::Type> base = std::nullopt, bool connector = true) {
  // Both branches are converted to ClassInf::State by hand, since a conditional expression needs
  // one common type.
  ClassInf::State st = connector ? ClassInf::State(ClassInf::CONNECTOR{Absyn::IDENT{cls}, false})
                                 : ClassInf::State(ClassInf::MODEL{Absyn::IDENT{cls}});
  return {Types::T_COMPLEX{st, std::move(vars), std::move(base), std::move(constraint)},
          Absyn::Path(Absyn::IDENT{cls})};
}
// The potential v comes before the flow i. This order decides the order of the sets that the tests
// expect.
Types::Type pin() { return record("Pin", {field("v", real()), field("i", real(), true)}); }

// Each set as "E{a, b}" or "F{a+, b-}".
std::vector<std::string> shape(const Connect::Sets& sets) {
  // A plus stands for an inside face and a minus for an outside one; equality sets are printed
  // without faces. The sets come in list order, so tests that compare whole vectors also check the
  // order.
  std::vector<std::string> out;
  for (const auto& s : sets.setList.toVector()) {
    std::string t;
    if (auto e = s.is<Connect::EQU>()) {
      t = "E{";
      for (size_t i = 0; i < e->members.size(); ++i) t += (i ? ", " : "") + str(e->members[i].cref);
    } else {
      const auto& m = s.as<Connect::FLOW>().members;
      t = "F{";
      for (size_t i = 0; i < m.size(); ++i)
        t += (i ? ", " : "") + str(m[i].cref) + (m[i].face == Face::INSIDE ? "+" : "-");
    }
    out.push_back(t + "}");
  }
  return out;
}
using Lines = std::vector<std::string>;

// Options, print buffer and error queue outlive a single test, so they are reset both before and
// after each one; a failing test then leaves no messages or flags for the next.
class InstConnTest : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    ZubOptions::resetState();
    PrintBuffer::resetState();
    ErrorQueue::resetState();
  }
  // Every queued message's text, oldest first; empties the queue.
  static std::string messages() { return Error::printMessagesStr(); }

  // With no frames in it no name can be found, so faces depend on the form of the reference alone.
  Env::Env env{};
  InstanceHierarchy::InstanceHierarchy ih{};

  // Runs connectComponents on plain references, with defaults for what most tests leave alone. The
  // references carry no array sizes; tests whose result depends on sizes in the reference call
  // Inst::connectComponents themselves with typedRef().
  Inst::ConnectResult connect(const std::string& a, Face fa, const Types::Type& ta, Var_ va, const std::string& b,
                              Face fb, const Types::Type& tb, Var_ vb, bool flow, IO io1 = IO::UNSPECIFIED,
                              IO io2 = IO::UNSPECIFIED, const Connect::Sets& sets = Connect::emptySet,
                              const Prefix::Prefix& pre = Prefix::NOPRE{},
                              const ConnectionGraph::ConnectionGraph& graph = ConnectionGraph::EMPTY) {
    return Inst::connectComponents(Env::emptyCache(), env, ih, sets, pre, ref(a), fa, ta, va, ref(b), fb, tb, vb,
                                   flow, io1, io2, graph);
  }
};

TEST_F(InstConnTest, ConnectorCheckRules) {
  using D = Absyn::Direction;
  // One call of checkConnectTypes with its outcome. Acceptance and messages are separate, since
  // some pairs are reported and still accepted.
  struct Case {
    const char* what;
    std::string a, b;
    Types::Type ta, tb;
    Types::Attributes aa, ab;
    IO io1, io2;
    bool accepted;
    std::vector<std::string> texts;  // in the queued messages, in order
  };
  // No faces are passed in; the references decide them. The bare u is the class's own connector
  // and b.u belongs to a component, so two inputs may meet there, while a.u and b.u both lie in
  // components and are reported.
  std::vector<Case> cases{
      {"equal reals", "a.v", "b.v", real(), real(), attr(), attr(), IO::UNSPECIFIED, IO::UNSPECIFIED, true, {}},
      {"input of the class with an input of a component", "u", "b.u", real(), real(), attr(false, D::INPUT),
       attr(false, D::INPUT), IO::UNSPECIFIED, IO::UNSPECIFIED, true, {}},
      {"two inputs of components: reported, then accepted", "a.u", "b.u", real(), real(), attr(false, D::INPUT),
       attr(false, D::INPUT), IO::UNSPECIFIED, IO::UNSPECIFIED, true,
       {"Cannot connect two input variables while connecting a.u to b.u unless one of them is inside and the "
        "other outside connector."}},
      {"two outputs of components", "a.y", "b.y", real(), real(), attr(false, D::OUTPUT), attr(false, D::OUTPUT),
       IO::UNSPECIFIED, IO::UNSPECIFIED, true,
       {"Cannot connect two output variables while connecting a.y to b.y"}},
      {"flow to non-flow names the flow first", "a.v", "b.i", real(), real(), attr(), attr(true), IO::UNSPECIFIED,
       IO::UNSPECIFIED, false, {"Cannot connect flow component b.i to non-flow component a.v"}},
      {"stream to non-stream of equal type", "a.s", "b.s", real(), real(), attr(false, D::BIDIR, true), attr(),
       IO::UNSPECIFIED, IO::UNSPECIFIED, true, {}},
      {"arrays of different sizes", "a.x", "b.x", array(2, real()), array(3, real()), attr(), attr(),
       IO::UNSPECIFIED, IO::UNSPECIFIED, false, {"Unmatched dimension in equation connect(a.x, b.x)"}},
      {"two pure outer non-flow connectors: reported, then accepted", "a.v", "b.v", real(), real(), attr(), attr(),
       IO::OUTER, IO::OUTER, true, {"Illegal connecting two outer connectors in statement connect(a.v, b.v)"}},
      {"two pure outer flow connectors", "a.i", "b.i", real(), real(), attr(true), attr(true), IO::OUTER, IO::OUTER,
       false, {"Illegal connecting two outer connectors in statement connect(a.i, b.i)"}},
      {"records of different components", "a", "b", pin(), record("Other", {field("w", real())}), attr(), attr(),
       IO::UNSPECIFIED, IO::UNSPECIFIED, false,
       {"Incompatible components in connect statement: connect(a, b)\n- a has components {v, i}\n- b has "
        "components {w}"}},
  };
  for (const auto& c : cases) {
    // The check returns nothing useful here: refusal shows only as a Failure, so acceptance is the
    // absence of the exception.
    bool ok = true;
    try {
      Inst::checkConnectTypes(env, ih, ref(c.a), c.ta, c.aa, ref(c.b), c.tb, c.ab, c.io1, c.io2);
    } catch (const Failure&) {
      ok = false;
    }
    EXPECT_EQ(ok, c.accepted) << c.what;
    // Reading also empties the queue, so it happens once per case and the next case starts with no
    // messages.
    std::string got = messages();
    // Each search starts after the previous match, which makes the order of the texts count.
    size_t at = 0;
    for (const auto& t : c.texts) {
      size_t p = got.find(t, at);
      EXPECT_NE(p, std::string::npos) << c.what << ": " << got;
      if (p != std::string::npos) at = p + t.size();
    }
    // A case without texts demands silence, not merely that nothing expected was found.
    if (c.texts.empty()) {
      EXPECT_EQ(got, "") << c.what;
    }
  }
}

TEST_F(InstConnTest, ValidConnectorTypes) {
  // Array dimensions are peeled off until the element type decides, here a Real.
  EXPECT_NO_THROW(Inst::validConnector(array(2, array(3, real()))));
  EXPECT_NO_THROW(Inst::validConnector(pin()));
  EXPECT_EQ(messages(), "");
  Types::Type model = record("M", {field("x", real())}, std::nullopt, std::nullopt, false);
  EXPECT_THROW(Inst::validConnector(array(2, model)), Failure);
  // Each level reports its own refusal: the model M first, then the array M[2] around it. The
  // count is taken before messages() empties the queue.
  EXPECT_EQ(Error::getNumMessages(), 2);
  std::string got = messages();
  size_t first = got.find("Cannot connect objects of type M model, not a connector.");
  EXPECT_NE(first, std::string::npos) << got;
  // Searching from the first match proves that the element's message precedes the array's.
  EXPECT_NE(got.find("Cannot connect objects of type M model[2], not a connector.", first), std::string::npos) << got;
  // An enumeration is refused as well, and with a single message, since no array level surrounds
  // it.
  Types::Type e{Types::T_ENUM{std::nullopt, Absyn::IDENT{"E"}, {"a", "b"}, {}}, Absyn::Path(Absyn::IDENT{"E"})};
  EXPECT_THROW(Inst::validConnector(e), Failure);
  EXPECT_EQ(Error::getNumMessages(), 1);
}

TEST_F(InstConnTest, FacesOfReferences) {
  // A reference of one part names the class's own connector.
  EXPECT_EQ(Inst::componentFace(env, ih, ref("p")), Face::OUTSIDE);
  // A first part that cannot be found is a component's.
  EXPECT_EQ(Inst::componentFace(env, ih, ref("r.p")), Face::INSIDE);
  EXPECT_THROW(Inst::componentFace(env, ih, WILD{}), Failure);
  // The reference c.p, whose first part is typed as a connector; ref("c.p") would give that part
  // ET_OTHER instead.
  ComponentRef inConnector = CREF_QUAL{"c", ET_COMPLEX{Absyn::IDENT{"C"}, {}, ClassInf::CONNECTOR{Absyn::IDENT{"C"}, false}},
                                       {}, ref("p")};
  // This variant takes no environment and reads the face from the types stored in the reference.
  // In c.p the first part is itself a connector, so the reference stays outside; in m.c the first
  // part is not, so it is inside.
  EXPECT_EQ(Inst::componentFaceType(ref("p")), Face::OUTSIDE);
  EXPECT_EQ(Inst::componentFaceType(inConnector), Face::OUTSIDE);
  EXPECT_EQ(Inst::componentFaceType(ref("m.c")), Face::INSIDE);
  EXPECT_THROW(Inst::componentFaceType(WILD{}), Failure);
  // The reference m.c.p is cut after its first connector part, c, and keeps what stands before it.
  EXPECT_EQ(str(Inst::extractConnectorPrefix(CREF_QUAL{"m", ET_OTHER{}, {}, inConnector})), "m.c");
  // No part here is typed as a connector, so there is nowhere to cut and the call fails.
  EXPECT_THROW(Inst::extractConnectorPrefix(ref("m.c.v")), Failure);
}

TEST_F(InstConnTest, ScalarsFlowsAndParameters) {
  // One set holds both ends of the flow, each with the face it was passed with.
  Inst::ConnectResult r = connect("a.i", Face::INSIDE, real(), Var_::VAR, "b.i", Face::OUTSIDE, real(), Var_::VAR, true);
  EXPECT_EQ(shape(r.sets), Lines{"F{a.i+, b.i-}"});
  EXPECT_TRUE(r.dae.elements.empty());

  // The prefix of the instance, m, is put before both references when they enter the sets.
  Prefix::Prefix m = Prefix::prefixAdd("m", {}, Prefix::NOPRE{}, Var_::VAR);
  r = connect("a.v", Face::INSIDE, integer(), Var_::VAR, "b.v", Face::INSIDE, integer(), Var_::VAR, false, IO::UNSPECIFIED,
              IO::UNSPECIFIED, Connect::emptySet, m);
  EXPECT_EQ(shape(r.sets), Lines{"E{m.a.v, m.b.v}"});

  // Parameters agree through an assertion; the sets stay as they were.
  // Integers compare as Integers (typed as Reals under a Boolean operator
  // the code took 2 and 3 for equal); two Reals keep the Boolean operator
  // that simulation code reads as the comparison of the numbers.
  r = connect("a.k", Face::INSIDE, integer(), Var_::PARAM, "b.k", Face::INSIDE, integer(), Var_::CONST, false);
  // A parameter with a constant is handled like two parameters.
  EXPECT_EQ(r.sets, Connect::emptySet);
  ASSERT_EQ(r.dae.elements.size(), 1u);
  const ASSERT& as = r.dae.elements[0].as<ASSERT>();
  EXPECT_EQ(as.condition, Exp(RELATION{CREF{ref("a.k"), ET_INT{}}, EQUAL{ET_INT{}}, CREF{ref("b.k"), ET_INT{}}}));
  EXPECT_EQ(as.message, Exp(SCONST{"automatically generated from connect"}));
  r = connect("a.k", Face::INSIDE, real(), Var_::PARAM, "b.k", Face::INSIDE, real(), Var_::PARAM, false);
  ASSERT_EQ(r.dae.elements.size(), 1u);
  EXPECT_EQ(r.dae.elements[0].as<ASSERT>().condition,
            Exp(RELATION{CREF{ref("a.k"), ET_REAL{}}, EQUAL{ET_BOOL{}}, CREF{ref("b.k"), ET_REAL{}}}));
  // ... unless one lies in a removed conditional component.
  Connect::Sets deleted = Connect::addDeletedComponent(false, ref("b"), Connect::emptySet);
  // The reference b.k lies below the removed b, which is enough to drop the assertion. The result
  // is compared with the given sets rather than with the empty ones, because they still hold the
  // record of the removal.
  r = connect("a.k", Face::INSIDE, real(), Var_::PARAM, "b.k", Face::INSIDE, real(), Var_::PARAM, false,
              IO::UNSPECIFIED, IO::UNSPECIFIED, deleted);
  EXPECT_TRUE(r.dae.elements.empty());
  EXPECT_EQ(r.sets, deleted);
  // A parameter with a variable is an equality.
  r = connect("a.k", Face::INSIDE, real(), Var_::PARAM, "b.k", Face::INSIDE, real(), Var_::VAR, false);
  EXPECT_EQ(shape(r.sets), Lines{"E{a.k, b.k}"});
  EXPECT_EQ(messages(), "");
}

TEST_F(InstConnTest, TypesThatDoNotFit) {
  struct Case {
    const char* what;
    Types::Type ta, tb;
    bool flow;
    const char* types;
  };
  // Integers are refused only as flows; as potentials they connect, as the scalar test shows.
  // Arrays must have known and equal sizes, since they are connected element by element.
  std::vector<Case> cases{{"a Real with an Integer", real(), integer(), false, "Real and Integer"},
                          {"Integer flows", integer(), integer(), true, "Integer and Integer"},
                          {"flow arrays of an unknown first size", unknownArray(real()), array(2, real()), true,
                           "Real[:] and Real[2]"},
                          {"non-flow arrays of sizes 2 and 3", array(2, real()), array(3, real()), false,
                           "Real[2] and Real[3]"}};
  for (const auto& c : cases) {
    // The failure trace goes to standard output. Each capture must be ended by GetCapturedStdout
    // before the next begins, so both stand inside the loop.
    testing::internal::CaptureStdout();
    EXPECT_THROW(connect("a.x", Face::INSIDE, c.ta, Var_::VAR, "b.x", Face::INSIDE, c.tb, Var_::VAR, c.flow), Failure)
        << c.what;
    // One line, since the failure happens in the outermost call and not in a nested one for a
    // field.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-Inst.connectComponents failed\n") << c.what;
    std::string got = messages();
    EXPECT_NE(got.find(std::string("The type of variables a.x and b.x (") + c.types +
                       ") are inconsistent in connect equations"),
              std::string::npos)
        << c.what << ": " << got;
  }
}

TEST_F(InstConnTest, ArraysRecordsAndConstrainedRecords) {
  // For flow arrays of a basic type the size comes from the types, so plain references do; each of
  // the four elements gets its own set.
  Inst::ConnectResult r =
      connect("a.i", Face::INSIDE, array(4, real()), Var_::VAR, "b.i", Face::OUTSIDE, array(4, real()), Var_::VAR, true);
  // Element 1 stands first in the list here, unlike the arrays of pins below, where the last
  // element does.
  EXPECT_EQ(r.sets.setList.size(), 4u);
  EXPECT_EQ(shape(r.sets)[0], "F{a.i[1]+, b.i[1]-}");

  Types::Type m23 = array(2, array(3, real()));
  // The sizes 2 and 3 are also stored on the references.
  ExpType e23 = ET_ARRAY{ET_REAL{}, {2, 3}};
  r = Inst::connectComponents(Env::emptyCache(), env, ih, Connect::emptySet, Prefix::NOPRE{}, typedRef("a.x", e23),
                              Face::INSIDE, m23, Var_::VAR, typedRef("b.x", e23), Face::INSIDE, m23, Var_::VAR, false,
                              IO::UNSPECIFIED, IO::UNSPECIFIED, ConnectionGraph::EMPTY);
  // Two rows of three elements give 2 * 3 = 6 sets, and both subscripts go into one bracket, as in
  // a.x[1,1].
  EXPECT_EQ(r.sets.setList.size(), 6u);
  EXPECT_EQ(shape(r.sets)[0], "E{a.x[1,1], b.x[1,1]}");
  // Parameter arrays agree element by element through assertions, never
  // through equations.
  r = Inst::connectComponents(Env::emptyCache(), env, ih, Connect::emptySet, Prefix::NOPRE{}, typedRef("a.x", e23),
                              Face::INSIDE, m23, Var_::PARAM, typedRef("b.x", e23), Face::INSIDE, m23, Var_::PARAM,
                              false, IO::UNSPECIFIED, IO::UNSPECIFIED, ConnectionGraph::EMPTY);
  EXPECT_EQ(r.sets, Connect::emptySet);
  ASSERT_EQ(r.dae.elements.size(), 6u);
  // The last subscript runs fastest: assertion 0 compares [1,1] and assertion 5, the last of six,
  // [2,3].
  EXPECT_EQ(::Exp::printExpStr(r.dae.elements[0].as<ASSERT>().condition), "a.x[1,1] == b.x[1,1]");
  EXPECT_EQ(::Exp::printExpStr(r.dae.elements[5].as<ASSERT>().condition), "a.x[2,3] == b.x[2,3]");

  // A pin: the potential an equality, the flow a pair with both faces.
  r = connect("r1.n", Face::INSIDE, pin(), Var_::VAR, "p", Face::OUTSIDE, pin(), Var_::VAR, false);
  // The flow argument was false, yet i forms a flow set: for records each field's own attribute
  // decides. The field v is connected first but listed second, because a newer set stands before
  // an older one.
  EXPECT_EQ(shape(r.sets), (Lines{"F{r1.n.i+, p.i-}", "E{r1.n.v, p.v}"}));
  EXPECT_TRUE(r.dae.elements.empty());

  // Arrays of pins, element by element in index order.
  ExpType pins = ET_ARRAY{ET_OTHER{}, {3}};
  r = Inst::connectComponents(Env::emptyCache(), env, ih, Connect::emptySet, Prefix::NOPRE{}, typedRef("a.p", pins),
                              Face::INSIDE, array(3, pin()), Var_::VAR, typedRef("b.p", pins), Face::INSIDE,
                              array(3, pin()), Var_::VAR, false, IO::UNSPECIFIED, IO::UNSPECIFIED,
                              ConnectionGraph::EMPTY);
  // Elements are connected from 1 to 3 and each new set goes to the front, so element 3 is listed
  // first, and within each element the flow before the potential.
  EXPECT_EQ(shape(r.sets), (Lines{"F{a.p[3].i+, b.p[3].i+}", "E{a.p[3].v, b.p[3].v}", "F{a.p[2].i+, b.p[2].i+}",
                                  "E{a.p[2].v, b.p[2].v}", "F{a.p[1].i+, b.p[1].i+}", "E{a.p[1].v, b.p[1].v}"}));

  // Two empty connector arrays connect nothing, and end.
  r = connect("a.p", Face::INSIDE, array(0, pin()), Var_::VAR, "b.p", Face::INSIDE, array(0, pin()), Var_::VAR, false);
  EXPECT_EQ(r.sets, Connect::emptySet);
  EXPECT_TRUE(r.dae.elements.empty());
  // The step that walks over the array elements also returns the sets unchanged when there are no
  // elements.
  r = Inst::connectArrayComponents(Env::emptyCache(), env, ih, Connect::emptySet, Prefix::NOPRE{}, ref("a"),
                                   Face::INSIDE, pin(), Var_::VAR, ref("b"), Face::INSIDE, pin(), Var_::VAR, false,
                                   IO::UNSPECIFIED, IO::UNSPECIFIED, 0, 1, ConnectionGraph::EMPTY);
  EXPECT_EQ(r.sets, Connect::emptySet);

  // A record with an equality constraint: its fields, and one graph edge
  // whose breaking equation equates zeros with the constraint call.
  Types::Type frame = record("Frame", {field("v", real()), field("f", real(), true)},
                             std::make_pair(Absyn::Path(Absyn::IDENT{"eqc"}), 2L));
  // The constraint does not replace the fields: they still form their sets, and the graph edge
  // comes on top.
  r = connect("a.fr", Face::INSIDE, frame, Var_::VAR, "b.fr", Face::INSIDE, frame, Var_::VAR, false);
  EXPECT_EQ(shape(r.sets), (Lines{"F{a.fr.f+, b.fr.f+}", "E{a.fr.v, b.fr.v}"}));
  ASSERT_EQ(r.graph.connections.size(), 1u);
  const ConnectionGraph::Connection& edge = r.graph.connections.front();
  EXPECT_EQ(str(edge.cref1), "a.fr");
  ASSERT_EQ(edge.equations.size(), 1u);
  const EQUATION& breaking = edge.equations[0].as<EQUATION>();
  // The two zeros come from the size 2 given with the constraint path; the other side of the
  // equation is the call of eqc.
  EXPECT_EQ(breaking.lhs, ::Exp::makeRealArrayOfZeros(2));
  EXPECT_EQ(breaking.rhs.as<CALL>().path, Absyn::Path(Absyn::IDENT{"eqc"}));
  EXPECT_TRUE(r.graph.update);
  // A graph with updating switched off takes no edge, while the field sets are formed as before.
  r = connect("a.fr", Face::INSIDE, frame, Var_::VAR, "b.fr", Face::INSIDE, frame, Var_::VAR, false, IO::UNSPECIFIED,
              IO::UNSPECIFIED, Connect::emptySet, Prefix::NOPRE{}, ConnectionGraph::NOUPDATE_EMPTY);
  EXPECT_TRUE(r.graph.connections.empty());
  EXPECT_EQ(r.sets.setList.size(), 2u);

  // A record type that extends Real connects as a Real.
  Types::Type derived = record("Voltage", {}, std::nullopt, real());
  // The record has no fields of its own, so the connection works on its base type and yields one
  // equality of the whole references.
  r = connect("a.v", Face::INSIDE, derived, Var_::VAR, "b.v", Face::INSIDE, real(), Var_::VAR, false);
  EXPECT_EQ(shape(r.sets), Lines{"E{a.v, b.v}"});
}

TEST_F(InstConnTest, OuterConnectorsAreRecorded) {
  Prefix::Prefix m = Prefix::prefixAdd("m", {}, Prefix::NOPRE{}, Var_::VAR);
  struct Case {
    IO io1, io2;
    const char* r1;
    const char* r2;
  };
  // The side treated as outer keeps its bare name and the other side gets the prefix m. An inner
  // outer connector takes the role its partner leaves open: beside an outer one it counts as inner
  // and becomes m.c, beside an inner one it counts as outer and stays c.
  std::vector<Case> cases{{IO::OUTER, IO::UNSPECIFIED, "c", "m.x.p"},
                          {IO::INNEROUTER, IO::OUTER, "m.c", "x.p"},
                          {IO::INNEROUTER, IO::INNER, "c", "m.x.p"},
                          {IO::UNSPECIFIED, IO::OUTER, "m.c", "x.p"}};
  for (const auto& c : cases) {
    Inst::ConnectResult r = connect("c", Face::OUTSIDE, pin(), Var_::VAR, "x.p", Face::INSIDE, pin(), Var_::VAR, false,
                                    c.io1, c.io2, Connect::emptySet, m);
    // The connection is only recorded and no sets are formed, because the matching inner may be
    // declared further out.
    ASSERT_EQ(r.sets.outerConnections.size(), 1u);
    const Connect::OuterConnect& oc = r.sets.outerConnections[0];
    EXPECT_EQ(str(oc.ref1), c.r1);
    EXPECT_EQ(str(oc.ref2), c.r2);
    EXPECT_TRUE(r.sets.setList.empty());
  }
  // Only the outer half is dropped: a pure outer becomes unspecified, an inner outer keeps its
  // inner half.
  EXPECT_EQ(Inst::removeOuter(IO::OUTER), IO::UNSPECIFIED);
  EXPECT_EQ(Inst::removeOuter(IO::INNEROUTER), IO::INNER);
  EXPECT_EQ(Inst::removeOuter(IO::INNER), IO::INNER);
  // Only a pure inner is turned into an outer; inner outer already contains outer and stays.
  EXPECT_EQ(Inst::convertInnerOuterInnerToOuter(IO::INNER), IO::OUTER);
  EXPECT_EQ(Inst::convertInnerOuterInnerToOuter(IO::INNEROUTER), IO::INNEROUTER);
}

TEST_F(InstConnTest, RecordFieldsPairedByPosition) {
  Types::Type two = record("T", {field("a", real()), field("b", real())});
  Types::Type three = record("U", {field("a", real()), field("b", real()), field("c", real())});
  // The first two fields pair up, but c has no partner: lists of different length fail instead of
  // ignoring the rest.
  EXPECT_THROW(Inst::connectVars(Env::emptyCache(), env, ih, Connect::emptySet, ref("x"), Face::INSIDE,
                                 two.kind.as<Types::T_COMPLEX>().components, Var_::VAR, ref("y"), Face::INSIDE,
                                 three.kind.as<Types::T_COMPLEX>().components, Var_::VAR, IO::UNSPECIFIED,
                                 IO::UNSPECIFIED, ConnectionGraph::EMPTY),
               Failure);
  // Two empty lists are the end of the pairing and return the sets and an empty DAE unchanged.
  Inst::ConnectResult r = Inst::connectVars(Env::emptyCache(), env, ih, Connect::emptySet, ref("x"), Face::INSIDE, {},
                                            Var_::VAR, ref("y"), Face::INSIDE, {}, Var_::VAR, IO::UNSPECIFIED,
                                            IO::UNSPECIFIED, ConnectionGraph::EMPTY);
  EXPECT_EQ(r.sets, Connect::emptySet);
  EXPECT_EQ(r.dae, DAEUtil::emptyDae);

  // A field that no case takes is reported at each level, innermost first.
  Types::Type ints = record("I", {field("a", real()), field("b", integer(), true)});
  // Field a is a Real and connects; field b is an Integer flow, which connectComponents refuses.
  testing::internal::CaptureStdout();
  EXPECT_THROW(connect("x", Face::INSIDE, ints, Var_::VAR, "y", Face::INSIDE, ints, Var_::VAR, false), Failure);
  std::string out = testing::internal::GetCapturedStdout();
  // The first line comes from the call for field b, the second from the call for the whole record
  // that it fails through.
  EXPECT_EQ(out, "-Inst.connectComponents failed\n-Inst.connectComponents failed\n");
  std::string got = messages();
  size_t inner = got.find("The type of variables x.b and y.b (Integer and Integer)");
  EXPECT_NE(inner, std::string::npos) << got;
  EXPECT_NE(got.find("The type of variables x and y (", inner), std::string::npos) << got;
}

TEST_F(InstConnTest, ConnectionReferencesTakeTheNewTypes) {
  // The same name as ref("a.v") but with Integer types, so a replaced entry can be told from an
  // old one.
  ComponentRef typed = CREF_QUAL{"a", ET_INT{}, {}, CREF_IDENT{"v", ET_INT{}, {}}};
  Connect::Sets s = Connect::emptySet;
  s.connectionRefs = {ref("a.v"), ref("b.v"), ref("a.v")};
  Connect::Sets u = Inst::updateConnectionSetTypes(s, typed);
  // Entries are matched by name, not by type. Both copies of a.v are replaced in place, and
  // duplicates are not merged.
  ASSERT_EQ(u.connectionRefs.size(), 3u);
  EXPECT_EQ(u.connectionRefs[0], typed);
  EXPECT_EQ(u.connectionRefs[1], ref("b.v"));
  EXPECT_EQ(u.connectionRefs[2], typed);

  std::vector<SCode::Equation> eqs{
      SCode::EQUATION{SCode::EQ_CONNECT{Absyn::CREF_IDENT{"p", {}}, Absyn::CREF_IDENT{"q", {}}, std::nullopt},
                      std::nullopt}};
  Connect::Sets withRefs = Inst::addConnectionCrefs(u, eqs);
  // The two sides of connect(p, q) are added after the three references already there, 3 + 2 = 5.
  ASSERT_EQ(withRefs.connectionRefs.size(), 5u);
  EXPECT_EQ(str(withRefs.connectionRefs[3]), "p");
  EXPECT_EQ(str(withRefs.connectionRefs[4]), "q");
}

TEST_F(InstConnTest, OuterReferenceRewriting) {
  auto strip = [](const char* a, const char* b) {
    auto [x, y] = Inst::stripCommonCrefPart(ref(a), ref(b));
    return str(x) + " " + str(y);
  };
  // Equal leading parts are dropped from both references: a.b goes and c and d are left.
  EXPECT_EQ(strip("a.b.c", "a.b.d"), "c d");
  // The last part is kept even when everything is equal, since a reference cannot be empty.
  EXPECT_EQ(strip("a.b", "a.b"), "b b");
  // Comparison starts at the front, so the equal last part x does not count.
  EXPECT_EQ(strip("a.x", "b.x"), "a.x b.x");
  ComponentRef a1x = CREF_QUAL{"a", ET_OTHER{}, {INDEX{ICONST{1}}}, ref("x")};
  ComponentRef a2y = CREF_QUAL{"a", ET_OTHER{}, {INDEX{ICONST{2}}}, ref("y")};
  // Subscripts do not take part in the comparison: a[1] and a[2] count as the same part a.
  auto [x, y] = Inst::stripCommonCrefPart(a1x, a2y);
  EXPECT_EQ(str(x) + " " + str(y), "x y");

  // The second reference is cut after y, the last part of the first one; q and r are dropped. If
  // the name does not occur in it, as below, the call fails.
  EXPECT_EQ(str(Inst::extractCommonPart(ref("x.y"), ref("p.y.q.r"))), "p.y");
  EXPECT_THROW(Inst::extractCommonPart(ref("x.y"), ref("p.q")), Failure);

  // The first pair applies although the second source equals m.w exactly, because m.w is the
  // beginning of m.w.v. The result takes the path of top.w and marks its last name as a unique
  // outer.
  EXPECT_EQ(str(Inst::changeOuterReferences4(ref("m.w"), {ref("m.w.v"), ref("m.w")}, {ref("top.w"), ref("o.w")})),
            "top.$unique$outer$w");
  // No source fits z, and a missing match is a Failure rather than the unchanged reference.
  EXPECT_THROW(Inst::changeOuterReferences4(ref("z"), {ref("m.w")}, {ref("w")}), Failure);
  // A pair that would map w to itself fails too.
  EXPECT_THROW(Inst::changeOuterReferences4(ref("w"), {ref("w")}, {ref("w")}), Failure);

  // The outer reference comes first. The names must agree, and the scope of the inner must enclose
  // that of the outer: a encloses a.b.
  EXPECT_TRUE(Inst::isInnerOuterMatch(ref("a.b.w"), ref("a.w")));
  // Here the inner would lie deeper than the outer, so it is not visible from there.
  EXPECT_FALSE(Inst::isInnerOuterMatch(ref("w"), ref("a.w")));
  EXPECT_FALSE(Inst::isInnerOuterMatch(ref("a.w"), ref("a.v")));
}

}  // namespace

namespace {

using namespace DAE;
using IO = Absyn::InnerOuter;

// A public-looking Real component in which only the name, the inner/outer marking and the modifier
// vary between tests.
SCode::Element comp(const std::string& name, IO io, const SCode::Mod& mod = SCode::NOMOD{}) {
  return SCode::COMPONENT{name, io, false, false, false,
                          SCode::ATTR{{}, false, false, SCode::Accessibility::READ_WRITE, SCode::Variability::VAR,
                                      Absyn::Direction::BIDIR},
                          Absyn::TPATH{Absyn::IDENT{"Real"}, std::nullopt}, mod, std::nullopt, std::nullopt,
                          std::nullopt, std::nullopt, std::nullopt};
}
// A modifier that only marks which component it came from.
SCode::Mod finalMod() { return SCode::MOD{true, Absyn::Each::NON_EACH, {}, std::nullopt}; }
// Differs from NOMOD, so a test can tell whether the modifiers of the inner were found.
Types::Mod typedFinal() { return Types::MOD{true, Absyn::Each::NON_EACH, {}, std::nullopt}; }

// Builds a prefix from its parts: pre({"a", "b"}) stands for a.b. The part added last is the
// innermost, so the order of the list matters; an empty list gives NOPRE.
Prefix::Prefix pre(std::vector<std::string> outerFirst) {
  Prefix::Prefix p = Prefix::NOPRE{};
  for (const auto& n : outerFirst) p = Prefix::prefixAdd(n, {}, p, SCode::Variability::VAR);
  return p;
}

// A flat Real variable for the DAE; the text holds its full path, as in "a.b.w".
DAE::Element var(const std::string& text, IO io) {
  return VAR{ref(text), VarKind::VARIABLE, VarDirection::BIDIR, VarProtection::PUBLIC,
             Types::Type{Types::T_REAL{{}}, std::nullopt}, std::nullopt, {}, Flow::NON_CONNECTOR,
             Stream::NON_STREAM_CONNECTOR, emptyElementSource, std::nullopt, std::nullopt, io};
}

class InnerOuterTest : public InstConnTest {};

TEST_F(InnerOuterTest, InnerComponentsEnterTheHierarchy) {
  InstanceHierarchy::InstanceHierarchy h;
  // Not inner: nothing; inner: the first top instance is made.
  h = Inst::updateInstanceHierarchy(h, pre({"a"}), IO::UNSPECIFIED, {comp("w", IO::UNSPECIFIED), Types::NOMOD{}});
  EXPECT_TRUE(h.empty());
  h = Inst::updateInstanceHierarchy(h, Prefix::NOPRE{}, IO::INNER, {comp("w", IO::INNER, finalMod()), typedFinal()});
  ASSERT_EQ(h.size(), 1u);

  // An outer w inside a.b finds the inner w at the top through a.w, then w.
  auto found = Inst::lookupModificationsOnInner(h.front(), pre({"a", "b"}), "w");
  // The candidates for a.b are a.w and then w. Nothing is stored under a.w, so the search goes on
  // to the top's w and returns its modifiers.
  EXPECT_EQ(found.first, SCode::Mod(finalMod()));
  EXPECT_EQ(found.second, Types::Mod(typedFinal()));
  // A name no candidate holds, and the top prefix, give no modifiers.
  EXPECT_EQ(Inst::lookupModificationsOnInner(h.front(), pre({"a", "b"}), "z").first, SCode::Mod(SCode::NOMOD{}));
  // Without a prefix there is no enclosing instance to search, although the top itself holds w.
  EXPECT_EQ(Inst::lookupModificationsOnInner(h.front(), Prefix::NOPRE{}, "w").second, Types::Mod(Types::NOMOD{}));

  // The nearest enclosing instance's inner comes first: a.w for an outer in
  // a.b, not b.w of another branch or the top's w.
  InstanceHierarchy::InstanceHierarchy h1 =
      Inst::updateInstanceHierarchy(h, pre({"b"}), IO::INNER, {comp("w", IO::INNER), typedFinal()});
  // Entered without a modifier, so that a.w differs from both b.w and the top's w, which have
  // final ones.
  h1 = Inst::updateInstanceHierarchy(h1, pre({"a"}), IO::INNER, {comp("w", IO::INNER), Types::NOMOD{}});
  // Names the inner that an outer w in the given instance refers to, or "none".
  auto innerOf = [&](std::vector<std::string> outerFirst) {
    std::optional<ComponentRef> r = Inst::innerDeclarationOf(h1.front(), pre(std::move(outerFirst)), "w");
    return r ? ::Exp::printComponentRefStr(*r) : std::string("none");
  };
  EXPECT_EQ(innerOf({"a", "b"}), "a.w");
  // The empty modifier can only come from a.w, so both lookups pick the same declaration.
  EXPECT_EQ(Inst::lookupModificationsOnInner(h1.front(), pre({"a", "b"}), "w").second, Types::Mod(Types::NOMOD{}));
  EXPECT_EQ(innerOf({"b", "a"}), "b.w");
  // Nothing is stored under c, so c.w is skipped and the top's w is found.
  EXPECT_EQ(innerOf({"c", "a"}), "w");

  // The first candidate found ends the search, even when it is not inner.
  InstanceHierarchy::InstanceHierarchy h2 =
      Inst::updateInstanceHierarchy(h, pre({"a"}), IO::INNER, {comp("w", IO::UNSPECIFIED), Types::NOMOD{}});
  // The separate INNER argument let a.w into the hierarchy, while the component itself is not
  // marked inner. The search stops at it and gives no modifiers, instead of going on to the final
  // one at the top.
  EXPECT_EQ(Inst::lookupModificationsOnInner(h2.front(), pre({"a", "b"}), "w").first, SCode::Mod(SCode::NOMOD{}));

  // An outer component takes its inner's modifiers; others keep theirs.
  auto [smod, mod] = Inst::handleOuterWithModificationOnInner(Env::emptyCache(), env, h, pre({"a"}), "w", IO::OUTER,
                                                              SCode::NOMOD{}, Types::NOMOD{}, false);
  EXPECT_EQ(smod, SCode::Mod(finalMod()));
  auto kept = Inst::handleOuterWithModificationOnInner(Env::emptyCache(), env, h, pre({"a"}), "w", IO::INNER,
                                                       finalMod(), Types::NOMOD{}, false);
  EXPECT_EQ(kept.first, SCode::Mod(finalMod()));
  // The top's w has a final modifier, but an inner outer component is itself an inner and keeps
  // its own empty one.
  auto innerOuter = Inst::handleOuterWithModificationOnInner(Env::emptyCache(), env, h, pre({"a"}), "w",
                                                             IO::INNEROUTER, SCode::NOMOD{}, Types::NOMOD{}, false);
  EXPECT_EQ(innerOuter.first, SCode::Mod(SCode::NOMOD{}));

  // Something other than a component is refused, with its text.
  testing::internal::CaptureStdout();
  EXPECT_THROW(Inst::updateInstanceHierarchy(h, pre({"a"}), IO::INNER,
                                             {SCode::IMPORT{Absyn::QUAL_IMPORT{Absyn::IDENT{"P"}}}, Types::NOMOD{}}),
               Failure);
  // Finding the text at position 0 tests that the output starts with it; the printed element that
  // follows is left open.
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Inst.updateInstanceHierarchy failure for: a.UNKNOWN element: ", 0),
            0u);
}

TEST_F(InnerOuterTest, OuterComponentsKeepOnlyTheirVariables) {
  // One variable and one equation, so the size of the result tells which part was kept.
  DAElist dae{{var("w", IO::OUTER), EQUATION{CREF{ref("w"), ET_REAL{}}, RCONST{1.0}, emptyElementSource}},
              DAEUtil::avlTreeNew()};
  ConnectionGraph::ConnectionGraph before = ConnectionGraph::EMPTY;
  ConnectionGraph::ConnectionGraph after = ConnectionGraph::addBranch(before, ref("x"), ref("y"));
  // The graph after the component was instantiated comes first, the one from before it second.
  auto [outer, g1] = Inst::handleInnerOuterEquations(IO::OUTER, dae, after, before);
  EXPECT_EQ(outer.elements.size(), 1u);
  // The branch that the outer component added is dropped with its equation, as both belong to the
  // inner declaration.
  EXPECT_EQ(g1, before);
  auto [inner, g2] = Inst::handleInnerOuterEquations(IO::INNER, dae, after, before);
  // For anything that is not outer, here an inner, the DAE and the newer graph pass through
  // unchanged.
  EXPECT_EQ(inner, dae);
  EXPECT_EQ(g2, after);
}

TEST_F(InnerOuterTest, MissingInnerDeclarations) {
  // An outer w below the top finds the inner w declared there.
  std::vector<DAE::Element> inners{var("w", IO::INNER), var("m.v", IO::INNER)};
  EXPECT_NO_THROW(Inst::checkMissingInnerDecl2(var("a.b.w", IO::OUTER), inners));
  // The scope m of the inner m.v encloses m.x, so the inner need not stand at the top.
  EXPECT_NO_THROW(Inst::checkMissingInnerDecl2(var("m.x.v", IO::OUTER), inners));
  EXPECT_EQ(messages(), "");
  EXPECT_THROW(Inst::checkMissingInnerDecl2(var("a.z", IO::OUTER), inners), Failure);
  EXPECT_NE(messages().find("No corresponding 'inner' declaration found for component a.z declared as 'outer '."),
            std::string::npos);
  // Two inner candidates: refused without a message.
  std::vector<DAE::Element> two{var("w", IO::INNER), var("a.w", IO::INNER)};
  // Both w and a.w lie in scopes that enclose a.b, and the check does not choose the nearer one.
  EXPECT_THROW(Inst::checkMissingInnerDecl2(var("a.b.w", IO::OUTER), two), Failure);
  EXPECT_EQ(messages(), "");
}

TEST_F(InnerOuterTest, OuterConnectionsRenamedToInnerReferences) {
  // Both ends are outer, and both have a matching source below once the prefix m is put before
  // them: m.c and m.d.
  Connect::OuterConnect both{pre({"m"}), ref("c"), IO::OUTER, Connect::Face::OUTSIDE, ref("d"), IO::OUTER,
                             Connect::Face::OUTSIDE, emptyElementSource};
  Connect::OuterConnect none = both;
  // A copy in which neither end is outer, to show that such a connection is passed over.
  none.innerOuter1 = none.innerOuter2 = IO::UNSPECIFIED;
  std::vector<Connect::OuterConnect> out = Inst::changeOuterReferences3(
      {both, none}, VarTransform::emptyReplacements(), {ref("m.c"), ref("m.d")}, {ref("top.c"), ref("top.d")});
  ASSERT_EQ(out.size(), 2u);
  // Only the first of two outer references is rewritten.
  EXPECT_EQ(str(out[0].ref1), "top.$unique$outer$c");
  // The rewritten end now names the inner declaration, so its marking changes along with the
  // reference.
  EXPECT_EQ(out[0].innerOuter1, IO::INNER);
  // The second end stays as it was, although m.d is among the sources.
  EXPECT_EQ(str(out[0].ref2), "d");
  EXPECT_EQ(out[0].innerOuter2, IO::OUTER);
  EXPECT_EQ(out[1], none);
}

}  // namespace

namespace {

using namespace DAE;
using IO = Absyn::InnerOuter;

// Like field(), but with the inner/outer marking that the lookup of an inner connector needs.
Types::Var tv(const std::string& n, Types::Type t, bool flow = false, IO io = IO::UNSPECIFIED) {
  return {n, Types::Attributes{flow, false, SCode::Accessibility::READ_WRITE, SCode::Variability::VAR,
                               Absyn::Direction::BIDIR, io},
          false, std::move(t), Types::UNBOUND{}};
}

class OuterConnectionsTest : public InstConnTest {
 protected:
  // Opens one named scope on an empty environment. Each variable brings the environment of its own
  // type, so that a lookup of x.p can step from x into its components.
  static Env::Env scopeOf(const std::string& name, const std::vector<std::pair<Types::Var, Env::Env>>& vars) {
    Env::Env e = Env::openScope(Env::emptyEnv, false, name);
    // Extending returns a new environment, so the result must be assigned back, or the variable
    // would be lost.
    for (const auto& [v, inner] : vars) e = Env::extendFrameV(e, v, std::nullopt, Env::InstStatus::TYPED, inner);
    return e;
  }
  // A class with an inner pin c and a component x with a pin p.
  Env::Env innerScope() {
    Types::Type p = pin();
    // The fields of a pin are Reals without components of their own, hence the empty environments.
    Env::Env pinEnv = scopeOf("Pin", {{tv("v", real()), Env::emptyEnv}, {tv("i", real(), true), Env::emptyEnv}});
    // X is a model and not a connector, which makes x.p a connector inside a component.
    Types::Type xt = record("X", {tv("p", p)}, std::nullopt, std::nullopt, false);
    Env::Env xEnv = scopeOf("X", {{tv("p", p), pinEnv}});
    return scopeOf("Top", {{tv("c", p, false, IO::INNER), pinEnv}, {tv("x", xt), xEnv}});
  }
};

TEST_F(OuterConnectionsTest, ResolvedWhereTheInnerIsVisible) {
  // The existing sets already join the inner c with y: first the flow, then the potential.
  Connect::Sets s = Connect::addFlow(Connect::emptySet, ref("c.i"), Face::INSIDE, ref("y.i"), Face::INSIDE,
                                     emptyElementSource);
  s = Connect::addEqu(s, ref("c.v"), ref("y.v"), emptyElementSource);
  // An outer c from some component, connected to x.p; both names can be found in innerScope().
  Connect::OuterConnect oc{Prefix::NOPRE{}, ref("c"), IO::OUTER, Face::OUTSIDE, ref("x.p"), IO::UNSPECIFIED,
                           Face::INSIDE, emptyElementSource};
  // Neither q nor r is declared in innerScope(), so this connection cannot be resolved there.
  Connect::OuterConnect elsewhere{Prefix::NOPRE{}, ref("q"), IO::OUTER, Face::OUTSIDE, ref("r.p"), IO::UNSPECIFIED,
                                  Face::INSIDE, emptyElementSource};
  Inst::OuterConnectionsResult r = Inst::retrieveOuterConnections2(Env::emptyCache(), innerScope(), ih, Prefix::NOPRE{},
                                                                   {oc, elsewhere}, s.setList, {}, false);
  // The result holds only the list of sets, while shape() takes a whole Connect::Sets; the list is
  // put into a copy.
  Connect::Sets out = s;
  out.setList = r.sets;
  // The sets that hold c are extended rather than new ones made: x.p joins at the front, and the
  // older members keep their order and faces. Both fields of the pin are treated, though the
  // recorded connection names only c and x.p.
  EXPECT_EQ(shape(out), (Lines{"E{x.p.v, c.v, y.v}", "F{x.p.i+, c.i+, y.i+}"}));
  // The connection whose names are not found here climbs on, as it was.
  ASSERT_EQ(r.outerConnects.size(), 1u);
  EXPECT_EQ(r.outerConnects[0], elsewhere);
  EXPECT_TRUE(r.extra.empty());

  // No set holds the inner connector: the connection forms new sets after
  // the existing ones, with the faces its references give (c is the
  // class's own connector, outside).
  Connect::Sets other = Connect::addEqu(Connect::emptySet, ref("k"), ref("l"), emptyElementSource);
  r = Inst::retrieveOuterConnections2(Env::emptyCache(), innerScope(), ih, Prefix::NOPRE{}, {oc}, other.setList, {},
                                      false);
  out.setList = r.sets;
  // The set of k and l has nothing to do with c and stays first. The new flow set shows c as
  // outside and x.p as inside, whereas above c.i kept the inside face it was stored with.
  EXPECT_EQ(shape(out), (Lines{"E{k, l}", "F{c.i-, x.p.i+}", "E{c.v, x.p.v}"}));
  EXPECT_TRUE(r.outerConnects.empty());

  // Nothing recorded: nothing changes.
  r = Inst::retrieveOuterConnections2(Env::emptyCache(), innerScope(), ih, Prefix::NOPRE{}, {}, s.setList, {ref("z")},
                                      true);
  EXPECT_EQ(r.sets, s.setList);
  // The reference z that was passed in is handed back.
  EXPECT_EQ(r.connectionRefs.size(), 1u);
}

}  // namespace
