// Style attributes of old graphics: which attributes apply to which kind of
// graphic, the defaults added while cleaning a style(...) record, and the
// table of the old colour numbers.
#include <deque>

#include "interactive/Refactor/internal.hpp"
#include "model/Error.hpp"

namespace Refactor {

using namespace detail;

namespace {

// Colour numbers 0..88 as red, green, blue.
constexpr std::array<std::array<unsigned char, 3>, 89> colourTable = [] {
  // The value initialisation sets every entry to zero, so a number not assigned below, 0 included,
  // is black.
  std::array<std::array<unsigned char, 3>, 89> t{};  // 11-29 and 32-40 are black
  t[1] = {255, 0, 0};
  t[2] = {0, 255, 0};
  t[3] = {0, 0, 255};
  t[4] = {0, 255, 255};
  t[5] = {255, 0, 255};
  t[6] = {255, 255, 0};
  t[7] = {255, 255, 255};
  t[8] = {192, 192, 192};
  t[9] = {160, 160, 160};
  t[10] = {128, 128, 128};
  t[30] = {235, 235, 235};
  t[31] = {240, 255, 255};
  // Entry i belongs to colour number 41 + i: number 45 is upper[4], which is {255, 127, 0}. The 48
  // entries end exactly at number 88, the last one in the table.
  const std::array<std::array<unsigned char, 3>, 48> upper = {{
      {255, 0, 0},     {191, 0, 0},     {255, 127, 127}, {223, 159, 159},  // 41-44
      {255, 127, 0},   {191, 95, 0},    {255, 191, 127}, {223, 191, 159},  // 45-48
      {255, 255, 0},   {191, 191, 0},   {255, 255, 127}, {223, 223, 159},  // 49-52
      {127, 255, 0},   {95, 191, 0},    {191, 255, 127}, {191, 223, 159},  // 53-56
      {0, 255, 0},     {0, 191, 0},     {127, 255, 127}, {159, 223, 159},  // 57-60
      {0, 255, 127},   {0, 191, 95},    {127, 255, 191}, {159, 223, 191},  // 61-64
      {0, 255, 255},   {0, 191, 191},   {127, 255, 255}, {159, 223, 223},  // 65-68
      {0, 127, 255},   {0, 95, 191},    {127, 191, 255}, {159, 191, 223},  // 69-72
      {0, 0, 255},     {0, 0, 191},     {127, 127, 255}, {159, 159, 223},  // 73-76
      {127, 0, 255},   {95, 0, 191},    {191, 127, 255}, {191, 159, 223},  // 77-80
      {255, 0, 255},   {191, 0, 191},   {255, 127, 255}, {223, 159, 223},  // 81-84
      {255, 0, 127},   {191, 0, 95},    {255, 127, 191}, {223, 159, 191},  // 85-88
  }};
  for (std::size_t i = 0; i < upper.size(); ++i) t[41 + i] = upper[i];
  return t;
}();

// Compares only the front of the context, the innermost name; an empty context matches no kind.
bool isGraphic(const Context& context, std::initializer_list<const char*> kinds) {
  if (context.empty()) return false;
  for (const char* k : kinds)
    if (context.front() == k) return true;
  return false;
}

// A colour with subscripts or without a modification does not count, so cleanStyleAttrs still adds
// its default for a Line beside it.
bool isLineColorModifier(const Absyn::ElementArg& arg) {
  auto n = named(arg);
  return n && n->name == "color" && n->subscripts.empty() && n->mod->modification;
}

// Removes the first match only. The loop has to stop after the erase, which invalidates the
// iterator.
Args removeFillPatternInList(const Args& args) {
  Args out = args;
  for (auto it = out.begin(); it != out.end(); ++it) {
    if (hasName(*it, "fillPattern")) {
      out.erase(it);
      break;
    }
  }
  return out;
}

// A gradient draws its own outline: line thickness and pattern go, and the
// line colour becomes black.
Args setDefaultLineInList(const Args& args) {
  Args out;
  for (const Absyn::ElementArg& a : args) {
    auto n = named(a);
    // A thickness or pattern without a modification passes through unchanged.
    if (n && (n->name == "thickness" || n->name == "pattern") && n->mod->modification) continue;
    if (n && n->name == "color" && n->mod->modification) {
      // Colour number 0 is black in the table. Rebuilding from the old modification keeps its
      // prefixes and nested arguments while the value is replaced.
      out.push_back(renamed(*n->mod, "color", n->mod->modification->elementArgLst, intExp(0)));
      continue;
    }
    out.push_back(a);
  }
  return out;
}

}  // namespace

// Fails for a number outside 0..88 instead of reading past the table.
std::array<long, 3> getMappedColor(long number) {
  if (number < 0 || number >= static_cast<long>(colourTable.size())) fail();
  const auto& c = colourTable[number];
  return {c[0], c[1], c[2]};
}

// The new name goes in front, which is where the converters look for the kind of graphic.
Context addContext(const Context& context, const std::string& name) {
  Context out;
  out.reserve(context.size() + 1);
  out.push_back(name);
  out.insert(out.end(), context.begin(), context.end());
  return out;
}

Absyn::Exp matrixToArray(const std::vector<Absyn::Exp>& row) { return Absyn::ARRAY{row}; }

// Takes the attributes one by one from a queue and appends those that apply to the graphic to acc,
// which starts as acc0. Unnamed and unknown arguments are dropped. Defaults for the fill are
// inserted at the front of acc, so the result is not strictly in input order.
Args cleanStyleAttrs(const Args& args, const Args& acc0, const Context& context) {
  // A queue of its own, because a default may be pushed in front and a gradient rewrites what is
  // still to come.
  std::deque<Absyn::ElementArg> rest(args.begin(), args.end());
  bool hasColour = false;
  for (const Absyn::ElementArg& a : args) hasColour = hasColour || isLineColorModifier(a);
  if (isGraphic(context, {"Line"}) && !hasColour)
    rest.push_front(plainArg("color", colourExp({0, 0, 255})));

  Args acc = acc0;
  auto restList = [&] { return Args(rest.begin(), rest.end()); };
  while (!rest.empty()) {
    // Copied before the pop, since n holds references into the argument and the queue's element is
    // destroyed.
    const Absyn::ElementArg arg = rest.front();
    rest.pop_front();
    auto n = named(arg);
    if (!n) continue;
    const std::string& name = n->name;
    if (name == "color") {
      acc.push_back(arg);
    } else if (name == "thickness") {
      if (!isGraphic(context, {"Bitmap"})) acc.push_back(arg);
    } else if (name == "gradient") {
      const Absyn::Exp* v = value(arg);
      // Gradient 0 means none and is dropped with no effect on the others. A value that is not an
      // integer literal compares unequal to 0 and goes on as a gradient.
      if (v && intValue(*v) == 0) continue;
      if (!isGraphic(context, {"Ellipse", "Rectangle"})) continue;
      // Attributes may stand before or after the gradient, so both the ones still queued and the
      // ones already accepted are cleaned. For thickness=2, gradient=1, pattern=3 in a Rectangle,
      // thickness leaves acc, pattern leaves the queue, and only the gradient and the default fill
      // colour remain.
      Args r = setDefaultLineInList(removeFillPatternInList(restList()));
      acc = setDefaultLineInList(removeFillPatternInList(acc));
      // Without a fill colour on either side the gradient gets number 3, which the table maps to
      // {0, 0, 255}.
      if (!anyNamed(r, "fillColor") && !anyNamed(acc, "fillColor"))
        acc.insert(acc.begin(), plainArg("fillColor", intExp(3)));
      rest.assign(r.begin(), r.end());
      acc.push_back(arg);
    } else if (name == "textStyle" || name == "font") {
      if (isGraphic(context, {"Text"})) acc.push_back(arg);
    } else if (name == "arrow") {
      if (isGraphic(context, {"Line"})) acc.push_back(arg);
    } else if (name == "smooth") {
      if (isGraphic(context, {"Line", "Polygon"})) acc.push_back(arg);
    } else if (name == "fillPattern") {
      if (isGraphic(context, {"Ellipse", "Polygon", "Rectangle"})) acc.push_back(arg);
    } else if (name == "pattern") {
      if (isGraphic(context, {"Ellipse", "Line", "Polygon", "Rectangle"})) acc.push_back(arg);
    } else if (name == "fillColor") {
      if (!isGraphic(context, {"Ellipse", "Polygon", "Rectangle"})) continue;
      // A fill colour alone means a solid fill.
      Args r = restList();
      // Both sides are searched, so a pattern or gradient written after the colour also prevents
      // the default. A lone fillColor=1 in a Rectangle becomes fillPattern=1, fillColor=1.
      const bool patterned = anyNamed(r, "gradient") || anyNamed(r, "fillPattern") ||
                             anyNamed(acc, "gradient") || anyNamed(acc, "fillPattern");
      if (!patterned) acc.insert(acc.begin(), plainArg("fillPattern", intExp(1)));
      acc.push_back(arg);
    }
  }
  return acc;
}

}  // namespace Refactor
