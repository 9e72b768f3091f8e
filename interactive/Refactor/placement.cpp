// Component placements: an old extent (and rotation) in the coordinates of
// the declaring class becomes a Placement with the transformations relative
// to the coordinate systems of the component's own class.
#include <cmath>

#include "interactive/Refactor/internal.hpp"
#include "base/ErrorQueue.hpp"
#include "model/Error.hpp"

namespace Refactor {

using namespace detail;

namespace {

double getValueFromExp(const Absyn::Exp& e) {
  if (const auto* i = e.is<Absyn::INTEGER>()) return static_cast<double>(i->value);
  if (const auto* r = e.is<Absyn::REAL>()) return r->value;
  if (const auto* u = e.is<Absyn::UNARY>()) {
    const bool minus = u->op == Absyn::Operator::UMINUS || u->op == Absyn::Operator::UMINUS_EW;
    const bool plus = u->op == Absyn::Operator::UPLUS || u->op == Absyn::Operator::UPLUS_EW;
    if (minus || plus) {
      double v;
      if (const auto* i = u->exp.is<Absyn::INTEGER>()) v = static_cast<double>(i->value);
      else if (const auto* r = u->exp.is<Absyn::REAL>()) v = r->value;
      else fail();
      return minus ? -v : v;
    }
  }
  fail();
}

std::optional<double> valueOf(const Absyn::Exp& e) {
  try {
    return getValueFromExp(e);
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// The first rotation argument with a usable angle.
const Absyn::ElementArg* getRotation(const Args& args) {
  for (const Absyn::ElementArg& a : args)
    if (hasName(a, "rotation"))
      if (const Absyn::Exp* v = value(a); v && valueOf(*v)) return &a;
  return nullptr;
}

double divide(double a, double b) {
  if (b == 0.0) fail();
  return a / b;
}

// A value that does not fit a Real (an overflow to infinity) cannot be
// written back as Modelica text: the transformation is not made, as for a
// division by zero, and the overflow is noted for the warning.
std::vector<std::pair<std::string, std::vector<std::string>>>& notedWarnings() {
  static std::vector<std::pair<std::string, std::vector<std::string>>> warnings;
  return warnings;
}

double finite(double v, bool& overflow) {
  if (!std::isfinite(v)) {
    overflow = true;
    fail();
  }
  return v;
}

Absyn::ElementArg getTransformation(const Extent& extent, std::optional<double> rotation,
                                    const Absyn::Path& classPath, const Absyn::Path& typePath,
                                    const Absyn::Program& program, const Env::Env& env,
                                    const std::string& layer, const std::string& name, bool& overflow) {
  const double x1 = getValueFromExp(extent[0]), y1 = getValueFromExp(extent[1]);
  const double x2 = getValueFromExp(extent[2]), y2 = getValueFromExp(extent[3]);
  const Extent cs = getCoordsInPath(classPath, typePath, program, layer, env);
  const double cx1 = getValueFromExp(cs[0]), cy1 = getValueFromExp(cs[1]);
  const double cx2 = getValueFromExp(cs[2]), cy2 = getValueFromExp(cs[3]);
  // The height of the class's extent multiplies, its width divides.
  const double aspect =
      divide(std::fabs(y2 - y1) * std::fabs(cy2 - cy1), std::fabs(x2 - x1) * std::fabs(cx2 - cx1));
  const double scale = divide(std::fabs(x1 - x2), std::fabs(cx1 - cx2));
  Args t{plainArg("x", realExp(finite((x1 + x2) / 2.0, overflow))),
         plainArg("y", realExp(finite((y1 + y2) / 2.0, overflow))),
         plainArg("scale", realExp(finite(scale, overflow))),
         plainArg("aspectRatio", realExp(finite(aspect, overflow))),
         plainArg("flipHorizontal", Absyn::BOOL{x1 > x2}),
         plainArg("flipVertical", Absyn::BOOL{y1 > y2})};
  if (rotation) t.push_back(plainArg("rotation", realExp(finite(*rotation * -1.0, overflow))));
  return recordArg(name, t);
}

bool isConnector(const Absyn::Path& classPath, const Absyn::Path& typePath,
                 const Absyn::Program& program, const Env::Env& env) {
  Absyn::Class cls = [&] {
    try {
      return findComponentClass(classPath, typePath, program, env, 1);
    } catch (const Failure&) {
    }
    return findComponentClass(classPath, typePath, program, env, 2);
  }();
  return cls->restriction.is<Absyn::R_CONNECTOR>() != nullptr;
}

// The Placement for the extent, or none when not even the diagram
// transformation can be made.
std::optional<Absyn::ElementArg> placement(const Absyn::MODIFICATION& extentArg, const Extent& extent,
                                           std::optional<double> rotation, const Absyn::Path& classPath,
                                           const Absyn::Path& typePath, const Absyn::Program& program,
                                           const Env::Env& env) {
  bool overflow = false;
  auto transformation = [&](const char* layer, const char* name) {
    return getTransformation(extent, rotation, classPath, typePath, program, env, layer, name, overflow);
  };
  try {
    if (isConnector(classPath, typePath, program, env)) {
      Absyn::ElementArg icon = transformation("Icon", "iconTransformation");
      Absyn::ElementArg diagram = transformation("Diagram", "transformation");
      return renamed(extentArg, "Placement", {diagram, icon}, std::nullopt);
    }
  } catch (const Failure&) {
  }
  overflow = false;
  try {
    return renamed(extentArg, "Placement", {transformation("Diagram", "transformation")}, std::nullopt);
  } catch (const Failure&) {
  }
  if (overflow)
    noteWarning("The extent of a component of type %s in class %s is kept in the old form: its placement "
                "does not fit into a Real.",
                {Absyn::pathString(typePath), Absyn::pathString(classPath)});
  return std::nullopt;
}

}  // namespace

namespace detail {

void noteWarning(const std::string& message, const std::vector<std::string>& tokens) {
  notedWarnings().emplace_back(message, tokens);
}

void queueNotedWarnings() {
  for (const auto& [message, tokens] : notedWarnings()) add_message(-1, "TRANSLATION", "Warning", message, tokens);
  notedWarnings().clear();
}

void forgetNotedWarnings() { notedWarnings().clear(); }

}  // namespace detail

Args transformComponentAnnList(const Args& args, const Context& context, const Args& kept0,
                               const Absyn::Path& classPath, const Absyn::Path& typePath,
                               const Absyn::Program& program, const Env::Env& env) {
  const bool component = !context.empty() && context.front() == "Component";
  // A component annotation in the newer form is left as it is.
  if (component && anyNamed(args, "Placement")) {
    Args out = kept0;
    out.insert(out.end(), args.begin(), args.end());
    return out;
  }
  Args kept = kept0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Absyn::ElementArg& arg = args[i];
    const Absyn::Exp* v = value(arg);
    std::optional<Extent> extent;
    if (component && hasName(arg, "extent") && v) extent = extentOf(*v, false);
    if (extent) {
      const Args rest(args.begin() + i + 1, args.end());
      Args others = kept;
      others.insert(others.end(), rest.begin(), rest.end());
      const Absyn::ElementArg* rotationArg = getRotation(others);
      std::optional<double> rotation;
      if (rotationArg) rotation = valueOf(*value(*rotationArg));
      if (auto p = placement(arg.as<Absyn::MODIFICATION>(), *extent, rotation, classPath, typePath,
                             program, env)) {
        // The other arguments stay beside the Placement, in the order the
        // conversion keeps them, without the rotation now in the
        // transformations.
        Args out{*p};
        Args others2 = transformComponentAnnList(rest, context, kept, classPath, typePath, program, env);
        bool dropped = false;
        for (const Absyn::ElementArg& o : others2) {
          if (!dropped && rotationArg && o == *rotationArg) {
            dropped = true;
            continue;
          }
          out.push_back(o);
        }
        return out;
      }
    }
    kept.insert(kept.begin(), arg);
  }
  return kept;
}

}  // namespace Refactor
