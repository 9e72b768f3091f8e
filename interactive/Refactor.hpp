// Graphical annotation conversion: rewrites the old-style graphical
// annotations of a class and of everything declared inside it (coordinate
// systems, icon and diagram layers, graphic primitives with integer-coded
// style attributes, component placements by extent, connection lines by
// points and style) into the newer annotation form.
//
// Everything here is a pure function: the program and the class given are
// not changed, nothing is printed and no message stays queued. Converters
// never fail on content they do not know; what they keep or leave out is
// said at each of them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/Absyn.hpp"
#include "frontend/Env.hpp"

namespace Refactor {

using Args = std::vector<Absyn::ElementArg>;
// Where the arguments a converter looks at stand, innermost first:
// {"Class"}, {"Connect"}, {"Component"}, with "Layer", a primitive's name,
// "Line" or "Coordsys" put in front by the converters.
using Context = std::vector<std::string>;
// The four corner expressions of a coordinate extent: x1, y1, x2, y2.
using Extent = std::array<Absyn::Exp, 4>;

// ---------------------------------------------------------------------------
// Entry points.

// The class converted, taken as a top-level class.
Absyn::Class refactorGraphicalAnnotation(const Absyn::Program& program, const Absyn::Class& cls);
// The class converted; enclosingPath is the path of the class that holds it
// (Absyn::stripLast of its full path), IDENT("") for a top-level class.
// Nested classes are converted with their own full paths; one whose
// conversion fails keeps its old definition.
Absyn::Class refactorGraphAnnInClass(const Absyn::Class& cls, const Absyn::Program& program,
                                     const Absyn::Path& enclosingPath);
// The class the path names in the program, converted where it stands: the
// types of its components are resolved from its own place, so that a nested
// class does not take a class of the same name elsewhere for its own. Fails
// when the path names no class or its environment cannot be made.
Absyn::Class refactorClassAt(const Absyn::Program& program, const Absyn::Path& path);

// ---------------------------------------------------------------------------
// The three converters, chosen by where an annotation stands.

// A class-level annotation: layers, coordinate system, primitives. The
// accumulator ends the result (callers pass {}).
Args transformClassAnnList(const Args& args, const Context& context, const Args& acc,
                           const Absyn::Program& program);
// The annotation of an equation: points and style into one Line(...). The
// tail ends the result (callers pass {}).
Args transformConnectAnnList(const Args& args, const Context& context, const Args& tail,
                             const Absyn::Program& program);
// The annotation of a component: an extent (and rotation) into a Placement.
// kept holds the arguments kept so far, most recent first (callers pass {}).
Args transformComponentAnnList(const Args& args, const Context& context, const Args& kept,
                               const Absyn::Path& classPath, const Absyn::Path& typePath,
                               const Absyn::Program& program, const Env::Env& env);

// ---------------------------------------------------------------------------
// Shared helpers.

// The arguments of one primitive as named arguments of its call.
std::vector<Absyn::NamedArg> transAnnLstToNamedArgs(const Args& args, const Context& context);
// The primitives of one layer as graphic calls.
std::vector<Absyn::Exp> transAnnLstToCalls(const Args& args, const Context& context);
// The attributes of a style(...) record that apply to the kind of graphic
// (the first element of the context), with the added defaults.
Args cleanStyleAttrs(const Args& args, const Args& acc, const Context& context);
// Colour number 0..88 as r, g, b; fails outside the table.
std::array<long, 3> getMappedColor(long number);
Context addContext(const Context& context, const std::string& name);
// One row of an old matrix as an array.
Absyn::Exp matrixToArray(const std::vector<Absyn::Exp>& row);

// The corners of the coordinate system of the component's class for the
// layer ("Icon" or "Diagram"); fails when the class is not found or has no
// annotation item to read it from.
Extent getCoordsInPath(const Absyn::Path& classPath, const Absyn::Path& typePath,
                       const Absyn::Program& program, const std::string& layer,
                       const Env::Env& env);
// The type path resolved against the enclosing classes of classPath,
// innermost first.
Absyn::Path fixPaths(const Absyn::Path& classPath, const Absyn::Path& typePath);

}  // namespace Refactor
