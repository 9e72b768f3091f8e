#include "parser/Parser.hpp"

#include "parser/parse_tree_dumper.hpp"

namespace Parser {

namespace {

struct State {
  std::string fileName;
  bool readOnly = false;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void initModule() {}

const std::string& current_file_name() { return state().fileName; }
bool current_file_read_only() { return state().readOnly; }
void set_current_file_name(const std::string& name) { state().fileName = name; }
void set_current_file_read_only(bool readOnly) { state().readOnly = readOnly; }
void resetState() {
  state() = State();
  parse_tree_dumper::resetState();
}

}  // namespace Parser
