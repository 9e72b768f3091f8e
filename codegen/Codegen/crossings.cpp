// The table of the model's zero crossings that the code of its relations and
// step functions looks itself up in.
#include <algorithm>
#include <unordered_map>

#include "codegen/Codegen.hpp"
#include "backend/DAELow.hpp"
#include "model/Exp.hpp"
#include "model/Algorithm.hpp"
#include "base/Builtin.hpp"
#include "base/ZubOptions.hpp"

namespace Codegen {

namespace {

// A loop around the code being written whose iterator takes known values:
// the crossings of its body were made once per value.
struct Loop {
  DAE::Exp iterator;
  std::string name;
  // The range; none for a loop whose values are not looked for.
  std::optional<DAE::Exp> range;
};

struct Table {
  std::vector<DAE::Exp> crossings;
  // The loops around the code being written, the innermost last; a loop
  // whose values are not known is an entry without values.
  std::vector<Loop> loops;
  // The depth of noEvent() and smooth() calls being written.
  long suspended = 0;
  // The numbers of the crossings by the hash of their expressions.
  std::unordered_multimap<size_t, long> byHash;
  // The crossings simplified, made when a loop's body first looks for one
  // (the code of a loop's body may hold a form of the crossing's expression
  // the simplification of the values in place of the iterators writes
  // otherwise).
  std::vector<DAE::Exp> simplified;
};

Table& table() {
  static Table t;
  return t;
}

void install(std::vector<DAE::Exp> crossings) {
  Table& t = table();
  t.crossings = std::move(crossings);
  t.byHash.clear();
  t.simplified.clear();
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

namespace {

// The C expression of the crossing of e with the values of the loops from
// `depth` in for their iterators (those of the loops before it are in
// `given`): a choice on the iterators' values of the crossings made for
// each; none when one of them is not a crossing.
std::optional<std::string> crossingByIterators(const DAE::Exp& e, size_t depth,
                                               std::vector<std::pair<DAE::Exp, DAE::Exp>>& given) {
  const Table& t = table();
  if (depth == t.loops.size()) {
    const DAE::Exp x = DAELow::withIteratorValues(e, given);
    if (const std::optional<long> k = zeroCrossingNumber(x)) return intString(*k);
    Table& w = table();
    if (w.simplified.empty())
      for (const DAE::Exp& c : w.crossings) w.simplified.push_back(::Exp::simplify(c));
    const DAE::Exp sx = ::Exp::simplify(x);
    for (size_t k = 0; k < w.simplified.size(); ++k)
      if (::Exp::expEqual(w.simplified[k], sx)) return intString(static_cast<long>(k));
    return std::nullopt;
  }
  const Loop& loop = t.loops[depth];
  // The range may read the iterators of the loops around it.
  const std::optional<std::vector<DAE::Exp>> values =
      loop.range ? DAELow::literalRangeValues(DAELow::withIteratorValues(*loop.range, given)) : std::nullopt;
  // The choice is written on Integer values.
  if (!values || values->empty() || values->size() > 64) return std::nullopt;
  for (const DAE::Exp& v : *values)
    if (!v.is<DAE::ICONST>()) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < values->size(); ++i) {
    given.emplace_back(loop.iterator, (*values)[i]);
    const std::optional<std::string> k = crossingByIterators(e, depth + 1, given);
    given.pop_back();
    if (!k) return std::nullopt;
    if (i + 1 == values->size())
      out += *k;
    else
      out += "(" + loop.name + " == " + intString((*values)[i].as<DAE::ICONST>().value) + ") ? " + *k + " : ";
  }
  return "(" + out + ")";
}

}  // namespace

std::optional<std::string> zeroCrossingText(const DAE::Exp& e) {
  if (const std::optional<long> k = zeroCrossingNumber(e)) return intString(*k);
  const Table& t = table();
  if (t.loops.empty() || t.crossings.empty() || t.suspended > 0) return std::nullopt;
  // Only an expression that reads an iterator of the loops around it.
  bool reads = false;
  for (const Loop& loop : t.loops)
    if (::Exp::expContains(e, loop.iterator)) reads = true;
  if (!reads) return std::nullopt;
  std::vector<std::pair<DAE::Exp, DAE::Exp>> given;
  return crossingByIterators(e, 0, given);
}

LoopCrossings::LoopCrossings(const std::string& iterator, const DAE::ExpType& type, const DAE::Exp& range,
                             bool overElements) {
  table().loops.push_back(Loop{DAE::CREF{DAE::CREF_IDENT{iterator, type, {}}, type}, iterator,
                               overElements ? std::optional<DAE::Exp>(range) : std::nullopt});
}

LoopCrossings::~LoopCrossings() { table().loops.pop_back(); }

NoCrossingsInside::NoCrossingsInside(const DAE::Exp& call) : active_(false) {
  const auto* c = call.is<DAE::CALL>();
  const auto* id = c ? c->path.is<Absyn::IDENT>() : nullptr;
  active_ = id && c->builtin && (id->name == "noEvent" || id->name == "smooth");
  if (active_) ++table().suspended;
}

NoCrossingsInside::~NoCrossingsInside() {
  if (active_) --table().suspended;
}

namespace {

// The operand of the mark being written, and its crossing's text.
struct AtStatement {
  const DAE::Exp* operand = nullptr;
  std::string crossing;
};

std::vector<AtStatement>& atStatements() {
  static std::vector<AtStatement> s;
  return s;
}

long markSite(const DAE::Exp& mark) { return mark.as<DAE::CALL>().arguments[1].as<DAE::ICONST>().value; }

void siteRange(const DAE::Exp& e, long& first, long& last) {
  auto visit = [&](const std::pair<DAE::Exp, bool>& p) -> std::pair<DAE::Exp, bool> {
    if (DAELow::statementCrossingOperand(p.first)) {
      const long site = markSite(p.first);
      first = first < 0 ? site : std::min(first, site);
      last = std::max(last, site);
    }
    return p;
  };
  ::Exp::traverseExp(e, visit, false);
}

}  // namespace

std::optional<std::string> statementCrossingText(const DAE::Exp& mark) {
  const std::optional<std::string> k = zeroCrossingText(mark);
  if (!k) return std::nullopt;
  return *k + ", " + intString(markSite(mark));
}

StatementCrossing::StatementCrossing(const DAE::Exp& e) : active_(false) {
  const DAE::Exp* x = DAELow::statementCrossingOperand(e);
  if (!x) return;
  active_ = true;
  atStatements().push_back(AtStatement{x, statementCrossingText(e).value_or(std::string())});
}

StatementCrossing::~StatementCrossing() {
  if (active_) atStatements().pop_back();
}

bool atStatementOperand(const DAE::Exp& e, std::string& crossing) {
  const std::vector<AtStatement>& s = atStatements();
  if (s.empty() || s.back().operand != &e) return false;
  crossing = s.back().crossing;
  return true;
}

std::string statementRelationMacro(const std::string& heldMacro) { return "STMT" + heldMacro.substr(4); }

std::optional<std::string> statementCrossingsBegin(const std::vector<Algorithm::Statement>& stmts) {
  if (table().crossings.empty()) return std::nullopt;
  long first = -1, last = -1;
  for (const DAE::Exp& e : Algorithm::getAllExpsStmts(stmts)) siteRange(e, first, last);
  if (first < 0) return std::nullopt;
  return "sim_statement_begin(" + intString(first) + ", " + intString(last) + ");";
}

bool textRelationCrossing(const DAE::Exp& relation) {
  const auto* r = relation.is<DAE::RELATION>();
  if (!r || !(r->op.is<DAE::EQUAL>() || r->op.is<DAE::NEQUAL>())) return false;
  const std::optional<DAE::ExpType> t = tryCall([&] { return ::Exp::typeofOp(r->op); });
  if (!t || !t->is<DAE::ET_STRING>()) return false;
  const std::vector<DAE::ComponentRef> refs = ::Exp::getCrefFromExp(relation);
  return !refs.empty() && std::all_of(refs.begin(), refs.end(), [](const DAE::ComponentRef& c) {
    const DAE::ComponentRef first = ::Exp::crefFirstIdent(c);
    const auto* id = first.is<DAE::CREF_IDENT>();
    return id && (id->ident.starts_with("$") || id->ident == "time");
  });
}

std::optional<std::string> statementCrossingFunction(const DAE::Exp& e, const std::string& k) {
  if (!DAELow::statementCrossingOperand(e)) return std::nullopt;
  return "sim_statement_crossing(" + k + ")";
}

std::optional<std::string> heldStepStatement(const DAE::Exp& call, const std::string& r,
                                             const std::vector<std::string>& args) {
  if (!DAELow::stepCrossingFunction(call)) return std::nullopt;
  if (std::string crossing; atStatementOperand(call, crossing)) {
    if (crossing.empty() || args.empty()) return std::nullopt;
    const std::string& name = call.as<DAE::CALL>().path.as<Absyn::IDENT>().name;
    // The step function of the quotient: floor (0), ceil (1) or trunc (2).
    const char* kind = name == "ceil" ? "1" : (name == "div" || name == "rem") ? "2" : "0";
    const std::string b = args.size() == 2 ? args[1] : "1.0";
    const char* f = (name == "mod" || name == "rem") && args.size() == 2 ? "sim_statement_remainder(" : "sim_statement_step(";
    return r + " = " + f + crossing + ", " + kind + ", " + args[0] + ", " + b + ", " + r + ");";
  }
  const std::optional<std::string> crossing = zeroCrossingText(call);
  if (!crossing) return std::nullopt;
  const std::string& k = *crossing;
  const std::string& name = call.as<DAE::CALL>().path.as<Absyn::IDENT>().name;
  if ((name == "mod" || name == "rem") && args.size() == 2)
    return r + " = sim_held_remainder(" + k + ", " + args[0] + ", " + args[1] + ", " + r + ");";
  return r + " = sim_held_step(" + k + ", " + r + ");";
}

}  // namespace Codegen
