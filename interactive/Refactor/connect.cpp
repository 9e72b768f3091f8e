// Connection annotations: the old points matrix and style record become one
// Line(...) record with array points and named values.
#include <deque>

#include "interactive/Refactor/internal.hpp"

namespace Refactor {

using namespace detail;

namespace {

Absyn::ElementArg withValue(const Absyn::MODIFICATION& m, const Absyn::Exp& v) {
  Absyn::MODIFICATION out = m;
  out.modification = Absyn::CLASSMOD{m.modification->elementArgLst, v};
  return out;
}

// One argument inside the Line(...) record, when it has a new form.
std::optional<Absyn::ElementArg> convertInLine(const Absyn::ElementArg& arg) {
  auto n = named(arg);
  const Absyn::CLASSMOD* cm = classMod(arg);
  if (!n || !cm || !cm->expOption) return std::nullopt;
  const std::optional<long> code = intValue(*cm->expOption);
  std::optional<Absyn::Exp> v;
  if (n->name == "points") {
    // Subscripts and element arguments of the old points do not survive.
    if (const auto* m = cm->expOption->is<Absyn::MATRIX>())
      return Absyn::MODIFICATION{n->mod->finalItem, n->mod->each_, Absyn::CREF_IDENT{"points", {}},
                                 Absyn::CLASSMOD{{}, pointsExp(m->matrix)}, n->mod->comment};
  } else if (n->name == "pattern") {
    v = linePatternExp(code);
  } else if (n->name == "arrow") {
    v = arrowExp(code);
  } else if (n->name == "thickness") {
    if (auto t = thicknessValue(code)) v = realExp(*t);
  } else if (n->name == "color") {
    v = mappedColourExp(code);
  }
  if (!v) return std::nullopt;
  return withValue(*n->mod, *v);
}

// The arguments inside the Line(...) record: a style record's cleaned
// attributes take its place and are converted with the rest.
Args convertLine(const Args& args, const Context& context, const Args& tail) {
  std::deque<Absyn::ElementArg> work(args.begin(), args.end());
  Args out;
  while (!work.empty()) {
    const Absyn::ElementArg arg = work.front();
    work.pop_front();
    if (hasName(arg, "style") && classMod(arg)) {
      const Args cleaned = cleanStyleAttrs(classMod(arg)->elementArgLst, {}, context);
      work.insert(work.begin(), cleaned.begin(), cleaned.end());
      continue;
    }
    if (auto c = convertInLine(arg)) out.push_back(*c);
    else out.push_back(arg);
  }
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

}  // namespace

Args transformConnectAnnList(const Args& args, const Context& context, const Args& tail,
                             const Absyn::Program& program) {
  const std::string where = context.empty() ? std::string() : context.front();
  if (where == "Line") return convertLine(args, context, tail);
  Args out;
  // An annotation that holds a Line already is in the newer form.
  if (where == "Connect" && !anyNamed(args, "Line")) {
    const Context line = addContext(context, "Line");
    for (std::size_t i = 0; i < args.size(); ++i) {
      const Absyn::ElementArg& arg = args[i];
      auto n = named(arg);
      const Absyn::CLASSMOD* cm = classMod(arg);
      const Args rest(args.begin() + i + 1, args.end());
      // Everything after the first points or style goes inside the Line.
      if (n && cm && n->name == "points" && cm->expOption && cm->expOption->is<Absyn::MATRIX>()) {
        Args inner{plainArg("points", pointsExp(cm->expOption->as<Absyn::MATRIX>().matrix))};
        const Args converted = convertLine(rest, line, tail);
        inner.insert(inner.end(), converted.begin(), converted.end());
        out.push_back(renamed(*n->mod, "Line", inner, std::nullopt));
        return out;
      }
      if (n && cm && n->name == "style") {
        Args inner = cleanStyleAttrs(cm->elementArgLst, {}, line);
        inner.insert(inner.end(), rest.begin(), rest.end());
        out.push_back(renamed(*n->mod, "Line", convertLine(inner, line, tail), cm->expOption));
        return out;
      }
      out.push_back(arg);
    }
  } else {
    out = args;
  }
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

}  // namespace Refactor
