// The arguments of one old graphic primitive as the named arguments of its
// call: matrices become arrays, integer codes become enumeration literals,
// colours and reals.
#include "interactive/Refactor/internal.hpp"

namespace Refactor {

using namespace detail;

namespace {

// The position in the table is the old integer code, so order matters: code 7 gives Forward, and
// codes 0, 2, 3 and 4 all give None. The caller passes the length 11 by hand, and the two must
// change together.
const char* const fillPatterns[] = {"None",     "Solid",      "None",     "None",
                                    "None",     "Horizontal", "Vertical", "Forward",
                                    "Backward", "Cross",      "CrossDiag"};
// Indexed by the old gradient code 0..3. These names also end up as FillPattern literals.
const char* const gradients[] = {"None", "VerticalCylinder", "HorizontalCylinder", "Sphere"};

// A missing, negative or too large code gives no value, and the caller then leaves the argument
// out.
std::optional<Absyn::Exp> fillPatternExp(const char* const* table, long count, std::optional<long> code) {
  if (!code || *code < 0 || *code >= count) return std::nullopt;
  return literalExp("FillPattern", table[*code]);
}

bool in(const Context& context, const char* kind) {
  return !context.empty() && context.front() == kind;
}

// Appends to out in the order of the arguments. Arguments that are unnamed, have no modification
// or carry a name not listed below are dropped.
void convertInto(const Args& args, const Context& context, std::vector<Absyn::NamedArg>& out) {
  for (const Absyn::ElementArg& arg : args) {
    auto n = named(arg);
    if (!n || !n->mod->modification) continue;
    const Absyn::CLASSMOD& cm = *n->mod->modification;
    const std::string& name = n->name;
    if (name == "style") {
      // The attributes of a style record are cleaned for this kind of graphic, then converted into
      // the same list, so they take the record's place. This comes before the value check because
      // a record holds its content in its arguments.
      convertInto(cleanStyleAttrs(cm.elementArgLst, {}, context), context, out);
      continue;
    }
    if (!cm.expOption) continue;
    const Absyn::Exp& v = *cm.expOption;
    const std::optional<long> code = intValue(v);
    auto add = [&](const char* newName, const Absyn::Exp& e) { out.push_back({newName, e}); };
    // With arrays off only the matrix form is accepted; any other extent is dropped.
    if (name == "extent") {
      if (auto e = extentOf(v, false)) add("extent", cornersExp(*e));
    } else if (name == "pattern") {
      if (auto l = linePatternExp(code)) add("pattern", *l);
    } else if (name == "thickness") {
      if (auto t = thicknessValue(code)) add(in(context, "Line") ? "thickness" : "lineThickness", realExp(*t));
    } else if (name == "gradient") {
      // Shares the target name fillPattern with the branch for fillPattern below; within a style
      // record, cleanStyleAttrs removes a fillPattern next to a gradient it keeps.
      if (auto l = fillPatternExp(gradients, 4, code)) add("fillPattern", *l);
    } else if (name == "arrow") {
      if (auto a = arrowExp(code)) add("arrow", *a);
    } else if (name == "font" || name == "textStyle") {
      if (in(context, "Text")) add(name.c_str(), v);
    } else if (name == "name") {
      if (in(context, "Bitmap")) add("fileName", v);
    } else if (name == "points") {
      if (const auto* m = v.is<Absyn::MATRIX>()) add("points", pointsExp(m->matrix));
    } else if (name == "string") {
      if (in(context, "Text")) add("textString", v);
    } else if (name == "smooth") {
      add("smooth", v);
    } else if (name == "fillPattern") {
      if (auto l = fillPatternExp(fillPatterns, 11, code)) add("fillPattern", *l);
    } else if (name == "fillColor") {
      if (auto c = mappedColourExp(code)) add("fillColor", *c);
    } else if (name == "color") {
      // The colour of a text fills its glyphs; that of a line is its colour.
      if (auto c = mappedColourExp(code))
        add(in(context, "Text") ? "fillColor" : in(context, "Line") ? "color" : "lineColor", *c);
    }
  }
}

}  // namespace

std::vector<Absyn::NamedArg> transAnnLstToNamedArgs(const Args& args, const Context& context) {
  std::vector<Absyn::NamedArg> out;
  convertInto(args, context, out);
  return out;
}

}  // namespace Refactor
