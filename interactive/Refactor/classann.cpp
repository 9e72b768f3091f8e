// Class-level annotations: the old Coordsys record becomes a
// coordinateSystem inside each layer, and the primitives of the Icon and
// Diagram layers become the graphics array of calls.
#include "interactive/Refactor/internal.hpp"

namespace Refactor {

using namespace detail;

namespace {

bool isLayerAnnInList(const Args& args) {
  for (const Absyn::ElementArg& a : args)
    if (hasName(a, "Diagram") || hasName(a, "Icon")) return true;
  return false;
}

// A layer already in the newer form is left as it is.
bool isNewLayer(const Absyn::CLASSMOD& cm) {
  return anyNamed(cm.elementArgLst, "coordinateSystem") || anyNamed(cm.elementArgLst, "graphics");
}

Absyn::ElementArg defaultCoordinateSystem() {
  return recordArg("coordinateSystem",
                   {plainArg("extent", cornersExp({intExp(-100), intExp(-100), intExp(100), intExp(100)}))});
}

Args transformClassAnnList(const Args& args, const Context& context, const Args& acc0,
                           const Absyn::Program& program, const Args& whole);

// The coordinate system of a layer: from the first Coordsys argument, else
// the default.
Absyn::ElementArg getCoordSysAnn(const Args& args, const Absyn::Program& program) {
  for (const Absyn::ElementArg& a : args) {
    if (!hasName(a, "Coordsys")) continue;
    const Absyn::CLASSMOD* cm = classMod(a);
    if (!cm) continue;
    const Args inner = transformClassAnnList(cm->elementArgLst, {"Coordsys"}, {}, program, cm->elementArgLst);
    return renamed(a.as<Absyn::MODIFICATION>(), "coordinateSystem", inner, cm->expOption);
  }
  return defaultCoordinateSystem();
}

Absyn::Exp graphicCall(const std::string& name, std::vector<Absyn::NamedArg> args) {
  return Absyn::CALL{Absyn::CREF_IDENT{name, {}}, Absyn::FUNCTIONARGS{{}, std::move(args)}};
}

bool hasNamedArg(const std::vector<Absyn::NamedArg>& args, const char* name) {
  for (const Absyn::NamedArg& a : args)
    if (a.argName == name) return true;
  return false;
}

// The result is the kept and converted arguments in their order, then the
// accumulator (newest first), less the Coordsys records that travelled in it.
// `whole` is the annotation the arguments come from: its layers, wherever
// they stand, decide whether a Coordsys makes layers of its own.
Args transformClassAnnList(const Args& args, const Context& context, const Args& acc0,
                           const Absyn::Program& program, const Args& whole) {
  Args out;
  Args acc = acc0;
  // Each Coordsys record with the length of out when it was met: it is taken
  // out of what follows that point.
  std::vector<std::pair<Absyn::ElementArg, std::size_t>> travelling;
  const bool classLevel = !context.empty() && context.front() == "Class";
  const bool inCoordsys = !context.empty() && context.front() == "Coordsys";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Absyn::ElementArg& arg = args[i];
    const Args rest(args.begin() + i + 1, args.end());
    auto n = named(arg);
    if (!n) {
      out.push_back(arg);
      continue;
    }
    const std::string& name = n->name;
    const Absyn::CLASSMOD* cm = classMod(arg);
    if ((name == "Icon" || name == "Diagram") && cm && classLevel && !isNewLayer(*cm)) {
      const std::vector<Absyn::Exp> calls = transAnnLstToCalls(cm->elementArgLst, addContext(context, "Layer"));
      Args seen = acc;
      seen.insert(seen.end(), rest.begin(), rest.end());
      const Absyn::ElementArg system = getCoordSysAnn(seen, program);
      out.push_back(renamed(*n->mod, name, {system, plainArg("graphics", arrayExp(calls))}, cm->expOption));
    } else if (name == "Coordsys" && cm) {
      Args seen = acc;
      seen.insert(seen.end(), whole.begin(), whole.end());
      if (!isLayerAnnInList(seen)) {
        Args withCs{arg};
        withCs.insert(withCs.end(), acc.begin(), acc.end());
        withCs.insert(withCs.end(), rest.begin(), rest.end());
        const Absyn::ElementArg system = getCoordSysAnn(withCs, program);
        acc.insert(acc.begin(), arg);
        acc.insert(acc.begin(), recordArg("Icon", {system}));
        acc.insert(acc.begin(), recordArg("Diagram", {system}));
      } else {
        acc.insert(acc.begin(), arg);
      }
      travelling.emplace_back(arg, out.size());
    } else if (name == "extent" && inCoordsys && cm && cm->expOption && extentOf(*cm->expOption, false)) {
      const Extent e = *extentOf(*cm->expOption, false);
      acc.insert(acc.begin(), renamed(*n->mod, "extent", cm->elementArgLst, cornersExp(e)));
    } else if (name == "component" || name == "Terminal" || name == "Window" || name == "grid") {
      continue;
    } else {
      out.push_back(arg);
    }
  }
  out.insert(out.end(), acc.begin(), acc.end());
  for (auto it = travelling.rbegin(); it != travelling.rend(); ++it) {
    for (std::size_t j = it->second; j < out.size(); ++j) {
      if (out[j] == it->first) {
        out.erase(out.begin() + j);
        break;
      }
    }
  }
  return out;
}

}  // namespace

Args transformClassAnnList(const Args& args, const Context& context, const Args& acc,
                           const Absyn::Program& program) {
  return transformClassAnnList(args, context, acc, program, args);
}

std::vector<Absyn::Exp> transAnnLstToCalls(const Args& args, const Context& context) {
  std::vector<Absyn::Exp> calls;
  if (context.empty() || context.front() != "Layer") return calls;
  for (const Absyn::ElementArg& arg : args) {
    auto n = named(arg);
    const Absyn::CLASSMOD* cm = classMod(arg);
    if (!n || !cm) continue;
    const std::string& name = n->name;
    const Context inner = addContext(context, name);
    std::vector<Absyn::NamedArg> namedArgs = transAnnLstToNamedArgs(cm->elementArgLst, inner);
    const bool lineBased = name == "Ellipse" || name == "Text" || name == "Polygon" || name == "Rectangle";
    // Primitives without a colour of their own are drawn blue.
    if (name == "Line" && !hasNamedArg(namedArgs, "color"))
      namedArgs.insert(namedArgs.begin(), {"color", colourExp({0, 0, 255})});
    else if (lineBased && !hasNamedArg(namedArgs, "lineColor"))
      namedArgs.insert(namedArgs.begin(), {"lineColor", colourExp({0, 0, 255})});
    calls.push_back(graphicCall(name, std::move(namedArgs)));
  }
  return calls;
}

}  // namespace Refactor
