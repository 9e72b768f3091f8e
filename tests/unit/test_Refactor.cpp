// The graphical annotation conversion, on annotations parsed from text and
// compared by their printed text with blanks removed.
#include "interactive/Refactor.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/Dump.hpp"
#include "interactive/Interactive/variables.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "InstRoad.hpp"

namespace {

using Refactor::Args;

// Drops blanks, newlines and tabs everywhere, inside quoted strings as well. Expected texts must
// therefore go through it too, and a test built on it cannot notice a change in spacing.
std::string noBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\n' && c != '\t') out += c;
  return out;
}

// Joins the arguments in list order with bare commas, so comparisons on the result are sensitive
// to order. An empty list gives the empty string, which the style tests use to show that
// everything was removed.
std::string print(const Args& args) {
  std::string out;
  for (const Absyn::ElementArg& a : args) out += (out.empty() ? "" : ",") + Dump::unparseElementArgStr(a);
  return noBlanks(out);
}

// The status check is non-fatal: after a syntax error the test goes on with whatever program came
// back. Callers that take `classes.front()` need text with at least one class, while `parse("")`
// supplies a program without classes.
Absyn::Program parse(const std::string& text) {
  auto [program, status] = Parser::parseString(text);
  EXPECT_EQ(status, "Ok") << text;
  return program;
}

// The arguments of the first annotation item of `model M annotation(args); end M;`.
Args classAnnotation(const Absyn::Class& cls) {
  // Looks at public sections only and stops at the first annotation item, so a second one in the
  // same class is ignored. The class body must be made of parts.
  for (const Absyn::ClassPart& part : cls->body.as<Absyn::PARTS>().classParts)
    if (const auto* p = part.is<Absyn::PUBLIC>())
      for (const Absyn::ElementItem& item : p->contents)
        if (const auto* a = item.is<Absyn::ANNOTATIONITEM>()) return a->annotation_.elementArgs;
  // Records the failure without stopping the test; the empty list then lets the caller finish and
  // show its own mismatch.
  ADD_FAILURE() << "no annotation item";
  return {};
}

// Wraps loose arguments in a tiny model so that the real parser builds them. Style attributes such
// as `color=3, fillColor=7` go through it as well, since the grammar accepts them as annotation
// arguments wherever they would normally be nested.
Args parseClassAnn(const std::string& args) {
  // The parsed program is a temporary that lives until the end of this statement; the arguments
  // are returned by value, so nothing refers to it afterwards.
  return classAnnotation(parse("model M annotation(" + args + "); end M;")->classes.front());
}

// The annotation of the first equation of `model M equation x = y annotation(args); end M;`.
Args equationAnnotation(const Absyn::Class& cls) {
  // Reads the first item of the first equation section. That item must be an equation with a
  // comment and an annotation, because both are dereferenced without a check.
  for (const Absyn::ClassPart& part : cls->body.as<Absyn::PARTS>().classParts)
    if (const auto* p = part.is<Absyn::EQUATIONS>())
      return p->contents.front().as<Absyn::EQUATIONITEM>().comment->annotation_->elementArgs;
  ADD_FAILURE() << "no equation";
  return {};
}

// The annotation of the component named `name` of a class.
Args componentAnnotation(const Absyn::Class& cls, const std::string& name) {
  // One element can declare several components, as in `K k1 ..., k2 ...`, so the inner loop goes
  // through each item of the declaration. The component that matches must carry an annotation.
  for (const Absyn::ClassPart& part : cls->body.as<Absyn::PARTS>().classParts)
    if (const auto* p = part.is<Absyn::PUBLIC>())
      for (const Absyn::ElementItem& item : p->contents)
        if (const auto* e = item.is<Absyn::ELEMENTITEM>())
          if (const auto* el = e->element.is<Absyn::ELEMENT>())
            if (const auto* c = el->specification.is<Absyn::COMPONENTS>())
              for (const Absyn::ComponentItem& ci : c->components)
                if (ci.component.name == name) return ci.comment->annotation_->elementArgs;
  ADD_FAILURE() << "no component " << name;
  return {};
}

// The result refers into the vector passed in. With a temporary vector the caller has to copy the
// class in the same statement, as ComponentPlacements does when it fetches M.
const Absyn::Class& classNamed(const std::vector<Absyn::Class>& classes, const std::string& name) {
  for (const Absyn::Class& c : classes)
    if (c->name == name) return c;
  // Throws where the other helpers return an empty value, because a reference needs an existing
  // class to refer to.
  throw std::runtime_error("no class " + name);
}

// Collects the classes declared directly in public sections, in source order and without
// descending into them. WalkOverClasses relies on that order when it takes the last one.
std::vector<Absyn::Class> localClasses(const Absyn::Class& cls) {
  std::vector<Absyn::Class> out;
  for (const Absyn::ClassPart& part : cls->body.as<Absyn::PARTS>().classParts)
    if (const auto* p = part.is<Absyn::PUBLIC>())
      for (const Absyn::ElementItem& item : p->contents)
        if (const auto* e = item.is<Absyn::ELEMENTITEM>())
          if (const auto* el = e->element.is<Absyn::ELEMENT>())
            if (const auto* cd = el->specification.is<Absyn::CLASSDEF>()) out.push_back(cd->class_);
  return out;
}

class RefactorTest : public testing::Test {
 protected:
  // Runs before each test body, so a test does not depend on which tests ran earlier in the same
  // process.
  void SetUp() override { instroad::resetCompiler(); }
};

// One table entry: annotation arguments as source text and the text expected after conversion.
// Spacing in `out` is free, since it is stripped before comparing; the order of arguments is not.
struct Row {
  const char* in;
  const char* out;
};

// Each row converts a whole class annotation. A Coordsys is folded into the layers: with neither
// layer present it yields both a Diagram and an Icon, and with just an Icon present it yields no
// Diagram. Window disappears, and Documentation comes out ahead of the layers made from a
// Coordsys. A layer without a system gets the extent -100 to 100. In the gradient row the line
// turns black although color=1 is given, and the thickness is dropped.
TEST_F(RefactorTest, ClassAnnotations) {
  // An empty program is enough here, because these rows contain no component whose type would have
  // to be looked up.
  const Absyn::Program none = parse("");
  const Row rows[] = {
      // The old form of both layers with a coordinate system and a window.
      {"Coordsys(extent=[-100, -100; 100, 100], grid=[2, 2], component=[20, 20]), "
       "Icon(Rectangle(extent=[-100, 100; 100, -100], style(color=3, fillColor=7))), "
       "Diagram(Line(points=[-80, 0; 80, 0])), Window(x=0.2, y=0.1, width=0.6, height=0.6)",
       "Icon(coordinateSystem(extent={{-100, -100}, {100, 100}}), graphics={Rectangle(extent={{-100, 100}, "
       "{100, -100}}, fillPattern=FillPattern.Solid, lineColor={0, 0, 255}, fillColor={255, 255, 255})}), "
       "Diagram(coordinateSystem(extent={{-100, -100}, {100, 100}}), graphics={Line(color={0, 0, 255}, "
       "points={{-80, 0}, {80, 0}})})"},
      {"Icon(Ellipse(extent=[-10, -10; 10, 10]))",
       "Icon(coordinateSystem(extent={{-100, -100}, {100, 100}}), graphics={Ellipse(lineColor={0, 0, 255}, "
       "extent={{-10, -10}, {10, 10}})})"},
      {"Coordsys(extent=[0, 0; 200, 100]), Documentation(info=\"x\")",
       "Documentation(info=\"x\"), Diagram(coordinateSystem(extent={{0, 0}, {200, 100}})), "
       "Icon(coordinateSystem(extent={{0, 0}, {200, 100}}))"},
      {"Coordsys(extent=[-1, -1; 1, 1], scale=0.1)",
       "Diagram(coordinateSystem(scale=0.1, extent={{-1, -1}, {1, 1}})), "
       "Icon(coordinateSystem(scale=0.1, extent={{-1, -1}, {1, 1}}))"},
      {"Icon(Text(extent=[0, 0; 20, 10], string=\"%name\", style(color=1)))",
       "Icon(coordinateSystem(extent={{-100, -100}, {100, 100}}), graphics={Text(lineColor={0, 0, 255}, "
       "extent={{0, 0}, {20, 10}}, textString=\"%name\", fillColor={255, 0, 0})})"},
      {"Icon(Rectangle(extent=[-10, -10; 10, 10], style(gradient=2, fillColor=6, color=1, thickness=2)))",
       "Icon(coordinateSystem(extent={{-100, -100}, {100, 100}}), graphics={Rectangle(extent={{-10, -10}, "
       "{10, 10}}, fillPattern=FillPattern.HorizontalCylinder, fillColor={255, 255, 0}, lineColor={0, 0, 0})})"},
      {"Icon(Rectangle(extent=[-10, -10; 10, 10], style(color=3, fillColor=7, pattern=2, thickness=2)))",
       "Icon(coordinateSystem(extent={{-100, -100}, {100, 100}}), graphics={Rectangle(extent={{-10, -10}, "
       "{10, 10}}, fillPattern=FillPattern.Solid, lineColor={0, 0, 255}, fillColor={255, 255, 255}, "
       "pattern=LinePattern.Dash, lineThickness=0.5)})"},
      // A layer before the coordinate system: one Icon, with that system.
      {"Icon(Line(points=[0, 0; 1, 1])), Coordsys(extent=[-50, -50; 50, 50])",
       "Icon(coordinateSystem(extent={{-50, -50}, {50, 50}}), graphics={Line(color={0, 0, 255}, "
       "points={{0, 0}, {1, 1}})})"},
      // The newer form is left alone.
      {"Icon(coordinateSystem(extent={{-100, -100}, {100, 100}}), graphics={Rectangle(extent={{0, 0}, {1, 1}})})",
       "Icon(coordinateSystem(extent={{-100, -100}, {100, 100}}), graphics={Rectangle(extent={{0, 0}, {1, 1}})})"},
      {"Icon()", "Icon(coordinateSystem(extent={{-100, -100}, {100, 100}}), graphics={})"},
      {"Icon(Line(points=[0, 0; 1, 1], style(color=1)), Bitmap(extent=[0, 0; 1, 1], name=f))",
       "Icon(coordinateSystem(extent={{-100, -100}, {100, 100}}), graphics={Line(points={{0, 0}, {1, 1}}, "
       "color={255, 0, 0}), Bitmap(extent={{0, 0}, {1, 1}}, fileName=f)})"},
      // A three-row extent in a Coordsys stays; an extent at class level stays.
      {"Coordsys(extent=[0, 0; 1, 1; 2, 2]), extent=[0, 0; 1, 1]",
       "extent=[0, 0; 1, 1], Diagram(coordinateSystem(extent=[0, 0; 1, 1; 2, 2])), "
       "Icon(coordinateSystem(extent=[0, 0; 1, 1; 2, 2]))"},
      {"Icon(Line(points=[0, 0; 10, 0; 10, 10], style(thickness=4, arrow=1)), "
       "Polygon(points=[0, 0; 1, 1], style(arrow=1, smooth=true, fillColor=300, pattern=6)))",
       "Icon(coordinateSystem(extent={{-100, -100}, {100, 100}}), graphics={Line(color={0, 0, 255}, "
       "points={{0, 0}, {10, 0}, {10, 10}}, thickness=1.0, arrow={Arrow.None, Arrow.Filled}), "
       "Polygon(lineColor={0, 0, 255}, points={{0, 0}, {1, 1}}, fillPattern=FillPattern.Solid, smooth=true)})"},
  };
  for (const Row& r : rows) {
    // The context list names the surrounding constructs, innermost first. Here it is just the
    // class; the style tests pass longer lists such as Rectangle, Layer, Class.
    const Args out = Refactor::transformClassAnnList(parseClassAnn(r.in), {"Class"}, {}, none);
    EXPECT_EQ(print(out), noBlanks(r.out)) << r.in;
  }
}

// Style cleaning works on the numeric codes before they are translated. A fillColor without a
// fillPattern gets fillPattern=1 in front, while an explicit fillPattern=0 is respected. A nonzero
// gradient displaces the fillPattern: `gradient=1, fillPattern=1, fillColor=7` becomes
// `gradient=1, fillColor=7`. A gradient of 0 counts as none, so it is removed and fillPattern=1 is
// added.
TEST_F(RefactorTest, StyleCleaning) {
  const Row rows[] = {
      {"color=3, fillColor=7", "fillPattern=1, color=3, fillColor=7"},
      {"fillColor=7, fillPattern=0", "fillColor=7, fillPattern=0"},
      {"gradient=1, fillPattern=1, fillColor=7", "gradient=1, fillColor=7"},
      {"gradient=0, fillColor=7", "fillPattern=1, fillColor=7"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(print(Refactor::cleanStyleAttrs(parseClassAnn(r.in), {}, {"Rectangle", "Layer", "Class"})),
              noBlanks(r.out))
        << r.in;
  // With no fill colour given, a gradient on an Ellipse brings in fillColor=3, put in front of it.
  EXPECT_EQ(print(Refactor::cleanStyleAttrs(parseClassAnn("gradient=1"), {}, {"Ellipse"})),
            "fillColor=3,gradient=1");
  // For a Polygon the same gradient is removed and no fill colour is supplied, so nothing remains.
  EXPECT_EQ(print(Refactor::cleanStyleAttrs(parseClassAnn("gradient=1"), {}, {"Polygon"})), "");
  // A Line without a colour gets blue, already written as an RGB vector, while thickness and arrow
  // remain codes to be translated later.
  EXPECT_EQ(print(Refactor::cleanStyleAttrs(parseClassAnn("thickness=2, arrow=1"), {}, {"Line", "Connect"})),
            "color={0,0,255},thickness=2,arrow=1");
  // Attributes that the shape does not take are removed: arrow and smooth for a Rectangle, and
  // thickness for a Bitmap below.
  EXPECT_EQ(print(Refactor::cleanStyleAttrs(parseClassAnn("arrow=1, smooth=true"), {}, {"Rectangle"})), "");
  EXPECT_EQ(print(Refactor::cleanStyleAttrs(parseClassAnn("thickness=2"), {}, {"Bitmap"})), "");

  // Old colour numbers and the red, green and blue values they map to. 88 is the highest number
  // accepted, as the check on 89 below shows.
  const std::pair<long, std::array<long, 3>> colours[] = {
      {3, {0, 0, 255}}, {30, {235, 235, 235}}, {88, {223, 159, 191}}, {20, {0, 0, 0}}, {41, {255, 0, 0}}};
  for (const auto& [n, rgb] : colours) EXPECT_EQ(Refactor::getMappedColor(n), rgb) << n;
  // Numbers outside the table throw. Callers absorb this differently: `fillColor=300` inside a
  // style in ClassAnnotations is left out, whereas `color=99` beside the points of a connection
  // stays as written.
  EXPECT_THROW(Refactor::getMappedColor(89), Failure);
  EXPECT_THROW(Refactor::getMappedColor(-1), Failure);
}

// Covers the translation of single codes. An argument that has no translation is left out of the
// result without an error, and its neighbours are still translated.
TEST_F(RefactorTest, NamedArgumentCodes) {
  // Puts the shape in front of the fixed contexts Layer and Class, because the name an argument
  // gets depends on the shape: thickness turns into lineThickness for a Rectangle but keeps its
  // name for a Line.
  auto named = [](const std::string& args, const char* kind) {
    std::string out;
    for (const Absyn::NamedArg& a : Refactor::transAnnLstToNamedArgs(parseClassAnn(args), {kind, "Layer", "Class"}))
      out += (out.empty() ? "" : ",") + Dump::printNamedArgStr(a);
    return noBlanks(out);
  };
  // Code 3 gives 0.0, whereas codes 2 and 4 give 0.5 and 1.0 in the other tables.
  EXPECT_EQ(named("thickness=3", "Rectangle"), "lineThickness=0.0");
  // Codes beyond the known values, a fractional thickness and a name with no translation each
  // vanish, which leaves an empty list.
  EXPECT_EQ(named("thickness=0, thickness=5, thickness=0.5, pattern=6, fillPattern=11, visible=true", "Rectangle"), "");
  // Repeated names are neither merged nor overridden; each one yields its own argument in the
  // original order. A gradient comes out under the name fillPattern, so code 2 adds a fourth
  // entry.
  EXPECT_EQ(named("fillPattern=2, fillPattern=3, fillPattern=4, gradient=2", "Rectangle"),
            "fillPattern=FillPattern.None,fillPattern=FillPattern.None,fillPattern=FillPattern.None,"
            "fillPattern=FillPattern.HorizontalCylinder");
  // A matrix extent needs exactly two rows to be translated, an extent already in braces is not
  // taken again, and `name` means nothing for a Rectangle.
  EXPECT_EQ(named("extent=[0, 0; 1, 1; 2, 2], extent={{0, 0}, {1, 1}}, name=f, pattern=-1", "Rectangle"), "");
  // For a Bitmap the same `name=f` is translated, to fileName.
  EXPECT_EQ(named("name=f, color=2", "Bitmap"), "fileName=f,lineColor={0,255,0}");
}

// Loose arguments of a connection are gathered into one Line, and their order matters.
// Documentation ahead of the points stays outside, but Documentation after them ends up inside the
// Line. Without old-style points or a style, `pattern=2, color=3` is left as it is. A style
// without a colour gets the default blue, while a bare thickness beside the points does not. Codes
// that cannot be translated, such as arrow=5, are kept unchanged inside the Line.
TEST_F(RefactorTest, ConnectionAnnotations) {
  const Absyn::Program none = parse("");
  const Row rows[] = {
      {"points=[-50, 0; -30, 0; -30, 20], style(color=3, thickness=2, pattern=2, arrow=1)",
       "Line(points={{-50, 0}, {-30, 0}, {-30, 20}}, color={0, 0, 255}, thickness=0.5, "
       "pattern=LinePattern.Dash, arrow={Arrow.None, Arrow.Filled})"},
      {"style(thickness=4), points=[0, 0; 10, 0]", "Line(color={0, 0, 255}, thickness=1.0, points={{0, 0}, {10, 0}})"},
      {"Documentation(info=\"x\"), points=[0, 0; 10, 0]", "Documentation(info=\"x\"), Line(points={{0, 0}, {10, 0}})"},
      {"points=[0, 0; 10, 0], Documentation(info=\"x\")", "Line(points={{0, 0}, {10, 0}}, Documentation(info=\"x\"))"},
      {"points=[0, 0; 10, 0], thickness=2, pattern=2, arrow=1, smooth=true",
       "Line(points={{0, 0}, {10, 0}}, thickness=0.5, pattern=LinePattern.Dash, arrow={Arrow.None, Arrow.Filled}, "
       "smooth=true)"},
      {"points=[0, 0; 10, 0], color=3, thickness=3, pattern=6, arrow=5, color=99",
       "Line(points={{0, 0}, {10, 0}}, color={0, 0, 255}, thickness=0.0, pattern=6, arrow=5, color=99)"},
      {"points={{0, 0}, {10, 0}}", "points={{0, 0}, {10, 0}}"},
      {"pattern=2, color=3", "pattern=2, color=3"},
      // The newer form is left alone, old points beside it included.
      {"Line(points={{0, 0}, {1, 1}}), points=[0, 0; 1, 1]", "Line(points={{0, 0}, {1, 1}}), points=[0, 0; 1, 1]"},
  };
  for (const Row& r : rows) {
    // The arguments are attached to an equation, so they come from the parser in the place where a
    // connection would carry them.
    const Args in = equationAnnotation(parse("model M equation x = y annotation(" + std::string(r.in) + "); end M;")->classes.front());
    EXPECT_EQ(print(Refactor::transformConnectAnnList(in, {"Connect"}, {}, none)), noBlanks(r.out)) << r.in;
  }
}

// Each class gives its components a different coordinate system: C and EC are 100 units wide, B is
// 200 wide, W is 200 by 100 in the newer form, and N has no annotation. Q is deliberately not
// declared. In b11 and c12 the difference of the two corners is about 2e308, more than a double
// can hold, although each corner fits.
const char* const placementPackage = R"(
package P
  connector C
    Real v;
    annotation(Coordsys(extent=[-50, -50; 50, 50]));
  end C;
  expandable connector EC
    annotation(Coordsys(extent=[-50, -50; 50, 50]));
  end EC;
  model B
    annotation(Coordsys(extent=[-100, -100; 100, 100]));
  end B;
  model W
    annotation(Diagram(coordinateSystem(extent={{0, 0}, {200, 100}})));
  end W;
  model N
  end N;
  model M
    C c1 annotation(extent=[0, 0; 20, 20], rotation=90);
    B b2 annotation(extent=[10, -10; -10, 10], Dialog(enable=false));
    B b3 annotation(Dialog(group="G"), Documentation(info="x"));
    B b4 annotation(extent=[0, 0; 0, 20]);
    N n5 annotation(extent=[0, 0; 20, 20]);
    Q q6 annotation(extent=[0, 0; 20, 20]);
    W w7 annotation(extent=[0, 0; 20, 20]);
    EC e8 annotation(rotation=-45, extent=[-10, 10; 10, -10]);
    B b9 annotation(rotation=angle, extent=[-10, -10; 10, 10]);
    B b10 annotation(Placement(transformation(x=1.0)), extent=[0, 0; 1, 1]);
    B b11 annotation(extent=[1e308, 0; -1e308, 20]);
    C c12 annotation(extent=[0, 1e308; 20, -1e308]);
  end M;
end P;
)";

// A placement is computed from the component's extent and the coordinate system of its type. For
// c1 the corners (0,0) and (20,20) give the centre (10,10), and the width 20 over the 100 units of
// C gives scale 0.2. For b2 the first x is 10 and the second -10, so it is flipped horizontally,
// with scale 20/200 = 0.1. Rotation changes sign, 90 becoming -90.0, and a rotation that is not a
// number, as in b9, stays outside the Placement.
TEST_F(RefactorTest, ComponentPlacements) {
  const Absyn::Program program = parse(placementPackage);
  // Copies the class out of the temporary vector before that vector is destroyed at the end of the
  // statement.
  const Absyn::Class m = classNamed(localClasses(program->classes.front()), "M");
  const Absyn::Path classPath = instroad::pathOf("P.M");
  // The environment is that of P.M, so that short type names such as C can be resolved from inside
  // the model.
  const Env::Env env = Interactive::getClassEnv(program, classPath);
  // Component name, its type as written in the model, and the expected text. The type is handed to
  // the conversion separately from the annotation, so it has to agree with the declaration in
  // placementPackage.
  const std::tuple<const char*, const char*, const char*> rows[] = {
      {"c1", "C", "Placement(transformation(x=10.0, y=10.0, scale=0.2, aspectRatio=1.0, flipHorizontal=false, "
                  "flipVertical=false, rotation=-90.0), iconTransformation(x=10.0, y=10.0, scale=0.2, "
                  "aspectRatio=1.0, flipHorizontal=false, flipVertical=false, rotation=-90.0))"},
      {"b2", "B", "Placement(transformation(x=0.0, y=0.0, scale=0.1, aspectRatio=1.0, flipHorizontal=true, "
                  "flipVertical=false)), Dialog(enable=false)"},
      {"b3", "B", "Documentation(info=\"x\"), Dialog(group=\"G\")"},
      // Zero width, no annotation item, a class not found: the extent stays.
      {"b4", "B", "extent=[0, 0; 0, 20]"},
      {"n5", "N", "extent=[0, 0; 20, 20]"},
      {"q6", "Q", "extent=[0, 0; 20, 20]"},
      {"w7", "W", "Placement(transformation(x=10.0, y=10.0, scale=0.1, aspectRatio=0.5, flipHorizontal=false, "
                  "flipVertical=false))"},
      // An expandable connector gets no icon transformation.
      {"e8", "EC", "Placement(transformation(x=0.0, y=0.0, scale=0.2, aspectRatio=1.0, flipHorizontal=false, "
                   "flipVertical=true, rotation=45.0))"},
      {"b9", "B", "Placement(transformation(x=0.0, y=0.0, scale=0.1, aspectRatio=1.0, flipHorizontal=false, "
                  "flipVertical=false)), rotation=angle"},
      {"b10", "B", "Placement(transformation(x=1.0)), extent=[0, 0; 1, 1]"},
      // A scale or an aspect ratio beyond the largest Real: the extent stays.
      {"b11", "B", "extent=[1e+308, 0; -1e+308, 20]"},
      {"c12", "C", "extent=[0, 1e+308; 20, -1e+308]"},
  };
  for (const auto& [name, type, expected] : rows) {
    // Puts the component name on failures reported inside the helpers too, such as a missing
    // component.
    SCOPED_TRACE(name);
    const Args out = Refactor::transformComponentAnnList(componentAnnotation(m, name), {"Component"}, {}, classPath,
                                                         instroad::pathOf(type), program, env);
    EXPECT_EQ(print(out), noBlanks(expected)) << name;
  }
  // Converting the package keeps those extents and warns of each, while
  // what the lookups queued is dropped; the converted text parses back.
  ErrorQueue::resetState();
  const Absyn::Class converted = Refactor::refactorGraphicalAnnotation(program, program->classes.front());
  // Exactly two warnings, in the order of b11 and c12. The extents of b4, n5 and q6 stay in the
  // old form as well, but without a message.
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Warning: The extent of a component of type B in class P.M is kept in the old form: its placement does "
            "not fit into a Real.\n"
            "Warning: The extent of a component of type C in class P.M is kept in the old form: its placement does "
            "not fit into a Real.\n");
  // Wraps the converted class in a program of its own, so that the complete text can be handed
  // back to the parser.
  const std::string text = Dump::unparseStr(Absyn::PROGRAM{{converted}, Absyn::TOP{}, Absyn::TIMESTAMP{0.0, 0.0}});
  // An overflowed scale or aspect ratio would show up in the text as an infinite number, which has
  // no literal form to read back.
  EXPECT_EQ(text.find("inf.0"), std::string::npos) << text;
  EXPECT_EQ(Parser::parseString(text).second, "Ok") << text;
  // Another context converts nothing and keeps the reverse order.
  EXPECT_EQ(print(Refactor::transformComponentAnnList(componentAnnotation(m, "b2"), {"Connect"}, {}, classPath,
                                                      instroad::pathOf("B"), program, env)),
            noBlanks("Dialog(enable=false), extent=[10, -10; -10, 10]"));
}

// This is path arithmetic without any lookup. If the first name of the type occurs in the class
// path, the part of the path before it is put in front: in Lib.Pkg.Model the type Pkg.Port becomes
// Lib.Pkg.Port. If the name does not occur, or is already the first one, the type stays unchanged.
TEST_F(RefactorTest, PathsOfComponentTypes) {
  const std::tuple<const char*, const char*, const char*> rows[] = {
      {"A.B.C", "B.D", "A.B.D"}, {"P.A.B.C", "A.X", "P.A.X"}, {"A.B", "A.X", "A.X"},
      {"A.B", "C", "C"},         {"M", "M.Sub", "M.Sub"},      {"Lib.Pkg.Model", "Pkg.Port", "Lib.Pkg.Port"},
  };
  for (const auto& [cls, type, expected] : rows)
    EXPECT_EQ(Absyn::pathString(Refactor::fixPaths(instroad::pathOf(cls), instroad::pathOf(type))), expected)
        << cls << " " << type;
}

// Checks which coordinate system a class offers for a given layer. A Coordsys serves both layers,
// whereas the newer form is read per layer.
TEST_F(RefactorTest, CoordinatesOfClasses) {
  const Absyn::Program program = parse(R"(
package Q
  model A annotation(Coordsys(extent=[-50, -50; 50, 50], grid=[1, 1])); end A;
  model L annotation(Icon(coordinateSystem(extent={{-10, -10}, {10, 10}})),
                     Diagram(coordinateSystem(extent={{0, 0}, {200, 100}}))); end L;
  model I annotation(Icon(coordinateSystem(extent={{-10, -10}, {10, 10}}))); end I;
  model D annotation(Documentation(info="x")); annotation(Coordsys(extent=[0, 0; 10, 10])); end D;
  model F annotation(Diagram(coordinateSystem(extent={{1, 1}, {2, 2}})), Coordsys(extent=[0, 0; 10, 10])); end F;
  model E end E;
end Q;
)");
  // Q.Z is not declared in the program; it serves merely as the path the lookup starts from, and
  // the types below are written with their full names.
  const Absyn::Path cls = instroad::pathOf("Q.Z");
  // Prints the corner values as x1,y1,x2,y2. A Failure thrown by the lookup passes through, which
  // the last two checks depend on.
  auto coords = [&](const char* type, const char* layer) {
    const Refactor::Extent e = Refactor::getCoordsInPath(cls, instroad::pathOf(type), program, layer, {});
    std::string out;
    for (const Absyn::Exp& x : e) out += (out.empty() ? "" : ",") + Dump::printExpStr(x);
    return noBlanks(out);
  };
  EXPECT_EQ(coords("Q.A", "Icon"), "-50,-50,50,50");
  EXPECT_EQ(coords("Q.A", "Diagram"), "-50,-50,50,50");
  EXPECT_EQ(coords("Q.L", "Icon"), "-10,-10,10,10");
  EXPECT_EQ(coords("Q.L", "Diagram"), "0,0,200,100");
  // There is an Icon system but none for the Diagram, so the default applies. Its values print as
  // Reals, -100.0, while extents taken from the source keep their integer form, so the two cannot
  // be confused.
  EXPECT_EQ(coords("Q.I", "Diagram"), "-100.0,-100.0,100.0,100.0");
  // Only the first annotation item counts: it holds just Documentation, so the Coordsys in the
  // second one is not used.
  EXPECT_EQ(coords("Q.D", "Icon"), "-100.0,-100.0,100.0,100.0");
  EXPECT_EQ(coords("Q.F", "Diagram"), "1,1,2,2");
  // A class without any annotation fails instead of giving the default extent, and so does a class
  // that cannot be found. This is why n5 and q6 keep their extents in ComponentPlacements.
  EXPECT_THROW(coords("Q.E", "Icon"), Failure);
  EXPECT_THROW(coords("Nothing", "Icon"), Failure);
}

// One call walks nested classes, components, short class definitions, equations and annotation
// items in all kinds of sections. The annotation of the assignment `z := 1` is the exception and
// stays as it was. K keeps its 100-unit system for the lookup although its own annotation is
// converted, so k1 gets scale 20/100 = 0.2 and k2 the centre x (20+40)/2 = 30.
TEST_F(RefactorTest, WalkOverClasses) {
  const Absyn::Program program = parse(R"(
package P
  model M
    connector K
      annotation(Coordsys(extent=[-50, -50; 50, 50]), Icon(Ellipse(extent=[-1, -1; 1, 1])));
    end K;
    K k1 annotation(extent=[0, 0; 20, 20]), k2 annotation(extent=[20, 0; 40, 20]);
    type T = Real annotation(Icon(Line(points=[0, 0; 1, 1])));
    type U = Real;
  equation
    x = y annotation(points=[0, 0; 1, 1]);
  algorithm
    annotation(Icon());
    z := 1 annotation(Icon());
  protected
    annotation(Window(x=0.2));
  end M;
  model Plain
    Real x;
  end Plain;
  annotation(Icon());
end P;
)");
  ErrorQueue::resetState();
  const Absyn::Class& p = program->classes.front();
  const Absyn::Class converted = Refactor::refactorGraphAnnInClass(p, program, Absyn::IDENT{""});
  const std::string text = noBlanks(Dump::unparseClassStr(0, converted, "", {"", ""}, ""));
  // Fragments of the printed class without blanks. Each must occur somewhere, so their relative
  // order is not checked. The protected section shows that removing Window leaves an empty
  // annotation rather than none.
  const char* const expected[] = {
      "connectorKannotation(Icon(coordinateSystem(extent={{-50,-50},{50,50}}),graphics={Ellipse(lineColor={0,0,"
      "255},extent={{-1,-1},{1,1}})}));endK;",
      "Kk1annotation(Placement(transformation(x=10.0,y=10.0,scale=0.2,aspectRatio=1.0,flipHorizontal=false,"
      "flipVertical=false),iconTransformation(x=10.0,y=10.0,scale=0.2,aspectRatio=1.0,flipHorizontal=false,"
      "flipVertical=false))),k2annotation(Placement(transformation(x=30.0,",
      "typeT=Realannotation(Icon(coordinateSystem(extent={{-100,-100},{100,100}}),graphics={Line(color={0,0,"
      "255},points={{0,0},{1,1}})}));",
      "typeU=Real;",
      "x=yannotation(Line(points={{0,0},{1,1}}));",
      "annotation(Icon(coordinateSystem(extent={{-100,-100},{100,100}}),graphics={}));z:=1annotation(Icon());",
      "protectedannotation();",
      "modelPlainRealx;endPlain;",
  };
  for (const char* e : expected) EXPECT_NE(text.find(e), std::string::npos) << e << "\nin\n" << text;
  // The environments were made for lookups only: nothing stays queued.
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "");

  // A class without annotations comes back equal.
  const Absyn::Class plain = localClasses(p).back();
  EXPECT_EQ(Refactor::refactorGraphAnnInClass(plain, program, instroad::pathOf("P")), plain);
}

// A unit definition makes the conversion leave its whole section alone, including the old Icon()
// in it, while the other sections of the class are still converted.
TEST_F(RefactorTest, SectionWithUnitDefinitionKeptWhole) {
  const Absyn::Program program = parse(R"(
model M
  annotation(Icon());
  Real x;
protected
  annotation(Icon());
equation
  x = 1 annotation(points=[0, 0; 1, 1]);
end M;
)");
  // A unit definition cannot be written in the text form the parser reads
  // here, so the section is built by hand.
  Absyn::CLASS cls = program->classes.front().as<Absyn::CLASS>();
  // Works on copies from the inside out: the changed section has to be stored back into the parts,
  // and the parts into the class, or the added unit would be lost. The parsed program keeps its
  // class without the unit.
  Absyn::PARTS parts = cls.body.as<Absyn::PARTS>();
  Absyn::PUBLIC pub = parts.classParts.front().as<Absyn::PUBLIC>();
  pub.contents.push_back(Absyn::ELEMENTITEM{Absyn::DEFINEUNIT{"V", {}}});
  parts.classParts.front() = pub;
  cls.body = parts;
  const Absyn::Class withUnit = cls;
  const Absyn::Class converted = Refactor::refactorGraphicalAnnotation(program, withUnit);
  const auto& out = converted->body.as<Absyn::PARTS>().classParts;
  // The public section with the unit is equal to the input. The protected section holds the same
  // Icon() without a unit and does change, as does the equation section.
  EXPECT_EQ(out[0], withUnit->body.as<Absyn::PARTS>().classParts[0]);
  EXPECT_NE(out[1], withUnit->body.as<Absyn::PARTS>().classParts[1]);
  EXPECT_NE(out[2], withUnit->body.as<Absyn::PARTS>().classParts[2]);
}

// Every class of the analog electrical library converts to a class that
// prints and parses back; the library's annotations are in the newer form,
// so only the order of component annotations without a Placement changes.
TEST_F(RefactorTest, LibraryClassesConvert) {
  // Without the variable the library is searched relative to the working directory; if it is not
  // there, the test is skipped, not failed.
  const char* src = std::getenv("ZUB_SOURCE_DIR");
  const std::filesystem::path lib =
      std::filesystem::path(src ? src : ".") / ".." / "shared" / "msl" / "3.0.1" / "Modelica" / "Electrical" / "Analog";
  if (!std::filesystem::exists(lib)) GTEST_SKIP() << "library not found at " << lib;
  // Counted so that the test cannot pass by finding no class files; the check after the loop wants
  // more than ten.
  long classes = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(lib)) {
    if (entry.path().extension() != ".mo") continue;
    // Each file is parsed alone, so the program given to the conversion holds just the classes of
    // that file.
    const Absyn::Program program = Parser::parseFile(entry.path().string());
    for (const Absyn::Class& cls : program->classes) {
      // The return type is spelled out because the two branches return different types. A file
      // without a within clause gets the empty name as its enclosing path, as in WalkOverClasses.
      const Absyn::Path enclosing = [&]() -> Absyn::Path {
        if (const auto* w = program->within_.is<Absyn::WITHIN>()) return w->path;
        return Absyn::IDENT{""};
      }();
      const Absyn::Class converted = Refactor::refactorGraphAnnInClass(cls, program, enclosing);
      const std::string text = Dump::unparseClassStr(0, converted, "", {"", ""}, "");
      // The class is printed without its closing semicolon, which the parser needs after a class
      // definition.
      auto [back, status] = Parser::parseString(text + ";");
      EXPECT_EQ(status, "Ok") << entry.path() << " " << cls->name;
      // Converting again puts the reversed arguments back in their order.
      const Absyn::Class twice = Refactor::refactorGraphAnnInClass(converted, program, enclosing);
      // Compares with the printed text of the parsed class rather than with the file, so
      // differences in layout and comments of the source play no part.
      EXPECT_EQ(Dump::unparseClassStr(0, twice, "", {"", ""}, ""), Dump::unparseClassStr(0, cls, "", {"", ""}, ""))
          << entry.path() << " " << cls->name;
      ++classes;
    }
  }
  EXPECT_GT(classes, 10);
  // Drops any messages queued while the library was converted, so that they do not outlast this
  // test.
  ErrorQueue::resetState();
}

}  // namespace
