// The parse entry points: the only ways in which Modelica text enters the
// compiler. Each runs the Modelica lexer, one parser and the tree walker over
// a file or a text and returns the walker's value.
//
// The file entry points queue their errors in the error queue and fail; the
// text entry points never fail and answer with a reply text, "Ok" or an error
// description.
#pragma once

#include "parser/MyAST.hpp"

#include <string>

namespace Parser {

// Does nothing: the module has no constants.
void initModule();

// The name of the file being parsed, exactly as the caller passed it; the
// walker copies it into the source records. Empty when no file is parsed.
const std::string& current_file_name();
// Whether the file being parsed cannot be opened for writing.
bool current_file_read_only();
void set_current_file_name(const std::string& name);
void set_current_file_read_only(bool readOnly);
// Back to the state at program start (tests).
void resetState();

}  // namespace Parser
