// The table of the model's zero crossings that the code of its relations and
// step functions looks itself up in.
#include <unordered_map>

#include "codegen/Codegen.hpp"
#include "backend/DAELow.hpp"
#include "model/Exp.hpp"
#include "base/Builtin.hpp"
#include "base/ZubOptions.hpp"

namespace Codegen {

namespace {

struct Table {
  std::vector<DAE::Exp> crossings;
  // The depth of noEvent() and smooth() calls being written.
  long suspended = 0;
  // The numbers of the crossings by the hash of their expressions.
  std::unordered_multimap<size_t, long> byHash;
};

Table& table() {
  static Table t;
  return t;
}

void install(std::vector<DAE::Exp> crossings) {
  Table& t = table();
  t.crossings = std::move(crossings);
  t.byHash.clear();
  t.byHash.reserve(t.crossings.size());
  for (size_t k = 0; k < t.crossings.size(); ++k) t.byHash.emplace(::Exp::expHash(t.crossings[k]), static_cast<long>(k));
}

}  // namespace

ZeroCrossingScope::ZeroCrossingScope(const std::vector<DAE::Exp>& crossings) : former_(table().crossings) {
  install(ZubOptions::debugFlag("noevents") ? std::vector<DAE::Exp>{} : crossings);
}

ZeroCrossingScope::~ZeroCrossingScope() { install(std::move(former_)); }

std::optional<long> zeroCrossingNumber(const DAE::Exp& e) {
  const Table& t = table();
  if (t.crossings.empty() || t.suspended > 0) return std::nullopt;
  std::optional<long> first;
  auto [from, to] = t.byHash.equal_range(::Exp::expHash(e));
  for (auto it = from; it != to; ++it)
    if ((!first || it->second < *first) && ::Exp::expEqual(t.crossings[static_cast<size_t>(it->second)], e))
      first = it->second;
  return first;
}

NoCrossingsInside::NoCrossingsInside(const DAE::Exp& call) : active_(false) {
  const auto* c = call.is<DAE::CALL>();
  const auto* id = c ? c->path.is<Absyn::IDENT>() : nullptr;
  active_ = id && c->builtin && (id->name == "noEvent" || id->name == "smooth");
  if (active_) ++table().suspended;
}

NoCrossingsInside::~NoCrossingsInside() {
  if (active_) --table().suspended;
}

std::optional<std::string> heldStepStatement(const DAE::Exp& call, const std::string& r,
                                             const std::vector<std::string>& args) {
  if (!DAELow::stepCrossingFunction(call)) return std::nullopt;
  const std::optional<long> crossing = zeroCrossingNumber(call);
  if (!crossing) return std::nullopt;
  const std::string k = intString(*crossing);
  const std::string& name = call.as<DAE::CALL>().path.as<Absyn::IDENT>().name;
  if ((name == "mod" || name == "rem") && args.size() == 2)
    return r + " = sim_held_remainder(" + k + ", " + args[0] + ", " + args[1] + ", " + r + ");";
  return r + " = sim_held_step(" + k + ", " + r + ");";
}

}  // namespace Codegen
