// Builders and matchers of annotation arguments.
#include <utility>

#include "interactive/Refactor/internal.hpp"
#include "model/Error.hpp"

namespace Refactor::detail {

// Accepts only a modification whose name is a single identifier; a dotted name such as a.b gives
// nullopt. The mod pointer refers into arg, so arg must outlive the result.
std::optional<Named> named(const Absyn::ElementArg& arg) {
  const auto* m = arg.is<Absyn::MODIFICATION>();
  if (!m) return std::nullopt;
  const auto* id = m->componentRef.is<Absyn::CREF_IDENT>();
  if (!id) return std::nullopt;
  return Named{m, id->name, id->subscripts};
}

// The pointer leads into arg, not into the local n, so it stays valid as long as arg does. Null
// means no plain name or no modification.
const Absyn::CLASSMOD* classMod(const Absyn::ElementArg& arg) {
  auto n = named(arg);
  if (!n || !n->mod->modification) return nullptr;
  return &*n->mod->modification;
}

// Null also for an argument that has only nested arguments and no value, as in name(...).
const Absyn::Exp* value(const Absyn::ElementArg& arg) {
  const Absyn::CLASSMOD* cm = classMod(arg);
  return cm && cm->expOption ? &*cm->expOption : nullptr;
}

bool hasName(const Absyn::ElementArg& arg, const char* name) {
  auto n = named(arg);
  return n && n->name == name;
}

bool anyNamed(const Args& args, const char* name) {
  for (const Absyn::ElementArg& a : args)
    if (hasName(a, name)) return true;
  return false;
}

// Only an integer literal counts; a real literal or an expression that would evaluate to an
// integer gives nullopt.
std::optional<long> intValue(const Absyn::Exp& e) {
  if (const auto* i = e.is<Absyn::INTEGER>()) return i->value;
  return std::nullopt;
}

// The flag picks the notation: false reads the old matrix [x1, y1; x2, y2], true the newer nested
// array {{x1, y1}, {x2, y2}}. The other notation gives nullopt, which lets callers tell old from
// new.
std::optional<Extent> extentOf(const Absyn::Exp& e, bool arrays) {
  std::vector<std::vector<Absyn::Exp>> rows;
  if (!arrays) {
    const auto* m = e.is<Absyn::MATRIX>();
    if (!m) return std::nullopt;
    rows = m->matrix;
  } else {
    const auto* a = e.is<Absyn::ARRAY>();
    if (!a) return std::nullopt;
    for (const Absyn::Exp& row : a->arrayExp) {
      const auto* r = row.is<Absyn::ARRAY>();
      if (!r) return std::nullopt;
      rows.push_back(r->arrayExp);
    }
  }
  // Exactly two rows of two are accepted. [-100, -50; 100, 50] gives the corners -100, -50, 100,
  // 50, kept as unevaluated expressions.
  if (rows.size() != 2 || rows[0].size() != 2 || rows[1].size() != 2) return std::nullopt;
  return Extent{rows[0][0], rows[0][1], rows[1][0], rows[1][1]};
}

Absyn::ElementArg plainArg(const std::string& name, const Absyn::Exp& e) {
  return Absyn::MODIFICATION{false, Absyn::Each::NON_EACH, Absyn::CREF_IDENT{name, {}},
                             Absyn::CLASSMOD{{}, e}, std::nullopt};
}

Absyn::ElementArg recordArg(const std::string& name, const Args& args) {
  return Absyn::MODIFICATION{false, Absyn::Each::NON_EACH, Absyn::CREF_IDENT{name, {}},
                             Absyn::CLASSMOD{args, std::nullopt}, std::nullopt};
}

Absyn::ElementArg renamed(const Absyn::MODIFICATION& mod, const std::string& name,
                          const Args& elementArgs, const std::optional<Absyn::Exp>& value) {
  // The name must be a single identifier, which holds for a modification that named() accepted.
  // The final and each prefixes, subscripts and comment carry over, while nested arguments and
  // value come from the caller alone, so what is not passed in is lost.
  const auto& id = mod.componentRef.as<Absyn::CREF_IDENT>();
  return Absyn::MODIFICATION{mod.finalItem, mod.each_, Absyn::CREF_IDENT{name, id.subscripts},
                             Absyn::CLASSMOD{elementArgs, value}, mod.comment};
}

Absyn::Exp intExp(long v) { return Absyn::INTEGER{v}; }
Absyn::Exp realExp(double v) { return Absyn::REAL{v}; }
Absyn::Exp arrayExp(std::vector<Absyn::Exp> elements) { return Absyn::ARRAY{std::move(elements)}; }

Absyn::Exp colourExp(const std::array<long, 3>& rgb) {
  return arrayExp({intExp(rgb[0]), intExp(rgb[1]), intExp(rgb[2])});
}

// Builds a qualified reference, not a string: "LinePattern" and "Dash" give LinePattern.Dash.
Absyn::Exp literalExp(const std::string& type, const std::string& literal) {
  return Absyn::CREF{Absyn::CREF_QUAL{type, {}, Absyn::CREF_IDENT{literal, {}}}};
}

// Writes the nested-array form that extentOf reads back with arrays set to true.
Absyn::Exp cornersExp(const Extent& e) {
  return arrayExp({arrayExp({e[0], e[1]}), arrayExp({e[2], e[3]})});
}

Absyn::Exp pointsExp(const std::vector<std::vector<Absyn::Exp>>& rows) {
  std::vector<Absyn::Exp> out;
  out.reserve(rows.size());
  for (const auto& row : rows) out.push_back(matrixToArray(row));
  return arrayExp(std::move(out));
}

namespace {
// The position in these tables is the old integer code, so the order of the entries must not
// change, and the range checks below must follow any change in length.
const char* const linePatterns[] = {"None", "Solid", "Dash", "Dot", "DashDot", "DashDotDot"};
const char* const arrows[][2] = {
    {"None", "None"}, {"None", "Filled"}, {"Filled", "None"}, {"Filled", "Filled"}, {"None", "Half"}};
// Code 3 is the thinnest line the old form knew.
const double thicknesses[] = {0.25, 0.5, 0.0, 1.0};
}  // namespace

std::optional<Absyn::Exp> linePatternExp(std::optional<long> code) {
  // The missing code is tested first because the other tests dereference it. Code 2 gives
  // LinePattern.Dash; 6 gives nullopt.
  if (!code || *code < 0 || *code > 5) return std::nullopt;
  return literalExp("LinePattern", linePatterns[*code]);
}

std::optional<Absyn::Exp> arrowExp(std::optional<long> code) {
  if (!code || *code < 0 || *code > 4) return std::nullopt;
  // One code stands for a pair of arrows: 1 gives {Arrow.None, Arrow.Filled}.
  return arrayExp({literalExp("Arrow", arrows[*code][0]), literalExp("Arrow", arrows[*code][1])});
}

std::optional<double> thicknessValue(std::optional<long> code) {
  // These codes start at 1, unlike those for patterns and arrows, hence the shift by one in the
  // lookup: 1 gives 0.25 and 4 gives 1.0, while 0 gives nullopt.
  if (!code || *code < 1 || *code > 4) return std::nullopt;
  return thicknesses[*code - 1];
}

std::optional<Absyn::Exp> mappedColourExp(std::optional<long> number) {
  if (!number) return std::nullopt;
  try {
    // getMappedColor fails for a number outside its table. Turning that into nullopt lets a
    // converter keep the old argument instead of failing as a whole.
    return colourExp(getMappedColor(*number));
  } catch (const Failure&) {
    return std::nullopt;
  }
}

}  // namespace Refactor::detail
