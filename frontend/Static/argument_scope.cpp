// The session symbol table that arguments of calls are typed with: the one
// of the innermost expression or call under way, set by each while it runs.
#include <optional>

#include "frontend/Static.hpp"

namespace Static::callsDetail {

namespace {

const std::optional<Session::Symboltable> none;
const std::optional<Session::Symboltable>* current = &none;

}  // namespace

const std::optional<Session::Symboltable>& argumentSymbolTable() { return *current; }

ArgumentSymbolTable::ArgumentSymbolTable(const std::optional<Session::Symboltable>& st) : before_(current) {
  current = &st;
}

ArgumentSymbolTable::~ArgumentSymbolTable() { current = before_; }

}  // namespace Static::callsDetail
