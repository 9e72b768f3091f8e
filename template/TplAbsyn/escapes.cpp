// Escape options: their values evaluated and adapted, the four block
// options opened and closed around the inner expression, and the
// iteration options of a map.
#include "template/TplAbsyn/Internal.hpp"

namespace TplAbsyn {

using namespace detail;

namespace {
// The pointer refers into the given options and is good until they change; null means the name is
// absent.
const OptionValue* findOption(const Options& options, const Ident& name) {
  for (const OptionValue& o : options)
    if (o.first == name) return &o;
  return nullptr;
}
// The first option of the name removed; its value returned.
std::optional<std::pair<KXExp, TypeSignature>> lookupDelete(Options& options, const Ident& name) {
  for (size_t i = 0; i < options.size(); ++i) {
    if (options[i].first != name) continue;
    // Copied out first, because the erase destroys the entry.
    auto v = options[i].second;
    options.erase(options.begin() + static_cast<long>(i));
    return v;
  }
  return std::nullopt;
}
}  // namespace

// The first occurrence of a name wins, and names already in evaluated count as occurrences. Values
// are translated in the order written, with the state threaded through them.
std::pair<Options, TransState> statementsFromEscOptions(const std::vector<EscapeOption>& escOptions,
                                                        const Options& evaluated, const TransState& st,
                                                        const TemplatePackage& pkg) {
  Options ev = evaluated;
  TransState s = st;
  size_t evaluatedHere = 0;  // the levels that trace when a later value fails
  for (const auto& [name, value] : escOptions) {
    const OptionValue* known = findOption(defaultEscOptions(), name);
    if (known && !findOption(ev, name)) {
      ++evaluatedHere;
      if (!value) {
        // An option named without a value takes both value and type from the table.
        ev.insert(ev.begin(), *known);
        continue;
      }
      try {
        auto [v, s1] = statementsFromArg(*value, s, pkg);
        const TypeSignature& optionType = known->second.second;
        auto [e, stmts2, locals2] = typeAdaptKXOption(v.first, v.second, optionType, s1.stmts, s1.locals, pkg.typeViews);
        s1.stmts = stmts2;
        s1.locals = locals2;
        // Stored under the option's declared type, since the expression has just been adapted to
        // it.
        ev.insert(ev.begin(), OptionValue{name, {e, optionType}});
        s = std::move(s1);
        continue;
      } catch (const Failure&) {
        if (failtrace())
          for (size_t k = 0; k < evaluatedHere; ++k) trace(" -statementsFromEscOptions failed\n");
        fail();
      }
    }
    // Reached for unknown and repeated names; their values are not translated, so they leave no
    // statements or locals behind.
    if (failtrace()) {
      trace(std::string(known ? "Warning - a duplicit option'" : "Warning - an unknown option'") + name +
            "' was specified. It will be ignored (not evaluated).\n");
    }
  }
  return {std::move(ev), std::move(s)};
}

// Without the option the block passes through unchanged. Otherwise the option is consumed, a push
// is added and a matching pop is collected for the caller to place after the inner expression. The
// first push reads the incoming text, and a second one reads outTxt, where the first left its
// result.
BlockPush pushPopBlock(BlockPush b, const Ident& optionName, const std::string& blockType, const Ident& outTxt) {
  auto v = lookupDelete(b.options, optionName);
  if (!v) return b;
  b.stmts = KXStmts::cons(pushBlockStatement(blockType, v->first, b.txt, outTxt), b.stmts);
  b.pops.push_back(tplStatement("popBlock", {}, outTxt, outTxt));
  b.txt = outTxt;
  return b;
}

KXExp pushBlockStatement(const std::string& blockType, const KXExp& value, const Ident& inTxt, const Ident& outTxt) {
  return KX_ASSIGN{{outTxt},
                   KX_FN_CALL{PATH_IDENT{"Tpl", IDENT{"pushBlock"}},
                              {identExp(inTxt), KX_FN_CALL{PATH_IDENT{"Tpl", IDENT{blockType}}, {value}}}}};
}

// Gives one expression per default, in the order of the defaults; options that the defaults do not
// list are dropped.
std::vector<KXExp> makeKXExpOptions(const Options& defaults, Options options) {
  std::vector<KXExp> r;
  r.reserve(defaults.size());
  for (const OptionValue& d : defaults) {
    auto v = lookupDelete(options, d.first);
    r.push_back(v ? v->first : d.second.first);
  }
  return r;
}

}  // namespace TplAbsyn
