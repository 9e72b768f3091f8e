// The operations of the class-restriction state machine, each a lookup in
// the tables of tables.cpp by the state's constructor position.
#include <array>
#include <utility>
#include <variant>

#include "model/ClassInf.hpp"
#include "model/ClassInf/tables.hpp"
#include "base/PrintBuffer.hpp"
#include "model/Error.hpp"

namespace ClassInf {

namespace {

using tables::Kind;

// The cast holds only while Kind lists the records in the order of State's union, so a record
// added or moved in one must be added or moved in the other.
Kind kindOf(const State& state) { return static_cast<Kind>(state.ctor()); }

// The spelled-out return type keeps this a reference into the state, so the result must not
// outlive it.
const StatePath& pathOf(const State& state) {
  return state.visit([](const auto& r) -> const StatePath& { return r.path; });
}

bool expandableOf(const State& state) {
  const CONNECTOR* c = state.is<CONNECTOR>();
  return c && c->isExpandable;
}

// A state of the record at position I with the path (and connector flag).
using Records = State::Alternatives;
template <size_t I>
State makeOne(const StatePath& path, bool isExpandable) {
  using R = std::variant_alternative_t<I, Records>;
  // CONNECTOR is the one record with a second field; for the others the flag is dropped.
  if constexpr (std::is_same_v<R, CONNECTOR>)
    return CONNECTOR{path, isExpandable};
  else
    return R{path};
}
template <size_t... Is>
State makeState(Kind kind, const StatePath& path, bool isExpandable, std::index_sequence<Is...>) {
  using Maker = State (*)(const StatePath&, bool);
  static constexpr std::array<Maker, sizeof...(Is)> makers = {&makeOne<Is>...};
  return makers[static_cast<size_t>(kind)](path, isExpandable);
}
State makeState(Kind kind, const StatePath& path, bool isExpandable) {
  return makeState(kind, path, isExpandable, std::make_index_sequence<State::numCtors>{});
}

// Compares the counts only; two records swapped in one of the lists would still compile.
static_assert(State::numCtors == tables::kindCount);

}  // namespace

ScopePathNode::~ScopePathNode() {
  std::shared_ptr<const ScopePathNode> o = std::move(outer);
  // A count of 1 means that o is the last owner. Its outer is moved out before o is released, so
  // the destructor that then runs finds no chain to follow. A node with other owners ends the
  // loop, as they keep it and its outer nodes alive.
  while (o && o.use_count() == 1) {
    std::shared_ptr<const ScopePathNode> next = std::move(const_cast<ScopePathNode&>(*o).outer);
    o = std::move(next);
  }
}

Absyn::Path scopePathToPath(const ScopePathNode& node) {
  Absyn::Path p = Absyn::IDENT{node.name};
  // Works outwards from the last identifier: for c inside b inside a, p is c, then b.c, then
  // a.b.c.
  for (const ScopePathNode* o = node.outer.get(); o; o = o->outer.get()) p = Absyn::QUALIFIED{o->name, p};
  return p;
}

bool StatePath::operator==(const StatePath& o) const {
  if (scope_ && o.scope_) {
    if (scope_ == o.scope_) return true;
    // Unequal numbers settle the answer too; a pair with an unnumbered node goes on to the
    // comparison of full paths.
    if (scope_->number != 0 && o.scope_->number != 0) return scope_->number == o.scope_->number;
  }
  if (!scope_ && !o.scope_) return path_ == o.path_;
  return path() == o.path();
}

State start(const SCode::Restriction& restriction, const StatePath& path) {
  tables::Restr r = tables::restrOf(restriction);
  std::optional<Kind> kind = tables::startKind(r);
  if (!kind) fail();
  // Both connector restrictions start as CONNECTOR, so the flag alone tells them apart later.
  return makeState(*kind, path, r == tables::Restr::EXPANDABLE_CONNECTOR);
}

State trans(const State& state, Event event) {
  int e = static_cast<int>(event);
  const tables::Cell& cell = tables::transition(kindOf(state), e);
  if (cell.op == tables::Cell::KEEP) return state;
  // For example, UNKNOWN becomes IS_NEW on NEWDEF and HAS_EQUATIONS on a following FOUND_EQUATION,
  // after which another NEWDEF fails.
  if (cell.op == tables::Cell::TO) return makeState(cell.to, pathOf(state), expandableOf(state));
  if (cell.message != 0) Error::addMessage(cell.message, {Absyn::pathString(pathOf(state).path())});
  // The failure text stops where printState or the event name has nothing
  // to print.
  PrintBuffer::append("- trans failed: ");
  if (tables::printedName(kindOf(state))) {
    printState(state);
    PrintBuffer::append(", ");
    if (auto name = tables::eventName(e)) {
      PrintBuffer::append(std::string(*name));
      PrintBuffer::append("\n");
    }
  }
  fail();
}

void valid(const State& state, const SCode::Restriction& restriction) {
  require(tables::accepts(kindOf(state), expandableOf(state), tables::restrOf(restriction)));
}

void assertValid(const State& state, const SCode::Restriction& restriction) {
  // The test of valid, made without require so that the line can be written before the failure.
  if (tables::accepts(kindOf(state), expandableOf(state), tables::restrOf(restriction))) return;
  PrintBuffer::appendError("# Restriction violation: ");
  PrintBuffer::appendError(Absyn::pathString(getStateName(state)));
  PrintBuffer::appendError(" is not a ");
  PrintBuffer::appendError(SCode::restrString(restriction));
  PrintBuffer::appendError("\n");
  fail();
}

Absyn::Path getStateName(const State& state) { return pathOf(state).path(); }

void isConnector(const State& state) { require(state.is<CONNECTOR>() != nullptr); }

void isFunction(const State& state) { require(state.is<FUNCTION>() != nullptr); }

void printState(const State& state) {
  std::optional<std::string_view> name = tables::printedName(kindOf(state));
  // Fails before anything is appended, so a refused state leaves the buffer as it was.
  if (!name) fail();
  PrintBuffer::append(std::string(*name) + " " + Absyn::pathString(pathOf(state).path()));
}

bool matchingState(const State& state, const std::vector<State>& states) {
  // Relies on the order of Kind; later states fail even when the list holds the same record.
  require(kindOf(state) <= Kind::TYPE_ENUM);
  for (const State& s : states)
    if (s.ctor() == state.ctor()) return true;
  // No match, as with an empty list, is a failure and not a false result.
  fail();
}

}  // namespace ClassInf
