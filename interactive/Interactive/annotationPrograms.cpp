// The built-in programs of annotation record classes, one per annotation
// version; an annotation is elaborated against the classes of its version.
#include "interactive/Interactive/query.hpp"
#include "parser/Parser.hpp"
#include "base/Union.hpp"

namespace Interactive {

namespace {

// Keeps Modelica source text in three raw string literals and turns the one picked by a version
// string into an Absyn::Program. Control enters through modelicaAnnotationProgram, which maps the
// version to a literal, stops at fail() when nothing matches, and otherwise hands the text to the
// parser. The literals are constants and the function stores nothing, so calls do not depend on
// each other. A syntax error inside a literal is invisible to the C++ compiler and shows up only
// when that version is requested. This first text holds just an empty package and a Modelica
// comment, so "1.x" is accepted but brings no record classes.
const char* const annotations1x = R"(package GraphicalAnnotationsProgram____ end GraphicalAnnotationsProgram____;
// Not implemented yet!
)";

// Everything up to the closing parenthesis and quote is Modelica text, taken verbatim: quotes such
// as those in fontName = "" need no escaping, but a closing parenthesis directly followed by a
// quote would end the literal early. Fields with a binding, such as thickness = 0.25, have a
// default, while points, extent and textString have none. Each drawing record repeats visible
// itself, as none extends GraphicItem, so a change to a common field has to be made in each
// record. The default extents differ: Diagram spans -100 to 100 on both axes, Icon only -10 to 10.
const char* const annotations2x = R"(package GraphicalAnnotationsProgram____ end GraphicalAnnotationsProgram____;
record GraphicItem
  Boolean visible = true;
end GraphicItem;
record CoordinateSystem
  Real extent[2,2];
end CoordinateSystem;
record Diagram
  CoordinateSystem coordinateSystem(extent = {{-100.0,-100.0},{100.0,100.0}});
end Diagram;
type LinePattern = enumeration(None, Solid, Dash, Dot, DashDot, DashDotDot);
type Arrow = enumeration(None, Open, Filled, Half);
type FillPattern = enumeration(None, Solid, Horizontal, Vertical, Cross, Forward, Backward, CrossDiag,
  HorizontalCylinder, VerticalCylinder, Sphere);
type BorderPattern = enumeration(None, Raised, Sunken, Engraved);
type TextStyle = enumeration(Bold, Italic, Underline);
record Line
  Boolean visible = true;
  Real points[:,2];
  Integer color[3] = {0,0,0};
  LinePattern pattern = LinePattern.Solid;
  Real thickness = 0.25;
  Arrow arrow[2] = {Arrow.None,Arrow.None};
  Real arrowSize = 3.0;
  Boolean smooth = false;
end Line;
record Polygon
  Boolean visible = true;
  Integer lineColor[3] = {0,0,0};
  Integer fillColor[3] = {0,0,0};
  LinePattern pattern = LinePattern.Solid;
  FillPattern fillPattern = FillPattern.None;
  Real lineThickness = 0.25;
  Real points[:,2];
  Boolean smooth = false;
end Polygon;
record Rectangle
  Boolean visible = true;
  Integer lineColor[3] = {0,0,0};
  Integer fillColor[3] = {0,0,0};
  LinePattern pattern = LinePattern.Solid;
  FillPattern fillPattern = FillPattern.None;
  Real lineThickness = 0.25;
  BorderPattern borderPattern = BorderPattern.None;
  Real extent[2,2];
  Real radius = 0.0;
end Rectangle;
record Ellipse
  Boolean visible = true;
  Integer lineColor[3] = {0,0,0};
  Integer fillColor[3] = {0,0,0};
  LinePattern pattern = LinePattern.Solid;
  FillPattern fillPattern = FillPattern.None;
  Real lineThickness = 0.25;
  Real extent[2,2];
end Ellipse;
record Text
  Boolean visible = true;
  Integer lineColor[3] = {0,0,0};
  Integer fillColor[3] = {0,0,0};
  LinePattern pattern = LinePattern.Solid;
  FillPattern fillPattern = FillPattern.None;
  Real lineThickness = 0.25;
  Real extent[2,2];
  String textString;
  Real fontSize = 0.0;
  String fontName = "";
  TextStyle textStyle[:];
end Text;
record Bitmap
  Boolean visible = true;
  Real extent[2,2];
  String fileName = "";
  String imageSource = "";
end Bitmap;
record CoordinateSystem
  Real extent[2,2];
end CoordinateSystem;
record Icon
  CoordinateSystem coordinateSystem(extent = {{-10.0,-10.0},{10.0,10.0}});
end Icon;
record Transformation
  Real x = 0.0;
  Real y = 0.0;
  Real scale = 1.0;
  Real aspectRatio = 1.0;
  Boolean flipHorizontal = false;
  Boolean flipVertical = false;
  Real rotation = 0.0;
end Transformation;
record Placement
  Boolean visible = true;
  Transformation transformation;
  Transformation iconTransformation;
end Placement;
)";

// Not a superset of the 2.x text, so a field cannot be assumed to carry over. Here smooth is a
// Smooth enumeration instead of a Boolean, Transformation has origin, extent and rotation in place
// of x, y, scale, aspectRatio and the flip flags, and the last TextStyle literal is spelled
// UnderLine, which matters because Modelica names are case-sensitive. Icon and Diagram share the
// same default extent, 200 units wide and high. The drawing records each repeat visible, origin
// and rotation, so an edit to one of these must be repeated from Line through Bitmap. A modifier
// marked final, such as unit="mm", cannot be overridden by a later modification.
const char* const annotations3x = R"(package GraphicalAnnotationsProgram____ end GraphicalAnnotationsProgram____;
record GraphicItem
  Boolean visible = true;
  Real origin[2](each final unit="mm") = {0.0, 0.0};
  Real rotation(quantity="angle", unit="deg") = 0;
end GraphicItem;
record CoordinateSystem
  Real extent[2,2](each final unit="mm");
  Boolean preserveAspectRatio = true;
  Real initialScale = 0.1;
  Real grid[2](each final unit="mm") = {1.0, 1.0};
end CoordinateSystem;
record Icon
  CoordinateSystem coordinateSystem(extent = {{-100, -100}, {100, 100}});
end Icon;
record Diagram
  CoordinateSystem coordinateSystem(extent = {{-100, -100}, {100, 100}});
end Diagram;
type Color = Integer[3](each min = 0, each max = 255);
type LinePattern = enumeration(None, Solid, Dash, Dot, DashDot, DashDotDot);
type FillPattern = enumeration(None, Solid, Horizontal, Vertical, Cross, Forward, Backward, CrossDiag,
  HorizontalCylinder, VerticalCylinder, Sphere);
type BorderPattern = enumeration(None, Raised, Sunken, Engraved);
type Smooth = enumeration(None, Bezier);
type Arrow = enumeration(None, Open, Filled, Half);
type TextStyle = enumeration(Bold, Italic, UnderLine);
type TextAlignment = enumeration(Left, Center, Right);
record FilledShape
  Integer lineColor[3] = {0, 0, 0};
  Integer fillColor[3] = {0, 0, 0};
  LinePattern pattern = LinePattern.Solid;
  FillPattern fillPattern = FillPattern.None;
  Real lineThickness = 0.25;
end FilledShape;
record Transformation
  Real origin[2](each final unit="mm") = {0.0, 0.0};
  Real extent[2,2](each final unit="mm");
  Real rotation(quantity="angle", unit="deg") = 0;
end Transformation;
record Placement
  Boolean visible = true;
  Transformation transformation;
  Transformation iconTransformation;
end Placement;
record IconMap
  Real extent[2,2](each final unit="mm") = {{0, 0}, {0, 0}};
  Boolean primitivesVisible = true;
end IconMap;
record DiagramMap
  Real extent[2,2](each final unit="mm") = {{0, 0}, {0, 0}};
  Boolean primitivesVisible = true;
end DiagramMap;
record Line
  Boolean visible = true;
  Real origin[2](each final unit="mm") = {0.0, 0.0};
  Real rotation(quantity="angle", unit="deg") = 0;
  Real points[2,:](each final unit="mm");
  Integer color[3] = {0, 0, 0};
  LinePattern pattern = LinePattern.Solid;
  Real thickness(final unit="mm") = 0.25;
  Arrow arrow[2] = {Arrow.None, Arrow.None};
  Real arrowSize(final unit="mm") = 3;
  Smooth smooth = Smooth.None;
end Line;
record Polygon
  Boolean visible = true;
  Real origin[2](each final unit="mm") = {0.0, 0.0};
  Real rotation(quantity="angle", unit="deg") = 0;
  Integer lineColor[3] = {0, 0, 0};
  Integer fillColor[3] = {0, 0, 0};
  LinePattern pattern = LinePattern.Solid;
  FillPattern fillPattern = FillPattern.None;
  Real lineThickness = 0.25;
  Real points[2,:](each final unit="mm");
  Smooth smooth = Smooth.None;
end Polygon;
record Rectangle
  Boolean visible = true;
  Real origin[2](each final unit="mm") = {0.0, 0.0};
  Real rotation(quantity="angle", unit="deg") = 0;
  Integer lineColor[3] = {0, 0, 0};
  Integer fillColor[3] = {0, 0, 0};
  LinePattern pattern = LinePattern.Solid;
  FillPattern fillPattern = FillPattern.None;
  Real lineThickness = 0.25;
  BorderPattern borderPattern = BorderPattern.None;
  Real extent[2,2](each final unit="mm");
  Real radius(final unit="mm") = 0;
end Rectangle;
record Ellipse
  Boolean visible = true;
  Real origin[2](each final unit="mm") = {0.0, 0.0};
  Real rotation(quantity="angle", unit="deg") = 0;
  Integer lineColor[3] = {0, 0, 0};
  Integer fillColor[3] = {0, 0, 0};
  LinePattern pattern = LinePattern.Solid;
  FillPattern fillPattern = FillPattern.None;
  Real lineThickness = 0.25;
  Real extent[2,2](each final unit="mm");
  Real startAngle(quantity="angle", unit="deg") = 0;
  Real endAngle(quantity="angle", unit="deg") = 360;
end Ellipse;
record Text
  Boolean visible = true;
  Real origin[2](each final unit="mm") = {0.0, 0.0};
  Real rotation(quantity="angle", unit="deg") = 0;
  Integer lineColor[3] = {0, 0, 0};
  Integer fillColor[3] = {0, 0, 0};
  LinePattern pattern = LinePattern.Solid;
  FillPattern fillPattern = FillPattern.None;
  Real lineThickness = 0.25;
  Real extent[2,2](each final unit="mm");
  String textString;
  Real fontSize = 0;
  String fontName;
  TextStyle textStyle[:];
  TextAlignment horizontalAlignment = TextAlignment.Center;
end Text;
record Bitmap
  Boolean visible = true;
  Real origin[2](each final unit="mm") = {0.0, 0.0};
  Real rotation(quantity="angle", unit="deg") = 0;
  Real extent[2,2](each final unit="mm");
  String fileName;
  String imageSource;
end Bitmap;
)";

}  // namespace

// Accepts exactly "1.x", "2.x" and "3.x", where the x is a literal letter and not a wildcard. For
// example, "3.x" selects annotations3x, while "3.2", "3" or an empty string matches nothing and
// ends in fail(). A caller holding a concrete version number must map it to one of these names
// first.
Absyn::Program modelicaAnnotationProgram(const std::string& version) {
  // Null means that no version has matched; the check after the comparisons relies on this start
  // value.
  const char* text = nullptr;
  // std::string's == compares the characters of the whole string, not pointers or prefixes. The
  // three names exclude each other, so the order of the tests does not affect the result.
  if (version == "2.x") text = annotations2x;
  else if (version == "3.x") text = annotations3x;
  else if (version == "1.x") text = annotations1x;
  // Has to come before the parse, so that a null pointer is never passed on as source text.
  if (!text) fail();
  // The text is parsed anew on each call, with no cache here, so a caller that needs the program
  // often may want to keep the result. Only the first part of the parser's result is returned; the
  // rest is dropped.
  return Parser::parseString(text).first;
}

}  // namespace Interactive
